#include "platform/db/consulta.h"
#include "platform/db/sentencia.h"
#include "support/entorno_prueba.h"

#include <QSqlQuery>
#include <QtTest>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace db;

class TestDb : public QObject {
    Q_OBJECT
private slots:
    void consultaConParametrosYCampos();
    void lecturaTipadaComoElControlador();
    void parametrosFaltantesRepetidosYSobrantes();
    void sentenciaRepetidaConValoresNuevos();
    void cerrarConexionFinalizaConsultasAbiertas();
    void tablasSinDistinguirMayusculas();
    void copiaTablaEntreCarpetas();
    void transaccionSobreDosCarpetasSeDeshaceEntera();
    void ordenEspanol_data();
    void ordenEspanol();
    void ordenEspanolEnSql();
    void fallasDelMotorEnPalabras_data();
    void fallasDelMotorEnPalabras();
    void conexionesAbiertasAcotadas();
    void conexionCerradaSigueAtadaASuArchivo();
    void sinArchivosLibresEnPalabras();
};

void TestDb::consultaConParametrosYCampos()
{
    EntornoPrueba e;
    creaTabla(e.carpeta(), "personal", {{"PER_NUMRUT", "Char(10)"}, {"PER_SUELDO", "Numeric(10,0)"}, {"PER_FECING", "Date"}});
    Consulta q(e.carpeta());
    q.sql("INSERT INTO personal (PER_NUMRUT, PER_SUELDO, PER_FECING) VALUES (:v_rut, :v_s, :v_f)");
    q.param("v_rut", "12345678-5").param("v_s", 450000).param(":v_f", QDate(2004, 7, 31));
    q.ejecuta();
    // A value that looks like SQL stays a value.
    q.param("v_rut", "x'); DROP TABLE personal; --").ejecuta();

    Consulta r(e.carpeta());
    r.sql("SELECT * FROM personal WHERE PER_FECING = :v_f");
    r.agrega("ORDER BY PER_NUMRUT");
    r.param("v_f", QDate(2004, 7, 31));
    r.abre();
    QVERIFY(!r.eof());
    QCOMPARE(r.texto("PER_NUMRUT"), QString("12345678-5"));
    QCOMPARE(r.numero("PER_SUELDO"), 450000.0);
    QCOMPARE(r.texto("PER_SUELDO"), QString("450000"));
    QCOMPARE(r.fecha("PER_FECING"), QDate(2004, 7, 31));
    r.siguiente();
    QCOMPARE(r.texto("PER_NUMRUT"), QString("x'); DROP TABLE personal; --"));
    r.siguiente();
    QVERIFY(r.eof());
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, r.campo("NO_EXISTE"));
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, Consulta(e.carpeta(), "SELECT * FROM nada").abre());
}

void TestDb::lecturaTipadaComoElControlador()
{
    // Every caller was written against the Qt driver's values: a SELECT read
    // straight from SQLite must give the same types and values.
    EntornoPrueba e;
    Consulta(e.carpeta(), "CREATE TABLE t (n Numeric(10,0), r Numeric(5,2), c Char(10), d Date, x Char(1), b Blob)")
        .ejecuta();
    Consulta(e.carpeta(), "INSERT INTO t VALUES (450000, 4.75, 'Ñuñoa', '2004-07-31', NULL, X'00FF41')").ejecuta();
    Consulta(e.carpeta(), "INSERT INTO t VALUES ('12', '3,5', 7, NULL, '', NULL)").ejecuta();

    QSqlQuery driver(conexion(e.carpeta()));
    QVERIFY(driver.exec("SELECT n, r, c, d, x, b, n + 1 AS \"suma\" FROM t ORDER BY rowid"));
    Consulta q(e.carpeta(), "SELECT n, r, c, d, x, b, n + 1 AS \"suma\" FROM t ORDER BY rowid");
    q.abre();
    QCOMPARE(q.campos(), (QStringList{"n", "r", "c", "d", "x", "b", "suma"}));
    int filas = 0;
    for (; !q.eof(); q.siguiente()) {
        QVERIFY(driver.next());
        ++filas;
        for (int i = 0; i < 7; ++i) {
            const QVariant esperado = driver.value(i), leido = q.valor(i);
            QCOMPARE(leido.typeId(), esperado.typeId());
            QCOMPARE(leido.isNull(), esperado.isNull());
            QCOMPARE(leido, esperado);
        }
    }
    QVERIFY(!driver.next());
    QCOMPARE(filas, 2);
    QCOMPARE(q.valor(0), QVariant());
}

void TestDb::parametrosFaltantesRepetidosYSobrantes()
{
    EntornoPrueba e;
    creaTabla(e.carpeta(), "t", {{"a", "Char(5)"}, {"b", "Char(5)"}});
    Consulta(e.carpeta(), "INSERT INTO t VALUES ('x', 'x')").ejecuta();
    Consulta q(e.carpeta(), "SELECT count(*) AS n FROM t WHERE a = :v AND b = :v");
    q.param("v", "x").param("sobra", 1);
    q.abre();
    QCOMPARE(q.entero("n"), 1LL);
    // A parameter left without a value is an error, never a silent NULL.
    Consulta falta(e.carpeta(), "SELECT * FROM t WHERE a = :v AND b = :w");
    falta.param("v", "x");
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, falta.abre());
    // So is a position the statement lacks, whatever the value's type.
    Sentencia s(e.carpeta(), "UPDATE t SET a = ?");
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, s.enlaza(1, "texto"));
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, s.enlaza(-1, 2.5));
}

// A statement run again keeps what SQLite compiled; what it was bound to
// before must never stand in for a value the new run lacks.
void TestDb::sentenciaRepetidaConValoresNuevos()
{
    EntornoPrueba e;
    creaTabla(e.carpeta(), "t", {{"a", "Char(5) PRIMARY KEY"}, {"b", "Char(5)"}});
    const QString insercion = "INSERT INTO t VALUES (:a, :b)";
    Consulta q(e.carpeta(), insercion);
    for (const char *v : {"1", "2", "3"})
        q.param("a", v).param("b", QString(v) + "b").ejecuta();
    // A run that fails leaves the statement usable with the next values.
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, q.param("a", "1").param("b", "otro").ejecuta());
    q.param("a", "4").param("b", "4b").ejecuta();
    // The same text given again starts without any value: one left out is
    // NULL, as on a statement never run, not what the last run bound.
    q.sql(insercion);
    q.param("a", "5").ejecuta();
    q.limpia();
    q.agrega(insercion);
    q.param("a", "6").ejecuta();

    Consulta r(e.carpeta(), "SELECT group_concat(a || '=' || ifnull(b, 'NULL'), ' ') AS filas FROM (SELECT a, b FROM t ORDER BY a)");
    r.abre();
    QCOMPARE(r.texto("filas"), QString("1=1b 2=2b 3=3b 4=4b 5=NULL 6=NULL"));
}

namespace {
int descriptoresAbiertos(const QString &archivo)
{
    int n = 0;
    const QString buscado = QFileInfo(archivo).canonicalFilePath();
    for (const QFileInfo &fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == buscado)
            ++n;
    return n;
}
} // namespace

void TestDb::cerrarConexionFinalizaConsultasAbiertas()
{
    // A restore closes the folder's connection while a list may still stand
    // on a row: the file must be let go all the same.
    EntornoPrueba e;
    creaTabla(e.carpeta(), "t", {{"a", "Char(5)"}});
    Consulta(e.carpeta(), "INSERT INTO t VALUES ('x')").ejecuta();
    Consulta(e.carpeta(), "INSERT INTO t VALUES ('y')").ejecuta();
    Consulta q(e.carpeta(), "SELECT a FROM t ORDER BY a");
    q.abre();
    QCOMPARE(q.texto("a"), QString("x"));
    const QString archivo = archivoBase(e.carpeta());
    QCOMPARE(descriptoresAbiertos(archivo), 1);
    cierraConexionesBajo(e.carpeta());
    QCOMPARE(descriptoresAbiertos(archivo), 0);
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, q.siguiente());
}

void TestDb::tablasSinDistinguirMayusculas()
{
    EntornoPrueba e;
    QVERIFY(!existeTabla(e.carpeta(), "MOVIMIEN"));
    QVERIFY(creaTabla(e.carpeta(), "MOVIMIEN", {{"MOV_MONTO", "Numeric(10,0)"}, {"PER_NUMRUT", "Char(10)"}}));
    QVERIFY(existeTabla(e.carpeta(), "movimien"));
    QVERIFY(!creaTabla(e.carpeta(), "Movimien", {{"X", "Char(1)"}}));
    QCOMPARE(nombreRealTabla(e.carpeta(), "movimien"), QString("MOVIMIEN"));
    QCOMPARE(columnasTabla(e.carpeta(), "movimien"), QStringList({"MOV_MONTO", "PER_NUMRUT"}));
    borraTabla(e.carpeta(), "MoViMiEn");
    QVERIFY(!existeTabla(e.carpeta(), "MOVIMIEN"));
    // A folder that was never written has no tables and no file.
    const QString vacia = e.subcarpeta("Empresa001");
    QVERIFY(!existeTabla(vacia, "personal"));
    QVERIFY(!QFile::exists(archivoBase(vacia)));
}

void TestDb::copiaTablaEntreCarpetas()
{
    EntornoPrueba e;
    const QString origen = e.subcarpeta("Mes06");
    const QString destino = e.subcarpeta("Mes07");
    creaTabla(origen, "fijos", {{"UF", "Char(20)"}, {"UTM", "Char(20)"}});
    Consulta(origen, "INSERT INTO fijos VALUES ('17000.5', '30000')").ejecuta();
    creaTabla(destino, "FIJOS", {{"VIEJA", "Char(1)"}});
    Consulta(destino, "INSERT INTO FIJOS VALUES ('x')").ejecuta();

    copiaTabla(origen, destino, "Fijos");

    QCOMPARE(columnasTabla(destino, "fijos"), QStringList({"UF", "UTM"}));
    Consulta q(destino, "SELECT * FROM fijos");
    q.abre();
    QCOMPARE(q.texto("UF"), QString("17000.5"));
    q.siguiente();
    QVERIFY(q.eof());
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, copiaTabla(origen, destino, "noexiste"));
}

void TestDb::transaccionSobreDosCarpetasSeDeshaceEntera()
{
    EntornoPrueba e;
    const QString empresa = e.subcarpeta("Empresa001");
    const QString mes = e.subcarpeta("Empresa001/Periodo2004/Mes07");
    creaTabla(empresa, "PRESTAMO", {{"PRE_NUMERO", "Numeric(5,0)"}});
    creaTabla(mes, "personal", {{"PER_NUMRUT", "Char(10)"}});
    Consulta(empresa, "INSERT INTO PRESTAMO VALUES (1)").ejecuta();
    Consulta(mes, "INSERT INTO personal VALUES ('1-9')").ejecuta();

    auto cuenta = [](const QString &carpeta, const QString &tabla) {
        Consulta q(carpeta, "SELECT COUNT(*) AS n FROM " + tabla);
        q.abre();
        return q.entero("n");
    };

    try {
        Transaccion t(empresa, {{"mes", mes}});
        Consulta q(empresa);
        q.sql("INSERT INTO PRESTAMO VALUES (2)");
        q.ejecuta();
        q.sql("DELETE FROM mes.personal");
        q.ejecuta();
        q.sql("INSERT INTO tabla_que_no_existe VALUES (1)");
        q.ejecuta();
        t.confirma();
        QFAIL("the failing insert must raise");
    } catch (const ErrorBaseDatos &) {
    }
    QCOMPARE(cuenta(empresa, "PRESTAMO"), 1LL);
    QCOMPARE(cuenta(mes, "personal"), 1LL);

    {
        Transaccion t(empresa, {{"mes", mes}});
        Consulta q(empresa);
        q.sql("DELETE FROM mes.personal");
        q.ejecuta();
        t.confirma();
    }
    QCOMPARE(cuenta(mes, "personal"), 0LL);
}

void TestDb::ordenEspanol_data()
{
    QTest::addColumn<QString>("menor");
    QTest::addColumn<QString>("mayor");
    QTest::newRow("accent ignored") << "Álvarez" << "Bravo";
    QTest::newRow("case ignored") << "aguirre" << "Bravo";
    QTest::newRow("enye after n") << "Nuñez" << "Ñuñoa";
    QTest::newRow("enye before o") << "Ñuñoa" << "Olivares";
    QTest::newRow("enye inside") << "Munoz" << "Muñoz";
    QTest::newRow("enye inside after nz") << "Munzo" << "Muñoz";
}

void TestDb::ordenEspanol()
{
    QFETCH(QString, menor);
    QFETCH(QString, mayor);
    QCOMPARE(comparaEspanol(menor, mayor), -1);
    QCOMPARE(comparaEspanol(mayor, menor), 1);
}

void TestDb::ordenEspanolEnSql()
{
    EntornoPrueba e;
    creaTabla(e.carpeta(), "t", {{"n", "Char(30)"}});
    for (const char *n : {"Olivares", "Ñuñez", "Nuñez", "Álvarez", "bravo", "Zúñiga"}) {
        Consulta q(e.carpeta(), "INSERT INTO t VALUES (:n)");
        q.param("n", QString::fromUtf8(n)).ejecuta();
    }
    Consulta q(e.carpeta(), "SELECT n FROM t ORDER BY n COLLATE ESPANOL");
    QStringList orden;
    for (q.abre(); !q.eof(); q.siguiente())
        orden << q.texto("n");
    QCOMPARE(orden, QStringList({"Álvarez", "bravo", "Nuñez", "Ñuñez", "Olivares", "Zúñiga"}));
}

namespace {

// The files this process has open now.
int archivosAbiertos()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace

// A run that goes through many folders keeps at most the bound open, the
// least recently used closed first; a query reading, a statement prepared
// and a transaction keep theirs open however long ago they were taken.
void TestDb::conexionesAbiertasAcotadas()
{
    EntornoPrueba e;
    cierraConexiones();
    const int limite = limiteConexiones();
    QVERIFY(limite >= 8 && limite <= 64);
    const auto carpeta = [&](int i) { return e.subcarpeta(QStringLiteral("c%1").arg(i)); };
    for (int i = 0; i < 4; ++i) {
        creaTabla(carpeta(i), "t", {{"n", "Integer"}});
        Consulta(carpeta(i), "insert into t values (1)").ejecuta();
        Consulta(carpeta(i), "insert into t values (2)").ejecuta();
    }
    const int antes = archivosAbiertos();
    Consulta leyendo(carpeta(0), "select n from t order by n");
    leyendo.abre();
    Sentencia preparada(carpeta(1), "select count(*) from t");
    Transaccion t(carpeta(2));
    Consulta(carpeta(2), "insert into t values (3)").ejecuta();
    Consulta tomada(carpeta(3));   // taken, not yet run
    for (int i = 4; i < 4 + 3 * limite; ++i) {
        creaTabla(carpeta(i), "t", {{"n", "Integer"}});
        QVERIFY2(conexionesAbiertas() <= limite, qPrintable(QString::number(conexionesAbiertas())));
    }
    QVERIFY(archivosAbiertos() - antes <= limite + 4);
    QCOMPARE(leyendo.texto("n"), QString("1"));
    leyendo.siguiente();
    QCOMPARE(leyendo.texto("n"), QString("2"));
    QVERIFY(preparada.siguiente());
    QCOMPARE(preparada.valor(0).toLongLong(), 2LL);
    t.confirma();
    tomada.sql("select count(*) as n from t");
    tomada.abre();
    QCOMPARE(tomada.texto("n"), QString("2"));
    Consulta c2(carpeta(2), "select count(*) as n from t");
    c2.abre();
    QCOMPARE(c2.texto("n"), QString("3"));
    // A folder whose connection was closed opens again, its data there.
    Consulta c5(carpeta(5), "select count(*) as n from t");
    c5.abre();
    QCOMPARE(c5.texto("n"), QString("0"));
    // What nothing uses of a folder and those below it goes at once.
    sueltaConexionesBajo(e.carpeta());
    QVERIFY(conexionesAbiertas() <= 5);
    cierraConexiones();
}

// A connection closed to keep the bound is held to its file as an open one
// is: a file replaced under it meanwhile (another workstation restored or
// deleted the company) is refused in the words of a replaced one, until
// the folder's connections are closed on purpose (the company selected
// again).
void TestDb::conexionCerradaSigueAtadaASuArchivo()
{
    EntornoPrueba e;
    cierraConexiones();
    const QString a = e.subcarpeta("a");
    const QString otra = e.subcarpeta("otra");
    creaTabla(a, "t", {{"n", "Integer"}});
    creaTabla(otra, "t", {{"n", "Integer"}});
    Consulta(otra, "insert into t values (7)").ejecuta();
    sueltaConexionesBajo(e.carpeta());
    QCOMPARE(conexionesAbiertas(), 0);
    // Opened again while its file is the same: no refusal.
    Consulta(a, "select count(*) from t").abre();
    sueltaConexionesBajo(a);
    // Set aside, as a restore keeps what it replaced: a file removed
    // outright may give its inode at once to the copy made in its place.
    QVERIFY(QFile::rename(archivoBase(a), archivoBase(a) + ".apartado"));
    QVERIFY(QFile::copy(archivoBase(otra), archivoBase(a)));
    try {
        Consulta(a, "select count(*) from t").abre();
        QFAIL("the replaced file was read");
    } catch (const ErrorBaseDatos &x) {
        QCOMPARE(x.causa, ErrorBaseDatos::Causa::Reemplazada);
        QVERIFY2(x.texto.contains("otro equipo puede haber restaurado o eliminado la empresa"), qPrintable(x.texto));
    }
    QVERIFY(baseReemplazada(a));
    // Gone altogether: not "no table", the same refusal.
    QVERIFY(QFile::rename(archivoBase(a), archivoBase(a) + ".aparte"));
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, (void)existeTabla(a, "t"));
    QVERIFY(QFile::rename(archivoBase(a) + ".aparte", archivoBase(a)));
    cierraConexionesBajo(a);
    Consulta q(a, "select n from t");
    q.abre();
    QCOMPARE(q.texto("n"), QString("7"));
    cierraConexiones();
}

// A database that cannot be opened because the run has as many files open
// as the system gives it is named so, not as a missing folder or a full disk.
void TestDb::sinArchivosLibresEnPalabras()
{
    EntornoPrueba e;
    cierraConexiones();
    const QString c = e.subcarpeta("llena");
    creaTabla(c, "t", {{"n", "Integer"}});
    const QString nueva = e.subcarpeta("nueva");
    cierraConexiones();
    rlimit antes {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &antes), 0);
    rlimit bajo = antes;
    bajo.rlim_cur = std::min<rlim_t>(antes.rlim_cur, rlim_t(archivosAbiertos() + 64));
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &bajo), 0);
    std::vector<int> ocupados;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        ocupados.push_back(fd);
    QVERIFY(sinArchivosLibres());
    QStringList textos;
    for (const QString &carpeta : {c, nueva}) {
        try {
            Consulta(carpeta, "select count(*) from sqlite_master").abre();
            textos << QStringLiteral("abrió");
        } catch (const ErrorBaseDatos &x) {
            textos << x.texto + (x.causa == ErrorBaseDatos::Causa::DemasiadosArchivos ? QString() : QStringLiteral(" (otra causa)"));
        }
    }
    for (int fd : ocupados)
        ::close(fd);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &antes), 0);
    QVERIFY(!sinArchivosLibres());
    for (const QString &t : std::as_const(textos))
        QVERIFY2(t.startsWith("No se pueden abrir los datos de ")
                     && t.endsWith(": hay demasiados archivos abiertos en el equipo. Cierre otros programas e intente de nuevo."),
                 qPrintable(t));
    cierraConexiones();
}

QTEST_GUILESS_MAIN(TestDb)
void TestDb::fallasDelMotorEnPalabras_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("palabras");
    QTest::newRow("disco lleno") << "lleno" << "disco está lleno";
    QTest::newRow("solo lectura") << "lectura" << "solo lectura";
    QTest::newRow("otro equipo escribe") << "ocupado" << "Otro equipo está usando";
    QTest::newRow("tablas eliminadas por otro equipo") << "eliminada" << "restaurado o eliminado";
}

// What the engine says on a full disk, a lock held beyond the wait, a
// read-only file or tables removed under a running screen reaches the clerk
// as words naming the company and month, never as SQL.
void TestDb::fallasDelMotorEnPalabras()
{
    QFETCH(QString, caso);
    QFETCH(QString, palabras);
    EntornoPrueba e;
    const QString mes = e.subcarpeta("Empresa001/Periodo2026/Mes04");
    creaTabla(mes, "MOVIMIEN", {{"PER_NUMRUT", "Char(10)"}, {"MOV_MONTO", "Numeric(10,0)"}});
    sqlite3 *otro = nullptr;
    if (caso == "lleno") {
        Consulta(mes, "PRAGMA max_page_count = 3").abre();
    } else if (caso == "lectura") {
        Consulta(mes, "PRAGMA query_only = 1").ejecuta();
    } else if (caso == "ocupado") {
        sqlite3_busy_timeout(manejador(conexion(mes)), 50);
        QCOMPARE(sqlite3_open(QFile::encodeName(archivoBase(mes)).constData(), &otro), SQLITE_OK);
        QCOMPARE(sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    } else {
        borraTabla(mes, "MOVIMIEN");
    }
    QString texto;
    try {
        Consulta q(mes, "insert into MOVIMIEN (PER_NUMRUT, MOV_MONTO) values (:r, :m)");
        for (int i = 0; i < 2000; ++i)
            q.param("r", "12345678-5").param("m", QString(500, 'x')).ejecuta();
    } catch (const ErrorBaseDatos &x) {
        texto = x.texto;
        QVERIFY2(x.detalle.contains("insert into MOVIMIEN"), qPrintable(x.detalle));
    }
    if (otro) {
        sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(otro);
    }
    cierraConexiones();
    QVERIFY2(texto.contains(palabras), qPrintable(texto));
    QVERIFY2(texto.contains("la empresa 001, mes de abril de 2026"), qPrintable(texto));
    QVERIFY2(!texto.contains("insert", Qt::CaseInsensitive) && !texto.contains("MOVIMIEN"), qPrintable(texto));
}

#include "test_db.moc"
