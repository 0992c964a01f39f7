#pragma once
// What the movement entry screens share apart from their widgets: how a key
// typed in the employee grid changes the value field, how the value field is
// read, and how one Enter writes its rows.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/os/numero_regional.h"

namespace movimientos {

// What a key typed in the employee grid (other than Esc and Enter) does.
enum class TeclasGrilla {
    Digitos,     // appended to the value; a non-digit is an invalid whole number,
                 // Backspace is ignored
    Decimales,   // decimal-aware append; Backspace ignored
    Ninguna      // ignored
};

// The outcome of a key typed in the grid.
struct ResultadoTecla {
    QString texto;         // the value field's new text
    QString error;         // set when the key is refused; the text is unchanged
};

// Applies a key typed in the grid to the value field's text. `recordado` is
// the screen's typing memory of the decimal-aware keys: after "," or "." it
// holds the value's text with the separator and the next key is appended to
// it, after which it is forgotten.
ResultadoTecla TeclaEnGrilla(TeclasGrilla modo, const QString &textoCampo, QChar tecla, QString &recordado);

// The value of an entry field, read by the one number reader; an empty
// text, or one that is only the separator just typed in the grid ("2.",
// ","), reads as far as it goes (0, 2). What a Chilean clerk types is read:
// "1.500,75", "0,5", "4.5". In an amount field (`miles`) "50.000" is fifty
// thousand and a decimal part is still read (the screens that store pesos
// cut it off); elsewhere (hours, days) "1.30" stays 1.30. An unreadable
// text is refused naming the field `nombre`.
NumeroLeido LeeCampoEntrada(const QString &texto, const QString &nombre, bool miles);
// The same, 0 and false in *ok when refused.
double LeeValorEntrada(const QString &texto, bool *ok = nullptr, bool miles = false);

// A number in its shortest decimal form ("2.5", "1.3", "20").
QString FormaDecimalCorta(double valor);

// Runs `graba` for each RUT in order inside one transaction of the month
// folder, so that several employees' rows are written all or none. `graba`
// returns whether it wrote a row (a refusal of one employee does not stop
// the others). A database failure undoes everything and raises
// db::ErrorBaseDatos. Gives how many rows were written.
int GrabaEnTransaccion(const QString &carpetaMes, const QStringList &ruts,
                       const std::function<bool(const QString &rut)> &graba);

// Deletes one movement row picked in a detail grid by its row number. Only
// the movement tables may be named.
void BorraFilaMovimiento(const QString &carpetaMes, const QString &tabla, qlonglong fila);

} // namespace movimientos
