#include "core/bases_escritas.h"

#include "core/carpetas.h"
#include "core/empresas.h"
#include "core/estado.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kQueDatos = QStringLiteral("es la de la carpeta de datos, que tiene empresas");

QString nombreBase() { return QString::fromLatin1(db::NombreArchivoBase); }

bool esCarpetaDatos(const QString &carpeta)
{
    return QDir::cleanPath(QDir(carpeta).absolutePath()) == QDir::cleanPath(QDir(estado::CarpetaDatos).absolutePath());
}

// A company folder holding its database: the data folder's own database
// then holds that company's row, its users and its lists.
bool hayEmpresasConBase()
{
    const QDir datos(estado::CarpetaDatos);
    for (const QString &e : datos.entryList({QStringLiteral("Empresa[0-9][0-9][0-9]")}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(db::archivoBase(datos.filePath(e))))
            return true;
    return false;
}

} // namespace

QMap<QString, BaseEscrita> BasesEscritas(const QString &codigo) { return BasesEscritasSegun(archivoEmpresaCfg(codigo)); }

QMap<QString, BaseEscrita> BasesEscritasSegun(const QString &empresaCfg)
{
    return BasesEscritasDe(ini::ArchivoIni(empresaCfg).lee());
}

QMap<QString, BaseEscrita> BasesEscritasDe(const ini::ContenidoIni &cfg)
{
    QMap<QString, BaseEscrita> r;
    const QString base = nombreBase();
    r.insert(base.toLower(), {base, QStringLiteral("es la de la empresa")});
    const auto agrega = [&](int ano, int mes, const QString &que) {
        if (ano < 1900 || ano > 2100 || mes < 1 || mes > 12)
            return;
        const QString anio = QStringLiteral("Periodo%1").arg(ano);
        const QString delMes = anio + QStringLiteral("/Mes%1/").arg(mes, 2, 10, QLatin1Char('0')) + base;
        if (!r.contains(delMes.toLower()))
            r.insert(delMes.toLower(), {delMes, que});
        r.insert((anio + QLatin1Char('/') + base).toLower(),
                 {anio + QLatin1Char('/') + base, QStringLiteral("es la de un año en que trabajó la empresa")});
    };
    // A month is closed as the reopening reads it: its key holds 1.
    static const QRegularExpression clave(QStringLiteral("^Mes([0-9]{4})([0-9]{2})$"), QRegularExpression::CaseInsensitiveOption);
    QList<QPair<int, int>> cerrados;
    for (const QString &k : cfg.claves(QStringLiteral("Cierres"))) {
        const QRegularExpressionMatch m = clave.match(k.trimmed());
        bool numero = false;
        const int valor = cfg.valor(QStringLiteral("Cierres"), k, {}).trimmed().toInt(&numero);
        if (m.hasMatch() && numero && valor == 1)
            cerrados.append({m.captured(1).toInt(), m.captured(2).toInt()});
    }
    for (const auto &c : std::as_const(cerrados))
        agrega(c.first, c.second, QStringLiteral("es la de un mes cerrado"));
    bool anoNumero = false, mesNumero = false;
    const int ano = cfg.valor(QStringLiteral("Periodo"), QStringLiteral("Anual"), {}).trimmed().toInt(&anoNumero);
    const int mes = cfg.valor(QStringLiteral("Periodo"), QStringLiteral("Mensual"), {}).trimmed().toInt(&mesNumero);
    if (anoNumero && mesNumero)
        agrega(ano, mes, QStringLiteral("es la del mes en que trabaja la empresa"));
    for (const auto &c : std::as_const(cerrados))
        agrega(c.second == 12 ? c.first + 1 : c.first, c.second == 12 ? 1 : c.second + 1,
               QStringLiteral("es la del mes al que pasó la empresa al cerrar el anterior"));
    return r;
}

QString DanoDeBase(const QString &carpeta)
{
    const QFileInfo info(db::archivoBase(carpeta));
    if (!info.exists())
        return QStringLiteral("no existe");
    if (!info.isFile() || !info.isReadable())
        return {};
    if (info.size() == 0)
        return QStringLiteral("está vacía");
    return db::tablas(carpeta).isEmpty() ? QStringLiteral("no tiene tablas") : QString();
}

QString QueEsBaseEscrita(const QString &carpeta)
{
    if (esCarpetaDatos(carpeta))
        return hayEmpresasConBase() ? kQueDatos : QString();
    // The company's code and the path below its folder, from the path below
    // the data folder; a folder outside the data tree is no company's.
    const QString relativa = QDir(estado::CarpetaDatos).relativeFilePath(QDir(carpeta).absolutePath());
    static const QRegularExpression empresa(QStringLiteral("^Empresa([0-9]{3})(/(.*))?$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = empresa.match(QDir::cleanPath(relativa));
    if (!m.hasMatch() || !QFileInfo(archivoEmpresaCfg(m.captured(1))).isFile())
        return {};
    const QString bajo = m.captured(3).isEmpty() ? nombreBase() : m.captured(3) + QLatin1Char('/') + nombreBase();
    return BasesEscritas(m.captured(1)).value(bajo.toLower()).que;
}

QString TextoBaseDanada(const QString &carpeta, const QString &dano, const QString &que)
{
    const QString archivo = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(db::archivoBase(carpeta)).absoluteFilePath()));
    const QString camino = esCarpetaDatos(carpeta)
        ? QStringLiteral("Recupere ese archivo de una copia de la carpeta de datos: el sistema respalda cada empresa, "
                         "no la carpeta de datos.")
        : QStringLiteral("Recupere el último respaldo de la empresa en \"Herramientas / Recuperar Datos de la Empresa\".");
    return QStringLiteral("La base de datos %1 %2, pero %3: sus datos se perdieron y el sistema no le crea tablas nuevas.\r")
               .arg(archivo, dano, que)
         + camino;
}

QString BaseEscritaDanada(const QString &carpeta)
{
    // A file SQLite cannot read is not this rule's: the caller's own read
    // says so in its words. A database another workstation holds is waited
    // for here once, and said: the caller would only wait for it again.
    QString dano;
    try {
        dano = DanoDeBase(carpeta);
    } catch (const db::ErrorBaseDatos &e) {
        if (e.causa == db::ErrorBaseDatos::Causa::Danada)
            return {};
        throw;
    }
    if (dano.isEmpty())
        return {};
    const QString que = QueEsBaseEscrita(carpeta);
    return que.isEmpty() ? QString() : TextoBaseDanada(carpeta, dano, que);
}

void ExigeBaseEscritaSana(const QString &carpeta)
{
    if (const QString texto = BaseEscritaDanada(carpeta); !texto.isEmpty())
        throw db::ErrorBaseDatos(texto);
}

QString FaltaDelMes(const QString &carpetaMes, bool *reemplazada)
{
    const QString relativa = QDir(estado::CarpetaDatos).relativeFilePath(QDir(carpetaMes).absolutePath());
    static const QRegularExpression empresa(QStringLiteral("^(Empresa[0-9]{3})/"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = empresa.match(QDir::cleanPath(relativa));
    const auto dicho = [&](const QString &texto, bool porOtro) {
        if (reemplazada)
            *reemplazada = porOtro;
        return texto;
    };
    try {
        // A deleted company takes its whole folder and its row along:
        // nothing of it is data this workstation lost. A folder removed by
        // hand leaves the row, and no deletion or restore is moving the
        // tree: its data is lost, and the clerk needs the way back, not
        // words of another workstation's deletion.
        if (m.hasMatch() && !QFileInfo(QDir(estado::CarpetaDatos).filePath(m.captured(1))).isDir()) {
            const QString codigo = m.captured(1).mid(7);
            const bool conFila = db::existeTabla(estado::CarpetaDatos, QStringLiteral("empresas")) && LeeEmpresa(codigo);
            if (conFila && !EmpresaEnTraslado(codigo))
                if (const QStringList perdidas = BasesEscritasPerdidas(codigo); !perdidas.isEmpty())
                    return dicho(perdidas.first(), false);
            return dicho(db::errorReemplazada(carpetaMes).texto, true);
        }
        if (const QString danada = BaseEscritaDanada(carpetaMes); !danada.isEmpty())
            return dicho(danada, false);
        if (!QFileInfo(carpetaMes).isDir())
            return dicho(db::errorReemplazada(carpetaMes).texto, true);
    } catch (const db::ErrorBaseDatos &e) {
        // The file went from under a connection this run holds open.
        if (e.causa == db::ErrorBaseDatos::Causa::Reemplazada)
            return dicho(e.texto, true);
        throw;
    }
    return dicho({}, false);
}

QStringList BasesEscritasPerdidas(const QString &codigo)
{
    if (codigo.isEmpty())
        return {};
    return BasesEscritasPerdidas(codigo, ini::ArchivoIni(archivoEmpresaCfg(codigo)).lee());
}

QStringList BasesEscritasPerdidas(const QString &codigo, const ini::ContenidoIni &cfg)
{
    QStringList r;
    if (codigo.isEmpty())
        return r;
    const QString empresa = carpetaEmpresaDe(codigo);
    for (const BaseEscrita &b : BasesEscritasDe(cfg)) {
        const QFileInfo info(QDir(empresa).filePath(b.relativa));
        if (!info.exists())
            r << TextoBaseDanada(info.path(), QStringLiteral("no existe"), b.que);
        else if (info.isFile() && info.size() == 0)
            r << TextoBaseDanada(info.path(), QStringLiteral("está vacía"), b.que);
    }
    return r;
}

bool EmpresaActivaPerdioBases()
{
    if (estado::CodEmpresa.isEmpty())
        return false;
    return EmpresaActivaPerdioBases(BasesEscritasPerdidas(estado::CodEmpresa));
}

bool EmpresaActivaPerdioBases(const QStringList &perdidas)
{
    if (estado::CodEmpresa.isEmpty())
        return false;
    if (!perdidas.isEmpty())
        return true;
    try {
        if (!BaseEscritaDanada(CarpetaMes()).isEmpty())
            return true;
        // A month SQLite cannot read lost its data as much: its list of
        // tables says so.
        db::tablas(CarpetaMes());
        return false;
    } catch (const db::ErrorBaseDatos &e) {
        return e.causa == db::ErrorBaseDatos::Causa::Danada;
    }
}
