#include "payroll/liquidacion_texto.h"

#include "core/textos.h"
#include "payroll/liquidacion_grafica.h"
#include "platform/report/formato_numero.h"

#include <QStringEncoder>
#include <cmath>
#include <optional>
#include <utility>

namespace liquidaciones {

namespace {

QString repite(QChar c, int n) { return QString(std::max(0, n), c); }
QString derecha(const QString &t, int w) { return t.leftJustified(w, QLatin1Char(' ')); }
QString izquierda(const QString &t, int w) { return t.rightJustified(w, QLatin1Char(' ')); }
QString antes(const QString &t, QChar c, int w) { return t.rightJustified(w, c); }

const reporte::FormatoNumero &formato()
{
    static const reporte::FormatoNumero f;
    return f;
}

// "##,###,##0;(##,###,##0)": 0 prints, a negative between parentheses.
QString conParentesis(double monto, const QString &mascara)
{
    if (monto != std::trunc(monto))
        return formato().formatea(monto, mascara);
    const QString t = MilesEnteros(monto, false);
    return monto < 0 ? QLatin1Char('(') + t.mid(1) + QLatin1Char(')') : t;
}

// The columns an 80-column printer prints without wrapping or cutting.
constexpr int kAnchoLinea = 80;

// A cell holds a text of 28 characters beside its amount; two cells and
// their "|" make a row of 79.
constexpr int kTextoCelda = 28;
constexpr int kTextoFila = 2 * kTextoCelda + 1 + 10 + 1;

QString celda(const QString &texto, double monto, int ancho)
{
    return derecha(texto, ancho) + QLatin1Char(' ')
        + izquierda(conParentesis(monto, QStringLiteral("##,###,##0;(##,###,##0)")), 10);
}

// Two lines a row. A text longer than its cell ("SEG.CESANTIA(Aporte
// empleado) 0.60%", the salary with its daily rate) is never cut: it takes
// a row of its own, as wide as two cells, its amount under the right-hand
// amounts (a longer one still lengthens its row), and the line before it,
// if waiting for a partner, is written alone.
void lineas(QStringList &r, const std::vector<nomina::LineaPago> &lista)
{
    std::optional<QString> izquierdaSola;
    for (const nomina::LineaPago &l : lista) {
        if (l.Concepto.isEmpty())
            continue;
        const QString texto = l.Concepto.trimmed();
        if (texto.size() > kTextoCelda) {
            if (izquierdaSola)
                r << *std::exchange(izquierdaSola, std::nullopt);
            r << celda(texto, l.Monto, kTextoFila);
        } else if (izquierdaSola) {
            r << *std::exchange(izquierdaSola, std::nullopt) + QLatin1Char('|') + celda(texto, l.Monto, kTextoCelda);
        } else {
            izquierdaSola = celda(texto, l.Monto, kTextoCelda);
        }
    }
    if (izquierdaSola)
        r << *izquierdaSola;
}

// A total is a row of 79, as the rows of lines are: its title preceded by
// "*" up to 67, " $" and its amount in the ten columns of the right-hand
// amounts above it. Written to 69, its last digit fell in column 81, which
// an 80-column printer wraps or cuts.
constexpr int kTituloTotal = 67;
static_assert(kTituloTotal + 2 == kTextoFila + 1, "a total's amount under the right-hand amounts");

QString total(const QString &titulo, double monto, const QString &mascara)
{
    return antes(titulo, QLatin1Char('*'), kTituloTotal) + QStringLiteral(" $")
        + izquierda(conParentesis(monto, mascara), 10);
}

// The amount in words, as many rows as it takes within the 80 columns, cut
// between words; the rows after the first start under the words, past
// "Son: " (1,854,484 in words is 88 columns, which the printer wrapped or
// cut).
void palabras(QStringList &r, const QString &texto)
{
    static const QString sangria = QStringLiteral("     ");
    QString fila;
    for (const QString &palabra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (fila.isEmpty() || fila.size() + 1 + palabra.size() <= kAnchoLinea) {
            fila += (fila.isEmpty() ? QString() : QStringLiteral(" ")) + palabra;
        } else {
            r << fila;
            fila = sangria + palabra;
        }
    }
    r << fila;
}

} // namespace

QByteArray TextoWindows(const QStringList &filas)
{
    QStringEncoder ansi("windows-1252");
    QByteArray r;
    qsizetype largo = 0;
    for (const QString &f : filas)
        largo += f.size() + 2;
    r.reserve(largo);
    for (const QString &f : filas) {
        if (ansi.isValid())
            r += ansi.encode(f);
        else
            r += f.toLatin1();
        r += "\r\n";
    }
    return r;
}

QByteArray TextoParaImpresora(const QByteArray &archivo)
{
    QByteArray r;
    r.reserve(archivo.size());
    qsizetype i = 0;
    const qsizetype n = archivo.size();
    auto vacio = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (true) {
        while (i < n && vacio(archivo[i]))
            ++i;
        if (i >= n)
            break;
        qsizetype fin = archivo.indexOf('\r', i);
        if (fin < 0)
            fin = n;
        QByteArray linea = archivo.mid(i, fin - i);
        i = fin;
        if (linea == "#") {
            r += "\f\r\n";
            continue;
        }
        linea.replace('*', ' ');
        r += linea;
        r += "\r\n";
    }
    return r;
}

QStringList LineasLiquidacionTexto(const EncabezadoLiquidacion &enc, const FichaLiquidacion &f, const QString &fechaPago)
{
    QStringList r;
    r << repite(u'*', 22) + QStringLiteral("LIQUIDACION DE SUELDO") + repite(u'*', 22)
            + antes(NombresMeses().value(enc.Periodo.MesNum - 1), QLatin1Char('*'), 10) + QLatin1Char('/') + enc.Periodo.Ano;
    r << repite(u'*', 22) + repite(u'=', 21) + repite(u'*', 22);
    r << QStringLiteral("Razon Social: ") + enc.NombreEmpresa;
    r << QStringLiteral("R.U.T.      : ") + RutConGuion(enc.RutEmpresa);
    r << QStringLiteral("Direccion   : ") + enc.DireccionEmpresa;
    r << repite(u'-', 80);
    if (f.Encontrado) {
        // The names, each in its field of 15, then the job in the last 24
        // columns. A name longer than its field is never cut: the job then
        // takes a row of its own, in the same columns, as a line longer than
        // its cell does.
        const QString nombres = QStringLiteral("Nombre: ") + derecha(f.ApePat, 15) + QLatin1Char(' ') + derecha(f.ApeMat, 15)
            + QLatin1Char(' ') + derecha(f.Nombre, 15) + QLatin1Char(' ');
        const QString cargo = QStringLiteral("Cargo      : ") + derecha(f.Cargo.left(11), 11);
        if (nombres.size() + cargo.size() <= kAnchoLinea) {
            r << nombres + cargo;
        } else {
            QString solos = nombres;
            while (solos.endsWith(QLatin1Char(' ')))
                solos.chop(1);
            r << solos;
            r << repite(u' ', kAnchoLinea - int(cargo.size())) + cargo;
        }
        r << QStringLiteral("RUT   : ") + derecha(f.Rut, 10) + repite(u' ', 38) + QStringLiteral("Sueldo Base: ")
                + formato().formatea(f.Sueldo.value_or(0), QStringLiteral("###,###,##0"));
    } else {
        r << QStringLiteral("RUT ") + f.Rut + QStringLiteral(" no ha sido encontrado...");
    }
    const nomina::PagoEmpleado &p = f.Pago;
    const double TH = f.Encontrado ? p.TotalImponible : 0;
    const double TN = f.Encontrado ? p.TotalNoImponible : 0;
    const double TD = f.Encontrado ? p.TotalDescuentos : 0;
    r << QStringLiteral("--Haberes Imponibles").leftJustified(80, QLatin1Char('-'));
    if (f.Encontrado)
        lineas(r, p.Imponibles.Lineas);
    r << total(QStringLiteral("TOTAL IMPONIBLES"), TH, QStringLiteral("###,###,##0;(###,###,###0)"));
    r << QStringLiteral("--Haberes No Imponibles").leftJustified(80, QLatin1Char('-'));
    if (f.Encontrado)
        lineas(r, p.NoImponibles.Lineas);
    r << total(QStringLiteral("TOTAL NO IMPONIBLES"), TN, QStringLiteral("###,###,##0;(###,###,###0)"));
    r << total(QStringLiteral("TOTAL HABERES"), TH + TN, QStringLiteral("###,###,##0;(###,###,###0)"));
    r << QStringLiteral("--Descuentos").leftJustified(80, QLatin1Char('-'));
    if (f.Encontrado)
        lineas(r, p.Descuentos.Lineas);
    r << total(QStringLiteral("TOTAL DESCUENTOS"), TD, QStringLiteral("##,###,##0;(##,###,###0)"));
    const double neto = TH + TN - TD;
    r << total(QStringLiteral("TOTAL A PAGAR"), neto, QStringLiteral("##,###,##0;(##,###,###0)"));
    // The words of the graphic slips, word for word: a worker who gets both
    // reads one amount. The file is Windows-1252, which holds the accents.
    palabras(r, MontoEnPalabrasLiquidacion(neto));
    if (f.Encontrado && p.Descuentos.BeneficiarioSeguroCesantia)
        r << QStringLiteral("*Trabajador beneficiado por el Seguro de Cesantía*");
    r << QString() << QString();
    r << repite(u'*', 79);
    if (fechaPago == QLatin1String("//"))
        r << QStringLiteral("****_______________") + repite(u' ', 42) + QStringLiteral("_______________");
    else
        r << QStringLiteral("****_______________") + repite(u' ', 9) + QStringLiteral("Fecha pago: ") + fechaPago
                + repite(u' ', 10) + QStringLiteral("_______________");
    r << QStringLiteral("****Firma Empleador") + repite(u' ', 42) + QStringLiteral("Recibi Conforme");
    r << QStringLiteral("= ").repeated(40);
    return r;
}

QByteArray GeneraLiquidacionTexto(const EncabezadoLiquidacion &enc, const std::vector<FichaLiquidacion> &fichas,
                                  int copias, int salto, const QString &fechaPago,
                                  const std::function<void(int, const QString &)> &avance)
{
    // Each slip is encoded once and its bytes repeated for the copies.
    static const QByteArray corte = QByteArrayLiteral("#\r\n");
    QByteArray r;
    r.reserve(qsizetype(fichas.size()) * std::max(1, copias) * 2400);
    int pendientes = 0;
    int i = 0;
    for (const FichaLiquidacion &f : fichas) {
        if (avance)
            avance(i, f.Encontrado ? f.Rut + QLatin1Char(' ') + f.ApePat + QLatin1Char(' ') + f.ApeMat + QLatin1Char(' ') + f.Nombre
                                   : QString());
        ++i;
        const QByteArray una = TextoWindows(LineasLiquidacionTexto(enc, f, fechaPago));
        for (int c = 0; c < copias; ++c) {
            r += una;
            if (++pendientes >= salto) {
                r += corte;
                pendientes = 0;
            }
        }
    }
    if (pendientes == 1)
        r += corte;
    return r;
}

} // namespace liquidaciones
