#pragma once
// The code-list picker: the opener fills it with lines "CC name" and reads
// the chosen line from `DatoElegido`.

#include <QDialog>

class QListWidget;

class TFrmDespDatos : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDespDatos(QWidget *parent = nullptr);

    QListWidget *ListBox1 = nullptr;

    void BitBtn1Click();   // Aceptar, also a double click on the list
    void BitBtn2Click();   // Cancelar

private:
    void FormCreate();
};
