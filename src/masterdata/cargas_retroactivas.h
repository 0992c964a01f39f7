#pragma once
// Retroactive family allowances of the working month (`cargasre`): rows have
// no key; the pay calculation takes an employee's first row, and deleting
// removes every row of the employee.

#include <QString>
#include <optional>

namespace cargas {

struct CargaRetroactiva {
    QString rut;
    int cantidad = 0;
    long long valor = 0;
};

// The employee's first row, in the order the rows were written.
std::optional<CargaRetroactiva> PrimeraCarga(const QString &rut);
bool TieneCargas(const QString &rut);

// A new record is appended; a change edits the employee's first row (and
// appends one when he has none).
void GuardaCarga(const CargaRetroactiva &carga, bool nueva);
void EliminaCargas(const QString &rut);

} // namespace cargas
