/*
 * Data-driven QtTest cases for the text helpers. The helpers cover messages sent through the
 * service that EntornoPrueba captures, character removal, padding, centering, number formatting
 * and parsing, date-mask and RUT validation, month and day names, blank-separated fields, combo
 * lookup and numeric descending sort. Each *_data slot declares columns and rows, and its matching
 * slot fetches one row with QFETCH and checks a single call. Conversion failures are expected to
 * surface as ErrorConversion exceptions.
 */
#include "core/textos.h"
#include "support/entorno_prueba.h"

#include <QtTest>

class TestTextos : public QObject {
    Q_OBJECT
private slots:
    void sinAceleradores_data();
    void sinAceleradores();
    void mensajesUnenTextosYTitulos();
    void mensajesPorDefectoRespondenConElBotonPorDefecto();
    void hayEmpresaActiva();

    void eliminaYReemplazaCaracter_data();
    void eliminaYReemplazaCaracter();
    void rellenos_data();
    void rellenos();
    void centraTexto_data();
    void centraTexto();

    void formateaNumero_data();
    void formateaNumero();
    void formateaNumeroRechaza_data();
    void formateaNumeroRechaza();
    void valorNumerico_data();
    void valorNumerico();
    void textoAEntero_data();
    void textoAEntero();
    void conversionesRechazan_data();
    void conversionesRechazan();

    void validaFecha_data();
    void validaFecha();
    void validaFechaInvalida_data();
    void validaFechaInvalida();
    void validaRut_data();
    void validaRut();
    void rutConGuion_data();
    void rutConGuion();

    void nombreMes_data();
    void nombreMes();
    void nombresMesesYDias();

    void tomaCampo_data();
    void tomaCampo();
    void indiceEnCombo();
    void ordenaListaDesc();
};

// Five calls record five messages in order. Two-part texts are joined with "\n\r". The default
// title is "Atención", MensajeError uses "Error", and Pregunta takes its first argument as the
// title.
void TestTextos::mensajesUnenTextosYTitulos()
{
    EntornoPrueba e;
    Confirma("Primero");
    Confirma("Primero", "Segundo");
    MensajeError("Falla", "Detalle");
    Mensaje("Aviso");
    Pregunta("Respaldo", "¿Continua?");
    const auto &m = e.mensajes().mostrados;
    QCOMPARE(m.size(), 5);
    QCOMPARE(m[0].texto, QString("Primero"));
    QCOMPARE(m[1].texto, QString("Primero\n\rSegundo"));
    QCOMPARE(m[0].titulo, QString("Atención"));
    QCOMPARE(m[0].tipo, TipoMensaje::Confirma);
    QCOMPARE(m[2].titulo, QString("Error"));
    QCOMPARE(m[2].texto, QString("Falla\n\rDetalle"));
    QCOMPARE(m[3].titulo, QString("Atención"));
    QCOMPARE(m[3].tipo, TipoMensaje::Informacion);
    QCOMPARE(m[4].titulo, QString("Respaldo"));
    QCOMPARE(m[4].tipo, TipoMensaje::Pregunta);
}

void TestTextos::mensajesPorDefectoRespondenConElBotonPorDefecto()
{
    // Without a service installed no one can answer: a question gets the
    // answer that does nothing, Cancel for Confirma, No for Pregunta, and
    // the one a question with its own buttons names.
    instalaServicioMensajes(nullptr);
    QCOMPARE(Confirma("x"), IdCancel);
    QCOMPARE(Pregunta("t", "x"), IdNo);
    // The last argument names the default button, and that is what comes back.
    QCOMPARE(PreguntaConBotones("t", "x", "&Volver", "&Cerrar igual", IdYes), IdYes);
    QCOMPARE(Mensaje("x"), IdOk);
}

void TestTextos::hayEmpresaActiva()
{
    EntornoPrueba e;
    // A failed check shows exactly one message, and a passing one shows none, so the count is
    // still 1 after CodEmpresa is set.
    QVERIFY(!HayEmpresaActiva());
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().ultimo(),
             QString("Para ingresar a esta opción, debe haber una Empresa activa.\n\r"
                     "Para activar una seleccione la opción Activar del Menú Empresas."));
    estado::CodEmpresa = "001";
    QVERIFY(HayEmpresaActiva());
    QCOMPARE(e.mensajes().mostrados.size(), 1);
}

void TestTextos::eliminaYReemplazaCaracter_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("buscar");
    // Picks the routine: an empty value means EliminaCaracter, otherwise ReemplazaCaracter uses
    // only the first character, so "-x" replaces each "/" with "-".
    QTest::addColumn<QString>("reemplazo"); // empty: EliminaCaracter
    QTest::addColumn<QString>("resultado");
    QTest::newRow("elimina comas") << "1,234,567" << "," << "" << "1234567";
    // EliminaCaracter leaves the text unchanged when the search text is longer than one character
    // or is empty.
    QTest::newRow("elimina con texto largo no hace nada") << "abcabc" << "bc" << "" << "abcabc";
    QTest::newRow("elimina vacio no hace nada") << "abc" << "" << "" << "abc";
    QTest::newRow("reemplaza con el primer caracter") << "01/02/2004" << "/" << "-x" << "01-02-2004";
    QTest::newRow("reemplaza sin ocurrencias") << "ABC" << "z" << "y" << "ABC";
}

void TestTextos::eliminaYReemplazaCaracter()
{
    QFETCH(QString, texto);
    QFETCH(QString, buscar);
    QFETCH(QString, reemplazo);
    QFETCH(QString, resultado);
    if (reemplazo.isEmpty())
        QCOMPARE(EliminaCaracter(texto, buscar), resultado);
    else
        QCOMPARE(ReemplazaCaracter(texto, buscar, reemplazo), resultado);
}

void TestTextos::rellenos_data()
{
    QTest::addColumn<QString>("rutina");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("relleno");
    QTest::addColumn<int>("largo");
    QTest::addColumn<QString>("resultado");
    // RellenaIzquierda drops every blank, interior ones included, and then pads on the left up to
    // largo. It never truncates, so "12 345" at length 3 gives "12345".
    QTest::newRow("izquierda quita blancos") << "RellenaIzquierda" << " 7" << "0" << 2 << "07";
    QTest::newRow("izquierda no corta") << "RellenaIzquierda" << "456" << "0" << 2 << "456";
    QTest::newRow("izquierda blancos interiores") << "RellenaIzquierda" << "1 2 " << "0" << 4 << "0012";
    QTest::newRow("izquierda largo quita blancos sin rellenar") << "RellenaIzquierda" << "12 345" << "0" << 3 << "12345";
    // AntepondeRelleno keeps the blanks and counts them toward the length: " 7" to 4 gives "00 7".
    QTest::newRow("antepone conserva blancos") << "AntepondeRelleno" << " 7" << "0" << 4 << "00 7";
    QTest::newRow("antepone no corta") << "AntepondeRelleno" << "12345" << "0" << 3 << "12345";
    QTest::newRow("derecha") << "RellenaDerecha" << "AB" << "*" << 4 << "AB**";
    QTest::newRow("derecha no corta") << "RellenaDerecha" << "ABCDE" << "*" << 4 << "ABCDE";
    // In Rellena, "L" pads on the left and any other side pads on the right, even lowercase "l". A
    // 9-character RUT grows to 10, and a 10-character one is left unchanged.
    QTest::newRow("rut de nueve a la izquierda") << "L" << "9876543-3" << "0" << 10 << "09876543-3";
    QTest::newRow("rut de nueve a la derecha") << "R" << "9876543-3" << "0" << 10 << "9876543-30";
    QTest::newRow("lado en minuscula es derecha") << "l" << "9876543-3" << "0" << 10 << "9876543-30";
    QTest::newRow("rut de diez sin relleno") << "L" << "12345678-5" << "0" << 10 << "12345678-5";
}

void TestTextos::rellenos()
{
    QFETCH(QString, rutina);
    QFETCH(QString, texto);
    QFETCH(QString, relleno);
    QFETCH(int, largo);
    QFETCH(QString, resultado);
    QString r;
    // Dispatches on the routine name, and any other value reaches Rellena as its side argument.
    if (rutina == "RellenaIzquierda")
        r = RellenaIzquierda(texto, relleno, largo);
    else if (rutina == "AntepondeRelleno")
        r = AntepondeRelleno(texto, relleno, largo);
    else if (rutina == "RellenaDerecha")
        r = RellenaDerecha(texto, relleno, largo);
    else
        r = Rellena(texto, relleno, rutina, largo);
    QCOMPARE(r, resultado);
}

void TestTextos::centraTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<QString>("relleno");
    QTest::addColumn<QString>("resultado");
    // Blanks inside the text are kept but not counted, and each side gets (ancho − trimmed length)
    // / 2 fill characters, rounded down. "AB" at 7 gives 2 per side, " AB " at 8 gives 3, and
    // "ABC" at 4 gives 0.
    QTest::newRow("par") << "AB" << 7 << "*" << "**AB**";
    QTest::newRow("blancos propios no cuentan pero quedan") << " AB " << 8 << "-" << "--- AB ---";
    QTest::newRow("mas largo que el ancho") << "ABCDEFGH" << 5 << "*" << "ABCDEFGH";
    QTest::newRow("uno de cada lado") << "ABC" << 5 << "." << ".ABC.";
    QTest::newRow("ancho ajustado") << "ABC" << 4 << "." << "ABC";
}

void TestTextos::centraTexto()
{
    QFETCH(QString, texto);
    QFETCH(int, ancho);
    QFETCH(QString, relleno);
    QFETCH(QString, resultado);
    QCOMPARE(CentraTexto(texto, ancho, relleno), resultado);
}

void TestTextos::formateaNumero_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("resultado");
    // "%w.pn" adds thousands commas with p decimals, while "f" adds none. The width never pads:
    // "15" under "%9.0n" stays "15". Commas and surrounding blanks in the input are ignored, and
    // empty input counts as 0.
    QTest::newRow("miles sin decimales") << "1234567" << "%9.0n" << "1,234,567";
    QTest::newRow("quita comas antes de leer") << "1,234.5" << "%9.2n" << "1,234.50";
    QTest::newRow("vacio es cero") << "" << "%9.0n" << "0";
    QTest::newRow("tres decimales") << "2.675" << "%3.3n" << "2.675";
    // Halves are rounded away from zero based on the decimal digits as written, so 2.675 gives
    // 2.68, 0.5 gives 1 and -1234.5 gives -1,235. A negative value that rounds to zero prints with
    // no sign.
    QTest::newRow("mitad hacia arriba como se lee") << "2.675" << "%.2n" << "2.68";
    QTest::newRow("mitad sin decimales") << "0.5" << "%6.0n" << "1";
    QTest::newRow("lleva al millar") << "999.995" << "%.2n" << "1,000.00";
    QTest::newRow("negativo") << "-1234.5" << "%.0n" << "-1,235";
    QTest::newRow("negativo que redondea a cero") << "-0.001" << "%.2n" << "0.00";
    // With no precision given, the result has 2 decimals.
    QTest::newRow("precision por omision") << "12" << "%n" << "12.00";
    QTest::newRow("f sin miles") << "1234.5" << "%.1f" << "1234.5";
    QTest::newRow("texto alrededor") << "1500" << "$ %.0n pesos" << "$ 1,500 pesos";
    QTest::newRow("grande") << "123456789012" << "%.0n" << "123,456,789,012";
    QTest::newRow("blancos alrededor") << " 15 " << "%9.0n" << "15";
}

void TestTextos::formateaNumero()
{
    QFETCH(QString, texto);
    QFETCH(QString, formato);
    QFETCH(QString, resultado);
    QCOMPARE(FormateaNumero(texto, formato), resultado);
}

void TestTextos::formateaNumeroRechaza_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("formato");
    // ErrorConversion is expected for non-numeric text, for a conversion other than n or f, and
    // for more than one placeholder.
    QTest::newRow("texto no numerico") << "abc" << "%9.0n";
    QTest::newRow("formato entero") << "1" << "%d";
    QTest::newRow("dos marcadores") << "1" << "%n %n";
}

void TestTextos::formateaNumeroRechaza()
{
    QFETCH(QString, texto);
    QFETCH(QString, formato);
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, FormateaNumero(texto, formato));
}

void TestTextos::valorNumerico_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    // ValorNumerico strips commas and blanks and accepts an exponent or a leading point.
    QTest::newRow("miles y decimales") << "1,234.56" << 1234.56;
    QTest::newRow("blancos") << " 12 " << 12.0;
    QTest::newRow("negativo") << "-0.5" << -0.5;
    QTest::newRow("exponente") << "1e3" << 1000.0;
    QTest::newRow("punto inicial") << ".25" << 0.25;
}

void TestTextos::valorNumerico()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    QCOMPARE(ValorNumerico(texto), valor);
}

void TestTextos::textoAEntero_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("valor");
    // TextoAEntero strips commas and leading blanks, so right-aligned amounts from lists convert
    // directly.
    QTest::newRow("miles") << "20,000" << 20000;
    QTest::newRow("alineado a la derecha") << "   450,000" << 450000;
    QTest::newRow("negativo") << "-15" << -15;
    QTest::newRow("ceros a la izquierda") << "007" << 7;
}

void TestTextos::textoAEntero()
{
    QFETCH(QString, texto);
    QFETCH(int, valor);
    QCOMPARE(TextoAEntero(texto), valor);
}

void TestTextos::conversionesRechazan_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("real");
    // Empty text, stray letters, a second point and "inf" all throw. For the integer version,
    // decimals throw, and so does 3,000,000,000, which is beyond the int maximum of 2,147,483,647.
    QTest::newRow("real vacio") << "" << true;
    QTest::newRow("real con letras") << "12a" << true;
    QTest::newRow("real con dos puntos") << "1.2.3" << true;
    QTest::newRow("real infinito") << "inf" << true;
    QTest::newRow("entero vacio") << "" << false;
    QTest::newRow("entero con decimales") << "12.5" << false;
    QTest::newRow("entero con letras") << "abc" << false;
    QTest::newRow("entero fuera de rango") << "3,000,000,000" << false;
}

void TestTextos::conversionesRechazan()
{
    QFETCH(QString, texto);
    QFETCH(bool, real);
    if (real)
        QVERIFY_THROWS_EXCEPTION(ErrorConversion, ValorNumerico(texto));
    else
        QVERIFY_THROWS_EXCEPTION(ErrorConversion, TextoAEntero(texto));
}

void TestTextos::validaFecha_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("fecha");
    // A blank mask, with or without underscores, gives 1 January 1980 with no message and no beep.
    // An underscore inside a field is ignored, so "5_" reads as day 5.
    QTest::newRow("mascara vacia") << "__/__/____" << QDate(1980, 1, 1);
    QTest::newRow("mascara vacia sin guiones bajos") << "//" << QDate(1980, 1, 1);
    QTest::newRow("completa") << "05/07/2004" << QDate(2004, 7, 5);
    QTest::newRow("dia de una cifra") << "5_/07/2004" << QDate(2004, 7, 5);
    QTest::newRow("bisiesto") << "29/02/2004" << QDate(2004, 2, 29);
    QTest::newRow("fin de año") << "31/12/1999" << QDate(1999, 12, 31);
}

void TestTextos::validaFecha()
{
    QFETCH(QString, texto);
    QFETCH(QDate, fecha);
    EntornoPrueba e;
    QCOMPARE(ValidaFecha(texto), fecha);
    QCOMPARE(e.mensajes().mostrados.size(), 0);
    QCOMPARE(e.mensajes().pitidos, 0);
}

void TestTextos::validaFechaInvalida_data()
{
    QTest::addColumn<QString>("texto");
    // Each invalid input throws after exactly one beep and one "Error" message.
    QTest::newRow("31 de febrero") << "31/02/2004";
    QTest::newRow("29 de febrero no bisiesto") << "29/02/2005";
    QTest::newRow("mes 13") << "01/13/2004";
    QTest::newRow("sin año") << "01/07/____x";
    QTest::newRow("mascara a medias") << "12/__/2004";
    QTest::newRow("texto") << "hoy";
}

void TestTextos::validaFechaInvalida()
{
    QFETCH(QString, texto);
    EntornoPrueba e;
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, ValidaFecha(texto));
    QCOMPARE(e.mensajes().pitidos, 1);
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().mostrados.first().titulo, QString("Error"));
    QCOMPARE(e.mensajes().ultimo(), QString("El valor ingresado NO es una fecha válida"));
}

void TestTextos::validaRut_data()
{
    QTest::addColumn<QString>("rut");
    QTest::addColumn<bool>("valido");
    // The check digit is modulo 11 with weights 2, 3, 4 and so on from the rightmost body digit,
    // and 11 − sum mod 11 becomes K for 10 and 0 for 11. For 15-9: 5·2 + 1·3 = 13, 13 mod 11 = 2,
    // and 11 − 2 = 9. For 6-K: 12 mod 11 = 1, giving 10, which is K.
    QTest::newRow("6-K") << "6-K" << true;
    QTest::newRow("15-9") << "15-9" << true;
    QTest::newRow("20-5") << "20-5" << true;
    QTest::newRow("0-0") << "0-0" << true;
    QTest::newRow("ocho cifras") << "12345678-5" << true;
    QTest::newRow("relleno con ceros") << "012345678-5" << true;
    // Without a hyphen, the last character is the check digit. "5" then has an empty body with sum
    // 0 and expects 0, which is why "0" passes and "5" and "K" fail.
    QTest::newRow("sin guion") << "123456785" << true;
    QTest::newRow("vacio") << "" << true;
    QTest::newRow("solo 0") << "0" << true;
    // Only an uppercase K is accepted as the check digit.
    QTest::newRow("k minuscula") << "6-k" << false;
    QTest::newRow("digito equivocado") << "15-8" << false;
    QTest::newRow("solo 5") << "5" << false;
    QTest::newRow("solo K") << "K" << false;
    // A dot counts as a digit of value -2: RUTs are checked without dots.
    QTest::newRow("con puntos") << "12.345.678-5" << false;
    QTest::newRow("con puntos cambia el digito") << "12.345.678-K" << true;
}

void TestTextos::validaRut()
{
    QFETCH(QString, rut);
    QFETCH(bool, valido);
    QCOMPARE(ValidaRut(rut), valido);
}

void TestTextos::rutConGuion_data()
{
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("impreso");
    // A company's RUT typed without its hyphen prints as an employee's does.
    QTest::newRow("sin guion") << "761234560" << "76123456-0";
    QTest::newRow("con guion") << "76123456-0" << "76123456-0";
    QTest::newRow("k minuscula, blancos") << " 7612345k " << "7612345-K";
    QTest::newRow("siete digitos") << "98765432" << "9876543-2";
    QTest::newRow("vacio") << "" << "";
}

void TestTextos::rutConGuion()
{
    QFETCH(QString, guardado);
    QFETCH(QString, impreso);
    QCOMPARE(RutConGuion(guardado), impreso);
}

void TestTextos::nombreMes_data()
{
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("1") << "1" << "ENERO";
    QTest::newRow("01") << "01" << "ENERO";
    QTest::newRow("09") << "09" << "SEPTIEMBRE";
    QTest::newRow("12") << "12" << "DICIEMBRE";
    // A month outside 1–12 leaves the output argument untouched, and the returning overload gives
    // an empty string. A leading zero is accepted.
    QTest::newRow("13 no cambia") << "13" << "previo";
    QTest::newRow("0 no cambia") << "0" << "previo";
}

void TestTextos::nombreMes()
{
    QFETCH(QString, mes);
    QFETCH(QString, nombre);
    QString salida = "previo";
    NombreMes(mes, salida);
    QCOMPARE(salida, nombre);
    QCOMPARE(NombreMes(mes), nombre == "previo" ? QString() : nombre);
}

void TestTextos::nombresMesesYDias()
{
    // NombresMeses is a 12-entry list in title case with January at index 0. NombreMes throws when
    // given a name instead of a number, and NombreDia returns day names without accents.
    QCOMPARE(NombresMeses().size(), 12);
    QCOMPARE(NombresMeses().first(), QString("Enero"));
    QCOMPARE(NombresMeses().at(8), QString("Septiembre"));
    QCOMPARE(NombresMeses().last(), QString("Diciembre"));
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, NombreMes("Julio"));

    QCOMPARE(NombreDia(QDate(2004, 7, 4)), QString("Domingo"));
    QCOMPARE(NombreDia(QDate(2004, 7, 5)), QString("Lunes"));
    QCOMPARE(NombreDia(QDate(2004, 7, 7)), QString("Miercoles"));
    QCOMPARE(NombreDia(QDate(2004, 7, 10)), QString("Sabado"));
}

void TestTextos::tomaCampo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("campo");
    // Fields are separated by runs of three or more blanks, as the "A  B   C" row shows.
    const QString linea = "01   Banco   Norte";
    QTest::newRow("primero") << linea << 1 << "01";
    QTest::newRow("segundo") << linea << 2 << "Banco";
    QTest::newRow("tercero") << linea << 3 << "Norte";
    // An index past the last field yields the last field. 0 leaves the output as it was, and empty
    // text gives an empty field.
    QTest::newRow("mas alla del ultimo") << linea << 5 << "Norte";
    QTest::newRow("cero no asigna") << linea << 0 << "previo";
    QTest::newRow("cuatro blancos") << "12345678-5    Perez Soto" << 2 << "Perez Soto";
    QTest::newRow("dos blancos no separan") << "A  B   C" << 1 << "A  B";
    QTest::newRow("vacio") << "" << 1 << "";
}

void TestTextos::tomaCampo()
{
    QFETCH(QString, texto);
    QFETCH(int, n);
    QFETCH(QString, campo);
    QString salida = "previo";
    TomaCampo(texto, n, salida);
    QCOMPARE(salida, campo);
}

void TestTextos::indiceEnCombo()
{
    const QStringList items = {"01   Banco   Norte", "02   Caja   Sur", "03   Caja   Centro"};
    // Field n of each item must equal the text exactly, case included, and a prefix does not
    // count. The first matching index is returned, or -1 if none matches.
    QCOMPARE(IndiceEnCombo("Caja", 2, items), 1);
    QCOMPARE(IndiceEnCombo("03", 1, items), 2);
    QCOMPARE(IndiceEnCombo("Caj", 2, items), -1);
    QCOMPARE(IndiceEnCombo("caja", 2, items), -1);
    QCOMPARE(IndiceEnCombo("01", 1, {}), -1);
}

void TestTextos::ordenaListaDesc()
{
    // The sort orders by numeric value after stripping commas and blanks, not by text, so "5,000"
    // comes before "1,000".
    QStringList l = {"1,000", "20,000", "5,000"};
    OrdenaListaDesc(l);
    QCOMPARE(l, QStringList({"20,000", "5,000", "1,000"}));

    QStringList alineadas = {"     1,000", "    20,000", "       900"};
    OrdenaListaDesc(alineadas);
    QCOMPARE(alineadas, QStringList({"    20,000", "     1,000", "       900"}));

    QStringList mala = {"1,000", "x", "3"};
    // An unparsable entry throws, and the list is left exactly as it was.
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, OrdenaListaDesc(mala));
    QCOMPARE(mala, QStringList({"1,000", "x", "3"}));
}

void TestTextos::sinAceleradores_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("texto");
    // Single & markers are removed, "&&" becomes a literal &, and a trailing & is dropped.
    QTest::newRow("al inicio") << "&Sección" << "Sección";
    QTest::newRow("en medio") << "A&yuda" << "Ayuda";
    QTest::newRow("doble es un &") << "Haberes && Descuentos" << "Haberes & Descuentos";
    QTest::newRow("al final") << "Salir&" << "Salir";
    QTest::newRow("sin marcas") << "Personal" << "Personal";
}

void TestTextos::sinAceleradores()
{
    QFETCH(QString, caption);
    QFETCH(QString, texto);
    QCOMPARE(SinAceleradores(caption), texto);
}

QTEST_GUILESS_MAIN(TestTextos)
#include "test_textos.moc"
