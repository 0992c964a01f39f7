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
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QString>
#include <functional>

namespace db { class Consulta; }

// Who took an instalment, recorded on its row (`DET_TOMA`) by the write that
// takes it: "M:MM/YYYY" the pay of that month (its closing), "F:YYYY-MM-DD"
// the settlement of the row's worker dated that day (its save; ":M" after
// it when a closed month's pay, which no longer runs for him, had taken it
// before); empty while it is owed. The write that gives it back (a closing again whose pay no
// longer deducts it, the settlement's deletion) clears it, and a loan change
// that renumbers the instalments keeps it. The pay, the CCAF lines, the
// closing, the settlement, its deletion and the way back read it and
// nothing else: never a date, an instalment's number or an empty list.
QString TomaDelMes(const QString &periodo);
QString TomaDelFiniquito(const QDate &fecha);
bool TomadaPorFiniquito(const QString &toma);

// A paid instalment without a mark was set paid by an earlier version (the
// folder's own rows before the one-time update gave them their marks, or a
// workstation still running that version since): it is given the taker the
// earlier version paid by. The settlement ending the employment the loan is
// of, when the instalment is dated after that settlement's month and its
// stored list names it (":M" after the mark for one it listed as taken from
// a later closed month's pay), or, for a settlement saved before the list
// was kept that shows a loan balance («Saldo Prestamo», FIN_MONP) above 0,
// while that balance lasts; a list left empty by a save that kept
// FIN_DEVUELVE, or a balance of 0, took nothing. Any other is its month's
// pay's. The employment a loan is of is the one it records (PRE_INGRESO),
// else the one the same rule gives the table update (EmpleosDePrestamosAnteriores).
// Every reader and writer of the ledger reads it through these, never as owed.

// The takers of the ledger under `esquema` of `carpeta`'s connection
// ("main": `carpeta` is the year folder; else the alias of the attached year
// folder), by instalment rowid: empty when every paid one has its mark.
QHash<qlonglong, QString> TomasSinMarca(const QString &carpeta, const QString &esquema);
// The same written on the rows, inside the caller's transaction: a writer
// that takes or gives back instalments runs it first. Gives how many.
int MarcaTomasSinMarca(const QString &carpeta, const QString &esquema);
// The mark `toma` read on row `fila` (paid `pagada`), or for a paid one
// without it, its taker in `sinMarca` (TomasSinMarca).
QString TomaLeida(const QString &toma, bool pagada, qlonglong fila, const QHash<qlonglong, QString> &sinMarca);

// Once, when a year folder's ledger (`carpetaPeriodo`, inside the caller's
// transaction) gains the column, by the rule above over the company's
// settlements (`carpetaEmpresa`). Gives how many were marked.
int MarcaTomasAnteriores(const QString &carpetaPeriodo, const QString &carpetaEmpresa);

// Every hire date the company's months hold for each worker (RUT trimmed),
// in order.
QHash<QString, QList<QDate>> IngresosDeLaEmpresa(const QString &carpetaEmpresa);
// Every (hire date, retirement date) pair the company's months hold for
// each worker (RUT trimmed); a month that cannot be read is left out.
QHash<QString, QList<QPair<QDate, QDate>>> RegistrosDeLaEmpresa(const QString &carpetaEmpresa);

// The employment (hire date) of each loan of the year folder that records
// none (by PRESTAMO rowid), by the earlier version's pays and settlements:
// the latest employment that began in or before the month of its «Fecha»
// (of its first instalment without one), else the first; but a loan dated
// after the settlement that ends that employment, or one that settlement
// took nothing of whose instalments all fall after its month, is the next
// employment's when the worker was hired again after it: that
// employment's pays took them.
QHash<qlonglong, QDate> EmpleosDePrestamosAnteriores(const QString &carpetaPeriodo, const QString &carpetaEmpresa);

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
    // loan `numero` (granted in the employment hired on
    // `fechaPrestamo`, its PRE_INGRESO) of worker `rut`, dated in
    // the month and taken by the month's earlier closing (its mark says so:
    // one a settlement took is never asked about and stays taken), which the
    // pay no longer deducts, is owed again. Empty: none is.
    std::function<bool(const QString &rut, int numero, const QString &cuota, const QDate &fechaPrestamo)> devuelvePagada;
    // Told of each owed instalment moved on by `siguientePago`, from month
    // `de` to `a` ("MM/YYYY"), with its amount, for the other copies of the
    // ledger that must follow it. Empty: none.
    std::function<void(const QString &rut, int numero, const QString &cuota, qlonglong monto, const QString &de,
                       const QString &a)>
        movida;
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
