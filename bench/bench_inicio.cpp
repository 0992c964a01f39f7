// The start's look at the tables of a data folder of 200 companies (each
// with its own database, its year and its working month) once the tree was
// brought up to date: every database recording the version, and the
// databases made since the update (new months, years and companies) without
// it, as the program left them before it recorded the version where it made
// them. Each start is its own run, so the first and the following ones show.

#include "core/actualiza_tablas.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "platform/os/memoria.h"

#include <QCoreApplication>
#include <QDir>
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

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    os::AjustaMemoriaProceso();
    QCoreApplication app(argc, argv);
    instalaServicioMensajes(std::make_shared<RegistroMensajes>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
