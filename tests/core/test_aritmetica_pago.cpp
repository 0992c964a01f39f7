/*
 * Unit checks for the payroll arithmetic: peso rounding, the exact decimal type Exacto, day counts
 * on a 30-day month, prorations, weekly rest pay, overtime factors and the worker and employer
 * insurance contributions, followed by the readers that take those inputs from a month's tables
 * and ini files. Data-driven cases pair a _data slot that fills named rows with a slot that
 * fetches one row per run and compares. The pure functions come first; each reader check then
 * builds its tables in a subfolder got from EntornoPrueba before calling. The namespace helpers
 * create the personal and INASISTE tables and insert rows, and a QVariant() argument stores NULL.
 */
#include "core/aritmetica_pago.h"
#include "core/exacto.h"
#include "platform/os/numero_regional.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "support/entorno_prueba.h"

#include <QtTest>
#include <stdexcept>

// Qt Test runs every private slot as a test case, and a slot named X_data supplies the rows that X
// reads with QFETCH.
class TestAritmeticaPago : public QObject {
    Q_OBJECT
private slots:
    void redondea_data();
    void redondea();
    void porcentajeExacto_data();
    void porcentajeExacto();
    void exacto_data();
    void exacto();
    void exactoFueraDeRango();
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

    // Readers over the month's tables and files.
    void lecturaAusenciasYLicencias();
    void lecturaSemanaCorrida();
    void lecturaBaseTributable();
    void lecturaAporteSeguroTrabajador();
    void lecturaAporteSeguroEmpleador();
    void lecturaColacionMovilizacion();
};

// Lets Exacto be a data column and be fetched, since QTest keeps row values as QVariant.
Q_DECLARE_METATYPE(Exacto)

// Failure messages show an exact value as its decimal.
char *toString(const Exacto &e)
{
    // QTest frees the returned string with delete[], so it must be a qstrdup copy rather than a
    // pointer into the temporary QByteArray, which dies at the end of the statement.
    return qstrdup(e.texto().toUtf8().constData());
}

namespace {

// Four IDs for the reader checks; which of them get a personal or INASISTE row varies from one
// check to the next.
const QString RutA = "11111111-1";
const QString RutB = "22222222-2";
const QString RutC = "33333333-3";
const QString RutD = "44444444-4";

// Creates the personal table in the month folder with the five columns the reader checks fill: the
// ID, days per week, the insurance flag, the fixed-contract flag and the contribution column.
void creaPersonal(const QString &mes)
{
    db::creaTabla(mes, "personal", {{"PER_NUMRUT", "Char(10)"}, {"PER_DIASEM", "Numeric(2,0)"},
                                    {"APORTE_SEG_DESEMPLEO", "NUMERIC(9)"}, {"TIENE_SEGURO", "CHAR(1)"},
                                    {"CONTRATO_FIJO", "Char(1)"}});
}

void agregaPersonal(const QString &mes, const QString &rut, const QVariant &diasem, const QVariant &seguro,
                    const QVariant &fijo, const QVariant &aporte)
{
    // Each insert binds all five columns by name, so a QVariant() for days per week or
    // contribution leaves that column NULL for the reader to handle.
    db::Consulta q(mes, "INSERT INTO personal (PER_NUMRUT, PER_DIASEM, TIENE_SEGURO, CONTRATO_FIJO, "
                        "APORTE_SEG_DESEMPLEO) VALUES (:r, :d, :s, :f, :a)");
    q.param("r", rut).param("d", diasem).param("s", seguro).param("f", fijo).param("a", aporte).ejecuta();
}

void creaInasiste(const QString &mes)
{
    db::creaTabla(mes, "INASISTE", {{"PER_NUMRUT", "Char(10)"}, {"INA_FECDES", "Date"}, {"INA_CANDIA", "Numeric(5,2)"},
                                    {"INA_MINUTO", "Numeric(5,2)"}, {"INA_MOTIVO", "Char(30)"}, {"INA_TIPO", "Char(1)"},
                                    {"INA_COD_MOTIVO", "Char(2)"}});
}

void agregaInasiste(const QString &mes, const QString &rut, const QString &tipo, const QString &motivo,
                    double dias, const QString &codigo = "02")
{
    // INA_FECDES and INA_MINUTO stay NULL; the code defaults to "02", so only rows given "01"
    // carry motive 01.
    db::Consulta q(mes, "INSERT INTO INASISTE (PER_NUMRUT, INA_CANDIA, INA_MOTIVO, INA_TIPO, INA_COD_MOTIVO) "
                        "VALUES (:r, :d, :m, :t, :c)");
    q.param("r", rut).param("d", dias).param("m", motivo).param("t", tipo).param("c", codigo).ejecuta();
}

} // namespace

// The rows pin two rules: for positive halves Redondea goes up and RedondeaPar goes to the even
// integer (2.5 gives 3 and 2), while for negative halves both go to the even one (-2.5 gives -2,
// -3.5 gives -4) and -0.5 gives 0 under both.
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
    // 12,345,678.5 is exact in binary, so this row checks the half rule at eight digits with no
    // binary noise involved.
    QTest::newRow("large half") << 12345678.5 << 12345679LL << 12345678LL;
    // 2.4999 and 2.5001 must not be treated as halves: they fall to 2 and rise to 3 under both
    // rules.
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

// A rate applied to an amount: the halves are exact halves, whatever binary
// makes of the rate.
void TestAritmeticaPago::porcentajeExacto_data()
{
    // mitadArriba is PorcentajeExacto's result and mitadPar PorcentajeExactoPar's; in these rows
    // they part only when the exact product ends in .5 over an even peso.
    QTest::addColumn<double>("tasa");
    QTest::addColumn<double>("monto");
    QTest::addColumn<qlonglong>("mitadArriba");
    QTest::addColumn<qlonglong>("mitadPar");
    // 661,250 x 1.88 / 100 = 12,431.5 (in binary 12,431.4999...).
    QTest::newRow("1.88 % medio peso") << 1.88 << 661250.0 << 12432LL << 12432LL;
    // 145,000 x (0.95 + 0.68) / 100 = 2,363.5: the rates' sum is 1.6299999... in binary.
    QTest::newRow("0.95 + 0.68 %") << 0.95 + 0.68 << 145000.0 << 2364LL << 2364LL;
    // 300,100 x 0.5 / 100 = 1,500.5: the even peso is 1,500.
    QTest::newRow("medio peso al par") << 0.5 << 300100.0 << 1501LL << 1500LL;
    // 300,000 x 2.4 / 100 = 7,200 with no fraction, so both rules agree.
    QTest::newRow("sin medio peso") << 2.4 << 300000.0 << 7200LL << 7200LL;
    // 10 days of 1,000,000 / 30 = 333,333.33 at 1.44 % = 4,799.99995.
    QTest::newRow("monto con decimales") << 1.44 << 1000000.0 / 30 * 10 << 4800LL << 4800LL;
    // 60 UF of 17,543.21 = 1,052,592.60 at 2.4 % = 25,262.2224.
    QTest::newRow("tope en UF") << 2.4 << 17543.21 * 60 << 25262LL << 25262LL;
    // -250 x 1 % = -2.5, and both give -2, where rounding up and rounding to even meet.
    QTest::newRow("negativo") << 1.0 << -250.0 << -2LL << -2LL;
    // A zero rate gives zero, not a half-peso residue.
    QTest::newRow("tasa cero") << 0.0 << 500000.0 << 0LL << 0LL;
}

void TestAritmeticaPago::porcentajeExacto()
{
    QFETCH(double, tasa);
    QFETCH(double, monto);
    QFETCH(qlonglong, mitadArriba);
    QFETCH(qlonglong, mitadPar);
    QCOMPARE(PorcentajeExacto(tasa, monto), mitadArriba);
    QCOMPARE(PorcentajeExactoPar(tasa, monto), mitadPar);
}

// The exact home every rate and factor goes through: each row is worked by
// hand as a decimal, then rounded by each rule.
void TestAritmeticaPago::exacto_data()
{
    QTest::addColumn<Exacto>("exacto");
    QTest::addColumn<QString>("valor");   // as a decimal, or 15 digits when it is none
    QTest::addColumn<qlonglong>("redondea");
    QTest::addColumn<qlonglong>("par");
    // trunca drops the fraction toward zero: -2.7 becomes -2.
    QTest::addColumn<qlonglong>("trunca");
    // piso goes toward minus infinity: -2.7 becomes -3 and -2.5 becomes -3.
    QTest::addColumn<qlonglong>("piso");
    // Adds one row from its name, the exact value, its expected decimal text and its four
    // roundings.
    auto fila = [](const char *n, const Exacto &e, const QString &v, qlonglong r, qlonglong p,
                   qlonglong t, qlonglong f) { QTest::newRow(n) << e << v << r << p << t << f; };
    // 11.27 + 1.88 in binary is 13.149999999999999; as typed it is 13.15.
    const Exacto tasa = Exacto::deDouble(11.27 + 1.88);
    // 2,385,000 x 13.15 % = 313,627.5: up and even both give 313,628 because 313,627 is odd, while
    // trunca and piso drop the half.
    fila("13.15 % de 2.385.000", PorcentajeDe(tasa, 2385000), "313627.5", 313628, 313628, 313627, 313627);
    fila("13.15 % del mínimo", PorcentajeDe(tasa, 529000), "69563.5", 69564, 69564, 69563, 69563);
    // 1,500.5 sits over an even 1,500, the case where redondea (1,501) and redondeaPar (1,500)
    // part.
    fila("0.5 % al par", PorcentajeDe(Exacto::deTexto("0.5"), 300100), "1500.5", 1501, 1500, 1500, 1500);
    // In doubles 0.1 + 0.2 is 0.30000000000000004; added as Exacto it is 0.3, and every rounding
    // gives 0.
    fila("tasas sumadas", Exacto::deDouble(0.1) + Exacto::deDouble(0.2), "0.3", 0, 0, 0, 0);
    // Ten days of 1,000,000 over 30 at 1.44 %: 4,800 exactly, no binary tail.
    fila("días y tasa", PorcentajeDe(Exacto::deTexto("1.44"), Exacto(1000000) / 30 * 10), "4800", 4800, 4800,
         4800, 4800);
    // -2.5: redondea gives -2 like the even rule, trunca -2, piso -3.
    fila("medio negativo", Exacto::deTexto("-2.5"), "-2.5", -2, -2, -2, -3);
    // -3.5: redondea and redondeaPar both give -4, trunca -3 and piso -4, so on negative halves
    // redondea follows the even rule.
    fila("medio negativo impar", Exacto::deTexto("-3.5"), "-3.5", -4, -4, -3, -4);
    fila("negativo", Exacto(-27) / 10, "-2.7", -3, -3, -2, -3);
    fila("tercio", Exacto(1) / 3, "0.333333333333333", 0, 0, 0, 0);
    // 1.1 x 3 in binary is 3.3000000000000003; deDouble reads it back as 3.3.
    fila("ruido binario", Exacto::deDouble(1.1 * 3), "3.3", 3, 3, 3, 3);
    // 0.135 x 2,250,000 = 303,750 less 4.4 x 64,666 = 284,530.4 leaves 19,219.6: up and even give
    // 19,220, trunca and piso 19,219.
    fila("factor y rebaja", Exacto::deDouble(0.135) * 2250000 - Exacto::deDouble(4.4) * Exacto(64666),
         "19219.6", 19220, 19220, 19219, 19219);
}

void TestAritmeticaPago::exacto()
{
    QFETCH(Exacto, exacto);
    QFETCH(QString, valor);
    QFETCH(qlonglong, redondea);
    QFETCH(qlonglong, par);
    QFETCH(qlonglong, trunca);
    QFETCH(qlonglong, piso);
    const Exacto &e = exacto;
    QCOMPARE(e.texto(), valor);
    QCOMPARE(e.redondea(), redondea);
    QCOMPARE(e.redondeaPar(), par);
    QCOMPARE(e.trunca(), trunca);
    QCOMPARE(e.piso(), piso);
}

// Failure paths: 1e18 squared is out of range by the time it is rounded, NaN is refused by
// deDouble, deTexto takes only a point as decimal separator so "1,5" is rejected, and division by
// an exact zero raises domain_error. The last two lines check ordering by value and the conversion
// back to double.
void TestAritmeticaPago::exactoFueraDeRango()
{
    QVERIFY_THROWS_EXCEPTION(ErrorMontoFueraDeRango, (Exacto::deDouble(1e18) * Exacto::deDouble(1e18)).redondea());
    QVERIFY_THROWS_EXCEPTION(ErrorMontoFueraDeRango, Exacto::deDouble(qQNaN()));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Exacto::deTexto("1,5"));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Exacto(1) / Exacto(0));
    QVERIFY(Exacto::deTexto("2.4") < Exacto::deTexto("2.45"));
    QCOMPARE(Exacto::deTexto("13.15").aDouble(), 13.15);
}

// periodo is the period's end as dd/MM/yyyy, ingreso the hire date and retiro the retirement date,
// empty or a blank mask for none. Counts stay on a 30-day month: hired 16 April counts 30 - 16 + 1
// = 15.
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
    // Hired on the 5th and retired on the 20th: both ends count, 16 days.
    QTest::newRow("hired and retired inside") << "30/04/2004" << "05/04/2004" << "20/04/2004" << 16;
    // Hired on the 10th, retired after the month: 30 - 10 + 1 = 21.
    QTest::newRow("retired after the month") << "30/04/2004" << "10/04/2004" << "15/05/2004" << 21;
    // Retired before the month: no day of it is his.
    QTest::newRow("retired before the month") << "30/04/2004" << "01/01/2004" << "15/03/2004" << 0;
    QTest::newRow("retired the day before the month") << "30/04/2004" << "01/01/2004" << "31/03/2004" << 0;
    // A retirement on the month's first day still counts that day.
    QTest::newRow("retired on the month's first day") << "30/04/2004" << "01/01/2004" << "01/04/2004" << 1;
    QTest::newRow("blank retirement as //") << "30/04/2004" << "01/03/2004" << "  /  /    " << 30;
    // February of a leap year and of a common year: topped up to 30.
    QTest::newRow("feb leap whole") << "29/02/2004" << "01/01/2004" << "" << 30;
    // Hired on 15 February gives 30 - 15 + 1 = 16 in leap and common years alike, so February's
    // short end is filled up to 30.
    QTest::newRow("feb leap hired 15th") << "29/02/2004" << "15/02/2004" << "" << 16;
    QTest::newRow("feb common hired 15th") << "28/02/2005" << "15/02/2005" << "" << 16;
    QTest::newRow("feb common hired 1st") << "28/02/2005" << "01/02/2005" << "" << 30;
    // In a leap February a retirement on the 28th or the 29th counts the whole 30, while one on
    // the 15th counts 15.
    QTest::newRow("feb leap retired 28th") << "29/02/2004" << "01/01/2004" << "28/02/2004" << 30;
    QTest::newRow("feb leap retired 29th") << "29/02/2004" << "01/01/2004" << "29/02/2004" << 30;
    QTest::newRow("feb leap retired 15th") << "29/02/2004" << "01/01/2004" << "15/02/2004" << 15;
    // Hired on the 10th and retired on February's last day reaches day 30: 30 - 10 + 1 = 21.
    QTest::newRow("feb common hired and retired 28th") << "28/02/2005" << "10/02/2005" << "28/02/2005" << 21;
    QTest::newRow("feb leap hired and retired 29th") << "29/02/2004" << "10/02/2004" << "29/02/2004" << 21;
    QTest::newRow("feb leap hired 10th retired in march") << "29/02/2004" << "10/02/2004" << "15/03/2004" << 21;
    // The 31st.
    QTest::newRow("retired on the 31st") << "30/01/2004" << "01/12/2003" << "31/01/2004" << 30;
    QTest::newRow("period on the 31st, whole month") << "31/01/2004" << "01/12/2003" << "" << 30;
    QTest::newRow("period on the 31st, hired 10th") << "31/01/2004" << "10/01/2004" << "" << 23;
    // Counts past 30 stay at the 30-day month.
    QTest::newRow("period on the 31st, hired 1st") << "31/01/2004" << "01/01/2004" << "" << 30;
    // Hired on the eve of the month and retired after it: the whole month.
    QTest::newRow("hired on a 31st just before, retired later") << "30/04/2004" << "31/03/2004" << "10/05/2004" << 30;
    // A hire on the 31st of a 31-day month works its last day: one day on
    // the 30-day basis, however his retirement falls.
    QTest::newRow("hired on the 31st") << "30/12/2026" << "31/12/2026" << "" << 1;
    QTest::newRow("hired on the 31st, retired the same day") << "30/12/2026" << "31/12/2026" << "31/12/2026" << 1;
    QTest::newRow("hired on the 31st, retired next month") << "30/12/2026" << "31/12/2026" << "15/01/2027" << 1;
    QTest::newRow("hired on the 30th of a 31-day month") << "30/12/2026" << "30/12/2026" << "" << 1;
    // Hired on the 30th of December and retired on the 31st: two days.
    QTest::newRow("hired on the 30th, retired on the 31st") << "30/12/2026" << "30/12/2026" << "31/12/2026" << 2;
    // Hired on the previous month's last day he was hired before the month:
    // a retirement on day d of it gives d, as for any earlier hire.
    QTest::newRow("hired on the eve (31st), retired on the 10th") << "30/04/2004" << "31/03/2004" << "10/04/2004" << 10;
    QTest::newRow("hired on the eve (30th), retired on the 10th") << "30/05/2004" << "30/04/2004" << "10/05/2004" << 10;
    QTest::newRow("hired on the eve (31st), retired on the 31st") << "30/01/2027" << "31/12/2026" << "31/01/2027" << 30;
    QTest::newRow("hired on the eve, february common, retired 28th") << "28/02/2027" << "31/01/2027" << "28/02/2027" << 30;
    // February: a hire on its last day, with or without a retirement that day.
    QTest::newRow("feb common hired 28th") << "28/02/2027" << "28/02/2027" << "" << 3;
    QTest::newRow("feb common hired and retired 28th") << "28/02/2027" << "28/02/2027" << "28/02/2027" << 3;
    QTest::newRow("feb leap hired and retired 29th") << "29/02/2028" << "29/02/2028" << "29/02/2028" << 2;
    QTest::newRow("feb leap hired 29th, retired in march") << "29/02/2028" << "29/02/2028" << "10/03/2028" << 2;
    // Hired after the period end: no day, never a negative count.
    QTest::newRow("august, hired 1 september") << "30/08/2004" << "01/09/2004" << "" << 0;
    QTest::newRow("april, hired mid may") << "30/04/2004" << "15/05/2004" << "" << 0;
}

void TestAritmeticaPago::calculaDiasTrabajados()
{
    QFETCH(QString, periodo);
    QFETCH(QString, ingreso);
    QFETCH(QString, retiro);
    QFETCH(int, dias);
    QCOMPARE(CalculaDiasTrabajados(periodo, ingreso, retiro), dias);
}

// Unreadable dates raise invalid_argument: a blank hire date (unlike a blank retirement, which
// means none), an impossible period day such as 31 April, and letters in a retirement date.
void TestAritmeticaPago::calculaDiasTrabajadosFechaIlegible()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CalculaDiasTrabajados("30/04/2004", "  /  /    ", ""));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CalculaDiasTrabajados("31/04/2004", "01/01/2004", ""));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CalculaDiasTrabajados("30/04/2004", "01/01/2004", "xx/04/2004"));
}

// The arguments are amount, days and absent days. 300,000 over 30 days with 2.5 days absent keeps
// 27.5 / 30 of it, 275,000.
void TestAritmeticaPago::prorrateos()
{
    // 75 / 30 = 2.5 a day: one day is an exact half, which goes to the even peso.
    QCOMPARE(MontoPorDiasTrabajados(75, 1, 0), 2LL);
    // 45 / 30 = 1.5 for one day: the even peso is 2.
    QCOMPARE(MontoPorDiasTrabajados(45, 1, 0), 2LL);
    QCOMPARE(MontoPorDiasTrabajados(300000, 30, 0), 300000LL);
    QCOMPARE(MontoPorDiasTrabajados(300000, 30, 2.5), 275000LL);
    QCOMPARE(MontoPorDiasTrabajados(300000, 15, 0), 150000LL);
    // 15 days of 1,003 / 30 is 501.5, an odd peso and a half: 502. In binary
    // 1,003 / 30 x 15 is 501.4999... and gave 501.
    QCOMPARE(MontoPorDiasTrabajados(1003, 15, 0), 502LL);

    // MontoMenosLicenciasDias takes days, amount and licence days and keeps the fraction: (20 - 5)
    // / 30 x 300,000 = 150,000.
    QCOMPARE(MontoMenosLicenciasDias(20, 300000, 5), 150000.0);
    QCOMPARE(MontoMenosLicenciasDias(30, 75, 29), 2.5);   // not rounded
    // (30 - 11) x 10,002 / 30 = 190,038 / 30 = 6,334.6 exactly.
    QCOMPARE(MontoMenosLicenciasDias(30, 10002, 11), 6334.6);   // 6,334.5999... in binary

    // Redondea here: the half goes up.
    QCOMPARE(MontoMenosLicencias(75, 29), 3.0);
    // (30 - 10) / 30 x 300,000 = 200,000.
    QCOMPARE(MontoMenosLicencias(300000, 10), 200000.0);
    QCOMPARE(MontoMenosLicencias(300000, 0), 300000.0);
    // 27 days of 15,365 / 30 is 13,828.5: up to 13,829 (13,828.4999... in binary).
    QCOMPARE(MontoMenosLicencias(15365, 3), 13829.0);

    // BaseTributable subtracts both amounts: 500,000 - 20,000 - 5,000 = 475,000.
    QCOMPARE(BaseTributable(500000, 20000, 5000), 475000.0);
}

// January 2004 begins on a Thursday, so its Saturdays are the 3rd to the 31st (five) and its
// Sundays the 4th to the 25th (four); February 2004 begins on a Sunday and has five of them.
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

// Arguments are amount, days per week and extra days, then 4 Sundays, 5 Saturdays and 31 days.
// With 5 days a week the workdays are 31 - 4 - 5 = 22: 220,000 / 22 = 10,000 a day, times 4
// Sundays is 40,000.
void TestAritmeticaPago::semanaCorrida_data()
{
    QTest::addColumn<double>("monto");
    QTest::addColumn<int>("diasSemana");
    QTest::addColumn<int>("extra");
    QTest::addColumn<double>("resultado");
    // A 31-day month with 4 Sundays and 5 Saturdays.
    QTest::newRow("5 days") << 220000.0 << 5 << 0 << 40000.0;            // 22 workdays
    // Six days a week removes only Sundays: 27 workdays, 220,000 / 27 = 8,148.15, rounded to 8,148
    // a day before multiplying.
    QTest::newRow("6 days") << 220000.0 << 6 << 0 << 8148.0 * 4;         // 27 workdays
    // Extra days leave the workdays and join the paid days: 22 - 2 = 20 gives 11,000, times 4 + 2
    // = 6.
    QTest::newRow("5 days, 2 extra") << 220000.0 << 5 << 2 << 11000.0 * 6; // 20 workdays
    // Any other count divides by the days per week itself: 220,000 / 3 = 73,333.
    QTest::newRow("other days per week") << 220000.0 << 3 << 0 << 73333.0 * 4;
    QTest::newRow("no employee row") << 220000.0 << 0 << 0 << 0.0;
    // 22,011 / 22 = 1,000.5 goes up to 1,001 a day, and only then times 4.
    QTest::newRow("half goes up") << 22011.0 << 5 << 0 << 1001.0 * 4;     // 1000.5 a day
    // Extra days equal to the workdays leave none, and the result is 0.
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

// FactorHoraExtra takes weekly hours and a surcharge percent and gives 0.2333333 x (1 + surcharge
// / 100) / hours as an Exacto: 50 % multiplies by 1.5, 0 % by 1, 100 % doubles the constant to
// 0.4666666. Valid hours show no message.
void TestAritmeticaPago::factorHoraExtra()
{
    EntornoPrueba e;
    QCOMPARE(FactorHoraExtra(45, 50), Exacto::deTexto("0.2333333") / 45 * Exacto::deTexto("1.5"));
    QCOMPARE(FactorHoraExtra(48, 0), Exacto::deTexto("0.2333333") / 48);
    QCOMPARE(FactorHoraExtra(28.375, 100), Exacto::deTexto("0.4666666") / Exacto::deTexto("28.375"));
    // 937,500 x 0.4666666 / 28.375 is 15,418.5 to the last digit: the even
    // peso is 15,418, whatever a binary product would make of the half.
    QCOMPARE((Exacto(937500) * FactorHoraExtra(28.375, 100)).texto(), QString("15418.5"));
    QVERIFY(e.mensajes().mostrados.isEmpty());
}

// Zero or negative weekly hours return -1 and each call shows one warning, so two calls leave two;
// the text uses \r as its line break.
void TestAritmeticaPago::factorHoraExtraSinHorasAvisa()
{
    EntornoPrueba e;
    QCOMPARE(FactorHoraExtra(0, 50), Exacto(-1));
    QCOMPARE(FactorHoraExtra(-4, 50), Exacto(-1));
    QCOMPARE(e.mensajes().mostrados.size(), 2);
    const SolicitudMensaje &m = e.mensajes().mostrados.first();
    QCOMPARE(m.titulo, QString("Atención !"));
    QCOMPARE(m.tipo, TipoMensaje::Aviso);
    QVERIFY(m.texto.startsWith("Existe un trabajador en esta empresa que no tiene asignada\rla cantidad"));
    QVERIFY(m.texto.endsWith("cantidad de Horas Semanales..."));
}

// Hours are written h.mm with the decimals read as minutes: 1.5 is 1 h 50 min, (1 + 50 / 60) x
// 6,000 = 11,000, and 10.15 is 10 x 6,000 + 15 / 60 x 6,000 = 61,500.
void TestAritmeticaPago::valorHorasMinutos_data()
{
    QTest::addColumn<double>("horas");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("resultado");
    QTest::newRow("1.5 is 1 h 50 min") << 1.5 << 6000.0 << 11000.0;
    // 1.30 is the same double as 1.3, but it reads as 30 minutes: 1.5 x 6,000 = 9,000.
    QTest::newRow("1.30 is 1 h 30 min") << 1.30 << 6000.0 << 9000.0;
    QTest::newRow("1.05 is 1 h 5 min") << 1.05 << 6000.0 << 6500.0;
    QTest::newRow("whole hours") << 2.0 << 6000.0 << 12000.0;
    QTest::newRow("minutes only") << 0.45 << 6000.0 << 4500.0;
    QTest::newRow("10.15") << 10.15 << 6000.0 << 61500.0;
    QTest::newRow("zero") << 0.0 << 6000.0 << 0.0;
    // 2,333 an hour for 2 h 30 min is 5,832.5 exactly: the half is kept for
    // the line's rounding.
    QTest::newRow("half a peso kept") << 2.30 << 2333.0 << 5832.5;
}

void TestAritmeticaPago::valorHorasMinutos()
{
    QFETCH(double, horas);
    QFETCH(double, valor);
    QFETCH(double, resultado);
    // Compared as Exacto, so the 5,832.5 row keeps its half instead of a rounded peso.
    QCOMPARE(ValorHorasMinutos(horas, Exacto::deDouble(valor)), Exacto::deDouble(resultado));
}

// AporteSeguroTrabajador gives -1 when not insured ("N" or NULL), 0 on a fixed term ("S" or a NULL
// contract) and 0 without a rate; otherwise the rate applies to the taxable amount capped at
// TopeSeguroCesantia(17,000, 90) = 1,530,000, to the even peso. 2,000,000 is capped: 1,530,000 x
// 0.6 % = 9,180.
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
    // 300,100 x 0.5 % = 1,500.5 falls to 1,500; 300,300 x 0.5 % = 1,501.5 rises to 1,502.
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
    // The rate null row passes std::nullopt rather than a zero rate.
    const std::optional<double> t = hayTasa ? std::optional<double>(tasa) : std::nullopt;
    QCOMPARE(AporteSeguroTrabajador(tieneSeguro, contratoFijo, t, imponible, TopeSeguroCesantia(17000, 90)),
             resultado);
}

// A non-zero MontoFijo is returned as it stands, even with motive 01. Otherwise PorcEmpleador
// applies, or PorcIndefinido (3.0) when ContratoFijo is set, on the taxable amount capped at
// 1,530,000: 500,000 x 3 % = 15,000, and 2,000,000 or the cap itself x 2.4 % = 36,720.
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
    // One licence day of 303,125 / 30 at 2.4 % is 242.5, to the even 242
    // (in binary 242.50000000000006 went up).
    QTest::newRow("motive 01, a licence day's half peso")
        << 0LL << false << true << 2.4 << 400000.0 << 303125.0 << 1.0 << 242.0 + 9600.0;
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
    // PorcIndefinido is 3.0 and the cap is 17,000 x 90 for every row; the lambdas hand back the
    // row's previous-month pay and licence days.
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

// The two callbacks are called only when needed: with TieneMotivo01 off neither runs, and with it
// on they count two calls between them. A default DatosAporteEmpleador given only a cap yields
// 12,000 on 500,000.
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

// DiasLicenciaMes sums the tipo "I" rows whose motive is a licence: 5 + 1.5 = 6.5. The unjustified
// absence, the tipo "A" delay and RutB's rows are left out, and an ID with no rows gives 0.
void TestAritmeticaPago::lecturaAusenciasYLicencias()
{
    EntornoPrueba e;
    const QString mes = e.subcarpeta("mes");
    creaInasiste(mes);
    agregaInasiste(mes, RutA, "I", "LICENCIA MEDICA", 5);
    agregaInasiste(mes, RutA, "I", "AUSENCIA INJUSTIFICADA", 2);
    agregaInasiste(mes, RutA, "I", "LICENCIA MATERNAL", 1.5);
    agregaInasiste(mes, RutA, "A", "LLEGADA TARDE", 3);   // a delay, not an absence
    agregaInasiste(mes, RutB, "I", "LICENCIA MEDICA", 4);

    QCOMPARE(DiasLicenciaMes(mes, RutA), 6.5);
    QCOMPARE(DiasLicenciaMes(mes, RutC), 0.0);
    // 30 - 6.5 = 23.5 days of 300,000 / 30 is 235,000.
    QCOMPARE(MontoMenosLicencias(mes, RutA, 300000), 235000.0);          // 23.5 days
    // 20 - 6.5 = 13.5 days is 135,000.
    QCOMPARE(MontoMenosLicenciasDias(mes, RutA, 20, 300000), 135000.0);  // 13.5 days
    // Every absence counts here, sick leave or not: 30 - 8.5 days.
    QCOMPARE(MontoPorDiasTrabajados(mes, RutA, 300000, 30), 215000LL);
    QCOMPARE(MontoPorDiasTrabajados(mes, RutC, 300000, 30), 300000LL);

    // Another month's absences count only when that month is named.
    const QString otro = e.subcarpeta("otro");
    creaInasiste(otro);
    agregaInasiste(otro, RutA, "I", "AUSENCIA", 3);
    // Only the named month's table is read: 30 - 3 = 27 days gives 270,000, and the first month
    // still gives 215,000.
    QCOMPARE(MontoPorDiasTrabajados(otro, RutA, 300000, 30), 270000LL);
    QCOMPARE(MontoPorDiasTrabajados(mes, RutA, 300000, 30), 215000LL);
}

// estado::Periodo is shared state the reader overloads use, so it is set before any call;
// CuentaDomingosSabados without year and month reads it, and January 2004 gives 4, 5 and 31.
void TestAritmeticaPago::lecturaSemanaCorrida()
{
    EntornoPrueba e;
    estado::Periodo = RPeriodo::de(2004, 1);   // 31 days, 4 Sundays, 5 Saturdays
    const QString mes = e.subcarpeta("mes");
    creaPersonal(mes);
    agregaPersonal(mes, RutA, 5, "S", "N", 0.6);
    agregaPersonal(mes, RutB, QVariant(), "S", "N", 0.6);   // no days per week: 5
    agregaPersonal(mes, RutC, 6, "S", "N", 0.6);

    int d = 0, s = 0, n = 0;
    CuentaDomingosSabados(d, s, n);
    QCOMPARE(QList<int>({d, s, n}), QList<int>({4, 5, 31}));

    QCOMPARE(CalculaSemanaCorrida(mes, RutA, 220000), 40000.0);
    QCOMPARE(CalculaSemanaCorrida(mes, RutB, 220000), 40000.0);
    QCOMPARE(CalculaSemanaCorrida(mes, RutC, 220000), 8148.0 * 4);
    QCOMPARE(CalculaSemanaCorrida(mes, RutD, 220000), 0.0);   // no employee row

    // Semana.cfg sits in the month folder. S_Corrida/Dias is ignored until S_Corrida/Acoge is
    // true; then it acts as extra days: 20 workdays, 11,000 x 6.
    ini::ArchivoIni semana(QDir(mes).filePath("Semana.cfg"));
    semana.escribeEntero("S_Corrida", "Dias", 2);
    QCOMPARE(CalculaSemanaCorrida(mes, RutA, 220000), 40000.0);   // days read only when it applies
    semana.escribeLogico("S_Corrida", "Acoge", true);
    QCOMPARE(CalculaSemanaCorrida(mes, RutA, 220000), 11000.0 * 6);
}

// tiposmov maps movement codes to types. BaseTributable subtracts the MOVIMIEN amounts of
// IMPONIBLE_NO_TRIBUTA and DESCUENTO_NO_TRIBUTA codes, ignoring HABER_IMPONIBLE and NULL amounts:
// 500,000 - 25,000 - 3,000 = 472,000.
void TestAritmeticaPago::lecturaBaseTributable()
{
    EntornoPrueba e;
    const QString mes = e.subcarpeta("mes");
    db::creaTabla(mes, "tiposmov", {{"MOV_CODIGO", "Char(2)"}, {"MOV_NOMBRE", "Char(25)"}, {"MOV_TIPO", "Char(20)"}});
    db::creaTabla(mes, "MOVIMIEN", {{"PER_NUMRUT", "Char(10)"}, {"MOV_CODIGO", "Char(3)"}, {"MOV_FECHA", "Date"},
                                    {"MOV_MONTO", "Numeric(6,0)"}});
    for (const auto &[codigo, tipo] : QList<QPair<QString, QString>>{{"01", "IMPONIBLE_NO_TRIBUTA"},
                                                                     {"02", "DESCUENTO_NO_TRIBUTA"},
                                                                     {"03", "HABER_IMPONIBLE"}})
        db::Consulta(mes, "INSERT INTO tiposmov (MOV_CODIGO, MOV_TIPO) VALUES (:c, :t)")
            .param("c", codigo).param("t", tipo).ejecuta();
    auto mov = [&](const QString &rut, const QString &codigo, const QVariant &monto) {
        db::Consulta(mes, "INSERT INTO MOVIMIEN (PER_NUMRUT, MOV_CODIGO, MOV_MONTO) VALUES (:r, :c, :m)")
            .param("r", rut).param("c", codigo).param("m", monto).ejecuta();
    };
    mov(RutA, "01", 20000);
    mov(RutA, "01", 5000);
    mov(RutA, "01", QVariant());
    mov(RutA, "02", 3000);
    mov(RutA, "03", 100000);
    mov(RutB, "01", 7000);

    QCOMPARE(BaseTributable(mes, RutA, 500000), 472000.0);
    // RutB loses only its 7,000; RutC, with no movements, keeps the whole 500,000.
    QCOMPARE(BaseTributable(mes, RutB, 500000), 493000.0);
    QCOMPARE(BaseTributable(mes, RutC, 500000), 500000.0);
}

// The reader takes the insurance flag, contract flag and rate from the employee's personal row. A
// missing row reads as not insured (-1), and a NULL contribution gives 0.
void TestAritmeticaPago::lecturaAporteSeguroTrabajador()
{
    EntornoPrueba e;
    const QString mes = e.subcarpeta("mes");
    creaPersonal(mes);
    agregaPersonal(mes, RutA, 5, "S", "N", 0.6);
    agregaPersonal(mes, RutB, 5, "N", "N", 0.6);
    agregaPersonal(mes, RutC, 5, "S", "S", 0.6);
    agregaPersonal(mes, RutD, 5, "S", "N", QVariant());

    // Cap: 17,000 x 90 = 1,530,000.
    QCOMPARE(AporteSeguroTrabajador(mes, RutA, 500000, 17000, 90), 3000.0);
    QCOMPARE(AporteSeguroTrabajador(mes, RutA, 2000000, 17000, 90), 9180.0);
    QCOMPARE(AporteSeguroTrabajador(mes, RutB, 500000, 17000, 90), -1.0);
    QCOMPARE(AporteSeguroTrabajador(mes, RutC, 500000, 17000, 90), 0.0);
    QCOMPARE(AporteSeguroTrabajador(mes, RutD, 500000, 17000, 90), 0.0);
    QCOMPARE(AporteSeguroTrabajador(mes, "55555555-5", 500000, 17000, 90), -1.0);
}

// Programa.cfg in the company folder gives 2.4 and 3.0 while its keys are absent, and text entries
// under Sistema override them. COT_EMPLEADOR.INI in the month folder holds fixed amounts by ID
// under TRABAJADORES, and an ID with no entry reads 0.
void TestAritmeticaPago::lecturaAporteSeguroEmpleador()
{
    EntornoPrueba e;
    const QString mes = e.subcarpeta("mes");
    const QString empresa = e.subcarpeta("empresa");
    creaPersonal(mes);
    creaInasiste(mes);
    agregaPersonal(mes, RutA, 5, "S", "N", 0.6);
    agregaPersonal(mes, RutB, 5, "S", "S", 0.6);
    agregaPersonal(mes, RutC, 5, "S", "N", 0.6);
    agregaInasiste(mes, RutC, "I", "LICENCIA MEDICA", 10, "01");

    QCOMPARE(PorcAporteSeguroEmpleador(empresa), 2.4);
    QCOMPARE(PorcAporteSeguroIndefinido(empresa), 3.0);
    ini::ArchivoIni programa(QDir(empresa).filePath("Programa.cfg"));
    programa.escribeTexto("Sistema", "Aporte_Seguro_Empleador", "2.5");
    programa.escribeTexto("Sistema", "Aporte_Seguro_Indefinido", "3.2");
    QCOMPARE(PorcAporteSeguroEmpleador(empresa), 2.5);
    QCOMPARE(PorcAporteSeguroIndefinido(empresa), 3.2);

    ini::ArchivoIni cot(QDir(mes).filePath("COT_EMPLEADOR.INI"));
    cot.escribeEntero("TRABAJADORES", RutA, 7777);
    cot.escribeEntero("TRABAJADORES", RutB, 0);
    QCOMPARE(AporteFijoSeguroEmpleador(mes, RutA), 7777LL);
    QCOMPARE(AporteFijoSeguroEmpleador(mes, RutC), 0LL);

    int pedidos = 0;
    auto mesAnterior = [&] { ++pedidos; return 600000.0; };
    auto licencia = [&] { ++pedidos; return 10.0; };
    // RutA's fixed 7,777 is returned without calling either callback.
    QCOMPARE(AporteSeguroEmpleador(mes, empresa, RutA, 500000, 17000, 90, mesAnterior, licencia), 7777.0);
    // Fixed term at 3.2 %; a 0 in the ini file is no fixed amount.
    QCOMPARE(AporteSeguroEmpleador(mes, empresa, RutB, 500000, 17000, 90, mesAnterior, licencia), 16000.0);
    QCOMPARE(pedidos, 0);
    // Motive 01 at 2.5 %: 10 days of 600,000 / 30 plus this month's 400,000.
    QCOMPARE(AporteSeguroEmpleador(mes, empresa, RutC, 400000, 17000, 90, mesAnterior, licencia), 5000.0 + 10000.0);
    QCOMPARE(pedidos, 2);
}

// ValorColacionMovilizacion reads COLACION for "C" and MOVILIZA otherwise from the opened fijos
// query; the empty MOVILIZA reads as 0.
void TestAritmeticaPago::lecturaColacionMovilizacion()
{
    EntornoPrueba e;
    const QString mes = e.subcarpeta("mes");
    db::creaTabla(mes, "fijos", {{"RUT_EMPR", "Char(10)"}, {"COLACION", "Char(10)"}, {"MOVILIZA", "Char(10)"}});
    db::Consulta(mes, "INSERT INTO fijos (RUT_EMPR, COLACION, MOVILIZA) VALUES ('1', '25000', '')").ejecuta();
    db::Consulta fijos(mes, "select * FROM fijos ");
    fijos.abre();
    QCOMPARE(ValorColacionMovilizacion("C", fijos), 25000LL);
    QCOMPARE(ValorColacionMovilizacion("M", fijos), 0LL);
}

// Supplies main() with a QCoreApplication and no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestAritmeticaPago)
#include "test_aritmetica_pago.moc"
