// A month of a large company: 10,000 employees, 40 haberes and descuentos
// types and four movements each. Every employee chosen and one amount of
// one type stored: the 10,000 rows in one transaction, then the list with
// its totals read again; once through the entry logic and once through the
// entry screen itself.

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/schema.h"
#include "movements/movimientos_mes.h"
#include "movements/ui/movimientos_mes_ventanas.h"
#include "platform/db/consulta.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Empleados = 10000;
constexpr int Tipos = 40;
// Code 05 is one of the Tipos types that mes() inserts, under the name TIPO 5; both benchmarks
// store their amount under it.
const QString Codigo = QStringLiteral("05");

struct MesGenerado {
    QTemporaryDir dir;
    QString mes;
    // Every generated RUT, in insertion order, so the first benchmark can select all employees at
    // once.
    QStringList ruts;
};

// Builds the month once per process and returns the same static object afterwards. The estado data
// folder, company 001 and April 2004 are set before CarpetaMes gives the month folder and before
// the system and monthly tables are created.
MesGenerado &mes()
{
    static MesGenerado m;
    static bool hecho = false;
    if (hecho)
        return m;
    hecho = true;
    estado::CarpetaDatos = m.dir.path() + '/';
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = RPeriodo::de(2004, 4);
    m.mes = CarpetaMes();
    QDir().mkpath(m.mes);
    VerificaTablasSistema(estado::CarpetaDatos);
    CreaTablasMensuales(m.mes);
    // Types, employees and movements are all inserted under one transaction on the month folder,
    // which is committed at the end.
    db::Transaccion t(m.mes);
    db::Consulta tipo(m.mes);
    for (int c = 1; c <= Tipos; ++c) {
        tipo.sql(QStringLiteral("insert into tiposmov (MOV_CODIGO, MOV_NOMBRE, MOV_TIPO, MOV_PORCENTAJE, MOV_HRSEXTRAS, FIJO) "
                                "values (:c, :n, 'IMPONIBLE', 'N', 'N', 'N')"));
        // Codes are two digits with zero padding, 01 to 40.
        tipo.param(QStringLiteral("c"), QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0')))
            .param(QStringLiteral("n"), QStringLiteral("TIPO %1").arg(c));
        tipo.ejecuta();
    }
    db::Consulta per(m.mes);
    db::Consulta mov(m.mes);
    for (int i = 0; i < Empleados; ++i) {
        // For example, i = 7 gives RUT 01000007-7.
        const QString rut = QStringLiteral("%1-%2").arg(1000000 + i, 8, 10, QLatin1Char('0')).arg(i % 10);
        m.ruts << rut;
        per.sql(QStringLiteral("insert into personal (PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE, PER_SUELDO) "
                               "values (:r, :p, 'M', 'N', :s)"));
        per.param(QStringLiteral("r"), rut).param(QStringLiteral("p"), QStringLiteral("APELLIDO%1").arg(i % 997))
            .param(QStringLiteral("s"), 300000 + (i % 50) * 1000);
        per.ejecuta();
        // Four movements of 1000 per employee, with codes spread by 1 + (i + 7k) % 40, so i = 0
        // gets 01, 08, 15 and 22. These 40,000 rows survive borraIngresados, since it deletes only
        // the amount 4321.
        for (int k = 0; k < 4; ++k) {
            mov.sql(QStringLiteral("insert into movimien (PER_NUMRUT, MOV_CODIGO, MOV_FECHA, MOV_MONTO) values (:r, :c, '2004-04-02', 1000)"));
            mov.param(QStringLiteral("r"), rut).param(QStringLiteral("c"), QStringLiteral("%1").arg(1 + (i + k * 7) % Tipos, 2, 10, QLatin1Char('0')));
            mov.ejecuta();
        }
    }
    t.confirma();
    return m;
}

// Removes only the rows with amount 4321, the amount both benchmarks store, so each round starts
// again from the generated movements.
void borraIngresados(const QString &carpeta)
{
    db::Consulta(carpeta, QStringLiteral("delete from movimien where MOV_MONTO = 4321")).ejecuta();
}

// Stores one movement for every employee through GrabaMovimientos and then reads the entry list
// for code 05. A round in which either count differs from Empleados is flagged as an error. The
// delete runs with timing paused, so only storing and reading are measured.
void BM_GrabaTodosYRecargaLista(benchmark::State &state)
{
    MesGenerado &m = mes();
    IngresoMovimiento e;
    e.ruts = m.ruts;
    e.codigo = Codigo;
    e.cifra = 4321;
    e.fecha = QDate(2004, 4, 12);
    for (auto _ : state) {
        const int filas = GrabaMovimientos(e);
        const ListaEntrada lista = LeeListaEntrada(m.mes, Codigo);
        benchmark::DoNotOptimize(lista.totalGeneral);
        if (filas != Empleados || lista.empleados.size() != Empleados)
            state.SkipWithError("rows not written");
        state.PauseTiming();
        borraIngresados(m.mes);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GrabaTodosYRecargaLista)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PantallaMarcarTodoYGrabar(benchmark::State &state)
{
    MesGenerado &m = mes();
    TipoMovimiento tipo;
    tipo.codigo = Codigo;
    tipo.nombre = QStringLiteral("TIPO 5");
    tipo.tipo = QStringLiteral("IMPONIBLE");
    // The screen is built once, outside the timed loop. Each round marks every employee, types
    // 4321 into the first field, stores it and reads the totals shown.
    Tfrmingimpnoimpdesc pantalla(tipo, QStringLiteral("Imponibles"), true);
    for (auto _ : state) {
        pantalla.marcarTodo();
        pantalla.campo(0)->setText(QStringLiteral("4321"));
        pantalla.registraValor(0);
        benchmark::DoNotOptimize(pantalla.totalesMesMostrados());
        state.PauseTiming();
        borraIngresados(m.mes);
        // The screen is refreshed after the delete, with timing still paused, so the next round
        // starts from a screen reloaded on the generated rows only.
        pantalla.refresca();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PantallaMarcarTodoYGrabar)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // The platform is set before QApplication is built, when Qt reads it, so the screen's widgets
    // need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connections are closed only after the library has shut down, once no benchmark uses
    // them.
    db::cierraConexiones();
    return 0;
}
