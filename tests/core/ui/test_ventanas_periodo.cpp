#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mes_abierto.h"
#include "core/periodo_trabajo.h"
#include "core/ui/cambio_mes.h"
#include "core/ui/controles_principal.h"
#include "core/ui/reabre_mes.h"
#include "platform/ini/archivo_ini.h"
#include "principal_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// Company "001" installed in January 2024, working in May 2024, with the
// months up to April closed and folders for every month of 2024.
void preparaEmpresa()
{
    estado::CodEmpresa = QStringLiteral("001");
    estado::FechaInstalacion = QDate(2024, 1, 10);
    estado::Periodo = RPeriodo::de(2024, 5);
    // Each month with its database, as the company's creation left them.
    for (int m = 1; m <= 12; ++m) {
        QDir().mkpath(carpetaMesDe("001", 2024, m));
        CreaTablasMarcaMes(carpetaMesDe("001", 2024, m));
    }
    InicializaEmpresaCfg("001", 2024, 1);
    InicializaEmpresaCfg("001", 2024, 5);
    for (int m = 1; m <= 4; ++m)
        CierraMes(2024, m);
}

QString periodoGrabado()
{
    const ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
    return cfg.leeTexto("Periodo", "Anual") + '-' + cfg.leeTexto("Periodo", "Mensual");
}

QStringList itemsDe(QComboBox *c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

} // namespace

class TestVentanasPeriodo : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_entorno = std::make_unique<EntornoPrueba>();
        m_principal = std::make_unique<PrincipalPrueba>();
        preparaEmpresa();
    }
    void cleanup()
    {
        m_principal.reset();
        m_entorno.reset();
    }

    void cambioDeMes();
    void cambioDeAno();
    void cambioDeAnoConIntro_data();
    void cambioDeAnoConIntro();
    void listaDeMesesCerrados();
    void reabreYVuelveAlMesActual();
    void reabreDiciembreDesdeEnero();
    void cancelarNoDejaMesPorVolver();

private:
    std::unique_ptr<EntornoPrueba> m_entorno;
    std::unique_ptr<PrincipalPrueba> m_principal;
};

void TestVentanasPeriodo::cambioDeMes()
{
    TFormaPeriodo forma;
    QCOMPARE(forma.windowTitle(), QStringLiteral("Cambio de mes..."));
    auto *ano = forma.findChild<QSpinBox *>("SpinAno");
    auto *mes = forma.findChild<QComboBox *>("CmbMes");
    QCOMPARE(ano->value(), 2024);
    QCOMPARE(ano->minimum(), 1980);
    QCOMPARE(ano->maximum(), 2980);
    QCOMPARE(mes->currentText(), QStringLiteral("Mayo"));
    QCOMPARE(mes->count(), 12);
    // Typed letters do not move the list.
    QTest::keyClicks(mes, "d");
    QCOMPARE(mes->currentIndex(), 4);

    // June needs May closed: refused, the dialog stays.
    mes->setCurrentIndex(5);
    forma.findChild<QPushButton *>("BtnAceptar")->click();
    QCOMPARE(forma.result(), 0);
    QVERIFY(m_entorno->mensajes().contiene("Antes de seleccionar un periodo nuevo,"));
    QCOMPARE(periodoGrabado(), QStringLiteral("2024-05"));

    // A closed earlier month is accepted.
    mes->setCurrentIndex(2);
    forma.findChild<QPushButton *>("BtnAceptar")->click();
    QCOMPARE(forma.result(), int(QDialog::Accepted));
    QCOMPARE(periodoGrabado(), QStringLiteral("2024-03"));
}

void TestVentanasPeriodo::cambioDeAno()
{
    CierraMes(2024, 5);
    QDir().mkpath(carpetaMesDe("001", 2025, 1));
    for (int m = 5; m <= 12; ++m)
        CierraMes(2024, m);
    TFormaPeriodo forma;
    forma.FijaSoloAno(true);
    QCOMPARE(forma.windowTitle(), QStringLiteral("Cambio de año..."));
    QVERIFY(forma.findChild<QComboBox *>("CmbMes")->isHidden());
    forma.findChild<QSpinBox *>("SpinAno")->setValue(2025);
    forma.findChild<QPushButton *>("BtnAceptar")->click();
    QCOMPARE(forma.result(), int(QDialog::Accepted));
    QCOMPARE(periodoGrabado(), QStringLiteral("2025-01"));
}

// The year typed and Enter: the year is accepted at once, as the clerk
// who has nothing else to fill expects (the month list is hidden); in the
// month form Enter in the month, its last field, accepts the period.
void TestVentanasPeriodo::cambioDeAnoConIntro_data()
{
    QTest::addColumn<bool>("soloAno");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("grabado");
    QTest::newRow("Cambio de año, en el año") << true << "SpinAno" << "2025-01";
    QTest::newRow("Cambio de mes, en el mes") << false << "CmbMes" << "2024-03";
}

void TestVentanasPeriodo::cambioDeAnoConIntro()
{
    QFETCH(bool, soloAno);
    QFETCH(QString, campo);
    CierraMes(2024, 5);
    QDir().mkpath(carpetaMesDe("001", 2025, 1));
    for (int m = 5; m <= 12; ++m)
        CierraMes(2024, m);
    TFormaPeriodo forma;
    forma.FijaSoloAno(soloAno);
    forma.show();
    QApplication::setActiveWindow(&forma);
    QVERIFY(QTest::qWaitForWindowActive(&forma));
    auto *ano = forma.findChild<QSpinBox *>("SpinAno");
    auto *mes = forma.findChild<QComboBox *>("CmbMes");
    if (soloAno) {
        ano->setFocus(Qt::TabFocusReason);
        ano->selectAll();
        QTest::keyClicks(ano, "2025");
    } else {
        mes->setCurrentIndex(2);
        mes->setFocus(Qt::TabFocusReason);
    }
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), campo);
    QTest::keyClick(forma.windowHandle(), Qt::Key_Return);
    QCOMPARE(forma.result(), int(QDialog::Accepted));
    QTEST(periodoGrabado(), "grabado");
}

void TestVentanasPeriodo::listaDeMesesCerrados()
{
    TFrmModificaMesAnt forma;
    QCOMPARE(forma.windowTitle(), QStringLiteral("Modificar Meses Anteriores Cerrados"));
    auto *ano = forma.findChild<QSpinBox *>("SpinAno");
    auto *mes = forma.findChild<QComboBox *>("CmbMes");
    QCOMPARE(ano->minimum(), 2024);
    QCOMPARE(ano->maximum(), 2024);
    QCOMPARE(itemsDe(mes), (QStringList{"Enero", "Febrero", "Marzo", "Abril"}));
    QCOMPARE(forma.MesesCerradosAno(), (QList<int>{1, 2, 3, 4}));

    // The years run from the first closed month, whatever [Instalacion]
    // says; one without closed months shows an empty list, and "&Aceptar"
    // does nothing.
    ini::ArchivoIni(archivoEmpresaCfg("001")).escribeTexto("Cierres", claveCierre(2022, 12), "1");
    TFrmModificaMesAnt otra;
    auto *otroAno = otra.findChild<QSpinBox *>("SpinAno");
    QCOMPARE(otroAno->minimum(), 2022);
    QCOMPARE(otroAno->value(), 2024);
    otroAno->setValue(2023);
    QCOMPARE(otra.findChild<QComboBox *>("CmbMes")->count(), 0);
    otra.findChild<QPushButton *>("BtnAceptar")->click();
    QCOMPARE(otra.result(), 0);
    QCOMPARE(periodoGrabado(), QStringLiteral("2024-05"));
}

void TestVentanasPeriodo::reabreYVuelveAlMesActual()
{
    TFrmModificaMesAnt forma;
    QCOMPARE(estado::AnoRetorno, 2024);
    QCOMPARE(estado::MesRetorno, 5);
    forma.findChild<QComboBox *>("CmbMes")->setCurrentIndex(1);  // Febrero
    forma.findChild<QPushButton *>("BtnAceptar")->click();
    QCOMPARE(forma.result(), int(QDialog::Accepted));
    QCOMPARE(periodoGrabado(), QStringLiteral("2024-02"));
    QVERIFY(!MesCerrado(2024, 2));
    QVERIFY(HayMesReabierto());
    for (const char *c : {"TBtnCambioMes", "TBtnActivar", "TBtnWeb", "LblMes"})
        QVERIFY2(!m_principal->controlHabilitado(c), c);
    QVERIFY(!m_principal->menuHabilitado("Perodo1"));
    QVERIFY(!m_principal->accion("Seleccin1")->isEnabled());
    QCOMPARE(m_principal->accion("ModificarMesesAnteriores1")->text(), principal::TextoVolverMesActual);

    // The main window reloads the reopened month; later the clerk goes back.
    estado::Periodo = RPeriodo::de(2024, 2);
    VuelveAlMesActualEnVentana();
    QVERIFY(MesCerrado(2024, 2));
    QCOMPARE(periodoGrabado(), QStringLiteral("2024-05"));
    QCOMPARE(estado::Periodo, RPeriodo::de(2024, 5));
    QVERIFY(!HayMesReabierto());
    for (const char *c : {"TBtnCambioMes", "TBtnActivar", "LblMes"})
        QVERIFY2(m_principal->controlHabilitado(c), c);
    QVERIFY(!m_principal->controlHabilitado("TBtnWeb"));
    QVERIFY(m_principal->menuHabilitado("Perodo1"));
    QVERIFY(m_principal->accion("Seleccin1")->isEnabled());
    QCOMPARE(m_principal->accion("ModificarMesesAnteriores1")->text(), principal::TextoModificarMeses);
    QCOMPARE(m_principal->cargas, 1);
}

// January 2027, December 2026 closed as its closing leaves Empresa.cfg
// ([Instalacion] says January 2027): the clerk reaches December from the
// keyboard, the year typed and the month chosen, and reopens it.
void TestVentanasPeriodo::reabreDiciembreDesdeEnero()
{
    QFile::remove(archivoEmpresaCfg("001"));
    for (const QString &c : {carpetaMesDe("001", 2026, 11), carpetaMesDe("001", 2026, 12), carpetaMesDe("001", 2027, 1)}) {
        QDir().mkpath(c);
        CreaTablasMarcaMes(c);
    }
    InicializaEmpresaCfg("001", 2026, 11);
    CierraMesYAvanza("001", 2026, 11, 2026, 12);
    CierraMesYAvanza("001", 2026, 12, 2027, 1);
    estado::Periodo = RPeriodo::de(2027, 1);

    TFrmModificaMesAnt forma;
    forma.show();
    QVERIFY(QTest::qWaitForWindowActive(&forma));
    auto *ano = forma.findChild<QSpinBox *>("SpinAno");
    auto *mes = forma.findChild<QComboBox *>("CmbMes");
    // It opens on the year just closed.
    QCOMPARE(ano->value(), 2026);
    QCOMPARE(itemsDe(mes), (QStringList{"Noviembre", "Diciembre"}));
    // The new year has no closed month; typing the last one back shows it
    // again. The year is taken when the clerk leaves it with Enter.
    const auto tecleaAno = [&](const char *texto) {
        ano->setFocus();
        QTest::keyClick(forma.windowHandle(), Qt::Key_A, Qt::ControlModifier);
        for (const char *c = texto; *c; ++c)
            QTest::keyClick(forma.windowHandle(), *c);
        QTest::keyClick(forma.windowHandle(), Qt::Key_Return);
        QVERIFY(!ano->hasFocus());
    };
    tecleaAno("2027");
    QCOMPARE(ano->value(), 2027);
    QCOMPARE(mes->count(), 0);
    tecleaAno("2026");
    QCOMPARE(ano->value(), 2026);
    QCOMPARE(itemsDe(mes), (QStringList{"Noviembre", "Diciembre"}));
    mes->setFocus();
    QTest::keyClick(mes, Qt::Key_End);
    QCOMPARE(mes->currentText(), QString("Diciembre"));
    auto *aceptar = forma.findChild<QPushButton *>("BtnAceptar");
    aceptar->setFocus();
    QTest::keyClick(aceptar, Qt::Key_Space);
    QCOMPARE(forma.result(), int(QDialog::Accepted));
    QCOMPARE(periodoGrabado(), QStringLiteral("2026-12"));
    QVERIFY(!MesCerrado(2026, 12));
    QCOMPARE(estado::AnoRetorno, 2027);
    QCOMPARE(estado::MesRetorno, 1);
}

void TestVentanasPeriodo::cancelarNoDejaMesPorVolver()
{
    {
        TFrmModificaMesAnt forma;
        QVERIFY(HayMesReabierto());
        forma.findChild<QPushButton *>("BtnCancelar")->click();
        QCOMPARE(forma.result(), 0);
    }
    // Nothing is open: closing the program must not close the working month.
    QVERIFY(!HayMesReabierto());
    VuelveAlMesActual();
    QVERIFY(!MesCerrado(2024, 5));
    QCOMPARE(m_principal->accion("ModificarMesesAnteriores1")->text(), principal::TextoModificarMeses);
}

PRUEBA_PANTALLAS_MAIN(TestVentanasPeriodo)
#include "test_ventanas_periodo.moc"
