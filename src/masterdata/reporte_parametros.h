#pragma once
// The one-page report of the month's parameters, from the saved row of the
// active company in the working month; only the gratificación crosses come
// from the screen. Also sent by e-mail as HTML and RTF.

#include "masterdata/parametros.h"
#include "platform/report/documento_preparado.h"

#include <optional>

// The crosses of the gratificación option chosen on the screen.
struct OpcionesReporteParametros {
    parametros::OpcionGratificacion gratificacion = parametros::OpcionGratificacion::Sin;
    bool incluyeHorasExtras = true;
};

// Nothing, after "No existen registros en la tabla de parámetros...", when
// the company has no row in the working month.
std::optional<reporte::DocumentoPreparado> ReporteTablaParametros(const OpcionesReporteParametros &opciones);

// The report as "Parametros.htm" and "Parametros.rtf", written in a private
// folder and handed to the mail client with the subject "Tabla de
// Parámetros". False, after its message, when there is no row or the mail
// could not be handed over; no file is left behind either way.
bool EnviaTablaParametrosPorCorreo(const OpcionesReporteParametros &opciones);
