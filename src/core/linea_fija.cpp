#include "core/linea_fija.h"

#include <QDate>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace linea_fija {

QString TextoDecimal(double valor)
{
    if (valor == 0 || !std::isfinite(valor))
        return QStringLiteral("0");
    // 'g' keeps 15 significant digits and drops trailing zeros; amounts stay
    // below 1e15 so no exponent appears in what the files hold.
    return QString::number(valor, 'g', 15);
}

// Numbers held as numbers, whatever their width.
static bool esNumero(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString TextoValor(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    if (esNumero(valor))
        return TextoDecimal(valor.toDouble());
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return valor.toString();
}

namespace {

QString nombre(const QString &campo) { return campo.isEmpty() ? QString() : QStringLiteral(" en el campo ") + campo; }

void revisaCaracteres(const QString &valor, const QString &campo)
{
    for (QChar c : valor) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw ErrorLinea(QStringLiteral("Hay un salto de línea o un carácter de control") + nombre(campo));
    }
}

QString sinBlancos(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (c != QLatin1Char(' '))
            r.append(c);
    return r;
}

QString demasiadoAncho(const QString &valor, int ancho, const QString &campo)
{
    return QStringLiteral("El valor \"") + valor + QStringLiteral("\" no cabe en ") + QString::number(ancho) +
           QStringLiteral(" caracteres") + nombre(campo);
}

} // namespace

QString Formatea(const QString &valor, int ancho, Forma forma, const QString &campo)
{
    revisaCaracteres(valor, campo);
    QString t;
    switch (forma) {
    case Forma::CerosIzquierda:
        t = sinBlancos(valor);
        if (t.size() > ancho)
            throw ErrorLinea(demasiadoAncho(valor, ancho, campo));
        return QString(ancho - t.size(), QLatin1Char('0')) + t;
    case Forma::BlancosIzquierda:
        t = sinBlancos(valor);
        if (t.size() > ancho)
            throw ErrorLinea(demasiadoAncho(valor, ancho, campo));
        return QString(ancho - t.size(), QLatin1Char(' ')) + t;
    case Forma::BlancosDerecha:
    case Forma::TalCual:
        // A shorter stored value (an employee without a recorded sex) is
        // filled so that the fields after it keep their positions.
        if (valor.size() > ancho)
            throw ErrorLinea(demasiadoAncho(valor, ancho, campo));
        return valor + QString(ancho - valor.size(), QLatin1Char(' '));
    case Forma::CerosAntepuestos:
    case Forma::BlancosAntepuestos:
        if (valor.size() > ancho)
            throw ErrorLinea(demasiadoAncho(valor, ancho, campo));
        return QString(ancho - valor.size(), QLatin1Char(forma == Forma::CerosAntepuestos ? '0' : ' ')) + valor;
    case Forma::Fecha:
    case Forma::FechaBarras: {
        if (valor.trimmed().isEmpty())
            return QString(ancho, QLatin1Char(' '));
        static const QRegularExpression re(QStringLiteral("^(\\d{2})[/-](\\d{2})[/-](\\d{4})$"));
        const auto m = re.match(valor);
        if (!m.hasMatch() || ancho != 10 ||
            !QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()).isValid())
            throw ErrorLinea(QStringLiteral("La fecha \"") + valor + QStringLiteral("\" no es válida") + nombre(campo));
        const QChar s = forma == Forma::Fecha ? QLatin1Char('-') : QLatin1Char('/');
        return m.captured(1) + s + m.captured(2) + s + m.captured(3);
    }
    }
    return t;
}

namespace {
// The code points Windows-1252 places at 0x80-0x9F; 0 marks the five unused.
const char16_t altos[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
} // namespace

QString DesdeWindows1252(const QByteArray &bytes)
{
    QString r;
    r.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // The five unused bytes come back as the control code of the same value.
        r.append(b >= 0x80 && b < 0xA0 && altos[b - 0x80] != 0 ? QChar(altos[b - 0x80]) : QChar(b));
    }
    return r;
}

QByteArray Windows1252(const QString &texto, const QString &campo)
{
    QByteArray r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            r.append(static_cast<char>(u));
            continue;
        }
        int b = -1;
        for (int i = 0; i < 32; ++i)
            if (altos[i] != 0 && altos[i] == u)
                b = 0x80 + i;
        if (b < 0)
            throw ErrorLinea(QStringLiteral("El carácter \"") + QString(c) +
                             QStringLiteral("\" no se puede escribir en el archivo") + nombre(campo));
        r.append(static_cast<char>(b));
    }
    return r;
}

namespace {

// The Windows-1252 byte of a character; -1 when that code page lacks it.
int byte1252(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    static const char16_t altos[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
        0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (altos[i] != 0 && altos[i] == u)
            return 0x80 + i;
    return -1;
}

// One field appended straight to the line, by the rules of Formatea and
// Windows1252; false, with nothing appended, whenever those would refuse
// the value, so that the caller lets them raise the error that names it.
bool anadeCampo(QByteArray &linea, QStringView valor, int ancho, Forma forma)
{
    const bool sinBlancos = forma == Forma::CerosIzquierda || forma == Forma::BlancosIzquierda;
    int largo = 0;
    for (QChar c : valor) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || byte1252(u) < 0)
            return false;
        if (!sinBlancos || u != u' ')
            ++largo;
    }
    if (largo > ancho)
        return false;
    switch (forma) {
    case Forma::CerosIzquierda:
    case Forma::BlancosIzquierda:
        linea.append(ancho - largo, forma == Forma::CerosIzquierda ? '0' : ' ');
        for (QChar c : valor)
            if (c.unicode() != u' ')
                linea.append(char(byte1252(c.unicode())));
        return true;
    case Forma::BlancosDerecha:
    case Forma::TalCual:
        for (QChar c : valor)
            linea.append(char(byte1252(c.unicode())));
        linea.append(ancho - largo, ' ');
        return true;
    case Forma::Fecha:
        if (!valor.trimmed().isEmpty())
            return false;
        linea.append(ancho, ' ');
        return true;
    }
    return false;
}

// A whole amount below 10^15 in the text TextoDecimal gives it, without
// building a string: most fields of every line are such numbers.
bool anadeEntero(QByteArray &linea, const QVariant &v, int ancho, Forma forma)
{
    char relleno = ' ';
    bool aLaIzquierda = true;
    switch (forma) {
    case Forma::CerosIzquierda:
    case Forma::CerosAntepuestos:
        relleno = '0';
        break;
    case Forma::BlancosIzquierda:
    case Forma::BlancosAntepuestos:
        break;
    case Forma::BlancosDerecha:
    case Forma::TalCual:
        aLaIzquierda = false;
        break;
    default:
        // Dates are rewritten by the general path.
        return false;
    }
    // The stored value read in place: the general conversions cost more
    // than the rest of the field.
    long long n = 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
        n = *static_cast<const qlonglong *>(v.constData());
        break;
    case QMetaType::Int:
        n = *static_cast<const int *>(v.constData());
        break;
    case QMetaType::Double: {
        const double d = *static_cast<const double *>(v.constData());
        if (!(std::fabs(d) < 1e15) || d != std::trunc(d))
            return false;
        n = static_cast<long long>(d);
        break;
    }
    default:
        return false;
    }
    // A negative value goes the general way, which refuses it by name.
    if (n < 0 || n >= 1000000000000000LL)
        return false;
    char cifras[24];
    const auto r = std::to_chars(cifras, cifras + sizeof cifras, n);
    const int largo = int(r.ptr - cifras);
    if (largo > ancho)
        return false;
    if (aLaIzquierda)
        linea.append(ancho - largo, relleno);
    linea.append(cifras, largo);
    if (!aLaIzquierda)
        linea.append(ancho - largo, ' ');
    return true;
}


} // namespace

QByteArray Linea(const QList<Campo> &campos, const QList<QVariant> &valores)
{
    QByteArray linea;
    linea.reserve(1024);
    AnadeLinea(linea, campos, valores);
    return linea;
}

void AnadeLinea(QByteArray &linea, const QList<Campo> &campos, const QList<QVariant> &valores)
{
    for (qsizetype i = 0; i < campos.size(); ++i) {
        const Campo &c = campos[i];
        static const QVariant vacio;
        const QVariant &v = i < valores.size() ? valores[i] : vacio;
        if (anadeEntero(linea, v, c.ancho, c.forma))
            continue;
        // A value held as a number is one whatever its column: a negative
        // amount in a text column breaks the file as surely.
        const Valor tipo = c.valor == Valor::Texto && esNumero(v) ? Valor::Decimal : c.valor;
        const QString valor = tipo == Valor::Texto ? TextoValor(v) : NumeroArchivo(v, tipo, QString::fromLatin1(c.columna));
        if (anadeCampo(linea, valor, c.ancho, c.forma))
            continue;
        // The value breaks the layout, or is a date to rewrite: the general
        // path writes it or raises the error naming the field.
        const QString nombre = QString::fromLatin1(c.columna);
        linea += Windows1252(Formatea(valor, c.ancho, c.forma, nombre), nombre);
    }
}

QList<Campo> MarcaNumeros(QList<Campo> campos, const std::function<QString(const QString &)> &tipoDe,
                          const QStringList &conDecimales)
{
    static const QRegularExpression reDecimales(QStringLiteral("^\\s*numeric\\s*\\(\\s*\\d+\\s*,\\s*[1-9]"),
                                                QRegularExpression::CaseInsensitiveOption);
    for (Campo &c : campos) {
        const QString columna = QString::fromLatin1(c.columna);
        const QString tipo = tipoDe(columna);
        // A field written as text (left-aligned, as stored) keeps any text.
        if (!LeeTipoColumna(tipo).numerica || c.forma == Forma::BlancosDerecha || c.forma == Forma::TalCual ||
            c.forma == Forma::Fecha || c.forma == Forma::FechaBarras)
            continue;
        c.valor = reDecimales.match(tipo).hasMatch() || conDecimales.contains(columna, Qt::CaseInsensitive)
                      ? Valor::Decimal
                      : Valor::Entero;
    }
    return campos;
}

QString TextoNumero(const QVariant &valor, Valor tipo, const QString &campo)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    QString t;
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float) {
        const double d = valor.toDouble();
        // Above 10^15 the shortest form takes an exponent ("1e+20"): the
        // digits themselves, so that the width check refuses the value.
        t = std::isfinite(d) && std::fabs(d) >= 1e15 && d == std::trunc(d) ? QString::number(d, 'f', 0)
                                                                             : TextoValor(valor);
    } else {
        t = TextoValor(valor).trimmed();
    }
    if (t.isEmpty() || tipo == Valor::Texto)
        return t;
    static const QRegularExpression reEntero(QStringLiteral("^-?[0-9]+$"));
    static const QRegularExpression reDecimal(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (reEntero.match(t).hasMatch())
        return t;
    if (tipo == Valor::Decimal && reDecimal.match(t).hasMatch())
        return t;
    if (tipo == Valor::Entero && reDecimal.match(t).hasMatch())
        throw ErrorLinea(QStringLiteral("El valor \"") + t + QStringLiteral("\" no es un número entero") + nombre(campo));
    throw ErrorLinea(QStringLiteral("El valor \"") + t + QStringLiteral("\" no es un número") + nombre(campo));
}

QString NumeroArchivo(const QVariant &valor, Valor tipo, const QString &campo)
{
    const QString t = TextoNumero(valor, tipo == Valor::Texto ? Valor::Decimal : tipo, campo);
    if (t.startsWith(QLatin1Char('-')))
        throw ErrorLinea(QStringLiteral("El valor \"") + t + QStringLiteral("\" es negativo") + nombre(campo) +
                         QStringLiteral(": el archivo no admite valores negativos"));
    return t;
}

QString FormateaNumero(const QVariant &valor, int ancho, Forma forma, Valor tipo, const QString &campo)
{
    return Formatea(NumeroArchivo(valor, tipo, campo), ancho, forma, campo);
}

TipoColumna LeeTipoColumna(const QString &tipo)
{
    static const QRegularExpression reChar(QStringLiteral("^\\s*char\\s*\\(\\s*(\\d+)\\s*\\)"),
                                           QRegularExpression::CaseInsensitiveOption);
    TipoColumna t;
    const auto m = reChar.match(tipo);
    if (m.hasMatch())
        t.anchoTexto = m.captured(1).toInt();
    else
        t.numerica = tipo.startsWith(QLatin1String("numeric"), Qt::CaseInsensitive) ||
                     tipo.startsWith(QLatin1String("integer"), Qt::CaseInsensitive);
    return t;
}

QVariant ValorColumna(const TipoColumna &tipo, const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return valor;
    if (tipo.anchoTexto >= 0)
        return TextoValor(valor).left(tipo.anchoTexto);
    if (tipo.numerica && valor.typeId() == QMetaType::QString) {
        const QString t = valor.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok ? QVariant(d) : valor;
    }
    return valor;
}

QVariant ValorColumna(const QString &tipo, const QVariant &valor)
{
    return ValorColumna(LeeTipoColumna(tipo), valor);
}

} // namespace linea_fija
