#pragma once
// Cancelling an overdraft carried from last month: the key of the month
// before the working month is removed from the employee's section of the
// company's `Sobregiro.cfg`, so this month's pay no longer deducts it.

#include "core/estado.h"

#include <QString>

namespace pagos {

// "Enero" .. "Diciembre" of the month before the working month.
QString NombreMesAnterior(const RPeriodo &periodo);

enum class ResultadoSobregiro {
    Eliminado,       // the month's key was there and is gone
    SinSobregiro,    // no section for that RUT, or no key for that month
    RutInvalido,     // the text is not a RUT: it names no section
    MesCerrado,      // the working month is closed: its pay, and the key it deducted, stay
};

// Removes the previous month's key of `rut`'s section, unless the working
// month is closed. A RUT is checked (digits, "-", check digit) before it
// names a section.
ResultadoSobregiro EliminaSobregiro(const QString &carpetaEmpresa, const RPeriodo &periodo, const QString &rut);

} // namespace pagos
