/*
 * Builds the month's remuneration book from a loaded month. It picks the employees the pay pays in
 * the month, filtered by section, and sorts them in Spanish order of surnames and name. It
 * computes each pay with nomina::CalculaPago, folds the pay's lines into the book's columns by
 * line kind, and adds each row into the totals. The workbook's movement columns are chosen first,
 * from every paid employee of the month. `CargaLibro` loads the month, optionally inside the
 * caller's wait wrapper, and turns any calculation failure into a message and an empty result. The
 * file also holds the row's movement code, the book's default date, the month line and the
 * negative-net warning.
 */
#include "book/libro.h"

#include "core/aritmetica_pago.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/report/formato_numero.h"

#include <QSet>
#include <algorithm>

namespace libro {

using nomina::TipoLinea;

// Adds the amounts field by field, all 19 of them. A field added to MontosLibro must also be added
// here, or the book's totals will leave it at zero.
void MontosLibro::suma(const MontosLibro &o)
{
    SueldoBase += o.SueldoBase;
    Sueldo += o.Sueldo;
    Inasistencias += o.Inasistencias;
    Gratificacion += o.Gratificacion;
    Imponibles += o.Imponibles;
    HorasExtras += o.HorasExtras;
    TotalImponible += o.TotalImponible;
    AsignacionFamiliar += o.AsignacionFamiliar;
    NoImponibles += o.NoImponibles;
    TotalHaberes += o.TotalHaberes;
    CotizacionAfp += o.CotizacionAfp;
    Voluntaria += o.Voluntaria;
    Salud += o.Salud;
    Impuesto += o.Impuesto;
    OtrosDescuentos += o.OtrosDescuentos;
    Anticipos += o.Anticipos;
    SeguroDesempleo += o.SeguroDesempleo;
    TotalDescuentos += o.TotalDescuentos;
    Liquido += o.Liquido;
}

namespace {

// An invalid date, such as a missing hire or retirement date, never belongs to the period.
bool delPeriodo(const QDate &d, const RPeriodo &p)
{
    return d.isValid() && d.year() == p.AnoNum && d.month() == p.MesNum;
}

// Each line adds into one column chosen by its kind, and kinds not listed here add nothing.
// Movement lines also add by code into `Movimientos`. Colación, movilización and weekly rest also
// add into fields of their own, which the workbook spreads into separate columns. The same amount
// still stays in the aggregate column.
void sumaLineas(const std::vector<nomina::LineaPago> &lineas, FilaLibro &f)
{
    MontosLibro &m = f.Montos;
    for (const nomina::LineaPago &l : lineas) {
        switch (l.Tipo) {
        case TipoLinea::SueldoBase:
        case TipoLinea::BonificacionZona:
            m.Sueldo += l.Monto;
            break;
        case TipoLinea::Licencia:
        case TipoLinea::Inasistencia:
        case TipoLinea::Atraso:
            m.Inasistencias -= l.Monto;  // the lines are negative; the column shows the discount
            break;
        case TipoLinea::HorasExtras50:
        case TipoLinea::HorasExtras100:
            m.HorasExtras += l.Monto;
            break;
        case TipoLinea::MovimientoImponible:
            m.Imponibles += l.Monto;
            f.Movimientos[l.CodigoMovimiento] += l.Monto;
            break;
        case TipoLinea::SemanaCorrida:
            m.Imponibles += l.Monto;
            f.SemanaCorrida += l.Monto;
            break;
        case TipoLinea::Gratificacion:
            m.Gratificacion += l.Monto;
            break;
        case TipoLinea::AsignacionFamiliar:
        case TipoLinea::CargasRetroactivas:
            m.AsignacionFamiliar += l.Monto;
            break;
        case TipoLinea::Colacion:
            m.NoImponibles += l.Monto;
            f.Colacion += l.Monto;
            break;
        case TipoLinea::Movilizacion:
            m.NoImponibles += l.Monto;
            f.Movilizacion += l.Monto;
            break;
        case TipoLinea::MovimientoNoImponible:
            m.NoImponibles += l.Monto;
            f.Movimientos[l.CodigoMovimiento] += l.Monto;
            break;
        case TipoLinea::SeguroCesantia:
            m.SeguroDesempleo += l.Monto;
            break;
        case TipoLinea::CotizacionAfp:
            m.CotizacionAfp += l.Monto;
            break;
        case TipoLinea::AhorroAfp:
        case TipoLinea::CotizacionVoluntariaAfp:
        case TipoLinea::Apv:
        case TipoLinea::Apv2:
        case TipoLinea::Apvc:
            m.Voluntaria += l.Monto;
            break;
        case TipoLinea::SaludLegal:
        case TipoLinea::AdicionalSalud:
            m.Salud += l.Monto;
            break;
        case TipoLinea::ImpuestoUnico:
            m.Impuesto += l.Monto;
            break;
        case TipoLinea::Sobregiro:
        case TipoLinea::CuotaPrestamo:
        case TipoLinea::MovimientoDescuento:
        case TipoLinea::CotizacionAfiliadoVoluntario:
        case TipoLinea::AhorroAfiliadoVoluntario:
            m.OtrosDescuentos += l.Monto;
            break;
        case TipoLinea::Anticipos:
            m.Anticipos += l.Monto;
            break;
        }
    }
}

// The month's types the pay counts on one side that have movements of any
// employee, by code. The side is the pay's own rule, the kind's first letter
// ('I' taxable, 'N' non-taxable), so that a taxable type that pays no tax
// (IMPONIBLE_NO_TRIBUTA) has its column too: the book prints its amounts in
// the taxable movements, and without a column the workbook's row would drop
// them and no longer add up to its "Total Imponibles".
std::vector<nomina::TipoMovimiento> tiposConMovimientos(const nomina::DatosMes &datos, QChar lado, const QDate &fecha)
{
    // Codes are trimmed on both sides, so a padded code still matches its type.
    QSet<QString> usados;
    for (const nomina::Empleado &e : datos.Empleados)
        if (nomina::PagaEnElMes(e, fecha))
            for (const nomina::Movimiento &m : e.Movimientos)
            usados.insert(m.MOV_CODIGO.trimmed());
    std::vector<nomina::TipoMovimiento> tipos;
    // A type that no paid employee uses gets no column. A used type of the other side is skipped.
    for (const nomina::TipoMovimiento &t : datos.TiposMovimiento)
        if (t.MOV_TIPO.startsWith(lado) && usados.contains(t.MOV_CODIGO.trimmed()))
            tipos.push_back(t);
    // Plain string order of the trimmed codes, so "10" sorts before "9". This order fixes the
    // workbook's column order.
    std::sort(tipos.begin(), tipos.end(), [](const auto &a, const auto &b) {
        return a.MOV_CODIGO.trimmed() < b.MOV_CODIGO.trimmed();
    });
    return tipos;
}

QString nombreSeccion(const QString &seccion)
{
    // A section code that is not a whole number gives no name and runs no query.
    bool ok = false;
    const int codigo = seccion.toInt(&ok);
    if (!ok)
        return {};
    try {
        db::Consulta q(CarpetaEmpresa(), QStringLiteral("Select SEC_NOMBRE from seccion where sec_codigo = :v_cod"));
        q.param(QStringLiteral("v_cod"), codigo);
        q.abre();
        // A code with no matching row gives an empty name.
        return q.eof() ? QString() : q.texto(QStringLiteral("SEC_NOMBRE")).trimmed();
    } catch (const std::exception &) {
        return {};  // no section table: the header simply shows no section
    }
}

} // namespace

QString CodMovimiento(const nomina::Empleado &e, const RPeriodo &periodo)
{
    // Hiring in the period is checked first, so an employee hired and retired in the same month
    // gets "1" or "6", not "2".
    if (delPeriodo(e.PER_FECING, periodo))
        return e.CONTRATO_FIJO.trimmed() == QLatin1String("N") ? QStringLiteral("1") : QStringLiteral("6");
    if (delPeriodo(e.PER_FECRET, periodo))
        return QStringLiteral("2");
    QString codigo;
    bool licencia = false;
    // Only absences of type "I" count. A licence wins over an "F" or "P" absence whatever their
    // order: motives "F..." then "L..." give "3".
    for (const nomina::Inasistencia &i : e.Inasistencias) {
        if (i.INA_TIPO.trimmed() != QLatin1String("I"))
            continue;
        const QString motivo = i.INA_MOTIVO.trimmed();
        if (motivo.startsWith(QLatin1Char('L')))
            licencia = true;
        else if (motivo.startsWith(QLatin1Char('F')) || motivo.startsWith(QLatin1Char('P')))
            codigo = QStringLiteral("4");
    }
    return licencia ? QStringLiteral("3") : codigo;
}

QString LineaMes(const QDate &fecha, const RPeriodo &periodo)
{
    // The month name comes from the date and the year text from the period. A date in April with
    // period year "2024" gives "MES DE " followed by NombreMes("4") and " DEL 2024".
    return QStringLiteral("MES DE ") + NombreMes(QString::number(fecha.month())) + QStringLiteral(" DEL ")
           + periodo.Ano;
}

QDate FechaLibro(const RPeriodo &periodo)
{
    // Day 30, or the last day when the month is shorter. February 2024 gives the 29th, and a
    // 31-day month still gives the 30th.
    const QDate primero(periodo.AnoNum, periodo.MesNum, 1);
    return QDate(periodo.AnoNum, periodo.MesNum, std::min(30, primero.daysInMonth()));
}

FilaLibro FilaDeLibro(const nomina::Empleado &e, const nomina::PagoEmpleado &pago,
                      const nomina::ParametrosMes &parametros, const RPeriodo &periodo)
{
    FilaLibro f;
    f.ApePat = e.PER_APEPAT.trimmed();
    f.ApeMat = e.PER_APEMAT.trimmed();
    f.Nombre = e.PER_NOMBRE.trimmed();
    f.Rut = e.PER_NUMRUT.trimmed();
    // The contract's monthly salary: not a pay amount but the employee's
    // agreed salary, which the book shows beside the salary of the days.
    f.Montos.SueldoBase = e.SUELDO_UF > 0 ? ProductoExacto(e.SUELDO_UF, parametros.ValorUF).aDouble()
                                          : e.PER_SUELDO.value_or(0);
    // Kept unconverted, and empty when there is none, so the workbook can leave its cell blank.
    // SueldoBase instead falls back to 0.
    f.SueldoAlmacenado = e.PER_SUELDO;
    const nomina::HaberesImponibles &h = pago.Imponibles;
    // Paid days less licence and absence days: 30 days with 2 of licence and 1 of absence give 27.
    f.DiasTrabajados = h.Dias - (h.DiasLicencia + h.DiasInasistencia);
    // All three line lists feed the same row. Each kind adds into its own column, so the order of
    // the calls does not change the result.
    sumaLineas(h.Lineas, f);
    sumaLineas(pago.NoImponibles.Lineas, f);
    sumaLineas(pago.Descuentos.Lineas, f);
    // The totals and the net are the pay result's own figures, not sums of the columns above.
    // TotalHaberes is taxable plus non-taxable: 500000 + 40000 gives 540000.
    f.Montos.TotalImponible = pago.TotalImponible;
    f.Montos.TotalHaberes = pago.TotalImponible + pago.TotalNoImponible;
    f.Montos.TotalDescuentos = pago.TotalDescuentos;
    f.Montos.Liquido = pago.Liquido;
    f.Codigo = CodMovimiento(e, periodo);
    return f;
}

Libro CalculaLibro(const nomina::DatosMes &datos, const QDate &fecha, const QString &seccion)
{
    Libro libro;
    libro.Periodo = datos.Periodo;
    libro.Fecha = fecha;
    libro.Seccion = seccion.trimmed();
    // Movement columns are chosen from every paid employee before the section filter, so the books
    // of all sections of a month have the same columns.
    libro.TiposImponibles = tiposConMovimientos(datos, QLatin1Char('I'), fecha);
    libro.TiposNoImponibles = tiposConMovimientos(datos, QLatin1Char('N'), fecha);

    // The workers the pay pays, by its own rule: one hired after the month
    // has no row, and his salary is in no total.
    std::vector<const nomina::Empleado *> empleados;
    // An empty section takes every employee the pay pays at `fecha`.
    for (const nomina::Empleado &e : datos.Empleados)
        if ((libro.Seccion.isEmpty() || e.PER_SECCION.trimmed() == libro.Seccion) && nomina::PagaEnElMes(e, fecha))
            empleados.push_back(&e);
    // The comparator decides on the first of surname, second surname and name that differs,
    // compared trimmed. The stable sort keeps the loaded order for employees whose three fields
    // are equal.
    std::stable_sort(empleados.begin(), empleados.end(), [](const nomina::Empleado *a, const nomina::Empleado *b) {
        for (auto campo : {&nomina::Empleado::PER_APEPAT, &nomina::Empleado::PER_APEMAT, &nomina::Empleado::PER_NOMBRE}) {
            const int c = db::comparaEspanol((a->*campo).trimmed(), (b->*campo).trimmed());
            if (c != 0)
                return c < 0;
        }
        return false;
    });

    libro.Filas.reserve(empleados.size());
    for (const nomina::Empleado *e : empleados) {
        // The slip takes the fund's rate from the AFP table when the employee
        // has none of its own; the book will not print a row without it.
        if (!e->AFP_COTIZA && !datos.Afps.contains(e->AFP_CODIGO))
            throw nomina::ErrorCalculoPago(QStringLiteral("El código ") + e->AFP_CODIGO
                                           + QStringLiteral(" no ha sido encontrado en la tabla de AFP")
                                           + QStringLiteral("\n") + e->Identificacion());
        // Each pay is computed at the book's date. The first error thrown ends the whole book, and
        // no partial rows are returned.
        const nomina::PagoEmpleado pago = nomina::CalculaPago(datos, *e, fecha);
        libro.Filas.push_back(FilaDeLibro(*e, pago, datos.Parametros, datos.Periodo));
        // Totals grow as each row is added, so Totales always equals the sum of Filas.
        libro.Totales.suma(libro.Filas.back().Montos);
    }
    return libro;
}

QString AvisoLiquidosNegativos(const Libro &libro)
{
    const reporte::FormatoNumero formato = reporte::FormatoChileno();
    QStringList filas;
    // Only a strictly negative net is listed; a net of zero is not. The outer trim drops the
    // blanks left when a surname or the name is empty at either end of the full name.
    for (const FilaLibro &f : libro.Filas)
        if (f.Montos.Liquido < 0)
            filas << f.Rut.trimmed() + QLatin1Char(' ') + (f.ApePat.trimmed() + QLatin1Char(' ') + f.ApeMat.trimmed() + QLatin1Char(' ') + f.Nombre.trimmed()).trimmed()
                         + QStringLiteral(": $ ") + formato.formatea(f.Montos.Liquido, QStringLiteral(",0"));
    // Callers test the returned text for emptiness to decide whether to warn.
    if (filas.isEmpty())
        return {};
    return QStringLiteral("Estos trabajadores tienen líquido negativo (sus descuentos superan a sus haberes); "
                          "su liquidación no les paga nada:\r\r")
           + filas.join(QLatin1Char('\r'));
}

std::optional<Libro> CargaLibro(const QDate &fecha, const QString &seccion, const Espera &espera)
{
    std::optional<Libro> libro;
    // The lambda fills `libro` by reference, so a value exists only when the whole calculation
    // ran. The section's name is looked up only when a section was chosen.
    const auto calculo = [&] {
        const nomina::DatosMes datos =
            nomina::CargaDatosMes({estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()}, estado::Periodo);
        Libro l = CalculaLibro(datos, fecha, seccion);
        if (!l.Seccion.isEmpty())
            l.NombreSeccion = nombreSeccion(l.Seccion);
        libro = std::move(l);
    };
    try {
        // A failure leaves `espera` before its message is shown.
        if (espera)
            espera(calculo);
        else
            calculo();
        // If `espera` returns without running `calculo`, the result is empty and no message is
        // shown.
        return libro;
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(e.texto);
    } catch (const std::exception &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

} // namespace libro
