#pragma once
// Delays of the working month: the "A" rows of `INASISTE`, typed as
// hours.minutes (1.30 is 1 h 30 min, 1.5 is 1 h 50 min), and the way such
// values are totalled everywhere (screens, reports, charts).

#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace movimientos {

// Minutes of one hours.minutes value, unrounded: Int(x) x 60 + Frac(x) x 100.
// The minutes part is not validated: 1.75 counts 1 h 75 min.
double MinutosDeHorasMinutos(double x);
// Whole minutes T of a set of values (the sum rounded, a half to even).
long long TotalMinutos(const QList<double> &valores);
// T written back as hours.minutes: T div 60 + (T mod 60) / 100.
double HorasMinutosDeMinutos(long long minutos);
// The total of a set of hours.minutes values (0.45 + 0.30 is 1.15).
double TotalHorasMinutos(const QList<double> &valores);

// ErrorNoPagaMes, writing nothing, for a worker the month does not pay.
void GrabaAtraso(const QString &carpetaMes, const QString &rut, const QDate &fecha, double horasMinutos);

// Each employee's hours.minutes total of delays, from one query.
QHash<QString, double> TotalesAtrasos(const QString &carpetaMes);
double TotalGeneralAtrasos(const QString &carpetaMes);

// The delays list of the month (maternal surname first, RUT order) and the
// delays of one employee; nothing, after "No Existen datos para generar
// este informe", when there is nothing to print.
std::optional<reporte::DocumentoPreparado> InformeTotalAtrasos(const QString &carpetaMes);
std::optional<reporte::DocumentoPreparado> InformeDetalleAtrasos(const QString &carpetaMes, const QString &rut,
                                                                 const QString &nombreCompleto);

} // namespace movimientos
