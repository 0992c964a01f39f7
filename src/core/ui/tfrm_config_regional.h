#pragma once
// The regional values found beside the ones the program needs. "&Aplicar
// valores" writes the required ones to the regional-settings store; they
// take effect at the next start of the program.

#include "platform/os/sistema.h"

#include <QDialog>

class QLabel;
class QLineEdit;

class TFrmConfigRegional : public QDialog {
    Q_OBJECT
public:
    TFrmConfigRegional(const os::ConfigRegional &Encontrados, const os::ConfigRegional &Requeridos,
                       QWidget *parent = nullptr);

    QLineEdit *encontrado(int fila) const { return m_encontrados[fila]; }
    QLineEdit *requerido(int fila) const { return m_requeridos[fila]; }
    QLabel *explicacion() const { return m_explicacion; }

public slots:
    void BtnAplicarClick();
    void BtnCancelarClick();

private:
    os::ConfigRegional m_requeridos_valores;
    QLineEdit *m_encontrados[4];
    QLineEdit *m_requeridos[4];
    QLabel *m_explicacion;
};
