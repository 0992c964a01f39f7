#pragma once

#include "app/despachador.h"
#include "masterdata/ui/dialogo_modal.h"

// A screen that is its own modal window. It runs through the replaceable
// runner, so a test can drive it instead of blocking on exec().
template <class Ventana>
RegistroPantallas::Fabrica fabricaModal()
{
    return [](QWidget *padre, const PeticionPantalla &) {
        Ventana v(padre);
        return ejecutaModal(v);
    };
}
