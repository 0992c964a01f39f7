#pragma once
// Salary advances of the working month: the `anticipo` rows the entry screen
// writes and the pay calculation deducts as "ANTICIPOS".

#include <QDate>
#include <QHash>
#include <QString>

namespace movimientos {

// Appends an advance of whole pesos (the entry field refuses decimals).
// ErrorNoPagaMes, writing nothing, for a worker the month does not pay.
void GrabaAnticipo(const QString &carpetaMes, const QString &rut, const QDate &fecha, double monto);

// Each employee's sum of advances of the month, in one query.
QHash<QString, double> TotalesAnticipos(const QString &carpetaMes);
// The month's sum of every advance.
double TotalGeneralAnticipos(const QString &carpetaMes);

} // namespace movimientos

#include "platform/report/documento_preparado.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace movimientos {

// A line of the advance lists: an employee of `personal` (of the chosen
// section, when one is) with advances, and the sum of them.
struct FilaListaAnticipos {
    QString rut;
    QString nombre;   // paternal surname, maternal surname, given names
    double monto = 0;
};
// Sorted by name in Spanish order; totals of RUTs no longer in
// `personal`, or of other sections, are left out.
QList<FilaListaAnticipos> FilasListaAnticipos(const QString &carpetaMes, const QString &seccion);

// The list with a line to sign on ("Anticipos") and the list of totals
// ("TOTAL ANTICIPOS"); nothing, after "No existen datos para desplegar este
// informe", when no row is left.
std::optional<reporte::DocumentoPreparado> InformeAnticiposFirma(const QString &carpetaMes, const QString &seccion);
std::optional<reporte::DocumentoPreparado> InformeTotalAnticipos(const QString &carpetaMes, const QString &seccion);
// One employee's advances; nothing, after "No Existen datos para generar
// este informe", when there are none.
std::optional<reporte::DocumentoPreparado> InformeDetalleAnticipos(const QString &carpetaMes, const QString &rut,
                                                                   const QString &nombreCompleto);

// Whether the company has sections (so the section is asked before a list),
// and whether the month has employees of a section.
bool HaySecciones(const QString &carpetaEmpresa);
bool HayPersonalSeccion(const QString &carpetaMes, const QString &seccion);

// The cheques paying the advances of the given employees, in their order:
// given names, paternal and maternal surname; the month's total; employees
// without advances get none.
struct ChequeAnticipo {
    QString nombre;
    double monto = 0;
};
QList<ChequeAnticipo> ChequesAnticipos(const QString &carpetaMes, const QStringList &ruts);

} // namespace movimientos
