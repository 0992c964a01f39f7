#pragma once
// Drives a chain of modal windows headless: each step waits until a window
// of the given class is the active modal one and then acts on it (fill,
// click). An action that opens another modal window blocks inside it, so
// every action runs from its own queued call and the script keeps watching.
// A window that never comes is rejected after a while, so a broken chain
// fails the test instead of hanging it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

class GuionModal : public QObject {
public:
    using Accion = std::function<void(QWidget *ventana)>;

    GuionModal();
    GuionModal &cuando(const QString &clase, Accion accion);

    bool completo() const { return m_siguiente == m_pasos.size(); }
    // The classes of the windows acted on, in order.
    QStringList vistas;
    // What went wrong: a window that was not expected, or a step that never came.
    QString falla;

private:
    struct Paso {
        QString clase;
        Accion accion;
    };
    void revisa();

    QList<Paso> m_pasos;
    qsizetype m_siguiente = 0;
    bool m_pendiente = false;
    int m_esperas = 0;
    QTimer m_reloj;
};
