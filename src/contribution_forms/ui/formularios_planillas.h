#pragma once
// The INP (`TFrmImprimeINP`), Mutual (`TFrmImprimeMutual`) and CCAF (`TFrmImprimeCaja`) forms as
// the main window opens them: the month loaded once, the form built, then
// shown in the shared preview or printed. A form that cannot be built shows
// its message and nothing else; the chosen section is cleared afterwards.

#include "platform/report/documento_preparado.h"

#include <functional>

class QWidget;

// Preview with `titulo` in the caption. 1 when a form was shown, else 0.
// The INP form hands its page count to the preview.
int MuestraPlanillaInp(QWidget *padre, const QString &titulo);
int MuestraPlanillaMutual(QWidget *padre, const QString &titulo);
// "PRELIMINAR": preview; "IMPRESION": printed `copias` times.
int MuestraPlanillaCaja(QWidget *padre, const QString &titulo, const QString &modo, int copias);

// Where a printed form goes (the default printer by default); tests replace it.
using ImpresoraPlanillas = std::function<bool(const reporte::DocumentoPreparado &documento, int copias)>;
void FijaImpresoraPlanillas(ImpresoraPlanillas impresora);
