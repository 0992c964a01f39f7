// The month closing of a company of 10,000 employees (April and December,
// which also opens the next year; each with no earlier months in the annual
// records and with every earlier month on file), the way back from its
// December reopened in the next year, and the backup of a 100 MB company
// folder at the highest level against zlib's gzip level 6 on the same bytes.

#include "annual/certificados.h"
#include "annual/renta_anual.h"
#include "closing/cierre_mes.h"
#include "closing/respaldo_empresa.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/periodo_trabajo.h"
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/memoria.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

constexpr int Empleados = 10000;

void escribe(const QString &archivo, const QByteArray &texto)
{
    QFile f(archivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(texto);
}

void copiaArbol(const QString &de, const QString &a)
{
    QDirIterator it(de, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString destino = a + '/' + QDir(de).relativeFilePath(f);
        QDir().mkpath(QFileInfo(destino).absolutePath());
        QFile::copy(f, destino);
    }
}

// A month of `Empleados` employees kept as a template folder; the annual
// records hold `previos` earlier months of each (from January), with his
// certificate number.
QString plantilla(QTemporaryDir &dir, int mes, int previos, int empleados = Empleados)
{
    const QString raiz = dir.path();
    estado::CarpetaDatos = raiz + '/';
    const QString modelo = raiz + QStringLiteral("/modelo%1").arg(mes);
    const QString carpetaMes = modelo + QStringLiteral("/Periodo2004/Mes%1").arg(mes, 2, 10, QLatin1Char('0'));
    QDir().mkpath(carpetaMes);
    if (!db::existeTabla(estado::CarpetaDatos, "afp")) {
        VerificaTablasSistema(estado::CarpetaDatos);
        db::Consulta(estado::CarpetaDatos, "insert into afp (AFP_CODIGO, AFP_NOMBRE, AFP_COTIZA, AFP_SIS) values ('01', 'CAPITAL', 10, 1.44)").ejecuta();
    }
    CreaTablasEmpresa(modelo);
    CreaTablasPeriodo(modelo + "/Periodo2004");
    CreaTablasMensuales(carpetaMes);
    db::Consulta(carpetaMes, "insert into fijos (UF, UTM, SUL_MINIMO, FAC_MINIMO, IMPO_MAX, SALUD, SEG_DESEMPLEO, UTMD1, UTMH1, FAC1, REB1, ANO, "
                             "FONASA, SUELDO1, SUELDO2, SUELDO3, PAGO1, PAGO2, PAGO3, COLACION, MOVILIZA, UTIEMPR, UTIFIJA, "
                             "INCLU_HRS_EXTRAS, TIENE_TOPE, PAGA_SIS, TOPE_SEGCES) "
                             "values ('20000', '30000', '135000', '4.75', '60', '4.2', 0.6, '0', '99999', '0', '0', 2004, "
                             "7, '150000', '250000', '400000', '4000', '3000', '1000', '', '', 'N', 'S', 'N', 'S', 0, 0)").ejecuta();
    // The other tax brackets start past every salary here.
    for (int n = 2; n <= 8; ++n)
        db::Consulta(carpetaMes, QStringLiteral("update fijos set UTMD%1 = '99999', UTMH%1 = '99999', FAC%1 = '0', REB%1 = '0'")
                                     .arg(n)).ejecuta();
    db::Consulta(carpetaMes, "insert into tiposmov (MOV_CODIGO, MOV_NOMBRE, MOV_TIPO, FIJO) values ('10', 'BONO', 'IMPONIBLE', 'S')").ejecuta();
    {
        db::Transaccion t(carpetaMes, {{"anio", modelo + "/Periodo2004"}});
        db::Consulta p(carpetaMes, "insert into personal (PER_NUMRUT, PER_NOMBRE, PER_APEPAT, PER_APEMAT, PER_SUELDO, PER_HORSEM, "
                                   "PER_FECING, AFP_CODIGO, ISA_CODIGO, TIENE_SEGURO, CONTRATO_FIJO, COD_APV, COD_APV2, PER_TOPLEG) "
                                   "values (:r, 'NOMBRE', :a, 'SOTO', :s, 45, '2000-01-01', '01', '00', 'S', 'N', '000', '000', 'N')");
        db::Consulta m(carpetaMes, "insert into movimien (PER_NUMRUT, MOV_CODIGO, MOV_MONTO) values (:r, '10', 5000)");
        db::Consulta l(carpetaMes, "insert into anio.PRESTAMO (PER_NUMRUT, PRE_NUMERO, PRE_CUOTAS, PRE_PAGADO, PRE_DESDE, PRE_APAGAR) "
                                   "values (:r, 1, 12, 0, '01/2004', :f)");
        // Each loan with its twelve instalment rows, January to December.
        db::Consulta d(carpetaMes, "insert into anio.DETPREST (DET_NUMRUT, DET_NUMERO, DET_FECHA, DET_CUOTA) values (:r, 1, :f, :c)");
        for (int i = 0; i < empleados; ++i) {
            const QString rut = QStringLiteral("%1-5").arg(10000000 + i);
            p.param("r", rut).param("a", QStringLiteral("APELLIDO%1").arg(i % 500)).param("s", 300000 + i).ejecuta();
            m.param("r", rut).ejecuta();
            l.param("r", rut).param("f", QStringLiteral("%1/2004").arg(mes, 2, 10, QLatin1Char('0'))).ejecuta();
            for (int c = 1; c <= 12; ++c)
                d.param("r", rut).param("f", QStringLiteral("%1/2004").arg(c, 2, 10, QLatin1Char('0')))
                    .param("c", QStringLiteral("%1/12").arg(c, 2, 10, QLatin1Char('0'))).ejecuta();
        }
        db::Consulta a(carpetaMes, "insert into anio.RESANUAL (PER_NUMRUT, RES_NOMBRE, RES_NUMMES, RES_SUELDO, RES_DESCTO, "
                                   "RES_IMPUES, RES_EXENTA, RES_VIGE, MES_COMPLETO, RES_CERTI) "
                                   "values (:r, 'APELLIDO SOTO NOMBRE', :m, 300000, 30000, 0, 0, 'V', 'C', :c)");
        for (int m = 1; m <= previos; ++m)
            for (int i = 0; i < empleados; ++i)
                a.param("r", QStringLiteral("%1-5").arg(10000000 + i)).param("m", QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')))
                    .param("c", i + 1).ejecuta();
        t.confirma();
    }
    db::cierraConexiones();
    return modelo;
}

void Cierre(benchmark::State &state)
{
    const int mes = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString modelo = plantilla(dir, mes, static_cast<int>(state.range(1)));
    // Where the time goes: the pay of every employee before the lock, the
    // empty tables of the next month (twelve in December), the table
    // writes up to the commit, the files after it.
    double calculo = 0, carpetas = 0, tablas = 0, archivos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db::cierraConexiones();
        QDir(estado::CarpetaDatos + "Empresa001").removeRecursively();
        copiaArbol(modelo, estado::CarpetaDatos + "Empresa001");
        estado::CodEmpresa = "001";
        QElapsedTimer reloj;
        cierre::OpcionesCierre op;
        op.trasPaso = [&](cierre::PasoCierre p) {
            const double ms = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
            if (p == cierre::PasoCierre::Preparacion)
                calculo += ms;
            else if (p == cierre::PasoCierre::CarpetaSiguiente)
                carpetas += ms;
            else if (p == cierre::PasoCierre::Confirmado)
                tablas += ms;
            else if (p == cierre::PasoCierre::MesCerrado)
                archivos += ms;
            else
                return;
            reloj.restart();
        };
        state.ResumeTiming();
        reloj.start();
        cierre::EjecutaCierreMes("001", RPeriodo::de(2004, mes), op);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms calculo"] = calculo / n;
    state.counters["ms carpetas"] = carpetas / n;
    state.counters["ms tablas"] = tablas / n;
    state.counters["ms archivos"] = archivos / n;
}
// Three closings, each its own run, reported by their median. Arguments:
// the month closed and how many earlier months the annual records hold.
BENCHMARK(Cierre)->ArgNames({"mes", "previos"})->Args({4, 0})->Args({4, 3})->Args({12, 0})->Args({12, 11})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// December 2004 reopened from February 2005 and closed again by «Volver al
// Mes Actual», the whole wait the clerk sees. Each employee's loan runs from
// 12/2004 to 11/2005 (December deducts the first); January 2005 was closed
// paying no one, so the run moves every employee's January instalment to
// February in 2005's ledger and in 2004's copy of it: 10,000 moves.
// February, the working month, holds the staff.
void VueltaEntreAnios(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString modelo = plantilla(dir, 12, 0);
    {
        const QString anio = modelo + "/Periodo2004";
        db::Transaccion t(anio);
        for (int c = 1; c <= 12; ++c)
            db::Consulta(anio, QStringLiteral("update DETPREST set DET_FECHA = '%1' where DET_CUOTA = '%2/12'")
                                   .arg(QDate(2004, 12, 1).addMonths(c - 1).toString(QStringLiteral("MM/yyyy")))
                                   .arg(c, 2, 10, QLatin1Char('0')))
                .ejecuta();
        db::Consulta(anio, "update PRESTAMO set PRE_APAGAR = '12/2004'").ejecuta();
        t.confirma();
    }
    db::cierraConexiones();
    const QString cerrado = dir.path() + "/cerrado";
    QDir(estado::CarpetaDatos + "Empresa001").removeRecursively();
    copiaArbol(modelo, estado::CarpetaDatos + "Empresa001");
    estado::CodEmpresa = "001";
    cierre::EjecutaCierreMes("001", RPeriodo::de(2004, 12));
    db::cierraConexiones();
    ini::ArchivoIni(carpetaEmpresaDe("001") + "/Empresa.cfg").modifica([](ini::ContenidoIni &c) {
        c.fija(QStringLiteral("Cierres"), claveCierre(2005, 1), QStringLiteral("1"));
        c.fija(QStringLiteral("Periodo"), QStringLiteral("Anual"), QStringLiteral("2005"));
        c.fija(QStringLiteral("Periodo"), QStringLiteral("Mensual"), QStringLiteral("02"));
    });
    {
        // February holds the staff, as January's closing would have left it.
        db::Consulta f(carpetaMesDe("001", 2005, 2));
        f.adjunta(QStringLiteral("ene"), carpetaMesDe("001", 2005, 1));
        f.sql(QStringLiteral("insert into personal select * from ene.personal"));
        f.ejecuta();
    }
    db::cierraConexiones();
    copiaArbol(estado::CarpetaDatos + "Empresa001", cerrado);
    for (auto _ : state) {
        state.PauseTiming();
        db::cierraConexiones();
        QDir(estado::CarpetaDatos + "Empresa001").removeRecursively();
        copiaArbol(cerrado, estado::CarpetaDatos + "Empresa001");
        estado::CodEmpresa = "001";
        estado::Periodo = RPeriodo::de(2005, 2);
        GuardaMesRetorno();
        if (ReabreMes(2004, 12) != ResultadoReapertura::Reabierto)
            state.SkipWithError("no se reabrió diciembre");
        estado::Periodo = RPeriodo::de(2004, 12);
        state.ResumeTiming();
        VuelveAlMesActual();
    }
    // Outside the timed loop: what the last run left in 2004's copy.
    db::Consulta q(carpetaEmpresaDe("001") + "/Periodo2004", "select count(*) as n from DETPREST where DET_FECHA = '02/2005'");
    q.abre();
    state.counters["movidas en 2004"] = static_cast<double>(q.entero("n"));
}
BENCHMARK(VueltaEntreAnios)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// December 2004 of a company of 10,000 or 50,000 employees, closed with
// every earlier month on file and the year's certificates produced (every
// annual row carrying its updated amounts), reopened from January 2005,
// one salary changed, and closed again by «Volver al Mes Actual». Reported
// with the most memory the process held during the way back alone.
void VueltaConCertificados(benchmark::State &state)
{
    const int empleados = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString modelo = plantilla(dir, 12, 11, empleados);
    QDir(estado::CarpetaDatos + "Empresa001").removeRecursively();
    copiaArbol(modelo, estado::CarpetaDatos + "Empresa001");
    estado::CodEmpresa = "001";
    cierre::EjecutaCierreMes("001", RPeriodo::de(2004, 12));
    estado::Periodo = RPeriodo::de(2004, 12);
    std::array<double, 12> factores;
    factores.fill(1.0);
    certificados::GuardaTodosLosCertificados(renta_anual::Trabajadores(), factores);
    db::cierraConexiones();
    const QString cerrado = dir.path() + "/cerrado";
    copiaArbol(estado::CarpetaDatos + "Empresa001", cerrado);
    double megas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db::cierraConexiones();
        QDir(estado::CarpetaDatos + "Empresa001").removeRecursively();
        copiaArbol(cerrado, estado::CarpetaDatos + "Empresa001");
        estado::CodEmpresa = "001";
        estado::Periodo = RPeriodo::de(2005, 1);
        GuardaMesRetorno();
        if (ReabreMes(2004, 12) != ResultadoReapertura::Reabierto)
            state.SkipWithError("no se reabrió diciembre");
        estado::Periodo = RPeriodo::de(2004, 12);
        db::Consulta(carpetaMesDe("001", 2004, 12), "update personal set PER_SUELDO = PER_SUELDO + 1000 where PER_NUMRUT = '10000000-5'")
            .ejecuta();
        // The peak from here on: Linux forgets the one before on "5".
        escribe(QStringLiteral("/proc/self/clear_refs"), "5");
        const qint64 antes = os::MemoriaActualProceso();
        state.ResumeTiming();
        VuelveAlMesActual();
        state.PauseTiming();
        megas = static_cast<double>(os::MemoriaMaximaProceso() - antes) / 1e6;
        if (estado::Periodo != RPeriodo::de(2005, 1))
            state.SkipWithError("no volvió a enero");
        state.ResumeTiming();
    }
    state.counters["MB sobre el inicio"] = megas;
}
BENCHMARK(VueltaConCertificados)->ArgNames({"empleados"})->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100 MB of mixed files: text-like tables and some incompressible bytes.
void Respaldo(benchmark::State &state)
{
    QTemporaryDir dir;
    estado::CarpetaDatos = dir.path() + '/';
    const QString empresa = dir.path() + "/Empresa002";
    QByteArray todo;
    quint32 x = 7;
    for (int f = 0; f < 50; ++f) {
        QByteArray b;
        b.reserve(2 * 1024 * 1024);
        while (b.size() < 2 * 1024 * 1024) {
            x = x * 1664525u + 1013904223u;
            if (f % 5 == 0)
                b.append(static_cast<char>(x >> 24));
            else
                b.append(QByteArray::number(x % 100000) + ";PEREZ SOTO JUAN;300000;CAPITAL\r\n");
        }
        b.truncate(2 * 1024 * 1024);
        QDir().mkpath(empresa + QStringLiteral("/Periodo2004/Mes%1").arg(f % 12 + 1, 2, 10, QLatin1Char('0')));
        escribe(empresa + QStringLiteral("/Periodo2004/Mes%1/datos%2.txt").arg(f % 12 + 1, 2, 10, QLatin1Char('0')).arg(f), b);
        todo += b;
    }
    double nuestro = 0, gzip = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        respaldo::RespaldaEmpresa("002", dir.path() + "/RE_002.BCK", "T", respaldo::NivelCompresion::clMax, 0, {});
        nuestro = static_cast<double>(todo.size()) / (static_cast<double>(t.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        t.restart();
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        QByteArray salida(static_cast<int>(deflateBound(&z, static_cast<uLong>(todo.size()))), '\0');
        z.next_in = reinterpret_cast<Bytef *>(todo.data());
        z.avail_in = static_cast<uInt>(todo.size());
        z.next_out = reinterpret_cast<Bytef *>(salida.data());
        z.avail_out = static_cast<uInt>(salida.size());
        deflate(&z, Z_FINISH);
        deflateEnd(&z);
        gzip = static_cast<double>(todo.size()) / (static_cast<double>(t.nsecsElapsed()) / 1e9);
        state.ResumeTiming();
    }
    state.counters["MB/s respaldo"] = nuestro / 1e6;
    state.counters["MB/s gzip -6"] = gzip / 1e6;
    state.counters["razon"] = nuestro / gzip;
}
BENCHMARK(Respaldo)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    os::AjustaMemoriaProceso();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
