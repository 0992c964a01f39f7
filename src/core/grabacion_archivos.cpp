#include "core/grabacion_archivos.h"
#include "core/escrituras_pendientes.h"

#include "core/estado.h"
#include "core/puntos_control.h"
#include "platform/db/consulta.h"
#include "platform/os/escritura_archivo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <mutex>

namespace {

const QString TablaMarcas = QStringLiteral("GRABACION_ARCHIVOS");
const QString PrefijoDiario = QStringLiteral("Grabacion-");
const QString SufijoDiario = QStringLiteral(".pendiente");

QString carpetaDatos() { return QDir(estado::CarpetaDatos).absolutePath(); }

// A path of the data folder as the journal keeps it: relative to the data
// folder, so that a tree copied or moved whole keeps its journals.
QString relativa(const QString &ruta)
{
    const QString r = QDir(carpetaDatos()).relativeFilePath(QDir::cleanPath(QFileInfo(ruta).absoluteFilePath()));
    if (r.isEmpty() || r.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(r))
        throw db::ErrorBaseDatos(QStringLiteral("El archivo ") + QDir::toNativeSeparators(ruta)
                                 + QStringLiteral(" no está en la carpeta de datos"));
    return r;
}

// And back: only a name inside the data folder is followed, whatever the
// journal says.
std::optional<QString> absoluta(const QString &relativa)
{
    const QString limpia = QDir::cleanPath(relativa);
    if (limpia.isEmpty() || limpia.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(limpia)
        || limpia.contains(QLatin1Char('\\')))
        return std::nullopt;
    return QDir(carpetaDatos()).filePath(limpia);
}

std::optional<QByteArray> leeBytes(const QString &ruta)
{
    if (!QFileInfo::exists(ruta))
        return std::nullopt;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw db::ErrorBaseDatos(QStringLiteral("No se puede leer el archivo ") + QDir::toNativeSeparators(ruta)
                                 + QStringLiteral(": ") + f.errorString());
    return f.readAll();
}

QJsonValue bytesJson(const std::optional<QByteArray> &b)
{
    return b ? QJsonValue(QString::fromLatin1(b->toBase64())) : QJsonValue(QJsonValue::Null);
}

std::optional<QByteArray> jsonBytes(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    return QByteArray::fromBase64(v.toString().toLatin1());
}

ini::ContenidoIni contenido(const std::optional<QByteArray> &b)
{
    return b ? ini::ContenidoIni::desdeTexto(QString::fromUtf8(*b)) : ini::ContenidoIni();
}

// What a file should hold once it is taken from bytes `de` to bytes
// `hacia` (a cut save's change undone: from what it wrote to what it found;
// a shared file's change made after the commit: the other way), given what
// it holds now: nothing to do (the outer nullopt), no file, or these bytes.
// Whole when the file holds `de` or `hacia`; otherwise key by key, only
// where it still holds the value of `de`: another run's value since stays,
// and `otroValor` (when given) is set: the file no longer holds what the
// journal says, and someone must hear of it.
std::optional<std::optional<QByteArray>> lleva(const std::optional<QByteArray> &de, const std::optional<QByteArray> &hacia,
                                               const std::optional<QByteArray> &ahora, bool *otroValor = nullptr)
{
    if (ahora == hacia)
        return std::nullopt;
    if (ahora == de)
        return hacia;
    if (!ahora) {
        if (otroValor)
            *otroValor = true;
        return std::nullopt;   // removed since by another run
    }
    const ini::ContenidoIni desde = contenido(de);
    const ini::ContenidoIni destino = contenido(hacia);
    ini::ContenidoIni actual = contenido(ahora);
    QStringList secciones = destino.secciones();
    for (const QString &s : desde.secciones())
        if (!secciones.contains(s, Qt::CaseInsensitive))
            secciones << s;
    bool cambio = false;
    for (const QString &s : std::as_const(secciones)) {
        QStringList claves = destino.claves(s);
        for (const QString &k : desde.claves(s))
            if (!claves.contains(k, Qt::CaseInsensitive))
                claves << k;
        for (const QString &k : std::as_const(claves)) {
            bool habia = false, hay = false, queda = false;
            const QString v = destino.valor(s, k, {}, &habia);
            const QString n = desde.valor(s, k, {}, &hay);
            const QString c = actual.valor(s, k, {}, &queda);
            if (habia == hay && v == n)
                continue;
            if (queda != hay || (hay && c != n)) {
                if (otroValor && (queda != habia || (habia && c != v)))
                    *otroValor = true;
                continue;   // another run's value since
            }
            if (habia)
                actual.fija(s, k, v);
            else
                actual.borraClave(s, k);
            cambio = true;
        }
        if (!destino.existeSeccion(s) && actual.existeSeccion(s) && actual.claves(s).isEmpty()) {
            actual.borraSeccion(s);
            cambio = true;
        }
    }
    if (!cambio)
        return std::nullopt;
    if (!hacia && actual.secciones().isEmpty())
        return std::optional<QByteArray>();
    return std::optional<QByteArray>(actual.comoTexto().toUtf8());
}

std::optional<std::optional<QByteArray>> revertido(const GrabacionConArchivos::Archivo &a,
                                                   const std::optional<QByteArray> &ahora, bool *otroValor = nullptr)
{
    return lleva(a.despues, a.antes, ahora, otroValor);
}

// Whether the database of `base` holds `marca`; nothing when it cannot be
// told (the database cannot be read, `falla` then says why): the journal
// then waits.
std::optional<bool> hayMarca(const QString &base, const QString &marca, std::optional<db::ErrorBaseDatos> *falla = nullptr)
{
    try {
        if (!QFileInfo::exists(db::archivoBase(base)) || !db::existeTabla(base, TablaMarcas))
            return false;
        db::Consulta q(base, QStringLiteral("select MARCA from %1 where MARCA = :v_marca").arg(TablaMarcas));
        q.param(QStringLiteral(":v_marca"), marca);
        q.abre();
        return !q.eof();
    } catch (const db::ErrorBaseDatos &e) {
        if (falla)
            *falla = e;
        return std::nullopt;
    }
}

// Whether the mark is gone from the database of `base` (or there is none).
bool quitaMarca(const QString &base, const QString &marca, std::optional<db::ErrorBaseDatos> *falla = nullptr)
{
    try {
        if (!QFileInfo::exists(db::archivoBase(base)) || !db::existeTabla(base, TablaMarcas))
            return true;
        db::Consulta q(base, QStringLiteral("delete from %1 where MARCA = :v_marca").arg(TablaMarcas));
        q.param(QStringLiteral(":v_marca"), marca);
        q.ejecuta();
        return true;
    } catch (const db::ErrorBaseDatos &e) {
        if (falla)
            *falla = e;
        return false;
    }
}

struct Diario {
    QString ruta;
    QString base;
    QString marca;
    std::vector<GrabacionConArchivos::Archivo> archivos;
    // Written after the commit: the files stay, whatever the mark.
    bool confirmada = false;
    // Where its finisher names each file that held neither what the save
    // found nor what it wrote (another run changed it since): some of the
    // save's values could not be put there. None: nobody asks.
    QStringList *cambiados = nullptr;
    // Set by its finisher when the save was undone (its commit did not
    // happen): the files went back to what they held before it.
    bool *deshecha = nullptr;
};

QJsonObject jsonDiario(const Diario &d);
std::optional<QString> empresaDe(const QString &ruta);

// The one file outside a company that a save writes: the data folder's
// Programa.cfg, which every company reads.
bool esProgramaDeDatos(const QString &ruta)
{
    return QDir(carpetaDatos()).relativeFilePath(QDir::cleanPath(ruta)).compare(QLatin1String("Programa.cfg"), Qt::CaseInsensitive) == 0;
}

QString nombreEnDatos(const QString &ruta)
{
    return QDir::toNativeSeparators(QDir(carpetaDatos()).relativeFilePath(QDir::cleanPath(ruta)));
}

// Why `ruta` (a name of the data folder) is somewhere else: it, or a folder
// on the way to it, is a link, by the one rule every copy and save of the
// data folder keeps (archivo::EnlaceEnCamino). Empty when it is where its
// name says.
QString enlaceEnCamino(const QString &ruta, const QString &que)
{
    const std::optional<archivo::Enlace> e = archivo::EnlaceEnCamino(carpetaDatos(), ruta);
    if (!e)
        return {};
    // Where it leads, by its name in the data folder when it stays in it.
    const QString relativaDestino = QDir(carpetaDatos()).relativeFilePath(QDir::cleanPath(e->destino));
    const QString destino = relativaDestino.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relativaDestino)
        ? QDir::toNativeSeparators(e->destino)
        : nombreEnDatos(e->destino);
    if (QDir::cleanPath(e->enlace) == QDir::cleanPath(QFileInfo(ruta).absoluteFilePath()))
        return QStringLiteral("%1 %2, que es un enlace a %3").arg(que, nombreEnDatos(ruta), destino);
    return QStringLiteral("%1 %2, cuya carpeta %3 es un enlace a %4").arg(que, nombreEnDatos(ruta), nombreEnDatos(e->enlace), destino);
}

// The largest settings file a save carries is a long Sobregiro.cfg (one key
// per worker and month: 100,000 keys are 2.4 MB); a journal holds each of
// its files twice, before and after, in base64, and a save names five at
// most. Anything past these no run of this program wrote.
constexpr qint64 LargoMaximoArchivo = 4 * 1024 * 1024;
constexpr qint64 LargoMaximoDiario = 64 * 1024 * 1024;
// The most files one save names: the month's parameters (the company's
// Programa.cfg and Empresa.cfg, the data folder's Programa.cfg, the month's
// zona.cfg and semana.cfg). A journal naming more was not written by this
// program, and playing it would take a lock per file it names.
constexpr int MaximoArchivosDiario = 5;

// Why the bytes a save would leave in a file are none the program writes and
// reads back as a settings file, in words that follow the file's name;
// empty when they are (or there is no file).
QString contenidoFuera(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return {};
    if (bytes->size() > LargoMaximoArchivo)
        return pendientes::TextoDemasiadoGrande(bytes->size(), LargoMaximoArchivo);
    return ini::TextoNoIni(*bytes);
}

// What a save may keep its mark in: a company's folder (or one of its
// year's or month's), reached by its name. Empty when `base` is one;
// otherwise why not, in words.
QString baseFuera(const QString &base)
{
    if (!empresaDe(base))
        return QStringLiteral("guarda su marca en la carpeta %1, que no es de una empresa").arg(nombreEnDatos(base));
    return enlaceEnCamino(base, QStringLiteral("guarda su marca en la carpeta"));
}

// What a save may write, by its base (the folder whose database keeps its
// mark): the settings files of that folder's company, each written before
// the commit and put back when it did not happen, and the data folder's
// Programa.cfg. Every file is read and written as an ini file. Empty when
// `ruta` is one of them; otherwise why not, in words. The writer keeps to
// it and every reader of a journal asks it: a journal naming anything else
// (another company's database, the data folder's own) was not written by
// this program, and playing it would overwrite what it names.
QString fueraDeLaGrabacion(const QString &base, const QString &ruta, bool compartido)
{
    const std::optional<QString> empresa = empresaDe(base);
    const QString nombre = nombreEnDatos(ruta);
    if (const QString fuera = baseFuera(base); !fuera.isEmpty())
        return fuera;
    if (esProgramaDeDatos(ruta)) {
        // Every company reads it: the writer marks it shared, always.
        if (!compartido)
            return QStringLiteral("escribiría el archivo %1 de la carpeta de datos antes de guardar sus datos, y ese "
                                  "archivo se escribe después")
                .arg(nombre);
    } else if (empresaDe(ruta) != empresa || !ruta.endsWith(QLatin1String(".cfg"), Qt::CaseInsensitive)) {
        return QStringLiteral("nombra el archivo %1, que no es un archivo de configuración de la empresa %2 ni el archivo "
                              "Programa.cfg de la carpeta de datos")
            .arg(nombre, *empresa);
    } else if (compartido) {
        return QStringLiteral("escribiría el archivo %1 de la empresa %2 después de guardar sus datos, y un archivo de la "
                              "empresa se escribe antes")
            .arg(nombre, *empresa);
    }
    // A name that passes as text may still lead to another company's file,
    // or out of the data folder.
    return enlaceEnCamino(ruta, QStringLiteral("nombra el archivo"));
}

// A journal of the data folder (or one a restore set aside), read by the
// rule of its writer. None when it cannot be read (gone meanwhile), or when
// it is not one this program writes: `falla` then says why (an empty
// `falla` with none: nothing to read). Such a journal is never played.
std::optional<Diario> leeDiario(const QString &ruta, QString *falla = nullptr)
{
    QString grande;
    const std::optional<QJsonObject> lista = pendientes::LeeLista(ruta, LargoMaximoDiario, &grande);
    if (!lista)
        return std::nullopt;
    const auto noEs = [&](const QString &porque) -> std::optional<Diario> {
        if (falla)
            *falla = porque;
        return std::nullopt;
    };
    if (!grande.isEmpty())
        return noEs(grande);
    const QString ilegible = QStringLiteral("no es un diario de grabación que este programa escriba");
    const QJsonObject &o = *lista;
    Diario d;
    d.ruta = ruta;
    d.marca = o.value(QStringLiteral("marca")).toString();
    d.confirmada = o.value(QStringLiteral("confirmada")).toBool();
    const auto base = absoluta(o.value(QStringLiteral("base")).toString());
    if (!base || d.marca.isEmpty() || !o.value(QStringLiteral("archivos")).isArray())
        return noEs(ilegible);
    d.base = *base;
    if (const QString fuera = baseFuera(d.base); !fuera.isEmpty())
        return noEs(fuera);
    const QJsonArray archivos = o.value(QStringLiteral("archivos")).toArray();
    if (archivos.size() > MaximoArchivosDiario)
        return noEs(QStringLiteral("nombra %1 archivos, y una grabación de este programa no escribe más de %2")
                        .arg(archivos.size())
                        .arg(MaximoArchivosDiario));
    for (const QJsonValue &v : archivos) {
        const QJsonObject a = v.toObject();
        const auto r = absoluta(a.value(QStringLiteral("ruta")).toString());
        if (!r)
            return noEs(ilegible);
        d.archivos.push_back({*r, jsonBytes(a.value(QStringLiteral("antes"))), jsonBytes(a.value(QStringLiteral("despues"))),
                              a.value(QStringLiteral("compartido")).toBool()});
        const GrabacionConArchivos::Archivo &leido = d.archivos.back();
        if (const QString fuera = fueraDeLaGrabacion(d.base, *r, leido.compartido); !fuera.isEmpty())
            return noEs(fuera);
        // Either side may be written (forward, or back): each must be a
        // settings file the program reads again, or every later read of
        // it would fail, or take garbage for keys.
        for (const auto &lado : {leido.antes, leido.despues})
            if (const QString fuera = contenidoFuera(lado); !fuera.isEmpty())
                return noEs(QStringLiteral("escribiría en el archivo %1 un contenido que %2").arg(nombreEnDatos(*r), fuera));
    }
    return d;
}

// The start's brief wait for ini locks, ended on every exit.
struct EsperaIniBreve {
    int antes = ini::EsperaCerrojoMs;
    EsperaIniBreve() { ini::EsperaCerrojoMs = 0; }
    ~EsperaIniBreve() { ini::EsperaCerrojoMs = antes; }
};

using UnidadDe = std::function<ini::UnidadIni &(const QString &ruta)>;

// Writes a file as `queda` says it stays (no value: it is deleted); nothing
// when there is nothing to write. Whether it wrote.
bool dejaComoQueda(const UnidadDe &unidadDe, const QString &ruta, const std::optional<std::optional<QByteArray>> &queda)
{
    if (!queda)
        return false;
    if (*queda)
        unidadDe(ruta).escribe(ruta, **queda);
    else
        unidadDe(ruta).borra(ruta);
    return true;
}

// The shared files of a save whose commit happened get what it wrote (key by
// key where another run changed them since). Their own step, which needs
// nothing of the company's databases: done again, it changes nothing.
void escribeCompartidos(const Diario &d, const UnidadDe &unidadDe)
{
    for (const auto &a : d.archivos) {
        if (!a.compartido || !QFileInfo(a.ruta).absoluteDir().exists())
            continue;
        bool otroValor = false;
        const bool escrito = dejaComoQueda(unidadDe, a.ruta, lleva(a.antes, a.despues, leeBytes(a.ruta), &otroValor));
        if (otroValor && d.cambiados)
            *d.cambiados << a.ruta;
        if (!escrito)
            continue;
        PuntoControl("grabación: archivo compartido escrito");
    }
}

// The journal of a save whose commit happened goes, and its mark with it:
// first its shared files get what it wrote, then the journal says so, then
// the mark goes, then the journal, so that a stop anywhere leaves a journal
// that keeps its files and still names its mark, never a mark no journal
// names. False when the mark cannot be removed now (its database cannot be
// written, `falla` says why): the journal waits, its shared files written.
bool terminaConfirmada(Diario d, const UnidadDe &unidadDe, std::optional<db::ErrorBaseDatos> *falla = nullptr)
{
    escribeCompartidos(d, unidadDe);
    if (!d.confirmada) {
        d.confirmada = true;
        pendientes::EscribeLista(d.ruta, jsonDiario(d));
        PuntoControl("grabación: diario confirmado");
    }
    if (!quitaMarca(d.base, d.marca, falla))
        return false;
    PuntoControl("grabación: marca quitada");
    if (!QFile::remove(d.ruta) && QFileInfo::exists(d.ruta))
        throw db::ErrorBaseDatos(QStringLiteral("No se pudo borrar el archivo ") + QDir::toNativeSeparators(d.ruta));
    return true;
}

// Finishes a journal whose files the caller holds (`unidadDe` gives the unit
// holding each): kept when it says its commit happened or its mark is in the
// database, put back otherwise; then the journal and the mark go. False when
// it must wait (its database cannot be read or written, `falla` says why):
// its shared files then hold what they held before it, which is what the
// company's rows will say once its data are restored.
bool finalizaDiario(const Diario &d, const UnidadDe &unidadDe, std::optional<db::ErrorBaseDatos> *falla = nullptr)
{
    if (d.confirmada)
        return terminaConfirmada(d, unidadDe, falla);
    const std::optional<bool> confirmada = hayMarca(d.base, d.marca, falla);
    if (!confirmada)
        return false;
    if (*confirmada)
        return terminaConfirmada(d, unidadDe, falla);
    if (d.deshecha)
        *d.deshecha = true;
    for (const auto &a : d.archivos) {
        if (!QFileInfo(a.ruta).absoluteDir().exists())
            continue;   // its folder went (a company deleted since)
        if (a.compartido)
            continue;   // written only after a commit that did not happen
        bool otroValor = false;
        dejaComoQueda(unidadDe, a.ruta, revertido(a, leeBytes(a.ruta), &otroValor));
        if (otroValor && d.cambiados)
            *d.cambiados << a.ruta;
    }
    if (!QFile::remove(d.ruta) && QFileInfo::exists(d.ruta))
        throw db::ErrorBaseDatos(QStringLiteral("No se pudo borrar el archivo ") + QDir::toNativeSeparators(d.ruta));
    return true;
}

QStringList diariosDeDatos()
{
    const QDir datos(carpetaDatos());
    QStringList r;
    for (const QString &n : datos.entryList({PrefijoDiario + QStringLiteral("*") + SufijoDiario}, QDir::Files | QDir::Hidden))
        r << datos.filePath(n);
    return r;
}

// The files of a journal that can still be there: one whose folder went
// (a company deleted since) has nothing to put back, nor a lock to take.
QStringList rutasDe(const Diario &d)
{
    QStringList r;
    for (const auto &a : d.archivos)
        if (QFileInfo(a.ruta).absoluteDir().exists())
            r << a.ruta;
    return r;
}

QString limpia(const QString &ruta) { return QDir::cleanPath(QFileInfo(ruta).absoluteFilePath()); }

QJsonObject jsonDiario(const Diario &d)
{
    QJsonArray archivos;
    for (const auto &a : d.archivos) {
        QJsonObject o{{QStringLiteral("ruta"), relativa(a.ruta)},
                      {QStringLiteral("antes"), bytesJson(a.antes)},
                      {QStringLiteral("despues"), bytesJson(a.despues)}};
        if (a.compartido)
            o.insert(QStringLiteral("compartido"), true);
        archivos.append(o);
    }
    QJsonObject o{{QStringLiteral("base"), relativa(d.base)},
                  {QStringLiteral("marca"), d.marca},
                  {QStringLiteral("archivos"), archivos}};
    if (d.confirmada)
        o.insert(QStringLiteral("confirmada"), true);
    return o;
}

// The company whose folder holds `ruta` (a path of the data folder), none
// for a file of the data folder itself.
std::optional<QString> empresaDe(const QString &ruta)
{
    static const QRegularExpression empresa(QStringLiteral("^Empresa([0-9]{3})$"), QRegularExpression::CaseInsensitiveOption);
    const QString r = QDir(carpetaDatos()).relativeFilePath(limpia(ruta));
    const QRegularExpressionMatch m = empresa.match(r.section(QLatin1Char('/'), 0, 0));
    if (!m.hasMatch() || r.startsWith(QLatin1String("..")))
        return std::nullopt;
    return m.captured(1);
}

bool esDeEmpresa(const Diario &d, const QString &codigo)
{
    if (empresaDe(d.base) == codigo)
        return true;
    return std::any_of(d.archivos.begin(), d.archivos.end(), [&](const auto &a) { return empresaDe(a.ruta) == codigo; });
}

// Whether the journal at `ruta` is gone, or says its commit happened: its
// files are final, whatever is left of it (a mark its database could not
// remove yet), and a reader may read them.
bool terminadoParaLeer(const QString &ruta)
{
    if (!QFileInfo::exists(ruta))
        return true;
    const auto d = leeDiario(ruta);
    return d && d->confirmada;
}

// The files the saves of this process hold now: a run of this process that
// reads them is the save's own business, and waiting for their locks would
// wait for itself.
std::mutex g_mutexPropias;
QHash<QString, int> &rutasPropias()
{
    static QHash<QString, int> r;
    return r;
}

bool esPropia(const QString &ruta)
{
    std::lock_guard<std::mutex> g(g_mutexPropias);
    return rutasPropias().value(ruta) > 0;
}

// A journal that could not be finished, and why: its database's failure,
// or nothing when another run holds its files (it is at work).
struct DiarioEnEspera {
    QString ruta;
    std::optional<QString> empresa;
    std::optional<db::ErrorBaseDatos> falla;
};

// The company of a journal: its base's, else its files'.
std::optional<QString> empresaDelDiario(const Diario &d)
{
    if (const auto e = empresaDe(d.base))
        return e;
    for (const auto &a : d.archivos)
        if (const auto e = empresaDe(a.ruta))
            return e;
    return std::nullopt;
}

// Whether a reader of `nuestras` must wait for the journal at `ruta`: one of
// those files it may still put back. A shared file never is one: it holds
// what it held before the save until the commit is known.
bool detieneLectura(const QString &ruta, const QStringList &nuestras)
{
    if (!QFileInfo::exists(ruta))
        return false;
    const auto d = leeDiario(ruta);
    if (!d)
        return true;
    if (d->confirmada)
        return false;
    return std::any_of(d->archivos.begin(), d->archivos.end(),
                       [&](const auto &a) { return !a.compartido && nuestras.contains(limpia(a.ruta)); });
}

// Every journal no live run holds over any of `nuestras` (whose locks
// `nuestra` holds) is finished: the save that finds one never builds on
// its half, nor leaves a value the start would take for the cut save's and
// put back; a reader never reads its files. Its other files are taken
// without waiting: held, they belong to a run at work, and it is left.
// Returns the journals left that still hold a file of `nuestras` other
// than a shared one (see detieneLectura).
std::vector<DiarioEnEspera> finalizaDiariosSobre(const QStringList &nuestras, ini::UnidadIni &nuestra)
{
    std::vector<DiarioEnEspera> quedan;
    for (const QString &ruta : diariosDeDatos()) {
        const auto leido = leeDiario(ruta);
        if (!leido)
            continue;
        QStringList otras;
        bool toca = false;
        for (const QString &r : rutasDe(*leido)) {
            if (nuestras.contains(limpia(r)))
                toca = true;
            else
                otras << r;
        }
        if (!toca)
            continue;
        const auto queda = [&](std::optional<db::ErrorBaseDatos> falla = std::nullopt) {
            if (detieneLectura(ruta, nuestras))
                quedan.push_back({ruta, empresaDelDiario(*leido), std::move(falla)});
        };
        std::unique_ptr<ini::UnidadIni> ajena;
        try {
            const EsperaIniBreve breve;
            if (!otras.isEmpty())
                ajena = std::make_unique<ini::UnidadIni>(otras);
        } catch (const db::ErrorBaseDatos &) {
            queda();
            continue;
        }
        const auto d = leeDiario(ruta);
        if (!d)
            continue;
        if (rutasDe(*d) != rutasDe(*leido)) {
            queda();
            continue;
        }
        std::optional<db::ErrorBaseDatos> falla;
        const bool hecho = finalizaDiario(*d, [&](const QString &r) -> ini::UnidadIni & {
            return nuestras.contains(limpia(r)) ? nuestra : *ajena;
        }, &falla);
        if (hecho && ajena)
            ajena->confirma();
        if (!hecho)
            queda(std::move(falla));
    }
    return quedan;
}

// The way out of a journal that could not be finished because of `falla`:
// damaged data only come back with the company's archive, anything else
// may pass.
QString salidaDe(const std::optional<db::ErrorBaseDatos> &falla)
{
    if (falla && falla->causa == db::ErrorBaseDatos::Causa::Danada)
        return QStringLiteral(" El respaldo se recupera en \"Herramientas / Recuperar Datos de la Empresa\": lo que "
                              "quedó a medias se aparta, sin borrarse, con la empresa que se reemplaza.");
    return QStringLiteral(" Intente de nuevo en un momento.");
}

// A journal this program did not write (`motivo`) leaves the journals'
// names: "Grabacion-<marca>.apartado-AAAAMMDD-HHMMSS", beside them, kept.
// The words that say so.
QString apartaDiarioAjeno(const QString &ruta, const QString &motivo)
{
    const QFileInfo info(ruta);
    const QString base = info.completeBaseName() + QStringLiteral(".apartado-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString nombre = base;
    for (int n = 2; info.dir().exists(nombre); ++n)
        nombre = base + QLatin1Char('-') + QString::number(n);
    const QString inicio = QStringLiteral("El archivo %1 de la carpeta de datos, de una grabación que quedó a medias, %2: "
                                          "este programa no lo escribió así, y no se completó")
                               .arg(info.fileName(), motivo);
    // What the clerk does about it: a link is taken away (the words say
    // which one); anything else leaves the company's files as they were,
    // which the clerk checks.
    const QString queHacer = motivo.contains(QLatin1String(" es un enlace a "))
        ? QueHacerConEnlace()
        : QStringLiteral("Revise que los datos de la empresa tengan lo que corresponde; si falta algo, recupere la empresa "
                         "de un respaldo en \"Herramientas / Recuperar Datos de la Empresa\".");
    if (!QFile::rename(ruta, info.dir().filePath(nombre)))
        return inicio + QStringLiteral(". No se pudo apartar: muévalo a otra carpeta. ") + queHacer;
    return inicio + QStringLiteral(": quedó apartado, sin borrarse, con el nombre %1. ").arg(nombre) + queHacer;
}

} // namespace

GrabacionConArchivos::GrabacionConArchivos(const QString &carpetaBase, const QStringList &rutas)
    : m_carpetaBase(carpetaBase), m_marca(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    relativa(carpetaBase);
    // Only what every reader of its journal will play: the company's own
    // settings files and the data folder's Programa.cfg.
    for (const QString &r : rutas) {
        relativa(r);
        const QString fuera = fueraDeLaGrabacion(limpia(carpetaBase), limpia(r), empresaDe(r) != empresaDe(carpetaBase));
        if (!fuera.isEmpty())
            throw db::ErrorBaseDatos(QStringLiteral("Una grabación que ") + fuera + QStringLiteral(" no se hace."));
    }
    m_diario = QDir(carpetaDatos()).filePath(PrefijoDiario + m_marca + SufijoDiario);
    // A save never makes its folder: one that is gone was deleted or
    // replaced by another workstation's run, and nothing is locked for it.
    if (!QFileInfo(carpetaBase).isDir())
        throw db::errorReemplazada(carpetaBase);
    // The companies first, then the files: a closing, a backup or a restore
    // holds its company and only then may wait for a file (the closing's
    // copy of the month's files), so the other order could wait on each
    // other.
    QStringList empresas;
    QStringList todas = rutas;
    todas << carpetaBase;
    for (const QString &r : std::as_const(todas))
        if (const auto e = empresaDe(r); e && !empresas.contains(*e))
            empresas << *e;
    empresas.sort();
    for (const QString &e : std::as_const(empresas))
        m_empresas.push_back(std::make_unique<pendientes::EscrituraEnPasos>(e));
    m_unidad = std::make_unique<ini::UnidadIni>(rutas);
    // The unit only holds the locks: what goes back, and when, is this
    // save's journal's to say (a commit that happened keeps the files).
    m_unidad->confirma();
    for (const QString &r : rutas)
        if (!m_rutas.contains(limpia(r)))
            m_rutas << limpia(r);
    {
        std::lock_guard<std::mutex> g(g_mutexPropias);
        for (const QString &r : std::as_const(m_rutas))
            ++rutasPropias()[r];
    }
    // A journal no live run holds over any of our files: a save cut short
    // before the start could finish it. It goes first. A shared file of one
    // that must wait holds what it held before that save: this save builds
    // on it, and its value stays whatever that save becomes (key by key).
    finalizaDiariosSobre(m_rutas, *m_unidad);
}

GrabacionConArchivos::~GrabacionConArchivos()
{
    if (!m_confirmada && !m_archivos.empty()) {
        try {
            termina();
        } catch (...) {
            // The journal stays for the next start.
        }
    }
    std::lock_guard<std::mutex> g(g_mutexPropias);
    for (const QString &r : std::as_const(m_rutas))
        if (--rutasPropias()[r] <= 0)
            rutasPropias().remove(r);
}

void GrabacionConArchivos::termina()
{
    const Diario d{m_diario, m_carpetaBase, m_marca, m_archivos};
    finalizaDiario(d, [&](const QString &) -> ini::UnidadIni & { return *m_unidad; });
}

void GrabacionConArchivos::escribeDiario(bool confirmada)
{
    Diario d{m_diario, m_carpetaBase, m_marca, m_archivos};
    d.confirmada = confirmada;
    pendientes::EscribeLista(m_diario, jsonDiario(d));
}

void GrabacionConArchivos::cambia(const QString &ruta, const std::optional<QByteArray> &despues)
{
    const QString r = limpia(ruta);
    auto it = std::find_if(m_archivos.begin(), m_archivos.end(), [&](const Archivo &a) { return a.ruta == r; });
    // A file of the data folder outside the save's company (Programa.cfg),
    // which every company reads, is written only after the commit: whatever
    // becomes of this company's databases, it never holds what their rows
    // may lack, and no other company waits for them to be read.
    const bool compartido = empresaDe(r) != empresaDe(m_carpetaBase);
    const std::optional<QByteArray> ahora = it != m_archivos.end() && it->compartido ? it->despues : leeBytes(r);
    if (ahora == despues)
        return;
    // The journal's reader refuses what is no settings file the program
    // reads back: a save never writes one it would refuse.
    if (const QString fuera = contenidoFuera(ahora); !fuera.isEmpty())
        throw db::ErrorBaseDatos(QStringLiteral("El archivo %1 %2: no se graba sobre él. Revíselo o quítelo, y vuelva a "
                                                "grabar.")
                                     .arg(QDir::toNativeSeparators(r), fuera));
    if (const QString fuera = contenidoFuera(despues); !fuera.isEmpty())
        throw db::ErrorBaseDatos(QStringLiteral("Lo que se grabaría en el archivo %1 %2: no se grabó nada.")
                                     .arg(QDir::toNativeSeparators(r), fuera));
    if (it == m_archivos.end()) {
        m_archivos.push_back({r, ahora, despues, compartido});
    } else {
        it->despues = despues;
    }
    // The journal says it before the file changes.
    escribeDiario();
    PuntoControl("grabación: diario escrito");
    if (compartido)
        return;
    if (despues)
        m_unidad->escribe(r, *despues);
    else
        m_unidad->borra(r);
    PuntoControl("grabación: archivo escrito");
}

void GrabacionConArchivos::modifica(const QString &ruta, const std::function<void(ini::ContenidoIni &)> &cambio)
{
    // A shared file changed once already is changed on from what this save
    // will write there.
    const QString r = limpia(ruta);
    const auto it = std::find_if(m_archivos.begin(), m_archivos.end(), [&](const Archivo &a) { return a.ruta == r; });
    ini::ContenidoIni c = it != m_archivos.end() && it->compartido ? contenido(it->despues) : ini::ArchivoIni(ruta).lee();
    cambio(c);
    cambia(ruta, c.comoTexto().toUtf8());
}

void GrabacionConArchivos::borra(const QString &ruta) { cambia(ruta, std::nullopt); }

void GrabacionConArchivos::anota()
{
    if (m_archivos.empty())
        return;
    db::creaTabla(m_carpetaBase, TablaMarcas, {{QStringLiteral("MARCA"), QStringLiteral("Char(40)")}});
    // A mark whose journal is gone names no save: a run killed between
    // removing its journal and its mark left it. Read under this
    // transaction's write lock, a journal another run still holds keeps its
    // mark (it removes its journal before its mark).
    QStringList sueltas;
    {
        db::Consulta m(m_carpetaBase, QStringLiteral("select MARCA from %1").arg(TablaMarcas));
        for (m.abre(); !m.eof(); m.siguiente()) {
            const QString marca = m.texto(QStringLiteral("MARCA")).trimmed();
            if (!QFileInfo::exists(QDir(carpetaDatos()).filePath(PrefijoDiario + marca + SufijoDiario)))
                sueltas << marca;
        }
    }
    for (const QString &marca : std::as_const(sueltas)) {
        db::Consulta d(m_carpetaBase, QStringLiteral("delete from %1 where MARCA = :v_marca").arg(TablaMarcas));
        d.param(QStringLiteral(":v_marca"), marca);
        d.ejecuta();
    }
    db::Consulta q(m_carpetaBase, QStringLiteral("insert into %1 (MARCA) values (:v_marca)").arg(TablaMarcas));
    q.param(QStringLiteral(":v_marca"), m_marca);
    q.ejecuta();
}

void GrabacionConArchivos::confirma()
{
    m_confirmada = true;
    m_unidad->confirma();
    if (m_archivos.empty())
        return;
    PuntoControl("grabación: confirmada");
    // The save is done: its commit keeps every file. Its shared files are
    // written now, under the locks held since the start, and the rest is
    // housekeeping; a failure here leaves both to the next start or reader,
    // which write them as the journal says.
    try {
        terminaConfirmada(Diario{m_diario, m_carpetaBase, m_marca, m_archivos},
                          [&](const QString &) -> ini::UnidadIni & { return *m_unidad; });
    } catch (const db::ErrorBaseDatos &) {
    }
}

int CompletaGrabacionesPendientes(QStringList *apartados)
{
    int hechos = 0;
    // What the start finishes waits briefly for a workstation at work: its
    // journal is then its own, and stays.
    const EsperaIniBreve breveIni;
    for (const QString &ruta : diariosDeDatos()) {
        try {
            QString ajeno;
            const auto leido = leeDiario(ruta, &ajeno);
            if (!leido) {
                // Not one this program writes: never played, set aside
                // (kept) under a name no reader takes for a journal, and
                // named once.
                if (!ajeno.isEmpty()) {
                    const QString dicho = apartaDiarioAjeno(ruta, ajeno);
                    if (apartados)
                        *apartados << dicho;
                }
                continue;
            }
            ini::UnidadIni unidad(rutasDe(*leido));
            // Read again under the locks: finished meanwhile by its own run,
            // or grown by it (a file more, whose lock is not held here).
            const auto d = leeDiario(ruta);
            if (!d || rutasDe(*d) != rutasDe(*leido))
                continue;
            const db::EsperaBreve breve(200);
            QStringList cambiados;
            bool deshecha = false;
            Diario diario = *d;
            diario.cambiados = &cambiados;
            diario.deshecha = &deshecha;
            if (finalizaDiario(diario, [&](const QString &) -> ini::UnidadIni & { return unidad; })) {
                unidad.confirma();
                ++hechos;
                // Finished where it could be: a file another run changed
                // since keeps that run's values, and the clerk hears of it,
                // and of what was done with the save: kept, or undone.
                if (!cambiados.isEmpty() && apartados) {
                    QStringList nombres;
                    for (const QString &c : std::as_const(cambiados))
                        nombres << nombreEnDatos(c);
                    const QString hecho = deshecha
                        ? QStringLiteral("y se deshizo, porque sus datos no alcanzaron a guardarse: sus archivos volvieron a "
                                         "lo que tenían antes de ella")
                        : QStringLiteral("y se completó");
                    *apartados << QStringLiteral("El archivo %1 de la carpeta de datos anotaba una grabación que quedó a "
                                                 "medias, %2; pero %3 ya no tenía lo que anotaba: otra grabación "
                                                 "lo cambió después, y donde lo cambió quedó como ella lo dejó. Revise que "
                                                 "tenga lo que corresponde.")
                                      .arg(QFileInfo(ruta).fileName(), hecho, nombres.join(QStringLiteral(", ")));
                }
            }
        } catch (const db::ErrorBaseDatos &) {
        }
    }
    return hechos;
}

int BorraCopiasDeDiarios()
{
    int borradas = 0;
    const EsperaIniBreve breveIni;
    const QDir datos(carpetaDatos());
    static const QRegularExpression diario(QStringLiteral("^Grabacion-[^/\\\\]+\\.pendiente$"));
    for (const QString &n : datos.entryList({PrefijoDiario + QStringLiteral("*") + SufijoDiario + QStringLiteral(".~*")},
                                            QDir::Files | QDir::Hidden)) {
        // Only the program's own mark: a clerk's copy of a journal stays.
        if (!diario.match(archivo::ArchivoDeCopiaTemporal(n)).hasMatch())
            continue;
        const QFileInfo info(datos.filePath(n));
        try {
            // Whole, it names its files: a run writes a journal only holding
            // their locks, so with every lock free nobody is writing it.
            if (const auto d = leeDiario(info.filePath())) {
                ini::UnidadIni libres(rutasDe(*d));
                libres.confirma();
                if (QFile::remove(info.filePath()))
                    ++borradas;
                continue;
            }
        } catch (const db::ErrorBaseDatos &) {
            continue;   // a run at work holds one of its files
        }
        // Cut while it was written, it names nothing for sure: a minute is
        // longer than any run takes to write and put one in place.
        if (info.lastModified().msecsTo(QDateTime::currentDateTime()) > 60000 && QFile::remove(info.filePath()))
            ++borradas;
    }
    return borradas;
}

bool HayGrabacionesDeEmpresa(const QString &codigo)
{
    for (const QString &ruta : diariosDeDatos()) {
        try {
            const auto d = leeDiario(ruta);
            if (d && esDeEmpresa(*d, codigo))
                return true;
        } catch (const db::ErrorBaseDatos &) {
            return true;
        }
    }
    return false;
}

void CompletaGrabacionesDeEmpresa(const QString &codigo)
{
    // The caller holds the company: a journal of it is a stopped run's. Its
    // files are waited for as any write waits: one of the data folder may
    // be held a moment by a save of another company.
    QStringList quedan;
    std::optional<db::ErrorBaseDatos> porque;
    for (const QString &ruta : diariosDeDatos()) {
        try {
            const auto leido = leeDiario(ruta);
            if (!leido || !esDeEmpresa(*leido, codigo))
                continue;
            ini::UnidadIni unidad(rutasDe(*leido));
            const auto d = leeDiario(ruta);
            if (!d)
                continue;
            std::optional<db::ErrorBaseDatos> falla;
            if (rutasDe(*d) == rutasDe(*leido)
                && finalizaDiario(*d, [&](const QString &) -> ini::UnidadIni & { return unidad; }, &falla)) {
                unidad.confirma();
                continue;
            }
            if (falla && !porque)
                porque = falla;
        } catch (const db::ErrorBaseDatos &e) {
            if (!porque)
                porque = e;
        }
        if (!terminadoParaLeer(ruta))
            quedan << QFileInfo(ruta).fileName();
    }
    if (quedan.isEmpty())
        return;
    // Waiting helps only a journal whose files or database another run
    // holds; damaged data need their archive (the caller says the way).
    const QString texto =
        QStringLiteral("Una grabación de la empresa %1 que quedó a medias (los parámetros del mes o los líquidos de las "
                       "liquidaciones, anotada en el archivo %2 de la carpeta de datos) no se pudo completar")
            .arg(codigo, quedan.join(QStringLiteral(", ")))
        + (porque ? QStringLiteral(": ") + porque->texto
                  : QStringLiteral(" ahora: otra ventana o equipo está usando sus archivos. Intente de nuevo en un momento."));
    throw db::ErrorBaseDatos(texto, porque ? porque->detalle : QString(), porque ? porque->causa : db::ErrorBaseDatos::Causa::Otra);
}

int ApartaGrabacionesDeEmpresa(const QString &codigo, const QString &arbol,
                               const std::function<void(const QStringList &)> &anota)
{
    const QDir destino(QDir(arbol).filePath(QString::fromLatin1(CarpetaGrabacionesApartadas)));
    QStringList suyos;
    for (const QString &ruta : diariosDeDatos()) {
        const auto d = leeDiario(ruta);
        if (d && esDeEmpresa(*d, codigo))
            suyos << ruta;
    }
    if (suyos.isEmpty())
        return 0;
    // Named before any moves: the undo gives back these and nothing else
    // the tree may hold.
    QStringList nombres;
    for (const QString &ruta : std::as_const(suyos))
        nombres << QFileInfo(ruta).fileName();
    if (anota)
        anota(nombres);
    int movidos = 0;
    for (const QString &ruta : std::as_const(suyos)) {
        const QString hacia = destino.filePath(QFileInfo(ruta).fileName());
        if (!destino.mkpath(QStringLiteral(".")) || !QFile::rename(ruta, hacia))
            throw db::ErrorBaseDatos(QStringLiteral("No se pudo apartar con la empresa el archivo %1 de la carpeta de datos, "
                                                    "de una grabación que quedó a medias.")
                                         .arg(QFileInfo(ruta).fileName()));
        ++movidos;
        PuntoControl("recuperación: grabación apartada");
    }
    return movidos;
}

bool DevuelveGrabacionesApartadas(const QString &arbol, const QString &codigo, const QStringList &nombres)
{
    const QDir desde(QDir(arbol).filePath(QString::fromLatin1(CarpetaGrabacionesApartadas)));
    if (!desde.exists())
        return true;
    static const QRegularExpression forma(QStringLiteral("^Grabacion-[^/\\\\]+\\.pendiente$"));
    bool todo = true;
    for (const QString &n : nombres) {
        // Only a journal its restore named, still a journal of that company
        // by its writer's rule: whatever else the folder holds (an archive
        // of an earlier version may have brought one) stays in it, kept.
        if (!forma.match(n).hasMatch() || !desde.exists(n))
            continue;
        const auto d = leeDiario(desde.filePath(n));
        if (!d || empresaDe(d->base) != codigo)
            continue;
        const QString hacia = QDir(carpetaDatos()).filePath(n);
        if (QFileInfo::exists(hacia) || !QFile::rename(desde.filePath(n), hacia))
            todo = false;
    }
    // Emptied, the folder goes; one that keeps something stays.
    QDir().rmdir(desde.absolutePath());
    return todo;
}

LecturaConArchivos::LecturaConArchivos(const QStringList &rutas)
{
    QStringList tomadas;
    for (const QString &r : rutas) {
        const QString l = limpia(r);
        // A folder this workstation cannot write in takes no lock file: a
        // read-only copy of the data is read as it is.
        const QFileInfo carpeta(QFileInfo(l).absolutePath());
        if (!tomadas.contains(l) && carpeta.isDir() && carpeta.isWritable() && !esPropia(l))
            tomadas << l;
    }
    m_unidad = std::make_unique<ini::UnidadIni>(tomadas);
    // Only the locks: a journal finished here writes its files for good.
    m_unidad->confirma();
    const auto quedan = finalizaDiariosSobre(tomadas, *m_unidad);
    if (quedan.empty())
        return;
    // Words that name the company whose save waits, and what helps.
    const DiarioEnEspera &q = quedan.front();
    const QString deEmpresa = q.empresa ? QStringLiteral(" de la empresa ") + *q.empresa : QString();
    const QString porque = q.falla ? QStringLiteral(" ") + q.falla->texto
                                   : QStringLiteral(" Otra ventana o equipo está usando sus archivos.");
    throw db::ErrorBaseDatos(QStringLiteral("Una grabación%1 que quedó a medias (anotada en el archivo %2 de la carpeta de "
                                            "datos) no se pudo completar: sus archivos no se leen hasta que se complete.")
                                     .arg(deEmpresa, QFileInfo(q.ruta).fileName())
                                 + porque + salidaDe(q.falla),
                             q.falla ? q.falla->detalle : QString(), q.falla ? q.falla->causa : db::ErrorBaseDatos::Causa::Otra);
}

LecturaConArchivos::~LecturaConArchivos() = default;

QString QueHacerConEnlace()
{
    return QStringLiteral("Quite el enlace y deje en su lugar el archivo o la carpeta verdaderos, o recupere la empresa de "
                          "un respaldo en \"Herramientas / Recuperar Datos de la Empresa\".");
}

QString EscrituraPorEnlace(const QString &ruta)
{
    if (estado::CarpetaDatos.isEmpty())
        return {};
    // Only names of the data folder: what the clerk exports elsewhere goes
    // where he chose, a link of his own included. A name given by the data
    // folder's real path (the folder itself reached through a link) is one
    // of its names too.
    QString limpia = QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    const auto dentro = [&](const QString &raiz) {
        if (raiz.isEmpty())
            return false;
        const QString r = QDir(raiz).relativeFilePath(limpia);
        return !r.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(r);
    };
    if (!dentro(carpetaDatos())) {
        const QString real = QFileInfo(carpetaDatos()).canonicalFilePath();
        if (real == carpetaDatos() || !dentro(real))
            return {};
        limpia = QDir(carpetaDatos()).filePath(QDir(real).relativeFilePath(limpia));
    }
    if (!archivo::EnlaceEnCamino(carpetaDatos(), limpia))
        return {};
    const QFileInfo info(limpia);
    if (info.fileName().compare(QLatin1String(db::NombreArchivoBase), Qt::CaseInsensitive) == 0) {
        const QString carpeta = info.absolutePath();
        return QStringLiteral("No se usan los datos de %1: %2; se leerían y grabarían otros. No se grabó nada. %3")
            .arg(db::describeCarpeta(carpeta), enlaceEnCamino(limpia, QStringLiteral("su base de datos")), QueHacerConEnlace());
    }
    const QString que = info.suffix().isEmpty() ? QStringLiteral("la carpeta") : QStringLiteral("el archivo");
    return QStringLiteral("No se grabó nada en %1: lo que se grabara ahí quedaría en otro lugar. %2")
        .arg(enlaceEnCamino(limpia, que), QueHacerConEnlace());
}
