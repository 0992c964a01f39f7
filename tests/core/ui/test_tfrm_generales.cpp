/*
 * Tests the network-settings dialog TFrmGenerales, which reads and writes the PC2.Net file in the
 * environment folder, together with its installation finder built on red::BuscaInstalaciones and
 * the network-install help. Before each test, init sets the machine name to "PC2" through
 * equipo::fijaSondaNombre and turns network work on; cleanup clears that name probe. net() opens
 * the file anew on each call, so every read sees what the dialog just wrote. The finder's search
 * and the way its dialog is run can both be injected, which lets the tests drive it without real
 * server folders.
 */
#include "core/estado.h"
#include "core/ui/tfrm_ayuda_ins_red.h"
#include "core/ui/tfrm_generales.h"
#include "core/ui/tfrm_nomarix_disponibles.h"
#include "core/usuarios_red.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/equipo.h"
#include "platform/os/sistema.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestTfrmGenerales : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void abrirEscribeIntervaloYAjustaTemporizador_data();
    void abrirEscribeIntervaloYAjustaTemporizador();
    void aceptarValidaYGraba();
    void sinRedUbicacionDeshabilitada();
    void buscaInstalacionesEnCarpetas();
    void eligeInstalacionYCreaCarpetaDePaso();
    void sinInstalacionesProponeCarpetaFija();
    void ayudaPaginada();

private:
    std::unique_ptr<EntornoPrueba> m_e;
    ini::ArchivoIni net() const { return ini::ArchivoIni(m_e->carpeta() + "PC2.Net"); }
};

void TestTfrmGenerales::init()
{
    m_e = std::make_unique<EntornoPrueba>();
    equipo::fijaSondaNombre([] { return std::optional<QString>("PC2"); });
    estado::TrabajaEnRed = true;
}

void TestTfrmGenerales::cleanup()
{
    equipo::fijaSondaNombre({});
    m_e.reset();
}

void TestTfrmGenerales::abrirEscribeIntervaloYAjustaTemporizador_data()
{
    QTest::addColumn<QString>("guardado");   // empty: no [Entorno]
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<int>("temporizador");
    // With no [Entorno] section, the field shows 10 and 10 is written back, yet the callback
    // receives 0. A stored "0" gives 0, and "20" gives 20.
    QTest::newRow("sin entorno") << "" << "10" << 0;
    QTest::newRow("cero") << "0" << "0" << 0;
    QTest::newRow("veinte") << "20" << "20" << 20;
}

void TestTfrmGenerales::abrirEscribeIntervaloYAjustaTemporizador()
{
    QFETCH(QString, guardado);
    QFETCH(QString, mostrado);
    QFETCH(int, temporizador);
    net().escribeTexto("Generales", "NET_Control_File", "/srv/nomarix");
    if (!guardado.isEmpty())
        net().escribeTexto("Entorno", "Intervalo_Refresco_Usuarios", guardado);
    // The -5 start value proves the callback really ran.
    int recibido = -5;
    TFrmGenerales f(nullptr, "*", [&](int s) { recibido = s; });
    QCOMPARE(f.intervalo()->text(), mostrado);
    QCOMPARE(recibido, temporizador);
    QCOMPARE(net().leeTexto("Entorno", "Intervalo_Refresco_Usuarios"), mostrado);
    QCOMPARE(f.servidor()->text(), QString("/srv/nomarix"));
    QCOMPARE(f.paso()->text(), QString("*"));
    // A "*" argument keeps the stored server, while "/mnt/otra" overrides it.
    TFrmGenerales conPreset(nullptr, "/mnt/otra");
    QCOMPARE(conPreset.servidor()->text(), QString("/mnt/otra"));
}

void TestTfrmGenerales::aceptarValidaYGraba()
{
    TFrmGenerales f;
    f.servidor()->setText("*");
    // Checks run in order: the server field comes first, then the paso field. Each failure shows
    // its own message and writes nothing.
    f.findChild<QPushButton *>("BtnAceptar")->click();
    QCOMPARE(m_e->mensajes().ultimo(), QString("Recuerde ingresar la ubicación para el Servidor de Remuneraciones..."));
    f.servidor()->setText("/mnt/srv/Nomarix");
    f.findChild<QPushButton *>("BtnAceptar")->click();
    QCOMPARE(m_e->mensajes().ultimo(), QString("Recuerde ingresar la ubicación para los archivos de paso..."));
    QVERIFY(!net().existeClave("Generales", "NET_Control_File"));
    QCOMPARE(f.result(), 0);

    // Once the paso field is changed, even an empty text passes, and all three values are written.
    f.paso()->setText("");   // an empty folder is accepted
    f.intervalo()->setText("45");
    f.findChild<QPushButton *>("BtnAceptar")->click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(net().leeTexto("Generales", "NET_Control_File"), QString("/mnt/srv/Nomarix"));
    QCOMPARE(net().leeTexto("Generales", "NET_Private_Dir"), QString(""));
    QCOMPARE(net().leeTexto("Entorno", "Intervalo_Refresco_Usuarios"), QString("45"));
    QVERIFY(m_e->mensajes().ultimo().contains("próxima vez que inicie el programa"));
}

void TestTfrmGenerales::sinRedUbicacionDeshabilitada()
{
    // Without network work, a stored server is not shown, the server controls are disabled and the
    // callback is never called.
    estado::TrabajaEnRed = false;
    net().escribeTexto("Generales", "NET_Control_File", "/srv/nomarix");
    bool llamado = false;
    TFrmGenerales f(nullptr, "*", [&](int) { llamado = true; });
    QVERIFY(f.servidor()->text().isEmpty());
    QVERIFY(!f.servidor()->isEnabled());
    QVERIFY(!f.findChild<QPushButton *>("BtnExaminar")->isEnabled());
    QVERIFY(!llamado);
}

void TestTfrmGenerales::buscaInstalacionesEnCarpetas()
{
    const QString a = m_e->subcarpeta("srvA");
    const QString b = m_e->subcarpeta("srvB");
    // This folder has the right name but neither program file, so it is not listed.
    m_e->subcarpeta("srvC/Nomarix");   // a folder without the program
    QDir().mkpath(a + "/Nomarix");
    QFile(a + "/Nomarix/nomarix").open(QIODevice::WriteOnly);
    QDir().mkpath(b + "/Korvanta/Nomarix");
    QFile(b + "/Korvanta/Nomarix/Programa.cfg").open(QIODevice::WriteOnly);
    // A folder counts when it has the program file or Programa.cfg, one or two levels down.
    // Results follow the order of the folders given.
    QCOMPARE(red::BuscaInstalaciones({a, b, m_e->carpeta() + "srvC"}),
             QStringList({QDir(a).filePath("Nomarix"), QDir(b).filePath("Korvanta/Nomarix")}));
}

void TestTfrmGenerales::eligeInstalacionYCreaCarpetaDePaso()
{
    const QString servidor = m_e->subcarpeta("SERVER/Nomarix");
    TFrmGenerales f;
    // Both the search result and the running of the finder dialog are replaced, so the test drives
    // Busca and the list itself.
    f.fijaBuscador([&] { return QStringList{servidor}; });
    f.fijaEjecutorBusqueda([&](QDialog &d) {
        auto &buscador = static_cast<TFrmNomarix_Disponibles &>(d);
        buscador.Busca();
        // Even a single result brings the list message, and Enter on the list picks it.
        QVERIFY(m_e->mensajes().ultimo().startsWith("Existe más de una instalación"));
        QCOMPARE(buscador.lista()->count(), 1);
        QTest::keyClick(buscador.lista(), Qt::Key_Return);
    });
    f.findChild<QPushButton *>("BtnDetectar")->click();
    QCOMPARE(f.servidor()->text(), QDir::toNativeSeparators(servidor));
    // The paso folder is built as server/<machine name>/Temp, here PC2, and created on disk.
    QCOMPARE(f.paso()->text(), QDir::toNativeSeparators(servidor + "/PC2/Temp"));
    QVERIFY(QDir(servidor + "/PC2/Temp").exists());
}

void TestTfrmGenerales::sinInstalacionesProponeCarpetaFija()
{
    // With no installations found, the finder accepts at once with the fixed folder, which has its
    // trailing separator removed by chop(1). It shows no list and no message.
    TFrmNomarix_Disponibles buscador(nullptr, [] { return QStringList(); });
    buscador.Busca();
    QCOMPARE(buscador.result(), int(QDialog::Accepted));
    QVERIFY(!buscador.elegidaDeLista());
    QString fija = os::CarpetaInstalacionFija();
    fija.chop(1);
    QCOMPARE(buscador.elegida(), QDir::toNativeSeparators(fija));
    QVERIFY(m_e->mensajes().mostrados.isEmpty());
}

void TestTfrmGenerales::ayudaPaginada()
{
    TFrmAyuda_Ins_Red a;
    auto *anterior = a.findChild<QPushButton *>("BtnAnterior");
    auto *siguiente = a.findChild<QPushButton *>("BtnSiguiente");
    auto *detener = a.findChild<QCheckBox *>("ChkDetener");
    QCOMPARE(a.pagina(), 0);
    QVERIFY(!anterior->isEnabled());
    QVERIFY(a.desplazamiento()->isActive());
    // Help opens on page 0 with a 65 ms timer. Detener stops it, and Reanudar restarts it at 50
    // ms.
    QCOMPARE(a.desplazamiento()->interval(), 65);
    detener->click();
    QVERIFY(!a.desplazamiento()->isActive());
    QCOMPARE(detener->text(), QString("&Reanudar texto"));
    detener->click();
    QCOMPARE(a.desplazamiento()->interval(), 50);
    QCOMPARE(detener->text(), QString("&Detener texto"));
    siguiente->click();
    siguiente->click();
    QCOMPARE(a.pagina(), 2);
    QVERIFY(!siguiente->isEnabled());
    QVERIFY(anterior->isEnabled());
    a.findChild<QPushButton *>("BtnSalir")->click();
    // Salir stops the scroll timer.
    QVERIFY(!a.desplazamiento()->isActive());
}

PRUEBA_PANTALLAS_MAIN(TestTfrmGenerales)
#include "test_tfrm_generales.moc"
