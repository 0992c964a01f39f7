// The line editors' field rules: how a stored value shows in a control and
// what a control's value stores, and the writing of one line.
#include "declarations/campos_editor.h"
#include "declarations/datos_electronicos.h"
#include "declarations/datos_previred.h"
#include "mes_previred.h"
#include "platform/db/consulta.h"
#include "support/entorno_prueba.h"

#include <QtTest>

using namespace editor_lineas;

namespace {

// Exercises the editor_lineas field rules against fixed lists and a test month database.
// MuestraCodigo, MuestraRadio, MuestraPeriodo and MuestraFecha turn a stored QVariant into the
// text a control shows. GuardaCodigo, GuardaRadio, GuardaPeriodo, GuardaFecha and Guarda turn a
// control's text into a Guardado, and refused input throws ErrorCampo. A Guardado is empty when
// the column keeps its value, and otherwise holds the value to store. Every rule is called with a
// Contexto from ctx, whose list feeds the code lookups. The last two cases write and read whole
// lines of the previred table through GuardaLinea and LeeLinea. Afps repeats code 05 and holds a
// non-numeric X1 entry, so a lookup by number can be seen to keep the later match and to skip text
// codes.
const QStringList Afps{"00 SIN AFP", "03 CAPITAL", "05 HABITAT", "X1 RARA", "05 HABITAT BIS"};
// Entries keyed by a single letter, for the exact, one-character lookup in muestraCodigo.
const QStringList Tramos{"A TRAMO A", "B TRAMO B", "C TRAMO C", "D SIN DERECHO"};

// Fills only lista and titulo, and every other Contexto member keeps its default, so rules that
// need no list get an empty one.
Contexto ctx(const QStringList &lista = {})
{
    Contexto c;
    c.lista = lista;
    c.titulo = "Campo";
    return c;
}

// Renders a Guardado as one string so cases compare text. An empty Guardado, meaning the column
// keeps its value, reads "<conserva>". A held null QVariant reads "<null>", and any other held
// value reads as its toString.
QString sinValor(const Guardado &g)
{
    return g ? (g->isNull() ? QStringLiteral("<null>") : g->toString()) : QStringLiteral("<conserva>");
}

} // namespace

// Each slot with a _data twin runs once per row that the twin adds, and QFETCH reads that row's
// columns by name.
class TestEditorLineas : public QObject {
    Q_OBJECT
private slots:
    void muestraCodigo_data();
    void muestraCodigo();
    void guardaCodigo_data();
    void guardaCodigo();
    void radios();
    void periodos_data();
    void periodos();
    void fechas_data();
    void fechas();
    void numerosRefusados();
    void rutsCcaf_data();
    void rutsCcaf();
    void montosAlAnchoDelArchivo_data();
    void montosAlAnchoDelArchivo();
    void guardaLineaActualizaLaFilaAbierta();
    void guardaLineaAgregaCortandoAlAncho();
};

void TestEditorLineas::muestraCodigo_data()
{
    QTest::addColumn<int>("busca");
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<QString>("siVacio");
    QTest::addColumn<QString>("esperado");
    // The enum values travel as int so the data table needs no metatype for Busca, and
    // muestraCodigo casts them back.
    const int num = int(Busca::PorNumero), exa = int(Busca::Exacta);
    QTest::newRow("number as number") << num << Afps << QVariant(3.0) << "" << "03 CAPITAL";
    QTest::newRow("text code as number") << num << Afps << QVariant("3") << "" << "03 CAPITAL";
    // Code 5 appears twice in Afps, and the expected text shows that the lookup keeps the later
    // entry.
    QTest::newRow("last match wins") << num << Afps << QVariant(5) << "" << "05 HABITAT BIS";
    QTest::newRow("no match empty") << num << Afps << QVariant(7) << "" << "";
    // X1 is not a number, so nothing is found even though "X1 RARA" is in the list.
    QTest::newRow("not a number empty") << num << Afps << QVariant("X1") << "" << "";
    QTest::newRow("empty shows nothing") << num << Afps << QVariant() << "" << "";
    // With siVacio set to "00", an empty stored string is looked up as code 00 and shows the first
    // entry.
    QTest::newRow("empty shows code 00") << num << Afps << QVariant("") << "00" << "00 SIN AFP";
    QTest::newRow("exact letter") << exa << Tramos << QVariant("B") << "" << "B TRAMO B";
    // The exact search does not fold case, so "b" misses "B TRAMO B".
    QTest::newRow("exact is case exact") << exa << Tramos << QVariant("b") << "" << "";
}

void TestEditorLineas::muestraCodigo()
{
    QFETCH(int, busca);
    QFETCH(QStringList, lista);
    QFETCH(QVariant, guardado);
    QFETCH(QString, siVacio);
    QFETCH(QString, esperado);
    // Codes are one character wide for the exact letter lists and two for the numeric fund codes
    // the rows use.
    const int ancho = busca == int(Busca::Exacta) ? 1 : 2;
    QCOMPARE(MuestraCodigo(Busca(busca), ancho, siVacio)(guardado, ctx(lista)), esperado);
}

void TestEditorLineas::guardaCodigo_data()
{
    QTest::addColumn<int>("ancho");
    QTest::addColumn<bool>("numerico");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado");
    // A numeric code stores the number without leading zeros, so "03 CAPITAL" stores 3. A text
    // code keeps the first ancho characters as typed, leading zeros included.
    QTest::newRow("number") << 2 << true << "03 CAPITAL" << "3";
    QTest::newRow("text keeps zeros") << 2 << false << "01 NORMAL" << "01";
    QTest::newRow("APV three") << 3 << false << "005 CUPRUM" << "005";
    QTest::newRow("empty text") << 3 << false << "" << "";
    QTest::newRow("typed short") << 2 << true << "7" << "7";
    // Unlike an empty text code, which stores empty, a numeric code refuses empty input instead of
    // storing zero.
    QTest::newRow("empty number refused") << 2 << true << "" << "<error>";
    QTest::newRow("letters refused") << 2 << true << "X1 RARA" << "<error>";
}

void TestEditorLineas::guardaCodigo()
{
    QFETCH(int, ancho);
    QFETCH(bool, numerico);
    QFETCH(QString, valor);
    QFETCH(QString, esperado);
    QString r;
    try {
        // GuardaCodigo returns a rule that is called at once. An ErrorCampo thrown by that call
        // becomes the "<error>" marker the rows expect.
        r = sinValor(GuardaCodigo(ancho, numerico)(valor, ctx()));
    } catch (const ErrorCampo &) {
        r = "<error>";
    }
    QCOMPARE(r, esperado);
}

void TestEditorLineas::radios()
{
    // "F" Femenino, anything else Masculino.
    const ReglaMuestra sexo = MuestraRadio({"F", "M"}, 1);
    // MuestraRadio shows, as text, the index of the option whose code matches the stored value. A
    // value not in the list, null included, shows the fallback index 1.
    QCOMPARE(sexo(QVariant("F"), ctx()), QString("0"));
    QCOMPARE(sexo(QVariant("x"), ctx()), QString("1"));
    QCOMPARE(sexo(QVariant(), ctx()), QString("1"));
    // A number column matches its code text: 1 Pesos, anything else UF.
    const ReglaMuestra moneda = MuestraRadio({"1"}, 1);
    // The double 1.0 matches the code text "1", so a number column selects option 0. The value 2.0
    // is not listed and falls to index 1.
    QCOMPARE(moneda(QVariant(1.0), ctx()), QString("0"));
    QCOMPARE(moneda(QVariant(2.0), ctx()), QString("1"));
    // GuardaRadio maps the selected index back to its code: index "1" stores the second code, "2".
    QCOMPARE(sinValor(GuardaRadio({"1", "2"})("1", ctx())), QString("2"));
    // With no selection nothing is stored and the column keeps its value. When a value for empty
    // is given, as in the next call, that value is stored instead, here an empty text.
    QCOMPARE(sinValor(GuardaRadio({"1", "2"})("", ctx())), QString("<conserva>"));
    QCOMPARE(sinValor(GuardaRadio({"1", "2"}, QVariant(QString()))("", ctx())), QString(""));
}

void TestEditorLineas::periodos_data()
{
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<QString>("muestra");
    // A period is stored as MMYYYY and shown as MM/YYYY. A stored "0" or a blank shows empty, and
    // a number column's 122003 shows as 12/2003.
    QTest::newRow("month year") << QVariant("042004") << "04/2004";
    QTest::newRow("zero shows empty") << QVariant("0") << "";
    QTest::newRow("blank shows empty") << QVariant(" ") << "";
    QTest::newRow("number column") << QVariant(122003.0) << "12/2003";
}

void TestEditorLineas::periodos()
{
    QFETCH(QVariant, guardado);
    QFETCH(QString, muestra);
    QCOMPARE(MuestraPeriodo()(guardado, ctx()), muestra);
    // Storing the shown text back must give the stored text padded with zeros to six characters,
    // so each shown period round-trips to its stored form.
    if (!muestra.isEmpty())
        QCOMPARE(sinValor(GuardaPeriodo()(muestra, ctx())), TextoGuardado(guardado).rightJustified(6, '0'));
    // Left empty, "Hasta" stores one blank.
    QCOMPARE(sinValor(GuardaPeriodo(" ")("", ctx())), QString(" "));
    // Month 13 is refused with ErrorCampo rather than stored.
    QVERIFY_THROWS_EXCEPTION(ErrorCampo, GuardaPeriodo()("13/2004", ctx()));
}

void TestEditorLineas::fechas_data()
{
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<QString>("conRespaldo");
    QTest::newRow("slashes") << QVariant("05/03/2024") << "05/03/2024";
    // Stored dates may use hyphens or slashes and are shown with slashes. 29-02-2024 is kept
    // because 2024 is a leap year. Blanks, 31 February and dates whose day and month are not two
    // digits all show empty.
    QTest::newRow("hyphens") << QVariant("29-02-2024") << "29/02/2024";
    QTest::newRow("ten blanks") << QVariant("          ") << "";
    QTest::newRow("no date") << QVariant("31-02-2024") << "";
    QTest::newRow("short") << QVariant("5/3/2024") << "";
    QTest::newRow("empty") << QVariant() << "";
}

void TestEditorLineas::fechas()
{
    QFETCH(QVariant, guardado);
    QFETCH(QString, conRespaldo);
    QCOMPARE(MuestraFecha(true)(guardado, ctx()), conRespaldo);
    // An empty field stores empty, or keeps the column's value.
    QCOMPARE(sinValor(GuardaFecha()("", ctx())), QString(""));
    QCOMPARE(sinValor(GuardaFecha(true)("", ctx())), QString("<conserva>"));
    // A filled date is stored as typed, in the dd/MM/yyyy form the control shows.
    QCOMPARE(sinValor(GuardaFecha(true)("01/04/2004", ctx())), QString("01/04/2004"));
}

void TestEditorLineas::rutsCcaf_data()
{
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("araucana");   // as La Araucana's builder writes it
    QTest::addColumn<QString>("losAndes");   // as Los Andes' builder writes it
    // RutLineaCcaf pads the number to eight digits, trims blanks and upper-cases the check digit,
    // as " 10-k " shows. The false form drops the hyphen and the true form keeps it.
    QTest::newRow("employee key") << "01234567-4" << "012345674" << "01234567-4";
    QTest::newRow("no hyphen") << "012345674" << "012345674" << "01234567-4";
    QTest::newRow("short, hyphen") << "1234567-4" << "012345674" << "01234567-4";
    QTest::newRow("short, no hyphen") << "12345674" << "012345674" << "01234567-4";
    QTest::newRow("check digit K, blanks") << " 10-k " << "00000010K" << "00000010-K";
    QTest::newRow("eight digits") << "12345678-5" << "123456785" << "12345678-5";
    // Text with dots is not read as a RUT and passes through unchanged in both forms.
    QTest::newRow("not a RUT stays") << "12.345.678-5" << "12.345.678-5" << "12.345.678-5";
    QTest::newRow("empty") << "" << "" << "";
}

void TestEditorLineas::rutsCcaf()
{
    QFETCH(QString, tecleado);
    QFETCH(QString, araucana);
    QFETCH(QString, losAndes);
    // The bool picks the output form: false for the hyphenless column, true for the hyphenated
    // one.
    QCOMPARE(electronica::RutLineaCcaf(tecleado, false), araucana);
    QCOMPARE(electronica::RutLineaCcaf(tecleado, true), losAndes);
}

void TestEditorLineas::numerosRefusados()
{
    // A Monto control over dias_trab with maximo 30, so 30 passes and 31 is refused.
    Campo monto{"e", "P", "", "Días Trab.", Control::Monto, "dias_trab"};
    monto.maximo = 30;
    QCOMPARE(Guarda(monto, "30", ctx())->toDouble(), 30.0);
    // An empty amount holds 0 rather than leaving the Guardado empty.
    QCOMPARE(Guarda(monto, "", ctx())->toDouble(), 0.0);
    QVERIFY_THROWS_EXCEPTION(ErrorCampo, Guarda(monto, "31", ctx()));
    QVERIFY_THROWS_EXCEPTION(ErrorCampo, Guarda(monto, "1,5x", ctx()));
    // Only the stored form reads: no exponent, no infinity, no hexadecimal.
    for (const char *t : {"1e1", "inf", "0x1A", "+5", "5."})
        QVERIFY_THROWS_EXCEPTION(ErrorCampo, Guarda(monto, t, ctx()));
    // A leading minus with a decimal point is the accepted form, whereas "+5" and "5." above are
    // not.
    QCOMPARE(Guarda(monto, "-2.5", ctx())->toDouble(), -2.5);
    Campo cargas{"c", "P", "", "N° Cargas", Control::Entero, "num_car_sim"};
    // An Entero control also stores 0 for empty input.
    QCOMPARE(Guarda(cargas, "", ctx())->toDouble(), 0.0);
    QCOMPARE(Guarda(cargas, "2", ctx())->toDouble(), 2.0);
    // The refusal for text that is not a number quotes what was typed, checked here with "dos".
    try {
        Guarda(cargas, "dos", ctx());
        QFAIL("no error");
    } catch (const ErrorCampo &e) {
        QVERIFY(e.texto.contains("dos"));
    }
}

void TestEditorLineas::montosAlAnchoDelArchivo_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("valor");     // the control's value, in stored form
    QTest::addColumn<bool>("aceptado");
    // Previred, INP and La Araucana write amounts in 8 positions; Los Andes
    // takes the 8 digits its column declares.
    QTest::newRow("previred al borde") << "previred" << "cotiza_afp" << "99999999" << true;
    // One digit past the eight positions, 100000000, is refused.
    QTest::newRow("previred una cifra de más") << "previred" << "cotiza_afp" << "100000000" << false;
    // Twenty nines is well beyond what a double holds exactly, and it must still be refused.
    QTest::newRow("previred veinte nueves") << "previred" << "cotiza_afp" << "99999999999999999999" << false;
    // A Tasa column with a decimal passes, because only Monto and Tasa controls are looked up
    // here.
    QTest::newRow("previred tasa") << "previred" << "tasa_pac_sust" << "1.5" << true;
    QTest::newRow("inp al borde") << "inp" << "remu_impo" << "99999999" << true;
    QTest::newRow("inp de más") << "inp" << "remu_impo" << "123456789" << false;
    QTest::newRow("araucana de más") << "ccaf1" << "imponible" << "123456789" << false;
    QTest::newRow("los andes al borde") << "ccafla" << "caj_impo" << "99999999" << true;
    QTest::newRow("los andes de más") << "ccafla" << "caj_impo" << "100000000000000000000" << false;
}

void TestEditorLineas::montosAlAnchoDelArchivo()
{
    QFETCH(QString, editor);
    QFETCH(QString, columna);
    QFETCH(QString, valor);
    QFETCH(bool, aceptado);
    // The editor name picks the field table. Any name other than previred, inp or ccaf1 falls to
    // the ccafla table.
    const TablaCampos &t = editor == "previred" ? previred::CamposPreviRed()
                           : editor == "inp"    ? electronica::CamposDatosINP()
                           : editor == "ccaf1"  ? electronica::CamposDatosCcaf1()
                                                : electronica::CamposDatosCcafLA();
    // The loop keeps the last Monto or Tasa Campo with the column's name. If none is found, the
    // QVERIFY2 below fails with the column name.
    const Campo *c = nullptr;
    for (const Campo &x : t)
        if (x.columna == columna && (x.control == Control::Monto || x.control == Control::Tasa))
            c = &x;
    QVERIFY2(c, qPrintable(columna));
    try {
        const Guardado g = Guarda(*c, valor, ctx());
        QVERIFY2(aceptado, "accepted");
        // An accepted value must be stored unchanged as a number.
        QCOMPARE(g->toDouble(), valor.toDouble());
    } catch (const ErrorCampo &e) {
        QVERIFY2(!aceptado, qPrintable(e.texto));
        // A refusal must name the field's titulo and say "no cabe".
        QVERIFY2(e.texto.contains(c->titulo) && e.texto.contains("no cabe"), qPrintable(e.texto));
    }
}

void TestEditorLineas::guardaLineaActualizaLaFilaAbierta()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    // Both rows share RUT 7 and linea "1", so only the rowid can tell them apart.
    inserta(c.Mes, "previred", {{"per_numrut", 7.0}, {"linea", "1"}, {"per_apepat", "A"}, {"per_apemat", "X"}});
    inserta(c.Mes, "previred", {{"per_numrut", 7.0}, {"linea", "1"}, {"per_apepat", "B"}, {"per_apemat", "Y"}});
    // The rowid of the B row is the id the editor holds for that line.
    db::Consulta q(c.Mes, "select rowid as id from previred where per_apepat = 'B'");
    q.abre();
    const qlonglong id = q.entero("id");
    // The second of two lines sharing RUT and number: only that row changes,
    // and a column without a value keeps its own.
    QCOMPARE(GuardaLinea(c.Mes, "previred", id, {{"per_numrut", 8.0}, {"per_apepat", "C"}, {"per_tipopago", "01"}}), id);
    const FilaEditor f = LeeLinea(c.Mes, "previred", id);
    QCOMPARE(f.value("per_numrut").toDouble(), 8.0);
    QCOMPARE(f.value("per_apepat").toString(), QString("C"));
    // per_apemat was not among the new values and keeps Y.
    QCOMPARE(f.value("per_apemat").toString(), QString("Y"));
    QCOMPARE(f.value("per_tipopago").toDouble(), 1.0);
    // The first row, still under RUT 7, keeps A, so the update touched one row only.
    db::Consulta a(c.Mes, "select per_apepat from previred where per_numrut = 7");
    a.abre();
    QCOMPARE(a.texto("per_apepat"), QString("A"));
    // A line another workstation deleted is not recreated.
    db::Consulta(c.Mes, "delete from previred").ejecuta();
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, GuardaLinea(c.Mes, "previred", id, {{"per_apepat", "D"}}));
    // Id -1 asks for an insert, and an unknown column makes it throw the database error.
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, GuardaLinea(c.Mes, "previred", -1, {{"no_existe", "D"}}));
}

void TestEditorLineas::guardaLineaAgregaCortandoAlAncho()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    // Id -1 inserts a new row and returns its rowid.
    const qlonglong id = GuardaLinea(c.Mes, "previred", -1,
                                     {{"per_numrut", 7.0}, {"trab_pesado", "MINERO DE FONDO"}, {"tipo_linea", "00"}});
    const FilaEditor f = LeeLinea(c.Mes, "previred", id);
    // Text longer than the column is cut to its declared width rather than refusing the line.
    QCOMPARE(f.value("trab_pesado").toString(), QString("MINE"));   // Char(4)
    QCOMPARE(f.value("tipo_linea").toString(), QString("00"));
    // Columns not given stay null on a new row.
    QVERIFY(f.value("per_apepat").isNull());
}

QTEST_MAIN(TestEditorLineas)
#include "test_editor_lineas.moc"
