#pragma once
// Users of the program, their menu rights and the login log.
//
//   users  (nombre, clave, nivel)  one row per user; the name is unique and in
//          upper case; clave holds a salted slow hash of the upper-case
//          password (never the password), nivel 1 = "Administrador General"
//   prms   (clave, campo)          one row per granted rights name; clave
//          holds the user's name, so rights follow the user, not a password
//   vevf   (usuario, numero, fecha_inicio, hora_inicio, hora_termino)
//          the login log, every field but the number scrambled
//
// A login is required whenever `users` has a row.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace usuarios {

inline constexpr int LargoNombre = 30;
inline constexpr int LargoClave = 10;
inline constexpr int NivelAdministrador = 1;
inline constexpr int NivelUsuario = 0;

// Salted Argon2id hash of a password, in libsodium's self-describing form.
QString HashClave(const QString &clave);
// Whether a password matches a stored hash; false for anything that is not one.
bool ClaveCorrecta(const QString &hash, const QString &clave);
// Whether a stored clave value is one of our hashes.
bool EsHash(const QString &valor);

// Creates `users`, `prms` and `vevf` in the data folder where missing.
void AseguraTablas();

struct Usuario {
    QString nombre;
    int nivel = 0;
};

QList<Usuario> ListaUsuarios();   // ordered by name
bool HayUsuarios();
// Whether the program must ask for a login: `users` read whole and found
// with rows. Only a readable, empty table (or a fresh data folder with no
// company yet) means no login. A database that cannot be read (damaged,
// locked, unreadable, a zero-byte file while company folders exist) raises
// db::ErrorBaseDatos: the program must then not start with every right.
bool LoginRequerido();
std::optional<Usuario> BuscaUsuario(const QString &nombre);
QStringList PermisosDeUsuario(const QString &nombre);

// Writes [Claves] "sino" of the program's ".INI" file: whether `users` has
// rows (the login itself depends on `users` alone).
void EscribeLoginRequerido();

// What saving a user from the users form came to.
enum class ResultadoGrabar {
    Grabado,
    FaltaInformacion,   // empty name, or a new user without password
    NombreEnUso,        // the name belongs to another user than the selected one
    UltimoAdministrador,// the only administrator would lose the level
};

// Saves a user and replaces its rights. Seleccionado is the user picked in
// the grid (empty for a new one); a different name renames it. An empty
// password keeps the stored one of an existing user. The first user is
// always an administrator, and the last one keeps the level, so the users
// form stays reachable.
ResultadoGrabar GrabaUsuario(const QString &Seleccionado, const QString &Nombre, const QString &Clave,
                             bool Administrador, const QStringList &Permisos);

// Whether a user may be deleted: the last administrator may not while other
// users remain.
bool PuedeEliminar(const QString &nombre);
// Deletes a user and its rights in one transaction.
void EliminaUsuario(const QString &nombre);

// The user whose name and password match; none otherwise. Both are compared
// in upper case.
std::optional<Usuario> ValidaAcceso(const QString &Nombre, const QString &Clave);

// Login log.
int UltimoNum();
// Appends this login's row and returns its number.
int AbreRegistroLogin(const QString &Nombre, const QDateTime &ahora = QDateTime::currentDateTime());
// Writes the end time into the row of a login (nothing when vevf is missing).
void CierraRegistroLogin(int Numero, const QDateTime &ahora = QDateTime::currentDateTime());

// Key that scrambles the login log's fields: Programa.cfg [Sistema]
// "Clave_Registro_Acceso", 846 when unset.
int LlaveRegistroLogin();
QString TextoFechaLogin(const QDate &fecha);   // "12/12/2026"
QString TextoHoraLogin(const QTime &hora);     // "14:05:09"

} // namespace usuarios
