/*
 * Bar chart of pension-fund deductions. The default constructor loads the working month's data and
 * computes one total per fund while a wait window shows, then draws whatever it got. The second
 * constructor draws totals it is given. Both call construye first, because it creates the chart
 * that dibuja fills. Printing renders the chart view onto the page with a white background and
 * then puts a coloured gradient back.
 */
#include "masterdata/ui/grafico_afp.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/ui/ventana_status.h"
#include "platform/report/ui/impresion.h"
#include "payroll/datos_mes.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

TFrmGrafAFp::TFrmGrafAFp(QWidget *parent) : QDialog(parent)
{
    construye();
    QList<ImposicionAfp> barras;
    QString error;
    {
        // The meter advances fund by fund; the window closes before the
        // chart or a message shows.
        EsperaReporte espera(this);
        espera.muestra();
        try {
            const nomina::DatosMes datos = nomina::CargaDatosMes(
                {estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()}, estado::Periodo);
            // A failure leaves barras empty. The error text is kept and shown only after the wait
            // window has closed.
            barras = ImposicionesPorAfp(datos, FechaPeriodoGraficoAfp(estado::Periodo), espera.avance());
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    }
    if (!error.isEmpty())
        MensajeError(error);
    // The chart is drawn even after an error, so the window then opens with an empty chart.
    dibuja(barras);
}

TFrmGrafAFp::TFrmGrafAFp(const QList<ImposicionAfp> &barras, QWidget *parent) : QDialog(parent)
{
    // construye must run first: dibuja adds the series and axes to m_grafico, which construye
    // creates.
    construye();
    dibuja(barras);
}

void TFrmGrafAFp::construye()
{
    setObjectName(QStringLiteral("FrmGrafAFp"));
    setWindowTitle(QStringLiteral("Grafico de AFP"));
    m_grafico = new QChart;
    m_grafico->setTitle(QStringLiteral("Imposiciones en A.F.P's"));
    m_grafico->legend()->setVisible(true);
    fijaDegradado(QColor(0, 128, 255), QColor(0, 255, 255));
    m_vista = new QChartView(m_grafico, this);
    m_vista->setObjectName(QStringLiteral("Grafico"));
    m_vista->setRenderHint(QPainter::Antialiasing);

    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    BtnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmGrafAFp::BtnImprimirClick);
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnImprimir);
    botones->addWidget(BtnCerrar);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(m_vista, 1);
    principal->addLayout(botones);
    resize(760, 520);
}

void TFrmGrafAFp::dibuja(const QList<ImposicionAfp> &barras)
{
    // One set per fund in one series: the sets stand side by side and the
    // legend lists the funds that have a bar.
    m_barras = new QBarSeries;
    m_barras->setLabelsVisible(true);
    m_barras->setLabelsFormat(QStringLiteral("@value"));
    double maximo = 0;
    for (const ImposicionAfp &b : barras) {
        auto *set = new QBarSet(b.nombre.trimmed());
        set->append(b.total);
        m_barras->append(set);
        maximo = std::max(maximo, b.total);
    }
    m_grafico->addSeries(m_barras);
    auto *ejeX = new QBarCategoryAxis;
    ejeX->setTitleText(QStringLiteral("A.F.P."));
    // One blank category with hidden labels holds all the bars, so the fund names appear only in
    // the legend.
    ejeX->append(QStringLiteral(" "));
    ejeX->setLabelsVisible(false);
    auto *ejeY = new QValueAxis;
    ejeY->setTitleText(QStringLiteral("Montos"));
    ejeY->setLabelFormat(QStringLiteral("%.0f"));
    // Whole-peso ticks: an empty chart spans 0 to 4 so that its five labels differ.
    ejeY->setRange(0, maximo > 0 ? maximo * 1.1 : 4);
    m_grafico->addAxis(ejeX, Qt::AlignBottom);
    m_grafico->addAxis(ejeY, Qt::AlignLeft);
    m_barras->attachAxis(ejeX);
    m_barras->attachAxis(ejeY);
}

void TFrmGrafAFp::fijaDegradado(const QColor &abajo, const QColor &arriba)
{
    // The gradient runs from the bottom (0,1) to the top (0,0) of the chart's own box, so abajo is
    // the lower colour at any window size.
    QLinearGradient degradado(QPointF(0, 1), QPointF(0, 0));
    degradado.setCoordinateMode(QGradient::ObjectBoundingMode);
    degradado.setColorAt(0, abajo);
    degradado.setColorAt(1, arriba);
    m_grafico->setBackgroundBrush(degradado);
}

void TFrmGrafAFp::BtnImprimirClick()
{
    reporte::pintaConDialogo(this, windowTitle(), [this](QPainter &pintor) {
        // Paper gets a white background.
        fijaDegradado(Qt::white, Qt::white);
        m_vista->render(&pintor);
        fijaDegradado(QColor(0, 128, 255), QColor(128, 255, 255));
    });
}
