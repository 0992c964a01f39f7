// The spin boxes a clerk types into, set up as the program runs them (the
// es_CL locale, Enter as Tab): what is typed is read by the one number
// reader, and a text it refuses stays as typed, for the screen to name.
#include "platform/widgets/spin_numero.h"
#include "support/aplicacion_prueba.h"

#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

namespace {

// A box on a form row captioned "Largo", and a field after it.
struct Formulario : QWidget {
    Formulario(bool decimal, int decimales, double minimo, double maximo, bool acotado)
    {
        auto *l = new QFormLayout(this);
        if (decimal) {
            auto *d = new SpinDecimal(this);
            d->setDecimals(decimales);
            d->setRange(minimo, maximo);
            d->setValue(8);
            d->fijaAcotado(acotado);
            caja = d;
        } else {
            auto *e = new SpinEntero(this);
            e->setRange(int(minimo), int(maximo));
            e->setValue(8);
            e->fijaAcotado(acotado);
            caja = e;
        }
        l->addRow(QStringLiteral("Largo:"), caja);
        otro = new QLineEdit(this);
        l->addRow(QStringLiteral("Otro"), otro);
    }
    double valor() const
    {
        if (auto *d = qobject_cast<QDoubleSpinBox *>(caja))
            return d->value();
        return static_cast<QSpinBox *>(caja)->value();
    }
    QAbstractSpinBox *caja = nullptr;
    QLineEdit *otro = nullptr;
};

} // namespace

class TestSpinNumero : public QObject {
    Q_OBJECT
private slots:
    void tecleado_data();
    void tecleado();
    void valorAntesDeMostrarse();
    void ventanaCerradaConTextoPendiente_data();
    void ventanaCerradaConTextoPendiente();
    void avisaAlCerrar_data();
    void avisaAlCerrar();
};

void TestSpinNumero::tecleado_data()
{
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<int>("decimales");
    QTest::addColumn<double>("minimo");
    QTest::addColumn<double>("maximo");
    QTest::addColumn<bool>("acotado");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<double>("valor");   // after leaving the box; 8 is the value it had
    QTest::addColumn<QString>("texto");  // the box's text after leaving it
    QTest::addColumn<QString>("motivo"); // the refusal; empty when taken

    // Centimetres of a cheque: two decimals, 0 to 100.
    QTest::newRow("decimal point") << true << 2 << 0.0 << 100.0 << false << "15.5" << 15.5 << "15,50" << "";
    QTest::newRow("decimal comma") << true << 2 << 0.0 << 100.0 << false << "15,5" << 15.5 << "15,50" << "";
    QTest::newRow("thousands and comma") << true << 2 << 0.0 << 2000.0 << false << "1.234,5" << 1234.5 << "1.234,50" << "";
    QTest::newRow("keys that make no number dropped") << true << 2 << 0.0 << 100.0 << false << "1x5" << 15.0 << "15,00" << "";
    QTest::newRow("read two ways") << true << 2 << 0.0 << 100.0 << false << "15.500" << 8.0 << "15.500"
                                   << "El valor ingresado en \"Largo\" (15.500) puede leerse de dos formas: escriba 15500 o 15,5.";
    QTest::newRow("too many decimals") << true << 2 << 0.0 << 100.0 << false << "15,555" << 8.0 << "15,555"
                                       << "El valor ingresado en \"Largo\" admite hasta 2 decimales.";
    QTest::newRow("past the limit") << true << 2 << 0.0 << 100.0 << false << "150" << 8.0 << "150"
                                    << "El valor ingresado en \"Largo\" (150) debe estar entre 0,00 y 100,00.";
    QTest::newRow("emptied") << true << 2 << 0.0 << 100.0 << false << "" << 8.0 << ""
                             << "Debe ingresar un valor para \"Largo\"";
    // Millimetres of a margin: one decimal.
    QTest::newRow("one decimal, point") << true << 1 << 0.0 << 999.0 << false << "12.5" << 12.5 << "12,5" << "";
    // Whole numbers: "." and "," only before groups of three.
    QTest::newRow("whole with thousands") << false << 0 << 0.0 << 100000.0 << false << "1.000" << 1000.0 << "1000" << "";
    QTest::newRow("whole with a fraction") << false << 0 << 0.0 << 100.0 << false << "12,5" << 8.0 << "12,5"
                                           << "El valor ingresado en \"Largo\" no admite decimales.";
    QTest::newRow("whole, no negatives") << false << 0 << 0.0 << 100.0 << false << "-5" << 8.0 << "-5"
                                         << "El valor ingresado en \"Largo\" no admite valores negativos.";
    // A bounded box brings a number past a limit to that limit.
    QTest::newRow("bounded above") << false << 0 << -50.0 << 300.0 << true << "400" << 300.0 << "300" << "";
    QTest::newRow("bounded below") << false << 0 << -50.0 << 300.0 << true << "-80" << -50.0 << "-50" << "";
    QTest::newRow("bounded, thousands") << false << 0 << -100000.0 << 100000.0 << true << "1.234.567" << 100000.0 << "100000" << "";
}

void TestSpinNumero::tecleado()
{
    QFETCH(bool, decimal);
    QFETCH(int, decimales);
    QFETCH(double, minimo);
    QFETCH(double, maximo);
    QFETCH(bool, acotado);
    QFETCH(QString, tecleado);
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QFETCH(QString, motivo);
    Formulario f(decimal, decimales, minimo, maximo, acotado);
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.caja->setFocus();
    f.caja->selectAll();
    QTest::keyClick(f.caja, Qt::Key_Backspace);
    QTest::keyClicks(f.caja, tecleado);
    QTest::keyClick(f.caja, Qt::Key_Return);   // Enter moves on, as Tab
    QVERIFY(f.otro->hasFocus());
    QCOMPARE(f.caja->text(), texto);
    QCOMPARE(f.valor(), valor);
    const NumeroLeido l = dynamic_cast<SpinNumero *>(f.caja)->lectura();
    QCOMPARE(l.motivo, motivo);
    QCOMPARE(l.valido(), motivo.isEmpty());
    if (l.valido())
        QCOMPARE(l.valor, valor);
}

// A screen may check its boxes before it is shown: a box never set holds
// its value in its text, not an empty text refused as missing.
void TestSpinNumero::valorAntesDeMostrarse()
{
    SpinEntero e;
    e.setRange(0, 999);
    QCOMPARE(e.text(), QString("0"));
    QVERIFY(e.lectura().valido());
    QCOMPARE(e.lectura().valor, 0.0);
    SpinDecimal d;
    d.setDecimals(1);
    d.setRange(0, 999);
    QVERIFY2(d.lectura().valido(), qPrintable(d.lectura().motivo));
    QCOMPARE(d.lectura().valor, 0.0);
}

void TestSpinNumero::ventanaCerradaConTextoPendiente_data()
{
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<bool>("destruida");   // else hidden
    QTest::newRow("entero, cerrada") << false << false;
    QTest::newRow("entero, destruida") << false << true;
    QTest::newRow("decimal, cerrada") << true << false;
    QTest::newRow("decimal, destruida") << true << true;
}

// A window closed, or destroyed while shown, with a number typed and not
// yet left: the box takes it without telling the screen, whose members may
// already be gone (a slot run on them wrote into freed memory).
void TestSpinNumero::ventanaCerradaConTextoPendiente()
{
    QFETCH(bool, decimal);
    QFETCH(bool, destruida);
    auto *f = new Formulario(decimal, 2, 0, 100, false);
    int avisos = 0;
    if (auto *d = qobject_cast<QDoubleSpinBox *>(f->caja))
        connect(d, &QDoubleSpinBox::valueChanged, f, [&avisos] { ++avisos; });
    else
        connect(static_cast<QSpinBox *>(f->caja), &QSpinBox::valueChanged, f, [&avisos] { ++avisos; });
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->caja->setFocus();
    f->caja->selectAll();
    QTest::keyClicks(f->caja, "12");
    if (destruida) {
        delete f;
        QCOMPARE(avisos, 0);
        return;
    }
    f->hide();
    QCOMPARE(avisos, 0);
    QCOMPARE(f->valor(), 12.0);
    delete f;
}

void TestSpinNumero::avisaAlCerrar_data()
{
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<bool>("avisa");       // marked to signal when its dialog closes
    QTest::addColumn<QString>("forma");    // how the dialog goes
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QList<double>>("avisos");   // the values signalled
    for (const bool decimal : {false, true})
        for (const char *forma : {"Esc", "rechazo", "cierre", "aceptado"}) {
            const char *tipo = decimal ? "decimal" : "entero";
            QTest::addRow("%s, %s", tipo, forma) << decimal << true << forma << "12" << QList<double>{12};
            QTest::addRow("%s, %s, sin marcar", tipo, forma) << decimal << false << forma << "12" << QList<double>{};
        }
    // Destroyed while shown: the screen's members may be gone.
    QTest::newRow("entero, destruido") << false << true << "destruido" << "12" << QList<double>{};
    QTest::newRow("decimal, destruido") << true << true << "destruido" << "12" << QList<double>{};
    // What the reader refuses, or the box's limits, is never signalled.
    QTest::newRow("entero, fraccion") << false << true << "Esc" << "1,5" << QList<double>{};
    QTest::newRow("decimal, dos lecturas") << true << true << "Esc" << "15.500" << QList<double>{};
    QTest::newRow("decimal, pasado el limite") << true << true << "cierre" << "150" << QList<double>{};
    // The same value as before changes nothing.
    QTest::newRow("entero, el mismo") << false << true << "Esc" << "8" << QList<double>{};
}

// A box whose screen keeps what is typed as it is typed: a number typed and
// not left is signalled once its dialog has closed, whichever way, the
// dialog already hidden; an unmarked box stays silent, as a dialog whose Esc
// means "leave it as it was" needs.
void TestSpinNumero::avisaAlCerrar()
{
    QFETCH(bool, decimal);
    QFETCH(bool, avisa);
    QFETCH(QString, forma);
    QFETCH(QString, tecleado);
    QPointer<QDialog> d = new QDialog;
    auto *l = new QFormLayout(d);
    QAbstractSpinBox *caja = nullptr;
    QList<double> avisos;
    bool visibleAlAvisar = false;
    const auto anota = [&](double v) {
        avisos << v;
        visibleAlAvisar = visibleAlAvisar || d->isVisible();
    };
    if (decimal) {
        auto *s = new SpinDecimal(d);
        s->setDecimals(2);
        s->setRange(0, 100);
        s->setValue(8);
        s->fijaAvisaAlCerrar(avisa);
        connect(s, &QDoubleSpinBox::valueChanged, d, anota);
        caja = s;
    } else {
        auto *s = new SpinEntero(d);
        s->setRange(0, 100);
        s->setValue(8);
        s->fijaAvisaAlCerrar(avisa);
        connect(s, &QSpinBox::valueChanged, d, anota);
        caja = s;
    }
    l->addRow(QStringLiteral("Largo:"), caja);
    l->addRow(QStringLiteral("Otro"), new QLineEdit(d));
    d->show();
    QApplication::setActiveWindow(d);
    QVERIFY(QTest::qWaitForWindowActive(d));
    caja->setFocus();
    caja->selectAll();
    for (const QChar c : tecleado)
        QTest::keyClick(d->windowHandle(), c.toLatin1());
    QCOMPARE(caja->text(), tecleado);
    QVERIFY(avisos.isEmpty());
    if (forma == "destruido") {
        delete d;
    } else {
        if (forma == "Esc")
            QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
        else if (forma == "rechazo")
            d->reject();
        else if (forma == "cierre")
            d->close();
        else
            d->accept();
        QVERIFY(!d->isVisible());
    }
    QTEST(avisos, "avisos");
    QVERIFY(!visibleAlAvisar);
    delete d;
}

PRUEBA_PANTALLAS_MAIN(TestSpinNumero)
#include "test_spin_numero.moc"
