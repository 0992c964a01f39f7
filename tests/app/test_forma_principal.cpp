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
    // The tables were created under status texts that are gone now.
    QCOMPARE(w.findChild<QLabel *>("Estado0")->text(), QString());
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

QTEST_MAIN(TestFormaPrincipal)
#include "test_forma_principal.moc"
