#include "core/monto_palabras.h"

#include <QtTest>

class TestMontoPalabras : public QObject {
    Q_OBJECT
private slots:
    void montoEnPalabras_data();
    void montoEnPalabras();
};

void TestMontoPalabras::montoEnPalabras_data()
{
    QTest::addColumn<double>("monto");
    QTest::addColumn<QString>("palabras");
    QTest::newRow("0") << 0.0 << "";
    QTest::newRow("negative") << -1500.0 << "";
    QTest::newRow("1") << 1.0 << " un";
    QTest::newRow("10") << 10.0 << " diez";
    QTest::newRow("15") << 15.0 << " quince";
    QTest::newRow("16 without accent") << 16.0 << " dieciseis";
    QTest::newRow("20") << 20.0 << " veinte";
    QTest::newRow("21") << 21.0 << " veintiuno";
    QTest::newRow("35") << 35.0 << " treinta y cinco";
    QTest::newRow("100") << 100.0 << " cien";
    QTest::newRow("101") << 101.0 << " ciento y un";
    QTest::newRow("105") << 105.0 << " ciento y cinco";
    QTest::newRow("110") << 110.0 << " ciento diez";
    QTest::newRow("120") << 120.0 << " ciento veinte";
    QTest::newRow("135") << 135.0 << " ciento treinta y cinco";
    QTest::newRow("200") << 200.0 << " doscientos";
    QTest::newRow("1 000") << 1000.0 << " un mil";
    QTest::newRow("1 100") << 1100.0 << " un mil cien";
    QTest::newRow("2 500") << 2500.0 << " dos mil quinientos";
    QTest::newRow("21 000") << 21000.0 << " veintiuno mil";
    QTest::newRow("100 000") << 100000.0 << " cien mil";
    QTest::newRow("101 000") << 101000.0 << " ciento y un mil";
    QTest::newRow("1 000 000") << 1000000.0 << " un millon";
    QTest::newRow("1 000 001") << 1000001.0 << " un millon un";
    QTest::newRow("1 001 001") << 1001001.0 << " un millon un mil un";
    QTest::newRow("2 350 000") << 2350000.0 << " dos millones trescientos cincuenta mil";
    QTest::newRow("11 111 111") << 11111111.0 << " once millones ciento once mil ciento once";
    QTest::newRow("15 000 000") << 15000000.0 << " quince millones";
    // A " y" due in the millions group carries over to the next units word.
    QTest::newRow("15 005 000") << 15005000.0 << " quince millones y cinco mil";
    QTest::newRow("100 000 005") << 100000005.0 << " cien millones y cinco";
    QTest::newRow("21 000 000") << 21000000.0 << " veintiuno millones";
    // Ten or twenty million must not swallow the units word of a lower group.
    QTest::newRow("10 000 005") << 10000005.0 << " diez millones y cinco";
    QTest::newRow("20 005 000") << 20005000.0 << " veinte millones y cinco mil";
    QTest::newRow("999 999 999, the largest amount")
        << 999999999.0
        << " novecientos noventa y nueve millones novecientos noventa y nueve mil novecientos noventa y nueve";
    QTest::newRow("1 000 000 000 has no word for its leading digit") << 1000000000.0 << "";
    QTest::newRow("decimals give no words") << 1234.56 << " un mil doscientos treinta y cuatro";
}

void TestMontoPalabras::montoEnPalabras()
{
    QFETCH(double, monto);
    QFETCH(QString, palabras);
    QCOMPARE(MontoEnPalabras(monto), palabras);
}

QTEST_GUILESS_MAIN(TestMontoPalabras)
#include "test_monto_palabras.moc"
