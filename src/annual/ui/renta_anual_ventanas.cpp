/*
 * Screens for the annual income work: each worker's record of earlier months (with a worker dialog
 * and a month dialog that write through renta_anual), the income certificates, the 1887 text file
 * and the annual bonus. Each screen reads and writes through its namespace's functions, and most
 * data calls sit in try blocks that show a database or annual-income error as a message. The month
 * and year switches replace estado::Periodo in memory only. The records screen reloads the
 * company's recorded period on every way out, while the certificate screen leaves that to the menu
 * that opened it. Dialog runners, file pickers, askers and the parameters screen sit behind
 * replaceable function members, and the constructors set their defaults.
 */
#include "annual/ui/renta_anual_ventanas.h"

#include "annual/formulario_1887.h"
#include "core/actualiza_tablas.h"
#include "core/carpetas.h"
#include "core/inicio.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "core/ui/ayuda.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/cambio_mes.h"
#include "core/ui/pide_mes.h"
#include "core/ui/ventana_status.h"
#include "core/ventana_principal.h"
#include "core/correo_documento.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/ui/tabla_parametros.h"
#include "platform/db/consulta.h"
#include "platform/report/exportaciones.h"
#include "platform/sheet/ui/entrega_planilla.h"
#include "platform/widgets/cursor_espera.h"
#include "platform/widgets/edit_monto.h"
#include "platform/widgets/enter_como_tab.h"

#include <algorithm>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Zero-padded to two places, so 7 gives "07". Months are stored and compared as these strings, so
// string order is month order.
QString dosDigitos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// autoDefault is off because in a QDialog a focused auto-default button would take Enter. Here
// only buttons given setDefault(true), such as Guardar and Aceptar, answer it.
QPushButton *boton(QWidget *padre, const QString &nombre, const QString &texto)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}

QToolButton *botonHerramienta(QWidget *padre, const QString &nombre, const QString &texto, const QString &ayuda)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setToolTip(ayuda);
    return b;
}

// A read-only grid with whole-row, single selection and no row numbers. It has one column per
// title.
QTableWidget *grilla(QWidget *padre, const QString &nombre, const QStringList &titulos)
{
    auto *g = new QTableWidget(0, int(titulos.size()), padre);
    g->setObjectName(nombre);
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    return g;
}

// Each call makes a new item that replaces whatever the cell held; derecha right-aligns amounts.
void celda(QTableWidget *g, int fila, int columna, const QString &texto, bool derecha = false)
{
    auto *it = new QTableWidgetItem(texto);
    if (derecha)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(fila, columna, it);
}

// A null amount, as in a month with no stored row, shows as textoMonto of 0, not blank.
QString montoDe(const QVariant &v) { return textoMonto(v.isNull() ? 0.0 : v.toDouble()); }

// The year-only period form; true when a period was accepted, which
// becomes `Periodo` in memory only: Empresa.cfg keeps the company's period,
// so that nothing ending the run while the screen looks at that year leaves
// the company recorded in it.
bool pideAnoPorDefecto(QWidget *padre)
{
    TFormaPeriodo f(padre);
    f.setWindowTitle(QStringLiteral("Cambio de año..."));
    f.FijaSoloAno(true);
    f.FijaSinRegistrar(true);
    if (f.exec() != QDialog::Accepted)
        return false;
    // Only an accepted dialog moves the period; cancelling leaves estado::Periodo as it was.
    estado::Periodo = f.Elegido();
    return true;
}

// The active company and its period reloaded from Empresa.cfg.
void recargaEmpresaActiva()
{
    // With the main window open, its own loader runs; otherwise inicio's does. restauraPeriodo
    // catches a db::ErrorBaseDatos from either.
    if (VentanaPrincipal *v = ventanaPrincipal())
        v->CargaEmpresaActiva();
    else
        inicio::CargaEmpresaActiva();
}

QString carpetaDocumentos()
{
    // Never the data folder the program runs in: the user's documents, or home when there are none.
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return d.isEmpty() || !QDir(d).exists() ? QDir::homePath() : d;
}

QString eligeArchivoPorDefecto(QWidget *padre, const QString &propuesto, const QString &filtro)
{
    // Overwriting is not confirmed here. BitBtn1Click first adds a missing suffix and then asks
    // about the final name itself.
    return QFileDialog::getSaveFileName(padre, QStringLiteral("Guardar como"), QDir(carpetaDocumentos()).filePath(propuesto), filtro,
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

} // namespace

bool GuardaReporteComoHoja(QWidget *padre, const reporte::DocumentoPreparado &documento, const QString &propuesto,
                           const QString &filtro, const EligeArchivo &elige)
{
    // The workbook goes the way every "Excel" button's does; a screen's own
    // picker (tests) gets the bare name, as it always did.
    hoja::EligeArchivoPlanilla eligeHoja;
    // With no picker given, eligeHoja stays empty and GuardaPlanilla uses its own. A given picker
    // gets only the file name of the proposed path, and the filter passed here.
    if (elige)
        eligeHoja = [&](QWidget *p, const QString &ruta) { return elige(p, QFileInfo(ruta).fileName(), filtro); };
    // The workbook is written through the callback, at the path GuardaPlanilla settled on.
    return hoja::GuardaPlanilla(
        padre, propuesto, [&](const QString &ruta) { reporte::exportaHoja(documento, ruta); }, eligeHoja);
}

// ------------------------------------------------------------ the records

Tfrmrentaanual::Tfrmrentaanual(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmrentaanual"));
    move(20, 20);
    resize(760, 620);

    // The top grid lists the workers (RUT, name), and its header clicks sort them. The bottom grid
    // lists the twelve months of the selected worker.
    RxDBGrid1 = grilla(this, QStringLiteral("RxDBGrid1"), {QStringLiteral("RUT"), QStringLiteral("Nombre")});
    RxDBGrid1->horizontalHeader()->setSectionsClickable(true);
    RxDBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid2 = grilla(this, QStringLiteral("DBGrid2"), {QStringLiteral("Mes"), QStringLiteral("Sueldo"), QStringLiteral("Descuento"),
                                                       QStringLiteral("Impuesto"), QStringLiteral("Exenta")});
    DBGrid2->setToolTip(QStringLiteral("<Enter>=Modificar información..."));
    DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    btnAgregar = boton(this, QStringLiteral("btnAgregar"), QStringLiteral("&Agregar"));
    btnModificar = boton(this, QStringLiteral("btnModificar"), QStringLiteral("&Modificar"));
    btnEliminar = boton(this, QStringLiteral("btnEliminar"), QStringLiteral("&Eliminar"));
    BitBtn4 = boton(this, QStringLiteral("BitBtn4"), QStringLiteral("Calcular exentos"));
    BitBtn4->setToolTip(QStringLiteral("Recalcular meses anteriores"));
    btnparametros = boton(this, QStringLiteral("btnparametros"), QStringLiteral("&Parametros"));
    BitBtn7 = boton(this, QStringLiteral("BitBtn7"), QStringLiteral("&Cambio de año"));
    SpeedButton1 = boton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Imprimir Detalle"));
    auto *ayuda = boton(this, QStringLiteral("BtnAyuda"), QStringLiteral("A&yuda"));
    auto *salir = boton(this, QStringLiteral("btnSalir"), QStringLiteral("&Salir"));
    Banner = new QLabel(this);
    Banner->setObjectName(QStringLiteral("Banner"));
    Banner->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 14pt"));

    auto *raiz = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(RxDBGrid1, 1);
    auto *botonesTrab = new QVBoxLayout;
    for (QPushButton *b : {btnAgregar, btnModificar, btnEliminar, BitBtn4})
        botonesTrab->addWidget(b);
    botonesTrab->addStretch();
    botonesTrab->addWidget(Banner);
    arriba->addLayout(botonesTrab);
    raiz->addLayout(arriba, 1);
    raiz->addWidget(DBGrid2, 1);
    auto *pie = new QHBoxLayout;
    for (QPushButton *b : {btnparametros, BitBtn7, SpeedButton1, ayuda})
        pie->addWidget(b);
    pie->addStretch();
    pie->addWidget(salir);
    raiz->addLayout(pie);

    // Replaceable hooks with their defaults: the month asker, the year asker that moves the period
    // in memory only, and the parameters table.
    pideMes = [this](int mes) { return PideMes(mes, this); };
    pideAno = [this] { return pideAnoPorDefecto(this); };
    abreParametros = [this] { MuestraTablaParametros(this, 0); };

    connect(btnAgregar, &QPushButton::clicked, this, &Tfrmrentaanual::act_agregar_personaExecute);
    connect(btnModificar, &QPushButton::clicked, this, &Tfrmrentaanual::act_Modificar_personaExecute);
    connect(btnEliminar, &QPushButton::clicked, this, &Tfrmrentaanual::act_Eliminar_personaExecute);
    connect(BitBtn4, &QPushButton::clicked, this, &Tfrmrentaanual::BitBtn4Click);
    connect(btnparametros, &QPushButton::clicked, this, &Tfrmrentaanual::btnparametrosClick);
    connect(BitBtn7, &QPushButton::clicked, this, &Tfrmrentaanual::BitBtn7Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfrmrentaanual::SpeedButton1Click);
    connect(ayuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 140); });
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    connect(RxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrmrentaanual::RxDBGrid1TitleBtnClick);
    // A refill sets m_cargando, so setting the current row does not reload the months;
    // ActualizarTrabajadores reloads them once at the end. Moving between columns of the same row
    // does not reload either.
    connect(RxDBGrid1, &QTableWidget::currentCellChanged, this, [this](int fila, int, int filaAnterior, int) {
        if (fila != filaAnterior && !m_cargando)
            cambiaTrabajador();
    });
    connect(RxDBGrid1, &QTableWidget::cellDoubleClicked, this, &Tfrmrentaanual::act_Modificar_personaExecute);
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, &Tfrmrentaanual::act_Modificar_InformacionExecute);
    // Both grids route Insert, Enter and Delete through eventFilter.
    RxDBGrid1->installEventFilter(this);
    DBGrid2->installEventFilter(this);

    // The grids' pop-up menus.
    RxDBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each menu item is an action owned by its grid and runs the same handler as the matching
    // button.
    const auto accion = [this](QWidget *grilla, const QString &texto, void (Tfrmrentaanual::*slot)()) {
        auto *a = new QAction(texto, grilla);
        connect(a, &QAction::triggered, this, slot);
        grilla->addAction(a);
    };
    accion(RxDBGrid1, QStringLiteral("&Agregar"), &Tfrmrentaanual::act_agregar_personaExecute);
    accion(RxDBGrid1, QStringLiteral("&Modificar"), &Tfrmrentaanual::act_Modificar_personaExecute);
    accion(RxDBGrid1, QStringLiteral("&Eliminar"), &Tfrmrentaanual::act_Eliminar_personaExecute);
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    accion(DBGrid2, QStringLiteral("&Modificar antecedentes del mes"), &Tfrmrentaanual::act_Modificar_InformacionExecute);
    accion(DBGrid2, QStringLiteral("&Eliminar"), &Tfrmrentaanual::act_Eliminar_InformacionExecute);

    // The title and banner show the year before the first load fills the grids.
    rotula();
    ActualizarTrabajadores();
}

// The destructor restores too, for a window destroyed without passing through done. After done the
// flag is already cleared, so the reload does not run twice.
Tfrmrentaanual::~Tfrmrentaanual() { restauraPeriodo(); }

// Insert adds a worker; Enter changes the worker or the month; Delete deletes.
bool Tfrmrentaanual::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only key presses on the two grids are handled here. Other events, and any key not listed
    // below, go to QDialog's filter.
    if (evento->type() != QEvent::KeyPress || (objeto != RxDBGrid1 && objeto != DBGrid2))
        return QDialog::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    const bool trabajadores = objeto == RxDBGrid1;
    // Insert works only on the workers grid; on the months grid it falls through to the default
    // handling.
    if (tecla == Qt::Key_Insert && trabajadores) {
        act_agregar_personaExecute();
    } else if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        trabajadores ? act_Modificar_personaExecute() : act_Modificar_InformacionExecute();
    } else if (tecla == Qt::Key_Delete) {
        trabajadores ? act_Eliminar_personaExecute() : act_Eliminar_InformacionExecute();
    } else {
        return QDialog::eventFilter(objeto, evento);
    }
    // A handled key is consumed, so the grid does not also move or act on it.
    return true;
}

void Tfrmrentaanual::done(int r)
{
    // Salir, Esc and accept all pass through done, so the company's period is reloaded before the
    // dialog's result is set.
    restauraPeriodo();
    QDialog::done(r);
}

void Tfrmrentaanual::rotula()
{
    setWindowTitle(QStringLiteral("F. 1887 Meses Anteriores [Periodo ") + estado::Periodo.Ano + QLatin1Char(']'));
    Banner->setText(QStringLiteral("Año [") + estado::Periodo.Ano + QLatin1Char(']'));
}

// The period the company works in comes back on every way out: the month
// and year switches moved `Periodo` in memory only, and the company's own
// record (Empresa.cfg, which another workstation's closing may have moved
// on meanwhile) is loaded again.
void Tfrmrentaanual::restauraPeriodo()
{
    // A screen that never switched month or year reloads nothing.
    if (!m_periodoVisitado)
        return;
    // The flag is cleared before the reload, so a reload that throws is not tried again by the
    // destructor.
    m_periodoVisitado = false;
    try {
        recargaEmpresaActiva();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

renta_anual::Trabajador Tfrmrentaanual::trabajadorActual() const
{
    const int f = RxDBGrid1->currentRow();
    // No current row, or a row past the list, gives an empty Trabajador. Callers treat its empty
    // rut as "no worker".
    if (f < 0 || f >= int(m_trabajadores.size()))
        return {};
    return m_trabajadores[size_t(f)];
}

QString Tfrmrentaanual::mesActual() const
{
    const int f = DBGrid2->currentRow();
    if (f < 0 || f >= int(m_meses.size()))
        return {};
    return m_meses[size_t(f)].mes;
}

void Tfrmrentaanual::ActualizarTrabajadores()
{
    // The worker selected before the reload is looked for by rut in the new list, so the selection
    // survives an insert, an edit or a re-sort. When that rut is gone, the first row is selected.
    const QString rut = trabajadorActual().rut;
    m_cargando = true;
    try {
        // On a read error the list is emptied, and cambiaTrabajador, seeing no worker, empties the
        // month grid too.
        m_trabajadores = renta_anual::Trabajadores(m_orden, m_direccion);
    } catch (const db::ErrorBaseDatos &e) {
        m_trabajadores.clear();
        MensajeError(e.texto);
    }
    RxDBGrid1->setRowCount(int(m_trabajadores.size()));
    int actual = m_trabajadores.empty() ? -1 : 0;
    for (size_t i = 0; i < m_trabajadores.size(); ++i) {
        celda(RxDBGrid1, int(i), 0, m_trabajadores[i].rut);
        celda(RxDBGrid1, int(i), 1, m_trabajadores[i].nombre);
        if (!rut.isEmpty() && m_trabajadores[i].rut == rut && actual <= 0)
            actual = int(i);
    }
    if (actual >= 0)
        RxDBGrid1->setCurrentCell(actual, 0);
    m_cargando = false;
    cambiaTrabajador();
}

void Tfrmrentaanual::cambiaTrabajador()
{
    const renta_anual::Trabajador t = trabajadorActual();
    // The current month is read before m_meses is cleared, so the same month stays selected when
    // another worker is chosen.
    const QString mes = mesActual();
    m_meses.clear();
    if (!t.rut.isEmpty()) {
        try {
            // Selecting only looks: a month without its row shows empty
            // amounts here and gets its row when the clerk saves it.
            m_meses = renta_anual::MesesTrabajador(t.rut);
            // For example, stored rows for 03 and 07 give twelve rows, 01 to 12, and the ten added
            // ones have null amounts that show as 0. The stable sort on two-digit strings puts the
            // rows in month order.
            for (int m = 1; m <= 12; ++m) {
                const QString mes = dosDigitos(m);
                if (std::none_of(m_meses.cbegin(), m_meses.cend(), [&](const renta_anual::FilaMes &f) { return f.mes == mes; }))
                    m_meses.push_back({mes, {}, {}, {}, {}});
            }
            std::stable_sort(m_meses.begin(), m_meses.end(),
                             [](const renta_anual::FilaMes &a, const renta_anual::FilaMes &b) { return a.mes < b.mes; });
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    }
    DBGrid2->setRowCount(int(m_meses.size()));
    // When no row matches the earlier month, the first month is selected. With no worker the grid
    // is empty and nothing is selected.
    int actual = m_meses.empty() ? -1 : 0;
    for (size_t i = 0; i < m_meses.size(); ++i) {
        const renta_anual::FilaMes &f = m_meses[i];
        celda(DBGrid2, int(i), 0, f.mes);
        celda(DBGrid2, int(i), 1, montoDe(f.sueldo), true);
        celda(DBGrid2, int(i), 2, montoDe(f.descuento), true);
        celda(DBGrid2, int(i), 3, montoDe(f.impuesto), true);
        celda(DBGrid2, int(i), 4, montoDe(f.exenta), true);
        if (f.mes == mes)
            actual = int(i);
    }
    if (actual >= 0)
        DBGrid2->setCurrentCell(actual, 0);
}

void Tfrmrentaanual::RxDBGrid1TitleBtnClick(int columna)
{
    // Column 1 sorts by name and any other column by RUT. The direction flips on every click, even
    // when the column changes: from ascending by RUT, a click on Nombre gives descending by name,
    // and a later click on RUT gives ascending by RUT.
    const auto orden = columna == 1 ? renta_anual::OrdenTrabajadores::Nombre : renta_anual::OrdenTrabajadores::Rut;
    m_orden = orden;
    m_direccion = m_direccion == renta_anual::Direccion::Ascendente ? renta_anual::Direccion::Descendente
                                                                     : renta_anual::Direccion::Ascendente;
    ActualizarTrabajadores();
}

void Tfrmrentaanual::act_agregar_personaExecute()
{
    // The dialog stays open after a save, and each save refreshes the list behind it through
    // alGuardar. When ejecuta is set, it runs the dialog in place of ejecutaModal.
    Tfrmingatrasados d(renta_anual::ModoTrabajador::Insert, {}, this);
    d.alGuardar = [this] { ActualizarTrabajadores(); };
    ejecuta ? ejecuta(d) : ejecutaModal(d);
}

void Tfrmrentaanual::act_Modificar_personaExecute()
{
    if (trabajadorActual().rut.isEmpty())
        return;
    Tfrmingatrasados d(renta_anual::ModoTrabajador::Edit, trabajadorActual(), this);
    d.alGuardar = [this] { ActualizarTrabajadores(); };
    ejecuta ? ejecuta(d) : ejecutaModal(d);
}

void Tfrmrentaanual::act_Eliminar_personaExecute()
{
    const QString rut = trabajadorActual().rut;
    // Confirmation is asked only when a worker is selected.
    if (rut.isEmpty() || Confirma(QStringLiteral("¿ Seguro elimina este trabajador... ?")) != IdOk)
        return;
    try {
        renta_anual::EliminaTrabajador(rut);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    // The list reloads even after a failed delete, so the grid shows what the database holds.
    ActualizarTrabajadores();
}

void Tfrmrentaanual::act_Modificar_InformacionExecute()
{
    const renta_anual::Trabajador t = trabajadorActual();
    const QString mes = mesActual();
    if (t.rut.isEmpty() || mes.isEmpty())
        return;
    // The dialog gets the month number ("07" gives 7), the worker and the rows already read, so it
    // can show any month without reading again. The list reloads only when the dialog was
    // accepted.
    TFrm_Datos_Cert_Atrasado d(mes.toInt(), t.rut, t.nombre, m_meses, this);
    if ((ejecuta ? ejecuta(d) : ejecutaModal(d)) == QDialog::Accepted)
        ActualizarTrabajadores();
}

void Tfrmrentaanual::act_Eliminar_InformacionExecute()
{
    const QString rut = trabajadorActual().rut;
    const QString mes = mesActual();
    if (rut.isEmpty() || mes.isEmpty() || Confirma(QStringLiteral("¿ Seguro elimina el mes... ?"), QStringLiteral("¿?")) != IdOk)
        return;
    try {
        // The worker's row for that month is removed. After the reload it shows again as an empty
        // month, because cambiaTrabajador fills in every missing month.
        renta_anual::EliminaMes(rut, mes);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    ActualizarTrabajadores();
}

void Tfrmrentaanual::btnparametrosClick()
{
    // The month asker is given the current month as its proposal; an answer of 0 or less is taken
    // as cancelled.
    const int mes = pideMes(estado::Periodo.MesNum);
    if (mes <= 0)
        return;
    try {
        // The month is looked at in memory only: Empresa.cfg keeps the
        // company's period, so that nothing ending the run meanwhile (a kill,
        // a power cut, a backup taken now and restored later) leaves the
        // company recorded in a month it does not work in, out of reach of
        // the way back of a month it has open for changes.
        if (const std::optional<RPeriodo> p = MesDeCambioPeriodo(mes, estado::Periodo.AnoNum, true)) {
            // The period moves only when MesDeCambioPeriodo returns one; otherwise the current
            // period and the flag stay as they were.
            estado::Periodo = *p;
            m_periodoVisitado = true;
        }
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // The parameters open whenever a company is active, including when the month was left
    // unchanged.
    if (HayEmpresaActiva()) {
        abreParametros();
    }
}

void Tfrmrentaanual::BitBtn7Click()
{
    if (!HayEmpresaActiva())
        return;
    // A cancelled year leaves the period, the order and the grids as they were.
    if (!pideAno())
        return;
    // The year is looked at in memory only (pideAno); closing the screen
    // loads the company's own period again.
    m_periodoVisitado = true;
    try {
        // With the new year in memory, the fixed tables are brought up to date before the workers
        // are read.
        if (HayEmpresaActiva())
            actualiza::ActualizaTablaFijos();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    // The new year's list starts sorted by RUT ascending. Then the title, banner and grids show
    // the new year.
    m_orden = renta_anual::OrdenTrabajadores::Rut;
    m_direccion = renta_anual::Direccion::Ascendente;
    rotula();
    ActualizarTrabajadores();
}

void Tfrmrentaanual::SpeedButton1Click()
{
    const renta_anual::Trabajador t = trabajadorActual();
    if (t.rut.isEmpty())
        return;
    try {
        muestraReporte(renta_anual::ReporteDetalleMeses(t.rut, t.nombre), this);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void Tfrmrentaanual::BitBtn4Click()
{
    // Only IdYes goes on. The \r breaks show as separate lines of the question.
    if (Pregunta(QStringLiteral("¡Atención!"),
                 QStringLiteral("Este proceso recalculará las remuneraciones exentas de todo el año.\r"
                                "Asegúrese de que ningún usuario este conectado antes de proceder.\r"
                                "Esto puede tardar varios minutos.\r¿Seguro de continuar?")) != IdYes)
        return;
    // The progress bar runs from 0 to 100 with no cancel button, since its cancel text is empty,
    // and it shows at once. processEvents in the callback repaints it between steps.
    QProgressDialog espera(QStringLiteral("Espere un momento por favor..."), QString(), 0, 100, this);
    espera.setWindowTitle(QStringLiteral("Espere un momento por favor..."));
    espera.setMinimumDuration(0);
    std::optional<renta_anual::ResultadoRecalculo> hecho;
    try {
        hecho = renta_anual::RecalcularMesesAnteriores([&espera](int p) {
            espera.setValue(p);
            QCoreApplication::processEvents();
        });
    } catch (const renta_anual::ErrorRentaAnual &e) {
        espera.close();
        MensajeError(e.texto, QStringLiteral("No se modificó ningún mes."));
    }
    espera.close();
    // The grids reload whether or not the run finished.
    ActualizarTrabajadores();
    // The closing word only after the year was written.
    if (hecho)
        Mensaje(TextoRecalculo(*hecho, estado::Periodo.Ano));
}

QString TextoRecalculo(const renta_anual::ResultadoRecalculo &r, const QString &ano)
{
    // For example, sinActualizar 1 adds the singular sentence, and 3 adds "3 meses recalculados de
    // trabajadores quedaron". When none were left behind, the note about certificate amounts is
    // added only when certificado is set and cambiadas is above 0.
    QString texto = QStringLiteral("Se recalcularon las remuneraciones de los meses cerrados de %1.").arg(ano);
    if (r.sinActualizar > 0)
        texto += QStringLiteral("\r%1 sin sus montos actualizados: los factores de la tabla de parámetros del mes de "
                                "trabajo ya no son los de los certificados de renta. Emita de nuevo los certificados de renta "
                                "(menú Informes, «Certificado de Renta Trabajadores») antes de preparar el formulario 1887.")
                     .arg(r.sinActualizar == 1 ? QStringLiteral("El mes recalculado de un trabajador quedó")
                                               : QStringLiteral("%1 meses recalculados de trabajadores quedaron").arg(r.sinActualizar));
    else if (r.certificado && r.cambiadas > 0)
        texto += QStringLiteral("\rLos montos actualizados de los certificados de renta se recalcularon con sus factores.");
    return texto;
}

// ------------------------------------------------------ the worker dialog

Tfrmingatrasados::Tfrmingatrasados(renta_anual::ModoTrabajador modo, const renta_anual::Trabajador &actual, QWidget *parent)
    : QDialog(parent), m_modo(modo)
{
    setObjectName(QStringLiteral("frmingatrasados"));
    setWindowTitle(QStringLiteral("Ingreso/Modificación de trabajadores..."));
    setMinimumWidth(360);
    auto *grupo = new QGroupBox(QStringLiteral("Trabajador..."), this);
    EdtRut = new QLineEdit(grupo);
    EdtRut->setObjectName(QStringLiteral("EdtRut"));
    // The mask allows up to eight digits, a dash, and one letter or digit that '>' turns to upper
    // case.
    EdtRut->setInputMask(QStringLiteral("99999999->n"));
    EdtRut->setAlignment(Qt::AlignRight);
    EdtNombre = new QLineEdit(grupo);
    EdtNombre->setObjectName(QStringLiteral("EdtNombre"));
    EdtNombre->setMaxLength(40);
    auto *forma = new QVBoxLayout(grupo);
    forma->addWidget(new QLabel(QStringLiteral("RUT"), grupo));
    forma->addWidget(EdtRut);
    forma->addWidget(new QLabel(QStringLiteral("Nombre"), grupo));
    forma->addWidget(EdtNombre);
    btn_Guardar = boton(this, QStringLiteral("btn_Guardar"), QStringLiteral("&Guardar"));
    btncerrar = boton(this, QStringLiteral("btncerrar"), QStringLiteral("&Cancelar"));
    btn_Guardar->setDefault(true);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(grupo);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btn_Guardar);
    botones->addWidget(btncerrar);
    raiz->addLayout(botones);

    EdtRut->clear();
    EdtNombre->clear();
    // Editing keeps the RUT as the key. The field is disabled, which also makes
    // EdtRutUserValidation do nothing.
    if (modo == renta_anual::ModoTrabajador::Edit) {
        EdtRut->setText(actual.rut);
        EdtRut->setEnabled(false);
        EdtNombre->setText(actual.nombre);
        EdtNombre->setFocus();
    } else {
        EdtRut->setFocus();
    }
    // Leaving the RUT field checks it at once with RevisaRut in this dialog's mode. Any title and
    // text it returns are shown without blocking the clerk.
    connect(EdtRut, &QLineEdit::editingFinished, this, &Tfrmingatrasados::EdtRutUserValidation);
    connect(btn_Guardar, &QPushButton::clicked, this, &Tfrmingatrasados::btn_GuardarClick);
    connect(btncerrar, &QPushButton::clicked, this, &QDialog::reject);
    // reject asks this tracker before closing, and a successful save tells it to forget the edits.
    m_cambios = new CambiosPendientes(this);
}

void Tfrmingatrasados::reject()
{
    // Esc and Cancelar both come here. When the clerk chooses to keep the edits, the dialog stays
    // open.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void Tfrmingatrasados::EdtRutUserValidation()
{
    if (!EdtRut->isEnabled())
        return;
    try {
        if (const auto r = renta_anual::RevisaRut(EdtRut->text(), m_modo))
            MensajeConTitulo(r->titulo, r->texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void Tfrmingatrasados::btn_GuardarClick()
{
    try {
        const QString rut = EdtRut->text();
        // GuardaTrabajador returns false when it refuses. Focus then goes to the name if it is
        // blank, or else to the RUT. On success the dialog stays open and only the list behind it
        // refreshes.
        if (renta_anual::GuardaTrabajador(m_modo, rut, EdtNombre->text())) {
            m_cambios->olvida();
            if (alGuardar)
                alGuardar();
        } else if (EdtNombre->text().trimmed().isEmpty()) {
            EdtNombre->setFocus();
        } else {
            EdtRut->setFocus();
        }
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

// ------------------------------------------------------- the month dialog

TFrm_Datos_Cert_Atrasado::TFrm_Datos_Cert_Atrasado(int mes, const QString &rut, const QString &nombre,
                                                   const std::vector<renta_anual::FilaMes> &meses, QWidget *parent)
    : QDialog(parent), m_rut(rut), m_nombre(nombre), m_meses(meses)
{
    setObjectName(QStringLiteral("Frm_Datos_Cert_Atrasado"));
    setWindowTitle(QStringLiteral("Antecedentes certificado..."));
    setMinimumWidth(340);
    move(325, 325);
    Cmb_mes = new QComboBox(this);
    Cmb_mes->setObjectName(QStringLiteral("Cmb_mes"));
    // Index 0 is the first month, so the month number is index + 1 and is written as two digits.
    Cmb_mes->addItems(NombresMeses());
    const auto monto = [this](const QString &n) {
        auto *e = new EditMonto(this);
        e->setObjectName(n);
        return e;
    };
    EdSueldo = monto(QStringLiteral("EdSueldo"));
    EdDescuento = monto(QStringLiteral("EdDescuento"));
    EdImpuesto = monto(QStringLiteral("EdImpuesto"));
    EdExento = monto(QStringLiteral("EdExento"));
    Btn_Aceptar = boton(this, QStringLiteral("Btn_Aceptar"), QStringLiteral("&Aceptar"));
    Btn_Cancelar = boton(this, QStringLiteral("Btn_Cancelar"), QStringLiteral("&Cancelar"));
    Btn_Aceptar->setDefault(true);
    auto *raiz = new QVBoxLayout(this);
    const QList<QPair<QString, QWidget *>> campos{{QStringLiteral("Mes"), Cmb_mes}, {QStringLiteral("Sueldo$"), EdSueldo},
                                                  {QStringLiteral("Descuento$"), EdDescuento}, {QStringLiteral("Impuesto$"), EdImpuesto},
                                                  {QStringLiteral("Exento$"), EdExento}};
    for (const auto &c : campos) {
        auto *fila = new QHBoxLayout;
        auto *l = new QLabel(c.first, this);
        l->setMinimumWidth(90);
        // An amount refused is named by its caption.
        c.second->setAccessibleName(c.first);
        fila->addWidget(l);
        fila->addWidget(c.second);
        raiz->addLayout(fila);
    }
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Btn_Aceptar);
    botones->addWidget(Btn_Cancelar);
    raiz->addLayout(botones);

    // Typing in the list never picks a month; the arrows and the list do.
    Cmb_mes->installEventFilter(this);
    // A month outside 1 to 12 opens on the first month; for example, 7 gives index 6, which is
    // "07". Cmb_mesChange is called by hand before the signal is connected, so the opening month's
    // amounts are filled in.
    Cmb_mes->setCurrentIndex(mes >= 1 && mes <= 12 ? mes - 1 : 0);
    Cmb_mesChange(Cmb_mes->currentIndex());
    connect(Cmb_mes, &QComboBox::currentIndexChanged, this, &TFrm_Datos_Cert_Atrasado::Cmb_mesChange);
    connect(Btn_Aceptar, &QPushButton::clicked, this, &TFrm_Datos_Cert_Atrasado::Btn_AceptarClick);
    connect(Btn_Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_cambios = new CambiosPendientes(this);
    // Choosing a month only shows what is stored for it.
    disconnect(Cmb_mes, nullptr, m_cambios, nullptr);
}

void TFrm_Datos_Cert_Atrasado::reject()
{
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

bool TFrm_Datos_Cert_Atrasado::eventFilter(QObject *objeto, QEvent *evento)
{
    // A key whose text is not blank after trimming is swallowed. Arrows and Tab carry no text, and
    // a space trims to empty, so they still reach the list.
    if (objeto == Cmb_mes && evento->type() == QEvent::KeyPress
        && !static_cast<QKeyEvent *>(evento)->text().trimmed().isEmpty())
        return true;
    return QDialog::eventFilter(objeto, evento);
}

void TFrm_Datos_Cert_Atrasado::Cmb_mesChange(int indice)
{
    // Every amount is reset to 0 first, so a month with no row, or a null amount, does not keep
    // the previous month's figure. Then the row whose mes equals index + 1 (index 2 gives "03")
    // fills in its non-null amounts.
    for (EditMonto *e : {EdSueldo, EdDescuento, EdImpuesto, EdExento})
        e->fijaValor(0);
    const QString mes = dosDigitos(indice + 1);
    for (const renta_anual::FilaMes &f : m_meses) {
        if (f.mes != mes)
            continue;
        if (!f.sueldo.isNull())
            EdSueldo->fijaValor(f.sueldo.toDouble());
        if (!f.descuento.isNull())
            EdDescuento->fijaValor(f.descuento.toDouble());
        if (!f.impuesto.isNull())
            EdImpuesto->fijaValor(f.impuesto.toDouble());
        if (!f.exenta.isNull())
            EdExento->fijaValor(f.exenta.toDouble());
    }
    // Another month shows what is stored for it.
    if (m_cambios)
        m_cambios->olvida();
}

void TFrm_Datos_Cert_Atrasado::Btn_AceptarClick()
{
    // Every reading is checked before anything is written. The first invalid one is reported with
    // its reason and gets the focus.
    for (EditMonto *e : {EdSueldo, EdDescuento, EdImpuesto, EdExento}) {
        if (e->lectura().estado == NumeroLeido::Invalido) {
            MensajeError(e->lectura().motivo);
            e->setFocus();
            return;
        }
    }
    try {
        // The month written is the one chosen in the list now, which may differ from the one the
        // dialog opened on.
        renta_anual::GuardaMes(m_rut, m_nombre, dosDigitos(Cmb_mes->currentIndex() + 1), EdSueldo->valor(), EdDescuento->valor(),
                               EdImpuesto->valor(), EdExento->valor());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // Only after a successful write is the tracker cleared and the dialog accepted, which makes
    // the records screen reload.
    m_cambios->olvida();
    accept();
}

// ------------------------------------------------------------ instructions

QString TFrmMensaje::Texto()
{
    return QStringLiteral("Para que se desplieguen los datos en la columna \n"
                          "correspondiente a Renta Exenta, debe ingresar a la opción \n"
                          "F/1887 Meses Anteriores del menú Movimientos, y dar clic en \n"
                          "el botón \"Calcular exentos\".\n"
                          "\n"
                          "Esto hará que el sistema recalcule todos los datos exentos del \n"
                          "año anterior.\n"
                          "\n"
                          "Con ello se desplegarán estos datos en los certificados.");
}

TFrmMensaje::TFrmMensaje(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMensaje"));
    auto *texto = new QPlainTextEdit(Texto(), this);
    texto->setObjectName(QStringLiteral("Memo1"));
    texto->setReadOnly(true);
    auto *cerrar = boton(this, QStringLiteral("BitBtn1"), QStringLiteral("&Cerrar"));
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(texto);
    raiz->addWidget(cerrar, 0, Qt::AlignRight);
    resize(480, 260);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
}

// ----------------------------------------------------------- certificates

TFrmImprCertificado::TFrmImprCertificado(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmImprCertificado"));
    auto *grupo = new QGroupBox(this);
    grupo->setObjectName(QStringLiteral("RadioGroup1"));
    RbUno = new QRadioButton(QStringLiteral("&Un Certificado de Renta"), grupo);
    RbUno->setObjectName(QStringLiteral("RbUno"));
    RbTodos = new QRadioButton(QStringLiteral("&Todos los Certificados de Renta"), grupo);
    RbTodos->setObjectName(QStringLiteral("RbTodos"));
    RbUno->setChecked(true);
    auto *g = new QVBoxLayout(grupo);
    g->addWidget(RbUno);
    g->addWidget(RbTodos);
    CBoxPersonal = new QComboBox(this);
    CBoxPersonal->setObjectName(QStringLiteral("CBoxPersonal"));
    CBoxPersonal->setMinimumWidth(420);
    LblNumero = new QLabel(QStringLiteral("&Nº Certificado"), this);
    EdNumero = new QLineEdit(this);
    EdNumero->setObjectName(QStringLiteral("EdNumero"));
    // The field takes up to five digits and may be empty; PrepararCertificados refuses a number
    // that is not above 0.
    EdNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), EdNumero));
    LblNumero->setBuddy(EdNumero);
    btnimprimir = boton(this, QStringLiteral("btnimprimir"), QStringLiteral("&Vista preliminar"));
    SpeedButton2 = boton(this, QStringLiteral("SpeedButton2"), QStringLiteral("&Imprimir"));
    SBtEmail = botonHerramienta(this, QStringLiteral("SBtEmail"), QStringLiteral("Email"), QStringLiteral("Envia Certificado por Email"));
    SBtExcel = botonHerramienta(this, QStringLiteral("SBtExcel"), QStringLiteral("Excel"), QStringLiteral("Traspasa certificado a Excel"));
    // Alt+C is "&Cerrar"'s.
    SpeedButton1 = boton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Cam&bio de año"));
    SpeedButton1->setToolTip(QStringLiteral("Se cambia a Diciembre del año anterior..."));
    BitBtn1 = boton(this, QStringLiteral("BitBtn1"), QStringLiteral("?"));
    MarcaBotonDeCampo(BitBtn1);
    LblInstrucciones = new QLabel(QStringLiteral("Lea instrucciones para nuevas columnas"), this);
    LblBuscando = new QLabel(this);
    LblBuscando->setObjectName(QStringLiteral("LblBuscando"));
    btncerrar = boton(this, QStringLiteral("btncerrar"), QStringLiteral("&Cerrar"));

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(grupo);
    raiz->addWidget(CBoxPersonal);
    auto *numero = new QHBoxLayout;
    numero->addWidget(LblNumero);
    numero->addWidget(EdNumero);
    numero->addStretch();
    numero->addWidget(LblInstrucciones);
    numero->addWidget(BitBtn1);
    raiz->addLayout(numero);
    raiz->addWidget(LblBuscando);
    auto *botones = new QHBoxLayout;
    for (QWidget *b : std::initializer_list<QWidget *>{btnimprimir, SpeedButton2, SBtEmail, SBtExcel, SpeedButton1})
        botones->addWidget(b);
    botones->addStretch();
    botones->addWidget(btncerrar);
    raiz->addLayout(botones);

    // The default year asker moves estado::Periodo in memory only.
    pideAno = [this] { return pideAnoPorDefecto(this); };
    connect(RbUno, &QRadioButton::toggled, this, &TFrmImprCertificado::RadioGroup1Click);
    connect(CBoxPersonal, &QComboBox::activated, this, &TFrmImprCertificado::CBoxPersonalClick);
    connect(btnimprimir, &QPushButton::clicked, this, &TFrmImprCertificado::btnimprimirClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrmImprCertificado::SpeedButton2Click);
    connect(SBtEmail, &QToolButton::clicked, this, &TFrmImprCertificado::SBtEmailClick);
    connect(SBtExcel, &QToolButton::clicked, this, &TFrmImprCertificado::SBtExcelClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmImprCertificado::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmImprCertificado::BitBtn1Click);
    connect(btncerrar, &QPushButton::clicked, this, &QDialog::reject);

    setWindowTitle(QStringLiteral("Certificados de Renta - Año [") + estado::Periodo.Ano + QLatin1Char(']'));
    // The instructions label and its "?" button appear only once the worker search has finished.
    LblInstrucciones->hide();
    BitBtn1->hide();
    habilita();
}

void TFrmImprCertificado::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first show runs the reminder and the search.
    if (m_buscado)
        return;
    m_buscado = true;
    // The reminder shows when the period is December of some year N and the computer's clock is in
    // year N + 1.
    if (estado::Periodo.MesNum == 12 && QDate::currentDate().year() == estado::Periodo.AnoNum + 1)
        MensajeConTitulo(QStringLiteral("Atención !"),
                         QStringLiteral("Recuerde actualizar en la tabla de parámetros\rlos valores para el cálculo de impuesto a la renta..."),
                         TipoMensaje::Informacion);
    // A zero timer queues the search, so it runs after the window is on screen and its progress
    // label can be seen.
    QTimer::singleShot(0, this, &TFrmImprCertificado::BuscarTrabajadores);
}

void TFrmImprCertificado::BuscarTrabajadores()
{
    m_buscado = true;
    CBoxPersonal->setEnabled(false);
    CBoxPersonal->clear();
    LblBuscando->show();
    try {
        // Progress goes into the label, and processing events repaints it. A database error leaves
        // an empty result, so the list stays empty.
        m_busqueda = certificados::BuscarTrabajadores([this](const QString &texto) {
            LblBuscando->setText(texto);
            QCoreApplication::processEvents();
        });
    } catch (const db::ErrorBaseDatos &e) {
        m_busqueda = {};
        MensajeError(e.texto);
    }
    // The months that could not be read are listed one per line, because their workers are missing
    // from the list.
    if (!m_busqueda.mesesIlegibles.isEmpty())
        Mensaje(QStringLiteral("No se pudieron leer los trabajadores de estos meses; los que solo están en ellos no "
                               "aparecen en la lista:"),
                m_busqueda.mesesIlegibles.join(QLatin1Char('\n')));
    CBoxPersonal->addItems(m_busqueda.items);
    // No worker is chosen after a search. The number is cleared, and habilita (through
    // RadioGroup1Click) disables the per-worker buttons until one is picked.
    CBoxPersonal->setCurrentIndex(-1);
    EdNumero->clear();
    LblBuscando->hide();
    LblInstrucciones->show();
    BitBtn1->show();
    RadioGroup1Click();
}

void TFrmImprCertificado::habilita()
{
    const bool uno = RbUno->isChecked();
    const bool elegido = CBoxPersonal->currentIndex() >= 0;
    CBoxPersonal->setEnabled(uno);
    LblNumero->setEnabled(uno);
    EdNumero->setEnabled(uno);
    btnimprimir->setEnabled(!uno || elegido);
    SpeedButton2->setEnabled(!uno || elegido);
    SBtEmail->setEnabled(uno && elegido);
    SBtExcel->setEnabled(uno && elegido);
}

void TFrmImprCertificado::RadioGroup1Click()
{
    habilita();
    if (RbUno->isChecked())
        CBoxPersonal->setFocus();
}

void TFrmImprCertificado::CBoxPersonalClick()
{
    // The RUT is field 1 of the item's text, trimmed. The number shown is the worker's stored one
    // when it is above 0; otherwise it is the one SiguienteNumeroCertificado gives.
    const QString rut = TomaCampo(CBoxPersonal->currentText(), 1).trimmed();
    if (!rut.isEmpty()) {
        try {
            const int n = certificados::NumeroCertificado(rut);
            EdNumero->setText(QString::number(n > 0 ? n : certificados::SiguienteNumeroCertificado()));
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    }
    habilita();
}

std::optional<reporte::DocumentoPreparado> TFrmImprCertificado::PrepararCertificados()
{
    // The checks follow screen order: first a worker, then a number above 0. Empty text reads as 0
    // and is refused, while "00042" reads as 42.
    if (CBoxPersonal->currentIndex() < 0) {
        Aviso(QStringLiteral("Debe seleccionar un empleado"));
        CBoxPersonal->setFocus();
        return std::nullopt;
    }
    const int numero = EdNumero->text().trimmed().toInt();
    if (numero <= 0) {
        Aviso(QStringLiteral("Ingrese el Número del Certificado"));
        EdNumero->setFocus();
        return std::nullopt;
    }
    const QString rut = TomaCampo(CBoxPersonal->currentText(), 1).trimmed();
    // The status text is set before the emission and cleared after it, whether the emission gave a
    // document, gave nothing or threw.
    if (VentanaPrincipal *v = ventanaPrincipal())
        v->MuestraEstado(QStringLiteral("Preparando Certificado(s)..."));
    std::optional<reporte::DocumentoPreparado> doc;
    try {
        const auto factores = certificados::LeeFactores();
        // The number and the updated amounts go in one transaction: a number
        // stored without them would be a certificate the year never produced.
        doc = certificados::EmiteCertificado(rut, numero, factores);
        // When no document comes back without an error, focus goes to the number.
        if (!doc)
            EdNumero->setFocus();
    } catch (const renta_anual::ErrorRentaAnual &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    if (VentanaPrincipal *v = ventanaPrincipal())
        v->MuestraEstado(QString());
    return doc;
}

std::shared_ptr<reporte::FuentePaginas> TFrmImprCertificado::PrepararTodosCertificados()
{
    // Every worker's rows are written and the first stretch of pages laid
    // out before anything shows: for a large company that takes seconds,
    // which the wait window and cursor say while it goes.
    std::shared_ptr<reporte::FuentePaginas> paginas;
    try {
        // The cursor and the wait window live only inside the try. Unwinding removes them before
        // any error message shows.
        const CursorEspera cursor;
        EsperaReporte espera(this);
        const auto factores = certificados::LeeFactores();
        certificados::GuardaTodosLosCertificados(m_busqueda.todos, factores, espera.avance());
        paginas = certificados::PaginasCertificados(factores);
        // A missing first page means there is nothing to show. The empty pointer makes both
        // buttons do nothing.
        if (!paginas->pagina(1))
            paginas.reset();
    } catch (const renta_anual::ErrorRentaAnual &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    return paginas;
}

void TFrmImprCertificado::btnimprimirClick()
{
    if (RbUno->isChecked()) {
        const auto doc = PrepararCertificados();
        // A document with no pages is not shown; the print button below follows the same rule.
        if (doc && doc->cantidadPaginas() > 0)
            muestraReporte(*doc, this);
    } else if (const auto paginas = PrepararTodosCertificados()) {
        muestraReporte(paginas, this);
    }
}

void TFrmImprCertificado::SpeedButton2Click()
{
    if (RbUno->isChecked()) {
        const auto doc = PrepararCertificados();
        if (doc && doc->cantidadPaginas() > 0)
            imprimeReporte(*doc, this);
    } else if (const auto paginas = PrepararTodosCertificados()) {
        imprimeReporte(paginas, this);
    }
}

void TFrmImprCertificado::SBtEmailClick()
{
    // E-mail and Excel always prepare a single certificate, with the same checks and emission as
    // the preview.
    if (const auto doc = PrepararCertificados())
        EnviaDocumentoPorCorreo(*doc, QStringLiteral("Certificado"), QStringLiteral("Certificado de Remuneraciones"));
}

void TFrmImprCertificado::SBtExcelClick()
{
    if (const auto doc = PrepararCertificados())
        GuardaReporteComoHoja(this, *doc, QStringLiteral("Certificado de Remuneraciones.xlsx"),
                              QStringLiteral("Archivos Excel (*.xlsx)"), eligeArchivo);
}

void TFrmImprCertificado::SpeedButton1Click()
{
    // The year is looked at in memory only (pideAno); the menu that opened
    // this window gives the period back when it closes.
    if (!HayEmpresaActiva() || !pideAno())
        return;
    // The title shows the new year, and the worker list is searched again for that year.
    setWindowTitle(QStringLiteral("Certificados de Renta - Año [") + estado::Periodo.Ano + QLatin1Char(']'));
    if (btnimprimir->isEnabled())
        btnimprimir->setFocus();
    BuscarTrabajadores();
}

void TFrmImprCertificado::BitBtn1Click()
{
    TFrmMensaje m(this);
    // When ejecuta is set, it runs the instructions in place of ejecutaModal.
    ejecuta ? ejecuta(m) : ejecutaModal(m);
}

// ------------------------------------------------------- the 1887 file

QString TextoAnoSinRegistros(int ano, const QString &deQue, const QString &paraQue, const QString &opcion)
{
    // For example, ano N names N as the year without records and points to December of N - 1.
    // paraQue says what was wanted, and opcion names the menu option to return to.
    return QStringLiteral("El año %1 no tiene registros para %2:\r"
                          "los registros de un año se guardan al cerrar cada uno de sus meses.\r\r"
                          "Para %3 del año %4,\r"
                          "cámbiese a Diciembre de %4 con \"Cambio de Mes\" del menú Período\r"
                          "y vuelva a \"%5\".")
        .arg(QString::number(ano), deQue, paraQue, QString::number(ano - 1), opcion);
}

QString TextoAnoSin1887(int ano, const QString &paraQue, const QString &opcion)
{
    return TextoAnoSinRegistros(ano, QStringLiteral("el Formulario 1887"), paraQue, opcion);
}

TFrmCrearArchivo::TFrmCrearArchivo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCrearArchivo"));
    setWindowTitle(QStringLiteral("Crear Archivo F/1887"));
    QStringList titulos{QStringLiteral("Rut Trabajador"), QStringLiteral("Total Impon. Afecto"), QStringLiteral("Imp. Unico"),
                        QStringLiteral("Mayor Ret."), QStringLiteral("Renta Exenta"), QStringLiteral("Rebaja Zona")};
    // The columns are six fixed ones, then one per month name, then the certificate number.
    titulos << NombresMeses() << QStringLiteral("Núm. Certificado");
    DBGrid1 = grilla(this, QStringLiteral("DBGrid1"), titulos);
    BitBtn1 = boton(this, QStringLiteral("BitBtn1"), QStringLiteral("&Guardar"));
    BitBtn3 = boton(this, QStringLiteral("BitBtn3"), QStringLiteral("&Cerrar"));
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(DBGrid1, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn3);
    raiz->addLayout(botones);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmCrearArchivo::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    setWindowState(windowState() | Qt::WindowMaximized);

    // Seconds for a large company, lines and grid: the wait cursor says it
    // is working, and gives the arrow back before any message.
    std::optional<CursorEspera> espera(std::in_place);
    try {
        // Every worker's rows of the year are read before the screen opens.
        const CursorEspera cursor;
        EsperaReporte espera(parent);
        espera.muestra();
        // The whole file's content is built and kept as bytes. The grid shows it, and Guardar
        // passes these same bytes to GuardaArchivo.
        m_contenido = f1887::ArchivoF1887();
        m_valido = true;
    } catch (const f1887::ActualizacionVencida &e) {
        // Each failure gives the arrow back before its message, returns with an empty grid, and
        // never sets m_valido to true.
        espera.reset();
        MensajeError(e.texto);
        return;
    } catch (const renta_anual::ErrorRentaAnual &e) {
        espera.reset();
        MensajeError(e.texto, QStringLiteral("Corrija el registro en F/1887 Meses Anteriores."));
        return;
    } catch (const db::ErrorBaseDatos &e) {
        espera.reset();
        MensajeError(e.texto);
        return;
    }
    // Lines are split on '\n' and blank ones dropped, so a trailing newline makes no empty row.
    // Each line's fields go into columns in order.
    QList<QByteArray> lineas = m_contenido.split('\n');
    lineas.removeIf([](const QByteArray &l) { return l.trimmed().isEmpty(); });
    // The rows are made at once: one inserted at a time moves every row below it.
    DBGrid1->setRowCount(int(lineas.size()));
    for (int fila = 0; fila < lineas.size(); ++fila) {
        const QStringList campos = f1887::CamposLinea(lineas[fila]);
        for (int c = 0; c < campos.size(); ++c)
            celda(DBGrid1, fila, c, campos[c]);
    }
    espera.reset();
    // A new year has no records until its first month is closed: an empty
    // grid would say nothing, and the clerk who came for last year's form
    // is told where it is.
    if (DBGrid1->rowCount() == 0) {
        Mensaje(TextoAnoSin1887(estado::Periodo.AnoNum, QStringLiteral("crear el archivo"), QStringLiteral("Crear Archivo F/1887")));
        // An empty year leaves the screen marked not valid after its message.
        m_valido = false;
        return;
    }
    DBGrid1->resizeColumnsToContents();
    DBGrid1->setCurrentCell(0, 0);
}

void TFrmCrearArchivo::BitBtn1Click()
{
    // The proposed name is Form1887.txt, and the default picker opens in the documents folder. An
    // empty path means the clerk cancelled.
    QString ruta = eligeArchivo ? eligeArchivo(this, QStringLiteral("Form1887.txt"), QStringLiteral("Archivo de Texto (*.txt)"))
                                : eligeArchivoPorDefecto(this, QStringLiteral("Form1887.txt"), QStringLiteral("Archivo de Texto (*.txt)"));
    if (ruta.isEmpty())
        return;
    // Only a name without a suffix gets .txt: "Form1887" becomes "Form1887.txt", while "datos.csv"
    // is kept. The existence check that follows tests the final name.
    if (QFileInfo(ruta).suffix().isEmpty())
        ruta += QStringLiteral(".txt");
    if (QFileInfo::exists(ruta) && Pregunta(QStringLiteral("¡Atención!"), QStringLiteral("¡Este archivo ya Existe! ¿Desea continuar?")) != IdYes)
        return;
    try {
        f1887::GuardaArchivo(m_contenido, ruta);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    Mensaje(QStringLiteral("El archivo ha sido guardado"));
}

// ---------------------------------------------------------- annual bonus

Tfrmgratificacionanual::Tfrmgratificacionanual(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmgratificacionanual"));
    setWindowTitle(QStringLiteral("Gratificación Anual"));
    edtutilidad = new QLineEdit(this);
    edtutilidad->setObjectName(QStringLiteral("edtutilidad"));
    edtutilidad->setReadOnly(true);
    edtgratificacion = new QLineEdit(this);
    edtgratificacion->setObjectName(QStringLiteral("edtgratificacion"));
    edtgratificacion->setReadOnly(true);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    grddetalle = grilla(this, QStringLiteral("grddetalle"), {QStringLiteral("R.U.T."), QStringLiteral("Nombre"), QStringLiteral("Sueldo Anual"),
                                                             QStringLiteral("%"), QStringLiteral("Gratificación")});
    // The amounts hold the widest a year's salary or bonus can show
    // (8.003.000.000 and more) on one line, never wrapped.
    const int anchoMonto = grddetalle->fontMetrics().horizontalAdvance(QStringLiteral("99.999.999.999"))
                           + 2 * grddetalle->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grddetalle) + 8;
    const int anchos[] = {90, 263, std::max(80, anchoMonto), 46, std::max(100, anchoMonto)};
    for (int i = 0; i < 5; ++i)
        grddetalle->setColumnWidth(i, anchos[i]);
    Label5 = new QLabel(QStringLiteral("0"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Lb_TotPorcentajes = new QLabel(QStringLiteral("0"), this);
    Lb_TotPorcentajes->setObjectName(QStringLiteral("Lb_TotPorcentajes"));
    Label6 = new QLabel(QStringLiteral("0"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    btnimprimir = boton(this, QStringLiteral("btnimprimir"), QStringLiteral("&Imprimir"));
    btnsalir = boton(this, QStringLiteral("btnsalir"), QStringLiteral("&Salir"));
    BtnAyuda = boton(this, QStringLiteral("BtnAyuda"), QStringLiteral("&Ayuda"));
    SpeedButton2 = botonHerramienta(this, QStringLiteral("SpeedButton2"), QStringLiteral("Email"), QStringLiteral("Envía por Email"));
    SpeedButton1 = botonHerramienta(this, QStringLiteral("SpeedButton1"), QStringLiteral("Excel"), QStringLiteral("Traspasa a Excel"));

    auto *raiz = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Utilidad Líquida Anual$"), this));
    arriba->addWidget(edtutilidad);
    arriba->addWidget(Label2);
    arriba->addWidget(new QLabel(QStringLiteral("a repartir $"), this));
    arriba->addWidget(edtgratificacion);
    raiz->addLayout(arriba);
    raiz->addWidget(grddetalle, 1);
    auto *totales = new QHBoxLayout;
    totales->addWidget(new QLabel(QStringLiteral("Totales....:"), this));
    totales->addStretch();
    totales->addWidget(Label5);
    totales->addSpacing(20);
    totales->addWidget(Lb_TotPorcentajes);
    totales->addSpacing(20);
    totales->addWidget(Label6);
    raiz->addLayout(totales);
    auto *botones = new QHBoxLayout;
    botones->addWidget(SpeedButton2);
    botones->addWidget(SpeedButton1);
    botones->addStretch();
    botones->addWidget(btnimprimir);
    botones->addWidget(BtnAyuda);
    botones->addWidget(btnsalir);
    raiz->addLayout(botones);
    // The window is as wide as the five columns plus 60, and never narrower than 640.
    resize(std::max(640, anchos[0] + anchos[1] + anchos[2] + anchos[3] + anchos[4] + 60), 480);

    connect(btnimprimir, &QPushButton::clicked, this, &Tfrmgratificacionanual::btnimprimirClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tfrmgratificacionanual::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrmgratificacionanual::SpeedButton1Click);
    connect(BtnAyuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 75); });
    connect(btnsalir, &QPushButton::clicked, this, &QDialog::reject);

    try {
        // The whole computation runs before the window shows. On a database error there is no
        // result, and the fields and grid stay empty.
        m_resultado = gratificacion::CalcularGratificacion();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        m_resultado.reset();
    }
    if (!m_resultado)
        return;
    const gratificacion::Resultado &r = *m_resultado;
    // Grouped in thousands as the amount to share beside it, however it was typed.
    edtutilidad->setText(textoMonto(r.utilidad));
    edtgratificacion->setText(textoMonto(r.aRepartir));
    Label2->setText(r.textoPorcentaje.trimmed() + QStringLiteral(" % Gratificación"));
    if (!r.hayRegistros) {
        // A new year has none until its first closing: the clerk who came
        // for the year just closed is told how to reach it.
        const int ano = estado::Periodo.AnoNum;
        // When MesCerrado says December of the previous year is closed, the message also tells how
        // to reach that year. In either case the three buttons are disabled.
        if (MesCerrado(ano - 1, 12))
            Mensaje(QStringLiteral("No existe información para procesar"),
                    TextoAnoSinRegistros(ano, QStringLiteral("la Gratificación Anual"), QStringLiteral("calcular la gratificación"),
                                         QStringLiteral("Gratificación Anual")));
        else
            Mensaje(QStringLiteral("No existe información para procesar"));
        btnimprimir->setEnabled(false);
        SpeedButton1->setEnabled(false);
        SpeedButton2->setEnabled(false);
        return;
    }
    grddetalle->setRowCount(int(r.filas.size()));
    for (size_t i = 0; i < r.filas.size(); ++i) {
        const gratificacion::Fila &f = r.filas[i];
        celda(grddetalle, int(i), 0, f.rut);
        celda(grddetalle, int(i), 1, f.nombre);
        celda(grddetalle, int(i), 2, textoMonto(f.sueldo), true);
        celda(grddetalle, int(i), 3, f.textoPorcentaje, true);
        // A worker who does not receive a bonus shows "Sin Gratificación" instead of an amount.
        // The percentage is the text the computation gave.
        celda(grddetalle, int(i), 4, f.recibe ? textoMonto(double(f.bono)) : QStringLiteral("Sin Gratificación"), true);
    }
    Label5->setText(textoMonto(r.totalSueldo));
    Lb_TotPorcentajes->setText(r.textoTotalPorcentaje);
    Label6->setText(textoMonto(r.totalBonos));
}

void Tfrmgratificacionanual::btnimprimirClick()
{
    // Nothing is printed without a result or without rows. The report is built again from the kept
    // result on each click, as for e-mail and Excel below.
    if (!m_resultado || m_resultado->filas.empty())
        return;
    muestraReporte(gratificacion::ReporteGratificacion(*m_resultado), this);
}

void Tfrmgratificacionanual::SpeedButton2Click()
{
    if (!m_resultado || m_resultado->filas.empty())
        return;
    EnviaDocumentoPorCorreo(gratificacion::ReporteGratificacion(*m_resultado), QStringLiteral("GratiAnual"),
                            QStringLiteral("Gratificación Anual"));
}

void Tfrmgratificacionanual::SpeedButton1Click()
{
    if (!m_resultado || m_resultado->filas.empty())
        return;
    GuardaReporteComoHoja(this, gratificacion::ReporteGratificacion(*m_resultado), QStringLiteral("Gratificación Anual.xlsx"),
                          QStringLiteral("Archivo Excel (*.xlsx)"), eligeArchivo);
}
