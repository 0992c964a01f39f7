#pragma once
// A company's backup and restore over the archive format (archivo_respaldo.h)
// and the data folder: the entry names as the format writes them, the
// mapping of a stored name back to a place in the company tree, the archive
// volumes as files, and a restore that never risks the company in place.

#include "closing/archivo_respaldo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <system_error>

namespace respaldo {

// "c:\korvanta\nomarix\" + the path below the data folder, "\" between
// parts, each name spelled as it is on the disk: a restore gives every file
// back under the name the program (or the clerk) gave it, whatever it is.
// (Earlier versions, as the Windows program, wrote the path in lower case.)
QString NombreEntrada(const QString &rutaBajoDatos);

// The place of a stored name in a company tree: the company code and the
// path below the company folder as the program spells it. The year and
// month folders and the files and folders the program writes and reads get
// its own spelling ("Periodo2004/Mes04/PreviRed.txt"), whatever the case
// the archive kept them in (earlier versions kept every name in lower
// case), so that a restored company is one the program reads; other names
// stay as stored. Everything up to the company part is dropped, whatever
// the root; below it, at most ProfundidadMaximaEntrada parts, each a plain name
// (no "..", ".", empty part, drive, device or control characters) and no
// journal file: nothing can land outside the company folder.
inline constexpr int ProfundidadMaximaEntrada = 8;
struct RutaEmpresa {
    QString codigo;
    QString relativa;   // a file's path, "/" between parts
};
std::optional<RutaEmpresa> MapeaEntrada(const QString &nombre);

// A text of the archive (title, file name: Windows-1252) as a QString.
QString TextoArchivo(const std::string &texto);

// DOS date and time of a moment in local time, and back; -1 when unavailable.
int32_t FechaDos(const QDateTime &momento);
QDateTime DesdeFechaDos(int32_t fecha);

// The automatic part of an archive's title: name + " [" + RUT + "], " + the
// date in the short date form of the program's regional settings
// (`formatoFecha`, "dd/MM/yyyy" when empty) and the time as "HH:mm:ss";
// any month or day name in Spanish.
QString TituloAutomatico(const QString &nombre, const QString &rut, const QDateTime &momento, const QString &formatoFecha);

// `ParteTitulo`: part 1 is the text before the first separator, any other
// part the text after it.
QString ParteTitulo(const QString &texto, const QString &separador, int parte);

// A disk figure of a no-room refusal: with one decimal in MB, or whole KB
// below 10 MB; what is needed rounded up and what is free rounded down, so
// that a refusal never shows the two equal.
QString TamanoDisco(qint64 bytes, bool haciaArriba);

// The file of volume n of an archive: the archive itself for 1, else its
// name with the extension replaced by "." + three digits.
QString ArchivoVolumen(const QString &archivo, int numero);

struct AvisosRespaldo {
    std::function<bool(const QString &archivo, int porcentaje)> progreso;   // false stops
    std::function<bool(int volumen)> pideVolumen;                          // false cancels
};

// Writes `archivos` (absolute paths below the data folder) into `archivo`
// and its volumes. Databases are archived from a snapshot of each, taken
// into a staging folder of the data folder (PrefijoEtapaRespaldo) that a
// killed run leaves to the next start, never to the system's temporary
// folder; a database never written (an empty file, or no tables) is left
// out, and so are SQLite's journals and super-journals. Refused before
// anything is written (`rechazado`, `motivo` in words), the archive it would
// replace keeping its bytes: a list that finds no file, copies that do not
// fit on the data folder's disk (how much is needed and where), a staging
// folder that cannot be made (which, and the system's reason), a database
// that is not whole (named), a file that cannot be copied (named, and why).
ResultadoRun RespaldaArchivos(const QStringList &archivos, const QString &archivo, const QString &titulo,
                              NivelCompresion nivel, int64_t maxSize, const AvisosRespaldo &avisos);

// `ExpandBackupEntry` over a list of patterns: the files they select, in
// pattern order, each once, never the archive `archivoRespaldo` itself. A
// pattern is a path whose last part is a mask (* and ?, letters in any case;
// "*.*" is every name); " /s" after it (in any case) also searches every
// folder below whose name matches the mask, with the same mask. Hidden
// files count; folders are searched in name order.
QStringList ExpandeEntradas(const QStringList &patrones, const QString &archivoRespaldo);

// The company backup's patterns: the whole company folder with its
// sub-folders, and the three tables the screens name (already inside it;
// listed once).
QStringList PatronesEmpresa(const QString &codigo);

// How `RestauraEnCarpeta` writes (the component's restore options).
struct OpcionesRestauracion {
    ModoRestauracion modo = ModoRestauracion::rmAll;
    // `RestoreFullPath`: below the folder with the stored path (its drive
    // dropped) instead of the bare file name.
    bool rutaCompleta = false;
    // `OnRestoreFile`: called for each stored file with its target path and
    // stored DOS date, and whether the mode would write it; may change both.
    std::function<void(QString &destino, int32_t fecha, bool &restaurar)> alRestaurar;
};

struct ResultadoCarpeta : ResultadoRun {
    QStringList restaurados;   // target paths written, in archive order
    QStringList rechazados;    // stored names that would leave the folder
};

// `TBackupFile.Restore` of any archive into `carpeta`, which must be given:
// a stored name is data, never a path of its own, so every file lands inside
// `carpeta` (a stored part that climbs, names a drive or a device, or a
// target the callback moves out, is not written and is listed as refused).
// A target whose folder cannot be made, or that cannot be written, is error 1.
ResultadoCarpeta RestauraEnCarpeta(const QString &archivo, const QString &carpeta, const OpcionesRestauracion &opciones,
                                   const AvisosRespaldo &avisos = {});

// Backs up company `codigo` into `archivo`. Refused as RespaldaArchivos is,
// and also when the company's own database is not there (another
// workstation deleted the company, or is restoring it), when a database
// of its tree is not the one of its folder (the archive a restore would
// refuse, in the same words), and when another whole-company run holds the
// company (cerrojo_empresa.h) past the wait. Only a folder the company
// never worked in may lack its database or hold one never written: the
// database of the month worked, of a closed month, of the month a closing
// carried the company into, and the year of each (as its Empresa.cfg
// records them) missing, empty or without tables refuses the backup,
// naming it. So does a file its restore would not take back (two names of
// files, or of folders, that differ only in case, a name MapeaEntrada
// refuses, a name with "\", which separates folders in an archive), naming
// the files or folders, and a link in the company's tree, to a file or a
// folder (the archive would hold what it points to, perhaps from outside
// the data folder). The program's own working files in the tree (the save
// journals a restore set aside, the list a restore writes) are never
// archived.
ResultadoRun RespaldaEmpresa(const QString &codigo, const QString &archivo, const QString &titulo,
                             NivelCompresion nivel, int64_t maxSize, const AvisosRespaldo &avisos);

// The title and the list of an archive (`ReadArchiveInfo`).
ResultadoLectura InformacionArchivo(const QString &archivo);

struct ResultadoRestauracion {
    bool ok = false;
    bool cancelado = false;
    int error = SinError;
    QString mensaje;        // why it was refused, when not an archive error;
                            // on success, where the replaced data went
    QString apartado;       // the folder the replaced company was set aside in
    QString codigoArchivo;  // the company the archive holds
    int archivos = 0;
};

// The working month (year, month) the Empresa.cfg of the company archive
// `archivo` records, read from the archive without writing anything; none
// when the archive cannot be read or holds no sound one.
std::optional<std::pair<int, int>> PeriodoDeRespaldo(const QString &archivo, const AvisosRespaldo &avisos = {});

// Restores the company archive `archivo` into company `destino` (the active
// one): afterwards the company is exactly what the archive holds, and the
// whole company as it stood (every year, month and file of it) is kept,
// never deleted nor merged into, in one folder beside it
// (empresas.h, ArchivoApartarRestauracion), named in the message and in
// `apartado`: `apartadoPropuesto` (the name the confirmation showed) while
// no other folder holds it, else a new one.
// Every entry is first written, whole, to a staging folder on the data
// folder's file system and checked; only then, connections closed, the
// live company folder is set aside and the staged one put in its place.
// A company folder that could not be moved whole (no permission to write
// in it) is refused before anything is written. So is an archive with a
// name that is a file and a folder at once, with two files or two folders
// whose names differ only in case (named, in those words), or a database that is not
// whole or not the one of its folder (the company's holds its contracts
// and settlements; a year's its annual records and loans; a month's its
// employees, or only the movements entered ahead for it), named in the
// message; an empty one is taken as never written, as if the archive
// lacked it. So is an archive that is not a whole company: without its
// Empresa.cfg, or without a database that Empresa.cfg says the company
// wrote (the company's, its working year's and month's, a closed month's
// and the one its closing carried it into), except the months after its
// working month, which archives of earlier versions lack. Journals in the
// archive are not written. An archive that carries the program's own
// working files (a save journal, the folder of those a restore set aside,
// a restore's list), or a name with "/", which no backup writes, is
// refused, naming it. An archive cut short or damaged is refused
// naming it and the stored file where it broke. The staged databases of an
// archive of an earlier version are brought to today's structure
// (actualiza_tablas.h) before the swap, and the message says so. An archive of another
// company is written over the active one.
// The company's lock (cerrojo_empresa.h) is held from the start to the swap:
// a closing, reopening, deletion or backup of it waits or is refused, and
// a restore that comes after a deletion of the company is refused, as is
// one while the tree an earlier restore replaced still waits to be set
// aside (named).
ResultadoRestauracion RestauraEmpresa(const QString &archivo, const QString &destino, const AvisosRespaldo &avisos,
                                      const QString &apartadoPropuesto = {});

// Tests: called before a restore moves a company tree (from, to); returning
// false makes the move fail as it does where the folder cannot be written.
// Empty in the program.
extern std::function<bool(const QString &desde, const QString &hacia)> PruebaMueveCarpeta;
// Tests: called before a backup or a restore makes its staging folder in
// the data folder; an error code makes the making fail with that reason, as
// the system would give it. Empty in the program.
extern std::function<std::error_code(const QString &carpeta)> PruebaCreaCarpetaTrabajo;
// Tests: the free bytes a backup or a restore finds on the disk of a
// folder, in place of the disk's own figure. Empty in the program.
extern std::function<qint64(const QString &carpeta)> PruebaEspacioLibre;

// The fund and insurer tables: "afp.db" and "isapre.db", each a database of
// one table, written from the data folder's `afp` and `isapre` as they are
// (one of them may have no rows yet); refused before anything is written
// when either table is missing or both have no rows.
ResultadoRun RespaldaAfpIsapre(const QString &archivo, const AvisosRespaldo &avisos = {});
// Replaces both tables in one transaction from an archive holding exactly
// those two files, each a whole database of its one table; refused when a
// table of the archive has no rows and the one it would replace has.
ResultadoRestauracion RecuperaAfpIsapre(const QString &archivo, const AvisosRespaldo &avisos = {});

} // namespace respaldo
