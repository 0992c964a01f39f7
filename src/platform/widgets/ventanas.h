#pragma once
// Small rules every window of the program keeps.

#include <QString>

class QWidget;

// Widens a small window so that its whole title shows in the title bar
// beside the window manager's buttons.
void AnchoParaTitulo(QWidget *ventana);
