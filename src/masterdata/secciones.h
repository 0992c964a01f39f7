#pragma once
// The company's sections (cost centres): `seccion` of the company folder.
// Codes are numbers from 1 on, each one more than the highest a section or an
// employee of any month holds; an employee's `PER_SECCION` holds the code as
// text in two characters, so no code above 99 is ever handed out.

#include "core/fila_leida.h"
#include "platform/report/documento_preparado.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace secciones {

inline constexpr int CodigoMaximo = 99;
inline constexpr int LargoNombre = 15;

struct FilaSeccion {
    int codigo = 0;
    QString nombre;
    FilaLeida leida;   // the row as read (LeeSecciones), for an editor's save
};

// The sections of the active company: by code, or by name (the list filter).
QList<FilaSeccion> LeeSecciones(bool porNombre = false);

// `BuscaCodigo`: one more than the highest code of the sections and of the
// employees of every month of the company, 1 for the first section. A
// deleted section's code is never given again while an employee of any
// month still carries it: those employees would join the new section.
// A month whose employees cannot be read (a damaged database) does not stop
// the count: the code is still above every code that could be read, and the
// month ("Marzo de 2004") is added to `mesesIlegibles` for the clerk. An
// unreadable section table throws db::ErrorBaseDatos.
int BuscaCodigo(QStringList *mesesIlegibles = nullptr);

// Saves the section `codigo` (a new row when the code has none). The name
// is trimmed, upper-cased and kept to its first 15 characters. A new
// section (`nueva`) is never written over an existing one: its code was
// proposed before and another section has taken it since, so writing would
// rename that section and move its employees under the new name. Empty when
// saved, else the message shown (nothing is written then). A change of a
// row as read (`leida`) is written only while the stored row is still that
// one, else ErrorFilaCambiada.
QString GrabaSeccion(int codigo, const QString &nombre, bool nueva = false, const FilaLeida &leida = {});

// Deletes the section. Refused, with the message returned, while employees
// of the working month belong to it: they would be left in a section that no
// longer exists.
QString EliminaSeccion(int codigo);

// One employee of a section, as its window lists it.
struct TrabajadorSeccion {
    QString rut;
    QString nombreCompleto;   // names, paternal and maternal surname
    QString cargo;
    double sueldo = 0;
};

// Fields the section's employee list sorts by; only these reach an ORDER BY.
const QStringList &CamposOrdenTrabajadoresSeccion();
// The working month's employees of the section, sorted by `campo` (one of
// the fields above; the full name sorts by paternal surname) and "ASC"/"DESC".
QList<TrabajadorSeccion> TrabajadoresSeccion(int codigo, const QString &campo = QStringLiteral("PER_APEPAT"),
                                             const QString &direccion = QStringLiteral("ASC"));

// "LISTADO TRABAJADORES EN SECCION" of the given rows.
reporte::DocumentoPreparado ReporteTrabajadoresSeccion(const QString &titulo, const QString &nombreSeccion,
                                                       const QList<TrabajadorSeccion> &filas);

} // namespace secciones
