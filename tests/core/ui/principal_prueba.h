#pragma once
// A stand-in for the main window with the menus, items and tool buttons the
// company and period screens switch, found by their object names.

#include "core/ventana_principal.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

class PrincipalPrueba : public QMainWindow, public VentanaPrincipal {
public:
    PrincipalPrueba()
    {
        // Each menu's object name equals its title, so menuHabilitado finds it by that name.
        for (const char *m : {"Archivos1", "Movimientos1", "Informes1", "Empresas1", "Perodo1", "Herramientas1", "Opciones1"}) {
            QMenu *menu = menuBar()->addMenu(QString::fromLatin1(m));
            menu->setObjectName(QString::fromLatin1(m));
        }
        // The actions are added to the window rather than to a menu; findChild still finds them by
        // object name.
        for (const char *a : {"Seleccin1", "ModificarMesesAnteriores1", "PlaMutual", "MutualdeSeguridad1", "PlaCaja",
                              "ImpresinCajadeCompesacin1", "CajadeCompensacin1", "Imprimir1", "GratificacionAnual1"}) {
            auto *accion = new QAction(QString::fromLatin1(a), this);
            accion->setObjectName(QString::fromLatin1(a));
            addAction(accion);
        }
        accion("ModificarMesesAnteriores1")->setText(QStringLiteral("&Modificar Meses Anteriores"));
        // Hidden, so the screens are tested against an action that is not visible.
        accion("GratificacionAnual1")->setVisible(false);
        for (const char *b : {"TBtnCambioMes", "TBtnActivar", "TBtnWeb"}) {
            auto *boton = new QToolButton(this);
            boton->setObjectName(QString::fromLatin1(b));
        }
        auto *mes = new QPushButton(this);
        mes->setObjectName(QStringLiteral("LblMes"));
        fijaVentanaPrincipal(this);
    }
    ~PrincipalPrueba() override { fijaVentanaPrincipal(nullptr); }

    void CargaEmpresaActiva() override { ++cargas; }
    // For example, "Abril" and "2004" are stored as "Abril 2004".
    void MuestraMes(const QString &NombreMes, const QString &Ano) override { mes = NombreMes + ' ' + Ano; }
    void MuestraEstado(const QString &texto) override { estado = texto; }

    QAction *accion(const char *nombre) const { return findChild<QAction *>(QString::fromLatin1(nombre)); }
    bool menuHabilitado(const char *nombre) const
    {
        return findChild<QMenu *>(QString::fromLatin1(nombre))->menuAction()->isEnabled();
    }
    bool controlHabilitado(const char *nombre) const
    {
        return findChild<QWidget *>(QString::fromLatin1(nombre))->isEnabled();
    }

    int cargas = 0;
    QString mes;
    QString estado;
};
