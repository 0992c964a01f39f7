#pragma once
// Fills the main window's start-up hooks with the login and rights, the
// table upgrades, the network bar and set-up, and the regional-settings
// dialog; registers the screens of their menu items ("Tfrmusuarios",
// "TFrmGenerales", "TFrmAyconfReg", "TAboutBox").

#include <QString>

class QWidget;

// Call once before the main window is created.
void instalaGanchosUsuarios();

// The network parameters dialog (start-up and "Parámetros de Red"); the
// preset "*" shows the stored server location.
int abreParametrosRed(QWidget *padre, const QString &preset);
