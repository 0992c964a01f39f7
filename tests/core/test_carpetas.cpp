/*
 * Checks the calendar and folder routines of the core. These cover the paths of the company,
 * period and month folders, month arithmetic and day counts, and closing months in the company
 * config. They also cover setting up and reading the company's [Periodo], changing the period with
 * its refusals and messages, and deleting folders. Each test first builds an EntornoPrueba, whose
 * folder e.carpeta() is the base of every path compared. It then sets the estado globals
 * (CodEmpresa, Periodo, FechaInstalacion) that the argument-less routines read. Results are
 * checked in the config file, the globals, the folders on disk and the messages the environment
 * records.
 */
#include "core/calendario.h"
#include "core/carpetas.h"
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "support/entorno_prueba.h"

#include <QtTest>

namespace {

// "2004-07" -> (2004, 7)
QPair<int, int> mes(const QString &t)
{
    // Reads fixed positions with no validation: characters 0-3 are the year and 5-6 the month. For
    // "2004-07", left(4) is "2004" and mid(5,2) is "07", giving (2004, 7). A malformed part
    // becomes 0 through toInt.
    return {t.left(4).toInt(), t.mid(5, 2).toInt()};
}

// A company "001" working in `actual`, installed in March 2004, with the
// given month folders and closed months.
struct EmpresaPrueba {
    // Held by reference only, so an EmpresaPrueba must not outlive the EntornoPrueba it was built
    // with.
    EntornoPrueba &e;

    // The globals are set first because CierraMes, MesCerrado and CambiaPeriodo read them. Then
    // the current month folder is created. Last, [Periodo] Anual/Mensual are written from the same
    // values, so the file and estado::Periodo agree before any routine runs.
    EmpresaPrueba(EntornoPrueba &entorno, const QString &actual) : e(entorno)
    {
        estado::CodEmpresa = "001";
        estado::FechaInstalacion = QDate(2004, 3, 15);
        const auto [a, m] = mes(actual);
        estado::Periodo = RPeriodo::de(a, m);
        carpeta(actual);
        ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
        cfg.escribeTexto("Periodo", "Anual", QString::number(a));
        cfg.escribeTexto("Periodo", "Mensual", estado::Periodo.Mes);
    }
    // mkpath also creates the missing Empresa001 and PeriodoYYYY parents, and succeeds if the
    // folder already exists. The path is returned so tests can place tables in it.
    QString carpeta(const QString &m) const
    {
        const auto [a, n] = mes(m);
        QDir().mkpath(carpetaMesDe("001", a, n));
        return carpetaMesDe("001", a, n);
    }
    // Builds a new ArchivoIni on each call instead of keeping one, so each read goes through the
    // file on disk.
    ini::ArchivoIni cfg() const { return ini::ArchivoIni(archivoEmpresaCfg("001")); }
    // Joins the two recorded keys as "yyyy-mm": "2004" and "08" give "2004-08", matching the
    // format of the data rows.
    QString periodoGrabado() const
    {
        return cfg().leeTexto("Periodo", "Anual") + '-' + cfg().leeTexto("Periodo", "Mensual");
    }
};

// Puts a one-row tiposmov table into the folder's database. The code string marks which copy of
// the table later ends up in a month folder.
void creaTiposMov(const QString &carpeta, const QString &codigo)
{
    db::creaTabla(carpeta, "tiposmov", {{"TIP_CODIGO", "Char(10)"}});
    db::Consulta q(carpeta, "INSERT INTO tiposmov (TIP_CODIGO) VALUES (:c)");
    q.param("c", codigo).ejecuta();
}

// Returns empty when the folder has no tiposmov table. Otherwise it returns the first row read;
// creaTiposMov inserts only one row per call.
QString codigoTiposMov(const QString &carpeta)
{
    if (!db::existeTabla(carpeta, "tiposmov"))
        return {};
    db::Consulta q(carpeta, "SELECT TIP_CODIGO FROM tiposmov");
    q.abre();
    return q.texto("TIP_CODIGO");
}

} // namespace

class TestCarpetas : public QObject {
    Q_OBJECT
private slots:
    void carpetasDelPeriodo_data();
    void carpetasDelPeriodo();
    void mesSiguienteYAnterior_data();
    void mesSiguienteYAnterior();
    void diasDelMes_data();
    void diasDelMes();
    void primerDiaYPartesDeFecha();

    void cierraMesYMesCerrado();
    void inicializaEmpresaCfgPrimeraVezDelAno();
    void inicializaEmpresaCfgAnoYaIniciado();
    void inicializaEmpresaCfgAnoNuevoConservaCierres();
    void inicializaEmpresaCfgSinCarpetaFalla();
    void leePeriodoEmpresa();

    void cambiaPeriodo_data();
    void cambiaPeriodo();
    void cambiaPeriodoCopiaTiposMovDelMesActual();
    void cambiaPeriodoCopiaPlantillaCuandoFalta();
    void cambiaPeriodoNoTocaTiposMovExistente();

    void borraCarpeta();
    void borraCarpetaConSubcarpetaLaDeja();
};

// The month is always zero-padded ("Mes01"). An empty company code yields a bare "Empresa" folder
// with no suffix.
void TestCarpetas::carpetasDelPeriodo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("carpetaMes");
    QTest::newRow("julio") << "001" << 2004 << 7 << "Empresa001" << "Empresa001/Periodo2004" << "Empresa001/Periodo2004/Mes07";
    QTest::newRow("diciembre") << "120" << 1999 << 12 << "Empresa120" << "Empresa120/Periodo1999" << "Empresa120/Periodo1999/Mes12";
    QTest::newRow("sin empresa") << "" << 2005 << 1 << "Empresa" << "Empresa/Periodo2005" << "Empresa/Periodo2005/Mes01";
}

// The argument-less builders read CodEmpresa and Periodo from estado. carpetaMesDe gets the same
// values explicitly and must give the same path.
void TestCarpetas::carpetasDelPeriodo()
{
    QFETCH(QString, codigo);
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(QString, empresa);
    QFETCH(QString, periodo);
    QFETCH(QString, carpetaMes);
    EntornoPrueba e;
    estado::CodEmpresa = codigo;
    estado::Periodo = RPeriodo::de(ano, mes);
    QCOMPARE(CarpetaEmpresa(), e.carpeta() + empresa);
    QCOMPARE(CarpetaPeriodo(), e.carpeta() + periodo);
    QCOMPARE(CarpetaMes(), e.carpeta() + carpetaMes);
    QCOMPARE(carpetaMesDe(codigo, ano, mes), CarpetaMes());
    // The builders never create what they name.
    QVERIFY(!QFileInfo::exists(CarpetaMes()));
}

// Two rows cross a year boundary: January steps back to December of the previous year, and
// December steps forward to January of the next.
void TestCarpetas::mesSiguienteYAnterior_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("anoSig");
    QTest::addColumn<int>("mesSig");
    QTest::addColumn<int>("anoAnt");
    QTest::addColumn<int>("mesAnt");
    QTest::newRow("enero") << 2005 << 1 << 2005 << 2 << 2004 << 12;
    QTest::newRow("diciembre") << 2004 << 12 << 2005 << 1 << 2004 << 11;
    QTest::newRow("julio") << 2004 << 7 << 2004 << 8 << 2004 << 6;
}

// a and m are reset before the second call because both routines change their arguments in place.
void TestCarpetas::mesSiguienteYAnterior()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(int, anoSig);
    QFETCH(int, mesSig);
    QFETCH(int, anoAnt);
    QFETCH(int, mesAnt);
    int a = ano, m = mes;
    MesSiguiente(a, m);
    QCOMPARE(a, anoSig);
    QCOMPARE(m, mesSig);
    a = ano;
    m = mes;
    MesAnterior(a, m);
    QCOMPARE(a, anoAnt);
    QCOMPARE(m, mesAnt);
}

// The first two rows separate the century rules: 2000 is divisible by 400 and is a leap year,
// while 1900 is divisible by 100 but not by 400 and is not.
void TestCarpetas::diasDelMes_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("dias");
    QTest::newRow("febrero 2000 (divisible por 400)") << 2000 << 2 << 29;
    QTest::newRow("febrero 1900 (divisible por 100)") << 1900 << 2 << 28;
    QTest::newRow("febrero 2004") << 2004 << 2 << 29;
    QTest::newRow("febrero 2005") << 2005 << 2 << 28;
    QTest::newRow("enero") << 2005 << 1 << 31;
    QTest::newRow("abril") << 2004 << 4 << 30;
    QTest::newRow("septiembre") << 2004 << 9 << 30;
    QTest::newRow("diciembre") << 2004 << 12 << 31;
}

void TestCarpetas::diasDelMes()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(int, dias);
    QCOMPARE(DiasDelMes(ano, mes), dias);
    // Every row is also checked against QDate, so the routine must agree with Qt's calendar and
    // not only with the table.
    QCOMPARE(DiasDelMes(ano, mes), QDate(ano, mes, 1).daysInMonth());
}

void TestCarpetas::primerDiaYPartesDeFecha()
{
    EntornoPrueba e;
    estado::Periodo = RPeriodo::de(2004, 2);
    QCOMPARE(PrimerDiaPeriodo(), QDate(2004, 2, 1));
    QCOMPARE(AnoDeFecha(QDate(2004, 7, 31)), 2004);
    QCOMPARE(MesDeFecha(QDate(2004, 7, 31)), 7);
}

// A closing is stored in the company config as key "Mes" plus yyyymm with value "1". MesCerrado
// looks it up in the config of estado::CodEmpresa, which is why switching to "002" reads July as
// open.
void TestCarpetas::cierraMesYMesCerrado()
{
    EntornoPrueba e;
    EmpresaPrueba emp(e, "2004-07");
    QVERIFY(!MesCerrado(2004, 7));
    QVERIFY(CierraMes(2004, 7));
    QVERIFY(MesCerrado(2004, 7));
    QVERIFY(!MesCerrado(2004, 8));
    QCOMPARE(emp.cfg().leeTexto("Cierres", "Mes200407"), QString("1"));
    // Another company's closing is not ours.
    estado::CodEmpresa = "002";
    QVERIFY(!MesCerrado(2004, 7));
}

// Only the company folder exists and no config does. The first setup writes [Periodo] and sets
// [Instalacion] to the given month (07), not to FechaInstalacion's March. It also writes one "0"
// Cierres key for each month of that year, twelve in all.
void TestCarpetas::inicializaEmpresaCfgPrimeraVezDelAno()
{
    EntornoPrueba e;
    estado::FechaInstalacion = QDate(2004, 3, 15);
    QDir().mkpath(carpetaEmpresaDe("005"));
    QVERIFY(InicializaEmpresaCfg("005", 2004, 7));
    ini::ArchivoIni cfg(archivoEmpresaCfg("005"));
    QCOMPARE(cfg.leeTexto("Periodo", "Anual"), QString("2004"));
    QCOMPARE(cfg.leeTexto("Periodo", "Mensual"), QString("07"));
    QCOMPARE(cfg.leeTexto("Instalacion", "Ano"), QString("2004"));
    QCOMPARE(cfg.leeTexto("Instalacion", "Mes"), QString("07"));
    QCOMPARE(cfg.claves("Cierres").size(), 12);
    for (int m = 1; m <= 12; ++m)
        QCOMPARE(cfg.leeTexto("Cierres", claveCierre(2004, m)), QString("0"));
}

// The text snapshot taken before the second call lets the test prove that the Mensual line is the
// only change in the whole file.
void TestCarpetas::inicializaEmpresaCfgAnoYaIniciado()
{
    EntornoPrueba e;
    EmpresaPrueba emp(e, "2004-07");
    QVERIFY(InicializaEmpresaCfg("001", 2004, 7));
    CierraMes(2004, 7);
    const QString antes = emp.cfg().lee().comoTexto();

    // The installation month's key of 2004 exists: only [Periodo] changes.
    QVERIFY(InicializaEmpresaCfg("001", 2004, 8));
    QCOMPARE(emp.periodoGrabado(), QString("2004-08"));
    QCOMPARE(emp.cfg().leeTexto("Instalacion", "Mes"), QString("07"));
    QCOMPARE(emp.cfg().leeTexto("Cierres", "Mes200407"), QString("1"));
    QString esperado = antes;
    esperado.replace("Mensual=07", "Mensual=08");
    QCOMPARE(emp.cfg().lee().comoTexto(), esperado);
}

// Entering 2005 moves [Instalacion] to 2005-01 and adds the twelve keys of 2005, for 24 in total.
// Mes200502, closed earlier, keeps "1", while a new key such as Mes200503 gets "0".
void TestCarpetas::inicializaEmpresaCfgAnoNuevoConservaCierres()
{
    EntornoPrueba e;
    EmpresaPrueba emp(e, "2004-12");
    InicializaEmpresaCfg("001", 2004, 12);
    CierraMes(2004, 12);
    // A key of the new year written before (a month closed early) stays.
    CierraMes(2005, 2);

    QVERIFY(InicializaEmpresaCfg("001", 2005, 1));
    QCOMPARE(emp.periodoGrabado(), QString("2005-01"));
    QCOMPARE(emp.cfg().leeTexto("Instalacion", "Ano"), QString("2005"));
    QCOMPARE(emp.cfg().leeTexto("Instalacion", "Mes"), QString("01"));
    QCOMPARE(emp.cfg().claves("Cierres").size(), 24);
    QCOMPARE(emp.cfg().leeTexto("Cierres", "Mes200412"), QString("1"));
    QCOMPARE(emp.cfg().leeTexto("Cierres", "Mes200502"), QString("1"));
    QCOMPARE(emp.cfg().leeTexto("Cierres", "Mes200503"), QString("0"));
}

// No folder is created for company "009", so its config cannot be written.
void TestCarpetas::inicializaEmpresaCfgSinCarpetaFalla()
{
    // A period that cannot be recorded must not pass for recorded.
    EntornoPrueba e;
    estado::FechaInstalacion = QDate(2004, 3, 15);
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, InicializaEmpresaCfg("009", 2004, 7));
}

// The test runs in three stages. With no file, the call returns false and leaves the outputs as
// they were. A file without [Periodo] gives true with defaults from FechaInstalacion. Once the
// keys exist, they are read whatever the case of section and key.
void TestCarpetas::leePeriodoEmpresa()
{
    EntornoPrueba e;
    estado::FechaInstalacion = QDate(2004, 3, 15);
    estado::CodEmpresa = "001";
    QString ano = "x", mes = "y";
    QVERIFY(!LeePeriodoEmpresa("001", ano, mes));
    QCOMPARE(ano, QString("x"));
    QCOMPARE(mes, QString("y"));

    QDir().mkpath(carpetaEmpresaDe("001"));
    ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
    cfg.escribeTexto("Otra", "Clave", "1");
    QVERIFY(LeePeriodoEmpresa("001", ano, mes));
    QCOMPARE(ano, QString("2004"));
    QCOMPARE(mes, QString("3")); // the default has no leading zero

    // Lowercase section and uppercase key: the reader must match them ignoring case to return
    // "2005".
    cfg.escribeTexto("periodo", "ANUAL", "2005");
    cfg.escribeTexto("Periodo", "Mensual", "02");
    QVERIFY(LeePeriodoEmpresa("001", ano, mes));
    QCOMPARE(ano, QString("2005"));
    QCOMPARE(mes, QString("02"));

    // Another company is read from its own file, whatever the active one.
    ano = "x";
    QVERIFY(!LeePeriodoEmpresa("002", ano, mes));
    QCOMPARE(ano, QString("x"));
}

// The columns give the starting state (current month, extra month folders, closed months, optional
// [Instalacion]) and the expected outcome. That outcome is at most one message and the [Periodo]
// left in the config. In every refused row [Periodo] stays at the current month.
void TestCarpetas::cambiaPeriodo_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QStringList>("carpetas");
    QTest::addColumn<QStringList>("cerrados");
    QTest::addColumn<QString>("instalacion");   // [Instalacion] "yyyy-mm", empty: none
    QTest::addColumn<QString>("destino");
    QTest::addColumn<bool>("avisar");
    QTest::addColumn<QString>("titulo");        // caption of the one message, empty: none
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("periodo");       // [Periodo] afterwards

    const QString noExiste = "El periodo seleccionado No existe";
    const QString instalacion = "No puede seleccionar un período anterior\n\ra la fecha de instalación del Sistema. ";
    const QString nunca = "No es posible cambiarse al periodo solicitado\rdebido a que nunca se ha trabajado en él...";
    const QString cerrar = "Antes de seleccionar un periodo nuevo,\n\rdebe cerrar el mes anterior.";

    // Target is before the recorded installation month (2004-03) and has no folder: refused with
    // the installation message.
    QTest::newRow("sin carpeta, antes de la instalación")
        << "2004-07" << QStringList{} << QStringList{} << "2004-03" << "2004-02" << true
        << "Atención" << instalacion << "2004-07";
    QTest::newRow("sin carpeta, después de la instalación")
        << "2004-07" << QStringList{} << QStringList{} << "2004-03" << "2004-09" << true
        << "Atención" << noExiste << "2004-07";
    // Same refusal as the previous row, but with avisar false no message is shown.
    QTest::newRow("sin carpeta, sin avisar")
        << "2004-07" << QStringList{} << QStringList{} << "2004-03" << "2004-09" << false
        << "" << "" << "2004-07";
    // May's folder exists but May is not closed, so moving back to it is refused with the
    // never-worked message.
    QTest::newRow("mes anterior nunca trabajado")
        << "2004-07" << QStringList{"2004-05"} << QStringList{} << "2004-03" << "2004-05" << true
        << "Atención !" << nunca << "2004-07";
    QTest::newRow("mes anterior nunca trabajado, sin avisar")
        << "2004-07" << QStringList{"2004-05"} << QStringList{} << "2004-03" << "2004-05" << false
        << "" << "" << "2004-07";
    // With May closed, moving back to it is accepted and recorded.
    QTest::newRow("mes anterior cerrado")
        << "2004-07" << QStringList{"2004-05"} << QStringList{"2004-05"} << "2004-03" << "2004-05" << true
        << "" << "" << "2004-05";
    // Moving forward to August needs July closed first; the refusal is the same with or without
    // [Instalacion] recorded.
    QTest::newRow("siguiente sin cerrar el actual")
        << "2004-07" << QStringList{"2004-08"} << QStringList{} << "2004-03" << "2004-08" << true
        << "Error" << cerrar << "2004-07";
    QTest::newRow("siguiente sin cerrar el actual, sin instalación grabada")
        << "2004-07" << QStringList{"2004-08"} << QStringList{} << "" << "2004-08" << true
        << "Error" << cerrar << "2004-07";
    QTest::newRow("desde mes cerrado al siguiente")
        << "2004-07" << QStringList{"2004-08"} << QStringList{"2004-07"} << "2004-03" << "2004-08" << true
        << "" << "" << "2004-08";
    // Current month is February, before the installation. The target is still refused while April,
    // the month before May, is open; the next row closes April and the move is accepted.
    QTest::newRow("después de la instalación, el mes previo al destino abierto")
        << "2004-02" << QStringList{"2004-05"} << QStringList{} << "2004-03" << "2004-05" << true
        << "Error" << cerrar << "2004-02";
    QTest::newRow("después de la instalación, el mes previo al destino cerrado")
        << "2004-02" << QStringList{"2004-05"} << QStringList{"2004-04"} << "2004-03" << "2004-05" << true
        << "" << "" << "2004-05";
    // The previous-month check crosses the year boundary: December 2004 closed allows January
    // 2005.
    QTest::newRow("de diciembre cerrado a enero")
        << "2004-12" << QStringList{"2005-01"} << QStringList{"2004-12"} << "2004-03" << "2005-01" << true
        << "" << "" << "2005-01";
    // A month in another year with nothing closed: [Periodo] stays and no message is shown.
    QTest::newRow("mes de otro año, nada cerrado: no cambia nada")
        << "2004-07" << QStringList{"2005-02"} << QStringList{} << "2004-03" << "2005-02" << true
        << "" << "" << "2004-07";
    QTest::newRow("el mismo mes, el anterior cerrado")
        << "2004-07" << QStringList{} << QStringList{"2004-06"} << "2004-03" << "2004-07" << true
        << "" << "" << "2004-07";
}

void TestCarpetas::cambiaPeriodo()
{
    QFETCH(QString, actual);
    QFETCH(QStringList, carpetas);
    QFETCH(QStringList, cerrados);
    QFETCH(QString, instalacion);
    QFETCH(QString, destino);
    QFETCH(bool, avisar);
    QFETCH(QString, titulo);
    QFETCH(QString, mensaje);
    QFETCH(QString, periodo);

    EntornoPrueba e;
    EmpresaPrueba emp(e, actual);
    for (const QString &c : carpetas)
        emp.carpeta(c);
    for (const QString &c : cerrados)
        CierraMes(mes(c).first, mes(c).second);
    // EmpresaPrueba never writes [Instalacion], so with an empty column the config has no such
    // section at all.
    if (!instalacion.isEmpty()) {
        emp.cfg().escribeTexto("Instalacion", "Ano", instalacion.left(4));
        emp.cfg().escribeTexto("Instalacion", "Mes", instalacion.mid(5, 2));
    }
    const RPeriodo antes = estado::Periodo;

    const auto [a, m] = mes(destino);
    // Unlike the other routines, this one takes the month before the year.
    CambiaPeriodo(m, a, avisar);

    QCOMPARE(emp.periodoGrabado(), periodo);
    QCOMPARE(estado::Periodo, antes); // the caller moves `Periodo`, never this routine
    if (titulo.isEmpty()) {
        QCOMPARE(e.mensajes().mostrados.size(), 0);
    } else {
        QCOMPARE(e.mensajes().mostrados.size(), 1);
        QCOMPARE(e.mensajes().mostrados.first().titulo, titulo);
        QCOMPARE(e.mensajes().mostrados.first().texto, mensaje);
    }
    // A refused move never creates the target folder.
    QCOMPARE(QFileInfo::exists(carpetaMesDe("001", a, m)), carpetas.contains(destino) || destino == actual);
}

// The data folder holds "PLANTILLA" and the current month holds "ACTUAL". The move to May is
// refused, yet May still receives the current month's table, so the copy happens before the check.
void TestCarpetas::cambiaPeriodoCopiaTiposMovDelMesActual()
{
    EntornoPrueba e;
    EmpresaPrueba emp(e, "2004-07");
    creaTiposMov(e.carpeta(), "PLANTILLA");
    creaTiposMov(CarpetaMes(), "ACTUAL");
    const QString mayo = emp.carpeta("2004-05");
    // Refused (May was never worked), yet May gets the current month's types first.
    CambiaPeriodo(5, 2004, true);
    QVERIFY(e.mensajes().contiene("nunca se ha trabajado"));
    QCOMPARE(codigoTiposMov(mayo), QString("ACTUAL"));
}

// July is closed, so moving to August is accepted. July has no tiposmov, so August must get the
// data folder's table.
void TestCarpetas::cambiaPeriodoCopiaPlantillaCuandoFalta()
{
    EntornoPrueba e;
    EmpresaPrueba emp(e, "2004-07");
    creaTiposMov(e.carpeta(), "PLANTILLA");
    CierraMes(2004, 7);
    const QString agosto = emp.carpeta("2004-08");
    // August as July's closing made it, with its tables.
    db::creaTabla(agosto, "personal", ColumnasTabla("personal"));
    // The current month has no types to give: the template of the data folder does.
    CambiaPeriodo(8, 2004, true);
    QCOMPARE(e.mensajes().mostrados.size(), 0);
    QCOMPARE(emp.periodoGrabado(), QString("2004-08"));
    QCOMPARE(codigoTiposMov(agosto), QString("PLANTILLA"));

    // A missing target folder is not created by the copy.
    CambiaPeriodo(10, 2004, false);
    QVERIFY(!QFileInfo::exists(carpetaMesDe("001", 2004, 10)));
}

// August already has its own tiposmov. Neither the current month's table nor the template may
// replace it.
void TestCarpetas::cambiaPeriodoNoTocaTiposMovExistente()
{
    EntornoPrueba e;
    EmpresaPrueba emp(e, "2004-07");
    creaTiposMov(e.carpeta(), "PLANTILLA");
    creaTiposMov(CarpetaMes(), "ACTUAL");
    CierraMes(2004, 7);
    const QString agosto = emp.carpeta("2004-08");
    creaTiposMov(agosto, "PROPIO");
    CambiaPeriodo(8, 2004, true);
    QCOMPARE(codigoTiposMov(agosto), QString("PROPIO"));
    QCOMPARE(emp.periodoGrabado(), QString("2004-08"));
}

// Deletion must succeed with an open database connection on the folder, a dot-file and a read-only
// file inside it. The path is given with a trailing slash.
void TestCarpetas::borraCarpeta()
{
    EntornoPrueba e;
    const QString c = e.subcarpeta("EmpresaBorrar");
    creaTiposMov(c, "X"); // leaves an open connection on the folder's database
    QFile oculto(c + "/.oculto");
    QVERIFY(oculto.open(QIODevice::WriteOnly));
    oculto.close();
    QFile soloLectura(c + "/Empresa.cfg");
    QVERIFY(soloLectura.open(QIODevice::WriteOnly));
    soloLectura.close();
    soloLectura.setPermissions(QFileDevice::ReadOwner);

    BorraCarpeta(c + '/');
    QVERIFY(!QFileInfo::exists(c));
    // A folder that is already gone is not an error.
    BorraCarpeta(c + '/');
}

// Only files directly in the given folder are removed. The Periodo2004 subfolder survives, and
// with it the company folder.
void TestCarpetas::borraCarpetaConSubcarpetaLaDeja()
{
    EntornoPrueba e;
    const QString c = e.subcarpeta("Empresa001/Periodo2004");
    QFile f(e.carpeta() + "Empresa001/Empresa.cfg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    BorraCarpeta(e.carpeta() + "Empresa001/");
    QVERIFY(!QFileInfo::exists(e.carpeta() + "Empresa001/Empresa.cfg"));
    QVERIFY(QFileInfo(c).isDir());
}

// Generates main with a QCoreApplication. The .moc include is required because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCarpetas)
#include "test_carpetas.moc"
