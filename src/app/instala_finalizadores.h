#pragma once
// Installs the finisher of every kind of write in steps (the settlement's
// list of later months and years, a movement's later months, ...) that the
// whole-company runs complete before they read a company
// (pendientes::CompletaEmpresa).

void instalaFinalizadores();
