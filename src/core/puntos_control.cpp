/*
 * Keeps one process-wide hook and calls it at each named point; with none installed, PuntoControl
 * does nothing.
 */
#include "core/puntos_control.h"

namespace {

GanchoPuntoControl &gancho()
{
    static GanchoPuntoControl g;
    return g;
}

} // namespace

void fijaGanchoPuntoControl(GanchoPuntoControl g) { gancho() = std::move(g); }

void PuntoControl(const char *paso)
{
    if (gancho())
        gancho()(paso);
}
