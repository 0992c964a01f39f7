#pragma once

// Registers the severance screens with the dispatcher.
void RegistraPantallasFiniquitos();
