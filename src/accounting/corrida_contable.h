#pragma once
// The month's payroll as the accounting reports read it: every employee of
// the section computed once with the pay calculation, and from those results
// the cuadratura by item, the employer's cost, the centralisation by account
// and the rows of the accounting program's import file. Every amount is a
// slip's amount, grouped by the kind of its line; the employer contributions
// are the declarations' own routine, so reports and declarations agree.

#include "declarations/planilla_previred.h"
#include "payroll/calculo_pago.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace contab {

inline const QString kHaberes = QStringLiteral("Haberes");
inline const QString kDescuentos = QStringLiteral("Descuentos");

// One run: the month loaded once and the pay of each employee of the section.
struct Corrida {
    Corrida() = default;
    // `empleados` points into `datos`: a run moves, it is never copied.
    Corrida(const Corrida &) = delete;
    Corrida &operator=(const Corrida &) = delete;
    Corrida(Corrida &&) = default;
    Corrida &operator=(Corrida &&) = default;

    nomina::DatosMes datos;
    std::optional<nomina::DatosMes> anterior;
    previred::DatosDeclaracion extra;
    previred::ParametrosDeclaracion declaracion;
    QDate fechaPeriodo;
    QString seccion;                             // empty: every section
    std::vector<const nomina::Empleado *> empleados;   // the section's, each RUT once, table order
    std::vector<nomina::PagoEmpleado> pagos;     // parallel to `empleados`
    QHash<QString, QString> cuentaTipo;          // trimmed `mov_codigo` -> `mov_cuenta` (trimmed)
    QHash<QString, QString> nombreTipo;          // trimmed `mov_codigo` -> `mov_nombre`

    const nomina::DatosMes *mesAnterior() const { return anterior ? &*anterior : nullptr; }
};

// Whether an employee belongs to the chosen section (empty: all of them).
bool EnSeccion(const nomina::Empleado &e, const QString &seccion);

// Computes the pay of the section's employees at the period end (the 30th,
// or the month's last day). Throws nomina::ErrorCalculoPago.
void CalculaCorrida(Corrida &c);

// Loads the month of the active folders and computes it.
Corrida CargaCorrida(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo, const QString &seccion);

// Which report names the items: the cost reports call the additional health
// "ADICIONAL SALUD", the centralisation books the zone bonus as gratificación.
enum class Variante { Cuadratura, Costo, Centralizacion };

// The item a pay line adds to, by its kind: a movement line keeps its type's
// name, a legal line takes the name of its kind in the report's variant.
QString NombreItem(const nomina::LineaPago &l, Variante v, double tasaSeguroTrabajador);
// Whether the line is a movement's (its account is its type's `mov_cuenta`).
bool EsMovimiento(const nomina::LineaPago &l);

// ------------------------------------------------------------ cuadratura

struct ItemCuadratura {
    QString Item;
    double Monto = 0;
    QString Tipo;   // kHaberes or kDescuentos
};

struct Cuadratura {
    std::vector<ItemCuadratura> items;   // "Haberes" first, each type in order of first line
    double SumaImponibles = 0;
    double SumaNoImponibles = 0;
    double SumaDescuentos = 0;
    double SobregiroMes = 0;             // the negative net pays, as positive amounts

    double TotalHaberes() const { return SumaImponibles + SumaNoImponibles; }
    double LiquidoPagar() const { return TotalHaberes() - SumaDescuentos + SobregiroMes; }
    double TotalTipo(const QString &tipo) const;
};

// Items keyed by (type, exact name): every type's total is the sum of its rows.
Cuadratura CalculaCuadratura(const Corrida &c, Variante v = Variante::Cuadratura);

// ------------------------------------------------------------ cost

struct Costos {
    double SumaImponibles = 0;
    double SumaNoImponibles = 0;
    double AporteMutual = 0;         // accident insurance: the INP's rate when there is one, else the Mutual's
    double AporteCesantia = 0;
    double AporteSIS = 0;
    double AporteIndemnizacion = 0;  // household workers' substitute severance

    double TotalHaberes() const { return SumaImponibles + SumaNoImponibles; }
    // The printed cost: the substitute severance is printed on its own line
    // but stays out of the total (the import file still books it).
    double TotalCosto() const { return TotalHaberes() + AporteMutual + AporteCesantia + AporteSIS; }
    // The workbooks' cost: the printed cost with the earnings rounded as the
    // workbooks show them (the printed total rounds only in print).
    double TotalCostoHoja() const;
};

// One employee's employer contributions, as the declarations compute them.
struct AportesTrabajador {
    double Mutual = 0;          // accident insurance (INP or Mutual)
    bool HayTasaAccidente = false;   // the month has an INP or a Mutual rate
    double Cesantia = 0;
    double Sis = 0;
    double Indemnizacion = 0;
};
AportesTrabajador CalculaAportes(const Corrida &c, size_t indice);

Costos CalculaCostos(const Corrida &c);

// ------------------------------------------------------------ centralisation

// The company's accounts: the chart (`CUENTAS`) and the [Cuentas] keys of its Programa.cfg.
struct CuentasEmpresa {
    QHash<QString, QString> nombres;   // number -> `nom_cuenta`
    QHash<QString, QString> lados;     // number -> `cta_dh`
    QHash<QString, QString> sistema;   // upper-case key -> account, as stored (trimmed)
    QStringList nombresEnOrden;        // `nom_cuenta` in table order (payment-account list)

    QString NombreCuenta(const QString &numero) const { return nombres.value(numero); }
    QString CuentaSistema(const QString &clave) const { return sistema.value(clave.toUpper()); }
    bool TieneClave(const QString &clave) const { return sistema.contains(clave.toUpper()); }
    // "D" for debit; an account missing from the chart counts as debit.
    bool EsDebe(const QString &numero) const;
    QString CuentaDeNombre(const QString &nombre) const;
};
CuentasEmpresa LeeCuentasEmpresa(const QString &carpetaEmpresa);

struct FilaCuenta {
    QString Cuenta;
    QString Glosa;
    double MontoTot = 0;
    QString TipoTot;
};

struct Centralizacion {
    std::vector<FilaCuenta> filas;   // "Haberes" first; rows keyed by (type, exact account)
    double SumaImponibles = 0;
    double SumaNoImponibles = 0;
    double SumaDescuentos = 0;
    // Items without account (legal items without a [Cuentas] key): each is
    // printed on a row of its own, empty account and marked gloss, and they
    // keep the import file from being written.
    QStringList itemsSinCuenta;

    double TotalHaberes() const { return SumaImponibles + SumaNoImponibles; }
    double TotalTipo(const QString &tipo) const;
};

// The movement types on the run's pay lines whose account is empty, each once,
// as "code name"; only the lines the chosen list books (`haberes`/`descuentos`)
// and that carry an amount.
QStringList TiposSinCuenta(const Corrida &c, bool haberes = true, bool descuentos = true);

// The message that names them; empty when there is none.
QString MensajeTiposSinCuenta(const QStringList &tipos);

// The gloss of a row whose item has no account.
QString GlosaSinCuenta(const QString &item);
// The message that names the items (or cost keys) without account and where
// their accounts are set; empty when there is none.
QString MensajeItemsSinCuenta(const QStringList &items);

// By account. `haberes`/`descuentos`: which types the list asks for.
Centralizacion CalculaCentralizacion(const Corrida &c, const CuentasEmpresa &cuentas, bool haberes, bool descuentos);

// ------------------------------------------------------------ import file

// One line of the file before its side is known.
struct MovimientoContable {
    QString cuenta;
    QString glosa;
    double monto = 0;
};

// The rows of the file: the centralisation's totals and, for "Todo", each
// employer cost on its [Cuentas] account and, where the company keeps one,
// on its second account. A cost of 0 without account is left out. Costs
// without account and items without account are named in `faltantes`.
std::vector<MovimientoContable> MovimientosExportacion(const Centralizacion &cen, const Costos *costos,
                                                       const CuentasEmpresa &cuentas, QStringList *faltantes);

// The fixed 12-byte signature that opens the file.
QByteArray LineaFirma();

// The whole file (Windows-1252, CR LF). A negative total is written as
// positive on the other side; the closing line on `cuentaPago` carries the
// difference on the side that balances the entry. Throws linea_fija::ErrorLinea,
// before anything is written, on an account over 5 characters, a gloss over
// 30, an amount over 11 digits or an empty payment account.
QByteArray ArchivoCentralizacion(const QString &rutEmpresa, const QString &nombreEmpresa,
                                 const std::vector<MovimientoContable> &movimientos, const CuentasEmpresa &cuentas,
                                 const QString &cuentaPago, const QString &nombrePago);

// The file of ArchivoCentralizacion written whole at `ruta`: a value that
// breaks the layout raises linea_fija::ErrorLinea before anything is
// written; a file that could not be written raises archivo::ErrorEscritura
// and leaves what `ruta` held.
void GrabaArchivoCentralizacion(const QString &ruta, const QString &rutEmpresa, const QString &nombreEmpresa,
                                const std::vector<MovimientoContable> &movimientos, const CuentasEmpresa &cuentas,
                                const QString &cuentaPago, const QString &nombrePago);

// "RemuEmp" + company + MM + YYYY + ".txt"; the entry of one section names
// it after the company's part ("RemuEmp001122026_VENTAS.txt"), so that it is
// never taken for the company's whole entry.
QString NombreArchivoCentralizacion(const QString &codEmpresa, const RPeriodo &periodo,
                                    const QString &nombreSeccion = QString());

} // namespace contab
