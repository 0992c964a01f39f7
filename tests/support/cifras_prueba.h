#pragma once
// Finds the printed amounts of a prepared report that carry no number: the
// preview's "Excel" writes such a text as a text cell, which a spreadsheet
// sum leaves out.

#include "platform/report/documento_preparado.h"

#include <QStringList>

// Whether a printed text reads as an amount: an optional sign or parenthesis
// (or "$"), digits in thousands groups or with decimals, an optional "%".
// Dates, RUTs, plain digits (codes, accounts, days), periods and times are not.
bool PareceCifra(const QString &texto);

// The texts that read as an amount and have no number (valor), as
// "page N: text"; empty when every printed amount reaches a workbook as a number.
// `rotulos`: captions that read as a number but head a column ("0.6%").
QStringList CifrasSinValor(const reporte::DocumentoPreparado &doc, const QStringList &rotulos = {});

// The printed numbers that the preview's "Excel" does not place as the page
// shows them, as "page N: ...": the workbook written from `doc` is read back
// and each number must stand under the heading printed above it (the
// nearest text over it, numbers between left out) and beside the text
// printed left of it on its line, and hold no more decimals than it printed.
// Empty when every number is where the page has it. A figure printed after
// its caption ("TOTALES:" and the like) is checked beside it only, as is one
// after a caption of `rotulos` (one without a colon: form 1887's totals
// below its table).
// NOMARIX_XLSX names a folder to keep a copy of each workbook in, and
// NOMARIX_CIFRAS set prints the whole list, which a comparison cuts short.
QStringList CifrasFueraDeLugar(const reporte::DocumentoPreparado &doc, const QStringList &rotulos = {});
