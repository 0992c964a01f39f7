#pragma once
// Makes the remuneration book reachable from the main window's screen
// registry. Called once at start-up.

void RegistraPantallasLibro();
