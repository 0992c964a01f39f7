#pragma once
// The main window's commands: the menu bar `MenuPrincipal`, the pop-up menu
// of the contribution forms, the fifteen tool buttons, the month button and
// the double click of the guide's pictures. Every one of them goes through
// the one dispatcher, which checks the rights and the handler's conditions.

#include "app/despachador.h"
#include "core/inicio.h"

#include <QMenuBar>
#include <memory>

class QMainWindow;
class QMenu;
class QPushButton;
class QToolBar;
class TFormaPrincipal;

class MenuPrincipal : public QMenuBar {
    Q_OBJECT
public:
    // Builds the menus on the window and puts the tool buttons into the tool
    // bar (before its spacer "RellenoBarra"), the pictures into the guide
    // "PnlGuia" and the month button's command on botonMes. Any of them may be
    // missing.
    MenuPrincipal(QMainWindow *ventana, QToolBar *barra, QPushButton *botonMes);
    ~MenuPrincipal() override;

    Despachador &despachador() { return *m_despachador; }
    QMenu *menuPlanillas() const { return m_popup; }

    // Any command's control by object name: menu items, pop-up items, tool
    // buttons.
    QAction *accion(const QString &nombre) const;
    // Only the items of the menu bar (and its submenus); null for a tool
    // button or a pop-up item.
    QAction *itemDeMenu(const QString &nombre) const;

    // At every activation, after the rights: "Parámetros de Red" is enabled
    // only in network mode.
    void AplicaModoRed();
    // At every activation, with the month's parameter row (after the
    // rights): keeps the period controls off while an earlier month is
    // reopened for changes; disables the
    // Mutual items when V6 is zero and the CCAF items when V5 is zero (never
    // enables them), and shows "&Gratificación Anual " with its rate,
    // checked unless the company pays no profit-based bonus.
    void AplicaMenusDelMes(const inicio::MenusDelMes &menus);
    // After the parameter screen is saved: the Mutual and CCAF items follow
    // the month's affiliation exactly.
    void HabilitaMutualYCaja(bool mutual, bool caja);

private:
    QMenu *menu(QWidget *padre, const QString &nombre, const QString &caption);
    QAction *item(QMenu *menu, const QString &nombre, const QString &caption, bool oculto = false);
    void construyeMenus();
    void construyePopup();
    void construyeBarra(QToolBar *barra);
    void construyeGuia(QMainWindow *ventana);
    void fijaEstadoInicial();

    std::unique_ptr<Despachador> m_despachador;
    QMenu *m_popup = nullptr;
    QList<QAction *> m_botones;
};

// Builds the menu on the main window and makes it the window's menu bar;
// a window that has it already keeps it (and gets it back).
MenuPrincipal *instalaMenuPrincipal(TFormaPrincipal *ventana);
