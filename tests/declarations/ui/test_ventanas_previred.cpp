// The Previred screen, the code-list editor and the lists the installation
// supplies, driven headless by object name with recorded messages.
#include "app/despachador.h"
#include "app/pantallas_parametros.h"
#include "app/pantallas_previred.h"
#include "masterdata/ui/tabla_parametros.h"
#include "support/aplicacion_prueba.h"
#include "support/disco_lleno.h"
#include "support/guion_modal.h"
#include "core/actualiza_tablas.h"
#include "core/configuracion.h"
#include "core/listas_previred.h"
#include "declarations/codigos_previred.h"
#include "declarations/ui/codigos_previred_ventana.h"
#include "declarations/ui/datos_previred_ventana.h"
#include "declarations/ui/previred_ventana.h"
#include "platform/ini/archivo_ini.h"
#include "platform/widgets/modelo_datos.h"
#include "../mes_previred.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Builds one "numlinea:per_numrut:tipo_linea" string per grid row, in the grid's own row order, so
// a single list comparison checks ordering, numbering and line type together. For example, a row
// with numlinea 3, RUT 5 and type "00" gives "3:5:00".
QStringList filasGrilla(TFrmPreviRed &f)
{
    QStringList r;
    for (int i = 0; i < f.qryPreviRedGrid->rowCount(); ++i)
        r << f.qryPreviRedGrid->valor(i, "numlinea").toString() + ":" + f.qryPreviRedGrid->valor(i, "per_numrut").toString() +
                 ":" + f.qryPreviRedGrid->valor(i, "tipo_linea").toString();
    return r;
}

// Returns the file's bytes, or the marker "<missing>" when it cannot be opened. A missing file
// then fails a byte comparison visibly instead of reading as empty.
QByteArray lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Inserts three lines deliberately out of order: two for RUT 7 (types "00" and "01") and one for
// RUT 5. The tests expect them shown as "3:5:00", "1:7:00", "2:7:01", with RUT 5 first whatever
// the insertion order. Getting that same list back later shows that an action left the table
// untouched.
void tresLineas(const QString &mes)
{
    inserta(mes, "previred", {{"numlinea", 2}, {"per_numrut", 7.0}, {"tipo_linea", "01"}, {"linea", "2"}});
    inserta(mes, "previred", {{"numlinea", 1}, {"per_numrut", 7.0}, {"tipo_linea", "00"}, {"linea", "1"}});
    inserta(mes, "previred", {{"numlinea", 3}, {"per_numrut", 5.0}, {"tipo_linea", "00"}, {"linea", "1"}});
}

// Writes each key of the section into PreviRed.cfg with the value i + 7, so the first key holds
// "7" and the second "8". Tests read "7" back to prove that an entry was not rewritten.
void escribeSeccion(const QString &seccion, const QStringList &claves)
{
    ini::ArchivoIni(estado::CarpetaDatos + "/PreviRed.cfg").modifica([&](ini::ContenidoIni &c) {
        for (int i = 0; i < claves.size(); ++i)
            c.fija(seccion, claves[i], QString::number(i + 7));
    });
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data fills the row table for the slot
// of the same name, which QTest then runs once per row.
class TestVentanasPrevired : public QObject {
    Q_OBJECT
private slots:
    void tablaConLineasSeMuestraSinPreguntar();
    void tablaVaciaPreguntaAntesDeConstruir();
    void recalcularCanceladoNoCambiaNada();
    void codigoFaltanteCanceladoDejaLaTabla();
    void codigoFaltanteEnMesCerrado_data();
    void codigoFaltanteEnMesCerrado();
    void institucionSinCodigoEnMesCerrado_data();
    void institucionSinCodigoEnMesCerrado();
    void eliminarRenumera();
    void crearArchivo();
    void pantallasRegistradas();
    void codigoCajaSeIngresaEnSuCampo();

    void editorAgregaYModifica();
    void editorMovimientoPersonal_data();
    void editorMovimientoPersonal();
    void editorEliminar();
    void editorNoReescribeCodigosCcaf1();
    void listasDeInstalacion();

    void lineaComprobaciones_data();
    void lineaComprobaciones();
    void lineaAgregada();
    void lineaModificada();
    void lineaCancelada();
    void pantallaAbreElEditor();
};

// When the month's previred table already has lines, opening the screen shows them without a
// single question.
void TestVentanasPrevired::tablaConLineasSeMuestraSinPreguntar()
{
    EntornoPrueba e;
    // Creates the month and data folders for the test and returns them. c.Mes is the month folder
    // the previred lines live in.
    const auto c = prueba::creaMesPrevired(e);
    tresLineas(c.Mes);
    TFrmPreviRed f;
    f.FormCreate();
    QVERIFY(e.mensajes().mostrados.isEmpty());
    QCOMPARE(filasGrilla(f), QStringList({"3:5:00", "1:7:00", "2:7:01"}));
}

// With an empty table, the screen asks before building. Answering No leaves the grid empty. A
// second form answered Yes builds one line from the month's personnel: RUT 1234567, surname PEREZ.
void TestVentanasPrevired::tablaVaciaPreguntaAntesDeConstruir()
{
    EntornoPrueba e;
    prueba::creaMesPrevired(e);
    {
        // Answers are queued before the action that asks, because the question is put
        // synchronously inside FormCreate. An answer queued afterwards would not reach it.
        e.mensajes().responde(IdNo);
        TFrmPreviRed f;
        f.FormCreate();
        QCOMPARE(e.mensajes().ultimo(), QString("Este proceso puede tardar varios minutos\r¿Desea continuar?"));
        QCOMPARE(f.qryPreviRedGrid->rowCount(), 0);
    }
    e.mensajes().responde(IdYes);
    TFrmPreviRed f;
    f.FormCreate();
    QCOMPARE(filasGrilla(f), QStringList({"1:1234567:00"}));
    QCOMPARE(f.qryPreviRedGrid->valor(0, "per_apepat").toString(), QString("PEREZ"));
}

// SpeedButton2 rebuilds the table. Cancel on the warning keeps the three hand-made lines. OK
// replaces them with the single line built from personnel.
void TestVentanasPrevired::recalcularCanceladoNoCambiaNada()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    tresLineas(c.Mes);
    TFrmPreviRed f;
    f.FormCreate();
    // This answer is for the warning put by the next click, not for FormCreate, which asks nothing
    // here because the table already has lines.
    e.mensajes().responde(IdCancel);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    QVERIFY(e.mensajes().ultimo().startsWith("Señor Usuario, este proceso hará que se\reliminen"));
    QCOMPARE(filasGrilla(f), QStringList({"3:5:00", "1:7:00", "2:7:01"}));
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    QCOMPARE(filasGrilla(f), QStringList({"1:1234567:00"}));
}

// A CCAF named in the month but lacking its Previred code interrupts the rebuild with a question.
// Cancel on that question must leave the old lines in place and open no parameter screen.
void TestVentanasPrevired::codigoFaltanteCanceladoDejaLaTabla()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e, "LOS ANDES");
    tresLineas(c.Mes);
    int abiertos = 0;
    // The second constructor argument is the handler for a missing code. The lambda only counts
    // its calls, so abiertos shows whether a screen would have been opened.
    TFrmPreviRed f(nullptr, [&](const previred::CodigoFaltante &) { ++abiertos; });
    f.FormCreate();
    e.mensajes().responde(IdOk);       // rebuild
    e.mensajes().responde(IdCancel);   // the CCAF code question
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("Señor usuario debe ingresar el código de PreviRed para la CCAF"));
    QCOMPARE(abiertos, 0);
    QCOMPARE(filasGrilla(f), QStringList({"3:5:00", "1:7:00", "2:7:01"}));
}

// Each row names either a CCAF (caja) or a Mutual, leaving the other empty. falta is the opening
// sentence of the message the build must give for the one without a code.
void TestVentanasPrevired::codigoFaltanteEnMesCerrado_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("mutual");
    QTest::addColumn<QString>("falta");
    QTest::newRow("CCAF") << "LOS ANDES" << "" << "Señor usuario debe ingresar el código de PreviRed para la CCAF";
    QTest::newRow("Mutual") << "" << "ACHS"
                            << "Señor usuario debe ingresar el código de PreviRed para la Mutual de Seguridad";
}

// A closed month's parameters cannot take a CCAF's or a Mutual's code: the
// build stops, the clerk is told that the month is reopened for it, no
// parameter table opens and the lines stay as they were.
void TestVentanasPrevired::codigoFaltanteEnMesCerrado()
{
    QFETCH(QString, caja);
    QFETCH(QString, mutual);
    QFETCH(QString, falta);
    EntornoPrueba e;
    // The CCAF name goes to creaMesPrevired, while the Mutual name is written into fijos just
    // below. The two rows therefore exercise different sources.
    const auto c = prueba::creaMesPrevired(e, caja);
    // A closed month is computed on the values it closed with.
    db::Consulta(c.Mes, "update fijos set MUTUAL = :m, UF4 = '20000', UTM4 = '30000', SUELM4 = '135000'")
        .param("m", mutual)
        .ejecuta();
    tresLineas(c.Mes);
    // Closing April 2004 comes after the lines are inserted, so the closed month already holds the
    // lines that must survive. That month is the "abril de 2004" named in the expected message.
    CierraMes(2004, 4);
    int abiertos = 0;
    TFrmPreviRed f(nullptr, [&](const previred::CodigoFaltante &) { ++abiertos; });
    f.FormCreate();
    e.mensajes().responde(IdOk);   // rebuild
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    // The expected text is the missing-code sentence, two line breaks, and then the instruction to
    // reopen the month, all in one message.
    QCOMPARE(e.mensajes().ultimo(), falta + "\r\rEl mes de abril de 2004 está cerrado y su Tabla de Parámetros no se "
                                            "puede modificar:\rábralo con \"Modificar Meses Anteriores\" del menú "
                                            "Herramientas\re ingrese allí el código.");
    QCOMPARE(e.mensajes().mostrados.size(), 2);   // the rebuild question, then this
    QCOMPARE(abiertos, 0);
    QCOMPARE(filasGrilla(f), QStringList({"3:5:00", "1:7:00", "2:7:01"}));
}

// One row gives personnel an AFP and the other an Isapre, each stored with COD_PREVIRED "0". The
// expected message names the institution and the menu entry where its code is entered.
void TestVentanasPrevired::institucionSinCodigoEnMesCerrado_data()
{
    QTest::addColumn<bool>("afp");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("AFP") << true
                         << "Señor usuario, debe ingresar el código de Previred para esta AFP: CAPITAL\rantes de "
                            "continuar con esta operación\r\rEl mes de abril de 2004 está cerrado y en él la lista de "
                            "A.F.P. no se puede modificar:\rvuelva al mes de trabajo con \"Cambio de Mes\" del menú "
                            "Período,\ringrese allí el código con \"Afp\" del menú Archivos\ry vuelva a este mes para "
                            "preparar la declaración.";
    QTest::newRow("Isapre") << false
                            << "Señor usuario, debe ingresar el código de Previred para esta Isapre: BANMEDICA\rantes de "
                               "continuar con esta operación\r\rEl mes de abril de 2004 está cerrado y en él la lista de "
                               "Isapres no se puede modificar:\rvuelva al mes de trabajo con \"Cambio de Mes\" del menú "
                               "Período,\ringrese allí el código con \"Isapre\" del menú Archivos\ry vuelva a este mes "
                               "para preparar la declaración.";
}

// Declarations are prepared after the closing, when the fund and insurer
// lists cannot change: a fund or insurer without its Previred code stops
// the build once, with where the code is entered, instead of opening the
// read-only list again and again; the lines stay as they were.
void TestVentanasPrevired::institucionSinCodigoEnMesCerrado()
{
    QFETCH(bool, afp);
    QFETCH(QString, esperado);
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    db::Consulta(c.Mes, "update fijos set UF4 = '20000', UTM4 = '30000', SUELM4 = '135000'").ejecuta();
    // Both tables are created in the data folder even though each row fills only one of them, so
    // the other lookup finds an empty table.
    db::creaTabla(c.Datos, "afp", ColumnasTabla("afp"));
    db::creaTabla(c.Datos, "isapre", ColumnasTabla("isapre"));
    if (afp) {
        inserta(c.Datos, "afp", {{"AFP_CODIGO", "01"}, {"AFP_NOMBRE", "CAPITAL"}, {"AFP_COTIZA", 10.0}, {"AFP_SIS", 1.44},
                                 {"COD_PREVIRED", "0"}});
        // Every personnel record is pointed at the new AFP, so the build meets the code-less
        // institution for every employee. It must still report it only once.
        db::Consulta(c.Mes, "update personal set AFP_CODIGO = '01'").ejecuta();
    } else {
        inserta(c.Datos, "isapre", {{"ISA_CODIGO", "05"}, {"ISA_NOMBRE", "BANMEDICA"}, {"COD_PREVIRED", "0"}});
        db::Consulta(c.Mes, "update personal set ISA_CODIGO = '05'").ejecuta();
    }
    tresLineas(c.Mes);
    CierraMes(2004, 4);
    int abiertos = 0;
    TFrmPreviRed f(nullptr, [&](const previred::CodigoFaltante &) { ++abiertos; });
    f.FormCreate();
    e.mensajes().responde(IdOk);   // rebuild
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), esperado);
    QCOMPARE(e.mensajes().mostrados.size(), 2);   // the rebuild question, then this once
    // The stop is reported as information, not as an error.
    QVERIFY(e.mensajes().mostrados.last().tipo == TipoMensaje::Informacion);
    QCOMPARE(abiertos, 0);
    QCOMPARE(filasGrilla(f), QStringList({"3:5:00", "1:7:00", "2:7:01"}));
}

// Deletion asks first, and Cancel keeps all three lines. After OK, the remaining lines are
// renumbered 1..n in display order: "3:5:00" becomes "1:5:00" and "1:7:00" becomes "2:7:00", with
// row 2 ("2:7:01") gone.
void TestVentanasPrevired::eliminarRenumera()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    tresLineas(c.Mes);
    TFrmPreviRed f;
    f.FormCreate();
    // The row is selected again before each delete, so the second deletion does not depend on the
    // selection surviving the first dialog.
    f.DBGrid1->selectRow(2);
    e.mensajes().responde(IdCancel);
    QTest::mouseClick(f.BtnEliminar, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("¿ Elimina este empleado ?"));
    QCOMPARE(f.qryPreviRedGrid->rowCount(), 3);
    f.DBGrid1->selectRow(2);
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f.BtnEliminar, Qt::LeftButton);
    QCOMPARE(filasGrilla(f), QStringList({"1:5:00", "2:7:00"}));
}

void TestVentanasPrevired::crearArchivo()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    // The table starts empty, so FormCreate asks to build it. Yes gives the one PEREZ line written
    // out below.
    e.mensajes().responde(IdYes);
    TFrmPreviRed f;
    f.FormCreate();
    QString sugerido;
    // eligeDestino replaces the save dialog. It receives the suggested file name and returns the
    // chosen path. Returning an empty string aborts, so no PreviRed.txt appears in the month
    // folder.
    f.eligeDestino = [&](const QString &s) {
        sugerido = s;
        return QString();
    };
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    QCOMPARE(sugerido, QString("PreviRed001042004.txt"));
    QVERIFY(!QFile::exists(c.Mes + "/PreviRed.txt"));

    // With a real destination, the file is written there and an identical copy is written to the
    // month folder as PreviRed.txt. A single non-error message reports the native path.
    const QString destino = e.carpeta() + "/salida.txt";
    f.eligeDestino = [&](const QString &) { return destino; };
    const int antes = e.mensajes().mostrados.size();
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    QCOMPARE(e.mensajes().mostrados.size(), antes + 1);   // the clerk is told where the file went
    QCOMPARE(e.mensajes().ultimo(), "El archivo se grabó en " + QDir::toNativeSeparators(destino));
    QVERIFY(e.mensajes().mostrados.last().tipo != TipoMensaje::Error);
    const QByteArray escrito = lee(destino);
    QCOMPARE(escrito.size(), 863);
    QVERIFY(escrito.startsWith("000012345678PEREZ"));
    QCOMPARE(lee(c.Mes + "/PreviRed.txt"), escrito);

    // A full disk: both files keep their bytes, no temporary file is left
    // and the clerk is told which file and why.
    db::Consulta(c.Mes, "update previred set per_apepat = 'SOTO'").ejecuta();
    // Hidden files are listed too, so a leftover temporary file in either folder would change the
    // listing.
    const QStringList archivosAntes = QDir(e.carpeta()).entryList(QDir::Files | QDir::Hidden)
                                      + QDir(c.Mes).entryList(QDir::Files | QDir::Hidden);
    {
        // The full-disk condition lasts only for this block. The reads and listings that follow
        // run with the disk writable again.
        DiscoLleno lleno;
        QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    }
    // Only one message is added: the error. No "file written" notice appears alongside it.
    QCOMPARE(e.mensajes().mostrados.size(), antes + 2);   // the error alone, no word of a file written
    QCOMPARE(e.mensajes().mostrados.last().tipo, TipoMensaje::Error);
    QVERIFY2(DiceDiscoLleno(e.mensajes().ultimo(), destino), qPrintable(e.mensajes().ultimo()));
    QCOMPARE(lee(destino), escrito);
    QCOMPARE(lee(c.Mes + "/PreviRed.txt"), escrito);
    QCOMPARE(QDir(e.carpeta()).entryList(QDir::Files | QDir::Hidden) + QDir(c.Mes).entryList(QDir::Files | QDir::Hidden),
             archivosAntes);

    // A value that breaks the layout is reported and nothing is replaced.
    db::Consulta(c.Mes, "update previred set per_apepat = 'UNA LINEA' || char(13) || 'ROTA'").ejecuta();
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    QVERIFY(e.mensajes().ultimo().contains("per_apepat"));
    QCOMPARE(lee(destino), escrito);
}

// Registering the Previred screens makes both screens available by name through the screen
// registry.
void TestVentanasPrevired::pantallasRegistradas()
{
    RegistraPantallasPrevired();
    QVERIFY(registroPantallas().registrada("TFrmPreviRed"));
    QVERIFY(registroPantallas().registrada("TFrmModCodPreviRed"));
}

void TestVentanasPrevired::codigoCajaSeIngresaEnSuCampo()
{
    // A CCAF without its Previred code opens the parameters on the social
    // laws page with the focus in the CCAF's code field; a Mutual's opens
    // the same page only.
    EntornoPrueba e;
    // "LOS ANDES" is the CCAF whose code request is mapped below.
    const nomina::CarpetasMes c = prueba::creaMesPrevired(e, "LOS ANDES");
    db::Consulta(c.Mes, "update fijos set V5 = '0.6'").ejecuta();   // affiliated to the CCAF
    RegistraPantallasParametros();
    // PeticionCodigoFaltante turns a missing code into a screen request. A CCAF goes to
    // Tfrmtablaparametros on page 2 with the text EdCodCaja, a Mutual gives an empty text, and an
    // AFP gives the text "AFP".
    const PeticionPantalla caja = PeticionCodigoFaltante({previred::CodigoFaltante::Caja, {}, "LOS ANDES"});
    QCOMPARE(caja.nombre, QString("Tfrmtablaparametros"));
    QCOMPARE(caja.pagina, 2);
    QCOMPARE(caja.texto, QString("EdCodCaja"));
    QVERIFY(PeticionCodigoFaltante({previred::CodigoFaltante::Mutual, {}, "ACHS"}).texto.isEmpty());
    QCOMPARE(PeticionCodigoFaltante({previred::CodigoFaltante::Afp, "01", "CAPITAL"}).texto, QString("AFP"));

    int pagina = -1;
    QString foco;
    // The script reacts when a modal Tfrmtablaparametros opens. It records the current tab and the
    // focused widget, then rejects the dialog so that abre returns.
    GuionModal guion;
    guion.cuando("Tfrmtablaparametros", [&](QWidget *w) {
        auto *f = qobject_cast<Tfrmtablaparametros *>(w);
        pagina = f->findChild<QTabWidget *>("pgetablaparametros")->currentIndex();
        foco = w->focusWidget() ? w->focusWidget()->objectName() : QString();
        f->reject();
    });
    registroPantallas().abre(nullptr, caja);
    // completo confirms the scripted window actually appeared. The failure text explains why it
    // did not.
    QVERIFY2(guion.completo(), qPrintable(guion.falla));
    QCOMPARE(pagina, 2);
    QCOMPARE(foco, QString("EdCodCaja"));
}

// Builds the editor with section "CCAF" and a code width of 2: "5" is stored as "05". New entries
// are appended in the order added, not sorted, so "05" comes before "02". The code field stays
// disabled until Agregar is pressed.
void TestVentanasPrevired::editorAgregaYModifica()
{
    EntornoPrueba e;
    escribeSeccion("CCAF", {"01 LOS ANDES"});
    TFrmModCodPreviRed f("CCAF", 2, "Modifica CCAF");
    QCOMPARE(f.windowTitle(), QString("Modifica CCAF"));
    QVERIFY(!f.EdCodigo->isEnabled());
    for (const auto &[codigo, glosa] : {std::pair{"5", "LOS HEROES"}, std::pair{"2", "LA ARAUCANA"}}) {
        QTest::mouseClick(f.BtnAgregar, Qt::LeftButton);
        f.EdCodigo->setText(codigo);
        // editingFinished is emitted by hand because no focus change happens headless, and it is
        // this signal that stores the field.
        emit f.EdCodigo->editingFinished();
        f.EdGlosa->setText(glosa);
        emit f.EdGlosa->editingFinished();
    }
    const QStringList esperado{"01 LOS ANDES", "05 LOS HEROES", "02 LA ARAUCANA"};
    QCOMPARE(PreviRedCfg().lista("CCAF"), esperado);
    // After the editor saves, the entry first written with "7" reads "0", while "02 LA ARAUCANA"
    // reads "2".
    QCOMPARE(PreviRedCfg().codigo("CCAF", "01 LOS ANDES"), QString("0"));
    QCOMPARE(PreviRedCfg().codigo("CCAF", "02 LA ARAUCANA"), QString("2"));

    // Modificar loads the selected row into the fields: row 1 gives "05" and "LOS HEROES".
    // Changing only the description then replaces that entry in place, keeping its position.
    f.ListBox1->setCurrentRow(1);
    QTest::mouseClick(f.BtnModificar, Qt::LeftButton);
    QCOMPARE(f.EdCodigo->text(), QString("05"));
    QCOMPARE(f.EdGlosa->text(), QString("LOS HEROES"));
    f.EdGlosa->setText("LOS HÉROES");
    emit f.EdGlosa->editingFinished();
    QCOMPARE(PreviRedCfg().lista("CCAF"), QStringList({"01 LOS ANDES", "05 LOS HÉROES", "02 LA ARAUCANA"}));

    // An empty description stores nothing.
    QTest::mouseClick(f.BtnAgregar, Qt::LeftButton);
    f.EdCodigo->setText("9");
    f.EdGlosa->setText("");
    emit f.EdGlosa->editingFinished();
    QCOMPARE(PreviRedCfg().lista("CCAF").size(), 3);
}

// DivideEntrada splits a "code description" entry. With width 2, a one-digit code such as "3"
// stays "3" rather than being padded, and a two-digit code such as "11" is kept whole.
void TestVentanasPrevired::editorMovimientoPersonal_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("glosa");
    QTest::newRow("once") << "11 Otros movimientos" << "11" << "Otros movimientos";
    QTest::newRow("dos digitos") << "03 Subsidios" << "03" << "Subsidios";
    QTest::newRow("un digito") << "3 Subsidios" << "3" << "Subsidios";
}

void TestVentanasPrevired::editorMovimientoPersonal()
{
    QFETCH(QString, entrada);
    QFETCH(QString, codigo);
    QFETCH(QString, glosa);
    const auto p = previred::DivideEntrada("Movimiento Personal", 2, entrada);
    QCOMPARE(p.first, codigo);
    QCOMPARE(p.second, glosa);
}

// With no selection, both Eliminar and Modificar answer "Debe seleccionar un dato". Cancel on the
// delete question keeps the entry with its written code "7". After OK, only "005 HABITAT" remains,
// and its code reads "0" rather than the "8" written by escribeSeccion.
void TestVentanasPrevired::editorEliminar()
{
    EntornoPrueba e;
    escribeSeccion("APV", {"003 CUPRUM", "005 HABITAT"});
    TFrmModCodPreviRed f("APV", 3, "Modifica APV");
    QTest::mouseClick(f.BtnEliminar, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("Debe seleccionar un dato"));
    QTest::mouseClick(f.BtnModificar, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("Debe seleccionar un dato"));
    f.ListBox1->setCurrentRow(0);
    e.mensajes().responde(IdCancel);
    QTest::mouseClick(f.BtnEliminar, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("¿Seguro de Eliminar este Registro?"));
    QCOMPARE(PreviRedCfg().codigo("APV", "003 CUPRUM"), QString("7"));
    f.ListBox1->setCurrentRow(0);
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f.BtnEliminar, Qt::LeftButton);
    QCOMPARE(PreviRedCfg().lista("APV"), QStringList({"005 HABITAT"}));
    QCOMPARE(PreviRedCfg().codigo("APV", "005 HABITAT"), QString("0"));
}

// For the "Codigo Caja CCAF1" section, adding is disabled. Saving an empty list through
// GuardaLista leaves the stored code "7" in place: that section is not rewritten.
void TestVentanasPrevired::editorNoReescribeCodigosCcaf1()
{
    EntornoPrueba e;
    escribeSeccion("Codigo Caja CCAF1", {"01 EMPART"});
    TFrmModCodPreviRed f("Codigo Caja CCAF1", 2, "x");
    QVERIFY(!f.BtnAgregar->isEnabled());
    previred::GuardaLista("Codigo Caja CCAF1", {});
    QCOMPARE(PreviRedCfg().codigo("Codigo Caja CCAF1", "01 EMPART"), QString("7"));
}

// CompletaListasPreviRed fills in only the lists missing from the folder's configuration. "APV"
// already exists and is left as the clerk wrote it. The other lists are then checked for the codes
// and sizes asserted below.
void TestVentanasPrevired::listasDeInstalacion()
{
    EntornoPrueba e;
    escribeSeccion("APV", {"099 MI APV"});
    CompletaListasPreviRed(e.carpeta());
    // An existing list stays the clerk's.
    QCOMPARE(PreviRedCfg().lista("APV"), QStringList({"099 MI APV"}));
    // Missing ones arrive, holding every code the builder writes.
    const QStringList tipos = PreviRedCfg().lista("Tipo Linea");
    for (const char *c : {"00", "01", "03"})
        QVERIFY(std::any_of(tipos.begin(), tipos.end(), [&](const QString &k) { return k.startsWith(c); }));
    const QStringList movs = PreviRedCfg().lista("Movimiento Personal");
    for (const char *c : {"00 ", "01 ", "02 ", "03 ", "04 ", "07 ", "11 "})
        QVERIFY2(std::any_of(movs.begin(), movs.end(), [&](const QString &k) { return k.startsWith(c); }), c);
    const QStringList tramos = PreviRedCfg().lista("Tramo Familiar");
    // The family-allowance bracket list holds exactly four entries.
    QCOMPARE(tramos.size(), 4);
    QCOMPARE(PreviRedCfg().lista("TipoPago").value(0).left(2), QString("01"));
    QCOMPARE(PreviRedCfg().codigo("CCAF", "01 Los Andes"), QString("1"));
    // So do the lists the table upgrade writes, which a fresh folder never runs.
    QCOMPARE(PreviRedCfg().lista("Codigo Caja CCAF1").size(), actualiza::CodigosCajaCCAF1().size());
    QCOMPARE(PreviRedCfg().lista("Comuna INP").size(), actualiza::ComunasINP().size());
    QVERIFY(!PreviRedCfg().lista("Comuna INP").isEmpty());
}

namespace {

// Finds a line edit by object name and sets its text. If the field is missing, QVERIFY2 records a
// failure naming it and returns from this helper only.
void escribe(TFrmDatosPreviRed &f, const QString &nombre, const QString &texto)
{
    auto *e = f.findChild<QLineEdit *>(nombre);
    QVERIFY2(e, qPrintable(nombre));
    e->setText(texto);
}

// Reads one previred row by rowid into a map whose keys are lowercased, so lookups don't depend on
// the case the driver reports. With no such row the map is empty, and value() gives an invalid
// QVariant.
QVariantMap lineaGuardada(const QString &mes, qlonglong id)
{
    db::Consulta q(mes, "select * from previred where rowid = :id");
    q.param(":id", id);
    q.abre();
    QVariantMap r;
    if (!q.eof())
        for (const QString &c : q.campos())
            r.insert(c.toLower(), q.campo(c));
    return r;
}

int cuentaLineas(const QString &mes)
{
    db::Consulta q(mes, "select count(*) as n from previred");
    q.abre();
    return int(q.entero("n"));
}

} // namespace

// Each row fills the fields in the order per_numrut, per_digver, per_apepat, per_apemat,
// per_nombres, with as many values as it lists. It names the first check that must fail. A
// lowercase "k" passes the check digit, "5" is rejected for this RUT, and a single space counts as
// an empty name.
void TestVentanasPrevired::lineaComprobaciones_data()
{
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("foco");
    QTest::newRow("rut") << QStringList{} << "Debe ingresar el rut del empleado" << "per_numrut";
    QTest::newRow("dv") << QStringList{"7654333"} << "Debe ingresar el digito verificador del Rut" << "per_digver";
    QTest::newRow("dv errado") << QStringList{"7654333", "5", "A", "B", "C"} << "El Digito verificador no corresponde al Rut"
                               << "per_digver";
    QTest::newRow("paterno") << QStringList{"7654333", "k"} << "Ingrese el apellido paterno" << "per_apepat";
    QTest::newRow("materno") << QStringList{"7654333", "K", "A"} << "Ingrese el apellido materno" << "per_apemat";
    QTest::newRow("nombres") << QStringList{"7654333", "K", "A", "B", " "} << "Ingrese el nombre del empleado" << "per_nombres";
}

// The dialog is shown so that focusWidget reports the focused field. It is opened with -1, the add
// mode. The page is switched to 3 first, to prove that a failed check returns to page 0 and puts
// the focus on the offending field without saving any line.
void TestVentanasPrevired::lineaComprobaciones()
{
    QFETCH(QStringList, valores);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    CompletaListasPreviRed(e.carpeta());
    TFrmDatosPreviRed f;
    f.show();
    f.abre(-1);
    f.PageControl1->setCurrentIndex(3);
    const QStringList nombres{"per_numrut", "per_digver", "per_apepat", "per_apemat", "per_nombres"};
    for (int i = 0; i < valores.size(); ++i)
        escribe(f, nombres[i], valores[i]);
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), mensaje);
    QVERIFY(f.isVisible());
    QCOMPARE(f.PageControl1->currentIndex(), 0);
    QCOMPARE(f.focusWidget() ? f.focusWidget()->objectName() : QString(), foco);
    QCOMPARE(cuentaLineas(c.Mes), 0);
}

// A line for RUT 7654333 with linea "1" already exists, so the new line for the same RUT must get
// linea "2". The asserts before filling in the fields check the add-mode defaults.
void TestVentanasPrevired::lineaAgregada()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    CompletaListasPreviRed(e.carpeta());
    inserta(c.Mes, "previred", {{"per_numrut", 7654333.0}, {"linea", "1"}, {"tipo_linea", "00"}});
    TFrmDatosPreviRed f;
    f.abre(-1);
    QCOMPARE(f.windowTitle(), QString("Modificar Datos"));
    QCOMPARE(f.PageControl1->count(), 4);
    // The add-mode starting values.
    QVERIFY(f.findChild<QRadioButton *>("per_sexo_0")->isChecked());
    QVERIFY(f.findChild<QRadioButton *>("sub_trab_jov_1")->isChecked());
    QCOMPARE(f.valor("peridesde"), QString("04/2004"));
    QCOMPARE(f.valor("perihasta"), QString("04/2004"));
    QCOMPARE(f.valor("tramo_fam"), QString("D Sin derecho a asignación familiar"));
    QCOMPARE(f.valor("cod_mutual"), QString("03 IST"));
    QCOMPARE(f.valor("codigo_ccaf"), QString("00 Sin CCAF"));   // five entries, not six: the first
    QCOMPARE(f.valor("per_tipopago"), QString("01 Remuneraciones del mes"));
    QCOMPARE(f.valor("tipo_linea"), QString());
    QCOMPARE(f.valor("num_car_sim"), QString("0"));
    QCOMPARE(f.valor("dias_trab"), QString("0"));

    escribe(f, "per_numrut", "7654333");
    escribe(f, "per_digver", "k");
    escribe(f, "per_apepat", "ÑUÑEZ");
    escribe(f, "per_apemat", "ROJAS");
    escribe(f, "per_nombres", "ANA");
    // Index 1 of the line-type combo is stored as "01".
    f.findChild<QComboBox *>("tipo_linea")->setCurrentIndex(1);
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QVERIFY(e.mensajes().mostrados.isEmpty());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // filaGuardada gives the rowid of the row just saved, which lineaGuardada reads back.
    const QVariantMap l = lineaGuardada(c.Mes, f.filaGuardada());
    // The RUT's next free number, not a second "2" or a clash with "1".
    QCOMPARE(l.value("linea").toString(), QString("2"));
    QCOMPARE(l.value("per_numrut").toDouble(), 7654333.0);
    // The lowercase check digit is stored uppercased, and the period "04/2004" is stored without
    // its slash, as "042004".
    QCOMPARE(l.value("per_digver").toString(), QString("K"));
    QCOMPARE(l.value("per_apepat").toString(), QString("ÑUÑEZ"));
    QCOMPARE(l.value("per_sexo").toString(), QString("F"));
    QCOMPARE(l.value("nacion").toString(), QString("0"));
    QCOMPARE(l.value("reg_previ").toString(), QString("AFP"));
    QCOMPARE(l.value("sub_trab_jov").toString(), QString("N"));
    QCOMPARE(l.value("peridesde").toString(), QString("042004"));
    QCOMPARE(l.value("perihasta").toString(), QString("042004"));
    QCOMPARE(l.value("per_tipopago").toDouble(), 1.0);
    QCOMPARE(l.value("tipo_trab").toDouble(), 0.0);
    QCOMPARE(l.value("tipo_linea").toString(), QString("01"));
    QCOMPARE(l.value("tramo_fam").toString(), QString("D"));
    QCOMPARE(l.value("cod_mutual").toDouble(), 3.0);
    QCOMPARE(l.value("codigo_ccaf").toDouble(), 0.0);
    QCOMPARE(l.value("inst_apvi").toString(), QString("000"));
    QCOMPARE(l.value("cod_afp_volun").toString(), QString("00"));
    QCOMPARE(l.value("moneda_plan").toDouble(), 1.0);
    QCOMPARE(l.value("dias_trab").toDouble(), 0.0);
    QVERIFY(l.value("cod_mov_per_volun").isNull());     // no movement chosen
    QVERIFY(l.value("forma_pago_apvi").isNull());       // no payment form chosen
    QVERIFY(l.value("total_isapre").isNull());          // a column without a field
}

// Opens rowid 1, a fully filled line, next to an unrelated line for RUT 5. Stored codes are shown
// as "code description" entries. Stored dates with dashes are shown with slashes, and the agreed
// rate appears with a decimal comma and three decimals.
void TestVentanasPrevired::lineaModificada()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    CompletaListasPreviRed(e.carpeta());
    inserta(c.Mes, "previred", {{"per_numrut", 7654333.0}, {"per_digver", "K"}, {"linea", "1"},
                                            {"per_apepat", "ROJAS"}, {"per_apemat", "DIAZ"}, {"per_nombres", "ANA"},
                                            {"per_sexo", "M"}, {"nacion", "1"}, {"peridesde", "042004"}, {"perihasta", "0"},
                                            {"reg_previ", "XYZ"}, {"tramo_fam", "B"}, {"nom_afp", 33}, {"inst_apvc", ""},
                                            {"moneda_plan", 2}, {"cotiza_pactada", 2.5}, {"sub_trab_jov", "S"},
                                            {"cod_mov_per_volun", "10"}, {"fec_desde_volun", "01-02-2024"},
                                            {"fec_hasta_volun", "29-02-2024"}, {"total_isapre", 99}, {"tipo_linea", "00"},
                                            {"per_tipopago", 1}, {"tipo_trab", 0}, {"cod_movi", 0}, {"codigo_ex_caja", 0},
                                            {"cod_excaja_desahu", 0}, {"cod_inst_salud", 99}, {"codigo_ccaf", 0}, {"cod_mutual", 0}});
    inserta(c.Mes, "previred", {{"per_numrut", 5.0}, {"linea", "1"}, {"per_apepat", "OTRO"}});
    TFrmDatosPreviRed f;
    f.abre(1);
    QVERIFY(f.findChild<QRadioButton *>("per_sexo_1")->isChecked());
    QVERIFY(f.findChild<QRadioButton *>("nacion_1")->isChecked());
    // reg_previ "XYZ" matches neither of the first choices, so the third radio button is checked.
    QVERIFY(f.findChild<QRadioButton *>("reg_previ_2")->isChecked());   // anything else is SIP
    QVERIFY(f.findChild<QRadioButton *>("moneda_plan_1")->isChecked());
    QVERIFY(f.findChild<QRadioButton *>("sub_trab_jov_0")->isChecked());
    QCOMPARE(f.valor("perihasta"), QString());
    QCOMPARE(f.valor("tramo_fam"), QString("B Tramo B"));
    QCOMPARE(f.valor("nom_afp"), QString("33 Capital"));
    QCOMPARE(f.valor("inst_apvc"), QString("000"));
    QCOMPARE(f.valor("cod_afp_volun"), QString("00 No está en AFP"));
    QCOMPARE(f.valor("cod_mov_per_volun"), QString("10 Cese de Cotiza. Afiliado Voluntario"));
    QCOMPARE(f.valor("fec_desde_volun"), QString("01/02/2024"));
    QCOMPARE(f.valor("fec_hasta_volun"), QString("29/02/2024"));
    QCOMPARE(f.findChild<QLineEdit *>("cotiza_pactada")->text(), QString("2,500"));

    // A code the list lacks shows empty; a code the clerk empties stops the
    // saving, rather than becoming 0.
    QCOMPARE(f.valor("cod_inst_salud"), QString());
    auto *ccaf = f.findChild<QComboBox *>("codigo_ccaf");
    QCOMPARE(ccaf->currentText(), QString("00 Sin CCAF"));
    // Clearing both the index and the edit text leaves the CCAF combo truly empty, not merely
    // unselected.
    ccaf->setCurrentIndex(-1);
    ccaf->setEditText(QString());
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QVERIFY(e.mensajes().ultimo().contains("Código CCAF"));
    QCOMPARE(f.focusWidget() ? f.focusWidget()->objectName() : QString(), QString("codigo_ccaf"));
    QCOMPARE(lineaGuardada(c.Mes, 1).value("codigo_ccaf").toDouble(), 0.0);
    QCOMPARE(lineaGuardada(c.Mes, 1).value("per_apepat").toString(), QString("ROJAS"));
    // The recorded messages are cleared so that the isEmpty check after the next save covers only
    // that save.
    e.mensajes().mostrados.clear();
    ccaf->setCurrentIndex(0);
    // Index 1 of the health-institution list is code 02, which the saved row must hold as 2.
    f.findChild<QComboBox *>("cod_inst_salud")->setCurrentIndex(1);   // 02 Consalud

    // A changed RUT moves this line; the other stays as it was.
    escribe(f, "per_numrut", "12345678");
    escribe(f, "per_digver", "5");
    escribe(f, "per_apepat", "ROJAS DE LA FUENTE");
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
    QCOMPARE(f.filaGuardada(), 1);
    const QVariantMap l = lineaGuardada(c.Mes, 1);
    QCOMPARE(l.value("per_numrut").toDouble(), 12345678.0);
    QCOMPARE(l.value("per_apepat").toString(), QString("ROJAS DE LA FUENTE"));
    QCOMPARE(l.value("linea").toString(), QString("1"));
    QCOMPARE(l.value("per_sexo").toString(), QString("M"));
    QCOMPARE(l.value("nacion").toString(), QString("1"));
    // Fields left as shown are not written: a code the editor shows by
    // its fallback stays as stored until the clerk chooses one.
    QCOMPARE(l.value("reg_previ").toString(), QString("XYZ"));
    QCOMPARE(l.value("perihasta").toString(), QString("0"));
    QCOMPARE(l.value("tramo_fam").toString(), QString("B"));
    QCOMPARE(l.value("nom_afp").toDouble(), 33.0);
    QCOMPARE(l.value("inst_apvc").toString(), QString());
    QCOMPARE(l.value("moneda_plan").toDouble(), 2.0);
    QCOMPARE(l.value("cotiza_pactada").toDouble(), 2.5);
    QCOMPARE(l.value("sub_trab_jov").toString(), QString("S"));
    QCOMPARE(l.value("cod_mov_per_volun").toString(), QString("10"));
    QCOMPARE(l.value("fec_hasta_volun").toString(), QString("29-02-2024"));
    QCOMPARE(l.value("total_isapre").toDouble(), 99.0);
    QCOMPARE(l.value("cod_inst_salud").toDouble(), 2.0);
    QCOMPARE(lineaGuardada(c.Mes, 2).value("per_apepat").toString(), QString("OTRO"));
    QCOMPARE(cuentaLineas(c.Mes), 2);
}

// BitBtn2 rejects the dialog, and the stored surname stays "ROJAS" despite the edited field.
void TestVentanasPrevired::lineaCancelada()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    CompletaListasPreviRed(e.carpeta());
    inserta(c.Mes, "previred", {{"per_numrut", 7654333.0}, {"per_digver", "K"}, {"linea", "1"}, {"per_apepat", "ROJAS"}});
    TFrmDatosPreviRed f;
    f.abre(1);
    escribe(f, "per_apepat", "OTRO");
    QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QCOMPARE(lineaGuardada(c.Mes, 1).value("per_apepat").toString(), QString("ROJAS"));
}

void TestVentanasPrevired::pantallaAbreElEditor()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    tresLineas(c.Mes);
    QList<qlonglong> abiertas;
    // The third constructor argument opens the line editor and receives a rowid, or -1 for a new
    // line. The selected grid row 1 is "1:7:00", which was inserted second, so the editor gets
    // rowid 2, not its numlinea. On -1 the lambda adds the line a new entry would have saved.
    TFrmPreviRed f(nullptr, {}, [&](qlonglong fila) {
        abiertas << fila;
        if (fila < 0)   // the editor adds a line of RUT 5
            inserta(c.Mes, "previred", {{"per_numrut", 5.0}, {"tipo_linea", "01"}, {"linea", "2"}});
    });
    f.FormCreate();
    f.DBGrid1->selectRow(1);
    QTest::mouseClick(f.BtnModificar, Qt::LeftButton);
    f.PopupMenu1->findChild<QAction *>("Agregar1")->trigger();
    QCOMPARE(abiertas, QList<qlonglong>({2, -1}));
    // After the editor returns, the grid reloads and renumbers every line in display order. The
    // added RUT 5 line sorts among RUT 5's lines and pushes RUT 7's lines to 3 and 4.
    QCOMPARE(filasGrilla(f), QStringList({"1:5:00", "2:5:01", "3:7:00", "4:7:01"}));
}

// The test class is declared in this .cpp with Q_OBJECT, so its moc output is included right after
// the entry point.
PRUEBA_PANTALLAS_MAIN(TestVentanasPrevired)
#include "test_ventanas_previred.moc"
