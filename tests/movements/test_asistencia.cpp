// The movement entry pattern and the four screens built on it.

#include "fixture_asistencia.h"
#include "movements/anticipos.h"
#include "movements/entrada_movimiento_logica.h"
#include "movements/ui/entrada_movimiento.h"
#include "movements/ui/ing_anticipos.h"

#include "platform/widgets/edit_fecha.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace movimientos;
using namespace prueba_asistencia;

namespace {

QLineEdit *campo(QWidget *v, const char *nombre)
{
    auto *e = v->findChild<QLineEdit *>(QString::fromLatin1(nombre));
    if (!e)
        qFatal("missing field %s", nombre);
    return e;
}

void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

void pulsa(QWidget *v, const char *nombre)
{
    auto *b = v->findChild<QPushButton *>(QString::fromLatin1(nombre));
    if (!b)
        qFatal("missing button %s", nombre);
    b->click();
}

QStringList anticipos()
{
    QStringList r;
    for (const QVariantMap &f : filas("select PER_NUMRUT, ANT_MONTO from anticipo order by rowid"))
        r << f.value("PER_NUMRUT").toString() + '=' + QString::number(f.value("ANT_MONTO").toLongLong());
    return r;
}

} // namespace

class TestAsistencia : public QObject {
    Q_OBJECT
private slots:
    void teclasEnGrilla_data();
    void teclasEnGrilla();
    void leeValor_data();
    void leeValor();

    void anticipoUnaFila_data();
    void anticipoUnaFila();
    void anticipoVariasFilasGrabaCero();
    void anticipoTecleadoEnGrilla();
    void mesCerradoDeshabilitaIngreso();
    void falloEnVariosNoDejaNada();
    void eliminaFilaDetalle();
};

void TestAsistencia::teclasEnGrilla_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("error");
    const int dig = int(TeclasGrilla::Digitos), dec = int(TeclasGrilla::Decimales), nada = int(TeclasGrilla::Ninguna);
    QTest::newRow("digits appended") << dig << "12" << "34" << "1234" << false;
    QTest::newRow("letter refused") << dig << "12" << "x" << "12" << true;
    QTest::newRow("backspace ignored") << dig << "12" << QString(QChar(8)) << "12" << false;
    QTest::newRow("decimal point after value") << dec << "1" << ".3" << "1.3" << false;
    QTest::newRow("comma as separator") << dec << "2" << ",45" << "2.45" << false;
    QTest::newRow("separator on a decimal value") << dec << "1.5" << ".2" << "1.52" << false;
    QTest::newRow("separator on empty") << dec << "" << ".5" << "0.5" << false;
    QTest::newRow("backspace ignored in decimals") << dec << "1.3" << QString(QChar(8)) << "1.3" << false;
    QTest::newRow("overtime ignores keys") << nada << "2" << "5." << "2" << false;
}

void TestAsistencia::teclasEnGrilla()
{
    QFETCH(int, modo);
    QFETCH(QString, texto);
    QFETCH(QString, teclas);
    QFETCH(QString, esperado);
    QFETCH(bool, error);
    QString recordado;
    bool huboError = false;
    for (QChar t : teclas) {
        const ResultadoTecla r = TeclaEnGrilla(TeclasGrilla(modo), texto, t, recordado);
        huboError = huboError || !r.error.isEmpty();
        texto = r.texto;
    }
    QCOMPARE(texto, esperado);
    QCOMPARE(huboError, error);
}

void TestAsistencia::leeValor_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::addColumn<bool>("ok");
    QTest::newRow("thousands") << "1,500.75" << 1500.75 << true;
    QTest::newRow("empty") << "" << 0.0 << true;
    QTest::newRow("trailing point") << "2." << 2.0 << true;
    QTest::newRow("text") << "abc" << 0.0 << false;
}

void TestAsistencia::leeValor()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    QFETCH(bool, ok);
    bool bien = false;
    QCOMPARE(LeeValorEntrada(texto, &bien), valor);
    QCOMPARE(bien, ok);
}

void TestAsistencia::anticipoUnaFila_data()
{
    QTest::addColumn<QString>("monto");
    QTest::addColumn<QStringList>("grabados");
    QTest::newRow("zero records nothing") << "0" << QStringList();
    QTest::newRow("fraction cut off") << "1,500.75" << QStringList{"22222222-2=1500"};
    QTest::newRow("below one records 0") << "0.5" << QStringList{"22222222-2=0"};
}

void TestAsistencia::anticipoUnaFila()
{
    QFETCH(QString, monto);
    QFETCH(QStringList, grabados);
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    TFrmIngAnticipos v;
    v.show();
    QCOMPARE(v.rutActual(), QString("22222222-2"));   // ALVAREZ first
    QCOMPARE(v.rutsSeleccionados(), QStringList{"22222222-2"});
    campo(&v, "Ed_Monto")->setText(monto);
    enter(campo(&v, "Ed_Monto"));
    QCOMPARE(anticipos(), grabados);
    // Whether or not it recorded, the cursor moves on and the field is 0.
    QCOMPARE(v.rutActual(), QString("11111111-1"));
    QCOMPARE(v.rutsSeleccionados(), QStringList{"11111111-1"});
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString("0"));
    QCOMPARE(v.filasDetalle(), 0);
}

void TestAsistencia::anticipoVariasFilasGrabaCero()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    TFrmIngAnticipos v;
    v.show();
    campo(&v, "Ed_Monto")->setText("10000");
    enter(campo(&v, "Ed_Monto"));   // ALVAREZ 10,000
    pulsa(&v, "btnmarcar");
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString());
    enter(campo(&v, "Ed_Monto"));   // 0 for everyone, in list order
    QCOMPARE(anticipos(), (QStringList{"22222222-2=10000", "22222222-2=0", "11111111-1=0", "33333333-3=0"}));
    campo(&v, "Ed_Monto")->setText("2500");
    pulsa(&v, "btnmarcar");
    campo(&v, "Ed_Monto")->setText("2500");
    enter(campo(&v, "Ed_Monto"));
    QCOMPARE(anticipos().size(), 7);
    // The value stays for the next stroke; totals are read again.
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString("2500"));
    QCOMPARE(v.totalesMesMostrados(), QList<double>{17500});
    v.fijaFilaActual(0);
    QCOMPARE(v.totalesActual(), QList<double>{12500});
    QCOMPARE(v.findChild<QLabel *>("TotalMes0")->text(), QString("17,500"));
    // The dates are the date field's.
    for (const QVariantMap &f : filas("select ANT_FECHA from anticipo"))
        QCOMPARE(f.value("ANT_FECHA").toString(), QDate::currentDate().toString(Qt::ISODate));
}

void TestAsistencia::anticipoTecleadoEnGrilla()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    TFrmIngAnticipos v;
    v.show();
    campo(&v, "Ed_Monto")->clear();
    QTest::keyClicks(v.grilla(), "25");
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString("25"));
    QTest::keyClicks(v.grilla(), "a");
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString("25"));
    QVERIFY(e.mensajes().contiene("no es un valor entero válido"));
    QTest::keyClick(v.grilla(), Qt::Key_Return);
    QCOMPARE(anticipos(), QStringList{"22222222-2=25"});
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString("0"));
    QCOMPARE(v.rutActual(), QString("11111111-1"));
}

void TestAsistencia::mesCerradoDeshabilitaIngreso()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    QVERIFY(CierraMes(2004, 4));
    TFrmIngAnticipos v;
    v.show();
    v.activa();
    QVERIFY(!campo(&v, "Ed_Monto")->isEnabled());
    QVERIFY(!v.findChild<QPushButton *>("Btn_Eliminar")->isEnabled());
    QVERIFY(!v.editFecha()->isEnabled());
    v.registraValor(0);
    pulsa(&v, "btnmarcar");
    v.registraValor(0);
    QCOMPARE(anticipos(), QStringList());
}

void TestAsistencia::falloEnVariosNoDejaNada()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    DefinicionEntrada d = TFrmIngAnticipos::definicionAnticipos();
    // The third employee's row cannot be written.
    d.graba = [](const ContextoGrabacion &c) {
        if (c.rut == QLatin1String("33333333-3"))
            throw db::ErrorBaseDatos(QStringLiteral("disco lleno"));
        GrabaAnticipo(c.carpeta, c.rut, c.fecha, c.valor());
        return true;
    };
    EntradaMovimiento v(d);
    v.show();
    v.marcarTodo();
    campo(&v, "Ed_Monto")->setText("5000");
    enter(campo(&v, "Ed_Monto"));
    QCOMPARE(anticipos(), QStringList());
    QCOMPARE(e.mensajes().ultimo(), QString("disco lleno"));
    QCOMPARE(v.totalesMesMostrados(), QList<double>{0});
}

void TestAsistencia::eliminaFilaDetalle()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    GrabaAnticipo(CarpetaMes(), "11111111-1", QDate(2004, 4, 2), 1000);
    GrabaAnticipo(CarpetaMes(), "11111111-1", QDate(2004, 4, 3), 2000);
    TFrmIngAnticipos v;
    v.show();
    v.fijaFilaActual(1);
    QCOMPARE(v.filasDetalle(), 2);
    v.grillaDetalle()->setCurrentIndex(v.grillaDetalle()->model()->index(1, 0));
    QCOMPARE(v.valorDetalle("ANT_MONTO").toInt(), 2000);
    pulsa(&v, "Btn_Eliminar");
    QCOMPARE(anticipos(), QStringList{"11111111-1=1000"});
    QCOMPARE(v.totalesActual(), QList<double>{1000});
    QCOMPARE(v.rutActual(), QString("11111111-1"));
}

QTEST_MAIN(TestAsistencia)
#include "test_asistencia.moc"
