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

// The RUT of a CCAF line as the builder writes it for that table: the
// number padded with "0" to eight digits and the check digit, with a hyphen
// (`conGuion`, Los Andes: "01234567-4") or without (La Araucana:
// "012345674"), however the clerk typed it ("1234567-4", "012345674"). A
// text that is not a RUT stays as typed (upper case).
QString RutLineaCcaf(const QString &rut, bool conGuion);

// These tables hold one line per worker: the rowid of another line of
// `tabla` whose `columna` holds the same worker's RUT, whatever its form
// ("01234567-4", "012345674", the number 1234567), or -1. `fila` is the
// line being edited (-1 when adding).
qlonglong OtraLineaDelRut(const QString &carpetaMes, const QString &tabla, const QString &columna, const QVariant &rut,
                          qlonglong fila);

} // namespace electronica
