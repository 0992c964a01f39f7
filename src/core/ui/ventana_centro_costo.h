#pragma once
// The section picker shown before most reports: all sections or one of them.
// The answer is left in `SigueCentroCosto` and `SeccionElegida`.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TFrmVenCentroCosto : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVenCentroCosto(QWidget *parent = nullptr);

    void RadioGroup1Click();
    void BitBtn1Click();   // Aceptar
    void BitBtn2Click();   // Cancelar

    // Any way out other than "&Aceptar" (Cancelar, Esc, the title-bar close)
    // counts as cancelled, so that a report never runs on an earlier answer.
    void reject() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void FormCreate();

    QGroupBox *m_radioGroup1 = nullptr;
    QRadioButton *m_porSeccion = nullptr;
    QRadioButton *m_todas = nullptr;
    QComboBox *m_seccion = nullptr;
    QPushButton *m_aceptar = nullptr;
    QPushButton *m_cancelar = nullptr;
};
