#pragma once
// Menu rights of the logged user. A rights name is a menu caption with each
// "&" turned into a blank and trimmed; every item except the top-level menus
// carries six blanks in front ("      Personal"). The rights granted to the
// user are kept here so that whoever runs a menu item can check them, not
// only the menu that shows them enabled.

#include <QString>
#include <QStringList>

namespace permisos {

// The top-level menu names, which carry no prefix.
const QStringList &MenusPrincipales();

// Rights name of a menu caption.
QString NombrePermiso(const QString &caption);
// How the users form shows a rights name: the caption it came from without
// its accelerator ("      Sección", never "      S ección"), the prefix kept.
// A name whose caption was never seen shows as it is.
QString TextoPermiso(const QString &nombre);
void RegistraCaptionPermiso(const QString &caption);

// The rights name of the users form's item: level 0 never gets it.
inline const QString PermisoContrasena = QStringLiteral("      Contraseña");

// Rights of the run: with no login every item is granted.
void FijaSinLogin();
void FijaUsuario(int nivel, const QStringList &otorgados);
bool LoginActivo();

// Whether the logged user holds a rights name.
bool PermisoOtorgado(const QString &nombre);

// `ListaMenus`: the rights names of the menu items, in menu order, as the
// users form offers them; rebuilt at every application of the rights.
QStringList ListaMenus();
void FijaListaMenus(const QStringList &lista);

} // namespace permisos
