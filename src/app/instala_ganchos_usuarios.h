#pragma once
// Fills the main window's start-up hooks with the login and rights, the
// table upgrades, the network bar and set-up, and the regional-settings
// dialog; and opens the windows of their menu items.

class QWidget;

// Call once before the main window is created.
void instalaGanchosUsuarios();

// Menu items: "&Contraseña", "Parámetros de Red", "Configuración Regional",
// "&Acerca de...".
void abreUsuarios(QWidget *padre);
void abreParametrosRed(QWidget *padre);
void abreAyudaConfigRegional(QWidget *padre);
void abreAcercaDe(QWidget *padre);
