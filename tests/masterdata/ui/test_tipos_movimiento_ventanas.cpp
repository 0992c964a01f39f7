/*
 * Qt Test cases that drive the list window of movement types (TFormaMntHabDesc) and its editor
 * dialog (TFormaEdTipMov) through their widgets, then check the stored types, the movien rows and
 * the messages captured by entorno.mensajes(). Each slot builds its own EntornoPrueba, creates and
 * activates company 001 for July 2026, and seeds types with GuardaTipoMovimiento and movements
 * with db::Consulta before it builds any window. The windows read their data when they are built:
 * a list built before a type is saved prints nothing. Ejecutor and salidaReporte() swap global
 * hooks so that modal dialogs and report output are recorded rather than shown, and each hook is
 * cleared when its test is done.
 */
#include "core/configuracion.h"
#include "masterdata/cuentas.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/ui/tipos_movimiento_ventanas.h"
#include "../maestros_prueba.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// While alive, replaces the global modal runner so that each dialog run modally is recorded by
// class name and given the result of conduce, or 0 when conduce is empty, instead of blocking the
// test. The lambda captures this, so the object must stay where it was built. The destructor
// clears the hook so later tests get the default runner.
struct Ejecutor {
    Ejecutor() { ejecutorModal() = [this](QDialog &d) { abiertas.append(d.metaObject()->className()); return conduce ? conduce(d) : 0; }; }
    ~Ejecutor() { ejecutorModal() = nullptr; }
    // Class names of the dialogs opened modally, in order; empty means none was opened.
    QStringList abiertas;
    // Optional driver for the opened dialog; its return value becomes the dialog's result.
    std::function<int(QDialog &)> conduce;
};

// Builds a type with only code, name and kind set, so every flag keeps the value TipoMovimiento
// gives it by default; the kind defaults to TipoImponible.
TipoMovimiento tipo(const QString &codigo, const QString &nombre, const QString &clase = TipoImponible)
{
    TipoMovimiento t;
    t.codigo = codigo;
    t.nombre = nombre;
    t.tipo = clase;
    return t;
}

// Counts the movien rows of the month folder whose mov_codigo matches, binding the code as a
// parameter; a month without such rows gives 0.
int movimientos(const QString &carpeta, const QString &codigo)
{
    db::Consulta q(carpeta, "select count(*) as n from movimien where mov_codigo = :c");
    q.param(":c", codigo);
    q.abre();
    return int(q.entero("n"));
}

// Months after July 2026 of company 001, each with its copy of BONO (01)
// and one movement of it, as an entry with "Fecha Tope" leaves them; the
// months of `cerrados` closed (July reopened for changes).
void mesesSiguientesConBono(const QList<int> &meses, const QList<int> &cerrados = {})
{
    // Each month gets its own folder and monthly tables before BONO and its single movement of
    // 1000 are written, because the insert needs the table to exist.
    for (int m : meses) {
        const QString carpeta = carpetaMesDe("001", 2026, m);
        QDir().mkpath(carpeta);
        CreaTablasMensuales(carpeta);
        GuardaTipoMovimiento(carpeta, tipo("01", "BONO"));
        db::Consulta(carpeta, "insert into movimien (PER_NUMRUT, MOV_CODIGO, MOV_MONTO) values ('1-9', '01', 1000)").ejecuta();
    }
    // Closing runs only after every month is filled, so a closed month still holds its copy and
    // movement; with cerrados {8, 9}, August and September each keep 1.
    for (int m : cerrados)
        CierraMes(2026, m);
}

} // namespace

// Each slot starts from a fresh EntornoPrueba, so no data carries from one test to the next.
class TestTiposMovimientoVentanas : public QObject {
    Q_OBJECT
private slots:
    void listaMuestraMarcasDeLaFila();
    void eliminaConSusMovimientos_data();
    void eliminaConSusMovimientos();
    void cambioEntreHaberYDescuentoPregunta_data();
    void cambioEntreHaberYDescuentoPregunta();
    void mesCerradoNoEdita();
    void sinCodigosNoAbreElEditor();
    void editorReglasDeClic();
    void editorGuardaNuevo();
    void editorRechazaSinClase();
    void editorModificaEnTodasLasEmpresas();
    void dosEquiposNoSeEscribenEncima();
    void imprimeDirectoSoloConTipos();
};

// Type 02 is saved before 01, yet row 0 shows 01, so the list is ordered by code. The check boxes
// follow the current row: COMISION has no flags, and moving to BONO FIJO checks fijo and
// porcentaje while proporcional stays at the default from tipo().
void TestTiposMovimientoVentanas::listaMuestraMarcasDeLaFila()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    TipoMovimiento fijo = tipo("02", "BONO FIJO");
    fijo.fijo = "S";
    fijo.porcentaje = "S";
    GuardaTipoMovimiento(mes, fijo);
    GuardaTipoMovimiento(mes, tipo("01", "COMISION"));
    TFormaMntHabDesc lista;
    QCOMPARE(lista.windowTitle(), QStringLiteral("Haberes y Descuentos"));
    QCOMPARE(lista.modelo().rowCount(), 2);
    QCOMPARE(lista.modelo().index(0, 0).data().toString(), QStringLiteral("01"));
    QVERIFY(!lista.ChkFijo->isChecked());
    lista.grilla()->setCurrentIndex(lista.modelo().index(1, 0));
    QVERIFY(lista.ChkFijo->isChecked());
    QVERIFY(lista.ChkPorcentaje->isChecked());
    QVERIFY(!lista.ChkProporcional->isChecked());
}

void TestTiposMovimientoVentanas::eliminaConSusMovimientos_data()
{
    // The row index the test selects before pressing Delete; rows follow code order, so 0 is BONO,
    // 1 COMISION, 2 AGUINALDO.
    QTest::addColumn<int>("fila");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QList<int>>("siguientes");   // later months with BONO's copies (mesesSiguientesConBono)
    QTest::addColumn<QList<int>>("cerrados");
    QTest::addColumn<QString>("texto");
    const QString pregunta = "\n¿ Elimina este Movimiento ?";
    const QList<int> hastaDiciembre{8, 9, 10, 11, 12};
    // BONO gets three July inserts in the test body, so the count and plural wording read 3.
    QTest::newRow("tres movimientos") << 0 << "01" << QList<int>{} << QList<int>{}
        << "El Movimiento BONO tiene 3 movimientos en julio de 2026:\n\r"
           "al eliminarlo se eliminan también esos 3 movimientos." + pregunta;
    QTest::newRow("un movimiento") << 1 << "02" << QList<int>{} << QList<int>{}
        << "El Movimiento COMISION tiene 1 movimiento en julio de 2026:\n\r"
           "al eliminarlo se elimina también ese movimiento." + pregunta;
    // AGUINALDO has no movements, so the count sentence gives way to the general warning.
    QTest::newRow("ninguno") << 2 << "03" << QList<int>{} << QList<int>{}
        << "Antes de eliminar un Movimiento asegúrese que no ha sido asignado\n\r"
           "a ningun trabajador, de lo contrario se produciran fallas en el Sistema." + pregunta;
    // Entered in July up to December: each later month holds a copy, which
    // would lose its type at July's closing.
    QTest::newRow("con sus copias hasta diciembre") << 0 << "01" << hastaDiciembre << QList<int>{}
        << "El Movimiento BONO tiene 8 movimientos de julio a diciembre de 2026:\n\r"
           "al eliminarlo se eliminan también esos 8 movimientos." + pregunta;
    // Closing August and September keeps their 2 copies: 3 in July plus 3 in October to December
    // gives 6 deleted, and the kept 2 are named apart.
    QTest::newRow("agosto y septiembre cerrados") << 0 << "01" << hastaDiciembre << QList<int>{8, 9}
        << "El Movimiento BONO tiene 6 movimientos en julio y octubre a diciembre de 2026:\n\r"
           "al eliminarlo se eliminan también esos 6 movimientos.\n"
           "Quedan como están los 2 movimientos de agosto y septiembre de 2026, meses cerrados." + pregunta;
    // Deleting COMISION must ignore BONO's copies in later months: only its own single July
    // movement is counted.
    QTest::newRow("otro tipo, copias de BONO hasta diciembre") << 1 << "02" << hastaDiciembre << QList<int>{}
        << "El Movimiento COMISION tiene 1 movimiento en julio de 2026:\n\r"
           "al eliminarlo se elimina también ese movimiento." + pregunta;
}

// The deletion takes the month's movements of the type with it: the
// question says how many before anything goes; Cancel keeps them all.
void TestTiposMovimientoVentanas::eliminaConSusMovimientos()
{
    QFETCH(int, fila);
    QFETCH(QString, codigo);
    QFETCH(QList<int>, siguientes);
    QFETCH(QList<int>, cerrados);
    QFETCH(QString, texto);
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    GuardaTipoMovimiento(mes, tipo("01", "BONO"));
    GuardaTipoMovimiento(mes, tipo("02", "COMISION"));
    GuardaTipoMovimiento(mes, tipo("03", "AGUINALDO"));
    db::Consulta q(mes, "insert into movimien (PER_NUMRUT, MOV_CODIGO, MOV_MONTO) values "
                        "('1-9', '01', 1000), ('2-7', '01', 2000), ('3-5', '01', 3000), ('2-7', '02', 50)");
    q.ejecuta();
    // The later months are seeded after July's rows so that the dialog's count takes in July and
    // every later copy.
    mesesSiguientesConBono(siguientes, cerrados);
    // BONO's copies in the later months: kept by a closed month, gone with BONO from an open one.
    const auto siguenEnLosMeses = [&](bool eliminado) {
        for (int m : siguientes) {
            const QString carpeta = carpetaMesDe("001", 2026, m);
            // A copy survives unless BONO was deleted, and a closed month keeps it even then.
            const bool queda = !eliminado || cerrados.contains(m);
            QCOMPARE(movimientos(carpeta, "01"), queda ? 1 : 0);
            QCOMPARE(bool(LeeTipoMovimiento(carpeta, "01")), queda);
        }
    };
    TFormaMntHabDesc lista;
    lista.grilla()->setCurrentIndex(lista.modelo().index(fila, 0));
    // Cancel is queued before Delete because the question is asked inside the key handler; nothing
    // may change: 3 rows, 4 July movements (3 BONO + 1 COMISION) and every later copy.
    entorno.mensajes().responde(IdCancel);
    QTest::keyClick(lista.grilla(), Qt::Key_Delete);
    QCOMPARE(entorno.mensajes().mostrados.size(), 1);
    QCOMPARE(entorno.mensajes().ultimo(), texto);
    QCOMPARE(lista.modelo().rowCount(), 3);
    QCOMPARE(movimientos(mes, "01") + movimientos(mes, "02"), 4);
    siguenEnLosMeses(false);

    // The row is selected again and Delete pressed without a queued answer; the deletion goes
    // ahead, so the Cancel served only the first question.
    lista.grilla()->setCurrentIndex(lista.modelo().index(fila, 0));
    QTest::keyClick(lista.grilla(), Qt::Key_Delete);
    QCOMPARE(entorno.mensajes().mostrados.size(), 2);
    QCOMPARE(lista.modelo().rowCount(), 2);
    QVERIFY(!LeeTipoMovimiento(mes, codigo));
    QCOMPARE(movimientos(mes, codigo), 0);
    // Movements left in July: deleting 01 leaves COMISION's 1, deleting 02 leaves BONO's 3, and
    // deleting 03 leaves all 4.
    QCOMPARE(movimientos(mes, "01") + movimientos(mes, "02"), codigo == "01" ? 1 : codigo == "02" ? 3 : 4);
    // Copies in later months go only when BONO itself is deleted, never when another type is.
    siguenEnLosMeses(codigo == "01");
}

void TestTiposMovimientoVentanas::cambioEntreHaberYDescuentoPregunta_data()
{
    QTest::addColumn<QString>("nuevaClase");    // the kind box checked
    QTest::addColumn<bool>("todas");            // "Todas las Empresas"
    QTest::addColumn<bool>("siguientes");       // August to December hold BONO's copies (mesesSiguientesConBono)
    QTest::addColumn<int>("respuesta");         // to the question, when asked
    QTest::addColumn<QString>("pregunta");      // empty: none asked
    // The kind read back from company 001 after Accept, whether or not the change was saved.
    QTest::addColumn<QString>("queda");         // the kind stored afterwards in 001
    const QString aDescuento = "El Movimiento BONO tiene 2 movimientos en julio de 2026:\n\r"
                               "al grabar el cambio, esos 2 movimientos pasan de haber a descuento.\n¿ Graba el cambio ?";
    // Company 001 has 2 July movements of BONO, so the question names 2.
    QTest::newRow("a descuento, Sí") << "descuento" << false << false << IdYes << aDescuento << TipoDescuento;
    QTest::newRow("a descuento, No") << "descuento" << false << false << IdNo << aDescuento << TipoImponible;
    // With all companies, 002's BONO under code 05 adds its 1 movement: 2 + 1 = 3, listed per
    // company.
    QTest::newRow("a descuento en todas las empresas, No") << "descuento" << true << false << IdNo
        << "El Movimiento BONO tiene 3 movimientos en julio de 2026 (empresa 001: 2, empresa 002: 1):\n\r"
           "al grabar el cambio, esos 3 movimientos pasan de haber a descuento.\n¿ Graba el cambio ?"
        << TipoImponible;
    QTest::newRow("a descuento en todas las empresas, Sí") << "descuento" << true << false << IdYes
        << "El Movimiento BONO tiene 3 movimientos en julio de 2026 (empresa 001: 2, empresa 002: 1):\n\r"
           "al grabar el cambio, esos 3 movimientos pasan de haber a descuento.\n¿ Graba el cambio ?"
        << TipoDescuento;
    // Moving from imponible to no imponible stays a haber, so no question is asked and it saves
    // directly.
    QTest::newRow("sigue siendo haber") << "no imponible" << false << false << IdNo << "" << TipoNoImponible;
    // Entered in July up to December: each later copy would pay on the
    // other side once July's closing gives the next month July's types.
    QTest::newRow("a descuento con sus copias hasta diciembre, Sí") << "descuento" << false << true << IdYes
        << "El Movimiento BONO tiene 7 movimientos de julio a diciembre de 2026:\n\r"
           "al grabar el cambio, esos 7 movimientos pasan de haber a descuento.\n¿ Graba el cambio ?"
        << TipoDescuento;
    // 001 gives 7 and 002, which has no later months, gives 1: 8 in all.
    QTest::newRow("a descuento con sus copias en todas las empresas, Sí") << "descuento" << true << true << IdYes
        << "El Movimiento BONO tiene 8 movimientos de julio a diciembre de 2026 (empresa 001: 7, empresa 002: 1):\n\r"
           "al grabar el cambio, esos 8 movimientos pasan de haber a descuento.\n¿ Graba el cambio ?"
        << TipoDescuento;
    QTest::newRow("sigue siendo haber con sus copias") << "no imponible" << false << true << IdNo << "" << TipoNoImponible;
}

// Changing BONO, with movements in the month, from haber to descuento
// moves them to the other side of the slips: the clerk is asked, naming
// how many; No (Esc, the close box) saves nothing and leaves the editor
// open. A change that keeps it a haber is saved without a question.
void TestTiposMovimientoVentanas::cambioEntreHaberYDescuentoPregunta()
{
    QFETCH(QString, nuevaClase);
    QFETCH(bool, todas);
    QFETCH(bool, siguientes);
    QFETCH(int, respuesta);
    QFETCH(QString, pregunta);
    QFETCH(QString, queda);
    EntornoPrueba entorno;
    const QString a = creaEmpresaPrueba("001", 2026, 7);
    const QString b = creaEmpresaPrueba("002", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    GuardaTipoMovimiento(a, tipo("01", "BONO"));
    GuardaTipoMovimiento(b, tipo("05", "BONO"));
    db::Consulta(a, "insert into movimien (PER_NUMRUT, MOV_CODIGO, MOV_MONTO) values ('1-9', '01', 1000), ('2-7', '01', 2000)")
        .ejecuta();
    db::Consulta(b, "insert into movimien (PER_NUMRUT, MOV_CODIGO, MOV_MONTO) values ('1-9', '05', 500)").ejecuta();
    const QList<int> meses = siguientes ? QList<int>{8, 9, 10, 11, 12} : QList<int>{};
    mesesSiguientesConBono(meses);

    // The editor opens in modify mode on BONO 01 as stored in July of 001.
    TFormaEdTipMov editor(true, "01", "BONO");
    editor.casilla(nuevaClase == "descuento" ? CasillaTipoMov::Descuento : CasillaTipoMov::NoImponible)->click();
    editor.ChkTodasEmpresas->setChecked(todas);
    QSignalSpy aceptado(&editor, &QDialog::accepted);
    // The answer is queued before Accept because the question is shown while the click runs.
    entorno.mensajes().responde(respuesta);
    editor.BtnAceptar->click();

    if (pregunta.isEmpty()) {
        QVERIFY2(entorno.mensajes().mostrados.isEmpty(), qPrintable(entorno.mensajes().ultimo()));
    } else {
        QCOMPARE(entorno.mensajes().mostrados.size(), 1);
        const SolicitudMensaje &m = entorno.mensajes().mostrados.first();
        QCOMPARE(m.texto, pregunta);
        QCOMPARE(m.tipo, TipoMensaje::Pregunta);
        // The message's fallback answer must be No, so any way of closing the question other than
        // Yes saves nothing.
        QCOMPARE(RespuestaSegura(m), IdNo);
    }
    QCOMPARE(LeeTipoMovimiento(a, "01")->tipo, queda);
    // The dialog is accepted only when the change was saved; when imponible remains, the answer
    // was No and the editor stays open.
    QCOMPARE(aceptado.count(), queda == TipoImponible ? 0 : 1);
    // Company 002's BONO, code 05, is changed only when Todas las Empresas is checked, and then it
    // ends with the same kind as 001.
    if (todas)
        QCOMPARE(LeeTipoMovimiento(b, "05")->tipo, queda);
    // The movements stay, on whichever side their type now is, in every
    // month: a later month's copy follows a change of side only.
    QCOMPARE(movimientos(a, "01"), 2);
    // 002's movement is counted whether or not the change reached it, so no movement is ever
    // deleted by a change of kind.
    QCOMPARE(movimientos(b, "05"), 1);
    for (int m : meses) {
        const QString carpeta = carpetaMesDe("001", 2026, m);
        QCOMPARE(movimientos(carpeta, "01"), 1);
        // Worked case: in the row that stays a haber, July becomes NO IMPONIBLE while each later
        // copy stays IMPONIBLE; only a saved switch to descuento reaches the copies.
        QCOMPARE(LeeTipoMovimiento(carpeta, "01")->tipo, queda == TipoDescuento ? TipoDescuento : TipoImponible);
    }
}

// With July closed, the list disables Add, Modify and Delete, and Return, Delete and Insert open
// no dialog and show no message, even though a type exists to act on.
void TestTiposMovimientoVentanas::mesCerradoNoEdita()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    // The company configuration is set up before CierraMes is called, and BONO is saved only after
    // the close, so the list has a row to try the keys on.
    InicializaEmpresaCfg("001", 2026, 7);
    CierraMes(2026, 7);
    GuardaTipoMovimiento(mes, tipo("01", "BONO"));
    TFormaMntHabDesc lista;
    QVERIFY(!lista.botonAgregar()->isEnabled());
    QVERIFY(!lista.botonModificar()->isEnabled());
    QVERIFY(!lista.botonEliminar()->isEnabled());
    Ejecutor ejecutor;
    QTest::keyClick(lista.grilla(), Qt::Key_Return);
    QTest::keyClick(lista.grilla(), Qt::Key_Delete);
    QTest::keyRelease(lista.grilla(), Qt::Key_Insert);
    QVERIFY(ejecutor.abiertas.isEmpty());
    QVERIFY(entorno.mensajes().mostrados.isEmpty());
}

// The offered code follows the highest stored one (09 gives 10 in editorGuardaNuevo), so with 99
// stored Add shows MsjSinCodigos and the editor never opens.
void TestTiposMovimientoVentanas::sinCodigosNoAbreElEditor()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    GuardaTipoMovimiento(mes, tipo("99", "ULTIMO"));
    TFormaMntHabDesc lista;
    Ejecutor ejecutor;
    lista.botonAgregar()->click();
    QVERIFY(ejecutor.abiertas.isEmpty());
    QCOMPARE(entorno.mensajes().ultimo(), MsjSinCodigos);
}

// A new editor with no stored types offers 01 and starts with Caja, HrsExtras and SemanaCorrida
// disabled.
void TestTiposMovimientoVentanas::editorReglasDeClic()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    TFormaEdTipMov editor(false, {}, {});
    QCOMPARE(editor.windowTitle(), QStringLiteral("Agregar un Movimiento"));
    QCOMPARE(editor.EdCodigo->text(), QStringLiteral("01"));
    QCheckBox *caja = editor.casilla(CasillaTipoMov::Caja);
    QCheckBox *horas = editor.casilla(CasillaTipoMov::HrsExtras);
    QVERIFY(!caja->isEnabled());
    QVERIFY(!horas->isEnabled());
    QVERIFY(!editor.casilla(CasillaTipoMov::SemanaCorrida)->isEnabled());

    // Caja is enabled only by Descuento; clicking Negativo switches the kind to Imponible, which
    // unchecks Descuento and both clears and disables Caja.
    editor.casilla(CasillaTipoMov::Descuento)->click();
    QVERIFY(caja->isEnabled());
    caja->click();
    QVERIFY(caja->isChecked());
    editor.casilla(CasillaTipoMov::Negativo)->click();   // a qualifier: taxable, no deduction
    QVERIFY(editor.casilla(CasillaTipoMov::Imponible)->isChecked());
    QVERIFY(!editor.casilla(CasillaTipoMov::Descuento)->isChecked());
    QVERIFY(!caja->isChecked());
    QVERIFY(!caja->isEnabled());

    // HrsExtras follows Fijo: enabled when Fijo is checked, cleared and disabled when it is
    // unchecked again.
    editor.casilla(CasillaTipoMov::Fijo)->click();
    QVERIFY(horas->isEnabled());
    horas->click();
    QVERIFY(horas->isChecked());
    editor.casilla(CasillaTipoMov::Fijo)->click();
    QVERIFY(!horas->isChecked());
    QVERIFY(!horas->isEnabled());

    editor.EdNombre->setText("X");
    // Limpiar empties the name and unchecks the kind and qualifier boxes set above.
    editor.BtnLimpiar->click();
    QCOMPARE(editor.EdNombre->text(), QString());
    QVERIFY(!editor.casilla(CasillaTipoMov::Imponible)->isChecked());
    QVERIFY(!editor.casilla(CasillaTipoMov::Negativo)->isChecked());

    // A month that pays weekly rest lets the box be set.
    SemanaCfg(CarpetaMes()).fijaSCorridaAcoge(true);
    // A second editor is needed because the semana corrida setting is read when the editor is
    // built; the first one was built before it was set.
    TFormaEdTipMov otro(false, {}, {});
    QVERIFY(otro.casilla(CasillaTipoMov::SemanaCorrida)->isEnabled());
}

void TestTiposMovimientoVentanas::editorGuardaNuevo()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    // The account is saved in the company folder before the editor is built, so the account combo
    // lists 4-10.
    GuardaCuenta(CarpetaEmpresa(), {"4-10", "BONOS", "N", "D"});
    GuardaTipoMovimiento(mes, tipo("09", "OTRO"));
    TFormaEdTipMov editor(false, {}, {});
    QCOMPARE(editor.EdCodigo->text(), QStringLiteral("10"));
    editor.EdNombre->setText("AGUINALDO");
    // No kind box is clicked directly, yet the stored kind comes out TipoImponible; with
    // NoTributable alone the editor refuses (see editorRechazaSinClase).
    editor.casilla(CasillaTipoMov::SinGratificacion)->click();
    editor.casilla(CasillaTipoMov::NoTributable)->click();
    editor.casilla(CasillaTipoMov::Proporcional)->click();
    editor.EdCuenta->setCurrentIndex(editor.EdCuenta->findText("4-10"));
    QSignalSpy aceptado(&editor, &QDialog::accepted);
    editor.BtnAceptar->click();
    QCOMPARE(aceptado.count(), 1);
    const auto t = LeeTipoMovimiento(mes, "10");
    QVERIFY(t);
    QCOMPARE(t->nombre, QStringLiteral("AGUINALDO"));
    QCOMPARE(t->tipo, TipoImponible);
    QCOMPARE(t->impo, QStringLiteral("S"));
    QCOMPARE(t->proporcional, QStringLiteral("S"));
    // Caja was never enabled without Descuento, so it is stored as N.
    QCOMPARE(t->caja, QStringLiteral("N"));
    QCOMPARE(t->cuenta, QStringLiteral("4-10"));
}

// Accept with an empty name gives MsjNombreVacio; with a name but only NoTributable it gives
// MsjSinClase. Each refusal beeps once, so 2 beeps, and nothing is stored.
void TestTiposMovimientoVentanas::editorRechazaSinClase()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    TFormaEdTipMov editor(false, {}, {});
    editor.BtnAceptar->click();
    QCOMPARE(entorno.mensajes().ultimo(), MsjNombreVacio);
    editor.EdNombre->setText("BONO");
    editor.casilla(CasillaTipoMov::NoTributable)->click();
    editor.BtnAceptar->click();
    QCOMPARE(entorno.mensajes().ultimo(), MsjSinClase);
    QCOMPARE(entorno.mensajes().pitidos, 2);
    QVERIFY(LeeTiposMovimiento(mes).isEmpty());
}

void TestTiposMovimientoVentanas::editorModificaEnTodasLasEmpresas()
{
    EntornoPrueba entorno;
    const QString a = creaEmpresaPrueba("001", 2026, 7);
    const QString b = creaEmpresaPrueba("002", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    TipoMovimiento caja = tipo("04", "CREDITO CCAF", TipoDescuentoNoTributa);
    caja.caja = "S";
    caja.fijo = "S";
    caja.hrsExtras = "S";
    GuardaTipoMovimiento(a, caja);
    // Company 002 holds SINDICATO as 01 and CREDITO CCAF as 02, so the match to type 04 must go by
    // name, not by code.
    GuardaTipoMovimiento(b, tipo("01", "SINDICATO", TipoDescuento));
    GuardaTipoMovimiento(b, tipo("02", "CREDITO CCAF", TipoDescuento));

    TFormaEdTipMov editor(true, "04", "CREDITO CCAF");
    QCOMPARE(editor.windowTitle(), QStringLiteral("Modificar datos de un Movimiento"));
    QCOMPARE(editor.EdNombre->text(), QStringLiteral("CREDITO CCAF"));
    QVERIFY(editor.casilla(CasillaTipoMov::Descuento)->isChecked());
    QVERIFY(editor.casilla(CasillaTipoMov::NoTributable)->isChecked());
    QVERIFY(editor.casilla(CasillaTipoMov::Caja)->isChecked());
    QVERIFY(editor.casilla(CasillaTipoMov::HrsExtras)->isChecked());
    editor.EdNombre->setText("CREDITO CAJA");
    editor.ChkTodasEmpresas->setChecked(true);
    editor.BtnAceptar->click();

    // Renaming adds no type: 001 keeps 1 and 002 keeps 2.
    QCOMPARE(LeeTiposMovimiento(a).size(), 1);
    QCOMPARE(LeeTipoMovimiento(a, "04")->nombre, QStringLiteral("CREDITO CAJA"));
    QCOMPARE(LeeTiposMovimiento(b).size(), 2);
    const auto enB = LeeTipoMovimiento(b, "02");
    QCOMPARE(enB->nombre, QStringLiteral("CREDITO CAJA"));
    // The copy in 002 takes the whole edited record, including kind TipoDescuentoNoTributa and
    // caja S, not just the new name.
    QCOMPARE(enB->tipo, TipoDescuentoNoTributa);
    QCOMPARE(enB->caja, QStringLiteral("S"));
    QVERIFY(entorno.mensajes().mostrados.isEmpty());
}

// Two workstations open the editor at once: both are offered the same
// code. The first to save takes it; the second gets the next one and is told,
// and neither type is written over. A change saved over a type another
// workstation changed meanwhile is refused.
void TestTiposMovimientoVentanas::dosEquiposNoSeEscribenEncima()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    GuardaTipoMovimiento(mes, tipo("09", "OTRO"));
    // Both editors are built before either saves, so both read 09 as the highest code and offer
    // 10.
    TFormaEdTipMov primero(false, {}, {});
    TFormaEdTipMov segundo(false, {}, {});
    QCOMPARE(primero.EdCodigo->text(), QStringLiteral("10"));
    QCOMPARE(segundo.EdCodigo->text(), QStringLiteral("10"));
    primero.EdNombre->setText("AGUINALDO");
    primero.casilla(CasillaTipoMov::Imponible)->click();
    segundo.EdNombre->setText("VIATICO");
    segundo.casilla(CasillaTipoMov::NoImponible)->click();
    // The first save finds 10 free and shows no message.
    primero.BtnAceptar->click();
    QVERIFY(entorno.mensajes().mostrados.isEmpty());
    QSignalSpy aceptado(&segundo, &QDialog::accepted);
    segundo.BtnAceptar->click();
    // The second save is still accepted, but it is stored under 11, the editor's code field is
    // updated and the user is told.
    QCOMPARE(aceptado.count(), 1);
    QCOMPARE(entorno.mensajes().ultimo(), QStringLiteral("Otra ventana del programa, en este equipo o en otro, agregó el Movimiento 10 mientras se ingresaba este:\n\r"
                                                         "este Movimiento se grabó con el código 11."));
    QCOMPARE(segundo.EdCodigo->text(), QStringLiteral("11"));
    const QList<TipoMovimiento> tipos = LeeTiposMovimiento(mes);
    QCOMPARE(tipos.size(), 3);
    // Listed in code order: 09, 10 and 11; the second type's own data was written under 11 without
    // touching 10.
    QCOMPARE(tipos[1].codigo + " " + tipos[1].nombre + " " + tipos[1].tipo, QStringLiteral("10 AGUINALDO IMPONIBLE"));
    QCOMPARE(tipos[2].codigo + " " + tipos[2].nombre + " " + tipos[2].tipo, QStringLiteral("11 VIATICO NO IMPONIBLE"));

    // Both change type 10; the second save finds it changed and writes nothing.
    TFormaEdTipMov cambiaUno(true, "10", "AGUINALDO");
    // Both editors read the same stored AGUINALDO before either saves.
    TFormaEdTipMov cambiaOtro(true, "10", "AGUINALDO");
    cambiaUno.EdNombre->setText("AGUINALDO FIESTAS");
    cambiaUno.BtnAceptar->click();
    cambiaOtro.EdNombre->setText("BONO NAVIDAD");
    QSignalSpy otroAceptado(&cambiaOtro, &QDialog::accepted);
    cambiaOtro.BtnAceptar->click();
    // The second save finds the stored type changed since it was read, so it is not accepted,
    // keeps the user's typed name and leaves the first save in place.
    QCOMPARE(otroAceptado.count(), 0);
    QVERIFY2(entorno.mensajes().ultimo().startsWith("Otra ventana del programa, en este equipo o en otro, modificó los datos de "
                                                    "este Movimiento mientras usted los editaba. Sus cambios no se grabaron;"),
             qPrintable(entorno.mensajes().ultimo()));
    QCOMPARE(cambiaOtro.EdNombre->text(), QStringLiteral("BONO NAVIDAD"));
    QCOMPARE(LeeTipoMovimiento(mes, "10")->nombre, QStringLiteral("AGUINALDO FIESTAS"));
    QCOMPARE(LeeTiposMovimiento(mes).size(), 3);
}

void TestTiposMovimientoVentanas::imprimeDirectoSoloConTipos()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    QList<DestinoReporte> destinos;
    QStringList textos;
    // Replaces the report output: for each prepared document it checks that CifrasSinValor and
    // CifrasFueraDeLugar report nothing, records the destination and keeps the texts of page 1.
    salidaReporte() = [&](const reporte::DocumentoPreparado &d, DestinoReporte destino) { QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString()); QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString()); destinos << destino; textos = d.textos(1); };
    TFormaMntHabDesc vacia;
    // With no types the list prints nothing, so the hook is never called.
    vacia.botonImprimir()->click();
    QVERIFY(destinos.isEmpty());
    GuardaTipoMovimiento(mes, tipo("01", "BONO"));
    TFormaMntHabDesc lista;
    lista.botonImprimir()->click();
    // The hook captures local lists by reference, so it is cleared before they go out of scope and
    // before any later test prints.
    salidaReporte() = nullptr;
    // With one type, printing goes straight to the printer in a single call and shows no preview.
    QCOMPARE(destinos, QList<DestinoReporte>{DestinoReporte::Impresora});
    QVERIFY(textos.contains("BONO"));
}

PRUEBA_PANTALLAS_MAIN(TestTiposMovimientoVentanas)
#include "test_tipos_movimiento_ventanas.moc"
