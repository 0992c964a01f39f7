#pragma once

// Registers the pay-slip screens: the printing dialog, the plain-text
// slips, the slip texts and the page set-up.
void RegistraPantallasLiquidaciones();
