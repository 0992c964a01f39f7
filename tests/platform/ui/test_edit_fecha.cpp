#include "platform/widgets/edit_fecha.h"
#include "support/aplicacion_prueba.h"

#include <QLineEdit>
#include <QtTest>

// A date field takes digits typed after a click as it takes them after Tab:
// the click chooses the part under it (day, month or year), and the digits
// replace it and go on to the next part. A click once left only a cursor
// inside a full part, and every digit typed was dropped.
class TestEditFecha : public QObject {
    Q_OBJECT
private slots:
    void clicYDigitos_data();
    void clicYDigitos();
    void focoDevueltoConLaVentana();
    void todoElegidoYFechaTecleada_data();
    void todoElegidoYFechaTecleada();
};

void TestEditFecha::clicYDigitos_data()
{
    QTest::addColumn<int>("caracter");   // the character of "31/07/2004" clicked
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<QDate>("fecha");
    QTest::newRow("día") << 1 << "05" << QDate(2004, 7, 5);
    QTest::newRow("mes") << 3 << "03" << QDate(2004, 3, 31);
    QTest::newRow("año") << 8 << "2005" << QDate(2005, 7, 31);
    QTest::newRow("fecha entera desde el día") << 0 << "05042004" << QDate(2004, 4, 5);
}

void TestEditFecha::clicYDigitos()
{
    QFETCH(int, caracter);
    QFETCH(QString, digitos);
    QFETCH(QDate, fecha);
    QWidget ventana;
    auto *antes = new QLineEdit(&ventana);   // the focus starts elsewhere
    auto *f = new EditFecha(&ventana);
    f->move(0, 30);
    f->setDate(QDate(2004, 7, 31));
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    antes->setFocus();
    auto *texto = f->findChild<QLineEdit *>();
    QCOMPARE(texto->text(), QStringLiteral("31/07/2004"));
    const QFontMetrics fm(texto->font());
    const int x = 2 + fm.horizontalAdvance(texto->text().left(caracter)) + fm.horizontalAdvance(texto->text().at(caracter)) / 2;
    QTest::mouseClick(texto, Qt::LeftButton, {}, QPoint(x, texto->height() / 2));
    QVERIFY(f->hasFocus());
    for (const QChar c : digitos)
        QTest::keyClick(ventana.windowHandle(), c.toLatin1());
    QCOMPARE(f->date(), fecha);
}

// A message closed over the window gives the focus back to the field it was
// in with a bare cursor after the year: the date typed then is taken from
// its day.
void TestEditFecha::focoDevueltoConLaVentana()
{
    QWidget ventana;
    auto *f = new EditFecha(&ventana);
    f->setDate(QDate(2004, 4, 1));
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    f->setFocus(Qt::TabFocusReason);
    f->findChild<QLineEdit *>()->end(false);
    QWidget mensaje;   // stands for the message box
    mensaje.show();
    QApplication::setActiveWindow(&mensaje);
    QVERIFY(QTest::qWaitForWindowActive(&mensaje));
    mensaje.close();
    QApplication::setActiveWindow(&ventana);
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    QVERIFY(f->hasFocus());
    for (const QChar c : QStringLiteral("16042004"))
        QTest::keyClick(ventana.windowHandle(), c.toLatin1());
    QCOMPARE(f->date(), QDate(2004, 4, 16));
}

// The whole text chosen (Ctrl+A, or a drag over it) and a date typed over
// it, with its bars or without: the date typed is the date taken, whatever
// month the field showed before (a day the month shown does not have, as
// 30 over February, included). Typed so, «30/11/2026» over 02/11/2026 once
// left 02/11/2026.
void TestEditFecha::todoElegidoYFechaTecleada_data()
{
    QTest::addColumn<QDate>("antes");
    QTest::addColumn<bool>("todo");   // Ctrl+A first; else the day chosen as the focus chooses it
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QDate>("fecha");
    QTest::newRow("con barras") << QDate(2026, 11, 2) << true << "30/11/2026" << QDate(2026, 11, 30);
    QTest::newRow("sin barras") << QDate(2026, 11, 2) << true << "30112026" << QDate(2026, 11, 30);
    QTest::newRow("día que febrero no tiene") << QDate(2027, 2, 1) << true << "30/11/2026" << QDate(2026, 11, 30);
    QTest::newRow("31 sobre un mes de 30") << QDate(2026, 11, 1) << true << "31/12/2026" << QDate(2026, 12, 31);
    QTest::newRow("día de una cifra") << QDate(2026, 11, 20) << true << "5/1/2027" << QDate(2027, 1, 5);
    // The box of a reopened November proposes 15/11/2026 with its day
    // chosen; the clerk types the date with its bars.
    QTest::newRow("desde el día, con barras") << QDate(2026, 11, 15) << false << "30/11/2026" << QDate(2026, 11, 30);
    QTest::newRow("desde el día, sobre febrero") << QDate(2027, 2, 15) << false << "30/11/2026" << QDate(2026, 11, 30);
    // Only the day typed: the month and year stay.
    QTest::newRow("solo el día") << QDate(2026, 11, 15) << false << "30" << QDate(2026, 11, 30);
}

void TestEditFecha::todoElegidoYFechaTecleada()
{
    QFETCH(QDate, antes);
    QFETCH(QString, tecleado);
    QFETCH(QDate, fecha);
    QWidget ventana;
    auto *f = new EditFecha(&ventana);
    auto *despues = new QLineEdit(&ventana);   // where Tab takes the focus
    despues->move(0, 30);
    f->setDate(antes);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    f->setFocus(Qt::TabFocusReason);
    QFETCH(bool, todo);
    if (todo)
        QTest::keyClick(ventana.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : tecleado)
        QTest::keyClick(ventana.windowHandle(), c.toLatin1());
    QTest::keyClick(ventana.windowHandle(), Qt::Key_Tab);
    QCOMPARE(f->date(), fecha);
}

PRUEBA_PANTALLAS_MAIN(TestEditFecha)
#include "test_edit_fecha.moc"
