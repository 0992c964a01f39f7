#pragma once
// Steps of the main window's life cycle that open screens of later work
// (login, company list, table upgrades, network set-up ...). Each is empty
// until the code that owns the screen installs it at start-up; an empty hook
// is skipped.

#include "platform/os/sistema.h"

#include <QWidget>
#include <functional>

struct GanchosInicio {
    // Brings old tables up to date; true when the program must end.
    std::function<bool()> actualizaTablas;
    // Network parameters dialog (control folder, private folder).
    std::function<void(QWidget *)> parametrosRed;
    std::function<void()> verificaIntegridadRed;
    std::function<void()> refrescaUsuariosRed;
    std::function<void()> quitaUsuarioRed;
    // Login and menu rights; clears AccesoPermitido when nobody logs in.
    std::function<void(QWidget *)> aplicaPermisos;
    // The company list, shown while no company is active.
    std::function<void(QWidget *)> listaEmpresas;
    std::function<void()> actualizaTablaFijos;
    // Regional-settings dialog; true when the clerk applies the values.
    std::function<bool(QWidget *, const os::ConfigRegional &)> configRegional;
    // Closes the login log row of this session.
    std::function<void()> cierraRegistroLogin;
};

GanchosInicio &ganchosInicio();
