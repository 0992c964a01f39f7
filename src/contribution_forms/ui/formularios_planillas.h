#pragma once
// The INP (`TFrmImprimeINP`), Mutual (`TFrmImprimeMutual`) and CCAF (`TFrmImprimeCaja`) forms as
// the main window opens them: the month loaded once, the form built, then
// shown in the shared preview or printed. A form that cannot be built shows
// its message and nothing else; the chosen section is cleared afterwards.

#include "platform/report/documento_preparado.h"
#include "platform/report/ui/impresion.h"

#include <functional>

class QPrinter;
class QWidget;

// Preview with `titulo` in the caption. 1 when a form was shown, else 0.
// The INP form hands its page count to the preview.
int MuestraPlanillaInp(QWidget *padre, const QString &titulo);
int MuestraPlanillaMutual(QWidget *padre, const QString &titulo);
// "PRELIMINAR": preview; "IMPRESION": printed `copias` times on the set-up
// chosen in the print dialog (printer or file), the default printer without one.
int MuestraPlanillaCaja(QWidget *padre, const QString &titulo, const QString &modo, int copias,
                        const QPrinter *configuracion = nullptr);

// How a printed form is printed; tests replace it, an empty one restores the real print.
using ImpresoraPlanillas = std::function<reporte::ResultadoImpresion(
    const reporte::DocumentoPreparado &documento, const QPrinter *configuracion, int copias)>;
void FijaImpresoraPlanillas(ImpresoraPlanillas impresora);
