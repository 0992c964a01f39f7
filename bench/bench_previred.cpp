// The month's Previred declaration of a large company: the generated month
// of 10,000 employees with licences, plus CCAF loans, a second APV and
// voluntary affiliates; from the folders to the written file (load,
// calculation, work table, file), and writing the file alone. Also the INP
// and both CCAF work tables built one after the other, as a clerk builds
// them after a change to the month.

#include "declarations/archivo_previred.h"
#include "declarations/planilla_previred.h"
#include "declarations/planillas_electronicas.h"
#include "mes_generado.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace banco;

MesGenerado &mesPrevired()
{
    MesGenerado &m = mes();
    static bool hecho = false;
    if (hecho)
        return m;
    hecho = true;
    db::Consulta(m.carpetas.Mes, "update personal set COD_APV2 = '005', MONTO_APV2 = 10000 where rowid % 5 = 0").ejecuta();
    db::Consulta(m.carpetas.Mes, "update personal set RUT_VOL = '07654321-K', APEPAT_VOL = 'DIAZ', COD_AFP_VOL = '01', "
                                 "COTIZA_VOL = 20000, CESE_COT_VOL = 'S' where rowid % 9 = 0").ejecuta();
    db::Consulta(m.carpetas.Mes, "update fijos set CAJA = 'LOS ANDES', CAJA_COD_PREVI = '01', MUTUAL = 'ACHS', "
                                 "MUTUAL_COD_PREVI = '01', V3 = '0.95', V5 = '0.6', V6 = '0.93'").ejecuta();
    db::Consulta(m.carpetas.Periodo, "update detprest set PRE_CAJA = 'S'").ejecuta();
    return m;
}

void BM_DeclaracionCompleta(benchmark::State &state)
{
    MesGenerado &m = mesPrevired();
    const QString destino = m.dir.filePath("PreviRed001042004.txt");
    for (auto _ : state) {
        previred::PreparandoPrevi(m.carpetas, m.periodo, [](const previred::CodigoFaltante &) { return false; });
        previred::EscribeArchivoPreviRed(m.carpetas.Mes, destino);
    }
    state.counters["empleados"] = Empleados;
}
BENCHMARK(BM_DeclaracionCompleta)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EscribeArchivo(benchmark::State &state)
{
    MesGenerado &m = mesPrevired();
    previred::PreparandoPrevi(m.carpetas, m.periodo, [](const previred::CodigoFaltante &) { return false; });
    const QString destino = m.dir.filePath("PreviRed001042004.txt");
    for (auto _ : state)
        previred::EscribeArchivoPreviRed(m.carpetas.Mes, destino);
}
BENCHMARK(BM_EscribeArchivo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_INPyCajas(benchmark::State &state)
{
    MesGenerado &m = mesPrevired();
    estado::ComunaElegida = QStringLiteral("13101");
    for (auto _ : state) {
        // A change to the month (a commit that changes no value) before
        // each round, so that every round reads the month afresh.
        db::Consulta(m.carpetas.Mes, "update fijos set UF = UF").ejecuta();
        electronica::PreparaINP(m.carpetas, m.periodo, QStringLiteral("76123456-7"), QString(), {});
        electronica::PreparaCCAF1(m.carpetas, m.periodo);
        electronica::PreparaCCAFLA(m.carpetas, m.periodo);
    }
    state.counters["empleados"] = Empleados;
}
BENCHMARK(BM_INPyCajas)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return banco::CorreBenchmarks(argc, argv);
}
