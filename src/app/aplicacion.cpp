/*
 * Routes every event through a handler that catches database errors and standard exceptions, shows
 * their text as an error message and carries on. It also groups the application-wide setup into
 * one routine, which the program and its screen tests both call.
 */
#include "app/aplicacion.h"

#include "app/mensajes_ventana.h"
#include "core/mensajes.h"
#include "core/ui/ayuda.h"
#include "platform/db/consulta.h"
#include "platform/os/traduccion_qt.h"
#include "platform/widgets/dialogo_carpeta.h"
#include "platform/widgets/enter_como_tab.h"

bool AplicacionNomarix::notify(QObject *receptor, QEvent *evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    } catch (const std::exception &e) {
        MensajeError(QString::fromLocal8Bit(e.what()));
    }
    // Reached only after a caught failure: the message is already shown and the event counts as
    // not handled.
    return false;
}

void PreparaAplicacion(QApplication *aplicacion)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Sistema de Nomarix"));
    instalaEnterComoTab(aplicacion);
    instalaAnchoAlTitulo(aplicacion);
    instalaTeclaAyuda(aplicacion);
    InstalaTraduccionQt(aplicacion);
    InstalaDialogosArchivoEnCastellano(aplicacion);
}
