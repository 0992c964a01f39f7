#include "platform/db/consulta.h"

#include "platform/db/sentencia.h"
#include "platform/os/escritura_archivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// 2^63: the first magnitude a long long cannot hold.
constexpr double LimiteEntero = 9223372036854775808.0;

QString g_nombreSesion;
QMutex g_mutex;

// The connections open, by name: the folder each reads and when it was last
// taken (a count that grows with every use), for the bound on open files.
struct Abierta {
    QString carpeta;
    quint64 ultimoUso = 0;
};
QHash<QString, Abierta> g_conexiones;
quint64 g_reloj = 0;
// The uses held now (UsoConexion), by connection name.
QHash<QString, int> g_usos;
// The file each connection closed to keep the bound had: opened again, the
// file at its path must still be that one. `valida` false: it was already
// replaced when closed.
struct Identidad {
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    bool valida = false;
};
QHash<QString, Identidad> g_soltadas;

// How long a statement waits for another workstation's lock.
constexpr int EsperaNormalMs = 8000;
thread_local int t_esperaMs = EsperaNormalMs;

QString carpetaCanonica(const QString &carpeta)
{
    QString c = QDir::cleanPath(QDir(carpeta).absolutePath());
    return c;
}

QString nombreConexion(const QString &carpeta)
{
    return g_nombreSesion + QLatin1Char('|') + carpetaCanonica(carpeta) + QLatin1Char('|')
         + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

QString sufijoHilo()
{
    return QLatin1Char('|') + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

int comparaColacion(void *, int n1, const void *d1, int n2, const void *d2)
{
    const QString a = QString::fromUtf8(static_cast<const char *>(d1), n1);
    const QString b = QString::fromUtf8(static_cast<const char *>(d2), n2);
    return comparaEspanol(a, b);
}

void registraColacion(QSqlDatabase &base)
{
    if (sqlite3 *s = manejador(base))
        sqlite3_create_collation(s, "ESPANOL", SQLITE_UTF8, nullptr, comparaColacion);
}

// Reached through a function: the system installs it from a static
// initialiser of another file, which may run before this file's.
std::function<QString(const QString &)> &descripcionCarpeta()
{
    static std::function<QString(const QString &)> f;
    return f;
}

ErrorBaseDatos::Causa causaDe(int codigo)
{
    switch (codigo & 0xff) {
    case SQLITE_FULL: return ErrorBaseDatos::Causa::DiscoLleno;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return ErrorBaseDatos::Causa::Danada;
    default: return ErrorBaseDatos::Causa::Otra;
    }
}

QString mensajeReemplazada(const QString &carpeta);
QString mensajeSinArchivos(const QString &carpeta);

ErrorBaseDatos errorDe(const QString &carpeta, const QString &que, const QSqlError &e, const QString &sql = {})
{
    bool ok = false;
    const int codigo = e.nativeErrorCode().toInt(&ok);
    QString detalle = que + QStringLiteral(": ") + e.text();
    if (!sql.isEmpty())
        detalle += QStringLiteral("\n") + sql;
    qWarning("%s", qPrintable(detalle));
    const QString mensaje = mensajeFalla(ok ? codigo : SQLITE_ERROR, carpeta, que, e.text());
    // Told apart by its words: mensajeFalla gives them only for files that
    // were replaced under this run.
    if (mensaje == mensajeReemplazada(carpeta))
        return ErrorBaseDatos(mensaje, detalle, ErrorBaseDatos::Causa::Reemplazada);
    if (mensaje == mensajeSinArchivos(carpeta))
        return ErrorBaseDatos(mensaje, detalle, ErrorBaseDatos::Causa::DemasiadosArchivos);
    return ErrorBaseDatos(mensaje, detalle, causaDe(ok ? codigo : SQLITE_ERROR));
}

[[noreturn]] void falla(const QString &carpeta, const QString &que, const QSqlError &e, const QString &sql = {})
{
    throw errorDe(carpeta, que, e, sql);
}

QString comillas(const QString &nombre)
{
    QString n = nombre;
    n.replace('"', QStringLiteral("\"\""));
    return '"' + n + '"';
}

} // namespace

ErrorBaseDatos errorDriver(const QString &carpeta, const QString &que, const QSqlError &error)
{
    return errorDe(carpeta, que, error);
}

void fijaDescripcionCarpeta(std::function<QString(const QString &carpeta)> describe)
{
    descripcionCarpeta() = std::move(describe);
}

QString describeCarpeta(const QString &carpeta)
{
    const auto &f = descripcionCarpeta();
    const QString d = f ? f(carpeta) : QString();
    return d.isEmpty() ? QStringLiteral("la carpeta ") + QDir::toNativeSeparators(carpeta) : d;
}

namespace {

// Whether a database `s` reads (its own file or one attached) is no longer
// the file at its path: another workstation restored or deleted the company
// under this one. SQLite compares the file it holds with the one the path
// names now (a stat per database). The temporary database is left out: its
// file is removed as soon as it is made.
bool archivoReemplazado(sqlite3 *s)
{
    for (int i = 0;; ++i) {
        const char *esquema = sqlite3_db_name(s, i);
        if (!esquema)
            break;
        if (i == 1)
            continue;
        int movida = 0;
        if (sqlite3_file_control(s, esquema, SQLITE_FCNTL_HAS_MOVED, &movida) == SQLITE_OK && movida)
            return true;
    }
    return false;
}

QString mensajeReemplazada(const QString &carpeta)
{
    return QStringLiteral("No se pudieron usar los datos de ") + describeCarpeta(carpeta)
         + QStringLiteral(": otro equipo puede haber restaurado o eliminado la empresa. Vuelva a seleccionar la empresa.");
}

QString mensajeSinArchivos(const QString &carpeta)
{
    return QStringLiteral("No se pueden abrir los datos de ") + describeCarpeta(carpeta)
         + QStringLiteral(": hay demasiados archivos abiertos en el equipo. Cierre otros programas e intente de nuevo.");
}

// Whether the file at `archivo` is no longer the one a connection closed to
// keep the bound had (or it was replaced already then).
bool otroArchivo(const Identidad &antes, const QString &archivo)
{
    if (!antes.valida)
        return true;
    struct stat st {};
    if (::stat(QFile::encodeName(archivo).constData(), &st) != 0)
        return true;
    return st.st_dev != antes.dispositivo || st.st_ino != antes.nodo;
}

} // namespace

ErrorBaseDatos errorReemplazada(const QString &carpeta)
{
    return ErrorBaseDatos(mensajeReemplazada(carpeta), {}, ErrorBaseDatos::Causa::Reemplazada);
}

// A failure of the engine on such a file (it calls the file read-only, or
// fails to read or write it) is not what the clerk needs to hear either.
bool baseReemplazada(const QString &carpeta)
{
    if (carpeta.isEmpty())
        return false;
    const QString nombre = nombreConexion(carpeta);
    {
        QMutexLocker l(&g_mutex);
        const auto soltada = g_soltadas.constFind(nombre);
        if (soltada != g_soltadas.cend())
            return otroArchivo(*soltada, archivoBase(carpeta));
    }
    if (!QSqlDatabase::contains(nombre))
        return false;
    sqlite3 *s = manejador(QSqlDatabase::database(nombre, false));
    return s && archivoReemplazado(s);
}

QString mensajeFalla(int codigo, const QString &carpeta, const QString &que, const QString &causa)
{
    const QString datos = QStringLiteral("los datos de ") + describeCarpeta(carpeta);
    switch (codigo & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        if (baseReemplazada(carpeta))
            return mensajeReemplazada(carpeta);
        if ((codigo & 0xff) != SQLITE_READONLY && sinArchivosLibres())
            return mensajeSinArchivos(carpeta);
        break;
    default:
        break;
    }
    switch (codigo & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("El disco está lleno: no se pudieron guardar ") + datos
             + QStringLiteral(". No se guardó nada; libere espacio en el disco e intente de nuevo.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Otro equipo está usando ") + datos
             + QStringLiteral(". Intente de nuevo en unos momentos.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("No se pueden guardar ") + datos
             + QStringLiteral(": la carpeta es de solo lectura o no tiene permiso para escribir en ella.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se pueden abrir ") + datos
             + QStringLiteral(": la carpeta no existe o no está disponible.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Los datos de ") + describeCarpeta(carpeta)
             + QStringLiteral(" están dañados. Restaure un respaldo de la empresa.");
    case SQLITE_IOERR:
        return QStringLiteral("Error del disco al leer o escribir ") + datos + QLatin1Char('.');
    default:
        break;
    }
    // Tables that vanished under a running screen: another workstation
    // restored or deleted the company.
    if (causa.contains(QLatin1String("no such table"), Qt::CaseInsensitive))
        return QStringLiteral("No se encuentran ") + datos
             + QStringLiteral(": otro equipo puede haberlos restaurado o eliminado. Vuelva a seleccionar la empresa.");
    return que + QStringLiteral(" en ") + datos + QStringLiteral(": ") + causa;
}

EsperaBreve::EsperaBreve(int ms) : m_antes(t_esperaMs) { t_esperaMs = ms; }

EsperaBreve::~EsperaBreve() { t_esperaMs = m_antes; }

void fijaNombreSesion(const QString &nombre)
{
    cierraConexiones();
    g_nombreSesion = nombre;
}

QString nombreSesion() { return g_nombreSesion; }

QString archivoBase(const QString &carpeta)
{
    return QDir(carpeta).filePath(QString::fromLatin1(NombreArchivoBase));
}

bool sinArchivosLibres()
{
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EMFILE || errno == ENFILE;
}

int limiteConexiones()
{
    // An eighth of the files the system gives the run, between 8 and 64:
    // the windows, fonts, printers and the ini files want the rest, and 64
    // is more than any one piece of work reads at once (a year's months, the
    // company and the data folder).
    rlimit lim {};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return 64;
    return int(std::clamp<rlim_t>(lim.rlim_cur / 8, 8, 64));
}

UsoConexion::UsoConexion(const QString &nombre) : m_nombre(nombre)
{
    if (m_nombre.isEmpty())
        return;
    QMutexLocker l(&g_mutex);
    ++g_usos[m_nombre];
}

UsoConexion::~UsoConexion()
{
    if (m_nombre.isEmpty())
        return;
    QMutexLocker l(&g_mutex);
    const auto it = g_usos.find(m_nombre);
    if (it != g_usos.end() && --*it <= 0)
        g_usos.erase(it);
}

UsoConexion::UsoConexion(const UsoConexion &o) : UsoConexion(o.m_nombre) {}

UsoConexion &UsoConexion::operator=(const UsoConexion &o)
{
    if (this != &o) {
        UsoConexion copia(o);
        std::swap(m_nombre, copia.m_nombre);
    }
    return *this;
}

UsoConexion::UsoConexion(UsoConexion &&o) noexcept : m_nombre(std::move(o.m_nombre)) { o.m_nombre.clear(); }

UsoConexion &UsoConexion::operator=(UsoConexion &&o) noexcept
{
    if (this != &o) {
        UsoConexion viejo(std::move(*this));
        m_nombre = std::move(o.m_nombre);
        o.m_nombre.clear();
    }
    return *this;
}

namespace {

// Whether nothing uses connection `nombre` of this thread now: no use held,
// no statement prepared on it (a query, a Sentencia, the driver's own) and
// no transaction open.
bool ociosa(const QString &nombre)
{
    {
        QMutexLocker l(&g_mutex);
        if (g_usos.value(nombre) > 0)
            return false;
    }
    const QSqlDatabase b = QSqlDatabase::database(nombre, false);
    sqlite3 *h = manejador(b);
    if (!h)
        return true;
    return sqlite3_get_autocommit(h) != 0 && sqlite3_next_stmt(h, nullptr) == nullptr;
}

void cierraUna(const QString &nombre)
{
    {
        QSqlDatabase b = QSqlDatabase::database(nombre, false);
        if (b.isValid()) {
            Sentencia::finalizaEn(manejador(b));
            b.close();
        }
    }
    QSqlDatabase::removeDatabase(nombre);
}

// Closes an idle connection of this thread, keeping what file it had.
void sueltaUna(const QString &nombre, const QString &carpeta)
{
    Identidad id;
    {
        const QSqlDatabase b = QSqlDatabase::database(nombre, false);
        sqlite3 *h = manejador(b);
        struct stat st {};
        if ((!h || !archivoReemplazado(h)) && ::stat(QFile::encodeName(archivoBase(carpeta)).constData(), &st) == 0) {
            id.dispositivo = st.st_dev;
            id.nodo = st.st_ino;
            id.valida = true;
        }
    }
    {
        QMutexLocker l(&g_mutex);
        g_conexiones.remove(nombre);
        g_soltadas.insert(nombre, id);
    }
    cierraUna(nombre);
}

// The connections of this thread, least recently used first.
QList<QPair<QString, QString>> delHilo(const std::function<bool(const Abierta &)> &elegir = {})
{
    const QString sufijo = sufijoHilo();
    QList<std::pair<quint64, QPair<QString, QString>>> r;
    {
        QMutexLocker l(&g_mutex);
        for (auto it = g_conexiones.cbegin(); it != g_conexiones.cend(); ++it)
            if (it.key().endsWith(sufijo) && (!elegir || elegir(*it)))
                r.append({it->ultimoUso, {it.key(), it->carpeta}});
    }
    std::sort(r.begin(), r.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QPair<QString, QString>> nombres;
    for (const auto &x : std::as_const(r))
        nombres.append(x.second);
    return nombres;
}

// Makes room for one more connection of this thread.
void hazLugar()
{
    const QList<QPair<QString, QString>> abiertas = delHilo();
    qsizetype sobran = abiertas.size() - limiteConexiones() + 1;
    for (const auto &[nombre, carpeta] : abiertas) {
        if (sobran <= 0)
            break;
        if (ociosa(nombre)) {
            sueltaUna(nombre, carpeta);
            --sobran;
        }
    }
}

} // namespace

int conexionesAbiertas() { return int(delHilo().size()); }

void sueltaConexionesBajo(const QString &carpeta)
{
    const QString c = carpetaCanonica(carpeta);
    const auto bajo = [&](const Abierta &a) { return a.carpeta == c || a.carpeta.startsWith(c + '/'); };
    for (const auto &[nombre, ruta] : delHilo(bajo))
        if (ociosa(nombre))
            sueltaUna(nombre, ruta);
}

QSqlDatabase conexion(const QString &carpeta)
{
    const QString nombre = nombreConexion(carpeta);
    if (QSqlDatabase::contains(nombre)) {
        QSqlDatabase b = QSqlDatabase::database(nombre, false);
        if (b.isOpen()) {
            sqlite3 *h = manejador(b);
            // Reused only while its files are still the ones at their paths.
            // Another workstation restored or deleted the company under this
            // one: what the screens hold came from the replaced company, so
            // nothing more is read from it or written after it until the
            // company is selected again (which opens the files afresh), and
            // a read says so in the words a refused save uses. The
            // connection stays: a transaction may be open on it, and a
            // connection taken afresh here would let a screen loaded from the
            // old company save into the restored one.
            if (h && archivoReemplazado(h)) {
                // A link put in the folder's place is named as one.
                archivo::RevisaRuta(archivoBase(carpeta));
                throw errorReemplazada(carpeta);
            }
            if (h)
                sqlite3_busy_timeout(h, t_esperaMs);
            QMutexLocker l(&g_mutex);
            const auto it = g_conexiones.find(nombre);
            if (it != g_conexiones.end())
                it->ultimoUso = ++g_reloj;
            return b;
        }
    }
    // Opened and then written through while it stays open: a
    // database reached through a link (its folder, or a folder above it,
    // put in another's place) is never opened, so nothing is read from it
    // for this folder nor written into the one it names. A link put there
    // later replaces the file under the open connection, which the check
    // above refuses.
    archivo::RevisaRuta(archivoBase(carpeta));
    // One closed to keep the bound is held to the file it had, as it would
    // have been open (above).
    const QString archivo = archivoBase(carpeta);
    {
        QMutexLocker l(&g_mutex);
        const auto soltada = g_soltadas.constFind(nombre);
        if (soltada != g_soltadas.cend() && otroArchivo(*soltada, archivo))
            throw errorReemplazada(carpeta);
    }
    if (!QDir(carpeta).exists())
        throw ErrorBaseDatos(QStringLiteral("No existe la carpeta %1").arg(QDir::toNativeSeparators(carpeta)));
    hazLugar();
    QSqlDatabase b = QSqlDatabase::contains(nombre) ? QSqlDatabase::database(nombre, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
    // SQLite would create the file readable by its owner's group only
    // (0644); created here it gets the user's umask, like the ini files, so
    // a data folder shared by a group works for every member. An empty file
    // is a valid new database.
    if (!QFileInfo::exists(archivo)) {
        QFile nuevo(archivo);
        if (!nuevo.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo::exists(archivo)) {
            if (sinArchivosLibres())
                throw ErrorBaseDatos(mensajeSinArchivos(carpeta), nuevo.errorString(), ErrorBaseDatos::Causa::DemasiadosArchivos);
            throw ErrorBaseDatos(QStringLiteral("No se pudo crear la base de datos ") + QDir::toNativeSeparators(archivo)
                                 + QStringLiteral(": ") + nuevo.errorString());
        }
    }
    b.setDatabaseName(archivo);
    b.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(t_esperaMs));
    if (!b.open()) {
        // Asked now, while the files that filled the run are still open.
        if (sinArchivosLibres())
            throw ErrorBaseDatos(mensajeSinArchivos(carpeta), b.lastError().text(), ErrorBaseDatos::Causa::DemasiadosArchivos);
        falla(carpeta, QStringLiteral("No se pudo abrir la base de datos"), b.lastError());
    }
    registraColacion(b);
    QSqlQuery q(b);
    // DELETE journal: the data folder may be shared by several workstations
    // over a network file system, where WAL does not work. Asked without
    // waiting: a file another workstation holds has that mode already (each
    // sets it), and a wait here came before the caller's own statement
    // waited again, so a locked company took twice the wait to say so.
    sqlite3 *h = manejador(b);
    if (h)
        sqlite3_busy_timeout(h, 0);
    q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    if (h)
        sqlite3_busy_timeout(h, t_esperaMs);
    q.exec(QStringLiteral("PRAGMA case_sensitive_like=OFF"));
    {
        QMutexLocker l(&g_mutex);
        g_conexiones.insert(nombre, Abierta{carpetaCanonica(carpeta), ++g_reloj});
        g_soltadas.remove(nombre);
    }
    return b;
}

static void cierraSi(const std::function<bool(const QString &)> &elegir)
{
    QStringList cerrar;
    {
        QMutexLocker l(&g_mutex);
        for (auto it = g_conexiones.cbegin(); it != g_conexiones.cend(); ++it)
            if (elegir(it->carpeta))
                cerrar.append(it.key());
        for (const QString &n : std::as_const(cerrar))
            g_conexiones.remove(n);
        // Opened afresh from now on: the company was selected again, or its
        // files are about to be replaced by this run.
        for (auto it = g_soltadas.begin(); it != g_soltadas.end();)
            if (elegir(it.key().section('|', 1, -2)))
                it = g_soltadas.erase(it);
            else
                ++it;
    }
    for (const QString &n : cerrar)
        cierraUna(n);
}

void cierraConexiones()
{
    cierraSi([](const QString &) { return true; });
}

void cierraConexionesBajo(const QString &carpeta)
{
    const QString c = carpetaCanonica(carpeta);
    cierraSi([&](const QString &ruta) { return ruta == c || ruta.startsWith(c + '/'); });
}

// ---------------------------------------------------------------- Consulta

Consulta::Consulta(const QString &carpeta) : m_carpeta(carpeta), m_base(conexion(carpeta)), m_uso(m_base.connectionName()) {}
Consulta::~Consulta() = default;
Consulta::Consulta(Consulta &&) noexcept = default;
Consulta &Consulta::operator=(Consulta &&) noexcept = default;

Consulta::Consulta(const QString &carpeta, const QString &sqlTexto) : Consulta(carpeta)
{
    sql(sqlTexto);
}

void Consulta::adjunta(const QString &alias, const QString &carpeta)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!valido.match(alias).hasMatch())
        throw ErrorBaseDatos(QStringLiteral("Alias de carpeta no válido: %1").arg(alias));
    const QString archivo = QFileInfo(archivoBase(carpeta)).absoluteFilePath();
    QSqlQuery lista(m_base);
    lista.exec(QStringLiteral("PRAGMA database_list"));
    while (lista.next()) {
        if (lista.value(1).toString().compare(alias, Qt::CaseInsensitive) == 0) {
            if (QFileInfo(lista.value(2).toString()).absoluteFilePath() == archivo)
                return;
            QSqlQuery d(m_base);
            if (!d.exec(QStringLiteral("DETACH DATABASE %1").arg(alias)))
                falla(m_carpeta, QStringLiteral("No se pudo soltar %1").arg(alias), d.lastError());
            break;
        }
    }
    archivo::RevisaRuta(archivo);
    if (!QDir(carpeta).exists())
        throw ErrorBaseDatos(QStringLiteral("No existe la carpeta %1").arg(QDir::toNativeSeparators(carpeta)));
    QSqlQuery a(m_base);
    a.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias));
    a.addBindValue(archivo);
    if (!a.exec())
        falla(carpeta, QStringLiteral("No se pudo adjuntar la base"), a.lastError());
}

void Consulta::sql(const QString &texto)
{
    cierra();
    // The same text given again starts without the values bound before.
    if (m_q.lastQuery() == texto)
        m_q = QSqlQuery();
    m_sql = QStringList{texto};
    m_params.clear();
}

void Consulta::agrega(const QString &linea)
{
    m_sql.append(linea);
}

void Consulta::limpia()
{
    cierra();
    m_q = QSqlQuery();
    m_sql.clear();
    m_params.clear();
}

Consulta &Consulta::param(const QString &nombre, const QVariant &valor)
{
    QString n = nombre.startsWith(':') ? nombre : ':' + nombre;
    for (auto &p : m_params)
        if (p.first == n) {
            p.second = valor;
            return *this;
        }
    m_params.append({n, valor});
    return *this;
}

void Consulta::prepara()
{
    // A statement run again with new values (a row at a time in a loop)
    // keeps what SQLite compiled: compiling it anew each time costs more
    // than running it. Every value is bound again below.
    const QString texto = textoSql();
    if (texto.isEmpty() || m_q.lastQuery() != texto) {
        m_q = QSqlQuery(m_base);
        m_q.setForwardOnly(true);
        if (!m_q.prepare(texto)) {
            const QSqlError error = m_q.lastError();
            m_q = QSqlQuery();
            falla(m_carpeta, QStringLiteral("Error en la consulta"), error, texto);
        }
    }
    for (const auto &p : std::as_const(m_params)) {
        QVariant v = p.second;
        if (v.typeId() == QMetaType::QDate)
            v = v.toDate().isValid() ? QVariant(v.toDate().toString(Qt::ISODate)) : QVariant();
        else if (v.typeId() == QMetaType::Bool)
            v = v.toBool() ? 1 : 0;
        m_q.bindValue(p.first, v);
    }
}

void Consulta::abre()
{
    cierra();
    const QString texto = textoSql();
    m_lectura = std::make_unique<Sentencia>(m_base, texto);
    for (const QString &pedido : m_lectura->nombresParametros()) {
        const bool dado = std::any_of(m_params.cbegin(), m_params.cend(),
                                      [&](const auto &p) { return p.first == pedido; });
        if (!dado)
            throw ErrorBaseDatos(QStringLiteral("Error en la consulta: falta el valor de ") + pedido,
                                 texto);
    }
    for (const auto &p : std::as_const(m_params))
        m_lectura->enlaza(p.first, p.second);
    m_nombres.clear();
    m_indices.clear();
    for (int i = 0; i < m_lectura->columnas(); ++i)
        m_nombres << m_lectura->nombreColumna(i);
    m_enFila = m_lectura->siguiente();
    m_vacia = !m_enFila;
}

void Consulta::ejecuta()
{
    cierra();
    prepara();
    if (!m_q.exec()) {
        const QSqlError error = m_q.lastError();
        m_q = QSqlQuery();
        falla(m_carpeta, QStringLiteral("Error al ejecutar"), error, textoSql());
    }
    const QSqlRecord registro = m_q.record();
    m_nombres.clear();
    m_indices.clear();
    for (int i = 0; i < registro.count(); ++i)
        m_nombres << registro.fieldName(i);
    m_enFila = false;
    m_vacia = true;
}

void Consulta::cierra()
{
    if (m_q.isActive())
        m_q.finish();
    m_lectura.reset();
    m_enFila = false;
}

void Consulta::siguiente()
{
    if (m_enFila)
        m_enFila = m_lectura->siguiente();
}

int Consulta::filasAfectadas() const { return m_q.numRowsAffected(); }
QVariant Consulta::ultimoId() const { return m_q.lastInsertId(); }

bool Consulta::tieneCampo(const QString &c) const { return indiceCampo(c) >= 0; }

QStringList Consulta::campos() const { return m_nombres; }

int Consulta::indiceCampo(const QString &c) const
{
    const auto it = m_indices.constFind(c);
    if (it != m_indices.constEnd())
        return *it;
    // The first column of that name, as the driver's record answered.
    int i = -1;
    for (int j = 0; j < m_nombres.size() && i < 0; ++j)
        if (c.compare(m_nombres[j], Qt::CaseInsensitive) == 0)
            i = j;
    m_indices.insert(c, i);
    return i;
}

QVariant Consulta::valor(int indice) const
{
    if (!m_enFila || indice < 0 || indice >= m_nombres.size() || !m_lectura)
        return {};
    return m_lectura->valor(indice);
}

QVariant Consulta::campo(const QString &c) const
{
    const int i = indiceCampo(c);
    if (i < 0)
        throw ErrorBaseDatos(QStringLiteral("Campo %1 no encontrado").arg(c));
    return valor(i);
}

QString Consulta::texto(const QString &c) const
{
    const QVariant v = campo(c);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        // Numeric columns read as text print like the old engine: no ".0".
        const double d = v.toDouble();
        // Only a value a whole number can hold is compared as one: the cast
        // of a larger one (a damaged row) has no defined result.
        if (std::fabs(d) < LimiteEntero && d == static_cast<double>(static_cast<long long>(d)))
            return QString::number(static_cast<long long>(d));
    }
    return v.toString();
}

double Consulta::numero(const QString &c) const
{
    const QVariant v = campo(c);
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : v.toDouble();
}

long long Consulta::entero(const QString &c) const
{
    const double d = numero(c);
    // A stored number no whole number holds (a damaged row) is refused by
    // its column's name, where a cast would give any value at all.
    if (!(std::fabs(d) < LimiteEntero))
        throw ErrorBaseDatos(QStringLiteral("El campo %1 guarda un número demasiado grande para leerlo como entero.").arg(c));
    return static_cast<long long>(d);
}

QDate Consulta::fecha(const QString &c) const
{
    const QVariant v = campo(c);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

bool Consulta::logico(const QString &c) const
{
    const QVariant v = campo(c);
    if (v.isNull())
        return false;
    const QString t = v.toString().trimmed().toUpper();
    return t == QLatin1String("1") || t == QLatin1String("TRUE") || t == QLatin1String("T");
}

// ---------------------------------------------------------------- tables

QString nombreRealTabla(const QString &carpeta, const QString &tabla)
{
    Consulta q(carpeta, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND lower(name)=lower(:n)"));
    q.param(QStringLiteral("n"), tabla);
    q.abre();
    return q.eof() ? QString() : q.texto(QStringLiteral("name"));
}

namespace {

// A folder without its database file: a database never made, unless this
// run holds it open and it went from under it. Asking the open connection
// is what tells them apart; a caller would otherwise read "no parameters"
// or an empty month where the company was deleted.
bool sinArchivoBase(const QString &carpeta)
{
    if (QFileInfo::exists(archivoBase(carpeta)))
        return false;
    if (baseReemplazada(carpeta))
        throw errorReemplazada(carpeta);
    return true;
}

} // namespace

bool existeTablaEn(Consulta &q, const QString &esquema, const QString &tabla)
{
    q.sql(QStringLiteral("select count(*) as n from %1.sqlite_master where type = 'table' and lower(name) = lower(:t)")
              .arg(esquema));
    q.param(QStringLiteral("t"), tabla);
    q.abre();
    const bool existe = q.entero(QStringLiteral("n")) > 0;
    q.cierra();
    return existe;
}

bool existeTabla(const QString &carpeta, const QString &tabla)
{
    if (sinArchivoBase(carpeta))
        return false;
    return !nombreRealTabla(carpeta, tabla).isEmpty();
}

QStringList tablas(const QString &carpeta)
{
    QStringList r;
    if (sinArchivoBase(carpeta))
        return r;
    Consulta q(carpeta, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    for (q.abre(); !q.eof(); q.siguiente())
        r << q.texto(QStringLiteral("name"));
    return r;
}

bool creaTabla(const QString &carpeta, const QString &tabla, const QList<Columna> &columnas)
{
    if (existeTabla(carpeta, tabla))
        return false;
    QStringList defs;
    for (const Columna &c : columnas)
        defs << comillas(c.nombre) + ' ' + c.tipo;
    // Another workstation may make the same table between the check and
    // here (two closings opening one new year): that is not a failure.
    // IF NOT EXISTS also passes over a view or index of that name, which is
    // no table: that one is still a failure.
    Consulta q(carpeta, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(comillas(tabla), defs.join(QStringLiteral(", "))));
    q.ejecuta();
    if (!existeTabla(carpeta, tabla))
        throw ErrorBaseDatos(QStringLiteral("No se pudo crear la tabla %1 en %2: otro objeto de la base tiene su nombre.")
                                 .arg(tabla, QDir::toNativeSeparators(carpeta)));
    return true;
}

void borraTabla(const QString &carpeta, const QString &tabla)
{
    const QString real = existeTabla(carpeta, tabla) ? nombreRealTabla(carpeta, tabla) : QString();
    if (real.isEmpty())
        return;
    Consulta q(carpeta, QStringLiteral("DROP TABLE %1").arg(comillas(real)));
    q.ejecuta();
}

QStringList columnasTabla(const QString &carpeta, const QString &tabla)
{
    QStringList r;
    const QString real = existeTabla(carpeta, tabla) ? nombreRealTabla(carpeta, tabla) : QString();
    if (real.isEmpty())
        return r;
    Consulta q(carpeta, QStringLiteral("SELECT name FROM pragma_table_info(:t) ORDER BY cid"));
    q.param(QStringLiteral("t"), real);
    for (q.abre(); !q.eof(); q.siguiente())
        r << q.texto(QStringLiteral("name"));
    return r;
}

void copiaTabla(const QString &origen, const QString &destino, const QString &tabla)
{
    const QString real = nombreRealTabla(origen, tabla);
    if (real.isEmpty())
        throw ErrorBaseDatos(QStringLiteral("No existe la tabla %1 en %2").arg(tabla, origen));
    Consulta def(origen, QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=:n"));
    def.param(QStringLiteral("n"), real);
    def.abre();
    const QString crear = def.texto(QStringLiteral("sql"));
    def.cierra();

    Transaccion t(destino, {{QStringLiteral("origen_copia"), origen}});
    Consulta q(destino);
    const QString viejo = nombreRealTabla(destino, tabla);
    if (!viejo.isEmpty()) {
        q.sql(QStringLiteral("DROP TABLE main.%1").arg(comillas(viejo)));
        q.ejecuta();
    }
    q.sql(crear);
    q.ejecuta();
    q.sql(QStringLiteral("INSERT INTO main.%1 SELECT * FROM origen_copia.%1").arg(comillas(real)));
    q.ejecuta();
    t.confirma();
    Consulta d(destino, QStringLiteral("DETACH DATABASE origen_copia"));
    d.ejecuta();
}

// ---------------------------------------------------------------- transactions

Transaccion::Transaccion(const QString &carpeta, const QList<QPair<QString, QString>> &adjuntas)
{
    Consulta q(carpeta);
    for (const auto &a : adjuntas)
        q.adjunta(a.first, a.second);
    m_base = q.base();
    m_uso = UsoConexion(m_base.connectionName());
    m_carpeta = carpeta;
    QSqlQuery b(m_base);
    // IMMEDIATE takes the write lock at once, so two workstations cannot both
    // read and then fail half-way when upgrading to write.
    if (!b.exec(QStringLiteral("BEGIN IMMEDIATE")))
        falla(m_carpeta, QStringLiteral("No se pudo iniciar la transacción"), b.lastError());
    m_activa = true;
}

Transaccion::~Transaccion()
{
    if (m_activa) {
        try {
            deshace();
        } catch (...) {
        }
    }
}

void Transaccion::confirma()
{
    if (!m_activa)
        return;
    // A restore or deletion on another workstation moves the files away
    // without the engine's locks: a transaction begun before it would commit
    // into a file no one reads any more, and what it wrote would be lost
    // without a word.
    if (sqlite3 *h = manejador(m_base); h && archivoReemplazado(h)) {
        deshace();
        throw errorReemplazada(m_carpeta);
    }
    QSqlQuery c(m_base);
    if (!c.exec(QStringLiteral("COMMIT")))
        falla(m_carpeta, QStringLiteral("No se pudo confirmar la transacción"), c.lastError());
    m_activa = false;
}

void Transaccion::deshace()
{
    if (!m_activa)
        return;
    m_activa = false;
    QSqlQuery r(m_base);
    if (!r.exec(QStringLiteral("ROLLBACK")))
        falla(m_carpeta, QStringLiteral("No se pudo deshacer la transacción"), r.lastError());
}

// ---------------------------------------------------------------- snapshots

void instantanea(const QString &carpeta, const QString &archivoDestino)
{
    archivo::RevisaRuta(archivoDestino);
    QSqlDatabase base = conexion(carpeta);
    sqlite3 *origen = manejador(base);
    if (!origen)
        throw ErrorBaseDatos(QStringLiteral("No se pudo copiar la base de %1").arg(QDir::toNativeSeparators(carpeta)));
    QFile::remove(archivoDestino);
    sqlite3 *destino = nullptr;
    const auto sinArchivos = [&] {
        return ErrorBaseDatos(QStringLiteral("No se pudo copiar la base de datos %1: hay demasiados archivos abiertos en el equipo. "
                                             "Cierre otros programas e intente de nuevo.")
                                  .arg(QDir::toNativeSeparators(archivoBase(carpeta))),
                              {}, ErrorBaseDatos::Causa::DemasiadosArchivos);
    };
    if (sqlite3_open_v2(QFile::encodeName(archivoDestino).constData(), &destino,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const int sistema = destino ? sqlite3_system_errno(destino) : 0;
        sqlite3_close(destino);
        if (sistema == EMFILE || sistema == ENFILE || sinArchivosLibres())
            throw sinArchivos();
        throw ErrorBaseDatos(QStringLiteral("No se pudo crear %1").arg(QDir::toNativeSeparators(archivoDestino)));
    }
    sqlite3_busy_timeout(destino, 10000);
    sqlite3_backup *b = sqlite3_backup_init(destino, "main", origen, "main");
    int r = SQLITE_ERROR;
    if (b) {
        do {
            r = sqlite3_backup_step(b, -1);
            if (r == SQLITE_BUSY || r == SQLITE_LOCKED)
                sqlite3_sleep(50);
        } while (r == SQLITE_OK || r == SQLITE_BUSY || r == SQLITE_LOCKED);
        sqlite3_backup_finish(b);
    }
    // A write the copy's disk refused ends as an I/O error when the system
    // said "file too large" or "quota": a full disk for the clerk all the same.
    const int sistema = sqlite3_system_errno(destino);
    sqlite3_close(destino);
    if (r != SQLITE_DONE) {
        QFile::remove(archivoDestino);
        ErrorBaseDatos::Causa causa = causaDe(r);
        if ((r & 0xff) == SQLITE_IOERR && (sistema == ENOSPC || sistema == EFBIG
#ifdef EDQUOT
                                           || sistema == EDQUOT
#endif
                                           ))
            causa = ErrorBaseDatos::Causa::DiscoLleno;
        if (sistema == EMFILE || sistema == ENFILE)
            causa = ErrorBaseDatos::Causa::DemasiadosArchivos;
        const QString base = QDir::toNativeSeparators(archivoBase(carpeta));
        switch (causa) {
        case ErrorBaseDatos::Causa::Danada:
            throw ErrorBaseDatos(QStringLiteral("La base de datos %1 está dañada.").arg(base), {}, causa);
        case ErrorBaseDatos::Causa::DiscoLleno:
            throw ErrorBaseDatos(QStringLiteral("El disco está lleno: no se pudo copiar la base de datos %1 en %2.")
                                     .arg(base, QDir::toNativeSeparators(archivoDestino)),
                                 {}, causa);
        case ErrorBaseDatos::Causa::DemasiadosArchivos:
            throw sinArchivos();
        default:
            break;
        }
        throw ErrorBaseDatos(QStringLiteral("No se pudo copiar la base de %1").arg(QDir::toNativeSeparators(carpeta)));
    }
}

namespace {

// Whether the rollback journal `diario` is one SQLite would play back (its
// header's first byte set) and names the super-journal `nombre` in its
// closing record, which stands in the journal's last bytes.
bool diarioNombra(const QString &diario, const QByteArray &nombre)
{
    QFile f(diario);
    if (!f.open(QIODevice::ReadOnly))
        return QFileInfo::exists(diario);
    char primero = 0;
    if (f.read(&primero, 1) != 1 || primero == 0)
        return false;
    const qint64 cola = 16 + 8192;
    if (f.size() > cola)
        f.seek(f.size() - cola);
    return f.readAll().contains(nombre);
}

// Whether the super-journal `ruta` was nobody's and is gone now.
bool borraSuperdiarioSuelto(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 1024 * 1024)
        return false;
    // The journals of the transaction, each name ended by a zero byte.
    QList<QByteArray> diarios = f.readAll().split('\0');
    f.close();
    diarios.removeAll(QByteArray());
    const QByteArray sufijo = "-journal";
    // SQLite keeps paths as UTF-8 text, on every system.
    const auto ruta8 = [](const QByteArray &r) { return QString::fromUtf8(r); };
    // First the database it is named after: a transaction holds that one's
    // write lock from its start (BEGIN IMMEDIATE), before it has written a
    // single name into the super-journal. Each database once, however its
    // path is spelt: a second hold of it here would wait on the first.
    QList<QByteArray> bases;
    QStringList vistas;
    const auto agrega = [&](const QString &base) {
        // A name through a link of the data folder is no database this
        // program writes: taking it would undo a journal into what the link
        // names. The super-journal stays.
        try {
            archivo::RevisaRuta(base);
        } catch (const ErrorBaseDatos &) {
            return false;
        }
        const QString canonica = QFileInfo(base).canonicalFilePath();
        if (canonica.isEmpty())
            return false;
        if (!vistas.contains(canonica)) {
            vistas << canonica;
            bases << base.toUtf8();
        }
        return true;
    };
    bool libre = agrega(ruta.left(ruta.lastIndexOf(QStringLiteral("-mj"))));
    for (const QByteArray &diario : std::as_const(diarios))
        if (libre)
            libre = diario.endsWith(sufijo) && agrega(ruta8(diario.chopped(sufijo.size())));
    std::vector<sqlite3 *> tomadas;
    for (const QByteArray &base : std::as_const(bases)) {
        if (!libre)
            break;
        sqlite3 *h = nullptr;
        const int abierta = sqlite3_open_v2(base.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        if (abierta != SQLITE_OK) {
            sqlite3_close(h);
            libre = false;
            break;
        }
        tomadas.push_back(h);
        sqlite3_busy_timeout(h, 0);
        if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            libre = false;
            break;
        }
    }
    // Holding every one of them, what they had half-written is undone; a
    // journal still there was never made valid (its header unsynced) and is
    // read as nothing. Were one valid and naming this file, it would still
    // need it: it stays.
    if (libre)
        for (const QByteArray &diario : std::as_const(diarios))
            if (diarioNombra(ruta8(diario), QFileInfo(ruta).fileName().toUtf8()))
                libre = false;
    const bool borrado = libre && (QFile::remove(ruta) || !QFileInfo::exists(ruta));
    for (sqlite3 *h : tomadas) {
        if (!sqlite3_get_autocommit(h))
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    // Undoing a killed run's half-written journal removes the super-journal
    // too once no journal names it.
    return borrado || !QFileInfo::exists(ruta);
}

} // namespace

int BorraSuperdiariosSueltos(const QString &carpeta)
{
    static const QRegularExpression nombre(QLatin1Char('^') + QRegularExpression::escape(QString::fromLatin1(NombreArchivoBase))
                                           + QStringLiteral("-mj[0-9A-Fa-f]{6}9[0-9A-Fa-f]{2}$"));
    const QDir dir(carpeta);
    int n = 0;
    for (const QString &s : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (nombre.match(s).hasMatch() && borraSuperdiarioSuelto(dir.filePath(s)))
            ++n;
    return n;
}

std::optional<QStringList> tablasArchivoBase(const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray cabecera = f.read(100);
    const qint64 tamano = f.size();
    f.close();
    if (cabecera.size() < 100 || !cabecera.startsWith(QByteArray("SQLite format 3\0", 16)))
        return std::nullopt;
    const auto u8 = [&](int i) { return static_cast<quint32>(static_cast<unsigned char>(cabecera[i])); };
    const auto u32 = [&](int i) { return u8(i) << 24 | u8(i + 1) << 16 | u8(i + 2) << 8 | u8(i + 3); };
    const quint32 valorPagina = u8(16) << 8 | u8(17);
    const qint64 pagina = valorPagina == 1 ? 65536 : valorPagina;
    if (pagina < 512 || pagina > 65536 || (pagina & (pagina - 1)) != 0 || tamano % pagina != 0)
        return std::nullopt;
    // The page count of the header holds when its change counter is the one
    // it was written with; a file with fewer pages than it was cut short.
    if (u32(24) == u32(92) && u32(28) != 0 && static_cast<qint64>(u32(28)) * pagina > tamano)
        return std::nullopt;

    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return std::nullopt;
    }
    std::optional<QStringList> tablas;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char *t = sqlite3_column_text(st, 0);
        if (t && qstrcmp(reinterpret_cast<const char *>(t), "ok") == 0 && sqlite3_step(st) == SQLITE_DONE)
            tablas = QStringList();
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (tablas && sqlite3_prepare_v2(h, "select name from sqlite_master where type = 'table'", -1, &st, nullptr) == SQLITE_OK) {
        int r = SQLITE_ROW;
        while ((r = sqlite3_step(st)) == SQLITE_ROW)
            tablas->append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
        if (r != SQLITE_DONE)
            tablas.reset();
    } else {
        tablas.reset();
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return tablas;
}

bool revisaArchivoBase(const QString &archivo) { return tablasArchivoBase(archivo).has_value(); }

// ---------------------------------------------------------------- collation

QString claveOrdenEspanol(const QString &texto)
{
    QString r;
    r.reserve(texto.size() + 2);
    for (const QChar ch : texto) {
        const QChar u = ch.toUpper();
        // Most of a name is plain ASCII, which decomposes to itself: the
        // decomposition below allocates a string per letter, and a sort
        // calls this twice per comparison.
        if (u.unicode() < 0x80) {
            r += u;
            continue;
        }
        if (u == QChar(0x00D1)) {         // Ñ sorts after every N
            r += QLatin1Char('N');
            r += QChar(0xE000);
            continue;
        }
        const QString d = QString(u).normalized(QString::NormalizationForm_D);
        for (const QChar c : d)
            if (c.category() != QChar::Mark_NonSpacing)
                r += c;
    }
    return r;
}

int comparaEspanol(const QString &a, const QString &b)
{
    const int c = QString::compare(claveOrdenEspanol(a), claveOrdenEspanol(b), Qt::CaseSensitive);
    if (c != 0)
        return c < 0 ? -1 : 1;
    const int d = QString::compare(a, b, Qt::CaseSensitive);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

} // namespace db
