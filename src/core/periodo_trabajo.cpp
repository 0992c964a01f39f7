#include "core/periodo_trabajo.h"

#include "core/actualiza_tablas.h"
#include "core/carpetas.h"
#include "core/cerrojo_empresa.h"
#include "core/configuracion.h"
#include "closing/cierre_mes.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/puntos_control.h"
#include "core/textos.h"
#include "payroll/produccion_liquidaciones.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString nombreMes(const RPeriodo &p);

// Ordering key of a month against the installation date.
int claveMes(int ano, int mes) { return ano * 24 + mes; }

// A closed month and its year as this version writes them. The start
// brings up to date only the folders the company works in: a closed month
// put back from a copy of an earlier version keeps its writer's tables, and
// the first save after its reopening would fail on a column they lack. So
// the reopening brings them first, as a restore brings an archive's: only a
// database whose tables lack a column of this version is touched, each in
// its own transaction, under the company's lock (a database that is not
// whole is refused by name).
void traeMesAlDia(const QString &carpetaMes)
{
    const QString anio = QFileInfo(QDir::cleanPath(carpetaMes)).path();
    const QList<actualiza::CarpetaDelArbol> carpetas{{anio, actualiza::Nivel::Periodo}, {carpetaMes, actualiza::Nivel::Mes}};
    for (const actualiza::CarpetaDelArbol &c : carpetas) {
        if (!QFileInfo::exists(db::archivoBase(c.ruta)) || actualiza::VersionCarpeta(c.ruta) >= actualiza::VersionEsquema
            || actualiza::CambiosEnTablas(c.ruta, c.nivel).isEmpty())
            continue;
        actualiza::ActualizaCarpeta(c.ruta, c.nivel);
    }
}

// A month can only be chosen when its folder exists.
bool carpetaDelMesExiste(int ano, int mes)
{
    if (QFileInfo(carpetaMesDe(estado::CodEmpresa, ano, mes)).isDir())
        return true;
    const QDate inst = estado::FechaInstalacion;
    if (claveMes(ano, mes) < claveMes(inst.year(), inst.month()))
        Mensaje(QStringLiteral("No puede seleccionar un período anterior"),
                QStringLiteral("a la fecha de instalación del Sistema. "));
    else
        Mensaje(QStringLiteral("El periodo seleccionado No existe"));
    return false;
}

void rechazaNuncaTrabajado()
{
    MensajeConTitulo(QStringLiteral("Atención !"),
                     QStringLiteral("No es posible cambiarse al periodo solicitado") + QLatin1Char('\r')
                         + QStringLiteral("debido a que nunca se ha trabajado en él..."),
                     TipoMensaje::Error);
}

// A later month while the working month is still open: the month before the
// chosen one must be closed first (from the company's first month on).
bool rechazaPorMesAnteriorAbierto(int ano, int mes)
{
    const RPeriodo &actual = estado::Periodo;
    if (!(mes > actual.MesNum) || MesCerrado(actual.AnoNum, actual.MesNum) || MesCerrado(ano, mes))
        return false;
    const ini::ArchivoIni cfg(archivoEmpresaCfg(estado::CodEmpresa));
    const int anoInst = cfg.leeTexto(QStringLiteral("Instalacion"), QStringLiteral("ano"), QStringLiteral("0")).toInt();
    const int mesInst = cfg.leeTexto(QStringLiteral("Instalacion"), QStringLiteral("mes"), QStringLiteral("0")).toInt();
    if (ano >= anoInst && mes > mesInst && !MesCerrado(ano, mes - 1)) {
        MensajeError(QStringLiteral("Antes de seleccionar un periodo nuevo,"), QStringLiteral("debe cerrar el mes anterior."));
        return true;
    }
    return false;
}

// A month is worked once the month before it is closed.
bool mesPrevioCerrado(int ano, int mes)
{
    const bool cerrado = mes == 1 ? MesCerrado(ano - 1, 12) : MesCerrado(ano, mes - 1);
    if (!cerrado)
        MensajeConTitulo(QStringLiteral("Atención !"),
                         QStringLiteral("No es posible cambiarse al periodo solicitado,") + QLatin1Char('\r')
                             + QStringLiteral("debido a que aún no se ha trabajado en él..."),
                         TipoMensaje::Error);
    return cerrado;
}

bool registra(int ano, int mes)
{
    return InicializaEmpresaCfg(estado::CodEmpresa, ano, mes);
}

} // namespace

int MesDelCambioDeAno(int Ano, int MesActual, int AnoActual)
{
    if (Ano > AnoActual)
        return 1;
    if (Ano < AnoActual)
        return 12;
    return MesActual;
}

bool AceptaCambioMes(int Ano, int Mes, bool SoloAno, RPeriodo *SinRegistrar)
{
    // While a month is open for changes the company works in it, whatever
    // this window last read: the way back is the only way out of it.
    if (const std::optional<ReaperturaRegistrada> r = ReaperturaVigente(estado::CodEmpresa)) {
        MensajeError(QStringLiteral("No se cambió de mes:"), TextoMesReabierto(estado::CodEmpresa, *r));
        return false;
    }
    const RPeriodo actual = estado::Periodo;
    if (SoloAno)
        Mes = MesDelCambioDeAno(Ano, actual.MesNum, actual.AnoNum);
    const QString destino = carpetaMesDe(estado::CodEmpresa, Ano, Mes);
    const auto acepta = [&] {
        if (!SinRegistrar)
            return registra(Ano, Mes);
        *SinRegistrar = RPeriodo::de(Ano, Mes);
        return true;
    };

    CopiaTiposMovSiFalta(CarpetaMes(), destino);
    if (!carpetaDelMesExiste(Ano, Mes))
        return false;

    if (Ano == actual.AnoNum && Mes < actual.MesNum) {
        if (!MesCerrado(Ano, Mes)) {
            rechazaNuncaTrabajado();
            return false;
        }
        return acepta();
    }
    if (rechazaPorMesAnteriorAbierto(Ano, Mes))
        return false;

    CopiaTiposMovSiFalta(estado::CarpetaDatos, destino);
    if (MesCerrado(Ano, Mes))
        return acepta();
    if (!mesPrevioCerrado(Ano, Mes))
        return false;
    return acepta();
}

AnosReapertura AnosDeReapertura()
{
    const RPeriodo &actual = estado::Periodo;
    AnosReapertura r{actual.AnoNum, actual.AnoNum, actual.AnoNum};
    const ini::ContenidoIni cfg = ini::ArchivoIni(archivoEmpresaCfg(estado::CodEmpresa)).lee();
    // A month is closed as MesesCerradosDelAno reads it: its key holds 1.
    static const QRegularExpression clave(QStringLiteral("^Mes([0-9]{4})([0-9]{2})$"), QRegularExpression::CaseInsensitiveOption);
    bool cerradoEnElAno = false;
    int ultimoAntes = 0;
    for (const QString &k : cfg.claves(QStringLiteral("Cierres"))) {
        const QRegularExpressionMatch m = clave.match(k.trimmed());
        const int ano = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int mes = m.hasMatch() ? m.captured(2).toInt() : 0;
        bool numero = false;
        const int valor = cfg.valor(QStringLiteral("Cierres"), k, {}).trimmed().toInt(&numero);
        // The years a period may name (as LeePeriodoEmpresa reads them).
        if (!numero || valor != 1 || mes < 1 || mes > 12 || ano < 1900 || ano > 2100)
            continue;
        r.desde = qMin(r.desde, ano);
        r.hasta = qMax(r.hasta, ano);
        cerradoEnElAno = cerradoEnElAno || ano == actual.AnoNum;
        if (ano < actual.AnoNum)
            ultimoAntes = qMax(ultimoAntes, ano);
    }
    if (!cerradoEnElAno && ultimoAntes > 0)
        r.inicial = ultimoAntes;
    return r;
}

QList<int> MesesCerradosDelAno(int Ano)
{
    const ini::ArchivoIni cfg(archivoEmpresaCfg(estado::CodEmpresa));
    QList<int> meses;
    for (int m = 1; m <= 12; ++m)
        if (cfg.leeEntero(QStringLiteral("Cierres"), claveCierre(Ano, m), -1) == 1)
            meses.append(m);
    return meses;
}

void GuardaMesRetorno()
{
    estado::AnoRetorno = estado::Periodo.AnoNum;
    estado::MesRetorno = estado::Periodo.MesNum;
}

void OlvidaMesRetorno()
{
    estado::AnoRetorno = 0;
    estado::MesRetorno = 0;
}

bool HayMesReabierto()
{
    return estado::AnoRetorno != 0;
}

ResultadoReapertura ReabreMes(int Ano, int Mes)
{
    const CerrojoEmpresa cerrojo(estado::CodEmpresa, TrabajoEmpresa::Reapertura);
    // One month open for changes per company: read under the lock that every
    // reopening and way back holds, so two windows never both get one.
    if (const std::optional<ReaperturaRegistrada> r = ReaperturaVigente(estado::CodEmpresa)) {
        MensajeError(QStringLiteral("No se reabrió ") + nombreMes(RPeriodo::de(Ano, Mes)) + QLatin1Char(':'),
                     TextoMesReabierto(estado::CodEmpresa, *r));
        return ResultadoReapertura::Rechazado;
    }
    if (!carpetaDelMesExiste(Ano, Mes))
        return ResultadoReapertura::Rechazado;

    if (MesCerrado(Ano, Mes)) {
        const QString carpeta = carpetaMesDe(estado::CodEmpresa, Ano, Mes);
        const RPeriodo p = RPeriodo::de(Ano, Mes);
        traeMesAlDia(carpeta);
        // The reopening mark joins the closing one: the month stays closed
        // until Empresa.cfg says it is open, and the closing mark goes only
        // then, in the transaction that holds the month while Empresa.cfg is
        // written. The reopening mark keeps a later closing of it from
        // counting its tables twice.
        // Noted first: a stop once the reopening mark is in and before
        // Empresa.cfg opens the month leaves a closed month with both
        // marks, and the next start takes the reopening mark out again.
        AnotaMarcaPendiente(estado::CodEmpresa, Ano, Mes);
        AgregaMarcasMes(carpeta, p, true);
        PuntoControl("reapertura: marca");
        const bool reabierto = QuitaMarcaTrasCfg(carpeta, p, false, [&](const MarcasMes &m) {
            // Gone only when the month was closed again meanwhile.
            if (!m.reapertura)
                return false;
            CerrojoEmpresa::CompruebaTenencia(estado::CodEmpresa);
            // The month to go back to is the company's own record of this
            // reopening: a pending return is made only when it agrees.
            const RPeriodo retorno = HayMesReabierto() ? RPeriodo::de(estado::AnoRetorno, estado::MesRetorno) : estado::Periodo;
            const QPair<int, int> vuelta = ReabreMesEnCfg(estado::CodEmpresa, Ano, Mes, retorno.AnoNum, retorno.MesNum);
            // What this run remembers is what Empresa.cfg recorded, so that
            // a pending return noted at the end agrees with it.
            estado::AnoRetorno = vuelta.first;
            estado::MesRetorno = vuelta.second;
            PuntoControl("reapertura: periodo");
            return true;
        });
        if (!reabierto) {
            MensajeError(QStringLiteral("El mes fue cerrado otra vez en otro equipo mientras se reabría."),
                         QStringLiteral("No se reabrió; intente de nuevo."));
            return ResultadoReapertura::Rechazado;
        }
        return ResultadoReapertura::Reabierto;
    }

    // Another workstation opened it meanwhile: the month change's rules decide.
    const RPeriodo &actual = estado::Periodo;
    if (Ano == actual.AnoNum && Mes < actual.MesNum) {
        rechazaNuncaTrabajado();
        return ResultadoReapertura::Rechazado;
    }
    if (rechazaPorMesAnteriorAbierto(Ano, Mes) || !mesPrevioCerrado(Ano, Mes))
        return ResultadoReapertura::Rechazado;
    registra(Ano, Mes);
    return ResultadoReapertura::Cambiado;
}

namespace {

const QString kSeccionVuelta = QStringLiteral("Vuelta");

// A way back that cannot compute the reopened month's pay: nothing was
// written, and the month stays open for the clerk to correct what the text
// names. A failed write, so that every way back reports it.
class ErrorVueltaSinPago : public db::ErrorBaseDatos {
public:
    using db::ErrorBaseDatos::ErrorBaseDatos;
};

// The closing's own rewrite of a month closed again, with its closing mark
// in the same commit.
QString rehaceMes(const QString &codigo, const RPeriodo &p)
{
    try {
        return cierre::RehaceMesCerradoOtraVez(codigo, p, true);
    } catch (const cierre::ErrorCierre &e) {
        throw ErrorVueltaSinPago(e.texto);
    }
}

// The month company `codigo` goes back to from `reabierto`, when the company
// itself records that reopening: [Reapertura] names it and the way back,
// [Cierres] has it open, and the month holds its reopening mark and no
// closing mark. What a run or a mark remembers is no reason to close a
// month on its own: a restore, or another workstation closing it again,
// may have changed the company since. (Another workstation closing the
// month after it meanwhile is no change of this reopening: the way back
// then moves on past it.)
std::optional<RPeriodo> retornoRegistrado(const QString &codigo, const RPeriodo &reabierto, const ini::ContenidoIni &cfg)
{
    int ano = 0, mes = 0;
    if (!RetornoDeReaperturaDe(cfg, reabierto.AnoNum, reabierto.MesNum, ano, mes)
        || MesCerradoDe(cfg, reabierto.AnoNum, reabierto.MesNum))
        return std::nullopt;
    const QString carpeta = carpetaMesDe(codigo, reabierto.AnoNum, reabierto.MesNum);
    const bool reabiertoSolo = HayMarcaReapertura(carpeta, reabierto) && !HayMarcaCierre(carpeta, reabierto);
    db::cierraConexionesBajo(carpeta);
    if (!reabiertoSolo)
        return std::nullopt;
    return RPeriodo::de(ano, mes);
}

std::optional<RPeriodo> retornoRegistrado(const QString &codigo, const RPeriodo &reabierto)
{
    return retornoRegistrado(codigo, reabierto, ini::ArchivoIni(archivoEmpresaCfg(codigo)).lee());
}

// The note of a month closed again goes once its reopening mark is gone; a
// note that cannot be removed now is harmless (the next start finds the
// month with its closing mark alone and drops it).
void OlvidaMarcaPendienteSiSePuede(const QString &codigo, const RPeriodo &p)
{
    PuntoControl("cierre otra vez: reapertura quitada");
    try {
        OlvidaMarcaPendiente(codigo, p.AnoNum, p.MesNum);
    } catch (const db::ErrorBaseDatos &) {
    }
}

// Closes the reopened month `reabierto` of company `codigo` again and moves
// the company back to the month its reopening recorded; the caller holds
// the company. Gives the working month the company went to, or nothing,
// with nothing written, when the company does not record that reopening.
// `aviso`: what the clerk is told of the workers the month gave back to the
// working month.
std::optional<QPair<int, int>> cierraYVuelve(const QString &codigo, const RPeriodo &reabierto, QString *aviso = nullptr)
{
    const std::optional<RPeriodo> retorno = retornoRegistrado(codigo, reabierto);
    if (!retorno)
        return std::nullopt;
    // What its first closing wrote from its pay, written again from the pay
    // as it stands (the annual rows, the instalments it deducts now, the
    // next year's copy of the ledger), in one commit with the closing mark:
    // from then on the month refuses saves, and a stop before Empresa.cfg
    // is written leaves a month with both marks that the next start closes.
    // A pay that cannot be computed writes nothing: the month stays open.
    const QString carpeta = carpetaMesDe(codigo, reabierto.AnoNum, reabierto.MesNum);
    // The record its slips left (cheques, the overdraft the next month
    // deducts) follows its pay first, while the month is still open.
    liquidaciones::RegistraLiquidosOtraVez(estado::CarpetaDatos, codigo, reabierto);
    const QString dicho = rehaceMes(codigo, reabierto);
    if (aviso)
        *aviso = dicho;
    PuntoControl("vuelta: marca");
    QPair<int, int> trabajo;
    QuitaMarcaTrasCfg(carpeta, reabierto, true, [&](const MarcasMes &) {
        // Not the remembered month blindly: another workstation may have
        // closed it meanwhile and moved the company on.
        CerrojoEmpresa::CompruebaTenencia(codigo);
        trabajo = CierraMesYVuelve(codigo, reabierto.AnoNum, reabierto.MesNum, retorno->AnoNum, retorno->MesNum);
        PuntoControl("vuelta: mes cerrado");
        return true;
    });
    OlvidaMarcaPendienteSiSePuede(codigo, reabierto);
    return trabajo;
}

void anotaVueltaPendiente()
{
    ini::ArchivoIni(ArchivoVueltaPendiente(estado::CodEmpresa)).modifica([](ini::ContenidoIni &c) {
        c.borraSeccion(kSeccionVuelta);
        c.fija(kSeccionVuelta, QStringLiteral("Ano"), estado::Periodo.Ano);
        c.fija(kSeccionVuelta, QStringLiteral("Mes"), estado::Periodo.Mes);
        c.fija(kSeccionVuelta, QStringLiteral("AnoRetorno"), QString::number(estado::AnoRetorno));
        c.fija(kSeccionVuelta, QStringLiteral("MesRetorno"), QString::number(estado::MesRetorno));
    });
}

QString nombreMes(const RPeriodo &p)
{
    return QStringLiteral("el mes de ") + MesDeAno(p.AnoNum, p.MesNum);
}

// The question of an end whose return another run refused (`porque`);
// `sinAnotar`: why the pending return could not be noted, if it could not.
QString textoVueltaRechazada(const QString &porque, const QString &sinAnotar)
{
    QString t = porque + QStringLiteral("\r\rNo se cerró otra vez ") + nombreMes(estado::Periodo)
              + QStringLiteral(", abierto para modificaciones, ni se volvió al mes actual.\r\r"
                               "Reintentar: esperar otra vez a que ese trabajo termine.\r");
    if (sinAnotar.isEmpty())
        return t + QStringLiteral("Salir igual: el programa termina, y la vuelta al mes actual se hará la próxima vez "
                                  "que se inicie el programa.");
    return t + QStringLiteral("Salir igual: el programa termina y el mes queda abierto para modificaciones; no se pudo "
                              "anotar la vuelta pendiente (")
         + sinAnotar + QStringLiteral(").");
}

} // namespace

std::optional<ReaperturaRegistrada> ReaperturaVigente(const QString &Codigo)
{
    const ini::ArchivoIni archivo(archivoEmpresaCfg(Codigo));
    if (!archivo.existe())
        return std::nullopt;
    return ReaperturaVigente(Codigo, archivo.lee());
}

std::optional<ReaperturaRegistrada> ReaperturaVigente(const QString &Codigo, const ini::ContenidoIni &cfg)
{
    const std::optional<RPeriodo> mes = MesDeReaperturaDe(cfg);
    // A month whose folder is gone is no month anyone works in; its
    // database is never made by looking at it.
    if (!mes || !QFileInfo(carpetaMesDe(Codigo, mes->AnoNum, mes->MesNum)).isDir())
        return std::nullopt;
    const std::optional<RPeriodo> retorno = retornoRegistrado(Codigo, *mes, cfg);
    if (!retorno)
        return std::nullopt;
    return ReaperturaRegistrada{*mes, *retorno};
}

std::optional<RPeriodo> ReaperturaSinRespaldo(const QString &Codigo)
{
    const ini::ArchivoIni archivo(archivoEmpresaCfg(Codigo));
    if (!archivo.existe())
        return std::nullopt;
    return ReaperturaSinRespaldo(Codigo, archivo.lee());
}

std::optional<RPeriodo> ReaperturaSinRespaldo(const QString &Codigo, const ini::ContenidoIni &cfg)
{
    const std::optional<RPeriodo> mes = MesDeReaperturaDe(cfg);
    if (!mes || MesCerradoDe(cfg, mes->AnoNum, mes->MesNum) || ReaperturaVigente(Codigo, cfg))
        return std::nullopt;
    return mes;
}

QString TextoMesReabierto(const QString &Codigo, const ReaperturaRegistrada &r)
{
    return QStringLiteral("la empresa ") + Codigo + QStringLiteral(" tiene abierto para modificaciones ") + nombreMes(r.reabierto)
         + QStringLiteral(" (en esta u otra ventana del programa, o en otro equipo), y solo un mes puede estar abierto a la "
                          "vez. \"Volver al Mes Actual\" (menú Herramientas) lo cierra otra vez y vuelve al mes de ")
         + MesDeAno(r.retorno.AnoNum, r.retorno.MesNum) + QLatin1Char('.');
}

QString CierreRechazadoPorReapertura(const QString &Codigo, const RPeriodo &p)
{
    const std::optional<ReaperturaRegistrada> r = ReaperturaVigente(Codigo);
    if (!r || r->reabierto == p)
        return {};
    return QStringLiteral("No se cerró ") + nombreMes(p) + QStringLiteral(": ") + TextoMesReabierto(Codigo, *r);
}

void VuelveAlMesActual()
{
    const QString codigo = estado::CodEmpresa;
    if (!HayMesReabierto()) {
        // Opened by another window or workstation, or by a run that stopped:
        // the company's own record says which month is open and where the
        // way back goes, whatever period this run or [Periodo] names (a
        // screen that moved it for a while may have been cut short).
        if (codigo.isEmpty())
            return;
        const std::optional<ReaperturaRegistrada> r = ReaperturaVigente(codigo);
        if (!r)
            return;
        estado::Periodo = r->reabierto;
        estado::AnoRetorno = r->retorno.AnoNum;
        estado::MesRetorno = r->retorno.MesNum;
    }
    if (codigo.isEmpty()) {
        OlvidaMesRetorno();
        return;
    }
    const CerrojoEmpresa cerrojo(codigo, TrabajoEmpresa::Vuelta);
    // `Periodo` moves last: after a failed write the way back is tried again
    // from the reopened month, never by closing the remembered one.
    const RPeriodo reabierto = estado::Periodo;
    QString aviso;
    const std::optional<QPair<int, int>> trabajo = cierraYVuelve(codigo, reabierto, &aviso);
    // Made, or nothing to make: nothing is left for a later start.
    QFile::remove(ArchivoVueltaPendiente(codigo));
    OlvidaMesRetorno();
    if (trabajo) {
        estado::Periodo = RPeriodo::de(trabajo->first, trabajo->second);
        if (!aviso.isEmpty())
            Mensaje(aviso);
        return;
    }
    // The company no longer records this reopening (a restore, or another
    // workstation that closed the month): nothing was closed, and the run
    // works where the company's own files say.
    QString ano, mes;
    if (LeePeriodoEmpresa(codigo, ano, mes))
        estado::Periodo = RPeriodo::de(ano.toInt(), mes.toInt());
    Mensaje(QStringLiteral("No se volvió al mes actual: la empresa ") + codigo + QStringLiteral(" no tiene registrado ")
            + nombreMes(reabierto)
            + QStringLiteral(" como abierto para modificaciones (por ejemplo, se recuperó un respaldo o se cerró en otro "
                             "equipo). No se cerró ningún mes; la empresa sigue en ")
            + nombreMes(estado::Periodo) + QLatin1Char('.'));
}

QString ArchivoVueltaPendiente(const QString &Codigo)
{
    return carpetaEmpresaDe(Codigo) + QStringLiteral(".vuelta.cfg");
}

std::optional<VueltaPendiente> LeeVueltaPendiente(const QString &Codigo)
{
    // A mark is a few short lines: anything else at its name (a folder, a
    // large file) is no mark of the program, and is not read through.
    const QFileInfo info(ArchivoVueltaPendiente(Codigo));
    if (!info.isFile() || info.size() > 4096)
        return std::nullopt;
    ini::ContenidoIni c;
    try {
        c = ini::ArchivoIni(info.filePath()).lee();
    } catch (const db::ErrorBaseDatos &) {
        return std::nullopt;
    }
    // The years a period may name (as LeePeriodoEmpresa reads them).
    const auto numero = [&](const char *clave, int desde, int hasta) {
        bool ok = false;
        const int v = c.valor(kSeccionVuelta, QString::fromLatin1(clave), {}).trimmed().toInt(&ok);
        return ok && v >= desde && v <= hasta ? v : 0;
    };
    const int ano = numero("Ano", 1900, 2100), mes = numero("Mes", 1, 12);
    const int anoRetorno = numero("AnoRetorno", 1900, 2100), mesRetorno = numero("MesRetorno", 1, 12);
    if (!ano || !mes || !anoRetorno || !mesRetorno)
        return std::nullopt;
    return VueltaPendiente{RPeriodo::de(ano, mes), RPeriodo::de(anoRetorno, mesRetorno)};
}

bool VuelveAlMesActualAlSalir()
{
    if (!HayMesReabierto() || estado::CodEmpresa.isEmpty())
        return true;
    // Noted before it is tried: a refusal, a failed write or a stop from
    // here on leaves the return to the next start.
    QString sinAnotar;
    try {
        anotaVueltaPendiente();
    } catch (const db::ErrorBaseDatos &e) {
        sinAnotar = e.texto;
    }
    for (;;) {
        try {
            VuelveAlMesActual();
            return true;
        } catch (const ErrorEmpresaOcupada &e) {
            if (PreguntaConBotones(QStringLiteral("Volver al Mes Actual"), textoVueltaRechazada(e.texto, sinAnotar),
                                   QStringLiteral("&Reintentar"), QStringLiteral("&Salir igual"), IdYes)
                != IdYes)
                return false;
        } catch (const ErrorVueltaSinPago &e) {
            // Nothing was written: the month stays open for changes, and the
            // clerk leaves all the same.
            MensajeError(e.texto, QStringLiteral("El mes sigue abierto para modificaciones: corrija lo indicado. ")
                                      + (sinAnotar.isEmpty() ? QStringLiteral("La vuelta al mes actual se intentará otra vez "
                                                                              "la próxima vez que se inicie el programa.")
                                                             : QString()));
            return false;
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto, sinAnotar.isEmpty()
                                      ? QStringLiteral("La vuelta al mes actual se hará la próxima vez que se inicie el programa.")
                                      : QString());
            return false;
        }
    }
}

namespace {

// The companies whose pending return this start found not to match and
// that are still in their reopened month: that state has no run that owns
// it, so the run that works the company takes it over.
QStringList &sinDueno()
{
    static QStringList codigos;
    return codigos;
}

// The month company `codigo` works in when that month is open for changes
// (open in Empresa.cfg, holding its reopening mark alone) and the company
// records its way back: the only reopened state a return may end.
std::optional<RPeriodo> mesReabiertoDe(const QString &codigo)
{
    try {
        QString ano, mes;
        if (!QFileInfo(carpetaEmpresaDe(codigo)).isDir() || !LeePeriodoEmpresa(codigo, ano, mes))
            return std::nullopt;
        const RPeriodo p = RPeriodo::de(ano.toInt(), mes.toInt());
        if (retornoRegistrado(codigo, p))
            return p;
    } catch (const db::ErrorBaseDatos &) {
    }
    return std::nullopt;
}

// Whether the pending return `v` is the one company `codigo` itself
// records: working in the reopened month, still open for changes, and the
// month to go back to the one its reopening stored.
bool coincideConLaEmpresa(const QString &codigo, const VueltaPendiente &v)
{
    const std::optional<RPeriodo> reabierto = mesReabiertoDe(codigo);
    int ano = 0, mes = 0;
    return reabierto && *reabierto == v.reabierto && RetornoDeReapertura(codigo, v.reabierto.AnoNum, v.reabierto.MesNum, ano, mes)
        && RPeriodo::de(ano, mes) == v.retorno;
}

// A mark that does not match the company, or cannot be read, goes (a
// folder at its name only when empty: what is in it is someone else's),
// and the clerk reads why and where the company stands.
void descartaMarca(const QString &codigo, const std::optional<RPeriodo> &reabierto)
{
    const QString archivo = ArchivoVueltaPendiente(codigo);
    if (QFileInfo(archivo).isDir())
        QDir().rmdir(archivo);
    else
        QFile::remove(archivo);
    // What stays at the name (a folder with the clerk's files in it) was
    // named once in this run: the start looks at every company, and then at
    // the active one again.
    static QStringList nombradas;
    if (QFileInfo::exists(archivo)) {
        if (nombradas.contains(codigo))
            return;
        nombradas << codigo;
    }
    QString texto = QStringLiteral("La vuelta al mes actual que quedó pendiente para la empresa ") + codigo
                  + QStringLiteral(" no corresponde a lo que la empresa tiene registrado (por ejemplo, se recuperó un "
                                   "respaldo después) y no se hizo.");
    if (reabierto)
        texto += QStringLiteral("\rLa empresa sigue en ") + nombreMes(*reabierto)
               + QStringLiteral(", abierto para modificaciones: \"Volver al Mes Actual\" lo cierra otra vez y vuelve al "
                                "mes actual.");
    Mensaje(texto);
}

} // namespace

ResultadoVueltaPendiente TerminaVueltaPendiente(const QString &Codigo)
{
    const QString archivo = ArchivoVueltaPendiente(Codigo);
    if (!QFileInfo::exists(archivo))
        return ResultadoVueltaPendiente::Ninguna;
    // A run that holds the company now may be changing what is looked at.
    const auto cerrojo = CerrojoEmpresa::siEstaLibre(Codigo, TrabajoEmpresa::Inicio);
    if (!cerrojo)
        return ResultadoVueltaPendiente::Ocupada;
    const std::optional<VueltaPendiente> v = LeeVueltaPendiente(Codigo);
    try {
        QString aviso;
        if (v && coincideConLaEmpresa(Codigo, *v) && cierraYVuelve(Codigo, v->reabierto, &aviso)) {
            QFile::remove(archivo);
            if (!aviso.isEmpty())
                Mensaje(aviso);
            return ResultadoVueltaPendiente::Terminada;
        }
    } catch (const ErrorVueltaSinPago &e) {
        // Nothing was written: the month stays open for changes, and the run
        // that works the company takes it over, so that the clerk corrects
        // it and goes back from the menu (or at the end).
        QFile::remove(archivo);
        if (!sinDueno().contains(Codigo))
            sinDueno() << Codigo;
        MensajeError(e.texto, QStringLiteral("No se volvió al mes actual: la empresa ") + Codigo + QStringLiteral(" sigue en ")
                                  + nombreMes(v->reabierto)
                                  + QStringLiteral(", abierto para modificaciones. Corrija lo indicado y use \"Volver al "
                                                   "Mes Actual\"."));
        return ResultadoVueltaPendiente::Ninguna;
    }
    const std::optional<RPeriodo> reabierto = mesReabiertoDe(Codigo);
    descartaMarca(Codigo, reabierto);
    if (reabierto && !sinDueno().contains(Codigo))
        sinDueno() << Codigo;
    return ResultadoVueltaPendiente::Ninguna;
}

QStringList TerminaVueltasPendientes()
{
    // A company another workstation holds now is left for later; the wait
    // for its data stays short.
    const db::EsperaBreve breve(1000);
    QStringList quedan;
    const QDir datos(estado::CarpetaDatos);
    // Folders too: something at a mark's name never stays unnoticed.
    for (const QString &n : datos.entryList({QStringLiteral("Empresa[0-9][0-9][0-9].vuelta.cfg")},
                                            QDir::Files | QDir::Dirs | QDir::Hidden)) {
        const QString codigo = n.mid(7, 3);
        try {
            if (TerminaVueltaPendiente(codigo) == ResultadoVueltaPendiente::Ocupada)
                quedan << codigo;
        } catch (const db::ErrorBaseDatos &) {
            quedan << codigo;
        }
    }
    return quedan;
}

VueltaRetomada RetomaVueltaPendiente()
{
    if (estado::CodEmpresa.isEmpty() || HayMesReabierto())
        return VueltaRetomada::No;
    const QString codigo = estado::CodEmpresa;
    VueltaRetomada r = VueltaRetomada::No;
    RPeriodo retorno;
    // Files that cannot be read leave the company as loading it found it
    // (and loading it said why).
    try {
        if (QFileInfo::exists(ArchivoVueltaPendiente(codigo))) {
            const std::optional<VueltaPendiente> v = LeeVueltaPendiente(codigo);
            if (v && v->reabierto == estado::Periodo && coincideConLaEmpresa(codigo, *v)) {
                r = VueltaRetomada::TrasOtroTrabajo;
                retorno = v->retorno;
            } else {
                const std::optional<RPeriodo> reabierto = mesReabiertoDe(codigo);
                descartaMarca(codigo, reabierto);
                if (reabierto)
                    sinDueno() << codigo;
            }
        }
        if (r == VueltaRetomada::No && sinDueno().contains(codigo)) {
            sinDueno().removeAll(codigo);
            if (mesReabiertoDe(codigo) == estado::Periodo) {
                r = VueltaRetomada::SinMarcaValida;
                retorno = *retornoRegistrado(codigo, estado::Periodo);
            }
        }
    } catch (const db::ErrorBaseDatos &) {
        return VueltaRetomada::No;
    }
    if (r == VueltaRetomada::No)
        return r;
    estado::AnoRetorno = retorno.AnoNum;
    estado::MesRetorno = retorno.MesNum;
    // This run owns the reopened state now: a start elsewhere meanwhile must
    // not close the month under its clerk. Its own end notes it again.
    QFile::remove(ArchivoVueltaPendiente(codigo));
    return r;
}

void ReaperturaTrasReemplazo(const QString &Codigo)
{
    sinDueno().removeAll(Codigo);
    if (Codigo != estado::CodEmpresa)
        return;
    OlvidaMesRetorno();
    try {
        QString ano, mes;
        if (!LeePeriodoEmpresa(Codigo, ano, mes))
            return;
        estado::Periodo = RPeriodo::de(ano.toInt(), mes.toInt());
        // The company came back open for changes: nobody else works in a
        // company being restored, so its way back is this run's to make.
        if (const std::optional<RPeriodo> retorno = retornoRegistrado(Codigo, estado::Periodo)) {
            estado::AnoRetorno = retorno->AnoNum;
            estado::MesRetorno = retorno->MesNum;
        }
    } catch (const db::ErrorBaseDatos &) {
        // Files that cannot be read: the reload of the company says why.
    }
}

bool TerminaMesConAmbasMarcas(const QString &Codigo, const RPeriodo &p)
{
    const QString carpeta = carpetaMesDe(Codigo, p.AnoNum, p.MesNum);
    if (!HayMarcaCierre(carpeta, p) || !HayMarcaReapertura(carpeta, p))
        return false;
    // The company's working month is the one it records reopened
    // ([Reapertura]) as much as the one [Periodo] names: an older
    // workstation may have moved the period off it.
    const auto esDeTrabajo = [&] {
        QString ano, mes;
        if (LeePeriodoEmpresa(Codigo, ano, mes) && RPeriodo::de(ano.toInt(), mes.toInt()) == p)
            return true;
        return MesDeReapertura(Codigo) == p;
    };
    // A closing again that stopped may not have rewritten what the month's
    // pay gives (the same rows again when it had). A pay that cannot be
    // computed leaves the month as its reopening left it: open for changes,
    // its closing mark gone, for the clerk to correct what the text names.
    try {
        cierre::RehaceMesCerradoOtraVez(Codigo, p);
    } catch (const cierre::ErrorCierre &e) {
        const bool abierto = QuitaMarcaTrasCfg(carpeta, p, false, [&](const MarcasMes &m) {
            return m.cierre && m.reapertura && esDeTrabajo() && !EmpresaCfg(carpetaEmpresaDe(Codigo)).cierresMes(p.AnoNum, p.MesNum);
        });
        if (!abierto)
            throw;
        // The run that works the company takes the reopened month over.
        if (!sinDueno().contains(Codigo))
            sinDueno() << Codigo;
        MensajeError(e.texto, QStringLiteral("La empresa ") + Codigo + QStringLiteral(" sigue en ") + nombreMes(p)
                                  + QStringLiteral(", abierto para modificaciones: corrija lo indicado y ciérrelo otra vez."));
        return true;
    }
    // Looked at again holding the month: a reopening on another workstation
    // that is writing Empresa.cfg now is let finish, and is no stop.
    const bool hecho = QuitaMarcaTrasCfg(carpeta, p, true, [&](const MarcasMes &m) {
        if (!m.cierre || !m.reapertura)
            return false;
        if (esDeTrabajo() && !EmpresaCfg(carpetaEmpresaDe(Codigo)).cierresMes(p.AnoNum, p.MesNum)) {
            const RPeriodo sig = p.MesNum == 12 ? RPeriodo::de(p.AnoNum + 1, 1) : RPeriodo::de(p.AnoNum, p.MesNum + 1);
            CierraMesYVuelve(Codigo, p.AnoNum, p.MesNum, sig.AnoNum, sig.MesNum);
        }
        return true;
    });
    if (hecho)
        OlvidaMarcaPendienteSiSePuede(Codigo, p);
    return hecho;
}

bool TerminaMarcaPendiente(const QString &Codigo)
{
    const std::optional<RPeriodo> anotado = MesConMarcaPendiente(Codigo);
    if (!anotado)
        return false;
    const RPeriodo p = *anotado;
    const QString carpeta = carpetaMesDe(Codigo, p.AnoNum, p.MesNum);
    const auto cerrado = [&] { return EmpresaCfg(carpetaEmpresaDe(Codigo)).cierresMes(p.AnoNum, p.MesNum); };
    bool quitada = false;
    // Empresa.cfg has the month closed and the company moved on: only the
    // reopening mark is left to go. A month open again (reopened since)
    // keeps its marks.
    if (cerrado() && HayMarcaReapertura(carpeta, p)) {
        quitada = QuitaMarcaTrasCfg(carpeta, p, true,
                                    [&](const MarcasMes &m) { return m.cierre && m.reapertura && cerrado(); });
    }
    db::cierraConexionesBajo(carpeta);
    OlvidaMarcaPendiente(Codigo, p.AnoNum, p.MesNum);
    return quitada;
}
