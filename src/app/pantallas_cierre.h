#pragma once

// Registers the month-closing, backup and restore screens.
void RegistraPantallasCierre();
