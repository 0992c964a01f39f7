// The accounting screens driven headless on the April 2004 month of company
// "001" (PEREZ earning 300,000 in FONASA outside any fund: health 21,000,
// net 279,000), with the previews, workbooks, file dialog and payment
// account caught by the tests.
#include "accounting/reportes_contables.h"
#include "accounting/ui/grafico_centro_costo.h"
#include "accounting/ui/ventanas_contables.h"
#include "app/despachador.h"
#include "app/mensajes_ventana.h"
#include "app/pantallas_contabilidad.h"
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/dialogos_compartidos.h"
#include "core/schema.h"
#include "platform/report/ui/print_preview.h"
#include "platform/sheet/ui/entrega_planilla.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/guion_modal.h"
#include "../../declarations/mes_previred.h"

#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// The month with a taxable type BONO (account 110) of 50,000 for PEREZ, the
// chart of accounts and the system accounts of its lines.
struct Mes {
    // Declared first because members are initialized in declaration order, and c is built from e.
    EntornoPrueba e;
    nomina::CarpetasMes c = prueba::creaMesPrevired(e);
    // Filled by the hooks set in the constructor: each preview shown and each workbook path handed
    // to the spreadsheet opener.
    QList<reporte::DocumentoPreparado> vistas;
    QStringList libros;
    // Path returned by the export file dialog hook. It stays empty until a test sets it.
    QString archivo;
    // Answer of the payment account hook. A test resets it to act as if no account was chosen.
    std::optional<std::pair<QString, QString>> pago = std::make_pair(QString("300"), QString("BANCO"));

    // Clears the opener first so no later test calls into this destroyed object. A failing
    // QCOMPARE here returns from the destructor and skips the remaining previews.
    ~Mes()
    {
        hoja::fijaAbridorPlanilla(nullptr);
        // Every preview shown carries its printed amounts as numbers for its "Excel".
        for (const reporte::DocumentoPreparado &d : vistas) {
            QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString());
            QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString());
        }
    }
    // cuentaBono is the account of the BONO type. An empty one leaves its 50,000 movement without
    // an account, which the centralization lists refuse. Only BONO gets a movement; COMISION gives
    // the pickers a second taxable type.
    explicit Mes(const QString &cuentaBono = "110")
    {
        estado::Empresa = {"9876543-2", "EMPRESA UNO", "CALLE 1"};
        db::Consulta(c.Mes, "update fijos set RUT_EMPR = '9876543-2'").ejecuta();
        db::creaTabla(c.Mes, "tiposmov", ColumnasTabla("tiposmov"));
        inserta(c.Mes, "tiposmov", {{"MOV_CODIGO", "10"}, {"MOV_NOMBRE", "BONO"}, {"MOV_TIPO", "IMPONIBLE"},
                                                {"MOV_CUENTA", cuentaBono}});
        inserta(c.Mes, "tiposmov", {{"MOV_CODIGO", "20"}, {"MOV_NOMBRE", "COMISION"}, {"MOV_TIPO", "IMPONIBLE"},
                                                {"MOV_CUENTA", "111"}});
        db::creaTabla(c.Mes, "movimien", ColumnasTabla("movimien"));
        inserta(c.Mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 50000}});
        db::creaTabla(c.Empresa, "cuentas", ColumnasTabla("cuentas"));
        // Four accounts, each with the D or H side letter that the export prints after its
        // amounts.
        for (const QStringList &k : QList<QStringList>{{"100", "SUELDOS", "D"}, {"110", "BONOS", "D"},
                                                       {"220", "SALUD POR PAGAR", "H"}, {"300", "BANCO", "H"}})
            inserta(c.Empresa, "cuentas", {{"mov_cuenta", k[0]}, {"nom_cuenta", k[1]}, {"CTA_DH", k[2]}});
        // Wages are booked to 100 and health to 220. The health deduction is then 24,500, which is
        // 7 % of 300,000 plus 50,000.
        ProgramaEmpresaCfg(c.Empresa).fijaCuentas({{"SUELDO", "100"}, {"SALUD", "220"}});
        GanchosContables &g = ganchosContables();
        // Previews are caught instead of shown, so tests can read their page texts.
        g.muestraVista = [this](const reporte::DocumentoPreparado &d, QWidget *) { vistas << d; };
        // The company has no seccion table, so any call for the section picker fails the test.
        g.abreCentroCosto = [](QWidget *) { QFAIL("no section picker without sections"); };
        g.archivoExportacion = [this](QWidget *, const QString &) { return archivo; };
        g.cuentaPago = [this](QWidget *) { return pago; };
        // Records each workbook path and reports success only when the file was really written.
        hoja::fijaAbridorPlanilla([this](const QString &ruta) {
            libros << ruta;
            return QFileInfo::exists(ruta);
        });
    }
};

// The RadioGroup ids are the contab list constants, so a list is chosen by checking its button.
void elige(QButtonGroup *g, int id) { g->button(id)->setChecked(true); }

// Returns empty bytes when the file can't be opened, so a missing file fails the comparisons that
// follow.
QByteArray lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestVentanasContables : public QObject {
    Q_OBJECT
private slots:
    void pantallasRegistradas();
    void ocultasPorElDespachador();
    void cuadratura_data();
    void cuadratura();
    void cuadraturaExcel();
    void centralizacionSinCuenta();
    void centralizacionPorLista();
    void centralizacionTodo();
    void exportar();
    void exportarConIntro();
    void exportarTrasVistaDeSeccion_data();
    void exportarTrasVistaDeSeccion();
    void exportarSinCuentaDePago();
    void seleccionCuenta();
    void montosLegales();
    void reporteGastos();
    void grafico();
};

void TestVentanasContables::pantallasRegistradas()
{
    EntornoPrueba e;
    RegistraPantallasContabilidad();
    for (const char *n : {"TFrmCuadratura", "TFrmCuadratura2", "TFrmSelHaberes", "TFrmReporteGastos", "TFrmGrafCentroCosto"})
        QVERIFY2(registroPantallas().registrada(n), n);
    Despachador d;
    // The dispatcher maps a menu item name to the name of its handler.
    QCOMPARE(d.manejador("CuadraturaMensual1"), QString("CuadraturaMensual1Click"));
}

void TestVentanasContables::ocultasPorElDespachador()
{
    Mes m;
    RegistraPantallasContabilidad();
    Despachador d;
    d.abreCentroCosto = [] { QFAIL("no section picker without sections"); };
    GuionModal guion;
    // Runs when the TFrmSelHaberes modal opens. It ticks the first taxable type, previews with
    // BitBtn1, then presses BitBtn2.
    guion.cuando("TFrmSelHaberes", [](QWidget *w) {
        auto *f = static_cast<TFrmSelHaberes *>(w);
        f->ChLBxHaberes->item(0)->setCheckState(Qt::Checked);
        f->BitBtn1->click();
        f->BitBtn2->click();
    });
    QVERIFY(d.ejecuta("HaberesyDescuentosLegales1"));
    QVERIFY2(guion.completo(), qPrintable(guion.falla));
    QCOMPARE(m.vistas.size(), 1);
    QVERIFY(m.vistas[0].textos(1).contains("Montos Legales"));

    // The expense report run from the menu writes one workbook. On failure, the last message
    // explains why.
    QVERIFY2(d.ejecuta("ReportedeGastos1"), qPrintable(m.e.mensajes().ultimo()));
    QCOMPARE(m.libros.size(), 1);
    QVERIFY(m.libros[0].contains("Remuneraciones"));
}

void TestVentanasContables::cuadratura_data()
{
    QTest::addColumn<int>("lista");
    QTest::addColumn<QStringList>("hay");
    QTest::addColumn<QStringList>("falta");
    // Total haberes is 300,000 + 50,000 = 350,000. Health is 7 % of that, 24,500. Net pay is
    // 350,000 − 24,500 = 325,500.
    QTest::newRow("Cuadratura Mes") << int(contab::LCuadraturaMes)
                                    << QStringList{"Total Haberes", "350,000", "24,500", "325,500"}
                                    << QStringList{"Item", "Cuadratura de Costos"};
    QTest::newRow("Haberes") << int(contab::LHaberes) << QStringList{"SUELDO", "300,000", "BONO", "50,000"}
                             << QStringList{"Descuentos", "Líquido a Pagar"};
    QTest::newRow("Todos") << int(contab::LTodos)
                           << QStringList{"Haberes", "Descuentos", "SALUD", "Líquido a Pagar", "Cuadratura de Costos"}
                           << QStringList{};
}

void TestVentanasContables::cuadratura()
{
    QFETCH(int, lista);
    QFETCH(QStringList, hay);
    QFETCH(QStringList, falta);
    Mes m;
    // A company without sections lists everyone, whatever was chosen before.
    estado::SeccionElegida = "5";
    TFrmCuadratura f;
    elige(f.RadioGroup1, lista);
    f.BitBtn1->click();
    // The report run clears the stale section 5.
    QCOMPARE(estado::SeccionElegida, QString());
    QVERIFY2(m.e.mensajes().mostrados.isEmpty(), qPrintable(m.e.mensajes().ultimo()));
    QCOMPARE(m.vistas.size(), 1);
    QStringList textos;
    for (int p = 1; p <= m.vistas[0].cantidadPaginas(); ++p) {
        const QStringList t = m.vistas[0].textos(p);
        // "Todos" is the cuadratura and the cost report in one preview, numbered on.
        QCOMPARE(t.mid(t.indexOf("Pág.:") + 1, 1), QStringList{QString::number(p)});
        textos += t;
    }
    for (const QString &t : hay)
        QVERIFY2(textos.contains(t), qPrintable(t));
    for (const QString &t : falta)
        QVERIFY2(!textos.contains(t), qPrintable(t));
}

void TestVentanasContables::cuadraturaExcel()
{
    Mes m;
    TFrmCuadratura f;
    elige(f.RadioGroup1, contab::LCuadraturaCosto);
    // The Excel button writes an .xlsx outside the data folder and hands it to the opener, which
    // accepts because the file exists.
    f.BitBtn3->click();
    QCOMPARE(m.libros.size(), 1);
    QVERIFY(m.libros[0].endsWith(".xlsx"));
    QVERIFY(!m.libros[0].startsWith(estado::CarpetaDatos));

    // No spreadsheet program: saved where the clerk says, and told where.
    QTemporaryDir elegida;
    const QString destino = elegida.filePath("Cuadratura Abril.xlsx");
    // The selector answers with destino only for this click. It is reset afterwards so later
    // clicks get an empty answer.
    TFrmPrintPreview::fijaSelectorArchivo([&](QWidget *, const QString &, const QString &, const QString &) { return destino; });
    hoja::fijaAbridorPlanilla([](const QString &) { return false; });
    f.BitBtn3->click();
    TFrmPrintPreview::fijaSelectorArchivo([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
    QCOMPARE(m.e.mensajes().ultimo(),
             "Este equipo no contiene Sistema Excel\nLa planilla se grabó en " + QDir::toNativeSeparators(destino));
    // An .xlsx is a zip archive, so a real workbook begins with the bytes "PK".
    QVERIFY(lee(destino).startsWith("PK"));
}

void TestVentanasContables::centralizacionSinCuenta()
{
    Mes m("");
    m.archivo = QDir(m.e.carpeta()).filePath("salida.txt");
    TFrmCuadratura2 f;
    QVERIFY(f.BitBtn1->isDefault());  // Enter accepts the chosen list
    // Preview, BitBtn3 and export all stop on the same message naming "10 BONO". None of them
    // produces a preview, a workbook or a file.
    for (QPushButton *b : {f.BitBtn1, f.BitBtn3, f.BitBtn4}) {
        m.e.mensajes().mostrados.clear();
        b->click();
        QVERIFY2(m.e.mensajes().contiene("Hay Movimientos sin número de Cuenta"), qPrintable(b->objectName()));
        QVERIFY(m.e.mensajes().contiene("10 BONO"));
    }
    QVERIFY(m.vistas.isEmpty());
    QVERIFY(m.libros.isEmpty());
    QVERIFY(!QFileInfo::exists(m.archivo));
}

// A deduction type without account stops only the lists that book
// deductions; a legal item without account is printed as such and the clerk
// told where to set it.
void TestVentanasContables::centralizacionPorLista()
{
    Mes m;
    inserta(m.c.Mes, "tiposmov", {{"MOV_CODIGO", "80"}, {"MOV_NOMBRE", "CUOTA SINDICAL"}, {"MOV_TIPO", "DESCUENTO"},
                                  {"MOV_CUENTA", ""}});
    inserta(m.c.Mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "80"}, {"MOV_MONTO", 5000}});
    TFrmCuadratura2 f;
    // The haberes list books no deductions, so the unaccounted deduction does not block it.
    elige(f.RadioGroup1, contab::CHaberes);
    f.BitBtn1->click();
    QVERIFY2(m.e.mensajes().mostrados.isEmpty(), qPrintable(m.e.mensajes().ultimo()));
    QCOMPARE(m.vistas.size(), 1);
    QVERIFY(m.vistas[0].textos(1).contains("350,000"));
    // Both lists that book deductions stop with the message, and no new preview appears.
    for (int lista : {int(contab::CDescuentos), int(contab::CTodo)}) {
        m.e.mensajes().mostrados.clear();
        elige(f.RadioGroup1, lista);
        f.BitBtn1->click();
        QVERIFY(m.e.mensajes().contiene("80 CUOTA SINDICAL"));
        QCOMPARE(m.vistas.size(), 1);
    }

    // Leaves only the SALUD system account missing, because deduction 80 now has account 210.
    ProgramaEmpresaCfg(m.c.Empresa).fijaCuentas({{"SALUD", ""}});
    db::Consulta(m.c.Mes, "update tiposmov set MOV_CUENTA = '210' where MOV_CODIGO = '80'").ejecuta();
    m.e.mensajes().mostrados.clear();
    elige(f.RadioGroup1, contab::CDescuentos);
    f.BitBtn1->click();
    // A single message names SALUD and where to set it. The preview is still produced, with SALUD
    // printed without an account.
    QCOMPARE(m.e.mensajes().mostrados.size(), 1);
    QVERIFY(m.e.mensajes().ultimo().contains("SALUD"));
    QVERIFY(m.e.mensajes().ultimo().contains("Ctas. del Sistema"));
    QCOMPARE(m.vistas.size(), 2);
    const QStringList t = m.vistas[1].textos(1);
    QCOMPARE(t.mid(t.indexOf("SIN CUENTA: SALUD") + 1, 1), QStringList{"24,500"});   // 7 % of 350,000
}

void TestVentanasContables::centralizacionTodo()
{
    Mes m;
    TFrmCuadratura2 f;
    QCOMPARE(f.RadioGroup1->checkedId(), int(contab::CTodo));
    f.BitBtn1->click();
    QVERIFY2(m.e.mensajes().mostrados.isEmpty(), qPrintable(m.e.mensajes().ultimo()));
    QCOMPARE(m.vistas.size(), 1);
    const QStringList t = m.vistas[0].textos(1);
    for (const char *s : {"Centralización de Remuneraciones", "100", "SUELDOS", "300,000", "110", "BONOS", "50,000",
                          "220", "SALUD POR PAGAR", "24,500"})
        QVERIFY2(t.contains(s), s);
    // The centralization and the cost cuadratura share one preview, and their pages are numbered
    // on.
    QCOMPARE(m.vistas[0].cantidadPaginas(), 2);
    const QStringList t2 = m.vistas[0].textos(2);
    QVERIFY(t2.contains("Cuadratura de Costos"));
    QCOMPARE(t.mid(t.indexOf("Pág.:") + 1, 1), QStringList{"1"});
    QCOMPARE(t2.mid(t2.indexOf("Pág.:") + 1, 1), QStringList{"2"});
}

void TestVentanasContables::exportar()
{
    Mes m;
    m.archivo = QDir(m.e.carpeta()).filePath("RemuEmp001042004.txt");
    TFrmCuadratura2 f;
    elige(f.RadioGroup1, contab::CHaberes);
    f.BitBtn4->click();
    // The first message is the question before writing. Its default answer lets the export go on.
    QCOMPARE(m.e.mensajes().mostrados.first().titulo, QString("Atención !"));
    QCOMPARE(m.e.mensajes().ultimo(), QString("El archivo ha sido creado satisfactoriamente"));
    const QByteArray archivo = lee(m.archivo);
    // Splitting on '\n' keeps the '\r' of each line, so expected lines end in "\r"; the result has
    // six pieces.
    const QList<QByteArray> lineas = archivo.split('\n');
    QCOMPARE(lineas.size(), 6);
    QCOMPARE(lineas[1], QByteArray("09876543-2EMPRESA UNO\r"));
    // Each account row holds the account padded to five digits, the name padded to 30, debit and
    // credit in 11 digits each, then the side letter: 5 + 30 + 11 + 11 + 1 = 58. BANCO takes the
    // 350,000 credit that balances the two debits.
    QCOMPARE(lineas[2].left(58), QByteArray("00100SUELDOS                       00000300000" "00000000000" "D"));
    QCOMPARE(lineas[3].left(58), QByteArray("00110BONOS                         00000050000" "00000000000" "D"));
    QCOMPARE(lineas[4].left(58), QByteArray("00300BANCO                         00000000000" "00000350000" "H"));

    // Cancelling the question writes nothing.
    QFile::remove(m.archivo);
    m.e.mensajes().mostrados.clear();
    // Cancelling leaves the question as the only message shown, and no file is written.
    m.e.mensajes().responde(IdCancel);
    f.BitBtn4->click();
    QCOMPARE(m.e.mensajes().mostrados.size(), 1);
    QVERIFY(!QFileInfo::exists(m.archivo));
}

// The warning before the export is read and accepted with Enter: the
// clerk asked for the file, so "OK" is the box's default.
void TestVentanasContables::exportarConIntro()
{
    Mes m;
    m.archivo = QDir(m.e.carpeta()).filePath("RemuEmp001042004.txt");
    instalaMensajesVentana();
    QMessageBox::StandardButton predeterminado = QMessageBox::NoButton;
    GuionModal guion;
    guion.cuando("QMessageBox", [&](QWidget *w) {
             auto *caja = static_cast<QMessageBox *>(w);
             // Records the default button of the first box, the question, before Enter accepts it.
             predeterminado = caja->standardButton(caja->defaultButton());
             QTest::keyClick(caja->windowHandle(), Qt::Key_Return);
         })
        .cuando("QMessageBox", [](QWidget *w) { QTest::keyClick(w->windowHandle(), Qt::Key_Return); });
    TFrmCuadratura2 f;
    elige(f.RadioGroup1, contab::CHaberes);
    f.BitBtn4->click();
    QVERIFY2(guion.falla.isEmpty(), qPrintable(guion.falla));
    QVERIFY(guion.completo());
    QCOMPARE(predeterminado, QMessageBox::Ok);
    QVERIFY(lee(m.archivo).contains("BANCO"));
}

void TestVentanasContables::exportarTrasVistaDeSeccion_data()
{
    QTest::addColumn<int>("seccion");   // chosen for the export; 0: "Todas las Secciones"
    QTest::addColumn<QString>("propuesto");
    QTest::addColumn<QList<QByteArray>>("cuentas");
    QTest::addColumn<QString>("aviso");
    // VENTAS is PEREZ (300,000 and the bonus of 50,000), BODEGA is SOTO (400,000).
    QTest::newRow("la sección elegida para el archivo")
        << 1 << "RemuEmp001042004_VENTAS.txt"
        << QList<QByteArray>{"00100SUELDOS                       00000300000" "00000000000" "D",
                             "00110BONOS                         00000050000" "00000000000" "D",
                             "00300BANCO                         00000000000" "00000350000" "H"}
        << "El archivo ha sido creado satisfactoriamente\rSólo la sección VENTAS";
    // For the whole company, wages are 300,000 + 400,000 = 700,000 and BANCO takes 750,000.
    QTest::newRow("toda la empresa tras la vista de una sección")
        << 0 << "RemuEmp001042004.txt"
        << QList<QByteArray>{"00100SUELDOS                       00000700000" "00000000000" "D",
                             "00110BONOS                         00000050000" "00000000000" "D",
                             "00300BANCO                         00000000000" "00000750000" "H"}
        << "El archivo ha sido creado satisfactoriamente\rTodas las Secciones";
}

// The preview of one section leaves its choice behind; the export asks for
// its own and says what the file holds.
void TestVentanasContables::exportarTrasVistaDeSeccion()
{
    QFETCH(int, seccion);
    QFETCH(QString, propuesto);
    QFETCH(QList<QByteArray>, cuentas);
    QFETCH(QString, aviso);
    Mes m;
    db::creaTabla(m.c.Empresa, "seccion", ColumnasTabla("seccion"));
    inserta(m.c.Empresa, "seccion", {{"SEC_CODIGO", 1}, {"SEC_NOMBRE", "VENTAS"}});
    inserta(m.c.Empresa, "seccion", {{"SEC_CODIGO", 2}, {"SEC_NOMBRE", "BODEGA"}});
    // PEREZ goes to section 1, VENTAS; SOTO is added in section 2, BODEGA.
    db::Consulta(m.c.Mes, "update personal set PER_SECCION = '1'").ejecuta();
    inserta(m.c.Mes, "personal", {{"PER_NUMRUT", "02345678-8"}, {"PER_APEPAT", "SOTO"}, {"PER_SUELDO", 400000},
                                  {"PER_FECING", "2000-01-01"}, {"AFP_CODIGO", ""}, {"ISA_CODIGO", "00"},
                                  {"PER_SECCION", "2"}});
    // The first picker answer serves the preview (VENTAS) and the second serves the export. A 0
    // rejects the picker, which the export takes as all sections.
    QList<int> elecciones{1, seccion};
    ganchosContables().abreCentroCosto = [&](QWidget *) {
        QVERIFY(!elecciones.isEmpty());
        const int s = elecciones.takeFirst();
        dialogos::AceptaCentroCosto(s != 0, s != 0 ? std::optional<int>(s) : std::nullopt);
    };
    QString nombre;
    m.archivo = QDir(m.e.carpeta()).filePath("salida.txt");
    // Captures the name the export proposes. The chosen section's name is appended to it.
    ganchosContables().archivoExportacion = [&](QWidget *, const QString &p) {
        nombre = p;
        return m.archivo;
    };
    TFrmCuadratura2 f;
    elige(f.RadioGroup1, contab::CHaberes);
    f.BitBtn1->click();
    QCOMPARE(m.vistas.size(), 1);
    QVERIFY(m.vistas[0].textos(1).contains("VENTAS"));
    QVERIFY(m.vistas[0].textos(1).contains("350,000"));

    // The export calls the picker again instead of reusing the preview's choice. An empty
    // elecciones proves the picker ran twice.
    f.BitBtn4->click();
    QVERIFY(elecciones.isEmpty());
    QCOMPARE(nombre, propuesto);
    QCOMPARE(m.e.mensajes().ultimo(), aviso);
    const QList<QByteArray> lineas = lee(m.archivo).split('\n');
    QCOMPARE(lineas.size(), 6);
    QCOMPARE(lineas[1], QByteArray("09876543-2EMPRESA UNO\r"));
    // Positions 59-83: thirteen blanks, then zeros.
    for (int i = 0; i < cuentas.size(); ++i)
        QCOMPARE(lineas[2 + i], cuentas[i] + "             " "000000000000\r");
}

void TestVentanasContables::exportarSinCuentaDePago()
{
    Mes m;
    m.archivo = QDir(m.e.carpeta()).filePath("RemuEmp001042004.txt");
    // The payment hook now answers with no account.
    m.pago.reset();
    TFrmCuadratura2 f;
    f.BitBtn4->click();
    QVERIFY2(m.e.mensajes().ultimo().contains("debe indicar la cuenta de pago"), qPrintable(m.e.mensajes().ultimo()));
    QVERIFY(!QFileInfo::exists(m.archivo));

    // "Todo" books the employer costs: without their accounts nothing is written.
    ProgramaEmpresaCfg(m.c.Empresa).fijaCuentas({{"SALUD", ""}});
    // Restores the payment account, so only the SALUD account is missing.
    m.pago = std::make_pair(QString("300"), QString("BANCO"));
    f.BitBtn4->click();
    QVERIFY(m.e.mensajes().ultimo().contains("SALUD"));
    QVERIFY(!QFileInfo::exists(m.archivo));
}

void TestVentanasContables::seleccionCuenta()
{
    Mes m;
    TFrmSelCta f;
    // The combo lists the four chart accounts, with BANCO fourth. Choosing it yields account 300.
    QCOMPARE(f.CBxCuenta->count(), 4);
    QCOMPARE(f.CBxCuenta->itemText(3), QString("BANCO"));
    f.CBxCuenta->setCurrentIndex(3);
    f.BitBtn1->click();
    QCOMPARE(f.CuentaPago, QString("300"));

    TFrmSelCta g;
    // Typed text that matches no account leaves CuentaPago empty.
    g.CBxCuenta->setEditText("NO EXISTE");
    g.BitBtn1->click();
    QCOMPARE(g.CuentaPago, QString());
}

void TestVentanasContables::montosLegales()
{
    Mes m;
    TFrmSelHaberes f;
    // The two taxable types are listed as code and name.
    QCOMPARE(f.ChLBxHaberes->count(), 2);
    QCOMPARE(f.ChLBxHaberes->item(0)->text(), QString("10 BONO"));
    f.ChLBxHaberes->item(0)->setCheckState(Qt::Checked);
    f.BitBtn1->click();
    QCOMPARE(m.vistas.size(), 1);
    const QStringList t = m.vistas[0].textos(1);
    QVERIFY(t.contains("Montos Legales"));
    // The employee's row starts with the surname.
    QVERIFY(!t.filter(QRegularExpression("^PEREZ")).isEmpty());
    QVERIFY(t.contains("50,000"));
    // BitBtn3 hands one workbook to the opener.
    f.BitBtn3->click();
    QCOMPARE(m.libros.size(), 1);
}

void TestVentanasContables::reporteGastos()
{
    Mes m;
    // Runs without a parent window and writes one non-empty workbook.
    QVERIFY(GeneraReporteGastos(nullptr));
    QCOMPARE(m.libros.size(), 1);
    QVERIFY(QFileInfo(m.libros[0]).size() > 0);
}

void TestVentanasContables::grafico()
{
    EntornoPrueba e;
    std::vector<contab::TotalSeccion> t(3);
    t[0] = {"CASA MATRIZ", "1", 700000, 10000, 130000};
    t[1] = {"SUCURSAL", "2", 350000, 15000, 300000};
    // A section with all amounts zero still gets a bar.
    t[2] = {"BODEGA", "3", 0, 0, 0};
    TFrmGrafCentroCosto f(t);
    const QList<QBarSet *> sets = f.barras()->barSets();
    QCOMPARE(sets.size(), 3);
    QCOMPARE(sets[0]->label(), QString("CASA MATRIZ"));
    // Each set carries its own offset, and the three are 66 apart.
    QCOMPARE((QList<int>{sets[0]->property("desfase").toInt(), sets[1]->property("desfase").toInt(),
                         sets[2]->property("desfase").toInt()}),
             (QList<int>{-100, -34, 32}));
    // Opens on "Total Bruto".
    QCOMPARE(sets[0]->at(0), 710000.0);
    QCOMPARE(sets[2]->at(0), 0.0);
    // Net is the first two amounts minus the third: 700,000 + 10,000 − 130,000 = 580,000, and
    // 350,000 + 15,000 − 300,000 = 65,000.
    f.RadioGroup1->button(contab::GLiquido)->click();
    QCOMPARE(sets[0]->at(0), 580000.0);
    QCOMPARE(sets[1]->at(0), 65000.0);
    f.RadioGroup1->button(contab::GDescuentos)->click();
    // Descuentos shows the third amount as it stands.
    QCOMPARE(sets[1]->at(0), 300000.0);
}

PRUEBA_PANTALLAS_MAIN(TestVentanasContables)
#include "test_ventanas_contables.moc"
