// The month's pay slips of 10,000 employees on one core: the graphic slips
// one per page (loading, calculation, prepared document and the net-pay
// record; no rendering), the run printed to a PDF file a stretch at a time
// as the screen produces it, the preview up to its first page drawn, and the
// plain-text file (calculation, file and record; the month is loaded before
// timing). The PDF and the preview use the slip options as the program reads
// them from the data folder.

#include "mes_generado.h"
#include "platform/os/memoria.h"
#include "core/estado.h"
#include "payroll/produccion_liquidaciones.h"

#include "platform/report/pintor.h"
#include "platform/report/ui/print_preview.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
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
        paginas = p.Paginas->cantidadPaginas();
        benchmark::DoNotOptimize(paginas);
    }
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_LiquidacionesUnaPorPagina)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// From the month's folders to the closed PDF file: what a clerk waits for
// between "Ver liquidación" and the file printed from the preview. The run
// goes as the screen takes it: computed and recorded a stretch at a time as
// the pages are laid out and drawn, the month's first run (an empty
// `cheques`). NOMARIX_BANCO_EMPLEADOS sets the company's size, to see how the
// run grows with it; "MB_max" is the process's peak, the generated month
// included.
void BM_LiquidacionesPdf(benchmark::State &state)
{
    banco::MesGenerado &m = banco::mes();
    activaMes(m);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("Liquidaciones.pdf"));
    qint64 bytes = 0;
    int paginas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db::Consulta(m.carpetas.Mes, QStringLiteral("delete from cheques")).ejecuta();
        state.ResumeTiming();
        const OpcionesLiquidacion opciones = LeeOpcionesLiquidacion(estado::CarpetaDatos);
        const QStringList ruts = RutsLiquidacion(m.carpetas.Mes);
        const ProduccionPorTramos p = ProduceLiquidacionesPorTramos(
            std::make_shared<const nomina::DatosMes>(CargaMesActivo()), ruts, m.fecha, false, opciones);
        reporte::guardaPdf(*p.Paginas, ruta);
        p.Corrida->completa();
        paginas = p.Paginas->paginasConocidas();
        bytes = QFileInfo(ruta).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["empleados"] = banco::Empleados;
    state.counters["paginas"] = paginas;
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["MB_max"] = double(os::MemoriaMaximaProceso()) / 1e6;
}
BENCHMARK(BM_LiquidacionesPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// From the click to the preview window with its first page drawn, the run
// computed and recorded as the screen does it: a stretch at a time as its
// pages are laid out.
void BM_VistaPrimeraPagina(benchmark::State &state)
{
    banco::MesGenerado &m = banco::mes();
    activaMes(m);
    for (auto _ : state) {
        const OpcionesLiquidacion opciones = LeeOpcionesLiquidacion(estado::CarpetaDatos);
        const QStringList ruts = RutsLiquidacion(m.carpetas.Mes);
        ProduccionPorTramos p = ProduceLiquidacionesPorTramos(std::make_shared<const nomina::DatosMes>(CargaMesActivo()),
                                                              ruts, m.fecha, false, opciones);
        QPointer<TFrmPrintPreview> vista = TFrmPrintPreview::abre(p.Paginas);
        QApplication::processEvents();
        const QImage primera = vista->grab().toImage();
        benchmark::DoNotOptimize(primera.constBits());
        state.PauseTiming();
        vista->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VistaPrimeraPagina)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
    // As the program starts.
    os::AjustaMemoriaProceso();
    // The preview is a window; the PDF draws with the report fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return banco::CorreBenchmarks(argc, argv);
}
