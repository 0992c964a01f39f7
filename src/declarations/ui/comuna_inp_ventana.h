#pragma once
// `TFrmIngComuna` ("Ingreso de Comuna"): the commune of the company that the
// INP declaration needs, chosen from the "Comuna INP" code list. Cancel is
// offered so that an empty or wrong list never traps the clerk: it stops
// the build and leaves the table as it was.

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class TFrmIngComuna : public QDialog {
    Q_OBJECT
public:
    // `editaLista` opens the code-list editor on "Comuna INP"; the list is
    // read again when it closes.
    explicit TFrmIngComuna(QWidget *parent = nullptr, std::function<void()> editaLista = {});

    QLabel *Label1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // &Aceptar
    QPushButton *BitBtn2 = nullptr;   // &Cancelar

    void BitBtn1Click();
    void SpeedButton1Click();
    void CargaLista();

private:
    std::function<void()> m_editaLista;
};
