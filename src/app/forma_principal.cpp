#include "app/forma_principal.h"

#include "app/despachador.h"
#include "app/ganchos_inicio.h"
#include "app/menu_principal.h"
#include "closing/cierre_mes.h"
#include "core/actualiza_tablas.h"
#include "core/bases_escritas.h"
#include "contribution_forms/inp_preimpreso.h"
#include "core/carpetas.h"
#include "core/empresas.h"
#include "core/escrituras_pendientes.h"
#include "core/estado.h"
#include "core/grabacion_archivos.h"
#include "core/inicio.h"
#include "core/listas_previred.h"
#include "core/mensajes.h"
#include "core/periodo_trabajo.h"
#include "core/precondiciones.h"
#include "core/schema.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "core/ui/barra_red.h"
#include "core/usuarios.h"
#include "masterdata/parametros.h"
#include "masterdata/parametros_mes.h"
#include "masterdata/tipos_movimiento.h"
#include "movements/movimientos_mes.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/equipo.h"
#include "platform/os/sistema.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

GanchosInicio &ganchosInicio()
{
    static GanchosInicio g;
    return g;
}

namespace {

QString elMesDe(const RPeriodo &p) { return QStringLiteral("el mes de ") + MesDeAno(p.AnoNum, p.MesNum); }

// Whether the window shows the company in a month open for changes: the
// one this run opened, or the one the company records open (another window
// or workstation opened it, or a run that stopped), read at every load, so
// that a window started meanwhile, or one whose period is now stale, never
// offers that month as an ordinary working one. What it says is said once
// per company and month (`ventana` remembers it). `cerradoAjeno`: the
// window showed a month open for changes until its clerk used it again, and
// it is to say that month was closed again elsewhere; `cargada`: what the
// load just read of the company's Empresa.cfg (the month it records open, or
// names unborne, and the period it named when the company was loaded in the
// month it records open instead).
bool leeReapertura(QObject *ventana, bool cerradoAjeno, const inicio::EmpresaCargada &cargada)
{
    const QString codigo = estado::CodEmpresa;
    // Files that cannot be read: loading the company said why.
    if (codigo.isEmpty() || !cargada.reaperturaLeida)
        return HayMesReabierto();
    // As the load read them, in its one read of Empresa.cfg.
    const std::optional<ReaperturaRegistrada> &r = cargada.reapertura;
    const std::optional<RPeriodo> &suelta = cargada.reaperturaSuelta;
    const std::optional<RPeriodo> &registrado = cargada.periodoRegistrado;
    const char *const dicho = "nmx_reaperturaDicha";
    const auto unaVez = [&](const QString &clave) {
        if (ventana->property(dicho).toString() == clave)
            return false;
        ventana->setProperty(dicho, clave);
        return true;
    };
    const auto diceCerradoOtraVez = [&] {
        ventana->setProperty(dicho, QString());
        Mensaje(QStringLiteral("El mes que esta ventana tenía abierto para modificaciones se cerró otra vez en otra ventana "
                               "del programa o en otro equipo: la empresa ")
                + codigo + QStringLiteral(" sigue en ") + elMesDe(estado::Periodo) + QLatin1Char('.'));
    };
    if (HayMesReabierto()) {
        if (r)
            return true;
        // This run's month was closed again elsewhere: what it remembered
        // is no way back any more.
        OlvidaMesRetorno();
        diceCerradoOtraVez();
        return false;
    }
    if (r && r->reabierto == estado::Periodo) {
        if (unaVez(codigo + QLatin1Char('/') + estado::Periodo.Ano + estado::Periodo.Mes)) {
            // A period left elsewhere (a screen that moved it for a while
            // was cut short) is said: the company is where its record is.
            const QString movido = registrado ? QStringLiteral(" Su período quedó registrado en ") + elMesDe(*registrado)
                                                    + QStringLiteral(" (una ventana que lo cambió por un momento no "
                                                                     "alcanzó a devolverlo); se trabaja en el mes abierto.")
                                              : QString();
            Mensaje(QStringLiteral("La empresa ") + codigo + QStringLiteral(" está trabajando en ") + elMesDe(r->reabierto)
                        + QStringLiteral(", abierto para modificaciones en otra ventana del programa, en otro equipo o en "
                                         "una ejecución del programa que terminó sin volver al mes actual. Mientras "
                                         "tanto no se cambia de mes, no se cierra otro mes ni se reabre otro.")
                        + movido,
                    QStringLiteral("\"Volver al Mes Actual\" (menú Herramientas) lo cierra otra vez y vuelve al mes de ")
                        + MesDeAno(r->retorno.AnoNum, r->retorno.MesNum) + QLatin1Char('.'));
        }
        return true;
    }
    // The month this window showed open for changes, and another window
    // or workstation closed again: said when the window is next used, so
    // that its screens do not go on opening it read-only unexplained.
    if (cerradoAjeno)
        diceCerradoOtraVez();
    if (suelta && unaVez(codigo + QStringLiteral("/suelta/") + suelta->Ano + suelta->Mes))
        MensajeError(QStringLiteral("La empresa ") + codigo + QStringLiteral(" tiene registrado ") + elMesDe(*suelta)
                         + QStringLiteral(" como abierto para modificaciones, pero lo que la empresa tiene en ese mes no lo "
                                          "confirma (su marca de reapertura o su mes de vuelta no están): no se trata como "
                                          "un mes abierto para modificaciones."),
                     QStringLiteral("La empresa sigue en ") + elMesDe(estado::Periodo) + QLatin1Char('.'));
    return false;
}

// The third step also names the income-tax table: a new company's month has
// it empty, and until it is loaded no slip withholds any tax.
QStringList guia()
{
    return {
        QStringLiteral("1)  Crear una empresa a través de la opción Empresas / Ingresar Empresa."),
        QStringLiteral("2)  Activarla en Empresas / Activar Empresa."),
        QStringLiteral("3)  Actualize los parámetros del sistema en Opciones / Tabla de parámetros.\n"
                       "      Cargue la tabla de Impuesto Único en ")
            + ComoCargarTablaImpuesto() + QLatin1Char('.'),
        QStringLiteral("4)  Ingrese AFP ,Isapre ,Haberes y Descuentos o hagalo a través del menú Archivos."),
        QStringLiteral("5)  Ingrese a los trabajadores en la ficha de personal o hagalo en Archivos / Personal ."),
    };
}

ini::ArchivoIni programaCfg()
{
    return ini::ArchivoIni(estado::CarpetaDatos + QStringLiteral("Programa.cfg"));
}

} // namespace

TFormaPrincipal::TFormaPrincipal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormaPrincipal"));
    construyeVentana();
    // Menus, tool buttons and guide pictures, all through one dispatcher.
    instalaMenuPrincipal(this);
    // Saving the month's parameters sets which menus the month allows, in
    // both directions: an affiliation entered now enables its forms again.
    parametros::fijaAvisoMenusDelMes([this](const inicio::MenusDelMes &menus) {
        if (auto *m = findChild<MenuPrincipal *>()) {
            if (menus.hayFila)
                m->HabilitaMutualYCaja(menus.mutual, menus.caja);
            m->AplicaMenusDelMes(menus);
        }
    });
    fijaVentanaPrincipal(this);
    // A month another window opened or closed again is said before the
    // clerk's next command runs on what this window last showed.
    if (auto *m = findChild<MenuPrincipal *>())
        m->despachador().alUsar = [this] { return RevisaMesReabierto(); };
    FormCreate();
}

TFormaPrincipal::~TFormaPrincipal()
{
    if (ventanaPrincipal() == this)
        fijaVentanaPrincipal(nullptr);
    parametros::fijaAvisoMenusDelMes(nullptr);
}

void TFormaPrincipal::construyeVentana()
{
    setWindowTitle(inicio::TituloPrograma);
    resize(800, 534);

    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("ToolBar"));
    m_barra->setMovable(false);
    addToolBar(Qt::TopToolBarArea, m_barra);
    auto *relleno = new QWidget(m_barra);
    relleno->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_lblMes = new QPushButton(this);
    m_lblMes->setObjectName(QStringLiteral("LblMes"));
    m_lblMes->setFlat(true);
    m_lblMes->setToolTip(QStringLiteral("Permite cambiar el Año y Mes de trabajo"));
    m_lblMes->setStatusTip(QStringLiteral("Cambio de Mes"));
    QFont f = m_lblMes->font();
    f.setBold(true);
    m_lblMes->setFont(f);
    // The tool buttons are inserted before this spacer by the menu dispatch.
    m_barra->addWidget(relleno)->setObjectName(QStringLiteral("RellenoBarra"));
    m_barra->addWidget(m_lblMes);

    auto *centro = new QWidget(this);
    auto *v = new QVBoxLayout(centro);
    auto *banner = new QLabel(inicio::TituloPrograma, centro);
    banner->setObjectName(QStringLiteral("Banner"));
    banner->setAlignment(Qt::AlignCenter);
    QFont fb = banner->font();
    fb.setPointSize(fb.pointSize() + 10);
    fb.setBold(true);
    banner->setFont(fb);
    banner->setStyleSheet(QStringLiteral("color: white; background: #000080; padding: 8px;"));
    v->addWidget(banner);

    m_guia = new QFrame(centro);
    m_guia->setObjectName(QStringLiteral("PnlGuia"));
    m_guia->setFrameShape(QFrame::StyledPanel);
    auto *g = new QVBoxLayout(m_guia);
    auto *titulo = new QLabel(QStringLiteral("Pasos Iniciales"), m_guia);
    QFont ft = titulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 4);
    titulo->setFont(ft);
    g->addWidget(titulo);
    for (const QString &paso : guia())
        g->addWidget(new QLabel(paso, m_guia));
    auto *pie = new QLabel(QStringLiteral("Los pasos anteriores son los mínimos requeridos para comenzar a utilizar el sistema, el resto de las especificaciones "
                                          "deberá efectuarlas de acuerdo a sus propias necesidades. "
                                          "Sirvase a leer detenidamente el manual. Si lo que busca no lo encuentra en él,  contactenos y atenderemos "
                                          "con gusto sus inquietudes."),
                           m_guia);
    pie->setWordWrap(true);
    g->addWidget(pie);
    m_version = new QLabel(m_guia);
    m_version->setObjectName(QStringLiteral("LblVersion"));
    QFont fv = m_version->font();
    fv.setPointSize(fv.pointSize() + 8);
    fv.setBold(true);
    m_version->setFont(fv);
    g->addWidget(m_version);
    m_paraRed = new QLabel(QStringLiteral("( para RED )"), m_guia);
    m_lbRed2 = new QLabel(m_guia);
    m_lbRed2->setObjectName(QStringLiteral("Lb_Red2"));
    g->addWidget(m_paraRed);
    g->addWidget(m_lbRed2);
    g->addStretch();
    v->addWidget(m_guia, 1);

    auto *red = new QHBoxLayout;
    m_usuariosConectados = new QLabel(QStringLiteral("Usuarios conectados:"), centro);
    m_cmbUsuarios = new QComboBox(centro);
    m_cmbUsuarios->setObjectName(QStringLiteral("Cmb_Usuarios"));
    m_refrescar = new QPushButton(QStringLiteral("Refrescar"), centro);
    m_refrescar->setObjectName(QStringLiteral("BtnRefrescar"));
    m_refrescar->setToolTip(BarraRed::TextoAyuda());
    m_lblEmpresa = new QLabel(QStringLiteral("Empresa:"), centro);
    m_lblEmpresa->setObjectName(QStringLiteral("Lb_Empresa_Net"));
    m_quitarTexto = new QCheckBox(QStringLiteral("Quitar texto en pantalla"), centro);
    m_quitarTexto->setObjectName(QStringLiteral("ChkQuitarTexto"));
    red->addWidget(m_usuariosConectados);
    red->addWidget(m_cmbUsuarios);
    red->addWidget(m_refrescar);
    red->addWidget(m_lblEmpresa);
    red->addStretch();
    red->addWidget(m_quitarTexto);
    v->addLayout(red);
    setCentralWidget(centro);

    for (QWidget *w : std::initializer_list<QWidget *>{m_usuariosConectados, m_cmbUsuarios, m_refrescar, m_lblEmpresa, m_paraRed, m_lbRed2})
        w->hide();

    m_estado0 = new QLabel(this);
    m_estado0->setObjectName(QStringLiteral("Estado0"));
    m_estado0->setMinimumWidth(550);
    m_estado1 = new QLabel(this);
    m_estado1->setObjectName(QStringLiteral("Estado1"));
    m_estado1->setMinimumWidth(400);
    m_estado1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(m_estado0, 1);
    statusBar()->addPermanentWidget(m_estado1);

    connect(m_quitarTexto, &QCheckBox::toggled, this, [this](bool quitar) {
        muestraGuia(!quitar);
        try {
            programaCfg().escribeLogico(QStringLiteral("Sistema"), QStringLiteral("InitMsg"), quitar);
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    });
    connect(m_refrescar, &QPushButton::clicked, this, [] {
        if (ganchosInicio().refrescaUsuariosRed)
            ganchosInicio().refrescaUsuariosRed();
    });
}

void TFormaPrincipal::muestraGuia(bool visible)
{
    m_guia->setVisible(visible);
}

void TFormaPrincipal::FormCreate()
{
    // No start-up step may end the program with an exception: its message
    // (which names the file and the cause) is shown and the program ends
    // cleanly, nothing half-done.
    try {
        PasosCreacion();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QStringLiteral("El sistema no puede comenzar"), e.texto);
        estado::AccesoPermitido = false;
    } catch (const equipo::ErrorEquipo &e) {
        MensajeError(QStringLiteral("El sistema no puede comenzar"), e.texto);
        estado::AccesoPermitido = false;
    } catch (const std::exception &e) {
        MensajeError(QStringLiteral("El sistema no puede comenzar"), QString::fromLocal8Bit(e.what()));
        estado::AccesoPermitido = false;
    }
}

void TFormaPrincipal::PasosCreacion()
{
    GanchosInicio &g = ganchosInicio();
    if (estado::CarpetaDatos.isEmpty())
        estado::CarpetaDatos = QCoreApplication::applicationDirPath() + '/';
    // Before anything creates tables in the data folder: one emptied while
    // companies use it is named and left for the clerk to restore, and a
    // users table that cannot be read must not become an empty one (no
    // login, every right).
    ExigeBaseEscritaSana(estado::CarpetaDatos);
    // A data folder a later version has written is left as it is: this one
    // would write it without that version's checks.
    if (const QString rechazo = actualiza::VersionRechazada(); !rechazo.isEmpty())
        throw db::ErrorBaseDatos(rechazo);
    usuarios::LoginRequerido();

    // Older tables are brought up to date first; the upgrade may end the run.
    try {
        if (g.actualizaTablas && db::existeTabla(estado::CarpetaDatos, QStringLiteral("empresas")) && g.actualizaTablas())
            estado::AccesoPermitido = false;
    } catch (...) {
    }
    // The code lists the installation ships: a fresh data folder gets them
    // (the upgrade above never runs there), a list the clerk keeps stays his.
    try {
        CompletaListasPreviRed(estado::CarpetaDatos);
    } catch (...) {
    }

    estado::SaltaActivacion = false;
    estado::PrimeraActivacion = true;

    setWindowTitle(inicio::TituloPrograma + QStringLiteral(" v") + inicio::VersionPrevired);
    m_version->setText(QStringLiteral("Versión ") + inicio::VersionPrevired);

    estado::TrabajaEnRed = os::EsCarpetaDeRed(estado::CarpetaDatos);
    for (QWidget *w : std::initializer_list<QWidget *>{m_usuariosConectados, m_cmbUsuarios, m_refrescar, m_lblEmpresa, m_paraRed, m_lbRed2})
        w->setVisible(estado::TrabajaEnRed);

    inicio::AseguraFechaInstalacion();
    // From here on an earlier version is refused this folder. After the
    // table update (declined, it leaves everything as it was) and the
    // installation date (a folder that cannot be written is named by it).
    if (estado::AccesoPermitido)
        actualiza::MarcaVersionPrograma();

    if (estado::TrabajaEnRed) {
        const ini::ArchivoIni net(estado::CarpetaDatos + NombreEquipo() + QStringLiteral(".Net"));
        const QString control = net.leeTexto(QStringLiteral("Generales"), QStringLiteral("NET_Control_File"), QStringLiteral("*"));
        if (control.trimmed().isEmpty() || control == QLatin1String("*")) {
            MensajeConTitulo(QStringLiteral("Ud. se encuentra trabajando en Red !"),
                             QStringLiteral("Recuerde ingresar la ubicación del Servidor de Remuneraciones\ren la ventana que se presentará a continuación o en la opción Tabla de Parámetros,\rde lo contrario el sistema puede experimentar dificultades al operar..."),
                             TipoMensaje::Aviso);
            if (g.parametrosRed)
                g.parametrosRed(this);
        }
        db::fijaNombreSesion(NombreSesion());
        if (g.verificaIntegridadRed)
            g.verificaIntegridadRed();
        inicio::RegistraInicioSesion(true);
    }

    const bool quitar = programaCfg().leeLogico(QStringLiteral("Sistema"), QStringLiteral("InitMsg"), false);
    {
        const QSignalBlocker b(m_quitarTexto);
        m_quitarTexto->setChecked(quitar);
    }
    muestraGuia(!quitar);

    if (g.refrescaUsuariosRed)
        g.refrescaUsuariosRed();
}

void TFormaPrincipal::CargaEmpresaActiva()
{
    inicio::EmpresaCargada r;
    try {
        r = inicio::CargaEmpresaActiva();
    } catch (const db::ErrorBaseDatos &e) {
        // A bad stored value leaves no company active; the window says so.
        diceFalla(e);
        r.titulo = TituloSinEmpresa;
        r.nombreMes = NombresMeses().value(estado::Periodo.MesNum - 1);
        r.anoBoton = estado::Periodo.Ano;
    }
    m_cargada = r;
    setWindowTitle(r.titulo);
    muestraMes(r.nombreMes, r.anoBoton, !estado::CodEmpresa.isEmpty() && r.mesCerrado);
    // Said once, not at each reload; the company stays active so that the
    // clerk reaches its restore.
    if (r.basesDanadas != m_basesNombradas && !r.basesDanadas.isEmpty())
        MensajeError(r.basesDanadas.join(QStringLiteral("\r\r")));
    m_basesNombradas = r.basesDanadas;
    if (estado::CodEmpresa != m_empresaCargada) {
        m_empresaCargada = estado::CodEmpresa;
        retomaVuelta();
    }
    // What the period controls offer follows the run's own state, which a
    // restore or a deletion of the company may have ended (or, restoring a
    // company reopened, begun).
    const bool enModo = EnModoMesAnterior(this);
    const bool reabierto = leeReapertura(this, enModo && m_revisandoReapertura, r);
    if (enModo != reabierto)
        FijaModoMesAnterior(this, reabierto);
}

bool TFormaPrincipal::RevisaMesReabierto()
{
    if (estado::CodEmpresa.isEmpty() || !estado::AccesoPermitido)
        return true;
    bool aqui = false, registrada = false;
    try {
        const std::optional<ReaperturaRegistrada> r = ReaperturaVigente(estado::CodEmpresa);
        registrada = r.has_value();
        aqui = r && r->reabierto == estado::Periodo;
    } catch (const db::ErrorBaseDatos &) {
        // Files that cannot be read: the command's own reads say why.
        return true;
    }
    // What the window shows is what the company records: its month open
    // for changes and the way back, or none.
    if (EnModoMesAnterior(this) == aqui && registrada == aqui)
        return true;
    m_revisandoReapertura = true;
    const struct Fin {
        bool &b;
        ~Fin() { b = false; }
    } fin{m_revisandoReapertura};
    CargaEmpresaActiva();
    return false;
}

void TFormaPrincipal::CargaEmpresaActivada()
{
    // The clerk chose the company: a loss a reload already named is named
    // again, as the only words of the activation.
    m_basesNombradas.clear();
    m_danoDicho.clear();
    CargaEmpresaActiva();
}

void TFormaPrincipal::retomaVuelta()
{
    // A return another run kept from being made at the start is offered:
    // the reopened month is this run's, "&Volver al Mes Actual" and the end
    // make it. So is a reopened month whose mark did not match (its removal
    // said so), also of a company activated after the start.
    if (RetomaVueltaPendiente() != VueltaRetomada::TrasOtroTrabajo)
        return;
    Mensaje(QStringLiteral("La vuelta al mes actual quedó pendiente al terminar el programa, y ahora otro trabajo tiene "
                           "la empresa: se sigue en ")
                + QStringLiteral("el mes de ") + NombresMeses().value(estado::Periodo.MesNum - 1).toLower()
                + QStringLiteral(" de ") + estado::Periodo.Ano + QStringLiteral(", abierto para modificaciones."),
            QStringLiteral("Use \"Volver al Mes Actual\" cuando ese trabajo termine; si no, se hará al salir del programa."));
}

void TFormaPrincipal::diceFalla(const db::ErrorBaseDatos &e)
{
    if (e.causa == db::ErrorBaseDatos::Causa::Reemplazada) {
        if (m_reemplazoDicho == estado::CodEmpresa)
            return;
        m_reemplazoDicho = estado::CodEmpresa;
    }
    // Damaged data are said once, not at every return to this window: the
    // clerk is on the way to their restore.
    if (e.causa == db::ErrorBaseDatos::Causa::Danada) {
        if (!m_danoDicho.isEmpty() && m_danoDicho.contains(e.texto))
            return;
        m_danoDicho = e.texto;
    }
    MensajeError(e.texto);
}

void TFormaPrincipal::MuestraMes(const QString &NombreMes, const QString &Ano)
{
    muestraMes(NombreMes, Ano, !estado::CodEmpresa.isEmpty() && MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum));
}

void TFormaPrincipal::muestraMes(const QString &NombreMes, const QString &Ano, bool cerrado)
{
    m_lblMes->setText(inicio::TextoMes(NombreMes, Ano, cerrado));
    m_lblMes->setStyleSheet(cerrado ? QStringLiteral("color: red;") : QStringLiteral("color: navy;"));
}

void TFormaPrincipal::MuestraEstado(const QString &texto)
{
    m_estado0->setText(texto);
    m_estado0->repaint();
}

QString TFormaPrincipal::TextoEstado() const { return m_estado0->text(); }

void TFormaPrincipal::FormShow()
{
    if (!estado::AccesoPermitido)
        return;
    estado::FechaPeriodo = QDate();
    if (auto *m = findChild<MenuPrincipal *>())
        m->AplicaModoRed();
    // A company creation or deletion cut short is finished or undone before
    // any company is loaded.
    try {
        for (const QString &dicho : CompletaCambiosEmpresas())
            MensajeConTitulo(QStringLiteral("Atención !"), dicho, TipoMensaje::Informacion);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    // So is a save of rows and settings files cut short (the parameters, the
    // slips' net pay): its files follow whether its rows committed.
    // A journal this program could not have written is never played: it is
    // set aside and named, once.
    try {
        QStringList apartados;
        CompletaGrabacionesPendientes(&apartados);
        if (!apartados.isEmpty())
            MensajeError(apartados.join(QStringLiteral("\r\r")));
    } catch (const std::exception &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    // So is every write in steps a stopped run left in a company (a
    // settlement in a reopened month that had not reached the months and
    // years after it, a movement entry that had not reached the later
    // months of its year, ...), before any closing reads them.
    // What cannot be finished now is named, with the way out, rather than
    // found out when a closing or a backup is refused.
    try {
        if (const QStringList sinCompletar = pendientes::CompletaEmpresas(); !sinCompletar.isEmpty()) {
            // The damage these words name is said: the company's load that
            // meets it next does not say it again.
            m_danoDicho = sinCompletar.join(QStringLiteral("\r\r"));
            MensajeError(m_danoDicho);
        }
    } catch (const std::exception &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    // So is a month closing stopped after its tables committed, before the
    // company's period is read: that month must not open for editing.
    try {
        cierre::CompletaCierresPendientes();
    } catch (const std::exception &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    // And the return from a reopened month that an earlier end left undone.
    TerminaVueltasPendientes();
    // The step's texts ("Creando tabla de permisos...") end with the step.
    const QString estadoAntes = m_estado0->text();
    VerificaTablasSistema(estado::CarpetaDatos, [this](const QString &t) { MuestraEstado(t); });
    MuestraEstado(estadoAntes);
    // The template of movement types that new months copy.
    CreaTiposMovPlantilla(estado::CarpetaDatos);
    // The pre-printed INP form's layout, for the clerk to fit to the paper.
    try {
        planillas::inp::CreaFormatoPlantilla(estado::CarpetaDatos);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    // Once, over the data folder's tables as checked: its row copied, its
    // Empresa.cfg read once for all the window shows of it.
    CargaEmpresaActiva();
    // What a run killed while writing an ini file left beside it.
    inicio::BorraRestosDeEjecuciones();
    QCoreApplication::processEvents();
    VerificaConfigRegional();
}

void TFormaPrincipal::VerificaConfigRegional()
{
    const os::ConfigRegional actual = os::LeeConfigRegional();
    if (os::ConfigRegionalCorrecta(actual))
        return;
    MensajeConTitulo(QStringLiteral("Atención!"),
                     QStringLiteral("El sistema ha detectado que la Configuración Regional\rde su computador no es correcta..."),
                     TipoMensaje::Aviso);
    if (ganchosInicio().configRegional && ganchosInicio().configRegional(this, actual))
        os::EscribeConfigRegional(os::ConfigRegionalRequerida());
}

void TFormaPrincipal::FormActivate()
{
    if (m_enActivacion || m_cerrada)
        return;
    m_enActivacion = true;
    struct Fin {
        bool &b;
        ~Fin() { b = false; }
    } fin{m_enActivacion};
    GanchosInicio &g = ganchosInicio();

    os::BorraRegistroSql();
    if (!estado::AccesoPermitido)
        return;
    try {
        // The active company deleted or being restored on another
        // workstation (its row went with its folder, or its tree is being
        // moved): every read of it would find nothing, and say
        // nothing. A folder removed by hand leaves the row: the load named
        // the lost database and the way back, which the menus must reach;
        // words of another workstation's deletion or restore would mislead.
        if (!estado::CodEmpresa.isEmpty() && !QFileInfo::exists(archivoEmpresaCfg(estado::CodEmpresa))
            && (!LeeEmpresa(estado::CodEmpresa) || EmpresaEnTraslado(estado::CodEmpresa)))
            throw db::errorReemplazada(CarpetaEmpresa());
        // Coming back to the window: a month another window opened or
        // closed again meanwhile is said now, not at the clerk's next step.
        if (!estado::PrimeraActivacion)
            RevisaMesReabierto();
        inicio::CompletaCarpetaMes();
        if (!estado::SaltaActivacion) {
            try {
                db::Consulta q(estado::CarpetaDatos, QStringLiteral("select * from empresas order by emp_codigo"));
                q.abre();
            } catch (const db::ErrorBaseDatos &) {
                MensajeError(QStringLiteral("No se puede abrir tabla de EMPRESAS.DB"));
                close();
                QCoreApplication::exit(1);
                return;
            }
            if (g.aplicaPermisos)
                g.aplicaPermisos(this);
            if (!estado::AccesoPermitido) {
                close();
                return;
            }
            if (auto *m = findChild<MenuPrincipal *>())
                m->AplicaModoRed();
        }
        estado::SaltaActivacion = false;

        if (estado::PrimeraActivacion && !estado::CodEmpresa.isEmpty()) {
            // What the start's load read of Empresa.cfg, when it loaded this
            // company in this month; else read now.
            const bool delArranque =
                m_empresaCargada == estado::CodEmpresa && m_cargada.reaperturaLeida && m_cargada.periodo == estado::Periodo;
            int ano = m_cargada.anoInstalacion, mes = m_cargada.mesInstalacion;
            bool cerrado = m_cargada.mesCerrado;
            if (!delArranque) {
                const ini::ContenidoIni cfg = ini::ArchivoIni(archivoEmpresaCfg(estado::CodEmpresa)).lee();
                ano = cfg.valor(QStringLiteral("Instalacion"), QStringLiteral("ano"), QStringLiteral("0")).toInt();
                mes = cfg.valor(QStringLiteral("Instalacion"), QStringLiteral("mes"), QStringLiteral("0")).toInt();
                cerrado = MesCerradoDe(cfg, estado::Periodo.AnoNum, estado::Periodo.MesNum);
            }
            const QDate hoy = QDate::currentDate();
            // A month open for changes (a return the start offers, or one the
            // company records open with no window working in it) is open on
            // purpose, and its period menu is off; a company that lost its
            // data has no month to close.
            if (!HayMesReabierto() && !EnModoMesAnterior(this)
                && !(delArranque ? EmpresaActivaPerdioBases(m_cargada.basesDanadas) : EmpresaActivaPerdioBases())
                && inicio::DebeAvisarMesesSinCerrar(ano, mes, estado::Periodo, hoy, cerrado)) {
                servicioMensajes().beep();
                MensajeConTitulo(QStringLiteral("Cierre de Mes"), inicio::TextoAvisoMesesSinCerrar(hoy), TipoMensaje::Informacion);
            }
        }
        estado::PrimeraActivacion = false;

        if (estado::CodEmpresa.isEmpty()) {
            // Asked once per start: every box and screen that closes activates
            // this window again, and asking each time would never let the
            // clerk reach the menus.
            if (m_empresaPedida)
                return;
            m_empresaPedida = true;
            Mensaje(QStringLiteral("Tiene que Crear y Activar Empresa"));
            if (g.listaEmpresas)
                g.listaEmpresas(this);
            CargaEmpresaActiva();
            // Companies exist but none is active: the clerk picks one now.
            if (estado::CodEmpresa.isEmpty()
                && precondiciones::RevisaEmpresas() == precondiciones::EstadoEmpresas::ConFilas)
                if (auto *m = findChild<MenuPrincipal *>())
                    m->despachador().ejecuta(QStringLiteral("Seleccin1"));
            if (estado::CodEmpresa.isEmpty()) {
                // The list leaves the menus of a start without a company
                // disabled; the rights open them again once it is gone.
                QTimer::singleShot(0, this, [this] { FormActivate(); });
                return;
            }
        }
        inicio::CompletaCarpetaMes();
        const inicio::MenusDelMes menus = inicio::LeeMenusDelMes();
        // The company's files read again: a later replacement or damage is
        // said anew.
        m_reemplazoDicho.clear();
        m_danoDicho.clear();
        if (auto *m = findChild<MenuPrincipal *>())
            m->AplicaMenusDelMes(menus);
        // A month without its parameter row ends the activation quietly.
        if (!menus.hayFila)
            return;
        if (g.actualizaTablaFijos)
            g.actualizaTablaFijos();
        if (estado::TrabajaEnRed && g.refrescaUsuariosRed)
            g.refrescaUsuariosRed();
        m_estado1->setText(inicio::TextoFechaEstado(QDate::currentDate()));
    } catch (const db::ErrorBaseDatos &e) {
        diceFalla(e);
    } catch (const equipo::ErrorEquipo &e) {
        MensajeError(e.texto);
    } catch (const std::exception &e) {
        MensajeError(QString::fromLocal8Bit(e.what()));
    }
}

void TFormaPrincipal::FormClose()
{
    if (m_cerrada)
        return;
    m_cerrada = true;
    // Each step is tried on its own: a log line that cannot be written (a
    // full disk, a read-only folder) must not keep this workstation listed
    // as connected, or an earlier month open for changes. Whatever fails is
    // told, and the program closes all the same.
    const auto paso = [](const std::function<void()> &accion) {
        try {
            accion();
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    };
    paso([] { inicio::RegistraFinSesion(); });
    if (ganchosInicio().quitaUsuarioRed)
        paso(ganchosInicio().quitaUsuarioRed);
    // An earlier month opened for changes is closed again, and the company
    // goes back to the month it was working in.
    // Refused because another run holds the company, the clerk may wait
    // again or leave it to the next start.
    if (!estado::CodEmpresa.isEmpty())
        paso([] { VuelveAlMesActualAlSalir(); });
    if (ganchosInicio().cierraRegistroLogin)
        paso(ganchosInicio().cierraRegistroLogin);
    db::cierraConexiones();
}

void TFormaPrincipal::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_mostrada) {
        m_mostrada = true;
        // Runs once the window is on screen, so its boxes have a window to sit on;
        // the first activation comes after the first showing.
        QTimer::singleShot(0, this, [this] {
            try {
                FormShow();
            } catch (const db::ErrorBaseDatos &err) {
                MensajeError(err.texto);
            } catch (const equipo::ErrorEquipo &err) {
                MensajeError(err.texto);
            } catch (const std::exception &err) {
                MensajeError(QString::fromLocal8Bit(err.what()));
            }
            FormActivate();
        });
    }
}

void TFormaPrincipal::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
}

bool TFormaPrincipal::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && m_mostrada && !estado::PrimeraActivacion)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    return QMainWindow::event(e);
}

void TFormaPrincipal::closeEvent(QCloseEvent *e)
{
    FormClose();
    QMainWindow::closeEvent(e);
}

void TFormaPrincipal::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}
