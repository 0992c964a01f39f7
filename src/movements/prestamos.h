#pragma once
// Loans and their instalment schedules: `PRESTAMO` and `DETPREST` of the year
// folder. The pay calculation deducts the instalments whose `DET_FECHA` is
// the calculated month, the month closing counts them paid, the CCAF forms
// read the flags and the severance settles the unpaid ones; every routine
// here keeps what they read: one row per loan, exactly `PRE_CUOTAS`
// instalments adding up to `PRE_MONTO` when saved, flags equal on both.
//
// Folders are given by the caller (the working year's, `CarpetaPeriodo`).
// Each write is one transaction; database failures raise db::ErrorBaseDatos
// and leave nothing half-written.

#include "core/fila_leida.h"
#include "platform/db/consulta.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// A loan write refused by its rules (an instalment already paid, a change
// below what was paid); the text says why in the clerk's words. A database
// error, so the screens that show a failed save show it too.
class ErrorPrestamo : public db::ErrorBaseDatos {
public:
    using db::ErrorBaseDatos::ErrorBaseDatos;
};

// A first instalment in a month whose pay does not run again; the text names
// the months allowed. Its own kind, so the editor can take the clerk to the
// field.
class ErrorPrimeraCuota : public ErrorPrestamo {
public:
    using ErrorPrestamo::ErrorPrestamo;
};

// "MM/YYYY".
QString PeriodoPrestamo(int Mes, int Ano);
// Reads "MM/YYYY" (month 1 to 12, four-digit year); false when it is not one.
bool LeePeriodoPrestamo(const QString &Periodo, int &Mes, int &Ano);
// Months in order (year x 12 + month - 1); an unreadable period comes last.
int OrdenPeriodoPrestamo(const QString &Periodo);

struct CuotaPrestamo {
    QString DET_CUOTA;   // "kk/n"
    QString DET_FECHA;   // "MM/YYYY"
    long long DET_MONTO = 0;
    QString DET_PAGADO = QStringLiteral("NO");
};

// The schedule of A pesos in n instalments from month/year: R is A / n
// rounded half to even, the last takes the rest; when that would leave the
// last at zero or below, R is A div n instead. n must be 1..99 and A >= n.
QList<CuotaPrestamo> CalculaCuotasPrestamo(long long Monto, int Cuotas, int Mes, int Ano);

struct Prestamo {
    QString PER_NUMRUT;
    QString PER_NOMBRE;
    int PRE_NUMERO = 0;
    long long PRE_MONTO = 0;
    int PRE_CUOTAS = 0;
    QDate PRE_FECHA;
    QString PRE_DESDE;     // "MM/YYYY"
    int PRE_PAGADO = 0;    // empty reads as 0
    QString PRE_GLOSA;
    QString PRE_APAGAR;
    QString PRE_NOMBRE;
    QString PRE_CAJA;
    QString PRE_LEASSING;
    // The employment the loan was granted in: the hire date of the worker's
    // record in the month it was typed in, whatever its «Fecha».
    QDate PRE_INGRESO;
    FilaLeida leida;       // the row as read, for an editor's save

    // Paid off: every instalment counted by the closings.
    bool cancelado() const { return PRE_CUOTAS == PRE_PAGADO; }
};

// What the editor hands over to save.
struct DatosPrestamo {
    QString rut;
    QString nombre;        // the employee's line in the editor
    int numero = 0;        // 0: a new loan
    QDate fecha;
    QString glosa;
    QString nombreCorto;
    long long monto = 0;
    int cuotas = 0;
    int mesDesde = 0;
    int anoDesde = 0;
    bool caja = false;
    bool leassing = false;
    // The loan as the editor read it (a change): the save writes only over that row.
    FilaLeida leida;
};

inline const QString MsjSinEmpleado = QStringLiteral("Debe ingresar un Empleado");
inline const QString MsjSinMonto = QStringLiteral("Debe ingresar el monto del Préstamo.");
inline const QString MsjSinCuotas = QStringLiteral("Debe ingresar las cuotas del Préstamo.");
inline const QString MsjAnoCuatroDigitos = QStringLiteral("El año debe ser ingresado con cuatro dígitos...");
inline const QString MsjCuotasSobreMonto = QStringLiteral("Las cuotas no pueden ser más que el monto del Préstamo.");
inline const QString MsjMesInvalido = QStringLiteral("El mes de la primera cuota debe estar entre 1 y 12.");
inline const QString MsjSinFecha = QStringLiteral("Debe ingresar la fecha del Préstamo.");

// Why the loan cannot be saved; empty when it can.
QString ValidaPrestamo(const DatosPrestamo &d);

// The next loan number of the employee in the folder: the highest plus one, 1 for the first.
int SiguienteNumeroPrestamo(const QString &carpetaPeriodo, const QString &Rut);

// Saves the loan and its schedule; returns its number. A new loan takes the
// next number and starts unpaid, recorded in the employment of the worker's
// record in the working month (EmpleoDelMesPrestamo); one the working month
// does not hold, or one a stored settlement ended, is refused in words. A change keeps the employment the loan
// was granted in. A modified loan keeps its number; when its
// amount, count and first period are unchanged its instalments, paid count
// and next instalment stay as they are (only the flags follow the loan),
// otherwise the schedule is made again by GeneraCuotasPrestamo and the paid
// count and next instalment are read off it. Refused input raises
// std::invalid_argument with the message of ValidaPrestamo; a change the
// paid instalments do not allow raises ErrorPrestamo, and a first month
// whose pay does not run again ErrorPrimeraCuota, changing nothing. A
// change of a loan as read (`d.leida`) is written only while the stored loan
// is still that one, else ErrorFilaCambiada and nothing is written.
int GuardaPrestamo(const QString &carpetaPeriodo, const DatosPrestamo &d);

// The loan's schedule for amount, count and first month (inside the
// caller's transaction); gives the instalments as they now stand. With no
// instalment paid, every one is written again from the first month. Paid
// instalments (deducted by closed pays) stay, numbered first within the new
// count; only the rest of the amount is spread over the instalments left,
// from the later of the first month and the month after the last paid one.
// In the working year's folder no instalment is dated in a month whose pay
// does not run again: before the working month, or closed after a month
// reopened for changes. The spread passes over those months, and a first
// month typed into one (other than the loan's own, kept by a change) raises
// ErrorPrimeraCuota naming the months allowed. ErrorPrestamo when the amount
// is below what was paid or the instalments left cannot hold the rest (one
// peso each at least).
QList<CuotaPrestamo> GeneraCuotasPrestamo(const QString &carpetaPeriodo, const QString &Rut, int Numero, long long Monto,
                                          int Cuotas, int Mes, int Ano, const QString &Caja, const QString &Leassing);

// Deletes the loan and its instalments from the folder.
void EliminaPrestamo(const QString &carpetaPeriodo, const QString &Rut, int Numero);

// Sets the period and amount of one instalment; the other instalments stay
// and the loan's next instalment follows them. False when the instalment is
// not there; ErrorPrestamo for a paid instalment, or a period whose pay does
// not run again (before the working month, or closed after a month reopened
// for changes): no pay would ever deduct it.
// An instalment as a window showed it, with its loan as that window read it
// (`prestamo.leida`): given to ModificaCuotaPrestamo, the move is written
// only while both are still so. Another window's new plan, its move of this
// instalment or its deletion refuses it in words (ErrorFilaCambiada), and so
// does an instalment no longer there, nothing written; the refusal stands
// until the window reads them again.
struct CuotaComoLeida {
    Prestamo prestamo;
    CuotaPrestamo cuota;
};
bool ModificaCuotaPrestamo(const QString &carpetaPeriodo, const QString &Rut, int Numero, const QString &Cuota,
                           const QString &Periodo, long long Monto, const CuotaComoLeida *leida = nullptr);

// The later year folders holding a copy of this year's ledger (a December
// closing's, and so on), in order of years: a write in a reopened month of
// this year reaches each of them too.
QList<QPair<int, QString>> AniosConCopiaDelLibro(const QString &carpetaPeriodo);

// SQLite attaches at most this many databases to one connection, and none
// inside a transaction: a write reaching every later year's copy in one
// transaction attaches them all before it begins.
constexpr int kMaxBasesAdjuntas = 10;
// Refuses with ErrorPrestamo a write that would reach `copias` later years'
// copies of the ledger when only `caben` fit its transaction beside what
// else it attaches: the words name the years, say the write (`cambio`, "un
// cambio") reaches that many at most and what to do instead (`enCambio`,
// "haga el cambio en el mes actual"); nothing is written.
void ExigeCopiasQueCaben(int copias, int caben, const QString &cambio, const QString &enCambio);

// With the working month reopened for changes in an earlier year than a
// later year's copy of the ledger: why loan (Rut, Numero) cannot be changed,
// moved or deleted here (that year changed or paid from its copy since the
// reopening, and the change is made in the current month); empty when it
// can. GuardaPrestamo, EliminaPrestamo and ModificaCuotaPrestamo refuse it
// with ErrorPrestamo on their own; a screen asks first to say so early.
QString PrestamoCambiadoEnOtroAno(const QString &carpetaPeriodo, const QString &Rut, int Numero);

// A change of a loan's instalments (a new plan, a moved instalment) or its
// deletion is refused with ErrorPrestamo by GuardaPrestamo,
// ModificaCuotaPrestamo and EliminaPrestamo, changing nothing, while a
// stored settlement of the worker took one of them or, ending the
// employment the loan was granted in, its final pay deducted those of its
// month and it took the rest: the words name the settlement, say which
// instalments it took or its final pay deducted, and say to delete it
// first and save it again after the change. A change that keeps the plan
// (gloss, short name, CCAF boxes) moves nothing and is saved. A loan of
// that employment the settlement never took (typed after it was saved)
// may be deleted; a change of it is refused in words that say so. A new
// loan is never recorded for an employment a stored settlement ended:
// refused, the words say to record the new hire first (or to delete the
// settlement first, for a loan of the ended employment).
// For the list to say before it asks: why the loan cannot be deleted now,
// empty when it can.
QString PrestamoDeUnFiniquito(const QString &carpetaPeriodo, const QString &Rut, int Numero);

// One loan; found false when missing.
Prestamo LeePrestamo(const QString &carpetaPeriodo, const QString &Rut, int Numero, bool *encontrado = nullptr);

// The list: loans dated up to `hasta`, in the given order ("order by ..."
// from the list's fixed sort fields, or empty).
void AbreListaPrestamos(db::Consulta &q, const QDate &hasta, const QString &clausulaOrden);
QList<Prestamo> LeeListaPrestamos(const QString &carpetaPeriodo, const QDate &hasta, const QString &clausulaOrden);
Prestamo PrestamoDeConsulta(const db::Consulta &q);

// The print choice: "Empresa" takes loans whose `PRE_CAJA` is "N", blank or
// missing; "Caja" those with "S"; "Todos" every loan, whatever its date.
enum class EleccionPrestamos { Empresa = 0, Caja = 1, Todos = 2 };
QList<Prestamo> PrestamosParaImprimir(const QString &carpetaPeriodo, EleccionPrestamos eleccion);

// One loan's instalments in the table's order.
QList<CuotaPrestamo> LeeCuotasPrestamo(const QString &carpetaPeriodo, const QString &Rut, int Numero);

// Sums of an employee's instalments that are "SI" and "NO", over all the
// employee's loans of the folder.
struct TotalesCuotas {
    double pagado = 0;
    double impago = 0;
};
TotalesCuotas TotalesCuotasEmpleado(const QString &carpetaPeriodo, const QString &Rut);

// With the working month reopened for changes in an earlier year than a
// later year's copy of the ledger: what the later years did to the loans
// since the reopening, for the list and the instalment screen to say beside
// each one (the loan they show is the reopened year's, no longer the
// present one), by PrestamoClave. Only loans PrestamoCambiadoEnOtroAno
// refuses are there, and of those only ones a later year changed, paid
// from or deleted after the reopening (not before it, as the reopening
// recorded the later copies).
struct PrestamoEnOtroAno {
    QString estado;          // "Eliminado en 2027", "Con cuotas pagadas en 2027", "Modificado en 2027"
    int ano = 0;             // the last later year: the present loan
    bool eliminado = false;  // none there
    TotalesCuotas totales;   // its instalments there
};
QString PrestamoClave(const QString &Rut, int Numero);
QHash<QString, PrestamoEnOtroAno> PrestamosCambiadosEnOtroAno(const QString &carpetaPeriodo);

// What deleting the loan takes with it besides the loan: "2 cuotas pagadas
// por $ 40,000 (11/2026, 12/2026)", the instalments closed pays deducted;
// empty when none was paid.
QString CuotasPagadasPrestamo(const QString &carpetaPeriodo, const QString &Rut, int Numero);

// A worker's records belong to an employment: it runs from the hire date of
// the months that hold it to the settlement that ends it, and a worker hired
// again under his RUT (seasonal staff) starts another one. A settlement
// takes the instalments of its own employment's loans open after its month;
// the pay of any later month, in whatever employment, never deducts those
// again, and a settlement never takes another employment's loan. The
// settlement, the pay and the closing all ask here.

// Whether a loan recorded as granted in the employment hired on
// `empleoPrestamo` (its `PRE_INGRESO`) is one of the employment hired on
// `ingreso` that a settlement dated `fin` ends (invalid: not ended). The
// record decides, never the loan's «Fecha»: a loan typed with the 1st of the
// month for a worker hired on the 15th is his all the same. An employment
// hired after the settlement is another one; a hire date not known (invalid)
// bounds nothing: only a loan of a worker no month ever held has none.
bool PrestamoDelEmpleo(const QDate &empleoPrestamo, const QDate &ingreso, const QDate &fin);

// A later employment of worker `rut` than the one his settlement dated `fin`
// ended: the first month of the active company, from the settlement's month
// to the month the company works in (the one it goes back to from a month
// reopened for changes), whose record of him was hired after `fin`. While
// one stands, that settlement is never deleted: the instalments it took
// would be given back where only the later employment's pays run, and they
// would deduct them. None when no month holds one.
struct EmpleoPosterior {
    QDate ingreso;
    QString nombre;   // "PATERNO MATERNO NOMBRES"
    QString rut;      // as the record holds it, trimmed
    int ano = 0;      // the first month that holds it
    int mes = 0;
};
std::optional<EmpleoPosterior> EmpleoPosteriorAlFiniquito(const QString &rut, const QDate &fin);
// "el 01/01/2027 (PEREZ SOTO JUAN, R.U.T. 01234567-8, en Personal de enero de 2027)"
QString DescribeEmpleoPosterior(const EmpleoPosterior &e);

// The employment a loan of `rut` typed in the month `carpetaMes` is granted
// in: the hire date of his record there. Invalid when the month does not
// hold him.
QDate EmpleoDelMesPrestamo(const QString &carpetaMes, const QString &rut);

// The hire date the working month holds for `rut` when, in a month reopened
// for changes whose record `mes` holds `ingreso`, it was corrected there
// since within the same employment (not retired here before it, no
// settlement between the two): a loan or settlement written here with the
// old date would be another employment's. Invalid when not reopened, the
// same date, or another employment; `ano`/`mes` name the working month.
struct IngresoCorregido {
    QDate fecha;
    int ano = 0;
    int mes = 0;
};
IngresoCorregido IngresoCorregidoEnMesActual(const QString &mes, const QString &finiquitos, const QString &rut,
                                            const QDate &ingreso);
// The refusal of a write that would read `ingreso` from the reopened month:
// what it would do (`efecto`) and, after correcting the date here, any
// other way through (`otraSalida`, with its leading ", o").
QString MensajeIngresoCorregido(const QString &nombre, const IngresoCorregido &c, const QDate &ingreso, const QString &efecto,
                                const QString &otraSalida = {});
