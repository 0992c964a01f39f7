#pragma once
// Operating-system services the Windows program took from Windows itself:
// the fixed installation folder, the network-folder test, and the regional
// settings store. Nothing here changes the machine's own settings.

#include <QString>
#include <functional>

namespace os {

// The fixed installation folder ("C:\Korvanta\Nomarix\" on Windows): the
// user's data location + "Korvanta/Nomarix/"; always ends with "/".
QString CarpetaInstalacionFija();

// The folder the user's own files go to: the documents folder, or the home
// folder where the desktop has none. Nothing is created here; a routine
// that writes into it makes it when missing.
QString CarpetaDocumentos();

// Kind of file system a folder lies on, as far as the network test needs it.
enum class TipoSistemaArchivos { Local, Red, Desconocido };
using SondaSistemaArchivos = std::function<TipoSistemaArchivos(const QString &carpeta)>;

// The file system of a folder, read from the mount table.
TipoSistemaArchivos SistemaArchivosDe(const QString &carpeta);

// Whether the program works in network mode from this data folder.
// On Windows the old rule: a drive letter after "C" (compared as written, so a
// lower-case "c" counts as after) or a UNC path. Elsewhere: the folder lies on
// a network file system (NFS, SMB/CIFS, sshfs ...). The probe is injectable
// so both branches are testable anywhere.
bool EsCarpetaDeRedWindows(const QString &carpeta);
bool EsCarpetaDeRed(const QString &carpeta, const SondaSistemaArchivos &sonda = SistemaArchivosDe);

// Stand-in for the user's "Control Panel\International" registry key: a
// per-user settings file, seeded from the system locale the first time.
struct ConfigRegional {
    QString sDate;
    QString sShortDate;
    QString sDecimal;
    QString sThousand;
};
QString ArchivoConfigRegional();
ConfigRegional LeeConfigRegional();
void EscribeConfigRegional(const ConfigRegional &valores);
// The values the program needs.
ConfigRegional ConfigRegionalRequerida();
bool ConfigRegionalCorrecta(const ConfigRegional &valores);

// Removes the database engine's trace file that the Windows program left
// at "c:\sql.log"; there is no such file elsewhere.
void BorraRegistroSql();


// Whether a folder lies on removable media (a USB stick, a card, a
// diskette): the place where a backup is offered in diskette-sized volumes.
bool EsMedioExtraible(const QString &carpeta);

} // namespace os
