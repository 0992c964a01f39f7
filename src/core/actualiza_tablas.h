#pragma once
// Brings the tables of an older data tree up to the current structure.
//
// Every folder database records the schema version it was last brought to
// (table `version_esquema`). A folder below the current version is checked
// for what it lacks: tables that are missing, columns that are missing,
// columns that are obsolete, and the rows and lists older installations did
// not have. New folders are created at the current structure, so for them
// the check finds nothing and only the version is recorded. Each folder's
// changes run in one transaction, so a failure leaves that folder as it was.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace actualiza {

// 2: the settlement keeps its final pay, the instalments it set paid and the
// dates it replaced.
// 3: the INP summary's pension total (code 24) leaves the health total's
// boxes, where earlier versions seeded it.
// 4: the settlement keeps whole what its deletion gives back (FIN_DEVUELVE).
// 5: facts recorded where they are decided (whose loan and instalment, a month's own types).
inline constexpr int VersionEsquema = 5;

// The program's own version. From this one on, the data folder records the
// lowest version that may write it (its database's `version_programa`): the
// one before, which records table version 5 as this one does, wrote any
// folder without a word, and a folder one version has written by its rules
// must not be written by an older one that lacks them.
inline constexpr int VersionPrograma = 6;

// The words refusing this program the data folder: a later version marked
// it, or its mark is none a version writes (a text, several rows, a value
// out of range), which is refused rather than guessed at. Empty when this
// version may write it (no mark, or one of this or an earlier version).
// Only reads: a folder without a database is not given one.
QString VersionRechazada();
// Why this version may not take a database it did not write (a company
// archive's): it records a schema version later than VersionEsquema, or one
// no version writes (a text, a real number), or carries a program mark
// (version_programa) of a later version or an unreadable one. The words
// follow "la base de datos …"; empty when this version knows it. Only reads.
QString VersionDeBaseRechazada(const QString &carpeta);
// Records this version as the lowest that may write the data folder, in one
// transaction that reads the mark first: a later version's (or one it cannot
// read) is never lowered or replaced, and raises db::ErrorBaseDatos with
// VersionRechazada's words. Writes nothing when the folder already records
// this version.
void MarcaVersionPrograma();

enum class Nivel { Datos, Empresa, Periodo, Mes };

struct CarpetaDelArbol {
    QString ruta;
    Nivel nivel;
};

// The data folder and every company, year and month folder that exists
// (and holds a database), parents first.
QList<CarpetaDelArbol> CarpetasDelArbol();

// The tables every layout of a level has had: the current ones less those
// an upgrade creates (a company activated before `seccion` came lacks it
// until its next activation). What proves a folder's database is its own.
QStringList TablasDeSiempre(Nivel nivel);

// Once, for a year folder's loans stored before each recorded the
// employment it was granted in (`PRE_INGRESO` empty): the one the earlier
// version's pays and settlements took its instalments in
// (EmpleosDePrestamosAnteriores, the rule the instalments' marks are given
// by). A worker no month holds leaves his loans as they are. Inside the
// caller's transaction on the folder; gives how many loans it recorded.
int AsignaEmpleoPrestamos(const QString &carpetaPeriodo);

// Version recorded in a folder's database; 0 when none.
int VersionCarpeta(const QString &carpeta);
void RegistraVersion(const QString &carpeta, int version = VersionEsquema);
// For whoever makes a folder's database: true while it has no table (a new
// folder, or a database never written). The tables the program creates in
// it have the current structure, so the maker records the version with
// them (RegistraVersion) and no start needs to look at that folder again.
bool BaseSinTablas(const QString &carpeta);

// What a folder still lacks, one readable line per change ("personal: agrega
// PER_SECCION"); empty when it is at the current structure.
QStringList CambiosPendientes(const QString &carpeta, Nivel nivel);
// The same less the tables that are missing, which are created without
// asking: what the start asks the clerk about.
QStringList CambiosEnTablas(const QString &carpeta, Nivel nivel);
// Applies them in one transaction and records the version; returns how many
// changes ran.
int ActualizaCarpeta(const QString &carpeta, Nivel nivel);

// Version the whole tree was last brought to (kept in the data folder);
// while it is current, start-up looks only at each company's own database
// and those of the month it works in, which a workstation still running an
// earlier version may have made since, and of those only the ones whose
// file was written since a start last found it current. A restore brings the archive's
// databases up to date itself, before the company is put in place.
int VersionArbol();
// For whoever puts older folders back into the tree: the next start looks
// at every folder again.
void MarcaArbolPorRevisar();

// Progress of a long upgrade: percentage done and the folder being worked.
using AvanceActualizacion = std::function<void(int porcentaje, const QString &carpeta)>;

// Run once at start-up when the data folder has companies. Folders below
// the current version are checked; when some lack structure the clerk is
// asked, the tree is upgraded and the program must end (true). Declining
// also ends it, with nothing changed. False: nothing was due, go on.
bool ActualizaTablas(const AvanceActualizacion &avance = {});

// Highest company code of `empresas` in the data folder; 0 when none.
int UltimaEmpresa();

// The eighth income-tax bracket of a month's `fijos` (older tables have
// fewer than 124 columns): a copy of the month's database is kept first,
// then the five columns are added and filled. Works on the working month
// when no folder is given.
void ActualizaTablaFijos(const QString &carpetaMes = {});

// The lists written into the data folder's PreviRed.cfg.
QList<QPair<QString, QString>> CodigosCajaCCAF1();
QList<QPair<QString, QString>> ComunasINP();

} // namespace actualiza
