#pragma once
// The month's contribution forms (pension funds, health insurers, INP,
// Mutual, CCAF). A worker's contribution on a form is the deduction on his
// pay slip: every amount comes from the one pay calculation
// (payroll/calculo_pago.h), grouped by line kind; what the employer declares
// beside it (S.I.S., unemployment insurance) comes from the routines the
// declarations use (payroll/aportes_empleador.h). What only a form has
// (capped bases, balances, movement codes) is computed here from the
// calculation's values.
//
// The builders return a prepared document and throw nomina::ErrorCalculoPago
// with a message naming the worker and the cause when a worker cannot be
// computed: the form is then abandoned as a whole, never printed half.

#include "core/estado.h"
#include "payroll/calculo_pago.h"
#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace planillas {

// The month as the forms read it: the data loaded once, the previous month
// (for `ImponibleMesAnterior`; null when its folder could not be read), the
// company and the section chosen.
struct MesPlanillas {
    const nomina::DatosMes *datos = nullptr;
    const nomina::DatosMes *anterior = nullptr;
    DatosEmpresaActiva empresa;
    QString seccion;         // `SeccionElegida`: a code, empty for all
    QString nombreSeccion;   // its `sec_nombre`; empty when not found
};

// The picker's print options, read when the form is built.
struct OpcionesPlanilla {
    bool NoPago = false;          // "No Pago"
    bool MostrarTotales = true;   // "Mostrar Totales Sec. III"
    bool MesSiguiente = true;     // "Fecha a Pagar": "Mes Siguiente"
};

// The date every form computes the pay to: day 30 of the working month, or
// its last day in February.
QDate FechaPlanillas(const RPeriodo &periodo);

// The workers the month pays (a worker hired after it is on no form) with
// `filtro` true, in the chosen section, sorted by surnames and names with
// the Spanish collation.
template <class Filtro>
std::vector<const nomina::Empleado *> Trabajadores(const MesPlanillas &mes, Filtro filtro);
std::vector<const nomina::Empleado *> OrdenaTrabajadores(std::vector<const nomina::Empleado *> lista);
// Every worker of the chosen section; a section without workers has no form.
std::vector<const nomina::Empleado *> TrabajadoresDeLaSeccion(const MesPlanillas &mes);

// The pay of one worker as the slip computes it.
nomina::PagoEmpleado PagoTrabajador(const MesPlanillas &mes, const nomina::Empleado &e);

// The sum of a pay's lines of one kind.
double SumaLineas(const nomina::PagoEmpleado &pago, nomina::TipoLinea tipo);

// The taxable pay a form prints for a worker, in whole pesos: the pay his
// contributions were charged on, up to his cap, rounded as the declarations
// (Previred, INP, CCAF) declare it: the lesser of the pay and the cap, each
// rounded to the peso. The contributions themselves are still charged on
// the amount before rounding, as the declarations charge them.
double ImponibleDeclarado(const nomina::DatosMes &datos, const nomina::PagoEmpleado &pago);

// The figure a form prints for an amount: the whole pesos its masks show.
// A form's totals add these figures, never the amounts before rounding, so
// that each total is the sum of the lines printed above it.
double PesoImpreso(double monto);

// `CodMovimiento`: the personnel-movement code of the month and its dates.
struct MovimientoPersonal {
    QString Codigo;   // empty: none
    QDate Inicio;
    QDate Termino;
};
enum class FormaMovimiento { Afp, Isapre };
MovimientoPersonal CodMovimiento(const nomina::Empleado &e, const RPeriodo &periodo, FormaMovimiento forma);

// "    / m / yyyy": the payment date with the day left for the clerk.
QString FechaPago(const RPeriodo &periodo, bool mesSiguiente);

// --------------------------------------------------------------- AFP form

// What the pension-fund form prints of one worker.
struct ValoresAfp {
    double Imponible = 0;          // "REMUNER IMPONIBLE": ImponibleDeclarado
    double Cotizacion = 0;         // the slip's pension line
    double Sis = 0;                // employer-paid S.I.S.
    double Ahorro = 0;             // the slip's AFP saving line
    bool Asegurado = false;        // unemployment insurance
    bool Motivo01 = false;         // an absence of motive "01"
    double BaseSeguro = 0;         // the insurance base, as the declarations give it
    double SeguroTrabajador = 0;   // the slip's unemployment-insurance line
    double SeguroEmpleador = 0;    // the employer's part, as the declarations give it
};
ValoresAfp CalculaValoresAfp(const MesPlanillas &mes, const nomina::Empleado &e,
                             const nomina::PagoEmpleado &pago);

// `TFrmPlanillaAFP`: summary page and annex of the fund's workers.
reporte::DocumentoPreparado PlanillaAfp(const MesPlanillas &mes, const QString &codigoAfp,
                                        const OpcionesPlanilla &opciones);

// ------------------------------------------------------------ ISAPRE form

struct ValoresIsapre {
    double Imponible = 0;      // the capped taxable pay, as declared (ImponibleDeclarado)
    double Legal = 0;          // the slip's legal health line
    double Adicional = 0;      // the slip's additional line
    double APagar = 0;         // legal + additional
    double Pactada = 0;        // the agreed plan, in the pesos printed
};
ValoresIsapre CalculaValoresIsapre(const nomina::DatosMes &datos, const nomina::PagoEmpleado &pago);

// `TFrmPlanillaISAPRE`.
reporte::DocumentoPreparado PlanillaIsapre(const MesPlanillas &mes, const QString &codigoIsapre,
                                           const QString &nombreIsapre, const OpcionesPlanilla &opciones);

// ------------------------------------------------------------ definitions

template <class Filtro>
std::vector<const nomina::Empleado *> Trabajadores(const MesPlanillas &mes, Filtro filtro)
{
    std::vector<const nomina::Empleado *> r;
    const QDate fecha = FechaPlanillas(mes.datos->Periodo);
    for (const nomina::Empleado &e : mes.datos->Empleados) {
        if (!mes.seccion.isEmpty() && e.PER_SECCION != mes.seccion.trimmed())
            continue;
        if (!nomina::PagaEnElMes(e, fecha))
            continue;
        if (filtro(e))
            r.push_back(&e);
    }
    return OrdenaTrabajadores(std::move(r));
}

} // namespace planillas

namespace planillas {

// ------------------------------------------------------------ Mutual form

// The Mutual's rates (percent), name and the company's member number.
struct TasasMutual {
    double Basica = 0;      // R1 = `V6`
    double Adicional = 0;   // R2 = `V7`
    QString Nombre;
    QString Numero;
};
// From the month's `fijos` row; a rate that is not a number is an error naming it.
TasasMutual TasasMutualDe(const nomina::ParametrosMes &p);
// Without a `fijos` row: the month's `Mensual.cfg`, which also fills the
// parameter block the pay is computed with. A value that is not a number is
// an error naming its key.
TasasMutual LeeMensualCfg(const QString &carpetaMes, nomina::ParametrosMes &p);

// `TFrmImprimeMutual`; `titulo` is the preview title.
reporte::DocumentoPreparado PlanillaMutual(const MesPlanillas &mes, const TasasMutual &tasas);

// -------------------------------------------------------------- CCAF form

struct ValoresCaja {
    double Base = 0;            // the capped taxable pay, as declared (ImponibleDeclarado)
    bool Isapre = false;        // in the ISAPRE column
    std::optional<double> Caja; // the "0.6%" cell: empty for ISAPRE workers
    int Cargas = 0;             // dependants, with the retroactive ones
    double Asignacion = 0;      // the allowance paid, with the retroactive one
    double Prestamo = 0;        // CCAF loan instalments of the month
    double Leasing = 0;         // CCAF leasing instalments of the month
    double Ahorro = 0;          // `DescuentosCaja`
};
ValoresCaja CalculaValoresCaja(const MesPlanillas &mes, const nomina::Empleado &e,
                               const nomina::PagoEmpleado &pago, double tasaCaja);

// `TFrmImprimeCaja`.
reporte::DocumentoPreparado PlanillaCaja(const MesPlanillas &mes);

} // namespace planillas

namespace planillas {

// --------------------------------------------------------------- INP form

// The rate `V`n of the month's `fijos` row (percent); empty is 0, a text
// that is not a number an error naming it.
double TasaV(const nomina::ParametrosMes &p, int n);

// Which institutions collect what: 1 neither CCAF nor Mutual, 2 CCAF, 3
// Mutual, 4 both; 0 none of them holds. `v` holds V1..V7 at [1]..[7], with
// V1 already raised by V5 (no CCAF) and V6 (no Mutual).
int CasoAfiliacion(const std::array<double, 8> &v);

// The INP form's rates: V1..V7 with that adjustment, and the case.
struct TasasInp {
    std::array<double, 8> V{};
    int Caso = 0;
};
TasasInp TasasInpDe(const nomina::ParametrosMes &p);

// `TFrmImprimeINP`.
reporte::DocumentoPreparado PlanillaInp(const MesPlanillas &mes);

} // namespace planillas
