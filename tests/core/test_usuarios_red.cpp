// Workstations on one data folder. The second workstation is a second
// process of this same test program, started with "--estacion NAME FOLDER".
#include "core/estado.h"
#include "core/sesion.h"
#include "core/ui/barra_red.h"
#include "core/usuarios_red.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/equipo.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

namespace {

// Suffix that marks the workstation's own entry in the list; the expected lists read "PC1" +
// kPropio.
const QString kPropio = QString(QChar(0x00A4));

// Replaces the computer-name probe, so the code under test believes it runs on the named
// workstation.
void comoEstacion(const QString &nombre)
{
    equipo::fijaSondaNombre([nombre] { return std::optional<QString>(nombre); });
}

// The widgets BarraRed writes to: the combo holds the workstation list, red2 the count of other
// users, and empresa the company of the selected entry. No fourth widget is passed.
struct Barra {
    QComboBox cmb;
    QLabel red2;
    QLabel empresa;
    BarraRed barra{&cmb, &red2, &empresa, nullptr};
    QStringList lista() const
    {
        QStringList r;
        for (int i = 0; i < cmb.count(); ++i)
            r.append(cmb.itemText(i));
        return r;
    }
};

// The second workstation: registers, prints its list, and leaves when told.
int segundaEstacion(int argc, char **argv)
{
    QApplication app(argc, argv);
    estado::CarpetaDatos = QString::fromLocal8Bit(argv[3]);
    estado::CodEmpresa = "002";
    estado::Empresa.NombreEmpresa = "DOS LTDA";
    comoEstacion(QString::fromLocal8Bit(argv[2]));
    Barra b;
    b.barra.RefrescaUsuariosRed();
    QTextStream out(stdout);
    out << "LISTA " << b.lista().join(',') << '|' << b.red2.text() << Qt::endl;
    QTextStream in(stdin);
    // Blocking here keeps the child registered while the parent checks its list; only after the
    // parent writes a line does it unregister.
    in.readLine();   // "cierra"
    red::QuitaUsuarioRed();
    out << "FIN" << Qt::endl;
    return 0;
}

} // namespace

class TestUsuariosRed : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dosInstanciasSeVenYCerrarUnaLaQuita();
    void intervaloDeRefresco_data();
    void intervaloDeRefresco();
    void empresaDeLaEstacionElegida();
    void teclasNoMuevenLaLista();
    void cerrojosAbandonados();

private:
    std::unique_ptr<EntornoPrueba> m_e;
};

// Each test starts as workstation PC1 with company 001 active.
void TestUsuariosRed::init()
{
    m_e = std::make_unique<EntornoPrueba>();
    estado::CodEmpresa = "001";
    estado::Empresa.NombreEmpresa = "UNO S.A.";
    comoEstacion("PC1");
}

void TestUsuariosRed::cleanup()
{
    // Restores the real name probe so later tests see the actual computer name.
    equipo::fijaSondaNombre({});
    m_e.reset();
}

void TestUsuariosRed::dosInstanciasSeVenYCerrarUnaLaQuita()
{
    Barra uno;
    uno.barra.RefrescaUsuariosRed();
    QCOMPARE(uno.lista(), QStringList({"PC1" + kPropio}));
    QCOMPARE(uno.red2.text(), QString("No hay mas usuarios conectados..."));

    QProcess otra;
    // This same program is started again with "--estacion"; main routes that call to
    // segundaEstacion.
    otra.start(QCoreApplication::applicationFilePath(), {"--estacion", "PC2", m_e->carpeta()});
    QVERIFY(otra.waitForStarted());
    // Waits up to 20 seconds for the child's LISTA line.
    QVERIFY(otra.waitForReadyRead(20000));
    const QString salida = QString::fromUtf8(otra.readLine()).trimmed();
    // The child sees PC1 and itself, with its own name marked, and counts one other user.
    QCOMPARE(salida, "LISTA PC1,PC2" + kPropio + "|Hay 1 Usuario(s) mas conectado(s).");

    uno.barra.RefrescaUsuariosRed();
    QCOMPARE(uno.lista(), QStringList({"PC1" + kPropio, "PC2"}));
    QCOMPARE(uno.red2.text(), QString("Hay 1 Usuario(s) mas conectado(s)."));
    // Selecting PC2 shows the company that the child wrote for itself; going back to index 0 shows
    // this workstation's own company.
    uno.cmb.setCurrentIndex(1);
    QCOMPARE(uno.empresa.text(), QString("Empresa: 002-DOS LTDA"));
    uno.cmb.setCurrentIndex(0);
    QCOMPARE(uno.empresa.text(), QString("Empresa: 001-UNO S.A."));

    otra.write("cierra\n");
    QVERIFY(otra.waitForFinished(20000));
    QCOMPARE(otra.exitCode(), 0);
    uno.barra.RefrescaUsuariosRed();
    QCOMPARE(uno.lista(), QStringList({"PC1" + kPropio}));
    QCOMPARE(uno.red2.text(), QString("No hay mas usuarios conectados..."));
    // The closed workstation's section stays.
    const ini::ArchivoIni reg(archivoRegistroUsuarios());
    QCOMPARE(reg.leeTexto("PC2", "Empresa"), QString("002-DOS LTDA"));
    QVERIFY(!reg.existeClave("Reg_Users", "PC2"));
}

void TestUsuariosRed::intervaloDeRefresco_data()
{
    QTest::addColumn<QString>("escrito");   // empty: no workstation file
    QTest::addColumn<int>("intervaloMs");    // 0: timer stopped
    QTest::addColumn<QString>("queda");
    // With no workstation file the interval defaults to 10 s and "10" is written back. "0" stops
    // the timer and is kept; "30" gives 30000 ms.
    QTest::newRow("sin archivo") << "" << 10000 << "10";
    QTest::newRow("cero") << "0" << 0 << "0";
    QTest::newRow("treinta") << "30" << 30000 << "30";
}

void TestUsuariosRed::intervaloDeRefresco()
{
    QFETCH(QString, escrito);
    QFETCH(int, intervaloMs);
    QFETCH(QString, queda);
    // The settings file is named after the workstation and lives in the data folder, so here it is
    // "PC1.Net".
    ini::ArchivoIni net(m_e->carpeta() + "PC1.Net");
    if (!escrito.isEmpty())
        net.escribeTexto("Entorno", "Intervalo_Refresco_Usuarios", escrito);
    Barra b;
    b.barra.RefrescaUsuariosRed();
    QCOMPARE(b.barra.timer()->isActive(), intervaloMs > 0);
    if (intervaloMs > 0)
        QCOMPARE(b.barra.timer()->interval(), intervaloMs);
    QCOMPARE(net.leeTexto("Entorno", "Intervalo_Refresco_Usuarios"), queda);
}

void TestUsuariosRed::empresaDeLaEstacionElegida()
{
    ini::ArchivoIni reg(archivoRegistroUsuarios());
    // PC9 is registered without a section of its own, so it has no company recorded.
    reg.escribeTexto("Reg_Users", "PC9", "PC9");
    estado::CodEmpresa.clear();
    estado::Empresa.NombreEmpresa.clear();
    Barra b;
    b.barra.RefrescaUsuariosRed();
    QCOMPARE(b.lista(), QStringList({"PC1" + kPropio, "PC9"}));
    QCOMPARE(red::TextoEmpresaDe("PC9"), QString("Empresa: ***Sin empresa activa***"));
    // The own workstation with its company cleared reads "-". An empty selection gives an empty
    // text rather than a label.
    QCOMPARE(red::TextoEmpresaDe("PC1" + kPropio), QString("Empresa: -"));
    QVERIFY(red::TextoEmpresaDe("").isEmpty());
}

void TestUsuariosRed::teclasNoMuevenLaLista()
{
    Barra b;
    b.barra.RefrescaUsuariosRed();
    // A second entry exists so that Down or a letter key would have somewhere to move. The index
    // must still stay at 0.
    ini::ArchivoIni(archivoRegistroUsuarios()).escribeTexto("Reg_Users", "PC3", "PC3");
    b.barra.RefrescaUsuariosRed();
    b.cmb.setCurrentIndex(0);
    QTest::keyClick(&b.cmb, Qt::Key_Down);
    QTest::keyClick(&b.cmb, Qt::Key_P);
    QCOMPARE(b.cmb.currentIndex(), 0);
}

void TestUsuariosRed::cerrojosAbandonados()
{
    const QString d = m_e->carpeta();
    // A lock left by a process that is gone, one held right now, and files
    // that are never touched.
    QFile abandonado(d + "REGUSERS.REG.lock");
    QVERIFY(abandonado.open(QIODevice::WriteOnly));
    // Lock contents follow QLockFile's layout of process id, application name and host name. A
    // process id on this host that no longer runs makes the lock abandoned.
    abandonado.write("999999\nnomarix\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    abandonado.close();
    // A lock held right now by this process must survive.
    QLockFile vivo(d + "Programa.cfg.lock");
    QVERIFY(vivo.tryLock(0));
    // A stale lock nested under a workstation's Temp folder is found as well.
    QDir().mkpath(d + "PC1/Temp");
    QFile viejo(d + "PC1/Temp/x.cfg.lock");
    QVERIFY(viejo.open(QIODevice::WriteOnly));
    viejo.write("999998\nnomarix\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    viejo.close();
    // Database files are created empty and must be left alone.
    for (const char *f : {"tablas.sqlite", "tablas.sqlite-journal"}) {
        QFile x(d + f);
        QVERIFY(x.open(QIODevice::WriteOnly));
    }
    // Ten minutes old: another computer's lock (its holder may be at work,
    // a restore's staging lock too) and a file of the clerk's.
    const QList<QPair<QString, QByteArray>> ajenos{{"LOGUSRS.REG.lock", "4242\nnomarix\notro-equipo\n"},
                                                   {".recupera-001.lock", "4243\nnomarix\notro-equipo\n"},
                                                   {"horario.lock", "turno de tarde\n"}};
    // Each file is backdated ten minutes; age alone must not get a foreign or non-lock file
    // removed. All three are reread byte for byte afterwards.
    for (const auto &[nombre, bytes] : ajenos) {
        QFile x(d + nombre);
        QVERIFY(x.open(QIODevice::WriteOnly));
        x.write(bytes);
        x.flush();
        QVERIFY(x.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
    QList<int> pasos;
    // The return value counts locks removed: REGUSERS.REG.lock and x.cfg.lock make 2. Progress is
    // reported in five steps of 200 up to 1000.
    QCOMPARE(red::VerificaIntegridadRed([&](int p) { pasos.append(p); }), 2);
    for (const auto &[nombre, bytes] : ajenos) {
        QFile x(d + nombre);
        QVERIFY2(x.open(QIODevice::ReadOnly) && x.readAll() == bytes, qPrintable(nombre));
    }
    QCOMPARE(pasos, QList<int>({200, 400, 600, 800, 1000}));
    QVERIFY(!QFile::exists(d + "REGUSERS.REG.lock"));
    QVERIFY(!QFile::exists(d + "PC1/Temp/x.cfg.lock"));
    QVERIFY(QFile::exists(d + "Programa.cfg.lock"));
    QVERIFY(QFile::exists(d + "tablas.sqlite"));
    QVERIFY(QFile::exists(d + "tablas.sqlite-journal"));
}

int main(int argc, char **argv)
{
    // The child role is chosen before AplicacionNomarix is built, so the second workstation runs
    // with a plain QApplication and no test setup.
    if (argc == 4 && QByteArray(argv[1]) == "--estacion")
        return segundaEstacion(argc, argv);
    AplicacionNomarix app(argc, argv);
    PreparaAplicacionPrueba(&app);
    TestUsuariosRed t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_usuarios_red.moc"
