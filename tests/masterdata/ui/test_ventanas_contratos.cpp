/*
 * Exercises the contract, cargas, reajuste, feriados and APV windows through their named child
 * widgets, the way a clerk types and clicks, and checks the messages shown, the reports produced
 * and the rows written. Each test starts from a fresh EntornoPrueba that init fills with a company
 * and two employees, and cleanup drops it along with the hooks the test installed. A test that
 * expects a modal dialog installs ejecutorModal to receive that dialog and act on it, while
 * salidaReporte collects every prepared report into m_informes. Message boxes are recorded by the
 * environment's RegistroMensajes, and a test sets their next answer with responde before the click
 * that asks.
 */
#include "../contratos_prueba.h"
#include "app/despachador.h"
#include "app/pantallas_contratos.h"
#include "core/ui/ayuda.h"
#include "masterdata/cargas_retroactivas.h"
#include "masterdata/contratos.h"
#include "masterdata/ui/cargas_ventanas.h"
#include "masterdata/ui/contratos_ventanas.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/ui/feriados_apv_ventanas.h"
#include "masterdata/ui/reajuste_ventana.h"
#include "platform/ini/archivo_ini.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"
#include "support/testigo_espera.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace prueba_contratos;

namespace {

// Looks up a child by object name and type. A missing one stops the whole run with qFatal instead
// of failing only the current test, because every later step would dereference it. T defaults to
// QLineEdit because most fields the tests type into are line edits.
template <class T = QLineEdit>
T *control(QWidget *w, const char *nombre)
{
    auto *c = w->findChild<T *>(QString::fromLatin1(nombre));
    if (!c)
        qFatal("falta el control %s", nombre);
    return c;
}

void escribe(QWidget *w, const char *nombre, const QString &texto)
{
    // In Qt, setText alone does not emit editingFinished, so the signal is raised by hand to run
    // the window's check as leaving the field would. An empty text still emits, which the tests
    // use to clear dates.
    auto *e = control(w, nombre);
    e->setText(texto);
    emit e->editingFinished();
}

void pulsa(QWidget *w, const char *nombre)
{
    // click() emits clicked synchronously, so the window's handler has finished when this returns,
    // including any dialog it passed to ejecutorModal.
    control<QAbstractButton>(w, nombre)->click();
}

bool habilitado(QWidget *w, const char *nombre)
{
    // isEnabled is also false when any ancestor is disabled, so a field inside a disabled group
    // reads as disabled, and a group such as GrpContrato can be checked by its own name.
    return control<QWidget>(w, nombre)->isEnabled();
}

// Chooses the combo's line of that RUT's employee as a click would.
void eligeEmpleado(QWidget *w, const QString &texto)
{
    auto *c = control<QComboBox>(w, "CBoxPersonal");
    // The item is found by its displayed text, the employee's name as the combo lists it. A name
    // that is not listed records the failure through QVERIFY2, which returns only from this
    // helper.
    const int i = c->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    c->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt raises only for a user's choice, and the
    // window reacts to activated, so it is emitted here by hand.
    emit c->activated(i);
}

// PEREZ's contract of 15/03/2004, saved with these working days and hours
// and this end date.
contratos::Contrato contratoDel15DeMarzo(const QString &jornada, const QString &horario, const QDate &termino = {})
{
    // Starts from the contract that ContratoDesdePersonal builds for this RUT and overrides only
    // the date, end, working days and hours before saving. The dereference relies on init having
    // created this employee.
    auto c = *contratos::ContratoDesdePersonal("11111111-1");
    c.fechaContrato = QDate(2004, 3, 15);
    c.fechaTermino = termino;
    c.jornada = jornada;
    c.horario = horario;
    contratos::GuardaContrato(c);
    return c;
}

} // namespace

// Each private slot is one Qt Test function. init and cleanup run around every one, so no test
// sees another's data, hooks or messages.
class TestVentanasContratos : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_entorno = std::make_unique<EntornoPrueba>();
        // Per-user data goes under the environment's "usuario" folder through XDG_DATA_HOME, so
        // the tests never touch the real user's data location.
        qputenv("XDG_DATA_HOME", m_entorno->subcarpeta("usuario").toUtf8());
        preparaEmpresa();
        // Ana is hired 01/03/2004 on 250,000, is insured and has an APV amount. Luis is hired
        // 01/01/2003 on 333,335 with a second APV in UF. These two salaries are the base of every
        // readjustment figure below.
        persona("11111111-1", "Ana", "Rojas", "Diaz", 250000,
                {{"PER_FECING", QDate(2004, 3, 1)}, {"PER_SEXO", "F"}, {"TIENE_SEGURO", "S"}, {"CONTRATO_FIJO", "N"},
                 {"COD_APV", "001"}, {"MONTO_APV", 30000}});
        persona("22222222-2", "Luis", "Soto", "Paz", 333335, {{"PER_FECING", QDate(2003, 1, 1)}, {"COD_APV2", "001"}, {"UF_APV2", 2}});
        m_informes.clear();
        // Reports are captured instead of being sent out: each prepared document is appended
        // whatever its destination, so tests can count them and read their pages.
        salidaReporte() = [this](const reporte::DocumentoPreparado &d, DestinoReporte) { m_informes.append(d); };
    }
    void cleanup()
    {
        // Both hooks are global. A lambda left installed could run in the next test with dangling
        // captures, such as this or a test's locals taken by reference.
        ejecutorModal() = nullptr;
        salidaReporte() = nullptr;
        // Resets the chooser that contratoMesCerradoYWord points at a temporary file, so later
        // editors get an empty path.
        TFrmEdContrato::fijaSelectorArchivo([](QWidget *) { return QString(); });
        // Dropped last, after the hooks that might still refer to it have been cleared.
        m_entorno.reset();
    }

    void menuAbrePantallas_data();
    void menuAbrePantallas();
    void cargasListaYEditor();
    void cargasValorTecleado_data();
    void cargasValorTecleado();
    void cargasMesCerrado();
    void contratoNuevoYSusRevisiones();
    void contratoAbiertoYOtraFecha();
    void contratoSinTerminoConservaElRetiro();
    void contratoDelEmpleoAnterior();
    void contratoNuevoNoPisaOtro();
    void contratoCambiadoPorOtro();
    void contratoMesCerradoYWord();
    void contratoTipoGuardaUnaLinea();
    void contratoSinPlantillaGuardada();
    void reajusteDesdeLaVentana();
    void reajustePesosFueraDeRango_data();
    void reajustePesosFueraDeRango();
    void eleccionDeTrabajadores_data();
    void eleccionDeTrabajadores();
    void reajusteBajaSoloAlElegido();
    void feriadosDesdeLaVentana();
    void mesCerrado_data();
    void mesCerrado();
    void feriadosEnMesCerrado_data();
    void feriadosEnMesCerrado();
    void apvOrdenaYImprime();

private:
    // Valid only between init and cleanup, while m_entorno exists.
    RegistroMensajes &mensajes() { return m_entorno->mensajes(); }
    std::unique_ptr<EntornoPrueba> m_entorno;
    QList<reporte::DocumentoPreparado> m_informes;
};

void TestVentanasContratos::menuAbrePantallas_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QStringList>("esperas");   // the wait windows seen
    QTest::newRow("contratos") << "Contrato1" << "FormaMntContratos" << QStringList();
    QTest::newRow("cargas") << "Cargasretroactivas1" << "FormaCargas" << QStringList();
    QTest::newRow("feriados") << "ComprobantesdeFeriado1" << "FrmFeriados" << QStringList();
    QTest::newRow("apv") << "EmpleadosconAPV1" << "FrmEmpconAPV" << QStringList();
    QTest::newRow("reajuste") << "ReajustarSueldos1" << "FrmReajuste" << QStringList();
    // One insured employee: the meter stands at 0 before its row.
    QTest::newRow("seguro") << "EmpleadosconSeguro1" << ""
                            << QStringList{"Espere un momento por favor... [0] cerrada"};
}

void TestVentanasContratos::menuAbrePantallas()
{
    QFETCH(QString, comando);
    QFETCH(QString, ventana);
    QFETCH(QStringList, esperas);
    TestigoEspera espera;
    // Registers the contract screens' commands with the dispatcher. The handler then records each
    // dialog's name and rejects it, so the window closes at once.
    RegistraPantallasContratos();
    QStringList abiertas;
    ejecutorModal() = [&](QDialog &d) {
        abiertas << d.objectName();
        return int(QDialog::Rejected);
    };
    Despachador d;
    QVERIFY(d.ejecuta(comando));
    // Opening must show no message; on failure the last one is printed to show why.
    QVERIFY2(mensajes().mostrados.isEmpty(), qPrintable(mensajes().ultimo()));
    if (ventana.isEmpty()) {
        // The "seguro" row prints directly, so exactly one report must come out, carrying that
        // title.
        QCOMPARE(m_informes.size(), 1);
        QCOMPARE(m_informes.first().titulo, QStringLiteral("Empleados con Seguro"));
    } else {
        QCOMPARE(abiertas, QStringList{ventana});
    }
    QCOMPARE(espera.resumen(), esperas);
}

void TestVentanasContratos::cargasListaYEditor()
{
    // Two records for Ana and one for a RUT outside the month's personnel. The list shows only the
    // two rows whose employee is in the month.
    cargas::GuardaCarga({"11111111-1", 2, 8000}, true);
    cargas::GuardaCarga({"11111111-1", 3, 9000}, true);
    cargas::GuardaCarga({"99999999-9", 1, 1000}, true);  // no longer in the month
    TFormaCargas lista;
    QCOMPARE(lista.cantidadFilas(), 2);
    QCOMPARE(lista.rutFila(0), QStringLiteral("11111111-1"));
    QCOMPARE(lista.rutFila(1), QStringLiteral("11111111-1"));

    // A change shows the first record and keeps its employee.
    ejecutorModal() = [](QDialog &d) -> int {
        // QCOMPARE and QVERIFY return from the function they sit in. Wrapping them in a void
        // lambda lets them fail the test while the handler itself still returns an int.
        [&] {
            QCOMPARE(d.windowTitle(), QStringLiteral("Modificar Cargas Retroactivas"));
            QCOMPARE(control(&d, "edtcantidad")->text(), QStringLiteral("2"));
            // The stored 8000 is shown with a dot as the thousands separator.
            QCOMPARE(control(&d, "edtvalor")->text(), QStringLiteral("8.000"));
            auto *combo = control<QComboBox>(&d, "CBoxPersonal");
            // Changing a record keeps its employee, so the combo is locked on the first row's
            // employee.
            QVERIFY(!combo->isEnabled());
            QCOMPARE(combo->currentText(), QStringLiteral("Rojas Diaz Ana"));
        }();
        return QDialog::Rejected;
    };
    pulsa(&lista, "btnModificar");

    // A new record: each check in turn, then the notice for an employee with records.
    ejecutorModal() = [this](QDialog &d) -> int {
        [&] {
        QCOMPARE(d.windowTitle(), QStringLiteral("Agregar Cargas Retroactivas"));
        // Accepting an empty form reports the checks one at a time, in this order: count, value,
        // employee. Each correction moves the message on to the next check.
        pulsa(&d, "BtnAceptar");
        QCOMPARE(mensajes().ultimo(), QStringLiteral("Debe ingresar la cantidad"));
        escribe(&d, "edtcantidad", "1");
        pulsa(&d, "BtnAceptar");
        QCOMPARE(mensajes().ultimo(), QStringLiteral("Debe ingresar valor cargas"));
        escribe(&d, "edtvalor", "4000");
        pulsa(&d, "BtnAceptar");
        QCOMPARE(mensajes().ultimo(), QStringLiteral("Debe ingresar un Empleado"));
        // Choosing Ana, who already has records, shows a notice at once, before any save. The save
        // still goes through, and the list grows to three rows.
        eligeEmpleado(&d, "Rojas Diaz Ana");
        QCOMPARE(mensajes().ultimo(), QStringLiteral("Señor usuario, este trabajador tiene cargas retroactivas"));
        pulsa(&d, "BtnAceptar");
        }();
        // d.result() gives the window the outcome a real exec would have returned.
        return d.result();
    };
    pulsa(&lista, "btnAgregar");
    QCOMPARE(lista.cantidadFilas(), 3);

    // The next confirmation is answered OK before the click that asks for it.
    mensajes().responde(IdOk);
    pulsa(&lista, "btnEliminar");
    QCOMPARE(mensajes().ultimo(), QStringLiteral("¿ Elimina este registro ?"));
    // One confirmed delete leaves the list empty, while the record of the employee outside the
    // month is still stored.
    QCOMPARE(lista.cantidadFilas(), 0);
    QVERIFY(cargas::TieneCargas("99999999-9"));
}

void TestVentanasContratos::cargasValorTecleado_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<long long>("guardado");   // -1: refused, nothing written
    QTest::addColumn<QString>("aviso");
    // Every decimal form gets the same notice, whether a comma or a point marks it. A point that
    // groups thousands is read as a separator, so "12.000" stores 12000 and "1.234.567" stores
    // 1234567, as these rows show.
    const QString sinDecimales = "\"Valor Total Cargas\" no admite decimales.";
    QTest::newRow("comma decimal") << "4,5" << -1LL << sinDecimales;
    QTest::newRow("point decimal") << "4.5" << -1LL << sinDecimales;
    QTest::newRow("one decimal") << "25,5" << -1LL << sinDecimales;
    QTest::newRow("millions") << "1.234.567" << 1234567LL << "";
    QTest::newRow("regional decimal") << "1.234,5" << -1LL << sinDecimales;
    QTest::newRow("thousands") << "12.000" << 12000LL << "";
    QTest::newRow("letter") << "9x" << -1LL << "\"Valor Total Cargas\" (9x) no es un número válido.";
    // The count goes through the same reader: a negative or broken count is
    // refused by its name, never stored nor taken for no count.
    QTest::newRow("negative count") << "8.000|-1" << -1LL << "\"Cantidad\" no admite valores negativos.";
    QTest::newRow("count with a comma") << "8.000|2," << -1LL << "\"Cantidad\" (2,) no es un número válido.";
    // A count of zero counts as no count and gets the same message as an empty field.
    QTest::newRow("no count") << "8.000|0" << -1LL << "Debe ingresar la cantidad";
}

void TestVentanasContratos::cargasValorTecleado()
{
    QFETCH(QString, texto);
    QFETCH(long long, guardado);
    QFETCH(QString, aviso);
    // "valor|count": a row that also types its own count.
    const QString cantidad = texto.contains('|') ? texto.section('|', 1) : QStringLiteral("1");
    texto = texto.section('|', 0, 0);
    TFormaEdCargas d(QString{});
    // BtnAceptar is the dialog's default button, so Enter in a field would press it.
    QVERIFY(control<QPushButton>(&d, "BtnAceptar")->isDefault());
    escribe(&d, "edtcantidad", cantidad);
    escribe(&d, "edtvalor", texto);
    eligeEmpleado(&d, "Soto Paz Luis");
    pulsa(&d, "BtnAceptar");
    // Luis has no records after init, so any record found for him was written by this click.
    const auto carga = cargas::PrimeraCarga("22222222-2");
    if (guardado < 0) {
        QVERIFY(mensajes().contiene(aviso));
        QVERIFY(!carga);
        // A refused value stays in the field as typed, so the clerk can correct it.
        QCOMPARE(control(&d, "edtvalor")->text(), texto);
    } else {
        QVERIFY(carga);
        QCOMPARE(carga->valor, guardado);
    }
}

void TestVentanasContratos::cargasMesCerrado()
{
    cargas::GuardaCarga({"11111111-1", 2, 8000}, true);
    // With April 2004 closed the record still lists, but the three buttons that write are
    // disabled.
    QVERIFY(CierraMes(2004, 4));
    TFormaCargas lista;
    QCOMPARE(lista.cantidadFilas(), 1);
    for (const char *b : {"btnAgregar", "btnModificar", "btnEliminar"})
        QVERIFY2(!habilitado(&lista, b), b);
    int abiertas = 0;
    ejecutorModal() = [&](QDialog &) { return ++abiertas, int(QDialog::Rejected); };
    // Return and Delete on the grid must open no dialog and ask nothing while the month is closed.
    QTest::keyClick(lista.grilla(), Qt::Key_Return);
    QTest::keyClick(lista.grilla(), Qt::Key_Delete);
    QCOMPARE(abiertas, 0);
    QVERIFY(mensajes().mostrados.isEmpty());
}

void TestVentanasContratos::contratoNuevoYSusRevisiones()
{
    TFormaMntContratos lista;
    QCOMPARE(lista.cantidadFilas(), 0);
    ejecutorModal() = [this](QDialog &d) -> int {
        // Any FrmJornada dialog is rejected here; every other dialog reaching this handler is the
        // contract editor checked below.
        if (d.objectName() == QLatin1String("FrmJornada"))
            return QDialog::Rejected;
        [&] {
        QCOMPARE(d.windowTitle(), QStringLiteral("Nuevo Contrato"));
        // Both buttons stay disabled until an employee and a valid contract date are given.
        QVERIFY(!habilitado(&d, "BtnAceptar") && !habilitado(&d, "btnimprimir"));
        eligeEmpleado(&d, "Rojas Diaz Ana");
        // Choosing the employee fills the hire date from the personnel record.
        QCOMPARE(control(&d, "Ed_Fec_Ingreso")->text(), QStringLiteral("01/03/2004"));
        // The clerk types the digits only; the slashes are the field's.
        auto *hoy = control(&d, "Ed_Fec_Hoy");
        hoy->setFocus();
        // home puts the cursor at the start of the masked field, so the eight digits fill it from
        // the first slot.
        hoy->home(false);
        QTest::keyClicks(hoy, "15032004");
        QCOMPARE(hoy->text(), QStringLiteral("15/03/2004"));
        // keyClicks does not finish editing, so the signal is raised to run the date check that
        // enables both buttons.
        emit hoy->editingFinished();
        QVERIFY(habilitado(&d, "BtnAceptar") && habilitado(&d, "btnimprimir"));

        pulsa(&d, "BtnAceptar");
        QCOMPARE(mensajes().ultimo(), QStringLiteral("Debe ingresar la Jornada de Trabajo"));
        // "OTRA" cancelled goes back to the first choice.
        auto *jornada = control<QComboBox>(&d, "EdJornada");
        // Choosing index 2 opens FrmJornada, which the handler rejects, and the combo then shows
        // LUNES A VIERNES again.
        jornada->setCurrentIndex(2);
        emit jornada->activated(2);
        QCOMPARE(jornada->currentText(), QStringLiteral("LUNES A VIERNES"));
        // Clearing the morning end time shows that each time field is required before saving.
        escribe(&d, "EdHoraFin1", "");
        pulsa(&d, "BtnAceptar");
        QCOMPARE(mensajes().ultimo(), QStringLiteral("Debe ingresar el Horario de termino  de Mañana"));
        escribe(&d, "EdHoraFin1", "13:30");
        // 31/02/2004 is not a calendar date and is refused as soon as the field is left. The valid
        // 31/12/2004 then becomes the retirement date checked at the end.
        escribe(&d, "EdFecTermino", "31/02/2004");
        QCOMPARE(mensajes().ultimo(), QStringLiteral("La fecha ingresada no es válida..."));
        escribe(&d, "EdFecTermino", "31/12/2004");
        // Ninety characters are typed so the save can be seen to keep only the first eighty of the
        // first observation line.
        escribe(&d, "EdObs1", QString(90, 'o'));
        pulsa(&d, "BtnAceptar");
        }();
        return d.result();
    };
    pulsa(&lista, "btnAgregar");
    QCOMPARE(lista.cantidadFilas(), 1);
    const auto c = contratos::LeeContrato("11111111-1", QDate(2004, 3, 15));
    QVERIFY(c);
    QCOMPARE(c->jornada, QStringLiteral("LUNES A VIERNES"));
    // Only the morning end was typed; the other three times are the editor's defaults.
    QCOMPARE(c->horario, QStringLiteral("08:00 13:30 14:00 18:30"));
    QCOMPARE(c->observaciones.first(), QString(80, 'o'));
    // No marital status is stored when none was chosen.
    QCOMPARE(c->estadoCivil.has_value(), false);
    // The contract's end, 31/12/2004, is also written to the employee's PER_FECRET.
    QCOMPARE(columnaPersonal("11111111-1", "PER_FECRET").toString(), QStringLiteral("2004-12-31"));
}

// Another window saves the contract while this editor has it open: the
// editor's save is refused in words, writes nothing, keeps what was typed;
// told, the clerk saves again.
void TestVentanasContratos::contratoCambiadoPorOtro()
{
    contratoDel15DeMarzo("LUNES A VIERNES", "08:00 13:30 14:00 18:30");
    // The editor reads the contract when it is built. The SQL update after that stands for a save
    // made from another window.
    TFrmEdContrato editor("MODIFICA", "11111111-1", QDate(2004, 3, 15), "Modificar Contrato");
    db::Consulta(CarpetaEmpresa(), "update contrato set CON_LUGAR = 'BODEGA'").ejecuta();
    escribe(&editor, "EdObs1", "TRABAJO EN TERRENO");
    pulsa(&editor, "BtnAceptar");
    // A refused save leaves the dialog not accepted, so the clerk stays in it.
    QVERIFY(editor.result() != QDialog::Accepted);
    QVERIFY2(mensajes().ultimo().startsWith("Otra ventana del programa, en este equipo o en otro, modificó los datos de este "
                                            "contrato mientras usted los editaba. Sus cambios no se grabaron;"),
             qPrintable(mensajes().ultimo()));
    auto guardado = contratos::LeeContrato("11111111-1", QDate(2004, 3, 15));
    // The other window's change survives, and the editor's observation was not written.
    QCOMPARE(guardado->lugar, QStringLiteral("BODEGA"));
    QCOMPARE(guardado->observaciones.value(0), QString());
    QCOMPARE(control(&editor, "EdObs1")->text(), QStringLiteral("TRABAJO EN TERRENO"));

    // A second click is accepted without reopening the editor, and the typed observation is now
    // stored.
    pulsa(&editor, "BtnAceptar");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(contratos::LeeContrato("11111111-1", QDate(2004, 3, 15))->observaciones.value(0), QStringLiteral("TRABAJO EN TERRENO"));
}

void TestVentanasContratos::contratoAbiertoYOtraFecha()
{
    // Ana gets two contracts, dated 15/03/2004 and 01/04/2004; the second is a copy with its date
    // moved. Both carry the night shift and a 31/12/2004 end.
    auto c = contratoDel15DeMarzo("TURNOS DE NOCHE", "20:00 23:00 23:30 06:00", QDate(2004, 12, 31));
    c.fechaContrato = QDate(2004, 4, 1);
    contratos::GuardaContrato(c);

    TFrmEdContrato editor("MODIFICA", "11111111-1", QDate(2004, 3, 15), "Modificar Contrato");
    // An existing contract cannot change its employee.
    QVERIFY(!habilitado(&editor, "CBoxPersonal"));
    QCOMPARE(control(&editor, "Ed_Fec_Hoy")->text(), QStringLiteral("15/03/2004"));
    // The third time in the stored horario fills EdHoraIni2.
    QCOMPARE(control(&editor, "EdHoraIni2")->text(), QStringLiteral("23:30"));
    // The stored working days match no fixed entry, so the combo shows OTRA. The text itself is
    // kept on save, as the last check shows.
    QCOMPARE(control<QComboBox>(&editor, "EdJornada")->currentText(), QStringLiteral("OTRA"));
    // Retyping the contract's own date is no conflict and raises no message.
    escribe(&editor, "Ed_Fec_Hoy", "15/03/2004");
    QVERIFY(habilitado(&editor, "BtnAceptar"));
    QVERIFY(mensajes().mostrados.isEmpty());
    // Moving to the other contract's date is refused at once and disables both saving and
    // printing.
    escribe(&editor, "Ed_Fec_Hoy", "01/04/2004");
    QCOMPARE(mensajes().ultimo(), QStringLiteral("El empleado ya registra un contrato para esta fecha..."));
    QVERIFY(!habilitado(&editor, "BtnAceptar"));
    QVERIFY(!habilitado(&editor, "btnimprimir"));

    // Emptying the end date and saving the opened contract empties the retirement date.
    escribe(&editor, "Ed_Fec_Hoy", "15/03/2004");
    escribe(&editor, "EdFecTermino", "");
    pulsa(&editor, "BtnAceptar");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // The emptied end clears PER_FECRET too.
    QVERIFY(columnaPersonal("11111111-1", "PER_FECRET").isNull());
    QCOMPARE(contratos::LeeContrato("11111111-1", QDate(2004, 3, 15))->jornada, QStringLiteral("TURNOS DE NOCHE"));
}

// A contract whose own end date the employee editor emptied (it writes its
// hidden "Término" field there) still shows the worker's retirement date,
// and saving it unchanged keeps that date in the month.
void TestVentanasContratos::contratoSinTerminoConservaElRetiro()
{
    // Saved with a 20/04/2004 end. The SQL then empties only the contract's own end column and
    // leaves the retirement date in place.
    contratoDel15DeMarzo("LUNES A VIERNES", "08:00 13:30 14:00 18:30", QDate(2004, 4, 20));
    db::Consulta(CarpetaEmpresa(), "update contrato set CON_FECDUR = null").ejecuta();

    TFrmEdContrato editor("MODIFICA", "11111111-1", QDate(2004, 3, 15), "Modificar Contrato");
    // With the contract's own end empty, the field shows the employee's retirement date.
    QCOMPARE(control(&editor, "EdFecTermino")->text(), QStringLiteral("20/04/2004"));
    pulsa(&editor, "BtnAceptar");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(columnaPersonal("11111111-1", "PER_FECRET").toDate(), QDate(2004, 4, 20));
}

// Ana hired again on 01/03/2004 after a settlement of 29/02: the contract
// of her first employment (2001, left without an end) shows and keeps its
// own hire date, and its real end typed and saved is not the re-hire's
// retirement date.
void TestVentanasContratos::contratoDelEmpleoAnterior()
{
    auto c = *contratos::ContratoDesdePersonal("11111111-1");
    c.fechaIngreso = QDate(2001, 1, 1);
    c.fechaContrato = QDate(2001, 1, 1);
    c.jornada = "LUNES A VIERNES";
    c.horario = "08:00 13:00 14:00 18:30";
    // Saved with false as the second argument, unlike the other contracts. The finiqui row dated
    // 29/02/2004 is the settlement that separates this 2001 contract from the current employment.
    contratos::GuardaContrato(c, false);
    db::Consulta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_FECFIN) values ('11111111-1', '2004-02-29')").ejecuta();

    TFrmEdContrato editor("MODIFICA", "11111111-1", QDate(2001, 1, 1), "Modificar Contrato");
    // The editor shows the contract's own 2001 hire date, not the employee's current one.
    QCOMPARE(control(&editor, "Ed_Fec_Ingreso")->text(), QStringLiteral("01/01/2001"));
    // No 2004 date is offered as this contract's end.
    QVERIFY(!control(&editor, "EdFecTermino")->text().contains(QStringLiteral("2004")));
    escribe(&editor, "EdFecTermino", "29/02/2004");
    pulsa(&editor, "BtnAceptar");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // Saving the old contract's end leaves the current employment's PER_FECRET empty.
    QVERIFY(columnaPersonal("11111111-1", "PER_FECRET").isNull());
    const auto guardado = contratos::LeeContrato("11111111-1", QDate(2001, 1, 1));
    QCOMPARE(guardado->fechaIngreso, QDate(2001, 1, 1));
    QCOMPARE(guardado->fechaTermino, QDate(2004, 2, 29));
}

void TestVentanasContratos::contratoNuevoNoPisaOtro()
{
    // A contract already dated on the hire date.
    auto c = *contratos::ContratoDesdePersonal("11111111-1");
    c.fechaContrato = QDate(2004, 3, 1);
    c.lugar = "Bodega";
    contratos::GuardaContrato(c);

    // An empty RUT and date open the editor for a new contract.
    TFrmEdContrato editor("MODIFICA", QString(), QDate(), "Nuevo Contrato");
    eligeEmpleado(&editor, "Rojas Diaz Ana");
    // An empty contract date still allows saving. The test expects the save to meet the contract
    // already stored on the 01/03/2004 hire date.
    escribe(&editor, "Ed_Fec_Hoy", "");
    QVERIFY(habilitado(&editor, "BtnAceptar"));
    control<QComboBox>(&editor, "EdJornada")->setCurrentIndex(1);
    escribe(&editor, "EdLugar", "Casa Matriz");
    pulsa(&editor, "BtnAceptar");
    QCOMPARE(mensajes().ultimo(), QStringLiteral("El empleado ya registra un contrato para esta fecha..."));
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    // The stored contract keeps Bodega, so the refused save wrote nothing.
    QCOMPARE(contratos::LeeContrato("11111111-1", QDate(2004, 3, 1))->lugar, QStringLiteral("Bodega"));
}

void TestVentanasContratos::contratoMesCerradoYWord()
{
    contratoDel15DeMarzo("LUNES A VIERNES", "08:00 13:00 14:00 18:30");
    QVERIFY(CierraMes(2004, 4));
    TFormaMntContratos lista;
    // With the month closed, the modify button becomes a view button.
    QCOMPARE(control<QToolButton>(&lista, "btnModificar")->text(), QStringLiteral("&Ver"));
    QVERIFY(!habilitado(&lista, "btnAgregar"));
    QVERIFY(!habilitado(&lista, "btnEliminar"));
    ejecutorModal() = [](QDialog &d) -> int {
        [&] {
            // Inside the editor, saving and the whole GrpContrato group are disabled, yet printing
            // still works.
            QVERIFY(!habilitado(&d, "BtnAceptar"));
            QVERIFY(!habilitado(&d, "GrpContrato"));
        }();
        pulsa(&d, "btnimprimir");
        return QDialog::Rejected;
    };
    pulsa(&lista, "btnModificar");
    // Printing from the view-only editor produces one report whose first page has the contract
    // heading.
    QCOMPARE(m_informes.size(), 1);
    QVERIFY(m_informes.first().textos(1).contains("CONTRATO DE TRABAJO"));

    // "&Word" writes the RTF where the clerk says, asking before replacing.
    QTemporaryDir dir;
    const QString ruta = dir.filePath("Contrato.rtf");
    // The chooser is replaced so the RTF goes to a temporary path without a file dialog.
    TFrmEdContrato::fijaSelectorArchivo([&](QWidget *) { return ruta; });
    TFrmEdContrato editor("CONSULTA", "11111111-1", QDate(2004, 3, 15), "Modificar Contrato");
    // The first click writes a new file, which must start with the RTF header.
    pulsa(&editor, "SpeedButton1");
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("{\\rtf"));
    f.close();
    mensajes().responde(IdNo);
    // The file is emptied so any new write would change its size. Answering No to the overwrite
    // question must leave it at zero bytes.
    QFile::resize(ruta, 0);
    pulsa(&editor, "SpeedButton1");
    QCOMPARE(mensajes().ultimo(), QStringLiteral("¡Este archivo ya Existe! ¿Desea continuar?"));
    QCOMPARE(QFileInfo(ruta).size(), 0);
}

void TestVentanasContratos::contratoTipoGuardaUnaLinea()
{
    TFormaMntContratos lista;
    ejecutorModal() = [](QDialog &d) -> int {
        // Without stored clauses the built-in texts show.
        [&] { QVERIFY(control<QPlainTextEdit>(&d, "Memo3")->toPlainText().startsWith("3- Se deja constancia")); }();
        // A two-line clause with %s slots, to check that saving joins its lines with a single
        // space.
        control<QPlainTextEdit>(&d, "Memo1")->setPlainText("1- Cargo %s\nsección %s");
        control<QPlainTextEdit>(&d, "MemoOtros")->setPlainText("Cláusula extra");
        // Accepting writes the clauses to Programa.cfg as "Linea N" keys under Contrato.
        pulsa(&d, "BitBtn1");
        return d.result();
    };
    lista.botonContratoTipo()->click();
    const ini::ArchivoIni cfg(estado::CarpetaDatos + "Programa.cfg");
    QCOMPARE(cfg.leeTexto("Contrato", "Linea 1"), QStringLiteral("1- Cargo %s sección %s"));
    // Clauses left untouched are saved too, from the built-in text.
    QVERIFY(cfg.leeTexto("Contrato", "Linea 4").startsWith("4- La Remuneración"));
    // A new contract now starts with the saved "Otros Puntos".
    TFrmEdContrato editor("MODIFICA", QString(), QDate(), "Nuevo Contrato");
    QCOMPARE(control<QPlainTextEdit>(&editor, "MemoOtros")->toPlainText(), QStringLiteral("Cláusula extra"));
}

// A contract printed before "Contrato Tipo" was ever accepted prints the
// clauses the template editor shows, each on one line as its "Aceptar" would
// keep them, with the contract's values in their slots; clauses 1 to 4 once
// printed empty.
void TestVentanasContratos::contratoSinPlantillaGuardada()
{
    contratoDel15DeMarzo("LUNES A VIERNES", "08:00 13:00 14:00 18:30");
    TFormaMntContratos lista;
    QStringList muestra;
    ejecutorModal() = [&](QDialog &d) -> int {
        for (const char *memo : {"Memo1", "Memo2", "Memo3", "Memo4"})
            muestra << control<QPlainTextEdit>(&d, memo)->toPlainText();
        pulsa(&d, "BitBtn2");   // "Cancelar": nothing is saved
        return d.result();
    };
    lista.botonContratoTipo()->click();
    QCOMPARE(muestra.size(), 4);
    // Cancelling wrote no "Linea 1".
    QCOMPARE(ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").leeTexto("Contrato", "Linea 1"), QString());

    // With no handler installed, the editor is used directly and nothing modal is expected.
    ejecutorModal() = nullptr;
    TFrmEdContrato editor("MODIFICA", "11111111-1", QDate(2004, 3, 15), "Modificar Contrato");
    escribe(&editor, "EdLugar", "Casa Matriz");
    pulsa(&editor, "btnimprimir");
    QCOMPARE(m_informes.size(), 1);
    const QStringList impreso = m_informes.first().textos(1);
    // Empty slots leave double spaces: the labor and section slots stay empty, the place slot gets
    // Casa Matriz, and clause 2 fills in the days, the hours and the salary written as 250,000.
    const QStringList clausulas = {
        "1- El trabajador se compromete a ejecutar la labor de:  En la sección  o en cualquier otro lugar en que la "
        "empresa tenga un establecimiento o faena, que ahora está  ubicada en el siguiente lugar de trabajo : Casa Matriz",
        "2- La jornada de trabajo será la siguiente: de LUNES A VIERNES, El horario será de: 08:00 13:00 14:00 18:30 "
        "El sueldo mensual de $ 250,000",
        "3- Se deja constancia que el Empleado Sr(a). Ana Rojas Diaz entró a nuestro servicio el 01/03/2004.",
        QString(muestra.at(3)).replace('\n', ' ')};   // no slots: as shown, on one line
    // Clause 4 is compared with the shown text put on one line, since it has no slots to fill.
    QVERIFY(clausulas.at(3).startsWith("4- La Remuneración se cancelará Mensualmente"));
    for (const QString &c : clausulas)
        QVERIFY2(impreso.contains(c), qPrintable(c));
    // The first clause still reads as the editor shows it, up to its first slot.
    QVERIFY(muestra.at(0).startsWith("1- El trabajador se compromete a ejecutar la labor de: %s"));
}

void TestVentanasContratos::reajusteDesdeLaVentana()
{
    TFrmReajuste v;
    QCOMPARE(v.cantidadFilas(), 2);
    // With nobody selected, BitBtn1 is refused.
    pulsa(&v, "BitBtn1");
    QCOMPARE(mensajes().ultimo(), QStringLiteral("Debe seleccionar uno o mas trabajadores"));

    // CheckBox1 selects both workers, and RbPorcentaje switches the amount to a percentage.
    control<QCheckBox>(&v, "CheckBox1")->setChecked(true);
    control<QAbstractButton>(&v, "RbPorcentaje")->click();
    control(&v, "CuEdPorcen")->setText("10");
    pulsa(&v, "BitBtn1");
    QCOMPARE(mensajes().mostrados.at(mensajes().mostrados.size() - 2).texto,
             QStringLiteral("¿ Está seguro de Reajustar el Sueldo Base del o los trabajadores?"));
    // At ten percent, 250,000 becomes 275,000 and 333,335 becomes 366,668 (333,335 x 1.1 =
    // 366,668.5, kept as 366,668). The total is 25,000 + 33,333 = 58,333.
    QCOMPARE(mensajes().ultimo(), QStringLiteral("Se incrementó el sueldo a 2 trabajador(es)\rpor un total de: 58,333"));
    QCOMPARE(v.sueldoFila(0), 275000.0);
    QCOMPARE(v.sueldoFila(1), 366668.0);
    // A successful run clears the select-all box and resets the percentage to 0.00.
    QVERIFY(!control<QCheckBox>(&v, "CheckBox1")->isChecked());
    QCOMPARE(control(&v, "CuEdPorcen")->text(), QStringLiteral("0.00"));

    // Answering No changes nothing.
    v.seleccionaRuts({"11111111-1"});
    mensajes().responde(IdNo);
    pulsa(&v, "BitBtn1");
    QCOMPARE(v.sueldoFila(0), 275000.0);

    // The rate as a Chilean clerk types it: "3,5" is 3.5 %, never 35 %; a
    // text that is no number is refused by the field's name.
    v.seleccionaRuts({"11111111-1"});
    control<QAbstractButton>(&v, "RbPorcentaje")->click();
    // "3x" is refused with a message naming the Porcentaje field, and nothing is applied.
    control(&v, "CuEdPorcen")->setText("3x");
    pulsa(&v, "BitBtn1");
    QVERIFY(mensajes().ultimo().contains("\"Porcentaje\""));
    QCOMPARE(v.sueldoFila(0), 275000.0);
    control(&v, "CuEdPorcen")->setText("3,5");
    pulsa(&v, "BitBtn1");
    // 3.5 % of 275,000 is 9,625, which gives 284,625.
    QCOMPARE(v.sueldoFila(0), 284625.0);

    // A run keeps the order the clerk chose: salary, descending.
    v.RxDBGrid1TitleClick(2);
    v.RxDBGrid1TitleClick(2);
    // After the two title clicks the lower salary, Ana's, is in row 1.
    QCOMPARE(v.rutFila(1), QStringLiteral("11111111-1"));
    v.seleccionaRuts({"11111111-1"});
    control(&v, "CuEdPorcen")->setText("20");
    pulsa(&v, "BitBtn1");
    // Ana is still in row 1 after the run, so the chosen order outlived the update.
    QCOMPARE(v.rutFila(1), QStringLiteral("11111111-1"));
    QCOMPARE(v.sueldoFila(1), 341550.0);   // 284,625 x 1.2
    QCOMPARE(v.sueldoFila(0), 366668.0);

    // SpeedButton1 prints the readjustment history, whose first page holds both earlier totals,
    // 58,333 and 9,625.
    pulsa(&v, "SpeedButton1");
    QCOMPARE(m_informes.size(), 1);
    QVERIFY(m_informes.first().textos(1).contains("58,333"));
    QVERIFY(m_informes.first().textos(1).contains("9,625"));
}

// An amount in "Pesos" longer than a salary can be is refused by the
// field's name before anything is asked, whether it raises or lowers: twenty
// digits once overflowed to a salary of 9,223,372,036,854,775,807
// ("Disminuir") and "Aumentar" was refused as below zero. An amount the
// field takes but the salary cannot is refused for the reason that holds.
void TestVentanasContratos::reajustePesosFueraDeRango_data()
{
    QTest::addColumn<bool>("aumentar");
    QTest::addColumn<QString>("pesos");
    QTest::addColumn<bool>("pregunta");   // the confirmation was asked
    QTest::addColumn<QString>("motivo");
    // The length check comes before any confirmation, and both directions get this same message
    // for nineteen digits.
    const QString largo = QStringLiteral("El valor ingresado en \"Pesos\" (1234567890123456789) es demasiado grande: "
                                         "admite hasta 10 cifras (9.999.999.999).");
    QTest::newRow("aumentar 19 cifras") << true << "1234567890123456789" << false << largo;
    QTest::newRow("disminuir 19 cifras") << false << "1234567890123456789" << false << largo;
    // Sixteen digits, still over the ten the field allows.
    QTest::newRow("aumentar 2^53 + 1") << true << "9007199254740993" << false
                                       << "El valor ingresado en \"Pesos\" (9007199254740993) es demasiado grande: "
                                          "admite hasta 10 cifras (9.999.999.999).";
    // Ten nines pass the field, but 250,000 plus that amount is over the storable maximum. The
    // question is asked first and the refusal follows.
    QTest::newRow("aumentar sobre el máximo") << true << "9.999.999.999" << true
                                              << "El reajuste dejaría el sueldo base sobre el máximo que se puede guardar "
                                                 "(9.999.999.999) a: ";
    // Lowering by the same amount would take 250,000 below zero.
    QTest::newRow("disminuir bajo cero") << false << "9.999.999.999" << true
                                         << "El reajuste dejaría bajo cero el sueldo base de: ";
}

void TestVentanasContratos::reajustePesosFueraDeRango()
{
    QFETCH(bool, aumentar);
    QFETCH(QString, pesos);
    QFETCH(bool, pregunta);
    QFETCH(QString, motivo);
    TFrmReajuste v;
    // Both workers are selected, so each can be checked unchanged afterwards.
    control<QCheckBox>(&v, "CheckBox1")->setChecked(true);
    control<QAbstractButton>(&v, aumentar ? "RbAumentar" : "RbDisminuir")->click();
    control(&v, "CuedPesos")->setText(pesos);
    pulsa(&v, "BitBtn1");
    // Only the start is compared, because the message goes on after the colon.
    QVERIFY2(mensajes().ultimo().startsWith(motivo), qPrintable(mensajes().ultimo()));
    QCOMPARE(mensajes().contiene("¿ Está seguro de Reajustar"), pregunta);
    QCOMPARE(v.sueldoFila(0), 250000.0);
    QCOMPARE(v.sueldoFila(1), 333335.0);
    QCOMPARE(columnaPersonal("11111111-1", "PER_SUELDO").toDouble(), 250000.0);
    // No row reached the reajuste table.
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("select count(*) as n from reajuste"));
    q.abre();
    QCOMPARE(q.entero("n"), 0LL);
    // What was typed and chosen stays for the clerk to correct.
    QCOMPARE(control(&v, "CuedPesos")->text(), pesos);
    QCOMPARE(control<QTableView>(&v, "RxDBGrid1")->selectionModel()->selectedRows().size(), 2);
}

// The workers' grids of the readjustment and of the vacation vouchers choose
// as every list does: a click chooses one worker, Ctrl+click adds or drops
// one, Shift+click a range, and the same from the keyboard. A plain click
// once only added its row, so a worker clicked before stayed chosen.
// Steps: "clic N", "ctrl N", "shift N" (mouse on row N), "todos" ("Marcar
// todos"), or a key sequence ("Down", "Shift+Down", "Ctrl+Space").
void TestVentanasContratos::eleccionDeTrabajadores_data()
{
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QStringList>("elegidos");
    // Each case pairs its steps with the RUTs left selected, sorted. For example, "clic 0", two
    // "Ctrl+Down" and "Ctrl+Space" move the current row to 2 without changing the choice and then
    // add it, which leaves rows 0 and 2.
    const QStringList casos[][2] = {
        {{"clic 0", "clic 2"}, {"33333333-3"}},
        {{"clic 0", "ctrl 2"}, {"11111111-1", "33333333-3"}},
        {{"clic 0", "ctrl 2", "ctrl 0"}, {"33333333-3"}},
        {{"clic 0", "shift 2"}, {"11111111-1", "22222222-2", "33333333-3"}},
        {{"todos", "clic 1"}, {"22222222-2"}},
        {{"clic 0", "Down"}, {"22222222-2"}},
        {{"clic 0", "Shift+Down", "Shift+Down"}, {"11111111-1", "22222222-2", "33333333-3"}},
        {{"clic 0", "Ctrl+Down", "Ctrl+Down", "Ctrl+Space"}, {"11111111-1", "33333333-3"}},
    };
    // Every case runs once per window; the window name goes in front of the steps, and the test
    // takes it off.
    for (const char *ventana : {"reajuste", "feriados"})
        for (const auto &c : casos)
            QTest::addRow("%s: %s", ventana, qPrintable(c[0].join(", "))) << (QStringList{ventana} + c[0]) << c[1];
}

void TestVentanasContratos::eleccionDeTrabajadores()
{
    QFETCH(QStringList, pasos);
    QFETCH(QStringList, elegidos);
    // Eva is the third row that "clic 2" and the shift ranges need.
    persona("33333333-3", "Eva", "Tapia", "Vera", 400000, {{"PER_FECING", QDate(2003, 1, 1)}});
    std::unique_ptr<QDialog> v;
    if (pasos.takeFirst() == "reajuste")
        v = std::make_unique<TFrmReajuste>();
    else
        v = std::make_unique<TFrmFeriados>();
    // Mouse and key events need a shown, active window, and the wait makes sure the keys reach it.
    v->show();
    QApplication::setActiveWindow(v.get());
    QVERIFY(QTest::qWaitForWindowActive(v.get()));
    auto *grilla = control<QTableView>(v.get(), "RxDBGrid1");
    QCOMPARE(grilla->model()->rowCount(), 3);
    for (const QString &paso : pasos) {
        const QStringList partes = paso.split(' ');
        if (partes.size() == 2) {
            const Qt::KeyboardModifiers mod = partes[0] == "ctrl" ? Qt::ControlModifier
                : partes[0] == "shift"                        ? Qt::ShiftModifier
                                                              : Qt::NoModifier;
            // Each click lands in the middle of column 1 of row N.
            const QRect celda = grilla->visualRect(grilla->model()->index(partes[1].toInt(), 1));
            QTest::mouseClick(grilla->viewport(), Qt::LeftButton, mod, celda.center());
        } else if (paso == "todos") {
            control<QCheckBox>(v.get(), "CheckBox1")->click();
        } else {
            const QKeySequence k(paso);
            // Keys are sent to the window; k[0] splits a sequence such as "Shift+Down" into its
            // key and its modifiers.
            QTest::keyClick(v->windowHandle(), Qt::Key(k[0].key()), k[0].keyboardModifiers());
        }
    }
    QStringList vistos;
    for (const QModelIndex &i : grilla->selectionModel()->selectedRows())
        vistos << grilla->model()->index(i.row(), 0).data().toString();
    vistos.sort();
    QCOMPARE(vistos, elegidos);
}

// The clerk clicks Ana, thinks better of it and clicks Luis, lowers by
// $10.000: Luis alone goes from 333,335 to 323,335 and Ana keeps 250,000.
void TestVentanasContratos::reajusteBajaSoloAlElegido()
{
    TFrmReajuste v;
    v.show();
    QApplication::setActiveWindow(&v);
    QVERIFY(QTest::qWaitForWindowActive(&v));
    auto *grilla = control<QTableView>(&v, "RxDBGrid1");
    for (int fila : {0, 1})
        QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, grilla->visualRect(grilla->model()->index(fila, 1)).center());
    pulsa(&v, "RbDisminuir");
    auto *pesos = control(&v, "CuedPesos");
    pesos->setFocus();
    // selectAll before typing replaces whatever the field showed.
    pesos->selectAll();
    QTest::keyClicks(pesos, "10000");
    // A real mouse click on the button, after the amount has been typed key by key.
    QTest::mouseClick(control<QAbstractButton>(&v, "BitBtn1"), Qt::LeftButton);
    // 333,335 - 10,000 = 323,335. The total is shown without a thousands separator, unlike the
    // percentage run.
    QCOMPARE(mensajes().ultimo(), QStringLiteral("Se disminuyó el sueldo a 1 trabajador(es)\rpor un total de: 10000"));
    QCOMPARE(columnaPersonal("11111111-1", "PER_SUELDO").toDouble(), 250000.0);
    QCOMPARE(columnaPersonal("22222222-2", "PER_SUELDO").toDouble(), 323335.0);
}

void TestVentanasContratos::feriadosDesdeLaVentana()
{
    TFrmFeriados v;
    // With no help installed, the standard notice is shown.
    pulsa(&v, "SpeedButton1");
    QCOMPARE(mensajes().ultimo(), TextoAyudaNoInstalada);
    // The range defaults to the whole of 2004.
    QCOMPARE(control<QDateEdit>(&v, "DateEdit1")->date(), QDate(2004, 1, 1));
    QCOMPARE(control<QDateEdit>(&v, "DateEdit2")->date(), QDate(2004, 12, 31));
    pulsa(&v, "BitBtn1");
    QCOMPARE(mensajes().ultimo(), QStringLiteral("Debe seleccionar por lo menos un trabajador"));

    // The vacation's dates typed into "Desde" and "Hasta" after a click; Enter
    // leaves "Hasta" and checks it.
    v.show();
    QApplication::setActiveWindow(&v);
    QVERIFY(QTest::qWaitForWindowActive(&v));
    // Hasta set to 01/04 before Desde's 05/04 is refused when Enter leaves the field.
    TecleaFecha(control<QDateEdit>(&v, "DateEdit3"), "05042004");
    TecleaFecha(control<QDateEdit>(&v, "DateEdit4"), "01042004");
    QTest::keyClick(v.windowHandle(), Qt::Key_Return);
    QCOMPARE(mensajes().ultimo(), QStringLiteral("La fecha Hasta no debe ser menor a la fecha Desde"));
    TecleaFecha(control<QDateEdit>(&v, "DateEdit4"), "16042004");
    QCOMPARE(control<QDateEdit>(&v, "DateEdit3")->date(), QDate(2004, 4, 5));
    QCOMPARE(control<QDateEdit>(&v, "DateEdit4")->date(), QDate(2004, 4, 16));
    // Ten working days, with both workers chosen through CheckBox1.
    control<QSpinBox>(&v, "EdDiasHabiles")->setValue(10);
    control<QCheckBox>(&v, "CheckBox1")->setChecked(true);
    TestigoEspera espera;
    pulsa(&v, "BitBtn1");
    QCOMPARE(espera.resumen(), QStringList{"Espere un momento por favor... [0] cerrada"});   // a flash
    QCOMPARE(m_informes.size(), 1);
    // Two workers give two pages, one voucher each.
    QCOMPARE(m_informes.first().cantidadPaginas(), 2);
    // The preview printing again writes nothing more: the note is there once.
    const QString nota = QStringLiteral("\rMes de ABRIL\r        Período de vacaciones: del 05/04/2004 al 16/04/2004\r");
    // Each worker's PER_MEMO holds the note exactly once.
    QCOMPARE(columnaPersonal("11111111-1", "PER_MEMO").toString(), nota);
    QCOMPARE(columnaPersonal("22222222-2", "PER_MEMO").toString(), nota);
}

void TestVentanasContratos::apvOrdenaYImprime()
{
    TFrmEmpconAPV v;
    auto *grilla = control<QTableView>(&v, "DBGrid1");
    // Both employees have APV after init, so both list.
    QCOMPARE(grilla->model()->rowCount(), 2);
    auto rutEn = [&](int fila) { return grilla->model()->index(fila, 0).data().toString(); };
    // Emitting the header's sectionClicked mimics a click on column 3 for whatever is connected to
    // it; sortByColumn then applies the indicator's order.
    grilla->horizontalHeader()->sectionClicked(3);
    grilla->sortByColumn(3, grilla->horizontalHeader()->sortIndicatorOrder());
    const QString primero = rutEn(0);
    // Sorting the other way must put the other employee first.
    grilla->sortByColumn(3, grilla->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                                   : Qt::AscendingOrder);
    QVERIFY(rutEn(0) != primero);
    TestigoEspera espera;
    pulsa(&v, "BitBtn1");
    QCOMPARE(espera.resumen(), QStringList{"Espere un momento por favor... [0,50] cerrada"});   // two rows
    QCOMPARE(m_informes.size(), 1);
    QCOMPARE(m_informes.first().titulo, QStringLiteral("Empleados con A.P.V."));
}

void TestVentanasContratos::mesCerrado_data()
{
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<bool>("enOtroEquipo");
    // Each window runs twice: once closed before it opens, and once closed after it is open,
    // standing for another workstation.
    for (const char *v : {"reajuste"})
        for (const bool otro : {false, true})
            QTest::addRow("%s, cerrado %s", v, otro ? "en otro equipo" : "aquí") << QString(v) << otro;
}

// Closed here before the window opens, the month is only consulted: the
// button that writes is disabled and nothing is said. Closed on another
// workstation while the window was open, the click saves nothing, says so,
// leaves what was typed and chosen, and the button is disabled.
void TestVentanasContratos::mesCerrado()
{
    QFETCH(QString, ventana);
    QFETCH(bool, enOtroEquipo);
    // Closing before construction lets the window see the closed month from the start.
    if (!enOtroEquipo)
        CierraMes(2004, 4);
    const bool reajuste = ventana == "reajuste";
    std::unique_ptr<QDialog> v;
    if (reajuste)
        v = std::make_unique<TFrmReajuste>();
    else
        v = std::make_unique<TFrmFeriados>();
    // BitBtn1 is enabled only if the month was still open when the window was built.
    QCOMPARE(control<QWidget>(v.get(), "BitBtn1")->isEnabled(), enOtroEquipo);
    if (!enOtroEquipo) {
        QVERIFY(mensajes().mostrados.isEmpty());
        return;
    }
    if (reajuste) {
        static_cast<TFrmReajuste *>(v.get())->seleccionaRuts({"11111111-1"});
        control(v.get(), "CuedPesos")->setText("1000");
    } else {
        static_cast<TFrmFeriados *>(v.get())->seleccionaRuts({"11111111-1"});
        control<QDateEdit>(v.get(), "DateEdit3")->setDate(QDate(2004, 4, 5));
        control<QDateEdit>(v.get(), "DateEdit4")->setDate(QDate(2004, 4, 16));
    }
    // Closing now, after the window read the month as open, stands for a closing done elsewhere.
    CierraMes(2004, 4);
    pulsa(v.get(), "BitBtn1");
    QCOMPARE(mensajes().ultimo(), QStringLiteral("El mes de abril de 2004 de la empresa 001 fue cerrado en otra ventana del programa, en este equipo o en otro: "
                                                 "no se grabó ningún cambio."));
    QVERIFY(!control<QWidget>(v.get(), "BitBtn1")->isEnabled());
    // Nothing is printed and neither the salary nor the memo changes, while the selection and the
    // typed values remain.
    QVERIFY(m_informes.isEmpty());
    QCOMPARE(columnaPersonal("11111111-1", "PER_SUELDO").toDouble(), 250000.0);
    QCOMPARE(columnaPersonal("11111111-1", "PER_MEMO").toString(), QString());
    const auto *grilla = control<QTableView>(v.get(), "RxDBGrid1");
    QCOMPARE(grilla->selectionModel()->selectedRows().size(), 1);
    if (reajuste)
        QCOMPARE(control(v.get(), "CuedPesos")->text(), QStringLiteral("1000"));
    else
        QCOMPARE(control<QDateEdit>(v.get(), "DateEdit4")->date(), QDate(2004, 4, 16));
}

void TestVentanasContratos::feriadosEnMesCerrado_data()
{
    QTest::addColumn<bool>("enOtroEquipo");
    QTest::addColumn<QString>("primero");   // what the first print says
    const QString sinNota = QStringLiteral("El comprobante se imprime, pero el período de vacaciones no se anotó "
                                           "en la Hoja de Vida de los trabajadores.");
    // Closed before opening, the message says the month is closed; closed after, it is the
    // concurrent-closing message. Both end with the same note.
    QTest::newRow("cerrado aquí") << false << QStringLiteral("El mes de abril de 2004 está cerrado.\r") + sinNota;
    QTest::newRow("cerrado en otro equipo")
        << true
        << QStringLiteral("El mes de abril de 2004 de la empresa 001 fue cerrado en otra ventana del programa, en este equipo o en otro: no se grabó ningún "
                          "cambio.\r") + sinNota;
}

// A closed month still gives its vouchers: "&Imprimir" is enabled, the
// voucher comes out with the dates as typed, and the clerk is told that
// the memo note was not added; no memo changes. A closing on another
// workstation met at the first print makes the window take the month as
// closed from then on.
void TestVentanasContratos::feriadosEnMesCerrado()
{
    QFETCH(bool, enOtroEquipo);
    QFETCH(QString, primero);
    if (!enOtroEquipo)
        CierraMes(2004, 4);
    TFrmFeriados v;
    // Unlike reajuste, the print button stays enabled with the month closed.
    QVERIFY(habilitado(&v, "BitBtn1"));
    v.seleccionaRuts({"11111111-1"});
    control<QDateEdit>(&v, "DateEdit3")->setDate(QDate(2004, 4, 5));
    control<QDateEdit>(&v, "DateEdit4")->setDate(QDate(2004, 4, 16));
    if (enOtroEquipo)
        CierraMes(2004, 4);
    pulsa(&v, "BitBtn1");
    // Exactly one message appears on the first print.
    QCOMPARE(mensajes().mostrados.size(), 1);
    QCOMPARE(mensajes().ultimo(), primero);
    QCOMPARE(m_informes.size(), 1);
    // One worker gives one page, with the dates as set.
    QCOMPARE(m_informes.first().cantidadPaginas(), 1);
    QVERIFY(m_informes.first().textos(1).contains(QStringLiteral("05/04/2004")));
    QCOMPARE(columnaPersonal("11111111-1", "PER_MEMO").toString(), QString());

    // A second print again produces a voucher, now with the plain "closed" message whichever case
    // this is, and the memo stays empty.
    pulsa(&v, "BitBtn1");
    QCOMPARE(m_informes.size(), 2);
    QVERIFY(mensajes().ultimo().startsWith(QStringLiteral("El mes de abril de 2004 está cerrado.\r")));
    QCOMPARE(columnaPersonal("11111111-1", "PER_MEMO").toString(), QString());
}

PRUEBA_PANTALLAS_MAIN(TestVentanasContratos)
#include "test_ventanas_contratos.moc"
