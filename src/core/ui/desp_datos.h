#pragma once
// The code-list picker: the opener fills it with lines "CC name" and reads
// the chosen line from the picker itself once it closed, so no answer of one
// picker is left for another opener to find.

#include <QDialog>

class QListWidget;

class TFrmDespDatos : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDespDatos(QWidget *parent = nullptr);

    QListWidget *ListBox1 = nullptr;

    // `DatoElegido`: the line chosen with "Aceptar" (or a double click);
    // empty when none was.
    const QString &elegido() const { return m_elegido; }

    void BitBtn1Click();   // Aceptar, also a double click on the list
    void BitBtn2Click();   // Cancelar

private:
    void FormCreate();

    QString m_elegido;
};
