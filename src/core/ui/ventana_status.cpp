/*
 * Shows a small wait window with a percentage meter while long work runs on the GUI thread.
 * EsperaReporte owns the window: it creates it on the first muestra or avanza, pumps events after
 * each change so it paints, and closes it in its destructor.
 */
#include "core/ui/ventana_status.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

TFrm_Status::TFrm_Status(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Frm_Status"));
    setWindowTitle(QStringLiteral("Actualizando tablas del sistema, por favor espere..."));
    ovcStatusBar = new QProgressBar(this);
    ovcStatusBar->setObjectName(QStringLiteral("ovcStatusBar"));
    ovcStatusBar->setOrientation(Qt::Horizontal);
    ovcStatusBar->setRange(0, 100);
    ovcStatusBar->setValue(0);
    ovcStatusBar->setTextVisible(true);
    ovcStatusBar->setStyleSheet(QStringLiteral("QProgressBar { background: palette(base); }"
                                               " QProgressBar::chunk { background: lime; }"));
    auto *disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(ovcStatusBar);
    resize(400, 40);
}

EsperaReporte::EsperaReporte(QWidget *padre) : m_padre(padre) {}

EsperaReporte::~EsperaReporte()
{
    if (m_ventana)
        m_ventana->close();
}

void EsperaReporte::muestra()
{
    if (m_ventana)
        return;
    // Only one window per EsperaReporte: a second muestra returns at the check above.
    m_ventana = std::make_unique<TFrm_Status>(m_padre);
    m_ventana->setWindowTitle(QStringLiteral("Espere un momento por favor..."));
    m_ventana->show();
    // Excluding user input lets the window paint without handling clicks or keys that arrive
    // meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void EsperaReporte::avanza(int porcentaje)
{
    // A first avanza shows the window itself, so callers need not call muestra first.
    muestra();
    m_ventana->ovcStatusBar->setValue(porcentaje);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::function<void(int)> EsperaReporte::avance()
{
    // The lambda holds `this`, so it must not be called after this EsperaReporte is destroyed.
    return [this](int porcentaje) { avanza(porcentaje); };
}
