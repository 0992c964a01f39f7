#pragma once
// The settlement document ("FINIQUITO DE TRABAJO"): the company's template
// paragraphs filled with the company's, the employee's and the settlement's
// values, the item lines, the signatures and the fixed note.

#include "annual/finiquitos.h"
#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace finiquitos {

// A stored paragraph whose slots no longer match its values: the document
// is not produced. The message names the paragraph.
class ErrorPlantillaFiniquito : public std::runtime_error {
public:
    explicit ErrorPlantillaFiniquito(const QString &m) : std::runtime_error(m.toStdString()), texto(m) {}
    QString texto;
};

// The name as the document prints it: "ñ" as "Ñ", accented vowels without
// their accent, upper case.
QString NombreFiniquito(const QString &nombres, const QString &paterno, const QString &materno);
// "###,###,###" (nothing for 0) filled on the left with blanks to 12.
QString Monto12(long long monto);
// A label dotted to 70, the sign text and the amount; "" when not above 0.
QString LineaItem(const QString &etiqueta, const QString &signo, long long monto);

struct TextosFiniquito {
    QStringList bloque;          // the paragraphs, one entry per printed line
    QStringList firmaTrabajador; // "Firma Trabajador ", name, RUT
    QStringList firmaEmpleador;  // "Firma Empleador ", company (35), company RUT
    long long liquido = 0;       // the final pay printed
    long long total = 0;         // the sum of the item lines; negative when the worker owes
    long long pagado = 0;        // what the employer pays: the total, or 0 when it is 0 or less
    long long adeuda = 0;        // what the worker owes the employer when the total is negative
};

// What a settlement pays in words, as its clause writes every amount
// (lower-case words, no currency word): "cero" when it pays nothing, never
// an empty bracket.
QString PalabrasPagoFiniquito(long long pagado);
// The line that says what the worker owes, beside the payment of 0, its
// amount in words as the clause writes them.
QString LineaDeudaFiniquito(const QString &nombre, long long adeuda);

inline const QString NotaFiniquito1 = QStringLiteral(
    "-   Las partes podrán acordar el fraccionamiento del pago de las indemnizaciones, en este caso, las cuotas "
    "deberán consignar los intereses y reajustes del período. Dicho pacto debe ser ratificado ante la Inspección "
    "del Trabajo.");
inline const QString NotaFiniquito2 = QStringLiteral(
    "-   El simple incumplimiento del pacto hará inmediatamente exigible el total de la deuda y será sancionado con "
    "multa administrativa.");

// The texts of the stored settlement `f` with final pay `liquidoTipeado`
// (the stored one: the save keeps the computed pay for an empty field, so
// the document, the screen and the list state one sum). A final pay of 0 (a
// settlement stored before) is replaced by the one computed now for the
// settlement's date. `hoy` is the date the heading prints. Raises
// ErrorPlantillaFiniquito.
TextosFiniquito ArmaTextosFiniquito(const Finiquito &f, long long liquidoTipeado, const QDate &hoy);
reporte::DocumentoPreparado DocumentoFiniquito(const Finiquito &f, long long liquidoTipeado, const QDate &hoy);

// "FINIQUITOS": the printed list, one line per settlement with what it pays
// (null columns count 0) and, when its total is negative, what the worker
// owes; nothing when the list is empty.
std::optional<reporte::DocumentoPreparado> ReporteFiniquitos(const QList<Finiquito> &lista, const QDate &hoy);

} // namespace finiquitos
