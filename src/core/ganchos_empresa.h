#pragma once
// Screens of other work that the company and period windows open. Each hook
// is empty until the code that owns the screen installs it at start-up; an
// empty hook is skipped.

#include <functional>

class QWidget;

struct GanchosEmpresa {
    // The parameter table on its first page, modal, for the company just
    // created (`ParametrosEmpresaNueva` and `RutEmpresaNueva` are set).
    std::function<void(QWidget *padre)> tablaParametros;
    // Refreshes this workstation's registration and the connected-users list.
    std::function<void()> refrescaUsuariosRed;
};

inline GanchosEmpresa &ganchosEmpresa()
{
    static GanchosEmpresa ganchos;
    return ganchos;
}
