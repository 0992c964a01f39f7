/*
 * Connects a main window's network controls to the workstation register: the combo of connected
 * workstations, the label with their count, the label with the chosen one's company, and an
 * optional refresh button. RefrescaUsuariosRed sets or stops the timer from this workstation's
 * interval, refreshes the register and refills the combo, keeping the previous choice;
 * Cmb_UsuariosClick then writes the chosen workstation's company. Timer ticks, the button and a
 * double click on the count label all refresh. Any of the controls may be null, and each use
 * checks for it.
 */
#include "core/ui/barra_red.h"

#include "core/mensajes.h"
#include "core/usuarios_red.h"
#include "platform/db/consulta.h"
#include "platform/os/equipo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {
const QString kHint = QStringLiteral("<Doble click>=Actualizar usuarios...");
}

BarraRed::BarraRed(QComboBox *Cmb_Usuarios, QLabel *Lb_Red2, QLabel *Lb_Empresa_Net, QAbstractButton *Refrescar,
                   QObject *parent)
    : QObject(parent), m_cmb(Cmb_Usuarios), m_lbRed2(Lb_Red2), m_lbEmpresa(Lb_Empresa_Net), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("Tmr_Refresco"));
    connect(m_timer, &QTimer::timeout, this, &BarraRed::Tmr_RefrescoTimer);
    if (m_cmb) {
        m_cmb->setEditable(false);
        m_cmb->installEventFilter(this);
        connect(m_cmb, &QComboBox::activated, this, &BarraRed::Cmb_UsuariosClick);
        // currentTextChanged also fires for changes made in code; the refill in
        // RefrescaUsuariosRed blocks signals so it does not trigger a lookup halfway through.
        connect(m_cmb, &QComboBox::currentTextChanged, this, &BarraRed::Cmb_UsuariosClick);
    }
    if (m_lbRed2) {
        m_lbRed2->setToolTip(kHint);
        m_lbRed2->installEventFilter(this);
    }
    // Only a label left empty gets the default caption.
    if (m_lbEmpresa && m_lbEmpresa->text().isEmpty())
        m_lbEmpresa->setText(QStringLiteral("Empresa:"));
    if (Refrescar) {
        Refrescar->setToolTip(kHint);
        connect(Refrescar, &QAbstractButton::clicked, this, [this] {
            RefrescaUsuariosRed();
            Cmb_UsuariosClick();
        });
    }
}

QString BarraRed::TextoAyuda()
{
    return kHint;
}

void BarraRed::RefrescaUsuariosRed(bool Avisar)
{
    try {
        // Seconds per workstation name: 30 gives 30000 ms; zero or less stops the automatic
        // refresh.
        const int segundos = red::IntervaloRefresco(NombreEquipo());
        if (segundos > 0) {
            m_timer->setInterval(segundos * 1000);
            m_timer->start();
        } else {
            m_timer->stop();
        }
        // The timer is set before the register is read, so a read that fails here is tried again
        // at the next tick.
        const red::UsuariosConectados u = red::RefrescaRegistro();
        if (m_lbRed2)
            m_lbRed2->setText(u.texto);
        if (m_cmb) {
            const QString elegido = m_cmb->currentText();
            const QSignalBlocker bloqueo(m_cmb);
            m_cmb->clear();
            m_cmb->addItems(u.nombres);
            // A previous choice no longer listed gives -1, leaving the combo with no selection.
            m_cmb->setCurrentIndex(int(u.nombres.indexOf(elegido)));
        }
    } catch (const db::ErrorBaseDatos &e) {
        // Avisar is false only for timer ticks, so errors never pop up unasked.
        if (Avisar)
            MensajeError(e.texto);
    } catch (const equipo::ErrorEquipo &e) {
        if (Avisar)
            MensajeError(e.texto);
    }
}

void BarraRed::Cmb_UsuariosClick()
{
    // An empty current text means no workstation is chosen, so there is nothing to look up.
    if (!m_cmb || !m_lbEmpresa || m_cmb->currentText().isEmpty())
        return;
    try {
        m_lbEmpresa->setText(red::TextoEmpresaDe(m_cmb->currentText()));
    } catch (const db::ErrorBaseDatos &) {
        // The register is being written by another workstation; the next
        // refresh shows it.
    }
}

void BarraRed::Tmr_RefrescoTimer()
{
    // A refresh that fails now is tried again at the next tick, silently.
    RefrescaUsuariosRed(false);
    Cmb_UsuariosClick();
}

bool BarraRed::eventFilter(QObject *objeto, QEvent *evento)
{
    // The list is for the mouse only: typed keys would jump through it.
    if (objeto == m_cmb && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // Tab and Backtab pass so the focus can leave; every other key is swallowed.
        return tecla != Qt::Key_Tab && tecla != Qt::Key_Backtab;
    }
    if (objeto == m_lbRed2 && evento->type() == QEvent::MouseButtonDblClick) {
        RefrescaUsuariosRed();
        return true;
    }
    return QObject::eventFilter(objeto, evento);
}
