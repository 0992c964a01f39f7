#pragma once
// What the Previred work table declares to each institution, for the clerk
// to compare with the collector's totals: one amount per fund, the INP, per
// health insurer, the CCAF, the Mutual and per voluntary-savings institution.

#include "platform/report/documento_preparado.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace previred {

struct FilaTotal {
    QString nombre;
    double monto = 0;
};

// `NombreApv`: the name after the code of the last "APV" entry whose first
// three characters, as a whole number, equal the code; empty when none.
QString NombreApv(const QStringList &listaApv, const QString &codigo);

// `LlenaTotales`: the report's rows, in print order. `nombreCaja` and
// `nombreMutual` are the month's CCAF and Mutual (empty when none).
QList<FilaTotal> LlenaTotales(const QString &carpetaMes, const QString &carpetaDatos, const QString &nombreCaja,
                              const QString &nombreMutual, const QStringList &listaApv);

// The report "Totales para PreviRed" of those rows; its "Total:" is the sum
// of the printed rows.
reporte::DocumentoPreparado ReporteTotalesPreviRed(const QList<FilaTotal> &filas, const QString &titulo);

} // namespace previred
