#pragma once
// Employee photos and company logos loaded to fit the control that shows
// them: a picture larger than the control is scaled down, keeping its
// proportions, by the smaller of the two ratios; a smaller one keeps its size.
// A missing or unreadable file raises os::ErrorImagen.

#include "platform/os/imagen.h"

#include <QImage>
#include <QSize>
#include <QString>

// The size a picture is drawn at in a control: each ratio (control / picture)
// counts as 1 where the picture is not larger than the control, the smaller
// ratio applies to both sides, and the sizes are truncated to whole pixels.
QSize TamanoFotoAjustada(const QSize &Foto, const QSize &Control);

// A JPEG file, decoded with libjpeg, at the size that fits Control.
QImage CargaFotoJPG(const QString &Archivo, const QSize &Control);
// A bitmap file (or any other format the image readers know), likewise.
QImage CargaFotoBMP(const QString &Archivo, const QSize &Control);
