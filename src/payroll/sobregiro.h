#pragma once
// Cancelling an overdraft carried from last month: the key of the month
// before the working month is removed from the employee's section of the
// company's `Sobregiro.cfg`, so this month's pay no longer deducts it.
// The removal is the clerk's decision and is kept in the same write, in the
// file's section of removals of that month ("[Eliminados 202604]", one key
// per RUT with the amount removed): a later run of that month's slips (a
// reprint of a closed month) reads it and never sets the key again.

#include "core/estado.h"

#include <QString>
#include <optional>

namespace pagos {

// The section of `Sobregiro.cfg` that records the removals of the month's
// key `clave` ("yyyymm"); no RUT is ever named so, and the pay, which reads
// the sections of employees, never takes it for one.
QString SeccionEliminados(const QString &clave);
// Whether a section of `Sobregiro.cfg` is one of those records, or names
// itself so without a month ("[Eliminados]"): no worker either way.
bool EsSeccionEliminados(const QString &seccion);
// Whether a section names a worker as the run writes them: a RUT (digits,
// "-", check digit) that checks.
bool EsSeccionTrabajador(const QString &seccion);
// The amount of a removal record as «Eliminar Sobregiro» writes it (the
// removed key's pesos, more than 0, whole); nothing for any other text.
std::optional<double> MontoEliminado(const QString &valor);

// "Enero" .. "Diciembre" of the month before the working month.
QString NombreMesAnterior(const RPeriodo &periodo);

enum class ResultadoSobregiro {
    Eliminado,       // the month's key was there and is gone
    SinSobregiro,    // no section for that RUT, or no key for that month
    RutInvalido,     // the text is not a RUT: it names no section
    MesCerrado,      // the working month is closed: its pay, and the key it deducted, stay
};

// Removes the previous month's key of `rut`'s section, unless the working
// month is closed, and records the removal with it, in one write. A RUT is checked (digits, "-", check digit) before it
// names a section.
ResultadoSobregiro EliminaSobregiro(const QString &carpetaEmpresa, const RPeriodo &periodo, const QString &rut);

} // namespace pagos
