#pragma once
// The pay calculation: one employee's pay for the month, computed from the
// month's data loaded once (datos_mes.h). It touches no database and no file;
// what the old engine kept in process-wide values is returned in the result.
//
// Every line amount is a whole peso: where a rule leaves a fraction
// (overtime, the prorated family allowance, APV in UF, the income tax) the
// amount is rounded half away from zero, as the printed pay slip shows it.
// Totals are the sums of those lines and the net is taxable + non-taxable -
// deductions, so that every output that starts from this result agrees.

#include "core/exacto.h"
#include "payroll/datos_mes.h"

#include <QDate>
#include <QString>
#include <vector>

namespace nomina {

// What a pay line is. Every output (slips, book, forms, declaration files,
// accounting) groups the lines by this kind, never by their text, which the
// clerk may configure and which carries names and rates.
enum class TipoLinea {
    // Taxable earnings.
    SueldoBase,               // the salary of the days worked
    BonificacionZona,         // the zone bonus on the base
    Licencia,                 // licence days taken off the salary (negative)
    Inasistencia,             // absence days taken off the salary (negative)
    Atraso,                   // delays taken off the salary (negative)
    HorasExtras50,            // overtime at 50 %
    HorasExtras100,           // overtime at 100 %
    MovimientoImponible,      // a group of taxable movements of one code
    SemanaCorrida,            // weekly rest pay on the variable pay
    Gratificacion,            // the monthly gratificación
    // Non-taxable earnings.
    AsignacionFamiliar,       // family allowance of the month
    Colacion,                 // meal allowance
    Movilizacion,             // transport allowance
    CargasRetroactivas,       // family allowance owed for earlier months
    MovimientoNoImponible,    // a group of non-taxable movements of one code
    // Deductions.
    SeguroCesantia,           // the worker's unemployment insurance
    CotizacionAfp,            // the mandatory pension contribution
    AhorroAfp,                // voluntary saving in the worker's AFP
    CotizacionVoluntariaAfp,  // voluntary contribution to the worker's AFP
    Apv,                      // first voluntary pension saving contract
    Apv2,                     // second voluntary pension saving contract
    Apvc,                     // the worker's part of the collective APV
    SaludLegal,               // legal health contribution (FONASA or ISAPRE)
    AdicionalSalud,           // the ISAPRE plan's cost above the legal rate
    Sobregiro,                // overdraft carried from the previous month
    CuotaPrestamo,            // one loan instalment due in the month
    Anticipos,                // the month's salary advances
    MovimientoDescuento,      // a group of discount movements of one code
    CotizacionAfiliadoVoluntario, // a voluntary affiliate's contribution
    AhorroAfiliadoVoluntario, // a voluntary affiliate's saving
    ImpuestoUnico,            // monthly income tax
};

struct LineaPago {
    QString Concepto;
    double Monto = 0;
    TipoLinea Tipo = TipoLinea::SueldoBase;
    QString CodigoMovimiento;   // the movement code of a movement line; else empty
};

// `CalculaHaberesImponibles`: the taxable lines and what the later steps and
// other outputs read of that run.
struct HaberesImponibles {
    std::vector<LineaPago> Lineas;
    double TotalImponible = 0;
    QDate FechaTermino;            // period end date the days were counted to
    int Dias = 0;                  // days worked of the base line
    double SueldoDiario = 0;
    double DiasLicencia = 0;       // `DiasInasistencia`("L")
    double DiasInasistencia = 0;   // `DiasInasistencia`("I")
    bool TieneLicencia = false;
    double MontoZona = 0;          // the zone-bonus line
    int HorasAtraso = 0, MinutosAtraso = 0;
    double MontoAtrasos = 0;       // the delay discount, positive
    double ValorHora50 = 0, ValorHora100 = 0;
    double TotalHorasExtras = 0;
    double HaberesSinGratificacion = 0;
    double BaseSemanaCorrida = 0;
    double SemanaCorrida = 0;
    double Gratificacion = 0;
};

// `CalculaHaberesNoImponibles`.
struct HaberesNoImponibles {
    std::vector<LineaPago> Lineas;
    double TotalNoImponible = 0;
    int DiasTrabajados = 0;
    double AsignacionFamiliar = 0;
    int TramoAsignacion = 0;       // 1..3: the bracket counted for the forms; 0 none
    int CantidadCargasRetroactivas = 0;
    double CargasRetroactivas = 0;
    double Colacion = 0;
    double Movilizacion = 0;
};

// `CalculaDescuentos`.
struct DescuentosPago {
    std::vector<LineaPago> Lineas;
    double TotalDescuentos = 0;
    int DiasTrabajados = 0;
    double DiasLicencia = 0;
    bool TieneLicencia = false;
    double SeguroCesantia = 0;            // worker's unemployment insurance
    bool BeneficiarioSeguroCesantia = false;
    QString CodPreviredAfp;
    double TasaAfp = 0;
    double CotizacionAfp = 0;
    // The pension and health cap in pesos: `IMPO_MAX` UF (60 UF of the
    // previous month outside the funds), prorated to the days the employer
    // pays when there is a licence.
    double TopeImponiblePesos = 0;
    double BaseCotizacion = 0;            // the pay the pension was charged on: the total or the cap
    double AfpAhorro = 0;
    double AfpAdicional = 0;
    double Apv = 0, Apv2 = 0;             // held for the tax base (pesos, or UF x UF)
    double Apvc = 0;                      // worker's collective APV deducted
    double CotizacionSaludLegal = 0;
    double CotizacionPactada = 0;
    double AdicionalIsapre = 0;           // the additional line
    double TasaSalud = 7;
    double Sobregiro = 0;
    double Prestamos = 0;
    double Anticipos = 0;
    double OtrosDescuentos = 0;           // discount movements
    double AfiliadoVoluntario = 0;        // contribution + saving
    double BaseImpuesto = 0;
    // The legal deductions the tax base was lowered by: pension, voluntary
    // contribution, the tax-deductible voluntary savings, health up to
    // `PorcSalud` UF and the unemployment insurance; not rounded. The annual
    // income record carries it, so the year's net taxable pay is the one the
    // tax was computed on.
    double RebajaPrevisional = 0;
    double Impuesto = 0;                  // rounded, as the line
};

// The whole pay of one employee.
struct PagoEmpleado {
    QString Rut;
    HaberesImponibles Imponibles;
    HaberesNoImponibles NoImponibles;
    DescuentosPago Descuentos;
    double TotalImponible = 0;
    double TotalNoImponible = 0;
    double TotalDescuentos = 0;
    double Liquido = 0;
};

// The income-tax bracket of a base in pesos: the first that holds it (a
// base on the limit of two brackets takes the lower), else the last whose
// "Desde" it reaches, so that the top bracket has no upper end and a base
// in a gap between two brackets takes the one below the gap. Null when the
// base is below every bracket.
const TramoImpuesto *TramoDeBase(const ParametrosMes &p, const Exacto &base);

// Base x factor - UTM x rebate of that bracket, exact and unrounded (0
// without a bracket); the caller keeps what is above 0.
Exacto ImpuestoDeTramos(const ParametrosMes &p, const Exacto &base);

// Whether the month pays the employee at all: one hired after the period
// end (a hire on the 31st when it ends on the 30th is the month's), or
// retired before the month began, has no pay line, and no line in a
// declaration, book, form or annual row of the month either. Every place
// that decides whom a month pays asks this.
bool PagaEnElMes(const Empleado &e, const QDate &fechaPeriodo);

// The period end date of the taxable run: the day of `FechaPeriodo` in the
// working month, stepped down until the date exists. A day below 1 is an error.
QDate FechaTerminoPeriodo(int dia, const RPeriodo &periodo);

// The rounding of amounts the rules leave with a fraction: half away from zero.
// An amount at a rate or factor is computed exactly (core/exacto.h) and
// rounded once by the Exacto form.
double RedondeaMonto(double x);
double RedondeaMonto(const Exacto &x);

// Whether the ISAPRE additional comes from the worker's plan (in pesos, or in
// UF at the month's value) above the legal health, rather than from the AUGE
// premium alone.
bool AdicionalDelPlan(const Empleado &e, const ParametrosMes &p, double saludLegal);

// `SueldoBaseMinimo`: the employee's salary, raised to the minimum wage for
// an employee who is 18 on `fecha` (the last day of the working month).
double SueldoBaseMinimo(const Empleado &e, const ParametrosMes &p, const QDate &fecha);

// `TopeGratificacion`.
double TopeGratificacion(const ParametrosMes &p);

// `AsignacionFamiliar`: the allowance before proration and its bracket.
double AsignacionFamiliar(const Empleado &e, const ParametrosMes &p, int *tramo = nullptr);

// `ColacionMovilizacion`: Tipo 0 meal, 1 transport; before proration.
int ColacionMovilizacion(const Empleado &e, const ParametrosMes &p, int tipo);

// `NombreInstitucionApv`: the name after the code in the [APV] keys; last match wins.
QString NombreInstitucionApv(const ConfiguracionPago &c, const QString &codigo);

// The three building routines. `parametros` is passed apart from `datos`
// because the previous month's run keeps the working month's block.
HaberesImponibles CalculaHaberesImponibles(const DatosMes &datos, const ParametrosMes &parametros,
                                           const Empleado &e, const QDate &fechaPeriodo);
HaberesNoImponibles CalculaHaberesNoImponibles(const DatosMes &datos, const Empleado &e,
                                               const QDate &fechaPeriodo);
DescuentosPago CalculaDescuentos(const DatosMes &datos, const Empleado &e, const QDate &fechaPeriodo,
                             double totalImponible);

// The three in their order, totals and net. A month without parameters is an
// error; an employee hired after the period end gets no line and totals of 0.
PagoEmpleado CalculaPago(const DatosMes &datos, const Empleado &e, const QDate &fechaPeriodo);

// Every employee of the month (each RUT once, in table order).
std::vector<PagoEmpleado> CalculaPagoMes(const DatosMes &datos, const QDate &fechaPeriodo);

// `ImponibleMesAnterior`: the taxable pay of the month before the working
// month, from that month's data (`anterior`, null when its folder could not
// be read) without switching the working period; falls back to the salary
// plus the gratificación of the working month's rules.
double ImponibleMesAnterior(const DatosMes &actual, const DatosMes *anterior, const QString &rut,
                            const QDate &fechaPeriodo);

// `AporteSeguroEmpleador`: the employer's unemployment-insurance contribution
// for the employee on `imponible`; with a medical licence (motive "01") the
// licence days are charged on the previous month's taxable pay.
double AporteSeguroEmpleador(const DatosMes &actual, const DatosMes *anterior, const Empleado &e,
                             double imponible, const QDate &fechaPeriodo);

// The share of a FONASA worker's legal health that the company's CCAF
// collects: `tasaCaja` % of the capped taxable pay, none for a worker who pays
// no health. FONASA is declared as the slip's legal health less this share, on
// the INP and CCAF forms as in the Previred file and the CCAF declarations, so
// that the two add up to the slip's deduction to the peso.
double ParteCajaSalud(const Empleado &e, double tasaCaja, double imponibleTopado);

} // namespace nomina
