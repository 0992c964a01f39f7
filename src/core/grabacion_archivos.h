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
// journal goes, then the mark. A run killed anywhere leaves either no
// journal (nothing changed yet, or all done), or a journal whose mark the
// database holds (the rows and the files are new: the journal goes), or one
// whose mark it lacks (the rows are old: the files go back as they were).
// The next start finishes that (CompletaGrabacionesPendientes), and so does
// the next save over the same files, which holds their locks and may find a
// journal no live run holds.
//
// A file goes back only where it still holds what the cut save wrote: a
// value another run saved there since (another workstation, while this one
// was not restarted) stays.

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
    // `rutas`: every file the save may write, all inside the data folder;
    // their locks are taken here (a lock that cannot be taken raises
    // db::ErrorBaseDatos, holding nothing) and held until the end. A journal
    // of a save cut short over these same files is finished first.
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
    };

private:
    void cambia(const QString &ruta, const std::optional<QByteArray> &despues);
    void escribeDiario();
    void termina();
    QString m_carpetaBase;
    QString m_marca;
    QString m_diario;
    std::unique_ptr<ini::UnidadIni> m_unidad;
    std::vector<Archivo> m_archivos;
    bool m_confirmada = false;
};

// At start-up: every journal of the data folder that no live run holds is
// finished as above. A journal whose files another run holds now is left
// for later. Returns how many it finished.
int CompletaGrabacionesPendientes();
