// The employee key form, the pay lookups over the loaded month, and the
// employer's unemployment insurance that needs the previous month's pay.

#include "mes_prueba.h"
#include "payroll/consultas_pago.h"
#include "payroll/rut_empleado.h"

#include <QtTest>

using namespace nomina;
using namespace prueba;

// Each private slot is one test that QtTest runs in declaration order, and each slot ending in
// _data feeds the rows that its same-named slot reads with QFETCH.
class TestConsultasPago : public QObject {
    Q_OBJECT
private slots:
    void normalizaRut_data();
    void normalizaRut();
    void inasistenciasYAtrasos();
    void horasExtras();
    void descuentosCaja();
    void cuentaBancaria();
    void aporteSeguroEmpleador_data();
    void aporteSeguroEmpleador();
};

// Seven or eight digits get left zeros up to eight, with a hyphen before the check digit:
// "123456785" becomes "12345678-5". Ten characters are kept as typed, hyphen or not, and an empty
// key stays empty.
void TestConsultasPago::normalizaRut_data()
{
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("siete digitos con guion") << "1234567-8" << "01234567-8";
    QTest::newRow("ocho digitos sin guion") << "123456785" << "12345678-5";
    QTest::newRow("diez caracteres") << "12345678-K" << "12345678-K";
    QTest::newRow("diez caracteres sin formato") << "0012345678" << "0012345678";
    QTest::newRow("numero corto") << "5-1" << "00000005-1";
    QTest::newRow("vacio") << "" << "";
}

void TestConsultasPago::normalizaRut()
{
    QFETCH(QString, tecleado);
    QFETCH(QString, guardado);
    QCOMPARE(NormalizaRut(tecleado), guardado);
}

void TestConsultasPago::inasistenciasYAtrasos()
{
    Empleado e = empleadoBase();
    // The expected 3.0 for "I" is falta(2)'s two days plus the permit row's one. The atrasos are
    // read as hours.minutes, not as decimal hours.
    e.Inasistencias = {licencia(3), falta(2), {1, 0, "Permiso sin goce de sueldo", "I", "03"}, atraso(1.30), atraso(0.45)};
    QCOMPARE(DiasInasistencia(e, "L"), 3.0);
    QCOMPARE(DiasInasistencia(e, "I"), 3.0);
    QCOMPARE(DiasInasistencia(e, "X"), 0.0);
    int h = 0, m = 0;
    // 1.30 + 0.45 is 1 h 30 min + 0 h 45 min = 2 h 15 min, returned through the two int
    // references.
    MinutosAtraso(e, h, m);
    QCOMPARE(h, 2);
    QCOMPARE(m, 15);
    QVERIFY(TieneInasistenciaMotivo01(e));
    // Leaving only falta(2) makes the check false, so a motive 01 row was among those replaced.
    e.Inasistencias = {falta(2)};
    QVERIFY(!TieneInasistenciaMotivo01(e));
}

void TestConsultasPago::horasExtras()
{
    Empleado e = empleadoBase();
    // Each pair is 50 % then 100 % time, in hours.minutes: 1.45 + 0.30 = 2 h 15 min at 50 %, and 0
    // + 2.05 = 2 h 05 min at 100 %.
    e.HorasExtras = {{1.45, 0}, {0.30, 2.05}};
    double h50, m50, h100, m100;
    HorasExtras(e, h50, m50, h100, m100);
    QCOMPARE(h50, 2.0);
    QCOMPARE(m50, 15.0);
    QCOMPARE(h100, 2.0);
    QCOMPARE(m100, 5.0);
}

void TestConsultasPago::descuentosCaja()
{
    DatosMes d = mesBase();
    TipoMovimiento caja = tipo("90", "CREDITO CCAF", "DESCUENTO");
    // MOV_CAJA is set after tipo(), so the map holds the type that is flagged as a caja deduction.
    caja.MOV_CAJA = "S";
    d.TiposMovimiento.insert("90", caja);
    Empleado &e = d.Empleados[0];
    // Only code 90 carries MOV_CAJA = "S", so 12,000 + 3,000 = 15,000 and the 5,000 of code 80 is
    // left out.
    e.Movimientos = {movimiento("90", 12000), movimiento("80", 5000), movimiento("90", 3000)};
    QCOMPARE(DescuentosCaja(d, e), 15000.0);
}

void TestConsultasPago::cuentaBancaria()
{
    Empleado e = empleadoBase();
    QVERIFY(!TieneCuentaBancaria(e));
    e.PER_NOMBAN = "BANCO ESTADO";
    // An account of blanks counts as no account, even when a bank name is set.
    e.PER_CTABAN = "  ";
    QVERIFY(!TieneCuentaBancaria(e));
    e.PER_CTABAN = "123456";
    QVERIFY(TieneCuentaBancaria(e));
}

void TestConsultasPago::aporteSeguroEmpleador_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<double>("aporte");
    // 2.4 % of 250,000.
    QTest::newRow("sin licencia medica") << Ajuste() << 6000.0;
    // Even(5 x 300,000 / 30 x 2.4 %) on the previous month's pay + Even(250,000 x 2.4 %).
    QTest::newRow("licencia medica") << Ajuste([](DatosMes &, Empleado &e, QDate &) { e.Inasistencias = {licencia(5)}; })
                                     << 7200.0;
    // A fixed-term contract takes 3 %: Even(50,000 x 3 %) = 1,500, plus 250,000 x 3 % = 7,500,
    // gives 9,000.
    QTest::newRow("licencia medica a plazo fijo")
        << Ajuste([](DatosMes &, Empleado &e, QDate &) { e.Inasistencias = {licencia(5)}; e.CONTRATO_FIJO = "S"; })
        << 9000.0;
    // A fixed amount replaces the rate-based aporte.
    QTest::newRow("monto fijo") << Ajuste([](DatosMes &, Empleado &e, QDate &) { e.AporteFijoSeguroEmpleador = 5000; })
                                << 5000.0;
}

void TestConsultasPago::aporteSeguroEmpleador()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(double, aporte);
    DatosMes actual = mesBase();
    QDate fecha(2004, 4, 30);
    if (ajuste)
        ajuste(actual, actual.Empleados[0], fecha);
    DatosMes anterior = mesBase();
    // The previous month is a second copy of the base month with its period set to March, so the
    // licence days are priced on its 300,000 salary.
    anterior.Periodo = RPeriodo::de(2004, 3);
    QCOMPARE(AporteSeguroEmpleador(actual, &anterior, actual.Empleados[0], 250000, fecha), aporte);
}

// The test runs without a GUI application, so it needs no display.
QTEST_GUILESS_MAIN(TestConsultasPago)
#include "test_consultas_pago.moc"
