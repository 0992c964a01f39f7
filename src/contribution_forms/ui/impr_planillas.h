#pragma once
// `TFrmImprPlanillas`: the pension-fund (Tag 1) or health-insurer (Tag 2)
// form picker. It stays open so that the forms of several institutions can
// be produced one after another; each form opens in the shared preview.

#include "contribution_forms/carga_planillas.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TFrmImprPlanillas : public QDialog {
    Q_OBJECT
public:
    TFrmImprPlanillas(int tag, QWidget *parent = nullptr);
    ~TFrmImprPlanillas() override;

    int Tag = 1;

public slots:
    void BtnAceptarClick();

protected:
    void done(int r) override;

private:
    void FormShow();
    bool esAfp() const { return Tag == 1; }

    QLabel *Label29 = nullptr;
    QCheckBox *ChBxNoPago = nullptr;
    QCheckBox *ChBxMosTrar = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *m_mesActual = nullptr;
    QRadioButton *m_mesSiguiente = nullptr;
    QTableWidget *DBGrid2 = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *btncancelar = nullptr;
    std::unique_ptr<planillas::MesCargado> m_mes;
};
