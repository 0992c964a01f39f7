#pragma once

#include <QString>

class QMessageBox;

// Installs the message service that shows real message boxes.
void instalaMensajesVentana();

// The caption the desktop shows for a box titled `titulo`: the title and the
// program's name, or the name alone.
QString TituloVisible(const QString &titulo);
// Widens the box so that its whole caption fits in the title bar.
void AjustaAnchoAlTitulo(QMessageBox &caja);
