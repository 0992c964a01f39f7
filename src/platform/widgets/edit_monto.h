#pragma once
// Amounts are whole pesos shown with "," between thousands and no decimals,
// and read back after every "," is removed.

#include <QLineEdit>
#include <QString>

// "1,234,567" for 1234567; rounds to the peso, the sign in front.
QString textoMonto(double monto);
// The text without its "," read as a number; false in *ok when it is not one.
// An empty text reads as 0.
double leeMonto(const QString &texto, bool *ok = nullptr);

class EditMonto : public QLineEdit {
    Q_OBJECT
public:
    explicit EditMonto(QWidget *parent = nullptr);

    double valor() const;
    void fijaValor(double monto);

private:
    void reformatea();
};
