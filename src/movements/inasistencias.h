#pragma once
// Absences of the working month: the "I" rows of `INASISTE`, in days (halves
// allowed) with their motive, at most 30 days an employee a month; and the
// employer's unemployment-insurance value for a worker, kept per month in
// the month folder's COT_EMPLEADOR.INI.

#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

namespace movimientos {

struct MotivoInasistencia {
    QString item;     // shown in the motive group
    QString motivo;   // INA_MOTIVO
    QString codigo;   // INA_COD_MOTIVO
};
// Medical leave, absence without just cause, leave without pay, in that order.
const QList<MotivoInasistencia> &MotivosInasistencia();
// Index of a motive code in that list; -1 for anything else.
int IndiceMotivo(const QString &codigo);

inline constexpr double MaximoDiasInasistencia = 30;

// The days already recorded for an employee: the sum of the non-empty
// INA_CANDIA of the employee's "I" rows. Read on the folder's connection, so
// inside a transaction it sees the rows written in it.
double DiasInasistencia(const QString &carpetaMes, const QString &rut);

// ErrorNoPagaMes, writing nothing, for a worker the month does not pay.
void GrabaInasistencia(const QString &carpetaMes, const QString &rut, const QDate &fecha, double dias,
                       const MotivoInasistencia &motivo);

QHash<QString, double> TotalesInasistencias(const QString &carpetaMes);
double TotalGeneralInasistencias(const QString &carpetaMes);

// ----------------------------------------------- employer's insurance value

inline constexpr const char *ArchivoCotEmpleador = "COT_EMPLEADOR.INI";

// [TRABAJADORES] RUT of the month's file; 0 when absent.
long long LeeValorSeguroEmpleador(const QString &carpetaMes, const QString &rut);
// Whether a RUT can be a key of the file: "=", "[", "]" or a line break
// would change what the file says.
bool RutValidoComoClave(const QString &rut);
// Writes the value; false (nothing written) when the RUT cannot be a key.
bool GrabaValorSeguroEmpleador(const QString &carpetaMes, const QString &rut, long long valor);

// The employer's rate for the employee's kind of contract.
struct TasaSeguroEmpleador {
    bool asegurado = false;   // found in `personal` with TIENE_SEGURO "S"
    bool plazoFijo = false;
    double porcentaje = 0;
    QString contrato;         // "(Contrato plazo fijo)" or "(Contrato indefinido)"
};
TasaSeguroEmpleador LeeTasaSeguroEmpleador(const QString &carpetaMes, const QString &carpetaEmpresa,
                                           const QString &rut);

std::optional<reporte::DocumentoPreparado> InformeTotalInasistencias(const QString &carpetaMes);
std::optional<reporte::DocumentoPreparado> InformeDetalleInasistencias(const QString &carpetaMes, const QString &rut,
                                                                       const QString &nombreCompleto);

} // namespace movimientos
