/*
 * Builds a dialog with one page per Pagina, each a bold title over a word-wrapped text, stacked so
 * that only one shows at a time. Only the first page's text sits in a scroll area, which the timer
 * moves down one step per tick and sends back to the top after the end. The timer starts in the
 * constructor with pasoInicial; checking the box stops it, and clearing it restarts it with
 * pasoReanudado. Siguiente and Anterior move one page through muestraPagina, which enables each
 * button only while there is a page in its direction, and done stops the timer before the dialog
 * closes.
 */
#include "core/ui/ayuda_paginada.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

VentanaAyudaPaginada::VentanaAyudaPaginada(const QString &caption, const QList<Pagina> &paginas, int pasoInicial,
                                           int pasoReanudado, QWidget *parent)
    : QDialog(parent), m_timer(new QTimer(this)), m_pasoReanudado(pasoReanudado)
{
    setWindowTitle(caption);
    m_paginas = new QStackedWidget(this);
    m_paginas->setObjectName(QStringLiteral("Paginas"));
    for (int i = 0; i < paginas.size(); ++i) {
        auto *w = new QWidget(m_paginas);
        auto *v = new QVBoxLayout(w);
        auto *titulo = new QLabel(paginas[i].titulo, w);
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        v->addWidget(titulo);
        auto *texto = new QLabel(paginas[i].texto, w);
        texto->setWordWrap(true);
        // Object names count pages from 1: the third page's text is "TextoPagina3".
        texto->setObjectName(QStringLiteral("TextoPagina%1").arg(i + 1));
        // Only the first page scrolls; with an empty list of pages m_scroll stays null and
        // avanzaTexto does nothing.
        if (i == 0) {
            m_scroll = new QScrollArea(w);
            m_scroll->setObjectName(QStringLiteral("TextoDesplazable"));
            m_scroll->setWidgetResizable(true);
            m_scroll->setWidget(texto);
            v->addWidget(m_scroll, 1);
        } else {
            v->addWidget(texto, 1);
        }
        m_paginas->addWidget(w);
    }
    m_detener = new QCheckBox(QStringLiteral("&Detener texto"), this);
    m_detener->setObjectName(QStringLiteral("ChkDetener"));
    m_anterior = new QPushButton(QStringLiteral("<< &Anterior"), this);
    m_anterior->setObjectName(QStringLiteral("BtnAnterior"));
    m_siguiente = new QPushButton(QStringLiteral("S&iguiente >>"), this); // Alt+S is "&Salir"'s
    m_siguiente->setObjectName(QStringLiteral("BtnSiguiente"));
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("BtnSalir"));

    auto *botones = new QHBoxLayout;
    botones->addWidget(m_detener);
    botones->addStretch();
    botones->addWidget(m_anterior);
    botones->addWidget(m_siguiente);
    botones->addWidget(salir);
    auto *v = new QVBoxLayout(this);
    v->addWidget(m_paginas, 1);
    v->addLayout(botones);
    resize(560, 400);

    connect(m_detener, &QCheckBox::toggled, this, &VentanaAyudaPaginada::DetenerClick);
    connect(m_anterior, &QPushButton::clicked, this, &VentanaAyudaPaginada::Anterior);
    connect(m_siguiente, &QPushButton::clicked, this, &VentanaAyudaPaginada::Siguiente);
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_timer, &QTimer::timeout, this, &VentanaAyudaPaginada::avanzaTexto);
    // The timer runs from construction, before the window shows, every pasoInicial milliseconds.
    m_timer->start(pasoInicial);
    muestraPagina(0);
}

int VentanaAyudaPaginada::pagina() const { return m_paginas->currentIndex(); }

void VentanaAyudaPaginada::muestraPagina(int i)
{
    m_paginas->setCurrentIndex(i);
    m_anterior->setEnabled(i > 0);
    // With three pages, index 2 disables "Siguiente" and index 0 disables "Anterior"; with one
    // page both stay disabled.
    m_siguiente->setEnabled(i < m_paginas->count() - 1);
}

void VentanaAyudaPaginada::Siguiente()
{
    // The bounds are checked again because the slots are public and can be called while the button
    // is disabled.
    if (pagina() < m_paginas->count() - 1)
        muestraPagina(pagina() + 1);
}

void VentanaAyudaPaginada::Anterior()
{
    if (pagina() > 0)
        muestraPagina(pagina() - 1);
}

void VentanaAyudaPaginada::DetenerClick(bool detener)
{
    if (detener) {
        m_timer->stop();
        m_detener->setText(QStringLiteral("&Reanudar texto"));
    } else {
        // Resuming uses pasoReanudado, not the starting step.
        m_timer->start(m_pasoReanudado);
        m_detener->setText(QStringLiteral("&Detener texto"));
    }
}

void VentanaAyudaPaginada::avanzaTexto()
{
    if (!m_scroll)
        return;
    QScrollBar *barra = m_scroll->verticalScrollBar();
    // One unit per tick, and back to 0 once at the maximum; a text that fits has a maximum of 0,
    // so it stays at the top.
    barra->setValue(barra->value() >= barra->maximum() ? 0 : barra->value() + 1);
}

void VentanaAyudaPaginada::done(int r)
{
    // Accept, reject and Escape all close through done, so the timer never ticks on a closed
    // dialog.
    m_timer->stop();
    QDialog::done(r);
}
