#pragma once
// The plain-text pay slips for dot-matrix printers: 80 columns, Windows-1252,
// CR LF, "*" a blank the printing keeps, a line holding only "#" a page
// break. Lines, totals and net come from the run's calculation (the engine's
// own texts); nothing is computed or recorded here.

#include "payroll/corrida_liquidaciones.h"
#include "payroll/liquidacion_grafica.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

namespace liquidaciones {

// The rows of one slip, without line ends. `fechaPago` "//" means none.
QStringList LineasLiquidacionTexto(const EncabezadoLiquidacion &encabezado, const FichaLiquidacion &ficha,
                                   const QString &fechaPago);

// `GeneraLiquidacionTexto`: every slip `copias` times, a "#" line after
// every `salto` slips (0 or 1: after each), and a closing "#" when exactly
// one slip follows the last one. `avance` (may be empty) gets the slip's
// position and its caption before each employee.
QByteArray GeneraLiquidacionTexto(const EncabezadoLiquidacion &encabezado, const std::vector<FichaLiquidacion> &fichas,
                                  int copias, int salto, const QString &fechaPago,
                                  const std::function<void(int, const QString &)> &avance = {});

// The file as the dot-matrix printer gets it: blanks, tabs and line ends
// before a line are skipped (so empty lines vanish), every "*" prints as a
// blank, and a line holding only "#" becomes a form feed and CR LF. A "#"
// inside a text (an address) prints as written. Each line ends in CR LF.
QByteArray TextoParaImpresora(const QByteArray &archivo);

// Text as the file holds it: Windows-1252, lines joined by CR LF.
QByteArray TextoWindows(const QStringList &lineas);

} // namespace liquidaciones
