#pragma once
// The employee list of the working month: what its grid shows, the delete,
// the blank-row removal, the health rate back to 7 %, the spreadsheet, the
// e-mail page and the printed list with its date range.

#include "core/estado.h"
#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db { class Consulta; }

namespace personal {

// The grid's columns: title and field; the field list is also the only
// source of sort fields.
struct ColumnaLista {
    QString titulo;
    QString campo;
};
const QList<ColumnaLista> &ColumnasLista();
QStringList CamposOrdenLista();

// Opens the month's employees for the grid (the grid's fields and the
// retirement date), of one section or of all, sorted by `campo` (one of the
// grid's fields, else PER_NUMRUT) and "ASC"/"DESC".
void AbreLista(db::Consulta &q, const QString &carpetaMes, std::optional<int> seccion, const QString &campo,
               const QString &direccion);

// A row is painted yellow when the employee's retirement date falls in the
// working month's month, whatever its year.
bool RetiroEnMes(const QDate &retiro, const RPeriodo &periodo);

// Deletes the employee and his month's advances, overtime, absences and
// movements, all or nothing.
void EliminaTrabajador(const QString &carpetaMes, const QString &rut);
// Removes the first row whose RUT is blank; whether one was removed.
// Like every save of the month, the two below and the delete raise
// ErrorMesCerrado, writing nothing, once the month is closed.
bool BorraFilaEnBlanco(const QString &carpetaMes);
// `PER_COTIZASALUD` 7 for every employee of the month.
void ReasignaSalud7(const QString &carpetaMes);

// ------------------------------------------------------------ spreadsheet

struct ColumnaExcel {
    QString nombre;
    // Written as a number (amounts, rates, hours, UF values), so that the
    // spreadsheet adds it; an empty one leaves its cell empty.
    bool numero;
};
// The 50 columns of the sheet "Personal", in order.
const QList<ColumnaExcel> &ColumnasExcel();
// One row per employee of the list, in its order; the month's meal and
// transport amounts stand in for an employee's 0.
QList<QVariantList> FilasExcel(const QString &carpetaMes, std::optional<int> seccion, const QString &campo,
                               const QString &direccion);
// Raises archivo::ErrorEscritura when the file could not be written.
void ExportaExcel(const QString &ruta, const QList<QVariantList> &filas);

// ------------------------------------------------------------ e-mail

// The ten columns of the e-mailed page, the title row first.
QList<QStringList> FilasCorreo(const QString &carpetaMes, std::optional<int> seccion, const QString &campo,
                               const QString &direccion);
// The page "Personal.htm": one line per row, fields quoted and separated by
// ",", with the HTML entities of the characters that need them.
QString PaginaCorreo(const QList<QStringList> &filas);
// Writes the page in a private folder, hands it to the mail client as
// "Personal.htm" with the subject "Archivo de Personal" and removes it.
// False when the mail could not be handed over; a private folder that could
// not be made, or a file that could not be written, raises
// archivo::ErrorEscritura.
bool EnviaPorCorreo(const QList<QStringList> &filas);

// ------------------------------------------------------------ printed list

// The range typed in the date dialog: both empty means every date; one
// empty, or a text that is no date, is an error (raises ErrorConversion).
struct RangoFechas {
    QDate desde, hasta;
    bool todas() const { return desde.isNull() && hasta.isNull(); }
};
RangoFechas LeeRango(const QString &desde, const QString &hasta);

// The first and last day of the working month, as the dialog proposes them.
QPair<QDate, QDate> FechasDelMes(const RPeriodo &periodo);

// The printed list "PLANILLA DE PERSONAL"; nothing when no row is selected.
std::optional<reporte::DocumentoPreparado> ReporteListaPersonal(const QString &carpetaMes, const QString &carpetaDatos,
                                                                const RangoFechas &rango, std::optional<int> seccion,
                                                                const QString &campo, const QString &direccion);

} // namespace personal
