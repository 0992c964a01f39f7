/*
 * Tests the monthly parameter table: the conversion of typed numbers into stored text, saving and
 * reloading the month's `fijos` row together with the settings files written alongside it, the
 * acceptance checks, refusals when another window or workstation changed or closed the month, and
 * the social-law rate grid. Each test builds its own `EntornoPrueba` data folder. The `fixture`
 * helpers then create a company and make a month active, and the returned month folder is the
 * database location every query and save uses. Some tests also change shared state: `estado`
 * globals, the `archivo::PruebaEscritura` hook and the menu callback. Those tests clear the hook
 * and the callback again before they end. `main` has a second role as a child process: given
 * `--hijo` it performs a month closing as another workstation, and
 * `mesCerradoPorOtroEquipoMientrasSeEdita` starts it through `QProcess`.
 */
#include "closing/empresa_cierre.h"
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/textos.h"
#include "masterdata/leyes_sociales.h"
#include "masterdata/parametros.h"
#include "masterdata/parametros_mes.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/escritura_archivo.h"
#include "support/entorno_prueba.h"
#include "support/otro_equipo.h"
#include "fixture_parametros.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace parametros;

// `QTest::qExec` runs each private slot as a test. A slot ending in `_data` supplies the rows that
// `QFETCH` reads in the slot of the same name without that suffix.
class TestParametros : public QObject {
    Q_OBJECT
private slots:
    void formaDeNumeros_data();
    void formaDeNumeros();
    void rellenoDeFactoresYRebajas_data();
    void rellenoDeFactoresYRebajas();
    void guardaYCargaCadaColumna();
    void filaVaciaYValoresPorDefecto();
    void cargaParametrosMesAbiertoYCerrado();
    void cargaParametrosMesSinFilaConservaValores();
    void gratificacionAlPersonal_data();
    void gratificacionAlPersonal();
    void tasaCeroQuitaSeguroATodos();
    void aceptarRechaza_data();
    void aceptarRechaza();
    void aceptarGuardaYAvisa();
    void fallaAlGuardarNoAcepta();
    void tasaEnDosColumnasNoSeGraba_data();
    void tasaEnDosColumnasNoSeGraba();
    void archivoQueFallaTrasGrabarSeNombra_data();
    void archivoQueFallaTrasGrabarSeNombra();
    void aceptarEnMesCerradoOmiteIndicadores();
    // Needs the test binary itself to accept `--hijo`, because the closing runs in a second
    // process started from `main`.
    void mesCerradoPorOtroEquipoMientrasSeEdita_data();
    void mesCerradoPorOtroEquipoMientrasSeEdita();
    void empresaNuevaUsaMesDeHoy();
    void archivosCambiadosPorOtraVentana_data();
    void archivosCambiadosPorOtraVentana();
    void copiasDelPrimerGuardadoNoSonCambios_data();
    void copiasDelPrimerGuardadoNoSonCambios();
    void filaEnFormatoAnteriorNoSeNombra();
    void tramosPorDefecto();
    void botonImpuesto();
    void leyesSocialesFlechasYTotales();
    void leyesSocialesAlCargar_data();
    void leyesSocialesAlCargar();
    void valorQueNoCabeSeRechaza_data();
    void valorQueNoCabeSeRechaza();
    void tablaImpuestoVacia_data();
    void tablaImpuestoVacia();
};

// Each row pairs typed text with the text the save stores. Thousands separators are dropped,
// trailing zeros after the point are removed, and an empty field stores "0". For example, "60.00"
// becomes "60" and "17,974.81" becomes "17974.81".
void TestParametros::formaDeNumeros_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("entero") << "60" << "60";
    QTest::newRow("ceros finales") << "4.750" << "4.75";
    QTest::newRow("dos decimales en cero") << "60.00" << "60";
    QTest::newRow("miles") << "1,500" << "1500";
    QTest::newRow("vacío es cero") << "" << "0";
    QTest::newRow("decimales largos") << "0.0077777" << "0.0077777";
    QTest::newRow("UF") << "17,974.81" << "17974.81";
}

void TestParametros::formaDeNumeros()
{
    QFETCH(QString, edit);
    QFETCH(QString, guardado);
    // Round trip through the number and back. The row "0.0077777" requires every significant
    // decimal to survive, so the conversion may not round to a fixed number of places.
    QCOMPARE(TextoNumero(NumeroDeTexto(edit)), guardado);
}

// How the stored factor and rebate are padded to five characters for display. In tramo 2 the
// factor gains zeros on the right ("0.05" becomes "0.050"). In tramo 3 the factor gains zeros on
// the left ("0.1" becomes "000.1"). The rebate is always padded on the left ("0.05" becomes
// "00.05"). "0" and texts of five or more characters come back unchanged.
void TestParametros::rellenoDeFactoresYRebajas_data()
{
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<int>("tramo");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("rebaja");
    QTest::newRow("tramo 1 cero sin relleno") << "0" << 1 << "0" << "0";
    QTest::newRow("tramo 2 a la derecha") << "0.05" << 2 << "0.050" << "00.05";
    QTest::newRow("tramo 3 a la izquierda") << "0.1" << 3 << "000.1" << "000.1";
    QTest::newRow("cinco caracteres intactos") << "0.675" << 2 << "0.675" << "0.675";
    QTest::newRow("más largo intacto") << "32.075" << 8 << "32.075" << "32.075";
}

void TestParametros::rellenoDeFactoresYRebajas()
{
    QFETCH(QString, guardado);
    QFETCH(int, tramo);
    QFETCH(QString, factor);
    QFETCH(QString, rebaja);
    // The same stored string goes through both fills. The factor depends on the tramo and the
    // rebate does not.
    QCOMPARE(RellenaFactor(guardado, tramo), factor);
    QCOMPARE(RellenaRebaja(guardado), rebaja);
}

namespace {

// PreviRed lists whose entries begin with their code. `institucionApv` is an index into `apv`, so
// index 1 picks the "010" entry that `guardaYCargaCadaColumna` expects in `COD_APVC`.
ListasPreviRed listasDePrueba()
{
    ListasPreviRed l;
    l.ccaf = {"01 LOS ANDES", "02 LA ARAUCANA"};
    l.mutual = {"01 ACHS", "02 MUTUAL CCHC"};
    l.apv = {"005 BANCO UNO", "010 FONDOS DOS", "020 SEGUROS TRES"};
    return l;
}

// A screen with nearly every field set to a non-default value, typed the way a clerk would type
// it: commas, trailing zeros, lower case. This makes each column's normalization visible after the
// save. In the array fields, the leading `{}` fills the unused index 0, so tramos and months count
// from 1.
ValoresParametros valoresCompletos()
{
    ValoresParametros v;
    v.gratificacion = OpcionGratificacion::Fija;
    v.incluyeHorasExtras = false;
    v.facMinimo = "4.750";
    v.porTope = "25";
    v.conTopeLegal = false;
    v.porUtili = "30";
    v.montoRep = "1500000";
    v.colacion = "25,000";
    v.movilizacion = "18,500";
    v.apvc = true;
    v.institucionApv = 1;
    v.contratoApvc = "ab-123";
    v.pagaSis = true;
    v.uf = "17,974.81";
    v.sulMinimo = "135,000";
    v.utm = "32,206";
    // Only tramos 1 to 3 are filled, so `SUELDO4` and `PAGO6` store "0".
    v.sueldo = {{{}, "135,000", "270,000", "400,000"}};
    v.pago = {{{}, "4,100", "3,900", "1,300"}};
    v.impoMax = "60.00";
    v.salud = "4.20";
    v.topeSegCes = "90.00";
    v.topeApvHasta = "50";
    v.cotCasaPart = "4.11";
    // Rates 1 to 7 of the social-law grid. V1 is the one `aceptarRechaza` requires to be above
    // zero.
    v.v = {{{}, "6.40", "0.00", "0.95", "0.00", "0.60", "0.00", "0.00"}};
    v.caja = "los andes";
    v.cajaCodPrevi = "01";
    v.cajaN = "123-4";
    v.mutual = "Mutual de Seguridad de la Cama";     // the column's thirty characters
    v.mutualCodPrevi = "02";
    v.mutualN = "55";
    v.segDesempleo = "0.60";
    v.aporteEmpleador = "2.40";
    v.aporteIndefinido = "3.00";
    // Only tax tramos 2 and 8 are set, so the other tramos keep their defaults.
    v.utmDesde[2] = "13.50";
    v.utmHasta[2] = "30.00";
    v.factor[2] = "0.050";
    v.rebaja[2] = "0.675";
    v.utmHasta[8] = "9,999.99";
    v.factor[8] = "0.400";
    v.rebaja[8] = "28.475";
    // March's entries in the yearly history, which a save in July keeps as they are.
    v.utmMes[3] = "30,000";
    v.ufMes[3] = "17,800.25";
    v.espLineas1 = 12;
    v.totalesSubSeccion3 = false;
    return v;
}

} // namespace

void TestParametros::guardaYCargaCadaColumna()
{
    EntornoPrueba e;
    // The company is created with July 2026 as its working month, and `activa` returns that
    // month's folder.
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    const ListasPreviRed listas = listasDePrueba();

    // The date falls inside the working month, which fixes which yearly column (UF7, SUELM7) takes
    // the current indicators.
    GuardaParametros(mes, valoresCompletos(), listas, QDate(2026, 7, 20));
    // Exactly one row: the save writes the single `fijos` row of the month.
    QCOMPARE(fixture::filasFijos(mes), 1);

    // Stored forms: numbers without thousands and trailing zeros, screen
    // texts as typed, yearly values without ",".
    const QList<QPair<QString, QString>> esperado = {
        {"RUT_EMPR", fixture::RutEmpresa}, {"ANO", "2026"}, {"UTIFIJA", "S"}, {"UTIEMPR", "N"},
        {"INCLU_HRS_EXTRAS", "N"}, {"FAC_MINIMO", "4.75"}, {"POR_TOPE", "25"}, {"TIENE_TOPE", "N"},
        {"POR_UTILI", "30"}, {"MONTO_REP", "1500000"}, {"COLACION", "25000"}, {"MOVILIZA", "18500"},
        {"COD_APVC", "010"}, {"CONTRATO_APVC", "AB-123"}, {"PAGA_SIS", "1"}, {"UF", "17974.81"},
        {"SUL_MINIMO", "135000"}, {"UTM", "32206"}, {"SUELDO1", "135000"}, {"PAGO3", "1300"},
        {"SUELDO4", "0"}, {"PAGO6", "0"}, {"IMPO_MAX", "60"}, {"SALUD", "4.20"}, {"TOPE_SEGCES", "90"},
        {"TOPE_APV_HASTA", "50"}, {"COT_CASAPART", "4.11"}, {"V1", "6.40"}, {"V2", "0.00"}, {"V5", "0.60"},
        {"CAJA", "LOS ANDES"}, {"CAJAN", "123-4"}, {"CAJA_COD_PREVI", "01"},
        {"MUTUAL", "MUTUAL DE SEGURIDAD DE LA CAMA"}, {"MUTUALN", "55"},
        {"UTMD2", "13.5"}, {"UTMH2", "30"}, {"FAC2", "0.05"}, {"REB2", "0.675"}, {"UTMH8", "9999.99"},
        {"FAC8", "0.4"}, {"REB8", "28.475"}, {"F1", "1.020"}, {"F12", "1.000"}, {"UTM3", "30000"},
        {"UF3", "17800.25"}, {"FONASA", "7"}, {"SEG_DESEMPLEO", "0.6"}, {"SUELM7", "135000"},
        {"FAC_HORAE", "0.0077777"}, {"FAC_REB", "0"},
    };
    // Columns are compared as stored text. The list also holds columns the save fills by itself
    // (F1, F12, FONASA, SUELM7, FAC_HORAE, FAC_REB) that `valoresCompletos` never sets. Rates such
    // as SALUD "4.20" and V1 "6.40" keep their two decimals, while IMPO_MAX "60.00" loses them.
    for (const auto &c : esperado)
        QVERIFY2(fixture::columna(mes, c.first) == c.second,
                 qPrintable(c.first + ": " + fixture::columna(mes, c.first) + " <> " + c.second));

    // The aporte and totals fields are not row columns. They go to the company's Programa.cfg.
    const QString empresa = carpetaEmpresaDe("001");
    ProgramaEmpresaCfg programa(empresa);
    QCOMPARE(programa.sistemaAporteSeguroEmpleador(), 2.4);
    QCOMPARE(programa.sistemaAporteSeguroIndefinido(), 3.0);
    QCOMPARE(programa.sistemaTotalesSubSeccion3(), false);
    QCOMPARE(programa.generalesEspLineas1(), 12);
    // `espLineas1` is written to both the company's Programa.cfg and the one in the data folder,
    // which `ProgramaCfg()` with no argument reads.
    QCOMPARE(ProgramaCfg().generalesEspLineas1(), 12);

    // Loading it back: the values the screen shows.
    ValoresParametros c;
    // Returns true because a row exists. `filaVaciaYValoresPorDefecto` shows the false case.
    QVERIFY(CargaParametros(mes, listas, c, QDate(2026, 7, 20)));
    QCOMPARE(c.gratificacion, OpcionGratificacion::Fija);
    QCOMPARE(c.incluyeHorasExtras, false);
    QCOMPARE(c.conTopeLegal, false);
    QCOMPARE(c.facMinimo, QString("4.75"));
    QCOMPARE(c.colacion, QString("25000"));
    QCOMPARE(c.apvc, true);
    QCOMPARE(c.institucionApv, 1);
    QCOMPARE(c.contratoApvc, QString("AB-123"));
    QCOMPARE(c.pagaSis, true);
    QCOMPARE(c.factor[2], QString("0.050"));   // stored "0.05", shown filled
    // Tramo 8 pads on the left like tramo 3, so the stored "0.4" is shown as "000.4".
    QCOMPARE(c.factor[8], QString("000.4"));
    QCOMPARE(c.v[5], QString("0.60"));
    // The UF comes back in stored form, without the comma that was typed.
    QCOMPARE(c.uf, QString("17974.81"));
    // The working month's yearly columns follow the indicators.
    QCOMPARE(c.ufMes[7], QString("17974.81"));
    QCOMPARE(c.utmMes[7], QString("32206"));
    // A month other than the working one keeps its own stored value ("30000") instead of following
    // the indicators.
    QCOMPARE(c.utmMes[3], QString("30000"));
    // Stored "0.6" is shown with two decimals again; `aporteIndefinido` "3.00" likewise comes back
    // from Programa.cfg's 3.0.
    QCOMPARE(c.segDesempleo, QString("0.60"));
    QCOMPARE(c.aporteIndefinido, QString("3.00"));
    QCOMPARE(c.espLineas1, 12);

    // Saving again edits the row in place.
    c.gratificacion = OpcionGratificacion::Empresa;
    // Saving the loaded values updates the existing row rather than adding one. The gratification
    // option switches which of the two flag columns holds "S".
    GuardaParametros(mes, c, listas, QDate(2026, 7, 20));
    QCOMPARE(fixture::filasFijos(mes), 1);
    QCOMPARE(fixture::columna(mes, "UTIEMPR"), QString("S"));
    QCOMPARE(fixture::columna(mes, "UTIFIJA"), QString("N"));
    QCOMPARE(fixture::columna(mes, "UF7"), QString("17974.81"));
}

void TestParametros::filaVaciaYValoresPorDefecto()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);

    ValoresParametros v;
    v.espLineas1 = 40;
    // With no row, the load returns false and resets the screen to its defaults. The `espLineas1`
    // of 40 set above becomes 15, and `facMinimo` becomes "4.75".
    QVERIFY(!CargaParametros(mes, {}, v));
    QCOMPARE(v.espLineas1, 15);
    QCOMPARE(v.facMinimo, QString("4.75"));

    // Empty indicator edits store "0"; a stored TOPE_SEGCES and
    // COT_CASAPART of 0 come back as 90 and 4.11.
    v.uf.clear();
    v.sulMinimo.clear();
    v.topeSegCes = "0";
    v.cotCasaPart = "0";
    // An empty `ListasPreviRed` is enough when no caja, mutual or APV code has to be looked up.
    GuardaParametros(mes, v, {});
    QCOMPARE(fixture::columna(mes, "UF"), QString("0"));
    QCOMPARE(fixture::columna(mes, "SUL_MINIMO"), QString("0"));
    ValoresParametros c;
    QVERIFY(CargaParametros(mes, {}, c));
    QCOMPARE(c.topeSegCes, QString("90"));
    QCOMPARE(c.cotCasaPart, QString("4.11"));
    // With no APV institution stored, the load reports `apvc` off and index -1.
    QCOMPARE(c.apvc, false);
    QCOMPARE(c.institucionApv, -1);

    // A number that is not one stops the save before anything is written.
    c.colacion = "abc";
    // The UF is changed too, so the unchanged "0" afterwards proves the conversion error was
    // raised before any column was written.
    c.uf = "999";
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, GuardaParametros(mes, c, {}));
    QCOMPARE(fixture::columna(mes, "UF"), QString("0"));
}

// `CargaParametrosMes(p, folder, month, closed)` fills the numeric `ParametrosMes`. For an open
// month it reads the current indicator columns. For a closed month it reads that month's yearly
// columns.
void TestParametros::cargaParametrosMesAbiertoYCerrado()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 3);
    const QString mes = fixture::activa("001", 2026, 3);
    db::Consulta q(mes);
    // The row is inserted directly in mixed forms: yearly values with commas, TOPE_SEGCES 0 and
    // COLACION empty. This lets the load's parsing and defaults be seen.
    q.sql("insert into fijos (UF, UTM, SUL_MINIMO, UF2, UF3, UTM3, SUELM3, FAC_MINIMO, FONASA, SUELDO1, PAGO1, "
          "IMPO_MAX, SALUD, TOPE_SEGCES, UTIEMPR, UTIFIJA, INCLU_HRS_EXTRAS, PAGA_SIS, COLACION, MOVILIZA, "
          "COT_CASAPART, SEG_DESEMPLEO, COD_APVC) values ('17974.81', '32206', '135000', '17,700.10', "
          "'17,800.25', '31,900', '130,000', '4.75', 7, '135000', '4100', '60', '4.2', 0, 'N', 'S', 'S', 1, "
          "'', '18500', 4.11, 0.6, '010')");
    q.ejecuta();

    ParametrosMes p;
    QVERIFY(CargaParametrosMes(p, mes, 3, false));
    QCOMPARE(p.ValorUF, 17974.81);
    QCOMPARE(p.ValorUTM, 32206.0);
    QCOMPARE(p.SueldoMinimo, 135000);
    // `ValorUF2` is the previous month's UF, so for March it is read from UF2.
    QCOMPARE(p.ValorUF2, 17700.10);
    // A stored TOPE_SEGCES of 0 is read as 90, and the empty COLACION below as 0.
    QCOMPARE(p.TopeSegCesantia, 90.0);
    QCOMPARE(p.TopeImponible2, 60.0);
    QCOMPARE(p.Colacion, 0);
    QCOMPARE(p.Movilizacion, 18500);
    QCOMPARE(p.UtiFija, QString("S"));
    QCOMPARE(p.PagaSis, true);
    QCOMPARE(p.CodApvc, QString("010"));

    // January's previous month is December of the year before.
    db::Consulta(mes, "update fijos set UF1 = '17,650.00', UF12 = '17,600.50'").ejecuta();
    QVERIFY(CargaParametrosMes(p, mes, 1, false));
    QCOMPARE(p.ValorUF2, 17600.50);

    // Closed March: the yearly columns of month 3, "," removed.
    QVERIFY(CargaParametrosMes(p, mes, 3, true));
    QCOMPARE(p.ValorUF, 17800.25);
    QCOMPARE(p.ValorUTM, 31900.0);
    QCOMPARE(p.SueldoMinimo, 130000);

    // Through the working period: closing the month switches the source.
    QVERIFY(CargaParametrosMes());
    QCOMPARE(estado::Parametros.ValorUF, 17974.81);
    CierraMes(2026, 3);
    QVERIFY(CargaParametrosMes());
    QCOMPARE(estado::Parametros.ValorUF, 17800.25);
    QCOMPARE(estado::Parametros.SueldoMinimo, 130000);
}

void TestParametros::cargaParametrosMesSinFilaConservaValores()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 3);
    const QString mes = fixture::activa("001", 2026, 3);
    ParametrosMes p;
    p.ValorUF = 1.5;
    p.SueldoMinimo = 99;
    p.Pago2 = 7;
    // With no row the call returns false. It zeroes `SueldoMinimo` and `Pago2`, but `ValorUF`
    // keeps the 1.5 it had.
    QVERIFY(!CargaParametrosMes(p, mes, 3, false));
    QCOMPARE(p.ValorUF, 1.5);
    QCOMPARE(p.SueldoMinimo, 0);
    QCOMPARE(p.Pago2, 0);

    // FAC_MINIMO 'x4' is not a number, so the load throws `ErrorConversion` rather than reading it
    // as zero.
    db::Consulta(mes, "insert into fijos (UF, FAC_MINIMO) values ('17000', 'x4')").ejecuta();
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, CargaParametrosMes(p, mes, 3, false));
}

// Three employees, read back in `PER_NUMRUT` order. Under "fija con tope", the employee marked "N"
// keeps N|0|S, the one marked "S" gets the 25 % cap in place of its 10, and the empty one becomes
// S|25|S. "sin" empties both flag columns but keeps the stored percentage.
void TestParametros::gratificacionAlPersonal_data()
{
    QTest::addColumn<int>("opcion");
    QTest::addColumn<bool>("conTope");
    // For employees with PER_TIEGRA "N", "S" (10 %) and empty:
    // the resulting PER_TIEGRA|PER_GRATIF|PER_TOPLEG of each.
    QTest::addColumn<QStringList>("resultado");
    QTest::newRow("sin gratificación")
        << int(OpcionGratificacion::Sin) << true << QStringList{"|0|", "|10|", "|0|"};
    QTest::newRow("fija con tope")
        << int(OpcionGratificacion::Fija) << true << QStringList{"N|0|S", "S|25|S", "S|25|S"};
    QTest::newRow("fija sin tope")
        << int(OpcionGratificacion::Fija) << false << QStringList{"N|0|S", "S|25|N", "S|25|N"};
    QTest::newRow("utilidad empresa")
        << int(OpcionGratificacion::Empresa) << true << QStringList{"S|0|S", "S|10|S", "S|0|S"};
}

void TestParametros::gratificacionAlPersonal()
{
    QFETCH(int, opcion);
    QFETCH(bool, conTope);
    QFETCH(QStringList, resultado);
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    // Arguments are RUT, `PER_TIEGRA` and `PER_GRATIF`. The null `QVariant` on the third employee
    // stores no `PER_TIEGRA` at all.
    fixture::agregaTrabajador(mes, "01111111-1", "N", 0);
    fixture::agregaTrabajador(mes, "02222222-2", "S", 10);
    fixture::agregaTrabajador(mes, "03333333-3", QVariant(), 0);

    ValoresParametros v;
    v.gratificacion = OpcionGratificacion(opcion);
    v.porTope = "25";
    v.conTopeLegal = conTope;
    // Only the employees are updated here. No parameter row is saved.
    AplicaGratificacionPersonal(mes, v);

    QStringList filas;
    db::Consulta q(mes, "select * from personal order by PER_NUMRUT");
    for (q.abre(); !q.eof(); q.siguiente())
        filas << q.texto("PER_TIEGRA") + "|" + q.texto("PER_GRATIF") + "|" + q.texto("PER_TOPLEG");
    QCOMPARE(filas, resultado);
}

void TestParametros::tasaCeroQuitaSeguroATodos()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    // The fifth argument marks each employee with `TIENE_SEGURO` 'S', so the first save can be
    // checked against two insured employees.
    fixture::agregaTrabajador(mes, "01111111-1", "N", 0, "S");
    fixture::agregaTrabajador(mes, "02222222-2", "N", 0, "S");

    ValoresParametros v;
    v.segDesempleo = "0.60";
    GuardaParametros(mes, v, {});
    db::Consulta q(mes, "select count(*) as n from personal where TIENE_SEGURO = 'S'");
    q.abre();
    QCOMPARE(q.entero("n"), 2LL);
    q.cierra();

    // A rate of zero, on save, clears the insurance, the fixed-contract flag and the contribution
    // on every employee row.
    v.segDesempleo = "0.00";
    GuardaParametros(mes, v, {});
    db::Consulta r(mes, "select TIENE_SEGURO, CONTRATO_FIJO, APORTE_SEG_DESEMPLEO from personal");
    int filas = 0;
    for (r.abre(); !r.eof(); r.siguiente(), ++filas) {
        QCOMPARE(r.texto("TIENE_SEGURO"), QString("N"));
        QCOMPARE(r.texto("CONTRATO_FIJO"), QString("N"));
        QCOMPARE(r.numero("APORTE_SEG_DESEMPLEO"), 0.0);
    }
    // Counts the rows, so the loop is known to have checked both employees and not passed over an
    // empty table.
    QCOMPARE(filas, 2);
}

namespace {

// The least a screen needs to pass acceptance with the indicator page checked: UF, UTM and minimum
// wage filled, everything else at its default.
ValoresParametros valoresAceptables()
{
    ValoresParametros v;
    v.uf = "17,974.81";
    v.utm = "32,206";
    v.sulMinimo = "135,000";
    return v;
}

} // namespace

// Each row gives the refusal text, the page the screen turns to (-1 for the caja and mutual names)
// and the control that takes focus. The rows follow the order in which the checks run.
void TestParametros::aceptarRechaza_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("control");
    QTest::newRow("CCAF sin nombre") << "caja" << "Recuerde ingresar el nombre de la caja de compensación..." << -1 << "EdNomCaja";
    QTest::newRow("Mutual sin nombre") << "mutual" << "Recuerde ingresar el nombre de la mutual..." << -1 << "EdNomMutual";
    QTest::newRow("INP en cero") << "inp" << "El Porcentaje para el INP debe ser mayor que Cero" << 2 << "EdV1";
    QTest::newRow("UF vacía") << "uf" << "Debe ingresar un valor para la U.F." << 1 << "EdUF";
    QTest::newRow("UTM vacía") << "utm" << "Debe ingresar un valor para la U.T.M." << 1 << "EdUTM";
    QTest::newRow("mínimo vacío") << "minimo" << "Debe ingresar un valor para el Sueldo Mínimo" << 1 << "EdSueldoMinimo";
    QTest::newRow("imposiciones vacías") << "impo" << "Debe ingresar un valor para el Tope Legal de Imposiciones" << 1 << "EdMaxImp";
    QTest::newRow("salud vacía") << "salud" << "Debe ingresar un valor para el Tope Legal de la Salud" << 1 << "EdMaxSalud";
    QTest::newRow("tasa de la Mutual también en el I.N.P.")
        << "dos columnas"
        << "La tasa \"(Cargo Empleador) Mutual de Seguridad\" tiene valor en la columna I.N.P. (0.95) y en la columna "
           "Mutual (0.93): se paga a uno de los dos. Deje en 0.00 la columna que no corresponde (\"Asigna valor a "
           "Mutual\" la pasa a la Mutual, \"Desafilia a Mutual\" al I.N.P.). No se grabaron los parámetros."
        << 2 << "EdV6";
    QTest::newRow("APVC sin institución") << "apv" << "Debe ingresar Institución APV" << 0 << "CBxAPV";
    QTest::newRow("APVC sin contrato") << "contrato" << "Debe ingresar número de contrato APVC" << 0 << "EdContratoApvc";
}

void TestParametros::aceptarRechaza()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensaje);
    QFETCH(int, pagina);
    QFETCH(QString, control);
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);

    // Every case also breaks a later check, so the order shows.
    ValoresParametros v = valoresAceptables();
    // An active APVC with no institution fails the last check in every case. Each case also fails
    // the checks after its own (for example, "caja" also lacks the mutual name and has V1 0), so
    // getting exactly the expected message proves the earlier check is reported first.
    v.apvc = true;
    v.institucionApv = -1;
    if (caso == "caja") {
        v.v[5] = "0.50";
        v.v[6] = "0.95";
    }
    if (caso == "caja" || caso == "mutual") {
        v.v[6] = "0.95";
        v.v[1] = "0";
    }
    if (caso == "inp")
        v.v[1] = "0.00";
    if (caso == "inp" || caso == "uf")
        v.uf.clear();
    if (caso == "uf" || caso == "utm") {
        v.utm.clear();
        v.sulMinimo.clear();
    }
    if (caso == "minimo")
        v.sulMinimo.clear();
    if (caso == "minimo" || caso == "impo")
        v.impoMax.clear();
    // A single blank counts as an empty health cap.
    if (caso == "impo" || caso == "salud")
        v.salud = " ";
    if (caso == "contrato")
        v.institucionApv = 2;
    // An accident rate in both the INP column V3 and the Mutual column V6. This is refused, with
    // the two values quoted in the message.
    if (caso == "dos columnas") {
        v.v[3] = "0.95";
        v.v[6] = "0.93";
        v.mutual = "ACHS";
    }

    // The third argument means the indicator page is enabled, so UF, UTM, minimum wage and caps
    // are checked.
    const ResultadoAceptar r = AceptaParametros(v, listasDePrueba(), true);
    QVERIFY(!r.aceptado);
    QCOMPARE(r.falla.mensaje, mensaje);
    QCOMPARE(r.falla.pagina, pagina);
    QCOMPARE(r.falla.control, control);
    // Exactly one message is shown, and no row is written on any refusal.
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().ultimo(), mensaje);
    QCOMPARE(fixture::filasFijos(mes), 0);
}

void TestParametros::aceptarGuardaYAvisa()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    fixture::agregaTrabajador(mes, "01111111-1", QVariant(), 0);
    // Semana.cfg is created beforehand, so the accept with `semanaCorrida` off can be seen to
    // delete it.
    SemanaCfg(mes).fijaSCorridaAcoge(true);
    QVERIFY(QFile::exists(mes + "/Semana.cfg"));

    inicio::MenusDelMes oido;
    // The callback captures `oido` by reference. It is cleared again right after the accept so
    // that no later test calls into this finished stack frame.
    fijaAvisoMenusDelMes([&](const inicio::MenusDelMes &m) { oido = m; });

    ValoresParametros v = valoresAceptables();
    v.gratificacion = OpcionGratificacion::Empresa;
    v.porUtili = "30";
    v.v = {{{}, "6.40", "0.00", "0.00", "0.00", "0.60", "0.95", "0.00"}};
    v.caja = "LOS ANDES";
    v.mutual = "ACHS";
    v.acogeZona = true;
    v.porcentajeZona = "40.00";
    v.sueldoZona = "350,000";
    v.semanaCorrida = false;
    v.v[5] = "abc";    // not a number: counts as 0, so no CCAF name is needed

    const ResultadoAceptar r = AceptaParametros(v, {}, true);
    fijaAvisoMenusDelMes({});
    QVERIFY(r.aceptado);
    QVERIFY(e.mensajes().mostrados.isEmpty());
    // The non-numeric V5 is stored as "0".
    QCOMPARE(fixture::columna(mes, "V5"), QString("0"));
    // FONASA is written from V1, with its trailing zero dropped: "6.40" becomes "6.4".
    QCOMPARE(fixture::columna(mes, "FONASA"), QString("6.4"));
    QVERIFY(r.menus.hayFila);
    // The menus follow the saved rates: no CCAF because V5 is 0, and a Mutual because V6 is 0.95.
    // The gratification title carries `porUtili` ("30 %").
    QVERIFY(!r.menus.caja);
    QVERIFY(r.menus.mutual);
    QCOMPARE(r.menus.tituloGratificacion, QString("&Gratificación Anual 30 %"));
    QVERIFY(r.menus.gratificacionMarcada);
    QCOMPARE(oido.tituloGratificacion, r.menus.tituloGratificacion);

    // The gratificación reached the employee; the zone and weekly-rest files.
    db::Consulta q(mes, "select PER_TIEGRA from personal");
    q.abre();
    QCOMPARE(q.texto("PER_TIEGRA"), QString("S"));
    QCOMPARE(ZonaCfg(mes).zonaAcoge(), true);
    QCOMPARE(ZonaCfg(mes).zonaPorcentaje(), 40.0);
    QCOMPARE(ZonaCfg(mes).zonaSueldo(), 350000);
    QVERIFY(!QFile::exists(mes + "/Semana.cfg"));
    // A successful accept clears the company's first-run flag in Empresa.cfg;
    // `fallaAlGuardarNoAcepta` shows it stays set when the save fails.
    QCOMPARE(EmpresaCfg(carpetaEmpresaDe("001")).sistemaPrimeraEjecucion(), false);

    // Weekly rest ticked: written with its days.
    v.semanaCorrida = true;
    v.diasFestivos = "2";
    // With `semanaCorrida` ticked, Semana.cfg is written again and holds the festive days.
    QVERIFY(AceptaParametros(v, {}, true).aceptado);
    QCOMPARE(SemanaCfg(mes).sCorridaAcoge(), true);
    QCOMPARE(SemanaCfg(mes).sCorridaDias(), 2);
}

// Pairs of grid indices: the INP column and the Mutual column of the same rate, with the row
// caption named in the refusal.
void TestParametros::tasaEnDosColumnasNoSeGraba_data()
{
    QTest::addColumn<int>("inp");
    QTest::addColumn<int>("mutual");
    QTest::addColumn<QString>("fila");
    QTest::newRow("Mutual de Seguridad") << 3 << 6 << "(Cargo Empleador) Mutual de Seguridad";
    QTest::newRow("Tasa Adicional") << 4 << 7 << "(Cargo Empleador) Tasa Adicional";
}

// An accident rate in both the I.N.P. and the Mutual column (0.95 and
// 0.93): the Mutual form would charge 0.93 % and the cost report 0.95 %.
// The save refuses the pair on its own, whoever calls it, and writes
// nothing; either column alone is saved.
void TestParametros::tasaEnDosColumnasNoSeGraba()
{
    QFETCH(int, inp);
    QFETCH(int, mutual);
    QFETCH(QString, fila);
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    ValoresParametros v = valoresAceptables();
    v.v = {{{}, "6.40", "0.60", "0.00", "0.00", "0.00", "0.00", "0.00"}};
    v.mutual = "ACHS";
    // `size_t` because the rate array is indexed with an unsigned type.
    v.v[size_t(inp)] = "0.95";
    v.v[size_t(mutual)] = "0.93";
    v.v[6] = v.v[6] == "0.00" ? "0.50" : v.v[6];   // the Mutual's own rate, so it is affiliated
    QString dicho;
    try {
        GuardaParametros(mes, v, {}, QDate(2026, 7, 20), OpcionesGuardado{true, true, {}});
    } catch (const ErrorConversion &x) {
        dicho = x.texto;
    }
    QCOMPARE(dicho, QStringLiteral("La tasa \"%1\" tiene valor en la columna I.N.P. (0.95) y en la columna Mutual "
                                   "(0.93): se paga a uno de los dos. Deje en 0.00 la columna que no corresponde "
                                   "(\"Asigna valor a Mutual\" la pasa a la Mutual, \"Desafilia a Mutual\" al I.N.P.). "
                                   "No se grabaron los parámetros.")
                        .arg(fila));
    QCOMPARE(fixture::filasFijos(mes), 0);

    // One column at a time is saved.
    v.v[size_t(inp)] = "0.00";
    GuardaParametros(mes, v, {}, QDate(2026, 7, 20), OpcionesGuardado{true, true, {}});
    QCOMPARE(fixture::filasFijos(mes), 1);
    QCOMPARE(fixture::columna(mes, QStringLiteral("V%1").arg(mutual)), QString("0.93"));
}

void TestParametros::fallaAlGuardarNoAcepta()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    // A table the row cannot be written into.
    db::borraTabla(mes, "fijos");
    db::Consulta(mes, "create table fijos (RUT_EMPR Char(10))").ejecuta();
    db::Consulta(mes, "insert into fijos (RUT_EMPR) values ('x')").ejecuta();
    fixture::agregaTrabajador(mes, "01111111-1", QVariant(), 0);

    ValoresParametros v = valoresAceptables();
    v.gratificacion = OpcionGratificacion::Empresa;
    // The database error propagates out of `AceptaParametros` as an exception instead of becoming
    // a refusal result.
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, AceptaParametros(v, {}, true));
    // Nothing after the failed save ran: no gratificación, no first-use change.
    db::Consulta q(mes, "select PER_TIEGRA from personal");
    q.abre();
    QCOMPARE(q.texto("PER_TIEGRA"), QString());
    QCOMPARE(EmpresaCfg(carpetaEmpresaDe("001")).sistemaPrimeraEjecucion(), true);

    // No active company: nothing to write into.
    estado::CodEmpresa.clear();
    QVERIFY(!AceptaParametros(v, {}, true).aceptado);
    QCOMPARE(e.mensajes().ultimo(), QString("Tiene que seleccionar Empresa"));
    QVERIFY(!QDir(e.carpeta() + "Empresa").exists());
}

// Each row names one settings file to break and how: by a full disk through the write hook, or by
// a folder sitting at its path.
void TestParametros::archivoQueFallaTrasGrabarSeNombra_data()
{
    QTest::addColumn<QString>("archivo");   // the file that cannot be written, relative to the data folder
    QTest::addColumn<bool>("discoLleno");   // a full disk on it, else a folder in its place
    QTest::newRow("zona.cfg") << "Empresa001/Periodo2026/Mes07/zona.cfg" << false;
    QTest::newRow("Programa.cfg de la empresa") << "Empresa001/Programa.cfg" << false;
    QTest::newRow("Empresa.cfg") << "Empresa001/Empresa.cfg" << false;
    QTest::newRow("disco lleno en zona.cfg, tras los Programa.cfg") << "Empresa001/Periodo2026/Mes07/zona.cfg" << true;
}

// The row and its settings files are one save: a file that cannot be
// written leaves the row, the employees and every other file as they were,
// and the clerk is told which file and why.
void TestParametros::archivoQueFallaTrasGrabarSeNombra()
{
    QFETCH(QString, archivo);
    QFETCH(bool, discoLleno);
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    fixture::agregaTrabajador(mes, "01111111-1", QVariant(), 0);
    ProgramaCfg().fijaGeneralesEspLineas1(11);
    ProgramaEmpresaCfg(carpetaEmpresaDe("001")).fijaGeneralesEspLineas1(11);
    const QString ruta = e.carpeta() + archivo;
    QString causa = "el disco está lleno";
    if (discoLleno) {
        // The hook answers false only for the target path, so that one write reports no room while
        // every other file is written normally.
        archivo::PruebaEscritura = [ruta](const QString &r, qint64, qint64) {
            return QFileInfo(r).absoluteFilePath() != QFileInfo(ruta).absoluteFilePath();
        };
    } else {
        // The file is removed and replaced by a folder of the same name, so opening it for writing
        // fails and the cause given is "es una carpeta".
        QFile::remove(ruta);
        QVERIFY(QDir().mkpath(ruta));
        causa = "es una carpeta";
    }
    QStringList otros{"Programa.cfg", "Empresa001/Programa.cfg", "Empresa001/Empresa.cfg",
                      "Empresa001/Periodo2026/Mes07/zona.cfg", "Empresa001/Periodo2026/Mes07/Semana.cfg"};
    // The broken file is left out of the snapshot of the other settings files, taken as bytes with
    // "<sin archivo>" for any that do not exist yet.
    otros.removeAll(archivo);
    QHash<QString, QByteArray> antes;
    for (const QString &o : std::as_const(otros)) {
        QFile f(e.carpeta() + o);
        antes.insert(o, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>"));
    }

    ValoresParametros v = valoresAceptables();
    v.gratificacion = OpcionGratificacion::Empresa;
    v.acogeZona = true;
    v.porcentajeZona = "40";
    v.semanaCorrida = true;
    v.diasFestivos = "2";
    QString mensaje;
    try {
        // The failing file surfaces as `db::ErrorBaseDatos`, whose text is kept.
        AceptaParametros(v, {}, true);
    } catch (const db::ErrorBaseDatos &err) {
        mensaje = err.texto;
    }
    // The hook is cleared before any check, because a failing `QVERIFY` returns at once and would
    // leave it active for later tests.
    archivo::PruebaEscritura = {};
    // The message names the file by its absolute path with native separators, and gives the cause.
    QVERIFY2(mensaje.contains(QDir::toNativeSeparators(QFileInfo(ruta).absoluteFilePath())), qPrintable(mensaje));
    QVERIFY2(mensaje.contains(causa), qPrintable(mensaje));
    QCOMPARE(fixture::filasFijos(mes), 0);
    db::Consulta q(mes, "select PER_TIEGRA from personal");
    q.abre();
    QCOMPARE(q.texto("PER_TIEGRA"), QString());
    for (const QString &o : std::as_const(otros)) {
        QFile f(e.carpeta() + o);
        QCOMPARE(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>"), antes.value(o));
    }
}

void TestParametros::aceptarEnMesCerradoOmiteIndicadores()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    ValoresParametros v;   // no indicators
    // With the indicator page disabled, the empty UF is not checked and is stored as "0".
    QVERIFY(AceptaParametros(v, {}, false).aceptado);
    QCOMPARE(fixture::columna(mes, "UF"), QString("0"));

    // The INP and health checks still apply.
    v.v[1] = "0";
    // V1 of 0 is refused even with the indicator page disabled.
    QVERIFY(!AceptaParametros(v, {}, false).aceptado);
    QCOMPARE(e.mensajes().ultimo(), QString("El Porcentaje para el INP debe ser mayor que Cero"));
}

namespace {

// The clerk presses "Aceptar" as the screen runs it: a refusal because
// another window changed the row makes the stored row the one read, so
// that the next press goes over it; any refusal leaves the screen open.
// The words of the refusal; empty when saved.
QString pulsaAceptar(ValoresParametros &v, bool paginaLeyes, const QDate &hoy)
{
    try {
        const ResultadoAceptar r = AceptaParametros(v, {}, paginaLeyes, hoy);
        // The prefix "no aceptado: " keeps a checks-failed refusal from ever matching the expected
        // closed-month text, which comes from the exception.
        return r.aceptado ? QString() : QStringLiteral("no aceptado: ") + r.falla.mensaje;
    } catch (const ErrorFilaCambiada &e) {
        // `TomaComoLeido` makes the stored state the baseline of `v` while keeping what was typed,
        // so the next press compares against the row as it is now.
        TomaComoLeido(v, e);
        return e.texto;
    } catch (const db::ErrorBaseDatos &e) {
        return e.texto;
    }
}

// The first `fijos` row as a map. Keys are upper-cased, so comparisons do not depend on how the
// driver spells column names.
QVariantMap filaGuardada(const QString &carpeta)
{
    QVariantMap r;
    db::Consulta q(carpeta, "select * from fijos");
    q.abre();
    for (const QString &c : q.campos())
        r.insert(c.toUpper(), q.campo(c));
    return r;
}

} // namespace

void TestParametros::mesCerradoPorOtroEquipoMientrasSeEdita_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<bool>("paginaLeyes");   // what the screen passes: its indicator page still enabled
    QTest::addColumn<QString>("nombrados");  // what the refusal names; empty: saved
    // Colación is always refused. The December factors typed with it are allowed and so are left
    // out of the names.
    QTest::newRow("diciembre, colación") << 12 << "colación" << false << "Colación";
    QTest::newRow("diciembre, colación y factores") << 12 << "colación y factores" << false << "Colación";
    QTest::newRow("diciembre, gratificación y zona")
        << 12 << "gratificación y zona" << false << "% Gratificación, Acoge bonificación, %Bonificación";
    QTest::newRow("diciembre, factores") << 12 << "factores" << false << "";
    QTest::newRow("diciembre, factores, página de leyes habilitada") << 12 << "factores" << true << "";
    // In November even the factors are refused, named by month: F3 and UTM5 become "Factor de
    // Marzo" and "U.T.M. de Mayo".
    QTest::newRow("noviembre, factores") << 11 << "factores" << false << "Factor de Marzo, U.T.M. de Mayo";
}

// This workstation opens the parameter table on its working month while it
// is open and types; another workstation closes the month (a real closing,
// in another process). The clerk then presses "Aceptar" up to three times,
// and whatever the screen passes: a closed month takes the readjustment
// factors a December may still change and nothing else, and any other
// change is refused in words naming it, with every table and file of the
// company as the closing left them.
void TestParametros::mesCerradoPorOtroEquipoMientrasSeEdita()
{
    using namespace prueba_cierre;
    QFETCH(int, mes);
    QFETCH(QString, tecleado);
    QFETCH(bool, paginaLeyes);
    QFETCH(QString, nombrados);
    EntornoPrueba e;
    QVariantMap trabajador = empleado("01234567-8", "PEREZ", "JUAN");
    trabajador.insert("PER_TIEGRA", "S");
    trabajador.insert("PER_GRATIF", 25);
    const Empresa emp = creaEmpresa(e, 2026, mes, {trabajador});
    // The month is written with two digits (`arg(mes, 2, 10, '0')`), so 11 becomes "11".
    escribe(emp.carpeta + "/Empresa.cfg",
            QStringLiteral("[Periodo]\r\nAnual=2026\r\nMensual=%1\r\n").arg(mes, 2, 10, QLatin1Char('0')).toUtf8());
    // The company is registered in the data folder's `empresas` table, and its RUT is put into
    // `estado`, for the closing that runs next.
    inserta(e.carpeta(), "empresas", {{"Emp_Codigo", "001"}, {"Emp_NumRut", "1-9"}, {"Emp_Nombre", "EMPRESA"}});
    estado::Empresa.RutEmpresa = "1-9";
    // V1 above zero, so the INP check, which applies even with the indicator page disabled, never
    // refuses before the closed-month check.
    db::Consulta(emp.mes, "update fijos set V1 = '7.00'").ejecuta();
    const QDate hoy(2026, mes, 28);

    ValoresParametros v;
    // Without a new-company step, `CarpetaParametros` returns the working month's folder, and the
    // screen is loaded from it before the closing.
    QVERIFY(CargaParametros(CarpetaParametros(std::nullopt, hoy), {}, v, hoy));
    if (tecleado.startsWith("colación"))
        v.colacion = "30,000";
    if (tecleado.endsWith("factores")) {
        v.factorMes[3] = "1.050";
        v.utmMes[5] = "66,000";
    }
    if (tecleado == "gratificación y zona") {
        v.porTope = "30";
        v.acogeZona = true;
        v.porcentajeZona = "40";
    }

    // The test's open connections are closed before another process works on the same databases.
    db::cierraConexiones();
    QProcess otro;
    // The child runs this same binary with `--hijo`, the data folder, "cierra", the year and the
    // month. `main` hands these arguments to `CierraComoOtroEquipo`.
    otro.start(QCoreApplication::applicationFilePath(),
               {"--hijo", QDir(e.carpeta()).absolutePath(), "cierra", "2026", QString::number(mes)});
    // Waits up to 120 seconds. A non-zero exit fails the test and prints the child's output.
    QVERIFY(otro.waitForFinished(120000));
    QVERIFY2(otro.exitCode() == 0, otro.readAllStandardOutput().constData());
    QVERIFY(MesCerrado(2026, mes));
    const QVariantMap filaCerrada = filaGuardada(emp.mes);
    // Lines of `foto` that describe the month's `fijos` table begin with the month folder relative
    // to the company plus ":fijos:".
    const QString lineaFila = QDir(emp.carpeta).relativeFilePath(emp.mes) + ":fijos:";
    auto sinLaFila = [&] {
        QStringList r = foto(emp.carpeta);
        r.removeIf([&](const QString &l) { return l.startsWith(lineaFila, Qt::CaseInsensitive); });
        return r;
    };
    const QStringList antes = foto(emp.carpeta);
    const QStringList resto = sinLaFila();
    // Exactly one line of the snapshot is the `fijos` row, so `sinLaFila` removes that line and
    // nothing more.
    QCOMPARE(antes.size(), resto.size() + 1);

    if (!nombrados.isEmpty()) {
        const QString dicho = (mes == 12 ? QStringLiteral("El mes de diciembre") : QStringLiteral("El mes de noviembre"))
                              + " de 2026 de la empresa 001 fue cerrado en otra ventana del programa, en este equipo o "
                                "en otro: no se grabó ningún cambio."
                              + (mes == 12 ? " En diciembre cerrado solo se pueden modificar los valores de la pestaña "
                                             "'Factores actualización'"
                                           : " En un mes cerrado la tabla de parámetros solo se puede consultar")
                              + "; distintos de lo grabado: " + nombrados + ".";
        // Pressed three times: after `TomaComoLeido` on the first refusal, the second and third
        // must still be refused, and every table and file must stay as the closing left them.
        for (int vez = 1; vez <= 3; ++vez) {
            const QString r = pulsaAceptar(v, paginaLeyes, hoy);
            QVERIFY2(r.startsWith(dicho), qPrintable(QString::number(vez) + ": " + r));
            QCOMPARE(foto(emp.carpeta), antes);
        }
        return;
    }
    QCOMPARE(pulsaAceptar(v, paginaLeyes, hoy), QString());
    // The saved row must equal the closed row with only F3 and UTM5 changed ("66,000" stored as
    // "66000").
    QVariantMap esperada = filaCerrada;
    esperada.insert("F3", "1.050");
    esperada.insert("UTM5", "66000");
    QCOMPARE(filaGuardada(emp.mes), esperada);
    QCOMPARE(sinLaFila(), resto);
}

void TestParametros::empresaNuevaUsaMesDeHoy()
{
    EntornoPrueba e;
    fixture::creaEmpresa("002", 2026, 5);
    fixture::activa("002", 2026, 5);
    // The new company's tree holds every month of today's year.
    QVERIFY(QDir().mkpath(carpetaMesDe("002", 2026, 9)));
    const QDate hoy(2026, 9, 14);
    const EmpresaNueva nueva{"99888777-6", hoy};
    // With an `EmpresaNueva`, the folder and indicator month come from the step's date (September)
    // instead of the working month (May).
    const QString carpeta = CarpetaParametros(nueva, hoy);
    QCOMPARE(carpeta, carpetaMesDe("002", 2026, 9));
    QCOMPARE(MesIndicadores(nueva, hoy), 9);
    // Without the step, the working month.
    QCOMPARE(CarpetaParametros(std::nullopt, hoy), carpetaMesDe("002", 2026, 5));
    QCOMPARE(MesIndicadores(std::nullopt, hoy), 5);

    ValoresParametros v = valoresAceptables();
    // Puts the UF into month 9's yearly field, which the save writes as UF9.
    CopiaUFDelMes(v, MesIndicadores(nueva, hoy));
    QVERIFY(AceptaParametros(v, {}, true, hoy, nueva).aceptado);
    QCOMPARE(fixture::columna(carpeta, "RUT_EMPR"), QString("99888777-6"));
    QCOMPARE(fixture::columna(carpeta, "ANO"), QString("2026"));
    QCOMPARE(fixture::columna(carpeta, "UF9"), QString("17974.81"));
    // The working month's folder gets no row.
    QCOMPARE(fixture::filasFijos(carpetaMesDe("002", 2026, 5)), 0);

    // A company made on 31 December whose step is accepted after midnight:
    // the step keeps the day it opened, so the row goes into the December
    // the company was made with, never into a January it lacks.
    fixture::creaEmpresa("003", 2025, 12);
    fixture::activa("003", 2025, 12);
    const EmpresaNueva nocheVieja{"77666555-4", QDate(2025, 12, 31)};
    const QDate anoNuevo(2026, 1, 1);
    // The step's own date (31 December 2025), not the `anoNuevo` passed as today, picks the folder
    // and month 12.
    QCOMPARE(CarpetaParametros(nocheVieja, anoNuevo), carpetaMesDe("003", 2025, 12));
    QCOMPARE(MesIndicadores(nocheVieja, anoNuevo), 12);
    ValoresParametros w = valoresAceptables();
    CopiaUFDelMes(w, MesIndicadores(nocheVieja, anoNuevo));
    QVERIFY(AceptaParametros(w, {}, true, anoNuevo, nocheVieja).aceptado);
    const QString diciembre = carpetaMesDe("003", 2025, 12);
    QCOMPARE(fixture::columna(diciembre, "RUT_EMPR"), QString("77666555-4"));
    QCOMPARE(fixture::columna(diciembre, "ANO"), QString("2025"));
    QCOMPARE(fixture::columna(diciembre, "UF12"), QString("17974.81"));
    QVERIFY(!QDir(carpetaMesDe("003", 2026, 1)).exists());
}

namespace {

// The settings files saved with the row, as bytes ("<sin archivo>" when
// missing): the data folder's and the company's Programa.cfg, the month's
// zona.cfg and Semana.cfg.
QHash<QString, QByteArray> archivosDeParametros(const QString &mes)
{
    QHash<QString, QByteArray> h;
    // Keys are full paths: the data folder's and the company's Programa.cfg, and the month's
    // zona.cfg and Semana.cfg.
    for (const QString &ruta : {estado::CarpetaDatos + "Programa.cfg", carpetaEmpresaDe("001") + "/Programa.cfg",
                                mes + "/zona.cfg", mes + "/Semana.cfg"}) {
        QFile f(ruta);
        h.insert(ruta, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>"));
    }
    return h;
}

// Leaves the values as they are, for cases whose month is first saved without a zone or weekly
// rest.
void sinCambio(ValoresParametros &) {}
// First save with the zone bonus on, so the other window's change can switch it off or alter one
// value of it.
void conZona(ValoresParametros &v)
{
    v.acogeZona = true;
    v.porcentajeZona = "30";
    v.sueldoZona = "400,000";
}
// First save with weekly rest and 2 festive days, so the other window can change only the days.
void conSemanaCorrida(ValoresParametros &v)
{
    v.semanaCorrida = true;
    v.diasFestivos = "2";
}

// One value of a file saved with the row that another window changes while
// this one edits: how the month was saved before both opened, the other
// window's change (saved through the same accept; none: written into the
// data folder's Programa.cfg by another part of the program), and the
// fields the refusal names.
struct CambioDeArchivo {
    const char *caso;
    void (*inicial)(ValoresParametros &);
    void (*otra)(ValoresParametros &);
    // The captions the refusal lists, comma-separated, inside its parentheses.
    const char *campos;
};

// A row with no `otra` (null) changes only the data folder's Programa.cfg, through `ProgramaCfg`
// in the test body.
const CambioDeArchivo cambiosDeArchivo[] = {
    {"zona.cfg: se acoge, 40 %, 500,000", sinCambio,
     [](ValoresParametros &v) {
         v.acogeZona = true;
         v.porcentajeZona = "40";
         v.sueldoZona = "500,000";
     },
     "Acoge bonificación, %Bonificación, Sueldo Grado 1A"},
    {"zona.cfg: deja la bonificación", conZona,
     [](ValoresParametros &v) {
         v.acogeZona = false;
         v.porcentajeZona = "0";
         v.sueldoZona = "0";
     },
     "Acoge bonificación, %Bonificación, Sueldo Grado 1A"},
    {"zona.cfg: %Bonificación", conZona, [](ValoresParametros &v) { v.porcentajeZona = "40"; }, "%Bonificación"},
    {"zona.cfg: Sueldo Grado 1A", conZona, [](ValoresParametros &v) { v.sueldoZona = "500,000"; }, "Sueldo Grado 1A"},
    {"Semana.cfg: semana corrida", sinCambio, [](ValoresParametros &v) { v.semanaCorrida = true; },
     "Empresa con Semana Corrida"},
    {"Semana.cfg: días festivos", conSemanaCorrida, [](ValoresParametros &v) { v.diasFestivos = "3"; },
     "Días festivos del mes"},
    {"Programa.cfg de la empresa: contrato indefinido", sinCambio,
     [](ValoresParametros &v) { v.aporteEmpleador = "2.50"; }, "Empleador (contrato indefinido)"},
    {"Programa.cfg de la empresa: plazo fijo", sinCambio, [](ValoresParametros &v) { v.aporteIndefinido = "3.20"; },
     "Empleador (plazo fijo)"},
    {"Programa.cfg de la empresa: totales", sinCambio, [](ValoresParametros &v) { v.totalesSubSeccion3 = false; },
     "Mostrar totales en Sub-Sección III de la Planilla de A.F.P."},
    {"Programa.cfg de la empresa y de datos: espacio", sinCambio, [](ValoresParametros &v) { v.espLineas1 = 12; },
     "Espacio encab. contrato"},
    {"Programa.cfg de datos, solo", sinCambio, nullptr, "Espacio encab. contrato"},
};

} // namespace

void TestParametros::archivosCambiadosPorOtraVentana_data()
{
    QTest::addColumn<int>("caso");
    // The row passes only an index into `cambiosDeArchivo`, because the function pointers cannot
    // be a test column.
    for (int i = 0; i < int(std::size(cambiosDeArchivo)); ++i)
        QTest::newRow(cambiosDeArchivo[i].caso) << i;
}

// Two windows open the month's parameters. One changes a value kept in a
// file saved with the row and accepts; the other, with Movilización typed,
// accepts after it: refused, naming exactly the value the first changed,
// nothing of its own written, every file as the first left it, what was
// typed kept. Told, the clerk accepts again and the window's values go in.
void TestParametros::archivosCambiadosPorOtraVentana()
{
    QFETCH(int, caso);
    const CambioDeArchivo &c = cambiosDeArchivo[caso];
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    ValoresParametros inicial = valoresAceptables();
    c.inicial(inicial);
    // The indicators are copied into July's yearly fields before the first save.
    CopiaUFDelMes(inicial, 7);
    CopiaUTMDelMes(inicial, 7);
    QVERIFY(AceptaParametros(inicial, {}, true).aceptado);

    ValoresParametros a, b;
    // Both windows load the same stored state, and `a` then plays the other window.
    QVERIFY(CargaParametros(mes, {}, a));
    QVERIFY(CargaParametros(mes, {}, b));
    if (c.otra) {
        c.otra(a);
        QVERIFY(AceptaParametros(a, {}, true).aceptado);
    } else {
        // Only the data folder's copy of `espLineas1` changes; the company's Programa.cfg stays as
        // saved.
        ProgramaCfg().fijaGeneralesEspLineas1(12);
    }
    const QHash<QString, QByteArray> dejados = archivosDeParametros(mes);

    b.movilizacion = "5,000";
    QString dicho;
    try {
        // Must throw `ErrorFilaCambiada`. Reaching the next line means the save went over the
        // other window's change.
        AceptaParametros(b, {}, true);
        QFAIL("grabó sobre el cambio de la otra ventana");
    } catch (const ErrorFilaCambiada &err) {
        dicho = err.texto;
        // The refused window takes the stored state as read but keeps its typed Movilización
        // ("5,000"), so the second accept writes it.
        TomaComoLeido(b, err);
    }
    QVERIFY2(dicho.startsWith("Otra ventana del programa, en este equipo o en otro, modificó los parámetros del mes "
                              "mientras usted los editaba ("
                              + QString::fromUtf8(c.campos) + "). Sus cambios no se grabaron;"),
             qPrintable(dicho));
    // The refused save wrote nothing of its own: MOVILIZA is still "0" and every file matches the
    // bytes the first window left.
    QCOMPARE(fixture::columna(mes, "MOVILIZA"), QString("0"));
    QCOMPARE(archivosDeParametros(mes), dejados);
    QCOMPARE(b.movilizacion, QString("5,000"));

    // Told, the clerk saves what the window shows.
    QVERIFY(AceptaParametros(b, {}, true).aceptado);
    QCOMPARE(fixture::columna(mes, "MOVILIZA"), QString("5000"));
}

void TestParametros::copiasDelPrimerGuardadoNoSonCambios_data()
{
    // 0 means K accepts unchanged, 1 means K types January's UF, and 2 means K types the minimum
    // wage.
    QTest::addColumn<int>("cambio");      // what window K's clerk typed before accepting
    QTest::addColumn<QString>("campos");  // what J's refusal names; empty: J is accepted
    QTest::newRow("K acepta sin cambios") << 0 << "";
    QTest::newRow("K escribe la U.F. de Enero") << 1 << "U.F. de Enero";
    QTest::newRow("K escribe el Sueldo Mínimo") << 2 << "Sueldo Mínimo Vigente";
}

// January's row as December's closing copied it: the year's history of
// January not filled yet. Windows J and K open it; each fills January's UF
// and UTM from the indicators on loading, and its save writes the minimum
// wage into January's column. K accepts first. What K's save copied is
// what J's would copy: J, with Movilización typed, is accepted. What K's
// clerk typed still refuses J, named.
void TestParametros::copiasDelPrimerGuardadoNoSonCambios()
{
    QFETCH(int, cambio);
    QFETCH(QString, campos);
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2027, 1);
    const QString mes = fixture::activa("001", 2027, 1);
    GuardaParametros(mes, valoresAceptables(), {}, QDate(2027, 1, 4));
    // January's history columns are zeroed, standing for a row whose January has not been filled
    // yet.
    db::Consulta(mes, "update fijos set UF1 = '0', UTM1 = '0', SUELM1 = '0'").ejecuta();

    ValoresParametros j, k;
    // Each load fills `ufMes[1]` and `utmMes[1]` from the current indicators, so J and K both
    // differ from the stored row in the same way.
    QVERIFY(CargaParametros(mes, {}, j, QDate(2027, 1, 4)));
    QVERIFY(CargaParametros(mes, {}, k, QDate(2027, 1, 4)));
    if (cambio == 1)
        k.ufMes[1] = "18,000.00";
    if (cambio == 2)
        k.sulMinimo = "140,000";
    // K's save writes January's UTM from the indicator, "32206".
    QVERIFY(AceptaParametros(k, {}, true, QDate(2027, 1, 4)).aceptado);
    QCOMPARE(fixture::columna(mes, "UTM1"), QString("32206"));

    j.movilizacion = "5,000";
    QString dicho;
    try {
        // If the accept throws, the `QVERIFY` never runs, and the refusal text is checked below
        // instead.
        QVERIFY(AceptaParametros(j, {}, true, QDate(2027, 1, 4)).aceptado);
    } catch (const ErrorFilaCambiada &err) {
        dicho = err.texto;
    }
    if (campos.isEmpty()) {
        QCOMPARE(dicho, QString());
        QCOMPARE(fixture::columna(mes, "MOVILIZA"), QString("5000"));
        // J's save leaves January's UF and minimum wage as K's save copied them.
        QCOMPARE(fixture::columna(mes, "UF1"), QString("17974.81"));
        QCOMPARE(fixture::columna(mes, "SUELM1"), QString("135000"));
    } else {
        // Only what K's clerk actually typed is named in the refusal.
        QVERIFY2(dicho.contains("mientras usted los editaba (" + campos + ")."), qPrintable(dicho));
        QCOMPARE(fixture::columna(mes, "MOVILIZA"), QString("0"));
    }
}

// A row and files written in an older form ("60.00", "32,206", blanks after
// a name, a cap stored as 0 and shown as its default): the first save over
// them rewrites every value in today's form, and a window opened before it
// is refused naming only the value that save changed.
void TestParametros::filaEnFormatoAnteriorNoSeNombra()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    const ListasPreviRed listas = listasDePrueba();
    ValoresParametros inicial = valoresCompletos();
    CopiaUFDelMes(inicial, 7);
    CopiaUTMDelMes(inicial, 7);
    GuardaParametros(mes, inicial, listas, QDate(2026, 7, 20));
    // Rewrites columns in older forms: trailing zeros, commas, trailing blanks, zeros for the
    // caps, an empty APV cap and a null family allowance.
    db::Consulta(mes, "update fijos set IMPO_MAX = '60.00', FAC_MINIMO = '4.750', UF = '17974.810', "
                      "UF3 = '17,800.25', UTM7 = '32,206', F1 = '1.02', "
                      "UTMH8 = '9999.990', FAC2 = '0.050', REB2 = '0.6750', SEG_DESEMPLEO = '0.60', TOPE_SEGCES = 0, "
                      "COT_CASAPART = 0, TOPE_APV_HASTA = '', CAJA = 'los andes ', TIENE_TOPE = 'N ', "
                      "SUELDO4 = '0.00', ASIG_FAMI = null, MONTO_REP = '1500000.00'")
        .ejecuta();
    QFile zona(mes + "/zona.cfg");
    QVERIFY(zona.open(QIODevice::WriteOnly));
    // zona.cfg is also written by hand in the older form ("40.00").
    zona.write("[Zona]\r\nAcoge=1\r\nPorcentaje=40.00\r\nSueldo=500000\r\n");
    zona.close();
    ini::ArchivoIni(carpetaEmpresaDe("001") + "/Programa.cfg").escribeTexto("Sistema", "Aporte_Seguro_Empleador", "2.40");

    ValoresParametros a, b;
    QVERIFY(CargaParametros(mes, listas, a));
    QVERIFY(CargaParametros(mes, listas, b));
    b.colacion = "30,000";
    // This first save rewrites the whole row in today's form.
    QVERIFY(AceptaParametros(b, listas, true).aceptado);
    QCOMPARE(fixture::columna(mes, "IMPO_MAX"), QString("60"));   // rewritten in today's form

    a.movilizacion = "20,000";
    QString dicho;
    try {
        AceptaParametros(a, listas, true);
        QFAIL("grabó sobre el cambio de la otra ventana");
    } catch (const ErrorFilaCambiada &err) {
        dicho = err.texto;
    }
    // Although nearly every column changed its text, only Colación changed in value, so it is the
    // only field named.
    QVERIFY2(dicho.contains("mientras usted los editaba (Colación). Sus cambios no se grabaron;"), qPrintable(dicho));
    QCOMPARE(fixture::columna(mes, "COLACION"), QString("30000"));
    // `a`'s Movilización was not written: the column keeps the "18500" from `valoresCompletos`.
    QCOMPARE(fixture::columna(mes, "MOVILIZA"), QString("18500"));
}

void TestParametros::tramosPorDefecto()
{
    EntornoPrueba e;
    const QString instalacion = e.subcarpeta("instalacion");
    // Without the file, the monthly table in force (limits and rebates in UTM).
    auto t = TramosImpuestoPorDefecto(instalacion);
    QStringList tabla;
    for (int n = 1; n <= 8; ++n)
        tabla << t[n].desde + ' ' + t[n].hasta + ' ' + t[n].factor + ' ' + t[n].rebaja;
    // Each entry is "from to factor rebate". Tramo 1 has factor and rebate "0", and tramo 8 runs
    // from 310 to 99999.
    QCOMPARE(tabla, QStringList({"0 13.5 0 0", "13.5 30 0.040 0.54", "30 50 0.080 1.74", "50 70 0.135 4.49",
                                 "70 90 0.230 11.14", "90 120 0.304 17.8", "120 310 0.350 23.32",
                                 "310 99999 0.400 38.82"}));

    // Once the file exists, its "Valores UTM" keys replace the built-in table.
    ini::ArchivoIni archivo(instalacion + "/TramosImpuesto.INI");
    archivo.escribeTexto("Valores UTM", "UTMD8", "120");
    archivo.escribeTexto("Valores UTM", "UTMH8", "99999");
    archivo.escribeTexto("Valores UTM", "F8", "0.44");
    archivo.escribeTexto("Valores UTM", "R8", "30.5");
    t = TramosImpuestoPorDefecto(instalacion);
    QCOMPARE(t[8].desde, QString("120"));
    QCOMPARE(t[8].hasta, QString("99999"));
    QCOMPARE(t[8].factor, QString("0.44"));
    QCOMPARE(t[8].rebaja, QString("30.5"));
    // Keys missing from the file read "0".
    QCOMPARE(t[3].factor, QString("0"));
}

void TestParametros::botonImpuesto()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString empresa = carpetaEmpresaDe("001");
    // A new company has the button available, with "SI" stored in Empresa.cfg. Using it turns it
    // off, and `RehabilitaBotonImpuesto` turns it back on.
    QVERIFY(BotonImpuestoDisponible(empresa));
    QCOMPARE(EmpresaCfg(empresa).sistemaBotonImpuesto(), QString("SI"));
    UsaBotonImpuesto(empresa);
    QVERIFY(!BotonImpuestoDisponible(empresa));
    RehabilitaBotonImpuesto(empresa);
    QVERIFY(BotonImpuestoDisponible(empresa));
}

void TestParametros::leyesSocialesFlechasYTotales()
{
    GrillaLeyesSociales g;
    g.v = {{{}, "6.40", "0.60", "0.95", "0.00", "0.00", "0.00", "0.00"}};
    // `alCargar` sets which buttons show from the loaded rates: CCAF and Mutual columns are at
    // zero, so both "Asigna" buttons show.
    g.alCargar();
    QVERIFY(g.verAsignaCcaf && !g.verAsignaInp);
    QVERIFY(g.verAsignaMutual && !g.verDesafiliaMutual);
    // The CCAF and Mutual columns stay disabled until they are assigned.
    QVERIFY(!g.habilitado[5] && !g.habilitado[6]);
    TotalesLeyes t = g.totales();
    // The INP total is V1 + V2 + V3 = 6.40 + 0.60 + 0.95 = 7.95.
    QCOMPARE(t.inp, QString("7.95"));
    QCOMPARE(t.ccaf, QString("0.00"));
    QCOMPARE(t.mutual, QString("0.00"));
    QCOMPARE(t.isapre, QString("7.00"));

    // Joining a CCAF moves 0.60 out of the INP column; health stays 7.00.
    g.asignaCcaf();
    QCOMPARE(g.v[2], QString("0.00"));
    QCOMPARE(g.v[5], QString("0.60"));
    QVERIFY(g.habilitado[5] && !g.habilitado[2]);
    QVERIFY(!g.verAsignaCcaf && g.verAsignaInp);
    t = g.totales();
    QCOMPARE(t.inp, QString("7.35"));
    QCOMPARE(t.ccaf, QString("0.60"));
    QCOMPARE(t.isapre, QString("7.00"));

    // Joining a Mutual moves both employer rates.
    g.v[4] = "0.34";
    // `asignaMutual` moves V3 to V6 and V4 to V7, so the Mutual total is 0.95 + 0.34 = 1.29 and
    // INP keeps only 6.40.
    g.asignaMutual();
    QCOMPARE(g.v[3], QString("0.00"));
    QCOMPARE(g.v[4], QString("0.00"));
    QCOMPARE(g.v[6], QString("0.95"));
    QCOMPARE(g.v[7], QString("0.34"));
    QVERIFY(g.habilitado[7] && !g.habilitado[3] && !g.habilitado[4]);
    QVERIFY(!g.verAsignaMutual && g.verDesafiliaMutual);
    t = g.totales();
    QCOMPARE(t.inp, QString("6.40"));
    QCOMPARE(t.mutual, QString("1.29"));

    // And back.
    g.desafiliaMutual();
    // Undoing both moves returns every rate to its INP column: 6.40 + 0.60 + 0.95 + 0.34 = 8.29.
    g.asignaInp();
    QCOMPARE(g.v[2], QString("0.60"));
    QCOMPARE(g.v[3], QString("0.95"));
    QCOMPARE(g.v[4], QString("0.34"));
    QCOMPARE(g.v[5], QString("0.00"));
    QCOMPARE(g.v[6], QString("0.00"));
    QCOMPARE(g.totales().inp, QString("8.29"));
    QVERIFY(g.verAsignaCcaf && g.verAsignaMutual);

    // A text that is not a number stops the totals.
    g.v[1] = "6,4x";
    // The totals throw `ErrorConversion` on a non-number instead of counting it as zero.
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, g.totales());
}

// In these rows the CCAF assign button shows exactly when V5 is zero, and the Mutual disaffiliate
// button exactly when V6 is not zero.
void TestParametros::leyesSocialesAlCargar_data()
{
    QTest::addColumn<QStringList>("tasas");
    QTest::addColumn<bool>("asignaCcaf");
    QTest::addColumn<bool>("desafilia");
    QTest::newRow("sin afiliar") << QStringList{"6.40", "0.60", "0.95", "0.00", "0.00", "0.00", "0.00"} << true << false;
    QTest::newRow("afiliada a CCAF") << QStringList{"6.40", "0.00", "0.95", "0.00", "0.60", "0.00", "0.00"} << false << false;
    QTest::newRow("afiliada a Mutual") << QStringList{"6.40", "0.60", "0.00", "0.00", "0.00", "0.95", "0.00"} << true << true;
    QTest::newRow("afiliada a ambas") << QStringList{"6.40", "0.00", "0.00", "0.00", "0.60", "0.95", "0.10"} << false << true;
}

void TestParametros::leyesSocialesAlCargar()
{
    QFETCH(QStringList, tasas);
    QFETCH(bool, asignaCcaf);
    QFETCH(bool, desafilia);
    GrillaLeyesSociales g;
    // The list is zero-based while the grid counts from 1.
    for (int i = 1; i <= 7; ++i)
        g.v[i] = tasas.at(i - 1);
    g.alCargar();
    QCOMPARE(g.verAsignaCcaf, asignaCcaf);
    QCOMPARE(g.verAsignaInp, !asignaCcaf);
    QCOMPARE(g.verDesafiliaMutual, desafilia);
    QCOMPARE(g.verAsignaMutual, !desafilia);
}

namespace {

// The value of the screen that goes into a column of the row.
QString &valorDeColumna(ValoresParametros &v, const QString &columna)
{
    // "SUELDO1" splits into "SUELDO" and 1, and "UTMH8" into "UTMH" and 8. Names with no trailing
    // digits ("UF", "CAJAN") fail the match and are looked up in `simples`.
    static const QRegularExpression numerada(QStringLiteral("^([A-Z_]+?)(\\d+)$"));
    const auto m = numerada.match(columna);
    if (m.hasMatch()) {
        const QString base = m.captured(1);
        const size_t n = m.captured(2).toUInt();
        if (base == "SUELDO") return v.sueldo[n];
        if (base == "PAGO") return v.pago[n];
        if (base == "V") return v.v[n];
        if (base == "UTMD") return v.utmDesde[n];
        if (base == "UTMH") return v.utmHasta[n];
        if (base == "FAC") return v.factor[n];
        if (base == "REB") return v.rebaja[n];
        if (base == "F") return v.factorMes[n];
        if (base == "UTM") return v.utmMes[n];
        if (base == "UF") return v.ufMes[n];
    }
    // Maps plain column names to pointers to the matching `ValoresParametros` member.
    const QHash<QString, QString ValoresParametros::*> simples{
        {"FAC_MINIMO", &ValoresParametros::facMinimo}, {"POR_TOPE", &ValoresParametros::porTope},
        {"POR_UTILI", &ValoresParametros::porUtili}, {"MONTO_REP", &ValoresParametros::montoRep},
        {"COLACION", &ValoresParametros::colacion}, {"MOVILIZA", &ValoresParametros::movilizacion},
        {"CONTRATO_APVC", &ValoresParametros::contratoApvc}, {"UF", &ValoresParametros::uf},
        {"SUL_MINIMO", &ValoresParametros::sulMinimo}, {"UTM", &ValoresParametros::utm},
        {"FAC_HORAE", &ValoresParametros::facHorae}, {"ASIG_FAMI", &ValoresParametros::asigFami},
        {"IMPO_MAX", &ValoresParametros::impoMax}, {"SALUD", &ValoresParametros::salud},
        {"TOPE_APV_HASTA", &ValoresParametros::topeApvHasta}, {"CAJA", &ValoresParametros::caja},
        {"CAJA_COD_PREVI", &ValoresParametros::cajaCodPrevi}, {"CAJAN", &ValoresParametros::cajaN},
        {"MUTUAL", &ValoresParametros::mutual}, {"MUTUAL_COD_PREVI", &ValoresParametros::mutualCodPrevi},
        {"MUTUALN", &ValoresParametros::mutualN}, {"FAC_REB", &ValoresParametros::facReb},
    };
    // An unknown column aborts the whole run through `qFatal`, rather than testing a field nobody
    // maps.
    if (!simples.contains(columna))
        qFatal("no value for %s", qPrintable(columna));
    return v.*simples.value(columna);
}

} // namespace

// Every value of the screen fits its column whole or is refused by the
// field's caption: the save never cuts it to the column's width (a
// "Colación" of 12,345,678,901 was stored as 1234567890 without a word).
void TestParametros::valorQueNoCabeSeRechaza_data()
{
    QTest::addColumn<QString>("campo");     // the caption the refusal names
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("justo");     // the column's width, stored whole
    QTest::addColumn<QString>("largo");     // one character more
    // Ten characters fill a ten-wide column; the eleventh must be refused.
    const QString diez = "1234567890", once = "12345678901";
    QTest::newRow("Factor Ingreso Mínimo") << "Factor Ingreso Mínimo" << "FAC_MINIMO" << diez << once;
    QTest::newRow("% Gratificación") << "% Gratificación" << "POR_TOPE" << diez << once;
    QTest::newRow("% Utilidad líquida anual") << "% Utilidad líquida anual" << "POR_UTILI" << "1234567.89" << "12345678.91";
    QTest::newRow("Monto Utilidad a Repartir") << "Monto Utilidad a Repartir" << "MONTO_REP" << diez << once;
    // Width is counted on the stored text: "12,345,678,901" loses its commas and leaves eleven
    // digits.
    QTest::newRow("Colación") << "Colación" << "COLACION" << "9999999999" << "12,345,678,901";
    QTest::newRow("Movilización") << "Movilización" << "MOVILIZA" << diez << once;
    QTest::newRow("N° Contrato") << "N° Contrato" << "CONTRATO_APVC" << QString(20, 'A') << QString(21, 'A');
    QTest::newRow("U.F. del día 30") << "U.F. del día 30" << "UF" << "1234567.89" << once;
    QTest::newRow("Sueldo Mínimo Vigente") << "Sueldo Mínimo Vigente" << "SUL_MINIMO" << diez << "12,345,678,901";
    QTest::newRow("U.T.M. del mes") << "U.T.M. del mes" << "UTM" << diez << once;
    // "0.00777777" is exactly ten characters; one more decimal exceeds the column.
    QTest::newRow("Factor Hora Extra") << "Factor Hora Extra" << "FAC_HORAE" << "0.00777777" << "0.007777777";
    QTest::newRow("Sueldo del Tramo 1") << "Sueldo del Tramo 1" << "SUELDO1" << diez << once;
    QTest::newRow("Pago del Tramo 3") << "Pago del Tramo 3" << "PAGO3" << diez << once;
    QTest::newRow("Monto Asignación Familiar") << "Monto Asignación Familiar" << "ASIG_FAMI" << diez << once;
    QTest::newRow("Tope para Imposiciones") << "Tope para Imposiciones" << "IMPO_MAX" << diez << once;
    QTest::newRow("Tope para Impuesto Salud") << "Tope para Impuesto Salud" << "SALUD" << "1234567.00" << "12345678.00";
    QTest::newRow("Tope APV Hasta") << "Tope APV Hasta" << "TOPE_APV_HASTA" << "123456" << "1234567";
    QTest::newRow("Porcentaje Salud para el I.N.P.") << "Porcentaje Salud para el I.N.P." << "V1" << "1234567.00"
                                                     << "12345678.00";
    QTest::newRow("Porcentaje Tasa Adicional (MUTUAL)") << "Porcentaje Tasa Adicional (MUTUAL)" << "V7" << "1234567.00"
                                                        << "12345678.00";
    QTest::newRow("Nombre de la Caja") << "Nombre de la Caja de Compensación" << "CAJA" << QString(30, 'C')
                                       << QString(31, 'C');
    QTest::newRow("Cod. PreviRed de la Caja") << "Cod. PreviRed de la Caja de Compensación" << "CAJA_COD_PREVI" << "01"
                                              << "012";
    QTest::newRow("Nº Asoc.") << "Nº Asoc." << "CAJAN" << "123456-789" << "123456-7890";
    QTest::newRow("Nombre de la Mutual") << "Nombre de la Mutual de Seguridad" << "MUTUAL" << QString(30, 'M')
                                         << QString(31, 'M');
    QTest::newRow("Cód. Emp.") << "Cód. Emp." << "MUTUALN" << diez << once;
    QTest::newRow("U.T.M. Desde del Tramo 1") << "U.T.M. Desde del Tramo 1" << "UTMD1" << "1234567.89" << "12345678.91";
    QTest::newRow("U.T.M. Hasta del Tramo 8") << "U.T.M. Hasta del Tramo 8" << "UTMH8" << diez << once;
    QTest::newRow("Factor del Tramo 3") << "Factor del Tramo 3" << "FAC3" << "0.12345678" << "0.123456789";
    QTest::newRow("Rebaja del Tramo 5") << "Rebaja del Tramo 5" << "REB5" << "123456.789" << "1234567.891";
    QTest::newRow("Factor de Enero") << "Factor de Enero" << "F1" << "1.00000000" << "1.000000000";
    QTest::newRow("U.T.M. de Diciembre") << "U.T.M. de Diciembre" << "UTM12" << diez << once;
    QTest::newRow("U.F. de Junio") << "U.F. de Junio" << "UF6" << "1234567.89" << "12345678.91";
    QTest::newRow("% Gratificación de Zona") << "% Gratificación de Zona" << "FAC_REB" << "1234567" << "12345678";
}

void TestParametros::valorQueNoCabeSeRechaza()
{
    QFETCH(QString, campo);
    QFETCH(QString, columna);
    QFETCH(QString, justo);
    QFETCH(QString, largo);
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    const ListasPreviRed listas = listasDePrueba();
    ValoresParametros v;
    // An active APVC with institution 0 and a contract, so CONTRATO_APVC is written and can be
    // tested like the other columns.
    v.apvc = true;
    v.institucionApv = 0;
    v.contratoApvc = "AB-1";

    // The value of exactly the column's width is stored and read back whole.
    valorDeColumna(v, columna) = justo;
    GuardaParametros(mes, v, listas, QDate(2026, 7, 20));
    QCOMPARE(fixture::columna(mes, columna), justo);

    valorDeColumna(v, columna) = largo;
    // The longer value must throw `ErrorConversion`, whose text quotes the field's caption.
    try {
        GuardaParametros(mes, v, listas, QDate(2026, 7, 20));
        QFAIL("saved a value its column cannot keep");
    } catch (const ErrorConversion &error) {
        QVERIFY2(error.texto.contains("\"" + campo + "\""), qPrintable(error.texto));
    }
    // Nothing was written: the column keeps the value it had.
    QCOMPARE(fixture::columna(mes, columna), justo);
    QCOMPARE(fixture::filasFijos(mes), 1);
}

// The warning of the pay screens: only a table of nothing but zeros, as a
// new company's month holds it, is empty.
void TestParametros::tablaImpuestoVacia_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("vacia");
    QTest::newRow("empresa nueva") << "nueva" << true;
    QTest::newRow("valores por defecto cargados") << "defecto" << false;
    QTest::newRow("un solo factor") << "factor" << false;
    QTest::newRow("un tramo en blanco") << "blanco" << false;
    QTest::newRow("sin fila") << "sinFila" << false;
}

void TestParametros::tablaImpuestoVacia()
{
    QFETCH(QString, caso);
    QFETCH(bool, vacia);
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    ValoresParametros v;
    // Fills the tramos from the built-in default table, so the row holds non-zero values.
    if (caso == "defecto") {
        const auto tramos = TramosImpuestoPorDefecto(e.subcarpeta("instalacion"));
        for (int n = 1; n <= 8; ++n) {
            v.utmDesde[n] = tramos[n].desde;
            v.utmHasta[n] = tramos[n].hasta;
            v.factor[n] = tramos[n].factor;
            v.rebaja[n] = tramos[n].rebaja;
        }
    }
    if (caso == "factor")
        v.factor[2] = "0.04";
    // In the "sinFila" case nothing is saved, and a month with no row does not count as empty.
    if (caso != "sinFila")
        GuardaParametros(mes, v, {}, QDate(2026, 7, 20));
    // A blank UTMH8 is not zero, so the table no longer counts as empty.
    if (caso == "blanco")
        db::Consulta(mes, "update fijos set UTMH8 = ''").ejecuta();
    QCOMPARE(TablaImpuestoVacia(mes), vacia);
    // The overload without a folder checks the working month and, when the table is empty, shows
    // one message that contains the loading instructions.
    QCOMPARE(AvisaTablaImpuestoVacia(), vacia);
    QCOMPARE(e.mensajes().mostrados.size(), vacia ? 1 : 0);
    if (vacia)
        QVERIFY(e.mensajes().ultimo().contains(ComoCargarTablaImpuesto()));
}

// Child mode is checked before any test runs, so the process started by the closed-month test only
// performs the closing and exits with its result.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--hijo"))
        return CierraComoOtroEquipo(app.arguments());
    TestParametros t;
    // Records the source file's location for `QTest`.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "test_parametros.moc"
