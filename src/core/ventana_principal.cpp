/*
 * Keeps the running main window in one file-local pointer, set and read here.
 */
#include "core/ventana_principal.h"

namespace {
VentanaPrincipal *g_ventana = nullptr;
}

VentanaPrincipal *ventanaPrincipal() { return g_ventana; }
void fijaVentanaPrincipal(VentanaPrincipal *v) { g_ventana = v; }
