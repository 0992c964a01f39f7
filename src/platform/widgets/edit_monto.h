#pragma once
// Amount, rate and UF fields. What the clerk types is read by the one number
// reader (platform/os/numero_regional.h): "37.850,25" and "37.85" both work.
// Leaving the field shows a readable value in the field's form (amounts with
// the regional separators, right-aligned); an empty field stays empty, never
// "0", and an unreadable text stays as typed for the screen's check to
// refuse by the field's name.
//
// textoMonto/leeMonto are the grids' form of whole pesos: "," between
// thousands, no decimals.

#include "platform/os/numero_regional.h"

#include <QLineEdit>
#include <QString>

// "1,234,567" for 1234567; rounds to the peso, the sign in front.
QString textoMonto(double monto);
// The text read as a whole-peso field reads it ("1,234,567" and "1.234.567"
// alike); false in *ok when it is refused. An empty text reads as 0.
double leeMonto(const QString &texto, bool *ok = nullptr);

class EditMonto : public QLineEdit {
    Q_OBJECT
public:
    // Whole pesos by default.
    explicit EditMonto(QWidget *parent = nullptr);
    EditMonto(const FormaNumero &forma, QWidget *parent = nullptr);

    void fijaForma(const FormaNumero &forma);
    // The whole digits the field takes (those its column keeps): a longer
    // number is refused by the field's name when it is read. The limit is in
    // digits, not characters: a character limit would cut the thousands
    // separators' longer text into another number.
    void fijaCifras(int cifras);
    // The form, named after the field's accessible name when it has none.
    FormaNumero forma() const;

    // The text read; its refusal names the field.
    NumeroLeido lectura() const;
    // The value read; 0 when empty or unreadable.
    double valor() const;
    bool estaVacio() const { return text().trimmed().isEmpty(); }
    void fijaValor(double monto);
    // A stored number ("37850.25"); empty stays empty and a text that is not
    // a number is shown as it is, for the clerk to correct.
    void fijaTextoGuardado(const QString &texto);
    // The text fijaTextoGuardado shows for a stored number, in the field's form.
    QString textoMostrado(const QString &guardado) const;
    // The value in the stored form; empty when the field is empty, the text
    // as typed when it cannot be read.
    QString textoGuardado() const;

private:
    void reformatea();
    // A number the box shows is never cut by a character limit set on it:
    // the limit grows to hold the whole text.
    void muestra(const QString &texto);
    FormaNumero m_forma;
};
