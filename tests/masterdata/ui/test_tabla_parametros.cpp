/*
 * Exercises three pieces: the five-page monthly parameter window, the window that records UF, UTM
 * and minimum wage for every company at once, and the logic they call. Each case starts a fresh
 * EntornoPrueba and creates and activates company 001 on a month. It then drives the widgets
 * directly or through simulated keys and clicks. Finally it reads back the fijos row, the month's
 * settings files or the messages the environment recorded. The cases cover loading, formatting on
 * leaving a field, refusals and where focus goes after them, closed months, two windows on one
 * row, and an unreadable database.
 */
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "masterdata/parametros.h"
#include "masterdata/parametros_mes.h"
#include "masterdata/ui/ing_uf_utm.h"
#include "masterdata/uf_utm_empresas.h"
#include "masterdata/ui/tabla_parametros.h"
#include "app/pantallas_parametros.h"
#include "app/despachador.h"
#include "platform/db/consulta.h"
#include "platform/widgets/edit_monto.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"
#include "support/letras_alt.h"
#include "../fixture_parametros.h"

#include <QComboBox>
#include <QFile>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

using namespace parametros;

class TestTablaParametros : public QObject {
    Q_OBJECT
private slots:
    // Qt's test mode sends QStandardPaths locations to test folders for every case.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void muestraLaFilaGuardada();
    void flechasYTotalesDeLeyesSociales();
    void aceptarGuardaLoEscrito();
    void aceptarSinNombreDeCajaNoGuarda();
    void tramosPorDefectoYF12_data();
    void tramosPorDefectoYF12();
    void formatosAlSalir_data();
    void formatosAlSalir();
    void escEnSaludVaACancelar();
    void mesCerrado_data();
    void mesCerrado();
    void abiertaAntesDelCierre();
    void activacionesDeLaVentana();
    void primeraEjecucionProponeTasas();
    void ufUtmParaTodas();
    void montosTecleados_data();
    void montosTecleados();
    void ufUtmParaTodasRechaza_data();
    void ufUtmParaTodasRechaza();
    void seAbrenPorNombreEnSuPagina();
    void grillasArribaDeSuPagina();
    void camposRechazanCifrasDeMas_data();
    void camposRechazanCifrasDeMas();
    void impuestoSeCargaDondeSeAvisa();
    void botonesConLetraAlt();
    void segundaVentanaNoDeshaceLaZona();
    void pasoDeEmpresaNuevaConservaSuDia();
    void lecturaRechazadaNoAbreNiGuarda_data();
    void lecturaRechazadaNoAbreNiGuarda();
};

namespace {

// Creates company 001 on the given period, activates it and returns the month folder that holds
// the fijos row.
QString preparaEmpresa(int ano = 2026, int mes = 7)
{
    fixture::creaEmpresa("001", ano, mes);
    return fixture::activa("001", ano, mes);
}

} // namespace

void TestTablaParametros::muestraLaFilaGuardada()
{
    EntornoPrueba e;
    const QString mes = preparaEmpresa();
    ValoresParametros v;
    v.gratificacion = OpcionGratificacion::Empresa;
    v.uf = "17974.81";
    v.utm = "32206";
    v.colacion = "25000";
    v.factor[2] = "0.05";
    // Index 0 is left empty, so V1 to V7 line up with EdV[1] to EdV[7].
    v.v = {{{}, "6.40", "0.00", "0.95", "0.00", "0.60", "0.00", "0.00"}};
    v.caja = "LOS ANDES";
    GuardaParametros(mes, v, {});

    Tfrmtablaparametros f;
    f.fijaPagina(Tfrmtablaparametros::LeyesSociales);
    // LeyesSociales is the third page, index 2.
    QCOMPARE(f.pgetablaparametros->currentIndex(), 2);
    QCOMPARE(f.pgetablaparametros->tabText(4), QString("&Factores actualización"));
    QVERIFY(f.Check2->isChecked());
    // The stored 17974.81 is shown with a dot for thousands and a comma for decimals.
    QCOMPARE(f.EdUF->text(), QString("17.974,81"));
    QCOMPARE(f.EdUTM->text(), QString("32.206"));
    QCOMPARE(f.EdColacion->text(), QString("25.000"));
    QCOMPARE(f.EdFactor[2]->text(), QString("0.050"));
    QCOMPARE(f.EdNomCaja->text(), QString("LOS ANDES"));
    // With the 0.60 on the CCAF side, the totals split as follows: 6.40 + 0.95 = 7.35 for the INP,
    // 0.60 for the CCAF, and the Isapre field 6.40 + 0.60 = 7.00.
    QCOMPARE(f.LblTotalInp->text(), QString("7.35"));
    QCOMPARE(f.LblTotalCcaf->text(), QString("0.60"));
    QCOMPARE(f.EdIsapre->text(), QString("7.00"));
    // Affiliated to a CCAF: the way back shows.
    QVERIFY(f.btntraspado1->isHidden());
    QVERIFY(!f.btntraspaso4->isHidden());
    // The company is on July, so July's UF on the factors page shows the same value.
    QCOMPARE(f.EdUFMes[7]->text(), QString("17.974,81"));
    // With NOMARIX_PNG set, each of the five pages is grabbed and saved as an image named by that
    // value plus the page index.
    if (qEnvironmentVariableIsSet("NOMARIX_PNG")) {
        f.show();
        for (int i = 0; i < 5; ++i) {
            f.fijaPagina(i);
            QApplication::processEvents();
            f.grab().save(qEnvironmentVariable("NOMARIX_PNG") + QString::number(i) + ".png");
        }
    }
}

void TestTablaParametros::flechasYTotalesDeLeyesSociales()
{
    EntornoPrueba e;
    preparaEmpresa();
    Tfrmtablaparametros f;
    // The screen's defaults: 6.40 / 0.60 / 0.95 / 0.00.
    QCOMPARE(f.LblTotalInp->text(), QString("7.95"));
    QVERIFY(!f.btntraspado1->isHidden());
    QVERIFY(f.btntraspaso4->isHidden());
    // The CCAF rate stays disabled until a rate is moved to it.
    QVERIFY(!f.EdV[5]->isEnabled());

    // Moves the 0.60 from V2 to V5 and opens the CCAF group, so the INP total drops from 7.95 to
    // 7.35 while the Isapre field stays 7.00.
    QTest::mouseClick(f.btntraspado1, Qt::LeftButton);
    QCOMPARE(f.EdV[2]->text(), QString("0.00"));
    QCOMPARE(f.EdV[5]->text(), QString("0.60"));
    QVERIFY(f.EdV[5]->isEnabled());
    QVERIFY(!f.EdV[2]->isEnabled());
    QCOMPARE(f.LblTotalInp->text(), QString("7.35"));
    QCOMPARE(f.LblTotalCcaf->text(), QString("0.60"));
    QCOMPARE(f.EdIsapre->text(), QString("7.00"));
    QVERIFY(f.btntraspado1->isHidden());
    QVERIFY(!f.btntraspaso4->isHidden());
    QVERIFY(f.GrpCaja->isEnabled());

    // Moves V3's 0.95 to V6 on the mutual side, leaving 6.40 as the INP total.
    QTest::mouseClick(f.btntraspado2, Qt::LeftButton);
    QCOMPARE(f.EdV[6]->text(), QString("0.95"));
    QCOMPARE(f.LblTotalMutual->text(), QString("0.95"));
    QCOMPARE(f.LblTotalInp->text(), QString("6.40"));
    QVERIFY(f.GrpMutual->isEnabled());

    // Back to the INP: the CCAF group empties and closes.
    f.EdNomCaja->setText("LOS ANDES");
    QTest::mouseClick(f.btntraspaso4, Qt::LeftButton);
    QCOMPARE(f.EdV[2]->text(), QString("0.60"));
    QCOMPARE(f.EdV[5]->text(), QString("0.00"));
    QVERIFY(!f.GrpCaja->isEnabled());
    QVERIFY(f.EdNomCaja->text().isEmpty());

    // A typed rate is formatted on leaving and the totals follow.
    f.EdV[1]->setText("7");
    // saleDeCampo returns whether leaving is accepted. V2 is back at 0.60, so the INP total is
    // 7.00 + 0.60 = 7.60.
    QVERIFY(f.saleDeCampo(f.EdV[1]));
    QCOMPARE(f.EdV[1]->text(), QString("7.00"));
    QCOMPARE(f.LblTotalInp->text(), QString("7.60"));
    QCOMPARE(f.EdIsapre->text(), QString("7.60"));
}

void TestTablaParametros::aceptarGuardaLoEscrito()
{
    EntornoPrueba e;
    const QString mes = preparaEmpresa();
    // The worker has no stored gratification; after the accept it reads the 25 typed in edtfactor
    // with check1 ticked.
    fixture::agregaTrabajador(mes, "01111111-1", QVariant(), 0);
    inicio::MenusDelMes menus;
    // Captures the month-menu notice sent on accept. It is cleared after the click, so the lambda,
    // which refers to the local `menus`, is never called later.
    fijaAvisoMenusDelMes([&](const inicio::MenusDelMes &m) { menus = m; });

    Tfrmtablaparametros f;
    f.FormActivate();
    f.EdUF->setText("17.974,81");
    f.EdUTM->setText("32.206");
    f.EdSueldoMinimo->setText("135.000");
    f.check1->setChecked(true);
    f.edtfactor->setText("25");
    f.ChkSemanaCorrida->setChecked(true);
    f.EdDiasFestivos->setText("3");
    // Moves the 0.95 to the mutual, so its name is required.
    QTest::mouseClick(f.btntraspado2, Qt::LeftButton);
    // Typed in lowercase and stored as ACHS.
    f.EdNomMutual->setText("achs");
    QVERIFY(f.saleDeCampo(f.EdNomMutual));
    QTest::mouseClick(f.Btn_Aceptar, Qt::LeftButton);
    fijaAvisoMenusDelMes({});

    QVERIFY(e.mensajes().mostrados.isEmpty());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QVERIFY(f.resultado().aceptado);
    QCOMPARE(fixture::columna(mes, "UF"), QString("17974.81"));
    QCOMPARE(fixture::columna(mes, "UTM"), QString("32206"));
    QCOMPARE(fixture::columna(mes, "SUL_MINIMO"), QString("135000"));
    // The minimum wage is also written to July's column, since the company is on July.
    QCOMPARE(fixture::columna(mes, "SUELM7"), QString("135000"));
    QCOMPARE(fixture::columna(mes, "MUTUAL"), QString("ACHS"));
    QCOMPARE(fixture::columna(mes, "V6"), QString("0.95"));
    QCOMPARE(fixture::columna(mes, "UTIFIJA"), QString("S"));
    QCOMPARE(SemanaCfg(mes).sCorridaDias(), 3);
    // The mutual is on and the CCAF off, matching the rate moved above.
    QVERIFY(menus.mutual);
    QVERIFY(!menus.caja);
    db::Consulta q(mes, "select PER_GRATIF from personal");
    q.abre();
    QCOMPARE(q.entero("PER_GRATIF"), 25LL);
}

void TestTablaParametros::aceptarSinNombreDeCajaNoGuarda()
{
    EntornoPrueba e;
    const QString mes = preparaEmpresa();
    Tfrmtablaparametros f;
    f.fijaPagina(0);
    // Moves the rate to the CCAF without naming the caja, so the accept is refused before anything
    // is written.
    QTest::mouseClick(f.btntraspado1, Qt::LeftButton);
    f.EdV[5]->setText("0.50");
    f.EdUF->setText("17000");
    QTest::mouseClick(f.Btn_Aceptar, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("Recuerde ingresar el nombre de la caja de compensación..."));
    QCOMPARE(e.mensajes().mostrados.last().titulo, QString("Atención !"));
    QVERIFY(!f.resultado().aceptado);
    // No fijos row was written.
    QCOMPARE(fixture::filasFijos(mes), 0);
    QVERIFY(f.result() != int(QDialog::Accepted));

    // Indicators missing: page 1 is shown.
    f.EdNomCaja->setText("LOS ANDES");
    // With the name given, the next refusal is for the missing UF, and it shows the page that
    // holds that field.
    f.EdUF->clear();
    QTest::mouseClick(f.Btn_Aceptar, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("Debe ingresar un valor para la U.F."));
    QCOMPARE(f.pgetablaparametros->currentIndex(), 1);
    QCOMPARE(fixture::filasFijos(mes), 0);
}

// The defaults are spent when the table they filled is accepted; a window
// left without "Aceptar" leaves the table empty and the button on, and the
// notice about the empty table names the key that turns it on again.
void TestTablaParametros::tramosPorDefectoYF12_data()
{
    QTest::addColumn<bool>("acepta");
    QTest::newRow("aceptada") << true;
    QTest::newRow("abandonada") << false;
}

void TestTablaParametros::tramosPorDefectoYF12()
{
    QFETCH(bool, acepta);
    EntornoPrueba e;
    const QString mes = preparaEmpresa();
    const QString empresa = carpetaEmpresaDe("001");
    {
        // Kept in its own block, so this window is destroyed before the company setting is read
        // below.
        Tfrmtablaparametros f;
        f.FormActivate();
        // The defaults button is on for a company whose tax table was never loaded.
        QVERIFY(f.SpeedButton1->isEnabled());
        // Fills the eight brackets; bracket 8, for example, runs from 310 to 99999 with factor
        // 0.400 and rebate 38.82.
        QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
        QCOMPARE(f.EdDesde[8]->text(), QString("310"));
        QCOMPARE(f.EdHasta[8]->text(), QString("99999"));
        QCOMPARE(f.EdFactor[8]->text(), QString("0.400"));
        QCOMPARE(f.EdRebaja[8]->text(), QString("38.82"));
        QCOMPARE(f.EdRebaja[2]->text(), QString("0.54"));
        QVERIFY(!f.SpeedButton1->isEnabled());
        // The setting still reads SI right after the click; only an accepted window turns it to
        // NO.
        QCOMPARE(EmpresaCfg(empresa).sistemaBotonImpuesto(), QString("SI"));
        if (acepta) {
            f.EdUF->setText("17.974,81");
            f.EdUTM->setText("32.206");
            f.EdSueldoMinimo->setText("135.000");
            f.EdNomMutual->setText("achs");
            QVERIFY(f.saleDeCampo(f.EdNomMutual));
            QTest::mouseClick(f.Btn_Aceptar, Qt::LeftButton);
            QCOMPARE(f.result(), int(QDialog::Accepted));
        } else {
            // Leaves without Aceptar.
            f.reject();
        }
    }
    QCOMPARE(EmpresaCfg(empresa).sistemaBotonImpuesto(), acepta ? QString("NO") : QString("SI"));
    QCOMPARE(fixture::filasFijos(mes), acepta ? 1 : 0);

    // Spent, it stays off in the next window until F12 in the first "Desde".
    Tfrmtablaparametros g;
    g.FormActivate();
    QCOMPARE(g.SpeedButton1->isEnabled(), !acepta);
    if (acepta) {
        // Another month's table found empty, with the button spent.
        QStringList ceros;
        // Zeroes all four columns of brackets 1 to 8 in the stored row.
        for (int n = 1; n <= 8; ++n)
            for (const char *columna : {"UTMD", "UTMH", "FAC", "REB"})
                ceros << QString::fromLatin1(columna) + QString::number(n) + " = '0'";
        db::Consulta(mes, "update fijos set " + ceros.join(", ")).ejecuta();
        // Returns true when the empty table was reported.
        QVERIFY(AvisaTablaImpuestoVacia());
        QVERIFY2(e.mensajes().ultimo().contains("F12"), qPrintable(e.mensajes().ultimo()));
        // F12 in the first Desde field turns the button and the company setting back on.
        QTest::keyClick(g.EdDesde[1], Qt::Key_F12);
        QVERIFY(g.SpeedButton1->isEnabled());
        QCOMPARE(EmpresaCfg(empresa).sistemaBotonImpuesto(), QString("SI"));
    }
    // With the button on, the way to the table is the button alone.
    QVERIFY(!ComoCargarTablaImpuesto().contains("F12"));
}

void TestTablaParametros::formatosAlSalir_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<QString>("resultado");
    // Each row gives the field, the text typed, whether leaving is accepted, and the text left in
    // the field.
    QTest::newRow("factor") << "EdFactor1" << "0.05" << true << "0.050";
    // Refused for its length: seven characters, where factors and rebates take at most six. The
    // text stays as typed.
    QTest::newRow("factor largo") << "EdFactor1" << "0.05000" << false << "0.05000";
    // A lone dot is taken as zero.
    QTest::newRow("factor no número") << "EdFactor3" << "." << true << "0";
    QTest::newRow("rebaja") << "EdRebaja5" << "11.675" << true << "11.675";
    QTest::newRow("factor del mes") << "edfactor13" << "1.02" << true << "1.020";
    QTest::newRow("porcentaje con coma") << "EdV1" << "6,4" << true << "6.40";
    QTest::newRow("porcentaje con letras") << "EdV1" << "6a4" << false << "6a4";
    // An empty rate is accepted and stays empty.
    QTest::newRow("porcentaje vacío") << "EdV1" << "" << true << "";
    QTest::newRow("gratificación con letras") << "edtfactor" << "2x5" << false << "2x5";
    QTest::newRow("utilidad") << "edtutilidad" << "30,5" << true << "30.5";
    QTest::newRow("imposiciones") << "EdMaxImp" << "60" << true << "60.00";
    QTest::newRow("tope") << "EdTope" << "4.75" << true << "4.75";
    QTest::newRow("tope no número") << "EdTope" << "4.7.5" << false << "4.7.5";
    // Names are uppercased on leaving.
    QTest::newRow("nombre de caja") << "EdNomCaja" << "los andes" << true << "LOS ANDES";
}

void TestTablaParametros::formatosAlSalir()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(bool, acepta);
    QFETCH(QString, resultado);
    EntornoPrueba e;
    preparaEmpresa();
    Tfrmtablaparametros f;
    auto *edit = f.findChild<QLineEdit *>(campo);
    QVERIFY(edit);
    edit->setText(texto);
    QCOMPARE(f.saleDeCampo(edit), acepta);
    QCOMPARE(edit->text(), resultado);
    // A message is shown exactly when leaving is refused.
    QCOMPARE(e.mensajes().mostrados.isEmpty(), acepta);
    if (campo == "EdFactor1" && !acepta)
        QCOMPARE(e.mensajes().ultimo(), QString("La cantidad ingresada no es válida..."));
    if (campo == "EdTope" && !acepta)
        QCOMPARE(e.mensajes().ultimo(), QString("El valor del Tope NO es correcto"));
}

void TestTablaParametros::escEnSaludVaACancelar()
{
    EntornoPrueba e;
    preparaEmpresa();
    Tfrmtablaparametros f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.fijaPagina(1);
    // Ticking CheckBox2 enables EdMaxSalud, so it can take focus.
    f.CheckBox2->setChecked(true);
    f.EdMaxSalud->setFocus();
    // Escape in this field moves focus to Cancelar instead of closing the window.
    QTest::keyClick(f.EdMaxSalud, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.Btn_Cancelar));
}

void TestTablaParametros::mesCerrado_data()
{
    QTest::addColumn<int>("mes");
    QTest::newRow("julio") << 7;
    QTest::newRow("diciembre") << 12;
}

void TestTablaParametros::mesCerrado()
{
    QFETCH(int, mes);
    EntornoPrueba e;
    const QString carpeta = preparaEmpresa(2026, mes);
    // Marks the period closed before the window is built.
    CierraMes(2026, mes);
    Tfrmtablaparametros f;
    f.FormActivate();
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().mostrados.first().titulo, QString("Atención !"));
    // The first four pages are read-only. The factors page stays open only in December, and
    // printing is allowed only outside December.
    for (int i = 0; i < 4; ++i)
        QVERIFY(!f.pgetablaparametros->widget(i)->isEnabled());
    QCOMPARE(f.pgetablaparametros->widget(4)->isEnabled(), mes == 12);
    QCOMPARE(f.btnimprimir->isEnabled(), mes != 12);
    QCOMPARE(e.mensajes().ultimo().contains("solo podrá consultar"), mes != 12);
    // December sends the clerk to the tab that is still open, by its caption.
    if (mes == 12)
        QVERIFY2(e.mensajes().ultimo().contains("'" + f.pgetablaparametros->tabText(4).remove('&') + "'"),
                 qPrintable(e.mensajes().ultimo()));

    // Each activation tells it again.
    f.FormActivate();
    QCOMPARE(e.mensajes().mostrados.size(), 2);

    // Accepting saves what is shown without the indicator checks.
    e.mensajes().mostrados.clear();
    if (mes == 12)
        f.EdFactorMes[12]->setText("1.001");
    QTest::mouseClick(f.Btn_Aceptar, Qt::LeftButton);
    // Indicators such as the UF are empty here, yet nothing complains.
    QVERIFY(e.mensajes().mostrados.isEmpty());
    QVERIFY(f.resultado().aceptado);
    QCOMPARE(fixture::columna(carpeta, "F12"), mes == 12 ? QString("1.001") : QString("1.000"));
}

// The screen opened on December while it was open; the clerk types
// Colación and a readjustment factor; another workstation closes December.
// The screen says so and greys its pages, and no "Aceptar" writes Colación
// into the closed month. Opened again, the screen saves the factor alone.
void TestTablaParametros::abiertaAntesDelCierre()
{
    EntornoPrueba e;
    const QString mes = preparaEmpresa(2026, 12);
    ValoresParametros v;
    v.gratificacion = OpcionGratificacion::Fija;
    v.porTope = "25";
    v.uf = "39,500.25";
    v.utm = "68,000";
    v.sulMinimo = "529,000";
    v.colacion = "15,000";
    v.factor[2] = "0.04";
    v.acogeZona = true;
    v.porcentajeZona = "40";
    v.sueldoZona = "500000";
    v.semanaCorrida = true;
    v.diasFestivos = "2";
    v.v = {{{}, "6.40", "0.00", "0.95", "0.00", "0.60", "0.00", "0.00"}};
    v.caja = "LOS ANDES";
    // Copies the UF and UTM into December's columns of the factors page.
    CopiaUFDelMes(v, 12);
    CopiaUTMDelMes(v, 12);
    GuardaParametros(mes, v, {});
    fixture::agregaTrabajador(mes, "01111111-1", "S", 20);
    // Snapshot of everything a save can touch: every fijos column, each worker's PER_GRATIF joined
    // with TIENE_SEGURO, and the text of zona.cfg, Semana.cfg and Programa.cfg, or "<sin archivo>"
    // when one is missing.
    auto guardado = [&] {
        QStringList r;
        db::Consulta q(mes, "select * from fijos");
        q.abre();
        for (const QString &c : q.campos())
            r << c.toUpper() + "=" + q.campo(c).toString();
        db::Consulta p(mes, "select PER_GRATIF || TIENE_SEGURO from personal");
        p.abre();
        r << "personal=" + p.valor(0).toString();
        for (const QString &archivo : {mes + "/zona.cfg", mes + "/Semana.cfg", carpetaEmpresaDe("001") + "/Programa.cfg"}) {
            QFile f(archivo);
            r << archivo + "=" + (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : "<sin archivo>");
        }
        return r;
    };

    Tfrmtablaparametros f;
    f.FormActivate();
    QVERIFY(e.mensajes().mostrados.isEmpty());
    // Typed while the month is still open.
    f.EdColacion->setText("30.000");
    f.EdFactorMes[3]->setText("1.050");
    CierraMes(2026, 12);
    // Taken after the close, before the window learns of it.
    const QStringList antes = guardado();
    // On activation the window sees the closed month, greys the first pages and says so.
    f.FormActivate();
    QVERIFY(!f.pgetablaparametros->widget(0)->isEnabled());
    QVERIFY(f.pgetablaparametros->widget(4)->isEnabled());
    QVERIFY(e.mensajes().ultimo().startsWith("Señor Usuario:\r\rDebido a que el mes se encuentra cerrado"));
    // Each of three accepts refuses, names Colación and changes nothing stored.
    for (int vez = 1; vez <= 3; ++vez) {
        QTest::mouseClick(f.Btn_Aceptar, Qt::LeftButton);
        QVERIFY(!f.resultado().aceptado);
        QVERIFY2(e.mensajes().ultimo().contains("; distintos de lo grabado: Colación. Para grabar solo los factores, "
                                                "cancele y vuelva a abrir la tabla de parámetros."),
                 qPrintable(e.mensajes().ultimo()));
        QCOMPARE(guardado(), antes);
    }

    e.mensajes().mostrados.clear();
    // A fresh window loads the closed month's row, so the only difference is the factor, which is
    // saved.
    Tfrmtablaparametros otra;
    otra.FormActivate();
    otra.EdFactorMes[3]->setText("1.050");
    QTest::mouseClick(otra.Btn_Aceptar, Qt::LeftButton);
    QVERIFY(otra.resultado().aceptado);
    QCOMPARE(e.mensajes().mostrados.size(), 1);   // the closed month's notice
    QStringList esperado = antes;
    // Only the March factor column changed.
    esperado.replaceInStrings(QRegularExpression("^F3=.*$"), "F3=1.050");
    QCOMPARE(guardado(), esperado);
}

void TestTablaParametros::activacionesDeLaVentana()
{
    EntornoPrueba e;
    preparaEmpresa(2026, 7);
    CierraMes(2026, 7);
    Tfrmtablaparametros f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The notice comes from activation, so it is awaited; the pause after it shows that no second
    // notice follows.
    QTRY_COMPARE(e.mensajes().mostrados.size(), 1);
    QTest::qWait(400);
    QCOMPARE(e.mensajes().mostrados.size(), 1);

    // Coming back from another window tells it again. Without a window
    // manager an X server does not move the activation as asked.
    if (QGuiApplication::platformName() != "offscreen")
        QSKIP("moving the active window needs a window manager here");
    QWidget otra;
    otra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&otra));
    QApplication::setActiveWindow(&otra);
    // The window must lose activation first, or activating it again would not count as a return.
    QTRY_VERIFY(!f.isActiveWindow());
    QTest::qWait(200);
    QApplication::setActiveWindow(&f);
    QTRY_COMPARE(e.mensajes().mostrados.size(), 2);
    QTest::qWait(400);
    QCOMPARE(e.mensajes().mostrados.size(), 2);
}

void TestTablaParametros::primeraEjecucionProponeTasas()
{
    EntornoPrueba e;
    preparaEmpresa();
    ProgramaEmpresaCfg(carpetaEmpresaDe("001")).fijaSistemaAporteSeguroEmpleador(1.0);
    Tfrmtablaparametros f;
    f.FormActivate();
    // Proposed rates: 2.40 for the employer on indefinite contracts, 0.60 for the worker, 3.00 for
    // the employer on fixed term.
    QCOMPARE(f.EdAporteEmpleador->text(), QString("2.40"));
    QCOMPARE(f.EdSegDesempleo->text(), QString("0.60"));
    QCOMPARE(f.EdAporteIndefinido->text(), QString("3.00"));
    // The worker's rate stays disabled until CheckBox4 is ticked.
    QVERIFY(!f.EdSegDesempleo->isEnabled());
    f.CheckBox4->setChecked(true);
    QVERIFY(f.EdSegDesempleo->isEnabled());
}

void TestTablaParametros::ufUtmParaTodas()
{
    EntornoPrueba e;
    const QString c1 = fixture::creaEmpresa("001", 2007, 3);
    const QString c2 = fixture::creaEmpresa("002", 2007, 3);
    TFrmIngUFUTM f;
    f.FormActivate();
    // The year starts as the current one, and no month is chosen.
    QCOMPARE(f.Edit1->text(), QString::number(QDate::currentDate().year()));
    QCOMPARE(f.CBxMes->currentIndex(), -1);
    // Months are listed from index 0, so March is index 2.
    QCOMPARE(f.CBxMes->itemText(2), QString("MARZO"));

    f.Edit1->setText("2007");
    f.CuEdUF->setText("18.400,50");
    f.CuEdSueMin->setText("135.000");
    f.CuEdUTM->setText("33.000");
    // Refused without a month; neither company gets a row.
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("Debe seleccionar el mes"));
    QVERIFY(f.result() != int(QDialog::Accepted));
    QCOMPARE(fixture::filasFijos(c1), 0);

    f.CBxMes->setCurrentIndex(2);
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("Los datos han sido registrados"));
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // Both companies got the March row: 18.400,50 stored as 18400.5, and the UTM in its March
    // column.
    for (const QString &c : {c1, c2}) {
        QCOMPARE(fixture::columna(c, "UF"), QString("18400.5"));
        QCOMPARE(fixture::columna(c, "UTM3"), QString("33000"));
        QCOMPARE(fixture::columna(c, "SUL_MINIMO"), QString("135000"));
    }
}

void TestTablaParametros::seAbrenPorNombreEnSuPagina()
{
    EntornoPrueba e;
    preparaEmpresa();
    // Registers the parameter windows so they can be opened by name.
    RegistraPantallasParametros();
    QVERIFY(registroPantallas().registrada("TFrmIngUFUTM"));
    int pagina = -1;
    // Runs once the modal window's event loop starts. It records the page the window opened on and
    // rejects it, so that abre returns.
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<Tfrmtablaparametros *>(QApplication::activeModalWidget());
        QVERIFY(f);
        pagina = f->pgetablaparametros->currentIndex();
        f->reject();
    });
    PeticionPantalla p;
    p.nombre = "Tfrmtablaparametros";
    p.pagina = 2;
    const auto r = registroPantallas().abre(nullptr, p);
    QVERIFY(r);
    QCOMPARE(*r, int(QDialog::Rejected));
    QCOMPARE(pagina, 2);
    // Unregistered, so later cases start without these windows.
    registroPantallas().quita("Tfrmtablaparametros");
    registroPantallas().quita("TFrmIngUFUTM");
}

void TestTablaParametros::montosTecleados_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mostrado");   // the field's text after leaving it
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("guardado");   // empty: refused, nothing saved
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("UF chilena") << "EdUF" << "37.850,25" << "37.850,25" << "UF" << "37850.25" << "";
    // A dot followed by two decimals is read as a decimal point: 37,85.
    QTest::newRow("UF con punto") << "EdUF" << "37.85" << "37,85" << "UF" << "37.85" << "";
    // Read as thousands with one decimal and shown with two decimals.
    QTest::newRow("UF sin separadores") << "EdUF" << "37850,2" << "37.850,20" << "UF" << "37850.2" << "";
    QTest::newRow("UTM con miles") << "EdUTM" << "65.182" << "65.182" << "UTM" << "65182" << "";
    QTest::newRow("mínimo en millones") << "EdSueldoMinimo" << "1.500.000" << "1.500.000" << "SUL_MINIMO" << "1500000" << "";
    QTest::newRow("utilidad a repartir") << "edtmontoutilidad" << "12.000.000" << "12.000.000" << "MONTO_REP" << "12000000" << "";
    QTest::newRow("UF con letras") << "EdUF" << "3x0" << "3x0" << "UF" << ""
                                   << "El valor ingresado en \"U.F. del día 30\" (3x0) no es un número válido.";
    // Three digits after a single dot could be thousands or decimals, so the value is refused
    // rather than guessed.
    QTest::newRow("UF ambigua") << "EdUF" << "37.850" << "37.850" << "UF" << ""
                                << "El valor ingresado en \"U.F. del día 30\" (37.850) puede leerse de dos formas: "
                                   "escriba 37850 o 37,85.";
    QTest::newRow("UTM con decimales") << "EdUTM" << "65182,5" << "65182,5" << "UTM" << ""
                                       << "El valor ingresado en \"U.T.M. del mes\" no admite decimales.";
    QTest::newRow("utilidad con letras") << "edtmontoutilidad" << "2a5" << "2a5" << "MONTO_REP" << ""
                                         << "El valor ingresado en \"Monto Utilidad a Repartir\" (2a5) no es un número válido.";
    QTest::newRow("UF borrada sigue vacía") << "EdUF" << "" << "" << "UF" << ""
                                            << "Debe ingresar un valor para la U.F.";
    QTest::newRow("UTM borrada sigue vacía") << "EdUTM" << "" << "" << "UTM" << ""
                                             << "Debe ingresar un valor para la U.T.M.";
}

void TestTablaParametros::montosTecleados()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, mostrado);
    QFETCH(QString, columna);
    QFETCH(QString, guardado);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    const QString mes = preparaEmpresa();
    Tfrmtablaparametros f;
    f.FormActivate();
    f.EdUF->setText("17.974,81");
    f.EdUTM->setText("32.206");
    f.EdSueldoMinimo->setText("135.000");
    auto *edit = f.findChild<EditMonto *>(campo);
    QVERIFY(edit);
    edit->setText(texto);
    // Emitting editingFinished formats the field as leaving it would.
    emit edit->editingFinished();   // the clerk leaves the field
    QCOMPARE(edit->text(), mostrado);
    // Page 0 is shown, so a refusal has to switch to the field's page.
    f.fijaPagina(0);
    QTest::mouseClick(f.Btn_Aceptar, Qt::LeftButton);
    if (guardado.isEmpty()) {
        QCOMPARE(e.mensajes().ultimo(), mensaje);
        QCOMPARE(fixture::filasFijos(mes), 0);
        QVERIFY(!f.resultado().aceptado);
        // On refusal, focus returns to the field, and its page is the one shown.
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(edit));
        QCOMPARE(f.pgetablaparametros->currentWidget()->isAncestorOf(edit), true);
    } else {
        QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
        QCOMPARE(fixture::columna(mes, columna), guardado);
        // Reloaded, the amount reads as it was typed.
        Tfrmtablaparametros g;
        QCOMPARE(g.findChild<EditMonto *>(campo)->text(), mostrado);
    }
}

void TestTablaParametros::ufUtmParaTodasRechaza_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("minimo");
    QTest::addColumn<QString>("utm");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("enfocado");
    // Each row gives the UF, minimum and UTM typed, the refusal text, and the field that gets
    // focus.
    QTest::newRow("UF vacía") << "" << "460.000" << "65.182" << "Debe ingresar un valor para \"UF\"" << "CuEdUF";
    QTest::newRow("UF cero") << "0,00" << "460.000" << "65.182" << "El valor de \"UF\" debe ser mayor que cero" << "CuEdUF";
    QTest::newRow("mínimo vacío") << "37.850,25" << "" << "65.182" << "Debe ingresar un valor para \"Sueldo Mínimo\""
                                  << "CuEdSueMin";
    QTest::newRow("UTM cero") << "37.850,25" << "460.000" << "0" << "El valor de \"UTM\" debe ser mayor que cero"
                              << "CuEdUTM";
    // Eight digits before any decimal, where the column takes seven.
    QTest::newRow("UF de más cifras que su columna")
        << "12345678" << "460.000" << "65.182"
        << "El valor ingresado en \"UF\" (12345678) es demasiado grande: admite hasta 7 cifras antes de los decimales."
        << "CuEdUF";
    QTest::newRow("UTM con letras") << "37.850,25" << "460.000" << "6x5"
                                    << "El valor ingresado en \"UTM\" (6x5) no es un número válido." << "CuEdUTM";
}

void TestTablaParametros::ufUtmParaTodasRechaza()
{
    QFETCH(QString, uf);
    QFETCH(QString, minimo);
    QFETCH(QString, utm);
    QFETCH(QString, mensaje);
    QFETCH(QString, enfocado);
    EntornoPrueba e;
    const QString c1 = fixture::creaEmpresa("001", 2007, 3);
    TFrmIngUFUTM f;
    f.Edit1->setText("2007");
    // March, index 2.
    f.CBxMes->setCurrentIndex(2);
    f.CuEdUF->setText(uf);
    f.CuEdSueMin->setText(minimo);
    f.CuEdUTM->setText(utm);
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), mensaje);
    QCOMPARE(f.focusWidget()->objectName(), enfocado);
    QVERIFY(f.result() != int(QDialog::Accepted));
    QCOMPARE(fixture::filasFijos(c1), 0);
    // The logic refuses too, for any other caller.
    QVERIFY(!IngresaUFUTMEmpresas("2007", 3, 0, 460000, 65182));
    QCOMPARE(fixture::filasFijos(c1), 0);
}

// The tax table and the factors stood in the middle of their pages, a third
// of the page empty above them: their first row is at the top.
void TestTablaParametros::grillasArribaDeSuPagina()
{
    EntornoPrueba e;
    preparaEmpresa();
    Tfrmtablaparametros f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    for (QLineEdit *primero : {f.EdDesde[1], f.EdFactorMes[1]}) {
        // The page is found as the first field's direct parent, so a field inside a container
        // would yield no page and fail the check.
        QWidget *pagina = f.pgetablaparametros->widget(f.pgetablaparametros->indexOf(primero->parentWidget()));
        QVERIFY(pagina);
        f.pgetablaparametros->setCurrentWidget(pagina);
        QApplication::processEvents();
        // The page is taller than its rows, and the rows start at the top:
        // below a row of captions, not a third of the page down.
        QVERIFY2(pagina->height() > 16 * primero->height(), qPrintable(QString::number(pagina->height())));
        const int arriba = primero->mapTo(pagina, QPoint(0, 0)).y();
        // The first field sits within three field heights of the page top.
        QVERIFY2(arriba < 3 * primero->height(), qPrintable(QString::number(arriba)));
    }
}

// Every number field takes the digits its column keeps and refuses one more
// by its caption, as the clerk types it and leaves the field: the text stays
// as typed (a character limit cut "12345678901" in "U.F. del día 30" into
// "12.345.678.90" on leaving), the focus comes back, and the accept saves
// nothing.
void TestTablaParametros::camposRechazanCifrasDeMas_data()
{
    QTest::addColumn<QString>("campo");        // object name
    QTest::addColumn<QString>("caja");         // the box that enables it, if any
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("mensaje");      // what the refusal says
    // Builds a row named by caption plus typed text; the expected message is only the caption in
    // quotes.
    auto fila = [](const char *caption, const char *campo, const char *caja, const QString &tecleado) {
        QTest::newRow(qPrintable(QString::fromUtf8(caption) + " " + tecleado))
            << campo << caja << tecleado << "\"" + QString::fromUtf8(caption) + "\"";
    };
    // A string of n ones.
    auto cifras = [](int n) { return QString(n, '1'); };
    // Page "Valores fijos".
    fila("Factor Ingreso Mínimo", "EdTope", "", cifras(8));
    fila("% Gratificación", "edtfactor", "", cifras(11));
    fila("% Utilidad líquida anual", "edtutilidad", "", cifras(11));
    // Eleven characters, seven of them digits before the point.
    fila("% Utilidad líquida anual", "edtutilidad", "", "1234567.891");
    fila("Monto Utilidad a Repartir", "edtmontoutilidad", "", cifras(11));
    fila("Colación", "EdColacion", "", "12.345.678.901");
    fila("Movilización", "EdMovilizacion", "", cifras(11));
    fila("%Bonificación", "EdZonaPorcentaje", "ChkZona", cifras(4));
    fila("Sueldo Grado 1A", "EdZonaSueldo", "ChkZona", cifras(10));
    // "UF.UTM.Tramos".
    fila("U.F. del día 30", "EdUF", "", "12345678901");
    fila("U.F. del día 30", "EdUF", "", cifras(8));
    fila("Sueldo Mínimo Vigente", "EdSueldoMinimo", "", "12.345.678.901");
    fila("U.T.M. del mes", "EdUTM", "", cifras(11));
    fila("Sueldo del Tramo 1", "EdSueldo1", "", cifras(11));
    fila("Pago del Tramo 3", "EdPago3", "", cifras(11));
    fila("Tope para Imposiciones", "EdMaxImp", "CheckBox2", cifras(8));
    fila("Tope para Impuesto Salud", "EdMaxSalud", "CheckBox2", cifras(8));
    fila("Tope para Seguro Cesantía", "EdTopeSegCes", "CheckBox2", cifras(16));
    fila("Tope APV Hasta", "EdApvHasta", "CheckBox3", cifras(7));
    fila("Cotización Casa Particular", "EdCasaPart", "", cifras(16));
    // "Leyes Sociales".
    fila("Porcentaje Salud para el I.N.P.", "EdV1", "", cifras(8));
    fila("Porcentaje Tasa Adicional (I.N.P.)", "EdV4", "", cifras(8));
    fila("Empleador (contrato indefinido)", "EdAporteEmpleador", "CheckBox4", cifras(3));
    fila("Trabajador", "EdSegDesempleo", "CheckBox4", cifras(9));
    fila("Empleador (plazo fijo)", "EdAporteIndefinido", "CheckBox4", cifras(3));
    // "Tabla de impuestos": factors and rebates keep their own refusal of a
    // text longer than six characters.
    fila("U.T.M. Desde del Tramo 1", "EdDesde1", "", cifras(8));
    fila("U.T.M. Hasta del Tramo 8", "EdHasta8", "", cifras(8));
    // These two keep their generic message instead of the caption.
    QTest::newRow("Factor del Tramo 3") << "EdFactor3" << "" << cifras(7) << "La cantidad ingresada no es válida...";
    QTest::newRow("Rebaja del Tramo 5") << "EdRebaja5" << "" << cifras(7) << "La cantidad ingresada no es válida...";
    // "Factores actualización".
    fila("Factor de Enero", "edfactor13", "", cifras(7));
    fila("U.T.M. de Diciembre", "EdUTM12", "", cifras(11));
    fila("U.F. de Junio", "edtuf6", "", cifras(8));
}

void TestTablaParametros::camposRechazanCifrasDeMas()
{
    QFETCH(QString, campo);
    QFETCH(QString, caja);
    QFETCH(QString, tecleado);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    const QString mes = preparaEmpresa();
    Tfrmtablaparametros f;
    f.show();
    // The window must be active, so typed keys and Tab reach it.
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto *edit = f.findChild<QLineEdit *>(campo);
    QVERIFY(edit);
    // Shows the page that contains the field.
    for (int i = 0; i < f.pgetablaparametros->count(); ++i)
        if (f.pgetablaparametros->widget(i)->isAncestorOf(edit))
            f.pgetablaparametros->setCurrentIndex(i);
    // Ticks the box that enables the field, when there is one.
    if (!caja.isEmpty())
        f.findChild<QCheckBox *>(caja)->setChecked(true);
    // Valid indicators, so any refusal comes from the field under test.
    f.EdUF->setText("17.974,81");
    f.EdUTM->setText("32.206");
    f.EdSueldoMinimo->setText("135.000");
    QVERIFY(edit->isEnabled());
    edit->setFocus();
    // Selecting first makes the typed keys replace what was shown.
    edit->selectAll();
    QTest::keyClicks(edit, tecleado);
    QCOMPARE(edit->text(), tecleado);
    // The clerk leaves the field as the program lets him: Tab.
    QTest::keyClick(f.windowHandle(), Qt::Key_Tab);
    QCOMPARE(edit->text(), tecleado);
    QTest::mouseClick(f.Btn_Aceptar, Qt::LeftButton);
    QVERIFY2(e.mensajes().ultimo().contains(mensaje), qPrintable(e.mensajes().ultimo()));
    QCOMPARE(edit->text(), tecleado);
    // Focus may come back only after pending events, so it is awaited.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
    QVERIFY(!f.resultado().aceptado);
    QCOMPARE(fixture::filasFijos(mes), 0);
}

// The way to the tax table the pay screens give is the one this screen
// shows: its tab and its button.
void TestTablaParametros::impuestoSeCargaDondeSeAvisa()
{
    EntornoPrueba e;
    preparaEmpresa();
    Tfrmtablaparametros f;
    // The tab caption without its mnemonic ampersand.
    const QString pestana = f.pgetablaparametros->tabText(Tfrmtablaparametros::TablaImpuestos).remove('&');
    QVERIFY(ComoCargarTablaImpuesto().contains("pestaña \"" + pestana + "\""));
    QVERIFY(ComoCargarTablaImpuesto().contains("botón \"" + f.SpeedButton1->text() + "\""));
}

// Every button below the pages is reached from the keyboard: each has its
// own Alt letter, shared with nothing a clerk sees on any page.
void TestTablaParametros::botonesConLetraAlt()
{
    EntornoPrueba e;
    preparaEmpresa();
    Tfrmtablaparametros f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Each of these five buttons must have an Alt letter.
    for (QPushButton *b : {f.btnayuda, f.btnimprimir, f.BitBtn1, f.Btn_Cancelar, f.Btn_Aceptar})
        QVERIFY2(!LetraAlt(b->text()).isEmpty(), qPrintable(b->text()));
    for (int pagina = 0; pagina < f.pgetablaparametros->count(); ++pagina) {
        f.fijaPagina(pagina);
        // With each page shown in turn, no Alt letter is used twice among the visible widgets.
        const QStringList repetidas = LetrasAltRepetidas(&f);
        QVERIFY2(repetidas.isEmpty(), qPrintable(repetidas.join(QStringLiteral("; "))));
    }
}

// Two windows on the month's parameters. The second opened (A) ticks the
// zone bonus, 40 % and 500,000, and accepts; the first (B) then types
// Movilización 5,000 and accepts: refused, naming the bonus's fields, with
// zona.cfg left as A saved it (else the tax of a worker with the bonus
// would be withheld on a base 500,000 higher), and B still showing what
// it shows and what was typed.
void TestTablaParametros::segundaVentanaNoDeshaceLaZona()
{
    EntornoPrueba e;
    const QString mes = preparaEmpresa();
    ValoresParametros inicial;
    inicial.uf = "38000";
    inicial.utm = "68000";
    inicial.sulMinimo = "529000";
    CopiaUFDelMes(inicial, 7);
    CopiaUTMDelMes(inicial, 7);
    // Saves a first row through the accept path, so both windows below load the same row.
    QVERIFY(AceptaParametros(inicial, {}, true).aceptado);

    // B opens before A's save and so holds the row as it was.
    Tfrmtablaparametros b;
    b.FormActivate();
    {
        // A exists only inside this block and is gone before B acts.
        Tfrmtablaparametros a;
        a.FormActivate();
        a.ChkZona->setChecked(true);
        a.EdZonaPorcentaje->setText("40");
        a.EdZonaSueldo->setText("500.000");
        QTest::mouseClick(a.Btn_Aceptar, Qt::LeftButton);
        QVERIFY(a.resultado().aceptado);
    }
    QVERIFY(e.mensajes().mostrados.isEmpty());

    b.EdMovilizacion->setText("5.000");
    QTest::mouseClick(b.Btn_Aceptar, Qt::LeftButton);
    QVERIFY(!b.resultado().aceptado);
    QVERIFY(b.result() != int(QDialog::Accepted));
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QVERIFY2(e.mensajes().ultimo().contains("modificó los parámetros del mes mientras usted los editaba (Acoge "
                                            "bonificación, %Bonificación, Sueldo Grado 1A). Sus cambios no se grabaron;"),
             qPrintable(e.mensajes().ultimo()));
    QCOMPARE(ZonaCfg(mes).zonaAcoge(), true);
    QCOMPARE(ZonaCfg(mes).zonaPorcentaje(), 40.0);
    QCOMPARE(ZonaCfg(mes).zonaSueldo(), 500000);
    // B's Movilización never reached the row.
    QCOMPARE(fixture::columna(mes, "MOVILIZA"), QString("0"));
    QCOMPARE(b.EdMovilizacion->text(), QString("5.000"));
    // B still shows the bonus unticked, as it was loaded.
    QVERIFY(!b.ChkZona->isChecked());
}

// A new company's step opened on 31 December and accepted after midnight:
// the step's own day decides its month, so the row goes into the December
// the company was made with.
void TestTablaParametros::pasoDeEmpresaNuevaConservaSuDia()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2025, 12);
    fixture::activa("001", 2025, 12);
    // A new company's RUT and the step's own day, 31 December 2025.
    Tfrmtablaparametros f(nullptr, EmpresaNueva{"99888777-6", QDate(2025, 12, 31)});
    f.FormActivate();
    f.EdUF->setText("38.000,00");
    f.EdUTM->setText("68.000");
    f.EdSueldoMinimo->setText("529.000");
    QTest::mouseClick(f.Btn_Aceptar, Qt::LeftButton);
    QVERIFY2(f.resultado().aceptado, qPrintable(e.mensajes().mostrados.isEmpty() ? QString() : e.mensajes().ultimo()));
    // December 2025's month folder gets the row, whatever day the accept runs on.
    const QString diciembre = carpetaMesDe("001", 2025, 12);
    QCOMPARE(fixture::columna(diciembre, "RUT_EMPR"), QString("99888777-6"));
    QCOMPARE(fixture::columna(diciembre, "ANO"), QString("2025"));
    QCOMPARE(fixture::columna(diciembre, "UF"), QString("38000"));
}

void TestTablaParametros::lecturaRechazadaNoAbreNiGuarda_data()
{
    QTest::addColumn<QString>("base");   // below the company folder: where the journal's save wrote its rows
    // A save cut short over July's zona.cfg, whose rows went to a month
    // now damaged: its journal cannot be finished, and July's parameters
    // are not read until it is.
    QTest::newRow("grabación de agosto sin terminar") << "Periodo2026/Mes08";
    // One whose rows went to the company's own database, damaged alike.
    QTest::newRow("grabación de la empresa sin terminar") << "";
}

// A parameter table whose load is refused never opens with empty values,
// and no save writes values that were never read over the stored UF and UTM.
void TestTablaParametros::lecturaRechazadaNoAbreNiGuarda()
{
    QFETCH(QString, base);
    EntornoPrueba e;
    const QString mes = preparaEmpresa();
    ValoresParametros guardados;
    guardados.uf = "20000";
    guardados.utm = "30000";
    GuardaParametros(mes, guardados, {});
    // Connections are closed, so the database file can be overwritten.
    db::cierraConexiones();
    const QString carpetaBase = QDir::cleanPath(carpetaEmpresaDe("001") + "/" + base);
    QDir().mkpath(carpetaBase);
    // Overwrites the database under `base` with 4096 bytes of 'x', which cannot be read as a
    // database.
    QFile basura(db::archivoBase(carpetaBase));
    QVERIFY(basura.open(QIODevice::WriteOnly | QIODevice::Truncate));
    basura.write(QByteArray(4096, 'x'));
    basura.close();
    // A pending journal in the data folder names the damaged database and one entry for July's
    // zona.cfg with no previous content.
    QFile diario(estado::CarpetaDatos + "Grabacion-cortada.pendiente");
    QVERIFY(diario.open(QIODevice::WriteOnly));
    // The database is named relative to the data folder.
    diario.write(QString(R"({"base": "%1", "marca": "cortada",
                            "archivos": [{"ruta": "Empresa001/Periodo2026/Mes07/zona.cfg", "antes": null, "despues": "W1pvbmFdDQo="}]})")
                     .arg(QDir(estado::CarpetaDatos).relativeFilePath(carpetaBase))
                     .toUtf8());
    diario.close();
    // Closed again, so the next open finds the files as written.
    db::cierraConexiones();

    RegistraPantallasParametros();
    bool abierta = false;
    // Flags and rejects the window if it ever opens modally.
    QTimer::singleShot(0, [&] {
        if (auto *f = qobject_cast<Tfrmtablaparametros *>(QApplication::activeModalWidget())) {
            abierta = true;
            f->reject();
        }
    });
    e.mensajes().mostrados.clear();
    PeticionPantalla p;
    p.nombre = "Tfrmtablaparametros";
    const auto r = registroPantallas().abre(nullptr, p);
    // Unregistered before the checks, so a failure below does not leave the windows registered.
    registroPantallas().quita("Tfrmtablaparametros");
    registroPantallas().quita("TFrmIngUFUTM");
    QVERIFY(r);
    QCOMPARE(*r, int(QDialog::Rejected));
    // The window never opened.
    QVERIFY(!abierta);
    QVERIFY2(e.mensajes().ultimo().contains("empresa 001") && e.mensajes().ultimo().contains("La tabla de parámetros no se abre"),
             qPrintable(e.mensajes().ultimo()));

    // The values of the refused load are refused by the save itself.
    ValoresParametros v;
    // Loading throws, and saving the untouched values throws too, so the stored UF and UTM stay as
    // they were.
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, CargaParametros(mes, {}, v));
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, GuardaParametros(mes, v, {}));
    QCOMPARE(fixture::columna(mes, "UF"), QString("20000"));
    QCOMPARE(fixture::columna(mes, "UTM"), QString("30000"));
}

PRUEBA_PANTALLAS_MAIN(TestTablaParametros)
#include "test_tabla_parametros.moc"
