#pragma once
// The annual bonus: the share of the year's profit the company distributes,
// divided among the workers in proportion to their taxable pay of the year
// (`RESANUAL`). One computation serves the screen, the report, the mail and
// the spreadsheet.

#include "platform/report/documento_preparado.h"

#include <QString>
#include <optional>
#include <vector>

namespace gratificacion {

struct Fila {
    QString rut;
    QString nombre;
    double sueldo = 0;        // P: the year's taxable pay, months above 0
    double porcentaje = 0;    // P x 100 / T
    QString textoPorcentaje;  // in five characters, rounded (CincoCaracteres)
    bool recibe = true;       // `TieneGratificacion`
    long long bono = 0;       // half-even(P x G / T); 0 when he receives none
};

struct Resultado {
    QString textoUtilidad;    // `MONTO_REP` as stored
    QString textoPorcentaje;  // `POR_UTILI` as stored
    double utilidad = 0;
    double porcentaje = 0;
    double aRepartir = 0;     // G
    bool hayRegistros = false;
    std::vector<Fila> filas;
    double totalSueldo = 0;
    double totalPorcentaje = 0;   // the sum of the shares
    QString textoTotalPorcentaje;
    double totalBonos = 0;
};

// A share in at most five characters, rounded to its last digit shown
// (33.33, 7.598 for 7.5978, 100).
QString CincoCaracteres(double valor);

// Reads the working month's profit and percentage and divides the bonus.
// Nothing, after a message naming the value, when `MONTO_REP` or
// `POR_UTILI` is not a number (or the month has no parameter row).
std::optional<Resultado> CalcularGratificacion();

// "GRATIFICACION ANUAL" (letter portrait); no pages without workers.
reporte::DocumentoPreparado ReporteGratificacion(const Resultado &r);

} // namespace gratificacion
