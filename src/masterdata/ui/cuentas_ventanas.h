#pragma once
// The company's chart of accounts, its entry dialog and the accounts of the
// system's own pay lines.

#include "core/ui/ventana_lista.h"
#include "masterdata/cuentas.h"

#include <QDialog>
#include <QHash>
#include <QStandardItemModel>

class CambiosPendientes;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Maestro de Cuentas".
class TFrmCuentas : public VentanaLista {
    Q_OBJECT
public:
    explicit TFrmCuentas(QWidget *parent = nullptr);
    QString numeroActual() const;

protected:
    void agregar() override;
    void modificar() override;
    void eliminar() override;
    void recarga() override;

private:
    QStandardItemModel m_modelo;
    QList<CuentaContable> m_cuentas;   // as read for the grid
};

// "Ingreso Cuentas": empty to add, filled (number locked) to change.
class TFrmIngCuenta : public QDialog {
    Q_OBJECT
public:
    explicit TFrmIngCuenta(QWidget *parent = nullptr);
    void cargaCuenta(const CuentaContable &cuenta);

    QLineEdit *EdNumero = nullptr;
    QLineEdit *EdNombre = nullptr;
    QRadioButton *RbDebe = nullptr;
    QRadioButton *RbHaber = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnCancelar = nullptr;

    void BtnAceptarClick();
    // Asks before leaving unsaved changes.
    void reject() override;

private:
    CambiosPendientes *m_cambios = nullptr;
    // The account shown for a change, as read: its save writes only over it.
    FilaLeida m_leida;
};

// "Cuentas del Sistema": one account choice per system pay line key.
class TFrmCtasSistema : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCtasSistema(QWidget *parent = nullptr);

    // The choice of a key of [Cuentas]; null for an unknown key.
    QComboBox *lista(const QString &clave) const { return m_listas.value(clave); }
    QStringList claves() const { return m_claves; }
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnCancelar = nullptr;
    QPushButton *BtnMaestro = nullptr;

    // Refills the choices with the accounts and sets each to its stored value.
    void cargaValores();
    void BtnAceptarClick();
    void BtnMaestroClick();
    void reject() override;

private:
    CambiosPendientes *m_cambios = nullptr;
    double m_tasa = 0;
    QStringList m_claves;
    QHash<QString, QComboBox *> m_listas;
};
