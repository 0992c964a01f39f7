#pragma once
// The tables the system creates for itself, level by level of the data tree:
// the data folder (system tables), each company folder, each year folder and
// each month folder. Columns are kept as they were declared ("Char(10)",
// "Numeric(10,0)", "Date" ...), in their declared order: widths and order are
// the stored format, also where they look uneven.

#include "platform/db/consulta.h"

#include <QList>
#include <QString>
#include <functional>

struct TablaEsquema {
    QString nombre;
    // Text shown in the status bar while the table is created; empty at the
    // levels that show none.
    QString textoEstado;
    QList<db::Columna> columnas;
    // The declaration work tables are rebuilt by their own screens, so a
    // failure to create one must not stop the month from being set up.
    bool ignoraFallo = false;
};

// The tables of each level, in the order they are created.
const QList<TablaEsquema> &TablasSistema();
const QList<TablaEsquema> &TablasEmpresa();
const QList<TablaEsquema> &TablasPeriodo();
const QList<TablaEsquema> &TablasMensuales();

// Declared columns of a table of any level, found without regard to case;
// empty for a table the system does not create.
QList<db::Columna> ColumnasTabla(const QString &tabla);
// The declared width of a text column ("Char(30)" holds 30 characters), the
// most its entry field may take; 0 for a column that is not text or a
// table or column the system does not create.
int AnchoColumna(const QString &tabla, const QString &columna);
// The whole digits a number column keeps ("Numeric(10,0)" keeps 10,
// "Numeric(6,2)" keeps 4), the most its entry field may take; 0 for a column
// declared without a precision ("Numeric", "Integer"), a text column, or a
// table or column the system does not create.
int CifrasColumna(const QString &tabla, const QString &columna);

// Receives the status texts meant for the first panel of the main window's
// status bar. The receiver repaints the bar (the work that follows keeps the
// event loop busy).
using AvisoEstado = std::function<void(const QString &)>;

// Each routine creates the missing tables of its folder in the listed order.
// An existing table is never replaced nor compared with the list. A
// database the company wrote (bases_escritas.h) found empty, without tables
// or missing is refused by name before anything is made. A failure
// raises db::ErrorBaseDatos and leaves the later tables uncreated, except
// where a table is marked ignoraFallo.

// Data folder. Reports "Verificando Tablas de Sistema..." first, then the
// text of each table it creates; the last text stays.
void VerificaTablasSistema(const QString &carpetaDatos, const AvisoEstado &aviso = {});
// Company folder (no status texts).
void CreaTablasEmpresa(const QString &carpetaEmpresa);
// Year folder (no status texts).
void CreaTablasPeriodo(const QString &carpetaPeriodo);
// Month folder. Reports "Creando Tablas Mensuales...", then the text of each
// table it creates, and an empty text at the end.
void CreaTablasMensuales(const QString &carpetaMes, const AvisoEstado &aviso = {});
// The month's parameter table alone, for a month folder that lacks it.
void CreaTablaFijos(const QString &carpetaMes);

// ------------------------------------------------------------ a month's own types

// Whether a month holds its own movement types is recorded by what gives
// them to it: the company's creation (its working month), the closing of
// the month before (its types become the month's), or the upgrade that
// brought older data to this record. A month no closing has reached yet
// holds none, whatever its `tiposmov` has: its closing will give it the
// month before's. A month that holds its own and had every type deleted
// still holds its own (none).
inline const QString TablaTiposPropios = QStringLiteral("TIPOSPROPIOS");
bool MesTieneTiposPropios(const QString &carpetaMes);
// Inside the caller's transaction on `q`'s folder: the month in schema
// `esquema` ("main" or an attached month, whose TIPOSPROPIOS exists) holds
// its own types, given by `origen` ("empresa", "cierre", "version 5").
void AnotaTiposPropios(db::Consulta &q, const QString &esquema, const QString &origen);
