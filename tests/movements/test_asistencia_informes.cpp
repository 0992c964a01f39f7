// The lists, charts and cheques of the advances, delays, absences and
// overtime screens.

#include "core/textos.h"
#include "fixture_asistencia.h"
#include "movements/anticipos.h"
#include "movements/atrasos.h"
#include "movements/graficos_asistencia.h"
#include "movements/horas_extras.h"
#include "movements/inasistencias.h"
#include "movements/ui/graficos_asistencia.h"
#include "movements/ui/ing_anticipos.h"
#include "movements/ui/ing_atrasos.h"
#include "movements/ui/ing_horas_extras.h"
#include "payroll/cheques.h"
#include "payroll/ui/detalle_cheque.h"
#include "platform/ini/archivo_ini.h"
#include "platform/report/exportaciones.h"
#include "support/cifras_prueba.h"
#include "support/planilla_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/guion_modal.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace movimientos;
using namespace prueba_asistencia;

namespace {

// The texts of a page from the first column title on, without the header.
QStringList cuerpo(const reporte::DocumentoPreparado &d, const QString &desde, int pagina = 1)
{
    // Takes the texts of the given page, the first by default, in the order the document returns
    // them.
    QStringList t = d.textos(pagina);
    t.removeAll(QString());   // cells left blank (the signature column)
    // Cuts from the first exact match of desde. When it is absent the whole page comes back, so a
    // comparison made on it fails and shows the header too.
    const int i = int(t.indexOf(desde));
    return i < 0 ? t : t.mid(i);
}

// Writes texto as UTF-8 over archivo, replacing any earlier content; the tests use it for the
// company's Empresa.cfg.
void escribe(const QString &archivo, const QString &texto)
{
    QFile f(archivo);
    // On a failed open, QVERIFY records the failure and returns from this helper, not from the
    // calling test.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

// Reads the values of the first bar set of a chart series. A series without sets gives an empty
// list, because value(0) then yields a null pointer.
QList<double> valoresSerie(QBarSeries *s)
{
    QList<double> v;
    const QBarSet *set = s->barSets().value(0);
    for (int i = 0; set && i < set->count(); ++i)
        v << set->at(i);
    return v;
}

} // namespace

// Each slot builds its own EntornoPrueba and prepares the month before recording any rows. Each
// _data slot feeds the rows of the slot of the same name.
class TestAsistenciaInformes : public QObject {
    Q_OBJECT
private slots:
    void listaAtrasos();
    void listaInasistencias();
    void listaHorasExtras();
    void hojaSumaHorasYMinutos_data();
    void hojaSumaHorasYMinutos();
    void sinDatos();
    void listasAnticipos();
    void anticiposPorSeccion();
    void detalleAnticipos();

    void montoPalabras_data();
    void montoPalabras();
    void chequeFormatoYTextos();
    void chequesDeAnticipos();
    void chequesCanceladosNoImprimen_data();
    void chequesCanceladosNoImprimen();

    void graficoInasistencias();
    void graficoAtrasos();
    void graficoAnticipos();
    void ventanasGrafico();
    void leerDiaGrafico_data();
    void leerDiaGrafico();
    void configuracionGrafico();
    void horasExtrasDelAno();
};

// ------------------------------------------------------------------ lists

void TestAsistenciaInformes::listaAtrasos()
{
    EntornoPrueba e;
    // From the expected rows, tresEmpleados holds 11111111-1 BRAVO ZUNIGA ANA, 22222222-2 ALVAREZ
    // YANEZ LUIS and 33333333-3 CASTRO ARAYA EVA. With no year and month given, dates and titles
    // are those of April 2004.
    preparaMes(e, tresEmpleados());
    const QString mes = CarpetaMes();
    // Delays are recorded as hours.minutes: 0.45 and 0.30 are 45 and 30 minutes, which add up to 1
    // h 15 min, printed 1.15.
    GrabaAtraso(mes, "33333333-3", QDate(2004, 4, 2), 0.45);
    GrabaAtraso(mes, "33333333-3", QDate(2004, 4, 3), 0.30);
    // 1.75 reads as 1 h 75 min, carried over to 2 h 15 min, so this row prints 2.15.
    GrabaAtraso(mes, "11111111-1", QDate(2004, 4, 5), 1.75);
    GrabaInasistencia(mes, "22222222-2", QDate(2004, 4, 5), 2, MotivosInasistencia()[0]);   // absences only
    // The delays list reads only delay rows, so the absence of 22222222-2 gives no row.
    const auto doc = InformeTotalAtrasos(mes);
    QVERIFY(doc);
    // The title and the company name appear among the page texts, ahead of the column titles that
    // cuerpo starts from.
    QVERIFY(doc->textos(1).contains("ATRASOS"));
    QVERIFY(doc->textos(1).contains("COMERCIAL SUR LTDA"));
    // RUT order, maternal surname first; 1.15 + 2.15 is 3.30.
    QCOMPARE(cuerpo(*doc, "Nombre"), (QStringList{"Nombre", "Total Horas", "ZUNIGA BRAVO ANA", "2.15", "ARAYA CASTRO EVA",
                                                  "1.15", "Total Horas", "3.30"}));
    // The detail: 1.5 + 1.20 is 2 h 70 min, 3.10; 2 h 50 min prints 2.50 as its rows do.
    GrabaAtraso(mes, "22222222-2", QDate(2004, 4, 6), 1.5);
    // With 1.5 taken as 1 h 50 min, adding 1.00 gives the 2 h 50 min that the detail's total
    // prints as 2.50.
    GrabaAtraso(mes, "22222222-2", QDate(2004, 4, 7), 1.00);
    // The detail lists one employee's rows by date, and the name passed in is printed on the page,
    // as checked below.
    const auto det = InformeDetalleAtrasos(mes, "22222222-2", "ALVAREZ YANEZ LUIS");
    QVERIFY(det);
    QCOMPARE(cuerpo(*det, "Fecha"), (QStringList{"Fecha", "Monto", "06/04/2004", "1.50", "07/04/2004", "1.00", "Total", "2.50"}));
    QVERIFY(det->textos(1).contains("ALVAREZ YANEZ LUIS"));
}

void TestAsistenciaInformes::listaInasistencias()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    const QString mes = CarpetaMes();
    // Absences are plain hours, not hours.minutes. 2 + 0.5 gives 2.50 for 11111111-1, and the
    // total 2.50 + 1.50 is printed with a leading zero as 04.00.
    GrabaInasistencia(mes, "33333333-3", QDate(2004, 4, 2), 1.5, MotivosInasistencia()[0]);
    GrabaInasistencia(mes, "11111111-1", QDate(2004, 4, 2), 2, MotivosInasistencia()[1]);
    GrabaInasistencia(mes, "11111111-1", QDate(2004, 4, 3), 0.5, MotivosInasistencia()[2]);
    // A delay in the same month must not show in the absences list.
    GrabaAtraso(mes, "22222222-2", QDate(2004, 4, 5), 1.30);
    const auto doc = InformeTotalInasistencias(mes);
    QVERIFY(doc);
    // Paternal surname first; the captions say hours over days.
    QCOMPARE(cuerpo(*doc, "Nombre"), (QStringList{"Nombre", "Total Horas", "BRAVO ZUNIGA ANA", "2.50", "CASTRO ARAYA EVA",
                                                  "1.50", "Total Horas", "04.00"}));
    const auto det = InformeDetalleInasistencias(mes, "11111111-1", "BRAVO ZUNIGA ANA");
    QVERIFY(det);
    QCOMPARE(cuerpo(*det, "Fecha"), (QStringList{"Fecha", "Monto", "02/04/2004", "2.00", "03/04/2004", "0.50", "Total", "2.50"}));
}

void TestAsistenciaInformes::listaHorasExtras()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    const QString mes = CarpetaMes();
    // Overtime rows are hours.minutes as well, and TipoHoraExtra keeps them apart in the 50% and
    // 100% columns.
    GrabaHoraExtra(mes, "33333333-3", QDate(2004, 4, 2), 1.30, TipoHoraExtra::Normal);
    GrabaHoraExtra(mes, "33333333-3", QDate(2004, 4, 3), 1.40, TipoHoraExtra::Normal);
    GrabaHoraExtra(mes, "11111111-1", QDate(2004, 4, 3), 0.50, TipoHoraExtra::Cien);
    GrabaHoraExtra(mes, "11111111-1", QDate(2004, 4, 4), 0.50, TipoHoraExtra::Cien);
    // A plain 2 is two whole hours, printed 2.00 in the 50% column; an employee with no rows of a
    // kind gets 0.00 there.
    GrabaHoraExtra(mes, "22222222-2", QDate(2004, 4, 4), 2, TipoHoraExtra::Normal);
    const auto doc = InformeTotalHorasExtras(mes);
    QVERIFY(doc);
    // Sorted by name; 1.30 + 1.40 is 3.10, 0.50 + 0.50 is 1.40; the totals as
    // hours and minutes, as the rows print them (5.10, never 5.1).
    QCOMPARE(cuerpo(*doc, "Nombre"),
             (QStringList{"Nombre", "Total Horas 50%", "Total Horas 100 %", "ALVAREZ YANEZ LUIS", "2.00", "0.00",
                          "BRAVO ZUNIGA ANA", "0.00", "1.40", "CASTRO ARAYA EVA", "3.10", "0.00", "Total Horas", "5.10", "1.40"}));
    const auto det = InformeDetalleHorasExtras(mes, "33333333-3", "CASTRO ARAYA EVA");
    QVERIFY(det);
    QCOMPARE(cuerpo(*det, "Fecha"), (QStringList{"Fecha", "Horas 50 %", "Horas 100 %", "02/04/2004", "1.30", "0.00",
                                                 "03/04/2004", "1.40", "0.00", "Total Horas", "3.10", "0.00"}));
}

void TestAsistenciaInformes::hojaSumaHorasYMinutos_data()
{
    // Each row names one of the four reports whose hour cells must carry times for the workbook.
    QTest::addColumn<QString>("informe");
    QTest::newRow("lista de atrasos") << "lista de atrasos";
    QTest::newRow("detalle de atrasos") << "detalle de atrasos";
    QTest::newRow("lista de horas extras") << "lista de horas extras";
    QTest::newRow("detalle de horas extras") << "detalle de horas extras";
}

// 0 h 20 and 0 h 55 printed "0.20" and "0.55" over their total "1.15": the
// workbook of the report holds them as the times 0:20, 0:55 and 1:15, so a
// spreadsheet SUM of the column gives 1:15 (75 minutes), not 0.75.
void TestAsistenciaInformes::hojaSumaHorasYMinutos()
{
    QFETCH(QString, informe);
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    const QString mes = CarpetaMes();
    // In a detail both rows go to 22222222-2, so they share one report; in a list the second goes
    // to 11111111-1, making two employee rows. Either way the printed figures are 0.20, 0.55 and
    // their total 1.15.
    const bool detalle = informe.startsWith("detalle");
    const QString segundo = detalle ? "22222222-2" : "11111111-1";
    // Stays empty until one of the branches fills it; QVERIFY below fails the row if the report
    // came back empty.
    std::optional<reporte::DocumentoPreparado> doc;
    if (informe.endsWith("atrasos")) {
        GrabaAtraso(mes, "22222222-2", QDate(2004, 4, 2), 0.20);
        GrabaAtraso(mes, segundo, QDate(2004, 4, 3), 0.55);
        doc = detalle ? InformeDetalleAtrasos(mes, "22222222-2", "ALVAREZ YANEZ LUIS") : InformeTotalAtrasos(mes);
    } else {
        GrabaHoraExtra(mes, "22222222-2", QDate(2004, 4, 2), 0.20, TipoHoraExtra::Normal);
        GrabaHoraExtra(mes, segundo, QDate(2004, 4, 3), 0.55, TipoHoraExtra::Normal);
        doc = detalle ? InformeDetalleHorasExtras(mes, "22222222-2", "ALVAREZ YANEZ LUIS") : InformeTotalHorasExtras(mes);
    }
    QVERIFY(doc);
    // Minutes in a day, since the times are held as fractions of a day: 20 minutes is 20/1440 and
    // 75 minutes is 75/1440.
    const double dia = 24 * 60;
    const QMap<QString, double> esperados{{"0.20", 20 / dia}, {"0.55", 55 / dia}, {"1.15", 75 / dia}};
    // Printed as hours.minutes, each carrying its time for the workbook.
    QMap<QString, double> impresos;
    // Only the first page is scanned. Every element whose text is one of the three figures must
    // hold a value and the [h]:mm sheet format.
    for (const reporte::ElementoPagina &el : doc->paginas.first().elementos)
        if (esperados.contains(el.texto)) {
            QVERIFY2(el.valor, qPrintable(el.texto));
            QCOMPARE(el.formatoHoja, QStringLiteral("[h]:mm"));
            impresos.insert(el.texto, *el.valor);
        }
    // Comparing the keys proves that all three figures were printed, not just that the ones found
    // were right.
    QCOMPARE(impresos.keys(), esperados.keys());
    for (auto it = esperados.cbegin(); it != esperados.cend(); ++it)
        QVERIFY2(qAbs(impresos.value(it.key()) - it.value()) < 1e-12, qPrintable(it.key()));

    // The workbook the preview's "Excel" writes: time cells, and the two
    // lines add up to the total.
    if (!HayLectorPlanillas())
        QSKIP("unzip is not installed: the workbook is not read back");
    // The workbook goes to a temporary folder that is removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString ruta = dir.filePath("horas.xlsx");
    reporte::exportaHoja(*doc, ruta);
    QList<double> horas;
    // Keeps only positive numeric cells formatted [h]:mm, which leaves out dates, texts and zero
    // cells; exactly the two lines and the total must remain.
    for (const CeldaLeida &c : LeePlanilla(ruta))
        if (c.numero && c.formato == QLatin1String("[h]:mm") && c.valor.toDouble() > 0)
            horas << c.valor.toDouble();
    // Sorting puts the 20- and 55-minute cells first and the total last, whatever their order in
    // the sheet.
    std::sort(horas.begin(), horas.end());
    QCOMPARE(horas.size(), 3);
    QVERIFY(qAbs(horas[0] - 20 / dia) < 1e-12 && qAbs(horas[1] - 55 / dia) < 1e-12);
    // The two line cells must add up to the total cell, which is what a SUM over the column relies
    // on.
    QVERIFY(qAbs(horas[0] + horas[1] - horas[2]) < 1e-12);
    // The joined complaints of CifrasFueraDeLugar must be an empty text, so any figure it reports
    // shows up in the failure message.
    QCOMPARE(CifrasFueraDeLugar(*doc).join(" | "), QString());
}

void TestAsistenciaInformes::sinDatos()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    const QString mes = CarpetaMes();
    // With the month prepared but no rows recorded, each report returns an empty result instead of
    // a document.
    QVERIFY(!InformeTotalAtrasos(mes));
    QVERIFY(!InformeDetalleAtrasos(mes, "11111111-1", "X"));
    QVERIFY(!InformeTotalInasistencias(mes));
    QVERIFY(!InformeDetalleHorasExtras(mes, "11111111-1", "X"));
    QVERIFY(!InformeTotalHorasExtras(mes));
    QVERIFY(!InformeDetalleAnticipos(mes, "11111111-1", "X"));
    // The six calls above each show one notice, all with the same text.
    QCOMPARE(e.mensajes().mostrados.size(), 6);
    for (const SolicitudMensaje &m : e.mensajes().mostrados)
        QCOMPARE(m.texto, QString("No Existen datos para generar este informe"));
    // The advances total answers with its own wording, checked as the last message.
    QVERIFY(!InformeTotalAnticipos(mes, {}));
    QCOMPARE(e.mensajes().ultimo(), QString("No existen datos para desplegar este informe"));
    // From the screen: the notice and no preview.
    TFrmIngAtrasos v;
    int vistas = 0;
    // The preview is replaced by a counter, so the test sees whether the screen built a document.
    v.muestraInforme = [&](const reporte::DocumentoPreparado &) { ++vistas; };
    v.btnimprimirClick();
    QCOMPARE(vistas, 0);
    // One delay is enough for the print button to reach the preview.
    GrabaAtraso(mes, "22222222-2", QDate(2004, 4, 6), 1.5);
    v.btnimprimirClick();
    QCOMPARE(vistas, 1);
}

void TestAsistenciaInformes::listasAnticipos()
{
    EntornoPrueba e;
    QList<Empleado> empleados = tresEmpleados();
    // "alvarado" in lower case is listed before ALVAREZ, so names are ordered regardless of case.
    empleados << Empleado{"44444444-4", "alvarado", "PAZ", "RUT"};   // lower case sorts among the others
    preparaMes(e, empleados);
    const QString mes = CarpetaMes();
    GrabaAnticipo(mes, "11111111-1", QDate(2004, 4, 2), 10000);
    GrabaAnticipo(mes, "11111111-1", QDate(2004, 4, 9), 10000);
    GrabaAnticipo(mes, "44444444-4", QDate(2004, 4, 9), 5000);
    GrabaAnticipo(mes, "22222222-2", QDate(2004, 4, 9), 7000);
    // This RUT has no employee, and its 1,000 is left out of the rows and of the 32,000 total.
    GrabaAnticipo(mes, "99999999-9", QDate(2004, 4, 9), 1000);   // gone from `personal`
    // An empty section argument lists every employee with advances. Amounts print with thousands
    // separators and no decimals, and each employee's advances add into one row (20,000).
    const auto firma = InformeAnticiposFirma(mes, {});
    QVERIFY(firma);
    QCOMPARE(cuerpo(*firma, "R.U.T."),
             (QStringList{"R.U.T.", "NOMBRE", "MONTO", "FIRMA RECIBIDO", "44444444-4", "alvarado PAZ RUT", "5,000",
                          "22222222-2", "ALVAREZ YANEZ LUIS", "7,000", "11111111-1", "BRAVO ZUNIGA ANA", "20,000", "TOTAL",
                          "32,000"}));
    QVERIFY(firma->textos(1).contains("Anticipos"));
    QVERIFY(firma->textos(1).contains("Dirección:"));
    const auto totales = InformeTotalAnticipos(mes, {});
    QVERIFY(totales);
    QVERIFY(totales->textos(1).contains("TOTAL ANTICIPOS"));
    QVERIFY(!totales->textos(1).contains("FIRMA RECIBIDO"));
    QVERIFY(totales->textos(1).contains("32,000"));
    // One signature line per employee.
    int lineas = 0;
    // Counts the line elements on the first page of the signature list.
    for (const reporte::ElementoPagina &el : firma->paginas[0].elementos)
        lineas += el.tipo == reporte::ElementoPagina::Tipo::Linea ? 1 : 0;
    QCOMPARE(lineas, 3 + 2);   // three rows, the column-title rule and the summary rule
}

void TestAsistenciaInformes::anticiposPorSeccion()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    const QString mes = CarpetaMes();
    // No advance falls in section 3, which the screen later reports as having no data.
    inserta(CarpetaEmpresa(), "seccion", {{"SEC_CODIGO", 1}, {"SEC_NOMBRE", "VENTAS"}});
    inserta(CarpetaEmpresa(), "seccion", {{"SEC_CODIGO", 2}, {"SEC_NOMBRE", "BODEGA"}});
    inserta(CarpetaEmpresa(), "seccion", {{"SEC_CODIGO", 3}, {"SEC_NOMBRE", "VACIA"}});
    GrabaAnticipo(mes, "11111111-1", QDate(2004, 4, 2), 1000);
    GrabaAnticipo(mes, "22222222-2", QDate(2004, 4, 2), 2000);
    GrabaAnticipo(mes, "33333333-3", QDate(2004, 4, 2), 3000);
    // Section code 1 yields two rows: BRAVO first, then the 3,000 advance of 33333333-3.
    const QList<FilaListaAnticipos> s1 = FilasListaAnticipos(mes, "1");
    QCOMPARE(s1.size(), 2);
    QCOMPARE(s1[0].nombre, QString("BRAVO ZUNIGA ANA"));
    QCOMPARE(s1[1].monto, 3000.0);

    TFrmIngAnticipos v;
    QList<reporte::DocumentoPreparado> vistas;
    // Every document the screen shows must pass both checks: no figure without a value and none
    // out of place.
    v.muestraInforme = [&](const reporte::DocumentoPreparado &d) { QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString()); QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString()); vistas << d; };
    QString seccion;
    bool cancela = false;
    // Stands in for running a modal dialog. It fills the dialog through its object names and
    // returns its result.
    v.ejecutaDialogo = [&](QDialog &d) {
        auto *porSeccion = d.findChild<QRadioButton *>("rbListadoPorSeccion");
        // A dialog without the section radio button is not the listing dialog, so it is rejected
        // untouched.
        if (!porSeccion)
            return int(QDialog::Rejected);
        if (cancela) {
            d.reject();
            return int(QDialog::Rejected);
        }
        porSeccion->setChecked(true);
        auto *combo = d.findChild<QComboBox *>("cmbSeccion");
        combo->setCurrentIndex(combo->findText(seccion));
        // Clicking BitBtn1 accepts the dialog; without the button, the result stays as the dialog
        // left it.
        d.findChild<QPushButton *>("BitBtn1") ? d.findChild<QPushButton *>("BitBtn1")->click() : void();
        return d.result();
    };
    seccion = "BODEGA";
    // Runs the listing through the dialog: with BODEGA chosen, only 22222222-2 appears, with its
    // 2,000.
    v.SpeedButton2Click();
    QCOMPARE(vistas.size(), 1);
    QCOMPARE(cuerpo(vistas[0], "R.U.T."), (QStringList{"R.U.T.", "NOMBRE", "MONTO", "22222222-2", "ALVAREZ YANEZ LUIS",
                                                       "2,000", "TOTAL", "2,000"}));
    // The section chosen in the dialog is cleared from the shared state once the listing is done.
    QCOMPARE(estado::SeccionElegida, QString());
    seccion = "VACIA";
    // The print button goes through the same dialog. VACIA has no advances, so a notice replaces
    // the preview.
    v.btnimprimirClick();
    QCOMPARE(vistas.size(), 1);
    QCOMPARE(e.mensajes().ultimo(), QString("No hay datos para esta Sección"));
    cancela = true;
    // A rejected dialog ends the run with no preview.
    v.btnimprimirClick();
    QCOMPARE(vistas.size(), 1);
}

void TestAsistenciaInformes::detalleAnticipos()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    // The .75 of 1500.75 is dropped in print: the row shows 1,500 and the total 4,000.
    GrabaAnticipo(CarpetaMes(), "22222222-2", QDate(2004, 4, 2), 1500.75);
    GrabaAnticipo(CarpetaMes(), "22222222-2", QDate(2004, 4, 20), 2500);
    TFrmIngAnticipos v;
    QList<reporte::DocumentoPreparado> vistas;
    v.muestraInforme = [&](const reporte::DocumentoPreparado &d) { QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString()); QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString()); vistas << d; };
    // With no row picked, the detail is of the row 0 employee, whose full name the page must hold.
    v.SpeedButton4Click();
    QCOMPARE(vistas.size(), 1);
    QVERIFY(e.mensajes().mostrados.isEmpty());
    QVERIFY(vistas[0].textos(1).contains("DETALLE ANTICIPOS DEL MES"));
    QVERIFY(vistas[0].textos(1).contains(v.nombreCompleto(0)));
    // mid(2) skips the two column titles that cuerpo keeps, leaving date and amount pairs and the
    // total.
    QCOMPARE(cuerpo(vistas[0], "Fecha", 1).mid(2),
             (QStringList{"02/04/2004", "1,500", "20/04/2004", "2,500", "Total", "4,000"}));
}

// ------------------------------------------------------------------ cheques

void TestAsistenciaInformes::montoPalabras_data()
{
    // Each row gives an amount and the two word lines a cheque prints for it.
    QTest::addColumn<double>("monto");
    QTest::addColumn<QString>("linea1");
    QTest::addColumn<QString>("linea2");
    // Words start after one blank, and the first line is padded with asterisks to 61 characters. A
    // second line with no words is 60 asterisks.
    QTest::newRow("short words")
        << 187350.0 << " ciento ochenta y siete mil trescientos cincuenta" + QString(12, '*') << QString(60, '*');
    // The words run past 60, so the first line ends at the blank in position 59. The next word
    // opens the second line, which is padded to 61.
    QTest::newRow("split after the blank before position 60")
        << 888888888.0 << " ochocientos ochenta y ocho millones ochocientos ochenta y **"
        << "ocho mil ochocientos ochenta y ocho" + QString(26, '*');
    // A blank in position 60 still closes the first line, which then takes one asterisk to reach
    // 61.
    QTest::newRow("blank exactly at position 60")
        << 777777777.0 << " setecientos setenta y siete millones setecientos setenta y *"
        << "siete mil setecientos setenta y siete" + QString(24, '*');
    // Zero gives no words, so both lines are asterisks only.
    QTest::newRow("zero has no words") << 0.0 << QString(61, '*') << QString(60, '*');
}

void TestAsistenciaInformes::montoPalabras()
{
    QFETCH(double, monto);
    QFETCH(QString, linea1);
    QFETCH(QString, linea2);
    const cheques::LineasPalabras l = cheques::DivideMontoPalabras(monto);
    QCOMPARE(l.linea1, linea1);
    QCOMPARE(l.linea2, linea2);
}

void TestAsistenciaInformes::chequeFormatoYTextos()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    // Figures take five leading asterisks, thousands separators and a closing ".-".
    QCOMPARE(cheques::MontoEnCifras(187350), QString("*****187,350.-"));
    // RellenaAsteriscos pads a text up to 61 characters; a longer text comes back as it is.
    QCOMPARE(cheques::RellenaAsteriscos(QString(50, 'N')), QString(50, 'N') + QString(11, '*'));
    QCOMPARE(cheques::RellenaAsteriscos(QString(40, 'N')), QString(40, 'N') + QString(21, '*'));
    QCOMPARE(cheques::RellenaAsteriscos(QString(70, 'N')), QString(70, 'N'));

    // Without Empresa.cfg the default layout applies, such as the bearer at (464, 56) and a length
    // of 80.
    cheques::TFrmFormatoCheques defecto;
    cheques::AplicaFormatoCheque(defecto);
    QCOMPARE(defecto.formato.portador, QPoint(464, 56));
    QCOMPARE(defecto.formato.largo, 80.0);
    // Each key overrides one coordinate. A key left out keeps its default, so the bearer row stays
    // 56 and the amount column 300.
    escribe(CarpetaEmpresa() + "/Empresa.cfg",
            "[Cheques]\nLargo=90.5\nAncho=160\nPortador_Columna=400\nMonto_Fila=12\n");
    cheques::TFrmFormatoCheques r;
    cheques::AplicaFormatoCheque(r);
    QCOMPARE(r.formato.largo, 90.5);
    QCOMPARE(r.formato.ancho, 160.0);
    QCOMPARE(r.formato.portador, QPoint(400, 56));
    QCOMPARE(r.formato.monto, QPoint(300, 12));
    // Each agrega adds one cheque, and prepara gives a page per cheque.
    r.agrega("JUAN PEREZ SOTO", 187350);
    r.agrega(QString(55, 'X'), 1000);
    r.tachaPortador = false;
    const reporte::DocumentoPreparado d = r.prepara(QDate(2004, 4, 7));
    QCOMPARE(d.cantidadPaginas(), 2);
    // The page size is the configured width by the configured length.
    QCOMPARE(d.paginas[0].tamano, QSizeF(160, 90.5));
    const QStringList t = d.textos(1);
    QVERIFY(t.contains("*****187,350.-"));
    // The date prints as separate day, month name and year texts.
    QVERIFY(t.contains("7"));
    QVERIFY(t.contains("ABRIL"));
    QVERIFY(t.contains("2004"));
    // The bearer's name is padded to 61 characters: 15 letters and 46 asterisks.
    QVERIFY(t.contains("JUAN PEREZ SOTO" + QString(46, '*')));
    // A name longer than the row's 50 characters is cut to 50 before padding.
    QVERIFY(d.textos(2).contains(QString(50, 'X') + QString(11, '*')));   // the row holds 50
    int lineas = 0;
    for (const reporte::ElementoPagina &el : d.paginas[0].elementos)
        lineas += el.tipo == reporte::ElementoPagina::Tipo::Linea ? 1 : 0;
    // With tachaPortador off, the first page has a single line element.
    QCOMPARE(lineas, 1);   // "a la Orden de" only
}

void TestAsistenciaInformes::chequesDeAnticipos()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    // The two advances of 22222222-2 go on one cheque for 15,000; 33333333-3 gets its own for
    // 7,000.
    GrabaAnticipo(CarpetaMes(), "22222222-2", QDate(2004, 4, 2), 10000);
    GrabaAnticipo(CarpetaMes(), "22222222-2", QDate(2004, 4, 3), 5000);
    GrabaAnticipo(CarpetaMes(), "33333333-3", QDate(2004, 4, 3), 7000);
    TFrmIngAnticipos v;
    QList<reporte::DocumentoPreparado> vistas, impresos;
    v.muestraInforme = [&](const reporte::DocumentoPreparado &d) { QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString()); QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString()); vistas << d; };
    // Stands in for the printer; returning false means the print failed.
    v.imprimeDirecto = [&](const reporte::DocumentoPreparado &d) {
        impresos << d;
        return true;
    };
    bool enPantalla = true;
    // Fills the cheque dialog: CheckBox4 picks screen or printer, EdtFecha sets the cheque date,
    // and BitBtn1 accepts.
    v.ejecutaDialogo = [&](QDialog &d) {
        d.findChild<QCheckBox *>("CheckBox4")->setChecked(enPantalla);
        d.findChild<QDateEdit *>("EdtFecha")->setDate(QDate(2004, 4, 30));
        d.findChild<QPushButton *>("BitBtn1")->click();
        return d.result();
    };
    // BRAVO's row adds no cheque, so the three rows give two pages.
    v.seleccionaFilas({0, 1, 2});   // BRAVO has no advances
    v.SpeedButton3Click();
    QCOMPARE(vistas.size(), 1);
    QCOMPARE(vistas[0].cantidadPaginas(), 2);
    // The bearer is printed first name first, padded to 61 characters.
    QVERIFY(vistas[0].textos(1).contains("LUIS ALVAREZ YANEZ" + QString(43, '*')));
    QVERIFY(vistas[0].textos(1).contains("*****15,000.-"));
    QVERIFY(vistas[0].textos(2).contains("*****7,000.-"));
    QVERIFY(vistas[0].textos(2).contains("30"));
    // The date accepted in the dialog stays in the shared state for later runs.
    QCOMPARE(estado::FechaCheque, QDate(2004, 4, 30));
    // Straight to the printer; a printer that fails is reported.
    enPantalla = false;
    // After the earlier run only the cursor row is selected, so a single 7,000 cheque goes to the
    // printer.
    v.fijaFilaActual(2);   // coming back from the dialog selects the cursor row too
    v.SpeedButton3Click();
    QCOMPARE(impresos.size(), 1);
    QCOMPARE(impresos[0].cantidadPaginas(), 1);
    // A printer that fails is reported with a message instead of passing silently.
    v.imprimeDirecto = [](const reporte::DocumentoPreparado &) { return false; };
    v.SpeedButton3Click();
    QVERIFY(e.mensajes().ultimo().contains("No se pudo imprimir"));
    // BRAVO alone has no advances: nothing to print.
    v.fijaFilaActual(1);
    v.SpeedButton3Click();
    QCOMPARE(e.mensajes().ultimo(), QString("No existen datos para desplegar este informe"));
    // The notice adds no preview and no print to the earlier counts.
    QCOMPARE(vistas.size(), 1);
    QCOMPARE(impresos.size(), 1);
}

void TestAsistenciaInformes::chequesCanceladosNoImprimen_data()
{
    QTest::addColumn<bool>("conEsc");         // Esc, or the close box
    QTest::addColumn<bool>("enPantalla");     // "Ver en Pantalla" as left ticked
    QTest::newRow("Esc, directo a la impresora") << true << false;
    QTest::newRow("Esc, en pantalla") << true << true;
    QTest::newRow("cierre de la ventana, directo a la impresora") << false << false;
}

// The clerk opens "Detalle Cheque" and gives it up with Esc or the close
// box: no cheque is shown or printed, nothing is said, and the cheque date
// of an earlier run stays.
void TestAsistenciaInformes::chequesCanceladosNoImprimen()
{
    QFETCH(bool, conEsc);
    QFETCH(bool, enPantalla);
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    GrabaAnticipo(CarpetaMes(), "22222222-2", QDate(2004, 4, 2), 10000);
    // An earlier cheque date, which a cancelled dialog must leave as it is.
    estado::FechaCheque = QDate(2004, 3, 31);
    TFrmIngAnticipos v;
    int vistas = 0, impresos = 0;
    v.muestraInforme = [&](const reporte::DocumentoPreparado &) { ++vistas; };
    v.imprimeDirecto = [&](const reporte::DocumentoPreparado &) {
        ++impresos;
        return true;
    };
    // One of the three rows holds an advance, so an accepted dialog would have produced a cheque.
    v.seleccionaFilas({0, 1, 2});
    // No ejecutaDialogo is set here, so the real TFrmDetalleCheque runs modal, and the script acts
    // on it once it appears.
    GuionModal guion;
    guion.cuando("TFrmDetalleCheque", [&](QWidget *w) {
        w->findChild<QCheckBox *>("CheckBox4")->setChecked(enPantalla);
        if (conEsc)
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->close();
    });
    v.SpeedButton3Click();
    // completo tells whether the scripted dialog appeared and its step ran; if not, falla holds
    // the reason.
    QVERIFY2(guion.completo(), qPrintable(guion.falla));
    QCOMPARE(vistas, 0);
    QCOMPARE(impresos, 0);
    QVERIFY(e.mensajes().mostrados.isEmpty());
    QCOMPARE(estado::FechaCheque, QDate(2004, 3, 31));
}

// ------------------------------------------------------------------ charts

void TestAsistenciaInformes::graficoInasistencias()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    const QString mes = CarpetaMes();
    // Absences count as days for this chart. The delay of 33333333-3 plays no part in the "I"
    // chart.
    GrabaInasistencia(mes, "11111111-1", QDate(2004, 4, 2), 1, MotivosInasistencia()[0]);
    GrabaInasistencia(mes, "22222222-2", QDate(2004, 4, 2), 0.5, MotivosInasistencia()[0]);
    GrabaAtraso(mes, "33333333-3", QDate(2004, 4, 2), 3);
    PeticionGrafico p;
    p.primerMes = p.ultimoMes = 4;
    const Grafico g = GraficoAtrasosInasistencias("I", p);
    // Half a day is not charted, so only BRAVO's one day makes a bar.
    QCOMPARE(g.barras.size(), 1);
    QCOMPARE(g.barras[0].paterno, QString("BRAVO"));
    // One day gives 3.33, and three days give 10 in ventanasGrafico, in keeping with days taken as
    // a percentage of 30. etiqueta keeps the days themselves.
    QCOMPARE(QString::number(g.barras[0].valor, 'f', 2), QString("3.33"));
    QCOMPARE(g.barras[0].etiqueta, 1.0);
    QCOMPARE(g.titulo, (QStringList{"Inasistencias por Empleado", "Periodo 2004, Mes: Abril"}));
    // Only half a day: nothing left to chart.
    db::Consulta(mes, "delete from inasiste where per_numrut='11111111-1'").ejecuta();
    QCOMPARE(GraficoAtrasosInasistencias("I", p).aviso, QString("No se encontró información para graficar..."));
    db::Consulta(mes, "delete from inasiste").ejecuta();
    // With no absence rows at all, the notice changes wording.
    QCOMPARE(GraficoAtrasosInasistencias("I", p).aviso, QString("No se encontraron inasistencias o atrasos..."));
}

void TestAsistenciaInformes::graficoAtrasos()
{
    EntornoPrueba e;
    // March 2004, so the title names Marzo.
    preparaMes(e, tresEmpleados(), 2004, 3);
    const QString mes = CarpetaMes();
    GrabaAtraso(mes, "11111111-1", QDate(2004, 3, 2), 0.45);
    GrabaAtraso(mes, "11111111-1", QDate(2004, 3, 3), 0.45);   // 1 h 30 min: charted
    GrabaAtraso(mes, "22222222-2", QDate(2004, 3, 3), 0.50);   // under an hour
    GrabaAtraso(mes, "33333333-3", QDate(2004, 3, 10), 2.00);
    GrabaAtraso(mes, "33333333-3", QDate(2004, 3, 20), 5.00);  // after the 15th
    PeticionGrafico p;
    p.primerMes = p.ultimoMes = 3;
    Grafico g = GraficoAtrasosInasistencias("A", p);
    QCOMPARE(g.barras.size(), 2);
    // horas keeps the hours.minutes sum, 0.45 + 0.45 = 1.30, while valor uses the decimal 1.5
    // hours.
    QCOMPARE(g.barras[0].horas, 1.30);
    QCOMPARE(g.barras[0].valor, 1.5 * 100 / 192);   // 1 h 30 min of 192 h
    // The 2 + 5 whole hours of 33333333-3 give 7 over the same 192.
    QCOMPARE(g.barras[1].valor, 7.0 * 100 / 192);
    QCOMPARE(g.titulo, (QStringList{"Atrasos por Empleado", "Periodo 2004, Mes: Marzo"}));
    // FECHA_ACTUAL with day 15 limits the chart to rows up to that day.
    escribe(CarpetaEmpresa() + "/Empresa.cfg", "[Graficos]\nAtrasos=FECHA_ACTUAL\nDia_Atrasos=15\n");
    // The day reaches the chart only through p.dia; LeerDiaGrafico reads the Dia_Atrasos key.
    p.dia = LeerDiaGrafico("ATRASOS");
    QCOMPARE(p.dia, 15);
    g = GraficoAtrasosInasistencias("A", p);
    QCOMPARE(g.barras.size(), 2);
    // Up to the 15th only the 2 hours of the 10th count, now over 96. BRAVO's bar stays, since
    // both its rows fall on the 2nd and 3rd.
    QCOMPARE(g.barras[1].valor, 2.0 * 100 / 96);
    QCOMPARE(g.titulo.last(), QString("Hasta el día 15"));
    // Only the chosen employees.
    p.ruts = {"33333333-3"};
    QCOMPARE(GraficoAtrasosInasistencias("A", p).barras.size(), 1);
}

void TestAsistenciaInformes::graficoAnticipos()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    GrabaAnticipo(CarpetaMes(), "11111111-1", QDate(2004, 4, 2), 1000);
    GrabaAnticipo(CarpetaMes(), "11111111-1", QDate(2004, 4, 20), 2000);
    // The advance of a RUT missing from personal still makes a bar, with an empty surname.
    GrabaAnticipo(CarpetaMes(), "99999999-9", QDate(2004, 4, 3), 500);
    PeticionGrafico p;
    p.primerMes = p.ultimoMes = 4;
    Grafico g = GraficoAnticipos(p);
    QCOMPARE(g.barras.size(), 2);
    QCOMPARE(g.barras[0].paterno, QString("BRAVO"));
    // The advances chart uses the plain sum of the amounts: 1,000 + 2,000.
    QCOMPARE(g.barras[0].valor, 3000.0);
    QCOMPARE(g.barras[1].paterno, QString());   // gone from `personal`: an empty label
    // This title carries the year but no month.
    QCOMPARE(g.titulo, (QStringList{"Anticipos del Mes por Empleado", "Periodo 2004"}));
    // p.dia is set directly, without the configuration; only the advance of the 2nd falls up to
    // day 10.
    p.dia = 10;
    g = GraficoAnticipos(p);
    QCOMPARE(g.barras[0].valor, 1000.0);
    QCOMPARE(g.titulo.last(), QString("Hasta el día 10"));
    db::Consulta(CarpetaMes(), "delete from anticipo").ejecuta();
    // An empty advance table gives its own notice instead of bars.
    QCOMPARE(GraficoAnticipos(p).aviso, QString("No se encontraron anticipos..."));
}

void TestAsistenciaInformes::ventanasGrafico()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    GrabaInasistencia(CarpetaMes(), "11111111-1", QDate(2004, 4, 2), 3, MotivosInasistencia()[0]);
    PeticionGrafico p;
    p.primerMes = p.ultimoMes = 4;
    QStringList vistas;
    QList<double> valores;
    QStringList etiquetas;
    QString pie;
    // The last argument runs the chart window in place of exec. The window is read as a
    // VentanaGraficoBarras, and its series, labels and footer are taken before returning.
    GraficarAtrasosInasistencias("I", p, nullptr, [&](QDialog &d) {
        auto &v = static_cast<VentanaGraficoBarras &>(d);
        vistas << d.metaObject()->className();
        valores = valoresSerie(v.serie());
        etiquetas = v.etiquetas();
        pie = v.pie();
        return 0;
    });
    // The "I" kind opens the absences window class.
    QCOMPARE(vistas, QStringList{"movimientos::TFrmGra_Inasistencia"});
    // Three days give a bar of 10.
    QCOMPARE(valores, QList<double>{10.0});
    QCOMPARE(etiquetas, QStringList{"BRAVO"});
    QCOMPARE(pie, QString("Los valores de las barras se expresan en dias, el eje X se expresa en porcentaje."));
    // No delays are recorded, so no window opens and the notice is shown under the title "Atención
    // !".
    GraficarAtrasosInasistencias("A", p, nullptr, [&](QDialog &d) {
        vistas << d.metaObject()->className();
        return 0;
    });
    QCOMPARE(vistas.size(), 1);
    QCOMPARE(e.mensajes().ultimo(), QString("No se encontró información para graficar..."));
    QCOMPARE(e.mensajes().mostrados.last().titulo, QString("Atención !"));
}

void TestAsistenciaInformes::leerDiaGrafico_data()
{
    QTest::addColumn<QString>("cfg");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("dia");
    // An empty file has no key, so it reads 0.
    QTest::newRow("absent") << "" << "ATRASOS" << 0;
    QTest::newRow("15") << "[Graficos]\nDia_Atrasos=15\n" << "ATRASOS" << 15;
    QTest::newRow("31") << "[Graficos]\nDia_Inasistencias=31\n" << "INASISTENCIAS" << 31;
    // Only days 1 to 31 are taken; anything else, or a value that is not a plain number, reads 0.
    QTest::newRow("32 reads 0") << "[Graficos]\nDia_Atrasos=32\n" << "ATRASOS" << 0;
    QTest::newRow("negative reads 0") << "[Graficos]\nDia_Atrasos=-3\n" << "ATRASOS" << 0;
    QTest::newRow("text reads 0") << "[Graficos]\nDia_Atrasos=15; drop\n" << "ATRASOS" << 0;
    // Only known kinds are read, so OTRO reads 0 even with Dia_Otro present.
    QTest::newRow("other kind") << "[Graficos]\nDia_Otro=5\n" << "OTRO" << 0;
    QTest::newRow("advances") << "[Graficos]\nDia_Anticipos=5\n" << "ANTICIPOS" << 5;
}

void TestAsistenciaInformes::leerDiaGrafico()
{
    QFETCH(QString, cfg);
    QFETCH(QString, tipo);
    QFETCH(int, dia);
    EntornoPrueba e;
    // No employees are needed here, only the company folder that holds Empresa.cfg.
    preparaMes(e, {});
    escribe(CarpetaEmpresa() + "/Empresa.cfg", cfg);
    QCOMPARE(LeerDiaGrafico(tipo), dia);
}

void TestAsistenciaInformes::configuracionGrafico()
{
    EntornoPrueba e;
    preparaMes(e, {});
    const QString cfg = CarpetaEmpresa() + "/Empresa.cfg";
    {
        // Each dialog lives in a block, so it is destroyed before the file is checked.
        TFrmCfg_Grafico d("ATRASOS");
        d.show();
        QCOMPARE(d.windowTitle(), QString("Configurar gráfico atrasos..."));
        // With no stored setting, the 30-day choice is ticked and the day box is disabled.
        QVERIFY(d.findChild<QRadioButton *>("RdBtn_Graf_30")->isChecked());
        QVERIFY(!d.findChild<QSpinBox *>("Ed_Dia")->isEnabled());
        // The label shows the prepared month and year, to follow the day.
        QCOMPARE(d.findChild<QLabel *>("LbMesAno")->text(), QString("/04/2004"));
        // A chosen date with day 0: the dialog stays and writes nothing.
        d.findChild<QRadioButton *>("RdBtn_Graf_Actual")->click();
        QVERIFY(d.findChild<QSpinBox *>("Ed_Dia")->isEnabled());
        d.findChild<QPushButton *>("BtnAceptar")->click();
        QCOMPARE(e.mensajes().ultimo(), QString("El día debe estar en el rango de 1 a 31..."));
        QVERIFY(d.isVisible());
        // Nothing is written while the day is out of range.
        QVERIFY(!ini::ArchivoIni(cfg).existeClave("Graficos", "Atrasos"));
        d.findChild<QSpinBox *>("Ed_Dia")->setValue(12);
        d.findChild<QPushButton *>("BtnAceptar")->click();
        // A valid day closes the dialog as accepted and stores FECHA_ACTUAL with day 12.
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    QCOMPARE(ini::ArchivoIni(cfg).leeTexto("Graficos", "Atrasos"), QString("FECHA_ACTUAL"));
    QCOMPARE(LeerDiaGrafico("ATRASOS"), 12);
    {
        TFrmCfg_Grafico d("ATRASOS");
        d.show();
        // Reopening shows the stored choice and day.
        QVERIFY(d.findChild<QRadioButton *>("RdBtn_Graf_Actual")->isChecked());
        QCOMPARE(d.findChild<QSpinBox *>("Ed_Dia")->value(), 12);
        d.findChild<QRadioButton *>("RdBtn_Graf_30")->click();
        // Going back to 30 days resets the day to 0, which is stored as the text "0".
        QCOMPARE(d.findChild<QSpinBox *>("Ed_Dia")->value(), 0);
        d.findChild<QPushButton *>("BtnAceptar")->click();
    }
    QCOMPARE(ini::ArchivoIni(cfg).leeTexto("Graficos", "Atrasos"), QString("30_DIAS"));
    QCOMPARE(ini::ArchivoIni(cfg).leeTexto("Graficos", "Dia_Atrasos"), QString("0"));
    QCOMPARE(LeerDiaGrafico("ATRASOS"), 0);
}

void TestAsistenciaInformes::horasExtrasDelAno()
{
    EntornoPrueba e;
    // The overtime rows go in February 2004.
    preparaMes(e, tresEmpleados(), 2004, 2);
    GrabaHoraExtra(CarpetaMes(), "11111111-1", QDate(2004, 2, 2), 0.50, TipoHoraExtra::Normal);
    GrabaHoraExtra(CarpetaMes(), "11111111-1", QDate(2004, 2, 3), 0.50, TipoHoraExtra::Normal);
    // 3 whole hours at 100%; the two 0.50 rows at 50% add up to 1 h 40 min, 1.40.
    GrabaHoraExtra(CarpetaMes(), "11111111-1", QDate(2004, 2, 3), 3, TipoHoraExtra::Cien);
    // January exists without rows; March on has no folder yet.
    e.subcarpeta("Empresa001/Periodo2004/Mes01");
    // January gets its folder and empty monthly tables.
    CreaTablasMensuales(carpetaMesDe("001", 2004, 1));
    QList<int> progreso;
    // The callback is called once for each of the twelve months, even for months without folders.
    const AnoHorasExtras a = HorasExtrasDelAno(CarpetaPeriodo(), "11111111-1", [&](int m) { progreso << m; });
    QVERIFY(a.hayHoras);
    // The year has twelve entries, named in capitals from ENERO; a month without data gives 0.
    QCOMPARE(a.meses.size(), 12);
    QCOMPARE(a.meses[0].mes, QString("ENERO"));
    QCOMPARE(a.meses[1].horas50, 1.40);
    QCOMPARE(a.meses[1].horas100, 3.0);
    QCOMPARE(a.meses[11].horas50, 0.0);
    QCOMPARE(progreso.size(), 12);
    // Months without folders are read as empty, and their folders are not created.
    QVERIFY(!QDir(CarpetaPeriodo() + "/Mes03").exists());
    // The progress callback can be left out; an employee with no overtime gives hayHoras false.
    QVERIFY(!HorasExtrasDelAno(CarpetaPeriodo(), "22222222-2").hayHoras);

    TFrmGrafHorasExtras g(a, "BRAVO ZUNIGA ANA");
    QCOMPARE(g.windowTitle(), QString("Horas Extras Mensuales Trabajador: BRAVO ZUNIGA ANA"));
    // Two bar sets, 50% first and 100% second, with one value per month.
    QCOMPARE(g.serie()->barSets().size(), 2);
    QCOMPARE(g.serie()->barSets()[0]->label(), QString("H.E. al 50%"));
    QCOMPARE(g.serie()->barSets()[1]->at(1), 3.0);
    QCOMPARE(g.meses().value(11), QString("DICIEMBRE"));
    // A cancelled printer dialog prints nothing and keeps the colours.
    const QBrush antes = g.grafico()->backgroundBrush();
    int pintados = 0;
    // A dialog returning false is a cancelled print, and the painting function is never called.
    g.dialogoImpresora = [&](QWidget *, std::function<void(QPainter &)>) { return false; };
    g.imprimir();
    QCOMPARE(g.grafico()->backgroundBrush(), antes);
    // An accepted dialog has the chart painted once onto a 200 by 100 image.
    g.dialogoImpresora = [&](QWidget *, std::function<void(QPainter &)> pinta) {
        QImage img(200, 100, QImage::Format_ARGB32);
        QPainter p(&img);
        pinta(p);
        ++pintados;
        return true;
    };
    g.imprimir();
    QCOMPARE(pintados, 1);
    QCOMPARE(g.grafico()->backgroundBrush(), antes);

    // From the screen: no overtime in the year.
    TFrmIngHorasExtras v;
    QStringList abiertos;
    // Records which dialog classes the screen opens instead of running them.
    v.ejecutaDialogo = [&](QDialog &d) {
        abiertos << d.metaObject()->className();
        return 0;
    };
    v.fijaFilaActual(0);   // ALVAREZ
    // Row 0, ALVAREZ, has no overtime in the year, so a notice appears and no chart opens.
    v.SpeedButton1Click();
    QCOMPARE(e.mensajes().ultimo(), QString("Este Trabajador no tiene horas extras en el año"));
    v.fijaFilaActual(1);
    v.SpeedButton1Click();
    // Only BRAVO's row opened a chart window.
    QCOMPARE(abiertos, QStringList{"movimientos::TFrmGrafHorasExtras"});
}

// The class has Q_OBJECT and is declared in this .cpp, so the moc output is included at the end.
PRUEBA_PANTALLAS_MAIN(TestAsistenciaInformes)
#include "test_asistencia_informes.moc"
