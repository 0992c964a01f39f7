#include "app/mensajes_ventana.h"

#include "core/mensajes.h"

#include <QApplication>
#include <QMessageBox>

namespace {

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
            return b.exec() == QMessageBox::Ok ? IdOk : IdCancel;
        }
        case TipoMensaje::Pregunta: {
            QMessageBox b(QMessageBox::Information, s.titulo, texto, QMessageBox::Yes | QMessageBox::No, dueno);
            b.setDefaultButton(QMessageBox::No);
            return b.exec() == QMessageBox::Yes ? IdYes : IdNo;
        }
        case TipoMensaje::Error:
            QMessageBox(QMessageBox::Critical, s.titulo, texto, QMessageBox::Ok, dueno).exec();
            return IdOk;
        case TipoMensaje::Aviso:
            QMessageBox(QMessageBox::Warning, s.titulo.isEmpty() ? QApplication::applicationDisplayName() : s.titulo,
                        texto, QMessageBox::Ok, dueno).exec();
            return IdOk;
        case TipoMensaje::Informacion:
        default:
            QMessageBox(QMessageBox::Information, s.titulo, texto, QMessageBox::Ok, dueno).exec();
            return IdOk;
        }
    }
    void beep() override { QApplication::beep(); }
};

} // namespace

void instalaMensajesVentana()
{
    instalaServicioMensajes(std::make_shared<MensajesVentana>());
}
