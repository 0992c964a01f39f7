#pragma once
// Retroactive family allowances of the working month: the list
// "CARGAS RETROACTIVAS" and its editor.

#include "core/fila_leida.h"
#include "core/ui/ventana_lista.h"

#include <QDialog>
#include <QStringList>

class CambiosPendientes;
class EditMonto;

class ModeloDatos;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFormaCargas : public VentanaLista {
    Q_OBJECT
public:
    explicit TFormaCargas(QWidget *parent = nullptr);
    int cantidadFilas() const;
    QString rutFila(int fila) const;

protected:
    void agregar() override;
    void modificar() override;
    void eliminar() override;
    void ayuda() override {}
    void recarga() override;

private:
    ModeloDatos *m_modelo = nullptr;
};

class TFormaEdCargas : public QDialog {
    Q_OBJECT
public:
    // An empty RUT adds a record; a RUT changes that employee's first record.
    explicit TFormaEdCargas(const QString &rut, QWidget *parent = nullptr);

    // Asks before leaving with unsaved changes.
    void reject() override;

public slots:
    void BtnAceptarClick();

private:
    void CBoxPersonalClick();
    CambiosPendientes *m_cambios = nullptr;

    QString m_rut;
    // The employee's first row as read for a change: its save writes only over it.
    FilaLeida m_leida;
    QStringList m_ruts;  // parallel to the combo's items
    QComboBox *CBoxPersonal = nullptr;
    QLineEdit *edtcantidad = nullptr;
    EditMonto *edtvalor = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnCancelar = nullptr;
};
