#include "platform/db/consulta.h"
#include "platform/db/sentencia.h"
#include "support/entorno_prueba.h"

#include <QSqlQuery>
#include <QtTest>
#include <sqlite3.h>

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
