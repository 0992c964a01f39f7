#pragma once
// "Seguro desempleo, aporte empleador...": the employer's unemployment-
// insurance contribution to pay for one worker in the working month, kept
// in the month's COT_EMPLEADOR.INI.

#include <QDialog>
#include <QString>

class CambiosPendientes;
class EditMonto;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmValorSeguroEmpleador : public QDialog {
    Q_OBJECT
public:
    explicit TFrmValorSeguroEmpleador(const QString &rutTrabajador, QWidget *parent = nullptr);

    QString RutTrabajador;

    // What every activation does: the stored value, the rate of the
    // worker's kind of contract.
    void FormActivate();
    void Btn_AceptarClick();
    // Asks before leaving a typed value unsaved.
    void reject() override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QLineEdit *m_porcentaje = nullptr;
    QLabel *m_contrato = nullptr;
    EditMonto *m_valor = nullptr;
    QPushButton *m_aceptar = nullptr;
    CambiosPendientes *m_cambios = nullptr;
};
