#pragma once

// The INP and CCAF electronic declarations, their line editors and the
// commune entry, and the labour-directorate certificate file.
void RegistraPantallasElectronicas();
