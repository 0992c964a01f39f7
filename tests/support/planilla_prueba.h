#pragma once
// Reads a written workbook back as the spreadsheet program would: a .xlsx is
// a zip archive (read with the unzip tool) whose sheet XML holds number cells
// as values and text cells as indexes into the shared strings.

#include <QByteArray>
#include <QMap>
#include <QString>

struct CeldaLeida {
    bool numero = false;   // a number cell, which a sum adds
    QString valor;         // the number as stored, or the text
    bool negrita = false;
    QString alineacion;    // "center", "left", "right"; empty for the general one
    QString formato;       // the number format's code ("#,##0.00"); empty for the general one
};

// One entry of a zip archive (a workbook's part), empty when missing.
QByteArray EntradaZip(const QString &zip, const QString &entrada);

// Whether the unzip tool is there to read workbooks with.
bool HayLectorPlanillas();

// The cells of sheet `hoja` (from 1) by reference ("D11"); empty when the
// file is not a workbook.
QMap<QString, CeldaLeida> LeePlanilla(const QString &ruta, int hoja = 1);
