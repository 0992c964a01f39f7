#pragma once
// E-mail handed to the desktop's mail client (xdg-email): subject, body and
// attachments, no recipient; the user addresses and sends it there.
//
// The attachments are copied first into a private folder of their own
// (readable by the user only) that outlives the call, because the mail
// client reads them after the hand-off; the caller may delete its own files
// at once. Folders of earlier hand-offs are removed after a day.

#include <QString>
#include <QStringList>

namespace correo {

struct Correo {
    QString asunto;
    QString cuerpo;
    QStringList adjuntos;
};

// False when the desktop has no mail client set up, it refused the message
// or an attachment could not be copied. For a copy that failed, or no
// private folder could be made for the copies, `falla`
// gets the plain words of why (which file, a full disk ...), for the screen
// to show instead of its "not set up for e-mail" message; it stays empty
// otherwise.
bool EnviaCorreo(const Correo &correo, QString *falla = nullptr);

// The program that takes the message ("xdg-email"); tests put a stand-in.
void fijaProgramaCorreo(const QString &programa);
QString programaCorreo();

}  // namespace correo
