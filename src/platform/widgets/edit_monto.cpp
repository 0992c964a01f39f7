#include "platform/widgets/edit_monto.h"

#include <QRegularExpressionValidator>
#include <cmath>

QString textoMonto(double monto)
{
    const double redondo = std::round(monto);
    const bool negativo = redondo < 0;
    QString cifras = QString::number(std::fabs(redondo), 'f', 0);
    for (int i = cifras.size() - 3; i > 0; i -= 3)
        cifras.insert(i, QLatin1Char(','));
    return negativo ? QLatin1Char('-') + cifras : cifras;
}

double leeMonto(const QString &texto, bool *ok)
{
    QString limpio = texto;
    limpio.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    if (limpio.isEmpty()) {
        if (ok)
            *ok = true;
        return 0;
    }
    return limpio.toDouble(ok);
}

EditMonto::EditMonto(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9,]*")), this));
    setText(textoMonto(0));
    connect(this, &QLineEdit::editingFinished, this, &EditMonto::reformatea);
}

double EditMonto::valor() const
{
    return leeMonto(text());
}

void EditMonto::fijaValor(double monto)
{
    setText(textoMonto(monto));
}

void EditMonto::reformatea()
{
    bool ok = false;
    const double monto = leeMonto(text(), &ok);
    if (ok)
        setText(textoMonto(monto));
}
