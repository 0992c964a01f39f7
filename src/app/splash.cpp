#include "app/splash.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TDlgSplash::TDlgSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("DlgSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *l = new QVBoxLayout(this);
    auto *texto = new QLabel(QStringLiteral("Inicializando el sistema, por favor espere un momento..."), this);
    texto->setAlignment(Qt::AlignCenter);
    m_barra = new QProgressBar(this);
    m_barra->setRange(0, 100);
    m_barra->hide();
    l->addWidget(texto);
    l->addWidget(m_barra);
    resize(506, 56);
    if (QScreen *s = screen())
        move(s->geometry().center() - rect().center());
}

void TDlgSplash::ocultaBarra()
{
    const int alto = m_barra->isVisible() ? m_barra->height() : 0;
    m_barra->hide();
    resize(width(), height() - alto);
}
