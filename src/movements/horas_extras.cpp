/*
 * Writes overtime rows into a month's horasext table and reads them back as per-employee lists of
 * 50% and 100% values. Every total, report and yearly figure here sums those lists through
 * TotalHorasMinutos rather than adding the numbers directly. valoresHorasExtras is the single
 * reader behind all of them. The two list reports hand their formatted rows to InformeLista.
 * HorasExtrasDelAno walks the twelve month folders of a year and reads only those whose database
 * and table already exist.
 */
#include "movements/horas_extras.h"

#include "core/mensajes.h"
#include "core/textos.h"
#include "movements/atrasos.h"
#include "movements/entrada_movimiento_logica.h"
#include "movements/informes_asistencia.h"
#include "platform/db/consulta.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace movimientos {

// ExigeQueElMesLePague runs before the insert, so a refused worker leaves no row. Only the column
// of the chosen kind gets a value. The column name is one of two literals picked by the enum, so
// only two statements can be built.
void GrabaHoraExtra(const QString &carpetaMes, const QString &rut, const QDate &fecha, double horasMinutos,
                    TipoHoraExtra tipo)
{
    ExigeQueElMesLePague(carpetaMes, rut, QStringLiteral("las horas extras"));
    const QString columna = tipo == TipoHoraExtra::Normal ? QStringLiteral("HOR_CANTI") : QStringLiteral("HOR_CAN100");
    db::Consulta q(carpetaMes, QStringLiteral("insert into horasext (PER_NUMRUT, HOR_FECHA, ") + columna
                                   + QStringLiteral(") values (:rut, :fecha, :valor)"));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("fecha"), fecha).param(QStringLiteral("valor"), horasMinutos);
    q.ejecuta();
}

namespace {

// One entry per row read, kept as lists rather than sums so the hours.minutes values can be
// totalled through minutes. Every row appends to both lists, even one that holds only one kind.
struct Valores {
    QList<double> v50;
    QList<double> v100;
};

// Groups rows by PER_NUMRUT in a QMap, so keys come out in RUT order. An empty `rut` reads every
// employee; a given one leaves at most that single key.
QMap<QString, Valores> valoresHorasExtras(const QString &carpetaMes, const QString &rut = {})
{
    QMap<QString, Valores> v;
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("select PER_NUMRUT, HOR_CANTI, HOR_CAN100 from horasext"));
    if (!rut.isEmpty()) {
        q.agrega(QStringLiteral("where per_numrut = :v_rut"));
        q.param(QStringLiteral("v_rut"), rut);
    }
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        // operator[] creates the employee's entry on his first row.
        Valores &x = v[q.texto(QStringLiteral("PER_NUMRUT"))];
        x.v50 << q.numero(QStringLiteral("HOR_CANTI"));
        x.v100 << q.numero(QStringLiteral("HOR_CAN100"));
    }
    return v;
}

// Paternal surname, maternal surname and given names, each trimmed and joined by single spaces.
QString nombreLista(const db::Consulta &p)
{
    return p.texto(QStringLiteral("PER_APEPAT")).trimmed() + ' ' + p.texto(QStringLiteral("PER_APEMAT")).trimmed() + ' '
        + p.texto(QStringLiteral("PER_NOMBRE")).trimmed();
}

} // namespace

// Only employees with rows get a pair: one without rows is absent from the hash rather than zero.
QHash<QString, TotalHorasExtras> TotalesHorasExtras(const QString &carpetaMes)
{
    QHash<QString, TotalHorasExtras> t;
    const QMap<QString, Valores> v = valoresHorasExtras(carpetaMes);
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        t.insert(it.key(), {TotalHorasMinutos(it->v50), TotalHorasMinutos(it->v100)});
    return t;
}

TotalHorasExtras TotalGeneralHorasExtras(const QString &carpetaMes)
{
    Valores todos;
    // Every employee's values are concatenated and totalled in one call per kind.
    for (const Valores &x : valoresHorasExtras(carpetaMes)) {
        todos.v50 += x.v50;
        todos.v100 += x.v100;
    }
    return {TotalHorasMinutos(todos.v50), TotalHorasMinutos(todos.v100)};
}

std::optional<reporte::DocumentoPreparado> InformeTotalHorasExtras(const QString &carpetaMes)
{
    const QMap<QString, Valores> v = valoresHorasExtras(carpetaMes);
    QHash<QString, QString> nombres;
    {
        db::Consulta p(carpetaMes, QStringLiteral("select PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE from personal"));
        p.abre();
        for (; !p.eof(); p.siguiente())
            nombres.insert(p.texto(QStringLiteral("PER_NUMRUT")), nombreLista(p));
    }
    struct Fila {
        QString nombre;
        double m50, m100;
    };
    QList<Fila> filas;
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        filas.append({nombres.value(it.key()).left(50), TotalHorasMinutos(it->v50), TotalHorasMinutos(it->v100)});
    // Empty only when horasext holds no rows at all.
    if (filas.isEmpty()) {
        Mensaje(QString::fromUtf8(SinDatosInforme));
        return std::nullopt;
    }
    // A stable sort under the Spanish comparison keeps rows of equal names in the map's RUT order.
    std::stable_sort(filas.begin(), filas.end(), [](const Fila &a, const Fila &b) { return db::comparaEspanol(a.nombre, b.nombre) < 0; });
    DefinicionInforme d;
    d.nombreDocumento = QStringLiteral("Horas Extras");
    d.titulo = QStringLiteral("HORAS EXTRAS");
    // x and ancho are millimetres from the left margin; both hour columns print right-aligned.
    d.columnas = {{QStringLiteral("Nombre"), 0, 100},
                  {QStringLiteral("Total Horas 50%"), 105, 40, true},
                  {QStringLiteral("Total Horas 100 %"), 150, 45, true}};
    // The summary is totalled from the per-employee totals, not from the raw rows.
    QList<double> t50, t100;
    for (const Fila &f : filas) {
        t50 << f.m50;
        t100 << f.m100;
        d.filas << FilaInforme{f.nombre, textoHorasMinutos(f.m50), textoHorasMinutos(f.m100)};
    }
    d.etiquetaResumen = QStringLiteral("Total Horas");
    // The total in the rows' own form, hours and minutes: "8.50" is eight
    // hours fifty, where "8.5" would read as eight and a half.
    d.resumen = {textoHorasMinutos(TotalHorasMinutos(t50)),
                 textoHorasMinutos(TotalHorasMinutos(t100))};
    return InformeLista(d);
}

std::optional<reporte::DocumentoPreparado> InformeDetalleHorasExtras(const QString &carpetaMes, const QString &rut,
                                                                     const QString &nombreCompleto)
{
    DefinicionInforme d;
    db::Consulta q(carpetaMes, QStringLiteral("Select * From HorasExt Where Per_NumRut=:Rut order by rowid"));
    q.param(QStringLiteral("Rut"), rut).abre();
    QList<double> v50, v100;
    for (; !q.eof(); q.siguiente()) {
        v50 << q.numero(QStringLiteral("HOR_CANTI"));
        v100 << q.numero(QStringLiteral("HOR_CAN100"));
        // v50.last() is the value just appended, so each row prints its own figure while the lists
        // keep growing for the total.
        d.filas << FilaInforme{q.fecha(QStringLiteral("HOR_FECHA")).toString(QStringLiteral("dd/MM/yyyy")),
                               textoHorasMinutos(v50.last()), textoHorasMinutos(v100.last())};
    }
    if (d.filas.isEmpty()) {
        Mensaje(QString::fromUtf8(SinDatosInforme));
        return std::nullopt;
    }
    d.nombreDocumento = QStringLiteral("Horas Extras");
    d.titulo = QStringLiteral("HORAS EXTRAS");
    d.subtitulo = nombreCompleto;
    d.etiquetaFecha = QStringLiteral("Fecha ");
    d.etiquetaPagina = QStringLiteral("Pagina ");
    d.columnas = {{QStringLiteral("Fecha"), 0, 40},
                  {QStringLiteral("Horas 50 %"), 60, 40, true},
                  {QStringLiteral("Horas 100 %"), 110, 40, true}};
    d.etiquetaResumen = QStringLiteral("Total Horas");
    d.resumen = {textoHorasMinutos(TotalHorasMinutos(v50)),
                 textoHorasMinutos(TotalHorasMinutos(v100))};
    return InformeLista(d);
}

// Always appends one MesHorasExtras per month from 1 to 12, so an unread month still has its name
// and zeroes. `progreso` is called before each month is read.
AnoHorasExtras HorasExtrasDelAno(const QString &carpetaPeriodo, const QString &rut,
                                 const std::function<void(int mes)> &progreso)
{
    AnoHorasExtras a;
    for (int mes = 1; mes <= 12; ++mes) {
        if (progreso)
            progreso(mes);
        MesHorasExtras m;
        m.mes = NombreMes(QString::number(mes)).toUpper();
        // The month is padded to two digits: month 3 reads carpetaPeriodo + "/Mes03".
        const QString carpeta = carpetaPeriodo + QStringLiteral("/Mes") + QStringLiteral("%1").arg(mes, 2, 10, QChar('0'));
        // A month not reached yet has no folder: it counts 0 and nothing is created.
        if (QFileInfo::exists(db::archivoBase(carpeta)) && db::existeTabla(carpeta, QStringLiteral("horasext"))) {
            const QMap<QString, Valores> v = valoresHorasExtras(carpeta, rut);
            // Reading with the rut leaves at most one key, so v.first() is his. hayHoras turns
            // true on the first month with any row of his.
            if (!v.isEmpty()) {
                a.hayHoras = true;
                m.horas50 = TotalHorasMinutos(v.first().v50);
                m.horas100 = TotalHorasMinutos(v.first().v100);
            }
        }
        a.meses << m;
    }
    return a;
}

} // namespace movimientos
