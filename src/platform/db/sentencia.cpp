/*
 * Runs SQL straight on the sqlite3 handle under a folder's Qt connection. manejador takes the
 * handle from the driver, and a Sentencia prepares its text there, binds values, steps rows and
 * converts only the columns read. Every live Sentencia is listed under its handle in g_abiertas,
 * so finalizaEn can finalise them all before a connection closes; from then on their calls raise
 * "connection closed" through vigente. Failures go through falla, which turns the engine's code
 * into an ErrorBaseDatos with plain words and a Causa. versionDatos and versionDatosSinLeer read
 * SQLite's data version of a folder's main database.
 */
#include "platform/db/sentencia.h"

#include "platform/db/consulta.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <sqlite3.h>

namespace db {

namespace {

// Statements open on each connection, so that closing it (a restore, a
// folder removed) never leaves SQLite holding the file.
QMutex g_mutexAbiertas;
// Keyed by raw handle, with one entry per live statement; every read or change of it holds
// g_mutexAbiertas.
QMultiHash<sqlite3 *, Sentencia *> g_abiertas;

} // namespace

sqlite3 *manejador(const QSqlDatabase &base)
{
    // An invalid QSqlDatabase or one without a driver has no handle to give.
    if (!base.isValid() || !base.driver())
        return nullptr;
    const QVariant h = base.driver()->handle();
    // The SQLite driver hands its handle as a QVariant holding a sqlite3 pointer; checking the
    // type name keeps another driver's handle from being cast, and that case gives null.
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(h.data());
    return nullptr;
}

Sentencia::Sentencia(const QString &carpeta, const QString &sql) : Sentencia(conexion(carpeta), sql) {}

Sentencia::Sentencia(const QSqlDatabase &base, const QString &sql) : m_base(manejador(base)), m_sql(sql)
{
    // A null handle is refused before anything is prepared, so m_base is never null in a
    // registered statement.
    if (!m_base)
        throw ErrorBaseDatos(QStringLiteral("No hay conexión con la base de datos ") + base.databaseName());
    prepara(sql);
    // SQLite numbers parameters from 1, so slot 0 stays unused: a text with three parameters gets
    // four slots, and enlazaPosicion accepts 1 to 3.
    m_textos.resize(sqlite3_bind_parameter_count(m_sentencia) + 1);
    QMutexLocker l(&g_mutexAbiertas);
    // Registered only once preparing succeeded: a throw from prepara leaves no entry, and no
    // destructor runs for a constructor that threw.
    g_abiertas.insert(m_base, this);
}

void Sentencia::prepara(const QString &sql)
{
    const QByteArray texto = sql.toUtf8();
    // The error text lives on the connection handle, not on the statement, so falla can still read
    // it after the statement is finalised and cleared.
    if (sqlite3_prepare_v2(m_base, texto.constData(), int(texto.size()), &m_sentencia, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_sentencia);
        m_sentencia = nullptr;
        falla(QStringLiteral("Error en la consulta"));
    }
    // A text of only blanks or comments prepares without error yet yields no statement; it is
    // refused here.
    if (!m_sentencia)
        throw ErrorBaseDatos(QStringLiteral("Error en la consulta: no hay sentencia"), sql);
}

Sentencia::~Sentencia()
{
    QMutexLocker l(&g_mutexAbiertas);
    // Removing by key and value leaves the other statements of the same handle listed; finalising
    // a statement already cleared by finalizaEn does nothing.
    g_abiertas.remove(m_base, this);
    sqlite3_finalize(m_sentencia);
}

void Sentencia::finalizaEn(sqlite3 *base)
{
    QMutexLocker l(&g_mutexAbiertas);
    // Entries of one key are contiguous, and erase returns the next; clearing m_base too makes
    // later failures carry no engine text and the destructor remove nothing.
    for (auto it = g_abiertas.find(base); it != g_abiertas.end() && it.key() == base; it = g_abiertas.erase(it)) {
        sqlite3_finalize((*it)->m_sentencia);
        (*it)->m_sentencia = nullptr;
        (*it)->m_base = nullptr;
    }
}

void Sentencia::vigente() const
{
    if (!m_sentencia)
        throw ErrorBaseDatos(QStringLiteral("La conexión con la base de datos se cerró"), m_sql);
}

void Sentencia::falla(const QString &que) const
{
    const QString causa = m_base ? QString::fromUtf8(sqlite3_errmsg(m_base)) : QString();
    const int codigo = m_base ? sqlite3_errcode(m_base) : SQLITE_ERROR;
    const char *archivo = m_base ? sqlite3_db_filename(m_base, "main") : nullptr;
    const QString carpeta = archivo ? QFileInfo(QString::fromUtf8(archivo)).absolutePath() : QString();
    const QString detalle = que + QStringLiteral(": ") + causa + QStringLiteral("\n") + m_sql;
    qWarning("%s", qPrintable(detalle));
    // The kind goes with the words, as a query's failure carries it: a
    // caller tells a damaged file or a full disk in words of its own.
    const int primario = codigo & 0xff;
    const ErrorBaseDatos::Causa cual = primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB ? ErrorBaseDatos::Causa::Danada
                                     : primario == SQLITE_FULL                                 ? ErrorBaseDatos::Causa::DiscoLleno
                                                                                               : ErrorBaseDatos::Causa::Otra;
    throw ErrorBaseDatos(mensajeFalla(codigo, carpeta, que, causa), detalle, cual);
}

void Sentencia::enlaza(int indice, const QVariant &valor)
{
    vigente();
    // From 0-based to SQLite's 1-based positions: enlaza(0, v) binds the first "?".
    enlazaPosicion(indice + 1, valor);
}

void Sentencia::enlaza(const QString &nombre, const QVariant &valor)
{
    vigente();
    const int n = sqlite3_bind_parameter_index(m_sentencia, nombre.toUtf8().constData());
    // SQLite answers 0 for a name the text lacks, and that binding is skipped.
    if (n > 0)
        enlazaPosicion(n, valor);
}

QStringList Sentencia::nombresParametros() const
{
    vigente();
    QStringList r;
    const int n = sqlite3_bind_parameter_count(m_sentencia);
    // A plain "?" has no name and is left out; a name used twice shares one position, so it
    // appears once.
    for (int i = 1; i <= n; ++i)
        if (const char *nombre = sqlite3_bind_parameter_name(m_sentencia, i))
            r << QString::fromUtf8(nombre);
    return r;
}

void Sentencia::enlazaPosicion(int n, const QVariant &valor)
{
    if (n < 1 || n >= m_textos.size())
        throw ErrorBaseDatos(QStringLiteral("Error al enlazar un valor: la sentencia no tiene el parámetro ") +
                             QString::number(n) + QStringLiteral("\n") + m_sql);
    int r = SQLITE_OK;
    if (!valor.isValid() || valor.isNull()) {
        r = sqlite3_bind_null(m_sentencia, n);
    } else {
        switch (valor.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            r = sqlite3_bind_double(m_sentencia, n, valor.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
            r = sqlite3_bind_int64(m_sentencia, n, valor.toLongLong());
            break;
        case QMetaType::Bool:
            r = sqlite3_bind_int(m_sentencia, n, valor.toBool() ? 1 : 0);
            break;
        case QMetaType::QDate: {
            const QDate d = valor.toDate();
            // An invalid date binds as NULL rather than as empty text.
            if (!d.isValid()) {
                r = sqlite3_bind_null(m_sentencia, n);
                break;
            }
            const QByteArray t = d.toString(Qt::ISODate).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because t dies at the end of
            // this case.
            r = sqlite3_bind_text(m_sentencia, n, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = valor.toByteArray();
            r = sqlite3_bind_blob(m_sentencia, n, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // The bytes stay with the statement until this parameter is
            // bound again, so SQLite need not copy them.
            QByteArray &t = m_textos[n];
            t = valor.toString().toUtf8();
            r = sqlite3_bind_text(m_sentencia, n, t.constData(), int(t.size()), SQLITE_STATIC);
            break;
        }
        }
    }
    if (r != SQLITE_OK)
        falla(QStringLiteral("Error al enlazar un valor"));
}

void Sentencia::ejecuta()
{
    vigente();
    const int r = sqlite3_step(m_sentencia);
    // Reset right after the step, so the statement can run again with new values and holds no
    // lock; r keeps the step's own result. A row counts as success too.
    sqlite3_reset(m_sentencia);
    if (r != SQLITE_DONE && r != SQLITE_ROW)
        falla(QStringLiteral("Error al ejecutar"));
}

qlonglong Sentencia::ultimoId() const
{
    vigente();
    return static_cast<qlonglong>(sqlite3_last_insert_rowid(m_base));
}

bool Sentencia::siguiente()
{
    vigente();
    // Stepping after the end would run the statement again from its start; the flag keeps
    // answering false until reinicia clears it.
    if (m_terminada)
        return false;
    const int r = sqlite3_step(m_sentencia);
    if (r == SQLITE_ROW)
        return true;
    // Reset at the end, as the driver did: the statement holds no lock once
    // its rows are read.
    sqlite3_reset(m_sentencia);
    m_terminada = true;
    if (r == SQLITE_DONE)
        return false;
    falla(QStringLiteral("Error en la consulta"));
}

void Sentencia::reinicia()
{
    if (m_sentencia)
        sqlite3_reset(m_sentencia);
    m_terminada = false;
}

int Sentencia::columnas() const { return m_sentencia ? sqlite3_column_count(m_sentencia) : 0; }

QString Sentencia::nombreColumna(int indice) const
{
    return QString::fromUtf8(sqlite3_column_name(m_sentencia, indice)).remove(QLatin1Char('"'));
}

int Sentencia::indiceColumna(const QString &nombre) const
{
    // Linear scan on each call; with two columns of one name, the first wins.
    for (int i = 0; i < columnas(); ++i)
        if (nombre.compare(nombreColumna(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Sentencia::valor(int indice) const
{
    vigente();
    switch (sqlite3_column_type(m_sentencia, indice)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_sentencia, indice)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_sentencia, indice));
    case SQLITE_NULL:
        // A typed null QString, so isNull holds and toString gives empty text.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const auto *b = static_cast<const char *>(sqlite3_column_blob(m_sentencia, indice));
        return QByteArray(b, sqlite3_column_bytes(m_sentencia, indice));
    }
    default: {
        // Covers SQLITE_TEXT; the byte count is asked after the text, so it measures the UTF-8
        // form just produced.
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_sentencia, indice));
        return QString::fromUtf8(t, sqlite3_column_bytes(m_sentencia, indice));
    }
    }
}

} // namespace db

namespace db {

qint64 versionDatosSinLeer(const QString &carpeta)
{
    sqlite3 *h = manejador(conexion(carpeta));
    unsigned int v = 0;
    // -1 when there is no SQLite handle or the file control fails; the version is unsigned, so a
    // real one never reads as -1.
    if (!h || sqlite3_file_control(h, "main", SQLITE_FCNTL_DATA_VERSION, &v) != SQLITE_OK)
        return -1;
    return v;
}

qint64 versionDatos(const QString &carpeta)
{
    {
        // Starting a read makes the connection look at the file's change
        // counter, which another connection's commit moved.
        Sentencia q(carpeta, QStringLiteral("select count(*) from sqlite_master"));
        // One step starts the read; the enclosing block destroys the statement before the version
        // is read, so no read stays open.
        q.siguiente();
    }
    return versionDatosSinLeer(carpeta);
}

} // namespace db
