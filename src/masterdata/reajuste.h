#pragma once
// Raising or lowering the base salary of chosen employees of the working
// month, by pesos or by a percentage, each run logged in the company's
// `REAJUSTE`. Salaries fixed in UF are never touched.

#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace reajuste {

struct PedidoReajuste {
    bool aumentar = true;
    bool porcentaje = false;
    long long pesos = 0;      // whole pesos, for a readjustment in pesos
    double tasa = 0;          // percent, for a readjustment by percentage
    QStringList ruts;         // in the order they were selected
};

struct ResultadoReajuste {
    int cantidad = 0;         // employees changed
    double total = 0;         // sum of the changes made, in pesos (positive)
    // Employees (name) whose salary would fall below zero; the run then
    // changes nothing.
    QStringList bajoCero;
    // Employees (name) whose salary would grow past what `PER_SUELDO` keeps
    // (SueldoMaximo); the run then changes nothing.
    QStringList sobreMaximo;
};

// The largest salary `PER_SUELDO` keeps (Numeric(10,0): 9,999,999,999).
double SueldoMaximo();

// The new salary: a percentage change is rounded to the peso, an exact half
// to the even peso, so the stored salary stays whole. A result beyond any
// amount of the program is given unrounded, for the caller to refuse.
double NuevoSueldo(double sueldo, const PedidoReajuste &pedido);

// Runs the readjustment on the working month. The salaries and the log row
// are written in one transaction; a failure raises db::ErrorBaseDatos and
// leaves everything as it was, a month closed (here or on another
// workstation) raises ErrorMesCerrado. When some salary would fall below
// zero or grow past SueldoMaximo nothing is written and `bajoCero` or
// `sobreMaximo` names them.
ResultadoReajuste EjecutaReajuste(const PedidoReajuste &pedido, const QString &usuario,
                                  const QDate &hoy = QDate::currentDate());

// The result message: for pesos the total is count x amount as a plain
// integer, for a percentage the summed change with thousands separators.
QString MensajeReajuste(const PedidoReajuste &pedido, const ResultadoReajuste &resultado);

// The history of runs of the company, "Histórico de Reajustes".
reporte::DocumentoPreparado InformeHistoricoReajustes();

} // namespace reajuste
