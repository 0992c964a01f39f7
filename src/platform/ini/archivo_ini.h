#pragma once
// Ini files read and written the way Windows private-profile files are:
// section and key names match without regard to case, values are kept as
// written, Booleans are "1"/"0" read as integer non-zero, reals use ".", a
// missing file or key gives the caller's default. Sections and keys keep
// their file order, because several lists use the keys themselves as data.
// Every access reads the file; every write replaces it whole and atomically
// under a lock file, so two workstations never interleave their writes.
// A file that exists but cannot be read (no permission, a folder, a line
// longer than LargoMaximoLinea) raises db::ErrorBaseDatos, and so does a
// name or value that would change the file's structure (a line break, a key
// starting with "[" or ";" or holding "=", a section holding "]").

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLockFile>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ini {

// Longest line a file may have; a longer one makes the file unreadable.
inline constexpr int LargoMaximoLinea = 64 * 1024;
// Why `bytes` are no ini text as this program writes it and reads it back:
// a line longer than LargoMaximoLinea (which the reader refuses), or bytes
// no text holds (NUL, or a control character other than tab, line feed and
// carriage return: a database, a binary file). Empty when they are, in
// words that follow a file's name ("tiene una línea de más de 64 KB").
QString TextoNoIni(const QByteArray &bytes);
// How long a write waits for another workstation's lock (tests shorten it).
extern int EsperaCerrojoMs;
// Told the path of every file read, each time it is read (tests count the
// reads of one file); none by default.
extern std::function<void(const QString &ruta)> AlLeer;
// A lock file that is still empty this long after it was made belongs to a
// program that died between creating and filling it, unless a live process
// still holds the system's lock on it (a holder stopped between the two).
inline constexpr int CerrojoVacioAbandonadoMs = 2000;

// Takes `cerrojo` within `esperaMs`, as QLockFile::tryLock does, but also
// over a lock file left empty that no live process holds (see above), which
// QLockFile alone would only take once its stale time has passed.
bool TomaCerrojo(QLockFile &cerrojo, const QString &rutaCerrojo, int esperaMs);

// Who holds a lock whose file names the computer `equipo`, as the words
// that refuse a run say it (`alComienzo`: capitalised, to begin them):
// "el equipo PC-2"; "otra ventana del programa en este equipo" when the
// computer is this one (a lock is taken again freely inside one run, so
// its holder is another run here); "otro equipo" when the file names none.
QString QuienTieneCerrojo(const QString &equipo, bool alComienzo = false);

// Who changed shared data under a window, in the same words, where nothing
// names the other party: a saved row or a closed month carries no computer,
// and the other party may as well be a second window on this one. "otra
// ventana del programa, en este equipo o en otro".
QString QuienCambioDatos(bool alComienzo = false);

// At start-up, in one folder: what a run killed while writing an ini file
// ("*.cfg", "*.ini", "*.reg") left there. Its temporary copy (named by
// archivo::EscribeArchivo with the program's own mark, "<file>.~nomarix-"
// and six letters or digits) goes when the file's lock is free (no
// workstation is writing the file), and the lock ("<file>.lock") goes when
// it is free by the rule below. A lock is stale only when its holder was a
// process of this computer that is gone (or the computer restarted since),
// or when it was left empty (CerrojoVacioAbandonadoMs): a lock of another
// computer is never judged by its age here, since its holder may be at work
// however old its file; a write that needs it takes it over after its own
// wait; an empty lock goes when no process holds the system's lock on it
// and it is older than CerrojoVacioAbandonadoMs. Every other name stays, a
// copy the clerk made of a settings file too ("Empresa.cfg.backup",
// "Empresa.cfg.240613"). Returns how many files it removed.
// The lock of a lock ("<file>.lock.rmlock") that QLockFile makes while it
// removes a stale lock, and that a run killed at that moment leaves, goes
// here too, by the same rule of its own.
int BorraRestos(const QString &carpeta);

// That lock of a lock at `ruta`, removed when it is free by the rule above
// (taken and let go); true when it went.
bool BorraCerrojoDeBorrado(const QString &ruta);
// A lock file at `ruta` left empty, removed when no process holds the
// system's lock on it and it is old enough (the rule above); true
// when it went. For the start-up's sweep of other locks of the program.
bool BorraCerrojoVacio(const QString &ruta);

// The parsed content of one file, in file order.
class ContenidoIni {
public:
    struct Seccion {
        QString nombre;
        QList<QPair<QString, QString>> claves;
    };

    static ContenidoIni desdeTexto(const QString &texto);
    QString comoTexto() const;

    QStringList secciones() const;
    bool existeSeccion(const QString &seccion) const;
    bool existeClave(const QString &seccion, const QString &clave) const;
    QStringList claves(const QString &seccion) const;
    // "clave=valor" lines of a section, in file order.
    QStringList lineas(const QString &seccion) const;
    QString valor(const QString &seccion, const QString &clave, const QString &porDefecto, bool *existe = nullptr) const;
    // Read as ArchivoIni::leeEntero and leeLogico read them.
    int entero(const QString &seccion, const QString &clave, int porDefecto = 0) const;
    bool logico(const QString &seccion, const QString &clave, bool porDefecto = false) const;

    void fija(const QString &seccion, const QString &clave, const QString &valor);
    void borraClave(const QString &seccion, const QString &clave);
    void borraSeccion(const QString &seccion);

private:
    // A section as kept: its keys in file order, each found by its name
    // folded to one case, so that a file of many keys is read and written
    // in time that grows with its size. A key or section removed leaves a
    // hole in the order (a later one of the same name goes at the end, as
    // a new one does).
    struct Clave {
        QString nombre;
        QString valor;
        bool borrada = false;
    };
    struct Guardada {
        QString nombre;
        std::vector<Clave> claves;
        QHash<QString, qsizetype> donde;
        bool borrada = false;
    };
    Guardada *busca(const QString &seccion);
    const Guardada *busca(const QString &seccion) const;
    const Clave *buscaClave(const QString &seccion, const QString &clave) const;
    std::vector<Guardada> m_secciones;
    QHash<QString, qsizetype> m_donde;
};

class ArchivoIni {
public:
    explicit ArchivoIni(const QString &ruta);
    QString ruta() const { return m_ruta; }
    bool existe() const;

    QString leeTexto(const QString &seccion, const QString &clave, const QString &porDefecto = {}) const;
    int leeEntero(const QString &seccion, const QString &clave, int porDefecto = 0) const;
    bool leeLogico(const QString &seccion, const QString &clave, bool porDefecto = false) const;
    double leeReal(const QString &seccion, const QString &clave, double porDefecto = 0.0) const;

    void escribeTexto(const QString &seccion, const QString &clave, const QString &valor);
    void escribeEntero(const QString &seccion, const QString &clave, long long valor);
    void escribeLogico(const QString &seccion, const QString &clave, bool valor);
    void escribeReal(const QString &seccion, const QString &clave, double valor);

    bool existeSeccion(const QString &seccion) const;
    bool existeClave(const QString &seccion, const QString &clave) const;
    QStringList secciones() const;
    QStringList claves(const QString &seccion) const;
    QStringList lineas(const QString &seccion) const;
    void borraClave(const QString &seccion, const QString &clave);
    void borraSeccion(const QString &seccion);

    // Reads, lets the caller change, and writes back under one lock: several
    // keys change together and no other writer slips in between.
    void modifica(const std::function<void(ContenidoIni &)> &cambio);
    ContenidoIni lee() const;

    // Real numbers as the old program wrote them: "." and no needless zeros.
    static QString textoReal(double valor);

private:
    QString m_ruta;
};

// Several ini files changed as one unit with the caller's other writes (a
// database transaction that must not leave them from another save): the
// lock of every file is taken first, always in the same order so that two
// units never wait on each other, and held until the unit ends. Each change
// is written whole at once; a unit that ends without confirma() (the
// caller's commit failed, a later write failed) puts every file it changed
// back as it was: its old bytes, or no file. A file of the unit must not be
// written through ArchivoIni meanwhile: its lock is taken.
class UnidadIni {
public:
    // Raises db::ErrorBaseDatos, holding nothing, when a lock cannot be taken.
    explicit UnidadIni(const QStringList &rutas);
    ~UnidadIni();
    UnidadIni(const UnidadIni &) = delete;
    UnidadIni &operator=(const UnidadIni &) = delete;

    // Reads the file, lets the caller change it and writes it whole.
    void modifica(const QString &ruta, const std::function<void(ContenidoIni &)> &cambio);
    // Writes `datos` as the file's whole content.
    void escribe(const QString &ruta, const QByteArray &datos);
    // Removes the file (nothing when it does not exist).
    void borra(const QString &ruta);
    // The files stay as written.
    void confirma();

private:
    struct Archivo;
    Archivo &busca(const QString &ruta);
    void recuerda(Archivo &a);
    void deshace();
    std::vector<std::unique_ptr<Archivo>> m_archivos;
    bool m_confirmada = false;
};

} // namespace ini
