/*
 * Builds the chart dialogs for the month's movements and the settings dialog that shapes them.
 * VentanaGraficoBarras holds a chart, a footer and print/exit buttons, and each subclass
 * constructor fills it once through dibuja. The Graficar functions compute a Grafico and either
 * show its warning or run the matching window, through the caller's ejecuta when given.
 * TFrmCfg_Grafico loads the stored full-month or to-a-date setting on construction and on every
 * show, and stores it on Aceptar. TFrmGrafHorasExtras draws a year of overtime as two bar sets;
 * both chart windows print by rendering the view with a white background that is restored
 * afterwards.
 */
#include "movements/ui/graficos_asistencia.h"

#include "core/estado.h"
#include "core/mensajes.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/campos_numericos.h"
#include "movements/entrada_movimiento_logica.h"
#include "platform/report/ui/impresion.h"
#include "platform/widgets/spin_numero.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace movimientos {

namespace {

const QString TituloAtencion = QStringLiteral("Atención !");

// The printer dialog, then the painting; false when cancelled, or when the
// print could not start, which the clerk is told.
bool imprimeConDialogo(QWidget *padre, const std::function<void(QPainter &)> &pinta)
{
    // With no parent an empty title is passed, so the helper also works for parentless calls.
    return reporte::pintaConDialogo(padre, padre ? padre->windowTitle() : QString(), pinta);
}

} // namespace

// ------------------------------------------------------------- bar windows

VentanaGraficoBarras::VentanaGraficoBarras(const QString &nombre, const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(nombre);
    setWindowTitle(caption);
    // The chart is created without a parent; the QChartView built next takes ownership of it.
    m_grafico = new QChart;
    m_grafico->legend()->setVisible(true);
    m_vista = new QChartView(m_grafico, this);
    m_vista->setObjectName(QStringLiteral("DbChart"));
    m_vista->setRenderHint(QPainter::Antialiasing);
    m_pie = new QLabel(this);
    m_pie->setObjectName(QStringLiteral("LbPie"));
    m_pie->setAlignment(Qt::AlignCenter);
    auto *imprime = new QPushButton(QStringLiteral("&Imprimir Grafico"), this);
    imprime->setObjectName(QStringLiteral("BtnImprimir"));
    imprime->setToolTip(QStringLiteral("Imprimir gráfico..."));
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("BtnSalir"));
    salir->setToolTip(QStringLiteral("Salir..."));
    connect(imprime, &QPushButton::clicked, this, &VentanaGraficoBarras::imprimir);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(imprime);
    botones->addWidget(salir);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(m_vista, 1);
    raiz->addWidget(m_pie);
    raiz->addLayout(botones);
    setWindowState(Qt::WindowMaximized);
}

// The footer as dibuja set it: its lines joined with no separator.
QString VentanaGraficoBarras::pie() const { return m_pie->text(); }

// Turns each title line into an HTML line break, hides the footer when it has no lines, and builds
// one bar set plus both axes; anguloEtiquetas rotates the category labels and pasoMedio asks for
// half-unit ticks on short charts.
void VentanaGraficoBarras::dibuja(const QString &nombreSerie, const Grafico &g, const QString &tituloEjeX,
                                  const QString &tituloEjeY, const QStringList &pie, int anguloEtiquetas, bool pasoMedio)
{
    m_grafico->setTitle(g.titulo.join(QStringLiteral("<br>")));
    m_pie->setText(pie.join(QString()));
    m_pie->setVisible(!pie.isEmpty());
    // One set whose values are the bars. When the figure to write is not
    // the height (the absences write the days on a bar of percentages), it
    // goes under the bar's label instead of QtCharts' own value label.
    bool alturaEscrita = true;
    // True only when every bar's label figure equals its height, and also when there are no bars.
    // A bar of 33.3 (percent) labelled 2 (days) makes it false.
    for (const BarraGrafico &b : g.barras)
        alturaEscrita = alturaEscrita && b.etiqueta == b.valor;
    m_serie = new QBarSeries;
    auto *set = new QBarSet(nombreSerie);
    QStringList categorias;
    double maximo = 0;
    for (const BarraGrafico &b : g.barras) {
        set->append(b.valor);
        // m_etiquetas keeps the trimmed surnames, one per bar, in bar order.
        m_etiquetas << b.paterno.trimmed();
        categorias << (alturaEscrita ? m_etiquetas.last()
                                     : m_etiquetas.last() + QStringLiteral("\n") + FormaDecimalCorta(std::round(b.etiqueta * 100) / 100));
        maximo = std::max(maximo, b.valor);
    }
    // Two employees may share a surname: categories must differ.
    for (int i = 0; i < categorias.size(); ++i)
        while (categorias.indexOf(categorias[i]) != i)
            categorias[i] += ' ';
    m_serie->append(set);
    // Value labels are shown only when the height is the figure to write; otherwise the figure is
    // already in the category text.
    m_serie->setLabelsVisible(alturaEscrita);
    m_serie->setLabelsFormat(QStringLiteral("@value"));
    m_serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    m_grafico->addSeries(m_serie);
    auto *ejeX = new QBarCategoryAxis;
    ejeX->append(categorias);
    ejeX->setTitleText(tituloEjeX);
    ejeX->setLabelsAngle(anguloEtiquetas);
    auto *ejeY = new QValueAxis;
    ejeY->setTitleText(tituloEjeY);
    // One decimal, as the values are read (half days, 3.33 %): the axis
    // reserves room for its labels from this format, so they show whole.
    ejeY->setLabelFormat(QStringLiteral("%.1f"));
    // 15 % headroom leaves room for the labels above the bars: a maximum of 8 gives a range up to
    // 9.2. With no positive bar the range is 0..1, so the axis never collapses to zero height.
    ejeY->setRange(0, maximo > 0 ? maximo * 1.15 : 1);
    // Small charts of half days get a tick every 0.5: a maximum of 3 gives ticks 0, 0.5 … 3.0 on a
    // range up to 3.45. Taller charts keep the automatic ticks.
    if (pasoMedio && maximo <= 5) {
        ejeY->setTickType(QValueAxis::TicksDynamic);
        ejeY->setTickInterval(0.5);
    }
    // Both axes must belong to the chart before the series can attach to them, so these additions
    // come first.
    m_grafico->addAxis(ejeX, Qt::AlignBottom);
    m_grafico->addAxis(ejeY, Qt::AlignLeft);
    m_serie->attachAxis(ejeX);
    m_serie->attachAxis(ejeY);
}

void VentanaGraficoBarras::imprimir()
{
    // The white background is set only while rendering onto the printer, and the screen's brush is
    // put back right after.
    imprimeConDialogo(this, [this](QPainter &p) {
        const QBrush fondo = m_grafico->backgroundBrush();
        m_grafico->setBackgroundBrush(Qt::white);
        m_vista->render(&p);
        m_grafico->setBackgroundBrush(fondo);
    });
}

TFrmGra_Anticipos::TFrmGra_Anticipos(const Grafico &g, QWidget *parent)
    : VentanaGraficoBarras(QStringLiteral("FrmGra_Anticipos"), QStringLiteral("Anticipos..."), parent)
{
    // No axis titles or footer; month labels… rather surnames are turned vertical (90°) to fit
    // many employees.
    dibuja(QStringLiteral("Anticipos"), g, QString(), QString(), {}, 90, false);
}

TFrmGra_Atraso_Inasiste::TFrmGra_Atraso_Inasiste(const Grafico &g, QWidget *parent)
    : VentanaGraficoBarras(QStringLiteral("FrmGra_Atraso_Inasiste"), QStringLiteral("Atrasos e Inasistencias..."), parent)
{
    dibuja(QStringLiteral("Atrasos"), g, QStringLiteral("Personal"), QStringLiteral("Horas"),
           {QStringLiteral("Los valores de las barras se expresan en horas, "),
            QStringLiteral("el eje X se expresa en porcentaje.")},
           0, false);
}

TFrmGra_Inasistencia::TFrmGra_Inasistencia(const Grafico &g, QWidget *parent)
    : VentanaGraficoBarras(QStringLiteral("FrmGra_Inasistencia"), QStringLiteral("Inasistencias..."), parent)
{
    // Absences are counted in days, so this window asks for half-day ticks.
    dibuja(QStringLiteral("Inasistencias"), g, QString(), QString(),
           {QStringLiteral("Los valores de las barras se expresan en dias, "),
            QStringLiteral("el eje X se expresa en porcentaje.")},
           0, true);
}

void GraficarAnticipos(const PeticionGrafico &p, QWidget *padre, const EjecutaDialogo &ejecuta)
{
    // A non-empty aviso means there is nothing to draw: the clerk sees it and no window opens.
    const Grafico g = GraficoAnticipos(p);
    if (!g.aviso.isEmpty()) {
        MensajeConTitulo(TituloAtencion, g.aviso, TipoMensaje::Informacion);
        return;
    }
    TFrmGra_Anticipos v(g, padre);
    // The window lives on the stack only for this call; the dialog result is not used.
    ejecuta ? ejecuta(v) : v.exec();
}

void GraficarAtrasosInasistencias(const QString &tipo, const PeticionGrafico &p, QWidget *padre,
                                  const EjecutaDialogo &ejecuta)
{
    const Grafico g = GraficoAtrasosInasistencias(tipo, p);
    if (!g.aviso.isEmpty()) {
        MensajeConTitulo(TituloAtencion, g.aviso, TipoMensaje::Informacion);
        return;
    }
    // Only an exact, upper-case "A" picks the late-arrival window; any other type shows absences.
    if (tipo == QLatin1String("A")) {
        TFrmGra_Atraso_Inasiste v(g, padre);
        ejecuta ? ejecuta(v) : v.exec();
    } else {
        TFrmGra_Inasistencia v(g, padre);
        ejecuta ? ejecuta(v) : v.exec();
    }
}

// ------------------------------------------------------------- settings

TFrmCfg_Grafico::TFrmCfg_Grafico(const QString &tipo, QWidget *parent) : QDialog(parent), m_tipo(tipo.toUpper())
{
    // m_tipo was upper-cased, so carga's comparisons and the stored setting ignore the case the
    // caller used.
    setObjectName(QStringLiteral("FrmCfg_Grafico"));
    setWindowTitle(QStringLiteral("Configurar gráfico..."));
    setWindowFlag(Qt::Tool);
    m_mes = new QRadioButton(QStringLiteral("Graficar mes completo (30 días)"), this);
    m_mes->setObjectName(QStringLiteral("RdBtn_Graf_30"));
    m_fecha = new QRadioButton(QStringLiteral("Graficar a la fecha indicada"), this);
    m_fecha->setObjectName(QStringLiteral("RdBtn_Graf_Actual"));
    m_dia = new SpinEntero(this);
    m_dia->setObjectName(QStringLiteral("Ed_Dia"));
    m_dia->setAccessibleName(QStringLiteral("Día"));
    // The range is wider than a month so the spin accepts any two-digit entry; 0 stands for the
    // full month and BtnAceptarClick checks 1..31.
    m_dia->setRange(0, 99);
    m_resto = new QLabel(this);
    m_resto->setObjectName(QStringLiteral("LbMesAno"));
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // With auto-default off on both buttons and Aceptar as default, Enter always means Aceptar,
    // whichever button has focus.
    aceptar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    aceptar->setDefault(true);
    connect(m_mes, &QRadioButton::clicked, this, &TFrmCfg_Grafico::RdBtn_Graf_30Click);
    connect(m_fecha, &QRadioButton::clicked, this, &TFrmCfg_Grafico::RdBtn_Graf_ActualClick);
    connect(aceptar, &QPushButton::clicked, this, &TFrmCfg_Grafico::BtnAceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(m_mes);
    raiz->addWidget(m_fecha);
    auto *fila = new QHBoxLayout;
    fila->addWidget(m_dia);
    fila->addWidget(m_resto, 1);
    raiz->addLayout(fila);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    raiz->addLayout(botones);
    // carga runs before m_cambios exists, so it must not use it; reject and showEvent rely on it
    // afterwards.
    carga();
    m_cambios = new CambiosPendientes(this);
}

void TFrmCfg_Grafico::reject()
{
    // Cancel and Escape both come here, so neither closes the dialog while puedeDescartar refuses.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmCfg_Grafico::carga()
{
    // The label after the day shows "/month/year" from the current global period.
    m_resto->setText(QStringLiteral("/") + estado::Periodo.Mes + QStringLiteral("/") + estado::Periodo.Ano);
    // Any other type keeps the generic title set in the constructor.
    if (m_tipo == QLatin1String("ANTICIPOS"))
        setWindowTitle(QStringLiteral("Configurar gráfico anticipos..."));
    else if (m_tipo == QLatin1String("ATRASOS"))
        setWindowTitle(QStringLiteral("Configurar gráfico atrasos..."));
    else if (m_tipo == QLatin1String("INASISTENCIAS"))
        setWindowTitle(QStringLiteral("Configurar gráfico inasistencias..."));
    const ConfiguracionGrafico c = LeeConfiguracionGrafico(m_tipo);
    // To-a-date shows the stored day and enables it; full month shows 0 with the day disabled.
    if (c.aLaFecha) {
        m_fecha->setChecked(true);
        m_dia->setValue(c.dia);
        m_dia->setEnabled(true);
    } else {
        m_mes->setChecked(true);
        m_dia->setValue(0);
        m_dia->setEnabled(false);
    }
}

void TFrmCfg_Grafico::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Reloading on each show brings back the stored setting even when the dialog is reused after
    // an earlier Cancel.
    carga();
    // The stored setting just shown is no change of the clerk's.
    m_cambios->olvida();
}

void TFrmCfg_Grafico::RdBtn_Graf_30Click()
{
    m_mes->setChecked(true);
    // Choosing the full month resets the day to 0.
    m_dia->setValue(0);
    m_dia->setEnabled(false);
}

void TFrmCfg_Grafico::RdBtn_Graf_ActualClick()
{
    m_fecha->setChecked(true);
    // The day keeps what it had, which is 0 after a full-month choice, so Aceptar then demands a
    // real day.
    m_dia->setEnabled(true);
}

void TFrmCfg_Grafico::BtnAceptarClick()
{
    // Stops when CompruebaCamposGiratorios returns false.
    if (!CompruebaCamposGiratorios(this))
        return;
    const int dia = m_dia->value();
    // To-a-date with day 0 is refused and the focus goes to the day; full month passes whatever
    // the spin shows.
    if (m_fecha->isChecked() && (dia < 1 || dia > 31)) {
        MensajeConTitulo(TituloAtencion, QStringLiteral("El día debe estar en el rango de 1 a 31..."), TipoMensaje::Error);
        m_dia->setFocus();
        return;
    }
    // Stored as {to-a-date, day}, with day 0 for the full month.
    GrabaConfiguracionGrafico(m_tipo, {m_fecha->isChecked(), m_fecha->isChecked() ? dia : 0});
    // Forgetting the changes first keeps the accept from being treated as a discard.
    m_cambios->olvida();
    accept();
}

// ------------------------------------------------------------- yearly overtime

TFrmGrafHorasExtras::TFrmGrafHorasExtras(const AnoHorasExtras &ano, const QString &nombreCompleto, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGrafHorasExtras"));
    // The window title names the employee the year belongs to.
    setWindowTitle(QStringLiteral("Horas Extras Mensuales Trabajador:") + QStringLiteral(" ") + nombreCompleto);
    m_grafico = new QChart;
    m_grafico->setTitle(QStringLiteral("Horas Extras Mensuales"));
    fijaDegradado(QColor(128, 255, 255), QColor(0, 128, 255));
    m_serie = new QBarSeries;
    auto *s50 = new QBarSet(QStringLiteral("H.E. al 50%"));
    s50->setColor(Qt::red);
    auto *s100 = new QBarSet(QStringLiteral("H.E. al 100%"));
    s100->setColor(Qt::green);
    double maximo = 0;
    // One category per month with two bars each; the maximum spans both sets so neither bar is
    // clipped.
    for (const MesHorasExtras &m : ano.meses) {
        s50->append(m.horas50);
        s100->append(m.horas100);
        m_meses << m.mes;
        maximo = std::max({maximo, m.horas50, m.horas100});
    }
    m_serie->append(s50);
    m_serie->append(s100);
    m_serie->setLabelsVisible(true);
    m_serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    m_grafico->addSeries(m_serie);
    auto *ejeX = new QBarCategoryAxis;
    ejeX->append(m_meses);
    ejeX->setTitleText(QStringLiteral("Meses"));
    ejeX->setLabelsAngle(90);
    auto *ejeY = new QValueAxis;
    ejeY->setTitleText(QStringLiteral("Horas"));
    ejeY->setLabelFormat(QStringLiteral("%.1f"));
    // Same headroom rule as dibuja: 15 % above the tallest bar, or 0..1 when there are no hours.
    ejeY->setRange(0, maximo > 0 ? maximo * 1.15 : 1);
    m_grafico->addAxis(ejeX, Qt::AlignBottom);
    m_grafico->addAxis(ejeY, Qt::AlignLeft);
    m_serie->attachAxis(ejeX);
    m_serie->attachAxis(ejeY);
    // The view is created once the chart is filled, and takes ownership of it.
    m_vista = new QChartView(m_grafico, this);
    m_vista->setRenderHint(QPainter::Antialiasing);

    auto *imprime = new QPushButton(QStringLiteral("&Imprimir"), this);
    imprime->setObjectName(QStringLiteral("BtnImprimir"));
    auto *cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("BtnCerrar"));
    connect(imprime, &QPushButton::clicked, this, &TFrmGrafHorasExtras::imprimir);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(imprime);
    botones->addWidget(cerrar);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(m_vista, 1);
    raiz->addLayout(botones);
    resize(800, 560);
    // imprimir calls whatever dialogoImpresora holds; it starts as the shared printer-dialog
    // helper.
    dialogoImpresora = imprimeConDialogo;
}

void TFrmGrafHorasExtras::fijaDegradado(const QColor &inicio, const QColor &fin)
{
    QLinearGradient degradado(QPointF(0, 0), QPointF(0, 1));
    // Bounding-box coordinates make (0,0)–(0,1) run from the chart's top to its bottom at any
    // size: inicio on top, fin at the bottom.
    degradado.setCoordinateMode(QGradient::ObjectBoundingMode);
    degradado.setColorAt(0, inicio);
    degradado.setColorAt(1, fin);
    m_grafico->setBackgroundBrush(degradado);
}

void TFrmGrafHorasExtras::imprimir()
{
    // The gradient is captured before the dialog, and the lambda restores it after rendering the
    // page in white.
    const QBrush fondo = m_grafico->backgroundBrush();
    dialogoImpresora(this, [this, fondo](QPainter &p) {
        m_grafico->setBackgroundBrush(Qt::white);
        m_vista->render(&p);
        m_grafico->setBackgroundBrush(fondo);
    });
}

} // namespace movimientos
