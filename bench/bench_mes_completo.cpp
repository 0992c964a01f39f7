// A whole month of 10,000 employees (mes_generado.h) in one process, as a
// clerk of a large company runs it, printing included: the slips produced
// and printed to PDF, the plain-text slips, the legal-size book to PDF,
// Previred, INP and both CCAF files, the bank list to PDF, the closing and
// the backup. One pass per process (the closing moves the month); measure
// the peak memory around it with /usr/bin/time -v. Each step's seconds are
// a counter; slip options as the program reads them from the data folder.
// NOMARIX_BANCO_EMPLEADOS sets another company size (mes_generado.h).

#include "book/libro.h"
#include "book/reportes_libro.h"
#include "closing/cierre_mes.h"
#include "closing/respaldo_empresa.h"
#include "core/estado.h"
#include "declarations/archivo_previred.h"
#include "declarations/archivos_electronicos.h"
#include "declarations/planilla_previred.h"
#include "declarations/planillas_electronicas.h"
#include "mes_generado.h"
#include "platform/os/memoria.h"
#include "payroll/pago_liquidos.h"
#include "payroll/produccion_liquidaciones.h"
#include "platform/report/pintor.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace banco;

void BM_MesCompleto(benchmark::State &state)
{
    MesGenerado &m = mes();
    estado::CarpetaDatos = m.carpetas.Datos + QLatin1Char('/');
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = m.periodo;
    estado::Empresa.RutEmpresa = QStringLiteral("76543210-3");
    estado::Empresa.NombreEmpresa = QStringLiteral("EMPRESA GRANDE S.A.");
    const QString salida = m.dir.filePath(QStringLiteral("salida"));
    QDir().mkpath(salida);
    auto archivo = [&](const char *nombre) { return salida + QLatin1Char('/') + QLatin1String(nombre); };
    QMap<QString, double> pasos;
    QElapsedTimer reloj;
    QMap<QString, double> memoria;
    auto paso = [&](const char *nombre) {
        pasos[QLatin1String(nombre)] += double(reloj.nsecsElapsed()) / 1e9;
        // The peak so far: the step that raises it is the one that holds the memory.
        memoria[QLatin1String(nombre)] = double(os::MemoriaMaximaProceso()) / 1e6;
        reloj.restart();
    };
    for (auto _ : state) {
        reloj.start();
        const liquidaciones::OpcionesLiquidacion opciones = liquidaciones::LeeOpcionesLiquidacion(estado::CarpetaDatos);
        {
            const nomina::DatosMes datos = liquidaciones::CargaMesActivo();
            const QStringList ruts = liquidaciones::RutsLiquidacion(m.carpetas.Mes);
            paso("carga");
            {
                const liquidaciones::ProduccionLiquidaciones p =
                    liquidaciones::ProduceLiquidaciones(datos, ruts, m.fecha, false, opciones);
                paso("liquidaciones");
                reporte::guardaPdf(*p.Paginas, archivo("Liquidaciones.pdf"));
                paso("liquidaciones_pdf");
            }
            {
                QStringList sinCalculo;
                const QByteArray texto = liquidaciones::ProduceLiquidacionesTexto(datos, ruts, m.fecha, 1, 2,
                                                                                   QStringLiteral("//"), &sinCalculo);
                QFile f(archivo("Liquidacion.txt"));
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    f.write(texto);
                paso("liquidaciones_texto");
            }
            {
                const libro::Libro l = libro::CalculaLibro(datos, m.fecha, {});
                reporte::guardaPdf(libro::ReporteLibroOficio(l, {}), archivo("Libro.pdf"));
                paso("libro_pdf");
            }
            {
                const auto lista = pagos::ListaBancos(datos, m.fecha, true, estado::Empresa);
                if (lista)
                    reporte::guardaPdf(*lista, archivo("Bancos.pdf"));
                paso("bancos_pdf");
            }
        }
        previred::PreparandoPrevi(m.carpetas, m.periodo, [](const previred::CodigoFaltante &) { return false; });
        previred::EscribeArchivoPreviRed(m.carpetas.Mes, archivo("PreviRed.txt"));
        paso("previred");
        electronica::PreparaINP(m.carpetas, m.periodo, estado::Empresa.RutEmpresa, QStringLiteral("521"),
                                [] { return QStringLiteral("13101"); });
        electronica::EscribeArchivoINP(m.carpetas.Mes, archivo("Inp.txt"));
        electronica::PreparaCCAF1(m.carpetas, m.periodo);
        electronica::EscribeArchivoCCAF1(m.carpetas.Mes, archivo("Ccaf1.txt"));
        electronica::PreparaCCAFLA(m.carpetas, m.periodo);
        electronica::EscribeArchivoCCAFLA(m.carpetas.Mes, archivo("Ccafla.txt"));
        paso("inp_ccaf");
        cierre::EjecutaCierreMes(estado::CodEmpresa, m.periodo);
        paso("cierre");
        respaldo::RespaldaEmpresa(estado::CodEmpresa, archivo("RE_001.BCK"), QStringLiteral("Respaldo"),
                                  respaldo::NivelCompresion::clMax, 0, {});
        paso("respaldo");
    }
    for (auto i = pasos.cbegin(); i != pasos.cend(); ++i)
        state.counters[i.key().toStdString()] = i.value();
    for (auto i = memoria.cbegin(); i != memoria.cend(); ++i)
        state.counters["MB_" + i.key().toStdString()] = i.value();
    state.counters["empleados"] = Empleados;
}
BENCHMARK(BM_MesCompleto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    os::AjustaMemoriaProceso();
    // The reports measure and draw texts with their fonts.
    QGuiApplication app(argc, argv);
    return banco::CorreBenchmarks(argc, argv);
}
