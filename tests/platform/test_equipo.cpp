#include "platform/os/equipo.h"

#include <QtTest>
#include <QTemporaryDir>

class TestEquipo : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { equipo::fijaSondaNombre({}); }
    void nombreEquipo_data();
    void nombreEquipo();
    void nombreEquipoIlegible();
    void nombreEquipoQueNombraOtraCosa_data();
    void nombreEquipoQueNombraOtraCosa();
    void nombreDelSistema();
    void espacioDisco();
};

void TestEquipo::nombreEquipo_data()
{
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("minusculas") << "contab-01" << "CONTAB-01";
    QTest::newRow("mayusculas") << "CAJA" << "CAJA";
    QTest::newRow("en blanco") << "   " << "*";
    QTest::newRow("vacio") << "" << "*";
    QTest::newRow("con acento") << "gerencia-ñuñoa" << "GERENCIA-ÑUÑOA";
}

void TestEquipo::nombreEquipo()
{
    QFETCH(QString, sistema);
    QFETCH(QString, nombre);
    equipo::fijaSondaNombre([sistema] { return std::optional<QString>(sistema); });
    QCOMPARE(NombreEquipo(), nombre);
}

void TestEquipo::nombreEquipoIlegible()
{
    equipo::fijaSondaNombre([] { return std::optional<QString>(); });
    try {
        NombreEquipo();
        QFAIL("no error raised");
    } catch (const equipo::ErrorEquipo &e) {
        QCOMPARE(e.texto, QString("Nombre de Equipo no encontrado"));
    }
}

void TestEquipo::nombreEquipoQueNombraOtraCosa_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::newRow("sube de carpeta") << "../../etc/x";
    QTest::newRow("separador") << "caja/01";
    QTest::newRow("separador windows") << "caja\\01";
    QTest::newRow("seccion") << "caja]\n[Claves";
    QTest::newRow("clave") << "caja=1";
    QTest::newRow("punto inicial") << ".oculto";
}

void TestEquipo::nombreEquipoQueNombraOtraCosa()
{
    QFETCH(QString, nombre);
    equipo::fijaSondaNombre([nombre] { return std::optional<QString>(nombre); });
    try {
        NombreEquipo();
        QFAIL("a computer name that names another file or key was accepted");
    } catch (const equipo::ErrorEquipo &e) {
        QVERIFY(e.texto.startsWith("Nombre de Equipo no válido"));
    }
}

void TestEquipo::nombreDelSistema()
{
    const QString n = NombreEquipo();
    QVERIFY(!n.isEmpty());
    QCOMPARE(n, n.toUpper());
}

void TestEquipo::espacioDisco()
{
    QTemporaryDir d;
    QCOMPARE(EspacioDisco(d.path() + "/no-existe"), -1);
    QCOMPARE(EspacioDisco(d.path()), 0);
    // What the file system keeps for itself is not data.
    QDir(d.path()).mkdir("lost+found");
    QCOMPARE(EspacioDisco(d.path()), 0);
    QFile f(d.path() + "/.respaldo");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QVERIFY(EspacioDisco(d.path()) > 0);
}

QTEST_GUILESS_MAIN(TestEquipo)
#include "test_equipo.moc"
