/*
 * Drives the movement windows through Qt Test: the loan list, editor, detail and instalment
 * dialogs, the haberes/descuentos types screen and entry screen, the general report selector and
 * the menu's screen registry. EmpresaPrueba builds a company of three employees and replaces the
 * modal executor and the report output with hooks, so a test acts on each dialog through alAbrir
 * and inspects the documents kept in reportes. Stored data is read back through LeePrestamo,
 * LeeCuotasPrestamo and montosDe. Another window is imitated by writing to the database directly
 * between opening a window and pressing its button. Questions are answered ahead of time with
 * responde on the environment's message register, and shown texts are checked through ultimo,
 * contiene and mostrados.
 */
#include "app/despachador.h"
#include "app/pantallas_movimientos.h"
#include "core/carpetas.h"
#include "core/cerrojo_empresa.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/ventana_principal.h"
#include "core/schema.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/tipos_movimiento.h"
#include "movements/prestamos.h"
#include "movements/movimientos_mes.h"
#include "movements/ui/movimientos_mes_ventanas.h"
#include "movements/ui/prestamos_ventanas.h"
#include "movements/ui/reportes_movimientos_ventanas.h"
#include "platform/db/consulta.h"
#include "platform/report/ui/impresion.h"
#include "platform/report/ui/print_preview.h"
#include "platform/sheet/ui/entrega_planilla.h"
#include "platform/widgets/edit_fecha.h"
#include "platform/widgets/edit_mascara.h"
#include "platform/widgets/edit_monto.h"
#include "movements/empresa_movimientos.h"
#include "core/libro_reabierto.h"
#include "core/mes_abierto.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// The company of the movement tests, with three employees, and the windows'
// modal dialogs and reports caught.
struct EmpresaPrueba : EmpresaMovimientos {
    // Every prepared document handed to the report output, paired with its destination, in the
    // order produced; tests count these and search their texts instead of printing.
    QList<QPair<reporte::DocumentoPreparado, DestinoReporte>> reportes;
    // Set by each test to act on a dialog at the moment it would run modally; left empty, the
    // dialog's result is handed back untouched.
    std::function<void(QDialog &)> alAbrir;

    // The three salaries matter further down: 5 % of ARAYA's 250,050 is the 12,502 stored in
    // ingresoUnoYVarios.
    EmpresaPrueba()
    {
        trabajador("01111111-1", "ARAYA", 250050);
        trabajador("02222222-2", "BRAVO", 400000);
        trabajador("03333333-3", "CORTES", 300000);
        // Hired before the month, as the employee editor requires: a loan is
        // granted in the employment of the month it is typed in.
        db::Consulta(mes, "update personal set PER_FECING = '2001-03-01'").ejecuta();
        // Every dialog run through the modal executor comes here instead of a modal loop: alAbrir
        // may fill fields and press buttons, and whatever result the dialog then holds is what the
        // calling window receives.
        ejecutorModal() = [this](QDialog &d) {
            if (alAbrir)
                alAbrir(d);
            return d.result();
        };
        // Each document must have no figure without a value and none out of place before it is
        // recorded; the lists are joined so a failure shows every offending figure at once, and a
        // failed QCOMPARE returns from the lambda before the append, leaving the document
        // unrecorded.
        salidaReporte() = [this](const reporte::DocumentoPreparado &doc, DestinoReporte destino) { QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString()); QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
            reportes.append({doc, destino});
        };
    }
    // Both hooks capture this, so they are cleared before the object goes; a window shown after
    // this company is destroyed would otherwise call into freed memory.
    ~EmpresaPrueba()
    {
        ejecutorModal() = nullptr;
        salidaReporte() = nullptr;
    }
};

// Builds a loan whose first instalment falls in April 2004, the working month, under the name "X",
// which the refusal texts later quote; the loan number is left at its default, and cuotaDeOtroPlan
// sets it to 1 to overwrite loan 1 instead of adding one.
DatosPrestamo prestamo(const QString &rut, long long monto, int cuotas, const QDate &fecha = QDate(2004, 4, 5))
{
    DatosPrestamo d;
    d.rut = rut;
    d.nombre = QStringLiteral("X");
    d.fecha = fecha;
    d.monto = monto;
    d.cuotas = cuotas;
    d.mesDesde = 4;
    d.anoDesde = 2004;
    return d;
}

// Looks up a child control by object name; a missing one aborts the whole run with qFatal instead
// of handing a null pointer to the check.
template <class T>
T *hijo(QWidget *w, const char *nombre)
{
    T *c = w->findChild<T *>(QString::fromLatin1(nombre));
    if (!c)
        qFatal("missing control %s", nombre);
    return c;
}

// Row of the first loan with that amount, or -1; the list's row order before sorting is not relied
// on, so rows are found by amount.
int filaDeMonto(const TFormaPrestamos &lista, long long monto)
{
    for (int f = 0; f < lista.modelo()->rowCount(); ++f)
        if (lista.modelo()->valor(f, "PRE_MONTO").toLongLong() == monto)
            return f;
    return -1;
}

} // namespace

// QtTest runs each private slot as one test, in declaration order; a slot ending in _data supplies
// the rows for the test of the same name, which runs once per row.
class TestMovimientosVentanas : public QObject {
    Q_OBJECT
private slots:
    void listaPrestamos();
    void listaEnMesCerrado();
    void agregaPrestamo();
    void grabarSigueTrasElegirEmpleado_data();
    void grabarSigueTrasElegirEmpleado();
    void primeraCuotaEnMesCerrado();
    void tecladoAgregarPrestamo();
    void montoPrestamoTecleado_data();
    void montoPrestamoTecleado();
    void modificaPrestamoConservaEmpleado();
    void modificaPrestamoSinTeclearCuotas_data();
    void modificaPrestamoSinTeclearCuotas();
    void prestamoDeTrabajadorQueSeFue();
    void prestamoCambiadoPorOtro();
    void eliminaPrestamo();
    void prestamoQueElAnoSiguienteYaPago();
    void imprimeSegunEleccion();
    void sinImpresoraVistaAlFrente_data();
    void sinImpresoraVistaAlFrente();
    void detalleCambiaUnaCuota();
    void cuotaDeOtroPlan();
    void listaSigueALaCuotaMovida();
    void cuotaEnMesCerrado_data();
    void cuotaEnMesCerrado();
    void exportaHoja();
    void totalesDeTodasLasEmpresas();
    void pantallaDeTipos();
    void ingresoUnoYVarios();
    void ingresoConFechaTope();
    void avisosConLaEmpresaLibre();
    void cajaDeValorSeSeleccionaAlEntrar();
    void eliminaFijo();
    void ingresoDeTipoEliminadoMientrasTanto();
    void ingresoEnMesCerrado();
    void ingresoEnMesCerradoMientrasTanto_data();
    void ingresoEnMesCerradoMientrasTanto();
    void pantallasRegistradas();
};

// Of three saved loans, the one dated 1 May lies after the working month's end and is left out, so
// the list shows two rows.
void TestMovimientosVentanas::listaPrestamos()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 3000, 3));
    GuardaPrestamo(e.ano, prestamo("02222222-2", 90000, 3));
    GuardaPrestamo(e.ano, prestamo("03333333-3", 500, 1, QDate(2004, 5, 1)));  // after the month's end
    // Marking all 3 instalments paid turns the 3,000 loan into a paid-off one: its row gets the
    // tooltip background, the 90,000 loan's row has no background at all.
    db::Consulta(e.ano, "update prestamo set PRE_PAGADO = 3 where PRE_MONTO = 3000").ejecuta();

    TFormaPrestamos lista;
    QCOMPARE(lista.modelo()->rowCount(), 2);
    const int pagado = filaDeMonto(lista, 3000);
    const int debe = filaDeMonto(lista, 90000);
    QVERIFY(pagado >= 0 && debe >= 0);
    QCOMPARE(lista.modelo()->index(pagado, 0).data(Qt::BackgroundRole).value<QColor>(),
             QPalette().color(QPalette::ToolTipBase));
    QVERIFY(!lista.modelo()->index(debe, 0).data(Qt::BackgroundRole).isValid());
    QCOMPARE(lista.modelo()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nº Prestamo"));
    // A paid-off loan has no next instalment; one still owed shows its own.
    QCOMPARE(lista.modelo()->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Proxima Cuota"));
    QCOMPARE(lista.modelo()->index(pagado, 9).data().toString(), QString());
    // The owed loan's next instalment is its first one, April 2004, shown as month/year.
    QCOMPARE(lista.modelo()->index(debe, 9).data().toString(), QStringLiteral("04/2004"));

    // "Monto" twice: by amount, then the largest first.
    lista.ordenaPorColumna(3);
    // Ascending first: 3,000 comes before 90,000.
    QCOMPARE(lista.modelo()->valor(0, "PRE_MONTO").toLongLong(), 3000LL);
    // The same column a second time flips the direction to DESC, putting 90,000 first.
    lista.ordenaPorColumna(3);
    QCOMPARE(lista.direccionOrden(), QStringLiteral("DESC"));
    QCOMPARE(lista.modelo()->valor(0, "PRE_MONTO").toLongLong(), 90000LL);
    lista.ordenaPorColumna(0);
    QCOMPARE(lista.modelo()->valor(0, "PER_NUMRUT").toString(), QStringLiteral("02222222-2"));
}

// With April closed the list becomes read-only: add, modify and delete are disabled while the
// detail stays available.
void TestMovimientosVentanas::listaEnMesCerrado()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 3000, 3));
    CierraMes(2004, 4);
    TFormaPrestamos lista;
    QVERIFY(!lista.botonAgregar()->isEnabled());
    QVERIFY(!lista.botonModificar()->isEnabled());
    QVERIFY(!lista.botonEliminar()->isEnabled());
    QVERIFY(lista.BtnVerDetalle->isEnabled());
    bool abierto = false;
    // Any dialog reaching the modal executor would set this flag, so it proves Return and Delete
    // opened nothing.
    e.alAbrir = [&](QDialog &) { abierto = true; };
    QTest::keyClick(lista.grilla(), Qt::Key_Return);
    QTest::keyClick(lista.grilla(), Qt::Key_Delete);
    QVERIFY(!abierto);
    // The row is still there after Delete, so no deletion ran either.
    QCOMPARE(lista.modelo()->rowCount(), 1);
}

// A new loan: an empty RUT and number 0 open the editor in add mode, with no employee chosen and
// Grabar disabled until amount and count are typed.
void TestMovimientosVentanas::agregaPrestamo()
{
    EmpresaPrueba e;
    TFormaEdPrestamos ed(QString(), 0);
    QCOMPARE(ed.windowTitle(), QStringLiteral("Agregar Préstamo"));
    QCOMPARE(ed.CmbEmpleado->count(), 3);
    QCOMPARE(ed.CmbEmpleado->itemText(1), QStringLiteral("BRAVO SOTO ANA"));
    QCOMPARE(ed.CmbEmpleado->currentIndex(), -1);
    QVERIFY(!ed.BtnAceptar->isEnabled());
    // Grabar is the default button, so Enter in a field presses it once it is enabled.
    QVERIFY(ed.BtnAceptar->isDefault());
    if (QDate::currentDate().month() != 4 || QDate::currentDate().year() != 2004) {
        QCOMPARE(ed.EdMes->text(), QStringLiteral("04"));
        QCOMPARE(ed.EdAno->text(), QStringLiteral("2004"));
        QCOMPARE(ed.EdFecha->date(), QDate(2004, 4, 1));
    }

    // Amount and count alone enable Grabar; the missing employee is caught on the press, with
    // MsjSinEmpleado, not by keeping the button disabled.
    ed.EdMonto->setText("100000");
    QTest::keyClicks(ed.EdCuotas, "3");
    QVERIFY(ed.BtnAceptar->isEnabled());
    ed.BtnAceptar->click();
    QCOMPARE(e.entorno.mensajes().ultimo(), MsjSinEmpleado);

    ed.CmbEmpleado->setCurrentIndex(1);
    // The gloss is typed in lowercase and comes back as "AUTO" from the stored loan.
    QTest::keyClicks(ed.EdGlosa, "auto");
    ed.ChkCaja->setChecked(true);
    // With Caja ticked, the Leassing box is not available.
    QVERIFY(!ed.ChkLeassing->isEnabled());
    ed.BtnAceptar->click();
    QCOMPARE(ed.result(), int(QDialog::Accepted));

    // The first loan of an employee gets number 1; BRAVO's three instalments are read back under
    // that number.
    const Prestamo p = LeePrestamo(e.ano, "02222222-2", 1);
    QCOMPARE(p.PER_NOMBRE, QStringLiteral("BRAVO SOTO ANA"));
    QCOMPARE(p.PRE_GLOSA, QStringLiteral("AUTO"));
    QCOMPARE(p.PRE_CAJA, QStringLiteral("S"));
    QCOMPARE(LeeCuotasPrestamo(e.ano, "02222222-2", 1).size(), 3);

    // A count above the amount is refused and nothing is written.
    TFormaEdPrestamos otro(QString(), 0);
    otro.CmbEmpleado->setCurrentIndex(0);
    otro.EdMonto->setText("5");
    // Six instalments of an amount of 5 is refused with MsjCuotasSobreMonto;
    // SiguienteNumeroPrestamo still giving 1 shows no loan was written for ARAYA.
    QTest::keyClicks(otro.EdCuotas, "6");
    otro.BtnAceptar->click();
    QCOMPARE(e.entorno.mensajes().ultimo(), MsjCuotasSobreMonto);
    QCOMPARE(SiguienteNumeroPrestamo(e.ano, "01111111-1"), 1);
}

void TestMovimientosVentanas::grabarSigueTrasElegirEmpleado_data()
{
    // When true, Grabar is pressed once before choosing, so the refusal message and the window's
    // reactivation come between typing and choosing the employee.
    QTest::addColumn<bool>("aviso");   // "Grabar" pressed first, without an employee
    QTest::newRow("empleado elegido al final") << false;
    QTest::newRow("empleado elegido tras el aviso") << true;
}

// The clerk fills the loan, then goes back up to choose the employee:
// "Grabar" stays available, the count need not be typed again.
void TestMovimientosVentanas::grabarSigueTrasElegirEmpleado()
{
    QFETCH(bool, aviso);
    EmpresaPrueba e;
    TFormaEdPrestamos ed(QString(), 0);
    // Shown and active because the combo's Down key is handled through real focus.
    ed.show();
    ed.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed));
    QVERIFY(!ed.BtnAceptar->isEnabled());
    QTest::keyClicks(ed.EdMonto, "90000");
    QTest::keyClicks(ed.EdCuotas, "3");
    QVERIFY(ed.BtnAceptar->isEnabled());
    if (aviso) {
        ed.BtnAceptar->click();
        QCOMPARE(e.entorno.mensajes().ultimo(), MsjSinEmpleado);
        // The window comes back to the front after the message.
        QEvent activa(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&ed, &activa);
    }
    ed.CmbEmpleado->setFocus();
    // From no selection (-1), the first Down picks index 0 and the second index 1, BRAVO's RUT.
    QTest::keyClick(ed.CmbEmpleado, Qt::Key_Down);
    QCOMPARE(ed.CmbEmpleado->currentIndex(), 0);
    QTest::keyClick(ed.CmbEmpleado, Qt::Key_Down);
    QCOMPARE(ed.CmbEmpleado->currentData().toString(), QStringLiteral("02222222-2"));
    // Grabar is still enabled: choosing the employee last did not clear the amount or count
    // already typed.
    QVERIFY(ed.BtnAceptar->isEnabled());
    ed.BtnAceptar->click();
    QCOMPARE(ed.result(), int(QDialog::Accepted));
    QCOMPARE(LeePrestamo(e.ano, "02222222-2", 1).PRE_MONTO, 90000LL);
}

// A first instalment in a closed month is refused in words naming the
// months allowed, the typed loan stays and the month field has the focus.
void TestMovimientosVentanas::primeraCuotaEnMesCerrado()
{
    EmpresaPrueba e;
    // March is closed, so a first instalment in March is refused and April onward is allowed.
    CierraMes(2004, 3);
    TFormaEdPrestamos ed(QString(), 0);
    ed.show();
    ed.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed));
    ed.CmbEmpleado->setCurrentIndex(1);
    QTest::keyClicks(ed.EdMonto, "90000");
    QTest::keyClicks(ed.EdCuotas, "3");
    // Written directly into the month field after the amount and count, so the refusal comes from
    // the press, not from typing.
    ed.EdMes->setText("03");
    ed.BtnAceptar->click();
    QCOMPARE(e.entorno.mensajes().ultimo(),
             QStringLiteral("La Primera Cuota 03/2004 es de un mes cerrado: debe caer desde 04/2004 en adelante."));
    QVERIFY(ed.isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed.EdMes));
    // BRAVO's next loan number is still 1: the refused loan left nothing stored.
    QCOMPARE(SiguienteNumeroPrestamo(e.ano, "02222222-2"), 1);
}

// The clerk's keys: Enter from "Año" reaches the short name the slip
// prints, and Alt+G presses "&Grabar" instead of typing a "G".
void TestMovimientosVentanas::tecladoAgregarPrestamo()
{
    EmpresaPrueba e;
    TFormaEdPrestamos ed(QString(), 0);
    ed.show();
    ed.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed));
    ed.EdAno->setFocus();
    // Keys go to the window handle so that Return and the Alt shortcut pass through the window's
    // own key handling, as a clerk's keys would.
    QTest::keyClick(ed.windowHandle(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed.EdNombreCorto));
    QTest::keyClicks(ed.EdNombreCorto, "cuota auto");
    // Forced on so Alt+G is tried on its own; with no employee chosen, its press ends in
    // MsjSinEmpleado, which proves the shortcut pressed the button.
    ed.BtnAceptar->setEnabled(true);
    QTest::keyClick(ed.windowHandle(), Qt::Key_G, Qt::AltModifier);
    // QTRY_COMPARE keeps processing events until the message appears, since the shortcut's press
    // may run only after the key event is handled.
    QTRY_COMPARE(e.entorno.mensajes().ultimo(), MsjSinEmpleado);
    // The short name is stored uppercase and has no "G" appended, so Alt+G was not taken as text.
    QCOMPARE(ed.EdNombreCorto->text(), QStringLiteral("CUOTA AUTO"));
}

void TestMovimientosVentanas::montoPrestamoTecleado_data()
{
    QTest::addColumn<QString>("texto");
    // Dots and commas are both read as thousands marks when they group three digits ("250.000",
    // "12,000"); any other use is refused as decimals or as mixed marks.
    QTest::addColumn<long long>("guardado");   // -1: refused, nothing written
    QTest::addColumn<QString>("aviso");
    QTest::newRow("comma decimal") << "4,5" << -1LL << "\"Monto\" no admite decimales.";
    QTest::newRow("point decimal") << "4.5" << -1LL << "\"Monto\" no admite decimales.";
    QTest::newRow("one decimal") << "25,5" << -1LL << "\"Monto\" no admite decimales.";
    QTest::newRow("millions") << "1.234.567" << 1234567LL << "";
    QTest::newRow("regional decimal") << "1.234,5" << -1LL << "\"Monto\" no admite decimales.";
    QTest::newRow("thousands") << "250.000" << 250000LL << "";
    // As the loan list and its instalments show amounts.
    QTest::newRow("grid thousands") << "12,000" << 12000LL << "";
    QTest::newRow("grid 150,000") << "150,000" << 150000LL << "";
    QTest::newRow("grid 12,500") << "12,500" << 12500LL << "";
    QTest::newRow("grid millions") << "1,234,567" << 1234567LL << "";
    QTest::newRow("two decimals") << "12,50" << -1LL << "\"Monto\" no admite decimales.";
    QTest::newRow("regional with cents") << "37.850,25" << -1LL << "\"Monto\" no admite decimales.";
    QTest::newRow("plain with cents") << "37850.25" << -1LL << "\"Monto\" no admite decimales.";
    // Both marks with three digits after the comma cannot be read either way, so the refusal names
    // the mixing instead of decimals.
    QTest::newRow("mixed marks") << "1.234,567" << -1LL << "\"Monto\" (1.234,567) mezcla";
    QTest::newRow("letter") << "12a" << -1LL << "\"Monto\" (12a) no es un número válido.";
    // What `PRE_MONTO` keeps (Numeric(7,0)), and no more.
    QTest::newRow("column's largest") << "9.999.999" << 9999999LL << "";
    QTest::newRow("eight digits") << "10.000.000" << -1LL
                                  << "El valor ingresado en \"Monto\" (10.000.000) es demasiado grande: admite hasta 7 cifras "
                                     "(9.999.999).";
    // The field keeps what was typed, and the refusal quotes it whole.
    QTest::newRow("nineteen digits") << "1234567890123456789" << -1LL
                                     << "\"Monto\" (1234567890123456789) es demasiado grande: admite hasta 7 cifras (9.999.999).";
}

// Each row sets the amount directly, with one instalment and BRAVO chosen, and presses Grabar.
void TestMovimientosVentanas::montoPrestamoTecleado()
{
    QFETCH(QString, texto);
    QFETCH(long long, guardado);
    QFETCH(QString, aviso);
    EmpresaPrueba e;
    TFormaEdPrestamos ed(QString(), 0);
    ed.CmbEmpleado->setCurrentIndex(1);
    ed.EdMonto->setText(texto);
    ed.EdCuotas->setText("1");
    // Forced on so the press reaches the save whatever the field's enabling rule thinks of the
    // text.
    ed.BtnAceptar->setEnabled(true);
    ed.BtnAceptar->click();
    if (guardado < 0) {
        // contiene is used because some rows give only the opening of the message, as the
        // mixed-marks one does.
        QVERIFY(e.entorno.mensajes().contiene(aviso));
        QCOMPARE(ed.result(), int(QDialog::Rejected));
        // Next number still 1 means no loan was written for BRAVO.
        QCOMPARE(SiguienteNumeroPrestamo(e.ano, "02222222-2"), 1);
        // A QLineEdit truncates longer text to its maxLength, so the kept text is compared against
        // at most that many characters.
        QCOMPARE(ed.EdMonto->text(), texto.left(ed.EdMonto->maxLength()));
    } else {
        QCOMPARE(ed.result(), int(QDialog::Accepted));
        QCOMPARE(LeePrestamo(e.ano, "02222222-2", 1).PRE_MONTO, guardado);
    }
}

// Opened with a RUT and number, the editor modifies that loan: the employee is shown fixed and the
// amount appears grouped as "30.000".
void TestMovimientosVentanas::modificaPrestamoConservaEmpleado()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("02222222-2", 30000, 3));
    TFormaEdPrestamos ed("02222222-2", 1);
    QCOMPARE(ed.windowTitle(), QStringLiteral("Modificar Préstamo"));
    QCOMPARE(ed.CmbEmpleado->currentData().toString(), QStringLiteral("02222222-2"));
    QVERIFY(!ed.CmbEmpleado->isEnabled());
    QCOMPARE(ed.EdMonto->text(), QStringLiteral("30.000"));
    QCOMPARE(ed.EdMes->text(), QStringLiteral("04"));
    ed.EdMonto->setText("40.000");
    // Backspace then "4" by keys, and then set directly, so the count is 4 whichever way the field
    // handles the typed keys.
    QTest::keyClicks(ed.EdCuotas, "\b4");
    ed.EdCuotas->setText("4");
    ed.BtnAceptar->click();
    QCOMPARE(ed.result(), int(QDialog::Accepted));
    // Changing the count rebuilds the plan: four instalments replace the three.
    QCOMPARE(LeeCuotasPrestamo(e.ano, "02222222-2", 1).size(), 4);
    QCOMPARE(LeePrestamo(e.ano, "02222222-2", 1).PRE_MONTO, 40000LL);
}

void TestMovimientosVentanas::modificaPrestamoSinTeclearCuotas_data()
{
    QTest::addColumn<QString>("campo");     // the field typed into
    QTest::addColumn<QString>("texto");     // what is typed there
    QTest::addColumn<QString>("glosa");     // the loan's gloss saved
    QTest::addColumn<QStringList>("cuotas"); // its instalments' amounts saved
    // Changing only the gloss keeps the stored plan, 30,000 in three of 10,000; changing the
    // amount to 45,000 spreads it as three of 15,000, and the gloss stays the stored one,
    // uppercase.
    QTest::newRow("solo la glosa") << "EdGlosa" << "anticipo" << "ANTICIPO" << QStringList{"10000", "10000", "10000"};
    QTest::newRow("el monto") << "EdMonto" << "45.000" << "COMPRA" << QStringList{"15000", "15000", "15000"};
}

// «Modificar Préstamo» opens a valid loan: «Grabar» is available without
// typing the count again, for a gloss alone too.
void TestMovimientosVentanas::modificaPrestamoSinTeclearCuotas()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    EmpresaPrueba e;
    DatosPrestamo d = prestamo("02222222-2", 30000, 3);
    d.glosa = QStringLiteral("compra");
    GuardaPrestamo(e.ano, d);
    TFormaEdPrestamos ed("02222222-2", 1);
    ed.show();
    ed.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed));
    // Enabled on opening: the stored loan counts as already valid.
    QVERIFY(ed.BtnAceptar->isEnabled());
    auto *control = ed.findChild<QLineEdit *>(campo);
    QVERIFY(control);
    control->setFocus();
    // Selecting all first makes the typed text replace the old value instead of adding to it.
    control->selectAll();
    QTest::keyClicks(control, texto);
    QTest::keyClick(ed.windowHandle(), Qt::Key_G, Qt::AltModifier);
    // Alt+G's press may come after the key event returns, so the result is polled.
    QTRY_COMPARE(ed.result(), int(QDialog::Accepted));
    // Not a single message was shown; if one was, its text is the failure's note.
    QVERIFY2(e.entorno.mensajes().mostrados.isEmpty(), qPrintable(e.entorno.mensajes().ultimo()));
    const Prestamo p = LeePrestamo(e.ano, "02222222-2", 1);
    // QTEST compares against the data row's column of that name.
    QTEST(p.PRE_GLOSA, "glosa");
    QStringList montos;
    for (const CuotaPrestamo &c : LeeCuotasPrestamo(e.ano, "02222222-2", 1))
        montos << QString::number(c.DET_MONTO);
    QTEST(montos, "cuotas");
}

// The loan of an employee who is no longer in the month: the editor shows
// him by the loan's name and saves under his RUT; the first employee of the
// list, who has a loan of the same number, keeps his.
void TestMovimientosVentanas::prestamoDeTrabajadorQueSeFue()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 5000, 5));
    // Granted while he worked here; he is no longer in the month. Changed,
    // the loan keeps the employment it was granted in.
    e.trabajador("09999999-9", "ROJAS", 300000);
    // The leaver's hire date is set before saving his loan, so the loan records that employment's
    // start; PRE_INGRESO is later read back as that date.
    db::Consulta(e.mes, "update personal set PER_FECING = '2002-01-01' where PER_NUMRUT = '09999999-9'").ejecuta();
    DatosPrestamo ido = prestamo("09999999-9", 1000, 1);
    ido.nombre = QStringLiteral("ROJAS PINO PEDRO");
    GuardaPrestamo(e.ano, ido);
    // Removed from the month only after the loan is stored, leaving a loan whose employee is not
    // in the month's staff.
    db::Consulta(e.mes, "delete from personal where PER_NUMRUT = '09999999-9'").ejecuta();

    // The combo shows the loan's stored name and RUT even though no staff row matches them, and it
    // cannot be changed.
    TFormaEdPrestamos ed("09999999-9", 1);
    QCOMPARE(ed.CmbEmpleado->currentText(), QStringLiteral("ROJAS PINO PEDRO"));
    QCOMPARE(ed.CmbEmpleado->currentData().toString(), QStringLiteral("09999999-9"));
    QVERIFY(!ed.CmbEmpleado->isEnabled());
    ed.EdMonto->setText("2.000");
    ed.EdCuotas->setText("2");
    // Forced on so the press does not depend on the editor's enabling rule for this case.
    ed.BtnAceptar->setEnabled(true);
    ed.BtnAceptar->click();
    QCOMPARE(ed.result(), int(QDialog::Accepted));

    const Prestamo suyo = LeePrestamo(e.ano, "09999999-9", 1);
    QCOMPARE(suyo.PRE_MONTO, 2000LL);
    QCOMPARE(suyo.PER_NOMBRE.trimmed(), QStringLiteral("ROJAS PINO PEDRO"));
    QCOMPARE(LeeCuotasPrestamo(e.ano, "09999999-9", 1).size(), 2);
    // The modified loan keeps the hire date of the employment it was granted in.
    QCOMPARE(suyo.PRE_INGRESO, QDate(2002, 1, 1));
    // ARAYA also has a loan number 1; it keeps its amount, its name "X" and its five instalments,
    // and his next number stays 2, so the save touched only the leaver's RUT.
    const Prestamo otro = LeePrestamo(e.ano, "01111111-1", 1);
    QCOMPARE(otro.PRE_MONTO, 5000LL);
    QCOMPARE(otro.PER_NOMBRE, QStringLiteral("X"));
    QCOMPARE(LeeCuotasPrestamo(e.ano, "01111111-1", 1).size(), 5);
    QCOMPARE(SiguienteNumeroPrestamo(e.ano, "01111111-1"), 2);
}

// Another window saves the loan while this editor has it open: the
// editor's save is refused in words, writes nothing, keeps what was typed;
// told, the clerk saves again.
void TestMovimientosVentanas::prestamoCambiadoPorOtro()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("02222222-2", 30000, 3));
    TFormaEdPrestamos ed("02222222-2", 1);
    // Every PRESTAMO row is changed behind the open editor, which is how another window's save is
    // imitated.
    db::Consulta(e.ano, "update PRESTAMO set PRE_GLOSA = 'ANTICIPO VACACIONES'").ejecuta();
    ed.EdMonto->setText("40.000");
    ed.BtnAceptar->setEnabled(true);
    ed.BtnAceptar->click();
    // Refused: anything but Accepted.
    QVERIFY(ed.result() != int(QDialog::Accepted));
    QVERIFY2(e.entorno.mensajes().ultimo().startsWith("Otra ventana del programa, en este equipo o en otro, modificó los datos "
                                                      "de este préstamo mientras usted los editaba. Sus cambios no se grabaron;"),
             qPrintable(e.entorno.mensajes().ultimo()));
    const Prestamo guardado = LeePrestamo(e.ano, "02222222-2", 1);
    QCOMPARE(guardado.PRE_MONTO, 30000LL);
    QCOMPARE(guardado.PRE_GLOSA, QStringLiteral("ANTICIPO VACACIONES"));
    // The typed amount stays in the field after the refusal.
    QCOMPARE(ed.EdMonto->text(), QStringLiteral("40.000"));

    // The second press is accepted and writes 40,000 over the other window's change, without
    // reopening the editor.
    ed.BtnAceptar->click();
    QCOMPARE(ed.result(), int(QDialog::Accepted));
    QCOMPARE(LeePrestamo(e.ano, "02222222-2", 1).PRE_MONTO, 40000LL);
}

void TestMovimientosVentanas::eliminaPrestamo()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 3000, 3));
    TFormaPrestamos lista;
    // The confirmation is answered No ahead of the press, so the question is asked and the loan
    // stays.
    e.entorno.mensajes().responde(IdNo);
    lista.botonEliminar()->click();
    QCOMPARE(lista.modelo()->rowCount(), 1);
    QCOMPARE(e.entorno.mensajes().ultimo(), QStringLiteral("¿ Está seguro de eliminar Prestamo N° 1 ?"));
    e.entorno.mensajes().responde(IdYes);
    // Delete on the grid asks the same question; answered Yes, the row goes.
    QTest::keyClick(lista.grilla(), Qt::Key_Delete);
    QCOMPARE(lista.modelo()->rowCount(), 0);
    // The instalments went with the loan: none remain in DETPREST.
    db::Consulta q(e.ano, "select count(*) as n from detprest");
    q.abre();
    QCOMPARE(q.entero("n"), 0);

    // A loan a closed pay already deducted from: the question names what
    // leaves the ledger with it.
    GuardaPrestamo(e.ano, prestamo("01111111-1", 3000, 3));
    // Two of the three 1,000 instalments, April and May, are marked paid: the question adds 2 paid
    // for $ 2,000 and names both months.
    db::Consulta(e.ano, "update DETPREST set DET_PAGADO = 'SI' where DET_CUOTA in ('01/3', '02/3')").ejecuta();
    // Reloaded so the list holds the loan just saved again.
    lista.CargaPrestamos();
    e.entorno.mensajes().responde(IdNo);
    lista.botonEliminar()->click();
    QCOMPARE(e.entorno.mensajes().ultimo(),
             uneTextos("¿ Está seguro de eliminar Prestamo N° 1 ?",
                       "Ya tiene 2 cuotas pagadas por $ 2,000 (04/2004, 05/2004): al eliminarlo, lo pagado sale del "
                       "registro de préstamos con él."));
    // Answered No, so the loan is still listed.
    QCOMPARE(lista.modelo()->rowCount(), 1);

    // A stored settlement took its last instalment: the list says so before
    // asking, and deletes nothing even when the answer would be yes.
    db::Consulta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN, FIN_CUOTAS) values "
                                   "('01111111-1', 'PEREZ SOTO JUAN', '2004-04-30', '1:03/3:06/2004:1000')")
        .ejecuta();
    // The third instalment is marked paid and taken, alongside the settlement row inserted above
    // for the same RUT.
    db::Consulta(e.ano, "update DETPREST set DET_PAGADO = 'SI', DET_TOMA = 'F:2004-04-30' where DET_CUOTA = '03/3'").ejecuta();
    // Yes is queued, yet the loan and its three instalments stay: the settlement's notice comes
    // instead of deletion.
    e.entorno.mensajes().responde(IdYes);
    QTest::keyClick(lista.grilla(), Qt::Key_Delete);
    QVERIFY2(e.entorno.mensajes().ultimo().startsWith("El préstamo 1 de PEREZ SOTO JUAN es del empleo que termina el finiquito "
                                                      "del 30/04/2004"),
             qPrintable(e.entorno.mensajes().ultimo()));
    QVERIFY(e.entorno.mensajes().ultimo().contains("Para eliminarlo, elimine primero el finiquito (Finiquitos, en abril de 2004)"));
    QCOMPARE(lista.modelo()->rowCount(), 1);
    QCOMPARE(LeeCuotasPrestamo(e.ano, "01111111-1", 1).size(), 3);
}

// The working month reopened for changes (its year's loans recorded) while
// the next year's copy already paid from a loan: the list says so on
// "Modificar" and "Eliminar", before the clerk types, and opens nothing.
void TestMovimientosVentanas::prestamoQueElAnoSiguienteYaPago()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 3000, 3));
    {
        // The year's data is attached to the month under the alias "anio" within one transaction,
        // and the reopening is recorded there; the alias is detached right after.
        db::Transaccion t(e.mes, {{"anio", e.ano}});
        db::Consulta q(e.mes);
        libro_reabierto::Registra(q, "main", "anio");
        t.confirma();
    }
    db::Consulta(e.mes, "DETACH DATABASE anio").ejecuta();
    // A next-year period folder with the loan tables copied from this year imitates the copy a
    // year-end closing leaves behind.
    const QString siguiente = CarpetaEmpresa() + "/Periodo2005";
    QDir().mkpath(siguiente);
    CreaTablasPeriodo(siguiente);
    for (const char *tabla : {"PRESTAMO", "DETPREST"})
        db::copiaTabla(e.ano, siguiente, tabla);
    // Its copy, as the closing of December leaves it with its mark.
    const QString diciembre = CarpetaEmpresa() + "/Periodo2004/Mes12";
    QDir().mkpath(diciembre);
    CreaTablasMarcaMes(diciembre);
    AgregaMarcasMes(diciembre, RPeriodo::de(2004, 12), false);
    // Only the next year's copy has the first instalment paid; this year's stays unpaid.
    db::Consulta(siguiente, "update DETPREST set DET_PAGADO = 'SI' where DET_CUOTA = '01/3'").ejecuta();
    const QString texto = "El préstamo 1 de X ya tiene cuotas pagadas en 2005: modifíquelo en el mes actual, mayo de 2004.";

    int abiertos = 0;
    // Counts dialogs, which must stay at zero: the refusal comes before any editor opens.
    e.alAbrir = [&](QDialog &) { ++abiertos; };
    TFormaPrestamos lista;
    lista.botonModificar()->click();
    QCOMPARE(e.entorno.mensajes().ultimo(), texto);
    // Yes is queued for any delete question, yet the loan remains, so the refusal is not just an
    // answered No.
    e.entorno.mensajes().responde(IdYes);
    lista.botonEliminar()->click();
    QCOMPARE(e.entorno.mensajes().ultimo(), texto);
    QCOMPARE(abiertos, 0);
    QCOMPARE(lista.modelo()->rowCount(), 1);
    // The deletion routine itself throws ErrorPrestamo, so the rule holds even when called without
    // the list.
    QVERIFY_THROWS_EXCEPTION(ErrorPrestamo, EliminaPrestamo(e.ano, "01111111-1", 1));

    // Beside the loan, the list and its detail say what 2005 made of it:
    // 1,000 of its 3,000 paid there (1,000 a month from April 2004).
    const int columna = lista.modelo()->columnCount() - 1;
    // The last column, titled "Año Siguiente", is shown and names what the next year did with the
    // loan.
    QCOMPARE(lista.modelo()->headerData(columna, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Año Siguiente"));
    QVERIFY(!lista.grilla()->isColumnHidden(columna));
    QCOMPARE(lista.modelo()->index(0, columna).data().toString(), QStringLiteral("Con cuotas pagadas en 2005"));
    QVERIFY(!hijo<QLabel>(&lista, "LblAnoSiguiente")->isHidden());
    QString detalle;
    // Captures the detail dialog's next-year label as it opens.
    e.alAbrir = [&](QDialog &d) { detalle = hijo<QLabel>(&d, "LblAnoSiguiente")->text(); };
    lista.VerDetalle();
    // Of 3,000 in three of 1,000, one instalment paid in the next year leaves a balance of 2,000.
    QCOMPARE(detalle, QStringLiteral("Con cuotas pagadas en 2005. En 2005, Total Pagado.: 1,000  Saldo.: 2,000."));
}

void TestMovimientosVentanas::imprimeSegunEleccion()
{
    EmpresaPrueba e;
    // A loan marked caja, so it is not among the company's loans.
    DatosPrestamo caja = prestamo("01111111-1", 3000, 3);
    caja.caja = true;
    GuardaPrestamo(e.ano, caja);
    TFormaPrestamos lista;

    e.alAbrir = [](QDialog &d) {
        auto &t = static_cast<TFrmTipoPrest &>(d);
        QVERIFY(t.RbTodos->isChecked());
        t.RbEmpresa->setChecked(true);
        t.BtnAceptar->click();
    };
    lista.botonImprimir()->click();
    // The list keeps the last choice made.
    QCOMPARE(lista.eleccion(), EleccionPrestamos::Empresa);
    QCOMPARE(e.entorno.mensajes().ultimo(), QStringLiteral("No existen Prestamos de la Empresa"));
    QVERIFY(e.reportes.isEmpty());

    // Accepted as it opens; the report goes to the printer and shows the 3,000 loan.
    e.alAbrir = [](QDialog &d) { static_cast<TFrmTipoPrest &>(d).BtnAceptar->click(); };
    lista.botonImprimir()->click();
    QCOMPARE(e.reportes.size(), 1);
    QCOMPARE(e.reportes.first().second, DestinoReporte::Impresora);
    QVERIFY(e.reportes.first().first.textos(1).contains("3,000"));

    // Cancelled: no new report is added.
    e.alAbrir = [](QDialog &d) { static_cast<TFrmTipoPrest &>(d).BtnCancelar->click(); };
    lista.botonImprimir()->click();
    QCOMPARE(e.reportes.size(), 1);
}

void TestMovimientosVentanas::sinImpresoraVistaAlFrente_data()
{
    // Which screen prints: the loan list, one loan's detail or the general haberes/descuentos
    // selector.
    QTest::addColumn<QString>("pantalla");
    QTest::newRow("lista de préstamos") << "prestamos";
    QTest::newRow("detalle de un préstamo") << "detalle";
    QTest::newRow("Haberes/Descuentos Generales") << "generales";
}

// No printer: the clerk asks to see the listing instead, and it opens in
// front of the screen that printed, modal to it, so that its "Cerrar"
// answers while that screen is open.
void TestMovimientosVentanas::sinImpresoraVistaAlFrente()
{
    QFETCH(QString, pantalla);
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 3000, 3));
    // A COLACION movement gives the general report something to list.
    e.tipo("06", "COLACION", "NO IMPONIBLE");
    e.movimiento("01111111-1", "06", 1234, QDate(2004, 4, 2));
    // Without the report hook the real output path runs and probes for printers.
    salidaReporte() = nullptr;
    // The printer probe returns no printers.
    reporte::fijaSondaImpresoras([] { return QStringList(); });
    // Only the loan list's print choice is answered; other dialogs pass untouched.
    e.alAbrir = [](QDialog &d) {
        if (auto *t = qobject_cast<TFrmTipoPrest *>(&d))
            t->BtnAceptar->click();
    };
    // Owns the screen under test; each branch also keeps the button that prints from it.
    std::unique_ptr<QWidget> ventana;
    QAbstractButton *imprimir = nullptr;
    if (pantalla == "prestamos") {
        auto *l = new TFormaPrestamos;
        imprimir = l->botonImprimir();
        ventana.reset(l);
    } else if (pantalla == "detalle") {
        auto *d = new Tfrmdetallepretamos(LeePrestamo(e.ano, "01111111-1", 1));
        imprimir = d->BtnImprimir;
        ventana.reset(d);
    } else {
        auto *g = new TFrmSelHabDesc;
        // A type must be chosen before the general report can be accepted.
        g->CmbTipo->setCurrentIndex(0);
        imprimir = g->BtnAceptar;
        ventana.reset(g);
    }
    ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));

    QPointer<TFrmPrintPreview> vista;
    bool vistaAbierta = false;
    QWidget *duena = nullptr;
    Qt::WindowModality modalidad = Qt::NonModal;
    // A zero timer runs on the next event-loop turn, which comes inside the preview's modal loop
    // started by the click; it records the preview's owner and modality and closes it, so the
    // click below returns.
    QTimer::singleShot(0, this, [&] {
        vista = TFrmPrintPreview::actual();
        vistaAbierta = vista;
        if (!vista)
            return;
        duena = vista->parentWidget();
        modalidad = vista->windowModality();
        vista->findChild<QPushButton *>("btncerrar")->click();
    });
    imprimir->click();
    // The probe is reset so later tests are not left without printers.
    reporte::fijaSondaImpresoras({});
    QVERIFY(e.entorno.mensajes().contiene("¿Desea verlo en pantalla"));
    QTRY_VERIFY(vistaAbierta);
    // The preview is the printing screen's child and application-modal.
    QCOMPARE(duena, ventana.get());
    QCOMPARE(modalidad, Qt::ApplicationModal);
    // Closed through "btncerrar", the preview is destroyed and the guarded pointer drops to null.
    QTRY_VERIFY(vista.isNull());
}

void TestMovimientosVentanas::detalleCambiaUnaCuota()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 30000, 3));
    // The first of three 10,000 instalments is marked paid.
    db::Consulta(e.ano, "update detprest set DET_PAGADO = 'SI' where DET_CUOTA = '01/3'").ejecuta();
    TFormaPrestamos lista;
    int filas = -1;
    // qobject_cast keeps the hook to the detail window; other dialogs are left alone.
    e.alAbrir = [&](QDialog &d) {
        if (auto *v = qobject_cast<Tfrmdetallepretamos *>(&d))
            filas = v->grddetalle->rowCount();
    };
    lista.BtnVerDetalle->click();
    QCOMPARE(filas, 3);

    Prestamo p = LeePrestamo(e.ano, "01111111-1", 1);
    Tfrmdetallepretamos detalle(p);
    QCOMPARE(detalle.grddetalle->rowCount(), 3);
    // 30,000 in three: the third row's amount column shows 10000.
    QCOMPARE(detalle.grddetalle->item(2, 2)->text(), QStringLiteral("10000"));
    // Paid 10,000 and balance 20,000 follow from the one paid instalment.
    QCOMPARE(detalle.LblPagado->text(), QStringLiteral("10,000"));
    QCOMPARE(detalle.LblSaldo->text(), QStringLiteral("20,000"));

    // Double-clicking row 1 opens the instalment dialog on the second instalment, May.
    e.alAbrir = [&e](QDialog &d) {
        auto &c = static_cast<TFrmDetPrest &>(d);
        QCOMPARE(c.EdPeriodo->text(), QStringLiteral("05/2004"));
        // Month 13 does not exist, so the move is refused and the dialog stays open.
        c.EdPeriodo->setText("13/2004");
        c.BtnAceptar->click();
        QCOMPARE(c.result(), int(QDialog::Rejected));
        c.EdPeriodo->setText("08/2004");
        // An instalment is kept as `DET_MONTO` keeps it: seven digits at most.
        c.EdMonto->setText("12.345.678");
        c.BtnAceptar->click();
        QCOMPARE(c.result(), int(QDialog::Rejected));
        QCOMPARE(e.entorno.mensajes().ultimo(), QStringLiteral("El valor ingresado en \"Monto Cuota\" (12.345.678) es "
                                                               "demasiado grande: admite hasta 7 cifras (9.999.999)."));
        // Twelve thousand in August is accepted.
        c.EdMonto->setText("12.000");
        c.BtnAceptar->click();
    };
    detalle.grddetalle->setCurrentCell(1, 0);
    detalle.grddetalleDblClick();
    // The balance now adds the moved instalment's 12,000 to the unpaid third's 10,000, giving
    // 22,000.
    QCOMPARE(detalle.grddetalle->item(1, 1)->text(), QStringLiteral("08/2004"));
    QCOMPARE(detalle.LblSaldo->text(), QStringLiteral("22,000"));

    // The detail prints straight to the printer.
    detalle.BtnImprimir->click();
    QCOMPARE(e.reportes.size(), 1);
    QCOMPARE(e.reportes.first().second, DestinoReporte::Impresora);
}

// The instalment window was opened on the plan the detail showed; another
// window gave the loan a new plan meanwhile (60,000 in 3): the move is
// refused in words and the dialog does not close as saved; closed, the
// detail shows the stored plan.
void TestMovimientosVentanas::cuotaDeOtroPlan()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 30000, 3));
    // The detail is opened on the 30,000 plan, before the other window's change.
    Tfrmdetallepretamos detalle(LeePrestamo(e.ano, "01111111-1", 1));
    DatosPrestamo otro = prestamo("01111111-1", 60000, 3);
    otro.numero = 1;
    // Number 1 overwrites the same loan with 60,000 in three, so each instalment becomes 20,000.
    GuardaPrestamo(e.ano, otro);
    bool abierto = false;
    e.alAbrir = [&](QDialog &d) {
        auto &c = static_cast<TFrmDetPrest &>(d);
        abierto = true;
        // The instalment dialog still shows the plan the detail had, 10.000.
        QCOMPARE(c.EdMonto->text(), QStringLiteral("10.000"));
        c.EdPeriodo->setText("08/2004");
        c.BtnAceptar->click();
        QCOMPARE(c.result(), int(QDialog::Rejected));
        // The typed period stays in view after the refusal.
        QCOMPARE(c.EdPeriodo->text(), QStringLiteral("08/2004"));
    };
    // Row 2 is instalment 03/3, the one the refusal names.
    detalle.grddetalle->setCurrentCell(2, 0);
    detalle.grddetalleDblClick();
    QVERIFY(abierto);
    QVERIFY2(e.entorno.mensajes().ultimo().contains(
                 "modificó este préstamo mientras usted editaba su cuota 03/3: la cuota 03/3 es ahora de $ 20,000"),
             qPrintable(e.entorno.mensajes().ultimo()));
    // Nothing moved: the third instalment is still in June, after April and May.
    QCOMPARE(LeeCuotasPrestamo(e.ano, "01111111-1", 1).at(2).DET_FECHA, QStringLiteral("06/2004"));
    // Once the dialog closes, the detail reloads the stored plan and shows 20000.
    QCOMPARE(detalle.grddetalle->item(2, 2)->text(), QStringLiteral("20000"));
}

// An instalment moved in «Ver Detalle»: the list behind it shows the
// loan's new next instalment as soon as the detail closes.
void TestMovimientosVentanas::listaSigueALaCuotaMovida()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 30000, 3));
    TFormaPrestamos lista;
    int columna = -1;
    // The next-instalment column is found by its title instead of by position.
    for (int c = 0; c < lista.modelo()->columnCount(); ++c)
        if (lista.modelo()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QStringLiteral("Proxima Cuota"))
            columna = c;
    QVERIFY(columna >= 0);
    QCOMPARE(lista.modelo()->index(0, columna).data().toString(), QStringLiteral("04/2004"));
    // The detail opens from the list and, inside it, row 0's instalment dialog, which moves
    // April's instalment to September.
    e.alAbrir = [&](QDialog &d) {
        if (auto *v = qobject_cast<Tfrmdetallepretamos *>(&d)) {
            v->grddetalle->setCurrentCell(0, 0);
            v->grddetalleDblClick();
        } else if (auto *c = qobject_cast<TFrmDetPrest *>(&d)) {
            c->EdPeriodo->setText("09/2004");
            c->BtnAceptar->click();
        }
    };
    lista.VerDetalle();
    // With April's instalment moved out, the next one is the second, May.
    QCOMPARE(LeePrestamo(e.ano, "01111111-1", 1).PRE_APAGAR, QStringLiteral("05/2004"));
    // The list shows the new next instalment as soon as the detail closes.
    QCOMPARE(lista.modelo()->index(0, columna).data().toString(), QStringLiteral("05/2004"));
}

void TestMovimientosVentanas::cuotaEnMesCerrado_data()
{
    // Whether April is closed before the dialog opens or while it is open.
    QTest::addColumn<bool>("enOtroEquipo");
    QTest::newRow("cerrado aquí") << false;
    QTest::newRow("cerrado en otro equipo") << true;
}

// An instalment of a month closed here opens to be read, not changed, and
// nothing is said; a month closed on another workstation while the dialog
// was open refuses the change in words and keeps what was typed in view.
void TestMovimientosVentanas::cuotaEnMesCerrado()
{
    QFETCH(bool, enOtroEquipo);
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 30000, 3));
    // Closed beforehand, the instalment dialog opens read-only with Aceptar disabled.
    if (!enOtroEquipo)
        CierraMes(2004, 4);
    Tfrmdetallepretamos detalle(LeePrestamo(e.ano, "01111111-1", 1));
    bool abierto = false;
    e.alAbrir = [&](QDialog &d) {
        auto &c = static_cast<TFrmDetPrest &>(d);
        abierto = true;
        QCOMPARE(c.BtnAceptar->isEnabled(), enOtroEquipo);
        QCOMPARE(c.EdMonto->isReadOnly(), !enOtroEquipo);
        if (!enOtroEquipo)
            return;
        c.EdPeriodo->setText("08/2004");
        c.EdMonto->setText("12.000");
        // Closed while the dialog is open, after the new values are typed.
        CierraMes(2004, 4);
        c.BtnAceptar->click();
        QCOMPARE(c.result(), int(QDialog::Rejected));
        QCOMPARE(c.EdPeriodo->text(), QStringLiteral("08/2004"));
        QCOMPARE(c.EdMonto->text(), QStringLiteral("12.000"));
        // After the refusal the dialog becomes read-only like one opened on a closed month.
        QVERIFY(c.EdMonto->isReadOnly() && !c.BtnAceptar->isEnabled());
    };
    // From the keyboard: Enter on the instalment opens it.
    detalle.grddetalle->setCurrentCell(1, 0);
    QTest::keyClick(detalle.grddetalle, Qt::Key_Return);
    QVERIFY(abierto);
    // One message only when closed meanwhile; none when closed beforehand.
    QCOMPARE(e.entorno.mensajes().mostrados.size(), enOtroEquipo ? 1 : 0);
    if (enOtroEquipo)
        QCOMPARE(e.entorno.mensajes().ultimo(), QStringLiteral("El mes de abril de 2004 de la empresa 001 fue cerrado en "
                                                               "otra ventana del programa, en este equipo o en otro: no se grabó ningún cambio."));
    // The second instalment keeps May and 10,000 in the detail.
    QCOMPARE(detalle.grddetalle->item(1, 1)->text(), QStringLiteral("05/2004"));
    QCOMPARE(detalle.grddetalle->item(1, 2)->text(), QStringLiteral("10000"));
}

void TestMovimientosVentanas::exportaHoja()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 3000, 3));
    QTemporaryDir dir;
    TFormaPrestamos lista;
    // The chosen name has no extension; the file is written as "Prestamos.xlsx".
    lista.eligeArchivoExcel = [&](QWidget *) { return dir.filePath("Prestamos"); };
    lista.BtnExcel->click();
    QVERIFY(QFileInfo::exists(dir.filePath("Prestamos.xlsx")));
    // Exporting again to the same name asks before overwriting; answered No.
    e.entorno.mensajes().responde(IdNo);
    lista.BtnExcel->click();
    QCOMPARE(e.entorno.mensajes().ultimo(), QStringLiteral("¡Este archivo ya Existe! ¿Desea continuar?"));
}

void TestMovimientosVentanas::totalesDeTodasLasEmpresas()
{
    EmpresaPrueba e;
    e.tipo("05", "BONO", "IMPONIBLE");
    e.tipo("06", "COLACION", "NO IMPONIBLE");
    e.movimiento("01111111-1", "06", 1234, QDate(2004, 4, 2));
    TFrmSelHabDesc sel;
    // Both types are offered; index 1 gives the COLACION report with its 1,234.
    QCOMPARE(sel.CmbTipo->count(), 2);
    sel.CmbTipo->setCurrentIndex(1);
    sel.BtnAceptar->click();
    QCOMPARE(e.reportes.size(), 1);
    QCOMPARE(e.reportes.first().second, DestinoReporte::Impresora);
    QVERIFY(e.reportes.first().first.textos(1).contains("COLACION"));
    QVERIFY(e.reportes.first().first.textos(1).contains("1,234"));

    QString abierto;
    // Stands in for opening the spreadsheet: records the path and succeeds only for a non-empty
    // file.
    hoja::fijaAbridorPlanilla([&](const QString &ruta) {
        abierto = ruta;
        return QFileInfo(ruta).size() > 0;
    });
    sel.BtnExcel->click();
    QVERIFY(abierto.endsWith(".xlsx"));
    // The exported file is not written inside the data folder, and nothing is said to the clerk.
    QVERIFY(!abierto.startsWith(estado::CarpetaDatos));
    QVERIFY(e.entorno.mensajes().mostrados.isEmpty());
    // No spreadsheet program and the save dialog cancelled: nothing saved,
    // no word.
    hoja::fijaAbridorPlanilla([](const QString &) { return false; });
    // No spreadsheet program and a cancelled save dialog: still no message.
    TFrmPrintPreview::fijaSelectorArchivo([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
    sel.BtnExcel->click();
    QVERIFY(e.entorno.mensajes().mostrados.isEmpty());
    // Restores the default opener for later tests.
    hoja::fijaAbridorPlanilla(nullptr);
}

namespace {

// Builds the TipoMovimiento an entry screen is opened on, with its flags as "S"/"N".
TipoMovimiento tipoMov(const QString &codigo, const QString &nombre, const QString &clase, bool porcentaje = false,
                       bool fijo = false)
{
    TipoMovimiento t;
    t.codigo = codigo;
    t.nombre = nombre;
    t.tipo = clase;
    t.porcentaje = porcentaje ? "S" : "N";
    t.fijo = fijo ? "S" : "N";
    return t;
}

// Row of the entry screen's employee with that RUT, or -1.
int filaDeRut(const Tfrmingimpnoimpdesc &v, const QString &rut)
{
    for (int f = 0; f < v.cantidadEmpleados(); ++f)
        if (v.rutFila(f) == rut)
            return f;
    return -1;
}

// Amounts stored for a RUT in one month folder, in insertion order; a month whose movement table
// was never created gives an empty list.
QList<double> montosDe(const QString &carpeta, const QString &rut)
{
    QList<double> r;
    if (!db::existeTabla(carpeta, "movimien"))
        return r;
    db::Consulta q(carpeta, "select MOV_MONTO from movimien where PER_NUMRUT = :r order by rowid");
    q.param("r", rut);
    for (q.abre(); !q.eof(); q.siguiente())
        r << q.numero("MOV_MONTO");
    return r;
}

} // namespace

void TestMovimientosVentanas::pantallaDeTipos()
{
    EmpresaPrueba e;
    e.tipo("05", "BONO", "IMPONIBLE", false, true);
    e.tipo("06", "AGUINALDO", "IMPONIBLE_NO_TRIBUTA");
    e.tipo("10", "COLACION", "NO IMPONIBLE");
    e.tipo("20", "SINDICATO", "DESCUENTO_NO_TRIBUTA");
    Tfrmhaberesdescuentos v;
    // Tab 0 shows the two imponible types, BONO and AGUINALDO; the fixed BONO gets the ✓ mark.
    QCOMPARE(v.GrdTipos->rowCount(), 2);
    QCOMPARE(v.GrdTipos->item(0, 2)->text(), QStringLiteral("✓"));
    QVERIFY(v.GrdTipos->item(1, 2)->text().isEmpty());
    // The label names the current type's class and follows the selected row.
    QCOMPARE(v.LblTipo->text(), QStringLiteral("IMPONIBLE TRIBUTABLE"));
    v.GrdTipos->setCurrentCell(1, 0);
    QCOMPARE(v.LblTipo->text(), QStringLiteral("IMPONIBLE NO TRIBUTABLE"));
    // Tab 2 shows the descuentos, here only SINDICATO.
    v.TabTipos->setCurrentIndex(2);
    QCOMPARE(v.GrdTipos->rowCount(), 1);
    QCOMPARE(v.LblTipo->text(), QStringLiteral("DESCUENTO NO TRIBUTABLE"));
    v.TabTipos->setCurrentIndex(1);
    QCOMPARE(v.tiposMostrados().first().nombre, QStringLiteral("COLACION"));

    QString encabezado;
    // Captures the entry screen's title when it opens.
    e.alAbrir = [&](QDialog &d) { encabezado = static_cast<Tfrmingimpnoimpdesc &>(d).etiquetaTitulo()->text(); };
    // Row 0 of the no-imponibles tab is COLACION.
    v.abreIngreso(0);
    QCOMPARE(encabezado, QStringLiteral("INGRESO NO IMPONIBLES\nCOLACION"));

    // From the keyboard: Enter on the current type opens it as a double click does.
    v.TabTipos->setCurrentIndex(0);
    v.GrdTipos->setCurrentCell(1, 0);
    encabezado.clear();
    QTest::keyClick(v.GrdTipos, Qt::Key_Return);
    QCOMPARE(encabezado, QStringLiteral("INGRESO IMPONIBLES\nAGUINALDO"));
    v.TabTipos->setCurrentIndex(1);
    {
        // As opened from the menu: the first Enter the clerk types, through
        // the window, opens the type shown selected.
        Tfrmhaberesdescuentos abierta;
        abierta.show();
        QApplication::setActiveWindow(&abierta);
        QVERIFY(QTest::qWaitForWindowActive(&abierta));
        encabezado.clear();
        QTest::keyClick(abierta.windowHandle(), Qt::Key_Return);
        // A fixed type's title adds "(Fijo para el periodo)".
        QCOMPARE(encabezado, QStringLiteral("INGRESO IMPONIBLES\nBONO (Fijo para el periodo)"));
    }

    // Another window moves AGUINALDO to the descuentos and deletes COLACION:
    // the tabs show the types as they are now, and the stale row opens nothing.
    v.TabTipos->setCurrentIndex(1);
    // AGUINALDO moves to the descuentos and COLACION is deleted behind the open screen.
    db::Consulta(e.mes, "update tiposmov set MOV_TIPO = 'DESCUENTO' where MOV_CODIGO = '06'").ejecuta();
    db::Consulta(e.mes, "delete from tiposmov where MOV_CODIGO = '10'").ejecuta();
    encabezado.clear();
    v.abreIngreso(0);
    // Opening the stale row finds the type gone and shows nothing; the no-imponibles tab is left
    // empty.
    QVERIFY(encabezado.isEmpty());
    QCOMPARE(v.GrdTipos->rowCount(), 0);
    v.TabTipos->setCurrentIndex(2);
    QCOMPARE(v.GrdTipos->rowCount(), 2);
    v.TabTipos->setCurrentIndex(0);
    // Tab 0 now has only BONO; tab 2 has SINDICATO and AGUINALDO.
    QCOMPARE(v.GrdTipos->rowCount(), 1);

    // A month without employees: the entry screen is not shown.
    db::Consulta(e.mes, "delete from personal").ejecuta();
    encabezado.clear();
    v.abreIngreso(0);
    // With no staff the entry screen never opens and the clerk is told.
    QVERIFY(encabezado.isEmpty());
    QCOMPARE(e.entorno.mensajes().ultimo(), QStringLiteral("No hay personal para asignar movimientos"));
}

void TestMovimientosVentanas::ingresoUnoYVarios()
{
    EmpresaPrueba e;
    e.tipo("07", "COMISION", "IMPONIBLE", true, false, "S");
    // A percentage type on the Imponibles tab asks for a percentage and shows the detail's column
    // 2.
    Tfrmingimpnoimpdesc v(tipoMov("07", "COMISION", "IMPONIBLE", true), "Imponibles", true);
    QCOMPARE(v.tituloCampo(0)->text(), QStringLiteral("Ingrese %"));
    QVERIFY(!v.grillaDetalle()->isColumnHidden(2));
    QVERIFY(!v.ChkFijo->isChecked());
    // Fecha tope is available for a type that is not fixed.
    QVERIFY(v.ChkFechaTope->isEnabled());

    // One employee: 5 % of 250,050, then the cursor on the next employee.
    v.fijaFilaActual(filaDeRut(v, "01111111-1"));
    v.campo(0)->setText("5");
    QTest::keyClick(v.campo(0), Qt::Key_Return);
    // 5 % of 250,050 is 12,502.5; 12,502 is what is stored and what the month's total shows.
    QCOMPARE(montosDe(e.mes, "01111111-1"), (QList<double>{12502}));
    QCOMPARE(v.rutActual(), QStringLiteral("02222222-2"));
    QCOMPARE(v.totalesMesMostrados().value(0), 12502.0);

    // One employee with 0: nothing, and still on to the next.
    v.campo(0)->setText("0");
    QTest::keyClick(v.campo(0), Qt::Key_Return);
    QVERIFY(montosDe(e.mes, "02222222-2").isEmpty());
    QCOMPARE(v.rutActual(), QStringLiteral("03333333-3"));

    // Several: 0 stored for each.
    v.seleccionaFilas({0, 1});
    v.campo(0)->setText("0");
    v.registraValor(0);
    QCOMPARE(montosDe(e.mes, "01111111-1"), (QList<double>{12502, 0}));
    QCOMPARE(montosDe(e.mes, "02222222-2"), (QList<double>{0}));

    // Another tab's look keeps the amount prompt but still takes a percentage.
    Tfrmingimpnoimpdesc otra(tipoMov("07", "COMISION", "IMPONIBLE", true), "Descuentos", false);
    QCOMPARE(otra.tituloCampo(0)->text(), QStringLiteral("Ingrese Monto"));
    // A type that is not a percentage hides column 2.
    Tfrmingimpnoimpdesc bono(tipoMov("05", "BONO", "IMPONIBLE"), "Imponibles", true);
    QVERIFY(bono.grillaDetalle()->isColumnHidden(2));
}

// After each entry the box shows "0" again; entering it by a click selects
// that text, so the next amount typed replaces it.
void TestMovimientosVentanas::cajaDeValorSeSeleccionaAlEntrar()
{
    EmpresaPrueba e;
    e.tipo("05", "BONO", "IMPONIBLE");
    Tfrmingimpnoimpdesc v(tipoMov("05", "BONO", "IMPONIBLE"), "Imponibles", true);
    v.show();
    v.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    v.fijaFilaActual(filaDeRut(v, "01111111-1"));
    v.campo(0)->setFocus();
    QTest::keyClicks(v.campo(0), "5000");
    QTest::keyClick(v.campo(0), Qt::Key_Return);
    QCOMPARE(montosDe(e.mes, "01111111-1"), (QList<double>{5000}));
    // After the Enter the box is back to "0".
    QCOMPARE(v.campo(0)->text(), QStringLiteral("0"));

    v.grillaDetalle()->setFocus();
    // Clicked near the left edge and at mid-height, with the focus first on the detail grid so the
    // click is an entry into the box.
    QTest::mouseClick(v.campo(0), Qt::LeftButton, {}, QPoint(2, v.campo(0)->height() / 2));
    // The selection may be made after the click's event, so it is polled.
    QTRY_COMPARE(v.campo(0)->selectedText(), QStringLiteral("0"));
    QTest::keyClicks(v.campo(0), "700");
    QCOMPARE(v.campo(0)->text(), QStringLiteral("700"));
    QTest::keyClick(v.campo(0), Qt::Key_Return);
    // The first Enter moved the cursor to BRAVO, who gets the 700.
    QCOMPARE(montosDe(e.mes, "02222222-2"), (QList<double>{700}));
}

void TestMovimientosVentanas::ingresoConFechaTope()
{
    EmpresaPrueba e;
    e.tipo("05", "BONO", "IMPONIBLE");
    Tfrmingimpnoimpdesc v(tipoMov("05", "BONO", "IMPONIBLE"), "Imponibles", true);
    int preguntas = 0;
    e.alAbrir = [&](QDialog &d) {
        auto &f = static_cast<TFrmFechaHaber &>(d);
        ++preguntas;
        f.CmbMes->setCurrentIndex(2);   // March: before April
        f.BtnAceptar->click();
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(e.entorno.mensajes().ultimo(), MsjMesMenor);
        f.CmbMes->setCurrentIndex(5);   // June
        f.BtnAceptar->click();
    };
    v.ChkFechaTope->setChecked(true);
    // Rows 0 and 2 are ARAYA and CORTES, who get the amount; BRAVO, row 1, gets none.
    v.seleccionaFilas({0, 2});
    v.campo(0)->setText("7000");
    v.registraValor(0);
    // One date question covers both chosen rows.
    QCOMPARE(preguntas, 1);
    // The box clears itself after one use.
    QVERIFY(!v.ChkFechaTope->isChecked());
    // April through June each get one 7,000 movement per chosen employee, dated the 28th.
    for (int m = 4; m <= 6; ++m) {
        const QString carpeta = carpetaMesDe("001", 2004, m);
        QCOMPARE(montosDe(carpeta, "01111111-1"), (QList<double>{7000}));
        QCOMPARE(montosDe(carpeta, "03333333-3"), (QList<double>{7000}));
        QVERIFY(montosDe(carpeta, "02222222-2").isEmpty());
        db::Consulta q(carpeta, "select MOV_FECHA from movimien");
        q.abre();
        QCOMPARE(q.fecha("MOV_FECHA"), QDate(2004, m, 28));
    }
    // July, after the chosen June, gets nothing.
    QVERIFY(montosDe(carpetaMesDe("001", 2004, 7), "01111111-1").isEmpty());

    // The dialog cancelled: the working month only, with the date field's date.
    e.alAbrir = [](QDialog &d) { static_cast<TFrmFechaHaber &>(d).BtnCancelar->click(); };
    v.ChkFechaTope->setChecked(true);
    v.editFecha()->setDate(QDate(2004, 4, 9));
    v.fijaFilaActual(filaDeRut(v, "02222222-2"));
    v.seleccionaFilas({filaDeRut(v, "02222222-2")});
    v.campo(0)->setText("100");
    v.registraValor(0);
    // Cancelled, the 100 goes only to the working month.
    QCOMPARE(montosDe(e.mes, "02222222-2"), (QList<double>{100}));
    QVERIFY(montosDe(carpetaMesDe("001", 2004, 5), "02222222-2").isEmpty());
}

namespace {

// Records each box, and whether company 001 was held while it waited.
struct MensajesConCerrojo : RegistroMensajes {
    // One entry per message shown, true when company 001's lock file existed at that moment.
    QList<bool> conCerrojo;
    // Checks for the lock file first, then records and answers the box as the base register does.
    int muestra(const SolicitudMensaje &s) override
    {
        conCerrojo << QFile::exists(CerrojoEmpresa::ruta(QStringLiteral("001")));
        return RegistroMensajes::muestra(s);
    }
};

} // namespace

// An entry «con fecha tope» to June for a worker hired in May, with May
// closed (April reopened for changes): the clerk is told that he is paid
// from May and that closed May was left as it is, and neither box waits
// while the company is held (closings, backups and saves of other
// workstations would wait on it).
void TestMovimientosVentanas::avisosConLaEmpresaLibre()
{
    EmpresaPrueba e;
    e.tipo("05", "BONO", "IMPONIBLE");
    // CORTES is hired in May, after the working month.
    db::Consulta(e.mes, "update personal set PER_FECING = '2004-05-01' where PER_NUMRUT = '03333333-3'").ejecuta();
    // May and June folders are created with the type and CORTES, hired in May, in each.
    for (int m : {5, 6}) {
        const QString c = carpetaMesDe("001", 2004, m);
        QDir().mkpath(c);
        CreaTablasMensuales(c);
        e.tipo("05", "BONO", "IMPONIBLE", false, false, "N", c);
        e.trabajador("03333333-3", "CORTES", 300000, "ANA", c);
        db::Consulta(c, "update personal set PER_FECING = '2004-05-01'").ejecuta();
    }
    // May is closed, so it is left as its closing paid it.
    QVERIFY(CierraMes(2004, 5));
    auto registro = std::make_shared<MensajesConCerrojo>();
    instalaServicioMensajes(registro);
    Tfrmingimpnoimpdesc v(tipoMov("05", "BONO", "IMPONIBLE"), "Imponibles", true);
    e.alAbrir = [](QDialog &d) {
        auto &f = static_cast<TFrmFechaHaber &>(d);
        f.CmbMes->setCurrentIndex(5);   // June
        f.BtnAceptar->click();
    };
    v.ChkFechaTope->setChecked(true);
    v.fijaFilaActual(filaDeRut(v, "03333333-3"));
    v.seleccionaFilas({filaDeRut(v, "03333333-3")});
    v.campo(0)->setText("7000");
    v.registraValor(0);
    // No box was shown while the company's lock file existed.
    QCOMPARE(registro->conCerrojo.count(true), 0);
    QStringList textos;
    for (const SolicitudMensaje &m : std::as_const(registro->mostrados))
        textos << m.texto;
    QCOMPARE(textos, (QStringList{
        "05 BONO no se grabó en mayo de 2004, mes cerrado: queda como lo pagó su cierre.",
        "CORTES SOTO ANA (03333333-3): ingresa el 01/05/2004, después del mes de abril de 2004; el mes no le paga: "
        "05 BONO se grabó desde su primer mes, mayo de 2004, hasta junio de 2004."}));
    // Exactly two boxes: the closed May one and the one about the hiring date.
    QCOMPARE(registro->conCerrojo.size(), 2);
    // Closed May keeps no movement; June gets the 7,000.
    QVERIFY(montosDe(carpetaMesDe("001", 2004, 5), "03333333-3").isEmpty());
    QCOMPARE(montosDe(carpetaMesDe("001", 2004, 6), "03333333-3"), (QList<double>{7000}));
    // A plain register is put back so the lock-checking one does not outlive this test.
    instalaServicioMensajes(std::make_shared<RegistroMensajes>());
}

void TestMovimientosVentanas::eliminaFijo()
{
    EmpresaPrueba e;
    // A fixed type: its movement is repeated in later months.
    e.tipo("05", "BONO", "IMPONIBLE", false, true);
    const QString mayo = carpetaMesDe("001", 2004, 5);
    QDir().mkpath(mayo);
    CreaTablasMensuales(mayo);
    e.movimiento("01111111-1", "05", 5000, QDate(2004, 4, 28));
    e.movimiento("01111111-1", "05", 5000, QDate(2004, 5, 28), mayo);
    Tfrmingimpnoimpdesc v(tipoMov("05", "BONO", "IMPONIBLE", false, true), "Imponibles", true);
    QVERIFY(v.ChkFijo->isChecked());
    // Fecha tope is not offered for a fixed type.
    QVERIFY(!v.ChkFechaTope->isEnabled());
    QCOMPARE(v.nombreMostrado(), QStringLiteral("BONO (Fijo para el periodo)"));
    v.fijaFilaActual(filaDeRut(v, "01111111-1"));
    QCOMPARE(v.filasDetalle(), 1);
    v.grillaDetalle()->setCurrentIndex(v.grillaDetalle()->model()->index(0, 0));
    // With Fijo ticked, deleting the April row also removes May's.
    v.eliminar();
    QVERIFY(montosDe(e.mes, "01111111-1").isEmpty());
    QVERIFY(montosDe(mayo, "01111111-1").isEmpty());

    // With the box cleared only the selected row goes.
    v.ChkFijo->click();
    QCOMPARE(v.nombreMostrado(), QStringLiteral("BONO"));
    e.movimiento("01111111-1", "05", 5000, QDate(2004, 4, 28));
    e.movimiento("01111111-1", "05", 5000, QDate(2004, 5, 28), mayo);
    // Reloads the detail so the movements just added are shown.
    v.refresca();
    v.fijaFilaActual(filaDeRut(v, "01111111-1"));
    v.grillaDetalle()->setCurrentIndex(v.grillaDetalle()->model()->index(0, 0));
    v.eliminar();
    QVERIFY(montosDe(e.mes, "01111111-1").isEmpty());
    QCOMPARE(montosDe(mayo, "01111111-1"), (QList<double>{5000}));

    // The reports of the screen.
    e.movimiento("01111111-1", "05", 1500, QDate(2004, 4, 2));
    v.refresca();
    v.fijaFilaActual(filaDeRut(v, "01111111-1"));
    v.BtnImprimirDetalle->click();
    v.BtnImprimir->click();
    QCOMPARE(e.reportes.size(), 2);
    // The detail report goes to the preview; the second report lists the 1,500 movement.
    QCOMPARE(e.reportes.at(0).second, DestinoReporte::Vista);
    QVERIFY(e.reportes.at(0).first.textos(1).contains("INGRESO IMPONIBLES"));
    QVERIFY(e.reportes.at(1).first.textos(1).contains("1,500"));
}

// Another window deleted the type while this entry screen was open on it:
// the Enter is refused in words, nothing is shown saved, the amount stays.
void TestMovimientosVentanas::ingresoDeTipoEliminadoMientrasTanto()
{
    EmpresaPrueba e;
    e.tipo("03", "BONO DE ASISTENCIA", "IMPONIBLE");
    Tfrmingimpnoimpdesc v(tipoMov("03", "BONO DE ASISTENCIA", "IMPONIBLE"), "Imponibles", true);
    v.fijaFilaActual(filaDeRut(v, "02222222-2"));
    // The type is deleted after the screen opened on it.
    EliminaTipoMovimiento(e.mes, "03", 0);
    v.campo(0)->setText("50000");
    QTest::keyClick(v.campo(0), Qt::Key_Return);
    QCOMPARE(e.entorno.mensajes().ultimo(),
             QStringLiteral("Otra ventana del programa, en este equipo o en otro, eliminó el tipo de movimiento 03 BONO DE "
                            "ASISTENCIA de abril de 2004: no se grabó el movimiento, que no se pagaría. Cierre esta ventana."));
    QVERIFY(montosDe(e.mes, "02222222-2").isEmpty());
    // Nothing shows as saved: the month total stays 0 and the cursor stays on BRAVO.
    QCOMPARE(v.totalesMesMostrados().value(0), 0.0);
    QCOMPARE(v.rutActual(), QStringLiteral("02222222-2"));
    // The field may regroup the digits, so separators are removed before comparing.
    QCOMPARE(v.campo(0)->text().remove('.').remove(','), QStringLiteral("50000"));
}

void TestMovimientosVentanas::ingresoEnMesCerrado()
{
    EmpresaPrueba e;
    CierraMes(2004, 4);
    e.movimiento("01111111-1", "05", 5000, QDate(2004, 4, 28));
    Tfrmingimpnoimpdesc v(tipoMov("05", "BONO", "IMPONIBLE"), "Imponibles", true);
    // Activated on a closed month, the value box is disabled.
    v.activa();
    QVERIFY(!v.campo(0)->isEnabled());
    v.fijaFilaActual(filaDeRut(v, "01111111-1"));
    v.grillaDetalle()->setCurrentIndex(v.grillaDetalle()->model()->index(0, 0));
    // Neither the deletion nor the entry changes anything: the 5,000 stays.
    v.eliminar();
    v.campo(0)->setText("100");
    v.registraValor(0);
    QCOMPARE(montosDe(e.mes, "01111111-1"), (QList<double>{5000}));
}

void TestMovimientosVentanas::ingresoEnMesCerradoMientrasTanto_data()
{
    QTest::addColumn<bool>("alVolver");
    // The screen finds out on the Enter that is refused, or on becoming the
    // active window again before any Enter.
    QTest::newRow("al grabar") << false;
    QTest::newRow("al volver a la ventana") << true;
}

// The screen opened on April while it was open; another workstation closed
// it meanwhile. The clerk is told once, in words; the typed amount and the
// chosen employee stay on the screen; the focus is on the grid, never on a
// button that would clear the amount; nothing is saved by any further key;
// the main window's month button is redrawn.
void TestMovimientosVentanas::ingresoEnMesCerradoMientrasTanto()
{
    QFETCH(bool, alVolver);
    EmpresaPrueba e;
    // Registers itself as the main window for this test and unregisters on destruction; it only
    // records each month redraw.
    struct Principal : VentanaPrincipal {
        QStringList meses;
        Principal() { fijaVentanaPrincipal(this); }
        ~Principal() override { fijaVentanaPrincipal(nullptr); }
        void CargaEmpresaActiva() override {}
        void MuestraMes(const QString &nombre, const QString &ano) override { meses << nombre + ' ' + ano; }
        void MuestraEstado(const QString &) override {}
    } principal;
    e.tipo("05", "BONO", "IMPONIBLE");
    Tfrmingimpnoimpdesc v(tipoMov("05", "BONO", "IMPONIBLE"), "Imponibles", true);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // The screen opens with the focus in the value box.
    QCOMPARE(v.focusWidget(), v.campo(0));
    v.fijaFilaActual(filaDeRut(v, "01111111-1"));
    v.campo(0)->setText("7000");
    // The amount as the field shows it once left ("7.000"), digits unchanged.
    const auto tecleado = [&v] { return v.campo(0)->text().remove('.').remove(','); };
    // April is closed after the screen opened on it.
    CierraMes(2004, 4);
    const QString rechazo = QStringLiteral("El mes de abril de 2004 de la empresa 001 fue cerrado en otra ventana del programa, en este equipo o en otro: no se "
                                           "grabó ningún cambio.");
    if (alVolver)
        v.activa();
    else
        QTest::keyClick(v.campo(0), Qt::Key_Return);
    QCOMPARE(e.entorno.mensajes().mostrados.size(), 1);
    QCOMPARE(e.entorno.mensajes().ultimo(), rechazo);
    // The main window's month is redrawn once, as "Abril 2004".
    QCOMPARE(principal.meses, QStringList{QStringLiteral("Abril 2004")});
    QCOMPARE(tecleado(), QStringLiteral("7000"));
    QVERIFY(!v.campo(0)->isEnabled());
    QCOMPARE(v.rutActual(), QStringLiteral("01111111-1"));
    // The focus goes to the grid, away from the box and its buttons.
    QCOMPARE(v.focusWidget(), v.grilla());

    // Enter where the focus is, the grid's keys, the buttons beside the
    // field and another activation: no box, no row, the amount stays.
    QTest::keyClick(v.focusWidget(), Qt::Key_Return);
    QTest::keyClick(v.grilla(), Qt::Key_5);
    hijo<QPushButton>(&v, "btnmarcar")->click();
    hijo<QPushButton>(&v, "btnlimpiar")->click();
    v.activa();
    // Still a single message after every further key, button and activation, and nothing stored
    // for either employee.
    QCOMPARE(e.entorno.mensajes().mostrados.size(), 1);
    QCOMPARE(tecleado(), QStringLiteral("7000"));
    QCOMPARE(v.focusWidget(), v.grilla());
    QCOMPARE(montosDe(e.mes, "01111111-1"), QList<double>());
    QCOMPARE(montosDe(e.mes, "02222222-2"), QList<double>());
}

void TestMovimientosVentanas::pantallasRegistradas()
{
    EntornoPrueba e;
    // Registers this module's screens in the global registry; each of the three names must then be
    // found there.
    RegistraPantallasMovimientos();
    for (const char *nombre : {"Tfrmhaberesdescuentos", "TFormaPrestamos", "TFrmSelHabDesc"})
        QVERIFY2(registroPantallas().registrada(QString::fromLatin1(nombre)), nombre);

    // A private registry holding only a stub that records what it is asked to open.
    RegistroPantallas registro;
    QStringList abiertas;
    registro.registra("TFrmSelHabDesc", [&](QWidget *, const PeticionPantalla &p) {
        abiertas << p.nombre;
        return 1;
    });
    Despachador d(nullptr, &registro);
    // The menu option dispatches to TFrmSelHabDesc through that registry.
    QVERIFY(d.ejecuta("HaberesDescuentosGenerales1"));
    QCOMPARE(abiertas, QStringList{"TFrmSelHabDesc"});
    // The option is not answered as under construction.
    QVERIFY(!e.mensajes().contiene("Opción en construcción"));
}

PRUEBA_PANTALLAS_MAIN(TestMovimientosVentanas)
#include "test_movimientos_ventanas.moc"
