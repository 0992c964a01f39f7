#include "core/correo_documento.h"

#include "core/mensajes.h"
#include "platform/mail/correo.h"
#include "platform/report/exportaciones.h"

#include <QFile>
#include <QTemporaryDir>

bool EnviaDocumentoPorCorreo(const reporte::DocumentoPreparado &documento, const QString &base, const QString &asunto,
                             bool htmlUnico)
{
    QTemporaryDir dir;
    bool escrito = dir.isValid();
    QStringList adjuntos;
    if (escrito) {
        const QString html = dir.filePath(base + QStringLiteral(".htm"));
        const QString rtf = dir.filePath(base + QStringLiteral(".rtf"));
        if (htmlUnico) {
            escrito = reporte::exportaHtmlUnico(documento, html) && reporte::exportaRtf(documento, rtf);
            if (escrito)
                adjuntos << html << rtf;
        } else {
            const QStringList paginas = reporte::exportaHtml(documento, dir.filePath(base));
            escrito = !paginas.isEmpty() && reporte::exportaRtf(documento, rtf) && QFile::rename(paginas.first(), html);
            if (escrito)
                adjuntos << html << paginas.mid(1) << rtf;
        }
    }
    // The mail client gets copies of its own: the folder goes when this returns.
    if (!escrito || !correo::EnviaCorreo({asunto, QString(), adjuntos})) {
        Mensaje(QStringLiteral("Su Computador no está configurado para el envio de emails"));
        return false;
    }
    return true;
}
