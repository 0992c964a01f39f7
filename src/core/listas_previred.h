#pragma once
// The Previred code lists the installation supplies in PreviRed.cfg: every
// section the program does not write itself, so that on a fresh data folder
// the parameter pickers, the masters and the declaration editors have
// entries. A section the clerk already has is never touched: the clerk
// keeps these lists current with the code-list editor.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct ListaInstalacion {
    const char *seccion;
    QStringList entradas;   // keys "code description", in list order
};

const QList<ListaInstalacion> &ListasPreviRedInstalacion();

// Writes each installation list whose section is missing from the data
// folder's PreviRed.cfg, with values 0, 1, 2 ...
void CompletaListasPreviRed(const QString &carpetaDatos);
