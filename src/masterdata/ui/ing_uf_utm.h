#pragma once
// "UF, UTM, S. Mínimo para todas las Empresas": one month's indicators
// written into every company at once.

#include <QDialog>

class CambiosPendientes;
class EditMonto;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFrmIngUFUTM : public QDialog {
    Q_OBJECT
public:
    explicit TFrmIngUFUTM(QWidget *parent = nullptr);

    void FormActivate();
    void BitBtn1Click();   // Aceptar
    void BitBtn2Click();   // Cancelar
    // Asks before leaving typed values unsaved.
    void reject() override;

    QLineEdit *Edit1 = nullptr;      // Año
    QComboBox *CBxMes = nullptr;
    EditMonto *CuEdUF = nullptr;
    EditMonto *CuEdSueMin = nullptr;
    EditMonto *CuEdUTM = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    CambiosPendientes *m_cambios = nullptr;
};
