/*
 * Checks that Encripta and Desencripta turn fixed texts and keys into fixed expected bytes and
 * back, that a second Encripta with the same key restores the input, and that no state carries
 * between calls.
 */
#include "core/encripta.h"

#include <QtTest>

class TestEncripta : public QObject {
    Q_OBJECT
private slots:
    void vectores_data();
    void vectores();
    void vaciaDaVacia();
    void dosVecesDevuelveElTexto();
    void noDependeDeLlamadasAnteriores();
};

void TestEncripta::vectores_data()
{
    // Each row pairs a text and key with its expected output bytes.
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<int>("clave");
    QTest::addColumn<QByteArray>("esperado");
    // Key 846: first state 846 x 134775813 + 1 mod 2^32 = 2351188103, top byte 0x8C.
    QTest::newRow("one byte") << QByteArray("A") << 846 << QByteArray::fromHex("cd");
    QTest::newRow("zeros show the stream") << QByteArray(4, '\0') << 846 << QByteArray::fromHex("8ceeccb5");
    QTest::newRow("word") << QByteArray("ADMIN") << 846 << QByteArray::fromHex("cdaa81fcd7");
    // Key 0: the first state is 1, whose top byte is 0.
    QTest::newRow("key 0") << QByteArray("abc") << 0 << QByteArray::fromHex("616abf");
    // A negative key seeds with its 32-bit pattern.
    QTest::newRow("key -1") << QByteArray("abc") << -1 << QByteArray::fromHex("9651e7");
}

void TestEncripta::vectores()
{
    QFETCH(QByteArray, texto);
    QFETCH(int, clave);
    QFETCH(QByteArray, esperado);
    // Both directions are checked against the same row.
    QCOMPARE(Encripta(texto, clave), esperado);
    QCOMPARE(Desencripta(esperado, clave), texto);
}

void TestEncripta::vaciaDaVacia()
{
    QVERIFY(Encripta(QByteArray(), 846).isEmpty());
}

void TestEncripta::dosVecesDevuelveElTexto()
{
    // All 256 byte values keep their length and return after a second pass with the same key; the
    // next key up does not undo it.
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(static_cast<char>(b));
    const QByteArray mezclado = Encripta(todos, 846);
    QCOMPARE(mezclado.size(), todos.size());
    QVERIFY(mezclado != todos);
    QCOMPARE(Encripta(mezclado, 846), todos);
    QVERIFY(Encripta(mezclado, 847) != todos);
}

void TestEncripta::noDependeDeLlamadasAnteriores()
{
    // A long call with another key in between must not change the result.
    const QByteArray antes = Encripta("clave de prueba", 846);
    Encripta(QByteArray(1000, 'x'), 12345);
    QCOMPARE(Encripta("clave de prueba", 846), antes);
}

QTEST_GUILESS_MAIN(TestEncripta)
#include "test_encripta.moc"
