#include "core/escrituras_pendientes.h"

#include "core/carpetas.h"
#include "platform/os/escritura_archivo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QList>
#include <QPair>
#include <optional>
#include <vector>

namespace pendientes {

namespace {

QList<QPair<QString, Finalizador>> &finalizadores()
{
    static QList<QPair<QString, Finalizador>> f;
    return f;
}

QList<QPair<QString, Indicio>> &indicios()
{
    static QList<QPair<QString, Indicio>> i;
    return i;
}

QList<QPair<QString, Revision>> &revisiones()
{
    static QList<QPair<QString, Revision>> r;
    return r;
}

template <typename F>
void registraEn(QList<QPair<QString, F>> &lista, const QString &clave, F f)
{
    for (auto &x : lista)
        if (x.first == clave) {
            x.second = std::move(f);
            return;
        }
    lista.append({clave, std::move(f)});
}

// Whether some object of the JSON text `texto` names a key twice (written
// alike or with escapes: "operacion" and "operaci\u006fn" are one key).
// The JSON reader keeps the last one, which no list of this program holds:
// a list that does is someone else's.
bool claveRepetida(const QByteArray &texto)
{
    // One entry per open object or array: the keys an object has shown.
    std::vector<std::optional<QSet<QString>>> abiertos;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char c = texto.at(i);
        if (c == '{') {
            abiertos.emplace_back(QSet<QString>());
        } else if (c == '[') {
            abiertos.emplace_back(std::nullopt);
        } else if (c == '}' || c == ']') {
            if (!abiertos.empty())
                abiertos.pop_back();
        } else if (c == '"') {
            qsizetype fin = i + 1;
            while (fin < texto.size() && texto.at(fin) != '"')
                fin += texto.at(fin) == '\\' ? 2 : 1;
            if (fin >= texto.size())
                return false;   // not JSON: its reader says so
            const QByteArray cadena = texto.mid(i, fin - i + 1);
            i = fin;
            qsizetype sigue = fin + 1;
            while (sigue < texto.size() && QByteArrayView(" \t\r\n").contains(texto.at(sigue)))
                ++sigue;
            if (sigue >= texto.size() || texto.at(sigue) != ':' || abiertos.empty() || !abiertos.back())
                continue;
            const QString clave = QJsonDocument::fromJson("[" + cadena + "]").array().at(0).toString();
            if (abiertos.back()->contains(clave))
                return true;
            abiertos.back()->insert(clave);
        }
    }
    return false;
}

} // namespace

QString TextoDemasiadoGrande(qint64 largo, qint64 largoMaximo)
{
    // In tenths of a MB, and a size past the limit never reads as the limit
    // itself or less (5,000,000 bytes are 4.8 MB, not "4 MB" against a
    // limit of 4 MB).
    const auto mb = [](qint64 decimos) {
        return decimos % 10 == 0 ? QString::number(decimos / 10)
                                 : QStringLiteral("%1,%2").arg(decimos / 10).arg(decimos % 10);
    };
    const qint64 decimo = 1024 * 1024;
    qint64 tamano = (largo * 10 + decimo / 2) / decimo;
    const qint64 limite = largoMaximo * 10 / decimo;
    if (largo > largoMaximo && tamano <= limite)
        tamano = limite + 1;
    return QStringLiteral("tiene %1 MB, y este programa no escribe ninguno de más de %2 MB").arg(mb(tamano), mb(limite));
}

std::optional<QJsonObject> LeeLista(const QString &ruta, qint64 largoMaximo, QString *porque)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Refused before a byte is read: what the program writes is far smaller,
    // and reading a file of any size would hold the start for as long.
    if (f.size() > largoMaximo) {
        if (porque)
            *porque = TextoDemasiadoGrande(f.size(), largoMaximo);
        return QJsonObject();
    }
    const QByteArray texto = f.readAll();
    // A key twice is no list this program wrote: read as one without any
    // of its own, its owner sets it aside as it does every foreign list.
    if (claveRepetida(texto))
        return QJsonObject();
    return QJsonDocument::fromJson(texto).object();
}

void EscribeLista(const QString &ruta, const QJsonObject &lista)
{
    archivo::EscribeArchivo(ruta, QJsonDocument(lista).toJson(QJsonDocument::Compact));
}

void Registra(const QString &clave, Finalizador finalizador, Indicio indicio)
{
    registraEn(finalizadores(), clave, std::move(finalizador));
    registraEn(indicios(), clave, std::move(indicio));
}

void RegistraRevision(const QString &clave, Revision revision) { registraEn(revisiones(), clave, std::move(revision)); }

QStringList RevisaListas(const QString &carpetaEmpresa)
{
    QStringList r;
    const auto lista = revisiones();
    for (const auto &x : lista)
        if (x.second)
            if (const QString falla = x.second(carpetaEmpresa); !falla.isEmpty())
                r << falla;
    return r;
}

void ApartaLista(const QString &ruta, const QString &motivo)
{
    const QFileInfo info(ruta);
    const QString base = info.completeBaseName() + QStringLiteral(".apartado-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString sufijo = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString nombre = base + sufijo;
    for (int n = 2; info.dir().exists(nombre); ++n)
        nombre = base + QLatin1Char('-') + QString::number(n) + sufijo;
    const QString lugar = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!QFile::rename(ruta, info.dir().filePath(nombre)))
        throw db::ErrorBaseDatos(QStringLiteral("El archivo %1 %2, y no se pudo apartar: quedó como estaba. Muévalo a otra "
                                                "carpeta para seguir trabajando con la empresa.")
                                     .arg(lugar, motivo));
    throw ErrorListaApartada(QStringLiteral("El archivo %1 %2: no se completó lo que anotaba, y quedó apartado, sin "
                                            "borrarse, con el nombre %3.")
                                 .arg(lugar, motivo, nombre));
}

QString TextoSinCompletar(const QString &codigo, const QString &causa)
{
    return causa
        + QStringLiteral("\rHasta que se complete no se puede cerrar un mes ni respaldar la empresa %1: se intentará otra vez "
                         "antes de cada cierre y respaldo, y al iniciar el programa. Si los datos de la empresa están "
                         "dañados, recupere su último respaldo en \"Herramientas / Recuperar Datos de la Empresa\": lo "
                         "que quedó a medias se aparta, sin borrarse, con la empresa que se reemplaza.")
              .arg(codigo);
}

void CompletaEmpresa(const QString &codigo)
{
    // A copy: a finisher never registers another while it runs, but the
    // list must not move under the loop if one did.
    const auto lista = finalizadores();
    std::optional<db::ErrorBaseDatos> primero;
    QStringList apartadas;
    for (const auto &f : lista) {
        if (!f.second)
            continue;
        try {
            f.second(codigo);
        } catch (const ErrorListaApartada &e) {
            // Set aside, it holds nothing off any more: only said.
            apartadas << e.texto;
        } catch (const db::ErrorBaseDatos &e) {
            if (!primero)
                primero = e;
        }
    }
    if (primero)
        apartadas.prepend(TextoSinCompletar(codigo, primero->texto));
    if (apartadas.isEmpty())
        return;
    const QString texto = apartadas.join(QStringLiteral("\r\r"));
    if (primero)
        throw db::ErrorBaseDatos(texto, primero->detalle, primero->causa);
    throw ErrorListaApartada(texto);
}

namespace {

// The copies a run stopped while it rewrote one of the company's lists left
// in the folder `empresa`.
QStringList copiasDeListas(const QDir &empresa)
{
    QStringList r;
    for (const QString &n : empresa.entryList({QStringLiteral("*.json") + QString::fromLatin1(archivo::MarcaCopiaTemporal)
                                               + QStringLiteral("*")},
                                              QDir::Files | QDir::Hidden))
        if (archivo::ArchivoDeCopiaTemporal(n).endsWith(QLatin1String(".json")))
            r << n;
    return r;
}

// Whether company `codigo` (its folder `empresa`) may hold something to
// finish, by reading alone: a kind whose Indicio sees one, or has none, or
// cannot tell; or a copy of a list.
bool hayPendiente(const QString &codigo, const QDir &empresa)
{
    const auto lista = finalizadores();
    const auto vistos = indicios();
    for (const auto &f : lista) {
        if (!f.second)
            continue;
        Indicio indicio;
        for (const auto &i : vistos)
            if (i.first == f.first)
                indicio = i.second;
        try {
            if (!indicio || indicio(codigo))
                return true;
        } catch (const std::exception &) {
            return true;
        }
    }
    return !copiasDeListas(empresa).isEmpty();
}

} // namespace

QStringList CompletaEmpresas()
{
    QStringList dichos;
    const db::EsperaBreve breve(1000);
    const QDir datos(estado::CarpetaDatos);
    for (const QString &carpeta : datos.entryList({QStringLiteral("Empresa[0-9][0-9][0-9]")}, QDir::Dirs)) {
        const QString codigo = carpeta.mid(7);
        try {
            const QDir empresa(datos.filePath(carpeta));
            // Nothing seen: the company is not taken, its lock file not
            // written. What is seen is looked at again under the lock: a
            // live run may have finished it meanwhile, or may hold it now.
            if (!hayPendiente(codigo, empresa)) {
                db::cierraConexionesBajo(datos.filePath(carpeta));
                continue;
            }
            const auto cerrojo = CerrojoEmpresa::siEstaLibre(codigo, TrabajoEmpresa::Inicio);
            if (!cerrojo)
                continue;
            for (const QString &n : copiasDeListas(empresa))
                QFile::remove(empresa.filePath(n));
            CompletaEmpresa(codigo);
        } catch (const db::ErrorBaseDatos &e) {
            // Left as it is, and said: a start that says nothing leaves the
            // clerk to find it out when a closing or a backup is refused.
            dichos << e.texto;
        }
        db::cierraConexionesBajo(datos.filePath(carpeta));
    }
    return dichos;
}

EscrituraEnPasos::EscrituraEnPasos(const QString &codigo) : m_cerrojo(codigo, TrabajoEmpresa::Grabacion) {}

} // namespace pendientes
