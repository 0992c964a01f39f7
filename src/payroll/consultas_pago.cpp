/*
 * Answers per-employee pay questions from the month's loaded rows: absence days, delays, overtime,
 * hourly value and yes/no flags. Delays and overtime are written hours.minutes, and
 * MinutosHorasMinutos turns each such quantity into minutes. It throws ErrorCalculoPago naming the
 * worker when a value has more than two decimals, so the totals built on it throw too. ValorHora
 * can also throw through HorasSemanales.
 */
#include "payroll/consultas_pago.h"

#include <cmath>

namespace nomina {

namespace {

bool empiezaConL(const QString &t) { return t.startsWith(QLatin1Char('L')); }

} // namespace

double DiasInasistencia(const Empleado &e, const QString &tipo)
{
    // The motive's first letter splits the rows: "L" sums those beginning with L and "I" sums all
    // the rest; any other type gives 0.
    const bool licencias = tipo == QLatin1String("L");
    if (!licencias && tipo != QLatin1String("I"))
        return 0;
    double s = 0;
    for (const Inasistencia &i : e.Inasistencias)
        if (empiezaConL(i.INA_MOTIVO) == licencias)
            s += i.INA_CANDIA;
    return s;
}

long long MinutosHorasMinutos(double x, const Empleado &e)
{
    const double horas = std::trunc(x);
    // 1.30 gives 60 + 30 = 90.
    const double t = horas * 60 + (x - horas) * 100;
    bool ok = false;
    // Printing at 15 significant digits drops the floating-point noise, so 89.99999999999999 reads
    // back as 90. A third decimal, as in 1.305, prints as "90.5", which toLongLong refuses.
    const long long m = QString::number(t, 'g', 15).toLongLong(&ok);
    if (!ok)
        throw ErrorCalculoPago(QStringLiteral("La cantidad de horas %1 del trabajador %2 tiene más de dos decimales.")
                                   .arg(QString::number(x, 'g', 15), e.Identificacion()));
    return m;
}

void MinutosAtraso(const Empleado &e, int &Horas, int &Minutos)
{
    long long total = 0;
    for (const Inasistencia &i : e.Inasistencias)
        if (i.INA_TIPO == QLatin1String("A"))
            total += MinutosHorasMinutos(i.INA_MINUTO, e);
    // Minutes are summed over every type "A" row before the split, so 0.45 and 0.30 give 75, which
    // is 1 hour and 15 minutes.
    Horas = static_cast<int>(total / 60);
    Minutos = static_cast<int>(total % 60);
}

void HorasExtras(const Empleado &e, double &Horas50, double &Minutos50, double &Horas100, double &Minutos100)
{
    long long t50 = 0, t100 = 0;
    for (const HoraExtra &x : e.HorasExtras) {
        // Only positive quantities count, and the integer division makes the hours whole before
        // they become doubles.
        if (x.HOR_CANTI > 0)
            t50 += MinutosHorasMinutos(x.HOR_CANTI, e);
        if (x.HOR_CAN100 > 0)
            t100 += MinutosHorasMinutos(x.HOR_CAN100, e);
    }
    Horas50 = static_cast<double>(t50 / 60);
    Minutos50 = static_cast<double>(t50 % 60);
    Horas100 = static_cast<double>(t100 / 60);
    Minutos100 = static_cast<double>(t100 % 60);
}

double HorasSemanales(const Empleado &e)
{
    if (!e.PER_HORSEM || *e.PER_HORSEM <= 0)
        throw ErrorCalculoPago(QStringLiteral("El trabajador %1 no tiene asignada la cantidad de horas semanales. "
                                              "Revise el registro de personal.")
                                   .arg(e.Identificacion()));
    return *e.PER_HORSEM;
}

Exacto ValorHora(const Empleado &e)
{
    if (e.PER_VALHOR > 0)
        return Exacto(PesosEnteros(e.PER_VALHOR, QStringLiteral("El valor hora de ") + e.Identificacion()) / 4);
    // A missing salary counts as 0, but missing hours still throw. Salary 450000 with 45 weekly
    // hours gives 450000 × 7 / 1350 = 2333.33…, with the fraction kept exact.
    return Exacto::deDouble(e.PER_SUELDO.value_or(0)) * Exacto(7) / (Exacto(30) * Exacto::deDouble(HorasSemanales(e)));
}

bool TieneSeguroCesantia(const Empleado &e) { return e.TIENE_SEGURO == QLatin1String("S"); }
bool TieneContratoFijo(const Empleado &e) { return e.CONTRATO_FIJO == QLatin1String("S"); }

bool TieneCuentaBancaria(const Empleado &e)
{
    // A name or account made only of blanks counts as missing.
    return !e.PER_NOMBAN.trimmed().isEmpty() && !e.PER_CTABAN.trimmed().isEmpty();
}

bool TieneInasistenciaMotivo01(const Empleado &e)
{
    for (const Inasistencia &i : e.Inasistencias)
        if (i.INA_COD_MOTIVO == QLatin1String("01"))
            return true;
    return false;
}

double SueldoBase(const Empleado &e) { return e.PER_SUELDO.value_or(0); }

bool EmpresaConUtilidades(const ParametrosMes &p) { return p.UtiEmpr.trimmed() == QLatin1String("S"); }

// Without a parameters row for the month, the rate is 0.
double TasaSeguroDesempleo(const ParametrosMes &p) { return p.HayFila ? p.TasaSeguroDesempleo : 0; }

double TotalAnticipos(const Empleado &e) { return e.TotalAnticipos; }

double CargasRetroactivas(const Empleado &e, int *cantidad)
{
    // The count is filled only when asked for, and both results are 0 without retroactive loads.
    if (cantidad)
        *cantidad = e.TieneCargasRetroactivas ? e.CAR_CANTID : 0;
    return e.TieneCargasRetroactivas ? e.CAR_VALOR : 0;
}

double DescuentosCaja(const DatosMes &datos, const Empleado &e)
{
    double s = 0;
    // Movements whose code has no known type are skipped, and a missing amount adds 0.
    for (const Movimiento &m : e.Movimientos)
        if (const TipoMovimiento *t = datos.Tipo(m.MOV_CODIGO);
            t && t->MOV_TIPO.startsWith(QLatin1Char('D')) && t->MOV_CAJA == QLatin1String("S"))
            s += m.MOV_MONTO.value_or(0);
    return s;
}

} // namespace nomina
