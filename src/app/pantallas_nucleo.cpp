/*
 * Registers the core screens for companies, company selection, period change and reopening an
 * earlier month, using a local modal factory. It then installs the company and user hooks and the
 * parameter screens. Last, it sets the new-company hook to open the parameter table on page 0.
 */
#include "app/pantallas_nucleo.h"

#include "app/despachador.h"
#include "app/instala_ganchos_empresas.h"
#include "app/instala_ganchos_usuarios.h"
#include "app/pantallas_parametros.h"
#include "core/ganchos_empresa.h"
#include "masterdata/ui/tabla_parametros.h"
#include "core/ui/activa_empresa.h"
#include "core/ui/cambio_mes.h"
#include "core/ui/lista_empresas.h"
#include "core/ui/reabre_mes.h"

namespace {

// Builds a factory that ignores the request, constructs the window over the given parent and
// returns its exec() result.
template <class Ventana>
RegistroPantallas::Fabrica modal()
{
    return [](QWidget *padre, const PeticionPantalla &) {
        Ventana v(padre);
        return v.exec();
    };
}

} // namespace

void registraPantallasNucleo()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFormaEmpresas"), modal<TFormaEmpresas>());
    r.registra(QStringLiteral("TFormaSelEmpresa"), modal<TFormaSelEmpresa>());
    r.registra(QStringLiteral("TFormaPeriodo"), modal<TFormaPeriodo>());
    r.registra(QStringLiteral("TFrmModificaMesAnt"), modal<TFrmModificaMesAnt>());
    instalaGanchosEmpresas();
    instalaGanchosUsuarios();
    RegistraPantallasParametros();
    // A new company goes straight to its parameters.
    ganchosEmpresa().tablaParametros = [](QWidget *padre) { MuestraTablaParametros(padre, 0); };
}
