#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mes_abierto.h"
#include "masterdata/uf_utm_empresas.h"
#include "platform/db/consulta.h"
#include "support/entorno_prueba.h"
#include "fixture_parametros.h"

#include <QtTest>

class TestParametrosUFUTM : public QObject {
    Q_OBJECT
private slots:
    void pideMesYAnoDeCuatroDigitos_data();
    void pideMesYAnoDeCuatroDigitos();
    void tresEmpresasUnaCerrada_data();
    void tresEmpresasUnaCerrada();
    void sinCarpetaDelMesSeInforma();
    void cerradaMientrasTantoNoSeEscribe();
};

void TestParametrosUFUTM::pideMesYAnoDeCuatroDigitos_data()
{
    QTest::addColumn<QString>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("sin mes") << "2026" << 0 << "Debe seleccionar el mes";
    QTest::newRow("año corto") << "26" << 3 << "Debe ingresar el año con cuatro dígitos";
    QTest::newRow("año con letras") << "20x6" << 3 << "Debe ingresar el año con cuatro dígitos";
}

void TestParametrosUFUTM::pideMesYAnoDeCuatroDigitos()
{
    QFETCH(QString, ano);
    QFETCH(int, mes);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    const QString carpeta = fixture::creaEmpresa("001", 2026, 3);
    QVERIFY(!IngresaUFUTMEmpresas(ano, mes, 17000, 135000, 32000));
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().ultimo(), mensaje);
    QCOMPARE(fixture::filasFijos(carpeta), 0);
}

void TestParametrosUFUTM::tresEmpresasUnaCerrada_data()
{
    QTest::addColumn<bool>("modificaCerrada");
    QTest::newRow("la cerrada se deja") << false;
    QTest::newRow("la cerrada se modifica") << true;
}

void TestParametrosUFUTM::tresEmpresasUnaCerrada()
{
    QFETCH(bool, modificaCerrada);
    EntornoPrueba e;
    const QString c1 = fixture::creaEmpresa("001", 2007, 3, "11111111-1");
    const QString c2 = fixture::creaEmpresa("002", 2007, 3, "22222222-2");
    const QString c3 = fixture::creaEmpresa("003", 2007, 3, "33333333-3");
    // 001 already has a row; 002 an empty table; 003's month is closed.
    db::Consulta(c1, "insert into fijos (RUT_EMPR, UF, UF2, V1) values ('11111111-1', '1', '16000', '6.40')").ejecuta();
    db::Consulta(c3, "insert into fijos (RUT_EMPR, UF, UF3) values ('33333333-3', '1', '17000')").ejecuta();
    estado::CodEmpresa = "003";
    CierraMes(2007, 3);
    estado::CodEmpresa.clear();

    e.mensajes().responde(modificaCerrada ? IdYes : IdNo);
    ResultadoUFUTM r;
    QVERIFY(IngresaUFUTMEmpresas("2007", 3, 18400.5, 135000, 33000, &r));
    QCOMPARE(e.mensajes().mostrados.first().tipo, TipoMensaje::Pregunta);
    QVERIFY(e.mensajes().mostrados.first().texto.contains("003"));
    QCOMPARE(e.mensajes().ultimo(), QString("Los datos han sido registrados"));
    QVERIFY(r.fallidas.isEmpty());

    for (const QString &c : {c1, c2}) {
        QCOMPARE(fixture::filasFijos(c), 1);
        QCOMPARE(fixture::columna(c, "UF"), QString("18400.5"));
        QCOMPARE(fixture::columna(c, "SUL_MINIMO"), QString("135000"));
        QCOMPARE(fixture::columna(c, "UTM"), QString("33000"));
        QCOMPARE(fixture::columna(c, "UF3"), QString("18400.5"));
        QCOMPARE(fixture::columna(c, "UTM3"), QString("33000"));
        QCOMPARE(fixture::columna(c, "SUELM3"), QString());
    }
    // The existing row keeps its other columns; the new one names its company.
    QCOMPARE(fixture::columna(c1, "UF2"), QString("16000"));
    QCOMPARE(fixture::columna(c1, "V1"), QString("6.40"));
    QCOMPARE(fixture::columna(c2, "RUT_EMPR"), QString("22222222-2"));
    QCOMPARE(fixture::columna(c2, "ANO"), QString("2007"));

    QCOMPARE(fixture::columna(c3, "UF3"), modificaCerrada ? QString("18400.5") : QString("17000"));
    QCOMPARE(r.escritas, modificaCerrada ? QStringList({"001", "002", "003"}) : QStringList({"001", "002"}));
    QCOMPARE(r.omitidas, modificaCerrada ? QStringList() : QStringList({"003"}));
}

void TestParametrosUFUTM::sinCarpetaDelMesSeInforma()
{
    EntornoPrueba e;
    const QString c1 = fixture::creaEmpresa("001", 2007, 3);
    fixture::creaEmpresa("002", 2007, 4);   // has no March folder
    ResultadoUFUTM r;
    QVERIFY(IngresaUFUTMEmpresas("2007", 3, 1, 1, 1, &r));
    QCOMPARE(r.escritas, QStringList({"001"}));
    QCOMPARE(r.fallidas.size(), 1);
    QVERIFY(r.fallidas.first().startsWith("002"));
    QCOMPARE(fixture::columna(c1, "UF"), QString("1"));
    QCOMPARE(e.mensajes().mostrados.size(), 2);
    QCOMPARE(e.mensajes().mostrados.at(0).tipo, TipoMensaje::Error);
    QVERIFY(e.mensajes().mostrados.at(0).texto.contains("002"));

    // Nothing written at all: no confirmation.
    db::cierraConexiones();
    QDir(c1).removeRecursively();
    e.mensajes().mostrados.clear();
    QVERIFY(!IngresaUFUTMEmpresas("2007", 3, 1, 1, 1, &r));
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().ultimo().contains("Los datos han sido registrados"), false);
}

// Another workstation's closing of 002's March has committed (its mark is in
// the month) but not yet written Empresa.cfg: no question names 002, and its
// write, which looks again under the month's lock, is refused and listed.
void TestParametrosUFUTM::cerradaMientrasTantoNoSeEscribe()
{
    EntornoPrueba e;
    const QString c1 = fixture::creaEmpresa("001", 2007, 3, "11111111-1");
    const QString c2 = fixture::creaEmpresa("002", 2007, 3, "22222222-2");
    CreaTablasMarcaMes(c2);
    {
        db::Transaccion t(c2);
        db::Consulta q(c2);
        AnotaMarcaCierre(q, QStringLiteral("main"), RPeriodo::de(2007, 3));
        t.confirma();
    }
    ResultadoUFUTM r;
    QVERIFY(IngresaUFUTMEmpresas("2007", 3, 18400.5, 135000, 33000, &r));
    QCOMPARE(r.escritas, QStringList{"001"});
    QCOMPARE(r.fallidas, QStringList{"002: El mes de marzo de 2007 de la empresa 002 fue cerrado en otra ventana del programa, en este equipo o en otro: no se "
                                     "grabó ningún cambio."});
    QCOMPARE(fixture::columna(c1, "UF3"), QString("18400.5"));
    QCOMPARE(fixture::filasFijos(c2), 0);
    QCOMPARE(e.mensajes().mostrados.first().tipo, TipoMensaje::Error);
}

QTEST_GUILESS_MAIN(TestParametrosUFUTM)
#include "test_parametros_ufutm.moc"
