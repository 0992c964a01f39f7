#pragma once
// The company's settlement template: seven paragraphs in `FiniquitoTipo` of
// the company folder, each with "%s" (a text) and "%d" (a whole number)
// slots that the document fills, in a fixed order, with the settlement's
// values. Stored text is never used as a format: slots are filled by our own
// routine and checked against each paragraph's value list when saved.

#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

namespace finiquitos {

// "ENCABEZADO", "PRIMERO" .. "SEXTO", in document order.
const QStringList &NombresParrafos();
// The built-in texts, in the same order.
const QStringList &TextosPorDefecto();

enum class Ranura { Texto, Numero };
// The kinds of the values each paragraph is filled with, in order.
QList<Ranura> RanurasParrafo(int parrafo);
// The slots written in a text, in order ("%s" and "%d"; any other "%"
// sequence is plain text).
QList<Ranura> RanurasDeTexto(const QString &texto);

using ValorRanura = std::variant<QString, long long>;
// Fills each slot with the next value. The caller has checked the slots.
QString LlenaParrafo(const QString &texto, const QList<ValorRanura> &valores);

// Empty when the text's slots match the paragraph's values in count and
// kind; otherwise the message naming the paragraph.
QString ValidaParrafo(int parrafo, const QString &texto);

// What the editor shows and the document prints: each stored paragraph of
// the company folder, or its built-in text when the company has none.
QStringList LeePlantilla(const QString &carpetaEmpresa);

// Writes the seven paragraphs into one company folder in one transaction,
// creating `FiniquitoTipo` when the folder lacks it. The caller validated.
void GrabaFiniquitoTipo(const QString &carpetaEmpresa, const QStringList &textos);

// Saves for the active company or for every company with a folder. Returns
// the codes of the companies that could not be saved (the others keep their
// save). Texts whose slots do not match are refused before anything is
// written: std::invalid_argument with the message of ValidaParrafo.
QStringList GuardaPlantilla(const QStringList &textos, bool todasLasEmpresas);

} // namespace finiquitos
