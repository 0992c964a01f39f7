#include "core/escrituras_pendientes.h"

#include "core/carpetas.h"
#include "platform/os/escritura_archivo.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <optional>

namespace pendientes {

namespace {

QList<QPair<QString, Finalizador>> &finalizadores()
{
    static QList<QPair<QString, Finalizador>> f;
    return f;
}

} // namespace

std::optional<QJsonObject> LeeLista(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QJsonDocument::fromJson(f.readAll()).object();
}

void EscribeLista(const QString &ruta, const QJsonObject &lista)
{
    archivo::EscribeArchivo(ruta, QJsonDocument(lista).toJson(QJsonDocument::Compact));
}

void Registra(const QString &clave, Finalizador finalizador)
{
    for (auto &f : finalizadores())
        if (f.first == clave) {
            f.second = std::move(finalizador);
            return;
        }
    finalizadores().append({clave, std::move(finalizador)});
}

void CompletaEmpresa(const QString &codigo)
{
    // A copy: a finisher never registers another while it runs, but the
    // list must not move under the loop if one did.
    const auto lista = finalizadores();
    std::optional<db::ErrorBaseDatos> primero;
    for (const auto &f : lista) {
        if (!f.second)
            continue;
        try {
            f.second(codigo);
        } catch (const db::ErrorBaseDatos &e) {
            if (!primero)
                primero = e;
        }
    }
    if (primero)
        throw *primero;
}

void CompletaEmpresas()
{
    const db::EsperaBreve breve(1000);
    const QDir datos(estado::CarpetaDatos);
    for (const QString &carpeta : datos.entryList({QStringLiteral("Empresa[0-9][0-9][0-9]")}, QDir::Dirs)) {
        const QString codigo = carpeta.mid(7);
        try {
            const auto cerrojo = CerrojoEmpresa::siEstaLibre(codigo, TrabajoEmpresa::Inicio);
            if (!cerrojo)
                continue;
            const QDir empresa(datos.filePath(carpeta));
            for (const QString &n : empresa.entryList({QStringLiteral("*.json") + QString::fromLatin1(archivo::MarcaCopiaTemporal)
                                                       + QStringLiteral("*")},
                                                      QDir::Files | QDir::Hidden))
                if (archivo::ArchivoDeCopiaTemporal(n).endsWith(QLatin1String(".json")))
                    QFile::remove(empresa.filePath(n));
            CompletaEmpresa(codigo);
        } catch (const db::ErrorBaseDatos &) {
        }
        db::cierraConexionesBajo(datos.filePath(carpeta));
    }
}

EscrituraEnPasos::EscrituraEnPasos(const QString &codigo) : m_cerrojo(codigo, TrabajoEmpresa::Grabacion) {}

} // namespace pendientes
