#pragma once
// "Gráfico Centro de Costos": one bar per section of the month's pay of the
// kind the clerk picks. The pay is computed once, when the window opens;
// switching the kind only redraws the bars.

#include "accounting/informes_gestion.h"

#include <QDialog>

class QBarSeries;
class QButtonGroup;
class QChart;
class QChartView;
class QPushButton;
class QValueAxis;

class TFrmGrafCentroCosto : public QDialog {
    Q_OBJECT
public:
    // Computes the totals of every section of the active company's month.
    explicit TFrmGrafCentroCosto(QWidget *parent = nullptr);
    // Draws the given totals.
    explicit TFrmGrafCentroCosto(const std::vector<contab::TotalSeccion> &totales, QWidget *parent = nullptr);

    QChart *grafico() const { return m_grafico; }
    QBarSeries *barras() const { return m_barras; }
    QButtonGroup *RadioGroup1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // &Imprimir
    QPushButton *BitBtn2 = nullptr;   // &Cerrar

    void RadioGroup1Click();
    void BitBtn1Click();

private:
    void construye();
    void dibuja();
    void fijaDegradado(const QColor &inicio, const QColor &fin);
    std::vector<contab::TotalSeccion> m_totales;
    QChartView *m_vista = nullptr;
    QChart *m_grafico = nullptr;
    QBarSeries *m_barras = nullptr;
    QValueAxis *m_ejeY = nullptr;
};
