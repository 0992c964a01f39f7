#pragma once
// The explanation windows of the parameter screen: a note whose caption,
// text and size the caller gives, and the summary of the unemployment
// insurance law.

#include <QDialog>

class QLabel;
class QTextEdit;

class TFrmAyudaParametros : public QDialog {
    Q_OBJECT
public:
    TFrmAyudaParametros(const QString &titulo, const QString &texto, int alto, int ancho, QWidget *parent = nullptr);
    QLabel *Label1 = nullptr;
};

// The texts of the two notes the parameter screen shows.
QString TextoAyudaIndicadores();
QString TextoAyudaLeyesSociales();

class TFrmInfoSegdesempleo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInfoSegdesempleo(QWidget *parent = nullptr);
    QTextEdit *RichEdit1 = nullptr;
};
