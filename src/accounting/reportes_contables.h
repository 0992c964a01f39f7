#pragma once
// The printed reports and workbooks of the cuadratura and the
// centralisation, built from one run's figures (corrida_contable.h).

#include "accounting/corrida_contable.h"
#include "core/estado.h"
#include "movements/reportes_movimientos.h"
#include "platform/report/documento_preparado.h"

namespace contab {

// The lists of the "Cuadraturas" dialog.
enum ListaCuadratura { LHaberes = 0, LDescuentos = 1, LCuadraturaMes = 2, LCuadraturaCosto = 3, LTodos = 4 };
// The lists of the "Centralización" dialog.
enum ListaCentralizacion { CHaberes = 0, CDescuentos = 1, CTodo = 2 };

// The page header's company and section.
struct Encabezado {
    DatosEmpresaActiva empresa;
    QString nombreSeccion;   // empty: no section chosen
    QDate fecha = QDate::currentDate();
};

// The name of a section code of the active company; empty when unknown.
QString NombreSeccion(const QString &codigo);

// "Cuadratura de Remuneraciones": items by type with type totals, the
// summary, or both, as the list asks.
reporte::DocumentoPreparado ReporteCuadratura(const Cuadratura &c, int lista, const Encabezado &e);

// "Cuadratura de Costos": with `cuentas` each contribution line also shows
// its pair of accounts (the centralisation's twin).
reporte::DocumentoPreparado ReporteCostos(const Costos &c, const Encabezado &e, const CuentasEmpresa *cuentas = nullptr);

// "Centralización de Remuneraciones": accounts by type with type totals.
reporte::DocumentoPreparado ReporteCentralizacion(const Centralizacion &c, const Encabezado &e);

// The sheet "Cuadratura Mensual": company in A1:B4, the list's block from A8
// (amounts as numbers). `costos` is needed for the cost and "Todos" lists.
HojaCeldas HojaCuadratura(int lista, const Cuadratura *c, const Costos *costos, const DatosEmpresaActiva &empresa);

// The sheet "Cuadratura Mensual" of the centralisation: accounts by type
// from A8 (amounts as numbers), and for "Todo" the cost lines.
HojaCeldas HojaCentralizacion(int lista, const Centralizacion &c, const Costos *costos, const CuentasEmpresa &cuentas,
                              const DatosEmpresaActiva &empresa);

} // namespace contab
