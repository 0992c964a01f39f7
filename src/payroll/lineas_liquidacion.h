#pragma once
// The lines of the graphic pay slips, in the slips' own wording. The
// amounts, totals and net are those of the pay calculation (`CalculaPago`)
// and are never computed again here; only the texts differ from the engine's,
// and they are chosen by each line's kind, never by reading its text.

#include "payroll/calculo_pago.h"

#include <QString>
#include <vector>

namespace liquidaciones {

// "###,###,###": thousands ",", no decimals, an empty text for 0, "-" when
// negative; halves away from zero.
QString FormatoMonto(double monto);
// ",0": the same, but 0 prints as "0" (the APV amounts).
QString FormatoMontoCero(double monto);
// Both, chosen by `ceroVacio`.
QString MilesEnteros(double monto, bool ceroVacio);

struct LineaLiquidacion {
    QString Texto;
    QString Monto;           // formatted as the slip prints it
    double Valor = 0;        // the engine's amount
    nomina::TipoLinea Tipo = nomina::TipoLinea::SueldoBase;
};

struct LineasLiquidacion {
    std::vector<LineaLiquidacion> Imponibles;    // `LineasLiq1` to 3
    std::vector<LineaLiquidacion> NoImponibles;  // `LineasLiq4` and 5
    std::vector<LineaLiquidacion> Descuentos;    // `LineasLiq6` and 7
    double TotalHaberes = 0;        // `TotalHaberesLiq`
    double TotalNoImponibles = 0;   // `TotalNoImponiblesLiq`
    double TotalDescuentos = 0;     // `TotalDescuentosLiq`
    double Liquido = 0;
    bool BeneficiarioSeguroCesantia = false;
};

// `ArmaHaberes` and `ArmaDescuentos` over the pay already computed for `e`.
// A line whose slip text is empty is left out (its amount stays in the
// totals, which are the engine's); the overdraft line only when it is not 0.
LineasLiquidacion ArmaLineas(const nomina::DatosMes &datos, const nomina::Empleado &e,
                             const nomina::PagoEmpleado &pago, const QDate &fechaPeriodo);

} // namespace liquidaciones
