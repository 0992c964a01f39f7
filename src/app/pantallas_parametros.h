#pragma once
// Makes the parameter screens reachable: the main window's screen registry
// opens them by name, and the UF check of the lookups opens the parameter
// screen on its page. Called once at start-up.

void RegistraPantallasParametros();
