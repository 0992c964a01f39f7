/*
 * Qt test cases that check the holiday voucher, holiday note and insured and APV employee list
 * code. init builds a fresh test environment and company before every slot, and cleanup drops it
 * afterwards. Each slot seeds employees with persona and calls the masterdata function under test.
 * It then checks the texts on the generated pages, the progress values sent to a callback, or the
 * values written back to the personnel table. filasYTotalesApv first writes APV institutions to an
 * ini file and a UF value to the fijos table.
 */
#include "contratos_prueba.h"
#include "core/schema.h"
#include "masterdata/feriados.h"
#include "masterdata/listas_seguro_apv.h"
#include "platform/ini/archivo_ini.h"
#include "support/cifras_prueba.h"
#include "support/entorno_prueba.h"

#include <QtTest>

using namespace prueba_contratos;

namespace {

// Expected holiday note for 5 to 16 April 2004. notaEnMemo compares NotaFeriado's result with it
// and also expects it appended to PER_MEMO.
const QString Nota = QStringLiteral("\rMes de ABRIL\r        Período de vacaciones: del 05/04/2004 al 16/04/2004\r");

// Creates the month's fijos table and inserts one row for the fixture company holding the given UF
// and collective APV code. filasYTotalesApv expects UFDelMes to return this UF.
void fijosConUf(const QString &uf, const QString &colectivo)
{
    CreaTablaFijos(CarpetaMes());
    db::Consulta q(CarpetaMes(), "insert into fijos (RUT_EMPR, UF, COD_APVC) values (:r, :u, :c)");
    q.param("r", fixture::RutEmpresa).param("u", uf).param("c", colectivo).ejecuta();
}

} // namespace

class TestFeriadosListas : public QObject {
    Q_OBJECT
private slots:
    // Runs before every slot, so no test sees another's data. preparaEmpresa needs the environment
    // created first.
    void init()
    {
        m_entorno = std::make_unique<EntornoPrueba>();
        preparaEmpresa();
    }
    // Resetting the pointer tears the environment down after each slot.
    void cleanup() { m_entorno.reset(); }

    void comprobantes();
    void notaEnMemo();
    void empleadosConSeguro();
    void filasYTotalesApv();

private:
    std::unique_ptr<EntornoPrueba> m_entorno;
};

void TestFeriadosListas::comprobantes()
{
    persona("11111111-1", "Ana", "Rojas", "Diaz");
    persona("22222222-2", "Luis", "Soto", "Paz");
    // Period covers 2004, with holidays from 5 to 16 April marked partial. Of the five day counts,
    // the test looks for 10, 3 and 5 on each page.
    feriados::DatosFeriado d;
    d.del = QDate(2004, 1, 1);
    d.al = QDate(2004, 12, 31);
    d.desde = QDate(2004, 4, 5);
    d.hasta = QDate(2004, 4, 16);
    d.parcial = true;
    d.dias = {10, 2, 3, 0, 5};
    // In the order chosen; a RUT no longer in the month gets no voucher.
    const auto empleados = feriados::EmpleadosFeriado({"22222222-2", "99999999-9", "11111111-1"});
    QCOMPARE(empleados.size(), 2);
    const auto doc = feriados::ComprobantesFeriado(empleados, d);
    // Both figure checks must come back empty for the document to pass.
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    // One page per employee found, in the order requested: page 1 is Luis, page 2 is Ana.
    QCOMPARE(doc.cantidadPaginas(), 2);
    const QStringList nombres{"Luis Soto Paz", "Ana Rojas Diaz"};
    for (int p = 1; p <= 2; ++p) {
        QCOMPARE(doc.paginas[p - 1].tamano, QSizeF(215.9, 139.7));
        const QStringList t = doc.textos(p);
        QVERIFY(t.contains("COMPROBANTE  DE  FERIADO"));
        QVERIFY(t.contains(nombres[p - 1]));
        // nombres[2 - p] is the other employee, so each page must carry only its own name.
        QVERIFY(!t.contains(nombres[2 - p]));
        for (const char *texto : {"01/01/2004", "31/12/2004", "05/04/2004", "16/04/2004", "PARCIAL", "10", "3", "5"})
            QVERIFY2(t.contains(QString::fromUtf8(texto)), texto);
        QVERIFY(!t.contains("TOTAL"));
    }
    // With parcial cleared, the voucher prints TOTAL instead.
    d.parcial = false;
    QVERIFY(feriados::ComprobantesFeriado(empleados, d).textos(1).contains("TOTAL"));
}

void TestFeriadosListas::notaEnMemo()
{
    // Ana starts with a memo, so the note must be appended after "Antes" rather than replace it.
    persona("11111111-1", "Ana", "Rojas", "Diaz", 300000, {{"PER_MEMO", "Antes"}});
    persona("22222222-2", "Luis", "Soto", "Paz");
    QCOMPARE(feriados::NotaFeriado(QDate(2004, 4, 5), QDate(2004, 4, 16)), Nota);
    // Ana is listed twice and one RUT is unknown. The expected memos show the note added only once
    // to Ana and nothing failing for the unknown RUT.
    feriados::AnotaFeriados({"11111111-1", "22222222-2", "11111111-1", "99999999-9"}, QDate(2004, 4, 5),
                            QDate(2004, 4, 16));
    QCOMPARE(columnaPersonal("11111111-1", "PER_MEMO").toString(), "Antes" + Nota);
    QCOMPARE(columnaPersonal("22222222-2", "PER_MEMO").toString(), Nota);
}

void TestFeriadosListas::empleadosConSeguro()
{
    QList<int> avance;
    const auto anota = [&](int p) { avance << p; };
    // With no insured employees, the report comes back empty and no progress is reported.
    QVERIFY(!listas::InformeEmpleadosSeguro(anota));
    QVERIFY(avance.isEmpty());   // nobody insured: no wait window
    // Only AFP 01 exists. Ana and Eva show CAPITAL (count 2), and Luis's 07 has no match, giving
    // "No tiene AFP".
    db::Consulta a(estado::CarpetaDatos, "insert into afp (AFP_CODIGO, AFP_NOMBRE) values ('01', 'CAPITAL')");
    a.ejecuta();
    persona("11111111-1", "Ana", "Rojas", "Diaz", 1, {{"TIENE_SEGURO", "S"}, {"CONTRATO_FIJO", "N"}, {"AFP_CODIGO", "01"}});
    persona("22222222-2", "Luis", "Soto", "Paz", 1, {{"TIENE_SEGURO", "S"}, {"CONTRATO_FIJO", "S"}, {"AFP_CODIGO", "07"}});
    persona("33333333-3", "Eva", "Mora", "Leiva", 1, {{"TIENE_SEGURO", "S"}, {"CONTRATO_FIJO", "S"}, {"AFP_CODIGO", "01"}});
    // Juan is uninsured, so he is left out and the total is 3.
    persona("44444444-4", "Juan", "Sin", "Seguro", 1, {{"TIENE_SEGURO", "N"}, {"CONTRATO_FIJO", "N"}});
    const auto doc = listas::InformeEmpleadosSeguro(anota);
    QVERIFY(doc);
    // Before each of the three rows: rows printed x 100 / 3, whole part.
    QCOMPARE(avance, QList<int>({0, 33, 66}));
    const QStringList t = doc->textos(1);
    const auto i = [&](const char *texto) { return t.indexOf(QString::fromUtf8(texto)); };
    // Open-ended contracts ("N") sort before fixed-term ones ("S").
    QVERIFY(i("TRABAJADORES CON CONTRATO INDEFINIDO") >= 0);
    QVERIFY(i("TRABAJADORES CON CONTRATO INDEFINIDO") < i("Ana Rojas Diaz"));
    QVERIFY(i("Ana Rojas Diaz") < i("TRABAJADORES CON CONTRATO A PLAZO DEFINIDO"));
    QVERIFY(i("TRABAJADORES CON CONTRATO A PLAZO DEFINIDO") < i("Eva Mora Leiva"));
    QCOMPARE(t.count("CAPITAL"), 2);
    QVERIFY(t.contains("No tiene AFP"));
    QVERIFY(!t.contains("Juan Sin Seguro"));
    QCOMPARE(t.at(i("Total Trabajadores:") + 1), QStringLiteral("3"));
}

void TestFeriadosListas::filasYTotalesApv()
{
    // Each key is code plus name. The rows later show only the name, such as "CUPRUM APV" for 001.
    ini::ArchivoIni(estado::CarpetaDatos + "PreviRed.cfg").modifica([](ini::ContenidoIni &c) {
        c.fija("APV", "001 CUPRUM APV", "001");
        c.fija("APV", "002 HABITAT APV", "002");
        c.fija("APV", "005 SECURITY", "005");
    });
    fijosConUf("17000", "005");
    // A peso APV and a UF second APV; only a second APV; the collective share;
    // an unknown institution with pesos and UF; nobody.
    persona("11111111-1", "Ana", "Rojas", "Diaz", 1,
            {{"COD_APV", "001"}, {"MONTO_APV", 50000}, {"COD_APV2", "002"}, {"UF_APV2", 1.5}});
    persona("22222222-2", "Luis", "Soto", "Paz", 1, {{"COD_APV2", "002"}, {"MONTO_APV2", 20000}});
    persona("33333333-3", "Eva", "Mora", "Leiva", 1, {{"INST_APVC", "005"}, {"COT_TRAB_APVC", 10000}});
    persona("44444444-4", "Juan", "Uf", "Pesos", 1, {{"COD_APV", "009"}, {"MONTO_APV", 5000}, {"UF_APV", 0.5}});
    persona("55555555-5", "Raul", "Sin", "Apv", 1);

    const auto filas = listas::FilasApv();
    QStringList vistas;
    for (const auto &f : filas)
        vistas << f.rut + '|' + f.institucion + '|' + QString::number(f.pesos) + '|' + QString::number(f.uf);
    QCOMPARE(vistas, QStringList({"11111111-1|CUPRUM APV|50000|0", "11111111-1|HABITAT APV|0|1.5",
                                  "22222222-2|HABITAT APV|20000|0", "33333333-3|SECURITY|10000|0",
                                  "44444444-4||5000|0.5"}));
    // The row name puts the surnames before the given name.
    QCOMPARE(filas.first().nombre, QStringLiteral("Rojas Diaz Ana"));

    // 85,000 pesos; 1.5 UF (the row with pesos counts there only); the grand
    // total adds every row's UF at 17,000: 85,000 + 2 x 17,000 = 119,000.
    const auto t = listas::SumaApv(filas, listas::UFDelMes());
    QCOMPARE(t.pesos, 85000.0);
    QCOMPARE(t.uf, 1.5);
    QCOMPARE(t.total, 119000.0);
    // 7.58 and 4.92 UF at 37,566.84 are 469,585.50 pesos exactly; summed in
    // binary they were 469,585.49999999994 and printed a peso short.
    listas::FilaApv a, b;
    a.uf = 7.58;
    b.uf = 4.92;
    // Compared exactly: QCOMPARE would forgive the binary error.
    QVERIFY(listas::SumaApv({a, b}, 37566.84).total == 469585.5);
    QList<int> avance;
    // Progress is reported before each of the five rows: row index × 100 / 5.
    const QStringList textos = listas::InformeEmpleadosApv(filas, [&](int p) { avance << p; }).textos(1);
    QCOMPARE(avance, QList<int>({0, 20, 40, 60, 80}));   // five rows
    QVERIFY(textos.contains("EMPLEADOS CON AHORRO PREVISIONAL VOLUNTARIO"));
    // Totals are printed with comma thousands separators: 85,000 pesos and 1.5 UF.
    QCOMPARE(textos.at(textos.indexOf("Totales:") + 1), QStringLiteral("85,000"));
    QCOMPARE(textos.at(textos.indexOf("Totales:") + 2), QStringLiteral("1.5"));
    // 85,000 + (1.5 + 0.5) × 17,000 = 119,000.
    QCOMPARE(textos.at(textos.indexOf("Total en Pesos:") + 1), QStringLiteral("119,000"));
}

// Generates main for the test class. The moc include is needed because Q_OBJECT is declared in
// this .cpp.
QTEST_MAIN(TestFeriadosListas)
#include "test_feriados_listas.moc"
