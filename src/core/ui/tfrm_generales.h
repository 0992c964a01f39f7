#pragma once
// Network parameters of this workstation: where the shared installation
// lies, the workstation's folder for temporary files, and how often the
// list of connected workstations is refreshed. Changed locations apply at
// the next start of the program.

#include <QDialog>
#include <functional>

class CambiosPendientes;
class QLineEdit;
class QPushButton;

class TFrmGenerales : public QDialog {
    Q_OBJECT
public:
    // Preset: "*" shows the stored location; any other text replaces it.
    // AjustaRefresco receives the stored interval in seconds (0 stops the
    // refresh) when the dialog opens in network mode.
    explicit TFrmGenerales(QWidget *parent = nullptr, const QString &Preset = QStringLiteral("*"),
                           std::function<void(int)> AjustaRefresco = {});

    QLineEdit *servidor() const { return m_servidor; }
    QLineEdit *paso() const { return m_paso; }
    QLineEdit *intervalo() const { return m_intervalo; }
    // How the finder window searches and is run (tests give their folders
    // and answer it without a loop).
    void fijaBuscador(std::function<QStringList()> buscador) { m_buscador = std::move(buscador); }
    void fijaEjecutorBusqueda(std::function<void(QDialog &)> ejecutor) { m_ejecutorBusqueda = std::move(ejecutor); }

public slots:
    void BtnAceptarClick();
    void BtnDetectarClick();
    void BtnExaminarClick();
    void BtnCarpetaClick();
    void BtnAyudaClick();
    // Asks before leaving unsaved changes.
    void reject() override;

private:
    QString m_preset;
    QString m_servidorOriginal;
    QString m_pasoOriginal;
    QLineEdit *m_servidor;
    QLineEdit *m_paso;
    QLineEdit *m_intervalo;
    QPushButton *m_examinar;
    QPushButton *m_aceptar;
    std::function<QStringList()> m_buscador;
    std::function<void(QDialog &)> m_ejecutorBusqueda;
    CambiosPendientes *m_cambios = nullptr;
};
