#pragma once
// Paying the month out: the net pay of each employee as the pay calculation
// gives it for the paying date, and the bank deposit list built from it.
// Neither computes a pay of its own, so the list, the cash breakdown, the
// slips and the cheques they record agree to the peso.

#include "core/estado.h"
#include "payroll/calculo_pago.h"
#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace pagos {

struct LiquidoEmpleado {
    QString Rut;
    QString Nombre;   // `PER_APEPAT` + " " + `PER_APEMAT` + " " + `PER_NOMBRE`
    QString Banco;    // `PER_NOMBAN`
    QString Cuenta;   // `PER_CTABAN`
    double Liquido = 0;
};

struct LiquidosMes {
    std::vector<LiquidoEmpleado> Filas;
    // Employees the calculation refused, "name: reason": nothing is paid
    // out for them, and the screen names them.
    QStringList SinCalculo;
};

// A bank name is entered.
bool TieneBanco(const nomina::Empleado &e);
// `TieneCuentaBancaria`: both the bank name and the account are entered.
bool TieneCuentaBancaria(const nomina::Empleado &e);

// The net pay of every employee of the month that `incluye` accepts (each RUT
// once, in table order), computed once with `CalculaPago` for `fecha`.
LiquidosMes CalculaLiquidos(const nomina::DatosMes &datos, const QDate &fecha,
                            const std::function<bool(const nomina::Empleado &)> &incluye = {});

// One bank of the deposit list: its employees in Spanish order of their
// names and its total.
struct GrupoBanco {
    QString Banco;
    std::vector<LiquidoEmpleado> Filas;
    double Total = 0;
};

// The employees with a bank, grouped by `PER_NOMBAN` in Spanish order (one
// group for a name however its case, accents or spaces were typed, headed by
// the spelling most of its workers have), each bank's workers by name in
// the same order.
std::vector<GrupoBanco> AgrupaPorBanco(const std::vector<LiquidoEmpleado> &filas);

// The period date of the deposit list: day 30 of the working month, or the
// month's last day when it is shorter.
QDate FechaDeposito(const RPeriodo &periodo);

// `TFrmListaBancos`, "Sueldos a Depositar": a group per bank with "Total
// Banco:", and "Total Depositos:" after the banks; with `todosLosBancos`
// false each bank begins a page. A net of 0 or less is deposited nowhere: it
// is listed apart after the total, under "Trabajadores con líquido 0 o
// negativo: no se les deposita" with its own total, and counted in neither
// total. Nothing when no employee has a bank name (or none of them could be
// computed: `sinCalculo` then names them).
std::optional<reporte::DocumentoPreparado> ListaBancos(const nomina::DatosMes &datos, const QDate &fecha,
                                                       bool todosLosBancos, const DatosEmpresaActiva &empresa,
                                                       QStringList *sinCalculo = nullptr);

// The list sent by e-mail as "Bancos.htm" (every page) and "Bancos.rtf",
// subject "Lista de Bancos". False, after its message, when it could not be
// handed over; no file is left behind either way.
bool EnviaListaBancos(const reporte::DocumentoPreparado &documento);

} // namespace pagos
