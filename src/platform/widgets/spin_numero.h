#pragma once
// Spin boxes a clerk types into. Qt's own boxes read the text by the
// desktop's locale: under es_CL "15.5" is 15 with "." as thousands, and a
// text they cannot take is silently replaced by the last value when the box
// is left. These read what is typed through the one number reader
// (platform/os/numero_regional.h), as every amount field does: "15.5" and
// "15,5" are 15.5, "1.000" in a whole-number box is 1000, and "15.500" in a
// box of two decimals is refused as ambiguous.
//
// The value changes when the clerk leaves the box or presses Enter, not at
// each key: "15.500" passes through "15.5" on its way. A text the reader
// refuses, an empty one, or a number past the box's limits stays in the box
// as typed (the value keeps the last one taken);
// the screen's check (core/ui/campos_numericos.h) names the field and
// refuses it before the value is used. A bounded box (`fijaAcotado`)
// instead brings a number past a limit to that limit when it is left.
//
// Refusals name the field by its accessible name, else by the caption of
// the label whose buddy it is (a form layout's row caption).
//
// A box of a window being hidden takes what was typed without signalling
// (the window may be on its way to destruction, its screen's members gone).
// A screen that keeps a setting as the clerk edits it marks its boxes with
// `fijaAvisaAlCerrar`: when their dialog has closed, whichever way (Esc, a
// button, the close box), a number typed and not yet signalled is taken and
// signalled then, with the screen still whole.

#include "platform/os/numero_regional.h"

#include <QDoubleSpinBox>
#include <QMetaObject>
#include <QPointer>
#include <QSpinBox>

class QDialog;

// What both boxes share, for the screens' checks.
class SpinNumero {
public:
    virtual ~SpinNumero() = default;
    // The text as the reader reads it, within the box's limits (brought to
    // them when bounded); the refusal names the field.
    virtual NumeroLeido lectura() const = 0;
    // A number past a limit becomes that limit, instead of being refused.
    void fijaAcotado(bool acotado) { m_acotado = acotado; }
    // The value signal follows the text typed also when the box's dialog
    // closes with it not yet taken (see above).
    void fijaAvisaAlCerrar(bool avisa);

protected:
    struct Leido {
        bool valido = false;   // a value the box can take
        bool enLimites = false;
        double valor = 0;      // brought within the limits when bounded
        QString motivo;
    };
    Leido lee(const QAbstractSpinBox *caja, const QString &texto, int decimales, double minimo, double maximo) const;
    // What the box's validator says of a text: keys that make no number are
    // dropped, a number within the limits is taken, the rest waits.
    QValidator::State estado(const QAbstractSpinBox *caja, const QString &texto, int decimales, double minimo,
                             double maximo) const;
    static NumeroLeido comoLectura(const Leido &l);
    // Follows the closing of the box's dialog when marked to; the box's
    // window is known once it is placed, so this runs again when it shows.
    void vigilaCierre();
    // The box's own: the spin box it is, and what its dialog's closing
    // does to it (take the text typed, signal the value).
    virtual QAbstractSpinBox *caja() = 0;
    virtual void entregaAlCerrar() = 0;
    bool m_acotado = false;
    bool m_avisaAlCerrar = false;
    // A value taken silently as the window was hidden, not yet signalled.
    bool m_sinAvisar = false;
    QPointer<QDialog> m_dialogo;
    QMetaObject::Connection m_cierre;
};

class SpinEntero : public QSpinBox, public SpinNumero {
    Q_OBJECT
public:
    explicit SpinEntero(QWidget *parent = nullptr);
    NumeroLeido lectura() const override;

protected:
    QValidator::State validate(QString &texto, int &pos) const override;
    void fixup(QString &texto) const override;
    int valueFromText(const QString &texto) const override;
    QString textFromValue(int valor) const override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QAbstractSpinBox *caja() override { return this; }
    void entregaAlCerrar() override;
};

class SpinDecimal : public QDoubleSpinBox, public SpinNumero {
    Q_OBJECT
public:
    explicit SpinDecimal(QWidget *parent = nullptr);
    NumeroLeido lectura() const override;

protected:
    QValidator::State validate(QString &texto, int &pos) const override;
    void fixup(QString &texto) const override;
    double valueFromText(const QString &texto) const override;
    // In the regional form with the box's decimals ("15,50"), which the
    // reader reads back whatever the desktop's locale.
    QString textFromValue(double valor) const override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QAbstractSpinBox *caja() override { return this; }
    void entregaAlCerrar() override;
};

// The field's name as refusals give it (empty when it has none).
QString NombreCampo(const QWidget *campo);
