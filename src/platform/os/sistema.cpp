/*
 * Finds the program's folders, tells network and removable storage apart, and keeps the regional
 * settings in a per-user INI file. Folder lookups fall back to the home folder when Qt's standard
 * paths give none. EsCarpetaDeRed chooses at compile time between the drive-letter test on Windows
 * and the injected file-system probe elsewhere. On the first call, when the section is missing,
 * LeeConfigRegional seeds the file through EscribeConfigRegional; later calls read the four keys
 * back. ConfigRegionalCorrecta compares what was read against the values of
 * ConfigRegionalRequerida.
 */
#include "platform/os/sistema.h"

#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QStorageInfo>

namespace os {

QString CarpetaInstalacionFija()
{
    // Qt returns an empty string when it finds no writable location; the home folder then takes
    // its place.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("Korvanta/Nomarix")) + '/';
}

QString CarpetaDocumentos()
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documentos.isEmpty() ? QDir::homePath() : documentos;
}

TipoSistemaArchivos SistemaArchivosDe(const QString &carpeta)
{
    const QStorageInfo info(carpeta);
    if (!info.isValid())
        return TipoSistemaArchivos::Desconocido;
    // Lowered so that "NFS4" and "nfs4" compare alike; any type not listed, including an empty
    // one, counts as Local.
    const QString tipo = QString::fromLatin1(info.fileSystemType()).toLower();
    static const QStringList red = {QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                    QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"),
                                    QStringLiteral("9p"), QStringLiteral("afs"), QStringLiteral("ceph"),
                                    QStringLiteral("glusterfs"), QStringLiteral("davfs"), QStringLiteral("fuse.davfs")};
    if (red.contains(tipo))
        return TipoSistemaArchivos::Red;
    return TipoSistemaArchivos::Local;
}

bool EsCarpetaDeRedWindows(const QString &carpeta)
{
    // Both slash styles of a UNC path: "\\\\server\\share" and "//server/share".
    if (carpeta.startsWith(QLatin1String("\\\\")) || carpeta.startsWith(QLatin1String("//")))
        return true;
    // Character order, as the old rule compared it: "D".."Z" and every
    // lower-case letter (a lower-case "c" too) come after "C".
    return !carpeta.isEmpty() && carpeta.at(0) > QLatin1Char('C');
}

bool EsCarpetaDeRed(const QString &carpeta, const SondaSistemaArchivos &sonda)
{
#ifdef Q_OS_WIN
    Q_UNUSED(sonda);
    // The probe is ignored on Windows; the path gets backslashes before the test.
    return EsCarpetaDeRedWindows(QDir::toNativeSeparators(carpeta));
#else
    return sonda(carpeta) == TipoSistemaArchivos::Red;
#endif
}

QString ArchivoConfigRegional()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config/Nomarix");
    // Created on every call so that the file can be written on first use; mkpath also succeeds
    // when the folder exists.
    QDir().mkpath(base);
    return QDir(base).filePath(QStringLiteral("International.ini"));
}

static const QString kSeccion = QStringLiteral("International");

ConfigRegional LeeConfigRegional()
{
    ini::ArchivoIni archivo(ArchivoConfigRegional());
    if (!archivo.existeSeccion(kSeccion)) {
        // Seeded from the system locale, as the registry key would hold it.
        const QLocale l = QLocale::system();
        ConfigRegional c;
        QString corta = l.dateFormat(QLocale::ShortFormat);
        c.sShortDate = corta;
        c.sDate = QStringLiteral("/");
        // The date separator is the first non-letter of the short format: "dd/MM/yyyy" gives "/",
        // and "d.M.yy" gives "."; a format with none keeps "/".
        for (const QChar ch : corta)
            if (!ch.isLetter()) {
                c.sDate = QString(ch);
                break;
            }
        c.sDecimal = l.decimalPoint();
        c.sThousand = l.groupSeparator();
        EscribeConfigRegional(c);
        return c;
    }
    ConfigRegional c;
    // Once the section exists, the values come from the file alone; the system locale is not
    // consulted again.
    c.sDate = archivo.leeTexto(kSeccion, QStringLiteral("sDate"));
    c.sShortDate = archivo.leeTexto(kSeccion, QStringLiteral("sShortDate"));
    c.sDecimal = archivo.leeTexto(kSeccion, QStringLiteral("sDecimal"));
    c.sThousand = archivo.leeTexto(kSeccion, QStringLiteral("sThousand"));
    return c;
}

void EscribeConfigRegional(const ConfigRegional &v)
{
    ini::ArchivoIni(ArchivoConfigRegional()).modifica([&](ini::ContenidoIni &c) {
        c.fija(kSeccion, QStringLiteral("sDate"), v.sDate);
        c.fija(kSeccion, QStringLiteral("sShortDate"), v.sShortDate);
        c.fija(kSeccion, QStringLiteral("sDecimal"), v.sDecimal);
        c.fija(kSeccion, QStringLiteral("sThousand"), v.sThousand);
    });
}

ConfigRegional ConfigRegionalRequerida()
{
    return {QStringLiteral("/"), QStringLiteral("dd/MM/yyyy"), QStringLiteral(","), QStringLiteral(".")};
}

bool ConfigRegionalCorrecta(const ConfigRegional &v)
{
    // Only the short date is compared ignoring case, so "dd/mm/yyyy" passes; the separators must
    // match exactly.
    return v.sDate == QLatin1String("/") && v.sShortDate.toUpper() == QLatin1String("DD/MM/YYYY")
        && v.sDecimal == QLatin1String(",") && v.sThousand == QLatin1String(".");
}

void BorraRegistroSql()
{
#ifdef Q_OS_WIN
    // On other systems this does nothing.
    QFile::remove(QStringLiteral("C:/sql.log"));
#endif
}

bool EsMedioExtraible(const QString &carpeta)
{
    const QStorageInfo info(carpeta);
    if (!info.isValid())
        return false;
    QString dispositivo = QString::fromLocal8Bit(info.device());
    // Only devices under /dev/ have an entry under /sys/block; tmpfs or network mounts count as
    // not removable.
    if (!dispositivo.startsWith(QLatin1String("/dev/")))
        return false;
    dispositivo = dispositivo.mid(5);
    // The whole disk of a partition: sdb1 -> sdb, mmcblk0p1 -> mmcblk0.
    for (const QString &candidato : {dispositivo, QString(dispositivo).remove(QRegularExpression(QStringLiteral("p?[0-9]+$"))),
                                     QString(dispositivo).remove(QRegularExpression(QStringLiteral("[0-9]+$")))}) {
        QFile f(QStringLiteral("/sys/block/") + candidato + QStringLiteral("/removable"));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
    }
    return false;
}

} // namespace os
