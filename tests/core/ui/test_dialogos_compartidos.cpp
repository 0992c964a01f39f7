/*
 * Drives the shared pick dialogs through their widgets, the way a user would: the cost-centre
 * section picker, the month picker, the retirement-date box, the coded-list chooser and the wait
 * window. Most tests build a fresh EntornoPrueba, set the global estado values and, where needed,
 * a sections table. They then press keys and click buttons with QTest and check the globals, the
 * return values and the messages the environment recorded. PideMes and PideFechaRetiro are called
 * only after alMostrarseModal has queued the interaction that closes their window. Data-driven
 * tests pair a _data row table with a body that reads each row through QFETCH.
 */
#include "core/dialogos_compartidos.h"
#include "core/ui/desp_datos.h"
#include "core/ui/fecha_retiro.h"
#include "core/ui/pide_mes.h"
#include "core/ui/ventana_centro_costo.h"
#include "core/ui/ventana_status.h"
#include "platform/db/consulta.h"
#include "platform/widgets/edit_fecha.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

// The company "001" with its sections table, rows given as (code, name).
void creaSecciones(EntornoPrueba &e, const QList<QPair<int, QString>> &filas)
{
    // The company code and the folder name must match. The test that sets company "002" without
    // creating this folder gets an empty section list.
    estado::CodEmpresa = QStringLiteral("001");
    const QString carpeta = e.subcarpeta(QStringLiteral("Empresa001"));
    db::creaTabla(carpeta, QStringLiteral("seccion"),
                  {{QStringLiteral("SEC_CODIGO"), QStringLiteral("Numeric(2)")},
                   {QStringLiteral("SEC_NOMBRE"), QStringLiteral("char(15)")}});
    // One prepared insert is rebound and run once for each row, so rows land in the order given.
    // The picker test depends on that order not already being sorted.
    db::Consulta q(carpeta, QStringLiteral("insert into seccion (SEC_CODIGO, SEC_NOMBRE) values (:v_cod, :v_nom)"));
    for (const auto &f : filas)
        q.param(QStringLiteral("v_cod"), f.first).param(QStringLiteral("v_nom"), f.second).ejecuta();
}

// Finds a named child of type T, or aborts the whole run through qFatal. A renamed or retyped
// control then fails loudly instead of being dereferenced as null.
template <typename T>
T *hijo(QWidget *ventana, const char *nombre)
{
    T *w = ventana->findChild<T *>(QString::fromLatin1(nombre));
    if (!w)
        qFatal("no control %s", nombre);
    return w;
}

// Runs `accion` on the modal window as soon as it shows.
void alMostrarseModal(std::function<void(QWidget *)> accion)
{
    // A zero-delay timer fires once the event loop turns, which happens inside the loop the modal
    // call starts. QTRY_VERIFY keeps polling up to its default timeout until a modal widget
    // exists. If it fails, it only returns from this lambda.
    QTimer::singleShot(0, qApp, [accion] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        accion(QApplication::activeModalWidget());
    });
}

} // namespace

class TestDialogosCompartidos : public QObject {
    Q_OBJECT
private slots:
    void centroCostoListaLasSecciones();
    void centroCostoTodasLasSecciones();
    void centroCostoPorSeccionExigeUna();
    void centroCostoConEnter();
    void centroCostoCanceladoOCerrado_data();
    void centroCostoCanceladoOCerrado();
    void centroCostoSinTablaDeSecciones();

    void pideMes_data();
    void pideMes();
    void pideMesNoEscribe();
    void pideMesModal();
    void pideMesConIntro();

    void fechaRetiroInicial_data();
    void fechaRetiroInicial();
    void fechaRetiroVentana();
    void pideFechaRetiroCancelado();
    void fechaRetiroTecleada_data();
    void fechaRetiroTecleada();

    void despDatos();
    void despDatosCancelado();
    void separaDatoElegido_data();
    void separaDatoElegido();

    void ventanaDeEspera();
};

void TestDialogosCompartidos::centroCostoListaLasSecciones()
{
    EntornoPrueba e;
    // Rows are inserted as codes 2, 1, 10 and come back ordered by numeric code: 1, 2, 10. Text
    // order would have put 10 before 2.
    creaSecciones(e, {{2, QStringLiteral("VENTAS")}, {1, QStringLiteral("BODEGA")}, {10, QStringLiteral("ADMINISTRACION")}});
    TFrmVenCentroCosto v;
    QCOMPARE(v.windowTitle(), QStringLiteral("Para Centro de Costos"));
    auto *combo = hijo<QComboBox>(&v, "cmbSeccion");
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(0), QStringLiteral("BODEGA"));
    QCOMPARE(combo->itemText(2), QStringLiteral("ADMINISTRACION"));
    // Each item carries its section code as data, so 10 is read back as an int, not the name.
    QCOMPARE(combo->itemData(2).toInt(), 10);
    // The dialog opens in "all sections" mode, with the list disabled and nothing selected (index
    // -1).
    QVERIFY(hijo<QRadioButton>(&v, "rbTodasLasSecciones")->isChecked());
    QVERIFY(!combo->isEnabled());
    QCOMPARE(combo->currentIndex(), -1);
}

void TestDialogosCompartidos::centroCostoTodasLasSecciones()
{
    EntornoPrueba e;
    creaSecciones(e, {{1, QStringLiteral("BODEGA")}});
    // A section left over in SeccionElegida must be wiped when "all" is accepted.
    estado::SeccionElegida = QStringLiteral("1");   // left from an earlier report
    TFrmVenCentroCosto v;
    v.show();
    QTest::mouseClick(hijo<QPushButton>(&v, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(v.result(), int(QDialog::Accepted));
    QVERIFY(estado::SigueCentroCosto);
    QCOMPARE(estado::SeccionElegida, QString());
    // Accepting "all" shows no message at all.
    QVERIFY(e.mensajes().mostrados.isEmpty());
}

void TestDialogosCompartidos::centroCostoPorSeccionExigeUna()
{
    EntornoPrueba e;
    creaSecciones(e, {{1, QStringLiteral("BODEGA")}, {12, QStringLiteral("VENTAS")}});
    TFrmVenCentroCosto v;
    v.show();
    auto *combo = hijo<QComboBox>(&v, "cmbSeccion");
    // Switching to "by section" is what enables the list.
    QTest::mouseClick(hijo<QRadioButton>(&v, "rbListadoPorSeccion"), Qt::LeftButton);
    QVERIFY(combo->isEnabled());

    // No section chosen: told so, and the picker stays open.
    QTest::mouseClick(hijo<QPushButton>(&v, "BitBtn1"), Qt::LeftButton);
    // With index still -1, Aceptar warns and leaves SigueCentroCosto false, and the window stays
    // open.
    QCOMPARE(e.mensajes().ultimo(), QStringLiteral("Seleccione la Sección"));
    QVERIFY(v.isVisible());
    QVERIFY(!estado::SigueCentroCosto);

    combo->setFocus();
    // From index -1, the first Down selects BODEGA (index 0) and the second selects VENTAS (index
    // 1).
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("VENTAS"));
    QTest::mouseClick(hijo<QPushButton>(&v, "BitBtn1"), Qt::LeftButton);
    QVERIFY(!v.isVisible());
    QVERIFY(estado::SigueCentroCosto);
    // The section is stored as its code in text, "12", not as its name.
    QCOMPARE(estado::SeccionElegida, QStringLiteral("12"));
    // Only the earlier warning was shown. The successful accept adds nothing.
    QCOMPARE(e.mensajes().mostrados.size(), 1);
}

// Enter chooses, with the keys sent to the window as the keyboard sends
// them: on "Todas las Secciones" at once; with "Listado por sección" Enter
// goes on to the list and, a section chosen, Enter there accepts it.
void TestDialogosCompartidos::centroCostoConEnter()
{
    EntornoPrueba e;
    creaSecciones(e, {{1, QStringLiteral("BODEGA")}, {12, QStringLiteral("VENTAS")}});
    {
        // The inner block destroys the first dialog before the second one is built, so only one
        // window competes for activation.
        TFrmVenCentroCosto v;
        v.show();
        // The window must be active for key events sent to windowHandle() to reach the focused
        // widget.
        QApplication::setActiveWindow(&v);
        QVERIFY(QTest::qWaitForWindowActive(&v));
        hijo<QRadioButton>(&v, "rbTodasLasSecciones")->setFocus();
        // Sending the key to the QWindow rather than to a widget lets the dialog's own Enter
        // handling run, as with a real keyboard.
        QTest::keyClick(v.windowHandle(), Qt::Key_Return);
        QCOMPARE(v.result(), int(QDialog::Accepted));
        QVERIFY(estado::SigueCentroCosto);
        QCOMPARE(estado::SeccionElegida, QString());
    }
    TFrmVenCentroCosto v;
    v.show();
    QApplication::setActiveWindow(&v);
    QVERIFY(QTest::qWaitForWindowActive(&v));
    auto *porSeccion = hijo<QRadioButton>(&v, "rbListadoPorSeccion");
    porSeccion->setFocus();
    // Space checks the focused radio button.
    QTest::keyClick(v.windowHandle(), Qt::Key_Space);
    QVERIFY(porSeccion->isChecked());
    // In by-section mode, Enter moves focus to the list instead of accepting. The next two checks
    // prove both halves.
    QTest::keyClick(v.windowHandle(), Qt::Key_Return);
    auto *combo = hijo<QComboBox>(&v, "cmbSeccion");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(combo));
    QVERIFY(v.isVisible());
    QTest::keyClick(v.windowHandle(), Qt::Key_Down);
    QTest::keyClick(v.windowHandle(), Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("VENTAS"));
    QTest::keyClick(v.windowHandle(), Qt::Key_Return);
    QCOMPARE(v.result(), int(QDialog::Accepted));
    QCOMPARE(estado::SeccionElegida, QStringLiteral("12"));
    QVERIFY(e.mensajes().mostrados.isEmpty());
}

void TestDialogosCompartidos::centroCostoCanceladoOCerrado_data()
{
    // The salida code picks the exit: 0 clicks the Cancel button (BitBtn2), 1 presses Escape, 2
    // calls close().
    QTest::addColumn<int>("salida");
    QTest::newRow("Cancelar") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("cerrar la ventana") << 2;
}

void TestDialogosCompartidos::centroCostoCanceladoOCerrado()
{
    QFETCH(int, salida);
    EntornoPrueba e;
    creaSecciones(e, {{1, QStringLiteral("BODEGA")}});
    // An earlier report was accepted for section 1.
    estado::SigueCentroCosto = true;
    estado::SeccionElegida = QStringLiteral("1");
    TFrmVenCentroCosto v;
    v.show();
    // Choosing "all" before leaving shows that a changed option is not committed unless Aceptar is
    // used.
    QTest::mouseClick(hijo<QRadioButton>(&v, "rbTodasLasSecciones"), Qt::LeftButton);
    if (salida == 0)
        QTest::mouseClick(hijo<QPushButton>(&v, "BitBtn2"), Qt::LeftButton);
    else if (salida == 1)
        QTest::keyClick(&v, Qt::Key_Escape);
    else
        v.close();
    QVERIFY(!v.isVisible());
    QVERIFY(!estado::SigueCentroCosto);
    QCOMPARE(estado::SeccionElegida, QStringLiteral("1"));
}

void TestDialogosCompartidos::centroCostoSinTablaDeSecciones()
{
    EntornoPrueba e;
    // Company "002" has no sections table, so the list is empty. Calling BitBtn1Click directly,
    // without showing the window, still accepts with an empty section.
    estado::CodEmpresa = QStringLiteral("002");
    TFrmVenCentroCosto v;
    QCOMPARE(hijo<QComboBox>(&v, "cmbSeccion")->count(), 0);
    v.BitBtn1Click();
    QVERIFY(estado::SigueCentroCosto);
    QCOMPARE(estado::SeccionElegida, QString());
}

void TestDialogosCompartidos::pideMes_data()
{
    QTest::addColumn<int>("inicial");
    QTest::addColumn<int>("bajadas");   // Down presses on the combo
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<int>("resultado");
    // Initial month 0 means none: accepting without a choice gives 0, and one Down gives Enero
    // (1). From 11, one Down gives 12. From 12, two Downs stay at Diciembre, with no wrap. Cancel
    // gives 0 even though Junio is shown.
    QTest::newRow("sin mes inicial, aceptar sin elegir") << 0 << 0 << true << "" << 0;
    QTest::newRow("sin mes inicial, elige enero") << 0 << 1 << true << "Enero" << 1;
    QTest::newRow("empieza en marzo") << 3 << 0 << true << "Marzo" << 3;
    QTest::newRow("de noviembre a diciembre") << 11 << 1 << true << "Diciembre" << 12;
    QTest::newRow("diciembre es el ultimo") << 12 << 2 << true << "Diciembre" << 12;
    QTest::newRow("cancelado") << 5 << 1 << false << "Junio" << 0;
}

void TestDialogosCompartidos::pideMes()
{
    QFETCH(int, inicial);
    QFETCH(int, bajadas);
    QFETCH(bool, acepta);
    QFETCH(QString, mostrado);
    QFETCH(int, resultado);
    TFrm_Pide_Mes v;
    // The starting month is set before show(), with 1–12 mapping to the list entries.
    v.fijaMesInicial(inicial);
    v.show();
    auto *meses = hijo<QComboBox>(&v, "Cmb_Meses");
    QCOMPARE(meses->count(), 12);
    // All twelve months fit in the popup without scrolling.
    QCOMPARE(meses->maxVisibleItems(), 12);
    for (int i = 0; i < bajadas; ++i)
        QTest::keyClick(meses, Qt::Key_Down);
    QCOMPARE(meses->currentText(), mostrado);
    QTest::mouseClick(hijo<QPushButton>(&v, acepta ? "Btn_Aceptar" : "Btn_Cancelar"), Qt::LeftButton);
    // mesElegido is the month number 1–12, or 0 when none was chosen or the window was cancelled.
    QCOMPARE(v.mesElegido(), resultado);
}

void TestDialogosCompartidos::pideMesNoEscribe()
{
    TFrm_Pide_Mes v;
    v.fijaMesInicial(2);
    v.show();
    auto *meses = hijo<QComboBox>(&v, "Cmb_Meses");
    // Letters that begin other month names leave Febrero in place, so typing never moves the
    // choice.
    QTest::keyClicks(meses, "jmd");
    QCOMPARE(meses->currentText(), QStringLiteral("Febrero"));
}

void TestDialogosCompartidos::pideMesModal()
{
    // Queued before PideMes(7): Up moves from July to June, so 6 comes back.
    alMostrarseModal([](QWidget *w) {
        auto *meses = hijo<QComboBox>(w, "Cmb_Meses");
        QTest::keyClick(meses, Qt::Key_Up);
        hijo<QPushButton>(w, "Btn_Aceptar")->click();
    });
    QCOMPARE(PideMes(7), 6);

    // Escape makes PideMes return 0 whatever the starting month.
    alMostrarseModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(PideMes(7), 0);
}

void TestDialogosCompartidos::fechaRetiroInicial_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<QDate>("inicio");
    // The date takes today's day number inside the work period's month, clamped to that month's
    // length. Day 31 in June gives 30, 30 in a leap February gives 29, 29 in a common February
    // gives 28. Today's year and month are ignored.
    QTest::newRow("el dia de hoy en el mes de trabajo") << 2004 << 7 << QDate(2026, 12, 15) << QDate(2004, 7, 15);
    QTest::newRow("31 en un mes de 30") << 2004 << 6 << QDate(2026, 12, 31) << QDate(2004, 6, 30);
    QTest::newRow("30 en febrero bisiesto") << 2004 << 2 << QDate(2026, 1, 30) << QDate(2004, 2, 29);
    QTest::newRow("29 en febrero comun") << 2003 << 2 << QDate(2024, 2, 29) << QDate(2003, 2, 28);
    QTest::newRow("31 en diciembre") << 2005 << 12 << QDate(2026, 1, 31) << QDate(2005, 12, 31);
}

void TestDialogosCompartidos::fechaRetiroInicial()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(QDate, hoy);
    QFETCH(QDate, inicio);
    // Passing today explicitly keeps the result independent of the clock.
    QCOMPARE(dialogos::FechaRetiroInicial(RPeriodo::de(ano, mes), hoy), inicio);
}

void TestDialogosCompartidos::fechaRetiroVentana()
{
    EntornoPrueba e;
    estado::Periodo = RPeriodo::de(2004, 7);   // July has every day number
    TFrm_Fecha_Retiro v;
    QCOMPARE(v.windowTitle(), QStringLiteral("Fecha retiro empleado..."));
    v.show();
    auto *fecha = hijo<EditFecha>(&v, "Ed_Fecha_Retiro");
    // Here the real current day is used, which is safe only because July has 31 days.
    QCOMPARE(fecha->date(), QDate(2004, 7, QDate::currentDate().day()));
    QCOMPARE(fecha->displayFormat(), QStringLiteral("dd/MM/yyyy"));

    fecha->setDate(QDate(2004, 7, 5));
    QTest::mouseClick(hijo<QPushButton>(&v, "Btn_Aceptar"), Qt::LeftButton);
    // fechaElegida returns text as dd/MM/yyyy, with day first and zero-padded: 5 July becomes
    // "05/07/2004".
    QCOMPARE(v.fechaElegida(), QStringLiteral("05/07/2004"));
}

void TestDialogosCompartidos::pideFechaRetiroCancelado()
{
    EntornoPrueba e;
    estado::Periodo = RPeriodo::de(2004, 7);
    alMostrarseModal([](QWidget *w) { hijo<QPushButton>(w, "Btn_Cancelar")->click(); });
    // Cancel, like Escape below, returns only the two separators with empty day, month and year.
    QCOMPARE(PideFechaRetiro(), QStringLiteral("//"));

    alMostrarseModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(PideFechaRetiro(), QStringLiteral("//"));

    alMostrarseModal([](QWidget *w) {
        hijo<EditFecha>(w, "Ed_Fecha_Retiro")->setDate(QDate(2004, 7, 31));
        hijo<QPushButton>(w, "Btn_Aceptar")->click();
    });
    QCOMPARE(PideFechaRetiro(), QStringLiteral("31/07/2004"));
}

void TestDialogosCompartidos::fechaRetiroTecleada_data()
{
    QTest::addColumn<bool>("todo");   // Ctrl+A before typing
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<bool>("intro");  // Enter after typing, rather than Tab and a click on "&Aceptar"
    QTest::addColumn<QString>("elegida");
    // November reopened in December: the box proposes 15/11/2026, its day
    // chosen. The date typed is the one taken, as typed.
    QTest::newRow("desde el día") << false << "30/11/2026" << false << "30/11/2026";
    // Ctrl+A selects the whole date first, so the typed text replaces all of it.
    QTest::newRow("todo elegido") << true << "30/11/2026" << false << "30/11/2026";
    // Digits alone are accepted, and the separators are supplied for them.
    QTest::newRow("sin barras") << true << "30112026" << false << "30/11/2026";
    // Enter in the date accepts it at once, the date typed read first.
    QTest::newRow("Intro acepta") << true << "30112026" << true << "30/11/2026";
    // From the day section, typing "28" replaces only the day, so the proposed month and year are
    // kept.
    QTest::newRow("Intro acepta, desde el día") << false << "28" << true << "28/11/2026";
}

void TestDialogosCompartidos::fechaRetiroTecleada()
{
    QFETCH(bool, todo);
    QFETCH(QString, tecleado);
    QFETCH(bool, intro);
    EntornoPrueba e;
    // The call below passes the 15th as today, so the box proposes 15/11/2026 for this November
    // period.
    estado::Periodo = RPeriodo::de(2026, 11);
    // A failed check inside the lambda would only end the lambda, so this flag carries the result
    // out for the test body to verify.
    bool quedoAbierta = false;
    alMostrarseModal([todo, tecleado, intro, &quedoAbierta](QWidget *w) {
        auto *fecha = hijo<EditFecha>(w, "Ed_Fecha_Retiro");
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Tab focus is the reason the "desde el día" rows rely on: with it, typing starts at the
        // day section.
        fecha->setFocus(Qt::TabFocusReason);
        if (todo)
            QTest::keyClick(fecha, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(fecha, tecleado);
        if (intro) {
            // Through the window, as the keyboard's keys come.
            QTest::keyClick(w->windowHandle(), Qt::Key_Return);
            // A box that only moved the focus is closed as the clerk gives up.
            quedoAbierta = w->isVisible();
            // Rejecting a box that stayed open lets PideFechaRetiro return, so the test fails
            // instead of hanging.
            if (quedoAbierta)
                static_cast<QDialog *>(w)->reject();
            return;
        }
        // Focus leaves the date by Tab before Aceptar is clicked, as a clerk would do.
        QTest::keyClick(fecha, Qt::Key_Tab);
        hijo<QPushButton>(w, "Btn_Aceptar")->click();
    });
    // QTEST compares the result directly against the row's "elegida" column.
    QTEST(PideFechaRetiro(nullptr, QDate(2026, 11, 15)), "elegida");
    QVERIFY(!quedoAbierta);
}

// Enter in the month list accepts the month shown, as the retirement date
// accepts its date.
void TestDialogosCompartidos::pideMesConIntro()
{
    EntornoPrueba e;
    bool quedoAbierta = false;
    alMostrarseModal([&quedoAbierta](QWidget *w) {
        auto *meses = hijo<QComboBox>(w, "Cmb_Meses");
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        meses->setFocus(Qt::TabFocusReason);
        // Starting from 3, one Down shows month 4, and Enter through the window must accept it.
        QTest::keyClick(meses, Qt::Key_Down);
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
        quedoAbierta = w->isVisible();
        if (quedoAbierta)
            static_cast<QDialog *>(w)->reject();
    });
    QCOMPARE(PideMes(3), 4);
    QVERIFY(!quedoAbierta);
}

void TestDialogosCompartidos::despDatos()
{
    EntornoPrueba e;
    TFrmDespDatos v;
    // Nothing is chosen before the dialog has run.
    QCOMPARE(v.elegido(), QString());
    v.setWindowTitle(QStringLiteral("Códigos de Isapres"));
    // The caller sets the title and fills the public ListBox1 itself. The dialog only returns the
    // line picked.
    v.ListBox1->addItems({QStringLiteral("01 Banmédica"), QStringLiteral("02 Consalud"), QStringLiteral("03 Colmena")});
    v.show();

    // Aceptar with no line chosen: closes, nothing chosen.
    QTest::mouseClick(hijo<QPushButton>(&v, "BitBtn1"), Qt::LeftButton);
    QVERIFY(!v.isVisible());
    QCOMPARE(v.elegido(), QString());

    v.show();
    // Aceptar returns the whole text of the current line, code and name together.
    v.ListBox1->setCurrentRow(1);
    QTest::mouseClick(hijo<QPushButton>(&v, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(v.elegido(), QStringLiteral("02 Consalud"));

    // A double click on a line chooses it.
    v.show();
    QListWidget *lista = v.ListBox1;
    // The centre of the third line's rectangle. A single click there comes first, as a real double
    // click starts with a press.
    const QPoint linea = lista->visualItemRect(lista->item(2)).center();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, linea);
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, linea);
    QVERIFY(!v.isVisible());
    QCOMPARE(v.elegido(), QStringLiteral("03 Colmena"));

    // Enter on the list takes the line chosen.
    v.show();
    QApplication::setActiveWindow(&v);
    QVERIFY(QTest::qWaitForWindowActive(&v));
    lista->setFocus(Qt::TabFocusReason);
    lista->setCurrentRow(0);
    // Enter through the window on the focused list takes row 0.
    QTest::keyClick(v.windowHandle(), Qt::Key_Return);
    QVERIFY(!v.isVisible());
    QCOMPARE(v.elegido(), QStringLiteral("01 Banmédica"));
}

void TestDialogosCompartidos::despDatosCancelado()
{
    EntornoPrueba e;
    TFrmDespDatos v;
    v.ListBox1->addItems({QStringLiteral("01 Banmédica")});
    v.show();
    v.ListBox1->setCurrentRow(0);
    // Cancel clears the choice even though a row is selected.
    QTest::mouseClick(hijo<QPushButton>(&v, "BitBtn2"), Qt::LeftButton);
    QVERIFY(!v.isVisible());
    QCOMPARE(v.elegido(), QString());
    // An empty choice splits into nothing, so callers can test the result directly.
    QVERIFY(!dialogos::SeparaDatoElegido(v.elegido()));
}

void TestDialogosCompartidos::separaDatoElegido_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nombre");
    // The split happens at the first blank: the code comes before it and the name is everything
    // after, inner blanks included. A line with no blank gives an empty name.
    QTest::newRow("codigo y nombre") << "07 Fonasa" << "07" << "Fonasa";
    QTest::newRow("nombre con blancos") << "12 Caja Los Andes" << "12" << "Caja Los Andes";
    QTest::newRow("solo codigo") << "05" << "05" << "";
}

void TestDialogosCompartidos::separaDatoElegido()
{
    QFETCH(QString, linea);
    QFETCH(QString, codigo);
    QFETCH(QString, nombre);
    const auto dato = dialogos::SeparaDatoElegido(linea);
    QVERIFY(dato);
    QCOMPARE(dato->codigo, codigo);
    QCOMPARE(dato->nombre, nombre);
}

void TestDialogosCompartidos::ventanaDeEspera()
{
    TFrm_Status v;
    QCOMPARE(v.windowTitle(), QStringLiteral("Actualizando tablas del sistema, por favor espere..."));
    // The window stays on top and has no close button, so the user cannot dismiss it.
    QVERIFY(v.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(v.windowFlags() & Qt::WindowCloseButtonHint));
    // The public ovcStatusBar pointer is the same object as the named child.
    QCOMPARE(v.ovcStatusBar, v.findChild<QProgressBar *>("ovcStatusBar"));
    QVERIFY(v.ovcStatusBar->isTextVisible());
    v.setWindowTitle(QStringLiteral("Espere un momento por favor..."));
    v.show();
    v.ovcStatusBar->setValue(40);
    // Progress text shows the value as a percentage: 40 becomes "40%".
    QCOMPARE(v.ovcStatusBar->text(), QStringLiteral("40%"));
}

PRUEBA_PANTALLAS_MAIN(TestDialogosCompartidos)
#include "test_dialogos_compartidos.moc"
