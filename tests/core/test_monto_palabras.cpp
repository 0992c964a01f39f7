#include "core/monto_palabras.h"

#include <QtTest>

class TestMontoPalabras : public QObject {
    Q_OBJECT
private slots:
    void montoEnPalabras_data();
    void montoEnPalabras();
    void montoEnPalabrasEscritas_data();
    void montoEnPalabrasEscritas();
    void tletras_data();
    void tletras();
    void tletrasPorDefecto();
    void tletrasNegativoQuedaAbsoluto();
    void tletrasDivideMillonesExacto();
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

// The words a slip or a settlement writes: the plain words above with their
// accents, "veintiún" before a group word, and no leading blank.
void TestMontoPalabras::montoEnPalabrasEscritas_data()
{
    QTest::addColumn<double>("monto");
    QTest::addColumn<QString>("palabras");
    QTest::newRow("0") << 0.0 << "";
    QTest::newRow("negative") << -1500.0 << "";
    QTest::newRow("1") << 1.0 << "un";
    QTest::newRow("16") << 16.0 << "dieciséis";
    QTest::newRow("21") << 21.0 << "veintiuno";
    QTest::newRow("22") << 22.0 << "veintidós";
    QTest::newRow("23") << 23.0 << "veintitrés";
    QTest::newRow("26") << 26.0 << "veintiséis";
    QTest::newRow("105") << 105.0 << "ciento y cinco";
    QTest::newRow("21 000") << 21000.0 << "veintiún mil";
    QTest::newRow("1 000 000") << 1000000.0 << "un millón";
    QTest::newRow("1 126 000") << 1126000.0 << "un millón ciento veintiséis mil";
    QTest::newRow("21 016 021") << 21016021.0 << "veintiún millones dieciséis mil veintiuno";
    QTest::newRow("2 350 000") << 2350000.0 << "dos millones trescientos cincuenta mil";
}

void TestMontoPalabras::montoEnPalabrasEscritas()
{
    QFETCH(double, monto);
    QFETCH(QString, palabras);
    QCOMPARE(MontoEnPalabrasEscritas(monto), palabras);
}

void TestMontoPalabras::tletras_data()
{
    QTest::addColumn<double>("numero");
    QTest::addColumn<QString>("masculino");
    QTest::addColumn<QString>("femenino");
    QTest::newRow("0") << 0.0 << "" << "";
    QTest::newRow("1") << 1.0 << "un pesos" << "una pesos";
    QTest::newRow("16") << 16.0 << "dieciséis pesos" << "dieciséis pesos";
    QTest::newRow("21") << 21.0 << "veintiun pesos" << "veintiuna pesos";
    QTest::newRow("22") << 22.0 << "veintidós pesos" << "veintidós pesos";
    QTest::newRow("31") << 31.0 << "treinta y un pesos" << "treinta y una pesos";
    QTest::newRow("100") << 100.0 << "cien pesos" << "cien pesos";
    QTest::newRow("101") << 101.0 << "ciento un pesos" << "ciento una pesos";
    QTest::newRow("200") << 200.0 << "doscientos pesos" << "doscientas pesos";
    QTest::newRow("515") << 515.0 << "quinientos quince pesos" << "quinientas quince pesos";
    QTest::newRow("999") << 999.0 << "novecientos noventa y nueve pesos" << "novecientas noventa y nueve pesos";
    QTest::newRow("1000") << 1000.0 << "mil pesos" << "mil pesos";
    QTest::newRow("1500") << 1500.0 << "mil quinientos pesos" << "mil quinientas pesos";
    QTest::newRow("21000") << 21000.0 << "veintiun mil pesos" << "veintiuna mil pesos";
    QTest::newRow("200000") << 200000.0 << "doscientos mil pesos" << "doscientas mil pesos";
    QTest::newRow("1000000") << 1000000.0 << "un millón pesos" << "un millón pesos";
    QTest::newRow("2000000") << 2000000.0 << "dos millones pesos" << "dos millones pesos";
    QTest::newRow("2500000") << 2500000.0 << "dos millones quinientos mil pesos"
                             << "dos millones quinientas mil pesos";
    QTest::newRow("21000000") << 21000000.0 << "veintiun millones pesos" << "veintiun millones pesos";
    QTest::newRow("500000000") << 500000000.0 << "quinientos millones pesos" << "quinientos millones pesos";
    QTest::newRow("1000000000") << 1e9 << "mil millones pesos" << "mil millones pesos";
    QTest::newRow("10^12") << 1e12 << "un billón pesos" << "un billón pesos";
    QTest::newRow("10^18") << 1e18 << "un trillón pesos" << "un trillón pesos";
    QTest::newRow("10^19") << 1e19 << "# # # # # # # # # pesos" << "# # # # # # # # # pesos";
    QTest::newRow("0.50") << 0.50 << "cincuenta centavos" << "cincuenta centavos";
    QTest::newRow("1.01") << 1.01 << "un pesos con un centavos" << "una pesos con una centavos";
    QTest::newRow("1234.56") << 1234.56 << "mil doscientos treinta y cuatro pesos con cincuenta y seis centavos"
                             << "mil doscientas treinta y cuatro pesos con cincuenta y seis centavos";
    // The whole part is cut, the cents rounded.
    QTest::newRow("1.999") << 1.999 << "un pesos" << "una pesos";
    QTest::newRow("0.999") << 0.999 << "" << "";
    QTest::newRow("exact half cent goes up") << 0.125 << "trece centavos" << "trece centavos";
    QTest::newRow("10^15 has no cents") << 1e15 + 0.5 << "mil billones pesos" << "mil billones pesos";
}

void TestMontoPalabras::tletras()
{
    QFETCH(double, numero);
    QFETCH(QString, masculino);
    QFETCH(QString, femenino);
    TLetras l;
    l.setMoneda("pesos");
    l.setCentavos("centavos");
    l.setNumero(numero);
    QCOMPARE(l.Convierte(), masculino);
    l.setMasculino(false);
    QCOMPARE(l.Convierte(), femenino);
}

void TestMontoPalabras::tletrasPorDefecto()
{
    TLetras l;
    QVERIFY(l.Masculino());
    QCOMPARE(l.Numero(), 0.0L);
    QVERIFY(l.Moneda().isEmpty());
    QVERIFY(l.Centavos().isEmpty());
    l.setNumero(1);
    QCOMPARE(l.Convierte(), QString("un "));
    l.setNumero(200000);
    QCOMPARE(l.Convierte(), QString("doscientos mil "));
    // Currency words are lowered and never put in the singular.
    l.setMoneda("PESOS");
    l.setNumero(1);
    QCOMPARE(l.Convierte(), QString("un pesos"));
}

void TestMontoPalabras::tletrasNegativoQuedaAbsoluto()
{
    TLetras l;
    l.setMoneda("pesos");
    l.setNumero(-1500);
    QCOMPARE(l.Convierte(), QString("mil quinientos pesos"));
    QCOMPARE(l.Numero(), 1500.0L);
}

void TestMontoPalabras::tletrasDivideMillonesExacto()
{
    // The split into millions and the rest must equal integer division for
    // every whole amount a slip can carry: the words of m millions plus r are
    // the words of m millions followed by those of r.
    TLetras l;
    auto palabras = [&](long long n) {
        l.setNumero(static_cast<long double>(n));
        return l.Convierte().trimmed();
    };
    for (long long millones : {2LL, 3LL, 7LL, 29LL, 999LL, 123456LL, 999999LL}) {
        for (long long resto : {1LL, 999LL, 500000LL, 999999LL}) {
            const long long n = millones * 1000000 + resto;
            QCOMPARE(palabras(n), palabras(millones * 1000000) + ' ' + palabras(resto));
        }
    }
    QCOMPARE(palabras(3000000), QString("tres millones"));
    QCOMPARE(palabras(7000001), QString("siete millones un"));
}

QTEST_GUILESS_MAIN(TestMontoPalabras)
#include "test_monto_palabras.moc"
