#pragma once
// The remuneration book as a workbook: sheet "Remuneraciones" with the
// company's title cells, the headers in row 5 (a column for each name of the
// taxable and non-taxable movement types that have movements, and "SEMANA
// CORRIDA") and one row per employee from row 6. The amounts are the book's
// rows (libro.h), so the workbook, the printed book and the slips agree.
// Movement columns go by name: types that share a name add into one column,
// and a taxable type named "SEMANA CORRIDA" is the weekly-rest column.

#include "book/libro.h"
#include "core/estado.h"

#include <QStringList>

namespace libro {

// "A" for 0, "Z" for 25, "AA" for 26, as the spreadsheet names columns.
QString LetraColumna(int columna);

// The row-5 headers in column order.
QStringList EncabezadosPlanilla(const Libro &libro);

// The movement columns of the workbook: taxable names in code order, then
// "SEMANA CORRIDA" unless a taxable type already has that name; non-taxable
// names in code order. Each name once.
QStringList ColumnasImponibles(const Libro &libro);
QStringList ColumnasNoImponibles(const Libro &libro);
// One employee's amount in the column of `nombre`: every movement of the
// types of that name, and the weekly-rest pay in "SEMANA CORRIDA".
double MontoColumna(const Libro &libro, const FilaLibro &fila, const QString &nombre, bool imponible);

// Writes the workbook to `ruta`; raises archivo::ErrorEscritura when it could
// not be written.
void EscribePlanillaLibro(const Libro &libro, const DatosEmpresaActiva &empresa, const QString &ruta);

// Writes the workbook as "Libro.xlsx" in a private temporary folder, hands it
// to the mail client with the subject "Libro de Remuneraciones" and no
// recipient, and removes the folder. No private folder, or a workbook that
// could not be written, stops before the mail. False after the failure's
// message. The workbook is written inside `espera` when given; the messages
// and the hand-off come after it.
bool EnviaLibroPorCorreo(const Libro &libro, const DatosEmpresaActiva &empresa, const Espera &espera = {});

} // namespace libro
