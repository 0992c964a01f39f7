#pragma once
// The pay-slip settings screens: advanced options, slip texts, page set-up
// (for the slips or for the cash breakdown) and the employee selection.

#include <QDate>
#include <QDialog>
#include <QStringList>

class CambiosPendientes;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

// `TFrmLiq_Avanzado`: the fourteen options of `Avanzadas.cfg` [Liquidaciones]
// and the logo alignment, written on "&Aceptar".
class TFrmLiq_Avanzado : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLiq_Avanzado(QWidget *parent = nullptr);
    // After "&Aceptar": whether the pay date shows, and the date chosen.
    bool MuestraFechaPago() const;
    QDate FechaPago() const;

public slots:
    void AceptarClick();
    // Asks before leaving unsaved changes.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void cargaOpciones();
    CambiosPendientes *m_cambios = nullptr;
    QList<QCheckBox *> m_opciones;
    QRadioButton *m_izq, *m_cent, *m_der;
    QLabel *m_lblFecha;
    QDateEdit *m_fecha;
    QCheckBox *m_fechaPago;
};

// `TFrmConfTextos`: the gratificación texts, the foot text and the owner's data.
class TFrmConfTextos : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConfTextos(QWidget *parent = nullptr);
public slots:
    void AceptarClick();
    void reject() override;
private:
    CambiosPendientes *m_cambios = nullptr;
    QLineEdit *m_25, *m_con, *m_sin, *m_nombre, *m_direccion, *m_fono, *m_ciudad;
    QPlainTextEdit *m_pie;
};

// `TFrmConfigPagina`: the slips' margins and cut line in `Programa.cfg`
// [Pagina], or the cash breakdown's margins in `Avanzadas.cfg` [Pag_Desglo].
class TFrmConfigPagina : public QDialog {
    Q_OBJECT
public:
    enum class Modo { Liquidacion, Desglose };
    explicit TFrmConfigPagina(Modo modo, QWidget *parent = nullptr);
public slots:
    void AceptarClick();
    void reject() override;
private:
    CambiosPendientes *m_cambios = nullptr;
    Modo m_modo;
    QList<QLineEdit *> m_margenes;   // superior, inferior, izquierdo, derecho
    QCheckBox *m_corte;
};

// `TFrm_Seleccion_Trabajadores`: ticks employees of the month, those of
// `seccion` only when one is chosen (0: every section), as the slips dialog
// offers them; "&Aceptar" hands over the ticked RUTs in list order.
class TFrm_Seleccion_Trabajadores : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Seleccion_Trabajadores(int seccion = 0, QWidget *parent = nullptr);
    QStringList Elegidos() const { return m_elegidos; }
public slots:
    void MarcaDesmarcaClick();
    void AceptarClick();
private:
    QListWidget *m_lista;
    QStringList m_ruts;
    QStringList m_elegidos;
    bool m_desmarca = true;
};
