/*
 * Makes the company list hook open the company screen as a modal dialog, and forwards the company
 * hooks' workstation refresh to the start-up refresh when that one is set.
 */
#include "app/instala_ganchos_empresas.h"

#include "app/ganchos_inicio.h"
#include "core/ganchos_empresa.h"
#include "core/ui/lista_empresas.h"

void instalaGanchosEmpresas()
{
    ganchosInicio().listaEmpresas = [](QWidget *padre) {
        TFormaEmpresas lista(padre);
        lista.exec();
    };
    ganchosEmpresa().refrescaUsuariosRed = [] {
        if (ganchosInicio().refrescaUsuariosRed)
            ganchosInicio().refrescaUsuariosRed();
    };
}
