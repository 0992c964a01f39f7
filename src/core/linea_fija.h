#pragma once
// Fixed-width lines for the files outside services read (Previred, INP, the
// CCAFs, the labour directorate, form 1887, accounting): every field is
// checked before a byte is written, because a value that moves the rest of
// a line makes the whole file unreadable to the collector.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>

namespace linea_fija {

// The shortest decimal text of a number: 15 significant digits, "." as
// separator, no exponent for amounts (450000, 2.8, 0.95; -0 is "0").
QString TextoDecimal(double valor);

// The text of a stored value: numbers in their shortest decimal form, dates
// as stored, nulls empty.
QString TextoValor(const QVariant &valor);

enum class Forma {
    CerosIzquierda,     // blanks removed, then "0" on the left
    BlancosDerecha,     // the text, then blanks on the right
    BlancosIzquierda,   // blanks removed, then blanks on the left
    TalCual,            // as stored: exactly the width (an empty field is blanks)
    Fecha,              // "dd/mm/yyyy" (or "dd-mm-yyyy") written "dd-mm-yyyy"; empty gives blanks
    FechaBarras,        // the same date written "dd/mm/yyyy"; empty gives blanks
    CerosAntepuestos,   // "0" put on the left, inner blanks kept
    BlancosAntepuestos, // blanks put on the left, inner blanks kept (text right-aligned)
};

// What a field's value must be besides fitting: any text, or a plain number
// ("-" allowed, digits, and for Decimal a "." with more digits).
enum class Valor { Texto, Entero, Decimal };

struct Campo {
    const char *columna;   // the column it is read from (lower case)
    int ancho;
    Forma forma;
    Valor valor = Valor::Texto;
};

// The fields marked by the type of their column (`tipoDe` gives the declared
// type of a column, empty for none): a Numeric or Integer column holds a
// number, whole unless its type declares decimals ("Numeric(5,2)") or it is
// named in `conDecimales` (an amount in UF, a rate).
QList<Campo> MarcaNumeros(QList<Campo> campos, const std::function<QString(const QString &)> &tipoDe,
                          const QStringList &conDecimales = {});

// The text of a number field's value, refused (ErrorLinea naming `campo`)
// when it is not a plain number of its kind: a text ("ABC"), a number
// written with an exponent, decimals in a whole field. A number too large
// for the usual form is given in all its digits, so that the width check
// names it as typed. Null and empty give an empty text.
QString TextoNumero(const QVariant &valor, Valor tipo, const QString &campo);

// The text of a number an outside file holds: TextoNumero's, refused
// (ErrorLinea naming `campo`) when negative. No collector reads a sign:
// "0000-500" or "-1" in a field of digits makes the line malformed, so a
// negative amount or count stops the file, whatever its layout.
QString NumeroArchivo(const QVariant &valor, Valor tipo, const QString &campo);

// A value that cannot be written without breaking the layout. The message
// names the line and the field; the caller adds the worker.
class ErrorLinea : public std::runtime_error {
public:
    explicit ErrorLinea(const QString &m) : std::runtime_error(m.toStdString()), texto(m) {}
    QString texto;
};

// One field written in its form; throws ErrorLinea naming `campo` when the
// value is too wide, holds a line break or a control character, or is not a
// real date where a date is due ("31-02-2026" is refused).
QString Formatea(const QString &valor, int ancho, Forma forma, const QString &campo = {});

// A number field written in its form: NumeroArchivo, then Formatea.
QString FormateaNumero(const QVariant &valor, int ancho, Forma forma, Valor tipo, const QString &campo);

// Windows-1252 bytes of a text; throws ErrorLinea naming `campo` on a
// character that code page lacks.
QByteArray Windows1252(const QString &texto, const QString &campo = {});

// The text of Windows-1252 bytes (what the outside files hold).
QString DesdeWindows1252(const QByteArray &bytes);

// The line of one row (a value per field, in field order) in Windows-1252,
// without its line end. A field marked as a number, or whose value is held
// as a number, is written through NumeroArchivo.
QByteArray Linea(const QList<Campo> &campos, const QList<QVariant> &valores);
// The same appended to `linea` (a file built line after line); on an error
// part of the line may have been appended.
void AnadeLinea(QByteArray &linea, const QList<Campo> &campos, const QList<QVariant> &valores);

// CR LF, the line end of every outside file unless its layout says otherwise.
inline constexpr char FinLinea[] = "\r\n";

// A work-table value stored as its column holds it: a text cut to a
// Char(n) column's width, a code text stored in a Numeric column as a number
// ("01" is 1); other values pass. `tipo` is the declared type ("Char(2)",
// "Numeric(8)" ...).
QVariant ValorColumna(const QString &tipo, const QVariant &valor);

// The same with the declared type read once, for loops over many rows.
struct TipoColumna {
    int anchoTexto = -1;    // n of Char(n); -1 for other types
    bool numerica = false;  // Numeric or Integer
};
TipoColumna LeeTipoColumna(const QString &tipo);
QVariant ValorColumna(const TipoColumna &tipo, const QVariant &valor);

} // namespace linea_fija
