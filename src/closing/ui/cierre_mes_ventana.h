#pragma once
// "Cierre de Mes": the clerk closes the active company's working month after
// the screen has checked the other workstations, the computer's date and the
// month's UF and UTM.

#include "closing/cierre_mes.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;

class TFrmCierre : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCierre(QWidget *parent = nullptr);

    // May the closing go on: the month's UF and UTM were loaded, or the clerk
    // saved them in the parameter screen when asked.
    bool PideValoresUFUTM();

    // What the screen asks of the world, replaced by tests.
    std::function<QDate()> hoy = [] { return QDate::currentDate(); };
    std::function<bool(QWidget *, int pagina)> abreParametros;

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Lb_Importante = nullptr, *Lb_Mensaje = nullptr;
    QFrame *Bevel1 = nullptr;
    QPushButton *BtnAceptar = nullptr, *BtnCancelar = nullptr, *BtnCerrar = nullptr;
    QProgressBar *GgProgreso = nullptr;
    QStatusBar *StatusBar = nullptr;

public slots:
    void btnaceptarClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void ocultaAviso();
    // Shows the closing's progress, about ten times a second.
    cierre::OpcionesCierre opcionesProgreso();
    void muestraTerminado(bool cerrado);
    // In network mode: another workstation registered in the company is
    // shown the clerk ("ATENCION !!!") and stops the closing.
    bool hayOtroEquipo();
    bool m_corriendo = false;

private:
    double m_valorUF = 0, m_valorUTM = 0;
    bool m_activada = false;
    QTimer *m_parpadeo = nullptr;
};

// The closing of every company at its own working month, company by company
// with the single closing's rules; companies that cannot be closed are listed
// first and the clerk may close the rest.
class TFrmCierreGeneral : public TFrmCierre {
    Q_OBJECT
public:
    explicit TFrmCierreGeneral(QWidget *parent = nullptr);
    QLabel *Label3 = nullptr, *Label4 = nullptr;

public slots:
    void btnaceptarGeneralClick();
};
