#pragma once
// What the small shared pickers decide, apart from their windows: the
// sections to offer, the answer of the section picker, the month picked, the
// retirement date's start and its text, and the code and name of a picked
// code line.

#include "core/estado.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace dialogos {

struct Seccion {
    int codigo = 0;
    QString nombre;
};


// The sections of the active company's `seccion` table, by code. No table
// (a company that has none yet) gives no sections.
QList<Seccion> LeeSecciones();

// The section picker accepted. porSeccion: "Listado por sección" is chosen;
// codigo: the chosen section, if any. "Listado por sección" without a section
// shows "Seleccione la Sección" and returns false, changing nothing; otherwise
// sets `SigueCentroCosto` true and `SeccionElegida` to the code as text (empty
// when none is chosen) and returns true.
bool AceptaCentroCosto(bool porSeccion, std::optional<int> codigo);
// The section picker left without accepting: `SigueCentroCosto` false.
void CancelaCentroCosto();

// The month picker's answer: 0 unless accepted, else the line's number 1-12
// (0 when no line is chosen).
int MesElegido(bool aceptado, int indiceLinea);

// The retirement-date picker starts on today's day number in the working
// month. A day the month lacks (31 in a 30-day month, 29-31 in February)
// becomes the month's last day.
QDate FechaRetiroInicial(const RPeriodo &periodo, const QDate &hoy);
// The picker's answer in the short date format, or "//" when not accepted.
QString TextoFechaRetiro(bool aceptado, const QDate &fecha);

// A code-list line: a two-character code, a blank, the name.
struct LineaCodigo {
    QString codigo;
    QString nombre;
};
// Code and name of the line chosen in the code-list picker; nothing when the
// line is empty (nothing was chosen).
std::optional<LineaCodigo> SeparaDatoElegido(const QString &dato);

} // namespace dialogos
