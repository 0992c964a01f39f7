#include "platform/os/numero_regional.h"
#include "platform/report/formato_numero.h"

#include <QtTest>

using reporte::FormatoNumero;

class TestFormatoNumero : public QObject {
    Q_OBJECT
private slots:
    void formatea_data();
    void formatea();
    void noDependeDelLocale();
    void numeroTecleado_data();
    void numeroTecleado();
    void numeroEnCampo_data();
    void numeroEnCampo();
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

void TestFormatoNumero::numeroTecleado_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("decimales");
    QTest::addColumn<bool>("negativos");
    QTest::addColumn<int>("estado");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("motivo");
    const int V = NumeroLeido::Valido, X = NumeroLeido::Invalido, E = NumeroLeido::Vacio;
    const QString pre = QStringLiteral("El valor ingresado en \"UF\" ");
    // The regional convention.
    QTest::newRow("miles y coma") << "37.850,25" << 2 << false << V << 37850.25 << "";
    QTest::newRow("solo coma") << "37850,25" << 2 << false << V << 37850.25 << "";
    QTest::newRow("millones") << "1.234.567" << 0 << false << V << 1234567.0 << "";
    QTest::newRow("cero coma") << "0,5" << 2 << false << V << 0.5 << "";
    QTest::newRow("decimales con ceros de más") << "37,850" << 2 << false << V << 37.85 << "";
    QTest::newRow("blancos alrededor") << "  460.000 " << 0 << false << V << 460000.0 << "";
    // The plain form.
    QTest::newRow("punto decimal") << "37.85" << 2 << false << V << 37.85 << "";
    QTest::newRow("entero") << "65182" << 0 << false << V << 65182.0 << "";
    QTest::newRow("punto con cuatro enteros") << "9999.99" << 2 << false << V << 9999.99 << "";
    // Whole pesos: "," and "." before groups of exactly three digits are
    // thousands, as the grids show amounts; any other fraction is refused.
    const QString sinDecimales = pre + "no admite decimales.";
    const QString mezcla = " mezcla \".\" y \",\" y puede leerse de dos formas: escriba el monto sin decimales y con un "
                           "solo separador de miles.";
    QTest::newRow("pesos 12,000") << "12,000" << 0 << false << V << 12000.0 << "";
    QTest::newRow("pesos 150,000") << "150,000" << 0 << false << V << 150000.0 << "";
    QTest::newRow("pesos 1,000") << "1,000" << 0 << false << V << 1000.0 << "";
    QTest::newRow("pesos 12,500") << "12,500" << 0 << false << V << 12500.0 << "";
    QTest::newRow("pesos 1,234,567") << "1,234,567" << 0 << false << V << 1234567.0 << "";
    QTest::newRow("pesos 1,000,000") << "1,000,000" << 0 << false << V << 1000000.0 << "";
    QTest::newRow("pesos 12.000") << "12.000" << 0 << false << V << 12000.0 << "";
    QTest::newRow("pesos 1.000.000") << "1.000.000" << 0 << false << V << 1000000.0 << "";
    QTest::newRow("pesos negativos con coma") << "-55,320" << 0 << true << V << -55320.0 << "";
    QTest::newRow("pesos 12,5") << "12,5" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 12,50") << "12,50" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 12,00 no se corta a 12") << "12,00" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 12,0000") << "12,0000" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 37.850,25") << "37.850,25" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 1.234,56") << "1.234,56" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 12.000,00") << "12.000,00" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 37850.25") << "37850.25" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 012.000") << "012.000" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 1.234,567 ambiguo") << "1.234,567" << 0 << false << X << 0.0 << pre + "(1.234,567)" + mezcla;
    QTest::newRow("pesos 1,234.567 ambiguo") << "1,234.567" << 0 << false << X << 0.0 << pre + "(1,234.567)" + mezcla;
    QTest::newRow("pesos 1,234,56") << "1,234,56" << 0 << false << X << 0.0 << pre + "(1,234,56) no es un número válido.";
    QTest::newRow("pesos 12,000.50") << "12,000.50" << 0 << false << X << 0.0
                                     << pre + "(12,000.50) no es un número válido.";
    QTest::newRow("pesos grupo de dos") << "1,23" << 0 << false << X << 0.0 << sinDecimales;
    // With decimals the regional reading stands: "," is the decimal mark.
    QTest::newRow("UF 4,5") << "4,5" << 2 << false << V << 4.5 << "";
    QTest::newRow("tasa 12,000 es doce") << "12,000" << -1 << false << V << 12.0 << "";
    QTest::newRow("UF 12.000 de dos formas")
        << "12.000" << 2 << false << X << 0.0 << pre + "(12.000) puede leerse de dos formas: escriba 12000 o 12.";
    // One point and three digits: the field settles it or refuses.
    QTest::newRow("grupo en pesos es miles") << "65.182" << 0 << false << V << 65182.0 << "";
    QTest::newRow("grupo en factor es decimal") << "1.020" << 3 << false << V << 1.02 << "";
    QTest::newRow("grupo en tasa libre es decimal") << "0.050" << -1 << false << V << 0.05 << "";
    QTest::newRow("grupo en dos decimales es ambiguo")
        << "37.850" << 2 << false << X << 0.0 << pre + "(37.850) puede leerse de dos formas: escriba 37850 o 37,85.";
    QTest::newRow("grupo de ceros ambiguo")
        << "2.000" << 2 << false << X << 0.0 << pre + "(2.000) puede leerse de dos formas: escriba 2000 o 2.";
    // Refusals.
    QTest::newRow("letra en medio") << "3x0" << 2 << false << X << 0.0 << pre + "(3x0) no es un número válido.";
    QTest::newRow("letra entre cifras") << "2a5" << 0 << false << X << 0.0 << pre + "(2a5) no es un número válido.";
    QTest::newRow("convención mezclada") << "37,850.25" << 2 << false << X << 0.0
                                         << pre + "(37,850.25) no es un número válido.";
    QTest::newRow("grupos mal puestos") << "3.78.50" << 2 << false << X << 0.0 << pre + "(3.78.50) no es un número válido.";
    QTest::newRow("dos comas") << "1,2,3" << 2 << false << X << 0.0 << pre + "(1,2,3) no es un número válido.";
    QTest::newRow("decimales en pesos") << "37.85" << 0 << false << X << 0.0 << pre + "no admite decimales.";
    QTest::newRow("demasiados decimales") << "1,255" << 2 << false << X << 0.0 << pre + "admite hasta 2 decimales.";
    QTest::newRow("negativo no admitido") << "-5" << 0 << false << X << 0.0 << pre + "no admite valores negativos.";
    QTest::newRow("negativo admitido") << "-1.500" << 0 << true << V << -1500.0 << "";
    QTest::newRow("vacío no es cero") << "   " << 2 << false << E << 0.0 << "";
}

void TestFormatoNumero::numeroTecleado()
{
    QFETCH(QString, texto);
    QFETCH(int, decimales);
    QFETCH(bool, negativos);
    QFETCH(int, estado);
    QFETCH(double, valor);
    QFETCH(QString, motivo);
    const NumeroLeido l = LeeNumeroTecleado(texto, {QStringLiteral("UF"), decimales, true, negativos});
    QCOMPARE(int(l.estado), estado);
    QCOMPARE(l.valor, valor);
    QCOMPARE(l.motivo, motivo);
}

void TestFormatoNumero::numeroEnCampo_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("decimales");
    QTest::addColumn<bool>("miles");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("plano");
    QTest::newRow("UF") << 37850.25 << 2 << true << "37.850,25" << "37850.25";
    QTest::newRow("pesos") << 1500000.0 << 0 << true << "1.500.000" << "1500000";
    QTest::newRow("pesos chicos") << 500.0 << 0 << true << "500" << "500";
    QTest::newRow("negativo") << -1234.5 << 2 << true << "-1.234,50" << "-1234.5";
    QTest::newRow("tasa") << 6.4 << 2 << false << "6.40" << "6.4";
    QTest::newRow("cero") << 0.0 << 2 << true << "0,00" << "0";
}

void TestFormatoNumero::numeroEnCampo()
{
    QFETCH(double, valor);
    QFETCH(int, decimales);
    QFETCH(bool, miles);
    QFETCH(QString, campo);
    QFETCH(QString, plano);
    const FormaNumero forma{QString(), decimales, miles, true};
    QCOMPARE(TextoNumeroCampo(valor, forma), campo);
    QCOMPARE(TextoNumeroPlano(valor), plano);
    // What the field shows reads back as the same value.
    QCOMPARE(LeeNumeroTecleado(campo, forma).valor, valor);
}

QTEST_GUILESS_MAIN(TestFormatoNumero)
#include "test_formato_numero.moc"
