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
