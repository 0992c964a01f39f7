#pragma once
// The one way the program writes a file: whole or not at all.
//
// The bytes go to a temporary file beside the target; only when every byte
// is known to be on the disk (each write checked, then flushed, synced and
// the size compared) does the temporary file replace the target. On any
// failure the target keeps its old bytes, the temporary file is removed and
// the caller gets an ErrorEscritura whose text tells the clerk, in plain
// words, which file and why (a full disk, a read-only folder ...); a full
// disk is also its `causa`, for a caller that adds its own words. A network
// file system may report a full disk only when the data is synced or the
// file closed, which is why both are checked and not only the writes.
//
// The temporary file is named after the target with the program's own mark
// and six letters or digits ("Empresa.cfg.~nomarix-a1B2c3"), a name no
// person gives a file: what a killed write leaves can be told from the
// clerk's own copies ("Empresa.cfg.backup", "Empresa.cfg.240613").

#include "platform/db/consulta.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFile;

namespace archivo {

// What stands between the target's name and the six random characters.
inline constexpr const char *MarcaCopiaTemporal = ".~nomarix-";

// The target's name when `nombre` (a bare file name) is a temporary copy
// this program writes; empty otherwise.
QString ArchivoDeCopiaTemporal(const QString &nombre);

// A name inside the folder `raiz` that is in fact elsewhere: `ruta` itself,
// or a folder on the way down to it from `raiz`, is a link (or a junction);
// or, with none on the way, its real path (what lies above `raiz`
// resolved) leaves `raiz`'s. Writing it would write whatever the link
// names, another company's database or a file outside the data folder,
// and a copy of it would hold that file in its place. `enlace` is the link
// found (or `ruta`, for a real path outside), `destino` where it leads.
// Nothing for a plain name of `raiz`; a name that leaves `raiz` by its text
// ("..") gives itself.
struct Enlace {
    QString enlace;
    QString destino;
    bool carpeta = false;
};
std::optional<Enlace> EnlaceEnCamino(const QString &raiz, const QString &ruta);

// The rule of where the program may write, installed by the system: given a
// path about to be written (a file, a folder about to be made, a database
// about to be opened or attached), the words that refuse it, or nothing
// when it may be written. Every writer below asks it before it makes or
// changes anything: EscribeArchivo and ArchivoNuevo, an ini file's lock,
// every database connection and attach. Asked afresh at each write: a link
// put in a folder's place between two writes is seen by the second.
void FijaRevisionRuta(std::function<QString(const QString &ruta)> revisa);
// Raises ErrorEscritura in the rule's words when `ruta` may not be written.
void RevisaRuta(const QString &ruta);

// Derives from the database error so that every handler that shows a
// failed save to the clerk shows this one too.
class ErrorEscritura : public db::ErrorBaseDatos {
public:
    using db::ErrorBaseDatos::ErrorBaseDatos;
};

// Writes `datos` as the whole content of `ruta`.
void EscribeArchivo(const QString &ruta, const QByteArray &datos);

// Copies the file `origen` whole onto `destino` through EscribeArchivo.
void CopiaArchivo(const QString &origen, const QString &destino);

// A file written piece by piece (an archive, a PDF, a long export): a device
// for writers that take one (QPdfWriter, QTextStream); nothing replaces the
// target until confirma(). Destroyed without confirma(), the target is left
// as it was.
class ArchivoNuevo : public QIODevice {
public:
    explicit ArchivoNuevo(const QString &ruta);
    ~ArchivoNuevo() override;

    QString ruta() const { return m_ruta; }
    // Opens the temporary file; raises ErrorEscritura when it cannot.
    void abre();
    // Writes all of `datos` or raises ErrorEscritura.
    void escribe(const QByteArray &datos);
    // Flushes, syncs, checks the size and replaces the target.
    void confirma();
    // Drops what was written; the target stays as it was.
    void descarta();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *datos, qint64 largo) override;

private:
    [[noreturn]] void falla(const QString &causaQt);
    QString m_ruta;
    QString m_destino;    // the file replaced: the target, or the file a link names
    std::unique_ptr<QFile> m_archivo;   // the temporary copy
    qint64 m_escritos = 0;
    int m_errno = 0;
};

// Plain words for why a write to `ruta` failed, from the system's error
// number (0 when unknown) and the free space of its disk.
QString CausaFalla(const QString &ruta, int numeroError, qint64 bytesPendientes);

// Tests: called before each piece is written with the path and the bytes
// already written; returning false makes that write fail as a full disk
// does. Empty in the program.
extern std::function<bool(const QString &ruta, qint64 escritos, qint64 largo)> PruebaEscritura;

} // namespace archivo
