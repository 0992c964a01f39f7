/*
 * Reads numbers typed into entry fields and writes numbers back out for display and storage.
 * LeeNumeroTecleado trims the text and takes off a leading minus when the form allows it.
 * Whole-peso fields (decimales 0) then go to leePesos, and other fields go through the ambiguous,
 * plain and regional patterns. Both paths check the digit ceiling with excedeCifras before
 * converting, and every refusal is built by rechazo, so its text names the field. TextoNumeroCampo
 * and TextoNumeroPlano turn a double back into text, and EnteroMonto gives a whole number only
 * when MontoEnRango accepts the value.
 */
#include "platform/os/numero_regional.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// The regional marks: "." groups thousands and "," marks decimals, both in what is read and in
// what TextoNumeroCampo writes.
const QChar MilesRegional = QLatin1Char('.');
const QChar DecimalRegional = QLatin1Char(',');

// A field with no caption is called "el campo", so every refusal still names something.
QString nombreDe(const FormaNumero &forma)
{
    return QLatin1Char('"') + (forma.nombre.isEmpty() ? QStringLiteral("el campo") : forma.nombre) + QLatin1Char('"');
}

// The result is Invalido with valor left at 0; the message is the quoted field name followed by
// the reason.
NumeroLeido rechazo(const FormaNumero &forma, const QString &razon)
{
    NumeroLeido r;
    r.estado = NumeroLeido::Invalido;
    r.motivo = QStringLiteral("El valor ingresado en ") + nombreDe(forma) + QLatin1Char(' ') + razon;
    return r;
}

// Decimals that matter: "37,850" holds two, not three.
int decimalesSignificativos(QString fraccion)
{
    while (fraccion.endsWith(QLatin1Char('0')))
        fraccion.chop(1);
    // An all-zero fraction counts as no decimals: "4,000" passes a field of one decimal.
    return int(fraccion.size());
}

QString conMiles(QString enteros)
{
    // Inserts from the right in steps of three and stops before position 0: "1234567" gets a mark
    // at 4, then at 1, giving "1.234.567"; three digits or fewer are left alone. It expects digits
    // only, with no sign.
    for (int i = int(enteros.size()) - 3; i > 0; i -= 3)
        enteros.insert(i, MilesRegional);
    return enteros;
}

QString sinCerosIzquierda(QString cifras)
{
    // "000" becomes empty, which excedeCifras reads as no whole digits at all.
    while (cifras.startsWith(QLatin1Char('0')))
        cifras.remove(0, 1);
    return cifras;
}

// The ceiling of a number: no more whole digits than the field's column
// keeps, and no more significant digits than a double keeps exactly, so that
// what is stored is what was typed. Empty when the number fits.
QString excedeCifras(const QString &enteros, QString fraccion, const FormaNumero &forma, const QString &escrito)
{
    // The column's cifras, capped at CifrasMaximas; 0 or less means CifrasMaximas. For example,
    // cifras 6 gives 6, and cifras 20 gives 15.
    const int limite = forma.cifras > 0 ? qMin(forma.cifras, CifrasMaximas) : CifrasMaximas;
    const QString cifrasEnteras = sinCerosIzquierda(enteros);
    // Leading zeros do not count: "0001234" has four whole digits.
    if (cifrasEnteras.size() > limite) {
        const QString cuantas = limite == 1 ? QStringLiteral("1 cifra") : QStringLiteral("%1 cifras").arg(limite);
        if (forma.decimales != 0)
            return QStringLiteral("(%1) es demasiado grande: admite hasta %2 antes de los decimales.").arg(escrito, cuantas);
        // A whole-peso refusal shows the largest accepted amount: a limit of 6 gives 10^6 - 1 =
        // 999999, written "999.999".
        FormaNumero pesos = forma;
        pesos.decimales = 0;
        return QStringLiteral("(%1) es demasiado grande: admite hasta %2 (%3).")
            .arg(escrito, cuantas, TextoNumeroCampo(std::pow(10.0, limite) - 1, pesos));
    }
    while (fraccion.endsWith(QLatin1Char('0')))
        fraccion.chop(1);
    // With no whole digits, the fraction's leading zeros are not significant: "0,000123" counts 3.
    // Otherwise the count is whole digits plus the fraction without trailing zeros: "12,50" counts
    // 3.
    const qsizetype significativas =
        cifrasEnteras.isEmpty() ? sinCerosIzquierda(fraccion).size() : cifrasEnteras.size() + fraccion.size();
    // More than CifrasMaximas significant digits is refused even when the column would keep the
    // whole part.
    if (significativas > CifrasMaximas)
        return QStringLiteral("(%1) tiene más de %2 cifras y no se puede guardar exacto.").arg(escrito).arg(CifrasMaximas);
    return {};
}

NumeroLeido valido(double valor, bool negativo)
{
    NumeroLeido r;
    r.estado = NumeroLeido::Valido;
    // The sign is applied only here, so the patterns only ever see unsigned text; "-0" yields
    // -0.0.
    r.valor = negativo ? -valor : valor;
    return r;
}

// A field of whole pesos. The grids and totals show amounts as "12,000" and
// the regional form writes "12.000": a clerk copies either, so "," and "."
// before groups of exactly three digits are both thousands. Nothing else can
// follow a separator there: "12,5" or "12,00" is a fraction or a mistyped
// thousand, and either way reading it as 12 would change the amount without
// a word. A text that mixes the two marks ("1.234,567") is ambiguous.
NumeroLeido leePesos(const QString &t, const QString &escrito, const FormaNumero &forma, bool negativo)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression milesPunto(QStringLiteral("^[1-9][0-9]{0,2}(?:\\.[0-9]{3})+$"));
    static const QRegularExpression milesComa(QStringLiteral("^[1-9][0-9]{0,2}(?:,[0-9]{3})+$"));
    static const QRegularExpression milesMezclados(QStringLiteral("^[1-9][0-9]{0,2}(?:[.,][0-9]{3})+$"));
    static const QRegularExpression conFraccion(
        QStringLiteral("^(?:[1-9][0-9]{0,2}(?:\\.[0-9]{3})+|[0-9]+),[0-9]+$|^[0-9]+\\.[0-9]+$"));

    QString cifras;
    // "1.234.567" matches milesPunto and "12,000" matches milesComa; every separator is then
    // removed, giving "1234567" and "12000". Plain digits pass unchanged.
    if (digitos.match(t).hasMatch() || milesPunto.match(t).hasMatch() || milesComa.match(t).hasMatch()) {
        cifras = t;
        cifras.remove(QLatin1Char('.')).remove(QLatin1Char(','));
    } else if (milesMezclados.match(t).hasMatch()) {
        return rechazo(forma, QStringLiteral("(%1) mezcla \".\" y \",\" y puede leerse de dos formas: "
                                             "escriba el monto sin decimales y con un solo separador de miles.")
                                  .arg(escrito));
    } else if (conFraccion.match(t).hasMatch()) {
        return rechazo(forma, QStringLiteral("no admite decimales."));
    } else {
        return rechazo(forma, QStringLiteral("(%1) no es un número válido.").arg(escrito));
    }
    // The fraction is empty here, so only the whole digits and the column limit are checked.
    if (const QString exceso = excedeCifras(cifras, QString(), forma, escrito); !exceso.isEmpty())
        return rechazo(forma, exceso);
    bool ok = false;
    const double valor = cifras.toDouble(&ok);
    if (!ok || !std::isfinite(valor))
        return rechazo(forma, QStringLiteral("(%1) no es un número válido.").arg(escrito));
    return valido(valor, negativo);
}

} // namespace

NumeroLeido LeeNumeroTecleado(const QString &texto, const FormaNumero &forma)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    bool negativo = false;
    // Only a leading minus is a sign, and spaces after it are dropped, so "- 12" reads as -12. A
    // field without negativos refuses before any digit is examined.
    if (t.startsWith(QLatin1Char('-'))) {
        if (!forma.negativos)
            return rechazo(forma, QStringLiteral("no admite valores negativos."));
        negativo = true;
        t = t.mid(1).trimmed();
    }

    // escrito is the trimmed text with its sign, as the messages quote it.
    if (forma.decimales == 0)
        return leePesos(t, texto.trimmed(), forma, negativo);

    // Groups of three after a first group that does not start with 0, then
    // an optional decimal comma; or digits and an optional decimal comma.
    static const QRegularExpression regional(QStringLiteral("^([1-9][0-9]{0,2}(?:\\.[0-9]{3})+|[0-9]+)(?:,([0-9]+))?$"));
    static const QRegularExpression plano(QStringLiteral("^([0-9]+)(?:\\.([0-9]+))?$"));
    // One group of three after a first group of one to three digits, with a single ".", as in
    // "37.850".
    static const QRegularExpression ambiguo(QStringLiteral("^[1-9][0-9]{0,2}\\.[0-9]{3}$"));

    QString enteros, fraccion;
    // Fields of one or two decimals refuse and offer both readings: "37.850" offers "37850" or
    // "37,85", and "1.000" offers "1000" or "1", because the trailing zeros leave no decimal.
    // Fields of three or more decimals, or -1, fall to plano and read it as a decimal.
    if (ambiguo.match(t).hasMatch() && forma.decimales >= 1 && forma.decimales <= 2) {
        const QString sinPunto = QString(t).remove(MilesRegional);
        const int punto = int(t.indexOf(MilesRegional));
        QString decimal = t.mid(punto + 1);
        while (decimal.endsWith(QLatin1Char('0')))
            decimal.chop(1);
        const QString comoDecimal = t.left(punto) + (decimal.isEmpty() ? QString() : DecimalRegional + decimal);
        return rechazo(forma, QStringLiteral("(%1) puede leerse de dos formas: escriba %2 o %3.")
                                  .arg(t, sinPunto, comoDecimal));
    } else if (const auto m = plano.match(t); m.hasMatch()) {
        enteros = m.captured(1);
        fraccion = m.captured(2);
    } else if (const auto r = regional.match(t); r.hasMatch()) {
        enteros = r.captured(1);
        enteros.remove(MilesRegional);
        fraccion = r.captured(2);
    } else {
        return rechazo(forma, QStringLiteral("(%1) no es un número válido.").arg(texto.trimmed()));
    }

    // -1 accepts any number of decimals. Trailing zeros do not count, so "4,50" passes a
    // one-decimal field and "4,55" does not.
    if (forma.decimales >= 0 && decimalesSignificativos(fraccion) > forma.decimales)
        return rechazo(forma, QStringLiteral("admite hasta %1 decimales.").arg(forma.decimales));
    if (const QString exceso = excedeCifras(enteros, fraccion, forma, texto.trimmed()); !exceso.isEmpty())
        return rechazo(forma, exceso);
    bool ok = false;
    const double valor = (enteros + (fraccion.isEmpty() ? QString() : QLatin1Char('.') + fraccion)).toDouble(&ok);
    if (!ok || !std::isfinite(valor))
        return rechazo(forma, QStringLiteral("(%1) no es un número válido.").arg(texto.trimmed()));
    return valido(valor, negativo);
}

QString TextoNumeroCampo(double valor, const FormaNumero &forma)
{
    // Without thousands, a field of -1 decimals gets the plain form; any other field gets fixed
    // decimals with a point, as in "6.40".
    if (!forma.miles) {
        if (forma.decimales < 0)
            return TextoNumeroPlano(valor);
        return QString::number(valor, 'f', forma.decimales);
    }
    const int decimales = qMax(0, forma.decimales);
    // The magnitude is formatted so that conMiles sees digits only; the minus is added at the end.
    QString cifras = QString::number(std::fabs(valor), 'f', decimales);
    const int punto = int(cifras.indexOf(QLatin1Char('.')));
    QString enteros = punto < 0 ? cifras : cifras.left(punto);
    const QString fraccion = punto < 0 ? QString() : cifras.mid(punto + 1);
    // A value that rounds to all zeros, such as -0.004 with two decimals ("0.00"), is shown
    // without a minus.
    const bool esCero = QString(cifras).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty();
    // For 37850.25 with two decimals: "37850.25" splits into "37850" and "25", giving "37.850,25".
    QString salida = conMiles(enteros);
    if (!fraccion.isEmpty())
        salida += DecimalRegional + fraccion;
    return valor < 0 && !esCero ? QLatin1Char('-') + salida : salida;
}

QString TextoNumeroPlano(double valor)
{
    // Ten fixed decimals, then trailing zeros and a bare point are removed: 0.6 gives "0.6", and
    // 460000 gives "460000". Digits past the tenth decimal are rounded away.
    QString t = QString::number(valor, 'f', 10);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    // -0.0, or a tiny negative value, trims to "-0".
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}

bool MontoEnRango(double valor)
{
    // NaN and infinities fail isfinite, so they are out of range too.
    return std::isfinite(valor) && std::fabs(valor) <= MontoMaximo;
}

namespace {

QString textoFueraDeRango(const QString &que)
{
    // MontoMaximo written with a default FormaNumero (thousands, no decimals):
    // "999.999.999.999.999".
    return QStringLiteral("%1: el monto supera el máximo que el programa puede llevar (%2 pesos).")
        .arg(que, TextoNumeroCampo(MontoMaximo, FormaNumero{}));
}

} // namespace

// The message is built twice: once for what() and once as the QString kept in texto.
ErrorMontoFueraDeRango::ErrorMontoFueraDeRango(const QString &que)
    : std::range_error(textoFueraDeRango(que).toStdString()), texto(textoFueraDeRango(que))
{
}

long long EnteroMonto(double valor, const QString &que)
{
    if (!MontoEnRango(valor))
        throw ErrorMontoFueraDeRango(que);
    // The cast truncates toward zero (12.9 gives 12, -12.9 gives -12); the range test above keeps
    // the value within long long.
    return static_cast<long long>(valor);
}
