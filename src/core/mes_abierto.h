#pragma once
// Saves into a month that another workstation may be closing.
//
// A screen that refuses changes in a closed month looks when it opens, but a
// closing on another workstation may end while the clerk types. So each of
// those saves looks again where the answer is final: inside its own write
// transaction, which takes the write lock of the month's database first
// (BEGIN IMMEDIATE). The closing holds that lock from before it computes the
// pay until it commits its tables with the month's closing mark: a save that
// comes meanwhile waits, then finds the mark and writes nothing; a save that
// committed first is in what the closing records and carries.
//
// A month is closed for saves when its folder holds its closing mark or when
// Empresa.cfg [Cierres] says so. The mark is committed with the closing's
// tables, so it is there even when the program stopped before Empresa.cfg
// was written, and Empresa.cfg can be rebuilt from the marks. Reopening an
// earlier month for changes swaps its closing mark for a reopening mark: the
// month takes saves again, and a later closing of it knows that its tables
// were closed once and must not be counted again.

#include "core/estado.h"
#include "platform/db/consulta.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

// A save refused because its month was closed meanwhile; the text names the
// company and the month. A database error, so that every screen that shows
// a failed save shows this one too, with the typed values left in place.
class ErrorMesCerrado : public db::ErrorBaseDatos {
public:
    using db::ErrorBaseDatos::ErrorBaseDatos;
};

// The words of that refusal for a month folder of the tree.
QString MensajeMesCerrado(const QString &carpetaMes);
// The words for a run that started while its month was open and found it
// closed at a later write: `mientras` says what was under way ("mientras se
// generaban las liquidaciones") and `resultado` what the write left undone.
QString MensajeMesCerradoDurante(const QString &carpetaMes, const QString &mientras, const QString &resultado);

// Whether the month is closed for saves as it stands now (its closing mark,
// or Empresa.cfg [Cierres]), read outside any transaction: what a run that
// treats a closed month otherwise knows when it starts. Its writes look
// again holding the month's lock.
bool MesCerradoAhora(const QString &carpetaMes);

// A screen opened on an open month learnt that another workstation closed
// it (a save refused, or the screen activated again): the clerk reads the
// refusal's words and the main window's month button shows the month closed.
void AvisaMesCerrado(const ErrorMesCerrado &e);
// The message of a save that failed: AvisaMesCerrado for a month closed
// meanwhile, the error's own words otherwise.
void MensajeFallaGuardado(const db::ErrorBaseDatos &e);

class TransaccionMesAbierto {
public:
    using Adjuntas = QList<QPair<QString, QString>>;

    // A write transaction on the month folder itself (other folders attached
    // as `adjuntas`); raises ErrorMesCerrado, writing nothing, when the month
    // is closed once the lock is held.
    explicit TransaccionMesAbierto(const QString &carpetaMes, const Adjuntas &adjuntas = {});
    // A write transaction on `carpeta` (the year's loans, the company's
    // settlements) for a save that belongs to month `carpetaMes`: the month
    // is attached too, so the transaction waits for a closing that holds it
    // and then sees its mark. An empty `carpetaMes` checks nothing.
    TransaccionMesAbierto(const QString &carpeta, const Adjuntas &adjuntas, const QString &carpetaMes);
    // For a save that a closed month restricts instead of refusing whole
    // (the parameter row, whose readjustment factors a closed December
    // still takes): the same transaction on the month folder and the same
    // look holding its lock, but a closed month raises nothing;
    // mesCerrado() tells.
    struct AdmiteCerrado {};
    TransaccionMesAbierto(const QString &carpetaMes, AdmiteCerrado);
    ~TransaccionMesAbierto();
    TransaccionMesAbierto(const TransaccionMesAbierto &) = delete;
    TransaccionMesAbierto &operator=(const TransaccionMesAbierto &) = delete;

    void confirma();
    // Whether the month was found closed (only with AdmiteCerrado: otherwise
    // a closed month has raised ErrorMesCerrado).
    bool mesCerrado() const { return m_cerrado; }

private:
    TransaccionMesAbierto(const QString &carpeta, const Adjuntas &adjuntas, const QString &carpetaMes, bool rehusaCerrado);
    // Undoes what is not confirmed and lets the month go.
    void termina();
    std::optional<db::Transaccion> m_t;
    QString m_carpeta;
    QString m_aliasPropio;   // the month attached for the check, dropped at the end
    bool m_cerrado = false;
};

// The working month's folder of the active company when `carpetaPeriodo` is
// the folder of its working year; empty otherwise.
QString MesDeTrabajoDelAnio(const QString &carpetaPeriodo);
// The month a month folder of the tree holds ("…/EmpresaNNN/PeriodoYYYY/MesMM");
// none for any other folder.
std::optional<RPeriodo> PeriodoDeCarpetaMes(const QString &carpetaMes);

// ------------------------------------------------------------ the marks

// Both mark tables in a month folder (made when missing).
void CreaTablasMarcaMes(const QString &carpetaMes);
// Whether the month folder holds the closing mark of `p`, read on its own
// (outside any transaction).
bool HayMarcaCierre(const QString &carpetaMes, const RPeriodo &p);
// Whether the month was reopened for changes after a closing.
bool HayMarcaReapertura(const QString &carpetaMes, const RPeriodo &p);
// Whether the year folder ("…/EmpresaNNN/PeriodoYYYY") holds the copy of
// the year before's loan ledger that its December closing makes: that
// December was closed (its closing or reopening mark, or Empresa.cfg
// [Cierres]). A December closing refused after it made the new year's
// folders leaves their tables empty and no copy: a write reaching them as
// one would be copied over again by the closing that commits.
bool AnioConCopiaDelLibro(const QString &carpetaAnio);
// Inside the caller's transaction on `q`'s folder: the closing mark of `p`
// in the schema `esquema` ("main" or an attached month), replacing a
// reopening mark. The tables must exist.
// With `quitaReapertura` false the reopening mark stays (the first commit of
// a closing again).
void AnotaMarcaCierre(db::Consulta &q, const QString &esquema, const RPeriodo &p, bool quitaReapertura = true);
// In a transaction of their own: the month reopened for changes (its closing
// mark becomes a reopening mark), and closed again (the reverse).
void MarcaMesReabierto(const QString &carpetaMes, const RPeriodo &p);
void MarcaMesCerradoOtraVez(const QString &carpetaMes, const RPeriodo &p);

// Reopening a month and closing it again change both its marks and
// Empresa.cfg, which cannot join a transaction. Each goes in two commits:
// first the mark the month is going to have is added beside the one it has
// (a month holding both is closed: its closing mark refuses saves and counts
// it closed when Empresa.cfg is rebuilt); then, holding the month's write
// lock, Empresa.cfg is written and the old mark removed in one transaction.
// A stop anywhere leaves the marks and [Cierres] saying the same, or both
// marks in a month closed again, which the next start finishes
// (TerminaMesConAmbasMarcas).
struct MarcasMes {
    bool cierre = false;
    bool reapertura = false;
};
// The first commit: the closing mark (when missing: a month closed before
// the marks existed) and, with `reapertura`, the reopening mark too.
void AgregaMarcasMes(const QString &carpetaMes, const RPeriodo &p, bool reapertura);
// The second: holding the month's write lock, `escribeCfg` is told which
// marks the month holds and writes Empresa.cfg (false: nothing to do, and
// nothing is changed); then the reopening mark (`quitaReapertura`) or the
// closing mark goes. Gives what `escribeCfg` gave. A month without its
// folder has no marks: `escribeCfg` alone runs.
bool QuitaMarcaTrasCfg(const QString &carpetaMes, const RPeriodo &p, bool quitaReapertura,
                       const std::function<bool(const MarcasMes &)> &escribeCfg);

// The months of a company whose folders hold their closing mark, in order;
// only the months `mirar` accepts are opened. Each folder's connection is
// closed again (a start-up look over every month keeps nothing open).
QList<RPeriodo> MesesConMarcaCierre(const QString &codigo, const std::function<bool(const RPeriodo &)> &mirar);
// The same for the months reopened for changes (a reopening mark and no
// closing mark).
QList<RPeriodo> MesesReabiertos(const QString &codigo, const std::function<bool(const RPeriodo &)> &mirar);
