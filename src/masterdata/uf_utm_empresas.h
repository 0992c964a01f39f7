#pragma once
// One month's UF, UTM and minimum wage written into the parameter row of
// every company of the installation at once.

#include <QString>
#include <QStringList>

struct ResultadoUFUTM {
    QStringList escritas;     // company codes written
    QStringList fallidas;     // "code: reason" of those that could not be
    QStringList omitidas;     // closed months the clerk chose not to change
};

// A month 1..12 and a four-digit year; else the message and false.
bool ValidaMesYAnoUFUTM(const QString &anoTexto, int mes);

// "El valor de "UF" debe ser mayor que cero".
QString TextoValorNoPositivoUFUTM(const QString &campo);

// Writes UF, SUL_MINIMO, UTM, UF<m> and UTM<m> into the month's `fijos` of
// every company of the installation. Refuses (message, nothing written,
// false) unless a month 1..12 and a four-digit year are given and the three
// values are above zero. A closed month is only written after the clerk
// agrees, and then SUELM<m> too: the columns it reads its values from. Companies that could not be written
// are listed to the clerk; "Los datos han sido registrados" is shown only
// when something was written.
bool IngresaUFUTMEmpresas(const QString &anoTexto, int mes, double uf, double sueldoMinimo, double utm,
                          ResultadoUFUTM *resultado = nullptr);
