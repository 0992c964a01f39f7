// The employee list of a large company: 10,000 employees in three sections.
// What feeds the grid: opening the list by RUT, sorting it again by paternal
// surname descending, and filtering one section.

#include "core/schema.h"
#include "masterdata/lista_personal.h"
#include "platform/db/consulta.h"
#include "platform/widgets/modelo_datos.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Row count of the generated list. BM_FiltraSeccion's section 2 gets every i with i % 3 == 1,
// which is 3,333 of the 10,000.
constexpr int Empleados = 10000;

// The temporary directory is removed at process exit, and the month folder inside it goes with it.
struct MesGenerado {
    QTemporaryDir dir;
    QString carpetaMes;
};

// Builds the month on the first call and returns the same static object afterwards. abreEnModelo
// calls it on every iteration, but main calls it before the benchmarks start, so the build never
// falls inside a timed loop.
MesGenerado &mes()
{
    static MesGenerado m;
    static bool hecho = false;
    if (hecho)
        return m;
    hecho = true;
    m.carpetaMes = m.dir.path() + QStringLiteral("/Empresa001/Periodo2004/Mes04");
    QDir().mkpath(m.carpetaMes);
    CreaTablasMensuales(m.carpetaMes);
    // All 10,000 inserts run inside this one transaction, which confirma commits at the end.
    db::Transaccion t(m.carpetaMes);
    db::Consulta q(m.carpetaMes, QStringLiteral(
        "insert into personal (PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE, PER_DIRECC, PER_CIUDAD, PER_NUMTEL, PER_FAX, "
        "PER_CELU, PER_EMAIL, PER_SECCION, PER_FECRET, PER_SUELDO, AFP_CODIGO, ISA_CODIGO) values (:r, :p, :m, :n, "
        "'AV. PRAT 1234', 'TEMUCO', '452123456', '        0', '       0', 'correo@empresa.cl', :s, :f, 350000, '01', '00')"));
    // MUÑOZ holds a non-ASCII letter, which is why each surname goes through QString::fromUtf8.
    static const char *apellidos[] = {"PEREZ", "GONZALEZ", "MUÑOZ", "ROJAS", "DIAZ", "SOTO", "CONTRERAS", "SILVA"};
    for (int i = 0; i < Empleados; ++i) {
        // RUTs out of order, so the sort does work.
        const int numero = 5000000 + (i * 7919) % 20000000;
        // 7919 shares no factor with 20,000,000, so the numbers stay distinct for these rows while
        // the modulo scatters them: i = 1 gives 05007919-1, while i = 2526 wraps to 5003394, below
        // it. i = 10 gets paternal GONZALEZ10 and maternal GONZALEZ. Only every 50th row, 200 in
        // all, gets a PER_FECRET date; the rest get a null QVariant.
        q.param(QStringLiteral(":r"), QStringLiteral("%1-%2").arg(numero, 8, 10, QLatin1Char('0')).arg(i % 10))
            .param(QStringLiteral(":p"), QString::fromUtf8(apellidos[i % 8]) + QString::number(i % 97))
            .param(QStringLiteral(":m"), QString::fromUtf8(apellidos[(i / 8) % 8]))
            .param(QStringLiteral(":n"), QStringLiteral("NOMBRE %1").arg(i))
            .param(QStringLiteral(":s"), QString::number(i % 3 + 1))
            .param(QStringLiteral(":f"), i % 50 == 0 ? QVariant(QStringLiteral("2004-04-15")) : QVariant());
        q.ejecuta();
    }
    t.confirma();
    return m;
}

// Each call makes a fresh query, lets AbreLista apply the optional section filter and the sort
// field and direction, and loads the result into the model passed in, which each benchmark keeps
// across its iterations.
void abreEnModelo(ModeloDatos &modelo, std::optional<int> seccion, const QString &campo, const QString &direccion)
{
    db::Consulta q(mes().carpetaMes);
    personal::AbreLista(q, mes().carpetaMes, seccion, campo, direccion);
    modelo.carga(q);
}

void BM_AbreLista(benchmark::State &state)
{
    ModeloDatos modelo;
    for (auto _ : state) {
        abreEnModelo(modelo, std::nullopt, QStringLiteral("PER_NUMRUT"), QStringLiteral("ASC"));
        // The row count goes to DoNotOptimize, so the loaded result counts as used.
        benchmark::DoNotOptimize(modelo.rowCount());
    }
}
BENCHMARK(BM_AbreLista)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrdenaPorPaternoDesc(benchmark::State &state)
{
    ModeloDatos modelo;
    for (auto _ : state) {
        abreEnModelo(modelo, std::nullopt, QStringLiteral("PER_APEPAT"), QStringLiteral("DESC"));
        benchmark::DoNotOptimize(modelo.rowCount());
    }
}
BENCHMARK(BM_OrdenaPorPaternoDesc)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FiltraSeccion(benchmark::State &state)
{
    ModeloDatos modelo;
    for (auto _ : state) {
        // Section 2 holds the rows generated with i % 3 + 1 == 2.
        abreEnModelo(modelo, 2, QStringLiteral("PER_NUMRUT"), QStringLiteral("ASC"));
        benchmark::DoNotOptimize(modelo.rowCount());
    }
}
BENCHMARK(BM_FiltraSeccion)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The month is built here, after the Qt application object exists and before any benchmark
    // runs, so its one-time build stays out of every measurement.
    mes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
