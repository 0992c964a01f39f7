#pragma once
// The graphic pay slips of a run: one slip per page, or the signed slip and
// the worker's copy side by side. Built from the run's computed slips
// (corrida_liquidaciones.h) into a prepared document that the preview shows,
// the printer prints and the tests read; nothing is computed or recorded here.
//
// Both forms take every line and amount from the one pay calculation
// (calculo_pago.h), as the payouts do: the two-per-page slip has no line
// builders of its own, so its gratificación, loan instalments, pension cap
// under a licence and ISAPRE additional are those of the one-per-page slip,
// the book and the bank list, and the two copies on a page agree with them
// to the peso.

#include "payroll/corrida_liquidaciones.h"
#include "platform/report/documento_preparado.h"
#include "platform/report/fuente_paginas.h"
#include "platform/report/reporte.h"

#include <QImage>

namespace liquidaciones {

enum class AlineacionLogo { Izquierda = 0, Centro = 1, Derecha = 2 };

// The print options of `Avanzadas.cfg` [Liquidaciones] and what the dialog
// gives the report.
struct OpcionesLiquidacion {
    bool Cargo = true;            // ChkCargo
    bool SueldoBase = true;       // ChkSueldoBase
    bool Seccion = false;         // ChkSeccion
    bool Firma = true;            // ChkFirma
    bool FechaPago = false;       // ChkBx_Fecha_Pago
    bool ValorUF = false;         // CBxValorUF
    bool FechaIngreso = false;    // ChBxFechaIng
    bool PacIsapre = false;       // ChBxPacIsapre
    bool Propietario = false;     // ChBxPropietario
    QString TextoFechaPago;
    QString Pie;                  // [Liquidaciones] "Pie"
    QString LineaPropietario;     // from `Programa.cfg` [Propietario]
    QImage Logo;                  // null: no logo band
    AlineacionLogo Alineamiento = AlineacionLogo::Izquierda;
    bool LineaCorte = true;       // `Programa.cfg` [Pagina] "LineaCorte"
    reporte::ConfiguracionPagina Pagina = reporte::ConfiguracionPagina::carta();
};

struct EncabezadoLiquidacion {
    QString NombreEmpresa, RutEmpresa, DireccionEmpresa;
    RPeriodo Periodo;
    double ValorUF = 0;   // the month's "UF" of `fijos`
};

// The foot text when [Liquidaciones] has no "Pie".
QString PieLiquidacionDefecto();
// "Nombre - Direccion - FONO: Fono - Ciudad" of `Programa.cfg` [Propietario].
QString LineaPropietario(const QString &carpetaDatos);

// The net in words, upper case, as every slip prints it. A slip whose net is
// zero or less pays nothing, and the worker signs it as a receipt: its words
// say "CERO", never the amount owed.
QString PalabrasLiquido(double liquido);
// PalabrasLiquido + " PESOS.-"; a negative net says so in words beside its
// "CERO", so the figure beside it is not read as a misprint.
QString PalabrasNeto(double liquido);
// "Son: " + PalabrasNeto.
QString MontoEnPalabrasLiquidacion(double liquido);

// One slip per page (a not-found RUT gets no page: it has no `personal` row).
reporte::DocumentoPreparado LiquidacionUnaPorPagina(const EncabezadoLiquidacion &encabezado,
                                                    const std::vector<FichaLiquidacion> &fichas,
                                                    const OpcionesLiquidacion &opciones);
// Two copies of each slip on one page.
reporte::DocumentoPreparado LiquidacionDosPorPagina(const EncabezadoLiquidacion &encabezado,
                                                    const std::vector<FichaLiquidacion> &fichas,
                                                    const OpcionesLiquidacion &opciones);

// The same pages laid out `fichasPorTramo` slips at a time as the preview
// or the printer asks for them (the slips are kept by the source).
std::shared_ptr<reporte::FuentePaginas> PaginasLiquidaciones(const EncabezadoLiquidacion &encabezado,
                                                              std::shared_ptr<const std::vector<FichaLiquidacion>> fichas,
                                                              bool dosPorPagina, const OpcionesLiquidacion &opciones,
                                                              int fichasPorTramo = 50);

// The pages of a run computed as they are laid out (CorridaPorTramos): the
// same pages as above, a stretch of the run at a time; the page count is
// learnt as the stretches are computed.
std::shared_ptr<reporte::FuentePaginas> PaginasLiquidaciones(const EncabezadoLiquidacion &encabezado,
                                                              std::shared_ptr<CorridaPorTramos> corrida,
                                                              bool dosPorPagina, const OpcionesLiquidacion &opciones);

// A taxable amount as the slips print it: a negative between parentheses.
QString MontoImponible(const QString &monto);

} // namespace liquidaciones
