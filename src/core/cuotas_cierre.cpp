#include "core/cuotas_cierre.h"

#include "platform/db/consulta.h"
#include "platform/db/sentencia.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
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
    // A row an earlier version set paid gets its taker first: the closing
    // again never gives back as owed one a settlement took.
    MarcaTomasSinMarca(carpeta, esquema);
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
    struct Cuota { qlonglong id; QString rut; QString cuota; QString fecha; bool pagada; QString toma; qlonglong monto; };
    QHash<QString, std::vector<Cuota>> cuotas;
    const auto claveCuota = [](const QVariant &rut, const QVariant &numero) {
        return rut.toString() + QChar(1) + numero.toString();
    };
    // A text read again (a worker's RUT on each of his instalments, the
    // same months and takers on every loan) is held once: a large company's
    // year of instalments is held whole here.
    QSet<QString> textos;
    const auto comun = [&textos](const QString &t) {
        if (t.isNull())
            return t;
        const auto hay = textos.constFind(t);
        return hay != textos.cend() ? *hay : *textos.insert(t);
    };
    q.sql(QStringLiteral("select rowid as id, DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA, DET_PAGADO, DET_TOMA, DET_MONTO "
                         "from %1.DETPREST order by rowid")
              .arg(esquema));
    q.abre();
    while (!q.eof()) {
        cuotas[claveCuota(q.campo(QStringLiteral("DET_NUMRUT")), q.campo(QStringLiteral("DET_NUMERO")))]
            .push_back({q.campo(QStringLiteral("id")).toLongLong(), comun(q.texto(QStringLiteral("DET_NUMRUT"))),
                        comun(q.texto(QStringLiteral("DET_CUOTA")).trimmed()), comun(q.texto(QStringLiteral("DET_FECHA")).trimmed()),
                        q.texto(QStringLiteral("DET_PAGADO")).trimmed() == QLatin1String("SI"),
                        comun(q.texto(QStringLiteral("DET_TOMA")).trimmed()), q.entero(QStringLiteral("DET_MONTO"))});
        q.siguiente();
    }
    q.cierra();
    textos.clear();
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
                    if (pago->movida)
                        pago->movida(c.rut, pr.numero.toInt(), c.cuota, c.monto, c.fecha, destino);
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

namespace {

// Month of a date in the order of ordenPeriodo.
int ordenFecha(const QDate &d) { return d.year() * 12 + d.month() - 1; }

// An instalment a settlement's list names: "numero:cuota[:fecha:monto[:P]]"
// (":P": one a later closed month's pay had taken before it).
struct Listada { int numero; QString cuota; QString fecha; bool delMes; };

void leeListadas(const QString &texto, QList<Listada> &r)
{
    for (const QString &p : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList partes = p.split(QLatin1Char(':'));
        bool ok = false;
        const int numero = partes.value(0).toInt(&ok);
        if (partes.size() >= 2 && ok)
            r.append({numero, partes[1].trimmed(), partes.size() >= 4 ? partes[2].trimmed() : QString(),
                      partes.value(4).trimmed() == QLatin1String("P")});
    }
}

// A stored settlement as the earlier versions recorded what it took.
struct FiniquitoAnterior {
    QDate fecha;
    // Saved before the list was kept (no list, no FIN_DEVUELVE) with a loan
    // balance («Saldo Prestamo», FIN_MONP) above 0: it set paid the open
    // instalments after its month, as many as that balance. A list left
    // empty (NULL) by a save that kept FIN_DEVUELVE, or a balance of 0,
    // took nothing.
    bool legado = false;
    qlonglong saldo = 0;
    QList<Listada> cuotas;
    // The amounts already given to it (legado): never beyond its balance.
    qlonglong dado = 0;

    const Listada *lista(int numero, const QString &cuota, const QString &fecha) const
    {
        for (const Listada &l : cuotas)
            if (l.numero == numero && l.cuota == cuota && (l.fecha.isEmpty() || l.fecha == fecha))
                return &l;
        return nullptr;
    }
};

struct CuotaAnterior { qlonglong id; QString cuota; QString fecha; qlonglong monto; bool pagada; QString toma; };
struct PrestamoAnterior { qlonglong id; QString rut; int numero; QDate fecha; QDate ingreso; int mesDesde; QList<CuotaAnterior> cuotas; };

// The settlements of the company in `carpetaEmpresa`, by RUT (trimmed), in
// the order of their dates; `ano` the year of the ledger read (the
// instalments a save set paid in an older copy of it are in FIN_DEVUELVE).
QHash<QString, QList<FiniquitoAnterior>> leeFiniquitosAnteriores(const QString &carpetaEmpresa, int ano)
{
    QHash<QString, QList<FiniquitoAnterior>> r;
    if (carpetaEmpresa.isEmpty() || !db::existeTabla(carpetaEmpresa, QStringLiteral("finiqui")))
        return r;
    const QStringList columnas = db::columnasTabla(carpetaEmpresa, QStringLiteral("finiqui"));
    const bool devuelve = columnas.contains(QStringLiteral("FIN_DEVUELVE"), Qt::CaseInsensitive);
    const bool conLista = columnas.contains(QStringLiteral("FIN_CUOTAS"), Qt::CaseInsensitive);
    db::Consulta f(carpetaEmpresa, QStringLiteral("select FIN_NUMRUT, FIN_FECFIN, FIN_MONP%1%2 from finiqui order by FIN_FECFIN")
                                       .arg(conLista ? QStringLiteral(", FIN_CUOTAS") : QString(),
                                            devuelve ? QStringLiteral(", FIN_DEVUELVE") : QString()));
    for (f.abre(); !f.eof(); f.siguiente()) {
        FiniquitoAnterior x;
        x.fecha = f.fecha(QStringLiteral("FIN_FECFIN"));
        if (!x.fecha.isValid())
            continue;
        const bool sinLista = !conLista || f.campo(QStringLiteral("FIN_CUOTAS")).isNull();
        const bool sinDevuelve = !devuelve || f.campo(QStringLiteral("FIN_DEVUELVE")).isNull();
        x.saldo = f.entero(QStringLiteral("FIN_MONP"));
        x.legado = sinLista && sinDevuelve && x.saldo > 0;
        if (conLista)
            leeListadas(f.texto(QStringLiteral("FIN_CUOTAS")), x.cuotas);
        if (devuelve && ano > 0)
            leeListadas(QJsonDocument::fromJson(f.texto(QStringLiteral("FIN_DEVUELVE")).toUtf8())
                            .object().value(QStringLiteral("cuotas")).toObject().value(QString::number(ano)).toString(),
                        x.cuotas);
        r[f.texto(QStringLiteral("FIN_NUMRUT")).trimmed()].append(x);
    }
    return r;
}

// The loans of the ledger under `esquema` of `carpeta`'s connection, each
// with its instalments in table order.
QList<PrestamoAnterior> leePrestamosAnteriores(const QString &carpeta, const QString &esquema)
{
    QList<PrestamoAnterior> r;
    QHash<QString, qsizetype> indice;
    const auto clave = [](const QString &rut, int numero) { return rut + QLatin1Char('|') + QString::number(numero); };
    {
        db::Consulta p(carpeta, QStringLiteral("select rowid as id, PER_NUMRUT, PRE_NUMERO, PRE_FECHA, PRE_DESDE, PRE_INGRESO "
                                               "from %1.PRESTAMO order by rowid").arg(esquema));
        for (p.abre(); !p.eof(); p.siguiente()) {
            PrestamoAnterior x{p.campo(QStringLiteral("id")).toLongLong(), p.texto(QStringLiteral("PER_NUMRUT")).trimmed(),
                               int(p.entero(QStringLiteral("PRE_NUMERO"))), p.fecha(QStringLiteral("PRE_FECHA")),
                               p.fecha(QStringLiteral("PRE_INGRESO")), ordenPeriodo(p.texto(QStringLiteral("PRE_DESDE"))), {}};
            indice.insert(clave(x.rut, x.numero), r.size());
            r.append(x);
        }
    }
    db::Consulta d(carpeta, QStringLiteral("select rowid as id, DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA, DET_MONTO, "
                                           "DET_PAGADO, DET_TOMA from %1.DETPREST order by rowid").arg(esquema));
    for (d.abre(); !d.eof(); d.siguiente()) {
        const auto hay = indice.constFind(clave(d.texto(QStringLiteral("DET_NUMRUT")).trimmed(),
                                                int(d.entero(QStringLiteral("DET_NUMERO")))));
        if (hay == indice.cend())
            continue;
        r[*hay].cuotas.append({d.campo(QStringLiteral("id")).toLongLong(), d.texto(QStringLiteral("DET_CUOTA")).trimmed(),
                               d.texto(QStringLiteral("DET_FECHA")).trimmed(), d.entero(QStringLiteral("DET_MONTO")),
                               d.texto(QStringLiteral("DET_PAGADO")).trimmed() == QLatin1String("SI"),
                               d.texto(QStringLiteral("DET_TOMA")).trimmed()});
    }
    return r;
}

// The employment a loan is of and the stored settlement that ends it, by
// what the earlier version's pays and settlements took of it.
struct EmpleoAnterior { QDate ingreso; FiniquitoAnterior *finiquito = nullptr; };

// `ingresos`: the worker's hire dates, in order (used when the loan
// records none). The employment it was granted in is the one it records,
// else the latest that began in or before the month of its «Fecha» (of its
// first instalment without one), else the first. The settlement that ends
// it is the first dated on or after that hire date. A loan dated after that
// settlement is no loan of it (the earlier version's settlement never took
// one, its pays did); nor is one the settlement took nothing of, all of
// whose instalments fall after its month, when the worker was hired again
// after it: the next employment's pays took them. Either goes on to the
// next employment (when there is one the months hold).
EmpleoAnterior empleoAnterior(const PrestamoAnterior &p, const QList<QDate> &ingresos, QList<FiniquitoAnterior> &finiquitos)
{
    EmpleoAnterior e;
    e.ingreso = p.ingreso;
    const bool registrado = p.ingreso.isValid();
    if (!registrado && !ingresos.isEmpty()) {
        int mes = p.fecha.isValid() ? ordenFecha(p.fecha) : p.mesDesde;
        if (mes == std::numeric_limits<int>::max())
            mes = -1;
        e.ingreso = ingresos.first();
        for (const QDate &i : ingresos)
            if (mes >= 0 && ordenFecha(i) <= mes)
                e.ingreso = i;
    }
    for (qsizetype vuelta = 0; vuelta <= ingresos.size(); ++vuelta) {
        FiniquitoAnterior *s = nullptr;
        for (FiniquitoAnterior &f : finiquitos)
            if (!e.ingreso.isValid() || f.fecha >= e.ingreso) {
                s = &f;
                break;
            }
        if (!s)
            return e;
        QDate siguiente;
        for (const QDate &i : ingresos)
            if (i > s->fecha) {
                siguiente = i;
                break;
            }
        const bool posterior = p.fecha.isValid() && p.fecha > s->fecha;
        bool tomoAlguna = s->legado && !posterior;
        bool todasDespues = !p.cuotas.isEmpty();
        for (const CuotaAnterior &c : p.cuotas) {
            tomoAlguna = tomoAlguna || s->lista(p.numero, c.cuota, c.fecha);
            todasDespues = todasDespues && ordenPeriodo(c.fecha) > ordenFecha(s->fecha)
                && ordenPeriodo(c.fecha) != std::numeric_limits<int>::max();
        }
        if (!posterior && (tomoAlguna || !todasDespues || !siguiente.isValid()))
            return {e.ingreso, s};
        // Not this settlement's: the next employment's, when known.
        if (registrado || !siguiente.isValid())
            return e;
        e.ingreso = siguiente;
    }
    return e;
}

// Who took paid instalment `c` of loan `p` (employment `e`) that carries no
// mark: the settlement ending the loan's employment when it is dated after
// its month and the settlement's list names it (or, saved before the list
// was kept, while its balance lasts); else its month's pay.
QString tomaAnterior(const PrestamoAnterior &p, const EmpleoAnterior &e, const CuotaAnterior &c)
{
    FiniquitoAnterior *s = e.finiquito;
    if (s && ordenPeriodo(c.fecha) > ordenFecha(s->fecha)) {
        if (const Listada *l = s->lista(p.numero, c.cuota, c.fecha))
            return TomaDelFiniquito(s->fecha) + (l->delMes ? QStringLiteral(":M") : QString());
        if (s->legado && s->dado + c.monto <= s->saldo) {
            s->dado += c.monto;
            return TomaDelFiniquito(s->fecha);
        }
    }
    return TomaDelMes(c.fecha);
}

// The year of a "PeriodoYYYY" folder; 0 for another.
int anoDeCarpeta(const QString &carpetaPeriodo)
{
    static const QRegularExpression anio(QStringLiteral("^Periodo(\\d{4})$"), QRegularExpression::CaseInsensitiveOption);
    return anio.match(QDir(carpetaPeriodo).dirName()).captured(1).toInt();
}

// The folder of the database attached as `esquema` to `carpeta`'s connection.
QString carpetaDeEsquema(const QString &carpeta, const QString &esquema)
{
    if (esquema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0)
        return carpeta;
    db::Consulta q(carpeta, QStringLiteral("select file from pragma_database_list where name = :n"));
    q.param(QStringLiteral("n"), esquema).abre();
    return q.eof() ? QString() : QFileInfo(q.texto(QStringLiteral("file"))).path();
}

bool haySinMarca(const QString &carpeta, const QString &esquema)
{
    db::Consulta q(carpeta, QStringLiteral("select 1 as x from %1.DETPREST where coalesce(trim(DET_PAGADO), '') = 'SI' and "
                                           "coalesce(trim(DET_TOMA), '') = '' limit 1").arg(esquema));
    q.abre();
    return !q.eof();
}

// The ledger under `esquema` of `carpeta`'s connection read by the earlier
// version's rules: each loan's employment, and the taker of each paid
// instalment without a mark.
struct LecturaAnterior {
    QHash<QString, QList<FiniquitoAnterior>> finiquitos;   // the employments' settlements point here
    QList<PrestamoAnterior> prestamos;
    QList<EmpleoAnterior> empleos;   // one per loan
    QHash<qlonglong, QString> tomas;
};

// `empleos`: every loan's employment is wanted; else only those a
// settlement of the worker may end (the others' paid ones are their months').
LecturaAnterior leeAnterior(const QString &carpeta, const QString &esquema, const QString &carpetaEmpresa, int ano,
                            const std::function<QHash<QString, QList<QDate>>()> &ingresosDe, bool empleos)
{
    LecturaAnterior r;
    r.finiquitos = leeFiniquitosAnteriores(carpetaEmpresa, ano);
    QHash<QString, QList<FiniquitoAnterior>> &finiquitos = r.finiquitos;
    r.prestamos = leePrestamosAnteriores(carpeta, esquema);
    // The hire dates are read only for a loan that records none.
    std::optional<QHash<QString, QList<QDate>>> ingresos;
    const QList<QDate> ninguno;
    QList<FiniquitoAnterior> sinFiniquitos;
    for (const PrestamoAnterior &p : std::as_const(r.prestamos)) {
        const auto f = finiquitos.find(p.rut);
        if (!empleos && f == finiquitos.end()) {
            r.empleos.append({p.ingreso, nullptr});
            continue;
        }
        if (!p.ingreso.isValid() && !ingresos)
            ingresos = ingresosDe ? ingresosDe() : QHash<QString, QList<QDate>>{};
        r.empleos.append(empleoAnterior(p, ingresos ? ingresos->value(p.rut) : ninguno,
                                        f == finiquitos.end() ? sinFiniquitos : *f));
    }
    // What a settlement saved before its list was kept already holds.
    for (qsizetype i = 0; i < r.prestamos.size(); ++i)
        if (FiniquitoAnterior *s = r.empleos[i].finiquito; s && s->legado)
            for (const CuotaAnterior &c : std::as_const(r.prestamos[i].cuotas))
                if (c.toma == TomaDelFiniquito(s->fecha))
                    s->dado += c.monto;
    for (qsizetype i = 0; i < r.prestamos.size(); ++i)
        for (const CuotaAnterior &c : std::as_const(r.prestamos[i].cuotas))
            if (c.pagada && c.toma.isEmpty())
                r.tomas.insert(c.id, tomaAnterior(r.prestamos[i], r.empleos[i], c));
    return r;
}

QHash<QString, QList<QDate>> ingresosDeEmpresa(const QString &carpetaEmpresa)
{
    return carpetaEmpresa.isEmpty() ? QHash<QString, QList<QDate>>{} : IngresosDeLaEmpresa(carpetaEmpresa);
}

int escribeTomas(const QString &carpeta, const QString &esquema, const QHash<qlonglong, QString> &tomas)
{
    if (tomas.isEmpty())
        return 0;
    db::Sentencia u(carpeta, QStringLiteral("update %1.DETPREST set DET_TOMA = ? where rowid = ?").arg(esquema));
    for (auto it = tomas.cbegin(); it != tomas.cend(); ++it) {
        u.enlaza(0, it.value());
        u.enlaza(1, it.key());
        u.ejecuta();
    }
    return int(tomas.size());
}

} // namespace

QHash<QString, QList<QPair<QDate, QDate>>> RegistrosDeLaEmpresa(const QString &carpetaEmpresa)
{
    QHash<QString, QList<QPair<QDate, QDate>>> registros;
    const QDir empresa(carpetaEmpresa);
    static const QRegularExpression rePeriodo(QStringLiteral("^Periodo\\d{4}$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reMes(QStringLiteral("^Mes\\d{2}$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &p : empresa.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!rePeriodo.match(p).hasMatch())
            continue;
        const QDir anio(empresa.filePath(p));
        for (const QString &m : anio.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString mes = anio.filePath(m);
            if (!reMes.match(m).hasMatch() || !QFileInfo::exists(db::archivoBase(mes)))
                continue;
            try {
                if (!db::existeTabla(mes, QStringLiteral("personal")))
                    continue;
                // A month table built without the retirement date still
                // tells each worker's hire dates.
                const bool conRetiro =
                    db::columnasTabla(mes, QStringLiteral("personal")).contains(QStringLiteral("PER_FECRET"), Qt::CaseInsensitive);
                db::Consulta q(mes, conRetiro ? QStringLiteral("select PER_NUMRUT, PER_FECING, PER_FECRET from personal")
                                              : QStringLiteral("select PER_NUMRUT, PER_FECING from personal"));
                for (q.abre(); !q.eof(); q.siguiente()) {
                    const QPair<QDate, QDate> r{q.fecha(QStringLiteral("PER_FECING")),
                                                conRetiro ? q.fecha(QStringLiteral("PER_FECRET")) : QDate()};
                    QList<QPair<QDate, QDate>> &l = registros[q.texto(QStringLiteral("PER_NUMRUT")).trimmed()];
                    if (r.first.isValid() && !l.contains(r))
                        l.append(r);
                }
            } catch (const db::ErrorBaseDatos &) {
                // A month that cannot be read is named by the start on its own;
                // the others still tell each worker's employments.
            }
        }
    }
    return registros;
}

QHash<QString, QList<QDate>> IngresosDeLaEmpresa(const QString &carpetaEmpresa)
{
    QHash<QString, QList<QDate>> ingresos;
    const QHash<QString, QList<QPair<QDate, QDate>>> registros = RegistrosDeLaEmpresa(carpetaEmpresa);
    for (auto r = registros.cbegin(); r != registros.cend(); ++r) {
        QList<QDate> &l = ingresos[r.key()];
        for (const auto &[ingreso, retiro] : r.value())
            if (!l.contains(ingreso))
                l.append(ingreso);
        std::sort(l.begin(), l.end());
    }
    return ingresos;
}

QHash<qlonglong, QDate> EmpleosDePrestamosAnteriores(const QString &carpetaPeriodo, const QString &carpetaEmpresa)
{
    QHash<qlonglong, QDate> r;
    const LecturaAnterior l = leeAnterior(carpetaPeriodo, QStringLiteral("main"), carpetaEmpresa, anoDeCarpeta(carpetaPeriodo),
                                          [&] { return ingresosDeEmpresa(carpetaEmpresa); }, true);
    for (qsizetype i = 0; i < l.prestamos.size(); ++i)
        if (!l.prestamos[i].ingreso.isValid() && l.empleos[i].ingreso.isValid())
            r.insert(l.prestamos[i].id, l.empleos[i].ingreso);
    return r;
}

QHash<qlonglong, QString> TomasSinMarca(const QString &carpeta, const QString &esquema)
{
    if (!haySinMarca(carpeta, esquema))
        return {};
    const QString periodo = QDir::cleanPath(carpetaDeEsquema(carpeta, esquema));
    const QString empresa = periodo.isEmpty() ? QString() : QFileInfo(periodo).path();
    return leeAnterior(carpeta, esquema, empresa, anoDeCarpeta(periodo), [&] { return ingresosDeEmpresa(empresa); }, false).tomas;
}

int MarcaTomasSinMarca(const QString &carpeta, const QString &esquema)
{
    return escribeTomas(carpeta, esquema, TomasSinMarca(carpeta, esquema));
}

QString TomaLeida(const QString &toma, bool pagada, qlonglong fila, const QHash<qlonglong, QString> &sinMarca)
{
    const QString t = toma.trimmed();
    return !t.isEmpty() || !pagada ? t : sinMarca.value(fila);
}

int MarcaTomasAnteriores(const QString &carpetaPeriodo, const QString &carpetaEmpresa)
{
    if (!haySinMarca(carpetaPeriodo, QStringLiteral("main")))
        return 0;
    return escribeTomas(carpetaPeriodo, QStringLiteral("main"),
                        leeAnterior(carpetaPeriodo, QStringLiteral("main"), carpetaEmpresa, anoDeCarpeta(carpetaPeriodo),
                                    [&] { return ingresosDeEmpresa(carpetaEmpresa); }, false)
                            .tomas);
}
