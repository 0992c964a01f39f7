#pragma once
// The one lock of a company that every run over the whole company holds from
// its first read to its last write: the month closing (of one company or of
// every company, one company at a time), the restore and the backup of the
// company, reopening an earlier month and its way back, and the deletion of
// the company. Each of them reads Empresa.cfg and the month tree and then
// rewrites them (or copies them whole); two of them interleaved leave a
// company that neither would (a restore retiring the tree a closing is
// writing in, the closing's last Empresa.cfg write landing in the restored
// one). With the lock the second waits its turn, a little, and is then
// refused in words that name the workstation (or say it is another run of
// the program on this one) and what it is doing, whatever the
// workstations' names and whether the program works in network mode.
//
// The lock is a lock file of the ini layer's kind (ini::TomaCerrojo) beside
// the company folder, "<data folder>/EmpresaNNN.lock", not inside it: a
// restore replaces the folder whole. Its time is renewed while it is held,
// so another computer takes it over only when its holder has given no sign
// for VigenciaCerrojoEmpresaMs; a lock of a process of this computer that
// is gone is taken over at once. What the holder is doing is written beside
// it ("EmpresaNNN.trabajo") for the words of the one that waits; both go when
// the lock is let go.
//
// The holder's renewal looks first whether the file is still its own (by
// who it names, not by its age): a file removed by hand, or made again by
// another run meanwhile, is never renewed, and the holder learns it has lost
// the company (CompruebaTenencia). A file that is there but cannot be read
// at that moment is read again before anything is decided, and a renewal
// that still cannot read it waits for the next one: a passing read error
// of a network disk does not take the company from its run.
//
// Inside one process the lock is taken again freely (a closing that finds
// its month closed finishes what the other closing left, under the same
// lock); it is let go when the outermost holder ends.

#include "platform/db/consulta.h"

#include <QString>
#include <functional>
#include <memory>

// What a whole-company run is doing, for the words of the one that waits.
enum class TrabajoEmpresa {
    Cierre,        // the month closing, also of a reopened month and of every company
    Recuperacion,  // a restore of a company archive
    Respaldo,      // a backup of the company
    Reapertura,    // reopening an earlier closed month
    Vuelta,        // "Volver al Mes Actual": the reopened month closed again
    Eliminacion,   // the company's deletion
    Inicio,        // the start-up finishing what a stopped run left
    Grabacion,     // a save written in steps, or of rows and files beside them (pendientes::EscrituraEnPasos)
};

// The company is held by another run: the text names the workstation and
// what it is doing. A database error, so that every screen that shows a
// failed run shows this one too.
class ErrorEmpresaOcupada : public db::ErrorBaseDatos {
public:
    using db::ErrorBaseDatos::ErrorBaseDatos;
};

// How long a run waits for another one to end before it is refused (tests
// shorten it): as long as a locked database is waited for.
extern int EsperaCerrojoEmpresaMs;
// Tests: asked before each look of a run at the lock file it holds; false
// makes that read fail as a file that cannot be read at that moment does.
// Empty in the program.
extern std::function<bool()> PruebaLecturaCerrojo;
// A lock of another computer whose time has not been renewed for this long
// belongs to a run that stopped there; it is renewed about every tenth of it.
inline constexpr int VigenciaCerrojoEmpresaMs = 60 * 1000;

class CerrojoEmpresa {
public:
    // Takes the lock of company `codigo` (three digits) within
    // EsperaCerrojoEmpresaMs; raises ErrorEmpresaOcupada, holding nothing,
    // when another run keeps it, and db::ErrorBaseDatos when the lock file
    // cannot be made (a read-only data folder).
    CerrojoEmpresa(const QString &codigo, TrabajoEmpresa trabajo);
    // Takes it only when it is free now (the start-up, which leaves a busy
    // company for a later start); nullptr otherwise.
    static std::unique_ptr<CerrojoEmpresa> siEstaLibre(const QString &codigo, TrabajoEmpresa trabajo);
    ~CerrojoEmpresa();
    CerrojoEmpresa(const CerrojoEmpresa &) = delete;
    CerrojoEmpresa &operator=(const CerrojoEmpresa &) = delete;

    // The lock file of a company.
    static QString ruta(const QString &codigo);

    // Before the last writes of a run that holds company `codigo`: raises
    // ErrorEmpresaOcupada, in words that say why, when this process no
    // longer holds it, that is, when the lock file is not the one it made
    // (removed by hand while the run worked, and perhaps taken by another
    // run since). Whatever the run wrote until then is its own; it writes
    // nothing more.
    static void CompruebaTenencia(const QString &codigo);

    // At start-up, in the data folder: what a run killed while it held a
    // company left beside the lock, the words of what it was doing
    // ("EmpresaNNN.trabajo") and the copy that writing them makes
    // ("EmpresaNNN.trabajo.~nomarix-a1B2c3"); only of a company that no
    // live run holds now; the lock of the lock a run killed while it
    // removed a stale one left ("EmpresaNNN.lock.rmlock"), when free; and a
    // lock a run killed as it made it left empty ("EmpresaNNN.lock"), when
    // no process holds the system's lock on it (ini::BorraCerrojoVacio).
    // Returns how many files it removed.
    static int BorraRestos();

private:
    CerrojoEmpresa() = default;
    // False only with `siLibre`, when another run holds it.
    bool toma(const QString &codigo, TrabajoEmpresa trabajo, int esperaMs, bool siLibre);
    QString m_ruta;
};
