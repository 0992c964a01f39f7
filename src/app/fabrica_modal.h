#pragma once

#include "app/despachador.h"
#include "core/textos.h"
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

// The same for a screen that works on the active company's folders: without
// one the clerk is told how to activate it and nothing is read or written.
template <class Ventana>
RegistroPantallas::Fabrica fabricaModalConEmpresa()
{
    return [](QWidget *padre, const PeticionPantalla &p) {
        if (!HayEmpresaActiva())
            return int(QDialog::Rejected);
        return fabricaModal<Ventana>()(padre, p);
    };
}
