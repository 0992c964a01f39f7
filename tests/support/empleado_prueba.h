#pragma once
// An employee as a clerk fills the editor for him, and the context the
// editor hands to the save, for tests that save employees the screens' way.

#include "masterdata/empleados.h"

#include <QString>

namespace prueba_empleado {

// RUT 12345678-5, PEREZ SOTO, 400.000 a month, AFP "01", no voluntary savings.
personal::ValoresEditor empleado(const QString &nombres, const QString &fechaIngreso = QStringLiteral("01/07/2026"));

// The data folder's fund lists as the editor offers them: AFP "01" and
// Isapre "05" (its tables made when missing), which the save looks up.
void listaFondos();

// The active company's working month: a new employee, or a change of
// 12345678-5 as stored now, with listaFondos() in the data folder.
personal::ContextoGrabacion contexto(bool nuevo);

} // namespace prueba_empleado
