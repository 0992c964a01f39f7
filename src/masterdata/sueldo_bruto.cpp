/*
 * Finds the base salary for a wanted net pay by running the payroll calculation on an invented
 * employee. EmpleadoModelo builds that employee from the chosen fund, unemployment insurance and
 * gratificación. PagoModelo computes its pay as of the last day of the month in `mes`.
 * CalculaSueldoBruto halves the range from 0 to SueldoMaximo until the smallest whole-peso salary
 * whose net reaches the target is left.
 */
#include "masterdata/sueldo_bruto.h"

#include "payroll/calculo_pago.h"

namespace sueldo_bruto {

namespace {

QDate finDeMes(const RPeriodo &p)
{
    const QDate inicio(p.AnoNum, p.MesNum, 1);
    // Day 1 plus the month's days minus one is the last day: February 2024 gives 29 February.
    return inicio.addDays(inicio.daysInMonth() - 1);
}

} // namespace

nomina::Empleado EmpleadoModelo(const nomina::DatosMes &mes, const ModeloSueldoBruto &m, long long sueldo)
{
    nomina::Empleado e;
    e.PER_NUMRUT = QStringLiteral("00000000-0");
    e.PER_NOMBRE = QStringLiteral("SUELDO BRUTO");
    e.PER_SUELDO = double(sueldo);
    e.PER_HORSEM = 45;
    e.PER_DIASEM = 5;
    const QDate inicio(mes.Periodo.AnoNum, mes.Periodo.MesNum, 1);
    // Hired a year and born thirty years before the month's first day, so the employee is already
    // in service for the whole month.
    e.PER_FECING = inicio.addYears(-1);
    e.PER_FECHAN = inicio.addYears(-30);
    e.AFP_CODIGO = m.afp;
    const auto afp = mes.Afps.constFind(m.afp);
    if (afp != mes.Afps.constEnd()) {
        e.AFP_COTIZA = afp->AFP_COTIZA;
        e.AFP_SIS = afp->AFP_SIS;
    } else {
        // A fund code missing from `mes.Afps`, including an empty one, gives a pension rate of 0
        // and leaves the SIS rate as the Empleado default.
        e.AFP_COTIZA = 0.0;
    }
    e.ISA_CODIGO = QStringLiteral("00");
    e.PER_COTIZASALUD = 7.0;
    e.TIENE_SEGURO = m.seguro ? QStringLiteral("S") : QStringLiteral("N");
    e.CONTRATO_FIJO = QStringLiteral("N");
    // The columns the editor writes for "Con Gratificación" with and without
    // the legal cap, and for "Sin Gratificación".
    switch (m.gratificacion) {
    case Gratificacion::Ninguna:
        e.PER_GRATIF = 0;
        e.PER_TOPLEG = QStringLiteral("N");
        break;
    case Gratificacion::ConTope:
        e.PER_GRATIF = 25;
        e.PER_TOPLEG = QStringLiteral("S");
        break;
    case Gratificacion::SinTope:
        e.PER_GRATIF = 25;
        e.PER_TOPLEG = QStringLiteral("N");
        break;
    }
    e.PER_SINCOLA = 1;
    e.PER_SINMOVI = 1;
    e.COD_APV = QStringLiteral("000");
    e.COD_APV2 = QStringLiteral("000");
    return e;
}

nomina::PagoEmpleado PagoModelo(const nomina::DatosMes &mes, const ModeloSueldoBruto &m, long long sueldo)
{
    return nomina::CalculaPago(mes, EmpleadoModelo(mes, m, sueldo), finDeMes(mes.Periodo));
}

ResultadoSueldoBruto CalculaSueldoBruto(const nomina::DatosMes &mes, const ModeloSueldoBruto &m, long long liquido)
{
    ResultadoSueldoBruto r;
    if (liquido <= 0) {
        r.mensaje = QStringLiteral("Ingrese un sueldo líquido mayor a cero.");
        return r;
    }
    // The net grows with the salary (every deduction takes less than the
    // peso it is charged on), so the smallest salary is found by halving.
    long long bajo = 0;    // net below the wanted one (or salary 0)
    long long alto = SueldoMaximo;
    // Checked first: if even the largest salary the field holds falls short of the target, no
    // salary in the range can reach it.
    nomina::PagoEmpleado pagoAlto = PagoModelo(mes, m, alto);
    if (pagoAlto.Liquido < double(liquido)) {
        r.mensaje = QStringLiteral("El sueldo líquido ingresado es demasiado alto: el sueldo base no cabe en la ficha del trabajador.");
        return r;
    }
    // At each step the net of `alto` reaches the target and the net of `bajo` does not, or `bajo`
    // is still 0. When the two are one peso apart, `alto` is the answer. About 34 halvings cover
    // the range, since 2^34 is above 9,999,999,999.
    while (alto - bajo > 1) {
        const long long medio = bajo + (alto - bajo) / 2;
        nomina::PagoEmpleado pago = PagoModelo(mes, m, medio);
        if (pago.Liquido >= double(liquido)) {
            alto = medio;
            // The pay of the current `alto` is kept, so the result's tax and net need no extra
            // calculation.
            pagoAlto = std::move(pago);
        } else {
            bajo = medio;
        }
    }
    r.ok = true;
    r.sueldo = alto;
    r.impuesto = pagoAlto.Descuentos.Impuesto;
    r.liquido = pagoAlto.Liquido;
    return r;
}

} // namespace sueldo_bruto
