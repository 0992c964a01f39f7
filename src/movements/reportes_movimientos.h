#pragma once
// Reports of the month's haberes and descuentos: one employee's movements of
// a type, every employee's total of a type, every type's totals, and one
// type's totals across every company for the working period, printed or
// handed to the spreadsheet as fixed cells.
//
// The three month reports answer nothing, after "No Existen datos para
// generar este informe...", when there is nothing to print.

#include "platform/report/documento_preparado.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

inline const QString MsjSinDatosInforme = QStringLiteral("No Existen datos para generar este informe...");

// `PER_APEPAT` + " " + `PER_APEMAT` + " " + `PER_NOMBRE` of the RUT in the
// folder's `personal`; empty when the RUT is not there.
QString NombreTrabajadorEmpresa(const QString &Rut, const QString &carpetaMes);

// One employee's rows of a type by date. The two title lines are the entry
// screen's headings; a percentage type prints its "%" column.
std::optional<reporte::DocumentoPreparado> ReporteDetalleMovimiento(const QString &carpetaMes, const QString &Rut,
                                                                    const QString &Codigo, bool EsPorcentaje,
                                                                    const QString &Titulo1, const QString &Titulo2);

// Every employee's non-zero total of one type, by RUT; "***" for a RUT that
// is not in the month's `personal`.
std::optional<reporte::DocumentoPreparado> ReporteTotalesTipo(const QString &carpetaMes, const QString &Codigo,
                                                              const QString &NombreTipo);

// Every type's non-zero totals per employee, grouped by code with subtotals.
std::optional<reporte::DocumentoPreparado> ReporteTotalesTodos(const QString &carpetaMes);

// One employee's total of the type in one company's month.
struct FilaTotalEmpresa {
    QString codempresa;
    QString nomempresa;
    QString rut;
    QString nombre;
    double monto = 0;
};

// The type's totals in the given month of every company of `empresas`, by
// company code: only positive totals of employees found in their company's
// `personal`; a company without that month contributes nothing.
QList<FilaTotalEmpresa> ReuneTotalesEmpresas(const QString &Codigo, int Ano, int Mes);

// "HABERES / DESCUENTOS POR EMPRESA", 210 x 297 mm: a group per company with
// its subtotal and the grand total; also printed when empty.
reporte::DocumentoPreparado ReporteTotalesEmpresas(const QList<FilaTotalEmpresa> &filas, const QString &NombreTipo);

// One cell of a sheet (0-based row and column).
struct CeldaHoja {
    int fila = 0;
    int columna = 0;
    QVariant valor;
    bool negrita = false;
    bool centrada = false;
};
struct HojaCeldas {
    QString hoja;
    QList<CeldaHoja> celdas;
    QList<QPair<int, double>> anchos;  // column, width in characters
};

// The sheet "Montos Generales": the active company in A1:B4, the headings in
// C5 and C6 (bold and centred) and row 8, the companies and their employees
// from A9 down.
HojaCeldas HojaTotalesEmpresas(const QList<FilaTotalEmpresa> &filas, const QString &NombreTipo);

// Writes the cells as a workbook; raises archivo::ErrorEscritura when it
// could not be written.
void EscribeHojaCeldas(const QString &ruta, const HojaCeldas &hoja);
