/*
 * Qt tests for the chart-of-accounts windows: the account list TFrmCuentas, the single-account
 * dialog TFrmIngCuenta and the system-accounts form TFrmCtasSistema. Each test builds and
 * activates test company 001 for 2026/7. Some tests seed accounts with GuardaCuenta or direct
 * inserts, drive a window, and read back the cuentas table or the company's ProgramaEmpresaCfg.
 * Modal dialogs opened by these windows never run a real event loop: Ejecutor replaces
 * ejecutorModal so that a test lambda fills in and answers each dialog.
 */
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "masterdata/ui/cuentas_ventanas.h"
#include "masterdata/ui/dialogo_modal.h"
#include "../maestros_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Ejecutor installs the ejecutorModal hook for its lifetime. The hook records the class name of
// every dialog it is asked to run and returns whatever conduce returns, or 0 when conduce is
// unset. Its destructor clears the hook, so later tests do not inherit it.
struct Ejecutor {
    Ejecutor() { ejecutorModal() = [this](QDialog &d) { abiertas.append(d.metaObject()->className()); return conduce ? conduce(d) : 0; }; }
    ~Ejecutor() { ejecutorModal() = nullptr; }
    QStringList abiertas;
    std::function<int(QDialog &)> conduce;
};

} // namespace

class TestCuentasVentanas : public QObject {
    Q_OBJECT
private slots:
    void agregaModificaElimina();
    void numeroSoloDigitosYGuion();
    void agregarRechaza_data();
    void agregarRechaza();
    void cuentasDelSistema();
    void maestroDescartaLoNoAceptado();
};

void TestCuentasVentanas::agregaModificaElimina()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    TFrmCuentas lista;
    QCOMPARE(lista.windowTitle(), QStringLiteral("Maestro de Cuentas"));
    Ejecutor ejecutor;
    ejecutor.conduce = [](QDialog &d) {
        auto *ing = qobject_cast<TFrmIngCuenta *>(&d);
        ing->EdNumero->setText("2-05");
        ing->EdNombre->setText("LEYES SOCIALES");
        ing->RbHaber->setChecked(true);
        ing->BtnAceptar->click();
        return 1;
    };
    lista.botonAgregar()->click();
    QCOMPARE(lista.grilla()->model()->rowCount(), 1);
    // Column 2 of the grid shows the side as one letter, and choosing Haber displays "H".
    QCOMPARE(lista.grilla()->model()->index(0, 2).data().toString(), QStringLiteral("H"));

    bool bloqueado = false, haber = false;
    ejecutor.conduce = [&](QDialog &d) {
        auto *ing = qobject_cast<TFrmIngCuenta *>(&d);
        // When an existing account is opened, its number is shown but disabled, so only the name
        // and side can change.
        bloqueado = !ing->EdNumero->isEnabled() && ing->EdNumero->text() == "2-05";
        haber = ing->RbHaber->isChecked();
        ing->EdNombre->setText("IMPOSICIONES");
        ing->RbDebe->setChecked(true);
        ing->BtnAceptar->click();
        return 1;
    };
    // Return on the grid opens the dialog for the current row through the same modal hook.
    QTest::keyClick(lista.grilla(), Qt::Key_Return);
    QVERIFY(bloqueado);
    QVERIFY(haber);
    QCOMPARE(lista.grilla()->model()->index(0, 1).data().toString(), QStringLiteral("IMPOSICIONES"));
    QCOMPARE(lista.grilla()->model()->index(0, 2).data().toString(), QStringLiteral("D"));

    // The confirmation box is pre-answered with IdOk, so the delete goes ahead.
    entorno.mensajes().responde(IdOk);
    lista.botonEliminar()->click();
    QCOMPARE(entorno.mensajes().ultimo(), QStringLiteral("¿ Elimina este registro ?"));
    QCOMPARE(lista.grilla()->model()->rowCount(), 0);
}

void TestCuentasVentanas::numeroSoloDigitosYGuion()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    TFrmIngCuenta ing;
    QTest::keyClicks(ing.EdNumero, "12a-3.4 5678901");
    // Letters, the dot and the space are dropped, which leaves "12-345678901" (12 characters). The
    // field keeps only the first 10, giving "12-3456789".
    QCOMPARE(ing.EdNumero->text(), QStringLiteral("12-3456789"));
    QTest::keyClicks(ing.EdNombre, "caja chica");
    QCOMPARE(ing.EdNombre->text(), QStringLiteral("CAJA CHICA"));
    // A new account starts on the Debe side.
    QVERIFY(ing.RbDebe->isChecked());
}

void TestCuentasVentanas::agregarRechaza_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("enfocado");
    QTest::newRow("número que existe") << "4-01" << "OTRA COSA" << "La cuenta 4-01 ya existe" << "EdNumero";
    QTest::newRow("número vacío") << "" << "HONORARIOS" << "Debe ingresar el número de la cuenta" << "EdNumero";
    // A name of only spaces counts as empty.
    QTest::newRow("nombre vacío") << "4-02" << "  " << "Debe ingresar el nombre de la cuenta" << "EdNombre";
}

void TestCuentasVentanas::agregarRechaza()
{
    QFETCH(QString, numero);
    QFETCH(QString, nombre);
    QFETCH(QString, mensaje);
    QFETCH(QString, enfocado);
    EntornoPrueba entorno;
    creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    // GuardaCuenta returns an empty string when the save succeeds.
    QCOMPARE(GuardaCuenta(CarpetaEmpresa(), {"4-01", "SUELDOS", "N", "D"}), QString());
    TFrmIngCuenta ing;
    ing.EdNumero->setText(numero);
    ing.EdNombre->setText(nombre);
    ing.RbHaber->setChecked(true);
    ing.BtnAceptar->click();
    QCOMPARE(entorno.mensajes().ultimo(), mensaje);
    // The dialog stays open and unaccepted on each rejection, and focus goes to the field that
    // caused it.
    QVERIFY(ing.result() != QDialog::Accepted);
    QCOMPARE(ing.focusWidget()->objectName(), enfocado);
    // The account that was there keeps its name and side; nothing was added.
    const QList<CuentaContable> cuentas = LeeCuentas(CarpetaEmpresa(), true);
    QCOMPARE(cuentas.size(), 1);
    QCOMPARE(cuentas.first().nombre.trimmed(), QStringLiteral("SUELDOS"));
    QCOMPARE(cuentas.first().dh.trimmed(), QStringLiteral("D"));
}

void TestCuentasVentanas::cuentasDelSistema()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    // The rate 0.6 in fijos becomes part of the employee-insurance key, formatted with two
    // decimals as "0.60%".
    db::Consulta f(mes, "insert into fijos (RUT_EMPR, SEG_DESEMPLEO) values ('1-9', 0.6)");
    f.ejecuta();
    const QString emp = CarpetaEmpresa();
    GuardaCuenta(emp, {"4-01", "SUELDOS", "N", "D"});
    GuardaCuenta(emp, {"2-10", "CESANTIA", "N", "H"});
    db::Consulta s(emp, "insert into cuentas (mov_cuenta, nom_cuenta, tipo_cuenta, CTA_DH) values ('9-00', 'SISTEMA', 'S', 'D')");
    s.ejecuta();
    // GRATIFICACION points at an account that is not in cuentas, so its combo shows empty.
    GuardaCuentasSistema(emp, {{"SUELDO", "4-01"}, {"GRATIFICACION", "7-77"}});   // 7-77 was deleted

    TFrmCtasSistema ventana;
    // The form has exactly one combo per key returned by ClavesCuentasSistema for the current
    // rate.
    QCOMPARE(ventana.claves().size(), ClavesCuentasSistema(0.6).size());
    for (const QString &clave : ClavesCuentasSistema(0.6))
        QVERIFY2(ventana.lista(clave), qPrintable(clave));
    const QString claveSeguro = QStringLiteral("SEG.CESANTIA(Aporte empleado) 0.60%");
    QVERIFY(ventana.lista(claveSeguro));
    QCOMPARE(ventana.lista("SUELDO")->currentText(), QStringLiteral("4-01"));
    QCOMPARE(ventana.lista("GRATIFICACION")->currentText(), QString());
    // The account inserted with tipo_cuenta 'S' is offered in the combo, not only those saved
    // through GuardaCuenta.
    QVERIFY(ventana.lista("MUTUAL")->findText("9-00") >= 0);   // system accounts are offered here

    ventana.lista(claveSeguro)->setCurrentText("2-10");
    ventana.lista("MUTUAL2")->setCurrentText("9-00");
    ventana.BtnAceptar->click();
    const ProgramaEmpresaCfg cfg(emp);
    QCOMPARE(cfg.cuenta(claveSeguro), QStringLiteral("2-10"));
    QCOMPARE(cfg.cuenta("MUTUAL2"), QStringLiteral("9-00"));
    QCOMPARE(cfg.cuenta("SUELDO"), QStringLiteral("4-01"));
    // A key with no account is still written, with an empty value.
    QCOMPARE(cfg.cuenta("GRATIFICACION"), QString());   // saved empty
    // The Cuentas section ends up with one entry per system key, including the empty ones.
    QCOMPARE(ini::ArchivoIni(cfg.ruta()).claves("Cuentas").size(), ClavesCuentasSistema(0.6).size());

    // Another rate: the worker's insurance line reads another key, and shows empty.
    db::Consulta cambia(mes, "update fijos set SEG_DESEMPLEO = 3");
    cambia.ejecuta();
    TFrmCtasSistema otra;
    // After the rate changes to 3, the old "0.60%" key no longer exists, and lista returns null
    // for it.
    QVERIFY(!otra.lista(claveSeguro));
    // The "3.00%" key has no saved account yet, so its combo is empty.
    QCOMPARE(otra.lista("SEG.CESANTIA(Aporte empleado) 3.00%")->currentText(), QString());
}

void TestCuentasVentanas::maestroDescartaLoNoAceptado()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    GuardaCuenta(CarpetaEmpresa(), {"4-01", "SUELDOS", "N", "D"});
    TFrmCtasSistema ventana;
    ventana.lista("SUELDO")->setCurrentText("4-01");
    Ejecutor ejecutor;
    ejecutor.conduce = [](QDialog &d) {
        qobject_cast<TFrmCuentas *>(&d);
        GuardaCuenta(CarpetaEmpresa(), {"4-02", "HONORARIOS", "N", "D"});
        return 0;
    };
    // The master returns 0 (not accepted) even though an account was added while it was open.
    ventana.BtnMaestro->click();
    QCOMPARE(ejecutor.abiertas, QStringList{"TFrmCuentas"});
    // When the master closes, the combos are refilled: the SUELDO choice made on screen but never
    // saved is lost, and the new 4-02 is offered.
    QCOMPARE(ventana.lista("SUELDO")->currentText(), QString());
    QVERIFY(ventana.lista("SUELDO")->findText("4-02") >= 0);
}

PRUEBA_PANTALLAS_MAIN(TestCuentasVentanas)
#include "test_cuentas_ventanas.moc"
