/*
 * Tests the masterdata writers that change the month's data: salary readjustments, which rewrite
 * PER_SUELDO in the month's personal table and log one row per run in the company's reajuste
 * table, and rows of retroactive family allowances. init builds a fresh EntornoPrueba and company
 * with five employees before each test, and cleanup destroys it, so every test starts from the
 * same salaries. fotoDelMes snapshots the employees' columns and the log count, so one comparison
 * proves that a refused run wrote nothing. The last test makes each writer run once in an open
 * month and once after CierraMes, where it must throw ErrorMesCerrado.
 */
#include "contratos_prueba.h"
#include "core/mes_abierto.h"
#include "masterdata/cargas_retroactivas.h"
#include "masterdata/feriados.h"
#include "masterdata/hoja_vida.h"
#include "masterdata/lista_personal.h"
#include "masterdata/reajuste.h"
#include "payroll/datos_mes.h"
#include "support/cifras_prueba.h"
#include "support/entorno_prueba.h"

#include <QtTest>

using namespace prueba_contratos;

namespace {

int filasReajuste()
{
    // Counts the runs logged in the company folder; zero means no run was recorded.
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("select count(*) as n from reajuste"));
    q.abre();
    return int(q.entero(QStringLiteral("n")));
}

// Everything of the month a writer below could change: the employees' rows
// and the company's log of readjustments.
QStringList fotoDelMes()
{
    QStringList filas;
    db::Consulta q(CarpetaMes(), QStringLiteral("select PER_NUMRUT, PER_SUELDO, PER_COTIZASALUD, PER_MEMO from personal "
                                                "order by rowid"));
    // Rows come in rowid order so that two snapshots can be compared line by line.
    for (q.abre(); !q.eof(); q.siguiente())
        filas << q.texto("PER_NUMRUT") + '|' + q.texto("PER_SUELDO") + '|' + q.texto("PER_COTIZASALUD") + '|'
                + q.texto("PER_MEMO");
    // The log count is added so the same comparison also catches a run that was logged.
    filas << QString::number(filasReajuste());
    return filas;
}

} // namespace

class TestCargasReajuste : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_entorno = std::make_unique<EntornoPrueba>();
        preparaEmpresa();
        persona("11111111-1", "ANA", "ROJAS", "DIAZ", 250000);
        persona("22222222-2", "LUIS", "SOTO", "PAZ", 333335);
        persona("33333333-3", "EVA", "MORA", "LEIVA", 100004);
        // SUELDO_UF marks a salary kept in UF; the rows below expect readjustments to leave it
        // untouched and uncounted.
        persona("44444444-4", "JUAN", "UF", "FIJO", 500000, {{"SUELDO_UF", 2.5}});
        // A salary of 50,000 lets a fixed decrease of 60,000 go below zero.
        persona("55555555-5", "RAUL", "BAJO", "SUELDO", 50000);
    }
    void cleanup() { m_entorno.reset(); }

    void reajusta_data();
    void reajusta();
    void nuevoSueldoConMedioPeso_data();
    void nuevoSueldoConMedioPeso();
    void disminucionBajoCeroNoCambiaNada();
    void sueldoSobreSuColumnaNoCambiaNada_data();
    void sueldoSobreSuColumnaNoCambiaNada();
    void historicoSumaLasCorridas();
    void cargasPrimerFilaYBorradoDeTodas();
    void escriturasDelMesCerrado_data();
    void escriturasDelMesCerrado();

private:
    std::unique_ptr<EntornoPrueba> m_entorno;
};

void TestCargasReajuste::reajusta_data()
{
    QTest::addColumn<bool>("aumentar");
    QTest::addColumn<bool>("porcentaje");
    QTest::addColumn<long long>("pesos");
    QTest::addColumn<double>("tasa");
    QTest::addColumn<QStringList>("ruts");
    QTest::addColumn<QList<double>>("sueldos");  // of the given RUTs afterwards
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("mensaje");

    // 250,000 + 25,000; 333,335 + 33,333.5 = 366,668.5 -> the even 366,668.
    QTest::newRow("10 % a dos") << true << true << 0LL << 10.0 << QStringList{"11111111-1", "22222222-2"}
                                << QList<double>{275000, 366668} << 2 << 58333.0
                                << QStringLiteral("Se incrementó el sueldo a 2 trabajador(es)\rpor un total de: 58,333");
    // A fixed decrease of 10,000 for three employees gives a total of 30,000; the expected message
    // shows this pesos total without the thousands separator used in the percentage rows.
    QTest::newRow("menos 10000 a tres") << false << false << 10000LL << 0.0
                                        << QStringList{"11111111-1", "22222222-2", "33333333-3"}
                                        << QList<double>{240000, 323335, 90004} << 3 << 30000.0
                                        << QStringLiteral("Se disminuyó el sueldo a 3 trabajador(es)\rpor un total de: 30000");
    // 100,004 x 12.5 % = 12,500.5 -> 112,504.5 -> 112,504 (even).
    QTest::newRow("medio peso") << true << true << 0LL << 12.5 << QStringList{"33333333-3"} << QList<double>{112504}
                                << 1 << 12500.0
                                << QStringLiteral("Se incrementó el sueldo a 1 trabajador(es)\rpor un total de: 12,500");
    // The UF employee comes first and keeps 500,000; only the second employee gains 1,000, so the
    // count is 1 and the total 1,000.
    QTest::newRow("sueldo en UF no se toca") << true << false << 1000LL << 0.0
                                             << QStringList{"44444444-4", "11111111-1"} << QList<double>{500000, 251000}
                                             << 1 << 1000.0
                                             << QStringLiteral("Se incrementó el sueldo a 1 trabajador(es)\rpor un total de: 1000");
}

void TestCargasReajuste::reajusta()
{
    QFETCH(bool, aumentar);
    QFETCH(bool, porcentaje);
    QFETCH(long long, pesos);
    QFETCH(double, tasa);
    QFETCH(QStringList, ruts);
    QFETCH(QList<double>, sueldos);
    QFETCH(int, cantidad);
    QFETCH(double, total);
    QFETCH(QString, mensaje);

    // Fields in order: increase or decrease, by percentage or by pesos, the peso amount, the rate,
    // and the chosen RUTs.
    reajuste::PedidoReajuste p{aumentar, porcentaje, pesos, tasa, ruts};
    const auto r = reajuste::EjecutaReajuste(p, "MARIA", QDate(2004, 4, 20));
    QVERIFY(r.bajoCero.isEmpty());
    QCOMPARE(r.cantidad, cantidad);
    QCOMPARE(r.total, total);
    QCOMPARE(reajuste::MensajeReajuste(p, r), mensaje);
    for (int i = 0; i < ruts.size(); ++i)
        QCOMPARE(columnaPersonal(ruts[i], "PER_SUELDO").toDouble(), sueldos[i]);

    // Every run here must leave exactly one log row holding its date, user, direction, count and
    // total.
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("select * from reajuste"));
    q.abre();
    QVERIFY(!q.eof());
    QCOMPARE(q.fecha("fecha"), QDate(2004, 4, 20));
    QCOMPARE(q.texto("usuario").trimmed(), QStringLiteral("MARIA"));
    QCOMPARE(q.texto("tipo").trimmed(), aumentar ? QStringLiteral("Incrementó") : QStringLiteral("Disminuyó"));
    QCOMPARE(q.entero("cant_trab"), cantidad);
    QCOMPARE(q.numero("tot_reajuste"), total);
    q.siguiente();
    QVERIFY(q.eof());
}

// A change by percentage that leaves exactly half a peso, rounded to the
// even peso where the binary arithmetic lands on the other side.
void TestCargasReajuste::nuevoSueldoConMedioPeso_data()
{
    QTest::addColumn<bool>("aumentar");
    QTest::addColumn<double>("tasa");
    QTest::addColumn<double>("sueldo");
    QTest::addColumn<double>("nuevo");
    // 5,645,000 - 2,150,180.5 = 3,494,819.5 -> 3,494,820 (binary a hair below).
    QTest::newRow("menos 38.09 %") << false << 38.09 << 5645000.0 << 3494820.0;
    // 2,642,500 - 2,513,017.5 = 129,482.5 -> 129,482 (binary a hair above).
    QTest::newRow("menos 95.1 %") << false << 95.1 << 2642500.0 << 129482.0;
}

void TestCargasReajuste::nuevoSueldoConMedioPeso()
{
    QFETCH(bool, aumentar);
    QFETCH(double, tasa);
    QFETCH(double, sueldo);
    QFETCH(double, nuevo);
    // NuevoSueldo only computes the salary; the peso amount and the RUT list are left zero and
    // empty because this is a percentage change.
    QCOMPARE(reajuste::NuevoSueldo(sueldo, {aumentar, true, 0, tasa, {}}), nuevo);
}

void TestCargasReajuste::disminucionBajoCeroNoCambiaNada()
{
    // 50,000 - 60,000 would be negative: neither the other employee nor the log changes.
    reajuste::PedidoReajuste p{false, false, 60000, 0, {"11111111-1", "55555555-5"}};
    const auto r = reajuste::EjecutaReajuste(p, "MARIA");
    // A single employee below zero refuses the whole run: the other employee keeps 250,000, the
    // count stays 0 and nothing is logged.
    QCOMPARE(r.bajoCero, QStringList{"RAUL BAJO SUELDO"});
    QCOMPARE(r.cantidad, 0);
    QCOMPARE(columnaPersonal("11111111-1", "PER_SUELDO").toDouble(), 250000.0);
    QCOMPARE(columnaPersonal("55555555-5", "PER_SUELDO").toDouble(), 50000.0);
    QCOMPARE(filasReajuste(), 0);

    // Only UF salaries chosen: nothing changes and nothing is logged.
    const auto uf = reajuste::EjecutaReajuste({true, false, 1000, 0, {"44444444-4"}}, "MARIA");
    QCOMPARE(uf.cantidad, 0);
    QCOMPARE(filasReajuste(), 0);
}

// A salary never grows past what `PER_SUELDO` keeps (9,999,999,999): the
// whole run is refused naming the employees, and nothing is written. A rate
// so large that the new salary passes any amount of the program is refused
// the same way, never rounded through an overflowing conversion.
void TestCargasReajuste::sueldoSobreSuColumnaNoCambiaNada_data()
{
    QTest::addColumn<bool>("porcentaje");
    QTest::addColumn<long long>("pesos");
    QTest::addColumn<double>("tasa");
    QTest::addColumn<QStringList>("sobreMaximo");
    QTest::addColumn<double>("sueldoAna");   // ANA's salary afterwards
    const QStringList ana{"ANA ROJAS DIAZ"};
    // 250,000 + 9,999,749,999 is the column's largest salary exactly.
    QTest::newRow("pesos hasta el máximo") << false << 9999749999LL << 0.0 << QStringList() << 9999999999.0;
    QTest::newRow("pesos un peso más") << false << 9999750000LL << 0.0 << ana << 250000.0;
    QTest::newRow("pesos de 10 cifras") << false << 9999999999LL << 0.0 << ana << 250000.0;
    // 250,000 x 40,000 = 10,000,000,000: eleven digits.
    QTest::newRow("porcentaje a 11 cifras") << true << 0LL << 3999900.0 << ana << 250000.0;
    QTest::newRow("porcentaje de 15 cifras") << true << 0LL << 999999999999999.0 << ana << 250000.0;
}

void TestCargasReajuste::sueldoSobreSuColumnaNoCambiaNada()
{
    QFETCH(bool, porcentaje);
    QFETCH(long long, pesos);
    QFETCH(double, tasa);
    QFETCH(QStringList, sobreMaximo);
    QFETCH(double, sueldoAna);
    // The cap reported by SueldoMaximo must equal the largest value the column keeps.
    QCOMPARE(reajuste::SueldoMaximo(), 9999999999.0);
    const QStringList antes = fotoDelMes();
    const auto r = reajuste::EjecutaReajuste({true, porcentaje, pesos, tasa, {"11111111-1"}}, "MARIA");
    QCOMPARE(r.sobreMaximo, sobreMaximo);
    QVERIFY(r.bajoCero.isEmpty());
    QCOMPARE(columnaPersonal("11111111-1", "PER_SUELDO").toDouble(), sueldoAna);
    // When accepted, the single employee changes and one row is logged; otherwise the snapshot
    // taken before the run must be unchanged.
    if (sobreMaximo.isEmpty()) {
        QCOMPARE(r.cantidad, 1);
        QCOMPARE(filasReajuste(), 1);
    } else {
        QCOMPARE(r.cantidad, 0);
        QCOMPARE(fotoDelMes(), antes);
    }
}

void TestCargasReajuste::historicoSumaLasCorridas()
{
    estado::Empresa.NombreEmpresa = "EMPRESA 001";
    // +1,500 to two employees gives a total of 3,000, dated one day after the next run.
    reajuste::EjecutaReajuste({true, false, 1500, 0, {"11111111-1", "22222222-2"}}, "MARIA", QDate(2004, 4, 2));
    // 100,004 x 10 % = 10,000.4, logged as a decrease of 10,000.
    reajuste::EjecutaReajuste({false, true, 0, 10, {"33333333-3"}}, "PEDRO", QDate(2004, 4, 1));
    const auto doc = reajuste::InformeHistoricoReajustes();
    // Both helpers must report nothing about the report's figures.
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(doc.cantidadPaginas(), 1);
    const QStringList t = doc.textos(1);
    QVERIFY(t.contains("Histórico de Reajustes"));
    // The date printed after the label is today's, not the date of either run.
    QCOMPARE(t.at(t.indexOf("Fecha: ") + 1), QDate::currentDate().toString("dd/MM/yyyy"));
    // Ordered by date: PEDRO's decrease of 10,000 (100,004 x 10 % = 10,000.4) first.
    QVERIFY(t.indexOf("PEDRO") < t.indexOf("MARIA"));
    QVERIFY(t.contains("10,000"));
    QVERIFY(t.contains("3,000"));
    QVERIFY(t.contains("Total Movimientos"));
    // 10,000 + 3,000 = 13,000: the total adds decreases and increases alike.
    QVERIFY(t.contains("13,000"));
}

void TestCargasReajuste::cargasPrimerFilaYBorradoDeTodas()
{
    // With true the row is appended, so the first employee ends up with two rows, the 8,000 row
    // first.
    cargas::GuardaCarga({"11111111-1", 2, 8000}, true);
    cargas::GuardaCarga({"11111111-1", 3, 9000}, true);
    cargas::GuardaCarga({"22222222-2", 1, 4000}, true);

    // The pay calculation reads the first row of the employee.
    const nomina::DatosMes d = nomina::CargaDatosMes(
        {estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()}, estado::Periodo, false);
    const nomina::Empleado *e = d.Busca("11111111-1");
    QVERIFY(e && e->TieneCargasRetroactivas);
    QCOMPARE(e->CAR_CANTID, 2);
    QCOMPARE(e->CAR_VALOR, 8000.0);

    // A change edits the first row only.
    cargas::GuardaCarga({"11111111-1", 4, 12000}, false);
    QCOMPARE(cargas::PrimeraCarga("11111111-1")->valor, 12000LL);
    db::Consulta n(CarpetaMes(), "select count(*) as n from cargasre where per_numrut = '11111111-1' and car_valor = 9000");
    n.abre();
    QCOMPARE(n.entero("n"), 1LL);

    // A change for an employee without a row appends one.
    cargas::GuardaCarga({"33333333-3", 1, 3000}, false);
    QCOMPARE(cargas::PrimeraCarga("33333333-3")->cantidad, 1);

    // All rows of the first employee go, and the other employee's row stays.
    cargas::EliminaCargas("11111111-1");
    QVERIFY(!cargas::TieneCargas("11111111-1"));
    QVERIFY(cargas::TieneCargas("22222222-2"));
}

QTEST_GUILESS_MAIN(TestCargasReajuste)
#include "test_cargas_reajuste.moc"

void TestCargasReajuste::escriturasDelMesCerrado_data()
{
    QTest::addColumn<QString>("escritura");
    QTest::addColumn<bool>("cerrado");
    // Each of the five writers runs once with the month open and once with it closed.
    for (const char *e : {"reajuste", "reasignar 7%", "fila en blanco", "hoja de vida", "nota de feriado"})
        for (const bool cerrado : {false, true})
            QTest::addRow("%s, %s", e, cerrado ? "mes cerrado" : "mes abierto") << QString(e) << cerrado;
}

// The bulk changes and memo notes of the employee screens are saves into the
// month like any other: each writes while the month is open and, once it is
// closed, refuses with the closed-month error and writes nothing at all.
void TestCargasReajuste::escriturasDelMesCerrado()
{
    QFETCH(QString, escritura);
    QFETCH(bool, cerrado);
    // A row with empty fields gives BorraFilaEnBlanco something to delete.
    persona("", "", "", "", 0);
    // Setting every PER_COTIZASALUD to 6 lets ReasignaSalud7 make a change the snapshot can see.
    db::Consulta(CarpetaMes(), "update personal set PER_COTIZASALUD = 6").ejecuta();
    if (cerrado)
        CierraMes(2004, 4);
    const QStringList antes = fotoDelMes();
    // The writer is picked by the data row's name, so the same body serves both the open and the
    // closed case.
    const auto escribe = [&] {
        if (escritura == "reajuste")
            reajuste::EjecutaReajuste({true, false, 1000, 0, {"11111111-1"}}, "MARIA", QDate(2004, 4, 20));
        else if (escritura == "reasignar 7%")
            personal::ReasignaSalud7(CarpetaMes());
        else if (escritura == "fila en blanco")
            QVERIFY(personal::BorraFilaEnBlanco(CarpetaMes()));
        else if (escritura == "hoja de vida")
            QVERIFY(personal::GrabaHojaVida(CarpetaMes(), "22222222-2", "Ascendido a jefe"));
        else
            feriados::AnotaFeriados({"33333333-3"}, QDate(2004, 4, 5), QDate(2004, 4, 19));
    };
    if (!cerrado) {
        escribe();
        // In an open month each writer must change at least the employees' columns or the log
        // count.
        QVERIFY(fotoDelMes() != antes);
        return;
    }
    // In a closed month the writer must throw the closed-month error, and neither the employees'
    // rows nor the log may change.
    QVERIFY_THROWS_EXCEPTION(ErrorMesCerrado, escribe());
    QCOMPARE(fotoDelMes(), antes);
}
