#pragma once
// A prepared document sent by e-mail as its HTML pages and an RTF file: the
// files are written in a private temporary folder (never in the shared data
// folder), the first page renamed `base` + ".htm" (or, with `htmlUnico`,
// every page in that one file), handed to the mail client and removed when
// done.

#include "platform/report/documento_preparado.h"

#include <QString>

// False, after "Su Computador no está configurado para el envio de emails",
// when a file could not be written or the mail client refused.
bool EnviaDocumentoPorCorreo(const reporte::DocumentoPreparado &documento, const QString &base, const QString &asunto,
                             bool htmlUnico = false);
