#pragma once
// Overtime of the working month: `HORASEXT` rows, each holding one kind, at
// the normal surcharge ("50%", HOR_CANTI) or at 100% (HOR_CAN100), written
// as hours.minutes and totalled through minutes like delays.

#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace movimientos {

enum class TipoHoraExtra { Normal = 0, Cien = 1 };

// One row with the value in the column of its kind; the other stays empty.
// ErrorNoPagaMes, writing nothing, for a worker the month does not pay.
void GrabaHoraExtra(const QString &carpetaMes, const QString &rut, const QDate &fecha, double horasMinutos,
                    TipoHoraExtra tipo);

struct TotalHorasExtras {
    double h50 = 0;
    double h100 = 0;
};
QHash<QString, TotalHorasExtras> TotalesHorasExtras(const QString &carpetaMes);
TotalHorasExtras TotalGeneralHorasExtras(const QString &carpetaMes);

std::optional<reporte::DocumentoPreparado> InformeTotalHorasExtras(const QString &carpetaMes);
std::optional<reporte::DocumentoPreparado> InformeDetalleHorasExtras(const QString &carpetaMes, const QString &rut,
                                                                     const QString &nombreCompleto);

// The yearly chart of one employee: one row per month of the working year.
struct MesHorasExtras {
    QString mes;       // the month's upper-case name
    double horas50 = 0;
    double horas100 = 0;
};
struct AnoHorasExtras {
    QList<MesHorasExtras> meses;   // always twelve
    bool hayHoras = false;         // some month has overtime rows
};
// Reads the employee's rows of each month folder under the year folder; a
// month whose folder or table does not exist yet counts 0. Each month's
// values are added through minutes. `progreso` gets 1..12 as months are read.
AnoHorasExtras HorasExtrasDelAno(const QString &carpetaPeriodo, const QString &rut,
                                 const std::function<void(int mes)> &progreso = {});

} // namespace movimientos
