#include "core/ui/tacceso_form.h"
#include "platform/widgets/ventanas.h"
#include "platform/widgets/enter_como_tab.h"

#include "core/estado.h"
#include "core/mensajes.h"
#include "core/usuarios.h"
#include "platform/db/consulta.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Typed text is upper case, as the stored names and passwords are.
void mayusculas(QLineEdit *e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

} // namespace

TAccesoForm::TAccesoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AccesoForm"));
    setWindowTitle(QStringLiteral("Acceso al sistema..."));
    m_usuario = new QLineEdit(this);
    m_usuario->setObjectName(QStringLiteral("EdUsuario"));
    m_usuario->setMaxLength(usuarios::LargoNombre);
    mayusculas(m_usuario);
    m_clave = new QLineEdit(this);
    m_clave->setObjectName(QStringLiteral("EdClave"));
    m_clave->setMaxLength(usuarios::LargoClave);
    m_clave->setEchoMode(QLineEdit::Password);
    // The last thing typed is the password: Enter there logs in at once
    // (through the default "&Aceptar") instead of stopping on the button
    // first; Enter in the name still moves on to the password.
    m_clave->setProperty(PropiedadEnterPropio, true);
    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    m_aceptar->setDefault(true);
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("BtnCancelar"));

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Usuario"), m_usuario);
    campos->addRow(QStringLiteral("Clave"), m_clave);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(m_aceptar);
    botones->addWidget(m_cancelar);
    auto *v = new QVBoxLayout(this);
    v->addLayout(campos);
    v->addLayout(botones);

    connect(m_aceptar, &QPushButton::clicked, this, &TAccesoForm::BtnAceptarClick);
    connect(m_cancelar, &QPushButton::clicked, this, &TAccesoForm::BtnCancelarClick);
    m_usuario->setFocus();
    AnchoParaTitulo(this);
}

void TAccesoForm::BtnAceptarClick()
{
    m_aceptar->setEnabled(false);
    m_cancelar->setEnabled(false);
    std::optional<usuarios::Usuario> u;
    try {
        u = usuarios::ValidaAcceso(m_usuario->text(), m_clave->text().trimmed());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    m_aceptar->setEnabled(true);
    m_cancelar->setEnabled(true);
    if (!u) {
        MensajeConTitulo(windowTitle(), QStringLiteral("Usuario inexistente"), TipoMensaje::Informacion);
        m_clave->clear();
        m_clave->setFocus();
        return;
    }
    // The user's name is its key for the rights; the password is not kept.
    estado::ClaveUsuario = u->nombre;
    estado::NombreUsuario = u->nombre;
    estado::NivelUsuario = u->nivel;
    estado::AccesoPermitido = true;
    try {
        estado::NumeroSesion = usuarios::AbreRegistroLogin(u->nombre);
    } catch (const db::ErrorBaseDatos &e) {
        // The login stands even when its log row cannot be written.
        MensajeError(e.texto);
    }
    m_clave->clear();
    accept();
}

void TAccesoForm::BtnCancelarClick() { reject(); }

void TAccesoForm::reject()
{
    estado::AccesoPermitido = false;
    QDialog::reject();
}
