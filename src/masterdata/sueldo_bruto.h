#pragma once
// The base salary that gives a wanted net pay. The salary is searched
// through the pay calculation itself on a model employee, so that the
// proposed salary pays, on the pay slip, at least the net asked for.

#include "payroll/calculo_pago.h"

#include <QString>

namespace sueldo_bruto {

enum class Gratificacion { Ninguna, ConTope, SinTope };

// What the calculator's boxes choose.
struct ModeloSueldoBruto {
    QString afp;            // fund code; empty: none chosen (no pension rate)
    bool seguro = false;    // "Seguro Desempleo" ticked (open-ended contract)
    Gratificacion gratificacion = Gratificacion::Ninguna;
};

struct ResultadoSueldoBruto {
    bool ok = false;
    long long sueldo = 0;   // "Sueldo Bruto:"
    double impuesto = 0;    // "Impuesto aproximado:": that pay's income tax
    double liquido = 0;     // the net of that salary
    QString mensaje;        // why no salary was found
};

// The largest salary `PER_SUELDO` (Numeric(10,0)) holds.
inline constexpr long long SueldoMaximo = 9999999999LL;

// The model employee for a salary: the chosen fund and its rates, FONASA 7 %,
// the insurance as ticked, the gratificación as the editor saves it, hired
// before the month, 45 hours and 5 days a week, nothing else.
nomina::Empleado EmpleadoModelo(const nomina::DatosMes &mes, const ModeloSueldoBruto &m, long long sueldo);

// The net of a salary through the pay calculation.
nomina::PagoEmpleado PagoModelo(const nomina::DatosMes &mes, const ModeloSueldoBruto &m, long long sueldo);

// The smallest whole-peso salary whose net reaches `liquido`.
ResultadoSueldoBruto CalculaSueldoBruto(const nomina::DatosMes &mes, const ModeloSueldoBruto &m, long long liquido);

} // namespace sueldo_bruto
