/*
 * An application-wide event filter that watches status windows. On a window's first show it
 * records the title and the progress bar's current value, then appends every value change. It
 * marks the window closed on hide or destruction, and resumen renders one line per window.
 */
#include "support/testigo_espera.h"

#include "core/ui/ventana_status.h"

#include <QApplication>
#include <QEvent>
#include <QProgressBar>

TestigoEspera::TestigoEspera()
{
    // A filter on qApp sees the events of every object, so a status window created anywhere is
    // caught.
    qApp->installEventFilter(this);
}

TestigoEspera::~TestigoEspera()
{
    qApp->removeEventFilter(this);
}

bool TestigoEspera::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *ventana = qobject_cast<TFrm_Status *>(objeto);
    if (!ventana)
        return false;
    // Only the first show registers a window; if a hidden window is shown again, it keeps its
    // entry and stays marked closed.
    if (evento->type() == QEvent::Show && !m_indices.contains(ventana)) {
        // The lambdas capture the index rather than a pointer, and vistas is only ever appended
        // to, so the index stays valid.
        const qsizetype i = vistas.size();
        m_indices.insert(ventana, i);
        vistas.append({ventana->windowTitle(), {ventana->ovcStatusBar->value()}, false});
        connect(ventana->ovcStatusBar, &QProgressBar::valueChanged, this, [this, i](int v) { vistas[i].valores << v; });
        connect(ventana, &QObject::destroyed, this, [this, i, ventana] {
            vistas[i].cerrada = true;
            // The entry is dropped on destruction, so a new window at the same address is
            // registered fresh.
            m_indices.remove(ventana);
        });
    } else if (evento->type() == QEvent::Hide && m_indices.contains(ventana)) {
        vistas[m_indices.value(ventana)].cerrada = true;
    }
    // Events are only observed, never consumed.
    return false;
}

QStringList TestigoEspera::resumen() const
{
    QStringList r;
    for (const Vista &v : vistas) {
        QStringList valores;
        for (int x : v.valores)
            valores << QString::number(x);
        // For example, a window shown at 0 that moved to 50 and then 100 before hiding gives
        // "Title [0,50,100] cerrada".
        r << v.titulo + QStringLiteral(" [") + valores.join(QLatin1Char(',')) + QStringLiteral("] ")
                 + (v.cerrada ? QStringLiteral("cerrada") : QStringLiteral("abierta"));
    }
    return r;
}
