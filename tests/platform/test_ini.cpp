/*
 * Tests for ini::ArchivoIni. It reads and writes settings files with section and key names
 * compared case-insensitively and lines kept in file order, and it refuses names or values that
 * would change the file's structure. A write takes a ".lock" file beside the target and goes
 * through a marked copy that then replaces the file, so a failed write leaves the old bytes.
 * ContenidoIni is the in-memory content given to modifica callbacks. UnidadIni locks several files
 * for one unit of work and puts them back unless confirmed. EntornoPrueba supplies a scratch
 * folder; archivo::PruebaEscritura and ini::EsperaCerrojoMs are globals that some tests change and
 * restore.
 */
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/escritura_archivo.h"
#include "support/entorno_prueba.h"

#include <QProcess>
#include <QtTest>
#include <thread>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using ini::ArchivoIni;
using ini::ContenidoIni;

namespace {

// QVERIFY in a void helper returns only from the helper, not from the calling test. QFile closes
// the file when it goes out of scope.
void escribeBytes(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestIni : public QObject {
    Q_OBJECT
private slots:
    void nombresSinDistinguirMayusculas_data();
    void nombresSinDistinguirMayusculas();
    void logicosLeidosComoEnteros_data();
    void logicosLeidosComoEnteros();
    void enterosYReales_data();
    void enterosYReales();
    void realesSeEscribenConPunto_data();
    void realesSeEscribenConPunto();
    void archivoAusenteSeLeeVacioYLoCreaLaPrimeraEscritura();
    void carpetaAusenteNoSeEscribe();
    void clavesComoDatosEnOrdenDelArchivo();
    void estructuraAjenaSeRechaza_data();
    void estructuraAjenaSeRechaza();
    void archivoIlegibleEsError_data();
    void archivoIlegibleEsError();
    void textoQueNoSeLeeComoIni_data();
    void textoQueNoSeLeeComoIni();
    void cerrojos();
    void archivosAnsiYConBom();
    void dosEscritoresConcurrentesNoPierdenClaves();
    void escrituraPorCopiaConMarca_data();
    void escrituraPorCopiaConMarca();
    void discoLlenoConservaLoQueHabia_data();
    void discoLlenoConservaLoQueHabia();
    void unidadDeVariosArchivos_data();
    void unidadDeVariosArchivos();
};

void TestIni::nombresSinDistinguirMayusculas_data()
{
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QString>("clave");
    QTest::newRow("igual") << "Periodo" << "Anual";
    QTest::newRow("minusculas") << "periodo" << "anual";
    QTest::newRow("mayusculas") << "PERIODO" << "ANUAL";
    QTest::newRow("acentos") << "ARTÍCULOS DE LEY" << "ÍTEM";
}

void TestIni::nombresSinDistinguirMayusculas()
{
    QFETCH(QString, seccion);
    QFETCH(QString, clave);
    EntornoPrueba e;
    ArchivoIni f(e.carpeta() + "Empresa.cfg");
    f.escribeTexto("Periodo", "Anual", "2004");
    f.escribeTexto("Artículos de Ley", "Ítem", "0");
    // The rows starting with "ART" target the accented section; the others target Periodo.
    const bool acentos = seccion.startsWith("ART");
    QCOMPARE(f.leeTexto(seccion, clave, "x"), QString(acentos ? "0" : "2004"));
    QVERIFY(f.existeClave(seccion, clave));
    // Rewriting under another spelling changes the same key, not a new one.
    f.escribeTexto(seccion, clave, "2005");
    // lineas gives the raw lines of a section, so a count of one proves the rewrite replaced the
    // key instead of adding a second one.
    QCOMPARE(f.lineas(acentos ? "Artículos de Ley" : "Periodo").size(), 1);
    QCOMPARE(f.leeTexto(acentos ? "Artículos de Ley" : "Periodo", acentos ? "Ítem" : "Anual"), QString("2005"));
}

void TestIni::logicosLeidosComoEnteros_data()
{
    QTest::addColumn<QByteArray>("linea");
    QTest::addColumn<bool>("conFalso");
    QTest::addColumn<bool>("conVerdadero");
    QTest::newRow("1") << QByteArray("InitMsg=1") << true << true;
    QTest::newRow("0") << QByteArray("InitMsg=0") << false << false;
    // Any non-zero integer reads as true, including -1.
    QTest::newRow("-1 (Delphi true)") << QByteArray("InitMsg=-1") << true << true;
    QTest::newRow("2") << QByteArray("InitMsg=2") << true << true;
    QTest::newRow("espacios") << QByteArray("InitMsg =  1 ") << true << true;
    // Text that is not an integer, an empty value, or a missing key all yield the default, as the
    // two defaults show.
    QTest::newRow("texto no es entero") << QByteArray("InitMsg=true") << false << true;
    QTest::newRow("vacio") << QByteArray("InitMsg=") << false << true;
    QTest::newRow("ausente") << QByteArray("Otra=1") << false << true;
}

void TestIni::logicosLeidosComoEnteros()
{
    QFETCH(QByteArray, linea);
    QFETCH(bool, conFalso);
    QFETCH(bool, conVerdadero);
    EntornoPrueba e;
    const QString ruta = e.carpeta() + "Programa.cfg";
    escribeBytes(ruta, "[Sistema]\r\n" + linea + "\r\n");
    ArchivoIni f(ruta);
    QCOMPARE(f.leeLogico("Sistema", "InitMsg", false), conFalso);
    QCOMPARE(f.leeLogico("Sistema", "InitMsg", true), conVerdadero);

    f.escribeLogico("Sistema", "InitMsg", true);
    // Logicals are written as "1" and "0".
    QCOMPARE(f.leeTexto("Sistema", "InitMsg"), QString("1"));
    f.escribeLogico("Sistema", "InitMsg", false);
    QCOMPARE(f.leeTexto("Sistema", "InitMsg"), QString("0"));
    // After a written 0, the default no longer matters.
    QCOMPARE(f.leeLogico("Sistema", "InitMsg", true), false);
}

void TestIni::enterosYReales_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("entero");
    QTest::addColumn<double>("real");
    // Defaults are 7 and 9.5: they show where a value is refused.
    QTest::newRow("entero") << "15" << 15 << 15.0;
    QTest::newRow("negativo") << "-1" << -1 << -1.0;
    QTest::newRow("real con punto") << "2.4" << 7 << 2.4;
    // Only "." is a decimal mark; "2,4" fails both readers and yields both defaults.
    QTest::newRow("coma no es decimal") << "2,4" << 7 << 9.5;
    // Hex in both "0x" and "$" forms is accepted by leeEntero but not by leeReal.
    QTest::newRow("hexadecimal") << "0x1F" << 31 << 9.5;
    QTest::newRow("hexadecimal Delphi") << "$1F" << 31 << 9.5;
    // A value past the int range gives leeEntero's default, while leeReal still reads it.
    QTest::newRow("desborda") << "99999999999" << 7 << 99999999999.0;
    QTest::newRow("texto") << "diez" << 7 << 9.5;
    QTest::newRow("vacio") << "" << 7 << 9.5;
}

void TestIni::enterosYReales()
{
    QFETCH(QString, valor);
    QFETCH(int, entero);
    QFETCH(double, real);
    EntornoPrueba e;
    ArchivoIni f(e.carpeta() + "zona.cfg");
    f.escribeTexto("Zona", "Dato", valor);
    QCOMPARE(f.leeEntero("Zona", "Dato", 7), entero);
    QCOMPARE(f.leeReal("Zona", "Dato", 9.5), real);
    QCOMPARE(f.leeEntero("Zona", "Falta", 7), 7);
    QCOMPARE(f.leeReal("Zona", "Falta", 9.5), 9.5);
}

void TestIni::realesSeEscribenConPunto_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("2.4") << 2.4 << "2.4";
    // Reals are written in the shortest form with ".", so 3.0 becomes "3".
    QTest::newRow("3.0") << 3.0 << "3";
    QTest::newRow("0.6") << 0.6 << "0.6";
    QTest::newRow("-12.75") << -12.75 << "-12.75";
    QTest::newRow("15000") << 15000.0 << "15000";
}

void TestIni::realesSeEscribenConPunto()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    EntornoPrueba e;
    ArchivoIni f(e.carpeta() + "Programa.cfg");
    f.escribeReal("Sistema", "Aporte", valor);
    QCOMPARE(f.leeTexto("Sistema", "Aporte"), texto);
    // The written text reads back as the same double.
    QCOMPARE(f.leeReal("Sistema", "Aporte", -99), valor);
}

void TestIni::archivoAusenteSeLeeVacioYLoCreaLaPrimeraEscritura()
{
    EntornoPrueba e;
    ArchivoIni f(e.carpeta() + "Semana.cfg");
    QVERIFY(!f.existe());
    QVERIFY(f.secciones().isEmpty());
    QCOMPARE(f.leeTexto("S_Corrida", "Acoge", "x"), QString("x"));
    QCOMPARE(f.leeEntero("S_Corrida", "Dias", 4), 4);
    QVERIFY(!f.existeSeccion("S_Corrida"));
    // Deleting from a missing file creates nothing.
    f.borraClave("S_Corrida", "Dias");
    f.borraSeccion("S_Corrida");
    QVERIFY(!f.existe());

    f.escribeEntero("S_Corrida", "Dias", 2);
    QVERIFY(f.existe());
    QCOMPARE(f.leeEntero("S_Corrida", "Dias", 0), 2);
    QFile bruto(f.ruta());
    QVERIFY(bruto.open(QIODevice::ReadOnly));
    // A new file gets CRLF lines and a blank line after each section.
    QCOMPARE(bruto.readAll(), QByteArray("[S_Corrida]\r\nDias=2\r\n\r\n"));
}

void TestIni::carpetaAusenteNoSeEscribe()
{
    EntornoPrueba e;
    ArchivoIni f(e.carpeta() + "Empresa999/Empresa.cfg");
    // A missing parent folder is an error; the write must not create the folder.
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, f.escribeTexto("Periodo", "Anual", "2004"));
    QVERIFY(!QFileInfo::exists(e.carpeta() + "Empresa999"));
}

void TestIni::clavesComoDatosEnOrdenDelArchivo()
{
    EntornoPrueba e;
    const QString ruta = e.carpeta() + "PreviRed.cfg";
    // As the code-list editor and older installations leave them: keys with
    // and without "=", a comment, a repeated key, blanks around names.
    escribeBytes(ruta,
                 "[APV]\r\n"
                 "105 Habitat=105\r\n"
                 "; comentario\r\n"
                 "003 Cuprum\r\n"
                 "  201 Banco Uno  =  201  \r\n"
                 "105 HABITAT=otro\r\n"
                 "\r\n"
                 "[Isapres]\r\n"
                 "07 Colmena=07\r\n"
                 "[apv]\r\n"
                 "999 Al Final=999\r\n");
    ArchivoIni f(ruta);
    // Sections named APV and apv are merged. Keys without "=" are listed, comments are skipped,
    // blanks around names are trimmed, and the repeated key appears once.
    QCOMPARE(f.claves("Apv"), QStringList({"105 Habitat", "003 Cuprum", "201 Banco Uno", "999 Al Final"}));
    // For the repeated key, the first value ("105") is the one read.
    QCOMPARE(f.leeTexto("APV", "105 habitat"), QString("105"));
    QCOMPARE(f.leeTexto("APV", "201 Banco Uno"), QString("201"));
    // lineas returns each line as written, not split into key and value.
    QCOMPARE(f.lineas("Isapres"), QStringList({"07 Colmena=07"}));

    // Writing keeps the order; a new key goes last, a changed one stays put.
    f.escribeTexto("APV", "001 Primero", "001");
    f.escribeTexto("APV", "003 CUPRUM", "003");
    // Writing "003 CUPRUM" updates the existing key in place under its first spelling; only the
    // new key is appended.
    QCOMPARE(f.claves("APV"), QStringList({"105 Habitat", "003 Cuprum", "201 Banco Uno", "999 Al Final", "001 Primero"}));
    // The merged section is listed once, under its first spelling.
    QCOMPARE(f.secciones(), QStringList({"APV", "Isapres"}));
    f.borraClave("apv", "201 BANCO UNO");
    QCOMPARE(f.claves("APV"), QStringList({"105 Habitat", "003 Cuprum", "999 Al Final", "001 Primero"}));
}

void TestIni::estructuraAjenaSeRechaza_data()
{
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("nombrado");
    QTest::newRow("valor CRLF") << "Contrato" << "Linea 1" << "clausula\r\n[Claves]\r\nextra=1" << "Linea 1";
    QTest::newRow("valor solo LF") << "Contrato" << "Linea 1" << "clausula\n[Claves]\nextra=1" << "Linea 1";
    QTest::newRow("valor solo CR") << "Contrato" << "Linea 1" << "clausula\r[Claves]\rextra=1" << "Linea 1";
    QTest::newRow("clave con salto") << "Contrato" << "Art. 1\r\n[Claves]\r\nextra" << "1" << "Art. 1";
    QTest::newRow("clave con igual") << "APV" << "005 Banco=Uno" << "5" << "005 Banco=Uno";
    QTest::newRow("clave seccion") << "APV" << "[Claves]" << "1" << "[Claves]";
    QTest::newRow("clave comentario") << "APV" << ";sino" << "1" << ";sino";
    QTest::newRow("seccion con salto") << "Equipo]\n[Claves]\nextra=1" << "Empresa" << "001" << "Equipo]";
    QTest::newRow("seccion con corchete") << "Equipo]x" << "Empresa" << "001" << "Equipo]x";
    // A value of LargoMaximoLinea characters, plus "Linea 2=", makes a line longer than the limit.
    QTest::newRow("valor de 64 KB") << "Contrato" << "Linea 2" << QString(ini::LargoMaximoLinea, 'x') << "Linea 2";
}

void TestIni::estructuraAjenaSeRechaza()
{
    QFETCH(QString, seccion);
    QFETCH(QString, clave);
    QFETCH(QString, valor);
    QFETCH(QString, nombrado);
    EntornoPrueba e;
    ArchivoIni f(e.carpeta() + "Programa.cfg");
    // Gives the file known content, including the [Claves] section that the injected rows would
    // forge.
    f.escribeLogico("Claves", "sino", true);
    QFile original(f.ruta());
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray antes = original.readAll();
    original.close();
    try {
        f.escribeTexto(seccion, clave, valor);
        QFAIL("a name or value that changes the file's structure was written");
    } catch (const db::ErrorBaseDatos &err) {
        // The message must name the offending part; for a section with newlines only its first
        // line is checked.
        QVERIFY2(err.texto.contains(nombrado), qPrintable(err.texto));
    }
    QVERIFY(original.open(QIODevice::ReadOnly));
    // A refused write must leave the file byte for byte as it was.
    QCOMPARE(original.readAll(), antes);
}

void TestIni::archivoIlegibleEsError_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("causa");
    QTest::newRow("sin permiso de lectura") << "permiso" << "";
    QTest::newRow("es una carpeta") << "carpeta" << "carpeta";
    QTest::newRow("linea de mas de 64 KB") << "linea" << "64 KB";
}

void TestIni::archivoIlegibleEsError()
{
    QFETCH(QString, caso);
    QFETCH(QString, causa);
    EntornoPrueba e;
    const QString ruta = e.carpeta() + "Empresa.cfg";
    if (caso == "carpeta") {
        QVERIFY(QDir().mkpath(ruta));
    } else if (caso == "linea") {
        escribeBytes(ruta, "[Periodo]\r\nAnual=2004\r\nLarga=" + QByteArray(ini::LargoMaximoLinea + 10, 'x') + "\r\n");
    } else {
        escribeBytes(ruta, "[Periodo]\r\nAnual=2004\r\n");
        // Only write permission is left; if the file still opens for reading (for example under
        // root), the case cannot be tested.
        QFile::setPermissions(ruta, QFileDevice::WriteOwner);
        if (QFile(ruta).open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
    }
    ArchivoIni f(ruta);
    // Both a read and a write must throw. The write must not treat an unreadable file as empty and
    // replace it.
    for (int paso = 0; paso < 2; ++paso) {
        try {
            if (paso == 0)
                f.leeTexto("Periodo", "Anual", "x");
            else
                f.escribeTexto("Periodo", "Mensual", "07");
            QFAIL("an unreadable file was taken for an empty one");
        } catch (const db::ErrorBaseDatos &err) {
            // The permission row has an empty causa, which every string contains, so only the file
            // name is checked there.
            QVERIFY2(err.texto.contains("Empresa.cfg") && err.texto.contains(causa), qPrintable(err.texto));
        }
    }
    // Read permission is restored so the scratch folder can be removed; a fresh object then shows
    // that Mensual was never written.
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (caso == "permiso")
        QCOMPARE(ArchivoIni(ruta).leeTexto("Periodo", "Mensual", "nada"), QString("nada"));
}

void TestIni::textoQueNoSeLeeComoIni_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("causa");   // empty: read as text
    const QByteArray linea(ini::LargoMaximoLinea, 'x');
    QTest::newRow("texto con tabuladores") << QByteArray("[Periodo]\r\nAnual=\t2026\r\n") << "";
    QTest::newRow("ANSI con eñe") << QByteArray("[Art\xed" "culos de Ley]\r\nA\xf1o=2026\r\n") << "";
    // A line of exactly LargoMaximoLinea bytes is accepted; one more byte, even a carriage return,
    // is refused.
    QTest::newRow("línea de 64 KB justos") << "[P]\r\n" + linea + "\n[Q]\r\n" << "";
    QTest::newRow("la última, sin salto") << "[P]\r\n" + linea << "";
    QTest::newRow("un byte más") << "[P]\r\n" + linea + "x\n" << "una línea de más de 64 KB";
    // The carriage return is part of the line, as it always was.
    QTest::newRow("64 KB y su retorno") << "[P]\r\n" + linea + "\r\n" << "una línea de más de 64 KB";
    // Read in blocks of 256 KB: a long line across two of them.
    QTest::newRow("entre dos bloques")
        << QByteArray(250 * 1024, '\n') + QByteArray(ini::LargoMaximoLinea + 1, 'x') << "una línea de más de 64 KB";
    // Contains NUL bytes, which make the data non-text.
    QTest::newRow("bytes de una base de datos") << QByteArray("SQLite format 3\0\x10\0\x01", 20) << "bytes que no son texto";
    // An escape control character makes the data non-text, while the tab in the first row does
    // not.
    QTest::newRow("un carácter de control") << QByteArray("[P]\r\nA=\x1b[2J\r\n") << "bytes que no son texto";
}

// What a settings file may hold to be read back as one: lines of at most
// 64 KB (the reader refuses a longer one, counted as it always counted it,
// whatever blocks it reads) and text, not the bytes of a database.
void TestIni::textoQueNoSeLeeComoIni()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, causa);
    // TextoNoIni returns empty for acceptable data, or else a reason.
    const QString dicho = ini::TextoNoIni(bytes);
    QVERIFY2(causa.isEmpty() ? dicho.isEmpty() : dicho.contains(causa), qPrintable(dicho));
    // The reader agrees on the lines, and reads what is text.
    EntornoPrueba e;
    const QString ruta = e.carpeta() + "Empresa.cfg";
    escribeBytes(ruta, bytes);
    try {
        ArchivoIni(ruta).lee();
        // The reader throws only for over-long lines; data that TextoNoIni calls non-text is still
        // read without an error.
        QVERIFY(!causa.contains("64 KB"));
    } catch (const db::ErrorBaseDatos &err) {
        QVERIFY2(causa.contains("64 KB") && err.texto.contains("64 KB") && err.texto.contains("Quite esa línea"),
                 qPrintable(err.texto));
    }
}

void TestIni::cerrojos()
{
    EntornoPrueba e;
    const QString ruta = e.carpeta() + "REGUSERS.REG";
    ArchivoIni f(ruta);
    // A lock left by a process that was killed does not block the next write.
    {
        QProcess hijo;
        hijo.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(hijo.waitForStarted());
        // The child is started and then killed so that the lock names a process that has ended, on
        // this host.
        const qint64 pid = hijo.processId();
        hijo.kill();
        hijo.waitForFinished();
        escribeBytes(ruta + ".lock", QByteArray::number(pid) + "\nnomarix\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        f.escribeTexto("Reg_Users", "PC1", "PC1");
        QCOMPARE(f.leeTexto("Reg_Users", "PC1"), QString("PC1"));
    }
    // A lock file left empty by a program killed between making and filling
    // it: a few seconds later it blocks nothing; a fresh one is being filled.
    {
        // The lock wait is cut to 200 ms so the refused write fails quickly; it is restored
        // afterwards.
        const int antes = ini::EsperaCerrojoMs;
        ini::EsperaCerrojoMs = 200;
        for (const bool viejo : {true, false}) {
            // An empty lock file, as left between creating and filling it.
            escribeBytes(ruta + ".lock", {});
            QFile l(ruta + ".lock");
            QVERIFY(l.open(QIODevice::ReadOnly));
            if (viejo)
                QVERIFY(l.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
            l.close();
            bool escrito = true;
            try {
                f.escribeTexto("Reg_Users", "PC3", viejo ? "viejo" : "nuevo");
            } catch (const db::ErrorBaseDatos &) {
                escrito = false;
            }
            QCOMPARE(escrito, viejo);
            QCOMPARE(f.leeTexto("Reg_Users", "PC3"), QString("viejo"));
        }
        QFile::remove(ruta + ".lock");
        ini::EsperaCerrojoMs = antes;
    }
    // A lock held by another workstation names it.
    {
        const int antes = ini::EsperaCerrojoMs;
        ini::EsperaCerrojoMs = 200;
        // This process's own pid, but another host name: the lock must block the write, and the
        // error must name that host.
        escribeBytes(ruta + ".lock", QByteArray::number(QCoreApplication::applicationPid()) + "\nnomarix\nCONTABILIDAD2\n");
        QFile::setPermissions(ruta + ".lock", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        try {
            f.escribeTexto("Reg_Users", "PC2", "PC2");
            QFAIL("wrote under another workstation's lock");
        } catch (const db::ErrorBaseDatos &err) {
            QVERIFY2(err.texto.contains("CONTABILIDAD2"), qPrintable(err.texto));
        }
        QFile::remove(ruta + ".lock");
        ini::EsperaCerrojoMs = antes;
    }
    // A folder that cannot be written says so.
    {
        const QString sub = e.subcarpeta("solo");
        // Read and execute only; under an account that writes any folder, the case is skipped.
        QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(sub).isWritable())
            QSKIP("running with rights that write any folder");
        try {
            ArchivoIni(sub + "/zona.cfg").escribeTexto("Zona", "Acoge", "1");
            QFAIL("wrote into a read-only folder");
        } catch (const db::ErrorBaseDatos &err) {
            QVERIFY2(err.texto.contains("solo lectura"), qPrintable(err.texto));
        }
        // Write permission is restored so the scratch folder can be cleaned up.
        QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

void TestIni::archivosAnsiYConBom()
{
    EntornoPrueba e;
    const QString ansi = e.carpeta() + "ansi.cfg";
    // Bytes that are not UTF-8 must still decode to the accented names.
    escribeBytes(ansi, QByteArray("[Art\xED" "culos de Ley]\r\nDespido por necesidades=0\r\nA\xF1o=1\r\n"));
    QCOMPARE(ArchivoIni(ansi).claves("Artículos de Ley"), QStringList({"Despido por necesidades", "Año"}));

    const QString bom = e.carpeta() + "bom.cfg";
    // A leading UTF-8 byte order mark is skipped and does not become part of the first section
    // name.
    escribeBytes(bom, QByteArray("\xEF\xBB\xBF[Empresa]\r\nCodigo=001\r\n"));
    QCOMPARE(ArchivoIni(bom).leeTexto("Empresa", "Codigo"), QString("001"));
}

void TestIni::dosEscritoresConcurrentesNoPierdenClaves()
{
    EntornoPrueba e;
    const QString ruta = e.carpeta() + "REGUSERS.REG";
    constexpr int porHilo = 60;
    std::atomic<int> fallos{0};
    auto escritor = [&](const QString &prefijo) {
        ArchivoIni f(ruta);
        for (int i = 0; i < porHilo; ++i) {
            try {
                // Read, change and write under one lock, as a workstation does.
                f.modifica([&](ContenidoIni &c) {
                    // The counter is read and incremented inside one modifica. A lost update
                    // between the two threads would leave the count below porHilo.
                    const int n = c.valor("Cuenta", prefijo, "0").toInt();
                    c.fija("Cuenta", prefijo, QString::number(n + 1));
                    c.fija("Reg_Users", prefijo + QString::number(i), "x");
                });
            } catch (...) {
                ++fallos;
            }
        }
    };
    std::thread a(escritor, QStringLiteral("A"));
    std::thread b(escritor, QStringLiteral("B"));
    a.join();
    b.join();
    QCOMPARE(fallos.load(), 0);
    ArchivoIni f(ruta);
    // Each iteration adds a distinct key, so both threads together must leave 2 * porHilo keys.
    QCOMPARE(f.claves("Reg_Users").size(), 2 * porHilo);
    QCOMPARE(f.leeEntero("Cuenta", "A", 0), porHilo);
    QCOMPARE(f.leeEntero("Cuenta", "B", 0), porHilo);
    // No lock file is left after the last write.
    QVERIFY(!QFileInfo::exists(ruta + ".lock"));
}

void TestIni::discoLlenoConservaLoQueHabia_data()
{
    QTest::addColumn<bool>("porPartes");
    QTest::addColumn<int>("fallaTrasBytes");   // -1: the system's own file-size limit
    QTest::newRow("ini, disco lleno al empezar") << false << 0;
    QTest::newRow("ini, límite de tamaño del sistema") << false << -1;
    QTest::newRow("por partes, disco lleno a mitad") << true << 1000;
    QTest::newRow("por partes, límite de tamaño del sistema") << true << -1;
}

// A write that cannot reach the disk leaves the file it would replace byte
// for byte, leaves no temporary file behind, and says in words which file
// and why; it never reports success.
void TestIni::discoLlenoConservaLoQueHabia()
{
    QFETCH(bool, porPartes);
    QFETCH(int, fallaTrasBytes);
    EntornoPrueba e;
    const QString ruta = e.carpeta() + "Programa.cfg";
    const QByteArray antes = "[Empresa]\r\nCodigo=001\r\n\r\n";
    escribeBytes(ruta, antes);
    const QStringList archivosAntes = QDir(e.carpeta()).entryList(QDir::Files);

#ifdef Q_OS_LINUX
    rlimit limiteAntes{};
    getrlimit(RLIMIT_FSIZE, &limiteAntes);
    // SIGXFSZ is ignored so that exceeding the size limit makes the write fail with an error
    // instead of ending the process.
    auto senalAntes = std::signal(SIGXFSZ, SIG_IGN);
#endif
    if (fallaTrasBytes >= 0) {
        archivo::PruebaEscritura = [&](const QString &, qint64 escritos, qint64 largo) {
            // The hook fails a chunk once the bytes already written plus this chunk would pass
            // fallaTrasBytes. With 1000 and 400-byte chunks, 400 and 800 pass and the third chunk
            // (1200) fails; with 0, the first chunk fails.
            return escritos + largo <= fallaTrasBytes;
        };
    } else {
#ifdef Q_OS_LINUX
        rlimit l = limiteAntes;
        // A 160-byte limit cannot hold the 200-character value or the 3200 bytes of the chunked
        // write.
        l.rlim_cur = 160;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &l) == 0);
#else
        QSKIP("the file-size limit is a Linux test");
#endif
    }
    QString error;
    try {
        if (porPartes) {
            archivo::ArchivoNuevo f(ruta);
            f.abre();
            for (int i = 0; i < 8; ++i)
                f.escribe(QByteArray(400, 'x'));
            f.confirma();
        } else {
            ArchivoIni(ruta).escribeTexto("Contrato", "Linea 1", QString(200, 'L'));
        }
    } catch (const db::ErrorBaseDatos &x) {
        error = x.texto;
    }
    // The hook, limit and signal are restored before any assertion, since a failing check returns
    // at once and would leave them in place.
    archivo::PruebaEscritura = nullptr;
#ifdef Q_OS_LINUX
    setrlimit(RLIMIT_FSIZE, &limiteAntes);
    std::signal(SIGXFSZ, senalAntes);
#endif
    QVERIFY2(error.contains("Programa.cfg") && error.contains("disco está lleno"), qPrintable(error));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antes);
    // The file list is unchanged, so no temporary copy was left.
    QCOMPARE(QDir(e.carpeta()).entryList(QDir::Files), archivosAntes);
}

void TestIni::escrituraPorCopiaConMarca_data()
{
    QTest::addColumn<bool>("enlace");
    QTest::newRow("el archivo") << false;
    QTest::newRow("un enlace al archivo") << true;
}

// A write goes through one copy beside the file, named by the program's
// mark so that no start takes a clerk's copy for it, which then takes the
// file's place: outside the data folder (a clerk's own file), the file a
// link names, the link staying; the file keeps who may read it.
void TestIni::escrituraPorCopiaConMarca()
{
    QFETCH(bool, enlace);
    EntornoPrueba e;
    QTemporaryDir fuera;
    // The link case puts the real file outside the data folder, so the copy must go beside the
    // linked file.
    const QString carpeta = enlace ? fuera.path() + "/" : e.carpeta();
    const QString real = carpeta + "Programa.cfg";
    escribeBytes(real, "[Empresa]\r\nCodigo=001\r\n");
    const auto soloGrupo = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                         | QFileDevice::WriteUser | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(real, soloGrupo));
    const QString ruta = enlace ? carpeta + "Enlace.cfg" : real;
    if (enlace)
        QVERIFY(QFile::link(real, ruta));
    QStringList copias;
    archivo::PruebaEscritura = [&](const QString &, qint64, qint64) {
        // Each hook call appends every marked file it sees, so a count of one means one marked
        // copy seen during one call.
        for (const QString &n : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!archivo::ArchivoDeCopiaTemporal(n).isEmpty())
                copias << n;
        return true;
    };
    ArchivoIni(ruta).escribeTexto("Empresa", "Codigo", "002");
    archivo::PruebaEscritura = nullptr;
    QCOMPARE(copias.size(), 1);
    // The copy is named after the real file, not after the link.
    QVERIFY2(copias.first().startsWith(QString("Programa.cfg") + archivo::MarcaCopiaTemporal), qPrintable(copias.first()));
    QCOMPARE(archivo::ArchivoDeCopiaTemporal(copias.first()), QString("Programa.cfg"));
    QCOMPARE(ArchivoIni(real).leeTexto("Empresa", "Codigo"), QString("002"));
    QCOMPARE(QFileInfo(ruta).isSymLink(), enlace);
    // The replacing file keeps the original's permissions.
    QCOMPARE(QFileInfo(real).permissions(), soloGrupo);
    // No file with the mark remains after the write.
    QVERIFY(QDir(carpeta).entryList({"*" + QString(archivo::MarcaCopiaTemporal) + "*"}, QDir::Files | QDir::Hidden).isEmpty());
}

void TestIni::unidadDeVariosArchivos_data()
{
    QTest::addColumn<bool>("confirma");
    QTest::newRow("deshecha") << false;
    QTest::newRow("confirmada") << true;
}

// Files changed together with another write: locked from the start until
// the end, and, when what they went with failed, put back byte for byte (a
// file that was not there is not there again).
void TestIni::unidadDeVariosArchivos()
{
    QFETCH(bool, confirma);
    EntornoPrueba e;
    const QString a = e.carpeta() + "zona.cfg";
    const QString b = e.carpeta() + "Semana.cfg";
    const QString c = e.carpeta() + "Programa.cfg";
    escribeBytes(a, "[Zona]\nAcoge=1\n");
    escribeBytes(c, "[Generales]\nEsp_Lineas_1=15\n");
    const int esperaAntes = ini::EsperaCerrojoMs;
    ini::EsperaCerrojoMs = 200;
    {
        // b does not exist yet, so undoing the unit must remove it again.
        ini::UnidadIni unidad({c, a, b});
        unidad.modifica(a, [](ContenidoIni &x) { x.fija("Zona", "Acoge", "0"); });
        unidad.modifica(b, [](ContenidoIni &x) { x.fija("S_Corrida", "Dias", "2"); });
        unidad.borra(c);
        QCOMPARE(ArchivoIni(a).leeTexto("Zona", "Acoge"), QString("0"));
        QVERIFY(!QFile::exists(c));
        // Nobody else writes them meanwhile, not even this program.
        for (const QString &r : {a, b, c})
            QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, ArchivoIni(r).escribeTexto("Otra", "Clave", "1"));
        // Without confirma, the unit puts every file back when it goes out of scope.
        if (confirma)
            unidad.confirma();
    }
    ini::EsperaCerrojoMs = esperaAntes;
    const auto bytes = [](const QString &r) {
        QFile f(r);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
    };
    // Confirmed files are rewritten with CRLF lines; undone files get back their original LF
    // bytes.
    QCOMPARE(bytes(a), confirma ? QByteArray("[Zona]\r\nAcoge=0\r\n\r\n") : QByteArray("[Zona]\nAcoge=1\n"));
    QCOMPARE(bytes(b), confirma ? QByteArray("[S_Corrida]\r\nDias=2\r\n\r\n") : QByteArray("<sin archivo>"));
    QCOMPARE(bytes(c), confirma ? QByteArray("<sin archivo>") : QByteArray("[Generales]\nEsp_Lineas_1=15\n"));
    QVERIFY(QDir(e.carpeta()).entryList({"*.lock"}, QDir::Files | QDir::Hidden).isEmpty());
    // The locks went with the unit.
    ArchivoIni(a).escribeTexto("Zona", "Porcentaje", "10");
}

QTEST_GUILESS_MAIN(TestIni)
#include "test_ini.moc"
