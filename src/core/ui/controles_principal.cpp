/*
 * Changes the main window's menus, tool buttons and caption by object name. Every public function
 * except FijaTitulo goes through cambia, which finds every child of the main window with that name
 * and applies one change to each. A QMenu is changed through its menuAction, a QAction directly,
 * and any other widget as a widget. When ventanaPrincipal() yields no widget, or no child has the
 * name, nothing happens.
 */
#include "core/ui/controles_principal.h"

#include "core/ventana_principal.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace principal {

namespace {

QWidget *ventana()
{
    // dynamic_cast gives null when the main window object is not a QWidget, and cambia then does
    // nothing.
    return dynamic_cast<QWidget *>(ventanaPrincipal());
}

// A menu is switched through its action, so that the menu bar shows it.
template <typename Cambio>
void cambia(const QString &nombre, Cambio cambio)
{
    QWidget *v = ventana();
    if (!v)
        return;
    // Every child with the name is changed, not only the first, so a menu item and a tool button
    // that share a name change together.
    const QList<QObject *> objetos = v->findChildren<QObject *>(nombre);
    for (QObject *o : objetos) {
        if (auto *menu = qobject_cast<QMenu *>(o))
            cambio(menu->menuAction());
        else if (auto *accion = qobject_cast<QAction *>(o))
            cambio(accion);
        else if (auto *w = qobject_cast<QWidget *>(o))
            cambio(w);
    }
}

void habilita(const QString &nombre, bool habilitado)
{
    cambia(nombre, [habilitado](auto *o) { o->setEnabled(habilitado); });
}

void titulo(const QString &nombre, const QString &texto)
{
    cambia(nombre, [&texto](auto *o) {
        // Only actions take the new text. For menus reached through menuAction it is their title;
        // for plain widgets the lambda compiles to nothing.
        if constexpr (std::is_same_v<std::remove_pointer_t<decltype(o)>, QAction>)
            o->setText(texto);
    });
}

void visible(const QString &nombre)
{
    cambia(nombre, [](auto *o) { o->setVisible(true); });
}

} // namespace

void FijaTitulo(const QString &Titulo)
{
    if (QWidget *v = ventana())
        v->setWindowTitle(Titulo);
}

void HabilitaMenusPrincipales(bool Habilita)
{
    for (const char *menu : {"Archivos1", "Movimientos1", "Informes1", "Perodo1", "Herramientas1", "Opciones1"})
        habilita(QString::fromLatin1(menu), Habilita);
    // Empresas1 is enabled on both activation and deactivation, so the company menu stays
    // reachable.
    habilita(QStringLiteral("Empresas1"), true);
}

void AplicaMenusDelMes(const inicio::MenusDelMes &Menus)
{
    for (const char *item : {"PlaMutual", "MutualdeSeguridad1"})
        habilita(QString::fromLatin1(item), Menus.mutual);
    for (const char *item : {"PlaCaja", "ImpresinCajadeCompesacin1", "CajadeCompensacin1", "Imprimir1"})
        habilita(QString::fromLatin1(item), Menus.caja);
    if (Menus.gratificacionMarcada)
        titulo(QStringLiteral("GratificacionAnual1"), Menus.tituloGratificacion);
    // The bonus item is shown whatever the month's flags are; only its caption depends on
    // gratificacionMarcada.
    visible(QStringLiteral("GratificacionAnual1"));
}

void MarcaMesReabierto(bool Reabierto)
{
    for (const char *control : {"Perodo1", "TBtnCambioMes", "TBtnActivar", "LblMes", "Seleccin1"})
        habilita(QString::fromLatin1(control), !Reabierto);
    // The web button is disabled on reopening, but nothing here enables it on the way back.
    if (Reabierto)
        habilita(QStringLiteral("TBtnWeb"), false);
    titulo(QStringLiteral("ModificarMesesAnteriores1"), Reabierto ? TextoVolverMesActual : TextoModificarMeses);
}

} // namespace principal
