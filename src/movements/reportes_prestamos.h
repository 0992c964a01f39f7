#pragma once
// The printed loan list, one loan's instalment report and the loan list's
// spreadsheet. The builders return what the printer prints and what the
// sheet writer writes, so tests read them without a printer or a file.

#include "movements/prestamos.h"
#include "platform/report/documento_preparado.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// "PRESTAMOS": letter, landscape, one line per loan. The active company's
// name, RUT and address head every page.
reporte::DocumentoPreparado ReportePrestamos(const QList<Prestamo> &prestamos);

// "DETALLE PRESTAMO": the loan's instalments and, under them, the sums of the
// employee's paid and unpaid instalments over all the employee's loans of the
// folder. Nothing when the loan has no instalments.
std::optional<reporte::DocumentoPreparado> ReporteDetallePrestamo(const QString &carpetaPeriodo,
                                                                  const Prestamo &prestamo);

// A table for a spreadsheet: column titles and rows of values (texts and numbers).
struct TablaHoja {
    QString hoja;
    QStringList titulos;
    QList<QVariantList> filas;
};

// The sheet "Prestamos": ten columns, one row per listed loan in the list's order.
TablaHoja HojaPrestamos(const QList<Prestamo> &prestamos);

// Writes the table as a workbook; raises archivo::ErrorEscritura when it
// could not be written.
void EscribeTablaHoja(const QString &ruta, const TablaHoja &tabla);
