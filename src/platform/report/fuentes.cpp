/*
 * Turns the reports' font descriptions into Qt fonts and measures texts in millimetres. Familiar
 * families are drawn with their Liberation counterparts; fonts and their metrics are built once
 * per distinct description and kept in static tables keyed by every attribute. Measurements use
 * painter units, one hundredth of a millimetre, and divide back by UnidadesPorMm.
 */
#include "platform/report/fuentes.h"

#include <QFontMetricsF>
#include <QHash>

namespace reporte {

QString familiaInstalada(const QString &familia)
{
    const QString f = familia.trimmed().toLower();
    // The match ignores case and surrounding spaces; any other family is returned as given.
    if (f == QLatin1String("arial") || f == QLatin1String("helvetica") || f == QLatin1String("ms sans serif"))
        return QStringLiteral("Liberation Sans");
    if (f == QLatin1String("times new roman") || f == QLatin1String("times"))
        return QStringLiteral("Liberation Serif");
    if (f == QLatin1String("courier new") || f == QLatin1String("courier"))
        return QStringLiteral("Liberation Mono");
    return familia;
}

namespace {

// A report uses a handful of fonts over thousands of texts; building a QFont
// (and its metrics) for each one costs more than drawing the text.
QString claveFuente(const Fuente &fuente)
{
    // Seventeen significant digits keep two sizes that differ by any fraction apart; 10-point bold
    // Arial keys as "Arial|10|100".
    return fuente.familia + QLatin1Char('|') + QString::number(fuente.puntos, 'g', 17) + QLatin1Char('|')
           + QLatin1Char(fuente.negrita ? '1' : '0') + QLatin1Char(fuente.cursiva ? '1' : '0')
           + QLatin1Char(fuente.subrayada ? '1' : '0');
}

QFont construyeFuente(const Fuente &fuente)
{
    QFont f(familiaInstalada(fuente.familia));
    // Points to painter units: 10 pt is 10 × 25.4 / 72 = 3.528 mm, 352.78 units, set as 353
    // pixels; a size that rounds to zero still gets 1.
    f.setPixelSize(qMax(1, qRound(fuente.puntos * 25.4 / 72.0 * UnidadesPorMm)));
    f.setBold(fuente.negrita);
    f.setItalic(fuente.cursiva);
    f.setUnderline(fuente.subrayada);
    // Without hinting, glyphs are not snapped to a device's pixel grid; without kerning, a text's
    // width is its characters' advances added up.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

}  // namespace

QFont fuenteQt(const Fuente &fuente)
{
    static QHash<QString, QFont> fuentes;
    const QString clave = claveFuente(fuente);
    auto i = fuentes.constFind(clave);
    if (i == fuentes.constEnd())
        i = fuentes.insert(clave, construyeFuente(fuente));
    return *i;
}

namespace {

const QFontMetricsF &metricasDe(const Fuente &fuente)
{
    static QHash<QString, QFontMetricsF> todas;
    const QString clave = claveFuente(fuente);
    auto i = todas.constFind(clave);
    if (i == todas.constEnd())
        i = todas.insert(clave, QFontMetricsF(fuenteQt(fuente)));
    return *i;
}

}  // namespace

QSizeF mideLineaRapido(const QString &texto, const Fuente &fuente)
{
    const QFontMetricsF &metricas = metricasDe(fuente);
    return QSizeF(metricas.horizontalAdvance(texto) / UnidadesPorMm, metricas.height() / UnidadesPorMm);
}

QSizeF mideTexto(const QString &texto, const Fuente &fuente, double anchoMm)
{
    const QFontMetricsF &metricas = metricasDe(fuente);
    QRectF r;
    // Wrapping at the given width, with a height too large to cut anything off.
    if (anchoMm > 0)
        r = metricas.boundingRect(QRectF(0, 0, anchoMm * UnidadesPorMm, 1e9), Qt::TextWordWrap, texto);
    else
        r = metricas.boundingRect(QRectF(0, 0, 1e9, 1e9), 0, texto);
    return QSizeF(r.width() / UnidadesPorMm, r.height() / UnidadesPorMm);
}

}  // namespace reporte
