#pragma once
// The one way the program makes, uses and removes a temporary folder.
//
// A temporary folder that could not be made has no path, and an empty path
// is the folder the program was started from: a file written "into" it, or
// a recursive removal of it, lands in the clerk's own folder. So a folder is
// handed out only when it was really made, the clerk reads in plain words
// where it could not be made, and a recursive removal happens only to a
// folder this program made itself.
//
//     os::CarpetaTemporal carpeta;
//     if (!carpeta.valida()) {
//         AvisaError(carpeta.motivo());   // nothing written, nothing removed
//         return;
//     }
//     escribe(carpeta.archivo("Liquidaciones.xlsx"));
//     // the folder and its files go with `carpeta`

#include <QDateTime>
#include <QString>

namespace os {

class CarpetaTemporal {
public:
    // A private folder "<prefijo>XXXXXX" in the system's temporary folder
    // (QDir::tempPath(), which TMPDIR chooses).
    explicit CarpetaTemporal(const QString &prefijo = QStringLiteral("nomarix-"));
    // Removes the folder and what it holds, unless conserva() was called.
    ~CarpetaTemporal();
    CarpetaTemporal(const CarpetaTemporal &) = delete;
    CarpetaTemporal &operator=(const CarpetaTemporal &) = delete;

    bool valida() const { return !m_ruta.isEmpty(); }
    // Empty when the folder could not be made: never a stand-in.
    QString ruta() const { return m_ruta; }
    // The path of a file in the folder; empty when the folder could not be made.
    QString archivo(const QString &nombre) const;
    // Why the folder could not be made, for the clerk; empty when it was.
    QString motivo() const { return m_motivo; }
    // Leaves the folder in place when this object goes: another program
    // (the mail client) reads its files later.
    void conserva() { m_conservar = true; }

private:
    QString m_ruta;
    QString m_motivo;
    bool m_conservar = false;
};

// "No se pudo crear una carpeta temporal en <donde>: <why>." for the
// system's temporary folder, or for `donde` when given.
QString SinCarpetaTemporal(const QString &donde = QString());

// Removes a folder whole only when its path names a real folder (not a
// link) that a CarpetaTemporal of this run made; false, and nothing
// touched, for anything else (an empty path above all).
bool BorraCarpetaTemporal(const QString &ruta);

// Removes the folders "<prefijo>*" of this user in the system's temporary
// folder last changed before `antesDe` and not made in this run: files
// handed to another program by an earlier run, read by now. The prefix
// must start with "nomarix-". Returns how many went.
int BorraCarpetasTemporalesAntiguas(const QString &prefijo, const QDateTime &antesDe);

} // namespace os
