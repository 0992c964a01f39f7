#pragma once
// The fields of the INP and CCAF line editors (`TFrmDatosINP`,
// `TFrmDatosCcaf1`, `TFrmDatosCcafLA`) on the line editors' field table,
// and what the three editors check before a line is written.

#include "declarations/campos_editor.h"

#include <functional>
#include <optional>

namespace electronica {

const editor_lineas::TablaCampos &CamposDatosCcaf1();
const editor_lineas::TablaCampos &CamposDatosCcafLA();
const editor_lineas::TablaCampos &CamposDatosINP();

// The first check that fails: its message and the field to focus (empty:
// the focus stays).
struct FallaDatos {
    QString mensaje;
    QString campo;
};
using Valor = std::function<QString(const QString &)>;
// The CCAF editors: RUT (its check digit included), surnames, names.
std::optional<FallaDatos> CompruebaDatosCcaf(const Valor &valor, const QString &rut, const QString &apellidos,
                                             const QString &nombres);
// The INP editor: RUT number, check digit, names.
std::optional<FallaDatos> CompruebaDatosINP(const Valor &valor);

// These tables hold one line per worker: the rowid of another line of
// `tabla` whose `columna` holds `rut`, or -1. `fila` is the line being
// edited (-1 when adding).
qlonglong OtraLineaDelRut(const QString &carpetaMes, const QString &tabla, const QString &columna, const QVariant &rut,
                          qlonglong fila);

} // namespace electronica
