#include "app/mensajes_ventana.h"

#include "core/mensajes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

namespace {

int exec(QMessageBox &b)
{
    AjustaAnchoAlTitulo(b);
    return b.exec();
}

class MensajesVentana : public ServicioMensajes {
public:
    int muestra(const SolicitudMensaje &s) override
    {
        QWidget *dueno = QApplication::activeWindow();
        QString texto = s.texto;
        // The old boxes broke lines with CR; a lone CR does not break a line here.
        texto.replace(QStringLiteral("\n\r"), QStringLiteral("\n")).replace('\r', '\n');
        switch (s.tipo) {
        case TipoMensaje::Confirma: {
            QMessageBox b(QMessageBox::Question, s.titulo, texto, QMessageBox::Ok | QMessageBox::Cancel, dueno);
            b.setDefaultButton(QMessageBox::Cancel);
            b.setEscapeButton(QMessageBox::Cancel);
            return exec(b) == QMessageBox::Ok ? IdOk : IdCancel;
        }
        case TipoMensaje::Pregunta: {
            QMessageBox b(QMessageBox::Information, s.titulo, texto, QMessageBox::Yes | QMessageBox::No, dueno);
            b.setDefaultButton(QMessageBox::No);
            return exec(b) == QMessageBox::Yes ? IdYes : IdNo;
        }
        case TipoMensaje::Error: {
            QMessageBox b(QMessageBox::Critical, s.titulo, texto, QMessageBox::Ok, dueno);
            exec(b);
            return IdOk;
        }
        case TipoMensaje::Aviso: {
            QMessageBox b(QMessageBox::Warning, s.titulo.isEmpty() ? QApplication::applicationDisplayName() : s.titulo,
                          texto, QMessageBox::Ok, dueno);
            exec(b);
            return IdOk;
        }
        case TipoMensaje::Informacion:
        default: {
            QMessageBox b(QMessageBox::Information, s.titulo, texto, QMessageBox::Ok, dueno);
            exec(b);
            return IdOk;
        }
        }
    }
    void beep() override { QApplication::beep(); }
};

} // namespace

QString TituloVisible(const QString &titulo)
{
    const QString sistema = QGuiApplication::applicationDisplayName();
    if (titulo.isEmpty() || titulo.endsWith(sistema))
        return sistema;
    if (sistema.isEmpty())
        return titulo;
    return titulo + QStringLiteral(" \u2014 ") + sistema;
}

void AjustaAnchoAlTitulo(QMessageBox &caja)
{
    // A box is as wide as its text; the window manager then cuts a longer
    // caption ("Atención — S... de Nomarix"). The title bar's font is the
    // desktop's, usually bold and somewhat larger than the box's own, and
    // the bar holds the icon and the window's buttons beside the caption.
    QFont letra = caja.font();
    letra.setBold(true);
    letra.setPointSizeF(letra.pointSizeF() * 1.15);
    const int botonesVentana = 150;
    int ancho = QFontMetrics(letra).horizontalAdvance(TituloVisible(caja.windowTitle())) + botonesVentana;
    if (const QScreen *pantalla = caja.screen())
        ancho = qMin(ancho, pantalla->availableGeometry().width() - 40);
    auto *grilla = qobject_cast<QGridLayout *>(caja.layout());
    if (!grilla)
        return;
    grilla->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grilla->rowCount(), 0, 1,
                    grilla->columnCount());
}

void instalaMensajesVentana()
{
    instalaServicioMensajes(std::make_shared<MensajesVentana>());
}
