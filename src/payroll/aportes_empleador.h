#pragma once
// What the employer declares for a worker and month beside the slip: the
// disability and survivors' insurance (S.I.S.) and the unemployment
// insurance's base. The AFP form, the declarations (Previred, INP, both
// CCAF) and the accounting reports all print them, so they are computed here
// once, beside the pay they are taken from, and each of them reads them:
// the paper form and the electronic declaration of one worker never carry
// two amounts. (The employer's unemployment share is `AporteSeguroEmpleador`
// of calculo_pago.h.)

#include "core/exacto.h"
#include "payroll/calculo_pago.h"

namespace nomina {

// The insurance at the worker's `AFP_SIS` rate, whoever pays it: with licence
// days, those days on the previous month's taxable pay (up to the month's
// cap) plus the days worked on the pension base the slip charged (the
// taxable pay up to the cap the licence prorated); otherwise the taxable
// pay up to the month's cap. Each part in exact cents, a half peso up.
// The cap on the taxable pay in pesos: the pay's own (prorated for a
// licence month) when it set one, else the month's. Every declaration and
// form caps the taxable pay at this, so their figures agree to the peso.
Exacto TopeImponibleDelPago(const DatosMes &datos, const PagoEmpleado &pago);

double AporteSis(const DatosMes &datos, const DatosMes *anterior, const Empleado &e, const PagoEmpleado &pago,
                 const QDate &fechaPeriodo);

// What the employer pays: `AporteSis` when the month says the employer pays
// the S.I.S. (`PAGA_SIS`) and the worker has a rate; else 0.
double SisEmpleador(const DatosMes &datos, const DatosMes *anterior, const Empleado &e, const PagoEmpleado &pago,
                    const QDate &fechaPeriodo);

// The unemployment-insurance base of an insured worker with `diasEfectivos`
// days (days worked less licence and absence days): the taxable pay up to
// the insurance's cap; the previous month's pay when a licence shortens the
// month.
double BaseSeguroCesantia(const DatosMes &datos, const DatosMes *anterior, const Empleado &e, const PagoEmpleado &pago,
                          double diasEfectivos, const QDate &fechaPeriodo);

} // namespace nomina
