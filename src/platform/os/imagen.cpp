#include "platform/os/imagen.h"

#include <QFile>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace os {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to the decoder with the library's message.
struct ErrorJpeg {
    jpeg_error_mgr base;
    std::jmp_buf salto;
    char mensaje[JMSG_LENGTH_MAX];
};

void salidaError(j_common_ptr info)
{
    auto *e = reinterpret_cast<ErrorJpeg *>(info->err);
    (*info->err->format_message)(info, e->mensaje);
    std::longjmp(e->salto, 1);
}

// Warnings (a truncated file, bad data in a scan) leave the picture as far
// as it could be read, as the old viewers did.
void sinAviso(j_common_ptr, int) {}

// The work between setjmp and a possible longjmp touches only plain data
// and the pre-allocated image, so jumping out skips no destructor.
bool decodifica(const unsigned char *datos, unsigned long largo, QImage &imagen, char *mensaje)
{
    jpeg_decompress_struct info;
    ErrorJpeg error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = salidaError;
    error.base.emit_message = sinAviso;
    error.mensaje[0] = '\0';
    if (setjmp(error.salto)) {
        std::snprintf(mensaje, JMSG_LENGTH_MAX, "%s", error.mensaje);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char *>(datos), largo);
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const int ancho = int(info.output_width);
    const int alto = int(info.output_height);
    const int componentes = info.output_components;
    // Adobe writes CMYK inverted.
    const bool invertido = cmyk && info.saw_Adobe_marker;
    imagen = QImage(ancho, alto, QImage::Format_RGB32);
    if (imagen.isNull()) {
        std::snprintf(mensaje, JMSG_LENGTH_MAX, "picture too large (%dx%d)", ancho, alto);
        jpeg_destroy_decompress(&info);
        return false;
    }
    unsigned char *fila = static_cast<unsigned char *>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                 std::size_t(ancho) * std::size_t(componentes)));
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW filas[1] = {fila};
        jpeg_read_scanlines(&info, filas, 1);
        auto *destino = reinterpret_cast<QRgb *>(imagen.scanLine(y));
        for (int x = 0; x < ancho; ++x) {
            const unsigned char *p = fila + std::size_t(x) * std::size_t(componentes);
            if (cmyk) {
                int c = p[0], m = p[1], a = p[2], k = p[3];
                if (!invertido) {
                    c = 255 - c;
                    m = 255 - m;
                    a = 255 - a;
                    k = 255 - k;
                }
                destino[x] = qRgb(c * k / 255, m * k / 255, a * k / 255);
            } else {
                destino[x] = qRgb(p[0], p[1], p[2]);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

QByteArray leeArchivo(const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorImagen(QStringLiteral("No se puede abrir la imagen %1: %2").arg(archivo, f.errorString()));
    return f.readAll();
}

// Origen names the picture in the error message.
QImage decodificaJpeg(const QByteArray &datos, const QString &origen)
{
    QImage imagen;
    char mensaje[JMSG_LENGTH_MAX] = {};
    if (datos.isEmpty())
        throw ErrorImagen(QStringLiteral("La imagen %1 está vacía").arg(origen));
    if (!decodifica(reinterpret_cast<const unsigned char *>(datos.constData()),
                    static_cast<unsigned long>(datos.size()), imagen, mensaje))
        throw ErrorImagen(QStringLiteral("La imagen %1 no es un JPEG válido: %2")
                              .arg(origen, QString::fromLocal8Bit(mensaje)));
    return imagen;
}

} // namespace

QImage DecodificaJpeg(const QByteArray &datos)
{
    return decodificaJpeg(datos, QStringLiteral("JPEG"));
}

QImage LeeImagenJpeg(const QString &archivo)
{
    return decodificaJpeg(leeArchivo(archivo), archivo);
}

QImage LeeImagen(const QString &archivo)
{
    QImageReader lector(archivo);
    QImage imagen = lector.read();
    if (imagen.isNull())
        throw ErrorImagen(QStringLiteral("No se puede leer la imagen %1: %2").arg(archivo, lector.errorString()));
    return imagen;
}

} // namespace os
