#pragma once
// The month's haberes and descuentos: rows of `MOVIMIEN` in the month folder,
// any number per employee and type, which the pay calculation sums per code.
// Entering for one or many employees, copying into later months of the
// working year ("Con fecha tope"), removing one row or a fixed type's
// copies, and the totals the entry screen shows.
//
// The working month is the active company's `Periodo`; every write is one
// transaction over the month folders it touches, so a failure raises
// db::ErrorBaseDatos and leaves nothing written.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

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

// One Enter of the entry screen.
struct IngresoMovimiento {
    QStringList ruts;        // the selected employees (one: the current one)
    QString codigo;
    bool porcentaje = false; // the type's `MOV_PORCENTAJE` is "S"
    double cifra = 0;        // amount, or percentage
    QDate fecha;             // the date field
    int hastaMes = 0;        // "Con fecha tope": the until-month; 0 = none
};

// Stores the entry; returns the rows written. With exactly one employee a
// figure of 0 or less stores nothing; with several, every one gets its row.
// With an until-month every month from the working month to it (at most
// December) gets a row dated FechaCopiaMovimiento; a month folder or table
// that is missing is created. Without one the working month gets a row
// dated the date field.
// An employee the month does not pay is refused or noted as
// GrabaMovimientoEmpleado says: a refusal writes nothing for any of them,
// and the notes of the fixed ones go to `Notas`.
int GrabaMovimientos(const IngresoMovimiento &ingreso, QStringList *Notas = nullptr);

// The later months of the working year that an entry with an until-month
// writes into, reachable from the working month's folder while this lives.
// Made before the transaction begins (folders cannot be joined inside one);
// the month folders that are missing are created.
class MesesCopia {
public:
    MesesCopia() = default;
    explicit MesesCopia(int hastaMes);
    ~MesesCopia();
    MesesCopia(const MesesCopia &) = delete;
    MesesCopia &operator=(const MesesCopia &) = delete;
    int hastaMes() const { return m_hastaMes; }

private:
    QString m_carpeta;
    QStringList m_alias;
    int m_hastaMes = 0;
};

// One employee's rows of an entry, inside the caller's transaction on the
// working month's folder (with MesesCopia of the entry's until-month alive).
// `Sueldo` is the employee's `PER_SUELDO`, `HorasExtras` the type's
// HorasExtrasMovimiento. Returns the rows written. An amount that does not
// fit `MOV_MONTO` (ExcesoMovimiento) raises db::ErrorBaseDatos, so the
// caller's transaction writes nothing. For an employee the month does not
// pay (movimientos::ExigeQueElMesLePague) a type the closing does not carry
// into the next month raises movimientos::ErrorNoPagaMes, writing nothing;
// a fixed one is written and `Nota` (when given) says it is paid from his
// first month.
int GrabaMovimientoEmpleado(const IngresoMovimiento &ingreso, const QString &Rut, double Sueldo,
                            const QString &HorasExtras, QString *Nota = nullptr);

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

// A fixed type's removal: in the working month the employee's rows of the
// type dated Fecha; in each later month of the working year the employee's
// rows of the type dated the 28th (29th in a leap February) of that month,
// which is what "Con fecha tope" and the closing write there. Returns the
// rows removed.
int EliminaMovimientoMeses(const QString &Rut, const QString &Codigo, const QDate &Fecha);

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
