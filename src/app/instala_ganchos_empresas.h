#pragma once
// Connects the company screens to the main window's start-up steps: the
// company list shown while no company is active, and the workstation
// refresh after an activation.

void instalaGanchosEmpresas();
