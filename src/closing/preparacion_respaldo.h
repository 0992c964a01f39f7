#pragma once
// What the backup screens settle before a run: the folder a backup is
// proposed in, the folder the restore screen lists first, and the companies
// a backup of every company takes.

#include <QList>
#include <QString>
#include <QStringList>

namespace respaldo {

// Where the backup screens propose to write: the first of `candidatas` that
// is an existing folder outside the data folder (a copy beside the data is
// lost with its disk), else the folder that holds the data folder. Without
// `candidatas`: the user's documents folder, then the home folder.
QString CarpetaRespaldoPropuesta(const QString &carpetaDatos, const QStringList &candidatas);
QString CarpetaRespaldoPropuesta(const QString &carpetaDatos);

// Where the restore screen starts: `ultima`, the folder last used by a
// backup or a restore, while it exists; failing that, the "Respaldo" folder
// the backup writes under `propuesta`; then the one under the data folder
// (where earlier versions wrote); failing all, `propuesta` itself. No folder
// is made for it.
QString CarpetaRecuperacionInicial(const QString &carpetaDatos, const QString &propuesta, const QString &ultima = {});

// A company of the data folder's company table, as the backup of every
// company titles it.
struct EmpresaRespaldo {
    QString codigo, nombre, rut;
};

// The companies of `empresas` in code order: those whose code names a
// company folder (three digits) are backed up; the others cannot be, and
// the clerk is told which.
struct EmpresasRespaldo {
    QList<EmpresaRespaldo> validas;
    QList<EmpresaRespaldo> invalidas;
};
EmpresasRespaldo EmpresasParaRespaldo(const QString &carpetaDatos);

// The warning that names the companies left out, one line each: code and
// name. Empty when there are none.
QString TextoEmpresasOmitidas(const QList<EmpresaRespaldo> &invalidas);

} // namespace respaldo
