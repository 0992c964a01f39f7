// The start of a data folder of 200 companies (each with its own database,
// its year and its working month) once the tree was brought up to date.
// Inicio: the look at the tables alone, every database recording the
// version, and the databases made since the update (new months, years and
// companies) without it, as the program left them before it recorded the
// version where it made them. CierresPendientes: the closings' finisher
// alone, with nothing pending. InicioCompleto: every pass the main window
// runs before it shows, in its order, with nothing pending and with one
// write in steps a stopped run left (a movement entry of company 001 whose
// first commit did not happen, which the start drops). Each start is its
// own run, so the first and the following ones show.

#include "app/instala_finalizadores.h"
#include "closing/cierre_mes.h"
#include "contribution_forms/inp_preimpreso.h"
#include "core/actualiza_tablas.h"
#include "core/bases_escritas.h"
#include "core/carpetas.h"
#include "core/empresas.h"
#include "core/escrituras_pendientes.h"
#include "core/estado.h"
#include "core/grabacion_archivos.h"
#include "core/inicio.h"
#include "core/listas_previred.h"
#include "core/mensajes.h"
#include "core/periodo_trabajo.h"
#include "core/schema.h"
#include "masterdata/tipos_movimiento.h"
#include "platform/db/consulta.h"
#include "platform/os/memoria.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Empresas = 200;

// One data folder per case, built once: 200 companies working June 2026.
QString arbol(bool registradas)
{
    static QTemporaryDir dirs[2];
    static bool hecho[2] = {false, false};
    QTemporaryDir &dir = dirs[registradas ? 1 : 0];
    estado::CarpetaDatos = dir.path() + '/';
    if (hecho[registradas ? 1 : 0])
        return estado::CarpetaDatos;
    hecho[registradas ? 1 : 0] = true;
    const QString datos = estado::CarpetaDatos;
    VerificaTablasSistema(datos);
    QStringList carpetas;
    for (int i = 1; i <= Empresas; ++i) {
        const QString codigo = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        const QString empresa = datos + "Empresa" + codigo;
        const QString mes = empresa + "/Periodo2026/Mes06";
        QDir().mkpath(mes);
        CreaTablasEmpresa(empresa);
        CreaTablasPeriodo(empresa + "/Periodo2026");
        CreaTablasMensuales(mes);
        InicializaEmpresaCfg(codigo, 2026, 6);
        carpetas << empresa << empresa + "/Periodo2026" << mes;
    }
    // The tree's update: every folder records the version, the tree too.
    actualiza::ActualizaTablas();
    if (!registradas)
        for (const QString &c : std::as_const(carpetas))
            db::borraTabla(c, QStringLiteral("version_esquema"));
    db::cierraConexiones();
    return datos;
}

void Inicio(benchmark::State &state)
{
    arbol(state.range(0) != 0);
    for (auto _ : state) {
        if (actualiza::ActualizaTablas())
            state.SkipWithError("la actualización se preguntó");
        db::cierraConexiones();
    }
}
// Arguments: 1 when every database records the version. Five starts in a
// row, each reported.
BENCHMARK(Inicio)->ArgName("registradas")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The closings' finisher alone, over the 200 companies with nothing
// pending: the pass of the start that reads every company's settings.
void CierresPendientes(benchmark::State &state)
{
    arbol(true);
    for (auto _ : state) {
        cierre::CompletaCierresPendientes();
        db::cierraConexiones();
    }
}
BENCHMARK(CierresPendientes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The main window's passes before it shows (PasosCreacion and FormShow),
// without the screens and the network mode's. As the window does, a pass
// that fails is said (here, counted) and the next one runs.
int arranca()
{
    const QString datos = estado::CarpetaDatos;
    int fallas = 0;
    const auto paso = [&fallas](const auto &f) {
        try {
            f();
        } catch (const db::ErrorBaseDatos &) {
            ++fallas;
        }
    };
    paso([&] { ExigeBaseEscritaSana(datos); });
    paso([&] {
        if (db::existeTabla(datos, QStringLiteral("empresas")) && actualiza::ActualizaTablas())
            ++fallas;
    });
    paso([&] { CompletaListasPreviRed(datos); });
    paso([] { inicio::AseguraFechaInstalacion(); });
    paso([] { CompletaCambiosEmpresas(); });
    paso([] { CompletaGrabacionesPendientes(); });
    paso([&] { fallas += int(pendientes::CompletaEmpresas().size()); });
    paso([] { cierre::CompletaCierresPendientes(); });
    paso([] { TerminaVueltasPendientes(); });
    paso([] { inicio::CargaEmpresaActiva(); });
    paso([] { inicio::BorraRestosDeEjecuciones(); });
    paso([&] { VerificaTablasSistema(datos); });
    paso([&] { CreaTiposMovPlantilla(datos); });
    paso([&] { planillas::inp::CreaFormatoPlantilla(datos); });
    paso([] { inicio::CopiaDatosEmpresaActiva(); });
    paso([] { inicio::CargaEmpresaActiva(); });
    return fallas;
}

// A movement entry of company 001 stopped before its first commit: its
// list names June and July of 2026, and June holds no mark of it.
void dejaMovimientoPendiente()
{
    QFile f(carpetaEmpresaDe(QStringLiteral("001")) + QStringLiteral("/MovimientoPendiente.json"));
    if (!f.open(QIODevice::WriteOnly)
        || f.write(R"({"operacion":"graba","id":"{6b1c1d2e-0f3a-4a5b-9c8d-7e6f5a4b3c2d}","ano":2026,"origen":6,)"
                   R"("meses":[7],"cerrados":[],"filas":[],"rut":"","filaOrigen":"","montoFila":"0","codigo":"01"})")
               < 0)
        throw db::ErrorBaseDatos(QStringLiteral("no se pudo dejar la lista"));
}

void InicioCompleto(benchmark::State &state)
{
    arbol(true);
    const bool pendiente = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (pendiente)
            dejaMovimientoPendiente();
        state.ResumeTiming();
        if (arranca() != 0)
            state.SkipWithError("un paso del inicio falló");
        db::cierraConexiones();
        if (pendiente && QFile::exists(carpetaEmpresaDe(QStringLiteral("001")) + QStringLiteral("/MovimientoPendiente.json")))
            state.SkipWithError("la escritura pendiente no se completó");
    }
}
// Arguments: 1 with one write in steps pending. Five starts in a row.
BENCHMARK(InicioCompleto)->ArgName("pendiente")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    os::AjustaMemoriaProceso();
    QCoreApplication app(argc, argv);
    instalaServicioMensajes(std::make_shared<RegistroMensajes>());
    instalaFinalizadores();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
