#pragma once
// The login form: user name and password. A wrong pair says so and lets the
// clerk try again; Cancel (or Escape) leaves `AccesoPermitido` false.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TAccesoForm : public QDialog {
    Q_OBJECT
public:
    explicit TAccesoForm(QWidget *parent = nullptr);

    QLineEdit *usuario() const { return m_usuario; }
    QLineEdit *clave() const { return m_clave; }

public slots:
    void BtnAceptarClick();
    void BtnCancelarClick();

protected:
    void reject() override;

private:
    QLineEdit *m_usuario;
    QLineEdit *m_clave;
    QPushButton *m_aceptar;
    QPushButton *m_cancelar;
};
