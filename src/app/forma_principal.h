#pragma once

#include "core/inicio.h"
#include "core/ventana_principal.h"
#include "platform/db/consulta.h"

#include <QMainWindow>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolBar;

// The main window: lives for the whole run; every piece of work starts from
// its menus and tool bar.
class TFormaPrincipal : public QMainWindow, public VentanaPrincipal {
    Q_OBJECT
public:
    explicit TFormaPrincipal(QWidget *parent = nullptr);
    ~TFormaPrincipal() override;

    void CargaEmpresaActiva() override;
    void CargaEmpresaActivada() override;
    void MuestraMes(const QString &NombreMes, const QString &Ano) override;
    void MuestraEstado(const QString &texto) override;
    QString TextoEstado() const override;

    // Runs the steps of the first showing and of an activation; public so
    // that tests drive them without a window manager.
    void FormShow();
    void FormActivate();
    // Whether the window still shows what the company records of a month
    // open for changes (the month, and "&Volver al Mes Actual" with the
    // period controls off, or none); when not, the company is loaded again,
    // which says what changed, and false.
    bool RevisaMesReabierto();

    QToolBar *barraHerramientas() const { return m_barra; }
    QPushButton *botonMes() const { return m_lblMes; }
    QLabel *panelEstado(int i) const { return i == 0 ? m_estado0 : m_estado1; }

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void FormCreate();
    void PasosCreacion();
    void construyeVentana();
    void muestraGuia(bool visible);
    void VerificaConfigRegional();
    void FormClose();
    // Shows a failure of loading or activating the company; see m_reemplazoDicho.
    void diceFalla(const db::ErrorBaseDatos &e);
    // A company loaded anew (the start, an activation): its reopened month
    // that no run owns is offered to this one.
    void retomaVuelta();
    // The month button, the month's closing as the load read it.
    void muestraMes(const QString &NombreMes, const QString &Ano, bool cerrado);

    QToolBar *m_barra = nullptr;
    QPushButton *m_lblMes = nullptr;
    QFrame *m_guia = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_paraRed = nullptr;
    QLabel *m_lbRed2 = nullptr;
    QLabel *m_usuariosConectados = nullptr;
    QComboBox *m_cmbUsuarios = nullptr;
    QPushButton *m_refrescar = nullptr;
    QLabel *m_lblEmpresa = nullptr;
    QCheckBox *m_quitarTexto = nullptr;
    QLabel *m_estado0 = nullptr;
    QLabel *m_estado1 = nullptr;
    bool m_mostrada = false;
    bool m_cerrada = false;
    bool m_enActivacion = false;
    // The reminder and the company list of a start without an active company.
    bool m_empresaPedida = false;
    // The damaged databases last named, said again only when they change.
    QStringList m_basesNombradas;
    // The company whose files another workstation replaced or deleted under
    // this run, once said: every box that closes activates this window
    // again, and saying it at each activation would keep the clerk from the
    // "Activar Empresa" and "Salir" it asks for. Said again only after the
    // company's files were used again.
    QString m_reemplazoDicho;
    // The words of damaged data last said, for the same reason.
    QString m_danoDicho;
    // The company last loaded, and what its load read of its Empresa.cfg
    // (`m_cargada`, for the start's first activation: the start reads that
    // file once; a later activation reads it again).
    QString m_empresaCargada;
    inicio::EmpresaCargada m_cargada;
    // A load made because the window no longer showed what the company
    // records of a month open for changes (RevisaMesReabierto).
    bool m_revisandoReapertura = false;
};
