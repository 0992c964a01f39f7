#pragma once
// Printing a prepared document: on a printer the user picks (with copies),
// or on the default printer without asking. Pages go at the printer's own
// resolution with positions from the paper's edge, unscaled, as pre-printed
// forms need.
//
// A printer object that once failed may keep its failed state, so each print
// runs on a fresh printer configured from the set-up the clerk chose; a print
// to a file says where it went, and a failure says why.

#include "platform/report/documento_preparado.h"
#include "platform/report/fuente_paginas.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace reporte {

struct ResultadoImpresion {
    bool impreso = false;
    QString archivo;  // the file written, when the set-up printed to a file
    QString motivo;   // why nothing was printed
};

// Prints `copias` copies of every page, collated. False when the printer
// would not start; a print to a file that could not be written raises
// archivo::ErrorEscritura.
bool imprimeCopias(QPrinter &impresora, FuentePaginas &fuente, int copias);
bool imprimeCopias(QPrinter &impresora, const DocumentoPreparado &documento, int copias);

// A new printer with the set-up of `configuracion`: the printer or the
// output file, paper, copies, colour, duplex and document name.
std::unique_ptr<QPrinter> impresoraSegun(const QPrinter &configuracion);

// Prints on a fresh printer from the set-up; the result says where the
// output went or why it failed. No copies prints nothing and succeeds.
ResultadoImpresion imprimeSegun(const QPrinter &configuracion, FuentePaginas &fuente, int copias);
ResultadoImpresion imprimeSegun(const QPrinter &configuracion, const DocumentoPreparado &documento, int copias);

// After the print dialog; a cancelled dialog prints nothing (false). With
// no printer installed the dialog opens on printing to a PDF file named
// after the report in the user's documents folder. A print that could not
// start (a printer that refuses the job, a file that could not be written)
// is told to the clerk, with why, and gives false; a print to a file says
// where it went.
bool imprimeConDialogo(FuentePaginas &fuente, QWidget *padre);
bool imprimeConDialogo(const DocumentoPreparado &documento, QWidget *padre);

// After the print dialog, one page painted by `pinta` (a chart, which
// scales itself to the painter's page) on the printer chosen; `horizontal`
// proposes landscape paper, and with no printer installed the dialog opens
// on "<titulo>.pdf" in the documents folder. False when the dialog is
// cancelled or the print could not start; the latter is told to the clerk
// with why, and a print to a file says where it went.
bool pintaConDialogo(QWidget *padre, const QString &titulo, const std::function<void(QPainter &)> &pinta,
                     bool horizontal = false);

// Why a print on `impresora` that would not start did not, in the clerk's
// words: the file or its folder, no printer installed, or the printer that
// refused the job.
QString motivoFalla(const QPrinter &impresora);

// Sets `impresora` to print to "<title>.pdf" in the user's documents folder
// (the title made a safe file name: no trailing dots).
void preparaPdfEnDocumentos(QPrinter &impresora, const QString &titulo);

// The printers the desktop offers (CUPS through Qt's printer list); tests
// replace the probe.
using SondaImpresoras = std::function<QStringList()>;
void fijaSondaImpresoras(SondaImpresoras sonda);
QStringList impresorasDisponibles();
// "No hay ninguna impresora instalada en este equipo." when there is none.
QString faltaImpresora();

// On the default printer, one copy, no dialog; with no printer it fails at
// once, saying so, rather than waiting on a print system that has none.
ResultadoImpresion imprimeDirecto(const DocumentoPreparado &documento);
ResultadoImpresion imprimeDirecto(FuentePaginas &fuente);

}  // namespace reporte
