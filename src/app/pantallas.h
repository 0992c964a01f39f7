#pragma once

// Registers every built screen with the menu's screen registry and installs
// the start-up hooks; a screen not registered answers "Opción en construcción".
void registraPantallas();
