#pragma once
// Picture files decoded into images: JPEG through libjpeg, every other
// format through Qt's image readers.

#include <QImage>
#include <QString>
#include <stdexcept>

namespace os {

// A picture file that is missing or cannot be decoded; the message is fit to show.
class ErrorImagen : public std::runtime_error {
public:
    explicit ErrorImagen(const QString &mensaje)
        : std::runtime_error(mensaje.toStdString()), texto(mensaje) {}
    QString texto;
};

// Decodes a JPEG file with libjpeg (grey, colour and CMYK pictures).
QImage LeeImagenJpeg(const QString &archivo);
// Decodes JPEG bytes already in memory.
QImage DecodificaJpeg(const QByteArray &datos);
// Decodes a picture file of any format Qt reads (BMP, PNG ...).
QImage LeeImagen(const QString &archivo);

} // namespace os
