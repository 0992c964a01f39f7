#include "payroll/aportes_empleador.h"

#include "core/aritmetica_pago.h"

#include <algorithm>

namespace nomina {

Exacto TopeImponibleDelPago(const DatosMes &datos, const PagoEmpleado &pago)
{
    return pago.Descuentos.TopeImponiblePesos > 0 ? Exacto::deDouble(pago.Descuentos.TopeImponiblePesos)
                                                  : ProductoExacto(datos.Parametros.ValorUF, datos.Parametros.TopeImponible);
}

double AporteSis(const DatosMes &datos, const DatosMes *anterior, const Empleado &e, const PagoEmpleado &pago,
                 const QDate &fechaPeriodo)
{
    const ParametrosMes &m = datos.Parametros;
    const double S = pago.TotalImponible;
    const double DL = pago.Imponibles.DiasLicencia;
    const Exacto tope = ProductoExacto(m.ValorUF, m.TopeImponible);
    const double TI = static_cast<double>(tope.redondea());
    if (DL > 0) {
        const double P = ImponibleMesAnterior(datos, anterior, e.PER_NUMRUT, fechaPeriodo);
        // The licence days on the previous month's pay, or on the cap, prorated
        // exactly; the first is rounded only with the rate, the second as a day's cap.
        const Exacto dias = Exacto::deDouble(DL);
        const Exacto licencia = TI > P ? PorDias(Exacto::deDouble(P), dias) : Exacto(PorDias(tope, dias).redondea());
        // The days worked pay the insurance on the pension base the line
        // declares (`impo_afp`): the taxable pay up to the cap the licence
        // prorated, not up to the month's full cap.
        const double T = pago.Descuentos.TopeImponiblePesos > 0 ? pago.Descuentos.TopeImponiblePesos : TI;
        const double mes = std::min(static_cast<double>(Redondea(S)), static_cast<double>(Redondea(T)));
        return static_cast<double>(PorcentajeDe(Exacto::deDouble(e.AFP_SIS), licencia).redondea()
                                   + PorcentajeExacto(e.AFP_SIS, mes));
    }
    return static_cast<double>(PorcentajeExacto(e.AFP_SIS, TI >= S ? S : TI));
}

double SisEmpleador(const DatosMes &datos, const DatosMes *anterior, const Empleado &e, const PagoEmpleado &pago,
                    const QDate &fechaPeriodo)
{
    if (e.AFP_SIS == 0 || !datos.Parametros.PagaSis)
        return 0;
    return AporteSis(datos, anterior, e, pago, fechaPeriodo);
}

double BaseSeguroCesantia(const DatosMes &datos, const DatosMes *anterior, const Empleado &e, const PagoEmpleado &pago,
                          double diasEfectivos, const QDate &fechaPeriodo)
{
    const ParametrosMes &m = datos.Parametros;
    const Exacto tope = ProductoExacto(m.ValorUF, m.TopeSegCesantia == 0 ? 90 : m.TopeSegCesantia);
    const double TSC = tope.aDouble();
    const double RTSC = static_cast<double>(tope.redondea());
    const double S = pago.TotalImponible;
    const double RS = static_cast<double>(Redondea(S));
    if (diasEfectivos < 30 && pago.Imponibles.DiasLicencia == 0)
        return TSC > S ? RS : RTSC;
    if (diasEfectivos < 30) {
        const double P = ImponibleMesAnterior(datos, anterior, e.PER_NUMRUT, fechaPeriodo);
        return TSC > P ? static_cast<double>(Redondea(P)) : RTSC;
    }
    return TSC > RS ? RS : RTSC;
}

} // namespace nomina
