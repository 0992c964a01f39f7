#pragma once

#include "app/despachador.h"
#include "declarations/planilla_previred.h"

// The Previred declaration screen and the Previred code-list editor.
void RegistraPantallasPrevired();

// Where a missing Previred code is typed: the fund or insurer master, or the
// parameters' social-security page (for the CCAF, with the focus on its
// code field).
PeticionPantalla PeticionCodigoFaltante(const previred::CodigoFaltante &c);
