#pragma once
// The remuneration book as a workbook: sheet "Remuneraciones" with the
// company's title cells, the headers in row 5 (a column for each taxable and
// non-taxable movement type that has movements, and "SEMANA CORRIDA") and one
// row per employee from row 6. The amounts are the book's rows (libro.h),
// so the workbook, the printed book and the slips agree.

#include "book/libro.h"
#include "core/estado.h"

#include <QStringList>
#include <functional>

namespace libro {

// "A" for 0, "Z" for 25, "AA" for 26, as the spreadsheet names columns.
QString LetraColumna(int columna);

// The row-5 headers in column order.
QStringList EncabezadosPlanilla(const Libro &libro);

// Writes the workbook to `ruta`; false when it could not be written.
bool EscribePlanillaLibro(const Libro &libro, const DatosEmpresaActiva &empresa, const QString &ruta);

// Writes the workbook in a private temporary folder kept until the program
// ends and opens it with the desktop's spreadsheet program. False, after
// "Este equipo no contiene Sistema Excel", when either failed.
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
