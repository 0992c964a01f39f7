/*
 * Exercises the application-wide filter that makes Enter move to the next control as Tab does, and
 * the cases where it must leave Enter alone: multi-line text, buttons, grids and their cell
 * editors, fields flagged to keep Enter, and Qt's own file dialogs. Most tests build a fresh
 * Formulario, show it and wait until it is the active window, so that simulated keys reach the
 * focus widget. Each then sends one key and checks where the focus landed and which click counters
 * moved. initTestCase installs the filter before any test runs. The remaining tests cover the
 * layout-based tab order, the Spanish text of Qt's dialogs and date columns, and the amount
 * formatting helpers and field.
 */
#include "platform/os/traduccion_qt.h"
#include "platform/widgets/dialogo_carpeta.h"
#include "platform/widgets/edit_fecha.h"
#include "platform/widgets/edit_monto.h"
#include "platform/widgets/enter_como_tab.h"
#include "support/aplicacion_prueba.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A form in tab order: every kind of entry control, then the controls that
// keep Enter for themselves, then one last edit.
class Formulario : public QDialog {
public:
    // Widgets are created without a parent and added to the layout one after another, so the tab
    // chain follows the order of the agrega calls. Each row of enterPasaAlSiguiente_data relies on
    // this: its expected "next" control is simply the next one added.
    Formulario()
    {
        auto *l = new QVBoxLayout(this);
        // Captures the layout by reference. The object name is the only handle the tests have on
        // most of these widgets, because they find them with findChild by that name.
        auto agrega = [&](QWidget *w, const char *nombre) {
            w->setObjectName(QString::fromLatin1(nombre));
            l->addWidget(w);
        };
        agrega(new QLineEdit, "edNombre");
        auto *rut = new QLineEdit;
        rut->setInputMask(QStringLiteral("99.999.999-A;_"));
        agrega(rut, "edRut");
        auto *tipo = new QComboBox;
        tipo->addItems({QStringLiteral("H"), QStringLiteral("D")});
        agrega(tipo, "cmbTipo");
        auto *editable = new QComboBox;
        editable->setEditable(true);
        agrega(editable, "cmbEditable");
        agrega(new QCheckBox(QStringLiteral("Fijo")), "chkFijo");
        fecha = new EditFecha;
        fecha->setDate(QDate(2004, 7, 31));
        agrega(fecha, "edFecha");
        agrega(new QSpinBox, "spnDias");
        agrega(new EditMonto, "edMonto");
        memo = new QPlainTextEdit;
        agrega(memo, "memo");
        boton = new QPushButton(QStringLiteral("&Grabar"));
        // As the default button, it would be pressed by an Enter that reached the dialog
        // unhandled. pulsaciones staying at 0 therefore shows that the filter consumed the Enter
        // itself.
        boton->setDefault(true);
        agrega(boton, "btnGrabar");
        grilla = new QTableWidget(2, 2);
        grilla->setItem(0, 0, new QTableWidgetItem(QStringLiteral("a")));
        agrega(grilla, "grilla");
        agrega(new QLineEdit, "edFinal");
        agrega(new QRadioButton(QStringLiteral("Opción")), "rbFinal");
        otro = new QPushButton(QStringLiteral("&Otro"));
        // Not auto-default, yet enterNoSeMueveDesde still expects Enter on it to click it once. It
        // is also the destination of edSalto's Enter.
        otro->setAutoDefault(false);
        agrega(otro, "btnOtro");
        auto *propio = new QLineEdit;
        // Flagged to keep Enter: enterNoSeMueveDesde expects the focus to stay here after Return.
        // mueveConEnter is what decides.
        propio->setProperty(PropiedadEnterPropio, true);
        agrega(propio, "edPropio");
        // A field with its picker button beside it.
        agrega(new QLineEdit, "edCarpeta");
        selector = new QPushButton(QStringLiteral("..."));
        // Marked as the picker of edCarpeta. Enter from edCarpeta skips it and lands on
        // edDescripcion, yet Shift+Tab still stops on it, and pressing it from the keyboard hands
        // the focus on to edDescripcion.
        MarcaBotonDeCampo(selector);
        agrega(selector, "btnCarpeta");
        agrega(new QLineEdit, "edDescripcion");
        // A field whose Enter goes to "Otro", past the next field.
        auto *salto = new QLineEdit;
        agrega(salto, "edSalto");
        agrega(new QLineEdit, "edTrasSalto");
        // Set after both edSalto and edTrasSalto are added. Enter from edSalto jumps past
        // edTrasSalto to btnOtro, unless btnOtro cannot take the focus.
        EnterVaA(salto, otro);
        // The picker writes the chosen folder into its field.
        connect(selector, &QPushButton::clicked, this, [this] {
            ++elecciones;
            findChild<QLineEdit *>(QStringLiteral("edCarpeta"))->setText(QStringLiteral("/respaldos"));
        });
        connect(boton, &QPushButton::clicked, this, [this] { ++pulsaciones; });
        connect(otro, &QPushButton::clicked, this, [this] { ++pulsacionesOtro; });
    }
    // Kept for direct access from the tests. The widgets belong to the dialog, which becomes their
    // parent through its layout.
    QPushButton *otro = nullptr;
    QPushButton *selector = nullptr;
    int pulsacionesOtro = 0;
    int elecciones = 0;
    EditFecha *fecha = nullptr;
    QPlainTextEdit *memo = nullptr;
    QPushButton *boton = nullptr;
    QTableWidget *grilla = nullptr;
    // Counts clicks on the default button. Tests that only expect a focus move check that it stays
    // at 0.
    int pulsaciones = 0;
};

} // namespace

class TestEnterComoTab : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void enterPasaAlSiguiente_data();
    void enterPasaAlSiguiente();
    void enterNoSeMueveDesde_data();
    void enterNoSeMueveDesde();
    void editorDeCeldaNoSeMueve();
    void botonDeCampoPulsadoSigueAlCampo_data();
    void botonDeCampoPulsadoSigueAlCampo();
    void enterVaASuDestino_data();
    void enterVaASuDestino();
    void dialogoDeQtConfirmaConEnter();
    void ordenSegunDisposicion();
    void dialogosDeQtEnCastellano_data();
    void dialogosDeQtEnCastellano();
    void carpetasYFechasEnCastellano();
    void dialogosDeArchivoConFechasDelPrograma();
    void montoConSeparadores_data();
    void montoConSeparadores();
    void editMontoReformateaAlSalir();

private:
    static QWidget *enfoca(Formulario &f, const QString &nombre);
};

void TestEnterComoTab::initTestCase()
{
    // Twice on purpose: a second filter would move two controls per Enter.
    instalaEnterComoTab(qApp);
    instalaEnterComoTab(qApp);
}

// Returns null without focusing anything when no child has that name, so callers verify the
// pointer before using it.
QWidget *TestEnterComoTab::enfoca(Formulario &f, const QString &nombre)
{
    auto *w = f.findChild<QWidget *>(nombre);
    if (!w)
        return nullptr;
    w->setFocus(Qt::OtherFocusReason);
    return w;
}

void TestEnterComoTab::enterPasaAlSiguiente_data()
{
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hacia");
    QTest::newRow("edit") << "edNombre" << "edRut";
    QTest::newRow("edit con mascara") << "edRut" << "cmbTipo";
    QTest::newRow("combo") << "cmbTipo" << "cmbEditable";
    QTest::newRow("combo editable") << "cmbEditable" << "chkFijo";
    QTest::newRow("casilla") << "chkFijo" << "edFecha";
    QTest::newRow("fecha sale entera, no al mes") << "edFecha" << "spnDias";
    QTest::newRow("numero") << "spnDias" << "edMonto";
    QTest::newRow("monto") << "edMonto" << "memo";
    QTest::newRow("opción") << "rbFinal" << "btnOtro";
    // The control added right after edCarpeta is its marked picker button, so this row shows that
    // Enter skips it.
    QTest::newRow("past a picker button") << "edCarpeta" << "edDescripcion";
}

void TestEnterComoTab::enterPasaAlSiguiente()
{
    QFETCH(QString, desde);
    QFETCH(QString, hacia);
    Formulario f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QWidget *w = enfoca(f, desde);
    QVERIFY(w);
    // The wait covers a focus change that is not immediate. With composite controls such as
    // EditFecha or the editable combo, the focus sits on an inner child, so being its ancestor
    // also counts.
    QTRY_VERIFY(w->hasFocus() || w->isAncestorOf(QApplication::focusWidget()));

    // The key goes to the actual focus widget rather than to w, because w may be a container whose
    // inner editor holds the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QWidget *ahora = QApplication::focusWidget();
    QVERIFY(ahora);
    const QWidget *esperado = f.findChild<QWidget *>(hacia);
    QVERIFY2(ahora == esperado || esperado->isAncestorOf(ahora),
             qPrintable(QStringLiteral("focus on %1").arg(ahora->objectName())));
    QCOMPARE(f.pulsaciones, 0);   // the default button was not pressed
    QVERIFY(f.isVisible());
    // The date is left untouched: Enter on the date field leaves it whole instead of stepping into
    // its month or reformatting the value.
    QCOMPARE(f.fecha->date(), QDate(2004, 7, 31));
}

// A picker pressed from the keyboard hands the focus on to the next field:
// the next Enter does not open it again and what is typed next lands there.
// A click on it leaves the focus where the clerk was typing.
void TestEnterComoTab::botonDeCampoPulsadoSigueAlCampo_data()
{
    // Enter and Space both press a focused button, so the hand-off must happen whichever key does
    // the pressing.
    QTest::addColumn<int>("tecla");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Espacio") << int(Qt::Key_Space);
}

void TestEnterComoTab::botonDeCampoPulsadoSigueAlCampo()
{
    QFETCH(int, tecla);
    Formulario f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto *descripcion = f.findChild<QLineEdit *>("edDescripcion");
    enfoca(f, "edDescripcion");
    // Going back from edDescripcion with Shift+Tab lands on the picker, which shows it stays in
    // the tab chain even though Enter skips it.
    QTest::keyClick(descripcion, Qt::Key_Tab, Qt::ShiftModifier);   // Tab still stops on it
    QCOMPARE(QApplication::focusWidget(), f.selector);
    QTest::keyClick(f.selector, Qt::Key(tecla));
    QCOMPARE(f.elecciones, 1);
    QCOMPARE(f.findChild<QLineEdit *>("edCarpeta")->text(), QString("/respaldos"));
    QCOMPARE(QApplication::focusWidget(), descripcion);
    QTest::keyClicks(descripcion, "MARZO");
    // The Enter is sent after the hand-off. If the focus had stayed on the picker, this would open
    // it again and elecciones would become 2.
    QTest::keyClick(descripcion, Qt::Key_Return);
    QCOMPARE(f.elecciones, 1);
    QCOMPARE(descripcion->text(), QString("MARZO"));

    auto *carpeta = enfoca(f, "edCarpeta");
    // A mouse click also runs the picker, but the check below expects the focus to remain on
    // edCarpeta, where it was before.
    QTest::mouseClick(f.selector, Qt::LeftButton);
    QCOMPARE(f.elecciones, 2);
    QCOMPARE(QApplication::focusWidget(), carpeta);
}

// A field that sends Enter elsewhere: Enter goes there and presses nothing,
// Tab still goes on in order, and a destination that cannot take the focus
// leaves Enter moving on as anywhere else.
void TestEnterComoTab::enterVaASuDestino_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("destinoHabilitado");
    QTest::addColumn<QString>("hacia");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true << "btnOtro";
    // Qt::Key_Enter, from the numeric keypad, must follow the same rule as Return.
    QTest::newRow("Enter del teclado numérico") << int(Qt::Key_Enter) << true << "btnOtro";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << true << "edTrasSalto";
    // With btnOtro disabled, EnterVaA is ignored and Enter moves on in tab order to edTrasSalto.
    QTest::newRow("destino deshabilitado") << int(Qt::Key_Return) << false << "edTrasSalto";
}

void TestEnterComoTab::enterVaASuDestino()
{
    QFETCH(int, tecla);
    QFETCH(bool, destinoHabilitado);
    QFETCH(QString, hacia);
    Formulario f;
    // Disabled before the form is shown, so the destination can never take the focus during the
    // test.
    f.otro->setEnabled(destinoHabilitado);
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QWidget *salto = enfoca(f, "edSalto");
    QTRY_VERIFY(salto->hasFocus());

    QTest::keyClick(salto, Qt::Key(tecla));

    QCOMPARE(QApplication::focusWidget()->objectName(), hacia);
    // Moving the focus onto btnOtro must not click it, nor may the key fall through to the default
    // button.
    QCOMPARE(f.pulsacionesOtro, 0);
    QCOMPARE(f.pulsaciones, 0);
}

void TestEnterComoTab::enterNoSeMueveDesde_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("pulsacionesEsperadas");
    QTest::addColumn<bool>("saltoDeLinea");
    // A pulsacionesEsperadas of -1 means the row does not check the default button's counter at
    // all.
    QTest::newRow("texto de varias lineas") << "memo" << 0 << true;
    QTest::newRow("boton: Enter lo pulsa") << "btnGrabar" << 1 << false;
    QTest::newRow("boton sin defecto: Enter lo pulsa igual") << "btnOtro" << 0 << false;
    // What a grid does with Enter is the grid's (or its window's) business;
    // the filter only must not move on from it.
    QTest::newRow("grilla") << "grilla" << -1 << false;
    // A field that records on Enter keeps it (what the dialog then does is its own).
    QTest::newRow("edit con Enter propio") << "edPropio" << -1 << false;
}

void TestEnterComoTab::enterNoSeMueveDesde()
{
    QFETCH(QString, control);
    QFETCH(int, pulsacionesEsperadas);
    QFETCH(bool, saltoDeLinea);
    Formulario f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QWidget *w = enfoca(f, control);
    QTRY_VERIFY(w->hasFocus());

    QTest::keyClick(w, Qt::Key_Return);

    if (pulsacionesEsperadas >= 0)
        QCOMPARE(f.pulsaciones, pulsacionesEsperadas);
    // Only the btnOtro row checks its own counter: Enter on it clicks it once, while the default
    // button stays at 0.
    if (control == QLatin1String("btnOtro"))
        QCOMPARE(f.pulsacionesOtro, 1);
    // In the memo, Enter must reach the widget as text, leaving exactly one newline and the focus
    // where it was.
    if (saltoDeLinea) {
        QCOMPARE(f.memo->toPlainText(), QStringLiteral("\n"));
        QVERIFY(w->hasFocus());
    }
    // Checked for every row: in none of these controls does Enter move the focus away.
    QVERIFY(w->hasFocus());
}

// Needs no active window or keystrokes, because it asks the filter's predicate directly about each
// widget.
void TestEnterComoTab::editorDeCeldaNoSeMueve()
{
    Formulario f;
    f.show();
    QTableWidgetItem *celda = f.grilla->item(0, 0);
    f.grilla->openPersistentEditor(celda);
    // If cellWidget yields no QLineEdit for the persistent editor, the editor is searched for
    // among the viewport's children.
    auto *editor = qobject_cast<QLineEdit *>(f.grilla->cellWidget(0, 0));
    if (!editor)
        editor = f.grilla->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QVERIFY(!FiltroEnterComoTab::mueveConEnter(editor));
    QVERIFY(FiltroEnterComoTab::mueveConEnter(f.findChild<QWidget *>("edFinal")));
    QVERIFY(!FiltroEnterComoTab::mueveConEnter(f.grilla));
    QVERIFY(!FiltroEnterComoTab::mueveConEnter(f.boton));
    QVERIFY(!FiltroEnterComoTab::mueveConEnter(f.memo));
}

void TestEnterComoTab::dialogoDeQtConfirmaConEnter()
{
    // Qt's own file dialog: Enter in its name field confirms the dialog, as
    // on the rest of the desktop, instead of moving to the next control.
    QTemporaryDir carpeta;
    // The non-native option makes Qt build its own widgets, so the fileNameEdit child exists for
    // the test to type into.
    QFileDialog dialogo(nullptr, QString(), carpeta.path());
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    // open() does not block, which lets the test type into the dialog while it is showing.
    dialogo.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    auto *nombre = dialogo.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(nombre);
    // Classing the dialog as a foreign window is what keeps the filter from treating Enter in its
    // name field as a move.
    QVERIFY(FiltroEnterComoTab::esVentanaAjena(&dialogo));
    QVERIFY(!FiltroEnterComoTab::mueveConEnter(nombre));
    nombre->setFocus();
    QTest::keyClicks(nombre, QStringLiteral("informe.pdf"));
    QTest::keyClick(nombre, Qt::Key_Return);
    // The wait lets the dialog process the Return and finish accepting before its result is read.
    QTRY_COMPARE(dialogo.result(), int(QDialog::Accepted));
    QCOMPARE(dialogo.selectedFiles().value(0), carpeta.filePath(QStringLiteral("informe.pdf")));
    // The program's own plain dialogs keep the habit.
    QDialog propio;
    // A plain QDialog from the program is not foreign, so its fields still move on with Enter.
    QVERIFY(!FiltroEnterComoTab::esVentanaAjena(&propio));
}

// Controls are created in the order region, comuna, ciudad, contador, but placed at grid cells
// (0,0) comuna, (0,1) ciudad, (1,0) region and (2,0) contador. The expected chain runs row by row
// and left to right within a row, giving comuna, ciudad, region, contador.
void TestEnterComoTab::ordenSegunDisposicion()
{
    // Built out of order, as a form adds a control late; the layout decides.
    QDialog f;
    auto *g = new QGridLayout(&f);
    auto *region = new QLineEdit(&f);
    auto *comuna = new QLineEdit(&f);
    auto *ciudad = new QLineEdit(&f);
    auto *contador = new QLineEdit(&f);
    g->addWidget(contador, 2, 0);
    g->addWidget(comuna, 0, 0);
    g->addWidget(ciudad, 0, 1);
    g->addWidget(region, 1, 0);
    OrdenaTabSegunDisposicion(&f);
    QCOMPARE(comuna->nextInFocusChain(), static_cast<QWidget *>(ciudad));
    QCOMPARE(ciudad->nextInFocusChain(), static_cast<QWidget *>(region));
    QCOMPARE(region->nextInFocusChain(), static_cast<QWidget *>(contador));
}

void TestEnterComoTab::dialogosDeQtEnCastellano_data()
{
    // The button is stored as an int in the data table and turned back into a StandardButton when
    // the box is built.
    QTest::addColumn<int>("boton");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cancelar") << int(QDialogButtonBox::Cancel) << "&Cancelar";
    QTest::newRow("guardar") << int(QDialogButtonBox::Save) << "&Guardar";
    QTest::newRow("abrir") << int(QDialogButtonBox::Open) << "&Abrir";
}

void TestEnterComoTab::dialogosDeQtEnCastellano()
{
    QFETCH(int, boton);
    QFETCH(QString, texto);
    QVERIFY(InstalaTraduccionQt(qApp));
    QVERIFY(InstalaTraduccionQt(qApp));   // once only
    QDialogButtonBox caja{QDialogButtonBox::StandardButton(boton)};
    // Mnemonic markers are removed from both sides, so only the wording is compared, not which
    // letter carries the &.
    QCOMPARE(caja.button(QDialogButtonBox::StandardButton(boton))->text().remove(QLatin1Char('&')),
             texto.remove(QLatin1Char('&')));
}

void TestEnterComoTab::carpetasYFechasEnCastellano()
{
    QVERIFY(InstalaTraduccionQt(qApp));
    // The file dialog's type column, which Qt's catalogue leaves in English.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QFileSystemModel modelo;
    modelo.setRootPath(dir.path());
    // A directory created in the temporary folder must report its type as "Carpeta" once the
    // translation is installed.
    QCOMPARE(modelo.type(modelo.index(dir.filePath("sub"))), QStringLiteral("Carpeta"));
    // Dates and the date fields' calendars.
    QCOMPARE(QLocale().toString(QDate(2027, 1, 5), QStringLiteral("d 'de' MMMM 'de' yyyy")),
             QStringLiteral("5 de enero de 2027"));
    EditFecha fecha;
    // The date field's own locale must give Spanish month names, as its calendar shows them.
    QCOMPARE(fecha.locale().monthName(3), QStringLiteral("marzo"));
}

// Qt's own file dialogs (a save dialog, say) wrote their date column in the
// desktop's form, "13 Dec 2026": every one shown gets the program's form.
void TestEnterComoTab::dialogosDeArchivoConFechasDelPrograma()
{
    QObject *filtro = InstalaDialogosArchivoEnCastellano(qApp);
    // A second install returns the same filter object rather than adding another one.
    QCOMPARE(InstalaDialogosArchivoEnCastellano(qApp), filtro);   // once only
    QTemporaryDir dir;
    QFile archivo(dir.filePath("marzo.txt"));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    // Non-native, so Qt's own model and proxy exist and can be inspected.
    QFileDialog d(nullptr, QStringLiteral("Guardar como"), dir.path());
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.show();
    QVERIFY(d.proxyModel());
    auto *fs = d.findChild<QFileSystemModel *>();
    QVERIFY(fs);
    const QString esperada = QFileInfo(archivo).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // Column 3 of QFileSystemModel is the modification date. The model fills in the background, so
    // the comparison is retried until the proxy shows the file's time in dd/MM/yyyy HH:mm form.
    QTRY_COMPARE(d.proxyModel()->mapFromSource(fs->index(archivo.fileName(), 3)).data().toString(), esperada);
    // Qt's own Spanish labels stay.
    QVERIFY(d.labelText(QFileDialog::Accept).remove('&') != QStringLiteral("Aceptar"));
    d.reject();
}

void TestEnterComoTab::montoConSeparadores_data()
{
    QTest::addColumn<double>("monto");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cero") << 0.0 << "0";
    QTest::newRow("tres cifras") << 999.0 << "999";
    QTest::newRow("mil") << 1000.0 << "1,000";
    QTest::newRow("millones") << 1234567.0 << "1,234,567";
    QTest::newRow("negativo") << -450000.0 << "-450,000";
    // 1999.5 rounds to the nearest whole peso, 2000, which is then printed with the separator as
    // "2,000".
    QTest::newRow("redondea al peso") << 1999.5 << "2,000";
}

void TestEnterComoTab::montoConSeparadores()
{
    QFETCH(double, monto);
    QFETCH(QString, texto);
    QCOMPARE(textoMonto(monto), texto);
    bool ok = false;
    // Reading the printed text back gives the rounded value: 2000 in the last row, not 1999.5. ok
    // must also be set.
    QCOMPARE(leeMonto(texto, &ok), std::round(monto));
    QVERIFY(ok);
}

void TestEnterComoTab::editMontoReformateaAlSalir()
{
    Formulario f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto *monto = f.findChild<EditMonto *>("edMonto");
    monto->setFocus();
    QTRY_VERIFY(monto->hasFocus());
    monto->selectAll();
    QTest::keyClicks(monto, "1234567x");   // the letter is refused
    // The value is already readable while the field still holds the focus, with the refused letter
    // ignored.
    QCOMPARE(monto->valor(), 1234567.0);
    // Return makes the filter move the focus on. Leaving the field is what makes it rewrite its
    // text with dot separators.
    QTest::keyClick(monto, Qt::Key_Return);
    QCOMPARE(monto->text(), QStringLiteral("1.234.567"));
    QCOMPARE(monto->valor(), 1234567.0);
    // An empty text reads as zero.
    QCOMPARE(leeMonto(QStringLiteral("")), 0.0);
}

PRUEBA_PANTALLAS_MAIN(TestEnterComoTab)
#include "test_enter_como_tab.moc"
