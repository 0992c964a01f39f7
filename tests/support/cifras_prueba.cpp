#include "support/cifras_prueba.h"

#include "platform/report/exportaciones.h"
#include "support/planilla_prueba.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

bool PareceCifra(const QString &texto)
{
    const QString t = texto.trimmed();
    // Grouped thousands ("1.234.567", "1,234") with optional decimals, or digits
    // with decimals ("12,5", "0.75"), or a rate ("7%"). Other plain digits are left out: a report prints
    // its codes, account numbers, folios and day counts that way, and every
    // amount mask groups thousands.
    static const QRegularExpression cifra(QStringLiteral(
        R"(^\**(?:\$\s*)?[-+(]?\s*(?:\$\s*)?)"
        R"((?:\d{1,3}(?:[.,]\d{3})+(?:[.,]\d+)?|\d+[.,]\d+|\d+(?=\s*%)))"
        R"(\s*%?\)?(?:\.-)?$)"));
    return cifra.match(t).hasMatch();
}

QStringList CifrasSinValor(const reporte::DocumentoPreparado &doc, const QStringList &rotulos)
{
    QStringList r;
    for (int p = 0; p < doc.paginas.size(); ++p)
        for (const reporte::ElementoPagina &e : doc.paginas[p].elementos)
            if (e.tipo == reporte::ElementoPagina::Tipo::Texto && !e.valor && PareceCifra(e.texto)
                && !rotulos.contains(e.texto))
                r << QStringLiteral("page %1: %2").arg(p + 1).arg(e.texto);
    return r;
}

namespace {

using reporte::ElementoPagina;

QString clave(double v) { return QString::number(v, 'g', 12); }

// The decimals a workbook format shows ("#,##0.00" two, "0.0%" three of
// the number); a general cell shows what the report's general mask does.
int decimalesFormato(const QString &formato)
{
    if (formato.isEmpty())
        return 10;
    // A time ("[h]:mm") is held as a fraction of a day: any decimals.
    if (formato.contains(QLatin1Char(':')))
        return 99;
    const QString positiva = formato.section(QLatin1Char(';'), 0, 0);
    const qsizetype punto = positiva.indexOf(QLatin1Char('.'));
    int decimales = 0;
    for (qsizetype i = punto + 1; punto >= 0 && i < positiva.size() && (positiva[i] == '0' || positiva[i] == '#'); ++i)
        ++decimales;
    return decimales + (positiva.contains(QLatin1Char('%')) ? 2 : 0);
}

// A text that can head or caption a number: not a figure (a "0" printed as
// a text in a column of figures heads nothing; a rate may head a column).
bool esRotulo(const QString &texto, bool esNumero)
{
    static const QRegularExpression cifra(QStringLiteral(R"(^[-\d\s.,/]*$)"));
    return !esNumero && texto.trimmed().size() > 1 && !cifra.match(texto).hasMatch();
}

// What a page prints around each of its numbers: "↑ heading | value" for
// the nearest text above it whose box overlaps its own, "← text | value"
// for the nearest text left of it on its line.
QStringList alrededorEnPagina(const reporte::PaginaPreparada &pagina, const QStringList &rotulos)
{
    QList<const ElementoPagina *> textos;
    for (const ElementoPagina &e : pagina.elementos)
        if (e.tipo == ElementoPagina::Tipo::Texto && !e.texto.trimmed().isEmpty())
            textos << &e;
    QStringList r;
    for (const ElementoPagina *n : textos) {
        if (!n->valor)
            continue;
        // The nearest line of texts over the number (texts whose tops lie
        // within a millimetre share the workbook's row), and on it the text
        // standing over a good part of the number's box.
        const ElementoPagina *arriba = nullptr, *izquierda = nullptr;
        double lineaArriba = -1e9, cruceArriba = 0;
        for (const ElementoPagina *t : textos) {
            if (!esRotulo(t->texto, t->valor.has_value()))
                continue;
            const double cruce = std::min(t->caja.right(), n->caja.right()) - std::max(t->caja.left(), n->caja.left());
            if (t->caja.top() < n->caja.top() - 1.0 && cruce >= 0.5 * std::min(t->caja.width(), n->caja.width())) {
                if (t->caja.top() > lineaArriba + 1e-6) {
                    lineaArriba = t->caja.top();
                    arriba = nullptr;
                    cruceArriba = 0;
                }
                // A section's title across the page heads no column.
                if (std::abs(t->caja.top() - lineaArriba) <= 1e-6 && t->caja.width() <= 2 * n->caja.width() && cruce > cruceArriba) {
                    arriba = t;
                    cruceArriba = cruce;
                }
            }
            if (std::abs(t->caja.top() - n->caja.top()) <= 0.3 && t->caja.center().x() < n->caja.center().x()
                && t->caja.left() < n->caja.left()
                && (!izquierda || t->caja.right() > izquierda->caja.right()))
                izquierda = t;
        }
        // That text heads the number only on a line of headings: a row with
        // figures, a line of captions and their values, or the page header's
        // (its captions, the date, the page number) heads nothing.
        const auto lineaConCifras = [&](const ElementoPagina *t) {
            return t->rol == ElementoPagina::Rol::Libre
                || std::any_of(textos.begin(), textos.end(), [&](const ElementoPagina *o) {
                       return std::abs(o->caja.top() - t->caja.top()) <= 0.3
                           && (o->valor || o->texto.trimmed().endsWith(QLatin1Char(':')));
                   });
        };
        // A figure after its caption ("TOTALES:", "TASA:") stands beside it, under no heading.
        const bool conRotulo = izquierda
            && (izquierda->texto.trimmed().endsWith(QLatin1Char(':')) || rotulos.contains(izquierda->texto.trimmed()));
        if (arriba && !lineaConCifras(arriba) && !conRotulo)
            r << QStringLiteral("↑ %1 | %2").arg(arriba->texto.trimmed(), clave(*n->valor));
        if (izquierda)
            r << QStringLiteral("← %1 | %2").arg(izquierda->texto.trimmed(), clave(*n->valor));
    }
    return r;
}

}  // namespace

QStringList CifrasFueraDeLugar(const reporte::DocumentoPreparado &doc, const QStringList &rotulos)
{
    if (!HayLectorPlanillas()) {
        qWarning("unzip is not installed: the workbook is not read back");
        return {};
    }
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("hoja.xlsx"));
    reporte::exportaHoja(doc, ruta);
    // A copy to open by hand.
    if (qEnvironmentVariableIsSet("NOMARIX_XLSX")) {
        static int copia = 0;
        QFile::copy(ruta, QStringLiteral("%1/%2-%3-%4.xlsx")
                              .arg(qEnvironmentVariable("NOMARIX_XLSX"), QString::fromLatin1(QTest::currentTestFunction()),
                                   QString::fromUtf8(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_")))
                              .arg(++copia));
    }
    static const QRegularExpression partes(QStringLiteral("^([A-Z]+)([0-9]+)$"));
    QStringList r;
    for (int p = 0; p < doc.paginas.size(); ++p) {
        struct Celda {
            int fila, columna;
            CeldaLeida leida;
        };
        QList<Celda> celdas;
        const QMap<QString, CeldaLeida> leidas = LeePlanilla(ruta, p + 1);
        for (auto it = leidas.constBegin(); it != leidas.constEnd(); ++it) {
            const auto m = partes.match(it.key());
            int columna = 0;
            for (QChar c : m.captured(1))
                columna = columna * 26 + (c.unicode() - 'A' + 1);
            celdas.append({m.captured(2).toInt(), columna, it.value()});
        }
        QStringList enHoja;
        for (const Celda &n : celdas) {
            if (!n.leida.numero)
                continue;
            const QString valor = n.leida.valor;
            if (!valor.contains(QLatin1Char('E'), Qt::CaseInsensitive) && valor.contains(QLatin1Char('.'))
                && valor.size() - valor.indexOf(QLatin1Char('.')) - 1 > decimalesFormato(n.leida.formato))
                r << QStringLiteral("page %1: a cell holds %2, printed with fewer decimals").arg(p + 1).arg(valor);
            const Celda *arriba = nullptr, *izquierda = nullptr;
            for (const Celda &t : celdas) {
                if (!esRotulo(t.leida.valor, t.leida.numero))
                    continue;
                if (t.columna == n.columna && t.fila < n.fila && (!arriba || t.fila > arriba->fila))
                    arriba = &t;
                if (t.fila == n.fila && t.columna < n.columna && (!izquierda || t.columna > izquierda->columna))
                    izquierda = &t;
            }
            if (arriba)
                enHoja << QStringLiteral("↑ %1 | %2").arg(arriba->leida.valor, clave(valor.toDouble()));
            if (izquierda)
                enHoja << QStringLiteral("← %1 | %2").arg(izquierda->leida.valor, clave(valor.toDouble()));
        }
        // A number the page prints under no text may stand under anything.
        const QStringList enPagina = alrededorEnPagina(doc.paginas.at(p), rotulos);
        const QStringList hoja = enHoja;
        for (const QString &a : enPagina) {
            if (enHoja.removeOne(a))
                continue;
            QStringList halladas;
            for (const QString &h : hoja)
                if (h.left(1) == a.left(1) && h.section(QStringLiteral(" | "), -1) == a.section(QStringLiteral(" | "), -1))
                    halladas << h;
            r << QStringLiteral("page %1: «%2» printed, the workbook has «%3»").arg(p + 1).arg(a, halladas.join(QStringLiteral("», «")));
        }
    }
    if (!r.isEmpty() && qEnvironmentVariableIsSet("NOMARIX_CIFRAS"))
        qWarning().noquote() << r.join(QLatin1Char('\n'));
    return r;
}
