#pragma once
// A save that writes rows of one folder's database and settings files
// beside them (the month's parameters and zona.cfg, the slips' cheques and
// Sobregiro.cfg), whole under a kill.
//
// The files cannot join the database's transaction. So they are written
// before its commit, under their locks (ini::UnidadIni), and before each of
// them is changed a journal in the data folder says what every file of the
// save held and will hold ("Grabacion-<mark>.pendiente"). The transaction
// adds the save's mark to a table of its own database: the commit that
// keeps the rows is the one that says the files stay. After the commit the
// journal is rewritten to say so, then the mark goes, then the journal. A
// run killed anywhere leaves either no journal (nothing changed yet, or all
// done), or a journal that says its commit happened or whose mark the
// database holds (the rows and the files are new: the journal and its mark
// go), or one whose mark it lacks (the rows are old: the files go back as
// they were); never a mark that no journal names.
// The next start finishes that (CompletaGrabacionesPendientes), and so does
// the next save over the same files, which holds their locks and may find a
// journal no live run holds, and so does every run that reads a company
// whole (CompletaGrabacionesDeEmpresa, through pendientes::CompletaEmpresa)
// or reads such files with their rows (LecturaConArchivos).
//
// A save of a company's files also holds the company's lock
// (pendientes::EscrituraEnPasos) from before its locks until its end, so a
// closing, a backup or a restore, which hold that lock, never run during
// it: they would copy its files written and its rows not yet committed.
//
// A file goes back only where it still holds what the cut save wrote: a
// value another run saved there since (another workstation, while this one
// was not restarted) stays.
//
// A file the save shares with every company (the data folder's
// Programa.cfg) is the exception: the journal says what it will hold, and
// it is written only after the commit (by the save, or by whoever finishes
// its journal once the commit is known). So a company whose database cannot
// be read holds no other company's reads of that file, and once it is
// restored (its journals set aside) the file holds what it held before the
// save, as the restored rows do.

#include "core/escrituras_pendientes.h"
#include "platform/ini/archivo_ini.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GrabacionConArchivos {
public:
    // `carpetaBase`: the folder whose transaction the files go with.
    // `rutas`: every file the save may write: settings files of the company
    // `carpetaBase` lies in, and the data folder's Programa.cfg (anything
    // else raises db::ErrorBaseDatos, holding nothing); their locks are taken here (a lock that cannot be taken raises
    // db::ErrorBaseDatos, holding nothing) and held until the end, after the
    // lock of every company whose folder holds `carpetaBase` or one of them
    // (ErrorEmpresaOcupada while a whole-company run keeps it). A journal
    // of a save cut short over these same files is finished first. A
    // `carpetaBase` that does not exist raises, holding nothing, the words
    // of a company another workstation deleted or restored.
    GrabacionConArchivos(const QString &carpetaBase, const QStringList &rutas);
    // Without confirma(): the files go back as they were, unless the mark is
    // in the database (the commit happened and only confirma() was missed).
    ~GrabacionConArchivos();
    GrabacionConArchivos(const GrabacionConArchivos &) = delete;
    GrabacionConArchivos &operator=(const GrabacionConArchivos &) = delete;

    // Reads the file, lets the caller change it and writes it whole, after
    // the journal says so. A change that leaves the bytes as they are
    // writes nothing.
    void modifica(const QString &ruta, const std::function<void(ini::ContenidoIni &)> &cambio);
    // Removes the file (nothing when it does not exist).
    void borra(const QString &ruta);
    // Inside the caller's write transaction on `carpetaBase`, after the last
    // file and before the commit: the mark that keeps the files with it.
    void anota();
    // After the commit: the journal and the mark go; the files stay.
    void confirma();

    struct Archivo {
        QString ruta;
        std::optional<QByteArray> antes;     // nothing: no file
        std::optional<QByteArray> despues;
        // A file of the data folder outside the save's company, which every
        // company reads (Programa.cfg): written only after the commit, so
        // that it waits for no company's database. A save cut short leaves
        // it as it was until its commit is known; a commit known writes it,
        // key by key where another run changed it since.
        bool compartido = false;
    };

private:
    void cambia(const QString &ruta, const std::optional<QByteArray> &despues);
    void escribeDiario(bool confirmada = false);
    void termina();
    QString m_carpetaBase;
    QString m_marca;
    QString m_diario;
    std::vector<std::unique_ptr<pendientes::EscrituraEnPasos>> m_empresas;
    std::unique_ptr<ini::UnidadIni> m_unidad;
    QStringList m_rutas;
    std::vector<Archivo> m_archivos;
    bool m_confirmada = false;
};

// At start-up: every journal of the data folder that no live run holds is
// finished as above. A journal whose files another run holds now is left
// for later. Returns how many it finished.
// A journal this program could not have written (its base in no company;
// a file that is neither a settings file of that company nor the data
// folder's Programa.cfg, such as another company's database; unreadable)
// is never played, by this or any other reader: the start renames it
// beside the others ("Grabacion-<marca>.apartado-AAAAMMDD-HHMMSS"), kept,
// and adds the words that name it and why to `apartados`, once. A journal
// finished whose file held neither what its save found nor what it wrote
// (another run changed it since, and keeps its values there) is named there
// too.
int CompletaGrabacionesPendientes(QStringList *apartados = nullptr);

// At start-up: the copies a run killed between writing a journal and putting
// it in place left in the data folder ("Grabacion-<marca>.pendiente" and
// the program's mark, ".~nomarix-a1B2c3"; nothing else, a clerk's copy
// neither). One that names its files goes when no run holds any of them
// (a journal is written only holding them); one cut while it was written
// goes once it is a minute old. Returns how many went.
int BorraCopiasDeDiarios();

// The finisher of company `codigo` (pendientes::CompletaEmpresa, whose
// caller holds the company's lock): every journal whose base or files lie
// in the company's folder is finished as above. One that cannot be finished
// now (its database cannot be read, or a run of an earlier version still
// holds its files) raises db::ErrorBaseDatos naming it, after the others.
void CompletaGrabacionesDeEmpresa(const QString &codigo);
// Whether the data folder holds a journal the above would finish for
// company `codigo`, seen by reading alone (pendientes::Indicio).
bool HayGrabacionesDeEmpresa(const QString &codigo);

// A restore replaces company `codigo` whole: the journals of its saves that
// could not be finished (its database damaged, its files held) go with the
// tree it sets aside, untouched, into that tree's folder
// CarpetaGrabacionesApartadas, and are never played over the restored
// company. `arbol`: the replaced tree, already moved off the company's
// place. `anota` is given their names before the first moves, for the
// restore to record where a start after a stop finds them (the only ones
// its undo gives back). Gives how many moved; raises db::ErrorBaseDatos
// naming the one that could not be moved (those moved stay in `arbol`, and
// the undo of the swap, DevuelveGrabacionesApartadas, puts them back).
// The folder is the program's own: no backup carries it, no restore takes
// it from an archive.
inline constexpr char CarpetaGrabacionesApartadas[] = "Grabaciones a medias";
int ApartaGrabacionesDeEmpresa(const QString &codigo, const QString &arbol,
                               const std::function<void(const QStringList &nombres)> &anota = {});
// The swap undone, the replaced tree `arbol` of company `codigo` back in its
// place: the journals its restore set aside, `nombres` (as anota gave
// them), go back into the data folder, whole, as they were, each only while
// it is a journal of that company by its writer's rule. Anything else the
// folder holds stays there, kept, never played. False when one could not
// (it stays in the tree, named by nothing).
bool DevuelveGrabacionesApartadas(const QString &arbol, const QString &codigo, const QStringList &nombres);

// Held by a run that reads rows together with settings files that a save
// writes beside them (the pay's month: the parameter row with zona.cfg,
// Semana.cfg and the company's Programa.cfg; the overdrafts of
// Sobregiro.cfg), from before its first read until its last: the locks of
// `rutas` are taken (so no save of them is between its files and its
// commit meanwhile) and a journal no live run holds over any of them is
// finished first (so no file of a save that never committed is read). A
// file whose folder does not exist or cannot be written in, or that this
// process's own save holds, takes no lock; a lock that cannot be taken, or
// a journal that cannot be finished now over one of `rutas` it may still
// put back, raises db::ErrorBaseDatos naming its company, why and what
// helps (a shared file is never one: it waits for no company).
class LecturaConArchivos {
public:
    explicit LecturaConArchivos(const QStringList &rutas);
    ~LecturaConArchivos();
    LecturaConArchivos(const LecturaConArchivos &) = delete;
    LecturaConArchivos &operator=(const LecturaConArchivos &) = delete;

private:
    std::unique_ptr<ini::UnidadIni> m_unidad;
};

// The rule of where the program writes, which every writer of files and
// databases asks (archivo::RevisaRuta): a name of the data folder that meets
// a link on the way down from the data folder (it, or a folder above it:
// a company's, a year's, a month's), or whose real path leaves the data
// folder, would write whatever the link names, another company's database
// or a file outside. Such a name is refused in words that name the link,
// where it leads and what to do; empty for any other name (those outside
// the data folder included). The data folder's own path may be a link.
QString EscrituraPorEnlace(const QString &ruta);
// What the clerk does about a link in the data folder: the last words of
// every refusal that names one.
QString QueHacerConEnlace();
