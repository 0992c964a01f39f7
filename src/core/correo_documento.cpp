#include "core/correo_documento.h"

#include "core/mensajes.h"
#include "platform/mail/correo.h"
#include "platform/os/escritura_archivo.h"
#include "platform/report/exportaciones.h"

#include <QFile>
#include <QTemporaryDir>

bool EntregaCorreo(const correo::Correo &c)
{
    QString falla;
    if (correo::EnviaCorreo(c, &falla))
        return true;
    if (!falla.isEmpty())
        MensajeError(falla);
    else
        Mensaje(QStringLiteral("Su Computador no está configurado para el envio de emails"));
    return false;
}

bool EnviaDocumentoPorCorreo(const reporte::DocumentoPreparado &documento, const QString &base, const QString &asunto,
                             bool htmlUnico)
{
    QTemporaryDir dir;
    bool escrito = dir.isValid();
    QStringList adjuntos;
    try {
        if (escrito) {
            const QString html = dir.filePath(base + QStringLiteral(".htm"));
            const QString rtf = dir.filePath(base + QStringLiteral(".rtf"));
            if (htmlUnico) {
                reporte::exportaHtmlUnico(documento, html);
                reporte::exportaRtf(documento, rtf);
                adjuntos << html << rtf;
            } else {
                const QStringList paginas = reporte::exportaHtml(documento, dir.filePath(base));
                reporte::exportaRtf(documento, rtf);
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
