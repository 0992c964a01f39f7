/*
 * Spells amounts in Spanish words in two independent ways. MontoEnPalabras walks the decimal
 * digits of the whole pesos from the left, writing hundreds, tens and units words for each
 * three-digit group, with flags that carry what was already said from one digit to the next.
 * MontoEnPalabrasEscritas then adds the accents and shortens "veintiuno" before "mil" or
 * "millones". TLetras splits the value arithmetically instead: Trillones, Billones and Millones
 * peel off their count and hand the rest down to Miles, Centenas, Decenas and Unidades, with
 * m_Masculino choosing the gender. Convierte adds the cents and the words in m_Moneda and
 * m_Centavos.
 */
#include "core/monto_palabras.h"

#include <QStringList>

#include <cmath>

namespace {

// The number words, looked up by exact value.
QString palabra(int valor)
{
    // Only the values MontoEnPalabras asks for are listed: 1 to 30, the round tens and the round
    // hundreds. Any other value gives an empty string. 100 is "ciento", the form used before more
    // digits; the caller writes "cien" itself.
    switch (valor) {
    case 1: return QStringLiteral("un");
    case 2: return QStringLiteral("dos");
    case 3: return QStringLiteral("tres");
    case 4: return QStringLiteral("cuatro");
    case 5: return QStringLiteral("cinco");
    case 6: return QStringLiteral("seis");
    case 7: return QStringLiteral("siete");
    case 8: return QStringLiteral("ocho");
    case 9: return QStringLiteral("nueve");
    case 10: return QStringLiteral("diez");
    case 11: return QStringLiteral("once");
    case 12: return QStringLiteral("doce");
    case 13: return QStringLiteral("trece");
    case 14: return QStringLiteral("catorce");
    case 15: return QStringLiteral("quince");
    case 16: return QStringLiteral("dieciseis");
    case 17: return QStringLiteral("diecisiete");
    case 18: return QStringLiteral("dieciocho");
    case 19: return QStringLiteral("diecinueve");
    case 20: return QStringLiteral("veinte");
    case 21: return QStringLiteral("veintiuno");
    case 22: return QStringLiteral("veintidos");
    case 23: return QStringLiteral("veintitres");
    case 24: return QStringLiteral("veinticuatro");
    case 25: return QStringLiteral("veinticinco");
    case 26: return QStringLiteral("veintiseis");
    case 27: return QStringLiteral("veintisiete");
    case 28: return QStringLiteral("veintiocho");
    case 29: return QStringLiteral("veintinueve");
    case 30: return QStringLiteral("treinta");
    case 40: return QStringLiteral("cuarenta");
    case 50: return QStringLiteral("cincuenta");
    case 60: return QStringLiteral("sesenta");
    case 70: return QStringLiteral("setenta");
    case 80: return QStringLiteral("ochenta");
    case 90: return QStringLiteral("noventa");
    case 100: return QStringLiteral("ciento");
    case 200: return QStringLiteral("doscientos");
    case 300: return QStringLiteral("trescientos");
    case 400: return QStringLiteral("cuatrocientos");
    case 500: return QStringLiteral("quinientos");
    case 600: return QStringLiteral("seiscientos");
    case 700: return QStringLiteral("setecientos");
    case 800: return QStringLiteral("ochocientos");
    case 900: return QStringLiteral("novecientos");
    default: return QString();
    }
}

} // namespace

QString MontoEnPalabras(double Monto)
{
    // Zero, negative amounts and NaN all fail this comparison and give an empty string.
    if (!(Monto > 0))
        return QString();
    // Words are given for whole pesos: decimals never had words of their own.
    const QString cifras = QString::number(std::trunc(Monto), 'f', 0);
    const int largo = cifras.size();
    // Positions past the end read as 0, so the look-ahead from a hundreds or tens digit never
    // reads outside the string.
    auto cifra = [&](int i) { return i < largo ? cifras.at(i).digitValue() : 0; };
    auto quedaAlgo = [&](int desde) {
        for (int i = desde; i < largo; ++i)
            if (cifras.at(i) != u'0')
                return true;
        return false;
    };

    // The digits are walked from the left; n is the position counted from
    // the right (1 = units, 4 = thousands, 7 = millions).
    bool Decena = false;   // the tens word already said the units
    bool Enlace = false;   // a " y" is due before a units word
    bool Miles = false;    // the thousands group holds a digit
    bool Millones = false; // the millions group has a digit before its units
    QString texto;
    int i = 0;
    // The flags keep the loop going over trailing zeros until the group word is written. For
    // 20000, the tens digit writes " veinte" and sets Miles. The next digit is 0 and nothing
    // nonzero follows, yet the loop reaches n = 4 and adds " mil".
    while (i < largo && (quedaAlgo(i) || Millones || Miles)) {
        const int n = largo - i;
        const int d = cifra(i);
        if (d >= 1 && d <= 9) {
            // q is the rest of the group. A lone 1 with q = 0 (100) says " cien"; otherwise, as in
            // 120, it says " ciento" and the tens follow.
            if (n == 3 || n == 6 || n == 9) {
                const int q = cifra(i + 1) * 10 + cifra(i + 2);
                texto += (q == 0 && d == 1) ? QStringLiteral(" cien") : u' ' + palabra(d * 100);
                Enlace = true;
            } else if (n == 2 || n == 5 || n == 8) {
                // From 10 to 29 one word covers tens and units, so the units digit must be
                // skipped. For 15 the tens digit writes " quince" and sets Decena.
                if (d == 1 || d == 2) {
                    texto += u' ' + palabra(d * 10 + cifra(i + 1));
                    Decena = true;
                } else {
                    texto += u' ' + palabra(d * 10);
                    Decena = false;
                }
                Enlace = true;
            } else if (n == 1 || n == 4 || n == 7) {
                // For 35, the tens digit wrote " treinta" and set Enlace, so this adds " y cinco".
                // For 15, Decena is set, so nothing is added here and the flag is cleared.
                if (!Decena) {
                    if (Enlace) {
                        texto += QStringLiteral(" y");
                        Enlace = false;
                    }
                    texto += u' ' + palabra(d);
                }
                Decena = false;
            }
            if (n == 8 || n == 9)
                Millones = true;
            if (n >= 4 && n <= 6)
                Miles = true;
        }
        if (n == 7) {
            // 1,000,000 reaches here with Millones unset and says " un millon". For 21,000,000 the
            // tens digit set Millones and already said " veintiuno", so this says " millones".
            texto += (d == 1 && !Millones) ? QStringLiteral(" millon") : QStringLiteral(" millones");
            Millones = false;
            // Ten or twenty million leaves its tens word "said the units"
            // mark standing; it must not swallow a units word of a lower group.
            Decena = false;
        } else if (n == 4) {
            // " mil" is only written when some thousands digit was nonzero. 1,000,500 gets no "
            // mil" even though the loop passes n = 4.
            if (Miles) {
                texto += QStringLiteral(" mil");
                Decena = false;
                Enlace = false;
            }
            Miles = false;
        }
        ++i;
    }
    // Each word was added with a blank before it, so the text starts with one.
    return texto;
}

QString MontoEnPalabrasEscritas(double Monto)
{
    // Splitting with SkipEmptyParts drops the leading blank left by MontoEnPalabras, and the join
    // puts single blanks back.
    const QStringList palabras = MontoEnPalabras(Monto).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList r;
    for (qsizetype i = 0; i < palabras.size(); ++i) {
        const QString &p = palabras[i];
        // Past the last word this is an empty string, so a final "veintiuno" keeps its full form.
        const QString siguiente = palabras.value(i + 1);
        if (p == QLatin1String("dieciseis"))
            r << QStringLiteral("dieciséis");
        else if (p == QLatin1String("veintidos"))
            r << QStringLiteral("veintidós");
        else if (p == QLatin1String("veintitres"))
            r << QStringLiteral("veintitrés");
        else if (p == QLatin1String("veintiseis"))
            r << QStringLiteral("veintiséis");
        else if (p == QLatin1String("millon"))
            r << QStringLiteral("millón");
        else if (p == QLatin1String("veintiuno") && (siguiente == QLatin1String("mil") || siguiente == QLatin1String("millones")))
            r << QStringLiteral("veintiún");
        else
            r << p;
    }
    return r.join(QLatin1Char(' '));
}

// ================================================================ TLetras

#include <QLocale>
#include <cstdio>

namespace {

// Millions, billions and trillions are always counted in the masculine.
QString QuitaFemenino(QString s)
{
    // Every "as" becomes "os" and every "na" loses its "a". For example, "doscientas una" turns
    // into "doscientos un". Each search restarts from the beginning and ends once no match is
    // left.
    for (int i = s.indexOf(QLatin1String("as")); i >= 0; i = s.indexOf(QLatin1String("as")))
        s[i] = u'o';
    for (int i = s.indexOf(QLatin1String("na")); i >= 0; i = s.indexOf(QLatin1String("na")))
        s.remove(i + 1, 1);
    return s;
}

// ASCII capitals to lower case (accented ones stay), then no double blanks.
QString Limpia(QString s)
{
    // Double blanks come from pieces that end in a blank, such as "quinientas " followed by " mil
    // ".
    for (QChar &c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    while (s.contains(QLatin1String("  ")))
        s.replace(QLatin1String("  "), QLatin1String(" "));
    return s;
}

// The last two digits of the amount written with two decimals, rounded the
// way the old number formatting did: to 18 significant digits first, then
// an exact half at the third decimal going up.
int centavosDe(long double x)
{
    char buf[64];
    // Rounding to 18 significant digits puts the tenths digit at index exponente + 1. Example:
    // 7.125 gives exponente 0 and digits 7,1,2,5, so n = 12, and the 5 raises it to 13. For 0.05
    // the exponent is -2, and index -1 reads 0 through the guard, giving 05.
    std::snprintf(buf, sizeof buf, "%.17Le", x);   // d.ddddddddddddddddde+XX
    QString texto = QString::fromLatin1(buf);
    const int posE = texto.indexOf(u'e');
    const int exponente = texto.mid(posE + 1).toInt();
    const QString cifras = texto.left(posE).remove(u'.');
    // Digit i stands for 10^(exponente - i).
    auto cifra = [&](int i) { return i >= 0 && i < cifras.size() ? cifras.at(i).digitValue() : 0; };
    int n = cifra(exponente + 1) * 10 + cifra(exponente + 2);
    if (cifra(exponente + 3) >= 5)
        n = (n + 1) % 100;
    return n;
}

} // namespace

TLetras::TLetras(QObject *Owner)
    : QObject(Owner)
{
    const QString punto = QLocale().decimalPoint();
    // Only the first character of the locale's decimal point is kept; '.' is used when it is
    // empty.
    m_Separador = punto.isEmpty() ? QChar(u'.') : punto.at(0);
}

QString TLetras::Unidades(int n) const
{
    static const char *const nombres[] = {"", "", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
    // Only 1 has a feminine form. 0 gives the empty entry, and anything outside 0 to 9 also gives
    // an empty string.
    if (n == 1)
        return m_Masculino ? QStringLiteral("un") : QStringLiteral("una");
    if (n < 0 || n > 9)
        return QString();
    return QString::fromLatin1(nombres[n]);
}

QString TLetras::Decenas(int n) const
{
    static const QString diez[] = {
        QStringLiteral("diez"), QStringLiteral("once"), QStringLiteral("doce"), QStringLiteral("trece"),
        QStringLiteral("catorce"), QStringLiteral("quince"), QStringLiteral("dieciséis"),
        QStringLiteral("diecisiete"), QStringLiteral("dieciocho"), QStringLiteral("diecinueve"),
        QStringLiteral("veinte")};
    static const QString decenas[] = {
        QStringLiteral("treinta"), QStringLiteral("cuarenta"), QStringLiteral("cincuenta"),
        QStringLiteral("sesenta"), QStringLiteral("setenta"), QStringLiteral("ochenta"),
        QStringLiteral("noventa")};
    // Callers pass at most 99: the decenas table has no entry from 100 on.
    if (n <= 0)
        return QString();
    if (n <= 9)
        return Unidades(n);
    if (n <= 20)
        return diez[n - 10];
    if (n == 22)
        return QStringLiteral("veintidós");
    if (n == 23)
        return QStringLiteral("veintitrés");
    if (n == 26)
        return QStringLiteral("veintiséis");
    // Covers 21, 24, 25, 27, 28 and 29. 21 becomes "veintiun" or "veintiuna", following
    // Unidades(1).
    if (n < 30)
        return QStringLiteral("veinti") + Unidades(n % 10);
    if (n % 10 == 0)
        return decenas[n / 10 - 3];
    return Decenas(n - n % 10) + QStringLiteral(" y ") + Unidades(n % 10);
}

QString TLetras::Centenas(int n) const
{
    if (n <= 0)
        return QString();
    if (n <= 99)
        return Decenas(n);
    if (n == 100)
        return QStringLiteral("cien");
    if (n <= 199)
        return QStringLiteral("ciento ") + Decenas(n % 100);
    // These forms end in a blank so that Decenas can follow. 512 gives "quinientos " plus "doce";
    // a bare 500 keeps the trailing blank.
    if (n == 500)
        return m_Masculino ? QStringLiteral("quinientos ") : QStringLiteral("quinientas ");
    if (n == 700)
        return m_Masculino ? QStringLiteral("setecientos ") : QStringLiteral("setecientas ");
    if (n == 900)
        return m_Masculino ? QStringLiteral("novecientos ") : QStringLiteral("novecientas ");
    const int c = n / 100;
    if (c == 5 || c == 7 || c == 9)
        return Centenas(n - n % 100) + Decenas(n % 100);
    // 300 gives "tres" plus "cientos" plus a blank plus an empty Decenas, so the text is
    // "trescientos " or "trescientas ".
    return Unidades(c) + (m_Masculino ? QStringLiteral("cientos") : QStringLiteral("cientas")) + u' '
        + Decenas(n % 100);
}

QString TLetras::Miles(long long n) const
{
    if (n <= 999)
        return Centenas(static_cast<int>(n));
    // From 2000 up, the count of thousands takes the current gender. Feminine 500000 gives
    // "quinientas  mil ", whose double blank Limpia removes later.
    if (n <= 1999)
        return QStringLiteral("mil ") + Centenas(static_cast<int>(n % 1000));
    return Centenas(static_cast<int>(n / 1000)) + QStringLiteral(" mil ") + Centenas(static_cast<int>(n % 1000));
}

QString TLetras::Millones(long double x) const
{
    // Dividing by 1e-6L multiplies by a million, so b is the remainder below a million. It fits
    // the long long that Miles takes.
    const long long a = static_cast<long long>(truncl(x * 1e-6L));
    const long long b = static_cast<long long>(truncl(x - a / 1e-6L));
    // One million is always "un millón", whatever the gender. Other counts are written by Miles
    // and made masculine. A zero count leaves only the remainder.
    if (a == 1)
        return QStringLiteral("un millón ") + Miles(b);
    const QString m = Miles(a);
    if (!m.trimmed().isEmpty())
        return QuitaFemenino(m) + QStringLiteral(" millones ") + Miles(b);
    return Miles(b);
}

QString TLetras::Billones(long double x) const
{
    // Trillones passes less than 10^18, so this count stays under a million and Miles can write
    // it.
    const long long a = static_cast<long long>(truncl(x * 1e-12L));
    const long double r = x - a / 1e-12L;
    if (a == 1)
        return QStringLiteral("un billón ") + Millones(r);
    const QString m = Miles(a);
    if (!m.trimmed().isEmpty())
        return QuitaFemenino(m) + QStringLiteral(" billones ") + Millones(r);
    return Millones(r);
}

QString TLetras::Trillones(long double x) const
{
    // NaN and infinity also fail this comparison and give the placeholder.
    const long double t = truncl(x * 1e-18L);
    // Anything from ten trillion on has no words; so has what a 32-bit
    // count cannot hold.
    if (!(t <= 9))
        return QStringLiteral("# # # # # # # # #");
    const int a = static_cast<int>(t);
    const long double r = x - a / 1e-18L;
    if (a == 1)
        return QStringLiteral("un trillón ") + Billones(r);
    const QString m = Miles(a);
    if (!m.trimmed().isEmpty())
        return QuitaFemenino(m) + QStringLiteral(" trillones ") + Billones(r);
    return Billones(r);
}

QString TLetras::Convierte()
{
    // The sign is dropped and stays dropped in m_Numero.
    m_Numero = fabsl(m_Numero);
    const long double entero = truncl(m_Numero);
    // From 10^15 on, no cents are read.
    const int centavos = entero < 1e15L ? centavosDe(m_Numero) : 0;
    const QString palabras = Trillones(entero);

    QString resultado;
    // Cents are written with Decenas, so they follow m_Masculino. 12.5 gives "doce", m_Moneda,
    // "con cincuenta", then m_Centavos. A whole part of zero leaves only the cents, and zero cents
    // with a zero whole part leave an empty string.
    if (centavos >= 1)
        resultado = Decenas(centavos) + u' ' + m_Centavos;
    const QString limpias = palabras.trimmed();
    if (!limpias.isEmpty()) {
        if (!resultado.isEmpty())
            resultado = limpias + u' ' + m_Moneda + QStringLiteral(" con ") + resultado;
        else
            resultado = limpias + u' ' + m_Moneda;
    }
    return Limpia(resultado);
}
