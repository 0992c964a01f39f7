/*
 * Tests the regional-settings dialog, which shows the stored date and number settings beside the
 * required ones and writes the required ones on Aplicar, together with its paged help and the
 * about box. Before each test, init creates a fresh EntornoPrueba and writes kEncontrados as the
 * stored settings; cleanup deletes that file, so every test starts from the same non-conforming
 * values. Test mode for QStandardPaths, enabled once, keeps the file away from the user's real
 * locations. The environment records messages and can be told how to answer a confirmation.
 */
#include "core/ui/tabout_box.h"
#include "core/ui/tfrm_ayconf_reg.h"
#include "core/ui/tfrm_config_regional.h"
#include "platform/os/sistema.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

namespace {
// The fields are, in order: date separator, short-date format, decimal and thousands, as the later
// reads of sDate, sShortDate, sDecimal and sThousand confirm.
const os::ConfigRegional kEncontrados{"-", "MM-dd-yy", ".", ","};
}

class TestTfrmConfigRegional : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_e = std::make_unique<EntornoPrueba>();
        os::EscribeConfigRegional(kEncontrados);
    }
    void cleanup()
    {
        QFile::remove(os::ArchivoConfigRegional());
        m_e.reset();
    }
    void muestraEncontradosYRequeridos();
    void aplicarEscribeLosRequeridos();
    void rechazarLaConfirmacionNoCambiaNada();
    void cancelarAvisa();
    void ayudaDeTresPaginas();
    void acercaDe();

private:
    std::unique_ptr<EntornoPrueba> m_e;
};

void TestTfrmConfigRegional::muestraEncontradosYRequeridos()
{
    TFrmConfigRegional f(os::LeeConfigRegional(), os::ConfigRegionalRequerida());
    // The dialog lists them in a different order: date separator, thousands, decimal, short-date
    // format.
    const QStringList encontrados{"-", ",", ".", "MM-dd-yy"};
    const QStringList requeridos{"/", ".", ",", "dd/MM/yyyy"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(f.encontrado(i)->text(), encontrados[i]);
        QCOMPARE(f.requerido(i)->text(), requeridos[i]);
        QVERIFY(f.encontrado(i)->isReadOnly());
    }
    QVERIFY(f.explicacion()->text().startsWith("Haga clic en el botón \"Aplicar valores\" para que"));
}

void TestTfrmConfigRegional::aplicarEscribeLosRequeridos()
{
    TFrmConfigRegional f(os::LeeConfigRegional(), os::ConfigRegionalRequerida());
    f.findChild<QPushButton *>("BtnAplicar")->click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QVERIFY(os::ConfigRegionalCorrecta(os::LeeConfigRegional()));
    QCOMPARE(os::LeeConfigRegional().sShortDate, QString("dd/MM/yyyy"));
}

void TestTfrmConfigRegional::rechazarLaConfirmacionNoCambiaNada()
{
    TFrmConfigRegional f(os::LeeConfigRegional(), os::ConfigRegionalRequerida());
    // A No to the confirmation leaves the result at 0 and the stored settings untouched.
    m_e->mensajes().responde(IdNo);
    f.findChild<QPushButton *>("BtnAplicar")->click();
    QCOMPARE(f.result(), 0);
    QCOMPARE(os::LeeConfigRegional().sDate, QString("-"));
    QCOMPARE(os::LeeConfigRegional().sThousand, QString(","));
}

void TestTfrmConfigRegional::cancelarAvisa()
{
    TFrmConfigRegional f(os::LeeConfigRegional(), os::ConfigRegionalRequerida());
    f.findChild<QPushButton *>("BtnCancelar")->click();
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QVERIFY(m_e->mensajes().ultimo().contains("es muy probable que experimente dificultades al trabajar"));
    // The stored decimal separator is still ".", so cancelling only warns and writes nothing.
    QCOMPARE(os::LeeConfigRegional().sDecimal, QString("."));
}

void TestTfrmConfigRegional::ayudaDeTresPaginas()
{
    TFrmAyconfReg a;
    QCOMPARE(a.windowTitle(), QString("Configuración Regional"));
    // The help scrolls on a 60 ms timer. Pages run 0–2, and Siguiente disables itself on the last
    // one.
    QCOMPARE(a.desplazamiento()->interval(), 60);
    auto *siguiente = a.findChild<QPushButton *>("BtnSiguiente");
    siguiente->click();
    siguiente->click();
    QCOMPARE(a.pagina(), 2);
    QVERIFY(!siguiente->isEnabled());
    a.findChild<QPushButton *>("BtnAnterior")->click();
    QCOMPARE(a.pagina(), 1);
    QVERIFY(siguiente->isEnabled());
}

void TestTfrmConfigRegional::acercaDe()
{
    TAboutBox a;
    a.fijaVersion("Previred 4.0");
    QCOMPARE(a.version()->text(), QString("Previred 4.0"));
    QTest::keyClick(&a, Qt::Key_F12);
    // F12 shows one message and a click on the icon a second, hence the count of two.
    QCOMPARE(m_e->mensajes().ultimo(), QString("R3.0"));
    QTest::mouseClick(a.findChild<QLabel *>("ProgramIcon"), Qt::LeftButton);
    QCOMPARE(m_e->mensajes().mostrados.size(), 2);
    QTest::keyClick(&a, Qt::Key_Escape);
    QCOMPARE(a.result(), int(QDialog::Rejected));
}

PRUEBA_PANTALLAS_MAIN(TestTfrmConfigRegional)
#include "test_tfrm_config_regional.moc"
