/*
 * Checks each non-blank text element of a prepared page against its box, using the report's own
 * font measure, and collects one readable line per overflow. The document overload runs that page
 * check on every page and prefixes each line with its page number.
 */
#include "support/textos_caben.h"

#include "platform/report/fuentes.h"

namespace {

// Millimetres with one decimal, so 12.345 prints as "12.3".
QString mm(double v) { return QString::number(v, 'f', 1); }

} // namespace

QStringList TextosQueNoCaben(const reporte::PaginaPreparada &pagina)
{
    // A twentieth of a millimetre: what rounding of the measure may add.
    constexpr double holgura = 0.05;
    QStringList r;
    for (const reporte::ElementoPagina &e : pagina.elementos) {
        if (e.tipo != reporte::ElementoPagina::Tipo::Texto || e.texto.trimmed().isEmpty())
            continue;
        // A wrapped text breaks only at spaces, so each word must fit the width on its own, while
        // a one-line text is measured whole.
        const QStringList partes = e.ajuste ? e.texto.simplified().split(QLatin1Char(' ')) : QStringList{e.texto};
        for (const QString &parte : partes) {
            const double ancho = reporte::mideTexto(parte, e.fuente).width();
            if (ancho > e.caja.width() + holgura)
                r << QStringLiteral("«%1» (%2 mm en %3 mm)").arg(parte, mm(ancho), mm(e.caja.width()));
        }
        if (e.ajuste) {
            // Measured at the box width, so the height counts every wrapped line.
            const double alto = reporte::mideTexto(e.texto, e.fuente, e.caja.width()).height();
            if (alto > e.caja.height() + holgura)
                r << QStringLiteral("«%1» (alto %2 mm en %3 mm)").arg(e.texto.simplified(), mm(alto), mm(e.caja.height()));
        }
    }
    return r;
}

QStringList TextosQueNoCaben(const reporte::DocumentoPreparado &documento)
{
    QStringList r;
    // Messages number pages from 1, so index 0 reads "página 1".
    for (int i = 0; i < documento.cantidadPaginas(); ++i)
        for (const QString &t : TextosQueNoCaben(documento.paginas.at(i)))
            r << QStringLiteral("página %1: %2").arg(i + 1).arg(t);
    return r;
}
