#include "platform/widgets/ventanas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

void AnchoParaTitulo(QWidget *ventana)
{
    if (!ventana)
        return;
    // The title bar's font is the window manager's; the application's bold
    // font is a fair measure, and the buttons and icon take about 150 px.
    QFont fuente = QApplication::font();
    fuente.setBold(true);
    const int ancho = QFontMetrics(fuente).horizontalAdvance(ventana->windowTitle()) + 150;
    if (ventana->minimumWidth() < ancho)
        ventana->setMinimumWidth(ancho);
}

QString TextoEnlace(const QString &destino, const QString &texto)
{
    return texto.isEmpty() ? QString()
                           : QStringLiteral("<a href=\"") + destino.toHtmlEscaped() + QStringLiteral("\">")
                                 + texto.toHtmlEscaped() + QStringLiteral("</a>");
}
