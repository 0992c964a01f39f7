#include "app/aplicacion.h"
#include "app/forma_principal.h"
#include "app/instala_finalizadores.h"
#include "app/mensajes_ventana.h"
#include "app/pantallas.h"
#include "app/splash.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "platform/os/memoria.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    os::AjustaMemoriaProceso();
    AplicacionNomarix app(argc, argv);
    // The name places the user's settings of the program (its regional
    // settings file among them); the screen tests keep names of their own.
    QApplication::setApplicationName(QStringLiteral("Nomarix"));
    estado::CarpetaDatos = QCoreApplication::applicationDirPath() + '/';
    estado::AccesoPermitido = true;
    instalaMensajesVentana();
    PreparaAplicacion(&app);
    registraPantallas();
    instalaFinalizadores();

    auto *splash = new TDlgSplash;
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();

    // The main window's start-up shows its own failures and clears
    // AccesoPermitido; anything else is still shown, never an abort.
    try {
        TFormaPrincipal principal;
        splash->ocultaBarra();
        splash->close();
        if (!estado::AccesoPermitido)
            return 0;
        principal.showMaximized();
        return app.exec();
    } catch (const std::exception &e) {
        splash->close();
        MensajeError(QStringLiteral("El sistema no puede continuar"), QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
