#include "app/instala_finalizadores.h"

#include "annual/finiquitos.h"
#include "closing/cierre_mes.h"
#include "core/escrituras_pendientes.h"
#include "core/grabacion_archivos.h"
#include "movements/movimientos_mes.h"

void instalaFinalizadores()
{
    // Each with what the start reads to see one is left (its journal, its
    // list file, its rows), so that it takes only the companies that hold one.
    pendientes::Registra(QStringLiteral("grabacion"),
                         [](const QString &codigo) { CompletaGrabacionesDeEmpresa(codigo); }, HayGrabacionesDeEmpresa);
    pendientes::Registra(QStringLiteral("finiquito"),
                         [](const QString &codigo) { finiquitos::CompletaFiniquitoPendiente(codigo); },
                         finiquitos::HayFiniquitoPendiente);
    pendientes::Registra(QStringLiteral("cierre otra vez"),
                         [](const QString &codigo) { cierre::CompletaCopiasPendientes(codigo); }, cierre::HayCopiasPendientes);
    pendientes::Registra(QStringLiteral("movimiento"), [](const QString &codigo) { CompletaMovimientoPendiente(codigo); },
                         HayMovimientoPendiente);
    // The checks of the lists a company folder holds (the journals of
    // "grabacion" lie in the data folder, never in an archive of a company).
    pendientes::RegistraRevision(QStringLiteral("finiquito"), finiquitos::RevisaFiniquitoPendiente);
    pendientes::RegistraRevision(QStringLiteral("cierre otra vez"), cierre::RevisaCopiasPendientes);
    pendientes::RegistraRevision(QStringLiteral("movimiento"), RevisaMovimientoPendiente);
}
