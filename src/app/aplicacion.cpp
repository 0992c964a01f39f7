#include "app/aplicacion.h"

#include "core/mensajes.h"
#include "platform/db/consulta.h"

bool AplicacionNomarix::notify(QObject *receptor, QEvent *evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    } catch (const std::exception &e) {
        MensajeError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
