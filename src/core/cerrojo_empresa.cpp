#include "core/cerrojo_empresa.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/escritura_archivo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMap>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

int EsperaCerrojoEmpresaMs = 8000;
std::function<bool()> PruebaLecturaCerrojo;

namespace {

// One lock this process holds: how many runs inside it hold it, and the
// thread that renews its time meanwhile.
struct Tenencia {
    QString ruta;
    std::unique_ptr<QLockFile> cerrojo;
    int cuenta = 0;
    std::mutex mutex;
    std::condition_variable aviso;
    bool fin = false;
    // Set for good once the file at the path is seen not to be this
    // process's: removed by hand, or made again by a run that then took it.
    std::atomic<bool> perdida{false};
    std::thread renovador;

    void renueva()
    {
        std::unique_lock<std::mutex> l(mutex);
        while (!aviso.wait_for(l, std::chrono::milliseconds(VigenciaCerrojoEmpresaMs / 10), [this] { return fin; })) {
            if (perdida)
                continue;
            // Another run's file is never given this run's time; one that
            // cannot be read now is looked at again at the next renewal.
            const Dueno d = dueno(ruta);
            if (d == Dueno::Otro)
                perdida = true;
            if (d != Dueno::Este)
                continue;
            QFile f(ruta);
            if (f.open(QIODevice::ReadOnly))
                f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
        }
    }

    // Whose the lock file at `ruta` is: this process's (its process and
    // computer, as the file names them), another's (it names another, or it
    // is gone), or not known (it is there and cannot be read). Not its age:
    // a file made again by another run a moment ago is just as fresh. One
    // failed read is no answer: the file is read again a few times first.
    enum class Dueno { Este, Otro, Ilegible };
    static Dueno dueno(const QString &ruta)
    {
        for (int intento = 1;; ++intento) {
            qint64 pid = 0;
            QString equipo, programa;
            const bool leido = (!PruebaLecturaCerrojo || PruebaLecturaCerrojo())
                            && QLockFile(ruta).getLockInfo(&pid, &equipo, &programa);
            if (leido)
                return pid == QCoreApplication::applicationPid() && equipo == QSysInfo::machineHostName() ? Dueno::Este
                                                                                                          : Dueno::Otro;
            if (!QFileInfo::exists(ruta))
                return Dueno::Otro;
            if (intento == 5)
                return Dueno::Ilegible;
            QThread::msleep(50);
        }
    }
    static bool esPropio(const QString &ruta) { return dueno(ruta) == Dueno::Este; }
};

std::mutex g_mutex;
QHash<QString, std::shared_ptr<Tenencia>> &tenencias()
{
    static QHash<QString, std::shared_ptr<Tenencia>> t;
    return t;
}

const char *claveTrabajo(TrabajoEmpresa t)
{
    switch (t) {
    case TrabajoEmpresa::Cierre: return "cierre";
    case TrabajoEmpresa::Recuperacion: return "recuperacion";
    case TrabajoEmpresa::Respaldo: return "respaldo";
    case TrabajoEmpresa::Reapertura: return "reapertura";
    case TrabajoEmpresa::Vuelta: return "vuelta";
    case TrabajoEmpresa::Eliminacion: return "eliminacion";
    case TrabajoEmpresa::Inicio: return "inicio";
    case TrabajoEmpresa::Grabacion: return "grabacion";
    }
    return "";
}

// What the holder is doing, in words; the key is matched against a fixed
// list, never shown as read.
QString textoTrabajo(const QByteArray &clave, const QString &codigo)
{
    const QString empresa = QStringLiteral("la empresa ") + codigo;
    if (clave == "cierre")
        return QStringLiteral("está cerrando el mes de ") + empresa;
    if (clave == "recuperacion")
        return QStringLiteral("está recuperando un respaldo de ") + empresa;
    if (clave == "respaldo")
        return QStringLiteral("está respaldando ") + empresa;
    if (clave == "reapertura")
        return QStringLiteral("está reabriendo un mes cerrado de ") + empresa;
    if (clave == "vuelta")
        return QStringLiteral("está volviendo al mes actual de ") + empresa;
    if (clave == "eliminacion")
        return QStringLiteral("está eliminando ") + empresa;
    if (clave == "inicio")
        return QStringLiteral("está completando, al iniciar el programa, un cambio pendiente de ") + empresa;
    if (clave == "grabacion")
        return QStringLiteral("está grabando datos de ") + empresa;
    return QStringLiteral("está cerrando, recuperando, respaldando, reabriendo o eliminando ") + empresa;
}

// Beside the lock file: "EmpresaNNN.trabajo".
QString rutaTrabajo(const QString &rutaCerrojo) { return rutaCerrojo.chopped(5) + QStringLiteral(".trabajo"); }

// The words for a company another run holds: which workstation and what it
// is doing (what it wrote beside the lock, when that is the holder's own).
QString textoOcupada(QLockFile &cerrojo, const QString &codigo)
{
    qint64 pid = 0;
    QString equipo, programa;
    QByteArray clave;
    // A holder that has just taken the lock writes what it does a moment
    // later: that moment is waited for, not longer.
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        const bool hayDatos = cerrojo.getLockInfo(&pid, &equipo, &programa);
        QFile f(rutaTrabajo(CerrojoEmpresa::ruta(codigo)));
        if (hayDatos && f.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lineas = f.read(256).split('\n');
            if (lineas.size() >= 3 && lineas.at(0) == QByteArray::number(pid) && QString::fromUtf8(lineas.at(1)) == equipo)
                clave = lineas.at(2);
        }
        if (!clave.isEmpty() || reloj.elapsed() >= 1000)
            break;
        QThread::msleep(20);
    }
    return ini::QuienTieneCerrojo(equipo, true) + QLatin1Char(' ') + textoTrabajo(clave, codigo) + QStringLiteral(". Intente de nuevo cuando termine.");
}

QString textoSinCerrojo(QLockFile &cerrojo, const QString &codigo, const QString &ruta)
{
    if (cerrojo.error() == QLockFile::PermissionError)
        return QStringLiteral("No se puede trabajar en la empresa %1: no se puede escribir en la carpeta de datos %2 "
                              "(carpeta de solo lectura o sin permiso).")
            .arg(codigo, QDir::toNativeSeparators(QFileInfo(ruta).absolutePath()));
    return QStringLiteral("No se pudo reservar la empresa %1 para este trabajo: no se pudo crear el archivo %2 "
                          "(¿disco lleno o carpeta no disponible?).")
        .arg(codigo, QDir::toNativeSeparators(ruta));
}

} // namespace

QString CerrojoEmpresa::ruta(const QString &codigo)
{
    // carpetaEmpresaDe refuses a code that could name another place.
    if (codigo.isEmpty())
        throw db::ErrorBaseDatos(QStringLiteral("No hay una empresa activa."));
    return QFileInfo(carpetaEmpresaDe(codigo) + QStringLiteral(".lock")).absoluteFilePath();
}

bool CerrojoEmpresa::toma(const QString &codigo, TrabajoEmpresa trabajo, int esperaMs, bool siLibre)
{
    const QString archivo = ruta(codigo);
    std::lock_guard<std::mutex> g(g_mutex);
    if (const auto t = tenencias().value(archivo)) {
        ++t->cuenta;
        m_ruta = archivo;
        return true;
    }
    auto t = std::make_shared<Tenencia>();
    t->ruta = archivo;
    t->cerrojo = std::make_unique<QLockFile>(archivo);
    t->cerrojo->setStaleLockTime(VigenciaCerrojoEmpresaMs);
    if (!ini::TomaCerrojo(*t->cerrojo, archivo, esperaMs)) {
        if (t->cerrojo->error() != QLockFile::LockFailedError)
            throw db::ErrorBaseDatos(textoSinCerrojo(*t->cerrojo, codigo, archivo));
        if (siLibre)
            return false;
        throw ErrorEmpresaOcupada(textoOcupada(*t->cerrojo, codigo));
    }
    // Only the words of one that waits depend on it: a write that fails
    // leaves them general.
    try {
        archivo::EscribeArchivo(rutaTrabajo(archivo), QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                                         + QSysInfo::machineHostName().toUtf8() + '\n'
                                                         + claveTrabajo(trabajo) + '\n');
    } catch (const db::ErrorBaseDatos &) {
    }
    t->cuenta = 1;
    Tenencia *p = t.get();
    t->renovador = std::thread([p] { p->renueva(); });
    tenencias().insert(archivo, t);
    m_ruta = archivo;
    return true;
}

void CerrojoEmpresa::CompruebaTenencia(const QString &codigo)
{
    const QString archivo = ruta(codigo);
    std::shared_ptr<Tenencia> t;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        t = tenencias().value(archivo);
    }
    const Tenencia::Dueno d = t && !t->perdida ? Tenencia::dueno(archivo) : Tenencia::Dueno::Otro;
    if (d == Tenencia::Dueno::Este)
        return;
    // A file still there that cannot be read even after looking again:
    // this run writes nothing more, but the lock is not given up as lost.
    if (d == Tenencia::Dueno::Ilegible)
        throw ErrorEmpresaOcupada(
            QStringLiteral("No se pudo leer el archivo de reserva %1 de la empresa %2: no se escribió nada más. Intente "
                           "de nuevo; si se repite, revise la carpeta de datos.")
                .arg(QDir::toNativeSeparators(archivo), codigo));
    if (t)
        t->perdida = true;
    throw ErrorEmpresaOcupada(
        QStringLiteral("Este trabajo dejó de tener reservada la empresa %1: su archivo de reserva %2 fue borrado o "
                       "reemplazado mientras trabajaba, y otro trabajo pudo haber tomado la empresa. No se escribió nada "
                       "más; revise la empresa antes de intentar de nuevo.")
            .arg(codigo, QDir::toNativeSeparators(archivo)));
}

CerrojoEmpresa::CerrojoEmpresa(const QString &codigo, TrabajoEmpresa trabajo)
{
    toma(codigo, trabajo, EsperaCerrojoEmpresaMs, false);
}

int CerrojoEmpresa::BorraRestos()
{
    // "EmpresaNNN.trabajo" and the copy that writing it makes
    // ("EmpresaNNN.trabajo.~nomarix-a1B2c3"), which a run killed while it
    // wrote leaves.
    static const QRegularExpression trabajo(QStringLiteral("^Empresa([0-9]{3})\\.trabajo$"));
    const QDir datos(estado::CarpetaDatos);
    QMap<QString, QStringList> copias;
    int borrados = 0;
    // The lock of a lock that QLockFile makes while it removes a stale one
    // ("EmpresaNNN.lock.rmlock"), left by a run killed at that moment.
    static const QRegularExpression deBorrado(QStringLiteral("^Empresa[0-9]{3}\\.lock\\.rmlock$"));
    // A lock a run killed as it made it leaves empty: it names nobody, so
    // no run could ever be shown as its holder. Only one old enough goes
    // (ini::CerrojoVacioAbandonadoMs): a young one may be a run's that has not
    // yet taken the system's lock on it.
    static const QRegularExpression cerrojo(QStringLiteral("^Empresa[0-9]{3}\\.lock$"));
    for (const QString &n : datos.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (cerrojo.match(n).hasMatch()) {
            if (ini::BorraCerrojoVacio(datos.filePath(n)))
                ++borrados;
            continue;
        }
        if (deBorrado.match(n).hasMatch()) {
            if (ini::BorraCerrojoDeBorrado(datos.filePath(n)))
                ++borrados;
            continue;
        }
        const QString de = archivo::ArchivoDeCopiaTemporal(n);
        const QRegularExpressionMatch m = trabajo.match(de.isEmpty() ? n : de);
        if (m.hasMatch())
            copias[m.captured(1)] << (de.isEmpty() ? QString() : n);
    }
    for (auto it = copias.cbegin(); it != copias.cend(); ++it) {
        // Only a company nobody holds: its holder writes the copy holding
        // the lock. Taken and let go, the lock takes "EmpresaNNN.trabajo"
        // with it.
        std::unique_ptr<CerrojoEmpresa> cerrojo;
        try {
            cerrojo = siEstaLibre(it.key(), TrabajoEmpresa::Inicio);
        } catch (const db::ErrorBaseDatos &) {
        }
        if (!cerrojo)
            continue;
        for (const QString &n : it.value())
            if (!n.isEmpty() && QFile::remove(datos.filePath(n)))
                ++borrados;
    }
    return borrados;
}

std::unique_ptr<CerrojoEmpresa> CerrojoEmpresa::siEstaLibre(const QString &codigo, TrabajoEmpresa trabajo)
{
    std::unique_ptr<CerrojoEmpresa> c(new CerrojoEmpresa);
    if (!c->toma(codigo, trabajo, 0, true))
        return nullptr;
    return c;
}

CerrojoEmpresa::~CerrojoEmpresa()
{
    if (m_ruta.isEmpty())
        return;
    std::shared_ptr<Tenencia> t;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        t = tenencias().value(m_ruta);
        if (!t || --t->cuenta > 0)
            return;
        tenencias().remove(m_ruta);
    }
    {
        std::lock_guard<std::mutex> l(t->mutex);
        t->fin = true;
    }
    t->aviso.notify_all();
    t->renovador.join();
    // A lock lost while held: the files at those paths, if any, are another
    // run's, and letting go would remove them by name. Its handle is left
    // open instead, for as long as this process lives.
    if (t->perdida || !Tenencia::esPropio(m_ruta)) {
        static_cast<void>(t->cerrojo.release());
        return;
    }
    // What the run was doing goes before the lock: once the lock is free
    // the file may be the next holder's.
    QFile::remove(rutaTrabajo(m_ruta));
    t->cerrojo->unlock();
}
