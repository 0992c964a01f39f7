/*
 * Computes one worker's monthly pay slip in three passes: taxable earnings, non-taxable earnings
 * and deductions. CalculaPago assembles them into a net pay. Each pass first requires a valid
 * period date and hire date, and returns an empty result for a worker not paid in the month. Each
 * appends LineaPago rows whose amounts agrega rounds to whole pesos, and its total is the sum of
 * its own lines. The deductions take the taxable total as TI, so the order in calculaPago matters.
 * Amounts at rates, in UF or prorated by days stay Exacto until each is rounded once by its own
 * rule. ImponibleMesAnterior reruns the taxable pass on the previous month's data.
 */
#include "payroll/calculo_pago.h"

#include "core/aritmetica_pago.h"
#include "core/textos.h"
#include "payroll/consultas_pago.h"
#include "platform/os/numero_regional.h"

#include <cmath>
#include <limits>

namespace nomina {

namespace {

// Both par overloads round by RedondeaPar and both redondea overloads by Redondea, for doubles and
// exact values alike, returning a double for line amounts.
double par(double x) { return static_cast<double>(RedondeaPar(x)); }
double par(const Exacto &x) { return static_cast<double>(x.redondeaPar()); }
double redondea(double x) { return static_cast<double>(Redondea(x)); }
double redondea(const Exacto &x) { return static_cast<double>(x.redondea()); }

// Numbers inside line texts: shortest decimal form.
QString textoNumero(double v) { return QString::number(v, 'g', 15); }

// "##0.00": rates inside line texts.
QString textoTasa(double v) { return QString::number(v, 'f', 2); }

// "0,0": whole pesos with "," between thousands.
QString textoMiles(double v)
{
    // The amount is rounded to whole pesos first; PesosEnteros names the amount if it is out of
    // range. The sign is kept apart so the comma loop sees digits only. For example, 1234567.4
    // gives "1234567", with commas inserted at 4 and then 1: "1,234,567".
    const long long n = PesosEnteros(std::round(v), QStringLiteral("Un monto de la liquidación"));
    QString digitos = QString::number(n < 0 ? -n : n);
    for (int i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, QLatin1Char(','));
    return n < 0 ? QLatin1Char('-') + digitos : digitos;
}

// ".00": two decimals and no digit before the point below 1.
QString textoDosDecimales(double v)
{
    // For example, 0.5 gives "0.50" and then ".50", -0.25 gives "-.25", and 12.5 stays "12.50".
    QString t = QString::number(v, 'f', 2);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

// Stored texts become line texts upper-cased for a to z only: accented
// letters keep their case ("DíA(S)").
QString mayusculasAZ(const QString &t)
{
    QString r = t;
    // Each code unit from a to z moves down by the distance to A; every other character is copied
    // unchanged.
    for (QChar &c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return r;
}

// False on an empty text, so a blank type or flag never matches any letter.
bool empiezaCon(const QString &t, char c) { return !t.isEmpty() && t.at(0) == QLatin1Char(c); }

// Surrounding spaces are ignored, so " FONASA " counts.
bool esFonasa(const QString &nombre) { return nombre.trimmed() == QLatin1String("FONASA"); }

// The days of type "I" rows, licences included, that `MontoPorDiasTrabajados` discounts.
double diasTipoI(const Empleado &e)
{
    double s = 0;
    for (const Inasistencia &i : e.Inasistencias)
        if (i.INA_TIPO == QLatin1String("I"))
            s += i.INA_CANDIA;
    return s;
}

// The licence days `MontoMenosLicencias` takes off the gratificación cap:
// absence rows (type "I") of a licence motive only, not every row whose
// motive reads as a licence.
double diasLicenciaTipoI(const Empleado &e)
{
    double s = 0;
    for (const Inasistencia &i : e.Inasistencias)
        if (i.INA_TIPO == QLatin1String("I") && i.INA_MOTIVO.startsWith(QLatin1Char('L')))
            s += i.INA_CANDIA;
    return s;
}

int diasTrabajados(const Empleado &e, const QDate &fin)
{
    return CalculaDiasTrabajados(fin, e.PER_FECING, e.PER_FECRET);
}

// True when PagaEnElMes refuses the month: hired after the period, or retired before its first
// day.
bool ingresaDespues(const Empleado &e, const QDate &fin) { return !PagaEnElMes(e, fin); }

QDate ultimoDiaMes(const RPeriodo &p)
{
    // The first of the month, plus one month, less one day. For a leap-year February this gives
    // the 29th.
    return QDate(p.AnoNum, p.MesNum, 1).addMonths(1).addDays(-1);
}

void agrega(std::vector<LineaPago> &lineas, TipoLinea tipo, const QString &texto, double monto,
            const QString &codigoMovimiento = {})
{
    // Every line amount is rounded to whole pesos here and the movement code is trimmed, so suma
    // adds whole numbers.
    lineas.push_back({texto, RedondeaMonto(monto), tipo, codigoMovimiento.trimmed()});
}

double suma(const std::vector<LineaPago> &lineas)
{
    double s = 0;
    for (const LineaPago &l : lineas)
        s += l.Monto;
    return s;
}

void exigeFechaIngreso(const Empleado &e)
{
    // The day counts need the hire date; without it the whole calculation stops and the message
    // names the worker.
    if (!e.PER_FECING.isValid())
        throw ErrorCalculoPago(QStringLiteral("El trabajador %1 no tiene fecha de ingreso.").arg(e.Identificacion()));
}

void exigeFechaPeriodo(const QDate &f)
{
    if (!f.isValid())
        throw ErrorCalculoPago(QStringLiteral("La fecha del período no es válida."));
}

// Consecutive movement rows of one code, in table order.
template <typename F>
void porGrupos(const Empleado &e, F &&f)
{
    // Rows of one code separated by another code form separate groups, each giving its own line.
    // For example, codes A,A,B,A call f with (A,0,2), (B,2,3) and (A,3,4).
    const auto &m = e.Movimientos;
    size_t i = 0;
    while (i < m.size()) {
        size_t j = i + 1;
        while (j < m.size() && m[j].MOV_CODIGO == m[i].MOV_CODIGO)
            ++j;
        f(m[i].MOV_CODIGO, i, j);
        i = j;
    }
}

// Unit value u and cap K (in units) of the pension and health rules; the
// cap in pesos is u x K, exact.
struct Tope {
    Exacto u;
    Exacto K;
    Exacto pesos() const { return u * K; }
};

Tope topeImponible(const ParametrosMes &p, const QString &codPrevired)
{
    // Code "00" uses the second UF value when it is set, and a cap of 60 units instead of the
    // month's TopeImponible.
    if (codPrevired.trimmed() == QLatin1String("00"))
        return {Exacto::deDouble(p.ValorUF2 != 0 ? p.ValorUF2 : p.ValorUF), Exacto(60)};
    return {Exacto::deDouble(p.ValorUF), Exacto::deDouble(p.TopeImponible)};
}

// With a licence the employer pays only the days worked (the health
// institution pays the licence days and their contributions), so the legal
// cap follows those days, whatever the pay: prorating it only above the full
// cap charged pay between the two caps beyond the legal limit.
Exacto prorrateaTope(const Exacto &K, int dias, double licencia)
{
    // The days the employer pays are the worked days less the licence days, with at least one.
    // With 30 days and 10 of licence, K is prorated to 20 days. With 30 and 30 the difference is
    // zero, so one day is used.
    const Exacto d = Exacto(dias) - Exacto::deDouble(licencia);
    return PorDias(K, d <= Exacto(0) ? Exacto(1) : d);
}

// Returns a when the two are equal.
Exacto menor(const Exacto &a, const Exacto &b) { return b < a ? b : a; }

struct Salud {
    double Legal = 0;       // G
    Exacto Pactada;         // `CotizacionPactada`, not rounded when it is the plan
    double Adicional = 0;
    double Tasa = 7;
};

// `CalculaCotizacionSalud`. Every amount at a rate or in UF is exact, and
// each is rounded once by its own rule.
Salud cotizacionSalud(const Empleado &e, const ParametrosMes &p, const QString &codPrevired, double I,
                      bool tieneLicencia, int dias, double licencia)
{
    Salud s;
    Tope t = topeImponible(p, codPrevired);
    if (tieneLicencia)
        t.K = prorrateaTope(t.K, dias, licencia);
    // B is the taxable pay limited by the cap, prorated when there is a licence.
    const Exacto B = menor(t.pesos(), Exacto::deDouble(I));
    // When both are set, the plan in UF at the unit value replaces the plan in pesos.
    Exacto P0 = e.ISA_PESOS > 0 ? Exacto::deDouble(e.ISA_PESOS) : Exacto(0);
    if (e.ISA_VALUF > 0)
        P0 = Exacto::deDouble(e.ISA_VALUF) * t.u;
    // E, from ISA_LEY18 in units, is added to the agreed cost in both branches below.
    const Exacto E = e.ISA_LEY18 > 0 ? Exacto::deDouble(e.ISA_LEY18) * t.u : Exacto(0);
    // A rate of 7 when the worker has none stored.
    s.Tasa = e.PER_COTIZASALUD ? *e.PER_COTIZASALUD : 7;
    const Exacto legal = PorcentajeDe(Exacto::deDouble(s.Tasa), B);
    // When the rounded legal amount exceeds the plan, the agreed cost is legal plus E, rounded by
    // redondeaPar; otherwise it is the plan plus E, left exact. For example, legal 70,000.4
    // against a plan of 50,000, with no E, gives 70,000.
    s.Pactada = Exacto(legal.redondeaPar()) > P0 ? Exacto((legal + E).redondeaPar()) : P0 + E;
    // Half a peso up: floor(legal + 1/2).
    s.Legal = static_cast<double>((legal + Exacto(1) / Exacto(2)).piso());
    // The additional is only the agreed cost above the legal amount; it stays 0 when the plan does
    // not exceed the legal amount.
    if (Exacto::deDouble(s.Legal) < s.Pactada)
        s.Adicional = par(s.Pactada - Exacto::deDouble(s.Legal));
    return s;
}

// The ISAPRE additional of a worker with licence days: the agreed cost
// prorated to the days the employer pays, less the legal health.
Exacto adicionalConLicencia(const Salud &salud, int dias, double licencia)
{
    // The legal health is taken off after prorating, so the result is negative when the prorated
    // agreed cost falls below it; callers drop or clamp that case.
    return PorDias(salud.Pactada, Exacto(dias) - Exacto::deDouble(licencia)) - Exacto::deDouble(salud.Legal);
}

} // namespace

double RedondeaMonto(double x)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::round(x);
}

double RedondeaMonto(const Exacto &x)
{
    // Half away from zero, as std::round: a negative value is rounded as its
    // opposite.
    return x < Exacto(0) ? -static_cast<double>((-x).redondea()) : static_cast<double>(x.redondea());
}

bool AdicionalDelPlan(const Empleado &e, const ParametrosMes &p, double saludLegal)
{
    // True only when the worker has a plan amount and either its pesos amount or its UF amount at
    // the month's UF exceeds the legal health.
    const Exacto legal = Exacto::deDouble(saludLegal);
    return (e.ISA_PESOS > 0 || e.ISA_VALUF > 0)
        && (Exacto::deDouble(e.ISA_PESOS) > legal || ProductoExacto(e.ISA_VALUF, p.ValorUF) > legal);
}

const TramoImpuesto *TramoDeBase(const ParametrosMes &p, const Exacto &base)
{
    // Every bracket is scanned. The first whose UTM range contains the base is returned. Otherwise
    // the result is the bracket with the highest start the base reached, so a base above every
    // upper bound still gets the top bracket. The result is null when the base is below every
    // start.
    const TramoImpuesto *alcanzado = nullptr;
    Exacto desdeAlcanzado;
    for (const TramoImpuesto &t : p.Tramos) {
        const Exacto desde = ProductoExacto(t.Desde, p.ValorUTM);
        if (base < desde)
            continue;
        if (base <= ProductoExacto(t.Hasta, p.ValorUTM))
            return &t;
        // Compared by "Desde", not by position: a bracket left all zeros
        // after the last one in use never takes a base above it.
        if (!alcanzado || desde > desdeAlcanzado) {
            alcanzado = &t;
            desdeAlcanzado = desde;
        }
    }
    return alcanzado;
}

Exacto ImpuestoDeTramos(const ParametrosMes &p, const Exacto &base)
{
    const TramoImpuesto *t = TramoDeBase(p, base);
    if (!t)
        return Exacto(0);
    // The rebate is the bracket's, as stored, in UTM.
    return base * Exacto::deDouble(t->Factor) - ProductoExacto(p.ValorUTM, t->Rebaja);
}

bool PagaEnElMes(const Empleado &e, const QDate &fechaPeriodo)
{
    // The month counts 30 days: with the period ending on the 30th of a
    // 31-day month, a hire on the 31st works the month's last day, which
    // the day count gives him.
    const bool ingresa31 = fechaPeriodo.day() == 30 && e.PER_FECING == fechaPeriodo.addDays(1)
                        && e.PER_FECING.month() == fechaPeriodo.month();
    if (e.PER_FECING > fechaPeriodo && !ingresa31)
        return false;
    // Retired before the month's first day: however the date got there (a
    // settlement, the employee editor), the month is none of his.
    return !(e.PER_FECRET.isValid() && e.PER_FECRET < QDate(fechaPeriodo.year(), fechaPeriodo.month(), 1));
}

QDate FechaTerminoPeriodo(int dia, const RPeriodo &periodo)
{
    // Day 0 or a negative day is refused before any date is built.
    if (dia < 1)
        throw ErrorCalculoPago(QStringLiteral("El día de la fecha del período (%1) no es válido.").arg(dia));
    // Walks back from the day, capped at 31, to the last valid date of the month. Day 31 in a
    // 30-day month gives the 30th, and day 30 in February gives the 28th or the 29th.
    for (int d = std::min(dia, 31); d >= 1; --d) {
        const QDate f(periodo.AnoNum, periodo.MesNum, d);
        if (f.isValid())
            return f;
    }
    // Reached only when no day of the period's year and month forms a valid date.
    throw ErrorCalculoPago(QStringLiteral("El período %1/%2 no es válido.").arg(periodo.Mes, periodo.Ano));
}

double SueldoBaseMinimo(const Empleado &e, const ParametrosMes &p, const QDate &fecha)
{
    // The salary in whole pesos; a missing salary counts as 0.
    const double sueldo = static_cast<double>(PesosEnteros(e.PER_SUELDO.value_or(0), QStringLiteral("El sueldo base de ") + e.Identificacion()));
    if (sueldo >= p.SueldoMinimo)
        return sueldo;
    // At 6,575 days or more since birth, counted to fecha, or with no birth date, a salary below
    // the minimum is raised to it. A worker with fewer days keeps the lower salary.
    if (!e.PER_FECHAN.isValid() || e.PER_FECHAN.daysTo(fecha) >= 6575)
        return p.SueldoMinimo;
    return sueldo;
}

double TopeGratificacion(const ParametrosMes &p)
{
    // Minimum wage times its factor, divided by 12 exactly and rounded once.
    return redondea(ProductoExacto(p.SueldoMinimo, p.FactorMinimo) / Exacto(12));
}

double AsignacionFamiliar(const Empleado &e, const ParametrosMes &p, int *tramo)
{
    // PER_MTOCAR is checked against Sueldo1, Sueldo2 and Sueldo3 in order. Above Sueldo3 both the
    // amount and the bracket are 0. A value of 0 or below still gets the first amount, but reports
    // bracket 0.
    const int T = e.PER_MTOCAR;
    int n = 0;
    double r = 0;
    if (T <= p.Sueldo1) {
        r = ProductoExacto(e.PER_CARGAS, p.Pago1).aDouble();
        n = T > 0 ? 1 : 0;
    } else if (T <= p.Sueldo2) {
        r = ProductoExacto(e.PER_CARGAS, p.Pago2).aDouble();
        n = 2;
    } else if (T <= p.Sueldo3) {
        r = ProductoExacto(e.PER_CARGAS, p.Pago3).aDouble();
        n = 3;
    }
    if (tramo)
        *tramo = n;
    return r;
}

int ColacionMovilizacion(const Empleado &e, const ParametrosMes &p, int tipo)
{
    // tipo 0 reads the Colacion fields and 1 the Movilizacion ones; any other tipo returns 0. A
    // worker flagged "sin" gets 0, his own positive amount wins, 0 takes the month's amount, and a
    // negative own amount gives 0.
    const int sin = tipo == 0 ? e.PER_SINCOLA : e.PER_SINMOVI;
    const int propio = tipo == 0 ? e.PER_COLACI : e.PER_MOVILI;
    const int empresa = tipo == 0 ? p.Colacion : p.Movilizacion;
    if (tipo != 0 && tipo != 1)
        return 0;
    if (sin != 0)
        return 0;
    if (propio > 0)
        return propio;
    if (propio == 0)
        return empresa;
    return 0;
}

QString NombreInstitucionApv(const ConfiguracionPago &c, const QString &codigo)
{
    // Each entry holds a code in its first three characters, one separator, then the name. The
    // last matching entry wins, and the result is empty when no entry matches.
    QString nombre;
    for (const QString &clave : c.InstitucionesApv)
        if (clave.left(3) == codigo)
            nombre = clave.mid(4);
    return nombre;
}

// ------------------------------------------------------------ taxable

HaberesImponibles CalculaHaberesImponibles(const DatosMes &datos, const ParametrosMes &p,
                                           const Empleado &e, const QDate &fechaPeriodo)
{
    const ConfiguracionPago &cfg = datos.Configuracion;
    HaberesImponibles h;
    std::vector<LineaPago> &lineas = h.Lineas;
    lineas.reserve(8 + e.Movimientos.size());
    // Both checks throw before anything is computed.
    exigeFechaPeriodo(fechaPeriodo);
    exigeFechaIngreso(e);
    // The period's day, clamped into the month of datos.Periodo.
    h.FechaTermino = FechaTerminoPeriodo(fechaPeriodo.day(), datos.Periodo);
    h.Dias = diasTrabajados(e, h.FechaTermino);
    // A worker not paid in the month returns with only the end date and the day count set.
    if (ingresaDespues(e, h.FechaTermino))
        return h;

    // Daily salary and base line: the month's salary prorated by days, exact.
    Exacto sueldoMes;
    // A salary in UF takes precedence over pesos; with neither, the calculation stops.
    if (e.SUELDO_UF > 0)
        sueldoMes = ProductoExacto(e.SUELDO_UF, p.ValorUF);
    else if (e.PER_SUELDO)
        sueldoMes = Exacto::deDouble(*e.PER_SUELDO);
    else
        throw ErrorCalculoPago(QStringLiteral("El trabajador %1 no tiene sueldo base.").arg(e.Identificacion()));
    // The daily salary is always a thirtieth of the month, whatever the month's length.
    h.SueldoDiario = (sueldoMes / Exacto(30)).aDouble();
    const QString prefijo = cfg.PalabraSueldo ? QStringLiteral("SUELDO ") : QString();
    QString textoBase;
    // A negative PER_VALHOR leaves the base line's text empty. With MontosYPalabra, 0 adds the
    // daily amount and a positive value adds the weekly hours.
    if (e.PER_VALHOR >= 0) {
        textoBase = prefijo + QString::number(h.Dias) + QStringLiteral(" DIAS");
        if (cfg.MontosYPalabra && e.PER_VALHOR == 0)
            textoBase += QStringLiteral(" A $ ") + textoDosDecimales(h.SueldoDiario) + QStringLiteral(" DIARIOS");
        else if (cfg.MontosYPalabra)
            textoBase += QStringLiteral(" (") + textoNumero(e.PER_HORSEM.value_or(0)) + QStringLiteral(" Hrs.)");
    }
    const double base = par(PorDias(sueldoMes, Exacto(h.Dias)));
    agrega(lineas, TipoLinea::SueldoBase, textoBase, base);

    // Zone bonus.
    h.MontoZona = static_cast<double>(PorcentajeExactoPar(e.PER_ZONA, base));
    if (h.MontoZona > 0)
        agrega(lineas, TipoLinea::BonificacionZona, QStringLiteral("GRATIF. DE ZONA "), h.MontoZona);
    else
        h.MontoZona = 0;

    // Licences and absences.
    h.DiasLicencia = DiasInasistencia(e, QStringLiteral("L"));
    h.TieneLicencia = h.DiasLicencia > 0;
    if (h.TieneLicencia)
        agrega(lineas, TipoLinea::Licencia,
               textoNumero(h.DiasLicencia) + mayusculasAZ(QStringLiteral(" día(s) de Licencia")),
               -par(PorDias(sueldoMes, Exacto::deDouble(h.DiasLicencia))));
    h.DiasInasistencia = DiasInasistencia(e, QStringLiteral("I"));
    if (h.DiasInasistencia > 0)
        agrega(lineas, TipoLinea::Inasistencia,
               textoNumero(h.DiasInasistencia) + QStringLiteral(" DIA(S) DE INASISTENCIA"),
               -par(PorDias(sueldoMes, Exacto::deDouble(h.DiasInasistencia))));

    // Delays.
    long long minutosAtraso = 0;
    for (const Inasistencia &i : e.Inasistencias)
        if (i.INA_TIPO == QLatin1String("A"))
            minutosAtraso += MinutosHorasMinutos(i.INA_MINUTO, e);
    // For example, 135 minutes give 2 hours and 15 minutes.
    h.HorasAtraso = static_cast<int>(minutosAtraso / 60);
    h.MinutosAtraso = static_cast<int>(minutosAtraso % 60);
    if (minutosAtraso > 0) {
        const Exacto valorHora = ValorHora(e);
        const int H = h.HorasAtraso, M = h.MinutosAtraso;
        QString texto;
        if (H > 0 && M > 0)
            texto = QStringLiteral("%1 HORA(S) Y %2 MINUTO(S) DE ATRASOS").arg(H).arg(M);
        else if (H > 0)
            texto = QStringLiteral("%1 HORAS(S) DE ATRASOS").arg(H);
        else
            texto = QStringLiteral("%1 MINUTO(S) DE ATRASOS").arg(M);
        // The hourly value times the minutes over 60, rounded once, so 2 h 15 min counts as 135/60
        // hours.
        h.MontoAtrasos = par(valorHora * Exacto(H * 60 + M) / Exacto(60));
        agrega(lineas, TipoLinea::Atraso, texto, -h.MontoAtrasos);
    }

    // Overtime.
    long long t50 = 0, t100 = 0;
    // Minutes at 50% and at 100% are summed separately over every row, each converted by
    // MinutosHorasMinutos.
    for (const HoraExtra &x : e.HorasExtras) {
        if (x.HOR_CANTI > 0)
            t50 += MinutosHorasMinutos(x.HOR_CANTI, e);
        if (x.HOR_CAN100 > 0)
            t100 += MinutosHorasMinutos(x.HOR_CAN100, e);
    }
    if (t50 > 0 || t100 > 0) {
        const double HS = HorasSemanales(e);
        double MH = 0;
        for (const Movimiento &m : e.Movimientos)
            if (m.MOV_HRSEXTRAS == QLatin1String("S"))
                MH += m.MOV_MONTO.value_or(0);
        // The overtime base is the salary raised to the minimum on the month's last day, plus the
        // movements flagged for overtime.
        const double B = SueldoBaseMinimo(e, p, ultimoDiaMes(datos.Periodo)) + MH;
        for (const auto &[minutos, recargo] : {std::pair{t50, 50}, std::pair{t100, 100}}) {
            if (minutos <= 0)
                continue;
            const long long H = minutos / 60, M = minutos - H * 60;
            // Hours and minutes as H.MM text: 125 minutes gives "2.05", 130 gives "2.10" and 120
            // gives "2.0".
            const QString horas = QString::number(H) + (M == 0 || M >= 10 ? QStringLiteral(".") : QStringLiteral(".0"))
                + QString::number(M);
            // The hourly value for this surcharge, rounded by par and kept in the matching field.
            const double V = par(Exacto::deDouble(B) * FactorHoraExtra(HS, recargo));
            (recargo == 50 ? h.ValorHora50 : h.ValorHora100) = V;
            const double monto = RedondeaMonto(ValorHorasMinutos(horas.toDouble(), Exacto::deDouble(V)));
            QString texto = horas + QStringLiteral(" HOR.EXT.AL %1%").arg(recargo);
            if (cfg.DetalleHorasExtras)
                texto += QStringLiteral(" $ ") + textoMiles(V) + QStringLiteral(" Hora");
            agrega(lineas, recargo == 50 ? TipoLinea::HorasExtras50 : TipoLinea::HorasExtras100, texto, monto);
            h.TotalHorasExtras += monto;
        }
    }

    // Taxable movements, by groups of consecutive rows of one code.
    const double diasI = diasTipoI(e);
    porGrupos(e, [&](const QString &codigo, size_t desde, size_t hasta) {
        const TipoMovimiento *tipo = datos.Tipo(codigo);
        // Only types starting with "I" are taxable here; unknown codes are skipped.
        if (!tipo || !empiezaCon(tipo->MOV_TIPO, 'I'))
            return;
        double m = 0;
        for (size_t k = desde; k < hasta; ++k) {
            const long long pesos = PesosEnteros(e.Movimientos[k].MOV_MONTO.value_or(0),
                                                 tipo->MOV_NOMBRE.trimmed() + QStringLiteral(" de ") + e.Identificacion());
            const double monto = static_cast<double>(pesos);
            // A row whose MOV_IMPO starts with "N" is subtracted unprorated and adds nothing to
            // HaberesSinGratificacion.
            if (empiezaCon(tipo->MOV_IMPO, 'N')) {
                m -= monto;
                continue;
            }
            const double v = tipo->MOV_PROPORCIONAL == QLatin1String("S")
                ? static_cast<double>(MontoPorDiasTrabajados(pesos, h.Dias, diasI))
                : monto;
            m += v;
            // Amounts flagged "S" are later taken out of the gratificación base.
            if (empiezaCon(tipo->MOV_IMPO, 'S'))
                h.HaberesSinGratificacion += v;
        }
        // Each group adds one line, even when its sum is 0.
        agrega(lineas, TipoLinea::MovimientoImponible, tipo->MOV_NOMBRE, m, codigo);
        // The group's net sum feeds the weekly rest base when its type is flagged.
        if (tipo->MOV_SEMCORR == QLatin1String("S"))
            h.BaseSemanaCorrida += m;
    });

    // Weekly rest pay.
    if (h.BaseSemanaCorrida > 0) {
        int domingos = 0, sabados = 0, diasMes = 0;
        CuentaDomingosSabados(datos.Periodo.AnoNum, datos.Periodo.MesNum, domingos, sabados, diasMes);
        // Five days a week when the worker has none stored; rest days count only when the
        // configuration applies them.
        h.SemanaCorrida = CalculaSemanaCorrida(h.BaseSemanaCorrida, e.PER_DIASEM > 0 ? e.PER_DIASEM : 5,
                                               cfg.AcogeSemanaCorrida ? cfg.DiasSemanaCorrida : 0,
                                               domingos, sabados, diasMes);
        agrega(lineas, TipoLinea::SemanaCorrida, QStringLiteral("SEMANA CORRIDA"), h.SemanaCorrida);
    }

    // Gratificación.
    const int P = e.PER_GRATIF;
    double G = 0;
    // Computed only with UtiEmpr "N" and UtiFija "S"; otherwise G stays 0 and adds no line.
    if (p.UtiEmpr.trimmed() == QLatin1String("N") && p.UtiFija.trimmed() == QLatin1String("S")) {
        // The base is every line so far, licences and absences included, less the "S" movements.
        // Overtime is also subtracted unless InclHrsExtras is "S".
        double baseGratificacion = suma(lineas) - h.HaberesSinGratificacion;
        if (p.InclHrsExtras.trimmed() != QLatin1String("S"))
            baseGratificacion -= h.TotalHorasExtras;
        G = static_cast<double>(PorcentajeExacto(P, baseGratificacion));
    }
    QString textoGratificacion;
    if (e.PER_TOPLEG == QLatin1String("S")) {
        textoGratificacion = cfg.TextoGratificacion25.value_or(
            QStringLiteral("GRATIF. %1 % DE REMUNERACIONES").arg(P));
        const double tope = TopeGratificacion(p);
        // Above the cap, G becomes the cap less its share for licence days, and the text switches
        // to the capped wording.
        if (tope < G) {
            G = MontoMenosLicencias(tope, diasLicenciaTipoI(e));
            textoGratificacion = cfg.TextoGratificacionConTope.value_or(
                QStringLiteral("GRATIFICACION %1 % CON TOPE LEGAL").arg(P));
        }
    } else {
        textoGratificacion = cfg.TextoGratificacionSinTope.value_or(
            QStringLiteral("GRATIFICACION %1 % SIN TOPE LEGAL").arg(P));
    }
    // Rounded by par whether or not the cap applied.
    G = par(G);
    if (G > 0) {
        h.Gratificacion = G;
        agrega(lineas, TipoLinea::Gratificacion, textoGratificacion, G);
    }

    // The sum of every rounded line, the negative ones included.
    h.TotalImponible = suma(lineas);
    return h;
}

// -------------------------------------------------------- non-taxable

HaberesNoImponibles CalculaHaberesNoImponibles(const DatosMes &datos, const Empleado &e,
                                               const QDate &fechaPeriodo)
{
    const ParametrosMes &p = datos.Parametros;
    HaberesNoImponibles n;
    n.Lineas.reserve(4 + e.Movimientos.size());
    exigeFechaPeriodo(fechaPeriodo);
    exigeFechaIngreso(e);
    // Days are counted up to the period date itself, not to the clamped end date the taxable pass
    // uses.
    n.DiasTrabajados = diasTrabajados(e, fechaPeriodo);
    if (ingresaDespues(e, fechaPeriodo))
        return n;
    const int D = n.DiasTrabajados;

    const double A = AsignacionFamiliar(e, p, &n.TramoAsignacion);
    if (A > 0) {
        const double I = DiasInasistencia(e, QStringLiteral("I"));
        // The full allowance is paid with at most 5 absence days and at least 25 days both before
        // and after them; otherwise it is prorated to D less I. For example, D 30 with I 3 pays it
        // all, while D 30 with I 6 prorates it to 24 days.
        const double monto = (I <= 5 && D >= 25 && D - I >= 25)
            ? RedondeaMonto(A)
            : RedondeaMonto(PorDias(Exacto::deDouble(A), Exacto(D) - Exacto::deDouble(I)));
        n.AsignacionFamiliar = monto;
        agrega(n.Lineas, TipoLinea::AsignacionFamiliar, QStringLiteral("%1 CARGA(S) FAMILIAR(ES)").arg(e.PER_CARGAS),
               monto);
    }

    const double diasI = diasTipoI(e);
    // The amount from ColacionMovilizacion is prorated by worked days and type "I" absences. A
    // result of zero or below is stored as 0 and adds no line.
    n.Colacion = static_cast<double>(MontoPorDiasTrabajados(ColacionMovilizacion(e, p, 0), D, diasI));
    if (n.Colacion > 0)
        agrega(n.Lineas, TipoLinea::Colacion, QStringLiteral("COLACION"), n.Colacion);
    else
        n.Colacion = 0;
    n.Movilizacion = static_cast<double>(MontoPorDiasTrabajados(ColacionMovilizacion(e, p, 1), D, diasI));
    if (n.Movilizacion > 0)
        agrega(n.Lineas, TipoLinea::Movilizacion, QStringLiteral("MOVILIZACION"), n.Movilizacion);
    else
        n.Movilizacion = 0;

    // The retroactive count is kept even when its value adds no line.
    if (e.TieneCargasRetroactivas) {
        n.CantidadCargasRetroactivas = e.CAR_CANTID;
        if (e.CAR_VALOR > 0) {
            n.CargasRetroactivas = e.CAR_VALOR;
            agrega(n.Lineas, TipoLinea::CargasRetroactivas,
                   QStringLiteral("CARGAS RETROACTIVAS (%1)").arg(e.CAR_CANTID), e.CAR_VALOR);
        }
    }

    porGrupos(e, [&](const QString &codigo, size_t desde, size_t hasta) {
        const TipoMovimiento *tipo = datos.Tipo(codigo);
        if (!tipo || !empiezaCon(tipo->MOV_TIPO, 'N'))
            return;
        double m = 0;
        for (size_t k = desde; k < hasta; ++k) {
            const long long monto = PesosEnteros(e.Movimientos[k].MOV_MONTO.value_or(0),
                                                 tipo->MOV_NOMBRE.trimmed() + QStringLiteral(" de ") + e.Identificacion());
            m += tipo->MOV_PROPORCIONAL == QLatin1String("S")
                ? static_cast<double>(MontoPorDiasTrabajados(monto, D, diasI))
                : static_cast<double>(monto);
        }
        agrega(n.Lineas, TipoLinea::MovimientoNoImponible, tipo->MOV_NOMBRE, m, codigo);
    });

    n.TotalNoImponible = suma(n.Lineas);
    return n;
}

// ---------------------------------------------------------- deductions

DescuentosPago CalculaDescuentos(const DatosMes &datos, const Empleado &e, const QDate &fechaPeriodo,
                             double TI)
{
    const ParametrosMes &p = datos.Parametros;
    const ConfiguracionPago &cfg = datos.Configuracion;
    DescuentosPago d;
    std::vector<LineaPago> &lineas = d.Lineas;
    lineas.reserve(12 + e.Cuotas.size() + e.Movimientos.size());
    exigeFechaPeriodo(fechaPeriodo);
    exigeFechaIngreso(e);
    d.DiasTrabajados = diasTrabajados(e, fechaPeriodo);
    if (ingresaDespues(e, fechaPeriodo))
        return d;
    const int D = d.DiasTrabajados;
    d.DiasLicencia = DiasInasistencia(e, QStringLiteral("L"));
    d.TieneLicencia = d.DiasLicencia > 0;
    const double L = d.DiasLicencia;

    // APV amounts held for the tax base: a valid code is enough.
    auto codigoApvValido = [](const QString &c) { return !c.isEmpty() && c != QLatin1String("000"); };
    // In UF they keep their fraction (exact here, the nearest double in the
    // result); the line is that amount rounded once.
    const auto apv = [&](const QString &codigo, double monto, double uf) {
        if (!codigoApvValido(codigo))
            return Exacto(0);
        return monto != 0 ? Exacto::deDouble(monto) : ProductoExacto(uf, p.ValorUF);
    };
    // With a valid code, the pesos amount is used when nonzero, else the UF amount at the month's
    // UF. An invalid code gives 0.
    const Exacto apv1 = apv(e.COD_APV, e.MONTO_APV, e.UF_APV);
    const Exacto apv2 = apv(e.COD_APV2, e.MONTO_APV2, e.UF_APV2);
    d.Apv = apv1.aDouble();
    d.Apv2 = apv2.aDouble();

    // 1. Unemployment insurance.
    if (e.TIENE_SEGURO == QLatin1String("S")) {
        // A fixed-term contract only marks the worker as a beneficiary and takes nothing.
        // Otherwise the deduction also needs a positive rate.
        if (e.CONTRATO_FIJO == QLatin1String("S")) {
            d.BeneficiarioSeguroCesantia = true;
        } else if (p.TasaSeguroDesempleo > 0) {
            const Exacto C = ProductoExacto(p.ValorUF, p.TopeSegCesantia);
            // The base is TI capped at UF times TopeSegCesantia, and the amount is rounded by
            // Redondea.
            const Exacto base = C >= Exacto::deDouble(TI) ? Exacto::deDouble(TI) : C;
            d.SeguroCesantia = redondea(PorcentajeDe(Exacto::deDouble(p.TasaSeguroDesempleo), base));
            agrega(lineas, TipoLinea::SeguroCesantia,
                   QStringLiteral("SEG.CESANTIA(Aporte empleado) ") + textoTasa(p.TasaSeguroDesempleo) + QLatin1Char('%'),
                   d.SeguroCesantia);
        }
    }

    // 2. Pension.
    const auto afp = datos.Afps.constFind(e.AFP_CODIGO);
    const bool hayAfp = afp != datos.Afps.constEnd();
    d.CodPreviredAfp = hayAfp ? afp->COD_PREVIRED.trimmed() : QString();
    // The fund's rate plus the S.I.S. the worker pays, added as the decimals
    // they were typed as (11.27 + 1.88 is 13.15, not 13.1499...).
    Exacto tasaAfp;
    // The worker's own rate comes first, else the fund's. The S.I.S. is added only when the
    // employer does not pay it; with neither rate, tasaAfp keeps its default.
    if (e.AFP_COTIZA)
        tasaAfp = Exacto::deDouble(*e.AFP_COTIZA) + (p.PagaSis ? Exacto(0) : Exacto::deDouble(e.AFP_SIS));
    else if (hayAfp)
        tasaAfp = Exacto::deDouble(afp->AFP_COTIZA) + (p.PagaSis ? Exacto(0) : Exacto::deDouble(afp->AFP_SIS));
    d.TasaAfp = tasaAfp.aDouble();
    {
        Tope t = topeImponible(p, d.CodPreviredAfp);
        const Exacto imponible = Exacto::deDouble(TI);
        Exacto base = imponible;
        // With a licence, the cap is prorated to the paid days and always recorded. Without one,
        // the month's cap is recorded, and is replaced by the rule's cap only when that rounded
        // cap is below TI, as happens for code "00".
        if (d.TieneLicencia) {
            t.K = prorrateaTope(t.K, D, L);
            d.TopeImponiblePesos = t.pesos().aDouble();
            base = menor(imponible, t.pesos());
        } else {
            d.TopeImponiblePesos = ProductoExacto(p.ValorUF, p.TopeImponible).aDouble();
            if (redondea(t.pesos()) < TI) {
                base = t.pesos();
                d.TopeImponiblePesos = base.aDouble();
            }
        }
        d.BaseCotizacion = base.aDouble();
        // Rounded once from the exact rate and base. The line below is added even when the amount
        // is 0.
        d.CotizacionAfp = redondea(PorcentajeDe(tasaAfp, base));
    }
    agrega(lineas, TipoLinea::CotizacionAfp,
           QStringLiteral("A.F.P. ") + (hayAfp ? afp->AFP_NOMBRE : QString()) + QLatin1Char(' ')
               + textoTasa(d.TasaAfp) + QLatin1Char('%'),
           d.CotizacionAfp);

    // 3-4. AFP saving and voluntary contribution.
    if (e.AFP_AHORRO > 0) {
        d.AfpAhorro = e.AFP_AHORRO;
        agrega(lineas, TipoLinea::AhorroAfp, QStringLiteral("AHORRO VOLUNTARIO AFP"), e.AFP_AHORRO);
    }
    if (e.AFP_ADICIO > 0) {
        d.AfpAdicional = e.AFP_ADICIO;
        agrega(lineas, TipoLinea::CotizacionVoluntariaAfp, QStringLiteral("COTIZACION VOLUNTARIA"), e.AFP_ADICIO);
    }

    // 5-6. APV. An institution missing from the code list still gets its
    // money: the line names the code, since the tax relief below is given
    // whenever the code is valid and relief without the deduction would
    // lower the tax on money the worker kept.
    auto institucion = [&](const QString &codigo) {
        const QString nombre = NombreInstitucionApv(cfg, codigo);
        return nombre.isEmpty() ? codigo : nombre;
    };
    if (codigoApvValido(e.COD_APV))
        agrega(lineas, TipoLinea::Apv, QStringLiteral("A.P.V. ") + institucion(e.COD_APV), RedondeaMonto(apv1));
    if (codigoApvValido(e.COD_APV2))
        agrega(lineas, TipoLinea::Apv2, QStringLiteral("A.P.V. ") + institucion(e.COD_APV2), RedondeaMonto(apv2));

    // 7. Collective APV: the worker's part is what leaves the worker's pay.
    if (e.COT_TRAB_APVC != 0) {
        d.Apvc = e.COT_TRAB_APVC;
        agrega(lineas, TipoLinea::Apvc, QStringLiteral("A.P.V.C. ") + institucion(p.CodApvc.trimmed()),
               e.COT_TRAB_APVC);
    }

    // 8-9. Health and the ISAPRE additional.
    const Salud salud = cotizacionSalud(e, p, d.CodPreviredAfp, TI, d.TieneLicencia, D, L);
    d.CotizacionSaludLegal = salud.Legal;
    d.CotizacionPactada = salud.Pactada.aDouble();
    d.TasaSalud = salud.Tasa;
    // ISA_CODIGO "00" is named FONASA; other codes read the name table, which gives empty text for
    // an unknown code.
    const QString nombreIsapre = e.ISA_CODIGO == QLatin1String("00") ? QStringLiteral("FONASA")
                                                                      : datos.Isapres.value(e.ISA_CODIGO);
    if (salud.Legal > 0) {
        const QString tasa = textoTasa(salud.Tasa) + QLatin1Char('%');
        agrega(lineas, TipoLinea::SaludLegal,
               esFonasa(nombreIsapre) ? nombreIsapre + QLatin1Char(' ') + tasa
                                      : QStringLiteral("Isapre ") + nombreIsapre + QLatin1Char(' ') + tasa,
               salud.Legal);
    }
    if (!esFonasa(nombreIsapre)) {
        // Starts from the difference in cotizacionSalud, is replaced by the agreed cost above
        // legal, and with licence days by the prorated version. Only a positive rounded result
        // adds a line.
        double A = salud.Adicional;
        if (salud.Pactada > Exacto(0))
            A = RedondeaMonto(salud.Pactada - Exacto::deDouble(salud.Legal));
        if (L > 0)
            A = redondea(adicionalConLicencia(salud, D, L));
        if (RedondeaMonto(A) > 0) {
            // The " (Plan AUGE)" wording is added only when the plan does not exceed the legal
            // health.
            const bool plan = AdicionalDelPlan(e, p, salud.Legal);
            d.AdicionalIsapre = RedondeaMonto(A);
            agrega(lineas, TipoLinea::AdicionalSalud,
                   QStringLiteral("ADICIONAL ISAPRE ") + nombreIsapre + (plan ? QString() : QStringLiteral(" (Plan AUGE)")),
                   A);
        }
    }

    // 10. Overdraft of the previous month.
    if (e.TieneSeccionSobregiro) {
        // The section's presence adds the line, so an overdraft of zero still prints.
        d.Sobregiro = RedondeaMonto(e.SobregiroMesAnterior);
        agrega(lineas, TipoLinea::Sobregiro, QStringLiteral("SOBREGIRO MES ANTERIOR"), e.SobregiroMesAnterior);
    }

    // 11. Loan instalments of the month of the period date.
    const QString mesAno = fechaPeriodo.toString(QStringLiteral("MM/yyyy"));
    for (const CuotaPrestamo &c : e.Cuotas) {
        if (c.DET_FECHA != mesAno)
            continue;
        bool okN = false, okT = false;
        // DET_CUOTA is read as two digits, one separator, then two digits, so "03/12" is
        // instalment 3 of 12. Any other shape stops the calculation.
        const int nCuota = c.DET_CUOTA.mid(0, 2).toInt(&okN);
        const int tCuotas = c.DET_CUOTA.mid(3, 2).toInt(&okT);
        if (!okN || !okT)
            throw ErrorCalculoPago(QStringLiteral("La cuota \"%1\" del préstamo %2 del trabajador %3 no es válida.")
                                       .arg(c.DET_CUOTA, QString::number(c.DET_NUMERO), e.Identificacion()));
        const double monto = static_cast<double>(PesosEnteros(
            c.DET_MONTO, QStringLiteral("La cuota del préstamo %1 de ").arg(c.DET_NUMERO) + e.Identificacion()));
        d.Prestamos += monto;
        agrega(lineas, TipoLinea::CuotaPrestamo,
               QStringLiteral("PRESTAMO %1 CUOTA Nro%2 / %3")
                   .arg(datos.NombrePrestamo(e.PER_NUMRUT, c.DET_NUMERO), QString::number(nCuota),
                        QString::number(tCuotas)),
               monto);
    }

    // 12. Advances.
    if (e.TotalAnticipos > 0) {
        d.Anticipos = e.TotalAnticipos;
        agrega(lineas, TipoLinea::Anticipos, QStringLiteral("ANTICIPOS"), e.TotalAnticipos);
    }

    // 13. Discount movements; their untaxed kinds also lower the tax base.
    double imponibleNoTributa = 0, descuentoNoTributa = 0;
    // These sums take every movement with a known type and an amount, ungrouped and without
    // conversion to whole pesos.
    for (const Movimiento &m : e.Movimientos)
        if (const TipoMovimiento *tipo = datos.Tipo(m.MOV_CODIGO); tipo && m.MOV_MONTO) {
            if (tipo->MOV_TIPO == QLatin1String("IMPONIBLE_NO_TRIBUTA"))
                imponibleNoTributa += *m.MOV_MONTO;
            else if (tipo->MOV_TIPO == QLatin1String("DESCUENTO_NO_TRIBUTA"))
                descuentoNoTributa += *m.MOV_MONTO;
        }
    porGrupos(e, [&](const QString &codigo, size_t desde, size_t hasta) {
        const TipoMovimiento *tipo = datos.Tipo(codigo);
        if (!tipo || !empiezaCon(tipo->MOV_TIPO, 'D'))
            return;
        double s = 0;
        for (size_t k = desde; k < hasta; ++k)
            s += static_cast<double>(PesosEnteros(e.Movimientos[k].MOV_MONTO.value_or(0),
                                                  tipo->MOV_NOMBRE.trimmed() + QStringLiteral(" de ") + e.Identificacion()));
        d.OtrosDescuentos += s;
        agrega(lineas, TipoLinea::MovimientoDescuento, tipo->MOV_NOMBRE, s, codigo);
    });

    // 14. Voluntary affiliate.
    if (!e.COD_AFP_VOL.isEmpty() && e.COD_AFP_VOL != QLatin1String("00")) {
        const QString nombre = datos.Afps.value(e.COD_AFP_VOL).AFP_NOMBRE;
        if (e.COTIZA_VOL > 0) {
            d.AfiliadoVoluntario += e.COTIZA_VOL;
            agrega(lineas, TipoLinea::CotizacionAfiliadoVoluntario, QStringLiteral("COT.AFI.VOL.") + nombre,
                   e.COTIZA_VOL);
        }
        if (e.AHORRO_VOL > 0) {
            d.AfiliadoVoluntario += e.AHORRO_VOL;
            agrega(lineas, TipoLinea::AhorroAfiliadoVoluntario, QStringLiteral("AHO.AFI.VOL.") + nombre, e.AHORRO_VOL);
        }
    }

    // 15. Income tax. The base keeps the fractions of the amounts in UF and
    // at rates (exact), and the tax is rounded once.
    {
        // The zone amount is recomputed from the pesos salary over worked days, not from the UF
        // salary the base line may have used.
        const double sueldoBase = par(PorDias(Exacto::deDouble(e.PER_SUELDO.value_or(0)), Exacto(D)));
        const Exacto Z(PorcentajeExactoPar(e.PER_ZONA, sueldoBase));
        // A negative additional, when the prorated plan falls below the legal amount, counts as 0.
        double adicional = salud.Adicional;
        if (L > 0)
            adicional = redondea(adicionalConLicencia(salud, D, L));
        if (adicional < 0)
            adicional = 0;
        const Exacto cotizacionAfp = Exacto::deDouble(d.CotizacionAfp);
        const Exacto adicionalAfp = Exacto::deDouble(e.AFP_ADICIO);
        // `rebaja` follows every deduction taken off B, term by term.
        Exacto B = Exacto::deDouble(TI) - cotizacionAfp - adicionalAfp - Z;
        Exacto rebaja = cotizacionAfp + adicionalAfp;
        const auto descuenta = [&](const Exacto &monto) {
            B -= monto;
            rebaja += monto;
        };
        if (e.TRIBUTA_APV == QLatin1String("S"))
            descuenta(apv1);
        if (e.TRIBUTA_APV2 == QLatin1String("S"))
            descuenta(apv2);
        if (e.COT_TRAB_APVC != 0 && e.TRIBUTA_APVC == QLatin1String("S"))
            descuenta(Exacto::deDouble(e.COT_TRAB_APVC));
        // Health lowers the base by legal plus additional, capped at PorcSalud in UF.
        descuenta(menor(Exacto::deDouble(salud.Legal + adicional), ProductoExacto(p.ValorUF, p.PorcSalud)));
        // Rule "1" takes PorcentajeZona of TI, capped at SueldoZona. It lowers B but is not added
        // to rebaja.
        if (e.BONI_ZONA == QLatin1String("1")) {
            const Exacto E = PorcentajeDe(Exacto::deDouble(cfg.PorcentajeZona), Exacto::deDouble(TI));
            const Exacto tope = Exacto::deDouble(cfg.SueldoZona);
            B -= E >= tope ? tope : E;
        }
        B = BaseTributable(B, imponibleNoTributa, descuentoNoTributa);
        const Exacto seguro = Exacto::deDouble(d.SeguroCesantia);
        B -= seguro;
        // The sum of AFP, voluntary AFP, the APV amounts taken, health and unemployment insurance,
        // with no zone amounts.
        d.RebajaPrevisional = (rebaja + seguro).aDouble();
        d.BaseImpuesto = B.aDouble();
        Exacto T;
        // A base of zero or below pays no tax, and a bracket result of zero or below adds no line.
        if (B > Exacto(0))
            T = ImpuestoDeTramos(p, B);
        if (T > Exacto(0)) {
            d.Impuesto = RedondeaMonto(T);
            agrega(lineas, TipoLinea::ImpuestoUnico, QStringLiteral("IMPUESTO UNICO"), d.Impuesto);
        }
    }

    // The total of every deduction line, including the AFP line even at 0.
    d.TotalDescuentos = suma(lineas);
    return d;
}

// ---------------------------------------------------------------- whole

namespace {

PagoEmpleado calculaPago(const DatosMes &datos, const Empleado &e, const QDate &fechaPeriodo);

} // namespace

PagoEmpleado CalculaPago(const DatosMes &datos, const Empleado &e, const QDate &fechaPeriodo)
{
    // An amount beyond any of the program (a damaged row) stops the
    // calculation of this employee with words for the clerk, wherever in the
    // rules it was met.
    try {
        return calculaPago(datos, e, fechaPeriodo);
    } catch (const ErrorMontoFueraDeRango &) {
        throw ErrorCalculoPago(QStringLiteral("No se puede calcular el pago de %1: un monto supera el máximo que el programa "
                                              "puede llevar (%2 pesos); revise su sueldo, sus movimientos y sus préstamos.")
                                   .arg(e.Identificacion(), TextoNumeroCampo(MontoMaximo, FormaNumero{})));
    }
}

namespace {

PagoEmpleado calculaPago(const DatosMes &datos, const Empleado &e, const QDate &fechaPeriodo)
{
    // Missing month parameters stop the calculation before any pass runs.
    if (!datos.Parametros.HayFila)
        throw ErrorCalculoPago(QStringLiteral("No existen parámetros para el mes de %1 de %2.")
                                   .arg(NombresMeses().value(datos.Periodo.MesNum - 1), datos.Periodo.Ano));
    PagoEmpleado r;
    r.Rut = e.PER_NUMRUT;
    // The taxable pass runs first because its total is the deductions' TI.
    r.Imponibles = CalculaHaberesImponibles(datos, datos.Parametros, e, fechaPeriodo);
    r.NoImponibles = CalculaHaberesNoImponibles(datos, e, fechaPeriodo);
    r.Descuentos = CalculaDescuentos(datos, e, fechaPeriodo, r.Imponibles.TotalImponible);
    r.TotalImponible = r.Imponibles.TotalImponible;
    r.TotalNoImponible = r.NoImponibles.TotalNoImponible;
    r.TotalDescuentos = r.Descuentos.TotalDescuentos;
    // The net pay is the taxable and non-taxable totals less the deductions.
    r.Liquido = r.TotalImponible + r.TotalNoImponible - r.TotalDescuentos;
    return r;
}

} // namespace

std::vector<PagoEmpleado> CalculaPagoMes(const DatosMes &datos, const QDate &fechaPeriodo)
{
    std::vector<PagoEmpleado> r;
    r.reserve(datos.Empleados.size());
    for (size_t i = 0; i < datos.Empleados.size(); ++i) {
        const Empleado &e = datos.Empleados[i];
        if (datos.IndicePorRut.value(e.PER_NUMRUT, -1) != static_cast<int>(i))
            continue;   // a repeated RUT: readers take its first row
        // Any worker's error propagates and stops the whole month.
        r.push_back(CalculaPago(datos, e, fechaPeriodo));
    }
    return r;
}

// ------------------------------------------------ previous month's pay

double ImponibleMesAnterior(const DatosMes &actual, const DatosMes *anterior, const QString &rut,
                            const QDate &fechaPeriodo)
{
    // The previous month is recomputed only when its absence table was read and the worker appears
    // there without a motive-01 absence.
    if (anterior && anterior->TablaInasistenciasLeida) {
        const Empleado *previo = anterior->Busca(rut);
        if (previo && !TieneInasistenciaMotivo01(*previo)) {
            // Only the minimum wage and its factor are the previous month's.
            ParametrosMes p = actual.Parametros;
            const double minimo = anterior->Parametros.SulMinimoFijos;
            // Refuses NaN and values beyond int before the cast; the negated comparison is also
            // true for NaN.
            if (!(std::fabs(minimo) <= std::numeric_limits<int>::max()))
                throw ErrorCalculoPago(QStringLiteral("El sueldo mínimo del mes anterior (%1) no es un sueldo posible.")
                                           .arg(QString::number(minimo, 'g', 17)));
            p.SueldoMinimo = static_cast<int>(minimo);
            p.FactorMinimo = anterior->Parametros.FacMinimoFijos;
            // The current period date is used against the previous month's data and worker row.
            return redondea(CalculaHaberesImponibles(*anterior, p, *previo, fechaPeriodo).TotalImponible);
        }
    }
    // Fallback: this month's salary plus its gratificación percentage, capped when TieneTope is
    // "S". A RUT with no worker gives 0.
    const ParametrosMes &p = actual.Parametros;
    const Empleado *e = actual.Busca(rut);
    const double SB = e ? e->PER_SUELDO.value_or(0) : 0;
    Exacto G;
    if (p.HayFila && p.UtiFija.trimmed() == QLatin1String("S") && p.UtiEmpr.trimmed() == QLatin1String("N")) {
        G = PorcentajeDe(Exacto(e ? e->PER_GRATIF : 0), Exacto::deDouble(SB));
        if (p.TieneTope == QLatin1String("S") && Exacto::deDouble(TopeGratificacion(p)) < G)
            G = Exacto::deDouble(TopeGratificacion(p));
    }
    return redondea(Exacto::deDouble(SB) + G);
}

double ParteCajaSalud(const Empleado &e, double tasaCaja, double imponibleTopado)
{
    // No caja share when the worker's health rate is 0 (7 when none is stored), or when the caja
    // rate is not positive, NaN included.
    if (e.PER_COTIZASALUD.value_or(7) == 0 || !(tasaCaja > 0))
        return 0;
    return static_cast<double>(PorcentajeExacto(tasaCaja, imponibleTopado));
}

double AporteSeguroEmpleador(const DatosMes &actual, const DatosMes *anterior, const Empleado &e,
                             double imponible, const QDate &fechaPeriodo)
{
    const ParametrosMes &p = actual.Parametros;
    DatosAporteEmpleador d;
    // Gathers the worker's and the month's figures. The previous month's pay and the licence days
    // are passed as callbacks, evaluated only when the shared rule calls them.
    d.MontoFijo = e.AporteFijoSeguroEmpleador;
    d.ContratoFijo = TieneContratoFijo(e);
    d.PorcEmpleador = actual.Configuracion.PorcAporteSeguroEmpleador;
    d.PorcIndefinido = actual.Configuracion.PorcAporteSeguroIndefinido;
    d.Tope = TopeSeguroCesantia(p.ValorUF, p.TopeSegCesantia);
    d.TieneMotivo01 = TieneInasistenciaMotivo01(e);
    return ::AporteSeguroEmpleador(
        d, imponible, [&] { return ImponibleMesAnterior(actual, anterior, e.PER_NUMRUT, fechaPeriodo); },
        [&] { return DiasInasistencia(e, QStringLiteral("L")); });
}

} // namespace nomina
