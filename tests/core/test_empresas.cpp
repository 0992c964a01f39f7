/*
 * Exercises the company register in the data folder: allocating three-digit codes, validating and
 * storing a company's row, building and deleting its folder tree, activating and deactivating it,
 * logos, the workstation usage register, and a run of many companies under a low open-file limit.
 * Each test starts from a fresh EntornoPrueba made in init, with the system tables verified.
 * Cleanup drops that environment and resets the workstation-name probe, so no test sees another's
 * files or probe. Most tests act through the global estado fields (CarpetaDatos, CodEmpresa,
 * Periodo, Empresa) and Programa.cfg. They then check database rows and files on disk together.
 */
#include "annual/certificados.h"
#include "annual/renta_anual.h"
#include "closing/cierre_mes.h"
#include "closing/empresa_cierre.h"
#include "closing/respaldo_empresa.h"
#include "core/actualiza_tablas.h"
#include "core/carpetas.h"
#include "core/empresas.h"
#include "core/estado.h"
#include "masterdata/afp_isapre.h"
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/equipo.h"
#include "support/entorno_prueba.h"

#include <QtTest>
#include <sys/resource.h>

// Lets FilaEmpresa be a column value in QTest data tables, as validaEmpresa_data needs.
Q_DECLARE_METATYPE(FilaEmpresa)

namespace {

// A fixed "today" passed to AgregaEmpresa and CreaEmpresa, so the working period they set does not
// follow the clock; agregaEmpresaCreaArbol expects its month as the new period.
const QDate Hoy(2024, 3, 10);

// Builds a row with every field filled, so a test only clears the fields it checks; the RUT can be
// overridden where two companies must differ by it.
FilaEmpresa fila(const QString &nombre, const QString &rut = QStringLiteral("76086428-5"))
{
    FilaEmpresa f;
    f.NumRut = rut;
    f.Nombre = nombre;
    f.Direcc = QStringLiteral("AV. PRAT 100");
    f.Comuna = QStringLiteral("CENTRO");
    f.Ciudad = QStringLiteral("TEMUCO");
    f.Region = QStringLiteral("ARAUCANIA");
    f.NumTel = QStringLiteral("45 123456");
    f.Activi = QStringLiteral("COMERCIO");
    f.RutRep = QStringLiteral("12345678-5");
    f.NomRep = QStringLiteral("JUAN SOTO");
    f.Email = QStringLiteral("contacto@acme.cl");
    f.Web = QStringLiteral("www.acme.cl");
    f.RutCont = QStringLiteral("11111111-1");
    f.NomCont = QStringLiteral("ANA PEREZ");
    return f;
}

// Rows of `empresas` written directly, as an older installation left them.
void insertaCodigo(const QString &codigo, const QString &nombre = QStringLiteral("X"))
{
    // Only code and name are written and no folder is made, so these rows stand for companies with
    // no tree on disk.
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("insert into empresas (Emp_Codigo, Emp_Nombre) values (:c, :n)"));
    q.param(QStringLiteral("c"), codigo).param(QStringLiteral("n"), nombre).ejecuta();
}

int filasConCodigo(const QString &codigo)
{
    // Counts rows rather than reading one, so a test can tell a missing row (0) from a present one
    // (1).
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("select count(*) as n from empresas where emp_codigo = :c"));
    q.param(QStringLiteral("c"), codigo).abre();
    return int(q.entero(QStringLiteral("n")));
}

ini::ArchivoIni programaCfg()
{
    // Programa.cfg is joined straight onto CarpetaDatos, which is used throughout with a trailing
    // separator.
    return ini::ArchivoIni(estado::CarpetaDatos + QStringLiteral("Programa.cfg"));
}

} // namespace

// Data-driven slots pair with a _data slot that fills the QFETCH columns; every slot runs in its
// own environment.
class TestEmpresas : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A new environment per test gives an empty data folder and a fresh message log; fixing
        // the installation date keeps it the same in every run before the system tables are
        // checked.
        m_entorno = std::make_unique<EntornoPrueba>();
        estado::FechaInstalacion = QDate(2024, 3, 1);
        VerificaTablasSistema(estado::CarpetaDatos);
    }
    void cleanup()
    {
        // Removes the name probe empresaEnUso installs, before the environment goes, so later
        // tests don't see a stubbed machine name.
        equipo::fijaSondaNombre({});
        m_entorno.reset();
    }

    void nuevoCodigo_data();
    void nuevoCodigo();
    void codigoBorradoSeVuelveADar();
    void validaEmpresa_data();
    void validaEmpresa();
    void agregaEmpresaCreaArbol();
    void agregaEmpresaNoUsaCarpetaExistente();
    void insercionFallidaNoCreaNada();
    void modificaEmpresaConservaCodigo();
    void creaEmpresaRespetaCarpetaExistente();
    void logo();
    void activaEmpresa_data();
    void activaEmpresa();
    void desactivaEmpresa();
    void eliminaEmpresaBorraTodoElArbol();
    void activaCodigoNoValido_data();
    void activaCodigoNoValido();
    void eliminaConservaEmpresaActiva_data();
    void eliminaConservaEmpresaActiva();
    void eliminaCanceladaNoBorra();
    void empresaEnUso_data();
    void empresaEnUso();
    void muchasEmpresasBajoUnLimiteDeArchivos();

private:
    // Created in init and destroyed in cleanup, one per test.
    std::unique_ptr<EntornoPrueba> m_entorno;
};

void TestEmpresas::nuevoCodigo_data()
{
    // The expected code is the highest existing one plus one, zero-padded to three digits: a gap
    // such as 003 and 004 is not filled, 009 becomes 010, and 099 becomes 100.
    QTest::addColumn<QStringList>("existentes");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("tabla vacía") << QStringList{} << "001";
    QTest::newRow("con hueco") << QStringList{"001", "002", "005"} << "006";
    QTest::newRow("decena") << QStringList{"009"} << "010";
    QTest::newRow("centena") << QStringList{"042", "099"} << "100";
}

// Rows are inserted directly, so only the code allocation is tested, with no company folders.
void TestEmpresas::nuevoCodigo()
{
    QFETCH(QStringList, existentes);
    QFETCH(QString, esperado);
    for (const QString &c : existentes)
        insertaCodigo(c);
    QCOMPARE(NuevoCodigoEmpresa(), esperado);
}

// The next code follows the highest remaining row: deleting the top 006 frees it again (001, 002,
// 005 left, next 006), while deleting 002 under a top of 005 still gives 006.
void TestEmpresas::codigoBorradoSeVuelveADar()
{
    for (const char *c : {"001", "002", "005", "006"})
        insertaCodigo(QString::fromLatin1(c));
    // EliminaEmpresa succeeds here even though these rows have no folders on disk.
    QVERIFY(EliminaEmpresa(QStringLiteral("006")));
    QCOMPARE(NuevoCodigoEmpresa(), QStringLiteral("006"));
    QVERIFY(EliminaEmpresa(QStringLiteral("002")));
    QCOMPARE(NuevoCodigoEmpresa(), QStringLiteral("006"));
}

void TestEmpresas::validaEmpresa_data()
{
    // campo is -1 when validation must pass; otherwise it is the CampoEmpresa that must be
    // reported, with that exact message.
    QTest::addColumn<FilaEmpresa>("f");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("mensaje");

    FilaEmpresa completa = fila(QStringLiteral("ACME"));
    QTest::newRow("completa") << completa << -1 << QString();
    // With RUT and name of the representative both empty the row passes; the "representante sin
    // nombre" row shows a representative RUT without a name fails.
    FilaEmpresa sinRepresentante = completa;
    sinRepresentante.RutRep.clear();
    sinRepresentante.NomRep.clear();
    QTest::newRow("sin representante") << sinRepresentante << -1 << QString();

    // With RUT and name both empty only the RUT is reported, so the first failing field wins; a
    // RUT of blanks counts as empty.
    FilaEmpresa f = completa;
    f.NumRut = QStringLiteral("  ");
    f.Nombre.clear();
    QTest::newRow("rut antes que nombre") << f << int(CampoEmpresa::NumRut) << "El R.U.T. no ha sido ingresado";
    f = completa;
    f.Nombre.clear();
    f.Ciudad.clear();
    QTest::newRow("nombre") << f << int(CampoEmpresa::Nombre) << "El Nombre no ha sido ingresado";
    f = completa;
    f.Direcc.clear();
    QTest::newRow("dirección") << f << int(CampoEmpresa::Direcc) << "La Dirección no ha sido ingresada";
    f = completa;
    f.Ciudad.clear();
    QTest::newRow("ciudad") << f << int(CampoEmpresa::Ciudad) << "La Ciudad no ha sido ingresada";
    f = completa;
    f.NomRep.clear();
    QTest::newRow("representante sin nombre")
        << f << int(CampoEmpresa::NomRep) << "El Nombre del Representante NO puede estar vacío";
    f = completa;
    // Comuna and telephone are optional: clearing both still passes.
    f.Comuna.clear();
    f.NumTel.clear();
    QTest::newRow("opcionales vacíos") << f << -1 << QString();
}

void TestEmpresas::validaEmpresa()
{
    QFETCH(FilaEmpresa, f);
    QFETCH(int, campo);
    QFETCH(QString, mensaje);
    // An empty optional means the row is valid, so has_value must match whether a failure was
    // expected.
    const auto fallo = ValidaEmpresa(f);
    QCOMPARE(fallo.has_value(), campo >= 0);
    if (fallo) {
        QCOMPARE(int(fallo->campo), campo);
        QCOMPARE(fallo->mensaje, mensaje);
    }
}

void TestEmpresas::agregaEmpresaCreaArbol()
{
    // A pre-existing 004 makes the new code 005, showing AgregaEmpresa takes the next code after
    // the highest row.
    insertaCodigo(QStringLiteral("004"), QStringLiteral("OTRA"));
    QStringList avisos;
    // The callback collects the progress texts AgregaEmpresa reports, checked at the end.
    const auto codigo = AgregaEmpresa(fila(QStringLiteral("ACME")), [&](const QString &t) { avisos << t; }, Hoy);
    QCOMPARE(codigo.value_or(QString()), QStringLiteral("005"));
    // Adding also makes the new company current, with the period of Hoy.
    QCOMPARE(estado::CodEmpresa, QStringLiteral("005"));
    QCOMPARE(estado::Periodo, RPeriodo::de(2024, 3));
    // A successful add shows no message box.
    QVERIFY(m_entorno->mensajes().mostrados.isEmpty());
    // March, the month it works in, holds its own types (none yet), as the
    // months before it do; April and after wait for their closings.
    QStringList propios;
    for (int m = 1; m <= 12; ++m)
        if (MesTieneTiposPropios(carpetaMesDe(QStringLiteral("005"), 2024, m)))
            propios << QString::number(m);
    // Joined with spaces so a failure prints the whole list of months that have their own types.
    QCOMPARE(propios.join(' '), QStringLiteral("1 2 3"));

    const auto leida = LeeEmpresa(QStringLiteral("005"));
    QVERIFY(leida);
    QCOMPARE(leida->Nombre, QStringLiteral("ACME"));
    QCOMPARE(leida->NumRut, QStringLiteral("76086428-5"));
    QCOMPARE(leida->Web, QStringLiteral("www.acme.cl"));
    QCOMPARE(leida->NomCont, QStringLiteral("ANA PEREZ"));
    // Emp_Clave and Emp_NumFax are not FilaEmpresa fields; the insert must still store them as
    // non-null, the key as an empty string.
    db::Consulta clave(estado::CarpetaDatos, QStringLiteral("select Emp_Clave, Emp_NumFax from empresas where emp_codigo='005'"));
    clave.abre();
    QVERIFY(!clave.campo(QStringLiteral("Emp_Clave")).isNull());
    QCOMPARE(clave.texto(QStringLiteral("Emp_Clave")), QString());
    QVERIFY(!clave.campo(QStringLiteral("Emp_NumFax")).isNull());

    const QString carpeta = carpetaEmpresaDe(QStringLiteral("005"));
    const ini::ArchivoIni cfg(archivoEmpresaCfg(QStringLiteral("005")));
    // Empresa.cfg records the working year and the two-digit month.
    QCOMPARE(cfg.leeTexto("Periodo", "Anual"), QStringLiteral("2024"));
    QCOMPARE(cfg.leeTexto("Periodo", "Mensual"), QStringLiteral("03"));
    // Every company-level and year-level schema table must exist; FiniquitoTipo is checked on its
    // own besides them.
    for (const TablaEsquema &t : TablasEmpresa())
        QVERIFY2(db::existeTabla(carpeta, t.nombre), qPrintable(t.nombre));
    QVERIFY(db::existeTabla(carpeta, QStringLiteral("FiniquitoTipo")));
    for (const TablaEsquema &t : TablasPeriodo())
        QVERIFY2(db::existeTabla(carpeta + "/Periodo2024", t.nombre), qPrintable(t.nombre));
    // The year folder holds exactly the twelve month folders, sorted by name, each with the
    // per-month tables below.
    const QStringList meses = QDir(carpeta + "/Periodo2024").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(meses, (QStringList{"Mes01", "Mes02", "Mes03", "Mes04", "Mes05", "Mes06", "Mes07", "Mes08", "Mes09",
                                 "Mes10", "Mes11", "Mes12"}));
    for (const QString &m : meses)
        for (const char *t : {"personal", "fijos", "MOVIMIEN", "cheques"})
            QVERIFY2(db::existeTabla(carpeta + "/Periodo2024/" + m, QString::fromLatin1(t)), qPrintable(m + t));
    QVERIFY(avisos.contains(QStringLiteral("Creando Tablas Mensuales...")));
    // Adding does not change the company that starts next time.
    QVERIFY(!programaCfg().existeClave("Empresa", "Codigo"));
}

void TestEmpresas::agregaEmpresaNoUsaCarpetaExistente()
{
    // The code the add will take is 001, since the table is empty; a leftover folder already under
    // it must make the add fail rather than adopt it.
    const QString sobrante = carpetaEmpresaDe(QStringLiteral("001"));
    QDir().mkpath(sobrante + "/Periodo2019/Mes05");
    QFile f(sobrante + "/Periodo2019/Mes05/datos.txt");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("viejo");
    f.close();

    QVERIFY(!AgregaEmpresa(fila(QStringLiteral("NUEVA")), {}, Hoy));
    QCOMPARE(filasConCodigo(QStringLiteral("001")), 0);
    QVERIFY(m_entorno->mensajes().contiene(QStringLiteral("Empresa no grabada")));
    // The stray file survives, no Empresa.cfg is written, no row is inserted and no company
    // becomes current.
    QVERIFY(QFile::exists(sobrante + "/Periodo2019/Mes05/datos.txt"));
    QVERIFY(!QFileInfo::exists(sobrante + "/Empresa.cfg"));
    QVERIFY(estado::CodEmpresa.isEmpty());
}

void TestEmpresas::insercionFallidaNoCreaNada()
{
    // A table that lacks columns makes the insert fail.
    db::borraTabla(estado::CarpetaDatos, QStringLiteral("empresas"));
    db::creaTabla(estado::CarpetaDatos, QStringLiteral("empresas"), {{"Emp_Codigo", "Char(3)"}});
    // A current code set beforehand must survive the failed add unchanged.
    estado::CodEmpresa = QStringLiteral("009");

    QVERIFY(!AgregaEmpresa(fila(QStringLiteral("ACME")), {}, Hoy));
    QVERIFY(m_entorno->mensajes().contiene(QStringLiteral("Empresa no grabada")));
    // The failed insert leaves no folder for 001 on disk and no row for it.
    QVERIFY(!QFileInfo::exists(carpetaEmpresaDe(QStringLiteral("001"))));
    QCOMPARE(filasConCodigo(QStringLiteral("001")), 0);
    QCOMPARE(estado::CodEmpresa, QStringLiteral("009"));
}

void TestEmpresas::modificaEmpresaConservaCodigo()
{
    // The first add into an empty table gets 001.
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("ACME")), {}, Hoy));
    FilaEmpresa f = fila(QStringLiteral("ACME LIMITADA"), QStringLiteral("11111111-1"));
    f.Codigo = QStringLiteral("001");
    // The row stays under 001 and the count stays 1, so modifying updates in place; the RUT may
    // change with it.
    QVERIFY(ModificaEmpresa(f));
    QCOMPARE(LeeEmpresa(QStringLiteral("001"))->Nombre, QStringLiteral("ACME LIMITADA"));
    QCOMPARE(CantidadEmpresas(), 1);

    // A code with no row is refused with the same message instead of being inserted.
    f.Codigo = QStringLiteral("002");
    QVERIFY(!ModificaEmpresa(f));
    QVERIFY(m_entorno->mensajes().contiene(QStringLiteral("Empresa no grabada")));
}

void TestEmpresas::creaEmpresaRespetaCarpetaExistente()
{
    // An existing company (a new year, say) keeps its Empresa.cfg and month folders.
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("ACME")), {}, Hoy));
    // Moving the month to 07 and dropping a marker file in that month's folder lets the test see
    // whether CreaEmpresa rewrites either.
    ini::ArchivoIni cfg(archivoEmpresaCfg(QStringLiteral("001")));
    cfg.escribeTexto("Periodo", "Mensual", "07");
    const QString marca = carpetaMesDe(QStringLiteral("001"), 2024, 7) + "/marca.txt";
    QFile m(marca);
    QVERIFY(m.open(QIODevice::WriteOnly));
    m.close();

    // Creating the 2025 tree for an existing company adds its months but keeps Empresa.cfg and the
    // files already there, and takes the period from the stored month, not from Hoy.
    CreaEmpresa(QStringLiteral("001"), QStringLiteral("2025"), {}, {}, Hoy);
    QCOMPARE(cfg.leeTexto("Periodo", "Mensual"), QStringLiteral("07"));
    QVERIFY(QFile::exists(marca));
    QVERIFY(db::existeTabla(carpetaMesDe(QStringLiteral("001"), 2025, 12), QStringLiteral("personal")));
    QCOMPARE(estado::Periodo, RPeriodo::de(2024, 7));
}

void TestEmpresas::logo()
{
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("ACME")), {}, Hoy));
    // The extension check is case-sensitive and accepts only .jpg and .bmp.
    QVERIFY(EsExtensionLogo("/x/logo.jpg"));
    QVERIFY(EsExtensionLogo("/x/logo.bmp"));
    QVERIFY(!EsExtensionLogo("/x/logo.JPG"));
    QVERIFY(!EsExtensionLogo("/x/logo.png"));

    // The source name holds a space; the copy is named after the company code with the source's
    // extension.
    const QString origen = m_entorno->subcarpeta("docs") + "/mi logo.bmp";
    QImage(4, 4, QImage::Format_RGB32).save(origen, "BMP");
    QVERIFY(CopiaLogoEmpresa(QStringLiteral("001"), origen));
    QCOMPARE(LogoEmpresa(QStringLiteral("001")), carpetaEmpresaDe("001") + "/001.bmp");

    const QString jpg = m_entorno->subcarpeta("docs") + "/otro.jpg";
    QImage(4, 4, QImage::Format_RGB32).save(jpg, "JPG");
    // Copying a logo of the other type replaces the old one: LogoEmpresa now names the .jpg and
    // the .bmp is removed.
    QVERIFY(CopiaLogoEmpresa(QStringLiteral("001"), jpg));
    QCOMPARE(LogoEmpresa(QStringLiteral("001")), carpetaEmpresaDe("001") + "/001.jpg");
    QVERIFY(!QFile::exists(carpetaEmpresaDe("001") + "/001.bmp"));

    // A code that would climb out of the data folder is refused, as is a source file that does not
    // exist.
    QVERIFY(!CopiaLogoEmpresa(QStringLiteral("../1"), jpg));
    QVERIFY(!CopiaLogoEmpresa(QStringLiteral("001"), m_entorno->subcarpeta("docs") + "/falta.jpg"));
}

void TestEmpresas::activaEmpresa_data()
{
    // conParametros decides whether a fijos row exists in month 05; V5 and V6 other than "0" turn
    // on the caja and mutual menus, and UTIEMPR "N" leaves gratification unmarked.
    QTest::addColumn<bool>("conParametros");
    QTest::addColumn<QString>("v5");
    QTest::addColumn<QString>("v6");
    QTest::addColumn<QString>("utiempr");
    QTest::newRow("sin parámetros") << false << "" << "" << "";
    QTest::newRow("con caja sin mutual") << true << "1.5" << "0" << "S";
    QTest::newRow("con mutual sin caja") << true << "0" << "0.95" << "N";
}

void TestEmpresas::activaEmpresa()
{
    QFETCH(bool, conParametros);
    QFETCH(QString, v5);
    QFETCH(QString, v6);
    QFETCH(QString, utiempr);

    // Two companies, so the one activated is neither the only nor the first; 002's RUT is the one
    // written into its fijos row.
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("OTRA")), {}, Hoy));
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("ACME"), QStringLiteral("99999999-9")), {}, Hoy));
    // The month is moved to 05 so the period must come from Empresa.cfg rather than from Hoy.
    ini::ArchivoIni(archivoEmpresaCfg("002")).escribeTexto("Periodo", "Mensual", "05");
    if (conParametros) {
        db::Consulta q(carpetaMesDe("002", 2024, 5),
                       "insert into fijos (RUT_EMPR, V5, V6, UTIEMPR, POR_UTILI) values ('99999999-9', :v5, :v6, :u, '25')");
        q.param("v5", v5).param("v6", v6).param("u", utiempr).ejecuta();
    }
    // Clearing the current code and the messages makes the activation set the code itself and lets
    // only its own messages count.
    estado::CodEmpresa.clear();
    m_entorno->mensajes().mostrados.clear();

    const inicio::MenusDelMes menus = ActivaEmpresa(*LeeEmpresa("002"));
    QCOMPARE(estado::CodEmpresa, QStringLiteral("002"));
    QCOMPARE(estado::Periodo, RPeriodo::de(2024, 5));
    QCOMPARE(estado::Empresa.NombreEmpresa, QStringLiteral("ACME"));
    QCOMPARE(estado::Empresa.RutEmpresa, QStringLiteral("99999999-9"));
    QCOMPARE(estado::Empresa.Actividad, QStringLiteral("COMERCIO"));
    // Activation records code and name in Programa.cfg, which CargaEmpresaActiva reads on the next
    // start.
    QCOMPARE(programaCfg().leeTexto("Empresa", "Codigo"), QStringLiteral("002"));
    QCOMPARE(programaCfg().leeTexto("Empresa", "Nombre"), QStringLiteral("ACME"));
    QCOMPARE(menus.hayFila, conParametros);
    // Without a parameters row hayFila is false and a reminder is shown instead.
    QCOMPARE(m_entorno->mensajes().contiene("Recuerde ingresar datos a la tabla de parámetros..."), !conParametros);
    if (conParametros) {
        QCOMPARE(menus.caja, v5 != "0");
        QCOMPARE(menus.mutual, v6 != "0");
        QCOMPARE(menus.gratificacionMarcada, utiempr != "N");
        // The title carries POR_UTILI, here 25.
        QCOMPARE(menus.tituloGratificacion, QStringLiteral("&Gratificación Anual 25 %"));
    }
}

void TestEmpresas::desactivaEmpresa()
{
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("ACME")), {}, Hoy));
    ActivaEmpresa(*LeeEmpresa("001"));
    // Deactivation blanks the keys in Programa.cfg rather than removing them: the "*" default
    // would come back if a key were missing.
    DesactivaEmpresa();
    QVERIFY(estado::CodEmpresa.isEmpty());
    QVERIFY(programaCfg().existeClave("Empresa", "Codigo"));
    QCOMPARE(programaCfg().leeTexto("Empresa", "Codigo", "*"), QString());
    QCOMPARE(programaCfg().leeTexto("Empresa", "Nombre", "*"), QString());
}

void TestEmpresas::eliminaEmpresaBorraTodoElArbol()
{
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("ACME")), {}, Hoy));
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("BETA")), {}, Hoy));
    const QString carpeta = carpetaEmpresaDe("002");
    // Years outside the old program's range and folders of its own go too.
    CreaEmpresa("002", "2031", "01", {}, Hoy);
    QDir().mkpath(carpeta + "/Fotos");
    QFile foto(carpeta + "/Fotos/12345678-5.jpg");
    QVERIFY(foto.open(QIODevice::WriteOnly));
    foto.close();
    // An open connection must not keep the database in use.
    {
        db::Consulta abierta(carpetaMesDe("002", 2031, 1), "select * from personal");
        abierta.abre();
    }

    // The deletion must succeed after the query's scope has closed its connection, and leave
    // company 001, its row and its file untouched.
    QVERIFY(EliminaEmpresa("002"));
    QVERIFY(!QFileInfo::exists(carpeta));
    QCOMPARE(filasConCodigo("002"), 0);
    QVERIFY(QFileInfo::exists(archivoEmpresaCfg("001")));
    QCOMPARE(filasConCodigo("001"), 1);

    // The next new company starts empty under the freed code.
    QCOMPARE(AgregaEmpresa(fila(QStringLiteral("GAMA")), {}, Hoy).value_or(QString()), QStringLiteral("002"));
    // No leftover of the deleted tree, neither the 2031 year nor the extra folder, reappears under
    // the reused code.
    QVERIFY(!QFileInfo::exists(carpeta + "/Periodo2031"));
    QVERIFY(!QFileInfo::exists(carpeta + "/Fotos"));
}

void TestEmpresas::activaCodigoNoValido_data()
{
    // None of these codes is three digits; two would point outside the data folder if used as a
    // path.
    QTest::addColumn<QString>("codigo");
    QTest::newRow("sube de carpeta") << "../../x";
    QTest::newRow("ruta absoluta") << "/tmp";
    QTest::newRow("dos cifras") << "01";
}

void TestEmpresas::activaCodigoNoValido()
{
    QFETCH(QString, codigo);
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("ACME")), {}, Hoy));
    ActivaEmpresa(*LeeEmpresa("001"));
    // A code edited into the row by hand.
    db::Consulta q(estado::CarpetaDatos, "insert into empresas (Emp_Codigo, Emp_Nombre) values (:c, 'MALA')");
    q.param("c", codigo).ejecuta();
    FilaEmpresa mala;
    mala.Codigo = codigo;
    mala.Nombre = "MALA";
    // Activation must throw a database error naming the column and the bad code, not return.
    try {
        ActivaEmpresa(mala);
        QFAIL("a company code that is not three digits was activated");
    } catch (const db::ErrorBaseDatos &e) {
        QVERIFY2(e.texto.contains("Emp_Codigo") && e.texto.contains(codigo), qPrintable(e.texto));
    }
    // The active company stays whole, and nothing was made outside the data folder.
    QCOMPARE(estado::CodEmpresa, QStringLiteral("001"));
    QCOMPARE(estado::Empresa.NombreEmpresa, QStringLiteral("ACME"));
    QCOMPARE(programaCfg().leeTexto("Empresa", "Codigo"), QStringLiteral("001"));
    // No folder named Empresa plus the bad code exists, resolved against the data folder.
    QVERIFY(!QFileInfo::exists(QDir(estado::CarpetaDatos).absoluteFilePath("Empresa" + codigo)));
}

void TestEmpresas::eliminaConservaEmpresaActiva_data()
{
    QTest::addColumn<QString>("borrada");
    QTest::addColumn<QString>("activa");      // active afterwards, empty for none
    QTest::addColumn<QString>("rut");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("sinCodigo");   // an earlier deletion of the active one stopped between its keys
    QTest::newRow("otra anterior") << "001" << "002" << "22222222-2" << "BETA" << false;
    QTest::newRow("otra posterior") << "003" << "002" << "22222222-2" << "BETA" << false;
    // Deleting the active company leaves none current and blanks both Programa.cfg keys.
    QTest::newRow("la activa") << "002" << "" << "" << "" << false;
    // Programa.cfg's code was already blank with the name left behind; deleting another company
    // must finish the clearing and leave no name either.
    QTest::newRow("otra, tras un borrado que dejó el nombre sin código") << "001" << "" << "" << "" << true;
}

void TestEmpresas::eliminaConservaEmpresaActiva()
{
    QFETCH(QString, borrada);
    QFETCH(QString, activa);
    QFETCH(QString, rut);
    QFETCH(QString, nombre);
    QFETCH(bool, sinCodigo);
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("ACME"), QStringLiteral("11111111-1")), {}, Hoy));
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("BETA"), QStringLiteral("22222222-2")), {}, Hoy));
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("GAMA"), QStringLiteral("33333333-3")), {}, Hoy));
    ini::ArchivoIni(archivoEmpresaCfg("002")).escribeTexto("Periodo", "Mensual", "05");
    ActivaEmpresa(*LeeEmpresa("002"));
    // Stands for a deletion of the active company stopped after the code key was blanked: globals
    // empty, name still stored in Programa.cfg.
    if (sinCodigo) {
        estado::CodEmpresa.clear();
        estado::Empresa = DatosEmpresaActiva();
        programaCfg().escribeTexto("Empresa", "Codigo", "");
    }

    QVERIFY(EliminaEmpresa(borrada, QStringLiteral("EMP_NOMBRE"), QStringLiteral("ASC")));
    QCOMPARE(CantidadEmpresas(), 2);
    // Checks the globals and Programa.cfg together, tagging each failure with the stage.
    const auto comprueba = [&](const char *cuando) {
        QVERIFY2(estado::CodEmpresa == activa, cuando);
        QVERIFY2(estado::Empresa.RutEmpresa == rut, cuando);
        QVERIFY2(estado::Empresa.NombreEmpresa == nombre, cuando);
        QVERIFY2(programaCfg().leeTexto("Empresa", "Codigo", "*") == activa, cuando);
        QVERIFY2(programaCfg().leeTexto("Empresa", "Nombre", "*") == nombre, cuando);
    };
    comprueba("after the deletion");
    // The next start (or the list closing) reloads the same company whole.
    const inicio::EmpresaCargada r = inicio::CargaEmpresaActiva(Hoy);
    comprueba("after reloading");
    QCOMPARE(estado::Periodo, activa.isEmpty() ? RPeriodo::de(2024, 3) : RPeriodo::de(2024, 5));
    // The title ends with the company name in brackets, or with empty brackets when none is
    // active.
    QVERIFY(r.titulo.endsWith("[ " + nombre + " ]") || (activa.isEmpty() && r.titulo.endsWith("[  ]")));
}

void TestEmpresas::eliminaCanceladaNoBorra()
{
    QVERIFY(AgregaEmpresa(fila(QStringLiteral("ACME")), {}, Hoy));
    // The confirmation is answered with Cancel, so nothing is deleted and the last message is the
    // question that was asked.
    m_entorno->mensajes().responde(IdCancel);
    QVERIFY(!EliminaEmpresa("001"));
    QCOMPARE(filasConCodigo("001"), 1);
    QVERIFY(QFileInfo::exists(archivoEmpresaCfg("001")));
    QCOMPARE(m_entorno->mensajes().ultimo(), uneTextos("¿ Elimina esta Empresa", " y todos sus Datos?"));
}

void TestEmpresas::empresaEnUso_data()
{
    QTest::addColumn<QString>("propio");
    QTest::addColumn<QString>("activa");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("enUso");
    QTest::addColumn<QString>("equipo");
    // PC2 works in 003 and PC3 in 004 (see the register below).
    QTest::newRow("otro equipo la ocupa") << "PC1" << "001" << "003" << true << "PC2";
    QTest::newRow("el propio equipo no bloquea") << "PC2" << "003" << "003" << false << "";
    QTest::newRow("nadie la ocupa") << "PC1" << "001" << "005" << false << "";
    // Code 00 matches neither 003 nor 004, so the comparison is on the whole code before the dash,
    // not a prefix.
    QTest::newRow("código como prefijo del nombre") << "PC1" << "001" << "00" << false << "";
    // The user list has pc3 in lower case while its section is PC3; it is still found, and quien
    // gets the section's spelling.
    QTest::newRow("nombre en minúsculas en la lista") << "PC1" << "001" << "004" << true << "PC3";
}

void TestEmpresas::empresaEnUso()
{
    QFETCH(QString, propio);
    QFETCH(QString, activa);
    QFETCH(QString, codigo);
    QFETCH(bool, enUso);
    QFETCH(QString, equipo);
    // The register lists workstations under Reg_Users and keeps each one's company as code-name in
    // a section of its own.
    ini::ArchivoIni reg(estado::CarpetaDatos + "REGUSERS.REG");
    reg.escribeTexto("Reg_Users", "PC2", "PC2");
    reg.escribeTexto("Reg_Users", "pc3", "pc3");
    reg.escribeTexto("PC2", "Empresa", "003-ACME");
    reg.escribeTexto("PC3", "Empresa", "004-BETA");
    // The probe makes the code see propio as this workstation's name.
    equipo::fijaSondaNombre([propio] { return std::optional<QString>(propio); });
    estado::CodEmpresa = activa;
    estado::Empresa.NombreEmpresa = QStringLiteral("PROPIA");

    QString quien;
    QCOMPARE(EmpresaEnUso(codigo, quien), enUso);
    QCOMPARE(quien, equipo);
    // Asking registers this workstation in the active company.
    QCOMPARE(reg.leeTexto(propio, "Empresa"), activa + "-PROPIA");
    // The returned users include this workstation once it has registered.
    QVERIFY(RegistraUsuarioEmpresa().contains(propio));
}

namespace {

// The files this process has open now.
int archivosAbiertos()
{
    // Reads /proc/self/fd, so the count works only on Linux.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Copies a tree recursively, hidden entries included; QFile::copy does not overwrite, and any
// failed copy ends the run through qFatal.
void copiaCarpeta(const QString &desde, const QString &hasta)
{
    QDir().mkpath(hasta);
    QDirIterator it(desde, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString destino = hasta + QLatin1Char('/') + QDir(desde).relativeFilePath(info.filePath());
        if (info.isDir())
            QDir().mkpath(destino);
        else if (!QFile::copy(info.filePath(), destino))
            qFatal("no se pudo copiar %s", qPrintable(info.filePath()));
    }
}

// The open-file limit of the process lowered for a scope, put back on
// every exit.
struct LimiteArchivos {
    // The limits in force before, put back by the destructor.
    rlimit antes {};
    explicit LimiteArchivos(rlim_t n)
    {
        ::getrlimit(RLIMIT_NOFILE, &antes);
        rlimit bajo = antes;
        // Only the soft limit is lowered, never above its old value, so setrlimit needs no extra
        // privilege.
        bajo.rlim_cur = std::min(n, antes.rlim_cur);
        ::setrlimit(RLIMIT_NOFILE, &bajo);
    }
    ~LimiteArchivos() { ::setrlimit(RLIMIT_NOFILE, &antes); }
};

} // namespace

// A data folder of many companies, each of three years, worked under an
// open-file limit far below the databases it holds: the start's check of
// the whole tree, the activation of every company in turn, «Calcular
// exentos» and every certificate of each company, the backup of every
// company and the deletion of a fund (which reads every stored month) each
// finish, holding no more databases open than the bound. A month the
// deletion cannot read stops it, naming the month: the fund may be named
// there. The tree check's memory is said (peak resident size before and
// after it).
void TestEmpresas::muchasEmpresasBajoUnLimiteDeArchivos()
{
    using namespace prueba_cierre;
    // 32 companies of nine databases each gives 288 databases, more than the 256-descriptor limit
    // set below.
    constexpr int Empresas = 32;
    EntornoPrueba &e = *m_entorno;
    // One company from the closing fixture, starting in its first month with one worker; its tree
    // is cloned below to make the others.
    const Empresa emp = creaEmpresa(e, 2016, 1, {empleado("01234567-8", "PEREZ", "JUAN")});
    // Funds 02 and 03 are the ones the deletions at the end remove or try to.
    inserta(e.carpeta(), "afp", {{"AFP_CODIGO", "02"}, {"AFP_NOMBRE", "NUEVA"}, {"AFP_COTIZA", 10}, {"COD_PREVIRED", "05"}});
    inserta(e.carpeta(), "afp", {{"AFP_CODIGO", "03"}, {"AFP_NOMBRE", "OTRA"}, {"AFP_COTIZA", 10}, {"COD_PREVIRED", "06"}});
    insertaCodigo("001", "EMPRESA 001");
    // Connections are closed before database files are copied, so no open handle is left over the
    // files being read.
    db::cierraConexiones();
    // Two earlier years, each with January and December: nine databases a
    // company.
    for (int ano : {2014, 2015}) {
        const QString anio = emp.carpeta + QStringLiteral("/Periodo%1").arg(ano);
        // The year's folder is copied whole, then its month again as December.
        copiaCarpeta(emp.anio, anio);
        copiaCarpeta(emp.mes, anio + "/Mes12");
    }
    // January 2016 closed: «Calcular exentos» has a month to compute again.
    if (!valor(e.carpeta(), "select count(*) from afp where AFP_CODIGO = '01'").toInt())
        inserta(e.carpeta(), "afp", {{"AFP_CODIGO", "01"}, {"AFP_NOMBRE", "CAPITAL"}, {"AFP_COTIZA", 10},
                                     {"COD_PREVIRED", "03"}, {"AFP_SIS", 1.44}});
    // Closing January moves the period to February, the month every copy will work in.
    estado::Periodo = cierre::EjecutaCierreMes(QStringLiteral("001"), estado::Periodo);
    QCOMPARE(estado::Periodo, RPeriodo::de(2016, 2));
    // The certificates' factors, in February's parameters.
    QStringList factores;
    for (int m = 1; m <= 12; ++m)
        factores << QStringLiteral("F%1 = '1.%2'").arg(m).arg(m, 3, 10, QLatin1Char('0'));
    // Only 001's February is changed; the copies made next inherit it.
    db::Consulta(carpetaMesDe("001", 2016, 2), "update fijos set " + factores.join(", ")).ejecuta();
    // Companies 002 to 032 are copies of 001's whole tree, each with its own row.
    for (int i = 2; i <= Empresas; ++i) {
        const QString codigo = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        copiaCarpeta(emp.carpeta, e.carpeta() + "Empresa" + codigo);
        insertaCodigo(codigo, "EMPRESA " + codigo);
    }
    // Closed again so the limit below starts with no databases open.
    db::cierraConexiones();
    const QString respaldos = e.subcarpeta("Respaldos");
    constexpr rlim_t Limite = 256;
    // Lowered only now, so building the data above is not bound by it; restored when the test
    // returns.
    const LimiteArchivos limite(Limite);
    // Each stage must stay within the pool's connection bound and use fewer than half the
    // descriptor limit, under 128 files.
    const auto acotado = [&](const char *que) {
        const QByteArray d = QByteArray(que) + ": " + QByteArray::number(db::conexionesAbiertas()) + " bases, "
                           + QByteArray::number(archivosAbiertos()) + " archivos";
        QVERIFY2(db::conexionesAbiertas() <= db::limiteConexiones(), d.constData());
        QVERIFY2(archivosAbiertos() < int(Limite) / 2, d.constData());
    };

    // The start's check of the whole tree, after a table update.
    const auto picoKb = [] {
        rusage uso {};
        ::getrusage(RUSAGE_SELF, &uso);
        return static_cast<long>(uso.ru_maxrss);
    };
    const long picoAntes = picoKb();
    // Marks the tree so the following ActualizaTablas checks all of it.
    actualiza::MarcaArbolPorRevisar();
    actualiza::ActualizaTablas();
    // Any message shown would mean the check failed; the last one is printed.
    QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
    QCOMPARE(actualiza::VersionArbol(), actualiza::VersionEsquema);
    acotado("revisión del árbol");
    qInfo("revisión del árbol de %d empresas: memoria residente máxima %ld KB antes, %ld KB después", Empresas, picoAntes,
          picoKb());

    // Every company activated in turn.
    for (int i = 1; i <= Empresas; ++i) {
        // Only code and name are filled in for each activation.
        FilaEmpresa f;
        f.Codigo = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        f.Nombre = "EMPRESA " + f.Codigo;
        ActivaEmpresa(f);
        QCOMPARE(estado::CodEmpresa, f.Codigo);
        acotado("activación");
    }

    // «Calcular exentos» and every certificate of each company in turn: the
    // closed January read again, the year's rows written.
    for (int i = 1; i <= Empresas; ++i) {
        FilaEmpresa f;
        f.Codigo = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        f.Nombre = "EMPRESA " + f.Codigo;
        ActivaEmpresa(f);
        // Every copy carries 001's closed January, so each activates in February.
        QCOMPARE(estado::Periodo, RPeriodo::de(2016, 2));
        renta_anual::RecalcularMesesAnteriores();
        acotado("cálculo de exentos");
        const certificados::Busqueda b = certificados::BuscarTrabajadores();
        // Each copy holds the fixture's single worker.
        QCOMPARE(int(b.todos.size()), 1);
        certificados::TodosLosCertificados(b.todos, certificados::LeeFactores());
        acotado("certificados de renta");
    }
    // The last company's yearly summary has a row for each of the twelve months.
    QCOMPARE(valor(e.carpeta() + "Empresa032/Periodo2016", "select count(distinct RES_NUMMES) from resanual").toInt(), 12);

    // The backup of every company, as «Respaldo General» takes them.
    for (int i = 1; i <= Empresas; ++i) {
        const QString codigo = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        // Each backup goes to a file of its own; a failure prints the code and the reason.
        const respaldo::ResultadoRun r = respaldo::RespaldaEmpresa(codigo, respaldos + "/RE_" + codigo + ".BCK", "T",
                                                                   respaldo::NivelCompresion::clFastest, 0, {});
        QVERIFY2(r.ok(), qPrintable(codigo + ": " + QString::fromStdString(r.motivo)));
    }
    acotado("respaldo general");

    // A fund no worker names goes, every stored month read.
    EliminaAfp("02");
    QVERIFY(!valor(e.carpeta(), "select count(*) from afp where AFP_CODIGO = '02'").toInt());
    acotado("eliminación de una A.F.P.");

    // A month that cannot be read may name the fund: it stays, and the
    // month is named.
    const QString danado = e.carpeta() + "Empresa007/Periodo2015/Mes12";
    db::cierraConexiones();
    // Connections are closed first, then the database is overwritten with 4096 bytes of 'x' so it
    // cannot be read as a database.
    escribe(db::archivoBase(danado), QByteArray(4096, 'x'));
    try {
        EliminaAfp("03");
        QFAIL("a fund was deleted without reading every month");
    } catch (const db::ErrorBaseDatos &x) {
        // The error names the unreadable month through describeCarpeta, and fund 03 stays in the
        // table.
        QVERIFY2(x.texto.startsWith("No se puede eliminar la A.F.P. 03: no se pudieron leer los trabajadores de "
                                    + db::describeCarpeta(danado)),
                 qPrintable(x.texto));
    }
    QCOMPARE(valor(e.carpeta(), "select count(*) from afp where AFP_CODIGO = '03'").toInt(), 1);
    acotado("eliminación rechazada");
}

QTEST_MAIN(TestEmpresas)
#include "test_empresas.moc"
