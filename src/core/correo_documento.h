#pragma once
// A prepared document sent by e-mail as its HTML pages and an RTF file: the
// files are written in a private temporary folder (never in the shared data
// folder), the first page renamed `base` + ".htm" (or, with `htmlUnico`,
// every page in that one file), handed to the mail client and removed when
// done.

#include "platform/mail/correo.h"
#include "platform/report/documento_preparado.h"

#include <QString>

// Hands `c` to the mail client; false after the plain words of why an
// attachment could not be copied (a full disk ...), or after "Su Computador
// no está configurado para el envio de emails" when the client refused.
bool EntregaCorreo(const correo::Correo &c);

// False, after "Su Computador no está configurado para el envio de emails"
// when the mail client refused, or after the plain words of why when a file
// could not be written (a full disk ...).
bool EnviaDocumentoPorCorreo(const reporte::DocumentoPreparado &documento, const QString &base, const QString &asunto,
                             bool htmlUnico = false);
