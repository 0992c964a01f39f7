/*
 * Tests the module that creates and checks the SQLite tables of four levels (system, company,
 * period and month), each level living in its own folder. Each test builds a fresh EntornoPrueba,
 * runs the creation functions, then reads back table names, declared column types and row counts
 * through Consulta. It compares them with the schema's own lists or with lists written out by
 * hand. Other tests check that a second run changes nothing, that tables already present are left
 * alone, the status texts sent to the callback, which failures are passed over and which throw
 * ErrorBaseDatos, and the digit count CifrasColumna derives from a column type.
 */
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "support/entorno_prueba.h"

#include <QtTest>

using namespace db;

namespace {

// "NAME TYPE" of every column of a table as the database holds it. SQLite
// gives its own type names (Blob, Integer) back in upper case, so types are
// compared without regard to case.
QStringList columnasDeclaradas(const QString &carpeta, const QString &tabla)
{
    QStringList r;
    // ORDER BY cid keeps the columns in declaration order, so the result can be compared element
    // by element with the declared list.
    Consulta q(carpeta, "SELECT name, type FROM pragma_table_info(:t) ORDER BY cid");
    q.param("t", nombreRealTabla(carpeta, tabla));
    for (q.abre(); !q.eof(); q.siguiente())
        r << q.texto("name") + ' ' + q.texto("type").toUpper();
    return r;
}

// "NAME Type" as declared.
QStringList comoTexto(const QList<Columna> &columnas)
{
    QStringList r;
    for (const Columna &c : columnas)
        r << c.nombre + ' ' + c.tipo;
    return r;
}

// "NAME TYPE", to compare with what the database holds.
QStringList tiposEnMayusculas(const QStringList &columnas)
{
    QStringList r;
    for (const QString &c : columnas) {
        // Splits at the first blank: the name keeps its case and only the type is raised, e.g.
        // "clave char(10)" becomes "clave CHAR(10)".
        const qsizetype blanco = c.indexOf(' ');
        r << c.left(blanco) + c.mid(blanco).toUpper();
    }
    return r;
}

QStringList nombres(const QList<TablaEsquema> &tablas)
{
    QStringList r;
    for (const TablaEsquema &t : tablas)
        r << t.nombre;
    return r;
}

// Lowercases and sorts, so two table lists compare equal whatever order or spelling the database
// reports them in.
QStringList enOrden(QStringList l)
{
    for (QString &s : l)
        s = s.toLower();
    l.sort();
    return l;
}

long long filas(const QString &carpeta, const QString &tabla)
{
    // COUNT(*) is aliased as n so the result can be read by column name.
    Consulta q(carpeta, "SELECT COUNT(*) AS n FROM " + tabla);
    q.abre();
    return q.entero("n");
}

// The enum values travel through the int data columns of the data-driven tests.
enum Nivel { Sistema, Empresa, Periodo, Mes };

// Any value other than the first three falls to the monthly list.
const QList<TablaEsquema> &tablasDe(int nivel)
{
    switch (nivel) {
    case Sistema: return TablasSistema();
    case Empresa: return TablasEmpresa();
    case Periodo: return TablasPeriodo();
    default: return TablasMensuales();
    }
}

// Only the system and month levels take the status callback, which is why textosDeEstado has rows
// only for Sistema and Mes.
void creaNivel(int nivel, const QString &carpeta, const AvisoEstado &aviso = {})
{
    switch (nivel) {
    case Sistema: VerificaTablasSistema(carpeta, aviso); break;
    case Empresa: CreaTablasEmpresa(carpeta); break;
    case Periodo: CreaTablasPeriodo(carpeta); break;
    default: CreaTablasMensuales(carpeta, aviso); break;
    }
}

// A view under a table's name makes its CREATE fail, as a refusing disk would.
void bloquea(const QString &carpeta, const QString &tabla)
{
    // The view is not reported as a table: after blocking CCAF1 existeTabla says false and the
    // month folder holds 13 tables, not 14.
    Consulta(carpeta, "CREATE VIEW " + tabla + " AS SELECT 1 AS x").ejecuta();
}

} // namespace

// QTest runs each private slot as a test; each slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void creaCadaNivelEnCarpetaVacia_data();
    void creaCadaNivelEnCarpetaVacia();
    void columnasExactas_data();
    void columnasExactas();
    void columnasTablaSinDistinguirMayusculas();
    void cifrasDeColumna_data();
    void cifrasDeColumna();
    void segundaVezNoCambiaNada();
    void soloCreaLasQueFaltan();
    void textosDeEstado_data();
    void textosDeEstado();
    void falloDeTablaDeDeclaracionSeIgnora();
    void falloDeOtraTablaDetieneLaCreacion();
};

void TestSchema::creaCadaNivelEnCarpetaVacia_data()
{
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QStringList>("esperadas");
    QTest::newRow("sistema") << int(Sistema)
        << QStringList{"empresas", "memcontra", "afp", "isapre", "users", "prms"};
    QTest::newRow("empresa") << int(Empresa)
        << QStringList{"contrato", "finiqui", "seccion", "REAJUSTE", "CUENTAS", "FiniquitoTipo"};
    QTest::newRow("periodo") << int(Periodo) << QStringList{"RESANUAL", "PRESTAMO", "DETPREST"};
    QTest::newRow("mes") << int(Mes)
        << QStringList{"tiposmov", "fijos", "personal", "INASISTE", "HORASEXT", "anticipo", "MOVIMIEN",
                       "cargasre", "previred", "CCAF1", "INP", "CCAFLA", "cheques", "TIPOSPROPIOS"};
}

void TestSchema::creaCadaNivelEnCarpetaVacia()
{
    QFETCH(int, nivel);
    QFETCH(QStringList, esperadas);
    EntornoPrueba e;
    const QString carpeta = e.subcarpeta("nivel");

    QCOMPARE(nombres(tablasDe(nivel)), esperadas);
    creaNivel(nivel, carpeta);

    // The folder's tables are compared without case or order, then each one is checked to be
    // stored under exactly its declared spelling.
    QCOMPARE(enOrden(tablas(carpeta)), enOrden(esperadas));
    for (const TablaEsquema &t : tablasDe(nivel)) {
        QCOMPARE(nombreRealTabla(carpeta, t.nombre), t.nombre);
        // Only the expected side needs its types raised; the helper already raises what the
        // database reports.
        QCOMPARE(columnasDeclaradas(carpeta, t.nombre), tiposEnMayusculas(comoTexto(t.columnas)));
        // Newly created tables must start empty.
        QCOMPARE(filas(carpeta, t.nombre), 0LL);
    }
}

// Full lists written out by hand, independently of the code's tables.
void TestSchema::columnasExactas_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QStringList>("columnas");
    QTest::newRow("afp") << "afp"
        << QStringList{"AFP_CODIGO Char(29)", "AFP_NOMBRE Char(15)", "AFP_COTIZA NUMERIC(5,2)",
                       "COD_PREVIRED Char(2)", "AFP_SIS Numeric"};
    QTest::newRow("users") << "users" << QStringList{"nombre Char(30)", "clave char(10)", "nivel numeric(1)"};
    QTest::newRow("seccion") << "seccion" << QStringList{"SEC_CODIGO Numeric(2)", "SEC_NOMBRE char(15)"};
    QTest::newRow("REAJUSTE") << "REAJUSTE"
        << QStringList{"fecha Date", "usuario Char(30)", "tipo Char(15)", "cant_trab Numeric(3)",
                       "tot_reajuste Numeric(9)"};
    QTest::newRow("FiniquitoTipo") << "FiniquitoTipo" << QStringList{"parrafo char(30)", "texto Blob"};
    QTest::newRow("DETPREST") << "DETPREST"
        << QStringList{"DET_NUMRUT Char(10)", "DET_NUMERO Numeric(2,0)", "DET_CUOTA Char(5)",
                       "DET_FECHA Char(7)", "DET_MONTO Numeric(7,0)", "DET_PAGADO Char(2)",
                       "PRE_CAJA Char(1)", "PRE_LEASSING Char(1)", "DET_TOMA Char(14)"};
    QTest::newRow("MOVIMIEN") << "MOVIMIEN"
        << QStringList{"PER_NUMRUT Char(10)", "MOV_CODIGO Char(3)", "MOV_FECHA Date",
                       "MOV_MONTO Numeric(6,0)", "MOV_PORCEN Numeric(2)", "MOV_HRSEXTRAS Char(1)",
                       "MOV_ORIGEN Char(38)"};
    QTest::newRow("anticipo") << "anticipo"
        << QStringList{"PER_NUMRUT Char(10)", "ANT_FECHA Date", "ANT_MONTO Numeric(7,0)", "HOR_TIPO Char(1)"};
    QTest::newRow("cheques") << "cheques"
        << QStringList{"CHQ_RUT Char(10)", "CHQ_NOMBRE Char(50)", "CHQ_SUELDO Numeric(10)"};
}

void TestSchema::columnasExactas()
{
    QFETCH(QString, tabla);
    QFETCH(QStringList, columnas);
    EntornoPrueba e;
    // All four levels go into one folder, so every table named in the data rows exists there.
    const QString carpeta = e.subcarpeta("todo");
    VerificaTablasSistema(carpeta);
    CreaTablasEmpresa(carpeta);
    CreaTablasPeriodo(carpeta);
    CreaTablasMensuales(carpeta);
    // The schema list is checked first and the database second, so a failure shows which side
    // disagrees with the hand-written list.
    QCOMPARE(comoTexto(ColumnasTabla(tabla)), columnas);
    QCOMPARE(columnasDeclaradas(carpeta, tabla), tiposEnMayusculas(columnas));
}

void TestSchema::columnasTablaSinDistinguirMayusculas()
{
    // The lookup ignores case; an unknown name or an empty one yields an empty list.
    QCOMPARE(comoTexto(ColumnasTabla("Cheques")), comoTexto(ColumnasTabla("CHEQUES")));
    QCOMPARE(ColumnasTabla("finiquitotipo").size(), 2);
    QVERIFY(ColumnasTabla("vevf").isEmpty());
    QVERIFY(ColumnasTabla("").isEmpty());

    // The uneven spots are the stored format.
    const QStringList fijos = comoTexto(ColumnasTabla("FIJOS"));
    QCOMPARE(fijos.size(), 134);
    QCOMPARE(fijos.mid(49, 4), QStringList({"UTMD7 Char(10)", "UTMH7 Char(10)", "UTMH8 Char(10)", "UTMD8 Char(10)"}));
    QVERIFY(fijos.contains("FAC_REB Char(7)"));
    QVERIFY(fijos.contains("TOPE_APV_HASTA Char(6)"));
    QCOMPARE(fijos.first(), QString("RUT_EMPR Char(10)"));
    QCOMPARE(fijos.last(), QString("COT_CASAPART Numeric"));
    QCOMPARE(ColumnasTabla("tiposmov").first().tipo, QString("Char(2)"));
    QCOMPARE(ColumnasTabla("afp").first().tipo, QString("Char(29)"));

    const QStringList ccaf1 = comoTexto(ColumnasTabla("ccaf1"));
    QCOMPARE(ccaf1.size(), 74);
    // monto_inp sits at index 63 of the 74 ccaf1 columns.
    QCOMPARE(ccaf1.indexOf("monto_inp Numeric"), 63);
    QCOMPARE(ccaf1.at(4), QString("per_sexo Char(2)"));
    QCOMPARE(ColumnasTabla("personal").size(), 86);
    QCOMPARE(ColumnasTabla("previred").size(), 117);
    QCOMPARE(ColumnasTabla("INP").size(), 50);
    QCOMPARE(ColumnasTabla("CCAFLA").size(), 57);
    QCOMPARE(ColumnasTabla("contrato").size(), 33);
    QCOMPARE(ColumnasTabla("contrato").last().tipo, QString("Blob"));
    QCOMPARE(ColumnasTabla("empresas").size(), 18);

    // One name, one table: the lookup by name can never be ambiguous.
    QStringList todas;
    // The four levels declare 6 + 6 + 3 + 14 = 29 names; the lowercased set also holding 29 shows
    // no two names differ only in case.
    for (int n : {Sistema, Empresa, Periodo, Mes})
        todas += nombres(tablasDe(n));
    QCOMPARE(todas.size(), 29);
    const QStringList minusculas = enOrden(todas);
    QCOMPARE(QSet<QString>(minusculas.begin(), minusculas.end()).size(), 29);
}

// A number field takes the whole digits its column keeps: a salary typed
// with twenty digits overflowed every conversion to a whole number.
void TestSchema::cifrasDeColumna_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<int>("cifras");
    // The expected count is precision minus scale: Numeric(6,2) gives 4, NUMERIC(10,2) gives 8,
    // and Numeric(9) with no scale gives 9.
    QTest::newRow("sueldo Numeric(10,0)") << "personal" << "PER_SUELDO" << 10;
    // Table and column names are matched without regard to case here too.
    QTest::newRow("movimiento Numeric(6,0)") << "movimien" << "mov_monto" << 6;
    QTest::newRow("préstamo Numeric(7,0)") << "PRESTAMO" << "PRE_MONTO" << 7;
    QTest::newRow("sin escala Numeric(9)") << "personal" << "APORTE_SEG_DESEMPLEO" << 9;
    QTest::newRow("decimales Numeric(6,2)") << "personal" << "SUELDO_UF" << 4;
    QTest::newRow("mayúsculas NUMERIC(10,2)") << "fijos" << "SEG_DESEMPLEO" << 8;
    // A type with no precision, Integer, text, an unknown column and an unknown table all give 0.
    QTest::newRow("Numeric sin precisión") << "personal" << "AFP_SIS" << 0;
    QTest::newRow("Integer") << "personal" << "PER_SINCOLA" << 0;
    QTest::newRow("texto") << "fijos" << "MUTUAL" << 0;
    QTest::newRow("columna que no existe") << "personal" << "PER_NADA" << 0;
    QTest::newRow("tabla que no existe") << "nada" << "PER_SUELDO" << 0;
}

void TestSchema::cifrasDeColumna()
{
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(int, cifras);
    QCOMPARE(CifrasColumna(tabla, columna), cifras);
}

void TestSchema::segundaVezNoCambiaNada()
{
    EntornoPrueba e;
    const QString datos = e.carpeta();
    const QString mes = e.subcarpeta("mes");
    // The system tables go in the root folder and the monthly ones in a subfolder, and both are
    // then run a second time.
    VerificaTablasSistema(datos);
    CreaTablasMensuales(mes);
    Consulta(datos, "INSERT INTO empresas (Emp_Codigo, Emp_Nombre) VALUES ('001', 'Ferretería Sur')").ejecuta();
    Consulta(mes, "INSERT INTO personal (PER_NUMRUT, PER_SUELDO) VALUES ('12345678-5', 450000)").ejecuta();

    QStringList textos;
    VerificaTablasSistema(datos, [&](const QString &t) { textos << t; });
    CreaTablasMensuales(mes);

    // With all six system tables present only the heading text is sent, with no "Creando tabla"
    // line.
    QCOMPARE(textos, QStringList{"Verificando Tablas de Sistema..."});
    QCOMPARE(tablas(datos).size(), 6);
    QCOMPARE(tablas(mes).size(), 14);
    Consulta q(mes, "SELECT PER_NUMRUT, PER_SUELDO FROM personal");
    q.abre();
    QCOMPARE(q.texto("PER_NUMRUT"), QString("12345678-5"));
    // The inserted rows survive the second run, so existing tables are not dropped or recreated.
    QCOMPARE(q.numero("PER_SUELDO"), 450000.0);
    QCOMPARE(filas(datos, "empresas"), 1LL);
}

void TestSchema::soloCreaLasQueFaltan()
{
    EntornoPrueba e;
    // An older contract table, with fewer columns and a row, stays as it is.
    const QString empresa = e.subcarpeta("empresa");
    // This one-column CONTRATO is taken as the contrato table, since presence is judged without
    // regard to case.
    creaTabla(empresa, "CONTRATO", {{"CON_NUMRUT", "Char(10)"}});
    Consulta(empresa, "INSERT INTO CONTRATO VALUES ('1-9')").ejecuta();
    CreaTablasEmpresa(empresa);
    QCOMPARE(columnasTabla(empresa, "contrato"), QStringList{"CON_NUMRUT"});
    QCOMPARE(filas(empresa, "contrato"), 1LL);
    // The existing table keeps its upper-case spelling while the five missing company tables are
    // added.
    QCOMPARE(enOrden(tablas(empresa)), enOrden({"CONTRATO", "finiqui", "seccion", "REAJUSTE", "CUENTAS", "FiniquitoTipo"}));

    const QString mes = e.subcarpeta("mes");
    creaTabla(mes, "TIPOSMOV", {{"MOV_CODIGO", "Char(2)"}, {"MOV_NOMBRE", "Char(25)"}});
    Consulta(mes, "INSERT INTO TIPOSMOV VALUES ('01', 'Bono')").ejecuta();
    CreaTablasMensuales(mes);
    QCOMPARE(columnasTabla(mes, "tiposmov"), QStringList({"MOV_CODIGO", "MOV_NOMBRE"}));
    QCOMPARE(filas(mes, "tiposmov"), 1LL);
    QCOMPARE(tablas(mes).size(), 14);
    // fijos, which was missing, is created with every declared column next to the old tiposmov.
    QCOMPARE(columnasDeclaradas(mes, "fijos"), tiposEnMayusculas(comoTexto(ColumnasTabla("fijos"))));
}

void TestSchema::textosDeEstado_data()
{
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QStringList>("presentes");
    QTest::addColumn<QStringList>("textos");
    // An empty folder gets the heading plus one text per table; users and prms are announced as
    // usuarios and permisos.
    QTest::newRow("sistema vacia") << int(Sistema) << QStringList{}
        << QStringList{"Verificando Tablas de Sistema...", "Creando tabla de empresas...",
                       "Creando tabla de memcontra...", "Creando tabla de afp...", "Creando tabla de isapre...",
                       "Creando tabla de usuarios...", "Creando tabla de permisos..."};
    // Names are matched without regard to case.
    QTest::newRow("sistema sin users") << int(Sistema)
        << QStringList{"EMPRESAS", "MEMCONTRA", "AFP", "ISAPRE", "PRMS"}
        << QStringList{"Verificando Tablas de Sistema...", "Creando tabla de usuarios..."};
    // The month run ends with an empty string after its fourteen table texts.
    QTest::newRow("mes vacio") << int(Mes) << QStringList{}
        << QStringList{"Creando Tablas Mensuales...", "Creando tabla de movimientos...",
                       "Creando tabla de datos fijos...", "Creando Tabla PERSONAL...",
                       "Creando Tabla ASISTENCIA...", "Creando Tabla HORAS EXTRA...", "Creando Tabla ANTICIPOS...",
                       "Creando Tabla MOVIMIENTOS...", "Creando Tabla CARGAS RETROACTIVAS...",
                       "Creando Tabla PREVIRED...", "Creando Tabla CCAF1...", "Creando Tabla INP...",
                       "Creando Tabla CCAFLA...", "Creando Tabla CHEQUES...", "Creando Tabla TIPOS DEL MES...", ""};
    // Eight tables present leave six missing (INASISTE, HORASEXT, anticipo, MOVIMIEN, cargasre,
    // TIPOSPROPIOS), so six texts sit between the heading and the closing empty string.
    QTest::newRow("mes con personal y cheques") << int(Mes) << QStringList{"tiposmov", "fijos", "PERSONAL", "previred", "CCAF1", "INP", "CCAFLA", "cheques"}
        << QStringList{"Creando Tablas Mensuales...", "Creando Tabla ASISTENCIA...",
                       "Creando Tabla HORAS EXTRA...", "Creando Tabla ANTICIPOS...", "Creando Tabla MOVIMIENTOS...",
                       "Creando Tabla CARGAS RETROACTIVAS...", "Creando Tabla TIPOS DEL MES...", ""};
}

void TestSchema::textosDeEstado()
{
    QFETCH(int, nivel);
    QFETCH(QStringList, presentes);
    QFETCH(QStringList, textos);
    EntornoPrueba e;
    const QString carpeta = e.subcarpeta("nivel");
    // The placeholder tables have a single column because only their presence matters.
    for (const QString &t : presentes)
        creaTabla(carpeta, t, {{"X", "Char(1)"}});

    QStringList recibidos;
    creaNivel(nivel, carpeta, [&](const QString &t) { recibidos << t; });

    QCOMPARE(recibidos, textos);
    // After the run every declared table of the level exists, placeholders included.
    QCOMPARE(tablas(carpeta).size(), tablasDe(nivel).size());
}

// Of the monthly tables, a failure on CCAF1 is passed over while creation goes on.
void TestSchema::falloDeTablaDeDeclaracionSeIgnora()
{
    EntornoPrueba e;
    const QString mes = e.subcarpeta("mes");
    bloquea(mes, "CCAF1");
    QStringList recibidos;
    CreaTablasMensuales(mes, [&](const QString &t) { recibidos << t; });

    QVERIFY(!existeTabla(mes, "CCAF1"));
    QVERIFY(existeTabla(mes, "INP"));
    QVERIFY(existeTabla(mes, "CCAFLA"));
    QVERIFY(existeTabla(mes, "cheques"));
    QCOMPARE(tablas(mes).size(), 13);
    // Index 10 is the CCAF1 text: the heading is at 0 and the nine tables before CCAF1 take 1 to
    // 9. The text is still sent even though the table is not created.
    QCOMPARE(recibidos.mid(10), QStringList({"Creando Tabla CCAF1...", "Creando Tabla INP...",
                                             "Creando Tabla CCAFLA...", "Creando Tabla CHEQUES...",
                                             "Creando Tabla TIPOS DEL MES...", ""}));

    // All three at once: the month is still set up.
    const QString otro = e.subcarpeta("otro");
    // CCAF1, INP and CCAFLA all failing leaves 14 - 3 = 11 tables, and the tables after them are
    // still created.
    for (const char *t : {"CCAF1", "INP", "CCAFLA"})
        bloquea(otro, t);
    CreaTablasMensuales(otro);
    QCOMPARE(tablas(otro).size(), 11);
    QVERIFY(existeTabla(otro, "cheques"));
}

void TestSchema::falloDeOtraTablaDetieneLaCreacion()
{
    EntornoPrueba e;
    const QString mes = e.subcarpeta("mes");
    bloquea(mes, "personal");
    QStringList recibidos;
    // A failure on personal throws, and only the two tables created before it remain.
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, CreaTablasMensuales(mes, [&](const QString &t) { recibidos << t; }));
    QCOMPARE(enOrden(tablas(mes)), enOrden({"tiposmov", "fijos"}));
    // The panel keeps the text of the table that failed.
    QCOMPARE(recibidos.last(), QString("Creando Tabla PERSONAL..."));

    const QString datos = e.subcarpeta("datos");
    bloquea(datos, "isapre");
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, VerificaTablasSistema(datos));
    // The system level stops at isapre, keeping the three tables created before it.
    QCOMPARE(enOrden(tablas(datos)), enOrden({"empresas", "memcontra", "afp"}));

    const QString anio = e.subcarpeta("anio");
    bloquea(anio, "PRESTAMO");
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, CreaTablasPeriodo(anio));
    // In the period level only RESANUAL, created before PRESTAMO, is left.
    QCOMPARE(tablas(anio), QStringList{"RESANUAL"});

    // A folder that is not there is an error, not an empty success.
    QVERIFY_THROWS_EXCEPTION(ErrorBaseDatos, CreaTablasEmpresa(e.carpeta() + "no_existe"));
}

// The test runs without a GUI application; the moc include supplies the Q_OBJECT code for a class
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
