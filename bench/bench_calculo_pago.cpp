// The month's pay of a large company: a month folder with 10,000 employees,
// each with movements, an absence, a delay, overtime, an advance and a loan
// instalment; loading the month plus computing it, and computing alone.

#include "mes_generado.h"
#include "payroll/calculo_pago.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nomina;
using banco::Empleados;
using banco::MesGenerado;
using banco::mes;

namespace {

void BM_CargaYCalculaMes(benchmark::State &state)
{
    MesGenerado &m = mes();
    double liquido = 0;
    for (auto _ : state) {
        const DatosMes d = CargaDatosMes(m.carpetas, m.periodo);
        const std::vector<PagoEmpleado> pagos = CalculaPagoMes(d, m.fecha);
        liquido = pagos.back().Liquido;
        benchmark::DoNotOptimize(liquido);
    }
    state.counters["empleados"] = Empleados;
}
BENCHMARK(BM_CargaYCalculaMes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CargaMes(benchmark::State &state)
{
    MesGenerado &m = mes();
    for (auto _ : state) {
        const DatosMes d = CargaDatosMes(m.carpetas, m.periodo);
        benchmark::DoNotOptimize(d.Empleados.size());
    }
}
BENCHMARK(BM_CargaMes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CalculaMes(benchmark::State &state)
{
    MesGenerado &m = mes();
    const DatosMes d = CargaDatosMes(m.carpetas, m.periodo);
    for (auto _ : state) {
        const std::vector<PagoEmpleado> pagos = CalculaPagoMes(d, m.fecha);
        benchmark::DoNotOptimize(pagos.data());
    }
    state.counters["s_por_empleado"] =
        benchmark::Counter(Empleados, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CalculaMes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return banco::CorreBenchmarks(argc, argv);
}
