#include "platform/os/escritura_archivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>
#include <cerrno>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace archivo {

std::function<bool(const QString &, qint64, qint64)> PruebaEscritura;

namespace {

// Reached through a function: the system installs it from a static
// initialiser of another file, which may run before this file's.
std::function<QString(const QString &)> &revisionRuta()
{
    static std::function<QString(const QString &)> f;
    return f;
}

} // namespace

void FijaRevisionRuta(std::function<QString(const QString &ruta)> revisa)
{
    revisionRuta() = std::move(revisa);
}

void RevisaRuta(const QString &ruta)
{
    const auto &f = revisionRuta();
    if (!f)
        return;
    if (const QString rechazo = f(ruta); !rechazo.isEmpty())
        throw ErrorEscritura(rechazo, {}, ErrorEscritura::Causa::Enlace);
}

namespace {

// Syncs the file's data to the disk; a file system that cannot sync (some
// special files) is not an error, one that reports a lost write is.
int sincroniza(int descriptor)
{
    if (descriptor < 0)
        return 0;
#ifdef Q_OS_WIN
    return _commit(descriptor) == 0 ? 0 : errno;
#else
    if (::fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP)
        return 0;
    return errno;
#endif
}

// Six letters or digits: what makes one temporary copy's name its own.
QString seisAlAzar()
{
    static const char letras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString r;
    for (int i = 0; i < 6; ++i)
        r += QLatin1Char(letras[QRandomGenerator::global()->bounded(62)]);
    return r;
}

// Puts `origen` in the place of `destino` in one step: until then the old
// file is there whole. 0, or the system's error number.
int reemplaza(const QString &origen, const QString &destino)
{
#ifdef Q_OS_WIN
    const std::wstring de = QDir::toNativeSeparators(origen).toStdWString();
    const std::wstring a = QDir::toNativeSeparators(destino).toStdWString();
    if (MoveFileExW(de.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    switch (GetLastError()) {
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    default: return EIO;
    }
#else
    if (std::rename(QFile::encodeName(origen).constData(), QFile::encodeName(destino).constData()) == 0)
        return 0;
    return errno != 0 ? errno : EIO;
#endif
}

} // namespace

QString ArchivoDeCopiaTemporal(const QString &nombre)
{
    static const QRegularExpression patron(QStringLiteral("^(.+)")
                                           + QRegularExpression::escape(QString::fromLatin1(MarcaCopiaTemporal))
                                           + QStringLiteral("[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch m = patron.match(nombre);
    return m.hasMatch() ? m.captured(1) : QString();
}

std::optional<Enlace> EnlaceEnCamino(const QString &raiz, const QString &ruta)
{
    const QString base = QDir::cleanPath(QFileInfo(raiz).absoluteFilePath());
    const QString limpia = QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    const QString relativa = QDir(base).relativeFilePath(limpia);
    if (relativa.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relativa))
        return Enlace{limpia, limpia, QFileInfo(limpia).isDir()};
    QString camino = base;
    for (const QString &parte : relativa.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (parte == QLatin1String("."))
            continue;
        camino = QDir(camino).filePath(parte);
        const QFileInfo info(camino);
        // A link that leads nowhere is still one: writing it makes its target.
        if (info.isSymLink() || info.isJunction())
            return Enlace{camino, info.symLinkTarget(), info.isDir()};
        if (!info.exists())
            break;
    }
    // The real path of what exists of it, against the folder's own: a link
    // the check above cannot see (a shortcut of another kind) still shows.
    QString existe = limpia;
    while (!QFileInfo::exists(existe) && existe.size() > base.size())
        existe = QFileInfo(existe).absolutePath();
    const QString real = QFileInfo(existe).canonicalFilePath();
    const QString realBase = QFileInfo(base).canonicalFilePath();
    if (real.isEmpty() || realBase.isEmpty() || real == realBase
        || real.startsWith(realBase.endsWith(QLatin1Char('/')) ? realBase : realBase + QLatin1Char('/')))
        return std::nullopt;
    return Enlace{existe, real, QFileInfo(existe).isDir()};
}

namespace {

enum class Motivo { DiscoLleno, SoloLectura, SinCarpeta, SinArchivos, Otro };

Motivo motivoFalla(const QString &ruta, int numeroError, qint64 bytesPendientes)
{
    switch (numeroError) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return Motivo::DiscoLleno;
    case EROFS:
    case EACCES:
    case EPERM:
        return Motivo::SoloLectura;
    case ENOENT:
    case ENOTDIR:
        return Motivo::SinCarpeta;
    case EMFILE:
    case ENFILE:
        return Motivo::SinArchivos;
    default: {
        const QStorageInfo disco(QFileInfo(ruta).absolutePath());
        if (disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < bytesPendientes + 64 * 1024)
            return Motivo::DiscoLleno;
        if (disco.isValid() && disco.isReadOnly())
            return Motivo::SoloLectura;
        return Motivo::Otro;
    }
    }
}

} // namespace

QString CausaFalla(const QString &ruta, int numeroError, qint64 bytesPendientes)
{
    const QFileInfo info(ruta);
    QString causa;
    switch (motivoFalla(ruta, numeroError, bytesPendientes)) {
    case Motivo::DiscoLleno: causa = QStringLiteral("el disco está lleno"); break;
    case Motivo::SoloLectura: causa = QStringLiteral("la carpeta es de solo lectura o no tiene permiso para escribir en ella"); break;
    case Motivo::SinCarpeta: causa = QStringLiteral("la carpeta no existe"); break;
    case Motivo::SinArchivos: causa = QStringLiteral("hay demasiados archivos abiertos en el equipo"); break;
    case Motivo::Otro: causa = QStringLiteral("el disco no aceptó los datos"); break;
    }
    QString texto = QStringLiteral("No se pudo guardar el archivo ") + QDir::toNativeSeparators(info.absoluteFilePath())
                  + QStringLiteral(": ") + causa + QLatin1Char('.');
    if (info.exists())
        texto += QStringLiteral(" El archivo que había quedó como estaba.");
    return texto;
}

ArchivoNuevo::ArchivoNuevo(const QString &ruta) : m_ruta(ruta) {}

ArchivoNuevo::~ArchivoNuevo() { descarta(); }

void ArchivoNuevo::abre()
{
    // Before the temporary copy is made beside it: a name that leads
    // through a link writes nothing there either.
    RevisaRuta(m_ruta);
    QFileInfo destino(m_ruta);
    if (destino.isDir())
        throw ErrorEscritura(QStringLiteral("No se pudo guardar el archivo ") + QDir::toNativeSeparators(m_ruta)
                             + QStringLiteral(": hay una carpeta con ese nombre."));
    // A link the rule lets pass (outside the data folder: a clerk's export)
    // is followed: the file it names is replaced, and the link stays.
    for (int vueltas = 0; destino.isSymLink() && vueltas < 128; ++vueltas)
        destino.setFile(destino.symLinkTarget());
    m_destino = destino.filePath();
    m_escritos = 0;
    m_errno = 0;
    if (destino.exists() && !destino.isWritable()) {
        m_errno = EACCES;
        falla(QString());
    }
    // A name no other file has: the copy is made, never opened over another.
    for (int intento = 0; !m_archivo; ++intento) {
        auto f = std::make_unique<QFile>(m_destino + QLatin1String(MarcaCopiaTemporal) + seisAlAzar());
        errno = 0;
        if (f->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_archivo = std::move(f);
            break;
        }
        const int causa = errno;
        if (!f->exists() || intento >= 100) {
            m_errno = causa != 0 ? causa : EIO;
            falla(f->errorString());
        }
    }
    // The replaced file keeps who may read it.
    if (destino.exists())
        m_archivo->setPermissions(destino.permissions());
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 ArchivoNuevo::writeData(const char *datos, qint64 largo)
{
    if (!m_archivo)
        return -1;
    if (PruebaEscritura && !PruebaEscritura(m_ruta, m_escritos, largo)) {
        m_errno = ENOSPC;
        setErrorString(QStringLiteral("disco lleno (prueba)"));
        return -1;
    }
    errno = 0;
    const qint64 n = m_archivo->write(datos, largo);
    if (n != largo) {
        // A writer that took this device learns of the failure only at
        // confirma(), which goes by m_errno: it must never stay 0 here.
        m_errno = errno != 0 ? errno : EIO;
        setErrorString(m_archivo->errorString());
        return -1;
    }
    m_escritos += n;
    return n;
}

void ArchivoNuevo::escribe(const QByteArray &datos)
{
    if (!m_archivo)
        abre();
    if (m_errno != 0 || write(datos) != datos.size())
        falla(errorString());
}

void ArchivoNuevo::confirma()
{
    if (!m_archivo)
        abre();
    // A writer that took this device (QPdfWriter, QTextStream) ignores a
    // failed write; the first failure is remembered and ends here.
    if (m_errno != 0)
        falla(errorString());
    errno = 0;
    if (!m_archivo->flush()) {
        m_errno = errno != 0 ? errno : EIO;
        falla(m_archivo->errorString());
    }
    if (const int e = sincroniza(m_archivo->handle())) {
        m_errno = e;
        falla(QString());
    }
    if (m_archivo->size() != m_escritos) {
        m_errno = ENOSPC;
        falla(QString());
    }
    QIODevice::close();
    errno = 0;
    m_archivo->close();
    if (m_archivo->error() != QFileDevice::NoError) {
        m_errno = errno != 0 ? errno : EIO;
        falla(m_archivo->errorString());
    }
    if (const int e = reemplaza(m_archivo->fileName(), m_destino)) {
        m_errno = e;
        falla(QString());
    }
    m_archivo.reset();
}

void ArchivoNuevo::descarta()
{
    if (m_archivo) {
        m_archivo->close();
        m_archivo->remove();
        m_archivo.reset();
    }
    if (isOpen())
        QIODevice::close();
}

void ArchivoNuevo::falla(const QString &causaQt)
{
    Q_UNUSED(causaQt);
    const int numero = m_errno;
    const qint64 pendientes = m_escritos;
    descarta();
    const Motivo motivo = motivoFalla(m_ruta, numero, pendientes);
    throw ErrorEscritura(CausaFalla(m_ruta, numero, pendientes), {},
                         motivo == Motivo::DiscoLleno    ? ErrorEscritura::Causa::DiscoLleno
                         : motivo == Motivo::SinArchivos ? ErrorEscritura::Causa::DemasiadosArchivos
                                                         : ErrorEscritura::Causa::Otra);
}

void EscribeArchivo(const QString &ruta, const QByteArray &datos)
{
    ArchivoNuevo f(ruta);
    f.abre();
    f.escribe(datos);
    f.confirma();
}

void CopiaArchivo(const QString &origen, const QString &destino)
{
    QFile f(origen);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorEscritura(QStringLiteral("No se pudo leer el archivo ") + QDir::toNativeSeparators(origen)
                             + QStringLiteral(": ") + f.errorString());
    const QByteArray datos = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ErrorEscritura(QStringLiteral("No se pudo leer el archivo ") + QDir::toNativeSeparators(origen)
                             + QStringLiteral(": ") + f.errorString());
    EscribeArchivo(destino, datos);
}

} // namespace archivo
