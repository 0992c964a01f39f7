// The INP, CCAF La Araucana, CCAF Los Andes and labour-directorate files
// against lines written by hand from their layout tables, field by field;
// the values that must stop a file before a byte is written; and the
// certificate's reading of the Previred file.
#include "core/linea_fija.h"
#include "core/schema.h"
#include "declarations/archivo_previred.h"
#include "declarations/archivos_electronicos.h"
#include "declarations/certificado_dt.h"
#include "payroll/mes_prueba.h"
#include "platform/db/consulta.h"
#include "support/entorno_prueba.h"

#include <QtTest>

#include "linea_previred_mano.h"

using namespace electronica;

namespace {

// Builds n ASCII '0' bytes, the fill that zero-padded numeric fields take in the hand-written
// expected lines.
QByteArray z(int n) { return QByteArray(n, '0'); }

// Inserts one row whose columns are exactly the pairs of the Fila, in their order. The column list
// and the ":name" placeholder list are built in the same loop, so position k of one always matches
// position k of the other.
void insertaEn(const QString &carpeta, const QString &tabla, const Fila &f)
{
    QStringList cols, marcas;
    for (const auto &p : f) {
        cols << p.first;
        marcas << ':' + p.first;
    }
    db::Consulta q(carpeta, "insert into " + tabla + " (" + cols.join(',') + ") values (" + marcas.join(',') + ")");
    // Second pass over the same Fila binds each value to its own named placeholder, so values
    // never go into the SQL text itself.
    for (const auto &p : f)
        q.param(':' + p.first, p.second);
    q.ejecuta();
}

// Returns a file's bytes, or the marker "<missing>" when it cannot be opened, so an absent file
// never compares equal to an existing empty one.
QByteArray lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// One INP worker row (RUT 1234567-K, name containing "ANA"); rechazos looks for both in error
// texts. inpEscritoAMano edits it by index (4 is per_numrut, 7 is per_sexo), so the order of the
// first entries must not change. It has no num_car_mat column, which is why field 24 is expected
// as zeros.
Fila filaInp()
{
    return {{"rut_emple", 76123456.0}, {"cod_comuna", 13101.0}, {"dias_trab", 30.0}, {"acti_econo", 522010.0},
            {"per_numrut", 1234567.0}, {"per_digver", "K"}, {"per_nombres", QString::fromUtf8("MUÑOZ SOTO ANA")},
            {"per_sexo", "F"}, {"remu_impo", 450000.0}, {"tipo_impo", 0.0}, {"inp_afp", 1.0}, {"cod_ex_caja", 0.0},
            {"cod_regimen", 0.0}, {"cod_afp", 3.0}, {"ahorro_vol", 0.0}, {"depos_conv", 0.0}, {"cot_adi_apv", 0.0},
            {"salud", 1.0}, {"cod_isapre", 4.0}, {"cot_ley18566", 0.0}, {"tipo_moneda", 2.0}, {"valor_plan", 2.8},
            {"caja_inp", 1.0}, {"num_car_inv", 0.0}, {"num_car_sim", 2.0}, {"tramo_car", 3.0},
            {"conv_dent_ccaf", 0.0}, {"leasing_ccaf", 3000.0}, {"seguros_ccaf", 0.0}, {"prestamos_ccaf", 15000.0},
            {"otros_cargos_ccaf", 0.0}, {"cargas_retro", 0.0}, {"mutual_inp", 1.0}, {"por_cot_mutual", 0.95},
            {"cot_desahu", 1.0}, {"impo_desahu", 0.0}, {"cod_excaja_desahu", 0.0}, {"cod_reg_desahu", 0.0},
            {"bonificacion", 0.0}, {"corre_trab", 0.0}, {"tasa_rebajada", 0.0}, {"tasa_trab_pesado", 0.0},
            {"glosa_trab_pesado", ""}, {"seg_desempleo", 1.0}, {"afp_seg_desem", 3.0}, {"impo_seg_desem", 450000.0},
            {"ini_per_no_trab", "05/03/2024"}, {"ter_per_no_trab", ""}, {"causal_per_no_trab", 1.0}};
}

// The INP line of filaInp(), field by field.
QList<QByteArray> camposInp()
{
    // Expected INP fields in layout order. The name is 14 single bytes plus 26 blanks, filling 40.
    // Decimals keep their point inside the width: 2.8 in 6 is "0002.8", 0.95 in 5 is "00.95".
    return {"0076123456", "13101", "30", "522010", "0001234567", "K",
            "MU\xD1OZ SOTO ANA" + blancos(26),   // 7 per_nombres L40, Ñ as 0xD1
            "F", "00450000", "0", "1", "000", "000", "0003", z(8), z(8), z(8), "1", "0004", z(8), "2",
            "0002.8",                             // 22 valor_plan: 2.8 UF
            "1",
            "0000",                               // 24 num_car_mat: null
            "0000", "0002", "3", z(8), "00003000", z(8), "00015000", z(8), z(8), "1",
            "00.95",                              // 35 por_cot_mutual
            z(8), "000", "000", z(8), "00000", "0", "0", blancos(40), "1", "0003", "00450000",
            "05/03/2024", blancos(10),            // 47, 48 dates: the empty one is blanks
            "1"};
}

// One CCAF1 row. The RUT is stored as text "123456789" and comes out zero-padded to 10. The two
// loops add the zero amounts and "000" institution codes the layout needs but this case leaves
// unset.
Fila filaCcaf1()
{
    Fila f{{"per_mes", 4.0}, {"per_numrut", "123456789"}, {"per_nombres", "ANA MARIA"},
           {"per_apepat", QString::fromUtf8("MUÑOZ SOTO")}, {"per_sexo", "F"}, {"cod_sucur", "CASMAT"},
           {"nom_afp", "03"}, {"cod_inst_salud", "00"}, {"numero_fun", ""}, {"codigo_ex_caja", "00"},
           {"cod_reg_imposit", "0"}, {"tramo_fam", "A"}, {"num_car_sim", 2.0}, {"num_car_inv", 0.0},
           {"num_car_mat", 0.0}, {"dias_trab", 30.0}, {"cod_movi", "1"}, {"fec_desde", "05/04/2004"},
           {"fec_hasta", ""}, {"rut_pag_subsi", ""}, {"hab_tribut", 0.0}, {"imponible", 450000.0},
           {"asig_fam", 8000.0}, {"asig_fam_retro", 0.0}, {"rein_car_fam", 0.0}, {"cotiza_isapre", 31500.0},
           {"por_ley18566", ""}, {"ley_18566", 0.0}, {"cotiza_pactada", 0.0}, {"total_isapre", 31500.0},
           {"cotiza_afp", 51480.0}, {"cot_voluntaria", 0.0}, {"ahorro_vol_afp", 0.0}, {"tot_prevision", 51480.0},
           {"cod_inst_apv", "000"}, {"cotiza_apv", 0.0}, {"imponible_seg_cesa", 0.0}, {"aporte_trab", 0.0},
           {"aporte_emple", 0.0}, {"por_trab_pesado", ""}, {"trab_pesado", ""}, {"cod_cesan_inp", ""},
           {"cod_apvc", ""}, {"contrato_apvc", ""}, {"afp_afil_vol", ""}, {"rut_trab_ind", ""}, {"trab_dep", ""},
           {"ape_trab_dep", ""}, {"monto_sis", 6480.0}};
    for (const char *c : {"afec_impu", "imp_unico", "boni_15386", "impo_desahu", "otros_aportes_inp", "presta_ccaf",
                          "desc_dent_ccaf", "desc_leas_ccaf", "desc_seg_ccaf", "otros_desc_ccaf", "cotiza_apv2",
                          "cotiza_apv3", "cotiza_apv4", "cotiza_apv5", "cot_trab_pesado", "monto_mutual", "monto_inp",
                          "monto_caja", "monto_emp_apvc", "monto_trab_apvc"})
        f.append(qMakePair(QString(c), QVariant(0.0)));
    for (const char *c : {"cod_inst_apv2", "cod_inst_apv3", "cod_inst_apv4", "cod_inst_apv5"})
        f.append(qMakePair(QString(c), QVariant("000")));
    return f;
}

// Expected CCAF1 fields, numbered by their 1-based place in the layout. Names are right-aligned in
// 30 (21 blanks + "ANA MARIA", 20 blanks + the 10-byte surname), and short codes are blank-padded
// on the left ("  03", "   A").
QList<QByteArray> camposCcaf1()
{
    QList<QByteArray> c{"04", "0123456789",                      // 1, 2: the RUT without hyphen
                        blancos(21) + "ANA MARIA", blancos(20) + "MU\xD1OZ SOTO", " F", "CASMAT", "  03", "  00",
                        blancos(9),                              // 9 numero_fun empty
                        "00", " 0", "   A", "02", "00", "00", "30", "   1", "05/04/2004", blancos(10), blancos(10),
                        z(8), "00450000", "00008000", z(8), z(8), "00031500", blancos(5), z(8), z(8),
                        z(8),                                    // 30 cotiza_adicio: null
                        "00031500", "00051480", z(8), z(8), "00051480"};
    // Fields 36 to 45, ten zero amounts in 8.
    for (int i = 36; i <= 45; ++i)
        c << z(8);
    c << "       000" << z(8) << z(8) << z(8) << z(8);            // 46-50
    for (int i = 0; i < 4; ++i)
        c << "       000" << z(8);                               // 51-58: "000" in 10
    c << blancos(5) << blancos(40) << z(8) << z(8) << z(8) << z(8) // 59-64
      << blancos(4) << blancos(10) << z(8) << z(8) << blancos(10) << blancos(4) << blancos(10) << blancos(30)
      << blancos(30) << "00006480";
    return c;
}

Fila filaCcafla()
{
    Fila f{{"caj_mes", 3.0}, {"caj_rut", "01234567-8"}, {"caj_nombres", "ANA"},
           {"caj_apellido", QString::fromUtf8("MUÑOZ SOTO")}, {"caj_sexo", "F"}, {"caj_sucur", "CASMAT"},
           {"caj_afp", "03"}, {"caj_isapre", "00"}, {"caj_tramofam", "0"}, {"caj_diastrab", 30.0},
           {"caj_movper", ""}, {"caj_fechaini", ""}, {"caj_fechater", ""}, {"caj_rutpagsubsi", ""},
           {"caj_impo", 450000.0}, {"caj_cotisapre", 31500.0}, {"caj_cotafp", 45000.0}, {"caj_codusuario", ""},
           {"caj_imposegcesan", 450000.0}, {"caj_aportrabseg", 2700.0}, {"caj_aporemplseg", 10800.0},
           {"caj_tramoretro", "0"}, {"caj_codadmcesan", ""}, {"caj_nacion", "S"}, {"caj_imposis", 512.5},
           {"caj_sis", 7.5}};
    for (const char *c : {"caj_fun", "caj_codexcaja", "caj_regpre", "caj_carsim", "caj_carinv", "caj_carmat",
                          "caj_habtribu", "caj_famsim", "caj_famretro", "caj_reinfam", "caj_porley", "caj_ley18566",
                          "caj_cotpact_isa", "caj_cotvolafp", "caj_ahorroafp", "caj_afecimpu", "caj_impunico",
                          "caj_bonifi", "caj_desahu", "caj_otrosinp", "caj_credccaf", "caj_convdentccaf",
                          "caj_leassingccaf", "caj_seguroccaf", "caj_serleg", "caj_impodesahu", "caj_faminvalida",
                          "caj_fammater", "caj_famsimretro", "caj_faminvaretro"})
        f.append(qMakePair(QString(c), QVariant(0.0)));
    return f;
}

// Expected separated fields. Numbers carry no padding ("450000"), empty text fields are empty, and
// only dates keep a width (an empty one is 10 blanks).
QList<QByteArray> camposCcafla()
{
    const QByteArray b10 = blancos(10);
    return {"3",                                              // 1 caj_mes: March is 3
            "01234567-8", "ANA", "MU\xD1OZ SOTO", "F", "CASMAT", "03", "00", "0", "0", "0",
            "0",                                              // 12 bracket "0": no dependants
            "0", "0", "0", "30",
            "",                                               // 17 no movement
            b10, b10,                                         // 18, 19 empty dates
            "", "0", "450000", "0", "0", "0", "31500", "0", "0", "0",
            "",                                               // 30 FONASA: no additional health
            "45000", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
            "",                                               // 44 caj_codusuario
            "450000", "2700", "10800", "0", "0", "0", "0", "0", "0", "",
            "0", b10, b10, "0", "0", blancos(4), "0", "0", "0", b10, b10, "0", "0", "0",   // 55-68
            "S", "  ",
            "513",                                            // 71: 512.5 rounded up
            "8"};                                             // 72: 7.5 rounded up
}

// A separated line: fields joined by ';' with no trailing separator, ended by CRLF.
QByteArray separados(const QList<QByteArray> &campos) { return campos.join(';') + "\r\n"; }

} // namespace

// Qt Test driver. Each private slot is one test, and every *_data slot supplies the rows for the
// slot of the same name.
class TestArchivosElectronicos : public QObject {
    Q_OBJECT
private slots:
    void formasNuevas_data();
    void formasNuevas();
    void inpEscritoAMano();
    void ccaf1EscritoAMano();
    void ccaflaEscritoAMano();
    void tablasVaciasDanArchivosVacios();
    void rechazos_data();
    void rechazos();
    void escribeConCopiaDelMes();
    void nombres();
    void dtIdaYVuelta();
    void dtLectura_data();
    void dtLectura();
    void dtSeccionYOmitidas();
    void dtAgregaHaber();
    void dtPosicionalYSeparado();
    void dtRechazaNegativos_data();
    void dtRechazaNegativos();
    void dtRechazaSeparador();
    void dtSinPreviRed();

private:
    // Creates a "mes" subfolder holding the INP, CCAF1, CCAFLA and previred tables with the
    // schema's columns, and returns it as the month folder that the writers and readers take.
    QString mes(EntornoPrueba &e)
    {
        const QString c = e.subcarpeta("mes");
        for (const char *t : {"INP", "CCAF1", "CCAFLA", "previred"})
            db::creaTabla(c, t, ColumnasTabla(t));
        return c;
    }
};

// Rows for linea_fija::Formatea. Zero padding keeps an inner blank ("1 2" becomes "001 2"). An
// empty value in blank or date form fills the width with blanks. FechaBarras turns hyphens into
// slashes.
void TestArchivosElectronicos::formasNuevas_data()
{
    using F = linea_fija::Forma;
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("forma");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("ceros conservan blancos") << "1 2" << 5 << int(F::CerosAntepuestos) << "001 2";
    QTest::newRow("blancos a la izquierda") << "A B" << 5 << int(F::BlancosAntepuestos) << "  A B";
    QTest::newRow("vacio") << "" << 4 << int(F::BlancosAntepuestos) << "    ";
    QTest::newRow("fecha con barras") << "05-03-2005" << 10 << int(F::FechaBarras) << "05/03/2005";
    QTest::newRow("fecha vacia") << "" << 10 << int(F::FechaBarras) << "          ";
}

// The form travels as int because the data column is int, and is cast back to the enum here.
void TestArchivosElectronicos::formasNuevas()
{
    QFETCH(QString, valor);
    QFETCH(int, ancho);
    QFETCH(int, forma);
    QFETCH(QString, esperado);
    QCOMPARE(linea_fija::Formatea(valor, ancho, linea_fija::Forma(forma)), esperado);
}

void TestArchivosElectronicos::inpEscritoAMano()
{
    EntornoPrueba e;
    const QString c = mes(e);
    // Inserted first but written second (by RUT): an empty sex is one blank.
    Fila segundo = filaInp();
    // Index 4 is per_numrut: the eight-digit RUT 12345678 sorts after 1234567, so this row is
    // written second. Index 7 is per_sexo.
    segundo[4].second = 12345678.0;
    segundo[7].second = "";
    insertaEn(c, "inp", segundo);
    insertaEn(c, "inp", filaInp());
    const QList<QByteArray> campos = camposInp();
    // Checking the count and the total width before the content compare makes a slip in the
    // hand-written table fail here, not as an unreadable byte diff.
    QCOMPARE(campos.size(), 49);
    QByteArray uno;
    for (const QByteArray &x : campos)
        uno += x;
    QCOMPARE(uno.size(), LargoLineaINP);
    QByteArray dos = uno;
    // per_numrut starts at offset 23, which is rut_emple 10 + cod_comuna 5 + dias_trab 2 +
    // acti_econo 6.
    dos.replace(23, 10, "0012345678");
    // per_sexo sits at offset 74: 23 + RUT 10 + check digit 1 + name 40. The empty sex becomes one
    // blank.
    dos[74] = ' ';
    // Every line, the last one included, ends with CRLF.
    QCOMPARE(ContenidoINP(c), uno + "\r\n" + dos + "\r\n");
}

void TestArchivosElectronicos::ccaf1EscritoAMano()
{
    EntornoPrueba e;
    const QString c = mes(e);
    insertaEn(c, "ccaf1", filaCcaf1());
    const QList<QByteArray> campos = camposCcaf1();
    // 74 fields, and their joined width must equal LargoLineaCCAF1 before the content is compared.
    QCOMPARE(campos.size(), 74);
    QByteArray uno;
    for (const QByteArray &x : campos)
        uno += x;
    QCOMPARE(uno.size(), LargoLineaCCAF1);
    QCOMPARE(ContenidoCCAF1(c), uno + "\r\n");
}

void TestArchivosElectronicos::ccaflaEscritoAMano()
{
    EntornoPrueba e;
    const QString c = mes(e);
    insertaEn(c, "ccafla", filaCcafla());
    const QList<QByteArray> campos = camposCcafla();
    // There is no width check here because the line is separated. The field count and the whole
    // content stand for it.
    QCOMPARE(campos.size(), 72);
    QCOMPARE(ContenidoCCAFLA(c), separados(campos));
}

// With empty tables every generator yields empty bytes. EscribeArchivoCCAFLA still creates both
// the destination and the Ccafla.txt copy in the month folder, and both are empty; lee would give
// "<missing>" if either were absent.
void TestArchivosElectronicos::tablasVaciasDanArchivosVacios()
{
    EntornoPrueba e;
    const QString c = mes(e);
    QCOMPARE(ContenidoINP(c), QByteArray());
    QCOMPARE(ContenidoCCAF1(c), QByteArray());
    QCOMPARE(ContenidoCCAFLA(c), QByteArray());
    QCOMPARE(certificado_dt::Posicional({}), QByteArray());
    QCOMPARE(certificado_dt::Separado({}), QByteArray());
    const QString destino = QDir(e.carpeta()).filePath("vacio.txt");
    EscribeArchivoCCAFLA(c, destino);
    QCOMPARE(lee(destino), QByteArray());
    QCOMPARE(lee(QDir(c).filePath("Ccafla.txt")), QByteArray());
}

// Each row puts one bad value into one column of an otherwise valid row. mensaje is a substring
// the error text must contain: the field name, the offending value, or both.
void TestArchivosElectronicos::rechazos_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("mensaje");
    // Nine digits cannot fit the 8-wide remu_impo.
    QTest::newRow("inp monto ancho") << "inp" << "remu_impo" << QVariant(123456789.0) << "remu_impo";
    // Single-digit day and month do not match the two-digit dd/mm/yyyy form.
    QTest::newRow("inp fecha mala") << "inp" << "ini_per_no_trab" << QVariant("5/3/2024") << "ini_per_no_trab";
    QTest::newRow("ccaf1 pactada con decimales") << "ccaf1" << "cotiza_pactada" << QVariant(44000.275) << "cotiza_pactada";
    QTest::newRow("ccaf1 caracter ajeno") << "ccaf1" << "per_nombres" << QVariant(QString::fromUtf8("ANA ☺")) << "per_nombres";
    QTest::newRow("los andes con separador") << "ccafla" << "caj_nombres" << QVariant("ANA;MARIA") << "\";\"";
    QTest::newRow("los andes salto de linea") << "ccafla" << "caj_apellido" << QVariant("A\nB") << "salto de línea";
    QTest::newRow("inp letras") << "inp" << "remu_impo" << QVariant("00000ABC")
                                << "\"00000ABC\" no es un número en el campo remu_impo";
    QTest::newRow("inp veinte nueves") << "inp" << "remu_impo" << QVariant(99999999999999999999.0)
                                       << "no cabe en 8 caracteres en el campo remu_impo";
    QTest::newRow("inp fecha inexistente") << "inp" << "ini_per_no_trab" << QVariant("31/02/2026")
                                           << "\"31/02/2026\" no es válida en el campo ini_per_no_trab";
    QTest::newRow("ccaf1 decimales en un monto") << "ccaf1" << "imponible" << QVariant(12.5)
                                                 << "\"12.5\" no es un número entero en el campo imponible";
    QTest::newRow("ccaf1 fecha inexistente") << "ccaf1" << "fec_desde" << QVariant("31-02-2026") << "fec_desde";
    QTest::newRow("los andes letras") << "ccafla" << "caj_impo" << QVariant("ABC")
                                      << "\"ABC\" no es un número en el campo caj_impo";
    QTest::newRow("los andes decimales") << "ccafla" << "caj_cotafp" << QVariant(12.5)
                                         << "no es un número entero en el campo caj_cotafp";
    QTest::newRow("los andes veinte nueves") << "ccafla" << "caj_sis" << QVariant(99999999999999999999.0)
                                             << "no cabe en 8 cifras en el campo caj_sis";
    QTest::newRow("los andes fecha inexistente") << "ccafla" << "caj_fechaini" << QVariant("31-02-2026")
                                                 << "caj_fechaini";
    // No file takes a sign: "-1" days, "00-80080" taxable, "-699999;".
    QTest::newRow("inp dias negativos") << "inp" << "dias_trab" << QVariant(-1.0)
                                        << "\"-1\" es negativo en el campo dias_trab";
    QTest::newRow("ccaf1 imponible negativo") << "ccaf1" << "imponible" << QVariant(-80080.0)
                                              << "\"-80080\" es negativo en el campo imponible";
    QTest::newRow("los andes imponible negativo") << "ccafla" << "caj_impo" << QVariant(-699999.0)
                                                  << "\"-699999\" es negativo en el campo caj_impo";
    QTest::newRow("los andes sis redondeado negativo") << "ccafla" << "caj_sis" << QVariant(-7.5)
                                                       << "\"-7.5\" es negativo en el campo caj_sis";
}

// Loads the valid row for the table, swaps in the bad value, and expects the writer to throw
// before anything is written.
void TestArchivosElectronicos::rechazos()
{
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(QVariant, valor);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    const QString c = mes(e);
    Fila f = tabla == "inp" ? filaInp() : tabla == "ccaf1" ? filaCcaf1() : filaCcafla();
    bool puesto = false;
    for (auto &p : f)
        if (p.first == columna) {
            p.second = valor;
            puesto = true;
        }
    // Guards against a misspelled column name, which would leave the row valid and test nothing.
    QVERIFY(puesto);
    insertaEn(c, tabla, f);
    const QString destino = QDir(e.carpeta()).filePath("rechazado.txt");
    try {
        if (tabla == "inp")
            EscribeArchivoINP(c, destino);
        else if (tabla == "ccaf1")
            EscribeArchivoCCAF1(c, destino);
        else
            EscribeArchivoCCAFLA(c, destino);
        QFAIL("written");
    } catch (const previred::ErrorArchivo &x) {
        // The error must name the problem and identify the worker, by a RUT containing 1234567 and
        // a name containing ANA.
        QVERIFY2(x.texto.contains(mensaje), qPrintable(x.texto));
        QVERIFY2(x.texto.contains("1234567") && x.texto.contains("ANA"), qPrintable(x.texto));
    }
    // Neither the destination nor any month-folder copy (.txt or .r01) may exist after a
    // rejection.
    QVERIFY(!QFile::exists(destino));
    QCOMPARE(QDir(c).entryList({"*.txt", "*.r01"}, QDir::Files), QStringList());
}

// Each writer writes the chosen destination and also leaves a byte-identical copy in the month
// folder (inp.txt, Ccaf1.r01).
void TestArchivosElectronicos::escribeConCopiaDelMes()
{
    EntornoPrueba e;
    const QString c = mes(e);
    insertaEn(c, "inp", filaInp());
    insertaEn(c, "ccaf1", filaCcaf1());
    const QString d = e.subcarpeta("documentos");
    EscribeArchivoINP(c, d + "/inp001032024.txt");
    EscribeArchivoCCAF1(c, d + "/ccaf001032024.r01");
    // One INP line plus its CRLF: LargoLineaINP + 2 bytes.
    QCOMPARE(lee(d + "/inp001032024.txt").size(), LargoLineaINP + 2);
    QCOMPARE(lee(QDir(c).filePath("inp.txt")), lee(d + "/inp001032024.txt"));
    QCOMPARE(lee(QDir(c).filePath("Ccaf1.r01")), lee(d + "/ccaf001032024.r01"));
    // A destination that cannot be written is reported and no copy is made.
    QFile::remove(QDir(c).filePath("inp.txt"));
    QVERIFY_THROWS_EXCEPTION(previred::ErrorArchivo, EscribeArchivoINP(c, d + "/no/existe/inp.txt"));
    QVERIFY(!QFile::exists(QDir(c).filePath("inp.txt")));
}

// Names join a prefix, the three-character section code, the two-digit month and the four-digit
// year. March 2005 with "001" gives "001" + "03" + "2005". CCAF1 ends in .r01; CCAFLA and INP end
// in .txt.
void TestArchivosElectronicos::nombres()
{
    const RPeriodo marzo = RPeriodo::de(2005, 3);
    QCOMPARE(NombreArchivoINP("001", marzo), QString("inp001032005.txt"));
    QCOMPARE(NombreArchivoCCAF1("001", marzo), QString("ccaf001032005.r01"));
    QCOMPARE(NombreArchivoCCAFLA("001", marzo), QString("ccaf001032005.txt"));
}

void TestArchivosElectronicos::dtIdaYVuelta()
{
    // The Previred golden line comes back with positions 1 to 861 unchanged,
    // and no total: eleven zeros.
    EntornoPrueba e;
    const QString c = mes(e);
    // Same insert as insertaEn, done inline with fila1(), the golden Previred row.
    QStringList cols, marcas;
    for (const auto &p : fila1()) {
        cols << p.first;
        marcas << ':' + p.first;
    }
    db::Consulta ins(c, "insert into previred (" + cols.join(',') + ") values (" + marcas.join(',') + ")");
    for (const auto &p : fila1())
        ins.param(':' + p.first, p.second);
    ins.ejecuta();
    // The Previred writer must reproduce the hand-written golden line first, so that the
    // certificate read below starts from known bytes.
    const QByteArray previred = previred::ContenidoArchivo(c);
    QCOMPARE(previred, une(camposFila1()));
    // An empty section reads every line.
    const certificado_dt::Lista l = certificado_dt::LeeLineas(previred, {});
    QCOMPARE(int(l.registros.size()), 1);
    // The certificate line is the first 861 Previred bytes followed by an 11-wide total; with no
    // total that is all zeros, 872 bytes before CRLF.
    QCOMPARE(certificado_dt::Posicional(l.registros), previred.left(861) + z(11) + "\r\n");
}

void TestArchivosElectronicos::dtLectura_data()
{
    // Each row overwrites bytes of the golden line and names the field that must then read back as
    // valor.
    QTest::addColumn<int>("desde");      // 1-based position to overwrite in the golden line
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<int>("campo");      // 1-based field number
    QTest::addColumn<QString>("valor");
    QTest::newRow("impo_afp") << 175 << QByteArray("00045678") << 27 << "45678";
    // Numbers are read as values, so "00" reads back as "0".
    QTest::newRow("cod_mov 00") << 127 << QByteArray("00") << 15 << "0";
    // The test expects "00" back for a non-numeric code.
    QTest::newRow("cod_mov no numero") << 127 << QByteArray("X1") << 15 << "00";
    // A comma is accepted as the decimal mark, and leading zeros are dropped.
    QTest::newRow("tasa con coma") << 215 << QByteArray("01,50") << 32 << "1.5";
    QTest::newRow("rut") << 1 << QByteArray("00001234567") << 1 << "1234567";
    // Text fields keep their trailing blanks: 5 letters + 25 blanks fill 30.
    QTest::newRow("apellido con blancos") << 13 << QByteArray("ROJAS") << 3 << "ROJAS" + QString(25, ' ');
    // A sign after leading zeros is read as a negative number.
    QTest::newRow("negativo") << 659 << QByteArray("0000-500") << 81 << "-500";
    QTest::newRow("fecha") << 129 << QByteArray("05-03-2024") << 16 << "05-03-2024";
}

void TestArchivosElectronicos::dtLectura()
{
    QFETCH(int, desde);
    QFETCH(QByteArray, texto);
    QFETCH(int, campo);
    QFETCH(QString, valor);
    QByteArray linea = une(camposFila1());
    // desde is 1-based, and QByteArray::replace takes a 0-based offset.
    linea.replace(desde - 1, texto.size(), texto);
    const certificado_dt::Lista l = certificado_dt::LeeLineas(linea, {});
    QCOMPARE(int(l.registros.size()), 1);
    // campo is 1-based, and the record is indexed from 0.
    QCOMPARE(l.registros[0][campo - 1], valor);
}

void TestArchivosElectronicos::dtSeccionYOmitidas()
{
    const QByteArray s1 = une(camposFila1());   // section "001"
    QByteArray s2 = s1;
    // Offsets 841 to 843 hold the section code, so s2 belongs to section "002".
    s2.replace(841, 3, "002");
    QByteArray malo = s1;
    // One wrong byte at offset 103 makes the third line unreadable.
    malo[103] = 'X';
    const QByteArray todo = s1 + s2 + malo;
    QCOMPARE(int(certificado_dt::LeeLineas(todo, "001").registros.size()), 1);
    QCOMPARE(int(certificado_dt::LeeLineas(todo, "002").registros.size()), 1);
    const certificado_dt::Lista todas = certificado_dt::LeeLineas(todo, {});
    QCOMPARE(int(todas.registros.size()), 2);
    // Unreadable lines are reported by their 1-based line number, here 3.
    QCOMPARE(todas.omitidas, QList<int>{3});
    QVERIFY(certificado_dt::MensajeOmitidas(todas.omitidas).endsWith(": 3"));
    // An omitted line is reported even when a section filter would have excluded it anyway.
    QCOMPARE(certificado_dt::LeeLineas(todo, "001").omitidas, QList<int>{3});
}

void TestArchivosElectronicos::dtAgregaHaber()
{
    // Worker 01234567-8 earns 300,000 taxable and 8,000 of family allowance.
    nomina::DatosMes datos = prueba::mesBase();
    // Cargas and their amount give this worker the family allowance described above.
    datos.Empleados[0].PER_CARGAS = 2;
    datos.Empleados[0].PER_MTOCAR = 100000;
    QByteArray principal = une(camposFila1());
    // The first 12 bytes become RUT 00001234567 with check digit 8, the worker who is in the
    // month.
    principal.replace(0, 12, "000012345678");
    QByteArray movimiento = principal;
    // The copy differs only in bytes 125 to 126, and the test expects it to get no total.
    movimiento.replace(124, 2, "01");
    QByteArray otro = une(camposFila1());   // 1234567-K: not in the month
    certificado_dt::Lista l = certificado_dt::LeeLineas(principal + movimiento + otro, {});
    QCOMPARE(int(l.registros.size()), 3);
    // A preset value is overwritten, which shows that AgregaHaberes sets the total rather than
    // keeping an existing one.
    l.registros[1][certificado_dt::CampoTotalHaberes] = "999";
    certificado_dt::AgregaHaberes(l.registros, datos, QDate(2004, 4, 30));
    // 300,000 taxable + 8,000 allowance = 308,000, on the matching line only.
    QCOMPARE(l.registros[0][certificado_dt::CampoTotalHaberes], QString("308000"));
    QCOMPARE(l.registros[1][certificado_dt::CampoTotalHaberes], QString("0"));
    QCOMPARE(l.registros[2][certificado_dt::CampoTotalHaberes], QString("0"));
    // Posicional writes the total zero-padded to 11 at offset 861.
    QCOMPARE(certificado_dt::Posicional(l.registros).mid(861, 11), QByteArray("00000308000"));
}

void TestArchivosElectronicos::dtPosicionalYSeparado()
{
    // An eight-digit RUT and a twelve-letter surname with its 18 blanks.
    QByteArray linea = une(camposFila1());
    // The RUT field is 11 wide, so the eight digits take three leading zeros.
    linea.replace(0, 11, "00012345678");
    linea.replace(12, 30, "VALDEBENITOS" + blancos(18));
    const certificado_dt::Lista l = certificado_dt::LeeLineas(linea, {});
    QCOMPARE(certificado_dt::Posicional(l.registros), linea.left(861) + z(11) + "\r\n");
    const QByteArray s = certificado_dt::Separado(l.registros);
    // Separado drops the RUT's leading zeros but keeps text fields at full width with their
    // trailing blanks.
    QVERIFY2(s.startsWith("12345678;K;VALDEBENITOS" + blancos(18) + ";SOTO" + blancos(26) + ";"), s.constData());
    QVERIFY2(s.contains(";05-03-2024; ;D;"), s.constData());   // an empty date is one blank
    QVERIFY2(s.endsWith(";001" + blancos(17) + ";\r\n"), s.constData());   // no total: empty last field
    // 105 separators mean 106 fields. The last one is the total, numbered [106] in error messages.
    QCOMPARE(s.count(';'), 105);
    QVERIFY(s.contains(";500;"));
}

void TestArchivosElectronicos::dtRechazaNegativos_data()
{
    // desde 0 means the line is left intact and the bad total is set on the read record instead.
    QTest::addColumn<int>("desde");   // 1-based position to overwrite in the golden line; 0: the total
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("mensaje");
    // A line an older program wrote with a sign after the zeros, and a
    // total typed below zero: neither layout writes them.
    QTest::newRow("monto de un archivo anterior") << 659 << QByteArray("0000-500")
                                                  << "\"-500\" es negativo en el campo [81] Cot. ad. vol.";
    QTest::newRow("dias de un archivo anterior") << 123 << QByteArray("-1")
                                                 << "\"-1\" es negativo en el campo [13] Días Trabajados";
    QTest::newRow("total negativo") << 0 << QByteArray("-1234")
                                    << "\"-1234\" es negativo en el campo [106] Total Haberes";
}

void TestArchivosElectronicos::dtRechazaNegativos()
{
    QFETCH(int, desde);
    QFETCH(QByteArray, texto);
    QFETCH(QString, mensaje);
    QByteArray linea = une(camposFila1());
    if (desde > 0)
        linea.replace(desde - 1, texto.size(), texto);
    certificado_dt::Lista l = certificado_dt::LeeLineas(linea, {});
    QCOMPARE(int(l.registros.size()), 1);
    // The total is set after reading, since LeeLineas fills it from the line.
    if (desde == 0)
        l.registros[0][certificado_dt::CampoTotalHaberes] = QString::fromLatin1(texto);
    // Both the positional and the separated writer must reject the same record.
    for (bool separado : {false, true}) {
        try {
            separado ? certificado_dt::Separado(l.registros) : certificado_dt::Posicional(l.registros);
            QFAIL("written");
        } catch (const certificado_dt::ErrorCertificado &x) {
            QVERIFY2(x.texto.contains(mensaje), qPrintable(x.texto));
            // The error names the worker as RUT-check digit, surname and names, in UTF-8.
            QVERIFY2(x.texto.contains("1234567-K MU\xC3\x91OZ ANA MARIA"), qPrintable(x.texto));
        }
    }
}

void TestArchivosElectronicos::dtRechazaSeparador()
{
    QByteArray linea = une(camposFila1());
    // A ';' inside a text field at positions 305 to 309.
    linea.replace(304, 5, "AB;12");
    const certificado_dt::Lista l = certificado_dt::LeeLineas(linea, {});
    // Positional output has no separator, so it is still written at full length.
    QCOMPARE(certificado_dt::Posicional(l.registros).size(), certificado_dt::LargoLinea + 2);
    try {
        // Separado must refuse, since the ';' would shift every later field.
        certificado_dt::Separado(l.registros);
        QFAIL("written");
    } catch (const certificado_dt::ErrorCertificado &x) {
        QVERIFY2(x.texto.contains("1234567-K MU\xC3\x91OZ ANA MARIA"), qPrintable(x.texto));
    }
}

void TestArchivosElectronicos::dtSinPreviRed()
{
    EntornoPrueba e;
    const QString c = mes(e);
    // Without a PreviRed file in the month folder, loading throws.
    QVERIFY_THROWS_EXCEPTION(certificado_dt::ErrorCertificado, certificado_dt::CargaPreviRedMes(c, {}));
    QFile f(QDir(c).filePath("PreviRed.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(une(camposFila1()));
    f.close();
    // With the golden line written as PreviRed.txt, section "001" yields its one record.
    QCOMPARE(int(certificado_dt::CargaPreviRedMes(c, "001").registros.size()), 1);
    // Spelled otherwise by an older restore or a copy from Windows: still found.
    QVERIFY(QFile::rename(QDir(c).filePath("PreviRed.txt"), QDir(c).filePath("previred.TXT")));
    QCOMPARE(int(certificado_dt::CargaPreviRedMes(c, "001").registros.size()), 1);
}

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestArchivosElectronicos)
#include "test_archivos_electronicos.moc"
