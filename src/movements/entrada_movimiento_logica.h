#pragma once
// What the movement entry screens share apart from their widgets: how a key
// typed in the employee grid changes the value field, how the value field is
// read, and how one Enter writes its rows.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

#include "platform/db/consulta.h"
#include "platform/os/numero_regional.h"

class TransaccionMesAbierto;

namespace movimientos {

// What a key typed in the employee grid (other than Esc and Enter) does.
enum class TeclasGrilla {
    Digitos,     // digits and the thousands marks "," and "." appended to the value
                 // (a lone "0" is replaced); any other key is an invalid whole
                 // number, Backspace is ignored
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

// The value of an entry field, read by the one number reader with the
// field's form. A field of whole pesos (`pesos`) reads amounts as the grids
// and totals beside it show them: "12,000", "50.000" and "1.234.567" are
// thousands, and a text with decimals ("12,5", "37.850,25") or that reads
// two ways is refused, never cut to whole pesos. Hours and days keep their decimals ("1.30", "0,5",
// "2.500" is 2.5); there a text that is only the separator just typed in the
// grid ("2.", ",") reads as far as it goes (2, 0). An empty text is 0. What
// cannot be read, or has more whole digits than `cifras` (the column's; 0
// for the program's ceiling), is refused naming the field `nombre`.
NumeroLeido LeeCampoEntrada(const QString &texto, const QString &nombre, bool pesos, int cifras = 0);
// The same, 0 and false in *ok when refused.
double LeeValorEntrada(const QString &texto, bool *ok = nullptr, bool pesos = false);

// A number in its shortest decimal form ("2.5", "1.3", "20").
QString FormaDecimalCorta(double valor);

// A movement refused because the month does not pay the employee: one hired
// after the month has no pay, so nothing typed for him there would ever be
// deducted or paid. The text names him and what was not recorded.
class ErrorNoPagaMes : public db::ErrorBaseDatos {
public:
    using db::ErrorBaseDatos::ErrorBaseDatos;
};

// Raises ErrorNoPagaMes when the month of `carpetaMes` does not pay the
// employee, by the pay engine's own rule (nomina::PagaEnElMes at the period
// end the closing uses). `movimiento` says what was typed ("el anticipo").
// An employee not in the month's `personal`, or a folder that is no month,
// is let through as before.
void ExigeQueElMesLePague(const QString &carpetaMes, const QString &rut, const QString &movimiento);
// For a movement that the closing carries into the next month (a fixed
// one) saved for an employee the month does not pay: the note that it was
// saved and is paid from his first month; empty when the month pays him.
QString NotaPrimerMesQueLePaga(const QString &carpetaMes, const QString &rut, const QString &movimiento);

// For an entry from the month of `carpetaMes` up to month `hasta` of its
// year: the first and the last of those months that pay employee `rut`, by
// the pay engine's own rule from his hire and retirement dates there (from
// the month he is hired in to the month he retires in); none when no month
// of them does. All of them for an employee not in the month's `personal`,
// or a folder that is no month.
std::optional<std::pair<int, int>> MesesQueLePagan(const QString &carpetaMes, const QString &rut, int hasta);
// The note for a movement saved only in months `desde` to `hasta` of those
// asked (from the month of `carpetaMes` to `pedido`): who he is, why, and
// where it went; empty when it went to all of them.
QString NotaMesesQueLePagan(const QString &carpetaMes, const QString &rut, const QString &movimiento, int desde, int hasta,
                            int pedido);

// Runs `graba` for each RUT in order inside one transaction of the month
// folder, so that several employees' rows are written all or none. `graba`
// returns whether it wrote a row (a refusal of one employee does not stop
// the others). A database failure undoes everything and raises
// db::ErrorBaseDatos. Gives how many rows were written.
// `confirma`, when given, commits the transaction itself (an entry that
// goes on into later months after its commit).
int GrabaEnTransaccion(const QString &carpetaMes, const QStringList &ruts,
                       const std::function<bool(const QString &rut)> &graba,
                       const std::function<void(TransaccionMesAbierto &)> &confirma = {});

// Deletes one movement row picked in a detail grid by its row number. Only
// the movement tables may be named.
void BorraFilaMovimiento(const QString &carpetaMes, const QString &tabla, qlonglong fila);

} // namespace movimientos
