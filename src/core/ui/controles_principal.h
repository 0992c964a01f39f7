#pragma once
// The main window's menus, tool buttons and caption as the company and
// period screens change them. Controls are found by their object names
// (`Archivos1`, `Perodo1`, `TBtnCambioMes` ...), whoever built them; a
// control that does not exist is skipped, so the screens also run without a
// main window.

#include "core/inicio.h"

#include <QString>

namespace principal {

void FijaTitulo(const QString &Titulo);

// Activation enables the main menus; deactivation disables them, leaving
// `Empresas1` enabled.
void HabilitaMenusPrincipales(bool Habilita);

// The items that depend on the month's parameters (Mutual, CCAF, annual bonus).
void AplicaMenusDelMes(const inicio::MenusDelMes &Menus);

// An earlier month open for changes: the period controls and the company
// activation are disabled and the item reads "&Volver al Mes Actual". Going
// back enables them again, except the web button, which stays disabled until
// the program is started again.
void MarcaMesReabierto(bool Reabierto);

inline const QString TextoModificarMeses = QStringLiteral("&Modificar Meses Anteriores");
inline const QString TextoVolverMesActual = QStringLiteral("&Volver al Mes Actual");

} // namespace principal
