#pragma once

// Registers the screens of the application core with the menu's screen
// registry, and installs the core's start-up hooks.
void registraPantallasNucleo();
