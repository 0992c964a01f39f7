/*
 * Tests the company screens. These are the list TFormaEmpresas with its add, modify, delete,
 * deactivate, sort, report and workbook buttons, the editor TFormaModEmpresa and the activation
 * dialog TFormaSelEmpresa. They also cover the parameter table and the month closing, as far as a
 * new or deleted company reaches them. Each test starts from a fresh EntornoPrueba, the system
 * tables checked in estado::CarpetaDatos, and a PrincipalPrueba main window whose caption and
 * menus the screens change. The screens' modal points are swapped per test: ejecutaDialogo fills
 * and accepts the editor, eligeArchivoLogo and eligeArchivoExcel return chosen paths, and
 * muestraInforme receives the report. ganchosEmpresa().tablaParametros replaces the parameter
 * table. Results are read back from the empresas table, the company and month folders,
 * Programa.cfg and the global estado variables.
 */
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/empresas.h"
#include "core/estado.h"
#include "core/ganchos_empresa.h"
#include "core/schema.h"
#include "core/ui/activa_empresa.h"
#include "core/ui/editor_empresa.h"
#include "core/ui/lista_empresas.h"
#include "closing/ui/cierre_mes_ventana.h"
#include "closing/ui/respaldo_ventanas.h"
#include "masterdata/fixture_parametros.h"
#include "masterdata/parametros.h"
#include "masterdata/ui/tabla_parametros.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/equipo.h"
#include "platform/widgets/edit_monto.h"
#include "platform/report/documento_preparado.h"
#include "platform/report/fuentes.h"
#include "principal_prueba.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/planilla_prueba.h"
#include "support/entorno_prueba.h"
#include "support/guion_modal.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// A company row written directly: the screens only need the row.
void insertaEmpresa(const QString &codigo, const QString &nombre, const QString &rut = QStringLiteral("1-9"))
{
    // Writes the row with SQL straight into empresas, so no company or month folders are made.
    // Only the columns the list and dialogs read are filled.
    db::Consulta q(estado::CarpetaDatos, "insert into empresas (Emp_Codigo, Emp_Nombre, Emp_NumRut, Emp_Direcc, Emp_Ciudad) "
                                         "values (:c, :n, :r, 'CALLE 1', 'TEMUCO')");
    q.param("c", codigo).param("n", nombre).param("r", rut).ejecuta();
}

void escribe(QWidget *ventana, const char *nombre, const QString &texto)
{
    // Fails with the field's name when it is missing. QVERIFY2 returns only from this helper.
    auto *e = ventana->findChild<QLineEdit *>(QString::fromLatin1(nombre));
    QVERIFY2(e, nombre);
    e->setText(texto);
}

void pulsa(QWidget *ventana, const char *nombre)
{
    // QAbstractButton matches push buttons and tool buttons alike, so one helper serves both the
    // editor and the list.
    auto *b = ventana->findChild<QAbstractButton *>(QString::fromLatin1(nombre));
    QVERIFY2(b, nombre);
    b->click();
}

// The editor as the clerk fills it for a new company.
void llenaEditor(QDialog *editor, const QString &nombre, const QString &rut = QStringLiteral("76086428-5"))
{
    // Fills every field the editor requires on Aceptar, with valid RUTs. Region 5 is the one whose
    // stored name agregaEmpresaDesdeLaLista finds cut to 15 characters.
    escribe(editor, "EdtRut", rut);
    escribe(editor, "EdtNombre", nombre);
    escribe(editor, "EdtDireccion", QStringLiteral("AV. PRAT 100"));
    escribe(editor, "EdtCiudad", QStringLiteral("TEMUCO"));
    escribe(editor, "EdtRutRep", QStringLiteral("12345678-5"));
    escribe(editor, "EdtNomRep", QStringLiteral("JUAN SOTO"));
    editor->findChild<QComboBox *>("CmbRegion")->setCurrentIndex(5);
}

QString programa(const char *clave)
{
    // Reads a key from the Empresa section of Programa.cfg, where the screens record the company
    // to start with.
    return ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").leeTexto("Empresa", QString::fromLatin1(clave), "*");
}

int filaDeCodigo(const TFormaEmpresas &lista, const QString &codigo)
{
    // Rows follow the list's current order, so tests look up a code's row instead of assuming a
    // position.
    for (int f = 0; f < lista.cantidadFilas(); ++f)
        if (lista.codigoFila(f) == codigo)
            return f;
    return -1;
}

void seleccionaFila(QTableView *grilla, int fila)
{
    // The grid's current index is the row the list's buttons and keys act on.
    grilla->setCurrentIndex(grilla->model()->index(fila, 0));
}

// Company 001 working in April 2004 with its parameter row, active; the
// month's U.T.M. still to be entered.
QString empresaConParametros()
{
    // The returned month folder is where the parameter row is stored. Programa.cfg is pointed at
    // 001 as well, so the start-up company matches the active one.
    const QString mes = fixture::creaEmpresa("001", 2004, 4);
    fixture::activa("001", 2004, 4);
    parametros::ValoresParametros v;
    v.uf = QStringLiteral("17000");
    v.utm = QStringLiteral("0");
    v.sulMinimo = QStringLiteral("120000");
    parametros::GuardaParametros(mes, v, {});
    ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").escribeTexto("Empresa", "Codigo", "001");
    return mes;
}

// Every folder and file under the data folder, by relative path.
QStringList arbolDatos()
{
    QStringList r;
    // Hidden entries are included, so any file that a refused action left behind would show in the
    // comparison.
    QDirIterator it(estado::CarpetaDatos, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(estado::CarpetaDatos).relativeFilePath(it.next());
    // Sorted, so the comparison does not depend on the order the file system lists entries.
    r.sort();
    return r;
}

const QString EmpresaReemplazada001 = QStringLiteral(
    "No se pudieron usar los datos de la empresa 001: otro equipo puede haber restaurado o eliminado la empresa. "
    "Vuelva a seleccionar la empresa.");


} // namespace

class TestVentanasEmpresas : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets a new data folder, with the system tables created before any screen
        // opens.
        m_entorno = std::make_unique<EntornoPrueba>();
        estado::FechaInstalacion = QDate::currentDate();
        VerificaTablasSistema(estado::CarpetaDatos);
        m_principal = std::make_unique<PrincipalPrueba>();
    }
    void cleanup()
    {
        // The hooks and the name probe are globals. Resetting them here ensures that a lambda
        // capturing this test's locals is never called after the test ends.
        ganchosEmpresa() = GanchosEmpresa{};
        equipo::fijaSondaNombre({});
        m_principal.reset();
        m_entorno.reset();
    }

    void agregaEmpresaDesdeLaLista();
    void agregarDejaLaEmpresaActiva_data();
    void agregarDejaLaEmpresaActiva();
    void insercionFallidaNoAbreParametros();
    void editorControlaCampos();
    void editorPreguntaAntesDeDescartar_data();
    void editorPreguntaAntesDeDescartar();
    void editorRevisaAlAceptar_data();
    void editorRevisaAlAceptar();
    void rutIncorrectoAlSalirDelCampo();
    void modificaOtraEmpresa();
    void empresaActivaProtegida();
    void eliminaOtraEmpresa();
    void eliminaEmpresaEnUsoPorOtroEquipo();
    void listaVaciaNoEliminaNiModifica();
    void tope20Empresas();
    void ordenPorTitulos();
    void desactivaYCierra();
    void activaEmpresa();
    void rutConGuionEnPantallas_data();
    void rutConGuionEnPantallas();
    void buscaPorNombre();
    void buscaSinAcentos_data();
    void buscaSinAcentos();
    void informeYHoja();
    void parametrosDeEmpresaNuevaTerminanConSuPaso();
    void parametrosDeEmpresaEliminadaNoRecreanSuCarpeta();

private:
    std::unique_ptr<EntornoPrueba> m_entorno;
    std::unique_ptr<PrincipalPrueba> m_principal;
};

void TestVentanasEmpresas::agregaEmpresaDesdeLaLista()
{
    insertaEmpresa("001", "ACTIVA");
    estado::CodEmpresa = "001";
    ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").escribeTexto("Empresa", "Codigo", "001");
    int parametros = 0;
    // Runs when the screens call for the new company's parameter table. The checks capture the
    // state at that moment: 002 active, its month folder made, and the caption naming the created
    // company.
    ganchosEmpresa().tablaParametros = [&](QWidget *, const QString &rut) {
        ++parametros;
        // The parameter table works on the new company's month, as its step.
        QCOMPARE(rut, QStringLiteral("76086428-5"));
        QCOMPARE(estado::CodEmpresa, QStringLiteral("002"));
        QVERIFY(QFileInfo(CarpetaMes()).isDir());
        QCOMPARE(m_principal->windowTitle(), TituloEmpresaCreada("NUEVA S.A."));
    };

    TFormaEmpresas lista;
    QCOMPARE(lista.cantidadFilas(), 1);
    int abiertos = 0;
    QString tituloEditor, tituloPrincipal;
    // Plays the clerk synchronously in place of the modal run, returning the editor's result as
    // exec would.
    lista.ejecutaDialogo = [&](QDialog *d) {
        ++abiertos;
        tituloEditor = d->windowTitle();
        tituloPrincipal = m_principal->windowTitle();
        llenaEditor(d, QStringLiteral("NUEVA S.A."));
        pulsa(d, "BtnAceptar");
        return d->result();
    };
    pulsa(&lista, "btnAgregar");

    QCOMPARE(abiertos, 1);
    QCOMPARE(tituloEditor, QStringLiteral("Agregar datos a una Nueva Empresa"));
    // While the editor was open, the main window showed no company, although 001 had been active.
    QCOMPARE(tituloPrincipal, TituloSinEmpresa);
    QCOMPARE(parametros, 1);
    QCOMPARE(lista.cantidadFilas(), 2);
    // The new company took the next free code, 002.
    const auto fila = LeeEmpresa("002");
    QVERIFY(fila);
    QCOMPARE(fila->Nombre, QStringLiteral("NUEVA S.A."));
    // The item is longer than the column's 15 characters.
    QCOMPARE(fila->Region, QStringLiteral("LIB. B. O\"HIGGI"));
    QVERIFY(QFileInfo::exists(archivoEmpresaCfg("002")));
    const QDate hoy = QDate::currentDate();
    // Every month of the current year gets a personal table, and the company folder gets its
    // FiniquitoTipo table.
    for (int m = 1; m <= 12; ++m)
        QVERIFY(db::existeTabla(carpetaMesDe("002", hoy.year(), m), "personal"));
    QVERIFY(db::existeTabla(carpetaEmpresaDe("002"), "FiniquitoTipo"));
    QVERIFY(!m_principal->mes.isEmpty());
    // The company to start with stays the one named in Programa.cfg.
    QCOMPARE(programa("Codigo"), QStringLiteral("001"));
}

// Adding a company, saved or given up, and closing the list leave the
// company that was active as it was: code, copied fields, period, caption,
// the month's menus, and its protection in the list.
void TestVentanasEmpresas::agregarDejaLaEmpresaActiva_data()
{
    QTest::addColumn<bool>("graba");
    QTest::newRow("grabada") << true;
    QTest::newRow("cancelada") << false;
}

void TestVentanasEmpresas::agregarDejaLaEmpresaActiva()
{
    QFETCH(bool, graba);
    insertaEmpresa("001", "ACTIVA");
    // The active company gets a real June 2024 month with a fijos row, so there is a month to
    // restore its menus from after the add.
    QDir().mkpath(carpetaMesDe("001", 2024, 6));
    CreaTablasMensuales(carpetaMesDe("001", 2024, 6));
    db::Consulta(carpetaMesDe("001", 2024, 6),
                 "insert into fijos (RUT_EMPR, V5, V6, UTIEMPR, POR_UTILI) values ('1-9', '0', '1', 'S', '30')")
        .ejecuta();
    ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").escribeTexto("Empresa", "Codigo", "001");
    estado::CodEmpresa = "001";
    estado::Empresa.NombreEmpresa = "ACTIVA";
    estado::Empresa.RutEmpresa = "1-9";
    estado::Periodo = RPeriodo::de(2024, 6);
    m_principal->setWindowTitle("Nomarix - [ ACTIVA ]");
    // The new company's parameter table sets the menus of its own month.
    ganchosEmpresa().tablaParametros = [&](QWidget *, const QString &) {
        // Sets the two actions opposite to what the end of the test expects, so those checks prove
        // that 001's menus were put back.
        m_principal->accion("PlaCaja")->setEnabled(true);
        m_principal->accion("PlaMutual")->setEnabled(false);
    };

    TFormaEmpresas lista;
    lista.ejecutaDialogo = [&](QDialog *d) {
        llenaEditor(d, QStringLiteral("NUEVA S.A."));
        pulsa(d, graba ? "BtnAceptar" : "BtnCancelar");
        return d->result();
    };
    pulsa(&lista, "btnAgregar");
    QCOMPARE(lista.cantidadFilas(), graba ? 2 : 1);
    // While the list is open, the protected active code stays 001, whether the new company was
    // saved or not.
    QCOMPARE(lista.codigoActivo(), QStringLiteral("001"));
    pulsa(&lista, "btnCerrar");

    QCOMPARE(estado::CodEmpresa, QStringLiteral("001"));
    QCOMPARE(estado::Empresa.NombreEmpresa, QStringLiteral("ACTIVA"));
    QCOMPARE(estado::Periodo, RPeriodo::de(2024, 6));
    QCOMPARE(m_principal->windowTitle(), QStringLiteral("Nomarix - [ ACTIVA ]"));
    QVERIFY(m_principal->menuHabilitado("Archivos1"));
    QVERIFY(!m_principal->accion("PlaCaja")->isEnabled());
    QVERIFY(m_principal->accion("PlaMutual")->isEnabled());
    QCOMPARE(programa("Codigo"), QStringLiteral("001"));
}

void TestVentanasEmpresas::insercionFallidaNoAbreParametros()
{
    // A folder for 001 exists without a row. The new company, which would take code 001, cannot be
    // created: the editor stays open with result 0, and the parameter hook never runs.
    QDir().mkpath(carpetaEmpresaDe("001"));
    int parametros = 0;
    ganchosEmpresa().tablaParametros = [&](QWidget *, const QString &) { ++parametros; };
    TFormaModEmpresa editor(true, QString());
    llenaEditor(&editor, QStringLiteral("NUEVA"));
    pulsa(&editor, "BtnAceptar");
    QCOMPARE(parametros, 0);
    QCOMPARE(editor.result(), 0);
    QVERIFY(m_entorno->mensajes().contiene("Empresa no grabada"));
    QCOMPARE(CantidadEmpresas(), 0);
}

void TestVentanasEmpresas::editorControlaCampos()
{
    // Opened for a new company, so every field starts empty and the first save takes code 001.
    TFormaModEmpresa editor(true, QString());
    // The tab order (and Enter) follows the address: Comuna, Ciudad, Región.
    QWidget *ciudad = editor.findChild<QWidget *>("EdtCiudad");
    QCOMPARE(editor.findChild<QWidget *>("EdtComuna")->nextInFocusChain(), ciudad);
    QCOMPARE(ciudad->nextInFocusChain(), editor.findChild<QWidget *>("CmbRegion"));
    // ... and on to the telephone; from the web page to the representative,
    // the logo button last.
    QCOMPARE(editor.findChild<QComboBox *>("CmbRegion")->lineEdit()->nextInFocusChain(), editor.findChild<QWidget *>("EdtTelefono"));
    // The region combo is editable, so its line edit is the focus stop that leads on to the
    // telephone.
    QCOMPARE(editor.findChild<QWidget *>("EdtWeb")->nextInFocusChain(), editor.findChild<QWidget *>("EdtRutRep"));
    QCOMPARE(editor.findChild<QWidget *>("BtnAyuda")->nextInFocusChain(), editor.findChild<QWidget *>("BtnLogo"));
    QVERIFY(editor.findChild<QPushButton *>("BtnAceptar")->isDefault());
    auto *nombre = editor.findChild<QLineEdit *>("EdtNombre");
    // The name is upper-cased as it is typed. The e-mail keeps its case and becomes a mailto link
    // in LblEmail.
    QTest::keyClicks(nombre, "acme ltda");
    QCOMPARE(nombre->text(), QStringLiteral("ACME LTDA"));
    auto *email = editor.findChild<QLineEdit *>("EdtEmail");
    QTest::keyClicks(email, "info@acme.cl");
    QCOMPARE(email->text(), QStringLiteral("info@acme.cl"));
    QVERIFY(editor.findChild<QLabel *>("LblEmail")->text().contains("mailto:info@acme.cl"));
    auto *rut = editor.findChild<QLineEdit *>("EdtRut");
    // The RUT keeps digits, K and the hyphen, upper-cases k, and drops the dots and the x.
    QTest::keyClicks(rut, "12.345x678-k");
    QCOMPARE(rut->text(), QStringLiteral("12345678-K"));
    auto *fono = editor.findChild<QLineEdit *>("EdtTelefono");
    // The telephone drops parentheses and letters, keeping digits, spaces and hyphens.
    QTest::keyClicks(fono, "(45) 12-34a");
    QCOMPARE(fono->text(), QStringLiteral("45 12-34"));
    QCOMPARE(nombre->maxLength(), 45);
    QCOMPARE(editor.findChild<QLineEdit *>("EdtDireccion")->maxLength(), 60);
    auto *region = editor.findChild<QComboBox *>("CmbRegion");
    QCOMPARE(region->count(), 13);
    QCOMPARE(region->itemText(0), QStringLiteral("TARAPACA"));
    QCOMPARE(region->itemText(12), QStringLiteral("METROPOLITANA"));

    // The logo: only ".jpg" and ".bmp" exactly.
    const QString logo = m_entorno->subcarpeta("docs") + "/logo.JPG";
    // The file is a real JPEG, yet its upper-case extension is refused and no logo is set.
    QImage(4, 4, QImage::Format_RGB32).save(logo, "JPG");
    editor.eligeArchivoLogo = [&](QWidget *) { return logo; };
    pulsa(&editor, "BtnLogo");
    QVERIFY(m_entorno->mensajes().contiene(QStringLiteral("El archivo a cargar debe tener\rextensión jpg o bmp")));
    QVERIFY(editor.ArchivoLogo().isEmpty());
    const QString bmp = m_entorno->subcarpeta("docs") + "/logo.bmp";
    QImage(4, 4, QImage::Format_RGB32).save(bmp, "BMP");
    editor.eligeArchivoLogo = [&](QWidget *) { return bmp; };
    // The queued Cancel answers the question asked for the .bmp, leaving the logo unset. The
    // second choice meets no queued answer, so the logo is kept and shown.
    m_entorno->mensajes().responde(IdCancel);
    pulsa(&editor, "BtnLogo");
    QVERIFY(editor.ArchivoLogo().isEmpty());
    pulsa(&editor, "BtnLogo");
    QCOMPARE(editor.ArchivoLogo(), bmp);
    QVERIFY(!editor.findChild<QLabel *>("ImgLogo")->pixmap().isNull());

    // Saved with the company, under its code.
    escribe(&editor, "EdtRut", "76086428-5");
    // Only the RUT, address and city are added to the typed name before accepting.
    escribe(&editor, "EdtDireccion", "CALLE 1");
    escribe(&editor, "EdtCiudad", "TEMUCO");
    pulsa(&editor, "BtnAceptar");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // The logo is copied into the company folder under the company code, since this first company
    // took 001.
    QCOMPARE(LogoEmpresa("001"), carpetaEmpresaDe("001") + "/001.bmp");
    // Reopening in modify mode loads the saved name and logo back.
    TFormaModEmpresa otraVez(false, "001");
    QVERIFY(!otraVez.findChild<QLabel *>("ImgLogo")->pixmap().isNull());
    QCOMPARE(otraVez.findChild<QLineEdit *>("EdtNombre")->text(), QStringLiteral("ACME LTDA"));
    QCOMPARE(otraVez.windowTitle(), QStringLiteral("Modificar datos de una Empresa"));
}

void TestVentanasEmpresas::editorPreguntaAntesDeDescartar_data()
{
    QTest::addColumn<QString>("teclea");      // the field typed in; empty for none
    QTest::addColumn<int>("respuesta");       // to "Hay cambios sin grabar."
    QTest::addColumn<bool>("pregunta");
    QTest::addColumn<bool>("cierra");
    QTest::newRow("untouched closes") << "" << IdNo << false << true;
    QTest::newRow("typed, stays") << "EdtNombre" << IdNo << true << false;
    QTest::newRow("typed, discarded") << "EdtNombre" << IdYes << true << true;
    // Typing in the web field also counts as a change.
    QTest::newRow("web typed, stays") << "EdtWeb" << IdNo << true << false;
}

void TestVentanasEmpresas::editorPreguntaAntesDeDescartar()
{
    QFETCH(QString, teclea);
    QFETCH(int, respuesta);
    QFETCH(bool, pregunta);
    QFETCH(bool, cierra);
    insertaEmpresa("001", "ACME");
    TFormaModEmpresa editor(false, "001");
    editor.show();
    if (!teclea.isEmpty())
        QTest::keyClicks(editor.findChild<QLineEdit *>(teclea), "x");
    m_entorno->mensajes().responde(respuesta);
    // Escape rejects the editor. After a change it first asks, and a No keeps the editor open with
    // the text typed so far.
    QTest::keyClick(&editor, Qt::Key_Escape);
    QCOMPARE(m_entorno->mensajes().contiene("Hay cambios sin grabar."), pregunta);
    QCOMPARE(editor.isVisible(), !cierra);
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    // The check is case-insensitive because the name field upper-cases the x while the web field
    // keeps it as typed.
    if (!cierra && !teclea.isEmpty())
        QVERIFY(editor.findChild<QLineEdit *>(teclea)->text().endsWith("X", Qt::CaseInsensitive));
}

void TestVentanasEmpresas::editorRevisaAlAceptar_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("foco");
    QTest::newRow("rut vacío") << "EdtRut" << "" << "El R.U.T. no ha sido ingresado" << "EdtRut";
    QTest::newRow("rut incorrecto") << "EdtRut" << "76086428-4" << "El R.U.T. es incorrecto" << "EdtRut";
    QTest::newRow("rut del representante incorrecto") << "EdtRutRep" << "12345678-9" << "El R.U.T. es incorrecto"
                                                       << "EdtRutRep";
    QTest::newRow("rut del contador incorrecto") << "EdtRutCont" << "1-8" << "El R.U.T. es incorrecto" << "EdtRutCont";
    // A value of spaces alone counts as not entered.
    QTest::newRow("nombre vacío") << "EdtNombre" << "  " << "El Nombre no ha sido ingresado" << "EdtNombre";
    QTest::newRow("dirección vacía") << "EdtDireccion" << "" << "La Dirección no ha sido ingresada" << "EdtDireccion";
    QTest::newRow("ciudad vacía") << "EdtCiudad" << "" << "La Ciudad no ha sido ingresada" << "EdtCiudad";
    QTest::newRow("representante sin nombre")
        << "EdtNomRep" << "" << "El Nombre del Representante NO puede estar vacío" << "EdtNomRep";
}

void TestVentanasEmpresas::editorRevisaAlAceptar()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    TFormaModEmpresa editor(true, QString());
    llenaEditor(&editor, QStringLiteral("ACME"));
    // toLatin1 because escribe takes the object name as a C string.
    escribe(&editor, campo.toLatin1().constData(), valor);
    pulsa(&editor, "BtnAceptar");
    QCOMPARE(m_entorno->mensajes().ultimo(), mensaje);
    QCOMPARE(editor.result(), 0);
    QCOMPARE(CantidadEmpresas(), 0);
    // Focus moves to the faulty field so the clerk can correct it there.
    QCOMPARE(editor.focusWidget()->objectName(), foco);
}

void TestVentanasEmpresas::rutIncorrectoAlSalirDelCampo()
{
    TFormaModEmpresa editor(true, QString());
    editor.show();
    // The window must be active for the real focus-out on Tab to reach the RUT field.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto *rut = editor.findChild<QLineEdit *>("EdtRut");
    auto *nombre = editor.findChild<QLineEdit *>("EdtNombre");
    rut->setFocus();
    QTest::keyClicks(rut, "11111111-2");
    // Tabbing out of a wrong RUT warns and keeps focus on the field.
    QTest::keyClick(rut, Qt::Key_Tab);
    QCOMPARE(m_entorno->mensajes().ultimo(), QStringLiteral("El R.U.T. es incorrecto"));
    QCOMPARE(QApplication::focusWidget(), rut);

    m_entorno->mensajes().mostrados.clear();
    // A correct RUT is then set directly, and leaving the field shows nothing.
    rut->setText("11111111-1");
    nombre->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), nombre);
    QVERIFY(m_entorno->mensajes().mostrados.isEmpty());
    // An empty field passes.
    rut->setFocus();
    // An emptied field also leaves without a message.
    rut->clear();
    nombre->setFocus(Qt::TabFocusReason);
    QVERIFY(m_entorno->mensajes().mostrados.isEmpty());
}

void TestVentanasEmpresas::modificaOtraEmpresa()
{
    insertaEmpresa("001", "ACTIVA");
    insertaEmpresa("002", "OTRA", "76086428-5");
    estado::CodEmpresa = "001";
    TFormaEmpresas lista;
    QString leido;
    lista.ejecutaDialogo = [&](QDialog *d) {
        leido = d->findChild<QLineEdit *>("EdtNombre")->text();
        escribe(d, "EdtNombre", "OTRA LIMITADA");
        escribe(d, "EdtComuna", "PADRE LAS CASAS");
        pulsa(d, "BtnAceptar");
        return d->result();
    };
    seleccionaFila(lista.grilla(), filaDeCodigo(lista, "002"));
    // Enter on the grid opens the editor for the selected row. It reads 002's stored name and
    // saves the edits under the same code, without adding a row.
    QTest::keyClick(lista.grilla(), Qt::Key_Return);
    QCOMPARE(leido, QStringLiteral("OTRA"));
    QCOMPARE(LeeEmpresa("002")->Nombre, QStringLiteral("OTRA LIMITADA"));
    QCOMPARE(LeeEmpresa("002")->Comuna, QStringLiteral("PADRE LAS CASAS"));
    QCOMPARE(LeeEmpresa("002")->Codigo, QStringLiteral("002"));
    QCOMPARE(CantidadEmpresas(), 2);
}

void TestVentanasEmpresas::empresaActivaProtegida()
{
    insertaEmpresa("001", "ACTIVA");
    insertaEmpresa("002", "OTRA");
    estado::CodEmpresa = "001";
    QDir().mkpath(carpetaEmpresaDe("001"));
    TFormaEmpresas lista;
    int abiertos = 0;
    // Counts openings, but the editor must never open for the active company.
    lista.ejecutaDialogo = [&](QDialog *) { return ++abiertos; };
    seleccionaFila(lista.grilla(), filaDeCodigo(lista, "001"));
    pulsa(&lista, "btnModificar");
    QCOMPARE(m_entorno->mensajes().ultimo(), QStringLiteral("No Puede Modificar una Empresa que está Activa"));
    QCOMPARE(abiertos, 0);
    pulsa(&lista, "btnEliminar");
    QCOMPARE(m_entorno->mensajes().ultimo(), QStringLiteral("No Puede Eliminar una Empresa que está Activa"));
    QCOMPARE(CantidadEmpresas(), 2);
    // The active company's folder is kept as well as its row.
    QVERIFY(QFileInfo::exists(carpetaEmpresaDe("001")));
}

void TestVentanasEmpresas::eliminaOtraEmpresa()
{
    // Added through AgregaEmpresa, so each takes its code (001, then 002) and gets its folders,
    // unlike insertaEmpresa.
    QVERIFY(AgregaEmpresa([] {
        FilaEmpresa f;
        f.Nombre = "ACTIVA";
        return f;
    }()));
    QVERIFY(AgregaEmpresa([] {
        FilaEmpresa f;
        f.Nombre = "OTRA";
        return f;
    }()));
    estado::CodEmpresa = "001";
    ProgramaCfg().fijaEmpresaCodigo("001");
    // Network mode adds a warning before the confirmation. With no answers queued, both are
    // accepted and 002 goes along with its folder.
    estado::TrabajaEnRed = true;
    TFormaEmpresas lista;
    seleccionaFila(lista.grilla(), filaDeCodigo(lista, "002"));
    QTest::keyClick(lista.grilla(), Qt::Key_Delete);
    QVERIFY(m_entorno->mensajes().contiene("ocupando la empresa antes de eliminarla.."));
    QVERIFY(m_entorno->mensajes().contiene("¿ Confirma eliminación... ?"));
    QVERIFY(!QFileInfo::exists(carpetaEmpresaDe("002")));
    QVERIFY(QFileInfo::exists(carpetaEmpresaDe("001")));
    QCOMPARE(lista.cantidadFilas(), 1);
    // The company to start with in Programa.cfg is still the active one.
    QCOMPARE(programa("Codigo"), QStringLiteral("001"));

    // "No" to the question stops everything.
    insertaEmpresa("003", "TERCERA");
    // 003 has only a row. The queued OK and No answer the network warning and the confirmation, in
    // that order.
    TFormaEmpresas otra;
    seleccionaFila(otra.grilla(), filaDeCodigo(otra, "003"));
    m_entorno->mensajes().responde(IdOk);   // the network warning
    m_entorno->mensajes().responde(IdNo);
    pulsa(&otra, "btnEliminar");
    QCOMPARE(CantidadEmpresas(), 2);
}

void TestVentanasEmpresas::eliminaEmpresaEnUsoPorOtroEquipo()
{
    insertaEmpresa("001", "ACTIVA");
    insertaEmpresa("003", "OCUPADA");
    estado::CodEmpresa = "001";
    // REGUSERS.REG lists workstations and the company each holds, and here CAJA2 holds 003.
    ini::ArchivoIni reg(estado::CarpetaDatos + "REGUSERS.REG");
    reg.escribeTexto("Reg_Users", "CAJA2", "CAJA2");
    reg.escribeTexto("CAJA2", "Empresa", "003-OCUPADA");
    // This workstation is named CAJA1 through the probe, so CAJA2's entry belongs to another one.
    equipo::fijaSondaNombre([] { return std::optional<QString>("CAJA1"); });
    TFormaEmpresas lista;
    seleccionaFila(lista.grilla(), filaDeCodigo(lista, "003"));
    pulsa(&lista, "btnEliminar");
    QCOMPARE(m_entorno->mensajes().ultimo(),
             QStringLiteral("La empresa que desea eliminar está siendo ocupado por el usuario CAJA2..."));
    QCOMPARE(CantidadEmpresas(), 2);
}

// With no company listed, Alt+E, Alt+M and the keys of the list neither
// warn, nor ask, nor open anything; with one listed, Alt+E asks.
void TestVentanasEmpresas::listaVaciaNoEliminaNiModifica()
{
    // Network mode is on, so a delete that got far enough would show its warning.
    estado::TrabajaEnRed = true;
    // An Alt letter presses its button, which clicks when it comes back up.
    const auto letra = [](TFormaEmpresas &lista, Qt::Key tecla, QToolButton *boton) {
        QTest::keyClick(lista.windowHandle(), tecla, Qt::AltModifier);
        QVERIFY(boton->isDown());
        QTRY_VERIFY(!boton->isDown());
    };
    int abiertos = 0;
    {
        TFormaEmpresas lista;
        // Counts each opening and returns Rejected, in one comma expression.
        lista.ejecutaDialogo = [&](QDialog *) { return ++abiertos, int(QDialog::Rejected); };
        lista.show();
        QApplication::setActiveWindow(&lista);
        QVERIFY(QTest::qWaitForWindowActive(&lista));
        QCOMPARE(lista.cantidadFilas(), 0);
        letra(lista, Qt::Key_E, lista.botonEliminar());
        letra(lista, Qt::Key_M, lista.botonModificar());
        QTest::keyClick(lista.grilla(), Qt::Key_Delete);
        QTest::keyClick(lista.grilla(), Qt::Key_Return);
        // Any message shown fails the test, printing the last one.
        QVERIFY2(m_entorno->mensajes().mostrados.isEmpty(), qPrintable(m_entorno->mensajes().ultimo()));
        QCOMPARE(abiertos, 0);
    }
    // The first list was destroyed at the end of its block, before this row and the second list
    // exist.
    insertaEmpresa("002", "OTRA");
    TFormaEmpresas lista;
    lista.show();
    QApplication::setActiveWindow(&lista);
    QVERIFY(QTest::qWaitForWindowActive(&lista));
    m_entorno->mensajes().responde(IdOk);   // the network warning
    m_entorno->mensajes().responde(IdNo);
    letra(lista, Qt::Key_E, lista.botonEliminar());
    QCOMPARE(m_entorno->mensajes().ultimo(), QStringLiteral("¿ Confirma eliminación... ?"));
    QCOMPARE(CantidadEmpresas(), 1);
}

void TestVentanasEmpresas::tope20Empresas()
{
    // Codes 001 to 020, zero-padded to three digits.
    for (int i = 1; i <= 20; ++i)
        insertaEmpresa(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("EMPRESA %1").arg(i));
    TFormaEmpresas lista;
    int abiertos = 0;
    lista.ejecutaDialogo = [&](QDialog *) { return ++abiertos; };
    // At 20 companies, the add button and the context menu's action at index 1 are disabled, and
    // Insert opens nothing.
    QVERIFY(!lista.botonAgregar()->isEnabled());
    QVERIFY(!lista.menuContextual()->actions().at(1)->isEnabled());
    QTest::keyPress(lista.grilla(), Qt::Key_Insert);
    QTest::keyRelease(lista.grilla(), Qt::Key_Insert);
    QCOMPARE(abiertos, 0);

    seleccionaFila(lista.grilla(), filaDeCodigo(lista, "020"));
    // No company is active, so deleting 020 goes ahead. The list drops to 19, and adding is
    // enabled again.
    pulsa(&lista, "btnEliminar");
    QCOMPARE(lista.cantidadFilas(), 19);
    QVERIFY(lista.botonAgregar()->isEnabled());
    QTest::keyPress(lista.grilla(), Qt::Key_Insert);
    QTest::keyRelease(lista.grilla(), Qt::Key_Insert);
    QCOMPARE(abiertos, 1);
}

void TestVentanasEmpresas::ordenPorTitulos()
{
    insertaEmpresa("001", "BETA", "3-5");
    insertaEmpresa("002", "ALFA", "1-9");
    insertaEmpresa("003", "GAMA", "2-7");
    TFormaEmpresas lista;
    // Before any click the list is in code order: BETA's 001 first, though its name and RUT would
    // sort it later.
    QCOMPARE(lista.codigoFila(0), QStringLiteral("001"));
    lista.ordenaPorColumna(2);  // Nombre
    QCOMPARE(lista.codigoFila(0), QStringLiteral("002"));
    lista.ordenaPorColumna(2);
    QCOMPARE(lista.direccionOrden(), QStringLiteral("DESC"));
    QCOMPARE(lista.codigoFila(0), QStringLiteral("003"));
    // Changing to the RUT column keeps DESC: 3-5 (001) comes first and 1-9 (002) last.
    lista.ordenaPorColumna(1);  // Rut, still descending
    QCOMPARE(lista.columnaOrden(), QStringLiteral("EMP_NUMRUT"));
    QCOMPARE(lista.codigoFila(0), QStringLiteral("001"));
    QCOMPARE(lista.codigoFila(2), QStringLiteral("002"));
}

void TestVentanasEmpresas::desactivaYCierra()
{
    insertaEmpresa("001", "ACTIVA");
    estado::CodEmpresa = "001";
    TFormaEmpresas lista;
    QCOMPARE(lista.codigoActivo(), QStringLiteral("001"));
    // Deactivating clears the active code in estado and in the list, and empties Codigo and Nombre
    // in Programa.cfg.
    pulsa(&lista, "btnDesactivar");
    QVERIFY(estado::CodEmpresa.isEmpty());
    QCOMPARE(lista.codigoActivo(), QString());
    QCOMPARE(programa("Codigo"), QString());
    QCOMPARE(programa("Nombre"), QString());
    QCOMPARE(m_principal->windowTitle(), TituloSinEmpresa);
    QVERIFY(!m_principal->menuHabilitado("Archivos1"));
    QVERIFY(!m_principal->menuHabilitado("Perodo1"));
    QVERIFY(m_principal->menuHabilitado("Empresas1"));

    // Without an active company, modifying it is allowed again.
    int abiertos = 0;
    // With no active company, the protection on Modificar no longer applies.
    lista.ejecutaDialogo = [&](QDialog *) { return ++abiertos; };
    pulsa(&lista, "btnModificar");
    QCOMPARE(abiertos, 1);

    // Closing with no active company leaves the menus disabled.
    m_principal->findChild<QMenu *>("Archivos1")->menuAction()->setEnabled(true);
    // The menu was enabled by hand just before, so this shows that closing disabled it again.
    pulsa(&lista, "btnCerrar");
    QVERIFY(!m_principal->menuHabilitado("Archivos1"));
}

void TestVentanasEmpresas::rutConGuionEnPantallas_data()
{
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("guardado");   // EMP_NUMRUT as the table holds it
    QTest::addColumn<QStringList>("visto");  // what the screen shows
    QTest::newRow("lista de empresas, sin guion") << "TFormaEmpresas" << "760864285" << QStringList{"76086428-5", "12345678-5"};
    QTest::newRow("lista de empresas, con guion") << "TFormaEmpresas" << "76086428-5" << QStringList{"76086428-5", "12345678-5"};
    // A lower-case k stored in the table shows as K on screen.
    QTest::newRow("activar empresa, sin guion") << "TFormaSelEmpresa" << "76086428k" << QStringList{"76086428-K"};
    QTest::newRow("recuperar, sin guion") << "TFrmRestore" << "760864285" << QStringList{"76086428-5 SEGUNDA"};
}

// A company RUT stored without its hyphen (as older versions and imports
// left it) shows with it, as the clerk writes it; the table keeps it as it is.
void TestVentanasEmpresas::rutConGuionEnPantallas()
{
    QFETCH(QString, ventana);
    QFETCH(QString, guardado);
    QFETCH(QStringList, visto);
    insertaEmpresa("002", "SEGUNDA", guardado);
    // The representative's RUT is also stored without its hyphen, and the list shows it with one.
    db::Consulta(estado::CarpetaDatos, "update empresas set Emp_RutRep = '123456785'").ejecuta();
    QStringList celdas;
    if (ventana == "TFrmRestore") {
        // TFrmRestore shows the active company from estado, so its RUT and name are set there.
        estado::Empresa.RutEmpresa = guardado;
        estado::Empresa.NombreEmpresa = QStringLiteral("SEGUNDA");
        TFrmRestore r;
        r.show();
        celdas << r.EdEmpresaActiva->text();
    } else {
        std::unique_ptr<QWidget> w;
        if (ventana == "TFormaEmpresas")
            w = std::make_unique<TFormaEmpresas>();
        else
            w = std::make_unique<TFormaSelEmpresa>();
        auto *grilla = w->findChild<QTableView *>();
        QVERIFY(grilla);
        const QAbstractItemModel *m = grilla->model();
        QCOMPARE(m->rowCount(), 1);
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString titulo = m->headerData(c, Qt::Horizontal).toString();
            // Only columns whose title begins with Rut are collected, in column order.
            if (titulo.startsWith(QLatin1String("Rut")))
                celdas << m->index(0, c).data().toString();
        }
    }
    QCOMPARE(celdas, visto);
    db::Consulta q(estado::CarpetaDatos, "select Emp_NumRut from empresas");
    q.abre();
    // Displaying the RUT never rewrote it in the table.
    QCOMPARE(q.texto("Emp_NumRut"), guardado);
}

void TestVentanasEmpresas::activaEmpresa()
{
    insertaEmpresa("001", "PRIMERA");
    insertaEmpresa("002", "SEGUNDA", "76086428-5");
    // Both with their databases; 001's month has no parameter row yet.
    for (const char *codigo : {"001", "002"}) {
        // Each company's cfg gets the period, so activation opens June 2024.
        CreaBasesDelMes(codigo, 2024, 6);
        ini::ArchivoIni(archivoEmpresaCfg(codigo)).escribeTexto("Periodo", "Anual", "2024");
        ini::ArchivoIni(archivoEmpresaCfg(codigo)).escribeTexto("Periodo", "Mensual", "06");
    }
    db::Consulta(carpetaMesDe("002", 2024, 6),
                 "insert into fijos (RUT_EMPR, V5, V6, UTIEMPR, POR_UTILI) values ('76086428-5', '0', '1', 'S', '30')")
        .ejecuta();
    // Both menus are disabled beforehand, so the checks show that the activation enabled them.
    for (const char *m : {"Archivos1", "Perodo1"})
        m_principal->findChild<QMenu *>(m)->menuAction()->setEnabled(false);
    int refrescos = 0;
    // Counts calls to the network users refresh.
    ganchosEmpresa().refrescaUsuariosRed = [&] { ++refrescos; };
    // The INP commune the clerk chose while another company was active.
    estado::ComunaElegida = QStringLiteral("13101");

    TFormaSelEmpresa dialogo;
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Activar Empresa"));
    QCOMPARE(dialogo.grilla()->model()->rowCount(), 2);
    // Row 1 is 002, since the dialog lists in code order.
    seleccionaFila(dialogo.grilla(), 1);
    pulsa(&dialogo, "btnactivar");
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    QCOMPARE(estado::CodEmpresa, QStringLiteral("002"));
    QCOMPARE(estado::Periodo, RPeriodo::de(2024, 6));
    // Activating another company clears the commune chosen under the previous one.
    QCOMPARE(estado::ComunaElegida, QString());
    QCOMPARE(programa("Codigo"), QStringLiteral("002"));
    QCOMPARE(programa("Nombre"), QStringLiteral("SEGUNDA"));
    QVERIFY(m_principal->menuHabilitado("Archivos1"));
    QVERIFY(m_principal->menuHabilitado("Perodo1"));
    QVERIFY(!m_principal->accion("PlaCaja")->isEnabled());
    QVERIFY(m_principal->accion("PlaMutual")->isEnabled());
    // The caption carries the 30 stored in POR_UTILI in 002's fijos row.
    QCOMPARE(m_principal->accion("GratificacionAnual1")->text(), QStringLiteral("&Gratificación Anual 30 %"));
    QVERIFY(m_principal->accion("GratificacionAnual1")->isVisible());
    QCOMPARE(refrescos, 1);

    // The same company activated again keeps the clerk's commune.
    estado::ComunaElegida = QStringLiteral("13031");
    TFormaSelEmpresa misma;
    seleccionaFila(misma.grilla(), 1);
    pulsa(&misma, "btnactivar");
    QCOMPARE(estado::CodEmpresa, QStringLiteral("002"));
    QCOMPARE(estado::ComunaElegida, QStringLiteral("13031"));
    QCOMPARE(refrescos, 2);

    // A month without parameters: the reminder, menus left as they were.
    for (const char *m : {"Archivos1", "Perodo1"})
        m_principal->findChild<QMenu *>(m)->menuAction()->setEnabled(false);
    TFormaSelEmpresa otra;
    seleccionaFila(otra.grilla(), 0);
    // Emitting doubleClicked directly activates just as the button does.
    otra.grilla()->doubleClicked(otra.grilla()->currentIndex());
    QCOMPARE(otra.result(), int(QDialog::Accepted));
    QCOMPARE(estado::CodEmpresa, QStringLiteral("001"));
    // The company changed from 002 to 001, so the commune is cleared again.
    QCOMPARE(estado::ComunaElegida, QString());

    QVERIFY(m_entorno->mensajes().contiene("Recuerde ingresar datos a la tabla de parámetros..."));
    QVERIFY(!m_principal->menuHabilitado("Archivos1"));
    // Only activations with parameters reach the refresh.
    QCOMPARE(refrescos, 2);   // the two activations with parameters

    // The clerk's way: type the name, Enter chooses it; or move in the
    // list, Enter chooses there too. Keys go through the window, as the
    // keyboard's do, so the program's own Enter filter sees them first.
    TFormaSelEmpresa teclado;
    teclado.show();
    teclado.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&teclado));
    auto *buscar = teclado.findChild<QLineEdit *>("EdtBuscar");
    buscar->setFocus();
    QTest::keyClicks(buscar, "seg");
    // "seg" moved the list to SEGUNDA, and Enter through the window activates it.
    QTest::keyClick(teclado.windowHandle(), Qt::Key_Return);
    QCOMPARE(teclado.result(), int(QDialog::Accepted));
    QCOMPARE(estado::CodEmpresa, QStringLiteral("002"));

    TFormaSelEmpresa enLaLista;
    enLaLista.show();
    enLaLista.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&enLaLista));
    enLaLista.grilla()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(enLaLista.grilla()));
    // Home moves the current row to the first company.
    QTest::keyClick(enLaLista.windowHandle(), Qt::Key_Home);
    QCOMPARE(enLaLista.filaActual(), 0);
    QTest::keyClick(enLaLista.windowHandle(), Qt::Key_Return);
    QCOMPARE(enLaLista.result(), int(QDialog::Accepted));
    QCOMPARE(estado::CodEmpresa, QStringLiteral("001"));
}

void TestVentanasEmpresas::buscaPorNombre()
{
    insertaEmpresa("001", "ALFA");
    insertaEmpresa("002", "CONSTRUCTORA");
    insertaEmpresa("003", "COMERCIAL SUR");
    insertaEmpresa("004", "COMPAÑIA");
    TFormaSelEmpresa dialogo;
    auto *buscar = dialogo.findChild<QLineEdit *>("EdtBuscar");
    // Returns the name column of the current row.
    auto nombreActual = [&] { return dialogo.grilla()->model()->index(dialogo.filaActual(), 1).data().toString(); };
    QCOMPARE(nombreActual(), QStringLiteral("ALFA"));
    // The search follows the list's code order, so "CO" finds CONSTRUCTORA (002) before the
    // alphabetically earlier COMERCIAL SUR (003).
    QTest::keyClicks(buscar, "co");
    QCOMPARE(buscar->text(), QStringLiteral("CO"));
    QCOMPARE(nombreActual(), QStringLiteral("CONSTRUCTORA"));
    QTest::keyClicks(buscar, "mp");
    QCOMPARE(nombreActual(), QStringLiteral("COMPAÑIA"));
    QTest::keyClick(buscar, Qt::Key_Backspace);  // from "COMP": by "COMP"
    QCOMPARE(buscar->text(), QStringLiteral("COM"));
    QCOMPARE(nombreActual(), QStringLiteral("COMPAÑIA"));
    QTest::keyClick(buscar, Qt::Key_Backspace);  // from "COM": by "COM"
    QCOMPARE(nombreActual(), QStringLiteral("COMERCIAL SUR"));
    QTest::keyClick(buscar, Qt::Key_Backspace);
    QTest::keyClick(buscar, Qt::Key_Backspace);  // from "C": the first company
    QCOMPARE(buscar->text(), QString());
    QCOMPARE(nombreActual(), QStringLiteral("ALFA"));
    // No name begins with X, so the row stays where it was.
    QTest::keyClicks(buscar, "x");  // no match: stays
    QCOMPARE(nombreActual(), QStringLiteral("ALFA"));

    // Enter on a search that found nothing activates no company, not the
    // one the list stayed on: the clerk is told, and goes on searching.
    QTest::keyClick(buscar, Qt::Key_Backspace);
    // After "COM" found COMERCIAL SUR, the unmatched X leaves the row there.
    QTest::keyClicks(buscar, "comx");
    QCOMPARE(buscar->text(), QStringLiteral("COMX"));
    QCOMPARE(nombreActual(), QStringLiteral("COMERCIAL SUR"));
    // Cleared, so any activation would be visible in the check below.
    estado::CodEmpresa.clear();
    const int antes = m_entorno->mensajes().mostrados.size();
    QTest::keyClick(buscar, Qt::Key_Return);
    QCOMPARE(estado::CodEmpresa, QString());
    QCOMPARE(dialogo.result(), int(QDialog::Rejected));
    QCOMPARE(m_entorno->mensajes().mostrados.size(), antes + 1);
    QCOMPARE(m_entorno->mensajes().ultimo(), QStringLiteral("No se encontró la empresa indicada..."));
    QCOMPARE(buscar->text(), QStringLiteral("COMX"));
}

void TestVentanasEmpresas::buscaSinAcentos_data()
{
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("encontrada");
    QTest::newRow("sin el acento") << "construccion" << "CONSTRUCCIÓN S.A.";
    QTest::newRow("con el acento") << "construcción" << "CONSTRUCCIÓN S.A.";
    QTest::newRow("acento en la primera letra") << "alam" << "ÁLAMOS LTDA";
    QTest::newRow("acento en el nombre, no en lo tecleado") << "exito" << "ÉXITO";
    // Ñ is compared as its own letter, so "ñan" matches ÑANDÚ.
    QTest::newRow("la Ñ es su propia letra") << "ñan" << "ÑANDÚ";
    // For the same reason "nu" skips ÑANDÚ (006) and finds NUEVA ERA.
    QTest::newRow("la N no es la Ñ") << "nu" << "NUEVA ERA";
    // CONSTRUCCIÓN S.A. (003) is shorter than the typed text, so the first match is CONSTRUCCIONES
    // DEL SUR (008).
    QTest::newRow("más letras, la siguiente que empieza así") << "construcciones" << "CONSTRUCCIONES DEL SUR";
}

// The clerk types a name without its accents, as the employee search takes
// it: accents and case aside, the first company whose name begins so.
void TestVentanasEmpresas::buscaSinAcentos()
{
    QFETCH(QString, tecleado);
    QFETCH(QString, encontrada);
    insertaEmpresa("001", "ALFA");
    insertaEmpresa("002", "CONSTRUCTORA");
    insertaEmpresa("003", "CONSTRUCCIÓN S.A.");
    insertaEmpresa("004", "ÁLAMOS LTDA");
    insertaEmpresa("005", "ÉXITO");
    insertaEmpresa("006", "ÑANDÚ");
    insertaEmpresa("007", "NUEVA ERA");
    insertaEmpresa("008", "CONSTRUCCIONES DEL SUR");
    TFormaSelEmpresa dialogo;
    auto *buscar = dialogo.findChild<QLineEdit *>("EdtBuscar");
    // Each letter as the keyboard sends it, an accented one included.
    for (const QChar letra : tecleado)
        QTest::sendKeyEvent(QTest::Click, buscar, Qt::Key(letra.toUpper().unicode()), QString(letra), Qt::NoModifier);
    // The field upper-cases the text and keeps its accents.
    QCOMPARE(buscar->text(), tecleado.toUpper());
    QCOMPARE(dialogo.grilla()->model()->index(dialogo.filaActual(), 1).data().toString(), encontrada);
}

void TestVentanasEmpresas::informeYHoja()
{
    // Inserted out of code order, so the report's order is not just the table's insertion order.
    insertaEmpresa("002", "BETA", "2-7");
    insertaEmpresa("001", "ALFA", "1-9");
    TFormaEmpresas lista;
    reporte::DocumentoPreparado documento;
    // Captures the report instead of showing it, and checks that no figure lacks its value or sits
    // out of place.
    lista.muestraInforme = [&](const reporte::DocumentoPreparado &d) { QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString()); QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString()); documento = d; };
    pulsa(&lista, "btnImprimir");
    QCOMPARE(documento.cantidadPaginas(), 1);
    // The page is landscape, wider than it is tall.
    QVERIFY(documento.paginas.at(0).tamano.width() > documento.paginas.at(0).tamano.height());
    // textos counts pages from 1, while paginas counts from 0.
    const QStringList textos = documento.textos(1);
    for (const char *t : {"EMPRESAS", "Fecha ", "Pagina ", "Código", "Rutrepresentante", "ALFA", "BETA", "1-9"})
        QVERIFY2(textos.contains(QString::fromUtf8(t)), t);
    QVERIFY(textos.indexOf("ALFA") < textos.indexOf("BETA"));
    // Every title fits its box whole, and every box lies on the page.
    const reporte::PaginaPreparada &pagina = documento.paginas.at(0);
    // For each non-empty text, the box must lie within the page width and each word must fit the
    // box's width, so no word is split. The height, wrapped to the box when ajuste is set, must
    // fit as well. The 0.01 absorbs rounding.
    for (const reporte::ElementoPagina &e : pagina.elementos) {
        if (e.tipo != reporte::ElementoPagina::Tipo::Texto || e.texto.isEmpty())
            continue;
        QVERIFY2(e.caja.right() <= pagina.tamano.width() + 0.01, qPrintable(e.texto));
        for (const QString &palabra : e.texto.split(' '))
            QVERIFY2(reporte::mideTexto(palabra, e.fuente).width() <= e.caja.width() + 0.01, qPrintable(e.texto));
        QVERIFY2(reporte::mideTexto(e.texto, e.fuente, e.ajuste ? e.caja.width() : 0).height() <= e.caja.height() + 0.01,
                 qPrintable(e.texto));
    }

    // The .xlsx file is a zip archive, so reading its entries back needs unzip on the path.
    // Without it, the rest of the test is skipped.
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        QSKIP("unzip is needed to read the workbook back");
    lista.ordenaPorColumna(2);
    lista.ordenaPorColumna(2);  // by name, descending
    // No extension is given, and the export adds .xlsx.
    const QString archivo = m_entorno->subcarpeta("exportes") + "/Lista de Empresas";
    lista.eligeArchivoExcel = [&](QWidget *) { return archivo; };
    pulsa(&lista, "btnExcel");
    // The second export to the same file asks before overwriting.
    pulsa(&lista, "btnExcel");
    QVERIFY(m_entorno->mensajes().contiene("¡Este archivo ya Existe! ¿Desea continuar?"));
    const QByteArray libro = EntradaZip(archivo + ".xlsx", "xl/workbook.xml");
    QVERIFY(libro.contains("name=\"Empresas\""));
    const QByteArray hoja = EntradaZip(archivo + ".xlsx", "xl/worksheets/sheet1.xml");
    // Three rows: the titles and the two companies.
    QCOMPARE(hoja.count("<row "), 3);
    const QByteArray textosHoja = EntradaZip(archivo + ".xlsx", "xl/sharedStrings.xml");
    QVERIFY(textosHoja.contains("Razon_Social"));
    // The descending order by name reaches the sheet, putting BETA before ALFA.
    QVERIFY(textosHoja.indexOf("BETA") < textosHoja.indexOf("ALFA"));
}

// A company added and its parameter table given up: the new company's step
// ends with that window. The closing's request for the month's U.F. and
// U.T.M. then works on the active company's working month, with its own RUT
// and year, and nothing goes into today's month.
void TestVentanasEmpresas::parametrosDeEmpresaNuevaTerminanConSuPaso()
{
    const QString mes = empresaConParametros();
    // As the program installs it.
    ganchosEmpresa().tablaParametros = [](QWidget *padre, const QString &rut) {
        // EmpresaNueva passes the new company's RUT to the table.
        MuestraTablaParametros(padre, 0, parametros::EmpresaNueva{rut});
    };
    // Answers the windows in order. The first Tfrmtablaparametros, the new company's, is
    // cancelled. The second, the closing's request, gets a U.T.M. of 31500 and is accepted.
    GuionModal guion;
    guion.cuando("Tfrmtablaparametros", [](QWidget *w) { pulsa(w, "Btn_Cancelar"); })
        .cuando("Tfrmtablaparametros", [](QWidget *w) {
            auto *f = static_cast<Tfrmtablaparametros *>(w);
            f->EdUTM->setText(QStringLiteral("31500"));
            f->Btn_AceptarClick();
        });

    TFormaEmpresas lista;
    lista.ejecutaDialogo = [&](QDialog *d) {
        llenaEditor(d, QStringLiteral("NUEVA S.A."));
        pulsa(d, "BtnAceptar");
        return d->result();
    };
    pulsa(&lista, "btnAgregar");
    QCOMPARE(lista.cantidadFilas(), 2);
    // After the add 001 is still active, and the new company's current month has no fijos row,
    // because its table was cancelled.
    QCOMPARE(estado::CodEmpresa, QStringLiteral("001"));
    QCOMPARE(fixture::filasFijos(carpetaMesDe("002", QDate::currentDate().year(), QDate::currentDate().month())), 0);

    TFrmCierre cierre;
    QVERIFY(cierre.PideValoresUFUTM());
    // The script met no window it did not expect, and every step ran.
    QVERIFY2(guion.falla.isEmpty(), qPrintable(guion.falla));
    QVERIFY2(guion.completo(), qPrintable(guion.vistas.join(", ")));
    QCOMPARE(fixture::columna(mes, "UTM"), QStringLiteral("31500"));
    // The row went into 001's April 2004 month with 001's RUT and year.
    QCOMPARE(fixture::columna(mes, "RUT_EMPR"), fixture::RutEmpresa);
    QCOMPARE(fixture::columna(mes, "ANO"), QStringLiteral("2004"));
    QCOMPARE(fixture::filasFijos(mes), 1);
    // No folder was made for 001's month of today's date.
    QVERIFY(!QFileInfo::exists(carpetaMesDe("001", QDate::currentDate().year(), QDate::currentDate().month())));
}

// Another workstation deletes the active company while this one's parameter
// table is open. The table says so once, in the words of a replaced company
// (not at every activation its own box causes); "Aceptar" is refused in the
// same words before it makes, locks or writes anything, so the data folder
// stays as the deletion left it and the code is free for the next company.
void TestVentanasEmpresas::parametrosDeEmpresaEliminadaNoRecreanSuCarpeta()
{
    empresaConParametros();
    Tfrmtablaparametros f;
    // A first activation with the company intact shows nothing.
    f.FormActivate();
    QVERIFY(m_entorno->mensajes().mostrados.isEmpty());

    // The deletion as the other run makes it; this run keeps its own state.
    const QString codigo = estado::CodEmpresa;
    // Saved before EliminaEmpresa and restored after it, so this run still holds 001 active, as a
    // second workstation would.
    const RPeriodo periodo = estado::Periodo;
    const DatosEmpresaActiva empresa = estado::Empresa;
    // The OK answers the message the deletion shows.
    m_entorno->mensajes().responde(IdOk);
    QVERIFY(EliminaEmpresa("001"));
    QVERIFY(!QFileInfo::exists(carpetaEmpresaDe("001")));
    estado::CodEmpresa = codigo;
    estado::Periodo = periodo;
    estado::Empresa = empresa;
    // A snapshot of the data folder as the deletion left it.
    const QStringList antes = arbolDatos();
    m_entorno->mensajes().mostrados.clear();

    f.FormActivate();
    f.FormActivate();
    // Two activations give one message.
    QCOMPARE(m_entorno->mensajes().mostrados.size(), 1);
    QCOMPARE(m_entorno->mensajes().ultimo(), EmpresaReemplazada001);
    QVERIFY(!f.SpeedButton1->isEnabled());

    // Aceptar is refused with the same message, and the data folder is unchanged.
    f.Btn_AceptarClick();
    QVERIFY(!f.resultado().aceptado);
    QCOMPARE(m_entorno->mensajes().mostrados.size(), 2);
    QCOMPARE(m_entorno->mensajes().ultimo(), EmpresaReemplazada001);
    QCOMPARE(arbolDatos(), antes);

    FilaEmpresa nueva;
    nueva.NumRut = QStringLiteral("76086428-5");
    nueva.Nombre = QStringLiteral("OTRA S.A.");
    // Nothing recreated the deleted folder, so the next company added takes code 001 again.
    QCOMPARE(AgregaEmpresa(nueva), std::optional<QString>(QStringLiteral("001")));
}

// Supplies main for this class. The .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
PRUEBA_PANTALLAS_MAIN(TestVentanasEmpresas)
#include "test_ventanas_empresas.moc"
