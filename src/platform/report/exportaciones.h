#pragma once
// Prepared documents written as files for other programs.

#include "platform/report/documento_preparado.h"

#include <QStringList>

namespace reporte {

// One HTML file per page, named `rutaBase` + "0001.htm", "0002.htm" …, with
// every text, line and box where the page has it. Returns the files written,
// in page order; empty when a file could not be written.
QStringList exportaHtml(const DocumentoPreparado &documento, const QString &rutaBase);

// Every page in one HTML file, one after the other, for a mail whose
// recipient should get the whole report in one attachment.
bool exportaHtmlUnico(const DocumentoPreparado &documento, const QString &ruta);

// A word-processor file: each page its own section of its own size, the
// texts in positioned frames, lines and boxes as drawing objects.
bool exportaRtf(const DocumentoPreparado &documento, const QString &ruta);

// A workbook with one sheet per page: the texts of a page in rows (by their
// top) and columns (by their left edge), all as text.
bool exportaHoja(const DocumentoPreparado &documento, const QString &ruta);

// A title made fit to name a file: no separators, reserved characters,
// leading dots or control characters.
QString nombreArchivoSeguro(const QString &titulo);

}  // namespace reporte
