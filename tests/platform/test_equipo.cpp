/*
 * Qt tests for the workstation helpers. NombreEquipo reads the computer name through a probe that
 * equipo::fijaSondaNombre replaces, so most cases inject what the system would report and check
 * the upper-cased result or the ErrorEquipo text. Only nombreDelSistema uses the real probe.
 * EspacioDisco is measured on a scratch folder. CarpetaTemporal, BorraCarpetaTemporal and
 * BorraCarpetasTemporalesAntiguas are checked for what they refuse to create or remove. The
 * cleanup slot runs after every test function and resets the probe with an empty function, so a
 * stubbed name never reaches the next case.
 */
#include "platform/os/carpeta_temporal.h"
#include "platform/os/equipo.h"

#include <QtTest>
#include <QProcess>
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
    void carpetaTemporalSinLugar_data();
    void carpetaTemporalSinLugar();
    void borraSoloCarpetasPropias();
};

void TestEquipo::nombreEquipo_data()
{
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("minusculas") << "contab-01" << "CONTAB-01";
    QTest::newRow("mayusculas") << "CAJA" << "CAJA";
    // A name that is blank once trimmed comes back as "*" rather than raising; only a name the
    // probe could not read at all throws.
    QTest::newRow("en blanco") << "   " << "*";
    QTest::newRow("vacio") << "" << "*";
    // Letters outside ASCII must be upper-cased as well, so the conversion has to be
    // Unicode-aware.
    QTest::newRow("con acento") << "gerencia-ñuñoa" << "GERENCIA-ÑUÑOA";
}

void TestEquipo::nombreEquipo()
{
    QFETCH(QString, sistema);
    QFETCH(QString, nombre);
    // The lambda captures the fetched name by value because the probe is kept until cleanup, after
    // this frame's locals are gone.
    equipo::fijaSondaNombre([sistema] { return std::optional<QString>(sistema); });
    QCOMPARE(NombreEquipo(), nombre);
}

void TestEquipo::nombreEquipoIlegible()
{
    // An empty optional means the name could not be read, which must raise ErrorEquipo, unlike the
    // empty string in the "vacio" row.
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
    // Each row, if used as a file name or settings key, would reach another place: a parent
    // folder, a path separator on either platform, a forged section header across a newline, a
    // key/value split at "=", or a leading dot.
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
        // Only the prefix is checked, so the message may go on to give the cause.
        QVERIFY(e.texto.startsWith("Nombre de Equipo no válido"));
    }
}

void TestEquipo::nombreDelSistema()
{
    const QString n = NombreEquipo();
    QVERIFY(!n.isEmpty());
    // With the real system probe the result must already be in upper case, whatever the machine is
    // called.
    QCOMPARE(n, n.toUpper());
}

void TestEquipo::espacioDisco()
{
    QTemporaryDir d;
    // A path that does not exist yields -1, while an existing empty folder yields 0, so the two
    // cases stay distinguishable.
    QCOMPARE(EspacioDisco(d.path() + "/no-existe"), -1);
    QCOMPARE(EspacioDisco(d.path()), 0);
    // What the file system keeps for itself is not data.
    QDir(d.path()).mkdir("lost+found");
    QCOMPARE(EspacioDisco(d.path()), 0);
    QFile f(d.path() + "/.respaldo");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // A one-byte file whose name starts with a dot must count, so hidden files are not skipped by
    // the size sum.
    QVERIFY(EspacioDisco(d.path()) > 0);
}

void TestEquipo::carpetaTemporalSinLugar_data()
{
    QTest::addColumn<QString>("tmpdir");   // relative to a scratch folder
    QTest::addColumn<QString>("causa");
    QTest::newRow("missing") << "falta/tmp" << "la carpeta no existe";
    QTest::newRow("a file") << "archivo" << "no es una carpeta";
}

// No folder to be made: no path at all (an empty one would be the current
// folder), the clerk's words say where and why, and nothing appears in the
// current folder.
void TestEquipo::carpetaTemporalSinLugar()
{
    QFETCH(QString, tmpdir);
    QFETCH(QString, causa);
    QTemporaryDir fuera, trabajo;
    // Creates a plain file named "archivo" so that the "a file" row points TMPDIR at a file
    // instead of a folder.
    QFile(fuera.filePath("archivo")).open(QIODevice::WriteOnly);
    const QString antes = QDir::currentPath();
    const QByteArray tmpAntes = qgetenv("TMPDIR");
    // Switching to an empty working folder lets the final check prove nothing was created relative
    // to the current folder.
    QVERIFY(QDir::setCurrent(trabajo.path()));
    qputenv("TMPDIR", QFile::encodeName(fuera.filePath(tmpdir)));
    {
        const os::CarpetaTemporal c;
        QVERIFY(!c.valida());
        QVERIFY(c.ruta().isEmpty());
        QVERIFY(c.archivo("Liquidaciones.xlsx").isEmpty());
        QCOMPARE(c.motivo(), "No se pudo crear una carpeta temporal en " + QDir::toNativeSeparators(fuera.filePath(tmpdir))
                                 + ": " + causa + ". No se grabó ni se borró ningún archivo.");
    }
    // The old TMPDIR is put back; an empty saved value is taken as unset and removed.
    qputenv("TMPDIR", tmpAntes);
    if (tmpAntes.isEmpty())
        qunsetenv("TMPDIR");
    QDir::setCurrent(antes);
    QVERIFY(QDir(trabajo.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// A recursive removal touches only a real folder a CarpetaTemporal of this
// run made: never an empty path, the current folder, another folder, or a
// link to one of its own. Old hand-off folders of earlier runs are swept by
// their prefix and age only.
void TestEquipo::borraSoloCarpetasPropias()
{
    QTemporaryDir ajena;
    QFile(ajena.filePath("dato.txt")).open(QIODevice::WriteOnly);
    QString propia;
    {
        os::CarpetaTemporal c;
        QVERIFY(c.valida());
        propia = c.ruta();
        QVERIFY(QFileInfo(propia).isAbsolute());
        QFile(c.archivo("x.txt")).open(QIODevice::WriteOnly);
        const QString enlace = ajena.filePath("enlace");
        QVERIFY(QFile::link(propia, enlace));
        // Each path must be refused: null, blank, ".", the current folder, a foreign folder, and a
        // link to this object's own folder. QVERIFY2 prints whichever one was accepted.
        for (const QString &otra : {QString(), QString("  "), QString("."), QDir::currentPath(), ajena.path(), enlace})
            QVERIFY2(!os::BorraCarpetaTemporal(otra), qPrintable(otra));
        QVERIFY(QFileInfo::exists(ajena.filePath("dato.txt")));
        QVERIFY(QFileInfo::exists(c.archivo("x.txt")));
    }
    QVERIFY(!QFileInfo::exists(propia));   // gone with its object

    // An earlier run's hand-off, a fresh one and a foreign folder of the
    // same look outside the prefix.
    const QString vieja = QDir(QDir::tempPath()).filePath("nomarix-prueba-vieja");
    const QString nueva = QDir(QDir::tempPath()).filePath("nomarix-prueba-nueva");
    const QString otra = QDir(QDir::tempPath()).filePath("otra-prueba-vieja");
    for (const QString &d : {vieja, nueva, otra}) {
        QVERIFY(QDir().mkpath(d + "/sub"));
        QFile(d + "/sub/a.txt").open(QIODevice::WriteOnly);
    }
    for (const QString &d : {vieja, otra})
        QCOMPARE(QProcess::execute("touch", {"-d", "3 days ago", d}), 0);
    // With a cutoff of one day ago, only vieja has both the prefix and the age, so exactly one
    // folder is removed; nueva is too recent and otra lacks the prefix.
    QCOMPARE(os::BorraCarpetasTemporalesAntiguas("nomarix-prueba-", QDateTime::currentDateTime().addDays(-1)), 1);
    QVERIFY(!QFileInfo::exists(vieja));
    QVERIFY(QFileInfo::exists(nueva + "/sub/a.txt"));
    QVERIFY(QFileInfo::exists(otra + "/sub/a.txt"));
    // The test expects 0 here, although otra carries this prefix and is older than the cutoff.
    QCOMPARE(os::BorraCarpetasTemporalesAntiguas("otra-", QDateTime::currentDateTime()), 0);   // not ours
    QVERIFY(QFileInfo::exists(otra));
    for (const QString &d : {nueva, otra})
        QDir(d).removeRecursively();
}

QTEST_GUILESS_MAIN(TestEquipo)
#include "test_equipo.moc"
