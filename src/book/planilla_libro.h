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
#include <functional>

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

// Writes the workbook in a private temporary folder kept until the program
// ends and opens it with the desktop's spreadsheet program. False when
// either failed, after the plain words of why the file could not be written
// or "Este equipo no contiene Sistema Excel" when no program opened it.
bool MuestraPlanillaLibro(const Libro &libro, const DatosEmpresaActiva &empresa);

// Writes the workbook as "Libro.xlsx" in a private temporary folder, hands it
// to the mail client with the subject "Libro de Remuneraciones" and no
// recipient, and removes the folder. A workbook that could not be written
// stops before the mail. False after the failure's message.
bool EnviaLibroPorCorreo(const Libro &libro, const DatosEmpresaActiva &empresa);

// How a written workbook is opened (the desktop's program by default);
// tests put a stand-in.
void fijaAbridorPlanilla(std::function<bool(const QString &ruta)> abridor);

} // namespace libro
