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
// An empty text is neither zero nor an error here: the screen decides
// whether the value is required.

#include <QString>

struct FormaNumero {
    QString nombre;          // the field's caption, as refusals name it
    int decimales = 0;       // the decimals the field holds; -1 for as many as typed
    bool miles = true;       // shown with thousands separators (amounts) or plain (rates, factors)
    bool negativos = false;  // whether "-" is accepted
};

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
