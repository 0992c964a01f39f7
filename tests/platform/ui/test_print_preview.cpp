/*
 * Qt Test suite for the report preview window TFrmPrintPreview and the reporte printing helpers:
 * page navigation by buttons and keys, zoom, printing to PDF files, spreadsheet and RTF exports,
 * sending by mail, and how failures and cancellations are reported. Before each test, init builds
 * fresh home and environment fixtures, installs file-chooser and file-opener hooks that record
 * into the class's members, and opens a three-page preview. Tests then drive it through buttons
 * found by object name and check files, messages and hook records. Tests that replace the printer
 * probe restore it by passing an empty function, and cleanup deletes the form, restores the mail
 * program and drops the fixtures. Each `_data` slot supplies the rows its matching test runs once
 * per row.
 */
#include "platform/mail/correo.h"
#include "platform/report/reporte.h"
#include "platform/report/ui/impresion.h"
#include "platform/report/ui/print_preview.h"
#include "support/aplicacion_prueba.h"
#include "support/casa_prueba.h"
#include "support/correo_falso.h"
#include "support/disco_lleno.h"
#include "support/entorno_prueba.h"
#include "support/guion_modal.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QPrintDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

using namespace reporte;

namespace {

// One row per page, `paginas` pages, the rows numbered from `primera`.
DocumentoPreparado documento(int paginas, int primera = 1)
{
    // The detail band has saltoPaginaAntes set, so each imprime call below starts a new page. For
    // example, documento(3) gives pages "Fila 1".."Fila 3", and documento(50, 201) gives "Fila
    // 201".."Fila 250".
    Reporte rep;
    rep.titulo = QStringLiteral("Informe de prueba");
    Banda &det = rep.banda(TipoBanda::Detalle, 10);
    det.saltoPaginaAntes = true;
    det.campo("fila", 0, 0, 50, 5);
    GeneradorReporte gen(rep);
    for (int i = primera; i < primera + paginas; ++i) {
        // The field is set before each imprime, so every page carries its own row text.
        det["fila"] = QStringLiteral("Fila %1").arg(i);
        gen.imprime(det);
    }
    return gen.termina();
}

QByteArray leeArchivo(const QString &ruta)
{
    QFile f(ruta);
    // An unreadable or missing file yields an empty array, so the contains/startsWith checks on it
    // fail rather than erroring.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Seeds a file with known bytes, so tests can tell whether an export replaced it.
void escribeArchivo(const QString &ruta, const QByteArray &contenido)
{
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(contenido);
}

}  // namespace

// Each private slot is a test that Qt Test runs between init and cleanup; the private helpers act
// on the preview held in m_forma.
class TestPrintPreview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void abreConTituloYEtiqueta();
    void paginaConBotonesYTeclas();
    void unaSolaPagina();
    void zoom();
    void imprimeLasCopias();
    void sinCopiasNoImprime();
    void imprimeTrasUnaFalla_data();
    void imprimeTrasUnaFalla();
    void directoSinImpresora();
    void sinImpresoraImprimeEnPdf_data();
    void sinImpresoraImprimeEnPdf();
    void fuenteLargaPaginaAlMostrar();
    void abreEnElAreaDisponible();
    void vistaModalEsperaAlCierre();
    void guardaHojaSobreArchivoExistente_data();
    void guardaHojaSobreArchivoExistente();
    void guardaRtfYLoAbre();
    void dialogoCanceladoNoEscribe();
    void enviaPorCorreo();
    void correoNoConfigurado();
    void discoLlenoConservaElArchivo_data();
    void discoLlenoConservaElArchivo();
    void impresionConDialogoDiceComoTermino_data();
    void impresionConDialogoDiceComoTermino();

private:
    // If the button is missing, QVERIFY2 records the failure and returns from clic only, so the
    // calling test keeps running with that failure logged.
    void clic(const char *nombre)
    {
        QAbstractButton *b = m_forma->findChild<QAbstractButton *>(QLatin1String(nombre));
        QVERIFY2(b, nombre);
        b->click();
    }
    // Reads the page label, whose text has the form "Pág.:current/total" followed by padding
    // spaces.
    QString etiqueta() const { return m_forma->findChild<QLabel *>("LblPaginas")->text(); }

    std::unique_ptr<CasaPrueba> m_casa;
    std::unique_ptr<EntornoPrueba> m_entorno;
    // QPointer becomes null when the window is deleted, which is how tests detect that the preview
    // closed.
    QPointer<TFrmPrintPreview> m_forma;
    // m_filtro and m_propuesto record what the preview passed to the file chooser, and m_elegido
    // is what the chooser returns (empty acts as a cancelled dialog). m_abierto records the path
    // handed to the file opener.
    QString m_propuesto, m_filtro, m_elegido, m_abierto;
};

void TestPrintPreview::init()
{
    m_casa = std::make_unique<CasaPrueba>();
    m_entorno = std::make_unique<EntornoPrueba>();
    // Cleared so a previous test's recorded paths cannot satisfy this test's checks.
    m_propuesto.clear();
    m_filtro.clear();
    m_elegido.clear();
    m_abierto.clear();
    // Replaces the real save dialog: the preview's filter and proposed path are recorded, and the
    // test decides the answer through m_elegido.
    TFrmPrintPreview::fijaSelectorArchivo([this](QWidget *, const QString &filtro, const QString &, const QString &propuesto) {
        m_filtro = filtro;
        m_propuesto = propuesto;
        return m_elegido;
    });
    TFrmPrintPreview::fijaAbridorArchivo([this](const QString &ruta) { m_abierto = ruta; });
    // Every test starts from a three-page preview that is exposed on screen, so clicks and key
    // presses reach a visible window.
    m_forma = TFrmPrintPreview::abre(documento(3));
    QVERIFY(QTest::qWaitForWindowExposed(m_forma));
}

void TestPrintPreview::cleanup()
{
    // If the preview already closed, the QPointer is null and the delete does nothing.
    delete m_forma;
    // Restores the mail program, because the mail tests install a fake one.
    correo::fijaProgramaCorreo("xdg-email");
    m_entorno.reset();
    m_casa.reset();
}

void TestPrintPreview::abreConTituloYEtiqueta()
{
    QCOMPARE(m_forma->windowTitle(), QStringLiteral("Visualización Previa - Informe de prueba"));
    QCOMPARE(TFrmPrintPreview::actual(), m_forma.data());
    // Tag holds the page count of the open document.
    QCOMPARE(m_forma->Tag, 3);
    QCOMPARE(etiqueta(), QStringLiteral("Pág.:1/3     "));
    QVERIFY(m_forma->isMaximized());
    QCOMPARE(m_forma->findChild<QPushButton *>("BitBtn3")->toolTip(), QStringLiteral("Envia Informe por Email"));
    // A second preview replaces the first.
    QPointer<TFrmPrintPreview> segunda = TFrmPrintPreview::abre(documento(1));
    // Flushing deferred deletions makes the first window's pending deletion happen now, so m_forma
    // can be checked for null right away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_forma);
    QCOMPARE(TFrmPrintPreview::actual(), segunda.data());
    // Hands the new window to m_forma so cleanup deletes it.
    m_forma = segunda;
}

void TestPrintPreview::paginaConBotonesYTeclas()
{
    clic("SBSiguiente");
    QCOMPARE(m_forma->paginaActual(), 2);
    QCOMPARE(etiqueta(), QStringLiteral("Pág.:2/3     "));
    clic("SBUltima");
    QCOMPARE(m_forma->paginaActual(), 3);
    // Navigation clamps at both ends: "next" on the last page and "previous" on the first leave
    // the page unchanged.
    clic("SBSiguiente");
    QCOMPARE(m_forma->paginaActual(), 3);
    clic("SBAnterior");
    QCOMPARE(m_forma->paginaActual(), 2);
    clic("SBPrimera");
    QCOMPARE(m_forma->paginaActual(), 1);
    clic("SBAnterior");
    QCOMPARE(m_forma->paginaActual(), 1);

    // Keys reach the window before its controls, the page view included.
    QWidget *vista = m_forma->findChild<QScrollArea *>("QRPreview1");
    // The key is sent to the scroll area, not the window, which proves the window sees page keys
    // before its child controls.
    QTest::keyClick(vista, Qt::Key_PageDown);
    QCOMPARE(m_forma->paginaActual(), 2);
    QTest::keyClick(m_forma->findChild<QPushButton *>("Btn100"), Qt::Key_PageDown);
    QCOMPARE(m_forma->paginaActual(), 3);
    QTest::keyClick(m_forma, Qt::Key_PageUp);
    QCOMPARE(m_forma->paginaActual(), 2);
    // Ctrl+PageUp jumps to the first page and Ctrl+PageDown to the last.
    QTest::keyClick(m_forma, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(m_forma->paginaActual(), 1);
    QTest::keyClick(m_forma, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(m_forma->paginaActual(), 3);
    QCOMPARE(etiqueta(), QStringLiteral("Pág.:3/3     "));
    // Escape from any control closes the preview, as the clerk's other windows.
    QTest::keyClick(vista, Qt::Key_Escape);
    // QTRY polls because the window is deleted asynchronously after it closes.
    QTRY_VERIFY(m_forma.isNull());
}

void TestPrintPreview::unaSolaPagina()
{
    // Replaces the three-page preview from init with a one-page one, so every navigation button
    // must stay on page 1.
    m_forma = TFrmPrintPreview::abre(documento(1));
    clic("SBSiguiente");
    clic("SBUltima");
    QCOMPARE(m_forma->paginaActual(), 1);
    clic("SBAnterior");
    clic("SBPrimera");
    QCOMPARE(m_forma->paginaActual(), 1);
    QCOMPARE(etiqueta(), QStringLiteral("Pág.:1/1     "));
}

void TestPrintPreview::zoom()
{
    // Leaves the maximized state and fixes the size, so the fit-to-width and fit-to-page results
    // are measured against a known viewport.
    m_forma->showNormal();
    m_forma->resize(800, 600);
    QApplication::processEvents();
    QScrollArea *area = m_forma->findChild<QScrollArea *>("QRPreview1");
    const double pxPorMm = m_forma->logicalDpiX() / 25.4;

    clic("Btn100");
    QCOMPARE(m_forma->zoom(), 1.0);
    // At 100% the page widget is the 215.9 mm page width in logical pixels plus 24. At 96 dpi that
    // is about 816 + 24, roughly 840 pixels.
    QCOMPARE(area->widget()->width(), qCeil(215.9 * pxPorMm) + 24);

    clic("BtnAnchoPag");
    // Fit-to-width matches the viewport width within 2 pixels of rounding.
    QVERIFY(qAbs(area->widget()->width() - area->viewport()->width()) <= 2);

    clic("BtnCompleta");
    // Fit-to-page makes the page height match the viewport within -2..+1 pixels, which needs a
    // zoom below 100% in a 600-pixel-high window.
    QVERIFY(area->widget()->height() <= area->viewport()->height() + 1);
    QVERIFY(area->widget()->height() >= area->viewport()->height() - 2);
    QVERIFY(m_forma->zoom() < 1.0);
}

void TestPrintPreview::imprimeLasCopias()
{
    const QString pdf = m_entorno->carpeta() + QStringLiteral("/impreso.pdf");
    QPrinter *impresora = m_forma->impresora();
    // Sending the output to a PDF file lets the test inspect what would have reached a printer.
    impresora->setOutputFormat(QPrinter::PdfFormat);
    impresora->setOutputFileName(pdf);
    impresora->setCopyCount(2);
    clic("BtnImprimir");
    // The PDF page tree's /Count is the total page count, so 3 pages × 2 copies gives 6.
    QVERIFY(leeArchivo(pdf).contains("/Count 6"));  // three pages, twice
    // Printing leaves the printer's copy count as the test set it.
    QCOMPARE(impresora->copyCount(), 2);
}

void TestPrintPreview::sinCopiasNoImprime()
{
    const QString pdf = m_entorno->carpeta() + QStringLiteral("/impreso.pdf");
    QPrinter impresora;
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(pdf);
    // Zero copies still returns true but creates no file at all.
    QVERIFY(reporte::imprimeCopias(impresora, documento(2), 0));
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(reporte::imprimeCopias(impresora, documento(2), 1));
    // One copy of a two-page document gives /Count 2.
    QVERIFY(leeArchivo(pdf).contains("/Count 2"));
}

void TestPrintPreview::imprimeTrasUnaFalla_data()
{
    QTest::addColumn<QString>("primero");   // the failing set-up's file, under the test folder
    QTest::addColumn<QString>("motivo");
    QTest::newRow("carpeta inexistente") << "/no/existe/informe.pdf"
                                         << ": la carpeta no existe.";
}

void TestPrintPreview::imprimeTrasUnaFalla()
{
    QFETCH(QString, primero);
    QFETCH(QString, motivo);
    // A probe that returns no printer names makes the code behave as if none were installed.
    reporte::fijaSondaImpresoras([] { return QStringList(); });
    QPrinter *impresora = m_forma->impresora();
    impresora->setOutputFormat(QPrinter::PdfFormat);
    // The output path is made to fail: here it is a folder that does not exist under the test
    // folder.
    impresora->setOutputFileName(primero.isEmpty() ? QString() : m_entorno->carpeta() + primero);
    impresora->setOutputFormat(QPrinter::PdfFormat);
    clic("BtnImprimir");
    // Exactly one message is shown, and it is an error.
    QCOMPARE(m_entorno->mensajes().mostrados.size(), 1);
    QCOMPARE(m_entorno->mensajes().mostrados.last().tipo, TipoMensaje::Error);
    const QString falla = m_entorno->mensajes().ultimo();
    // The error starts with the fixed sentence and ends with the row's reason.
    QVERIFY2(falla.startsWith(QStringLiteral("No se pudo imprimir el informe.")) && falla.endsWith(motivo),
             qPrintable(falla));

    // The clerk chooses a file in the set-up and prints again: it works and
    // says where the file went.
    const QString pdf = m_entorno->carpeta() + QStringLiteral("/informe.pdf");
    // The same printer object is reused with a valid path, showing that the earlier failure leaves
    // no state that blocks a retry.
    impresora->setOutputFileName(pdf);
    clic("BtnImprimir");
    QVERIFY(leeArchivo(pdf).contains("/Count 3"));
    // A successful print to a file reports the native-separator path as an information message.
    QCOMPARE(m_entorno->mensajes().ultimo(), QStringLiteral("El informe se grabó en ") + QDir::toNativeSeparators(pdf));
    QCOMPARE(m_entorno->mensajes().mostrados.last().tipo, TipoMensaje::Informacion);
    // An empty function restores the default printer probe.
    reporte::fijaSondaImpresoras({});
}

void TestPrintPreview::directoSinImpresora()
{
    reporte::fijaSondaImpresoras([] { return QStringList(); });
    const reporte::ResultadoImpresion r = reporte::imprimeDirecto(documento(1));
    // imprimeDirecto reports the missing printer through the returned result, with impreso false
    // and a reason in motivo.
    QVERIFY(!r.impreso);
    QCOMPARE(r.motivo, QStringLiteral("No hay ninguna impresora instalada en este equipo."));
    reporte::fijaSondaImpresoras({});
}

void TestPrintPreview::sinImpresoraImprimeEnPdf_data()
{
    QTest::addColumn<bool>("acepta");
    QTest::newRow("imprime en el archivo") << true;
    QTest::newRow("dialogo cancelado") << false;
}

// With no printer and no file chosen, "Imprimir" opens the print dialog on a
// PDF file named after the report (no double dot) in the documents folder.
void TestPrintPreview::sinImpresoraImprimeEnPdf()
{
    QFETCH(bool, acepta);
    reporte::fijaSondaImpresoras([] { return QStringList(); });
    DocumentoPreparado d = documento(2);
    // A title ending in "..." must give a file name without the dots, so "...de sueldo..." becomes
    // "...de sueldo.pdf".
    d.titulo = QStringLiteral("Vista preliminar liquidación de sueldo...");
    m_forma = TFrmPrintPreview::abre(d);
    const QString esperado = m_casa->documentos() + QStringLiteral("/Vista preliminar liquidación de sueldo.pdf");
    QString propuesto;
    bool enPdf = false;
    // GuionModal runs the lambda when a QPrintDialog opens, so the test can inspect the dialog's
    // printer settings and then accept or reject it.
    GuionModal guion;
    guion.cuando(QStringLiteral("QPrintDialog"), [&](QWidget *w) {
        auto *dialogo = static_cast<QPrintDialog *>(w);
        propuesto = dialogo->printer()->outputFileName();
        enPdf = dialogo->printer()->outputFormat() == QPrinter::PdfFormat;
        if (acepta)
            dialogo->accept();
        else
            dialogo->reject();
    });
    clic("BtnImprimir");
    // The probe is restored before any check can end the test.
    reporte::fijaSondaImpresoras({});
    // completo fails the test if the dialog never appeared; falla explains why.
    QVERIFY2(guion.completo(), qPrintable(guion.falla));
    QCOMPARE(propuesto, esperado);
    QVERIFY(enPdf);
    if (acepta) {
        const QByteArray pdf = leeArchivo(esperado);
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.contains("/Count 2"));
        QCOMPARE(m_entorno->mensajes().ultimo(), QStringLiteral("El informe se grabó en ") + QDir::toNativeSeparators(esperado));
        QCOMPARE(m_entorno->mensajes().mostrados.last().tipo, TipoMensaje::Informacion);
    } else {
        // A cancelled dialog writes no file and shows no message.
        QVERIFY(!QFile::exists(esperado));
        QVERIFY(m_entorno->mensajes().mostrados.isEmpty());
    }
}

// A long report shows its first page having laid out only the first
// stretch; the rest is counted while the window waits, and only the stretch
// of the page shown is kept.
void TestPrintPreview::fuenteLargaPaginaAlMostrar()
{
    QList<int> armados;
    // Stretch k is built from rows starting at 1 + 100·k: stretches 0 and 1 have 100 pages and
    // stretch 2 has 50, so there are 250 pages in total and each page number equals its row
    // number. armados logs every build.
    auto fuente = std::make_shared<FuenteTramos>(QStringLiteral("Largo"), 3, [&](int k) {
        armados << k;
        return documento(k < 2 ? 100 : 50, 1 + 100 * k);
    });
    m_forma = TFrmPrintPreview::abre(fuente);
    // Opening builds only the first stretch.
    QCOMPARE(armados, QList<int>{0});
    QCOMPARE(m_forma->fuente().pagina(1)->textos(), QStringList{"Fila 1"});
    // Until counting finishes, the label shows only the pages laid out so far.
    QCOMPARE(etiqueta(), QStringLiteral("Pág.:1/100     "));
    // QTRY lets the event loop run while the remaining stretches are counted, which brings the
    // total to 250.
    QTRY_COMPARE(etiqueta(), QStringLiteral("Pág.:1/250     "));
    QCOMPARE(armados, (QList<int>{0, 1, 2}));
    QCOMPARE(m_forma->Tag, 250);

    clic("SBUltima");
    QCOMPARE(m_forma->paginaActual(), 250);
    QCOMPARE(etiqueta(), QStringLiteral("Pág.:250/250     "));
    QCOMPARE(m_forma->fuente().pagina(250)->textos(), QStringList{"Fila 250"});
    // Back to the first page: its stretch was let go and is laid out again.
    clic("SBPrimera");
    QCOMPARE(m_forma->fuente().pagina(1)->textos(), QStringList{"Fila 1"});
    // Stretch 0 is built again, which shows that leaving page 1 discarded it.
    QCOMPARE(armados, (QList<int>{0, 1, 2, 0}));
    // The printer walks every page in order.
    const QString pdf = m_entorno->carpeta() + QStringLiteral("/largo.pdf");
    m_forma->impresora()->setOutputFormat(QPrinter::PdfFormat);
    m_forma->impresora()->setOutputFileName(pdf);
    clic("BtnImprimir");
    // Printing covers all three stretches, giving 250 pages.
    QVERIFY(leeArchivo(pdf).contains("/Count 250"));
}

void TestPrintPreview::abreEnElAreaDisponible()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A maximized window is accepted even if its frame reaches past the available area.
    QVERIFY(area.contains(m_forma->frameGeometry()) || m_forma->isMaximized());
    QVERIFY(m_forma->geometry().width() <= area.width());
    QVERIFY(m_forma->geometry().height() <= area.height());
}

void TestPrintPreview::vistaModalEsperaAlCierre()
{
    bool cerrada = false;
    // The timer fires inside muestraModal's wait, checks that the window is application-modal, and
    // closes it.
    QTimer::singleShot(50, this, [&] {
        QVERIFY(TFrmPrintPreview::actual());
        QCOMPARE(TFrmPrintPreview::actual()->windowModality(), Qt::ApplicationModal);
        cerrada = true;
        TFrmPrintPreview::actual()->close();
    });
    // muestraModal does not return until the window is closed.
    TFrmPrintPreview::muestraModal(documento(2));
    QVERIFY(cerrada);
    // Once closed, the window is no longer the current preview.
    QVERIFY(!TFrmPrintPreview::actual());
}

void TestPrintPreview::guardaHojaSobreArchivoExistente_data()
{
    QTest::addColumn<int>("respuesta");
    QTest::newRow("No deja el archivo") << IdNo;
    QTest::newRow("Sí lo reemplaza") << IdYes;
}

void TestPrintPreview::guardaHojaSobreArchivoExistente()
{
    QFETCH(int, respuesta);
    m_elegido = m_entorno->carpeta() + QStringLiteral("/informe.xlsx");
    escribeArchivo(m_elegido, "viejo");
    // Queues the answer that the next question will receive.
    m_entorno->mensajes().responde(respuesta);
    // BitBtn1 exports the report as a spreadsheet.
    clic("BitBtn1");
    // Proposed in the documents folder, where the preview's PDFs go too.
    QCOMPARE(m_propuesto, m_casa->documentos() + QStringLiteral("/Informe de prueba.xlsx"));
    QCOMPARE(m_filtro, QStringLiteral("Archivo Excel (*.xlsx)"));
    // The question, and on "Sí" where the workbook went.
    QCOMPARE(m_entorno->mensajes().mostrados.size(), respuesta == IdNo ? 1 : 2);
    if (respuesta != IdNo)
        QCOMPARE(m_entorno->mensajes().ultimo(), "La planilla se grabó en " + QDir::toNativeSeparators(m_elegido));
    const SolicitudMensaje pregunta = m_entorno->mensajes().mostrados.first();
    QCOMPARE(pregunta.tipo, TipoMensaje::Pregunta);
    QCOMPARE(pregunta.titulo, QStringLiteral("¡Atención!"));
    QCOMPARE(pregunta.texto, QStringLiteral("¡Este archivo ya Existe! ¿Desea continuar?"));
    if (respuesta == IdNo)
        QCOMPARE(leeArchivo(m_elegido), QByteArray("viejo"));
    else
        QVERIFY(leeArchivo(m_elegido).startsWith("PK"));
    // The preview closes whether the file was written or not.
    QVERIFY(!m_forma || !m_forma->isVisible());  // closes in every case
    // Spreadsheet exports never open the file afterwards.
    QVERIFY(m_abierto.isEmpty());
}

void TestPrintPreview::guardaRtfYLoAbre()
{
    m_elegido = m_entorno->carpeta() + QStringLiteral("/informe.rtf");
    // BitBtn2 exports RTF, and the new file is opened through the opener hook.
    clic("BitBtn2");
    QCOMPARE(m_propuesto, m_casa->documentos() + QStringLiteral("/Informe de prueba.rtf"));
    QVERIFY(m_entorno->mensajes().mostrados.isEmpty());  // a new file: no question
    const QByteArray rtf = leeArchivo(m_elegido);
    QVERIFY(rtf.contains("Fila 2"));
    QCOMPARE(m_abierto, m_elegido);
    QVERIFY(!m_forma || !m_forma->isVisible());
}

void TestPrintPreview::dialogoCanceladoNoEscribe()
{
    // An empty chooser result acts as a cancelled save dialog: nothing is written, nothing is
    // asked, and the preview still closes.
    m_elegido.clear();
    clic("BitBtn1");
    QVERIFY(m_entorno->mensajes().mostrados.isEmpty());
    QVERIFY(QDir(m_entorno->carpeta()).entryList({"*.xlsx"}).isEmpty());
    QVERIFY(!m_forma || !m_forma->isVisible());
}

void TestPrintPreview::enviaPorCorreo()
{
    const QString carpeta = m_entorno->subcarpeta("correo");
    // The fake mail program writes its arguments, one per line, to argumentos.txt in the given
    // folder.
    correo::fijaProgramaCorreo(programaCorreoFalso(carpeta, 0));
    const QStringList antes = QDir(m_entorno->carpeta()).entryList(QDir::Files);
    clic("BitBtn3");
    QVERIFY(m_entorno->mensajes().mostrados.isEmpty());
    const QStringList argumentos = QString::fromUtf8(leeArchivo(carpeta + "/argumentos.txt")).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(argumentos.mid(0, 3), QStringList({"--utf8", "--subject", "Informe de prueba"}));
    QStringList adjuntos;
    // After the first three arguments they come in "--attach path" pairs. With three pages the
    // paths sit at indices 4, 6, 8 and 10.
    for (int i = 3; i + 1 < argumentos.size(); i += 2) {
        QCOMPARE(argumentos.at(i), QStringLiteral("--attach"));
        adjuntos << QFileInfo(argumentos.at(i + 1)).fileName();
    }
    // Every page as HTML, the whole report as RTF.
    QCOMPARE(adjuntos, QStringList({"Informe de prueba.htm", "Informe de prueba2.htm", "Informe de prueba3.htm",
                                    "Informe de prueba.rtf"}));
    // Index 6 is the second attachment, the HTML for page 2.
    QVERIFY(leeArchivo(argumentos.at(6)).contains(">Fila 2<"));
    // Nothing is left in the data folder.
    QCOMPARE(QDir(m_entorno->carpeta()).entryList(QDir::Files), antes);
    // Removes the folder holding the attachments after the checks.
    QDir(QFileInfo(argumentos.at(4)).absolutePath()).removeRecursively();
    // Unlike the exports, sending by mail leaves the preview open.
    QVERIFY(m_forma->isVisible());
}

void TestPrintPreview::correoNoConfigurado()
{
    // The fake mail program is built with a different second argument, which makes the preview
    // report that mail is not configured.
    correo::fijaProgramaCorreo(programaCorreoFalso(m_entorno->subcarpeta("correo"), 3));
    clic("BitBtn3");
    QVERIFY(m_entorno->mensajes().contiene(QStringLiteral("Su Computador no está configurado para el envio de email")));
}

void TestPrintPreview::discoLlenoConservaElArchivo_data()
{
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<bool>("limiteSistema");   // the system's file-size limit rather than a failed write
    QTest::newRow("PDF") << "BtnImprimir" << "informe.pdf" << false;
    QTest::newRow("PDF, límite del sistema") << "BtnImprimir" << "informe.pdf" << true;
    QTest::newRow("RTF") << "BitBtn2" << "informe.rtf" << false;
    QTest::newRow("hoja") << "BitBtn1" << "informe.xlsx" << false;
    QTest::newRow("hoja, límite del sistema") << "BitBtn1" << "informe.xlsx" << true;
}

// A print to a file or an export that cannot reach the disk leaves the file
// it would replace byte for byte and no temporary file beside it, tells the
// clerk which file and why, and never says it was saved or opens it.
void TestPrintPreview::discoLlenoConservaElArchivo()
{
    QFETCH(QString, boton);
    QFETCH(QString, archivo);
    QFETCH(bool, limiteSistema);
    const QString carpeta = m_entorno->subcarpeta("salida");
    const QString ruta = carpeta + QLatin1Char('/') + archivo;
    escribeArchivo(ruta, "viejo");
    // The listing includes hidden files, so any temporary file left beside the target would change
    // it.
    const QStringList antes = QDir(carpeta).entryList(QDir::Files | QDir::Hidden);
    m_elegido = ruta;
    QPrinter *impresora = m_forma->impresora();
    impresora->setOutputFormat(QPrinter::PdfFormat);
    // The printer is also pointed at the target file, for the rows that print with BtnImprimir.
    impresora->setOutputFileName(ruta);
    {
        // The simulated full disk lasts only for this block, so the checks below read files
        // normally.
        DiscoLleno lleno(limiteSistema ? DiscoLleno::Forma::LimiteSistema : DiscoLleno::Forma::Escritura, 160);
        clic(boton.toLatin1().constData());
    }
    QCOMPARE(leeArchivo(ruta), QByteArray("viejo"));
    QCOMPARE(QDir(carpeta).entryList(QDir::Files | QDir::Hidden), antes);
    const QList<SolicitudMensaje> &mostrados = m_entorno->mensajes().mostrados;
    QVERIFY(!mostrados.isEmpty());
    QCOMPARE(mostrados.last().tipo, TipoMensaje::Error);
    // DiceDiscoLleno checks that the last error names the file and gives the reason.
    QVERIFY2(DiceDiscoLleno(mostrados.last().texto, ruta), qPrintable(mostrados.last().texto));
    // No information message may appear, because that would claim the file was saved.
    for (const SolicitudMensaje &m : mostrados)
        QVERIFY2(m.tipo != TipoMensaje::Informacion, qPrintable(m.texto));
    QVERIFY(m_abierto.isEmpty());
}

void TestPrintPreview::impresionConDialogoDiceComoTermino_data()
{
    QTest::addColumn<bool>("grafico");       // a chart painted, not a report
    QTest::addColumn<bool>("hayImpresora");  // the desktop lists a printer
    QTest::addColumn<bool>("discoLleno");
    QTest::addColumn<bool>("acepta");        // the print dialog accepted
    QTest::addColumn<int>("tipo");           // of the one message; -1: none
    QTest::addColumn<QString>("texto");      // its start; "grabó" when it names the file
    QTest::newRow("informe en archivo") << false << false << false << true << int(TipoMensaje::Informacion) << "grabó";
    QTest::newRow("informe, disco lleno") << false << false << true << true << int(TipoMensaje::Error)
                                          << "No se pudo imprimir el informe.";
    QTest::newRow("informe, impresora sin archivo ni cola")
        << false << true << false << true << int(TipoMensaje::Error) << "No se pudo imprimir el informe.";
    QTest::newRow("informe, diálogo cancelado") << false << false << false << false << -1 << "";
    QTest::newRow("gráfico en archivo") << true << false << false << true << int(TipoMensaje::Informacion) << "grabó";
    QTest::newRow("gráfico, impresora sin archivo ni cola")
        << true << true << false << true << int(TipoMensaje::Error) << "No se pudo imprimir el gráfico.";
}

// The print dialog of the screens that print without the preview (the
// book, its folio pages, the slips, the charts): a print that cannot start
// says so with why, one to a file says where it went, a cancelled dialog
// says nothing.
void TestPrintPreview::impresionConDialogoDiceComoTermino()
{
    QFETCH(bool, grafico);
    QFETCH(bool, hayImpresora);
    QFETCH(bool, discoLleno);
    QFETCH(bool, acepta);
    QFETCH(int, tipo);
    QFETCH(QString, texto);
    // The probe lists a single printer named "Laser" or none, depending on the row.
    reporte::fijaSondaImpresoras([hayImpresora] { return hayImpresora ? QStringList{"Laser"} : QStringList(); });
    GuionModal guion;
    QString archivo;
    guion.cuando(QStringLiteral("QPrintDialog"), [&](QWidget *w) {
        auto *dialogo = static_cast<QPrintDialog *>(w);
        archivo = dialogo->printer()->outputFileName();
        if (acepta)
            dialogo->accept();
        else
            dialogo->reject();
    });
    bool impreso = false;
    {
        // The full-disk simulation here is built from a ".pdf" suffix and lasts only for the print
        // call.
        std::unique_ptr<DiscoLleno> lleno;
        if (discoLleno)
            lleno = std::make_unique<DiscoLleno>(QStringLiteral(".pdf"), 160);
        // Charts go through pintaConDialogo, which paints with the lambda. Its title
        // "Anticipos..." gives the proposed file Anticipos.pdf.
        if (grafico)
            impreso = reporte::pintaConDialogo(nullptr, QStringLiteral("Anticipos..."),
                                               [](QPainter &p) { p.drawText(100, 100, QStringLiteral("ANTICIPOS")); });
        else
            impreso = reporte::imprimeConDialogo(documento(2), nullptr);
    }
    reporte::fijaSondaImpresoras({});
    QVERIFY2(guion.completo(), qPrintable(guion.falla));
    const QList<SolicitudMensaje> &mostrados = m_entorno->mensajes().mostrados;
    // The print helpers return true only when the outcome is an information message, that is, when
    // the file was saved.
    QCOMPARE(impreso, tipo == int(TipoMensaje::Informacion));
    // A cancelled dialog shows no message, so there is nothing more to check.
    if (tipo < 0) {
        QVERIFY(mostrados.isEmpty());
        return;
    }
    QCOMPARE(mostrados.size(), 1);
    QCOMPARE(int(mostrados.last().tipo), tipo);
    if (texto == QStringLiteral("grabó")) {
        // The proposed file is in the documents folder and is named after the title.
        QCOMPARE(archivo, m_casa->documentos() + (grafico ? "/Anticipos.pdf" : "/Informe de prueba.pdf"));
        QVERIFY(leeArchivo(archivo).startsWith("%PDF"));
        QCOMPARE(mostrados.last().texto, QStringLiteral("El %1 se grabó en ").arg(grafico ? "gráfico" : "informe")
                                             + QDir::toNativeSeparators(archivo));
    } else {
        // Error text is the fixed first line, a newline, then the reason; 581 requires that
        // something follows the newline.
        QVERIFY2(mostrados.last().texto.startsWith(texto + QLatin1Char('\n')), qPrintable(mostrados.last().texto));
        QVERIFY2(mostrados.last().texto.size() > texto.size() + 1, "dice por qué");
        if (discoLleno)
            QVERIFY2(DiceDiscoLleno(mostrados.last().texto, archivo), qPrintable(mostrados.last().texto));
    }
}

PRUEBA_PANTALLAS_MAIN(TestPrintPreview)
#include "test_print_preview.moc"
