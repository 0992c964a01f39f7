// The remuneration book of a large company (mes_generado.h): loading the
// month, computing the book's rows and laying out the legal-size book.

#include "book/libro.h"
#include "book/reportes_libro.h"
#include "mes_generado.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace banco;

void BM_LibroOficio(benchmark::State &state)
{
    MesGenerado &m = mes();
    int paginas = 0;
    for (auto _ : state) {
        const DatosMes d = CargaDatosMes(m.carpetas, m.periodo);
        const libro::Libro l = libro::CalculaLibro(d, m.fecha, {});
        const reporte::DocumentoPreparado doc = libro::ReporteLibroOficio(l, {});
        paginas = doc.cantidadPaginas();
        benchmark::DoNotOptimize(paginas);
    }
    state.counters["empleados"] = Empleados;
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_LibroOficio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The layout measures texts with the report fonts.
    QGuiApplication app(argc, argv);
    return banco::CorreBenchmarks(argc, argv);
}
