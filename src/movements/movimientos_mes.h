#pragma once
// The month's haberes and descuentos: rows of `MOVIMIEN` in the month folder,
// any number per employee and type, which the pay calculation sums per code.
// Entering for one or many employees, copying into later months of the
// working year ("Con fecha tope"), removing one row or a fixed type's
// copies, the totals the entry screen shows, and what deleting a type, or
// moving it between haberes and descuentos, does to its movements in the
// later months.
//
// The working month is the active company's `Periodo`; its rows are one
// transaction, so a failure raises db::ErrorBaseDatos and leaves nothing
// written. The later months of the year are more databases than SQLite
// attaches at once: they are written after that commit, one month at a
// time, from a list in the company folder (MovimientoPendiente.json) that
// the start, and every run that reads the company whole, completes.

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "platform/db/consulta.h"

class TransaccionMesAbierto;

// What a figure typed for a type stores.
struct MontoMovimiento {
    long long MOV_MONTO = 0;
    QVariant MOV_PORCEN;  // null for a type that is not a percentage
};

// A percentage type takes the figure as a whole percentage of the salary,
// rounded half to even; any other type stores the figure. The entry field
// gives whole figures only: it refuses decimals rather than cut them. A
// figure or a result beyond any amount of the program raises
// ErrorMontoFueraDeRango.
MontoMovimiento CalculaMontoMovimiento(double Cifra, bool EsPorcentaje, double Sueldo);

// The largest amount `MOV_MONTO` keeps (Numeric(6,0): 999,999).
double MovimientoMaximo();

struct IngresoMovimiento;
// Why the entry cannot be stored for an employee of salary `Sueldo`: the
// amount it gives does not fit `MOV_MONTO` ("El monto (1.250.000) supera el
// máximo de un movimiento (999.999)..."); empty when it fits.
QString ExcesoMovimiento(const IngresoMovimiento &ingreso, double Sueldo);

// The date rows copied into month Mes of year Ano carry: the 28th, or the
// 29th in the February of a leap year.
QDate FechaCopiaMovimiento(int Ano, int Mes);

// The type's `MOV_HRSEXTRAS` in the month's `tiposmov`; empty when missing.
QString HorasExtrasMovimiento(const QString &carpetaMes, const QString &Codigo);

class MesesCopia;

// One Enter of the entry screen.
struct IngresoMovimiento {
    QStringList ruts;        // the selected employees (one: the current one)
    QString codigo;
    bool porcentaje = false; // the type's `MOV_PORCENTAJE` is "S"
    double cifra = 0;        // amount, or percentage
    QDate fecha;             // the date field
    int hastaMes = 0;        // "Con fecha tope": the until-month; 0 = none
    // The type as the screen read it when it opened (`MOV_TIPO`, and its
    // name for the clerk's words): a type since moved between haberes and
    // descuentos is refused. Empty: not compared.
    QString clase;
    QString nombreTipo;
    // The later months of an until-month after the working month (alive
    // for the whole Enter); GrabaMovimientos makes its own.
    MesesCopia *meses = nullptr;
};

// Stores the entry; returns the rows written. With exactly one employee a
// figure of 0 or less stores nothing; with several, every one gets its row.
// With an until-month every month from the working month to it (at most
// December) open and holding the type on its side gets a row dated
// FechaCopiaMovimiento (MesesCopia; the months left out go to `Notas`); a
// month folder or table that is missing is created. Without one the working
// month gets a row dated the date field.
// An employee the month does not pay is refused or noted as
// GrabaMovimientoEmpleado says: a refusal writes nothing for any of them,
// and the notes go to `Notas`. The later months are written after the
// working month's commit (MesesCopia): one that cannot be written now
// raises db::ErrorBaseDatos saying the working month's rows are saved and
// the rest follows at the next start.
int GrabaMovimientos(const IngresoMovimiento &ingreso, QStringList *Notas = nullptr);

// An entry's rows for the months of the working year after the working
// month, up to its until-month. Made before the working month's transaction
// begins and kept until the Enter is over: it holds the company
// (pendientes::EscrituraEnPasos), finishes a list another run left, and
// checks (making the folders and tables that are missing) every later month
// it will write. GrabaMovimientoEmpleado notes each employee's rows here;
// confirma() commits the working month and then writes the later months.
// A later month is written only while it is open, as the working month is:
// one closed (the months between a month reopened for changes and the
// month to go back to) keeps what its closing paid. Nor is one written that
// does not count the type on the entry's side (its own types, or for a
// month no closing has reached yet those its closing will give it): its
// pay would read no such row. nota() names the months left out, and, when
// the months were not the clerk's choice (`nombraAlcanzados`: a fixed type
// typed in a month reopened for changes, MesHastaDelIngreso), those reached.
class MesesCopia {
public:
    explicit MesesCopia(int hastaMes, bool nombraAlcanzados = false);
    ~MesesCopia();
    MesesCopia(const MesesCopia &) = delete;
    MesesCopia &operator=(const MesesCopia &) = delete;
    int hastaMes() const { return m_hastaMes; }

    // One employee's row for months `desde` to `hasta` (after the working month).
    struct Fila {
        QString rut;
        QString codigo;
        long long monto = 0;
        QVariant porcen;
        QVariant horasExtras;
        int desde = 0;
        int hasta = 0;
        QString origen;   // the row's identity (`MOV_ORIGEN`), its copies' too
    };
    // `clase` and `nombreTipo`: the entry's type in the working month, its
    // `MOV_TIPO` and its name for the clerk ("70 VIATICO"). Returns the
    // later months that will take the row.
    int agrega(const Fila &fila, const QString &clase, const QString &nombreTipo);
    // The later months the entry's rows did not reach, closed or without
    // its type, as the clerk is told; empty when there are none.
    QString nota() const;

    // Commits `t`, the working month's transaction (with a mark that tells
    // the start it committed), after writing the list of what is left;
    // then the later months, one transaction each. What the clerk is told
    // when a later month cannot be written now (the start completes it);
    // empty when every one was written.
    QString confirma(TransaccionMesAbierto &t);

private:
    struct Datos;
    std::unique_ptr<Datos> d;
    int m_hastaMes = 0;
};

// One employee's rows of an entry, inside the caller's transaction on the
// working month's folder (with `ingreso.meses` alive for an until-month
// after the working month: its later rows are noted there). `Sueldo` is the
// employee's `PER_SUELDO`, `HorasExtras` the type's HorasExtrasMovimiento.
// Returns the rows written and to be written in later months.
// The type is read inside the transaction: one deleted meanwhile, or moved
// between haberes and descuentos since the screen read it
// (`ingreso.clase`), raises ErrorTipoMovimiento, writing nothing. An amount
// that does not fit `MOV_MONTO` (ExcesoMovimiento) raises
// db::ErrorBaseDatos, so the caller's transaction writes nothing. For an
// employee the month does not pay (movimientos::ExigeQueElMesLePague) a
// type the closing does not carry into the next month is written in the
// months of the until-month that pay him, `Nota` saying which; with none
// (or no until-month) it raises movimientos::ErrorNoPagaMes, writing
// nothing. A fixed one is written and `Nota` says it is paid from his first
// month.
int GrabaMovimientoEmpleado(const IngresoMovimiento &ingreso, const QString &Rut, double Sueldo,
                            const QString &HorasExtras, QString *Nota = nullptr);

// A movement refused because its type is no longer what the screen showed:
// deleted, or moved between haberes and descuentos, by another window.
class ErrorTipoMovimiento : public db::ErrorBaseDatos {
public:
    using db::ErrorBaseDatos::ErrorBaseDatos;
};

// The until-month an entry of type `codigo` in the working month goes to:
// `hastaMes` as the clerk chose it, or, without one, the month the company
// goes back to for a fixed type (or one of the teachers' law) typed in a
// month reopened for changes: no closing carries it into the later months
// again (the month to go back to keeps its own rows), so it reaches the
// open months up to that one that hold the type as "Con fecha tope" does,
// as the closings since would have carried it, and the months it reached
// and the closed ones it left are named (MesesCopia). The months after the
// one gone back to get it from that month's closing. Past December the
// result counts on (13 is January of the next year, 25 of the one after).
int MesHastaDelIngreso(const QString &codigo, int hastaMes);

// The until-month dialog's rule: a month before the working month (or none) is refused.
inline const QString MsjMesMenor = QStringLiteral("El mes no puede ser menor al actual");
bool MesHastaValido(int Mes);

// One row of an employee's movements of a type.
struct FilaMovimiento {
    qlonglong fila = 0;  // the row's identity, for removal
    QDate MOV_FECHA;
    double MOV_MONTO = 0;
    QVariant MOV_PORCEN;
};
QList<FilaMovimiento> LeeMovimientosEmpleado(const QString &carpetaMes, const QString &Rut, const QString &Codigo);

// Removes one row of the working month.
void EliminaMovimiento(const QString &carpetaMes, qlonglong fila);

// A fixed type's removal: in the working month the row chosen (`fila`, its
// rowid: one of the employee's rows of the type), and in each later month of
// the working year its own copies, those "Con fecha tope" and the closing
// wrote from it: the rows that carry its identity (`MOV_ORIGEN`). Another
// row of the code (PEREZ's 100,000 beside the 25,000 removed) stays,
// whatever its date. A row written before rows had an identity has none:
// its copy in a later month is the first row of his of the type without
// one, dated that month's 28th (or the 29th in a leap February) and of its
// amount. Returns the rows removed. The later months are visited after the working month's
// commit, one at a time, as an entry's are (MesesCopia): one that cannot be
// visited now raises db::ErrorBaseDatos saying the working month's rows are
// gone and the rest follows at the next start. A later closed month keeps
// its copy as its closing paid it; `Nota` names those that hold one.
int EliminaMovimientoMeses(const QString &Rut, const QString &Codigo, qlonglong fila, QString *Nota = nullptr);

// ------------------------------------------------ a type deleted, or moved between sides

// The kind a type is changed to: what moves its movements between haberes
// and descuentos (the pay tells them apart by `MOV_TIPO`'s first letter),
// with the qualifier and the CCAF flag that the kind decides.
struct ClaseTipoMovimiento {
    QString tipo;   // MOV_TIPO
    QString impo;   // MOV_IMPO
    QString caja;   // MOV_CAJA
};

// The movements of a type (rows of `MOVIMIEN` under its code) that deleting
// it in a month of the working year, or moving it there between haber and
// descuento, reaches: that month's and those of every later month of the
// year that is open, by month (only months with some). A later month that
// is closed (between a month reopened for changes and the month to go back
// to) keeps what its closing counted, its type and its movements: they are
// counted apart, in `cerrados`, for the clerk's words.
struct MovimientosDelTipoEnMeses {
    int ano = 0;
    int mes = 0;               // the month the type is deleted or changed in
    QMap<int, int> porMes;
    QMap<int, int> cerrados;
    int total() const;
    int totalCerrados() const;
    // The months that hold them, as TextoMesesDelAno: "julio de 2026",
    // "enero a diciembre de 2027"; the month itself when none does.
    QString meses() const;
};

// A year's months as the clerk reads them: "julio de 2026", "enero a
// diciembre de 2027", "enero y abril a junio de 2027", "enero, marzo y mayo
// de 2027" (in order, runs of months joined).
QString TextoMesesDelAno(int ano, QList<int> meses);

// Months as TextoMesesDelAno or a list of them reads, after the words "in":
// "en julio de 2026", "en junio y julio de 2026", but a run from its first
// month, "de octubre a diciembre de 2026".
QString EnMeses(const QString &meses);

// What CuentaMovimientosDelTipo counts, in month `mes` of year `ano` of
// company `empresa`, for the type of code `codigo`: its deletion (no
// `cambio`) takes every movement of the type, in the month and in the
// later open months; its change to `cambio`, made when the month's own
// type is on the other side, moves the month's movements and those of each
// later open month whose copy of the type is on the other side too (or
// that has none: its closing will give it the month's). Read outside any
// transaction, for the question.
MovimientosDelTipoEnMeses CuentaMovimientosDelTipo(const QString &empresa, int ano, int mes, const QString &codigo,
                                                   const std::optional<ClaseTipoMovimiento> &cambio = std::nullopt);

// The later months of a type's deletion or change of side: made before the
// transaction of its month begins and kept until that commit is done, it
// holds the company (pendientes::EscrituraEnPasos) when a later month of
// the year has a database, finishes a list another run left, and counts
// the later months' movements the write reaches (as CuentaMovimientosDelTipo
// does) under that hold: no other write in steps, closing or restore
// changes them until the write is over. confirma() commits the month with
// the list (MovimientoPendiente.json) and then writes each later month in a
// transaction of its own, marked as done: the deletion takes the month's
// movements of the type and its copy of the type; a change rewrites the
// kind of the month's copy of the type where it is on the other side. A
// later month closed is left as it is.
class MesesDelTipo {
public:
    // `nombre`: the type's name, for the clerk's words.
    MesesDelTipo(const QString &empresa, int ano, int mes, const QString &codigo, const QString &nombre,
                 const std::optional<ClaseTipoMovimiento> &cambio = std::nullopt);
    ~MesesDelTipo();
    MesesDelTipo(const MesesDelTipo &) = delete;
    MesesDelTipo &operator=(const MesesDelTipo &) = delete;
    // The later months' movements the write reaches (`porMes` and
    // `cerrados` without the month itself).
    const MovimientosDelTipoEnMeses &posteriores() const;
    // Commits `t`, the month's transaction, after writing the list of what
    // is left; then the later months, one transaction each. What the clerk
    // is told when a later month cannot be written now (the start completes
    // it); empty when every one was.
    QString confirma(TransaccionMesAbierto &t);

private:
    struct Datos;
    std::unique_ptr<Datos> d;
};

// Finishes (or drops, when its first commit never happened) the later
// months an entry, a removal or a type's deletion or change of company
// `codigo` left to do. The caller
// holds the company (pendientes::CompletaEmpresa) or is the start-up.
// True when there was a list. One this program could not have written for
// the company (RevisaMovimientoPendiente) is set aside, kept, and named
// (pendientes::ApartaLista).
bool CompletaMovimientoPendiente(const QString &codigo);
// Whether company `codigo` holds such a list, by its presence alone.
bool HayMovimientoPendiente(const QString &codigo);
// What is wrong with the list in the company folder `carpetaEmpresa`, in
// words that begin with its name; empty when there is none or it is one
// this program wrote for that company (pendientes::Revision).
QString RevisaMovimientoPendiente(const QString &carpetaEmpresa);

// The entry screen's employee list: every employee of the month by paternal
// surname, with the employee's total of the type; one grouped read.
struct EmpleadoEntrada {
    QString rut;
    QString apePat;
    QString nombreCompleto;  // `PER_APEPAT` + " " + `PER_APEMAT` + " " + `PER_NOMBRE`
    double sueldo = 0;
    double total = 0;
};
struct ListaEntrada {
    QList<EmpleadoEntrada> empleados;
    double totalGeneral = 0;
};
ListaEntrada LeeListaEntrada(const QString &carpetaMes, const QString &Codigo);
// Totals of the type per RUT, and the month's total of the type.
QHash<QString, double> TotalesMovimiento(const QString &carpetaMes, const QString &Codigo, double *totalGeneral = nullptr);
