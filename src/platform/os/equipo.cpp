#include "platform/os/equipo.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>

namespace equipo {

namespace {

std::optional<QString> nombreDelSistema()
{
    return QSysInfo::machineHostName();
}

SondaNombre &sondaActual()
{
    static SondaNombre s = nombreDelSistema;
    return s;
}

} // namespace

void fijaSondaNombre(SondaNombre sonda)
{
    sondaActual() = sonda ? std::move(sonda) : SondaNombre(nombreDelSistema);
}

} // namespace equipo

QString NombreEquipo()
{
    const std::optional<QString> nombre = equipo::sondaActual()();
    if (!nombre)
        throw equipo::ErrorEquipo(QStringLiteral("Nombre de Equipo no encontrado"));
    const QString n = nombre->trimmed().toUpper();
    if (n.isEmpty())
        return QStringLiteral("*");
    // The name becomes a file name ("<name>.Net") and an ini section and
    // key: only the characters a host name may hold, so that it can reach
    // neither another folder nor another key.
    static const QRegularExpression valido(QStringLiteral("^[\\p{L}\\p{N}][\\p{L}\\p{N}_-]*(\\.[\\p{L}\\p{N}_-]+)*$"));
    if (n.size() > 253 || !valido.match(n).hasMatch())
        throw equipo::ErrorEquipo(QStringLiteral("Nombre de Equipo no válido: \"") + n + QStringLiteral("\""));
    return n;
}

int EspacioDisco(const QString &Unidad)
{
    const QFileInfo raiz(Unidad);
    if (!raiz.isDir() || !raiz.isReadable())
        return -1;
    const QStorageInfo medio(raiz.absoluteFilePath());
    if (!medio.isValid() || !medio.isReady())
        return -1;
    // Free space equal to total space was the old test of an empty diskette;
    // file systems here keep their own bookkeeping in that space, so an empty
    // medium is one whose folder lists nothing but what the file system
    // itself puts there.
    QDir dir(raiz.absoluteFilePath());
    const QStringList entradas = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int cuenta = 0;
    for (const QString &e : entradas)
        if (e != QLatin1String("lost+found") && e != QLatin1String("System Volume Information"))
            ++cuenta;
    return cuenta;
}
