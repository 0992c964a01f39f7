#include "platform/os/numero_regional.h"

#include <QRegularExpression>
#include <cmath>

namespace {

const QChar MilesRegional = QLatin1Char('.');
const QChar DecimalRegional = QLatin1Char(',');

QString nombreDe(const FormaNumero &forma)
{
    return QLatin1Char('"') + (forma.nombre.isEmpty() ? QStringLiteral("el campo") : forma.nombre) + QLatin1Char('"');
}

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
    return int(fraccion.size());
}

QString conMiles(QString enteros)
{
    for (int i = int(enteros.size()) - 3; i > 0; i -= 3)
        enteros.insert(i, MilesRegional);
    return enteros;
}

} // namespace

NumeroLeido LeeNumeroTecleado(const QString &texto, const FormaNumero &forma)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        if (!forma.negativos)
            return rechazo(forma, QStringLiteral("no admite valores negativos."));
        negativo = true;
        t = t.mid(1).trimmed();
    }

    // Groups of three after a first group that does not start with 0, then
    // an optional decimal comma; or digits and an optional decimal comma.
    static const QRegularExpression regional(QStringLiteral("^([1-9][0-9]{0,2}(?:\\.[0-9]{3})+|[0-9]+)(?:,([0-9]+))?$"));
    static const QRegularExpression plano(QStringLiteral("^([0-9]+)(?:\\.([0-9]+))?$"));
    static const QRegularExpression ambiguo(QStringLiteral("^[1-9][0-9]{0,2}\\.[0-9]{3}$"));

    QString enteros, fraccion;
    if (ambiguo.match(t).hasMatch() && forma.decimales == 0) {
        enteros = t;
        enteros.remove(MilesRegional);
    } else if (ambiguo.match(t).hasMatch() && forma.decimales >= 1 && forma.decimales <= 2) {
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

    if (forma.decimales >= 0 && decimalesSignificativos(fraccion) > forma.decimales) {
        return rechazo(forma, forma.decimales == 0
                                  ? QStringLiteral("no admite decimales.")
                                  : QStringLiteral("admite hasta %1 decimales.").arg(forma.decimales));
    }
    bool ok = false;
    const double valor = (enteros + (fraccion.isEmpty() ? QString() : QLatin1Char('.') + fraccion)).toDouble(&ok);
    if (!ok || !std::isfinite(valor))
        return rechazo(forma, QStringLiteral("(%1) no es un número válido.").arg(texto.trimmed()));
    NumeroLeido r;
    r.estado = NumeroLeido::Valido;
    r.valor = negativo ? -valor : valor;
    return r;
}

QString TextoNumeroCampo(double valor, const FormaNumero &forma)
{
    if (!forma.miles) {
        if (forma.decimales < 0)
            return TextoNumeroPlano(valor);
        return QString::number(valor, 'f', forma.decimales);
    }
    const int decimales = qMax(0, forma.decimales);
    QString cifras = QString::number(std::fabs(valor), 'f', decimales);
    const int punto = int(cifras.indexOf(QLatin1Char('.')));
    QString enteros = punto < 0 ? cifras : cifras.left(punto);
    const QString fraccion = punto < 0 ? QString() : cifras.mid(punto + 1);
    const bool esCero = QString(cifras).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty();
    QString salida = conMiles(enteros);
    if (!fraccion.isEmpty())
        salida += DecimalRegional + fraccion;
    return valor < 0 && !esCero ? QLatin1Char('-') + salida : salida;
}

QString TextoNumeroPlano(double valor)
{
    QString t = QString::number(valor, 'f', 10);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}
