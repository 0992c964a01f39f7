#pragma once
// Bytes sent raw to a printer queue: the printer gets exactly these bytes
// (its own control characters included), with no driver in between. The job
// goes through CUPS with `lp -d <queue> -o raw`, the bytes on its standard
// input; the queue name is an argument, never part of a shell command.

#include <QByteArray>
#include <QString>

namespace impresion {

// True when the spooler took the job; otherwise false with the reason in
// `error` (no spooler, unknown queue, refused).
bool ImprimeCrudo(const QString &cola, const QByteArray &bytes, QString *error = nullptr);

// The program that takes the job ("lp"); tests put a stand-in.
void fijaProgramaImpresion(const QString &programa);
QString programaImpresion();

} // namespace impresion
