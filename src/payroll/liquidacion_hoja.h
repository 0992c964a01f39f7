#pragma once
// The pay slips as a worksheet: one block per employee from cell A5, the
// next block 31 rows plus its lines further down, amounts as number cells
// shown in the slip's form. Built as a cell model (what tests read), then written cell by cell
// to an .xlsx workbook. Lines and totals are the run's calculation.

#include "payroll/corrida_liquidaciones.h"
#include "payroll/liquidacion_grafica.h"

#include <QImage>
#include <QMap>
#include <optional>
#include <utility>

namespace liquidaciones {

struct OpcionesHoja {
    bool ParaCorreo = false;   // the mailed sheet: no decimals, its own footer split
    bool Cargo = true;         // ChkCargo (the mailed sheet always shows it)
    bool SueldoBase = true;    // ChkSueldoBase
    bool ValorUF = false;      // CBxValorUF
    bool Firma = true;         // ChkFirma
};

// A cell as the sheet shows it; an amount also keeps its value, written as
// a number cell (with the format that shows it as `texto`) so that the
// spreadsheet can add it.
struct CeldaLiquidacion {
    QString texto;
    std::optional<double> numero;
    QString formato;
};

struct HojaLiquidaciones {
    // (worksheet row, column), both from 1: A5 is (5, 1).
    QMap<std::pair<int, int>, CeldaLiquidacion> Celdas;
    QString texto(int fila, int columna) const { return Celdas.value({fila, columna}).texto; }
    std::optional<double> numero(int fila, int columna) const { return Celdas.value({fila, columna}).numero; }
    // The row where each employee's block starts.
    QList<int> Bloques;
};

HojaLiquidaciones ArmaHojaLiquidaciones(const EncabezadoLiquidacion &encabezado,
                                         const std::vector<FichaLiquidacion> &fichas, const OpcionesHoja &opciones);

// Writes the sheet "Nomarix" (column B 36 wide) and, when `logo` is not null,
// the logo at the top at left 1, 200 or 350 points, 80 x 50. A file that
// could not be written raises archivo::ErrorEscritura; otherwise true.
bool EscribeHojaLiquidaciones(const HojaLiquidaciones &hoja, const QString &ruta, const QImage &logo,
                              AlineacionLogo alineamiento);

} // namespace liquidaciones
