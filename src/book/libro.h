#pragma once
// The month's remuneration book as rows: one per employee of the chosen
// section, every amount taken from that employee's pay result
// (nomina::CalculaPago) by grouping its lines by kind, so that the book and
// the pay slips agree to the peso and the book's totals are the sums of the
// slips. The layouts (reportes_libro.h) and the workbook (planilla_libro.h)
// only place these rows.

#include "payroll/calculo_pago.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace libro {

// The amounts of one row, in the book's column order (columns 3 and 5 to
// 22); also the shape of the totals.
struct MontosLibro {
    double SueldoBase = 0;          // 3: the monthly salary (UF salary at the month's UF)
    double Sueldo = 0;              // 5: salary of the days worked plus the zone bonus
    double Inasistencias = 0;       // 6: licence, absence and delay discounts, positive
    double Gratificacion = 0;       // 7
    double Imponibles = 0;          // 8: taxable movements and weekly rest
    double HorasExtras = 0;         // 9
    double TotalImponible = 0;      // 10
    double AsignacionFamiliar = 0;  // 11: family and retroactive allowance
    double NoImponibles = 0;        // 12: colación, movilización, non-taxable movements
    double TotalHaberes = 0;        // 13
    double CotizacionAfp = 0;       // 14
    double Voluntaria = 0;          // 15: AFP saving and voluntary, APV, APV 2, collective APV
    double Salud = 0;               // 16: legal health and the ISAPRE additional
    double Impuesto = 0;            // 17
    double OtrosDescuentos = 0;     // 18: discount movements, voluntary affiliate, overdraft, instalments
    double Anticipos = 0;           // 19
    double SeguroDesempleo = 0;     // 20
    double TotalDescuentos = 0;     // 21
    double Liquido = 0;             // 22

    void suma(const MontosLibro &otro);
};

struct FilaLibro {
    QString ApePat, ApeMat, Nombre, Rut;
    double DiasTrabajados = 0;  // 4: days worked less licence and absence days
    MontosLibro Montos;
    QString Codigo;             // 23: `CodMovimiento`
    // What the workbook spreads over columns of their own.
    std::optional<double> SueldoAlmacenado;   // `per_sueldo` as stored (no UF conversion)
    double Colacion = 0;
    double Movilizacion = 0;
    double SemanaCorrida = 0;
    QHash<QString, double> Movimientos;  // taxable and non-taxable, by movement code
};

struct Libro {
    RPeriodo Periodo;
    QDate Fecha;               // the book's date (`FechaPeriodo`)
    QString Seccion;           // code; empty = all sections
    QString NombreSeccion;     // empty when no section or not found
    std::vector<FilaLibro> Filas;
    MontosLibro Totales;       // the sum of the rows
    // The workbook's movement columns: the month's types the pay counts as
    // taxable (kind beginning 'I': IMPONIBLE, IMPONIBLE_NO_TRIBUTA) and as
    // non-taxable ('N') that have movements of any employee, by code.
    std::vector<nomina::TipoMovimiento> TiposImponibles;
    std::vector<nomina::TipoMovimiento> TiposNoImponibles;
};

// `CodMovimiento`: "1" hired in the month (indefinite contract "N"), "6"
// hired on any other contract, "2" retired in the month, "3" any licence,
// "4" an absence whose motive begins with "F" or "P"; else blank.
QString CodMovimiento(const nomina::Empleado &e, const RPeriodo &periodo);

// "MES DE ABRIL DEL 2024": the month of the book's date, the period's year.
QString LineaMes(const QDate &fecha, const RPeriodo &periodo);

// One row from the employee and the pay result of the same date.
FilaLibro FilaDeLibro(const nomina::Empleado &e, const nomina::PagoEmpleado &pago,
                      const nomina::ParametrosMes &parametros, const RPeriodo &periodo);

// The book of a loaded month at `fecha`: the employees of `seccion` (all when
// empty) sorted by surnames and names in Spanish order. An error of the
// calculation (an AFP code missing from the AFP table, no weekly hours ...)
// raises nomina::ErrorCalculoPago naming the employee.
Libro CalculaLibro(const nomina::DatosMes &datos, const QDate &fecha, const QString &seccion);

// The warning the book gives once when some rows' net is negative (their
// deductions exceed their earnings: the slip pays them nothing), naming
// each; empty when none is.
QString AvisoLiquidosNegativos(const Libro &libro);

// Runs the loading and computing of the month given to it, as the screen
// shows a long run (the wait cursor); what it shows ends with the run, so
// that a failure is told with the screen back as it was.
using Espera = std::function<void(const std::function<void()> &calculo)>;

// The active company's working month, loaded once; the section's name from
// `seccion`. Nothing, after a message, when the month cannot be loaded or
// computed (no parameter row, an employee in error). The loading and
// computing run inside `espera` when given.
std::optional<Libro> CargaLibro(const QDate &fecha, const QString &seccion, const Espera &espera = {});

// The book's default date for a period: day 30, or the last day of February.
QDate FechaLibro(const RPeriodo &periodo);

} // namespace libro
