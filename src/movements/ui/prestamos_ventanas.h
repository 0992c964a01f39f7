#pragma once
// The loans of the working year: the list, the editor, the instalment
// screen with its one-instalment dialog, and the print choice.

#include "core/ui/ventana_lista.h"
#include "movements/prestamos.h"
#include "platform/widgets/modelo_datos.h"

#include <QDialog>
#include <functional>

class EditFecha;
class CambiosPendientes;
class EditMonto;
class EditMascara;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

// "Prestamos": loans granted up to the end of the working month; paid-off
// loans in yellow.
class TFormaPrestamos : public VentanaLista {
    Q_OBJECT
public:
    explicit TFormaPrestamos(QWidget *parent = nullptr);

    QToolButton *BtnVerDetalle = nullptr;
    QToolButton *BtnExcel = nullptr;
    ModeloDatos *modelo() const { return m_modelo; }
    // The print choice kept while the list is open.
    EleccionPrestamos eleccion() const { return m_eleccion; }

    // Chooses the spreadsheet file (tests set it). Unset, the save dialog
    // proposes the user's documents folder, created when missing, as the
    // preview does: a folder that did not exist left the dialog in the one
    // it showed last, another run's.
    std::function<QString(QWidget *padre)> eligeArchivoExcel;

    void CargaPrestamos();
    void VerDetalle();
    void Excel();

protected:
    void agregar() override;
    void modificar() override;
    void eliminar() override;
    void imprimir() override;
    void ayuda() override;
    void recarga() override { CargaPrestamos(); }

private:
    Prestamo prestamoActual(bool *hay) const;
    ModeloDatos *m_modelo = nullptr;
    // What later years made of the loans since the month was reopened.
    QHash<QString, PrestamoEnOtroAno> m_otrosAnos;
    QLabel *m_notaOtrosAnos = nullptr;
    EleccionPrestamos m_eleccion = EleccionPrestamos::Todos;
};

// "Ingresos de Préstamos": adds (numero 0) or changes a loan.
class TFormaEdPrestamos : public QDialog {
    Q_OBJECT
public:
    TFormaEdPrestamos(const QString &rut, int numero, QWidget *parent = nullptr);

    QComboBox *CmbEmpleado = nullptr;
    EditFecha *EdFecha = nullptr;
    QLineEdit *EdGlosa = nullptr;
    EditMonto *EdMonto = nullptr;
    QLineEdit *EdCuotas = nullptr;
    QLineEdit *EdMes = nullptr;
    QLineEdit *EdAno = nullptr;
    QLineEdit *EdNombreCorto = nullptr;
    QCheckBox *ChkCaja = nullptr;
    QCheckBox *ChkLeassing = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnCancelar = nullptr;

    void Btn_AceptarClick();
    // Asks before leaving with unsaved changes.
    void reject() override;

protected:
    bool event(QEvent *e) override;

private:
    void saleMonto();
    void saleCuotas();
    void saleAno();
    QString m_rut;
    int m_numero = 0;
    // The loan as read for a change: its save writes only over it.
    FilaLeida m_leida;
    bool m_revisando = false;
    // The count was typed or confirmed with Enter: "Grabar" stays available.
    bool m_cuotasTecleadas = false;
    CambiosPendientes *m_cambios = nullptr;
};

// "Detalle de Prestamos": one loan's instalments.
class Tfrmdetallepretamos : public QDialog {
    Q_OBJECT
public:
    Tfrmdetallepretamos(const Prestamo &prestamo, QWidget *parent = nullptr);

    QTableWidget *grddetalle = nullptr;
    QLabel *LblPagado = nullptr;
    QLabel *LblSaldo = nullptr;
    // In a month reopened for changes: what a later year has made of this
    // loan since (hidden when nothing).
    QLabel *LblAnoSiguiente = nullptr;
    QPushButton *BtnImprimir = nullptr;
    QPushButton *BtnCerrar = nullptr;

    void carga();
    void grddetalleDblClick();
    void BtnImprimirClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    Prestamo m_prestamo;
    // The loan and its instalments as the grid shows them.
    Prestamo m_leido;
    QList<CuotaPrestamo> m_cuotas;
};

// "Modifica Cuota Préstamo".
class TFrmDetPrest : public QDialog {
    Q_OBJECT
public:
    TFrmDetPrest(const QString &periodo, long long monto, QWidget *parent = nullptr);

    EditMascara *EdPeriodo = nullptr;
    EditMonto *EdMonto = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnCancelar = nullptr;

    // Empty when cancelled.
    QString periodo() const { return m_periodo; }
    long long monto() const { return m_monto; }

    // Saves the instalment as "&Aceptar" leaves it; a refusal (raised as a
    // database error) keeps the dialog open with what was typed.
    std::function<void(const QString &periodo, long long monto)> graba;
    // The instalment of a closed month is shown, not changed.
    void soloLectura();

    // Asks before leaving a changed instalment unsaved.
    void reject() override;

    void BtnAceptarClick();

private:
    QString m_periodo;
    long long m_monto = 0;
    CambiosPendientes *m_cambios = nullptr;
};

// "Imprimir Prestamo...".
class TFrmTipoPrest : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTipoPrest(QWidget *parent = nullptr);

    QRadioButton *RbEmpresa = nullptr;
    QRadioButton *RbCaja = nullptr;
    QRadioButton *RbTodos = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnCancelar = nullptr;

    EleccionPrestamos eleccion() const;
};
