#pragma once
// Prepared pages written straight to a PDF file.
//
// Qt's PDF writer lays out every text again (shaping, line breaking) and
// writes each glyph as its own positioned text operation, so a page of a pay
// slip costs more in layout and compression than the payroll behind it.
// Report texts are plain left-to-right Latin in the Liberation fonts with
// kerning off, so a glyph's position is the sum of the advances before it:
// this writer places each line of text as one string at the position Qt's
// drawText gives it (top-aligned, wrapped at the same words, clipped to its
// box where it overflows), with the same fonts embedded and a Unicode map so
// the text stays selectable and searchable.

#include "platform/report/documento_preparado.h"
#include "platform/report/fuente_paginas.h"

#include <QList>
#include <QPointF>
#include <QString>

namespace reporte {

// One drawn line of a text element: its characters and the left end of its
// baseline, in painter units (hundredths of a millimetre).
struct LineaTexto {
    QString texto;
    QPointF base;
    double ancho = 0;
};

// Where Qt's QPainter::drawText(rect, AlignTop | alignment | wrap, text)
// draws a text element's lines, and whether it clips them to the box.
struct TextoColocado {
    QList<LineaTexto> lineas;
    bool recorta = false;
};
TextoColocado colocaTexto(const ElementoPagina &elemento);

// Every page of `fuente`, `copias` times over, into `ruta`, whole or not at
// all: a file that could not be written raises archivo::ErrorEscritura and
// leaves what `ruta` held before.
void escribePdf(FuentePaginas &fuente, const QString &ruta, int copias = 1);

}  // namespace reporte
