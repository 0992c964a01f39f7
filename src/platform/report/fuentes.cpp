#include "platform/report/fuentes.h"

#include <QFontMetricsF>

namespace reporte {

QString familiaInstalada(const QString &familia)
{
    const QString f = familia.trimmed().toLower();
    if (f == QLatin1String("arial") || f == QLatin1String("helvetica") || f == QLatin1String("ms sans serif"))
        return QStringLiteral("Liberation Sans");
    if (f == QLatin1String("times new roman") || f == QLatin1String("times"))
        return QStringLiteral("Liberation Serif");
    if (f == QLatin1String("courier new") || f == QLatin1String("courier"))
        return QStringLiteral("Liberation Mono");
    return familia;
}

QFont fuenteQt(const Fuente &fuente)
{
    QFont f(familiaInstalada(fuente.familia));
    f.setPixelSize(qMax(1, qRound(fuente.puntos * 25.4 / 72.0 * UnidadesPorMm)));
    f.setBold(fuente.negrita);
    f.setItalic(fuente.cursiva);
    f.setUnderline(fuente.subrayada);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

QSizeF mideTexto(const QString &texto, const Fuente &fuente, double anchoMm)
{
    const QFontMetricsF metricas(fuenteQt(fuente));
    QRectF r;
    if (anchoMm > 0)
        r = metricas.boundingRect(QRectF(0, 0, anchoMm * UnidadesPorMm, 1e9), Qt::TextWordWrap, texto);
    else
        r = metricas.boundingRect(QRectF(0, 0, 1e9, 1e9), 0, texto);
    return QSizeF(r.width() / UnidadesPorMm, r.height() / UnidadesPorMm);
}

}  // namespace reporte
