#pragma once
// The month picker: one of the twelve months, or 0 when cancelled.

#include <QDialog>

class QComboBox;
class QPushButton;

class TFrm_Pide_Mes : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Pide_Mes(QWidget *parent = nullptr);

    // Month 1-12 to start on; 0 or less starts with no month chosen.
    void fijaMesInicial(int mes);
    // 0 unless accepted, else the chosen month 1-12 (0 when none is chosen).
    int mesElegido() const;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void FormActivate();

    QComboBox *m_meses = nullptr;
    int m_mesInicial = 0;
};

// Asks for a month, starting on mesInicial when it is above 0.
int PideMes(int mesInicial, QWidget *parent = nullptr);
