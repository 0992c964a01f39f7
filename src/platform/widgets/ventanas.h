#pragma once
// Small rules every window of the program keeps.

#include <QString>

class QWidget;

// Widens a small window so that its whole title shows in the title bar
// beside the window manager's buttons.
void AnchoParaTitulo(QWidget *ventana);

// The rich text of a link label: `texto` shown, `destino` opened
// ("mailto:..." or a web address); empty for an empty text.
QString TextoEnlace(const QString &destino, const QString &texto);
