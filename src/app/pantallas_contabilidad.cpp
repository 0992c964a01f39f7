/*
 * Registers the accounting and cost-centre screens.
 */
#include "app/pantallas_contabilidad.h"

#include "accounting/ui/grafico_centro_costo.h"
#include "accounting/ui/ventanas_contables.h"
#include "app/despachador.h"
#include "app/fabrica_modal.h"

void RegistraPantallasContabilidad()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFrmCuadratura"), fabricaModal<TFrmCuadratura>());
    r.registra(QStringLiteral("TFrmCuadratura2"), fabricaModal<TFrmCuadratura2>());
    r.registra(QStringLiteral("TFrmSelHaberes"), fabricaModal<TFrmSelHaberes>());
    r.registra(QStringLiteral("TFrmGrafCentroCosto"), fabricaModal<TFrmGrafCentroCosto>());
    // The expense report returns 1 when GeneraReporteGastos succeeds and 0 otherwise, so the
    // caller reads it like a dialog's accepted or rejected result.
    r.registra(QStringLiteral("TFrmReporteGastos"), [](QWidget *padre, const PeticionPantalla &) {
        return GeneraReporteGastos(padre) ? 1 : 0;
    });
}
