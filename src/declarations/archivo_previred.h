#pragma once
// The Previred declaration file: one 861-character line per row of the
// month's work table `previred`, ordered by RUT and line kind, each ended by
// CR LF, in Windows-1252. A copy stays in the month folder as "PreviRed.txt",
// from which the labour-directorate certificate is made.

#include "core/estado.h"
#include "core/linea_fija.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

namespace previred {

// The 105 fields of a line, in file order; a field read from a Numeric
// column takes only a plain number (with decimals only for rates and the
// plan in UF).
const QList<linea_fija::Campo> &CamposArchivo();

// The declared type of each column of a work table, by column name in any case.
std::function<QString(const QString &)> TiposTabla(const QString &tabla);

// Length of a line without its end.
inline constexpr int LargoLinea = 861;

class ErrorArchivo : public std::runtime_error {
public:
    explicit ErrorArchivo(const QString &m) : std::runtime_error(m.toStdString()), texto(m) {}
    QString texto;
};

// `LineaPreviRed` of every row of the work table in `carpetaMes`, in file
// order. A value that would break the layout stops everything, naming the
// worker, the line and the field.
QByteArray ContenidoArchivo(const QString &carpetaMes);

// "PreviRed" + company + month + year + ".txt".
QString NombreArchivoPorDefecto(const QString &codEmpresa, const RPeriodo &periodo);

// Writes `contenido` at `ruta` whole or not at all (a failed write leaves
// no partial file). Throws ErrorArchivo with the clerk's message.
void EscribeArchivo(const QString &ruta, const QByteArray &contenido);

// Writes the file at `destino` and its copy "PreviRed.txt" in `carpetaMes`,
// each whole or not at all. Throws ErrorArchivo with the clerk's message.
void EscribeArchivoPreviRed(const QString &carpetaMes, const QString &destino);

} // namespace previred
