/*
 * Checks IngresaUFUTMEmpresas, which takes a year text, a month, the UF, the minimum wage and the
 * UTM and writes them into the fijos table of every company's month. The slots cover the year and
 * month checks, a company with a row, one with an empty table, and a closed month whose question
 * the recorded answer decides. They also cover a company lacking the month's folder and a closing
 * committed elsewhere. The outcome is read from the ResultadoUFUTM lists escritas, omitidas and
 * fallidas, from the messages EntornoPrueba records, and from the fixture's column reads. The last
 * slot feeds the values read back from a closed month into nomina::CalculaPago.
 */
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mes_abierto.h"
#include "masterdata/uf_utm_empresas.h"
#include "payroll/datos_mes.h"
#include "payroll/mes_prueba.h"
#include "platform/db/consulta.h"
#include "support/entorno_prueba.h"
#include "fixture_parametros.h"

#include <QtTest>

// Every slot starts from its own EntornoPrueba, and closings are done through estado::CodEmpresa,
// which each slot clears afterwards.
class TestParametrosUFUTM : public QObject {
    Q_OBJECT
private slots:
    void pideMesYAnoDeCuatroDigitos_data();
    void pideMesYAnoDeCuatroDigitos();
    void tresEmpresasUnaCerrada_data();
    void tresEmpresasUnaCerrada();
    void sinCarpetaDelMesSeInforma();
    void cerradaMientrasTantoNoSeEscribe();
    void cerradaAceptadaPagaConElNuevoMinimo_data();
    void cerradaAceptadaPagaConElNuevoMinimo();
};

void TestParametrosUFUTM::pideMesYAnoDeCuatroDigitos_data()
{
    QTest::addColumn<QString>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("mensaje");
    // The year is valid and the month is 0, so the month check alone rejects this row.
    QTest::newRow("sin mes") << "2026" << 0 << "Debe seleccionar el mes";
    QTest::newRow("año corto") << "26" << 3 << "Debe ingresar el año con cuatro dígitos";
    QTest::newRow("año con letras") << "20x6" << 3 << "Debe ingresar el año con cuatro dígitos";
}

void TestParametrosUFUTM::pideMesYAnoDeCuatroDigitos()
{
    QFETCH(QString, ano);
    QFETCH(int, mes);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    const QString carpeta = fixture::creaEmpresa("001", 2026, 3);
    // The call returns false after one message, and filasFijos confirms nothing was written.
    QVERIFY(!IngresaUFUTMEmpresas(ano, mes, 17000, 135000, 32000));
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().ultimo(), mensaje);
    QCOMPARE(fixture::filasFijos(carpeta), 0);
}

void TestParametrosUFUTM::tresEmpresasUnaCerrada_data()
{
    QTest::addColumn<bool>("modificaCerrada");
    QTest::newRow("la cerrada se deja") << false;
    QTest::newRow("la cerrada se modifica") << true;
}

void TestParametrosUFUTM::tresEmpresasUnaCerrada()
{
    QFETCH(bool, modificaCerrada);
    EntornoPrueba e;
    const QString c1 = fixture::creaEmpresa("001", 2007, 3, "11111111-1");
    const QString c2 = fixture::creaEmpresa("002", 2007, 3, "22222222-2");
    const QString c3 = fixture::creaEmpresa("003", 2007, 3, "33333333-3");
    // 001 already has a row; 002 an empty table; 003's month is closed.
    db::Consulta(c1, "insert into fijos (RUT_EMPR, UF, UF2, V1) values ('11111111-1', '1', '16000', '6.40')").ejecuta();
    db::Consulta(c3, "insert into fijos (RUT_EMPR, UF, UF3) values ('33333333-3', '1', '17000')").ejecuta();
    // CierraMes acts on the company in estado::CodEmpresa. Clearing it afterwards makes the entry
    // below run with no current company.
    estado::CodEmpresa = "003";
    CierraMes(2007, 3);
    estado::CodEmpresa.clear();

    // The answer is queued before the call and is taken by the question about 003's closed month.
    e.mensajes().responde(modificaCerrada ? IdYes : IdNo);
    ResultadoUFUTM r;
    QVERIFY(IngresaUFUTMEmpresas("2007", 3, 18400.5, 135000, 33000, &r));
    QCOMPARE(e.mensajes().mostrados.first().tipo, TipoMensaje::Pregunta);
    QVERIFY(e.mensajes().mostrados.first().texto.contains("003"));
    QCOMPARE(e.mensajes().ultimo(), QString("Los datos han sido registrados"));
    QVERIFY(r.fallidas.isEmpty());

    // For March, the values land in the general columns and in UF3 and UTM3. SUELM3 stays empty
    // for open companies.
    for (const QString &c : {c1, c2}) {
        QCOMPARE(fixture::filasFijos(c), 1);
        QCOMPARE(fixture::columna(c, "UF"), QString("18400.5"));
        QCOMPARE(fixture::columna(c, "SUL_MINIMO"), QString("135000"));
        QCOMPARE(fixture::columna(c, "UTM"), QString("33000"));
        QCOMPARE(fixture::columna(c, "UF3"), QString("18400.5"));
        QCOMPARE(fixture::columna(c, "UTM3"), QString("33000"));
        QCOMPARE(fixture::columna(c, "SUELM3"), QString());
    }
    // The existing row keeps its other columns; the new one names its company.
    QCOMPARE(fixture::columna(c1, "UF2"), QString("16000"));
    QCOMPARE(fixture::columna(c1, "V1"), QString("6.40"));
    QCOMPARE(fixture::columna(c2, "RUT_EMPR"), QString("22222222-2"));
    QCOMPARE(fixture::columna(c2, "ANO"), QString("2007"));

    QCOMPARE(fixture::columna(c3, "UF3"), modificaCerrada ? QString("18400.5") : QString("17000"));
    // Only the accepted closed company gets SUELM3, the month's minimum wage column.
    QCOMPARE(fixture::columna(c3, "SUELM3"), modificaCerrada ? QString("135000") : QString());
    QCOMPARE(r.escritas, modificaCerrada ? QStringList({"001", "002", "003"}) : QStringList({"001", "002"}));
    QCOMPARE(r.omitidas, modificaCerrada ? QStringList() : QStringList({"003"}));
}

void TestParametrosUFUTM::sinCarpetaDelMesSeInforma()
{
    EntornoPrueba e;
    const QString c1 = fixture::creaEmpresa("001", 2007, 3);
    // Company 002 is created in April, so it has no March folder.
    fixture::creaEmpresa("002", 2007, 4);   // has no March folder
    ResultadoUFUTM r;
    QVERIFY(IngresaUFUTMEmpresas("2007", 3, 1, 1, 1, &r));
    QCOMPARE(r.escritas, QStringList({"001"}));
    QCOMPARE(r.fallidas.size(), 1);
    QVERIFY(r.fallidas.first().startsWith("002"));
    QCOMPARE(fixture::columna(c1, "UF"), QString("1"));
    // Two messages are shown: the error naming 002 first, then the confirmation for 001.
    QCOMPARE(e.mensajes().mostrados.size(), 2);
    QCOMPARE(e.mensajes().mostrados.at(0).tipo, TipoMensaje::Error);
    QVERIFY(e.mensajes().mostrados.at(0).texto.contains("002"));

    // Nothing written at all: no confirmation.
    db::cierraConexiones();
    QDir(c1).removeRecursively();
    e.mensajes().mostrados.clear();
    // With no company's March left, nothing is written, the call returns false, and the single
    // message is not the confirmation.
    QVERIFY(!IngresaUFUTMEmpresas("2007", 3, 1, 1, 1, &r));
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().ultimo().contains("Los datos han sido registrados"), false);
}

// Another workstation's closing of 002's March has committed (its mark is in
// the month) but not yet written Empresa.cfg: no question names 002, and its
// write, which looks again under the month's lock, is refused and listed.
void TestParametrosUFUTM::cerradaMientrasTantoNoSeEscribe()
{
    EntornoPrueba e;
    const QString c1 = fixture::creaEmpresa("001", 2007, 3, "11111111-1");
    const QString c2 = fixture::creaEmpresa("002", 2007, 3, "22222222-2");
    CreaTablasMarcaMes(c2);
    {
        // The closing mark is committed inside a transaction on 002's month, and Empresa.cfg is
        // left as it was.
        db::Transaccion t(c2);
        db::Consulta q(c2);
        AnotaMarcaCierre(q, QStringLiteral("main"), RPeriodo::de(2007, 3));
        t.confirma();
    }
    ResultadoUFUTM r;
    QVERIFY(IngresaUFUTMEmpresas("2007", 3, 18400.5, 135000, 33000, &r));
    QCOMPARE(r.escritas, QStringList{"001"});
    QCOMPARE(r.fallidas, QStringList{"002: El mes de marzo de 2007 de la empresa 002 fue cerrado en otra ventana del programa, en este equipo o en otro: no se "
                                     "grabó ningún cambio."});
    QCOMPARE(fixture::columna(c1, "UF3"), QString("18400.5"));
    // 002's fijos stays empty because its write is refused.
    QCOMPARE(fixture::filasFijos(c2), 0);
    QCOMPARE(e.mensajes().mostrados.first().tipo, TipoMensaje::Error);
}

void TestParametrosUFUTM::cerradaAceptadaPagaConElNuevoMinimo_data()
{
    QTest::addColumn<double>("sueldo");
    QTest::addColumn<double>("horasExtras");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<double>("monto");
    // 539,000 x 4.75 / 12 = 213,354.17 (529,000 gave 209,395.83).
    QTest::newRow("tope de la gratificación") << 1000000.0 << 0.0 << int(nomina::TipoLinea::Gratificacion) << 213354.0;
    // The hour of a salary below the minimum is worth the minimum's:
    // 539,000 / 30 x 28 / 180 x 1.5 = 4,192.22 (529,000 gave 4,114.44).
    QTest::newRow("base de las horas extras") << 300000.0 << 1.0 << int(nomina::TipoLinea::HorasExtras50) << 4192.0;
}

// November closed with a minimum wage of 529,000; the clerk enters 539,000
// for every company and agrees to change the closed month: November's pay,
// computed again from what the closed month reads, uses 539,000.
void TestParametrosUFUTM::cerradaAceptadaPagaConElNuevoMinimo()
{
    QFETCH(double, sueldo);
    QFETCH(double, horasExtras);
    QFETCH(int, tipo);
    QFETCH(double, monto);
    EntornoPrueba e;
    const QString carpeta = fixture::creaEmpresa("001", 2026, 11, "11111111-1");
    // Both the general columns and November's UF11, UTM11 and SUELM11 start at the old values.
    db::Consulta(carpeta, "insert into fijos (RUT_EMPR, UF, UTM, SUL_MINIMO, FAC_MINIMO, UF11, UTM11, SUELM11) values "
                          "('11111111-1', '39000', '69000', '529000', '4.75', '39000', '69000', '529000')")
        .ejecuta();
    // The rest of a month's row, which the pay's loading requires; the pay
    // below takes the brackets and caps of the test month.
    QStringList resto = {"SUELDO1", "SUELDO2", "SUELDO3", "PAGO1", "PAGO2", "PAGO3", "IMPO_MAX", "SALUD"};
    for (int n = 1; n <= 8; ++n)
        resto << QString("UTMD%1").arg(n) << QString("UTMH%1").arg(n) << QString("FAC%1").arg(n) << QString("REB%1").arg(n);
    // The join builds "update fijos set SUELDO1 = '0', SUELDO2 = '0', … REB8 = '0'", one
    // assignment per name in resto.
    db::Consulta(carpeta, "update fijos set " + resto.join(" = '0', ") + " = '0'").ejecuta();
    estado::CodEmpresa = "001";
    CierraMes(2026, 11);
    estado::CodEmpresa.clear();

    e.mensajes().responde(IdYes);
    QVERIFY(IngresaUFUTMEmpresas("2026", 11, 39500, 539000, 69500));
    QCOMPARE(e.mensajes().ultimo(), QString("Los datos han sido registrados"));

    const RPeriodo noviembre = RPeriodo::de(2026, 11);
    // Reading the closed November must already give 539,000, 39,500 and 69,500.
    const nomina::ParametrosMes leidos = nomina::CargaParametrosMes(carpeta, carpetaEmpresaDe("001"), noviembre);
    QVERIFY(leidos.MesCerrado);
    QCOMPARE(leidos.SueldoMinimo, 539000);
    QCOMPARE(leidos.ValorUF, 39500.0);
    QCOMPARE(leidos.ValorUTM, 69500.0);

    nomina::DatosMes d = prueba::mesBase();
    d.Periodo = noviembre;
    d.Parametros.SueldoMinimo = leidos.SueldoMinimo;
    d.Parametros.FactorMinimo = leidos.FactorMinimo;
    d.Parametros.ValorUF = leidos.ValorUF;
    d.Parametros.ValorUTM = leidos.ValorUTM;
    d.Parametros.TieneTope = "S";
    nomina::Empleado &w = d.Empleados[0];
    w.PER_SUELDO = sueldo;
    w.PER_GRATIF = 25;
    w.PER_TOPLEG = "S";
    if (horasExtras > 0)
        w.HorasExtras = {{horasExtras, 0}};
    const nomina::PagoEmpleado pago = nomina::CalculaPago(d, w, QDate(2026, 11, 30));
    QStringList hallados;
    // Exactly one line of the given type is expected. Comparing with two decimals means the line
    // must hold whole pesos: 213,354.17 becomes 213354.00.
    for (const nomina::LineaPago &l : pago.Imponibles.Lineas)
        if (int(l.Tipo) == tipo)
            hallados << QString::number(l.Monto, 'f', 2);
    QCOMPARE(hallados, QStringList{QString::number(monto, 'f', 2)});
}

// These slots show nothing on screen, so a GUI-less application runs them.
QTEST_GUILESS_MAIN(TestParametrosUFUTM)
#include "test_parametros_ufutm.moc"
