#pragma once
// The letter-size lists of the month's advances, delays, absences and
// overtime share one layout: a page header with the title, date, page and
// the company, a row of column titles, one line per row and a summary line.
// Each report gives its texts already formatted; this draws them.

#include "platform/report/documento_preparado.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace movimientos {

struct ColumnaInforme {
    QString titulo;
    double x = 0;        // mm from the left margin
    double ancho = 40;
    bool derecha = false;
};

// A text of a row or of the summary. A number keeps its value and the mask
// it printed through, so that a workbook of the report holds the number.
// A quantity a workbook holds in another form than the text (hours.minutes
// as a time) keeps the spreadsheet's own format in `formatoHoja` instead.
struct TextoInforme {
    QString texto;
    std::optional<double> valor;
    QString mascara;
    QString formatoHoja;
    TextoInforme(const QString &t = {}) : texto(t) {}
    TextoInforme(const char *t) : texto(QString::fromUtf8(t)) {}
    TextoInforme(const QString &t, double v, const QString &m) : texto(t), valor(v), mascara(m) {}
};
using FilaInforme = QList<TextoInforme>;

struct DefinicionInforme {
    QString nombreDocumento;   // the document's title (preview caption, file names)
    QString titulo;            // "ATRASOS"
    QString subtitulo;         // the employee's name on a detail report
    QString etiquetaFecha = QStringLiteral("Fecha.:");
    QString etiquetaPagina = QStringLiteral("Pagina.:");
    bool conDireccion = false; // "Dirección:" under the R.U.T.
    bool lineaFirma = false;   // a line to sign on at the end of each row
    QList<ColumnaInforme> columnas;
    QList<FilaInforme> filas;  // one text per column
    // The summary: its caption under the first column, then one text per
    // further column.
    QString etiquetaResumen;
    FilaInforme resumen;
};

reporte::DocumentoPreparado InformeLista(const DefinicionInforme &d);

// The notice of a report with nothing to print.
inline constexpr const char *SinDatosInforme = "No Existen datos para generar este informe";

// A number through a report mask (",0.00", ",0", "00.00").
TextoInforme conMascara(double valor, const QString &mascara);
// A number of hours or days as the entry grid shows it ("1.5", "12").
TextoInforme decimalCorto(double valor);
// Hours.minutes printed as the lists print them ("1.30", ",0.00"), held in a
// workbook as that time ("[h]:mm", a fraction of a day), so that a sum of
// the column is right: 0.20 and 0.55 add up to 1:15, where the numbers 0.20
// and 0.55 would give 0.75.
TextoInforme textoHorasMinutos(double valor);

} // namespace movimientos
