#pragma once
// The loan instalments a closed month's pay deducted, set paid.
//
// The pay of a month deducts every instalment dated in it (`DET_FECHA`
// "MM/YYYY"), paid or not and wherever it was first scheduled, of every
// worker the month pays. So when a month is closed - by the closing, or
// again after it was reopened for changes, by the closing or by the way
// back to the working month - each of those instalments is paid. One the
// month did not deduct (its worker is hired after the month, or is not in
// it) is still owed: it moves to the worker's next month that a pay will
// run, never left in a month no pay runs again. A month closed again may no
// longer deduct one that its earlier closing set paid (the worker's hire
// date corrected past the month, a retirement before it, the worker taken
// out of it): that one is owed again and moves the same way, so the pays
// take each instalment once. Each loan's paid count
// (`PRE_PAGADO`) and next instalment (`PRE_APAGAR`) are then read off its
// instalments: the number paid, and the earliest month still owed
// (unchanged when none is). Run again on the same month it finds them paid
// and changes nothing, so a month closed twice counts nothing twice. A loan
// without instalment rows had nothing deducted and is left as it is.

#include "core/estado.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <functional>

namespace db { class Consulta; }

// What the month's pay did with the instalments dated in it.
struct PagoCuotasMes {
    // The RUTs (as stored) the month's pay ran for: it deducted each of
    // their instalments dated in the month.
    QSet<QString> pagados;
    // Besides `pagados`, a later closed month read off its own record:
    // whether it pays worker `rut` in the employment the loan records it
    // was granted in (`empleoPrestamo`, its PRE_INGRESO). Empty: no one else.
    std::function<bool(const QString &rut, const QDate &empleoPrestamo)> pagaPrestamo;
    // The month ("MM/YYYY") where an instalment of worker `rut` that the
    // month did not deduct is owed from now on.
    std::function<QString(const QString &rut)> siguientePago;
    // Only when the month is closed again: whether instalment `cuota` of
    // loan `numero` (granted in the employment hired on `fechaPrestamo`, its
    // PRE_INGRESO) of worker `rut`, dated in
    // the month and set paid, which the pay no longer deducts, was set paid
    // by the month's earlier closing and is owed again (one a settlement
    // took stays paid). Empty: none is.
    std::function<bool(const QString &rut, int numero, const QString &cuota, const QDate &fechaPrestamo)> devuelvePagada;
};

// Inside the caller's transaction on `carpeta` (the folder of `q`'s
// connection), the year's loan tables under the schema `esquema` ("main"
// when `carpeta` is the year folder, else the alias it is attached under).
// `avisa` (may be empty) is told each loan done and their number.
void PagaCuotasDelMes(db::Consulta &q, const QString &carpeta, const QString &esquema, const RPeriodo &p,
                      const PagoCuotasMes &pago, const std::function<void(int hechos, int total)> &avisa = {});

// Each loan's paid count and next instalment read off its instalments, in
// the loan tables under `esquema`: after a copy of the ledger changed which
// instalments are paid.
void CuentaCuotasPagadas(db::Consulta &q, const QString &carpeta, const QString &esquema);
