#pragma once
// Fonts of the reports. The layouts assume the widths of Arial, Times New
// Roman and Courier New; the Liberation fonts have the same metrics, so those
// names are drawn with them. Sizes are set in pixels of a hundredth of a
// millimetre, the unit the renderers paint in, so that measuring and drawing
// agree on every device whatever its resolution.

#include "platform/report/documento_preparado.h"

#include <QFont>
#include <QSizeF>

namespace reporte {

// Painter units per millimetre: renderers scale the painter so that one unit
// is a hundredth of a millimetre.
inline constexpr double UnidadesPorMm = 100.0;

QString familiaInstalada(const QString &familia);
QFont fuenteQt(const Fuente &fuente);

// Size in mm of a text drawn in `fuente`: on one line, or wrapped at
// `anchoMm` when it is positive.
QSizeF mideTexto(const QString &texto, const Fuente &fuente, double anchoMm = 0);
// A quick measure of a text on one line, in mm: its advance (the ink may
// overhang it by a fraction of a character) and the font's line height.
// Enough to tell that a text is well inside a box without laying it out.
QSizeF mideLineaRapido(const QString &texto, const Fuente &fuente);

}  // namespace reporte
