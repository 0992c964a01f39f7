/*
 * Applies a pesos or percentage change to the base salary of chosen employees of the working
 * month, logs each run, and prints that log. EjecutaReajuste reads every employee under the
 * month's write lock and takes each requested rut once. It skips salaries in UF and checks every
 * result of NuevoSueldo against zero and SueldoMaximo before any update. Only when every check
 * passes does it write the salaries and one log row, then confirm. MensajeReajuste words the
 * outcome, and InformeHistoricoReajustes lists the company's log with its total.
 */
#include "masterdata/reajuste.h"

#include "core/aritmetica_pago.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/exacto.h"
#include "core/mes_abierto.h"
#include "core/schema.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/os/numero_regional.h"
#include "platform/report/formato_numero.h"
#include "platform/report/reporte.h"

#include <QHash>
#include <cmath>

using namespace reporte;

namespace reajuste {

namespace {

// One employee as read before the change; a nonzero sueldoUf marks a salary kept in UF.
struct Fila {
    QString rut;
    QString nombre;
    double sueldo = 0;
    double sueldoUf = 0;
};

// Joins PER_NOMBRE, PER_APEPAT and PER_APEMAT with single spaces. The outer trim drops the space
// left at either end when the first or last part is blank.
QString nombreCompleto(const db::Consulta &q)
{
    return (q.texto(QStringLiteral("PER_NOMBRE")).trimmed() + QLatin1Char(' ')
            + q.texto(QStringLiteral("PER_APEPAT")).trimmed() + QLatin1Char(' ')
            + q.texto(QStringLiteral("PER_APEMAT")).trimmed())
        .trimmed();
}

} // namespace

double SueldoMaximo()
{
    // For a 10-digit column this is 10^10 - 1 = 9,999,999,999; it follows whatever digit count
    // CifrasColumna reports.
    return std::pow(10.0, CifrasColumna(QStringLiteral("personal"), QStringLiteral("PER_SUELDO"))) - 1;
}

double NuevoSueldo(double sueldo, const PedidoReajuste &pedido)
{
    // A pesos change adds or subtracts the whole amount unrounded, since `pesos` is already a
    // whole number.
    if (!pedido.porcentaje)
        return pedido.aumentar ? sueldo + double(pedido.pesos) : sueldo - double(pedido.pesos);
    // The new salary exact until its one rounding: 5,645,000 less 38.09 %
    // is 3,494,819.5, which binary arithmetic puts a hair below the half.
    const Exacto S = Exacto::deDouble(sueldo);
    const Exacto cambio = PorcentajeDe(Exacto::deDouble(pedido.tasa), S);
    const Exacto nuevo = pedido.aumentar ? S + cambio : S - cambio;
    // Only an amount that MontoEnRango accepts is rounded half to even: 3,494,819.5 becomes
    // 3,494,820. An amount out of range comes back as it is, and EjecutaReajuste then flags it.
    return MontoEnRango(nuevo.aDouble()) ? double(nuevo.redondeaPar()) : nuevo.aDouble();
}

ResultadoReajuste EjecutaReajuste(const PedidoReajuste &pedido, const QString &usuario, const QDate &hoy)
{
    ResultadoReajuste r;
    const QString mes = CarpetaMes();

    // The salaries are read under the month's write lock, where a closing on
    // another workstation is seen: a readjustment either lands in the open
    // month before its closing (and is carried with it) or is refused.
    TransaccionMesAbierto t(mes, {{QStringLiteral("emp"), CarpetaEmpresa()}});
    // Everything is read and checked before the first write.
    QList<Fila> filas;
    // Read once, before the loop, and used for every employee checked.
    const double maximo = SueldoMaximo();
    {
        db::Consulta q(mes, QStringLiteral("select per_numrut, per_nombre, per_apepat, per_apemat, per_sueldo, "
                                            "sueldo_uf from personal"));
        q.abre();
        // Keyed by PER_NUMRUT; if two rows share a rut, the later one read replaces the earlier.
        QHash<QString, Fila> porRut;
        for (; !q.eof(); q.siguiente())
            porRut.insert(q.texto(QStringLiteral("PER_NUMRUT")),
                          {q.texto(QStringLiteral("PER_NUMRUT")), nombreCompleto(q), q.numero(QStringLiteral("PER_SUELDO")),
                           q.numero(QStringLiteral("SUELDO_UF"))});
        QStringList vistos;
        // Walks the request rather than the table, so rows keep the selection order. A rut that is
        // not in the month is skipped silently, and a repeated rut is changed only once.
        for (const QString &rut : pedido.ruts) {
            if (!porRut.contains(rut) || vistos.contains(rut))
                continue;
            vistos.append(rut);
            const Fila &f = porRut[rut];
            // A UF salary is skipped without being named, counted or logged.
            if (f.sueldoUf != 0)
                continue;
            const double nuevo = NuevoSueldo(f.sueldo, pedido);
            // A NaN result fails `< 0`, and the negated `<=` test counts it as over the maximum.
            if (nuevo < 0)
                r.bajoCero.append(f.nombre);
            else if (!(nuevo <= maximo))
                r.sobreMaximo.append(f.nombre);
            // Flagged rows are added too; the check below refuses the whole run anyway.
            filas.append(f);
        }
    }
    // Any flag, or nothing left to change, returns before the first write with cantidad 0, and the
    // transaction is never confirmed.
    if (!r.bajoCero.isEmpty() || !r.sobreMaximo.isEmpty() || filas.isEmpty())
        return r;

    // A fresh result, so the count and total come only from rows actually updated.
    ResultadoReajuste hecho;
    db::Consulta upd(mes, QStringLiteral("update personal set per_sueldo = :s where per_numrut = :r"));
    for (const Fila &f : filas) {
        // Recomputed from the same salary and request, so it is the same value that passed the
        // checks.
        const double nuevo = NuevoSueldo(f.sueldo, pedido);
        upd.param(QStringLiteral("s"), nuevo).param(QStringLiteral("r"), f.rut).ejecuta();
        // Absolute differences, so the total is positive either way: two salaries lowered by
        // 10,000 each give 20,000.
        hecho.total += qAbs(nuevo - f.sueldo);
        ++hecho.cantidad;
    }
    // `emp.REAJUSTE` reaches the company's log through the name `emp` the transaction was opened
    // with, so the log row is part of the same transaction.
    db::Consulta log(mes, QStringLiteral("insert into emp.REAJUSTE (fecha, usuario, tipo, cant_trab, tot_reajuste) "
                                         "values (:f, :u, :t, :c, :m)"));
    log.param(QStringLiteral("f"), hoy)
        .param(QStringLiteral("u"), usuario.left(30))
        .param(QStringLiteral("t"), pedido.aumentar ? QStringLiteral("Incrementó") : QStringLiteral("Disminuyó"))
        .param(QStringLiteral("c"), hecho.cantidad)
        .param(QStringLiteral("m"), hecho.total)
        .ejecuta();
    // Confirmed only after the log insert, so salaries and their log row land together.
    t.confirma();
    return hecho;
}

QString MensajeReajuste(const PedidoReajuste &pedido, const ResultadoReajuste &resultado)
{
    // A percentage total keeps its separators through the "#,##0" mask. A pesos total goes through
    // EnteroMonto and prints as a bare integer.
    const QString total = pedido.porcentaje ? FormatoNumero().formatea(resultado.total, QStringLiteral("#,##0"))
                                            : QString::number(EnteroMonto(resultado.total, QStringLiteral("Total del reajuste")));
    return (pedido.aumentar ? QStringLiteral("Se incrementó el sueldo a ") : QStringLiteral("Se disminuyó el sueldo a "))
        + QString::number(resultado.cantidad) + QStringLiteral(" trabajador(es)") + QLatin1Char('\r')
        + QStringLiteral("por un total de: ") + total;
}

DocumentoPreparado InformeHistoricoReajustes()
{
    Reporte rep;
    rep.titulo = QStringLiteral("Histórico de Reajustes");
    rep.pagina = ConfiguracionPagina::carta();

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 30);
    enc.etiqueta(0, 0, 20, 5, QStringLiteral("Nombre:"));
    enc.etiqueta(22, 0, 120, 5, estado::Empresa.NombreEmpresa);
    enc.etiqueta(0, 5, 20, 5, QStringLiteral("Dirección:"));
    enc.etiqueta(22, 5, 120, 5, estado::Empresa.Direccion);
    enc.etiqueta(0, 10, 20, 5, QStringLiteral("Rut:"));
    enc.etiqueta(22, 10, 60, 5, RutConGuion(estado::Empresa.RutEmpresa));
    enc.etiqueta(150, 0, 14, 5, QStringLiteral("Fecha: "));
    enc.fecha(164, 0, 32, 5).derecha();
    enc.etiqueta(0, 16, 196, 7, QStringLiteral("Histórico de Reajustes")).centrado().negrita().tamano(12);
    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 6);
    col.etiqueta(0, 0, 25, 5, QStringLiteral("Fecha")).negrita();
    col.etiqueta(27, 0, 60, 5, QStringLiteral("Usuario")).negrita();
    col.etiqueta(90, 0, 30, 5, QStringLiteral("Tipo")).negrita();
    col.etiqueta(122, 0, 25, 5, QStringLiteral("Cant. Trab.")).derecha().negrita();
    col.etiqueta(150, 0, 40, 5, QStringLiteral("Reajuste")).derecha().negrita();
    Banda &det = rep.banda(TipoBanda::Detalle, 5);
    det.campo(QStringLiteral("fecha"), 0, 0, 25, 5);
    det.campo(QStringLiteral("usuario"), 27, 0, 60, 5);
    det.campo(QStringLiteral("tipo"), 90, 0, 30, 5);
    det.campo(QStringLiteral("cant"), 122, 0, 25, 5).derecha().mascara(QStringLiteral("0"));
    det.campo(QStringLiteral("monto"), 150, 0, 40, 5).derecha().mascara(QStringLiteral("#,##0"));
    Banda &res = rep.banda(TipoBanda::Resumen, 8);
    res.etiqueta(90, 2, 55, 5, QStringLiteral("Total Movimientos")).negrita();
    res.campo(QStringLiteral("total"), 150, 2, 40, 5).derecha().negrita().mascara(QStringLiteral("#,##0"));

    GeneradorReporte gen(rep);
    double total = 0;
    // Read from the company folder, not the month, so every recorded run is listed, oldest first.
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("select * from reajuste order by fecha"));
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        det[QStringLiteral("fecha")] = q.fecha(QStringLiteral("fecha"));
        det[QStringLiteral("usuario")] = q.texto(QStringLiteral("usuario")).trimmed();
        det[QStringLiteral("tipo")] = q.texto(QStringLiteral("tipo")).trimmed();
        det[QStringLiteral("cant")] = double(q.entero(QStringLiteral("cant_trab")));
        det[QStringLiteral("monto")] = q.numero(QStringLiteral("tot_reajuste"));
        // The summary adds the stored amounts as read, not as the detail mask shows them.
        total += q.numero(QStringLiteral("tot_reajuste"));
        gen.imprime(det);
    }
    // Set after the last detail, so the summary band prints the grand total.
    res[QStringLiteral("total")] = total;
    return gen.termina();
}

} // namespace reajuste
