/*
 * Checks the typed accessors over the program's configuration files. It covers where each file
 * lives, defaults for missing files or keys, and round trips for each value type with the exact
 * bytes written. It also covers matching of file, section and key names regardless of case, lists
 * kept in file order, and the cheque, overdraft, workstation registry and session log files. Each
 * test builds an EntornoPrueba, whose folder acts as the data folder. Data-folder accessors take
 * no argument, while company and month accessors take a folder path. After a write, many checks
 * build a new accessor so the value is read back from disk rather than from the writing object.
 * Line ends are "\r\n", which the byte checks rely on.
 */
#include "core/configuracion.h"
#include "core/estado.h"
#include "support/entorno_prueba.h"

#include <QtTest>

namespace {

// Writes raw bytes so a test controls the exact spelling and line ends. A failing QVERIFY here
// returns from this helper only, not from the calling test. The file is closed when QFile is
// destroyed.
void escribeBytes(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An unreadable or missing file gives an empty array, so the contains() checks fail instead of
// erroring.
QByteArray leeBytes(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestConfiguracion : public QObject {
    Q_OBJECT
private slots:
    void rutasSegunCarpeta();
    void valoresPorDefectoSinArchivos();
    void idaYVueltaPorTipo();
    void lecturasSinDistinguirMayusculas();
    void listasEnOrdenDelArchivo();
    void opcionesDeLiquidacion_data();
    void opcionesDeLiquidacion();
    void intervaloRefresco_data();
    void intervaloRefresco();
    void cierresYPeriodoDeEmpresa();
    void sobregiroPorMes();
    void formatoChequeParcial();
    void registroYBitacoraDeEquipos();
};

// Data-folder files are e.carpeta() plus the name, which shows e.carpeta() ends with a separator.
// Company files take the folder with or without a trailing slash.
void TestConfiguracion::rutasSegunCarpeta()
{
    EntornoPrueba e;
    const QString empresa = e.subcarpeta("Empresa001");
    const QString mes = e.subcarpeta("Empresa001/Periodo2004/Mes07");
    QCOMPARE(ProgramaCfg().ruta(), e.carpeta() + "Programa.cfg");
    QCOMPARE(AvanzadasCfg().ruta(), e.carpeta() + "Avanzadas.cfg");
    QCOMPARE(PreviRedCfg().ruta(), e.carpeta() + "PreviRed.cfg");
    QCOMPARE(RegUsersReg().ruta(), e.carpeta() + "REGUSERS.REG");
    QCOMPARE(LogUsrsReg().ruta(), e.carpeta() + "LOGUSRS.REG");
    QCOMPARE(EquipoNet("PUESTO1").ruta(), e.carpeta() + "PUESTO1.Net");
    QCOMPARE(ProgramaIni("nomarix").ruta(), e.carpeta() + "nomarix.INI");
    QCOMPARE(EmpresaCfg(empresa).ruta(), empresa + "/Empresa.cfg");
    QCOMPARE(EmpresaCfg(empresa + '/').ruta(), empresa + "/Empresa.cfg");
    QCOMPARE(ProgramaEmpresaCfg(empresa).ruta(), empresa + "/Programa.cfg");
    QCOMPARE(SobregiroCfg(empresa).ruta(), empresa + "/Sobregiro.cfg");
    QCOMPARE(ZonaCfg(mes).ruta(), mes + "/zona.cfg");
    QCOMPARE(SemanaCfg(mes).ruta(), mes + "/Semana.cfg");
    QCOMPARE(CotEmpleadorIni(mes).ruta(), mes + "/COT_EMPLEADOR.INI");
    // A workstation name never leaves the data folder.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, EquipoNet("../PUESTO1"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, EquipoNet("a\\b"));

    // The company and the data folder keep separate Programa.cfg files.
    ProgramaEmpresaCfg(empresa).fijaGeneralesEspLineas1(22);
    QCOMPARE(ProgramaCfg().generalesEspLineas1(), 15);
    QCOMPARE(ProgramaEmpresaCfg(empresa).generalesEspLineas1(), 22);
}

// Periodo and FechaInstalacion are fixed because some defaults come from them. empresaPeriodoAno
// takes Periodo's year, "2004". EmpresaCfg's periodoAnual/periodoMensual take the installation
// date, "2003" and "3" with no zero padding. instalacionAno/instalacionMes default to "0".
void TestConfiguracion::valoresPorDefectoSinArchivos()
{
    EntornoPrueba e;
    estado::Periodo = RPeriodo::de(2004, 7);
    estado::FechaInstalacion = QDate(2003, 3, 15);
    const QString empresa = e.subcarpeta("Empresa001");
    const QString mes = e.subcarpeta("Empresa001/Periodo2004/Mes07");

    const ProgramaCfg p;
    QCOMPARE(p.empresaCodigo(), QString());
    QCOMPARE(p.empresaNombre(), QString());
    QCOMPARE(p.empresaPeriodoAno(), QString("2004"));
    QCOMPARE(p.sistemaInitMsg(), false);
    QVERIFY(!p.sistemaInicio().isValid());
    QCOMPARE(p.sistemaUpGrade(), QString("30092002"));
    QCOMPARE(p.sistemaSeguroActualizado(), false);
    QCOMPARE(p.sistemaCargoActualizado(), false);
    QCOMPARE(p.versionVer(), QString());
    QCOMPARE(p.empresasTope(), 40);
    QCOMPARE(p.empresasInicio(), 1);
    QVERIFY(!p.contratoLinea(1).has_value());
    QVERIFY(!p.contratoLinea(4).has_value());
    QCOMPARE(p.generalesEspLineas1(), 15);
    QCOMPARE(p.generalesEspLineas1ParaContrato(), 10);
    QVERIFY(p.articulosDeLey().isEmpty());
    QVERIFY(PreviRedCfg().lista(PreviRedCfg::Apv).isEmpty());
    // An unknown workstation reads as "*" in both the registry and its .Net file.
    QCOMPARE(RegUsersReg().equipoRegistrado("PUESTO1"), QString("*"));
    QCOMPARE(RegUsersReg().empresaDeEquipo("PUESTO1"), QString("*"));
    QCOMPARE(EquipoNet("PUESTO1").generalesNetControlFile(), QString("*"));
    QCOMPARE(EquipoNet("PUESTO1").generalesNetPrivateDir(), QString("*"));
    QCOMPARE(ProgramaIni("nomarix").clavesSino(), false);
    QCOMPARE(ProgramaIni("nomarix").accesosNumero(), 0);

    const EmpresaCfg emp(empresa);
    QCOMPARE(emp.periodoAnual(), QString("2003"));
    QCOMPARE(emp.periodoMensual(), QString("3"));
    QCOMPARE(emp.instalacionAno(), QString("0"));
    QCOMPARE(emp.instalacionMes(), QString("0"));
    QCOMPARE(emp.cierresMes(2004, 7), false);
    QCOMPARE(emp.sistemaBotonImpuesto(), QString("NULO"));
    QCOMPARE(emp.sistemaPrimeraEjecucion(), true);
    QCOMPARE(emp.graficosModo(GraficoEmpresa::Atrasos), QString("30_DIAS"));
    QCOMPARE(emp.graficosDia(GraficoEmpresa::Inasistencias), 0);
    // With no [Cheques] section every item gets its own default row and column, and the page is 80
    // by 150.
    const FormatoCheque ch = emp.cheques();
    QCOMPARE(ch.largo, 80.0);
    QCOMPARE(ch.ancho, 150.0);
    QCOMPARE(ch[ItemCheque::Monto].fila, 8);
    QCOMPARE(ch[ItemCheque::Monto].columna, 300);
    QCOMPARE(ch[ItemCheque::Portador].columna, 464);
    QCOMPARE(ch[ItemCheque::MontoPalabras2].fila, 152);

    const ProgramaEmpresaCfg pe(empresa);
    QCOMPARE(pe.sistemaAporteSeguroEmpleador(), 2.4);
    QCOMPARE(pe.sistemaAporteSeguroIndefinido(), 3.0);
    QCOMPARE(pe.sistemaTotalesSubSeccion3(), true);
    QCOMPARE(pe.generalesEspLineas1(), 15);
    QCOMPARE(pe.cuenta("SUELDO"), QString());
    QCOMPARE(SobregiroCfg(empresa).monto("12345678-5", 2004, 6), 0.0);
    QVERIFY(!SobregiroCfg(empresa).tieneTrabajador("12345678-5"));

    QCOMPARE(ZonaCfg(mes).zonaAcoge(), false);
    QCOMPARE(ZonaCfg(mes).zonaPorcentaje(), 0.0);
    QCOMPARE(ZonaCfg(mes).zonaSueldo(), 0);
    QCOMPARE(SemanaCfg(mes).sCorridaAcoge(), false);
    QCOMPARE(SemanaCfg(mes).sCorridaDias(), 0);
    QCOMPARE(CotEmpleadorIni(mes).trabajador("12345678-5"), 0);
    QCOMPARE(TramosImpuestoIni(e.carpeta()).utmHasta(8), QString("0"));

    // Reading never creates a file.
    QCOMPARE(QDir(e.carpeta()).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(empresa).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(mes).entryList(QDir::Files), QStringList());
}

// Each block writes through one accessor and reads back through a new one. Where the stored form
// matters, it also checks the bytes.
void TestConfiguracion::idaYVueltaPorTipo()
{
    EntornoPrueba e;
    const QString empresa = e.subcarpeta("Empresa001");
    const QString mes = e.subcarpeta("Empresa001/Periodo2004/Mes07");

    // Text.
    ProgramaCfg p;
    p.fijaEmpresaCodigo("001");
    p.fijaEmpresaNombre("Comercial Ñuble Ltda.");
    QCOMPARE(ProgramaCfg().empresaCodigo(), QString("001"));
    QCOMPARE(ProgramaCfg().empresaNombre(), QString("Comercial Ñuble Ltda."));
    // Boolean, both ways, written "1"/"0".
    p.fijaSistemaInitMsg(true);
    QCOMPARE(ProgramaCfg().sistemaInitMsg(), true);
    // Booleans are stored as "1"/"0", shown here for true and in the Primera_Ejecucion check for
    // false.
    QVERIFY(leeBytes(p.ruta()).contains("InitMsg=1\r\n"));
    EmpresaCfg(empresa).fijaSistemaPrimeraEjecucion(false);
    QCOMPARE(EmpresaCfg(empresa).sistemaPrimeraEjecucion(), false);
    QVERIFY(leeBytes(EmpresaCfg(empresa).ruta()).contains("Primera_Ejecucion=0\r\n"));
    // Integer.
    p.fijaEmpresasTope(80);
    p.fijaEmpresasInicio(40);
    QCOMPARE(ProgramaCfg().empresasTope(), 80);
    QCOMPARE(ProgramaCfg().empresasInicio(), 40);
    // Removing both keys brings back the defaults 40 and 1 rather than leaving the written values.
    p.borraEmpresasTopeEInicio();
    QCOMPARE(ProgramaCfg().empresasTope(), 40);
    QCOMPARE(ProgramaCfg().empresasInicio(), 1);
    // Real, written with ".".
    ProgramaEmpresaCfg(empresa).fijaSistemaAporteSeguroEmpleador(2.75);
    QCOMPARE(ProgramaEmpresaCfg(empresa).sistemaAporteSeguroEmpleador(), 2.75);
    QVERIFY(leeBytes(ProgramaEmpresaCfg(empresa).ruta()).contains("Aporte_Seguro_Empleador=2.75\r\n"));
    ZonaCfg(mes).fijaZonaPorcentaje(40.5);
    ZonaCfg(mes).fijaZonaSueldo(350000);
    ZonaCfg(mes).fijaZonaAcoge(true);
    QCOMPARE(ZonaCfg(mes).zonaPorcentaje(), 40.5);
    QCOMPARE(ZonaCfg(mes).zonaSueldo(), 350000);
    QCOMPARE(ZonaCfg(mes).zonaAcoge(), true);
    // Date as a Delphi serial day number: 31/07/2004 is day 38199.
    p.fijaSistemaInicio(QDate(2004, 7, 31));
    QVERIFY(leeBytes(p.ruta()).contains("Inicio=38199\r\n"));
    QCOMPARE(ProgramaCfg().sistemaInicio(), QDate(2004, 7, 31));
    // Optional text: an empty clause is not a missing one; a line break becomes a blank.
    p.fijaContratoLinea(2, QString());
    p.fijaContratoLinea(3, "El trabajador %s\r\nse obliga");
    QCOMPARE(ProgramaCfg().contratoLinea(2), std::optional<QString>(QString()));
    QCOMPARE(ProgramaCfg().contratoLinea(3), std::optional<QString>("El trabajador %s  se obliga"));
    QVERIFY(!ProgramaCfg().contratoLinea(1).has_value());
    // Reading up to clause 4 is valid (see the default test), while writing clause 5 throws
    // std::out_of_range.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, p.fijaContratoLinea(5, "x"));
    // Keyed by RUT.
    CotEmpleadorIni(mes).fijaTrabajador("12345678-5", 15300);
    CotEmpleadorIni(mes).fijaTrabajador("08765432-1", 2100);
    QCOMPARE(CotEmpleadorIni(mes).trabajador("12345678-5"), 15300);
    const QHash<QString, int> todos = CotEmpleadorIni(mes).trabajadores();
    QCOMPARE(todos.size(), 2);
    QCOMPARE(todos.value("08765432-1"), 2100);
    // Several keys in one write.
    ProgramaEmpresaCfg(empresa).fijaCuentas({{"SUELDO", "4101"}, {"MUTUAL", "2105"}, {"MUTUAL2", "4120"}});
    QCOMPARE(ProgramaEmpresaCfg(empresa).cuenta("MUTUAL2"), QString("4120"));
    QCOMPARE(ProgramaEmpresaCfg(empresa).cuenta("SUELDO"), QString("4101"));
    EmpresaCfg(empresa).fijaGrafico(GraficoEmpresa::Anticipos, "FECHA_ACTUAL", 15);
    QCOMPARE(EmpresaCfg(empresa).graficosModo(GraficoEmpresa::Anticipos), QString("FECHA_ACTUAL"));
    QCOMPARE(EmpresaCfg(empresa).graficosDia(GraficoEmpresa::Anticipos), 15);
    QCOMPARE(EmpresaCfg(empresa).graficosDia(GraficoEmpresa::Atrasos), 0);
    // The bytes show the mode key followed directly by its Dia_ key.
    QVERIFY(leeBytes(EmpresaCfg(empresa).ruta()).contains("Anticipos=FECHA_ACTUAL\r\nDia_Anticipos=15\r\n"));
}

void TestConfiguracion::lecturasSinDistinguirMayusculas()
{
    EntornoPrueba e;
    const QString empresa = e.subcarpeta("Empresa001");
    const QString mes = e.subcarpeta("Empresa001/Periodo2004/Mes07");
    // Files as a Windows installation may have left them: other spellings
    // of file, section and key names.
    escribeBytes(empresa + "/EMPRESA.CFG",
                 "[periodo]\r\nanual=2004\r\nMENSUAL=07\r\n[CIERRES]\r\nmes200406=1\r\n[sistema]\r\nbotonimpuesto=NO\r\n");
    escribeBytes(mes + "/Cot_Empleador.ini", "[trabajadores]\r\n12345678-k=900\r\n");
    escribeBytes(e.carpeta() + "programa.CFG", "[EMPRESA]\r\nCODIGO=002\r\n[sistema]\r\ninitmsg=1\r\n");

    const EmpresaCfg emp(empresa);
    // ruta() reports the name found on disk, "EMPRESA.CFG", not the default spelling.
    QCOMPARE(emp.ruta(), empresa + "/EMPRESA.CFG");
    QCOMPARE(emp.periodoAnual(), QString("2004"));
    QCOMPARE(emp.periodoMensual(), QString("07"));
    QCOMPARE(emp.cierresMes(2004, 6), true);
    QCOMPARE(emp.sistemaBotonImpuesto(), QString("NO"));
    // The lookup ignores case in the RUT too, so the stored "12345678-k" answers "12345678-K".
    QCOMPARE(CotEmpleadorIni(mes).trabajador("12345678-K"), 900);
    QCOMPARE(ProgramaCfg().empresaCodigo(), QString("002"));
    QCOMPARE(ProgramaCfg().sistemaInitMsg(), true);

    // A write goes to the file found, not to a second spelling of it.
    EmpresaCfg(empresa).fijaPeriodo(2004, 8);
    QCOMPARE(QDir(empresa).entryList(QDir::Files), QStringList({"EMPRESA.CFG"}));
    QCOMPARE(EmpresaCfg(empresa).periodoMensual(), QString("08"));
    // The write keeps the file's own spellings, [periodo], anual and MENSUAL, and changes only the
    // value.
    QVERIFY(leeBytes(empresa + "/EMPRESA.CFG").contains("[periodo]\r\nanual=2004\r\nMENSUAL=08\r\n"));
}

// The APV lines are deliberately out of numeric order: lista() must return keys as they appear in
// the file.
void TestConfiguracion::listasEnOrdenDelArchivo()
{
    EntornoPrueba e;
    escribeBytes(e.carpeta() + "PreviRed.cfg",
                 "[APV]\r\n105 Habitat=105\r\n003 Cuprum=003\r\n201 Banco Uno=201\r\n"
                 "[Comuna INP]\r\n13101 SANTIAGO=13101\r\n13048 SAN JOAQUIN= 13048\r\n");
    PreviRedCfg pr;
    QCOMPARE(pr.lista(PreviRedCfg::Apv), QStringList({"105 Habitat", "003 Cuprum", "201 Banco Uno"}));
    // A section can be named by string in any case as well as by the enum.
    QCOMPARE(pr.lista("apv"), pr.lista(PreviRedCfg::Apv));
    QCOMPARE(pr.codigo(PreviRedCfg::ComunaInp, "13048 san joaquin"), QString("13048"));

    // Replacing a list drops the old entries and keeps the new order.
    pr.fijaLista(PreviRedCfg::Apv, {{"301 Zeta", "301"}, {"002 Alfa", "002"}});
    QCOMPARE(PreviRedCfg().lista(PreviRedCfg::Apv), QStringList({"301 Zeta", "002 Alfa"}));
    // Replacing APV leaves the two Comuna INP entries untouched.
    QCOMPARE(PreviRedCfg().lista(PreviRedCfg::ComunaInp).size(), 2);

    // Law articles: two parallel lists, the value of each key its position.
    ProgramaCfg p;
    p.fijaArticulosDeLey({"Art. 159 N°4", "Art. 161", "Art. 160 N°3"}, {"Vencimiento del plazo", "Necesidades de la empresa", "No concurrencia"});
    QCOMPARE(ProgramaCfg().articulosDeLey(), QStringList({"Art. 159 N°4", "Art. 161", "Art. 160 N°3"}));
    QCOMPARE(ProgramaCfg().explicacionArticulos(), QStringList({"Vencimiento del plazo", "Necesidades de la empresa", "No concurrencia"}));
    QVERIFY(leeBytes(p.ruta()).contains("[Artículos de Ley]\r\nArt. 159 N°4=0\r\nArt. 161=1\r\nArt. 160 N°3=2\r\n"));
    // A shorter pair of lists replaces the old one completely, leaving no stale entries.
    p.fijaArticulosDeLey({"Art. 161"}, {"Necesidades de la empresa"});
    QCOMPARE(ProgramaCfg().articulosDeLey(), QStringList({"Art. 161"}));
    QCOMPARE(ProgramaCfg().explicacionArticulos(), QStringList({"Necesidades de la empresa"}));
}

void TestConfiguracion::opcionesDeLiquidacion_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QByteArray>("archivo"); // empty: no file
    QTest::addColumn<bool>("esperado");
    // Without a file, ChkFirma and ChkBoxImpr default to true and the others to false.
    QTest::newRow("ChkFirma sin archivo") << "ChkFirma" << QByteArray() << true;
    QTest::newRow("ChkBoxImpr sin archivo") << "ChkBoxImpr" << QByteArray() << true;
    QTest::newRow("ChkLogo sin archivo") << "ChkLogo" << QByteArray() << false;
    QTest::newRow("CBxValorUF sin archivo") << "CBxValorUF" << QByteArray() << false;
    // ChkOtra is not one of the known option keys, so it reads false even when the file sets it to
    // 1.
    QTest::newRow("clave ajena") << "ChkOtra" << QByteArray("[Liquidaciones]\r\nChkOtra=1\r\n") << false;
    QTest::newRow("ChkLogo marcado") << "ChkLogo" << QByteArray("[Liquidaciones]\r\nChkLogo=1\r\n") << true;
    QTest::newRow("chklogo otra grafia") << "chklogo" << QByteArray("[LIQUIDACIONES]\r\nCHKLOGO=1\r\n") << true;
    QTest::newRow("ChkFirma desmarcado") << "ChkFirma" << QByteArray("[Liquidaciones]\r\nChkFirma=0\r\n") << false;
    // A matching key in a different section is ignored and the default applies.
    QTest::newRow("ChkFirma en otra seccion") << "ChkFirma" << QByteArray("[Otra]\r\nChkFirma=0\r\n") << true;
}

void TestConfiguracion::opcionesDeLiquidacion()
{
    QFETCH(QString, clave);
    QFETCH(QByteArray, archivo);
    QFETCH(bool, esperado);
    EntornoPrueba e;
    if (!archivo.isEmpty())
        escribeBytes(e.carpeta() + "Avanzadas.cfg", archivo);
    QCOMPARE(AvanzadasCfg().liquidacionesOpcion(clave), esperado);
    // The number of known Liquidaciones option keys is fixed at 14.
    QCOMPARE(AvanzadasCfg::clavesLiquidaciones().size(), 14);
}

void TestConfiguracion::intervaloRefresco_data()
{
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<int>("esperado");
    QTest::addColumn<QByteArray>("queda");
    // Reading the interval also writes it: a missing key or a negative value gives 10 and stores
    // 10, while 0 is kept as a valid "off".
    QTest::newRow("sin archivo") << QByteArray() << 10 << QByteArray("Intervalo_Refresco_Usuarios=10");
    QTest::newRow("sin clave") << QByteArray("[Generales]\r\nNET_Control_File=/srv/nomarix\r\n") << 10
                               << QByteArray("Intervalo_Refresco_Usuarios=10");
    QTest::newRow("negativo") << QByteArray("[Entorno]\r\nIntervalo_Refresco_Usuarios=-1\r\n") << 10
                              << QByteArray("Intervalo_Refresco_Usuarios=10");
    QTest::newRow("apagado") << QByteArray("[Entorno]\r\nIntervalo_Refresco_Usuarios=0\r\n") << 0
                             << QByteArray("Intervalo_Refresco_Usuarios=0");
    QTest::newRow("30 segundos") << QByteArray("[Entorno]\r\nIntervalo_Refresco_Usuarios=30\r\n") << 30
                                 << QByteArray("Intervalo_Refresco_Usuarios=30");
}

void TestConfiguracion::intervaloRefresco()
{
    QFETCH(QByteArray, archivo);
    QFETCH(int, esperado);
    QFETCH(QByteArray, queda);
    EntornoPrueba e;
    EquipoNet equipo("PUESTO1");
    if (!archivo.isEmpty())
        escribeBytes(equipo.ruta(), archivo);
    QCOMPARE(equipo.entornoIntervaloRefrescoUsuarios(), esperado);
    // The file must contain the stored interval after the read, even when it did not exist before.
    QVERIFY(leeBytes(equipo.ruta()).contains(queda));
    // The other keys of the file survive the write.
    if (archivo.contains("NET_Control_File"))
        QCOMPARE(equipo.generalesNetControlFile(), QString("/srv/nomarix"));
}

// Storing false still creates the key, so existeCierresMes is true for August. A month never
// written, 2005-07, reads false.
void TestConfiguracion::cierresYPeriodoDeEmpresa()
{
    EntornoPrueba e;
    const QString empresa = e.subcarpeta("Empresa001");
    EmpresaCfg emp(empresa);
    QVERIFY(!emp.existeCierresMes(2004, 7));
    emp.fijaCierresMes(2004, 7, true);
    emp.fijaCierresMes(2004, 8, false);
    QVERIFY(emp.existeCierresMes(2004, 8));
    QCOMPARE(emp.cierresMes(2004, 7), true);
    QCOMPARE(emp.cierresMes(2004, 8), false);
    QCOMPARE(emp.cierresMes(2005, 7), false);
    emp.fijaPeriodo(2004, 9);
    emp.fijaInstalacion(2004, 1);
    QCOMPARE(emp.periodoAnual(), QString("2004"));
    QCOMPARE(emp.periodoMensual(), QString("09"));
    QCOMPARE(emp.instalacionMes(), QString("01"));
    // The bytes show sections in order of first write, each followed by a blank line, with months
    // padded to two digits.
    QCOMPARE(leeBytes(emp.ruta()),
             QByteArray("[Cierres]\r\nMes200407=1\r\nMes200408=0\r\n\r\n"
                        "[Periodo]\r\nAnual=2004\r\nMensual=09\r\n\r\n"
                        "[Instalacion]\r\nAno=2004\r\nMes=01\r\n\r\n"));
}

// Amounts live in a section per RUT under keys yyyymm, and trabajadores() lists sections in the
// order they were first written.
void TestConfiguracion::sobregiroPorMes()
{
    EntornoPrueba e;
    const QString empresa = e.subcarpeta("Empresa001");
    SobregiroCfg s(empresa);
    QVERIFY(!s.borraMonto("12345678-5", 2008, 3)); // no file: nothing to remove, nothing created
    QVERIFY(!s.existe());
    s.fijaMonto("12345678-5", 2008, 3, 15000);
    s.fijaMonto("12345678-5", 2008, 11, 250.5);
    s.fijaMonto("08765432-1", 2008, 2, 700);
    // Whole amounts are written without a decimal part and fractions with ".", as in 15000 and
    // 250.5.
    QVERIFY(leeBytes(s.ruta()).contains("[12345678-5]\r\n200803=15000\r\n200811=250.5\r\n"));
    QCOMPARE(s.monto("12345678-5", 2008, 3), 15000.0);
    QCOMPARE(s.monto("12345678-5", 2008, 11), 250.5);
    QCOMPARE(s.trabajadores(), QStringList({"12345678-5", "08765432-1"}));

    const QHash<QString, double> marzo = s.montosDelMes(2008, 3);
    QCOMPARE(marzo.size(), 2);
    QCOMPARE(marzo.value("12345678-5"), 15000.0);
    QCOMPARE(marzo.value("08765432-1", -1), 0.0); // a section without the month's key reads 0

    QVERIFY(s.borraMonto("12345678-5", 2008, 3));
    QCOMPARE(s.monto("12345678-5", 2008, 3), 0.0);
    QCOMPARE(s.monto("12345678-5", 2008, 11), 250.5);
    QVERIFY(s.tieneTrabajador("12345678-5")); // another month's key keeps the section
    QVERIFY(s.borraMonto("08765432-1", 2008, 2));
    QVERIFY(!s.tieneTrabajador("08765432-1")); // the section goes with its last key
    QCOMPARE(s.trabajadores(), QStringList{"12345678-5"});
    QVERIFY(!s.borraMonto("99999999-9", 2008, 2));
}

// The file has a partial [Cheques] section with keys in other cases, so values absent or
// unparsable fall back to defaults. For example, Dia keeps its default column 288.
void TestConfiguracion::formatoChequeParcial()
{
    EntornoPrueba e;
    const QString empresa = e.subcarpeta("Empresa001");
    escribeBytes(empresa + "/Empresa.cfg", "[Cheques]\r\nlargo=82.5\r\nDia_Fila=40\r\nmon_pal2_columna=33\r\nNombre_Fila=abc\r\n");
    FormatoCheque f = EmpresaCfg(empresa).cheques();
    QCOMPARE(f.largo, 82.5);
    QCOMPARE(f.ancho, 150.0);
    QCOMPARE(f[ItemCheque::Dia].fila, 40);
    QCOMPARE(f[ItemCheque::Dia].columna, 288);
    QCOMPARE(f[ItemCheque::MontoPalabras2].columna, 33);
    QCOMPARE(f[ItemCheque::Nombre].fila, 72); // not a number: the default

    f.ancho = 160;
    f[ItemCheque::Orden] = {60, 5};
    // Writing the whole format back keeps values that came from the file, such as MontoPalabras2's
    // column 33, alongside the changed ones.
    EmpresaCfg(empresa).fijaCheques(f);
    const FormatoCheque g = EmpresaCfg(empresa).cheques();
    QCOMPARE(g.ancho, 160.0);
    QCOMPARE(g[ItemCheque::Orden].fila, 60);
    QCOMPARE(g[ItemCheque::Orden].columna, 5);
    QCOMPARE(g[ItemCheque::MontoPalabras2].columna, 33);
    QVERIFY(leeBytes(empresa + "/Empresa.cfg").contains("Orden_Fila=60\r\nOrden_Columna=5\r\n"));
}

// The registry lists each workstation as "name=name". empresaDeEquipo joins code and name with
// "-", giving just "-" when both are empty.
void TestConfiguracion::registroYBitacoraDeEquipos()
{
    EntornoPrueba e;
    RegUsersReg r;
    r.registraEquipo("PUESTO1");
    r.registraEquipo("PUESTO2");
    r.fijaEmpresaDeEquipo("PUESTO1", "001", "Comercial Ñuble");
    r.fijaEmpresaDeEquipo("PUESTO2", "", "");
    QCOMPARE(r.equipos(), QStringList({"PUESTO1", "PUESTO2"}));
    QCOMPARE(r.lineasEquipos(), QStringList({"PUESTO1=PUESTO1", "PUESTO2=PUESTO2"}));
    QCOMPARE(r.equipoRegistrado("puesto2"), QString("PUESTO2"));
    QCOMPARE(r.empresaDeEquipo("PUESTO1"), QString("001-Comercial Ñuble"));
    QCOMPARE(r.empresaDeEquipo("PUESTO2"), QString("-"));
    // quitaEquipo removes the name from the list but keeps its company section.
    r.quitaEquipo("PUESTO1");
    QCOMPARE(r.equipos(), QStringList({"PUESTO2"}));
    QCOMPARE(r.empresaDeEquipo("PUESTO1"), QString("001-Comercial Ñuble")); // its section stays

    LogUsrsReg log;
    // The start entry is keyed "Inicio" plus dd/MM/yyyy. Its value is hh:mm:ss followed by "_1" or
    // "_0" from the last argument.
    log.fijaInicioSesion("PUESTO1", QDateTime(QDate(2004, 7, 5), QTime(8, 3, 9)), false);
    log.fijaFinSesion("PUESTO1", QDateTime(QDate(2004, 7, 5), QTime(18, 30, 0)));
    log.fijaInicioSesion("PUESTO2", QDateTime(QDate(2004, 7, 5), QTime(9, 0, 0)), true);
    QCOMPARE(log.inicioSesion("PUESTO1", QDate(2004, 7, 5)), QString("08:03:09_0"));
    QCOMPARE(log.inicioSesion("PUESTO2", QDate(2004, 7, 5)), QString("09:00:00_1"));
    QVERIFY(leeBytes(log.ruta()).contains("[PUESTO1]\r\nInicio05/07/2004=08:03:09_0\r\nFin05/07/2004=18:30:00\r\n"));
    // A second session on the same day overwrites the day's start.
    log.fijaInicioSesion("PUESTO1", QDateTime(QDate(2004, 7, 5), QTime(19, 0, 0)), false);
    QCOMPARE(log.inicioSesion("PUESTO1", QDate(2004, 7, 5)), QString("19:00:00_0"));
}

// Generates main with a QCoreApplication. The .moc include is required because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestConfiguracion)
#include "test_configuracion.moc"
