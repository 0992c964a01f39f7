#pragma once
// Picture masks for numbers, as the printed reports use them:
//   "0"  a digit that always prints
//   "#"  a digit that prints only when significant
//   ","  anywhere in the integer part turns on thousands separators
//   "."  places the decimal point and fixes the number of decimals
//   ";"  separates sections: positive;negative;zero (the negative section
//        prints without its own "-")
//   text in single or double quotes, and any other character, prints as it
//   stands ("0.00%" prints 12.5 as "12.50%": nothing is multiplied).
// The value is rounded to the mask's decimals with an exact half away from
// zero; a negative value gets a leading "-". A mask of "#" only prints
// nothing for zero.
//
// The separators belong to each formatter, never to the process: the legal
// book prints 1.234.567 while other reports print 1,234,567, and both can
// run at once.

#include <QChar>
#include <QString>

namespace reporte {

class FormatoNumero {
public:
    explicit FormatoNumero(QChar separadorMiles = QLatin1Char(','), QChar separadorDecimal = QLatin1Char('.'))
        : m_miles(separadorMiles), m_decimal(separadorDecimal) {}

    QString formatea(double valor, const QString &mascara) const;

    // The number formatea() prints, as a number: `valor` rounded to the
    // decimals the mask shows (0 for a value that prints as zero).
    double valorImpreso(double valor, const QString &mascara) const;
    // The spreadsheet number format that shows a number the way the mask
    // prints it: thousands grouping, decimals, the negative and zero
    // sections and the literal texts ("0.00%" keeps its "%" a literal, as
    // the mask prints the value unscaled). A spreadsheet format names no
    // separator characters: it groups and places the decimals with the
    // reader's regional marks.
    static QString formatoHoja(const QString &mascara);

    QChar separadorMiles() const { return m_miles; }
    QChar separadorDecimal() const { return m_decimal; }

private:
    static QString calculaFormatoHoja(const QString &mascara);
    QString formateaSeccion(double valor, const QString &seccion, bool conSigno) const;
    QChar m_miles;
    QChar m_decimal;
};

// The Chilean marks, "." between thousands and "," before the decimals
// (2.900.000): the legal book's, and every document that prints its amounts
// beside the book's (the settlements, the income certificates, form 1887,
// the annual records and bonus) prints them the same way.
inline FormatoNumero FormatoChileno() { return FormatoNumero(QLatin1Char('.'), QLatin1Char(',')); }

}  // namespace reporte
