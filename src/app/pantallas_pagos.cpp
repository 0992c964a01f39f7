/*
 * Registers the payment screens: deposits, cash breakdown and denominations, cheques and their
 * layout, and overdraft removal. All six go through fabricaModalConEmpresa.
 */
#include "app/pantallas_pagos.h"

#include "app/despachador.h"
#include "app/fabrica_modal.h"
#include "core/textos.h"
#include "payroll/ui/pagos_ventanas.h"

void RegistraPantallasPagos()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFrmElegirDeposito"), fabricaModalConEmpresa<TFrmElegirDeposito>());
    r.registra(QStringLiteral("TFrmdesgloseMonedas"), fabricaModalConEmpresa<TFrmdesgloseMonedas>());
    r.registra(QStringLiteral("TFrmConfDinero"), fabricaModalConEmpresa<TFrmConfDinero>());
    r.registra(QStringLiteral("TFrmImpCheques"), fabricaModalConEmpresa<TFrmImpCheques>());
    r.registra(QStringLiteral("TFrmConfigCheque"), fabricaModalConEmpresa<TFrmConfigCheque>());
    r.registra(QStringLiteral("TFrmElimSobreGiro"), fabricaModalConEmpresa<TFrmElimSobreGiro>());
}
