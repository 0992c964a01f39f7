#pragma once

#include <QWidget>

class QProgressBar;

// Shown while the program starts; closed at the end of the main window's creation.
class TDlgSplash : public QWidget {
    Q_OBJECT
public:
    TDlgSplash();
    QProgressBar *barra() const { return m_barra; }
    void ocultaBarra();

private:
    QProgressBar *m_barra;
};
