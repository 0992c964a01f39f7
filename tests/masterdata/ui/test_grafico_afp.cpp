/*
 * Checks the A.F.P. bar chart window, which draws one bar set per fund, each holding a single
 * value and one legend marker. When built from a given list of contributions, the window draws
 * that list in the order given. When built with no arguments, it reads the active company's month,
 * shows a wait window while it sums, and leaves out funds with no employees. The last case fills a
 * month database with three funds, two of them in use, to check the sums and their order.
 */
#include "masterdata/ui/grafico_afp.h"
#include "../maestros_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"
#include "support/testigo_espera.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QtTest>

class TestGraficoAfp : public QObject {
    Q_OBJECT
private slots:
    void unaSeriePorFondo();
    void mesSinAfiliadosVacio();
    void mesDeLaEmpresaActiva();
};

void TestGraficoAfp::unaSeriePorFondo()
{
    // Built from an explicit list of code, name and amount; the sets come out in the order given.
    TFrmGrafAFp ventana({{"03", "CUPRUM", 68640}, {"05", "HABITAT", 34320}});
    QCOMPARE(ventana.windowTitle(), QStringLiteral("Grafico de AFP"));
    QCOMPARE(ventana.grafico()->title(), QStringLiteral("Imposiciones en A.F.P's"));
    const QList<QBarSet *> sets = ventana.barras()->barSets();
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets[0]->label(), QStringLiteral("CUPRUM"));
    QCOMPARE(sets[0]->at(0), 68640.0);
    QCOMPARE(sets[1]->label(), QStringLiteral("HABITAT"));
    QCOMPARE(sets[1]->at(0), 34320.0);
    // One legend marker per bar set.
    QCOMPARE(ventana.grafico()->legend()->markers().size(), 2);
}

void TestGraficoAfp::mesSinAfiliadosVacio()
{
    // The empty list is spelled out as QList<ImposicionAfp>, so the list constructor is chosen
    // rather than the one with no arguments that reads the month.
    TFrmGrafAFp ventana(QList<ImposicionAfp>{});
    QCOMPARE(ventana.barras()->count(), 0);
    QCOMPARE(ventana.grafico()->legend()->markers().size(), 0);
}

void TestGraficoAfp::mesDeLaEmpresaActiva()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2004, 4);
    activaEmpresaPrueba("001", 2004, 4);
    // The last figure is the rate added to the 10 %, the SIS named below: 1.44 for CAPITAL and 1
    // for BANSANDER.
    GuardaAfp({"01", "CAPITAL", 10, "03", 1.44});
    GuardaAfp({"02", "ANDES", 10, "05", 1});     // nobody in it: no bar
    GuardaAfp({"09", "BANSANDER", 10, "31", 1});
    db::Consulta f(mes, "insert into fijos (RUT_EMPR, UF, UTM, SUL_MINIMO, FAC_MINIMO, IMPO_MAX, SALUD, UTIEMPR, UTIFIJA, "
                        "SEG_DESEMPLEO, TOPE_SEGCES, ANO, FONASA, SUELDO1, SUELDO2, SUELDO3, PAGO1, PAGO2, PAGO3, COLACION, "
                        "MOVILIZA, INCLU_HRS_EXTRAS) values ('1-9', '20000', '30000', '135000', '4.75', '60', '7', 'N', 'S', "
                        "0.6, 90, 2004, 0, '150000', '250000', '400000', '4000', '3000', '1001', '0', '0', 'N')");
    f.ejecuta();
    // Every other parameter of the row (tax brackets, history) reads as 0.
    for (const QString &columna : db::columnasTabla(mes, "fijos")) {
        db::Consulta cero(mes, "update fijos set " + columna + " = '0' where " + columna + " is null");
        cero.ejecuta();
    }
    // One employee each in funds 01 and 09, with the same rates as their funds.
    insertaTrabajador(mes, "00000001-9", "PEREZ", "01", 10, 1.44, "00");
    insertaTrabajador(mes, "00000002-7", "ARAYA", "09", 10, 1, "00");
    // Every employee gets the same salary, 300,000, so the two sums differ only by their rate.
    db::Consulta s(mes, "update personal set PER_SUELDO = 300000, PER_HORSEM = 45, PER_DIASEM = 5, PER_FECING = '2000-01-01', "
                        "PER_FECHAN = '1970-01-01', TIENE_SEGURO = 'N', CONTRATO_FIJO = 'N', COD_APV = '000', COD_APV2 = '000'");
    s.ejecuta();

    TestigoEspera espera;
    TFrmGrafAFp ventana;
    // Building the window shows no message.
    QCOMPARE(entorno.mensajes().ultimo(), QString());
    // The wait window, captioned for a report, advances before each of the
    // two funds with employees and is gone when the chart shows.
    QCOMPARE(espera.resumen(), QStringList{"Espere un momento por favor... [0,50] cerrada"});
    const QList<QBarSet *> sets = ventana.barras()->barSets();
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets[0]->label(), QStringLiteral("BANSANDER"));   // by fund name
    QCOMPARE(sets[1]->label(), QStringLiteral("CAPITAL"));
    // 300,000 x (10 % + SIS): 33,000 in BANSANDER, 34,320 in CAPITAL.
    QCOMPARE(sets[0]->at(0), 33000.0);
    QCOMPARE(sets[1]->at(0), 34320.0);
    // No message at all was shown while the window was built.
    QVERIFY(entorno.mensajes().mostrados.isEmpty());
}

PRUEBA_PANTALLAS_MAIN(TestGraficoAfp)
#include "test_grafico_afp.moc"
