#pragma once
// April 2026 of company 001 in real folders, a month the closing can close
// (the closing tests' company), for the slip runs of a closed month. ANA
// PEREZ and LUIS ROJAS earn 300,000 each with AFP CAPITAL (10 % + 1.44 %
// SIS), FONASA 7 % and unemployment insurance 0.6 %:
//   300,000 - 34,320 - 21,000 - 1,800 = 242,880 net, below the first taxed
//   bracket (13.5 UTM of 30,000 = 405,000), so no income tax.
// LUIS has an advance of 300,000: 242,880 - 300,000 = -57,120, an overdraft.
// The company's Sobregiro.cfg holds an April overdraft of 9-9, a worker no
// longer in the month, which an open month's run of every worker removes.

#include "closing/empresa_cierre.h"

#include <QByteArray>
#include <QStringList>

namespace prueba_liquidos {

inline const QString Ana = QStringLiteral("12345678-5");
inline const QString Luis = QStringLiteral("11111111-1");
inline const QByteArray SobregiroAntes = "[9-9]\r\n202604=500\r\n";
// What a run of both records in `cheques`, in the order asked.
inline const QStringList ChequesDeAmbos = {Ana + QStringLiteral("|242880"), Luis + QStringLiteral("|-57120")};

inline prueba_cierre::Empresa creaAbril2026(EntornoPrueba &e)
{
    using namespace prueba_cierre;
    const Empresa emp = creaEmpresa(e, 2026, 4, {empleado(Ana, "PEREZ", "ANA"), empleado(Luis, "ROJAS", "LUIS")});
    inserta(emp.mes, "anticipo", {{"PER_NUMRUT", Luis}, {"ANT_MONTO", 300000}});
    escribe(emp.carpeta + "/Sobregiro.cfg", SobregiroAntes);
    return emp;
}

// April closed by this process, as the clerk's own "Cierre de Mes" does, and
// then worked in again ("Cambio de Mes" back to the closed month).
inline void cierraYVuelve(const prueba_cierre::Empresa &emp)
{
    estado::Periodo = cierre::EjecutaCierreMes(estado::CodEmpresa, emp.periodo);
    estado::Periodo = emp.periodo;
}

// The month's `cheques`, "RUT|net" in table order.
inline QStringList cheques(const QString &carpetaMes)
{
    QStringList r;
    db::Consulta q(carpetaMes, QStringLiteral("select CHQ_RUT, CHQ_SUELDO from cheques order by rowid"));
    for (q.abre(); !q.eof(); q.siguiente())
        r << q.texto(QStringLiteral("CHQ_RUT")) + QLatin1Char('|') + QString::number(q.numero(QStringLiteral("CHQ_SUELDO")), 'g', 15);
    return r;
}

} // namespace prueba_liquidos
