#pragma once
// The wait window: a meter that report screens fill while they prepare.

#include <QWidget>
#include <functional>
#include <memory>

class QProgressBar;

class TFrm_Status : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_Status(QWidget *parent = nullptr);

    QProgressBar *ovcStatusBar = nullptr;
};

// A report's wait window as the report screens use it: captioned "Espere un
// momento por favor...", shown by `muestra` or by the first `avanza`, its
// meter moved as the report is built, closed when it goes out of scope.
class EsperaReporte {
public:
    explicit EsperaReporte(QWidget *padre = nullptr);
    ~EsperaReporte();
    EsperaReporte(const EsperaReporte &) = delete;
    EsperaReporte &operator=(const EsperaReporte &) = delete;

    void muestra();
    // Sets the meter to `porcentaje` and lets the window repaint (input
    // waits: the clerk cannot start anything else meanwhile).
    void avanza(int porcentaje);
    // `avanza` as the progress callback the report builders take.
    std::function<void(int)> avance();

private:
    QWidget *m_padre;
    std::unique_ptr<TFrm_Status> m_ventana;
};
