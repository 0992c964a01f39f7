#pragma once
// Numbers as a clerk types them into entry fields; the one reader of typed
// numbers, so that every field reads a text the same way.
//
// A field of whole pesos (no decimals) reads a separator only as thousands:
// the grids and totals show amounts as "12,000" and the regional convention
// writes "12.000", and a clerk copies either. So "12,000", "1,234,567",
// "12,500", "12.000" and "1.234.567" are all whole amounts. Anything else
// after a separator ("12,5", "12,50", "12,00", "37.850,25", "37850.25") is
// refused, never cut to 12 or 37850, and a text that mixes the two marks
// ("1.234,567") is refused as ambiguous.
//
// A field with decimals (UF, rates, hours, days) reads the regional
// convention the program asks of the desktop (decimal ",", thousands "."):
// "37.850,25" is 37850.25 and "4,5" is 4.5. The plain form with a decimal
// point is also read: "37.85" is 37.85. A text that fits both readings
// ("37.850": thirty-seven thousand eight hundred and fifty, or 37.85) is
// settled by the field: a field of three or more decimals (factors) takes it
// as decimals; a field of one or two refuses it and asks the clerk to write
// it unambiguously. Every refusal names the field.
//
// A number has a ceiling. No amount of the program has more than fifteen
// significant digits, which a double keeps exactly: "9007199254740993"
// would read as ...992, and a salary of twenty digits overflows every
// conversion to a whole number. A field whose column keeps fewer whole
// digits (a salary Numeric(10,0), a movement Numeric(6,0)) says so in its
// form and refuses what its column cannot keep, as a text field refuses what
// does not fit its column.
//
// An empty text is neither zero nor an error here: the screen decides
// whether the value is required.

#include <QString>
#include <stdexcept>

struct FormaNumero {
    QString nombre;          // the field's caption, as refusals name it
    int decimales = 0;       // the decimals the field holds; -1 for as many as typed
    bool miles = true;       // shown with thousands separators (amounts) or plain (rates, factors)
    bool negativos = false;  // whether "-" is accepted
    // The whole digits the field's column keeps (core/schema CifrasColumna);
    // 0 where the column sets no limit, and then CifrasMaximas holds.
    int cifras = 0;
};

// The most significant digits of any number the program reads or turns into
// a whole number.
inline constexpr int CifrasMaximas = 15;
// The largest amount: fifteen nines.
inline constexpr double MontoMaximo = 999999999999999.0;

struct NumeroLeido {
    enum Estado { Valido, Vacio, Invalido };
    Estado estado = Vacio;
    double valor = 0;
    QString motivo;  // the refusal, naming the field (Invalido only)
    bool valido() const { return estado == Valido; }
};

NumeroLeido LeeNumeroTecleado(const QString &texto, const FormaNumero &forma);

// How the field shows a value: amounts with the regional separators and the
// field's decimals ("37.850,25", "460.000"), the others plain ("6.40").
QString TextoNumeroCampo(double valor, const FormaNumero &forma);

// The value as the data stores it: "." decimals, no thousands, no trailing
// zeros ("37850.25", "460000", "0.6").
QString TextoNumeroPlano(double valor);

// Whether `valor` is a number whose magnitude is at most MontoMaximo.
bool MontoEnRango(double valor);

// Raised when an amount cannot be turned into a whole number: its text is
// for the clerk and names the amount `que`.
class ErrorMontoFueraDeRango : public std::range_error {
public:
    explicit ErrorMontoFueraDeRango(const QString &que);
    QString texto;
};

// An amount, typed or computed, as a whole number: `valor` is cut toward
// zero, so a caller that rounds rounds first. A value that is not a number
// or lies beyond MontoMaximo raises ErrorMontoFueraDeRango naming `que`
// ("Sueldo base de PÉREZ"), where a plain cast would wrap to another
// amount.
long long EnteroMonto(double valor, const QString &que);
