#pragma once
// Amounts in Spanish words as pay slips, cheques and settlements print them.

#include <QString>

// A whole amount of pesos (0 to 999,999,999) in lower-case words without
// accents, each word preceded by one blank (" ciento y cinco"); 0 or less
// gives an empty text. Callers upper-case it and add their own ending.
QString MontoEnPalabras(double Monto);
// The same words as a text reads them (a slip, a settlement): accents where
// Spanish writes them ("dieciséis", "veintidós", "veintitrés", "veintiséis",
// "millón"), "veintiún" before "mil" or "millones", and no blank before the
// first word. The cheque form keeps the plain words above.
QString MontoEnPalabrasEscritas(double Monto);

#include <QChar>
#include <QObject>

// The amount-in-words component the plain-text pay slip once wrote with: an
// amount with cents, an optional currency word and cents word, masculine or
// feminine ("una", "doscientas"). Its words differ from MontoEnPalabras
// ("veintiun", "mil" without "un", accents), so no slip writes with it any
// more: every slip says its net in MontoEnPalabrasEscritas, one wording for
// a worker who gets both.
class TLetras : public QObject {
    Q_OBJECT
public:
    explicit TLetras(QObject *Owner = nullptr);

    long double Numero() const { return m_Numero; }
    void setNumero(long double valor) { m_Numero = valor; }
    bool Masculino() const { return m_Masculino; }
    void setMasculino(bool valor) { m_Masculino = valor; }
    QChar Separador() const { return m_Separador; }
    void setSeparador(QChar valor) { m_Separador = valor; }
    QString Moneda() const { return m_Moneda; }
    void setMoneda(const QString &valor) { m_Moneda = valor; }
    QString Centavos() const { return m_Centavos; }
    void setCentavos(const QString &valor) { m_Centavos = valor; }

    // The amount in words. Numero becomes its own absolute value.
    QString Convierte();

private:
    QString Unidades(int n) const;
    QString Decenas(int n) const;
    QString Centenas(int n) const;
    QString Miles(long long n) const;
    QString Millones(long double x) const;
    QString Billones(long double x) const;
    QString Trillones(long double x) const;

    long double m_Numero = 0;
    bool m_Masculino = true;
    QChar m_Separador;    // kept with the component; the conversion ignores it
    QString m_Moneda;
    QString m_Centavos;
};
