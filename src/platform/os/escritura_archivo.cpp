#include "platform/os/escritura_archivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace archivo {

std::function<bool(const QString &, qint64, qint64)> PruebaEscritura;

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

} // namespace

namespace {

enum class Motivo { DiscoLleno, SoloLectura, SinCarpeta, Otro };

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
    if (QFileInfo(m_ruta).isDir())
        throw ErrorEscritura(QStringLiteral("No se pudo guardar el archivo ") + QDir::toNativeSeparators(m_ruta)
                             + QStringLiteral(": hay una carpeta con ese nombre."));
    m_archivo = std::make_unique<QSaveFile>(m_ruta);
    errno = 0;
    if (!m_archivo->open(QIODevice::WriteOnly)) {
        m_errno = errno;
        falla(m_archivo->errorString());
    }
    m_escritos = 0;
    m_errno = 0;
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
        m_errno = errno;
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
    if (!m_archivo->commit()) {
        m_errno = errno;
        falla(m_archivo->errorString());
    }
    m_archivo.reset();
}

void ArchivoNuevo::descarta()
{
    if (m_archivo) {
        m_archivo->cancelWriting();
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
    throw ErrorEscritura(CausaFalla(m_ruta, numero, pendientes), {},
                         motivoFalla(m_ruta, numero, pendientes) == Motivo::DiscoLleno ? ErrorEscritura::Causa::DiscoLleno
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
