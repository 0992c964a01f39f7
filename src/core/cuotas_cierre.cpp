#include "core/cuotas_cierre.h"

#include "platform/db/consulta.h"
#include "platform/db/sentencia.h"

#include <QDir>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVariant>
#include <limits>
#include <memory>
#include <vector>

namespace {

// "MM/YYYY" in the order of months; anything else after every month.
int ordenPeriodo(const QString &periodo)
{
    const QString t = periodo.trimmed();
    bool mesOk = false;
    bool anoOk = false;
    const int mes = t.left(2).toInt(&mesOk);
    const int ano = t.mid(3, 4).toInt(&anoOk);
    if (t.size() != 7 || t.at(2) != QLatin1Char('/') || !mesOk || !anoOk || mes < 1 || mes > 12)
        return std::numeric_limits<int>::max();
    return ano * 12 + mes - 1;
}

QVariant textoONulo(const QString &texto) { return texto.isNull() ? QVariant() : QVariant(texto); }

} // namespace

namespace {

// The loans under `esquema`, each with its instalments read once; with a
// month `cerrado`, its instalments are paid or moved by `pago` first; then
// each loan's count and next instalment follow its instalments.
void recorreCuotas(db::Consulta &q, const QString &carpeta, const QString &esquema, const QString &cerrado,
                   const PagoCuotasMes *pago, const std::function<void(int, int)> &avisa)
{
    struct Prestamo { qlonglong id; QVariant rut, numero, pagadoLeido; int pagado; QString apagar; QDate fecha, empleo; };
    std::vector<Prestamo> prestamos;
    q.sql(QStringLiteral("select rowid as id, PER_NUMRUT, PRE_NUMERO, PRE_PAGADO, PRE_APAGAR, PRE_FECHA, PRE_INGRESO "
                         "from %1.PRESTAMO order by rowid")
              .arg(esquema));
    q.abre();
    while (!q.eof()) {
        prestamos.push_back({q.campo(QStringLiteral("id")).toLongLong(), q.campo(QStringLiteral("PER_NUMRUT")),
                             q.campo(QStringLiteral("PRE_NUMERO")), q.campo(QStringLiteral("PRE_PAGADO")),
                             static_cast<int>(q.entero(QStringLiteral("PRE_PAGADO"))),
                             q.texto(QStringLiteral("PRE_APAGAR")).trimmed(), q.fecha(QStringLiteral("PRE_FECHA")),
                             q.fecha(QStringLiteral("PRE_INGRESO"))});
        q.siguiente();
    }
    q.cierra();
    // Each loan's instalment rows, in table order, read once. The field
    // names are literals: a name made from a C string on every row of a
    // year of instalments cost more than the row.
    struct Cuota { qlonglong id; QString rut; QString cuota; QString fecha; bool pagada; QString toma; };
    QHash<QString, std::vector<Cuota>> cuotas;
    const auto claveCuota = [](const QVariant &rut, const QVariant &numero) {
        return rut.toString() + QChar(1) + numero.toString();
    };
    q.sql(QStringLiteral("select rowid as id, DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA, DET_PAGADO, DET_TOMA "
                         "from %1.DETPREST order by rowid")
              .arg(esquema));
    q.abre();
    while (!q.eof()) {
        cuotas[claveCuota(q.campo(QStringLiteral("DET_NUMRUT")), q.campo(QStringLiteral("DET_NUMERO")))]
            .push_back({q.campo(QStringLiteral("id")).toLongLong(), q.texto(QStringLiteral("DET_NUMRUT")),
                        q.texto(QStringLiteral("DET_CUOTA")).trimmed(), q.texto(QStringLiteral("DET_FECHA")).trimmed(),
                        q.texto(QStringLiteral("DET_PAGADO")).trimmed() == QLatin1String("SI"),
                        q.texto(QStringLiteral("DET_TOMA")).trimmed()});
        q.siguiente();
    }
    q.cierra();
    // Each statement that runs per row is prepared once.
    const auto cuotaPagada = std::make_unique<db::Sentencia>(
        carpeta, QStringLiteral("update %1.DETPREST set DET_PAGADO = 'SI', DET_TOMA = ? where rowid = ?").arg(esquema));
    const auto cuotaDevuelta = std::make_unique<db::Sentencia>(
        carpeta, QStringLiteral("update %1.DETPREST set DET_PAGADO = 'NO', DET_TOMA = null where rowid = ?").arg(esquema));
    const auto cuotaMovida = std::make_unique<db::Sentencia>(
        carpeta, QStringLiteral("update %1.DETPREST set DET_FECHA = ? where rowid = ?").arg(esquema));
    const auto prestamo = std::make_unique<db::Sentencia>(
        carpeta, QStringLiteral("update %1.PRESTAMO set PRE_PAGADO = ?, PRE_APAGAR = ? where rowid = ?").arg(esquema));
    const int cuantos = static_cast<int>(prestamos.size());
    int k = 0;
    for (const Prestamo &pr : prestamos) {
        if (avisa)
            avisa(++k, cuantos);
        const auto hay = cuotas.find(claveCuota(pr.rut, pr.numero));
        if (hay == cuotas.end())
            continue;
        int pagadas = 0;
        QString proxima;
        int ordenProxima = 0;
        for (Cuota &c : *hay) {
            const bool pagaElMes = pago && c.fecha == cerrado
                && (pago->pagados.contains(c.rut) || (pago->pagaPrestamo && pago->pagaPrestamo(c.rut, pr.empleo)));
            // Taken by an earlier closing of this month, whose pay now runs
            // without it: owed again, and moved on below. One a settlement
            // took is the settlement's, whatever the pay does.
            if (pago && c.pagada && c.fecha == cerrado && !pagaElMes && !TomadaPorFiniquito(c.toma)
                && pago->devuelvePagada && pago->devuelvePagada(c.rut, pr.numero.toInt(), c.cuota, pr.empleo)) {
                cuotaDevuelta->enlaza(0, c.id);
                cuotaDevuelta->ejecuta();
                c.pagada = false;
                c.toma.clear();
            }
            if (pago && !c.pagada && c.fecha == cerrado) {
                if (pagaElMes) {
                    c.toma = TomaDelMes(cerrado);
                    cuotaPagada->enlaza(0, c.toma);
                    cuotaPagada->enlaza(1, c.id);
                    cuotaPagada->ejecuta();
                    c.pagada = true;
                } else if (const QString destino = pago->siguientePago ? pago->siguientePago(c.rut) : QString();
                           !destino.isEmpty() && destino != c.fecha) {
                    cuotaMovida->enlaza(0, destino);
                    cuotaMovida->enlaza(1, c.id);
                    cuotaMovida->ejecuta();
                    c.fecha = destino;
                }
            }
            if (c.pagada) {
                ++pagadas;
            } else if (const int orden = ordenPeriodo(c.fecha); proxima.isNull() || orden < ordenProxima) {
                proxima = c.fecha;
                ordenProxima = orden;
            }
        }
        // Paid off: the next instalment stays the last one it named.
        const QString apagar = proxima.isNull() ? pr.apagar : proxima;
        const bool mismoPagado = pr.pagadoLeido.isNull() ? pagadas == 0 : pr.pagado == pagadas;
        if (mismoPagado && apagar == pr.apagar)
            continue;
        prestamo->enlaza(0, pagadas);
        prestamo->enlaza(1, textoONulo(apagar));
        prestamo->enlaza(2, pr.id);
        prestamo->ejecuta();
    }
}

} // namespace

void PagaCuotasDelMes(db::Consulta &q, const QString &carpeta, const QString &esquema, const RPeriodo &p,
                      const PagoCuotasMes &pago, const std::function<void(int, int)> &avisa)
{
    const QString cerrado = QStringLiteral("%1/%2").arg(p.MesNum, 2, 10, QLatin1Char('0')).arg(p.AnoNum, 4, 10, QLatin1Char('0'));
    recorreCuotas(q, carpeta, esquema, cerrado, &pago, avisa);
}

void CuentaCuotasPagadas(db::Consulta &q, const QString &carpeta, const QString &esquema)
{
    recorreCuotas(q, carpeta, esquema, {}, nullptr, {});
}

QString TomaDelMes(const QString &periodo) { return QStringLiteral("M:") + periodo.trimmed(); }

QString TomaDelFiniquito(const QDate &fecha) { return QStringLiteral("F:") + fecha.toString(Qt::ISODate); }

bool TomadaPorFiniquito(const QString &toma) { return toma.trimmed().startsWith(QLatin1String("F:")); }

int MarcaTomasAnteriores(const QString &carpetaPeriodo, const QString &carpetaEmpresa)
{
    // What each settlement listed: "numero:cuota[:fecha:monto[:P]]", ";" between.
    struct Listada { int numero; QString cuota; QString fecha; };
    struct Finiquito { QDate fecha; bool legado; QList<Listada> cuotas; };
    const auto lee = [](const QString &texto, QList<Listada> &r) {
        for (const QString &p : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList partes = p.split(QLatin1Char(':'));
            bool ok = false;
            const int numero = partes.value(0).toInt(&ok);
            if (partes.size() >= 2 && ok)
                r.append({numero, partes[1].trimmed(), partes.size() >= 4 ? partes[2].trimmed() : QString()});
        }
    };
    static const QRegularExpression anio(QStringLiteral("^Periodo(\\d{4})$"), QRegularExpression::CaseInsensitiveOption);
    const QString ano = anio.match(QDir(carpetaPeriodo).dirName()).captured(1);
    QHash<QString, QList<Finiquito>> porRut;
    if (db::existeTabla(carpetaEmpresa, QStringLiteral("finiqui"))) {
        const bool devuelve =
            db::columnasTabla(carpetaEmpresa, QStringLiteral("finiqui")).contains(QStringLiteral("FIN_DEVUELVE"), Qt::CaseInsensitive);
        db::Consulta f(carpetaEmpresa, QStringLiteral("select FIN_NUMRUT, FIN_FECFIN, FIN_CUOTAS%1 from finiqui order by FIN_FECFIN")
                                           .arg(devuelve ? QStringLiteral(", FIN_DEVUELVE") : QString()));
        for (f.abre(); !f.eof(); f.siguiente()) {
            Finiquito x{f.fecha(QStringLiteral("FIN_FECFIN")), f.campo(QStringLiteral("FIN_CUOTAS")).isNull(), {}};
            if (!x.fecha.isValid())
                continue;
            lee(f.texto(QStringLiteral("FIN_CUOTAS")), x.cuotas);
            // What it set paid in an older copy of a loan a later year changed.
            if (devuelve && !ano.isEmpty())
                lee(QJsonDocument::fromJson(f.texto(QStringLiteral("FIN_DEVUELVE")).toUtf8())
                        .object().value(QStringLiteral("cuotas")).toObject().value(ano).toString(),
                    x.cuotas);
            porRut[f.texto(QStringLiteral("FIN_NUMRUT")).trimmed()].append(x);
        }
    }
    QHash<QString, QDate> fechas;   // "rut|numero" -> PRE_FECHA
    {
        db::Consulta p(carpetaPeriodo, QStringLiteral("select PER_NUMRUT, PRE_NUMERO, PRE_FECHA from PRESTAMO"));
        for (p.abre(); !p.eof(); p.siguiente())
            fechas.insert(p.texto(QStringLiteral("PER_NUMRUT")).trimmed() + QLatin1Char('|')
                              + QString::number(p.entero(QStringLiteral("PRE_NUMERO"))),
                          p.fecha(QStringLiteral("PRE_FECHA")));
    }
    struct Marca { qlonglong id; QString toma; };
    QList<Marca> marcas;
    {
        db::Consulta q(carpetaPeriodo, QStringLiteral("select rowid as id, DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA from DETPREST "
                                                      "where coalesce(trim(DET_PAGADO), '') = 'SI' and "
                                                      "coalesce(trim(DET_TOMA), '') = '' order by rowid"));
        for (q.abre(); !q.eof(); q.siguiente()) {
            const QString rut = q.texto(QStringLiteral("DET_NUMRUT")).trimmed();
            const int numero = int(q.entero(QStringLiteral("DET_NUMERO")));
            const QString cuota = q.texto(QStringLiteral("DET_CUOTA")).trimmed();
            const QString fecha = q.texto(QStringLiteral("DET_FECHA")).trimmed();
            const QDate otorgado = fechas.value(rut + QLatin1Char('|') + QString::number(numero));
            QString toma = TomaDelMes(fecha);
            for (const Finiquito &f : porRut.value(rut)) {
                // Its own month's instalments its final pay deducted; a loan
                // granted after it is a later employment's.
                if (ordenPeriodo(fecha) <= f.fecha.year() * 12 + f.fecha.month() - 1
                    || (otorgado.isValid() && otorgado > f.fecha))
                    continue;
                bool suya = f.legado;
                for (const Listada &l : f.cuotas)
                    suya = suya || (l.numero == numero && l.cuota == cuota && (l.fecha.isEmpty() || l.fecha == fecha));
                if (suya) {
                    toma = TomaDelFiniquito(f.fecha);
                    break;
                }
            }
            marcas.append({q.campo(QStringLiteral("id")).toLongLong(), toma});
        }
    }
    db::Sentencia u(carpetaPeriodo, QStringLiteral("update DETPREST set DET_TOMA = ? where rowid = ?"));
    for (const Marca &m : std::as_const(marcas)) {
        u.enlaza(0, m.toma);
        u.enlaza(1, m.id);
        u.ejecuta();
    }
    return int(marcas.size());
}
