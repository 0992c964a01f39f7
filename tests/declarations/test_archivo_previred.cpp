// The Previred file against lines written by hand from the layout table,
// field by field, and the values that must stop it before a byte is written.
#include "core/linea_fija.h"
#include "core/schema.h"
#include "declarations/archivo_previred.h"
#include "platform/db/consulta.h"
#include "support/entorno_prueba.h"

#include <QtTest>

namespace {

QByteArray blancos(int n) { return QByteArray(n, ' '); }

// Row 1 of the fixture, each field as the layout writes it, by number.
QList<QByteArray> camposFila1()
{
    return {
        "00001234567",                 // 1 per_numrut Z11: seven digits
        "K",                           // 2 per_digver S1
        "MU\xD1OZ" + blancos(25),      // 3 per_apepat L30, Ñ as 0xD1
        "SOTO" + blancos(26),          // 4 per_apemat L30
        "ANA MARIA" + blancos(21),     // 5 per_nombres L30
        "F",                           // 6 per_sexo S1
        "0",                           // 7 nacion S1
        "01",                          // 8 per_tipopago Z2
        "032024",                      // 9 peridesde S6
        "032024",                      // 10 perihasta Z6
        "AFP",                         // 11 reg_previ S3
        "0",                           // 12 tipo_trab S1
        "30",                          // 13 dias_trab Z2
        "00",                          // 14 tipo_linea Z2
        "01",                          // 15 cod_movi Z2
        "05-03-2024",                  // 16 fec_desde D
        blancos(10),                   // 17 fec_hasta D empty
        "D",                           // 18 tramo_fam S1
        "00",                          // 19 num_car_sim Z2
        "0",                           // 20 num_car_mat S1
        "0",                           // 21 num_car_inv S1
        "000000",                      // 22 asig_fam Z6
        "000000",                      // 23 asig_fam_retro Z6
        "000000",                      // 24 rein_car_fam Z6
        "N",                           // 25 sub_trab_jov R1
        "03",                          // 26 nom_afp Z2
        "00450000",                    // 27 impo_afp Z8
        "00051480",                    // 28 cotiza_afp Z8
        "00000000",                    // 29 aporte_sis Z8
        "00000000",                    // 30 ahorro_vol_afp Z8
        "00450000",                    // 31 renta_sust_afp Z8
        "001.5",                       // 32 tasa_pac_sust Z5
        "000006750",                   // 33 aporte_indem_sust Z9
        "00",                          // 34 num_peri_sust Z2
        blancos(10),                   // 35 peri_desde_sust R10
        blancos(10),                   // 36 peri_hasta_sust R10
        blancos(40),                   // 37 trab_pesado R40
        "00000",                       // 38 por_trab_pesado Z5
        "000000",                      // 39 cot_trab_pesado Z6
        "005",                         // 40 inst_apvi Z3
        "AB 12" + blancos(15),         // 41 num_contra_apvi L20
        "1",                           // 42 forma_pago_apvi S1
        "00020000",                    // 43 cotiza_apvi Z8
        "00000000",                    // 44 cot_dep_conv Z8
        "000",                         // 45 inst_apvc Z3
        blancos(20),                   // 46 num_contra_apvc L20
        "1",                           // 47 forma_pago_apvc S1
        "00000000",                    // 48 cotiza_apvc Z8
        "00000000",                    // 49 cot_emp_apvc Z8
        "00000000000",                 // 50 rut_afi_volun Z11
        " ",                           // 51 dv_afi_volun L1
        blancos(30),                   // 52 ape_pat_volun L30
        blancos(30),                   // 53 ape_mat_volun L30
        blancos(30),                   // 54 nombre_volun L30
        "00",                          // 55 cod_mov_per_volun Z2
        blancos(10),                   // 56 fec_desde_volun D
        blancos(10),                   // 57 fec_hasta_volun D
        "00",                          // 58 cod_afp_volun Z2
        "00000000",                    // 59 monto_cap_volun Z8
        "00000000",                    // 60 monto_aho_vol Z8
        "00",                          // 61 num_per_cotiza Z2
        "0000",                        // 62 codigo_ex_caja Z4
        "00000",                       // 63 tasa_ex_caja Z5
        "00450000",                    // 64 renta_imp_fonasa Z8
        "00000000",                    // 65 cotiza_inp Z8
        "00000000",                    // 66 impo_desahu Z8
        "0000",                        // 67 cod_excaja_desahu Z4
        "00000",                       // 68 tasa_desahu Z5
        "00000000",                    // 69 cotiza_desahu Z8
        "00000000",                    // 70 cotiza_fonasa Z8
        "00004275",                    // 71 cotiza_acc_trab Z8
        "00000000",                    // 72 ley_15386 Z8
        "00000000",                    // 73 desc_cargas_inp Z8
        "00000000",                    // 74 bonos_gob Z8
        "07",                          // 75 cod_inst_salud Z2
        "0" + blancos(15),             // 76 numero_fun L16: 0 then fifteen blanks
        "00000000",                    // 77 impo_isapre Z8
        "1",                           // 78 moneda_plan Z1
        "00000000",                    // 79 cotiza_pactada Z8
        "00000000",                    // 80 cotiza_isapre Z8
        "0000-500",                    // 81 cotiza_adicio Z8: a negative keeps the zero-left form
        "00000000",                    // 82 monto_ges Z8
        "00",                          // 83 codigo_ccaf Z2
        "00000000",                    // 84 impo_ccaf Z8
        "00000000",                    // 85 presta_ccaf Z8
        "00000000",                    // 86 desc_dent_ccaf Z8
        "00000000",                    // 87 desc_leas_ccaf Z8
        "00000000",                    // 88 desc_seg_ccaf Z8
        "00000000",                    // 89 otros_desc_ccaf Z8
        "00000000",                    // 90 cot_ccaf_no_isap Z8
        "00000000",                    // 91 desc_cargas_ccaf Z8
        "00000000",                    // 92 otros_desc_ccaf1 Z8
        "00000000",                    // 93 otros_desc_ccaf2 Z8
        "00000000",                    // 94 bono_gob_ccaf Z8
        blancos(20),                   // 95 cod_sucur_ccaf L20
        "00",                          // 96 cod_mutual Z2
        "00000000",                    // 97 impo_mutual Z8
        "00000000",                    // 98 cotiza_mutual Z8
        "000",                         // 99 sucur_pago_mut Z3
        "00000000",                    // 100 imponible_seg_cesa Z8
        "00000000",                    // 101 aporte_trab Z8
        "00000000",                    // 102 aporte_emple Z8
        "00000000000",                 // 103 rut_pag_subsi Z11
        " ",                           // 104 dv_pag_subsi R1
        "001" + blancos(17),           // 105 centro_costo L20
    };
}

QByteArray une(const QList<QByteArray> &campos)
{
    QByteArray r;
    for (const QByteArray &c : campos)
        r += c;
    return r + "\r\n";
}

using Fila = QList<QPair<QString, QVariant>>;

Fila fila1()
{
    return {{"per_numrut", 1234567.0}, {"per_digver", "K"}, {"per_apepat", QString::fromUtf8("MUÑOZ")},
            {"per_apemat", "SOTO"}, {"per_nombres", "ANA MARIA"}, {"per_sexo", "F"}, {"nacion", "0"},
            {"per_tipopago", 1.0}, {"peridesde", "032024"}, {"perihasta", "032024"}, {"reg_previ", "AFP"},
            {"tipo_trab", 0.0}, {"dias_trab", 30.0}, {"tipo_linea", "00"}, {"cod_movi", 1.0},
            {"fec_desde", "05/03/2024"}, {"fec_hasta", ""}, {"tramo_fam", "D"}, {"num_car_sim", 0.0},
            {"num_car_mat", 0.0}, {"num_car_inv", 0.0}, {"asig_fam", 0.0}, {"asig_fam_retro", 0.0},
            {"rein_car_fam", 0.0}, {"sub_trab_jov", "N"}, {"nom_afp", 3.0}, {"impo_afp", 450000.0},
            {"cotiza_afp", 51480.0}, {"renta_sust_afp", 450000.0}, {"tasa_pac_sust", 1.5},
            {"aporte_indem_sust", 6750.0}, {"inst_apvi", "005"}, {"num_contra_apvi", "AB 12"},
            {"forma_pago_apvi", "1"}, {"cotiza_apvi", 20000.0}, {"inst_apvc", "000"}, {"forma_pago_apvc", "1"},
            {"cod_afp_volun", "00"}, {"num_per_cotiza", "0"}, {"renta_imp_fonasa", 450000.0},
            {"cotiza_acc_trab", 4275.0}, {"cod_inst_salud", 7.0}, {"numero_fun", 0.0}, {"moneda_plan", 1.0},
            {"cotiza_adicio", -500.0}, {"rut_pag_subsi", "0"}, {"centro_costo", "001"}};
}

void inserta(const QString &carpeta, const Fila &f)
{
    QStringList cols, marcas;
    for (const auto &p : f) {
        cols << p.first;
        marcas << ':' + p.first;
    }
    db::Consulta q(carpeta, "insert into previred (" + cols.join(',') + ") values (" + marcas.join(',') + ")");
    for (const auto &p : f)
        q.param(':' + p.first, p.second);
    q.ejecuta();
}

QByteArray lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestArchivoPrevired : public QObject {
    Q_OBJECT
private slots:
    void textoDecimal_data();
    void textoDecimal();
    void formas_data();
    void formas();
    void valorColumna_data();
    void valorColumna();
    void lineasEscritasAMano();
    void tablaVaciaDaArchivoVacio();
    void rechazos_data();
    void rechazos();
    void nombrePorDefecto();

private:
    QString mes(EntornoPrueba &e)
    {
        const QString c = e.subcarpeta("mes");
        db::creaTabla(c, "previred", ColumnasTabla("previred"));
        return c;
    }
};

void TestArchivoPrevired::textoDecimal_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("entero") << 450000.0 << "450000";
    QTest::newRow("decimal") << 2.8 << "2.8";
    QTest::newRow("menor que uno") << 0.95 << "0.95";
    QTest::newRow("suma inexacta") << 0.1 + 0.2 << "0.3";
    QTest::newRow("negativo") << -500.0 << "-500";
    QTest::newRow("cero negativo") << -0.0 << "0";
    QTest::newRow("grande") << 123456789012.0 << "123456789012";
}

void TestArchivoPrevired::textoDecimal()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(linea_fija::TextoDecimal(valor), texto);
}

void TestArchivoPrevired::formas_data()
{
    using F = linea_fija::Forma;
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("forma");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("Z quita blancos") << " 1 2 " << 5 << int(F::CerosIzquierda) << "00012";
    QTest::newRow("Z vacio") << "" << 3 << int(F::CerosIzquierda) << "000";
    QTest::newRow("Z tasa") << "2.5" << 5 << int(F::CerosIzquierda) << "002.5";
    QTest::newRow("Z negativo") << "-500" << 8 << int(F::CerosIzquierda) << "0000-500";
    QTest::newRow("L conserva blancos") << "A B" << 5 << int(F::BlancosDerecha) << "A B  ";
    QTest::newRow("R") << " A B" << 4 << int(F::BlancosIzquierda) << "  AB";
    QTest::newRow("S exacto") << "AFP" << 3 << int(F::TalCual) << "AFP";
    QTest::newRow("S vacio es un blanco") << "" << 1 << int(F::TalCual) << " ";
    QTest::newRow("D") << "31/12/2024" << 10 << int(F::Fecha) << "31-12-2024";
    QTest::newRow("D vacia") << "" << 10 << int(F::Fecha) << "          ";
}

void TestArchivoPrevired::formas()
{
    QFETCH(QString, valor);
    QFETCH(int, ancho);
    QFETCH(int, forma);
    QFETCH(QString, esperado);
    QCOMPARE(linea_fija::Formatea(valor, ancho, linea_fija::Forma(forma)), esperado);
}

void TestArchivoPrevired::valorColumna_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QVariant>("guardado");
    QTest::newRow("char corta") << "Char(2)" << QVariant("0000") << QVariant("00");
    QTest::newRow("char de numero") << "Char(8)" << QVariant(0.0) << QVariant("0");
    QTest::newRow("codigo en numeric") << "Numeric(2)" << QVariant("01") << QVariant(1.0);
    QTest::newRow("numeric vacio") << "Numeric" << QVariant("") << QVariant();
    QTest::newRow("numero pasa") << "Numeric(8)" << QVariant(12.5) << QVariant(12.5);
}

void TestArchivoPrevired::valorColumna()
{
    QFETCH(QString, tipo);
    QFETCH(QVariant, valor);
    QFETCH(QVariant, guardado);
    const QVariant r = linea_fija::ValorColumna(tipo, valor);
    QCOMPARE(r.isNull(), guardado.isNull());
    if (!guardado.isNull())
        QCOMPARE(r.toString(), guardado.toString());
}

void TestArchivoPrevired::lineasEscritasAMano()
{
    EntornoPrueba e;
    const QString c = mes(e);
    const QList<QByteArray> uno = camposFila1();
    QCOMPARE(uno.size(), 105);
    QCOMPARE(une(uno).size(), 863);

    // A second worker, inserted first, with an empty sex, a main line, two
    // movement lines and a voluntary-affiliate line; the file orders them by
    // RUT and line kind, and keeps the movement lines in the order they came.
    Fila principal = fila1();
    auto fija = [](Fila &f, const QString &col, const QVariant &v) {
        for (auto &p : f)
            if (p.first == col) {
                p.second = v;
                return;
            }
        f.append({col, v});
    };
    fija(principal, "per_numrut", 12345678.0);
    fija(principal, "per_digver", "9");
    fija(principal, "per_sexo", "");
    fija(principal, "per_apepat", "ROJAS");
    fija(principal, "cotiza_adicio", 0.0);
    Fila vol = principal;
    fija(vol, "tipo_linea", "03");
    fija(vol, "rut_afi_volun", "7654321");
    fija(vol, "dv_afi_volun", "1");
    fija(vol, "fec_hasta_volun", "29/02/2024");
    Fila mov1 = principal;
    fija(mov1, "tipo_linea", "01");
    fija(mov1, "cod_movi", 2.0);
    fija(mov1, "fec_desde", "20/03/2024");
    fija(mov1, "fec_hasta", "20/03/2024");
    Fila mov2 = mov1;
    fija(mov2, "cod_movi", 3.0);
    fija(mov2, "fec_hasta", "24/03/2024");
    inserta(c, vol);
    inserta(c, mov1);
    inserta(c, mov2);
    inserta(c, principal);
    inserta(c, fila1());

    QList<QByteArray> p = uno;
    p[0] = "00012345678";
    p[1] = "9";
    p[2] = "ROJAS" + blancos(25);
    p[5] = " ";                // empty sex: one blank
    p[80] = "00000000";
    QList<QByteArray> m1 = p;
    m1[13] = "01";
    m1[14] = "02";
    m1[15] = "20-03-2024";
    m1[16] = "20-03-2024";
    QList<QByteArray> m2 = m1;
    m2[14] = "03";
    m2[16] = "24-03-2024";
    QList<QByteArray> v = p;
    v[13] = "03";
    v[49] = "00007654321";
    v[50] = "1";
    v[56] = "29-02-2024";

    const QByteArray esperado = une(uno) + une(p) + une(m1) + une(m2) + une(v);
    const QString destino = e.carpeta() + "/PreviRed001032024.txt";
    previred::EscribeArchivoPreviRed(c, destino);
    const QByteArray escrito = lee(destino);
    const QList<QByteArray> lineas = escrito.split('\n');
    const QList<QByteArray> esperadas = esperado.split('\n');
    QCOMPARE(lineas.size(), esperadas.size());
    for (int i = 0; i < lineas.size(); ++i)
        QCOMPARE(lineas[i], esperadas[i]);
    QCOMPARE(escrito, esperado);
    QCOMPARE(lee(c + "/PreviRed.txt"), esperado);
}

void TestArchivoPrevired::tablaVaciaDaArchivoVacio()
{
    EntornoPrueba e;
    const QString c = mes(e);
    const QString destino = e.carpeta() + "/vacio.txt";
    previred::EscribeArchivoPreviRed(c, destino);
    QCOMPARE(lee(destino), QByteArray());
    QCOMPARE(lee(c + "/PreviRed.txt"), QByteArray());
}

void TestArchivoPrevired::rechazos_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("campo");
    QTest::newRow("demasiado ancho") << "per_apepat" << QVariant(QString(31, 'A')) << "per_apepat";
    QTest::newRow("monto ancho") << "cotiza_afp" << QVariant(123456789.0) << "cotiza_afp";
    QTest::newRow("retorno de carro") << "per_nombres" << QVariant("ANA\rMARIA") << "per_nombres";
    QTest::newRow("salto de linea") << "per_apemat" << QVariant("SO\nTO") << "per_apemat";
    QTest::newRow("tabulador") << "num_contra_apvi" << QVariant("AB\t12") << "num_contra_apvi";
    QTest::newRow("fuera de 1252") << "per_nombres" << QVariant(QString::fromUtf8("ŁUKASZ")) << "per_nombres";
    QTest::newRow("fecha mal escrita") << "fec_desde" << QVariant("2024-03-05") << "fec_desde";
    QTest::newRow("sexo de dos") << "per_sexo" << QVariant("FM") << "per_sexo";
}

void TestArchivoPrevired::rechazos()
{
    QFETCH(QString, columna);
    QFETCH(QVariant, valor);
    QFETCH(QString, campo);
    EntornoPrueba e;
    const QString c = mes(e);
    Fila malo = fila1();
    malo.append({"numlinea", 2});
    for (auto &p : malo)
        if (p.first == columna)
            p.second = valor;
    Fila bueno = fila1();
    bueno[0].second = 1000.0;
    inserta(c, bueno);
    inserta(c, malo);
    QFile copia(c + "/PreviRed.txt");
    QVERIFY(copia.open(QIODevice::WriteOnly));
    copia.write("anterior");
    copia.close();
    const QString destino = e.carpeta() + "/PreviRed.txt";
    try {
        previred::EscribeArchivoPreviRed(c, destino);
        QFAIL("the file was written");
    } catch (const previred::ErrorArchivo &x) {
        QVERIFY2(x.texto.contains("1234567-K"), qPrintable(x.texto));
        QVERIFY2(x.texto.contains(QString::fromUtf8("línea 2")), qPrintable(x.texto));
        QVERIFY2(x.texto.contains(campo), qPrintable(x.texto));
    }
    QVERIFY(!QFile::exists(destino));
    QCOMPARE(lee(c + "/PreviRed.txt"), QByteArray("anterior"));
}

void TestArchivoPrevired::nombrePorDefecto()
{
    QCOMPARE(previred::NombreArchivoPorDefecto("001", RPeriodo::de(2024, 5)), QString("PreviRed001052024.txt"));
}

QTEST_GUILESS_MAIN(TestArchivoPrevired)
#include "test_archivo_previred.moc"
