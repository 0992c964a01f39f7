/*
 * Records delays as hours.minutes values in the "A" rows of inasiste, and totals them by turning
 * each value into exact minutes, summing, and rounding half to even once before writing the whole
 * minutes back as hours.minutes. The per-employee totals, the grand total and both reports pass
 * their value lists through TotalHorasMinutos, so every figure uses the same conversion.
 * GrabaAtraso checks that the month pays the worker before inserting. Both reports show a message
 * and return nothing when there are no rows.
 */
#include "movements/atrasos.h"

#include "core/aritmetica_pago.h"
#include "core/exacto.h"
#include "core/mensajes.h"
#include "movements/entrada_movimiento_logica.h"
#include "movements/informes_asistencia.h"
#include "platform/db/consulta.h"

#include <cmath>

namespace movimientos {

namespace {

// Hours.minutes to minutes on the decimal as typed: 0.545 is 54.5 minutes,
// where the binary (0.545 - 0) x 100 gives 54.50000000000001 and the
// rounding of the total goes the wrong way.
Exacto minutosExactos(double x)
{
    // The whole part counts as hours and the fraction times 100 as minutes, so 1.30 gives 1 × 60 +
    // 0.30 × 100 = 90 minutes.
    const Exacto valor = Exacto::deDouble(x);
    const Exacto horas(valor.trunca());
    return horas * Exacto(60) + (valor - horas) * Exacto(100);
}

} // namespace

double MinutosDeHorasMinutos(double x) { return minutosExactos(x).aDouble(); }

long long TotalMinutos(const QList<double> &valores)
{
    // The sum stays exact so that rounding happens once, on the total: 0.545 + 0.545 is exactly
    // 109 minutes, while rounding each 54.5 to even first would give 108.
    Exacto minutos;
    for (double x : valores)
        minutos += minutosExactos(x);
    // Half to even: 54.5 becomes 54 and 55.5 becomes 56.
    return minutos.redondeaPar();
}

double HorasMinutosDeMinutos(long long minutos)
{
    // Integer division splits the minutes into hours and a remainder: 90 gives h = 1 and 30 left
    // over, which is written as 1.30.
    const long long h = minutos / 60;
    return double(h) + double(minutos - 60 * h) / 100.0;
}

double TotalHorasMinutos(const QList<double> &valores) { return HorasMinutosDeMinutos(TotalMinutos(valores)); }

void GrabaAtraso(const QString &carpetaMes, const QString &rut, const QDate &fecha, double horasMinutos)
{
    // This throws before the insert, so a refused worker leaves no row.
    ExigeQueElMesLePague(carpetaMes, rut, QStringLiteral("el atraso"));
    // The value is stored in INA_MINUTO as typed hours.minutes rather than as minutes, and 'A'
    // marks the row as a delay.
    db::Consulta q(carpetaMes, QStringLiteral("insert into inasiste (PER_NUMRUT, INA_FECDES, INA_MINUTO, INA_TIPO) "
                                              "values (:rut, :fecha, :valor, 'A')"));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("fecha"), fecha).param(QStringLiteral("valor"), horasMinutos);
    q.ejecuta();
}

namespace {

// Every employee's delay values, in RUT order.
QMap<QString, QList<double>> valoresAtrasos(const QString &carpetaMes, const QString &rut = {})
{
    QMap<QString, QList<double>> v;
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("select PER_NUMRUT, INA_MINUTO from inasiste where ina_tipo='A'"));
    if (!rut.isEmpty()) {
        // This clause is appended after the where clause, so with a RUT it narrows the delay rows
        // to that employee.
        q.agrega(QStringLiteral("and per_numrut = :v_rut"));
        q.param(QStringLiteral("v_rut"), rut);
    }
    q.abre();
    for (; !q.eof(); q.siguiente())
        v[q.texto(QStringLiteral("PER_NUMRUT"))] << q.numero(QStringLiteral("INA_MINUTO"));
    return v;
}

} // namespace

QHash<QString, double> TotalesAtrasos(const QString &carpetaMes)
{
    QHash<QString, double> t;
    const QMap<QString, QList<double>> v = valoresAtrasos(carpetaMes);
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        t.insert(it.key(), TotalHorasMinutos(it.value()));
    return t;
}

double TotalGeneralAtrasos(const QString &carpetaMes)
{
    QList<double> todos;
    const QMap<QString, QList<double>> v = valoresAtrasos(carpetaMes);
    // Every employee's raw values go into one list, so the grand total is rounded once on the
    // summed minutes rather than built from per-employee rounded totals.
    for (const QList<double> &l : v)
        todos += l;
    return TotalHorasMinutos(todos);
}

std::optional<reporte::DocumentoPreparado> InformeTotalAtrasos(const QString &carpetaMes)
{
    const QMap<QString, QList<double>> v = valoresAtrasos(carpetaMes);
    // The check runs before the personal query, so an empty month does no further reading.
    if (v.isEmpty()) {
        Mensaje(QString::fromUtf8(SinDatosInforme));
        return std::nullopt;
    }
    QHash<QString, QString> nombres;
    {
        db::Consulta q(carpetaMes, QStringLiteral("select PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE from personal"));
        q.abre();
        for (; !q.eof(); q.siguiente())
            nombres.insert(q.texto(QStringLiteral("PER_NUMRUT")),
                           q.texto(QStringLiteral("PER_APEMAT")).trimmed() + ' ' + q.texto(QStringLiteral("PER_APEPAT")).trimmed()
                               + ' ' + q.texto(QStringLiteral("PER_NOMBRE")).trimmed());
    }
    DefinicionInforme d;
    d.nombreDocumento = QStringLiteral("Atrasos");
    d.titulo = QStringLiteral("ATRASOS");
    d.columnas = {{QStringLiteral("Nombre"), 0, 120}, {QStringLiteral("Total Horas"), 140, 40, true}};
    QList<double> totales;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        const double total = TotalHorasMinutos(it.value());
        totales << total;
        d.filas << FilaInforme{nombres.value(it.key()), textoHorasMinutos(total)};
    }
    d.etiquetaResumen = QStringLiteral("Total Horas");
    // The summary adds the per-employee totals as printed, each already in whole minutes, so it
    // equals the sum of the printed rows.
    d.resumen = {textoHorasMinutos(TotalHorasMinutos(totales))};
    return InformeLista(d);
}

std::optional<reporte::DocumentoPreparado> InformeDetalleAtrasos(const QString &carpetaMes, const QString &rut,
                                                                 const QString &nombreCompleto)
{
    DefinicionInforme d;
    // Ordering by rowid lists the delays in the order they were inserted.
    db::Consulta q(carpetaMes, QStringLiteral("Select * From Inasiste Where Per_NumRut=:Rut And Ina_Tipo='A' order by rowid"));
    q.param(QStringLiteral("Rut"), rut).abre();
    QList<double> valores;
    for (; !q.eof(); q.siguiente()) {
        valores << q.numero(QStringLiteral("INA_MINUTO"));
        d.filas << FilaInforme{q.fecha(QStringLiteral("INA_FECDES")).toString(QStringLiteral("dd/MM/yyyy")),
                               textoHorasMinutos(valores.last())};
    }
    if (d.filas.isEmpty()) {
        Mensaje(QString::fromUtf8(SinDatosInforme));
        return std::nullopt;
    }
    d.nombreDocumento = QStringLiteral("Atrasos");
    d.titulo = QStringLiteral("ATRASOS");
    d.subtitulo = nombreCompleto;
    d.etiquetaFecha = QStringLiteral("Fecha ");
    d.etiquetaPagina = QStringLiteral("Pagina ");
    d.columnas = {{QStringLiteral("Fecha"), 0, 40}, {QStringLiteral("Monto"), 60, 40, true}};
    d.etiquetaResumen = QStringLiteral("Total");
    // Hours and minutes as the rows print them ("2.50", never "2.5").
    d.resumen = {textoHorasMinutos(TotalHorasMinutos(valores))};
    return InformeLista(d);
}

} // namespace movimientos
