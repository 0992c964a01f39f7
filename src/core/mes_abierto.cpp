#include "core/mes_abierto.h"
#include "core/bases_escritas.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/libro_reabierto.h"
#include "core/mensajes.h"
#include "core/puntos_control.h"
#include "core/textos.h"
#include "core/ventana_principal.h"
#include "platform/ini/archivo_ini.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kMarca = QStringLiteral("CIERRE_MES");
const QString kReapertura = QStringLiteral("REAPERTURA_MES");
// The alias under which a save on another folder attaches its month.
const QString kAliasMes = QStringLiteral("mes_del_guardado");
// The alias of the year whose ledger a reopening records.
const QString kAliasAnio = QStringLiteral("anio_reabierto");

QList<db::Columna> columnasMarca()
{
    return {{QStringLiteral("ANO"), QStringLiteral("Numeric(4,0)")},
            {QStringLiteral("MES"), QStringLiteral("Char(2)")},
            {QStringLiteral("FECHA"), QStringLiteral("Char(19)")}};
}

QString canonica(const QString &carpeta) { return QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath()); }

// The company folder and the month a month folder of the tree stands for.
struct MesDeCarpeta {
    QString carpetaEmpresa;
    std::optional<RPeriodo> periodo;
};

MesDeCarpeta leeCarpeta(const QString &carpetaMes)
{
    static const QRegularExpression forma(QStringLiteral("^(.*/Empresa[0-9]{3})/Periodo([0-9]{4})/Mes([0-9]{2})$"));
    const QRegularExpressionMatch m = forma.match(canonica(carpetaMes));
    MesDeCarpeta r;
    if (!m.hasMatch())
        return r;
    const int ano = m.captured(2).toInt();
    const int mes = m.captured(3).toInt();
    if (mes < 1 || mes > 12)
        return r;
    r.carpetaEmpresa = m.captured(1);
    r.periodo = RPeriodo::de(ano, mes);
    return r;
}

// Whether `tabla` of schema `esquema` holds a row of the month (any row when
// the month is not known), read through `q`: inside its transaction when
// one is open on its connection.
bool hayFilaEn(db::Consulta &q, const QString &esquema, const QString &tabla, const std::optional<RPeriodo> &p)
{
    if (!db::existeTablaEn(q, esquema, tabla))
        return false;
    if (p) {
        q.sql(QStringLiteral("select count(*) as n from %1.%2 where ANO = :a and MES = :m").arg(esquema, tabla));
        q.param(QStringLiteral("a"), p->AnoNum).param(QStringLiteral("m"), p->Mes);
    } else {
        q.sql(QStringLiteral("select count(*) as n from %1.%2").arg(esquema, tabla));
    }
    q.abre();
    const bool hay = q.entero(QStringLiteral("n")) > 0;
    q.cierra();
    return hay;
}

bool hayMarcaSuelta(const QString &carpetaMes, const QString &tabla, const RPeriodo &p)
{
    if (!QFileInfo::exists(db::archivoBase(carpetaMes)))
        return false;
    db::Consulta q(carpetaMes);
    return hayFilaEn(q, QStringLiteral("main"), tabla, p);
}

void sueltaAnio(const QString &carpetaMes, bool adjuntado)
{
    if (!adjuntado)
        return;
    try {
        db::Consulta d(carpetaMes, QStringLiteral("DETACH DATABASE ") + kAliasAnio);
        d.ejecuta();
    } catch (const db::ErrorBaseDatos &) {
    }
}

QString ahora() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Replaces one mark of the month by the other, in a transaction of its own.
void cambiaMarca(const QString &carpetaMes, const RPeriodo &p, const QString &quita, const QString &pone)
{
    // A month without its folder has no tables to mark.
    if (!QFileInfo(carpetaMes).isDir())
        return;
    CreaTablasMarcaMes(carpetaMes);
    db::Transaccion t(carpetaMes);
    db::Consulta q(carpetaMes);
    q.sql(QStringLiteral("delete from main.%1 where ANO = :a and MES = :m").arg(quita));
    q.param(QStringLiteral("a"), p.AnoNum).param(QStringLiteral("m"), p.Mes);
    q.ejecuta();
    // The ledger recorded at the reopening lives as long as its mark.
    if (quita == kReapertura)
        libro_reabierto::Borra(q, QStringLiteral("main"));
    if (!hayFilaEn(q, QStringLiteral("main"), pone, p)) {
        q.sql(QStringLiteral("insert into main.%1 (ANO, MES, FECHA) values (:a, :m, :f)").arg(pone));
        q.param(QStringLiteral("a"), p.AnoNum).param(QStringLiteral("m"), p.Mes).param(QStringLiteral("f"), ahora());
        q.ejecuta();
    }
    t.confirma();
}

} // namespace

namespace {

// "El mes de agosto de 2026 de la empresa 001 fue cerrado en …".
QString mesCerradoEn(const QString &carpetaMes)
{
    const MesDeCarpeta m = leeCarpeta(carpetaMes);
    QString mes = QStringLiteral("El mes");
    if (m.periodo)
        mes = QStringLiteral("El mes de ") + NombresMeses().value(m.periodo->MesNum - 1).toLower() + QStringLiteral(" de ")
            + m.periodo->Ano + QStringLiteral(" de la empresa ") + m.carpetaEmpresa.right(3);
    // Nothing tells which window closed it: this computer may run a second one.
    return mes + QStringLiteral(" fue cerrado en ") + ini::QuienCambioDatos();
}

} // namespace

QString MensajeMesCerrado(const QString &carpetaMes)
{
    return mesCerradoEn(carpetaMes) + QStringLiteral(": no se grabó ningún cambio.");
}

QString MensajeMesCerradoDurante(const QString &carpetaMes, const QString &mientras, const QString &resultado)
{
    return mesCerradoEn(carpetaMes) + QStringLiteral(", ") + mientras + QStringLiteral(": ") + resultado;
}

bool MesCerradoAhora(const QString &carpetaMes)
{
    // The same two places the transaction looks, without its lock.
    const MesDeCarpeta m = leeCarpeta(carpetaMes);
    if (QFileInfo::exists(db::archivoBase(carpetaMes))) {
        db::Consulta q(carpetaMes);
        if (hayFilaEn(q, QStringLiteral("main"), kMarca, m.periodo))
            return true;
    }
    return m.periodo && EmpresaCfg(m.carpetaEmpresa).cierresMes(m.periodo->AnoNum, m.periodo->MesNum);
}

void AvisaMesCerrado(const ErrorMesCerrado &e)
{
    // Redrawn first: the month button reads the closing from Empresa.cfg,
    // which the other workstation has written by now.
    if (VentanaPrincipal *v = ventanaPrincipal())
        v->MuestraMes(NombresMeses().value(estado::Periodo.MesNum - 1), estado::Periodo.Ano);
    MensajeError(e.texto);
}

void MensajeFallaGuardado(const db::ErrorBaseDatos &e)
{
    if (const auto *cerrado = dynamic_cast<const ErrorMesCerrado *>(&e))
        AvisaMesCerrado(*cerrado);
    else
        MensajeError(e.texto);
}

TransaccionMesAbierto::TransaccionMesAbierto(const QString &carpetaMes, const Adjuntas &adjuntas)
    : TransaccionMesAbierto(carpetaMes, adjuntas, carpetaMes)
{
}

TransaccionMesAbierto::TransaccionMesAbierto(const QString &carpeta, const Adjuntas &adjuntas, const QString &carpetaMes)
    : TransaccionMesAbierto(carpeta, adjuntas, carpetaMes, true)
{
}

TransaccionMesAbierto::TransaccionMesAbierto(const QString &carpetaMes, AdmiteCerrado)
    : TransaccionMesAbierto(carpetaMes, {}, carpetaMes, false)
{
}

TransaccionMesAbierto::TransaccionMesAbierto(const QString &carpeta, const Adjuntas &adjuntas, const QString &carpetaMes,
                                             bool rehusaCerrado)
    : m_carpeta(carpeta)
{
    // Opening a database that is gone makes an empty one: a written one the
    // company lost stays as it was found, and the save says which.
    ExigeBaseEscritaSana(carpeta);
    for (const auto &a : adjuntas)
        ExigeBaseEscritaSana(a.second);
    // Where the month's tables are seen from the transaction's connection.
    QString esquema;
    Adjuntas todas = adjuntas;
    if (!carpetaMes.isEmpty()) {
        const QString mes = canonica(carpetaMes);
        if (canonica(carpeta) == mes)
            esquema = QStringLiteral("main");
        for (const auto &a : adjuntas)
            if (esquema.isEmpty() && canonica(a.second) == mes)
                esquema = a.first;
        // A month without a database has no mark (and attaching it would
        // make an empty one).
        if (esquema.isEmpty() && QFileInfo::exists(db::archivoBase(carpetaMes))) {
            todas.append({kAliasMes, carpetaMes});
            esquema = m_aliasPropio = kAliasMes;
        }
    }
    m_t.emplace(carpeta, todas);
    if (carpetaMes.isEmpty())
        return;
    const MesDeCarpeta m = leeCarpeta(carpetaMes);
    bool cerrado = false;
    try {
        // Only now, holding the lock, is the answer final: a closing that
        // committed left its mark; one that also finished wrote [Cierres].
        if (!esquema.isEmpty()) {
            db::Consulta q(carpeta);
            cerrado = hayFilaEn(q, esquema, kMarca, m.periodo);
        }
        if (!cerrado && m.periodo)
            cerrado = EmpresaCfg(m.carpetaEmpresa).cierresMes(m.periodo->AnoNum, m.periodo->MesNum);
    } catch (...) {
        termina();
        throw;
    }
    if (cerrado && rehusaCerrado) {
        termina();
        throw ErrorMesCerrado(MensajeMesCerrado(carpetaMes));
    }
    m_cerrado = cerrado;
    PuntoControl("mes abierto: revisado");
}

TransaccionMesAbierto::~TransaccionMesAbierto() { termina(); }

void TransaccionMesAbierto::termina()
{
    m_t.reset();
    // The month is let go once the transaction is over: left attached it
    // would be locked by every later transaction on this connection.
    if (!m_aliasPropio.isEmpty()) {
        try {
            db::Consulta d(m_carpeta, QStringLiteral("DETACH DATABASE ") + m_aliasPropio);
            d.ejecuta();
        } catch (const db::ErrorBaseDatos &) {
        }
        m_aliasPropio.clear();
    }
}

void TransaccionMesAbierto::confirma()
{
    if (m_t)
        m_t->confirma();
}

QString MesDeTrabajoDelAnio(const QString &carpetaPeriodo)
{
    if (estado::CodEmpresa.isEmpty() || estado::Periodo.MesNum < 1 || estado::Periodo.MesNum > 12)
        return {};
    if (canonica(carpetaPeriodo) != canonica(CarpetaPeriodo()))
        return {};
    return CarpetaMes();
}

std::optional<RPeriodo> PeriodoDeCarpetaMes(const QString &carpetaMes) { return leeCarpeta(carpetaMes).periodo; }

void CreaTablasMarcaMes(const QString &carpetaMes)
{
    ExigeBaseEscritaSana(carpetaMes);
    db::creaTabla(carpetaMes, kMarca, columnasMarca());
    db::creaTabla(carpetaMes, kReapertura, columnasMarca());
}

bool HayMarcaCierre(const QString &carpetaMes, const RPeriodo &p) { return hayMarcaSuelta(carpetaMes, kMarca, p); }

bool HayMarcaReapertura(const QString &carpetaMes, const RPeriodo &p) { return hayMarcaSuelta(carpetaMes, kReapertura, p); }

bool AnioConCopiaDelLibro(const QString &carpetaAnio)
{
    static const QRegularExpression forma(QStringLiteral("^(.*/Empresa[0-9]{3})/Periodo([0-9]{4})$"));
    const QRegularExpressionMatch m = forma.match(canonica(carpetaAnio));
    if (!m.hasMatch())
        return false;
    const RPeriodo diciembre = RPeriodo::de(m.captured(2).toInt() - 1, 12);
    const QString carpetaDiciembre = m.captured(1) + QStringLiteral("/Periodo") + diciembre.Ano + QStringLiteral("/Mes12");
    return HayMarcaCierre(carpetaDiciembre, diciembre) || HayMarcaReapertura(carpetaDiciembre, diciembre)
        || EmpresaCfg(m.captured(1)).cierresMes(diciembre.AnoNum, 12);
}

void AnotaMarcaCierre(db::Consulta &q, const QString &esquema, const RPeriodo &p, bool quitaReapertura)
{
    if (quitaReapertura) {
        q.sql(QStringLiteral("delete from %1.%2 where ANO = :a and MES = :m").arg(esquema, kReapertura));
        q.param(QStringLiteral("a"), p.AnoNum).param(QStringLiteral("m"), p.Mes);
        q.ejecuta();
        libro_reabierto::Borra(q, esquema);
    }
    q.sql(QStringLiteral("insert into %1.%2 (ANO, MES, FECHA) values (:a, :m, :f)").arg(esquema, kMarca));
    q.param(QStringLiteral("a"), p.AnoNum).param(QStringLiteral("m"), p.Mes).param(QStringLiteral("f"), ahora());
    q.ejecuta();
}

void AgregaMarcasMes(const QString &carpetaMes, const RPeriodo &p, bool reapertura)
{
    if (!QFileInfo(carpetaMes).isDir())
        return;
    CreaTablasMarcaMes(carpetaMes);
    // The year's ledger, recorded with the reopening mark: attached only
    // when it has a database (attaching would make an empty one).
    const QString anio = QFileInfo(canonica(carpetaMes)).path();
    const bool conAnio = reapertura && QFileInfo::exists(db::archivoBase(anio));
    const QList<QPair<QString, QString>> adjuntas =
        conAnio ? QList<QPair<QString, QString>>{{kAliasAnio, anio}} : QList<QPair<QString, QString>>{};
    try {
        // Not TransaccionMesAbierto: these are the closing's and the reopening's
        // own marks, written into a month that is closed or about to be.
        db::Transaccion t(carpetaMes, adjuntas);
        db::Consulta q(carpetaMes);
        for (const QString &tabla : {kMarca, kReapertura}) {
            if ((tabla == kReapertura && !reapertura) || hayFilaEn(q, QStringLiteral("main"), tabla, p))
                continue;
            q.sql(QStringLiteral("insert into main.%1 (ANO, MES, FECHA) values (:a, :m, :f)").arg(tabla));
            q.param(QStringLiteral("a"), p.AnoNum).param(QStringLiteral("m"), p.Mes).param(QStringLiteral("f"), ahora());
            q.ejecuta();
        }
        // The ledger as this reopening finds it: a month is reopened only
        // while closed, so a record there is one a reopening stopped before
        // Empresa.cfg left behind, with no run in the month since.
        if (reapertura) {
            if (conAnio)
                libro_reabierto::Registra(q, QStringLiteral("main"), kAliasAnio);
            else
                libro_reabierto::Borra(q, QStringLiteral("main"));
            // And whom the month carries on, for the way back to tell whom it gives back.
            libro_reabierto::RegistraPersonal(q, QStringLiteral("main"));
        }
        t.confirma();
    } catch (...) {
        sueltaAnio(carpetaMes, conAnio);
        throw;
    }
    sueltaAnio(carpetaMes, conAnio);
}

bool QuitaMarcaTrasCfg(const QString &carpetaMes, const RPeriodo &p, bool quitaReapertura,
                       const std::function<bool(const MarcasMes &)> &escribeCfg)
{
    if (!QFileInfo(carpetaMes).isDir())
        return escribeCfg({});
    CreaTablasMarcaMes(carpetaMes);
    // The marks themselves, as above: the guard would refuse a closed month.
    db::Transaccion t(carpetaMes);
    db::Consulta q(carpetaMes);
    MarcasMes marcas;
    marcas.cierre = hayFilaEn(q, QStringLiteral("main"), kMarca, p);
    marcas.reapertura = hayFilaEn(q, QStringLiteral("main"), kReapertura, p);
    if (!escribeCfg(marcas))
        return false;
    PuntoControl("marcas: archivo escrito");
    q.sql(QStringLiteral("delete from main.%1 where ANO = :a and MES = :m").arg(quitaReapertura ? kReapertura : kMarca));
    q.param(QStringLiteral("a"), p.AnoNum).param(QStringLiteral("m"), p.Mes);
    q.ejecuta();
    // The month closed again: the ledger recorded at its reopening goes with its mark.
    if (quitaReapertura)
        libro_reabierto::Borra(q, QStringLiteral("main"));
    t.confirma();
    return true;
}

void MarcaMesReabierto(const QString &carpetaMes, const RPeriodo &p) { cambiaMarca(carpetaMes, p, kMarca, kReapertura); }

void MarcaMesCerradoOtraVez(const QString &carpetaMes, const RPeriodo &p) { cambiaMarca(carpetaMes, p, kReapertura, kMarca); }

namespace {

// The months of a company whose folders hold the closing mark or, with
// `reabiertos`, the reopening mark without a closing one.
QList<RPeriodo> mesesMarcados(const QString &codigo, const std::function<bool(const RPeriodo &)> &mirar, bool reabiertos)
{
    QList<RPeriodo> r;
    const QString empresa = carpetaEmpresaDe(codigo);
    static const QRegularExpression anoValido(QStringLiteral("^Periodo([0-9]{4})$"));
    static const QRegularExpression mesValido(QStringLiteral("^Mes([0-9]{2})$"));
    QStringList anos = QDir(empresa).entryList({QStringLiteral("Periodo*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    anos.sort();
    for (const QString &a : std::as_const(anos)) {
        const QRegularExpressionMatch ma = anoValido.match(a);
        if (!ma.hasMatch())
            continue;
        QStringList meses = QDir(empresa + QLatin1Char('/') + a).entryList({QStringLiteral("Mes*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        meses.sort();
        for (const QString &m : std::as_const(meses)) {
            const QRegularExpressionMatch mm = mesValido.match(m);
            const int mes = mm.hasMatch() ? mm.captured(1).toInt() : 0;
            if (mes < 1 || mes > 12)
                continue;
            const RPeriodo p = RPeriodo::de(ma.captured(1).toInt(), mes);
            if (mirar && !mirar(p))
                continue;
            const QString carpeta = carpetaMesDe(codigo, p.AnoNum, p.MesNum);
            const bool cerrado = HayMarcaCierre(carpeta, p);
            const bool marcado = reabiertos ? !cerrado && HayMarcaReapertura(carpeta, p) : cerrado;
            db::cierraConexionesBajo(carpeta);
            if (marcado)
                r.append(p);
        }
    }
    return r;
}

} // namespace

QList<RPeriodo> MesesConMarcaCierre(const QString &codigo, const std::function<bool(const RPeriodo &)> &mirar)
{
    return mesesMarcados(codigo, mirar, false);
}

QList<RPeriodo> MesesReabiertos(const QString &codigo, const std::function<bool(const RPeriodo &)> &mirar)
{
    return mesesMarcados(codigo, mirar, true);
}
