#include "platform/report/formato_numero.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace reporte {

namespace {

QStringList divideSecciones(const QString &mascara)
{
    QStringList secciones;
    QString actual;
    QChar comilla;
    for (QChar c : mascara) {
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char(';')) {
            secciones << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    secciones << actual;
    return secciones;
}

// The shape of a mask section's number: digits before the point, where the
// first '0' among them stands, decimals, where the last '0' after the point
// stands, and whether thousands are grouped. Quoted texts are literals.
struct FormaSeccion {
    int enteros = 0, primerCeroEntero = -1, decimales = 0, ultimoCeroDecimal = -1;
    bool miles = false;
};

FormaSeccion formaDe(const QString &seccion)
{
    FormaSeccion f;
    bool trasPunto = false;
    QChar comilla;
    for (QChar c : seccion) {
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('.')) {
            trasPunto = true;
        } else if (c == QLatin1Char(',')) {
            if (!trasPunto)
                f.miles = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (trasPunto) {
                if (c == QLatin1Char('0'))
                    f.ultimoCeroDecimal = f.decimales;
                ++f.decimales;
            } else {
                if (c == QLatin1Char('0') && f.primerCeroEntero < 0)
                    f.primerCeroEntero = f.enteros;
                ++f.enteros;
            }
        }
    }
    return f;
}

// The absolute value as decimal digits, rounded to `decimales` with an exact
// half away from zero. The value is first taken to 15 significant digits so
// that binary noise (2.675 held as 2.67499999...) does not decide a half.
struct Digitos {
    QString entera;    // no leading zeros; empty for zero
    QString fraccion;  // exactly `decimales` digits
    bool esCero() const
    {
        return entera.isEmpty() && std::all_of(fraccion.begin(), fraccion.end(), [](QChar c) { return c == QLatin1Char('0'); });
    }
};

Digitos digitosRedondeados(double valor, int decimales)
{
    valor = std::fabs(valor);
    Digitos d;
    if (!std::isfinite(valor)) {
        d.fraccion = QString(decimales, QLatin1Char('0'));
        return d;
    }
    const QString cientifica = QString::number(valor, 'e', 14);  // d.dddddddddddddde±xx
    const int posE = cientifica.indexOf(QLatin1Char('e'));
    QString mantisa = cientifica.left(posE);
    mantisa.remove(QLatin1Char('.'));
    const int exponente = cientifica.mid(posE + 1).toInt();

    QString entera;
    QString fraccion;
    if (valor == 0.0) {
        fraccion = QString();
    } else if (exponente >= 0) {
        if (exponente + 1 >= mantisa.size()) {
            entera = mantisa + QString(exponente + 1 - mantisa.size(), QLatin1Char('0'));
        } else {
            entera = mantisa.left(exponente + 1);
            fraccion = mantisa.mid(exponente + 1);
        }
    } else {
        fraccion = QString(-exponente - 1, QLatin1Char('0')) + mantisa;
    }

    bool acarreo = fraccion.size() > decimales && fraccion.at(decimales) >= QLatin1Char('5');
    fraccion = fraccion.left(decimales).leftJustified(decimales, QLatin1Char('0'));
    for (int i = fraccion.size() - 1; acarreo && i >= 0; --i) {
        if (fraccion[i] == QLatin1Char('9')) {
            fraccion[i] = QLatin1Char('0');
        } else {
            fraccion[i] = QChar(fraccion[i].unicode() + 1);
            acarreo = false;
        }
    }
    for (int i = entera.size() - 1; acarreo && i >= 0; --i) {
        if (entera[i] == QLatin1Char('9')) {
            entera[i] = QLatin1Char('0');
        } else {
            entera[i] = QChar(entera[i].unicode() + 1);
            acarreo = false;
        }
    }
    if (acarreo)
        entera.prepend(QLatin1Char('1'));
    while (entera.startsWith(QLatin1Char('0')))
        entera.remove(0, 1);
    d.entera = entera;
    d.fraccion = fraccion;
    return d;
}

}  // namespace

QString FormatoNumero::formatea(double valor, const QString &mascara) const
{
    const QStringList secciones = divideSecciones(mascara);
    const QString &positiva = secciones.at(0);
    const bool esCero = digitosRedondeados(valor, formaDe(positiva).decimales).esCero();
    const bool esNegativo = valor < 0 && !esCero;
    if (esCero && secciones.size() >= 3 && !secciones.at(2).isEmpty())
        return formateaSeccion(0.0, secciones.at(2), false);
    if (esNegativo && secciones.size() >= 2 && !secciones.at(1).isEmpty())
        return formateaSeccion(valor, secciones.at(1), false);
    return formateaSeccion(valor, positiva, true);
}

double FormatoNumero::valorImpreso(double valor, const QString &mascara) const
{
    // A whole number prints as itself whatever the decimals; amounts are
    // whole pesos, and a report prints hundreds of thousands of them.
    if (std::fabs(valor) < 1e15 && std::trunc(valor) == valor)
        return valor == 0 ? 0.0 : valor;
    // The section formatea() prints the value with sets its decimals.
    const QStringList secciones = divideSecciones(mascara);
    const QString &positiva = secciones.at(0);
    const Digitos comoPositivo = digitosRedondeados(valor, formaDe(positiva).decimales);
    if (comoPositivo.esCero())
        return 0.0;
    const bool seccionNegativa = valor < 0 && secciones.size() >= 2 && !secciones.at(1).isEmpty();
    const Digitos d = seccionNegativa ? digitosRedondeados(valor, formaDe(secciones.at(1)).decimales) : comoPositivo;
    QString texto = d.entera.isEmpty() ? QStringLiteral("0") : d.entera;
    if (!d.fraccion.isEmpty())
        texto += QLatin1Char('.') + d.fraccion;
    const double absoluto = texto.toDouble();
    return valor < 0 ? -absoluto : absoluto;
}

namespace {

// One section of a mask as a section of a spreadsheet number format.
QString seccionHoja(const QString &seccion)
{
    const auto [enteros, primerCeroEntero, decimales, ultimoCeroDecimal, miles] = formaDe(seccion);
    const int minimoEnteros = primerCeroEntero < 0 ? 0 : enteros - primerCeroEntero;
    QString numero;
    if (miles) {
        numero = QString(qMax(0, 4 - minimoEnteros), QLatin1Char('#')) + QString(minimoEnteros, QLatin1Char('0'));
        numero.insert(1, QLatin1Char(','));
    } else {
        numero = minimoEnteros > 0 ? QString(minimoEnteros, QLatin1Char('0')) : QStringLiteral("#");
    }
    if (decimales > 0 && ultimoCeroDecimal < 0 && !miles && minimoEnteros <= 1) {
        // Only optional decimals ("0.##"): a spreadsheet would show 15 as
        // "15." with its point, where the mask prints "15"; its general
        // form prints the digits there are, as the mask does.
        numero = QStringLiteral("General");
    } else if (decimales > 0) {
        numero += QLatin1Char('.') + QString(ultimoCeroDecimal + 1, QLatin1Char('0'))
                  + QString(decimales - ultimoCeroDecimal - 1, QLatin1Char('#'));
    }

    // Literals where the mask has them, quoted so that none acts ("%" would
    // scale, "E" would be an exponent).
    QString salida, literal;
    const auto vacia = [&] {
        if (!literal.isEmpty()) {
            salida += QLatin1Char('"') + literal + QLatin1Char('"');
            literal.clear();
        }
    };
    bool numeroEscrito = false;
    QChar comilla;
    for (QChar c : seccion) {
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
            else if (c != QLatin1Char('"'))
                literal += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!numeroEscrito) {
                vacia();
                salida += numero;
                numeroEscrito = true;
            }
        } else {
            literal += c;
        }
    }
    vacia();
    if (!numeroEscrito)
        salida += numero;
    return salida;
}

}  // namespace

QString FormatoNumero::formatoHoja(const QString &mascara)
{
    // Every amount of a report asks for its mask's format, and a report has
    // a handful of masks: each is worked out once.
    thread_local QHash<QString, QString> hechos;
    const auto hecho = hechos.constFind(mascara);
    if (hecho != hechos.constEnd())
        return *hecho;
    return hechos[mascara] = calculaFormatoHoja(mascara);
}

QString FormatoNumero::calculaFormatoHoja(const QString &mascara)
{
    const QStringList secciones = divideSecciones(mascara);
    const QString positiva = seccionHoja(secciones.at(0));
    // An empty section prints as the positive one does (with its sign).
    const bool negativa = secciones.size() >= 2 && !secciones.at(1).isEmpty();
    const bool cero = secciones.size() >= 3 && !secciones.at(2).isEmpty();
    if (!negativa && !cero)
        return positiva == QLatin1String("General") ? QString() : positiva;
    QString salida = positiva + QLatin1Char(';') + (negativa ? seccionHoja(secciones.at(1)) : QLatin1Char('-') + positiva);
    if (cero)
        salida += QLatin1Char(';') + seccionHoja(secciones.at(2));
    return salida;
}

QString FormatoNumero::formateaSeccion(double valor, const QString &seccion, bool conSigno) const
{
    // First pass: the shape of the integer and decimal parts.
    const auto [enteros, primerCeroEntero, decimales, ultimoCeroDecimal, miles] = formaDe(seccion);

    const Digitos d = digitosRedondeados(valor, decimales);
    QString entera = d.entera;
    const int minimoEnteros = primerCeroEntero < 0 ? 0 : enteros - primerCeroEntero;
    if (entera.size() < minimoEnteros)
        entera = entera.rightJustified(minimoEnteros, QLatin1Char('0'));
    if (miles) {
        for (int i = entera.size() - 3; i > 0; i -= 3)
            entera.insert(i, m_miles);
    }
    QString fraccion = d.fraccion;
    const int minimoDecimales = ultimoCeroDecimal + 1;
    while (fraccion.size() > minimoDecimales && fraccion.endsWith(QLatin1Char('0')))
        fraccion.chop(1);

    // Second pass: literals where they stand, digits at their placeholders.
    QString salida;
    if (conSigno && valor < 0 && !d.esCero())
        salida += QLatin1Char('-');
    bool enteraEscrita = false, puntoVisto = false;
    QChar comilla;
    for (QChar c : seccion) {
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
            else
                salida += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('.')) {
            if (puntoVisto)
                continue;
            puntoVisto = true;
            if (!enteraEscrita) {
                salida += entera;
                enteraEscrita = true;
            }
            if (!fraccion.isEmpty())
                salida += m_decimal + fraccion;
        } else if (c == QLatin1Char(',')) {
            continue;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!puntoVisto && !enteraEscrita) {
                salida += entera;
                enteraEscrita = true;
            }
        } else {
            salida += c;
        }
    }
    return salida;
}

}  // namespace reporte
