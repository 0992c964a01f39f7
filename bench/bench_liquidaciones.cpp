// The month's pay slips of 10,000 employees on one core: the graphic slips
// one per page (loading, calculation, prepared document and the net-pay
// record; no rendering) and the plain-text file (calculation, file and
// record; the month is loaded before timing).

#include "mes_generado.h"
#include "core/estado.h"
#include "payroll/produccion_liquidaciones.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

using namespace liquidaciones;

namespace {

void activaMes(banco::MesGenerado &m)
{
    estado::CarpetaDatos = m.carpetas.Datos + QLatin1Char('/');
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = m.periodo;
}

void BM_LiquidacionesUnaPorPagina(benchmark::State &state)
{
    banco::MesGenerado &m = banco::mes();
    activaMes(m);
    const OpcionesLiquidacion opciones;
    int paginas = 0;
    for (auto _ : state) {
        const nomina::DatosMes datos = CargaMesActivo();
        const QStringList ruts = RutsLiquidacion(m.carpetas.Mes);
        const ProduccionLiquidaciones p = ProduceLiquidaciones(datos, ruts, m.fecha, false, opciones);
        paginas = p.Documento.cantidadPaginas();
        benchmark::DoNotOptimize(paginas);
    }
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_LiquidacionesUnaPorPagina)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_LiquidacionesTexto(benchmark::State &state)
{
    banco::MesGenerado &m = banco::mes();
    activaMes(m);
    const nomina::DatosMes datos = CargaMesActivo();
    const QStringList ruts = RutsLiquidacion(m.carpetas.Mes);
    QTemporaryDir dir;
    qint64 bytes = 0;
    for (auto _ : state) {
        QStringList sinCalculo;
        const QByteArray archivo = ProduceLiquidacionesTexto(datos, ruts, m.fecha, 1, 2, QStringLiteral("//"), &sinCalculo);
        QFile f(dir.filePath(QStringLiteral("Liquidacion.txt")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            bytes = f.write(archivo);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_LiquidacionesTexto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
