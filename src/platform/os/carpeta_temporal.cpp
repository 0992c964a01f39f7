/*
 * Makes temporary folders through QTemporaryDir and records each one made in a mutex-guarded set
 * of normalised paths. A recursive removal by the destructor or BorraCarpetaTemporal happens only
 * to a path in that set. BorraCarpetasTemporalesAntiguas does the reverse and removes only
 * matching folders outside the set, so it never takes a folder of this run.
 */
#include "platform/os/carpeta_temporal.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace os {

namespace {

// The folders this run made and has not removed: the only ones a
// recursive removal may touch.
QMutex &cerrojo()
{
    static QMutex m;
    return m;
}

// Holds paths as normaliza gives them; every lookup normalises the same way, or a recorded folder
// would go unrecognised.
QSet<QString> &hechas()
{
    static QSet<QString> s;
    return s;
}

// The folder the system names for temporary files. Qt answers an empty path
// for one that does not exist; the clerk is told the one that was asked for.
QString carpetaPedida()
{
    const QString base = QDir::tempPath();
    if (!base.isEmpty())
        return base;
    // Rebuilds the name asked for from TMPDIR, or /tmp when it is unset.
    const QString variable = qEnvironmentVariable("TMPDIR");
    return variable.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(variable);
}

QString normaliza(const QString &ruta) { return QDir::cleanPath(QFileInfo(ruta).absoluteFilePath()); }

bool esCarpetaReal(const QFileInfo &info) { return info.isDir() && !info.isSymLink(); }

bool esDelUsuario(const QFileInfo &info)
{
#ifdef Q_OS_UNIX
    return info.ownerId() == ::getuid();
#else
    Q_UNUSED(info);
    return true;   // the temporary folder is the user's own
#endif
}

} // namespace

QString SinCarpetaTemporal(const QString &donde)
{
    const QString carpeta = donde.isEmpty() ? carpetaPedida() : donde;
    const QFileInfo info(carpeta);
    QString causa;
    // The first check that fails names the cause; when all pass, the cause is the generic refusal.
    if (!info.exists())
        causa = QStringLiteral("la carpeta no existe");
    else if (!info.isDir())
        causa = QStringLiteral("no es una carpeta");
    else if (!info.isWritable())
        causa = QStringLiteral("la carpeta es de solo lectura o no tiene permiso para escribir en ella");
    else {
        const QStorageInfo disco(carpeta);
        // Disk figures count only when valid; a negative byte count means unknown, and under 64
        // KiB free counts as full.
        if (disco.isValid() && disco.isReadOnly())
            causa = QStringLiteral("la carpeta es de solo lectura o no tiene permiso para escribir en ella");
        else if (disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < 64 * 1024)
            causa = QStringLiteral("el disco está lleno");
        else
            causa = QStringLiteral("el sistema no lo permitió");
    }
    return QStringLiteral("No se pudo crear una carpeta temporal en ") + QDir::toNativeSeparators(carpeta)
           + QStringLiteral(": ") + causa + QStringLiteral(". No se grabó ni se borró ningún archivo.");
}

CarpetaTemporal::CarpetaTemporal(const QString &prefijo)
{
    // An empty base is the current folder: nothing is made there.
    const QString base = QDir::tempPath();
    // A relative base resolves against the current folder as well, so it is refused the same way.
    if (base.isEmpty() || QFileInfo(base).isRelative()) {
        m_motivo = SinCarpetaTemporal(carpetaPedida());
        return;
    }
    QTemporaryDir dir(QDir(base).filePath(prefijo + QStringLiteral("XXXXXX")));
    // An invalid QTemporaryDir has an empty path, which is the current
    // folder too: it is never handed on.
    if (!dir.isValid() || dir.path().isEmpty()) {
        m_motivo = SinCarpetaTemporal(base);
        return;
    }
    // Otherwise the QTemporaryDir would delete the folder as the constructor returns; removal is
    // left to the destructor or BorraCarpetaTemporal.
    dir.setAutoRemove(false);
    m_ruta = normaliza(dir.path());
    const QMutexLocker l(&cerrojo());
    hechas().insert(m_ruta);
}

CarpetaTemporal::~CarpetaTemporal()
{
    if (m_conservar || m_ruta.isEmpty())
        return;
    BorraCarpetaTemporal(m_ruta);
}

QString CarpetaTemporal::archivo(const QString &nombre) const
{
    if (m_ruta.isEmpty() || nombre.isEmpty())
        return {};
    return QDir(m_ruta).filePath(nombre);
}

bool BorraCarpetaTemporal(const QString &ruta)
{
    if (ruta.trimmed().isEmpty())
        return false;
    const QString r = normaliza(ruta);
    {
        const QMutexLocker l(&cerrojo());
        if (!hechas().contains(r))
            return false;
    }
    // A link put in the folder's place after it was recorded is not followed.
    if (!esCarpetaReal(QFileInfo(r)))
        return false;
    const bool borrada = QDir(r).removeRecursively();
    // After a failed removal the path stays recorded, so a later call may try again.
    if (borrada) {
        const QMutexLocker l(&cerrojo());
        hechas().remove(r);
    }
    return borrada;
}

int BorraCarpetasTemporalesAntiguas(const QString &prefijo, const QDateTime &antesDe)
{
    // The required prefix keeps the removal to this program's folders; a slash could reach into
    // another folder.
    if (!prefijo.startsWith(QLatin1String("nomarix-")) || prefijo.contains(QLatin1Char('/')))
        return 0;
    const QString base = QDir::tempPath();
    if (base.isEmpty() || !QFileInfo(base).isDir())
        return 0;
    const QString baseNormal = normaliza(base);
    int n = 0;
    const QFileInfoList carpetas = QDir(base).entryInfoList({prefijo + QLatin1Char('*')},
                                                            QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &c : carpetas) {
        const QString r = normaliza(c.absoluteFilePath());
        // Skips entries whose parent is not the base itself or whose name does not begin exactly
        // with the prefix.
        if (r.isEmpty() || normaliza(c.absolutePath()) != baseNormal || !c.fileName().startsWith(prefijo))
            continue;
        if (!esCarpetaReal(c) || !esDelUsuario(c) || c.lastModified() >= antesDe)
            continue;
        {
            const QMutexLocker l(&cerrojo());
            // Folders of this run are left to their own objects.
            if (hechas().contains(r))
                continue;
        }
        if (QDir(r).removeRecursively())
            ++n;
    }
    return n;
}

} // namespace os
