#include "closing/respaldo_empresa.h"

#include "annual/reingresos_guardados.h"


#include "core/actualiza_tablas.h"
#include "core/bases_escritas.h"
#include "core/carpetas.h"
#include "core/cerrojo_empresa.h"
#include "core/empresas.h"
#include "core/escrituras_pendientes.h"
#include "core/grabacion_archivos.h"
#include "core/linea_fija.h"
#include "core/periodo_trabajo.h"
#include "core/estado.h"
#include "core/puntos_control.h"
#include "core/schema.h"
#include "masterdata/afp_isapre.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/escritura_archivo.h"

#include <QDir>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <memory>

namespace respaldo {

namespace {

const QString kRaiz = QStringLiteral("c:\\korvanta\\nomarix\\");

QString minusculasAZ(QString t)
{
    for (QChar &c : t)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return t;
}

// Texts of the archive are Windows-1252; a character that code page lacks
// becomes "?" in a title (it only shows) and refuses a file name.
std::string enArchivo(const QString &texto)
{
    try {
        return linea_fija::Windows1252(texto).toStdString();
    } catch (const linea_fija::ErrorLinea &) {
        QByteArray b;
        for (const QChar c : texto) {
            try {
                b += linea_fija::Windows1252(QString(c));
            } catch (const linea_fija::ErrorLinea &) {
                b += '?';
            }
        }
        return b.toStdString();
    }
}

QString desdeArchivo(const std::string &texto)
{
    return linea_fija::DesdeWindows1252(QByteArray(texto.data(), static_cast<qsizetype>(texto.size())));
}

// A database's journal, and the super-journal a transaction over several
// folders leaves beside the first of them ("tablas.sqlite-mj1A2B3C9F0")
// when it is cut short: SQLite's own files, of no use beside a copy.
bool esJournal(const QString &nombre)
{
    static const QRegularExpression superJournal(QStringLiteral("-mj[0-9a-f]+$"), QRegularExpression::CaseInsensitiveOption);
    const QString n = nombre.toLower();
    return n.endsWith(QLatin1String("-journal")) || n.endsWith(QLatin1String("-wal")) || n.endsWith(QLatin1String("-shm"))
        || superJournal.match(n).hasMatch();
}

// The program's own working files, which a company tree holds only while a
// restore or a save is at work, and which the program obeys as its own: the
// folder of the save journals a restore sets aside with the company it
// replaces, a save's journal (and the copy a write of it leaves), the list
// that says where a replaced tree goes and which journals go back. No
// backup carries them and no restore takes them from an archive: followed
// in a restored company, they would write what they name. `partes`: the
// path below the data folder or the company folder, part by part.
bool esArchivoDeTrabajo(const QStringList &partes)
{
    static const QRegularExpression diario(QStringLiteral("^grabacion-.*\\.pendiente(\\.~.*)?$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &p : partes)
        if (p.compare(QLatin1String(CarpetaGrabacionesApartadas), Qt::CaseInsensitive) == 0)
            return true;
    const QString nombre = partes.isEmpty() ? QString() : partes.last();
    return diario.match(nombre).hasMatch() || nombre.startsWith(QLatin1String(ArchivoApartarRestauracion), Qt::CaseInsensitive);
}

// A stored name below its company folder, as stored ("periodo2026/MES08/zona.cfg").
QString guardadoBajoEmpresa(const QString &nombre)
{
    static const QRegularExpression empresa(QStringLiteral("^empresa[0-9]{3}$"), QRegularExpression::CaseInsensitiveOption);
    const QStringList partes = nombre.split(QRegularExpression(QStringLiteral("[\\\\/]")));
    for (int k = 0; k < partes.size(); ++k)
        if (empresa.match(partes[k]).hasMatch())
            return partes.mid(k + 1).join(QLatin1Char('/'));
    return nombre;
}

// The folders of a file, each as the tree names it in lower case (`clave`,
// MapeaEntrada's path in lower case) and as stored (`guardado`): two stored
// spellings of one folder of the tree are two folders, which a restore
// would make one.
QList<std::pair<QString, QString>> carpetasDe(const QString &clave, const QString &guardado)
{
    const QStringList c = clave.split(QLatin1Char('/')), g = guardado.split(QLatin1Char('/'));
    QList<std::pair<QString, QString>> r;
    for (qsizetype i = 1; i < c.size() && i < g.size(); ++i)
        r.append({c.mid(0, i).join(QLatin1Char('/')), g.mid(0, i).join(QLatin1Char('/'))});
    return r;
}

bool tieneTabla(const QStringList &tablas, const QString &tabla) { return tablas.contains(tabla, Qt::CaseInsensitive); }

bool tieneTodas(const QStringList &tablas, const QStringList &requeridas)
{
    return std::all_of(requeridas.begin(), requeridas.end(), [&](const QString &t) { return tieneTabla(tablas, t); });
}

bool tieneAlgunaDe(const QStringList &tablas, const QList<TablaEsquema> &nivel)
{
    return std::any_of(nivel.begin(), nivel.end(), [&](const TablaEsquema &t) { return tieneTabla(tablas, t.nombre); });
}

// The company's own database, by its path below the company folder.
bool esLaBaseDeLaEmpresa(const QString &relativa)
{
    return relativa.compare(QLatin1String(db::NombreArchivoBase), Qt::CaseInsensitive) == 0;
}

// What is wrong with the database whose tables are `tablas` (none: not a
// whole database) at `relativa` below a company folder, in words that
// follow "la base de datos": empty when it is the database of its folder.
// The company's and a year's hold the tables every layout of the program
// had there, all together (not those an activation adds to an older
// company); a month's holds its employees or, for a month ahead of the one
// worked, only what was entered ahead for it (its movements), and nothing
// of another level.
QString faltaDeBase(const std::optional<QStringList> &tablas, const QString &relativa)
{
    static const QRegularExpression anio(QStringLiteral("^Periodo[0-9]{4}/tablas\\.sqlite$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mes(QStringLiteral("^Periodo[0-9]{4}/Mes(0[1-9]|1[0-2])/tablas\\.sqlite$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!tablas)
        return QStringLiteral("está dañada");
    if (esLaBaseDeLaEmpresa(relativa)) {
        if (!tieneTodas(*tablas, actualiza::TablasDeSiempre(actualiza::Nivel::Empresa)))
            return QStringLiteral("no es la de una empresa");
    } else if (anio.match(relativa).hasMatch()) {
        if (!tieneTodas(*tablas, actualiza::TablasDeSiempre(actualiza::Nivel::Periodo)))
            return QStringLiteral("no es la de un año");
    } else if (mes.match(relativa).hasMatch()) {
        const bool adelantado = tieneTabla(*tablas, QStringLiteral("MOVIMIEN")) && !tieneAlgunaDe(*tablas, TablasEmpresa())
            && !tieneAlgunaDe(*tablas, TablasPeriodo());
        if (!tieneTabla(*tablas, QStringLiteral("personal")) && !adelantado)
            return QStringLiteral("no es la de un mes");
    } else {
        return QStringLiteral("no está en la carpeta de la empresa, de un año ni de un mes");
    }
    return {};
}

// The tables of a copy of a database; a file left empty (a database never
// written) has none.
std::optional<QStringList> tablasDeCopia(const QString &archivo)
{
    const QFileInfo info(archivo);
    if (info.isFile() && info.size() == 0)
        return QStringList();
    return db::tablasArchivoBase(archivo);
}

// SQLite writes a database in whole pages of at least 512 bytes; a file of
// another size was cut. SQLite itself reads a file of one byte as an empty
// database, and a copy of it would be taken for one never written.
bool tamanoDeBaseEntera(qint64 tamano) { return tamano % 512 == 0; }

class FuenteArchivo : public FuenteBytes {
public:
    explicit FuenteArchivo(const QString &ruta) : m_f(ruta)
    {
        if (!m_f.open(QIODevice::ReadOnly))
            throw std::runtime_error("no se abre");
    }
    size_t lee(uint8_t *destino, size_t n) override
    {
        const qint64 k = m_f.read(reinterpret_cast<char *>(destino), static_cast<qint64>(n));
        if (k < 0)
            throw std::runtime_error("no se lee");
        return static_cast<size_t>(k);
    }

private:
    QFile m_f;
};

// Runs a write of the archive or of a restored file and keeps the first
// failure in the clerk's words (a full disk, a read-only folder ...).
template <class F>
void anotaFallo(QString &fallo, F &&escritura)
{
    try {
        escritura();
    } catch (const archivo::ErrorEscritura &e) {
        if (fallo.isEmpty())
            fallo = e.texto;
        throw;
    }
}

// The archive's volumes as files, each written whole or not at all: the
// archive it replaces keeps every byte until the new volume is complete on
// the disk. A volume is finished before the clerk is asked for the next
// medium, since the medium then leaves the drive.
class SalidaArchivos : public SalidaArchivo {
public:
    SalidaArchivos(const QString &archivo, std::function<bool(int)> pide) : m_archivo(archivo), m_pide(std::move(pide)) {}
    void escribe(const uint8_t *datos, size_t n) override
    {
        if (!m_f)
            abre();
        anotaFallo(fallo, [&] {
            m_f->escribe(QByteArray::fromRawData(reinterpret_cast<const char *>(datos), static_cast<qsizetype>(n)));
        });
        m_pos += static_cast<int64_t>(n);
    }
    int64_t posicion() const override { return m_pos; }
    bool siguienteVolumen(int numero) override
    {
        if (m_f)
            anotaFallo(fallo, [&] { m_f->confirma(); });
        m_f.reset();
        if (m_pide && !m_pide(numero))
            return false;
        m_volumen = numero;
        abre();
        return true;
    }
    void termina(bool bien)
    {
        if (!m_f)
            return;
        if (bien)
            anotaFallo(fallo, [&] { m_f->confirma(); });
        m_f.reset();
    }
    QString fallo;

private:
    void abre()
    {
        m_f = std::make_unique<archivo::ArchivoNuevo>(ArchivoVolumen(m_archivo, m_volumen));
        anotaFallo(fallo, [&] { m_f->abre(); });
        m_pos = 0;
    }
    QString m_archivo;
    std::function<bool(int)> m_pide;
    std::unique_ptr<archivo::ArchivoNuevo> m_f;
    int m_volumen = 1;
    int64_t m_pos = 0;
};

// Writes the files into the archive and its volumes; a failed run leaves the
// volume it was writing as it was before.
ResultadoRun escribeRespaldo(const std::vector<ArchivoARespaldar> &lista, const QString &archivo, const OpcionesRespaldo &op,
                             const std::function<bool(int)> &pideVolumen)
{
    ResultadoRun r;
    SalidaArchivos salida(archivo, pideVolumen);
    try {
        r = Respalda(lista, salida, op);
        salida.termina(r.ok());
    } catch (...) {
        if (!r.error)
            r.error = ErrorEscribir;
    }
    // Whatever code the run ended with, a write that failed is the reason.
    if (r.error && r.motivo.empty())
        r.motivo = salida.fallo.toStdString();
    return r;
}

class EntradaArchivos : public EntradaArchivo {
public:
    EntradaArchivos(const QString &archivo, std::function<bool(int)> pide) : m_archivo(archivo), m_pide(std::move(pide))
    {
        m_f.setFileName(archivo);
        m_abierto = m_f.open(QIODevice::ReadOnly);
    }
    bool abierto() const { return m_abierto; }
    size_t lee(uint8_t *destino, size_t n) override
    {
        const qint64 k = m_f.read(reinterpret_cast<char *>(destino), static_cast<qint64>(n));
        return k < 0 ? 0 : static_cast<size_t>(k);
    }
    bool siguienteVolumen(int numero) override
    {
        m_f.close();
        const QString ruta = ArchivoVolumen(m_archivo, numero);
        while (!QFileInfo::exists(ruta))
            if (!m_pide || !m_pide(numero))
                return false;
        m_f.setFileName(ruta);
        return m_f.open(QIODevice::ReadOnly);
    }

private:
    QString m_archivo;
    std::function<bool(int)> m_pide;
    QFile m_f;
    bool m_abierto = false;
};

// Room the disk keeps beyond the restored data (the databases' journals,
// the clerk's next work).
constexpr qint64 ReservaDisco = 16 * 1024 * 1024;

// The free bytes of the disk that holds `carpeta`; -1 when unknown.
qint64 espacioLibre(const QString &carpeta)
{
    if (PruebaEspacioLibre)
        return PruebaEspacioLibre(carpeta);
    const QStorageInfo disco(carpeta);
    return disco.isValid() ? disco.bytesAvailable() : -1;
}

// Gives a file the date it had: what the archive stored, or the live file's.
void fijaFecha(const QString &ruta, const QDateTime &fecha)
{
    if (!fecha.isValid())
        return;
    QFile f(ruta);
    if (f.open(QIODevice::ReadOnly))
        f.setFileTime(fecha, QFileDevice::FileModificationTime);
}

// A restore that writes each file of the archive to disk, whole or not at
// all, with its stored date.
class ReceptorADisco : public ReceptorRestauracion {
public:
    void datos(const uint8_t *b, size_t n) override
    {
        anotaFallo(fallo, [&] {
            m_f->escribe(QByteArray::fromRawData(reinterpret_cast<const char *>(b), static_cast<qsizetype>(n)));
        });
    }
    // The first file that could not be written, in the clerk's words.
    QString fallo;

protected:
    void abre(const QString &ruta, int32_t fecha)
    {
        m_f = std::make_unique<archivo::ArchivoNuevo>(ruta);
        anotaFallo(fallo, [&] { m_f->abre(); });
        m_ruta = ruta;
        m_fecha = fecha;
    }
    // The file in its place, with its date; its path.
    QString cierraConFecha()
    {
        anotaFallo(fallo, [&] { m_f->confirma(); });
        m_f.reset();
        fijaFecha(m_ruta, DesdeFechaDos(m_fecha));
        return m_ruta;
    }

private:
    std::unique_ptr<archivo::ArchivoNuevo> m_f;
    QString m_ruta;
    int32_t m_fecha = -1;
};

// Writes the restored files into a staging folder, refusing the whole
// archive at the first name that does not map into a company tree, and
// before any file when the disk cannot hold what the header declares.
class ReceptorEmpresa : public ReceptorADisco {
public:
    // The live company is never copied: it is set aside by a rename, so
    // the disk needs room for the archive's files alone.
    ReceptorEmpresa(const QString &raiz, const AvisosRespaldo &avisos, std::function<void()> vivo)
        : m_raiz(raiz), m_avisos(avisos), m_vivo(std::move(vivo))
    {
    }

    void cabecera(const Cabecera &c) override
    {
        const qint64 libre = espacioLibre(QFileInfo(m_raiz).absolutePath());
        const qint64 necesario = static_cast<qint64>(c.total) + ReservaDisco;
        if (libre >= 0 && necesario > libre) {
            rechazo = QStringLiteral("No hay espacio suficiente en el disco de los datos para recuperar el respaldo:\r"
                                     "Se necesitan %1 y hay %2 libres.")
                          .arg(TamanoDisco(necesario, true), TamanoDisco(libre, false));
            throw std::runtime_error("espacio");
        }
    }
    bool empiezaArchivo(const std::string &nombre, int32_t fecha) override
    {
        const QString n = desdeArchivo(nombre);
        // A journal or super-journal an earlier version archived beside a
        // database: never restored (the database came from a whole copy,
        // and a journal beside it would be played into it).
        if (esJournal(n.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1))) {
            ++omitidos;
            return false;
        }
        if (n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) && MapeaEntradaLibre(n)) {
            rechazo = QStringLiteral("El respaldo fue hecho por la versión para Windows del programa:\r"
                                     "sus tablas no pueden recuperarse en esta versión.");
            throw std::runtime_error("windows");
        }
        // Every backup of the program writes "\\" between the parts of a
        // name, and refuses a file whose name holds one: a "/" is in no name
        // it writes, and taken for a separator it would put the file in
        // another folder, under another name.
        if (n.contains(QLatin1Char('/'))) {
            rechazo = QStringLiteral("El respaldo contiene el archivo %1, con una barra (/) en el nombre, que ningún respaldo "
                                     "del programa escribe: una recuperación no sabría en qué carpeta ni con qué nombre "
                                     "devolverlo.")
                          .arg(n);
            throw std::runtime_error("barra");
        }
        const std::optional<RutaEmpresa> r = MapeaEntrada(n);
        if (!r) {
            rechazo = QStringLiteral("El respaldo contiene un archivo que no pertenece a una empresa:\r%1").arg(n);
            throw std::runtime_error("nombre");
        }
        if (esArchivoDeTrabajo(r->relativa.split(QLatin1Char('/')))) {
            rechazo = QStringLiteral("El respaldo contiene el archivo %1, que es del trabajo del propio programa (una "
                                     "grabación que quedó a medias, o lo que anota una recuperación) y no de la empresa: "
                                     "ningún respaldo del programa lo guarda, y una recuperación no lo toma.")
                          .arg(QDir::toNativeSeparators(r->relativa));
            throw std::runtime_error("archivo de trabajo");
        }
        if (codigo.isEmpty())
            codigo = r->codigo;
        if (r->codigo != codigo) {
            rechazo = QStringLiteral("El respaldo no corresponde a una sola empresa.");
            throw std::runtime_error("empresa");
        }
        // Two files, or two folders, whose names differ only in case: one
        // of them would take the other's place in the tree (or a file would
        // land in a folder the company never read it from).
        const QString clave = r->relativa.toLower();
        const QString guardado = guardadoBajoEmpresa(n);
        if (m_nombres.contains(clave)) {
            rechazo = QStringLiteral("El respaldo contiene los archivos %1 y %2, con el mismo nombre salvo mayúsculas y "
                                     "minúsculas: una recuperación no podría devolver los dos.")
                          .arg(QDir::toNativeSeparators(m_nombres.value(clave)), QDir::toNativeSeparators(guardado));
            throw std::runtime_error("mayusculas");
        }
        // A name that is a file and a folder at once: one of them would
        // take the other's place in the tree.
        QStringList carpetas;
        for (qsizetype i = clave.indexOf(QLatin1Char('/')); i >= 0; i = clave.indexOf(QLatin1Char('/'), i + 1))
            carpetas << clave.left(i);
        const bool choca = m_carpetas.contains(clave)
            || std::any_of(carpetas.begin(), carpetas.end(), [&](const QString &c) { return m_vistos.contains(c); });
        if (choca) {
            rechazo = QStringLiteral("El respaldo contiene un archivo y una carpeta con el mismo nombre:\r%1")
                          .arg(QDir::toNativeSeparators(r->relativa));
            throw std::runtime_error("archivo y carpeta");
        }
        for (const auto &[mapeada, real] : carpetasDe(clave, guardado)) {
            const QString vista = m_carpetasGuardadas.value(mapeada, real);
            if (vista != real) {
                rechazo = QStringLiteral("El respaldo contiene las carpetas %1 y %2, con el mismo nombre salvo mayúsculas y "
                                         "minúsculas: una recuperación no podría devolver las dos.")
                              .arg(QDir::toNativeSeparators(vista), QDir::toNativeSeparators(real));
                throw std::runtime_error("mayusculas");
            }
            m_carpetasGuardadas.insert(mapeada, real);
        }
        m_nombres.insert(clave, guardado);
        for (const QString &c : std::as_const(carpetas))
            m_carpetas.insert(c);
        m_vistos.append(clave);
        const QString ruta = m_raiz + QLatin1Char('/') + r->relativa;
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        abre(ruta, fecha);
        return true;
    }
    void terminaArchivo() override
    {
        cierraConFecha();
        PuntoControl("recuperación: archivo en la etapa");
    }
    bool progreso(const std::string &archivo, int porcentaje) override
    {
        if (m_vivo)
            m_vivo();
        return !m_avisos.progreso || m_avisos.progreso(desdeArchivo(archivo), porcentaje);
    }

    QString codigo;
    QString rechazo;
    int omitidos = 0;   // journals left out

private:
    // A Windows archive names the company's tables "*.db" where ours has
    // databases: recognised by the same tree.
    static bool MapeaEntradaLibre(const QString &n)
    {
        return n.contains(QRegularExpression(QStringLiteral("(^|[\\\\/])empresa[0-9]{3}([\\\\/]|$)"),
                                             QRegularExpression::CaseInsensitiveOption));
    }
    QString m_raiz;
    AvisosRespaldo m_avisos;
    std::function<void()> m_vivo;
    QStringList m_vistos;
    QSet<QString> m_carpetas;
    QHash<QString, QString> m_nombres;             // a file's name in the tree, in lower case: as stored
    QHash<QString, QString> m_carpetasGuardadas;   // a folder's, in lower case: as stored
};

std::filesystem::path rutaDelSistema(const QString &ruta)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(ruta).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(ruta).toStdString());
#endif
}

// The staging folder of one restore or backup in the data folder, beside
// the company folders (so that moving a restored tree in is a rename),
// under its lock (see PrefijoEtapaRestauracion). The lock is taken before
// the folder exists and let go after it is gone; the start-up removes what
// a killed run left.
class EtapaDatos {
public:
    EtapaDatos(const QString &datos, const char *prefijo)
    {
        for (int intento = 0; intento < 16 && m_ruta.isEmpty(); ++intento) {
            const QString ruta = datos + QLatin1Char('/') + QString::fromLatin1(prefijo)
                + QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 36);
            auto cerrojo = std::make_unique<QLockFile>(ruta + QStringLiteral(".lock"));
            cerrojo->setStaleLockTime(VigenciaEtapaRestauracionMs);
            if (QFileInfo::exists(ruta))
                continue;
            m_intentada = ruta;
            if (!cerrojo->tryLock(0)) {
                // Another run holds this very name: try another; the
                // folder refusing the lock's file refuses any name.
                if (cerrojo->error() == QLockFile::LockFailedError)
                    continue;
                m_falla = cerrojo->error() == QLockFile::PermissionError ? std::make_error_code(std::errc::permission_denied)
                                                                         : std::make_error_code(std::errc::io_error);
                break;
            }
            std::error_code ec = PruebaCreaCarpetaTrabajo ? PruebaCreaCarpetaTrabajo(ruta) : std::error_code();
            if (!ec && !std::filesystem::create_directory(rutaDelSistema(ruta), ec) && !ec)
                ec = std::make_error_code(std::errc::file_exists);
            if (ec) {
                cerrojo->unlock();
                m_falla = ec;
                if (ec == std::errc::file_exists)
                    continue;
                break;
            }
            m_cerrojo = std::move(cerrojo);
            m_ruta = ruta;
            m_reloj.start();
        }
    }
    ~EtapaDatos()
    {
        if (m_ruta.isEmpty())
            return;
        db::cierraConexionesBajo(m_ruta);
        QDir(m_ruta).removeRecursively();
        m_cerrojo->unlock();
    }
    bool valida() const { return !m_ruta.isEmpty(); }
    // Why the folder could not be made: which folder, and the system's
    // reason in the clerk's words, as a sentence.
    QString falla() const
    {
        const QString carpeta = QDir::toNativeSeparators(QFileInfo(m_intentada).absolutePath());
        QString causa;
        if (m_falla == std::errc::permission_denied || m_falla == std::errc::operation_not_permitted
            || m_falla == std::errc::read_only_file_system)
            causa = QStringLiteral("la carpeta %1 es de solo lectura o no tiene permiso para escribir en ella").arg(carpeta);
        else if (m_falla == std::errc::no_space_on_device)
            causa = QStringLiteral("el disco está lleno");
        else if (m_falla == std::errc::no_such_file_or_directory || m_falla == std::errc::not_a_directory)
            causa = QStringLiteral("la carpeta %1 no existe").arg(carpeta);
        else
            causa = QStringLiteral("el sistema respondió \"%1\"").arg(QString::fromLocal8Bit(m_falla.message().c_str()));
        return QStringLiteral("No se pudo crear la carpeta de trabajo %1: ").arg(QDir::toNativeSeparators(m_intentada)) + causa
            + QLatin1Char('.');
    }
    QString ruta() const { return m_ruta; }
    QString filePath(const QString &nombre) const { return m_ruta + QLatin1Char('/') + nombre; }
    // Renews the lock's time now and then, so that other workstations see
    // this restore at work however long it takes.
    void sigueViva()
    {
        if (m_ruta.isEmpty() || m_reloj.elapsed() < VigenciaEtapaRestauracionMs / 10)
            return;
        m_reloj.restart();
        QFile f(m_ruta + QStringLiteral(".lock"));
        if (f.open(QIODevice::ReadOnly))
            f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    }

private:
    QString m_ruta;
    QString m_intentada;      // the last name tried
    std::error_code m_falla;  // why it could not be made
    std::unique_ptr<QLockFile> m_cerrojo;
    QElapsedTimer m_reloj;
};

QString carpetaDatosAbsoluta() { return QDir(estado::CarpetaDatos).absolutePath(); }

} // namespace

QString NombreEntrada(const QString &rutaBajoDatos)
{
    QString r = rutaBajoDatos;
    r.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return kRaiz + r;
}

namespace {

// One folder or file name of a stored path: any text a file system of
// either system takes, nothing that climbs or names a device.
bool parteValida(const QString &p)
{
    static const QRegularExpression prohibido(QStringLiteral("[\\x{0}-\\x{1F}\\x{7F}<>:\"|?*]"));
    // Windows takes these names, with any extension, for its devices: a
    // file so named is never written, and writing it reaches the device.
    static const QRegularExpression dispositivo(QStringLiteral("^(con|prn|aux|nul|com[0-9\\x{B9}\\x{B2}\\x{B3}]|"
                                                               "lpt[0-9\\x{B9}\\x{B2}\\x{B3}]|conin\\$|conout\\$) *(\\..*)?$"),
                                                QRegularExpression::CaseInsensitiveOption);
    return !p.isEmpty() && p.size() <= 100 && p != QLatin1String(".") && !p.contains(QLatin1String(".."))
        && !p.endsWith(QLatin1Char('.')) && !p.endsWith(QLatin1Char(' ')) && !p.contains(prohibido)
        && !dispositivo.match(p).hasMatch();
}

// The spelling the program gives the files and folders it writes in a
// company tree, for the archives of earlier versions, which kept every
// name in lower case.
QString comoLoEscribe(const QString &nombre, bool esArchivo)
{
    static const QStringList propios{
        QStringLiteral("Empresa.cfg"), QStringLiteral("Programa.cfg"), QStringLiteral("Sobregiro.cfg"),
        QStringLiteral("zona.cfg"), QStringLiteral("Semana.cfg"), QStringLiteral("Mensual.cfg"),
        QStringLiteral("Avanzadas.cfg"), QStringLiteral("PreviRed.cfg"), QStringLiteral("COT_EMPLEADOR.INI"),
        QStringLiteral("PreviRed.txt"), QStringLiteral("inp.txt"), QStringLiteral("Ccaf1.r01"),
        QStringLiteral("Ccafla.txt"), QStringLiteral("Liquidacion.txt"), QString::fromLatin1(db::NombreArchivoBase),
        QStringLiteral("FiniquitoPendiente.json"), QStringLiteral("MovimientoPendiente.json")};
    static const QStringList carpetas{QStringLiteral("Fotos")};
    for (const QString &p : esArchivo ? propios : carpetas)
        if (p.compare(nombre, Qt::CaseInsensitive) == 0)
            return p;
    // An employee's photo is named by his RUT, its check digit K in capitals.
    static const QRegularExpression foto(QStringLiteral("^([0-9]{1,8}-)k(\\.(jpg|bmp))$"));
    if (esArchivo) {
        const auto m = foto.match(nombre);
        if (m.hasMatch())
            return m.captured(1) + QLatin1Char('K') + m.captured(2);
    }
    return nombre;
}

} // namespace

std::optional<RutaEmpresa> MapeaEntrada(const QString &nombre)
{
    static const QRegularExpression empresa(QStringLiteral("^empresa([0-9]{3})$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression periodo(QStringLiteral("^periodo([0-9]{4})$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mes(QStringLiteral("^mes(0[1-9]|1[0-2])$"), QRegularExpression::CaseInsensitiveOption);
    const QStringList partes = nombre.split(QRegularExpression(QStringLiteral("[\\\\/]")));
    int i = -1;
    QString codigo;
    for (int k = 0; k < partes.size(); ++k) {
        const auto m = empresa.match(partes[k]);
        if (m.hasMatch()) {
            i = k;
            codigo = m.captured(1);
            break;
        }
    }
    if (i < 0)
        return std::nullopt;
    const QStringList resto = partes.mid(i + 1);
    if (resto.isEmpty() || resto.size() > ProfundidadMaximaEntrada)
        return std::nullopt;
    if (!std::all_of(resto.begin(), resto.end(), parteValida) || esJournal(resto.last()))
        return std::nullopt;
    // Whatever the spelling of the archive (earlier versions wrote every
    // name in lower case), the year and month folders and the files the
    // program reads get the program's: a company restored is one it reads.
    QStringList salida;
    for (int k = 0; k < resto.size(); ++k) {
        const bool esArchivo = k == resto.size() - 1;
        const auto p = periodo.match(resto[k]);
        const auto m = mes.match(resto[k]);
        if (!esArchivo && k == 0 && p.hasMatch())
            salida << QStringLiteral("Periodo") + p.captured(1);
        else if (!esArchivo && k == 1 && m.hasMatch() && salida[0].startsWith(QLatin1String("Periodo")))
            salida << QStringLiteral("Mes") + m.captured(1);
        else
            salida << comoLoEscribe(resto[k], esArchivo);
    }
    return RutaEmpresa{codigo, salida.join(QLatin1Char('/'))};
}

QString TextoArchivo(const std::string &texto) { return desdeArchivo(texto); }

int32_t FechaDos(const QDateTime &momento)
{
    if (!momento.isValid())
        return -1;
    const QDateTime l = momento.toLocalTime();
    const QDate d = l.date();
    const QTime t = l.time();
    if (d.year() < 1980 || d.year() > 2107)
        return -1;
    const uint32_t v = static_cast<uint32_t>(d.year() - 1980) << 25 | static_cast<uint32_t>(d.month()) << 21
        | static_cast<uint32_t>(d.day()) << 16 | static_cast<uint32_t>(t.hour()) << 11
        | static_cast<uint32_t>(t.minute()) << 5 | static_cast<uint32_t>(t.second() / 2);
    return static_cast<int32_t>(v);
}

QDateTime DesdeFechaDos(int32_t fecha)
{
    if (fecha == -1)
        return {};
    const uint32_t v = static_cast<uint32_t>(fecha);
    const QDate d(static_cast<int>(v >> 25) + 1980, static_cast<int>(v >> 21 & 15), static_cast<int>(v >> 16 & 31));
    const QTime t(static_cast<int>(v >> 11 & 31), static_cast<int>(v >> 5 & 63), static_cast<int>(v & 31) * 2);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::LocalTime);
}

QString TituloAutomatico(const QString &nombre, const QString &rut, const QDateTime &momento, const QString &formatoFecha)
{
    const QLocale chile(QLocale::Spanish, QLocale::Chile);
    const QString fecha = formatoFecha.trimmed().isEmpty() ? QStringLiteral("dd/MM/yyyy") : formatoFecha.trimmed();
    return nombre + QStringLiteral(" [") + rut + QStringLiteral("], ") + chile.toString(momento.date(), fecha)
        + QLatin1Char(' ') + momento.time().toString(QStringLiteral("HH:mm:ss"));
}

QString TamanoDisco(qint64 bytes, bool haciaArriba)
{
    constexpr qint64 kilo = 1024, mega = kilo * kilo;
    const qint64 b = std::max<qint64>(bytes, 0);
    const auto divide = [&](qint64 n, qint64 d) { return haciaArriba ? n / d + (n % d != 0) : n / d; };
    // Figures of the regional form the clerk reads: "1.024 KB", "17,1 MB".
    const QLocale chile(QLocale::Spanish, QLocale::Chile);
    if (b < 10 * mega)
        return chile.toString(divide(b, kilo)) + QStringLiteral(" KB");
    // Tenths of a MB without a binary fraction: a whole byte count, exactly.
    const qint64 decimos = b / mega * 10 + divide(b % mega * 10, mega);
    return chile.toString(decimos / 10) + QLatin1Char(',') + QString::number(decimos % 10) + QStringLiteral(" MB");
}

QString ParteTitulo(const QString &texto, const QString &separador, int parte)
{
    const qsizetype i = texto.indexOf(separador);
    if (parte == 1)
        return i < 0 ? texto : texto.left(i);
    return i < 0 ? QString() : texto.mid(i + separador.size());
}

QString ArchivoVolumen(const QString &archivo, int numero)
{
    if (numero <= 1)
        return archivo;
    const QFileInfo f(archivo);
    const QString base = f.suffix().isEmpty() ? archivo : archivo.left(archivo.size() - f.suffix().size() - 1);
    return base + QStringLiteral(".%1").arg(numero % 1000, 3, 10, QLatin1Char('0'));
}

namespace {

// A Windows mask as a Qt name filter: "*.*" is every name there.
QString filtroDe(const QString &mascara)
{
    return mascara == QLatin1String("*.*") ? QStringLiteral("*") : mascara;
}

void expande(const QString &carpeta, const QString &mascara, bool recursivo, const QString &excluido, QStringList &lista,
             QSet<QString> &vistos)
{
    const QDir d(carpeta);
    const QFileInfoList entradas = d.entryInfoList({filtroDe(mascara)},
                                                   QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &e : entradas) {
        if (e.isDir()) {
            if (recursivo && !e.isSymLink())
                expande(e.absoluteFilePath(), mascara, true, excluido, lista, vistos);
            continue;
        }
        const QString ruta = QDir::cleanPath(e.absoluteFilePath());
        if (ruta == excluido || vistos.contains(ruta))
            continue;
        vistos.insert(ruta);
        lista << ruta;
    }
}

} // namespace

QStringList ExpandeEntradas(const QStringList &patrones, const QString &archivoRespaldo)
{
    // "/s" as a word of its own: "/sub" in a path is a folder.
    static const QRegularExpression recursivo(QStringLiteral("\\s+/s(\\s|$)"), QRegularExpression::CaseInsensitiveOption);
    const QString excluido = archivoRespaldo.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(archivoRespaldo).absoluteFilePath());
    QStringList lista;
    QSet<QString> vistos;
    for (const QString &patron : patrones) {
        const auto m = recursivo.match(patron);
        const QString mascara = (m.hasMatch() ? patron.left(m.capturedStart()) : patron).trimmed();
        const QFileInfo info(QDir::fromNativeSeparators(mascara));
        expande(info.absolutePath(), info.fileName(), m.hasMatch(), excluido, lista, vistos);
    }
    return lista;
}

QStringList PatronesEmpresa(const QString &codigo)
{
    const QString carpeta = QDir(carpetaEmpresaDe(codigo)).absolutePath();
    return {carpeta + QStringLiteral("/*.* /s"), carpeta + QStringLiteral("/Contratos.db"),
            carpeta + QStringLiteral("/Finiqui.db"), carpeta + QStringLiteral("/Seccion.db")};
}

namespace {

const QString kAnteriorQueda = QStringLiteral("no se hizo el respaldo y el respaldo anterior quedó como estaba.");
// The same as a line of its own, after the reason.
const QString kAnteriorQuedaLinea = QStringLiteral("No se hizo el respaldo y el respaldo anterior quedó como estaba.");

// A backup refused before anything was written, in the clerk's words.
ResultadoRun rechazaRespaldo(const QString &texto, int error = ErrorLeerArchivo)
{
    ResultadoRun r;
    r.error = error;
    r.rechazado = true;
    r.motivo = texto.toStdString();
    return r;
}

// The copies a backup takes live on the data folder's disk until the
// archive is written.
QString sinEspacioParaCopias(const QString &datos, qint64 necesario)
{
    const qint64 libre = espacioLibre(datos);
    QString t = QStringLiteral("No hay espacio en el disco de los datos para las copias del respaldo: se necesitan %1 libres en %2")
                    .arg(TamanoDisco(necesario, true), QDir::toNativeSeparators(datos));
    if (libre >= 0 && libre < necesario)
        t += QStringLiteral(" y hay %1").arg(TamanoDisco(libre, false));
    return t + QStringLiteral(".\r") + kAnteriorQuedaLinea;
}

QString baseRechazada(const QString &base, const QString &falta)
{
    return QStringLiteral("La base de datos %1 %2.\r").arg(QDir::toNativeSeparators(base), falta) + kAnteriorQuedaLinea;
}

// The staging folder of the copies could not be made in the data folder.
ResultadoRun sinCarpetaDeCopias(const EtapaDatos &copias)
{
    return rechazaRespaldo(copias.falla() + QStringLiteral("\r") + kAnteriorQuedaLinea, ErrorTemporal);
}

// What a company's backup writes, its restore takes back: every file's
// name maps into the company tree (MapeaEntrada), and no two files, nor a
// file and a folder, come to one name there, which the restore would refuse
// for the whole archive (a folder copied from a system that tells
// "PreviRed.txt" from "previred.txt"). The files in words when one would
// not come back; empty when all do.
QString nombreQueNoVuelve(const QList<QFileInfo> &elegidos, const QDir &datos)
{
    const auto nativo = [](const QFileInfo &i) { return QDir::toNativeSeparators(i.absoluteFilePath()); };
    const QString cambie = QStringLiteral(": una recuperación del respaldo no podría devolver los dos. Cambie el nombre de uno "
                                          "de ellos y vuelva a respaldar.");
    QHash<QString, QString> archivos;   // the name a restore gives, in lower case: the file
    QHash<QString, QString> carpetas;   // a folder of those names, in lower case: a file in it
    QHash<QString, QString> reales;     // the same folder: its spelling on disk
    for (const QFileInfo &info : elegidos) {
        const QString relativa = datos.relativeFilePath(info.absoluteFilePath());
        const std::optional<RutaEmpresa> r = MapeaEntrada(NombreEntrada(relativa));
        if (!r)
            return QStringLiteral("El archivo %1 tiene un nombre que una recuperación del respaldo no aceptaría: cámbielo y "
                                  "vuelva a respaldar.")
                .arg(nativo(info));
        const QString clave = r->relativa.toLower();
        // "periodo2026/MES08" beside "Periodo2026/Mes08": the restore would
        // put the files of both into the one the company reads.
        const QString base = QFileInfo(relativa).path().section(QLatin1Char('/'), 0, 0);
        for (const auto &[mapeada, real] : carpetasDe(clave, guardadoBajoEmpresa(relativa))) {
            const QString enDisco = QDir::toNativeSeparators(datos.absoluteFilePath(base + QLatin1Char('/') + real));
            const QString vista = reales.value(mapeada, enDisco);
            if (vista != enDisco)
                return QStringLiteral("Las carpetas %1 y %2 tienen el mismo nombre salvo mayúsculas y minúsculas: una "
                                      "recuperación del respaldo no podría devolver las dos. Cambie el nombre de una de "
                                      "ellas y vuelva a respaldar.")
                    .arg(vista, enDisco);
            reales.insert(mapeada, enDisco);
        }
        if (archivos.contains(clave))
            return QStringLiteral("Los archivos %1 y %2 tienen el mismo nombre salvo mayúsculas y minúsculas")
                       .arg(archivos.value(clave), nativo(info))
                + cambie;
        if (carpetas.contains(clave))
            return QStringLiteral("El archivo %1 tiene el nombre de una carpeta, salvo mayúsculas y minúsculas, que tiene el "
                                  "archivo %2")
                       .arg(nativo(info), carpetas.value(clave))
                + cambie;
        for (qsizetype i = clave.indexOf(QLatin1Char('/')); i >= 0; i = clave.indexOf(QLatin1Char('/'), i + 1)) {
            const QString carpeta = clave.left(i);
            if (archivos.contains(carpeta))
                return QStringLiteral("El archivo %1 tiene el nombre de una carpeta, salvo mayúsculas y minúsculas, que tiene el "
                                      "archivo %2")
                           .arg(archivos.value(carpeta), nativo(info))
                    + cambie;
            carpetas.insert(carpeta, nativo(info));
        }
        archivos.insert(clave, nativo(info));
    }
    return {};
}

// What an archive cannot hold as the file it is, in words; empty when
// nothing: a link (to a file, or in the company tree `empresa` to a folder),
// which the archive would hold as the file it points to, perhaps from
// outside the data folder, and a restore give back as a plain file in its
// place (a folder link would leave its files out); a name with "\\", which
// in an archive separates folders, so a restore would give the file back
// under another name in another folder.
QString nombreQueNoSeGuarda(const QList<QFileInfo> &elegidos, const QDir &datos, const QString &empresa)
{
    const auto enlace = [](const archivo::Enlace &e) {
        return QStringLiteral("%1 %2 es un enlace a %3: un respaldo guarda los archivos mismos, y una recuperación no "
                              "devolvería el enlace. Reemplácelo por %4 o quítelo, y vuelva a respaldar.")
            .arg(e.carpeta ? QStringLiteral("La carpeta") : QStringLiteral("El archivo"),
                 QDir::toNativeSeparators(e.enlace), QDir::toNativeSeparators(e.destino),
                 e.carpeta ? QStringLiteral("la carpeta misma") : QStringLiteral("el archivo mismo"));
    };
    if (!empresa.isEmpty()) {
        // The company's folder itself: walking it would walk the one it names.
        if (const auto e = archivo::EnlaceEnCamino(datos.absolutePath(), empresa))
            return enlace(*e);
        QDirIterator it(empresa, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileInfo().isSymLink())
                return enlace({it.fileInfo().absoluteFilePath(), it.fileInfo().symLinkTarget(), it.fileInfo().isDir()});
        }
    }
    for (const QFileInfo &info : elegidos) {
        // By the rule every write of the data folder keeps: the file, or a
        // folder on the way to it.
        if (const auto e = archivo::EnlaceEnCamino(datos.absolutePath(), info.absoluteFilePath()))
            return enlace(*e);
        if (datos.relativeFilePath(info.absoluteFilePath()).contains(QLatin1Char('\\')))
            return QStringLiteral("El archivo %1 tiene en su nombre una barra inversa (\\), que en un respaldo separa las "
                                  "carpetas: una recuperación lo devolvería con otro nombre, en otra carpeta. Cámbielo y "
                                  "vuelva a respaldar.")
                .arg(QDir::toNativeSeparators(info.absoluteFilePath()));
    }
    return {};
}

// Writes `archivos` into `archivo`; with `codigo`, the backup of that
// company: it must hold the company's own database, and every database of
// its tree is the one of its folder, or nothing is written (the archive a
// restore would refuse, or one of nothing, never replaces the last good one).
// Every database found is either archived whole or the backup is refused,
// naming it and why: only one never written (an empty file, or one without
// tables) is left out.
ResultadoRun respaldaLista(const QStringList &archivos, const QString &archivo, const QString &titulo, NivelCompresion nivel,
                           int64_t maxSize, const AvisosRespaldo &avisos, const QString &codigo)
{
    const QDir datos(carpetaDatosAbsoluta());
    const QString destino = QFileInfo(archivo).absoluteFilePath();
    const QString empresa = codigo.isEmpty() ? QString() : QDir(carpetaEmpresaDe(codigo)).absolutePath();
    const QString baseEmpresa = empresa.isEmpty() ? QString() : QDir::cleanPath(db::archivoBase(empresa));
    QList<QFileInfo> elegidos;
    for (const QString &a : archivos) {
        const QFileInfo info(a);
        if (!info.isFile() || info.absoluteFilePath() == destino || esJournal(info.fileName()))
            continue;
        const QString relativa = datos.relativeFilePath(info.absoluteFilePath());
        if (relativa.startsWith(QLatin1String("..")) || esArchivoDeTrabajo(relativa.split(QLatin1Char('/'))))
            continue;
        elegidos << info;
    }
    const QString sinEmpresa = QStringLiteral("No se encontraron los datos de la empresa %1 en %2: otro equipo pudo haberla "
                                              "eliminado o estar recuperándola.\r")
                                   .arg(codigo, QDir::toNativeSeparators(empresa))
        + kAnteriorQuedaLinea;
    // A link is named as one first: a year folder that is a link leaves
    // its database out of the files found, which would be named as missing.
    if (const QString noSeGuarda = nombreQueNoSeGuarda(elegidos, datos, empresa); !noSeGuarda.isEmpty())
        return rechazaRespaldo(noSeGuarda + QStringLiteral("\r") + kAnteriorQuedaLinea);
    const auto esBaseEmpresa = [&](const QFileInfo &i) { return QDir::cleanPath(i.absoluteFilePath()) == baseEmpresa; };
    // A company whose Empresa.cfg is there lost its database: that one is
    // named below, with the rest the company wrote.
    if (!empresa.isEmpty() && std::none_of(elegidos.begin(), elegidos.end(), esBaseEmpresa)
        && !QFileInfo(archivoEmpresaCfg(codigo)).isFile())
        return rechazaRespaldo(sinEmpresa);
    // A database the company's own state says was written is archived whole
    // or the backup is refused naming it: one emptied or rebuilt without its
    // tables would otherwise leave the archive as if never written, and the
    // archive replace the last one that held it.
    const auto claveEnEmpresa = [&](const QFileInfo &i) {
        return empresa.isEmpty() ? QString() : QDir(empresa).relativeFilePath(i.absoluteFilePath()).toLower();
    };
    QMap<QString, BaseEscrita> escritas;
    if (!empresa.isEmpty()) {
        try {
            escritas = BasesEscritas(codigo);
        } catch (const db::ErrorBaseDatos &e) {
            return rechazaRespaldo(e.texto + QStringLiteral("\r") + kAnteriorQuedaLinea);
        }
        QSet<QString> halladas;
        for (const QFileInfo &info : std::as_const(elegidos))
            halladas.insert(claveEnEmpresa(info));
        for (auto it = escritas.cbegin(); it != escritas.cend(); ++it)
            if (!halladas.contains(it.key()))
                return rechazaRespaldo(baseRechazada(QDir(empresa).filePath(it->relativa), QStringLiteral("no existe, pero ") + it->que));
    }
    if (elegidos.isEmpty())
        return rechazaRespaldo(QStringLiteral("No se encontró ningún archivo que respaldar: ") + kAnteriorQueda);
    if (!empresa.isEmpty()) {
        const QString noVuelve = nombreQueNoVuelve(elegidos, datos);
        if (!noVuelve.isEmpty())
            return rechazaRespaldo(noVuelve + QStringLiteral("\r") + kAnteriorQuedaLinea);
    }

    // The copies must fit on the data folder's disk with room to spare for
    // the work of the other workstations meanwhile.
    qint64 necesario = ReservaDisco;
    for (const QFileInfo &info : std::as_const(elegidos))
        necesario += info.size();
    {
        const qint64 libre = espacioLibre(datos.absolutePath());
        if (libre >= 0 && libre < necesario)
            return rechazaRespaldo(sinEspacioParaCopias(datos.absolutePath(), necesario));
    }

    EtapaDatos copias(datos.absolutePath(), PrefijoEtapaRespaldo);
    if (!copias.valida())
        return sinCarpetaDeCopias(copias);
    // Why a copy could not be taken, in the clerk's words.
    const auto noSeCopio = [&](const QFileInfo &info, const db::ErrorBaseDatos &e) {
        const QString ruta = QDir::toNativeSeparators(info.absoluteFilePath());
        if (!empresa.isEmpty() && !QFileInfo(baseEmpresa).isFile())
            return rechazaRespaldo(sinEmpresa);
        if (!QFileInfo::exists(info.absoluteFilePath()))
            return rechazaRespaldo(QStringLiteral("El archivo %1 dejó de existir mientras se tomaban las copias del respaldo.\r").arg(ruta)
                                   + kAnteriorQuedaLinea);
        if (e.causa == db::ErrorBaseDatos::Causa::DiscoLleno)
            return rechazaRespaldo(sinEspacioParaCopias(datos.absolutePath(), necesario));
        if (e.causa == db::ErrorBaseDatos::Causa::Danada)
            return rechazaRespaldo(baseRechazada(info.absoluteFilePath(), QStringLiteral("está dañada")));
        if (!QFileInfo(info.absoluteFilePath()).isReadable())
            return rechazaRespaldo(QStringLiteral("No se puede leer el archivo %1: no tiene permiso para leerlo.\r").arg(ruta)
                                   + kAnteriorQuedaLinea);
        return rechazaRespaldo(QStringLiteral("No se pudo copiar el archivo %1 para el respaldo: ").arg(ruta) + e.texto
                               + QStringLiteral("\r") + kAnteriorQuedaLinea);
    };
    std::vector<ArchivoARespaldar> lista;
    int n = 0;
    for (const QFileInfo &info : std::as_const(elegidos)) {
        copias.sigueViva();
        const QString relativa = datos.relativeFilePath(info.absoluteFilePath());
        // Every file is archived from a copy taken before the header is
        // written, so that the header's total is exactly the data that
        // follows (a restore refuses more); a live database from a copy
        // taken at one moment.
        const QString fuente = copias.filePath(QString::number(++n));
        if (info.fileName() == QLatin1String(db::NombreArchivoBase)) {
            const qint64 tamano = QFileInfo(info.absoluteFilePath()).size();
            // A database never written (of a folder the company did not work
            // in) holds nothing to keep; a restore leaves the company's own
            // file in its place. The company's own is always a written one.
            const auto escrita = escritas.constFind(claveEnEmpresa(info));
            if (tamano == 0) {
                if (escrita != escritas.cend())
                    return rechazaRespaldo(baseRechazada(info.absoluteFilePath(), QStringLiteral("está vacía, pero ") + escrita->que));
                continue;
            }
            if (!tamanoDeBaseEntera(tamano))
                return rechazaRespaldo(baseRechazada(info.absoluteFilePath(), QStringLiteral("está dañada")));
            try {
                db::instantanea(info.absolutePath(), fuente);
            } catch (const db::ErrorBaseDatos &e) {
                return noSeCopio(info, e);
            }
            const std::optional<QStringList> tablas = tablasDeCopia(fuente);
            if (tablas && tablas->isEmpty()) {
                if (escrita != escritas.cend())
                    return rechazaRespaldo(baseRechazada(info.absoluteFilePath(), QStringLiteral("no tiene tablas, pero ") + escrita->que));
                continue;
            }
            const QString bajoEmpresa = empresa.isEmpty() ? QString() : QDir(empresa).relativeFilePath(info.absoluteFilePath());
            if (!bajoEmpresa.isEmpty() && !bajoEmpresa.startsWith(QLatin1String(".."))) {
                const QString falta = faltaDeBase(tablas, bajoEmpresa);
                if (!falta.isEmpty())
                    return rechazaRespaldo(baseRechazada(info.absoluteFilePath(), falta));
            }
        } else {
            try {
                archivo::CopiaArchivo(info.absoluteFilePath(), fuente);
            } catch (const archivo::ErrorEscritura &e) {
                return noSeCopio(info, e);
            }
        }
        ArchivoARespaldar x;
        try {
            x.nombre = linea_fija::Windows1252(NombreEntrada(relativa)).toStdString();
        } catch (const linea_fija::ErrorLinea &) {
            return rechazaRespaldo(QStringLiteral("El nombre del archivo %1 tiene caracteres que el respaldo no puede guardar: "
                                                  "cámbielo y vuelva a respaldar.\r")
                                       .arg(QDir::toNativeSeparators(info.absoluteFilePath()))
                                   + kAnteriorQuedaLinea);
        }
        x.fecha = FechaDos(info.lastModified());
        x.tamano = QFileInfo(fuente).size();
        x.abre = [fuente] { return std::make_unique<FuenteArchivo>(fuente); };
        lista.push_back(std::move(x));
        PuntoControl("respaldo: copia tomada");
    }
    // A company deleted (or set aside by a restore) while its copies were
    // taken is not backed up as it was a moment ago.
    if (!empresa.isEmpty() && !QFileInfo(baseEmpresa).isFile())
        return rechazaRespaldo(sinEmpresa);
    // Nor one another run may have changed under copies it took without
    // the company's lock (removed by hand meanwhile).
    if (!empresa.isEmpty()) {
        try {
            CerrojoEmpresa::CompruebaTenencia(codigo);
        } catch (const db::ErrorBaseDatos &e) {
            return rechazaRespaldo(e.texto + QStringLiteral("\r") + kAnteriorQuedaLinea);
        }
    }
    // The archive's folder ("Respaldo" under the one chosen) is made only
    // now that nothing refuses the backup.
    const QString carpetaArchivo = QFileInfo(archivo).absolutePath();
    if (!QDir().mkpath(carpetaArchivo))
        return rechazaRespaldo(QStringLiteral("No se pudo crear la carpeta %1: la unidad no está disponible, o no tiene permiso "
                                              "para escribir en ella.\r")
                                   .arg(QDir::toNativeSeparators(carpetaArchivo))
                               + kAnteriorQuedaLinea,
                               ErrorEscribir);
    OpcionesRespaldo op;
    op.titulo = enArchivo(titulo);
    op.nivel = nivel;
    op.maxSize = maxSize;
    op.progreso = [&](const std::string &f, int p) {
        copias.sigueViva();
        return !avisos.progreso || avisos.progreso(desdeArchivo(f), p);
    };
    return escribeRespaldo(lista, archivo, op, avisos.pideVolumen);
}

} // namespace

ResultadoRun RespaldaArchivos(const QStringList &archivos, const QString &archivo, const QString &titulo,
                              NivelCompresion nivel, int64_t maxSize, const AvisosRespaldo &avisos)
{
    return respaldaLista(archivos, archivo, titulo, nivel, maxSize, avisos, {});
}

ResultadoRun RespaldaEmpresa(const QString &codigo, const QString &archivo, const QString &titulo,
                             NivelCompresion nivel, int64_t maxSize, const AvisosRespaldo &avisos)
{
    static const QRegularExpression codigoValido(QStringLiteral("^[0-9]{3}$"));
    if (!codigoValido.match(codigo).hasMatch())
        return rechazaRespaldo(QStringLiteral("No hay una empresa activa válida: ") + kAnteriorQueda);
    // The copies are of one moment of the company: no closing, restore or
    // reopening changes it between the first copy and the last.
    // Nor is a save of rows and files beside them, or a write in steps,
    // half in the archive: none runs meanwhile, and what a stopped one left
    // is finished before the first copy.
    std::optional<CerrojoEmpresa> cerrojo;
    try {
        cerrojo.emplace(codigo, TrabajoEmpresa::Respaldo);
        pendientes::CompletaEmpresa(codigo);
    } catch (const db::ErrorBaseDatos &e) {
        return rechazaRespaldo(e.texto + QStringLiteral("\r") + kAnteriorQuedaLinea);
    }
    return respaldaLista(ExpandeEntradas(PatronesEmpresa(codigo), archivo), archivo, titulo, nivel, maxSize, avisos, codigo);
}

ResultadoLectura InformacionArchivo(const QString &archivo)
{
    EntradaArchivos e(archivo, {});
    if (!e.abierto()) {
        ResultadoLectura r;
        r.error = ErrorAbrirArchivo;
        return r;
    }
    return LeeInformacion(e);
}

std::function<bool(const QString &, const QString &)> PruebaMueveCarpeta;
std::function<qint64(const QString &)> PruebaEspacioLibre;
std::function<std::error_code(const QString &)> PruebaCreaCarpetaTrabajo;

namespace {

bool mueveCarpeta(const QString &desde, const QString &hacia)
{
    if (PruebaMueveCarpeta && !PruebaMueveCarpeta(desde, hacia))
        return false;
    return QDir().rename(desde, hacia);
}

// The first folder of the company tree that this workstation cannot write
// in, empty when none: the swap must be able to take the old tree away
// whole, or not start.
QString carpetaSinPermiso(const QString &empresa)
{
    if (!QFileInfo(empresa).isDir())
        return {};
    if (!QFileInfo(empresa).isWritable())
        return empresa;
    QDirIterator it(empresa, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString c = it.next();
        if (!it.fileInfo().isSymLink() && !it.fileInfo().isWritable())
            return c;
    }
    return {};
}

// The entry of `carpeta` named `nombre` without regard to case (the archive
// keeps names in lower case), or `nombre` itself when there is none.
QString nombreEnCarpeta(const QString &carpeta, const QString &nombre)
{
    const QStringList hay = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (hay.contains(nombre))
        return nombre;
    for (const QString &h : hay)
        if (h.compare(nombre, Qt::CaseInsensitive) == 0)
            return h;
    return nombre;
}

// The working month an Empresa.cfg records, when it records a sound one.
std::optional<std::pair<int, int>> periodoDeContenido(const ini::ContenidoIni &f)
{
    bool okAno = false, okMes = false;
    const int ano = f.valor(QStringLiteral("Periodo"), QStringLiteral("Anual"), {}).trimmed().toInt(&okAno);
    const int mes = f.valor(QStringLiteral("Periodo"), QStringLiteral("Mensual"), {}).trimmed().toInt(&okMes);
    if (!okAno || !okMes || ano < 1900 || ano > 2100 || mes < 1 || mes > 12)
        return std::nullopt;
    return std::make_pair(ano, mes);
}

std::optional<std::pair<int, int>> periodoDeCfg(const QString &cfg)
{
    if (!QFileInfo(cfg).isFile())
        return std::nullopt;
    return periodoDeContenido(ini::ArchivoIni(cfg).lee());
}

// Reads the company's Empresa.cfg out of an archive into memory, and stops
// the reading there.
class ReceptorCfg : public ReceptorRestauracion {
public:
    bool empiezaArchivo(const std::string &nombre, int32_t) override
    {
        const std::optional<RutaEmpresa> r = MapeaEntrada(desdeArchivo(nombre));
        m_dentro = !listo && r && r->relativa.compare(QLatin1String("Empresa.cfg"), Qt::CaseInsensitive) == 0;
        return m_dentro;
    }
    void datos(const uint8_t *b, size_t n) override
    {
        // An Empresa.cfg is a few lines: more is not one.
        if (bytes.size() + static_cast<qsizetype>(n) > 1024 * 1024)
            throw std::runtime_error("grande");
        bytes.append(reinterpret_cast<const char *>(b), static_cast<qsizetype>(n));
    }
    void terminaArchivo() override { listo = m_dentro; }
    bool progreso(const std::string &, int) override { return !listo; }
    QByteArray bytes;
    bool listo = false;

private:
    bool m_dentro = false;
};

const QString kEmpresaQueda = QStringLiteral("No se recuperó nada: la empresa quedó como estaba.");

// The live tree, set aside by a restore that then stopped, back in its
// place; in words for the clerk: nothing was restored, and where the company
// is when it could not be moved back (the next start puts it back whole).
QString vuelveALugar(const QString &aparte, const QString &vivo, const QString &codigo, const QStringList &grabaciones)
{
    // The journals this restore took along go back first, and only they:
    // they are the company's. Then its list, which names them.
    DevuelveGrabacionesApartadas(aparte, codigo, grabaciones);
    QFile::remove(QDir(aparte).filePath(QString::fromLatin1(ArchivoApartarRestauracion)));
    if (mueveCarpeta(aparte, vivo))
        return kEmpresaQueda;
    return QStringLiteral("No se recuperó nada, pero la carpeta de la empresa no se pudo devolver a su lugar ahora: quedó "
                          "entera en la carpeta %1, y la próxima vez que se inicie el programa volverá a %2, como estaba. "
                          "Hasta entonces la empresa no puede usarse.")
        .arg(QDir::toNativeSeparators(aparte), QDir::toNativeSeparators(vivo));
}

// What the archive staged in `arbol` lacks of a whole company, in words
// ("El respaldo no trae toda la empresa: ..."); empty when it holds one. A
// restore gives back exactly the archive, so it must bring the company's
// Empresa.cfg and every database that Empresa.cfg says the company wrote,
// with tables (`vacias`: those it brought empty, taken out of the staged
// tree): the company's, and those of its working year and month, of every
// month it closed and of the month each closing carried it into. Archives
// of earlier versions lack the months after their working month (and the
// years after its year): those the company then makes anew.
QString faltaEnArchivo(const QString &arbol, const QSet<QString> &vacias)
{
    const QString inicio = QStringLiteral("El respaldo no trae toda la empresa: ");
    const QString cfg = arbol + QLatin1Char('/') + nombreEnCarpeta(arbol, QStringLiteral("Empresa.cfg"));
    if (!QFileInfo(cfg).isFile())
        return inicio + QStringLiteral("le falta el archivo Empresa.cfg, que dice el mes en que trabaja la empresa.");
    const auto periodo = periodoDeCfg(cfg);
    if (!periodo)
        return inicio + QStringLiteral("su archivo Empresa.cfg no dice un mes de trabajo válido.");
    static const QRegularExpression forma(QStringLiteral("^Periodo([0-9]{4})/(Mes([0-9]{2})/)?"), QRegularExpression::CaseInsensitiveOption);
    const QMap<QString, BaseEscrita> escritas = BasesEscritasSegun(cfg);
    for (auto it = escritas.cbegin(); it != escritas.cend(); ++it) {
        const QRegularExpressionMatch m = forma.match(it->relativa);
        if (m.hasMatch()) {
            const int ano = m.captured(1).toInt();
            const bool deMes = m.capturedLength(3) > 0;
            const bool posterior = ano > periodo->first
                || (deMes && ano == periodo->first && m.captured(3).toInt() > periodo->second);
            if (posterior)
                continue;
        }
        QString ruta = arbol;
        for (const QString &p : it->relativa.split(QLatin1Char('/')))
            ruta += QLatin1Char('/') + nombreEnCarpeta(ruta, p);
        if (QFileInfo(ruta).isFile())
            continue;
        return inicio + QStringLiteral("la base de datos %1 %2, pero %3.")
                            .arg(QDir::toNativeSeparators(it->relativa),
                                 vacias.contains(it.key()) ? QStringLiteral("está vacía en el respaldo")
                                                           : QStringLiteral("no está en el respaldo"),
                                 it->que);
    }
    return {};
}

// The replaced tree of an earlier restore still waits beside the company
// for the rename that sets it aside: a restore now would have nowhere to
// put the present one. Which folder waits and where it goes, in words.
QString apartadoEnEspera(const QString &aparte)
{
    const QString hacia = CarpetaApartadaAnotada(aparte);
    return QStringLiteral("La carpeta %1, que dejó una recuperación anterior, todavía no se pudo apartar")
               .arg(QDir::toNativeSeparators(QDir(aparte).absolutePath()))
        + (hacia.isEmpty() ? QString()
                           : QStringLiteral(" en la carpeta %1")
                                 .arg(QDir::toNativeSeparators(QDir(estado::CarpetaDatos).absoluteFilePath(hacia))))
        + QStringLiteral(": es de solo lectura, no tiene permiso para escribir en ella o está en uso. Se apartará, sin "
                         "borrarse, la próxima vez que se inicie el programa.\r")
        + kEmpresaQueda;
}
const QString kTablasQuedan = QStringLiteral("No se recuperó nada: las tablas de AFP e Isapres quedaron como estaban.");

// Brings every database of the staged company `arbol` to the current
// structure, as the start brings an older tree (actualiza_tablas.h): each
// in one transaction, the version recorded. Only a database whose tables
// lack a column of this version is touched, so an archive of this version
// comes back byte for byte. Returns how many were brought up to date.
int actualizaTablasDeEtapa(const QString &arbol, const std::function<void()> &sigueViva)
{
    static const QRegularExpression anio(QStringLiteral("^Periodo[0-9]{4}$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mes(QStringLiteral("^Periodo[0-9]{4}/Mes(0[1-9]|1[0-2])$"), QRegularExpression::CaseInsensitiveOption);
    QStringList carpetas;
    for (QDirIterator it(arbol, {QString::fromLatin1(db::NombreArchivoBase)}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        carpetas << QFileInfo(it.next()).absolutePath();
    carpetas.sort();
    int hechas = 0;
    for (const QString &carpeta : std::as_const(carpetas)) {
        sigueViva();
        const QString relativa = QDir(arbol).relativeFilePath(carpeta);
        // The staged databases were proved to be those of their folders.
        const actualiza::Nivel nivel = relativa == QLatin1String(".") ? actualiza::Nivel::Empresa
            : anio.match(relativa).hasMatch()                         ? actualiza::Nivel::Periodo
                                                                      : actualiza::Nivel::Mes;
        if (nivel == actualiza::Nivel::Mes && !mes.match(relativa).hasMatch())
            continue;
        if (actualiza::VersionCarpeta(carpeta) >= actualiza::VersionEsquema || actualiza::CambiosEnTablas(carpeta, nivel).isEmpty())
            continue;
        actualiza::ActualizaCarpeta(carpeta, nivel);
        ++hechas;
        PuntoControl("recuperación: tablas del respaldo actualizadas");
    }
    db::cierraConexionesBajo(arbol);
    return hechas;
}

QString archivoNoSeAbre(const QString &archivo, const QString &queQueda = kEmpresaQueda)
{
    return QStringLiteral("No se pudo abrir el respaldo %1: no existe o no tiene permiso para leerlo.\r")
               .arg(QDir::toNativeSeparators(QFileInfo(archivo).absoluteFilePath()))
        + queQueda;
}

// An archive that could not be read to its end: which archive, where it
// broke, and that nothing was changed.
QString archivoDanado(const QString &archivo, const ResultadoLectura &l, const QString &queQueda = kEmpresaQueda)
{
    QString t = QStringLiteral("El respaldo %1 está dañado o incompleto: ")
                    .arg(QDir::toNativeSeparators(QFileInfo(archivo).absoluteFilePath()))
        + (l.cortado ? QStringLiteral("termina antes de tiempo") : QStringLiteral("sus datos no se pueden leer"));
    if (!l.entrada.empty()) {
        const QString nombre = desdeArchivo(l.entrada);
        const std::optional<RutaEmpresa> ruta = MapeaEntrada(nombre);
        t += QStringLiteral(", en el archivo ") + QDir::toNativeSeparators(ruta ? ruta->relativa : nombre);
    }
    t += QStringLiteral(".\r");
    if (!l.motivo.empty())
        t += QString::fromStdString(l.motivo) + QStringLiteral("\r");
    return t + queQueda;
}

} // namespace

std::optional<std::pair<int, int>> PeriodoDeRespaldo(const QString &archivo, const AvisosRespaldo &avisos)
{
    EntradaArchivos entrada(archivo, avisos.pideVolumen);
    if (!entrada.abierto())
        return std::nullopt;
    ReceptorCfg receptor;
    Restaura(entrada, receptor);
    if (!receptor.listo)
        return std::nullopt;
    return periodoDeContenido(ini::ContenidoIni::desdeTexto(QString::fromLatin1(receptor.bytes)));
}

ResultadoRestauracion RestauraEmpresa(const QString &archivo, const QString &destino, const AvisosRespaldo &avisos,
                                      const QString &apartadoPropuesto)
{
    ResultadoRestauracion r;
    static const QRegularExpression codigoValido(QStringLiteral("^[0-9]{3}$"));
    if (!codigoValido.match(destino).hasMatch()) {
        r.mensaje = QStringLiteral("No hay una empresa activa válida.");
        return r;
    }
    const QString vivo = QDir(carpetaEmpresaDe(destino)).absolutePath();
    const QString aparte = QDir(CarpetaApartadaRestauracion(destino)).absolutePath();
    // From here to the swap no closing, reopening, deletion or backup of the
    // company runs (cerrojo_empresa.h); a deletion that ran first is not
    // undone by bringing its tree back without its row.
    std::optional<CerrojoEmpresa> cerrojo;
    try {
        cerrojo.emplace(destino, TrabajoEmpresa::Recuperacion);
        // By its row and its Empresa.cfg, not by its folder: a save refused
        // after the deletion may have made folders at the company's place
        // again, and they hold neither.
        if (!QFileInfo::exists(archivoEmpresaCfg(destino)) && db::existeTabla(estado::CarpetaDatos, QStringLiteral("empresas"))
            && !LeeEmpresa(destino)) {
            r.mensaje = QStringLiteral("La empresa %1 ya no existe: otro equipo pudo haberla eliminado.\r"
                                       "No se recuperó nada.").arg(destino);
            return r;
        }
        // The tree an earlier restore replaced may still wait for its
        // rename: tried once more, and named when it still waits.
        if (QFileInfo::exists(aparte))
            CompletaCambiosEmpresas();
        // A save of rows and settings files cut short is finished where it
        // can be: its journal lies in the data folder and names files beside
        // the company's. What the replaced company left unfinished and
        // cannot be finished now (its data damaged, which is why a clerk
        // restores) never blocks the restore: it goes aside with the
        // company, untouched (its lists inside its tree, its journals with
        // it, below), and is never played over the restored company.
        try {
            CompletaGrabacionesDeEmpresa(destino);
        } catch (const db::ErrorBaseDatos &) {
        }
    } catch (const db::ErrorBaseDatos &e) {
        r.mensaje = e.texto + QStringLiteral("\rNo se recuperó nada: la empresa quedó como estaba.");
        return r;
    }
    if (QFileInfo::exists(aparte)) {
        r.mensaje = apartadoEnEspera(aparte);
        return r;
    }
    const QString sinPermiso = carpetaSinPermiso(vivo);
    if (!sinPermiso.isEmpty()) {
        r.mensaje = QStringLiteral("La carpeta %1 es de solo lectura o no tiene permiso para escribir en ella:\r"
                                   "no se recuperó nada y la empresa quedó como estaba.")
                        .arg(QDir::toNativeSeparators(sinPermiso));
        return r;
    }
    EntradaArchivos entrada(archivo, avisos.pideVolumen);
    if (!entrada.abierto()) {
        r.error = ErrorAbrirArchivo;
        r.mensaje = archivoNoSeAbre(archivo);
        return r;
    }
    EtapaDatos etapa(carpetaDatosAbsoluta(), PrefijoEtapaRestauracion);
    if (!etapa.valida()) {
        r.mensaje = QStringLiteral("El respaldo no ha sido recuperado, intentelo de nuevo...\r") + etapa.falla() + QStringLiteral("\r")
            + kEmpresaQueda;
        return r;
    }
    PuntoControl("recuperación: etapa creada");
    const QString arbol = etapa.filePath(QString::fromLatin1(EtapaArbolEmpresa));
    const auto sigueViva = [&etapa] { etapa.sigueViva(); };
    ReceptorEmpresa receptor(arbol, avisos, sigueViva);
    const ResultadoLectura l = Restaura(entrada, receptor);
    r.codigoArchivo = receptor.codigo;
    r.archivos = l.archivos;
    const QString nadaRecuperado = QStringLiteral("No se recuperó nada: la empresa quedó como estaba.\r");
    if (!receptor.rechazo.isEmpty()) {
        r.mensaje = receptor.rechazo + QStringLiteral("\r") + kEmpresaQueda;
        return r;
    }
    if (!receptor.fallo.isEmpty()) {
        r.mensaje = nadaRecuperado + receptor.fallo;
        return r;
    }
    if (l.detenido) {
        r.cancelado = true;
        return r;
    }
    if (l.error) {
        r.error = l.error;
        r.mensaje = archivoDanado(archivo, l);
        return r;
    }
    if (l.archivos == 0 || l.archivos + receptor.omitidos != l.cabecera.cantidad) {
        r.mensaje = QStringLiteral("El respaldo %1 está incompleto: ").arg(QDir::toNativeSeparators(QFileInfo(archivo).absoluteFilePath()))
            + (l.archivos == 0 ? QStringLiteral("no trae ningún archivo.")
                               : QStringLiteral("trae %1 de los %2 archivos que declara.")
                                     .arg(l.archivos + receptor.omitidos)
                                     .arg(l.cabecera.cantidad))
            + QStringLiteral("\r") + kEmpresaQueda;
        return r;
    }
    // Every database the archive brought is proved the database of its
    // folder before anything of the company is touched: a cut one or one of
    // another folder would replace the year's or the month's whole tables.
    // One never written (earlier versions archived the empty file of a
    // folder only opened) is left out, as a backup leaves it out now.
    QStringList bases;
    for (QDirIterator it(arbol, {QString::fromLatin1(db::NombreArchivoBase)}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        bases << it.next();
    QSet<QString> vacias;
    for (const QString &base : std::as_const(bases)) {
        etapa.sigueViva();
        const QString relativa = QDir(arbol).relativeFilePath(base);
        const std::optional<QStringList> tablas = tablasDeCopia(base);
        if (tablas && tablas->isEmpty() && !esLaBaseDeLaEmpresa(relativa)) {
            if (!QFile::remove(base)) {
                r.mensaje = nadaRecuperado + QStringLiteral("No se pudo preparar la base de datos %1 del respaldo.")
                                                 .arg(QDir::toNativeSeparators(relativa));
                return r;
            }
            vacias.insert(relativa.toLower());
            continue;
        }
        const QString falta = faltaDeBase(tablas, relativa);
        if (!falta.isEmpty()) {
            r.mensaje = QStringLiteral("El respaldo contiene una base de datos que %1:\r%2\r"
                                       "No se recuperó nada: la empresa quedó como estaba.")
                            .arg(falta, QDir::toNativeSeparators(relativa));
            return r;
        }
    }
    // The company after the restore is the archive and nothing else: an
    // archive that is not a whole company is refused before anything is
    // replaced.
    try {
        const QString incompleto = faltaEnArchivo(arbol, vacias);
        if (!incompleto.isEmpty()) {
            r.mensaje = incompleto + QStringLiteral("\r") + kEmpresaQueda;
            return r;
        }
    } catch (const db::ErrorBaseDatos &e) {
        r.mensaje = nadaRecuperado + e.texto;
        return r;
    }

    // What the archive brings unfinished is checked as its owner checks it
    // before use: one this program could not have written for this company
    // would be followed by the restored company's first reader (a count of
    // steps or a year of its own), so the archive is refused while nothing
    // has changed.
    if (const QStringList listas = pendientes::RevisaListas(arbol); !listas.isEmpty()) {
        r.mensaje = QStringLiteral("El respaldo trae una lista de pasos por completar que este programa no pudo haber escrito "
                                   "para esa empresa: %1.\r")
                        .arg(listas.join(QStringLiteral("; ")))
            + kEmpresaQueda;
        return r;
    }

    // An archive a later version wrote (its tables at a structure this
    // version does not know, or the mark of a later program) would be
    // worked on by rules older than its own, or "brought up to date" over
    // what it records: it is refused while nothing has changed.
    try {
        QStringList carpetas;
        for (QDirIterator it(arbol, {QString::fromLatin1(db::NombreArchivoBase)}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            carpetas << QFileInfo(it.next()).absolutePath();
        carpetas.sort();
        for (const QString &carpeta : std::as_const(carpetas)) {
            sigueViva();
            if (const QString porque = actualiza::VersionDeBaseRechazada(carpeta); !porque.isEmpty()) {
                db::cierraConexionesBajo(arbol);
                const QString relativa = QDir(arbol).relativeFilePath(db::archivoBase(carpeta));
                r.mensaje = QStringLiteral("El respaldo no se puede recuperar con esta versión del programa (%1): la base de "
                                           "datos %2 del respaldo %3. Puede haberlo hecho una versión posterior: instale en "
                                           "este equipo la versión más reciente del programa, la misma que usan los demás "
                                           "equipos, y recupérelo con ella.\r")
                                .arg(QString::number(actualiza::VersionPrograma), QDir::toNativeSeparators(relativa), porque)
                    + kEmpresaQueda;
                return r;
            }
        }
        db::cierraConexionesBajo(arbol);
    } catch (const db::ErrorBaseDatos &e) {
        db::cierraConexionesBajo(arbol);
        r.mensaje = nadaRecuperado + e.texto;
        return r;
    }

    // An archive of an earlier version brings tables without the columns
    // this version reads and writes: they are brought to today's structure
    // here, in the staging folder, so that a run stopped meanwhile leaves
    // the company as it was and the company put in place is one every
    // screen can use.
    int actualizadas = 0;
    QString reingresos;
    try {
        const bool empresaAnterior = actualiza::VersionCarpeta(arbol) < actualiza::VersionEsquema;
        actualizadas = actualizaTablasDeEtapa(arbol, sigueViva);
        // Named with the update that records the company's version, as the
        // start names them: once.
        if (empresaAnterior && actualiza::VersionCarpeta(arbol) >= actualiza::VersionEsquema)
            reingresos = finiquitos::AvisoReingresosGuardados(finiquitos::LineasReingresosGuardados(estado::CarpetaDatos, arbol));
        db::cierraConexionesBajo(arbol);
    } catch (const db::ErrorBaseDatos &e) {
        db::cierraConexionesBajo(arbol);
        r.mensaje = nadaRecuperado + QStringLiteral("Las tablas del respaldo no se pudieron actualizar a esta versión del "
                                                    "programa: ")
            + e.texto;
        return r;
    }

    PuntoControl("recuperación: etapa revisada");

    // The swap runs under the data folder's write lock, as company creation
    // and deletion do. The live tree is moved aside under a name the
    // start-up knows and the name of the folder it is kept in is written in
    // it; the restored tree moves in; the replaced tree moves whole into the
    // folder kept beside the company. A restore cut short before the
    // restored tree is in place gets the old tree back at the next start;
    // one cut short after it keeps the restored tree, and the start sets
    // the old one aside as listed. Nothing of it is deleted.
    QString apartado;
    QStringList grabacionesApartadas;
    bool apartadoPendiente = false;
    try {
        CerrojoEmpresa::CompruebaTenencia(destino);
    } catch (const db::ErrorBaseDatos &e) {
        r.mensaje = e.texto + QStringLiteral("\rNo se recuperó nada: la empresa quedó como estaba.");
        return r;
    }
    try {
        CompletaCambiosEmpresas();
        if (QFileInfo::exists(aparte)) {
            r.mensaje = apartadoEnEspera(aparte);
            return r;
        }
        db::cierraConexionesBajo(vivo);
        db::Transaccion bloqueo(estado::CarpetaDatos);
        const bool habia = QDir(vivo).exists();
        if (habia && !mueveCarpeta(vivo, aparte)) {
            r.mensaje = QStringLiteral("No se pudo apartar la carpeta %1: es de solo lectura, no tiene permiso "
                                       "para escribir en ella o está en uso.\r")
                            .arg(QDir::toNativeSeparators(vivo))
                + kEmpresaQueda;
            return r;
        }
        PuntoControl("recuperación: empresa apartada");
        const QString lista = QDir(aparte).filePath(QString::fromLatin1(ArchivoApartarRestauracion));
        if (habia) {
            // The name proposed when the clerk confirmed, while no other
            // folder holds it.
            static const QRegularExpression propuestoValido(QStringLiteral("^Empresa[0-9]{3}\\.apartado-[0-9]{8}-[0-9]{6}(-[0-9]+)?$"));
            apartado = propuestoValido.match(apartadoPropuesto).hasMatch()
                    && apartadoPropuesto.startsWith(QStringLiteral("Empresa") + destino + QLatin1Char('.'))
                    && !QFileInfo::exists(QDir(estado::CarpetaDatos).filePath(apartadoPropuesto))
                ? apartadoPropuesto
                : NombreCarpetaApartada(destino, QDateTime::currentDateTime());
            try {
                archivo::EscribeArchivo(lista, apartado.toUtf8() + '\n');
            } catch (const archivo::ErrorEscritura &e) {
                r.mensaje = e.texto + QStringLiteral("\r") + vuelveALugar(aparte, vivo, destino, {});
                return r;
            }
            PuntoControl("recuperación: carpeta apartada anotada");
            // The journals of its saves left unfinished go with it, before
            // the restored tree is in place: none is ever played over it.
            // The list names them first: an undo after a stop gives back
            // those, and nothing else the tree may hold.
            try {
                ApartaGrabacionesDeEmpresa(destino, aparte, [&](const QStringList &nombres) {
                    archivo::EscribeArchivo(lista, (apartado + QLatin1Char('\n') + nombres.join(QLatin1Char('\n'))
                                                    + QLatin1Char('\n')).toUtf8());
                    grabacionesApartadas = nombres;
                });
            } catch (const db::ErrorBaseDatos &e) {
                r.mensaje = e.texto + QStringLiteral("\r") + vuelveALugar(aparte, vivo, destino, grabacionesApartadas);
                return r;
            }
        }
        if (!mueveCarpeta(arbol, vivo)) {
            const QString noPuesta = QStringLiteral("No se pudo poner en su lugar la empresa recuperada: ");
            if (habia) {
                r.mensaje = noPuesta + vuelveALugar(aparte, vivo, destino, grabacionesApartadas);
            } else {
                r.mensaje = noPuesta + QStringLiteral("la empresa quedó como estaba.");
            }
            return r;
        }
        PuntoControl("recuperación: empresa en su lugar");
        // The restored company stays whatever follows: a replaced tree that
        // cannot be moved now waits beside it, whole, for the next start.
        if (habia && !ApartaAnterior(aparte, mueveCarpeta))
            apartadoPendiente = true;
        bloqueo.confirma();
    } catch (const db::ErrorBaseDatos &e) {
        r.mensaje = QStringLiteral("La carpeta de la empresa está en uso: no se recuperó nada.\r") + e.texto;
        return r;
    }
    // A return left pending belongs to the state just replaced; a stop
    // before this line leaves a mark the start finds not to match.
    QFile::remove(ArchivoVueltaPendiente(destino));
    // So does this run's own way back from a month it reopened: what it
    // remembered was of the company just replaced.
    ReaperturaTrasReemplazo(destino);
    // An archive taken while a write in steps was under way (by an earlier
    // version, which took none of the company's lock) brings its list: the
    // restored company is finished before anything reads it, still holding
    // it. What cannot be finished now is finished by the next reader or start.
    QString sinTerminar;
    try {
        pendientes::CompletaEmpresa(destino);
    } catch (const db::ErrorBaseDatos &e) {
        // Its words say what it holds off and when it is tried again.
        sinTerminar = QStringLiteral("Un cambio que el respaldo traía a medias no se pudo completar todavía: ") + e.texto;
    }
    PuntoControl("recuperación: terminada");
    r.ok = true;
    if (!apartado.isEmpty()) {
        r.apartado = QDir(estado::CarpetaDatos).absoluteFilePath(apartado);
        r.mensaje = apartadoPendiente
            ? QStringLiteral("Los datos que tenía la empresa antes de recuperar el respaldo no se pudieron apartar todavía: "
                             "quedaron en la carpeta %1 y se apartarán, sin borrarse, en la carpeta %2 la próxima vez "
                             "que se inicie el programa.")
                  .arg(QDir::toNativeSeparators(aparte), QDir::toNativeSeparators(r.apartado))
            : QStringLiteral("Los datos que tenía la empresa antes de recuperar el respaldo no se borraron: quedaron "
                             "apartados en la carpeta %1.")
                  .arg(QDir::toNativeSeparators(r.apartado));
    }
    if (actualizadas > 0)
        r.mensaje += (r.mensaje.isEmpty() ? QString() : QStringLiteral("\r"))
            + QStringLiteral("El respaldo era de una versión anterior del programa: sus tablas se actualizaron a esta versión.");
    if (!reingresos.isEmpty())
        r.mensaje += (r.mensaje.isEmpty() ? QString() : QStringLiteral("\r")) + reingresos;
    if (!sinTerminar.isEmpty())
        r.mensaje += (r.mensaje.isEmpty() ? QString() : QStringLiteral("\r")) + sinTerminar;
    return r;
}

namespace {

// Writes an archive's files below a folder, as the component's options say.
class ReceptorCarpeta : public ReceptorADisco {
public:
    ReceptorCarpeta(const QString &carpeta, const OpcionesRestauracion &op, const AvisosRespaldo &avisos, ResultadoCarpeta &r)
        : m_carpeta(QDir(carpeta).absolutePath()), m_op(op), m_avisos(avisos), m_r(r)
    {
    }
    bool empiezaArchivo(const std::string &nombre, int32_t fecha) override
    {
        const QString n = desdeArchivo(nombre);
        QStringList partes = n.split(QRegularExpression(QStringLiteral("[\\\\/]")));
        // The drive ("c:") of a stored full path is dropped; no other part may name one.
        static const QRegularExpression unidad(QStringLiteral("^[A-Za-z]:$"));
        if (!partes.isEmpty() && unidad.match(partes.first()).hasMatch())
            partes.removeFirst();
        if (!m_op.rutaCompleta && !partes.isEmpty())
            partes = QStringList{partes.last()};
        if (partes.isEmpty() || !std::all_of(partes.begin(), partes.end(), parteValida)) {
            m_r.rechazados << n;
            return false;
        }
        QString destino = m_carpeta + QLatin1Char('/') + partes.join(QLatin1Char('/'));
        const QFileInfo actual(destino);
        bool restaurar = DebeRestaurar(m_op.modo, actual.exists(), actual.exists() ? FechaDos(actual.lastModified()) : -1, fecha);
        if (m_op.alRestaurar)
            m_op.alRestaurar(destino, fecha, restaurar);
        if (!restaurar)
            return false;
        destino = QDir::cleanPath(QFileInfo(destino).absoluteFilePath());
        if (!destino.startsWith(m_carpeta + QLatin1Char('/'))) {
            m_r.rechazados << n;
            return false;
        }
        if (!QDir().mkpath(QFileInfo(destino).absolutePath()))
            throw std::runtime_error("no se crea la carpeta");
        abre(destino, fecha);
        return true;
    }
    void terminaArchivo() override { m_r.restaurados << cierraConFecha(); }
    bool progreso(const std::string &archivo, int porcentaje) override
    {
        return !m_avisos.progreso || m_avisos.progreso(desdeArchivo(archivo), porcentaje);
    }

private:
    QString m_carpeta;
    const OpcionesRestauracion &m_op;
    const AvisosRespaldo &m_avisos;
    ResultadoCarpeta &m_r;
};

} // namespace

ResultadoCarpeta RestauraEnCarpeta(const QString &archivo, const QString &carpeta, const OpcionesRestauracion &opciones,
                                   const AvisosRespaldo &avisos)
{
    ResultadoCarpeta r;
    EntradaArchivos entrada(archivo, avisos.pideVolumen);
    if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir() || !entrada.abierto()) {
        r.error = ErrorAbrirArchivo;
        return r;
    }
    ReceptorCarpeta receptor(carpeta, opciones, avisos, r);
    const ResultadoLectura l = Restaura(entrada, receptor);
    r.error = l.error;
    r.detenido = l.detenido;
    return r;
}

ResultadoRun RespaldaAfpIsapre(const QString &archivo, const AvisosRespaldo &avisos)
{
    // Both tables are saved as they are: an installation with funds and no
    // insurers yet (or the reverse) keeps what it has; only an archive of
    // nothing at all is refused before anything is written.
    int conFilas = 0;
    for (const QString &tabla : {QStringLiteral("afp"), QStringLiteral("isapre")}) {
        const QString nombre = tabla == QLatin1String("afp") ? QStringLiteral("AFP") : QStringLiteral("Isapres");
        try {
            const QString real = db::nombreRealTabla(estado::CarpetaDatos, tabla);
            if (real.isEmpty())
                return rechazaRespaldo(QStringLiteral("No existe la tabla de %1 en la carpeta de datos: ").arg(nombre) + kAnteriorQueda);
            db::Consulta q(estado::CarpetaDatos, QStringLiteral("select count(*) from \"%1\"").arg(real));
            q.abre();
            if (q.valor(0).toLongLong() > 0)
                ++conFilas;
        } catch (const db::ErrorBaseDatos &e) {
            return rechazaRespaldo(e.texto);
        }
    }
    if (conFilas == 0)
        return rechazaRespaldo(QStringLiteral("Las tablas de AFP e Isapres no tienen datos: ") + kAnteriorQueda);
    // The copies live in the data folder's staging folder, which the next
    // start removes if this run is killed.
    const QString datos = carpetaDatosAbsoluta();
    EtapaDatos copias(datos, PrefijoEtapaRespaldo);
    if (!copias.valida())
        return sinCarpetaDeCopias(copias);
    std::vector<ArchivoARespaldar> lista;
    for (const QString &tabla : {QStringLiteral("afp"), QStringLiteral("isapre")}) {
        const QString carpeta = copias.filePath(tabla);
        QDir().mkpath(carpeta);
        try {
            db::copiaTabla(estado::CarpetaDatos, carpeta, tabla);
            db::cierraConexionesBajo(carpeta);
        } catch (const db::ErrorBaseDatos &e) {
            db::cierraConexionesBajo(carpeta);
            if (e.causa == db::ErrorBaseDatos::Causa::DiscoLleno)
                return rechazaRespaldo(sinEspacioParaCopias(datos, QFileInfo(db::archivoBase(datos)).size() + ReservaDisco));
            return rechazaRespaldo(QStringLiteral("No se pudo copiar la tabla de %1 para el respaldo: ")
                                       .arg(tabla == QLatin1String("afp") ? QStringLiteral("AFP") : QStringLiteral("Isapres"))
                                   + e.texto + QStringLiteral("\r") + kAnteriorQuedaLinea);
        }
        const QString fuente = db::archivoBase(carpeta);
        ArchivoARespaldar x;
        x.nombre = NombreEntrada(tabla + QStringLiteral(".db")).toStdString();
        x.fecha = FechaDos(QDateTime::currentDateTime());
        x.tamano = QFileInfo(fuente).size();
        x.abre = [fuente] { return std::make_unique<FuenteArchivo>(fuente); };
        lista.push_back(std::move(x));
    }
    OpcionesRespaldo op;
    op.nivel = NivelCompresion::clFastest;
    op.progreso = [&](const std::string &f, int p) {
        copias.sigueViva();
        return !avisos.progreso || avisos.progreso(QString::fromLatin1(f.c_str()), p);
    };
    return escribeRespaldo(lista, archivo, op, {});
}

namespace {

// Takes exactly "afp.db" and "isapre.db" into a folder each.
class ReceptorAfpIsapre : public ReceptorADisco {
public:
    explicit ReceptorAfpIsapre(const QString &raiz) : m_raiz(raiz) {}
    bool empiezaArchivo(const std::string &nombre, int32_t) override
    {
        const QString n = minusculasAZ(QString::fromLatin1(nombre.c_str()));
        const QString ultimo = n.section(QLatin1Char('\\'), -1);
        if ((ultimo != QLatin1String("afp.db") && ultimo != QLatin1String("isapre.db")) || vistos.contains(ultimo)) {
            rechazo = true;
            throw std::runtime_error("nombre");
        }
        vistos << ultimo;
        const QString carpeta = m_raiz + QLatin1Char('/') + ultimo.section(QLatin1Char('.'), 0, 0);
        QDir().mkpath(carpeta);
        abre(db::archivoBase(carpeta), -1);
        return true;
    }
    void terminaArchivo() override { cierraConFecha(); }
    QStringList vistos;
    bool rechazo = false;

private:
    QString m_raiz;
};

} // namespace

ResultadoRestauracion RecuperaAfpIsapre(const QString &archivo, const AvisosRespaldo &avisos)
{
    ResultadoRestauracion r;
    EntradaArchivos entrada(archivo, avisos.pideVolumen);
    if (!entrada.abierto()) {
        r.error = ErrorAbrirArchivo;
        r.mensaje = archivoNoSeAbre(archivo, kTablasQuedan);
        return r;
    }
    EtapaDatos tmp(carpetaDatosAbsoluta(), PrefijoEtapaRestauracion);
    if (!tmp.valida()) {
        r.error = ErrorTemporal;
        r.mensaje = tmp.falla() + QStringLiteral("\r") + kTablasQuedan;
        return r;
    }
    ReceptorAfpIsapre receptor(tmp.ruta());
    const ResultadoLectura l = Restaura(entrada, receptor);
    const QString noValido = QStringLiteral("El archivo no es un respaldo de las tablas de AFP e Isapres.");
    if (receptor.rechazo) {
        r.mensaje = noValido;
        return r;
    }
    if (!receptor.fallo.isEmpty()) {
        r.mensaje = QStringLiteral("No se recuperaron las tablas de AFP e Isapres: quedaron como estaban.\r") + receptor.fallo;
        return r;
    }
    if (l.detenido) {
        r.cancelado = true;
        return r;
    }
    if (l.error) {
        r.error = l.error;
        r.mensaje = archivoDanado(archivo, l, kTablasQuedan);
        return r;
    }
    if (l.archivos != 2 || receptor.vistos.size() != 2) {
        r.mensaje = noValido;
        return r;
    }
    // Each a whole database of its one table.
    for (const QString &t : {QStringLiteral("afp"), QStringLiteral("isapre")}) {
        const std::optional<QStringList> tablas = db::tablasArchivoBase(db::archivoBase(tmp.filePath(t)));
        if (!tablas || tablas->size() != 1 || tablas->first().compare(t, Qt::CaseInsensitive) != 0) {
            r.mensaje = noValido;
            return r;
        }
    }
    const QString datos = estado::CarpetaDatos;
    QStringList colAfp, colIsa;
    for (const QString &c : db::columnasTabla(tmp.filePath("afp"), "afp"))
        if (db::columnasTabla(datos, "afp").contains(c, Qt::CaseInsensitive))
            colAfp << c;
    for (const QString &c : db::columnasTabla(tmp.filePath("isapre"), "isapre"))
        if (db::columnasTabla(datos, "isapre").contains(c, Qt::CaseInsensitive))
            colIsa << c;
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const QString &c : colAfp + colIsa)
        if (!ident.match(c).hasMatch()) {
            r.mensaje = noValido;
            return r;
        }
    try {
        {
            db::Transaccion t(datos, {{QStringLiteral("r_afp"), tmp.filePath("afp")}, {QStringLiteral("r_isapre"), tmp.filePath("isapre")}});
            db::Consulta q(datos);
            // An empty table of the archive is restored only over one without
            // rows: it would otherwise leave the system without the funds or
            // insurers it has. Counted under the write lock, as they stand.
            for (const QString &tabla : {QStringLiteral("afp"), QStringLiteral("isapre")}) {
                q.sql(QStringLiteral("select (select count(*) from r_%1.%1), (select count(*) from main.%1)").arg(tabla));
                q.abre();
                const bool vaciaria = q.valor(0).toLongLong() == 0 && q.valor(1).toLongLong() > 0;
                q.cierra();
                if (vaciaria)
                    throw db::ErrorBaseDatos(QStringLiteral("El respaldo tiene la tabla de %1 sin datos y la actual tiene datos: "
                                                            "no se recuperó nada.")
                                                 .arg(tabla == QLatin1String("afp") ? QStringLiteral("AFP") : QStringLiteral("Isapres")));
            }
            // A fund or insurer the archive lacks leaves the list with the
            // restore: refused, as its deletion is, while a worker of a
            // stored month names it (a worker's save waits on this lock).
            for (const bool esAfp : {true, false}) {
                const QString tabla = esAfp ? QStringLiteral("afp") : QStringLiteral("isapre");
                const QString columna = esAfp ? QStringLiteral("AFP_CODIGO") : QStringLiteral("ISA_CODIGO");
                q.sql(QStringLiteral("select trim(%2) as c from main.%1 where trim(%2) not in (select trim(%2) from r_%1.%1 "
                                     "where %2 is not null) order by 1")
                          .arg(tabla, columna));
                QStringList faltan;
                for (q.abre(); !q.eof(); q.siguiente())
                    faltan << q.texto(QStringLiteral("c"));
                q.cierra();
                for (const QString &codigo : std::as_const(faltan)) {
                    try {
                        esAfp ? ExigeAfpSinUsos(codigo) : ExigeIsapreSinUsos(codigo);
                    } catch (const db::ErrorBaseDatos &e) {
                        throw db::ErrorBaseDatos(QStringLiteral("El respaldo no trae %1 %2, que la lista tiene ahora: "
                                                                "recuperarlo la eliminaría. ")
                                                     .arg(esAfp ? QStringLiteral("la A.F.P.") : QStringLiteral("la Isapre"), codigo)
                                                 + e.texto + QLatin1Char('\r') + kTablasQuedan);
                    }
                }
            }
            q.sql(QStringLiteral("delete from main.afp"));
            q.ejecuta();
            q.sql(QStringLiteral("insert into main.afp (%1) select %1 from r_afp.afp").arg(colAfp.join(',')));
            q.ejecuta();
            q.sql(QStringLiteral("delete from main.isapre"));
            q.ejecuta();
            q.sql(QStringLiteral("insert into main.isapre (%1) select %1 from r_isapre.isapre").arg(colIsa.join(',')));
            q.ejecuta();
            t.confirma();
        }
        for (const QString &a : {QStringLiteral("r_afp"), QStringLiteral("r_isapre")})
            db::Consulta(datos, QStringLiteral("DETACH DATABASE %1").arg(a)).ejecuta();
    } catch (const db::ErrorBaseDatos &e) {
        for (const QString &a : {QStringLiteral("r_afp"), QStringLiteral("r_isapre")}) {
            try {
                db::Consulta(datos, QStringLiteral("DETACH DATABASE %1").arg(a)).ejecuta();
            } catch (...) {
            }
        }
        r.mensaje = e.texto;
        return r;
    }
    db::cierraConexionesBajo(tmp.ruta());
    r.ok = true;
    r.archivos = 2;
    return r;
}

} // namespace respaldo
