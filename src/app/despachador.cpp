/*
 * Maps each menu item, tool button and picture name to an ordered list of precondition steps and
 * an action, which usually opens a screen by name through the screen registry. The constructor
 * fills the replaceable dialog hooks with real dialogs and then builds every entry. Aliases reuse
 * another command's entry, so they share its steps, permission and action. Running a command
 * resolves the alias, checks the permission hook, resets the chosen section and runs the usage
 * hook for outermost commands only, then runs each step and finally the action, turning thrown
 * failures into messages. A depth counter lets a command run inside another keep the outer one's
 * state.
 */
#include "app/despachador.h"
#include "core/bases_escritas.h"

#include "closing/ui/respaldo_ventanas.h"
#include "core/periodo_trabajo.h"
#include "core/consultas_datos.h"

#include "app/ganchos_inicio.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/inicio.h"
#include "core/mensajes.h"
#include "core/precondiciones.h"
#include "core/schema.h"
#include "core/textos.h"
#include "core/ui/ayuda.h"
#include "core/ui/ventana_centro_costo.h"
#include "core/ventana_principal.h"
#include "platform/db/consulta.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QUrl>
#include <QWidget>

// ---------------------------------------------------------------- registry

void RegistroPantallas::registra(const QString &nombre, Fabrica fabrica) { m_fabricas.insert(nombre, std::move(fabrica)); }

void RegistroPantallas::quita(const QString &nombre) { m_fabricas.remove(nombre); }

bool RegistroPantallas::registrada(const QString &nombre) const { return m_fabricas.contains(nombre); }

// Returns nullopt only when no screen opened. Any dialog result, including 0 for a rejected
// dialog, comes back as a value, so callers can tell "closed" from "never opened".
std::optional<int> RegistroPantallas::abre(QWidget *padre, const PeticionPantalla &peticion) const
{
    const auto it = m_fabricas.constFind(peticion.nombre);
    // An unregistered name and a name registered with an empty factory are treated alike: the
    // clerk sees "under construction" and nothing opens.
    if (it == m_fabricas.constEnd() || !*it) {
        Mensaje(QStringLiteral("Opción en construcción"));
        return std::nullopt;
    }
    return (*it)(padre, peticion);
}

RegistroPantallas &registroPantallas()
{
    // A function-local static, so the whole program shares one registry, built on the first call.
    static RegistroPantallas r;
    return r;
}

const QStringList &PantallasDelMenu()
{
    // Built once on the first call. The group comments name the menu each run of screens belongs
    // to.
    static const QStringList lista{
        // Files
        QStringLiteral("TFormaMntPersonal"), QStringLiteral("TFormaMntHabDesc"), QStringLiteral("Tfrmingafpisapre"),
        QStringLiteral("TFrmListaSeccion"), QStringLiteral("TFrmCuentas"),
        // Movements
        QStringLiteral("Tfrmhaberesdescuentos"), QStringLiteral("TFrmIngAnticipos"), QStringLiteral("TFrmIngAtrasos"),
        QStringLiteral("TFrmIngInasistencias"), QStringLiteral("TFrmIngHorasExtras"), QStringLiteral("TFormaPrestamos"),
        QStringLiteral("TFormaCargas"), QStringLiteral("Tfrmrentaanual"),
        // Reports
        QStringLiteral("TFrmImprimeUnoPag"), QStringLiteral("TFrmLiq_Formato_Plano"), QStringLiteral("TFrmImprLibroRem"),
        QStringLiteral("TFormaMntContratos"),
        QStringLiteral("Tfrmfiniquitos"), QStringLiteral("TFrmdesgloseMonedas"), QStringLiteral("TFrmElegirDeposito"),
        QStringLiteral("TFrmEmpleadosSeguro"), QStringLiteral("TFrmEmpconAPV"), QStringLiteral("TFrmImprCertificado"),
        QStringLiteral("TFrmCertif1887"), QStringLiteral("TFrmCrearArchivo"), QStringLiteral("Tfrmgratificacionanual"),
        QStringLiteral("TFrmGrafCentroCosto"), QStringLiteral("TFrmGrafAFp"), QStringLiteral("TFrmFeriados"),
        QStringLiteral("TFrmImpCheques"), QStringLiteral("TFrmCuadratura"), QStringLiteral("TFrmCuadratura2"),
        QStringLiteral("TFrmSelHaberes"), QStringLiteral("TFrmSelHabDesc"), QStringLiteral("TFrmReporteGastos"),
        // Contribution forms and declarations
        QStringLiteral("TFrmImprPlanillas"), QStringLiteral("TFrmImprimeINP"), QStringLiteral("TFrmImpPlanINP"),
        QStringLiteral("TFrmImprimeMutual"), QStringLiteral("TFrmImprimeCaja"), QStringLiteral("TFrmPreviRed"),
        QStringLiteral("TFrmCCAFAraucana"), QStringLiteral("TFrmINPElectro"), QStringLiteral("TFrmCCAFLosAndes"),
        QStringLiteral("TFrmCertificadoDT"),
        // Companies and period
        QStringLiteral("TFormaSelEmpresa"), QStringLiteral("TFormaEmpresas"), QStringLiteral("TFrmCierre"),
        QStringLiteral("TFormaPeriodo"), QStringLiteral("TFrmCierreGeneral"), QStringLiteral("TFrmModificaMesAnt"),
        // Tools
        QStringLiteral("TFrmBackUp"), QStringLiteral("TFrmRestore"), QStringLiteral("RespaldoAFPeIsapres"),
        QStringLiteral("RecuperacionAFPeIsapres"), QStringLiteral("TFrmAyudaRespaldo"), QStringLiteral("TFrmReajuste"),
        // Options
        QStringLiteral("Tfrmtablaparametros"), QStringLiteral("TFrmIngUFUTM"), QStringLiteral("TFrmConfigCheque"),
        QStringLiteral("TFormaArticulos"), QStringLiteral("TFrmConfDinero"), QStringLiteral("TFrmModCodPreviRed"),
        QStringLiteral("Tfrmusuarios"), QStringLiteral("TFrmConfTextos"), QStringLiteral("TFrmElimSobreGiro"),
        QStringLiteral("TFrmGenerales"),
        // Help
        QStringLiteral("TFrmAyconfReg"), QStringLiteral("TAboutBox"),
    };
    return lista;
}

const QList<CodigoPreviRed> &CodigosPreviRed()
{
    // Each row becomes one Options command in construye. Its first field is used as both the
    // command name and, with "Click" appended, the handler name. The remaining fields go into the
    // TFrmModCodPreviRed request.
    static const QList<CodigoPreviRed> lista{
        {QStringLiteral("TipoPago1"), QStringLiteral("Tipo &Pago"), QStringLiteral("TipoPago"), 2, QStringLiteral("Modifica Tipo de Pago")},
        {QStringLiteral("TipodeTrabajador1"), QStringLiteral("&Tipo de Trabajador"), QStringLiteral("Tipo Trabajador"), 1,
         QStringLiteral("Modifica Tipo de Trabajador")},
        {QStringLiteral("MovimientoPersonal1"), QStringLiteral("&Movimiento Personal"), QStringLiteral("Movimiento Personal"), 2,
         QStringLiteral("Modifica Movimiento Personal")},
        {QStringLiteral("TramoAsignacinFamiliar1"), QStringLiteral("Tramo &Asignación Familiar"), QStringLiteral("Tramo Familiar"), 1,
         QStringLiteral("Modifica Tramo Familiar")},
        {QStringLiteral("CdigosdeAFP1"), QStringLiteral("&Códigos de AFP"), QStringLiteral("Nombre AFP"), 2, QStringLiteral("Modifica AFP")},
        {QStringLiteral("CdigosdeIsapres1"), QStringLiteral("Códigos de &Isapres"), QStringLiteral("Isapres"), 2,
         QStringLiteral("Modifica Isapres")},
        {QStringLiteral("NombreCCAF1"), QStringLiteral("&Nombre CCAF"), QStringLiteral("CCAF"), 2, QStringLiteral("Modifica CCAF")},
        {QStringLiteral("NombreMutualdeSeguridad1"), QStringLiteral("Nombre Mutual de &Seguridad"), QStringLiteral("Mutual"), 2,
         QStringLiteral("Modifica Mutual de Seguridad")},
        {QStringLiteral("CdigosdeCajas1"), QStringLiteral("Códigos de Cajas ex &Régimen"), QStringLiteral("Codigo Caja"), 4,
         QStringLiteral("Modifica Cajas Ex Régimen")},
        {QStringLiteral("NombreInstitucinAPVAutorizadas1"), QStringLiteral("Nombre Institución AP&V Autorizadas"), QStringLiteral("APV"), 3,
         QStringLiteral("Modifica APV")},
    };
    return lista;
}

// -------------------------------------------------------------- dispatcher

namespace {

// Opened only by the TBtnWeb command, through the abreUrl hook, so a test can replace the call.
const QUrl kPaginaWeb(QStringLiteral("https://www.velmora.cl"));

// Stops the refresh timer while a closing handler runs and starts it again
// when the handler ends, whatever the outcome.
class PausaRefresco {
public:
    // A timer the refresh turned off (interval 0) stays off.
    explicit PausaRefresco(QTimer *t) : m_t(t && t->isActive() && t->interval() > 0 ? t : nullptr)
    {
        if (m_t)
            m_t->stop();
    }
    // Runs on every way out of ejecuta, including early returns and exceptions, because the pause
    // is a local object there. The timer restarts with the interval it already had.
    ~PausaRefresco()
    {
        if (m_t)
            m_t->start();
    }
    PausaRefresco(const PausaRefresco &) = delete;
    PausaRefresco &operator=(const PausaRefresco &) = delete;

private:
    QTimer *m_t;
};

// Sets the wait cursor for exactly the lifetime of the object. The matching restore still runs if
// the screen being opened throws.
class CursorEspera {
public:
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
};

// Leaves the title and text empty and uses -1 as the page when no page is given. The optional
// fields that other commands need are set on the returned copy.
PeticionPantalla peticion(const QString &nombre, const QString &titulo = {}, const QString &texto = {}, int pagina = -1)
{
    PeticionPantalla p;
    p.nombre = nombre;
    p.titulo = titulo;
    p.texto = texto;
    p.pagina = pagina;
    return p;
}

PeticionPantalla informe(const QString &nombre, const QString &titulo, bool cuentaPaginas)
{
    PeticionPantalla p = peticion(nombre, titulo);
    p.cuentaPaginas = cuentaPaginas;
    return p;
}

} // namespace

// The hooks are public std::function members and can be replaced after construction. Commands
// built by construye call the hooks through this at run time, so a replacement takes effect for
// every command that runs later.
Despachador::Despachador(QWidget *ventana, RegistroPantallas *registro) : m_ventana(ventana), m_registro(registro)
{
    abreCentroCosto = [this] {
        TFrmVenCentroCosto d(m_ventana);
        d.exec();
    };
    // A printer comes back only when the print dialog is accepted. Cancelling gives null, which
    // imprimeCaja reads as "stop".
    dialogoImpresion = [this]() -> std::shared_ptr<QPrinter> {
        auto impresora = std::make_shared<QPrinter>(QPrinter::HighResolution);
        QPrintDialog d(impresora.get(), m_ventana);
        if (d.exec() != QDialog::Accepted)
            return nullptr;
        return impresora;
    };
    // Returns an empty string when the clerk cancels, and respaldaAfpIsapre then does nothing.
    archivoRespaldo = [this] {
        return QFileDialog::getSaveFileName(m_ventana, QString(), ArchivoAfpIsaprePropuesto(),
                                            QStringLiteral("Archivos de Respaldo (*.bck)"));
    };
    archivoRecuperacion = [this] {
        // Where the backup proposed it, the archive chosen when it is there.
        const QString propuesto = ArchivoAfpIsaprePropuesto();
        // When the proposed file exists, the dialog starts on it. Otherwise it starts in that
        // file's folder, so the clerk browses from where backups are written.
        return QFileDialog::getOpenFileName(m_ventana, QString(),
                                            QFileInfo::exists(propuesto) ? propuesto : QFileInfo(propuesto).path(),
                                            QStringLiteral("Archivos de Respaldo (*.bck)"));
    };
    muestraMenu = [](QMenu *m, const QPoint &p) { m->exec(p); };
    abreUrl = [](const QUrl &u) { QDesktopServices::openUrl(u); };
    // Closes the window first, then asks the event loop to return 1. Only the Empresas step calls
    // this, when the companies table cannot be opened.
    terminaAplicacion = [this] {
        if (m_ventana)
            m_ventana->close();
        QCoreApplication::exit(1);
    };
    construye();
}

// The command name doubles as its permission key. Tool buttons overwrite that key afterwards to
// share a menu item's permission. Any entry that includes ChequeosCierre pauses the refresh timer
// while it runs.
void Despachador::agrega(const QString &comando, const QString &manejador, QList<Paso> pasos, std::function<void()> accion)
{
    Entrada e;
    e.manejador = manejador;
    e.permiso = comando;
    e.pasos = std::move(pasos);
    e.accion = std::move(accion);
    e.detieneRefresco = e.pasos.contains(Paso::ChequeosCierre);
    m_entradas.insert(comando, std::move(e));
    // m_orden keeps registration order for comandos(), with aliases listed alongside real entries.
    m_orden.append(comando);
}

// An alias gets no entry of its own. Lookup swaps in the target's name, so "AFP1" runs PlaAfp's
// steps and action and is checked under PlaAfp's permission.
void Despachador::alias(const QString &comando, const QString &de)
{
    m_alias.insert(comando, de);
    m_orden.append(comando);
}

const Despachador::Entrada *Despachador::entrada(const QString &comando) const
{
    // Resolves one level only: if the target were itself an alias, it would not be in m_entradas
    // and the lookup would give null.
    const QString clave = m_alias.value(comando, comando);
    const auto it = m_entradas.constFind(clave);
    return it == m_entradas.constEnd() ? nullptr : &*it;
}

// Unknown commands give an empty handler name, an empty step list and an empty permission.
QString Despachador::manejador(const QString &comando) const
{
    const Entrada *e = entrada(comando);
    return e ? e->manejador : QString();
}

QList<Paso> Despachador::pasos(const QString &comando) const
{
    const Entrada *e = entrada(comando);
    return e ? e->pasos : QList<Paso>();
}

QString Despachador::permisoDe(const QString &comando) const
{
    const Entrada *e = entrada(comando);
    return e ? e->permiso : QString();
}

QStringList Despachador::comandos() const { return m_orden; }

// Returns true only when every step passed and the action ended without throwing. An unknown
// command or a denied permission returns false without a message from here.
bool Despachador::ejecuta(const QString &comando)
{
    const Entrada *e = entrada(comando);
    if (!e)
        return false;
    if (permiso && !permiso(e->permiso))
        return false;
    // The entry may be looked up again by a nested command; keep a copy.
    const Entrada actual = *e;
    // Built before the steps run, so the refresh stays paused for the whole command, including any
    // command nested in its action.
    const PausaRefresco pausa(actual.detieneRefresco ? refresco : nullptr);
    // A section is chosen for one report: a command starts with the whole
    // company, and only its own section step narrows it. A command run from
    // inside another keeps the outer one's choice.
    if (m_enCurso == 0)
        estado::SeccionElegida.clear();
    // Only the outermost command calls the usage hook, before any step. A false result or a
    // database error stops the command, and this happens before the depth counter rises, so
    // nothing has to undo it.
    if (m_enCurso == 0 && alUsar) {
        try {
            if (!alUsar())
                return false;
        } catch (const db::ErrorBaseDatos &err) {
            MensajeError(err.texto);
            return false;
        }
    }
    // The depth goes up here, and Fin's destructor brings it down on every exit after this point,
    // whether a step failed, the action returned or something threw. A failed command therefore
    // never leaves later commands treated as nested.
    ++m_enCurso;
    const struct Fin {
        int &n;
        ~Fin() { --n; }
    } fin{m_enCurso};
    try {
        // Steps run in list order, and the first one that fails ends the command. Later steps can
        // rely on earlier ones having passed, for example a section is chosen only after the staff
        // checks passed.
        for (Paso p : actual.pasos)
            if (!cumple(p))
                return false;
        // An entry without an action only runs its checks.
        if (actual.accion)
            actual.accion();
    } catch (const db::ErrorBaseDatos &err) {
        MensajeError(err.texto);
        return false;
    } catch (const std::exception &err) {
        // A failing screen must not take the main window down with it.
        MensajeError(QString::fromLocal8Bit(err.what()));
        return false;
    }
    return true;
}

// Translates each step into its check. A step not listed in the switch fails.
bool Despachador::cumple(Paso paso)
{
    using namespace precondiciones;
    switch (paso) {
    case Paso::SaltaActivacion:
        // Always passes; all it does is raise the global flag for whatever runs after it.
        estado::SaltaActivacion = true;
        return true;
    case Paso::HayEmpresaActiva: return HayEmpresaActiva();
    case Paso::MesQueLeer: return HayMesQueLeer();
    case Paso::ValidaUFyUTM:
        // Without a company there is no month to look into: the clerk is
        // told why the command does nothing rather than left with silence.
        if (estado::CodEmpresa.isEmpty())
            return HayEmpresaActiva();
        // Gets a callback so the check can open the parameter table at the page it needs.
        return ::ValidaUFyUTM([this](int pagina) { abreParametros(pagina); });
    case Paso::LeeIndicadores: return inicio::LeeIndicadores();
    case Paso::HayPersonal: return inicio::HayPersonal();
    case Paso::Seccion: return PasoSeccion(false, abreCentroCosto);
    case Paso::SeccionConPersonal: return PasoSeccion(true, abreCentroCosto);
    case Paso::AfiliacionMutual: return VerificaAfiliacion(Afiliacion::Mutual);
    case Paso::AfiliacionCaja: return VerificaAfiliacion(Afiliacion::Caja);
    case Paso::CodigosPreviRed:
        // One callback opens the AFP or ISAPRE master, and the other opens the parameter table at
        // a page, passing the field name as the request's text.
        return VerificaCodigosPreviRed([this](bool afp) { abreMaestroAfpIsapre(afp); },
                                       [this](int pagina, const QString &campo) {
                                           abre(peticion(QStringLiteral("Tfrmtablaparametros"), {}, campo, pagina));
                                       });
    case Paso::ChequeosCierre: return ChequeosCierre();
    case Paso::TablaPersonal: return ExisteTablaPersonal();
    case Paso::PersonalMovimientos: return HayPersonalParaMovimientos();
    case Paso::EmpleadosConSeguro: return HayEmpleadosConSeguro();
    case Paso::EmpleadosConApv: return HayEmpleadosConApv();
    case Paso::Cheques: return HayCheques();
    case Paso::CentrosDeCosto: return HayCentrosDeCosto();
    case Paso::GratificacionMarcada: {
        // An unset hook counts as "not marked", so the clerk gets the instructions below.
        if (gratificacionMarcada && gratificacionMarcada())
            return true;
        // A closed month's parameter table cannot be changed: the clerk is
        // told how to reach the option there (the bonus of a year is
        // computed in its December, which is usually closed by then). A
        // month reopened for changes has its table open right here.
        const RPeriodo &p = estado::Periodo;
        QString comoLlegar;
        // Picks the hint from the working period. If that month is closed, the clerk is told to
        // reopen it. If it is open and no month is reopened, the clerk is told to act before
        // December closes. If a month is reopened, no hint is added. MesNum - 1 turns the month
        // number into an index into the month names.
        if (MesCerrado(p.AnoNum, p.MesNum))
            comoLlegar = QStringLiteral("\r\rEl mes de %1 de %2 está cerrado y su Tabla de Parámetros no se puede modificar:\r"
                                        "ábralo con \"Modificar Meses Anteriores\" del menú Herramientas\r"
                                        "y active allí la opción.")
                             .arg(NombresMeses().value(p.MesNum - 1))
                             .arg(p.AnoNum);
        else if (!HayMesReabierto())
            comoLlegar = QStringLiteral("\r\rHágalo antes del cierre de Diciembre: la Tabla de Parámetros de un mes cerrado\r"
                                        "no se puede modificar. Un Diciembre ya cerrado se abre con\r"
                                        "\"Modificar Meses Anteriores\" del menú Herramientas.");
        MensajeConTitulo(QStringLiteral("Señor Usuario"),
                         QStringLiteral("Para activar la opción de gratificación anual,\r"
                                        "usted deberá ir a la opción Tabla de Parámetros y \r"
                                        "activar el comando Opción % Utilidad Empresa...")
                             + comoLlegar,
                         TipoMensaje::Informacion);
        return false;
    }
    case Paso::PreguntaImpresionCaja:
        // Only a Yes answer continues; any other answer ends the command silently.
        return Pregunta(QStringLiteral("Caja de Compensación"), QStringLiteral("¿ Desea imprimir planilla Caja de Compesación... ?")) == IdYes;
    case Paso::Empresas:
        // The inner switch returns for all three states it lists. The return after it covers any
        // other value of the result.
        switch (RevisaEmpresas()) {
        case EstadoEmpresas::ConFilas: return true;
        case EstadoEmpresas::Vacia:
            Aviso(QStringLiteral("No se ha ingresado ninguna Empresa. Para agregar una,\r ingrese a la opción Ingresar Empresa del menú Empresas."));
            return false;
        case EstadoEmpresas::NoSeAbre:
            Aviso(QStringLiteral("No se puede abrir tabla de EMPRESAS"));
            // Losing the companies table ends the program through the hook, not just the command.
            if (terminaAplicacion)
                terminaAplicacion();
            return false;
        }
        return false;
    }
    return false;
}

// Every screen opens with the dispatcher's window as parent. Nullopt means the registry had no
// factory for the name.
std::optional<int> Despachador::abre(const PeticionPantalla &p) { return m_registro->abre(m_ventana, p); }

std::optional<int> Despachador::abre(const QString &nombre) { return abre(peticion(nombre)); }

// The menu item asks for page 0. The checks pass other pages to land the clerk on the field they
// complained about.
void Despachador::abreParametros(int pagina) { abre(peticion(QStringLiteral("Tfrmtablaparametros"), {}, {}, pagina)); }

void Despachador::abreMaestroAfpIsapre(bool modoAfp)
{
    // The insurers keep the caption the master already has.
    abre(peticion(QStringLiteral("Tfrmingafpisapre"), modoAfp ? QStringLiteral("A.F.P.s") : QString(),
                  modoAfp ? QStringLiteral("AFP") : QStringLiteral("ISAPRE")));
}

void Despachador::cargaEmpresaActiva()
{
    // With a main window, the company reloads through it so its display follows. Without one, the
    // company is loaded through inicio alone.
    if (VentanaPrincipal *v = ventanaPrincipal())
        v->CargaEmpresaActiva();
    else
        inicio::CargaEmpresaActiva();
}

void Despachador::muestraMesActual()
{
    // With no main window there is nothing to show, and the period is only read.
    if (VentanaPrincipal *v = ventanaPrincipal())
        v->MuestraMes(NombresMeses().value(estado::Periodo.MesNum - 1), estado::Periodo.Ano);
}

// ------------------------------------------------------------ the commands

void Despachador::construye()
{
    using P = Paso;
    // Returns a closure per command, capturing the screen name by value so each command opens its
    // own screen.
    auto abrir = [this](const QString &nombre) { return [this, nombre] { abre(nombre); }; };
    auto abrirInforme = [this](const QString &nombre, const QString &titulo, bool paginas) {
        return [this, nombre, titulo, paginas] { abre(informe(nombre, titulo, paginas)); };
    };
    const QList<P> conEmpresa{P::HayEmpresaActiva};
    // A screen that reads and writes the working month, and has no check of
    // its own that reads it.
    const QList<P> conMes{P::MesQueLeer};
    // Shared by the electronic declarations. Some entries append one more step to it.
    const QList<P> declaracion{P::HayEmpresaActiva, P::ValidaUFyUTM, P::LeeIndicadores, P::HayPersonal};

    // "&Archivos"
    agrega(QStringLiteral("Personal1"), QStringLiteral("Personal1Click"), {P::HayEmpresaActiva, P::TablaPersonal},
           abrir(QStringLiteral("TFormaMntPersonal")));
    agrega(QStringLiteral("mnuhaberesdescuentos"), QStringLiteral("mnuhaberesdescuentosClick"), conEmpresa,
           abrir(QStringLiteral("TFormaMntHabDesc")));
    agrega(QStringLiteral("mnuafp"), QStringLiteral("mnuafpClick"), conEmpresa, [this] { abreMaestroAfpIsapre(true); });
    agrega(QStringLiteral("mnuisapre"), QStringLiteral("mnuisapreClick"), conEmpresa, [this] {
        abre(peticion(QStringLiteral("Tfrmingafpisapre"), QStringLiteral("ISAPRES"), QStringLiteral("ISAPRE")));
    });
    agrega(QStringLiteral("Seccin1"), QStringLiteral("Seccin1Click"), conEmpresa, abrir(QStringLiteral("TFrmListaSeccion")));
    agrega(QStringLiteral("Cuentas1"), QStringLiteral("Cuentas1Click"), {}, abrir(QStringLiteral("TFrmCuentas")));
    agrega(QStringLiteral("Salir1"), QStringLiteral("Salir1Click"), {}, [this] {
        if (m_ventana)
            m_ventana->close();
    });

    // "&Movimientos"
    agrega(QStringLiteral("Haberes1"), QStringLiteral("Haberes1Click"), conMes, abrir(QStringLiteral("Tfrmhaberesdescuentos")));
    const QList<P> entrada{P::HayEmpresaActiva, P::PersonalMovimientos};
    agrega(QStringLiteral("Anticipos1"), QStringLiteral("Anticipos1Click"), entrada, abrir(QStringLiteral("TFrmIngAnticipos")));
    agrega(QStringLiteral("Atrasos1"), QStringLiteral("Atrasos1Click"), entrada, abrir(QStringLiteral("TFrmIngAtrasos")));
    agrega(QStringLiteral("Inasistencias1"), QStringLiteral("Inasistencias1Click"), entrada, abrir(QStringLiteral("TFrmIngInasistencias")));
    agrega(QStringLiteral("Horasextras1"), QStringLiteral("Horasextras1Click"), entrada, abrir(QStringLiteral("TFrmIngHorasExtras")));
    agrega(QStringLiteral("Prstamos1"), QStringLiteral("Prstamos1Click"), conMes, abrir(QStringLiteral("TFormaPrestamos")));
    agrega(QStringLiteral("Cargasretroactivas1"), QStringLiteral("Cargasretroactivas1Click"), conMes, abrir(QStringLiteral("TFormaCargas")));
    agrega(QStringLiteral("IngresoRentaAnual1"), QStringLiteral("IngresoRentaAnual1Click"), conEmpresa, abrir(QStringLiteral("Tfrmrentaanual")));

    // "&Informes"
    auto liquidaciones = [this] {
        const CursorEspera cursor;
        abre(QStringLiteral("TFrmImprimeUnoPag"));
    };
    // ValidaUFyUTM comes first here, which works because that step itself reports a missing
    // company before it looks at any month.
    agrega(QStringLiteral("Liquidacionesdesueldo1"), QStringLiteral("Liquidacionesdesueldo1Click"),
           {P::ValidaUFyUTM, P::HayEmpresaActiva, P::LeeIndicadores, P::HayPersonal, P::SeccionConPersonal}, liquidaciones);
    agrega(QStringLiteral("Liquidacinformatotexto1"), QStringLiteral("Liquidacinformatotexto1Click"),
           {P::ValidaUFyUTM, P::HayEmpresaActiva, P::LeeIndicadores, P::HayPersonal}, abrir(QStringLiteral("TFrmLiq_Formato_Plano")));
    agrega(QStringLiteral("LibroRemu"), QStringLiteral("LibroRemuClick"),
           {P::HayEmpresaActiva, P::LeeIndicadores, P::HayPersonal, P::SeccionConPersonal}, abrir(QStringLiteral("TFrmImprLibroRem")));
    agrega(QStringLiteral("Contrato1"), QStringLiteral("Contrato1Click"), {P::HayEmpresaActiva, P::HayPersonal},
           abrir(QStringLiteral("TFormaMntContratos")));
    agrega(QStringLiteral("Finiquito"), QStringLiteral("FiniquitoClick"), {P::HayEmpresaActiva, P::HayPersonal},
           abrir(QStringLiteral("Tfrmfiniquitos")));
    agrega(QStringLiteral("DesglosedeBilletesyMonedas1"), QStringLiteral("DesglosedeBilletesyMonedas1Click"), {},
           abrir(QStringLiteral("TFrmdesgloseMonedas")));
    agrega(QStringLiteral("ListaBancosaDepositar1"), QStringLiteral("ListaBancosaDepositar1Click"), conMes,
           abrir(QStringLiteral("TFrmElegirDeposito")));
    agrega(QStringLiteral("EmpleadosconSeguro1"), QStringLiteral("EmpleadosconSeguro1Click"), {P::EmpleadosConSeguro},
           abrirInforme(QStringLiteral("TFrmEmpleadosSeguro"), QStringLiteral("Empleados con Seguro"), true));
    agrega(QStringLiteral("EmpleadosconAPV1"), QStringLiteral("EmpleadosconAPV1Click"), {P::EmpleadosConApv},
           abrir(QStringLiteral("TFrmEmpconAPV")));
    // Takes no steps because certificadoRenta guards its own period.
    agrega(QStringLiteral("Certificadoretencin1"), QStringLiteral("Certificadoretencin1Click"), {}, [this] { certificadoRenta(); });
    agrega(QStringLiteral("Formulario18871"), QStringLiteral("Formulario18871Click"),
           {P::SaltaActivacion, P::HayEmpresaActiva, P::HayPersonal},
           abrirInforme(QStringLiteral("TFrmCertif1887"), QStringLiteral("Formulario 1887"), true));
    agrega(QStringLiteral("CrearArchivoF18871"), QStringLiteral("CrearArchivoF18871Click"), {}, abrir(QStringLiteral("TFrmCrearArchivo")));
    // The bonus-option check runs before the company check, so its message appears even without an
    // active company.
    agrega(QStringLiteral("GratificacionAnual1"), QStringLiteral("GratificacionAnual1Click"),
           {P::GratificacionMarcada, P::HayEmpresaActiva}, [this] {
               // With no screen registered, abre only shows "under construction", and the month's
               // table is not touched.
               if (!m_registro->registrada(QStringLiteral("Tfrmgratificacionanual"))) {
                   abre(QStringLiteral("Tfrmgratificacionanual"));
                   return;
               }
               const QString mes = CarpetaMes();
               // Creates the fijos table only when the month folder exists, the table is missing
               // and DanoDeBase reports no damage (empty text).
               if (QDir(mes).exists() && !db::existeTabla(mes, QStringLiteral("fijos")) && DanoDeBase(mes).isEmpty())
                   CreaTablaFijos(mes);
               abre(QStringLiteral("Tfrmgratificacionanual"));
           });
    agrega(QStringLiteral("GraficarCentrodeCostos1"), QStringLiteral("GraficarCentrodeCostos1Click"), {P::CentrosDeCosto},
           abrir(QStringLiteral("TFrmGrafCentroCosto")));
    agrega(QStringLiteral("GraficarAFPs1"), QStringLiteral("GraficarAFPs1Click"), {}, abrir(QStringLiteral("TFrmGrafAFp")));
    agrega(QStringLiteral("ComprobantesdeFeriado1"), QStringLiteral("ComprobantesdeFeriado1Click"), {}, abrir(QStringLiteral("TFrmFeriados")));
    agrega(QStringLiteral("ImpresindeCheques1"), QStringLiteral("ImpresindeCheques1Click"), {P::Cheques}, abrir(QStringLiteral("TFrmImpCheques")));
    agrega(QStringLiteral("CuadraturaMensual1"), QStringLiteral("CuadraturaMensual1Click"), {}, abrir(QStringLiteral("TFrmCuadratura")));
    agrega(QStringLiteral("Centralizacin1"), QStringLiteral("Centralizacin1Click"), {}, abrir(QStringLiteral("TFrmCuadratura2")));
    agrega(QStringLiteral("HaberesyDescuentosLegales1"), QStringLiteral("HaberesyDescuentosLegales1Click"),
           {P::HayEmpresaActiva, P::HayPersonal, P::SeccionConPersonal}, abrir(QStringLiteral("TFrmSelHaberes")));
    agrega(QStringLiteral("HaberesDescuentosGenerales1"), QStringLiteral("HaberesDescuentosGenerales1Click"), {},
           abrir(QStringLiteral("TFrmSelHabDesc")));
    agrega(QStringLiteral("ReportedeGastos1"), QStringLiteral("ReportedeGastos1Click"),
           {P::HayEmpresaActiva, P::ValidaUFyUTM, P::LeeIndicadores, P::HayPersonal, P::SeccionConPersonal},
           abrir(QStringLiteral("TFrmReporteGastos")));

    // "&Planillas"
    agrega(QStringLiteral("PlaAfp"), QStringLiteral("PlaAfpClick"), {P::ValidaUFyUTM, P::HayEmpresaActiva, P::HayPersonal, P::Seccion},
           [this] { abre(peticion(QStringLiteral("TFrmImprPlanillas"), {}, {}, 1)); });
    agrega(QStringLiteral("PlaIsapre"), QStringLiteral("PlaIsapreClick"), {P::ValidaUFyUTM, P::HayEmpresaActiva, P::HayPersonal, P::Seccion},
           [this] { abre(peticion(QStringLiteral("TFrmImprPlanillas"), {}, {}, 2)); });
    agrega(QStringLiteral("PlaInp"), QStringLiteral("PlaInpClick"),
           {P::SaltaActivacion, P::ValidaUFyUTM, P::HayEmpresaActiva, P::HayPersonal, P::Seccion},
           abrirInforme(QStringLiteral("TFrmImprimeINP"), QStringLiteral("Planilla de INP"), true));
    agrega(QStringLiteral("ImprimirPlanillaINP1"), QStringLiteral("ImprimirPlanillaINP1Click"),
           {P::ValidaUFyUTM, P::HayEmpresaActiva, P::HayPersonal}, abrir(QStringLiteral("TFrmImpPlanINP")));
    agrega(QStringLiteral("PlaMutual"), QStringLiteral("PlaMutualClick"),
           {P::SaltaActivacion, P::ValidaUFyUTM, P::HayEmpresaActiva, P::HayPersonal, P::AfiliacionMutual, P::Seccion},
           abrirInforme(QStringLiteral("TFrmImprimeMutual"), QStringLiteral("Mutual de Seguridad"), false));
    agrega(QStringLiteral("PlaCaja"), QStringLiteral("PlaCajaClick"),
           {P::SaltaActivacion, P::ValidaUFyUTM, P::HayEmpresaActiva, P::HayPersonal, P::AfiliacionCaja, P::Seccion}, [this] {
               abre(peticion(QStringLiteral("TFrmImprimeCaja"), QStringLiteral("Caja de Compensación"), QStringLiteral("PRELIMINAR")));
           });
    // Both print commands share imprimeCaja. The print question comes early in their lists, so a
    // No stops before any lookup or section choice.
    agrega(QStringLiteral("ImpresinCajadeCompesacin1"), QStringLiteral("ImpresinCajadeCompesacin1Click"),
           {P::PreguntaImpresionCaja, P::SaltaActivacion, P::HayEmpresaActiva, P::HayPersonal, P::AfiliacionCaja, P::Seccion},
           [this] { imprimeCaja(); });
    agrega(QStringLiteral("Imprimir1"), QStringLiteral("Imprimir1Click"),
           {P::ValidaUFyUTM, P::PreguntaImpresionCaja, P::SaltaActivacion, P::HayEmpresaActiva, P::HayPersonal, P::AfiliacionCaja},
           [this] { imprimeCaja(); });
    // The code-table check is appended last, so it runs only after the company, indicators and
    // staff checks passed.
    agrega(QStringLiteral("PreviRed2"), QStringLiteral("PreviRed2Click"), declaracion + QList<P>{P::CodigosPreviRed},
           abrir(QStringLiteral("TFrmPreviRed")));
    // Each electronic declaration has two menu items, suffixed 1 and 2, with identical steps and
    // screen. For example, CotizElectrnicaINP2 gets the handler CotizElectrnicaINP2Click.
    for (const QString &n : {QStringLiteral("1"), QStringLiteral("2")}) {
        agrega(QStringLiteral("CotizElectrnicaCCAFLaAraucana") + n, QStringLiteral("CotizElectrnicaCCAFLaAraucana%1Click").arg(n),
               declaracion, abrir(QStringLiteral("TFrmCCAFAraucana")));
        agrega(QStringLiteral("CotizElectrnicaINP") + n, QStringLiteral("CotizElectrnicaINP%1Click").arg(n), declaracion,
               abrir(QStringLiteral("TFrmINPElectro")));
        agrega(QStringLiteral("CotizElectrnicaCCAFLosAndes") + n, QStringLiteral("CotizElectrnicaCCAFLosAndes%1Click").arg(n),
               declaracion, abrir(QStringLiteral("TFrmCCAFLosAndes")));
    }
    agrega(QStringLiteral("ArchivoparaCertifDirdelTrabajo1"), QStringLiteral("ArchivoparaCertifDirdelTrabajo1Click"),
           declaracion + QList<P>{P::SeccionConPersonal}, abrir(QStringLiteral("TFrmCertificadoDT")));
    // The pop-up twins of the contribution forms run the same handlers.
    alias(QStringLiteral("AFP1"), QStringLiteral("PlaAfp"));
    alias(QStringLiteral("ISAPRE1"), QStringLiteral("PlaIsapre"));
    alias(QStringLiteral("INP1"), QStringLiteral("PlaInp"));
    alias(QStringLiteral("ImprimirPlanillaINP2"), QStringLiteral("ImprimirPlanillaINP1"));
    alias(QStringLiteral("MutualdeSeguridad1"), QStringLiteral("PlaMutual"));
    alias(QStringLiteral("CajadeCompensacin1"), QStringLiteral("PlaCaja"));
    alias(QStringLiteral("PreviRed1"), QStringLiteral("PreviRed2"));
    alias(QStringLiteral("ArchivoparaCertifDirdelTrabajo2"), QStringLiteral("ArchivoparaCertifDirdelTrabajo1"));

    // "&Empresas"
    agrega(QStringLiteral("Seleccin1"), QStringLiteral("Seleccin1Click"), {P::Empresas}, [this] { activaEmpresa(true); });
    agrega(QStringLiteral("Ingreso1"), QStringLiteral("Ingreso1Click"), {}, [this] {
        // abre gives a value for any result, cancellation included, so the company reloads
        // whenever the screen actually opened.
        if (abre(QStringLiteral("TFormaEmpresas")))
            cargaEmpresaActiva();
    });

    // "&Período"
    agrega(QStringLiteral("CambiodeMes1"), QStringLiteral("CambiodeMes1Click"), {P::ChequeosCierre}, [this] {
        // As with Ingreso1, the month display refreshes after the screen closes however it ended;
        // it is skipped only when the screen never opened.
        if (abre(QStringLiteral("TFrmCierre")))
            muestraMesActual();
    });
    agrega(QStringLiteral("CierredeMes1"), QStringLiteral("CierredeMes1Click"), conEmpresa, [this] {
        if (!abre(QStringLiteral("TFormaPeriodo")))
            return;
        cargaEmpresaActiva();
        // The fixed-table update runs only when the closing left a company active and the startup
        // hooks provide it.
        if (!estado::CodEmpresa.isEmpty() && ganchosInicio().actualizaTablaFijos)
            ganchosInicio().actualizaTablaFijos();
    });
    agrega(QStringLiteral("CierreGeneral1"), QStringLiteral("CierreGeneral1Click"), {P::ChequeosCierre}, [this] {
        if (abre(QStringLiteral("TFrmCierreGeneral")))
            muestraMesActual();
    });

    // "&Herramientas"
    // A company another window deleted or lost its month is said when the
    // screen would open, not after the clerk chose where to write.
    agrega(QStringLiteral("RespaldarInformacion1"), QStringLiteral("RespaldarInformacion1Click"), conMes, abrir(QStringLiteral("TFrmBackUp")));
    agrega(QStringLiteral("Recuperarinformacion1"), QStringLiteral("Recuperarinformacion1Click"), conEmpresa, abrir(QStringLiteral("TFrmRestore")));
    agrega(QStringLiteral("RespaldarAFPeIsapres1"), QStringLiteral("RespaldarAFPeIsapres1Click"), {}, [this] { respaldaAfpIsapre(); });
    agrega(QStringLiteral("RecuperarAFPeIsapres1"), QStringLiteral("RecuperarAFPeIsapres1Click"), {}, [this] { recuperaAfpIsapre(); });
    agrega(QStringLiteral("RespaldoGeneral1"), QStringLiteral("RespaldoGeneral1Click"), conEmpresa, abrir(QStringLiteral("TFrmAyudaRespaldo")));
    agrega(QStringLiteral("ModificarMesesAnteriores1"), QStringLiteral("ModificarMesesAnteriores1Click"), {},
           [this] { modificaMesesAnteriores(); });
    agrega(QStringLiteral("ReajustarSueldos1"), QStringLiteral("ReajustarSueldos1Click"), {}, abrir(QStringLiteral("TFrmReajuste")));

    // "&Opciones"
    agrega(QStringLiteral("mnutablasdeParametros"), QStringLiteral("mnutablasdeParametrosClick"), conMes,
           [this] { abreParametros(0); });
    agrega(QStringLiteral("IngresarUFyUTMatotaldeEmpresas1"), QStringLiteral("IngresarUFyUTMatotaldeEmpresas1Click"), {},
           abrir(QStringLiteral("TFrmIngUFUTM")));
    agrega(QStringLiteral("ConfigurarCheques1"), QStringLiteral("ConfigurarCheques1Click"), {}, abrir(QStringLiteral("TFrmConfigCheque")));
    agrega(QStringLiteral("ArticulosdeLey1"), QStringLiteral("ArticulosdeLey1Click"), {}, abrir(QStringLiteral("TFormaArticulos")));
    agrega(QStringLiteral("DesglosedeDinero1"), QStringLiteral("DesglosedeDinero1Click"), conEmpresa, abrir(QStringLiteral("TFrmConfDinero")));
    // One command per code-table row. The row is captured by value, so each command keeps its own
    // title, section and width.
    for (const CodigoPreviRed &c : CodigosPreviRed()) {
        agrega(c.item, c.item + QStringLiteral("Click"), {}, [this, c] {
            PeticionPantalla p = peticion(QStringLiteral("TFrmModCodPreviRed"), c.titulo);
            p.seccion = c.seccion;
            p.ancho = c.ancho;
            abre(p);
        });
    }
    agrega(QStringLiteral("Contrasea1"), QStringLiteral("Contrasea1Click"), {}, [this] {
        abre(peticion(QStringLiteral("Tfrmusuarios"), QStringLiteral("Mantención de Usuarios")));
    });
    agrega(QStringLiteral("ConfigurarTextos1"), QStringLiteral("ConfigurarTextos1Click"), {}, abrir(QStringLiteral("TFrmConfTextos")));
    agrega(QStringLiteral("EliminarSobregiro1"), QStringLiteral("EliminarSobregiro1Click"), {}, abrir(QStringLiteral("TFrmElimSobreGiro")));
    agrega(QStringLiteral("ParmetrosdeRed1"), QStringLiteral("ParmetrosdeRed1Click"), {}, [this] {
        abre(peticion(QStringLiteral("TFrmGenerales"), {}, QStringLiteral("*")));
    });

    // "A&yuda"
    agrega(QStringLiteral("Indice1"), QStringLiteral("Indice1Click"), {}, [this] { MuestraAyuda(m_ventana); });
    agrega(QStringLiteral("Buscarayudasobre1"), QStringLiteral("Buscarayudasobre1Click"), {}, [this] { MuestraAyuda(m_ventana); });
    agrega(QStringLiteral("ConfiguracinRegional1"), QStringLiteral("ConfiguracinRegional1Click"), {}, abrir(QStringLiteral("TFrmAyconfReg")));
    // The about box receives the version text as the request's text.
    agrega(QStringLiteral("Acercade1"), QStringLiteral("Acercade1Click"), {}, [this] {
        abre(peticion(QStringLiteral("TAboutBox"), {}, inicio::VersionPrevired));
    });

    // Tool buttons: those with a handler of their own, then those that run
    // a menu item's handler.
    agrega(QStringLiteral("TBtnLiquidaciones"), QStringLiteral("LiquiSueldos1Click"),
           {P::HayEmpresaActiva, P::ValidaUFyUTM, P::LeeIndicadores, P::HayPersonal, P::SeccionConPersonal}, liquidaciones);
    m_entradas[QStringLiteral("TBtnLiquidaciones")].permiso = QStringLiteral("Liquidacionesdesueldo1");
    // The planillas button and the electronic-file button are both checked under the "Planillas1"
    // permission, which is a permission key only and has no entry here.
    agrega(QStringLiteral("btplanillas"), QStringLiteral("btplanillasClick"), {}, [this] { muestraPlanillas(); });
    m_entradas[QStringLiteral("btplanillas")].permiso = QStringLiteral("Planillas1");
    agrega(QStringLiteral("SBtPreviRed"), QStringLiteral("SBtPreviRedClick"), declaracion + QList<P>{P::CodigosPreviRed},
           [this] { generaArchivoElectronico(); });
    m_entradas[QStringLiteral("SBtPreviRed")].permiso = QStringLiteral("Planillas1");
    agrega(QStringLiteral("TBtnWeb"), QStringLiteral("TBtnWebClick"), {}, [this] {
        if (abreUrl)
            abreUrl(kPaginaWeb);
    });
    // These buttons share everything with their menu items, so plain aliases are enough.
    alias(QStringLiteral("TBtnSeccion"), QStringLiteral("Seccin1"));
    alias(QStringLiteral("TBtnPersonal"), QStringLiteral("Personal1"));
    alias(QStringLiteral("TBtnCreaHabDesc"), QStringLiteral("mnuhaberesdescuentos"));
    alias(QStringLiteral("TBtnHabDesc"), QStringLiteral("Haberes1"));
    alias(QStringLiteral("TBtnIsapre"), QStringLiteral("mnuisapre"));
    alias(QStringLiteral("TBtnAfp"), QStringLiteral("mnuafp"));
    alias(QStringLiteral("TBtnCambioMes"), QStringLiteral("CambiodeMes1"));
    alias(QStringLiteral("TBtnActivar"), QStringLiteral("Seleccin1"));
    alias(QStringLiteral("TBtnIngresaEmpresa"), QStringLiteral("Ingreso1"));
    alias(QStringLiteral("TBtnParametros"), QStringLiteral("mnutablasdeParametros"));
    alias(QStringLiteral("TBtnSalir"), QStringLiteral("Salir1"));

    // The month button and the guide's pictures.
    alias(QStringLiteral("LblMes"), QStringLiteral("CierredeMes1"));
    alias(QStringLiteral("Image1"), QStringLiteral("Ingreso1"));
    // Same step as Seleccin1, but passes false, so no unclosed-month warning follows.
    agrega(QStringLiteral("Image2"), QStringLiteral("Image2DblClick"), {P::Empresas}, [this] { activaEmpresa(false); });
    m_entradas[QStringLiteral("Image2")].permiso = QStringLiteral("Seleccin1");
    alias(QStringLiteral("Image3"), QStringLiteral("mnutablasdeParametros"));
    alias(QStringLiteral("Image4a"), QStringLiteral("mnuafp"));
    alias(QStringLiteral("Image4b"), QStringLiteral("mnuisapre"));
    alias(QStringLiteral("Image4c"), QStringLiteral("mnuhaberesdescuentos"));
    alias(QStringLiteral("Image5"), QStringLiteral("Personal1"));
}

// ------------------------------------------------ actions of several steps

void Despachador::activaEmpresa(bool conAviso)
{
    // Nullopt means the screen is not registered and abre already said so, so nothing else
    // happens.
    const std::optional<int> r = abre(QStringLiteral("TFormaSelEmpresa"));
    if (!r)
        return;
    // Only an accepted selection reloads the company; a cancelled one keeps the previous one.
    if (*r == QDialog::Accepted) {
        if (VentanaPrincipal *v = ventanaPrincipal())
            v->CargaEmpresaActivada();
        else
            inicio::CargaEmpresaActiva();
    }
    // The warning also follows a cancelled activation; a company that lost
    // its data has no month to close, only the loss said by its load.
    // A month the company records open for changes is open on purpose, and
    // the period menu the words name is off while it is.
    if (conAviso && precondiciones::DebeAvisarMesSinCerrar() && !EmpresaActivaPerdioBases() && !EnModoMesAnterior(m_ventana)) {
        // The beep sounds just before the warning, so the two always come together.
        servicioMensajes().beep();
        MensajeConTitulo(QStringLiteral("Cierre de Mes"), inicio::TextoAvisoMesesSinCerrar(QDate::currentDate()),
                         TipoMensaje::Informacion);
    }
}

void Despachador::imprimeCaja()
{
    const QString nombre = QStringLiteral("TFrmImprimeCaja");
    // With no screen registered, abre shows its message and the printer dialog never appears.
    if (!m_registro->registrada(nombre)) {
        abre(nombre);
        return;
    }
    // The form prints where the clerk chose, not on the default printer.
    const std::shared_ptr<QPrinter> impresora = dialogoImpresion ? dialogoImpresion() : nullptr;
    // Without the hook, the form gets no printer and one copy. With the hook, a cancelled dialog
    // ends the command.
    if (dialogoImpresion && !impresora)
        return;
    PeticionPantalla p = peticion(nombre, QStringLiteral("Caja de Compensación"), QStringLiteral("IMPRESION"));
    // The copy count comes from what the clerk set in the print dialog.
    p.copias = impresora ? impresora->copyCount() : 1;
    p.impresora = impresora;
    abre(p);
}

void Despachador::certificadoRenta()
{
    // The period and whether its month was open are captured before the screen opens, since its
    // year change moves the period in memory.
    const RPeriodo guardado = estado::Periodo;
    const bool abierto = !estado::CodEmpresa.isEmpty() && !MesCerrado(guardado.AnoNum, guardado.MesNum);
    // Restoration runs after any close of the screen and is skipped only when the screen never
    // opened.
    if (!abre(QStringLiteral("TFrmImprCertificado")))
        return;
    // The month display refreshes only when the period was actually put back.
    if (precondiciones::RestauraPeriodo(guardado, abierto) == precondiciones::RestauracionPeriodo::Restaurado)
        muestraMesActual();
}

// While a past month is reopened, the period menu, month-change button, company selection item,
// activate button and month label are disabled. The menu item's caption switches to "go back".
void FijaModoMesAnterior(QWidget *ventana, bool reabierto)
{
    if (!ventana)
        return;
    for (const char *n : {"Perodo1", "TBtnCambioMes", "Seleccin1", "TBtnActivar"})
        if (auto *a = ventana->findChild<QAction *>(QLatin1String(n)))
            a->setEnabled(!reabierto);
    if (auto *w = ventana->findChild<QWidget *>(QStringLiteral("LblMes")))
        w->setEnabled(!reabierto);
    // The web action is touched only when reopening; leaving the mode does not change it here.
    if (reabierto)
        if (auto *web = ventana->findChild<QAction *>(QStringLiteral("TBtnWeb")))
            web->setEnabled(false);
    // EnModoMesAnterior recognises the mode by comparing this caption, so the two texts must stay
    // identical.
    if (auto *item = ventana->findChild<QAction *>(QStringLiteral("ModificarMesesAnteriores1")))
        item->setText(reabierto ? QStringLiteral("&Volver al Mes Actual") : QStringLiteral("&Modificar Meses Anteriores"));
}

bool EnModoMesAnterior(const QWidget *ventana)
{
    const auto *item = ventana ? ventana->findChild<QAction *>(QStringLiteral("ModificarMesesAnteriores1")) : nullptr;
    // With no window or no such item, the mode is read from the saved return year instead
    // (non-zero means reopened).
    return item ? item->text() == QLatin1String("&Volver al Mes Actual") : estado::AnoRetorno != 0;
}

// Toggles between reopening a past month and going back. The company reloads at the end of both
// branches and also when the dialog is cancelled.
void Despachador::modificaMesesAnteriores()
{
    if (!EnModoMesAnterior(m_ventana)) {
        const std::optional<int> r = abre(QStringLiteral("TFrmModificaMesAnt"));
        // Counts as reopened only when the dialog was accepted and a return year was saved.
        // Accepted with no return year, or rejected, falls to the next branch.
        if (r && *r == QDialog::Accepted && estado::AnoRetorno != 0) {
            FijaModoMesAnterior(m_ventana, true);
        } else if (r) {
            // Nothing was reopened: forget the month the dialog saved, so
            // that closing the program does not close the working month.
            OlvidaMesRetorno();
        }
    } else {
        ::VuelveAlMesActual();
        FijaModoMesAnterior(m_ventana, false);
    }
    cargaEmpresaActiva();
}

void Despachador::respaldaAfpIsapre()
{
    const QString nombre = QStringLiteral("RespaldoAFPeIsapres");
    // The registration check comes before the file dialog, so the clerk is not asked for a file
    // for a screen that cannot open.
    if (!m_registro->registrada(nombre)) {
        abre(nombre);
        return;
    }
    const QString archivo = archivoRespaldo ? archivoRespaldo() : QString();
    // An empty name means the dialog was cancelled, or no hook was set.
    if (archivo.isEmpty())
        return;
    PeticionPantalla p = peticion(nombre);
    p.archivo = archivo;
    // A failed backup is told by the screen itself, once.
    abre(p);
}

void Despachador::recuperaAfpIsapre()
{
    const QString nombre = QStringLiteral("RecuperacionAFPeIsapres");
    if (!m_registro->registrada(nombre)) {
        abre(nombre);
        return;
    }
    const QString archivo = archivoRecuperacion ? archivoRecuperacion() : QString();
    if (archivo.isEmpty())
        return;
    // The archive's last-modified time is what the clerk is shown as the backup date.
    const QDateTime fecha = QFileInfo(archivo).lastModified();
    const QString texto = QStringLiteral("Señor Usuario:\rUd. se dispone a recuperar los datos\rde las AFP e Isapres respaldadas el ")
                          + fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral("\r")
                          + QStringLiteral("Esto reemplazará los datos existentes actualmente en los archivos") + QStringLiteral("\r")
                          + QStringLiteral("de AFP e Isapre de su Sistema, borrándolos y dejando los del respaldo.") + QStringLiteral("\r")
                          + QStringLiteral("¿Seguro de Recuperar los datos?");
    // Only an OK answer goes on to the restore.
    if (MensajeConTitulo(QStringLiteral("¡Atención!"), texto, TipoMensaje::Confirma) != IdOk)
        return;
    PeticionPantalla p = peticion(nombre);
    p.archivo = archivo;
    const std::optional<int> r = abre(p);
    // Success is announced only for a non-zero result. A rejected screen (0) or one that never
    // opened says nothing here.
    if (r && *r != 0)
        Mensaje(QStringLiteral("Respaldo recuperado exitosamente"));
}

void Despachador::muestraPlanillas()
{
    // Does nothing unless both the menu and the display hook are set. The menu always shows at the
    // same fixed point of the window.
    if (menuPlanillas && muestraMenu)
        muestraMenu(menuPlanillas, QPoint(270, 110));
}

void Despachador::generaArchivoElectronico()
{
    if (!menuPlanillas || !muestraMenu)
        return;
    // Only the declaration items show: the contribution form items and their
    // separator are hidden for this pop-up and then given back the
    // visibility they had.
    const QList<QAction *> acciones = menuPlanillas->actions();
    QList<QPair<QAction *, bool>> antes;
    // Hides at most the first eight actions, remembering each one's visibility so an item that was
    // already hidden stays hidden afterwards.
    for (int i = 0; i < acciones.size() && i < 8; ++i) {
        antes.append({acciones[i], acciones[i]->isVisible()});
        acciones[i]->setVisible(false);
    }
    // The visibility is restored only after this call returns, so it is done after the menu has
    // closed.
    muestraMenu(menuPlanillas, QPoint(270, 110));
    for (const auto &a : antes)
        a.first->setVisible(a.second);
}
