#pragma once
// The computer's name and the test of a backup medium. The system call that
// reads the name sits behind a probe so that tests can play several
// workstations on one machine.

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace equipo {

// Raised when the computer's name cannot be read; the text is fit to show.
class ErrorEquipo : public std::runtime_error {
public:
    explicit ErrorEquipo(const QString &mensaje)
        : std::runtime_error(mensaje.toStdString()), texto(mensaje) {}
    QString texto;
};

// Gives the computer's name as the system has it, or nothing when it
// cannot be read.
using SondaNombre = std::function<std::optional<QString>()>;

// Replaces the probe (tests); an empty function restores the system's.
void fijaSondaNombre(SondaNombre sonda);

} // namespace equipo

// The computer's name in upper case, "*" when it is blank. Raises
// equipo::ErrorEquipo("Nombre de Equipo no encontrado") when it cannot be
// read, and "Nombre de Equipo no válido" when it holds anything a host name
// may not (a path separator, a bracket, "=", a line break ...).
QString NombreEquipo();

// Whether the medium mounted at (or the folder) Unidad holds data: -1 when it
// cannot be read (missing, not mounted or not ready), 0 when it holds no
// files, the number of entries it holds otherwise.
int EspacioDisco(const QString &Unidad);
