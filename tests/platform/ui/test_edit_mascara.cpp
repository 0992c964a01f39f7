/*
 * Checks that MascaraQt rewrites masks written in the older syntax into Qt input masks, and that
 * an EditMascara built from a date mask shows only blanks when empty, accepts a full date typed
 * from its start and rejects one typed without its year.
 */
#include "platform/widgets/edit_mascara.h"
#include "support/aplicacion_prueba.h"

#include <QtTest>

class TestEditMascara : public QObject {
    Q_OBJECT
private slots:
    void traduccion_data();
    void traduccion();
    void fechaVaciaYTecleada();
};

void TestEditMascara::traduccion_data()
{
    QTest::addColumn<QString>("antigua");
    QTest::addColumn<QString>("qt");
    // The digit codes trade places: the older 0 becomes Qt's required 9 and the older 9 becomes
    // Qt's optional 0; the leading ! and the middle flag are dropped, and the blank character
    // after the last semicolon is kept.
    QTest::newRow("date") << "!99/99/0000;1;_" << "00/00/9999;_";
    QTest::newRow("rut with letter") << "99.999.999-a;0;_" << "00.000.000-a;_";
    QTest::newRow("upper-case code") << ">LL;0; " << ">LL; ";
    QTest::newRow("escaped literal") << "\\A99;0;_" << "\\A00;_";
    QTest::newRow("any character") << "CCc;1;*" << "XXx;*";
    QTest::newRow("no options") << "0000" << "9999;_";
}

void TestEditMascara::traduccion()
{
    QFETCH(QString, antigua);
    QFETCH(QString, qt);
    QCOMPARE(MascaraQt(antigua), qt);
}

void TestEditMascara::fechaVaciaYTecleada()
{
    EditMascara e("!99/99/0000;1;_");
    QCOMPARE(e.textoConMascara(), QString("__/__/____"));
    e.show();
    e.setFocus();
    e.home(false);
    QTest::keyClicks(&e, "31012004");
    QCOMPARE(e.text(), QString("31/01/2004"));
    QVERIFY(e.hasAcceptableInput());
    e.clear();
    e.home(false);
    QTest::keyClicks(&e, "3101");
    QVERIFY(!e.hasAcceptableInput()); // the year is required
}

PRUEBA_PANTALLAS_MAIN(TestEditMascara)
#include "test_edit_mascara.moc"
