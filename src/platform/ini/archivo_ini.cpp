#include "platform/ini/archivo_ini.h"

#include "platform/db/consulta.h"
#include "platform/os/escritura_archivo.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QSysInfo>
#include <algorithm>
#include <cmath>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ini {

int EsperaCerrojoMs = 15000;
std::function<void(const QString &ruta)> AlLeer;

namespace {

QString nativa(const QString &ruta) { return QDir::toNativeSeparators(ruta); }

// A name or value that would change the file's structure when read again (a
// line break starts another key, a key starting with "[" another section, a
// key starting with ";" a comment, a "=" inside a key moves the value) is
// refused, whoever supplies it: a list entry, a typed text or a stored one.
void rechazaSiRompeEstructura(const QString &seccion, const QString &clave, const QString &valor)
{
    const auto saltos = [](const QString &t) { return t.contains('\r') || t.contains('\n') || t.contains(QChar(0)); };
    const QString k = clave.trimmed();
    if (saltos(seccion) || seccion.contains(']') || seccion.trimmed().isEmpty())
        throw db::ErrorBaseDatos(QStringLiteral("Nombre de sección no válido en un archivo de configuración: \"")
                                 + QString(seccion).replace('\r', ' ').replace('\n', ' ') + QStringLiteral("\""));
    if (saltos(clave) || k.isEmpty() || k.startsWith('[') || k.startsWith(';') || clave.contains('='))
        throw db::ErrorBaseDatos(QStringLiteral("Nombre de clave no válido en la sección [") + seccion
                                 + QStringLiteral("]: \"") + QString(clave).replace('\r', ' ').replace('\n', ' ')
                                 + QStringLiteral("\""));
    if (clave.size() + valor.size() + 3 > LargoMaximoLinea)
        throw db::ErrorBaseDatos(QStringLiteral("El valor de la clave \"") + clave + QStringLiteral("\" de la sección [")
                                 + seccion + QStringLiteral("] es demasiado largo"));
    if (saltos(valor))
        throw db::ErrorBaseDatos(QStringLiteral("El valor de la clave \"") + clave + QStringLiteral("\" de la sección [")
                                 + seccion + QStringLiteral("] no puede tener saltos de línea"));
}

// Files are UTF-8; files carried over from the Windows installations are
// ANSI (Windows-1252), which Windows read as such, so names like
// "Artículos de Ley" must still match.
QString decodifica(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bytes);
    if (utf8.hasError()) {
        QStringDecoder ansi("windows-1252");
        texto = ansi.isValid() ? QString(ansi(bytes)) : QString::fromLatin1(bytes);
    }
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

// How much a read asks of the file at a time.
constexpr qint64 BloqueLectura = 256 * 1024;

// The length of the line being read, across the blocks of a file: the
// bytes between two line feeds (a carriage return before one counts), as
// the reader has always measured them.
struct LargoDeLinea {
    qint64 actual = 0;
    // False once a line passes LargoMaximoLinea.
    bool cabe(QByteArrayView bloque)
    {
        for (qsizetype desde = 0;;) {
            const qsizetype salto = bloque.indexOf('\n', desde);
            actual += (salto < 0 ? bloque.size() : salto) - desde;
            if (actual > LargoMaximoLinea)
                return false;
            if (salto < 0)
                return true;
            actual = 0;
            desde = salto + 1;
        }
    }
};

} // namespace

QString TextoNoIni(const QByteArray &bytes)
{
    if (!LargoDeLinea().cabe(bytes))
        return QStringLiteral("tiene una línea de más de 64 KB");
    const auto control = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 && c != '\t' && c != '\n' && c != '\r';
    };
    if (std::any_of(bytes.begin(), bytes.end(), control))
        return QStringLiteral("tiene bytes que no son texto (como los de una base de datos o un programa)");
    return {};
}

// ---------------------------------------------------------------- content

namespace {

// Names match as Windows matches them, without regard to case.
QString plegado(const QString &nombre) { return nombre.toCaseFolded(); }

} // namespace

ContenidoIni ContenidoIni::desdeTexto(const QString &texto)
{
    ContenidoIni c;
    Guardada *actual = nullptr;
    const QStringList lineas = texto.split('\n');
    for (QString linea : lineas) {
        if (linea.endsWith('\r'))
            linea.chop(1);
        const QString t = linea.trimmed();
        if (t.isEmpty() || t.startsWith(';'))
            continue;
        if (t.startsWith('[')) {
            const int fin = t.indexOf(']');
            const QString nombre = t.mid(1, fin < 0 ? -1 : fin - 1).trimmed();
            actual = c.busca(nombre);
            if (!actual) {
                c.m_donde.insert(plegado(nombre), static_cast<qsizetype>(c.m_secciones.size()));
                c.m_secciones.push_back(Guardada{nombre, {}, {}, false});
                actual = &c.m_secciones.back();
            }
            continue;
        }
        if (!actual)
            continue;
        const int igual = t.indexOf('=');
        const QString clave = (igual < 0 ? t : t.left(igual)).trimmed();
        QString valor = igual < 0 ? QString() : t.mid(igual + 1).trimmed();
        if (clave.isEmpty())
            continue;
        // Windows answers the first of two equal keys; keep it.
        const QString k = plegado(clave);
        if (!actual->donde.contains(k)) {
            actual->donde.insert(k, static_cast<qsizetype>(actual->claves.size()));
            actual->claves.push_back(Clave{clave, valor, false});
        }
    }
    return c;
}

QString ContenidoIni::comoTexto() const
{
    QString r;
    for (const Guardada &s : m_secciones) {
        if (s.borrada)
            continue;
        r += '[' + s.nombre + QStringLiteral("]\r\n");
        for (const Clave &kv : s.claves)
            if (!kv.borrada)
                r += kv.nombre + '=' + kv.valor + QStringLiteral("\r\n");
        r += QStringLiteral("\r\n");
    }
    return r;
}

ContenidoIni::Guardada *ContenidoIni::busca(const QString &seccion)
{
    const auto i = m_donde.constFind(plegado(seccion));
    return i == m_donde.constEnd() ? nullptr : &m_secciones[static_cast<size_t>(*i)];
}

const ContenidoIni::Guardada *ContenidoIni::busca(const QString &seccion) const
{
    return const_cast<ContenidoIni *>(this)->busca(seccion);
}

const ContenidoIni::Clave *ContenidoIni::buscaClave(const QString &seccion, const QString &clave) const
{
    const Guardada *s = busca(seccion);
    if (!s)
        return nullptr;
    const auto i = s->donde.constFind(plegado(clave));
    return i == s->donde.constEnd() ? nullptr : &s->claves[static_cast<size_t>(*i)];
}

QStringList ContenidoIni::secciones() const
{
    QStringList r;
    for (const Guardada &s : m_secciones)
        if (!s.borrada)
            r << s.nombre;
    return r;
}

bool ContenidoIni::existeSeccion(const QString &seccion) const { return busca(seccion) != nullptr; }

bool ContenidoIni::existeClave(const QString &seccion, const QString &clave) const
{
    return buscaClave(seccion, clave) != nullptr;
}

QStringList ContenidoIni::claves(const QString &seccion) const
{
    QStringList r;
    if (const Guardada *s = busca(seccion))
        for (const Clave &kv : s->claves)
            if (!kv.borrada)
                r << kv.nombre;
    return r;
}

QStringList ContenidoIni::lineas(const QString &seccion) const
{
    QStringList r;
    if (const Guardada *s = busca(seccion))
        for (const Clave &kv : s->claves)
            if (!kv.borrada)
                r << kv.nombre + '=' + kv.valor;
    return r;
}

QString ContenidoIni::valor(const QString &seccion, const QString &clave, const QString &porDefecto, bool *existe) const
{
    const Clave *kv = buscaClave(seccion, clave);
    if (existe)
        *existe = kv != nullptr;
    return kv ? kv->valor : porDefecto;
}

void ContenidoIni::fija(const QString &seccion, const QString &clave, const QString &valor)
{
    rechazaSiRompeEstructura(seccion, clave, valor);
    const QString nombreSeccion = seccion.trimmed();
    const QString nombreClave = clave.trimmed();
    Guardada *s = busca(nombreSeccion);
    if (!s) {
        m_donde.insert(plegado(nombreSeccion), static_cast<qsizetype>(m_secciones.size()));
        m_secciones.push_back(Guardada{nombreSeccion, {}, {}, false});
        s = &m_secciones.back();
    }
    const QString k = plegado(nombreClave);
    if (const auto i = s->donde.constFind(k); i != s->donde.constEnd()) {
        s->claves[static_cast<size_t>(*i)].valor = valor;
        return;
    }
    s->donde.insert(k, static_cast<qsizetype>(s->claves.size()));
    s->claves.push_back(Clave{nombreClave, valor, false});
}

void ContenidoIni::borraClave(const QString &seccion, const QString &clave)
{
    if (Guardada *s = busca(seccion)) {
        const auto i = s->donde.find(plegado(clave));
        if (i == s->donde.end())
            return;
        s->claves[static_cast<size_t>(*i)].borrada = true;
        s->donde.erase(i);
    }
}

void ContenidoIni::borraSeccion(const QString &seccion)
{
    const auto i = m_donde.find(plegado(seccion));
    if (i == m_donde.end())
        return;
    m_secciones[static_cast<size_t>(*i)].borrada = true;
    m_donde.erase(i);
}

// ---------------------------------------------------------------- file

ArchivoIni::ArchivoIni(const QString &ruta) : m_ruta(ruta) {}

bool ArchivoIni::existe() const { return QFileInfo::exists(m_ruta); }

ContenidoIni ArchivoIni::lee() const
{
    if (AlLeer)
        AlLeer(m_ruta);
    const QFileInfo info(m_ruta);
    if (!info.exists())
        return {};
    QFile f(m_ruta);
    // A file that exists but cannot be read is never taken for an empty one:
    // the next write would replace its keys by nothing.
    if (info.isDir() || !f.open(QIODevice::ReadOnly))
        throw db::ErrorBaseDatos(QStringLiteral("No se puede leer el archivo ") + nativa(m_ruta) + QStringLiteral(": ")
                                 + (info.isDir() ? QStringLiteral("es una carpeta") : f.errorString()));
    // Read in blocks, each line's length counted as it comes: a file costs
    // what its bytes cost, and a line past the limit stops the read there.
    QByteArray bytes;
    bytes.reserve(std::min<qint64>(info.size(), 16 * BloqueLectura) + 1);
    LargoDeLinea largo;
    for (;;) {
        const qsizetype antes = bytes.size();
        bytes.resize(antes + BloqueLectura);
        const qint64 leidos = f.read(bytes.data() + antes, BloqueLectura);
        bytes.resize(antes + std::max<qint64>(leidos, 0));
        if (leidos <= 0)
            break;
        if (!largo.cabe(QByteArrayView(bytes).sliced(antes)))
            throw db::ErrorBaseDatos(QStringLiteral("El archivo ") + nativa(m_ruta)
                                     + QStringLiteral(" tiene una línea de más de 64 KB y no se lee: este programa no "
                                                      "escribe líneas tan largas. Quite esa línea con un editor de texto, "
                                                      "o ponga en su lugar el archivo de un respaldo."));
    }
    if (f.error() != QFileDevice::NoError)
        throw db::ErrorBaseDatos(QStringLiteral("No se puede leer el archivo ") + nativa(m_ruta) + QStringLiteral(": ")
                                 + f.errorString());
    return ContenidoIni::desdeTexto(decodifica(bytes));
}

namespace {

// What a lock that could not be taken means for the clerk.
QString causaCerrojo(QLockFile &cerrojo, const QString &ruta)
{
    switch (cerrojo.error()) {
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString equipo, programa;
        cerrojo.getLockInfo(&pid, &equipo, &programa);
        return QStringLiteral("El archivo ") + nativa(ruta) + QStringLiteral(" está en uso por ")
             + QuienTieneCerrojo(equipo)
             + QStringLiteral("; intente de nuevo en unos momentos");
    }
    case QLockFile::PermissionError:
        return QStringLiteral("No se puede escribir en la carpeta de ") + nativa(ruta)
             + QStringLiteral(" (carpeta de solo lectura o sin permiso)");
    default:
        return QStringLiteral("No se pudo bloquear el archivo ") + nativa(ruta)
             + QStringLiteral(" (¿disco lleno o carpeta no disponible?)");
    }
}

} // namespace

namespace {

// A function, not a constant: messages kept in constants elsewhere are
// built from it during start-up.
QString otraVentana() { return QStringLiteral("otra ventana del programa"); }

QString alComienzoSi(QString r, bool alComienzo)
{
    if (alComienzo)
        r[0] = r.at(0).toUpper();
    return r;
}

} // namespace

QString QuienTieneCerrojo(const QString &equipo, bool alComienzo)
{
    return alComienzoSi(equipo.isEmpty()                         ? QStringLiteral("otro equipo")
                        : equipo == QSysInfo::machineHostName() ? otraVentana() + QStringLiteral(" en este equipo")
                                                                : QStringLiteral("el equipo ") + equipo,
                        alComienzo);
}

QString QuienCambioDatos(bool alComienzo)
{
    return alComienzoSi(otraVentana() + QStringLiteral(", en este equipo o en otro"), alComienzo);
}

namespace {

// Removes the lock file `ruta` left empty, unless a live process holds
// it: QLockFile takes the system's lock on the file as it makes it, before
// it writes who it is, and a holder stopped in between (a loaded machine, a
// slow network disk) must not lose its lock to the one that waits. The
// system's lock is taken here for the removal, as QLockFile itself does
// before it removes a stale lock. Where the system has no such lock, a
// holder keeps the file open without sharing its deletion, and the removal
// fails.
void borraCerrojoVacio(const QString &ruta)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    // flock, not fcntl: closing this descriptor would let go every fcntl
    // lock of this process on the file, a holder's in this process too.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_size == 0)
        ::unlink(QFile::encodeName(ruta).constData());
    ::close(fd);
#else
    QFile::remove(ruta);
#endif
}

// Whether the lock file `ruta` is empty and no process holds the system's
// lock on it now.
bool vacioSinDueno(const QString &ruta)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool libre = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_size == 0;
    ::close(fd);
    return libre;
#else
    return QFileInfo(ruta).size() == 0;
#endif
}

// The start-up's sweep takes only an empty lock that has aged past
// CerrojoVacioAbandonadoMs, as a write that waits for it does: a run paused
// between making the file and taking the system's lock on it (a loaded
// machine, a slow network disk) would take that lock on a file already
// removed, while another run made a new one, and two runs would hold one
// lock. A younger empty lock stays for the
// next start, or for the write that needs it.
void borraCerrojoVacioSinDueno(const QString &ruta)
{
    const QFileInfo info(ruta);
    if (!info.exists() || info.lastModified().msecsTo(QDateTime::currentDateTime()) <= CerrojoVacioAbandonadoMs)
        return;
    if (vacioSinDueno(ruta))
        borraCerrojoVacio(ruta);
}

} // namespace

bool TomaCerrojo(QLockFile &cerrojo, const QString &rutaCerrojo, int esperaMs)
{
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        const QFileInfo info(rutaCerrojo);
        if (info.exists() && info.size() == 0
            && info.lastModified().msecsTo(QDateTime::currentDateTime()) > CerrojoVacioAbandonadoMs)
            borraCerrojoVacio(rutaCerrojo);
        const qint64 resta = esperaMs - reloj.elapsed();
        if (cerrojo.tryLock(static_cast<int>(std::clamp<qint64>(resta, 0, 200))))
            return true;
        if (cerrojo.error() != QLockFile::LockFailedError || reloj.elapsed() >= esperaMs)
            return false;
    }
}

bool BorraCerrojoVacio(const QString &ruta)
{
    const QFileInfo info(ruta);
    if (!info.isFile() || info.size() != 0)
        return false;
    borraCerrojoVacioSinDueno(ruta);
    return !QFileInfo::exists(ruta);
}

bool BorraCerrojoDeBorrado(const QString &ruta)
{
    QLockFile l(ruta);
    l.setStaleLockTime(0);
    if (!TomaCerrojo(l, ruta, 0))
        return false;
    l.unlock();
    return true;
}

int BorraRestos(const QString &carpeta)
{
    static const QRegularExpression ini(QStringLiteral("^.+\\.(cfg|ini|reg)$"), QRegularExpression::CaseInsensitiveOption);
    const QDir dir(carpeta);
    const QStringList nombres = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    int borrados = 0;
    static const QRegularExpression deBorrado(QStringLiteral("^(.+\\.(cfg|ini|reg))\\.lock\\.rmlock$"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QString &n : nombres)
        if (deBorrado.match(n).hasMatch() && BorraCerrojoDeBorrado(dir.filePath(n)))
            ++borrados;
    // Only names this program gives: a copy of a settings file the clerk
    // made ("Empresa.cfg.backup", "Empresa.cfg.240613") is the clerk's.
    const auto archivoDe = [](const QString &nombre) {
        if (nombre.endsWith(QLatin1String(".lock"), Qt::CaseInsensitive))
            return nombre.chopped(5);
        return archivo::ArchivoDeCopiaTemporal(nombre);
    };
    QStringList archivos;
    for (const QString &n : nombres) {
        const QString deArchivo = archivoDe(n);
        if (ini.match(deArchivo).hasMatch() && !archivos.contains(deArchivo))
            archivos << deArchivo;
    }
    for (const QString &deArchivo : std::as_const(archivos)) {
        const QString rutaCerrojo = dir.filePath(deArchivo + QStringLiteral(".lock"));
        const bool habia = QFileInfo::exists(rutaCerrojo);
        if (habia && QFileInfo(rutaCerrojo).size() == 0)
            borraCerrojoVacioSinDueno(rutaCerrojo);
        QLockFile l(rutaCerrojo);
        l.setStaleLockTime(0);
        if (!TomaCerrojo(l, rutaCerrojo, 0))
            continue;
        for (const QString &n : nombres)
            if (archivo::ArchivoDeCopiaTemporal(n) == deArchivo && QFile::remove(dir.filePath(n)))
                ++borrados;
        l.unlock();
        if (habia)
            ++borrados;
    }
    return borrados;
}

namespace {

// Whether `ruta` can be replaced as a file: its folder is there and it is no folder.
void revisaDestino(const QString &ruta)
{
    archivo::RevisaRuta(ruta);
    const QFileInfo info(ruta);
    if (!info.absoluteDir().exists())
        throw db::ErrorBaseDatos(QStringLiteral("No existe la carpeta de ") + nativa(ruta));
    if (info.isDir())
        throw db::ErrorBaseDatos(QStringLiteral("No se puede escribir el archivo ") + nativa(ruta)
                                 + QStringLiteral(": es una carpeta"));
}

// The lock of an ini file, taken within EsperaCerrojoMs or raised in words.
std::unique_ptr<QLockFile> tomaCerrojoDe(const QString &ruta)
{
    // The lock is a file beside it: a name the program may not write (one
    // through a link) gets neither.
    archivo::RevisaRuta(ruta);
    auto cerrojo = std::make_unique<QLockFile>(ruta + QStringLiteral(".lock"));
    // A lock left by a killed program of this computer is taken over at once
    // (QLockFile sees its process is gone); one of another computer after this.
    cerrojo->setStaleLockTime(30000);
    if (!TomaCerrojo(*cerrojo, ruta + QStringLiteral(".lock"), EsperaCerrojoMs))
        throw db::ErrorBaseDatos(causaCerrojo(*cerrojo, ruta));
    return cerrojo;
}

} // namespace

void ArchivoIni::modifica(const std::function<void(ContenidoIni &)> &cambio)
{
    revisaDestino(m_ruta);
    const std::unique_ptr<QLockFile> cerrojo = tomaCerrojoDe(m_ruta);
    ContenidoIni c = lee();
    cambio(c);
    // Written whole or not at all: a full disk leaves the old keys, never an
    // empty file that the next read would take for a file without keys.
    archivo::EscribeArchivo(m_ruta, c.comoTexto().toUtf8());
}

QString ArchivoIni::leeTexto(const QString &seccion, const QString &clave, const QString &porDefecto) const
{
    return lee().valor(seccion, clave, porDefecto);
}

int ArchivoIni::leeEntero(const QString &seccion, const QString &clave, int porDefecto) const
{
    return lee().entero(seccion, clave, porDefecto);
}

bool ContenidoIni::logico(const QString &seccion, const QString &clave, bool porDefecto) const
{
    return entero(seccion, clave, porDefecto ? 1 : 0) != 0;
}

int ContenidoIni::entero(const QString &seccion, const QString &clave, int porDefecto) const
{
    bool existe = false;
    const QString v = valor(seccion, clave, {}, &existe).trimmed();
    if (!existe || v.isEmpty())
        return porDefecto;
    bool ok = false;
    int n = v.toInt(&ok, 10);
    if (!ok && (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || v.startsWith('$')))
        n = v.mid(v.startsWith('$') ? 1 : 2).toInt(&ok, 16);
    return ok ? n : porDefecto;
}

bool ArchivoIni::leeLogico(const QString &seccion, const QString &clave, bool porDefecto) const
{
    return leeEntero(seccion, clave, porDefecto ? 1 : 0) != 0;
}

double ArchivoIni::leeReal(const QString &seccion, const QString &clave, double porDefecto) const
{
    bool existe = false;
    const QString v = lee().valor(seccion, clave, {}, &existe).trimmed();
    if (!existe || v.isEmpty())
        return porDefecto;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : porDefecto;
}

QString ArchivoIni::textoReal(double valor)
{
    if (std::isfinite(valor) && valor == std::floor(valor) && std::fabs(valor) < 1e15)
        return QString::number(static_cast<long long>(valor));
    return QString::number(valor, 'g', 15);
}

void ArchivoIni::escribeTexto(const QString &seccion, const QString &clave, const QString &valor)
{
    modifica([&](ContenidoIni &c) { c.fija(seccion, clave, valor); });
}

void ArchivoIni::escribeEntero(const QString &seccion, const QString &clave, long long valor)
{
    escribeTexto(seccion, clave, QString::number(valor));
}

void ArchivoIni::escribeLogico(const QString &seccion, const QString &clave, bool valor)
{
    escribeTexto(seccion, clave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

void ArchivoIni::escribeReal(const QString &seccion, const QString &clave, double valor)
{
    escribeTexto(seccion, clave, textoReal(valor));
}

bool ArchivoIni::existeSeccion(const QString &seccion) const { return lee().existeSeccion(seccion); }
bool ArchivoIni::existeClave(const QString &seccion, const QString &clave) const { return lee().existeClave(seccion, clave); }
QStringList ArchivoIni::secciones() const { return lee().secciones(); }
QStringList ArchivoIni::claves(const QString &seccion) const { return lee().claves(seccion); }
QStringList ArchivoIni::lineas(const QString &seccion) const { return lee().lineas(seccion); }

void ArchivoIni::borraClave(const QString &seccion, const QString &clave)
{
    if (existe())
        modifica([&](ContenidoIni &c) { c.borraClave(seccion, clave); });
}

void ArchivoIni::borraSeccion(const QString &seccion)
{
    if (existe())
        modifica([&](ContenidoIni &c) { c.borraSeccion(seccion); });
}

// ---------------------------------------------------------------- unit

struct UnidadIni::Archivo {
    QString ruta;
    std::unique_ptr<QLockFile> cerrojo;
    bool recordado = false;
    std::optional<QByteArray> antes;   // nothing: there was no file
};

UnidadIni::UnidadIni(const QStringList &rutas)
{
    QStringList orden;
    for (const QString &r : rutas) {
        const QString limpia = QDir::cleanPath(QFileInfo(r).absoluteFilePath());
        if (!orden.contains(limpia))
            orden << limpia;
    }
    orden.sort();
    // Taken one by one in path order; a lock that cannot be taken lets go
    // of those already held (the members go with the half-built object).
    for (const QString &r : std::as_const(orden)) {
        auto a = std::make_unique<Archivo>();
        a->ruta = r;
        a->cerrojo = tomaCerrojoDe(r);
        m_archivos.push_back(std::move(a));
    }
}

UnidadIni::~UnidadIni()
{
    if (!m_confirmada)
        deshace();
}

UnidadIni::Archivo &UnidadIni::busca(const QString &ruta)
{
    const QString limpia = QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    for (const auto &a : m_archivos)
        if (a->ruta == limpia)
            return *a;
    throw db::ErrorBaseDatos(QStringLiteral("El archivo ") + nativa(ruta) + QStringLiteral(" no es parte de esta grabación"));
}

void UnidadIni::recuerda(Archivo &a)
{
    if (a.recordado)
        return;
    const QFileInfo info(a.ruta);
    if (info.exists()) {
        QFile f(a.ruta);
        if (!f.open(QIODevice::ReadOnly))
            throw db::ErrorBaseDatos(QStringLiteral("No se puede leer el archivo ") + nativa(a.ruta) + QStringLiteral(": ")
                                     + f.errorString());
        a.antes = f.readAll();
    }
    a.recordado = true;
}

void UnidadIni::modifica(const QString &ruta, const std::function<void(ContenidoIni &)> &cambio)
{
    Archivo &a = busca(ruta);
    revisaDestino(a.ruta);
    ContenidoIni c = ArchivoIni(a.ruta).lee();
    cambio(c);
    recuerda(a);
    archivo::EscribeArchivo(a.ruta, c.comoTexto().toUtf8());
}

void UnidadIni::escribe(const QString &ruta, const QByteArray &datos)
{
    Archivo &a = busca(ruta);
    revisaDestino(a.ruta);
    recuerda(a);
    archivo::EscribeArchivo(a.ruta, datos);
}

void UnidadIni::borra(const QString &ruta)
{
    Archivo &a = busca(ruta);
    if (!QFileInfo::exists(a.ruta))
        return;
    recuerda(a);
    if (!QFile::remove(a.ruta))
        throw db::ErrorBaseDatos(QStringLiteral("No se pudo borrar el archivo ") + nativa(a.ruta));
}

void UnidadIni::confirma() { m_confirmada = true; }

void UnidadIni::deshace()
{
    // Every file is put back, whatever one of them does: the first that
    // cannot be is not a reason to leave the others changed.
    for (const auto &a : m_archivos) {
        if (!a->recordado)
            continue;
        try {
            if (a->antes)
                archivo::EscribeArchivo(a->ruta, *a->antes);
            else
                QFile::remove(a->ruta);
        } catch (const db::ErrorBaseDatos &) {
        }
    }
}

} // namespace ini
