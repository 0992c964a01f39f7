#pragma once
// Retroactive family allowances of the working month (`cargasre`): rows have
// no key; the pay calculation takes an employee's first row, and deleting
// removes every row of the employee.

#include "core/fila_leida.h"

#include <QString>
#include <optional>

namespace cargas {

struct CargaRetroactiva {
    QString rut;
    int cantidad = 0;
    long long valor = 0;
    FilaLeida leida;   // the first row as read (PrimeraCarga), for an editor's change
};

// The employee's first row, in the order the rows were written.
std::optional<CargaRetroactiva> PrimeraCarga(const QString &rut);
bool TieneCargas(const QString &rut);

// A new record is appended; a change edits the employee's first row (and
// appends one when he has none). A change of the row as read
// (`carga.leida`) is written only while the stored first row is still
// that one, else ErrorFilaCambiada and nothing is written.
void GuardaCarga(const CargaRetroactiva &carga, bool nueva);
void EliminaCargas(const QString &rut);

} // namespace cargas
