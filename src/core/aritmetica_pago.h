#pragma once
// The arithmetic every copy of the pay calculation shares: rounding of
// amounts, days worked on a 30-day month, prorating by days and sick leave,
// weekly-rest pay, overtime factor, hours written as hours.minutes, tax base
// and unemployment-insurance contributions.
//
// Each rule is a pure function of its inputs; beside it sits a thin reader
// that fetches those inputs from the month's tables and configuration files
// and calls the rule. Amounts are whole pesos held in double.

#include "core/exacto.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace db { class Consulta; }

// ---------------------------------------------------------------- rounding

// Nearest integer, an exact half going to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). Wherever a rule says "round", it means this.
long long RedondeaPar(double X);

// The rounding of pay amounts: a positive exact half goes up (2.5 -> 3);
// everything else, negative halves included, rounds as RedondeaPar
// (-2.5 -> -2, -3.5 -> -4).
long long Redondea(double X);

// ------------------------------------------------------- contribution rates

// `Tasa` percent of `Monto`, rounded once to the peso, computed exactly
// (see core/exacto.h): 1.88 % of 661,250 is 12,431.5 and rounds to 12,432,
// where 1.88 / 100 in binary gives 12,431.4999... and loses the peso; a rate
// summed in double (11.27 + 1.88) counts as the decimal it was written as.
// Every amount taken at a rate goes through these or through `Exacto`,
// never through a binary product.
// PorcentajeExacto rounds as `Redondea` (a positive half up),
// PorcentajeExactoPar as `RedondeaPar` (a half to the even peso).
long long PorcentajeExacto(double Tasa, double Monto);
long long PorcentajeExactoPar(double Tasa, double Monto);

// A x B, exact: a number of UF or UTM at their value in pesos, a tax factor
// on its base. Each enters as the decimal it was written as.
Exacto ProductoExacto(double A, double B);

// Monto prorated to Dias of the 30-day month: Monto x Dias / 30, exact.
Exacto PorDias(const Exacto &Monto, const Exacto &Dias);

// ------------------------------------------------------------ days worked

// Days worked in the month of the period date P on a 30-day basis.
// I is the hire date; R the retirement date, a null QDate when there is none.
// A hire after P gives 0.
int CalculaDiasTrabajados(const QDate &P, const QDate &I, const QDate &R);

// The same from texts "dd/mm/yyyy"; the retirement date may be blank.
// A period or hire date (or a non-blank retirement date) that cannot be read
// raises std::invalid_argument.
int CalculaDiasTrabajados(const QString &FechaPeriodo, const QString &FechaIngreso,
                          const QString &FechaRetiro);

// --------------------------------------------------------------- prorating

// RedondeaPar((Dias - DiasInasistencia) x Monto / 30).
long long MontoPorDiasTrabajados(long long Monto, double Dias, double DiasInasistencia);

// (Dias - DiasLicencia) x Monto / 30, not rounded (the nearest double).
double MontoMenosLicenciasDias(double Dias, double Monto, double DiasLicencia);

// Redondea((30 - DiasLicencia) x Monto / 30).
double MontoMenosLicencias(double Monto, double DiasLicencia);

// ------------------------------------------------------- weekly-rest pay

// Adds to the three counters the Sundays, Saturdays and days of the month.
void CuentaDomingosSabados(int Ano, int Mes, int &Domingos, int &Sabados, int &Dias);

// Weekly-rest pay on the variable pay Monto. DiasSemana is the employee's
// days per week (0 when the employee has no row), DiasExtra the extra rest
// days of the month (0 unless the company takes them into account).
double CalculaSemanaCorrida(double Monto, int DiasSemana, int DiasExtra,
                            int Domingos, int Sabados, int DiasMes);

// ----------------------------------------------------- overtime and hours

// 0.2333333 / HorasSemanales x (1 + Recargo / 100), exact: the salary times
// this factor is rounded once. For weekly hours of 0 or less it warns the
// user and gives -1; the callers go on with that factor.
Exacto FactorHoraExtra(double HorasSemanales, double Recargo);

// HorasMinutos written as hours.minutes (1.30 = 1 h 30 min, 1.5 = 1 h 50 min,
// 1.05 = 1 h 5 min) valued at Valor per hour, exact and not rounded.
Exacto ValorHorasMinutos(double HorasMinutos, const Exacto &Valor);

// ------------------------------------------------------------ tax base

// Monto minus the taxable-but-untaxed haberes and minus the untaxed descuentos.
Exacto BaseTributable(const Exacto &Monto, double ImponibleNoTributa, double DescuentoNoTributa);
double BaseTributable(double Monto, double ImponibleNoTributa, double DescuentoNoTributa);

// ------------------------------------------- unemployment insurance

// The unemployment-insurance cap in pesos: ValorUF x TopeSegCesantia, not
// rounded (the nearest double of the exact product).
double TopeSeguroCesantia(double ValorUF, double TopeSegCesantia);

// The worker's contribution from the employee's `TIENE_SEGURO`,
// `CONTRATO_FIJO` and `APORTE_SEG_DESEMPLEO` (nullopt when null): -1 without
// insurance, 0 on a fixed-term contract or without a rate, else the rate on
// the taxable pay up to the cap.
double AporteSeguroTrabajador(const QString &TieneSeguro, const QString &ContratoFijo,
                              std::optional<double> AporteSegDesempleo, double Imponible,
                              double Tope);

// What the employer's contribution is computed from.
struct DatosAporteEmpleador {
    long long MontoFijo = 0;        // COT_EMPLEADOR.INI amount for the employee; 0 = none
    bool ContratoFijo = false;      // fixed-term contract
    double PorcEmpleador = 2.4;     // rate for contracts that are not fixed-term
    double PorcIndefinido = 3.0;    // rate for fixed-term contracts
    double Tope = 0;                // cap in pesos (TopeSeguroCesantia)
    bool TieneMotivo01 = false;     // the employee has an absence with motive "01"
};

// The employer's contribution. With an absence of motive "01" the sick-leave
// days are charged on the previous month's taxable pay; those two values are
// only asked for in that case (they need the pay calculation).
double AporteSeguroEmpleador(const DatosAporteEmpleador &d, double Imponible,
                             const std::function<double()> &ImponibleMesAnterior,
                             const std::function<double()> &DiasLicencia);

// ------------------------------------------------ meal and transport

// Tipo "C": the meal allowance; any other: the transport allowance; a blank
// value gives 0. A value that is not a whole number raises std::invalid_argument.
long long ValorColacionMovilizacion(const QString &Tipo, const QString &Colacion,
                                    const QString &Moviliza);

// ================================================================ readers
// The rules above fed from the month's tables and configuration files.
// Folders are given by the caller: carpetaMes is the working month's folder,
// carpetaEmpresa the active company's. RUTs are passed as stored.

// Sick-leave days of the month: `INA_CANDIA` of the employee's `INASISTE`
// rows with `INA_TIPO` "I" whose `INA_MOTIVO` begins with "L".
double DiasLicenciaMes(const QString &carpetaMes, const QString &Rut);

// Prorates by days worked less the days of absence (`INA_TIPO` "I") of the
// month folder given: the caller names the month whose absences count, no
// value left by another run chooses it.
long long MontoPorDiasTrabajados(const QString &carpetaMes, const QString &Rut, long long Monto,
                                 double Dias);
double MontoMenosLicenciasDias(const QString &carpetaMes, const QString &Rut, double Dias,
                               double Monto);
double MontoMenosLicencias(const QString &carpetaMes, const QString &Rut, double Monto);

// The counts for the month of the working period `Periodo`.
void CuentaDomingosSabados(int &Domingos, int &Sabados, int &Dias);

// Days per week from `personal`, extra rest days from "Semana.cfg"
// [S_Corrida], weekends of the working period.
double CalculaSemanaCorrida(const QString &carpetaMes, const QString &Rut, double Monto);

// Monto less the employee's `MOVIMIEN` amounts whose `tiposmov` type is
// "IMPONIBLE_NO_TRIBUTA" and "DESCUENTO_NO_TRIBUTA".
double BaseTributable(const QString &carpetaMes, const QString &Rut, double Monto);

// From the employee's `PERSONAL` row of the given folder; no row counts as
// not insured.
double AporteSeguroTrabajador(const QString &carpeta, const QString &Rut, double Imponible,
                              double ValorUF, double TopeSegCesantia);

// "COT_EMPLEADOR.INI" of the month folder, [TRABAJADORES] key = RUT: a fixed
// employer contribution for that employee; 0 = none.
long long AporteFijoSeguroEmpleador(const QString &carpetaMes, const QString &Rut);

// Company "Programa.cfg" [Sistema]: "Aporte_Seguro_Empleador" (default 2.4),
// the rate for contracts that are not fixed-term, and
// "Aporte_Seguro_Indefinido" (default 3.0), the rate for fixed-term ones.
double PorcAporteSeguroEmpleador(const QString &carpetaEmpresa);
double PorcAporteSeguroIndefinido(const QString &carpetaEmpresa);

// The employer's contribution for the employee whose pay is being
// calculated. ImponibleMesAnterior and DiasLicencia come from the pay
// calculation and are only called when the employee has an absence of
// motive "01".
double AporteSeguroEmpleador(const QString &carpetaMes, const QString &carpetaEmpresa,
                             const QString &Rut, double Imponible, double ValorUF,
                             double TopeSegCesantia,
                             const std::function<double()> &ImponibleMesAnterior,
                             const std::function<double()> &DiasLicencia);

// From a query standing on the month's `fijos` row (`COLACION`, `MOVILIZA`).
long long ValorColacionMovilizacion(const QString &Tipo, const db::Consulta &fijos);
