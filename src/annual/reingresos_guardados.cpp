/*
 * Finds settlements that share their month with a later hire of the same RUT and words them for
 * the clerk. ReingresosGuardados reads the company's `finiqui` table and matches each settlement
 * against the hire and retirement dates every month holds for its RUT. For each match,
 * diasFiniquitados recomputes the settled days' amounts from that month's data.
 * LineasReingresosGuardados turns each match into one line, and AvisoReingresosGuardados adds the
 * explanation in front of those lines.
 */
#include "annual/reingresos_guardados.h"

#include "closing/cierre_mes.h"
#include "core/cuotas_cierre.h"
#include "core/estado.h"
#include "core/textos.h"
#include "payroll/calculo_pago.h"
#include "payroll/datos_mes.h"
#include "platform/db/consulta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace finiquitos {

namespace {

// One `finiqui` row as read. `liquido` is the stored final pay; it stays empty when the table
// lacks LIQ_SUELDO or the row holds null there.
struct Finiquitado {
    QString rut, nombre;
    QDate fecha, contrato;
    std::optional<long long> liquido;
};

// Builds the month folder under the company folder with the month zero-padded: 15/03/2023 gives
// Periodo2023/Mes03.
QString carpetaMes(const QString &empresa, const QDate &d)
{
    return QDir(empresa).filePath(QStringLiteral("Periodo%1/Mes%2").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')));
}

// The settled employment's pay of the settlement's month up to its date,
// from the month's record with the settlement's hire date: its amounts when
// its net is the final pay stored.
std::optional<DiasFiniquitados> diasFiniquitados(const QString &datos, const QString &empresa, const Finiquitado &f)
{
    // Without a stored net there is nothing to check the recomputation against. A hire date after
    // the settlement cannot belong to the settled employment.
    if (!f.liquido || !f.contrato.isValid() || f.contrato > f.fecha)
        return std::nullopt;
    const QString mes = carpetaMes(empresa, f.fecha);
    // A month without its database gives no amounts instead of an error.
    if (!QFile::exists(db::archivoBase(mes)))
        return std::nullopt;
    try {
        // The period folder is the month folder's parent.
        const QString periodo = QFileInfo(mes).path();
        const nomina::DatosMes d =
            nomina::CargaDatosMes({datos, empresa, periodo, mes}, RPeriodo::de(f.fecha.year(), f.fecha.month()));
        const nomina::Empleado *registro = d.Busca(f.rut);
        if (!registro)
            return std::nullopt;
        // Changes a copy, not the loaded record. It gets the settled employment's hire date and
        // the settlement date as retirement, so the pay covers only the settled days even though
        // the record belongs to the re-hire.
        nomina::Empleado e = *registro;
        e.PER_FECING = f.contrato;
        e.PER_FECRET = f.fecha;
        const nomina::PagoEmpleado pago = nomina::CalculaPago(d, e, f.fecha);
        // The net is truncated to whole pesos before comparing. Any difference means the record no
        // longer holds what the settlement was computed from, so no amounts are given.
        if (nomina::PesosEnteros(std::trunc(pago.Liquido), e.Identificacion()) != *f.liquido)
            return std::nullopt;
        const cierre::RegistroAnual ra = cierre::MontosRegistroAnual(pago);
        return DiasFiniquitados{std::llround(ra.sueldo), std::llround(ra.descuento), std::llround(ra.impuesto)};
    } catch (const nomina::ErrorCalculoPago &) {
        // A month that cannot be computed here leaves the amounts to the clerk.
        return std::nullopt;
    } catch (const db::ErrorBaseDatos &) {
        return std::nullopt;
    }
}

} // namespace

QList<ReingresoGuardado> ReingresosGuardados(const QString &carpetaDatos, const QString &carpetaEmpresa)
{
    QList<ReingresoGuardado> r;
    // A company without the table has no settlements to report.
    if (!db::existeTabla(carpetaEmpresa, QStringLiteral("finiqui")))
        return r;
    QList<Finiquitado> finiquitos;
    {
        const QStringList cols = db::columnasTabla(carpetaEmpresa, QStringLiteral("finiqui"));
        // When the table lacks LIQ_SUELDO, no settlement gets a net, so none gets amounts.
        const bool conLiquido = cols.contains(QStringLiteral("LIQ_SUELDO"), Qt::CaseInsensitive);
        db::Consulta q(carpetaEmpresa, QStringLiteral("select * from finiqui order by FIN_FECFIN, FIN_NUMRUT"));
        for (q.abre(); !q.eof(); q.siguiente()) {
            Finiquitado f;
            f.rut = q.texto(QStringLiteral("FIN_NUMRUT")).trimmed();
            f.nombre = q.texto(QStringLiteral("FIN_NOMBRE")).trimmed();
            f.fecha = q.fecha(QStringLiteral("FIN_FECFIN"));
            f.contrato = q.fecha(QStringLiteral("FIN_FECCON"));
            if (conLiquido && !q.campo(QStringLiteral("LIQ_SUELDO")).isNull())
                f.liquido = q.entero(QStringLiteral("LIQ_SUELDO"));
            // Rows without a valid date or a RUT cannot be matched to a month or worker, so they
            // are dropped.
            if (f.fecha.isValid() && !f.rut.isEmpty())
                finiquitos.append(f);
        }
    }
    if (finiquitos.isEmpty())
        return r;
    // The hire dates (with the retirement date beside) every month of the
    // company holds for each worker.
    const QHash<QString, QList<QPair<QDate, QDate>>> registros = RegistrosDeLaEmpresa(carpetaEmpresa);
    for (const Finiquitado &f : std::as_const(finiquitos)) {
        QList<QDate> ingresos;
        for (const auto &[ingreso, retiro] : registros.value(f.rut)) {
            const bool mismoMes = ingreso.year() == f.fecha.year() && ingreso.month() == f.fecha.month();
            // Keeps hires in the same year and month that are later than the settlement, or on its
            // day with a different retirement date; a record retiring on that day is the
            // settlement itself. Example: settlement 10/05 with hires 10/05 (retired 10/05) and
            // 20/05 keeps only 20/05.
            if (mismoMes && (ingreso > f.fecha || (ingreso == f.fecha && retiro != f.fecha)) && !ingresos.contains(ingreso))
                ingresos.append(ingreso);
        }
        // Sorts each settlement's hires by date. The settlements themselves already come by date
        // and RUT from the query.
        std::sort(ingresos.begin(), ingresos.end());
        for (const QDate &ingreso : std::as_const(ingresos))
            r.append({f.rut, f.nombre, f.fecha, ingreso, diasFiniquitados(carpetaDatos, carpetaEmpresa, f)});
    }
    return r;
}

QStringList LineasReingresosGuardados(const QString &carpetaDatos, const QString &carpetaEmpresa)
{
    QStringList r;
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // The English locale groups thousands with commas: 1234567 prints as 1,234,567.
    const QLocale montos(QLocale::English);
    for (const ReingresoGuardado &g : ReingresosGuardados(carpetaDatos, carpetaEmpresa)) {
        const QString mes = MesDeAno(g.finiquito.year(), g.finiquito.month());
        // With no name, the RUT takes its place. %5 appears twice, so the month is named in both
        // places.
        QString linea = QStringLiteral("%1 (%2): finiquito del %3 y nuevo ingreso del %4, en %5. Agregue en «F/ 1887 Meses "
                                       "Anteriores», en %5, ")
                            .arg(g.nombre.isEmpty() ? g.rut : g.nombre, g.rut, g.finiquito.toString(formato),
                                 g.ingreso.toString(formato), mes);
        // With amounts, the line gives them. Without them, the clerk is sent to the settlement's
        // own pay slip.
        if (g.montos)
            linea += QStringLiteral("los días del finiquito: renta imponible $ %1, cotizaciones $ %2, impuesto $ %3.")
                         .arg(montos.toString(g.montos->sueldo), montos.toString(g.montos->descuento),
                              montos.toString(g.montos->impuesto));
        else
            linea += QStringLiteral("la renta imponible, las cotizaciones y el impuesto de los días del finiquito, que el "
                                    "programa no puede calcular de nuevo: tómelos de la liquidación de ese finiquito.");
        r.append(linea);
    }
    return r;
}

QString AvisoReingresosGuardados(const QStringList &lineas)
{
    if (lineas.isEmpty())
        return {};
    // The preamble ends with a carriage return and the lines are joined with one, so each line
    // starts on its own line of the message.
    return QStringLiteral("Un mes guarda un solo registro por trabajador. La versión anterior guardó un finiquito y un nuevo "
                          "ingreso del mismo trabajador en un mismo mes: el mes guarda el registro del nuevo ingreso, y los "
                          "días del finiquito no están en ningún registro anual, formulario 1887 ni certificado.\r")
        + lineas.join(QStringLiteral("\r"));
}

} // namespace finiquitos
