#include "app/instala_finalizadores.h"

#include "annual/finiquitos.h"
#include "core/escrituras_pendientes.h"
#include "core/grabacion_archivos.h"

void instalaFinalizadores()
{
    pendientes::Registra(QStringLiteral("grabacion"),
                         [](const QString &codigo) { CompletaGrabacionesDeEmpresa(codigo); });
    pendientes::Registra(QStringLiteral("finiquito"),
                         [](const QString &codigo) { finiquitos::CompletaFiniquitoPendiente(codigo); });
}
