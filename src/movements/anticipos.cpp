#include "movements/anticipos.h"

#include "platform/db/consulta.h"

#include <cmath>

namespace movimientos {

void GrabaAnticipo(const QString &carpetaMes, const QString &rut, const QDate &fecha, double monto)
{
    db::Consulta q(carpetaMes, QStringLiteral("insert into anticipo (PER_NUMRUT, ANT_FECHA, ANT_MONTO) "
                                              "values (:rut, :fecha, :monto)"));
    q.param(QStringLiteral("rut"), rut)
        .param(QStringLiteral("fecha"), fecha)
        .param(QStringLiteral("monto"), static_cast<qlonglong>(std::trunc(monto)))
        .ejecuta();
}

QHash<QString, double> TotalesAnticipos(const QString &carpetaMes)
{
    QHash<QString, double> t;
    db::Consulta q(carpetaMes, QStringLiteral("Select Per_NumRut, Sum(Ant_Monto) MontoTotal From Anticipo Group By Per_NumRut"));
    q.abre();
    for (; !q.eof(); q.siguiente())
        t.insert(q.texto(QStringLiteral("Per_NumRut")), std::trunc(q.numero(QStringLiteral("MontoTotal"))));
    return t;
}

double TotalGeneralAnticipos(const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select Sum(Ant_Monto) MontoTotal From Anticipo"));
    q.abre();
    return q.eof() ? 0 : std::trunc(q.numero(QStringLiteral("MontoTotal")));
}

} // namespace movimientos
