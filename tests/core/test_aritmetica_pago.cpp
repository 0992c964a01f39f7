#include "core/aritmetica_pago.h"
#include "support/entorno_prueba.h"

#include <QtTest>
#include <stdexcept>

class TestAritmeticaPago : public QObject {
    Q_OBJECT
private slots:
    void redondea_data();
    void redondea();
    void calculaDiasTrabajados_data();
    void calculaDiasTrabajados();
    void calculaDiasTrabajadosFechaIlegible();
    void prorrateos();
    void cuentaDomingosSabados_data();
    void cuentaDomingosSabados();
    void semanaCorrida_data();
    void semanaCorrida();
    void factorHoraExtra();
    void factorHoraExtraSinHorasAvisa();
    void valorHorasMinutos_data();
    void valorHorasMinutos();
    void aporteSeguroTrabajador_data();
    void aporteSeguroTrabajador();
    void aporteSeguroEmpleador_data();
    void aporteSeguroEmpleador();
    void aporteSeguroEmpleadorSoloPideMesAnteriorConMotivo01();
    void valorColacionMovilizacion();
};

void TestAritmeticaPago::redondea_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<qlonglong>("redondea");
    QTest::addColumn<qlonglong>("par");
    QTest::newRow("2.5") << 2.5 << 3LL << 2LL;
    QTest::newRow("3.5") << 3.5 << 4LL << 4LL;
    QTest::newRow("2.4") << 2.4 << 2LL << 2LL;
    QTest::newRow("2.6") << 2.6 << 3LL << 3LL;
    QTest::newRow("0.5") << 0.5 << 1LL << 0LL;
    QTest::newRow("-0.5") << -0.5 << 0LL << 0LL;
    QTest::newRow("-2.5") << -2.5 << -2LL << -2LL;
    QTest::newRow("-3.5") << -3.5 << -4LL << -4LL;
    QTest::newRow("-2.6") << -2.6 << -3LL << -3LL;
    QTest::newRow("-2.4") << -2.4 << -2LL << -2LL;
    QTest::newRow("whole") << 450000.0 << 450000LL << 450000LL;
    QTest::newRow("large half") << 12345678.5 << 12345679LL << 12345678LL;
    QTest::newRow("just below half") << 2.4999 << 2LL << 2LL;
    QTest::newRow("just above half") << 2.5001 << 3LL << 3LL;
}

void TestAritmeticaPago::redondea()
{
    QFETCH(double, x);
    QFETCH(qlonglong, redondea);
    QFETCH(qlonglong, par);
    QCOMPARE(Redondea(x), redondea);
    QCOMPARE(RedondeaPar(x), par);
}

void TestAritmeticaPago::calculaDiasTrabajados_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("ingreso");
    QTest::addColumn<QString>("retiro");
    QTest::addColumn<int>("dias");
    // April: 30 days.
    QTest::newRow("whole month") << "30/04/2004" << "01/03/2004" << "" << 30;
    QTest::newRow("hired on the 16th") << "30/04/2004" << "16/04/2004" << "" << 15;
    QTest::newRow("hired on the 1st") << "30/04/2004" << "01/04/2004" << "" << 30;
    QTest::newRow("hired the day before the month") << "30/04/2004" << "31/03/2004" << "" << 30;
    QTest::newRow("retired on the 10th") << "30/04/2004" << "01/03/2004" << "10/04/2004" << 10;
    QTest::newRow("hired and retired inside") << "30/04/2004" << "05/04/2004" << "20/04/2004" << 16;
    QTest::newRow("retired after the month") << "30/04/2004" << "10/04/2004" << "15/05/2004" << 21;
    QTest::newRow("retired before the month") << "30/04/2004" << "01/01/2004" << "15/03/2004" << 30;
    QTest::newRow("blank retirement as //") << "30/04/2004" << "01/03/2004" << "  /  /    " << 30;
    // February of a leap year and of a common year: topped up to 30.
    QTest::newRow("feb leap whole") << "29/02/2004" << "01/01/2004" << "" << 30;
    QTest::newRow("feb leap hired 15th") << "29/02/2004" << "15/02/2004" << "" << 16;
    QTest::newRow("feb common hired 15th") << "28/02/2005" << "15/02/2005" << "" << 16;
    QTest::newRow("feb common hired 1st") << "28/02/2005" << "01/02/2005" << "" << 30;
    QTest::newRow("feb leap retired 28th") << "29/02/2004" << "01/01/2004" << "28/02/2004" << 30;
    QTest::newRow("feb leap retired 29th") << "29/02/2004" << "01/01/2004" << "29/02/2004" << 30;
    QTest::newRow("feb leap retired 15th") << "29/02/2004" << "01/01/2004" << "15/02/2004" << 15;
    QTest::newRow("feb common hired and retired 28th") << "28/02/2005" << "10/02/2005" << "28/02/2005" << 21;
    QTest::newRow("feb leap hired and retired 29th") << "29/02/2004" << "10/02/2004" << "29/02/2004" << 21;
    QTest::newRow("feb leap hired 10th retired in march") << "29/02/2004" << "10/02/2004" << "15/03/2004" << 21;
    // The 31st.
    QTest::newRow("retired on the 31st") << "30/01/2004" << "01/12/2003" << "31/01/2004" << 30;
    QTest::newRow("period on the 31st, whole month") << "31/01/2004" << "01/12/2003" << "" << 30;
    QTest::newRow("period on the 31st, hired 10th") << "31/01/2004" << "10/01/2004" << "" << 23;
    // Counts past 30 stay at the 30-day month.
    QTest::newRow("period on the 31st, hired 1st") << "31/01/2004" << "01/01/2004" << "" << 30;
    QTest::newRow("hired on a 31st just before, retired later") << "30/04/2004" << "31/03/2004" << "10/05/2004" << 30;
}

void TestAritmeticaPago::calculaDiasTrabajados()
{
    QFETCH(QString, periodo);
    QFETCH(QString, ingreso);
    QFETCH(QString, retiro);
    QFETCH(int, dias);
    QCOMPARE(CalculaDiasTrabajados(periodo, ingreso, retiro), dias);
}

void TestAritmeticaPago::calculaDiasTrabajadosFechaIlegible()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CalculaDiasTrabajados("30/04/2004", "  /  /    ", ""));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CalculaDiasTrabajados("31/04/2004", "01/01/2004", ""));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CalculaDiasTrabajados("30/04/2004", "01/01/2004", "xx/04/2004"));
}

void TestAritmeticaPago::prorrateos()
{
    // 75 / 30 = 2.5 a day: one day is an exact half, which goes to the even peso.
    QCOMPARE(MontoPorDiasTrabajados(75, 1, 0), 2LL);
    QCOMPARE(MontoPorDiasTrabajados(45, 1, 0), 2LL);
    QCOMPARE(MontoPorDiasTrabajados(300000, 30, 0), 300000LL);
    QCOMPARE(MontoPorDiasTrabajados(300000, 30, 2.5), 275000LL);
    QCOMPARE(MontoPorDiasTrabajados(300000, 15, 0), 150000LL);

    QCOMPARE(MontoMenosLicenciasDias(20, 300000, 5), 150000.0);
    QCOMPARE(MontoMenosLicenciasDias(30, 75, 29), 2.5);   // not rounded

    // Redondea here: the half goes up.
    QCOMPARE(MontoMenosLicencias(75, 29), 3.0);
    QCOMPARE(MontoMenosLicencias(300000, 10), 200000.0);
    QCOMPARE(MontoMenosLicencias(300000, 0), 300000.0);

    QCOMPARE(BaseTributable(500000, 20000, 5000), 475000.0);
}

void TestAritmeticaPago::cuentaDomingosSabados_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("domingos");
    QTest::addColumn<int>("sabados");
    QTest::addColumn<int>("dias");
    QTest::newRow("jan 2004") << 2004 << 1 << 4 << 5 << 31;
    QTest::newRow("feb 2004 leap") << 2004 << 2 << 5 << 4 << 29;
    QTest::newRow("feb 2005") << 2005 << 2 << 4 << 4 << 28;
    QTest::newRow("apr 2004") << 2004 << 4 << 4 << 4 << 30;
}

void TestAritmeticaPago::cuentaDomingosSabados()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(int, domingos);
    QFETCH(int, sabados);
    QFETCH(int, dias);
    // The counts are added to what the caller passes in.
    int d = 1, s = 2, n = 3;
    CuentaDomingosSabados(ano, mes, d, s, n);
    QCOMPARE(d, domingos + 1);
    QCOMPARE(s, sabados + 2);
    QCOMPARE(n, dias + 3);
}

void TestAritmeticaPago::semanaCorrida_data()
{
    QTest::addColumn<double>("monto");
    QTest::addColumn<int>("diasSemana");
    QTest::addColumn<int>("extra");
    QTest::addColumn<double>("resultado");
    // A 31-day month with 4 Sundays and 5 Saturdays.
    QTest::newRow("5 days") << 220000.0 << 5 << 0 << 40000.0;            // 22 workdays
    QTest::newRow("6 days") << 220000.0 << 6 << 0 << 8148.0 * 4;         // 27 workdays
    QTest::newRow("5 days, 2 extra") << 220000.0 << 5 << 2 << 11000.0 * 6; // 20 workdays
    QTest::newRow("other days per week") << 220000.0 << 3 << 0 << 73333.0 * 4;
    QTest::newRow("no employee row") << 220000.0 << 0 << 0 << 0.0;
    QTest::newRow("half goes up") << 22011.0 << 5 << 0 << 1001.0 * 4;     // 1000.5 a day
    QTest::newRow("no workdays left") << 220000.0 << 5 << 22 << 0.0;
}

void TestAritmeticaPago::semanaCorrida()
{
    QFETCH(double, monto);
    QFETCH(int, diasSemana);
    QFETCH(int, extra);
    QFETCH(double, resultado);
    QCOMPARE(CalculaSemanaCorrida(monto, diasSemana, extra, 4, 5, 31), resultado);
}

void TestAritmeticaPago::factorHoraExtra()
{
    EntornoPrueba e;
    QCOMPARE(FactorHoraExtra(45, 50), 0.2333333 / 45 * 1.5);
    QCOMPARE(FactorHoraExtra(48, 0), 0.2333333 / 48);
    QVERIFY(e.mensajes().mostrados.isEmpty());
}

void TestAritmeticaPago::factorHoraExtraSinHorasAvisa()
{
    EntornoPrueba e;
    QCOMPARE(FactorHoraExtra(0, 50), -1.0);
    QCOMPARE(FactorHoraExtra(-4, 50), -1.0);
    QCOMPARE(e.mensajes().mostrados.size(), 2);
    const SolicitudMensaje &m = e.mensajes().mostrados.first();
    QCOMPARE(m.titulo, QString("Atención !"));
    QCOMPARE(m.tipo, TipoMensaje::Aviso);
    QVERIFY(m.texto.startsWith("Existe un trabajador en esta empresa que no tiene asignada\rla cantidad"));
    QVERIFY(m.texto.endsWith("cantidad de Horas Semanales..."));
}

void TestAritmeticaPago::valorHorasMinutos_data()
{
    QTest::addColumn<double>("horas");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("resultado");
    QTest::newRow("1.5 is 1 h 50 min") << 1.5 << 6000.0 << 11000.0;
    QTest::newRow("1.30 is 1 h 30 min") << 1.30 << 6000.0 << 9000.0;
    QTest::newRow("1.05 is 1 h 5 min") << 1.05 << 6000.0 << 6500.0;
    QTest::newRow("whole hours") << 2.0 << 6000.0 << 12000.0;
    QTest::newRow("minutes only") << 0.45 << 6000.0 << 4500.0;
    QTest::newRow("10.15") << 10.15 << 6000.0 << 61500.0;
    QTest::newRow("zero") << 0.0 << 6000.0 << 0.0;
}

void TestAritmeticaPago::valorHorasMinutos()
{
    QFETCH(double, horas);
    QFETCH(double, valor);
    QFETCH(double, resultado);
    QCOMPARE(ValorHorasMinutos(horas, valor), resultado);
}

void TestAritmeticaPago::aporteSeguroTrabajador_data()
{
    QTest::addColumn<QString>("tieneSeguro");
    QTest::addColumn<QString>("contratoFijo");
    QTest::addColumn<bool>("hayTasa");
    QTest::addColumn<double>("tasa");
    QTest::addColumn<double>("imponible");
    QTest::addColumn<double>("resultado");
    const double tope = TopeSeguroCesantia(17000, 90);   // 1,530,000
    Q_UNUSED(tope);
    QTest::newRow("not insured") << "N" << "N" << true << 0.6 << 500000.0 << -1.0;
    QTest::newRow("insurance null") << QString() << "N" << true << 0.6 << 500000.0 << -1.0;
    QTest::newRow("fixed term") << "S" << "S" << true << 0.6 << 500000.0 << 0.0;
    QTest::newRow("contract null") << "S" << QString() << true << 0.6 << 500000.0 << 0.0;
    QTest::newRow("rate null") << "S" << "N" << false << 0.0 << 500000.0 << 0.0;
    QTest::newRow("below cap") << "S" << "N" << true << 0.6 << 500000.0 << 3000.0;
    QTest::newRow("above cap") << "S" << "N" << true << 0.6 << 2000000.0 << 9180.0;
    QTest::newRow("half to even down") << "S" << "N" << true << 0.5 << 300100.0 << 1500.0;
    QTest::newRow("half to even up") << "S" << "N" << true << 0.5 << 300300.0 << 1502.0;
}

void TestAritmeticaPago::aporteSeguroTrabajador()
{
    QFETCH(QString, tieneSeguro);
    QFETCH(QString, contratoFijo);
    QFETCH(bool, hayTasa);
    QFETCH(double, tasa);
    QFETCH(double, imponible);
    QFETCH(double, resultado);
    const std::optional<double> t = hayTasa ? std::optional<double>(tasa) : std::nullopt;
    QCOMPARE(AporteSeguroTrabajador(tieneSeguro, contratoFijo, t, imponible, TopeSeguroCesantia(17000, 90)),
             resultado);
}

void TestAritmeticaPago::aporteSeguroEmpleador_data()
{
    QTest::addColumn<long long>("montoFijo");
    QTest::addColumn<bool>("contratoFijo");
    QTest::addColumn<bool>("motivo01");
    QTest::addColumn<double>("porcEmpleador");
    QTest::addColumn<double>("imponible");
    QTest::addColumn<double>("mesAnterior");
    QTest::addColumn<double>("diasLicencia");
    QTest::addColumn<double>("resultado");
    // Cap 1,530,000 throughout.
    QTest::newRow("fixed amount from the ini") << 5000LL << false << true << 2.4 << 500000.0 << 0.0 << 0.0 << 5000.0;
    QTest::newRow("indefinite below cap") << 0LL << false << false << 2.4 << 500000.0 << 0.0 << 0.0 << 12000.0;
    QTest::newRow("fixed term uses its rate") << 0LL << true << false << 2.4 << 500000.0 << 0.0 << 0.0 << 15000.0;
    QTest::newRow("above cap") << 0LL << false << false << 2.4 << 2000000.0 << 0.0 << 0.0 << 36720.0;
    QTest::newRow("at the cap") << 0LL << false << false << 2.4 << 1530000.0 << 0.0 << 0.0 << 36720.0;
    QTest::newRow("half to even") << 0LL << false << false << 0.5 << 300100.0 << 0.0 << 0.0 << 1500.0;
    // Sick leave: 10 days charged on the previous month's pay.
    QTest::newRow("motive 01, previous month below cap")
        << 0LL << false << true << 2.4 << 400000.0 << 600000.0 << 10.0 << 4800.0 + 9600.0;
    QTest::newRow("motive 01, previous month above cap")
        << 0LL << false << true << 2.4 << 400000.0 << 3000000.0 << 10.0 << 12240.0 + 36720.0;
}

void TestAritmeticaPago::aporteSeguroEmpleador()
{
    QFETCH(long long, montoFijo);
    QFETCH(bool, contratoFijo);
    QFETCH(bool, motivo01);
    QFETCH(double, porcEmpleador);
    QFETCH(double, imponible);
    QFETCH(double, mesAnterior);
    QFETCH(double, diasLicencia);
    QFETCH(double, resultado);
    DatosAporteEmpleador d;
    d.MontoFijo = montoFijo;
    d.ContratoFijo = contratoFijo;
    d.PorcEmpleador = porcEmpleador;
    d.PorcIndefinido = 3.0;
    d.Tope = TopeSeguroCesantia(17000, 90);
    d.TieneMotivo01 = motivo01;
    QCOMPARE(AporteSeguroEmpleador(d, imponible, [=] { return mesAnterior; }, [=] { return diasLicencia; }),
             resultado);
}

void TestAritmeticaPago::aporteSeguroEmpleadorSoloPideMesAnteriorConMotivo01()
{
    DatosAporteEmpleador d;
    d.Tope = 1530000;
    int pedidos = 0;
    auto mesAnterior = [&] { ++pedidos; return 600000.0; };
    auto licencia = [&] { ++pedidos; return 10.0; };
    QCOMPARE(AporteSeguroEmpleador(d, 500000, mesAnterior, licencia), 12000.0);
    QCOMPARE(pedidos, 0);
    d.TieneMotivo01 = true;
    AporteSeguroEmpleador(d, 500000, mesAnterior, licencia);
    QCOMPARE(pedidos, 2);
}

void TestAritmeticaPago::valorColacionMovilizacion()
{
    QCOMPARE(ValorColacionMovilizacion("C", "1500", "800"), 1500LL);
    QCOMPARE(ValorColacionMovilizacion("M", "1500", "800"), 800LL);
    QCOMPARE(ValorColacionMovilizacion("X", "1500", "800"), 800LL);
    QCOMPARE(ValorColacionMovilizacion("C", "   ", "800"), 0LL);
    QCOMPARE(ValorColacionMovilizacion("M", "1500", QString()), 0LL);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ValorColacionMovilizacion("C", "15.5", "800"));
}

QTEST_GUILESS_MAIN(TestAritmeticaPago)
#include "test_aritmetica_pago.moc"
