#pragma once
// The main window's network bar: the list of connected workstations, the
// company of the one chosen, the count of the others, and the timer that
// refreshes them.

#include <QObject>

class QAbstractButton;
class QComboBox;
class QLabel;
class QTimer;

class BarraRed : public QObject {
    Q_OBJECT
public:
    // Refrescar may be null when the window already routes its button here.
    BarraRed(QComboBox *Cmb_Usuarios, QLabel *Lb_Red2, QLabel *Lb_Empresa_Net, QAbstractButton *Refrescar,
             QObject *parent = nullptr);

    QTimer *timer() const { return m_timer; }

    // The hint of the count label and of the refresh button.
    static QString TextoAyuda();

public slots:
    // Sets the timer from the workstation file, registers this workstation
    // and refills the list. Failures are shown only when Avisar.
    void RefrescaUsuariosRed(bool Avisar = true);
    void Cmb_UsuariosClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Tmr_RefrescoTimer();

    QComboBox *m_cmb;
    QLabel *m_lbRed2;
    QLabel *m_lbEmpresa;
    QTimer *m_timer;
};
