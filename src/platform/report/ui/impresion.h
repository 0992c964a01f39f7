#pragma once
// Printing a prepared document: on a printer the user picks (with copies),
// or on the default printer without asking. Pages go at the printer's own
// resolution with positions from the paper's edge, unscaled, as pre-printed
// forms need.

#include "platform/report/documento_preparado.h"

class QPrinter;
class QWidget;

namespace reporte {

// Prints `copias` copies of every page, collated. False when the printer
// would not start.
bool imprimeCopias(QPrinter &impresora, const DocumentoPreparado &documento, int copias);

// After the print dialog; a cancelled dialog prints nothing (false).
bool imprimeConDialogo(const DocumentoPreparado &documento, QWidget *padre);

// On the default printer, one copy, no dialog.
bool imprimeDirecto(const DocumentoPreparado &documento);

}  // namespace reporte
