#pragma once
// The small pay lookups other outputs ask of an employee's month, answered
// from the month's loaded data (datos_mes.h) instead of one query each.

#include "core/exacto.h"
#include "payroll/datos_mes.h"

namespace nomina {

// `DiasInasistencia`: with "L" the licence days (motive beginning with "L"),
// with "I" the days of every other row, whatever its type; else 0.
double DiasInasistencia(const Empleado &e, const QString &tipo);

// `MinutosAtraso`: the delays (rows of type "A", hours.minutes) as hours and minutes.
void MinutosAtraso(const Empleado &e, int &Horas, int &Minutos);

// `HorasExtras`: overtime at 50 % and at 100 % as whole hours and minutes.
void HorasExtras(const Empleado &e, double &Horas50, double &Minutos50, double &Horas100, double &Minutos100);

// Minutes of a quantity written hours.minutes (1.30 is 90); more than two
// decimals is an error naming the employee.
long long MinutosHorasMinutos(double horasMinutos, const Empleado &e);

// `ValorHora`: `PER_VALHOR` div 4 when set, else the salary's hourly value,
// salary / 30 x 7 / weekly hours, exact (an employee without weekly hours is
// an error naming the employee).
Exacto ValorHora(const Empleado &e);

// `HorasSemanales`: `PER_HORSEM`, an error naming the employee when missing or 0.
double HorasSemanales(const Empleado &e);

bool TieneSeguroCesantia(const Empleado &e);
bool TieneContratoFijo(const Empleado &e);
bool TieneCuentaBancaria(const Empleado &e);
bool TieneInasistenciaMotivo01(const Empleado &e);
double SueldoBase(const Empleado &e);
bool EmpresaConUtilidades(const ParametrosMes &p);
double TasaSeguroDesempleo(const ParametrosMes &p);
double TotalAnticipos(const Empleado &e);

// `CargasRetroactivas`: `CAR_VALOR` of the first row, its count in `cantidad`.
double CargasRetroactivas(const Empleado &e, int *cantidad = nullptr);

// `DescuentosCaja`: discounts of kinds beginning with "D" owed to the CCAF (`MOV_CAJA` "S").
double DescuentosCaja(const DatosMes &datos, const Empleado &e);

} // namespace nomina
