#pragma once
// The choice of a type for the all-company totals: printed, or opened in
// the spreadsheet program.

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// "Seleccionar".
class TFrmSelHabDesc : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelHabDesc(QWidget *parent = nullptr);

    QComboBox *CmbTipo = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnExcel = nullptr;
    QPushButton *BtnCancelar = nullptr;

    void BtnAceptarClick();
    void BtnExcelClick();
};
