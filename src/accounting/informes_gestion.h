#pragma once
// The management reports of the month: the legal amounts per employee, the
// remuneration expense sheet and the totals of the cost-centre chart.

#include "accounting/corrida_contable.h"
#include "accounting/reportes_contables.h"
#include "masterdata/secciones.h"

#include <QVariant>

namespace contab {

// ------------------------------------------------------------ legal amounts

// The month's taxable movement types ("code name", by code), for the picker.
QList<QPair<QString, QString>> HaberesImponiblesMes(const nomina::DatosMes &datos);

// `GratificacionLegal`: the legal share of the base salary and the chosen
// earnings, capped at the legal bonus cap; 0 unless `UTIFIJA` is "S".
double GratificacionLegal(const nomina::Empleado &e, const nomina::ParametrosMes &p, double otros);

// `DescuentosLegales`: health, pension and the income tax of this simplified
// base (no savings, insurance, plan or zone), not rounded.
double DescuentosLegales(const nomina::Empleado &e, const nomina::DatosMes &datos, double otros, double gratificacion);

struct MontoLegal {
    QString rut;
    QString nombre;
    double sueldo = 0;
    double gratificacion = 0;
    double colacionMovilizacion = 0;
    double otros = 0;                 // the chosen codes together
    std::vector<double> porCodigo;    // one per chosen code
    double descuentos = 0;
    double liquido = 0;
};

// The section's employees by surname and name, each RUT once.
std::vector<MontoLegal> CalculaMontosLegales(const nomina::DatosMes &datos, const QString &seccion,
                                             const QStringList &codigos);

// "Montos Legales", A4.
reporte::DocumentoPreparado ReporteMontosLegales(const std::vector<MontoLegal> &filas, const Encabezado &e);

// The sheet "Montos Legales": a column per chosen code, however many.
HojaCeldas HojaMontosLegales(const std::vector<MontoLegal> &filas, const QStringList &nombresCodigos,
                             const DatosEmpresaActiva &empresa);

// ------------------------------------------------------------ expense sheet

// The 22 headers of the expense sheet, A to V.
const QStringList &EncabezadosGastos();

// One employee's row, A to V: texts, numbers, and V empty (invalid) when
// the month has no accident-insurance rate.
QList<QVariant> FilaGastos(const Corrida &c, size_t indice);

// The sheet "Remuneraciones": header cells, titles in row 6, employees
// (by surname and name) from row 7.
HojaCeldas HojaGastos(const Corrida &c, const DatosEmpresaActiva &empresa, const QString &nombreSeccion,
                      bool haySeccion);

// ------------------------------------------------------------ cost-centre chart

struct TotalSeccion {
    QString nombre;
    QString codigo;
    double imponible = 0;
    double noImponible = 0;
    double descuentos = 0;
    double bruto() const { return imponible + noImponible; }
};

// The kinds of the chart, in the picker's order.
enum TipoGrafico { GImponibles = 0, GNoImponibles = 1, GTotalBruto = 2, GDescuentos = 3, GLiquido = 4 };

// Totals of each section in the given order; a run of every section.
std::vector<TotalSeccion> TotalesPorSeccion(const Corrida &c, const QList<secciones::FilaSeccion> &secciones);
double ValorGrafico(const TotalSeccion &t, int tipo);
// The bar offset of section k of n, percent.
int DesfaseBarra(int k, int n);

} // namespace contab
