#include "core/fotos.h"

namespace {

QImage ajusta(const QImage &foto, const QSize &control)
{
    const QSize tamano = TamanoFotoAjustada(foto.size(), control);
    if (tamano == foto.size())
        return foto;
    return foto.scaled(tamano, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QSize TamanoFotoAjustada(const QSize &Foto, const QSize &Control)
{
    const long long pw = Foto.width(), ph = Foto.height();
    const long long cw = Control.width(), ch = Control.height();
    if (pw <= 0 || ph <= 0)
        return Foto;
    // The ratios are kept as fractions so that a side scaled to the control's
    // own length lands on it exactly instead of a pixel short.
    long long num = 1, den = 1;
    const bool anchoMayor = pw > cw, altoMayor = ph > ch;
    if (anchoMayor && (!altoMayor || cw * ph <= ch * pw)) {
        num = cw;
        den = pw;
    } else if (altoMayor) {
        num = ch;
        den = ph;
    }
    return QSize(int(pw * num / den), int(ph * num / den));
}

QImage CargaFotoJPG(const QString &Archivo, const QSize &Control)
{
    return ajusta(os::LeeImagenJpeg(Archivo), Control);
}

QImage CargaFotoBMP(const QString &Archivo, const QSize &Control)
{
    return ajusta(os::LeeImagen(Archivo), Control);
}
