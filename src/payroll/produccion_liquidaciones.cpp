/*
 * Reads the slip settings from the data folder's ini files, loads the active month, and produces
 * the slips graphically (whole run or by stretches) or as plain text. Each production computes
 * once with PreparaLiquidaciones and hands those same nets to SobregiroCheque, so what is shown or
 * printed and what is recorded come from one calculation. RegistraLiquidosOtraVez rebuilds the
 * worker list from a month's cheques and Sobregiro.cfg and records those nets again.
 */
#include "payroll/produccion_liquidaciones.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/fotos.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "payroll/liquidacion_texto.h"
#include "payroll/sobregiro.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

namespace liquidaciones {

PaginaLiquidacion LeePaginaLiquidacion(const QString &carpetaDatos)
{
    const ini::ArchivoIni p(QDir(carpetaDatos).filePath(QStringLiteral("Programa.cfg")));
    const QString s = QStringLiteral("Pagina");
    PaginaLiquidacion r;
    r.MargenSup = p.leeEntero(s, QStringLiteral("MargenSup"), 40);
    r.MargenInf = p.leeEntero(s, QStringLiteral("MargenInf"), 40);
    r.MargenIzq = p.leeEntero(s, QStringLiteral("MargenIzq"), 10);
    r.MargenDer = p.leeEntero(s, QStringLiteral("MargenDer"), 10);
    r.LineaCorte = p.leeLogico(s, QStringLiteral("LineaCorte"), true);
    // Any nonzero `Papel` switches the default length to legal paper (355.60 mm); an explicit
    // `Largo` entry overrides either default.
    const bool legal = p.leeEntero(s, QStringLiteral("Papel"), 0) != 0;
    r.Largo = p.leeReal(s, QStringLiteral("Largo"), legal ? 355.60 : 279.40);
    return r;
}

OpcionesLiquidacion LeeOpcionesLiquidacion(const QString &carpetaDatos)
{
    const AvanzadasCfg a;
    const ini::ArchivoIni av(QDir(carpetaDatos).filePath(QStringLiteral("Avanzadas.cfg")));
    // The checkbox options come from AvanzadasCfg by key; only `Pie` and `Alineamiento` are read
    // straight from Avanzadas.cfg.
    auto op = [&](const char *clave) { return a.liquidacionesOpcion(QString::fromLatin1(clave)); };
    OpcionesLiquidacion o;
    o.Cargo = op("ChkCargo");
    o.SueldoBase = op("ChkSueldoBase");
    o.Seccion = op("ChkSeccion");
    o.Firma = op("ChkFirma");
    o.FechaPago = op("ChkBx_Fecha_Pago");
    o.ValorUF = op("CBxValorUF");
    o.FechaIngreso = op("ChBxFechaIng");
    o.PacIsapre = op("ChBxPacIsapre");
    o.Propietario = op("ChBxPropietario");
    o.Pie = av.leeTexto(QStringLiteral("Liquidaciones"), QStringLiteral("Pie"), PieLiquidacionDefecto());
    // The owner line is read only when its option is on; otherwise `LineaPropietario` stays as
    // default-constructed.
    if (o.Propietario)
        o.LineaPropietario = LineaPropietario(carpetaDatos);
    const QString al = av.leeTexto(QStringLiteral("Liquidaciones"), QStringLiteral("Alineamiento"), QStringLiteral("1"));
    // Only "Cent" and "Der" are recognised; the default "1" and any other text give left
    // alignment.
    o.Alineamiento = al == QLatin1String("Cent") ? AlineacionLogo::Centro
        : al == QLatin1String("Der")             ? AlineacionLogo::Derecha
                                                 : AlineacionLogo::Izquierda;
    const PaginaLiquidacion p = LeePaginaLiquidacion(carpetaDatos);
    o.LineaCorte = p.LineaCorte;
    // The width is fixed at 215.9 mm and only the length varies; the integer margins become
    // doubles in left, top, right, bottom order.
    o.Pagina = reporte::ConfiguracionPagina::conMedida(215.9, p.Largo);
    o.Pagina.margenes = {double(p.MargenIzq), double(p.MargenSup), double(p.MargenDer), double(p.MargenInf)};
    return o;
}

EncabezadoLiquidacion EncabezadoActivo(const nomina::DatosMes &datos)
{
    return {estado::Empresa.NombreEmpresa, estado::Empresa.RutEmpresa, estado::Empresa.Direccion, datos.Periodo,
            datos.Parametros.ValorUF};
}

QDate FechaLiquidacionDefecto(const RPeriodo &periodo)
{
    // February is set explicitly (2024 gives 29, 2023 gives 28); every other month gets 30,
    // including 31-day months.
    int dia = 30;
    if (periodo.MesNum == 2)
        dia = QDate::isLeapYear(periodo.AnoNum) ? 29 : 28;
    return QDate(periodo.AnoNum, periodo.MesNum, dia);
}

QImage CargaLogo(const QString &carpetaDatos, const QString &codigoEmpresa, const QSize &caja, QString *error)
{
    auto falla = [&](const QString &m) {
        if (error)
            *error = m;
        return QImage();
    };
    // The code must be exactly three digits, e.g. "007"; anything else fails before any folder is
    // listed.
    static const QRegularExpression codigo(QStringLiteral("^[0-9]{3}$"));
    if (!codigo.match(codigoEmpresa).hasMatch())
        return falla(QStringLiteral("El código de empresa no es válido."));
    const QDir carpeta(QDir(carpetaDatos).filePath(QStringLiteral("Empresa") + codigoEmpresa));
    // Files named "<code>.*" sorted by name: with 007.bmp and 007.png present, 007.bmp is the one
    // read.
    const QStringList archivos = carpeta.entryList({codigoEmpresa + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    if (archivos.isEmpty())
        return falla(QStringLiteral("No se encontró el logo de la empresa."));
    QImageReader lector(carpeta.filePath(archivos.first()));
    // The format comes from the file's bytes, so a misleading extension still reads.
    lector.setDecideFormatFromContent(true);
    const QImage imagen = lector.read();
    if (imagen.isNull())
        return falla(QStringLiteral("No se pudo leer el logo de la empresa (%1).").arg(archivos.first()));
    // The image is rescaled only when the fitted size differs; aspect is not forced again because
    // `tamano` is already the fitted size.
    const QSize tamano = TamanoFotoAjustada(imagen.size(), caja);
    return tamano == imagen.size() ? imagen : imagen.scaled(tamano, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

nomina::DatosMes CargaMesActivo()
{
    // Read before the tables: a closing that commits while they are read is
    // one the run's record refuses, never one it takes for a closed month.
    const bool cerrado = MesCerradoAhora(CarpetaMes());
    nomina::DatosMes d =
        nomina::CargaDatosMes({estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()}, estado::Periodo);
    d.MesCerradoAlCargar = cerrado;
    return d;
}

namespace {

AlcanceLiquidos alcance(const QStringList &ruts, bool todoElMes)
{
    return todoElMes ? AlcanceLiquidos::todoElMes() : AlcanceLiquidos::de(ruts);
}

} // namespace

ProduccionLiquidaciones ProduceLiquidaciones(const nomina::DatosMes &datos, const QStringList &ruts, const QDate &fecha,
                                             bool dosPorPagina, const OpcionesLiquidacion &opciones, bool todoElMes)
{
    ProduccionLiquidaciones r;
    // The run is built once and shared as const by the result, the layout and the recording below.
    auto corrida = std::make_shared<const CorridaLiquidaciones>(
        PreparaLiquidaciones(datos, ruts, fecha, CarpetaMes(), CarpetaEmpresa()));
    r.Corrida = corrida;
    // The aliasing shared_ptr points at `Fichas` but owns the whole run, so the layout keeps the
    // run alive as long as it holds the pages.
    r.Paginas = PaginasLiquidaciones(EncabezadoActivo(datos),
                                     std::shared_ptr<const std::vector<FichaLiquidacion>>(corrida, &corrida->Fichas),
                                     dosPorPagina, opciones);
    // The recording uses the nets of this same run; its lists go straight into the result fields.
    r.Quitados = SobregiroCheque(CarpetaMes(), CarpetaEmpresa(), datos.Periodo, corrida->Liquidos(), alcance(ruts, todoElMes),
                                 datos.MesCerradoAlCargar, &r.NoLlevados, &r.Eliminados, &r.NoLeidos);
    return r;
}

ProduccionPorTramos ProduceLiquidacionesPorTramos(std::shared_ptr<const nomina::DatosMes> datos, const QStringList &ruts,
                                                  const QDate &fecha, bool dosPorPagina,
                                                  const OpcionesLiquidacion &opciones, bool todoElMes)
{
    ProduccionPorTramos r;
    // The header is taken before `datos` is moved into the run, after which `datos` is empty.
    const EncabezadoLiquidacion encabezado = EncabezadoActivo(*datos);
    r.Corrida = std::make_shared<CorridaPorTramos>(std::move(datos), ruts, fecha, CarpetaMes(), CarpetaEmpresa(), 50, 1000,
                                                   alcance(ruts, todoElMes));
    r.Paginas = PaginasLiquidaciones(encabezado, r.Corrida, dosPorPagina, opciones);
    return r;
}

QByteArray ProduceLiquidacionesTexto(const nomina::DatosMes &datos, const QStringList &ruts, const QDate &fecha,
                                     int copias, int salto, const QString &fechaPago, QStringList *sinCalculo,
                                     const std::function<void(int, const QString &)> &avance, bool todoElMes,
                                     QStringList *quitados, QStringList *noLlevados, QStringList *eliminados,
                                     QStringList *noLeidos)
{
    const CorridaLiquidaciones c = PreparaLiquidaciones(datos, ruts, fecha, CarpetaMes(), CarpetaEmpresa(), false);
    if (sinCalculo)
        *sinCalculo = c.SinCalculo;
    // The file is built before the recording, and the recording runs whether or not `quitados` was
    // given.
    const QByteArray archivo = GeneraLiquidacionTexto(EncabezadoActivo(datos), c.Fichas, copias, salto, fechaPago, avance);
    const QStringList q = SobregiroCheque(CarpetaMes(), CarpetaEmpresa(), datos.Periodo, c.Liquidos(),
                                          alcance(ruts, todoElMes), datos.MesCerradoAlCargar, noLlevados,
                                          eliminados, noLeidos);
    if (quitados)
        *quitados = q;
    return archivo;
}

QStringList RegistraLiquidosOtraVez(const QString &carpetaDatos, const QString &codigo, const RPeriodo &periodo)
{
    const QString empresa = carpetaEmpresaDe(codigo);
    const QString mes = carpetaMesDe(codigo, periodo.AnoNum, periodo.MesNum);
    // Whom the month's slips recorded: its cheques' workers and those of
    // its overdrafts. A month whose slips were never produced has no record
    // to follow its pay.
    QStringList ruts;
    // Without a cheques table the list comes only from the overdrafts.
    if (db::existeTabla(mes, QStringLiteral("cheques"))) {
        // Blank RUTs are skipped, each RUT is listed once, and the order follows the table's rows.
        db::Consulta q(mes, QStringLiteral("select distinct CHQ_RUT from cheques where coalesce(trim(CHQ_RUT), '') <> '' "
                                           "order by rowid"));
        for (q.abre(); !q.eof(); q.siguiente())
            ruts << q.texto(QStringLiteral("CHQ_RUT"));
    }
    const ini::ContenidoIni sobregiros = ini::ArchivoIni(QDir(empresa).filePath(QStringLiteral("Sobregiro.cfg"))).lee();
    // A section counts when it is a worker's, holds a key made of the period's year and month
    // texts joined, and is not already listed.
    for (const QString &seccion : sobregiros.secciones())
        if (pagos::EsSeccionTrabajador(seccion) && sobregiros.existeClave(seccion, periodo.Ano + periodo.Mes)
            && !ruts.contains(seccion))
            ruts << seccion;
    // Neither cheques nor overdrafts for the month: the slips were never produced, so nothing is
    // recorded.
    if (ruts.isEmpty())
        return {};
    const nomina::DatosMes datos =
        nomina::CargaDatosMes({carpetaDatos, empresa, QFileInfo(mes).path(), mes}, periodo);
    // The pay is computed for day 30 of the period as FechaTerminoPeriodo gives it, whatever date
    // the slips were printed with.
    const CorridaLiquidaciones c = PreparaLiquidaciones(datos, ruts, nomina::FechaTerminoPeriodo(30, periodo), mes, empresa, false);
    // A pay that cannot be computed is the closing's to name; its record
    // stays as the slips left it.
    if (!c.SinCalculo.isEmpty())
        return {};
    QStringList noLlevados;
    // Only the listed workers are in scope, and the month is passed as not closed at load.
    SobregiroCheque(mes, empresa, periodo, c.Liquidos(), AlcanceLiquidos::de(ruts), false, &noLlevados);
    // The title and each overdraft not carried go on lines of their own, joined by CR.
    if (!noLlevados.isEmpty())
        Mensaje(TituloSobregirosNoLlevados(periodo) + QLatin1Char('\r') + noLlevados.join(QLatin1Char('\r')));
    return noLlevados;
}

} // namespace liquidaciones
