#pragma once
// The record every produced pay slip leaves: the net pay of the working
// month in the month's `cheques` (what the cheques are printed from) and a
// negative net as the employee's overdraft in the company's `Sobregiro.cfg`
// (what next month's pay deducts). A run records all its employees at once:
// the rows in one transaction, the overdrafts in one locked write, so a
// failure leaves the month as it was.

#include "core/estado.h"

#include <QString>
#include <vector>

namespace liquidaciones {

struct LiquidoTrabajador {
    QString Rut;          // `PER_NUMRUT` as stored
    QString Nombre;       // `PER_NOMBRE`
    QString ApePat;       // `PER_APEPAT`
    QString ApeMat;       // `PER_APEMAT`
    double Liquido = 0;   // the net pay of the slip
};

// `CHQ_NOMBRE`: given names first, cut to the column's 50 characters.
QString NombreCheque(const LiquidoTrabajador &t);

// `SobregiroCheque` for a whole run. Each RUT keeps one row: the first row
// found is updated (rows are never deleted), else one is appended. The
// month's key of `Sobregiro.cfg` holds |net| when the net is negative and is
// removed otherwise; no section is created for a non-negative net.
// Throws db::ErrorBaseDatos (nothing written) when the rows cannot be written.
void SobregiroCheque(const QString &carpetaMes, const QString &carpetaEmpresa, const RPeriodo &periodo,
                     const std::vector<LiquidoTrabajador> &liquidos);

} // namespace liquidaciones
