#pragma once
// The editing rules of the Previred code lists of PreviRed.cfg: an entry is
// its code, a blank and its description; the editor rewrites a list whole,
// with values 0, 1, 2 ... in list order.

#include <QPair>
#include <QString>
#include <QStringList>

namespace previred {

// Code and description of an entry of a section of code width `ancho`. In
// "Movimiento Personal" the code ends at the first blank, whatever its width.
QPair<QString, QString> DivideEntrada(const QString &seccion, int ancho, const QString &entrada);

// A typed code filled on the left with "0" up to the width; empty stays empty.
QString RellenaCodigo(const QString &codigo, int ancho);

// Whether the editor may rewrite the section ("Codigo Caja CCAF1" holds
// codes in its values, which a rewrite would lose).
bool SeccionEditable(const QString &seccion);

// Rewrites the section with the entries in order (through the ini lock).
void GuardaLista(const QString &seccion, const QStringList &entradas);

// Caption and text of the section's help box; empty caption when it has none.
QPair<QString, QString> AyudaCodigos(const QString &seccion);

} // namespace previred
