#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// Shown while the program starts; closed at the end of the main window's creation.
class TDlgSplash : public QWidget {
    Q_OBJECT
public:
    TDlgSplash();
    QProgressBar *barra() const { return m_barra; }
    QLabel *texto() const { return m_texto; }
    void ocultaBarra();
    // The bar of a start-up step (0 to `maximo`), under the text: the
    // window grows by its height and 5 pixels.
    void muestraBarra(int maximo);
    // The step's text and the bar's position, painted at once.
    void avanza(const QString &texto, int valor);

    // The splash of this start, while it shows; null otherwise.
    static TDlgSplash *actual();

private:
    QLabel *m_texto;
    QProgressBar *m_barra;
};
