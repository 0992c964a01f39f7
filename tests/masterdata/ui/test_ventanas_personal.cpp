/*
 * Drives the personnel windows the way a clerk would and checks what they show, refuse and store:
 * the employee editor, the employee list with its search, sort, delete and print, the life-record
 * sheet, the gross-salary calculator, the sections windows, the date-range dialog and the
 * allowance help. Each test starts from an environment that `init` builds: company 001 opened on
 * April 2004, one AFP fund, one ISAPRE and a month parameter row. Dialogs that the tested code
 * hands to `ejecutorModal()` are intercepted by `Ejecutor`, which records their class names and
 * lets a test lambda fill and close them. Reports go to `salidaReporte()`, where the tests capture
 * page 1's texts. Messages are read from, and answered through, the environment's
 * `RegistroMensajes`.
 */
#include "app/despachador.h"
#include "app/pantallas_personal.h"
#include "core/carpetas.h"
#include "core/empresas.h"
#include "core/estado.h"
#include "core/ui/ayuda.h"
#include "masterdata/afp_isapre.h"
#include "masterdata/empleados.h"
#include "masterdata/ui/ayuda_colacion.h"
#include "masterdata/ui/buscar.h"
#include "masterdata/ui/calcula_sueldo_bruto.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/ui/editor_personal.h"
#include "masterdata/ui/hoja_vida_ventana.h"
#include "masterdata/ui/lista_personal_ventana.h"
#include "masterdata/ui/rango_fechas.h"
#include "masterdata/ui/secciones_ventanas.h"
#include "../fixture_parametros.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Intercepts modal dialogs while it lives. Each dialog passed to `ejecutorModal()` has its class
// name added to `abiertas`, so a test can check which windows opened and in what order. The dialog
// is then handed to `conduce`, whose return value stands for the dialog's result. With no
// `conduce` set the result is 0. The destructor clears the hook, so one `Ejecutor` must not
// outlive its test, and two must not be alive at once.
struct Ejecutor {
    // The lambda captures `this`, so the object must stay where it was built; copying or moving it
    // would leave the hook pointing at the old instance.
    Ejecutor() { ejecutorModal() = [this](QDialog &d) { abiertas.append(d.metaObject()->className()); return conduce ? conduce(d) : 0; }; }
    ~Ejecutor() { ejecutorModal() = nullptr; }
    QStringList abiertas;
    std::function<int(QDialog &)> conduce;
};

// Finds a child control by its object name, searching the whole tree below `ventana`, and casts it
// to `T`. The default type is `QLineEdit` because most fields looked up are line edits.
template <class T = QLineEdit>
T *w(const QObject *ventana, const char *nombre)
{
    T *c = ventana->findChild<T *>(QString::fromLatin1(nombre));
    // `qFatal` aborts the whole test program, not just the current test. A renamed or missing
    // control therefore stops every later test, and the name of the control printed is the clue.
    if (!c)
        qFatal("falta el control %s", nombre);
    return c;
}

// Replaces the month's single `fijos` row in `CarpetaMes()`. The three parameters go into UTIFIJA,
// UTIEMPR and UF. Every other value is fixed: UTM 30000, POR_TOPE 25, FAC_REB 10, COD_APVC '000',
// an empty TOPE_APV_HASTA, COLACION 5000 and MOVILIZA 3000. Tests that need other values call it
// again or update the row afterwards. `sinUFCierra` passes an empty UF to reach the
// missing-parameter path.
void fijos(const QString &utiFija = "S", const QString &utiEmpr = "N", const QString &uf = "20000")
{
    // The delete comes first so the table holds exactly one row, whichever test called this
    // earlier.
    db::Consulta(CarpetaMes(), "delete from fijos").ejecuta();
    db::Consulta q(CarpetaMes(), "insert into fijos (UF, UTM, UTIFIJA, UTIEMPR, POR_TOPE, TIENE_TOPE, SEG_DESEMPLEO, FAC_REB, "
                                 "COD_APVC, TOPE_APV_HASTA, COLACION, MOVILIZA, SUL_MINIMO, FAC_MINIMO) values (:uf, '30000', :fija, :empr, '25', 'S', "
                                 "'0.6', '10', '000', '', '5000', '3000', '135000', '4.75')");
    q.param(":uf", uf).param(":fija", utiFija).param(":empr", utiEmpr).ejecuta();
    // What the pay calculation needs besides: caps, allowance brackets, tax brackets.
    QString sql = "update fijos set SUELDO1 = '150000', SUELDO2 = '250000', SUELDO3 = '400000', PAGO1 = '4000', "
                  "PAGO2 = '3000', PAGO3 = '1000', IMPO_MAX = '60', SALUD = '4.2'";
    // Each row holds four values, written into columns UTMD<n>, UTMH<n>, FAC<n> and REB<n> with n
    // = row + 1. For example, row 1 gives UTMD2 = '13.5', UTMH2 = '30', FAC2 = '0.05' and REB2 =
    // '0.675'. All 32 assignments are added to one UPDATE statement.
    const double tramos[8][4] = {{0, 13.5, 0, 0},        {13.5, 30, 0.05, 0.675}, {30, 50, 0.10, 2.175},
                                 {50, 70, 0.15, 4.675},  {70, 90, 0.25, 11.675},  {90, 120, 0.32, 17.975},
                                 {120, 150, 0.37, 23.975}, {150, 99999, 0.40, 28.475}};
    // `QString::arg(double)` writes each number in the shortest form, so 13.5 is stored as the
    // text '13.5' and 0 as '0'.
    for (int n = 0; n < 8; ++n)
        sql += QString(", UTMD%1 = '%2', UTMH%1 = '%3', FAC%1 = '%4', REB%1 = '%5'")
                   .arg(n + 1).arg(tramos[n][0]).arg(tramos[n][1]).arg(tramos[n][2]).arg(tramos[n][3]);
    db::Consulta(CarpetaMes(), sql).ejecuta();
}

// Inserts one employee into the month with fixed data: first name ANA, second surname DIAZ, hired
// 2004-01-01, salary 400000, AFP '01' at 10, ISAPRE '00', zero days a week, 45 weekly hours and
// insurance 'S'. `extra` is a comma-separated SET list applied to the new row, such as
// "PER_SECCION = '1', PER_FECRET = '2004-04-30'". It can also overwrite the defaults just
// inserted, as `AFP_COTIZA = NULL` does.
void persona(const QString &rut, const QString &paterno, const QString &extra = {})
{
    db::Consulta(CarpetaMes(), "insert into personal (PER_NUMRUT, PER_NOMBRE, PER_APEPAT, PER_APEMAT, PER_FECING, PER_SUELDO, "
                               "AFP_CODIGO, AFP_COTIZA, ISA_CODIGO, PER_DIASEM, PER_HORSEM, TIENE_SEGURO) values "
                               "(:r, 'ANA', :p, 'DIAZ', '2004-01-01', 400000, '01', 10, '00', 0, 45, 'S')")
        .param(":r", rut).param(":p", paterno).ejecuta();
    // An empty `extra` skips the UPDATE, since "update personal set  where …" would not be valid
    // SQL.
    if (!extra.isEmpty())
        db::Consulta(CarpetaMes(), "update personal set " + extra + " where PER_NUMRUT = :r").param(":r", rut).ejecuta();
}

// What a new employee needs before "&Grabar", typed as the clerk types it.
void llenaNuevo(TFormaEdPersonal *e)
{
    w(e, "EdRut")->setText("12345678-5");
    w(e, "EdNombres")->setText("JUAN");
    w(e, "EdtPaterno")->setText("PEREZ");
    w(e, "EdMaterno")->setText("SOTO");
    w(e, "MedFecIng")->setText("01/04/2004");
    auto *afp = w<QComboBox>(e, "CBoxAfp");
    afp->setCurrentIndex(afp->findData("01"));
    // The click handler is called by hand after the index is set, as every test here does.
    // `agregaConFoto` shows that the handler fills the mandatory-contribution and S.I.S. fields
    // from the fund.
    e->CBoxAfpClick();
}

// Reads one column of one employee in the current month. An employee who is not there gives an
// empty hash and an invalid `QVariant`, so `isNull()` is true both for a missing row and for an
// SQL NULL. Tests that check a deletion rely on this.
QVariant columna(const QString &rut, const QString &campo)
{
    return personal::LeeFilaPersonal(CarpetaMes(), rut).value_or(QVariantHash()).value(campo);
}

} // namespace

// Each private slot is a Qt Test case. `init` and `cleanup` run around every one of them, so no
// test sees data, messages or windows left by another.
class TestVentanasPersonal : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> m_entorno;

private slots:
    void init()
    {
        // A fresh environment per test. `m_entorno` must be reset in `cleanup` before the next
        // `init`, because the folders and the message log are read through it.
        m_entorno = std::make_unique<EntornoPrueba>();
        fixture::creaEmpresa("001", 2004, 4);
        fixture::activa("001", 2004, 4);
        // Fund '01' with rate 10.0 and S.I.S. 1.44 is the one every editor test chooses. The
        // editor shows these values as "10,00" and "1,44".
        db::Consulta(estado::CarpetaDatos, "insert into afp (AFP_CODIGO, AFP_NOMBRE, AFP_COTIZA, AFP_SIS, COD_PREVIRED) values "
                                           "('01', 'CAPITAL', 10.0, 1.44, '03')").ejecuta();
        // Only ISAPRE '05' exists. `institucionCreadaSeElige` expects a created insurer to appear
        // after the items loaded from here.
        db::Consulta(estado::CarpetaDatos, "insert into isapre (ISA_CODIGO, ISA_NOMBRE) values ('05', 'BANMEDICA')").ejecuta();
        fijos();
    }
    void cleanup() { m_entorno.reset(); }

    void registradas()
    {
        // Registration must run before the lookups. The check on `abreCodigosPreviRed` confirms
        // that registering also installs the editor's hook for the PreviRed codes.
        RegistraPantallasPersonal();
        QVERIFY(registroPantallas().registrada("TFormaMntPersonal"));
        QVERIFY(registroPantallas().registrada("TFrmListaSeccion"));
        QVERIFY(TFormaEdPersonal::abreCodigosPreviRed);
    }

    void agregaConFoto()
    {
        // A real image is written to disk because the editor loads the file chosen through
        // `eligeFoto` and copies it into the company's Fotos folder, naming it after the RUT.
        QImage img(40, 50, QImage::Format_RGB32);
        img.fill(Qt::blue);
        const QString foto = m_entorno->subcarpeta("fotos") + "/Juan.JPG";
        QVERIFY(img.save(foto, "JPG"));
        Ejecutor ejecutor;
        // Runs inside the editor that "Agregar" opens, as the clerk would, and returns the
        // editor's own result so the list sees an accepted dialog.
        ejecutor.conduce = [&](QDialog &d) -> int {
            auto *e = qobject_cast<TFormaEdPersonal *>(&d);
            if (!e)
                return 0;
            // The QVERIFY and QCOMPARE macros end the enclosing function with a plain `return`
            // when they fail, which cannot compile inside a lambda that returns int. The inner
            // void lambda gives them somewhere to return from. A failure then skips the rest of
            // the typing, but the outer lambda still returns `e->result()`.
            [&] {
            e->FormActivate();
            // A new employee: FONASA ticked, the gratificación proposed, the photo button off.
            QVERIFY(w<QCheckBox>(e, "ChkBoxFonasa")->isChecked());
            QVERIFY(!w<QComboBox>(e, "CBoxIsapre")->isEnabled());
            QVERIFY(w<QRadioButton>(e, "rbtcon")->isChecked());
            QVERIFY(w<QRadioButton>(e, "rbtcontope")->isChecked());
            QVERIFY(!e->botonHojaVida()->isEnabled());
            w(e, "EdRut")->setText("12345678-5");
            w(e, "EdNombres")->setText("JUAN");
            w(e, "EdtPaterno")->setText("PEREZ");
            w(e, "EdMaterno")->setText("SOTO");
            // The salary is typed in the Chilean form with dot thousands. The next check shows
            // that the six-month average follows the base salary while it is typed.
            w(e, "EdSueldo")->setText("450.000");
            QCOMPARE(w(e, "EdPromedio")->text(), QString("450.000"));
            w(e, "MedFecIng")->setText("01/04/2004");
            auto *afp = w<QComboBox>(e, "CBoxAfp");
            afp->setCurrentIndex(afp->findData("01"));
            e->CBoxAfpClick();
            QCOMPARE(w(e, "EdCotObliga")->text(), QString("10,00"));
            QCOMPARE(w(e, "CuEdSis")->text(), QString("1,44"));
            // Replaces the file chooser so no system dialog opens. The button then loads `foto`
            // into the image label.
            e->eligeFoto = [&](QWidget *) { return foto; };
            w<QPushButton>(e, "SpeedButton6")->click();
            QVERIFY(!w<QLabel>(e, "Image3")->pixmap().isNull());
            w<QPushButton>(e, "BtnAceptar")->click();
            }();
            return e->result();
        };
        TFormaMntPersonal lista;
        lista.botonAgregar()->click();
        // Only the editor opened. Any other dialog, such as a confirmation routed through the same
        // hook, would show up in `abiertas`.
        QCOMPARE(ejecutor.abiertas, QStringList{"TFormaEdPersonal"});
        QCOMPARE(lista.cantidadFilas(), 1);
        QCOMPARE(lista.rutFila(0), QString("12345678-5"));
        QCOMPARE(columna("12345678-5", "PER_GRATIF").toInt(), 25);
        QCOMPARE(columna("12345678-5", "PER_TOPLEG").toString(), QString("S"));
        QCOMPARE(columna("12345678-5", "AFP_SIS").toDouble(), 1.44);
        // The stored copy is named after the RUT with a lowercase extension, whatever the chosen
        // file was called.
        QVERIFY(QFile::exists(CarpetaEmpresa() + "/Fotos/12345678-5.jpg"));
        QVERIFY(m_entorno->mensajes().mostrados.size() == 1);   // only the photo's question
    }

    void chequeoEnLaVentana()
    {
        // The editor is built and loaded without being shown. `carga` and `FormActivate` are
        // called in the order the tests always use: load, then activate.
        TFormaEdPersonal e;
        e.carga();
        e.FormActivate();
        w(&e, "EdRut")->setText("12345678-5");
        // Zero weekly hours is checked before the names. The first click therefore reports the
        // hours, even though the names are empty too.
        w(&e, "CEdHorSemana")->setText("0");
        w<QPushButton>(&e, "BtnAceptar")->click();
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("El valor ingresado en Horas Semanales debe ser mayor a cero..."));
        QCOMPARE(m_entorno->mensajes().mostrados.last().titulo, QString("Atención !"));
        w(&e, "CEdHorSemana")->setText("45");
        // Moves to page 2 before the second click. The name check must bring back page 0, where
        // the name fields are, and the next asserts prove that it does.
        w<QTabWidget>(&e, "PControl1")->setCurrentIndex(2);
        w<QPushButton>(&e, "BtnAceptar")->click();
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("Debe ingresar los nombres de la persona..."));
        QCOMPARE(w<QTabWidget>(&e, "PControl1")->currentIndex(), 0);
        // Refused saves leave the dialog result at 0 and write nothing. The count query below
        // checks the table itself, not only the dialog.
        QCOMPARE(e.result(), 0);
        db::Consulta q(CarpetaMes(), "select count(*) as n from personal");
        q.abre();
        QCOMPARE(q.entero("n"), 0LL);
    }

    // "&Grabar" clicked right after the APV field's own warning: the save
    // refuses the amount on its own, names the field, and what was typed stays.
    void topeApvAlGrabarConElMouse()
    {
        TFormaEdPersonal e;
        e.carga();
        // The editor is shown and made active because this test uses a real mouse click. Pressing
        // the button takes the focus from the UF field, and so the field's own exit check runs
        // before the save.
        e.show();
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        llenaNuevo(&e);
        w(&e, "EdSueldo")->setText("400.000");
        w<QTabWidget>(&e, "PControl1")->setCurrentIndex(3);
        auto *apv = w<QComboBox>(&e, "CBxAPV");
        // An item is added by hand so an APV institution is chosen and the UF field takes input.
        // Its text only needs to stand for some institution.
        apv->addItem("005 CUPRUM");
        apv->setCurrentIndex(apv->count() - 1);
        auto *uf = w(&e, "CuEdAPVUF");
        uf->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(uf));
        uf->selectAll();
        // `keyClicks` types over the selected text, so the field holds exactly "50,01", just above
        // the 50 UF cap.
        QTest::keyClicks(uf, "50,01");
        RegistroMensajes &m = m_entorno->mensajes();
        // Earlier messages are cleared so the two counted below come from this one click: the
        // field's exit warning, then the save's refusal naming the field.
        m.mostrados.clear();
        QTest::mouseClick(w<QPushButton>(&e, "BtnAceptar"), Qt::LeftButton);
        QCOMPARE(m.mostrados.size(), 2);
        QCOMPARE(m.mostrados[0].texto, QString("El Monto del APV no debe ser mayor a 50 UF"));
        QCOMPARE(m.mostrados[1].texto, QString("El Monto del APV no debe ser mayor a 50 UF (\"Ahorro en UF (APV 1)\")."));
        QVERIFY(e.isVisible());
        // After the refusal the editor stays on page 3 and gives the focus back to the field, so
        // the clerk can correct the amount where it was typed.
        QCOMPARE(w<QTabWidget>(&e, "PControl1")->currentIndex(), 3);
        QCOMPARE(uf->text(), QString("50,01"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(uf));
        db::Consulta q(CarpetaMes(), "select count(*) as n from personal");
        q.abre();
        QCOMPARE(q.entero("n"), 0LL);
        // Within the cap the same click saves.
        uf->selectAll();
        // Exactly 50 is accepted, so the cap includes its limit.
        QTest::keyClicks(uf, "50");
        QTest::mouseClick(w<QPushButton>(&e, "BtnAceptar"), Qt::LeftButton);
        QCOMPARE(columna("12345678-5", "UF_APV").toDouble(), 50.0);
    }

    // A fund or insurer created through "+" can be chosen at once, and what
    // the clerk had chosen before stays chosen.
    void institucionCreadaSeElige()
    {
        TFormaEdPersonal e;
        e.carga();
        e.FormActivate();
        auto *afp = w<QComboBox>(&e, "CBoxAfp");
        auto *isapre = w<QComboBox>(&e, "CBoxIsapre");
        afp->setCurrentIndex(afp->findData("01"));
        Ejecutor ejecutor;
        // The same handler serves both "+" buttons. `estado::ModoAfp` tells it which creation
        // dialog the editor opened, and it saves a fund or an insurer straight to the data folder
        // without touching the dialog's controls.
        ejecutor.conduce = [](QDialog &) {
            if (estado::ModoAfp)
                GuardaAfp({"02", "HABITAT", 11.27, "08", 1.49});
            else
                GuardaIsapre({"06", "CONSALUD", "12"});
            return 0;
        };
        w<QPushButton>(&e, "Image1")->click();
        QCOMPARE(ejecutor.abiertas, QStringList{"Tfrmingafpisapre"});
        // The fund list is rebuilt with the new fund at index 2, and the clerk's earlier choice of
        // '01' survives the rebuild. The voluntary-fund list is refreshed from the same data.
        QCOMPARE(afp->count(), 3);
        QCOMPARE(afp->itemText(2), QString("HABITAT"));
        QCOMPARE(afp->currentData().toString(), QString("01"));
        QCOMPARE(w<QComboBox>(&e, "CBxAfpVol")->findData("02"), 2);
        w<QPushButton>(&e, "Image2")->click();
        QCOMPARE(isapre->findText("CONSALUD"), 2);
        // A new editor has FONASA ticked, so no insurer had been chosen. The rebuild keeps index 0
        // rather than selecting the insurer just created.
        QCOMPARE(isapre->currentIndex(), 0);
    }

    void cargaExistente()
    {
        // The stored row has zero days a week, no ISAPRE and a NULL fund rate. This is the case
        // where the editor must fill values in on loading.
        persona("01234567-4", "ROJAS", "PER_FECRET = '2004-04-20', ISA_CODIGO = '00', AFP_COTIZA = NULL");
        // UTIFIJA 'N' is the month setting under which the gratification group is expected to stay
        // hidden. Both gratification columns are then saved as NULL.
        fijos("N", "N");
        TFormaEdPersonal e;
        e.Accion = "EDIT";
        e.fijaRut("01234567-4");
        e.carga();
        e.FormActivate();
        QCOMPARE(e.windowTitle(), QString("Modificar datos de: ANA ROJAS DIAZ"));
        // A stored 0 days a week is shown as 5, and saving without changes writes that 5 back, as
        // the last assert checks.
        QCOMPARE(w(&e, "CuEdDiaSem")->text(), QString("5"));
        QVERIFY(w<QCheckBox>(&e, "ChkBoxFonasa")->isChecked());
        QVERIFY(!w<QComboBox>(&e, "CBoxIsapre")->isEnabled());
        QVERIFY(w<QGroupBox>(&e, "GBoxGratificacion")->isHidden());
        // A NULL `AFP_COTIZA` is replaced on loading by fund '01''s own rate.
        QCOMPARE(w(&e, "EdCotObliga")->text(), QString("10,00"));   // from the fund
        QCOMPARE(w(&e, "MEdRetiro")->text(), QString("20/04/2004"));
        w<QPushButton>(&e, "BtnAceptar")->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QVERIFY(columna("01234567-4", "PER_TIEGRA").isNull());
        QVERIFY(columna("01234567-4", "PER_GRATIF").isNull());
        QCOMPARE(columna("01234567-4", "PER_DIASEM").toInt(), 5);
    }

    // The working month closed on this workstation: the clerk consults it.
    // Nothing offers a save that would then be refused as if another
    // workstation had closed the month.
    void mesCerradoDeshabilita()
    {
        persona("01234567-4", "ROJAS");
        // An employee with an empty RUT is added as well, so the closed month is checked with a
        // list that also holds an incomplete row.
        persona("", "BLANCO");
        CierraMes(2004, 4);
        TFormaMntPersonal lista;
        for (const char *boton : {"BitBtn2", "BitBtn3"})
            QVERIFY2(!w<QPushButton>(&lista, boton)->isEnabled(), boton);
        QVERIFY(!lista.botonAgregar()->isEnabled());
        // The life-record sheet is built straight from the RUT. In a closed month its save button
        // is disabled and its memo is read-only.
        TFrmHojaVida hoja("01234567-4", {});
        QVERIFY(!w<QPushButton>(&hoja, "SpeedButton1")->isEnabled());
        QVERIFY(w<QPlainTextEdit>(&hoja, "DBMemo1")->isReadOnly());
        // None of these windows may warn on opening a closed month. They only disable what cannot
        // be saved.
        QVERIFY(m_entorno->mensajes().mostrados.isEmpty());

        TFormaEdPersonal e;
        e.Modo = "CONSULTA";
        e.Accion = "EDIT";
        e.fijaRut("01234567-4");
        e.carga();
        e.FormActivate();
        int controles = 0;
        // Walks every line edit under the page control. Unnamed ones and those whose parent is a
        // combo box are skipped: the latter are the editors inside editable combos, and the combos
        // themselves are checked separately.
        for (QWidget *c : w<QTabWidget>(&e, "PControl1")->findChildren<QLineEdit *>()) {
            if (c->objectName().isEmpty() || c->parentWidget()->inherits("QComboBox"))
                continue;
            ++controles;
            // `isEnabledTo(&e)` looks only at the chain up to the editor, so a field counts as
            // disabled even on a page that is not showing.
            QVERIFY2(!c->isEnabledTo(&e), qPrintable(c->objectName()));
        }
        // The lower bound keeps the loop from passing with nothing checked, for example if the
        // pages were built without named fields.
        QVERIFY(controles > 40);
        QVERIFY(!w<QComboBox>(&e, "CBoxAfp")->isEnabledTo(&e));
        QVERIFY(!w<QCheckBox>(&e, "Chk_Tomar_Seguro")->isEnabledTo(&e));
        QVERIFY(!w<QPushButton>(&e, "BtnAceptar")->isEnabled());
        // Alt+G is the "&Grabar" shortcut. It must not reach a save that would refuse the closed
        // month with a message.
        QTest::keyClick(&e, Qt::Key_G, Qt::AltModifier);
        QVERIFY(m_entorno->mensajes().mostrados.isEmpty());
    }

    void sinUFCierra()
    {
        // The empty UF makes the editor warn during activation and close itself.
        fijos("S", "N", "");
        TFormaEdPersonal e;
        e.carga();
        e.show();
        e.FormActivate();
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("Recuerde ingresar el valor de la UF y UTM en la tabla de parámetros"));
        // The editor closes later, not within `FormActivate`, so the check waits with QTRY_VERIFY,
        // which processes events for up to its default timeout.
        QTRY_VERIFY(!e.isVisible());
    }

    void reglasDeCampos()
    {
        TFormaEdPersonal e;
        e.carga();
        e.FormActivate();
        // UF salary at 20,000.00.
        w<QCheckBox>(&e, "CBxSueldoUF")->setChecked(true);
        // Every handler here is called by hand after the box is changed. `setChecked` alone does
        // not run the editor's click logic in these tests.
        e.CBxSueldoUFClick();
        QVERIFY(!w(&e, "EdSueldo")->isEnabled());
        QCOMPARE(w<QLabel>(&e, "LbValorUF")->text(), QString("Valor UF: 20.000,00"));
        w(&e, "CuEdSueldoUF")->setText("30,5");
        e.CuEdSueldoUFExit();
        // 30.5 UF at 20,000 per UF gives 610,000 pesos. The value is written into the now disabled
        // base salary and copied into the average.
        QCOMPARE(w(&e, "EdSueldo")->text(), QString("610.000"));
        QCOMPARE(w(&e, "EdPromedio")->text(), QString("610.000"));
        // The quarter hour of a teacher.
        w<QCheckBox>(&e, "ChkBoxHoras")->setChecked(true);
        e.ChkBoxHorasClick();
        w(&e, "EdValorHora")->setText("10.001");
        // 10,001 divided by four is 2,500.25. The field shows whole pesos with dot thousands:
        // "2.500".
        QCOMPARE(w(&e, "edthoraatraso")->text(), QString("2.500"));
        // FONASA after a plan of 2.5 UF.
        w<QCheckBox>(&e, "ChkBoxFonasa")->setChecked(false);
        e.ChkBoxFonasaClick();
        w(&e, "EdPlanUF")->setText("2.5");
        emit w(&e, "EdPlanUF")->editingFinished();
        // The plan in UF is reformatted to three decimals with a comma on leaving, and the plan in
        // pesos is disabled because only one of the two plan amounts may be used.
        QCOMPARE(w(&e, "EdPlanUF")->text(), QString("2,500"));
        QVERIFY(!w(&e, "EdPlanPesos")->isEnabled());
        w<QCheckBox>(&e, "ChkBoxFonasa")->setChecked(true);
        e.ChkBoxFonasaClick();
        // Ticking FONASA again resets the UF plan to "0".
        QCOMPARE(w(&e, "EdPlanUF")->text(), QString("0"));
        // The APV cap with an empty TOPE_APV_HASTA.
        auto *apv = w<QComboBox>(&e, "CBxAPV");
        apv->addItem("005 CUPRUM");
        apv->setCurrentIndex(apv->count() - 1);
        QVERIFY(w(&e, "CuEdAPVUF")->isEnabled());
        // A dot typed as the decimal mark, 50.01, is still read as just above the 50 UF cap, so
        // the exit warning appears.
        w(&e, "CuEdAPVUF")->setText("50.01");
        emit w(&e, "CuEdAPVUF")->editingFinished();
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("El Monto del APV no debe ser mayor a 50 UF"));
        // The zone percentage comes from the month.
        w<QCheckBox>(&e, "chkrebaja")->setChecked(true);
        e.chkrebajaClick();
        // FAC_REB '10' from `fijos` appears with three decimals when the zone box is ticked.
        QCOMPARE(w(&e, "EdZona")->text(), QString("10,000"));
        // Ages.
        auto *nacimiento = w(&e, "EdtFechaNacimiento");
        // The birth date is built from today so the age test keeps working in any year. Ten years
        // old shows the under-age note, twenty hides it.
        nacimiento->setText(QDate::currentDate().addYears(-10).toString("dd/MM/yyyy"));
        e.EdtFechaNacimientoExit();
        QVERIFY(w<QLabel>(&e, "LblMenorEdad")->isVisibleTo(&e));
        // The small button beside the label comes and goes with it.
        auto *ayudaMenor = e.findChild<QPushButton *>("BtnMenorEdad");
        QVERIFY(ayudaMenor->isVisibleTo(&e));
        ayudaMenor->click();
        // The help button shows the message for help not installed, and the test checks that exact
        // text.
        QCOMPARE(m_entorno->mensajes().ultimo(), TextoAyudaNoInstalada);
        nacimiento->setText(QDate::currentDate().addYears(-20).toString("dd/MM/yyyy"));
        e.EdtFechaNacimientoExit();
        QVERIFY(!w<QLabel>(&e, "LblMenorEdad")->isVisibleTo(&e));
        QVERIFY(!ayudaMenor->isVisibleTo(&e));
        // The e-mail label repeats the address as a link to write to it.
        auto *email = w<QLabel>(&e, "LblEmail");
        QVERIFY(email->openExternalLinks());
        w(&e, "edtemail")->setText("ana@acme.cl");
        // The label gets a mailto link with the address as its text. Clearing the address empties
        // the label.
        QCOMPARE(email->text(), QString("<a href=\"mailto:ana@acme.cl\">ana@acme.cl</a>"));
        w(&e, "edtemail")->clear();
        QCOMPARE(email->text(), QString());
        QVERIFY(w<QCheckBox>(&e, "CheckBox4")->isEnabled());
        nacimiento->setText(QDate::currentDate().addYears(-40).toString("dd/MM/yyyy"));
        e.EdtFechaNacimientoExit();
        // At forty years old `CheckBox4` is disabled, while it was enabled at twenty.
        QVERIFY(!w<QCheckBox>(&e, "CheckBox4")->isEnabled());
        // Page 3 ticks the insurance again for a new employee.
        w<QCheckBox>(&e, "Chk_Tomar_Seguro")->setChecked(false);
        // The page-change handler is called with page 2. For a new employee it ticks the insurance
        // box again, whatever the clerk had left it as.
        e.PControl1Change(2);
        QVERIFY(w<QCheckBox>(&e, "Chk_Tomar_Seguro")->isChecked());
        // Allowances: a special amount clears the month's label.
        QCOMPARE(w<QLabel>(&e, "Label40")->text(), QString("5.000"));
        w(&e, "EdtColacion")->setText("7.000");
        emit w(&e, "EdtColacion")->editingFinished();
        QVERIFY(w<QLabel>(&e, "Label40")->text().isEmpty());
    }

    void tecladoYAvisoFechas()
    {
        // As the running program has it: Enter moves on like Tab, except in
        // the fields whose next field is elsewhere.
        TFormaEdPersonal e;
        e.carga();
        e.show();
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        // `Memo1` is the label with the four-digit-year hint. Its visibility is checked as the
        // focus moves in and out of the date fields.
        auto *aviso = w<QLabel>(&e, "Memo1");
        w(&e, "EdRut")->setText("12345678-5");
        // Returns an empty name when nothing has the focus, so a comparison fails with a readable
        // value instead of crashing.
        auto foco = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        // Up goes back from the surnames to the names and from the names to the RUT.
        w(&e, "EdtPaterno")->setFocus();
        QTest::keyClick(w(&e, "EdtPaterno"), Qt::Key_Up);
        QCOMPARE(foco(), QString("EdNombres"));
        QTest::keyClick(w(&e, "EdNombres"), Qt::Key_Up);
        QCOMPARE(foco(), QString("EdRut"));
        // Without a hire date Enter on the RUT goes to the next field.
        QTest::keyClick(w(&e, "EdRut"), Qt::Key_Return);
        QCOMPARE(foco(), QString("EdNombres"));
        // The contract dates: the hint shows while one has the focus, Enter
        // walks hire, retirement, renewal, then the weekly hours.
        e.findChild<QTabWidget *>("PControl1")->setCurrentIndex(1);
        w(&e, "MedFecIng")->setFocus();
        QVERIFY(aviso->isVisible());
        QCOMPARE(aviso->text(), QString("Las fechas deben ser ingresadas\ncon cuatro digitos para el año..."));
        // Digits only: the date field's mask places the slashes.
        QTest::keyClicks(w(&e, "MedFecIng"), "01042004");
        QTest::keyClick(w(&e, "MedFecIng"), Qt::Key_Return);
        QCOMPARE(foco(), QString("MEdRetiro"));
        QVERIFY(aviso->isVisible());
        QTest::keyClick(w(&e, "MEdRetiro"), Qt::Key_Return);
        QCOMPARE(foco(), QString("DtdtRenovacion"));
        QTest::keyClick(w(&e, "DtdtRenovacion"), Qt::Key_Return);
        QCOMPARE(foco(), QString("CEdHorSemana"));
        QVERIFY(!aviso->isVisible());
        // With the hire date set, Enter on the RUT jumps to the base salary on its page.
        e.findChild<QTabWidget *>("PControl1")->setCurrentIndex(0);
        w(&e, "EdRut")->setFocus();
        QTest::keyClick(w(&e, "EdRut"), Qt::Key_Return);
        QCOMPARE(foco(), QString("EdSueldo"));
        // The jump to the salary also changes the page to 1, where that field is.
        QCOMPARE(e.findChild<QTabWidget *>("PControl1")->currentIndex(), 1);
        // Any key on a sex button goes on to the civil status.
        e.findChild<QTabWidget *>("PControl1")->setCurrentIndex(0);
        w<QRadioButton>(&e, "rbtfemenino")->setFocus();
        // Enter is only one example; the comment above says any key on a sex button moves to the
        // civil status.
        QTest::keyClick(w<QRadioButton>(&e, "rbtfemenino"), Qt::Key_Return);
        QCOMPARE(foco(), QString("cbxestado"));
        m_entorno->mensajes().mostrados.clear();
    }

    // The four-digit-year note comes and goes with the focus in a date;
    // no field moves under the pointer while it does.
    // A hire date typed in the month of an earlier settlement of the RUT
    // is said as the date is left, in the save's words, and «Grabar»
    // refuses it on its own: the month holds one record per worker.
    void reingresoEnElMesDeUnFiniquito()
    {
        // The settlement is stored in the company folder, not the month folder, so the editor's
        // check has to look beyond the current month.
        db::Consulta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_FECFIN) values ('12345678-5', '2004-04-10')")
            .ejecuta();
        // The expected text names the settlement date, the refused date and the first allowed
        // date: 01/05/2004, the first day of the month after the settlement.
        const QString aviso = "El trabajador tiene un finiquito con fecha 10/04/2004: un mes guarda un solo registro por "
                              "trabajador, así que no puede ingresar de nuevo el 20/04/2004, en el mismo mes. La primera fecha "
                              "de ingreso que se puede registrar es el 01/05/2004.";
        TFormaEdPersonal e;
        e.carga();
        e.show();
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        llenaNuevo(&e);
        w<QTabWidget>(&e, "PControl1")->setCurrentIndex(1);
        auto *ingreso = w(&e, "MedFecIng");
        ingreso->setFocus();
        ingreso->selectAll();
        m_entorno->mensajes().mostrados.clear();
        // Typed with the real keyboard so the field is left through Enter and its exit check runs,
        // as it would for the clerk.
        QTest::keyClicks(ingreso, "20042004");
        QTest::keyClick(ingreso, Qt::Key_Return);
        QCOMPARE(m_entorno->mensajes().mostrados.size(), 1);
        QCOMPARE(m_entorno->mensajes().ultimo(), aviso);
        // Said once for the date, not again each time the field is left.
        ingreso->setFocus();
        // Leaving the field again with the same date must not repeat the warning. The editor
        // remembers the date it has already warned about.
        QTest::keyClick(ingreso, Qt::Key_Return);
        QCOMPARE(m_entorno->mensajes().mostrados.size(), 1);
        w(&e, "EdSueldo")->setText("400.000");
        w<QPushButton>(&e, "BtnAceptar")->click();
        QCOMPARE(m_entorno->mensajes().ultimo(), aviso);
        // A refused save puts the focus back on the hire date, the field to be corrected, and
        // nothing is stored.
        QCOMPARE(QApplication::focusWidget(), ingreso);
        db::Consulta q(CarpetaMes(), "select count(*) as n from personal");
        q.abre();
        QCOMPARE(q.entero("n"), 0LL);
    }

    // A record an earlier version stored hired on 20/04 after his
    // settlement of 10/04: its hire date left as it is says nothing, and a
    // raise is saved.
    void reingresoGuardadoAntesSeGraba()
    {
        db::Consulta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_FECFIN) values ('01234567-4', '2004-04-10')")
            .ejecuta();
        // A stored row already breaks the one-record-per-month rule. The test checks that an
        // unchanged date is let through, so other changes can still be saved.
        persona("01234567-4", "ROJAS", "PER_FECING = '2004-04-20'");
        TFormaEdPersonal e;
        e.Accion = "EDIT";
        e.fijaRut("01234567-4");
        e.carga();
        e.show();
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        e.FormActivate();
        w<QTabWidget>(&e, "PControl1")->setCurrentIndex(1);
        auto *ingreso = w(&e, "MedFecIng");
        QCOMPARE(ingreso->text(), QString("20/04/2004"));
        m_entorno->mensajes().mostrados.clear();
        ingreso->setFocus();
        QTest::keyClick(ingreso, Qt::Key_Return);
        QVERIFY2(m_entorno->mensajes().mostrados.isEmpty(), qPrintable(m_entorno->mensajes().ultimo()));
        w(&e, "EdSueldo")->setText("450.000");
        w<QPushButton>(&e, "BtnAceptar")->click();
        QVERIFY2(m_entorno->mensajes().mostrados.isEmpty(), qPrintable(m_entorno->mensajes().ultimo()));
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(columna("01234567-4", "PER_SUELDO").toInt(), 450000);
    }

    void avisoFechasNoMueveCampos()
    {
        TFormaEdPersonal e;
        e.carga();
        e.show();
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        w<QTabWidget>(&e, "PControl1")->setCurrentIndex(1);
        auto *aviso = w<QLabel>(&e, "Memo1");
        // Returns where each of five fields sits, relative to the editor. Pending layout requests
        // are processed first, so a hint that reflows the page would already show in the
        // positions.
        const auto lugares = [&e] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            QList<QRect> r;
            for (const char *n : {"MedFecIng", "DtdtRenovacion", "MEdRetiro", "EdSueldo", "CEdHorSemana"}) {
                QWidget *c = w<QWidget>(&e, n);
                // `mapTo` gives the field's top-left corner in the editor's coordinates, so the
                // rectangle compares whole placement, not just size.
                r << QRect(c->mapTo(&e, QPoint(0, 0)), c->size());
            }
            return r;
        };
        w(&e, "EdSueldo")->setFocus();
        // Focus changes are handled through the event loop, so visibility is waited for with
        // QTRY_VERIFY.
        QTRY_VERIFY(!aviso->isVisible());
        const QList<QRect> sinAviso = lugares();
        w(&e, "MEdRetiro")->setFocus();
        QTRY_VERIFY(aviso->isVisible());
        QCOMPARE(lugares(), sinAviso);
        w(&e, "CEdHorSemana")->setFocus();
        QTRY_VERIFY(!aviso->isVisible());
        QCOMPARE(lugares(), sinAviso);
    }

    void rutAlSalir()
    {
        // The stored employee is used later by typing its RUT without the leading zero.
        persona("01234567-4", "ROJAS");
        TFormaEdPersonal e;
        e.carga();
        e.show();
        e.FormActivate();
        auto *rut = w(&e, "EdRut");
        RegistroMensajes &m = m_entorno->mensajes();
        // A wrong check digit is said beside the field when it is left; no
        // box takes the names typed on after Enter.
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        auto *aviso = w<QLabel>(&e, "LblRutIncorrecto");
        rut->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(rut));
        // "1234567-5" has a wrong check digit. The names are then typed through whatever has the
        // focus, to prove that Enter moved on and that no message box took the keystrokes.
        QTest::keyClicks(rut, "1234567-5");
        QTest::keyClick(rut, Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "JUAN");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "PEREZ");
        QVERIFY(m.mostrados.isEmpty());
        QVERIFY(aviso->isVisible());
        QCOMPARE(aviso->text(), QString("El R.U.T. es incorrecto"));
        QCOMPARE(w(&e, "EdNombres")->text(), QString("JUAN"));
        QCOMPARE(w(&e, "EdtPaterno")->text(), QString("PEREZ"));
        // "Grabar" asks whether it is a foreign RUT; "No" goes back to the
        // RUT with everything typed kept, and nothing is saved.
        m.responde(IdOk);
        m.responde(IdNo);
        w<QPushButton>(&e, "BtnAceptar")->click();
        QCOMPARE(m.mostrados.size(), 2);
        QCOMPARE(m.mostrados[0].texto, QString("El R.U.T. es incorrecto"));
        QCOMPARE(m.mostrados[1].texto, QString("¿El Rut es extranjero?"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(rut));
        QCOMPARE(w(&e, "EdNombres")->text(), QString("JUAN"));
        // Neither the typed RUT nor any other row was written.
        QVERIFY(!personal::LeeFilaPersonal(CarpetaMes(), "01234567-5"));
        // A right RUT takes the note away.
        rut->setText("12345678-5");
        emit rut->editingFinished();
        QVERIFY(!aviso->isVisible());
        m.mostrados.clear();
        // "1234567-4" is compared with the stored "01234567-4" and found, so a leading zero makes
        // no difference to the duplicate check.
        rut->setText("1234567-4");   // the stored employee's, for a new one
        emit rut->editingFinished();
        QCOMPARE(m.ultimo(), QString("El Rut ingresado ya existe..."));
        const int antes = m.mostrados.size();
        rut->setText("12345678-5");
        emit rut->editingFinished();
        // A right and unused RUT adds no message.
        QCOMPARE(m.mostrados.size(), antes);
        // The names are checked on leaving, the save repeats it.
        w(&e, "EdtPaterno")->clear();
        emit w(&e, "EdtPaterno")->editingFinished();
        QCOMPARE(m.ultimo(), QString("Debe ingresar el apellido paterno de la persona..."));
    }

    void hojaDeVida()
    {
        persona("01234567-4", "ROJAS", "PER_NACION = 'PERUANA'");
        TFormaEdPersonal e;
        e.Accion = "EDIT";
        e.fijaRut("01234567-4");
        e.carga();
        e.FormActivate();
        Ejecutor ejecutor;
        QStringList textos;
        // Captures page 1 of the printed sheet. Before that it checks that the document has no
        // amount without a value and no amount out of its place; both lists must be empty.
        salidaReporte() = [&](const reporte::DocumentoPreparado &d, DestinoReporte) { QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString()); QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString()); textos = d.textos(1); };
        ejecutor.conduce = [&](QDialog &d) {
            auto *h = qobject_cast<TFrmHojaVida *>(&d);
            // The memo is saved first, then printed. The asserts below expect the saved text both
            // in the database and on the sheet.
            h->memo()->setPlainText("Ingresó como junior.");
            w<QPushButton>(h, "SpeedButton1")->click();
            w<QPushButton>(h, "SpeedButton3")->click();
            return 0;
        };
        // The address is changed in the editor but never saved. The sheet must print what the
        // editor shows, not what is stored.
        w(&e, "EdDireccion")->setText("SIN GRABAR 1");   // printed as shown
        e.botonHojaVida()->click();
        salidaReporte() = nullptr;
        QCOMPARE(ejecutor.abiertas, QStringList{"TFrmHojaVida"});
        QCOMPARE(personal::LeeHojaVida(CarpetaMes(), "01234567-4").value_or(""), QString("Ingresó como junior."));
        QVERIFY(textos.contains("HOJA DE VIDA TRABAJADOR"));
        QVERIFY(textos.contains("SIN GRABAR 1"));
        QVERIFY(textos.contains("PERUANA"));
        QVERIFY(textos.contains("400,000"));   // the field's "400.000" in the reports' form
        QVERIFY(textos.contains("Ingresó como junior."));
        // No birth date: nothing printed, not the mask's slashes.
        for (const QString &t : textos)
            QVERIFY2(!QString(t).remove('/').remove('_').trimmed().isEmpty() || t.trimmed().isEmpty(), qPrintable(t));
        // A Chilean employee's sheet has no nationality line.
        const auto chilena = personal::ReporteHojaVida({"1-9", "", "", "", "", "", "CHILENA", "", ""}, "", {});
        QVERIFY(!chilena.textos(1).contains("Nacionalidad:"));
        // An employee not saved yet.
        TFrmHojaVida nueva("05555555-5", {});
        w<QPushButton>(&nueva, "SpeedButton1")->click();
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("Debe grabar primero los datos del trabajador..."));
    }

    void calculadoraTraspasa()
    {
        TFormaEdPersonal e;
        e.carga();
        e.FormActivate();
        Ejecutor ejecutor;
        long long sueldo = 0;
        ejecutor.conduce = [&](QDialog &d) {
            auto *c = qobject_cast<TFrmCalSueldoBruto *>(&d);
            auto *afp = w<QComboBox>(c, "DBLookupComboBox1");
            afp->setCurrentIndex(afp->findData("01"));
            c->DBLookupComboBox1Click();
            // Typed with dot thousands. `CuEdLiquidoExit` is called to run the conversion that
            // leaving the field would run.
            w(c, "CuEdLiquido")->setText("300.000");   // as a Chilean clerk types it
            c->CuEdLiquidoExit();
            // The dots are removed before conversion, so "367.827" becomes 367827.
            sueldo = w(c, "EdSueldoBruto")->text().remove('.').toLongLong();   // in the form of the net beside it
            // This button copies the gross salary into the editor's base salary. The last assert
            // checks that it arrives unchanged.
            w<QPushButton>(c, "SpeedButton2")->click();
            return 0;
        };
        w<QPushButton>(&e, "SpeedButton3")->click();
        QCOMPARE(ejecutor.abiertas, QStringList{"TFrmCalSueldoBruto"});
        // 300,000 net at 10 % + 1.44 % + 7 % with no tax: about 367,647.
        QVERIFY2(sueldo > 367000 && sueldo < 369000, qPrintable(QString::number(sueldo) + m_entorno->mensajes().ultimo()));
        QCOMPARE(w(&e, "EdSueldo")->text().remove('.').toLongLong(), sueldo);
    }

    void listaOrdenSeccionAmarillo()
    {
        // Sections are stored in the company folder and read by the list's section filter.
        db::Consulta(CarpetaEmpresa(), "insert into seccion (SEC_CODIGO, SEC_NOMBRE) values (1, 'VENTAS'), (2, 'BODEGA')").ejecuta();
        persona("03333333-3", "ÁLVAREZ", "PER_SECCION = '1'");
        persona("01111111-1", "CARO", "PER_SECCION = '2', PER_FECRET = '2004-04-30'");
        persona("02222222-2", "BRAVO", "PER_SECCION = '1', PER_FECRET = '2003-04-30'");
        TFormaMntPersonal lista;
        // With no sort chosen, rows come in RUT order. CARO (01111111-1) retires in April 2004 and
        // BRAVO (02222222-2) in April 2003, so both rows are yellow. ÁLVAREZ (03333333-3) is not.
        QCOMPARE(lista.rutFila(0), QString("01111111-1"));
        QVERIFY(lista.filaAmarilla(0));
        QVERIFY(lista.filaAmarilla(1));    // April of another year: the month alone is compared
        QVERIFY(!lista.filaAmarilla(2));   // ÁLVAREZ does not retire
        // The first click on column 1 sorts by it ascending and puts ÁLVAREZ first, so the
        // accented Á sorts before B. A second click on the same column turns it to DESC and puts
        // CARO first.
        lista.ordenaPorColumna(1);
        QCOMPARE(lista.rutFila(0), QString("03333333-3"));
        lista.ordenaPorColumna(1);
        QCOMPARE(lista.direccionOrden(), QString("DESC"));
        QCOMPARE(lista.rutFila(0), QString("01111111-1"));
        // Moving to column 0 keeps DESC, so the RUTs come highest first: 03333333-3.
        lista.ordenaPorColumna(0);   // another column keeps the direction
        QCOMPARE(lista.columnaOrden(), QString("PER_NUMRUT"));
        QCOMPARE(lista.rutFila(0), QString("03333333-3"));
        auto *combo = lista.comboSeccion();
        QVERIFY(combo->isVisibleTo(&lista));
        combo->setCurrentIndex(combo->findData(1));
        // Section 1 keeps ÁLVAREZ and BRAVO. `SpeedButton3Click` clears the filter back to three
        // rows.
        lista.DBCbBxSeccionClick();
        QCOMPARE(lista.cantidadFilas(), 2);
        lista.SpeedButton3Click();
        QCOMPARE(lista.cantidadFilas(), 3);

        // Search by RUT and by surname; the flag survives the dialog.
        Ejecutor ejecutor;
        QString texto = "02";
        bool porPaterno = false;
        QString enfocado;
        // Returns 1, which the list takes as accepted, after typing `texto` and pressing search.
        // On the first call only, the dialog is shown to record which control gets the focus, then
        // hidden so the rest runs as usual.
        ejecutor.conduce = [&](QDialog &d) {
            if (enfocado.isEmpty()) {
                // Shown, the dialog's search text has the focus.
                d.show();
                QApplication::setActiveWindow(&d);
                if (QTest::qWaitForWindowActive(&d) && QApplication::focusWidget())
                    enfocado = QApplication::focusWidget()->objectName();
                d.hide();
            }
            if (porPaterno)
                w<QRadioButton>(&d, "RbPaterno")->setChecked(true);
            QTest::keyClicks(w(&d, "EdDato"), texto);
            w<QPushButton>(&d, "BitBtn1")->click();
            return 1;
        };
        lista.BitBtn1Click();
        QCOMPARE(enfocado, QString("EdDato"));
        QCOMPARE(lista.rutFila(lista.filaActual()), QString("02222222-2"));
        QVERIFY(estado::DatoEncontrado);
        porPaterno = true;
        // Lowercase "car" finds CARO, so surname searches ignore case.
        texto = "car";
        lista.BitBtn1Click();
        QCOMPARE(lista.rutFila(lista.filaActual()), QString("01111111-1"));
        texto = "ZZ";
        lista.BitBtn1Click();
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("El Dato que Busca No Existe"));
        // A failed search says so and leaves the current row where the previous search put it.
        QCOMPARE(lista.rutFila(lista.filaActual()), QString("01111111-1"));
        // The surname typed without its accent.
        texto = "alv";
        lista.BitBtn1Click();
        QCOMPARE(lista.rutFila(lista.filaActual()), QString("03333333-3"));
        QVERIFY(estado::DatoEncontrado);
        // Letters other than K are refused for a RUT.
        porPaterno = false;
        // The "x" makes the text invalid as a RUT. Nothing is searched and the current row stays
        // on CARO.
        texto = "0x1";
        lista.BitBtn1Click();
        QCOMPARE(lista.rutFila(lista.filaActual()), QString("01111111-1"));
    }

    // No fax or mobile is stored as blanks and a zero; the list shows nothing there.
    void listaSinFaxNiCelular()
    {
        // Blanks followed by a single zero stand for no number. The list must show an empty cell,
        // while real numbers are shown and compared after trimming.
        persona("01111111-1", "ARAYA", "PER_FAX = '        0', PER_CELU = '       0'");
        persona("02222222-2", "BRAVO", "PER_FAX = '22334455', PER_CELU = '912345678'");
        TFormaMntPersonal lista;
        const QAbstractItemModel *m = lista.grilla()->model();
        // Columns 7 and 8 are checked by their headers first, so a change in column order fails
        // here rather than in the data checks.
        QCOMPARE(m->headerData(7, Qt::Horizontal).toString(), QString("Fax"));
        QCOMPARE(m->headerData(8, Qt::Horizontal).toString(), QString("Celular"));
        QCOMPARE(lista.rutFila(0), QString("01111111-1"));
        QCOMPARE(m->index(0, 7).data().toString(), QString());
        QCOMPARE(m->index(0, 8).data().toString(), QString());
        QCOMPARE(m->index(1, 7).data().toString().trimmed(), QString("22334455"));
        QCOMPARE(m->index(1, 8).data().toString().trimmed(), QString("912345678"));
    }

    void listaEliminaBorraReasigna()
    {
        // The first employee has a movement in MOVIMIEN. Deleting the employee must also delete
        // their movements.
        persona("01111111-1", "UNO", "PER_COTIZASALUD = 9");
        persona("02222222-2", "DOS");
        db::Consulta(CarpetaMes(), "insert into MOVIMIEN (PER_NUMRUT, MOV_CODIGO) values ('01111111-1', '10')").ejecuta();
        TFormaMntPersonal lista;
        lista.grilla()->setCurrentIndex(lista.grilla()->model()->index(0, 0));
        // Cancel on the confirmation keeps both rows. The second click has no answer queued and
        // deletes, after asking "¿ Elimina este empleado ?".
        m_entorno->mensajes().responde(IdCancel);
        lista.botonEliminar()->click();
        QCOMPARE(lista.cantidadFilas(), 2);
        lista.botonEliminar()->click();
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("¿ Elimina este empleado ?"));
        QCOMPARE(lista.cantidadFilas(), 1);
        db::Consulta m(CarpetaMes(), "select count(*) as n from MOVIMIEN");
        m.abre();
        QCOMPARE(m.entero("n"), 0LL);
        m.cierra();
        // An employee with an empty RUT is added. `FormActivate` reloads the list, so that row
        // becomes row 0.
        persona("", "BLANCO");
        lista.FormActivate();
        lista.grilla()->setCurrentIndex(lista.grilla()->model()->index(0, 0));
        QCOMPARE(lista.rutFila(0), QString());
        // `BitBtn2Click` removes the row without a RUT, leaving only 02222222-2.
        lista.BitBtn2Click();
        QCOMPARE(lista.cantidadFilas(), 1);
        // After `BitBtn3Click` reports "Acción realizada", the remaining employee's
        // PER_COTIZASALUD is expected to be 7.0, a value `persona` never wrote.
        lista.BitBtn3Click();
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("Acción realizada"));
        QCOMPARE(columna("02222222-2", "PER_COTIZASALUD").toDouble(), 7.0);
    }

    // An editor left open while its employee is deleted: "&Grabar" writes
    // nothing and says who deleted him, this workstation's list or another.
    void eliminadoConEditorAbierto()
    {
        persona("01111111-1", "UNO");
        persona("02222222-2", "DOS");
        TFormaMntPersonal lista;
        lista.grilla()->setCurrentIndex(lista.grilla()->model()->index(0, 0));
        lista.botonModificar()->click();
        // `editorAbierto` returns the editor the last "Modificar" opened. QPointer becomes null if
        // that editor is deleted, which `cerrarSinCambiosNoPregunta` relies on.
        QPointer<TFormaEdPersonal> uno = lista.editorAbierto();
        lista.grilla()->setCurrentIndex(lista.grilla()->model()->index(1, 0));
        lista.botonModificar()->click();
        QPointer<TFormaEdPersonal> dos = lista.editorAbierto();
        QVERIFY(uno && dos && uno != dos);

        lista.grilla()->setCurrentIndex(lista.grilla()->model()->index(0, 0));
        // Row 0 is the employee of the first editor. The list deletes him while `uno` is still
        // open.
        lista.botonEliminar()->click();
        QCOMPARE(lista.cantidadFilas(), 1);
        w(uno, "EdNombres")->setText("OTRO");
        w<QPushButton>(uno, "BtnAceptar")->click();
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("Este trabajador fue eliminado en la lista de Personal de este equipo "
                                                         "mientras usted lo editaba. Sus cambios no se grabaron."));
        // Saving after a deletion made by this list leaves no row for the RUT and says so in its
        // own words.
        QVERIFY(columna("01111111-1", "PER_NOMBRE").isNull());

        // The other employee, deleted by another workstation.
        db::Consulta(CarpetaMes(), "delete from personal where PER_NUMRUT = '02222222-2'").ejecuta();
        w(dos, "EdNombres")->setText("OTRO");
        w<QPushButton>(dos, "BtnAceptar")->click();
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("Otra ventana del programa, en este equipo o en otro, eliminó a este "
                                                         "trabajador mientras usted lo editaba. Sus cambios no se grabaron."));
        QVERIFY(columna("02222222-2", "PER_NOMBRE").isNull());

        // "&Grabar" again adds him anew only when the clerk says so.
        const QString pregunta = "Este trabajador ya no está en la lista de Personal: fue eliminado mientras usted lo "
                                 "editaba.\n\r¿Desea ingresarlo de nuevo con los datos de esta ventana?";
        // The first save after the deletion only reported it. The next one asks whether to add the
        // employee again. No keeps nothing and leaves the editor not accepted; Yes inserts the row
        // with the name from this editor.
        m_entorno->mensajes().responde(IdNo);
        w<QPushButton>(dos, "BtnAceptar")->click();
        QCOMPARE(m_entorno->mensajes().ultimo(), pregunta);
        QVERIFY(columna("02222222-2", "PER_NOMBRE").isNull());
        QVERIFY(dos && dos->result() != QDialog::Accepted);
        m_entorno->mensajes().responde(IdYes);
        w<QPushButton>(dos, "BtnAceptar")->click();
        QCOMPARE(m_entorno->mensajes().ultimo(), pregunta);
        QCOMPARE(columna("02222222-2", "PER_NOMBRE").toString().trimmed(), QString("OTRO"));
    }

    void listaImprime()
    {
        persona("01111111-1", "UNO");
        TFormaMntPersonal lista;
        Ejecutor ejecutor;
        bool todas = true;
        ejecutor.conduce = [&](QDialog &d) {
            // Accepts the date-range dialog. When `todas` is false it first unticks "all dates",
            // so the range becomes the working month.
            auto *r = qobject_cast<TFrmRango_Fechas *>(&d);
            if (!todas) {
                w<QCheckBox>(r, "Chk_Todas_las_Fechas")->setChecked(false);
                r->Chk_Todas_las_FechasClick();
            }
            return int(QDialog::Accepted);
        };
        QStringList textos;
        salidaReporte() = [&](const reporte::DocumentoPreparado &d, DestinoReporte) { QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString()); QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString()); textos = d.textos(1); };
        lista.botonImprimir()->click();
        QVERIFY(textos.contains("PLANILLA DE PERSONAL"));
        textos.clear();
        // `persona` hires on 2004-01-01, so no row falls in April 2004 and no report is produced.
        todas = false;   // April 2004: nobody was hired then
        lista.botonImprimir()->click();
        QVERIFY(textos.isEmpty());
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("No se encontraron registros para el rango de fecha indicado..."));
        // With no employees at all, the message has no mention of a date range.
        db::Consulta(CarpetaMes(), "delete from personal").ejecuta();
        todas = true;
        lista.botonImprimir()->click();
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("No se encontraron registros..."));
        salidaReporte() = nullptr;
    }

    void rangoFebreroBisiesto()
    {
        // February 2004 has 29 days. The range dialog must give the last day of the month, not a
        // fixed 28.
        estado::Periodo = RPeriodo::de(2004, 2);
        TFrmRango_Fechas r;
        // With "all dates" ticked the fields hold only the mask. Spaces and underscores are
        // removed so that only the slashes are compared.
        QCOMPARE(r.desde().remove(' ').remove('_'), QString("//"));
        w<QCheckBox>(&r, "Chk_Todas_las_Fechas")->setChecked(false);
        r.Chk_Todas_las_FechasClick();
        QCOMPARE(r.desde(), QString("01/02/2004"));
        QCOMPARE(r.hasta(), QString("29/02/2004"));
        w<QCheckBox>(&r, "Chk_Todas_las_Fechas")->setChecked(true);
        r.Chk_Todas_las_FechasClick();
        QCOMPARE(r.hasta().remove(' ').remove('_'), QString("//"));
    }

    void seccionesVentanas()
    {
        TFrmListaSeccion lista;
        Ejecutor ejecutor;
        // Saves two sections in one visit: after each save the entry dialog stays open and
        // proposes the next code.
        ejecutor.conduce = [&](QDialog &d) -> int {
            auto *ing = qobject_cast<TFrmIngresoSeccion *>(&d);
            [&] {
            QCOMPARE(w(ing, "EdCodigo")->text(), QString("1"));
            w(ing, "EdNombre")->setText("ADMINISTRACION CENTRAL");
            w<QPushButton>(ing, "BitBtn1")->click();
            QCOMPARE(w(ing, "EdCodigo")->text(), QString("2"));   // stays open for the next
            w(ing, "EdNombre")->setText("VENTAS");
            w<QPushButton>(ing, "BitBtn1")->click();
            }();
            return 0;
        };
        lista.botonAgregar()->click();
        QCOMPARE(lista.cantidadFilas(), 2);
        // The name saved was "ADMINISTRACION CENTRAL"; the grid is expected to show only
        // "ADMINISTRACION".
        QCOMPARE(lista.grilla()->model()->index(0, 1).data().toString(), QString("ADMINISTRACION"));
        // From here on, section 1 has an employee, which is why its deletion below is refused
        // while section 2's goes through.
        persona("01111111-1", "UNO", "PER_SECCION = '1'");
        // The section with an employee stays.
        lista.grilla()->setCurrentIndex(lista.grilla()->model()->index(0, 0));
        lista.botonEliminar()->click();
        QCOMPARE(lista.cantidadFilas(), 2);
        lista.grilla()->setCurrentIndex(lista.grilla()->model()->index(1, 0));
        lista.botonEliminar()->click();
        QCOMPARE(lista.cantidadFilas(), 1);
        // Its employees and their report.
        QStringList textos;
        salidaReporte() = [&](const reporte::DocumentoPreparado &d, DestinoReporte) { QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString()); QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString()); textos = d.textos(1); };
        ejecutor.conduce = [&](QDialog &d) -> int {
            // The employees-in-section window is checked through the hook: its title names the
            // section and it has one row. Its button prints the listing that `salidaReporte()`
            // captures.
            auto *t = qobject_cast<TFrmImpTrabSeccion *>(&d);
            [&] {
            QCOMPARE(t->windowTitle(), QString("Trabajadores en Sección: ADMINISTRACION"));
            QCOMPARE(t->cantidadFilas(), 1);
            w<QPushButton>(t, "BitBtn1")->click();
            }();
            return 0;
        };
        lista.grilla()->setCurrentIndex(lista.grilla()->model()->index(0, 0));
        lista.botonTrabajadores()->click();
        salidaReporte() = nullptr;
        QVERIFY(textos.contains("LISTADO TRABAJADORES EN SECCION"));
    }

    // "Agregar" beside a damaged month: the code proposed is above every
    // code that could be read and the month is named once. After a save
    // "Código" never keeps the saved code: when no new code can be had it
    // stays empty and "&Grabar" saves nothing, so the next name typed can
    // never rename the section just saved.
    void seccionJuntoAMesDanado()
    {
        // Section 1 is stored, and the April employee sits in section 4, a code with no section
        // row. March is damaged, so its employees cannot be read.
        secciones::GrabaSeccion(1, "ADMIN");
        persona("01111111-1", "UNO", "PER_SECCION = '4'");
        fixture::danaMes("001", 2004, 3);
        TFrmListaSeccion lista;
        Ejecutor ejecutor;
        auto &mensajes = m_entorno->mensajes();
        ejecutor.conduce = [&](QDialog &d) -> int {
            auto *ing = qobject_cast<TFrmIngresoSeccion *>(&d);
            [&] {
                QVERIFY(ing);
                QLineEdit *codigo = w(ing, "EdCodigo");
                QLineEdit *nombre = w(ing, "EdNombre");
                auto *grabar = w<QPushButton>(ing, "BitBtn1");
                // The proposal is one more than the highest code read, max(1, 4) + 1 = 5, with a
                // single message naming the month that could not be read.
                QCOMPARE(codigo->text(), QString("5"));
                QCOMPARE(mensajes.mostrados.size(), 1);
                QCOMPARE(mensajes.ultimo(), QString("No se pudieron leer los trabajadores de estos meses; el código "
                                                    "propuesto no considera las secciones que ellos tengan:\n\r"
                                                    "Marzo de 2004"));
                nombre->setText("VENTAS NORTE");
                grabar->click();
                // After a save the next code is proposed without reading March again, so the
                // message count stays at one.
                QCOMPARE(codigo->text(), QString("6"));
                QCOMPARE(mensajes.mostrados.size(), 1);   // the month is named once

                // The section table cannot be read for a while, from right
                // after the next save on.
                const auto recarga = ing->alGrabar;
                // Wraps the save callback: the original runs first, then the section table is
                // renamed so the next code cannot be read. VENTAS SUR is saved with 6, and the
                // field is left empty.
                ing->alGrabar = [&] {
                    recarga();
                    db::Consulta(CarpetaEmpresa(), "alter table seccion rename to seccion_fuera").ejecuta();
                };
                nombre->setText("VENTAS SUR");
                grabar->click();
                QCOMPARE(codigo->text(), QString());
                QVERIFY(mensajes.ultimo().startsWith("No se pudo obtener el código de la nueva sección."));
                ing->alGrabar = recarga;
                nombre->setText("BODEGA");
                // With the code empty and the table still renamed, the save looks for a code,
                // fails with one more message and keeps the typed name.
                const int antes = mensajes.mostrados.size();
                grabar->click();
                QCOMPARE(mensajes.mostrados.size(), antes + 1);
                QVERIFY(mensajes.ultimo().startsWith("No se pudo obtener el código de la nueva sección."));
                QCOMPARE(nombre->text(), QString("BODEGA"));   // kept for the clerk
                db::Consulta(CarpetaEmpresa(), "alter table seccion_fuera rename to seccion").ejecuta();
                // Once the table is back, the save stores BODEGA with 7 and proposes 8.
                grabar->click();
                QCOMPARE(codigo->text(), QString("8"));
            }();
            return 0;
        };
        lista.botonAgregar()->click();
        // The final table holds 1, 5, 6 and 7 with the names typed, whatever failed in between.
        const QList<secciones::FilaSeccion> filas = secciones::LeeSecciones();
        QCOMPARE(filas.size(), 4);
        QCOMPARE(filas[1].codigo, 5);
        QCOMPARE(filas[1].nombre, QString("VENTAS NORTE"));
        QCOMPARE(filas[2].codigo, 6);
        QCOMPARE(filas[2].nombre, QString("VENTAS SUR"));
        QCOMPARE(filas[3].codigo, 7);
        QCOMPARE(filas[3].nombre, QString("BODEGA"));
        // No message speaks of a 99-section limit while codes could not be read.
        for (const SolicitudMensaje &m : std::as_const(mensajes.mostrados))
            QVERIFY2(!m.texto.contains("99 secciones"), qPrintable(m.texto));
        QCOMPARE(lista.cantidadFilas(), 4);
    }

    // Every amount, rate and UF field of the editor, typed as a clerk may
    // type it, left (the field's exit runs) and saved: what is stored is
    // the number typed, or the save refuses naming the field.
    void camposNumericos_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("campoGuardado");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("casilla");   // box or button pressed, or APV list chosen, for the field to count
        QTest::addColumn<bool>("decimales");
        // Each row names the field, the column it is saved to, the name used in refusals, the
        // control to use first, and whether the field takes decimals.
        const struct { const char *control, *columna, *nombre, *casilla; bool decimales; } campos[] = {
            {"EdSueldo", "PER_SUELDO", "S. Base Mensual", "", false},
            {"EdPromedio", "PER_MTOCAR", "Sueldo prom. 6 meses", "", false},
            {"EdValorHora", "PER_VALHOR", "Valor Hora", "ChkBoxHoras", false},
            {"EdtColacion", "PER_COLACI", "Colación", "", false},
            {"EdtMovilizacion", "PER_MOVILI", "Movilización", "", false},
            {"EdAhorro", "AFP_AHORRO", "Ahorro voluntario", "", false},
            {"EdCotAdicio", "AFP_ADICIO", "Cotización voluntaria", "", false},
            {"EdPlanPesos", "ISA_PESOS", "Valor del plan en Pesos", "ChkBoxFonasa", false},
            {"EdAhorroVol", "AHORRO_VOL", "Ahorro voluntario del afiliado", "", false},
            {"EdCotVol", "COTIZA_VOL", "Cotización voluntaria del afiliado", "", false},
            {"CuEdMontoAPV", "MONTO_APV", "Ahorro en Pesos (APV 1)", "CBxAPV", false},
            {"CuEdMontoAPV2", "MONTO_APV2", "Ahorro en Pesos (APV 2)", "CBxAPV2", false},
            {"CuEdDepConveni", "DEP_CONV_APV", "Dep. Convenidos (APV 1)", "", false},
            {"CuEdDepConveni2", "DEP_CONV_APV2", "Dep. Convenidos (APV 2)", "", false},
            {"CuEdCot_Trab_apvc", "COT_TRAB_APVC", "Cot. Trabajador", "CheckBox6", false},
            {"CuEdCot_emp_apvc", "COT_EMP_APVC", "Cot. Empleador", "CheckBox6", false},
            {"CuEdSueldoUF", "SUELDO_UF", "Sueldo en UF", "CBxSueldoUF", true},
            {"EdPlanUF", "ISA_VALUF", "Valor del plan en U.F.", "ChkBoxFonasa", true},
            {"EdAuge", "ISA_LEY18", "Adicional Ley 19.966", "ChkBoxFonasa", true},
            {"CuEdAPVUF", "UF_APV", "Ahorro en UF (APV 1)", "CBxAPV", true},
            {"CuEdAPVUF2", "UF_APV2", "Ahorro en UF (APV 2)", "CBxAPV2", true},
            {"EdCotObliga", "AFP_COTIZA", "Cotización obligatoria", "", true},
            {"CuEdSis", "AFP_SIS", "S.I.S.", "", true},
            {"CuEdCotiSalud", "PER_COTIZASALUD", "% Cotiz.", "SpeedButton8", true},
            {"EdZona", "PER_ZONA", "% Reajuste de Zona", "chkrebaja", true},
            {"CEdHorSemana", "PER_HORSEM", "Horas Semanales", "", true},
        };
        // The row is named after the control, so a failure names the field.
        for (const auto &c : campos)
            QTest::newRow(c.control) << c.control << c.columna << QString::fromUtf8(c.nombre) << c.casilla << c.decimales;
    }

    void camposNumericos()
    {
        QFETCH(QString, control);
        QFETCH(QString, campoGuardado);
        QFETCH(QString, nombre);
        QFETCH(QString, casilla);
        QFETCH(bool, decimales);
        // A collective APV code other than '000' or empty makes the month name an institution.
        // `apvcSegunElMes` shows the group opening in that case, so the collective APV fields can
        // be typed into.
        db::Consulta(CarpetaMes(), "update fijos set COD_APVC = '001'").ejecuta();
        // -1: refused. Whole-peso fields take no decimals at all.
        const struct { const char *tecleado; double conDecimales, enPesos; } casos[] = {
            {"4,5", 4.5, -1}, {"4.5", 4.5, -1}, {"25,5", 25.5, -1},
            {"1.234.567", 1234567, 1234567}, {"1.234,5", 1234.5, -1}, {"x", -1, -1},
        };
        for (const auto &caso : casos) {
            // Each case starts from an empty table and no messages, in a new editor.
            db::Consulta(CarpetaMes(), "delete from personal").ejecuta();
            m_entorno->mensajes().mostrados.clear();
            TFormaEdPersonal e;
            e.carga();
            e.FormActivate();
            llenaNuevo(&e);
            w(&e, "EdSueldo")->setText("400.000");
            if (casilla.startsWith("CBxAPV")) {
                auto *apv = w<QComboBox>(&e, qPrintable(casilla));
                apv->addItem("005 CUPRUM");
                apv->setCurrentIndex(apv->count() - 1);
            } else if (!casilla.isEmpty()) {
                // The box or button of the row enables the field. FONASA is ticked on a new
                // editor, so its click unticks it, as the next check confirms.
                w<QAbstractButton>(&e, qPrintable(casilla))->click();
            }
            if (casilla == "ChkBoxFonasa") {
                QVERIFY(!w<QCheckBox>(&e, "ChkBoxFonasa")->isChecked());
                auto *isapre = w<QComboBox>(&e, "CBoxIsapre");
                isapre->setCurrentIndex(isapre->findData("05"));
            }
            auto *campo = w(&e, qPrintable(control));
            // Hidden fields are allowed through, since they may still be written by a save.
            QVERIFY2(campo->isEnabled() || campo->isHidden(), qPrintable(control));
            // A text wider than the field cannot be typed into it.
            if (int(qstrlen(caso.tecleado)) > campo->maxLength())
                continue;
            campo->setText(QString::fromLatin1(caso.tecleado));
            emit campo->editingFinished();
            w<QPushButton>(&e, "BtnAceptar")->click();
            double esperado = decimales ? caso.conDecimales : caso.enPesos;
            QString refusado = nombre;
            // 1,234,567 UF make a salary in pesos of eleven digits, more than
            // the salary's column keeps: refused by the salary's name.
            if (control == "CuEdSueldoUF" && caso.conDecimales > 1e6) {
                esperado = -1;
                refusado = "\"S. Base Mensual\" (24.691.340.000) es demasiado grande";
            }
            // Above the APV's cap (50 UF, 1,000,000 pesos at this month's
            // UF) the save refuses the amount by the field's name.
            if ((control.startsWith("CuEdMontoAPV") && caso.conDecimales > 1e6)
                || (control.startsWith("CuEdAPVUF") && caso.conDecimales > 50)) {
                esperado = -1;
                refusado = "El Monto del APV no debe ser mayor a 50 UF (\"" + nombre + "\").";
            }
            // The text used on failure names the control, the input and the last message, so the
            // row that failed can be read straight from the output.
            const QString donde = control + " = " + caso.tecleado + ": " + m_entorno->mensajes().ultimo();
            if (esperado < 0) {
                QVERIFY2(!personal::LeeFilaPersonal(CarpetaMes(), "12345678-5"), qPrintable(donde));
                QVERIFY2(m_entorno->mensajes().ultimo().contains(refusado), qPrintable(donde));
            } else {
                QVERIFY2(personal::LeeFilaPersonal(CarpetaMes(), "12345678-5"), qPrintable(donde));
                QCOMPARE(columna("12345678-5", campoGuardado).toDouble(), esperado);
            }
        }
    }

    // The salary takes what `PER_SUELDO` keeps (Numeric(10,0)): eleven
    // digits are refused by the field's name, ten are stored as typed.
    void sueldoMasLargoQueSuColumna_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<double>("guardado");   // -1: refused
        QTest::newRow("once cifras") << "12.345.678.901" << -1.0;
        QTest::newRow("catorce cifras") << "99999999999999" << -1.0;
        // Typed whole, refused whole: the field once cut it at fourteen.
        QTest::newRow("veinte cifras") << "12345678901234567890" << -1.0;
        QTest::newRow("diez cifras") << "9.999.999.999" << 9999999999.0;
    }

    void sueldoMasLargoQueSuColumna()
    {
        QFETCH(QString, tecleado);
        QFETCH(double, guardado);
        TFormaEdPersonal e;
        e.carga();
        e.FormActivate();
        llenaNuevo(&e);
        w(&e, "EdSueldo")->setText(tecleado);
        emit w(&e, "EdSueldo")->editingFinished();
        w<QPushButton>(&e, "BtnAceptar")->click();
        if (guardado < 0) {
            // The refusal repeats the text as typed and gives the limit, and the field keeps the
            // text for correction.
            QCOMPARE(m_entorno->mensajes().ultimo(),
                     "El valor ingresado en \"S. Base Mensual\" (" + tecleado
                         + ") es demasiado grande: admite hasta 10 cifras (9.999.999.999).");
            QVERIFY(!personal::LeeFilaPersonal(CarpetaMes(), "12345678-5"));
            QCOMPARE(w(&e, "EdSueldo")->text(), tecleado);
        } else {
            QVERIFY2(m_entorno->mensajes().mostrados.isEmpty(), qPrintable(m_entorno->mensajes().ultimo()));
            QCOMPARE(columna("12345678-5", "PER_SUELDO").toDouble(), guardado);
        }
    }

    // One form on the screen: fields and the labels beside them show the
    // regional separators.
    void unaFormaDeNumeros()
    {
        // A UF with cents, so the label's thousands and decimal separators both show.
        fijos("S", "N", "39383.07");
        db::Consulta(CarpetaMes(), "update fijos set COLACION = '20000'").ejecuta();
        persona("01234567-4", "ROJAS", "PER_SUELDO = 800000, SUELDO_UF = 20.31, ISA_CODIGO = '05', ISA_VALUF = 4.5");
        TFormaEdPersonal e;
        e.Accion = "EDIT";
        e.fijaRut("01234567-4");
        e.carga();
        e.FormActivate();
        QCOMPARE(w(&e, "EdSueldo")->text(), QString("800.000"));
        QCOMPARE(w(&e, "CuEdSueldoUF")->text(), QString("20,31"));
        QCOMPARE(w<QLabel>(&e, "LbValorUF")->text(), QString("Valor UF: 39.383,07"));
        QCOMPARE(w<QLabel>(&e, "Label40")->text(), QString("20.000"));
        QCOMPARE(w(&e, "EdPlanUF")->text(), QString("4,500"));
        // The 45 weekly hours from `persona` come back with one decimal. The insurance rate '0.6'
        // from `fijos` comes back with two.
        QCOMPARE(w(&e, "CEdHorSemana")->text(), QString("45,0"));
        QCOMPARE(w(&e, "Ed_Seguro_Desempleo")->text(), QString("0,60"));
        QCOMPARE(w(&e, "EdCotObliga")->text(), QString("10,00"));
        // Saved untouched, every value comes back as it was.
        w<QPushButton>(&e, "BtnAceptar")->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(columna("01234567-4", "PER_SUELDO").toDouble(), 800000.0);
        QCOMPARE(columna("01234567-4", "SUELDO_UF").toDouble(), 20.31);
        QCOMPARE(columna("01234567-4", "ISA_VALUF").toDouble(), 4.5);
    }

    // The collective APV stays closed after every activation when the month
    // names no institution for it, and opens when it does.
    void apvcSegunElMes()
    {
        persona("01234567-4", "ROJAS");
        // '000' and an empty code name no institution; only '003' opens the group. Each code is
        // tried with a new editor and with one editing the stored employee.
        for (const QString &cod : {QString("000"), QString(""), QString("003")}) {
            db::Consulta(CarpetaMes(), "update fijos set COD_APVC = :c").param(":c", cod).ejecuta();
            for (const QString &rut : {QString(), QString("01234567-4")}) {
                TFormaEdPersonal e;
                if (!rut.isEmpty()) {
                    e.Accion = "EDIT";
                    e.fijaRut(rut);
                }
                e.carga();
                e.show();
                QApplication::setActiveWindow(&e);
                QVERIFY(QTest::qWaitForWindowActive(&e));
                // After the window is active, one more activation event is sent by hand, so the
                // state is checked after a repeated activation too.
                QEvent activa(QEvent::WindowActivate);
                QApplication::sendEvent(&e, &activa);
                QCOMPARE(w<QGroupBox>(&e, "GroupBox15")->isEnabled(), cod == "003");
            }
        }
    }

    // Enter: in one plan it zeroes the other; on the affiliate's RUT it
    // goes where Enter on the employee's RUT goes.
    void enterEnPlanesYRutVoluntario()
    {
        TFormaEdPersonal e;
        e.carga();
        e.show();
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        // A real click unticks FONASA on the new editor, which enables both plan fields.
        w<QCheckBox>(&e, "ChkBoxFonasa")->click();
        auto *paginas = w<QTabWidget>(&e, "PControl1");
        paginas->setCurrentIndex(2);
        auto *uf = w(&e, "EdPlanUF");
        auto *pesos = w(&e, "EdPlanPesos");
        pesos->setText("30000");
        uf->setFocus();
        uf->selectAll();
        // The field's input rule drops the letter, so the text reads "2,5".
        QTest::keyClicks(uf, "2a,5");   // the letter is not taken
        QCOMPARE(uf->text(), QString("2,5"));
        QTest::keyClick(uf, Qt::Key_Return);
        QCOMPARE(uf->text(), QString("2,500"));
        QCOMPARE(pesos->text(), QString("0"));
        QVERIFY(!pesos->isEnabled());
        // Enter formats the UF, zeroes and disables the plan in pesos, and moves the focus on.
        QVERIFY(QApplication::focusWidget() != uf);
        // The other way round.
        uf->setText("0");
        // Setting UF to 0 enables pesos again. Enter on pesos then zeroes and disables the UF
        // field the same way.
        emit uf->editingFinished();
        QVERIFY(pesos->isEnabled());
        uf->setText("1,2");
        pesos->setFocus();
        QTest::keyClicks(pesos, "45000");
        QTest::keyClick(pesos, Qt::Key_Return);
        QCOMPARE(uf->text(), QString("0"));
        QVERIFY(!uf->isEnabled());
        // The affiliate's RUT with the hire date set.
        w(&e, "MedFecIng")->setText("01/04/2004");
        auto *rutVol = w(&e, "EdRutVol");
        w(&e, "EdRut")->setText("12345678-5");
        paginas->setCurrentIndex(2);
        rutVol->setFocus();
        QTest::keyClick(rutVol, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("EdSueldo"));
        QCOMPARE(paginas->currentIndex(), 1);
    }

    // "&Cerrar", Esc and the close box ask before typed data is thrown
    // away; an untouched editor closes at once.
    void cerrarConDatosPregunta()
    {
        RegistroMensajes &m = m_entorno->mensajes();
        {
            TFormaEdPersonal e;
            e.carga();
            e.show();
            w<QPushButton>(&e, "btncerrar")->click();
            QVERIFY(!e.isVisible());
            QVERIFY(m.mostrados.isEmpty());
        }
        TFormaEdPersonal e;
        e.carga();
        e.show();
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        m.mostrados.clear();
        w(&e, "EdNombres")->setText("JUAN");
        // Each No keeps the editor open, whether the close comes from "&Cerrar", Esc or `close()`,
        // and each of them asks once more.
        m.responde(IdNo);
        w<QPushButton>(&e, "btncerrar")->click();
        QVERIFY(e.isVisible());
        QCOMPARE(m.mostrados.size(), 1);
        QCOMPARE(m.ultimo(), QString("Los datos ingresados no se han grabado.\n\r¿Desea cerrar sin grabarlos?"));
        m.responde(IdNo);
        QTest::keyClick(&e, Qt::Key_Escape);
        QVERIFY(e.isVisible());
        QCOMPARE(m.mostrados.size(), 2);
        m.responde(IdNo);
        e.close();
        QVERIFY(e.isVisible());
        // Yes closes the editor with Rejected, because nothing was saved.
        m.responde(IdYes);
        QTest::keyClick(&e, Qt::Key_Escape);
        QVERIFY(!e.isVisible());
        QCOMPARE(e.result(), int(QDialog::Rejected));
    }

    // An employee saved through the editor, opened again from the list and
    // closed with Esc: the clerk is asked only when he changed something.
    // Looking at the pages or walking the fields with Tab changes nothing.
    void cerrarSinCambiosNoPregunta_data()
    {
        QTest::addColumn<bool>("empresaDelPrograma");
        QTest::addColumn<QString>("accion");
        QTest::addColumn<bool>("pregunta");
        QTest::newRow("abre y cierra") << false << "nada" << false;
        QTest::newRow("mira las páginas") << false << "paginas" << false;
        QTest::newRow("recorre los campos con Tab") << false << "tab" << false;
        QTest::newRow("cambia el nombre") << false << "nombre" << true;
        QTest::newRow("cambia el nombre y lo deja como estaba") << false << "deshace" << false;
        QTest::newRow("marca una casilla") << false << "casilla" << true;
        QTest::newRow("mira las páginas y cambia el sueldo") << false << "paginas+sueldo" << true;
        QTest::newRow("empresa creada por el programa, mira las páginas") << true << "paginas" << false;
        QTest::newRow("empresa creada por el programa, cambia el nombre") << true << "nombre" << true;
    }

    void cerrarSinCambiosNoPregunta()
    {
        QFETCH(bool, empresaDelPrograma);
        QFETCH(QString, accion);
        QFETCH(bool, pregunta);
        // The company is created and activated here, the way the program does it. `fijos` is
        // called again because the new company's month needs its parameter row.
        if (empresaDelPrograma) {
            FilaEmpresa f;
            f.Nombre = "CREADA S.A.";
            f.NumRut = "76086428-5";
            const auto codigo = AgregaEmpresa(f);
            QVERIFY(codigo);
            f.Codigo = *codigo;
            ActivaEmpresa(f);
            QCOMPARE(estado::CodEmpresa, *codigo);
            // What the parameter table, opened after the creation, saves.
            fijos();
        }
        RegistroMensajes &m = m_entorno->mensajes();
        {
            // Saved as the clerk saves a new employee: an ISAPRE with a plan
            // in UF, the pages all seen before "&Grabar".
            Ejecutor ejecutor;
            // Saves a new employee as the clerk would: all pages visited, an ISAPRE with a 2.5 UF
            // plan. The list then shows one row.
            ejecutor.conduce = [&](QDialog &d) -> int {
                auto *e = qobject_cast<TFormaEdPersonal *>(&d);
                if (!e)
                    return 0;
                e->FormActivate();
                w(e, "EdRut")->setText("12345678-5");
                w(e, "EdNombres")->setText("JUAN");
                w(e, "EdtPaterno")->setText("PEREZ");
                w(e, "EdMaterno")->setText("SOTO");
                w(e, "EdSueldo")->setText("450.000");
                w(e, "MedFecIng")->setText("01/04/2004");
                auto *paginas = w<QTabWidget>(e, "PControl1");
                for (int p : {1, 2, 3, 0})
                    paginas->setCurrentIndex(p);
                auto *afp = w<QComboBox>(e, "CBoxAfp");
                afp->setCurrentIndex(afp->findData("01"));
                e->CBoxAfpClick();
                w<QCheckBox>(e, "ChkBoxFonasa")->setChecked(false);
                e->ChkBoxFonasaClick();
                auto *isapre = w<QComboBox>(e, "CBoxIsapre");
                isapre->setCurrentIndex(isapre->findData("05"));
                w(e, "EdPlanUF")->setText("2,5");
                w<QPushButton>(e, "BtnAceptar")->click();
                return e->result();
            };
            TFormaMntPersonal lista;
            lista.botonAgregar()->click();
            QCOMPARE(lista.cantidadFilas(), 1);
        }
        QCOMPARE(columna("12345678-5", "ISA_VALUF").toDouble(), 2.5);
        m.mostrados.clear();

        TFormaMntPersonal lista;
        lista.show();
        // The only row is current, so "Modificar" opens that employee. `editorAbierto` gives the
        // editor to act on.
        lista.botonModificar()->click();
        QPointer<TFormaEdPersonal> e = lista.editorAbierto();
        QVERIFY(e);
        QApplication::setActiveWindow(e);
        QVERIFY(QTest::qWaitForWindowActive(e));
        auto *paginas = w<QTabWidget>(e, "PControl1");
        if (accion.startsWith("paginas"))
            for (int p : {1, 2, 3, 0})
                paginas->setCurrentIndex(p);
        if (accion == "tab")
            for (int i = 0; i < 120; ++i)
                QTest::keyClick(e->windowHandle(), Qt::Key_Tab);
        if (accion == "nombre" || accion == "deshace") {
            auto *nombres = w(e, "EdNombres");
            nombres->setFocus();
            nombres->selectAll();
            QTest::keyClicks(nombres, "PEDRO");
            QCOMPARE(nombres->text(), QString("PEDRO"));
            // Typing the original name back counts as no change, so the comparison is with the
            // loaded values, not a flag set by any edit.
            if (accion == "deshace") {
                nombres->selectAll();
                QTest::keyClicks(nombres, "JUAN");
            }
        }
        if (accion == "casilla")
            w<QCheckBox>(e, "CheckBox11")->click();
        if (accion.endsWith("sueldo")) {
            paginas->setCurrentIndex(1);
            w(e, "EdSueldo")->setText("460.000");
        }
        // No is queued before Esc. If the editor asks, the answer keeps it open. If it does not
        // ask, the answer stays unused.
        m.responde(IdNo);
        QTest::keyClick(e->windowHandle(), Qt::Key_Escape);
        if (pregunta) {
            QCOMPARE(m.mostrados.size(), 1);
            QCOMPARE(m.ultimo(), QString("Los datos ingresados no se han grabado.\n\r¿Desea cerrar sin grabarlos?"));
            QVERIFY(e && e->isVisible());
        } else {
            QVERIFY2(m.mostrados.isEmpty(), qPrintable(m.ultimo()));
            // The editor from the list is deleted when it closes, which nulls the QPointer.
            // QTRY_VERIFY waits for that deletion.
            QTRY_VERIFY(!e);   // closed, and deleted on closing
        }
    }

    // With the RUT still empty, going to "Datos Laborales" warns and comes
    // back: the tab chosen and the page shown always agree.
    void pestanaYPaginaCoinciden()
    {
        TFormaEdPersonal e;
        e.carga();
        e.show();
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        auto *paginas = w<QTabWidget>(&e, "PControl1");
        auto *rut = w(&e, "EdRut");
        rut->setFocus();
        // A digit typed and erased leaves the RUT edited but empty.
        QTest::keyClicks(rut, "1");
        QTest::keyClick(rut, Qt::Key_Backspace);
        // The tab bar is changed directly, as a click on the tab would. The warning must restore
        // both the bar and the page shown, and give the focus back to the RUT.
        paginas->tabBar()->setCurrentIndex(1);
        QCOMPARE(m_entorno->mensajes().ultimo(), QString("Debe ingresar el RUT de la persona..."));
        QTRY_COMPARE(QApplication::focusWidget(), rut);
        QCOMPARE(paginas->tabBar()->currentIndex(), 0);
        QCOMPARE(paginas->currentIndex(), 0);
        QVERIFY(paginas->widget(0)->isVisible());
        QVERIFY(!paginas->widget(1)->isVisible());
    }

    void ayudaColacion()
    {
        TFrmAyudaColMov a;
        QCOMPARE(TFrmAyudaColMov::Lineas().size(), 22);
        QCOMPARE(TFrmAyudaColMov::Lineas().at(2), QString("Algunas empresas otorgan a sus Empleados una ayuda voluntaria en "));
        // The help text scrolls on a timer with an 85 ms interval. Start and stop are checked
        // through `desplazando()`.
        QCOMPARE(a.temporizador()->interval(), 85);
        a.iniciaDesplazamiento();
        QVERIFY(a.desplazando());
        a.detieneDesplazamiento();
        QVERIFY(!a.desplazando());
    }
};

PRUEBA_PANTALLAS_MAIN(TestVentanasPersonal)
#include "test_ventanas_personal.moc"
