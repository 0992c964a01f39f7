/*
 * Builds the company and employees the contract tests read. preparaEmpresa creates company "001"
 * through the fixture, writes its address into the `empresas` row and into estado::Empresa, and
 * activates the month. persona and columnaPersonal open CarpetaMes(), so they work on whichever
 * company and period preparaEmpresa activated last and must be called after it.
 */
#pragma once
// Company "001" working in April 2004 with the month's tables, for the tests
// of allowances, contracts, vouchers, lists and readjustment. Employees are
// written straight into `personal`.

#include "fixture_parametros.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "platform/db/consulta.h"

#include <QVariantHash>

namespace prueba_contratos {

// Returns the working month's folder from fixture::activa; the defaults match the April 2004 the
// tests use.
inline QString preparaEmpresa(int ano = 2004, int mes = 4)
{
    fixture::creaEmpresa(QStringLiteral("001"), ano, mes);
    // The address goes both to the `empresas` row and, below, to estado::Empresa, because
    // fixture::activa fills only the RUT and name in memory; code reading either place then sees
    // the same values.
    db::Consulta e(estado::CarpetaDatos, QStringLiteral("update empresas set Emp_Direcc = 'Av. Prat 100', "
                                                        "Emp_Comuna = 'Centro', Emp_Ciudad = 'Temuco', "
                                                        "Emp_NumTel = '452123456' where Emp_Codigo = '001'"));
    e.ejecuta();
    const QString mesCarpeta = fixture::activa(QStringLiteral("001"), ano, mes);
    estado::Empresa.Direccion = QStringLiteral("Av. Prat 100");
    estado::Empresa.Comuna = QStringLiteral("Centro");
    estado::Empresa.Ciudad = QStringLiteral("Temuco");
    estado::Empresa.Telefono = QStringLiteral("452123456");
    return mesCarpeta;
}

// An employee of the working month; `extra` adds or replaces columns.
inline void persona(const QString &rut, const QString &nombre, const QString &apepat, const QString &apemat,
                    double sueldo = 300000, const QVariantHash &extra = {})
{
    // Defaults for columns not named by the caller; an `extra` key equal to one of these replaces
    // it, since QVariantHash::insert overwrites an existing key.
    QVariantHash c{{QStringLiteral("PER_NUMRUT"), rut},     {QStringLiteral("PER_NOMBRE"), nombre},
                   {QStringLiteral("PER_APEPAT"), apepat},  {QStringLiteral("PER_APEMAT"), apemat},
                   {QStringLiteral("PER_SUELDO"), sueldo},  {QStringLiteral("SUELDO_UF"), 0},
                   {QStringLiteral("COD_APV"), QStringLiteral("000")}, {QStringLiteral("COD_APV2"), QStringLiteral("000")},
                   {QStringLiteral("INST_APVC"), QStringLiteral("000")}, {QStringLiteral("COT_TRAB_APVC"), 0}};
    for (auto i = extra.begin(); i != extra.end(); ++i)
        c.insert(i.key(), i.value());
    // Columns and placeholders come from the same key list, so :pN always binds column N whatever
    // order the hash yields; the column names go into the SQL text unbound, so `extra` keys must
    // be real `personal` columns.
    QStringList columnas = c.keys();
    QStringList marcas;
    for (int i = 0; i < columnas.size(); ++i)
        marcas << QStringLiteral(":p%1").arg(i);
    db::Consulta q(CarpetaMes(), QStringLiteral("insert into personal (%1) values (%2)")
                                     .arg(columnas.join(','), marcas.join(',')));
    for (int i = 0; i < columnas.size(); ++i)
        q.param(marcas[i], c.value(columnas[i]));
    q.ejecuta();
}

inline QVariant columnaPersonal(const QString &rut, const QString &columna)
{
    db::Consulta q(CarpetaMes(), QStringLiteral("select * from personal where per_numrut = :r"));
    q.param(QStringLiteral("r"), rut).abre();
    // A rut with no row gives a null QVariant; with several rows the first one read is used.
    return q.eof() ? QVariant() : q.campo(columna);
}

} // namespace prueba_contratos
