#pragma once
// A production of pay slips for the active company and working month: the
// month is loaded once, the chosen employees computed once, the graphic
// document built from that result and the net pays recorded, all from the
// one calculation. Also the slip settings of the data folder's ini files.

#include "payroll/corrida_liquidaciones.h"
#include "payroll/liquidacion_grafica.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>
#include <memory>

namespace liquidaciones {

// `Programa.cfg` [Pagina] as the slips are produced (margins in mm).
struct PaginaLiquidacion {
    int MargenSup = 40, MargenInf = 40, MargenIzq = 10, MargenDer = 10;
    bool LineaCorte = true;
    double Largo = 279.40;   // "355.60" by default when `Papel` is not 0
};
PaginaLiquidacion LeePaginaLiquidacion(const QString &carpetaDatos);

// Every option and text the graphic slips read, and the page.
OpcionesLiquidacion LeeOpcionesLiquidacion(const QString &carpetaDatos);

// The header of the active company for the loaded month.
EncabezadoLiquidacion EncabezadoActivo(const nomina::DatosMes &datos);

// `FechaLiquidacionDefecto`: the 29th of a leap February, the 28th of
// another February, the 30th of every other month.
QDate FechaLiquidacionDefecto(const RPeriodo &periodo);

// The company's logo: the first file named after the company code in its
// folder (any extension), read by its content and reduced to fit `caja`
// (never enlarged). A null image, with the reason in `error`, when there is
// none or it cannot be read; an invalid company code is refused.
QImage CargaLogo(const QString &carpetaDatos, const QString &codigoEmpresa, const QSize &caja, QString *error);

// The month of the active company, loaded once for a run.
nomina::DatosMes CargaMesActivo();

struct ProduccionLiquidaciones {
    std::shared_ptr<const CorridaLiquidaciones> Corrida;
    // The slips' pages, laid out as they are shown or printed.
    std::shared_ptr<reporte::FuentePaginas> Paginas;
    // The payouts the run removed (RegistroLiquidos::quitados).
    QStringList Quitados;
    // The overdrafts it did not carry to a closed next month
    // (RegistroLiquidos::noLlevados).
    QStringList NoLlevados;
    // The overdrafts the clerk removed in the next month, not set again
    // (RegistroLiquidos::eliminados).
    QStringList Eliminados;
    // The removal records it did not obey (RegistroLiquidos::noLeidos).
    QStringList NoLeidos;
};

// Computes `ruts`, sets up the layout (`dosPorPagina` or one per page) and
// records every computed net pay: a production computes and records once,
// and the preview and the printer lay out the pages of that one result.
// The run covers `ruts`, or the whole month when `todoElMes` (the slips of
// every worker): the record of whom it covers follows what it computed.
ProduccionLiquidaciones ProduceLiquidaciones(const nomina::DatosMes &datos, const QStringList &ruts, const QDate &fecha,
                                             bool dosPorPagina, const OpcionesLiquidacion &opciones,
                                             bool todoElMes = false);

// The same production computed and recorded a stretch at a time as the
// preview or the printer lays its pages out (CorridaPorTramos): the first
// slip shows without waiting for the month, memory holds one stretch, and a
// run laid out to its end records what ProduceLiquidaciones records. The
// refused employees are known as their stretches are computed.
struct ProduccionPorTramos {
    std::shared_ptr<CorridaPorTramos> Corrida;
    std::shared_ptr<reporte::FuentePaginas> Paginas;
};
ProduccionPorTramos ProduceLiquidacionesPorTramos(std::shared_ptr<const nomina::DatosMes> datos, const QStringList &ruts,
                                                  const QDate &fecha, bool dosPorPagina,
                                                  const OpcionesLiquidacion &opciones, bool todoElMes = false);

// The plain-text run: the file's bytes, with every computed net recorded
// as ProduceLiquidaciones records them; `quitados` receives the payouts
// removed, `noLlevados` the overdrafts not carried, `eliminados` those the
// clerk removed in the next month, not set again, `noLeidos` the removal
// records not obeyed.
QByteArray ProduceLiquidacionesTexto(const nomina::DatosMes &datos, const QStringList &ruts, const QDate &fecha,
                                     int copias, int salto, const QString &fechaPago, QStringList *sinCalculo,
                                     const std::function<void(int, const QString &)> &avance = {},
                                     bool todoElMes = false, QStringList *quitados = nullptr,
                                     QStringList *noLlevados = nullptr, QStringList *eliminados = nullptr,
                                     QStringList *noLeidos = nullptr);

// A reopened month closed again records again, from its pay as it stands,
// the net pays its slips recorded (RegistroLiquidos, for the workers that
// record names): its cheques, and the overdrafts the next month deducts, as
// printing its slips again would. Without it an overdraft that grew in the
// reopened month reached the next month only if the clerk printed the slips
// again. The overdrafts not carried because the next month is closed
// (RegistroLiquidos::noLlevados) are said under TituloSobregirosNoLlevados
// and given back. Nothing when the month's slips were never produced or a
// worker's pay cannot be computed (the closing names him).
QStringList RegistraLiquidosOtraVez(const QString &carpetaDatos, const QString &codigo, const RPeriodo &periodo);

} // namespace liquidaciones
