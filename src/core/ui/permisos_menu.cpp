#include "core/ui/permisos_menu.h"

#include "core/estado.h"
#include "core/mensajes.h"
#include "core/permisos.h"
#include "core/usuarios.h"
#include "platform/db/consulta.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace permisos {

namespace {

const char *const kHabilitadaDiseno = "nmx_habilitadaDiseno";
const QString kFinLista = QStringLiteral("&Buscar ayuda sobre...");

// The state an item was built with: rights only add to it.
bool habilitadaDiseno(const QAction *a)
{
    const QVariant v = a->property(kHabilitadaDiseno);
    if (v.isValid())
        return v.toBool();
    const_cast<QAction *>(a)->setProperty(kHabilitadaDiseno, a->isEnabled());
    return a->isEnabled();
}

bool esSeparador(const QAction *a) { return a->isSeparator() || a->text().startsWith('-'); }

// The caption an item's rights name is made from.
QString captionPermiso(const QAction *a)
{
    const QVariant v = a->property(PropiedadCaptionPermiso);
    return v.isValid() ? v.toString() : a->text();
}

bool otorgada(const QAction *a)
{
    const QString nombre = NombrePermiso(captionPermiso(a));
    if (nombre == PermisoContrasena && LoginActivo() && !PermisoOtorgado(nombre))
        return false;
    // The rights as last read, never as once granted: a right withdrawn
    // meanwhile is gone from the next action on. An item whose caption
    // changes (the way back of a reopened month) keeps its rights name by
    // its property; a right saved from a list built while the item showed
    // another caption (the users form lists the captions of that moment) is
    // honoured too.
    return habilitadaDiseno(a) || PermisoOtorgado(nombre) || PermisoOtorgado(NombrePermiso(a->text()));
}

// The logged user's rights read again from the users table: another
// window or workstation may have changed or withdrawn them since the last
// activation. False, with the words shown, when they cannot be read (no
// right is assumed then).
bool releeDerechos()
{
    try {
        const std::optional<usuarios::Usuario> u = usuarios::BuscaUsuario(estado::ClaveUsuario);
        estado::NivelUsuario = u ? u->nivel : 0;
        FijaUsuario(estado::NivelUsuario, u ? usuarios::PermisosDeUsuario(u->nombre) : QStringList{});
        return true;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        FijaUsuario(0, {});
        return false;
    }
}

// Walks the items below a menu in menu order; returns false once the end
// of the rights list was reached.
bool recorre(const QList<QAction *> &acciones, QStringList &lista)
{
    for (const QAction *a : acciones) {
        if (esSeparador(a) || !a->isVisible())
            continue;
        lista.append(NombrePermiso(captionPermiso(a)));
        RegistraCaptionPermiso(captionPermiso(a));
        if (a->text() == kFinLista)
            return false;
        if (a->menu() && !recorre(a->menu()->actions(), lista))
            return false;
    }
    return true;
}

// Tool bar buttons (by hint) and the menu item each follows: caption of
// the item and of its top-level menu.
struct BotonMenu {
    QString hint;
    QString item;
    QString menu;   // empty: any menu
};

const QList<BotonMenu> &botones()
{
    static const QList<BotonMenu> lista{
        {QStringLiteral("Maestro de Secciones"), QStringLiteral("S&ección"), {}},
        {QStringLiteral("Ingreso de Personal"), QStringLiteral("&Personal"), {}},
        {QStringLiteral("Crear Haberes y Descuentos"), QStringLiteral("&Haberes y Descuentos"), QStringLiteral("&Archivos")},
        {QStringLiteral("Ingreso Haberes y Descuentos "), QStringLiteral("&Haberes y Descuentos"), QStringLiteral("&Movimientos")},
        {QStringLiteral("Ingreso de Isapres"), QStringLiteral("&Isapre"), {}},
        {QStringLiteral("Ingreso de A.F.P."), QStringLiteral("&Afp"), {}},
        {QStringLiteral("Liquidaciones de Sueldos"), QStringLiteral("&Liquidaciones de sueldo"), {}},
        {QStringLiteral("Planillas"), QStringLiteral("&Planillas"), {}},
        {QStringLiteral("Generar archivo electrónico"), QStringLiteral("&Planillas"), {}},
        {QStringLiteral("Cierre de Mes"), QStringLiteral("&Cierre de Mes"), {}},
        {QStringLiteral("Activar Empresa"), QStringLiteral("&Activar Empresa"), {}},
        {QStringLiteral("Ingresar Empresas "), QStringLiteral("&Ingresar Empresa"), {}},
        {QStringLiteral("Tabla de Parámetros"), QStringLiteral("&Tablas de Parámetros"), {}},
    };
    return lista;
}

const QAction *itemDeMenu(const QMenuBar *barra, const QString &item, const QString &menu)
{
    for (const QAction *superior : barra->actions()) {
        if (!superior->menu() || (!menu.isEmpty() && superior->text() != menu))
            continue;
        for (const QAction *a : superior->menu()->actions())
            if (a->text() == item)
                return a;
    }
    return nullptr;
}

// Path of an action from the top level down; empty when it is not in the bar.
bool buscaRuta(const QList<QAction *> &acciones, const QAction *buscada, QList<const QAction *> &ruta)
{
    for (const QAction *a : acciones) {
        ruta.append(a);
        if (a == buscada)
            return true;
        if (a->menu() && buscaRuta(a->menu()->actions(), buscada, ruta))
            return true;
        ruta.removeLast();
    }
    return false;
}

} // namespace

QStringList ListaMenus(const QMenuBar *barra)
{
    QStringList lista;
    if (barra)
        recorre(barra->actions(), lista);
    return lista;
}

void AplicaPermisosMenu(QMenuBar *barra, QToolBar *herramientas)
{
    if (!barra)
        return;
    FijaListaMenus(ListaMenus(barra));
    for (QAction *superior : barra->actions()) {
        if (esSeparador(superior))
            continue;
        superior->setEnabled(otorgada(superior));
        if (!superior->menu())
            continue;
        for (QAction *a : superior->menu()->actions())
            if (!esSeparador(a))
                a->setEnabled(otorgada(a));
    }
    if (!herramientas)
        return;
    for (QAction *boton : herramientas->actions()) {
        for (const BotonMenu &b : botones()) {
            if (boton->toolTip() != b.hint && boton->text() != b.hint)
                continue;
            const QAction *item = itemDeMenu(barra, b.item, b.menu);
            boton->setEnabled(item && item->isEnabled());
        }
    }
}

bool AccionPermitida(const QMenuBar *barra, const QAction *accion)
{
    if (!LoginActivo())
        return true;
    if (!releeDerechos())
        return false;
    QList<const QAction *> ruta;
    if (!barra || !accion || !buscaRuta(barra->actions(), accion, ruta))
        return false;
    // Rights cover the top two levels; deeper items go with their parent.
    for (int i = 0; i < ruta.size() && i < 2; ++i)
        if (!otorgada(ruta[i]))
            return false;
    return true;
}

} // namespace permisos

#include "core/estado.h"
#include "core/mensajes.h"
#include "core/usuarios.h"
#include "platform/db/consulta.h"
#include "core/ui/tacceso_form.h"
#include "core/ventana_principal.h"

#include <QMainWindow>

namespace permisos {

namespace {

std::function<void(QDialog &)> &ejecutorLogin()
{
    static std::function<void(QDialog &)> f;
    return f;
}

} // namespace

void fijaEjecutorLogin(std::function<void(QDialog &)> ejecutor) { ejecutorLogin() = std::move(ejecutor); }

void AplicaPermisos(QWidget *ventana)
{
    bool login = true;
    try {
        login = usuarios::LoginRequerido();
    } catch (const db::ErrorBaseDatos &e) {
        // Fails closed: no users table that can be read, no program.
        MensajeError(e.texto);
        estado::AccesoPermitido = false;
        return;
    }
    if (login && estado::ClaveUsuario.isEmpty()) {
        TAccesoForm acceso(ventana);
        if (ejecutorLogin())
            ejecutorLogin()(acceso);
        else
            acceso.exec();
        if (!estado::AccesoPermitido || estado::ClaveUsuario.isEmpty()) {
            estado::AccesoPermitido = false;
            return;
        }
    }
    if (login) {
        try {
            FijaUsuario(estado::NivelUsuario, usuarios::PermisosDeUsuario(estado::ClaveUsuario));
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
            estado::AccesoPermitido = false;
            return;
        }
    } else
        FijaSinLogin();

    auto *principal = qobject_cast<QMainWindow *>(ventana);
    QMenuBar *barra = principal ? principal->menuBar() : (ventana ? ventana->findChild<QMenuBar *>() : nullptr);
    QToolBar *herramientas = ventana ? ventana->findChild<QToolBar *>(QStringLiteral("ToolBar")) : nullptr;
    AplicaPermisosMenu(barra, herramientas);
    if (login && ventanaPrincipal())
        ventanaPrincipal()->MuestraEstado(QStringLiteral("USUARIO.: ") + estado::NombreUsuario);
}

} // namespace permisos
