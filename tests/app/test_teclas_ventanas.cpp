// The windows that give Enter a place of their own to go, driven from the
// keyboard under the program's own key filters: Enter there goes where the
// window sends the clerk, not on to the next control as everywhere else, and
// presses nothing on the way.

#include "core/estado.h"
#include "core/usuarios.h"
#include "core/ui/activa_empresa.h"
#include "core/ui/tacceso_form.h"
#include "core/ui/tfrm_generales.h"
#include "masterdata/fixture_parametros.h"
#include "masterdata/ui/rango_fechas.h"
#include "masterdata/ui/tabla_parametros.h"
#include "platform/os/equipo.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>
#include <memory>

class TestTeclasVentanas : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void enterVaDondeLaVentanaDice_data();
    void enterVaDondeLaVentanaDice();
    void enterEnLaClaveEntra();
};

namespace {

// The window as the menu opens it, over the data it needs.
std::unique_ptr<QDialog> creaVentana(const QString &clase)
{
    if (clase == QLatin1String("TFrmGenerales")) {
        equipo::fijaSondaNombre([] { return std::optional<QString>(QStringLiteral("PC2")); });
        estado::TrabajaEnRed = true;
        return std::make_unique<TFrmGenerales>(nullptr, QStringLiteral("*"));
    }
    if (clase == QLatin1String("TFormaSelEmpresa")) {
        fixture::creaEmpresa(QStringLiteral("001"), 2026, 7);
        return std::make_unique<TFormaSelEmpresa>();
    }
    if (clase == QLatin1String("TFrmRango_Fechas"))
        return std::make_unique<TFrmRango_Fechas>();
    if (clase == QLatin1String("Tfrmtablaparametros")) {
        fixture::creaEmpresa(QStringLiteral("001"), 2026, 7);
        fixture::activa(QStringLiteral("001"), 2026, 7);
        auto f = std::make_unique<Tfrmtablaparametros>();
        // "Modificar" opens the caps and the unemployment-insurance rates.
        f->CheckBox2->setChecked(true);
        f->CheckBox4->setChecked(true);
        return f;
    }
    return nullptr;
}

} // namespace

void TestTeclasVentanas::cleanup()
{
    equipo::fijaSondaNombre({});
}

void TestTeclasVentanas::enterVaDondeLaVentanaDice_data()
{
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("queda");     // the field's text afterwards
    QTest::addColumn<QString>("mensaje");   // a fragment of the one message shown, or none
    QTest::newRow("network location, past the other fields to Aceptar")
        << "TFrmGenerales" << "EdServidor" << "/srv/nomarix" << "BtnAceptar" << "/srv/nomarix" << "";
    QTest::newRow("from date to the to date")
        << "TFrmRango_Fechas" << "Ed_fecDesde" << "01072026" << "Ed_Fechasta" << "01/07/2026" << "";
    QTest::newRow("to date, past the check box to Aceptar")
        << "TFrmRango_Fechas" << "Ed_Fechasta" << "31072026" << "BtnAceptar" << "31/07/2026" << "";
    QTest::newRow("health cap, formatted, to Aceptar")
        << "Tfrmtablaparametros" << "EdMaxSalud" << "4,2" << "Btn_Aceptar" << "4.20" << "";
    QTest::newRow("health cap that cannot be read stays, named")
        << "Tfrmtablaparametros" << "EdMaxSalud" << "4,2,5" << "EdMaxSalud" << "4,2,5" << "Tope para Impuesto Salud";
    QTest::newRow("employer's unemployment rate to the worker's")
        << "Tfrmtablaparametros" << "EdAporteEmpleador" << "2,4" << "EdSegDesempleo" << "2.40" << "";
    QTest::newRow("fixed-term unemployment rate to Aceptar")
        << "Tfrmtablaparametros" << "EdAporteIndefinido" << "3" << "Btn_Aceptar" << "3.00" << "";
}

void TestTeclasVentanas::enterVaDondeLaVentanaDice()
{
    QFETCH(QString, ventana);
    QFETCH(QString, campo);
    QFETCH(QString, tecleado);
    QFETCH(QString, destino);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    std::unique_ptr<QDialog> v = creaVentana(ventana);
    QVERIFY2(v, qPrintable(ventana));
    v->show();
    QApplication::setActiveWindow(v.get());
    QVERIFY(QTest::qWaitForWindowActive(v.get()));
    auto *c = v->findChild<QLineEdit *>(campo);
    QVERIFY2(c, qPrintable(campo));
    // The field's page in front, as the clerk would have it.
    for (QWidget *w = c; w && w != v.get(); w = w->parentWidget())
        if (auto *paginas = qobject_cast<QStackedWidget *>(w->parentWidget()))
            paginas->setCurrentWidget(w);
    c->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c));
    c->selectAll();
    QTest::keyClicks(c, tecleado);
    e.mensajes().mostrados.clear();

    // Through the window, as the keyboard's keys come: the filters see them there first.
    QTest::keyClick(v->windowHandle(), Qt::Key_Return);

    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), destino);
    QCOMPARE(c->text(), queda);
    if (mensaje.isEmpty()) {
        QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
    } else {
        QCOMPARE(e.mensajes().mostrados.size(), 1);
        QVERIFY2(e.mensajes().ultimo().contains(mensaje), qPrintable(e.mensajes().ultimo()));
    }
    // Enter reached no button: the window is open as it was.
    QVERIFY(v->isVisible());
    QCOMPARE(v->result(), 0);
}

// The login: Enter in the name moves on to the password, and Enter in the
// password logs in at once, without stopping on "&Aceptar" first.
void TestTeclasVentanas::enterEnLaClaveEntra()
{
    EntornoPrueba e;
    QCOMPARE(usuarios::GrabaUsuario({}, "ANA", "A1", true, {}), usuarios::ResultadoGrabar::Grabado);
    estado::AccesoPermitido = false;
    TAccesoForm f;
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.usuario()));
    QTest::keyClicks(f.usuario(), "ana");
    QTest::keyClick(f.windowHandle(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.clave()));
    QCOMPARE(f.result(), 0);

    QTest::keyClicks(f.clave(), "a1");
    QTest::keyClick(f.windowHandle(), Qt::Key_Return);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QVERIFY(estado::AccesoPermitido);
    QCOMPARE(estado::NombreUsuario, QString("ANA"));
    QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
}

PRUEBA_PANTALLAS_MAIN(TestTeclasVentanas)
#include "test_teclas_ventanas.moc"
