#pragma once
// Paying the month out: the bank deposit list, the cash breakdown and its
// denominations, the cheques of the recorded net pays and their layout, and
// the removal of last month's overdraft.

#include "payroll/cheques.h"
#include "platform/report/documento_preparado.h"

#include <QDialog>
#include <optional>
#include <functional>

class CambiosPendientes;
class EditFecha;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableWidget;
class SpinDecimal;
class SpinEntero;

// Where a screen's outputs go; tests replace them.
struct SalidasReporte {
    std::function<void(const reporte::DocumentoPreparado &)> muestraVista;   // preview
    std::function<bool(const reporte::DocumentoPreparado &)> imprime;        // straight to the printer
    std::function<QString(QWidget *, const QString &filtro, const QString &propuesto)> eligeArchivo;  // save dialog
    SalidasReporte();
};

// `TFrmElegirDeposito`, "Sueldos a Depositar".
class TFrmElegirDeposito : public QDialog {
    Q_OBJECT
public:
    explicit TFrmElegirDeposito(QWidget *parent = nullptr);
    SalidasReporte salidas;

public slots:
    void BitBtn1Click();   // "&Aceptar": show or print
    void BitBtn3Click();   // spreadsheet
    void BitBtn4Click();   // word processor
    void BitBtn5Click();   // e-mail

private:
    // The list of the working month; nothing after its message.
    std::optional<reporte::DocumentoPreparado> prepara();
    void exporta(bool hoja);
    QCheckBox *m_pantalla;
    QRadioButton *m_todos, *m_porHoja;
};

// `TFrmdesgloseMonedas`, "Desglose de Remuneración...".
class TFrmdesgloseMonedas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmdesgloseMonedas(QWidget *parent = nullptr);
    SalidasReporte salidas;

public slots:
    void BitBtn2Click();       // "Imprimir"
    void SpeedButton1Click();  // spreadsheet
    void SBtEmailClick();      // e-mail
    void SpeedButton2Click();  // page set-up

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::optional<reporte::DocumentoPreparado> prepara(bool conCuenta, bool conMargenes);
    QRadioButton *m_efectivo, *m_cheque;
    EditFecha *m_fecha;
    QLabel *m_sinDenominaciones;
    QStatusBar *m_estado;
};

// `TFrmConfDinero`, "Desglose de Dinero": the denomination list.
class TFrmConfDinero : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConfDinero(QWidget *parent = nullptr);

public slots:
    void AgregarClick();
    void ModificarClick();
    void EliminarClick();
    void AceptarClick();
    // Asks before leaving a changed list unsaved.
    void reject() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void muestra(int seleccion = -1);
    void actualizaBotones();
    QLineEdit *m_valor;
    QListWidget *m_lista;
    QPushButton *m_agregar, *m_modificar, *m_eliminar;
    QStringList m_entradas;
    CambiosPendientes *m_cambios = nullptr;
};

// `TFrmImpCheques`, "Imprimir cheques": the month's recorded net pays.
class TFrmImpCheques : public QDialog {
    Q_OBJECT
public:
    explicit TFrmImpCheques(QWidget *parent = nullptr);
    SalidasReporte salidas;
    std::function<void(QWidget *)> configura;   // "Con&figurar"

public slots:
    void CheckBox1Click();   // "Marcar Todos"
    void ImprimirCheques();  // "&Imprimir"

protected:
    void showEvent(QShowEvent *e) override;

private:
    QTableWidget *m_grilla;
    QCheckBox *m_todos, *m_pantalla, *m_orden, *m_portador;
    EditFecha *m_fecha;
    QList<cheques::ChequeMes> m_filas;
};

// `TFrmConfigCheque`, "Configuración de Cheque": [Cheques] of Empresa.cfg.
class TFrmConfigCheque : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConfigCheque(QWidget *parent = nullptr);

public slots:
    void AceptarClick();
    // Asks before leaving unsaved changes.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void carga();
    SpinDecimal *m_largo, *m_ancho;
    QList<SpinEntero *> m_filas, m_columnas;   // in the order of ItemCheque
    CambiosPendientes *m_cambios = nullptr;
};

// `TFrmElimSobreGiro`, "Eliminar Sobregiro mes de....".
class TFrmElimSobreGiro : public QDialog {
    Q_OBJECT
public:
    explicit TFrmElimSobreGiro(QWidget *parent = nullptr);

public slots:
    void AceptarClick();

private:
    QComboBox *m_rut;
};
