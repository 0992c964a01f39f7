/*
 * Turns prepared pages into drawing calls on a QPainter and sends whole documents to paged
 * devices, single images and PNG files. pintaPagina is the one place that draws: it scales the
 * painter so that element coordinates, stored as millimetres times UnidadesPorMm, land on device
 * pixels, then draws the page's elements in their order. imprimeEn pulls pages from a
 * FuentePaginas through recorre, reusing one painter and calling newPage between pages. It changes
 * the device's page layout only when a page's size or orientation differs from the one before.
 * imagenPagina and guardaPng render one page into a white image, while guardaPdf hands the work to
 * escribePdf instead of painting.
 */
#include "platform/report/pintor.h"

#include "platform/report/escritor_pdf.h"
#include "platform/report/fuentes.h"
#include "platform/os/escritura_archivo.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace reporte {

namespace {

// Multiplies every coordinate by UnidadesPorMm, the same factor the scale in pintaPagina divides
// out again.
QRectF enUnidades(const QRectF &mm)
{
    return QRectF(mm.x() * UnidadesPorMm, mm.y() * UnidadesPorMm, mm.width() * UnidadesPorMm, mm.height() * UnidadesPorMm);
}

QPen lapiz(const ElementoPagina &e)
{
    // The thickness is in millimetres, so it is scaled like the coordinates. Flat caps end a line
    // at its exact endpoints instead of running half a width past them.
    QPen pen(e.color, e.grosor * UnidadesPorMm);
    pen.setCapStyle(Qt::FlatCap);
    if (e.estilo == EstiloLinea::Punteada)
        pen.setStyle(Qt::DotLine);
    return pen;
}

int banderasTexto(const ElementoPagina &e)
{
    // Texts always hang from the top of their box. `ajuste` chooses wrapping at words over a
    // single line.
    int banderas = Qt::AlignTop;
    switch (e.alineacion) {
    case Alineacion::Izquierda: banderas |= Qt::AlignLeft; break;
    case Alineacion::Centro: banderas |= Qt::AlignHCenter; break;
    case Alineacion::Derecha: banderas |= Qt::AlignRight; break;
    }
    banderas |= e.ajuste ? Qt::TextWordWrap : Qt::TextSingleLine;
    return banderas;
}

// pintaPagina uses this comparison to skip setFont when consecutive texts share a font.
bool mismaFuente(const Fuente &a, const Fuente &b)
{
    return a.puntos == b.puntos && a.negrita == b.negrita && a.cursiva == b.cursiva && a.subrayada == b.subrayada
           && a.familia == b.familia;
}

// QPageSize takes the upright size and the orientation flag separately. A 279.4 x 215.9 page is
// wider than tall, so it becomes 215.9 x 279.4 paper marked Landscape. Margins are zero because
// elements are placed from the paper's corner.
QPageLayout disposicion(const PaginaPreparada &pagina)
{
    const QSizeF t = pagina.tamano;
    const bool horizontal = t.width() > t.height();
    const QPageSize papel(horizontal ? t.transposed() : t, QPageSize::Millimeter);
    return QPageLayout(papel, horizontal ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

}  // namespace

void pintaPagina(QPainter &pintor, const PaginaPreparada &pagina, double pixelesPorMm)
{
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::TextAntialiasing);
    // After this scale, a coordinate of n units lands n / UnidadesPorMm millimetres from the
    // origin, at that many millimetres times pixelesPorMm in device pixels.
    pintor.scale(pixelesPorMm / UnidadesPorMm, pixelesPorMm / UnidadesPorMm);
    // Consecutive texts mostly share their font: it is set again only when it changes.
    const Fuente *fuenteActual = nullptr;
    for (const ElementoPagina &e : pagina.elementos) {
        switch (e.tipo) {
        case ElementoPagina::Tipo::Texto:
            // Empty texts are skipped before any font change, so they never set a font.
            if (e.texto.isEmpty())
                break;
            if (!fuenteActual || !mismaFuente(*fuenteActual, e.fuente)) {
                pintor.setFont(fuenteQt(e.fuente));
                fuenteActual = &e.fuente;
            }
            pintor.setPen(e.color);
            pintor.drawText(enUnidades(e.caja), banderasTexto(e), e.texto);
            break;
        case ElementoPagina::Tipo::Linea: {
            pintor.setPen(lapiz(e));
            const QLineF l = e.linea;
            pintor.drawLine(QLineF(l.p1() * UnidadesPorMm, l.p2() * UnidadesPorMm));
            break;
        }
        case ElementoPagina::Tipo::Caja:
            // A thickness of zero or less draws no outline, and an invalid `relleno` colour means
            // no fill.
            if (e.grosor > 0)
                pintor.setPen(lapiz(e));
            else
                pintor.setPen(Qt::NoPen);
            pintor.setBrush(e.relleno.isValid() ? QBrush(e.relleno) : QBrush(Qt::NoBrush));
            pintor.drawRect(enUnidades(e.caja));
            pintor.setBrush(Qt::NoBrush);
            break;
        case ElementoPagina::Tipo::Imagen:
            if (!e.imagen.isNull())
                pintor.drawImage(enUnidades(e.caja), e.imagen);
            break;
        }
    }
    // Undoes the scale and hints. imprimeEn reuses one painter for every page, and without this
    // the scale would compound from page to page.
    pintor.restore();
}

bool imprimeEn(QPagedPaintDevice &dispositivo, FuentePaginas &fuente, int copias)
{
    // An empty source or fewer than one copy counts as success with nothing printed. The first
    // page's layout is set before begin(), so the first page already gets its paper.
    const PaginaPreparada *inicial = fuente.pagina(1);
    if (!inicial || copias < 1)
        return true;
    QPageLayout actual = disposicion(*inicial);
    dispositivo.setPageLayout(actual);
    QPainter pintor;
    if (!pintor.begin(&dispositivo))
        return false;
    // Pixels per millimetre from the device's logical resolution: 1200 dpi gives about 47.24.
    const double pxPorMm = dispositivo.logicalDpiX() / 25.4;
    // `primera` is shared by all copies, so newPage precedes every page but the very first, and
    // copies follow each other with no blank page.
    bool primera = true;
    bool impreso = true;
    for (int copia = 0; copia < copias && impreso; ++copia) {
        // A false result, such as a failed newPage, ends the copies loop.
        impreso = fuente.recorre([&](const PaginaPreparada &pagina) {
            if (!primera) {
                // Most pages share their paper: the device is told only of a change.
                const QPageLayout siguiente = disposicion(pagina);
                if (!(siguiente == actual)) {
                    dispositivo.setPageLayout(siguiente);
                    actual = siguiente;
                }
                if (!dispositivo.newPage())
                    return false;
            }
            primera = false;
            pintaPagina(pintor, pagina, pxPorMm);
            return true;
        });
    }
    // The painter is still ended on failure so that the device is closed, but the result stays
    // false.
    if (!impreso) {
        pintor.end();
        return false;
    }
    return pintor.end();
}

bool imprimeEn(QPagedPaintDevice &dispositivo, const DocumentoPreparado &documento, int copias)
{
    FuenteDocumento fuente(documento);
    return imprimeEn(dispositivo, fuente, copias);
}

void guardaPdf(FuentePaginas &fuente, const QString &ruta)
{
    escribePdf(fuente, ruta);
}

void guardaPdf(const DocumentoPreparado &documento, const QString &ruta)
{
    FuenteDocumento fuente(documento);
    guardaPdf(fuente, ruta);
}

QImage imagenPagina(const PaginaPreparada &pagina, double ppp)
{
    // At 150 ppp a Carta page, 215.9 x 279.4 mm, gives 5.906 px/mm and an image of 1275 x 1650
    // pixels.
    const double pxPorMm = ppp / 25.4;
    QImage imagen(QSize(qRound(pagina.tamano.width() * pxPorMm), qRound(pagina.tamano.height() * pxPorMm)),
                  QImage::Format_RGB32);
    // Records the resolution in the image, about 5906 dots per metre at 150 ppp, so that the saved
    // PNG carries it.
    imagen.setDotsPerMeterX(qRound(pxPorMm * 1000));
    imagen.setDotsPerMeterY(qRound(pxPorMm * 1000));
    // The pixels of a newly built QImage are not initialised, so the page background is painted
    // white first.
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    pintaPagina(pintor, pagina, pxPorMm);
    return imagen;
}

bool guardaPng(const DocumentoPreparado &documento, int numeroPagina, const QString &ruta, double ppp)
{
    // Page numbers start at 1, and `paginas` is indexed from 0.
    if (numeroPagina < 1 || numeroPagina > documento.cantidadPaginas())
        return false;
    // The PNG is encoded into memory first, so the file is written only after encoding succeeded,
    // in one call.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!imagenPagina(documento.paginas.at(numeroPagina - 1), ppp).save(&buffer, "PNG"))
        return false;
    archivo::EscribeArchivo(ruta, png);
    return true;
}

}  // namespace reporte
