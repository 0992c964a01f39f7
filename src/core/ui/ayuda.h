#pragma once
// Help. No help file is installed with the program: every help button, the
// help menu and F1 tell the clerk so, with one message, through one routine.

#include <QString>

class QObject;
class QWidget;

inline const QString TextoAyudaNoInstalada = QStringLiteral("La ayuda no está instalada en este equipo.");

// The help topic of a window (the old help file's number); the topic is kept
// so that a help file installed later can open at the right page.
void MuestraAyuda(QWidget *padre, int topico = 0);

// F1 anywhere in the program asks for help: one filter on the application,
// installed at start-up.
void instalaTeclaAyuda(QObject *aplicacion);

// A window that gives F1 a meaning of its own (the plain-text slips' "<F1>Buscar")
// sets this property to true on itself: F1 in it, whatever control has the
// focus, goes straight to the window's own key handling and asks for no help.
inline constexpr const char *PropiedadTeclaAyudaPropia = "teclaAyudaPropia";
