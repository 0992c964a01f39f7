#include "platform/widgets/edit_monto.h"

#include <QRegularExpressionValidator>
#include <cmath>

// Converts between amounts and text. textoMonto and leeMonto handle grid text in whole pesos.
// EditMonto keeps a FormaNumero, reads its text with LeeNumeroTecleado through lectura, and
// rewrites readable text in that form when editing finishes.
QString textoMonto(double monto)
{
    // Rounding comes first, so -0.4 becomes -0 and is shown as "0" with no sign.
    const double redondo = std::round(monto);
    const bool negativo = redondo < 0;
    QString cifras = QString::number(std::fabs(redondo), 'f', 0);
    // Commas are inserted from the right, so earlier positions do not move: "1234567" becomes
    // "1234,567" and then "1,234,567".
    for (int i = cifras.size() - 3; i > 0; i -= 3)
        cifras.insert(i, QLatin1Char(','));
    return negativo ? QLatin1Char('-') + cifras : cifras;
}

double leeMonto(const QString &texto, bool *ok)
{
    // Read as a whole-peso field reads it, so "12.000" is never 12.
    const NumeroLeido l = LeeNumeroTecleado(texto, FormaNumero{QString(), 0, true, true});
    // ok is false only for an Invalido reading. The value returned is 0 whenever the reading is
    // not valido.
    if (ok)
        *ok = l.estado != NumeroLeido::Invalido;
    return l.valido() ? l.valor : 0;
}

EditMonto::EditMonto(QWidget *parent) : EditMonto(FormaNumero{}, parent) {}

EditMonto::EditMonto(const FormaNumero &forma, QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keys that can never make a number are dropped as they are typed; a
    // pasted or reloaded text is still read, and refused, as a whole.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.,]*")), this));
    fijaForma(forma);
    // Only a readable value is rewritten on leaving the field; see reformatea.
    connect(this, &QLineEdit::editingFinished, this, &EditMonto::reformatea);
}

void EditMonto::fijaForma(const FormaNumero &forma)
{
    m_forma = forma;
}

void EditMonto::fijaCifras(int cifras)
{
    // Only the stored form changes. The text already shown is reread with the new limit when
    // lectura is next called.
    m_forma.cifras = cifras;
}

void EditMonto::muestra(const QString &texto)
{
    // The limit only grows, so it never shrinks to match a shorter text.
    if (texto.size() > maxLength())
        setMaxLength(int(texto.size()));
    setText(texto);
}

FormaNumero EditMonto::forma() const
{
    FormaNumero f = m_forma;
    if (f.nombre.isEmpty())
        f.nombre = accessibleName();
    return f;
}

NumeroLeido EditMonto::lectura() const
{
    return LeeNumeroTecleado(text(), forma());
}

double EditMonto::valor() const
{
    const NumeroLeido l = lectura();
    return l.valido() ? l.valor : 0.0;
}

void EditMonto::fijaValor(double monto)
{
    muestra(TextoNumeroCampo(monto, m_forma));
}

void EditMonto::fijaTextoGuardado(const QString &texto)
{
    muestra(textoMostrado(texto));
}

QString EditMonto::textoMostrado(const QString &guardado) const
{
    const QString t = guardado.trimmed();
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Text that is not a number, including an empty one, is returned trimmed but otherwise
    // unchanged.
    return ok ? TextoNumeroCampo(d, m_forma) : t;
}

QString EditMonto::textoGuardado() const
{
    const NumeroLeido l = lectura();
    if (l.estado == NumeroLeido::Vacio)
        return {};
    // An unreadable text is returned as typed, so the screen's check can refuse it.
    return l.valido() ? TextoNumeroPlano(l.valor) : text();
}

void EditMonto::reformatea()
{
    const NumeroLeido l = lectura();
    if (l.valido())
        muestra(TextoNumeroCampo(l.valor, m_forma));
}
