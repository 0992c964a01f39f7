#pragma once
// The backup and restore screens: the active company's backup, the backup of
// every company (after its explanation), and the restore of a company.

#include "closing/respaldo_empresa.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QPushButton;

// What the backup screens share: the folder, the description, the progress
// and the Cancel that asks before stopping a run.
class VentanaRespaldoBase : public QDialog {
    Q_OBJECT
public:
    explicit VentanaRespaldoBase(QWidget *parent);

    QLineEdit *EdCarpeta = nullptr, *EdDescripcion = nullptr;
    QPushButton *BtnCarpeta = nullptr, *BtnIniciar = nullptr, *BtnCancelar = nullptr, *BtnAyuda = nullptr;
    QLabel *LbProcesando = nullptr;
    QProgressBar *Progreso = nullptr;

    // The folder picker, replaced by tests.
    std::function<QString(QWidget *, const QString &)> eligeCarpeta;

protected:
    void closeEvent(QCloseEvent *e) override;
    void bloquea(bool corriendo);
    // Ends a run: the controls back, the bar full after a success.
    void termina(bool exito);
    respaldo::AvisosRespaldo avisos();
    // Description + "@\" + company name + " [" + RUT + "], " + date and time.
    QString titulo(const QString &nombre, const QString &rut) const;
    // Whether the folder chosen for the archives is there: one that does
    // not exist is made if the clerk says so; a file, or no folder at all,
    // is refused.
    bool carpetaLista(const QString &elegida);
    bool m_corriendo = false;
    bool m_cancelado = false;

private slots:
    void cancelarClick();
};

class TFrmBackUp : public VentanaRespaldoBase {
    Q_OBJECT
public:
    explicit TFrmBackUp(QWidget *parent = nullptr);
    QCheckBox *ChkVolumenes = nullptr;   // 1,400,000-byte volumes, offered on removable media
public slots:
    void BtnIniciarClick();
};

class TFrmBackUpGeneral : public VentanaRespaldoBase {
    Q_OBJECT
public:
    explicit TFrmBackUpGeneral(QWidget *parent = nullptr);
    QLabel *LbEmpresa = nullptr;
public slots:
    void BtnIniciarClick();
};

class TFrmAyudaRespaldo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAyudaRespaldo(QWidget *parent = nullptr);
    QPushButton *BtnAceptar = nullptr, *BtnCancelar = nullptr;
    QWidget *PnlTexto = nullptr;     // the window the text scrolls through
    QLabel *LbTexto = nullptr;
    QTimer *TmrDesplaza = nullptr;   // runs from the dialog's activation
public slots:
    // One step of the scrolling.
    void desplaza();

protected:
    bool event(QEvent *e) override;
};

class TFrmRestore : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRestore(QWidget *parent = nullptr);

    QLineEdit *EdCarpeta = nullptr, *EdEmpresaActiva = nullptr, *EdDescripcion = nullptr;
    QListWidget *LstArchivos = nullptr;
    QPlainTextEdit *MemoEmpresa = nullptr;
    QPushButton *BtnCarpeta = nullptr, *BtnIniciar = nullptr, *BtnCancelar = nullptr, *BtnAyuda = nullptr;
    QLabel *LbProcesando = nullptr;
    QProgressBar *Progreso = nullptr;

    void fijaCarpeta(const QString &carpeta);
    std::function<QString(QWidget *, const QString &)> eligeCarpeta;

public slots:
    void BtnIniciarClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void eligeArchivo();
    QString m_titulo;
    QString m_carpetaListada;
    bool m_corriendo = false;
    bool m_cancelado = false;
};

// The main window's fund and insurer archive: 1 when done, 0 when not (the
// clerk has been told why).
int RespaldoAFPeIsapres(const QString &archivo);
int RecuperacionAFPeIsapres(const QString &archivo);
// The fund and insurer archive the save and open dialogs propose: in the
// folder the company backup proposes (the documents folder), outside the
// data folder.
QString ArchivoAfpIsaprePropuesto();
