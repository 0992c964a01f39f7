#pragma once
// The labour-contract document and its company-wide template: four clauses
// in `Programa.cfg` [Contrato] "Linea 1".."Linea 4" of the data folder, with
// "%s" slots filled by plain replacement (stored text is never a format),
// and the "Otros Puntos" text in the data folder's `memcontra`.

#include "masterdata/contratos.h"
#include "platform/report/documento_preparado.h"

#include <QString>
#include <QStringList>

namespace contratos {

// Each "%s" takes the next value; a slot without a value prints empty; any
// other "%" sequence prints as typed.
QString LlenaRanuras(const QString &plantilla, const QStringList &valores);

// The employee's full name as the document prints it: first names and
// surnames joined by blanks, "ñ" as "Ñ" and lowercase accented vowels
// without their accent.
QString NombreDocumento(const Contrato &c);
// "CASAD", "SOLTER", "SEPARAD", "VIUD" with "o" (a man) or "a" (a woman);
// "NO ESPECIFICADO" as it stands.
QString PalabraEstadoCivil(const QString &estado, const QString &sexo);

// The editor's built-in texts of the four clauses.
const QStringList &ClausulasPorDefecto();
// The stored clauses; a missing key reads empty.
QStringList ClausulasGuardadas();
// What the template editor shows and the document prints: each stored
// clause, or its built-in text.
QStringList ClausulasEditor();
// The data folder's "Otros Puntos" template; empty when none.
QString OtrosPuntosPlantilla();
// Saves the four clauses (every line break becomes one blank) and the
// "Otros Puntos" template.
void GuardaPlantillaContrato(const QStringList &clausulas, const QString &otrosPuntos);

struct TextosContrato {
    QString apertura;
    QStringList cuerpo;            // one entry per printed line; "" is an empty line
    QStringList firmaTrabajador;   // "Firma Trabajador ", name (28), RUT
    QStringList firmaEmpleador;    // "Firma Empleador ", company (28), company RUT
    QString cierre;
};

// Every text of the document of a contract, from the stored clauses, the
// active company's row and the employee's civil status in the working month.
TextosContrato ArmaTextosContrato(const Contrato &c);
reporte::DocumentoPreparado DocumentoContrato(const Contrato &c);

// "&Word": the document as RTF at `ruta`; raises archivo::ErrorEscritura
// when the file could not be written.
void ExportaContratoRtf(const Contrato &c, const QString &ruta);
// "&Email": "Contrato.rtf" and every HTML page (the first one "Contrato.htm")
// written in a private temporary folder, handed to the mail client with the
// subject "Contrato de Trabajo" and removed; false after its message.
bool EnviaContratoPorCorreo(const Contrato &c);

} // namespace contratos
