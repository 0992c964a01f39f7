// The paying-out screens driven by object name over a company month in a
// temporary data folder, and the agreement of the bank list, the cash
// breakdown and the recorded cheques with the pay calculation.

#include "app/despachador.h"
#include "app/pantallas.h"
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/schema.h"
#include "payroll/calculo_pago.h"
#include "payroll/cheques.h"
#include "payroll/desglose_dinero.h"
#include "payroll/pago_liquidos.h"
#include "payroll/produccion_liquidaciones.h"
#include "payroll/ui/pagos_ventanas.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/mail/correo.h"
#include "platform/report/formato_numero.h"
#include "empresa_abril.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/filas_prueba.h"
#include "support/letras_alt.h"
#include "support/entorno_prueba.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

namespace {

// Company 001 in April 2004 (UF 20,000, UTM 30,000): SOTO and CASTRO paid in
// cash (CASTRO has a bank but no account), ARAYA and BRAVO by cheque in two
// banks; salaries differ so that each net is its own.
void creaMes()
{
    prueba::creaEmpresaAbril2004();
    // Inserts one worker into the month's `personal` table; all four share the first name ANA and
    // the second surname ROJAS, which is why the later tests look for names such as "ANA SOTO
    // ROJAS" or "SOTO ROJAS ANA". Only the bank name and the account vary in how each worker is
    // paid.
    auto empleado = [](const QString &rut, const QString &apepat, double sueldo, const QString &banco, const QString &cuenta) {
        inserta(CarpetaMes(), "personal", {{"PER_NUMRUT", rut}, {"PER_NOMBRE", "ANA"}, {"PER_APEPAT", apepat},
                                           {"PER_APEMAT", "ROJAS"}, {"PER_SUELDO", sueldo}, {"PER_HORSEM", 45},
                                           {"PER_FECING", QDate(2000, 1, 1)}, {"PER_FECHAN", QDate(1970, 1, 1)},
                                           {"PER_TOPLEG", "N"}, {"AFP_CODIGO", "01"}, {"ISA_CODIGO", "00"},
                                           {"TIENE_SEGURO", "S"}, {"CONTRATO_FIJO", "N"}, {"COD_APV", "000"},
                                           {"PER_SECCION", "1"}, {"PER_NOMBAN", banco}, {"PER_CTABAN", cuenta}});
    };
    // SOTO has neither bank nor account, so `acuerdoConElCalculo` expects him on the cash
    // breakdown and absent from the bank list.
    empleado("1-9", "SOTO", 300000, "", "");
    empleado("2-7", "ARAYA", 1000000, "BANCO ESTADO", "2222");
    empleado("3-5", "BRAVO", 400000, "BANCO CHILE", "3333");
    // CASTRO has a bank but an empty account. `acuerdoConElCalculo` expects him on the bank list
    // and also among the cash breakdown's rows, so the two reports test different columns.
    empleado("4-3", "CASTRO", 250000, "BANCO CHILE", "");
}

// Finds a descendant widget by object name and type. A missing or renamed control ends the whole
// run with its name through `qFatal`, rather than failing later on a null pointer.
template <class T>
T *hijo(QWidget *w, const char *nombre)
{
    T *c = w->findChild<T *>(QString::fromLatin1(nombre));
    if (!c)
        qFatal("no control %s", nombre);
    return c;
}

// Formats a number with the ",0" pattern, the same way the screens print amounts: thousands
// separators and no decimals, so 187350 becomes "187,350".
QString monto(double v) { return reporte::FormatoNumero().formatea(v, ",0"); }

// Lists every file under the folder, recursing into subfolders. The list is sorted so that two
// snapshots taken at different times can be compared directly.
QStringList archivosDe(const QString &carpeta)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    r.sort();
    return r;
}

// A stand-in mail client that keeps its arguments.
class CorreoPrueba {
public:
    // Writes a shell script that echoes its arguments into the file "args". The script is made
    // executable by its owner only, and the mail module is pointed at it. Whatever the screen
    // would hand to the mail client can then be read back with `argumentos`.
    CorreoPrueba()
    {
        QFile f(m_dir.filePath("correo"));
        f.open(QIODevice::WriteOnly);
        f.write(("#!/bin/sh\necho \"$@\" > '" + m_dir.filePath("args") + "'\n").toUtf8());
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        f.close();
        correo::fijaProgramaCorreo(m_dir.filePath("correo"));
    }
    // Points the mail module back at the default client, so later tests do not run a script whose
    // folder is already gone.
    ~CorreoPrueba() { correo::fijaProgramaCorreo("xdg-email"); }
    QString argumentos() const
    {
        QFile a(m_dir.filePath("args"));
        // Returns an empty string when the script never ran and so never wrote "args". `echo`
        // joins the arguments with single spaces, and the split in `correos` relies on that.
        return a.open(QIODevice::ReadOnly) ? QString::fromUtf8(a.readAll()) : QString();
    }

private:
    // Holds the script and its output; both are deleted when the object is destroyed.
    QTemporaryDir m_dir;
};

// Captures what a screen shows and asks for a file name.
struct Capturas {
    // Documents that screens sent to preview, in the order they were shown.
    QList<reporte::DocumentoPreparado> vistas;
    // Documents that screens sent to the printer, in the order they were printed.
    QList<reporte::DocumentoPreparado> impresos;
    // Counts how many times a screen asked for a file name.
    int archivosPedidos = 0;
    // The answer given to every file-name request; an empty string behaves as a cancelled save
    // dialog.
    QString archivo;
    ~Capturas()
    {
        // Every preview shown carries its printed amounts as numbers for its "Excel".
        for (const reporte::DocumentoPreparado &d : vistas) {
            // Joining with " | " makes the failure message list each offending figure. An empty
            // join means every printed amount passed both checks.
            QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString());
            QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString());
        }
    }
    // Replaces a screen's three output hooks with lambdas that capture `this`. The `Capturas`
    // object must therefore outlive the screen, which is why each test declares it before the
    // dialog. `imprime` reports success so the screen carries on as after a real print.
    void instala(SalidasReporte &s)
    {
        s.muestraVista = [this](const reporte::DocumentoPreparado &d) { vistas << d; };
        s.imprime = [this](const reporte::DocumentoPreparado &d) {
            impresos << d;
            return true;
        };
        s.eligeArchivo = [this](QWidget *, const QString &, const QString &) {
            ++archivosPedidos;
            return archivo;
        };
    }
};

} // namespace

class TestPagosUi : public QObject {
    Q_OBJECT
private slots:
    void acuerdoConElCalculo();
    void deposito();
    void depositoExportaciones();
    void correos();
    void desglose();
    void denominaciones();
    void cheques();
    void configuracionCheque();
    void medidaTecleada_data();
    void medidaTecleada();
    void chequeSinMedida_data();
    void chequeSinMedida();
    void sobregiro();
    void registradasEnElMenu();
    void botonesConLetraAlt_data();
    void botonesConLetraAlt();
};

// Per employee, the net on the bank list, on the breakdown and in `cheques`
// after producing the slips equals `CalculaPago`'s.
void TestPagosUi::acuerdoConElCalculo()
{
    // Each test starts from its own environment; its `mensajes()` records every message box the
    // screens raise.
    EntornoPrueba e;
    creaMes();
    const nomina::DatosMes datos = liquidaciones::CargaMesActivo();
    const QDate fecha(2004, 4, 30);
    const QStringList ruts{"1-9", "2-7", "3-5", "4-3"};
    // Producing the slips for all four workers fills the month's `cheques` table, one row per
    // worker, which the next lines read back.
    liquidaciones::ProduceLiquidaciones(datos, ruts, fecha, false, liquidaciones::OpcionesLiquidacion{});
    const QList<cheques::ChequeMes> registrados = cheques::LeeCheques(CarpetaMes());
    QCOMPARE(registrados.size(), 4);
    // The test reads the first page's texts as a flat list. The net is taken from the third item
    // after the worker's RUT.
    const QStringList lista = pagos::ListaBancos(datos, fecha, true, estado::Empresa)->textos(1);
    pagos::OpcionesDesglose o;
    // Including 1 lets every integer net be broken down exactly. The five values give the five
    // amount columns read at offsets 2 to 6 after the RUT.
    o.Denominaciones = {20000, 10000, 1000, 100, 1};
    const QStringList efectivo = pagos::DesgloceNuevo(datos, fecha, o)->textos(1);
    // The same breakdown restricted to workers with an account: ARAYA and BRAVO.
    o.ConCuentaBancaria = true;
    const QStringList cheque = pagos::DesgloceNuevo(datos, fecha, o)->textos(1);
    for (const QString &rut : ruts) {
        const double neto = nomina::CalculaPago(datos, *datos.Busca(rut), fecha).Liquido;
        QVERIFY(neto > 0);
        const auto r = std::find_if(registrados.begin(), registrados.end(), [&](const cheques::ChequeMes &c) { return c.Rut == rut; });
        QCOMPARE(r->Sueldo, neto);
        const bool conCuenta = rut == "2-7" || rut == "3-5";
        const QStringList &desglose = conCuenta ? cheque : efectivo;
        // The item right after the RUT is the net itself, in the format `monto` gives.
        QCOMPARE(desglose.at(desglose.indexOf(rut) + 1).trimmed(), monto(neto));
        // The breakdown's columns add up to the net (1 is the smallest value).
        long long suma = 0;
        // Each column holds the amount paid in that denomination, not a count. For a net of
        // 187,350 the columns would be 180,000, 0, 7,000, 300 and 50, which add back to the net.
        for (int i = 2; i <= 6; ++i)
            suma += desglose.at(desglose.indexOf(rut) + i).trimmed().remove(',').toLongLong();
        QCOMPARE(double(suma), neto);
        if (rut != "1-9")
            QCOMPARE(lista.at(lista.indexOf(rut) + 3), monto(neto));
    }
    // SOTO has no bank at all, so he is the one worker absent from the bank list.
    QVERIFY(!lista.contains("1-9"));
}

void TestPagosUi::deposito()
{
    EntornoPrueba e;
    creaMes();
    Capturas c;
    {
        TFrmElegirDeposito d;
        c.instala(d.salidas);
        QCOMPARE(d.windowTitle(), QString("Sueldos a Depositar"));
        // Enter accepts the window as it opens.
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // `BitBtn1` has the focus as the window opens, so Enter triggers it and produces a
        // one-page preview.
        QCOMPARE(QApplication::focusWidget(), hijo<QPushButton>(&d, "BitBtn1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(c.vistas.size(), 1);
        QCOMPARE(c.vistas[0].cantidadPaginas(), 1);
        // With these two changes the same button prints instead of previewing, and the list takes
        // two pages.
        hijo<QRadioButton>(&d, "RadioGroup1_1")->click();
        hijo<QCheckBox>(&d, "CheckBox1")->setChecked(false);
        hijo<QPushButton>(&d, "BitBtn1")->click();
        QCOMPARE(c.impresos.size(), 1);
        QCOMPARE(c.impresos[0].cantidadPaginas(), 2);
    }
    // Clears every bank name, so no worker qualifies for a deposit.
    db::Consulta(CarpetaMes(), "update personal set PER_NOMBAN = ''").ejecuta();
    TFrmElegirDeposito d;
    // Rebinds the same `Capturas` to the new dialog. The unchanged preview count shows that only
    // the message was produced.
    c.instala(d.salidas);
    hijo<QPushButton>(&d, "BitBtn1")->click();
    QCOMPARE(c.vistas.size(), 1);
    QCOMPARE(e.mensajes().ultimo(), QString("No hay trabajadores con cuenta bancaria"));
}

void TestPagosUi::depositoExportaciones()
{
    EntornoPrueba e;
    creaMes();
    QTemporaryDir dir;
    Capturas c;
    TFrmElegirDeposito d;
    c.instala(d.salidas);
    // A name without an extension: the screen adds ".xlsx" for the workbook.
    c.archivo = dir.filePath("Lista de Bancos");
    hijo<QPushButton>(&d, "BitBtn3")->click();
    QVERIFY(QFile::exists(dir.filePath("Lista de Bancos.xlsx")));
    // With a ".doc" name, the second export still writes RTF content under exactly that name.
    c.archivo = dir.filePath("Lista de Bancos.doc");
    hijo<QPushButton>(&d, "BitBtn4")->click();
    // The clerk is told where the list went.
    QCOMPARE(e.mensajes().ultimo(), "El archivo se grabó en " + QDir::toNativeSeparators(c.archivo));
    QFile rtf(c.archivo);
    QVERIFY(rtf.open(QIODevice::ReadOnly));
    QVERIFY(rtf.readAll().startsWith("{\\rtf"));
    rtf.close();
    // An existing file: "No" keeps it as it was.
    QFile::resize(c.archivo, 3);
    // Queues "No" as the answer to the next question a screen asks.
    e.mensajes().responde(IdNo);
    hijo<QPushButton>(&d, "BitBtn4")->click();
    QCOMPARE(e.mensajes().mostrados.last().texto, QString("¡Este archivo ya Existe! ¿Desea continuar?"));
    QCOMPARE(QFileInfo(c.archivo).size(), 3);
    // A cancelled save dialog writes nothing and asks nothing.
    const int mensajes = int(e.mensajes().mostrados.size());
    // An empty name is what the file hook returns for a cancelled dialog.
    c.archivo.clear();
    hijo<QPushButton>(&d, "BitBtn3")->click();
    QCOMPARE(int(e.mensajes().mostrados.size()), mensajes);
}

// Both reports go by mail as one HTML file with every page and an RTF file;
// nothing stays in the data folder.
void TestPagosUi::correos()
{
    EntornoPrueba e;
    creaMes();
    // A snapshot of the data folder before any mail is prepared; both mail blocks and the failed
    // send must leave it unchanged.
    const QStringList antes = archivosDe(e.carpeta());
    {
        CorreoPrueba correo;
        TFrmElegirDeposito d;
        // The second option gives the two-page list, so the test can check that both pages end up
        // in one HTML file rather than in one file per page.
        hijo<QRadioButton>(&d, "RadioGroup1_1")->click();
        hijo<QPushButton>(&d, "BitBtn5")->click();
        const QString args = correo.argumentos();
        QVERIFY2(args.contains("Lista de Bancos"), qPrintable(args));
        QVERIFY2(args.contains("/Bancos.htm"), qPrintable(args));
        QVERIFY2(args.contains("/Bancos.rtf"), qPrintable(args));
        QVERIFY2(!args.contains("Bancos0002"), qPrintable(args));
        // The attachments are written outside the data folder, which is why the folder snapshot
        // stays unchanged.
        QVERIFY(!args.contains(e.carpeta()));
        // The one HTML file holds both pages, a bank on each.
        const QString html = args.split(' ').filter("/Bancos.htm").value(0).trimmed();
        QFile f(html);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(html));
        const QString contenido = QString::fromUtf8(f.readAll());
        QCOMPARE(contenido.count("class=\"pagina\""), 2);
        QVERIFY(contenido.contains("BANCO CHILE"));
        QVERIFY(contenido.contains("BANCO ESTADO"));
    }
    {
        CorreoPrueba correo;
        TFrmdesgloseMonedas d;
        hijo<QPushButton>(&d, "SBtEmail")->click();
        const QString args = correo.argumentos();
        QVERIFY2(args.contains("Desglose de Dinero"), qPrintable(args));
        QVERIFY2(args.contains("/Desglose.htm"), qPrintable(args));
        QVERIFY2(args.contains("/Desglose.rtf"), qPrintable(args));
    }
    QCOMPARE(archivosDe(e.carpeta()), antes);
    // No mail client: the message, and still nothing left.
    correo::fijaProgramaCorreo("/nonexistent/mail");
    TFrmElegirDeposito d;
    hijo<QPushButton>(&d, "BitBtn5")->click();
    QCOMPARE(e.mensajes().ultimo(), QString("Su Computador no está configurado para el envio de emails"));
    correo::fijaProgramaCorreo("xdg-email");
    QCOMPARE(archivosDe(e.carpeta()), antes);
}

void TestPagosUi::desglose()
{
    EntornoPrueba e;
    creaMes();
    // Denominations are stored as the padded, comma-grouped texts the configuration list shows, as
    // in `denominaciones`.
    pagos::GuardaDenominaciones(e.carpeta(), {"    20,000", "     1,000"});
    QTemporaryDir dir;
    Capturas c;
    {
        TFrmdesgloseMonedas d;
        c.instala(d.salidas);
        d.show();
        // The proposed date is the last day of the active month, April 2004.
        QCOMPARE(hijo<QDateEdit>(&d, "DateEdit1")->date(), QDate(2004, 4, 30));
        QVERIFY(hijo<QRadioButton>(&d, "RadioButton1")->isChecked());
        // The hint about where denominations are set stays hidden while some are stored.
        QVERIFY(!hijo<QLabel>(&d, "LblSinDenominaciones")->isVisible());
        // From the keyboard: Enter leaves the date for "Imprimir", the next Enter prints.
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        hijo<QDateEdit>(&d, "DateEdit1")->setFocus();
        // Enter in the date field moves the focus to `BitBtn2` instead of printing, so a second
        // Enter is needed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), hijo<QPushButton>(&d, "BitBtn2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(c.vistas.size(), 1);
        // Its own title, so the PDF proposed from the preview is named after it.
        QCOMPARE(c.vistas[0].titulo, QString("Desglose de Dinero"));
        const QStringList t = c.vistas[0].textos(1);
        QVERIFY(t.contains("* Trabajadores sin Cuenta Bancaria *"));
        QVERIFY(t.contains("SOTO ROJAS ANA"));
        QVERIFY(t.contains("CASTRO ROJAS ANA"));
        // Printing records the chosen date as the period date.
        QCOMPARE(estado::FechaPeriodo, QDate(2004, 4, 30));
        // The workbook is for the cash envelopes only.
        hijo<QRadioButton>(&d, "RadioButton2")->setChecked(true);
        c.archivo = dir.filePath("Desglose de Billetes");
        hijo<QPushButton>(&d, "SpeedButton1")->click();
        QCOMPARE(c.archivosPedidos, 0);
        hijo<QRadioButton>(&d, "RadioButton1")->setChecked(true);
        hijo<QPushButton>(&d, "SpeedButton1")->click();
        QCOMPARE(c.archivosPedidos, 1);
        QVERIFY(QFile::exists(dir.filePath("Desglose de Billetes.xlsx")));
        hijo<QRadioButton>(&d, "RadioButton2")->setChecked(true);
        hijo<QPushButton>(&d, "BitBtn2")->click();
        QVERIFY(c.vistas[1].textos(1).contains("* Trabajadores con Cuenta Bancaria *"));
    }
    // February of a leap year proposes the 29th. Without denominations the
    // screen says where they are set.
    pagos::GuardaDenominaciones(e.carpeta(), {});
    // A leap-year February as the active period, to check the proposed last day.
    estado::Periodo = RPeriodo::de(2008, 2);
    TFrmdesgloseMonedas d;
    d.show();
    QCOMPARE(hijo<QDateEdit>(&d, "DateEdit1")->date(), QDate(2008, 2, 29));
    QLabel *aviso = hijo<QLabel>(&d, "LblSinDenominaciones");
    QVERIFY(aviso->isVisible());
    QVERIFY(aviso->text().contains("Configuración de Billetes y Monedas"));
}

void TestPagosUi::denominaciones()
{
    // No month is created: the denominations dialog works with just the data folder.
    EntornoPrueba e;
    {
        TFrmConfDinero d;
        d.show();
        QLineEdit *valor = hijo<QLineEdit>(&d, "EdValor");
        QPushButton *agregar = hijo<QPushButton>(&d, "BtnAgregar");
        // `BtnAgregar` stays disabled while the amount field is empty.
        QVERIFY(!agregar->isEnabled());
        QTest::keyClicks(valor, "5a0-00");   // only digits go in
        QCOMPARE(valor->text(), QString("5000"));
        agregar->click();
        QVERIFY(valor->text().isEmpty());
        // Adds 20000 and 1000, then 20000 again; the repeat is refused with a message, leaving
        // three entries.
        for (const char *v : {"20000", "1000", "20000"}) {
            QTest::keyClicks(valor, v);
            agregar->click();
        }
        QCOMPARE(e.mensajes().ultimo(), QString("Las cantidades No pueden repetirse"));
        QListWidget *lista = hijo<QListWidget>(&d, "LstBoxDesglose");
        QCOMPARE(lista->count(), 3);
        // The list is kept in descending order and shows padded, comma-grouped amounts: 20,000,
        // then 5,000, then 1,000.
        QCOMPARE(lista->item(0)->text(), QString("    20,000"));
        lista->setCurrentRow(1);
        // Selecting a row copies its value into the field as plain digits.
        QCOMPARE(valor->text(), QString("5000"));
        hijo<QPushButton>(&d, "BtnEliminar")->click();
        // After deleting 5,000 the selection stays on row 1, which now holds 1,000.
        QCOMPARE(lista->currentRow(), 1);
        QCOMPARE(lista->item(1)->text().trimmed(), QString("1,000"));
        hijo<QPushButton>(&d, "BtnAceptar")->click();
    }
    // Only `BtnAceptar` stores the list, read back here as plain numbers.
    QCOMPARE(pagos::LeeDenominaciones(e.carpeta()), QList<long long>({20000, 1000}));
    {
        TFrmConfDinero d;
        QCOMPARE(hijo<QListWidget>(&d, "LstBoxDesglose")->count(), 2);
        // Enter in the amount adds it and keeps the dialog open.
        d.show();
        QLineEdit *valor = hijo<QLineEdit>(&d, "EdValor");
        valor->setFocus();
        QTest::keyClicks(valor, "500");
        // Return in the amount field adds the value and does not close the dialog through a
        // default button.
        QTest::keyClick(valor, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(hijo<QListWidget>(&d, "LstBoxDesglose")->count(), 3);
        QCOMPARE(hijo<QListWidget>(&d, "LstBoxDesglose")->item(2)->text().trimmed(), QString("500"));
        QVERIFY(valor->text().isEmpty());
        // Keypad Enter on an empty field adds nothing.
        QTest::keyClick(valor, Qt::Key_Enter);   // nothing typed: nothing added
        QCOMPARE(hijo<QListWidget>(&d, "LstBoxDesglose")->count(), 3);
        // Cancelling drops the 500 just added, as the unchanged stored list shows.
        hijo<QPushButton>(&d, "BtnCancelar")->click();
    }
    QCOMPARE(pagos::LeeDenominaciones(e.carpeta()), QList<long long>({20000, 1000}));
}

void TestPagosUi::cheques()
{
    EntornoPrueba e;
    creaMes();
    // Four amounts covering the cases the screen sorts apart: positive, negative, zero, and a
    // second positive.
    inserta(CarpetaMes(), "cheques", {{"CHQ_RUT", "1-9"}, {"CHQ_NOMBRE", "ANA SOTO ROJAS"}, {"CHQ_SUELDO", 187350}});
    inserta(CarpetaMes(), "cheques", {{"CHQ_RUT", "2-7"}, {"CHQ_NOMBRE", "ANA ARAYA ROJAS"}, {"CHQ_SUELDO", -15000}});
    inserta(CarpetaMes(), "cheques", {{"CHQ_RUT", "3-5"}, {"CHQ_NOMBRE", "ANA BRAVO ROJAS"}, {"CHQ_SUELDO", 0}});
    inserta(CarpetaMes(), "cheques", {{"CHQ_RUT", "4-3"}, {"CHQ_NOMBRE", "ANA CASTRO ROJAS"}, {"CHQ_SUELDO", 1000}});
    Capturas c;
    TFrmImpCheques d;
    c.instala(d.salidas);
    d.show();
    QTableWidget *g = hijo<QTableWidget>(&d, "DBGrid1");
    QCOMPARE(g->rowCount(), 4);
    // Rows are ordered by name, so row 3 is SOTO with his 187,350.
    QCOMPARE(g->item(0, 1)->text(), QString("ANA ARAYA ROJAS"));   // by name
    QCOMPARE(g->item(3, 2)->text(), QString("187,350"));
    QCOMPARE(hijo<QDateEdit>(&d, "EdtFecha")->date(), QDate(2004, 4, 30));
    hijo<QPushButton>(&d, "BitBtn1")->click();
    // Printing with no row selected only raises the message.
    QCOMPARE(e.mensajes().ultimo(), QString("Seleccione por lo menos un trabajador"));
    QVERIFY(c.vistas.isEmpty());
    // `CheckBox1` selects the rows with a positive amount: CASTRO and SOTO.
    hijo<QCheckBox>(&d, "CheckBox1")->click();   // positive rows only
    QCOMPARE(g->selectionModel()->selectedRows().size(), 2);
    hijo<QCheckBox>(&d, "CheckBox3")->setChecked(false);
    hijo<QPushButton>(&d, "BitBtn1")->click();
    QCOMPARE(c.vistas.size(), 1);
    // Two selected rows give two pages, one cheque each; page 2 is SOTO's, since rows go in grid
    // order.
    QCOMPARE(c.vistas[0].cantidadPaginas(), 2);
    const QStringList t = c.vistas[0].textos(2);
    // The amount is padded on the left with asterisks and closed with ".-".
    QVERIFY(t.contains("*****187,350.-"));
    QVERIFY(t.contains("30"));
    QVERIFY(t.contains("ABRIL"));
    // The payee's name is padded with asterisks to 61 characters: 14 letters plus 47 stars.
    QVERIFY(t.contains("ANA SOTO ROJAS" + QString(61 - 14, '*')));
    // Printing records the chosen date as the cheque date.
    QCOMPARE(estado::FechaCheque, QDate(2004, 4, 30));
    // A row of 0 or less picked by hand is left out and named.
    hijo<QCheckBox>(&d, "CheckBox1")->click();
    for (int fila : {1, 3})
        g->selectionModel()->select(g->model()->index(fila, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    hijo<QPushButton>(&d, "BitBtn1")->click();
    // The message names the zero row by name and RUT, and only SOTO's cheque is printed.
    QVERIFY(e.mensajes().ultimo().contains("ANA BRAVO ROJAS (3-5)"));
    QCOMPARE(c.vistas.size(), 2);
    QCOMPARE(c.vistas[1].cantidadPaginas(), 1);
    g->clearSelection();
    g->selectionModel()->select(g->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    hijo<QPushButton>(&d, "BitBtn1")->click();
    // ARAYA alone, with a negative amount, produces no preview at all.
    QCOMPARE(c.vistas.size(), 2);
    // A click chooses one row: CASTRO, clicked first, gets no cheque once
    // SOTO is clicked.
    for (int fila : {2, 3})
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(fila, 1)).center());
    // After the two clicks only SOTO's row is selected, so one page with his amount is printed.
    hijo<QPushButton>(&d, "BitBtn1")->click();
    QCOMPARE(c.vistas.size(), 3);
    QCOMPARE(c.vistas[2].cantidadPaginas(), 1);
    QVERIFY(c.vistas[2].textos(1).contains("*****187,350.-"));
}

void TestPagosUi::configuracionCheque()
{
    EntornoPrueba e;
    creaMes();
    const QString cfg = CarpetaEmpresa() + "/Empresa.cfg";
    {
        ini::ArchivoIni i(cfg);
        // Writes only two keys; every other cheque setting stays absent, so defaults apply.
        i.escribeTexto("Cheques", "Monto_Fila", "101");
        i.escribeTexto("Cheques", "Largo", "80");
    }
    cheques::TFrmFormatoCheques antes;
    cheques::AplicaFormatoCheque(antes);
    // With `Portador_Columna` absent, printing places the bearer at column 464, while the screen
    // proposes 100.
    QCOMPARE(antes.formato.portador, QPoint(464, 56));   // printing, key absent
    {
        TFrmConfigCheque d;
        d.show();
        // The screen shows file rows divided by four, dropping any remainder: the stored 101 shows
        // as 25 and is written back as 100.
        QCOMPARE(hijo<QSpinBox>(&d, "SpnFila_Monto")->value(), 25);
        QCOMPARE(hijo<QSpinBox>(&d, "SpnColumna_Portador")->value(), 100);   // 400 on this screen
        QCOMPARE(hijo<QSpinBox>(&d, "SpnColumna_Monto")->value(), 75);
        // The stored length, 80 mm, is shown in centimetres.
        QCOMPARE(hijo<QDoubleSpinBox>(&d, "EdLargo")->value(), 8.0);
        QCOMPARE(hijo<QDoubleSpinBox>(&d, "EdAncho")->value(), 15.0);
        hijo<QSpinBox>(&d, "SpnFila_Nombre")->setValue(25);
        // Accepting writes every setting back, not just the changed one. That is why 20 keys exist
        // afterwards, including the 400 the default 100 becomes.
        hijo<QPushButton>(&d, "BtnAceptar")->click();
    }
    const ini::ArchivoIni i(cfg);
    QCOMPARE(i.leeTexto("Cheques", "Monto_Fila"), QString("100"));
    QCOMPARE(i.leeTexto("Cheques", "Nombre_Fila"), QString("100"));
    QCOMPARE(i.leeTexto("Cheques", "Portador_Columna"), QString("400"));
    QCOMPARE(i.leeReal("Cheques", "Largo"), 80.0);
    QCOMPARE(i.claves("Cheques").size(), 20);
    cheques::TFrmFormatoCheques r;
    cheques::AplicaFormatoCheque(r);
    // After saving, printing takes the stored 400 instead of its own 464.
    QCOMPARE(r.formato.portador, QPoint(400, 56));
    // Cancel writes nothing.
    {
        TFrmConfigCheque d;
        d.show();
        hijo<QSpinBox>(&d, "SpnFila_Nombre")->setValue(3);
        hijo<QPushButton>(&d, "BtnCancelar")->click();
    }
    // The value set before cancelling was 3; the file still holds the earlier 100.
    QCOMPARE(ini::ArchivoIni(cfg).leeTexto("Cheques", "Nombre_Fila"), QString("100"));
}

void TestPagosUi::medidaTecleada_data()
{
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<bool>("sale");        // leaves the box with Enter; else "Aceptar" with the focus in it
    QTest::addColumn<double>("largo");     // mm written; 80 when nothing is written
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("point, leaving") << "15.5" << true << 155.0 << "";
    QTest::newRow("comma, leaving") << "15,5" << true << 155.0 << "";
    QTest::newRow("point, Aceptar from the box") << "15.5" << false << 155.0 << "";
    QTest::newRow("comma, Aceptar from the box") << "15,5" << false << 155.0 << "";
    // "15.500" could be 15.5 or 15500. The value is refused and the stored 80 mm stays.
    QTest::newRow("read two ways") << "15.500" << true << 80.0
                                   << "El valor ingresado en \"Largo\" (15.500) puede leerse de dos formas: escriba 15500 o 15,5.";
    // 150 cm is past the 100 cm limit and is refused the same way.
    QTest::newRow("past 100 cm") << "150" << false << 80.0
                                 << "El valor ingresado en \"Largo\" (150) debe estar entre 0,00 y 100,00.";
}

// The cheque's size typed as a clerk types it, under the program's locale:
// "15.5" and "15,5" are 15.5 cm, never 15; a text that cannot be read is
// refused by the field's name, stays as typed and writes nothing.
void TestPagosUi::medidaTecleada()
{
    QFETCH(QString, tecleado);
    QFETCH(bool, sale);
    QFETCH(double, largo);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    creaMes();
    const QString cfg = CarpetaEmpresa() + "/Empresa.cfg";
    // A known stored length of 80 mm, kept by every refused case.
    ini::ArchivoIni(cfg).escribeTexto("Cheques", "Largo", "80");
    {
        TFrmConfigCheque d;
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto *caja = hijo<QDoubleSpinBox>(&d, "EdLargo");
        caja->setFocus();
        // Selecting the whole text first makes the typed value replace the shown 8.0.
        caja->selectAll();
        QTest::keyClicks(caja, tecleado);
        if (sale)
            QTest::keyClick(caja, Qt::Key_Return);
        // When `sale` is false, the focus is still in the box here, so the screen must read the
        // value from the text being typed.
        hijo<QPushButton>(&d, "BtnAceptar")->click();
        if (mensaje.isEmpty()) {
            QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
            QCOMPARE(d.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(e.mensajes().ultimo(), mensaje);
            QVERIFY(d.isVisible());
            QVERIFY(caja->hasFocus());
            // A refused value stays as typed, with the focus back in its box.
            QCOMPARE(caja->text(), tecleado);
            d.hide();
        }
    }
    // Accepted cases write centimetres times ten: 15.5 cm becomes 155.
    QCOMPARE(ini::ArchivoIni(cfg).leeReal("Cheques", "Largo"), largo);
}

void TestPagosUi::chequeSinMedida_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("largo") << "EdLargo" << "Largo" << "El largo del cheque debe ser mayor que 0 cm.";
    QTest::newRow("ancho") << "EdAncho" << "Ancho" << "El ancho del cheque debe ser mayor que 0 cm.";
}

void TestPagosUi::chequeSinMedida()
{
    QFETCH(QString, campo);
    QFETCH(QString, clave);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    creaMes();
    const QString cfg = CarpetaEmpresa() + "/Empresa.cfg";
    ini::ArchivoIni(cfg).escribeTexto("Cheques", "Largo", "80");
    // A page of no size cannot print: the screen keeps the clerk there.
    {
        TFrmConfigCheque d;
        d.show();
        // The field name comes from the data row as a `QString`, while `hijo` takes a Latin-1 C
        // string.
        hijo<QDoubleSpinBox>(&d, campo.toLatin1().constData())->setValue(0);
        // A second change, so the file check below can show that the refused screen wrote nothing
        // at all.
        hijo<QSpinBox>(&d, "SpnFila_Nombre")->setValue(7);
        hijo<QPushButton>(&d, "BtnAceptar")->click();
        QCOMPARE(e.mensajes().ultimo(), mensaje);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(d.isVisible());
        d.hide();
    }
    // An empty `Nombre_Fila` means the key was never written.
    QCOMPARE(ini::ArchivoIni(cfg).leeTexto("Cheques", "Nombre_Fila"), QString());
    QCOMPARE(ini::ArchivoIni(cfg).leeReal("Cheques", "Largo"), 80.0);
    // A 0 stored before sizes were checked: the cheques are refused, not printed.
    ini::ArchivoIni(cfg).escribeTexto("Cheques", clave, "0");
    inserta(CarpetaMes(), "cheques", {{"CHQ_RUT", "1-9"}, {"CHQ_NOMBRE", "ANA SOTO ROJAS"}, {"CHQ_SUELDO", 187350}});
    Capturas c;
    TFrmImpCheques d;
    c.instala(d.salidas);
    d.show();
    // Selects the positive rows, here SOTO's only, so the refusal comes from the size rather than
    // the selection.
    hijo<QCheckBox>(&d, "CheckBox1")->click();
    hijo<QPushButton>(&d, "BitBtn1")->click();
    // The message starts with the same text the configuration screen gives and may add more after
    // it.
    QVERIFY(e.mensajes().ultimo().startsWith(mensaje));
    QVERIFY(c.vistas.isEmpty());
    QVERIFY(c.impresos.isEmpty());
}

void TestPagosUi::sobregiro()
{
    EntornoPrueba e;
    creaMes();
    // With April 2008 active, the screen works on the previous month, March, stored under the key
    // "200803".
    estado::Periodo = RPeriodo::de(2008, 4);
    const QString cfg = CarpetaEmpresa() + "/Sobregiro.cfg";
    {
        ini::ArchivoIni i(cfg);
        i.escribeTexto("1-9", "200803", "5000");
        i.escribeTexto("1-9", "200802", "100");
        i.escribeTexto("2-7", "200802", "7");
        // A section of removals without a month (no «Eliminar Sobregiro»
        // writes one) names no worker: it used to be offered as one.
        i.escribeTexto("Eliminados", "200803", "9");
    }
    {
        TFrmElimSobreGiro d;
        d.show();
        QCOMPARE(hijo<QLabel>(&d, "LblMes")->text(), QString("Marzo"));
        QComboBox *rut = hijo<QComboBox>(&d, "CBxRut");
        // Only the two RUT sections are offered; "Eliminados" is left out.
        QCOMPARE(rut->count(), 2);
        rut->setCurrentIndex(0);
        // The first confirmation is answered "No": the dialog stays open and the key is kept.
        e.mensajes().responde(IdNo);
        hijo<QPushButton>(&d, "BtnAceptar")->click();
        QVERIFY(d.isVisible());
        // The program's question shape: the clerk has just asked for the
        // removal, so "&Aceptar" is Enter's; each button has its Alt letter;
        // a removal is not undone, so Esc and the close box cancel.
        const SolicitudMensaje &pregunta = e.mensajes().mostrados.last();
        QCOMPARE(pregunta.titulo, QString("¡Eliminar!"));
        QCOMPARE(pregunta.texto, QString("¿Seguro de Eliminar Sobregiro?"));
        QCOMPARE(pregunta.botones, QStringList({"&Aceptar", "&Cancelar"}));
        // `RespuestaSegura` gives the answer that Esc or closing the box would give.
        QCOMPARE(RespuestaSegura(pregunta), IdNo);
        QVERIFY(ini::ArchivoIni(cfg).existeClave("1-9", "200803"));
        // With no answer queued this time, the removal goes ahead and the dialog is accepted.
        hijo<QPushButton>(&d, "BtnAceptar")->click();
        QCOMPARE(e.mensajes().ultimo(), QString("Sobregiro correctamente eliminado"));
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    // Only March's entry is removed; SOTO's February entry stays.
    QCOMPARE(ini::ArchivoIni(cfg).claves("1-9"), QStringList{"200802"});
    {
        // The removal is recorded in the file; the list names workers only.
        TFrmElimSobreGiro d;
        QComboBox *rut = hijo<QComboBox>(&d, "CBxRut");
        QCOMPARE(rut->count(), 2);
        // 2-7 is still offered though it has only a February entry, so the list is not limited to
        // the month being removed.
        QCOMPARE(rut->itemText(0) + ',' + rut->itemText(1), QString("1-9,2-7"));
    }
    for (const char *typed : {"4-3", "2-7"}) {
        TFrmElimSobreGiro d;
        d.show();
        // 4-3 has no section at all and 2-7 no March entry; both get the same message.
        hijo<QComboBox>(&d, "CBxRut")->setEditText(typed);
        hijo<QPushButton>(&d, "BtnAceptar")->click();
        QCOMPARE(e.mensajes().ultimo(), QString("Este trabajador no tiene sobregiro este mes"));
    }
    {
        // Nothing chosen: nothing to confirm.
        TFrmElimSobreGiro d;
        d.show();
        QCOMPARE(hijo<QComboBox>(&d, "CBxRut")->currentText(), QString());
        e.mensajes().mostrados.clear();
        hijo<QPushButton>(&d, "BtnAceptar")->click();
        // A single message: an empty RUT is refused before any confirmation is asked.
        QCOMPARE(e.mensajes().mostrados.size(), 1);
        QCOMPARE(e.mensajes().ultimo(), QString("El R.U.T. es incorrecto"));
        QVERIFY(d.isVisible());
    }
    TFrmElimSobreGiro d;
    d.show();
    // A RUT with a stray character is refused with the same message as an empty one.
    hijo<QComboBox>(&d, "CBxRut")->setEditText("1-9]");
    hijo<QPushButton>(&d, "BtnAceptar")->click();
    QCOMPARE(e.mensajes().ultimo(), QString("El R.U.T. es incorrecto"));
    QVERIFY(d.isVisible());
    // The removal is logged in a section named after the month, "Eliminados 200803". The existing
    // "Eliminados" section is left as it was.
    QCOMPARE(ini::ArchivoIni(cfg).secciones(), QStringList({"1-9", "2-7", "Eliminados", "Eliminados 200803"}));
}

void TestPagosUi::registradasEnElMenu()
{
    EntornoPrueba e;
    // Registers the screens first, since the registry is queried before any screen is opened.
    registraPantallas();
    for (const char *n : {"TFrmElegirDeposito", "TFrmdesgloseMonedas", "TFrmConfDinero", "TFrmImpCheques",
                          "TFrmConfigCheque", "TFrmElimSobreGiro"}) {
        QVERIFY2(registroPantallas().registrada(QString::fromLatin1(n)), n);
        QVERIFY2(PantallasDelMenu().contains(QString::fromLatin1(n)), n);
        // Without an active company: the message, no screen, no file.
        e.mensajes().mostrados.clear();
        PeticionPantalla p;
        p.nombre = QString::fromLatin1(n);
        // With no company month created, each screen's opening is refused without a window and
        // with a message about the active company.
        QCOMPARE(registroPantallas().abre(nullptr, p), std::optional<int>(int(QDialog::Rejected)));
        QVERIFY2(e.mensajes().ultimo().contains("Empresa activa"), n);
    }
    // None of the refused openings writes anything into the data folder.
    QCOMPARE(QDir(e.carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Every button of both windows answers to an Alt letter of its own.
void TestPagosUi::botonesConLetraAlt_data()
{
    QTest::addColumn<QString>("ventana");
    QTest::newRow("Sueldos a Depositar") << "deposito";
    QTest::newRow("Desglose de Remuneración") << "desglose";
}

void TestPagosUi::botonesConLetraAlt()
{
    QFETCH(QString, ventana);
    EntornoPrueba e;
    creaMes();
    // Holds either window through their common `QDialog` base, so the rest of the test is the same
    // for both.
    std::unique_ptr<QDialog> d;
    if (ventana == "deposito")
        d = std::make_unique<TFrmElegirDeposito>();
    else
        d = std::make_unique<TFrmdesgloseMonedas>();
    d->show();
    // Waiting until the window is shown makes each button's `isVisible` meaningful; hidden buttons
    // are skipped.
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    for (const QPushButton *b : d->findChildren<QPushButton *>())
        if (b->isVisible())
            QVERIFY2(!LetraAlt(b->text()).isEmpty(), qPrintable(b->text()));
    // Lists the letters used by more than one button, so a failure names the clashes.
    const QStringList repetidas = LetrasAltRepetidas(d.get());
    QVERIFY2(repetidas.isEmpty(), qPrintable(repetidas.join(" / ")));
}

PRUEBA_PANTALLAS_MAIN(TestPagosUi)
#include "test_pagos_ui.moc"
