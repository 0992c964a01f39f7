#pragma once
// Screens of other work that the company and period windows open. Each hook
// is empty until the code that owns the screen installs it at start-up; an
// empty hook is skipped.

#include <QString>
#include <functional>

class QWidget;

struct GanchosEmpresa {
    // The parameter table on its first page, modal, as the step of the
    // company just created (the active code is the new one) whose RUT is
    // given; the step ends with the window.
    std::function<void(QWidget *padre, const QString &rutEmpresaNueva)> tablaParametros;
    // Refreshes this workstation's registration and the connected-users list.
    std::function<void()> refrescaUsuariosRed;
};

inline GanchosEmpresa &ganchosEmpresa()
{
    static GanchosEmpresa ganchos;
    return ganchos;
}
