#pragma once
// The retirement-date picker of the severance screen.

#include <QDate>
#include <QDialog>

class EditFecha;

class TFrm_Fecha_Retiro : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Fecha_Retiro(QWidget *parent = nullptr);

    // Starts the date on the one proposed (the employee's recorded
    // retirement date), else on today's day number in the working month.
    void FormActivate();
    void setFechaPropuesta(const QDate &fecha) { m_propuesta = fecha; }
    // Keeps the edited date and closes accepted.
    void Btn_AceptarClick();

    // The kept date written "dd/MM/yyyy", or "//" when not accepted.
    QString fechaElegida() const;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    EditFecha *m_fecha = nullptr;
    QDate m_fechaGuardada;
    QDate m_propuesta;
    bool m_activada = false;
};

QString PideFechaRetiro(QWidget *parent = nullptr, const QDate &propuesta = {});
