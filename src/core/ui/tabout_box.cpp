/*
 * Builds the About dialog: an icon, the application's display name in a larger bold font, and a
 * version label that the caller fills through fijaVersion. Two hidden routes, F12 and a mouse
 * release on the icon, both end in MuestraVersionInterna, which shows a fixed internal version
 * text in a message titled like the window.
 */
#include "core/ui/tabout_box.h"

#include "core/mensajes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Acerca de..."));
    m_icono = new QLabel(this);
    m_icono->setObjectName(QStringLiteral("ProgramIcon"));
    // The icon is the style's standard computer icon at 48×48. The filter installed next lets the
    // dialog see clicks on this label, since a QLabel has no click signal of its own.
    m_icono->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    m_icono->installEventFilter(this);
    auto *nombre = new QLabel(QApplication::applicationDisplayName(), this);
    nombre->setObjectName(QStringLiteral("ProductName"));
    QFont f = nombre->font();
    f.setBold(true);
    // The label's font grows by four points, so a 9-point font becomes 13.
    f.setPointSize(f.pointSize() + 4);
    nombre->setFont(f);
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("Version"));
    auto *cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("OKButton"));
    cerrar->setDefault(true);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(m_icono);
    auto *textos = new QVBoxLayout;
    textos->addWidget(nombre);
    textos->addWidget(m_version);
    arriba->addLayout(textos, 1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addWidget(cerrar, 0, Qt::AlignCenter);
}

void TAboutBox::fijaVersion(const QString &version) { m_version->setText(version); }

void TAboutBox::MuestraVersionInterna()
{
    MensajeConTitulo(windowTitle(), QStringLiteral("R3.0"), TipoMensaje::Informacion);
}

void TAboutBox::keyPressEvent(QKeyEvent *e)
{
    // F12 is consumed here. Every other key, Escape and Enter included, goes to QDialog, so those
    // keys still close or accept the dialog.
    if (e->key() == Qt::Key_F12) {
        MuestraVersionInterna();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TAboutBox::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only a release over the icon counts. Returning true stops the label from also handling that
    // release.
    if (objeto == m_icono && evento->type() == QEvent::MouseButtonRelease) {
        MuestraVersionInterna();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
