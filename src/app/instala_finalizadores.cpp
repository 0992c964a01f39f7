#include "app/instala_finalizadores.h"

#include "annual/finiquitos.h"
#include "core/escrituras_pendientes.h"

void instalaFinalizadores()
{
    pendientes::Registra(QStringLiteral("finiquito"),
                         [](const QString &codigo) { finiquitos::CompletaFiniquitoPendiente(codigo); });
}
