/*
 * Tests for reporte::FormatoNumero and for reading typed numbers. FormatoNumero renders a double
 * through a spreadsheet-style mask, using thousands and decimal characters chosen at construction.
 * LeeNumeroTecleado takes text plus a FormaNumero (field label, decimals, thousands flag,
 * negatives flag, optional column width in cifras) and returns a NumeroLeido with a state, value
 * and user-facing reason. MontoEnRango and EnteroMonto guard the conversion of amounts to whole
 * numbers. TextoNumeroCampo and TextoNumeroPlano give the field text and the plain text of a
 * value, and the field text must read back to the same value.
 */
#include "platform/os/numero_regional.h"
#include "platform/report/formato_numero.h"

#include <QtTest>
#include <limits>

using reporte::FormatoNumero;

class TestFormatoNumero : public QObject {
    Q_OBJECT
private slots:
    void formatea_data();
    void formatea();
    void noDependeDelLocale();
    void numeroTecleado_data();
    void numeroTecleado();
    void techoDeCifras_data();
    void techoDeCifras();
    void enteroMonto_data();
    void enteroMonto();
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
    // A mask of only "#" prints nothing for zero, while a "0" position forces a digit, as the
    // "montos cero" row shows.
    QTest::newRow("solo # deja vacio el cero") << "#,###,###" << 0.0 << coma << punto << "";
    QTest::newRow("solo # con valor") << "#,###,###" << 1234.0 << coma << punto << "1,234";
    QTest::newRow("coma cero") << ",0" << 0.0 << coma << punto << "0";
    // Halves round away from zero for both signs: 1234567.5 gives 1,234,568 and -1234567.5 gives
    // -1,234,568.
    QTest::newRow("media hacia arriba") << ",0" << 1234567.5 << coma << punto << "1,234,568";
    QTest::newRow("media negativa se aleja del cero") << ",0" << -1234567.5 << coma << punto << "-1,234,568";
    // The mask's "," only asks for grouping; the characters printed come from the constructor,
    // here "." for thousands.
    QTest::newRow("libro oficio con punto") << ",0" << 1234567.0 << punto << coma << "1.234.567";
    QTest::newRow("0,0") << "0,0" << 999.0 << coma << punto << "999";
    // 2.675 has no exact double and is stored slightly below it. The expected 2.68 means the half
    // is judged on the decimal value, not the binary one.
    QTest::newRow("ruido binario no decide la mitad") << "0.00" << 2.675 << coma << punto << "2.68";
    QTest::newRow("decimales fijos") << "0.00" << 2.5 << coma << punto << "2.50";
    // -0.004 rounds to 0.00 and must print without a minus sign.
    QTest::newRow("negativo que redondea a cero sin signo") << "0.00" << -0.004 << coma << punto << "0.00";
    // With "#" before the point, a zero whole part prints nothing, leaving ".50".
    QTest::newRow("#.00 sin entero") << "#.00" << 0.5 << coma << punto << ".50";
    QTest::newRow("#.## sin decimales omite el punto") << "#.##" << 5.0 << coma << punto << "5";
    QTest::newRow("#.## recorta ceros") << "#.##" << 5.1 << coma << punto << "5.1";
    // Unlike spreadsheet masks, "%" is a literal here and the value is not multiplied by 100.
    QTest::newRow("porcentaje no multiplica") << "0.00%" << 12.5 << coma << punto << "12.50%";
    QTest::newRow("porcentaje redondea") << "0.00%" << 10.255 << coma << punto << "10.26%";
    QTest::newRow("sin coma no agrupa") << "0.00" << 1234.5 << coma << punto << "1234.50";
    QTest::newRow("separadores invertidos") << "#,##0.00" << 1234.5 << punto << coma << "1.234,50";
    // The carry from 999999.5 adds a digit and a new group: 1,000,000.
    QTest::newRow("acarreo crea digito") << "#,###" << 999999.5 << coma << punto << "1,000,000";
    QTest::newRow("literal al final") << "0.00 %" << 7.0 << coma << punto << "7.00 %";
    // Sections split by ";" are positive;negative;zero, and the negative section prints the
    // magnitude without a minus.
    QTest::newRow("seccion negativa") << "#,##0;(#,##0)" << -1500.0 << coma << punto << "(1,500)";
    // -0.4 rounds to 0, so the positive section is used and the result is "0", not "(0)".
    QTest::newRow("negativo que redondea a cero usa la positiva") << "#,##0;(#,##0)" << -0.4 << coma << punto << "0";
    QTest::newRow("seccion cero") << "#,##0;(#,##0);'-'" << 0.0 << coma << punto << "-";
    QTest::newRow("dos digitos") << "00" << 7.0 << coma << punto << "07";
    // The minus goes in front of a literal prefix, not between the prefix and the digits.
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
    // Only the first character of each separator string is used; every row passes one-character
    // strings.
    const FormatoNumero formato(miles.at(0), decimal.at(0));
    QCOMPARE(formato.formatea(valor, mascara), esperado);
}

void TestFormatoNumero::noDependeDelLocale()
{
    const QLocale anterior;
    // The German default locale swaps "," and "." in QLocale; the result must not follow it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString texto = FormatoNumero().formatea(1234.5, "#,##0.00");
    // The locale is restored before QCOMPARE because a failing comparison returns at once and
    // would leave German as the default for later tests.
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
    // The enum values are stored as int so they fit an int data column.
    const int V = NumeroLeido::Valido, X = NumeroLeido::Invalido, E = NumeroLeido::Vacio;
    const QString pre = QStringLiteral("El valor ingresado en \"UF\" ");
    // The regional convention.
    QTest::newRow("miles y coma") << "37.850,25" << 2 << false << V << 37850.25 << "";
    QTest::newRow("solo coma") << "37850,25" << 2 << false << V << 37850.25 << "";
    QTest::newRow("millones") << "1.234.567" << 0 << false << V << 1234567.0 << "";
    QTest::newRow("cero coma") << "0,5" << 2 << false << V << 0.5 << "";
    // "37,850" with two decimals reads as 37.85: a trailing zero beyond the allowed decimals
    // changes nothing and is accepted, unlike "1,255" below.
    QTest::newRow("decimales con ceros de más") << "37,850" << 2 << false << V << 37.85 << "";
    QTest::newRow("blancos alrededor") << "  460.000 " << 0 << false << V << 460000.0 << "";
    // The plain form.
    QTest::newRow("punto decimal") << "37.85" << 2 << false << V << 37.85 << "";
    QTest::newRow("entero") << "65182" << 0 << false << V << 65182.0 << "";
    // Four digits before a single point cannot be a thousands group, so the point is read as
    // decimal.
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
    // "12,00" is refused even though it equals 12: a whole-peso field does not silently drop a
    // written fraction.
    QTest::newRow("pesos 12,00 no se corta a 12") << "12,00" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 12,0000") << "12,0000" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 37.850,25") << "37.850,25" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 1.234,56") << "1.234,56" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 12.000,00") << "12.000,00" << 0 << false << X << 0.0 << sinDecimales;
    QTest::newRow("pesos 37850.25") << "37850.25" << 0 << false << X << 0.0 << sinDecimales;
    // A leading zero before the group rules out a thousands reading, so "012.000" is taken as a
    // fraction and refused.
    QTest::newRow("pesos 012.000") << "012.000" << 0 << false << X << 0.0 << sinDecimales;
    // Both marks appear with three-digit groups after each, so either could be the decimal mark;
    // the reason asks for one thousands separator and no decimals.
    QTest::newRow("pesos 1.234,567 ambiguo") << "1.234,567" << 0 << false << X << 0.0 << pre + "(1.234,567)" + mezcla;
    QTest::newRow("pesos 1,234.567 ambiguo") << "1,234.567" << 0 << false << X << 0.0 << pre + "(1,234.567)" + mezcla;
    // A final group of two digits breaks the thousands pattern, so the text is not a number at
    // all.
    QTest::newRow("pesos 1,234,56") << "1,234,56" << 0 << false << X << 0.0 << pre + "(1,234,56) no es un número válido.";
    QTest::newRow("pesos 12,000.50") << "12,000.50" << 0 << false << X << 0.0
                                     << pre + "(12,000.50) no es un número válido.";
    // A single "," followed by two digits is a fraction, not a group, so a whole-peso field
    // refuses it.
    QTest::newRow("pesos grupo de dos") << "1,23" << 0 << false << X << 0.0 << sinDecimales;
    // With decimals the regional reading stands: "," is the decimal mark.
    QTest::newRow("UF 4,5") << "4,5" << 2 << false << V << 4.5 << "";
    // The rows use -1 decimals for a rate field without a fixed count; there the regional reading
    // gives "12,000" as 12.
    QTest::newRow("tasa 12,000 es doce") << "12,000" << -1 << false << V << 12.0 << "";
    // With two decimals, "12.000" fits both 12000 (thousands) and 12 (point decimal with zeros),
    // so the text is refused and both readings are offered.
    QTest::newRow("UF 12.000 de dos formas")
        << "12.000" << 2 << false << X << 0.0 << pre + "(12.000) puede leerse de dos formas: escriba 12000 o 12.";
    // One point and three digits: the field settles it or refuses.
    QTest::newRow("grupo en pesos es miles") << "65.182" << 0 << false << V << 65182.0 << "";
    // With three decimals, a single point followed by three digits fits as a fraction, so 1.020
    // reads as 1.02.
    QTest::newRow("grupo en factor es decimal") << "1.020" << 3 << false << V << 1.02 << "";
    QTest::newRow("grupo en tasa libre es decimal") << "0.050" << -1 << false << V << 0.05 << "";
    // With two decimals, "37.850" is either 37850 or 37.85 with a zero to spare; both are valid,
    // so the field refuses and offers both.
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
    // Three decimals whose last digit is not zero exceed a two-decimal field, and the value is not
    // rounded.
    QTest::newRow("demasiados decimales") << "1,255" << 2 << false << X << 0.0 << pre + "admite hasta 2 decimales.";
    QTest::newRow("negativo no admitido") << "-5" << 0 << false << X << 0.0 << pre + "no admite valores negativos.";
    QTest::newRow("negativo admitido") << "-1.500" << 0 << true << V << -1500.0 << "";
    // Blank input gives the Vacio state rather than a valid zero.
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
    // The thousands flag is on for every row here; only the decimals and negatives flags vary.
    const NumeroLeido l = LeeNumeroTecleado(texto, {QStringLiteral("UF"), decimales, true, negativos});
    QCOMPARE(int(l.estado), estado);
    QCOMPARE(l.valor, valor);
    QCOMPARE(l.motivo, motivo);
}

// A number has a ceiling: fifteen significant digits, which a double keeps
// exactly, and no more whole digits than the field's column keeps. Values
// are compared by their exact text: a fuzzy comparison of doubles would take
// ...992 for ...993.
void TestFormatoNumero::techoDeCifras_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("decimales");
    QTest::addColumn<int>("cifras");
    QTest::addColumn<QString>("leido");
    QTest::addColumn<QString>("motivo");
    const QString pre = QStringLiteral("El valor ingresado en \"Monto\" ");
    const QString quince = QStringLiteral("es demasiado grande: admite hasta 15 cifras (999.999.999.999.999).");
    QTest::newRow("19 cifras") << "1234567890123456789" << 0 << 0 << ""
                               << pre + "(1234567890123456789) " + quince;
    QTest::newRow("30 cifras con miles") << "123.456.789.012.345.678.901.234.567.890" << 0 << 0 << ""
                                         << pre + "(123.456.789.012.345.678.901.234.567.890) " + quince;
    // 9007199254740993 is 2^53+1, which no double holds; it would convert to ...992. The digit
    // count is therefore judged on the text, and the value is refused.
    QTest::newRow("2^53 + 1 no se lee como 2^53") << "9007199254740993" << 0 << 0 << ""
                                                  << pre + "(9007199254740993) " + quince;
    // For a field with free decimals, the message speaks of digits before the decimals instead of
    // giving a maximum.
    QTest::newRow("16 cifras en una tasa") << "1234567890123456" << -1 << 0 << ""
                                           << pre + "(1234567890123456) es demasiado grande: admite hasta 15 cifras "
                                                    "antes de los decimales.";
    QTest::newRow("15 cifras exactas") << "999999999999999" << 0 << 0 << "999999999999999" << "";
    QTest::newRow("15 cifras con miles") << "123.456.789.012.345" << 0 << 0 << "123456789012345" << "";
    // Leading zeros do not count toward the 15 significant digits.
    QTest::newRow("ceros a la izquierda no cuentan") << "0000000000000000000123" << 0 << 0 << "123" << "";
    QTest::newRow("15 significativas con decimales") << "12345678901234.5" << -1 << 0 << "12345678901234.5" << "";
    // Sixteen significant digits with a fraction get their own message, since the whole part alone
    // would fit.
    QTest::newRow("16 significativas con decimales")
        << "12345678901234,56" << -1 << 0 << "" << pre + "(12345678901234,56) tiene más de 15 cifras y no se puede guardar exacto.";
    // The column's own width: a loan is Numeric(7,0), a salary Numeric(10,0),
    // a salary in UF Numeric(6,2).
    QTest::newRow("préstamo al máximo") << "9.999.999" << 0 << 7 << "9999999" << "";
    QTest::newRow("préstamo de 8 cifras") << "10.000.000" << 0 << 7 << ""
                                          << pre + "(10.000.000) es demasiado grande: admite hasta 7 cifras (9.999.999).";
    QTest::newRow("sueldo de 11 cifras") << "12345678901" << 0 << 10 << ""
                                         << pre + "(12345678901) es demasiado grande: admite hasta 10 cifras (9.999.999.999).";
    QTest::newRow("negativo de 8 cifras") << "-12,345,678" << 0 << 7 << ""
                                          << pre + "(-12,345,678) es demasiado grande: admite hasta 7 cifras (9.999.999).";
    QTest::newRow("UF al máximo") << "9.999,99" << 2 << 4 << "9999.99" << "";
    QTest::newRow("UF de 5 cifras") << "12345,5" << 2 << 4 << ""
                                    << pre + "(12345,5) es demasiado grande: admite hasta 4 cifras antes de los decimales.";
    // With a limit of one digit the message uses the singular "cifra".
    QTest::newRow("una cifra") << "10" << 0 << 1 << "" << pre + "(10) es demasiado grande: admite hasta 1 cifra (9).";
    // A column wider than 15 digits does not lift the ceiling; the 15-digit message is still
    // given.
    QTest::newRow("columna más ancha que el techo") << "1234567890123456" << 0 << 18 << "" << pre + "(1234567890123456) " + quince;
}

void TestFormatoNumero::techoDeCifras()
{
    QFETCH(QString, texto);
    QFETCH(int, decimales);
    QFETCH(int, cifras);
    QFETCH(QString, leido);
    QFETCH(QString, motivo);
    FormaNumero forma{QStringLiteral("Monto"), decimales, true, true};
    // cifras is set after the brace initialisation; rows with 0 get only the 15-digit ceiling.
    forma.cifras = cifras;
    const NumeroLeido l = LeeNumeroTecleado(texto, forma);
    QCOMPARE(l.motivo, motivo);
    QCOMPARE(l.valido(), !leido.isEmpty());
    if (l.valido())
        QCOMPARE(TextoNumeroPlano(l.valor), leido);
}

// Every conversion of an amount to a whole number checks its range instead
// of wrapping: 1e19 pesos cast to a whole number gave -9,223,372,036,854,775,808.
void TestFormatoNumero::enteroMonto_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<bool>("cabe");
    QTest::addColumn<qlonglong>("entero");
    // The row expects MontoMaximo to convert to 999999999999999, fifteen nines.
    QTest::newRow("máximo") << MontoMaximo << true << 999999999999999LL;
    QTest::newRow("mínimo") << -MontoMaximo << true << -999999999999999LL;
    // Conversion truncates toward zero: -1234.9 becomes -1234.
    QTest::newRow("se corta hacia cero") << -1234.9 << true << -1234LL;
    // MontoMaximo + 1 is exactly representable, so it lies just outside the range rather than
    // rounding back in.
    QTest::newRow("uno más que el máximo") << MontoMaximo + 1 << false << 0LL;
    QTest::newRow("1e19") << 1e19 << false << 0LL;
    QTest::newRow("-1e300") << -1e300 << false << 0LL;
    // Infinity and NaN fail the range check instead of reaching an undefined cast.
    QTest::newRow("infinito") << std::numeric_limits<double>::infinity() << false << 0LL;
    QTest::newRow("no es número") << std::numeric_limits<double>::quiet_NaN() << false << 0LL;
}

void TestFormatoNumero::enteroMonto()
{
    QFETCH(double, valor);
    QFETCH(bool, cabe);
    QFETCH(qlonglong, entero);
    QCOMPARE(MontoEnRango(valor), cabe);
    try {
        QCOMPARE(EnteroMonto(valor, QStringLiteral("Sueldo base de PÉREZ")), entero);
        // Reached only if EnteroMonto returned, so this fails for a value that should have thrown.
        QVERIFY(cabe);
    } catch (const ErrorMontoFueraDeRango &e) {
        QVERIFY(!cabe);
        // The message starts with the label passed in and ends with the fixed maximum.
        QCOMPARE(e.texto, QStringLiteral("Sueldo base de PÉREZ: el monto supera el máximo que el programa puede "
                                         "llevar (999.999.999.999.999 pesos)."));
    }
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
    // The field always shows the field's decimals and regional marks, while the plain text is the
    // shortest form with ".".
    QTest::newRow("negativo") << -1234.5 << 2 << true << "-1.234,50" << "-1234.5";
    // With the thousands flag off, the field text uses "." as the decimal mark.
    QTest::newRow("tasa") << 6.4 << 2 << false << "6.40" << "6.4";
    // Zero shows as "0,00" in the field and "0" as plain text.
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
