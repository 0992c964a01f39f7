#pragma once
// The haberes and descuentos types of the working month: the list and the
// editor.

#include "core/ui/ventana_lista.h"
#include "masterdata/tipos_movimiento.h"
#include "platform/widgets/modelo_datos.h"

#include <QDialog>
#include <QHash>
#include <optional>

class CambiosPendientes;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Haberes y Descuentos".
class TFormaMntHabDesc : public VentanaLista {
    Q_OBJECT
public:
    explicit TFormaMntHabDesc(QWidget *parent = nullptr);

    QCheckBox *ChkFijo = nullptr;
    QCheckBox *ChkProporcional = nullptr;
    QCheckBox *ChkPorcentaje = nullptr;
    QPushButton *BtnCtasSistema = nullptr;
    ModeloDatos &modelo() { return m_modelo; }
    QString codigoActual() const;

protected:
    void agregar() override;
    void modificar() override;
    void eliminar() override;
    void imprimir() override;
    void recarga() override;

private:
    void muestraMarcas();
    ModeloDatos m_modelo;
};

// The type editor: adds (modificar false) or changes the type with `codigo`.
class TFormaEdTipMov : public QDialog {
    Q_OBJECT
public:
    TFormaEdTipMov(bool modificar, const QString &codigo, const QString &nombre, QWidget *parent = nullptr);

    QLineEdit *EdCodigo = nullptr;
    QLineEdit *EdNombre = nullptr;
    QComboBox *EdCuenta = nullptr;
    QPushButton *BtnCuentas = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnLimpiar = nullptr;
    QPushButton *BtnCancelar = nullptr;
    QCheckBox *ChkTodasEmpresas = nullptr;
    QCheckBox *casilla(CasillaTipoMov c) const { return m_casillas.value(static_cast<int>(c)); }
    const CasillasTipoMov &estadoCasillas() const { return m_estado; }

    void BtnAceptarClick();
    void BtnLimpiarClick();
    void BtnCuentasClick();
    // Asks before leaving unsaved changes.
    void reject() override;

private:
    void llenaCuentas();
    void muestraCasillas();
    // Asks whether the change may move the type's movements (by company,
    // in the month and the later months) between haber and descuento; true
    // for Yes.
    bool confirmaCambioDeLado(const TipoMovimiento &tipo, const QMap<QString, MovimientosDelTipoEnMeses> &cambianDeLado);
    CambiosPendientes *m_cambios = nullptr;
    bool m_modificar = false;
    QString m_codigoOriginal;
    QString m_nombreOriginal;
    // The row as the editor read it: a change is saved only over that row.
    std::optional<TipoMovimiento> m_leido;
    bool m_semanaCorrida = false;
    CasillasTipoMov m_estado;
    QHash<int, QCheckBox *> m_casillas;
};
