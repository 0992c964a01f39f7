#pragma once
// The employee's record sheet over the editor: free notes, saved into the
// month's row and printed with the editor's data as shown.

#include "masterdata/hoja_vida.h"

#include <QDialog>
#include <functional>

class CambiosPendientes;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TFrmHojaVida : public QDialog {
    Q_OBJECT
public:
    // datos: the editor's nine texts at the moment of printing.
    TFrmHojaVida(const QString &rut, std::function<personal::DatosHojaVida()> datos, QWidget *parent = nullptr);

    QPlainTextEdit *memo() const { return m_memo; }

public slots:
    void SpeedButton1Click();
    void SpeedButton3Click();
    // Asks before leaving unsaved notes.
    void reject() override;

private:
    CambiosPendientes *m_cambios = nullptr;
    QString m_rut;
    std::function<personal::DatosHojaVida()> m_datos;
    QPlainTextEdit *m_memo;
    // The notes as read or last saved here: a save writes only over them.
    FilaLeida m_leida;
    QCheckBox *m_foto;
    QPushButton *m_grabar = nullptr;
};
