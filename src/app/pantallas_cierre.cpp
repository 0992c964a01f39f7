#include "app/pantallas_cierre.h"

#include "app/despachador.h"
#include "closing/ui/cierre_mes_ventana.h"
#include "masterdata/ui/dialogo_modal.h"

namespace {

template <class Ventana>
RegistroPantallas::Fabrica modal()
{
    return [](QWidget *padre, const PeticionPantalla &) {
        Ventana v(padre);
        return ejecutaModal(v);
    };
}

} // namespace

void RegistraPantallasCierre()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFrmCierre"), modal<TFrmCierre>());
}
