/*
 * Registers the pay-slip printing, plain-format and slip-text screens through the shared modal
 * factory. It also registers the page set-up, whose mode comes from the request.
 */
#include "app/pantallas_liquidaciones.h"

#include "app/despachador.h"
#include "app/fabrica_modal.h"
#include "payroll/ui/imprime_liquidaciones.h"
#include "payroll/ui/opciones_liquidacion_ventanas.h"

void RegistraPantallasLiquidaciones()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFrmImprimeUnoPag"), fabricaModal<TFrmImprimeUnoPag>());
    r.registra(QStringLiteral("TFrmConfTextos"), fabricaModal<TFrmConfTextos>());
    r.registra(QStringLiteral("TFrmLiq_Formato_Plano"), fabricaModal<TFrmLiq_Formato_Plano>());
    // The cash breakdown opens the page set-up in its own mode.
    r.registra(QStringLiteral("TFrmConfigPagina"), [](QWidget *padre, const PeticionPantalla &p) {
        // The text "Pag_Desglo" selects the cash-breakdown mode. Any other text, an empty one
        // included, opens the pay-slip mode.
        TFrmConfigPagina v(p.texto == QLatin1String("Pag_Desglo") ? TFrmConfigPagina::Modo::Desglose
                                                                  : TFrmConfigPagina::Modo::Liquidacion,
                           padre);
        return v.exec();
    });
}
