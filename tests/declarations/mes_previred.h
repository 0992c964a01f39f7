#pragma once
// A company "001" with April 2004 in folders: the month's parameter row
// (UF 20,000, cap 60 UF, no CCAF unless asked) and one employee, PEREZ,
// earning 300,000 in FONASA outside any fund; the process-wide company and
// period point at it.

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/schema.h"
#include "payroll/datos_mes.h"
#include "platform/db/consulta.h"
#include "support/filas_prueba.h"
#include "support/entorno_prueba.h"

#include <QDir>
#include <QVariantMap>

namespace prueba {
inline nomina::CarpetasMes creaMesPrevired(EntornoPrueba &, const QString &caja = {})
{
    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(2004, 4);
    nomina::CarpetasMes c{estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()};
    QDir().mkpath(c.Mes);
    db::creaTabla(c.Mes, "fijos", ColumnasTabla("fijos"));
    QVariantMap f{{"UF", "20000"}, {"UTM", "30000"}, {"SUL_MINIMO", "135000"}, {"FAC_MINIMO", "4.75"},
                  {"SUELDO1", "150000"}, {"SUELDO2", "250000"}, {"SUELDO3", "400000"}, {"PAGO1", "4000"},
                  {"PAGO2", "3000"}, {"PAGO3", "1000"}, {"COLACION", "0"}, {"MOVILIZA", "0"},
                  {"IMPO_MAX", "60"}, {"SALUD", "4.2"}, {"CAJA", caja}};
    for (int n = 1; n <= 8; ++n)
        for (const char *col : {"UTMD", "UTMH", "FAC", "REB"})
            f.insert(col + QString::number(n), n == 8 && QString(col) == "UTMH" ? "99999" : "0");
    inserta(c.Mes, "fijos", f);
    db::creaTabla(c.Mes, "personal", ColumnasTabla("personal"));
    inserta(c.Mes, "personal", {{"PER_NUMRUT", "01234567-8"}, {"PER_APEPAT", "PEREZ"}, {"PER_SUELDO", 300000},
                                    {"PER_FECING", "2000-01-01"}, {"AFP_CODIGO", ""}, {"ISA_CODIGO", "00"}});
    db::creaTabla(c.Mes, "previred", ColumnasTabla("previred"));
    return c;
}

} // namespace prueba
