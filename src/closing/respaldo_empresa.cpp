#include "closing/respaldo_empresa.h"

#include "core/carpetas.h"
#include "core/empresas.h"
#include "core/estado.h"
#include "core/puntos_control.h"
#include "platform/db/consulta.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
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

bool esJournal(const QString &nombre)
{
    const QString n = nombre.toLower();
    return n.endsWith(QLatin1String("-journal")) || n.endsWith(QLatin1String("-wal")) || n.endsWith(QLatin1String("-shm"));
}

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

// The archive's volumes as files, each replaced whole when it is complete.
class SalidaArchivos : public SalidaArchivo {
public:
    SalidaArchivos(const QString &archivo, std::function<bool(int)> pide) : m_archivo(archivo), m_pide(std::move(pide))
    {
        abre(1);
    }
    void escribe(const uint8_t *datos, size_t n) override
    {
        if (m_f->write(reinterpret_cast<const char *>(datos), static_cast<qint64>(n)) != static_cast<qint64>(n))
            throw std::runtime_error("no se escribe");
        m_pos += static_cast<int64_t>(n);
    }
    int64_t posicion() const override { return m_pos; }
    bool siguienteVolumen(int numero) override
    {
        if (!m_f->commit())
            throw std::runtime_error("no se escribe");
        m_f.reset();
        if (m_pide && !m_pide(numero))
            return false;
        abre(numero);
        return true;
    }
    void termina(bool bien)
    {
        if (!m_f)
            return;
        if (bien) {
            if (!m_f->commit())
                throw std::runtime_error("no se escribe");
        } else {
            m_f->cancelWriting();
            m_f->commit();
        }
        m_f.reset();
    }

private:
    void abre(int numero)
    {
        m_f = std::make_unique<QSaveFile>(ArchivoVolumen(m_archivo, numero));
        if (!m_f->open(QIODevice::WriteOnly))
            throw std::runtime_error("no se crea");
        m_pos = 0;
    }
    QString m_archivo;
    std::function<bool(int)> m_pide;
    std::unique_ptr<QSaveFile> m_f;
    int64_t m_pos = 0;
};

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

// Writes the restored files into a staging folder, refusing the whole
// archive at the first name that does not map into a company tree.
class ReceptorEmpresa : public ReceptorRestauracion {
public:
    ReceptorEmpresa(const QString &raiz, const AvisosRespaldo &avisos) : m_raiz(raiz), m_avisos(avisos) {}

    bool empiezaArchivo(const std::string &nombre, int32_t fecha) override
    {
        const QString n = QString::fromLatin1(nombre.data(), static_cast<qsizetype>(nombre.size()));
        if (n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) && MapeaEntradaLibre(n)) {
            rechazo = QStringLiteral("El respaldo fue hecho por la versión para Windows del programa:\r"
                                     "sus tablas no pueden recuperarse en esta versión.");
            throw std::runtime_error("windows");
        }
        const std::optional<RutaEmpresa> r = MapeaEntrada(n);
        if (!r) {
            rechazo = QStringLiteral("El respaldo contiene un archivo que no pertenece a una empresa:\r%1").arg(n);
            throw std::runtime_error("nombre");
        }
        if (codigo.isEmpty())
            codigo = r->codigo;
        if (r->codigo != codigo || m_vistos.contains(r->relativa.toLower())) {
            rechazo = QStringLiteral("El respaldo no corresponde a una sola empresa.");
            throw std::runtime_error("empresa");
        }
        m_vistos.append(r->relativa.toLower());
        const QString ruta = m_raiz + QLatin1Char('/') + r->relativa;
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        m_f.setFileName(ruta);
        if (!m_f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("no se crea");
        m_fecha = fecha;
        return true;
    }
    void datos(const uint8_t *b, size_t n) override
    {
        if (m_f.write(reinterpret_cast<const char *>(b), static_cast<qint64>(n)) != static_cast<qint64>(n))
            throw std::runtime_error("no se escribe");
    }
    void terminaArchivo() override
    {
        const QDateTime d = DesdeFechaDos(m_fecha);
        if (d.isValid())
            m_f.setFileTime(d, QFileDevice::FileModificationTime);
        m_f.close();
    }
    bool progreso(const std::string &archivo, int porcentaje) override
    {
        return !m_avisos.progreso || m_avisos.progreso(QString::fromLatin1(archivo.c_str()), porcentaje);
    }

    QString codigo;
    QString rechazo;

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
    QFile m_f;
    int32_t m_fecha = -1;
    QStringList m_vistos;
};

QString carpetaDatosAbsoluta() { return QDir(estado::CarpetaDatos).absolutePath(); }

} // namespace

QString NombreEntrada(const QString &rutaBajoDatos)
{
    QString r = rutaBajoDatos;
    r.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return kRaiz + minusculasAZ(r);
}

std::optional<RutaEmpresa> MapeaEntrada(const QString &nombre)
{
    static const QRegularExpression empresa(QStringLiteral("^empresa([0-9]{3})$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression periodo(QStringLiteral("^periodo([0-9]{4})$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mes(QStringLiteral("^mes(0[1-9]|1[0-2])$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression archivo(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_. -]{0,99}$"));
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
    if (resto.isEmpty() || resto.size() > 3)
        return std::nullopt;
    const QString &ultimo = resto.last();
    if (!archivo.match(ultimo).hasMatch() || ultimo == QLatin1String(".") || ultimo.contains(QLatin1String(".."))
        || ultimo.endsWith(QLatin1Char('.')) || ultimo.endsWith(QLatin1Char(' ')) || esJournal(ultimo))
        return std::nullopt;
    QString relativa;
    if (resto.size() >= 2) {
        const auto p = periodo.match(resto[0]);
        if (!p.hasMatch())
            return std::nullopt;
        relativa = QStringLiteral("Periodo") + p.captured(1) + QLatin1Char('/');
    }
    if (resto.size() == 3) {
        const auto m = mes.match(resto[1]);
        if (!m.hasMatch())
            return std::nullopt;
        relativa += QStringLiteral("Mes") + m.captured(1) + QLatin1Char('/');
    }
    // The archive keeps names in lower case; the program's own files get
    // back the spelling it gives them.
    static const QStringList propios{QStringLiteral("Empresa.cfg"), QStringLiteral("Programa.cfg"),
                                     QStringLiteral("Sobregiro.cfg"), QStringLiteral("zona.cfg"),
                                     QStringLiteral("Semana.cfg"), QStringLiteral("COT_EMPLEADOR.INI"),
                                     QString::fromLatin1(db::NombreArchivoBase)};
    QString archivoFinal = ultimo;
    for (const QString &p : propios)
        if (p.compare(ultimo, Qt::CaseInsensitive) == 0)
            archivoFinal = p;
    relativa += archivoFinal;
    return RutaEmpresa{codigo, relativa};
}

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

QStringList ArchivosEmpresa(const QString &codigo)
{
    QStringList r;
    const QString carpeta = carpetaEmpresaDe(codigo);
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (!esJournal(f))
            r << f;
    }
    r.sort();
    return r;
}

ResultadoRun RespaldaArchivos(const QStringList &archivos, const QString &archivo, const QString &titulo,
                              NivelCompresion nivel, int64_t maxSize, const AvisosRespaldo &avisos)
{
    ResultadoRun r;
    QTemporaryDir copias;
    if (!copias.isValid()) {
        r.error = ErrorTemporal;
        return r;
    }
    const QDir datos(carpetaDatosAbsoluta());
    const QString destino = QFileInfo(archivo).absoluteFilePath();
    std::vector<ArchivoARespaldar> lista;
    int n = 0;
    for (const QString &a : archivos) {
        const QFileInfo info(a);
        if (!info.exists() || info.absoluteFilePath() == destino)
            continue;
        const QString relativa = datos.relativeFilePath(info.absoluteFilePath());
        if (relativa.startsWith(QLatin1String("..")))
            continue;
        QString fuente = info.absoluteFilePath();
        // A live database is archived from a copy taken at one moment.
        if (info.fileName() == QLatin1String(db::NombreArchivoBase)) {
            fuente = copias.filePath(QString::number(++n) + QStringLiteral(".sqlite"));
            try {
                db::instantanea(info.absolutePath(), fuente);
            } catch (const db::ErrorBaseDatos &) {
                r.error = ErrorLeerArchivo;
                return r;
            }
        }
        ArchivoARespaldar x;
        x.nombre = NombreEntrada(relativa).toLatin1().toStdString();
        x.fecha = FechaDos(info.lastModified());
        x.tamano = QFileInfo(fuente).size();
        x.abre = [fuente] { return std::make_unique<FuenteArchivo>(fuente); };
        lista.push_back(std::move(x));
    }
    OpcionesRespaldo op;
    op.titulo = titulo.toLatin1().toStdString();
    op.nivel = nivel;
    op.maxSize = maxSize;
    if (avisos.progreso)
        op.progreso = [&](const std::string &f, int p) { return avisos.progreso(QString::fromLatin1(f.c_str()), p); };
    try {
        SalidaArchivos salida(archivo, avisos.pideVolumen);
        r = Respalda(lista, salida, op);
        salida.termina(r.ok());
    } catch (...) {
        if (!r.error)
            r.error = ErrorEscribir;
    }
    return r;
}

ResultadoRun RespaldaEmpresa(const QString &codigo, const QString &archivo, const QString &titulo,
                             NivelCompresion nivel, int64_t maxSize, const AvisosRespaldo &avisos)
{
    return RespaldaArchivos(ArchivosEmpresa(codigo), archivo, titulo, nivel, maxSize, avisos);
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

ResultadoRestauracion RestauraEmpresa(const QString &archivo, const QString &destino, const AvisosRespaldo &avisos)
{
    ResultadoRestauracion r;
    static const QRegularExpression codigoValido(QStringLiteral("^[0-9]{3}$"));
    if (!codigoValido.match(destino).hasMatch()) {
        r.mensaje = QStringLiteral("No hay una empresa activa válida.");
        return r;
    }
    EntradaArchivos entrada(archivo, avisos.pideVolumen);
    if (!entrada.abierto()) {
        r.error = ErrorAbrirArchivo;
        return r;
    }
    // Staged beside the company folders, so that moving it in is a rename.
    QTemporaryDir etapa(carpetaDatosAbsoluta() + QStringLiteral("/.recupera-XXXXXX"));
    if (!etapa.isValid()) {
        r.mensaje = QStringLiteral("El respaldo no ha sido recuperado, intentelo de nuevo...");
        return r;
    }
    const QString arbol = etapa.filePath(QStringLiteral("empresa"));
    ReceptorEmpresa receptor(arbol, avisos);
    const ResultadoLectura l = Restaura(entrada, receptor);
    r.codigoArchivo = receptor.codigo;
    r.archivos = l.archivos;
    if (!receptor.rechazo.isEmpty()) {
        r.mensaje = receptor.rechazo;
        return r;
    }
    if (l.detenido) {
        r.cancelado = true;
        return r;
    }
    if (l.error) {
        r.error = l.error;
        return r;
    }
    if (l.archivos == 0 || l.archivos != l.cabecera.cantidad) {
        r.mensaje = QStringLiteral("El respaldo está incompleto: no se recuperó nada.");
        return r;
    }
    QDirIterator it(arbol, {QString::fromLatin1(db::NombreArchivoBase)}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString base = it.next();
        if (!db::revisaArchivoBase(base)) {
            r.mensaje = QStringLiteral("El respaldo contiene una base de datos dañada:\r%1")
                            .arg(QDir(arbol).relativeFilePath(base));
            return r;
        }
    }

    PuntoControl("recuperación: etapa revisada");

    // The swap runs under the data folder's write lock, as company creation
    // and deletion do, with the live tree set aside under a name the
    // start-up knows: a restore cut short between the two renames gets the
    // old tree back, one cut short after them keeps the restored one.
    const QString vivo = QDir(carpetaEmpresaDe(destino)).absolutePath();
    const QString aparte = QDir(CarpetaApartadaRestauracion(destino)).absolutePath();
    try {
        CompletaCambiosEmpresas();
        db::cierraConexionesBajo(vivo);
        db::Transaccion bloqueo(estado::CarpetaDatos);
        const bool habia = QDir(vivo).exists();
        if (habia && !QDir().rename(vivo, aparte)) {
            r.mensaje = QStringLiteral("La carpeta de la empresa está en uso: no se recuperó nada.");
            return r;
        }
        PuntoControl("recuperación: empresa apartada");
        if (!QDir().rename(arbol, vivo)) {
            if (habia)
                QDir().rename(aparte, vivo);
            r.mensaje = QStringLiteral("No se pudo poner en su lugar la empresa recuperada: la empresa quedó como estaba.");
            return r;
        }
        PuntoControl("recuperación: empresa en su lugar");
        if (habia) {
            db::cierraConexionesBajo(aparte);
            QDir(aparte).removeRecursively();
        }
        bloqueo.confirma();
    } catch (const db::ErrorBaseDatos &e) {
        r.mensaje = QStringLiteral("La carpeta de la empresa está en uso: no se recuperó nada.\r") + e.texto;
        return r;
    }
    PuntoControl("recuperación: terminada");
    r.ok = true;
    return r;
}

ResultadoRun RespaldaAfpIsapre(const QString &archivo, const AvisosRespaldo &avisos)
{
    ResultadoRun r;
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        r.error = ErrorTemporal;
        return r;
    }
    std::vector<ArchivoARespaldar> lista;
    for (const QString &tabla : {QStringLiteral("afp"), QStringLiteral("isapre")}) {
        const QString carpeta = tmp.filePath(tabla);
        QDir().mkpath(carpeta);
        try {
            db::copiaTabla(estado::CarpetaDatos, carpeta, tabla);
            db::cierraConexionesBajo(carpeta);
        } catch (const db::ErrorBaseDatos &) {
            r.error = ErrorLeerArchivo;
            return r;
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
    if (avisos.progreso)
        op.progreso = [&](const std::string &f, int p) { return avisos.progreso(QString::fromLatin1(f.c_str()), p); };
    try {
        SalidaArchivos salida(archivo, {});
        r = Respalda(lista, salida, op);
        salida.termina(r.ok());
    } catch (...) {
        if (!r.error)
            r.error = ErrorEscribir;
    }
    return r;
}

namespace {

// Takes exactly "afp.db" and "isapre.db" into a folder each.
class ReceptorAfpIsapre : public ReceptorRestauracion {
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
        m_f.setFileName(db::archivoBase(carpeta));
        if (!m_f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("no se crea");
        return true;
    }
    void datos(const uint8_t *b, size_t n) override
    {
        if (m_f.write(reinterpret_cast<const char *>(b), static_cast<qint64>(n)) != static_cast<qint64>(n))
            throw std::runtime_error("no se escribe");
    }
    void terminaArchivo() override { m_f.close(); }
    QStringList vistos;
    bool rechazo = false;

private:
    QString m_raiz;
    QFile m_f;
};

} // namespace

ResultadoRestauracion RecuperaAfpIsapre(const QString &archivo, const AvisosRespaldo &avisos)
{
    ResultadoRestauracion r;
    EntradaArchivos entrada(archivo, avisos.pideVolumen);
    if (!entrada.abierto()) {
        r.error = ErrorAbrirArchivo;
        return r;
    }
    QTemporaryDir tmp;
    ReceptorAfpIsapre receptor(tmp.path());
    const ResultadoLectura l = Restaura(entrada, receptor);
    const QString noValido = QStringLiteral("El archivo no es un respaldo de las tablas de AFP e Isapres.");
    if (receptor.rechazo) {
        r.mensaje = noValido;
        return r;
    }
    if (l.detenido) {
        r.cancelado = true;
        return r;
    }
    if (l.error) {
        r.error = l.error;
        return r;
    }
    if (l.archivos != 2 || receptor.vistos.size() != 2) {
        r.mensaje = noValido;
        return r;
    }
    for (const QString &t : {QStringLiteral("afp"), QStringLiteral("isapre")}) {
        const QString carpeta = tmp.filePath(t);
        if (!db::revisaArchivoBase(db::archivoBase(carpeta)) || db::tablas(carpeta).size() != 1
            || db::nombreRealTabla(carpeta, t).isEmpty()) {
            db::cierraConexionesBajo(tmp.path());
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
    db::cierraConexionesBajo(tmp.path());
    r.ok = true;
    r.archivos = 2;
    return r;
}

} // namespace respaldo
