#pragma once
// Texts of a prepared document that run out of the box they were laid out
// in. The renderers do not clip: such a text prints over its neighbour (a
// company name over the colon of its caption) or, wrapped, loses its last
// line ("PAGADORA" printed as "GADO" in a narrow heading).

#include "platform/report/documento_preparado.h"

#include <QStringList>

// One line per text that does not fit: a one-line text wider than its box,
// a word of a wrapped text wider than its box, or the lines of a wrapped
// text taller than its box. Empty when every text fits.
QStringList TextosQueNoCaben(const reporte::PaginaPreparada &pagina);
// The same for every page, each line headed by its page number.
QStringList TextosQueNoCaben(const reporte::DocumentoPreparado &documento);
