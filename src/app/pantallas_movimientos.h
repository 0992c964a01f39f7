#pragma once
// Makes the monthly haberes and descuentos and the loan screens reachable
// through the main window's screen registry. Called once at start-up.

void RegistraPantallasMovimientos();
