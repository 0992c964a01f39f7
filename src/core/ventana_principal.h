#pragma once
// What screens of every subsystem may ask of the main window. The window in
// app/ implements it; logic and screens only see this interface, so no
// library depends upward.

#include <QString>

class VentanaPrincipal {
public:
    virtual ~VentanaPrincipal() = default;
    // Reloads the active company and its period from the configuration files.
    virtual void CargaEmpresaActiva() = 0;
    // The same after the clerk activated a company: what the company lost
    // is said again, even when a reload before had already said it.
    virtual void CargaEmpresaActivada() { CargaEmpresaActiva(); }
    // Redraws the month button.
    virtual void MuestraMes(const QString &NombreMes, const QString &Ano) = 0;
    // Shows a text in the status bar (progress of long work).
    virtual void MuestraEstado(const QString &texto) = 0;
    // The text the status bar shows, so that a long work can put it back.
    virtual QString TextoEstado() const { return {}; }
};

// The running main window; null in tests and before it exists.
VentanaPrincipal *ventanaPrincipal();
void fijaVentanaPrincipal(VentanaPrincipal *v);
