#include "app/forma_principal.h"
#include "app/ganchos_inicio.h"
#include "core/estado.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/sistema.h"
#include "support/entorno_prueba.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestFormaPrincipal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void arranqueEnCarpetaVacia();
    void quitarTextoEscribeLaClave();
    void arranqueConProgramaCfgIlegible_data();
    void arranqueConProgramaCfgIlegible();
};

void TestFormaPrincipal::initTestCase()
{
    // The regional check reads a per-user file; keep it inside the test.
    QStandardPaths::setTestModeEnabled(true);
    os::EscribeConfigRegional(os::ConfigRegionalRequerida());
}

void TestFormaPrincipal::arranqueEnCarpetaVacia()
{
    EntornoPrueba e;
    estado::AccesoPermitido = true;
    int pedidas = 0;
    ganchosInicio().listaEmpresas = [&](QWidget *) { ++pedidas; };

    TFormaPrincipal w;
    w.FormShow();
    w.FormActivate();

    QVERIFY(QFile::exists(e.carpeta() + "tablas.sqlite"));
    for (const char *t : {"empresas", "memcontra", "afp", "isapre", "users", "prms"})
        QVERIFY2(db::existeTabla(e.carpeta(), t), t);
    QVERIFY(!ini::ArchivoIni(e.carpeta() + "Programa.cfg").leeTexto("Sistema", "Inicio").isEmpty());
    QVERIFY(w.windowTitle().startsWith("Zadorer id Orerurarirevor"));
    QVERIFY(w.botonMes()->text().endsWith(" de " + QString::number(QDate::currentDate().year())));
    QVERIFY(w.panelEstado(1)->text().isEmpty()); // the activation stopped at the company step
    QVERIFY(e.mensajes().contiene("Tiene que Crear y Activar Empresa"));
    QCOMPARE(pedidas, 1);

    // Every activation asks again while no company is active.
    w.FormActivate();
    QCOMPARE(pedidas, 2);
    ganchosInicio().listaEmpresas = nullptr;
}

void TestFormaPrincipal::quitarTextoEscribeLaClave()
{
    EntornoPrueba e;
    ini::ArchivoIni(e.carpeta() + "Programa.cfg").escribeLogico("Sistema", "InitMsg", true);
    TFormaPrincipal w;
    auto *chk = w.findChild<QCheckBox *>("ChkQuitarTexto");
    QVERIFY(chk);
    QVERIFY(chk->isChecked());
    QVERIFY(w.findChild<QFrame *>("PnlGuia")->isHidden());
    chk->setChecked(false);
    QCOMPARE(ini::ArchivoIni(e.carpeta() + "Programa.cfg").leeTexto("Sistema", "InitMsg"), QString("0"));
    QVERIFY(!w.findChild<QFrame *>("PnlGuia")->isHidden());
}

void TestFormaPrincipal::arranqueConProgramaCfgIlegible_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QString>("causa");
    QTest::newRow("Programa.cfg una carpeta") << "carpeta" << "Programa.cfg" << "es una carpeta";
    QTest::newRow("Programa.cfg bloqueado por otro equipo") << "bloqueado" << "Programa.cfg" << "REMU-02";
    QTest::newRow("Programa.cfg de solo lectura") << "lectura" << "Programa.cfg" << "";
    // Tables created over it would open the program without a login.
    QTest::newRow("base de cero bytes con empresas") << "base" << "tablas.sqlite" << "tabla de usuarios";
}

void TestFormaPrincipal::arranqueConProgramaCfgIlegible()
{
    QFETCH(QString, caso);
    QFETCH(QString, archivo);
    QFETCH(QString, causa);
    EntornoPrueba e;
    estado::AccesoPermitido = true;
    const QString ruta = e.carpeta() + "Programa.cfg";
    const int espera = ini::EsperaCerrojoMs;
    if (caso == "carpeta") {
        QVERIFY(QDir().mkpath(ruta));
    } else if (caso == "bloqueado") {
        // A lock of another workstation, newer than the stale time.
        ini::EsperaCerrojoMs = 100;
        QFile lock(ruta + ".lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("4242\nnomarix\nREMU-02\n");
    } else if (caso == "base") {
        e.subcarpeta("Empresa001");
        QFile f(e.carpeta() + "tablas.sqlite");
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Empresa]\r\n");
        f.close();
        QFile::setPermissions(ruta, QFileDevice::ReadOwner);
        QFile::setPermissions(e.carpeta(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(e.carpeta()).isWritable()) {
            QFile::setPermissions(e.carpeta(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("running with rights that write any folder");
        }
    }
    {
        // No exception leaves the window: the message names the file and the cause.
        TFormaPrincipal w;
        QVERIFY(!estado::AccesoPermitido);
    }
    if (caso == "base")
        QCOMPARE(QFileInfo(e.carpeta() + "tablas.sqlite").size(), 0);
    ini::EsperaCerrojoMs = espera;
    QFile::setPermissions(e.carpeta(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    const QString m = e.mensajes().ultimo();
    QVERIFY2(m.contains(archivo) && m.contains(causa), qPrintable(m));
    QVERIFY(!QFileInfo::exists(ruta + ".lock") || caso == "bloqueado");
}

QTEST_MAIN(TestFormaPrincipal)
#include "test_forma_principal.moc"
