#pragma once
// "Calcula Sueldo Bruto": the base salary for a wanted net pay, handed to
// the employee editor's salary field.

#include "masterdata/sueldo_bruto.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class TFrmCalSueldoBruto : public QDialog {
    Q_OBJECT
public:
    // tasaSeguro: the editor's insurance-rate text.
    TFrmCalSueldoBruto(const QString &tasaSeguro, QWidget *parent = nullptr);

    // Receives the salary of "Traspasar a Sueldo Base del Empleado".
    std::function<void(long long)> traspasa;

public slots:
    void FormActivate();
    void DBLookupComboBox1Click();
    void ChBxSeguroClick();
    void ChBxGratificaClick();
    void CuEdLiquidoExit();
    void SpeedButton2Click();

protected:
    bool event(QEvent *e) override;

private:
    std::optional<nomina::DatosMes> m_mes;
    sueldo_bruto::ModeloSueldoBruto m_modelo;
    QString m_tasaSeguro;
    // The salary last shown, handed over as computed rather than read back
    // from its text.
    long long m_sueldoBruto = 0;
    QLineEdit *m_liquido, *m_bruto, *m_impuesto;
    QComboBox *m_afp;
    QLabel *m_tasaAfp, *m_lblSeguro, *m_lblGratificacion;
    QCheckBox *m_seguro, *m_gratificacion;
    QWidget *m_grupoGratificacion;
};
