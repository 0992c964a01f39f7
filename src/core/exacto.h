#pragma once
// Exact arithmetic for amounts times rates and factors.
//
// Pay amounts are whole pesos held in double and rates are stored as the
// decimals the clerk typed (11.27, 1.88, 0.135). A double product such as
// 13.15 % of 2,385,000 gives 313,627.49999999994 where the true value is
// 313,627.50, and the rounding then loses a peso. An `Exacto` holds a value
// as a fraction of two whole numbers, so sums of rates (11.27 + 1.88 is
// 13.15), products, and divisions by days or hours stay exact until the one
// rounding each line's rule asks for.
//
// A double enters as the decimal it was written as: its 15 significant
// digits (11.27 + 1.88 in binary, 13.149999999999999, enters as 13.15).
// Every amount and rate of the program has far fewer digits than that.

#include <QString>

class Exacto {
public:
    Exacto() = default;
    Exacto(long long entero);   // NOLINT: a whole number is exact as it is
    Exacto(int entero) : Exacto(static_cast<long long>(entero)) {}   // NOLINT
    // The decimal written with the double's 15 significant digits.
    static Exacto deDouble(double valor);
    // "13.15", "-0.6", "2385000": a plain decimal text (no thousands marks).
    // Anything else raises std::invalid_argument.
    static Exacto deTexto(const QString &texto);

    Exacto operator+(const Exacto &o) const;
    Exacto operator-(const Exacto &o) const;
    Exacto operator*(const Exacto &o) const;
    Exacto operator/(const Exacto &o) const;   // o == 0 raises std::domain_error
    Exacto operator-() const;
    Exacto &operator+=(const Exacto &o) { return *this = *this + o; }
    Exacto &operator-=(const Exacto &o) { return *this = *this - o; }
    Exacto &operator*=(const Exacto &o) { return *this = *this * o; }
    Exacto &operator/=(const Exacto &o) { return *this = *this / o; }
    bool operator==(const Exacto &o) const { return num_ == o.num_ && den_ == o.den_; }
    bool operator<(const Exacto &o) const;
    bool operator>(const Exacto &o) const { return o < *this; }
    bool operator<=(const Exacto &o) const { return !(o < *this); }
    bool operator>=(const Exacto &o) const { return !(*this < o); }

    // The rounding rules of the program, applied once to the exact value:
    // redondea as `Redondea` (a positive half up, a negative half to the
    // even peso), redondeaPar as `RedondeaPar` (every half to the even peso),
    // trunca toward zero, piso toward minus infinity. A result beyond any
    // amount raises ErrorMontoFueraDeRango.
    long long redondea() const;
    long long redondeaPar() const;
    long long trunca() const;
    long long piso() const;

    // The nearest double, for a value that is carried on unrounded (it is
    // rounded later by a rule that takes a double) or shown.
    double aDouble() const;
    QString texto() const;   // exact when the value is a decimal, else 15 digits

private:
    __int128 num_ = 0;
    __int128 den_ = 1;   // always > 0, and num_/den_ in lowest terms
    static Exacto fraccion(__int128 num, __int128 den);
    long long redondeo(int regla) const;
};

// `Tasa` percent of `Monto`, exact, as an unrounded value.
Exacto PorcentajeDe(const Exacto &Tasa, const Exacto &Monto);
