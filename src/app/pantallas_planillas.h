#pragma once
// Registers the contribution forms' screens.
void RegistraPantallasPlanillas();
