#include "core/actualiza_tablas.h"
#include "core/carpetas.h"
#include "core/empresas.h"
#include "core/configuracion.h"
#include "core/encripta.h"
#include "core/estado.h"
#include "core/mes_abierto.h"
#include "core/periodo_trabajo.h"
#include "core/schema.h"
#include "core/usuarios.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/escritura_archivo.h"
#include "support/entorno_prueba.h"

#include <QtTest>

using namespace actualiza;

namespace {

void tabla(const QString &carpeta, const QString &nombre, const QList<db::Columna> &cols)
{
    QDir().mkpath(carpeta);
    QVERIFY(db::creaTabla(carpeta, nombre, cols));
}

void ejecuta(const QString &carpeta, const QString &sql, const QVariantList &valores = {})
{
    db::Consulta q(carpeta, sql);
    for (int i = 0; i < valores.size(); ++i)
        q.param(QStringLiteral("p%1").arg(i), valores[i]);
    q.ejecuta();
}

QString valor(const QString &carpeta, const QString &sql)
{
    db::Consulta q(carpeta, sql);
    q.abre();
    return q.eof() ? QStringLiteral("<sin fila>") : q.campo(q.campos().first()).toString();
}

bool tiene(const QString &carpeta, const QString &t, const QString &c)
{
    return db::columnasTabla(carpeta, t).contains(c, Qt::CaseInsensitive);
}

// Every table and column of every folder of the tree.
QStringList estructura()
{
    QStringList r;
    for (const CarpetaDelArbol &c : CarpetasDelArbol())
        for (const QString &t : db::tablas(c.ruta))
            r.append(c.ruta + '|' + t + '|' + db::columnasTabla(c.ruta, t).join(','));
    return r;
}

const QStringList kMeses{"Empresa001/Periodo2004/Mes01", "Empresa001/Periodo2004/Mes12", "Empresa001/Periodo2010/Mes03"};
const QStringList kAnos{"Empresa001/Periodo2004", "Empresa001/Periodo2010"};

// A data tree as an old version left it: one company (and a gap in the
// codes), two years, tables without the later columns, an old user whose
// password is only scrambled.
void arbolAntiguo(const QString &d)
{
    tabla(d, "empresas", {{"EMP_CODIGO", "Char(3)"}, {"EMP_NOMBRE", "Char(40)"}});
    ejecuta(d, "insert into empresas values ('001', 'UNO')");
    ejecuta(d, "insert into empresas values ('003', 'TRES')");
    tabla(d, "afp", {{"AFP_CODIGO", "Char(2)"}});
    tabla(d, "isapre", {{"ISA_CODIGO", "Char(2)"}});
    tabla(d, "formato", {{"FOR_TIPO", "Char(1)"}, {"FOR_CODIGO", "Numeric(3)"}, {"FOR_LINEA", "Char(5)"}, {"FOR_COLUMNA", "Char(5)"}});
    ejecuta(d, "insert into formato values ('1', 1, '10', '20')");
    tabla(d, "users", {{"nombre", "Char(30)"}, {"clave", "char(10)"}, {"nivel", "numeric(1)"}});
    tabla(d, "prms", {{"clave", "char(10)"}, {"campo", "char(50)"}});
    ejecuta(d, "insert into users values ('JEFE', :p0, 1)", {Encripta(QByteArray("SECRETO"), 846)});
    ejecuta(d, "insert into prms values (:p0, 'Archivos')", {Encripta(QByteArray("SECRETO"), 846)});

    const QString e = d + "Empresa001";
    tabla(e, "contrato", {{"CON_RUT", "Char(10)"}});
    for (const QString &a : kAnos) {
        tabla(d + a, "ResAnual", {{"RES_RUT", "Char(10)"}});
        tabla(d + a, "Prestamo", {{"PRE_RUT", "Char(10)"}});
        tabla(d + a, "detprest", {{"PRE_RUT", "Char(10)"}});
    }
    for (const QString &m : kMeses) {
        tabla(d + m, "fijos", {{"UF", "Char(10)"}, {"TIENE_SEGURO", "Char(1)"}});
        ejecuta(d + m, "insert into fijos values ('17000.5', 'S')");
        tabla(d + m, "personal", {{"PER_NUMRUT", "Char(10)"}, {"PER_CARGO", "Char(20)"}, {"EMP_CLAVE", "Char(5)"}});
        ejecuta(d + m, "insert into personal values ('12345678-5', 'CONTADOR', 'X')");
        tabla(d + m, "tiposmov", {{"MOV_CODIGO", "Char(3)"}});
        tabla(d + m, "movimien", {{"MOV_CODIGO", "Char(3)"}});
        tabla(d + m, "previred", {{"PER_NUMRUT", "Char(10)"}});
    }
    QDir().mkpath(d + "Empresa002");   // a folder without a database
}

} // namespace

class TestActualizaTablas : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void arbolAntiguoSeActualizaEntero();
    void rechazarNoCambiaNada();
    void carpetasNuevasSoloRegistranVersion();
    void carpetasHechasGuardanLaVersion();
    void empresaDeOtroEquipoAntiguo_data();
    void empresaDeOtroEquipoAntiguo();
    void baseSinTablasNoRecibeTablas_data();
    void baseSinTablasNoRecibeTablas();
    void tramoOchoDeFijos();
    void listasPreviRed();
    void formatoCodigo24DejaLasCasillasDel25();
    void tiposPropiosDeLosMesesDeAntes();
    void mesCerradoAntiguoSeActualizaAlReabrir();

private:
    std::unique_ptr<EntornoPrueba> m_e;
};

void TestActualizaTablas::init()
{
    m_e = std::make_unique<EntornoPrueba>();
}

void TestActualizaTablas::cleanup()
{
    m_e.reset();
}

void TestActualizaTablas::arbolAntiguoSeActualizaEntero()
{
    const QString d = m_e->carpeta();
    arbolAntiguo(d);
    QCOMPARE(CarpetasDelArbol().size(), 1 + 1 + 2 + 3);
    QVERIFY(CambiosPendientes(d + kMeses[0], Nivel::Mes).contains("PERSONAL: quita EMP_CLAVE"));
    QCOMPARE(UltimaEmpresa(), 3);

    QVERIFY(ActualizaTablas());
    QCOMPARE(m_e->mensajes().mostrados.size(), 2);
    QVERIFY(m_e->mensajes().mostrados[0].texto.startsWith("Señor usuario, el Sistema procederá a actualizar"));
    // The update is what the start is for: Enter goes on with it; Esc and
    // the close box are the answer that changes nothing.
    QVERIFY(m_e->mensajes().mostrados[0].aceptaPorDefecto);
    QCOMPARE(RespuestaSegura(m_e->mensajes().mostrados[0]), IdCancel);
    QVERIFY(m_e->mensajes().ultimo().startsWith("La actualización de los archivos del sistema ha concluido."));

    // Data folder.
    QVERIFY(tiene(d, "afp", "cod_previred") && tiene(d, "afp", "AFP_SIS") && tiene(d, "isapre", "cod_previred"));
    QVERIFY(tiene(d, "empresas", "Emp_NomCont") && tiene(d, "empresas", "Emp_Email"));
    QVERIFY(db::existeTabla(d, "memcontra"));
    QCOMPARE(valor(d, "select FOR_COLUMNA from formato where FOR_TIPO = '1' and FOR_CODIGO = 24"), QString("58"));
    QCOMPARE(valor(d, "select FOR_LINEA from formato where FOR_TIPO = '1' and FOR_CODIGO = 24"), QString("99"));
    QCOMPARE(valor(d, "select FOR_COLUMNA from formato where FOR_TIPO = '2' and FOR_CODIGO = 12"), QString("148"));
    QCOMPARE(valor(d, "select count(*) from formato"), QString("3"));
    // The old user keeps its password, now only as a hash, and its rights.
    QVERIFY(valor(d, "select clave from users").startsWith("$argon2id$"));
    QVERIFY(usuarios::ValidaAcceso("jefe", "secreto"));
    QCOMPARE(usuarios::PermisosDeUsuario("JEFE"), QStringList({"Archivos"}));
    const ini::ArchivoIni previred(d + "PreviRed.cfg");
    QCOMPARE(previred.claves("Codigo Caja CCAF1").size(), 22);
    QCOMPARE(previred.leeTexto("Codigo Caja CCAF1", "24 SEPREGAS"), QString("24"));
    QCOMPARE(previred.leeTexto("Codigo Caja CCAF1", "05 CAPREBECH"), QString("5"));
    QCOMPARE(previred.claves("Comuna INP").size(), 45);
    QCOMPARE(previred.leeTexto("Comuna INP", "13004 ÑUÑOA"), QString("13004"));
    const ini::ArchivoIni programa(d + "Programa.cfg");
    QCOMPARE(programa.leeTexto("Version", "Ver"), QString("Previred 4.0"));
    QVERIFY(programa.leeLogico("Sistema", "Seguro_Actualizado") && programa.leeLogico("Sistema", "Cargo_Actualizado"));

    // Company folder.
    const QString e = d + "Empresa001";
    QVERIFY(tiene(e, "contrato", "CON_MEMO"));
    for (const char *t : {"seccion", "reajuste", "FiniquitoTipo"})
        QVERIFY2(db::existeTabla(e, t), t);
    QVERIFY(tiene(e, "cuentas", "CTA_DH"));
    QVERIFY(!QFile::exists(db::archivoBase(d + "Empresa002")));

    // Year folders.
    for (const QString &a : kAnos) {
        QVERIFY(tiene(d + a, "ResAnual", "MES_COMPLETO") && tiene(d + a, "ResAnual", "RES_IMPOACT"));
        QVERIFY(tiene(d + a, "Prestamo", "PRE_LEASSING") && tiene(d + a, "Prestamo", "PRE_NOMBRE"));
        QVERIFY(tiene(d + a, "detprest", "PRE_CAJA"));
    }
    // Month folders: columns added, obsolete ones gone, data kept.
    for (const QString &m : kMeses) {
        const QString c = d + m;
        QVERIFY2(tiene(c, "fijos", "SEG_DESEMPLEO") && tiene(c, "fijos", "PAGA_SIS"), qPrintable(m));
        QVERIFY(!tiene(c, "fijos", "TIENE_SEGURO"));
        QCOMPARE(valor(c, "select UF from fijos"), QString("17000.5"));
        QCOMPARE(valor(c, "select UTMH8 || '|' || UTMD8 || '|' || FAC8 || '|' || REB8 || '|' || V8 from fijos"),
                 QString("9999.99|150|0.43|32.075|0"));
        QVERIFY(tiene(c, "personal", "PER_SECCION") && tiene(c, "personal", "PER_COTIZASALUD"));
        QVERIFY(tiene(c, "personal", "TIENE_SEGURO"));
        QVERIFY(!tiene(c, "personal", "EMP_CLAVE"));
        QCOMPARE(valor(c, "select PER_CARGO from personal"), QString("CONTADOR"));
        QVERIFY(tiene(c, "tiposmov", "MOV_SEMCORR") && tiene(c, "tiposmov", "FIJO"));
        QVERIFY(tiene(c, "movimien", "MOV_PORCEN") && tiene(c, "movimien", "MOV_HRSEXTRAS"));
        QVERIFY(tiene(c, "previred", "NUMLINEA") && tiene(c, "previred", "IMPO_MUTUAL"));
        QCOMPARE(db::columnasTabla(c, "cheques"), QStringList({"CHQ_RUT", "CHQ_NOMBRE", "CHQ_SUELDO"}));
    }
    for (const CarpetaDelArbol &c : CarpetasDelArbol())
        QCOMPARE(VersionCarpeta(c.ruta), VersionEsquema);

    QCOMPARE(VersionArbol(), VersionEsquema);

    // A second pass finds nothing to do, even when the versions are forgotten.
    const QStringList antes = estructura();
    m_e->mensajes().mostrados.clear();
    QVERIFY(!ActualizaTablas());
    MarcaArbolPorRevisar();
    for (const CarpetaDelArbol &c : CarpetasDelArbol()) {
        db::borraTabla(c.ruta, "version_esquema");
        QVERIFY2(CambiosPendientes(c.ruta, c.nivel).isEmpty(), qPrintable(CambiosPendientes(c.ruta, c.nivel).join(';')));
    }
    QVERIFY(!ActualizaTablas());
    QVERIFY(m_e->mensajes().mostrados.isEmpty());
    QCOMPARE(estructura(), antes);
    QCOMPARE(VersionArbol(), VersionEsquema);

    // An old company put back into the tree (by hand, or made by a
    // workstation still running an earlier version) is found though the
    // tree is marked current.
    QDir().mkpath(d + "Empresa004");
    tabla(d + "Empresa004", "contrato", {{"CON_RUT", "Char(10)"}});
    QVERIFY(ActualizaTablas());
    QVERIFY(tiene(d + "Empresa004", "contrato", "CON_MEMO"));
    QCOMPARE(valor(d, "select count(*) from formato"), QString("3"));
}

void TestActualizaTablas::rechazarNoCambiaNada()
{
    const QString d = m_e->carpeta();
    arbolAntiguo(d);
    // A company already at the current structure, without the version: it
    // gets it with the update, not before the question.
    QDir().mkpath(d + "Empresa005");
    CreaTablasEmpresa(d + "Empresa005");
    const QStringList antes = estructura();
    m_e->mensajes().responde(IdCancel);
    QVERIFY(ActualizaTablas());   // the program ends either way
    // and says so.
    QCOMPARE(m_e->mensajes().mostrados.size(), 2);
    QCOMPARE(m_e->mensajes().ultimo(), QString("No se actualizaron las tablas y no se cambió nada. El programa se cerrará: la "
                                               "actualización se preguntará de nuevo la próxima vez que lo ejecute."));
    QCOMPARE(estructura(), antes);
    QCOMPARE(VersionCarpeta(d + kMeses[0]), 0);
    QCOMPARE(VersionCarpeta(d + "Empresa005"), 0);
    QVERIFY(!usuarios::EsHash(valor(d, "select clave from users")));
}

// The databases the program makes record the version with their tables, so
// that a start does not open them to look for missing columns; one made
// without it (by an earlier build of this version) is recorded by the first
// start that finds it current, so the next reads only its version.
void TestActualizaTablas::carpetasHechasGuardanLaVersion()
{
    const QString d = m_e->carpeta();
    VerificaTablasSistema(d);
    FilaEmpresa f;
    f.NumRut = QStringLiteral("76086428-5");
    f.Nombre = QStringLiteral("ACME");
    f.Direcc = QStringLiteral("AV. PRAT 100");
    f.Comuna = QStringLiteral("CENTRO");
    f.Ciudad = QStringLiteral("TEMUCO");
    f.Region = QStringLiteral("ARAUCANIA");
    f.NumTel = QStringLiteral("45 123456");
    f.Activi = QStringLiteral("COMERCIO");
    f.RutRep = QStringLiteral("12345678-5");
    f.NomRep = QStringLiteral("JUAN SOTO");
    f.RutCont = QStringLiteral("11111111-1");
    f.NomCont = QStringLiteral("ANA PEREZ");
    QCOMPARE(AgregaEmpresa(f, {}, QDate(2026, 3, 10)), std::optional<QString>(QStringLiteral("001")));
    int vistas = 0;
    for (const CarpetaDelArbol &c : CarpetasDelArbol()) {
        if (c.nivel == Nivel::Datos)
            continue;
        ++vistas;
        QCOMPARE(VersionCarpeta(c.ruta), VersionEsquema);
    }
    QCOMPARE(vistas, 14);   // the company, its year and twelve months
    QVERIFY(!ActualizaTablas());
    QCOMPARE(VersionArbol(), VersionEsquema);

    const QString mes = d + "Empresa001/Periodo2026/Mes03";   // the working month
    db::borraTabla(mes, "version_esquema");
    db::borraTabla(d + "Empresa001", "version_esquema");
    db::cierraConexiones();
    m_e->mensajes().mostrados.clear();
    QVERIFY(!ActualizaTablas());
    QVERIFY(m_e->mensajes().mostrados.isEmpty());
    QCOMPARE(VersionCarpeta(mes), VersionEsquema);
    QCOMPARE(VersionCarpeta(d + "Empresa001"), VersionEsquema);
}

void TestActualizaTablas::carpetasNuevasSoloRegistranVersion()
{
    const QString d = m_e->carpeta();
    const QString mes = d + "Empresa001/Periodo2026/Mes12";
    QDir().mkpath(mes);
    VerificaTablasSistema(d);
    CreaTablasEmpresa(d + "Empresa001");
    CreaTablasPeriodo(d + "Empresa001/Periodo2026");
    CreaTablasMensuales(mes);
    // A month folder missing a table only gets it, without a question.
    db::borraTabla(mes, "cheques");
    QCOMPARE(CarpetasDelArbol().size(), 4);
    QVERIFY(!ActualizaTablas());
    QVERIFY(m_e->mensajes().mostrados.isEmpty());
    for (const CarpetaDelArbol &c : CarpetasDelArbol()) {
        QCOMPARE(VersionCarpeta(c.ruta), VersionEsquema);
        QVERIFY(CambiosPendientes(c.ruta, c.nivel).isEmpty());
    }
    QVERIFY(db::existeTabla(mes, "cheques"));
    QCOMPARE(ini::ArchivoIni(d + "PreviRed.cfg").claves("Comuna INP").size(), 45);
}

void TestActualizaTablas::empresaDeOtroEquipoAntiguo_data()
{
    QTest::addColumn<QString>("carpeta");   // below Empresa001, whose database lacks the column
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<bool>("marcado");      // the tree marked for a full look (MarcaArbolPorRevisar)
    QTest::newRow("empresa") << "" << "finiqui" << "FIN_DEVUELVE" << int(Nivel::Empresa) << false;
    QTest::newRow("año de trabajo") << "/Periodo2026" << "ResAnual" << "MES_COMPLETO" << int(Nivel::Periodo) << false;
    QTest::newRow("mes de trabajo") << "/Periodo2026/Mes12" << "personal" << "PER_COTIZASALUD" << int(Nivel::Mes) << false;
    QTest::newRow("árbol por revisar") << "" << "finiqui" << "FIN_DEVUELVE" << int(Nivel::Empresa) << true;
}

// A workstation still running the previous version in a shared data folder
// the tree of which is up to date creates a company at its own structure:
// the next start asks and brings it up to date, as it does an older tree,
// and the bar of the update ends full.
void TestActualizaTablas::empresaDeOtroEquipoAntiguo()
{
    QFETCH(QString, carpeta);
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(int, nivel);
    QFETCH(bool, marcado);
    const QString d = m_e->carpeta();
    VerificaTablasSistema(d);
    const auto creaEmpresa = [&](const QString &codigo) {
        const QString mes = d + "Empresa" + codigo + "/Periodo2026/Mes12";
        QDir().mkpath(mes);
        CreaTablasEmpresa(d + "Empresa" + codigo);
        CreaTablasPeriodo(d + "Empresa" + codigo + "/Periodo2026");
        CreaTablasMensuales(mes);
        QVERIFY(InicializaEmpresaCfg(codigo, 2026, 12));
    };
    creaEmpresa("002");
    QVERIFY(!ActualizaTablas());
    QCOMPARE(VersionArbol(), VersionEsquema);
    QVERIFY(!ActualizaTablas());

    // The other workstation's company, made at the previous structure.
    creaEmpresa("001");
    const QString vieja = d + "Empresa001" + carpeta;
    ejecuta(vieja, QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(db::nombreRealTabla(vieja, tabla), columna));
    db::cierraConexiones();
    QVERIFY(!tiene(vieja, tabla, columna));
    if (marcado)
        MarcaArbolPorRevisar();
    m_e->mensajes().mostrados.clear();
    QList<int> avance;
    QVERIFY(ActualizaTablas([&](int porcentaje, const QString &) { avance << porcentaje; }));
    QCOMPARE(m_e->mensajes().mostrados.size(), 2);
    QVERIFY(m_e->mensajes().mostrados[0].texto.startsWith("Señor usuario, el Sistema procederá a actualizar"));
    QVERIFY(tiene(vieja, tabla, columna));
    QVERIFY(CambiosPendientes(vieja, Nivel(nivel)).isEmpty());
    QVERIFY(!avance.isEmpty());
    QCOMPARE(avance.last(), 100);
    // Done: the next start asks nothing.
    m_e->mensajes().mostrados.clear();
    QVERIFY(!ActualizaTablas());
    QVERIFY(m_e->mensajes().mostrados.isEmpty());
}

void TestActualizaTablas::baseSinTablasNoRecibeTablas_data()
{
    QTest::addColumn<QString>("carpeta");   // below the data folder
    QTest::addColumn<bool>("vacia");        // 0 bytes; else a whole database without tables
    QTest::addColumn<bool>("escrita");      // the company's Empresa.cfg says it was written
    QTest::newRow("empresa de 0 bytes") << "Empresa001" << true << true;
    QTest::newRow("año trabajado de 0 bytes") << "Empresa001/Periodo2026" << true << true;
    QTest::newRow("mes trabajado sin tablas") << "Empresa001/Periodo2026/Mes12" << false << true;
    QTest::newRow("mes cerrado de 0 bytes") << "Empresa001/Periodo2026/Mes11" << true << true;
    QTest::newRow("mes nunca trabajado de 0 bytes") << "Empresa001/Periodo2026/Mes05" << true << false;
}

// The upgrade creates missing tables only beside tables: a database the
// company wrote and lost keeps its state for the clerk to restore (the
// backup refuses it), one never written gets its tables when first worked;
// every other folder is brought up to date.
void TestActualizaTablas::baseSinTablasNoRecibeTablas()
{
    QFETCH(QString, carpeta);
    QFETCH(bool, vacia);
    QFETCH(bool, escrita);
    const QString d = m_e->carpeta();
    VerificaTablasSistema(d);
    QDir().mkpath(d + "Empresa001/Periodo2026");
    CreaTablasEmpresa(d + "Empresa001");
    CreaTablasPeriodo(d + "Empresa001/Periodo2026");
    for (const QString &m : {"Mes05", "Mes11", "Mes12"}) {
        QDir().mkpath(d + "Empresa001/Periodo2026/" + m);
        CreaTablasMensuales(d + "Empresa001/Periodo2026/" + m);
        db::borraTabla(d + "Empresa001/Periodo2026/" + m, "cheques");
    }
    ini::ArchivoIni(d + "Empresa001/Empresa.cfg").escribeTexto("Periodo", "Anual", "2026");
    ini::ArchivoIni(d + "Empresa001/Empresa.cfg").escribeTexto("Periodo", "Mensual", "12");
    ini::ArchivoIni(d + "Empresa001/Empresa.cfg").escribeTexto("Cierres", "Mes202611", "1");
    const QString perdida = d + carpeta;
    QVERIFY(DanaBase(perdida, vacia));
    const QByteArray antes = [&] {
        QFile f(db::archivoBase(perdida));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }();

    QVERIFY(!ActualizaTablas());
    QVERIFY(m_e->mensajes().mostrados.isEmpty());
    db::cierraConexiones();
    QFile f(db::archivoBase(perdida));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antes);
    for (const CarpetaDelArbol &c : CarpetasDelArbol())
        if (QDir::cleanPath(c.ruta) != QDir::cleanPath(perdida)) {
            QCOMPARE(VersionCarpeta(c.ruta), VersionEsquema);
            QVERIFY2(CambiosPendientes(c.ruta, c.nivel).isEmpty(), qPrintable(c.ruta));
        }
    // Asked for that folder alone, the upgrade names a written one.
    if (escrita) {
        try {
            ActualizaCarpeta(perdida, carpeta.contains("Mes") ? Nivel::Mes : carpeta.contains("Periodo") ? Nivel::Periodo : Nivel::Empresa);
            QFAIL("a written database without tables was given tables");
        } catch (const db::ErrorBaseDatos &e) {
            QVERIFY2(e.texto.startsWith("La base de datos " + QDir::toNativeSeparators(QDir::cleanPath(db::archivoBase(perdida)))),
                     qPrintable(e.texto));
        }
        QVERIFY(db::tablas(perdida).isEmpty());
    }
}

void TestActualizaTablas::tramoOchoDeFijos()
{
    const QString mes = m_e->carpeta() + "Empresa001/Periodo2011/Mes05";
    QList<db::Columna> cols;
    for (int i = 0; i < 119; ++i)
        cols.append({QStringLiteral("C%1").arg(i), "Char(10)"});
    tabla(mes, "fijos", cols);
    ejecuta(mes, "insert into fijos (C0, C118) values ('a', 'z')");
    ActualizaTablaFijos(mes);
    QCOMPARE(db::columnasTabla(mes, "fijos").size(), 124);
    QCOMPARE(valor(mes, "select C0 || C118 || '|' || UTMD8 || '|' || UTMH8 || '|' || FAC8 || '|' || REB8 || '|' || V8 from fijos"),
             QString("az|150|9999.99|0.43|32.075|0"));
    QCOMPARE(QDir(mes).entryList({"TM*.TMP"}, QDir::Files).size(), 1);
    ActualizaTablaFijos(mes);
    QCOMPARE(QDir(mes).entryList({"TM*.TMP"}, QDir::Files).size(), 1);

    // The working month is the default folder.
    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(2011, 5);
    ejecuta(mes, "update fijos set V8 = '7'");
    ActualizaTablaFijos();
    QCOMPARE(valor(mes, "select V8 from fijos"), QString("7"));
}

void TestActualizaTablas::listasPreviRed()
{
    const auto cajas = CodigosCajaCCAF1();
    QCOMPARE(cajas.size(), 22);
    QCOMPARE(cajas.first(), qMakePair(QString("01 EMPART"), QString("1")));
    QCOMPARE(cajas[2], qMakePair(QString("05 CAPREBECH"), QString("5")));
    const auto comunas = ComunasINP();
    for (const auto &c : comunas)
        QCOMPARE(c.second, c.first.left(5));

    // The update writes PreviRed.cfg more than once: what a stop between
    // two of its writes leaves in it is what a whole update leaves, each
    // value without a space before it.
    const QString d = m_e->carpeta();
    arbolAntiguo(d);
    QStringList vistos;
    archivo::PruebaEscritura = [&](const QString &, qint64, qint64) {
        QFile f(d + "PreviRed.cfg");
        if (f.open(QIODevice::ReadOnly))
            vistos << QString::fromUtf8(f.readAll());
        return true;
    };
    const bool actualizo = ActualizaTablas();
    archivo::PruebaEscritura = {};
    QVERIFY(actualizo);
    QFile f(d + "PreviRed.cfg");
    QVERIFY(f.open(QIODevice::ReadOnly));
    vistos << QString::fromUtf8(f.readAll());
    QVERIFY(vistos.last().contains("13048 SAN JOAQUIN=13048\r\n"));
    for (const QString &v : std::as_const(vistos))
        QVERIFY2(!v.contains("= "), qPrintable(v));
}


// Earlier versions seeded the INP summary's code 24 on code 25's boxes (line
// 104, column 58). The upgrade moves that row to its own line 99 once,
// without asking, and only while both rows still hold the seeded position.
void TestActualizaTablas::formatoCodigo24DejaLasCasillasDel25()
{
    const QString d = m_e->carpeta();
    VerificaTablasSistema(d);
    tabla(d, "formato", {{"FOR_TIPO", "Char(1)"}, {"FOR_CODIGO", "Numeric(3)"}, {"FOR_LINEA", "Char(5)"}, {"FOR_COLUMNA", "Char(5)"}});
    const auto siembra = [&](const QString &linea24, const QString &columna24) {
        ejecuta(d, "delete from formato");
        ejecuta(d, "insert into formato values ('1', 24, :p0, :p1)", {linea24, columna24});
        ejecuta(d, "insert into formato values ('1', 25, '104', '58')");
        ejecuta(d, "insert into formato values ('2', 12, '', '148')");
    };
    const auto arbolEnVersion2 = [&] {
        for (const CarpetaDelArbol &c : CarpetasDelArbol())
            RegistraVersion(c.ruta, 2);
        MarcaArbolPorRevisar();
    };
    const auto linea = [&](int codigo) {
        return valor(d, QStringLiteral("select FOR_LINEA || '/' || FOR_COLUMNA from formato where FOR_TIPO = '1' "
                                       "and FOR_CODIGO = %1").arg(codigo));
    };

    siembra("104", "58");
    arbolEnVersion2();
    QVERIFY(CambiosPendientes(d, Nivel::Datos).isEmpty());
    QVERIFY(!ActualizaTablas());
    QVERIFY(m_e->mensajes().mostrados.isEmpty());
    QCOMPARE(linea(24), QString("99/58"));
    QCOMPARE(linea(25), QString("104/58"));
    QCOMPARE(valor(d, "select count(*) from formato"), QString("3"));
    QCOMPARE(VersionCarpeta(d), VersionEsquema);

    // Once: a later start leaves whatever the clerk put there.
    siembra("104", "58");
    MarcaArbolPorRevisar();
    QVERIFY(!ActualizaTablas());
    QCOMPARE(linea(24), QString("104/58"));

    // A row the clerk moved is not touched, nor one whose code 25 moved.
    siembra("104", "60");
    arbolEnVersion2();
    QVERIFY(!ActualizaTablas());
    QCOMPARE(linea(24), QString("104/60"));
    siembra("104", "58");
    ejecuta(d, "update formato set FOR_LINEA = '105' where FOR_CODIGO = 25");
    arbolEnVersion2();
    QVERIFY(!ActualizaTablas());
    QCOMPARE(linea(24), QString("104/58"));
}

QTEST_GUILESS_MAIN(TestActualizaTablas)
// A company of an earlier version working in April 2004, reopened from
// August (May, June and July closed). Each month is given the record of
// whether it holds its own types once, from the company's own state:
// March and April (up to the working month, empty tables included), May
// (closed, with types), June and July (each after a closed month, July's
// types all deleted), September (a type there, as «Todas las Empresas» once
// wrote into a month not reached) and August (the month to go back to,
// after closed July); October (empty, after open September) not.
void TestActualizaTablas::tiposPropiosDeLosMesesDeAntes()
{
    const QString d = m_e->carpeta();
    VerificaTablasSistema(d);
    ejecuta(d, "insert into empresas (Emp_Codigo, Emp_Nombre) values ('001', 'UNO')");
    QDir().mkpath(carpetaEmpresaDe("001"));
    CreaTablasEmpresa(carpetaEmpresaDe("001"));
    const QString ano = carpetaEmpresaDe("001") + "/Periodo2004";
    QDir().mkpath(ano);
    CreaTablasPeriodo(ano);
    for (int m = 3; m <= 10; ++m) {
        const QString c = carpetaMesDe("001", 2004, m);
        QDir().mkpath(c);
        CreaTablasMensuales(c);
        if (m == 5 || m == 9)
            ejecuta(c, "insert into tiposmov (MOV_CODIGO, MOV_NOMBRE, MOV_TIPO) values ('71', 'BONO NUEVO', 'IMPONIBLE')");
    }
    EmpresaCfg cfg(carpetaEmpresaDe("001"));
    cfg.fijaPeriodo(2004, 4);
    for (int m : {5, 6, 7})
        cfg.fijaCierresMes(2004, m, true);
    for (const CarpetaDelArbol &c : CarpetasDelArbol())
        RegistraVersion(c.ruta, 4);
    MarcaArbolPorRevisar();
    QVERIFY(!ActualizaTablas());
    QStringList propios;
    for (int m = 3; m <= 10; ++m)
        if (MesTieneTiposPropios(carpetaMesDe("001", 2004, m)))
            propios << QString::number(m);
    QCOMPARE(propios.join(' '), QString("3 4 5 6 7 8 9"));
    QCOMPARE(valor(carpetaMesDe("001", 2004, 3), "select ORIGEN from TIPOSPROPIOS").trimmed(), QString("version 5"));

    // Once: a month whose record the clerk's later work changed is not
    // looked at again.
    db::Consulta(carpetaMesDe("001", 2004, 3), "delete from TIPOSPROPIOS").ejecuta();
    MarcaArbolPorRevisar();
    QVERIFY(!ActualizaTablas());
    QVERIFY(!MesTieneTiposPropios(carpetaMesDe("001", 2004, 3)));
}

#include "test_actualiza_tablas.moc"

// A closed month of an earlier version put back by hand, which no start
// looks at (only the company, the year and the month it works in): reopened,
// it is at this version's structure before anything writes it, its year
// too, and its rows stay.
void TestActualizaTablas::mesCerradoAntiguoSeActualizaAlReabrir()
{
    const QString d = m_e->carpeta();
    VerificaTablasSistema(d);
    const QString empresa = d + "Empresa001", anio = empresa + "/Periodo2025";
    const QString diciembre = anio + "/Mes12", enero = empresa + "/Periodo2026/Mes01";
    QDir().mkpath(empresa);
    CreaTablasEmpresa(empresa);
    for (const QString &m : {diciembre, enero}) {
        QDir().mkpath(m);
        CreaTablasPeriodo(QFileInfo(m).path());
        CreaTablasMensuales(m);
        CreaTablasMarcaMes(m);
    }
    QVERIFY(InicializaEmpresaCfg("001", 2026, 1));
    ini::ArchivoIni(archivoEmpresaCfg("001")).escribeTexto("Cierres", claveCierre(2025, 12), "1");
    QVERIFY(!ActualizaTablas());
    // December and its year as an earlier version left them.
    ejecuta(diciembre, QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN MOV_ORIGEN").arg(db::nombreRealTabla(diciembre, "movimien")));
    ejecuta(diciembre, "insert into movimien (PER_NUMRUT, MOV_CODIGO) values ('01234567-8', '70')");
    ejecuta(anio, QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN PRE_INGRESO").arg(db::nombreRealTabla(anio, "prestamo")));
    RegistraVersion(diciembre, 4);
    RegistraVersion(anio, 4);
    db::cierraConexiones();
    QVERIFY(!ActualizaTablas());
    QVERIFY(!tiene(diciembre, "movimien", "MOV_ORIGEN"));

    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(2026, 1);
    estado::FechaInstalacion = QDate(2025, 1, 1);
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2025, 12), ResultadoReapertura::Reabierto);
    QVERIFY(tiene(diciembre, "movimien", "MOV_ORIGEN") && tiene(anio, "prestamo", "PRE_INGRESO"));
    QVERIFY(CambiosEnTablas(diciembre, Nivel::Mes).isEmpty() && CambiosEnTablas(anio, Nivel::Periodo).isEmpty());
    QCOMPARE(valor(diciembre, "select MOV_CODIGO from movimien where PER_NUMRUT = '01234567-8'"), QString("70"));
    // A movement saved in the reopened month.
    ejecuta(diciembre, "insert into movimien (PER_NUMRUT, MOV_CODIGO, MOV_ORIGEN) values ('01234567-8', '10', 'x')");
    OlvidaMesRetorno();
}
