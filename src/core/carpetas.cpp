#include "core/carpetas.h"
#include "core/bases_escritas.h"

#include "core/estado.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString SeccionPeriodo = QStringLiteral("Periodo");
const QString SeccionInstalacion = QStringLiteral("Instalacion");
const QString SeccionCierres = QStringLiteral("Cierres");
const QString SeccionReapertura = QStringLiteral("Reapertura");
const QString SeccionMarcaPendiente = QStringLiteral("MarcaPendiente");

QString anoMes(int Ano, int Mes) { return QStringLiteral("%1%2").arg(Ano, 4, 10, QLatin1Char('0')).arg(Mes, 2, 10, QLatin1Char('0')); }
const QString TablaTiposMov = QStringLiteral("tiposmov");

QString dosDigitos(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// An ini value read as an integer the way the old program did: a missing,
// empty or non-numeric value gives the default.
int enteroIni(const ini::ContenidoIni &c, const QString &seccion, const QString &clave, int porDefecto)
{
    bool existe = false;
    const QString v = c.valor(seccion, clave, {}, &existe).trimmed();
    bool ok = false;
    const int n = v.toInt(&ok);
    return existe && ok ? n : porDefecto;
}

int indiceMes(int ano, int mes) { return ano * 12 + mes; }

} // namespace

// A database failure names the company and month the clerk works in, not a
// path: "la empresa 001, mes de abril de 2026".
QString DescribeCarpetaDatos(const QString &carpeta)
{
    static const QRegularExpression arbol(
        QStringLiteral("(?:^|/)Empresa([0-9]{3})(?:/Periodo([0-9]{4})(?:/Mes([0-9]{2}))?)?/*$"));
    const QString limpia = QDir::cleanPath(QDir::fromNativeSeparators(carpeta));
    const QRegularExpressionMatch m = arbol.match(limpia);
    if (!m.hasMatch()) {
        if (!estado::CarpetaDatos.isEmpty() && QDir(limpia) == QDir(estado::CarpetaDatos))
            return QStringLiteral("la carpeta de datos del sistema");
        return {};
    }
    QString d = QStringLiteral("la empresa ") + m.captured(1);
    const int mes = m.captured(3).toInt();
    if (mes >= 1 && mes <= 12)
        d += QStringLiteral(", mes de ") + NombresMeses().value(mes - 1).toLower() + QStringLiteral(" de ") + m.captured(2);
    else if (!m.captured(2).isEmpty())
        d += QStringLiteral(", año ") + m.captured(2);
    return d;
}

// Gives the month folder its own copy of the movement types when it lacks
// one. A month folder without the table (or a missing folder) is not an
// error here: the copy is simply not made; nor into a written month that
// was lost (emptied, without tables, or its database gone).
void CopiaTiposMovSiFalta(const QString &origen, const QString &destino)
{
    try {
        if (!QFileInfo(destino).isDir() || db::existeTabla(destino, TablaTiposMov))
            return;
        ExigeBaseEscritaSana(destino);
        if (!QFileInfo(origen).isDir() || !db::existeTabla(origen, TablaTiposMov))
            return;
        db::copiaTabla(origen, destino, TablaTiposMov);
    } catch (const db::ErrorBaseDatos &) {
    }
}

void rechazaCierreAnterior(bool avisar)
{
    if (avisar)
        MensajeError(QStringLiteral("Antes de seleccionar un periodo nuevo,"),
                     QStringLiteral("debe cerrar el mes anterior."));
}

QString carpetaEmpresaDe(const QString &Codigo)
{
    // Only three digits ever name a company folder: a code edited into a
    // file or a row must not reach a path outside the data folder.
    static const QRegularExpression tresDigitos(QStringLiteral("^[0-9]{3}$"));
    if (!Codigo.isEmpty() && !tresDigitos.match(Codigo).hasMatch())
        throw db::ErrorBaseDatos(QStringLiteral("Código de empresa no válido: \"") + Codigo + QStringLiteral("\""));
    return estado::CarpetaDatos + QStringLiteral("Empresa") + Codigo;
}

QString carpetaMesDe(const QString &Codigo, int Ano, int Mes)
{
    return carpetaEmpresaDe(Codigo) + QStringLiteral("/Periodo") + QString::number(Ano) + QStringLiteral("/Mes")
        + dosDigitos(Mes);
}

QString archivoEmpresaCfg(const QString &Codigo)
{
    return carpetaEmpresaDe(Codigo) + QStringLiteral("/Empresa.cfg");
}

QString archivoEnCarpeta(const QString &carpeta, const QString &nombre)
{
    const QDir d(carpeta);
    if (QFileInfo(d.filePath(nombre)).isFile())
        return d.filePath(nombre);
    const QStringList iguales = d.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &n : iguales)
        if (n.compare(nombre, Qt::CaseInsensitive) == 0)
            return d.filePath(n);
    return d.filePath(nombre);
}

QString claveCierre(int Ano, int Mes)
{
    return QStringLiteral("Mes") + QString::number(Ano) + dosDigitos(Mes);
}

QString CarpetaEmpresa()
{
    return carpetaEmpresaDe(estado::CodEmpresa);
}

QString CarpetaPeriodo()
{
    return CarpetaEmpresa() + QStringLiteral("/Periodo") + estado::Periodo.Ano;
}

QString CarpetaMes()
{
    return CarpetaPeriodo() + QStringLiteral("/Mes") + estado::Periodo.Mes;
}

bool InicializaEmpresaCfg(const QString &Codigo, int Ano, int Mes)
{
    return InicializaEmpresaCfgEn(archivoEmpresaCfg(Codigo), Ano, Mes);
}

namespace {

void fijaPeriodo(ini::ContenidoIni &c, int Ano, int Mes)
{
    const QString claveInstalacion = claveCierre(Ano, estado::FechaInstalacion.month());
    c.fija(SeccionPeriodo, QStringLiteral("Anual"), QString::number(Ano));
    c.fija(SeccionPeriodo, QStringLiteral("Mensual"), dosDigitos(Mes));
    if (enteroIni(c, SeccionCierres, claveInstalacion, -1) != -1)
        return;
    c.fija(SeccionInstalacion, QStringLiteral("Ano"), QString::number(Ano));
    c.fija(SeccionInstalacion, QStringLiteral("Mes"), dosDigitos(Mes));
    for (int m = 1; m <= 12; ++m)
        if (!c.existeClave(SeccionCierres, claveCierre(Ano, m)))
            c.fija(SeccionCierres, claveCierre(Ano, m), QStringLiteral("0"));
}

} // namespace

bool InicializaEmpresaCfgEn(const QString &ArchivoCfg, int Ano, int Mes)
{
    // One read-modify-write: the period and the year's month keys change together.
    ini::ArchivoIni(ArchivoCfg).modifica([&](ini::ContenidoIni &c) { fijaPeriodo(c, Ano, Mes); });
    return true;
}

bool CierraMesYAvanza(const QString &Codigo, int AnoCerrado, int MesCerrado, int Ano, int Mes)
{
    // One write: a stop between the two would leave a closed month as the
    // working period, which no closing may then move on.
    ini::ArchivoIni(archivoEmpresaCfg(Codigo)).modifica([&](ini::ContenidoIni &c) {
        c.fija(SeccionCierres, claveCierre(AnoCerrado, MesCerrado), QStringLiteral("1"));
        fijaPeriodo(c, Ano, Mes);
    });
    return true;
}

void RestauraCierres(const QString &Codigo, const QList<QPair<int, int>> &Cerrados, int AnoTrabajo, int MesTrabajo)
{
    ini::ArchivoIni(archivoEmpresaCfg(Codigo)).modifica([&](ini::ContenidoIni &c) {
        for (const auto &m : Cerrados)
            c.fija(SeccionCierres, claveCierre(m.first, m.second), QStringLiteral("1"));
        if (AnoTrabajo > 0)
            fijaPeriodo(c, AnoTrabajo, MesTrabajo);
    });
}

namespace {

// Closings go in order, so the first month not closed from a remembered
// working month on is the one the company works in now. Bounded by a
// century, in case the file says every month is closed.
QPair<int, int> primerMesAbierto(const ini::ContenidoIni &c, int Ano, int Mes)
{
    int a = Ano, m = Mes;
    for (int n = 0; n < 1200 && enteroIni(c, SeccionCierres, claveCierre(a, m), 0) != 0; ++n) {
        if (++m > 12) {
            m = 1;
            ++a;
        }
    }
    return {a, m};
}

} // namespace

QPair<int, int> CierraMesYVuelve(const QString &Codigo, int AnoCerrado, int MesCerrado, int Ano, int Mes)
{
    QPair<int, int> trabajo{Ano, Mes};
    ini::ArchivoIni(archivoEmpresaCfg(Codigo)).modifica([&](ini::ContenidoIni &c) {
        c.fija(SeccionCierres, claveCierre(AnoCerrado, MesCerrado), QStringLiteral("1"));
        if (c.valor(SeccionReapertura, QStringLiteral("Mes"), {}).trimmed() == anoMes(AnoCerrado, MesCerrado))
            c.borraSeccion(SeccionReapertura);
        c.fija(SeccionMarcaPendiente, QStringLiteral("Mes"), anoMes(AnoCerrado, MesCerrado));
        trabajo = primerMesAbierto(c, Ano, Mes);
        fijaPeriodo(c, trabajo.first, trabajo.second);
    });
    return trabajo;
}

QPair<int, int> VuelveAPeriodo(const QString &Codigo, int Ano, int Mes, bool SaltaCerrados)
{
    QPair<int, int> trabajo{Ano, Mes};
    ini::ArchivoIni(archivoEmpresaCfg(Codigo)).modifica([&](ini::ContenidoIni &c) {
        if (SaltaCerrados)
            trabajo = primerMesAbierto(c, Ano, Mes);
        fijaPeriodo(c, trabajo.first, trabajo.second);
    });
    return trabajo;
}

QPair<int, int> ReabreMesEnCfg(const QString &Codigo, int Ano, int Mes, int AnoRetorno, int MesRetorno)
{
    QPair<int, int> retorno{AnoRetorno, MesRetorno};
    ini::ArchivoIni(archivoEmpresaCfg(Codigo)).modifica([&](ini::ContenidoIni &c) {
        // The way back is the month the return will go to: a clerk who
        // reopens while looking at a closed month goes back to the first
        // open one, not to the month looked at (the reopened one itself).
        retorno = primerMesAbierto(c, AnoRetorno, MesRetorno);
        fijaPeriodo(c, Ano, Mes);
        c.fija(SeccionCierres, claveCierre(Ano, Mes), QStringLiteral("0"));
        // Open now: both its marks say it is, whatever is left of them.
        if (c.valor(SeccionMarcaPendiente, QStringLiteral("Mes"), {}).trimmed() == anoMes(Ano, Mes))
            c.borraSeccion(SeccionMarcaPendiente);
        c.borraSeccion(SeccionReapertura);
        c.fija(SeccionReapertura, QStringLiteral("Mes"), anoMes(Ano, Mes));
        c.fija(SeccionReapertura, QStringLiteral("Retorno"), anoMes(retorno.first, retorno.second));
    });
    return retorno;
}

void AnotaMarcaPendiente(const QString &Codigo, int Ano, int Mes)
{
    ini::ArchivoIni(archivoEmpresaCfg(Codigo)).modifica([&](ini::ContenidoIni &c) {
        c.borraSeccion(SeccionMarcaPendiente);
        c.fija(SeccionMarcaPendiente, QStringLiteral("Mes"), anoMes(Ano, Mes));
    });
}

namespace {

// A month written "YYYYMM" under `Mes` of a section of Empresa.cfg; none
// when the text is not a month the program could have written.
std::optional<RPeriodo> mesDeSeccion(const ini::ContenidoIni &c, const QString &seccion)
{
    static const QRegularExpression forma(QStringLiteral("^([0-9]{4})([0-9]{2})$"));
    const QRegularExpressionMatch m = forma.match(c.valor(seccion, QStringLiteral("Mes"), {}).trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int ano = m.captured(1).toInt(), mes = m.captured(2).toInt();
    if (mes < 1 || mes > 12 || ano < 1900 || ano > 2100)
        return std::nullopt;
    return RPeriodo::de(ano, mes);
}

} // namespace

std::optional<RPeriodo> MesConMarcaPendiente(const QString &Codigo)
{
    return MesConMarcaPendienteDe(ini::ArchivoIni(archivoEmpresaCfg(Codigo)).lee());
}

std::optional<RPeriodo> MesConMarcaPendienteDe(const ini::ContenidoIni &cfg) { return mesDeSeccion(cfg, SeccionMarcaPendiente); }

std::optional<RPeriodo> MesDeReaperturaDe(const ini::ContenidoIni &cfg) { return mesDeSeccion(cfg, SeccionReapertura); }

void OlvidaMarcaPendiente(const QString &Codigo, int Ano, int Mes)
{
    ini::ArchivoIni cfg(archivoEmpresaCfg(Codigo));
    if (cfg.lee().valor(SeccionMarcaPendiente, QStringLiteral("Mes"), {}).trimmed() != anoMes(Ano, Mes))
        return;
    cfg.modifica([&](ini::ContenidoIni &c) {
        if (c.valor(SeccionMarcaPendiente, QStringLiteral("Mes"), {}).trimmed() == anoMes(Ano, Mes))
            c.borraSeccion(SeccionMarcaPendiente);
    });
}

std::optional<RPeriodo> MesDeReapertura(const QString &Codigo)
{
    const ini::ArchivoIni cfg(archivoEmpresaCfg(Codigo));
    if (!cfg.existe())
        return std::nullopt;
    return MesDeReaperturaDe(cfg.lee());
}

bool RetornoDeReapertura(const QString &Codigo, int Ano, int Mes, int &AnoRetorno, int &MesRetorno)
{
    return RetornoDeReaperturaDe(ini::ArchivoIni(archivoEmpresaCfg(Codigo)).lee(), Ano, Mes, AnoRetorno, MesRetorno);
}

bool RetornoDeReaperturaDe(const ini::ContenidoIni &c, int Ano, int Mes, int &AnoRetorno, int &MesRetorno)
{
    if (c.valor(SeccionReapertura, QStringLiteral("Mes"), {}).trimmed() != anoMes(Ano, Mes))
        return false;
    static const QRegularExpression forma(QStringLiteral("^([0-9]{4})([0-9]{2})$"));
    const QRegularExpressionMatch m = forma.match(c.valor(SeccionReapertura, QStringLiteral("Retorno"), {}).trimmed());
    if (!m.hasMatch())
        return false;
    const int ano = m.captured(1).toInt(), mes = m.captured(2).toInt();
    // The years a period may name (as LeePeriodoEmpresa reads them).
    if (mes < 1 || mes > 12 || ano > 2100 || ano * 12 + mes <= Ano * 12 + Mes)
        return false;
    AnoRetorno = ano;
    MesRetorno = mes;
    return true;
}

bool CierraMes(int Ano, int Mes)
{
    ini::ArchivoIni(archivoEmpresaCfg(estado::CodEmpresa)).escribeLogico(SeccionCierres, claveCierre(Ano, Mes), true);
    return true;
}

bool MesCerrado(int Ano, int Mes)
{
    return MesCerradoDe(ini::ArchivoIni(archivoEmpresaCfg(estado::CodEmpresa)).lee(), Ano, Mes);
}

bool MesCerradoDe(const ini::ContenidoIni &cfg, int Ano, int Mes) { return cfg.logico(SeccionCierres, claveCierre(Ano, Mes), false); }

bool LeePeriodoEmpresa(const QString &Codigo, QString &Ano, QString &Mes)
{
    const ini::ArchivoIni cfg(archivoEmpresaCfg(Codigo));
    if (!cfg.existe())
        return false;
    LeePeriodoDe(cfg.lee(), cfg.ruta(), Ano, Mes);
    return true;
}

void LeePeriodoDe(const ini::ContenidoIni &c, const QString &ruta, QString &Ano, QString &Mes)
{
    bool hayAno = false, hayMes = false;
    const QString ano = c.valor(SeccionPeriodo, QStringLiteral("Anual"), {}, &hayAno).trimmed();
    const QString mes = c.valor(SeccionPeriodo, QStringLiteral("Mensual"), {}, &hayMes).trimmed();
    // The period names the year and month folders: a value edited into the
    // file must not name anything else.
    static const QRegularExpression cifras(QStringLiteral("^[0-9]{1,4}$"));
    const auto falla = [&](const QString &clave, const QString &valor) {
        throw db::ErrorBaseDatos(QStringLiteral("El archivo ") + QDir::toNativeSeparators(ruta) + QStringLiteral(" tiene en [")
                                 + SeccionPeriodo + QStringLiteral("] ") + clave + QStringLiteral(" un valor no válido: \"")
                                 + valor + QStringLiteral("\""));
    };
    if (hayAno && (!cifras.match(ano).hasMatch() || ano.toInt() < 1900 || ano.toInt() > 2100))
        falla(QStringLiteral("Anual"), ano);
    if (hayMes && (!cifras.match(mes).hasMatch() || mes.toInt() < 1 || mes.toInt() > 12))
        falla(QStringLiteral("Mensual"), mes);
    Ano = hayAno ? ano : QString::number(estado::FechaInstalacion.year());
    Mes = hayMes ? mes : QString::number(estado::FechaInstalacion.month());
}

std::optional<RPeriodo> MesDeCambioPeriodo(int Mes, int Ano, bool Avisar)
{
    const RPeriodo actual = estado::Periodo;
    const QString destino = carpetaMesDe(estado::CodEmpresa, Ano, Mes);

    CopiaTiposMovSiFalta(CarpetaMes(), destino);

    if (!QFileInfo(destino).isDir()) {
        if (Avisar) {
            const QDate inst = estado::FechaInstalacion;
            if (indiceMes(Ano, Mes) < indiceMes(inst.year(), inst.month()))
                Mensaje(QStringLiteral("No puede seleccionar un período anterior"),
                        QStringLiteral("a la fecha de instalación del Sistema. "));
            else
                Mensaje(QStringLiteral("El periodo seleccionado No existe"));
        }
        return std::nullopt;
    }

    if (Ano == actual.AnoNum && Mes < actual.MesNum) {
        if (MesCerrado(Ano, Mes))
            return RPeriodo::de(Ano, Mes);
        if (Avisar)
            MensajeConTitulo(QStringLiteral("Atención !"),
                             QStringLiteral("No es posible cambiarse al periodo solicitado") + QLatin1Char('\r')
                                 + QStringLiteral("debido a que nunca se ha trabajado en él..."),
                             TipoMensaje::Error);
        return std::nullopt;
    }

    if (Mes > actual.MesNum && !MesCerrado(actual.AnoNum, actual.MesNum) && !MesCerrado(Ano, Mes)) {
        const ini::ContenidoIni cfg = ini::ArchivoIni(archivoEmpresaCfg(estado::CodEmpresa)).lee();
        const int anoInst = enteroIni(cfg, SeccionInstalacion, QStringLiteral("ano"), 0);
        const int mesInst = enteroIni(cfg, SeccionInstalacion, QStringLiteral("mes"), 0);
        if (anoInst <= actual.AnoNum && mesInst <= actual.MesNum) {
            rechazaCierreAnterior(Avisar);
            return std::nullopt;
        }
        if (Ano >= anoInst && Mes > mesInst && !MesCerrado(Ano, Mes - 1)) {
            rechazaCierreAnterior(Avisar);
            return std::nullopt;
        }
    }

    CopiaTiposMovSiFalta(estado::CarpetaDatos, destino);

    if (MesCerrado(Ano, Mes))
        return RPeriodo::de(Ano, Mes);
    const bool anteriorCerrado = Mes == 1 ? MesCerrado(Ano - 1, 12) : MesCerrado(Ano, Mes - 1);
    if (anteriorCerrado)
        return RPeriodo::de(Ano, Mes);
    return std::nullopt;
}

void CambiaPeriodo(int Mes, int Ano, bool Avisar)
{
    if (const std::optional<RPeriodo> p = MesDeCambioPeriodo(Mes, Ano, Avisar))
        InicializaEmpresaCfg(estado::CodEmpresa, p->AnoNum, p->MesNum);
}

void BorraCarpeta(const QString &Carpeta)
{
    QDir dir(Carpeta);
    if (!dir.exists())
        return;
    // Open connections would keep the folder's database file in use.
    db::cierraConexionesBajo(dir.absolutePath());

    const QFileInfoList archivos = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    QFileInfoList diarios;
    for (const QFileInfo &f : archivos) {
        // A rollback journal goes only together with its database, never
        // before it: a database left behind must keep its journal.
        if (f.fileName().endsWith(QLatin1String("-journal"))) {
            diarios.append(f);
            continue;
        }
        QFile::setPermissions(f.absoluteFilePath(), f.permissions() | QFileDevice::WriteOwner);
        QFile::remove(f.absoluteFilePath());
    }
    for (const QFileInfo &f : diarios) {
        const QString base = f.absoluteFilePath().chopped(int(qstrlen("-journal")));
        if (!QFileInfo::exists(base)) {
            QFile::setPermissions(f.absoluteFilePath(), f.permissions() | QFileDevice::WriteOwner);
            QFile::remove(f.absoluteFilePath());
        }
    }
    dir.rmdir(dir.absolutePath());
}
