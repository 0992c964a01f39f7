#pragma once

// The accounting and management reports' screens.
void RegistraPantallasContabilidad();
