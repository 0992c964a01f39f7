#pragma once
// The bar-chart windows of the month's advances, delays and absences by
// employee, the yearly overtime chart of one employee, and the dialog that
// sets up to which day a kind is charted.

#include "movements/graficos_asistencia.h"
#include "movements/horas_extras.h"

#include <QDialog>
#include <functional>

class CambiosPendientes;
class QBarSeries;
class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QRadioButton;
class SpinEntero;

namespace movimientos {

// A chart window: the chart over its buttons ("&Imprimir Grafico", "&Salir").
class VentanaGraficoBarras : public QDialog {
    Q_OBJECT
public:
    QChart *grafico() const { return m_grafico; }
    QBarSeries *serie() const { return m_serie; }
    // The categories of the bottom axis (one per bar).
    QStringList etiquetas() const { return m_etiquetas; }
    QString pie() const;

    // After the printer dialog, on a white background.
    void imprimir();

protected:
    VentanaGraficoBarras(const QString &nombre, const QString &caption, QWidget *parent);
    void dibuja(const QString &nombreSerie, const Grafico &g, const QString &tituloEjeX, const QString &tituloEjeY,
                const QStringList &pie, int anguloEtiquetas, bool pasoMedio);

private:
    QChart *m_grafico = nullptr;
    QChartView *m_vista = nullptr;
    QBarSeries *m_serie = nullptr;
    QLabel *m_pie = nullptr;
    QStringList m_etiquetas;
};

class TFrmGra_Anticipos : public VentanaGraficoBarras {
    Q_OBJECT
public:
    explicit TFrmGra_Anticipos(const Grafico &g, QWidget *parent = nullptr);
};

class TFrmGra_Atraso_Inasiste : public VentanaGraficoBarras {
    Q_OBJECT
public:
    explicit TFrmGra_Atraso_Inasiste(const Grafico &g, QWidget *parent = nullptr);
};

class TFrmGra_Inasistencia : public VentanaGraficoBarras {
    Q_OBJECT
public:
    explicit TFrmGra_Inasistencia(const Grafico &g, QWidget *parent = nullptr);
};

// How a chart routine runs its window; the screens pass their own, so
// tests can look at the window instead of waiting on it.
using EjecutaDialogo = std::function<int(QDialog &)>;

// Chart the advances, or the delays ("A") or absences ("I"), of the request:
// the window, or the notice with the caption "Atención !" when there is
// nothing to chart.
void GraficarAnticipos(const PeticionGrafico &p, QWidget *padre, const EjecutaDialogo &ejecuta);
void GraficarAtrasosInasistencias(const QString &tipo, const PeticionGrafico &p, QWidget *padre,
                                  const EjecutaDialogo &ejecuta);

// "Configurar gráfico...": the whole month or up to a day, per kind.
class TFrmCfg_Grafico : public QDialog {
    Q_OBJECT
public:
    // tipo: "ANTICIPOS", "ATRASOS" or "INASISTENCIAS".
    explicit TFrmCfg_Grafico(const QString &tipo, QWidget *parent = nullptr);

    void RdBtn_Graf_30Click();
    void RdBtn_Graf_ActualClick();
    void BtnAceptarClick();
    // Asks before leaving unsaved changes.
    void reject() override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void carga();
    CambiosPendientes *m_cambios = nullptr;
    QString m_tipo;
    QRadioButton *m_mes = nullptr;
    QRadioButton *m_fecha = nullptr;
    SpinEntero *m_dia = nullptr;
    QLabel *m_resto = nullptr;
};

// "Horas Extras Mensuales": the two kinds of overtime of one employee, month
// by month over the working year.
class TFrmGrafHorasExtras : public QDialog {
    Q_OBJECT
public:
    TFrmGrafHorasExtras(const AnoHorasExtras &ano, const QString &nombreCompleto, QWidget *parent = nullptr);

    QChart *grafico() const { return m_grafico; }
    QBarSeries *serie() const { return m_serie; }
    QStringList meses() const { return m_meses; }

    // After the printer dialog (`dialogoImpresora`, replaced by tests): a
    // cancelled dialog prints nothing and the colours stay.
    void imprimir();
    std::function<bool(QWidget *padre, std::function<void(QPainter &)> pinta)> dialogoImpresora;

private:
    void fijaDegradado(const QColor &inicio, const QColor &fin);
    QChart *m_grafico = nullptr;
    QChartView *m_vista = nullptr;
    QBarSeries *m_serie = nullptr;
    QStringList m_meses;
};

} // namespace movimientos
