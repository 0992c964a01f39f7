#pragma once

#include <QString>

class QCoreApplication;
class QMessageBox;
class QObject;
class QWidget;

// Installs the message service that shows real message boxes.
void instalaMensajesVentana();

// The caption the desktop shows for a box titled `titulo`: the title and the
// program's name, or the name alone.
QString TituloVisible(const QString &titulo);
// Widens the box so that its whole caption fits in the title bar and its
// lines, as the text breaks them, are not wrapped again.
void AjustaAnchoAlTitulo(QMessageBox &caja);
// The width a window needs for its whole caption in the title bar.
int AnchoParaTitulo(const QWidget &ventana);
// Widens every dialog of the program, as it is shown, to its whole caption;
// returns the filter (installed once).
QObject *instalaAnchoAlTitulo(QCoreApplication *aplicacion);
