#pragma once

// Registers the screens that pay the month out: the bank deposit list, the
// cash breakdown and its denominations, the cheques and their layout, and
// the overdraft removal.
void RegistraPantallasPagos();
