/*
 * Holds the payroll slip screens: the main slip dialog, a progress dialog, a viewer for text slips
 * and a plain-text selection screen. The main dialog picks workers (one, all or a selection). It
 * sends them to graphic slips, produced in stretches for a preview or the printer; to text slips
 * for the viewer; or to a workbook saved to disk or attached to an e-mail. Both text paths go
 * through liquidacionesTexto, which shows a progress bar and then names refused, removed and
 * uncarried workers. The chosen section and workers live in estado globals, and the display, print
 * and selection steps are function members set in the constructors.
 */
#include "payroll/ui/imprime_liquidaciones.h"

#include "core/ui/ayuda.h"
#include "core/ui/campos_numericos.h"
#include "core/carpetas.h"
#include "core/consultas_datos.h"
#include "core/correo_documento.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/opciones_liquidacion.h"
#include "core/ventana_principal.h"
#include "masterdata/parametros_mes.h"
#include "payroll/liquidacion_hoja.h"
#include "payroll/liquidacion_texto.h"
#include "payroll/produccion_liquidaciones.h"
#include "payroll/ui/opciones_liquidacion_ventanas.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/mail/correo.h"
#include "platform/os/carpeta_temporal.h"
#include "platform/os/escritura_archivo.h"
#include "platform/rawprint/impresion_cruda.h"
#include "platform/report/ui/impresion.h"
#include "platform/report/ui/print_preview.h"
#include "platform/sheet/ui/entrega_planilla.h"
#include "platform/widgets/edit_fecha.h"
#include "platform/widgets/enter_como_tab.h"
#include "platform/widgets/spin_numero.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <vector>

using namespace liquidaciones;

namespace {

// Auto-default is off, so a button that receives focus does not become the one Enter presses; only
// a button set default explicitly answers Enter.
QPushButton *boton(QWidget *padre, const QString &nombre, const QString &texto)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}

QRadioButton *radio(QWidget *padre, const QString &nombre, const QString &texto)
{
    auto *r = new QRadioButton(texto, padre);
    r->setObjectName(nombre);
    return r;
}

// Scoped wait cursor: set on construction and restored on destruction, so every return or
// exception out of the block restores it. Qt stacks override cursors, so each nested instance
// undoes one level.
class CursorOcupado {
public:
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
};

// Text that is empty or not an integer gives 0, and callers treat 0 or less as every section: " 3
// " gives 3, "" gives 0 and no filter.
int seccionElegida()
{
    bool ok = false;
    const int s = estado::SeccionElegida.trimmed().toInt(&ok);
    return ok ? s : 0;
}

// Lists one per line the workers the calculation produced no slip for; says nothing when every
// worker got one.
void nombraRechazados(const QStringList &sinCalculo)
{
    if (!sinCalculo.isEmpty())
        Mensaje(QStringLiteral("No se generó la liquidación de:"), sinCalculo.join(QLatin1Char('\n')));
}

// The cheques are printed from the run's record: a payout it removed is said.
void nombraQuitados(const QStringList &quitados)
{
    if (!quitados.isEmpty())
        Mensaje(QStringLiteral("Esta corrida no les paga; se quitaron de los cheques y sobregiros del mes:"),
                quitados.join(QLatin1Char('\n')));
}

// A closed next month keeps the overdrafts it deducted: what the run did
// not carry there is said, for the clerk to settle by hand. An overdraft the
// clerk removed in the next month stays removed, and is said too.
void nombraNoLlevados(const QStringList &noLlevados, const QStringList &eliminados, const QStringList &noLeidos)
{
    // Each non-empty list gets its own message, titled from the working period; empty lists are
    // skipped.
    if (!noLlevados.isEmpty())
        Mensaje(TituloSobregirosNoLlevados(estado::Periodo), noLlevados.join(QLatin1Char('\n')));
    if (!eliminados.isEmpty())
        Mensaje(TituloSobregirosEliminados(estado::Periodo), eliminados.join(QLatin1Char('\n')));
    if (!noLeidos.isEmpty())
        Mensaje(TituloRegistrosNoLeidos(estado::Periodo), noLeidos.join(QLatin1Char('\n')));
}

// The text slips of `ruts` with the progress bar over `padre`; nothing, the
// error shown, when the month cannot be computed. Workers without a slip
// are named.
std::optional<QByteArray> liquidacionesTexto(QWidget *padre, const QStringList &ruts, const QDate &fecha, int copias,
                                             int salto, const QString &fechaPago, bool todoElMes = false)
{
    QByteArray archivo;
    QStringList sinCalculo, quitados, noLlevados, eliminados, noLeidos;
    // The cursor and bar live only inside this block, and an exception destroys them before a
    // handler runs, so no message appears under the wait cursor or behind the bar.
    try {
        const CursorOcupado cursor;
        TFrm_Barra_de_Progreso barra(padre);
        barra.show();
        const int total = int(ruts.size());
        archivo = ProduceLiquidacionesTexto(CargaMesActivo(), ruts, fecha, copias, salto, fechaPago, &sinCalculo,
                                            [&](int i, const QString &titulo) {
                                                // With 4 workers, i = 2 gives 100*2/4 - 1 = 49. For
                                                // i = 0 the result is -1, held at 0, and an empty
                                                // list divides by 1, not 0.
                                                barra.avanza(std::max(0, 100 * i / std::max(1, total) - 1), titulo);
                                            },
                                            todoElMes, &quitados, &noLlevados, &eliminados, &noLeidos);
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(e.texto);
        return std::nullopt;
    } catch (const db::ErrorBaseDatos &e) {
        // A month closed meanwhile is said so, and the month button shows it.
        MensajeFallaGuardado(e);
        return std::nullopt;
    }
    // Reached only after a run without error, in this order: refused workers, removed payouts,
    // then the overdraft lists.
    nombraRechazados(sinCalculo);
    nombraQuitados(quitados);
    nombraNoLlevados(noLlevados, eliminados, noLeidos);
    return archivo;
}

} // namespace

// ------------------------------------------------------------ the dialog

TFrmImprimeUnoPag::TFrmImprimeUnoPag(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmImprimeUnoPag"));
    setWindowTitle(QStringLiteral("Liquidación de Sueldo "));
    auto *l = new QVBoxLayout(this);

    // Alta runs graphic slips and Baja text slips; actualizaBotones enables the other groups from
    // this choice.
    auto *calidad = new QGroupBox(QStringLiteral("Calidad de impresión.."), this);
    auto *cl = new QHBoxLayout(calidad);
    m_alta = radio(calidad, QStringLiteral("rbtAlta"), QStringLiteral("&Alta"));
    m_alta->setToolTip(QStringLiteral("Recomendado impresoras tinta / láser..."));
    m_baja = radio(calidad, QStringLiteral("rbtBaja"), QStringLiteral("&Baja (formato horizontal)"));
    m_baja->setToolTip(QStringLiteral("Recomendado impresoras matríz de puntos..."));
    cl->addWidget(m_alta);
    cl->addWidget(m_baja);
    l->addWidget(calidad);

    auto *tipo = new QGroupBox(QStringLiteral("Tipo de Liquidación"), this);
    auto *tl = new QHBoxLayout(tipo);
    m_una = radio(tipo, QStringLiteral("rbtunaporpagina"), QStringLiteral("Una liquidación por Página"));
    m_dos = radio(tipo, QStringLiteral("rbtdosporpagina"), QStringLiteral("Dos liquidaciones por Página"));
    // One per page is the default, and only Alta with one per page enables Excel and Email.
    m_una->setChecked(true);
    tl->addWidget(m_una);
    tl->addWidget(m_dos);
    l->addWidget(tipo);

    auto *porPagina = new QGroupBox(QStringLiteral("Liquidaciones por página..."), this);
    auto *pl = new QHBoxLayout(porPagina);
    m_mismo = radio(porPagina, QStringLiteral("rbtMismo"), QStringLiteral("&Mismo trabajador"));
    m_distinto = radio(porPagina, QStringLiteral("rbtDistinto"), QStringLiteral("&Distinto trabajador"));
    m_mismo->setChecked(true);
    // Copies apply only to text slips repeating the same worker. The range 1 to 99 wraps, so
    // stepping up from 99 gives 1.
    m_copias = new SpinEntero(porPagina);
    m_copias->setObjectName(QStringLiteral("EdCopias"));
    m_copias->setAccessibleName(QStringLiteral("Copias por trabajador"));
    m_copias->setRange(1, 99);
    m_copias->setWrapping(true);
    pl->addWidget(m_mismo);
    pl->addWidget(m_distinto);
    pl->addWidget(new QLabel(QStringLiteral("Copias por trabajador"), porPagina));
    pl->addWidget(m_copias);
    l->addWidget(porPagina);

    auto *empleados = new QGroupBox(this);
    empleados->setObjectName(QStringLiteral("GrpEmpleados"));
    auto *el = new QHBoxLayout(empleados);
    m_unTrab = radio(empleados, QStringLiteral("rbtUnTrabajador"), QStringLiteral("Un trabajador          "));
    m_todos = radio(empleados, QStringLiteral("rbtTodos"), QStringLiteral("Todos los trabajadores"));
    m_seleccion = radio(empleados, QStringLiteral("rbtSeleccion"), QStringLiteral("Selección de trabajadores"));
    // All workers is the default, so the employee combo stays disabled until Un trabajador is
    // clicked.
    m_todos->setChecked(true);
    el->addWidget(m_unTrab);
    el->addWidget(m_todos);
    el->addWidget(m_seleccion);
    l->addWidget(empleados);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Empleado..."), this), 0, 0);
    m_empleado = new QComboBox(this);
    m_empleado->setObjectName(QStringLiteral("CbxEmpleado"));
    m_empleado->setEnabled(false);
    g->addWidget(m_empleado, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Liquidación al:"), this), 1, 0);
    // The program's date field: a click in a part chooses it for the digits typed.
    m_fechaLiq = new EditFecha(this);
    m_fechaLiq->setObjectName(QStringLiteral("EdFechaLiquidacion"));
    g->addWidget(m_fechaLiq, 1, 1);
    // The pay-date row is shown or hidden below from the ChkBx_Fecha_Pago option, and again by the
    // choice made in Avanzado.
    m_lblFechaPago = new QLabel(QStringLiteral("Fecha pago:"), this);
    m_lblFechaPago->setObjectName(QStringLiteral("LblFechaPago"));
    m_fechaPago = new EditFecha(this);
    m_fechaPago->setObjectName(QStringLiteral("EdFechaPago"));
    g->addWidget(m_lblFechaPago, 2, 0);
    g->addWidget(m_fechaPago, 2, 1);
    l->addLayout(g);

    auto *b = new QHBoxLayout;
    m_avanzado = boton(this, QStringLiteral("BtnAvanzado"), QStringLiteral("Ava&nzado")); // Alt+A is "&Alta"'s
    m_ver = boton(this, QStringLiteral("BtnVer"), QStringLiteral("&Ver liquidación"));
    // Ver is the default button, so Enter anywhere in the dialog runs the slips.
    m_ver->setDefault(true);
    m_excel = boton(this, QStringLiteral("SBtExcel"), QStringLiteral("Excel"));
    m_excel->setToolTip(QStringLiteral("Enviar a Excel"));
    m_email = boton(this, QStringLiteral("SBtEmail"), QStringLiteral("Email"));
    m_email->setToolTip(QStringLiteral("Enviar por Email"));
    m_pagina = boton(this, QStringLiteral("BtnPagina"), QStringLiteral("&Pagina"));
    m_ayuda = boton(this, QStringLiteral("BtnAyuda"), QStringLiteral("A&yuda"));
    m_cancelar = boton(this, QStringLiteral("BtnCancelar"), QStringLiteral("&Cancelar"));
    for (QPushButton *x : {m_avanzado, m_ver, m_excel, m_email, m_pagina, m_ayuda, m_cancelar})
        b->addWidget(x);
    l->addLayout(b);

    // Read once at construction; after that only AvanzadoClick changes whether the row shows.
    const bool fechaPago = OpcionLiquidacion(QStringLiteral("ChkBx_Fecha_Pago"));
    m_lblFechaPago->setVisible(fechaPago);
    m_fechaPago->setVisible(fechaPago);

    connect(m_ver, &QPushButton::clicked, this, &TFrmImprimeUnoPag::VerLiquidacionClick);
    connect(m_avanzado, &QPushButton::clicked, this, &TFrmImprimeUnoPag::AvanzadoClick);
    connect(m_pagina, &QPushButton::clicked, this, &TFrmImprimeUnoPag::PaginaClick);
    connect(m_excel, &QPushButton::clicked, this, &TFrmImprimeUnoPag::ExcelClick);
    connect(m_email, &QPushButton::clicked, this, &TFrmImprimeUnoPag::EmailClick);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ayuda, &QPushButton::clicked, this, [this] {
        MuestraAyuda(this, 150);
    });
    // Each quality or layout click recomputes which groups and buttons are enabled.
    connect(m_alta, &QRadioButton::clicked, this, [this] { actualizaBotones(); });
    connect(m_baja, &QRadioButton::clicked, this, [this] { actualizaBotones(); });
    connect(m_una, &QRadioButton::clicked, this, [this] { actualizaBotones(); });
    connect(m_dos, &QRadioButton::clicked, this, [this] { actualizaBotones(); });
    // Discards any earlier selection list, which rutsElegidos uses only while Selección is
    // checked.
    connect(m_unTrab, &QRadioButton::clicked, this, [this] {
        m_empleado->setEnabled(true);
        m_empleado->setFocus();
        m_seleccionados.clear();
        actualizaBotones();
    });
    connect(m_todos, &QRadioButton::clicked, this, [this] {
        m_empleado->setEnabled(false);
        m_seleccionados.clear();
        actualizaBotones();
    });
    connect(m_seleccion, &QRadioButton::clicked, this, [this] {
        m_empleado->setEnabled(false);
        // Each click on Selección opens the chooser again. A cancelled chooser, or no chooser
        // function, leaves an empty list, which rutsElegidos refuses with a warning.
        m_seleccionados = seleccionaTrabajadores ? seleccionaTrabajadores(this) : QStringList();
        actualizaBotones();
    });
    // Same worker: the copies field becomes editable and starts again at 1.
    connect(m_mismo, &QRadioButton::clicked, this, [this] {
        m_copias->setEnabled(true);
        m_copias->setValue(1);
    });
    // Different workers: one copy each, so the field is locked at 1, and ImprimeLiquidacionesTexto
    // uses 1 whatever it holds.
    connect(m_distinto, &QRadioButton::clicked, this, [this] {
        m_copias->setEnabled(false);
        m_copias->setValue(1);
    });

    // The dialog is modal: a preview beside it would take no input and open
    // behind the main window; it holds the dialog until it closes instead.
    muestraVista = [this](const Paginas &p) { TFrmPrintPreview::muestraModal(p, this); };
    imprime = [this](const Paginas &p) { return reporte::imprimeConDialogo(*p, this); };
    muestraTexto = [this](const QByteArray &archivo) {
        TFrmVista_Liquidacion_Texto v(archivo, this);
        v.exec();
    };
    // The chooser offers only the chosen section's workers; any result other than Accepted gives
    // an empty list.
    seleccionaTrabajadores = [](QWidget *padre) {
        TFrm_Seleccion_Trabajadores s(seccionElegida(), padre);
        return s.exec() == QDialog::Accepted ? s.Elegidos() : QStringList();
    };
    // Sets the controls before the first show; showEvent runs it again, reloading the employee
    // list.
    activa();
}

// Clears the section filter and the workers of the last text run from shared state, so the next
// screen opened does not inherit them.
TFrmImprimeUnoPag::~TFrmImprimeUnoPag()
{
    estado::SeccionElegida.clear();
    estado::TrabajadoresElegidos.clear();
}

void TFrmImprimeUnoPag::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    activa();
}

// Every activation starts again from "&Alta" with the month's default date
// and a fresh employee list.
void TFrmImprimeUnoPag::activa()
{
    m_alta->setChecked(true);
    m_una->setEnabled(true);
    m_dos->setEnabled(true);
    // The parent is the group box holding the three worker choices, so this enables all of them at
    // once.
    m_unTrab->parentWidget()->setEnabled(true);
    m_mismo->setEnabled(false);
    m_distinto->setEnabled(false);
    m_copias->setEnabled(false);
    // Replaces any date the clerk typed; activa also runs after each Ver, Avanzado and Pagina, so
    // the date returns to the month's default every time.
    m_fechaLiq->setDate(FechaLiquidacionDefecto(estado::Periodo));
    // Reloading leaves the combo with no current row, so a single-worker run needs its worker
    // chosen again after each activation.
    cargaEmpleados();
    actualizaBotones();
}

void TFrmImprimeUnoPag::actualizaBotones()
{
    const bool alta = m_alta->isChecked();
    m_una->setEnabled(alta);
    m_dos->setEnabled(alta);
    // Baja enables the page-mode choice, and copies only when Mismo is checked too: Baja with
    // Distinto leaves copies disabled.
    m_mismo->setEnabled(!alta);
    m_distinto->setEnabled(!alta);
    m_copias->setEnabled(!alta && m_mismo->isChecked());
    // Spreadsheet and e-mail: graphic slips one per page, whatever the employees.
    const bool hoja = alta && m_una->isChecked();
    m_excel->setEnabled(hoja);
    m_email->setEnabled(hoja);
}

void TFrmImprimeUnoPag::cargaEmpleados()
{
    // Combo rows and m_ruts are filled in step, so a combo index is an index into m_ruts; both are
    // cleared together.
    m_empleado->clear();
    m_ruts.clear();
    // With no personal table in the month's data both stay empty, and a single-worker run then
    // warns that no employee is selected.
    if (!db::existeTabla(CarpetaMes(), QStringLiteral("personal")))
        return;
    db::Consulta q(CarpetaMes());
    q.agrega(QStringLiteral("select PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE from personal"));
    const int seccion = seccionElegida();
    if (seccion > 0) {
        // The section is compared as an integer, so a stored "03" matches section 3.
        q.agrega(QStringLiteral("where cast(PER_SECCION as integer) = :v_sec"));
        q.param(QStringLiteral(":v_sec"), seccion);
    }
    // rowid keeps workers with the same paternal surname in a fixed order between loads.
    q.agrega(QStringLiteral("order by PER_APEPAT collate ESPANOL, rowid"));
    for (q.abre(); !q.eof(); q.siguiente()) {
        m_empleado->addItem(q.texto(QStringLiteral("PER_APEPAT")) + QLatin1Char(' ') + q.texto(QStringLiteral("PER_APEMAT"))
                            + QLatin1Char(' ') + q.texto(QStringLiteral("PER_NOMBRE")));
        m_ruts << q.texto(QStringLiteral("PER_NUMRUT"));
    }
    m_empleado->setCurrentIndex(-1);
}

bool TFrmImprimeUnoPag::rutsElegidos(QStringList &ruts, bool *todoElMes)
{
    if (todoElMes)
        *todoElMes = false;
    if (m_unTrab->isChecked()) {
        const int i = m_empleado->currentIndex();
        if (i < 0 || i >= m_ruts.size()) {
            Aviso(QStringLiteral("Debe seleccionar un empleado"));
            m_empleado->setFocus();
            return false;
        }
        ruts = {m_ruts[i]};
    } else if (m_seleccion->isChecked()) {
        ruts = m_seleccionados;
        if (ruts.isEmpty()) {
            Aviso(QStringLiteral("Debe seleccionar un empleado"));
            return false;
        }
    } else {
        ruts = RutsLiquidacion(CarpetaMes(), seccionElegida());
        if (todoElMes)
            *todoElMes = seccionElegida() <= 0;
    }
    // Once per run, not per worker: a month without its tax table withholds none.
    AvisaTablaImpuestoVacia();
    return true;
}

void TFrmImprimeUnoPag::VerLiquidacionClick()
{
    if (m_alta->isChecked())
        ImprimeLiquidacionesGraficas();
    else
        ImprimeLiquidacionesTexto();
    // A return from the preview or the viewer is an activation.
    activa();
}

void TFrmImprimeUnoPag::ImprimeLiquidacionesGraficas()
{
    QStringList ruts;
    bool todoElMes = false;
    if (!rutsElegidos(ruts, &todoElMes))
        return;
    // Kept as a member, so the logo size and the page producer below use the same layout.
    m_tipoLiquidacion = m_dos->isChecked() ? 2 : 1;
    if (m_tipoLiquidacion == 2)
        setWindowTitle(QStringLiteral("Liquidación de Sueldo Dos por Página"));
    // The chosen date goes into shared state as well as being passed to the producer.
    estado::FechaPeriodo = m_fechaLiq->date();
    OpcionesLiquidacion o = LeeOpcionesLiquidacion(estado::CarpetaDatos);
    // Formatted as dd/MM/yyyy even when the pay-date row is hidden, whereas the text path passes
    // "//" when the option is off.
    o.TextoFechaPago = m_fechaPago->date().toString(QStringLiteral("dd/MM/yyyy"));
    if (OpcionLiquidacion(QStringLiteral("ChkLogo"))) {
        QString error;
        // The two-per-page slip's logo box is 42.0 x 17.5 mm (159 x 66 px).
        o.Logo = CargaLogo(estado::CarpetaDatos, estado::CodEmpresa,
                           m_tipoLiquidacion == 2 ? QSize(159, 66) : QSize(201, 105), &error);
        // A logo that fails to load only warns: the slips are produced without it.
        if (o.Logo.isNull())
            Mensaje(error, QStringLiteral("Las liquidaciones se imprimirán sin logo."));
    }
    // While the slips are produced and shown the clerk cannot start another
    // run or leave, and the main window says what is going on; both are
    // undone on every way out.
    struct Ocupado {
        QList<QWidget *> controles;
        QWidget *lista;
        // The combo may already be disabled (all workers or a selection), so its state is
        // remembered and restored rather than forced on.
        bool listaActiva;
        // The main window's status text from before the run, put back on destruction; it stays
        // empty when there is no main window.
        QString antes;
        Ocupado(const QList<QWidget *> &c, QWidget *l) : controles(c), lista(l), listaActiva(l->isEnabled())
        {
            for (QWidget *w : controles)
                w->setEnabled(false);
            lista->setEnabled(false);
            if (VentanaPrincipal *v = ventanaPrincipal()) {
                antes = v->TextoEstado();
                v->MuestraEstado(QStringLiteral("Preparando Liquidacion(es)..."));
            }
        }
        ~Ocupado()
        {
            if (VentanaPrincipal *v = ventanaPrincipal())
                v->MuestraEstado(antes);
            for (QWidget *w : controles)
                w->setEnabled(true);
            lista->setEnabled(listaActiva);
        }
    };
    // Locks the worker group, Ver, Pagina, Ayuda and Cancelar; the list argument is the employee
    // combo.
    const Ocupado ocupado({m_unTrab->parentWidget(), m_ver, m_pagina, m_ayuda, m_cancelar}, m_empleado);
    // The slips are computed and recorded a stretch at a time as the preview
    // or the printer lays them out: the first page shows without waiting for
    // the month. Who the calculation refused is known once the run has gone
    // through them, so they are named when it ends.
    ProduccionPorTramos p;
    // The overdrafts the run leaves out of the next month are said once, the
    // lines not said yet on each way out.
    qsizetype noLlevadosDichos = 0, eliminadosDichos = 0, noLeidosDichos = 0;
    // The counters hold how many lines of each list were already said, and mid() passes only the
    // newer ones. With 3 uncarried lines said before the preview and 5 at the end, only the last 2
    // are said then.
    const auto nombraSobregiros = [&] {
        // With no Corrida there is no list to read, as when the producer threw before p was
        // assigned.
        if (!p.Corrida)
            return;
        nombraNoLlevados(p.Corrida->noLlevados().mid(noLlevadosDichos), p.Corrida->eliminados().mid(eliminadosDichos),
                         p.Corrida->noLeidos().mid(noLeidosDichos));
        noLlevadosDichos = p.Corrida->noLlevados().size();
        eliminadosDichos = p.Corrida->eliminados().size();
        noLeidosDichos = p.Corrida->noLeidos().size();
    };
    try {
        {
            // The wait cursor covers only the first stretch; this inner block ends before the
            // preview, so the clerk browses with the normal cursor.
            const CursorOcupado cursor;
            p = ProduceLiquidacionesPorTramos(std::make_shared<const nomina::DatosMes>(CargaMesActivo()), ruts,
                                              m_fechaLiq->date(), m_tipoLiquidacion == 2, o, todoElMes);
            // When pagina(1) gives nothing there is nothing to show: the lists are named and the
            // dialog returns.
            if (!p.Paginas->pagina(1)) {
                nombraRechazados(p.Corrida->sinCalculo());
                nombraQuitados(p.Corrida->quitados());
                nombraSobregiros();
                return;
            }
            // An overdraft the run cannot carry (a closed next month) or
            // must not set again (the clerk removed it there) is said before
            // the slips are shown, while the clerk can still act on it: the
            // run is recorded whole first.
            if (SobregirosPorNombrar(CarpetaEmpresa(), estado::Periodo)) {
                // completa records the rest of the run now, so the lists are whole when said; the
                // calls at the end then say only lines added after this.
                p.Corrida->completa();
                nombraSobregiros();
            }
        }
        // ChkBoxImpr chooses the preview over sending the pages straight to the printer.
        if (OpcionLiquidacion(QStringLiteral("ChkBoxImpr"))) {
            p.Paginas->fijaTitulo(QStringLiteral("Vista preliminar liquidación de sueldo..."));
            muestraVista(p.Paginas);
        } else {
            imprime(p.Paginas);
        }
        // The cheques and the overdraft file hold every net pay of the run,
        // however far the clerk paged before closing the preview.
        const CursorOcupado cursor;
        p.Corrida->completa();
    } catch (const nomina::ErrorCalculoPago &e) {
        // A calculation failure still names the overdraft lines recorded by the stretches before
        // it.
        MensajeError(e.texto);
        nombraSobregiros();
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeFallaGuardado(e);
        // The stretches recorded before the failure stand, and so does what
        // they did not carry.
        nombraSobregiros();
        return;
    }
    // Refused and removed workers are named only once the run is complete, after the preview or
    // print, followed by any overdraft lines not yet said.
    nombraRechazados(p.Corrida->sinCalculo());
    nombraQuitados(p.Corrida->quitados());
    nombraSobregiros();
}

void TFrmImprimeUnoPag::ImprimeLiquidacionesTexto()
{
    QStringList ruts;
    bool todoElMes = false;
    if (!rutsElegidos(ruts, &todoElMes))
        return;
    estado::FechaPeriodo = m_fechaLiq->date();
    // Kept in shared state until the dialog is destroyed.
    estado::TrabajadoresElegidos = ruts;
    // The copies field is checked only while it is in use (Mismo); with Distinto one copy is made
    // whatever it holds.
    if (!m_distinto->isChecked() && !CompruebaCampoNumerico(m_copias))
        return;
    const int copias = m_distinto->isChecked() ? 1 : m_copias->value();
    // Bounds the value read from the spin box again, 1 to 99.
    if (copias < 1 || copias > 99) {
        MensajeConTitulo(QStringLiteral("Atención !"), QStringLiteral("La cantidad de copias debe ser entre 1 y 99..."));
        return;
    }
    // With the option off, the slips get the text "//" in place of a pay date.
    const QString fechaPago = OpcionLiquidacion(QStringLiteral("ChkBx_Fecha_Pago"))
        ? m_fechaPago->date().toString(QStringLiteral("dd/MM/yyyy"))
        : QStringLiteral("//");
    // The page-break count is fixed at 2 here, a break every two slips, since this dialog has no
    // field for it.
    if (const auto archivo = liquidacionesTexto(this, ruts, m_fechaLiq->date(), copias, 2, fechaPago, todoElMes))
        muestraTexto(*archivo);
}

void TFrmImprimeUnoPag::AvanzadoClick()
{
    // Accepting applies the advanced dialog's pay-date choice, and its date when shown. activa
    // runs either way, resetting the slip date and the employee list.
    TFrmLiq_Avanzado a(this);
    if (a.exec() == QDialog::Accepted) {
        m_lblFechaPago->setVisible(a.MuestraFechaPago());
        m_fechaPago->setVisible(a.MuestraFechaPago());
        if (a.MuestraFechaPago())
            m_fechaPago->setDate(a.FechaPago());
        m_ver->setFocus();
    }
    activa();
}

void TFrmImprimeUnoPag::PaginaClick()
{
    // Page setup in slip mode; however it closes, activa resets the dialog afterwards.
    TFrmConfigPagina p(TFrmConfigPagina::Modo::Liquidacion, this);
    p.exec();
    activa();
}

namespace {

// The workbook of a run, built once and written wherever it goes.
struct HojaArmada {
    HojaLiquidaciones hoja;
    QImage logo;
    // Left unless armaHoja finds one of the three known alignment words.
    AlineacionLogo alineamiento = AlineacionLogo::Izquierda;

    // Raises archivo::ErrorEscritura when the file could not be written.
    void escribe(const QString &ruta) const { EscribeHojaLiquidaciones(hoja, ruta, logo, alineamiento); }
};

HojaArmada armaHoja(const QStringList &ruts, const QDate &fecha, bool paraCorreo)
{
    // Errors of the two kinds the callers catch come up from here; neither caller writes anything
    // after one.
    const nomina::DatosMes datos = CargaMesActivo();
    const CorridaLiquidaciones c = PreparaLiquidaciones(datos, ruts, fecha, CarpetaMes(), CarpetaEmpresa());
    // Refused workers are named at once, while the workbook is still being built.
    nombraRechazados(c.SinCalculo);
    OpcionesHoja o;
    o.ParaCorreo = paraCorreo;
    o.Cargo = OpcionLiquidacion(QStringLiteral("ChkCargo"));
    o.SueldoBase = OpcionLiquidacion(QStringLiteral("ChkSueldoBase"));
    o.ValorUF = OpcionLiquidacion(QStringLiteral("CBxValorUF"));
    o.Firma = OpcionLiquidacion(QStringLiteral("ChkFirma"));
    HojaArmada h;
    h.hoja = ArmaHojaLiquidaciones(EncabezadoActivo(datos), c.Fichas, o);
    // The logo goes on the sheet of one employee, placed by a known alignment only.
    const QString al = ini::ArchivoIni(QDir(estado::CarpetaDatos).filePath(QStringLiteral("Avanzadas.cfg")))
                           .leeTexto(QStringLiteral("Liquidaciones"), QStringLiteral("Alineamiento"), QStringLiteral("1"));
    // The stored value defaults to "1", which is none of the three words, so with no setting the
    // workbook gets no logo.
    const bool conocida = al == QLatin1String("Izq") || al == QLatin1String("Cent") || al == QLatin1String("Der");
    // A logo goes only on a one-worker workbook: three workers with ChkLogo on and "Cent" still
    // get none.
    if (ruts.size() == 1 && conocida && OpcionLiquidacion(QStringLiteral("ChkLogo"))) {
        h.alineamiento = al == QLatin1String("Cent") ? AlineacionLogo::Centro
            : al == QLatin1String("Der")             ? AlineacionLogo::Derecha
                                                     : AlineacionLogo::Izquierda;
        QString error;
        // The sheet's logo box is 107 x 67 px, smaller than either slip layout's.
        h.logo = CargaLogo(estado::CarpetaDatos, estado::CodEmpresa, QSize(107, 67), &error);
        if (h.logo.isNull())
            Mensaje(error, QStringLiteral("La planilla se generará sin logo."));
    }
    return h;
}

} // namespace

void TFrmImprimeUnoPag::ExcelClick()
{
    QStringList ruts;
    if (!rutsElegidos(ruts))
        return;
    estado::FechaPeriodo = m_fechaLiq->date();
    HojaArmada h;
    try {
        const CursorOcupado cursor;
        // Only building the workbook runs under the wait cursor; it is written later, inside
        // EntregaPlanilla's callback, to the path the clerk picks.
        h = armaHoja(ruts, m_fechaLiq->date(), false);
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(e.texto);
        return;
    } catch (const db::ErrorBaseDatos &e) {
        // Database errors show their own text here, not the save-failure message of the graphic
        // path.
        MensajeError(e.texto);
        return;
    }
    // Cancelled or not written, the dialog stays for another try.
    if (hoja::EntregaPlanilla(this, QStringLiteral("Liquidaciones.xlsx"), [&](const QString &ruta) { h.escribe(ruta); }))
        accept();
}

void TFrmImprimeUnoPag::EmailClick()
{
    QStringList ruts;
    if (!rutsElegidos(ruts))
        return;
    estado::FechaPeriodo = m_fechaLiq->date();
    // Nothing is written unless the private folder was made: an empty path
    // would put the workbook in the folder the program runs in.
    const os::CarpetaTemporal carpeta;
    if (!carpeta.valida()) {
        MensajeError(carpeta.motivo());
        return;
    }
    const QString ruta = carpeta.archivo(QStringLiteral("Sueldo.xlsx"));
    try {
        const CursorOcupado cursor;
        // The workbook is built for mail (paraCorreo true) and written straight into the private
        // folder.
        armaHoja(ruts, m_fechaLiq->date(), true).escribe(ruta);
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(e.texto);
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // carpeta is still in scope here, so the file is in place while EntregaCorreo runs; the dialog
    // then closes as accepted.
    EntregaCorreo({QStringLiteral("Sueldo Trabajador"), QString(), {ruta}});
    accept();
}

// ------------------------------------------------------------ progress

TFrm_Barra_de_Progreso::TFrm_Barra_de_Progreso(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Barra_de_Progreso"));
    auto *l = new QVBoxLayout(this);
    auto *b = new QProgressBar(this);
    b->setObjectName(QStringLiteral("OvcMeter3"));
    // Progress is a 0 to 100 percentage; the caller maps worker counts onto it.
    b->setRange(0, 100);
    l->addWidget(b);
}

void TFrm_Barra_de_Progreso::avanza(int porcentaje, const QString &titulo)
{
    // The title carries the caller's text for the current step.
    setWindowTitle(titulo);
    // The bar is looked up by object name on each call rather than kept in a member.
    findChild<QProgressBar *>(QStringLiteral("OvcMeter3"))->setValue(porcentaje);
    // Lets the bar and title repaint during the long synchronous run; other pending events, such
    // as input to open windows, are delivered too.
    QCoreApplication::processEvents();
}

// ------------------------------------------------------------ viewer

TFrmVista_Liquidacion_Texto::TFrmVista_Liquidacion_Texto(const QByteArray &archivo, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmVista_Liquidacion_Texto"));
    setWindowTitle(QStringLiteral("Vista liquidacion formato texto..."));
    // The printer gets the slips as computed, not as read back from a file
    // a full disk may have cut short; so with no private folder the slips
    // are still shown and printed, and nothing is written anywhere else.
    m_texto = archivo;
    m_carpeta = std::make_unique<os::CarpetaTemporal>();
    // With no valid folder the error is shown and m_ruta stays empty; printing still works from
    // m_texto.
    if (!m_carpeta->valida()) {
        MensajeError(m_carpeta->motivo());
    } else {
        m_ruta = m_carpeta->archivo(QStringLiteral("Liquidacion.txt"));
        try {
            // A write failure is only reported: the viewer still opens with the slips.
            archivo::EscribeArchivo(m_ruta, archivo);
        } catch (const archivo::ErrorEscritura &e) {
            MensajeError(e.texto);
        }
    }

    auto *l = new QVBoxLayout(this);
    auto *visor = new QPlainTextEdit(this);
    visor->setObjectName(QStringLiteral("OvcTextFileViewer1"));
    visor->setReadOnly(true);
    visor->setLineWrapMode(QPlainTextEdit::NoWrap);
    visor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringDecoder ansi("windows-1252");
    // Decoded as Windows-1252 when that codec is available, otherwise as Latin-1.
    visor->setPlainText(ansi.isValid() ? QString(ansi.decode(archivo)) : QString::fromLatin1(archivo));
    l->addWidget(visor);
    auto *barra = new QStatusBar(this);
    barra->setObjectName(QStringLiteral("StatusBar1"));
    l->addWidget(barra);
    auto *b = new QHBoxLayout;
    QPushButton *imprimir = boton(this, QStringLiteral("BitBtn1"), QStringLiteral("&Imprimir"));
    imprimir->setToolTip(QStringLiteral("Imprimir el texto del visor..."));
    QPushButton *salir = boton(this, QStringLiteral("BitBtn2"), QStringLiteral("&Salir"));
    salir->setToolTip(QStringLiteral("Salir..."));
    b->addWidget(imprimir);
    b->addWidget(salir);
    l->addLayout(b);
    connect(imprimir, &QPushButton::clicked, this, &TFrmVista_Liquidacion_Texto::ImprimirClick);
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 560);

    // Offers the installed queues with the system default preselected, or the first queue when the
    // default is not listed (indexOf gives -1, held at 0). An empty result means no printer or a
    // cancel.
    eligeCola = [](QWidget *padre) {
        const QStringList colas = QPrinterInfo::availablePrinterNames();
        if (colas.isEmpty()) {
            Mensaje(QStringLiteral("No hay impresoras instaladas."));
            return QString();
        }
        bool ok = false;
        const QString c = QInputDialog::getItem(padre, QStringLiteral("Imprimir"), QStringLiteral("Impresora:"), colas,
                                                std::max<int>(0, int(colas.indexOf(QPrinterInfo::defaultPrinterName()))),
                                                false, &ok);
        return ok ? c : QString();
    };
}

// The folder goes with m_carpeta, and only a folder it made.
TFrmVista_Liquidacion_Texto::~TFrmVista_Liquidacion_Texto() = default;

void TFrmVista_Liquidacion_Texto::ImprimirClick()
{
    const QString cola = eligeCola(this);
    // No queue chosen, or none installed: nothing is sent.
    if (cola.isEmpty())
        return;
    auto *barra = findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
    barra->showMessage(QStringLiteral("Imprimiendo en %1...").arg(cola));
    QString error;
    // Sends m_texto, the slips as computed and converted by TextoParaImpresora, raw to the queue;
    // the file in the folder is not read back.
    const bool ok = impresion::ImprimeCrudo(cola, TextoParaImpresora(m_texto), &error);
    // The status message lasts only while ImprimeCrudo runs; a failure is then reported with the
    // queue's name.
    barra->clearMessage();
    if (!ok)
        MensajeError(QStringLiteral("No se pudo imprimir en %1.").arg(cola), error);
}

// ------------------------------------------------------------ plain-text screen

TFrmLiq_Formato_Plano::TFrmLiq_Formato_Plano(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmLiq_Formato_Plano"));
    setWindowTitle(QStringLiteral("Liquidaciones de sueldo formato texto..."));
    // F1 here goes to the search field ("<F1>Buscar"), not to the help.
    setProperty(PropiedadTeclaAyudaPropia, true);
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Lista de trabajadores..."), this));
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("OvcCheckList1"));
    m_lista->setToolTip(QStringLiteral("Seleccione uno o varios trabajadores..."));
    l->addWidget(m_lista);
    QPushButton *marca = boton(this, QStringLiteral("Btn_Marca_Desmarca"), QStringLiteral("&Marcar/Desmarcar todos"));
    marca->setToolTip(QStringLiteral("Marcar o desmarcar todos los trabajadores..."));
    l->addWidget(marca);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("<F1>Buscar:"), this), 0, 0);
    m_buscar = new QLineEdit(this);
    m_buscar->setObjectName(QStringLiteral("Ed_Buscar"));
    m_buscar->setMaxLength(60);
    m_buscar->setToolTip(QStringLiteral("<Enter>=Localizar trabajador..."));
    // Enter here looks the worker up instead of moving on to the copies.
    m_buscar->setProperty(PropiedadEnterPropio, true);
    // Uppercases as the clerk types, keeping the caret where it was. textEdited fires only on user
    // edits, so the setText here does not call back into it.
    connect(m_buscar, &QLineEdit::textEdited, m_buscar, [this](const QString &t) {
        const int p = m_buscar->cursorPosition();
        m_buscar->setText(t.toUpper());
        m_buscar->setCursorPosition(p);
    });
    g->addWidget(m_buscar, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Copias por trabajador"), this), 1, 0);
    m_copias = new SpinEntero(this);
    m_copias->setObjectName(QStringLiteral("Ed_Nro_Copias"));
    m_copias->setAccessibleName(QStringLiteral("Copias por trabajador"));
    // The range allows 0, but a count of 0 is refused, both when saved and when previewing.
    m_copias->setRange(0, 99);
    g->addWidget(m_copias, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Salto de página cada"), this), 2, 0);
    m_salto = new SpinEntero(this);
    m_salto->setObjectName(QStringLiteral("Ed_Salto"));
    m_salto->setAccessibleName(QStringLiteral("Salto de página cada"));
    m_salto->setRange(0, 99);
    g->addWidget(m_salto, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("liquidación(es)."), this), 2, 2);
    l->addLayout(g);
    auto *b = new QHBoxLayout;
    QPushButton *vista = boton(this, QStringLiteral("BitBtn1"), QStringLiteral("&Vista preliminar"));
    QPushButton *salir = boton(this, QStringLiteral("BitBtn2"), QStringLiteral("&Salir"));
    b->addWidget(vista);
    b->addWidget(salir);
    l->addLayout(b);

    connect(marca, &QPushButton::clicked, this, &TFrmLiq_Formato_Plano::MarcaDesmarcaClick);
    connect(m_buscar, &QLineEdit::returnPressed, this, &TFrmLiq_Formato_Plano::BuscarEnter);
    connect(vista, &QPushButton::clicked, this, &TFrmLiq_Formato_Plano::VistaPreliminarClick);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    // Both settings are kept as the clerk edits them, whether or not slips
    // are made: a number typed and not yet left is kept however the screen
    // closes (Esc, "Salir", the close box).
    m_copias->fijaAvisaAlCerrar(true);
    m_salto->fijaAvisaAlCerrar(true);
    connect(m_copias, &SpinEntero::valueChanged, this, [this](int v) {
        // m_cargando is set while showEvent fills the fields from Empresa.cfg, so loading neither
        // writes back nor warns.
        if (m_cargando)
            return;
        // An out-of-range count warns and is not saved, so the file keeps the last count that was
        // in range.
        if (v < 1 || v > 99) {
            MensajeConTitulo(QStringLiteral("Atención !"), QStringLiteral("El nro. de copias debe estar entre 1 y 99..."));
            return;
        }
        escribe(QStringLiteral("Copias_por_Trabajador"), v);
    });
    connect(m_salto, &SpinEntero::valueChanged, this, [this](int v) {
        if (!m_cargando)
            escribe(QStringLiteral("Salto de Pagina"), v);
    });
    muestraTexto = [this](const QByteArray &archivo) {
        TFrmVista_Liquidacion_Texto v(archivo, this);
        v.exec();
    };
    // Fills the list and settings at construction; with nullptr the base call is skipped, and each
    // real show fills them again.
    showEvent(nullptr);
}

void TFrmLiq_Formato_Plano::escribe(const QString &clave, int valor)
{
    // Each call opens Empresa.cfg and writes one integer under "Liquidacion Texto", the section
    // showEvent reads back.
    ini::ArchivoIni(QDir(CarpetaEmpresa()).filePath(QStringLiteral("Empresa.cfg")))
        .escribeEntero(QStringLiteral("Liquidacion Texto"), clave, valor);
}

void TFrmLiq_Formato_Plano::showEvent(QShowEvent *e)
{
    if (e)
        QDialog::showEvent(e);
    m_cargando = true;
    // The list is rebuilt on every show, so marks the clerk made earlier are lost.
    m_lista->clear();
    m_ruts.clear();
    for (const LineaTrabajador &t : LeeTrabajadoresCheckList()) {
        auto *item = new QListWidgetItem(t.linea, m_lista);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every worker starts checked, and m_ruts stays parallel to the list rows.
        item->setCheckState(Qt::Checked);
        m_ruts << t.rut;
    }
    const ini::ArchivoIni cfg(QDir(CarpetaEmpresa()).filePath(QStringLiteral("Empresa.cfg")));
    // Defaults when the file has no value: 1 copy, and 0 for the page break.
    m_copias->setValue(cfg.leeEntero(QStringLiteral("Liquidacion Texto"), QStringLiteral("Copias_por_Trabajador"), 1));
    m_salto->setValue(cfg.leeEntero(QStringLiteral("Liquidacion Texto"), QStringLiteral("Salto de Pagina"), 0));
    m_cargando = false;
}

void TFrmLiq_Formato_Plano::keyPressEvent(QKeyEvent *e)
{
    // F1 empties and focuses the search field; other keys get the dialog's usual handling, where
    // Esc rejects.
    if (e->key() == Qt::Key_F1) {
        m_buscar->clear();
        m_buscar->setFocus();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmLiq_Formato_Plano::MarcaDesmarcaClick()
{
    // Alternates between checking and unchecking every row, by m_desmarca; showEvent does not
    // reset the flag when the list is reloaded.
    for (int i = 0; i < m_lista->count(); ++i)
        m_lista->item(i)->setCheckState(m_desmarca ? Qt::Unchecked : Qt::Checked);
    m_desmarca = !m_desmarca;
}

void TFrmLiq_Formato_Plano::BuscarEnter()
{
    const QString t = m_buscar->text().trimmed();
    if (t.isEmpty()) {
        MensajeConTitulo(QStringLiteral("Atención !"), QStringLiteral("Debe ingresar un trabajador a buscar..."),
                         TipoMensaje::Informacion);
        return;
    }
    // Compared as the list is sorted: "ALV" finds ÁLVAREZ, as the clerk
    // types it without the accent; Ñ stays a letter of its own.
    const QString buscado = db::claveOrdenEspanol(t);
    // Only the first row whose key starts with the search key is selected; later matches are never
    // visited.
    for (int i = 0; i < m_lista->count(); ++i)
        if (db::claveOrdenEspanol(m_lista->item(i)->text()).startsWith(buscado)) {
            m_lista->setCurrentRow(i);
            m_lista->setFocus();
            return;
        }
    MensajeConTitulo(QStringLiteral("Atención !"), QStringLiteral("No se encontró el trabajador indicado..."),
                     TipoMensaje::Informacion);
}

void TFrmLiq_Formato_Plano::VistaPreliminarClick()
{
    QStringList ruts;
    for (int i = 0; i < m_lista->count(); ++i)
        if (m_lista->item(i)->checkState() == Qt::Checked)
            ruts << m_ruts.value(i);
    // Both spin fields are checked before their values are used.
    if (!CompruebaCamposGiratorios(this))
        return;
    const int copias = m_copias->value();
    if (copias < 1 || copias > 99) {
        MensajeConTitulo(QStringLiteral("Atención !"), QStringLiteral("El nro. de copias debe estar entre 1 y 99..."));
        return;
    }
    // This screen has no dates of its own: the month's default date, no pay date.
    const QDate fecha = FechaLiquidacionDefecto(estado::Periodo);
    estado::FechaPeriodo = fecha;
    AvisaTablaImpuestoVacia();
    if (const auto archivo = liquidacionesTexto(this, ruts, fecha, copias, m_salto->value(), QStringLiteral("//")))
        muestraTexto(*archivo);
}
