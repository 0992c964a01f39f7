#pragma once
// Writes that span several stores in steps, and the runs that read them.
//
// Some saves cannot be one transaction: a settlement in a reopened month
// reaches every later month and year, a movement with an until-month every
// later month of the year (more databases than SQLite attaches at once),
// a save of rows and settings files writes files no transaction covers.
// Each such write has one owner, which leaves a list (or journal) naming its
// remaining steps before its first commit and removes it after its last
// step; its finisher, run later, completes a list whose first commit
// happened and drops one whose commit did not.
//
// A run that reads the company whole (a closing, a backup, a restore, a slip
// run, a pay, a settlement) must never see half of such a write:
// - a live write in steps holds the company's lock (EscrituraEnPasos) from
//   before its list is written until the list is gone, so the whole-company
//   runs, which hold the same lock, never run during it;
// - what a stopped run left is finished first: CompletaEmpresa, called by
//   the reader holding the company's lock, before its first read.

#include "core/cerrojo_empresa.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace pendientes {

// Finishes (or drops) the writes in steps of one kind that a stopped run
// left in company `codigo`. Raises db::ErrorBaseDatos when one cannot be
// finished now: it stays for the next reader or start.
using Finalizador = std::function<void(const QString &codigo)>;

// The finisher of one kind of write, under a key of its own (a second
// registration under the same key replaces the first). Installed at the
// program's start by the code that owns the write.
void Registra(const QString &clave, Finalizador finalizador);

// Every finisher registered, for company `codigo`, in the order they were
// registered. The caller holds the company's lock, or is the start-up. One
// that raises does not keep the others from running: the first error is
// raised once all have run.
void CompletaEmpresa(const QString &codigo);

// At start-up, for every company folder that no live run holds now (one
// held is finished by its next reader or a later start): its finishers,
// and the copies that a run stopped while it rewrote one of the company's
// lists left beside it ("FiniquitoPendiente.json.~nomarix-a1B2c3"; a list
// is written holding the company, so with the company free the copy is
// nobody's). A company whose files cannot be read now is left as it is.
void CompletaEmpresas();

// Held by a write in steps of company `codigo` from before its list is
// written until the list is removed. Taken again freely inside the same
// process (a closing that holds the company may write in steps). Raises
// ErrorEmpresaOcupada, holding nothing, when a whole-company run of
// another window or workstation keeps the company past the usual wait.
// A write's list of steps as its run left it in file `ruta`: the JSON
// object; none when there is no file to read. A file this program did not
// write reads as an object its owner finds no list of its own in.
std::optional<QJsonObject> LeeLista(const QString &ruta);
// Writes the list whole (archivo::EscribeArchivo): a run killed meanwhile
// leaves the list before or the list after, never half of one.
void EscribeLista(const QString &ruta, const QJsonObject &lista);

class EscrituraEnPasos {
public:
    explicit EscrituraEnPasos(const QString &codigo);

private:
    CerrojoEmpresa m_cerrojo;
};

} // namespace pendientes
