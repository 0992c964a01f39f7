#pragma once
// The month's employees affiliated to one pension fund or health insurer
// (`ListaAfp` says which), with the fund's rate update.

#include "core/ui/ventana_lista.h"
#include "masterdata/afp_isapre.h"

#include <QStandardItemModel>

class QToolButton;

class TFrmDesTrabAfp : public VentanaLista {
    Q_OBJECT
public:
    explicit TFrmDesTrabAfp(const QString &codigoInstitucion, QWidget *parent = nullptr);

    QToolButton *BtnActualizar = nullptr;
    const QList<TrabajadorInstitucion> &trabajadores() const { return m_trabajadores; }
    QStandardItemModel &modelo() { return m_modelo; }

    void BtnActualizarClick();

protected:
    void recarga() override;
    void imprimir() override;
    // The list only shows: Enter and a double click do nothing.
    void alPulsarEnter() override {}
    void alDobleClick() override {}

private:
    void muestra();
    QString m_codigo;
    bool m_afp = true;
    QList<TrabajadorInstitucion> m_trabajadores;
    QStandardItemModel m_modelo;
};
