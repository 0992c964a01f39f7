/*
 * Text helpers for the screens: padding and centring, reading and printing numbers with ","
 * thousands and "." decimals, day/month/year dates, the RUT check digit, month and day names,
 * fields of list lines split by three spaces, and captions without accelerators. Every number is
 * read by aEntero or aReal, which accept only plain digits and throw ErrorConversion otherwise;
 * the public readers first drop every ",", wherever it stands. FormateaNumero reads with aReal and
 * prints with escribeNumero.
 */
#include "core/textos.h"

#include "core/estado.h"
#include "core/mensajes.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A count of zero or less gives an empty text, so the padding routines return a text already at or
// past Largo unchanged, never cut.
QString repite(const QString &relleno, int veces)
{
    return veces > 0 ? relleno.repeated(veces) : QString();
}

[[noreturn]] void noEsNumero(const QString &texto, const char *que)
{
    throw ErrorConversion(QStringLiteral("'%1' no es %2 válido").arg(texto, QString::fromUtf8(que)));
}

// Only an optional sign and digits after trimming; the value is read as long long and then
// range-checked, so "3000000000" throws like "12.0" or "".
int aEntero(const QString &texto)
{
    static const QRegularExpression entero(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = texto.trimmed();
    if (!entero.match(t).hasMatch())
        noEsNumero(texto, "un número entero");
    bool ok = false;
    const long long n = t.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        noEsNumero(texto, "un número entero");
    return int(n);
}

// Admits "1.", ".5" and "1e3", but not "", "inf", "nan" or hex; the finite check also rejects
// "1e400", which overflows to infinity.
double aReal(const QString &texto)
{
    static const QRegularExpression real(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = texto.trimmed();
    if (!real.match(t).hasMatch())
        noEsNumero(texto, "un valor numérico");
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        noEsNumero(texto, "un valor numérico");
    return d;
}

// The number with the given decimals, rounded half away from zero on its
// 15 significant digits (so 2.675 gives 2.68, as it reads), "." decimals and,
// when asked, "," every three digits.
QString escribeNumero(double valor, int decimales, bool miles)
{
    const bool negativo = valor < 0;
    const QString e = QString::number(std::fabs(valor), 'e', 14); // d.dddddddddddddde±XX
    QString digitos = e.left(1) + e.mid(2, 14);
    const int enteros = e.mid(e.indexOf('e') + 1).toInt() + 1; // digits before the point
    // Worked case 2.675 with 2 decimals: e is "2.67500000000000e+00", digitos "267500000000000",
    // enteros 1, corte 3; cifras "267" is followed by '5', so it becomes "268" and prints "2.68".
    const int corte = enteros + decimales;

    QString cifras; // all digits kept, the last `decimales` after the point
    // A negative corte means the value lies wholly below the last kept decimal. When corte is 0,
    // 0.004 with 2 decimals keeps nothing ("0.00"), while 0.006 carries into a prepended "1" and
    // gives "0.01".
    if (corte < 0 || std::fabs(valor) == 0.0) {
        cifras = QString();
    } else if (corte >= digitos.size()) {
        cifras = digitos + QString(corte - digitos.size(), QLatin1Char('0'));
    } else {
        cifras = digitos.left(corte);
        if (digitos.at(corte) >= QLatin1Char('5')) {
            // The carry turns trailing 9s into 0s: 9.996 with 2 decimals has cifras "999", which
            // becomes "1000" and prints "10.00".
            int i = cifras.size() - 1;
            while (i >= 0 && cifras.at(i) == QLatin1Char('9'))
                cifras[i--] = QLatin1Char('0');
            if (i >= 0)
                cifras[i] = QChar(cifras.at(i).unicode() + 1);
            else
                cifras.prepend(QLatin1Char('1'));
        }
    }
    // Zeros are added in front so at least one digit stands before the point.
    if (cifras.size() < decimales + 1)
        cifras = QString(decimales + 1 - cifras.size(), QLatin1Char('0')) + cifras;

    QString parteEntera = cifras.left(cifras.size() - decimales);
    const QString fraccion = cifras.right(decimales);
    while (parteEntera.size() > 1 && parteEntera.startsWith(QLatin1Char('0')))
        parteEntera.remove(0, 1);
    // Commas go in from the right: "1234567" becomes "1234,567" and then "1,234,567".
    if (miles)
        for (int i = parteEntera.size() - 3; i > 0; i -= 3)
            parteEntera.insert(i, QLatin1Char(','));

    QString r = parteEntera;
    if (decimales > 0)
        r += QLatin1Char('.') + fraccion;
    // A value that rounds to all zeros loses its sign, so -0.001 with 2 decimals prints "0.00".
    const bool cero = !cifras.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negativo && !cero ? QLatin1Char('-') + r : r;
}

} // namespace

bool HayEmpresaActiva()
{
    if (!estado::CodEmpresa.isEmpty())
        return true;
    Mensaje(QStringLiteral("Para ingresar a esta opción, debe haber una Empresa activa."),
            QStringLiteral("Para activar una seleccione la opción Activar del Menú Empresas."));
    return false;
}

// Only a one-character Caracter is removed, at every occurrence; any other length returns Texto as
// it is.
QString EliminaCaracter(const QString &Texto, const QString &Caracter)
{
    if (Caracter.size() != 1)
        return Texto;
    QString r = Texto;
    r.remove(Caracter.at(0));
    return r;
}

// Only the first character of Reemplazo is used, and an empty one leaves the text unchanged, so
// this never deletes characters.
QString ReemplazaCaracter(const QString &Texto, const QString &Buscar, const QString &Reemplazo)
{
    if (Buscar.size() != 1 || Reemplazo.isEmpty())
        return Texto;
    QString r = Texto;
    r.replace(Buscar.at(0), Reemplazo.at(0));
    return r;
}

// Every space, inner ones too, is dropped before measuring: " 12 3" padded with "0" to 6 gives
// "000123". A multi-character Relleno repeats once per missing character, so the result can exceed
// Largo.
QString RellenaIzquierda(const QString &Texto, const QString &Relleno, int Largo)
{
    QString t = Texto;
    t.remove(QLatin1Char(' '));
    return repite(Relleno, Largo - t.size()) + t;
}

// Unlike RellenaIzquierda, spaces are kept and counted.
QString AntepondeRelleno(const QString &Texto, const QString &Relleno, int Largo)
{
    return repite(Relleno, Largo - Texto.size()) + Texto;
}

QString RellenaDerecha(const QString &Texto, const QString &Relleno, int Largo)
{
    return Texto + repite(Relleno, Largo - Texto.size());
}

// Any Lado other than exactly "L" pads on the right.
QString Rellena(const QString &Texto, const QString &Relleno, const QString &Lado, int Largo)
{
    return Lado == QLatin1String("L") ? AntepondeRelleno(Texto, Relleno, Largo)
                                      : RellenaDerecha(Texto, Relleno, Largo);
}

// The width is measured on the trimmed text but both sides wrap the untrimmed text; an odd
// difference loses one: "abc" in 8 gets 2 per side, 7 in all. Each side holds at most 127 repeats.
QString CentraTexto(const QString &Texto, int Ancho, const QString &Relleno)
{
    const int n = std::min((Ancho - int(Texto.trimmed().size())) / 2, 127);
    const QString lado = repite(Relleno, n);
    return lado + Texto + lado;
}

// Empty text reads as 0. Only one %n or %f marker is allowed, either case; "%%" gives "%", and any
// other marker throws. Decimals default to 2, 'n' adds commas, the width right-justifies unless
// "-" is given. The final trim drops width padding at the ends: "1234.5" with "%10.1f" gives
// "1234.5", with "%n" gives "1,234.50".
QString FormateaNumero(const QString &Texto, const QString &Formato)
{
    QString t = Texto;
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        t = QStringLiteral("0");
    const double valor = aReal(t);

    static const QRegularExpression marcador(QStringLiteral("%(-?)([0-9]*)(?:\\.([0-9]+))?([A-Za-z%])"));
    QString r;
    int desde = 0;
    bool usado = false;
    for (auto it = marcador.globalMatch(Formato); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        r += Formato.mid(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        const QChar tipo = m.captured(4).at(0).toLower();
        if (tipo == QLatin1Char('%')) {
            r += QLatin1Char('%');
            continue;
        }
        if (usado || (tipo != QLatin1Char('n') && tipo != QLatin1Char('f')))
            throw ErrorConversion(QStringLiteral("Formato '%1' no válido para un número").arg(Formato));
        usado = true;
        const int decimales = m.captured(3).isEmpty() ? 2 : m.captured(3).toInt();
        QString numero = escribeNumero(valor, decimales, tipo == QLatin1Char('n'));
        const int ancho = m.captured(2).toInt();
        if (numero.size() < ancho)
            numero = m.captured(1).isEmpty() ? numero.rightJustified(ancho) : numero.leftJustified(ancho);
        r += numero;
    }
    r += Formato.mid(desde);
    return r.trimmed();
}

// Commas anywhere are dropped, so "1,2,3" reads 123; empty text throws, unlike FormateaNumero.
double ValorNumerico(const QString &Texto)
{
    QString t = Texto;
    t.remove(QLatin1Char(','));
    return aReal(t);
}

int TextoAEntero(const QString &Texto)
{
    QString t = Texto;
    t.remove(QLatin1Char(','));
    return aEntero(t);
}

// Day/month[/year]; underscores are removed and text of two slashes and spaces gives 1980-01-01.
// Two parts take the current year, and a year of one or two digits takes the current century:
// "1/1/0" reads 1 January 2000 in the 2000s. Each part may have at most 4 digits. A failure beeps
// and shows the message before throwing.
QDate ValidaFecha(const QString &Texto)
{
    const QChar separador = QLatin1Char('/');
    QString t = Texto;
    t.remove(QLatin1Char('_'));
    if (QString(t).remove(QLatin1Char(' ')) == QString(2, separador))
        return QDate(1980, 1, 1);

    QDate fecha;
    const QStringList partes = t.split(separador);
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    bool bien = partes.size() == 2 || partes.size() == 3;
    QList<int> numeros;
    for (const QString &p : partes) {
        const QString c = p.trimmed();
        if (!digitos.match(c).hasMatch() || c.size() > 4) {
            bien = false;
            break;
        }
        numeros.append(c.toInt());
    }
    if (bien) {
        int ano = numeros.size() == 3 ? numeros.at(2) : QDate::currentDate().year();
        if (numeros.size() == 3 && partes.at(2).trimmed().size() <= 2)
            ano += QDate::currentDate().year() / 100 * 100;
        fecha = QDate(ano, numeros.at(1), numeros.at(0));
    }
    if (!fecha.isValid() || fecha.year() < 1) {
        servicioMensajes().beep();
        MensajeError(QStringLiteral("El valor ingresado NO es una fecha válida"));
        throw ErrorConversion(QStringLiteral("'%1' no es una fecha válida").arg(Texto));
    }
    return fecha;
}

// Uppercases and puts a hyphen before the last character: "12345678k" becomes "12345678-K"; text
// shorter than 2 or already hyphenated is only trimmed and uppercased.
QString RutConGuion(const QString &Rut)
{
    const QString r = Rut.trimmed().toUpper();
    if (r.size() < 2 || r.contains(QLatin1Char('-')))
        return r;
    return r.left(r.size() - 1) + QLatin1Char('-') + r.back();
}

// Empty text counts as valid. The verifier is compared as given, so a lowercase "k" never matches
// "K". For body "11111111" the weights 2,3,4,5,6,7,2,3 sum to 32, remainder 10, d 1, so
// "11111111-1" checks.
bool ValidaRut(const QString &Rut)
{
    QString r = Rut;
    r.remove(QLatin1Char('-'));
    if (r.isEmpty())
        return true;
    const QChar verificador = r.at(r.size() - 1);
    int suma = 0;
    int peso = 2;
    for (int i = r.size() - 2; i >= 0; --i) {
        suma += peso * (int(r.at(i).unicode()) - int('0'));
        peso = peso == 7 ? 2 : peso + 1;
    }
    // A body with characters below "0" can make the sum negative; the
    // remainder is then taken toward zero, as the old check did.
    const int d = 11 - suma % 11;
    QChar esperado;
    if (d == 10)
        esperado = QLatin1Char('K');
    else if (d == 11)
        esperado = QLatin1Char('0');
    else
        esperado = QChar(int('0') + d);
    return esperado == verificador;
}

// A non-numeric Mes throws; a number outside 1..12 leaves Nombre as it was.
void NombreMes(const QString &Mes, QString &Nombre)
{
    static const char *const nombres[12] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO",
                                            "JULIO", "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    const int m = aEntero(Mes);
    if (m >= 1 && m <= 12)
        Nombre = QString::fromLatin1(nombres[m - 1]);
}

// Empty for a month outside 1..12.
QString NombreMes(const QString &Mes)
{
    QString nombre;
    NombreMes(Mes, nombre);
    return nombre;
}

const QStringList &NombresMeses()
{
    static const QStringList nombres = {
        QStringLiteral("Enero"), QStringLiteral("Febrero"), QStringLiteral("Marzo"),
        QStringLiteral("Abril"), QStringLiteral("Mayo"), QStringLiteral("Junio"),
        QStringLiteral("Julio"), QStringLiteral("Agosto"), QStringLiteral("Septiembre"),
        QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
    return nombres;
}

// MesDeAno(2024, 3) gives "marzo de 2024"; a month outside 1..12 leaves only " de 2024".
QString MesDeAno(int Ano, int Mes)
{
    return NombresMeses().value(Mes - 1).toLower() + QStringLiteral(" de ") + QString::number(Ano);
}

// An invalid date has day 0 and gets an empty name.
QString NombreDia(const QDate &Fecha)
{
    // QDate counts Monday as 1 and Sunday as 7.
    static const char *const nombres[7] = {"Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado", "Domingo"};
    const int d = Fecha.dayOfWeek();
    return d >= 1 && d <= 7 ? QString::fromLatin1(nombres[d - 1]) : QString();
}

// Fields are split by runs of at least three spaces and N counts from 1. For "A   B   C" and N 2,
// the first pass takes "A" and strips the spaces before "B", and the second takes "B". An N past
// the last field leaves its last field; N of 0 or less leaves Campo unchanged.
void TomaCampo(const QString &Texto, int N, QString &Campo)
{
    static const QString separador = QStringLiteral("   ");
    QString resto = Texto + separador;
    for (int i = 0; i < N; ++i) {
        const int p = resto.indexOf(separador);
        if (p < 0)
            break;
        Campo = resto.left(p);
        resto = resto.mid(p + 1);
        int k = 0;
        while (k < resto.size() && resto.at(k) <= QLatin1Char(' '))
            ++k;
        resto.remove(0, k);
    }
}

// Empty when N is 0 or less.
QString TomaCampo(const QString &Texto, int N)
{
    QString campo;
    TomaCampo(Texto, N, campo);
    return campo;
}

// -1 when no line's field equals Clave exactly.
int IndiceEnCombo(const QString &Clave, int Campo, const QStringList &Items)
{
    for (int i = 0; i < Items.size(); ++i)
        if (TomaCampo(Items.at(i), Campo) == Clave)
            return i;
    return -1;
}

// Each whole line is read as an integer, so a line such as "12   Foo" throws before Lista is
// cleared, leaving it untouched. The sort is stable, so equal numbers keep their order.
void OrdenaListaDesc(QStringList &Lista)
{
    QList<QPair<int, QString>> pares;
    pares.reserve(Lista.size());
    for (const QString &linea : std::as_const(Lista))
        pares.append({TextoAEntero(linea), linea});
    std::stable_sort(pares.begin(), pares.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    Lista.clear();
    for (const auto &p : std::as_const(pares))
        Lista.append(p.second);
}

// "&&" becomes "&" and a single "&" is dropped, including a trailing one: "&Archivo && Salir"
// gives "Archivo & Salir".
QString SinAceleradores(const QString &caption)
{
    QString salida;
    salida.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
                salida += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        salida += caption.at(i);
    }
    return salida;
}
