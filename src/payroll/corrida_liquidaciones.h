#pragma once
// One run of pay slips: the month is loaded once, each chosen employee is
// computed once with `CalculaPago` for the dialog's date, and every output of
// the run (graphic slips, plain text, workbook, mail) and the net-pay record
// read that one result, so they agree to the peso.

#include "payroll/lineas_liquidacion.h"
#include "payroll/registro_liquido.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

namespace liquidaciones {

// What a slip shows of the employee besides the pay lines.
struct FichaLiquidacion {
    QString Rut;
    bool Encontrado = false;            // the RUT has a `personal` row
    QString Nombre, ApePat, ApeMat;
    QString Cargo;                      // `PER_CARGO`
    QString Bienios;                    // `PER_BIENIOS`
    QString NombreSeccion;              // empty when the code is empty or unknown
    QDate FechaIngreso;
    std::optional<double> Sueldo;       // `PER_SUELDO`
    double SueldoUF = 0;
    double ValorHora = 0;               // `PER_VALHOR`
    std::optional<double> HorasSemana;  // `PER_HORSEM`
    double IsaPesos = 0, IsaValUF = 0, IsaLey18 = 0;
    LineasLiquidacion Lineas;
    // The engine's own totals, for the plain-text slip.
    nomina::PagoEmpleado Pago;
};

struct CorridaLiquidaciones {
    std::vector<FichaLiquidacion> Fichas;   // in the order asked
    // Employees the calculation refused (no slip, no record): "name: reason".
    QStringList SinCalculo;

    // The net pays to record: computed employees only.
    std::vector<LiquidoTrabajador> Liquidos() const;
};

// The RUTs of the month's employees in order of `PER_APEPAT`, of one
// section (0 or less: every section) and, when `rut` is given, that one only.
QStringList RutsLiquidacion(const QString &carpetaMes, int seccion = 0, const QString &rut = {});

// Computes the slips of `ruts`. A RUT missing from `personal` gets a slip
// marked not found; one the calculation refuses is left out and named in
// SinCalculo. `carpetaEmpresa` holds `seccion`. The plain text needs no
// graphic lines (`lineasGraficas` false); their totals are filled anyway.
CorridaLiquidaciones PreparaLiquidaciones(const nomina::DatosMes &datos, const QStringList &ruts,
                                          const QDate &fechaPeriodo, const QString &carpetaMes,
                                          const QString &carpetaEmpresa, bool lineasGraficas = true);

} // namespace liquidaciones
