// The Previred work table built from the pay: each case is one employee of
// the April 2004 test month (UF 20,000, cap 60 UF = 1,200,000, AFP CAPITAL
// 10 % + 1.44 % SIS with Previred code 03, FONASA, salary 300,000), its
// columns worked by hand; the contributions are the slip's deductions.
#include "declarations/archivo_previred.h"
#include "declarations/planilla_previred.h"
#include "declarations/totales_previred.h"
#include "payroll/mes_prueba.h"
#include "mes_previred.h"
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "support/cifras_prueba.h"
#include "support/entorno_prueba.h"

#include <QtTest>

using namespace previred;

namespace {

// Checks the previred work table that ConstruyeLineas builds from a month's pay, along with the
// helpers around it. These cover missing institution codes, storing rows and writing the
// fixed-width file, line numbering, totals per institution, and the load of CCAF instalments. Each
// case starts from a Caso holding the base test month, declaration extras keyed by the first
// employee's RUT, and declaration parameters; an Ajuste lambda changes it before the build.
// columnas compares only the named columns of chosen output lines, read from a compact
// "line:column=value" string, and leaves every other column unchecked. Database cases create
// tables in an EntornoPrueba folder, insert rows and read them back through db::Consulta.
struct Caso {
    nomina::DatosMes datos = prueba::mesBase();
    DatosDeclaracion extra;
    ParametrosDeclaracion p;
    nomina::Empleado &e() { return datos.Empleados[0]; }
    PersonalDeclaracion &x() { return extra.Personal[datos.Empleados[0].PER_NUMRUT]; }
};

using Ajuste = std::function<void(Caso &)>;

} // namespace

// Lets a std::function travel in a QTest data column, so each row carries its own change to the
// Caso.
Q_DECLARE_METATYPE(Ajuste)

class TestPlanillaPrevired : public QObject {
    Q_OBJECT
private slots:
    void columnas_data();
    void columnas();
    void contribucionesSonLasDeLaLiquidacion();
    void rutsQueCompartenDigitosDetienen();
    void codigosFaltantes();
    void codigoGuardadoVacio_data();
    void codigoGuardadoVacio();
    void construyeEnLaTablaYSeEscribe();
    void cancelarNoConstruye();
    void lineasYRenumeracion();
    void totalesPorInstitucion();
    void totalesDeTablaVacia();
    void nombreApv_data();
    void nombreApv();
    void cuotaCajaQueTomoUnFiniquito_data();
    void cuotaCajaQueTomoUnFiniquito();
};

void TestPlanillaPrevired::columnas_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<int>("lineas");
    QTest::addColumn<QString>("esperado");   // "n:columna=valor" separated by ";"

    // With no change one line results. cotiza_afp 34,320 is 11.44 % of 300,000 and cotiza_fonasa
    // 21,000 is 7 % of it, and a line without movement leaves fec_desde empty.
    QTest::newRow("base") << Ajuste([](Caso &) {}) << 1
        << "0:per_numrut=1234567;0:per_digver=8;0:reg_previ=AFP;0:tipo_trab=0;0:dias_trab=30;0:nom_afp=3;"
           "0:impo_afp=300000;0:cotiza_afp=34320;0:cotiza_fonasa=21000;0:renta_imp_fonasa=300000;"
           "0:cod_inst_salud=7;0:impo_isapre=0;0:tramo_fam=D;0:cod_movi=0;0:fec_desde=;0:tipo_linea=00;"
           "0:linea=1;0:numlinea=1;0:peridesde=042004;0:per_tipopago=1;0:inst_apvc=000;0:sub_trab_jov=N;"
           "0:cod_afp_volun=0;0:num_per_cotiza=0;0:codigo_ccaf=0;0:cod_mutual=0";
    // Hired on the 10th and retired on the 20th gives 11 days, 110,000 taxable and 12,584 = 11.44
    // % of it. The retirement goes on a second line of tipo 01 with its own dates, no
    // contribution, no days and an empty numlinea.
    QTest::newRow("ingresa y se retira en el mes") << Ajuste([](Caso &c) {
        c.e().PER_FECING = QDate(2004, 4, 10);
        c.e().PER_FECRET = QDate(2004, 4, 20);
    }) << 2
        << "0:cod_movi=1;0:fec_desde=10/04/2004;0:fec_hasta=10/04/2004;0:dias_trab=11;0:impo_afp=110000;"
           "0:cotiza_afp=12584;1:tipo_linea=01;1:cod_movi=2;1:fec_desde=20/04/2004;1:fec_hasta=20/04/2004;"
           "1:linea=2;1:nom_afp=3;1:cotiza_afp=0;1:dias_trab=0;1:numlinea=;1:cod_afp_volun=00";
    // A retirement date typed in the employee editor before the month: the
    // month does not pay him, and he is not declared.
    QTest::newRow("retirado antes del mes") << Ajuste([](Caso &c) { c.e().PER_FECRET = QDate(2004, 3, 31); }) << 0 << "";
    // A five-day licence from the 5th shows as cod_movi 3 from 05/04 to 09/04, leaving 25 days and
    // 250,000 taxable.
    QTest::newRow("licencia") << Ajuste([](Caso &c) {
        c.e().Inasistencias.push_back(prueba::licencia(5));
        c.extra.Ausencias[c.e().PER_NUMRUT].push_back({QDate(2004, 4, 5), 5, "Licencia Médica"});
    }) << 1 << "0:cod_movi=3;0:fec_desde=05/04/2004;0:fec_hasta=09/04/2004;0:dias_trab=25;0:impo_afp=250000";
    // Hired on the 10th gives 21 days. Two dependants with an income of 100,000 fall in tramo A
    // with an allowance of 5,600.
    QTest::newRow("ingresa el 10 con dos cargas") << Ajuste([](Caso &c) {
        c.e().PER_FECING = QDate(2004, 4, 10);
        c.e().PER_CARGAS = 2;
        c.e().PER_MTOCAR = 100000;
    }) << 1 << "0:tramo_fam=A;0:num_car_sim=2;0:asig_fam=5600;0:dias_trab=21;0:cod_movi=1";
    // The same two dependants with an income of 200,000 fall in tramo B with 6,000, so the tramo
    // follows PER_MTOCAR.
    QTest::newRow("dos cargas sin movimiento") << Ajuste([](Caso &c) {
        c.e().PER_CARGAS = 2;
        c.e().PER_MTOCAR = 200000;
    }) << 1 << "0:tramo_fam=B;0:asig_fam=6000";
    // A fund rate of zero declares the worker as SIP with tipo_trab 2, no fund code, no base and
    // no contribution.
    QTest::newRow("afp con cotizacion 0") << Ajuste([](Caso &c) { c.e().AFP_COTIZA = 0.0; }) << 1
        << "0:reg_previ=SIP;0:tipo_trab=2;0:nom_afp=0;0:impo_afp=0;0:cotiza_afp=0";
    // A 12 % rate set on the employee changes tipo_trab to 1 and gives 12 % of 300,000 = 36,000.
    QTest::newRow("tasa propia distinta") << Ajuste([](Caso &c) { c.e().AFP_COTIZA = 12.0; }) << 1
        << "0:tipo_trab=1;0:cotiza_afp=36000";
    // Fund code 09 makes the worker INP: the fund columns are zeroed and cotiza_inp carries the
    // contribution. With insurance, 1,800 and 7,200 are 0.6 % and 2.4 % of 300,000.
    QTest::newRow("INP con seguro") << Ajuste([](Caso &c) {
        c.e().AFP_CODIGO = "09";
        c.e().TIENE_SEGURO = "S";
    }) << 1
        << "0:reg_previ=INP;0:nom_afp=8;0:cotiza_afp=0;0:impo_afp=0;0:cotiza_inp=56520;0:codigo_ex_caja=901;"
           "0:tasa_ex_caja=7;0:renta_imp_fonasa=300000;0:imponible_seg_cesa=300000;0:aporte_trab=1800;"
           "0:aporte_emple=7200";
    // A salary of 2,000,000 is cut to the 1,200,000 cap for the fund and health bases, giving
    // 11.44 % = 137,280 and 7 % = 84,000.
    QTest::newRow("sobre el tope") << Ajuste([](Caso &c) { c.e().PER_SUELDO = 2000000; }) << 1
        << "0:impo_afp=1200000;0:cotiza_afp=137280;0:cotiza_fonasa=84000;0:renta_imp_fonasa=1200000";
    // A plan of 3 UF plus 0.5 UF makes 3.5 UF at 20,000 = 70,000, split into the 21,000 legal part
    // and 49,000 additional. The insurer stored as 05 is declared under its mapped code 04.
    QTest::newRow("isapre 3 UF + 0.5") << Ajuste([](Caso &c) {
        c.e().ISA_CODIGO = "05";
        c.e().ISA_VALUF = 3;
        c.e().ISA_LEY18 = 0.5;
        c.extra.CodigosIsapre.insert("05", "04");
    }) << 1
        << "0:cod_inst_salud=4;0:moneda_plan=2;0:cotiza_pactada=3.5;0:impo_isapre=300000;"
           "0:cotiza_isapre=21000;0:cotiza_adicio=49000;0:monto_ges=0;0:cotiza_fonasa=0";
    // With a CCAF and V5 at 0.6 %, 1,800 goes to the CCAF as cot_ccaf_no_isap, and the health
    // column drops from 21,000 to 19,200.
    QTest::newRow("fonasa con V5 y caja") << Ajuste([](Caso &c) {
        c.p.Caja = "LOS ANDES";
        c.p.CajaCodPrevi = "02";
        c.p.V5 = 0.6;
    }) << 1
        << "0:codigo_ccaf=2;0:impo_ccaf=300000;0:cot_ccaf_no_isap=1800;0:cotiza_fonasa=19200;0:desc_cargas_inp=0";
    // V2 without a CCAF leaves health at 21,000 and places 4,000 under desc_cargas_inp for the one
    // dependant.
    QTest::newRow("fonasa con V2") << Ajuste([](Caso &c) {
        c.p.V2 = 0.6;
        c.e().PER_CARGAS = 1;
        c.e().PER_MTOCAR = 100000;
    }) << 1 << "0:cotiza_fonasa=21000;0:cot_ccaf_no_isap=0;0:desc_cargas_inp=4000;0:codigo_ccaf=0";
    // For a household worker, the substitute base is the 300,000 pay, and 1.5 % of it gives 4,500.
    QTest::newRow("trabajadora de casa particular") << Ajuste([](Caso &c) {
        c.x().PER_CASAPART = true;
        c.datos.Parametros.CotCasaPart = 1.5;
    }) << 1 << "0:renta_sust_afp=300000;0:tasa_pac_sust=1.5;0:aporte_indem_sust=4500";
    // A second APV goes on its own line of tipo 01 with its institution, contract and amount,
    // while the main line's cotiza_apvi stays 0.
    QTest::newRow("segundo APV") << Ajuste([](Caso &c) {
        c.e().COD_APV2 = "002";
        c.e().MONTO_APV2 = 25000;
        c.x().CONTRATO_APV2 = "C-77";
    }) << 2
        << "1:tipo_linea=01;1:inst_apvi=002;1:num_contra_apvi=C-77;1:cotiza_apvi=25000;1:cod_movi=0;"
           "1:nom_afp=0;0:cotiza_apvi=0";
    // February 2024 checks the leap day, since the volunteer cessation line ends on 29-02-2024.
    // The RUT 7654321-K is split into number and check digit on both lines.
    QTest::newRow("VOL en febrero bisiesto") << Ajuste([](Caso &c) {
        c.datos.Periodo = RPeriodo::de(2024, 2);
        c.x().CESE_COT_VOL = "S";
        c.x().RUT_VOL = "7654321-K";
        c.x().APEPAT_VOL = "DIAZ";
    }) << 2
        << "0:peridesde=022024;0:rut_afi_volun=7654321;0:dv_afi_volun=K;0:num_per_cotiza=1;"
           "1:tipo_linea=03;1:cod_mov_per_volun=10;1:fec_hasta_volun=29-02-2024;1:rut_afi_volun=7654321;"
           "1:ape_pat_volun=DIAZ;1:cod_afp_volun=0;1:num_per_cotiza=1";
    // With the employer paying SIS, aporte_sis is 1.44 % of 300,000 = 4,320, and the worker's
    // cotiza_afp falls to 10 %, 30,000.
    QTest::newRow("SIS pagado por el empleador") << Ajuste([](Caso &c) {
        c.datos.Parametros.PagaSis = true;
        c.e().AFP_SIS = 1.44;
    }) << 1 << "0:aporte_sis=4320;0:cotiza_afp=30000";
    QTest::newRow("SIS con medio peso exacto") << Ajuste([](Caso &c) {
        // 661,250 x 1.88 / 100 = 12,431.5, half up.
        c.datos.Parametros.PagaSis = true;
        c.e().AFP_SIS = 1.88;
        c.e().PER_SUELDO = 661250;
    }) << 1 << "0:impo_afp=661250;0:aporte_sis=12432";
    QTest::newRow("SIS con licencia sobre el tope prorrateado") << Ajuste([](Caso &c) {
        // 26 days of 2,500,000 = 2,166,667 above the cap prorated to
        // 1,200,000 x 26 / 30 = 1,040,000, the declared base. Licence part:
        // the previous month's 2,500,000 is above the cap, so 4 days of the
        // cap, 4 x 1,200,000 / 30 = 160,000. SIS: 1.44 % of 160,000 (2,304)
        // + 1.44 % of 1,040,000 (14,976).
        c.datos.Parametros.PagaSis = true;
        c.e().AFP_SIS = 1.44;
        c.e().PER_SUELDO = 2500000;
        c.e().Inasistencias.push_back(prueba::licencia(4));
    }) << 1 << "0:impo_afp=1040000;0:aporte_sis=17280";
    QTest::newRow("INP con dos movimientos") << Ajuste([](Caso &c) {
        // Hired on the 10th and retired on the 20th: 11 days of 300,000 =
        // 110,000, plus a bonus of 1,000; the second movement's line
        // declares the same taxable pay as the main line.
        c.e().AFP_CODIGO = "09";
        c.e().PER_FECING = QDate(2004, 4, 10);
        c.e().PER_FECRET = QDate(2004, 4, 20);
        c.e().Movimientos.push_back(prueba::movimiento("10", 1000));
    }) << 2 << "0:renta_imp_fonasa=111000;1:tipo_linea=01;1:cod_movi=2;1:renta_imp_fonasa=111000;1:codigo_ex_caja=901";
    // V3 at 0.95 % and V6 at 0.93 % of 300,000 give 2,850 and 2,790.
    QTest::newRow("accidentes y mutual") << Ajuste([](Caso &c) {
        c.p.V3 = 0.95;
        c.p.V6 = 0.93;
        c.p.Mutual = "ACHS";
        c.p.MutualCodPrevi = "01";
    }) << 1 << "0:cotiza_acc_trab=2850;0:cotiza_mutual=2790;0:cod_mutual=1;0:impo_mutual=300000";
    QTest::newRow("accidentes y mutual con tasas sumadas y medio peso") << Ajuste([](Caso &c) {
        // 0.95 + 0.85 = 1.8 % of 200,250 = 3,604.5, up to 3,605 each, where
        // the rates added and multiplied in binary give 3,604.4999...
        c.p.V3 = 0.95;
        c.p.V4 = 0.85;
        c.p.V6 = 0.95;
        c.p.V7 = 0.85;
        c.p.Mutual = "ACHS";
        c.e().PER_SUELDO = 200250;
    }) << 1 << "0:cotiza_acc_trab=3605;0:cotiza_mutual=3605";
    QTest::newRow("topes en UF con medio peso") << Ajuste([](Caso &c) {
        // UF 37,000.45 x 90 = 3,330,040.5 for both caps: 3,330,041 (the
        // binary product is 3,330,040.4999...). The household worker's
        // compensation: 1.5 % of 3,330,040.5 = 49,950.6 -> 49,951.
        c.datos.Parametros.ValorUF = 37000.45;
        c.datos.Parametros.TopeImponible = 90;
        c.datos.Parametros.TopeSegCesantia = 90;
        c.datos.Parametros.CotCasaPart = 1.5;
        c.x().PER_CASAPART = true;
        c.e().PER_SUELDO = 4000000;
    }) << 1 << "0:impo_afp=3330041;0:renta_imp_fonasa=3330041;0:renta_sust_afp=3330041;0:aporte_indem_sust=49951";
    // An empresarial worker pays neither accident rate even with V3 and V6 set.
    QTest::newRow("empresarial") << Ajuste([](Caso &c) {
        c.p.V3 = 0.95;
        c.p.V6 = 0.93;
        c.x().PER_EMPRESARIAL = true;
    }) << 1 << "0:cotiza_acc_trab=0;0:cotiza_mutual=0";
    // Loan and leasing instalments given in the extras are carried into their CCAF columns as they
    // stand.
    QTest::newRow("prestamos de la caja") << Ajuste([](Caso &c) {
        c.p.Caja = "LOS ANDES";
        c.p.CajaCodPrevi = "02";
        c.extra.CuotasCaja.insert(c.e().PER_NUMRUT, 15000);
        c.extra.CuotasLeasing.insert(c.e().PER_NUMRUT, 3000);
    }) << 1 << "0:presta_ccaf=15000;0:desc_leas_ccaf=3000";
}

void TestPlanillaPrevired::columnas()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(int, lineas);
    QFETCH(QString, esperado);
    Caso c;
    // x() indexes extra.Personal by the employee's RUT. Calling it before the ajuste gives every
    // case that entry, including cases whose ajuste never touches it.
    c.x();
    ajuste(c);
    const std::vector<FilaPrevired> filas = ConstruyeLineas(c.datos, nullptr, c.extra, c.p);
    // The line count is checked first, so a missing line fails here before filas is indexed.
    QCOMPARE(int(filas.size()), lineas);
    // Each pair compares line n's column after TextoValor renders it as text, so an empty expected
    // value means the column must render empty.
    for (const QString &par : esperado.split(';', Qt::SkipEmptyParts)) {
        const int n = par.section(':', 0, 0).toInt();
        // The column is taken between the first ':' and the first '=', and the value is everything
        // after that '='.
        const QString col = par.section(':', 1).section('=', 0, 0);
        const QString valor = par.section('=', 1);
        const QString real = linea_fija::TextoValor(filas[size_t(n)].value(col));
        QVERIFY2(real == valor, qPrintable(QString("line %1 %2: %3, expected %4").arg(n).arg(col, real, valor)));
    }
}

void TestPlanillaPrevired::contribucionesSonLasDeLaLiquidacion()
{
    // ISAPRE worker above the cap with a licence and unemployment insurance:
    // whatever the proration, the table carries the slip's amounts.
    Caso c;
    c.e().PER_SUELDO = 2500000;
    c.e().ISA_CODIGO = "05";
    c.e().ISA_PESOS = 150000;
    c.e().TIENE_SEGURO = "S";
    c.e().Inasistencias.push_back(prueba::licencia(4));
    c.extra.CodigosIsapre.insert("05", "04");
    // The slip is computed for the month's last day, and the table's first line must repeat its
    // deductions.
    const nomina::PagoEmpleado pago = nomina::CalculaPago(c.datos, c.e(), QDate(2004, 4, 30));
    const auto f = ConstruyeLineas(c.datos, nullptr, c.extra, c.p).front();
    // vistas counts the four deduction types matched, so the test fails if the slip lacks any of
    // them.
    int vistas = 0;
    for (const nomina::LineaPago &l : pago.Descuentos.Lineas) {
        switch (l.Tipo) {
        case nomina::TipoLinea::CotizacionAfp: QCOMPARE(f.value("cotiza_afp").toDouble(), l.Monto); break;
        case nomina::TipoLinea::SaludLegal: QCOMPARE(f.value("cotiza_isapre").toDouble(), l.Monto); break;
        case nomina::TipoLinea::AdicionalSalud: QCOMPARE(f.value("cotiza_adicio").toDouble(), l.Monto); break;
        case nomina::TipoLinea::SeguroCesantia: QCOMPARE(f.value("aporte_trab").toDouble(), l.Monto); break;
        default: continue;
        }
        ++vistas;
    }
    QCOMPARE(vistas, 4);
    // The cap prorated to 26 of 30 days: 60 UF x 20,000 x 26 / 30.
    QCOMPARE(f.value("impo_afp").toDouble(), 1040000.0);
    QCOMPARE(f.value("dias_trab").toDouble(), 26.0);
}

void TestPlanillaPrevired::rutsQueCompartenDigitosDetienen()
{
    Caso c;
    // The base employee is 01234567-8. Adding 01234567-9 with the same digits but another check
    // digit stops the build with an error naming both surnames.
    nomina::Empleado otro = prueba::empleadoBase();
    otro.PER_NUMRUT = "01234567-9";
    otro.PER_APEPAT = "GOMEZ";
    c.datos.Empleados.push_back(otro);
    try {
        ConstruyeLineas(c.datos, nullptr, c.extra, c.p);
        QFAIL("built");
    } catch (const nomina::ErrorCalculoPago &x) {
        QVERIFY2(x.texto.contains("PEREZ") && x.texto.contains("GOMEZ"), qPrintable(x.texto));
    }
}

void TestPlanillaPrevired::codigosFaltantes()
{
    // Each kind of missing code is reported once, in the order fund, insurer, CCAF, mutual. The
    // causes are a blanked fund code, an insurer mapped to an empty code, and a CCAF and mutual
    // named without one.
    Caso c;
    c.datos.Afps["01"].COD_PREVIRED = "";
    c.e().ISA_CODIGO = "05";
    c.extra.CodigosIsapre.insert("05", "");
    c.extra.NombresIsapre.insert("05", "BANMEDICA");
    c.p.Caja = "LOS ANDES";
    c.p.Mutual = "ACHS";
    const QList<CodigoFaltante> f = CodigosFaltantes(c.datos, c.extra, c.p);
    QCOMPARE(f.size(), 4);
    // The fund and insurer messages name the institution and break the line with \r, whereas the
    // CCAF and mutual messages name none.
    QCOMPARE(MensajeCodigoFaltante(f[0]),
             QString("Señor usuario, debe ingresar el código de Previred para esta AFP: CAPITAL\r"
                     "antes de continuar con esta operación"));
    QCOMPARE(MensajeCodigoFaltante(f[1]),
             QString("Señor usuario, debe ingresar el código de Previred para esta Isapre: BANMEDICA\r"
                     "antes de continuar con esta operación"));
    QCOMPARE(MensajeCodigoFaltante(f[2]), QString("Señor usuario debe ingresar el código de PreviRed para la CCAF"));
    QCOMPARE(MensajeCodigoFaltante(f[3]),
             QString("Señor usuario debe ingresar el código de PreviRed para la Mutual de Seguridad"));
}

void TestPlanillaPrevired::codigoGuardadoVacio_data()
{
    QTest::addColumn<QString>("afp");
    QTest::addColumn<QString>("isapre");
    QTest::addColumn<QString>("faltan");   // kinds missing, in order: A fund, I insurer
    // A stored "0" counts as missing for the fund, while a fund coded "00" is not reported. For
    // the insurer, both "0" and "00" are missing.
    QTest::newRow("AFP guardada sin código") << "0" << "04" << "A";
    QTest::newRow("AFP 00, fuera de las AFP") << "00" << "04" << "";
    QTest::newRow("Isapre guardada sin código") << "03" << "0" << "I";
    QTest::newRow("Isapre 00") << "03" << "00" << "I";
    QTest::newRow("ambos con código") << "03" << "04" << "";
}

void TestPlanillaPrevired::codigoGuardadoVacio()
{
    QFETCH(QString, afp);
    QFETCH(QString, isapre);
    QFETCH(QString, faltan);
    Caso c;
    c.datos.Afps["01"].COD_PREVIRED = afp;
    c.e().ISA_CODIGO = "05";
    c.extra.CodigosIsapre.insert("05", isapre);
    QString r;
    for (const CodigoFaltante &f : CodigosFaltantes(c.datos, c.extra, c.p))
        r += f.tipo == CodigoFaltante::Afp ? "A" : f.tipo == CodigoFaltante::Isapre ? "I" : "?";
    QCOMPARE(r, faltan);
}

void TestPlanillaPrevired::construyeEnLaTablaYSeEscribe()
{
    // Built rows stored as their columns hold them and written to the file.
    EntornoPrueba en;
    const QString mes = en.subcarpeta("mes");
    db::creaTabla(mes, "previred", ColumnasTabla("previred"));
    Caso c;
    c.e().PER_FECING = QDate(2004, 4, 10);
    c.e().PER_FECRET = QDate(2004, 4, 20);
    c.x().PER_SEXO = "M";
    c.x().PER_NACION = "CHILENA";
    // ContenidoArchivo receives only the folder, so the file is written from the rows InsertaFilas
    // stored, not from the built vector.
    InsertaFilas(mes, ConstruyeLineas(c.datos, nullptr, c.extra, c.p));
    const QByteArray archivo = ContenidoArchivo(mes);
    const QList<QByteArray> l = archivo.split('\n');
    // The hire-and-retire case gives two lines. Three pieces after the split mean the last line
    // also ends with a newline.
    QCOMPARE(l.size(), 3);
    QCOMPARE(l[0].size(), 862);
    // The RUT is written zero-padded to eleven digits, followed by its check digit.
    QCOMPARE(l[0].left(12), QByteArray("00001234567" "8"));
    QCOMPARE(l[0].mid(102, 2), QByteArray("M0"));
    // The slice holds tipo_linea and cod_movi, two characters each, then both movement dates with
    // hyphens: 00 and 01 on the main line, 01 and 02 on the retirement line.
    QCOMPARE(l[0].mid(124, 24), QByteArray("0001" "10-04-2004" "10-04-2004"));
    QCOMPARE(l[1].mid(124, 24), QByteArray("0102" "20-04-2004" "20-04-2004"));
}

void TestPlanillaPrevired::cancelarNoConstruye()
{
    EntornoPrueba en;
    const nomina::CarpetasMes carpetas = prueba::creaMesPrevired(en, "LOS ANDES");
    // A stale row for RUT 99 shows whether the table was rebuilt.
    db::Consulta(carpetas.Mes, "insert into previred (per_numrut, tipo_linea) values (99, '00')").ejecuta();
    int preguntas = 0;
    // The callback is asked once, about the missing CCAF code. Answering false makes
    // PreparandoPrevi return false.
    QVERIFY(!PreparandoPrevi(carpetas, RPeriodo::de(2004, 4), [&](const CodigoFaltante &f) {
        ++preguntas;
        return f.tipo != CodigoFaltante::Caja;
    }));
    QCOMPARE(preguntas, 1);
    db::Consulta q(carpetas.Mes, "select count(*) as n from previred where per_numrut = 99");
    q.abre();
    // After cancelling, the stale row is still there.
    QCOMPARE(q.entero("n"), 1LL);

    // With the code entered the build replaces the table.
    QVERIFY(PreparandoPrevi(carpetas, RPeriodo::de(2004, 4), [&](const CodigoFaltante &) {
        db::Consulta(carpetas.Mes, "update fijos set CAJA_COD_PREVI = '02'").ejecuta();
        return true;
    }));
    db::Consulta r(carpetas.Mes, "select per_numrut, codigo_ccaf from previred");
    r.abre();
    QCOMPARE(r.numero("per_numrut"), 1234567.0);
    QCOMPARE(r.numero("codigo_ccaf"), 2.0);
    r.siguiente();
    QVERIFY(r.eof());
}

void TestPlanillaPrevired::lineasYRenumeracion()
{
    EntornoPrueba en;
    const QString mes = en.subcarpeta("mes");
    db::creaTabla(mes, "previred", ColumnasTabla("previred"));
    // Rows go in out of order, with linea stored as text.
    for (const char *sql : {"insert into previred (per_numrut, tipo_linea, linea) values (2, '01', '10')",
                            "insert into previred (per_numrut, tipo_linea, linea) values (2, '00', '1')",
                            "insert into previred (per_numrut, tipo_linea, linea) values (1, '00', '1')",
                            "insert into previred (per_numrut, tipo_linea, linea) values (2, '01', '9')"})
        db::Consulta(mes, sql).ejecuta();
    // UltimaLineaTrabajador gives 10 rather than 9 for RUT 2, so it compares linea as a number,
    // and it gives 0 for a RUT with no rows.
    QCOMPARE(UltimaLineaTrabajador(mes, 2), 10);
    QCOMPARE(UltimaLineaTrabajador(mes, 3), 0);
    // The expected order puts RUT 1 before RUT 2 and RUT 2's main 00 line before its 01 lines.
    // Among those 01 lines, linea 10 gets 3 and linea 9 gets 4.
    RenumeraLineas(mes);
    db::Consulta q(mes, "select numlinea, linea from previred order by numlinea");
    q.abre();
    QStringList r;
    for (; !q.eof(); q.siguiente())
        r << q.texto("numlinea") + ":" + q.texto("linea");
    QCOMPARE(r, QStringList({"1:1", "2:1", "3:10", "4:9"}));
}

void TestPlanillaPrevired::totalesPorInstitucion()
{
    EntornoPrueba en;
    const auto c = prueba::creaMesPrevired(en);
    db::creaTabla(c.Datos, "afp", ColumnasTabla("afp"));
    db::creaTabla(c.Datos, "isapre", ColumnasTabla("isapre"));
    // Fund and insurer names come from these data tables, looked up by COD_PREVIRED: fund codes 05
    // and 33 and insurer code 04.
    inserta(c.Datos, "afp", {{"AFP_CODIGO", "11"}, {"AFP_NOMBRE", "HABITAT"}, {"COD_PREVIRED", "05"}});
    inserta(c.Datos, "afp", {{"AFP_CODIGO", "12"}, {"AFP_NOMBRE", "CAPITAL"}, {"COD_PREVIRED", "33"}});
    inserta(c.Datos, "isapre", {{"ISA_CODIGO", "21"}, {"ISA_NOMBRE", "COLMENA"}, {"COD_PREVIRED", "04"}});
    const QString m = c.Mes;
    // Per-fund totals add cotiza_afp and aporte_sis, so code 5 sums 1,000 + 200 + 1,800 = 3,000.
    inserta(m, "previred", {{"nom_afp", 5}, {"cotiza_afp", 1000}, {"aporte_sis", 200}, {"cod_inst_salud", 7},
                                        {"cotiza_fonasa", 21000}, {"desc_cargas_inp", 1000}, {"inst_apvi", "005"},
                                        {"cotiza_apvi", 0}, {"presta_ccaf", 5000}, {"cotiza_mutual", 99}});
    // The insurer's total adds cotiza_isapre and cotiza_adicio: 3,000 + 100 = 3,100.
    inserta(m, "previred", {{"nom_afp", 33}, {"cotiza_afp", 500}, {"cod_inst_salud", 4}, {"cotiza_isapre", 3000},
                                        {"cotiza_adicio", 100}, {"inst_apvi", "033"}, {"cotiza_apvi", 700}});
    inserta(m, "previred", {{"nom_afp", 5}, {"cotiza_afp", 1800}, {"cod_inst_salud", 7}, {"inst_apvc", "000"}});
    inserta(m, "previred", {{"nom_afp", 99}, {"cotiza_afp", 4000}});   // a fund with no row: left out
    // The health line nets desc_cargas_inp, 21,000 - 1,000 = 20,000. The APV line is named from
    // the list entry for 033, while the zero APV for 005 and the mutual amount, with no mutual
    // named, give no row.
    const QList<FilaTotal> filas = LlenaTotales(m, c.Datos, "LOS ANDES", "", {"005 Habitat", "033 Capital"});
    QStringList r;
    for (const FilaTotal &f : filas)
        r << f.nombre + "=" + QString::number(f.monto, 'f', 0);
    QCOMPARE(r, QStringList({"HABITAT=3000", "CAPITAL=500", "INP=20000", "COLMENA=3100", "LOS ANDES=5000",
                             "A.P.V. Capital=700"}));
    const reporte::DocumentoPreparado d = ReporteTotalesPreviRed(filas, "Totales para PreviRed");
    // The prepared report must have no figure without a value and none out of place.
    QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString());
    const QStringList textos = d.textos(1);
    // 32,300 is the sum of the six rows: 3,000 + 500 + 20,000 + 3,100 + 5,000 + 700.
    QVERIFY2(textos.contains("32,300"), qPrintable(textos.join('|')));
    QVERIFY(textos.contains("Total:"));
    QVERIFY(textos.contains("mes de: Abril"));
}

void TestPlanillaPrevired::totalesDeTablaVacia()
{
    EntornoPrueba en;
    const auto c = prueba::creaMesPrevired(en);
    // On an empty table, the health line, the CCAF and the mutual still appear with 0, while funds
    // and insurers without rows do not.
    const QList<FilaTotal> filas = LlenaTotales(c.Mes, c.Datos, "LOS ANDES", "ACHS", {});
    QStringList r;
    for (const FilaTotal &f : filas)
        r << f.nombre + "=" + QString::number(f.monto, 'f', 0);
    QCOMPARE(r, QStringList({"INP=0", "LOS ANDES=0", "ACHS=0"}));
}

void TestPlanillaPrevired::cuotaCajaQueTomoUnFiniquito_data()
{
    QTest::addColumn<QVariant>("tomadas");   // FIN_CUOTAS as stored
    QTest::addColumn<QString>("toma");       // 02/3's DET_TOMA: who took it
    QTest::addColumn<int>("caja");
    // The settlement's list names 02/3 and DET_TOMA marks it as the settlement's, so only 01/2
    // reaches the CCAF: 10,000.
    QTest::newRow("cuotas guardadas") << QVariant("1:02/3:04/2004:15000;1:03/3:05/2004:15000") << "F:2004-03-31" << 10000;
    // A null list with the settlement's mark gives the same 10,000.
    QTest::newRow("finiquito anterior a las cuotas guardadas") << QVariant() << "F:2004-03-31" << 10000;
    // A settlement that took nothing, its list empty (or NULL, as one saved
    // before the list was kept): April, closed and reopened, took 02/3 with
    // its pay and its mark says so; the pay of April reopened deducts it
    // again and the fund is told: 25,000. Old code read NULL as "took
    // everything after its month" and said 10,000.
    QTest::newRow("no tomó nada, lista vacía") << QVariant("") << "M:04/2004" << 25000;
    QTest::newRow("no tomó nada, lista nula") << QVariant() << "M:04/2004" << 25000;
}

// A worker settled on 31/03/2004 and hired again on 01/04/2004: his CCAF
// loan of the first employment had 02/3 of April (15,000) taken by the
// settlement (its mark on the instalment), which April's slip does not
// deduct; the fund is told only of 01/2 (10,000) of the loan granted on
// 01/04/2004. Owed, 02/3 is April's too: 15,000 + 10,000 = 25,000.
void TestPlanillaPrevired::cuotaCajaQueTomoUnFiniquito()
{
    QFETCH(QVariant, tomadas);
    QFETCH(QString, toma);
    QFETCH(int, caja);
    EntornoPrueba en;
    const auto c = prueba::creaMesPrevired(en);
    // The settlement lives in the company folder and the loans in the period folder, apart from
    // the month.
    db::creaTabla(c.Empresa, "finiqui", ColumnasTabla("finiqui"));
    db::creaTabla(c.Periodo, "prestamo", ColumnasTabla("prestamo"));
    db::creaTabla(c.Periodo, "detprest", ColumnasTabla("detprest"));
    const QString rut = "01234567-8";
    db::Consulta(c.Mes, "update personal set PER_FECING = '2004-04-01'").ejecuta();
    inserta(c.Empresa, "finiqui", {{"FIN_NUMRUT", rut}, {"FIN_FECFIN", "2004-03-31"}, {"FIN_CUOTAS", tomadas}});
    inserta(c.Periodo, "prestamo", {{"PER_NUMRUT", rut}, {"PRE_NUMERO", 1}, {"PRE_FECHA", "2004-02-10"}, {"PRE_CAJA", "S"}});
    inserta(c.Periodo, "prestamo", {{"PER_NUMRUT", rut}, {"PRE_NUMERO", 2}, {"PRE_FECHA", "2004-04-01"}, {"PRE_CAJA", "S"}});
    // The first loan's 02/3 falls in April. Whether it is paid, and who took it, follow the row's
    // toma.
    inserta(c.Periodo, "detprest", {{"DET_NUMRUT", rut}, {"DET_NUMERO", 1}, {"DET_CUOTA", "02/3"}, {"DET_FECHA", "04/2004"},
                                    {"DET_MONTO", 15000}, {"DET_PAGADO", toma.isEmpty() ? "NO" : "SI"},
                                    {"DET_TOMA", toma.isEmpty() ? QVariant() : QVariant(toma)}, {"PRE_CAJA", "S"}});
    inserta(c.Periodo, "detprest", {{"DET_NUMRUT", rut}, {"DET_NUMERO", 2}, {"DET_CUOTA", "01/2"}, {"DET_FECHA", "04/2004"},
                                    {"DET_MONTO", 10000}, {"DET_PAGADO", "NO"}, {"PRE_CAJA", "S"}});
    // The declaration load must report, for the RUT, the CCAF amount the row expects.
    QCOMPARE(CargaDatosDeclaracion(c, RPeriodo::de(2004, 4)).CuotasCaja.value(rut), double(caja));
    // The slip's own load leaves it out the same way.
    const nomina::DatosMes datos = nomina::CargaDatosMes(c, RPeriodo::de(2004, 4));
    // The slip's load keeps one instalment when 02/3 belongs to the settlement, and both when
    // April took it.
    QCOMPARE(int(datos.Busca(rut)->Cuotas.size()), caja == 10000 ? 1 : 2);
}

void TestPlanillaPrevired::nombreApv_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nombre");
    // NombreApv matches the code as a number, so "5" finds "005". For a repeated code it keeps the
    // last entry and returns the text after the code. No match, or an empty code, gives empty.
    QTest::newRow("exacto") << "005" << "HABITAT";
    QTest::newRow("como numero") << "5" << "HABITAT";
    QTest::newRow("ultima gana") << "33" << "CAPITAL NUEVA";
    QTest::newRow("sin entrada") << "8" << "";
    QTest::newRow("vacio") << "" << "";
}

void TestPlanillaPrevired::nombreApv()
{
    QFETCH(QString, codigo);
    QFETCH(QString, nombre);
    QCOMPARE(NombreApv({"005 HABITAT", "033 CAPITAL", "033 CAPITAL NUEVA"}, codigo), nombre);
}

QTEST_GUILESS_MAIN(TestPlanillaPrevired)
#include "test_planilla_previred.moc"
