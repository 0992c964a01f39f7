/*
 * Checks the windows that keep the A.F.P. and Isapre lists: the list window, the fund and insurer
 * editors, the window of workers in one institution, and the help windows. Most tests build an
 * EntornoPrueba, create and activate company 001 for July 2026, and seed funds or insurers. They
 * then set the global estado::ModoAfp or estado::ListaAfp before building a window, because the
 * window reads that flag to choose its mode. Modal dialogs are handed to a hook instead of being
 * run, and message boxes are answered ahead of time in the order they will appear. Results are
 * checked through the messages the environment recorded and the rows read back with LeeAfps or
 * LeeIsapres.
 */
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/ui/desp_datos.h"
#include "masterdata/ui/afp_isapre_ventanas.h"
#include "platform/widgets/edit_monto.h"
#include "masterdata/ui/ayuda_parametros.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/ui/trabajadores_institucion.h"
#include "../maestros_prueba.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"
#include "support/testigo_espera.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Records which windows were opened and lets a test drive each one.
struct Ejecutor {
    // The hook records every modal dialog by its Qt class name, so tests can compare names like
    // "TFrmDesTrabAfp". It then passes the dialog to conduce, and the hook returns whatever
    // conduce returns. With no conduce set, the dialog is recorded, left untouched, and 0 is
    // returned.
    Ejecutor() { ejecutorModal() = [this](QDialog &d) { abiertas.append(d.metaObject()->className()); return conduce ? conduce(d) : 0; }; }
    // The hook captures this, so it must be cleared before the object dies. Otherwise a dialog
    // opened later in another test would call into a destroyed Ejecutor.
    ~Ejecutor() { ejecutorModal() = nullptr; }
    QStringList abiertas;
    // Tests may reassign or clear this between steps. A dialog uses whatever is set at the moment
    // it opens.
    std::function<int(QDialog &)> conduce;
};

// Seeds codes 01, 02 and 05, each with rate 11.0, PreviRed code "05" and SIS 1.5. The gap at 03
// and 04 lets agregaVariosFondosSeguidos check that new funds are offered 03 and then 04, the free
// codes below 05, rather than 06.
void fondosIniciales()
{
    for (const char *c : {"01", "02", "05"})
        GuardaAfp({QString::fromLatin1(c), QStringLiteral("FONDO ") + c, 11.0, QStringLiteral("05"), 1.5});
}

} // namespace

// QtTest runs the private slots in declaration order. Each slot ending in _data supplies the rows
// for the slot of the same name without that suffix, and that slot runs once per row.
class TestAfpIsapreVentanas : public QObject {
    Q_OBJECT
private slots:
    void agregaVariosFondosSeguidos();
    void nombreVacioNoGraba();
    void modificaCierraElEditor();
    void eliminaConAviso_data();
    void eliminaConAviso();
    void mesCerradoSoloMira();
    void mesCerradoDiceDondeSeModifica_data();
    void mesCerradoDiceDondeSeModifica();
    void fonasaNoSeModifica();
    void elegirCodigoPrevired();
    void actualizaTasasDeLosAfiliados();
    void ordenaPorTituloYMarcaSiete();
    void imprimeLaListaComoSeMuestra();
    void enterEnLaTasaPasaAlSiguiente();
    void enterRecorreElEditorDeIsapre();
    void grabarSinCodigoPrevired_data();
    void grabarSinCodigoPrevired();
    void codigoTomadoPorOtroEquipo_data();
    void codigoTomadoPorOtroEquipo();
    void salirTrasGrabarNoPregunta();
    void ventanasDeAyuda();
};

void TestAfpIsapreVentanas::agregaVariosFondosSeguidos()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    fondosIniciales();
    estado::ModoAfp = true;
    // ModoAfp must be set before construction: the title and rows are chosen when the window is
    // built.
    Tfrmingafpisapre ventana;
    QCOMPARE(ventana.windowTitle(), QStringLiteral("A.F.P.s"));
    QCOMPARE(ventana.grilla()->model()->rowCount(), 3);
    QStringList codigos;
    bool limpios = false;
    Ejecutor ejecutor;
    // This runs inside the click below, so the editor saves twice before the click returns. The
    // first save reads "03" before and "04" after. The second save reuses the SIS left over from
    // the first.
    ejecutor.conduce = [&](QDialog &d) {
        auto *ed = qobject_cast<TFormaEdAFP *>(&d);
        // Any other dialog is recorded and skipped with result 0.
        if (!ed)
            return 0;
        codigos << ed->EdCodigo->text();
        ed->EdNombre->setText("MODELO");
        ed->EdCotiza->setText("10,58");   // as a Chilean clerk types it
        ed->EdSis->setText("1.49");
        ed->BtnAceptar->click();
        codigos << ed->EdCodigo->text();
        // The editor stays open for the next fund, with name and rate cleared.
        limpios = ed->EdNombre->text().isEmpty() && ed->EdCotiza->text().isEmpty();
        ed->EdNombre->setText("UNO");
        ed->BtnAceptar->click();
        return 0;
    };
    // Three seeded funds plus two saves give the five rows checked below.
    ventana.botonAgregar()->click();
    QCOMPARE(codigos, (QStringList{"03", "04"}));
    QVERIFY(limpios);
    QCOMPARE(ventana.grilla()->model()->rowCount(), 5);
    // Index 2 is code 03 because rows come back in code order: 01, 02, 03, 04, 05.
    const QList<FilaAfp> fondos = LeeAfps();
    QCOMPARE(fondos[2].codigo, QStringLiteral("03"));
    // "10,58", typed with a comma, is read as 10.58.
    QCOMPARE(fondos[2].cotiza, 10.58);
    QCOMPARE(fondos[2].codPrevired, QStringLiteral("0"));
    // Stored as "0", shown as the empty code it is.
    QCOMPARE(ventana.grilla()->model()->index(2, 4).data().toString(), QString());
    QCOMPARE(fondos[3].codigo, QStringLiteral("04"));
    QCOMPARE(fondos[3].sis, 1.49);   // the SIS field is not cleared between funds
}

// A name of spaces alone counts as empty. The editor beeps once, names the field, and writes
// nothing.
void TestAfpIsapreVentanas::nombreVacioNoGraba()
{
    EntornoPrueba entorno;
    VerificaTablasSistema(estado::CarpetaDatos);
    TFormaEdIsapre editor;
    // With the Isapre table empty, the first code offered is "01".
    editor.preparaAlta();
    QCOMPARE(editor.EdCodigo->text(), QStringLiteral("01"));
    editor.EdNombre->setText("   ");
    editor.BtnAceptar->click();
    QCOMPARE(entorno.mensajes().ultimo(), QStringLiteral("El Nombre no ha sido ingresado"));
    QCOMPARE(entorno.mensajes().pitidos, 1);
    QVERIFY(LeeIsapres().isEmpty());
}

void TestAfpIsapreVentanas::modificaCierraElEditor()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    fondosIniciales();
    estado::ModoAfp = true;
    Tfrmingafpisapre ventana;
    // Row 1 is fund 02, so the editor opens on it in modify mode.
    ventana.grilla()->setCurrentIndex(ventana.grilla()->model()->index(1, 0));
    Ejecutor ejecutor;
    bool cerrado = false;
    QString mostrado;
    ejecutor.conduce = [&](QDialog &d) {
        auto *ed = qobject_cast<TFormaEdAFP *>(&d);
        // The rate is shown with two decimals: 11.0 appears as "11.00".
        mostrado = ed->EdCodigo->text() + " " + ed->EdCotiza->text();
        ed->EdCotiza->setText("12.25");
        ed->EdPrevired->clear();
        QSignalSpy aceptado(ed, &QDialog::accepted);
        ed->BtnAceptar->click();
        // In modify mode, Aceptar saves and closes the dialog, so accepted fires exactly once. In
        // add mode the editor stays open for the next fund instead.
        cerrado = aceptado.count() == 1;
        return 1;
    };
    ventana.botonModificar()->click();
    QVERIFY(cerrado);
    QCOMPARE(mostrado, QStringLiteral("02 11.00"));
    // The shared modify flag must be off again once the editor has closed.
    QVERIFY(!estado::ModificandoInstitucion);
    QCOMPARE(LeeAfps()[1].cotiza, 12.25);
    QCOMPARE(LeeAfps()[1].codPrevired, QStringLiteral("0"));
    // Still three rows: the edit updated fund 02 and added nothing.
    QCOMPARE(LeeAfps().size(), 3);
}

void TestAfpIsapreVentanas::eliminaConAviso_data()
{
    QTest::addColumn<bool>("modoAfp");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("quedan");
    QTest::addColumn<QStringList>("afiliados");   // workers of the working month in fund 01 (the row chosen)
    QTest::addColumn<QString>("rechazo");         // the error shown after the question; empty: none
    // IdOk deletes one of three funds, leaving 2. IdCancel keeps all 3. The insurer row starts
    // with two insurers and leaves 1.
    QTest::newRow("afp, acepta") << true << IdOk << 2 << QStringList() << QString();
    QTest::newRow("afp, cancela") << true << IdCancel << 3 << QStringList() << QString();
    QTest::newRow("isapre, acepta") << false << IdOk << 1 << QStringList() << QString();
    // The slips would print its rate without a name and the forms no fund:
    // refused after the question, every worker named, nothing deleted.
    QTest::newRow("afp de un trabajador") << true << IdOk << 3 << QStringList{"11111111-1 ARAYA"} << QStringLiteral(
        "No se puede eliminar la A.F.P. 01: la tiene el trabajador ARAYA SOTO ANA (11111111-1) del mes de trabajo. "
        "Cámbiele la A.F.P. antes de eliminarla.");
    // The workers are inserted in the order BRAVO, ARAYA, CORTES, but the message lists them by
    // surname. With more than one worker, the wording switches to plural ("la tienen",
    // "Cámbieles").
    QTest::newRow("afp de tres trabajadores")
        << true << IdOk << 3 << QStringList{"22222222-2 BRAVO", "11111111-1 ARAYA", "33333333-3 CORTES"}
        << QStringLiteral("No se puede eliminar la A.F.P. 01: la tienen los trabajadores ARAYA SOTO ANA (11111111-1), "
                          "BRAVO SOTO ANA (22222222-2) y CORTES SOTO ANA (33333333-3) del mes de trabajo. Cámbieles la "
                          "A.F.P. antes de eliminarla.");
}

void TestAfpIsapreVentanas::eliminaConAviso()
{
    QFETCH(bool, modoAfp);
    QFETCH(int, respuesta);
    QFETCH(int, quedan);
    QFETCH(QStringList, afiliados);
    // When rechazo is set, the refusal comes after the confirmation, so the confirmation is always
    // mostrados[0].
    QFETCH(QString, rechazo);
    EntornoPrueba entorno;
    // creaEmpresaPrueba returns the month's database, which the inserts below write to.
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    fondosIniciales();
    GuardaIsapre({"01", "BANMEDICA", "01"});
    GuardaIsapre({"02", "CONSALUD", "02"});
    // Each entry is "RUT SURNAME". section(' ', 0, 0) takes the RUT and section(' ', 1) takes the
    // rest. For example, "11111111-1 ARAYA" becomes r = "11111111-1" and a = "ARAYA", and the
    // fixed SOTO and ANA complete the name "ARAYA SOTO ANA".
    for (const QString &a : afiliados) {
        db::Consulta q(mes, QStringLiteral("insert into personal (PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE, AFP_CODIGO) "
                                           "values (:r, :a, 'SOTO', 'ANA', '01')"));
        q.param(QStringLiteral("r"), a.section(' ', 0, 0)).param(QStringLiteral("a"), a.section(' ', 1)).ejecuta();
    }
    // Another worker in another fund is not named.
    db::Consulta otro(mes, QStringLiteral("insert into personal (PER_NUMRUT, PER_APEPAT, AFP_CODIGO) values ('44444444-4', "
                                          "'DIAZ', '02')"));
    otro.ejecuta();
    estado::ModoAfp = modoAfp;
    Tfrmingafpisapre ventana;
    // The answer must be queued before the key, because the question is asked during the keyClick.
    entorno.mensajes().responde(respuesta);
    QTest::keyClick(ventana.grilla(), Qt::Key_Delete);
    // One message when there is no refusal (the question only). Two when there is one (question,
    // then refusal).
    QCOMPARE(entorno.mensajes().mostrados.size(), rechazo.isEmpty() ? 1 : 2);
    if (!rechazo.isEmpty())
        QCOMPARE(entorno.mensajes().mostrados[1].texto, rechazo);
    const SolicitudMensaje m = entorno.mensajes().mostrados[0];
    QCOMPARE(m.tipo, TipoMensaje::Confirma);
    // The two prompts differ in where they put the space around "\n", and each check matches its
    // own text exactly.
    if (modoAfp) {
        QVERIFY(m.texto.startsWith("Antes de eliminar esta AFP asegúrese que no existan afiliados, "));
        QVERIFY(m.texto.endsWith("\n ¿ Elimina esta A.F.P. ?"));
    } else {
        QVERIFY(m.texto.startsWith("Antes de eliminar esta ISAPRE asegúrese que no existan afiliados,"));
        QVERIFY(m.texto.endsWith("\n¿ Elimina esta ISAPRE ?"));
    }
    // The row count shows whether the delete happened. A refusal leaves all 3 funds.
    QCOMPARE(ventana.grilla()->model()->rowCount(), quedan);
}

void TestAfpIsapreVentanas::mesCerradoSoloMira()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    // The month must be set up before CierraMes can close it.
    InicializaEmpresaCfg("001", 2026, 7);
    CierraMes(2026, 7);
    fondosIniciales();
    estado::ModoAfp = true;
    Tfrmingafpisapre ventana;
    // In a closed month, all three edit buttons are disabled.
    QVERIFY(!ventana.botonAgregar()->isEnabled());
    QVERIFY(!ventana.botonModificar()->isEnabled());
    QVERIFY(!ventana.botonEliminar()->isEnabled());
    Ejecutor ejecutor;
    // The Delete and Insert keys do nothing here: no message appears and no dialog opens.
    QTest::keyClick(ventana.grilla(), Qt::Key_Delete);
    QTest::keyRelease(ventana.grilla(), Qt::Key_Insert);
    QVERIFY(entorno.mensajes().mostrados.isEmpty());
    QVERIFY(ejecutor.abiertas.isEmpty());
    // The workers window still opens, with the fund's name in its caption.
    QString titulo;
    ejecutor.conduce = [&](QDialog &d) { titulo = d.windowTitle(); return 0; };
    // Return still opens the read-only workers window for the current row, fund 01.
    QTest::keyClick(ventana.grilla(), Qt::Key_Return);
    QCOMPARE(ejecutor.abiertas, QStringList{"TFrmDesTrabAfp"});
    QCOMPARE(titulo, QStringLiteral("Trabajadores en AFP: FONDO 01"));
}

void TestAfpIsapreVentanas::mesCerradoDiceDondeSeModifica_data()
{
    QTest::addColumn<bool>("afp");
    QTest::addColumn<bool>("cerrado");
    QTest::addColumn<QString>("aviso");   // empty: no word shown
    // The notice names the closed month and the menu entries for reaching the working month. Only
    // the list's name changes between AFP and Isapre.
    QTest::newRow("AFP, mes cerrado")
        << true << true
        << "El mes de julio de 2026 está cerrado y en él la lista de A.F.P. no se puede modificar:\nvuelva al mes de "
           "trabajo con \"Cambio de Mes\" del menú Período\ny modifíquela allí con \"Afp\" del menú Archivos.";
    QTest::newRow("Isapre, mes cerrado")
        << false << true
        << "El mes de julio de 2026 está cerrado y en él la lista de Isapres no se puede modificar:\nvuelva al mes de "
           "trabajo con \"Cambio de Mes\" del menú Período\ny modifíquela allí con \"Isapre\" del menú Archivos.";
    // In an open month no notice is built at all.
    QTest::newRow("AFP, mes abierto") << true << false << QString();
}

// A closed month's list is read-only: it says why, and where it is changed.
void TestAfpIsapreVentanas::mesCerradoDiceDondeSeModifica()
{
    QFETCH(bool, afp);
    QFETCH(bool, cerrado);
    QFETCH(QString, aviso);
    EntornoPrueba entorno;
    creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    InicializaEmpresaCfg("001", 2026, 7);
    if (cerrado)
        CierraMes(2026, 7);
    estado::ModoAfp = afp;
    Tfrmingafpisapre ventana;
    QCOMPARE(ventana.botonAgregar()->isEnabled(), !cerrado);
    if (aviso.isEmpty()) {
        // LblMesCerrado exists only in a closed month, so here a null pointer is the expected
        // state.
        QVERIFY(!ventana.LblMesCerrado);
        return;
    }
    QVERIFY(ventana.LblMesCerrado);
    QCOMPARE(ventana.LblMesCerrado->text(), aviso);
    QVERIFY(!ventana.LblMesCerrado->isHidden());
    // The notice is a label inside the window; it is never shown as a message box.
    QVERIFY(entorno.mensajes().mostrados.isEmpty());
}

void TestAfpIsapreVentanas::fonasaNoSeModifica()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    // The rows come in code order, so the current row 0 is FONASA (07) and row 1 is BANMEDICA
    // (08).
    GuardaIsapre({"07", "FONASA", "07"});
    GuardaIsapre({"08", "BANMEDICA", "01"});
    estado::ModoAfp = false;
    Tfrmingafpisapre ventana;
    QCOMPARE(ventana.botonModificar()->text(), QStringLiteral("&Modificar"));
    Ejecutor ejecutor;
    // With FONASA current, Modificar opens nothing, even though the button still reads
    // "&Modificar".
    ventana.botonModificar()->click();
    QVERIFY(ejecutor.abiertas.isEmpty());
    // Enter in the insurer grid changes the row.
    ventana.grilla()->setCurrentIndex(ventana.grilla()->model()->index(1, 0));
    QTest::keyClick(ventana.grilla(), Qt::Key_Return);
    QCOMPARE(ejecutor.abiertas, QStringList{"TFormaEdIsapre"});
}

void TestAfpIsapreVentanas::elegirCodigoPrevired()
{
    EntornoPrueba entorno;
    VerificaTablasSistema(estado::CarpetaDatos);
    // Each list entry is a pair of shown text and stored code.
    PreviRedCfg().fijaLista(PreviRedCfg::NombreAfp, {{"03 Cuprum", "03"}, {"05 Habitat", "05"}});
    PreviRedCfg().fijaLista(PreviRedCfg::Isapres, {{"07 Fonasa", "07"}, {"02 Consalud", "02"}});
    TFormaEdAFP editor;
    Ejecutor ejecutor;
    QStringList ofrecidas;
    QString titulo;
    ejecutor.conduce = [&](QDialog &d) {
        auto *p = qobject_cast<TFrmDespDatos *>(&d);
        titulo = p->windowTitle();
        for (int i = 0; i < p->ListBox1->count(); ++i)
            ofrecidas << p->ListBox1->item(i)->text();
        // Row 1 is "05 Habitat". The code goes to EdPrevired, and since the name was empty, the
        // editor fills it with the uppercased name, "HABITAT".
        p->ListBox1->setCurrentRow(1);
        p->BitBtn1Click();
        return 1;
    };
    editor.BtnPrevired->click();
    QCOMPARE(titulo, QStringLiteral("Códigos de AFP"));
    QCOMPARE(editor.EdPrevired->text(), QStringLiteral("05"));
    QCOMPARE(editor.EdNombre->text(), QStringLiteral("HABITAT"));

    TFormaEdIsapre isapre;
    ofrecidas.clear();
    ejecutor.conduce = [&](QDialog &d) {
        auto *p = qobject_cast<TFrmDespDatos *>(&d);
        for (int i = 0; i < p->ListBox1->count(); ++i)
            ofrecidas << p->ListBox1->item(i)->text();
        // This closes the list without choosing anything, returning 0.
        p->BitBtn2Click();
        return 0;
    };
    isapre.EdNombre->setText("X");
    isapre.BtnPrevired->click();
    // Of the two configured insurers, only "02 Consalud" is offered; "07 Fonasa" is left out.
    QCOMPARE(ofrecidas, QStringList{"02 Consalud"});
    QCOMPARE(isapre.EdNombre->text(), QStringLiteral("X"));   // nothing chosen, nothing changes
}

void TestAfpIsapreVentanas::actualizaTasasDeLosAfiliados()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    // The fund has rate 11.27 and SIS 1.49. PEREZ (13.5 and 0.9) and ARAYA (11 and 1) are in fund
    // 01; SOTO is in fund 02 and must stay out of everything below.
    GuardaAfp({"01", "HABITAT", 11.27, "05", 1.49});
    insertaTrabajador(mes, "00000001-9", "PEREZ", "01", 13.5, 0.9);
    insertaTrabajador(mes, "00000002-7", "ARAYA", "01", 11, 1);
    insertaTrabajador(mes, "00000003-5", "SOTO", "02", 10, 1);
    estado::ListaAfp = true;
    // ListaAfp true makes this a fund list, so it shows the two workers of fund 01.
    TFrmDesTrabAfp lista("01");
    // The window is never shown, so the button only has to be visible when the window is.
    QVERIFY(lista.BtnActualizar->isVisible() || !lista.isVisible());
    QVERIFY(lista.BtnActualizar->isEnabled());
    QCOMPARE(lista.modelo().rowCount(), 2);

    // Two questions are answered in the order they are asked: the reminder is accepted, then the
    // confirmation is cancelled.
    entorno.mensajes().responde(IdOk);      // the reminder
    entorno.mensajes().responde(IdCancel);  // "¿ Seguro ...?"
    lista.BtnActualizar->click();
    QCOMPARE(entorno.mensajes().mostrados.size(), 2);
    QVERIFY(entorno.mensajes().mostrados[0].texto.startsWith("Recuerde que si existen trabajadores jubilados\n"));
    QCOMPARE(entorno.mensajes().mostrados[1].texto, QStringLiteral("¿ Seguro de actualizar porcentajes ?"));
    // Reread in the list's sort order, by RUT: PEREZ first, rate untouched.
    QCOMPARE(lista.trabajadores()[0].apePat, QStringLiteral("PEREZ"));
    QCOMPARE(lista.trabajadores()[0].afpCotiza, 13.5);

    // No answers are queued now, and this click goes through: PEREZ gets the fund's 11.27 and
    // 1.49, both on disk and in the grid.
    lista.BtnActualizar->click();
    QCOMPARE(lista.trabajadores()[0].afpCotiza, 11.27);
    QCOMPARE(lista.modelo().item(0, 4)->text(), QStringLiteral("11.27"));
    QCOMPARE(lista.modelo().item(0, 5)->text(), QStringLiteral("1.49"));
    // The update touches only workers of fund 01, so SOTO in fund 02 keeps 10.0.
    QCOMPARE(LeeTrabajadoresInstitucion(mes, true, "02")[0].afpCotiza, 10.0);

    // Another workstation closed July meanwhile: the rates its closing used
    // stay, the clerk is told, and the list offers no further update.
    GuardaAfp({"01", "HABITAT", 10.5, "05", 1.49});
    CierraMes(2026, 7);
    // The fund now says 10.5, but the month was closed first. The refusal leaves PEREZ at 11.27
    // and disables the button.
    lista.BtnActualizar->click();
    QCOMPARE(entorno.mensajes().ultimo(), QStringLiteral("El mes de julio de 2026 de la empresa 001 fue cerrado en otra "
                                                         "ventana del programa, en este equipo o en otro: no se grabó "
                                                         "ningún cambio."));
    QCOMPARE(lista.trabajadores()[0].afpCotiza, 11.27);
    QVERIFY(!lista.BtnActualizar->isEnabled());
    // Opened on the month closed here: consulted, with nothing to update.
    const qsizetype dichos = entorno.mensajes().mostrados.size();
    TFrmDesTrabAfp cerrada("01");
    QVERIFY(!cerrada.BtnActualizar->isEnabled());
    // Calling the slot directly on a list opened after the close shows no message at all.
    cerrada.BtnActualizarClick();
    QCOMPARE(entorno.mensajes().mostrados.size(), dichos);

    // An insurer list offers no update.
    estado::ListaAfp = false;
    // ListaAfp false makes it an insurer list, which never offers the update, whatever the code.
    TFrmDesTrabAfp isapres("01");
    QVERIFY(!isapres.BtnActualizar->isEnabled());
}

void TestAfpIsapreVentanas::ordenaPorTituloYMarcaSiete()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    // ARAYA is inserted with 3.1 where PEREZ and SOTO have 0. That is the only difference the mark
    // column checks below.
    insertaTrabajador(mes, "00000001-9", "PEREZ", "01", 11, 1, "04", 0, 0);
    insertaTrabajador(mes, "00000002-7", "ARAYA", "01", 11, 1, "04", 3.1, 0);
    insertaTrabajador(mes, "00000003-5", "SOTO", "01", 11, 1, "04", 0, 0);
    // Distinct first names let the column-3 sort be checked: ANA, LUIS and JUAN.
    db::Consulta q(mes, "update personal set per_nombre = case per_apepat when 'PEREZ' then 'ANA' when 'ARAYA' then 'LUIS' else 'JUAN' end");
    q.ejecuta();
    estado::ListaAfp = false;
    TFrmDesTrabAfp lista("04");
    auto columna = [&](int c) {
        QStringList r;
        for (int i = 0; i < lista.modelo().rowCount(); ++i)
            r << lista.modelo().item(i, c)->text();
        return r;
    };
    // The insurer list starts in surname order.
    QCOMPARE(columna(1), (QStringList{"ARAYA", "PEREZ", "SOTO"}));
    QCOMPARE(lista.modelo().headerData(6, Qt::Horizontal).toString(), QStringLiteral("Sólo 7%"));
    QStringList marcas;
    for (int i = 0; i < 3; ++i)
        marcas << lista.modelo().item(i, 6)->data(Qt::UserRole).toString();
    // Row 0 (ARAYA) has no "P" in UserRole and no text. The other two have both.
    QCOMPARE(marcas, (QStringList{"", "P", "P"}));
    QVERIFY(!lista.modelo().item(1, 6)->text().isEmpty());
    QVERIFY(lista.modelo().item(0, 6)->text().isEmpty());

    // The first sort on a column is ascending and a second sort on the same column reverses it.
    lista.ordenaPorColumna(3);   // "Nombre", ascending
    QCOMPARE(columna(3), (QStringList{"ANA", "JUAN", "LUIS"}));
    lista.ordenaPorColumna(3);   // again: descending
    QCOMPARE(columna(3), (QStringList{"LUIS", "JUAN", "ANA"}));
}

void TestAfpIsapreVentanas::imprimeLaListaComoSeMuestra()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    insertaTrabajador(mes, "00000001-9", "PEREZ", "01", 11, 1);
    insertaTrabajador(mes, "00000002-7", "ARAYA", "01", 11, 1);
    estado::ListaAfp = true;
    TFrmDesTrabAfp lista("01");
    lista.setWindowTitle("Trabajadores en AFP: HABITAT");
    lista.ordenaPorColumna(1);   // paternal surname, ascending
    // After two sorts on surname the rows are descending, so PEREZ comes before ARAYA. The print
    // must keep that order.
    lista.ordenaPorColumna(1);   // descending
    QList<reporte::DocumentoPreparado> documentos;
    QList<DestinoReporte> destinos;
    // The output hook takes the place of the real destination. It checks every figure inside the
    // call and keeps the document and its destination for the checks below.
    salidaReporte() = [&](const reporte::DocumentoPreparado &d, DestinoReporte destino) { QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString()); QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString()); documentos << d; destinos << destino; };
    // Records the "Espere un momento" window shown while printing, so its opening and closing can
    // be checked.
    TestigoEspera espera;
    lista.botonImprimir()->click();
    // Cleared right after the click so later code never calls the lambda, which captures locals.
    salidaReporte() = nullptr;
    QCOMPARE(espera.resumen(), QStringList{"Espere un momento por favor... [0,50] cerrada"});
    QCOMPARE(documentos.size(), 1);
    QCOMPARE(destinos[0], DestinoReporte::Vista);
    // The document title is the caption's text before the colon, and the page shows the fund name
    // from after it.
    QCOMPARE(documentos[0].titulo, QStringLiteral("Trabajadores en AFP"));
    const QStringList t = documentos[0].textos(1);
    QVERIFY(t.contains("HABITAT"));
    QVERIFY(t.contains("TRABAJADORES EN AFP"));
    QVERIFY(t.contains("Total Trabajadores: 2"));
    QVERIFY(t.indexOf("PEREZ") < t.indexOf("ARAYA"));
}

void TestAfpIsapreVentanas::enterEnLaTasaPasaAlSiguiente()
{
    EntornoPrueba entorno;
    VerificaTablasSistema(estado::CarpetaDatos);
    TFormaEdAFP editor;
    editor.show();
    // Keyboard focus only moves in an active window, so the editor is shown and activated before
    // any key is sent.
    QApplication::setActiveWindow(&editor);
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.EdNombre->setFocus();
    QTest::keyClicks(editor.EdNombre, "MODELO");
    // Enter walks the fields in order and saves only from "Aceptar".
    QTest::keyClick(editor.EdNombre, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), editor.EdCotiza);
    QTest::keyClicks(editor.EdCotiza, "10,58");
    QTest::keyClick(editor.EdCotiza, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), editor.EdPrevired);
    QTest::keyClicks(editor.EdPrevired, "34");
    QTest::keyClick(editor.EdPrevired, Qt::Key_Return);
    // So the Enter order is Nombre, Cotiza, PreviRed, SIS.
    QCOMPARE(QApplication::focusWidget(), editor.EdSis);
    // Tab stops on the code's lookup button, then goes on to the next field,
    // not back to "Nombre".
    QTest::keyClick(editor.EdSis, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), editor.BtnPrevired);
    QTest::keyClick(editor.BtnPrevired, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), editor.EdSis);
    // The code chosen with the button from the keyboard: the focus goes on to
    // the next field, so the next Enter does not open the list again and
    // what is typed next lands there.
    PreviRedCfg().fijaLista(PreviRedCfg::NombreAfp, {{"03 Cuprum", "03"}, {"05 Habitat", "05"}});
    Ejecutor ejecutor;
    ejecutor.conduce = [](QDialog &d) {
        auto *p = qobject_cast<TFrmDespDatos *>(&d);
        p->ListBox1->setCurrentRow(0);
        p->BitBtn1Click();
        return 1;
    };
    QTest::keyClick(editor.EdSis, Qt::Key_Tab, Qt::ShiftModifier);
    // Enter on the button opens the list. Choosing row 0 writes "03" and moves focus to EdSis.
    QTest::keyClick(editor.BtnPrevired, Qt::Key_Return);
    QCOMPARE(ejecutor.abiertas, QStringList{"TFrmDespDatos"});
    QCOMPARE(editor.EdPrevired->text(), QStringLiteral("03"));
    QCOMPARE(QApplication::focusWidget(), editor.EdSis);
    // Enter on EdSis after the choice must not open the list a second time.
    QTest::keyClick(editor.EdSis, Qt::Key_Return);
    QCOMPARE(ejecutor.abiertas.size(), 1);
    // Space on the button does the same.
    editor.EdSis->setFocus();
    QTest::keyClick(editor.EdSis, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), editor.BtnPrevired);
    // Space on the button opens the list just as Enter does.
    QTest::keyClick(editor.BtnPrevired, Qt::Key_Space);
    QCOMPARE(ejecutor.abiertas.size(), 2);
    QCOMPARE(QApplication::focusWidget(), editor.EdSis);
    // Without conduce the list opens and is recorded but returns 0, so the code stays "03".
    ejecutor.conduce = nullptr;
    // A click on the button leaves the focus where the clerk was typing.
    QTest::mouseClick(editor.BtnPrevired, Qt::LeftButton);
    QCOMPARE(ejecutor.abiertas.size(), 3);
    QCOMPARE(QApplication::focusWidget(), editor.EdSis);
    editor.EdNombre->setText("MODELO");
    editor.EdPrevired->setText("34");
    editor.EdSis->clear();
    QTest::keyClicks(editor.EdSis, "1,49");
    // Key_Enter (keypad) acts like Return and stops on Aceptar without saving.
    QTest::keyClick(editor.EdSis, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), editor.BtnAceptar);
    QVERIFY(LeeAfps().isEmpty());
    QTest::keyClick(editor.BtnAceptar, Qt::Key_Return);
    QCOMPARE(LeeAfps().size(), 1);
    // The typed "10,58" and "1,49" are saved as 10.58 and 1.49. With code "34" filled in, no
    // question about PreviRed is asked.
    QCOMPARE(LeeAfps()[0].cotiza, 10.58);
    QCOMPARE(LeeAfps()[0].sis, 1.49);
    QCOMPARE(LeeAfps()[0].codPrevired, QStringLiteral("34"));
    QVERIFY(entorno.mensajes().mostrados.isEmpty());
}

// Enter walks the insurer editor as it walks the fund editor: from the name
// on to the Previred code, past its lookup button to "Aceptar", which saves.
// The keys come through the window, as the clerk's do.
void TestAfpIsapreVentanas::enterRecorreElEditorDeIsapre()
{
    EntornoPrueba entorno;
    VerificaTablasSistema(estado::CarpetaDatos);
    TFormaEdIsapre editor;
    editor.show();
    QApplication::setActiveWindow(&editor);
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    // QTRY_COMPARE waits, because focus reaches the name field only after the window has become
    // active.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.EdNombre));
    QTest::keyClicks(editor.EdNombre, "BANMEDICA");
    QTest::keyClick(editor.windowHandle(), Qt::Key_Return);
    // The casts give both sides of QCOMPARE the same pointer type.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.EdPrevired));
    QTest::keyClicks(editor.EdPrevired, "10");
    QTest::keyClick(editor.windowHandle(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.BtnAceptar));
    QVERIFY(LeeIsapres().isEmpty());
    QTest::keyClick(editor.windowHandle(), Qt::Key_Return);
    QCOMPARE(LeeIsapres().size(), 1);
    QCOMPARE(LeeIsapres()[0].nombre, QStringLiteral("BANMEDICA"));
    QCOMPARE(LeeIsapres()[0].codPrevired, QStringLiteral("10"));
    QVERIFY2(entorno.mensajes().mostrados.isEmpty(), qPrintable(entorno.mensajes().ultimo()));
}

void TestAfpIsapreVentanas::grabarSinCodigoPrevired_data()
{
    QTest::addColumn<bool>("afp");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("pregunta");
    // For a fund, "" and "0" count as missing but "00" is taken as a code. For an insurer, "" and
    // "00" count as missing.
    QTest::newRow("fund, empty") << true << "" << true;
    QTest::newRow("fund, zero") << true << "0" << true;
    QTest::newRow("fund, not in an AFP") << true << "00" << false;
    QTest::newRow("fund, with code") << true << "05" << false;
    QTest::newRow("insurer, empty") << false << "" << true;
    QTest::newRow("insurer, double zero") << false << "00" << true;
    QTest::newRow("insurer, with code") << false << "07" << false;
}

void TestAfpIsapreVentanas::grabarSinCodigoPrevired()
{
    QFETCH(bool, afp);
    QFETCH(QString, codigo);
    QFETCH(bool, pregunta);
    EntornoPrueba entorno;
    VerificaTablasSistema(estado::CarpetaDatos);
    // Only one editor is used per row. These lambdas read the matching table so the checks below
    // serve both.
    const auto guardados = [&] { return afp ? LeeAfps().size() : LeeIsapres().size(); };
    const auto codigoGuardado = [&] { return afp ? LeeAfps()[0].codPrevired : LeeIsapres()[0].codPrevired; };
    TFormaEdAFP fondo;
    TFormaEdIsapre isapre;
    QLineEdit *nombre = afp ? fondo.EdNombre : isapre.EdNombre;
    QLineEdit *previred = afp ? fondo.EdPrevired : isapre.EdPrevired;
    QPushButton *aceptar = afp ? fondo.BtnAceptar : isapre.BtnAceptar;
    afp ? fondo.preparaAlta() : isapre.preparaAlta();
    nombre->setText("MODELO");
    previred->setText(codigo);

    // "No" goes back to the code and saves nothing.
    entorno.mensajes().responde(IdNo);
    aceptar->click();
    QCOMPARE(entorno.mensajes().mostrados.size(), pregunta ? 1 : 0);
    if (!pregunta) {
        QCOMPARE(guardados(), 1);
        QCOMPARE(codigoGuardado(), codigo);
        return;
    }
    // Reached only when a question was expected. With no question, the row is saved at once with
    // the code as typed.
    const SolicitudMensaje m = entorno.mensajes().mostrados[0];
    QCOMPARE(m.tipo, TipoMensaje::Pregunta);
    QVERIFY(m.texto.startsWith(afp ? "Falta el código PreviRed de esta AFP." : "Falta el código PreviRed de esta ISAPRE."));
    QCOMPARE(guardados(), 0);
    QCOMPARE(nombre->text(), QStringLiteral("MODELO"));

    // "Sí" saves with the code the data keeps for none.
    entorno.mensajes().responde(IdYes);
    aceptar->click();
    QCOMPARE(guardados(), 1);
    // An empty code is stored as "0". For example, a fund with "0" stores "0", and an insurer with
    // "00" stores "00".
    QCOMPARE(codigoGuardado(), codigo.isEmpty() ? QStringLiteral("0") : codigo);
}

void TestAfpIsapreVentanas::codigoTomadoPorOtroEquipo_data()
{
    QTest::addColumn<bool>("afp");
    QTest::addColumn<QString>("institucion");
    QTest::newRow("fondos") << true << "la A.F.P.";
    QTest::newRow("isapres") << false << "la Isapre";
}

// Two workstations add an institution at once and both are offered the same
// code: the second save is refused with words, keeps what was typed and
// offers the next code; the first one's row stays as it saved it.
void TestAfpIsapreVentanas::codigoTomadoPorOtroEquipo()
{
    QFETCH(bool, afp);
    QFETCH(QString, institucion);
    EntornoPrueba entorno;
    VerificaTablasSistema(estado::CarpetaDatos);
    // This global flag is shared by every editor. It is cleared so both editors add instead of
    // modifying.
    estado::ModificandoInstitucion = false;
    TFormaEdAFP fondo1, fondo2;
    TFormaEdIsapre isapre1, isapre2;
    QLineEdit *codigo1 = afp ? fondo1.EdCodigo : isapre1.EdCodigo;
    QLineEdit *codigo2 = afp ? fondo2.EdCodigo : isapre2.EdCodigo;
    QLineEdit *nombre1 = afp ? fondo1.EdNombre : isapre1.EdNombre;
    QLineEdit *nombre2 = afp ? fondo2.EdNombre : isapre2.EdNombre;
    QLineEdit *previred1 = afp ? fondo1.EdPrevired : isapre1.EdPrevired;
    QLineEdit *previred2 = afp ? fondo2.EdPrevired : isapre2.EdPrevired;
    QPushButton *aceptar1 = afp ? fondo1.BtnAceptar : isapre1.BtnAceptar;
    QPushButton *aceptar2 = afp ? fondo2.BtnAceptar : isapre2.BtnAceptar;
    // Both editors prepare before either saves, so both are offered "01".
    afp ? fondo1.preparaAlta() : isapre1.preparaAlta();
    afp ? fondo2.preparaAlta() : isapre2.preparaAlta();
    QCOMPARE(codigo1->text(), QStringLiteral("01"));
    QCOMPARE(codigo2->text(), QStringLiteral("01"));
    nombre1->setText("PRIMERA");
    previred1->setText("05");
    nombre2->setText("SEGUNDA");
    previred2->setText("08");
    aceptar1->click();
    // The second save finds 01 taken. It shows the refusal, keeps the typed name, and moves its
    // code to "02".
    aceptar2->click();
    QCOMPARE(entorno.mensajes().ultimo(),
             QStringLiteral("Otra ventana del programa, en este equipo o en otro, grabó el código 01 mientras se ingresaba %1: no se grabó.\n\r"
                            "Se propone el código 02; presione Aceptar para grabar con él.").arg(institucion));
    QCOMPARE(nombre2->text(), QStringLiteral("SEGUNDA"));
    QCOMPARE(codigo2->text(), QStringLiteral("02"));
    // Each row is written as "code name previred" so both tables can be compared the same way.
    const auto nombres = [&] {
        QStringList l;
        if (afp)
            for (const FilaAfp &f : LeeAfps())
                l << f.codigo + " " + f.nombre + " " + f.codPrevired;
        else
            for (const FilaIsapre &f : LeeIsapres())
                l << f.codigo + " " + f.nombre + " " + f.codPrevired;
        return l;
    };
    QCOMPARE(nombres(), QStringList{"01 PRIMERA 05"});
    // Saving again under "02" now works. The first editor's row is unchanged.
    aceptar2->click();
    QCOMPARE(nombres(), (QStringList{"01 PRIMERA 05", "02 SEGUNDA 08"}));
}

void TestAfpIsapreVentanas::salirTrasGrabarNoPregunta()
{
    EntornoPrueba entorno;
    VerificaTablasSistema(estado::CarpetaDatos);
    TFormaEdAFP editor;
    editor.preparaAlta();
    editor.show();
    // Text is typed through keys, not set directly, so the editor counts it as an unsaved change.
    QTest::keyClicks(editor.EdNombre, "MODELO");
    QTest::keyClicks(editor.EdPrevired, "34");
    // Typed and not saved: Esc asks, and "No" keeps the editor.
    entorno.mensajes().responde(IdNo);
    QTest::keyClick(&editor, Qt::Key_Escape);
    QCOMPARE(entorno.mensajes().ultimo(), QStringLiteral("Hay cambios sin grabar.\n\r¿ Sale sin grabarlos ?"));
    QVERIFY(editor.isVisible());
    // The save adds the fund and leaves the editor open for the next one.
    editor.BtnAceptar->click();
    QCOMPARE(LeeAfps().size(), 1);
    // Saved, the editor waits for the next fund: leaving it asks nothing.
    const int mostrados = int(entorno.mensajes().mostrados.size());
    QTest::keyClick(&editor, Qt::Key_Escape);
    // The message count is unchanged, so Esc closed the editor without asking anything.
    QCOMPARE(int(entorno.mensajes().mostrados.size()), mostrados);
    QVERIFY(!editor.isVisible());
}

void TestAfpIsapreVentanas::ventanasDeAyuda()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    // With ModoAfp false, the PreviRed button on the list window opens the insurer help.
    estado::ModoAfp = false;
    Tfrmingafpisapre ventana;
    Ejecutor ejecutor;
    QString titulo, texto;
    QSize tamano;
    ejecutor.conduce = [&](QDialog &d) {
        auto *a = qobject_cast<TFrmAyudaParametros *>(&d);
        titulo = a->windowTitle();
        texto = a->Label1->text();
        tamano = a->size();
        return 0;
    };
    ventana.BtnPrevired->click();
    QCOMPARE(titulo, QStringLiteral("Códigos PreviRed para Isapres"));
    // The label shows the help text with each '\r' turned into '\n'.
    QCOMPARE(texto, QString(AyudaPreviredIsapre()).replace('\r', '\n'));
    QVERIFY(texto.contains("\n  12 Isapre Bco. Estado\n"));
    // The help window opens at 225 by 300.
    QCOMPARE(tamano, QSize(225, 300));

    // Built directly, with no hook involved, to check its caption and its seven entries.
    TFrmNuevosCodAfp codigos;
    QCOMPARE(codigos.windowTitle(), QStringLiteral("Sección III, movimientos reg. del personal..."));
    QCOMPARE(codigos.Lista->count(), 7);
    QVERIFY(codigos.Lista->item(6)->text().startsWith("7 "));
}

// The test class declares Q_OBJECT inside this .cpp file, so the .moc file generated for it has to
// be included here, after the class is complete.
PRUEBA_PANTALLAS_MAIN(TestAfpIsapreVentanas)
#include "test_afp_isapre_ventanas.moc"
