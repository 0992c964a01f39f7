#include "app/pantallas_pagos.h"

#include "app/despachador.h"
#include "core/textos.h"
#include "payroll/ui/pagos_ventanas.h"

namespace {

// Every one of these screens works on the active company's folders: without
// one the clerk is told how to activate it and nothing is read or written.
template <class Ventana>
RegistroPantallas::Fabrica modal()
{
    return [](QWidget *padre, const PeticionPantalla &) {
        if (!HayEmpresaActiva())
            return int(QDialog::Rejected);
        Ventana v(padre);
        return v.exec();
    };
}

} // namespace

void RegistraPantallasPagos()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFrmElegirDeposito"), modal<TFrmElegirDeposito>());
    r.registra(QStringLiteral("TFrmdesgloseMonedas"), modal<TFrmdesgloseMonedas>());
    r.registra(QStringLiteral("TFrmConfDinero"), modal<TFrmConfDinero>());
    r.registra(QStringLiteral("TFrmImpCheques"), modal<TFrmImpCheques>());
    r.registra(QStringLiteral("TFrmConfigCheque"), modal<TFrmConfigCheque>());
    r.registra(QStringLiteral("TFrmElimSobreGiro"), modal<TFrmElimSobreGiro>());
}
