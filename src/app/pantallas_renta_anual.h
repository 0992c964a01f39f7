#pragma once

// Registers the annual statements' screens with the dispatcher: the income
// records, the income certificates, form 1887 (worksheet and file) and the
// annual bonus.
void RegistraPantallasRentaAnual();
