#pragma once
// The month's Previred work table `previred`: a main line per employee and
// the movement ("MOV"), second APV ("APV") and voluntary-affiliate ("VOL")
// lines, built from the one pay calculation. Every contribution the worker
// pays is the deduction on the worker's slip, taken by its kind; what only
// the declaration has (capped bases, codes, employer contributions) is
// computed here from the slip's values and the month's parameters.

#include "payroll/calculo_pago.h"

#include <QHash>
#include <memory>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace previred {

// What the declaration reads of the month's `fijos` beyond the pay's block.
struct ParametrosDeclaracion {
    double V1 = 0, V2 = 0, V3 = 0, V4 = 0, V5 = 0, V6 = 0, V7 = 0;
    QString Caja;            // `CAJA`: the month's CCAF, empty when none
    QString Mutual;          // `MUTUAL`
    QString CajaCodPrevi;    // `CAJA_COD_PREVI`
    QString MutualCodPrevi;  // `MUTUAL_COD_PREVI`
    QString CodApvc;         // `cod_apvc`
    QString ContratoApvc;    // `contrato_apvc`
};
ParametrosDeclaracion CargaParametrosDeclaracion(const QString &carpetaMes);

// What the pay loader does not read of `personal`, `inasiste`, `isapre` and
// `detprest`: one query per table.
struct PersonalDeclaracion {
    QString PER_SEXO, PER_NACION, SUB_TRAB_JOV;
    QString CONTRATO_APV, CONTRATO_APV2;
    double DEP_CONV_APV = 0;
    QString RUT_VOL, APEPAT_VOL, APEMAT_VOL, NOMBRE_VOL, CESE_COT_VOL;
    bool PER_CASAPART = false;
    bool PER_EMPRESARIAL = false;
};
struct AusenciaFechada {
    QDate INA_FECDES;
    double INA_CANDIA = 0;
    QString INA_MOTIVO;
};
struct DatosDeclaracion {
    QHash<QString, PersonalDeclaracion> Personal;             // by PER_NUMRUT
    QHash<QString, std::vector<AusenciaFechada>> Ausencias;   // type "I" rows, table order
    QHash<QString, QString> CodigosIsapre;                    // isa_codigo -> cod_previred
    QHash<QString, QString> NombresIsapre;
    QHash<QString, double> CuotasCaja;                        // rut -> month's CCAF loan instalments
    QHash<QString, double> CuotasLeasing;                     // rut -> month's leasing instalments
};
DatosDeclaracion CargaDatosDeclaracion(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo);

// A Previred code the build needs and the masters or parameters lack.
struct CodigoFaltante {
    enum Tipo { Afp, Isapre, Caja, Mutual } tipo;
    QString codigo;   // the master's code (AFP or ISAPRE)
    QString nombre;   // its name, for the message
};
// Each missing code once, in the order the build would meet them.
QList<CodigoFaltante> CodigosFaltantes(const nomina::DatosMes &datos, const DatosDeclaracion &extra,
                                       const ParametrosDeclaracion &p);
// The question of a missing code, as the clerk reads it.
QString MensajeCodigoFaltante(const CodigoFaltante &c);

// One row of the work table: a value per column of `previred`, reached by
// its lower-case name. The values sit in table order, so a month of rows
// costs one allocation each and goes into the table without a lookup.
class FilaPrevired {
public:
    // A row of its own, every value empty.
    FilaPrevired();
    // A row whose values live at `inicio` of a block shared by many rows
    // (the builder's way: a month's rows take a few allocations in all).
    FilaPrevired(std::shared_ptr<QVariant[]> bloque, qsizetype inicio);
    FilaPrevired(const FilaPrevired &otra);
    FilaPrevired &operator=(const FilaPrevired &otra);
    FilaPrevired(FilaPrevired &&) noexcept = default;
    FilaPrevired &operator=(FilaPrevired &&) noexcept = default;

    // The value of a column of the table; an unknown name is a fault of
    // the builder and throws std::logic_error.
    QVariant &operator[](const QString &columna);
    // The value, or an invalid QVariant for a name the table lacks.
    QVariant value(const QString &columna) const;
    // The value at a position of Columnas().
    const QVariant &en(int indice) const { return m_valores[indice]; }
    // The table's columns, lower case, in table order; -1 for a name it lacks.
    static const QStringList &Columnas();
    static int Indice(const QString &columna);

private:
    std::shared_ptr<QVariant[]> m_bloque;
    QVariant *m_valores = nullptr;
};

// The employer's part of what the declaration reports for a worker:
// disability and survivors' insurance (`nomina::SisEmpleador`), work-accident
// insurance to the INP, Mutual and unemployment insurance.
struct AportesEmpleador {
    double Sis = 0;
    double AccidenteTrabajo = 0;
    double Mutual = 0;
    double SeguroCesantia = 0;
};
AportesEmpleador CalculaAportesEmpleador(const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                                         const nomina::Empleado &e, const nomina::PagoEmpleado &pago,
                                         const ParametrosDeclaracion &p, bool empresarial, const QDate &fechaPeriodo);

// A household worker's substitute severance: the pay it is charged on and
// the employer's contribution at `COT_CASAPART` percent, capped at the
// unemployment-insurance cap; with licence days the previous month's pay.
struct IndemnizacionSustitutiva {
    double Renta = 0;
    double Aporte = 0;
};
IndemnizacionSustitutiva CalculaIndemnizacionSustitutiva(const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                                                         const nomina::Empleado &e, const nomina::PagoEmpleado &pago,
                                                         const QDate &fechaPeriodo);
// The CCAF's share of a FONASA worker's legal health (`V5` of the capped
// pay when the company has a CCAF and `V2` is 0); the rest goes to FONASA.
double ParteCajaSaludFonasa(const ParametrosDeclaracion &p, const nomina::Empleado &e, bool hayCaja,
                            double imponibleTopado);

// The worker's discount movements owed to the CCAF (`MOV_CAJA` "S").
double DescuentosCaja(const nomina::DatosMes &datos, const nomina::PagoEmpleado &pago);

// The month before `periodo` as the declarations read it (for the pay of
// the month before a licence): its period and the company's folders of it.
struct MesAnterior {
    RPeriodo periodo;
    nomina::CarpetasMes carpetas;
};
MesAnterior CarpetasMesAnterior(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo);

// The lines of every employee, in build order. Throws nomina::ErrorCalculoPago
// when two employees' RUTs share their digits (naming both) or a calculation fails.
std::vector<FilaPrevired> ConstruyeLineas(const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                                          const DatosDeclaracion &extra, const ParametrosDeclaracion &p);

// `PreparandoPrevi`: loads the month, asks `pideCodigo` for each missing
// code first (it returns false when the clerk cancels: nothing is built and
// the table is left as it was), then builds every line and replaces the
// table's rows in one transaction (nothing changes on failure). Returns
// whether it built.
using PideCodigo = std::function<bool(const CodigoFaltante &)>;
bool PreparandoPrevi(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo, const PideCodigo &pideCodigo);

// Rows into the table of `carpetaMes`, each value stored as its column holds it.
void InsertaFilas(const QString &carpetaMes, const std::vector<FilaPrevired> &filas);

// `UltimaLineaTrabajador`: the highest `linea` of the RUT's rows, 0 when none.
int UltimaLineaTrabajador(const QString &carpetaMes, double rut);

// `RenumeraLineas`: `numlinea` 1, 2, 3 ... in the order the screen shows.
void RenumeraLineas(const QString &carpetaMes);

} // namespace previred
