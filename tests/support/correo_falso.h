#pragma once
// A stand-in for the mail program: it records its arguments, one a line, in
// <carpeta>/argumentos.txt and ends with the given exit code, so a test can
// read what would have reached the mail client (3 is xdg-email's "no mail
// client").

#include <QString>
#include <QStringList>

QString programaCorreoFalso(const QString &carpeta, int salida = 0);
// The arguments of the stand-in's last run.
QStringList argumentosCorreoFalso(const QString &carpeta);
