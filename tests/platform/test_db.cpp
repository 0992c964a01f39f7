#include "platform/db/consulta.h"
#include "support/entorno_prueba.h"

#include <QtTest>

using namespace db;

class TestDb : public QObject {
    Q_OBJECT
private slots:
    void consultaConParametrosYCampos();
    void tablasSinDistinguirMayusculas();
    void copiaTablaEntreCarpetas();
    void transaccionSobreDosCarpetasSeDeshaceEntera();
    void ordenEspanol_data();
    void ordenEspanol();
    void ordenEspanolEnSql();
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
#include "test_db.moc"
