/*
 * Turns the pay the engine already computed into the lines of a pay slip, each with its slip text
 * and its amount formatted as whole pesos with thousands commas. ArmaLineas copies the engine's
 * totals and then walks the taxable, non-taxable and discount lists in order. For each line it
 * picks a text by the line's kind, using helpers that read the employee record, the month's
 * configuration and the pay, and passes the line to a small helper that drops it when that text is
 * empty. Loan instalments are paired with the period's month through a cursor over the employee's
 * instalments that only moves forward.
 */
#include "payroll/lineas_liquidacion.h"

#include "payroll/consultas_pago.h"
#include "platform/report/formato_numero.h"

#include <cmath>

namespace liquidaciones {

using nomina::LineaPago;
using nomina::TipoLinea;

namespace {

// Up to 15 significant digits with no padding, so 8 prints "8" and 2.5 prints "2.5".
QString numero(double v) { return QString::number(v, 'g', 15); }
// Always two decimals, so 7 prints "7.00".
QString tasa(double v) { return QString::number(v, 'f', 2); }

// ".00": the daily salary, no thousands separator, no leading zero.
QString dosDecimales(double v)
{
    // 0.5 gives "0.50" and then ".50"; 1234.5 stays "1234.50". A negative such as "-0.50" keeps
    // its zero because only a leading "0." is removed.
    QString t = QString::number(v, 'f', 2);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    return t;
}

// Upper case for the letters a to z only: accented letters keep their case.
QString mayusculasAZ(const QString &t)
{
    QString r = t;
    // Each character from a to z is shifted down by the distance between 'a' and 'A', so "día(s)"
    // becomes "DíA(S)".
    for (QChar &c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return r;
}

QString textoSueldo(const nomina::DatosMes &datos, const nomina::Empleado &e, const nomina::PagoEmpleado &pago)
{
    const nomina::ConfiguracionPago &cfg = datos.Configuracion;
    const QString prefijo = cfg.PalabraSueldo ? QStringLiteral("SUELDO DE ") : QString();
    // A negative hourly value gives an empty text, so pon drops the line while its amount stays in
    // the totals.
    if (e.PER_VALHOR < 0)
        return {};
    // Hourly workers get the weekly hours, e.g. " (45 Hrs.)"; with PalabraSueldo off the text
    // starts with " (".
    if (e.PER_VALHOR > 0)
        return prefijo + QStringLiteral(" (") + numero(e.PER_HORSEM.value_or(0)) + QStringLiteral(" Hrs.)");
    // Monthly workers get the days, e.g. "SUELDO DE 30 DIAS", and with MontosYPalabra also " A $ "
    // plus the daily salary and " DIARIOS".
    QString t = prefijo + QString::number(pago.Imponibles.Dias) + QStringLiteral(" DIAS");
    if (cfg.MontosYPalabra)
        t += QStringLiteral(" A $ ") + dosDecimales(pago.Imponibles.SueldoDiario) + QStringLiteral(" DIARIOS");
    return t;
}

// The hours of the overtime line as the engine counts them ("2.30", "1.05").
QString textoHoras(const nomina::Empleado &e, bool al100)
{
    // Minutes are summed over every overtime entry at the chosen rate, and entries of zero or less
    // are skipped.
    long long minutos = 0;
    for (const nomina::HoraExtra &x : e.HorasExtras) {
        const double h = al100 ? x.HOR_CAN100 : x.HOR_CANTI;
        if (h > 0)
            minutos += nomina::MinutosHorasMinutos(h, e);
    }
    // 150 minutes gives H 2, M 30 and "2.30"; 65 gives "1.05"; 120 takes the "." branch and gives
    // "2.0".
    const long long H = minutos / 60, M = minutos % 60;
    return QString::number(H) + (M == 0 || M >= 10 ? QStringLiteral(".") : QStringLiteral(".0")) + QString::number(M);
}

QString textoHorasExtras(const nomina::DatosMes &datos, const nomina::Empleado &e, const nomina::PagoEmpleado &pago,
                         bool al100)
{
    // The fixed words come out as " HORA(S) EXTRAS AL ".
    QString t = textoHoras(e, al100) + mayusculasAZ(QStringLiteral(" Hora(s) Extras al "))
        + (al100 ? QStringLiteral("100%") : QStringLiteral("50%"));
    // The hourly rate uses FormatoMontoCero, so a zero rate prints "0" rather than nothing.
    if (datos.Configuracion.DetalleHorasExtras)
        t += QStringLiteral(" $ ") + FormatoMontoCero(al100 ? pago.Imponibles.ValorHora100 : pago.Imponibles.ValorHora50)
            + QStringLiteral(" Hora");
    return t;
}

// The gratificación under a legal cap that was not reached keeps the "25%"
// text; the engine's default of that case begins "GRATIF. ", the slip's
// "GRATIFICACION ". The capped and uncapped texts are the engine's.
QString textoGratificacion(const nomina::DatosMes &datos, const nomina::Empleado &e, const LineaPago &l)
{
    const auto &cfg = datos.Configuracion;
    const QString defectoMotor = QStringLiteral("GRATIF. %1 % DE REMUNERACIONES").arg(e.PER_GRATIF);
    // Rewritten only when the legal cap flag is "S", the 25% option is off, and the engine's text
    // matches exactly the default built for this employee's percentage; any other text passes
    // through unchanged.
    if (e.PER_TOPLEG == QLatin1String("S") && !cfg.TextoGratificacion25 && l.Concepto == defectoMotor)
        return QStringLiteral("GRATIFICACION %1 % DE REMUNERACIONES").arg(e.PER_GRATIF);
    return l.Concepto;
}

QString nombreIsapre(const nomina::DatosMes &datos, const nomina::Empleado &e)
{
    // Code "00" gives "FONASA "; any other code gives the name looked up in datos.Isapres followed
    // by a space.
    return e.ISA_CODIGO == QLatin1String("00") ? QStringLiteral("FONASA ") : datos.Isapres.value(e.ISA_CODIGO) + QLatin1Char(' ');
}

} // namespace

QString MilesEnteros(double monto, bool ceroVacio)
{
    // Line amounts are whole pesos: the common case skips the general
    // picture formatter; a fraction still goes through it.
    if (monto != std::trunc(monto) || std::fabs(monto) >= 1e15) {
        static const reporte::FormatoNumero f;
        return f.formatea(monto, ceroVacio ? QStringLiteral("###,###,###") : QStringLiteral(",0"));
    }
    const long long n = static_cast<long long>(monto);
    // Zero prints as nothing or as "0", depending on ceroVacio.
    if (n == 0)
        return ceroVacio ? QString() : QStringLiteral("0");
    // -1234567 gives "1234567"; a comma goes in at index 4 and then at index 1, giving
    // "1,234,567", and the sign is added back as "-1,234,567".
    QString digitos = QString::number(n < 0 ? -n : n);
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, QLatin1Char(','));
    return n < 0 ? QLatin1Char('-') + digitos : digitos;
}

QString FormatoMonto(double monto) { return MilesEnteros(monto, true); }

QString FormatoMontoCero(double monto) { return MilesEnteros(monto, false); }

LineasLiquidacion ArmaLineas(const nomina::DatosMes &datos, const nomina::Empleado &e, const nomina::PagoEmpleado &pago,
                             const QDate &fechaPeriodo)
{
    LineasLiquidacion r;
    // The totals are the engine's, so a line dropped for an empty text still counts in them.
    r.TotalHaberes = pago.TotalImponible;
    r.TotalNoImponibles = pago.TotalNoImponible;
    r.TotalDescuentos = pago.TotalDescuentos;
    r.Liquido = pago.Liquido;
    r.BeneficiarioSeguroCesantia = pago.Descuentos.BeneficiarioSeguroCesantia;

    // Lines with empty text are skipped; ceroVisible picks the formatter that prints 0 as "0".
    auto pon = [](std::vector<LineaLiquidacion> &lista, const LineaPago &l, const QString &texto, bool ceroVisible = false) {
        if (texto.isEmpty())
            return;
        lista.push_back({texto, ceroVisible ? FormatoMontoCero(l.Monto) : FormatoMonto(l.Monto), l.Monto, l.Tipo});
    };

    // Kinds not handled below keep the engine's own concept text.
    for (const LineaPago &l : pago.Imponibles.Lineas) {
        switch (l.Tipo) {
        case TipoLinea::SueldoBase: pon(r.Imponibles, l, textoSueldo(datos, e, pago)); break;
        case TipoLinea::BonificacionZona: pon(r.Imponibles, l, QStringLiteral("GRATIFICACION DE ZONA ")); break;
        case TipoLinea::Inasistencia:
            pon(r.Imponibles, l, numero(pago.Imponibles.DiasInasistencia) + mayusculasAZ(QStringLiteral(" día(s) de Inasistencia")));
            break;
        case TipoLinea::HorasExtras50: pon(r.Imponibles, l, textoHorasExtras(datos, e, pago, false)); break;
        case TipoLinea::HorasExtras100: pon(r.Imponibles, l, textoHorasExtras(datos, e, pago, true)); break;
        case TipoLinea::Gratificacion: pon(r.Imponibles, l, textoGratificacion(datos, e, l)); break;
        default: pon(r.Imponibles, l, l.Concepto); break;
        }
    }
    for (const LineaPago &l : pago.NoImponibles.Lineas)
        pon(r.NoImponibles, l, l.Concepto);

    // Loan instalments of the month, in the order the engine wrote them.
    const QString mesAno = fechaPeriodo.toString(QStringLiteral("MM/yyyy"));
    // Pointers to the instalments in the employee's order; the cursor below only moves forward
    // across all the loan lines.
    std::vector<const nomina::CuotaPrestamo *> cuotas;
    for (const nomina::CuotaPrestamo &c : e.Cuotas)
        cuotas.push_back(&c);
    size_t cuota = 0;
    const nomina::DescuentosPago &d = pago.Descuentos;
    for (const LineaPago &l : d.Lineas) {
        switch (l.Tipo) {
        case TipoLinea::SeguroCesantia:
            pon(r.Descuentos, l, QStringLiteral("SEGURO CESANTIA (Aporte trabajador) ")
                    + tasa(datos.Parametros.TasaSeguroDesempleo) + QLatin1Char('%'));
            break;
        case TipoLinea::Apv:
        case TipoLinea::Apv2:
            // APV lines pass true so that a zero amount still prints "0".
            pon(r.Descuentos, l, QStringLiteral("A.P.V. ")
                    + nomina::NombreInstitucionApv(datos.Configuracion, l.Tipo == TipoLinea::Apv ? e.COD_APV : e.COD_APV2),
                true);
            break;
        case TipoLinea::Apvc: pon(r.Descuentos, l, l.Concepto, true); break;
        case TipoLinea::SaludLegal: {
            const QString nombre = nombreIsapre(datos, e);
            const QString t = nombre + QLatin1Char(' ') + tasa(d.TasaSalud) + QLatin1Char('%');
            pon(r.Descuentos, l, e.ISA_CODIGO == QLatin1String("00") ? t : QStringLiteral("Isapre ") + t);
            break;
        }
        case TipoLinea::AdicionalSalud: {
            // The " (Plan AUGE)" suffix is added only when AdicionalDelPlan returns false.
            const bool plan = nomina::AdicionalDelPlan(e, datos.Parametros, d.CotizacionSaludLegal);
            pon(r.Descuentos, l, QStringLiteral("ADICIONAL ") + nombreIsapre(datos, e)
                    + (plan ? QString() : QStringLiteral(" (Plan AUGE)")));
            break;
        }
        case TipoLinea::Sobregiro:
            // An overdraft line is listed only when its amount is not zero.
            if (l.Monto != 0)
                pon(r.Descuentos, l, l.Concepto);
            break;
        case TipoLinea::CuotaPrestamo: {
            // Instalments of other months are skipped, and each one that matches is used once, so
            // the nth loan line gets the nth instalment of the month; when none are left the
            // engine's text is used.
            while (cuota < cuotas.size() && cuotas[cuota]->DET_FECHA != mesAno)
                ++cuota;
            if (cuota < cuotas.size()) {
                const nomina::CuotaPrestamo &c = *cuotas[cuota++];
                // DET_CUOTA's first two characters and the two after position 3 are read as
                // numbers, so "03/12" prints "3 / 12".
                pon(r.Descuentos, l, QStringLiteral("PRESTAMO ") + datos.NombrePrestamo(e.PER_NUMRUT, c.DET_NUMERO)
                        + QStringLiteral(" CUOTA  N° ") + QString::number(c.DET_CUOTA.mid(0, 2).toInt())
                        + QStringLiteral(" / ") + QString::number(c.DET_CUOTA.mid(3, 2).toInt()));
            } else {
                pon(r.Descuentos, l, l.Concepto);
            }
            break;
        }
        case TipoLinea::ImpuestoUnico: pon(r.Descuentos, l, QStringLiteral("IMPUESTO")); break;
        default: pon(r.Descuentos, l, l.Concepto); break;
        }
    }
    return r;
}

} // namespace liquidaciones
