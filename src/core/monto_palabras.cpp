#include "core/monto_palabras.h"

#include <cmath>

namespace {

// The number words, looked up by exact value.
QString palabra(int valor)
{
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
    if (!(Monto > 0))
        return QString();
    // Words are given for whole pesos: decimals never had words of their own.
    const QString cifras = QString::number(std::trunc(Monto), 'f', 0);
    const int largo = cifras.size();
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
    while (i < largo && (quedaAlgo(i) || Millones || Miles)) {
        const int n = largo - i;
        const int d = cifra(i);
        if (d >= 1 && d <= 9) {
            if (n == 3 || n == 6 || n == 9) {
                const int q = cifra(i + 1) * 10 + cifra(i + 2);
                texto += (q == 0 && d == 1) ? QStringLiteral(" cien") : u' ' + palabra(d * 100);
                Enlace = true;
            } else if (n == 2 || n == 5 || n == 8) {
                if (d == 1 || d == 2) {
                    texto += u' ' + palabra(d * 10 + cifra(i + 1));
                    Decena = true;
                } else {
                    texto += u' ' + palabra(d * 10);
                    Decena = false;
                }
                Enlace = true;
            } else if (n == 1 || n == 4 || n == 7) {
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
            texto += (d == 1 && !Millones) ? QStringLiteral(" millon") : QStringLiteral(" millones");
            Millones = false;
            // Ten or twenty million leaves its tens word "said the units"
            // mark standing; it must not swallow a units word of a lower group.
            Decena = false;
        } else if (n == 4) {
            if (Miles) {
                texto += QStringLiteral(" mil");
                Decena = false;
                Enlace = false;
            }
            Miles = false;
        }
        ++i;
    }
    return texto;
}
