#pragma once
// The folder tree of the data and the working period of each company.
//
//   data folder    CarpetaDatos (ends with "/")
//   company folder CarpetaDatos + "Empresa" + code
//   year folder    company folder + "/Periodo" + year
//   month folder   year folder + "/Mes" + two-digit month
//
// Empresa.cfg in the company folder remembers the company's working period
// ([Periodo]), the first period of the year being worked ([Instalacion]) and
// which months are closed ([Cierres] "Mes" + yyyy + mm = "1"); while an
// earlier month is open for changes, [Reapertura] records it ("Mes", yyyymm)
// and the month to go back to ("Retorno", yyyymm).

#include "core/estado.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace ini {
class ContenidoIni;
}

// Folders of the active company and working period (never checked to exist,
// no final "/").
QString CarpetaEmpresa();
QString CarpetaPeriodo();
QString CarpetaMes();

// The same folders for any company and month. A code that is not three
// digits raises db::ErrorBaseDatos (an empty one names no company).
QString carpetaEmpresaDe(const QString &Codigo);
QString carpetaMesDe(const QString &Codigo, int Ano, int Mes);
// Path of a company's Empresa.cfg.
QString archivoEmpresaCfg(const QString &Codigo);
// The file `nombre` of `carpeta` found without regard to letter case, as
// Windows found it (a month restored or copied from elsewhere may spell
// "PreviRed.txt" otherwise); the path as spelled when no such file exists.
QString archivoEnCarpeta(const QString &carpeta, const QString &nombre);
// The data a folder of the tree holds, in the clerk's words ("la empresa
// 001, mes de abril de 2026"); empty for a folder outside the tree.
QString DescribeCarpetaDatos(const QString &carpeta);
// The [Cierres] key of a month: "Mes" + year + two-digit month.
QString claveCierre(int Ano, int Mes);

// Records a company's working period in its Empresa.cfg and, the first time
// a year is worked, that year's first period and its twelve open months.
bool InicializaEmpresaCfg(const QString &Codigo, int Ano, int Mes);
// The same on a given Empresa.cfg (a company tree still being built).
bool InicializaEmpresaCfgEn(const QString &ArchivoCfg, int Ano, int Mes);
// Marks month `MesCerrado` of company `Codigo` closed and makes `Mes` of
// `Ano` its working period, as InicializaEmpresaCfg does, in one write.
bool CierraMesYAvanza(const QString &Codigo, int AnoCerrado, int MesCerrado, int Ano, int Mes);
// Marks month (AnoCerrado, MesCerrado) closed and makes the working period
// the first month from (Ano, Mes) on that is not closed (the return its
// reopening recorded goes with it), in one write under
// the file's lock, the one the closing's own write of [Cierres] and
// [Periodo] takes: a month that another workstation closed meanwhile is never
// written back as the working one. Returns the period written. The month is
// noted as one whose reopening mark is still to go (AnotaMarcaPendiente).
QPair<int, int> CierraMesYVuelve(const QString &Codigo, int AnoCerrado, int MesCerrado, int Ano, int Mes);
// Records (Ano, Mes) again as the working period after a screen moved it for
// a while. With `SaltaCerrados` (the month was open when it was kept) a month
// that another workstation closed meanwhile is passed over for the first one
// after it that is not closed, chosen in the same write. Returns the period
// written.
QPair<int, int> VuelveAPeriodo(const QString &Codigo, int Ano, int Mes, bool SaltaCerrados);
// A month whose reopening mark a reopening is adding, or a closing again is
// about to remove, is noted in Empresa.cfg ([MarcaPendiente] "Mes",
// yyyymm) until it is gone: a stop between leaves a closed month holding
// both marks, which the next start finds by the note. ReabreMesEnCfg drops
// the note of the month it opens.
void AnotaMarcaPendiente(const QString &Codigo, int Ano, int Mes);
std::optional<RPeriodo> MesConMarcaPendiente(const QString &Codigo);
// Drops the note when it names (Ano, Mes).
void OlvidaMarcaPendiente(const QString &Codigo, int Ano, int Mes);
// Makes a closed month open again and the working period, in one write,
// which also records the month the reopening is to go back to ([Reapertura]):
// a pending return found at a later start is checked against it.
QPair<int, int> ReabreMesEnCfg(const QString &Codigo, int Ano, int Mes, int AnoRetorno, int MesRetorno);
// The month to go back to that the reopening of (Ano, Mes) recorded in the
// company's Empresa.cfg; false, outputs untouched, when it records none for
// that month or one that is no month after it.
bool RetornoDeReapertura(const QString &Codigo, int Ano, int Mes, int &AnoRetorno, int &MesRetorno);
// The month [Reapertura] of a company's Empresa.cfg names, as written
// (a year 1900-2100 and a month 1-12); nothing when it names none. What it
// says is only trusted once checked against the company's own state
// (ReaperturaVigente, periodo_trabajo.h).
std::optional<RPeriodo> MesDeReapertura(const QString &Codigo);
// Marks a month of the active company closed.
bool CierraMes(int Ano, int Mes);
// Puts back in a company's Empresa.cfg, in one write, what its months' own
// closing marks say: each month of `Cerrados` (year, month) closed and, when
// `AnoTrabajo` is not 0, that month as the working period (for a file that
// lost its [Periodo]).
void RestauraCierres(const QString &Codigo, const QList<QPair<int, int>> &Cerrados, int AnoTrabajo = 0, int MesTrabajo = 0);
// Whether a month of the active company is closed (missing key: open).
bool MesCerrado(int Ano, int Mes);
// The working period recorded for a company; false, outputs untouched, when
// the company has no Empresa.cfg. A stored year outside 1900-2100 or month
// outside 1-12 raises db::ErrorBaseDatos naming the file and the key.
bool LeePeriodoEmpresa(const QString &Codigo, QString &Ano, QString &Mes);

// The same readings on the content of a company's Empresa.cfg read once
// (`cfg`, from the file at `ruta`, which names it in a message): a pass that
// needs several of them reads the file once, and each later pass reads it
// again, as another workstation may have written it meanwhile.
void LeePeriodoDe(const ini::ContenidoIni &cfg, const QString &ruta, QString &Ano, QString &Mes);
bool MesCerradoDe(const ini::ContenidoIni &cfg, int Ano, int Mes);
std::optional<RPeriodo> MesDeReaperturaDe(const ini::ContenidoIni &cfg);
std::optional<RPeriodo> MesConMarcaPendienteDe(const ini::ContenidoIni &cfg);
bool RetornoDeReaperturaDe(const ini::ContenidoIni &cfg, int Ano, int Mes, int &AnoRetorno, int &MesRetorno);

// Moves the active company's recorded period to the given month when the
// period rules allow it; refusals are shown only when Avisar. `Periodo` is
// not changed: the caller sets it or reloads the active company.
// Gives a month folder its own copy of the movement types when it lacks
// them; a copy that cannot be made (no folder, no source table) is skipped.
void CopiaTiposMovSiFalta(const QString &origen, const QString &destino);

void CambiaPeriodo(int Mes, int Ano, bool Avisar);
// The month CambiaPeriodo would record, by the same rules and with the same
// refusals, without recording it: for a screen that looks at another month
// of the year for a while and works on it in memory only, so that nothing
// that ends the run (a kill, a power cut, a backup taken meanwhile) leaves
// the company's recorded period moved. Nothing when the rules refuse it or
// would change nothing.
std::optional<RPeriodo> MesDeCambioPeriodo(int Mes, int Ano, bool Avisar);

// Deletes every file of the folder, then the folder itself when that left it
// empty; failures are ignored (a folder with subfolders stays).
void BorraCarpeta(const QString &Carpeta);
