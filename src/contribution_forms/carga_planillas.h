#pragma once
// The month the contribution forms read, loaded once for the active company
// and working period: the pay data, the previous month's data for
// `ImponibleMesAnterior`, the company and the chosen section.

#include "contribution_forms/planillas.h"

#include <optional>

namespace planillas {

struct MesCargado {
    nomina::DatosMes datos;
    std::optional<nomina::DatosMes> anterior;
    DatosEmpresaActiva empresa;
    QString seccion;
    QString nombreSeccion;

    MesPlanillas vista() const;
};

// Throws nomina::ErrorCalculoPago (no parameters for the month, a bad
// value) or db::ErrorBaseDatos with a message fit for the clerk.
// Without `fijosObligatorio` a month without its parameter row loads with
// empty parameters (the Mutual form then reads Mensual.cfg).
MesCargado CargaMesPlanillas(bool fijosObligatorio = true);

} // namespace planillas
