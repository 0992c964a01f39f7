#pragma once
// Moving the working month of the active company: the month change, which
// keeps months in the order they are closed, and the reopening of an earlier
// closed month for changes with the return to the month being worked.
// Both only record the chosen period in Empresa.cfg; the caller reloads the
// active company afterwards.

#include "core/estado.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace ini {
class ContenidoIni;
}

// The month the year-only form moves to: January of a later year, December
// of an earlier one, the working month in the working year.
int MesDelCambioDeAno(int Ano, int MesActual, int AnoActual);

// "&Aceptar" of the month change: true when the period was accepted and
// recorded; a refusal shows its message and records nothing. Refused while
// the company has a month open for changes (ReaperturaVigente). In the
// year-only form the month is chosen by MesDelCambioDeAno. With
// `SinRegistrar` the accepted month is put there and Empresa.cfg is not
// written: a screen that looks at another year for a while works on it in
// memory only, so that nothing ending the run leaves the company's
// recorded period moved.
bool AceptaCambioMes(int Ano, int Mes, bool SoloAno = false, RPeriodo *SinRegistrar = nullptr);

// The closed months (1-12) of a year of the active company, in order.
QList<int> MesesCerradosDelAno(int Ano);

// The years the reopening of closed months offers: from the year of the
// company's first closed month to the working year (or a later one with a
// closed month), whatever [Instalacion] says: December's closing writes
// January of the new year there, and the year just closed must still be
// reachable. It opens on the working year, or, when that year has no closed
// month yet (January before its closing), on the year of the last closed
// month before it. Without any closed month all three are the working year.
struct AnosReapertura {
    int desde = 0;
    int hasta = 0;
    int inicial = 0;
};
AnosReapertura AnosDeReapertura();

// Remembers the working month while an earlier one may be opened
// (`AnoRetorno`, `MesRetorno`), and forgets it when none was.
void GuardaMesRetorno();
void OlvidaMesRetorno();
// Whether an earlier month is open for changes.
bool HayMesReabierto();

// The month company `Codigo` has open for changes, as its own state shows
// it: [Reapertura] of Empresa.cfg names it and the month to go back to, and
// the month is open in [Cierres] and holds its reopening mark alone. One
// such month per company at a time, whichever window or workstation opened
// it: while there is one, no other is reopened, no month is closed but it
// and the month change is refused, in words that name it and the way back.
// A record that the company's state does not bear out is not this.
struct ReaperturaRegistrada {
    RPeriodo reabierto;
    RPeriodo retorno;
};
std::optional<ReaperturaRegistrada> ReaperturaVigente(const QString &Codigo);
// The month [Reapertura] names when the company's state does not bear it out
// and the month is not closed in [Cierres]: a month left open among closed
// ones, which no menu reaches. For the clerk to read, never obeyed.
std::optional<RPeriodo> ReaperturaSinRespaldo(const QString &Codigo);
// Both on the company's Empresa.cfg as read once (`cfg`), for a load that
// reads it once for all it needs of it.
std::optional<ReaperturaRegistrada> ReaperturaVigente(const QString &Codigo, const ini::ContenidoIni &cfg);
std::optional<RPeriodo> ReaperturaSinRespaldo(const QString &Codigo, const ini::ContenidoIni &cfg);
// "la empresa 001 tiene abierto para modificaciones el mes de septiembre de
// 2026 ... "Volver al Mes Actual" ... vuelve al mes de diciembre de 2026."
QString TextoMesReabierto(const QString &Codigo, const ReaperturaRegistrada &r);
// The words of a closing of `p` refused because another month of the company
// is open for changes; empty when none is (or `p` is that month).
QString CierreRechazadoPorReapertura(const QString &Codigo, const RPeriodo &p);

enum class ResultadoReapertura {
    Rechazado,   // message shown, nothing written
    Reabierto,   // the closed month is open again and is the working month
    Cambiado,    // it was found open: the period moved to it, nothing reopened
};
// "&Aceptar" of the reopening dialog for a month listed as closed. Refused,
// in words naming it and the way back, while the company has a month open
// for changes (ReaperturaVigente), checked under the company's lock.
ResultadoReapertura ReabreMes(int Ano, int Mes);

// Closes again the month open for changes and makes the month its
// reopening recorded the working one again (`Periodo` too). Nothing when
// none is open. A run that did not open it itself (another window or
// workstation did, or a run that stopped) makes the way back of the month
// the company records open (ReaperturaVigente) when its clerk asks,
// whatever month the run or [Periodo] names. The return is made only when the company's own Empresa.cfg
// still records that reopening ([Reapertura] naming the month, open in
// [Cierres], the month holding its reopening mark alone): otherwise nothing is
// closed, the clerk reads why, the run's reopened state ends and `Periodo`
// is the company's recorded one. Raises ErrorEmpresaOcupada
// (cerrojo_empresa.h), changing nothing, when another run holds the
// company past the wait. The clerk is told of the workers the reopened
// month gave back to the working month (RehaceMesCerradoOtraVez).
void VuelveAlMesActual();

// The return from a reopened month that the program's end left undone (the
// company held by another run past the wait, a failed write, a stop): the
// reopened month and the month to go back to, in "EmpresaNNN.vuelta.cfg"
// beside the company folder (a restore replaces the folder whole). The
// reopened state lives only as long as the run that made it, and this file
// says that run is over: another workstation working in the month meanwhile
// is no owner of it. It goes once the return is made.
struct VueltaPendiente {
    RPeriodo reabierto;
    RPeriodo retorno;
};
QString ArchivoVueltaPendiente(const QString &Codigo);
std::optional<VueltaPendiente> LeeVueltaPendiente(const QString &Codigo);

// The end of the program with an earlier month open for changes: the
// return is noted as pending first, then made. Refused because another run
// holds the company, the clerk reads why and chooses "&Reintentar" (wait
// again) or "&Salir igual" (the next start makes it). True when the return
// was made (or none was open).
bool VuelveAlMesActualAlSalir();

enum class ResultadoVueltaPendiente {
    Ninguna,     // no return was pending, or the mark did not match (it went, with a word)
    Terminada,   // the month was closed again and the company went back
    Ocupada,     // another run holds the company: the mark stays for later
};
// At start-up, for company `Codigo`: makes the pending return only when
// the mark matches the company's own record: the reopened month is the
// working month of Empresa.cfg, still open there and holding its reopening
// mark alone, and the month to go back to is the one that reopening stored
// (RetornoDeReapertura). A mark that does not match (the company returned,
// closed again, restored or deleted since), or that cannot be read, goes
// with a word; a company still in its reopened month stays there, and the
// run that works it is offered the way back (RetomaVueltaPendiente). No
// mark ever moves a company to a month its own record does not name.
ResultadoVueltaPendiente TerminaVueltaPendiente(const QString &Codigo);
// The same for every company of the data folder with a pending return;
// the codes of those another run holds now.
QStringList TerminaVueltasPendientes();
// For the active company, after its loading at start-up: takes a reopened
// state that no run owns over as this run's: `AnoRetorno` and `MesRetorno`
// are set, so that "&Volver al Mes Actual" and the end make the return.
enum class VueltaRetomada {
    No,
    TrasOtroTrabajo,   // the matching mark stayed: another run held the company
    SinMarcaValida,    // the mark did not match (said at its removal); the
                       // return goes to the month the reopening stored
};
VueltaRetomada RetomaVueltaPendiente();

// After a restore or the deletion of company `Codigo`: the reopened state
// this run held of the company it replaced ends (`AnoRetorno`,
// `MesRetorno`). For the active company `Periodo` is read again from its
// files, and a month the restored company itself records open for changes,
// with its way back, is offered to this run as its own.
void ReaperturaTrasReemplazo(const QString &Codigo);

// The working month `p` of company `Codigo` holding both its marks: a return
// to the working month, a reopening or a closing again that stopped before
// it ended. The month is closed (its reopening mark goes) and, when
// Empresa.cfg still shows it open as the working month ([Periodo] or
// [Reapertura] naming it), the company moves to the first month after it
// that is not closed. False when the month does not
// hold both marks.
bool TerminaMesConAmbasMarcas(const QString &Codigo, const RPeriodo &p);
// A reopening stopped before Empresa.cfg opened the month, or a closing
// again (of any way) stopped after Empresa.cfg recorded the month closed and
// before its reopening mark went: the month that Empresa.cfg notes
// (AnotaMarcaPendiente), closed there, keeps its closing mark alone, and the
// note goes. Returns whether a reopening mark was removed.
bool TerminaMarcaPendiente(const QString &Codigo);
