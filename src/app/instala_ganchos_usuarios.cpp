/*
 * Fills the start-up hooks with the table upgrade, network, login and regional-settings steps, and
 * registers four screens by name. The hooks reach the main window only through ventanaPrincipal()
 * and its child widgets. barraRed binds one network bar to that window on first use, and both the
 * user refresh and the refresh interval of the network parameters dialog go through that bar's
 * timer. protegido turns database and workstation errors into a message so that a failing step
 * does not end the step that called it.
 */
#include "app/instala_ganchos_usuarios.h"

#include "app/despachador.h"
#include "app/ganchos_inicio.h"
#include "app/menu_principal.h"
#include "app/splash.h"
#include "core/actualiza_tablas.h"
#include "core/estado.h"
#include "core/inicio.h"
#include "core/mensajes.h"
#include "core/ui/barra_red.h"
#include "core/ui/permisos_menu.h"
#include "core/ui/tabout_box.h"
#include "core/ui/tfrm_ayconf_reg.h"
#include "core/ui/tfrm_config_regional.h"
#include "core/ui/tfrm_generales.h"
#include "core/ui/tfrmusuarios.h"
#include "core/ui/ventana_status.h"
#include "core/usuarios.h"
#include "core/usuarios_red.h"
#include "core/ventana_principal.h"
#include "platform/db/consulta.h"
#include "platform/os/equipo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QProgressBar>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

// Null when no main window is running or it is not a widget, which makes every bar-dependent hook
// do nothing.
QWidget *ventana() { return dynamic_cast<QWidget *>(ventanaPrincipal()); }

// The network bar of the running main window, bound on first use.
BarraRed *barraRed()
{
    static QPointer<BarraRed> barra;
    QWidget *principal = ventana();
    if (!principal)
        return nullptr;
    // Built again when the QPointer was cleared because the bar was deleted, or when the main
    // window changed.
    if (!barra || barra->parent() != principal) {
        auto *cmb = principal->findChild<QComboBox *>(QStringLiteral("Cmb_Usuarios"));
        auto *red2 = principal->findChild<QLabel *>(QStringLiteral("Lb_Red2"));
        auto *empresa = principal->findChild<QLabel *>(QStringLiteral("Lb_Empresa_Net"));
        // Without a break, the last label whose text is exactly "Empresa:" is the one kept.
        if (!empresa)
            for (QLabel *l : principal->findChildren<QLabel *>())
                if (l->text() == QLatin1String("Empresa:"))
                    empresa = l;
        // Parented to the window, so the bar dies with it and the QPointer then reads null.
        barra = new BarraRed(cmb, red2, empresa, nullptr, principal);
        // The closing handlers pause this timer while they run.
        if (auto *menu = principal->findChild<MenuPrincipal *>())
            menu->despachador().refresco = barra->timer();
    }
    return barra;
}

// Only these two error types are caught; any other exception still propagates to the caller.
template <typename F>
void protegido(F &&f)
{
    try {
        f();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    } catch (const equipo::ErrorEquipo &e) {
        MensajeError(e.texto);
    }
}

} // namespace

void instalaGanchosUsuarios()
{
    GanchosInicio &g = ganchosInicio();
    // The result of ActualizaTablas is passed on, so true still means the program must end. The
    // wait window is owned by this call and closes when it returns; if no folder is reported, none
    // is shown.
    g.actualizaTablas = [] {
        // The wait window appears with the first folder the upgrade works on.
        std::unique_ptr<TFrm_Status> espera;
        return actualiza::ActualizaTablas([&espera](int porcentaje, const QString &carpeta) {
            if (!espera) {
                espera = std::make_unique<TFrm_Status>();
                espera->setWindowTitle(QStringLiteral("Actualizando tablas del sistema, por favor espere..."));
                espera->show();
            }
            espera->ovcStatusBar->setValue(porcentaje);
            if (ventanaPrincipal())
                ventanaPrincipal()->MuestraEstado(carpeta);
            // The upgrade holds the event loop, so without this the bar and status text would not
            // repaint.
            QCoreApplication::processEvents();
        });
    };
    g.parametrosRed = [](QWidget *padre) { abreParametrosRed(padre, QStringLiteral("*")); };
    // The splash shows the check's five steps on a bar of 1,000.
    g.verificaIntegridadRed = [] {
        // A splash closed during the check leaves this pointer null, and the progress callback
        // then skips it.
        QPointer<TDlgSplash> splash = TDlgSplash::actual();
        if (splash)
            splash->muestraBarra(1000);
        protegido([splash] {
            red::VerificaIntegridadRed([splash](int paso) {
                if (splash)
                    splash->avanza(QStringLiteral("Analizando integridad de Red, espere un momento..."), paso);
            });
        });
    };
    g.refrescaUsuariosRed = [] {
        if (BarraRed *b = barraRed()) {
            // Does nothing while no main window exists.
            b->RefrescaUsuariosRed();
            b->Cmb_UsuariosClick();
        }
    };
    g.quitaUsuarioRed = [] { protegido([] { red::QuitaUsuarioRed(); }); };
    g.aplicaPermisos = [](QWidget *principal) {
        // The checker below is installed even when AplicaPermisos failed and its error was shown.
        protegido([principal] { permisos::AplicaPermisos(principal); });
        // Every command is checked again when it runs, whatever enabled it.
        if (auto *menu = principal ? principal->findChild<MenuPrincipal *>() : nullptr)
            menu->despachador().permiso = [menu = QPointer<MenuPrincipal>(menu)](const QString &item) {
                // Once the menu is gone, every command is refused.
                if (!menu)
                    return false;
                // Commands without a menu item (the web button) need no right.
                const QAction *a = menu->itemDeMenu(item);
                // For example, an item with no menu entry gives a null action and is allowed.
                return !a || permisos::AccionPermitida(menu, a);
            };
    };
    g.actualizaTablaFijos = [] { protegido([] { actualiza::ActualizaTablaFijos(); }); };
    g.configRegional = [](QWidget *padre, const os::ConfigRegional &actual) {
        TFrmConfigRegional f(actual, os::ConfigRegionalRequerida(), padre);
        // True only when the dialog is accepted; a closed or cancelled dialog returns false.
        return f.exec() == QDialog::Accepted;
    };
    g.cierraRegistroLogin = [] { protegido([] { usuarios::CierraRegistroLogin(estado::NumeroSesion); }); };

    RegistroPantallas &pantallas = registroPantallas();
    pantallas.registra(QStringLiteral("Tfrmusuarios"), [](QWidget *padre, const PeticionPantalla &) {
        Tfrmusuarios f(padre);
        return f.exec();
    });
    pantallas.registra(QStringLiteral("TFrmGenerales"), [](QWidget *padre, const PeticionPantalla &p) {
        // An empty request text opens the dialog with the same "*" preset the parametrosRed hook
        // uses.
        return abreParametrosRed(padre, p.texto.isEmpty() ? QStringLiteral("*") : p.texto);
    });
    pantallas.registra(QStringLiteral("TFrmAyconfReg"), [](QWidget *padre, const PeticionPantalla &) {
        TFrmAyconfReg f(padre);
        return f.exec();
    });
    pantallas.registra(QStringLiteral("TAboutBox"), [](QWidget *padre, const PeticionPantalla &p) {
        TAboutBox f(padre);
        // An empty request text shows VersionPrevired instead.
        f.fijaVersion(p.texto.isEmpty() ? inicio::VersionPrevired : p.texto);
        return f.exec();
    });
}

int abreParametrosRed(QWidget *padre, const QString &preset)
{
    // The dialog reports the refresh interval in seconds. For example, 30 restarts the bar's timer
    // at 30000 ms, while 0 or less stops it. Without a bar, the value is dropped.
    TFrmGenerales f(padre, preset, [](int segundos) {
        if (BarraRed *b = barraRed()) {
            if (segundos > 0)
                b->timer()->start(segundos * 1000);
            else
                b->timer()->stop();
        }
    });
    return f.exec();
}
