#pragma once
// Amounts in Spanish words as pay slips, cheques and settlements print them.

#include <QString>

// A whole amount of pesos (0 to 999,999,999) in lower-case words without
// accents, each word preceded by one blank (" ciento y cinco"); 0 or less
// gives an empty text. Callers upper-case it and add their own ending.
QString MontoEnPalabras(double Monto);
