#pragma once
// Folder databases: every folder of the data tree holds one SQLite file,
// "tablas.sqlite", with that folder's tables. A query names its folder the way
// the old program named its database.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace db {

class Sentencia;

// Raised on any failure of the database layer; the message is fit to show:
// it says in plain words what happened to which data, never SQL. What a
// developer needs (the statement, the engine's own words) is in `detalle`.
class ErrorBaseDatos : public std::runtime_error {
public:
    // The kind of failure, for a caller that tells it in words of its own
    // (a backup names the file it could not copy and why).
    // Reemplazada: the files this run had open were replaced or removed
    // under it (another workstation restored or deleted the company).
    // DemasiadosArchivos: the system gave this run no more open files.
    // Enlace: the name leads through a link of the data folder, and nothing
    // was read or written through it (archivo::RevisaRuta).
    enum class Causa { Otra, DiscoLleno, Danada, Reemplazada, DemasiadosArchivos, Enlace };
    explicit ErrorBaseDatos(const QString &mensaje, const QString &detalleTecnico = {}, Causa queFue = Causa::Otra)
        : std::runtime_error(mensaje.toStdString()), texto(mensaje), detalle(detalleTecnico), causa(queFue) {}
    QString texto;
    QString detalle;
    Causa causa = Causa::Otra;
};

// Words for the clerk naming the data a folder holds ("la empresa 001, mes
// de abril de 2026"); the system installs it, the folder path is the default.
void fijaDescripcionCarpeta(std::function<QString(const QString &carpeta)> describe);
QString describeCarpeta(const QString &carpeta);

// The message for a failure of the database engine with result `codigo` on
// `carpeta`: a full disk, another workstation holding the data, a read-only
// folder, missing or damaged data each in plain words; other failures as
// `que` and the engine's `causa`.
QString mensajeFalla(int codigo, const QString &carpeta, const QString &que, const QString &causa);

// The refusal of a read or a write on `carpeta` whose database this run
// holds open was replaced or removed under it: another workstation restored
// or deleted the company. Causa::Reemplazada.
ErrorBaseDatos errorReemplazada(const QString &carpeta);

inline constexpr const char *NombreArchivoBase = "tablas.sqlite";

// Session name the connections carry ("" stand-alone, "Sesion_Remunera" in
// network mode); set once at start-up.
void fijaNombreSesion(const QString &nombre);
QString nombreSesion();

// Path of the SQLite file of a folder.
QString archivoBase(const QString &carpeta);

// Open connection of a folder for this thread (created on first use, with a
// busy timeout, DELETE journal and the Spanish collation "ESPANOL").
QSqlDatabase conexion(const QString &carpeta);

// Closes every connection this process opened (before a folder is removed or
// replaced by a restore).
void cierraConexiones();
// Closes the connections of one folder and of the folders below it.
void cierraConexionesBajo(const QString &carpeta);

// A run keeps at most this many databases open per thread: opening one more
// first closes the least recently used that nothing uses (no query or
// statement open on it, no transaction). A pass over hundreds of companies
// would otherwise hold every database it looked at, until the system gives
// no more files. Those in use are never closed, so the bound can be passed
// while they are. A database closed so is still held to the file it had:
// opened again, a file replaced under it meanwhile (another workstation
// restored or deleted the company) is refused as a connection kept open
// would have found it, until the company is selected again.
int limiteConexiones();
// How many databases this thread has open now.
int conexionesAbiertas();
// Closes the connections of one folder and of the folders below it that
// nothing uses now (those in use stay), as the bound above would: for a
// pass leaving a company, or the company left by activating another.
void sueltaConexionesBajo(const QString &carpeta);

// Whether the system refused a file to this run because it has, or the
// whole computer has, as many open files as it may (EMFILE, ENFILE): asked
// of the system right after such a refusal, so that it is named for what it
// is, not as a missing folder or a full disk.
bool sinArchivosLibres();

// Holds one use of a connection, by name, for as long as it lives; a
// connection with a use is never closed to keep the bound.
class UsoConexion {
public:
    UsoConexion() = default;
    explicit UsoConexion(const QString &nombre);
    ~UsoConexion();
    UsoConexion(const UsoConexion &o);
    UsoConexion &operator=(const UsoConexion &o);
    UsoConexion(UsoConexion &&o) noexcept;
    UsoConexion &operator=(UsoConexion &&o) noexcept;

private:
    QString m_nombre;
};

// The query object: folder, SQL text, named parameters (":v_rut"), open or
// execute, fields by name. Values are always bound, never pasted into SQL.
class Consulta {
public:
    explicit Consulta(const QString &carpeta);
    Consulta(const QString &carpeta, const QString &sql);
    ~Consulta();
    Consulta(Consulta &&) noexcept;
    Consulta &operator=(Consulta &&) noexcept;

    // Makes the tables of another folder reachable as "alias.tabla".
    void adjunta(const QString &alias, const QString &carpeta);

    void sql(const QString &texto);      // replaces the text
    void agrega(const QString &linea);   // appends a line, like SQL.Add
    void limpia();
    QString textoSql() const { return m_sql.join('\n'); }

    Consulta &param(const QString &nombre, const QVariant &valor);

    // Runs a SELECT and stands on its first row.
    void abre();
    // Runs a statement that returns no rows.
    void ejecuta();
    void cierra();

    bool eof() const { return !m_enFila; }
    bool vacia() const { return m_vacia; }
    void siguiente();
    int filasAfectadas() const;
    QVariant ultimoId() const;

    bool tieneCampo(const QString &campo) const;
    QVariant campo(const QString &campo) const;
    QString texto(const QString &campo) const;
    double numero(const QString &campo) const;
    long long entero(const QString &campo) const;
    QDate fecha(const QString &campo) const;
    bool logico(const QString &campo) const;
    QStringList campos() const;
    // Reading by position, for loops over many rows: look the position up
    // once with indiceCampo (-1 when the field is missing), then read valor.
    int indiceCampo(const QString &campo) const;
    QVariant valor(int indice) const;

    QSqlDatabase base() const { return m_base; }
    QString carpeta() const { return m_carpeta; }

private:
    void prepara();
    QString m_carpeta;
    QSqlDatabase m_base;
    // Declared after m_base and before the statements: released only once
    // they are.
    UsoConexion m_uso;
    QStringList m_sql;
    QList<QPair<QString, QVariant>> m_params;
    // Statements that change data run through the driver; a SELECT reads
    // straight from SQLite, converting only the values asked for.
    QSqlQuery m_q;
    std::unique_ptr<Sentencia> m_lectura;
    // The result's columns, taken once per run, and the positions of the
    // names asked for: loaders read the same fields on every row.
    QStringList m_nombres;
    mutable QHash<QString, int> m_indices;
    bool m_enFila = false;
    bool m_vacia = true;
};

// A column of a table as declared ("Char(10)", "Numeric(10,0)", "Date" ...).
struct Columna {
    QString nombre;
    QString tipo;
};

// A folder without its database file has no tables, unless this run holds
// that file open and it is gone from under it (another workstation restored
// or deleted the company): that is errorReemplazada, never "no table".
bool existeTabla(const QString &carpeta, const QString &tabla);
// Whether `tabla` is in schema `esquema` ("main" or an attached database's
// alias) of `q`'s connection, read through `q`: inside its transaction when
// one is open there. Leaves `q` closed.
bool existeTablaEn(Consulta &q, const QString &esquema, const QString &tabla);
// Creates the table when it is missing; returns whether it created it.
bool creaTabla(const QString &carpeta, const QString &tabla, const QList<Columna> &columnas);
void borraTabla(const QString &carpeta, const QString &tabla);
// Copies a table, structure and rows, into another folder, replacing it there.
void copiaTabla(const QString &origen, const QString &destino, const QString &tabla);
// Column names of a table in their declared order; empty when missing.
QStringList columnasTabla(const QString &carpeta, const QString &tabla);
// Actual name of a table (names match without regard to case); empty if missing.
QString nombreRealTabla(const QString &carpeta, const QString &tabla);
QStringList tablas(const QString &carpeta);

// While one lives, the connections this thread takes wait at most `ms` for
// another workstation's lock instead of the usual several seconds: for work
// that can be left for later when the data is busy (what the start finishes
// of an earlier run), so that it does not add its wait to the one the
// clerk's own work then makes before saying the data is in use.
class EsperaBreve {
public:
    explicit EsperaBreve(int ms);
    ~EsperaBreve();
    EsperaBreve(const EsperaBreve &) = delete;
    EsperaBreve &operator=(const EsperaBreve &) = delete;

private:
    int m_antes;
};

// One transaction over a folder and the folders attached to it: every query
// run on the folder's connection until confirma() belongs to it; a
// transaction destroyed without confirma() is undone, attached folders too.
class Transaccion {
public:
    // Folders to attach are given here: SQLite cannot attach inside a transaction.
    explicit Transaccion(const QString &carpeta,
                         const QList<QPair<QString, QString>> &adjuntas = {});
    ~Transaccion();
    Transaccion(const Transaccion &) = delete;
    Transaccion &operator=(const Transaccion &) = delete;

    void confirma();
    void deshace();
    bool activa() const { return m_activa; }

private:
    QSqlDatabase m_base;
    UsoConexion m_uso;
    QString m_carpeta;
    bool m_activa = false;
};

// A copy of a folder's database as it stands at one moment, taken through
// the folder's own connection with SQLite's backup interface (no second
// handle on the live file), written to a new file. A failure says its cause:
// the live file is not a whole database (Causa::Danada), or the copy found
// no room on its disk (Causa::DiscoLleno).
void instantanea(const QString &carpeta, const QString &archivoDestino);
// The tables of a database file that no connection of the program uses,
// when the file is a whole SQLite database: its header, a size of whole
// pages (no fewer than the header counts), a schema that reads and SQLite's
// quick check; nothing otherwise. SQLite alone takes a file shorter than its
// header (a cut one, an empty one) for an empty database and says "ok".
std::optional<QStringList> tablasArchivoBase(const QString &archivo);
// Whether tablasArchivoBase finds a whole database.
bool revisaArchivoBase(const QString &archivo);

// At start-up, in one folder: the super-journals SQLite left there
// ("tablas.sqlite-mj" and eight letters or digits) when a process writing
// several folders' databases in one transaction (a closing) was killed
// while committing. Such a file is removed only once it is known to be
// nobody's: every database it names is reached at its path and its write
// lock taken (a process still committing holds them all, so the file stays
// while it lives; taking them also undoes, as any reader would, what a
// killed one left half-written), and then no valid journal of those
// databases names it. A super-journal naming a database this computer
// cannot reach (another workstation's path) stays. Returns how many were
// removed.
int BorraSuperdiariosSueltos(const QString &carpeta);

// Sort key of the Spanish collation: accents ignored, case ignored, Ñ after N.
QString claveOrdenEspanol(const QString &texto);
int comparaEspanol(const QString &a, const QString &b);

} // namespace db
