// The book's print dialog and folio dialog, headless, over a company of
// April 2004 on disk.

#include "app/despachador.h"
#include "app/pantallas_libro.h"
#include "book/planilla_libro.h"
#include "book/ui/libro_remuneraciones.h"
#include "core/configuracion.h"
#include "movements/empresa_movimientos.h"
#include "platform/report/ui/print_preview.h"
#include "platform/sheet/ui/entrega_planilla.h"
#include "platform/widgets/edit_fecha.h"
#include "platform/widgets/spin_numero.h"
#include "platform/mail/correo.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/correo_falso.h"
#include "support/disco_lleno.h"
#include "support/filas_prueba.h"
#include "support/guion_modal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QLabel>
#include <QtTest>

namespace {
// April 2004 with its parameters and two employees: PEREZ (section 1) and
// ARAYA (section 2), 300,000 each, AFP 11.44 %, FONASA.
struct MesLibro : EmpresaMovimientos {
    // Builds the whole month on disk: the month's "fijos" parameter row, one AFP row in the data
    // folder, two employees, and a name for section 2 in the company folder. Tests that later
    // delete rows from mes rely on these tables existing.
    MesLibro()
    {
        // The parameter row is built as a map first so the loop below can add its numbered bands
        // before the single insert.
        QVariantMap f{{"UF", "20,000"}, {"UTM", "30000"}, {"SUL_MINIMO", "135000"}, {"FAC_MINIMO", "4.75"},
                      {"FONASA", 7}, {"SUELDO1", "150000"}, {"SUELDO2", "250000"}, {"SUELDO3", "400000"},
                      {"PAGO1", "4000"}, {"PAGO2", "3000"}, {"PAGO3", "1000"}, {"UTIEMPR", "N"}, {"UTIFIJA", "S"},
                      {"INCLU_HRS_EXTRAS", "N"}, {"PAGA_SIS", 0}, {"IMPO_MAX", "60"}, {"SALUD", "4.2"},
                      {"TOPE_SEGCES", 0}, {"SEG_DESEMPLEO", 0.6}, {"UF3", "19,000"}};
        // Adds eight numbered bands. Band 1 runs from "0" to "13.5" with factor and rebate "0".
        // Bands 2 to 8 all run from "13.5" to "99999" with "0.05" and "0.675". For example, n = 3
        // adds UTMD3 "13.5", UTMH3 "99999", FAC3 "0.05" and REB3 "0.675".
        for (int n = 1; n <= 8; ++n) {
            const QString k = QString::number(n);
            f.insert("UTMD" + k, n == 1 ? "0" : "13.5");
            f.insert("UTMH" + k, n == 1 ? "13.5" : "99999");
            f.insert("FAC" + k, n == 1 ? "0" : "0.05");
            f.insert("REB" + k, n == 1 ? "0" : "0.675");
        }
        // This is the one row errorDelCalculo deletes to reach the "No existen parámetros para el
        // mes de" message.
        inserta(mes, "fijos", f);
        // AFP "01" is the only code in the table. An employee given any other code, as "77" in
        // errorDelCalculo and cursorFueraDelCalculo, makes the book's calculation fail.
        inserta(estado::CarpetaDatos, "afp", {{"AFP_CODIGO", "01"}, {"AFP_NOMBRE", "CAPITAL"}, {"AFP_COTIZA", 10},
                                              {"COD_PREVIRED", "03"}, {"AFP_SIS", 1.44}});
        // PEREZ goes in section 1 and ARAYA in section 2. seccion() relies on this split to see
        // only ARAYA when section 2 is chosen.
        empleado("01234567-8", "PEREZ", "1", "01");
        empleado("2-7", "ARAYA", "2", "01");
        // Only section 2 gets a name row, and seccion() expects "VENTAS" on the printed page.
        inserta(CarpetaEmpresa(), "seccion", {{"SEC_CODIGO", 2}, {"SEC_NOMBRE", "VENTAS"}});
    }
    // Adds one person to the month's personal table, always at 300000 and 45 weekly hours. Only
    // the RUT, paternal surname, section and AFP code vary, so a test can add a failing employee
    // after construction.
    void empleado(const QString &rut, const QString &apepat, const QString &seccion, const QString &afp)
    {
        inserta(mes, "personal", {{"PER_NUMRUT", rut}, {"PER_NOMBRE", "JUAN"}, {"PER_APEPAT", apepat},
                                  {"PER_APEMAT", "SOTO"}, {"PER_SUELDO", 300000}, {"PER_HORSEM", 45},
                                  {"PER_FECING", QDate(2000, 1, 1)}, {"PER_FECHAN", QDate(1970, 1, 1)},
                                  {"PER_TOPLEG", "N"}, {"AFP_CODIGO", afp}, {"ISA_CODIGO", "00"},
                                  {"TIENE_SEGURO", "N"}, {"CONTRATO_FIJO", "N"}, {"COD_APV", "000"},
                                  {"PER_SECCION", seccion}});
    }
};

// The books the dialog showed, instead of the modal preview.
struct Visor {
    // Each document handed to the viewer, in order. Tests read its size to tell whether a book was
    // laid out at all.
    QList<reporte::DocumentoPreparado> mostrados;
    // The hook captures this, so the Visor must outlive every click that shows a book. Each test
    // therefore declares it before the dialog, which is then destroyed first.
    Visor()
    {
        TFrmImprLibroRem::fijaVisor([this](const reporte::DocumentoPreparado &d, QWidget *) { mostrados << d; });
    }
    ~Visor()
    {
        // The hook is cleared before the checks run, so a later test never calls into a destroyed
        // Visor, even when a comparison below fails and returns early.
        TFrmImprLibroRem::fijaVisor(nullptr);
        // Every preview shown carries its printed amounts as numbers for its "Excel".
        for (const reporte::DocumentoPreparado &d : mostrados) {
            // Both lists are joined with " | " so that a failure prints every offending amount in
            // one message. These checks run for every book shown by every test that holds a Visor.
            QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString());
            QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString());
        }
    }
};

// Finds a child by object name and type. A missing name, or a child of another type, stops the
// whole run with qFatal instead of returning null, so the loops over names never dereference null.
template <class T>
T *control(QWidget *w, const char *nombre)
{
    T *c = w->findChild<T *>(QString::fromLatin1(nombre));
    if (!c)
        qFatal("no control %s", nombre);
    return c;
}

// The override cursor's shape now; -1 when none is set (the arrow).
int cursorActual()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    // An override set to the arrow shape itself would read 0, not -1. Expecting -1 therefore
    // requires that no override be set at all.
    return c ? int(c->shape()) : -1;
}

// The messages, answered as the recorder answers them, each noted as it shows.
struct MensajesVistos : RegistroMensajes {
    // This must be set before any message shows, since calling an empty std::function throws.
    std::function<void()> alMostrar;
    // The message is noted first, while the cursor is still as the dialog left it, and only then
    // answered and recorded by the base recorder.
    int muestra(const SolicitudMensaje &s) override
    {
        alMostrar();
        return RegistroMensajes::muestra(s);
    }
};

// Returns the left edge of the first element whose text matches exactly, in millimetres as
// margenGuardado reads it (margin 15 gives 15.8). Returns -1 when no element matches.
double izquierdaDe(const reporte::PaginaPreparada &p, const QString &texto)
{
    for (const reporte::ElementoPagina &e : p.elementos)
        if (e.texto == texto)
            return e.caja.left();
    return -1;
}

} // namespace

class TestVentanasLibro : public QObject {
    Q_OBJECT
private slots:
    void fechaPorDefecto_data();
    void fechaPorDefecto();
    void habilitados();
    void despacho_data();
    void despacho();
    void margenGuardado();
    void margenTecleado_data();
    void margenTecleado();
    void margenQueNoCabe_data();
    void margenQueNoCabe();
    void cierraSinGuardarMargen_data();
    void cierraSinGuardarMargen();
    void seccion();
    void errorDelCalculo();
    void planillaCierraDialogo();
    void cursorFueraDelCalculo_data();
    void cursorFueraDelCalculo();
    void folios_data();
    void folios();
    void foliosMuestraRutsConGuion();
    void registrada();
};

// February rows expect the month's last day, 29 in leap 2024 and 28 in 2023. The March row expects
// the 30th, even though March has 31 days.
void TestVentanasLibro::fechaPorDefecto_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QDate>("fecha");
    QTest::newRow("febrero 2024") << 2024 << 2 << QDate(2024, 2, 29);
    QTest::newRow("febrero 2023") << 2023 << 2 << QDate(2023, 2, 28);
    QTest::newRow("mes de 31 dias") << 2024 << 3 << QDate(2024, 3, 30);
}

void TestVentanasLibro::fechaPorDefecto()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    EntornoPrueba entorno;
    // The period is set before the dialog is built, because the date is compared right after
    // construction with no other step in between.
    estado::Periodo = RPeriodo::de(ano, mes);
    TFrmImprLibroRem d;
    QTEST(d.EdtFecha->date(), "fecha");
    // With a fresh environment and nothing stored, the margin field starts at 10.
    QCOMPARE(d.RxSpndtMargen->value(), 10);
    QCOMPARE(d.windowTitle(), QStringLiteral("Libro de Remuneraciones"));
}

void TestVentanasLibro::habilitados()
{
    EntornoPrueba entorno;
    TFrmImprLibroRem d;
    // Letter is checked before switching to layout 2, to show that the choice survives being
    // disabled and enabled again.
    d.RdBttnCarta->setChecked(true);
    // Layout 2 must disable the three paper sizes and BitBtn1 and BitBtn2, the workbook and mail
    // buttons as cursorFueraDelCalculo uses them.
    control<QRadioButton>(&d, "rglibro2")->click();
    for (const char *n : {"rbunapagina", "RdBttnCarta", "rbtrespagina", "BitBtn1", "BitBtn2"})
        QVERIFY2(!control<QWidget>(&d, n)->isEnabled(), n);
    QVERIFY(d.RdBttnCarta->isChecked());
    control<QRadioButton>(&d, "rglibro1")->click();
    for (const char *n : {"rbunapagina", "RdBttnCarta", "rbtrespagina", "BitBtn1", "BitBtn2"})
        QVERIFY2(control<QWidget>(&d, n)->isEnabled(), n);
}

// opcion goes to fijaOpcion. Rows 0 and 1 lay out the book with and without the company name; row
// 2 opens the folio window instead of a book. Paper sizes are width by height in millimetres.
void TestVentanasLibro::despacho_data()
{
    QTest::addColumn<int>("opcion");
    QTest::addColumn<QString>("tamano");
    QTest::addColumn<int>("paginas");
    QTest::addColumn<QSizeF>("papel");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("conEmpresa");
    const QSizeF legal(355.6, 215.9), carta(215.9, 279.4), cartaH(279.4, 215.9);
    QTest::newRow("oficio completo") << 0 << "rbunapagina" << 1 << legal << "LIBRO DE REMUNERACIONES" << true;
    QTest::newRow("oficio detalle") << 1 << "rbunapagina" << 1 << legal << "LIBRO DE REMUNERACIONES" << false;
    QTest::newRow("carta completo") << 0 << "RdBttnCarta" << 1 << carta << "LIBRO REMUNERACIONES" << true;
    QTest::newRow("carta detalle") << 1 << "RdBttnCarta" << 1 << carta << "LIBRO REMUNERACIONES" << false;
    QTest::newRow("dos hojas completo") << 0 << "rbtrespagina" << 2 << cartaH << "LIBRO DE REMUNERACIONES HOJA 1" << true;
    QTest::newRow("dos hojas detalle") << 1 << "rbtrespagina" << 2 << cartaH << "LIBRO DE REMUNERACIONES HOJA 1" << false;
    // Folio rows show no book, so they expect zero pages and an empty paper size whatever size is
    // checked.
    QTest::newRow("folios con carta") << 2 << "RdBttnCarta" << 0 << QSizeF() << "" << false;
    QTest::newRow("folios con oficio") << 2 << "rbunapagina" << 0 << QSizeF() << "" << false;
}

void TestVentanasLibro::despacho()
{
    QFETCH(int, opcion);
    QFETCH(QString, tamano);
    QFETCH(int, paginas);
    MesLibro m;
    Visor visor;
    TFrmImprLibroRem d;
    d.findChild<QRadioButton *>(tamano)->setChecked(true);
    // The option is set before the click that reads it, together with the size and the date.
    d.fijaOpcion(opcion);
    d.EdtFecha->setDate(QDate(2004, 4, 30));
    // Scripts the modal folio window to be rejected as soon as it opens, so the click returns
    // without blocking.
    GuionModal guion;
    if (opcion == 2)
        guion.cuando(QStringLiteral("Tfrmfolea"), [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    d.BtnImprimir->click();
    // The period date is taken from the date field even when the click only leads to the folio
    // window.
    QCOMPARE(estado::FechaPeriodo, QDate(2004, 4, 30));
    if (opcion == 2) {
        // Checks that the folio window really appeared and was answered by the script.
        QVERIFY2(guion.completo(), qPrintable(guion.falla));
        QVERIFY(visor.mostrados.isEmpty());
        return;
    }
    QCOMPARE(visor.mostrados.size(), 1);
    const reporte::DocumentoPreparado &doc = visor.mostrados[0];
    QCOMPARE(doc.cantidadPaginas(), paginas);
    QTEST(doc.paginas[0].tamano, "papel");
    const QStringList t = doc.textos(1);
    QFETCH(QString, titulo);
    QVERIFY(t.contains(titulo));
    QVERIFY(t.contains("MES DE ABRIL DEL 2004"));
    // The company name must be present exactly when the row says so: present for option 0, absent
    // for option 1.
    QTEST(t.contains("COMERCIAL SUR"), "conEmpresa");
    QVERIFY(t.contains("ARAYA") && t.contains("PEREZ"));
    QVERIFY(m.entorno.mensajes().mostrados.isEmpty());
    QVERIFY(d.isEnabled() && d.BtnImprimir->isEnabled());  // the dialog stays open for another layout
}

void TestVentanasLibro::margenGuardado()
{
    MesLibro m;
    Visor visor;
    {
        TFrmImprLibroRem d;
        d.RxSpndtMargen->setValue(15);
        // Closing with reject still stores the margin, as both the config read and the new dialog
        // below show.
        d.reject();
    }
    QCOMPARE(ProgramaCfg().paginaMargenIzqLibro(), 15);
    TFrmImprLibroRem d;
    QCOMPARE(d.RxSpndtMargen->value(), 15);
    d.BtnImprimir->click();
    QCOMPARE(visor.mostrados.size(), 1);
    QCOMPARE(izquierdaDe(visor.mostrados[0].paginas[0], "ARAYA"), 15.8);  // 15 mm + the column's 0.8
}

// Refused rows leave the stored margin at 12, the value the test sets before opening the dialog.
void TestVentanasLibro::margenTecleado_data()
{
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<int>("guardado");
    QTest::addColumn<QString>("motivo");   // empty: the book is shown
    QTest::newRow("whole") << "20" << 20 << "";
    QTest::newRow("a fraction") << "1.5" << 12 << "El valor ingresado en \"Margen Izquierdo\" no admite decimales.";
    QTest::newRow("past 100") << "150" << 12 << "El valor ingresado en \"Margen Izquierdo\" (150) debe estar entre 0 y 100.";
}

// A margin typed and not left: the book takes what reads; what does not is
// refused by the field's name, no book is laid out, and closing says the
// margin was not saved and why.
void TestVentanasLibro::margenTecleado()
{
    QFETCH(QString, tecleado);
    QFETCH(int, guardado);
    QFETCH(QString, motivo);
    MesLibro m;
    Visor visor;
    // Starting from a known 12 lets the refused rows show that the stored margin did not change.
    ProgramaCfg().fijaPaginaMargenIzqLibro(12);
    {
        TFrmImprLibroRem d;
        // The dialog is shown and made active so typed keys reach the spin box and focus can be
        // checked afterwards.
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.RxSpndtMargen->setFocus();
        // Selecting all makes the typed text replace "12" instead of being appended to it.
        d.RxSpndtMargen->selectAll();
        QTest::keyClicks(d.RxSpndtMargen, tecleado);
        // Print is clicked while the field is still being edited, so the dialog must read the
        // typed text itself.
        d.BtnImprimir->click();
        if (motivo.isEmpty()) {
            QCOMPARE(visor.mostrados.size(), 1);
            QCOMPARE(izquierdaDe(visor.mostrados[0].paginas[0], "ARAYA"), 20.8);
        } else {
            QVERIFY(visor.mostrados.isEmpty());
            QCOMPARE(m.entorno.mensajes().ultimo(), motivo);
            QVERIFY(d.RxSpndtMargen->hasFocus());
        }
        // Closing is what tries to save the margin. For refused text it reports the failure
        // instead of saving.
        d.reject();
    }
    // The closing message is "No se guardó el margen izquierdo del libro." followed by "\n\r" and
    // the same reason given when printing.
    if (!motivo.isEmpty())
        QCOMPARE(m.entorno.mensajes().ultimo(), "No se guardó el margen izquierdo del libro.\n\r" + motivo);
    QCOMPARE(ProgramaCfg().paginaMargenIzqLibro(), guardado);
}

void TestVentanasLibro::margenQueNoCabe_data()
{
    QTest::addColumn<QString>("tamano");
    QTest::addColumn<int>("margen");
    QTest::addColumn<int>("maximo");   // the widest the layout's paper holds
    // The paper less the layout's right margin and its columns: legal
    // 355.6 - 3 - 326.0, letter 215.9 - 10 - 195.9, two sheets 279.4 - 5 - 264.4.
    QTest::newRow("oficio al máximo") << "rbunapagina" << 26 << 26;
    // 355.6 - 3 - 326.0 leaves 26.6 mm, so 26 is the widest whole margin on legal and 27 is
    // refused.
    QTest::newRow("oficio pasado") << "rbunapagina" << 27 << 26;
    QTest::newRow("carta al máximo") << "RdBttnCarta" << 10 << 10;
    QTest::newRow("carta pasado") << "RdBttnCarta" << 11 << 10;
    // On two sheets, 279.4 - 5 - 264.4 leaves exactly 10, which is also the default margin. So the
    // default fits and 11 does not.
    QTest::newRow("dos hojas al defecto") << "rbtrespagina" << 10 << 10;
    QTest::newRow("dos hojas pasado") << "rbtrespagina" << 11 << 10;
}

// A margin that would push the layout's columns off the paper is refused in
// words before the book is laid out; up to the widest that fits, the book shows.
void TestVentanasLibro::margenQueNoCabe()
{
    QFETCH(QString, tamano);
    QFETCH(int, margen);
    QFETCH(int, maximo);
    MesLibro m;
    Visor visor;
    TFrmImprLibroRem d;
    d.findChild<QRadioButton *>(tamano)->setChecked(true);
    d.RxSpndtMargen->setValue(margen);
    d.EdtFecha->setDate(QDate(2004, 4, 30));
    d.BtnImprimir->click();
    // At or under the maximum the book shows and no message appears.
    if (margen <= maximo) {
        QCOMPARE(visor.mostrados.size(), 1);
        QVERIFY(m.entorno.mensajes().mostrados.isEmpty());
        return;
    }
    QVERIFY(visor.mostrados.isEmpty());
    // A refusal is an Error message that names both the margin tried and the widest that fits.
    QCOMPARE(m.entorno.mensajes().mostrados.last().tipo, TipoMensaje::Error);
    QCOMPARE(m.entorno.mensajes().ultimo(),
             QStringLiteral("El margen izquierdo de %1 mm no cabe en el papel de este libro: sus columnas quedarían "
                            "fuera del área que la impresora imprime. Use un margen de %2 mm o menos.").arg(margen).arg(maximo));
}

// The margin cannot be written (a full disk): whichever way the clerk
// closes the dialog, it closes, the clerk is told the margin was not saved
// and why, and the stored margin stays as it was.
void TestVentanasLibro::cierraSinGuardarMargen_data()
{
    // Three ways to close the dialog: the cancel button, the Escape key, and the window's close
    // box.
    QTest::addColumn<QString>("forma");
    QTest::newRow("Cancelar") << "Cancelar";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("cuadro de cierre") << "cierre";
}

void TestVentanasLibro::cierraSinGuardarMargen()
{
    QFETCH(QString, forma);
    MesLibro m;
    ProgramaCfg().fijaPaginaMargenIzqLibro(12);
    // The config file's bytes before closing, compared byte for byte afterwards.
    const QString ruta = ProgramaCfg().ruta();
    const QByteArray antes = [&] {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    TFrmImprLibroRem d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.RxSpndtMargen->setValue(20);
    {
        // The full-disk condition lasts only for this block, so it hits just the save made on
        // closing and is lifted before the file is read back.
        DiscoLleno lleno(QStringLiteral("Programa.cfg"), 0);
        if (forma == "Cancelar")
            d.btncancel->click();
        else if (forma == "Esc")
            QTest::keyClick(d.focusWidget() ? d.focusWidget() : static_cast<QWidget *>(&d), Qt::Key_Escape);
        else
            d.close();
    }
    QVERIFY(!d.isVisible());
    // Every way of closing ends with Rejected, even though the save failed.
    QCOMPARE(d.result(), int(QDialog::Rejected));
    const QString dicho = m.entorno.mensajes().ultimo();
    QVERIFY2(dicho.startsWith("No se guardó el margen izquierdo del libro."), qPrintable(dicho));
    // The message must also carry the full-disk reason for this path, as DiceDiscoLleno judges it.
    QVERIFY2(DiceDiscoLleno(dicho, ruta), qPrintable(dicho));
    QCOMPARE(m.entorno.mensajes().mostrados.last().tipo, TipoMensaje::Error);
    QFile despues(ruta);
    QVERIFY(despues.open(QIODevice::ReadOnly));
    QCOMPARE(despues.readAll(), antes);
    QCOMPARE(ProgramaCfg().paginaMargenIzqLibro(), 12);
}

void TestVentanasLibro::seccion()
{
    MesLibro m;
    Visor visor;
    // Section 2 is chosen before the dialog exists, as another screen would leave it.
    estado::SeccionElegida = "2";
    TFrmImprLibroRem d;
    d.BtnImprimir->click();
    QVERIFY(estado::SeccionElegida.isEmpty());  // the next report of any kind covers all sections
    // The global is already cleared, yet the second book on letter must still hold only section 2.
    // So the dialog keeps the section it first used.
    d.RdBttnCarta->setChecked(true);
    d.BtnImprimir->click();
    QCOMPARE(visor.mostrados.size(), 2);
    for (const reporte::DocumentoPreparado &doc : visor.mostrados) {
        const QStringList t = doc.textos(1);
        QVERIFY(t.contains("ARAYA"));
        QVERIFY(!t.contains("PEREZ"));
        QVERIFY(t.contains("VENTAS"));
    }
}

void TestVentanasLibro::errorDelCalculo()
{
    MesLibro m;
    // ZAPATA's AFP "77" is not in the AFP table, so the calculation stops with a message that
    // names the code and the RUT.
    m.empleado("3-5", "ZAPATA", "1", "77");
    Visor visor;
    TFrmImprLibroRem d;
    d.BtnImprimir->click();
    QVERIFY(visor.mostrados.isEmpty());
    // Exactly one message and no book: the failure does not also produce a second, generic
    // message.
    QCOMPARE(m.entorno.mensajes().mostrados.size(), 1);
    const QString texto = m.entorno.mensajes().mostrados[0].texto;
    QVERIFY(texto.startsWith("El código 77 no ha sido encontrado en la tabla de AFP"));
    QVERIFY(texto.contains("3-5"));
    // The print button stays usable after a failed calculation.
    QVERIFY(d.BtnImprimir->isEnabled());

    // A month without its parameter row: a message and no book, no workbook.
    db::Consulta(m.mes, QStringLiteral("delete from fijos")).ejecuta();
    // Removes ZAPATA, so the missing parameters are the only remaining fault.
    db::Consulta(m.mes, QStringLiteral("delete from personal where PER_NUMRUT = '3-5'")).ejecuta();
    bool abierto = false;
    // The opener only records whether any workbook reached it.
    hoja::fijaAbridorPlanilla([&](const QString &) { return abierto = true; });
    d.BtnImprimir->click();
    d.BitBtn1->click();
    hoja::fijaAbridorPlanilla(nullptr);
    QVERIFY(visor.mostrados.isEmpty());
    QVERIFY(!abierto);
    // Three messages in all: the AFP one from before, then one each from print and workbook.
    QCOMPARE(m.entorno.mensajes().mostrados.size(), 3);
    for (int i : {1, 2})
        QVERIFY(m.entorno.mensajes().mostrados[i].texto.startsWith("No existen parámetros para el mes de"));
}

void TestVentanasLibro::planillaCierraDialogo()
{
    MesLibro m;
    QString abierto;
    hoja::fijaAbridorPlanilla([&](const QString &ruta) {
        abierto = ruta;
        return true;
    });
    TFrmImprLibroRem d;
    d.show();
    // When the opener reports success, the workbook button closes the dialog.
    d.BitBtn1->click();
    hoja::fijaAbridorPlanilla(nullptr);
    QVERIFY(!d.isVisible());
    QVERIFY(abierto.endsWith(".xlsx"));
    // The workbook is written outside the data folder.
    QVERIFY(!abierto.startsWith(estado::CarpetaDatos));
    QFile f(abierto);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // "PK" is the zip signature that an .xlsx file starts with.
    QVERIFY(f.read(2) == "PK");
    QVERIFY(m.entorno.mensajes().mostrados.isEmpty());

    // No spreadsheet program: the workbook is saved where the clerk says,
    // proposed in the documents folder, and the clerk is told where.
    QTemporaryDir elegida;
    const QString destino = elegida.filePath("Libro Abril.xlsx");
    QString propuesto;
    // Captures the proposed path, the fourth argument, and answers with a chosen destination.
    TFrmPrintPreview::fijaSelectorArchivo([&](QWidget *, const QString &, const QString &, const QString &p) {
        propuesto = p;
        return destino;
    });
    // The opener reports failure, as when no spreadsheet program is installed.
    hoja::fijaAbridorPlanilla([](const QString &) { return false; });
    TFrmImprLibroRem d2;
    d2.BitBtn1->click();
    hoja::fijaAbridorPlanilla(nullptr);
    // Puts back a selector that answers an empty path, so later tests get no file.
    TFrmPrintPreview::fijaSelectorArchivo([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
    QVERIFY(propuesto.endsWith("/Libro.xlsx"));
    QVERIFY(!propuesto.startsWith(estado::CarpetaDatos));
    QCOMPARE(m.entorno.mensajes().mostrados.size(), 1);
    QCOMPARE(m.entorno.mensajes().mostrados[0].texto,
             "Este equipo no contiene Sistema Excel\nLa planilla se grabó en " + QDir::toNativeSeparators(destino));
    QFile g(destino);
    QVERIFY(g.open(QIODevice::ReadOnly));
    QVERIFY(g.read(2) == "PK");
}

void TestVentanasLibro::cursorFueraDelCalculo_data()
{
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("caso");
    // vistos lists each step the clerk sees, in order.
    QTest::addColumn<QStringList>("vistos");   // what the clerk saw, in order
    QTest::newRow("libro mostrado") << "BtnImprimir" << "" << QStringList{"vista"};
    QTest::newRow("error del calculo") << "BtnImprimir" << "afp 77" << QStringList{"mensaje"};
    QTest::newRow("planilla con error del calculo") << "BitBtn1" << "afp 77" << QStringList{"mensaje"};
    QTest::newRow("planilla abierta") << "BitBtn1" << "" << QStringList{"programa de planillas"};
    // With no spreadsheet program, the opener is tried first, then the save dialog, then a message
    // about where the file went.
    QTest::newRow("planilla sin programa")
        << "BitBtn1" << "sin programa" << QStringList{"programa de planillas", "dialogo guardar", "mensaje"};
    // Only the mail row sets BitBtn2. Its expected steps are a single message.
    QTest::newRow("correo sin cliente") << "BitBtn2" << "sin cliente" << QStringList{"mensaje"};
}

// The wait cursor covers the book's computing and laying out only: its
// messages, the save dialog and the hand-off to the spreadsheet or mail
// program come with the arrow, and none is left up after.
void TestVentanasLibro::cursorFueraDelCalculo()
{
    QFETCH(QString, boton);
    QFETCH(QString, caso);
    QFETCH(QStringList, vistos);
    MesLibro m;
    if (caso == "afp 77")
        m.empleado("3-5", "ZAPATA", "1", "77");
    QStringList vistas;
    QList<int> cursores;
    // Records each step together with the override cursor in force at that moment.
    const auto ve = [&](const QString &que) {
        vistas << que;
        cursores << cursorActual();
    };
    // The stand-ins go with the test, whatever way it ends.
    struct Restaura {
        ~Restaura()
        {
            // The mail program is set back to "xdg-email".
            correo::fijaProgramaCorreo("xdg-email");
            TFrmPrintPreview::fijaSelectorArchivo(
                [](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
            hoja::fijaAbridorPlanilla(nullptr);
            TFrmImprLibroRem::fijaVisor(nullptr);
            instalaServicioMensajes(nullptr);
        }
    } restaura;
    auto mensajes = std::make_shared<MensajesVistos>();
    mensajes->alMostrar = [&] { ve("mensaje"); };
    instalaServicioMensajes(mensajes);
    TFrmImprLibroRem::fijaVisor([&](const reporte::DocumentoPreparado &, QWidget *) { ve("vista"); });
    hoja::fijaAbridorPlanilla([&](const QString &) {
        ve("programa de planillas");
        // The opener reports success only when caso is empty. In the "sin programa" row it fails,
        // which leads on to the save dialog.
        return caso.isEmpty();
    });
    QTemporaryDir elegida;
    TFrmPrintPreview::fijaSelectorArchivo([&](QWidget *, const QString &, const QString &, const QString &) {
        ve("dialogo guardar");
        return elegida.filePath("Libro.xlsx");
    });
    QTemporaryDir correoFalso;
    // Points mail at a fake program inside a temporary folder for every row.
    correo::fijaProgramaCorreo(programaCorreoFalso(correoFalso.path(), 3));

    TFrmImprLibroRem d;
    d.show();
    // The button is found by its object name through control, so a wrong name stops the run.
    control<QPushButton>(&d, qPrintable(boton))->click();

    QCOMPARE(vistas, vistos);
    // No step the clerk saw had an override cursor up.
    QCOMPARE(cursores, QList<int>(vistos.size(), -1));
    // Nothing is left on the cursor stack after the click returns.
    QCOMPARE(cursorActual(), -1);
    QVERIFY(d.BtnImprimir->isEnabled());
}

// The folio window shows the company's and its representative's RUTs as
// the clerk writes them, with their hyphen, however they were stored.
void TestVentanasLibro::foliosMuestraRutsConGuion()
{
    MesLibro m;
    // Both RUTs are stored without a hyphen. The window must split off the last digit: "760864285"
    // shows as "76086428-5".
    estado::Empresa.RutEmpresa = QStringLiteral("760864285");
    estado::Empresa.RutRepLegal = QStringLiteral("123456785");
    Tfrmfolea f;
    QStringList rotulos;
    // Every label's text is collected, so a failure message lists all of them.
    for (const QLabel *l : f.findChildren<QLabel *>())
        rotulos << l->text();
    QVERIFY2(rotulos.contains("76086428-5") && rotulos.contains("12345678-5"), qPrintable(rotulos.join(" | ")));
}

void TestVentanasLibro::folios_data()
{
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hasta");
    // tamano is the id of the RadioGroup1 button to check.
    QTest::addColumn<int>("tamano");
    QTest::addColumn<int>("paginas");  // -1: nothing printed
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<int>("respuesta");  // to the question about a long range
    QTest::addColumn<int>("primero");    // the first folio printed
    const QString prepare = QStringLiteral("Señor Usuario por favor prepare la impresora");
    QTest::newRow("1 a 3 oficio") << "1" << "3" << 1 << 3 << QStringList{prepare} << IdOk << 1;
    // A single folio gives one page, numbered 15.
    QTest::newRow("15 a 15") << "15" << "15" << 0 << 1 << QStringList{prepare} << IdOk << 15;
    // A folio is read as the amount fields read it: "1.000" is a thousand,
    // and a fraction is refused by the field's name, never cut.
    QTest::newRow("miles con punto") << "1.000" << "1.002" << 0 << 3 << QStringList{prepare} << IdOk << 1000;
    QTest::newRow("miles con punto al oficio") << "999" << "1.001" << 1 << 3 << QStringList{prepare} << IdOk << 999;
    QTest::newRow("fraccion rechazada")
        << "2.9" << "3" << 2 << -1 << QStringList{QStringLiteral("El valor ingresado en \"Desde\" no admite decimales.")} << IdOk << 0;
    QTest::newRow("fraccion en hasta")
        << "2" << "3.5" << 0 << -1 << QStringList{QStringLiteral("El valor ingresado en \"Hasta\" no admite decimales.")} << IdOk << 0;
    QTest::newRow("20 a 10") << "20" << "10" << 0 << -1
                             << QStringList{QStringLiteral("Señor Usuario Folio Desde no puede ser mayor que Folio Hasta")} << IdOk << 0;
    // A zero or empty "Desde" prints nothing and shows no message at all.
    QTest::newRow("cero") << "0" << "5" << 0 << -1 << QStringList() << IdOk << 0;
    QTest::newRow("vacio") << "" << "5" << 0 << -1 << QStringList() << IdOk << 0;
    // Pages are laid out a hundred folios at a time: these cross the joins.
    QTest::newRow("quinientos sin pregunta") << "1" << "500" << 0 << 500 << QStringList{prepare} << IdOk << 1;
    const QString largo = QStringLiteral("Se imprimirán 501 folios (del 7 al 507).\n\r¿Desea continuar?");
    // 7 to 507 is 501 folios, so the question comes first and then the printer message.
    QTest::newRow("largo aceptado") << "7" << "507" << 2 << 501 << QStringList{largo, prepare} << IdOk << 7;
    // Cancelling the question prints nothing and shows no printer message.
    QTest::newRow("largo cancelado") << "7" << "507" << 2 << -1 << QStringList{largo} << IdCancel << 0;
    const QString tope = QStringLiteral("Señor Usuario no se pueden imprimir más de 10000 folios de una vez\n\r"
                                        "Revise los folios Desde y Hasta.");
    QTest::newRow("sobre el tope") << "1" << "10001" << 0 << -1 << QStringList{tope} << IdOk << 0;
    // 999999999 gets the same 10000-folio limit message as 10001.
    QTest::newRow("hasta mal tecleado") << "1" << "999999999" << 1 << -1 << QStringList{tope} << IdOk << 0;
    QTest::newRow("hasta sobre el ultimo folio")
        << "1" << "1.000.000.000" << 1 << -1
        << QStringList{QStringLiteral("El folio \"Hasta\" no puede ser mayor que 999.999.999.")} << IdOk << 0;
}

void TestVentanasLibro::folios()
{
    QFETCH(QString, desde);
    QFETCH(QString, hasta);
    QFETCH(int, tamano);
    QFETCH(int, paginas);
    QFETCH(QStringList, mensajes);
    QFETCH(int, respuesta);
    QFETCH(int, primero);
    MesLibro m;
    // Sets the answer the recorder gives to each question, which matters only for the long-range
    // rows.
    m.entorno.mensajes().responde(respuesta);
    QList<reporte::DocumentoPreparado> impresos;
    // Replaces the printer with a capture of the whole document, and reports that printing
    // succeeded.
    Tfrmfolea::fijaImpresora([&](reporte::FuentePaginas &f, QWidget *) {
        impresos << f.documento();
        return true;
    });
    Tfrmfolea f;
    // The left margin field opens at 1.0.
    QCOMPARE(f.EdtIzquierda->value(), 1.0);
    f.Edit1->setText(desde);
    f.Edit2->setText(hasta);
    // The paper choice is found by button id.
    f.RadioGroup1->button(tamano)->setChecked(true);
    f.btnimprimir->click();
    Tfrmfolea::fijaImpresora(nullptr);
    QStringList vistos;
    for (const SolicitudMensaje &s : m.entorno.mensajes().mostrados)
        vistos << s.texto;
    QCOMPARE(vistos, mensajes);
    // One document at most: all the pages of a range are printed together.
    QCOMPARE(int(impresos.size()), paginas < 0 ? 0 : 1);
    if (paginas > 0) {
        QCOMPARE(impresos[0].cantidadPaginas(), paginas);
        QVERIFY(impresos[0].textos(1).contains("COMERCIAL SUR"));
        // Every page carries its own folio, in order, across the stretches.
        for (int n = 1; n <= paginas; ++n)
            QVERIFY2(impresos[0].textos(n).contains(QString::number(primero + n - 1)), qPrintable(QString::number(n)));
    }
    // The key filter takes digits and "." only.
    QTest::keyClicks(f.Edit1, "4a-");
    // Letters and hyphens typed into the field are dropped.
    QVERIFY(!f.Edit1->text().contains('a'));
    QVERIFY(!f.Edit1->text().contains('-'));
}

void TestVentanasLibro::registrada()
{
    // Once registered, the dialog can be found by its class name.
    RegistraPantallasLibro();
    QVERIFY(registroPantallas().registrada(QStringLiteral("TFrmImprLibroRem")));
}

PRUEBA_PANTALLAS_MAIN(TestVentanasLibro)
#include "test_ventanas_libro.moc"
