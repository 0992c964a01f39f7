#include "core/exacto.h"

#include "platform/os/numero_regional.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace {

using i128 = __int128;

// Beyond this a value is no amount of the program: a damaged row or a rate
// typed as an amount. It is refused, never wrapped.
[[noreturn]] void fueraDeRango()
{
    throw ErrorMontoFueraDeRango(QStringLiteral("Un cálculo con tasas"));
}

i128 absoluto(i128 x) { return x < 0 ? -x : x; }

i128 mcd(i128 a, i128 b)
{
    a = absoluto(a);
    b = absoluto(b);
    if (a == 1 || b == 1)
        return 1;
    // Amounts and rates fit in 64 bits: the machine's own division is many
    // times quicker than the 128-bit one, and every pay line divides here.
    constexpr i128 k64 = static_cast<i128>(std::numeric_limits<unsigned long long>::max());
    if (a <= k64 && b <= k64)
        return std::gcd(static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
    while (b != 0) {
        const i128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

i128 multiplica(i128 a, i128 b)
{
    i128 r;
    if (__builtin_mul_overflow(a, b, &r))
        fueraDeRango();
    return r;
}

i128 suma(i128 a, i128 b)
{
    i128 r;
    if (__builtin_add_overflow(a, b, &r))
        fueraDeRango();
    return r;
}

i128 potencia10(int n)
{
    i128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Tiny values are the noise of a double subtraction (1e-17), never an
// amount or a rate; decimals past this many are dropped, a half to even.
constexpr int kMaxDecimales = 15;

enum Regla { MitadArriba, MitadPar, HaciaCero, HaciaAbajo };

} // namespace

Exacto::Exacto(long long entero) : num_(entero), den_(1) {}

Exacto Exacto::fraccion(i128 num, i128 den)
{
    if (den == 0)
        throw std::domain_error("División por cero en un cálculo exacto");
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const i128 g = den == 1 ? 1 : mcd(num, den);
    Exacto e;
    if (g > 1) {
        num /= g;
        den /= g;
    }
    e.num_ = num;
    e.den_ = den;
    return e;
}

Exacto Exacto::deDouble(double valor)
{
    if (!std::isfinite(valor))
        fueraDeRango();
    if (valor == 0)
        return Exacto();
    // A whole number below 10^15 is the decimal it was written as: amounts
    // enter here without the trip through text.
    if (std::fabs(valor) < 1e15 && std::trunc(valor) == valor)
        return Exacto(static_cast<long long>(valor));
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
    if (r.ec != std::errc())
        fueraDeRango();
    // d.dddddddddddddde±XX: 15 significant digits and a power of ten.
    const char *p = buf;
    const bool negativo = *p == '-';
    if (negativo)
        ++p;
    i128 mantisa = 0;
    int cifras = 0;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        mantisa = mantisa * 10 + (*p - '0');
        ++cifras;
    }
    int exponente = 0;
    if (p < r.ptr && *p == 'e')
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exponente);
    // value = mantisa x 10^(exponente - (cifras - 1))
    int potencia = exponente - (cifras - 1);
    if (potencia < -kMaxDecimales) {
        const int quita = -kMaxDecimales - potencia;
        if (quita > 30)
            return Exacto();
        const i128 d = potencia10(quita);
        i128 q = mantisa / d;
        const i128 resto = mantisa % d;
        if (2 * resto > d || (2 * resto == d && q % 2 != 0))
            ++q;
        mantisa = q;
        potencia = -kMaxDecimales;
    }
    if (potencia > 18)
        fueraDeRango();
    if (negativo)
        mantisa = -mantisa;
    if (potencia >= 0)
        return fraccion(multiplica(mantisa, potencia10(potencia)), 1);
    return fraccion(mantisa, potencia10(-potencia));
}

Exacto Exacto::deTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    int i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negativo = t[i++] == u'-';
    i128 num = 0;
    int decimales = 0;
    int cifras = 0;
    bool punto = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !punto) {
            punto = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9')
            throw std::invalid_argument("Número no válido: " + t.toStdString());
        if (++cifras > 30 || (punto && decimales >= kMaxDecimales))
            throw std::invalid_argument("Número demasiado largo: " + t.toStdString());
        num = num * 10 + (c.unicode() - '0');
        if (punto)
            ++decimales;
    }
    if (cifras == 0)
        throw std::invalid_argument("Número no válido: " + t.toStdString());
    return fraccion(negativo ? -num : num, potencia10(decimales));
}

Exacto Exacto::operator+(const Exacto &o) const
{
    const i128 g = mcd(den_, o.den_);
    const i128 a = multiplica(num_, o.den_ / g);
    const i128 b = multiplica(o.num_, den_ / g);
    return fraccion(suma(a, b), multiplica(den_ / g, o.den_));
}

Exacto Exacto::operator-() const
{
    Exacto e = *this;
    e.num_ = -e.num_;
    return e;
}

Exacto Exacto::operator-(const Exacto &o) const { return *this + (-o); }

Exacto Exacto::operator*(const Exacto &o) const
{
    // Cross-reduced first, so that only a true result beyond range overflows.
    const i128 g1 = mcd(num_, o.den_);
    const i128 g2 = mcd(o.num_, den_);
    const i128 a = g1 > 1 ? num_ / g1 : num_;
    const i128 d2 = g1 > 1 ? o.den_ / g1 : o.den_;
    const i128 b = g2 > 1 ? o.num_ / g2 : o.num_;
    const i128 d1 = g2 > 1 ? den_ / g2 : den_;
    return fraccion(multiplica(a, b), multiplica(d1, d2));
}

Exacto Exacto::operator/(const Exacto &o) const
{
    if (o.num_ == 0)
        throw std::domain_error("División por cero en un cálculo exacto");
    Exacto inverso;
    inverso.num_ = o.num_ < 0 ? -o.den_ : o.den_;
    inverso.den_ = absoluto(o.num_);
    return *this * inverso;
}

bool Exacto::operator<(const Exacto &o) const
{
    return (*this - o).num_ < 0;
}

long long Exacto::redondeo(int regla) const
{
    i128 q = num_ / den_;
    i128 r = num_ % den_;
    if (r < 0) {   // floor division
        r += den_;
        --q;
    }
    switch (regla) {
    case HaciaAbajo:
        break;
    case HaciaCero:
        if (r != 0 && num_ < 0)
            ++q;
        break;
    default:
        if (r > den_ - r || (r == den_ - r && ((regla == MitadArriba && num_ > 0) || q % 2 != 0)))
            ++q;
    }
    const double d = static_cast<double>(q);
    if (!MontoEnRango(d))
        fueraDeRango();
    return static_cast<long long>(q);
}

long long Exacto::redondea() const { return redondeo(MitadArriba); }
long long Exacto::redondeaPar() const { return redondeo(MitadPar); }
long long Exacto::trunca() const { return redondeo(HaciaCero); }
long long Exacto::piso() const { return redondeo(HaciaAbajo); }

double Exacto::aDouble() const
{
    // Whole part and remainder apart, so a large amount keeps its pesos.
    const i128 q = num_ / den_;
    const i128 r = num_ % den_;
    return static_cast<double>(q)
         + static_cast<double>(static_cast<long double>(r) / static_cast<long double>(den_));
}

QString Exacto::texto() const
{
    // A decimal when the denominator divides a power of ten; else 15 digits.
    int decimales = -1;
    for (int k = 0; k <= 38 && decimales < 0; ++k)
        if (potencia10(k) % den_ == 0)
            decimales = k;
    if (decimales < 0)
        return QString::number(aDouble(), 'g', 15);
    const i128 n = multiplica(num_, potencia10(decimales) / den_);
    const bool negativo = n < 0;
    i128 a = absoluto(n);
    QString cifras;
    do {
        cifras.prepend(QChar(u'0' + static_cast<int>(a % 10)));
        a /= 10;
    } while (a != 0);
    while (cifras.size() <= decimales)
        cifras.prepend(u'0');
    if (decimales > 0)
        cifras.insert(cifras.size() - decimales, u'.');
    return negativo ? QLatin1Char('-') + cifras : cifras;
}

Exacto PorcentajeDe(const Exacto &Tasa, const Exacto &Monto)
{
    return Tasa * Monto / Exacto(100);
}
