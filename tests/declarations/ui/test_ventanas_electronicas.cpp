// The INP and CCAF declaration screens, the commune entry and the
// labour-directorate certificate screen, driven headless by object name
// with recorded messages.
#include "app/despachador.h"
#include "app/pantallas_electronicas.h"
#include "core/configuracion.h"
#include "declarations/archivos_electronicos.h"
#include "declarations/certificado_dt.h"
#include "declarations/ui/certificado_dt_ventana.h"
#include "core/actualiza_tablas.h"
#include "core/listas_previred.h"
#include "declarations/ui/comuna_inp_ventana.h"
#include "declarations/ui/datos_electronicos_ventana.h"
#include "declarations/ui/planilla_electronica_ventana.h"
#include "declarations/ui/previred_ventana.h"
#include "masterdata/ui/dialogo_modal.h"
#include "core/linea_fija.h"
#include "core/schema.h"
#include "platform/ini/archivo_ini.h"
#include "../mes_previred.h"
#include "../linea_previred_mano.h"
#include "support/aplicacion_prueba.h"
#include "support/casa_prueba.h"
#include "support/guion_modal.h"
#include "support/testigo_espera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Drives the INP, CCAF La Araucana and CCAF Los Andes declaration screens, their line editors, the
// commune picker and the labour-directorate certificate screen by finding widgets by object name
// and clicking them. Each slot builds its own EntornoPrueba and month through mes(), queues the
// answer to the next question with mensajes().responde before the action that asks it, then reads
// results from the screen's model, from the month's tables by rowid through linea, or from the
// written files through lee. FormCreate must run before any button is clicked, since the opening
// build or its refusal happens there, and maestros must run before an editor opens so its lookups
// find the code lists. Replaceable callbacks such as eligeDestino, the commune request and
// ejecutorModal take the place of the file and modal dialogs. columna collects one field of every
// row of a model as text, in row order.
QStringList columna(ModeloDatos *m, const QString &campo)
{
    QStringList r;
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->valor(i, campo).toString();
    return r;
}

// A file that cannot be opened reads as "<missing>", so a missing file never compares equal to an
// existing empty one or to "anterior".
QByteArray lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces the "Comuna INP" section of the data folder's PreviRed.cfg: each entry becomes a key
// whose value is its position, e.g. {"13101 SANTIAGO", "13031 BUIN"} gives the values "0" and "1".
void comunas(const QStringList &claves)
{
    // The test's own list in place of the shipped one.
    ini::ArchivoIni(estado::CarpetaDatos + "/PreviRed.cfg").modifica([&](ini::ContenidoIni &c) {
        // The section is cleared first so that no key from an earlier list survives the rewrite.
        c.borraSeccion("Comuna INP");
        for (int i = 0; i < claves.size(); ++i)
            c.fija("Comuna INP", claves[i], QString::number(i));
    });
}

// Builds the Previred month, gives every worker in personal the AFP code '01' and sets the active
// company's RUT; the returned folders hold the month and data paths the queries below use.
nomina::CarpetasMes mes(EntornoPrueba &e)
{
    const nomina::CarpetasMes c = prueba::creaMesPrevired(e);
    // The statement has no where clause, so it applies to every row of personal.
    db::Consulta(c.Mes, "update personal set AFP_CODIGO = '01'").ejecuta();
    estado::Empresa.RutEmpresa = "76123456-7";
    return c;
}

// The masters the editors' lookups read, and the installation's code lists.
void maestros(const nomina::CarpetasMes &c)
{
    // Fills the data folder's Previred code lists before the caja codes and masters are added on
    // top.
    CompletaListasPreviRed(c.Datos);
    // Writes each pair from actualiza::CodigosCajaCCAF1 as a key and value in the "Codigo Caja
    // CCAF1" section.
    ini::ArchivoIni(c.Datos + "/PreviRed.cfg").modifica([](ini::ContenidoIni &cfg) {
        for (const auto &p : actualiza::CodigosCajaCCAF1())
            cfg.fija("Codigo Caja CCAF1", p.first, p.second);
    });
    // Each master gets one row, AFP "03" CUPRUM and Isapre "05" BANMEDICA; editorCcafLA and
    // editorINP read "05" back through the editors.
    db::creaTabla(c.Datos, "afp", ColumnasTabla("afp"));
    db::creaTabla(c.Datos, "isapre", ColumnasTabla("isapre"));
    inserta(c.Datos, "afp", {{"AFP_CODIGO", "03"}, {"AFP_NOMBRE", "CUPRUM"}});
    inserta(c.Datos, "isapre", {{"ISA_CODIGO", "05"}, {"ISA_NOMBRE", "BANMEDICA"}});
}

// Returns the row with the given rowid as a map from lower-cased column name to the text
// linea_fija::TextoValor makes of its value, so callers compare stored values as strings such as
// "2.875"; an absent rowid gives an empty map.
QVariantMap linea(const QString &mes, const QString &tabla, qlonglong id)
{
    db::Consulta q(mes, "select * from " + tabla + " where rowid = :id");
    q.param(":id", id);
    q.abre();
    QVariantMap r;
    if (!q.eof())
        for (const QString &c : q.campos())
            r.insert(c.toLower(), linea_fija::TextoValor(q.campo(c)));
    return r;
}

// Inserts the fields and returns the new row's rowid as the table's largest rowid, which holds
// because each slot works on fresh tables and nothing inserts between the two statements.
qlonglong insertaId(const QString &mes, const QString &tabla, const QVariantMap &f)
{
    inserta(mes, tabla, f);
    db::Consulta q(mes, "select max(rowid) as id from " + tabla);
    q.abre();
    return q.entero("id");
}

// On a missing field QVERIFY2 records the failure under the field's name and returns from this
// helper only; the calling slot goes on to its own checks.
void escribe(QWidget &f, const QString &nombre, const QString &texto)
{
    auto *e = f.findChild<QLineEdit *>(nombre);
    QVERIFY2(e, qPrintable(nombre));
    e->setText(texto);
}

// The month's Previred file, as the labour-directorate certificate reads it.
void escribePreviRed(const nomina::CarpetasMes &c, const QByteArray &lineas)
{
    // WriteOnly truncates any earlier PreviRed.txt, so the file holds exactly the lines given; it
    // is closed when p leaves scope.
    QFile p(QDir(c.Mes).filePath("PreviRed.txt"));
    QVERIFY(p.open(QIODevice::WriteOnly));
    p.write(lineas);
}

// The override cursor's shape now; -1 when none is set.
int cursorActual()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? int(c->shape()) : -1;
}

// A declaration screen that notes the cursor as each build starts.
template <class Pantalla>
class CursorDeLaConstruccion : public Pantalla {
public:
    using Pantalla::Pantalla;
    // One entry per call of Prepara, in call order, so its size counts the builds started.
    QList<int> cursores;

protected:
    // Records the override cursor before the base class prepares the build, so each entry shows
    // the cursor the build began under.
    bool Prepara() override
    {
        cursores << cursorActual();
        return Pantalla::Prepara();
    }
};

} // namespace

// The _data slots supply the rows that QFETCH reads in the slot of the same name.
class TestVentanasElectronicas : public QObject {
    Q_OBJECT
private slots:
    void totalHaberesComoSeTeclea_data();
    void totalHaberesComoSeTeclea();
    void inpPreguntaYPideComuna();
    void inpRechazoNoEscribe();
    void eliminarQuitaLasLineasDelRut();
    void recalcularCanceladoNoCambiaNada();
    void crearArchivoConCopia();
    void crearArchivoRehusaNegativo();
    void crearArchivoSoloDeUnaConstruccion_data();
    void crearArchivoSoloDeUnaConstruccion();
    void comunaDesdeLaLista();
    void certificadoCargaYGuarda();
    void certificadoSinPreviRed();
    void certificadoErrorDeBaseNoCierra();
    void construyeConCursorDeEspera_data();
    void construyeConCursorDeEspera();
    void agregaHaberMuestraSuAvance();
    void pantallasRegistradas();
    void despachadorAbrePantallas();
    void editorCcaf1();
    void editorCcaf1UnaLineaPorRut();
    void editorCcafLA();
    void editorINP();
    void editorRehusaLoIlegible_data();
    void editorRehusaLoIlegible();
    void editorINPGuardaSoloLoCambiado();
    void editorCcafRutComoElConstructor_data();
    void editorCcafRutComoElConstructor();
};

// The commune callback counts its calls and returns respuesta; an empty answer is how a cancelled
// commune entry is given.
void TestVentanasElectronicas::inpPreguntaYPideComuna()
{
    EntornoPrueba e;
    mes(e);
    int pedidas = 0;
    QString respuesta;
    // Answers No to the opening warning, so FormCreate builds nothing and the table stays empty.
    e.mensajes().responde(IdNo);
    TFrmINPElectro f(nullptr, {}, [&] { ++pedidas; return respuesta; });
    f.FormCreate();
    QCOMPARE(e.mensajes().ultimo(), QString("Este proceso puede tardar varios minutos\r¿Desea continuar?"));
    QCOMPARE(f.qryPreviRed->rowCount(), 0);
    // The INP screen hides SpeedButton5, while recalcularCanceladoNoCambiaNada finds it visible on
    // the CCAF screen.
    QVERIFY(f.SpeedButton5->isHidden());
    QCOMPARE(f.SpeedButton3->text(), QString("&INP"));

    // "&Recalcular" builds it; a cancelled commune entry builds nothing.
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    // The commune was asked once, and with the empty answer no line was built.
    QCOMPARE(pedidas, 1);
    QCOMPARE(f.qryPreviRed->rowCount(), 0);
    respuesta = "13031";
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    // With "13031" the build gives one line, the month's worker, carrying that commune.
    QCOMPARE(columna(f.qryPreviRed, "per_numrut"), QStringList{"1234567"});
    QCOMPARE(columna(f.qryPreviRed, "cod_comuna"), QStringList{"13031"});
}

void TestVentanasElectronicas::inpRechazoNoEscribe()
{
    EntornoPrueba e;
    const auto c = mes(e);
    // ISA_CODIGO 'X' is an Isapre code no list knows, so the opening build, answered Yes, stops
    // with a message naming the worker and the field and leaves no line.
    db::Consulta(c.Mes, "update personal set ISA_CODIGO = 'X'").ejecuta();
    e.mensajes().responde(IdYes);
    TFrmINPElectro f(nullptr, {}, [] { return QString("13031"); });
    f.FormCreate();
    QVERIFY2(e.mensajes().ultimo().contains("PEREZ") && e.mensajes().ultimo().contains("Isapre (X)"),
             qPrintable(e.mensajes().ultimo()));
    QCOMPARE(f.qryPreviRed->rowCount(), 0);
}

void TestVentanasElectronicas::eliminarQuitaLasLineasDelRut()
{
    EntornoPrueba e;
    const auto c = mes(e);
    db::creaTabla(c.Mes, "CCAFLA", ColumnasTabla("CCAFLA"));
    // Two lines share RUT "05-1"; the screen lists them sorted by caj_rut, so row 1 is the second
    // "05-1".
    for (const char *rut : {"05-1", "07-1", "05-1"})
        inserta(c.Mes, "ccafla", {{"caj_rut", rut}});
    TFrmCCAFLosAndes f;
    f.FormCreate();
    // Opening an existing CCAFLA table shows no message, unlike an empty one, which asks whether
    // to build.
    QVERIFY(e.mensajes().mostrados.isEmpty());
    QCOMPARE(columna(f.qryPreviRed, "caj_rut"), QStringList({"05-1", "05-1", "07-1"}));
    f.DBGrid1->selectRow(1);
    // Cancel at the confirmation leaves all three lines.
    e.mensajes().responde(IdCancel);
    f.Eliminar1Click();
    QCOMPARE(f.qryPreviRed->rowCount(), 3);
    e.mensajes().responde(IdOk);
    f.Eliminar1Click();
    QCOMPARE(e.mensajes().ultimo(), QString("¿ Elimina este empleado ?"));
    // Deleting the selected line removes every line with its RUT, both "05-1" lines, not only the
    // selected row.
    QCOMPARE(columna(f.qryPreviRed, "caj_rut"), QStringList{"07-1"});
}

void TestVentanasElectronicas::recalcularCanceladoNoCambiaNada()
{
    EntornoPrueba e;
    const auto c = mes(e);
    db::creaTabla(c.Mes, "CCAF1", ColumnasTabla("CCAF1"));
    // A hand-written line with RUT "99" stands for earlier content that the rebuild must replace.
    inserta(c.Mes, "ccaf1", {{"per_numrut", "99"}});
    TFrmCCAFAraucana f;
    f.FormCreate();
    QVERIFY(f.SpeedButton5->isVisibleTo(&f));
    e.mensajes().responde(IdCancel);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    // The warning says the rebuild deletes the lines; cancelling it keeps "99".
    QVERIFY(e.mensajes().ultimo().startsWith("Señor Usuario, este proceso hará que se\reliminen"));
    QCOMPARE(columna(f.qryPreviRed, "per_numrut"), QStringList{"99"});
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    // After Ok the table holds only the rebuilt line of the month's worker, in the builder's
    // nine-character form.
    QCOMPARE(columna(f.qryPreviRed, "per_numrut"), QStringList{"012345678"});
}

void TestVentanasElectronicas::crearArchivoConCopia()
{
    EntornoPrueba e;
    const auto c = mes(e);
    // Yes builds the CCAF1 lines at opening.
    e.mensajes().responde(IdYes);
    TFrmCCAFAraucana f;
    f.FormCreate();
    QString sugerido;
    const QString destino = e.subcarpeta("docs") + "/ccaf.r01";
    // Returning an empty path stands for a cancelled save dialog; the suggested name is captured
    // for the check below.
    f.eligeDestino = [&](const QString &s) { sugerido = s; return QString(); };
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    QCOMPARE(sugerido, QString("ccaf001042004.r01"));
    // A cancelled destination writes nothing, not even the month's copy Ccaf1.r01.
    QVERIFY(!QFile::exists(QDir(c.Mes).filePath("Ccaf1.r01")));
    f.eligeDestino = [&](const QString &) { return destino; };
    const int antes = e.mensajes().mostrados.size();
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    // A successful save shows exactly one message, the path in native separators.
    QCOMPARE(e.mensajes().mostrados.size(), antes + 1);
    QCOMPARE(e.mensajes().ultimo(), "El archivo se grabó en " + QDir::toNativeSeparators(destino));
    // One worker's line: 657 bytes plus two for the line end.
    QCOMPARE(lee(destino).size(), 657 + 2);
    // The month folder gets a byte-for-byte copy of what went to the chosen path.
    QCOMPARE(lee(QDir(c.Mes).filePath("Ccaf1.r01")), lee(destino));

    // The screen's own dialog: "marzo" typed is written as "marzo.r01" in
    // the documents folder.
    CasaPrueba casa;
    // With CasaPrueba in place and no eligeDestino set, the screen's own QFileDialog opens;
    // GuionModal answers it by typing into its file name field and accepting.
    TFrmCCAFAraucana g;
    g.FormCreate();
    GuionModal guion;
    guion.cuando("QFileDialog", [](QWidget *w) {
        w->findChild<QLineEdit *>("fileNameEdit")->setText("marzo");
        static_cast<QDialog *>(w)->accept();
    });
    QTest::mouseClick(g.SpeedButton1, Qt::LeftButton);
    // completo is checked so that a dialog that never opened is reported with the reason in
    // guion.falla.
    QVERIFY2(guion.completo(), qPrintable(guion.falla));
    // Exactly one file appears in the documents folder, the typed name with ".r01" added.
    QCOMPARE(QDir(casa.documentos()).entryList(QDir::Files), QStringList{"marzo.r01"});
    QCOMPARE(lee(casa.documentos() + "/marzo.r01"), lee(destino));
}

// A negative taxable total in the work table: the clerk reads one message
// naming the worker and the field, and neither file is touched.
void TestVentanasElectronicas::crearArchivoRehusaNegativo()
{
    EntornoPrueba e;
    const auto c = mes(e);
    e.mensajes().responde(IdYes);
    TFrmCCAFAraucana f;
    f.FormCreate();
    // The negative is written into the built table after the build, so only the file writer can
    // refuse it.
    db::Consulta(c.Mes, "update ccaf1 set imponible = -80080").ejecuta();
    const QString destino = e.subcarpeta("docs") + "/ccaf.r01";
    {
        // The destination holds "anterior" beforehand, so an overwrite or a truncation would show.
        QFile anterior(destino);
        QVERIFY(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
    }
    f.eligeDestino = [&](const QString &) { return destino; };
    const int antes = e.mensajes().mostrados.size();
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    // Only one message, of Error type, and no success message after it.
    QCOMPARE(e.mensajes().mostrados.size(), antes + 1);
    QCOMPARE(e.mensajes().mostrados.last().tipo, TipoMensaje::Error);
    const QString m = e.mensajes().ultimo();
    QVERIFY2(m.contains("PEREZ") && m.contains("\"-80080\" es negativo en el campo imponible"), qPrintable(m));
    QCOMPARE(lee(destino), QByteArray("anterior"));
    // The month's copy is not created either.
    QVERIFY(!QFile::exists(QDir(c.Mes).filePath("Ccaf1.r01")));
}

void TestVentanasElectronicas::crearArchivoSoloDeUnaConstruccion_data()
{
    QTest::addColumn<QString>("primera");   // the commune of a build made first; null: none
    QTest::addColumn<QString>("comuna");
    QTest::addColumn<bool>("construida");
    // A non-numeric commune and an empty answer both leave the opening build unmade.
    QTest::newRow("comuna que no es un número") << QString() << "ABC" << false;
    QTest::newRow("comuna cancelada") << QString() << "" << false;
    QTest::newRow("construida") << QString() << "13031" << true;
    // "Recalcular" after a build: the lines left are that build's.
    QTest::newRow("recalcular con comuna que no es un número") << "13031" << "ABC" << false;
    QTest::newRow("recalcular cancelado") << "13031" << "" << false;
    // The first build failed with "ABC"; the recalculation with "13031" then builds, so the file
    // is written.
    QTest::newRow("recalcular tras una fallida") << "ABC" << "13031" << true;
}

// "Crear Arch." writes only what the last build left in the work table, when
// it succeeded: after a failed or cancelled build, the first or a later one,
// nothing is written, the clerk is told so, and the file chosen and the
// month's copy keep every byte.
void TestVentanasElectronicas::crearArchivoSoloDeUnaConstruccion()
{
    QFETCH(QString, primera);
    QFETCH(QString, comuna);
    QFETCH(bool, construida);
    EntornoPrueba e;
    const auto c = mes(e);
    e.mensajes().responde(IdYes);
    // The opening build gets primera when a first build is wanted, else comuna; pedida is switched
    // to comuna before the recalculation.
    QString pedida = primera.isNull() ? comuna : primera;
    TFrmINPElectro f(nullptr, {}, [&] { return pedida; });
    f.FormCreate();
    // Only "13031" gives a successful first build; "ABC" fails it.
    const bool primeraConstruida = primera == "13031";
    if (!primera.isNull()) {
        QCOMPARE(f.qryPreviRed->rowCount() > 0, primeraConstruida);
        // The commune asked again, as for a month whose lines lack it.
        if (primeraConstruida)
            db::Consulta(c.Mes, "update inp set cod_comuna = null").ejecuta();
        pedida = comuna;
        QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
        // The warning is looked for among all messages shown, since the failed build's own message
        // may come after it.
        QVERIFY(e.mensajes().contiene("Señor Usuario, este proceso hará que se\reliminen"));
    }
    // After a failed recalculation the first build's lines stay in the table, so the count is also
    // positive when only primera was built; "Crear Arch." must still refuse those lines.
    QCOMPARE(f.qryPreviRed->rowCount() > 0, construida || primeraConstruida);
    const QString destino = e.subcarpeta("docs") + "/inp.txt";
    const QString copia = QDir(c.Mes).filePath("inp.txt");
    // Both the chosen file and the month's copy start as "anterior", so any write to either shows.
    for (const QString &ruta : {destino, copia}) {
        QFile anterior(ruta);
        QVERIFY(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
    }
    f.eligeDestino = [&](const QString &) { return destino; };
    const int antes = e.mensajes().mostrados.size();
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    QCOMPARE(e.mensajes().mostrados.size(), antes + 1);
    if (construida) {
        QCOMPARE(e.mensajes().ultimo(), "El archivo se grabó en " + QDir::toNativeSeparators(destino));
        // One worker gives one INP line of LargoLineaINP bytes plus two for the line end.
        QCOMPARE(lee(destino).size(), electronica::LargoLineaINP + 2);
        QCOMPARE(lee(copia), lee(destino));
        // The successful case ends here, before the refusal checks.
        return;
    }
    QCOMPARE(e.mensajes().mostrados.last().tipo, TipoMensaje::Error);
    // The refusal tells the clerk to use "Recalcular".
    QVERIFY2(e.mensajes().ultimo().contains("Recalcular"), qPrintable(e.mensajes().ultimo()));
    QCOMPARE(lee(destino), QByteArray("anterior"));
    QCOMPARE(lee(copia), QByteArray("anterior"));
}

void TestVentanasElectronicas::comunaDesdeLaLista()
{
    EntornoPrueba e;
    comunas({"13101 SANTIAGO"});
    int ediciones = 0;
    // The callback stands in for the commune list editor: it counts its calls and rewrites the
    // list with a second commune.
    TFrmIngComuna f(nullptr, [&] {
        ++ediciones;
        comunas({"13101 SANTIAGO", "13031 BUIN"});
    });
    QCOMPARE(f.ComboBox1->count(), 1);
    // SpeedButton1 opens the editor; afterwards the combo is filled again from the file.
    f.SpeedButton1Click();
    QCOMPARE(ediciones, 1);
    QCOMPARE(f.ComboBox1->count(), 2);   // the list is read again after the editor
    f.ComboBox1->setCurrentIndex(f.ComboBox1->findText("13031 BUIN"));
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    // Accepting keeps only the code before the name, "13031" from "13031 BUIN", in
    // estado::ComunaElegida.
    QCOMPARE(estado::ComunaElegida, QString("13031"));
    QCOMPARE(f.result(), int(QDialog::Accepted));

    // With the section removed a new picker has nothing to choose, and accepting it is refused
    // with a message.
    ini::ArchivoIni(estado::CarpetaDatos + "/PreviRed.cfg").modifica([](ini::ContenidoIni &c) { c.borraSeccion("Comuna INP"); });
    TFrmIngComuna vacia;
    QTest::mouseClick(vacia.BitBtn1, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("Debe ingresar la comuna"));
}

void TestVentanasElectronicas::certificadoCargaYGuarda()
{
    EntornoPrueba e;
    const auto c = mes(e);
    // Four lines: PEREZ's line, a copy of it with byte 103 blanked, a line with "002" in bytes 841
    // to 843, and the unchanged first row.
    QByteArray perez = une(camposFila1());
    perez.replace(0, 12, "000012345678");   // 1234567-8, PEREZ of the month
    QByteArray malo = perez;
    malo[103] = ' ';
    QByteArray otra = une(camposFila1());
    otra.replace(841, 3, "002");
    escribePreviRed(c, perez + malo + otra + une(camposFila1()));

    TFrmCertificadoDT f;
    f.FormCreate();
    // The four lines load as three rows, and the closing message ends with the count ": 2".
    QCOMPARE(f.RxMem->rowCount(), 3);
    QVERIFY2(e.mensajes().ultimo().endsWith(": 2"), qPrintable(e.mensajes().ultimo()));
    // Column 1 is read-only, while column 106, the typed total, is editable.
    QVERIFY(!(f.RxMem->flags(f.RxMem->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(f.RxMem->flags(f.RxMem->index(0, 106)) & Qt::ItemIsEditable);

    // Typed totals are numbers; "Agrega Haber" overwrites them.
    QVERIFY(!f.RxMem->setData(f.RxMem->index(1, 106), "ABC", Qt::EditRole));
    QVERIFY(e.mensajes().ultimo().contains("número"));
    QVERIFY(f.RxMem->setData(f.RxMem->index(1, 106), "1234", Qt::EditRole));
    QTest::mouseClick(f.SpeedButton5, Qt::LeftButton);
    // Agrega Haber computes the first row's total as 300000 and sets the second row's typed 1234
    // to 0.
    QCOMPARE(f.RxMem->data(f.RxMem->index(0, 106), Qt::DisplayRole).toString(), QString("300000"));
    QCOMPARE(f.RxMem->data(f.RxMem->index(1, 106), Qt::DisplayRole).toString(), QString("0"));

    // Deleting the second line renumbers the rest.
    f.DBGrid1->selectRow(1);
    e.mensajes().responde(IdOk);
    // With Ok queued, Eliminar asks for confirmation and removes row 1.
    f.Eliminar1Click();
    QCOMPARE(e.mensajes().ultimo(), QString("¿Seguro de Eliminar esta línea?"));
    QCOMPARE(f.RxMem->rowCount(), 2);
    // Column 0 holds the line number; the old third line becomes number 2.
    QCOMPARE(f.RxMem->data(f.RxMem->index(1, 0), Qt::DisplayRole).toInt(), 2);

    const QString destino = e.subcarpeta("docs") + "/PreviRed.txt";
    // eligeDestino is called with the suggested name "PreviRed"; any other suggestion is answered
    // as cancelled.
    f.eligeDestino = [&](const QString &s) {
        return s == "PreviRed" ? destino : QString();
    };
    f.Guardarenformato106camposporposicin1Click();
    const QByteArray archivo = lee(destino);
    // Two lines of 872 bytes, each plus two for its line end.
    QCOMPARE(archivo.size(), 2 * (872 + 2));
    // The first 861 bytes are PEREZ's line as read, and the next eleven are the computed total
    // 300000 zero-filled to eleven digits.
    QCOMPARE(archivo.left(861), perez.left(861));
    QCOMPARE(archivo.mid(861, 11), QByteArray("00000300000"));
    // The separator format overwrites the same file; 106 fields make 105 separators on each of the
    // two lines.
    f.Guardarenformato106campoconseparador1Click();
    QCOMPARE(lee(destino).count(';'), 2 * 105);
}

void TestVentanasElectronicas::certificadoSinPreviRed()
{
    EntornoPrueba e;
    mes(e);
    TFrmCertificadoDT f;
    f.FormCreate();
    // Without the month's PreviRed.txt the screen says so and loads no rows.
    QVERIFY(e.mensajes().ultimo().startsWith("No existe el archivo PreviRed.txt"));
    QCOMPARE(f.RxMem->rowCount(), 0);
    f.SpeedButton5Click();   // nothing to add
}

void TestVentanasElectronicas::certificadoErrorDeBaseNoCierra()
{
    // The month's employees cannot be read: "Agrega Haber" says so and the
    // screen stays open with the total the clerk typed.
    EntornoPrueba e;
    const auto c = mes(e);
    escribePreviRed(c, une(camposFila1()));
    TFrmCertificadoDT f;
    f.FormCreate();
    // Shown so that isVisible can prove the screen was not closed.
    f.show();
    QVERIFY(f.RxMem->setData(f.RxMem->index(0, 106), "1234", Qt::EditRole));
    // personal is replaced with a table lacking the month's columns, so the employees query fails.
    db::Consulta(c.Mes, "drop table personal").ejecuta();
    db::Consulta(c.Mes, "create table personal (otra_columna text)").ejecuta();
    const int antes = e.mensajes().mostrados.size();
    QTest::mouseClick(f.SpeedButton5, Qt::LeftButton);
    // The failure is one message, and the typed total is not overwritten.
    QCOMPARE(e.mensajes().mostrados.size(), antes + 1);
    QVERIFY(f.isVisible());
    QCOMPARE(f.RxMem->data(f.RxMem->index(0, 106), Qt::DisplayRole).toString(), QString("1234"));
}

void TestVentanasElectronicas::construyeConCursorDeEspera_data()
{
    QTest::addColumn<QString>("pantalla");
    // One row per declaration screen that builds a work table.
    for (const char *p : {"TFrmPreviRed", "TFrmINPElectro", "TFrmCCAFAraucana", "TFrmCCAFLosAndes"})
        QTest::addRow("%s", p) << QString(p);
}

// Each declaration build computes the whole month with the wait cursor up;
// the commune it asks on its way is asked with the arrow; once built, the
// cursor is the clerk's again.
void TestVentanasElectronicas::construyeConCursorDeEspera()
{
    QFETCH(QString, pantalla);
    EntornoPrueba e;
    mes(e);
    // -2 means the commune was never asked; -1 is cursorActual's value for no override cursor.
    int cursorComuna = -2;
    std::unique_ptr<VentanaPlanillaElectronica> f;
    const QList<int> *cursores = nullptr;
    // Generic lambda, so each concrete CursorDeLaConstruccion type exposes its own cursores, kept
    // by pointer before f takes ownership of the screen.
    auto crea = [&](auto *p) {
        cursores = &p->cursores;
        f.reset(p);
    };
    // Only the INP screen takes a commune callback; it records the cursor in force when asked.
    if (pantalla == "TFrmPreviRed")
        crea(new CursorDeLaConstruccion<TFrmPreviRed>());
    else if (pantalla == "TFrmINPElectro")
        crea(new CursorDeLaConstruccion<TFrmINPElectro>(nullptr, TFrmINPElectro::AbreEditor{}, [&] {
            cursorComuna = cursorActual();
            return QString("13031");
        }));
    else if (pantalla == "TFrmCCAFAraucana")
        crea(new CursorDeLaConstruccion<TFrmCCAFAraucana>());
    else
        crea(new CursorDeLaConstruccion<TFrmCCAFLosAndes>());
    e.mensajes().responde(IdYes);   // an empty table is built on opening
    f->FormCreate();
    // One build at opening, started under the wait cursor.
    QCOMPARE(*cursores, QList<int>{int(Qt::WaitCursor)});
    // The month's single worker gives one line.
    QCOMPARE(f->qryPreviRed->rowCount(), 1);
    // After the build no override cursor remains.
    QCOMPARE(cursorActual(), -1);
    // The commune was asked under the arrow cursor on the INP screen, and not at all on the
    // others.
    QCOMPARE(cursorComuna, pantalla == "TFrmINPElectro" ? int(Qt::ArrowCursor) : -2);
    // A build that fails is told with the arrow back.
    db::Consulta(CarpetaMes(), "update personal set PER_FECING = NULL").ejecuta();
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f->SpeedButton2, Qt::LeftButton);
    // The recalculation did start a second build.
    QCOMPARE(cursores->size(), 2);
    QVERIFY2(e.mensajes().ultimo().contains("no tiene fecha de ingreso"), qPrintable(e.mensajes().ultimo()));
    // The cursor is restored after the failure too.
    QCOMPARE(cursorActual(), -1);
}

// "Agrega Haber" computes each worker's pay: the wait window's meter goes
// line by line and closes at the end.
void TestVentanasElectronicas::agregaHaberMuestraSuAvance()
{
    EntornoPrueba e;
    const auto c = mes(e);
    // Three lines, the middle one with "002" at bytes 841 to 843; all three load as rows.
    QByteArray otra = une(camposFila1());
    otra.replace(841, 3, "002");
    escribePreviRed(c, une(camposFila1()) + otra + une(camposFila1()));
    TFrmCertificadoDT f;
    f.FormCreate();
    QCOMPARE(f.RxMem->rowCount(), 3);
    // TestigoEspera records the wait window's meter while it lives.
    TestigoEspera espera;
    QTest::mouseClick(f.SpeedButton5, Qt::LeftButton);
    // One reading per line, 0, 33 and 66 for three lines, and the window closed afterwards.
    QCOMPARE(espera.resumen(), QStringList{"Espere un momento por favor... [0,33,66] cerrada"});
}

void TestVentanasElectronicas::pantallasRegistradas()
{
    // The five screen names must be in the registry after registration.
    RegistraPantallasElectronicas();
    for (const char *n : {"TFrmINPElectro", "TFrmCCAFAraucana", "TFrmCCAFLosAndes", "TFrmCertificadoDT", "TFrmIngComuna"})
        QVERIFY2(registroPantallas().registrada(n), n);
}

void TestVentanasElectronicas::despachadorAbrePantallas()
{
    EntornoPrueba e;
    const auto c = mes(e);
    escribePreviRed(c, une(camposFila1()));
    // The month's parameters belong to the active company.
    db::Consulta(c.Mes, "update fijos set rut_empr = '76123456-7'").ejecuta();
    RegistraPantallasElectronicas();
    QStringList abiertas;
    // ejecutorModal runs each modal dialog in place of showing it: it records the object name and
    // rejects.
    ejecutorModal() = [&](QDialog &d) {
        abiertas << d.objectName();
        return int(QDialog::Rejected);
    };
    for (const char *comando : {"CotizElectrnicaINP1", "CotizElectrnicaCCAFLaAraucana1", "CotizElectrnicaCCAFLosAndes2",
                                "ArchivoparaCertifDirdelTrabajo1"}) {
        e.mensajes().responde(IdNo);   // the empty tables are not built
        Despachador d;
        // ejecuta must return true for each menu command; on failure the last message is printed
        // with it.
        QVERIFY2(d.ejecuta(comando), qPrintable(QString(comando) + ": " + e.mensajes().ultimo()));
    }
    // Reset so that the replacement does not outlive this slot.
    ejecutorModal() = nullptr;
    QCOMPARE(abiertas, QStringList({"TFrmINPElectro", "TFrmCCAFAraucana", "TFrmCCAFLosAndes", "TFrmCertificadoDT"}));
    // None of the commands fell through to the "under construction" message.
    QVERIFY(!e.mensajes().contiene("Opción en construcción"));
}

void TestVentanasElectronicas::editorCcaf1()
{
    EntornoPrueba e;
    const auto c = mes(e);
    maestros(c);
    db::creaTabla(c.Mes, "CCAF1", ColumnasTabla("CCAF1"));
    // A stored line with odd values: health code "00", branch "X", movement "3" and a non-numeric
    // agreed contribution.
    const qlonglong id = insertaId(c.Mes, "ccaf1", {{"per_mes", 4}, {"per_numrut", "012345674"}, {"per_apepat", "PEREZ SOTO"},
                                                  {"per_nombres", "JUAN"}, {"cod_inst_salud", "00"}, {"cod_sucur", "X"},
                                                  {"cod_movi", "3"}, {"hab_tribut", 50}, {"trab_dep", "OTRO"},
                                                  {"cotiza_pactada", "abc"}});
    TFrmDatosCcaf1 f;
    f.abre(id);
    // Health code "00" reads as Fonasa: the box is checked and the Isapre field disabled.
    QVERIFY(f.findChild<QCheckBox *>("ChkFonasa")->isChecked());
    QVERIFY(!f.control("cod_inst_salud")->isEnabled());
    // Movement "3" is shown as its list entry "03 ...".
    QCOMPARE(f.valor("cod_movi"), QString("03 Subsidios (Licencias Médicas)"));
    QCOMPARE(f.valor("cotiza_pactada"), QString("0"));   // a stored value that does not read shows 0
    // The ex-caja combo sets the regime code.
    auto *ex = f.findChild<QComboBox *>("codigo_ex_caja");
    // Choosing ex-caja entry 2 sets the regime code to "1"; clearing the combo clears it.
    ex->setCurrentIndex(2);
    QCOMPARE(f.valor("cod_reg_imposit"), QString("1"));
    ex->setCurrentIndex(-1);
    ex->setEditText("");
    QCOMPARE(f.valor("cod_reg_imposit"), QString());
    // A blank branch is saved as "CASMAT", the value a new line also starts with.
    escribe(f, "cod_sucur", "");
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
    const QVariantMap l = linea(c.Mes, "ccaf1", id);
    QCOMPARE(l["cod_inst_salud"].toString(), QString("00"));
    QCOMPARE(l["cod_sucur"].toString(), QString("CASMAT"));
    // hab_tribut 50 is saved as "0" and trab_dep "OTRO" as empty, while the movement keeps its
    // code "3" and the RUT its stored form.
    QCOMPARE(l["hab_tribut"].toString(), QString("0"));
    QCOMPARE(l["trab_dep"].toString(), QString());
    QCOMPARE(l["cod_movi"].toString(), QString("3"));
    QCOMPARE(l["per_numrut"].toString(), QString("012345674"));
}

void TestVentanasElectronicas::editorCcaf1UnaLineaPorRut()
{
    EntornoPrueba e;
    const auto c = mes(e);
    maestros(c);
    db::creaTabla(c.Mes, "CCAF1", ColumnasTabla("CCAF1"));
    // Two lines with different RUTs; uno is PEREZ's.
    const qlonglong uno = insertaId(c.Mes, "ccaf1", {{"per_numrut", "012345674"}, {"per_apepat", "PEREZ"}, {"per_nombres", "JUAN"}});
    insertaId(c.Mes, "ccaf1", {{"per_numrut", "765432103"}, {"per_apepat", "DIAZ"}, {"per_nombres", "ANA"}});
    {
        // Adding a RUT that has a line is refused.
        TFrmDatosCcaf1 f;
        // abre(-1) opens a new line, whose branch defaults to "CASMAT".
        f.abre(-1);
        QCOMPARE(f.valor("cod_sucur"), QString("CASMAT"));
        escribe(f, "per_numrut", "012345674");
        escribe(f, "per_apepat", "PEREZ");
        escribe(f, "per_nombres", "JUAN");
        // The RUT already on uno is refused with a message naming it.
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QVERIFY2(e.mensajes().ultimo().startsWith("Ya existe una línea para el RUT 012345674"), qPrintable(e.mensajes().ultimo()));
        // A hyphenated RUT is accepted and stored as nine digits, "111111111".
        escribe(f, "per_numrut", "11111111-1");
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        const QVariantMap l = linea(c.Mes, "ccaf1", f.filaGuardada());
        QCOMPARE(l["per_numrut"].toString(), QString("111111111"));   // as the builder writes it
        QCOMPARE(l["per_mes"].toString(), QString("4"));   // an added line gets the month
    }
    {
        // A changed RUT may not collide; the check digit is checked first.
        TFrmDatosCcaf1 f;
        f.abre(uno);
        // "76543211" has a wrong check digit, which is reported before any collision check.
        escribe(f, "per_numrut", "76543211");
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QCOMPARE(e.mensajes().ultimo(), QString("El Digito verificador no corresponde al Rut"));
        // The other line's RUT collides.
        escribe(f, "per_numrut", "765432103");
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QVERIFY(e.mensajes().ultimo().startsWith("Ya existe una línea para el RUT 765432103"));
        // Keeping the line's own RUT is no collision, and the save updates uno itself rather than
        // adding a row.
        escribe(f, "per_numrut", "012345674");
        escribe(f, "per_nombres", "PEDRO");
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(f.filaGuardada(), uno);
        QCOMPARE(linea(c.Mes, "ccaf1", uno)["per_nombres"].toString(), QString("PEDRO"));
    }
}

void TestVentanasElectronicas::editorCcafLA()
{
    EntornoPrueba e;
    const auto c = mes(e);
    maestros(c);
    db::creaTabla(c.Mes, "CCAFLA", ColumnasTabla("CCAFLA"));
    // caj_nacion "N", Isapre "05", retro family counts 3 and 2, afecimpu 9 and tramoretro "0".
    const qlonglong id = insertaId(c.Mes, "ccafla", {{"caj_rut", "01234567-4"}, {"caj_apellido", "PEREZ"}, {"caj_nombres", "JUAN"},
                                                   {"caj_nacion", "N"}, {"caj_isapre", "05"}, {"caj_famsimretro", 3}, {"caj_tramoretro", "0"},
                                                   {"caj_afecimpu", 9}, {"caj_faminvaretro", 2}});
    TFrmDatosCcafLA f;
    QCOMPARE(f.windowTitle(), QString("Modificar Datos CCAF Los Andes"));
    f.abre(id);
    QVERIFY(f.findChild<QRadioButton *>("caj_nacion_1")->isChecked());   // Extranjera
    // Isapre "05" is not Fonasa.
    QVERIFY(!f.findChild<QCheckBox *>("ChkFonasa")->isChecked());
    QCOMPARE(f.valor("caj_isapre"), QString("05"));
    // Blank family counts are saved as "0".
    escribe(f, "caj_famsimretro", "");
    escribe(f, "caj_faminvaretro", "");
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
    QVariantMap l = linea(c.Mes, "ccafla", id);
    QCOMPARE(l["caj_nacion"].toString(), QString("N"));
    QCOMPARE(l["caj_famsimretro"].toString(), QString("0"));
    QCOMPARE(l["caj_faminvaretro"].toString(), QString("0"));
    // caj_afecimpu 9 becomes "0" and caj_movper stays empty.
    QCOMPARE(l["caj_afecimpu"].toString(), QString("0"));
    QCOMPARE(l["caj_movper"].toString(), QString());
    QCOMPARE(l["caj_tramoretro"].toString(), QString("0"));   // no entry chosen: kept

    TFrmDatosCcafLA g;
    g.abre(id);
    // The other nationality button stores "S", and Fonasa stores Isapre "00".
    g.findChild<QRadioButton *>("caj_nacion_0")->setChecked(true);
    g.findChild<QCheckBox *>("ChkFonasa")->setChecked(true);
    QTest::mouseClick(g.BitBtn1, Qt::LeftButton);
    l = linea(c.Mes, "ccafla", id);
    QCOMPARE(l["caj_nacion"].toString(), QString("S"));
    QCOMPARE(l["caj_isapre"].toString(), QString("00"));
}

void TestVentanasElectronicas::editorINP()
{
    EntornoPrueba e;
    const auto c = mes(e);
    maestros(c);
    comunas({"13101 SANTIAGO", "13031 BUIN"});
    db::creaTabla(c.Mes, "INP", ColumnasTabla("INP"));
    // A line with tramo 2, no AFP (inp_afp 0), ex-caja 5, plan 2.8 in currency code 2, Isapre 5
    // and commune 13031.
    const qlonglong id = insertaId(c.Mes, "inp", {{"per_numrut", 1234567}, {"per_digver", "4"}, {"per_nombres", "PEREZ JUAN"},
                                                {"tramo_car", 2}, {"inp_afp", 0}, {"cod_ex_caja", 5}, {"cod_regimen", 7},
                                                {"cod_afp", 3}, {"tipo_moneda", 2}, {"valor_plan", 2.8}, {"salud", 1},
                                                {"cod_isapre", 5}, {"cod_comuna", 13031}, {"corre_trab", 12},
                                                {"causal_per_no_trab", 3}, {"cod_reg_desahu", 4}});
    TFrmDatosINP f;
    f.abre(id);
    // Tramo 2 shows as the entry "B Tramo B".
    QCOMPARE(f.valor("tramo_car"), QString("B Tramo B"));
    QCOMPARE(f.valor("inp_afp"), QString("0"));
    // With inp_afp 0 the AFP field is disabled and the ex-caja field enabled.
    QVERIFY(!f.control("cod_afp")->isEnabled());
    QVERIFY(f.control("cod_ex_caja")->isEnabled());
    QCOMPARE(f.valor("cod_ex_caja"), QString("05 CAPREBECH"));
    QCOMPARE(f.valor("cod_regimen"), QString("7"));
    QCOMPARE(f.valor("tipo_moneda"), QString("0"));   // UF
    QCOMPARE(f.valor("cod_isapre"), QString("05"));
    QCOMPARE(f.valor("cod_comuna"), QString("1"));    // BUIN, by position
    QCOMPARE(f.valor("corre_trab"), QString("12"));
    QCOMPARE(f.valor("causal_per_no_trab"), QString("03 Subsidios (Licencias Médicas)"));
    auto *desahucio = f.findChild<QComboBox *>("cod_excaja_desahu");
    // The desahucio ex-caja is picked by its text, and its regime is left blank.
    desahucio->setCurrentIndex(desahucio->findText("12 CAJAFERRO"));
    escribe(f, "cod_reg_desahu", "");
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
    const QVariantMap l = linea(c.Mes, "inp", id);
    // Combos and radios store their codes back: tramo 2, currency 2, ex-caja 5, desahucio 12, and
    // commune 13031 from its position in the list.
    QCOMPARE(l["tramo_car"].toString(), QString("2"));
    QCOMPARE(l["tipo_moneda"].toString(), QString("2"));
    QCOMPARE(l["valor_plan"].toString(), QString("2.8"));
    QCOMPARE(l["cod_ex_caja"].toString(), QString("5"));
    QCOMPARE(l["cod_excaja_desahu"].toString(), QString("12"));
    // The blank desahucio regime is stored as 0, and cod_afp as 0 with inp_afp at 0.
    QCOMPARE(l["cod_reg_desahu"].toString(), QString("0"));
    QCOMPARE(l["cod_comuna"].toString(), QString("13031"));
    QCOMPARE(l["corre_trab"].toString(), QString("12"));
    QCOMPARE(l["causal_per_no_trab"].toString(), QString("3"));
    QCOMPARE(l["inp_afp"].toString(), QString("0"));
    QCOMPARE(l["cod_afp"].toString(), QString("0"));

    // An added line in pesos stores 1; the RUT of another line is refused.
    TFrmDatosINP g;
    g.abre(-1);
    // A new line starts with inp_afp_1 checked and the ex-caja field disabled.
    QVERIFY(g.findChild<QRadioButton *>("inp_afp_1")->isChecked());
    QVERIFY(!g.control("cod_ex_caja")->isEnabled());
    g.findChild<QRadioButton *>("tipo_moneda_1")->setChecked(true);
    escribe(g, "per_numrut", "1234567");
    escribe(g, "per_digver", "4");
    escribe(g, "per_nombres", "OTRO");
    QTest::mouseClick(g.BitBtn1, Qt::LeftButton);
    // RUT 1234567 is already on id.
    QVERIFY(e.mensajes().ultimo().startsWith("Ya existe una línea para el RUT 1234567"));
    escribe(g, "per_numrut", "7654321");
    escribe(g, "per_digver", "6");
    QTest::mouseClick(g.BitBtn1, Qt::LeftButton);
    QCOMPARE(g.result(), int(QDialog::Accepted));
    const QVariantMap n = linea(c.Mes, "inp", g.filaGuardada());
    QCOMPARE(n["tipo_moneda"].toString(), QString("1"));
    QCOMPARE(n["per_numrut"].toString(), QString("7654321"));
    // A new line with no tramo chosen stores 0.
    QCOMPARE(n["tramo_car"].toString(), QString("0"));
}

void TestVentanasElectronicas::editorRehusaLoIlegible_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("mensaje");
    // Each row gives the field, the text typed into it and the exact message expected.
    QTest::newRow("decimals in whole pesos") << "remu_impo" << "37850.25"
                                             << "El valor ingresado en \"Renta Imponible\" no admite decimales.";
    // "12.000" could be twelve or twelve thousand, so it is refused with both readings offered.
    QTest::newRow("a rate read two ways") << "por_cot_mutual" << "12.000"
                                          << "El valor ingresado en \"% Cot.\" (12.000) puede leerse de dos formas: escriba 12000 o 12.";
    QTest::newRow("a plan in UF past three decimals") << "valor_plan" << "2,8755"
                                                      << "El valor ingresado en \"Cot. Pactada\" admite hasta 3 decimales.";
    // A hyphen inside makes the text no number at all.
    QTest::newRow("not a number") << "dias_trab" << "3-0" << "El valor ingresado en \"Días Trab.\" (3-0) no es un número válido.";
}

// A text the number reader refuses is refused by the line editor too: the
// message names the field, the focus goes to it on its page, the text stays
// as typed and the line is not written.
void TestVentanasElectronicas::editorRehusaLoIlegible()
{
    QFETCH(QString, campo);
    QFETCH(QString, tecleado);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    const auto c = mes(e);
    maestros(c);
    // The commune combo needs a list to read the stored commune.
    comunas({"13101 SANTIAGO"});
    db::creaTabla(c.Mes, "INP", ColumnasTabla("INP"));
    const qlonglong id = insertaId(c.Mes, "inp", {{"per_numrut", 1234567}, {"per_digver", "4"}, {"per_nombres", "PEREZ JUAN"},
                                                {"remu_impo", 450000}, {"por_cot_mutual", 0.95}, {"tipo_moneda", 2},
                                                {"valor_plan", 2.8}, {"dias_trab", 30}, {"cod_comuna", 13101}});
    // The stored line before the edit, compared whole at the end.
    const QVariantMap antes = linea(c.Mes, "inp", id);
    TFrmDatosINP f;
    f.abre(id);
    // Another field is changed too, so an unchanged row proves the whole save was refused.
    escribe(f, "per_nombres", "PEREZ SOTO JUAN");
    escribe(f, campo, tecleado);
    // Page 0 is shown so that the focus check proves the editor moves to the field's page.
    f.PageControl1->setCurrentIndex(0);
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), mensaje);
    QCOMPARE(e.mensajes().mostrados.last().tipo, TipoMensaje::Error);
    QVERIFY(f.result() != int(QDialog::Accepted));
    QCOMPARE(f.focusWidget() ? f.focusWidget()->objectName() : QString(), campo);
    QCOMPARE(f.findChild<QLineEdit *>(campo)->text(), tecleado);
    QCOMPARE(linea(c.Mes, "inp", id), antes);
}

// An edited line is written only where it changed: a plan in UF of three
// decimals, an amount or a rate with more decimals than its field shows,
// stay as stored through a save that changed another field, and the INP
// file carries the plan in all its decimals.
void TestVentanasElectronicas::editorINPGuardaSoloLoCambiado()
{
    EntornoPrueba e;
    const auto c = mes(e);
    maestros(c);
    comunas({"13101 SANTIAGO"});
    db::creaTabla(c.Mes, "INP", ColumnasTabla("INP"));
    // The plan 2.875 in UF and the rate 0.957, which has more decimals than the editor shows.
    const qlonglong id = insertaId(c.Mes, "inp", {{"rut_emple", 76123456}, {"per_numrut", 1234567}, {"per_digver", "4"},
                                                {"per_nombres", "PEREZ JUAN"}, {"per_sexo", "M"}, {"remu_impo", 450000},
                                                {"tipo_moneda", 2}, {"valor_plan", 2.875}, {"mutual_inp", 1},
                                                {"por_cot_mutual", 0.957}, {"dias_trab", 30}, {"cod_comuna", 13101}});
    {
        TFrmDatosINP f;
        f.abre(id);
        QCOMPARE(f.findChild<QLineEdit *>("valor_plan")->text(), QString("2,875"));
        QCOMPARE(f.findChild<QLineEdit *>("por_cot_mutual")->text(), QString("0,96"));   // shown in two decimals
        // A plan switched to pesos shows whole pesos; back in UF it shows the
        // line's plan again, not the rounded figure.
        f.findChild<QRadioButton *>("tipo_moneda_1")->setChecked(true);
        // In pesos the plan shows whole, 3 from 2.875.
        QCOMPARE(f.findChild<QLineEdit *>("valor_plan")->text(), QString("3"));
        f.findChild<QRadioButton *>("tipo_moneda_0")->setChecked(true);
        QCOMPARE(f.findChild<QLineEdit *>("valor_plan")->text(), QString("2,875"));
        escribe(f, "per_nombres", "PEREZ SOTO JUAN");
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
    QVariantMap l = linea(c.Mes, "inp", id);
    QCOMPARE(l["per_nombres"].toString(), QString("PEREZ SOTO JUAN"));
    // Only the name changed: the plan and rate keep their stored decimals and the currency its
    // code 2.
    QCOMPARE(l["valor_plan"].toString(), QString("2.875"));
    QCOMPARE(l["por_cot_mutual"].toString(), QString("0.957"));
    QCOMPARE(l["tipo_moneda"].toString(), QString("2"));
    // Columns 134-139 of the line: the plan, zero-filled on the left.
    const QByteArray archivo = electronica::ContenidoINP(c.Mes);
    QCOMPARE(archivo.mid(133, 6), QByteArray("02.875"));
    // Bytes 24 to 33 carry the worker's RUT zero-filled to ten digits.
    QCOMPARE(archivo.mid(23, 10), QByteArray("0001234567"));

    // A plan typed in UF keeps its three decimals; one typed in pesos is whole.
    {
        TFrmDatosINP f;
        f.abre(id);
        // In UF the comma is the decimal mark, so "3,125" is stored as 3.125.
        escribe(f, "valor_plan", "3,125");
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
    QCOMPARE(linea(c.Mes, "inp", id)["valor_plan"].toString(), QString("3.125"));
    {
        TFrmDatosINP f;
        f.abre(id);
        f.findChild<QRadioButton *>("tipo_moneda_1")->setChecked(true);
        // In pesos the dot groups thousands, so "45.000" is stored as 45000 with currency code 1.
        escribe(f, "valor_plan", "45.000");
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
    l = linea(c.Mes, "inp", id);
    QCOMPARE(l["tipo_moneda"].toString(), QString("1"));
    QCOMPARE(l["valor_plan"].toString(), QString("45000"));
}

void TestVentanasElectronicas::editorCcafRutComoElConstructor_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("otraForma");   // a line already there, of the same worker
    QTest::addColumn<QString>("guardado");
    // Each row: table, RUT typed, another line's RUT for the same worker written differently, and
    // the stored form expected.
    QTest::newRow("La Araucana, hyphen") << "ccaf1" << "01234567-4" << "012345674" << "012345674";
    QTest::newRow("La Araucana, short") << "ccaf1" << "1234567-4" << "01234567-4" << "012345674";
    QTest::newRow("La Araucana, builder's") << "ccaf1" << "012345674" << "1234567-4" << "012345674";
    // La Araucana stores nine digits with no hyphen; Los Andes keeps the hyphen after eight
    // digits.
    QTest::newRow("Los Andes, no hyphen") << "ccafla" << "012345674" << "01234567-4" << "01234567-4";
    QTest::newRow("Los Andes, short") << "ccafla" << "1234567-4" << "012345674" << "01234567-4";
}

// The CCAF line editors store the RUT as the builder does for that table,
// and a second line of the same worker is refused however it was typed,
// also against a line written in another form.
void TestVentanasElectronicas::editorCcafRutComoElConstructor()
{
    QFETCH(QString, tabla);
    QFETCH(QString, tecleado);
    QFETCH(QString, otraForma);
    QFETCH(QString, guardado);
    EntornoPrueba e;
    const auto c = mes(e);
    maestros(c);
    const bool araucana = tabla == "ccaf1";
    db::creaTabla(c.Mes, araucana ? "CCAF1" : "CCAFLA", ColumnasTabla(araucana ? "CCAF1" : "CCAFLA"));
    const QString rut = araucana ? "per_numrut" : "caj_rut";
    const QString apellidos = araucana ? "per_apepat" : "caj_apellido";
    const QString nombres = araucana ? "per_nombres" : "caj_nombres";
    const qlonglong otra = insertaId(c.Mes, tabla, {{rut, otraForma}, {apellidos, "PEREZ"}, {nombres, "JUAN"}});
    // Opens a new line in the table's editor, types the RUT and names, accepts, and returns the
    // saved rowid or -1 when refused.
    const auto agrega = [&]() -> qlonglong {
        std::unique_ptr<EditorLineas> f;
        if (araucana)
            f = std::make_unique<TFrmDatosCcaf1>();
        else
            f = std::make_unique<TFrmDatosCcafLA>();
        f->abre(-1);
        escribe(*f, rut, tecleado);
        escribe(*f, apellidos, "PEREZ");
        escribe(*f, nombres, "JUAN");
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        return f->result() == int(QDialog::Accepted) ? f->filaGuardada() : -1;
    };
    // The first add meets otraForma's line and is refused with the stored form in the message.
    QCOMPARE(agrega(), -1);
    QCOMPARE(e.mensajes().ultimo(), "Ya existe una línea para el RUT " + guardado + ": modifique esa línea.");
    // Deleting that line lets the same add succeed.
    db::Consulta borra(c.Mes, "delete from " + tabla + " where rowid = :id");
    borra.param(":id", otra);
    borra.ejecuta();
    const qlonglong id = agrega();
    QVERIFY2(id >= 0, qPrintable(e.mensajes().ultimo()));
    QCOMPARE(linea(c.Mes, tabla, id)[rut].toString(), guardado);
    // The file carries it as the builder's lines: La Araucana's RUT field is
    // ten digits zero-filled after the month, Los Andes' the second field.
    if (araucana)
        QCOMPARE(electronica::ContenidoCCAF1(c.Mes).mid(2, 10), QByteArray("0012345674"));
    else
        QCOMPARE(electronica::ContenidoCCAFLA(c.Mes).split(';').value(1), QByteArray("01234567-4"));
}

void TestVentanasElectronicas::totalHaberesComoSeTeclea_data()
{
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<bool>("aceptado");
    QTest::addColumn<QString>("guardado");
    // Dots group thousands, "1.234.567" becoming 1234567; decimals are refused in pesos; an empty
    // text is accepted and stored empty.
    QTest::newRow("miles con punto") << "1.234.567" << true << "1234567";
    QTest::newRow("sin separadores") << "650000" << true << "650000";
    QTest::newRow("decimales en pesos") << "4,5" << false << "";
    QTest::newRow("letra") << "12A" << false << "";
    QTest::newRow("vacío") << "" << true << "";
}

// The certificate's typed total of haberes is read like every typed amount.
void TestVentanasElectronicas::totalHaberesComoSeTeclea()
{
    QFETCH(QString, tecleado);
    QFETCH(bool, aceptado);
    QFETCH(QString, guardado);
    EntornoPrueba e;
    ModeloCertificado m;
    // One record of CampoTotalHaberes + 1 fields, all "0".
    m.fija({certificado_dt::Registro(certificado_dt::CampoTotalHaberes + 1, QString("0"))});
    // The model column is one past the record field, since column 0 holds the line number.
    const QModelIndex i = m.index(0, certificado_dt::CampoTotalHaberes + 1);
    QCOMPARE(m.setData(i, tecleado, Qt::EditRole), aceptado);
    if (aceptado)
        QCOMPARE(m.registros().front()[certificado_dt::CampoTotalHaberes], guardado);
    else {
        // A refused text leaves the field at "0" and names "Total haberes" in its message.
        QCOMPARE(m.registros().front()[certificado_dt::CampoTotalHaberes], QString("0"));
        QVERIFY2(e.mensajes().ultimo().contains("Total haberes"), qPrintable(e.mensajes().ultimo()));
    }
}

PRUEBA_PANTALLAS_MAIN(TestVentanasElectronicas)
#include "test_ventanas_electronicas.moc"
