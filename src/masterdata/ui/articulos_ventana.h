/*
 * Declares the articles window, with its lists, edit fields and buttons public, and its article
 * list, edit mode and pending-changes tracker private.
 */
#pragma once
// "Artículos de la Ley del Trabajo": the law articles that end a contract,
// each with its explanation.

#include "masterdata/articulos.h"

#include <QDialog>

class CambiosPendientes;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFormaArticulos : public QDialog {
    Q_OBJECT
public:
    explicit TFormaArticulos(QWidget *parent = nullptr);

    QListWidget *LstBoxParrafo = nullptr;
    QListWidget *LstBoxExplica = nullptr;
    QLineEdit *EdParrafo = nullptr;
    QLineEdit *EdExplica = nullptr;
    QPushButton *BtnAgregar = nullptr;
    QPushButton *BtnModificar = nullptr;
    QPushButton *BtnEliminar = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnCancelar = nullptr;
    QPushButton *BtnAyuda = nullptr;
    QPushButton *BitBtn1 = nullptr;   // "&Imprimir"
    // The current edit mode: INSERT, EDIT, or empty before either is chosen.
    QString modo() const { return m_modo; }

    void BtnAgregarClick();
    void BtnModificarClick();
    void BtnEliminarClick();
    void BtnAceptarClick();
    void BtnCancelarClick();
    void seleccionaLinea(int posicion);

    void reject() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormActivate();
    void muestraListas();
    void habilitaEdiciones(bool habilitadas);
    ListaArticulos m_lista;
    // Set to INSERT by Agregar, and to EDIT by Modificar, a double-click or Enter on a list.
    // Aceptar reads it to choose between adding and replacing.
    QString m_modo;
    CambiosPendientes *m_cambios = nullptr;
};
