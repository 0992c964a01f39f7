/*
 * A frameless, always-on-top start-up window showing a centred message and a progress bar that
 * stays hidden until a step asks for it. The window grows and shrinks by the bar's height as the
 * bar is shown or hidden. `avanza` repaints at once and runs pending non-input events, so each
 * step shows while start-up work holds the event loop. `actual` finds the visible instance among
 * the top-level widgets, so code without a pointer to it can still reach it.
 */
#include "app/splash.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TDlgSplash::TDlgSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("DlgSplash"));
    // Closing the window frees it, so no pointer to it may be used after `close()`.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *l = new QVBoxLayout(this);
    m_texto = new QLabel(QStringLiteral("Inicializando el sistema, por favor espere un momento..."), this);
    m_texto->setObjectName(QStringLiteral("LbTexto"));
    m_texto->setAlignment(Qt::AlignCenter);
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("Barra"));
    m_barra->setRange(0, 100);
    m_barra->hide();
    l->addWidget(m_texto);
    l->addWidget(m_barra);
    resize(506, 56);
    if (QScreen *s = screen())
        move(s->geometry().center() - rect().center());
}

void TDlgSplash::ocultaBarra()
{
    // Only a visible bar adds to the window's height, so hiding a bar that is already hidden
    // leaves the window's size unchanged.
    const int alto = m_barra->isVisible() ? m_barra->height() : 0;
    m_barra->hide();
    resize(width(), height() - alto);
}

void TDlgSplash::muestraBarra(int maximo)
{
    m_barra->setRange(0, maximo);
    m_barra->setValue(0);
    if (m_barra->isVisible())
        return;
    const int alto = m_barra->sizeHint().height();
    resize(width(), height() + alto + 5);
    m_barra->show();
}

void TDlgSplash::avanza(const QString &texto, int valor)
{
    m_texto->setText(texto);
    m_barra->setValue(valor);
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TDlgSplash *TDlgSplash::actual()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<TDlgSplash *>(w); s && s->isVisible())
            return s;
    return nullptr;
}
