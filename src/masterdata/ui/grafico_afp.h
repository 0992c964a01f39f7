#pragma once
// "Grafico de AFP": one bar per pension fund with the month's pension-fund
// deductions of its employees, as the pay calculation gives them.

#include "masterdata/afp_isapre.h"

#include <QDialog>

class QBarSeries;
class QChart;
class QChartView;
class QPushButton;

class TFrmGrafAFp : public QDialog {
    Q_OBJECT
public:
    // Computes the bars of the working month of the active company (all the
    // work happens here, while the window is created).
    explicit TFrmGrafAFp(QWidget *parent = nullptr);
    // Draws the given bars.
    explicit TFrmGrafAFp(const QList<ImposicionAfp> &barras, QWidget *parent = nullptr);

    QChart *grafico() const { return m_grafico; }
    QBarSeries *barras() const { return m_barras; }
    QPushButton *BtnImprimir = nullptr;
    QPushButton *BtnCerrar = nullptr;

    void BtnImprimirClick();

private:
    void construye();
    void dibuja(const QList<ImposicionAfp> &barras);
    void fijaDegradado(const QColor &abajo, const QColor &arriba);
    QChartView *m_vista = nullptr;
    QChart *m_grafico = nullptr;
    QBarSeries *m_barras = nullptr;
};
