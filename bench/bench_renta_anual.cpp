// The year's runs of the generated company (mes_generado.h: every month of
// 2004 closed, with its annual records), each timed as the clerk waits for
// it, from the click to what the window shows: «Calcular exentos» with the
// records' list shown again; every certificate stored and laid out to its
// last page (as the printer walks them), and to the preview's first page;
// form 1887's worksheet; its file with the screen's grid; the annual bonus
// with its window's grid and its report. They run in that order: the
// certificates update what «Calcular exentos» recomputed, and form 1887
// declares what the certificates updated. NOMARIX_BANCO_EMPLEADOS sets the
// company's size (2,000 and 10,000 to see how a run grows). "MB_max" is the
// process's peak during the run (the generated year included, "MB_base"
// before it); a message shown is counted, and an error names the run.

#include "annual/certificados.h"
#include "annual/formulario_1887.h"
#include "annual/gratificacion_anual.h"
#include "annual/renta_anual.h"
#include "annual/ui/renta_anual_ventanas.h"
#include "core/mensajes.h"
#include "mes_generado.h"
#include "platform/os/memoria.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <benchmark/benchmark.h>
#include <deque>
#include <string>

namespace {

using namespace banco;

std::shared_ptr<RegistroMensajes> Mensajes;

// The library keeps the text's address: each lives to the end of the process.
void falla(benchmark::State &state, const QString &texto)
{
    static std::deque<std::string> textos;
    textos.push_back(texto.toStdString());
    state.SkipWithError(textos.back().c_str());
}

// Linux starts the peak again from what the process holds now.
void reiniciaPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Prepares the year, resets the peak, and after the run reports the memory
// and the messages the run showed.
class Corrida {
public:
    explicit Corrida(benchmark::State &state) : m_state(state)
    {
        activaAno(ano());
        Mensajes->mostrados.clear();
        reiniciaPico();
        m_base = os::MemoriaActualProceso();
    }
    ~Corrida()
    {
        m_state.counters["MB_base"] = double(m_base) / 1e6;
        m_state.counters["MB_max"] = double(os::MemoriaMaximaProceso()) / 1e6;
        m_state.counters["empleados"] = Empleados;
        m_state.counters["mensajes"] = double(Mensajes->mostrados.size());
        if (!Mensajes->mostrados.isEmpty())
            falla(m_state, Mensajes->mostrados.first().texto);
    }

private:
    benchmark::State &m_state;
    qint64 m_base = 0;
};

template <typename F> void corre(benchmark::State &state, F &&f)
{
    try {
        f();
    } catch (const renta_anual::ErrorRentaAnual &e) {
        falla(state, e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        falla(state, e.texto);
    }
}

void BM_CalcularExentos(benchmark::State &state)
{
    const Corrida c(state);
    for (auto _ : state)
        corre(state, [] {
            renta_anual::RecalcularMesesAnteriores([](int) {});
            benchmark::DoNotOptimize(renta_anual::Trabajadores().size());
        });
}
BENCHMARK(BM_CalcularExentos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The workers found as the window opens, then «Todos los Certificados»:
// every number and update stored and every page laid out as the printer
// walks them; "s_primera_pagina" is the wait until the preview can show.
void BM_Certificados(benchmark::State &state)
{
    const Corrida c(state);
    int paginas = 0;
    double primera = 0;
    for (auto _ : state)
        corre(state, [&] {
            QElapsedTimer reloj;
            reloj.start();
            const certificados::Busqueda b = certificados::BuscarTrabajadores();
            const auto factores = certificados::LeeFactores();
            certificados::GuardaTodosLosCertificados(b.todos, factores);
            const std::shared_ptr<reporte::FuentePaginas> p = certificados::PaginasCertificados(factores);
            benchmark::DoNotOptimize(p->pagina(1));
            primera = double(reloj.nsecsElapsed()) / 1e9;
            p->recorre([&](const reporte::PaginaPreparada &) {
                ++paginas;
                return true;
            });
        });
    state.counters["paginas"] = paginas;
    state.counters["s_primera_pagina"] = primera;
}
BENCHMARK(BM_Certificados)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Formulario1887(benchmark::State &state)
{
    const Corrida c(state);
    int paginas = 0;
    for (auto _ : state)
        corre(state, [&] { paginas = f1887::ReporteFormulario1887().cantidadPaginas(); });
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_Formulario1887)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The file's screen: the file built and its grid filled.
void BM_Archivo1887(benchmark::State &state)
{
    const Corrida c(state);
    int lineas = 0;
    for (auto _ : state) {
        TFrmCrearArchivo v;
        lineas = v.DBGrid1->rowCount();
    }
    state.counters["lineas"] = lineas;
}
BENCHMARK(BM_Archivo1887)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The bonus window with its grid, then its report as «Imprimir» prepares it.
void BM_Gratificacion(benchmark::State &state)
{
    const Corrida c(state);
    int paginas = 0;
    for (auto _ : state) {
        Tfrmgratificacionanual v;
        if (v.valido())
            paginas = gratificacion::ReporteGratificacion(*v.resultado()).cantidadPaginas();
    }
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_Gratificacion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    os::AjustaMemoriaProceso();
    // The windows are built offscreen; the reports measure their texts with their fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Mensajes = std::make_shared<RegistroMensajes>();
    instalaServicioMensajes(Mensajes);
    return banco::CorreBenchmarks(argc, argv);
}
