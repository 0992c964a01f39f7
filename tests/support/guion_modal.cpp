/*
 * Runs a modal-window script from a timer that polls every 10 ms for the active modal widget and
 * compares its class with the next step's class. A match queues that step's action on the window
 * and advances the script. A mismatch counts polls until the window is rejected or closed and the
 * first fault is recorded.
 */
#include "support/guion_modal.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

GuionModal::GuionModal()
{
    connect(&m_reloj, &QTimer::timeout, this, &GuionModal::revisa);
    m_reloj.start(10);
}

GuionModal &GuionModal::cuando(const QString &clase, Accion accion)
{
    m_pasos.append({clase, std::move(accion)});
    return *this;
}

void GuionModal::revisa()
{
    QWidget *w = QApplication::activeModalWidget();
    // While an action is queued but not yet run, polls are skipped so the same window is not
    // matched twice.
    if (!w || m_pendiente)
        return;
    const QString clase = QString::fromLatin1(w->metaObject()->className());
    if (m_siguiente < m_pasos.size() && clase == m_pasos[m_siguiente].clase) {
        m_esperas = 0;
        m_pendiente = true;
        const Accion accion = m_pasos[m_siguiente++].accion;
        vistas << clase;
        // The window is the call's context, so Qt drops the call if the window is destroyed first.
        // The pending flag is cleared before the action runs, because the action may block in a
        // nested modal loop while the timer keeps polling.
        QTimer::singleShot(0, w, [this, w, accion] {
            m_pendiente = false;
            accion(w);
        });
        return;
    }
    // About three seconds on a window the script does not expect now.
    if (++m_esperas < 300)
        return;
    m_esperas = 0;
    // Only the first fault is kept; later ones still close their windows.
    if (falla.isEmpty())
        falla = m_siguiente < m_pasos.size()
                    ? QStringLiteral("se esperaba %1 y se abrió %2").arg(m_pasos[m_siguiente].clase, clase)
                    : QStringLiteral("se abrió %1 después del guion").arg(clase);
    // A dialog is rejected so that its exec returns; any other window is closed.
    if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
    else
        w->close();
}
