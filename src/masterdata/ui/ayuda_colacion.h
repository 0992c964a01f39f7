#pragma once
// "Ayuda para Colación y Movilización": the help text of the editor's
// allowances group, scrolling in a cycle while it is open.

#include <QDialog>

class QLabel;
class QTimer;

class TFrmAyudaColMov : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAyudaColMov(QWidget *parent = nullptr);

    static const QStringList &Lineas();
    // One step every 85 milliseconds.
    void iniciaDesplazamiento();
    void detieneDesplazamiento();
    bool desplazando() const;
    QTimer *temporizador() const { return m_timer; }

private:
    void paso();
    QWidget *m_marco;
    QLabel *m_texto;
    QTimer *m_timer;
    int m_desplazamiento = 0;
};
