/*
 * Exports a prepared document as HTML and RTF into a temporary folder and hands them to the mail
 * client as attachments. EntregaCorreo turns each failure into one message to the clerk.
 */
#include "core/correo_documento.h"

#include "core/mensajes.h"
#include "platform/mail/correo.h"
#include "platform/os/carpeta_temporal.h"
#include "platform/os/escritura_archivo.h"
#include "platform/report/exportaciones.h"

#include <QFile>

bool EntregaCorreo(const correo::Correo &c)
{
    QString falla;
    if (correo::EnviaCorreo(c, &falla))
        return true;
    // A reason reported by correo::EnviaCorreo is shown as an error; an empty reason gets the
    // generic message.
    if (!falla.isEmpty())
        MensajeError(falla);
    else
        Mensaje(QStringLiteral("Su Computador no está configurado para el envio de emails"));
    return false;
}

bool EnviaDocumentoPorCorreo(const reporte::DocumentoPreparado &documento, const QString &base, const QString &asunto,
                             bool htmlUnico)
{
    const os::CarpetaTemporal dir;
    // If the folder cannot be made, its reason is shown and nothing is exported.
    if (!dir.valida()) {
        MensajeError(dir.motivo());
        return false;
    }
    bool escrito = true;
    QStringList adjuntos;
    try {
        {
            const QString html = dir.archivo(base + QStringLiteral(".htm"));
            const QString rtf = dir.archivo(base + QStringLiteral(".rtf"));
            if (htmlUnico) {
                reporte::exportaHtmlUnico(documento, html);
                reporte::exportaRtf(documento, rtf);
                adjuntos << html << rtf;
            } else {
                const QStringList paginas = reporte::exportaHtml(documento, dir.archivo(base));
                reporte::exportaRtf(documento, rtf);
                // No pages, or a failed rename of the first one to base ".htm", leaves escrito
                // false. That leads to the generic message rather than a write error.
                escrito = !paginas.isEmpty() && QFile::rename(paginas.first(), html);
                if (escrito)
                    adjuntos << html << paginas.mid(1) << rtf;
            }
        }
    } catch (const archivo::ErrorEscritura &e) {
        MensajeError(e.texto);
        return false;
    }
    // The mail client gets copies of its own: the folder goes when this returns.
    if (!escrito) {
        Mensaje(QStringLiteral("Su Computador no está configurado para el envio de emails"));
        return false;
    }
    return EntregaCorreo({asunto, QString(), adjuntos});
}
