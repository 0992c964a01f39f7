#pragma once
// Settlements and hires of one worker in one month that an earlier version
// stored (its employee editor took a hire after a settlement of the same
// month): the month holds one record per worker, the re-hire's, so the
// settled days are in no annual row, form 1887 or certificate.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace finiquitos {

// The settled days' amounts of the annual record.
struct DiasFiniquitados {
    long long sueldo = 0, descuento = 0, impuesto = 0;
};

struct ReingresoGuardado {
    QString rut;
    QString nombre;      // FIN_NOMBRE
    QDate finiquito;     // FIN_FECFIN
    QDate ingreso;       // the later hire date a month's record holds
    // The settled days' taxable pay, contributions and tax, as the month's
    // pay gives them for the settled employment up to the settlement's
    // date; only when that pay's net is, to the peso, the final pay the
    // settlement stored (the record still holds what the settlement was
    // computed from). Nothing otherwise.
    std::optional<DiasFiniquitados> montos;
};

// Every settlement of company folder `carpetaEmpresa` (data folder
// `carpetaDatos`) with a hire of its RUT in the same month, after it or on
// its day without it as retirement date, that some month of the company
// holds; once per settlement and hire date, by date.
QList<ReingresoGuardado> ReingresosGuardados(const QString &carpetaDatos, const QString &carpetaEmpresa);

// The same in the clerk's words, one line each, naming what to add in
// «F/ 1887 Meses Anteriores»; empty when there is none.
QStringList LineasReingresosGuardados(const QString &carpetaDatos, const QString &carpetaEmpresa);

// What the clerk is told of those lines (of one company or several), as
// the table update and the restore of an older archive say it; empty when
// there is none.
QString AvisoReingresosGuardados(const QStringList &lineas);

} // namespace finiquitos
