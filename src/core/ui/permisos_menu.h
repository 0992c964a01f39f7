#pragma once
// Menu rights applied to a menu bar and its tool bar, and the check the
// menu dispatch makes before it runs an item.

#include <QStringList>

class QAction;
class QMenuBar;
class QToolBar;

namespace permisos {

// An item whose shown caption differs from the one its right is named after
// (another Alt letter, a rate, the way back of a reopened month) keeps that
// caption in this property: its rights name, stored in the users' rights,
// is made from it and stays the same. A right saved under the caption the
// item shows now is honoured too.
inline constexpr const char *PropiedadCaptionPermiso = "nmx_captionPermiso";

// The rights names of a menu bar's items in menu order (a menu, its items,
// an item's sub-items right after it), without separators, hidden items and
// whatever follows "&Buscar ayuda sobre...".
QStringList ListaMenus(const QMenuBar *barra);

// Enables the top-level menus and the items directly below them that the
// rights of the run grant (all of them when no login is active), keeps what
// was enabled when the menu was built, and lets the tool bar buttons follow
// their menu items. Rights only enable: an item granted once stays granted
// for the run. Also rebuilds the process-wide `ListaMenus`.
void AplicaPermisosMenu(QMenuBar *barra, QToolBar *herramientas = nullptr);

// Whether the logged user may run a menu item (for items of the menu bar):
// its menu and, below the top level, its own right; a third-level item
// follows its parent.
bool AccionPermitida(const QMenuBar *barra, const QAction *accion);

} // namespace permisos

class QDialog;
class QWidget;
#include <functional>

namespace permisos {

// At every activation of the main window: when `users` has rows and nobody
// has logged in, the login form (a cancelled login leaves
// `AccesoPermitido` false); then the rights of the run on the window's menu
// bar and its tool bar "ToolBar", and the user's name in the status bar.
void AplicaPermisos(QWidget *ventana);

// How the login form is run (modally; tests answer it without a loop).
void fijaEjecutorLogin(std::function<void(QDialog &)> ejecutor);

} // namespace permisos
