#pragma once
// The Previred line editor's fields (`TFrmDatosPreviRed`): four pages over
// nearly every column of a `previred` line, and its checks before saving.

#include "declarations/campos_editor.h"

#include <functional>
#include <optional>

namespace previred {

// The field table; object names are the column names (radio options add
// "_0", "_1" ...), the hidden line number is "linea".
const editor_lineas::TablaCampos &CamposPreviRed();

// The first check that fails: its message and the field to focus.
struct FallaDatos {
    QString mensaje;
    QString campo;
};
// The six checks in order, on the fields' values by name.
std::optional<FallaDatos> CompruebaDatosPreviRed(const std::function<QString(const QString &)> &valor);

} // namespace previred
