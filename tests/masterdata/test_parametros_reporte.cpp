#include "core/estado.h"
#include "masterdata/parametros.h"
#include "masterdata/reporte_parametros.h"
#include "platform/mail/correo.h"
#include "platform/report/pintor.h"
#include "platform/report/exportaciones.h"
#include "support/correo_falso.h"
#include "support/planilla_prueba.h"
#include "support/cifras_prueba.h"
#include "support/entorno_prueba.h"
#include "fixture_parametros.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace parametros;

// Each slot makes its own EntornoPrueba, so the only state shared between slots is the mail
// program, which the mail slots restore.
class TestParametrosReporte : public QObject {
    Q_OBJECT
private slots:
    void muestraLoGuardadoConLasCrucesDeLaPantalla();
    void sinFilaAvisa();
    void correoEntregaLosArchivos();
    void correoSinClienteAvisa();
    // QTest runs planillaConCifras once for each row added here, fetching that row's columns by
    // name.
    void planillaConCifras_data();
    void planillaConCifras();
};

namespace {

// Saves one row with the Fija option and amounts written as the screen stores them, with a dot for
// decimals and no thousands mark. It sets only index 3 of factorMes and utmMes, with "30,000" for
// UTM, which the report must print as 30.000. Returns the month folder given by fixture::activa.
QString guardaFila()
{
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    ValoresParametros v;
    v.gratificacion = OpcionGratificacion::Fija;
    v.uf = "17974.81";
    v.utm = "32206";
    v.sulMinimo = "135000";
    v.caja = "LOS ANDES";
    v.cajaCodPrevi = "01";
    v.factorMes[3] = "1.023";
    v.utmMes[3] = "30,000";
    GuardaParametros(mes, v, {});
    return mes;
}

// The text printed on the line of a caption, right after it.
QString cruzJunto(const reporte::PaginaPreparada &p, const QString &texto)
{
    // If several texts equal the caption, the last one's box wins because each match overwrites y
    // and x.
    double y = -1, x = 0;
    for (const auto &e : p.elementos)
        if (e.tipo == reporte::ElementoPagina::Tipo::Texto && e.texto == texto) {
            y = e.caja.top();
            x = e.caja.right();
        }
    // A second pass is needed because the box's text may come before its caption in the element
    // list. It matches a text on the same top whose left edge touches the caption's right edge,
    // within 0.01. An unchecked box is an empty text and returns QString(), while "<ninguno>"
    // keeps a missing box apart from an empty one.
    for (const auto &e : p.elementos)
        if (e.tipo == reporte::ElementoPagina::Tipo::Texto && qAbs(e.caja.top() - y) < 0.01
            && qAbs(e.caja.left() - x) < 0.01)
            return e.texto;
    return "<ninguno>";
}

// True when any file whose name starts with "Parametros" remains anywhere below the folder,
// searching subfolders too.
bool quedanArchivosParametros(const QString &carpeta)
{
    QDirIterator it(carpeta, {"Parametros*"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext();
}

} // namespace

void TestParametrosReporte::muestraLoGuardadoConLasCrucesDeLaPantalla()
{
    EntornoPrueba e;
    guardaFila();
    // Chosen on the screen but not saved: the cross follows the screen.
    const auto doc = ReporteTablaParametros({OpcionGratificacion::Empresa, false});
    // A null result means no report was built.
    QVERIFY(doc);
    QCOMPARE(doc->cantidadPaginas(), 1);
    const QStringList t = doc->textos(1);
    QVERIFY(t.contains("TABLA DE PARAMETROS"));
    QVERIFY(t.contains("EMPRESA 001"));
    QVERIFY(t.contains("Versión Previred 4.0 "));
    // Amounts print as their fields show them.
    QVERIFY(t.contains("17.974,81"));
    QVERIFY(t.contains("135.000"));
    QVERIFY(t.contains("32.206"));
    QVERIFY(t.contains("LOS ANDES"));
    QVERIFY(t.contains("30.000"));
    QVERIFY(t.contains("1.023"));
    QVERIFY(t.contains("0.60"));   // worker's unemployment insurance
    QVERIFY(t.contains("2.40"));
    QVERIFY(t.contains("3.00"));
    // The crosses are found by position on the first page, because the text "X" alone does not say
    // which box holds it.
    const auto &p = doc->paginas.first();
    QCOMPARE(cruzJunto(p, "Opción % Utilidad Empresa ["), QString("X"));
    QCOMPARE(cruzJunto(p, "Opción % Utilidad Fija [ "), QString());
    QCOMPARE(cruzJunto(p, "Opción sin gratificación ["), QString());
    QCOMPARE(cruzJunto(p, "Incluye H.E.  ["), QString());
    // Exactly one X on the page means no box other than Empresa is crossed.
    QCOMPARE(t.count("X"), 1);
    // When NOMARIX_PNG names a path, page 1 is also written there as an image for a visual check,
    // and the test's outcome does not change.
    if (qEnvironmentVariableIsSet("NOMARIX_PNG"))
        reporte::guardaPng(*doc, 1, qEnvironmentVariable("NOMARIX_PNG"), 90);

    // The saved row says Fija, yet Sin with true crosses "sin gratificación" and "Incluye H.E.".
    // Each field of the argument drives its own box.
    const auto conHE = ReporteTablaParametros({OpcionGratificacion::Sin, true});
    QCOMPARE(cruzJunto(conHE->paginas.first(), "Opción sin gratificación ["), QString("X"));
    QCOMPARE(cruzJunto(conHE->paginas.first(), "Incluye H.E.  ["), QString("X"));
}

void TestParametrosReporte::sinFilaAvisa()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    fixture::activa("001", 2026, 7);
    // The month exists and is active but holds no saved row, so both the report and the mail call
    // must refuse.
    QVERIFY(!ReporteTablaParametros({}));
    QCOMPARE(e.mensajes().ultimo(), QString("No existen registros en la tabla de parámetros..."));
    QCOMPARE(e.mensajes().mostrados.last().titulo, QString("Atención !"));
    QVERIFY(!EnviaTablaParametrosPorCorreo({}));
    // The count goes from 1 to 2, so the mail call adds exactly one warning of its own.
    QCOMPARE(e.mensajes().mostrados.size(), 2);
}

void TestParametrosReporte::correoEntregaLosArchivos()
{
    EntornoPrueba e;
    guardaFila();
    QTemporaryDir dir;
    correo::fijaProgramaCorreo(programaCorreoFalso(dir.path(), 0));
    const bool enviado = EnviaTablaParametrosPorCorreo({OpcionGratificacion::Fija, true});
    correo::fijaProgramaCorreo("xdg-email");
    QVERIFY(enviado);
    QVERIFY(e.mensajes().mostrados.isEmpty());

    QFile f(dir.filePath("argumentos.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(args.mid(0, 3), QStringList({"--utf8", "--subject", "Tabla de Parámetros"}));
    QStringList adjuntos;
    // Takes the value after each "--attach". The bound i + 1 < size keeps a trailing "--attach"
    // from reading past the end.
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args.at(i) == "--attach")
            adjuntos << args.at(i + 1);
    QCOMPARE(adjuntos.size(), 2);
    QCOMPARE(QFileInfo(adjuntos.at(0)).fileName(), QString("Parametros.htm"));
    QCOMPARE(QFileInfo(adjuntos.at(1)).fileName(), QString("Parametros.rtf"));
    QFile html(adjuntos.at(0));
    QVERIFY(html.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(html.readAll()).contains("TABLA DE PARAMETROS"));
    // Nothing is left in the data folder.
    QVERIFY(!quedanArchivosParametros(e.carpeta()));
    // The attachments live outside the data folder, so the test removes each one's parent folder
    // itself.
    for (const QString &a : adjuntos)
        QDir(QFileInfo(a).absolutePath()).removeRecursively();
}

void TestParametrosReporte::correoSinClienteAvisa()
{
    EntornoPrueba e;
    guardaFila();
    QTemporaryDir dir;
    correo::fijaProgramaCorreo(programaCorreoFalso(dir.path(), 3));
    QVERIFY(!EnviaTablaParametrosPorCorreo({}));
    correo::fijaProgramaCorreo("xdg-email");
    QCOMPARE(e.mensajes().ultimo(), QString("Su Computador no está configurado para el envio de emails"));
    // The exports are cleared from the data folder even when the send fails.
    QVERIFY(!quedanArchivosParametros(e.carpeta()));
}


// Each row saves one field and expects both a printed text and a number cell. For example, uf
// "37850.25" prints as "37.850,25" and its cell holds 37850.25 with format "#,##0.00". Caps and
// factors print as stored, such as "81.6" with format "0.0".
void TestParametrosReporte::planillaConCifras_data()
{
    QTest::addColumn<QString>("campo");      // the saved field
    QTest::addColumn<QString>("guardado");   // as the screen saves it
    QTest::addColumn<QString>("rotulo");     // the caption on the value's line
    QTest::addColumn<QString>("impreso");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("formato");
    const QString pesos = QStringLiteral("#,##0");
    QTest::newRow("minimum wage") << "sulMinimo" << "460000" << "Sueldo Minimo" << "460.000" << 460000.0 << pesos;
    QTest::newRow("UTM") << "utm" << "64666" << "U.T.M." << "64.666" << 64666.0 << pesos;
    QTest::newRow("UF, decimals") << "uf" << "37850.25" << "U.F." << "37.850,25" << 37850.25 << "#,##0.00";
    QTest::newRow("1 digit") << "colacion" << "7" << "Colación" << "7" << 7.0 << pesos;
    QTest::newRow("3 digits") << "montoRep" << "350" << "Monto Utilidad a Repartir" << "350" << 350.0 << pesos;
    QTest::newRow("7 digits") << "movilizacion" << "1234567" << "Movilización" << "1.234.567" << 1234567.0 << pesos;
    QTest::newRow("negative") << "colacion" << "-1500" << "Colación" << "-1.500" << -1500.0 << pesos;
    QTest::newRow("cap as stored") << "impoMax" << "81.6" << "Imposiciones" << "81.6" << 81.6 << "0.0";
    QTest::newRow("cap in tenths") << "impoMax" << "89.9" << "Imposiciones" << "89.9" << 89.9 << "0.0";
    QTest::newRow("factor as stored") << "facMinimo" << "4.75" << "Factor Ingreso Minimo" << "4.75" << 4.75 << "0.00";
    QTest::newRow("whole cap as stored") << "topeApvHasta" << "50" << "Tope para APV" << "50" << 50.0 << "0";
    QTest::newRow("bracket salary") << "sueldo1" << "1234567" << "Tramo 1" << "1.234.567" << 1234567.0 << pesos;
    QTest::newRow("bracket payment") << "pago1" << "7" << "Tramo 1" << "7" << 7.0 << pesos;
}

// The parameters from the preview's "Excel": each printed value is a number
// cell of the value on its caption's line, in a format that shows it as
// printed: 460.000 is four hundred and sixty thousand, not 460.
void TestParametrosReporte::planillaConCifras()
{
    QFETCH(QString, campo);
    QFETCH(QString, guardado);
    QFETCH(QString, rotulo);
    QFETCH(QString, impreso);
    QFETCH(double, valor);
    QFETCH(QString, formato);
    // The spreadsheet is read back by LeePlanilla, so rows skip when HayLectorPlanillas reports no
    // reader.
    if (!HayLectorPlanillas())
        QSKIP("unzip is not installed");
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    const QString mes = fixture::activa("001", 2026, 7);
    ValoresParametros v;
    v.uf = "17974.81";
    v.utm = "32206";
    v.sulMinimo = "135000";
    // An unknown field name yields nullptr, and QVERIFY(destino) then fails the row before
    // anything is written through it.
    QString *destino = campo == "sulMinimo" ? &v.sulMinimo
                       : campo == "utm"     ? &v.utm
                       : campo == "uf"      ? &v.uf
                       : campo == "colacion" ? &v.colacion
                       : campo == "montoRep" ? &v.montoRep
                       : campo == "movilizacion" ? &v.movilizacion
                       : campo == "impoMax" ? &v.impoMax
                       : campo == "facMinimo" ? &v.facMinimo
                       : campo == "topeApvHasta" ? &v.topeApvHasta
                       : campo == "sueldo1" ? &v.sueldo[1]
                       : campo == "pago1" ? &v.pago[1]
                                            : nullptr;
    QVERIFY(destino);
    *destino = guardado;
    GuardaParametros(mes, v, {});
    const auto doc = ReporteTablaParametros({OpcionGratificacion::Sin, true});
    QVERIFY(doc);
    // On failure, the message lists every text on page 1 joined with '|'.
    QVERIFY2(doc->textos(1).contains(impreso), qPrintable(doc->textos(1).join('|')));
    // The test expects an empty list from CifrasFueraDeLugar, which joins to an empty string.
    QCOMPARE(CifrasFueraDeLugar(*doc).join(QStringLiteral(" | ")), QString());
    QTemporaryDir dir;
    const QString ruta = dir.filePath("parametros.xlsx");
    reporte::exportaHoja(*doc, ruta);
    const QMap<QString, CeldaLeida> celdas = LeePlanilla(ruta);
    // A cell reference is split at its first digit: "B12" gives column "B" and row "12".
    const auto columna = [](const QString &ref) { return ref.left(ref.indexOf(QRegularExpression("[0-9]"))); };
    const auto fila = [](const QString &ref) { return ref.mid(ref.indexOf(QRegularExpression("[0-9]"))); };
    // Returns the first text cell in column A equal to the caption, in QMap key order. That order
    // is by string, so "A10" comes before "A2".
    const auto busca = [&](const QString &texto) {
        for (auto it = celdas.constBegin(); it != celdas.constEnd(); ++it)
            if (!it->numero && it->valor == texto && columna(it.key()) == "A")
                return it.key();
        return QString();
    };
    const QString deRotulo = busca(rotulo);
    QVERIFY2(!deRotulo.isEmpty(), qPrintable(rotulo));
    QStringList hallados;
    for (auto it = celdas.constBegin(); it != celdas.constEnd(); ++it)
        // The cell holds the figure printed: 89.9, not 89.90000000000001.
        if (fila(it.key()) == fila(deRotulo) && it->numero && it->valor == QString::number(valor, 'f', QLocale::FloatingPointShortest)
            && it->formato == formato)
            hallados << it.key();
    // Exactly one number cell on the caption's row must hold the value and the format. For "cap in
    // tenths", 89.9 with the shortest form compares as "89.9".
    QVERIFY2(hallados.size() == 1, qPrintable(hallados.join(',')));
    // No value of the report is left as text.
    for (auto it = celdas.constBegin(); it != celdas.constEnd(); ++it)
        QVERIFY2(it->numero || it->valor != impreso, qPrintable(it.key()));
    // The family brackets stand under their headings.
    if (campo == "sueldo1" || campo == "pago1") {
        QString encabezado;
        for (auto it = celdas.constBegin(); it != celdas.constEnd(); ++it)
            if (!it->numero && it->valor == (campo == "sueldo1" ? "Sueldo" : "Pago"))
                encabezado = it.key();
        QCOMPARE(columna(hallados.first()), columna(encabezado));
    }
}

QTEST_MAIN(TestParametrosReporte)
#include "test_parametros_reporte.moc"
