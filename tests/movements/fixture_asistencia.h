/*
 * Builds company 001's folders and tables for one working month (April 2004 by default) and writes
 * the given employees straight into that month's `personal` table; filas then reads any query on
 * the same month back as rows. preparaMes must run first: it sets the global company and period,
 * then creates system, company, period and month tables and the company configuration, and filas
 * opens CarpetaMes() as that global period names it.
 */
#pragma once
// A company "001" working April 2004 with its month tables, and employees
// written straight into `personal`: the entry screens and their reports only
// need the rows.

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "support/filas_prueba.h"
#include "support/entorno_prueba.h"

#include <QDate>
#include <QVariantMap>

namespace prueba_asistencia {
// One `personal` row: seguro, fijo and seccion go to TIENE_SEGURO, CONTRATO_FIJO and PER_SECCION,
// the first two "N" unless given.
struct Empleado {
    QString rut, apepat, apemat, nombre;
    QString seguro = QStringLiteral("N");
    QString fijo = QStringLiteral("N");
    QString seccion;
};

// Sets up the company and its month, active, with the given employees.
inline void preparaMes(EntornoPrueba &e, const QList<Empleado> &empleados, int ano = 2004, int mes = 4)
{
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = RPeriodo::de(ano, mes);
    estado::Empresa.NombreEmpresa = QStringLiteral("COMERCIAL SUR LTDA");
    estado::Empresa.RutEmpresa = QStringLiteral("76086428-5");
    // The month is zero-padded to two digits, so April 2004 names Empresa001/Periodo2004/Mes04.
    e.subcarpeta(QStringLiteral("Empresa001/Periodo%1/Mes%2").arg(ano).arg(mes, 2, 10, QChar('0')));
    VerificaTablasSistema(estado::CarpetaDatos);
    CreaTablasEmpresa(CarpetaEmpresa());
    CreaTablasPeriodo(CarpetaPeriodo());
    CreaTablasMensuales(CarpetaMes());
    InicializaEmpresaCfg(estado::CodEmpresa, ano, mes);
    for (const Empleado &x : empleados)
        inserta(CarpetaMes(), QStringLiteral("personal"),
                {{"PER_NUMRUT", x.rut}, {"PER_APEPAT", x.apepat}, {"PER_APEMAT", x.apemat}, {"PER_NOMBRE", x.nombre},
                 {"TIENE_SEGURO", x.seguro}, {"CONTRATO_FIJO", x.fijo}, {"PER_SECCION", x.seccion}});
}

// Three employees: list order (paternal surname) ALVAREZ, BRAVO, CASTRO.
inline QList<Empleado> tresEmpleados()
{
    // Given as BRAVO, ALVAREZ, CASTRO, so a screen showing ALVAREZ first has sorted by surname;
    // BRAVO and CASTRO are insured, only CASTRO has a fixed contract.
    return {{QStringLiteral("11111111-1"), QStringLiteral("BRAVO"), QStringLiteral("ZUNIGA"), QStringLiteral("ANA"),
             QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("1")},
            {QStringLiteral("22222222-2"), QStringLiteral("ALVAREZ"), QStringLiteral("YANEZ"), QStringLiteral("LUIS"),
             QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("2")},
            {QStringLiteral("33333333-3"), QStringLiteral("CASTRO"), QStringLiteral("ARAYA"), QStringLiteral("EVA"),
             QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("1")}};
}

inline QList<QVariantMap> filas(const QString &sql)
{
    QList<QVariantMap> r;
    db::Consulta q(CarpetaMes(), sql);
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        QVariantMap m;
        // Keys are upper-cased, so callers read "PER_NUMRUT" whatever case the query used; a
        // repeated column keeps its last value.
        for (const QString &c : q.campos())
            m.insert(c.toUpper(), q.campo(c));
        r << m;
    }
    return r;
}

} // namespace prueba_asistencia
