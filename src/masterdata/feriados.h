#pragma once
// Vacation vouchers ("Comprobante de Feriado"): one 215.9 x 139.7 mm page per
// chosen employee with the same dates and day counts, and the vacation
// period noted in each employee's memo.

#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace feriados {

struct DatosFeriado {
    QDate del, al;          // "Período Contractual"
    QDate desde, hasta;     // "Período de Feriado"
    bool parcial = false;   // "Feriado Anual": "Total" or "Parcial"
    // "Días Hábiles", "Vac. Progresivas", "Dom. e Inhábiles",
    // "Feriado Fraccionado", "Saldo Pendiente".
    std::array<int, 5> dias{};
};

struct EmpleadoFeriado {
    QString rut;
    QString nombre;  // given name first
};

// The chosen employees of the working month, in the order given; RUTs no
// longer in the month are left out.
QList<EmpleadoFeriado> EmpleadosFeriado(const QStringList &ruts);

reporte::DocumentoPreparado ComprobantesFeriado(const QList<EmpleadoFeriado> &empleados, const DatosFeriado &datos);

// The note appended to a memo: "\rMes de <MES>\r        Período de
// vacaciones: del <desde> al <hasta>\r".
QString NotaFeriado(const QDate &desde, const QDate &hasta);
// Appends the note once to the memo of every employee still in the month,
// all in one transaction; a month closed raises ErrorMesCerrado, writing
// nothing.
void AnotaFeriados(const QStringList &ruts, const QDate &desde, const QDate &hasta);

} // namespace feriados
