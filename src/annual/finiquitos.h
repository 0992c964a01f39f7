#pragma once
// Severance settlements of the active company (`finiqui`, company folder):
// the employee's choice with its checks, the loan balance, the final
// month's net pay, the save and the deletion, and the list of the working
// month. Saving and deleting each run in one transaction over the company,
// month and year folders, so the settlement, the employee's retirement date,
// the contract's end and the loan instalments change together or not at all;
// what they reach after a reopened month is finished from a list file
// (CompletaFiniquitoPendiente).

#include "core/escrituras_pendientes.h"
#include "core/fila_leida.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "platform/db/consulta.h"

class TransaccionMesAbierto;
struct RPeriodo;
namespace nomina {
struct DatosMes;
}

namespace finiquitos {

// One instalment of `DETPREST` settled by a settlement, as it stood when
// settled: a change of its amount, month or number since is seen.
struct CuotaSaldada {
    int numero = 0;   // DET_NUMERO
    QString cuota;    // DET_CUOTA ("kk/n")
    QString fecha;    // DET_FECHA ("MM/YYYY"); empty in a settlement saved before it was kept
    long long monto = 0;   // DET_MONTO
    // Set paid by the closing of a month after the retirement, whose pay no
    // longer runs for the worker: the settlement takes its amount; the
    // instalment is already paid, and giving the settlement back leaves it so.
    bool pagadaAntes = false;
    bool operator==(const CuotaSaldada &o) const
    {
        return numero == o.numero && cuota == o.cuota && fecha == o.fecha && monto == o.monto
            && pagadaAntes == o.pagadaAntes;
    }
};

struct SaldoPrestamos {
    QString glosa;                 // the first loan's gloss, 30 characters
    long long saldo = 0;
    QList<CuotaSaldada> cuotas;    // the open instalments counted
};

// Every loan of the employee counts: the open instalments (`DET_PAGADO` not
// "SI"), except those dated in the settlement's month, which the final
// month's pay already deducts. In a month reopened for changes no later
// month pays the worker (he retires in this one), so the instalments dated
// in a later month up to the working one count too, those its closing set
// paid included: the balance is the one a settlement saved in this month
// as the working month takes.
SaldoPrestamos SaldoPrestamoFiniquito(const QString &carpetaPeriodo, const QString &rut, const QDate &fecha);

// The final month's net pay: the net of the pay slip of the working month
// computed with `fecha` as period date, truncated to whole pesos (the slip's
// lines are whole pesos already, so it is the slip's net to the peso); 0 for
// an employee not in the month.
// Raises nomina::ErrorCalculoPago / db::ErrorBaseDatos when the month
// cannot be computed.
long long LiquidoFinalFiniquito(const QString &rut, const QDate &fecha);

// The final pay the month of `datos` computes now for the settlement of
// `rut` on `fecha`, as LiquidoFinalFiniquito does: nothing when the
// settlement is not dated in that month, the month does not hold the
// employment it ends (no record of his, or one hired after it), or his pay
// cannot be computed there.
std::optional<long long> LiquidoDelMes(const nomina::DatosMes &datos, const QString &rut, const QDate &fecha);

struct Finiquito {
    QString rut;
    QString nombre;          // "PATERNO MATERNO NOMBRES"
    QDate fecha;             // FIN_FECFIN
    QDate fechaContrato;     // FIN_FECCON
    QString causa;
    QString articulo;
    long long vacaciones = 0;
    long long indemnizacion = 0;
    QString textoRegalias1;
    long long regalias1 = 0;
    QString textoRegalias2;
    long long regalias2 = 0;
    QString textoDescuento1;
    long long descuento1 = 0;
    QString textoDescuento2;
    long long descuento2 = 0;
    QString textoPrestamo;
    long long prestamo = 0;
    // The final month's net pay; 0 (the field left empty, or 0 typed) is
    // the one the pay computes for the settlement's date, which the save
    // stores, so that the screen, the document and the list state one sum.
    long long liquidoSueldo = 0;
    // Stored before the save computed an empty final pay (its row has no
    // FIN_DEVUELVE either): its 0 may stand for the computed one.
    bool liquidoSinCalcular = false;
    // To be saved again: its month no longer computes the final pay it
    // stored (LeeFiniquito and the lists compare it with the month's figure
    // now, whatever input changed: the record, a movement, a master, the
    // month's parameters), or a later write marked it (another settlement
    // of his took or gave back an instalment its month's pay deducted).
    bool porGuardar = false;
    // The final pay its month computed when it was last saved (FIN_LIQMES),
    // the figure stored unless the clerk typed another; none in a row saved
    // before it was kept, or when the month could not compute it then.
    std::optional<long long> liquidoGuardadoDelMes;
    // The final pay its month computes now (LiquidoDelMes), set by the
    // readers while the working month is the settlement's.
    std::optional<long long> liquidoDelMes;
    bool impreso = false;
    QList<CuotaSaldada> cuotas;   // the instalments this settlement set paid
    // The row as read (LeeFiniquito); given with a save, the save writes
    // only over that row.
    FilaLeida leida;
};

// final pay + vacation + indemnity + earnings - discounts - loan balance.
long long TotalFiniquito(const Finiquito &f);

// The final pay the list prints for a settlement, the document's figure:
// the stored one, or, for a 0 stored before the save computed it
// (`liquidoSinCalcular`) or one to be saved again (`porGuardar`, the stored
// figure no longer the month's), LiquidoFinalFiniquito while the working month is
// the settlement's and holds him. Nothing when it cannot be computed here:
// the list says so rather than print a sum without it.
// Raises db::ErrorBaseDatos.
std::optional<long long> LiquidoDeLaLista(const Finiquito &f);

// The checks before saving, in order. `control` names the control that
// gets the focus: "CBoxPersonal", "CBoxCausal", "EdmontoDesc1", "EdMontoDesc2".
struct ErrorFiniquito {
    QString mensaje;
    QString control;
};
std::optional<ErrorFiniquito> ValidaFiniquito(const Finiquito &f);

// The settlements of the company to be saved again (`porGuardar`): those a
// later write marked, and those of the working month whose month now
// computes another final pay. Each as "NOMBRE (dd/MM/yyyy)", for the screen
// to name after a save or a deletion, and the list of the month.
// Raises db::ErrorBaseDatos.
QStringList FiniquitosPorGuardar();
// Those of company `codigo` dated in month `p` (its folders, whatever the
// working month), as FiniquitosPorGuardar names them: the closing of `p`
// does not close a month that pays a settlement a final pay it no longer
// computes. Raises db::ErrorBaseDatos.
QStringList FiniquitosPorGuardarDelMes(const QString &codigo, const RPeriodo &p);
// After a save of something a settlement's final pay reads (the worker's
// record, his movements of the month): the words that name the working
// month's settlements of `rut` whose month now computes another final pay,
// for the save's message; empty when none. With `rut` empty, those of every
// worker: after a save of what every pay of the month reads (the month's
// parameters and tax table, a fund's rate, the indicators, a movement
// type). Never raises: a check that cannot be made says nothing (the
// settlement's readers make it again).
QString AvisoFiniquitosPorGuardar(const QString &rut = {});
// The same words shown to the clerk ("Atención !"), when there are any.
void DiceFiniquitosPorGuardar(const QString &rut = {});
// The words that refuse printing a settlement to be saved again.
inline const QString MsjImprimePorGuardar = QStringLiteral(
    "El líquido del mes de este finiquito cambió: guárdelo otra vez en su mes antes de imprimirlo.");

bool ExisteFiniquito(const QString &rut, const QDate &fecha);
std::optional<Finiquito> LeeFiniquito(const QString &rut, const QDate &fecha);

// The choice of an employee for a new settlement, after the clerk gave a
// retirement date.
struct EleccionEmpleado {
    enum Resultado { Elegido, SinEmpleado, Duplicado, OtroMes, OtroEmpleo };
    Resultado resultado = SinEmpleado;
    QDate fecha;              // the date used: the record's retirement date, when it has one
    bool fechaDeFicha = false;
    QDate fechaIngreso;       // PER_FECING
    SaldoPrestamos prestamo;
    QString avisoFecha;       // tells that the record's date replaces the one entered
    QString mensaje;          // why the choice ends (duplicate, other month)
};
inline const QString MsjDuplicado = QStringLiteral("Este empleado ya tiene un finiquito en esta fecha...");
// The retirement date the employee's record of the working month holds
// (invalid when none): the date the settlement's date dialog proposes, as
// EligeEmpleado would replace any other by it.
QDate FechaRetiroRegistrada(const QString &rut);

// Why a settlement on `fecha` is refused when the month's record of the
// worker is a later employment, hired on `ingreso`: its retirement date
// would end that one. Names the first hire date the program takes for it.
QString MensajeOtroEmpleo(const QDate &ingreso, const QDate &fecha);
// Why a new settlement on `fecha` is refused when the worker's record was
// hired on `ingreso`, after it: no employment of that record ends before
// it began. Names the hire date and the way (another date, or the hire
// date corrected).
QString MensajeAntesDelIngreso(const QDate &ingreso, const QDate &fecha);

// Reads the employee of the working month, replaces the date by the
// record's retirement date when it holds one, refuses a duplicate, a
// date outside the working month (year and month) and a date before the
// record's hire date (OtroEmpleo), and reads the loans.
EleccionEmpleado EligeEmpleado(const QString &rut, const QDate &fechaIngresada);

// Held by a save that may change a worker's retirement date in the working
// month (a settlement, its deletion, the employee editor, a contract's end)
// from before it reads the later months until the list of later folders it
// may leave is gone. In a month reopened for changes, or with a list a
// stopped run left, it holds the company's lock for writes in steps, so
// that no closing, backup or restore runs in between, and finishes that
// list first. Raises ErrorEmpresaOcupada (a database error), holding
// nothing, when such a run keeps the company.
class ReservaMesesPosteriores {
public:
    explicit ReservaMesesPosteriores(const QString &codigo);

private:
    std::optional<pendientes::EscrituraEnPasos> m_cerrojo;
};

// Saves the settlement: its row (inserted or updated by RUT and date), the
// employee's `PER_FECRET` in the working month, the first contract's
// `CON_FECFIN` and its instalments set "SI"; in a month reopened for
// changes, also his retirement date in every later month of the same
// employment, the later years' ledgers, and no annual row of his in those
// later months closed (none pays him now). A later month whose hire date is
// after the settlement's date holds another employment (the worker hired
// again under his RUT) and is left alone; a later month of the same one
// that holds a retirement date of its own is refused with
// ErrorRetiroPosterior, on every save. The first save keeps the retirement
// date and contract end it replaced, and every save keeps whole the annual
// rows it removes and the instalments it sets paid in an older copy of a
// loan a later year changed, for the deletion. A final pay of 0 is stored as
// the one the pay computes. With `f.leida` (the row under its RUT and date
// as the editor read it, or that there was none), the save writes only while
// the stored row is still that one, else ErrorFilaCambiada and nothing is
// written. Returns the row as written.
FilaLeida GuardaFiniquito(const Finiquito &f);

// Why the settlement of `rut` dated `fecha` cannot be deleted: a later
// employment of the worker stands (EmpleoPosteriorAlFiniquito), named with
// what the clerk can do; empty when it can. The screen asks before its
// confirmation; the deletion itself refuses the same.
QString EliminacionRechazada(const QString &rut, const QDate &fecha);

// Deletes one settlement and gives back exactly what its saves took: the
// instalments they set paid reopen, the retirement date and contract end go
// back, and the annual rows they removed return as they were, every column
// (a settlement saved before they were kept gets the rows its months' pay
// gives him). Refused as a save is by a later month's own retirement date,
// and while a later employment of the worker stands (EliminacionRechazada),
// nothing changed.
void EliminaFiniquito(const QString &rut, const QDate &fecha);

// In a month reopened for changes, a save or deletion also reaches the
// months closed after it (the retirement date) and the later years' copies
// of the ledger (the instalments): each folder in a transaction of its own
// after the settlement's, so that no number of them is too many to attach.
// A list file in the company folder names them before the settlement's
// commit and goes once all are written. Run at the start (and before the
// next save or deletion): a list whose settlement committed is finished, one
// whose settlement did not is dropped. Gives whether there was a list.
// A list this program did not write for the company (see
// RevisaFiniquitoPendiente) is never followed: it is set aside, kept, and
// named (pendientes::ApartaLista).
bool CompletaFiniquitoPendiente(const QString &codigo);
// Whether company `codigo` holds such a list, by its presence alone.
bool HayFiniquitoPendiente(const QString &codigo);
// What is wrong with the list in the company folder `carpetaEmpresa`, in
// words that begin with its name; empty when there is none or it is one
// this program wrote for that company (pendientes::Revision).
QString RevisaFiniquitoPendiente(const QString &carpetaEmpresa);

// A later month holds another retirement date of the worker, changed there
// since: the date is changed in the working month named, not here.
class ErrorRetiroPosterior : public db::ErrorBaseDatos {
public:
    using db::ErrorBaseDatos::ErrorBaseDatos;
};

// A hire date corrected in a reopened month, for the later years' copies of
// the ledger its save could not attach (ConfirmaConRetiro).
struct IngresoEnCopias {
    QString rut;
    QDate antes;
    QDate nuevo;
    QList<int> anos;
};

// Confirms `t`, the open transaction that changed the retirement date of
// `rutMes` in the working month (the active company's) from `anterior` to
// `nuevo` (invalid: none). In a month reopened for changes the new date
// reaches every later month that holds the worker (`rutPosterior` there) in
// the same employment, and his annual rows of the later months closed
// follow it, as a settlement's date does and by the same list file the
// start completes; his other columns stay as each month holds them. A later
// month whose hire date is after the date written (after the one removed,
// when it is cleared) holds another employment and is left alone. A later
// month that holds a third date is refused with ErrorRetiroPosterior,
// nothing confirmed. Hold a ReservaMesesPosteriores from before opening `t`
// until this returns. Gives, once committed, what could not be written now
// (the start finishes it), or nothing.
// With `ingreso`, the hire date corrected in the reopened month also reaches
// the later years' copies of the ledger that `t` could not attach beside the
// rest (`ingreso.anos`), each in a step of the same list: the loans of
// `ingreso.rut` recorded for the employment hired on `ingreso.antes` are
// recorded for `ingreso.nuevo`, as `t` did in the ledgers it attached.
QString ConfirmaConRetiro(TransaccionMesAbierto &t, const QString &rutMes, const QString &rutPosterior, const QDate &anterior,
                          const QDate &nuevo, const IngresoEnCopias &ingreso = {});

// Marks the settlement as printed.
void MarcaImpreso(const QString &rut, const QDate &fecha);

// The list's sort columns, in the grid's order, and direction.
enum class ColumnaOrden { Rut, Nombre, Finiquito, Contrato, Causa, ArticuloLey };
enum class Direccion { Asc, Desc };
QString CampoOrden(ColumnaOrden c);
std::optional<ColumnaOrden> ColumnaDeCampo(const QString &campo);

// The settlements dated in the working month: opened on `q` (a query on
// the company folder) for a grid, or read.
void AbreFiniquitosDelMes(db::Consulta &q, ColumnaOrden orden, Direccion dir);
QList<Finiquito> FiniquitosDelMes(ColumnaOrden orden, Direccion dir);
// The printed list: a date range, or every date when none is given.
QList<Finiquito> FiniquitosParaInforme(const std::optional<QDate> &desde, const std::optional<QDate> &hasta,
                                       ColumnaOrden orden, Direccion dir);

} // namespace finiquitos
