#pragma once
// The printed remuneration book in its three layouts and the folio pages of
// the stamped sheets, as prepared documents. They place the rows of libro.h
// and add nothing to their amounts: each total printed is the sum of the
// printed rows.

#include "book/libro.h"
#include "core/estado.h"
#include "platform/report/documento_preparado.h"
#include "platform/report/fuente_paginas.h"
#include "platform/report/reporte.h"

namespace libro {

struct OpcionesImpresion {
    // False for the sheets stamped by the S.I.I.: the company texts and the
    // page number are left out; title, month line, rows and totals print.
    bool conEncabezado = true;
    double margenIzquierdo = 10;  // mm
    DatosEmpresaActiva empresa;
};

// Legal paper, landscape, one line per employee, amounts as 1.234.567.
// No page when the book has no rows.
reporte::DocumentoPreparado ReporteLibroOficio(const Libro &libro, const OpcionesImpresion &opciones);
// Letter paper, portrait, two lines per employee, amounts as 1,234,567, a
// dotted line between employees.
reporte::DocumentoPreparado ReporteLibroCarta(const Libro &libro, const OpcionesImpresion &opciones);
// Letter paper, landscape: sheet 1 (name to Total Haberes), then sheet 2
// (deductions, net and code) from a new page, in one document.
reporte::DocumentoPreparado ReporteLibroDosHojas(const Libro &libro, const OpcionesImpresion &opciones);

enum class TamanoFolio { Carta, Oficio, DosHojas };

// The widest left margin at which the layout's columns stay on the paper
// (whole mm). A wider one prints at this margin; the screen refuses it first
// with RechazoMargenLibro's words (empty when the margin fits).
double MargenMaximoLibro(TamanoFolio tamano);
QString RechazoMargenLibro(TamanoFolio tamano, double margen);

// One page per folio number from `desde` to `hasta`, with the company's
// identification, on the paper of the book's layout.
reporte::DocumentoPreparado ReporteFolios(TamanoFolio tamano, int desde, int hasta, const reporte::Margenes &margenes,
                                          const DatosEmpresaActiva &empresa);
// The same pages laid out a hundred folios at a time as they print.
std::shared_ptr<reporte::FuentePaginas> PaginasFolios(TamanoFolio tamano, int desde, int hasta,
                                                      const reporte::Margenes &margenes, const DatosEmpresaActiva &empresa);

} // namespace libro
