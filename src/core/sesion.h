#pragma once
// The database session name and the register of the workstations that work
// on the shared data folder (REGUSERS.REG).

#include <QString>
#include <QStringList>

// "Sesion_Remunera" in network mode (`TrabajaEnRed`), empty stand-alone.
QString NombreSesion();

// Path of REGUSERS.REG in the data folder.
QString archivoRegistroUsuarios();

// Enters this workstation in REGUSERS.REG with the active company and fills
// Lista with the "name=name" lines of [Reg_Users]; returns their count. The
// whole change is one locked read-modify-write, so two workstations
// registering at once keep each other's lines.
int RegistraUsuarioRed(QStringList &Lista);
