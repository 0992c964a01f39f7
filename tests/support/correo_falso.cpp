/*
 * Writes an executable shell script that saves each argument it gets, one a line, to
 * argumentos.txt in the given folder and exits with the given code; the reader returns those
 * lines.
 */
#include "support/correo_falso.h"

#include <QFile>

QString programaCorreoFalso(const QString &carpeta, int salida)
{
    const QString ruta = carpeta + QStringLiteral("/correo%1.sh").arg(salida);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1/argumentos.txt\"\nexit %2\n")
                .arg(carpeta)
                .arg(salida)
                .toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return ruta;
}

QStringList argumentosCorreoFalso(const QString &carpeta)
{
    QFile f(carpeta + QStringLiteral("/argumentos.txt"));
    // No file means the script has not run yet, which gives an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
