/*
 * Draws a bar chart of one month's pay per section. Each section's totals become one bar set
 * inside a single series over one blank category, and a radio group picks which figure the bars
 * show. Both constructors run construye first and dibuja second. dibuja builds the series and axes
 * and only then calls RadioGroup1Click, which fills the bars and sets the value axis; that handler
 * needs m_barras and m_ejeY to exist before it runs. Printing repaints the same chart view onto
 * paper with a white background and then restores the gradient.
 */
#include "accounting/ui/grafico_centro_costo.h"

#include "core/estado.h"
#include "core/mensajes.h"
#include "core/ui/ventana_status.h"
#include "platform/report/ui/impresion.h"
#include "platform/db/consulta.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QValueAxis>
#include <QVBoxLayout>

using namespace contab;

namespace {

// The screen's gradient, from light cyan at the top to blue.
const QColor kInicio(128, 255, 255);
const QColor kFin(0, 128, 255);

} // namespace

TFrmGrafCentroCosto::TFrmGrafCentroCosto(QWidget *parent) : QDialog(parent)
{
    // The widgets are built before loading so that the chart exists even when the load below
    // fails.
    construye();
    TFrm_Status espera;
    espera.setWindowTitle(QStringLiteral("Espere un momento por favor..."));
    espera.show();
    // Lets the wait window paint before the blocking load starts.
    QApplication::processEvents();
    try {
        // Passes an empty section string, unlike the section-chosen path in
        // ventanas_contables.cpp, which passes estado::SeccionElegida.
        const Corrida c = CargaCorrida(nomina::CarpetasMesActivo(), estado::Periodo, QString());
        m_totales = TotalesPorSeccion(c, secciones::LeeSecciones(true));
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    // Runs after a failed load too, with m_totales empty: the chart then has no sets and its axis
    // spans 0 to 4.
    dibuja();
}

TFrmGrafCentroCosto::TFrmGrafCentroCosto(const std::vector<TotalSeccion> &totales, QWidget *parent)
    : QDialog(parent), m_totales(totales)
{
    construye();
    dibuja();
}

void TFrmGrafCentroCosto::construye()
{
    setObjectName(QStringLiteral("FrmGrafCentroCosto"));
    setWindowTitle(QStringLiteral("Gráfico Centro de Costos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The chart must exist before fijaDegradado, which sets this chart's background brush.
    m_grafico = new QChart;
    m_grafico->setTitle(QStringLiteral("Centro de Costos"));
    QFont titulo(QStringLiteral("Arial"));
    titulo.setBold(true);
    titulo.setPixelSize(16);
    m_grafico->setTitleFont(titulo);
    fijaDegradado(kInicio, kFin);
    m_vista = new QChartView(m_grafico, this);
    m_vista->setObjectName(QStringLiteral("DBChart1"));
    m_vista->setRenderHint(QPainter::Antialiasing);

    auto *caja = new QGroupBox(this);
    caja->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1 = new QButtonGroup(caja);
    auto *fila = new QHBoxLayout(caja);
    const QStringList tipos = {QStringLiteral("Imponibles"), QStringLiteral("No Imponibles"), QStringLiteral("Total Bruto"),
                               QStringLiteral("Descuentos"), QStringLiteral("Líquido")};
    // Button ids are the list positions 0 to 4, and RadioGroup1Click passes that id to
    // ValorGrafico as the kind of figure.
    for (int i = 0; i < tipos.size(); ++i) {
        auto *r = new QRadioButton(tipos[i], caja);
        r->setObjectName(QStringLiteral("Tipo%1").arg(i));
        RadioGroup1->addButton(r, i);
        fila->addWidget(r);
    }
    RadioGroup1->button(GTotalBruto)->setChecked(true);
    // The clicked id is ignored; the handler reads checkedId itself, so dibuja can call it the
    // same way.
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });

    BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Cerrar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Without autoDefault, pressing Enter does not fire Imprimir or Cerrar.
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmGrafCentroCosto::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(caja);
    // Stretch factor 1 gives the chart all the spare height.
    principal->addWidget(m_vista, 1);
    principal->addLayout(botones);
    resize(696, 544);
}

void TFrmGrafCentroCosto::dibuja()
{
    // One set per section in one series: the sets stand side by side, set k
    // of n at the offset -100 + k x (200 div n) percent of the category.
    m_barras = new QBarSeries;
    m_barras->setLabelsVisible(true);
    m_barras->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    m_barras->setLabelsFormat(QStringLiteral("@value"));
    // Whole pesos, never in exponent form.
    m_barras->setLabelsPrecision(15);
    const int n = int(m_totales.size());
    for (int k = 0; k < n; ++k) {
        auto *set = new QBarSet(m_totales[size_t(k)].nombre);
        // Each set keeps its DesfaseBarra(k, n) value as the dynamic property "desfase".
        set->setProperty("desfase", DesfaseBarra(k, n));
        // One placeholder value per set, so RadioGroup1Click can replace index 0 rather than
        // append.
        set->append(0);
        m_barras->append(set);
    }
    m_grafico->addSeries(m_barras);
    auto *ejeX = new QBarCategoryAxis;
    ejeX->setTitleText(QStringLiteral("Secciones"));
    // The one category's label is a blank: hiding the labels instead made
    // the chart elide the axis title to "...".
    ejeX->append(QStringLiteral(" "));
    m_ejeY = new QValueAxis;
    m_ejeY->setTitleText(QStringLiteral("Montos"));
    m_ejeY->setLabelFormat(QStringLiteral("%.0f"));
    QFont eje(QStringLiteral("Arial"));
    eje.setBold(true);
    eje.setPixelSize(13);
    ejeX->setTitleFont(eje);
    m_ejeY->setTitleFont(eje);
    m_grafico->addAxis(ejeX, Qt::AlignBottom);
    m_grafico->addAxis(m_ejeY, Qt::AlignLeft);
    m_barras->attachAxis(ejeX);
    m_barras->attachAxis(m_ejeY);
    // Fills the bars for the preselected kind and sets the first range.
    RadioGroup1Click();
}

void TFrmGrafCentroCosto::RadioGroup1Click()
{
    const int tipo = RadioGroup1->checkedId();
    double minimo = 0, maximo = 0;
    const QList<QBarSet *> sets = m_barras->barSets();
    // Bounded by both sizes, so a set without a matching total is left at its previous value.
    for (int k = 0; k < sets.size() && k < int(m_totales.size()); ++k) {
        const double v = ValorGrafico(m_totales[size_t(k)], tipo);
        sets[k]->replace(0, v);
        minimo = std::min(minimo, v);
        // The minimum and maximum start at 0, so the range always includes zero. Example: values
        // 1000 and -200 give -220 to 1100; only -500 gives -550 to 0; all zeros give 0 to 4.
        maximo = std::max(maximo, v);
    }
    // Whole-peso ticks: an empty chart spans 0 to 4 so that its five labels
    // differ (0 to 1 printed "0, 0, 0, 1, 1").
    m_ejeY->setRange(minimo < 0 ? minimo * 1.1 : 0, maximo > 0 ? maximo * 1.1 : minimo < 0 ? 0 : 4);
}

void TFrmGrafCentroCosto::fijaDegradado(const QColor &inicio, const QColor &fin)
{
    // In ObjectBoundingMode the points (0,0) to (0,1) run from the top to the bottom of the
    // chart's area at any size.
    QLinearGradient degradado(QPointF(0, 0), QPointF(0, 1));
    degradado.setCoordinateMode(QGradient::ObjectBoundingMode);
    degradado.setColorAt(0, inicio);
    degradado.setColorAt(1, fin);
    m_grafico->setBackgroundBrush(degradado);
}

void TFrmGrafCentroCosto::BitBtn1Click()
{
    // The lambda swaps the background to white, renders the view into the painter, and then puts
    // the screen gradient back so the window keeps its look.
    reporte::pintaConDialogo(this, windowTitle(), [this](QPainter &pintor) {
        // Paper gets a white background.
        fijaDegradado(Qt::white, Qt::white);
        m_vista->render(&pintor);
        fijaDegradado(kInicio, kFin);
    }, true);
}
