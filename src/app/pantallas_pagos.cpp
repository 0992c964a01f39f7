#include "app/pantallas_pagos.h"

#include "app/despachador.h"
#include "payroll/ui/pagos_ventanas.h"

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
