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
#include <QStringList>
#include <functional>
#include <optional>

namespace pendientes {

// Finishes (or drops) the writes in steps of one kind that a stopped run
// left in company `codigo`. Raises db::ErrorBaseDatos when one cannot be
// finished now: it stays for the next reader or start.
using Finalizador = std::function<void(const QString &codigo)>;

// Whether company `codigo` may hold a write of one kind left to finish,
// seen by reading alone, without the company's lock (its list or journal is
// there): the start takes the lock of a company, writing its lock file,
// only where one does. True where it cannot tell.
using Indicio = std::function<bool(const QString &codigo)>;

// The finisher of one kind of write, under a key of its own (a second
// registration under the same key replaces the first), and how the start
// sees there is one to finish (none: it looks under the lock of every
// company). Installed at the program's start by the code that owns the write.
void Registra(const QString &clave, Finalizador finalizador, Indicio indicio = {});

// Every finisher registered, for company `codigo`, in the order they were
// registered. The caller holds the company's lock, or is the start-up. One
// that raises does not keep the others from running: the first error is
// raised once all have run, followed by what it holds off and the way out
// (TextoSinCompletar).
void CompletaEmpresa(const QString &codigo);

// What the clerk is told of a write in steps of company `codigo` that could
// not be finished now (`causa`, its owner's words): that it holds off every
// closing and backup of the company until it is, and the way out, a restore
// of the company's last backup when its data are damaged (which sets the
// unfinished write aside with the company it replaces).
QString TextoSinCompletar(const QString &codigo, const QString &causa);

// At start-up, for every company folder that no live run holds now (one
// held is finished by its next reader or a later start): its finishers,
// and the copies that a run stopped while it rewrote one of the company's
// lists left beside it ("FiniquitoPendiente.json.~nomarix-a1B2c3"; a list
// is written holding the company, so with the company free the copy is
// nobody's). What could not be finished is left as it is and named: one
// text per company, in the clerk's words, for the start to show.
// A company where no kind's Indicio sees anything, and no such copy lies,
// is not taken: a start with nothing pending writes no company's lock.
QStringList CompletaEmpresas();

// The check of one kind of list against the company it lies in: given the
// company's folder (its place in the data tree, or a restore's staged copy
// of it), what is wrong with that kind's list there, in words that name
// the list; empty when there is none or it is one this program wrote for
// that company (its steps name folders the company has, its counts fit its
// steps). Installed beside the kind's finisher.
using Revision = std::function<QString(const QString &carpetaEmpresa)>;
void RegistraRevision(const QString &clave, Revision revision);

// Every check registered, on the company folder `carpetaEmpresa`: what is
// wrong with its lists, one text each. A restore refuses an archive that
// brings any, before anything changes.
QStringList RevisaListas(const QString &carpetaEmpresa);

// A list its owner cannot finish (`motivo`: one this program did not write,
// or one naming folders the company lacks) is never deleted nor read again:
// it is renamed beside itself ("FiniquitoPendiente.apartado-20260815-101500.json"),
// kept, and named. Raises db::ErrorBaseDatos with the words that say so,
// once; what the list named stays undone.
[[noreturn]] void ApartaLista(const QString &ruta, const QString &motivo);
// What ApartaLista raises: the list no longer holds anything off.
class ErrorListaApartada : public db::ErrorBaseDatos {
public:
    using db::ErrorBaseDatos::ErrorBaseDatos;
};

// Held by a write in steps of company `codigo` from before its list is
// written until the list is removed. Taken again freely inside the same
// process (a closing that holds the company may write in steps). Raises
// ErrorEmpresaOcupada, holding nothing, when a whole-company run of
// another window or workstation keeps the company past the usual wait.
// A write's list of steps as its run left it in file `ruta`: the JSON
// object; none when there is no file to read. A file this program did not
// write reads as an object its owner finds no list of its own in; one
// larger than `largoMaximo` is not even read (`porque`, when given, then
// says so in words that follow the file's name).
// The largest list the program writes is a movement entry's rows, some 200
// bytes a worker: 16 MB, far past a company's every worker, is none of its.
inline constexpr qint64 LargoMaximoLista = 16 * 1024 * 1024;
std::optional<QJsonObject> LeeLista(const QString &ruta, qint64 largoMaximo = LargoMaximoLista, QString *porque = nullptr);
// Words for a file of `largo` bytes past `largoMaximo`, after its name.
QString TextoDemasiadoGrande(qint64 largo, qint64 largoMaximo);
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
