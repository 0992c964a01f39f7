// The Previred file against lines written by hand from the layout table,
// field by field, and the values that must stop it before a byte is written.
#include "core/linea_fija.h"
#include "core/schema.h"
#include "declarations/archivo_previred.h"
#include "platform/db/consulta.h"
#include "support/entorno_prueba.h"

#include <QtTest>

#include "linea_previred_mano.h"

namespace {

// Builds an insert that names only the columns present in the row, binding each value to a
// parameter named after its column with a leading colon; any column the row leaves out gets the
// table's own default.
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

// An unreadable or absent file yields "<missing>", so it can never equal an expected line set or
// the empty result of an empty table.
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
    // Each call makes the "mes" subfolder of the given environment with an empty previred table
    // built from the schema, and returns its path; the previred tests work in this folder.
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

// Z drops every blank and pads zeros on the left (" 1 2 " gives "12", then "00012"), keeping a
// minus sign where it stands ("-500" becomes "0000-500"); L keeps inner blanks and pads right, R
// removes blanks and pads left, an empty S is one blank, and D turns slashes into dashes or gives
// blanks when empty.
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

// Char(n) cuts text to n characters ("0000" stored as "00") and writes numbers as text; Numeric
// parses codes ("01" becomes 1) and stores an empty string as null.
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

// Results are compared by nullness and then as text, since the stored variant and the expected one
// may hold different types.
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
    // 105 fields that add up to 861 characters, plus the CR LF that une appends, give 863 bytes.
    QCOMPARE(uno.size(), 105);
    QCOMPARE(une(uno).size(), 863);

    // A second worker, inserted first, with an empty sex, a main line, two
    // movement lines and a voluntary-affiliate line; the file orders them by
    // RUT and line kind, and keeps the movement lines in the order they came.
    Fila principal = fila1();
    // Replaces the value of a column already in the row, or appends the column when it is absent.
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
    // Inserted as voluntary, movement 1, movement 2, main, then row 1; the expected file puts row
    // 1 first (RUT 1234567 sorts before 12345678), then that worker's lines by kind 00, 01, 01,
    // 03, the two 01 lines in insertion order.
    inserta(c, vol);
    inserta(c, mov1);
    inserta(c, mov2);
    inserta(c, principal);
    inserta(c, fila1());

    // Indices are field number minus one: p[5] is field 6, the sex, and p[80] is field 81,
    // cotiza_adicio.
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
    // Field 50 pads the affiliate RUT to eleven digits, and field 57 gets the date with dashes.
    v[49] = "00007654321";
    v[50] = "1";
    v[56] = "29-02-2024";

    const QByteArray esperado = une(uno) + une(p) + une(m1) + une(m2) + une(v);
    const QString destino = e.carpeta() + "/PreviRed001032024.txt";
    previred::EscribeArchivoPreviRed(c, destino);
    const QByteArray escrito = lee(destino);
    // Comparing line by line first makes a failure point at the first differing line rather than
    // at the whole 4,315-byte file.
    const QList<QByteArray> lineas = escrito.split('\n');
    const QList<QByteArray> esperadas = esperado.split('\n');
    QCOMPARE(lineas.size(), esperadas.size());
    for (int i = 0; i < lineas.size(); ++i)
        QCOMPARE(lineas[i], esperadas[i]);
    QCOMPARE(escrito, esperado);
    // The writer also leaves a copy named PreviRed.txt in the month folder, byte for byte the same
    // as the chosen destination.
    QCOMPARE(lee(c + "/PreviRed.txt"), esperado);
}

// An empty table still produces both files, each of zero bytes, rather than no file at all.
void TestArchivoPrevired::tablaVaciaDaArchivoVacio()
{
    EntornoPrueba e;
    const QString c = mes(e);
    const QString destino = e.carpeta() + "/vacio.txt";
    previred::EscribeArchivoPreviRed(c, destino);
    QCOMPARE(lee(destino), QByteArray());
    QCOMPARE(lee(c + "/PreviRed.txt"), QByteArray());
}

// The third column is text the error must contain: just the field name for the shape errors, the
// whole message for the number and date rows.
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
    // Numbers: what the line editor or a hand edit may leave in the table.
    QTest::newRow("veinte nueves") << "cotiza_afp" << QVariant(99999999999999999999.0)
                                   << "\"100000000000000000000\" no cabe en 8 caracteres en el campo cotiza_afp";
    QTest::newRow("letras en un monto") << "impo_afp" << QVariant("00000ABC")
                                        << "\"00000ABC\" no es un número en el campo impo_afp";
    QTest::newRow("decimales en un monto") << "cotiza_afp" << QVariant(12.5)
                                           << "\"12.5\" no es un número entero en el campo cotiza_afp";
    // "31-02-2026" has the right dd-mm-yyyy shape but no such day exists, so only a calendar check
    // rejects it.
    QTest::newRow("fecha inexistente") << "fec_desde" << QVariant("31-02-2026")
                                       << "La fecha \"31-02-2026\" no es válida en el campo fec_desde";
    // A sign would be read as a digit ("-1" days, "0-699999" taxable),
    // whether the field is written as a number or as text.
    QTest::newRow("dias negativos") << "dias_trab" << QVariant(-1.0)
                                    << "\"-1\" es negativo en el campo dias_trab";
    QTest::newRow("imponible negativo") << "impo_afp" << QVariant(-699999.0)
                                        << "\"-699999\" es negativo en el campo impo_afp";
    QTest::newRow("negativo con decimales") << "tasa_pac_sust" << QVariant(-1.5)
                                            << "\"-1.5\" es negativo en el campo tasa_pac_sust";
    // numero_fun is written as L16 text, yet a negative number in it is refused just like in the Z
    // fields.
    QTest::newRow("negativo en un campo escrito como texto") << "numero_fun" << QVariant(-5.0)
                                                      << "\"-5\" es negativo en el campo numero_fun";
}

// A good row and a bad row are written; the error must name the bad worker's RUT with its check
// digit, its line number and the field, and on failure neither the destination nor the old
// month-folder copy may change.
void TestArchivoPrevired::rechazos()
{
    QFETCH(QString, columna);
    QFETCH(QVariant, valor);
    QFETCH(QString, campo);
    EntornoPrueba e;
    const QString c = mes(e);
    Fila malo = fila1();
    // numlinea 2 is the line number the error message has to report.
    malo.append({"numlinea", 2});
    for (auto &p : malo)
        if (p.first == columna)
            p.second = valor;
    Fila bueno = fila1();
    // bueno[0] is per_numrut; at 1000 this valid row sorts first, so the test shows that a valid
    // row ahead of the bad one still leaves no partial file.
    bueno[0].second = 1000.0;
    inserta(c, bueno);
    inserta(c, malo);
    // The month-folder copy is seeded with "anterior" so the final check can show that it was not
    // overwritten.
    QFile copia(c + "/PreviRed.txt");
    QVERIFY(copia.open(QIODevice::WriteOnly));
    copia.write("anterior");
    copia.close();
    const QString destino = e.carpeta() + "/PreviRed.txt";
    try {
        previred::EscribeArchivoPreviRed(c, destino);
        // Reached only when no ErrorArchivo was thrown.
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
    // The name joins PreviRed, the company code, the two-digit month and the four-digit year: 001,
    // May 2024 gives PreviRed001052024.txt.
    QCOMPARE(previred::NombreArchivoPorDefecto("001", RPeriodo::de(2024, 5)), QString("PreviRed001052024.txt"));
}

QTEST_GUILESS_MAIN(TestArchivoPrevired)
#include "test_archivo_previred.moc"
