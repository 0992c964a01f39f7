#pragma once

// The Previred declaration screen and the Previred code-list editor.
void RegistraPantallasPrevired();
