// Paying out 10,000 employees on one core: the bank deposit list and the
// cash breakdown, each from the month loaded once (before timing) to the
// prepared document (calculation included, no rendering). Two employees in
// three are given one of five banks and an account in memory.

#include "mes_generado.h"
#include "core/estado.h"
#include "payroll/desglose_dinero.h"
#include "payroll/pago_liquidos.h"
#include "payroll/produccion_liquidaciones.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

nomina::DatosMes mesConBancos()
{
    banco::MesGenerado &m = banco::mes();
    estado::CarpetaDatos = m.carpetas.Datos + QLatin1Char('/');
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = m.periodo;
    nomina::DatosMes datos = liquidaciones::CargaMesActivo();
    for (size_t i = 0; i < datos.Empleados.size(); ++i)
        if (i % 3 != 0) {
            datos.Empleados[i].PER_NOMBAN = QStringLiteral("BANCO %1").arg(i % 5);
            datos.Empleados[i].PER_CTABAN = QString::number(100000 + i);
        }
    return datos;
}

void BM_ListaBancos(benchmark::State &state)
{
    const nomina::DatosMes datos = mesConBancos();
    int paginas = 0;
    for (auto _ : state) {
        const auto doc = pagos::ListaBancos(datos, banco::mes().fecha, true, estado::Empresa);
        paginas = doc ? doc->cantidadPaginas() : 0;
        benchmark::DoNotOptimize(paginas);
    }
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_ListaBancos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DesgloseDinero(benchmark::State &state)
{
    const nomina::DatosMes datos = mesConBancos();
    pagos::OpcionesDesglose o;
    o.Denominaciones = {20000, 10000, 5000, 2000, 1000, 500, 100, 50, 10, 5, 1};
    int paginas = 0;
    for (auto _ : state) {
        const auto doc = pagos::DesgloceNuevo(datos, banco::mes().fecha, o);
        paginas = doc ? doc->cantidadPaginas() : 0;
        benchmark::DoNotOptimize(paginas);
    }
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_DesgloseDinero)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return banco::CorreBenchmarks(argc, argv);
}
