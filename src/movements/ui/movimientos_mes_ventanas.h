#pragma once
// The month's haberes and descuentos: the type screen with its three tabs,
// the entry screen of one type (on the shared movement entry pattern) and
// the until-month dialog of "Con fecha tope".

#include "masterdata/tipos_movimiento.h"
#include "movements/ui/entrada_movimiento.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTableWidget;

// "Haberes y Descuentos": the month's types on "Imponibles", "No Imponibles"
// and "Descuentos".
class Tfrmhaberesdescuentos : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmhaberesdescuentos(QWidget *parent = nullptr);

    QTabBar *TabTipos = nullptr;
    QTableWidget *GrdTipos = nullptr;
    QLabel *LblTipo = nullptr;
    QPushButton *BtnImprimirTodo = nullptr;
    QPushButton *BtnSalir = nullptr;

    // The types shown on the current tab.
    const QList<TipoMovimiento> &tiposMostrados() const { return m_mostrados; }
    // A double click on row `fila`, or Enter on it: the entry screen of its type.
    void abreIngreso(int fila);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void filtra();
    // The month's types read again (another window may have added, deleted
    // or moved one), the tab's list shown with the type `codigo` current
    // when it is still there.
    void recarga(const QString &codigo = {});
    void muestraClase();
    QList<TipoMovimiento> m_tipos;
    QList<TipoMovimiento> m_mostrados;
};

struct EstadoIngresoMovimiento;

// "Ingreso de Haberes y Descuentos" for one type. `pestana` is the type
// screen's tab caption; `vistaPorcentaje` the "Imponibles" tab's own look
// (a percentage type asks "Ingrese %", other types hide the "%" column).
class Tfrmingimpnoimpdesc : public movimientos::EntradaMovimiento {
    Q_OBJECT
public:
    Tfrmingimpnoimpdesc(const TipoMovimiento &tipo, const QString &pestana, bool vistaPorcentaje,
                        QWidget *parent = nullptr);
    ~Tfrmingimpnoimpdesc() override;

    QCheckBox *ChkFijo = nullptr;
    QCheckBox *ChkFechaTope = nullptr;
    QPushButton *BtnImprimir = nullptr;
    QPushButton *BtnImprimirDetalle = nullptr;

    // The heading's two lines: "INGRESO " + tab, and the shown type name.
    QString encabezado() const;
    QString nombreMostrado() const;

    void eliminar() override;
    void Imprimir();
    void ImprimirDetalle();

private:
    Tfrmingimpnoimpdesc(const TipoMovimiento &tipo, const QString &pestana, bool vistaPorcentaje,
                        std::shared_ptr<EstadoIngresoMovimiento> estado, QWidget *parent);
    void muestraNombre();
    std::shared_ptr<EstadoIngresoMovimiento> m_estado;
    QString m_pestana;
};

// "Hasta el mes de...".
class TFrmFechaHaber : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFechaHaber(QWidget *parent = nullptr);

    QComboBox *CmbMes = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnCancelar = nullptr;

    // The chosen month (1 to 12); 0 when cancelled.
    int mes() const { return m_mes; }

private:
    void BtnAceptarClick();
    int m_mes = 0;
};
