/*
 * Tests the chart-of-accounts functions: adding, rewriting, listing and deleting accounts in a
 * company folder, the characters allowed in an account number, the unemployment-insurance key
 * built from a rate, the fixed list of system keys, the month's insurance rate, and the
 * system-key-to-account map saved in the company configuration. Every test that touches files
 * builds its own EntornoPrueba and test company 001 for July 2026, so the tests share no state.
 */
#include "core/configuracion.h"
#include "masterdata/cuentas.h"
#include "maestros_prueba.h"
#include "support/entorno_prueba.h"

#include <QtTest>

class TestCuentas : public QObject {
    Q_OBJECT
private slots:
    void guardaAgregaOReescribe();
    void listaOcultaLasDelSistema();
    void numeroSoloDigitosYGuion();
    void claveSeguroCesantia_data();
    void claveSeguroCesantia();
    void clavesDelSistema();
    void tasaDelMes();
    void cuentasDelSistemaIdaYVuelta();
};

// GuardaCuenta returns an empty string on success and a message on refusal. By default it adds,
// refusing a number already present.
void TestCuentas::guardaAgregaOReescribe()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    const QString emp = carpetaEmpresaDe(QStringLiteral("001"));
    GuardaCuenta(emp, {QStringLiteral("1-01"), QStringLiteral("caja"), {}, QStringLiteral("D")});
    GuardaCuenta(emp, {QStringLiteral("2-05"), QStringLiteral("leyes sociales"), {}, QStringLiteral("H")});
    // Adding the same number again is refused; changing it rewrites name and side.
    QCOMPARE(GuardaCuenta(emp, {QStringLiteral("1-01"), QStringLiteral("otra"), {}, QStringLiteral("D")}),
             QStringLiteral("La cuenta 1-01 ya existe"));
    // The refused save left the first name in place, stored uppercased.
    QCOMPARE(LeeCuentas(emp, true).at(0).nombre, QStringLiteral("CAJA"));
    // With false as the last argument the save rewrites 1-01: the name is stored uppercased, the
    // side changes to H, and the empty type is stored as 'N'.
    QCOMPARE(GuardaCuenta(emp, {QStringLiteral("1-01"), QStringLiteral("banco"), {}, QStringLiteral("H")}, false),
             QString());
    const QList<CuentaContable> lista = LeeCuentas(emp, true);
    QCOMPARE(lista.size(), 2);
    QCOMPARE(lista[0].numero, QStringLiteral("1-01"));
    QCOMPARE(lista[0].nombre, QStringLiteral("BANCO"));
    QCOMPARE(lista[0].dh, QStringLiteral("H"));
    QCOMPARE(lista[0].tipo, QStringLiteral("N"));
    EliminaCuenta(emp, QStringLiteral("1-01"));
    QCOMPARE(LeeCuentas(emp, true).size(), 1);
}

void TestCuentas::listaOcultaLasDelSistema()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    const QString emp = carpetaEmpresaDe(QStringLiteral("001"));
    GuardaCuenta(emp, {QStringLiteral("1-01"), QStringLiteral("CAJA"), {}, QStringLiteral("D")});
    // A row of type 'S', written directly, which LeeCuentas hides unless its second argument is
    // true.
    db::Consulta q(emp, QStringLiteral("insert into cuentas (mov_cuenta, nom_cuenta, tipo_cuenta, CTA_DH) "
                                       "values ('9-99', 'SISTEMA', 'S', 'D')"));
    q.ejecuta();
    QCOMPARE(LeeCuentas(emp, false).size(), 1);
    QCOMPARE(LeeCuentas(emp, true).size(), 2);
}

void TestCuentas::numeroSoloDigitosYGuion()
{
    QVERIFY(CaracterNumeroCuentaValido('0'));
    QVERIFY(CaracterNumeroCuentaValido('9'));
    QVERIFY(CaracterNumeroCuentaValido('-'));
    QVERIFY(!CaracterNumeroCuentaValido('A'));
    QVERIFY(!CaracterNumeroCuentaValido('.'));
    QVERIFY(!CaracterNumeroCuentaValido(' '));
}

void TestCuentas::claveSeguroCesantia_data()
{
    QTest::addColumn<double>("tasa");
    QTest::addColumn<QString>("clave");
    // The rate always prints with two decimals: 0.6 gives 0.60 and 12.345 rounds to 12.35.
    QTest::newRow("0.6") << 0.6 << "SEG.CESANTIA(Aporte empleado) 0.60%";
    QTest::newRow("0") << 0.0 << "SEG.CESANTIA(Aporte empleado) 0.00%";
    QTest::newRow("3") << 3.0 << "SEG.CESANTIA(Aporte empleado) 3.00%";
    QTest::newRow("12.345") << 12.345 << "SEG.CESANTIA(Aporte empleado) 12.35%";
}

void TestCuentas::claveSeguroCesantia()
{
    QFETCH(double, tasa);
    QFETCH(QString, clave);
    QCOMPARE(ClaveSeguroCesantiaTrabajador(tasa), clave);
}

void TestCuentas::clavesDelSistema()
{
    // The 27 table lines give 31 keys. Each "2" key directly follows its base key, indices 28 to
    // 30 hold the three voluntary-savings keys, and the rate-dependent key is among them.
    const QList<CuentaSistema> lineas = CuentasSistema(0.6);
    QCOMPARE(lineas.size(), 27);
    const QStringList claves = ClavesCuentasSistema(0.6);
    QCOMPARE(claves.size(), 31);
    QCOMPARE(claves.first(), QStringLiteral("SUELDO"));
    QVERIFY(claves.contains(QStringLiteral("IMPUESTO UNICO")));
    QVERIFY(claves.contains(QStringLiteral("ADICIONAL ISAPRE")));
    QCOMPARE(claves.indexOf("MUTUAL2"), claves.indexOf("MUTUAL") + 1);
    QCOMPARE(claves.indexOf("CESANTIA2"), claves.indexOf("CESANTIA") + 1);
    QCOMPARE(claves.indexOf("S.I.S.2"), claves.indexOf("S.I.S.") + 1);
    // The first table's keys keep their places; the later lines follow them.
    QCOMPARE(claves.indexOf("INDEMNIZACION SUSTITUTIVA2"), 27);
    QCOMPARE(claves.mid(28), (QStringList{"COTIZACION VOLUNTARIA", "COT.AFI.VOL.", "AHO.AFI.VOL."}));
    QVERIFY(claves.contains(QStringLiteral("SEG.CESANTIA(Aporte empleado) 0.60%")));
}

void TestCuentas::tasaDelMes()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    // With no row in fijos the rate reads 0, and so does a folder holding no month tables.
    QCOMPARE(TasaSeguroTrabajadorMes(mes), 0.0);
    db::Consulta q(mes, QStringLiteral("insert into fijos (RUT_EMPR, SEG_DESEMPLEO) values ('1-9', 0.6)"));
    q.ejecuta();
    QCOMPARE(TasaSeguroTrabajadorMes(mes), 0.6);
    QCOMPARE(TasaSeguroTrabajadorMes(entorno.subcarpeta("vacia")), 0.0);
}

void TestCuentas::cuentasDelSistemaIdaYVuelta()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    const QString emp = carpetaEmpresaDe(QStringLiteral("001"));
    // Stored in the company configuration under the key itself, so the insurance line is found
    // only under the key built from the 0.6 rate.
    GuardaCuentasSistema(emp, {{"SUELDO", "4-01"}, {ClaveSeguroCesantiaTrabajador(0.6), "2-10"}, {"MUTUAL2", "2-11"}});
    QCOMPARE(ProgramaEmpresaCfg(emp).cuenta(QStringLiteral("SEG.CESANTIA(Aporte empleado) 0.60%")), QStringLiteral("2-10"));
    // All 31 keys come back, each with its saved account or empty.
    const auto julio = LeeCuentasSistema(emp, 0.6);
    QCOMPARE(julio.size(), 31);
    QCOMPARE(julio.value("SUELDO"), QStringLiteral("4-01"));
    QCOMPARE(julio.value("MUTUAL2"), QStringLiteral("2-11"));
    QCOMPARE(julio.value(ClaveSeguroCesantiaTrabajador(0.6)), QStringLiteral("2-10"));
    // Another month's rate reads another key: that line shows no account.
    const auto otro = LeeCuentasSistema(emp, 3.0);
    QCOMPARE(otro.value(ClaveSeguroCesantiaTrabajador(3.0)), QString());
    QCOMPARE(otro.value("SUELDO"), QStringLiteral("4-01"));
}

// Nothing here needs a GUI, so the guiless main is enough.
QTEST_GUILESS_MAIN(TestCuentas)
#include "test_cuentas.moc"
