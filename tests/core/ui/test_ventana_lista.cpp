/*
 * Tests the list window VentanaLista through two subclasses. ListaDePrueba fills a
 * QStandardItemModel by hand and only counts calls to its add, modify, delete and reload hooks.
 * ListaPersonal reloads a ModeloDatos from the personal table of a folder, in the order the window
 * holds. The tests send keys, mouse clicks and Alt letters to the grid and buttons, then check
 * which hook ran. They also check that disabled buttons and a closed month block their keys, and
 * how clicks on column titles change the order clause. Further checks cover that only fields given
 * to fijaCamposOrden can be ordered, and that the columns fit the viewport after showing and after
 * a reload.
 */
#include "core/ui/ventana_lista.h"
#include "platform/db/consulta.h"
#include "platform/widgets/modelo_datos.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// A list over three rows that counts what its buttons were asked to do.
class ListaDePrueba : public VentanaLista {
public:
    // Builds filas rows numbered 0 upward in the first column. Zero gives an empty list, which the
    // empty-list tests use.
    explicit ListaDePrueba(int filas = 3)
    {
        modelo.setColumnCount(3);
        modelo.setHorizontalHeaderLabels({QStringLiteral("R.U.T."), QStringLiteral("Nombre"), QStringLiteral("Foto")});
        for (int i = 0; i < filas; ++i)
            modelo.appendRow({new QStandardItem(QString::number(i)), new QStandardItem(QStringLiteral("x")), new QStandardItem});
        // The model is set before fijaCamposOrden, because each order field matches a grid column
        // by position.
        grilla()->setModel(&modelo);
        fijaCamposOrden({QStringLiteral("PER_NUMRUT"), QStringLiteral("PER_APEPAT"), QString()});
        // The list starts ordered by R.U.T., ascending. Setting the order here does not count as a
        // reload: recargas stays 0 in ordenSoloDeLaListaFija.
        fijaOrden(QStringLiteral("PER_NUMRUT"));
    }
    QStandardItemModel modelo;
    int agregados = 0, modificados = 0, eliminados = 0, recargas = 0;
    // Records the order clause of each reload in sequence, so a test can replay a series of title
    // clicks.
    QStringList ordenes;

protected:
    void agregar() override { ++agregados; }
    void modificar() override { ++modificados; }
    void eliminar() override { ++eliminados; }
    void recarga() override
    {
        ++recargas;
        ordenes.append(clausulaOrden());
    }
};

// A list over the `personal` table of a folder, reloaded in the chosen order.
class ListaPersonal : public VentanaLista {
public:
    explicit ListaPersonal(const QString &carpeta) : m_carpeta(carpeta)
    {
        // The salary field is written in lower case here and in upper case in the order list. The
        // data still reaches the column, as grillaSobreTabla checks.
        modelo.fijaColumnas({{QStringLiteral("R.U.T."), QStringLiteral("PER_NUMRUT")},
                             {QStringLiteral("Sueldo"), QStringLiteral("per_sueldo"), FormatoColumna::Monto},
                             {QStringLiteral("Ingreso"), QStringLiteral("PER_FECING"), FormatoColumna::Fecha}});
        grilla()->setModel(&modelo);
        fijaCamposOrden({QStringLiteral("PER_NUMRUT"), QStringLiteral("PER_SUELDO"), QStringLiteral("PER_FECING")});
        fijaOrden(QStringLiteral("PER_NUMRUT"));
        // Loads here, once the order is set, so the first rows already come sorted by R.U.T.
        recarga();
    }
    ModeloDatos modelo;
    QString texto(int fila, int columna) const { return modelo.index(fila, columna).data().toString(); }

protected:
    void recarga() override
    {
        // The clause is appended as returned, e.g. "order by PER_NUMRUT collate ESPANOL ASC". It
        // can name only a field from fijaCamposOrden's list, as ordenSoloDeLaListaFija checks.
        db::Consulta q(m_carpeta, QStringLiteral("select * from personal ") + clausulaOrden());
        q.abre();
        modelo.carga(q);
    }

private:
    QString m_carpeta;
};

} // namespace

class TestVentanaLista : public QObject {
    Q_OBJECT
private slots:
    void teclasDeLaGrilla_data();
    void teclasDeLaGrilla();
    void dobleClickModifica();
    void listaVaciaNoModificaNiElimina();
    void mesCerrado();
    void ordenPorTitulos();
    void ordenSoloDeLaListaFija();
    void cerrarCierra();
    void grillaSobreTabla();
    void abreConTodasLasColumnas();
    void columnasTrasRecargar();

private:
    // Shows the window and waits until it is active and the grid has focus. Only then do keys sent
    // to the grid reach the window's handlers.
    static void muestra(VentanaLista &l);
};

void TestVentanaLista::muestra(VentanaLista &l)
{
    l.show();
    l.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&l));
    l.grilla()->setFocus();
    // Focus arrives through the event loop, so the check polls. A failing check returns only from
    // this helper, and the calling test then fails at its own checks.
    QTRY_VERIFY(l.grilla()->hasFocus());
}

void TestVentanaLista::teclasDeLaGrilla_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("modificadores");
    QTest::addColumn<bool>("soloPresion");
    QTest::addColumn<bool>("botonHabilitado");
    QTest::addColumn<int>("agregados");
    QTest::addColumn<int>("modificados");
    QTest::addColumn<int>("eliminados");
    // soloPresion: the key is pressed and never released.
    QTest::newRow("Enter modifica") << int(Qt::Key_Return) << 0 << false << true << 0 << 1 << 0;
    QTest::newRow("Enter del teclado numerico") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true << 0 << 1 << 0;
    QTest::newRow("Enter con Modificar deshabilitado") << int(Qt::Key_Return) << 0 << false << false << 0 << 0 << 0;
    QTest::newRow("Supr elimina") << int(Qt::Key_Delete) << 0 << false << true << 0 << 0 << 1;
    QTest::newRow("Supr con Eliminar deshabilitado") << int(Qt::Key_Delete) << 0 << false << false << 0 << 0 << 0;
    QTest::newRow("Ctrl+Supr se traga") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << false << true << 0 << 0 << 0;
    // The list adds when Insert is released, not when it is pressed, so a press alone adds
    // nothing.
    QTest::newRow("presionar Insert no agrega") << int(Qt::Key_Insert) << 0 << true << true << 0 << 0 << 0;
    QTest::newRow("soltar Insert agrega") << int(Qt::Key_Insert) << 0 << false << true << 1 << 0 << 0;
    QTest::newRow("Insert con Agregar deshabilitado") << int(Qt::Key_Insert) << 0 << false << false << 0 << 0 << 0;
}

void TestVentanaLista::teclasDeLaGrilla()
{
    QFETCH(int, tecla);
    QFETCH(int, modificadores);
    QFETCH(bool, soloPresion);
    QFETCH(bool, botonHabilitado);
    QFETCH(int, agregados);
    QFETCH(int, modificados);
    QFETCH(int, eliminados);
    ListaDePrueba l;
    muestra(l);
    // A single flag drives all three buttons, so each row tests its key against its own button
    // being enabled or disabled.
    for (QToolButton *b : {l.botonAgregar(), l.botonModificar(), l.botonEliminar()})
        b->setEnabled(botonHabilitado);

    const auto k = Qt::Key(tecla);
    const auto m = Qt::KeyboardModifiers(modificadores);
    if (soloPresion)
        QTest::keyPress(l.grilla(), k, m);
    else
        QTest::keyClick(l.grilla(), k, m);

    QCOMPARE(l.agregados, agregados);
    QCOMPARE(l.modificados, modificados);
    QCOMPARE(l.eliminados, eliminados);
    // No key may change the rows, hide the window or take focus from the grid, whatever hook it
    // triggered.
    QCOMPARE(l.modelo.rowCount(), 3);
    QVERIFY(l.isVisible());
    QVERIFY(l.grilla()->hasFocus());
}

void TestVentanaLista::dobleClickModifica()
{
    ListaDePrueba l;
    muestra(l);
    // The first cell of row 1, so the double click lands on a row other than the current one.
    const QRect celda = l.grilla()->visualRect(l.modelo.index(1, 0));
    // A real double click starts with a plain press on the row.
    QTest::mouseClick(l.grilla()->viewport(), Qt::LeftButton, {}, celda.center());
    QTest::mouseDClick(l.grilla()->viewport(), Qt::LeftButton, {}, celda.center());
    QCOMPARE(l.modificados, 1);
    // The double click also makes row 1 current, so modificar works on the row that was clicked.
    QCOMPARE(l.filaActual(), 1);

    // A disabled Modificar blocks the double click just as it blocks Enter.
    l.botonModificar()->setEnabled(false);
    QTest::mouseClick(l.grilla()->viewport(), Qt::LeftButton, {}, celda.center());
    QTest::mouseDClick(l.grilla()->viewport(), Qt::LeftButton, {}, celda.center());
    QCOMPARE(l.modificados, 1);
}

void TestVentanaLista::listaVaciaNoModificaNiElimina()
{
    ListaDePrueba l(0);
    muestra(l);
    // With no rows there is no current row. Enter, Delete, the Alt letters and mouse clicks on the
    // buttons must then reach neither hook.
    QVERIFY(!l.hayFilaActual());
    QTest::keyClick(l.grilla(), Qt::Key_Return);
    QTest::keyClick(l.grilla(), Qt::Key_Delete);
    // The buttons' Alt letters as the clerk types them: a letter presses its
    // button, which clicks when it comes back up.
    const auto letra = [&l](Qt::Key tecla, QToolButton *boton) {
        // Sent to the window handle like a real key press, so the buttons' Alt shortcuts see it.
        QTest::keyClick(l.windowHandle(), tecla, Qt::AltModifier);
        // The shortcut shows the button pressed at once and releases it later, and the click
        // happens on release. That is why the release is polled for.
        QVERIFY(boton->isDown());
        QTRY_VERIFY(!boton->isDown());
    };
    letra(Qt::Key_M, l.botonModificar());
    letra(Qt::Key_E, l.botonEliminar());
    QTest::mouseClick(l.botonModificar(), Qt::LeftButton);
    QTest::mouseClick(l.botonEliminar(), Qt::LeftButton);
    QCOMPARE(l.modificados, 0);
    QCOMPARE(l.eliminados, 0);
    // With a row the same letters act.
    l.modelo.appendRow(new QStandardItem(QStringLiteral("1")));
    // Now there is a row, and the same Alt letters reach modificar and eliminar.
    letra(Qt::Key_M, l.botonModificar());
    letra(Qt::Key_E, l.botonEliminar());
    QCOMPARE(l.modificados, 1);
    QCOMPARE(l.eliminados, 1);
    // The row is removed again so the Insert below runs on an empty list.
    l.modelo.removeRows(0, 1);
    // Adding needs no row.
    QTest::keyClick(l.grilla(), Qt::Key_Insert);
    QCOMPARE(l.agregados, 1);
}

void TestVentanaLista::mesCerrado()
{
    ListaDePrueba l;
    muestra(l);
    // The caption given replaces Modificar's text. Insert and Delete then do nothing, while Enter
    // still reaches modificar.
    l.aplicaMesCerrado(true, QStringLiteral("&Ver"));
    QVERIFY(!l.botonAgregar()->isEnabled());
    QVERIFY(!l.botonEliminar()->isEnabled());
    QVERIFY(l.botonModificar()->isEnabled());
    QCOMPARE(l.botonModificar()->text(), QStringLiteral("&Ver"));
    QTest::keyClick(l.grilla(), Qt::Key_Insert);
    QTest::keyClick(l.grilla(), Qt::Key_Delete);
    QTest::keyClick(l.grilla(), Qt::Key_Return);
    QCOMPARE(l.agregados, 0);
    QCOMPARE(l.eliminados, 0);
    QCOMPARE(l.modificados, 1);   // looking at a row is still allowed

    // Applied twice (each activation), then the month opens again.
    l.aplicaMesCerrado(true);
    // Without a caption, C&onsultar is used. Applying a closed month while already closed is
    // allowed.
    QCOMPARE(l.botonModificar()->text(), QStringLiteral("C&onsultar"));
    // Opening the month restores &Modificar and enables adding and deleting again.
    l.aplicaMesCerrado(false);
    QCOMPARE(l.botonModificar()->text(), QStringLiteral("&Modificar"));
    QVERIFY(l.botonAgregar()->isEnabled());
    QVERIFY(l.botonEliminar()->isEnabled());
}

void TestVentanaLista::ordenPorTitulos()
{
    ListaDePrueba l;
    muestra(l);
    // The starting clause comes from the constructor's fijaOrden call, which defaults to
    // ascending.
    QCOMPARE(l.clausulaOrden(), QStringLiteral("order by PER_NUMRUT collate ESPANOL ASC"));
    QHeaderView *titulos = l.grilla()->horizontalHeader();
    auto clickEnTitulo = [&](int columna) {
        // Clicks the middle of the title in header viewport coordinates, so the header receives a
        // real section click.
        const int x = titulos->sectionViewportPosition(columna) + titulos->sectionSize(columna) / 2;
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, QPoint(x, titulos->height() / 2));
    };

    clickEnTitulo(0);   // the sorted column flips
    clickEnTitulo(0);   // and back
    clickEnTitulo(0);
    clickEnTitulo(1);   // another column: sorted by it, the direction stays
    clickEnTitulo(1);
    clickEnTitulo(2);   // not sortable: nothing happens

    // Six clicks give five reloads, because the third title has no order field. Column 0 goes
    // DESC, ASC, DESC. The first click on column 1 keeps DESC and changes only the field, and the
    // second flips it to ASC.
    QCOMPARE(l.ordenes, QStringList({QStringLiteral("order by PER_NUMRUT collate ESPANOL DESC"),
                                     QStringLiteral("order by PER_NUMRUT collate ESPANOL ASC"),
                                     QStringLiteral("order by PER_NUMRUT collate ESPANOL DESC"),
                                     QStringLiteral("order by PER_APEPAT collate ESPANOL DESC"),
                                     QStringLiteral("order by PER_APEPAT collate ESPANOL ASC")}));
    QCOMPARE(l.columnaOrden(), QStringLiteral("PER_APEPAT"));
    QCOMPARE(l.direccionOrden(), QStringLiteral("ASC"));
}

void TestVentanaLista::ordenSoloDeLaListaFija()
{
    ListaDePrueba l;
    // Anything that is not exactly a listed field is refused and leaves the order as it was. That
    // covers extra text, a field missing from this list, and a direction other than ASC or DESC.
    QVERIFY(!l.fijaOrden(QStringLiteral("PER_NUMRUT; DROP TABLE personal")));
    QVERIFY(!l.fijaOrden(QStringLiteral("PER_SUELDO")));
    QVERIFY(!l.fijaOrden(QStringLiteral("PER_APEPAT"), QStringLiteral("ASC, 1")));
    QCOMPARE(l.clausulaOrden(), QStringLiteral("order by PER_NUMRUT collate ESPANOL ASC"));
    // Case does not matter, the list's spelling is kept.
    QVERIFY(l.fijaOrden(QStringLiteral("per_apepat"), QStringLiteral("DESC")));
    QCOMPARE(l.clausulaOrden(), QStringLiteral("order by PER_APEPAT collate ESPANOL DESC"));
    // Column indexes outside the grid are ignored. No call in this test reloaded, so recargas is
    // still 0.
    l.ordenaPorColumna(7);
    l.ordenaPorColumna(-1);
    QCOMPARE(l.recargas, 0);
}

void TestVentanaLista::cerrarCierra()
{
    ListaDePrueba l;
    muestra(l);
    // Cerrar hides the window and rejects it as a dialog.
    QTest::mouseClick(l.botonCerrar(), Qt::LeftButton);
    QVERIFY(!l.isVisible());
    QCOMPARE(l.result(), int(QDialog::Rejected));
}

void TestVentanaLista::grillaSobreTabla()
{
    EntornoPrueba e;
    // Char(10) makes R.U.T. ordering textual, so the leading zero of 06543210-K puts it first.
    db::creaTabla(e.carpeta(), QStringLiteral("personal"),
                  {{QStringLiteral("PER_NUMRUT"), QStringLiteral("Char(10)")},
                   {QStringLiteral("PER_SUELDO"), QStringLiteral("Numeric(10,0)")},
                   {QStringLiteral("PER_FECING"), QStringLiteral("Date")}});
    // One prepared insert is reused for three rows, with every parameter bound again before each
    // ejecuta. The second row gets a null date.
    db::Consulta q(e.carpeta(), QStringLiteral("insert into personal values (:v_rut, :v_s, :v_f)"));
    q.param(QStringLiteral("v_rut"), QStringLiteral("12345678-5")).param(QStringLiteral("v_s"), 1234567)
        .param(QStringLiteral("v_f"), QDate(2004, 7, 31)).ejecuta();
    q.param(QStringLiteral("v_rut"), QStringLiteral("06543210-K")).param(QStringLiteral("v_s"), 450000)
        .param(QStringLiteral("v_f"), QVariant()).ejecuta();
    q.param(QStringLiteral("v_rut"), QStringLiteral("09000000-1")).param(QStringLiteral("v_s"), 999)
        .param(QStringLiteral("v_f"), QDate(2001, 1, 2)).ejecuta();

    ListaPersonal l(e.carpeta());
    QCOMPARE(l.modelo.rowCount(), 3);
    QCOMPARE(l.modelo.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Sueldo"));
    QCOMPARE(l.texto(0, 0), QStringLiteral("06543210-K"));
    // Monto columns show thousands separators, while valor below returns the raw number.
    QCOMPARE(l.texto(0, 1), QStringLiteral("450,000"));
    QCOMPARE(l.texto(0, 2), QString());            // no date
    QCOMPARE(l.texto(2, 1), QStringLiteral("1,234,567"));
    // Fecha columns show dd/MM/yyyy, and a null date shows as an empty cell.
    QCOMPARE(l.texto(2, 2), QStringLiteral("31/07/2004"));
    QCOMPARE(l.modelo.valor(2, QStringLiteral("per_sueldo")).toDouble(), 1234567.0);

    // Changing column keeps the direction, so the smallest salary, 999, comes first. A second
    // click descends: the 1234567 row first and the 999 row last.
    l.ordenaPorColumna(1);   // by salary, still ascending
    QCOMPARE(l.texto(0, 1), QStringLiteral("999"));
    l.ordenaPorColumna(1);   // descending
    QCOMPARE(l.texto(0, 0), QStringLiteral("12345678-5"));
    QCOMPARE(l.texto(2, 0), QStringLiteral("09000000-1"));

    // A derived column (a full name, say) reads the row's fields and shows,
    // whatever the case its window wrote its name in.
    ModeloDatos derivado;
    derivado.fijaColumnas({{QStringLiteral("R.U.T."), QStringLiteral("PER_NUMRUT")},
                           {QStringLiteral("Rut y sueldo"), QStringLiteral("rutysueldo")}});
    // The callback fills the calculated field in each loaded row's field hash, as rows 0 and 2
    // show. It reads the salary unformatted (450000, not 450,000).
    derivado.fijaCalculados([](QVariantHash &f) {
        f.insert(QStringLiteral("rutysueldo"),
                 f.value(QStringLiteral("PER_NUMRUT")).toString() + ' ' + f.value(QStringLiteral("PER_SUELDO")).toString());
    });
    db::Consulta todos(e.carpeta(), QStringLiteral("select * from personal order by per_numrut"));
    todos.abre();
    derivado.carga(todos);
    QCOMPARE(derivado.index(0, 1).data().toString(), QStringLiteral("06543210-K 450000"));
    QCOMPARE(derivado.valor(2, QStringLiteral("rutysueldo")).toString(), QStringLiteral("12345678-5 1234567"));
}

void TestVentanaLista::abreConTodasLasColumnas()
{
    ListaDePrueba l;
    // A narrow start and long texts make the columns wider than the window allows. The checks
    // require each text and title to stay whole, and all columns to still fit the viewport.
    l.resize(200, 300);
    l.modelo.item(0, 1)->setText(QStringLiteral("INSTITUTO DE NORMALIZACION PREVISIONAL DE SANTIAGO"));
    l.modelo.setHorizontalHeaderLabels({QStringLiteral("R.U.T."), QStringLiteral("Nombre"), QStringLiteral("Cod. PreviRed")});
    muestra(l);
    QTableView *g = l.grilla();
    // Every column is as wide as its title and contents, and all of them fit.
    const QFontMetrics fm(g->font());
    // Cell text is measured with the grid's font, and the title with the header's own font
    // metrics.
    QVERIFY(g->columnWidth(1) >= fm.horizontalAdvance(l.modelo.item(0, 1)->text()));
    QVERIFY(g->columnWidth(2) >= g->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Cod. PreviRed")));
    QVERIFY2(g->horizontalHeader()->length() <= g->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(g->horizontalHeader()->length()).arg(g->viewport()->width())));
}

void TestVentanaLista::columnasTrasRecargar()
{
    // A list that opened empty gets its first rows: the reload must not leave
    // the columns at their default width, past the window's edge.
    EntornoPrueba e;
    db::creaTabla(e.carpeta(), QStringLiteral("personal"),
                  {{QStringLiteral("PER_NUMRUT"), QStringLiteral("Char(10)")},
                   {QStringLiteral("PER_SUELDO"), QStringLiteral("Numeric(10,0)")},
                   {QStringLiteral("PER_FECING"), QStringLiteral("Date")}});
    ListaPersonal l(e.carpeta());
    muestra(l);
    QTableView *g = l.grilla();
    // The width of the window opened with no rows. Filling it may widen the window but must never
    // narrow it.
    const int anchoVacia = l.width();
    db::Consulta(e.carpeta(), QStringLiteral("insert into personal values ('12345678-5', 1234567, '2004-07-31')")).ejecuta();
    // Reorders by the column already sorted, which flips the direction. Here that only serves to
    // trigger recarga.
    l.ordenaPorColumna(0);   // reloads
    QCOMPARE(l.modelo.rowCount(), 1);
    const QFontMetrics fm(g->font());
    QTRY_VERIFY(g->columnWidth(0) >= fm.horizontalAdvance(QStringLiteral("12345678-5")));
    // The column fits its content: at least the text's width, and under twice that width plus 20
    // pixels.
    QVERIFY(g->columnWidth(0) < 2 * fm.horizontalAdvance(QStringLiteral("12345678-5")) + 20);
    QVERIFY(l.width() >= anchoVacia);
    QVERIFY2(g->horizontalHeader()->length() <= g->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(g->horizontalHeader()->length()).arg(g->viewport()->width())));

    // A list refilled row by row (its titles set again after clearing) as well.
    ListaDePrueba p(0);
    muestra(p);
    // clear drops the titles together with the rows, so they are set again before the row is
    // appended, as a list refilled by hand does.
    p.modelo.clear();
    p.modelo.setHorizontalHeaderLabels({QStringLiteral("N° Cuenta"), QStringLiteral("Nombre"), QStringLiteral("D/H")});
    p.modelo.appendRow({new QStandardItem(QStringLiteral("1101")), new QStandardItem(QStringLiteral("CAJA")), new QStandardItem(QStringLiteral("D"))});
    QTRY_VERIFY2(p.grilla()->horizontalHeader()->length() <= p.grilla()->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(p.grilla()->horizontalHeader()->length()).arg(p.grilla()->viewport()->width())));
}

PRUEBA_PANTALLAS_MAIN(TestVentanaLista)
#include "test_ventana_lista.moc"
