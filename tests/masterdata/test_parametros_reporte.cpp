#include "core/estado.h"
#include "masterdata/parametros.h"
#include "masterdata/reporte_parametros.h"
#include "platform/mail/correo.h"
#include "platform/report/pintor.h"
#include "support/correo_falso.h"
#include "support/entorno_prueba.h"
#include "fixture_parametros.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace parametros;

class TestParametrosReporte : public QObject {
    Q_OBJECT
private slots:
    void muestraLoGuardadoConLasCrucesDeLaPantalla();
    void sinFilaAvisa();
    void correoEntregaLosArchivos();
    void correoSinClienteAvisa();
};

namespace {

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
    double y = -1, x = 0;
    for (const auto &e : p.elementos)
        if (e.tipo == reporte::ElementoPagina::Tipo::Texto && e.texto == texto) {
            y = e.caja.top();
            x = e.caja.right();
        }
    for (const auto &e : p.elementos)
        if (e.tipo == reporte::ElementoPagina::Tipo::Texto && qAbs(e.caja.top() - y) < 0.01
            && qAbs(e.caja.left() - x) < 0.01)
            return e.texto;
    return "<ninguno>";
}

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
    const auto &p = doc->paginas.first();
    QCOMPARE(cruzJunto(p, "Opción % Utilidad Empresa ["), QString("X"));
    QCOMPARE(cruzJunto(p, "Opción % Utilidad Fija [ "), QString());
    QCOMPARE(cruzJunto(p, "Opción sin gratificación ["), QString());
    QCOMPARE(cruzJunto(p, "Incluye H.E.  ["), QString());
    QCOMPARE(t.count("X"), 1);
    if (qEnvironmentVariableIsSet("NOMARIX_PNG"))
        reporte::guardaPng(*doc, 1, qEnvironmentVariable("NOMARIX_PNG"), 90);

    const auto conHE = ReporteTablaParametros({OpcionGratificacion::Sin, true});
    QCOMPARE(cruzJunto(conHE->paginas.first(), "Opción sin gratificación ["), QString("X"));
    QCOMPARE(cruzJunto(conHE->paginas.first(), "Incluye H.E.  ["), QString("X"));
}

void TestParametrosReporte::sinFilaAvisa()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    fixture::activa("001", 2026, 7);
    QVERIFY(!ReporteTablaParametros({}));
    QCOMPARE(e.mensajes().ultimo(), QString("No existen registros en la tabla de parámetros..."));
    QCOMPARE(e.mensajes().mostrados.last().titulo, QString("Atención !"));
    QVERIFY(!EnviaTablaParametrosPorCorreo({}));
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
    QVERIFY(!quedanArchivosParametros(e.carpeta()));
}

QTEST_MAIN(TestParametrosReporte)
#include "test_parametros_reporte.moc"
