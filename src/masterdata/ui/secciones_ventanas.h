#pragma once
// The section master, its entry dialog and the window listing the
// employees of one section.

#include "core/ui/ventana_lista.h"
#include "masterdata/secciones.h"

#include <QDialog>
#include <QStandardItemModel>

class CambiosPendientes;
class QLineEdit;
class QPushButton;
class QMenu;

class TFrmListaSeccion : public VentanaLista {
    Q_OBJECT
public:
    explicit TFrmListaSeccion(QWidget *parent = nullptr);
    int cantidadFilas() const { return m_modelo.rowCount(); }
    QPushButton *botonTrabajadores() const { return m_trabajadores; }

public slots:
    void DBGrid1DblClick();

protected:
    void agregar() override;
    void modificar() override;
    void eliminar() override;
    void ayuda() override;
    void recarga() override;
    void alDobleClick() override { DBGrid1DblClick(); }
    void alPulsarEnter() override { pulsaSobreFila(botonModificar()); }

private:
    std::optional<secciones::FilaSeccion> actual() const;
    QStandardItemModel m_modelo;
    QList<secciones::FilaSeccion> m_filas;
    QPushButton *m_trabajadores;
    QMenu *m_menu;
};

class TFrmIngresoSeccion : public QDialog {
    Q_OBJECT
public:
    // codigo 0: a new section; its code is proposed.
    // `leida`: the section's row as read, when it is changed.
    TFrmIngresoSeccion(int codigo, const QString &nombre, QWidget *parent = nullptr, const FilaLeida &leida = {});

    // Called after each save, so the master shows the change at once.
    std::function<void()> alGrabar;

public slots:
    void BitBtn1Click();
    // Asks before leaving a typed name unsaved.
    void reject() override;

private:
    // Puts the next free code into "Código", or empties it when none can be
    // had; names to the clerk, once, each month left out of the count.
    bool proponeCodigo();

    QLineEdit *m_codigo;
    QLineEdit *m_nombre;
    CambiosPendientes *m_cambios = nullptr;
    // Whether "Código" holds a proposed code for a new section rather than
    // the code of the section being changed.
    bool m_nueva = true;
    FilaLeida m_leida;
    QStringList m_mesesAvisados;
};

class TFrmImpTrabSeccion : public QDialog {
    Q_OBJECT
public:
    TFrmImpTrabSeccion(int codigo, const QString &nombre, QWidget *parent = nullptr);
    int cantidadFilas() const { return m_modelo.rowCount(); }
    QString rutFila(int fila) const;
    QString columnaOrden() const { return m_campo; }
    QString direccionOrden() const { return m_direccion; }

public slots:
    void BitBtn1Click();
    void DBGrid1TitleClick(int columna);

private:
    void recarga();
    int m_codigo;
    QString m_nombre;
    QString m_campo = QStringLiteral("PER_APEPAT");
    QString m_direccion = QStringLiteral("ASC");
    QList<secciones::TrabajadorSeccion> m_filas;
    QStandardItemModel m_modelo;
};
