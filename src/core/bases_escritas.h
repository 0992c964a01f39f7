#pragma once
// Which databases of the data tree the program wrote, read from the
// company's own state, and how one of them is found damaged. A database
// listed here that is found empty, without tables or missing lost its
// data: it is named to the clerk, never made again nor given new tables
// (every routine that creates a database or its tables asks here first, so
// no caller passes it by), and a backup never archives it in place of the
// last good one.

#include <QMap>
#include <QString>
#include <QStringList>

namespace ini {
class ContenidoIni;
}

// A database below a company folder that the company's own Empresa.cfg says
// was written: its path below the company folder as the program spells it,
// and what it is, in words that follow "pero".
struct BaseEscrita {
    QString relativa;
    QString que;
};

// The databases of company `codigo` that were written, by their path below
// the company folder in lower case: the company's own, the month worked,
// every closed month and the month its closing carried the company into
// (the closing writes its tables), and the year of each. A folder the
// company never worked in may lack its database or hold an empty one;
// these may not.
QMap<QString, BaseEscrita> BasesEscritas(const QString &codigo);
// The same, as the Empresa.cfg at `empresaCfg` records them (a company
// tree that is not in its place yet: a restore's staged archive).
QMap<QString, BaseEscrita> BasesEscritasSegun(const QString &empresaCfg);
// The same on an Empresa.cfg's content already read.
QMap<QString, BaseEscrita> BasesEscritasDe(const ini::ContenidoIni &cfg);

// What is wrong with the database of `carpeta` were it a written one:
// "está vacía" (0 bytes), "no tiene tablas" or "no existe" (no file, or not
// even the folder); empty when it has tables, or when something that is no
// readable file stands at its path (left to its reader's own words).
QString DanoDeBase(const QString &carpeta);

// What the database of `carpeta`, a folder of the data tree, is when the
// program wrote it (words that follow "pero"): a database BasesEscritas
// lists, or the data folder's own while a company folder holds a database.
// Empty for any other.
QString QueEsBaseEscrita(const QString &carpeta);

// The clerk's words for a written database found damaged: which file, what
// is wrong, what it was, and the way back to its data.
QString TextoBaseDanada(const QString &carpeta, const QString &dano, const QString &que);

// TextoBaseDanada for the database of `carpeta` when it is a written one
// found empty, without tables or missing; empty otherwise (a database never
// written, one with tables, a file SQLite cannot read: the caller's own
// read says that one in its words). A database another workstation holds
// raises db::ErrorBaseDatos once its wait is over.
QString BaseEscritaDanada(const QString &carpeta);

// Asked by every routine that creates a database or its tables, before it
// makes a folder, opens the database or writes: raises db::ErrorBaseDatos
// with BaseEscritaDanada's words when the folder's database is a written
// one found empty, without tables or missing. Only a database the company
// never wrote (a new company's, the closing's new month and year) is ever
// made. Costs one look at the file and its list of tables.
void ExigeBaseEscritaSana(const QString &carpeta);

// Why a check made before a screen of a month finds no month to read in
// `carpetaMes`. The company's folder gone, or the month's folder
// gone while the company does not count it among its written months:
// another run deleted the company or restored it to before that month, and
// the words are those of a company replaced under this run
// (db::errorReemplazada). The month's database a written one found empty,
// without tables or missing: BaseEscritaDanada's words, with the way back.
// Empty when there is a database to read. `reemplazada`, when given, says
// which of the two it was.
QString FaltaDelMes(const QString &carpetaMes, bool *reemplazada = nullptr);

// What the start says of company `codigo` before it opens anything: each
// of its written databases found empty (0 bytes) or missing, one
// TextoBaseDanada each, in the order of their paths. Only the files are
// looked at: a database another workstation holds makes no one wait here.
QStringList BasesEscritasPerdidas(const QString &codigo);
// The same, the company's Empresa.cfg as read once by the caller.
QStringList BasesEscritasPerdidas(const QString &codigo, const ini::ContenidoIni &cfg);

// Whether the active company lost a database it wrote: one of
// BasesEscritasPerdidas, or its working month's database found empty,
// without tables or missing. The load of the company names the loss and the
// way back; reminders of what to enter or to close would mislead. False
// when no company is active or the month's database is held by another
// workstation (the load says that in its words).
bool EmpresaActivaPerdioBases();
// The same, given the company's databases found lost (BasesEscritasPerdidas)
// as its load just named them, so that its Empresa.cfg is not read again.
bool EmpresaActivaPerdioBases(const QStringList &perdidas);
