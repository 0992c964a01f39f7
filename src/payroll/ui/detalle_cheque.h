#pragma once
// "Detalle Cheque": the cheque date and options asked before cheques are
// printed from a screen other than the cheque list. The opener reads the
// three check boxes after "&Aceptar", which also sets `FechaCheque`; Esc or
// the close box rejects it, and the opener prints nothing.

#include <QDialog>

class EditFecha;
class QCheckBox;

class TFrmDetalleCheque : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDetalleCheque(QWidget *parent = nullptr);

    bool tachaOrden() const;       // 'Tachar "a la Orden de"'
    bool tachaPortador() const;    // 'Tachar "al Portador"'
    bool verEnPantalla() const;    // "Ver en Pantalla"

    void BitBtn1Click();           // "&Aceptar"

protected:
    void showEvent(QShowEvent *evento) override;
    void changeEvent(QEvent *evento) override;

private:
    EditFecha *m_fecha = nullptr;
    QCheckBox *m_orden = nullptr;
    QCheckBox *m_portador = nullptr;
    QCheckBox *m_pantalla = nullptr;
};
