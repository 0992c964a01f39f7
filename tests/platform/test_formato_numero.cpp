#include "platform/report/formato_numero.h"

#include <QtTest>

using reporte::FormatoNumero;

class TestFormatoNumero : public QObject {
    Q_OBJECT
private slots:
    void formatea_data();
    void formatea();
    void noDependeDelLocale();
};

void TestFormatoNumero::formatea_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("miles");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("esperado");

    const QString coma = QStringLiteral(","), punto = QStringLiteral(".");
    QTest::newRow("montos") << "#,###,##0" << 1234567.0 << coma << punto << "1,234,567";
    QTest::newRow("montos cero") << "#,###,##0" << 0.0 << coma << punto << "0";
    QTest::newRow("solo # deja vacio el cero") << "#,###,###" << 0.0 << coma << punto << "";
    QTest::newRow("solo # con valor") << "#,###,###" << 1234.0 << coma << punto << "1,234";
    QTest::newRow("coma cero") << ",0" << 0.0 << coma << punto << "0";
    QTest::newRow("media hacia arriba") << ",0" << 1234567.5 << coma << punto << "1,234,568";
    QTest::newRow("media negativa se aleja del cero") << ",0" << -1234567.5 << coma << punto << "-1,234,568";
    QTest::newRow("libro oficio con punto") << ",0" << 1234567.0 << punto << coma << "1.234.567";
    QTest::newRow("0,0") << "0,0" << 999.0 << coma << punto << "999";
    QTest::newRow("ruido binario no decide la mitad") << "0.00" << 2.675 << coma << punto << "2.68";
    QTest::newRow("decimales fijos") << "0.00" << 2.5 << coma << punto << "2.50";
    QTest::newRow("negativo que redondea a cero sin signo") << "0.00" << -0.004 << coma << punto << "0.00";
    QTest::newRow("#.00 sin entero") << "#.00" << 0.5 << coma << punto << ".50";
    QTest::newRow("#.## sin decimales omite el punto") << "#.##" << 5.0 << coma << punto << "5";
    QTest::newRow("#.## recorta ceros") << "#.##" << 5.1 << coma << punto << "5.1";
    QTest::newRow("porcentaje no multiplica") << "0.00%" << 12.5 << coma << punto << "12.50%";
    QTest::newRow("porcentaje redondea") << "0.00%" << 10.255 << coma << punto << "10.26%";
    QTest::newRow("sin coma no agrupa") << "0.00" << 1234.5 << coma << punto << "1234.50";
    QTest::newRow("separadores invertidos") << "#,##0.00" << 1234.5 << punto << coma << "1.234,50";
    QTest::newRow("acarreo crea digito") << "#,###" << 999999.5 << coma << punto << "1,000,000";
    QTest::newRow("literal al final") << "0.00 %" << 7.0 << coma << punto << "7.00 %";
    QTest::newRow("seccion negativa") << "#,##0;(#,##0)" << -1500.0 << coma << punto << "(1,500)";
    QTest::newRow("negativo que redondea a cero usa la positiva") << "#,##0;(#,##0)" << -0.4 << coma << punto << "0";
    QTest::newRow("seccion cero") << "#,##0;(#,##0);'-'" << 0.0 << coma << punto << "-";
    QTest::newRow("dos digitos") << "00" << 7.0 << coma << punto << "07";
    QTest::newRow("signo antes del prefijo") << "$ #,##0" << -5.0 << coma << punto << "-$ 5";
    QTest::newRow("texto entre comillas") << "'Total: '#,##0" << 12.0 << coma << punto << "Total: 12";
    QTest::newRow("0 media") << "0" << 0.5 << coma << punto << "1";
    QTest::newRow("0 media negativa") << "0" << -0.5 << coma << punto << "-1";
    QTest::newRow("0 bajo media") << "0" << 0.49999 << coma << punto << "0";
    QTest::newRow("billones") << "#,##0" << 1e12 << coma << punto << "1,000,000,000,000";
}

void TestFormatoNumero::formatea()
{
    QFETCH(QString, mascara);
    QFETCH(double, valor);
    QFETCH(QString, miles);
    QFETCH(QString, decimal);
    QFETCH(QString, esperado);
    const FormatoNumero formato(miles.at(0), decimal.at(0));
    QCOMPARE(formato.formatea(valor, mascara), esperado);
}

void TestFormatoNumero::noDependeDelLocale()
{
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString texto = FormatoNumero().formatea(1234.5, "#,##0.00");
    QLocale::setDefault(anterior);
    QCOMPARE(texto, QStringLiteral("1,234.50"));
}

QTEST_GUILESS_MAIN(TestFormatoNumero)
#include "test_formato_numero.moc"
