/*
 * Reads the loan ledger (loans and their instalments) from SQLite tables as rows of text, compares
 * copies of it, and keeps the ledger as a month's reopening found it. Every table read goes
 * through filas(), which upper-cases column names and puts numbers in one form. While a
 * FilasCompartidas lives on the thread, the thread-local t_compartidas pools texts, column sets
 * and equal rows for all reads. LeeLibro and LeePrestamo build Prestamo values keyed by Clave;
 * Iguales, PagoDesde and CuotasCambiadasDesde compare them, and ComoJson and DeJson turn them into
 * text and back. Registra, RegistraPersonal and Borra write or drop the four record tables in the
 * month schema, and the Lee… readers return none when a record table is absent.
 */
#include "core/libro_reabierto.h"
#include "core/mes_abierto.h"

#include "platform/db/consulta.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <unordered_set>

namespace libro_reabierto {

// The four record tables live in the month's own database; Borra drops all four together.
const QString kTablaPrestamo = QStringLiteral("PRESTAMO_REAPERTURA");
const QString kTablaCuotas = QStringLiteral("DETPREST_REAPERTURA");
const QString kTablaPersonal = QStringLiteral("PERSONAL_REAPERTURA");
const QString kTablaCopias = QStringLiteral("PRESTAMO_REAPERTURA_ANOS");

// A row looked for among those shared is compared only with those of its
// hash, which the set keeps beside each (libstdc++ does for a hasher that
// is not noexcept): a probe along the table comparing the rows' texts one
// by one made the way back of a large company slower than its size.
struct HashFila {
    // Hashes the values only, so rows with equal values but different columns share a hash and are
    // told apart by Fila::operator==.
    size_t operator()(const Fila &f) const { return qHash(f.valores()); }
};

// The pools behind FilasCompartidas: each distinct text once, one Columnas per list of names, and
// one stored copy of each set of equal rows.
struct FilasCompartidas::Datos {
    QSet<QString> textos;
    QHash<QStringList, std::shared_ptr<const Columnas>> columnas;
    std::unordered_set<Fila, HashFila> filas;
};

namespace {

// Set only by the FilasCompartidas that owns the pool; while it is null the helpers below build
// fresh objects and share nothing.
thread_local FilasCompartidas::Datos *t_compartidas = nullptr;

// A lasting empty list, so that columnas() can return a reference for a row built without columns.
const QStringList &sinColumnas()
{
    static const QStringList vacia;
    return vacia;
}

// The text itself, or the equal one read before while rows are shared.
QString compartido(const QString &t)
{
    // A null text is never pooled: QString compares null equal to empty, so pooling it would hand
    // back an empty text for a NULL value (or the reverse) and lose the difference operator==
    // keeps.
    if (!t_compartidas || t.isNull())
        return t;
    const auto hay = t_compartidas->textos.constFind(t);
    if (hay != t_compartidas->textos.cend())
        return *hay;
    t_compartidas->textos.insert(t);
    return t;
}

// While pooling, the same list of names yields the same shared Columnas, which lets operator==
// settle the columns by comparing pointers.
std::shared_ptr<const Columnas> columnasDe(const QStringList &nombres)
{
    if (t_compartidas) {
        const auto hay = t_compartidas->columnas.constFind(nombres);
        if (hay != t_compartidas->columnas.cend())
            return *hay;
    }
    // A name twice (never in a table) reads as its last value.
    auto c = std::make_shared<Columnas>();
    // Example: names A, B, A give nombres [A, B] and indice A→2, B→1, so value("A") reads the last
    // A.
    for (int i = 0; i < nombres.size(); ++i) {
        if (!c->indice.contains(nombres[i]))
            c->nombres << nombres[i];
        c->indice.insert(nombres[i], i);
    }
    if (t_compartidas)
        t_compartidas->columnas.insert(nombres, c);
    return c;
}

Fila filaCompartida(const std::shared_ptr<const Columnas> &columnas, QStringList valores)
{
    Fila f(columnas, std::move(valores));
    if (!t_compartidas)
        return f;
    // insert leaves an equal row already pooled in place and returns it; the copy returned shares
    // that row's value list through Qt's implicit sharing.
    return *t_compartidas->filas.insert(std::move(f)).first;
}

} // namespace

Fila::Fila(std::shared_ptr<const Columnas> columnas, QStringList valores)
    : m_columnas(std::move(columnas)), m_valores(std::move(valores))
{
}

QString Fila::value(const QString &columna) const
{
    // A default-built row has no columns: every lookup gives a null text.
    if (!m_columnas)
        return {};
    const auto hay = m_columnas->indice.constFind(columna);
    // QStringList::value returns a null text when the position lies past the row's values.
    return hay == m_columnas->indice.cend() ? QString() : m_valores.value(*hay);
}

bool Fila::contains(const QString &columna) const { return m_columnas && m_columnas->indice.contains(columna); }

const QStringList &Fila::columnas() const { return m_columnas ? m_columnas->nombres : sinColumnas(); }

bool Fila::operator==(const Fila &o) const
{
    // Columns match when the shared pointer is the same or the name lists are equal in order; rows
    // of different lengths never match.
    if (!(m_columnas == o.m_columnas || columnas() == o.columnas()) || m_valores.size() != o.m_valores.size())
        return false;
    // A value read as none (NULL) is not one read as empty text: a row
    // shared stands for each exactly.
    for (qsizetype i = 0; i < m_valores.size(); ++i)
        if (m_valores[i] != o.m_valores[i] || m_valores[i].isNull() != o.m_valores[i].isNull())
            return false;
    return true;
}

FilasCompartidas::FilasCompartidas()
{
    // Only the outermost instance on a thread owns the pool; a nested one leaves m_datos null and
    // so neither sets nor clears the pointer.
    if (!t_compartidas) {
        m_datos = std::make_unique<Datos>();
        t_compartidas = m_datos.get();
    }
}

FilasCompartidas::~FilasCompartidas()
{
    // Rows handed out hold their own pointers and value lists, so they outlive the pool they were
    // taken from.
    if (m_datos)
        t_compartidas = nullptr;
}

namespace {

// A value as text: numbers in one form whatever the column stored them as.
QString normaliza(const QVariant &v)
{
    // NULL becomes a null text, not an empty one; compartido and operator== keep that difference.
    if (v.isNull())
        return {};
    const QString t = v.toString().trimmed();
    bool ok = false;
    // Example: "1500.0" and " 1500 " both parse and become "1500"; a text that does not parse as a
    // number is kept trimmed.
    const double d = t.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : t;
}

// Every row of the table, or those of one loan (`columnaRut`, `columnaNumero` given).
QList<Fila> filas(db::Consulta &q, const QString &esquema, const QString &tabla, const QString &columnaRut = {},
                  const QString &columnaNumero = {}, const QString &rut = {}, int numero = 0)
{
    QList<Fila> r;
    if (columnaRut.isEmpty()) {
        // Ordered by rowid so rows come in table order, which CuotasCambiadasDesde relies on to
        // pair instalments.
        q.sql(QStringLiteral("select * from %1.%2 order by rowid").arg(esquema, tabla));
    } else {
        // Both the stored RUT and the parameter are trimmed, so padding on either side still
        // matches.
        q.sql(QStringLiteral("select * from %1.%2 where trim(%3) = :rut and %4 = :n order by rowid")
                  .arg(esquema, tabla, columnaRut, columnaNumero));
        q.param(QStringLiteral("rut"), rut.trimmed()).param(QStringLiteral("n"), numero);
    }
    q.abre();
    const QStringList campos = q.campos();
    QStringList nombres;
    QList<int> posiciones;
    for (const QString &c : campos) {
        // Upper-casing the names lets lookups such as "PER_NUMRUT" work whatever case the table
        // was created with.
        nombres << c.toUpper();
        posiciones << q.indiceCampo(c);
    }
    const std::shared_ptr<const Columnas> columnas = columnasDe(nombres);
    for (; !q.eof(); q.siguiente()) {
        QStringList valores;
        valores.reserve(posiciones.size());
        for (const int i : std::as_const(posiciones))
            valores << compartido(normaliza(q.valor(i)));
        r.append(filaCompartida(columnas, std::move(valores)));
    }
    q.cierra();
    return r;
}

// Goes through double so "3" and "3.0" both give 3; a fraction is truncated and a non-number gives
// 0.
int numeroDe(const QString &texto) { return static_cast<int>(texto.toDouble()); }

// Each instalment as one text of the columns both sides hold, sorted.
QStringList cuotasComparables(const QList<Fila> &cuotas, const QStringList &columnas)
{
    QStringList r;
    for (const auto &c : cuotas) {
        QStringList v;
        for (const QString &col : columnas)
            v << c.value(col);
        // The values are joined with U+0001, and the list is sorted so that the instalments' order
        // does not decide equality.
        r << v.join(QChar(1));
    }
    r.sort();
    return r;
}

QString cuotaPagada(const Fila &c)
{
    // A paid instalment is known by its number, date and amount: the same instalment paid on
    // another date counts as a different payment.
    return c.value(QStringLiteral("DET_CUOTA")) + QChar(1) + c.value(QStringLiteral("DET_FECHA")) + QChar(1)
         + c.value(QStringLiteral("DET_MONTO"));
}

// Only the exact text "SI" marks an instalment paid.
bool pagada(const Fila &c) { return c.value(QStringLiteral("DET_PAGADO")) == QLatin1String("SI"); }

QSet<QString> pagadas(const std::optional<Prestamo> &p)
{
    QSet<QString> r;
    if (p)
        for (const auto &c : p->cuotas)
            if (pagada(c))
                r.insert(cuotaPagada(c));
    return r;
}

} // namespace

// Example: " 12345678-9 " and 3 give "12345678-9", then U+0001, then "3"; the RUT is trimmed so
// padded copies give the same key.
QString Clave(const QString &rut, int numero) { return rut.trimmed() + QChar(1) + QString::number(numero); }

Libro LeeLibro(db::Consulta &q, const QString &esquema, const QString &tablaPrestamo, const QString &tablaCuotas)
{
    Libro r;
    // Without the loan table the ledger is empty; without the instalment table its loans have no
    // instalments.
    if (!db::existeTablaEn(q, esquema, tablaPrestamo))
        return r;
    for (const auto &f : filas(q, esquema, tablaPrestamo)) {
        Prestamo p;
        p.rut = f.value(QStringLiteral("PER_NUMRUT"));
        p.numero = numeroDe(f.value(QStringLiteral("PRE_NUMERO")));
        p.nombre = f.value(QStringLiteral("PER_NOMBRE"));
        p.fila = f;
        // Two rows with the same RUT and number share a key, and QHash::insert keeps the later
        // one.
        r.insert(compartido(Clave(p.rut, p.numero)), p);
    }
    if (!db::existeTablaEn(q, esquema, tablaCuotas))
        return r;
    for (const auto &c : filas(q, esquema, tablaCuotas)) {
        // An instalment whose loan is not in the ledger is dropped.
        const auto it = r.find(Clave(c.value(QStringLiteral("DET_NUMRUT")), numeroDe(c.value(QStringLiteral("DET_NUMERO")))));
        if (it != r.end())
            it->cuotas.append(c);
    }
    return r;
}

std::optional<Prestamo> LeePrestamo(db::Consulta &q, const QString &esquema, const QString &tablaPrestamo,
                                    const QString &tablaCuotas, const QString &rut, int numero)
{
    if (!db::existeTablaEn(q, esquema, tablaPrestamo))
        return std::nullopt;
    const QList<Fila> f =
        filas(q, esquema, tablaPrestamo, QStringLiteral("PER_NUMRUT"), QStringLiteral("PRE_NUMERO"), rut, numero);
    // When several rows match, the first in table order is the loan.
    if (f.isEmpty())
        return std::nullopt;
    Prestamo p;
    p.rut = f.first().value(QStringLiteral("PER_NUMRUT"));
    p.numero = numeroDe(f.first().value(QStringLiteral("PRE_NUMERO")));
    p.nombre = f.first().value(QStringLiteral("PER_NOMBRE"));
    p.fila = f.first();
    if (db::existeTablaEn(q, esquema, tablaCuotas))
        p.cuotas = filas(q, esquema, tablaCuotas, QStringLiteral("DET_NUMRUT"), QStringLiteral("DET_NUMERO"), rut, numero);
    return p;
}

std::optional<Libro> LeeRegistro(db::Consulta &q, const QString &esquemaMes)
{
    // Both record tables are needed; with either missing the month counts as holding no record.
    if (!db::existeTablaEn(q, esquemaMes, kTablaPrestamo) || !db::existeTablaEn(q, esquemaMes, kTablaCuotas))
        return std::nullopt;
    return LeeLibro(q, esquemaMes, kTablaPrestamo, kTablaCuotas);
}

Libro LeeLibroDelAno(db::Consulta &q, const QString &esquemaAnio)
{
    return LeeLibro(q, esquemaAnio, QStringLiteral("PRESTAMO"), QStringLiteral("DETPREST"));
}

bool Iguales(const std::optional<Prestamo> &a, const std::optional<Prestamo> &b)
{
    // Two absent loans are equal; one absent and one present are not.
    if (!a || !b)
        return !a && !b;
    // Only columns both rows hold are compared, so a column only one side has never makes them
    // differ.
    for (const QString &c : a->fila.columnas())
        if (c != QLatin1String("PRE_APAGAR") && b->fila.contains(c) && b->fila.value(c) != a->fila.value(c))
            return false;
    if (a->cuotas.size() != b->cuotas.size())
        return false;
    if (a->cuotas.isEmpty())
        return true;
    // The instalment columns compared are those of the first instalment on each side that both
    // hold, sorted so column order does not matter.
    QStringList columnas;
    for (const QString &c : a->cuotas.first().columnas())
        if (b->cuotas.first().contains(c))
            columnas << c;
    columnas.sort();
    return cuotasComparables(a->cuotas, columnas) == cuotasComparables(b->cuotas, columnas);
}

bool PagoDesde(const Prestamo &antes, const std::optional<Prestamo> &despues)
{
    // Example: before, instalment 3 is paid on one date; after, it is paid on another. Its text
    // differs, so this returns true.
    const QSet<QString> ya = pagadas(antes);
    for (const QString &c : pagadas(despues))
        if (!ya.contains(c))
            return true;
    return false;
}

QList<CuotaCambiada> CuotasCambiadasDesde(const Prestamo &antes, const Prestamo &despues)
{
    // Instalments are paired by number and amount; takeFirst pairs repeated pairs one to one, in
    // table order.
    const auto par = [](const Fila &c) {
        return c.value(QStringLiteral("DET_CUOTA")) + QChar(1) + c.value(QStringLiteral("DET_MONTO"));
    };
    QHash<QString, QList<const Fila *>> ahora;
    for (const auto &c : despues.cuotas)
        ahora[par(c)].append(&c);
    QList<CuotaCambiada> r;
    for (const auto &c : antes.cuotas) {
        auto it = ahora.find(par(c));
        if (it == ahora.end() || it->isEmpty())
            continue;
        const Fila &d = *it->takeFirst();
        CuotaCambiada x;
        x.cuota = c.value(QStringLiteral("DET_CUOTA"));
        x.monto = c.value(QStringLiteral("DET_MONTO"));
        x.fechaAntes = c.value(QStringLiteral("DET_FECHA"));
        x.fechaAhora = d.value(QStringLiteral("DET_FECHA"));
        x.pagadaAntes = pagada(c);
        x.pagadaAhora = pagada(d);
        x.tomaAntes = c.value(QStringLiteral("DET_TOMA"));
        x.tomaAhora = d.value(QStringLiteral("DET_TOMA"));
        // A change of taker counts only when the earlier row has a DET_TOMA column at all.
        if (x.fechaAntes != x.fechaAhora || x.pagadaAntes != x.pagadaAhora
            || (c.contains(QStringLiteral("DET_TOMA")) && c.value(QStringLiteral("DET_TOMA")) != x.tomaAhora))
            r.append(x);
    }
    return r;
}

namespace {

QJsonObject filaJson(const Fila &f)
{
    QJsonObject o;
    // The columns are written by name; QJsonObject keeps its keys sorted, so filaDeJson reads them
    // back in that order.
    for (const QString &c : f.columnas())
        o.insert(c, f.value(c));
    return o;
}

Fila filaDeJson(const QJsonObject &o)
{
    QStringList nombres, valores;
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        nombres << it.key();
        valores << compartido(it.value().toString());
    }
    // Rows read back from text join the same pools as rows read from tables.
    return filaCompartida(columnasDe(nombres), std::move(valores));
}

} // namespace

QJsonValue ComoJson(const std::optional<Prestamo> &p)
{
    // An absent loan becomes JSON null, which DeJson turns back into none.
    if (!p)
        return QJsonValue::Null;
    QJsonArray cuotas;
    for (const auto &c : p->cuotas)
        cuotas.append(filaJson(c));
    return QJsonObject{{QStringLiteral("rut"), p->rut}, {QStringLiteral("numero"), p->numero},
                       {QStringLiteral("nombre"), p->nombre}, {QStringLiteral("fila"), filaJson(p->fila)},
                       {QStringLiteral("cuotas"), cuotas}};
}

std::optional<Prestamo> DeJson(const QJsonValue &v)
{
    // Anything but an object, JSON null included, gives no loan.
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    Prestamo p;
    p.rut = o.value(QStringLiteral("rut")).toString();
    p.numero = o.value(QStringLiteral("numero")).toInt();
    p.nombre = o.value(QStringLiteral("nombre")).toString();
    p.fila = filaDeJson(o.value(QStringLiteral("fila")).toObject());
    for (const QJsonValue &c : o.value(QStringLiteral("cuotas")).toArray())
        p.cuotas.append(filaDeJson(c.toObject()));
    return p;
}

namespace {

// The later years' folders beside the year folder attached as `esquemaAnio`
// ("…/PeriodoYYYY") holding a copy of its loan ledger, by year.
QList<QPair<int, QString>> aniosPosterioresDe(db::Consulta &q, const QString &esquemaAnio)
{
    QList<QPair<int, QString>> r;
    q.sql(QStringLiteral("select file from pragma_database_list where name = :n"));
    q.param(QStringLiteral("n"), esquemaAnio).abre();
    const QString archivo = q.eof() ? QString() : q.texto(QStringLiteral("file"));
    q.cierra();
    if (archivo.isEmpty())
        return r;
    // Example: a year database in …/Periodo2023 makes the company folder above it yield
    // Periodo2024 and Periodo2025; names are sorted, so years come in ascending order.
    static const QRegularExpression anio(QStringLiteral("^Periodo(\\d{4})$"), QRegularExpression::CaseInsensitiveOption);
    const QDir propio = QFileInfo(archivo).dir();
    const QRegularExpressionMatch m = anio.match(propio.dirName());
    QDir empresa(propio);
    if (!m.hasMatch() || !empresa.cdUp())
        return r;
    QStringList nombres = empresa.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    nombres.sort();
    for (const QString &nombre : std::as_const(nombres)) {
        const QRegularExpressionMatch otro = anio.match(nombre);
        if (!otro.hasMatch() || otro.captured(1).toInt() <= m.captured(1).toInt())
            continue;
        const QString carpeta = empresa.filePath(nombre);
        // A later year counts only if its database file exists, holds PRESTAMO and
        // AnioConCopiaDelLibro accepts the folder.
        if (QFileInfo::exists(db::archivoBase(carpeta)) && db::existeTabla(carpeta, QStringLiteral("PRESTAMO"))
            && AnioConCopiaDelLibro(carpeta))
            r.append({otro.captured(1).toInt(), carpeta});
    }
    return r;
}

} // namespace

void Registra(db::Consulta &q, const QString &esquemaMes, const QString &esquemaAnio)
{
    // Borra drops all four tables, PERSONAL_REAPERTURA included, so RegistraPersonal has to run
    // after Registra or its record is lost.
    Borra(q, esquemaMes);
    // A year without both loan tables leaves no record, and LeeRegistro later returns none.
    if (!db::existeTablaEn(q, esquemaAnio, QStringLiteral("PRESTAMO")) || !db::existeTablaEn(q, esquemaAnio, QStringLiteral("DETPREST")))
        return;
    q.sql(QStringLiteral("create table %1.%2 as select * from %3.PRESTAMO order by rowid").arg(esquemaMes, kTablaPrestamo, esquemaAnio));
    q.ejecuta();
    q.sql(QStringLiteral("create table %1.%2 as select * from %3.DETPREST order by rowid").arg(esquemaMes, kTablaCuotas, esquemaAnio));
    q.ejecuta();
    // The later years' copies as they stand now too: what a later year did
    // before the reopening is no change made since. Read on their own
    // connections (a reopening attaches no more than its year); a year
    // recorded without loans is still known as recorded (its row with no key).
    q.sql(QStringLiteral("create table %1.%2 (ANO integer, CLAVE text, PRESTAMO text)").arg(esquemaMes, kTablaCopias));
    // Created even when no later year qualifies, so LeeCopiasRegistradas then returns an empty map
    // instead of none.
    q.ejecuta();
    for (const auto &a : aniosPosterioresDe(q, esquemaAnio)) {
        Libro copia;
        {
            // Each later year is read on its own connection, closed at the end of this block
            // before the month is written.
            db::Consulta c(a.second);
            copia = LeeLibroDelAno(c, QStringLiteral("main"));
        }
        q.sql(QStringLiteral("insert into %1.%2 (ANO, CLAVE, PRESTAMO) values (:a, :c, :p)").arg(esquemaMes, kTablaCopias));
        // A row with an empty key and no loan marks the year as recorded even when its ledger is
        // empty.
        q.param(QStringLiteral("a"), a.first).param(QStringLiteral("c"), QString()).param(QStringLiteral("p"), QVariant());
        q.ejecuta();
        for (auto it = copia.cbegin(); it != copia.cend(); ++it) {
            q.sql(QStringLiteral("insert into %1.%2 (ANO, CLAVE, PRESTAMO) values (:a, :c, :p)").arg(esquemaMes, kTablaCopias));
            // Each loan is stored under its Clave as compact JSON, read back by DeJson.
            q.param(QStringLiteral("a"), a.first).param(QStringLiteral("c"), it.key())
                .param(QStringLiteral("p"), QString::fromUtf8(QJsonDocument(ComoJson(it.value()).toObject()).toJson(QJsonDocument::Compact)));
            q.ejecuta();
        }
    }
}

std::optional<QHash<int, Libro>> LeeCopiasRegistradas(db::Consulta &q, const QString &esquemaMes)
{
    if (!db::existeTablaEn(q, esquemaMes, kTablaCopias))
        return std::nullopt;
    QHash<int, Libro> r;
    q.sql(QStringLiteral("select ANO, CLAVE, PRESTAMO from %1.%2 order by rowid").arg(esquemaMes, kTablaCopias));
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        // The year's entry is created before the key is checked, so a year known only from its
        // marker row still appears, with no loans.
        Libro &l = r[int(q.entero(QStringLiteral("ANO")))];
        const QString clave = q.texto(QStringLiteral("CLAVE"));
        if (clave.isEmpty())
            continue;
        if (const std::optional<Prestamo> p = DeJson(QJsonDocument::fromJson(q.texto(QStringLiteral("PRESTAMO")).toUtf8()).object()))
            l.insert(clave, *p);
    }
    q.cierra();
    return r;
}

void RegistraPersonal(db::Consulta &q, const QString &esquemaMes)
{
    // Dropped first so the record replaces any earlier one; when the month has no personal table
    // none is left, and LeePersonalRegistrado returns none.
    q.sql(QStringLiteral("drop table if exists %1.%2").arg(esquemaMes, kTablaPersonal));
    q.ejecuta();
    if (!db::existeTablaEn(q, esquemaMes, QStringLiteral("personal")))
        return;
    q.sql(QStringLiteral("create table %1.%2 as select PER_NUMRUT, PER_FECRET from %1.personal order by rowid")
              .arg(esquemaMes, kTablaPersonal));
    q.ejecuta();
}

std::optional<QHash<QString, QString>> LeePersonalRegistrado(db::Consulta &q, const QString &esquemaMes)
{
    if (!db::existeTablaEn(q, esquemaMes, kTablaPersonal))
        return std::nullopt;
    QHash<QString, QString> r;
    q.sql(QStringLiteral("select PER_NUMRUT, PER_FECRET from %1.%2").arg(esquemaMes, kTablaPersonal));
    for (q.abre(); !q.eof(); q.siguiente())
        r.insert(q.texto(QStringLiteral("PER_NUMRUT")).trimmed(), q.campo(QStringLiteral("PER_FECRET")).toString());
    q.cierra();
    return r;
}

void Borra(db::Consulta &q, const QString &esquemaMes)
{
    // Drops every record table of the month, each only if it is there.
    for (const QString &t : {kTablaPrestamo, kTablaCuotas, kTablaPersonal, kTablaCopias}) {
        q.sql(QStringLiteral("drop table if exists %1.%2").arg(esquemaMes, t));
        q.ejecuta();
    }
}

} // namespace libro_reabierto
