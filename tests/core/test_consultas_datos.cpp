/*
 * Exercises helpers that read company, employee, month-parameter and configuration values, plus
 * the check-list and line-by-code helpers, against a scratch data folder. Each test runs between
 * init and cleanup. init builds a fresh test environment and then the July 2004 month of company
 * 001. cleanup clears the parameter-screen hook and then tears both down in reverse order. Tests
 * seed tables through inserta or agregaPersonal, call one helper and compare its outputs. Outputs
 * are often preset to a sentinel so that a case which must leave them untouched can be told apart
 * from one that overwrites them. The globals in estado carry the company, the period and the
 * chosen employees between the helper calls and the assertions.
 */
#include "core/aritmetica_pago.h"
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/consultas_datos.h"
#include "core/opciones_liquidacion.h"
#include "core/schema.h"
#include "core/textos.h"
#include "core/ui/lista_trabajadores.h"
#include "core/ui/muestra_formulario.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "support/aplicacion_prueba.h"
#include "support/filas_prueba.h"
#include "support/entorno_prueba.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

// A data folder with its system tables and company 001 working July 2004,
// whose month folder holds the month tables and a few employees.
class MesDePrueba {
public:
    // Sets company 001 and period July 2004 before any folder is touched, so the month folder
    // created below is the one the tests later reach through CarpetaMes().
    MesDePrueba()
    {
        estado::CodEmpresa = QStringLiteral("001");
        estado::Periodo = RPeriodo::de(2004, 7);
        VerificaTablasSistema(estado::CarpetaDatos);
        QDir().mkpath(CarpetaMes());
        CreaTablasMensuales(CarpetaMes());
    }

    // Inserts a row of personal with the given columns (the rest stay null).
    void agregaPersonal(const QVariantMap &columnas, const QString &carpeta = CarpetaMes()) const
    {
        // Defaults to the working month folder; fechaRetiroTrabajador passes another month's
        // folder to seed June instead.
        inserta(carpeta, QStringLiteral("personal"), columnas);
    }
};

// Qt Test case: each private slot is one test, each *_data slot supplies the rows for the slot of
// the same name, and init and cleanup wrap every test and every data row.
class TestConsultasDatos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cargaDatosEmpresa();
    void actividadEconomica();
    void existeTrabajador_data();
    void existeTrabajador();
    void nombreTrabajador();
    void estadoCivil_data();
    void estadoCivil();
    void datosDelTrabajador_data();
    void datosDelTrabajador();
    void fechaRetiroTrabajador();
    void inasistenciaMotivo01();
    void inasistenciaMotivo01ConsultaFallida();
    void parametrosDelMes();
    void abreFijos();
    void validaUFyUTM();
    void fechaUpGrade();
    void rutaSegunUpGrade_data();
    void rutaSegunUpGrade();
    void opcionLiquidacion_data();
    void opcionLiquidacion();
    void opcionLiquidacionGuardada();
    void totalesSubSeccion3();
    void checkListDeTrabajadores();
    void checkListSinTrabajadores();
    void checkListEnPantalla();
    void lineaPorCodigo_data();
    void lineaPorCodigo();
    void lineaPorCodigoNoEntero();
    void muestraFormulario();

private:
    // Created in init before m_mes and destroyed in cleanup after it, reversing the order of
    // creation.
    std::unique_ptr<EntornoPrueba> m_entorno;
    std::unique_ptr<MesDePrueba> m_mes;
};

void TestConsultasDatos::init()
{
    m_entorno = std::make_unique<EntornoPrueba>();
    m_mes = std::make_unique<MesDePrueba>();
}

void TestConsultasDatos::cleanup()
{
    // Clears the hook that validaUFyUTM installs, whose lambda captures that test's locals by
    // reference and must not outlive them.
    FijaAbreTablaParametros({});
    m_mes.reset();
    m_entorno.reset();
}

// ------------------------------------------------------------ company

void TestConsultasDatos::cargaDatosEmpresa()
{
    // Seeds company 001 with every column the loader is expected to copy, plus the fax; the
    // representative's name column stays null.
    inserta(estado::CarpetaDatos, "empresas",
                         {{"EMP_CODIGO", "001"}, {"EMP_NUMRUT", "96123456-7"}, {"EMP_NOMBRE", "COMERCIAL SUR"},
                          {"EMP_DIRECC", "AV. PRAT 100"}, {"EMP_CIUDAD", "TEMUCO"}, {"EMP_COMUNA", "TEMUCO"},
                          {"EMP_REGION", "IX"}, {"EMP_NUMTEL", "45-211000"}, {"EMP_ACTIVI", "COMERCIO"},
                          {"EMP_ACTECO", "521100"}, {"EMP_RUTREP", "8765432-1"},
                          {"EMP_NUMFAX", "45-999999"}});
    // Sentinels: a null column and a field that is not loaded must both keep these values.
    estado::Empresa.RepLegal = "ANTERIOR";
    estado::Empresa.Fax = "SIN CAMBIO";

    // An unknown company code returns false, leaves the RUT empty and keeps the sentinel.
    QVERIFY(!CargaDatosEmpresa("002"));
    QCOMPARE(estado::Empresa.RutEmpresa, QString());
    QCOMPARE(estado::Empresa.RepLegal, QString("ANTERIOR"));

    QVERIFY(CargaDatosEmpresa("001"));
    const auto &e = estado::Empresa;
    QCOMPARE(e.RutEmpresa, QString("96123456-7"));
    QCOMPARE(e.NombreEmpresa, QString("COMERCIAL SUR"));
    QCOMPARE(e.Direccion, QString("AV. PRAT 100"));
    QCOMPARE(e.Ciudad, QString("TEMUCO"));
    QCOMPARE(e.Comuna, QString("TEMUCO"));
    QCOMPARE(e.Region, QString("IX"));
    QCOMPARE(e.Telefono, QString("45-211000"));
    QCOMPARE(e.Actividad, QString("COMERCIO"));
    QCOMPARE(e.CodActividad, QString("521100"));
    QCOMPARE(e.RutRepLegal, QString("8765432-1"));
    // A null column leaves its value; the fax is not one of the copies.
    QCOMPARE(e.RepLegal, QString("ANTERIOR"));
    QCOMPARE(e.Fax, QString("SIN CAMBIO"));
}

void TestConsultasDatos::actividadEconomica()
{
    // Company 002 exists but has no activity code and 009 has no row; both leave the output as it
    // was, while 001 replaces it.
    inserta(estado::CarpetaDatos, "empresas", {{"EMP_CODIGO", "001"}, {"EMP_ACTECO", "521100"}});
    inserta(estado::CarpetaDatos, "empresas", {{"EMP_CODIGO", "002"}, {"EMP_NOMBRE", "SIN CODIGO"}});
    QString actividad = "previa";
    ActividadEconomica("002", actividad);
    QCOMPARE(actividad, QString("previa"));
    ActividadEconomica("009", actividad);
    QCOMPARE(actividad, QString("previa"));
    ActividadEconomica("001", actividad);
    QCOMPARE(actividad, QString("521100"));
}

// ------------------------------------------------------------ employee

void TestConsultasDatos::existeTrabajador_data()
{
    QTest::addColumn<QString>("rut");
    QTest::addColumn<bool>("existe");
    // The stored RUT is ten characters with a leading zero; the nine-character form must still be
    // found, e.g. 1234567-8 padded with 0 becomes 01234567-8.
    QTest::newRow("as stored") << "01234567-8" << true;
    QTest::newRow("nine characters, padded with 0") << "1234567-8" << true;
    QTest::newRow("ten characters") << "12345678-5" << true;
    QTest::newRow("missing") << "9876543-2" << false;
    // An empty RUT matches nothing even though rows exist.
    QTest::newRow("empty") << "" << false;
}

void TestConsultasDatos::existeTrabajador()
{
    QFETCH(QString, rut);
    QFETCH(bool, existe);
    // Two stored employees cover both widths: one padded, one naturally ten characters long.
    m_mes->agregaPersonal({{"PER_NUMRUT", "01234567-8"}});
    m_mes->agregaPersonal({{"PER_NUMRUT", "12345678-5"}});
    QCOMPARE(ExisteTrabajador(rut), existe);
}

void TestConsultasDatos::nombreTrabajador()
{
    m_mes->agregaPersonal({{"PER_NUMRUT", "11111111-1"}, {"PER_APEPAT", "SOTO"}, {"PER_NOMBRE", "ANA MARIA"}});
    // A distinct sentinel per output shows which ones a call writes.
    QString paterno = "p", materno = "m", nombres = "n";
    // A RUT with no row returns false and writes none of the three outputs.
    QVERIFY(!NombreTrabajador("22222222-2", paterno, materno, nombres));
    QCOMPARE(paterno + materno + nombres, QString("pmn"));

    QVERIFY(NombreTrabajador("11111111-1", paterno, materno, nombres));
    QCOMPARE(paterno, QString("SOTO"));
    QCOMPARE(materno, QString("m"));   // null: left as it was
    QCOMPARE(nombres, QString("ANA MARIA"));
}

void TestConsultasDatos::estadoCivil_data()
{
    QTest::addColumn<QVariant>("estado");
    QTest::addColumn<QString>("rut");
    QTest::addColumn<QString>("esperado");
    const QString rut = "11111111-1";
    // Codes C, S, O and V each map to a fixed text compared exactly.
    QTest::newRow("C") << QVariant("C") << rut << "CASAD";
    QTest::newRow("S") << QVariant("S") << rut << "SOLTER";
    QTest::newRow("O") << QVariant("O") << rut << "SEPARAD";
    QTest::newRow("V") << QVariant("V") << rut << "VIUD";
    // Null and blank are treated alike and give the unspecified text.
    QTest::newRow("null") << QVariant() << rut << "NO ESPECIFICADO";
    QTest::newRow("blank as null") << QVariant("") << rut << "NO ESPECIFICADO";
    // A code outside the map, including the lower-case form of a known one, leaves the preset
    // output, so the match is case-sensitive.
    QTest::newRow("other letter leaves it") << QVariant("X") << rut << "sin cambio";
    QTest::newRow("lower case is another letter") << QVariant("c") << rut << "sin cambio";
    // With no row for the RUT the output becomes an asterisk, unlike an unknown code, which leaves
    // it alone.
    QTest::newRow("no row") << QVariant("C") << "22222222-2" << "*";
}

void TestConsultasDatos::estadoCivil()
{
    QFETCH(QVariant, estado);
    QFETCH(QString, rut);
    QFETCH(QString, esperado);
    m_mes->agregaPersonal({{"PER_NUMRUT", "11111111-1"}, {"PER_ESTADO", estado}});
    // This preset is what the rows that leave the value untouched expect back.
    QString resultado = "sin cambio";
    EstadoCivil(rut, resultado);
    QCOMPARE(resultado, esperado);
}

void TestConsultasDatos::datosDelTrabajador_data()
{
    QTest::addColumn<QVariantMap>("columnas");
    QTest::addColumn<bool>("seguro");
    QTest::addColumn<bool>("fijo");
    QTest::addColumn<bool>("cuenta");
    QTest::addColumn<double>("sueldo");
    const QVariantMap base{{"PER_NUMRUT", "11111111-1"}};
    // Overlays the extra columns on a copy of base, so every row carries the RUT.
    auto con = [&](const QVariantMap &extra) {
        QVariantMap m = base;
        for (auto it = extra.begin(); it != extra.end(); ++it)
            m.insert(it.key(), it.value());
        return m;
    };
    // Each flag is yes only for an upper-case S; the account counts only with both a bank name and
    // a non-blank number, and the salary comes back as a double.
    QTest::newRow("all yes") << con({{"TIENE_SEGURO", "S"}, {"CONTRATO_FIJO", "S"}, {"PER_NOMBAN", "BANCO SUR"},
                                     {"PER_CTABAN", "001-22"}, {"PER_SUELDO", 450000}})
                             << true << true << true << 450000.0;
    QTest::newRow("all no") << con({{"TIENE_SEGURO", "N"}, {"CONTRATO_FIJO", "N"}, {"PER_SUELDO", 0}})
                            << false << false << false << 0.0;
    // With nothing beyond the RUT every answer is false and the salary is 0.0, so nulls read as no
    // and zero.
    QTest::newRow("nothing entered") << base << false << false << false << 0.0;
    QTest::newRow("bank without account") << con({{"PER_NOMBAN", "BANCO SUR"}}) << false << false << false << 0.0;
    // An account made only of spaces counts as missing.
    QTest::newRow("blank account") << con({{"PER_NOMBAN", "BANCO SUR"}, {"PER_CTABAN", "   "}})
                                   << false << false << false << 0.0;
    QTest::newRow("account without bank") << con({{"PER_CTABAN", "001-22"}}) << false << false << false << 0.0;
    QTest::newRow("lower-case s is not yes") << con({{"TIENE_SEGURO", "s"}, {"CONTRATO_FIJO", "s"}})
                                             << false << false << false << 0.0;
}

void TestConsultasDatos::datosDelTrabajador()
{
    QFETCH(QVariantMap, columnas);
    QFETCH(bool, seguro);
    QFETCH(bool, fijo);
    QFETCH(bool, cuenta);
    QFETCH(double, sueldo);
    m_mes->agregaPersonal(columnas);
    const QString rut = "11111111-1";
    QCOMPARE(TieneSeguroCesantia(rut), seguro);
    QCOMPARE(TieneContratoFijo(rut), fijo);
    QCOMPARE(TieneCuentaBancaria("001", rut), cuenta);
    QCOMPARE(SueldoBase("001", rut), sueldo);

    // An employee the month does not have.
    const QString otro = "22222222-2";
    // For an unknown RUT each helper answers no or 0.0 rather than failing.
    QVERIFY(!TieneSeguroCesantia(otro));
    QVERIFY(!TieneContratoFijo(otro));
    QVERIFY(!TieneCuentaBancaria("001", otro));
    QCOMPARE(SueldoBase("001", otro), 0.0);
}

void TestConsultasDatos::fechaRetiroTrabajador()
{
    // Another month's folder, given by the caller.
    const QString junio = carpetaMesDe("001", 2004, 6);
    QDir().mkpath(junio);
    CreaTablasMensuales(junio);
    // June holds one employee with a retirement date and one without.
    m_mes->agregaPersonal({{"PER_NUMRUT", "11111111-1"}, {"PER_FECRET", QDate(2004, 6, 5)}}, junio);
    m_mes->agregaPersonal({{"PER_NUMRUT", "22222222-2"}}, junio);

    QString fecha = "x";
    FechaRetiroTrabajador(junio, "11111111-1", fecha);
    // The date comes back as two-digit day, two-digit month and the year, separated by slashes: 5
    // June 2004 gives 05/06/2004.
    QCOMPARE(fecha, QString("05/06/2004"));
    FechaRetiroTrabajador(junio, "22222222-2", fecha);
    // A null date and a missing employee both give the empty pattern //, overwriting what the
    // output held.
    QCOMPARE(fecha, QString("//"));
    FechaRetiroTrabajador(junio, "33333333-3", fecha);
    QCOMPARE(fecha, QString("//"));
    // The working month does not have the employee.
    fecha = "x";
    // The folder argument, not the working month, decides which table is read.
    FechaRetiroTrabajador(CarpetaMes(), "11111111-1", fecha);
    QCOMPARE(fecha, QString("//"));
}

void TestConsultasDatos::inasistenciaMotivo01()
{
    const QString mes = CarpetaMes();
    // Two absence rows with different reason codes; only code 01 must count.
    inserta(mes, "INASISTE", {{"PER_NUMRUT", "11111111-1"}, {"INA_COD_MOTIVO", "01"}, {"INA_TIPO", "I"}});
    inserta(mes, "INASISTE", {{"PER_NUMRUT", "22222222-2"}, {"INA_COD_MOTIVO", "02"}, {"INA_TIPO", "I"}});
    QVERIFY(TieneInasistenciaMotivo01("001", "11111111-1"));
    QVERIFY(!TieneInasistenciaMotivo01("001", "22222222-2"));
    // An employee with no absence rows answers false.
    QVERIFY(!TieneInasistenciaMotivo01("001", "33333333-3"));
}

void TestConsultasDatos::inasistenciaMotivo01ConsultaFallida()
{
    // A month without its absences table: the question has no answer, and
    // the employer's charge must not be computed as if it had one.
    const QString mes = CarpetaMes();
    // Dropping the table makes the lookup raise db::ErrorBaseDatos instead of answering false.
    db::borraTabla(mes, "INASISTE");
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, TieneInasistenciaMotivo01("001", "11111111-1"));

    // With the employee present and the absences table still gone, AporteSeguroEmpleador must fail
    // the same way.
    m_mes->agregaPersonal({{"PER_NUMRUT", "11111111-1"}, {"CONTRATO_FIJO", "N"}});
    const QString empresa = CarpetaEmpresa();
    int pedidos = 0;
    // Counts calls to either value callback; both callback arguments receive this same lambda.
    auto valor = [&] { ++pedidos; return 1.0; };
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, AporteSeguroEmpleador(mes, empresa, "11111111-1", 500000, 17000,
                                                                       90, valor, valor));
    // Zero calls shows the error is raised before either value is requested.
    QCOMPARE(pedidos, 0);
}

// ------------------------------------------------------------ month

void TestConsultasDatos::parametrosDelMes()
{
    const QString mes = CarpetaMes();
    // With no row in fijos the rate is 0.0 and the utilities flag is false.
    QCOMPARE(TasaSeguroDesempleo("x"), 0.0);
    QVERIFY(!EmpresaConUtilidades());

    inserta(mes, "fijos", {{"RUT_EMPR", "96123456-7"}, {"UTIEMPR", "S"}, {"SEG_DESEMPLEO", 0.6}});
    // Once a row exists the rate is read as stored, 0.6, and UTIEMPR 'S' turns the flag on.
    QCOMPARE(TasaSeguroDesempleo("x"), 0.6);
    QVERIFY(EmpresaConUtilidades());

    // A null rate falls back to 0.0 and 'N' turns the flag off, both read from the updated row
    // rather than a cached value.
    db::Consulta(mes, "UPDATE fijos SET UTIEMPR='N', SEG_DESEMPLEO=NULL").ejecuta();
    QCOMPARE(TasaSeguroDesempleo("x"), 0.0);
    QVERIFY(!EmpresaConUtilidades());
}

void TestConsultasDatos::abreFijos()
{
    inserta(CarpetaMes(), "fijos", {{"RUT_EMPR", "96123456-7"}, {"UF", "17000.5"}});
    // A query object that was open on another folder's table.
    db::Consulta q(estado::CarpetaDatos, "select * from empresas");
    q.abre();
    AbreFijos(q);
    QCOMPARE(q.carpeta(), CarpetaMes());
    QVERIFY(!q.eof());
    QCOMPARE(q.texto("UF"), QString("17000.5"));
    QCOMPARE(q.texto("RUT_EMPR"), QString("96123456-7"));
}

void TestConsultasDatos::validaUFyUTM()
{
    const QString mes = CarpetaMes();
    QList<int> paginas;
    // Records each page the parameter screen is asked to open instead of showing it.
    FijaAbreTablaParametros([&](int pagina) { paginas << pagina; });
    auto &mensajes = m_entorno->mensajes();

    // No parameter row: refused without a word.
    QVERIFY(!ValidaUFyUTM());
    QVERIFY(mensajes.mostrados.isEmpty());
    QVERIFY(paginas.isEmpty());

    // A blank UF is enough to refuse even with a UTM; one message is shown and page 1 is
    // requested.
    inserta(mes, "fijos", {{"RUT_EMPR", "96123456-7"}, {"UF", ""}, {"UTM", "30000"}});
    QVERIFY(!ValidaUFyUTM());
    QCOMPARE(mensajes.mostrados.size(), 1);
    QCOMPARE(mensajes.ultimo(), QString("Recuerde ingresar el valor de la UF y UTM en la tabla de parámetros"));
    QCOMPARE(paginas, QList<int>{1});

    // A failure of the parameter screen does not reach the caller.
    FijaAbreTablaParametros([](int) { throw std::runtime_error("pantalla"); });
    // The exception from the hook is swallowed: the call still returns false after showing a
    // second message.
    QVERIFY(!ValidaUFyUTM());
    QCOMPARE(mensajes.mostrados.size(), 2);

    // Only the UF is tested.
    db::Consulta(mes, "UPDATE fijos SET UF='17000', UTM=NULL").ejecuta();
    // With a UF set and UTM null the check passes and shows no further message.
    QVERIFY(ValidaUFyUTM());
    QCOMPARE(mensajes.mostrados.size(), 2);
}

// ------------------------------------------------------------ configuration

void TestConsultasDatos::fechaUpGrade()
{
    QString fecha;
    // Without the UpGrade key in Programa.cfg the default 30092002 is returned; the rows of
    // rutaSegunUpGrade read such dates as day, month, year.
    LeeFechaUpGrade(fecha);
    QCOMPARE(fecha, QString("30092002"));
    // A value written under Sistema/UpGrade replaces the default on the next read.
    ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").escribeTexto("Sistema", "UpGrade", "15032005");
    LeeFechaUpGrade(fecha);
    QCOMPARE(fecha, QString("15032005"));
}

void TestConsultasDatos::rutaSegunUpGrade_data()
{
    QTest::addColumn<QString>("upgrade");   // empty: no key, the default 30092002
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<bool>("carpetaMes");
    // Periods before the upgrade month use the month folder, later ones the data folder: with
    // 30092002, August 2002 takes the month folder and September 2002 the data folder.
    QTest::newRow("month before") << "" << 2002 << 8 << true;
    QTest::newRow("upgrade month") << "" << 2002 << 9 << false;
    // Year and month compare as one period, so May 2003 is after September 2002 although 5 < 9,
    // and December 2001 is before it.
    QTest::newRow("later year, earlier month") << "" << 2003 << 5 << false;
    QTest::newRow("earlier year, later month") << "" << 2001 << 12 << true;
    // Moving the day to 01 changes nothing; only the month and year of the date matter.
    QTest::newRow("the day does not count") << "01092002" << 2002 << 9 << false;
    QTest::newRow("other date, month before") << "15032005" << 2005 << 2 << true;
    QTest::newRow("other date, same month") << "15032005" << 2005 << 3 << false;
}

void TestConsultasDatos::rutaSegunUpGrade()
{
    QFETCH(QString, upgrade);
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(bool, carpetaMes);
    // Empty rows leave the file alone so the default date applies.
    if (!upgrade.isEmpty())
        ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").escribeTexto("Sistema", "UpGrade", upgrade);
    estado::Periodo = RPeriodo::de(ano, mes);
    QString ruta = "x";
    RutaSegunUpGrade(ruta);
    QCOMPARE(ruta, carpetaMes ? CarpetaMes() : estado::CarpetaDatos);
    // The data-folder result must end with a slash; a month-folder result is not checked for one.
    QVERIFY(ruta.endsWith('/') || carpetaMes);
}

void TestConsultasDatos::opcionLiquidacion_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("porDefecto");
    // Each known key has its own default when Avanzadas.cfg is absent; an unknown key defaults to
    // false.
    QTest::newRow("ChkBoxImpr") << "ChkBoxImpr" << true;
    QTest::newRow("ChkBx_Fecha_Pago") << "ChkBx_Fecha_Pago" << false;
    QTest::newRow("ChkBx_palabra_sueldo") << "ChkBx_palabra_sueldo" << true;
    QTest::newRow("ChkBx_Montos_y_palabra") << "ChkBx_Montos_y_palabra" << true;
    QTest::newRow("CBxValorUF") << "CBxValorUF" << false;
    QTest::newRow("ChkLogo") << "ChkLogo" << false;
    QTest::newRow("ChkCargo") << "ChkCargo" << true;
    QTest::newRow("ChkSueldoBase") << "ChkSueldoBase" << true;
    QTest::newRow("ChkHrsExtras") << "ChkHrsExtras" << true;
    QTest::newRow("ChkSeccion") << "ChkSeccion" << true;
    QTest::newRow("ChkFirma") << "ChkFirma" << true;
    QTest::newRow("ChBxFechaIng") << "ChBxFechaIng" << false;
    QTest::newRow("ChBxPacIsapre") << "ChBxPacIsapre" << false;
    QTest::newRow("ChBxPropietario") << "ChBxPropietario" << false;
    QTest::newRow("not an option") << "ChkOtra" << false;
}

void TestConsultasDatos::opcionLiquidacion()
{
    QFETCH(QString, clave);
    QFETCH(bool, porDefecto);
    // No Avanzadas.cfg at all.
    QVERIFY(!QFile::exists(estado::CarpetaDatos + "Avanzadas.cfg"));
    QCOMPARE(OpcionLiquidacion(clave), porDefecto);
}

void TestConsultasDatos::opcionLiquidacionGuardada()
{
    ini::ArchivoIni avanzadas(estado::CarpetaDatos + "Avanzadas.cfg");
    // Saved values are 1 or 0 strings in the Liquidaciones section and override the defaults in
    // both directions.
    avanzadas.escribeTexto("Liquidaciones", "ChkLogo", "1");
    avanzadas.escribeTexto("Liquidaciones", "ChkFirma", "0");
    avanzadas.escribeTexto("Liquidaciones", "ChkOtra", "1");
    QVERIFY(OpcionLiquidacion("ChkLogo"));
    QVERIFY(!OpcionLiquidacion("ChkFirma"));
    // A key not written keeps its default, here true.
    QVERIFY(OpcionLiquidacion("ChkCargo"));
    // A saved 1 for a key outside the known set still reads false.
    QVERIFY(!OpcionLiquidacion("ChkOtra"));
}

void TestConsultasDatos::totalesSubSeccion3()
{
    // The company folder must exist before its Programa.cfg can be written; with no key the answer
    // defaults to true.
    QDir().mkpath(CarpetaEmpresa());
    QVERIFY(TotalesSubSeccion3());
    // Writing 0 under Sistema/Totales_Sub_Seccion_3 in the company's own Programa.cfg turns the
    // option off.
    ini::ArchivoIni(CarpetaEmpresa() + "/Programa.cfg").escribeTexto("Sistema", "Totales_Sub_Seccion_3", "0");
    QVERIFY(!TotalesSubSeccion3());
}

// ------------------------------------------------------------ lists

void TestConsultasDatos::checkListDeTrabajadores()
{
    // Rows go in out of order, with accented and Ñ-initial surnames to exercise the sort; one has
    // no maternal surname.
    m_mes->agregaPersonal({{"PER_NUMRUT", "33333333-3"}, {"PER_APEPAT", "ZUÑIGA"}, {"PER_APEMAT", "ROJAS"}});
    m_mes->agregaPersonal({{"PER_NUMRUT", "11111111-1"}, {"PER_APEPAT", "SOTO"}, {"PER_APEMAT", "PEREZ"}});
    m_mes->agregaPersonal({{"PER_NUMRUT", "22222222-2"}, {"PER_APEPAT", "SOTO"}, {"PER_APEMAT", "ARAYA"}});
    m_mes->agregaPersonal({{"PER_NUMRUT", "44444444-4"}, {"PER_APEPAT", "ARCE"}});
    m_mes->agregaPersonal({{"PER_NUMRUT", "55555555-5"}, {"PER_APEPAT", "ÁLVAREZ"}, {"PER_APEMAT", "OSSA"}});
    m_mes->agregaPersonal({{"PER_NUMRUT", "66666666-6"}, {"PER_APEPAT", "OSSA"}, {"PER_APEMAT", "LEAL"}});
    m_mes->agregaPersonal({{"PER_NUMRUT", "77777777-7"}, {"PER_APEPAT", "ÑANCO"}, {"PER_APEMAT", "PAZ"}});

    // Presets show that the lines are replaced and the text cleared, while RUTs are appended after
    // what was already chosen.
    estado::TrabajadoresElegidos = {"previo"};
    QStringList lineas{"vieja"};
    QString texto = "buscado";
    QVERIFY(CargaTrabajadoresCheckList(lineas, texto));
    QCOMPARE(texto, QString());
    // Spanish order: the accent is ignored, Ñ comes between N and O.
    QCOMPARE(lineas, QStringList({"ÁLVAREZ OSSA", "ARCE ", "ÑANCO PAZ", "OSSA LEAL", "SOTO ARAYA", "SOTO PEREZ",
                                  "ZUÑIGA ROJAS"}));
    // RUTs follow the sorted line order, so line i matches entry i+1 because of the preset; a null
    // maternal surname still leaves its joining space, as in 'ARCE '.
    QCOMPARE(estado::TrabajadoresElegidos,
             QStringList({"previo", "55555555-5", "44444444-4", "77777777-7", "66666666-6", "22222222-2",
                          "11111111-1", "33333333-3"}));

    // A second fill appends the RUTs again.
    QVERIFY(CargaTrabajadoresCheckList(lineas, texto));
    // Lines are replaced again and stay at seven, while the RUTs grow from 8 to 15: the preset
    // plus two copies of the seven.
    QCOMPARE(lineas.size(), 7);
    QCOMPARE(estado::TrabajadoresElegidos.size(), 15);
    // Entries 8 to 14 repeat entries 1 to 7 in the same order.
    QCOMPARE(estado::TrabajadoresElegidos.mid(8), estado::TrabajadoresElegidos.mid(1, 7));
    QVERIFY(m_entorno->mensajes().mostrados.isEmpty());

    // An empty list counts as all checked; one false is enough to fail.
    QVERIFY(TodosMarcados(QList<bool>{}));
    QVERIFY(TodosMarcados(QList<bool>{true, true}));
    QVERIFY(!TodosMarcados(QList<bool>{true, false, true}));
}

void TestConsultasDatos::checkListSinTrabajadores()
{
    QStringList lineas{"queda"};
    QString texto = "buscado";
    // With no employees the call returns false and keeps the lines, yet still clears the text.
    QVERIFY(!CargaTrabajadoresCheckList(lineas, texto));
    QCOMPARE(lineas, QStringList{"queda"});
    QCOMPARE(texto, QString());
    QVERIFY(estado::TrabajadoresElegidos.isEmpty());
    const auto &m = m_entorno->mensajes().mostrados;
    QCOMPARE(m.size(), 1);
    QCOMPARE(m.first().titulo, QString("Atención !"));
    QCOMPARE(m.first().texto, QString("No existen trabajadores en esta empresa..."));
    QCOMPARE(m.first().tipo, TipoMensaje::Informacion);
}

void TestConsultasDatos::checkListEnPantalla()
{
    // The widget overload fills a QListWidget in the same order as the string-list overload.
    QListWidget lista;
    lista.addItem("de antes");
    QString texto;
    CargaTrabajadoresCheckList(lista, texto);
    QCOMPARE(lista.count(), 1);   // no employees: untouched

    m_mes->agregaPersonal({{"PER_NUMRUT", "11111111-1"}, {"PER_APEPAT", "SOTO"}, {"PER_APEMAT", "PEREZ"}});
    m_mes->agregaPersonal({{"PER_NUMRUT", "22222222-2"}, {"PER_APEPAT", "ARCE"}, {"PER_APEMAT", "DIAZ"}});
    CargaTrabajadoresCheckList(lista, texto);
    QCOMPARE(lista.count(), 2);
    QCOMPARE(lista.item(0)->text(), QString("ARCE DIAZ"));
    QCOMPARE(lista.item(1)->text(), QString("SOTO PEREZ"));
    QCOMPARE(estado::TrabajadoresElegidos, QStringList({"22222222-2", "11111111-1"}));
    // Loaded items start checked.
    QVERIFY(TodosMarcados(lista));

    // The clerk unchecks the second line from the keyboard.
    lista.show();
    lista.setFocus();
    lista.setCurrentRow(1);
    QTest::keyClick(&lista, Qt::Key_Space);
    QCOMPARE(lista.item(1)->checkState(), Qt::Unchecked);
    QVERIFY(!TodosMarcados(lista));

    // An emptied widget counts as all checked, like the empty list.
    lista.clear();
    QVERIFY(TodosMarcados(lista));
}

void TestConsultasDatos::lineaPorCodigo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("linea");
    QTest::addColumn<int>("indice");
    // Width 2 takes the first two characters as the code and compares them as integers: '1'
    // matches '01 UNO' and '01 OTRA', and the later one, index 4, wins.
    QTest::newRow("last of two lines") << "1" << "01 OTRA" << 4;
    // ' 2' converts to 2, so a blank before the digit is accepted.
    QTest::newRow("code part with blanks") << "2" << " 2 DOS" << 3;
    // '3 ' converts to 3, and the wanted '003' is 3 as well.
    QTest::newRow("code part shorter than the width") << "003" << "3  TRES" << 5;
    QTest::newRow("first line") << "9" << "09 NUEVE" << 0;
    // No match leaves the output untouched and gives index 0, the same index as a match on the
    // first line.
    QTest::newRow("none") << "5" << "sin cambio" << 0;
}

void TestConsultasDatos::lineaPorCodigo()
{
    QFETCH(QString, codigo);
    QFETCH(QString, linea);
    QFETCH(int, indice);
    const QStringList lista{"09 NUEVE", "01 UNO", "07 SIETE", " 2 DOS", "01 OTRA", "3  TRES"};
    QString resultado = "sin cambio";
    BuscaLineaPorCodigo(lista, 2, codigo, resultado);
    QCOMPARE(resultado, linea);
    QCOMPARE(IndiceLineaPorCodigo(lista, 2, codigo), indice);
}

void TestConsultasDatos::lineaPorCodigoNoEntero()
{
    const QStringList lista{"01 UNO", "XX MAL"};
    QString linea;
    // Although the first line matches, the scan goes on to find the last match, so the
    // unconvertible 'XX' raises ErrorConversion.
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, BuscaLineaPorCodigo(lista, 2, "1", linea));
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, IndiceLineaPorCodigo(lista, 2, "1"));
    // A non-numeric or empty wanted code raises the same error.
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, IndiceLineaPorCodigo({"01 UNO"}, 2, "uno"));
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, BuscaLineaPorCodigo({"01 UNO"}, 2, "", linea));
}

void TestConsultasDatos::muestraFormulario()
{
    QString titulo;
    // The dialog runs modally, so the check is queued first; the zero-delay timer fires inside the
    // dialog's event loop, reads its title and closes it with code 7.
    QTimer::singleShot(0, [&] {
        auto *forma = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(forma);
        titulo = forma->windowTitle();
        forma->done(7);
    });
    // The result is the code passed to done, and the argument becomes the window title.
    QCOMPARE(MuestraFormulario<QDialog>("Cambio de Clave"), 7);
    QCOMPARE(titulo, QString("Cambio de Clave"));
}

PRUEBA_PANTALLAS_MAIN(TestConsultasDatos)
#include "test_consultas_datos.moc"
