#pragma once
// The employee check list of the report screens: one checkable line per
// employee of the month, the RUT of line i being
// estado::TrabajadoresElegidos[i]. Space toggles the current line.

#include <QString>

class QListWidget;

// Fills the list with the month's employees, all checked, and appends their
// RUTs to estado::TrabajadoresElegidos. Without employees the clerk is told
// so and the list stays as it was. Texto is emptied.
void CargaTrabajadoresCheckList(QListWidget &Lista, QString &Texto);

// Whether every line is checked (an empty list is).
bool TodosMarcados(const QListWidget &Lista);
