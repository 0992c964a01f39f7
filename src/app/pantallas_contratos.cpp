#include "app/pantallas_contratos.h"

#include "app/despachador.h"
#include "masterdata/ui/cargas_ventanas.h"
#include "masterdata/ui/contratos_ventanas.h"
#include "masterdata/ui/reajuste_ventana.h"

namespace {

template <class Ventana>
RegistroPantallas::Fabrica modal()
{
    return [](QWidget *padre, const PeticionPantalla &) {
        Ventana v(padre);
        return v.exec();
    };
}

} // namespace

void RegistraPantallasContratos()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFormaCargas"), modal<TFormaCargas>());
    r.registra(QStringLiteral("TFrmReajuste"), modal<TFrmReajuste>());
    r.registra(QStringLiteral("TFormaMntContratos"), modal<TFormaMntContratos>());
}
