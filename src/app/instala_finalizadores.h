#pragma once
// Installs the finisher of every kind of write in steps (the journals of
// the saves of rows and settings files, the settlement's list of later
// months and years, a month closed again's copies of its ledger, a
// movement's later months) that the whole-company runs complete before
// they read a company (pendientes::CompletaEmpresa).

void instalaFinalizadores();
