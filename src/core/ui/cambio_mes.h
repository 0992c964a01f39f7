#pragma once
// The month change: the working month (or, in the year-only form, the year)
// of the active company.

#include <QDialog>

class QComboBox;
class QLabel;
class SpinEntero;

class TFormaPeriodo : public QDialog {
    Q_OBJECT
public:
    explicit TFormaPeriodo(QWidget *parent = nullptr);

    // The year-only form: the month is hidden and follows the year.
    void FijaSoloAno(bool SoloAno);
    bool SoloAno() const { return m_soloAno; }

public slots:
    void BtnAceptarClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool m_soloAno = false;
    SpinEntero *m_ano;
    QLabel *m_rotuloMes;
    QComboBox *m_mes;
};
