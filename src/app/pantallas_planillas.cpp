/*
 * Registers the contribution-form screens. Some are windows built over the parent. Others are
 * functions that show an INP, Mutual or CCAF form using the request's title and, for the CCAF, its
 * text, copies and printer.
 */
#include "app/pantallas_planillas.h"

#include "app/despachador.h"
#include "contribution_forms/ui/formularios_planillas.h"
#include "contribution_forms/ui/impr_planillas.h"
#include "contribution_forms/ui/planilla_inp_preimpresa.h"

void RegistraPantallasPlanillas()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFrmImprPlanillas"), [](QWidget *padre, const PeticionPantalla &p) {
        // Page 1 selects form 1. Any other page, including a request that sets none, selects form
        // 2.
        TFrmImprPlanillas forma(p.pagina == 1 ? 1 : 2, padre);
        return forma.exec();
    });
    r.registra(QStringLiteral("TFrmImprimeINP"), [](QWidget *padre, const PeticionPantalla &p) {
        return MuestraPlanillaInp(padre, p.titulo);
    });
    r.registra(QStringLiteral("TFrmImpPlanINP"), [](QWidget *padre, const PeticionPantalla &) {
        TFrmImpPlanINP forma(padre);
        return forma.exec();
    });
    r.registra(QStringLiteral("TFrmImprimeMutual"), [](QWidget *padre, const PeticionPantalla &p) {
        return MuestraPlanillaMutual(padre, p.titulo);
    });
    r.registra(QStringLiteral("TFrmImprimeCaja"), [](QWidget *padre, const PeticionPantalla &p) {
        // The CCAF form is the only one given the request's text, copy count and printer pointer
        // as well as its title.
        return MuestraPlanillaCaja(padre, p.titulo, p.texto, p.copias, p.impresora.get());
    });
}
