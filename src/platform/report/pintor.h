#pragma once
// Draws prepared pages on any QPainter: the preview, a printer, a PDF file
// or a picture. Positions in millimetres map to the device's own resolution.

#include "platform/report/documento_preparado.h"
#include "platform/report/fuente_paginas.h"

#include <QImage>

class QPainter;
class QPagedPaintDevice;

namespace reporte {

// Paints the page with its corner at the painter's origin.
void pintaPagina(QPainter &pintor, const PaginaPreparada &pagina, double pixelesPorMm);

// Every page, `copias` times over, on a paged device whose painter origin is
// the paper's corner (QPdfWriter; QPrinter with full-page on). Each page
// gets its own paper size and orientation. False if the device would not
// start.
bool imprimeEn(QPagedPaintDevice &dispositivo, FuentePaginas &fuente, int copias = 1);
bool imprimeEn(QPagedPaintDevice &dispositivo, const DocumentoPreparado &documento, int copias = 1);

// A PDF file of every page (escritor_pdf.h), not through a paint device;
// a file that could not be written raises archivo::ErrorEscritura.
void guardaPdf(FuentePaginas &fuente, const QString &ruta);
void guardaPdf(const DocumentoPreparado &documento, const QString &ruta);

// A page as a white picture at `ppp` pixels per inch.
QImage imagenPagina(const PaginaPreparada &pagina, double ppp = 150);
// False when there is no such page; a file that could not be written
// raises archivo::ErrorEscritura.
bool guardaPng(const DocumentoPreparado &documento, int numeroPagina, const QString &ruta, double ppp = 150);

}  // namespace reporte
