#pragma once
// Prepared documents written as files for other programs.

#include "platform/report/documento_preparado.h"

#include <QStringList>

namespace reporte {

// Each file is written whole or not at all (platform/os/escritura_archivo.h):
// a file that could not be written raises archivo::ErrorEscritura, whose
// text tells the clerk which file and why, and leaves what was there.

// One HTML file per page, named `rutaBase` + "0001.htm", "0002.htm" …, with
// every text, line and box where the page has it. Returns the files written,
// in page order (none for a document without pages).
QStringList exportaHtml(const DocumentoPreparado &documento, const QString &rutaBase);

// Every page in one HTML file, one after the other, for a mail whose
// recipient should get the whole report in one attachment.
void exportaHtmlUnico(const DocumentoPreparado &documento, const QString &ruta);

// A word-processor file: each page its own section of its own size, the
// texts in positioned frames, lines and boxes as drawing objects.
void exportaRtf(const DocumentoPreparado &documento, const QString &ruta);

// A workbook with one sheet per page: the texts of a page in rows (by their
// top) and columns (by the edge each is aligned on; headings and totals over
// the column they stand above). A text that carries the number it prints
// (ElementoPagina::valor) is a number cell of that number in the format it
// printed in; every other text is a text cell, never read as a number.
void exportaHoja(const DocumentoPreparado &documento, const QString &ruta);

// A title made fit to name a file: no separators, reserved characters,
// leading dots or control characters.
QString nombreArchivoSeguro(const QString &titulo);

}  // namespace reporte
