#pragma once
// Two read-only lists of the working month: the employees with unemployment
// insurance, grouped by contract kind, and every voluntary-savings (APV)
// contribution with its totals.

#include "platform/report/documento_preparado.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace listas {

// Progress of a list's build: before each row, rows printed x 100 / rows.
using AvanceInforme = std::function<void(int porcentaje)>;

// "Empleados con Seguro"; nothing when no employee is insured (and then no
// progress is told).
std::optional<reporte::DocumentoPreparado> InformeEmpleadosSeguro(const AvanceInforme &avance = {});

struct FilaApv {
    QString rut;
    QString apellidoPaterno, apellidoMaterno, nombres;
    QString nombre;       // surnames and first names, 40 characters
    QString institucion;  // empty when its code is not in PreviRed.cfg [APV]
    double pesos = 0;
    double uf = 0;
};

// Up to three rows per employee, in query order: his APV, his second APV and
// his share of the company's collective APV (under the month's COD_APVC).
QList<FilaApv> FilasApv();

struct TotalesApv {
    double pesos = 0;   // rows with pesos
    double uf = 0;      // rows without pesos: their UF
    double total = 0;   // pesos + UF at the month's UF, every row
};
TotalesApv SumaApv(const QList<FilaApv> &filas, double valorUF);

// The month's own UF ("Select uf from fijos"), also in a closed month.
double UFDelMes();

// "EMPLEADOS CON AHORRO PREVISIONAL VOLUNTARIO" with its totals.
reporte::DocumentoPreparado InformeEmpleadosApv(const QList<FilaApv> &filas, const AvanceInforme &avance = {});

} // namespace listas
