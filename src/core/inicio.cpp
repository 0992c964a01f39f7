#include "core/inicio.h"

#include "core/bases_escritas.h"
#include "core/calendario.h"
#include "core/carpetas.h"
#include "core/cerrojo_empresa.h"
#include "core/configuracion.h"
#include "core/grabacion_archivos.h"
#include "core/consultas_datos.h"
#include "core/mensajes.h"
#include "core/periodo_trabajo.h"
#include "core/schema.h"
#include "core/textos.h"
#include "platform/os/escritura_archivo.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/equipo.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>

namespace inicio {

namespace {

const QDate kOrigenDelphi(1899, 12, 30);

ini::ArchivoIni programaCfg()
{
    return ini::ArchivoIni(estado::CarpetaDatos + QStringLiteral("Programa.cfg"));
}

ini::ArchivoIni logUsuarios()
{
    return ini::ArchivoIni(estado::CarpetaDatos + QStringLiteral("LOGUSRS.REG"));
}

// A `fijos` value stored as text, read as a number.
double numeroFijos(const db::Consulta &q, const QString &campo)
{
    bool ok = false;
    const double v = q.texto(campo).trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

bool abreFijos(db::Consulta &q)
{
    if (!db::existeTabla(CarpetaMes(), QStringLiteral("fijos")))
        return false;
    q.sql(QStringLiteral("select * FROM fijos where rut_empr = :v_rut"));
    q.param(QStringLiteral("v_rut"), estado::Empresa.RutEmpresa);
    q.abre();
    return !q.eof();
}

} // namespace

long long NumeroDeFecha(const QDate &fecha) { return kOrigenDelphi.daysTo(fecha); }
QDate FechaDeNumero(long long numero) { return kOrigenDelphi.addDays(numero); }

QDate AseguraFechaInstalacion(const QDate &hoy)
{
    ini::ArchivoIni cfg = programaCfg();
    bool ok = false;
    const long long n = cfg.leeTexto(QStringLiteral("Sistema"), QStringLiteral("Inicio")).trimmed().toLongLong(&ok);
    if (ok && n > 0) {
        estado::FechaInstalacion = FechaDeNumero(n);
    } else {
        cfg.escribeTexto(QStringLiteral("Sistema"), QStringLiteral("Inicio"), QString::number(NumeroDeFecha(hoy)));
        estado::FechaInstalacion = hoy;
    }
    return estado::FechaInstalacion;
}

namespace {

// The active company's copies, from its row of `empresas`; false when the
// row is missing.
bool copiaFilaEmpresa(const QString &codigo)
{
    if (!db::existeTabla(estado::CarpetaDatos, QStringLiteral("empresas")))
        return false;
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("select * from empresas where trim(emp_codigo) = :v_codigo"));
    q.param(QStringLiteral("v_codigo"), codigo);
    q.abre();
    if (q.eof())
        return false;
    DatosEmpresaActiva &e = estado::Empresa;
    e = DatosEmpresaActiva();
    e.RutEmpresa = q.texto(QStringLiteral("EMP_NUMRUT"));
    e.NombreEmpresa = q.texto(QStringLiteral("EMP_NOMBRE"));
    e.Direccion = q.texto(QStringLiteral("EMP_DIRECC"));
    e.Ciudad = q.texto(QStringLiteral("EMP_CIUDAD"));
    e.Comuna = q.texto(QStringLiteral("EMP_COMUNA"));
    e.Region = q.texto(QStringLiteral("EMP_REGION"));
    e.Telefono = q.texto(QStringLiteral("EMP_NUMTEL"));
    e.Actividad = q.texto(QStringLiteral("EMP_ACTIVI"));
    e.CodActividad = q.texto(QStringLiteral("EMP_ACTECO"));
    e.RepLegal = q.texto(QStringLiteral("EMP_NOMREP"));
    e.RutRepLegal = q.texto(QStringLiteral("EMP_RUTREP"));
    e.Fax = q.texto(QStringLiteral("EMP_NUMFAX"));
    e.Email = q.texto(QStringLiteral("EMP_EMAIL"));
    return true;
}

} // namespace

EmpresaCargada CargaEmpresaActiva(const QDate &hoy)
{
    EmpresaCargada r;
    ini::ArchivoIni cfg = programaCfg();
    const ini::ContenidoIni programa = cfg.lee();
    const QString codigo = programa.valor(QStringLiteral("Empresa"), QStringLiteral("Codigo"), {}).trimmed();

    // Code, copies and period change together: either all of one company,
    // or no company at all.
    estado::CodEmpresa.clear();
    estado::Empresa = DatosEmpresaActiva();
    estado::Periodo = RPeriodo::de(hoy.year(), hoy.month());
    r.titulo = TituloPrograma + QStringLiteral(" Versión : ") + VersionPrevired + QStringLiteral("  - [  ]");
    r.nombreMes = NombresMeses().value(estado::Periodo.MesNum - 1);
    r.anoBoton = estado::Periodo.Ano;
    // What a deletion stopped between its writes left: the name of a
    // company that is gone, beside no code or the gone company's code.
    const auto olvida = [&] {
        try {
            ProgramaCfg().olvidaEmpresa(codigo);
        } catch (const db::ErrorBaseDatos &) {
        }
    };
    if (codigo.isEmpty()) {
        if (!programa.valor(QStringLiteral("Empresa"), QStringLiteral("Nombre"), {}).trimmed().isEmpty())
            olvida();
        return r;
    }
    static const QRegularExpression tresDigitos(QStringLiteral("^[0-9]{3}$"));
    if (!tresDigitos.match(codigo).hasMatch())
        throw db::ErrorBaseDatos(QStringLiteral("El archivo ") + QDir::toNativeSeparators(cfg.ruta())
                                 + QStringLiteral(" tiene en [Empresa] Codigo un código de empresa no válido: \"") + codigo
                                 + QStringLiteral("\". No hay empresa activa."));
    // A company deleted (by another workstation, or by a run cut short)
    // leaves none active: the start asks for one.
    if (!copiaFilaEmpresa(codigo)) {
        olvida();
        return r;
    }

    // Empresa.cfg is read once here for everything the load and the window
    // take from it; each later load or action reads it again, as another
    // workstation may have written it meanwhile.
    QString ano, mes;
    ini::ContenidoIni cfgEmpresa;
    try {
        const ini::ArchivoIni archivoCfg(archivoEmpresaCfg(codigo));
        r.periodoDeArchivo = archivoCfg.existe();
        if (r.periodoDeArchivo) {
            cfgEmpresa = archivoCfg.lee();
            LeePeriodoDe(cfgEmpresa, archivoCfg.ruta(), ano, mes);
        }
    } catch (const db::ErrorBaseDatos &) {
        estado::Empresa = DatosEmpresaActiva();
        throw;
    }
    if (r.periodoDeArchivo)
        estado::Periodo = RPeriodo::de(ano.toInt(), mes.toInt());
    estado::CodEmpresa = codigo;
    // A company that records a month open for changes works in it, whatever
    // its [Periodo] says: a screen that moved the period for a while and
    // never put it back (a run killed, a backup of that moment restored)
    // must not leave the company in a month out of reach of the way back.
    if (r.periodoDeArchivo) {
        try {
            r.reapertura = ReaperturaVigente(codigo, cfgEmpresa);
            if (r.reapertura && !(r.reapertura->reabierto == estado::Periodo)) {
                r.periodoRegistrado = estado::Periodo;
                estado::Periodo = r.reapertura->reabierto;
            }
            if (!r.reapertura)
                r.reaperturaSuelta = ReaperturaSinRespaldo(codigo, cfgEmpresa);
            r.reaperturaLeida = true;
        } catch (const db::ErrorBaseDatos &) {
            // A month that cannot be read: the checks below name it.
            r.reapertura.reset();
            r.reaperturaSuelta.reset();
        }
    } else {
        r.reaperturaLeida = true;
    }
    r.periodo = estado::Periodo;
    r.mesCerrado = MesCerradoDe(cfgEmpresa, estado::Periodo.AnoNum, estado::Periodo.MesNum);
    r.anoInstalacion = cfgEmpresa.valor(QStringLiteral("Instalacion"), QStringLiteral("ano"), QStringLiteral("0")).toInt();
    r.mesInstalacion = cfgEmpresa.valor(QStringLiteral("Instalacion"), QStringLiteral("mes"), QStringLiteral("0")).toInt();
    r.titulo = TituloPrograma + QStringLiteral(" Versión : ") + VersionPrevired + QStringLiteral("  - [ ")
             + estado::Empresa.NombreEmpresa + QStringLiteral(" ]");
    r.nombreMes = NombresMeses().value(estado::Periodo.MesNum - 1);
    r.anoBoton = programa.valor(QStringLiteral("Empresa"), QStringLiteral("PeriodoAno"), estado::Periodo.Ano);
    // A database the company wrote and lost (emptied, without its tables or
    // gone) is named, never made again nor given tables: tables given to it
    // would let a backup archive it in place of the last one that held its
    // data. The way back is said with it.
    r.basesDanadas = BasesEscritasPerdidas(codigo, cfgEmpresa);
    if (r.periodoDeArchivo) {
        const auto nombra = [&r](const QString &carpeta) {
            const QString texto = BaseEscritaDanada(carpeta);
            if (!texto.isEmpty() && !r.basesDanadas.contains(texto))
                r.basesDanadas << texto;
            return texto.isEmpty();
        };
        // A database SQLite cannot read, or one reached through a link, is
        // named with the others, once, and the company stays active with
        // its name in the caption: its restore is reached from the menus.
        const auto completa = [&r](const std::function<void()> &crea) {
            try {
                crea();
            } catch (const db::ErrorBaseDatos &e) {
                if (e.causa != db::ErrorBaseDatos::Causa::Danada && e.causa != db::ErrorBaseDatos::Causa::Enlace)
                    throw;
                if (!r.basesDanadas.contains(e.texto))
                    r.basesDanadas << e.texto;
            }
        };
        // The company's and the year's, which the start completes, and the
        // working month, which the activation completes, are also read for
        // their tables.
        completa([&] {
            if (nombra(CarpetaEmpresa()))
                CreaTablasEmpresa(CarpetaEmpresa());
        });
        completa([&] {
            if (nombra(CarpetaPeriodo())) {
                archivo::RevisaRuta(CarpetaPeriodo());
                QDir().mkpath(CarpetaPeriodo());
                CreaTablasPeriodo(CarpetaPeriodo());
            }
        });
        if (QDir(CarpetaMes()).exists())
            completa([&] { nombra(CarpetaMes()); });
    }
    return r;
}

void CopiaDatosEmpresaActiva()
{
    if (!estado::CodEmpresa.isEmpty())
        copiaFilaEmpresa(estado::CodEmpresa);
}

QString TextoMes(const QString &NombreMes, const QString &Ano, bool cerrado)
{
    return NombreMes + QStringLiteral(" de ") + Ano + (cerrado ? QStringLiteral(" Cerrado ") : QString());
}

bool LeeIndicadores()
{
    if (!HayMesQueLeer())
        return false;
    db::Consulta f(CarpetaMes());
    if (!abreFijos(f))
        return false;
    if (numeroFijos(f, QStringLiteral("uf")) == 0 || numeroFijos(f, QStringLiteral("utm")) == 0
        || numeroFijos(f, QStringLiteral("sul_minimo")) == 0) {
        Mensaje(QStringLiteral("Los indicadores: UF, UTM y Sueldo Mínimo, no han\rsido ingresados. Para agregarlos, seleccione el item"),
                QStringLiteral("\"Tasas Legales\" del menú Opciones."));
        return false;
    }
    estado::Indicadores.UF = numeroFijos(f, QStringLiteral("uf"));
    estado::Indicadores.IMPO_MAX = numeroFijos(f, QStringLiteral("IMPO_MAX"));
    estado::Indicadores.FONASA = numeroFijos(f, QStringLiteral("FONASA"));
    estado::Indicadores.SALUD = numeroFijos(f, QStringLiteral("SALUD"));
    return true;
}

bool HayPersonal()
{
    if (!HayMesQueLeer())
        return false;
    long long n = 0;
    if (db::existeTabla(CarpetaMes(), QStringLiteral("personal"))) {
        db::Consulta q(CarpetaMes(), QStringLiteral("select count(*) as personal FROM personal "));
        q.abre();
        n = q.entero(QStringLiteral("personal"));
    }
    if (n > 0)
        return true;
    Mensaje(QStringLiteral("No existen Trabajadores en archivo de Personal"));
    return false;
}

bool DebeAvisarMesesSinCerrar(int anoInstalacion, int mesInstalacion, const RPeriodo &periodo, const QDate &hoy,
                              bool mesCerrado)
{
    const bool despuesDeInstalar = anoInstalacion < periodo.AnoNum || !(periodo.MesNum < mesInstalacion);
    const bool atrasado = periodo.AnoNum * 24 + periodo.MesNum < hoy.year() * 24 + hoy.month();
    return despuesDeInstalar && atrasado && !mesCerrado;
}

QString TextoAvisoMesesSinCerrar(const QDate &hoy)
{
    return QStringLiteral("El Sistema ha detectado que existen uno o más meses que no han sido cerrados,\r"
                          "esto no afecta el funcionamiento del sistema, pero si desea trabajar en el mes\r"
                          "actual (")
         + NombresMeses().value(hoy.month() - 1)
         + QStringLiteral("), deberá cerrar dichos meses.\r"
                          "Para cerrar un mes seleccione la opción Cierre de Mes del menú \"Período\".");
}

QString TextoFechaEstado(const QDate &hoy)
{
    return NombreDia(hoy) + ' ' + QString::number(hoy.day()) + QStringLiteral(" de ")
         + NombreMes(QString::number(hoy.month())) + QStringLiteral(" del ") + QString::number(hoy.year());
}

MenusDelMes LeeMenusDelMes()
{
    MenusDelMes m;
    if (estado::CodEmpresa.isEmpty() || !QDir(CarpetaMes()).exists())
        return m;
    db::Consulta f(CarpetaMes());
    if (!abreFijos(f))
        return m;
    m.hayFila = true;
    m.mutual = numeroFijos(f, QStringLiteral("V6")) != 0;
    m.caja = numeroFijos(f, QStringLiteral("V5")) != 0;
    m.tituloGratificacion = TituloGratificacion(f.texto(QStringLiteral("POR_UTILI")));
    m.gratificacionMarcada = f.texto(QStringLiteral("UTIEMPR")).trimmed() != QLatin1String("N");
    return m;
}

QString TituloGratificacion(const QString &porcentaje)
{
    return QStringLiteral("&Gratificación Anual ") + porcentaje + QStringLiteral(" %");
}

void CompletaCarpetaMes()
{
    if (estado::CodEmpresa.isEmpty())
        return;
    const QString mes = CarpetaMes();
    // A written month that lost its tables was named by the start: nothing
    // is made in it.
    if (!QDir(mes).exists() || !BaseEscritaDanada(mes).isEmpty())
        return;
    // The parameter table first: a month another workstation holds is said
    // once its wait is over, not after the copy's own wait, whose failure
    // is passed over, has added a second one.
    try {
        if (!db::existeTabla(mes, QStringLiteral("fijos")))
            CreaTablaFijos(mes);
        CopiaTiposMovSiFalta(estado::CarpetaDatos, mes);
    } catch (const db::ErrorBaseDatos &e) {
        // A month SQLite cannot read is as lost as one without tables:
        // nothing is made in it, and the load names it with the way back,
        // through menus that stay usable.
        if (e.causa != db::ErrorBaseDatos::Causa::Danada)
            throw;
    }
}

void RegistraInicioSesion(bool sesionAbierta, const QDateTime &ahora)
{
    logUsuarios().escribeTexto(NombreEquipo(), QStringLiteral("Inicio") + ahora.date().toString(QStringLiteral("dd/MM/yyyy")),
                               ahora.time().toString(QStringLiteral("HH:mm:ss")) + (sesionAbierta ? QStringLiteral("_0") : QStringLiteral("_1")));
}

void RegistraFinSesion(const QDateTime &ahora)
{
    logUsuarios().escribeTexto(NombreEquipo(), QStringLiteral("Fin") + ahora.date().toString(QStringLiteral("dd/MM/yyyy")),
                               ahora.time().toString(QStringLiteral("HH:mm:ss")));
}

void BorraRestosDeEjecuciones()
{
    const QDir datos(estado::CarpetaDatos);
    QStringList carpetas{datos.absolutePath()};
    for (const QString &e : datos.entryList({QStringLiteral("Empresa[0-9][0-9][0-9]")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir empresa(datos.absoluteFilePath(e));
        carpetas << empresa.absolutePath();
        for (const QString &a : empresa.entryList({QStringLiteral("Periodo[0-9][0-9][0-9][0-9]")}, QDir::Dirs | QDir::NoDotAndDotDot))
            carpetas << empresa.absoluteFilePath(a);
    }
    if (!estado::CodEmpresa.isEmpty()) {
        const QString anio = CarpetaPeriodo();
        for (const QString &m : QDir(anio).entryList({QStringLiteral("Mes[0-9][0-9]")}, QDir::Dirs | QDir::NoDotAndDotDot))
            carpetas << QDir(anio).absoluteFilePath(m);
    }
    for (const QString &c : std::as_const(carpetas)) {
        ini::BorraRestos(c);
        db::BorraSuperdiariosSueltos(c);
    }
    // And what a run killed while it put a save's journal in place left.
    BorraCopiasDeDiarios();
    CerrojoEmpresa::BorraRestos();
}

} // namespace inicio
