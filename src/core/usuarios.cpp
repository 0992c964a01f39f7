/*
 * Keeps the users, rights and login-log tables in the data folder's database. GrabaUsuario and
 * ValidaAcceso trim and upper-case passwords, which are stored only as libsodium Argon2id strings
 * carrying their own salt and limits, and checked with the library's verify call. GrabaUsuario and
 * EliminaUsuario run their checks and writes inside one db::Transaccion, and the writers of users
 * and vevf call AseguraTablas first. LoginRequerido reads the whole users table and turns any
 * failure into a db::ErrorBaseDatos with a message for the clerk instead of letting the program
 * start without a login.
 */
#include "core/usuarios.h"

#include "core/bases_escritas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/encripta.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <QFileInfo>
#include <sodium.h>
#include <stdexcept>

namespace usuarios {

namespace {

const QString kUsers = QStringLiteral("users");
const QString kPrms = QStringLiteral("prms");
const QString kVevf = QStringLiteral("vevf");

void iniciaSodium()
{
    // The static runs sodium_init once; later calls reuse its result, and a failed start throws on
    // every call.
    static const bool listo = sodium_init() >= 0;
    if (!listo)
        throw std::runtime_error("libsodium no pudo iniciarse");
}

QString carpeta() { return estado::CarpetaDatos; }

// Names and passwords are compared in this form: " ana " becomes "ANA".
QString normaliza(const QString &texto) { return texto.trimmed().toUpper(); }

// The log's fields are stored as the scrambled bytes of their Latin-1 text.
QByteArray mezclaRegistro(const QString &texto) { return Encripta(texto.toLatin1(), LlaveRegistroLogin()); }

// The query must name its count column "n"; no row counts as 0.
int cuenta(const QString &sql, const QList<QPair<QString, QVariant>> &params = {})
{
    db::Consulta q(carpeta(), sql);
    for (const auto &p : params)
        q.param(p.first, p.second);
    q.abre();
    return q.eof() ? 0 : int(q.entero(QStringLiteral("n")));
}

} // namespace

QString HashClave(const QString &clave)
{
    iniciaSodium();
    const QByteArray texto = clave.toUtf8();
    // crypto_pwhash_STRBYTES is room for the whole encoded string with its terminating NUL; the
    // text is ASCII, hence fromLatin1.
    char salida[crypto_pwhash_STRBYTES];
    // A nonzero return from crypto_pwhash_str is reported as lack of memory.
    if (crypto_pwhash_str(salida, texto.constData(), quint64(texto.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("sin memoria para proteger la clave");
    return QString::fromLatin1(salida);
}

// Any clave that does not start with the Argon2 prefix, an empty one included, fails ClaveCorrecta
// before libsodium is called.
bool EsHash(const QString &valor) { return valor.startsWith(QLatin1String("$argon2")); }

bool ClaveCorrecta(const QString &hash, const QString &clave)
{
    if (!EsHash(hash))
        return false;
    iniciaSodium();
    const QByteArray h = hash.toLatin1();
    const QByteArray texto = clave.toUtf8();
    // The verify call reads salt and limits from the stored string, so hashes made with other
    // limits still check.
    return crypto_pwhash_str_verify(h.constData(), texto.constData(), quint64(texto.size())) == 0;
}

void AseguraTablas()
{
    ExigeBaseEscritaSana(carpeta());
    db::creaTabla(carpeta(), kUsers, {{"nombre", "Char(30)"}, {"clave", "char(10)"}, {"nivel", "numeric(1)"}});
    db::creaTabla(carpeta(), kPrms, {{"clave", "char(10)"}, {"campo", "char(50)"}});
    db::creaTabla(carpeta(), kVevf,
                  {{"usuario", "Char(30)"}, {"numero", "Integer"}, {"fecha_inicio", "Char(12)"},
                   {"hora_inicio", "char(12)"}, {"hora_termino", "Char(12)"}});
    // Two workstations saving the same new name at once: the second insert
    // fails instead of leaving two users of one name. A table that already
    // holds a repeated name keeps working without the index.
    try {
        db::Consulta(carpeta(), QStringLiteral("create unique index if not exists users_nombre on users (nombre)")).ejecuta();
    } catch (const db::ErrorBaseDatos &) {
    }
}

QList<Usuario> ListaUsuarios()
{
    QList<Usuario> lista;
    if (!db::existeTabla(carpeta(), kUsers))
        return lista;
    // ESPANOL is the database's own collation; NombresDeLineas sorts with db::comparaEspanol, the
    // same ordering.
    db::Consulta q(carpeta(), QStringLiteral("select * from users order by nombre collate ESPANOL"));
    for (q.abre(); !q.eof(); q.siguiente())
        lista.append({q.texto(QStringLiteral("nombre")), int(q.entero(QStringLiteral("nivel")))});
    return lista;
}

bool HayUsuarios()
{
    // The existence test comes first so no count is run against a missing table.
    return db::existeTabla(carpeta(), kUsers) && cuenta(QStringLiteral("select count(*) as n from users")) > 0;
}

bool LoginRequerido()
{
    const QDir datos(carpeta());
    const QFileInfo base(db::archivoBase(carpeta()));
    // Matches folders named "Empresa" plus three digits, such as "Empresa001"; files of that name
    // are not counted.
    const bool hayEmpresas = !datos.entryList({QStringLiteral("Empresa[0-9][0-9][0-9]")}, QDir::Dirs).isEmpty();
    // A file lost or damaged while companies use it comes back only from a
    // copy of the data folder: the system backs up each company, never the
    // data folder.
    const auto falla = [&](QString causa, bool perdido = false) {
        // The message appends its own ".": a cause "database is locked." becomes "database is
        // locked" before being wrapped, so it never ends in "..".
        while (causa.endsWith(QLatin1Char('.')))
            causa.chop(1);
        throw db::ErrorBaseDatos(QStringLiteral("No se puede leer la tabla de usuarios de ")
                                 + QDir::toNativeSeparators(base.absoluteFilePath()) + QStringLiteral(": ") + causa
                                 + QStringLiteral(".\rEl sistema no puede comenzar sin verificar el acceso.")
                                 + (perdido ? QStringLiteral("\rRecupere ese archivo de una copia de la carpeta de datos: el sistema "
                                                             "respalda cada empresa, no la carpeta de datos.")
                                            : QString()));
    };
    if (base.isDir())
        falla(QStringLiteral("en su lugar hay una carpeta, no un archivo"));
    // A missing or zero-byte file is a fresh data folder only while no company folder exists; then
    // no login is asked.
    if (!base.exists() || base.size() == 0) {
        if (hayEmpresas)
            falla(base.exists() ? QStringLiteral("el archivo está vacío y existen empresas")
                                : QStringLiteral("el archivo no existe y existen empresas"),
                  true);
        return false;
    }
    if (!base.isFile())
        falla(QStringLiteral("no es un archivo común"));
    if (!base.isReadable())
        falla(QStringLiteral("no hay permiso para leerlo"));
    // The database's own error is the cause; a cause found here is thrown
    // after the try, so the message never wraps itself a second time. A
    // damaged file is named as such: the engine's own words send the clerk
    // to a company's backup, which never holds this file.
    QString causa;
    bool perdido = false;
    int filas = 0;
    try {
        // Same rule as for the file: a missing table needs no login only without companies.
        if (!db::existeTabla(carpeta(), kUsers)) {
            if (!hayEmpresas)
                return false;
            causa = QStringLiteral("la tabla no existe y existen empresas");
            perdido = true;
        } else {
            // Every row is read, so a damaged page of the table is found here.
            db::Consulta q(carpeta(), QStringLiteral("select nombre, clave, nivel from users"));
            for (q.abre(); !q.eof(); q.siguiente())
                ++filas;
        }
    } catch (const db::ErrorBaseDatos &e) {
        // Only a damaged file gets the advice to restore it; other engine errors keep their own
        // text.
        perdido = e.causa == db::ErrorBaseDatos::Causa::Danada;
        causa = perdido ? QStringLiteral("el archivo está dañado") : e.texto;
    }
    if (!causa.isEmpty())
        falla(causa, perdido);
    // A readable table with zero rows is the one case, besides a fresh folder, that allows
    // starting without a login.
    return filas > 0;
}

std::optional<Usuario> BuscaUsuario(const QString &nombre)
{
    if (!db::existeTabla(carpeta(), kUsers))
        return std::nullopt;
    db::Consulta q(carpeta(), QStringLiteral("select * from users where nombre = :v_nombre"));
    q.param(QStringLiteral("v_nombre"), normaliza(nombre)).abre();
    if (q.eof())
        return std::nullopt;
    return Usuario{q.texto(QStringLiteral("nombre")), int(q.entero(QStringLiteral("nivel")))};
}

QStringList PermisosDeUsuario(const QString &nombre)
{
    QStringList lista;
    if (!db::existeTabla(carpeta(), kPrms))
        return lista;
    // Rights are keyed by the upper-cased user name, the form GrabaUsuario writes.
    db::Consulta q(carpeta(), QStringLiteral("select * from prms where clave = :v_cod "));
    q.param(QStringLiteral("v_cod"), normaliza(nombre));
    for (q.abre(); !q.eof(); q.siguiente())
        lista.append(q.campo(QStringLiteral("campo")).toString());
    return lista;
}

void EscribeLoginRequerido()
{
    // Mirrors the users table into the INI flag; call it after saving or deleting users so the
    // flag follows.
    ProgramaIni().fijaClavesSino(HayUsuarios());
}

ResultadoGrabar GrabaUsuario(const QString &Seleccionado, const QString &Nombre, const QString &Clave,
                             bool Administrador, const QStringList &Permisos)
{
    AseguraTablas();
    const QString nombre = normaliza(Nombre);
    const QString anterior = normaliza(Seleccionado);
    const QString clave = normaliza(Clave);
    if (nombre.isEmpty())
        return ResultadoGrabar::FaltaInformacion;

    // Hashing is slow on purpose; do it before the transaction holds the file.
    const QString hash = clave.isEmpty() ? QString() : HashClave(clave);

    // The checks and the write in one transaction: another workstation
    // cannot slip the same name in between.
    db::Transaccion t(carpeta());
    // A selected user that no longer exists counts as new, so it then needs a password like any
    // new one.
    const bool existeAnterior = !anterior.isEmpty() && BuscaUsuario(anterior).has_value();
    if (!existeAnterior && clave.isEmpty())
        return ResultadoGrabar::FaltaInformacion;
    // Keeping the same name is allowed; both sides are upper-cased, so "ana" and "ANA" are the
    // same name.
    if (nombre != anterior && BuscaUsuario(nombre).has_value())
        return ResultadoGrabar::NombreEnUso;

    // Example: the only administrator is saved with Administrador unchecked; the count is 1, below
    // 2, so the save is refused.
    if (existeAnterior && !Administrador && BuscaUsuario(anterior)->nivel == NivelAdministrador
        && cuenta(QStringLiteral("select count(*) as n from users where nivel = :v_nivel"),
                  {{QStringLiteral("v_nivel"), NivelAdministrador}}) < 2)
        return ResultadoGrabar::UltimoAdministrador;

    // HayUsuarios false means the table is still empty, so the first user saved becomes
    // administrator whatever was ticked.
    const int nivel = (Administrador || !HayUsuarios()) ? NivelAdministrador : NivelUsuario;

    if (existeAnterior) {
        db::Consulta q(carpeta());
        q.sql(QStringLiteral("update users set nombre = :v_nombre, nivel = :v_nivel"));
        // The clave column is set only when a new password was typed.
        if (!hash.isEmpty())
            q.agrega(QStringLiteral(", clave = :v_clave"));
        q.agrega(QStringLiteral("where nombre = :v_anterior"));
        q.param(QStringLiteral("v_nombre"), nombre).param(QStringLiteral("v_nivel"), nivel)
            .param(QStringLiteral("v_anterior"), anterior);
        if (!hash.isEmpty())
            q.param(QStringLiteral("v_clave"), hash);
        q.ejecuta();
    } else {
        db::Consulta q(carpeta(), QStringLiteral("insert into users (nombre, clave, nivel) values (:v_nombre, :v_clave, :v_nivel)"));
        q.param(QStringLiteral("v_nombre"), nombre).param(QStringLiteral("v_clave"), hash)
            .param(QStringLiteral("v_nivel"), nivel).ejecuta();
    }
    db::Consulta borra(carpeta(), QStringLiteral("delete from prms where clave = :v_cod "));
    // Old rights are removed under the old name and inserted under the new one, so a rename
    // carries them over.
    borra.param(QStringLiteral("v_cod"), existeAnterior ? anterior : nombre).ejecuta();
    db::Consulta agrega(carpeta(), QStringLiteral("insert into prms (clave, campo) values (:v_cod, :v_campo)"));
    // One prepared statement is reused, rebinding both parameters for each right.
    for (const QString &permiso : Permisos)
        agrega.param(QStringLiteral("v_cod"), nombre).param(QStringLiteral("v_campo"), permiso).ejecuta();
    t.confirma();
    return ResultadoGrabar::Grabado;
}

bool PuedeEliminar(const QString &nombre)
{
    const auto usuario = BuscaUsuario(nombre);
    // An unknown name or a plain user may always be deleted.
    if (!usuario || usuario->nivel != NivelAdministrador)
        return true;
    const int administradores = cuenta(QStringLiteral("select count(*) as n from users where nivel = :v_nivel"),
                                       {{QStringLiteral("v_nivel"), NivelAdministrador}});
    const int todos = cuenta(QStringLiteral("select count(*) as n from users"));
    // Example: 1 administrator among 3 users gives false; 1 administrator alone gives true, so the
    // last user may be removed.
    return !(administradores < 2 && todos > 1);
}

void EliminaUsuario(const QString &nombre)
{
    db::Transaccion t(carpeta());
    db::Consulta u(carpeta(), QStringLiteral("DELETE FROM users where nombre = :v_nombre "));
    u.param(QStringLiteral("v_nombre"), normaliza(nombre)).ejecuta();
    // prms may not exist yet; users is deleted from without the same test.
    if (db::existeTabla(carpeta(), kPrms)) {
        db::Consulta p(carpeta(), QStringLiteral("DELETE FROM prms where clave = :v_clave "));
        p.param(QStringLiteral("v_clave"), normaliza(nombre)).ejecuta();
    }
    t.confirma();
}

std::optional<Usuario> ValidaAcceso(const QString &Nombre, const QString &Clave)
{
    const QString nombre = normaliza(Nombre);
    if (nombre.isEmpty() || !db::existeTabla(carpeta(), kUsers))
        return std::nullopt;
    db::Consulta q(carpeta(), QStringLiteral("select * from users where nombre = :v_nombre"));
    q.param(QStringLiteral("v_nombre"), nombre).abre();
    // A missing user and a wrong password both give nullopt, so the caller cannot tell which
    // failed.
    if (q.eof() || !ClaveCorrecta(q.texto(QStringLiteral("clave")), normaliza(Clave)))
        return std::nullopt;
    return Usuario{q.texto(QStringLiteral("nombre")), int(q.entero(QStringLiteral("nivel")))};
}

int UltimoNum()
{
    if (!db::existeTabla(carpeta(), kVevf))
        return 0;
    // Sorted descending, the first row holds the highest number; an empty log gives 0.
    db::Consulta q(carpeta(), QStringLiteral("select * from vevf order by numero desc"));
    q.abre();
    return q.eof() ? 0 : int(q.entero(QStringLiteral("numero")));
}

int AbreRegistroLogin(const QString &Nombre, const QDateTime &ahora)
{
    AseguraTablas();
    db::Transaccion t(carpeta());
    // The number is the highest stored plus one, read inside the same transaction as the insert:
    // 41 becomes 42, an empty log starts at 1.
    const int numero = UltimoNum() + 1;
    db::Consulta q(carpeta(), QStringLiteral("insert into vevf (usuario, numero, fecha_inicio, hora_inicio) "
                                             "values (:v_usuario, :v_numero, :v_fecha, :v_hora)"));
    // Every field but numero is scrambled; numero stays plain so UltimoNum can sort it and
    // CierraRegistroLogin can find the row.
    q.param(QStringLiteral("v_usuario"), mezclaRegistro(normaliza(Nombre)))
        .param(QStringLiteral("v_numero"), numero)
        .param(QStringLiteral("v_fecha"), mezclaRegistro(TextoFechaLogin(ahora.date())))
        .param(QStringLiteral("v_hora"), mezclaRegistro(TextoHoraLogin(ahora.time())))
        .ejecuta();
    t.confirma();
    return numero;
}

void CierraRegistroLogin(int Numero, const QDateTime &ahora)
{
    // Numbers from AbreRegistroLogin start at 1, so zero or below is skipped without a query.
    if (Numero <= 0 || !db::existeTabla(carpeta(), kVevf))
        return;
    db::Consulta q(carpeta(), QStringLiteral("update vevf set hora_termino = :v_hora where numero = :v_num"));
    q.param(QStringLiteral("v_hora"), mezclaRegistro(TextoHoraLogin(ahora.time())))
        .param(QStringLiteral("v_num"), Numero)
        .ejecuta();
}

int LlaveRegistroLogin()
{
    // Read from Programa.cfg on each call, so the same key must be in force when the log is read
    // back.
    return ini::ArchivoIni(carpeta() + QStringLiteral("Programa.cfg"))
        .leeEntero(QStringLiteral("Sistema"), QStringLiteral("Clave_Registro_Acceso"), 846);
}

// Fixed formats, zero-padded and 24-hour, independent of the locale.
QString TextoFechaLogin(const QDate &fecha) { return fecha.toString(QStringLiteral("dd/MM/yyyy")); }
QString TextoHoraLogin(const QTime &hora) { return hora.toString(QStringLiteral("HH:mm:ss")); }

} // namespace usuarios
