/*
 * Exercises the user store: saving, renaming and deleting accounts, checking name and password,
 * keeping passwords only as salted argon2id hashes, the scrambled login register and the names
 * given to menu rights. Each case gets its own EntornoPrueba, created in init and dropped in
 * cleanup. Most cases seed two accounts through dosUsuarios, then drive GrabaUsuario,
 * ValidaAcceso, PermisosDeUsuario and ListaUsuarios and read the users, prms and vevf tables
 * directly with db::Consulta to see what was really stored. The last case breaks the database in
 * three ways and checks the single message LoginRequerido throws.
 */
#include "core/encripta.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/permisos.h"
#include "core/usuarios.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "support/entorno_prueba.h"

#include <QDirIterator>
#include <QtTest>

using namespace usuarios;

namespace {

// The users of most cases: an administrator and a clerk with two rights,
// saved once; later cases get the same rows without hashing again.
void dosUsuarios()
{
    // One saved account as it sits in the database: the stored hash, the level and its rights in
    // saved order.
    struct Fila {
        QString nombre, clave;
        int nivel;
        QStringList permisos;
    };
    // Static, so it outlives each case's environment: the first call fills it by really saving and
    // hashing, and every later call replays these rows into the new folder.
    static QList<Fila> filas;
    if (filas.isEmpty()) {
        // The second right carries six leading blanks, the form NombrePermiso gives a menu item,
        // so rights are stored exactly as passed.
        QCOMPARE(GrabaUsuario({}, "admin", "clave1", true, {"Archivos", "      Personal"}), ResultadoGrabar::Grabado);
        QCOMPARE(GrabaUsuario({}, "pedro", "pw2", false, {"Movimientos", "      Anticipos"}), ResultadoGrabar::Grabado);
        // Read back after saving, so the rows hold what GrabaUsuario stored, such as the
        // upper-cased name, and not the arguments.
        db::Consulta q(estado::CarpetaDatos, "select * from users order by nombre");
        for (q.abre(); !q.eof(); q.siguiente())
            filas.append({q.texto("nombre"), q.texto("clave"), int(q.entero("nivel")), PermisosDeUsuario(q.texto("nombre"))});
        // The first caller already has both users saved, so there is nothing to replay.
        return;
    }
    // The new environment's tables must exist before the raw inserts below.
    AseguraTablas();
    for (const Fila &f : filas) {
        // Raw inserts copy the stored hash as it is, which avoids paying for argon2id hashing
        // again in every case.
        db::Consulta u(estado::CarpetaDatos, "insert into users values (:n, :c, :v)");
        u.param("n", f.nombre).param("c", f.clave).param("v", f.nivel).ejecuta();
        for (const QString &p : f.permisos) {
            db::Consulta r(estado::CarpetaDatos, "insert into prms values (:n, :p)");
            r.param("n", f.nombre).param("p", p).ejecuta();
        }
    }
}

// Every byte of every file below a folder.
QByteArray todoElContenido(const QString &carpeta)
{
    QByteArray todo;
    // Hidden files and subfolders are included, so a password copy left in any side file is still
    // found.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened is skipped rather than failing the case.
        if (f.open(QIODevice::ReadOnly))
            todo += f.readAll();
    }
    return todo;
}

} // namespace

class TestUsuarios : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_e.reset(); }
    void primerUsuarioEsAdministradorYExigeLogin();
    void claveSoloComoHash();
    void grabarRechaza_data();
    void grabarRechaza();
    void claveVaciaConservaLaAnteriorYCambiarLaReemplaza();
    void renombrarLlevaLosPermisos();
    void accesoPorNombreYClave_data();
    void accesoPorNombreYClave();
    void ultimoAdministrador();
    void registroDeLogin();
    void nombrePermiso_data();
    void nombrePermiso();
    void contrasenaNuncaParaNivelCero();
    void loginIlegibleDiceLaCausaUnaVez_data();
    void loginIlegibleDiceLaCausaUnaVez();

private:
    // Created in init and reset in cleanup, so no folder or setting carries over from one case to
    // the next.
    std::unique_ptr<EntornoPrueba> m_e;
};

void TestUsuarios::init()
{
    m_e = std::make_unique<EntornoPrueba>();
}

void TestUsuarios::primerUsuarioEsAdministradorYExigeLogin()
{
    // The program settings file, whose Claves/sino key records whether a login is required.
    const ini::ArchivoIni programa(ProgramaIni().ruta());
    // With no users yet, the flag is written as 0.
    EscribeLoginRequerido();
    QCOMPARE(programa.leeTexto("Claves", "sino"), QString("0"));
    // The box was left unchecked: the first user still becomes the administrator.
    QCOMPARE(GrabaUsuario({}, "  ana ", "x1", false, {}), ResultadoGrabar::Grabado);
    // The second user keeps the unchecked box and gets level 0.
    QCOMPARE(GrabaUsuario({}, "beto", "x2", false, {}), ResultadoGrabar::Grabado);
    const QList<Usuario> lista = ListaUsuarios();
    QCOMPARE(lista.size(), 2);
    // The name is trimmed and upper-cased: "  ana " is stored as ANA.
    QCOMPARE(lista[0].nombre, QString("ANA"));
    QCOMPARE(lista[0].nivel, 1);
    QCOMPARE(lista[1].nivel, 0);
    // Now that users exist, the same call writes 1.
    EscribeLoginRequerido();
    QCOMPARE(programa.leeTexto("Claves", "sino"), QString("1"));
}

void TestUsuarios::claveSoloComoHash()
{
    dosUsuarios();
    // A register entry and the login flag are written as well, so their files are part of the
    // search below.
    AbreRegistroLogin("admin", QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7)));
    EscribeLoginRequerido();
    db::Consulta q(m_e->carpeta(), "select * from users order by nombre");
    q.abre();
    // Ordered by name, the first row is ADMIN.
    QVERIFY(q.texto("clave").startsWith("$argon2id$"));
    // Salted: the same password twice gives two different hashes.
    QVERIFY(HashClave("CLAVE1") != HashClave("CLAVE1"));
    // The query and all connections are closed first, so the search reads the files with no
    // connection still open.
    q.cierra();
    db::cierraConexiones();
    const QByteArray todo = todoElContenido(m_e->carpeta());
    QVERIFY(!todo.isEmpty());
    // Neither the upper-cased nor the typed password, nor pedro's, may appear in plain bytes or
    // scrambled with 846, the key the login register uses in registroDeLogin.
    for (const char *clave : {"CLAVE1", "clave1", "PW2"}) {
        QVERIFY2(!todo.contains(clave), clave);
        QVERIFY2(!todo.contains(Encripta(QByteArray(clave), 846)), clave);
    }
}

void TestUsuarios::grabarRechaza_data()
{
    QTest::addColumn<QString>("seleccionado");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<int>("resultado");
    // A name of blanks counts as missing once trimmed; results are compared as int so the enum
    // fits a data column.
    QTest::newRow("sin nombre") << "" << "  " << "x" << int(ResultadoGrabar::FaltaInformacion);
    // Only an existing user may leave the password empty; a new one needs it.
    QTest::newRow("nuevo sin clave") << "" << "juan" << "" << int(ResultadoGrabar::FaltaInformacion);
    // Pedro clashes with the stored PEDRO, so names are matched after upper-casing.
    QTest::newRow("nombre de otro, nuevo") << "" << "Pedro" << "otra" << int(ResultadoGrabar::NombreEnUso);
    QTest::newRow("renombrar a otro") << "ADMIN" << "pedro" << "" << int(ResultadoGrabar::NombreEnUso);
    // Saving ADMIN with the level box unchecked would leave no administrator.
    QTest::newRow("quitar el unico administrador") << "ADMIN" << "ADMIN" << "" << int(ResultadoGrabar::UltimoAdministrador);
}

void TestUsuarios::grabarRechaza()
{
    QFETCH(QString, seleccionado);
    QFETCH(QString, nombre);
    QFETCH(QString, clave);
    QFETCH(int, resultado);
    dosUsuarios();
    // Level 0 and the right Informes would change the account if any of these saves went through.
    QCOMPARE(int(GrabaUsuario(seleccionado, nombre, clave, false, {"Informes"})), resultado);
    // Nobody's account was touched.
    QVERIFY(ValidaAcceso("pedro", "pw2"));
    QVERIFY(ValidaAcceso("admin", "clave1"));
    // The rights are still the seeded two, in saved order.
    QCOMPARE(PermisosDeUsuario("PEDRO"), QStringList({"Movimientos", "      Anticipos"}));
    QCOMPARE(ListaUsuarios().size(), 2);
}

void TestUsuarios::claveVaciaConservaLaAnteriorYCambiarLaReemplaza()
{
    dosUsuarios();
    // An empty password on an existing user keeps the old hash, while the level and rights are
    // replaced.
    QCOMPARE(GrabaUsuario("PEDRO", "PEDRO", "", true, {"Informes"}), ResultadoGrabar::Grabado);
    QVERIFY(ValidaAcceso("pedro", "pw2"));
    QCOMPARE(BuscaUsuario("pedro")->nivel, 1);
    QCOMPARE(PermisosDeUsuario("pedro"), QStringList({"Informes"}));
    // A new password replaces the hash; an empty rights list removes every rights row.
    QCOMPARE(GrabaUsuario("PEDRO", "PEDRO", "nueva", false, {}), ResultadoGrabar::Grabado);
    QVERIFY(!ValidaAcceso("pedro", "pw2"));
    // Passwords are matched without regard to case: nueva was saved and NUEVA is accepted.
    QVERIFY(ValidaAcceso("pedro", "NUEVA"));
    QVERIFY(PermisosDeUsuario("pedro").isEmpty());
}

void TestUsuarios::renombrarLlevaLosPermisos()
{
    dosUsuarios();
    // Renaming with an empty password carries the hash to the new name, and the rights passed
    // replace the old ones.
    QCOMPARE(GrabaUsuario("PEDRO", "pablo", "", false, {"Movimientos"}), ResultadoGrabar::Grabado);
    QVERIFY(!BuscaUsuario("pedro"));
    QVERIFY(ValidaAcceso("pablo", "pw2"));
    QCOMPARE(PermisosDeUsuario("PABLO"), QStringList({"Movimientos"}));
    // No rights rows remain under the old name.
    QVERIFY(PermisosDeUsuario("PEDRO").isEmpty());
}

void TestUsuarios::accesoPorNombreYClave_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<int>("nivel");   // -1: refused
    QTest::newRow("administrador") << "ADMIN" << "CLAVE1" << 1;
    // Name and password are trimmed and case-folded, so " pedro" with "pw2 " logs in at level 0.
    QTest::newRow("minusculas") << " pedro" << "pw2 " << 0;
    QTest::newRow("clave de otro") << "pedro" << "clave1" << -1;
    QTest::newRow("clave vacia") << "pedro" << "" << -1;
    QTest::newRow("usuario inexistente") << "maria" << "pw2" << -1;
    QTest::newRow("sin nombre") << "" << "pw2" << -1;
}

void TestUsuarios::accesoPorNombreYClave()
{
    QFETCH(QString, nombre);
    QFETCH(QString, clave);
    QFETCH(int, nivel);
    dosUsuarios();
    const auto u = ValidaAcceso(nombre, clave);
    // A refusal is an empty optional, mapped to -1 so it fits the nivel column.
    QCOMPARE(u.has_value() ? u->nivel : -1, nivel);
}

void TestUsuarios::ultimoAdministrador()
{
    dosUsuarios();
    // The only administrator cannot be deleted while another user remains; pedro, at level 0, can.
    QVERIFY(!PuedeEliminar("admin"));
    QVERIFY(PuedeEliminar("pedro"));
    QCOMPARE(GrabaUsuario({}, "sofia", "s", true, {}), ResultadoGrabar::Grabado);
    // With sofia as a second administrator, admin may go.
    QVERIFY(PuedeEliminar("admin"));
    EliminaUsuario("admin");
    // sofia is now the last administrator while pedro still exists.
    QVERIFY(!PuedeEliminar("sofia"));
    EliminaUsuario("pedro");
    // Deleting a user also removes their rights rows.
    QVERIFY(PermisosDeUsuario("PEDRO").isEmpty());
    // The only user left may go, and then no login is required.
    QVERIFY(PuedeEliminar("sofia"));
    EliminaUsuario("sofia");
    QVERIFY(!HayUsuarios());
    EscribeLoginRequerido();
    // The default passed is true, so reading false shows the key was really written as false.
    QCOMPARE(ini::ArchivoIni(ProgramaIni().ruta()).leeLogico("Claves", "sino", true), false);
}

void TestUsuarios::registroDeLogin()
{
    // With an empty register the last number is 0, so the first entry gets 1.
    QCOMPARE(UltimoNum(), 0);
    const QDateTime inicio(QDate(2026, 3, 4), QTime(8, 30, 15));
    QCOMPARE(AbreRegistroLogin("admin", inicio), 1);
    QCOMPARE(AbreRegistroLogin("pedro", inicio), 2);
    QCOMPARE(UltimoNum(), 2);
    // Closing entry 1 fills its end time; entry 2 is left open.
    CierraRegistroLogin(1, QDateTime(QDate(2026, 3, 4), QTime(17, 2, 0)));

    db::Consulta q(m_e->carpeta(), "select * from vevf order by numero");
    q.abre();
    QCOMPARE(q.entero("numero"), 1LL);
    // The name is not stored as plain text; Desencripta with key 846 gives back the upper-cased
    // ADMIN.
    QVERIFY(q.campo("usuario").toByteArray() != "ADMIN");
    QCOMPARE(Desencripta(q.campo("usuario").toByteArray(), 846), QByteArray("ADMIN"));
    // The start is stored as dd/MM/yyyy and hh:mm:ss text before scrambling.
    QCOMPARE(Desencripta(q.campo("fecha_inicio").toByteArray(), 846), QByteArray("04/03/2026"));
    QCOMPARE(Desencripta(q.campo("hora_inicio").toByteArray(), 846), QByteArray("08:30:15"));
    QCOMPARE(Desencripta(q.campo("hora_termino").toByteArray(), 846), QByteArray("17:02:00"));
    q.siguiente();
    // The session that was never closed has a null end time.
    QVERIFY(q.campo("hora_termino").isNull());

    // The scramble key is a setting.
    ini::ArchivoIni(m_e->carpeta() + "Programa.cfg").escribeEntero("Sistema", "Clave_Registro_Acceso", 77);
    QCOMPARE(AbreRegistroLogin("ana", inicio), 3);
    q.cierra();
    db::Consulta r(m_e->carpeta(), "select * from vevf where numero = 3");
    r.abre();
    QCOMPARE(Desencripta(r.campo("usuario").toByteArray(), 77), QByteArray("ANA"));
}

void TestUsuarios::nombrePermiso_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("nombre");
    // A leading ampersand is dropped and an inner one becomes a blank; the rows marked as menus
    // get no indent, and the others get six leading blanks.
    QTest::newRow("item") << "&Personal" << "      Personal";
    QTest::newRow("ampersand dentro") << "S&ección" << "      S ección";
    QTest::newRow("dos blancos") << "Tipo &Pago" << "      Tipo  Pago";
    QTest::newRow("ayuda") << "A&yuda" << "A yuda";
    QTest::newRow("menu") << "&Archivos" << "Archivos";
    QTest::newRow("periodo") << "&Período" << "Período";
    // Trailing dots are kept as they are.
    QTest::newRow("puntos") << "&Buscar ayuda sobre..." << "      Buscar ayuda sobre...";
}

void TestUsuarios::nombrePermiso()
{
    QFETCH(QString, caption);
    QFETCH(QString, nombre);
    QCOMPARE(permisos::NombrePermiso(caption), nombre);
}

void TestUsuarios::contrasenaNuncaParaNivelCero()
{
    // At level 0 the password right is withheld even when listed; other listed rights are granted,
    // and unlisted ones are not.
    permisos::FijaUsuario(0, {permisos::PermisoContrasena, "Opciones"});
    QVERIFY(!permisos::PermisoOtorgado(permisos::PermisoContrasena));
    QVERIFY(permisos::PermisoOtorgado("Opciones"));
    QVERIFY(!permisos::PermisoOtorgado("Informes"));
    // At level 1 the same right is granted.
    permisos::FijaUsuario(1, {permisos::PermisoContrasena});
    QVERIFY(permisos::PermisoOtorgado(permisos::PermisoContrasena));
    // With no login in use, the unlisted Informes is granted too.
    permisos::FijaSinLogin();
    QVERIFY(permisos::PermisoOtorgado("Informes"));
}

QTEST_GUILESS_MAIN(TestUsuarios)
#include "test_usuarios.moc"

void TestUsuarios::loginIlegibleDiceLaCausaUnaVez_data()
{
    QTest::addColumn<QString>("forma");
    QTest::addColumn<QString>("causa");
    QTest::addColumn<bool>("copia");   // the way back is a copy of the data folder
    // The users table is dropped while a company folder exists.
    QTest::newRow("tabla borrada") << "tabla" << "la tabla no existe y existen empresas" << true;
    QTest::newRow("carpeta en lugar de la base") << "carpeta" << "en su lugar hay una carpeta, no un archivo" << false;
    // The engine's own words send the clerk to a company's backup, which
    // never holds this file.
    QTest::newRow("archivo dañado") << "dañada" << "tablas.sqlite: el archivo está dañado.\r" << true;
}

void TestUsuarios::loginIlegibleDiceLaCausaUnaVez()
{
    QFETCH(QString, forma);
    QFETCH(QString, causa);
    QFETCH(bool, copia);
    // Only the folder form needs undoing at the end of the case.
    const bool carpetaEnLugarDeBase = forma == "carpeta";
    dosUsuarios();
    // A company folder makes the dropped-table case report that companies exist.
    QVERIFY(QDir(m_e->carpeta()).mkdir("Empresa001"));
    const QString base = db::archivoBase(m_e->carpeta());
    // Connections are closed so the file can be removed or overwritten underneath them.
    db::cierraConexiones();
    if (carpetaEnLugarDeBase) {
        QVERIFY(QFile::remove(base));
        // A folder now stands at the database's path.
        QVERIFY(QDir().mkdir(base));
    } else if (forma == "tabla") {
        db::Consulta(m_e->carpeta(), "drop table users").ejecuta();
    } else {
        QFile f(base);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 8192 bytes of filler overwrite the file so that the engine reports it as damaged.
        f.write(QByteArray(8192, 'x'));
    }
    QString texto;
    try {
        // Expected to throw; if nothing is thrown, texto stays empty and the checks below fail.
        LoginRequerido();
    } catch (const db::ErrorBaseDatos &e) {
        texto = e.texto;
    }
    QVERIFY2(texto.contains(causa), qPrintable(texto));
    // The heading must appear exactly once, whichever way the table failed.
    QCOMPARE(texto.count("No se puede leer la tabla de usuarios"), 1);
    QVERIFY2(!texto.contains("permiso"), qPrintable(texto));
    // Neither a relative path nor the engine's advice to use a company backup may reach the clerk.
    QVERIFY2(!texto.contains("..") && !texto.contains("respaldo de la empresa"), qPrintable(texto));
    // The closing advice to restore from a copy of the data folder is expected only where such a
    // copy helps, and not when a folder stands in the database's place.
    QCOMPARE(texto.endsWith("\rRecupere ese archivo de una copia de la carpeta de datos: el sistema respalda cada empresa, "
                            "no la carpeta de datos."),
             copia);
    if (carpetaEnLugarDeBase) {
        db::cierraConexiones();
        // The folder at the database's path is removed so the environment can be torn down.
        QVERIFY(QDir().rmdir(db::archivoBase(m_e->carpeta())));
    }
}
