/*
 * Names the database session and keeps this workstation's entry in the shared REGUSERS.REG
 * register. RegistraUsuarioRed reads and writes the file inside a single modifica call, and copies
 * the [Reg_Users] lines out to Lista only after that call returns.
 */
#include "core/sesion.h"

#include "core/estado.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/equipo.h"

QString NombreSesion()
{
    return estado::TrabajaEnRed ? QStringLiteral("Sesion_Remunera") : QString();
}

QString archivoRegistroUsuarios()
{
    return estado::CarpetaDatos + QStringLiteral("REGUSERS.REG");
}

int RegistraUsuarioRed(QStringList &Lista)
{
    static const QString seccionUsuarios = QStringLiteral("Reg_Users");
    const QString equipo = NombreEquipo();
    const QString empresa = estado::CodEmpresa + QLatin1Char('-') + estado::Empresa.NombreEmpresa;
    QStringList lineas;
    ini::ArchivoIni(archivoRegistroUsuarios()).modifica([&](ini::ContenidoIni &c) {
        // Reading "*" means the workstation has no entry yet, so an existing entry is kept; the
        // company line below is rewritten on every call.
        if (c.valor(seccionUsuarios, equipo, QStringLiteral("*")) == QLatin1String("*"))
            c.fija(seccionUsuarios, equipo, equipo);
        c.fija(equipo, QStringLiteral("Empresa"), empresa);
        lineas = c.lineas(seccionUsuarios);
    });
    Lista = lineas;
    return int(Lista.size());
}
