/*
 * Looks up one pay-slip print option through AvanzadasCfg's liquidacionesOpcion.
 */
#include "core/opciones_liquidacion.h"

#include "core/configuracion.h"

bool OpcionLiquidacion(const QString &Clave)
{
    return AvanzadasCfg().liquidacionesOpcion(Clave);
}
