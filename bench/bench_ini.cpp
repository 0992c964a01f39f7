// An ini file of 100,000 keys (a long Sobregiro.cfg: one key per worker and
// month), in sections of 1,000 or of 10,000 keys: read whole, one key read,
// and one key written back, each from the file on disk as the program does.

#include "platform/ini/archivo_ini.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Claves = 100000;

// One file per size of section, built once.
QString archivo(int PorSeccion)
{
    static QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("Sobregiro%1.cfg").arg(PorSeccion));
    if (QFile::exists(ruta))
        return ruta;
    QByteArray texto;
    for (int i = 0; i < Claves; ++i) {
        if (i % PorSeccion == 0)
            texto += "[Sobregiro " + QByteArray::number(i / PorSeccion) + "]\r\n";
        texto += "Trabajador" + QByteArray::number(i) + "=" + QByteArray::number(1000 + i) + "\r\n";
    }
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size())
        qFatal("no se pudo escribir %s", qPrintable(ruta));
    return ruta;
}

void LeeTodo(benchmark::State &state)
{
    const ini::ArchivoIni a(archivo(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const ini::ContenidoIni c = a.lee();
        benchmark::DoNotOptimize(c.secciones().size());
    }
}
BENCHMARK(LeeTodo)->ArgName("por_seccion")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void LeeUnaClave(benchmark::State &state)
{
    const ini::ArchivoIni a(archivo(static_cast<int>(state.range(0))));
    for (auto _ : state)
        if (a.leeTexto(QStringLiteral("sobregiro %1").arg(Claves / state.range(0) - 1), QStringLiteral("TRABAJADOR99999")) != QLatin1String("100999"))
            state.SkipWithError("la clave no se leyó");
}
BENCHMARK(LeeUnaClave)->ArgName("por_seccion")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void EscribeUnaClave(benchmark::State &state)
{
    ini::ArchivoIni a(archivo(static_cast<int>(state.range(0))));
    int n = 0;
    for (auto _ : state)
        a.escribeTexto(QStringLiteral("Sobregiro %1").arg(50000 / state.range(0)), QStringLiteral("Trabajador50500"), QString::number(++n));
}
BENCHMARK(EscribeUnaClave)->ArgName("por_seccion")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
