#pragma once
// Workstations that share the data folder: each registers itself and its
// company in REGUSERS.REG, reads who else is there, and leaves at exit. The
// workstation file "<COMPUTER>.Net" of the data folder holds how often the
// list is refreshed.

#include <QString>
#include <QStringList>
#include <functional>

namespace red {

// Refresh interval in seconds from [Entorno] "Intervalo_Refresco_Usuarios":
// a missing value becomes 10 and is written; 0 means no refresh.
int IntervaloRefresco(const QString &equipo);

// What the network bar shows after a refresh.
struct UsuariosConectados {
    QStringList nombres;   // sorted; this workstation's own ends with "¤"
    QString texto;         // count label
};

// Registers this workstation with the active company and lists all.
UsuariosConectados RefrescaRegistro();

// Count label for a number of [Reg_Users] lines.
QString TextoConectados(int lineas);
// Combo entries from the [Reg_Users] lines ("NAME=NAME").
QStringList NombresDeLineas(const QStringList &lineas, const QString &propio);

// "Empresa: ..." for the entry chosen in the list (a final "¤" is dropped);
// empty when the entry is empty.
QString TextoEmpresaDe(const QString &entrada);

// Removes this workstation from [Reg_Users]; its own section stays.
void QuitaUsuarioRed();

// At the start of a network session: removes what an ini write of this
// computer left when it ended abnormally (ini::BorraRestos: the lock
// "<file>.cfg.lock" of a process that is gone, the copy named by the
// program's mark), in the data folder and this workstation's private "Temp"
// folder. A lock still held by a live process or by another computer stays,
// whatever its age, and so does every other file; no database or journal
// file is ever touched. Returns how many were removed.
int VerificaIntegridadRed(const std::function<void(int paso)> &avance = {});

// The workstation file's network parameters ("*" = not set).
struct ParametrosRed {
    QString servidor = QStringLiteral("*");    // [Generales] "NET_Control_File"
    QString paso = QStringLiteral("*");        // [Generales] "NET_Private_Dir"
    int intervalo = 10;                         // [Entorno] "Intervalo_Refresco_Usuarios"
};
// Reads them; a missing or negative interval shows as 10 and 10 is written.
// Intervalo stored is what the file held before (-1 when missing).
ParametrosRed LeeParametrosRed(const QString &equipo, int *intervaloGuardado = nullptr);
void GrabaParametrosRed(const QString &equipo, const ParametrosRed &p);

// Installations of the program reachable from this machine: below each
// given folder (the mounted network file systems when none are given), the
// folders "Nomarix" and "Korvanta/Nomarix" that hold the program or its
// data.
QStringList CarpetasDeRed();
QStringList BuscaInstalaciones(const QStringList &raices = CarpetasDeRed());

// The private folder of this workstation in an installation, created when
// missing: installation + "/" + computer + "/Temp".
QString PreparaCarpetaPaso(const QString &instalacion, const QString &equipo);

} // namespace red
