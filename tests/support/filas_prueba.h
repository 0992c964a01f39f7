#pragma once
// Writes fixture rows straight into a folder's tables, column by column.

#include <QString>
#include <QVariantMap>

// The table and column names come from the test's own fixed texts; the
// values go in as parameters.
void inserta(const QString &carpeta, const QString &tabla, const QVariantMap &fila);

// The eight income-tax brackets of the fixtures (UTMD/UTMH/FAC/REB 1..8),
// added to a `fijos` row.
void agregaTramosImpuesto(QVariantMap &fijos);

// The rowid of an employee's first movement of a type dated `fecha` in the
// month folder `carpeta` (the row a clerk chooses on the entry screen); -1
// when there is none.
qlonglong FilaMovimientoPrueba(const QString &carpeta, const QString &rut, const QString &codigo, const QString &fecha);

// Every column of every loan and instalment of a year folder's ledger
// (`PRESTAMO`, `DETPREST`), one line a row, in the order of worker, loan
// and table: two years' copies of the ledger compared whole.
QString LibroPrestamosEntero(const QString &carpetaPeriodo);
