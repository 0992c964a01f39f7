#pragma once
// The month change: the working month (or, in the year-only form, the year)
// of the active company.

#include "core/estado.h"

#include <QDialog>

class QComboBox;
class QLabel;
class SpinEntero;

class TFormaPeriodo : public QDialog {
    Q_OBJECT
public:
    explicit TFormaPeriodo(QWidget *parent = nullptr);

    // The year-only form: the month is hidden and follows the year.
    void FijaSoloAno(bool SoloAno);
    bool SoloAno() const { return m_soloAno; }
    // The accepted month is only given back (Elegido), not recorded in
    // Empresa.cfg: for a screen that looks at another year for a while.
    void FijaSinRegistrar(bool SinRegistrar) { m_sinRegistrar = SinRegistrar; }
    RPeriodo Elegido() const { return m_elegido; }

public slots:
    void BtnAceptarClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool m_soloAno = false;
    bool m_sinRegistrar = false;
    RPeriodo m_elegido;
    SpinEntero *m_ano;
    QLabel *m_rotuloMes;
    QComboBox *m_mes;
};
