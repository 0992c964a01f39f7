#pragma once
// The month's work tables of the INP declaration (`INP`) and of the two
// CCAF declarations, La Araucana (`CCAF1`) and Los Andes (`CCAFLA`): one line
// per worker, built from the one pay calculation. What the worker pays is
// the slip's deduction taken by its kind; the employer's contributions and
// the capped bases come from the routines the Previred declaration uses, so
// that the four declarations and the slips agree to the peso.

#include "declarations/planilla_previred.h"
#include "platform/db/consulta.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace electronica {

// The columns of a work table ("INP", "CCAF1" or "CCAFLA") and where each
// lower-case name stands. Rows of the same table share one.
class ColumnasFila {
public:
    // Throws db::ErrorBaseDatos for a table the schema lacks.
    explicit ColumnasFila(const QString &tabla);
    ColumnasFila(const ColumnasFila &) = delete;
    ColumnasFila &operator=(const ColumnasFila &) = delete;

    const QString &tabla() const { return m_tabla; }
    const QList<db::Columna> &columnas() const { return m_columnas; }
    // The position of a lower-case column name; -1 when the table lacks it.
    int indice(std::string_view nombre) const;

private:
    QString m_tabla;
    QList<db::Columna> m_columnas;
    std::vector<std::string> m_nombres;
    std::unordered_map<std::string_view, int> m_indices;   // views into m_nombres
};

// A work-table row: one value per column of its table, in the table's
// order, null where the build sets none. Ten thousand workers make tens of
// thousands of rows of some eighty columns: a value is set and written by
// its position, never through a map of names.
class Fila {
public:
    explicit Fila(std::shared_ptr<const ColumnasFila> columnas);

    // The value of the column named `nombre` (lower case), to set. A name the
    // table lacks is a fault of the build: throws db::ErrorBaseDatos.
    QVariant &operator[](std::string_view nombre);
    // The value of a column (any case); null when unset or not a column.
    QVariant value(const QString &nombre) const;
    const QVariant &valor(int indice) const { return m_valores[size_t(indice)]; }
    const ColumnasFila &columnas() const { return *m_columnas; }

private:
    std::shared_ptr<const ColumnasFila> m_columnas;
    std::vector<QVariant> m_valores;
};

// What the INP line takes of the active company.
struct EmpresaInp {
    QString Rut;         // "76123456-7"
    QString Actividad;   // economic-activity code; empty gives 0
    QString Comuna;      // commune code of this build
};

// The movement of the month of the INP and CCAF lines: hire ("1", or "7"
// for a contract that is not open-ended), retirement ("2"), else the first
// absence of the month that is a licence ("3") or a holiday or permit ("4").
struct MovimientoMes {
    QString codigo = QStringLiteral("0");
    QString desde, hasta;   // "dd/mm/yyyy", empty when none
};
MovimientoMes CodMovimiento(const nomina::Empleado &e, const std::vector<previred::AusenciaFechada> *ausencias,
                            const RPeriodo &periodo);

// Refusals of the INP build before anything is written: a company RUT,
// activity code, commune, worker RUT, fund or insurer code that is not a
// number, each naming the worker concerned. Empty when all is well.
QStringList RevisaINP(const nomina::DatosMes &datos, const EmpresaInp &empresa);

// The lines of every worker, in RUT order. ConstruyeINP throws
// nomina::ErrorCalculoPago with the refusals of RevisaINP, or when two
// workers share the digits of their RUT.
std::vector<Fila> ConstruyeINP(const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                               const previred::DatosDeclaracion &extra, const previred::ParametrosDeclaracion &p,
                               const EmpresaInp &empresa);
std::vector<Fila> ConstruyeCCAF1(const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                                 const previred::DatosDeclaracion &extra, const previred::ParametrosDeclaracion &p);
std::vector<Fila> ConstruyeCCAFLA(const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                                  const previred::DatosDeclaracion &extra, const previred::ParametrosDeclaracion &p);

// Rows into `tabla` ("INP", "CCAF1" or "CCAFLA") of `carpetaMes`, each value
// stored as its column holds it (a text cut to its width: "0000" is "00").
// Rows of another table are refused (db::ErrorBaseDatos).
void InsertaFilas(const QString &carpetaMes, const QString &tabla, const std::vector<Fila> &filas);

// The commune of an INP build: `ComunaElegida` of this run, else the commune
// of the table's lowest line, else the clerk's answer (`pideComuna`, empty
// when the clerk cancels).
using PideComuna = std::function<QString()>;
QString ComunaDeLaConstruccion(const QString &carpetaMes, const PideComuna &pideComuna);

// `PreparandoPrevi` of each screen: loads the month, builds every line and
// rebuilds the table over its rows in one transaction (nothing changes on a
// failure): each worker's first line is rewritten or appended, other lines
// of those workers (added by hand) stay, and the lines of workers no longer
// in `personal` are removed; who those were comes back (`quitados`). A CCAF
// line whose RUT an earlier version stored in another form (dots, no
// hyphen, leading zeros, a lower-case K) is its worker's by the digits. The INP
// build returns false, changing nothing, when the clerk cancels the commune
// entry. Errors: nomina::ErrorCalculoPago, db::ErrorBaseDatos.
bool PreparaINP(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo, const QString &rutEmpresa,
                const QString &actividad, const PideComuna &pideComuna, QStringList *quitados = nullptr);
QStringList PreparaCCAF1(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo);
QStringList PreparaCCAFLA(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo);

// The builds share one reading of the month (and of the month before) and
// its pays while the folders' databases and configuration files are as they
// were: how many readings this process made, for the tests.
int CargasDelMes();

// What the clerk is told of the removed lines; empty when none.
QString MensajeQuitados(const QStringList &quitados);

} // namespace electronica
