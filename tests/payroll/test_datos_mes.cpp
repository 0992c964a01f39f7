// Loading a month from its folders: tables created by the schema routines,
// rows and settings as the screens store them, read back into the plain
// structures and computed end to end.

#include "core/schema.h"
#include "payroll/calculo_pago.h"
#include "payroll/datos_mes.h"
#include "platform/db/consulta.h"
#include "support/filas_prueba.h"
#include "support/entorno_prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace nomina;

namespace {
// A failed QVERIFY only returns from this helper: the test is marked failed, but the caller goes
// on.
void escribe(const QString &archivo, const QString &texto)
{
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
}

// The month's parameter row with every value the calculation reads.
QVariantMap filaFijos()
{
    // Amounts are stored as text with thousands separators ("20,000" reads as 20000), and an empty
    // MOVILIZA reads as 0. UF3, UF4, UTM4, SUELM4 and UF12 are the per-month columns that the
    // closed-month and January tests read.
    QVariantMap f{{"UF", "20,000"}, {"UTM", "30000"}, {"SUL_MINIMO", "135000"}, {"FAC_MINIMO", "4.75"},
                  {"FONASA", 7}, {"SUELDO1", "150000"}, {"SUELDO2", "250000"}, {"SUELDO3", "400000"},
                  {"PAGO1", "4000"}, {"PAGO2", "3000"}, {"PAGO3", "1000"}, {"COLACION", "1500"}, {"MOVILIZA", ""},
                  {"UTIEMPR", "N"}, {"UTIFIJA", "S"}, {"INCLU_HRS_EXTRAS", "N"}, {"COD_APVC", "002"},
                  {"TIENE_TOPE", "S"}, {"PAGA_SIS", 0}, {"IMPO_MAX", "60"}, {"SALUD", "4.2"}, {"TOPE_SEGCES", 0},
                  {"SEG_DESEMPLEO", 0.6}, {"UF3", "19,000"}, {"UF4", "20,500.5"}, {"UTM4", "31,000"},
                  {"SUELM4", "140000"}, {"UF12", "18500"}};
    // Adds the tax brackets that ParametrosMes exposes as Tramos.
    agregaTramosImpuesto(f);
    return f;
}

// The period is fixed at April 2004 to match the Mes04 folder that creaMes fills.
struct MesEnCarpetas {
    CarpetasMes carpetas;
    RPeriodo periodo = RPeriodo::de(2004, 4);
};

// A company with April 2004 and one employee with rows in every month table.
MesEnCarpetas creaMes(EntornoPrueba &e, const QVariantMap &fijos = filaFijos())
{
    // The folder chain is data, company, year and month, and each level gets its own tables below.
    MesEnCarpetas m;
    m.carpetas.Datos = e.carpeta();
    m.carpetas.Empresa = e.subcarpeta("Empresa001");
    m.carpetas.Periodo = e.subcarpeta("Empresa001/Periodo2004");
    m.carpetas.Mes = e.subcarpeta("Empresa001/Periodo2004/Mes04");
    // The tables must exist before any inserta, which writes to the tables the schema routines
    // create.
    VerificaTablasSistema(m.carpetas.Datos);
    CreaTablasPeriodo(m.carpetas.Periodo);
    CreaTablasMensuales(m.carpetas.Mes);
    const QString mes = m.carpetas.Mes;

    // The AFP and ISAPRE tables live in the data folder and are shared by every company.
    inserta(m.carpetas.Datos, "afp", {{"AFP_CODIGO", "01"}, {"AFP_NOMBRE", "CAPITAL"}, {"AFP_COTIZA", 10},
                                      {"COD_PREVIRED", "03"}, {"AFP_SIS", 1.44}});
    inserta(m.carpetas.Datos, "isapre", {{"ISA_CODIGO", "05"}, {"ISA_NOMBRE", "BANMEDICA"}, {"COD_PREVIRED", "10"}});
    inserta(mes, "fijos", fijos);
    // Four movement types: 10 and 20 taxable, 70 non-taxable, and 80 a deduction flagged as caja.
    for (const QVariantMap &t :
         {QVariantMap{{"MOV_CODIGO", "10"}, {"MOV_NOMBRE", "BONO"}, {"MOV_TIPO", "IMPONIBLE"}, {"MOV_IMPO", ""},
                      {"MOV_PROPORCIONAL", "N"}, {"MOV_SEMCORR", "N"}},
          QVariantMap{{"MOV_CODIGO", "20"}, {"MOV_NOMBRE", "COMISION"}, {"MOV_TIPO", "IMPONIBLE"},
                      {"MOV_PROPORCIONAL", "N"}},
          QVariantMap{{"MOV_CODIGO", "70"}, {"MOV_NOMBRE", "VIATICO"}, {"MOV_TIPO", "NO IMPONIBLE"}},
          QVariantMap{{"MOV_CODIGO", "80"}, {"MOV_NOMBRE", "CUOTA SINDICAL"}, {"MOV_TIPO", "DESCUENTO"}, {"MOV_CAJA", "S"}}})
        inserta(mes, "tiposmov", t);

    inserta(mes, "personal", {{"PER_NUMRUT", "01234567-8"}, {"PER_NOMBRE", "JUAN"}, {"PER_APEPAT", "PEREZ"},
                              {"PER_APEMAT", "SOTO"}, {"PER_SUELDO", 300000}, {"PER_HORSEM", 45}, {"PER_DIASEM", 5},
                              {"PER_FECING", QDate(2000, 1, 1)}, {"PER_FECHAN", QDate(1970, 1, 1)},
                              {"PER_GRATIF", 25}, {"PER_TOPLEG", "N"}, {"PER_MTOCAR", 200000}, {"PER_CARGAS", 2},
                              {"AFP_CODIGO", "01"}, {"ISA_CODIGO", "05"}, {"ISA_VALUF", 3}, {"TIENE_SEGURO", "S"},
                              {"CONTRATO_FIJO", "N"}, {"COD_APV", "000"}, {"PER_SINCOLA", 0}, {"PER_COLACI", 0}});
    // The second employee is hired on the 16th with his own AFP rate, so his slip is prorated to
    // 15 days.
    inserta(mes, "personal", {{"PER_NUMRUT", "07654321-K"}, {"PER_NOMBRE", "ANA"}, {"PER_SUELDO", 500000},
                              {"PER_HORSEM", 45}, {"PER_FECING", QDate(2004, 4, 16)}, {"AFP_CODIGO", "01"},
                              {"ISA_CODIGO", "00"}, {"AFP_COTIZA", 10.5}});
    inserta(mes, "inasiste", {{"PER_NUMRUT", "01234567-8"}, {"INA_CANDIA", 2}, {"INA_MOTIVO", "Falta sin Causa Justificada"},
                              {"INA_TIPO", "I"}, {"INA_COD_MOTIVO", "02"}});
    // A delay row gives INA_MINUTO as hours.minutes: 1.30 is 1 h 30 min.
    inserta(mes, "inasiste", {{"PER_NUMRUT", "01234567-8"}, {"INA_MINUTO", 1.30}, {"INA_TIPO", "A"}});
    inserta(mes, "horasext", {{"PER_NUMRUT", "01234567-8"}, {"HOR_CANTI", 2.30}, {"HOR_CAN100", 0}});
    // The movement rows are inserted out of code order so the test can check that the table order
    // is kept.
    inserta(mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 10000}});
    inserta(mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "20"}, {"MOV_MONTO", 3000}});
    inserta(mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 2000}});
    inserta(mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "70"}, {"MOV_MONTO", 4000}});
    inserta(mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "80"}, {"MOV_MONTO", 5000}});
    inserta(mes, "anticipo", {{"PER_NUMRUT", "01234567-8"}, {"ANT_MONTO", 50000}});
    inserta(mes, "anticipo", {{"PER_NUMRUT", "01234567-8"}, {"ANT_MONTO", 30000}});
    // Only the first retroactive row is read, so the second one, 9 x 9,999, must never appear.
    inserta(mes, "cargasre", {{"PER_NUMRUT", "01234567-8"}, {"CAR_CANTID", 1}, {"CAR_VALOR", 2500}});
    inserta(mes, "cargasre", {{"PER_NUMRUT", "01234567-8"}, {"CAR_CANTID", 9}, {"CAR_VALOR", 9999}});
    inserta(m.carpetas.Periodo, "prestamo", {{"PER_NUMRUT", "01234567-8"}, {"PRE_NUMERO", 1}, {"PRE_NOMBRE", "AUTO"}});
    // The instalments go in the year folder: 03/12 falls due in April and 04/12 in May.
    inserta(m.carpetas.Periodo, "detprest", {{"DET_NUMRUT", "01234567-8"}, {"DET_NUMERO", 1}, {"DET_CUOTA", "03/12"},
                                             {"DET_FECHA", "04/2004"}, {"DET_MONTO", 25000}});
    inserta(m.carpetas.Periodo, "detprest", {{"DET_NUMRUT", "01234567-8"}, {"DET_NUMERO", 1}, {"DET_CUOTA", "04/12"},
                                             {"DET_FECHA", "05/2004"}, {"DET_MONTO", 25000}});

    // The zone settings apply. Semana.cfg has Acoge=0, so its Dias=2 must read as 0.
    escribe(mes + "/zona.cfg", "[Zona]\nAcoge=1\nPorcentaje=10\nSueldo=50000\n");
    escribe(mes + "/Semana.cfg", "[S_Corrida]\nAcoge=0\nDias=2\n");
    escribe(m.carpetas.Datos + "/Avanzadas.cfg", "[Liquidaciones]\nChkHrsExtras=0\nSin Tope=GRATIFICACION LEGAL\n");
    // The APV names are keys that start with their code, and their values are empty.
    escribe(m.carpetas.Datos + "/PreviRed.cfg", "[APV]\n001 CUPRUM APV=\n002 HABITAT=\n");
    // The company's own rate for the employer's unemployment insurance replaces the default.
    escribe(m.carpetas.Empresa + "/Programa.cfg", "[Sistema]\nAporte_Seguro_Empleador=2.0\n");
    // The first employee has no entry in COT_EMPLEADOR.INI, so his fixed amount reads as 0.
    escribe(mes + "/COT_EMPLEADOR.INI", "[TRABAJADORES]\n07654321-K=7000\n");
    // The section of 09999999-9 has no matching employee and must be ignored. April reads the
    // first employee's 200403 key.
    escribe(m.carpetas.Empresa + "/Sobregiro.cfg", "[01234567-8]\n200402=1000\n200403=12345\n[09999999-9]\n200403=5\n");
    return m;
}

} // namespace

class TestDatosMes : public QObject {
    Q_OBJECT
private slots:
    void leeParametrosDelMes();
    void mesCerradoTomaLosValoresDelMes();
    void eneroTomaLaUfDeDiciembre();
    void parametroVacioEsUnError();
    void mesSinParametrosEsUnError();
    void mesConBasePerdida_data();
    void mesConBasePerdida();
    void opcionVaciaTomaSuValorPorDefecto();
    void leeTrabajadoresYSusFilas();
    void soloCuotasDelMes();
    void anioPorLaTransaccion();
    void sobregiroDelMesAnterior_data();
    void sobregiroDelMesAnterior();
    void leeConfiguracion();
    void calculaElMesCargado();
    void mesAnteriorSinCarpeta();
    void mesAnteriorDesdeSuCarpeta();
};

void TestDatosMes::leeParametrosDelMes()
{
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    const ParametrosMes p = CargaDatosMes(m.carpetas, m.periodo).Parametros;
    // HayFila shows that the fijos row was found. April has no closing mark, so the month is open.
    QVERIFY(p.HayFila);
    QVERIFY(!p.MesCerrado);
    QCOMPARE(p.ValorUF, 20000.0);
    QCOMPARE(p.ValorUTM, 30000.0);
    QCOMPARE(p.SueldoMinimo, 135000);
    QCOMPARE(p.FactorMinimo, 4.75);
    QCOMPARE(p.Sueldo2, 250000);
    QCOMPARE(p.Pago3, 1000);
    QCOMPARE(p.Colacion, 1500);
    QCOMPARE(p.Movilizacion, 0);
    QCOMPARE(p.UtiFija, QString("S"));
    QCOMPARE(p.CodApvc, QString("002"));
    QCOMPARE(p.TieneTope, QString("S"));
    QVERIFY(!p.PagaSis);
    QCOMPARE(p.TopeImponible, 60.0);
    QCOMPARE(p.PorcSalud, 4.2);
    QCOMPARE(p.TopeSegCesantia, 90.0);   // 0 stands for 90 UF
    QCOMPARE(p.TasaSeguroDesempleo, 0.6);
    QCOMPARE(p.ValorUF2, 19000.0);       // "UF3" in April
    QCOMPARE(p.Tramos[1].Desde, 13.5);
    QCOMPARE(p.Tramos[7].Rebaja, 28.475);
}

void TestDatosMes::mesCerradoTomaLosValoresDelMes()
{
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    // A [Cierres] mark for 200404 closes April, so the month's own UF4, UTM4 and SUELM4 columns
    // replace UF, UTM and SUL_MINIMO.
    escribe(m.carpetas.Empresa + "/Empresa.cfg", "[Cierres]\nMes200404=1\n");
    const ParametrosMes p = CargaParametrosMes(m.carpetas.Mes, m.carpetas.Empresa, m.periodo);
    QVERIFY(p.MesCerrado);
    QCOMPARE(p.ValorUF, 20500.5);
    QCOMPARE(p.ValorUTM, 31000.0);
    QCOMPARE(p.SueldoMinimo, 140000);
}

void TestDatosMes::eneroTomaLaUfDeDiciembre()
{
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    // The period is January while the folders are April's, so the same row serves and ValorUF2 is
    // taken from UF12.
    const ParametrosMes p = CargaParametrosMes(m.carpetas.Mes, m.carpetas.Empresa, RPeriodo::de(2005, 1));
    QCOMPARE(p.ValorUF2, 18500.0);
}

void TestDatosMes::parametroVacioEsUnError()
{
    EntornoPrueba e;
    QVariantMap f = filaFijos();
    // An empty IMPO_MAX must stop the load with an error that names the column.
    f.insert("IMPO_MAX", "");
    const MesEnCarpetas m = creaMes(e, f);
    try {
        CargaDatosMes(m.carpetas, m.periodo);
        QFAIL("no error");
    } catch (const ErrorCalculoPago &x) {
        QVERIFY2(x.texto.contains("IMPO_MAX"), qPrintable(x.texto));
    }
    // The letter O in "6O" makes the value unreadable, and the error must quote both the column
    // and the text.
    db::Consulta(m.carpetas.Mes, "UPDATE fijos SET IMPO_MAX = '6O'").ejecuta();
    try {
        // Loading the parameters needs no company folder to report the error.
        CargaParametrosMes(m.carpetas.Mes, {}, m.periodo);
        QFAIL("no error");
    } catch (const ErrorCalculoPago &x) {
        QVERIFY2(x.texto.contains("IMPO_MAX") && x.texto.contains("6O"), qPrintable(x.texto));
    }
}

// A month whose parameter row was never entered is refused by name, rather
// than computed with every rate and cap at 0.
void TestDatosMes::mesSinParametrosEsUnError()
{
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    // Deleting the only fijos row leaves the month's tables in place but without parameters.
    db::Consulta(m.carpetas.Mes, "DELETE FROM fijos").ejecuta();
    try {
        CargaDatosMes(m.carpetas, m.periodo);
        QFAIL("no error");
    } catch (const ErrorCalculoPago &x) {
        QVERIFY2(x.texto.startsWith("No existen parámetros para el mes de Abril de 2004 en la empresa 001."),
                 qPrintable(x.texto));
    }
    // The previous month of `ImponibleMesAnterior` may lack it: its fallback covers that.
    QVERIFY(CargaDatosMesAnterior(m.carpetas, m.periodo).has_value());
}

void TestDatosMes::mesConBasePerdida_data()
{
    QTest::addColumn<int>("dano");
    QTest::addColumn<QString>("dicho");
    // Each kind of damage has its own words in the message, which sit between the file path and
    // the common text.
    QTest::newRow("vacía") << int(DanoBase::Vacia) << "está vacía";
    QTest::newRow("sin tablas") << int(DanoBase::SinTablas) << "no tiene tablas";
    QTest::newRow("sin su archivo") << int(DanoBase::Falta) << "no existe";
}

// The month the company works in lost its database: the pay is refused in
// the words that name the database and the way back to its data, never as
// a month whose parameters were not entered (a row entered there would be
// refused).
void TestDatosMes::mesConBasePerdida()
{
    QFETCH(int, dano);
    QFETCH(QString, dicho);
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    // Makes April the company's working month. This is what turns a damaged database into the
    // message about lost data.
    escribe(m.carpetas.Empresa + "/Empresa.cfg", "[Periodo]\nAnual=2004\nMensual=04\n");
    QVERIFY(DanaBase(m.carpetas.Mes, DanoBase(dano)));
    // The path is built as the message prints it: absolute, cleaned, with native separators.
    const QString archivo = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(m.carpetas.Mes + "/tablas.sqlite").absoluteFilePath()));
    try {
        CargaDatosMes(m.carpetas, m.periodo);
        QFAIL("no error");
    } catch (const db::ErrorBaseDatos &x) {
        QCOMPARE(x.texto, "La base de datos " + archivo + " " + dicho
                              + ", pero es la del mes en que trabaja la empresa: sus datos se perdieron y el sistema no "
                                "le crea tablas nuevas.\rRecupere el último respaldo de la empresa en \"Herramientas / "
                                "Recuperar Datos de la Empresa\".");
    } catch (const ErrorCalculoPago &x) {
        QFAIL(qPrintable(x.texto));
    }
}

// The slip options read by the calculation follow the slip printing's rule:
// an empty or unreadable value is the option's default, not "off".
void TestDatosMes::opcionVaciaTomaSuValorPorDefecto()
{
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    // ChkHrsExtras is empty and ChkBx_palabra_sueldo is "si", which is unreadable, so both take
    // their default of on. An explicit 0 turns the option off.
    escribe(m.carpetas.Datos + "/Avanzadas.cfg",
            "[Liquidaciones]\nChkHrsExtras=\nChkBx_palabra_sueldo=si\nChkBx_Montos_y_palabra=0\n");
    const ConfiguracionPago c = CargaDatosMes(m.carpetas, m.periodo).Configuracion;
    QVERIFY(c.DetalleHorasExtras);
    QVERIFY(c.PalabraSueldo);
    QVERIFY(!c.MontosYPalabra);
}

void TestDatosMes::leeTrabajadoresYSusFilas()
{
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    const DatosMes d = CargaDatosMes(m.carpetas, m.periodo);
    // Both personal rows are loaded, including the employee hired mid-month.
    QCOMPARE(d.Empleados.size(), size_t(2));
    const Empleado *x = d.Busca("01234567-8");
    QVERIFY(x);
    QCOMPARE(x->PER_SUELDO.value_or(-1), 300000.0);
    QCOMPARE(x->PER_FECING, QDate(2000, 1, 1));
    // An empty retirement date loads as an invalid QDate.
    QVERIFY(!x->PER_FECRET.isValid());
    // The first employee's row has no AFP_COTIZA, so the optional stays empty instead of 0.
    QVERIFY(!x->AFP_COTIZA.has_value());
    QCOMPARE(x->ISA_VALUF, 3.0);
    QCOMPARE(x->Inasistencias.size(), size_t(2));
    QCOMPARE(x->HorasExtras.size(), size_t(1));
    QStringList codigos;
    for (const Movimiento &mv : x->Movimientos)
        codigos << mv.MOV_CODIGO;
    QCOMPARE(codigos, QStringList({"10", "20", "10", "70", "80"}));   // table order kept
    // The two advances are summed: 50,000 + 30,000.
    QCOMPARE(x->TotalAnticipos, 80000.0);
    QCOMPARE(x->CAR_VALOR, 2500.0);   // the first row
    // Without the two extra arguments, every instalment of the year is kept, May's included.
    QCOMPARE(x->Cuotas.size(), size_t(2));
    QCOMPARE(d.NombrePrestamo("01234567-8", 1), QString("AUTO"));
    QVERIFY(x->TieneSeccionSobregiro);
    // April reads the 200403 key, the month before, and not 200402.
    QCOMPARE(x->SobregiroMesAnterior, 12345.0);
    const Empleado *y = d.Busca("07654321-K");
    QCOMPARE(y->AFP_COTIZA.value_or(-1), 10.5);
    QVERIFY(!y->TieneSeccionSobregiro);
    QCOMPARE(y->AporteFijoSeguroEmpleador, 7000LL);
    QCOMPARE(x->AporteFijoSeguroEmpleador, 0LL);
    QVERIFY(d.Tipo("80"));
    QCOMPARE(d.Tipo("80")->MOV_CAJA, QString("S"));
    QCOMPARE(d.Afps.value("01").AFP_SIS, 1.44);
    QCOMPARE(d.Isapres.value("05"), QString("BANMEDICA"));
}

void TestDatosMes::soloCuotasDelMes()
{
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    // Texts that hold the month without being it, and one padded with blanks
    // that the pay takes as the month.
    for (const char *fecha : {" 04/2004 ", "04/20045", "104/2004", "04-2004"})
        inserta(m.carpetas.Periodo, "detprest", {{"DET_NUMRUT", "01234567-8"}, {"DET_NUMERO", 2}, {"DET_CUOTA", "01/02"},
                                                 {"DET_FECHA", fecha}, {"DET_MONTO", 100}});
    // With both flags set, only the instalments due in the month are kept. " 04/2004 " is trimmed
    // and counted, while "04/20045", "104/2004" and "04-2004" are not.
    const DatosMes d = CargaDatosMes(m.carpetas, m.periodo, true, true);
    const Empleado *x = d.Busca("01234567-8");
    QVERIFY(x);
    QStringList cuotas;
    for (const CuotaPrestamo &c : x->Cuotas)
        cuotas << QString::number(c.DET_NUMERO) + ":" + c.DET_FECHA;
    QCOMPARE(cuotas, QStringList({"1:04/2004", "2:04/2004"}));
    // The month's pay is the same as from every instalment of the year.
    const DatosMes todo = CargaDatosMes(m.carpetas, m.periodo);
    const QDate fin = FechaTerminoPeriodo(30, m.periodo);
    // April's 25,000 of loan 1 plus the 100 of loan 2 make 25,100. May's instalment is left out
    // either way.
    QCOMPARE(CalculaPago(d, *x, fin).Descuentos.Prestamos, 25100.0);
    QCOMPARE(CalculaPago(todo, *todo.Busca("01234567-8"), fin).Descuentos.Prestamos, 25100.0);
}

// Inside a transaction on the month that attaches its year: the year's
// loans and instalments are read through that transaction's connection, as
// its own writes left them (the year's own connection sees the file as last
// committed, and waits once those writes hold it).
void TestDatosMes::anioPorLaTransaccion()
{
    EntornoPrueba e;
    MesEnCarpetas m = creaMes(e);
    // The transaction opens the month with the year folder attached under the alias "anio", and
    // the inserts below go through it.
    db::Transaccion t(m.carpetas.Mes, {{"anio", m.carpetas.Periodo}});
    db::Consulta(m.carpetas.Mes, "insert into anio.prestamo (PER_NUMRUT, PRE_NUMERO, PRE_NOMBRE) values ('01234567-8', 2, 'CASA')")
        .ejecuta();
    db::Consulta(m.carpetas.Mes, "insert into anio.detprest (DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA, DET_MONTO) "
                                 "values ('01234567-8', 2, '01/02', '04/2004', 100)")
        .ejecuta();
    // Marks instalment 03/12 as paid, so only loan 2's new instalment is left as due.
    db::Consulta(m.carpetas.Mes, "update anio.detprest set DET_PAGADO = 'SI', DET_TOMA = 'F:2004-04-10' "
                                 "where DET_NUMERO = 1 and DET_CUOTA = '03/12'")
        .ejecuta();
    // Tells the load to read the year's tables through the attached alias instead of opening the
    // year's own file.
    m.carpetas.PeriodoAdjunto = "anio";
    const DatosMes d = CargaDatosMes(m.carpetas, m.periodo, true, true);
    const Empleado *x = d.Busca("01234567-8");
    QVERIFY(x);
    QStringList cuotas;
    for (const CuotaPrestamo &c : x->Cuotas)
        cuotas << QString::number(c.DET_NUMERO) + ":" + c.DET_FECHA;
    QCOMPARE(cuotas, QStringList({"2:04/2004"}));
    // Loan names are keyed by "rut|loan number".
    QCOMPARE(d.NombresPrestamo.value("01234567-8|2"), QStringLiteral("CASA"));
}

void TestDatosMes::sobregiroDelMesAnterior_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<double>("monto");
    // January reads December of the year before, never "200501" or "200512".
    QTest::newRow("enero") << 2005 << 1 << 777.0;
    // February reads 200501, November 200510 and December 200511. Keys 200512 and 200509 are never
    // the month before.
    QTest::newRow("febrero") << 2005 << 2 << 1.0;
    QTest::newRow("noviembre") << 2005 << 11 << 10.0;
    QTest::newRow("diciembre") << 2005 << 12 << 11.0;
}

void TestDatosMes::sobregiroDelMesAnterior()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(double, monto);
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    // The file is replaced, so the creaMes keys do not interfere.
    escribe(m.carpetas.Empresa + "/Sobregiro.cfg",
            "[01234567-8]\n200412=777\n200501=1\n200512=5\n200509=9\n200510=10\n200511=11\n");
    // Only the period changes. The folders stay April's, and the lookup key comes from the period.
    const DatosMes d = CargaDatosMes(m.carpetas, RPeriodo::de(ano, mes));
    QCOMPARE(d.Busca("01234567-8")->SobregiroMesAnterior, monto);
}

void TestDatosMes::leeConfiguracion()
{
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    const ConfiguracionPago c = CargaDatosMes(m.carpetas, m.periodo).Configuracion;
    QVERIFY(c.AcogeZona);
    QCOMPARE(c.PorcentajeZona, 10.0);
    QCOMPARE(c.SueldoZona, 50000.0);
    QVERIFY(!c.AcogeSemanaCorrida);
    QCOMPARE(c.DiasSemanaCorrida, 0);   // ignored unless the company takes it
    QVERIFY(c.PalabraSueldo);
    QVERIFY(!c.DetalleHorasExtras);
    QCOMPARE(c.TextoGratificacionSinTope.value_or(""), QString("GRATIFICACION LEGAL"));
    // No text was configured for the 25 % gratificación, so the optional is empty.
    QVERIFY(!c.TextoGratificacion25);
    QCOMPARE(NombreInstitucionApv(c, "002"), QString("HABITAT"));
    QCOMPARE(c.PorcAporteSeguroEmpleador, 2.0);
    // 3.0 is in no file, so it is the default rate for open-ended contracts.
    QCOMPARE(c.PorcAporteSeguroIndefinido, 3.0);
}

// The loaded month computed end to end, every amount worked out by hand.
void TestDatosMes::calculaElMesCargado()
{
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    const DatosMes d = CargaDatosMes(m.carpetas, m.periodo);
    // One pay per employee, in table order. pagos[0] is JUAN.
    const std::vector<PagoEmpleado> pagos = CalculaPagoMes(d, QDate(2004, 4, 30));
    QCOMPARE(pagos.size(), size_t(2));
    const PagoEmpleado &p = pagos[0];
    auto texto = [](const std::vector<LineaPago> &ls) {
        QStringList r;
        for (const LineaPago &l : ls)
            r << l.Concepto + '|' + QString::number(l.Monto, 'g', 15);
        return r;
    };
    // Delay 1 h 30 min at 300,000 / 30 x 7 / 45 / 60 a minute = 2,333.33.
    // Gratificación 25 % of (300,000 - 20,000 - 2,333 + 5,833 + 12,000 + 3,000 - 5,833 overtime).
    QCOMPARE(texto(p.Imponibles.Lineas),
             QStringList({"SUELDO 30 DIAS A $ 10000.00 DIARIOS|300000", "2 DIA(S) DE INASISTENCIA|-20000",
                          "1 HORA(S) Y 30 MINUTO(S) DE ATRASOS|-2333", "2.30 HOR.EXT.AL 50%|5833", "BONO|10000",
                          "COMISION|3000", "BONO|2000", "GRATIFICACION LEGAL|73167"}));
    QCOMPARE(p.TotalImponible, 371667.0);
    // 2 x 3,000 in cargas, and colación 1,500 x 28 / 30 = 1,400 for the two absence days. Only the
    // first retroactive row counts.
    QCOMPARE(texto(p.NoImponibles.Lineas),
             QStringList({"2 CARGA(S) FAMILIAR(ES)|6000", "COLACION|1400", "CARGAS RETROACTIVAS (1)|2500", "VIATICO|4000"}));
    // Insurance 0.6 %; AFP 11.44 %; legal 7 % 26,016.69 against a plan of 3 UF;
    // tax base 371,667 - 42,519 - 60,000 - 2,230 below 13.5 UTM.
    QCOMPARE(texto(p.Descuentos.Lineas),
             QStringList({"SEG.CESANTIA(Aporte empleado) 0.60%|2230", "A.F.P. CAPITAL 11.44%|42519",
                          "Isapre BANMEDICA 7.00%|26017", "ADICIONAL ISAPRE BANMEDICA|33983",
                          "SOBREGIRO MES ANTERIOR|12345", "PRESTAMO AUTO CUOTA Nro3 / 12|25000", "ANTICIPOS|80000",
                          "CUOTA SINDICAL|5000"}));
    // 2,230 + 42,519 + 26,017 + 33,983 + 12,345 + 25,000 + 80,000 + 5,000 = 227,094.
    QCOMPARE(p.TotalDescuentos, 227094.0);
    // 371,667 taxable + 13,900 non-taxable - 227,094 deductions = 158,473.
    QCOMPARE(p.Liquido, 158473.0);
    // The second employee was hired on the 16th: 15 days of 500,000.
    QCOMPARE(pagos[1].TotalImponible, 250000.0);
    QCOMPARE(pagos[1].Descuentos.TasaAfp, 10.5 + 0);   // own rate, own SIS empty
}

void TestDatosMes::mesAnteriorSinCarpeta()
{
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    CarpetasMes anterior = m.carpetas;
    // The March folder is never created, so there is no previous month to load.
    anterior.Mes = m.carpetas.Periodo + "/Mes03";
    QVERIFY(!CargaDatosMesAnterior(anterior, RPeriodo::de(2004, 3)).has_value());
}

void TestDatosMes::mesAnteriorDesdeSuCarpeta()
{
    EntornoPrueba e;
    const MesEnCarpetas m = creaMes(e);
    CarpetasMes c = m.carpetas;
    // March gets its own folder and tables, with only the rows the previous-month taxable
    // calculation needs.
    c.Mes = e.subcarpeta("Empresa001/Periodo2004/Mes03");
    CreaTablasMensuales(c.Mes);
    // An unreadable parameter of March does not stop the calculation.
    inserta(c.Mes, "fijos", {{"SUL_MINIMO", "120000"}, {"FAC_MINIMO", "4.75"}, {"UF", "x"}});
    inserta(c.Mes, "tiposmov", {{"MOV_CODIGO", "10"}, {"MOV_NOMBRE", "BONO"}, {"MOV_TIPO", "IMPONIBLE"}});
    inserta(c.Mes, "personal", {{"PER_NUMRUT", "01234567-8"}, {"PER_SUELDO", 280000}, {"PER_HORSEM", 45},
                                {"PER_FECING", QDate(2000, 1, 1)}, {"PER_GRATIF", 25}, {"PER_TOPLEG", "S"}});
    inserta(c.Mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 10000}});
    // The load still succeeds even though March's UF reads "x".
    const std::optional<DatosMes> anterior = CargaDatosMesAnterior(c, RPeriodo::de(2004, 3));
    QVERIFY(anterior.has_value());
    // 280,000 + the 10,000 bonus = 290,000, plus a gratificación capped at 47,500 (120,000 x 4.75
    // / 12), gives 337,500.
    const DatosMes actual = CargaDatosMes(m.carpetas, m.periodo);
    // 290,000 with the gratificación capped at March's Redondea(120,000 x 4.75 / 12).
    QCOMPARE(ImponibleMesAnterior(actual, &*anterior, "01234567-8", QDate(2004, 4, 30)), 337500.0);
}

QTEST_GUILESS_MAIN(TestDatosMes)
#include "test_datos_mes.moc"
