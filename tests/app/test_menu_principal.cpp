/*
 * Qt Test suite for the main window's menu, toolbar and command dispatcher, plus keyboard and
 * field-width checks on the program's windows. Most tests build an EntornoPrueba, often the July
 * 2004 company from empresaCompleta, and then either a TFormaPrincipal with instalaMenuPrincipal
 * or a bare Despachador, and run commands by name through ejecuta or by triggering actions.
 * Pantallas replaces every menu screen in the registry with a recorder, so a test can read which
 * screens a command asked for and with what request, and can make a screen change global state
 * through alAbrir. The Despachador's hooks (permiso, abreCentroCosto, dialogoImpresion, abreUrl,
 * muestraMenu, terminaAplicacion) stand in for dialogs, the browser and exit in the same way.
 * Assertions then read the estado globals, the data folders and EntornoPrueba's message log; main
 * either runs the suite or, with "--elimina", deletes a company in a separate process for
 * mesQueNoSePuedeLeer.
 */
#include "app/despachador.h"
#include "app/forma_principal.h"
#include "app/menu_principal.h"
#include "app/ganchos_inicio.h"
#include "app/pantallas.h"
#include "core/ganchos_empresa.h"
#include "core/carpetas.h"
#include "core/empresas.h"
#include "core/mes_abierto.h"
#include "core/periodo_trabajo.h"
#include "core/dialogos_compartidos.h"
#include "core/estado.h"
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/sistema.h"
#include "support/aplicacion_prueba.h"
#include "support/casa_prueba.h"
#include "support/entorno_prueba.h"
#include "support/filas_prueba.h"
#include "support/letras_alt.h"
#include "annual/ui/finiquitos_ventanas.h"
#include "closing/ui/respaldo_ventanas.h"
#include "core/ui/lista_empresas.h"
#include "core/ui/permisos_menu.h"
#include "core/ui/tacceso_form.h"
#include "core/permisos.h"
#include "core/usuarios.h"
#include "core/ui/editor_empresa.h"
#include "masterdata/ui/afp_isapre_ventanas.h"
#include "masterdata/ui/editor_personal.h"
#include "masterdata/ui/tabla_parametros.h"
#include "masterdata/ui/cargas_ventanas.h"
#include "masterdata/ui/contratos_ventanas.h"
#include "masterdata/ui/cuentas_ventanas.h"
#include "masterdata/ui/lista_personal_ventana.h"
#include "masterdata/ui/secciones_ventanas.h"
#include "masterdata/ui/tipos_movimiento_ventanas.h"
#include "masterdata/ui/trabajadores_institucion.h"
#include "movements/ui/ing_anticipos.h"
#include "movements/ui/ing_atrasos.h"
#include "movements/ui/ing_horas_extras.h"
#include "movements/ui/ing_inasistencias.h"
#include "movements/ui/movimientos_mes_ventanas.h"
#include "movements/ui/prestamos_ventanas.h"
#include "annual/ui/renta_anual_ventanas.h"
#include "core/ui/ayuda_paginada.h"
#include "core/ui/cambio_mes.h"
#include "declarations/ui/planilla_electronica_ventana.h"
#include "payroll/ui/imprime_liquidaciones.h"
#include "payroll/ui/opciones_liquidacion_ventanas.h"
#include "platform/report/ui/print_preview.h"
#include "platform/widgets/enter_como_tab.h"
#include "accounting/ui/grafico_centro_costo.h"
#include "book/ui/libro_remuneraciones.h"
#include "contribution_forms/ui/planilla_inp_preimpresa.h"
#include "core/ui/desp_datos.h"
#include "core/ui/fecha_retiro.h"
#include "core/ui/pide_mes.h"
#include "core/ui/tacceso_form.h"
#include "core/ui/tfrm_nomarix_disponibles.h"
#include "core/ui/ventana_centro_costo.h"
#include "masterdata/ui/ayuda_colacion.h"
#include "masterdata/ui/ayuda_parametros.h"
#include "masterdata/ui/calcula_sueldo_bruto.h"
#include "masterdata/ui/rango_fechas.h"
#include "movements/ui/graficos_asistencia.h"
#include "movements/ui/valor_seguro_empleador.h"
#include "payroll/ui/detalle_cheque.h"
#include "payroll/ui/pagos_ventanas.h"
#include "declarations/ui/datos_electronicos_ventana.h"
#include "declarations/ui/datos_previred_ventana.h"
#include "masterdata/ui/hoja_vida_ventana.h"
#include "accounting/ui/ventanas_contables.h"
#include "core/ui/tfrm_generales.h"
#include "declarations/ui/comuna_inp_ventana.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QSet>
#include <QTimer>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTemporaryDir>
#include <QPixmap>
#include <QProcess>
#include <QIcon>
#include <QLineEdit>
#include <QtTest>
#include <tuple>
#include <memory>

namespace {

// Company identifier that empresaCompleta stores in estado::Empresa.RutEmpresa and binds as
// rut_empr of the month's fijos row, so the parameter row belongs to the active company.
const QString kRut = QStringLiteral("96123456-7");
// Text that guarded commands show when no company is active; cadenas checks that the last message
// contains it, and imagenesDeLaGuia expects it followed by one more sentence.
const QString kSinEmpresa = QStringLiteral("Para ingresar a esta opción, debe haber una Empresa activa.");

// The month screen accepted on March of 2004, from July: March is open
// for changes and the company goes back to July.
void reabreMarzo(const PeticionPantalla &)
{
    // The return month is set to July before the reopening, so that "Volver al Mes Actual" later
    // has a period to go back to; mesesAnteriores checks that a cancelled dialog resets AnoRetorno
    // to 0.
    estado::AnoRetorno = 2004;
    estado::MesRetorno = 7;
    // March gets its month databases and company config before ReabreMesDePrueba records it as
    // reopened from July; afterwards the main window reloads into March (Periodo.MesNum becomes
    // 3).
    CreaBasesDelMes("001", 2004, 3);
    InicializaEmpresaCfg("001", 2004, 3);
    ReabreMesDePrueba("001", RPeriodo::de(2004, 3), RPeriodo::de(2004, 7));
}

// Every screen of the menu registered as a fake that records what it was
// asked; removed again at the end of the test.
struct Pantallas {
    // Every request received, in the order the screens were asked for, including screens opened
    // from inside another screen's alAbrir.
    QList<PeticionPantalla> abiertas;
    // Returned to the command as the dialog's result; tests set QDialog::Rejected to act out a
    // clerk who cancels.
    int resultado = QDialog::Accepted;
    // Optional hook that runs after the request is recorded and before the result is returned,
    // letting a test change state as the real screen would (reabreMarzo, a period change, a nested
    // command).
    std::function<void(const PeticionPantalla &)> alAbrir;

    // Registers one recorder under each name of PantallasDelMenu(); the lambdas capture this, so
    // the object must outlive every command a test runs, and the destructor takes the
    // registrations back out.
    Pantallas()
    {
        for (const QString &n : PantallasDelMenu())
            registroPantallas().registra(n, [this](QWidget *, const PeticionPantalla &p) {
                abiertas.append(p);
                if (alAbrir)
                    alAbrir(p);
                return resultado;
            });
    }
    // Unregisters every name so that later tests, or the real screens that registraPantallas
    // installs, never reach a destroyed Pantallas through a dangling capture.
    ~Pantallas()
    {
        for (const QString &n : PantallasDelMenu())
            registroPantallas().quita(n);
    }
    // Space-joined screen names, for example "TFormaPeriodo TFrmCuentas"; the result is an empty
    // string when nothing opened, which is how cadenas compares it against its "pantallas" column.
    QString nombres() const
    {
        QStringList l;
        for (const auto &p : abiertas)
            l << p.nombre;
        return l.join(' ');
    }
};

// Runs one literal statement without parameters on the database of the given folder.
void ejecutaSql(const QString &carpeta, const QString &sql) { db::Consulta(carpeta, sql).ejecuta(); }

// Company 001 working in July 2004 with complete indicators, affiliated to a
// Mutual and a CCAF, with one employee; the funds and insurers carry codes.
void empresaCompleta()
{
    // The system tables must exist before the company, AFP and Isapre rows can be inserted into
    // them.
    VerificaTablasSistema(estado::CarpetaDatos);
    ejecutaSql(estado::CarpetaDatos, "INSERT INTO empresas (EMP_CODIGO, EMP_NOMBRE) VALUES ('001', 'Comercial Sur')");
    ejecutaSql(estado::CarpetaDatos, "INSERT INTO afp (AFP_CODIGO, COD_PREVIRED) VALUES ('01', '05')");
    ejecutaSql(estado::CarpetaDatos, "INSERT INTO isapre (ISA_CODIGO, COD_PREVIRED) VALUES ('01', '07')");
    // Writes 001 as the active company in the program's config file; the path is built by
    // concatenation, so CarpetaDatos ends in a slash.
    ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").escribeTexto("Empresa", "Codigo", "001");
    // CodEmpresa and Periodo are set before any call to CarpetaMes(), CarpetaEmpresa() or
    // CarpetaPeriodo(), which take no arguments and are only used after this point.
    estado::CodEmpresa = "001";
    estado::Empresa.RutEmpresa = kRut;
    estado::Periodo = RPeriodo::de(2004, 7);
    // mkpath also creates any missing parent folders, so the month folder exists before its tables
    // are created in it.
    QDir().mkpath(CarpetaMes());
    CreaTablasEmpresa(CarpetaEmpresa());
    CreaTablasPeriodo(CarpetaPeriodo());
    CreaTablasMensuales(CarpetaMes());
    InicializaEmpresaCfg("001", 2004, 7);
    // One parameter row for July: cadenas blanks uf for "sinUF", sets utm to '0' for
    // "sinIndicadores" and sets V6 to '0' for "sinMutual", which turns this row into one for a
    // company without a Mutual.
    db::Consulta f(CarpetaMes(), "INSERT INTO fijos (rut_empr, uf, utm, sul_minimo, V5, V6) "
                                 "VALUES (:r, '17000', '29000', '120000', '0.60', '0.95')");
    f.param("r", kRut).ejecuta();
    // The single employee lives in section 1; "sinPersonal" deletes it, and choosing section 2 in
    // cadenas therefore finds no one.
    ejecutaSql(CarpetaMes(), "INSERT INTO personal (PER_NUMRUT, PER_SECCION, PER_APEPAT) VALUES ('00000006-K', '1', 'Soto')");
}

// The windows the keyboard and width checks open, by class ("Tfrmingafpisapre
// AFP": with the mode a word names), on the company of the menu tests.
std::unique_ptr<QWidget> creaVentana(const QString &ventana)
{
    // Set for every window and not only Tfrmingafpisapre: any name ending in "AFP" turns it on, so
    // "TFormaEdAFP" sets it true as well, while "Tfrmingafpisapre Isapre" sets it false.
    estado::ModoAfp = ventana.endsWith("AFP");
    // The class is the word before the first space, for example "Tfrmingafpisapre" from
    // "Tfrmingafpisapre AFP"; a name with no space is returned whole.
    const QString clase = ventana.section(' ', 0, 0);
    if (clase == "TFormaEmpresas") return std::make_unique<TFormaEmpresas>();
    if (clase == "TFormaMntPersonal") return std::make_unique<TFormaMntPersonal>();
    if (clase == "TFormaPrestamos") return std::make_unique<TFormaPrestamos>();
    if (clase == "TFrmListaSeccion") return std::make_unique<TFrmListaSeccion>();
    if (clase == "TFormaCargas") return std::make_unique<TFormaCargas>();
    if (clase == "TFormaMntContratos") return std::make_unique<TFormaMntContratos>();
    if (clase == "TFormaMntHabDesc") return std::make_unique<TFormaMntHabDesc>();
    if (clase == "TFrmCuentas") return std::make_unique<TFrmCuentas>();
    // "01" is the AFP code that empresaCompleta inserted, so the window opens on an existing fund.
    if (clase == "TFrmDesTrabAfp") return std::make_unique<TFrmDesTrabAfp>("01");
    if (clase == "Tfrmingafpisapre") return std::make_unique<Tfrmingafpisapre>();
    if (clase == "Tfrmfiniquitos") return std::make_unique<Tfrmfiniquitos>();
    if (clase == "TFormaEdAFP") return std::make_unique<TFormaEdAFP>();
    if (clase == "TFormaEdIsapre") return std::make_unique<TFormaEdIsapre>();
    // Windows whose constructors need arguments get ones that match the test company: "001" for
    // the company, "07/2004" for the working month, "00000006-K" for its only employee.
    if (clase == "TFormaEdPrestamos") return std::make_unique<TFormaEdPrestamos>(QString(), 0);
    if (clase == "TFrmIngAnticipos") return std::make_unique<TFrmIngAnticipos>();
    if (clase == "TFrmIngAtrasos") return std::make_unique<TFrmIngAtrasos>();
    if (clase == "TFrmIngInasistencias") return std::make_unique<TFrmIngInasistencias>();
    if (clase == "TFrmIngHorasExtras") return std::make_unique<TFrmIngHorasExtras>();
    if (clase == "Tfrmhaberesdescuentos") return std::make_unique<Tfrmhaberesdescuentos>();
    // This entry window needs a movement type, so one is built in place with code, name and kind.
    if (clase == "Tfrmingimpnoimpdesc") {
        TipoMovimiento t;
        t.codigo = "05";
        t.nombre = "BONO";
        t.tipo = "IMPONIBLE";
        return std::make_unique<Tfrmingimpnoimpdesc>(t, "Imponibles", true);
    }
    if (clase == "TFrmBackUp") return std::make_unique<TFrmBackUp>();
    if (clase == "TFrmRestore") return std::make_unique<TFrmRestore>();
    if (clase == "TFormaModEmpresa") return std::make_unique<TFormaModEmpresa>(false, "001");
    if (clase == "TFormaEdPersonal") return std::make_unique<TFormaEdPersonal>();
    if (clase == "Tfrmtablaparametros") return std::make_unique<Tfrmtablaparametros>();
    if (clase == "TFrmIngresoSeccion") return std::make_unique<TFrmIngresoSeccion>(1, QString());
    if (clase == "TFrmIngCuenta") return std::make_unique<TFrmIngCuenta>();
    if (clase == "TFormaEdTipMov") return std::make_unique<TFormaEdTipMov>(false, QString(), QString());
    if (clase == "TFrmEdContrato") return std::make_unique<TFrmEdContrato>("MODIFICA", QString(), QDate(), "Nuevo Contrato");
    if (clase == "TFrmFiniquito") return std::make_unique<TFrmFiniquito>(true, "MODIFICA");
    if (clase == "TFrmImprCertificado") return std::make_unique<TFrmImprCertificado>();
    if (clase == "TFormaPeriodo") return std::make_unique<TFormaPeriodo>();
    if (clase == "TFrmCCAFAraucana") return std::make_unique<TFrmCCAFAraucana>();
    if (clase == "TFrmImprimeUnoPag") return std::make_unique<TFrmImprimeUnoPag>();
    if (clase == "TFrmLiq_Avanzado") return std::make_unique<TFrmLiq_Avanzado>();
    if (clase == "TFrmPrintPreview") return std::make_unique<TFrmPrintPreview>();
    if (clase == "TFrmCtasSistema") return std::make_unique<TFrmCtasSistema>();
    if (clase == "TFrmIngComuna") return std::make_unique<TFrmIngComuna>();
    if (clase == "TFrmGenerales") return std::make_unique<TFrmGenerales>();
    if (clase == "TFrmSelCta") return std::make_unique<TFrmSelCta>();
    // Windows that only another window opens, beyond a list's editors.
    if (clase == "TFrmAyudaColMov") return std::make_unique<TFrmAyudaColMov>();
    if (clase == "TFrmCalSueldoBruto") return std::make_unique<TFrmCalSueldoBruto>("0.6");
    if (clase == "TFrmCfg_Grafico") return std::make_unique<movimientos::TFrmCfg_Grafico>("INASISTENCIAS");
    if (clase == "TFrmConfigPagina") return std::make_unique<TFrmConfigPagina>(TFrmConfigPagina::Modo::Liquidacion);
    if (clase == "TFrmContratoTipo") return std::make_unique<TFrmContratoTipo>();
    if (clase == "TFrmCrearArchivo") return std::make_unique<TFrmCrearArchivo>();
    if (clase == "TFrmDespDatos") return std::make_unique<TFrmDespDatos>();
    if (clase == "TFrmDetPrest") return std::make_unique<TFrmDetPrest>("07/2004", 10000);
    if (clase == "TFrmDetalleCheque") return std::make_unique<TFrmDetalleCheque>();
    if (clase == "TFrmFechaHaber") return std::make_unique<TFrmFechaHaber>();
    if (clase == "TFrmFiniquitoTipo") return std::make_unique<TFrmFiniquitoTipo>();
    if (clase == "TFrmFormato") return std::make_unique<TFrmFormato>();
    if (clase == "TFrmGrafCentroCosto") return std::make_unique<TFrmGrafCentroCosto>();
    if (clase == "TFrmImpCheques") return std::make_unique<TFrmImpCheques>();
    if (clase == "TFrmImpTrabSeccion") return std::make_unique<TFrmImpTrabSeccion>(1, "VENTAS");
    if (clase == "TFrmInfoSegdesempleo") return std::make_unique<TFrmInfoSegdesempleo>();
    if (clase == "TFrmJornada") return std::make_unique<TFrmJornada>(QString());
    if (clase == "TFrmMensaje") return std::make_unique<TFrmMensaje>();
    if (clase == "TFrmNomarix_Disponibles")
        return std::make_unique<TFrmNomarix_Disponibles>(nullptr, [] { return QStringList(); });
    if (clase == "TFrmNuevosCodAfp") return std::make_unique<TFrmNuevosCodAfp>();
    if (clase == "TFrmRango_Fechas") return std::make_unique<TFrmRango_Fechas>();
    if (clase == "TFrmTipoPrest") return std::make_unique<TFrmTipoPrest>();
    if (clase == "TFrmValorSeguroEmpleador") return std::make_unique<TFrmValorSeguroEmpleador>("00000006-K");
    if (clase == "TFrmVenCentroCosto") return std::make_unique<TFrmVenCentroCosto>();
    if (clase == "TFrm_Fecha_Retiro") return std::make_unique<TFrm_Fecha_Retiro>();
    if (clase == "TFrm_Pide_Mes") return std::make_unique<TFrm_Pide_Mes>();
    if (clase == "TFrm_Seleccion_Trabajadores") return std::make_unique<TFrm_Seleccion_Trabajadores>();
    if (clase == "Tfrmfolea") return std::make_unique<Tfrmfolea>();
    if (clase == "Tfrmgratificacionanual") return std::make_unique<Tfrmgratificacionanual>();
    if (clase == "TAccesoForm") return std::make_unique<TAccesoForm>();
    if (clase == "TFrmDatosPreviRed") return std::make_unique<TFrmDatosPreviRed>();
    if (clase == "TFrmDatosCcaf1") return std::make_unique<TFrmDatosCcaf1>();
    if (clase == "TFrmDatosCcafLA") return std::make_unique<TFrmDatosCcafLA>();
    if (clase == "TFrmDatosINP") return std::make_unique<TFrmDatosINP>();
    if (clase == "TFrmIngFormato") return std::make_unique<TFrmIngFormato>("1", 1, "10", "20");
    if (clase == "TFrmHojaVida")
        return std::make_unique<TFrmHojaVida>("00000006-K", [] { return personal::DatosHojaVida{}; });
    if (clase == "TFrmVista_Liquidacion_Texto") return std::make_unique<TFrmVista_Liquidacion_Texto>("LIQUIDACION");
    if (clase == "TFrmAyudaParametros") return std::make_unique<TFrmAyudaParametros>("Ayuda", "texto", 200, 300);
    if (clase == "VentanaAyudaPaginada")
        return std::make_unique<VentanaAyudaPaginada>("Ayuda", QList<VentanaAyudaPaginada::Pagina>{{"Uno", "texto"}}, 50, 50);
    // Unknown names give nullptr; every caller checks the pointer with QVERIFY2 and the name, so a
    // misspelled data row fails and names itself.
    return nullptr;
}

// The Alt letters shared within one window, and within each page of its
// tabbed parts as a clerk sees them.
QStringList letrasRepetidasPorPagina(QWidget *w)
{
    // The window is first checked as it shows, and then each page of every tab widget is selected
    // in turn. Repeats found on a page are prefixed with that page's tab text, so a repeat on the
    // "Datos" page reads "Datos: M: …". The tab widgets are left on their last page.
    QStringList repetidas = LetrasAltRepetidas(w);
    for (QTabWidget *paginas : w->findChildren<QTabWidget *>())
        for (int i = 0; i < paginas->count(); ++i) {
            paginas->setCurrentIndex(i);
            for (const QString &r : LetrasAltRepetidas(w))
                repetidas << paginas->tabText(i) + ": " + r;
        }
    // Drops entries found identically more than once, such as the same prefixed repeat found again
    // while walking another tab widget.
    repetidas.removeDuplicates();
    return repetidas;
}

// Every window of the program that shows while it lives: its Alt letters
// checked, then closed as the clerk would give it up. In the first window a
// command opens, "&Agregar" and "&Modificar" are pressed once, so that the
// editors reached only from a list are checked too. Qt's own dialogs are
// closed unchecked.
class RecorridoVentanas : public QObject {
public:
    QStringList vistas;      // the classes checked, in order
    QStringList repetidas;   // "Clase (título): M: &Modificar | E&mail"

    // Filtering at application level lets the walk see the Show event of every widget the commands
    // create; the destructor removes the filter, so the object must live through the whole walk.
    RecorridoVentanas() { qApp->installEventFilter(this); }
    ~RecorridoVentanas() override { qApp->removeEventFilter(this); }

protected:
    // Reacts only to Show events of top-level windows and dialogs and skips the main window; it
    // always returns false, so the event still reaches the widget.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::Show || !objeto->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(objeto);
        const Qt::WindowType tipo = w->windowType();
        if (!w->isWindow() || (tipo != Qt::Window && tipo != Qt::Dialog) || qobject_cast<TFormaPrincipal *>(w))
            return false;
        // The check is queued with w as the timer's context: it runs once the show has finished
        // (inside a modal dialog's own event loop, too), and Qt drops it if w is destroyed first.
        QTimer::singleShot(0, w, [this, w] { revisa(w); });
        return false;
    }

private:
    // Skips windows already hidden, windows whose check is still running further up the stack (a
    // nested show can queue them again), and everything after 1000 checks so that a window
    // reopening itself cannot loop forever.
    void revisa(QWidget *w)
    {
        if (!w->isVisible() || m_enCurso.contains(w) || ++m_revisadas > 1000)
            return;
        // m_enCurso is a stack of the windows being checked; a size of 1 means the outermost
        // window, the one the command opened, and only that window gets its Agregar and Modificar
        // pressed.
        m_enCurso << w;
        // The button clicks and processEvents below can delete w, so liveness is tracked through a
        // QPointer and not the raw pointer.
        QPointer<QWidget> vive(w);
        if (!FiltroEnterComoTab::esVentanaAjena(w)) {
            const QString clase = QString::fromLatin1(w->metaObject()->className());
            vistas << clase;
            for (const QString &r : letrasRepetidasPorPagina(w))
                repetidas << clase + " (" + w->windowTitle() + "): " + r;
            for (const char *nombre : {"btnAgregar", "btnModificar"}) {
                auto *boton = m_enCurso.size() == 1 ? w->findChild<QAbstractButton *>(nombre) : nullptr;
                // Hidden or disabled buttons are skipped, since a clerk could not press them
                // either; a list without one of the two buttons just moves on.
                if (!boton || !boton->isVisibleTo(w) || !boton->isEnabled())
                    continue;
                // A modal editor opened by this click is checked and rejected by its own queued
                // revisa inside its exec loop, and only then does control come back here.
                boton->click();
                // A window the button showed without waiting is checked now.
                QCoreApplication::processEvents();
                if (!vive)
                    break;
            }
        }
        // Removed from the stack before closing, so that a Show of the same widget later on is
        // checked again rather than ignored.
        m_enCurso.removeOne(w);
        if (!vive)
            return;
        // Dialogs end with done(Rejected), so an exec() waiting on them returns and nothing the
        // dialog holds is accepted; plain windows are closed.
        if (auto *d = qobject_cast<QDialog *>(w))
            d->done(QDialog::Rejected);
        else
            w->close();
    }

    // Windows whose check is in progress, outermost first.
    QList<QWidget *> m_enCurso;
    // Counts started checks against the limit of 1000.
    int m_revisadas = 0;
};

} // namespace

// Each private slot is a Qt Test function; a slot ending in _data supplies the rows for the slot
// of the same name, which reads them with QFETCH.
class TestMenuPrincipal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void estructura();
    void estadoInicial();
    void iconosDelTema();
    void codigosPreviRed_data();
    void codigosPreviRed();
    void cadenas_data();
    void cadenas();
    void pantallaSinRegistrar();
    void seccionDeCadaComando();
    void permiso_data();
    void permiso();
    void permisoEnLosControles();
    void imagenesDeLaGuia();
    void webYSalir();
    void archivoElectronicoMuestraSoloDeclaraciones();
    void menusDelMes();
    void gratificacion();
    void impresionCaja_data();
    void impresionCaja();
    void mesesAnteriores();
    void mesesAnterioresConUsuario_data();
    void mesesAnterioresConUsuario();
    void mesReabiertoEnOtraVentana();
    void derechoRetiradoDuranteLaCorrida();
    void certificadoRestauraElPeriodo();
    void activarEmpresa_data();
    void activarEmpresa();
    void mesQueNoSePuedeLeer_data();
    void mesQueNoSePuedeLeer();
    void letrasAltDelMenu();
    void letrasAltDeLasVentanas_data();
    void letrasAltDeLasVentanas();
    void modificarConAltM_data();
    void modificarConAltM();
    void enterPasaLosBotonesDeCampo_data();
    void enterPasaLosBotonesDeCampo();
    void anchoDeColumna_data();
    void anchoDeColumna();
    void camposDeTextoComoSuColumna_data();
    void camposDeTextoComoSuColumna();
    void letrasAltDeCadaVentanaDelPrograma();
    void cadaBotonConSuLetra_data();
    void cadaBotonConSuLetra();
    void excelProponeDocumentos_data();
    void excelProponeDocumentos();
};

// Runs once before all tests: QStandardPaths test mode sends standard locations to test folders,
// and the program's required regional configuration is written.
void TestMenuPrincipal::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    os::EscribeConfigRegional(os::ConfigRegionalRequerida());
}

void TestMenuPrincipal::estructura()
{
    EntornoPrueba e;
    TFormaPrincipal w;
    // Installs the menu, toolbar and dispatcher into w and returns the bar, which must be the
    // window's own menuBar().
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    QCOMPARE(w.menuBar(), m);
    QCOMPARE(m->objectName(), QString("MenuPrincipal"));

    QStringList superiores;
    for (QAction *a : m->actions())
        superiores << a->text();
    QCOMPARE(superiores, QStringList({"&Archivos", "&Movimientos", "&Informes", "&Empresas", "&Período", "&Herramientas",
                                      "&Opciones", "A&yuda"}));

    // Separators are skipped and hidden items are marked "(oculto)", so the comparison pins both
    // the order and which items start hidden.
    QStringList planillas;
    for (QAction *a : m->itemDeMenu("Planillas1")->menu()->actions())
        if (!a->isSeparator())
            planillas << a->objectName() + (a->isVisible() ? "" : "(oculto)");
    QCOMPARE(planillas.join(' '),
             QString("PlaAfp PlaIsapre PlaInp ImprimirPlanillaINP1(oculto) PlaMutual PlaCaja ImpresinCajadeCompesacin1(oculto) "
                     "PreviRed2 CotizElectrnicaCCAFLaAraucana1(oculto) CotizElectrnicaINP1(oculto) "
                     "CotizElectrnicaCCAFLosAndes1(oculto) ArchivoparaCertifDirdelTrabajo1"));
    // The pop-up repeats them, the contribution forms first, then a separator.
    const QList<QAction *> popup = m->menuPlanillas()->actions();
    // The pop-up holds seven contribution items (indices 0 to 6), then the separator at 7, then
    // the file items from 8; its PreviRed item and the menu's PreviRed2 are different actions
    // whose captions differ in the capital of "Archivo".
    QVERIFY(popup.at(7)->isSeparator());
    QCOMPARE(popup.at(0)->text(), QString("&AFP"));
    QCOMPARE(popup.at(8)->text(), QString("&PreviRed (Crear archivo)"));
    QCOMPARE(m->accion("PreviRed2")->text(), QString("&PreviRed (Crear Archivo)"));

    // Fixed shortcuts: Ctrl+S exits, Ctrl+A opens company activation, Ctrl+M changes the month.
    QCOMPARE(m->accion("Salir1")->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(m->accion("Seleccin1")->shortcut(), QKeySequence("Ctrl+A"));
    // The item "Activar Empresa" sends the clerk to when no company exists.
    QCOMPARE(m->accion("Ingreso1")->text(), QString("&Ingresar Empresa"));
    QVERIFY(m->itemDeMenu("Empresas1")->menu()->actions().contains(m->accion("Ingreso1")));
    QCOMPARE(m->accion("CierredeMes1")->text(), QString("C&ambio de Mes"));
    QCOMPARE(m->accion("CierredeMes1")->shortcut(), QKeySequence("Ctrl+M"));
    QVERIFY(!m->accion("ReportedeGastos1")->isVisible());
    QVERIFY(!m->accion("CierreGeneral1")->isVisible());
    // TBtnPersonal exists only on the toolbar: itemDeMenu finds nothing for it, while accion still
    // returns it further down.
    QVERIFY(m->itemDeMenu("TBtnPersonal") == nullptr);

    // Fifteen buttons in order, before the spacer and the month button.
    QStringList hints;
    // Reads toolbar actions until the "RellenoBarra" spacer; the month button after it is left
    // out. The trailing spaces in two tooltips are part of the expected text.
    for (QAction *a : w.barraHerramientas()->actions()) {
        if (a->objectName() == "RellenoBarra")
            break;
        hints << a->toolTip();
    }
    QCOMPARE(hints, QStringList({"Maestro de Secciones", "Ingreso de Personal", "Crear Haberes y Descuentos",
                                 "Ingreso Haberes y Descuentos ", "Ingreso de Isapres", "Ingreso de A.F.P.",
                                 "Liquidaciones de Sueldos", "Planillas", "Cierre de Mes", "Activar Empresa",
                                 "Ingresar Empresas ", "Tabla de Parámetros", "Generar archivo electrónico",
                                 "Velmora en la Web", "Salir del Sistema"}));
    QCOMPARE(m->accion("TBtnPersonal")->statusTip(),
             QString("Permite agregar, modificar y eliminar datos de los trabajadores de la Empresa seleccionada"));
}

void TestMenuPrincipal::iconosDelTema()
{
    // A small freedesktop theme holding every name the bar asks for.
    QTemporaryDir temas;
    // Every icon name the toolbar asks the theme for; each one gets a 16×16 red PNG under a single
    // fixed-size directory declared in index.theme.
    const QStringList nombres = {"folder", "contact-new", "document-new", "x-office-spreadsheet",
                                 "x-office-address-book", "x-office-document", "x-office-calendar", "go-jump",
                                 "list-add", "preferences-system", "document-send", "internet-web-browser",
                                 "application-exit"};
    QDir(temas.path()).mkpath("prueba/16x16/actions");
    QFile indice(temas.filePath("prueba/index.theme"));
    QVERIFY(indice.open(QIODevice::WriteOnly));
    indice.write("[Icon Theme]\nName=prueba\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    indice.close();
    QPixmap punto(16, 16);
    punto.fill(Qt::red);
    for (const QString &n : nombres)
        QVERIFY(punto.save(temas.filePath("prueba/16x16/actions/" + n + ".png")));
    // The current theme and search paths are saved here and set back at the end, so that later
    // tests see the platform's icons.
    const QStringList rutasAntes = QIcon::themeSearchPaths();
    const QString temaAntes = QIcon::themeName();
    QIcon::setThemeSearchPaths({temas.path()});
    QIcon::setThemeName("prueba");

    EntornoPrueba e;
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    const QList<QPair<QString, QString>> esperados = {
        {"TBtnPersonal", "contact-new"},        {"TBtnLiquidaciones", "x-office-document"},
        {"TBtnCambioMes", "x-office-calendar"}, {"TBtnParametros", "preferences-system"},
        {"SBtPreviRed", "document-send"},       {"TBtnWeb", "internet-web-browser"},
        {"TBtnSalir", "application-exit"},
    };
    // QIcon::name() returns the theme name an icon was built from, so each button must have asked
    // for exactly that name.
    for (const auto &[boton, icono] : esperados)
        QCOMPARE(m->accion(boton)->icon().name(), icono);
    QIcon::setThemeName(temaAntes);
    QIcon::setThemeSearchPaths(rutasAntes);
}

void TestMenuPrincipal::estadoInicial()
{
    EntornoPrueba e;
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    for (QAction *superior : m->actions()) {
        // With no company, only the Archivos and Ayuda top menus are enabled; items such as PlaAfp
        // or TipoPago1 can still read enabled under a disabled parent, because each action keeps
        // its own flag.
        const bool libre = superior->objectName() == "Archivos1" || superior->objectName() == "Ayuda1";
        QCOMPARE(superior->isEnabled(), libre);
    }
    QVERIFY(m->accion("Salir1")->isEnabled());
    QVERIFY(!m->accion("Personal1")->isEnabled());
    QVERIFY(!m->accion("Seleccin1")->isEnabled());
    QVERIFY(m->accion("Acercade1")->isEnabled());
    QVERIFY(m->accion("PlaAfp")->isEnabled());
    QVERIFY(m->accion("TipoPago1")->isEnabled());
    QVERIFY(!m->accion("Planillas1")->isEnabled());
    // On the toolbar, only the web and exit buttons work before a company is chosen.
    for (QAction *b : w.barraHerramientas()->actions()) {
        if (b->objectName() == "RellenoBarra")
            break;
        QCOMPARE(b->isEnabled(), b->objectName() == "TBtnWeb" || b->objectName() == "TBtnSalir");
    }
}

void TestMenuPrincipal::codigosPreviRed_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<QString>("titulo");
    // Each row gives a menu item, its caption, and the section, width and title that the single
    // screen TFrmModCodPreviRed receives for it.
    QTest::newRow("tipo de pago") << "TipoPago1" << "Tipo &Pago" << "TipoPago" << 2 << "Modifica Tipo de Pago";
    QTest::newRow("tipo de trabajador") << "TipodeTrabajador1" << "&Tipo de Trabajador" << "Tipo Trabajador" << 1 << "Modifica Tipo de Trabajador";
    QTest::newRow("movimiento") << "MovimientoPersonal1" << "&Movimiento Personal" << "Movimiento Personal" << 2 << "Modifica Movimiento Personal";
    QTest::newRow("tramo") << "TramoAsignacinFamiliar1" << "Tramo &Asignación Familiar" << "Tramo Familiar" << 1 << "Modifica Tramo Familiar";
    QTest::newRow("afp") << "CdigosdeAFP1" << "&Códigos de AFP" << "Nombre AFP" << 2 << "Modifica AFP";
    QTest::newRow("isapres") << "CdigosdeIsapres1" << "Códigos de &Isapres" << "Isapres" << 2 << "Modifica Isapres";
    QTest::newRow("ccaf") << "NombreCCAF1" << "&Nombre CCAF" << "CCAF" << 2 << "Modifica CCAF";
    QTest::newRow("mutual") << "NombreMutualdeSeguridad1" << "Nombre Mutual de &Seguridad" << "Mutual" << 2 << "Modifica Mutual de Seguridad";
    QTest::newRow("cajas") << "CdigosdeCajas1" << "Códigos de Cajas ex &Régimen" << "Codigo Caja" << 4 << "Modifica Cajas Ex Régimen";
    QTest::newRow("apv") << "NombreInstitucinAPVAutorizadas1" << "Nombre Institución AP&V Autorizadas" << "APV" << 3 << "Modifica APV";
}

void TestMenuPrincipal::codigosPreviRed()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, seccion);
    QFETCH(int, ancho);
    QFETCH(QString, titulo);
    EntornoPrueba e;
    Pantallas p;
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    QAction *a = m->itemDeMenu(item);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    // The parent item's caption is pinned with its accent as shown.
    QCOMPARE(m->itemDeMenu("MdificarCdigosPreviRed1")->text(), QString("&Módificar Códigos PreviRed"));
    a->trigger();   // no conditions: works without a company
    // Exactly one request, always to the same screen; only its parameters tell the items apart.
    QCOMPARE(p.abiertas.size(), 1);
    QCOMPARE(p.abiertas[0].nombre, QString("TFrmModCodPreviRed"));
    QCOMPARE(p.abiertas[0].seccion, seccion);
    QCOMPARE(p.abiertas[0].ancho, ancho);
    QCOMPARE(p.abiertas[0].titulo, titulo);
    QVERIFY(e.mensajes().mostrados.isEmpty());
}

void TestMenuPrincipal::cadenas_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("escenario");
    QTest::addColumn<QString>("mensaje");   // in the last message; empty: none at all
    QTest::addColumn<QString>("pantallas"); // screens opened, in order

    // The first row is the toolbar button, which shares the item's checks but reaches them through
    // its own handler.
    QTest::newRow("botón liquidaciones sin empresa") << "TBtnLiquidaciones" << "sinEmpresa" << kSinEmpresa << "";
    // Handlers that check the month's parameter row first still say why
    // they stop when no company is active.
    for (const char *c : {"Liquidacionesdesueldo1", "PlaAfp", "PlaIsapre", "PlaInp", "ImprimirPlanillaINP1", "PlaMutual",
                          "PlaCaja", "Imprimir1", "MutualdeSeguridad1"})
        QTest::addRow("%s sin empresa", c) << c << "sinEmpresa" << kSinEmpresa << "";
    // A month without a UF value explains why and then opens the parameter table so the clerk can
    // enter it.
    QTest::newRow("liquidaciones sin UF") << "Liquidacionesdesueldo1" << "sinUF"
                                          << "Recuerde ingresar el valor de la UF y UTM" << "Tfrmtablaparametros";
    QTest::newRow("liquidaciones sin indicadores") << "TBtnLiquidaciones" << "sinIndicadores" << "Los indicadores: UF, UTM" << "";
    QTest::newRow("libro sin personal") << "LibroRemu" << "sinPersonal" << "No existen Trabajadores en archivo de Personal" << "";
    QTest::newRow("liquidaciones sección vacía") << "Liquidacionesdesueldo1" << "seccionVacia" << "No hay datos para esta Sección" << "";
    QTest::newRow("certificado DT sección vacía") << "ArchivoparaCertifDirdelTrabajo1" << "seccionVacia" << "No hay datos para esta Sección" << "";
    // The AFP form goes on with a section that has no employees, while the payroll stops on it
    // with a message.
    QTest::newRow("planilla AFP sección vacía sigue") << "PlaAfp" << "seccionVacia" << "" << "TFrmImprPlanillas";
    QTest::newRow("liquidaciones sección cancelada") << "Liquidacionesdesueldo1" << "seccionCancelada" << "" << "";
    QTest::newRow("liquidaciones completo") << "Liquidacionesdesueldo1" << "completo" << "" << "TFrmImprimeUnoPag";
    QTest::newRow("mutual sin afiliación") << "PlaMutual" << "sinMutual" << "Esta empresa no está Afiliada a una Mutual" << "";
    QTest::newRow("mutual del pop-up sin afiliación") << "MutualdeSeguridad1" << "sinMutual" << "Esta empresa no está Afiliada a una Mutual" << "";
    QTest::newRow("mutual completo") << "PlaMutual" << "completo" << "" << "TFrmImprimeMutual";
    // A fund without a PreviRed code explains why and opens the AFP/Isapre list where the code is
    // entered.
    QTest::newRow("previred con AFP sin código") << "PreviRed2" << "afpSinCodigo" << "para todas las AFP" << "Tfrmingafpisapre";
    QTest::newRow("previred completo") << "PreviRed1" << "completo" << "" << "TFrmPreviRed";
    QTest::newRow("botón archivo electrónico sin empresa") << "SBtPreviRed" << "sinEmpresa" << kSinEmpresa << "";
    QTest::newRow("personal sin empresa") << "Personal1" << "sinEmpresa" << kSinEmpresa << "";
    QTest::newRow("imagen de personal") << "Image5" << "completo" << "" << "TFormaMntPersonal";
    QTest::newRow("anticipos sin personal") << "Anticipos1" << "sinPersonal" << "No hay personal para asignar movimientos" << "";
    QTest::newRow("anticipos completo") << "Anticipos1" << "completo" << "" << "TFrmIngAnticipos";
    // The complete company has printed no payroll yet, so cheque printing refuses with the reason.
    QTest::newRow("cheques sin liquidaciones") << "ImpresindeCheques1" << "completo" << "debe primero imprimir sus correspondientes remuneraciones" << "";
    QTest::newRow("contrato sin personal") << "Contrato1" << "sinPersonal" << "No existen Trabajadores en archivo de Personal" << "";
    QTest::newRow("botón de mes sin empresa") << "LblMes" << "sinEmpresa" << kSinEmpresa << "";
    QTest::newRow("botón de mes") << "LblMes" << "completo" << "" << "TFormaPeriodo";
    // July 2004 is an open month long past, so the closing screen opens with no warning.
    QTest::newRow("cierre de mes pasado") << "TBtnCambioMes" << "completo" << "" << "TFrmCierre";
    QTest::newRow("gráfico sin centros de costo") << "GraficarCentrodeCostos1" << "completo" << "No existe Centro de Costos" << "";
    // Accounts ask for no company at all, so they open even in the empty system.
    QTest::newRow("cuentas sin condiciones") << "Cuentas1" << "sinEmpresa" << "" << "TFrmCuentas";
    QTest::newRow("parámetros") << "Image3" << "completo" << "" << "Tfrmtablaparametros";
}

void TestMenuPrincipal::cadenas()
{
    QFETCH(QString, comando);
    QFETCH(QString, escenario);
    QFETCH(QString, mensaje);
    QFETCH(QString, pantallas);
    EntornoPrueba e;
    Pantallas p;
    // Only the system tables exist; no company is active.
    if (escenario == "sinEmpresa") {
        VerificaTablasSistema(e.carpeta());
    } else {
        empresaCompleta();
        if (escenario == "sinUF")
            ejecutaSql(CarpetaMes(), "UPDATE fijos SET uf = ''");
        else if (escenario == "sinIndicadores")
            ejecutaSql(CarpetaMes(), "UPDATE fijos SET utm = '0'");
        else if (escenario == "sinPersonal")
            ejecutaSql(CarpetaMes(), "DELETE FROM personal");
        else if (escenario == "sinMutual")
            ejecutaSql(CarpetaMes(), "UPDATE fijos SET V6 = '0'");
        else if (escenario == "afpSinCodigo")
            ejecutaSql(e.carpeta(), "UPDATE afp SET COD_PREVIRED = NULL");
        else if (escenario == "seccionVacia" || escenario == "seccionCancelada") {
            // Two sections give the selector something to offer; the only employee is in section
            // 1, so choosing section 2 leaves the report empty.
            ejecutaSql(CarpetaEmpresa(), "INSERT INTO seccion (SEC_CODIGO, SEC_NOMBRE) VALUES (1, 'Ventas')");
            ejecutaSql(CarpetaEmpresa(), "INSERT INTO seccion (SEC_CODIGO, SEC_NOMBRE) VALUES (2, 'Bodega')");
        }
    }
    // A dispatcher with no window, using the registry that Pantallas filled.
    Despachador d;
    int selectores = 0;
    // Replaces the section selector dialog: "seccionCancelada" cancels it, "seccionVacia" accepts
    // with section 2, and any other scenario accepts the second form with no section; each call is
    // counted.
    d.abreCentroCosto = [&] {
        ++selectores;
        if (escenario == "seccionCancelada")
            dialogos::CancelaCentroCosto();
        else if (escenario == "seccionVacia")
            dialogos::AceptaCentroCosto(true, 2);
        else
            dialogos::AceptaCentroCosto(false, std::nullopt);
    };
    const bool corrio = d.ejecuta(comando);
    QCOMPARE(p.nombres(), pantallas);
    // When no screen is expected, ejecuta must report that the command did not run; when screens
    // open, its result is not checked.
    if (pantallas.isEmpty())
        QVERIFY(!corrio);
    // The last message is printed on failure, so an unexpected text shows up in the test log.
    if (mensaje.isEmpty())
        QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
    else
        QVERIFY2(e.mensajes().ultimo().contains(mensaje), qPrintable(e.mensajes().ultimo()));
    // The selector is reached only in the scenarios that inserted sections; with no section rows,
    // commands that reach it in those scenarios go on without asking.
    QCOMPARE(selectores > 0, escenario.startsWith("seccion"));
}

void TestMenuPrincipal::pantallaSinRegistrar()
{
    EntornoPrueba e;
    // An empty registry: no screen name resolves.
    RegistroPantallas vacio;
    Despachador d(nullptr, &vacio);
    // A known command whose screen is missing still counts as run and tells the clerk the option
    // is under construction.
    QVERIFY(d.ejecuta("Cuentas1"));
    QCOMPARE(e.mensajes().ultimo(), QString("Opción en construcción"));

    // Registered later, the same command opens it.
    int abiertas = 0;
    // The registry is consulted when the command runs, not when the dispatcher is built, so a
    // screen added afterwards is found; its result is the new count.
    vacio.registra("TFrmCuentas", [&](QWidget *, const PeticionPantalla &) { return ++abiertas; });
    e.mensajes().mostrados.clear();
    QVERIFY(d.ejecuta("Cuentas1"));
    QCOMPARE(abiertas, 1);
    QVERIFY(e.mensajes().mostrados.isEmpty());

    // Unknown commands do nothing.
    QVERIFY(!d.ejecuta("NoExiste"));
    QVERIFY(e.mensajes().mostrados.isEmpty());
}

// A section chosen for one report (the centralisation of VENTAS) is not the
// next command's: it starts with the whole company. A command run from
// inside a screen leaves that screen's choice as it was.
void TestMenuPrincipal::seccionDeCadaComando()
{
    EntornoPrueba e;
    Pantallas p;
    Despachador d;
    // Set as if an earlier report had left section 2 chosen.
    estado::SeccionElegida = "2";
    QString alAbrir = "sin abrir", despuesDeOtro;
    // Inside the cuadratura screen: records the section it started with (expected empty), chooses
    // "3", runs another command, and records what that command left behind (expected still "3").
    p.alAbrir = [&](const PeticionPantalla &q) {
        if (q.nombre != "TFrmCuadratura")
            return;
        alAbrir = estado::SeccionElegida;
        estado::SeccionElegida = "3";
        d.ejecuta("Cuentas1");
        despuesDeOtro = estado::SeccionElegida;
    };
    QVERIFY(d.ejecuta("CuadraturaMensual1"));
    QCOMPARE(p.nombres(), QString("TFrmCuadratura TFrmCuentas"));
    QCOMPARE(alAbrir, QString());
    QCOMPARE(despuesDeOtro, QString("3"));
}

void TestMenuPrincipal::permiso_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("manejador");
    // Columns: the command run, the single menu item the permission hook must be asked about, and
    // the handler name the dispatcher maps the command to.
    QTest::newRow("item del menú") << "Cuentas1" << "Cuentas1" << "Cuentas1Click";
    // The payroll button has a handler of its own but is asked about under the payroll item's
    // name; the electronic-file button is asked about under Planillas1.
    QTest::newRow("botón con manejador propio") << "TBtnLiquidaciones" << "Liquidacionesdesueldo1" << "LiquiSueldos1Click";
    QTest::newRow("botón de un item") << "TBtnIngresaEmpresa" << "Ingreso1" << "Ingreso1Click";
    QTest::newRow("botón de salida") << "TBtnSalir" << "Salir1" << "Salir1Click";
    QTest::newRow("botón de mes") << "LblMes" << "CierredeMes1" << "CierredeMes1Click";
    QTest::newRow("imagen de activación") << "Image2" << "Seleccin1" << "Image2DblClick";
    QTest::newRow("imagen de AFP") << "Image4a" << "mnuafp" << "mnuafpClick";
    QTest::newRow("pop-up") << "AFP1" << "PlaAfp" << "PlaAfpClick";
    QTest::newRow("pop-up CCAF propio") << "Imprimir1" << "Imprimir1" << "Imprimir1Click";
    QTest::newRow("archivo electrónico") << "SBtPreviRed" << "Planillas1" << "SBtPreviRedClick";
}

void TestMenuPrincipal::permiso()
{
    QFETCH(QString, comando);
    QFETCH(QString, item);
    QFETCH(QString, manejador);
    EntornoPrueba e;
    Pantallas p;
    Despachador d;
    // Pins which handler a command resolves to, so two commands with one handler stay tied
    // together.
    QCOMPARE(d.manejador(comando), manejador);
    QStringList pedidos;
    // Refuses everything and records each question.
    d.permiso = [&](const QString &n) {
        pedidos << n;
        return false;
    };
    // A refused command reports that it did not run, asks about its item exactly once, opens
    // nothing and shows no message: refusal is silent.
    QVERIFY(!d.ejecuta(comando));
    QCOMPARE(pedidos, QStringList{item});
    QVERIFY(p.abiertas.isEmpty());
    QVERIFY(e.mensajes().mostrados.isEmpty());
}

void TestMenuPrincipal::permisoEnLosControles()
{
    EntornoPrueba e;
    Pantallas p;
    empresaCompleta();
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    bool permitido = false;
    QStringList pedidos;
    // The hook reads permitido when it is called, so the same installed hook first refuses and
    // later allows.
    m->despachador().permiso = [&](const QString &n) {
        pedidos << n;
        return permitido;
    };
    w.botonMes()->click();
    // Actions are enabled first because QAction::trigger does nothing on a disabled action, and
    // then the permission check would never be reached.
    m->accion("TBtnIngresaEmpresa")->setEnabled(true);
    m->accion("TBtnIngresaEmpresa")->trigger();
    m->accion("Cuentas1")->setEnabled(true);
    m->accion("Cuentas1")->trigger();
    // The month button is asked about as CierredeMes1 and the company button as Ingreso1, in the
    // order the controls were used.
    QCOMPARE(pedidos, QStringList({"CierredeMes1", "Ingreso1", "Cuentas1"}));
    QVERIFY(p.abiertas.isEmpty());

    // Once allowed, the same controls open their screens; the company button is not used again.
    permitido = true;
    w.botonMes()->click();
    m->accion("Cuentas1")->trigger();
    QCOMPARE(p.nombres(), QString("TFormaPeriodo TFrmCuentas"));
}

void TestMenuPrincipal::imagenesDeLaGuia()
{
    EntornoPrueba e;
    Pantallas p;
    TFormaPrincipal w;
    instalaMenuPrincipal(&w);
    // Every guide picture has a tooltip that starts with the double-click hint.
    for (const char *n : {"Image1", "Image2", "Image3", "Image4a", "Image4b", "Image4c", "Image5"}) {
        auto *imagen = w.findChild<QLabel *>(n);
        QVERIFY2(imagen, n);
        QVERIFY(imagen->toolTip().startsWith("<Doble click>="));
    }
    QCOMPARE(w.findChild<QLabel *>("Image4b")->toolTip(), QString("<Doble click>=Mantención de Isapres..."));
    // Image1 opens the company list with no company active; Image4a is guarded and adds a line
    // pointing to the Empresas menu to the usual text.
    QTest::mouseDClick(w.findChild<QLabel *>("Image1"), Qt::LeftButton);
    QCOMPARE(p.nombres(), QString("TFormaEmpresas"));
    // Guarded pictures check like their menu item.
    QTest::mouseDClick(w.findChild<QLabel *>("Image4a"), Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), kSinEmpresa + "\n\rPara activar una seleccione la opción Activar del Menú Empresas.");
    // Still one screen: the guarded picture opened nothing.
    QCOMPARE(p.abiertas.size(), 1);
}

void TestMenuPrincipal::webYSalir()
{
    EntornoPrueba e;
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    w.show();
    QList<QUrl> abiertas;
    // Records the URL instead of starting a browser.
    m->despachador().abreUrl = [&](const QUrl &u) { abiertas << u; };
    m->accion("TBtnWeb")->trigger();   // enabled from the start, no company needed
    QCOMPARE(abiertas.size(), 1);
    // One valid https address is opened, and the main window stays up.
    QVERIFY(abiertas[0].isValid() && abiertas[0].scheme() == "https");
    QVERIFY(w.isVisible());
    // Exit hides the main window without asking and without any message.
    m->accion("TBtnSalir")->trigger();
    QVERIFY(!w.isVisible());
    QVERIFY(e.mensajes().mostrados.isEmpty());
}

void TestMenuPrincipal::archivoElectronicoMuestraSoloDeclaraciones()
{
    EntornoPrueba e;
    Pantallas p;
    empresaCompleta();
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    QMenu *popup = m->menuPlanillas();
    QStringList vistos;
    QPoint donde;
    // Replaces the pop-up: records where it would appear and which items are visible at that
    // moment, with "-" for separators.
    m->despachador().muestraMenu = [&](QMenu *menu, const QPoint &pos) {
        donde = pos;
        for (QAction *a : menu->actions())
            if (a->isVisible())
                vistos << (a->isSeparator() ? "-" : a->objectName());
    };
    // The electronic-file button shows the Planillas pop-up at a fixed point with only the two
    // file items visible.
    QVERIFY(m->despachador().ejecuta("SBtPreviRed"));
    QCOMPARE(donde, QPoint(270, 110));
    QCOMPARE(vistos, QStringList({"PreviRed1", "ArchivoparaCertifDirdelTrabajo2"}));
    // Afterwards each item has its own visibility back; the hidden stay hidden.
    QVERIFY(popup->actions().at(0)->isVisible());
    QVERIFY(popup->actions().at(7)->isVisible());
    QVERIFY(!m->accion("Imprimir1")->isVisible());
    QVERIFY(!m->accion("ImprimirPlanillaINP2")->isVisible());

    // The plain Planillas button shows the whole pop-up: the five contribution forms, the
    // separator and the file items, while items hidden from the start stay out.
    vistos.clear();
    QVERIFY(m->despachador().ejecuta("btplanillas"));
    QCOMPARE(vistos, QStringList({"AFP1", "ISAPRE1", "INP1", "MutualdeSeguridad1", "CajadeCompensacin1", "-", "PreviRed1",
                                  "ArchivoparaCertifDirdelTrabajo2"}));
}

void TestMenuPrincipal::menusDelMes()
{
    EntornoPrueba e;
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    const QStringList mutual{"PlaMutual", "MutualdeSeguridad1"};
    const QStringList caja{"PlaCaja", "ImpresinCajadeCompesacin1", "CajadeCompensacin1", "Imprimir1"};
    // Hidden items always read disabled; shown, they tell the state they keep.
    m->accion("ImpresinCajadeCompesacin1")->setVisible(true);
    m->accion("Imprimir1")->setVisible(true);
    // Both groups are enabled first, so the rows below can show what each application changes.
    m->HabilitaMutualYCaja(true, true);

    // A default MenusDelMes has hayFila unset, which the next call treats as having no month row.
    inicio::MenusDelMes sinFila;
    sinFila.mutual = false;
    sinFila.caja = false;
    m->AplicaMenusDelMes(sinFila);   // no row: menus keep their state
    QVERIFY(m->accion("PlaMutual")->isEnabled());
    QVERIFY(m->accion("GratificacionAnual1")->isVisible());

    inicio::MenusDelMes menus;
    menus.hayFila = true;
    menus.mutual = false;
    menus.caja = true;
    // The gratification item's caption and tick come from the month's row.
    menus.tituloGratificacion = "Gratificación Anual 25 %";
    menus.gratificacionMarcada = false;
    m->AplicaMenusDelMes(menus);
    for (const QString &n : mutual)
        QVERIFY2(!m->accion(n)->isEnabled(), qPrintable(n));
    for (const QString &n : caja)
        QVERIFY2(m->accion(n)->isEnabled(), qPrintable(n));
    QCOMPARE(m->accion("GratificacionAnual1")->text(), QString("Gratificación Anual 25 %"));
    QVERIFY(!m->accion("GratificacionAnual1")->isChecked());

    // An activation never enables them again; the parameter screen does.
    menus.mutual = true;
    // Mutual true leaves it disabled and caja false disables the Caja group, so all six items end
    // up disabled.
    menus.caja = false;
    m->AplicaMenusDelMes(menus);
    for (const QString &n : mutual + caja)
        QVERIFY2(!m->accion(n)->isEnabled(), qPrintable(n));
    // The parameter screen's call sets each group from its flag: Mutual enabled, Caja disabled.
    m->HabilitaMutualYCaja(true, false);
    for (const QString &n : mutual)
        QVERIFY(m->accion(n)->isEnabled());
    for (const QString &n : caja)
        QVERIFY(!m->accion(n)->isEnabled());

    // The network parameters item follows estado::TrabajaEnRed each time AplicaModoRed runs.
    estado::TrabajaEnRed = false;
    m->AplicaModoRed();
    QVERIFY(!m->accion("ParmetrosdeRed1")->isEnabled());
    estado::TrabajaEnRed = true;
    m->AplicaModoRed();
    QVERIFY(m->accion("ParmetrosdeRed1")->isEnabled());
}

void TestMenuPrincipal::gratificacion()
{
    EntornoPrueba e;
    Pantallas p;
    empresaCompleta();
    // With no fijos table, an unticked click has no parameter row to read and only explains where
    // the option is set.
    db::borraTabla(CarpetaMes(), "fijos");
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    QAction *a = m->accion("GratificacionAnual1");
    // Enabled and shown explicitly, since trigger() does nothing on a disabled action.
    a->setEnabled(true);
    a->setVisible(true);
    a->trigger();
    QVERIFY(!a->isChecked());   // the click does not tick it
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().mostrados[0].titulo, QString("Señor Usuario"));
    // The opening the three messages share; each month state adds its own advice after the blank
    // line.
    const QString inicio("Para activar la opción de gratificación anual,\r"
                         "usted deberá ir a la opción Tabla de Parámetros y \r"
                         "activar el comando Opción % Utilidad Empresa...\r\r");
    // July is open: the option is set there, before December is closed.
    QCOMPARE(e.mensajes().ultimo(),
             inicio + "Hágalo antes del cierre de Diciembre: la Tabla de Parámetros de un mes cerrado\r"
                      "no se puede modificar. Un Diciembre ya cerrado se abre con\r"
                      "\"Modificar Meses Anteriores\" del menú Herramientas.");
    QVERIFY(p.abiertas.isEmpty());

    // Ticked: the click opens the gratification screen instead of the message and leaves a fijos
    // table behind. Across both clicks the tick reads afterwards as it was set before, although
    // trigger() toggles a checkable action.
    a->setChecked(true);
    a->trigger();
    QVERIFY(a->isChecked());
    QCOMPARE(p.nombres(), QString("Tfrmgratificacionanual"));
    QVERIFY(db::existeTabla(CarpetaMes(), "fijos"));   // created for the screen

    // In a closed month the parameter table cannot be changed: the message
    // says how to open the month for it.
    a->setChecked(false);
    p.abiertas.clear();
    // With July closed, the same unticked click tells the clerk to reopen the month first and
    // opens nothing.
    QVERIFY(CierraMes(2004, 7));
    a->trigger();
    QCOMPARE(e.mensajes().ultimo(),
             inicio + "El mes de Julio de 2004 está cerrado y su Tabla de Parámetros no se puede modificar:\r"
                      "ábralo con \"Modificar Meses Anteriores\" del menú Herramientas\r"
                      "y active allí la opción.");
    QVERIFY(p.abiertas.isEmpty());

    // Reopened for changes, the month's table is open right here: the
    // message says only where the option is.
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2004, 7), ResultadoReapertura::Reabierto);
    a->trigger();
    // Reopened, the message is only the opening, without its trailing "\r\r".
    QCOMPARE(e.mensajes().ultimo(), inicio.chopped(2));
    QVERIFY(p.abiertas.isEmpty());
    OlvidaMesRetorno();
}

void TestMenuPrincipal::impresionCaja_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("copias");   // -1: print dialog cancelled
    QTest::addColumn<bool>("imprime");
    // Columns: the command, the answer to the print question, the copies chosen, and whether the
    // Caja print screen must open.
    QTest::newRow("respuesta no") << "Imprimir1" << IdNo << 2 << false;
    QTest::newRow("diálogo cancelado") << "Imprimir1" << IdYes << -1 << false;
    QTest::newRow("dos copias desde el pop-up") << "Imprimir1" << IdYes << 2 << true;
    QTest::newRow("una copia desde el menú") << "ImpresinCajadeCompesacin1" << IdYes << 1 << true;
}

void TestMenuPrincipal::impresionCaja()
{
    QFETCH(QString, comando);
    QFETCH(int, respuesta);
    QFETCH(int, copias);
    QFETCH(bool, imprime);
    EntornoPrueba e;
    Pantallas p;
    empresaCompleta();
    Despachador d;
    // The section selector accepts with no section chosen.
    d.abreCentroCosto = [] { dialogos::AceptaCentroCosto(false, std::nullopt); };
    // The clerk picks a print to file: the request carries that set-up, not only its copies.
    std::shared_ptr<QPrinter> elegida;
    // Returns null to act out a cancelled print dialog; otherwise a PDF printer in the temp folder
    // with the chosen copy count, kept in elegida so the request can be compared with it.
    d.dialogoImpresion = [&]() -> std::shared_ptr<QPrinter> {
        if (copias < 0)
            return nullptr;
        elegida = std::make_shared<QPrinter>();
        elegida->setOutputFormat(QPrinter::PdfFormat);
        elegida->setOutputFileName(QDir::temp().filePath("caja.pdf"));
        elegida->setCopyCount(copias);
        return elegida;
    };
    // Preloads the answer that the next question in the message log receives.
    e.mensajes().responde(respuesta);
    // Cleared first, so the assertion below shows that the command itself set the flag.
    estado::SaltaActivacion = false;
    d.ejecuta(comando);
    // The question always comes first, whatever the answer.
    QCOMPARE(e.mensajes().mostrados[0].titulo, QString("Caja de Compensación"));
    QCOMPARE(e.mensajes().mostrados[0].texto, QString("¿ Desea imprimir planilla Caja de Compesación... ?"));
    // The activation after the report is told to skip its reload only once the question is answered Yes.
    QCOMPARE(estado::SaltaActivacion, respuesta == IdYes);
    QCOMPARE(p.abiertas.size(), imprime ? 1 : 0);
    if (imprime) {
        QCOMPARE(p.abiertas[0].nombre, QString("TFrmImprimeCaja"));
        QCOMPARE(p.abiertas[0].texto, QString("IMPRESION"));
        QCOMPARE(p.abiertas[0].titulo, QString("Caja de Compensación"));
        // The request carries the same printer object the dialog returned, copies included, and
        // not a printer rebuilt from the count.
        QCOMPARE(p.abiertas[0].copias, copias);
        QVERIFY(p.abiertas[0].impresora == elegida);
        QCOMPARE(p.abiertas[0].impresora->outputFileName(), QDir::temp().filePath("caja.pdf"));
    }
}

void TestMenuPrincipal::mesesAnteriores()
{
    EntornoPrueba e;
    Pantallas p;
    empresaCompleta();
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    // These controls are enabled first so the test can see the reopening turn them off and the way
    // back turn them on again.
    for (const char *n : {"Perodo1", "TBtnCambioMes", "Seleccin1", "TBtnActivar", "TBtnWeb"})
        m->accion(n)->setEnabled(true);
    QAction *item = m->accion("ModificarMesesAnteriores1");

    // A cancelled dialog reopens nothing and forgets the month it saved.
    p.resultado = QDialog::Rejected;
    // Acts out a dialog that saved the return month and was then cancelled; afterwards AnoRetorno
    // must be back at 0.
    p.alAbrir = [](const PeticionPantalla &) {
        estado::AnoRetorno = 2004;
        estado::MesRetorno = 7;
    };
    m->despachador().ejecuta("ModificarMesesAnteriores1");
    QCOMPARE(estado::AnoRetorno, 0);
    QCOMPARE(item->text(), QString("&Modificar Meses Anteriores"));

    // Accepted: March is open for changes.
    p.resultado = QDialog::Accepted;
    // Accepted and reopening March: the item changes its caption to the way back and the period
    // controls go off.
    p.alAbrir = reabreMarzo;
    m->despachador().ejecuta("ModificarMesesAnteriores1");
    QCOMPARE(item->text(), QString("&Volver al Mes Actual"));
    QCOMPARE(estado::Periodo.MesNum, 3);   // reloaded by the main window
    for (const char *n : {"Perodo1", "TBtnCambioMes", "Seleccin1", "TBtnActivar", "TBtnWeb"})
        QVERIFY2(!m->accion(n)->isEnabled(), n);
    QVERIFY(!w.botonMes()->isEnabled());
    // The activation after the dialog applies the rights, which enable the
    // period menu again; the month's menus take it back.
    m->accion("Perodo1")->setEnabled(true);
    // A default MenusDelMes has no row, yet still turns the period menu off while a month is
    // reopened.
    m->AplicaMenusDelMes(inicio::MenusDelMes());
    QVERIFY(!m->accion("Perodo1")->isEnabled());

    // Back to the working month.
    p.abiertas.clear();
    // The third run is the way back: no screen opens, March is closed again and July is the
    // period.
    m->despachador().ejecuta("ModificarMesesAnteriores1");
    QVERIFY(p.abiertas.isEmpty());
    QCOMPARE(item->text(), QString("&Modificar Meses Anteriores"));
    QCOMPARE(estado::Periodo.MesNum, 7);
    QVERIFY(MesCerrado(2004, 3));
    QCOMPARE(estado::AnoRetorno, 0);
    for (const char *n : {"Perodo1", "TBtnCambioMes", "Seleccin1", "TBtnActivar"})
        QVERIFY2(m->accion(n)->isEnabled(), n);
    QVERIFY(w.botonMes()->isEnabled());
    QVERIFY(!m->accion("TBtnWeb")->isEnabled());   // until the next start
}

void TestMenuPrincipal::mesesAnterioresConUsuario_data()
{
    // In the rights list a top menu is named as it stands and its items are indented by six
    // spaces; the rows differ only in the indented "Modificar Meses Anteriores" under
    // Herramientas.
    const QString b6 = "      ";
    QTest::addColumn<QStringList>("derechos");
    QTest::addColumn<bool>("puede");
    QTest::newRow("con el derecho de modificar meses anteriores")
        << QStringList{"Herramientas", b6 + "Modificar Meses Anteriores", "Período", b6 + "C ambio de Mes"} << true;
    QTest::newRow("sin él") << QStringList{"Herramientas", "Período", b6 + "C ambio de Mes"} << false;
}

// With a login, the way back of a reopened month is the right to reopen
// one, whatever the item reads: the user who reopened goes back, and every
// activation in between keeps the item and, once back, the period menu
// enabled. A user without that right neither reopens nor goes back.
void TestMenuPrincipal::mesesAnterioresConUsuario()
{
    QFETCH(QStringList, derechos);
    QFETCH(bool, puede);
    EntornoPrueba e;
    Pantallas p;
    empresaCompleta();
    // An administrator is saved before the user under test.
    QCOMPARE(usuarios::GrabaUsuario({}, "admin", "a1", true, {}), usuarios::ResultadoGrabar::Grabado);
    QCOMPARE(usuarios::GrabaUsuario({}, "pedro", "clave", false, derechos), usuarios::ResultadoGrabar::Grabado);
    // Replaces running the login dialog: fills in pedro's name and password and presses Aceptar,
    // so AplicaPermisos logs in without a clerk.
    permisos::fijaEjecutorLogin([](QDialog &d) {
        auto &f = static_cast<TAccesoForm &>(d);
        f.usuario()->setText("pedro");
        f.clave()->setText("clave");
        f.findChild<QPushButton *>("BtnAceptar")->click();
    });
    // The destructor puts the login back to normal at scope end, including when a failed QCOMPARE
    // returns early.
    struct Fin {
        ~Fin()
        {
            permisos::fijaEjecutorLogin({});
            permisos::FijaSinLogin();
        }
    } fin;
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    // What every activation of the main window does: the rights, then the
    // month's menus; every command is checked again when it runs.
    const auto activa = [&] {
        permisos::AplicaPermisos(&w);
        m->AplicaMenusDelMes(inicio::LeeMenusDelMes());
    };
    // Commands without a menu item are always allowed; the rest are checked against the logged-in
    // user's rights each time they run.
    m->despachador().permiso = [m](const QString &n) {
        const QAction *a = m->itemDeMenu(n);
        return !a || permisos::AccionPermitida(m, a);
    };
    activa();
    // The first activation logged in; the name is kept in capitals.
    QCOMPARE(estado::NombreUsuario, QString("PEDRO"));
    QAction *item = m->accion("ModificarMesesAnteriores1");
    QCOMPARE(item->isEnabled(), puede);
    QVERIFY(m->accion("Perodo1")->isEnabled());

    p.resultado = QDialog::Accepted;
    p.alAbrir = reabreMarzo;
    m->despachador().ejecuta("ModificarMesesAnteriores1");
    // Without the right nothing opens, the caption stays, July stays, and the test ends here.
    if (!puede) {
        QVERIFY(p.abiertas.isEmpty());
        QCOMPARE(item->text(), QString("&Modificar Meses Anteriores"));
        QCOMPARE(estado::Periodo.MesNum, 7);
        return;
    }
    QCOMPARE(p.nombres(), QString("TFrmModificaMesAnt"));
    // After reopening, the activation keeps the item enabled under its new caption while the
    // period menu goes off.
    activa();
    QCOMPARE(item->text(), QString("&Volver al Mes Actual"));
    QVERIFY(item->isEnabled());
    QVERIFY(!m->accion("Perodo1")->isEnabled());
    // The users form offers the item under its one name.
    QVERIFY(permisos::ListaMenus().contains("      Modificar Meses Anteriores"));
    QVERIFY(!permisos::ListaMenus().contains("      Volver al Mes Actual"));

    // The way back closes March and returns to July; the activation after it restores the caption
    // and enables the period and month-change items.
    m->despachador().ejecuta("ModificarMesesAnteriores1");
    QCOMPARE(estado::Periodo.MesNum, 7);
    QVERIFY(MesCerrado(2004, 3));
    activa();
    QCOMPARE(item->text(), QString("&Modificar Meses Anteriores"));
    QVERIFY(item->isEnabled());
    QVERIFY(m->accion("Perodo1")->isEnabled());
    QVERIFY(m->accion("CierredeMes1")->isEnabled());
}

// Another window (or workstation) reopened March from July: this window,
// loaded when July was its period, reads the company's record at its next
// load and shows the company in March, open for changes, with the period
// controls off and the way back offered, said once; its clerk's way back
// closes March and goes back to July as that reopening recorded it.
void TestMenuPrincipal::mesReabiertoEnOtraVentana()
{
    EntornoPrueba e;
    Pantallas p;
    empresaCompleta();
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    for (const char *n : {"Perodo1", "TBtnCambioMes", "Seleccin1", "TBtnActivar"})
        m->accion(n)->setEnabled(true);
    QAction *item = m->accion("ModificarMesesAnteriores1");
    // March to June get their databases, so every month between the reopened one and July exists.
    for (int mes = 3; mes <= 6; ++mes)
        CreaBasesDelMes("001", 2004, mes);
    InicializaEmpresaCfg("001", 2004, 3);
    ReabreMesDePrueba("001", RPeriodo::de(2004, 3), RPeriodo::de(2004, 7));
    // This process has no reopening of its own recorded; March is known only from the company's
    // record.
    QVERIFY(!HayMesReabierto());

    // Loaded twice: the second load must not repeat the explanation (exactly one message).
    for (int i = 0; i < 2; ++i)
        w.CargaEmpresaActiva();
    QCOMPARE(estado::Periodo, RPeriodo::de(2004, 3));
    QCOMPARE(item->text(), QString("&Volver al Mes Actual"));
    for (const char *n : {"Perodo1", "TBtnCambioMes", "Seleccin1", "TBtnActivar"})
        QVERIFY2(!m->accion(n)->isEnabled(), n);
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().ultimo(),
             QString("La empresa 001 está trabajando en el mes de marzo de 2004, abierto para modificaciones en otra "
                     "ventana del programa, en otro equipo o en una ejecución del programa que terminó sin volver al mes "
                     "actual. Mientras tanto no se cambia de mes, no se cierra otro mes ni se reabre otro.\n\r\"Volver al "
                     "Mes Actual\" (menú Herramientas) lo cierra otra vez y vuelve al mes de julio de 2004."));

    // The way back needs no screen: it closes March, returns to July and clears the reopening,
    // with no further message.
    m->despachador().ejecuta("ModificarMesesAnteriores1");
    QVERIFY(p.abiertas.isEmpty());
    QVERIFY(MesCerrado(2004, 3));
    QCOMPARE(estado::Periodo, RPeriodo::de(2004, 7));
    QCOMPARE(item->text(), QString("&Modificar Meses Anteriores"));
    QVERIFY(m->accion("Perodo1")->isEnabled());
    QVERIFY(!HayMesReabierto());
    QVERIFY2(e.mensajes().mostrados.size() == 1, qPrintable(e.mensajes().ultimo()));
}

// A right withdrawn while the user works (the users screen of another
// window, or of this one) is gone from the next command and the next
// activation on; a right given back returns the same way.
void TestMenuPrincipal::derechoRetiradoDuranteLaCorrida()
{
    const QString b6 = "      ";
    EntornoPrueba e;
    Pantallas p;
    empresaCompleta();
    const QStringList con{"Herramientas", b6 + "Modificar Meses Anteriores", "Período", b6 + "C ambio de Mes"};
    const QStringList sin{"Herramientas", "Período", b6 + "C ambio de Mes"};
    QCOMPARE(usuarios::GrabaUsuario({}, "admin", "a1", true, {}), usuarios::ResultadoGrabar::Grabado);
    QCOMPARE(usuarios::GrabaUsuario({}, "pedro", "clave", false, con), usuarios::ResultadoGrabar::Grabado);
    permisos::fijaEjecutorLogin([](QDialog &d) {
        auto &f = static_cast<TAccesoForm &>(d);
        f.usuario()->setText("pedro");
        f.clave()->setText("clave");
        f.findChild<QPushButton *>("BtnAceptar")->click();
    });
    struct Fin {
        ~Fin()
        {
            permisos::fijaEjecutorLogin({});
            permisos::FijaSinLogin();
        }
    } fin;
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    // Rights are read again on every command, so a change to the user is felt before any
    // activation.
    m->despachador().permiso = [m](const QString &n) {
        const QAction *a = m->itemDeMenu(n);
        return !a || permisos::AccionPermitida(m, a);
    };
    QAction *item = m->accion("ModificarMesesAnteriores1");
    // Logs pedro in and applies his rights to the controls.
    permisos::AplicaPermisos(&w);
    QVERIFY(item->isEnabled());
    // The screen opens and is cancelled, so nothing is reopened between the steps.
    p.resultado = QDialog::Rejected;
    m->despachador().ejecuta("ModificarMesesAnteriores1");
    QCOMPARE(p.nombres(), QString("TFrmModificaMesAnt"));

    // Withdrawn: the command is refused at once, and the next activation
    // leaves the item off.
    QCOMPARE(usuarios::GrabaUsuario("PEDRO", "PEDRO", "", false, sin), usuarios::ResultadoGrabar::Grabado);
    p.abiertas.clear();
    // The item still reads enabled, yet the command is refused because the hook reads the new
    // rights.
    m->despachador().ejecuta("ModificarMesesAnteriores1");
    QVERIFY(p.abiertas.isEmpty());
    permisos::AplicaPermisos(&w);
    QVERIFY(!item->isEnabled());

    // Given back.
    QCOMPARE(usuarios::GrabaUsuario("PEDRO", "PEDRO", "", false, con), usuarios::ResultadoGrabar::Grabado);
    // With the right restored, the command opens its screen again before any activation.
    m->despachador().ejecuta("ModificarMesesAnteriores1");
    QCOMPARE(p.nombres(), QString("TFrmModificaMesAnt"));
    permisos::AplicaPermisos(&w);
    QVERIFY(item->isEnabled());
}

void TestMenuPrincipal::certificadoRestauraElPeriodo()
{
    EntornoPrueba e;
    Pantallas p;
    empresaCompleta();
    TFormaPrincipal w;
    instalaMenuPrincipal(&w);
    // Acts out the certificate screen moving the period to December 2003 in estado and in the
    // company config.
    p.alAbrir = [](const PeticionPantalla &) {
        estado::Periodo = RPeriodo::de(2003, 12);
        InicializaEmpresaCfg("001", 2003, 12);
    };
    // Built with the main window, whose month button must show the period restored after the
    // screen.
    Despachador d(&w);
    QVERIFY(d.ejecuta("Certificadoretencin1"));
    QCOMPARE(p.nombres(), QString("TFrmImprCertificado"));
    // The year and month strings concatenate, "2004" and "07" giving "200407"; the same check is
    // made on the config read from disk.
    QCOMPARE(estado::Periodo.Ano + estado::Periodo.Mes, QString("200407"));
    QString a, m;
    QVERIFY(LeePeriodoEmpresa("001", a, m));
    QCOMPARE(a + m, QString("200407"));
    QCOMPARE(w.botonMes()->text(), QString("Julio de 2004"));
}

void TestMenuPrincipal::activarEmpresa_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("empresas");   // "sinTabla", "vacia", "conFilas"
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<bool>("termina");
    QTest::addColumn<bool>("abre");
    QTest::addColumn<bool>("avisoCierre");
    // Columns: command, state of the company table, expected message prefix, whether the program
    // ends, whether the selection screen opens, and whether the unclosed-month warning shows.
    QTest::newRow("sin tabla") << "Seleccin1" << "sinTabla" << "No se puede abrir tabla de EMPRESAS" << true << false << false;
    // The item the words send the clerk to is the one the menu shows.
    QTest::newRow("sin empresas") << "TBtnActivar" << "vacia"
                                  << "No se ha ingresado ninguna Empresa. Para agregar una,\r ingrese a la opción Ingresar "
                                     "Empresa del menú Empresas."
                                  << false << false << false;
    // The menu item and the toolbar button warn about July still being open (title "Cierre de
    // Mes", one beep); the Image2 picture opens the selection without the warning.
    QTest::newRow("con empresas avisa el mes sin cerrar") << "Seleccin1" << "conFilas" << "" << false << true << true;
    QTest::newRow("la imagen no avisa") << "Image2" << "conFilas" << "" << false << true << false;
}

void TestMenuPrincipal::activarEmpresa()
{
    QFETCH(QString, comando);
    QFETCH(QString, empresas);
    QFETCH(QString, mensaje);
    QFETCH(bool, termina);
    QFETCH(bool, abre);
    QFETCH(bool, avisoCierre);
    EntornoPrueba e;
    Pantallas p;
    // "sinTabla" sets nothing up, so the company table cannot be opened and the program ends after
    // its message.
    if (empresas == "vacia")
        VerificaTablasSistema(e.carpeta());
    else if (empresas == "conFilas")
        empresaCompleta();   // July 2004, open, long before today
    Despachador d;
    bool terminada = false;
    // Records the request to end instead of quitting the test process.
    d.terminaAplicacion = [&] { terminada = true; };
    d.ejecuta(comando);
    QCOMPARE(terminada, termina);
    QCOMPARE(p.nombres(), abre ? QString("TFormaSelEmpresa") : QString());
    if (!mensaje.isEmpty()) {
        QCOMPARE(e.mensajes().mostrados.size(), 1);
        // Both failure messages are warnings; startsWith allows further text after the checked
        // part.
        QCOMPARE(e.mensajes().mostrados[0].tipo, TipoMensaje::Aviso);
        QVERIFY(e.mensajes().ultimo().startsWith(mensaje));
    } else {
        QCOMPARE(e.mensajes().mostrados.size(), avisoCierre ? 1 : 0);
        if (avisoCierre) {
            QCOMPARE(e.mensajes().mostrados[0].titulo, QString("Cierre de Mes"));
            QCOMPARE(e.mensajes().pitidos, 1);
        }
    }
}

void TestMenuPrincipal::mesQueNoSePuedeLeer_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("dano");   // "eliminada": by another process; "vacia", "falta": the month's database
    // Every command that opens a screen of the working month, each checking
    // it its own way (the UF, the indicators, the employees, the employee
    // table, the employees for movements, the insured, the APV, the cheques,
    // the cost centres, the affiliation, the closing's checks, or only that
    // the month is there).
    const QStringList comandos{"Personal1", "Haberes1", "Anticipos1", "Atrasos1", "Inasistencias1", "Horasextras1",
                               "Prstamos1", "Cargasretroactivas1", "Liquidacionesdesueldo1", "Liquidacinformatotexto1",
                               "LibroRemu", "Contrato1", "Finiquito", "EmpleadosconSeguro1", "EmpleadosconAPV1",
                               "Formulario18871", "GraficarCentrodeCostos1", "ImpresindeCheques1",
                               "HaberesyDescuentosLegales1", "ReportedeGastos1", "PlaAfp", "PlaIsapre", "PlaInp",
                               "ImprimirPlanillaINP1", "PlaMutual", "PlaCaja", "ImpresinCajadeCompesacin1", "Imprimir1",
                               "PreviRed2", "CotizElectrnicaCCAFLaAraucana1", "CotizElectrnicaINP1",
                               "CotizElectrnicaCCAFLosAndes1", "ArchivoparaCertifDirdelTrabajo1", "CambiodeMes1",
                               "mnutablasdeParametros", "TBtnLiquidaciones", "SBtPreviRed", "ListaBancosaDepositar1",
                               "RespaldarInformacion1"};
    // Three damages times 39 commands gives 117 rows, named "<command>, <damage>".
    for (const QString &dano : {"eliminada", "vacia", "falta"})
        for (const QString &c : comandos)
            QTest::newRow(qPrintable(c + ", " + dano)) << c << dano;
}

// Another window of the program deletes the active company, or the working
// month's database is found lost: every command that opens a screen of the
// month says so, in the words of a company replaced under this run or of a
// lost database with its way back, and opens nothing. None stops without a
// word, or in words that send the clerk to enter data that is not missing.
void TestMenuPrincipal::mesQueNoSePuedeLeer()
{
    QFETCH(QString, comando);
    QFETCH(QString, dano);
    EntornoPrueba e;
    Pantallas p;
    empresaCompleta();   // July 2004, its month read as the main window reads it
    // The month database's path as the message prints it: absolute, cleaned and with native
    // separators.
    const QString archivo = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(CarpetaMes() + "/tablas.sqlite").absoluteFilePath()));
    // Message for a lost month database, with %1 filled in by "está vacía" or "no existe".
    const QString perdida = "La base de datos " + archivo
                          + " %1, pero es la del mes en que trabaja la empresa: sus datos se perdieron y el sistema no "
                            "le crea tablas nuevas.\rRecupere el último respaldo de la empresa en \"Herramientas / "
                            "Recuperar Datos de la Empresa\".";
    QString esperado;
    if (dano == "eliminada") {
        // The other window: the program's own deletion, in a process of its own.
        QProcess otra;
        otra.start(QCoreApplication::applicationFilePath(), {"--elimina", e.carpeta(), "001"});
        // Up to 60 seconds; on timeout the child's stderr goes into the failure message.
        QVERIFY2(otra.waitForFinished(60000), qPrintable(QString::fromUtf8(otra.readAllStandardError())));
        QCOMPARE(otra.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(CarpetaEmpresa()));
        esperado = "No se pudieron usar los datos de la empresa 001, mes de julio de 2004: otro equipo puede haber "
                   "restaurado o eliminado la empresa. Vuelva a seleccionar la empresa.";
    } else {
        // Leaves the month's tablas.sqlite either empty (size 0) or missing; the checks at the end
        // show it stays that way.
        QVERIFY(DanaBase(CarpetaMes(), dano == "vacia" ? DanoBase::Vacia : DanoBase::Falta));
        esperado = perdida.arg(dano == "vacia" ? "está vacía" : "no existe");
    }
    // This process still has 001 as the active company, as a window that has not reloaded would.
    QCOMPARE(estado::CodEmpresa, QString("001"));
    Despachador d;
    // The selector hook does nothing, so a command that got as far as choosing a section gets no
    // choice from it.
    d.abreCentroCosto = [] {};
    QVERIFY(!d.ejecuta(comando));
    QCOMPARE(p.nombres(), QString());
    QVERIFY(!e.mensajes().mostrados.isEmpty());
    QCOMPARE(e.mensajes().ultimo(), esperado);
    // The explanation is an error-type message and the last one shown.
    QCOMPARE(e.mensajes().mostrados.last().tipo, TipoMensaje::Error);
    QCOMPARE(e.mensajes().mostrados.size(), comando == "ImpresinCajadeCompesacin1" ? 2 : 1);   // after the question
    // The check made nothing in its place.
    if (dano == "vacia")
        QCOMPARE(QFileInfo(CarpetaMes() + "/tablas.sqlite").size(), 0);
    else
        QVERIFY(!QFileInfo::exists(CarpetaMes() + "/tablas.sqlite"));
}

// No two items of a menu, nor two controls of a window, answer to one Alt
// letter: Qt would only move between them and neither would act.
void TestMenuPrincipal::letrasAltDelMenu()
{
    EntornoPrueba e;
    TFormaPrincipal w;
    MenuPrincipal *m = instalaMenuPrincipal(&w);
    // The main window and the Planillas pop-up are checked separately, since the pop-up is not a
    // child menu of the bar.
    const QStringList repetidas = LetrasAltRepetidas(&w) + LetrasAltRepetidas(m->menuPlanillas());
    QVERIFY2(repetidas.isEmpty(), qPrintable(repetidas.join(" / ")));
    // The item that took another letter keeps the rights name users hold.
    QCOMPARE(m->accion("Horasextras1")->text(), QString("Horas e&xtras"));
    QVERIFY(permisos::ListaMenus(m).contains(QString("      Horas extras")));
}

void TestMenuPrincipal::letrasAltDeLasVentanas_data()
{
    QTest::addColumn<QString>("ventana");
    // The first group is checked in an open month and in a closed one, since some captions change
    // with the month.
    QTest::addColumn<bool>("cerrado");
    const QStringList ventanas{"TFormaEmpresas", "TFormaMntPersonal", "TFormaPrestamos", "TFrmListaSeccion",
                               "TFormaCargas", "TFormaMntContratos", "TFormaMntHabDesc", "TFrmCuentas",
                               "TFrmDesTrabAfp", "Tfrmingafpisapre AFP", "Tfrmingafpisapre Isapre",
                               "Tfrmfiniquitos", "TFormaEdAFP", "TFormaEdIsapre", "TFormaEdPrestamos",
                               "TFrmIngAnticipos", "TFrmIngAtrasos", "TFrmIngInasistencias", "TFrmIngHorasExtras",
                               "Tfrmhaberesdescuentos", "Tfrmingimpnoimpdesc", "TFrmBackUp", "TFrmRestore",
                               "TFormaEdTipMov"};
    for (const QString &v : ventanas) {
        // Rows are named by the window string, with ", closed month" added for the second form.
        QTest::addRow("%s", qPrintable(v)) << v << false;
        QTest::addRow("%s, closed month", qPrintable(v)) << v << true;
    }
    // Windows whose captions do not change with the month; the tabbed ones
    // are checked page by page, as a clerk sees them.
    for (const char *v : {"TFormaEdPersonal", "Tfrmtablaparametros", "TFrmImprCertificado", "TFormaPeriodo",
                          "TFrmCCAFAraucana", "TFrmImprimeUnoPag", "TFrmLiq_Avanzado", "TFrmPrintPreview",
                          "VentanaAyudaPaginada"})
        QTest::addRow("%s", v) << QString(v) << false;
    // Windows only another window opens, which the walk of the menu does
    // not reach (it opens a list's editors, not every button's window).
    for (const char *v : {"TFrmAyudaColMov", "TFrmCalSueldoBruto", "TFrmCfg_Grafico", "TFrmConfigPagina",
                          "TFrmContratoTipo", "TFrmCrearArchivo", "TFrmCtasSistema", "TFrmDespDatos", "TFrmDetPrest",
                          "TFrmDetalleCheque", "TFrmFechaHaber", "TFrmFiniquitoTipo", "TFrmFormato",
                          "TFrmGrafCentroCosto", "TFrmImpCheques", "TFrmImpTrabSeccion", "TFrmInfoSegdesempleo",
                          "TFrmIngComuna", "TFrmJornada", "TFrmMensaje", "TFrmNomarix_Disponibles", "TFrmNuevosCodAfp",
                          "TFrmRango_Fechas", "TFrmSelCta", "TFrmTipoPrest", "TFrmValorSeguroEmpleador",
                          "TFrmVenCentroCosto", "TFrm_Fecha_Retiro", "TFrm_Pide_Mes", "TFrm_Seleccion_Trabajadores",
                          "Tfrmfolea", "Tfrmgratificacionanual", "TAccesoForm", "TFrmGenerales", "TFrmDatosPreviRed",
                          "TFrmDatosCcaf1", "TFrmDatosCcafLA", "TFrmDatosINP", "TFrmIngFormato", "TFrmHojaVida",
                          "TFrmVista_Liquidacion_Texto", "TFrmAyudaParametros"})
        QTest::addRow("%s", v) << QString(v) << false;
}

void TestMenuPrincipal::letrasAltDeLasVentanas()
{
    QFETCH(QString, ventana);
    QFETCH(bool, cerrado);
    EntornoPrueba e;
    empresaCompleta();
    CreaTablasPeriodo(CarpetaPeriodo());
    // July is closed before the window is built, so a window that changes its captions for a
    // closed month shows them.
    if (cerrado)
        QVERIFY(CierraMes(2004, 7));
    std::unique_ptr<QWidget> w = creaVentana(ventana);
    QVERIFY2(w, qPrintable(ventana));
    // Windows that set their captions when they become active (a closed
    // month's "Consultar") do it on showing.
    w->show();
    const QStringList repetidas = letrasRepetidasPorPagina(w.get());
    QVERIFY2(repetidas.isEmpty(), qPrintable(repetidas.join(" / ")));
}

// Buttons and tabs the clerk reaches with Alt: the employee editor's pages
// (Alt+L typed an "L" into "Comuna"), "Cancelar" of a new section, the
// company list's "Excel", the entry screens' reports and charts ("Imp.
// Cheques", "Graficar", "Modif. Seguro"), "Finiquito Tipo".
void TestMenuPrincipal::cadaBotonConSuLetra_data()
{
    // The windows listed in the comment above, each checked page by page.
    QTest::addColumn<QString>("ventana");
    for (const char *v : {"TFormaEdPersonal", "TFrmIngresoSeccion", "TFormaEmpresas", "TFormaPrestamos", "TFrmIngAnticipos",
                          "TFrmIngAtrasos", "TFrmIngInasistencias", "TFrmIngHorasExtras", "Tfrmfiniquitos"})
        QTest::addRow("%s", v) << QString(v);
}

void TestMenuPrincipal::cadaBotonConSuLetra()
{
    QFETCH(QString, ventana);
    EntornoPrueba e;
    empresaCompleta();
    std::unique_ptr<QWidget> w = creaVentana(ventana);
    QVERIFY2(w, qPrintable(ventana));
    w->show();
    // Controls with no Alt letter, first as the window shows, then for each tab page in turn; a
    // window passes only when every control has a letter and no letter repeats.
    QStringList sinLetra = SinLetraAlt(w.get());
    for (QTabWidget *paginas : w->findChildren<QTabWidget *>())
        for (int i = 0; i < paginas->count(); ++i) {
            paginas->setCurrentIndex(i);
            sinLetra << SinLetraAlt(w.get());
        }
    sinLetra.removeDuplicates();
    QVERIFY2(sinLetra.isEmpty(), qPrintable(sinLetra.join(" | ")));
    QVERIFY2(letrasRepetidasPorPagina(w.get()).isEmpty(), qPrintable(letrasRepetidasPorPagina(w.get()).join(" / ")));
}

// A list's "Excel" proposes the user's documents folder, made when missing,
// as the preview does: a folder that did not exist left the save dialog in
// the one it showed last, another run's.
void TestMenuPrincipal::excelProponeDocumentos_data()
{
    // Columns: window, the object name of its Excel button, and the file name proposed inside the
    // documents folder.
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("archivo");
    QTest::newRow("Personal") << "TFormaMntPersonal" << "SpeedButton1" << "Archivo de Personal.xlsx";
    QTest::newRow("Empresas") << "TFormaEmpresas" << "btnExcel" << "Lista de Empresas.xlsx";
}

void TestMenuPrincipal::excelProponeDocumentos()
{
    QFETCH(QString, ventana);
    QFETCH(QString, boton);
    QFETCH(QString, archivo);
    // A test home folder whose documents folder does not exist yet, as the next check confirms.
    const CasaPrueba casa;
    EntornoPrueba e;
    empresaCompleta();
    QVERIFY(!QFileInfo::exists(casa.documentos()));
    std::unique_ptr<QWidget> w = creaVentana(ventana);
    QVERIFY2(w, qPrintable(ventana));
    QString propuesto;
    // Captures the proposed path (the fourth argument) and returns an empty name, as if the clerk
    // cancelled.
    TFrmPrintPreview::fijaSelectorArchivo([&](QWidget *, const QString &, const QString &, const QString &p) {
        propuesto = p;
        return QString();
    });
    auto *b = w->findChild<QAbstractButton *>(boton);
    QVERIFY(b);
    b->click();
    // Installs a hook that captures nothing, since the one above refers to the local propuesto,
    // which ends with this test.
    TFrmPrintPreview::fijaSelectorArchivo([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
    // The proposal is the documents folder plus the list's file name, and the folder now exists.
    QCOMPARE(propuesto, QDir(casa.documentos()).filePath(archivo));
    QVERIFY(QFileInfo(casa.documentos()).isDir());
}

// The list convention: Alt+M is "Modificar" in every list of the program.
void TestMenuPrincipal::modificarConAltM_data()
{
    // The lists whose Modificar button must answer to Alt+M.
    QTest::addColumn<QString>("ventana");
    for (const char *v : {"TFormaEmpresas", "TFormaMntPersonal", "TFormaPrestamos", "TFrmListaSeccion", "TFormaCargas",
                          "TFormaMntContratos", "TFormaMntHabDesc", "TFrmCuentas", "Tfrmingafpisapre AFP",
                          "Tfrmingafpisapre Isapre"})
        QTest::addRow("%s", v) << QString(v);
}

void TestMenuPrincipal::modificarConAltM()
{
    QFETCH(QString, ventana);
    EntornoPrueba e;
    empresaCompleta();
    std::unique_ptr<QWidget> w = creaVentana(ventana);
    QVERIFY2(w, qPrintable(ventana));
    w->show();
    auto *modificar = w->findChild<QAbstractButton *>("btnModificar");
    QVERIFY(modificar);
    // LetraAlt returns the letter after the ampersand of the caption.
    QCOMPARE(LetraAlt(modificar->text()), QString("M"));
    // Alt+M presses it, not only moves the focus to it.
    QVERIFY(LetrasAltRepetidas(w.get()).filter(QRegularExpression("^M:")).isEmpty());
}

// Enter in the field before a picker, calculator or "+" button goes on to
// the next field: the button is passed by, not pressed nor stopped on; Tab
// still reaches it, and a click does not take the focus from the field.
void TestMenuPrincipal::enterPasaLosBotonesDeCampo_data()
{
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("campo");   // empty: the one Shift+Tab reaches from the button
    QTest::addColumn<QString>("boton");
    // Columns: window, the field before the button (empty means the one Shift+Tab reaches from the
    // button), and the button's object name.
    const QList<std::tuple<const char *, const char *, const char *>> filas{
        {"TFormaEdPersonal", "DBSeccion", "SpeedButton4"},     // "..." sections
        {"TFormaEdPersonal", "EdSueldo", "SpeedButton3"},      // "$" calculator after "S. Base Mensual"
        {"TFormaEdPersonal", "CheckBox2", "SpeedButton1"},     // help on the allowances
        {"TFormaEdPersonal", "CBoxAfp", "Image1"},             // "+" pension funds
        {"TFormaEdPersonal", "CBoxIsapre", "Image2"},          // "+" health insurers
        {"TFormaEdPersonal", "EdAuge", "SpeedButton8"},        // "..." health rate
        {"TFormaEdPersonal", "CBxAPV", "SpeedButton5_1"},      // "..." APV institutions
        {"TFormaEdPersonal", "CBxAPV2", "SpeedButton5_2"},
        {"TFormaEdAFP", "EdPrevired", "BtnPrevired"},
        {"TFormaEdIsapre", "EdPrevired", "BtnPrevired"},
        {"TFormaEdTipMov", "EdCuenta", "BtnCuentas"},
        {"TFrmCtasSistema", "", "BtnMaestro"},
        {"Tfrmtablaparametros", "CBxAPV", "BtnApv"},
        {"Tfrmtablaparametros", "", "SpeedButton2"},
        {"Tfrmtablaparametros", "", "SpeedButton4"},
        {"Tfrmtablaparametros", "", "SpeedButton5"},
        {"TFrmIngComuna", "", "SpeedButton1"},
        {"TFrmGenerales", "EdServidor", "BtnExaminar"},
        {"TFrmGenerales", "", "BtnCarpeta"},
        {"TFrmSelCta", "", "SpeedButton1"},
        {"TFrmBackUp", "EdCarpeta", "BtnCarpeta"},
        {"TFrmRestore", "EdCarpeta", "BtnCarpeta"},
        {"TFrmFiniquito", "CBoxCausal", "BtnCausales"},   // "..." law articles
    };
    // Rows are named "<window> <button>".
    for (const auto &[v, c, b] : filas)
        QTest::addRow("%s %s", v, b) << QString(v) << QString(c) << QString(b);
}

void TestMenuPrincipal::enterPasaLosBotonesDeCampo()
{
    QFETCH(QString, ventana);
    QFETCH(QString, campo);
    QFETCH(QString, boton);
    EntornoPrueba e;
    empresaCompleta();
    CreaTablasPeriodo(CarpetaPeriodo());
    std::unique_ptr<QWidget> w = creaVentana(ventana);
    QVERIFY2(w, qPrintable(ventana));
    // The employee editor is loaded before it shows, so its fields are filled as a clerk finds
    // them.
    if (auto *personal = qobject_cast<TFormaEdPersonal *>(w.get()))
        personal->carga();
    w->show();
    // Focus and key events need an active window; the wait makes sure activation has happened
    // before keys are sent.
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto *b = w->findChild<QAbstractButton *>(boton);
    QVERIFY2(b, qPrintable(boton));
    // Selects the tab page that holds the button, so it can take focus.
    for (QTabWidget *paginas : w->findChildren<QTabWidget *>())
        for (int i = 0; i < paginas->count(); ++i)
            if (paginas->widget(i)->isAncestorOf(b))
                paginas->setCurrentIndex(i);
    // The button does not take focus on a click, so clicking it leaves the focus in the field.
    QVERIFY(!(b->focusPolicy() & Qt::ClickFocus));
    auto foco = [] { return QApplication::focusWidget(); };
    auto nombre = [](const QWidget *x) { return x ? x->objectName() : QString("(ninguno)"); };
    // The field before the button (enabled, as the clerk finds it once it
    // applies), and the field after it past any other button of a field.
    QWidget *c = nullptr;
    if (campo.isEmpty()) {
        // With no field named, the field is whichever widget Shift+Tab reaches from the button.
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Tab, Qt::ShiftModifier);
        c = foco();
    } else {
        c = w->findChild<QWidget *>(campo);
        QVERIFY2(c, qPrintable(campo));
        // The named field and the button are enabled, as the clerk finds them once they apply.
        c->setEnabled(true);
        b->setEnabled(true);
    }
    QVERIFY2(c && c != b && FiltroEnterComoTab::mueveConEnter(c), qPrintable(nombre(c)));
    c->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c, Qt::Key_Tab);
    // Tab still stops on the button; only Enter passes it by.
    QVERIFY2(foco() == b, qPrintable(nombre(c) + " -> Tab -> " + nombre(foco())));
    QWidget *siguiente = b;
    // From the button, Tab moves on past every widget marked with PropiedadSaltaConEnter, up to
    // ten steps; for a field followed by "..." and "$" buttons that is two steps, landing on the
    // next real field, which Enter must reach.
    for (int i = 0; i < 10 && siguiente && siguiente->property(PropiedadSaltaConEnter).toBool(); ++i) {
        QTest::keyClick(siguiente, Qt::Key_Tab);
        siguiente = foco();
    }
    QVERIFY(siguiente && siguiente != b);
    // A field the window sends on elsewhere (the network location to
    // "Aceptar") passes its buttons all the same.
    if (QWidget *destino = DestinoEnter(c))
        siguiente = destino;

    // Enter from the field must land on the expected widget, and the spy checks that the button
    // was not clicked on the way.
    c->setFocus(Qt::TabFocusReason);
    QSignalSpy pulsado(b, &QAbstractButton::clicked);
    QTest::keyClick(c, Qt::Key_Return);
    QVERIFY2(foco() == siguiente, qPrintable(nombre(c) + " -> " + nombre(foco()) + ", se esperaba " + nombre(siguiente)));
    QCOMPARE(pulsado.count(), 0);
}

void TestMenuPrincipal::anchoDeColumna_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<int>("ancho");
    // A declared text width is returned for text columns, matched without regard to case; numbers,
    // unknown columns and unknown tables give 0.
    QTest::newRow("text") << "fijos" << "MUTUAL" << 30;
    QTest::newRow("lower-case declaration") << "Seccion" << "sec_nombre" << 15;
    QTest::newRow("number") << "personal" << "PER_SUELDO" << 0;
    QTest::newRow("no such column") << "personal" << "PER_NADA" << 0;
    QTest::newRow("no such table") << "nada" << "MUTUAL" << 0;
}

void TestMenuPrincipal::anchoDeColumna()
{
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(int, ancho);
    // Called with no test environment or company set up.
    QCOMPARE(AnchoColumna(tabla, columna), ancho);
}

// A text field takes what its column keeps: a Mutual name of 40 characters
// was accepted and saved as its first 30. The widths are the columns' as the
// tables declare them; a field that the screen keeps narrower on purpose
// (a phone of 10 digits, a fax of nine) says so beside its row.
void TestMenuPrincipal::camposDeTextoComoSuColumna_data()
{
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("largo");
    // 32767 is QLineEdit's default maximum length, meaning the window sets no limit on those name
    // fields.
    const QList<std::tuple<const char *, const char *, int>> filas{
        {"Tfrmtablaparametros", "EdNomMutual", 30},       // fijos.MUTUAL
        {"Tfrmtablaparametros", "EdNomCaja", 30},         // fijos.CAJA
        {"Tfrmtablaparametros", "EdCodMutual", 2},        // fijos.MUTUAL_COD_PREVI
        {"Tfrmtablaparametros", "EdNumMutual", 10},       // fijos.MUTUALN
        {"Tfrmtablaparametros", "EdNumCaja", 10},         // fijos.CAJAN
        {"Tfrmtablaparametros", "EdContratoApvc", 20},    // fijos.CONTRATO_APVC
        {"TFrmIngresoSeccion", "EdNombre", 15},           // seccion.SEC_NOMBRE
        {"TFrmEdContrato", "EdObs1", 80},                 // contrato.CON_OBSER1..4
        {"TFrmEdContrato", "EdObs4", 80},
        {"TFrmEdContrato", "EdSeccion", 30},              // contrato.CON_SECCION
        {"TFrmEdContrato", "EdLugar", 30},                // contrato.CON_LUGAR
        {"TFormaEdAFP", "EdNombre", 15},                  // afp.AFP_NOMBRE
        {"TFormaEdIsapre", "EdNombre", 15},               // isapre.ISA_NOMBRE
        {"TFormaEdPrestamos", "EdGlosa", 40},             // PRESTAMO.PRE_GLOSA
        {"TFormaEdPrestamos", "EdNombreCorto", 10},       // PRESTAMO.PRE_NOMBRE
        {"TFormaEdTipMov", "EdNombre", 25},               // tiposmov.MOV_NOMBRE
        {"TFrmIngCuenta", "EdNumero", 10},                // CUENTAS.mov_cuenta
        {"TFrmIngCuenta", "EdNombre", 30},                // CUENTAS.nom_cuenta
        {"TFrmFiniquito", "EdTextoRegalias", 30},         // finiqui.FIN_REG1
        {"TFrmFiniquito", "EdTextoDesc2", 30},            // finiqui.FIN_DES2
        {"TFormaModEmpresa", "EdtNombre", 45},            // empresas.Emp_Nombre
        {"TFormaModEmpresa", "EdtDireccion", 60},         // empresas.Emp_Direcc
        {"TFormaModEmpresa", "EdtActividad", 40},         // empresas.Emp_Activi
        {"TFormaModEmpresa", "EdtEmail", 70},             // empresas.Emp_Email
        {"TFormaModEmpresa", "EdtNomRep", 30},            // empresas.Emp_NomRep
        {"TFormaEdPersonal", "EdNombres", 32767},         // personal.PER_NOMBRE is 20: longer is refused by the save, never cut
        {"TFormaEdPersonal", "EdtPaterno", 32767},        // personal.PER_APEPAT is 15: longer is refused by the save, never cut
        {"TFormaEdPersonal", "EdMaterno", 32767},         // personal.PER_APEMAT is 15: longer is refused by the save, never cut
        {"TFormaEdPersonal", "EdDireccion", 50},          // personal.PER_DIRECC
        {"TFormaEdPersonal", "EdComuna", 20},             // personal.PER_COMUNA
        {"TFormaEdPersonal", "EdCiudad", 20},             // personal.PER_CIUDAD
        {"TFormaEdPersonal", "EdTelefono", 10},           // personal.PER_NUMTEL is 15: ten digits on screen
        {"TFormaEdPersonal", "EdtFax", 9},                // personal.PER_FAX is 10: a nine-digit number
        {"TFormaEdPersonal", "edtemail", 40},             // personal.PER_EMAIL
        {"TFormaEdPersonal", "EdCargo", 30},              // personal.PER_CARGO
        {"TFormaEdPersonal", "EdNomBanco", 15},           // personal.PER_NOMBAN
        {"TFormaEdPersonal", "EdCtaBanco", 15},           // personal.PER_CTABAN
        {"TFormaEdPersonal", "EdNombreVol", 30},          // personal.NOMBRE_VOL
    };
    for (const auto &[ventana, campo, largo] : filas)
        QTest::addRow("%s %s", ventana, campo) << ventana << campo << largo;
}

void TestMenuPrincipal::camposDeTextoComoSuColumna()
{
    QFETCH(QString, ventana);
    QFETCH(QString, campo);
    QFETCH(int, largo);
    EntornoPrueba e;
    empresaCompleta();
    CreaTablasPeriodo(CarpetaPeriodo());
    std::unique_ptr<QWidget> w = creaVentana(ventana);
    QVERIFY2(w, qPrintable(ventana));
    // The field is looked up by object name among the window's QLineEdit children and its
    // maxLength compared.
    auto *c = w->findChild<QLineEdit *>(campo);
    QVERIFY2(c, qPrintable(campo));
    QCOMPARE(c->maxLength(), largo);
}

// Every command of the main window run as the clerk runs it, on a company
// with its month, a Mutual and a CCAF: no window it shows, nor any editor
// its list opens, has two commands that answer to one Alt letter.
void TestMenuPrincipal::letrasAltDeCadaVentanaDelPrograma()
{
    EntornoPrueba e;
    empresaCompleta();
    CreaTablasPeriodo(CarpetaPeriodo());
    // A month whose pay computes, and an employee with insurance and APV, so
    // that the forms and lists open rather than say there is nothing.
    QVariantMap fijos{{"caja", "LOS ANDES"}, {"caja_cod_previ", "02"}, {"mutual", "ACHS"}, {"mutual_cod_previ", "01"},
                      {"FAC_MINIMO", "4.75"}, {"FONASA", 7}, {"SUELDO1", "150000"}, {"SUELDO2", "250000"},
                      {"SUELDO3", "400000"}, {"PAGO1", "4000"}, {"PAGO2", "3000"}, {"PAGO3", "1000"}, {"UTIEMPR", "N"},
                      {"UTIFIJA", "S"}, {"TIENE_TOPE", "S"}, {"IMPO_MAX", "60"}, {"SALUD", "4.2"}};
    // Adds the tax-bracket values to the same map before it is written.
    agregaTramosImpuesto(fijos);
    QVariantMap personal{{"PER_NOMBRE", "ANA"}, {"PER_APEMAT", "ROJAS"}, {"PER_SUELDO", 300000}, {"PER_HORSEM", 45},
                         {"PER_DIASEM", 5}, {"PER_FECING", "2000-01-01"}, {"PER_FECHAN", "1970-01-01"},
                         {"AFP_CODIGO", "01"}, {"ISA_CODIGO", "00"}, {"TIENE_SEGURO", "S"}, {"CONTRATO_FIJO", "N"},
                         {"COD_APV", "001"}, {"MONTO_APV", 10000}, {"PER_COTIZASALUD", 7}};
    // Each key becomes an UPDATE of that column across the whole table: the single fijos row and
    // the single employee.
    for (const auto &[tabla, valores] : {std::pair{QStringLiteral("fijos"), fijos}, std::pair{QStringLiteral("personal"), personal}})
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            db::Consulta(CarpetaMes(), "UPDATE " + tabla + " SET " + it.key() + " = :v").param("v", it.value()).ejecuta();
    // The real screens are registered, not Pantallas recorders, so every command shows its actual
    // windows.
    registraPantallas();
    QStringList repetidas, vistas;
    {
        TFormaPrincipal w;
        MenuPrincipal *m = instalaMenuPrincipal(&w);
        Despachador &d = m->despachador();
        // Nothing leaves the test: no browser, no printer, no file chosen.
        d.terminaAplicacion = [] {};
        d.abreUrl = [](const QUrl &) {};
        d.muestraMenu = [](QMenu *, const QPoint &) {};
        // Printing returns no printer, and backup and restore get no file name.
        d.dialogoImpresion = [] { return std::shared_ptr<QPrinter>(); };
        d.archivoRespaldo = [] { return QString(); };
        d.archivoRecuperacion = [] { return QString(); };
        // Created before any command runs, so the first window shown is already checked.
        RecorridoVentanas recorrido;
        QSet<QString> manejadores;
        // Commands sharing a handler (a toolbar button and its menu item) run only once, under the
        // first name found.
        for (const QString &c : d.comandos()) {
            // The main window's own close is not a window of its own.
            if (c == QLatin1String("Salir1") || manejadores.contains(d.manejador(c)))
                continue;
            manejadores << d.manejador(c);
            d.ejecuta(c);
            // Lets the zero-delay checks of non-modal windows run, so each is checked and closed
            // before the next command.
            QCoreApplication::processEvents();
        }
        repetidas = recorrido.repetidas;
        vistas = recorrido.vistas;
    }
    // Unregisters the real screens and resets the start and company hooks before any assertion,
    // since a failing QVERIFY returns from the test at once.
    for (const QString &n : PantallasDelMenu())
        registroPantallas().quita(n);
    ganchosInicio() = GanchosInicio{};
    ganchosEmpresa() = GanchosEmpresa{};
    // One window reached by several commands reports its repeats once.
    repetidas.removeDuplicates();
    QVERIFY2(repetidas.isEmpty(), qPrintable(repetidas.join("\n")));
    // The walk reached the screens of every menu and the editors that only
    // a list opens.
    for (const char *v : {"TFormaMntPersonal", "TFormaEdPersonal", "TFormaMntHabDesc", "TFormaEdTipMov", "Tfrmingafpisapre",
                          "TFormaEdAFP", "TFormaEmpresas", "TFormaModEmpresa", "TFrmImprimeUnoPag", "TFrmPreviRed",
                          "TFrmCertificadoDT", "TFrmCierre", "Tfrmtablaparametros", "Tfrmfiniquitos", "TFrmFiniquito",
                          "TFormaArticulos", "TAboutBox"})
        QVERIFY2(vistas.contains(QLatin1String(v)), qPrintable(QString::fromLatin1(v) + " no se vio entre: " + vistas.join(' ')));
}

int main(int argc, char *argv[])
{
    // Another window of the program deleting a company, with the program's
    // own deletion (its question answered "Aceptar").
    if (argc > 3 && qstrcmp(argv[1], "--elimina") == 0) {
        // The child needs no GUI, only a core application for the deletion.
        QCoreApplication aplicacion(argc, argv);
        estado::CarpetaDatos = QString::fromLocal8Bit(argv[2]);
        // Paths are built by concatenation, as in CarpetaDatos + "Programa.cfg", so the folder
        // must end in a slash.
        if (!estado::CarpetaDatos.endsWith('/'))
            estado::CarpetaDatos += '/';
        // A message log answers the deletion's question in the child process.
        instalaServicioMensajes(std::make_shared<RegistroMensajes>());
        // The exit code tells the parent whether the deletion succeeded.
        return EliminaEmpresa(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }
    // The test run builds the program's application object and prepares it for testing before the
    // suite runs.
    AplicacionNomarix aplicacion(argc, argv);
    PreparaAplicacionPrueba(&aplicacion);
    TestMenuPrincipal prueba;
    // Records this source's folder so that Qt Test can find test data relative to it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}
#include "test_menu_principal.moc"

