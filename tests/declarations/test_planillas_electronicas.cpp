// The INP, CCAF La Araucana and CCAF Los Andes work tables built from the
// pay: each case is one employee of the April 2004 test month (UF 20,000,
// cap 60 UF = 1,200,000, AFP CAPITAL code 01 at 10 % + 1.44 % SIS, FONASA,
// salary 300,000; brackets 150,000 / 250,000 / 400,000 paying 4,000 /
// 3,000 / 1,001), its columns worked by hand from the slip's amounts.
#include "declarations/archivos_electronicos.h"
#include "declarations/archivo_previred.h"
#include "declarations/planilla_previred.h"
#include "declarations/planillas_electronicas.h"
#include "declarations/totales_electronicos.h"
#include "payroll/mes_prueba.h"
#include "mes_previred.h"
#include "core/linea_fija.h"
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "support/entorno_prueba.h"

#include <QtTest>

using namespace electronica;

namespace {

struct Caso {
    // Starts from prueba::mesBase(), the April 2004 month; each Ajuste lambda changes this copy
    // before the builder under test reads it, so every row starts from the same base.
    nomina::DatosMes datos = prueba::mesBase();
    // Declaration-only inputs kept apart from the pay. The tests fill its absence dates, CCAF loan
    // and leasing amounts and Isapre code table, all keyed by the worker's RUT or code.
    previred::DatosDeclaracion extra;
    previred::ParametrosDeclaracion p;
    // Every test reads and edits the first employee through this reference, so mesBase() must hold
    // at least one employee. Rows that add workers push them after this one.
    nomina::Empleado &e() { return datos.Empleados[0]; }
    // Records an absence under the employee's RUT as it stands at the call. These entries give the
    // declared start, end and cause. Rows that also expect fewer worked days push a matching entry
    // on Inasistencias, which is what the pay reads.
    void ausencia(const QDate &desde, double dias, const QString &motivo)
    {
        extra.Ausencias[e().PER_NUMRUT].push_back({desde, dias, motivo});
    }
};

using Ajuste = std::function<void(Caso &)>;

// Company data for the INP builder. The base row shows how it is written: rut_emple=76123456
// without its check digit, acti_econo=522010 and cod_comuna=13101.
const EmpresaInp empresa{"76123456-7", "522010", "13101"};

// Checks only the columns named in `esperado`, written as "col=value;col=value". A column expected
// empty is written with nothing after '='. Columns left out are not checked, so a row lists just
// what its change touches.
void revisa(const Fila &f, const QString &esperado)
{
    for (const QString &par : esperado.split(';')) {
        const QString col = par.section('=', 0, 0);
        // section('=', 1) keeps everything after the first '=', so a value may itself contain '='.
        // A value can never contain ';', since that splits the pairs.
        const QString valor = par.section('=', 1);
        // Compares the text that linea_fija::TextoValor makes of the cell, so numbers are expected
        // in that form, such as 2.8 or 1.29.
        const QString real = linea_fija::TextoValor(f.value(col));
        QVERIFY2(real == valor, qPrintable(QString("%1: %2, expected %3").arg(col, real, valor)));
    }
}

// Returns every record of the query, not just one. Fields are joined with '|' and records with
// '\n'. A count comes back as "0", and a query with no records gives an empty string.
QString unaFila(const QString &carpeta, const QString &sql)
{
    db::Consulta q(carpeta, sql);
    q.abre();
    QStringList r;
    for (; !q.eof(); q.siguiente()) {
        QStringList f;
        for (const QString &c : q.campos())
            f << linea_fija::TextoValor(q.campo(c));
        r << f.join('|');
    }
    return r.join('\n');
}

} // namespace

// Lets QTest data columns and QFETCH carry the std::function adjustments as values.
Q_DECLARE_METATYPE(Ajuste)

class TestPlanillasElectronicas : public QObject {
    Q_OBJECT
private slots:
    void inp_data();
    void inp();
    void ccaf1_data();
    void ccaf1();
    void ccafla_data();
    void ccafla();
    void rechazosInp_data();
    void rechazosInp();
    void comunaDeLaConstruccion();
    void recalcularVaciaLaTabla();
    void recalcularGuardaLineasAgregadas_data();
    void recalcularGuardaLineasAgregadas();
    void recalcularReconoceRutDeOtraVersion_data();
    void recalcularReconoceRutDeOtraVersion();
    void ccafGuardaComoLasColumnas();
    void filaDeOtraTablaNoSeEscribe();
    void licenciaTomaElMesAnterior();
    void unaLecturaParaLasTresPlanillas();
    void totalesParaLaCaja();
    void ingresoDelMesSiguienteNoSeDeclara();
};

// Each row pairs an adjustment with the INP columns it should produce. The base row lists every
// column, and the others list only the columns the change affects.
void TestPlanillasElectronicas::inp_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QString>("esperado");

    // Worked values: pay 300,000 is below the 60 UF cap; per_numrut 1234567 and per_digver 8 come
    // from "01234567-8" with the leading zero dropped; cod_afp 1 comes from "01". With no family
    // income, tramo_car is 3, the first bracket.
    QTest::newRow("base") << Ajuste([](Caso &) {})
        << "rut_emple=76123456;cod_comuna=13101;dias_trab=30;acti_econo=522010;per_numrut=1234567;per_digver=8;"
           "per_nombres=PEREZ SOTO JUAN;remu_impo=300000;tipo_impo=0;inp_afp=1;cod_ex_caja=0;cod_afp=1;"
           "salud=0;cod_isapre=0;tipo_moneda=1;valor_plan=0;caja_inp=0;num_car_sim=0;tramo_car=3;mutual_inp=0;"
           "por_cot_mutual=0;seg_desempleo=0;afp_seg_desem=1;impo_seg_desem=0;ini_per_no_trab=;"
           "ter_per_no_trab=;causal_per_no_trab=0;glosa_trab_pesado=;leasing_ccaf=0;prestamos_ccaf=0";
    // Hired on the 10th: days 10 to 30 give 21, and 300,000 x 21 / 30 = 210,000. Both period dates
    // are the hire day, with cause 1.
    QTest::newRow("ingresa, contrato N") << Ajuste([](Caso &c) { c.e().PER_FECING = QDate(2004, 4, 10); })
        << "causal_per_no_trab=1;ini_per_no_trab=10/04/2004;ter_per_no_trab=10/04/2004;dias_trab=21;remu_impo=210000";
    // A fixed-term contract changes the hire cause from 1 to 7.
    QTest::newRow("ingresa, plazo fijo") << Ajuste([](Caso &c) {
        c.e().PER_FECING = QDate(2004, 4, 10);
        c.e().CONTRATO_FIJO = "S";
    }) << "causal_per_no_trab=7;ini_per_no_trab=10/04/2004";
    // An empty contract field is declared like the fixed term (7), not like the base's cause 1.
    QTest::newRow("ingresa, contrato vacio") << Ajuste([](Caso &c) {
        c.e().PER_FECING = QDate(2004, 4, 10);
        c.e().CONTRATO_FIJO = "";
    }) << "causal_per_no_trab=7";
    // Hired on the 10th and leaving on the 20th counts 10 to 20 inclusive, 11 days. The hire cause
    // 1 and hire date are declared, not the leaving.
    QTest::newRow("ingresa y se retira") << Ajuste([](Caso &c) {
        c.e().PER_FECING = QDate(2004, 4, 10);
        c.e().PER_FECRET = QDate(2004, 4, 20);
    }) << "causal_per_no_trab=1;ini_per_no_trab=10/04/2004;ter_per_no_trab=10/04/2004;dias_trab=11";
    // Leaving on the 20th keeps days 1 to 20, so 20 days, with cause 2 and both dates on the
    // leaving day.
    QTest::newRow("se retira") << Ajuste([](Caso &c) { c.e().PER_FECRET = QDate(2004, 4, 20); })
        << "causal_per_no_trab=2;ini_per_no_trab=20/04/2004;ter_per_no_trab=20/04/2004;dias_trab=20";
    // The permiso on the 3rd is declared, not the licence on the 20th: cause 4 over 3 and 4 April,
    // a 2-day absence counted inclusively. No day count is checked, since nothing is pushed on
    // Inasistencias.
    QTest::newRow("permiso antes que licencia") << Ajuste([](Caso &c) {
        c.ausencia(QDate(2004, 4, 3), 2, "Permiso");
        c.ausencia(QDate(2004, 4, 20), 5, "Licencia Médica");
    }) << "causal_per_no_trab=4;ini_per_no_trab=03/04/2004;ter_per_no_trab=04/04/2004";
    // A 10-day licence from the 5th runs 5 to 14 with cause 3; the later permiso is not declared.
    // Days fall to 30 - 10 = 20, because only the licence reduces the pay.
    QTest::newRow("licencia de 10 dias desde el 5") << Ajuste([](Caso &c) {
        c.e().Inasistencias.push_back(prueba::licencia(10));
        c.ausencia(QDate(2004, 4, 5), 10, "Licencia Médica");
        c.ausencia(QDate(2004, 4, 20), 2, "Permiso");
    }) << "causal_per_no_trab=3;ini_per_no_trab=05/04/2004;ter_per_no_trab=14/04/2004;dias_trab=20";
    // A family income of exactly 150,000 still falls in tramo 3, so the bracket limit is
    // inclusive. num_car_sim carries the count of loads, 2.
    QTest::newRow("renta igual a Sueldo1") << Ajuste([](Caso &c) {
        c.e().PER_MTOCAR = 150000;
        c.e().PER_CARGAS = 2;
    }) << "tramo_car=3;num_car_sim=2";
    // One peso above 150,000 moves to tramo 2. Up to 400,000 inclusive is tramo 1, and above it is
    // 0: the INP numbers the brackets downwards.
    QTest::newRow("tramo 2") << Ajuste([](Caso &c) { c.e().PER_MTOCAR = 150001; }) << "tramo_car=2";
    QTest::newRow("tramo 1") << Ajuste([](Caso &c) { c.e().PER_MTOCAR = 400000; }) << "tramo_car=1";
    QTest::newRow("sobre Sueldo3 sin cargas") << Ajuste([](Caso &c) { c.e().PER_MTOCAR = 400001; }) << "tramo_car=0";
    // Pay of 2,000,000 is capped at 60 UF x 20,000 = 1,200,000.
    QTest::newRow("sobre el tope") << Ajuste([](Caso &c) { c.e().PER_SUELDO = 2000000; }) << "remu_impo=1200000";
    // An Isapre plan in UF is declared as a UF amount (tipo_moneda 2). The plan and the law 18
    // extra are added: 2.5 + 0.3 = 2.8 UF. "05" is written as 5.
    QTest::newRow("isapre 2.5 UF + 0.3") << Ajuste([](Caso &c) {
        c.e().ISA_CODIGO = "05";
        c.e().ISA_VALUF = 2.5;
        c.e().ISA_LEY18 = 0.3;
    }) << "salud=1;cod_isapre=5;tipo_moneda=2;valor_plan=2.8";
    // A plan in pesos with a UF extra is converted and rounded: 45,000.4 + 0.1 x 20,000 =
    // 47,000.4, written as 47,000 with tipo_moneda 1.
    QTest::newRow("plan en pesos redondeado") << Ajuste([](Caso &c) {
        c.e().ISA_CODIGO = "05";
        c.e().ISA_PESOS = 45000.4;
        c.e().ISA_LEY18 = 0.1;
    }) << "tipo_moneda=1;valor_plan=47000";
    // An insured worker hired on the 10th has the same 21-day base for the insurance as for the
    // pension, 210,000.
    QTest::newRow("asegurado con menos de 30 dias") << Ajuste([](Caso &c) {
        c.e().PER_FECING = QDate(2004, 4, 10);
        c.e().TIENE_SEGURO = "S";
    }) << "seg_desempleo=1;impo_seg_desem=210000";
    // The pension base is still capped at 60 UF while the insurance base uses the higher cap, so
    // the two columns differ.
    QTest::newRow("asegurado con menos de 30 dias sobre el tope") << Ajuste([](Caso &c) {
        // 21 days of 3,000,000 = 2,100,000, above 90 UF = 1,800,000.
        c.e().PER_FECING = QDate(2004, 4, 10);
        c.e().PER_SUELDO = 3000000;
        c.e().TIENE_SEGURO = "S";
    }) << "impo_seg_desem=1800000;remu_impo=1200000";
    // Naming a caja and a mutual sets their INP flags to 1. por_cot_mutual is V3 + V4 = 0.95 +
    // 0.34 = 1.29. The loan and leasing amounts come from CuotasCaja and CuotasLeasing, keyed by
    // the worker's RUT.
    QTest::newRow("caja, mutual y accidentes") << Ajuste([](Caso &c) {
        c.p.Caja = "LOS ANDES";
        c.p.Mutual = "ACHS";
        c.p.V3 = 0.95;
        c.p.V4 = 0.34;
        c.extra.CuotasCaja.insert(c.e().PER_NUMRUT, 15000);
        c.extra.CuotasLeasing.insert(c.e().PER_NUMRUT, 3000);
    }) << "caja_inp=1;mutual_inp=1;por_cot_mutual=1.29;prestamos_ccaf=15000;leasing_ccaf=3000";
}

void TestPlanillasElectronicas::inp()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(QString, esperado);
    Caso c;
    ajuste(c);
    // One employee must give exactly one line; the count is checked before indexing filas[0].
    const std::vector<Fila> filas = ConstruyeINP(c.datos, nullptr, c.extra, c.p, empresa);
    QCOMPARE(int(filas.size()), 1);
    revisa(filas[0], esperado);
}

void TestPlanillasElectronicas::ccaf1_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QString>("esperado");

    // Worked values: cotiza_afp = 300,000 x 11.44 % = 34,320, with no insurance it is also
    // tot_prevision, and health is 7 % = 21,000. The RUT is nine digits with no dash, the names
    // are split from the surnames, and with no loads the bracket is D.
    QTest::newRow("base") << Ajuste([](Caso &) {})
        << "per_mes=4;per_numrut=012345678;per_nombres=JUAN;per_apepat=PEREZ SOTO;cod_sucur=CASMAT;nom_afp=01;"
           "cod_inst_salud=00;numero_fun=;codigo_ex_caja=0000;cod_reg_imposit=0;tramo_fam=D;num_car_sim=0;"
           "dias_trab=30;cod_movi=0;fec_desde=;imponible=300000;asig_fam=0;cotiza_isapre=21000;cotiza_adicio=;"
           "total_isapre=21000;cotiza_pactada=0;cotiza_afp=34320;tot_prevision=34320;cod_inst_apv=000;"
           "cotiza_apv=0;cod_inst_apv2=000;cod_inst_apv5=000;imponible_seg_cesa=0;aporte_trab=0;aporte_emple=0;"
           "monto_sis=0;cod_cesan_inp=;afp_afil_vol=";
    // Two loads at exactly 150,000 get bracket A at 4,000 each, giving 8,000.
    QTest::newRow("tramo A en el borde") << Ajuste([](Caso &c) {
        c.e().PER_CARGAS = 2;
        c.e().PER_MTOCAR = 150000;
    }) << "tramo_fam=A;asig_fam=8000;num_car_sim=2";
    // One peso over 150,000 gives bracket B, 2 x 3,000 = 6,000.
    QTest::newRow("tramo B") << Ajuste([](Caso &c) {
        c.e().PER_CARGAS = 2;
        c.e().PER_MTOCAR = 150001;
    }) << "tramo_fam=B;asig_fam=6000";
    QTest::newRow("sobre Sueldo3") << Ajuste([](Caso &c) {
        c.e().PER_CARGAS = 2;
        c.e().PER_MTOCAR = 400001;
    }) << "tramo_fam=D;asig_fam=0";
    // Hired on the 10th: the allowance is prorated to 21 of 30 days, 8,000 x 21 / 30 = 5,600.
    QTest::newRow("codigo 1 prorratea") << Ajuste([](Caso &c) {
        c.e().PER_CARGAS = 2;
        c.e().PER_MTOCAR = 100000;
        c.e().PER_FECING = QDate(2004, 4, 10);
    }) << "cod_movi=1;asig_fam=5600;dias_trab=21";
    QTest::newRow("codigo 7 prorratea") << Ajuste([](Caso &c) {
        c.e().PER_CARGAS = 2;
        c.e().PER_MTOCAR = 100000;
        c.e().PER_FECING = QDate(2004, 4, 10);
        c.e().CONTRATO_FIJO = "S";
    }) << "cod_movi=7;asig_fam=5600";
    // Leaving on the 20th: 8,000 x 20 / 30 = 5,333.33, written as 5,333. fec_hasta carries the
    // leaving day.
    QTest::newRow("codigo 2 prorratea") << Ajuste([](Caso &c) {
        c.e().PER_CARGAS = 2;
        c.e().PER_MTOCAR = 100000;
        c.e().PER_FECRET = QDate(2004, 4, 20);
    }) << "cod_movi=2;asig_fam=5333;fec_hasta=20/04/2004";
    // Six unjustified days from the 12th run 12 to 17, leaving 24 days. The allowance is prorated:
    // 8,000 x 24 / 30 = 6,400.
    QTest::newRow("codigo 4 prorratea") << Ajuste([](Caso &c) {
        c.e().PER_CARGAS = 2;
        c.e().PER_MTOCAR = 100000;
        c.e().Inasistencias.push_back(prueba::falta(6));
        c.ausencia(QDate(2004, 4, 12), 6, "Falta sin Causa Justificada");
    }) << "cod_movi=4;asig_fam=6400;dias_trab=24;fec_desde=12/04/2004;fec_hasta=17/04/2004";
    // A licence, code 3, keeps the full 8,000 allowance although only 20 days are worked.
    QTest::newRow("codigo 3 no prorratea") << Ajuste([](Caso &c) {
        c.e().PER_CARGAS = 2;
        c.e().PER_MTOCAR = 100000;
        c.e().Inasistencias.push_back(prueba::licencia(10));
        c.ausencia(QDate(2004, 4, 5), 10, "Licencia Médica");
    }) << "cod_movi=3;asig_fam=8000;dias_trab=20";
    // With La Araucana and V2 set, the full legal 7 % stays, 21,000, even though V5 is also given.
    QTest::newRow("fonasa con V2") << Ajuste([](Caso &c) {
        c.p.Caja = "LA ARAUCANA";
        c.p.V2 = 0.6;
        c.p.V5 = 0.6;
    }) << "cotiza_isapre=21000;total_isapre=21000";
    // With V5 and no V2, La Araucana's health is 7 % - 0.6 % = 6.4 % of 300,000, which is 19,200.
    // No additional amount is written.
    QTest::newRow("fonasa con V5") << Ajuste([](Caso &c) {
        c.p.Caja = "LA ARAUCANA";
        c.p.V5 = 0.6;
    }) << "cotiza_isapre=19200;total_isapre=19200;cotiza_adicio=";
    // A plan of 10,000 below the legal 21,000 still pays the legal amount. The extra is 0 and the
    // agreed plan 10,000 is kept in cotiza_pactada.
    QTest::newRow("isapre bajo lo legal") << Ajuste([](Caso &c) {
        c.e().ISA_CODIGO = "05";
        c.e().ISA_PESOS = 10000;
    }) << "cod_inst_salud=05;cotiza_isapre=21000;cotiza_adicio=0;total_isapre=21000;cotiza_pactada=10000";
    // 3 UF x 20,000 = 60,000 agreed; the additional part is 60,000 - 21,000 = 39,000 and the total
    // is 60,000.
    QTest::newRow("isapre 3 UF") << Ajuste([](Caso &c) {
        c.e().ISA_CODIGO = "05";
        c.e().ISA_VALUF = 3;
    }) << "cotiza_isapre=21000;cotiza_adicio=39000;total_isapre=60000;cotiza_pactada=60000";
    QTest::newRow("plan en UF con medio peso") << Ajuste([](Caso &c) {
        // (2.05 + 0.05) UF x 37,065 = 77,836.5 -> 77,837, where the UF added
        // and multiplied in binary give 77,836.4999...
        c.datos.Parametros.ValorUF = 37065;
        c.e().ISA_CODIGO = "05";
        c.e().ISA_VALUF = 2.05;
        c.e().ISA_LEY18 = 0.05;
    }) << "cotiza_pactada=77837";
    // SIS on the full pay: 300,000 x 1.44 % = 4,320.
    QTest::newRow("SIS sin licencia") << Ajuste([](Caso &c) { c.e().AFP_SIS = 1.44; }) << "monto_sis=4320";
    // SIS on the capped base: 1,200,000 x 1.44 % = 17,280.
    QTest::newRow("SIS sobre el tope") << Ajuste([](Caso &c) {
        c.e().AFP_SIS = 1.44;
        c.e().PER_SUELDO = 2000000;
    }) << "monto_sis=17280;imponible=1200000";
    // imponible is the 20 worked days, 300,000 x 20 / 30 = 200,000, while the SIS keeps the full
    // 4,320.
    QTest::newRow("SIS con licencia") << Ajuste([](Caso &c) {
        // 10 days on the previous month's 300,000 (1,440) + 20 days worked (2,880).
        c.e().AFP_SIS = 1.44;
        c.e().Inasistencias.push_back(prueba::licencia(10));
        c.ausencia(QDate(2004, 4, 5), 10, "Licencia Médica");
    }) << "monto_sis=4320;imponible=200000";
    // A fixed-term insured worker pays nothing himself; the employer pays 3 % of 300,000, which is
    // 9,000. The total is 34,320 + 9,000 = 43,320.
    QTest::newRow("asegurado a plazo fijo") << Ajuste([](Caso &c) {
        c.e().TIENE_SEGURO = "S";
        c.e().CONTRATO_FIJO = "S";
    }) << "imponible_seg_cesa=300000;aporte_trab=0;aporte_emple=9000;tot_prevision=43320";
    // An open-ended contract splits the insurance 0.6 % (1,800) for the worker and 2.4 % (7,200)
    // for the employer. The total is 34,320 + 1,800 + 7,200 = 43,320.
    QTest::newRow("asegurado indefinido") << Ajuste([](Caso &c) { c.e().TIENE_SEGURO = "S"; })
        << "aporte_trab=1800;aporte_emple=7200;tot_prevision=43320";
    // 10 licence days (motive 01): pay 200,000, AFP 11.44 % = 22,880, worker
    // 0.6 % = 1,200; the insurance base is the previous month's 300,000; the
    // employer's 2.4 % on the pay plus the licence days on the previous
    // month's pay: 4,800 + 10 x 300,000 / 30 x 2.4 % (2,400) = 7,200. The
    // pension total adds that declared share: 22,880 + 1,200 + 7,200.
    QTest::newRow("asegurado con licencia") << Ajuste([](Caso &c) {
        c.e().TIENE_SEGURO = "S";
        c.e().Inasistencias.push_back(prueba::licencia(10));
        c.ausencia(QDate(2004, 4, 5), 10, "Licencia Médica");
    }) << "imponible_seg_cesa=300000;cotiza_afp=22880;aporte_trab=1200;aporte_emple=7200;tot_prevision=31280";
    // The APV institution and amount come from the employee, while the APVC institution and
    // contract come from the declaration parameters. The worker's and employer's APVC amounts pass
    // through unchanged.
    QTest::newRow("apv y apvc") << Ajuste([](Caso &c) {
        c.e().COD_APV = "005";
        c.e().MONTO_APV = 20000;
        c.e().COT_TRAB_APVC = 5000;
        c.e().COT_EMP_APVC = 7000;
        c.p.CodApvc = "012";
        c.p.ContratoApvc = "C-1";
    }) << "cod_inst_apv=005;cotiza_apv=20000;cod_apvc=012;contrato_apvc=C-1;monto_trab_apvc=5000;monto_emp_apvc=7000";
}

void TestPlanillasElectronicas::ccaf1()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(QString, esperado);
    Caso c;
    ajuste(c);
    const std::vector<Fila> filas = ConstruyeCCAF1(c.datos, nullptr, c.extra, c.p);
    QCOMPARE(int(filas.size()), 1);
    revisa(filas[0], esperado);
}

void TestPlanillasElectronicas::ccafla_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QString>("esperado");

    // Los Andes writes the RUT with its dash and takes the branch from CASMAT when no section is
    // set. Its family bracket and amount are 0 without loads, not CCAF1's D. The SIS columns are 0
    // unless the employer pays it.
    QTest::newRow("base") << Ajuste([](Caso &) {})
        << "caj_mes=4;caj_rut=01234567-8;caj_nombres=JUAN;caj_apellido=PEREZ SOTO;caj_sucur=CASMAT;caj_afp=01;"
           "caj_isapre=00;caj_fun=0;caj_tramofam=0;caj_famsim=0;caj_movper=;caj_fechaini=;caj_impo=300000;"
           "caj_cotisapre=21000;caj_cotadivol=;caj_cotpact_isa=0;caj_cotafp=34320;caj_tramoretro=0;"
           "caj_nacion=N;caj_imposis=0;caj_sis=0;caj_diastrab=30";
    // A section replaces the CASMAT branch, and the nationality "Chilena" is written as S.
    QTest::newRow("seccion y chilena") << Ajuste([](Caso &c) {
        c.e().PER_SECCION = "003";
        c.e().PER_NACION = "Chilena";
    }) << "caj_sucur=003;caj_nacion=S";
    // One load with family income of 300,000 is bracket C. caj_famsim carries the amount, 1 x
    // 1,001, not the count.
    QTest::newRow("con cargas") << Ajuste([](Caso &c) {
        c.e().PER_CARGAS = 1;
        c.e().PER_MTOCAR = 300000;
    }) << "caj_tramofam=C;caj_famsim=1001";
    QTest::newRow("movimiento") << Ajuste([](Caso &c) { c.e().PER_FECRET = QDate(2004, 4, 20); })
        << "caj_movper=2;caj_fechaini=20/04/2004;caj_fechater=20/04/2004;caj_diastrab=20";
    // A SIS rate alone writes nothing; the SIS columns need PagaSis.
    QTest::newRow("SIS no pagado por el empleador") << Ajuste([](Caso &c) { c.e().AFP_SIS = 1.44; })
        << "caj_imposis=0;caj_sis=0";
    QTest::newRow("isapre") << Ajuste([](Caso &c) {
        c.e().ISA_CODIGO = "05";
        c.e().ISA_VALUF = 3;
    }) << "caj_cotisapre=21000;caj_cotadivol=39000;caj_cotpact_isa=60000";
    // When the employer pays the SIS, the pension column drops it: 300,025 x 10 % = 30,002.5,
    // written as 30,003. The SIS is 300,025 x 1.44 % = 4,320.36, written as 4,320.
    QTest::newRow("SIS pagado por el empleador") << Ajuste([](Caso &c) {
        c.datos.Parametros.PagaSis = true;
        c.e().AFP_SIS = 1.44;
        c.e().PER_SUELDO = 300025;
    }) << "caj_imposis=300025;caj_sis=4320;caj_cotafp=30003";
    // The SIS base takes the same 1,200,000 cap, and 1.44 % of it is 17,280.
    QTest::newRow("SIS sobre el tope") << Ajuste([](Caso &c) {
        c.datos.Parametros.PagaSis = true;
        c.e().AFP_SIS = 1.44;
        c.e().PER_SUELDO = 2000000;
    }) << "caj_imposis=1200000;caj_sis=17280";
    QTest::newRow("tope en UF con medio peso") << Ajuste([](Caso &c) {
        // UF 37,000.45 x 90 = 3,330,040.5 -> 3,330,041 (the binary product
        // is 3,330,040.4999...), the taxable pay and the SIS base above it.
        c.datos.Parametros.PagaSis = true;
        c.datos.Parametros.ValorUF = 37000.45;
        // TopeImponible is given in UF, replacing the base month's 60.
        c.datos.Parametros.TopeImponible = 90;
        c.e().AFP_SIS = 1.44;
        c.e().PER_SUELDO = 4000000;
    }) << "caj_impo=3330041;caj_imposis=3330041";
    // Under a licence, the SIS base stays the full 300,000, not the 200,000 of the worked days.
    QTest::newRow("SIS con licencia") << Ajuste([](Caso &c) {
        c.datos.Parametros.PagaSis = true;
        c.e().AFP_SIS = 1.44;
        c.e().Inasistencias.push_back(prueba::licencia(10));
        c.ausencia(QDate(2004, 4, 5), 10, "Licencia Médica");
    }) << "caj_imposis=300000;caj_sis=4320";
    // Same split as CCAF1: 1,800 for the worker and 7,200 for the employer on 300,000.
    QTest::newRow("asegurado") << Ajuste([](Caso &c) { c.e().TIENE_SEGURO = "S"; })
        << "caj_imposegcesan=300000;caj_aportrabseg=1800;caj_aporemplseg=7200";
    QTest::newRow("fonasa con V5 y sin V2") << Ajuste([](Caso &c) {
        // Los Andes takes the whole legal 7 % of 300,000; only La Araucana
        // takes the CCAF's 0.6 % off.
        c.p.Caja = "LOS ANDES";
        c.p.V5 = 0.6;
    }) << "caj_cotisapre=21000;caj_cotadivol=";
}

void TestPlanillasElectronicas::ccafla()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(QString, esperado);
    Caso c;
    ajuste(c);
    const std::vector<Fila> filas = ConstruyeCCAFLA(c.datos, nullptr, c.extra, c.p);
    QCOMPARE(int(filas.size()), 1);
    revisa(filas[0], esperado);
}

// Each row gives the company's RUT, activity and commune as passed to RevisaINP, and one message
// the list must contain.
void TestPlanillasElectronicas::rechazosInp_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QString>("rut");
    QTest::addColumn<QString>("actividad");
    QTest::addColumn<QString>("comuna");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("rut de empresa") << Ajuste([](Caso &) {}) << "7612X456-7" << "1" << "1"
                                    << "El RUT de la empresa (7612X456-7) no es un número.";
    QTest::newRow("actividad") << Ajuste([](Caso &) {}) << "76123456-7" << "A1" << "1"
                               << "El código de actividad económica de la empresa (A1) no es un número.";
    QTest::newRow("comuna") << Ajuste([](Caso &) {}) << "76123456-7" << "" << "BUIN"
                            << "El código de comuna (BUIN) no es un número.";
    // An AFP code that is empty is refused too, and the message shows the empty code between the
    // parentheses.
    QTest::newRow("afp") << Ajuste([](Caso &c) { c.e().AFP_CODIGO = "X1"; }) << "76123456-7" << "" << "1"
                         << "PEREZ SOTO JUAN (01234567-8): el código de AFP (X1) no es un número.";
    QTest::newRow("afp vacia") << Ajuste([](Caso &c) { c.e().AFP_CODIGO = ""; }) << "76123456-7" << "" << "1"
                               << "PEREZ SOTO JUAN (01234567-8): el código de AFP () no es un número.";
    // Two faults of one worker join in a single message after his name and RUT as stored: the RUT
    // first, then the Isapre code.
    QTest::newRow("isapre y rut") << Ajuste([](Caso &c) {
        c.e().ISA_CODIGO = "B5";
        c.e().PER_NUMRUT = "0123A567-8";
    }) << "76123456-7" << "" << "1"
       << "PEREZ SOTO JUAN (0123A567-8): su RUT, el código de Isapre (B5) no es un número.";
}

// Both routes must agree: RevisaINP lists the message, and ConstruyeINP on the same data throws
// ErrorCalculoPago instead of building a line.
void TestPlanillasElectronicas::rechazosInp()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(QString, rut);
    QFETCH(QString, actividad);
    QFETCH(QString, comuna);
    QFETCH(QString, mensaje);
    Caso c;
    ajuste(c);
    const QStringList r = RevisaINP(c.datos, {rut, actividad, comuna});
    QVERIFY2(r.contains(mensaje), qPrintable(r.join('|')));
    QVERIFY_THROWS_EXCEPTION(nomina::ErrorCalculoPago,
                             ConstruyeINP(c.datos, nullptr, c.extra, c.p, {rut, actividad, comuna}));
}

void TestPlanillasElectronicas::comunaDeLaConstruccion()
{
    // This test works on a real month folder, so the commune question and the inp table can be
    // seen end to end.
    EntornoPrueba en;
    const nomina::CarpetasMes c = prueba::creaMesPrevired(en);
    // A numeric AFP code lets the worker pass the INP checks. The last step sets 'XX' so that the
    // build is refused.
    db::Consulta(c.Mes, "update personal set AFP_CODIGO = '01'").ejecuta();
    int preguntas = 0;
    QString respuesta;
    // Stands in for the commune question: it counts each time it is asked and returns `respuesta`,
    // which starts empty.
    auto pide = [&] { ++preguntas; return respuesta; };

    // Empty table, nothing chosen: the entry asks; Cancel builds nothing.
    QVERIFY(!PreparaINP(c, estado::Periodo, "76123456-7", "", pide));
    QCOMPARE(preguntas, 1);
    // After a cancel the inp table may not exist at all, so either a missing table or zero lines
    // is accepted.
    QVERIFY(!db::existeTabla(c.Mes, "inp") || unaFila(c.Mes, "select count(*) from inp") == "0");

    respuesta = "13031";
    QVERIFY(PreparaINP(c, estado::Periodo, "76123456-7", "", pide));
    QCOMPARE(preguntas, 2);
    // The answered commune is stored on the line, and rut_emple drops the company's check digit.
    QCOMPARE(unaFila(c.Mes, "select cod_comuna, rut_emple, per_numrut from inp"), QString("13031|76123456|1234567"));

    // The stored commune serves the next build without asking.
    QVERIFY(PreparaINP(c, estado::Periodo, "76123456-7", "", pide));
    QCOMPARE(preguntas, 2);
    QCOMPARE(unaFila(c.Mes, "select cod_comuna from inp"), QString("13031"));

    // This run's choice wins over the stored one.
    estado::ComunaElegida = "05101";
    QVERIFY(PreparaINP(c, estado::Periodo, "76123456-7", "", pide));
    // "05101" is stored as the number 5101, so the leading zero is lost.
    QCOMPARE(unaFila(c.Mes, "select cod_comuna from inp"), QString("5101"));
    QCOMPARE(preguntas, 2);

    // A refused build writes nothing, and asks nothing.
    estado::ComunaElegida.clear();
    // A non-numeric AFP code makes the build throw. The table is emptied first, so that "0" proves
    // nothing was written.
    db::Consulta(c.Mes, "update personal set AFP_CODIGO = 'XX'").ejecuta();
    db::Consulta(c.Mes, "delete from inp").ejecuta();
    QVERIFY_THROWS_EXCEPTION(nomina::ErrorCalculoPago, PreparaINP(c, estado::Periodo, "76123456-7", "", pide));
    QCOMPARE(preguntas, 2);
    QCOMPARE(unaFila(c.Mes, "select count(*) from inp"), QString("0"));
}

void TestPlanillasElectronicas::recalcularVaciaLaTabla()
{
    // A rebuild drops the line of a worker no longer in `personal` and a
    // FONASA worker's stale additional health.
    EntornoPrueba en;
    const nomina::CarpetasMes c = prueba::creaMesPrevired(en);
    // The two CCAF tables are created with their own columns so the stale lines can be inserted
    // before the rebuild.
    db::creaTabla(c.Mes, "CCAF1", ColumnasTabla("CCAF1"));
    db::creaTabla(c.Mes, "CCAFLA", ColumnasTabla("CCAFLA"));
    // A RUT with no worker in `personal`; the rebuild must remove this line.
    inserta(c.Mes, "ccaf1", {{"per_numrut", "999999999"}, {"imponible", 5}});
    // The worker's line with a stale extra of 500 and a total of 21,500. After the rebuild, FONASA
    // gives no extra and a total of the legal 21,000.
    inserta(c.Mes, "ccaf1", {{"per_numrut", "012345678"}, {"cotiza_adicio", 500}, {"total_isapre", 21500}});
    inserta(c.Mes, "ccafla", {{"caj_rut", "01234567-8"}, {"caj_cotadivol", 500}});
    PreparaCCAF1(c, estado::Periodo);
    PreparaCCAFLA(c, estado::Periodo);
    // codigo_ex_caja reads back as "00", the stored form of the "0000" the builder writes.
    QCOMPARE(unaFila(c.Mes, "select per_numrut, cotiza_adicio, total_isapre, codigo_ex_caja from ccaf1"),
             QString("012345678||21000|00"));
    QCOMPARE(unaFila(c.Mes, "select caj_rut, caj_cotadivol, caj_cotisapre from ccafla"), QString("01234567-8||21000"));
}

void TestPlanillasElectronicas::recalcularGuardaLineasAgregadas_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("clave");       // the worker's key column and value in the table
    QTest::addColumn<QString>("rut");
    QTest::addColumn<QString>("montoAgregado"); // a column the clerk typed on his own line
    QTest::addColumn<QString>("imponible");   // the worker's taxable column, rewritten
    // The added-amount columns are each table's own CCAF loan column, which the builder fills with
    // 0 on its own line.
    QTest::newRow("INP") << "INP" << "per_numrut" << "1234567" << "prestamos_ccaf" << "remu_impo";
    QTest::newRow("La Araucana") << "CCAF1" << "per_numrut" << "012345678" << "presta_ccaf" << "imponible";
    QTest::newRow("Los Andes") << "CCAFLA" << "caj_rut" << "01234567-8" << "caj_credccaf" << "caj_impo";
}

void TestPlanillasElectronicas::recalcularGuardaLineasAgregadas()
{
    // The worker's built line was edited by hand and a second line of his was
    // added by hand; a third line belongs to a worker who left `personal`.
    // "Recalcular" rewrites the first, keeps the second and drops the third,
    // naming its worker.
    QFETCH(QString, tabla);
    QFETCH(QString, clave);
    QFETCH(QString, rut);
    QFETCH(QString, montoAgregado);
    QFETCH(QString, imponible);
    EntornoPrueba en;
    const nomina::CarpetasMes c = prueba::creaMesPrevired(en);
    // A numeric AFP code so the INP build is not refused.
    db::Consulta(c.Mes, "update personal set AFP_CODIGO = '01'").ejecuta();
    db::creaTabla(c.Mes, tabla, ColumnasTabla(tabla));
    const bool inp = tabla == "INP";
    // The departed worker's key is written the way each table keys workers: INP without a check
    // digit, CCAF1 as nine digits, Los Andes with a dash.
    const QString otro = inp ? "7777777" : tabla == "CCAF1" ? "077777777" : "07777777-7";
    const QString nombre = inp ? "per_nombres" : tabla == "CCAF1" ? "per_nombres" : "caj_nombres";
    // The insert order matters: the checks read by rowid, expecting the edited line first, the
    // added line second, and the departed line gone.
    inserta(c.Mes, tabla, {{clave, rut}, {imponible, 5}, {nombre, "EDITADA"}});
    inserta(c.Mes, tabla, {{clave, rut}, {montoAgregado, 12345}, {nombre, "AGREGADA"}});
    inserta(c.Mes, tabla, {{clave, otro}, {imponible, 9}, {nombre, "RETIRADO"}});
    // A commune chosen for this run keeps PreparaINP from asking, so no question callback is
    // passed. It is cleared afterwards so later tests do not inherit it.
    estado::ComunaElegida = "13101";
    QStringList quitados;
    if (inp)
        QVERIFY(PreparaINP(c, estado::Periodo, "76123456-7", "", {}, &quitados));
    else
        quitados = tabla == "CCAF1" ? PreparaCCAF1(c, estado::Periodo) : PreparaCCAFLA(c, estado::Periodo);
    estado::ComunaElegida.clear();
    // The first line is rebuilt with 300,000 and 0 in the added column. The clerk's line keeps its
    // empty taxable pay and its 12,345.
    QCOMPARE(unaFila(c.Mes, QString("select %1, %2, %3 from %4 order by rowid").arg(clave, imponible, montoAgregado, tabla)),
             QString("%1|300000|0\n%1||12345").arg(rut));
    // The clerk's line also keeps its own name, so it was left as typed and not rebuilt.
    QCOMPARE(unaFila(c.Mes, QString("select %1 from %2 order by rowid").arg(nombre, tabla)).section('\n', 1),
             QString("AGREGADA"));
    QCOMPARE(quitados.size(), 1);
    // The one dropped line is reported with its key first and its name last.
    QVERIFY2(quitados[0].startsWith(otro) && quitados[0].endsWith("RETIRADO"), qPrintable(quitados[0]));
    // With one entry, the message ends with that entry; with none, it is empty.
    QVERIFY(MensajeQuitados(quitados).endsWith(quitados[0]));
    QVERIFY(MensajeQuitados({}).isEmpty());
}

void TestPlanillasElectronicas::recalcularReconoceRutDeOtraVersion_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("rutPersonal");   // the worker's PER_NUMRUT
    QTest::addColumn<QString>("guardado");      // his line's RUT as an earlier version stored it
    QTest::addColumn<QString>("construido");    // the RUT the build writes
    QTest::addColumn<bool>("suya");             // whether the line is his
    // La Araucana rewrites dotted, dashed or unpadded forms of the same digits as its nine-digit
    // key.
    QTest::newRow("La Araucana, puntos y guion") << "CCAF1" << "01234567-8" << "1.234.567-8" << "012345678" << true;
    QTest::newRow("La Araucana, con guion") << "CCAF1" << "01234567-8" << "01234567-8" << "012345678" << true;
    QTest::newRow("La Araucana, sin ceros") << "CCAF1" << "01234567-8" << "12345678" << "012345678" << true;
    // A lower-case k check digit is matched and rewritten in upper case.
    QTest::newRow("La Araucana, k minúscula") << "CCAF1" << "00000006-K" << "00000006k" << "00000006K" << true;
    QTest::newRow("Los Andes, puntos y guion") << "CCAFLA" << "01234567-8" << "1.234.567-8" << "01234567-8" << true;
    QTest::newRow("Los Andes, sin guion") << "CCAFLA" << "01234567-8" << "012345678" << "01234567-8" << true;
    QTest::newRow("Los Andes, k minúscula") << "CCAFLA" << "00000006-K" << "6-k" << "00000006-K" << true;
    // The same digits with another check digit belong to another worker.
    QTest::newRow("otro dígito verificador") << "CCAFLA" << "01234567-8" << "1234567-9" << "01234567-8" << false;
    QTest::newRow("otros dígitos") << "CCAF1" << "01234567-8" << "1.234.568-8" << "012345678" << false;
}

// A line an earlier version stored with the RUT in another form is its
// worker's by the digits: the rebuild rewrites it, with the RUT as the build
// writes it, and never drops it as a departed worker's. Other digits, or
// another check digit, are another worker's.
void TestPlanillasElectronicas::recalcularReconoceRutDeOtraVersion()
{
    QFETCH(QString, tabla);
    QFETCH(QString, rutPersonal);
    QFETCH(QString, guardado);
    QFETCH(QString, construido);
    QFETCH(bool, suya);
    EntornoPrueba en;
    const nomina::CarpetasMes c = prueba::creaMesPrevired(en);
    // The worker's RUT is set to the row's form before the old line is stored.
    db::Consulta(c.Mes, "update personal set PER_NUMRUT = :r").param(":r", rutPersonal).ejecuta();
    db::creaTabla(c.Mes, tabla, ColumnasTabla(tabla));
    const bool araucana = tabla == "CCAF1";
    const QString clave = araucana ? "per_numrut" : "caj_rut";
    const QString imponible = araucana ? "imponible" : "caj_impo";
    const QString nombre = araucana ? "per_nombres" : "caj_nombres";
    // The single old line, with a taxable value of 5 and a marker name.
    inserta(c.Mes, tabla, {{clave, guardado}, {imponible, 5}, {nombre, "ANTIGUA"}});
    const QStringList quitados = araucana ? PreparaCCAF1(c, estado::Periodo) : PreparaCCAFLA(c, estado::Periodo);
    // One line, the worker's, as built: neither his old line beside it nor
    // a line of nobody's.
    QCOMPARE(unaFila(c.Mes, QString("select %1, %2 from %3").arg(clave, imponible, tabla)),
             QString("%1|300000").arg(construido));
    // A dropped line is reported as the stored key, a space, and its name.
    QCOMPARE(quitados, suya ? QStringList() : QStringList{guardado + " ANTIGUA"});
}

void TestPlanillasElectronicas::ccafGuardaComoLasColumnas()
{
    // Stored and written: the "0000" ex-caja kept as "00" reaches the file.
    EntornoPrueba en;
    const QString mes = en.subcarpeta("mes");
    db::creaTabla(mes, "CCAF1", ColumnasTabla("CCAF1"));
    Caso c;
    // The built CCAF1 line is stored, then read back to write the file.
    InsertaFilas(mes, "CCAF1", ConstruyeCCAF1(c.datos, nullptr, c.extra, c.p));
    const QByteArray archivo = ContenidoCCAF1(mes);
    // One fixed-width line of LargoLineaCCAF1 bytes, followed by CRLF.
    QCOMPARE(archivo.size(), LargoLineaCCAF1 + 2);
    // The 27 bytes from offset 74 start at the branch CASMAT padded with spaces. They take in the
    // AFP code 01, health 00 and the ex-caja 00, each padded to its fixed width.
    QCOMPARE(archivo.mid(74, 27), QByteArray("CASMAT  01  00         00 0"));
}

// A line is its table's: a name the table lacks is refused where it is set
// (not dropped on the way to the database), and lines of one table never
// land in another.
void TestPlanillasElectronicas::filaDeOtraTablaNoSeEscribe()
{
    EntornoPrueba en;
    const QString mes = en.subcarpeta("mes");
    db::creaTabla(mes, "INP", ColumnasTabla("INP"));
    // The line is bound to CCAF1's columns, so only those names can be set on it.
    Fila f(std::make_shared<const ColumnasFila>("CCAF1"));
    // An INP column is refused at the assignment with ErrorBaseDatos.
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, f["remu_impo"] = 1.0);
    f["imponible"] = 300000.0;
    // Column lookup ignores case: "IMPONIBLE" finds the value set as "imponible".
    QCOMPARE(f.value("IMPONIBLE").toDouble(), 300000.0);
    // A column never set reads back as null.
    QVERIFY(f.value("cotiza_adicio").isNull());
    // Writing a CCAF1 line into the INP table throws, and the zero count after it shows nothing
    // was stored.
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, InsertaFilas(mes, "INP", {f}));
    QCOMPARE(unaFila(mes, "select count(*) from inp"), QString("0"));
}

void TestPlanillasElectronicas::licenciaTomaElMesAnterior()
{
    // PEREZ, insured, is on licence 10 days of April; in March he earned
    // 400,000. The insurance base of a licence month is March's pay (below
    // the 90 UF cap), not April's own 20 days of 300,000.
    EntornoPrueba en;
    const nomina::CarpetasMes c = prueba::creaMesPrevired(en);
    db::Consulta(c.Mes, "update personal set AFP_CODIGO = '01', TIENE_SEGURO = 'S'").ejecuta();
    // April's absence table holds a 10-day licence from the 5th with motive code 01.
    db::creaTabla(c.Mes, "INASISTE", ColumnasTabla("INASISTE"));
    inserta(c.Mes, "inasiste", {{"PER_NUMRUT", "01234567-8"}, {"INA_CANDIA", 10}, {"INA_MOTIVO", "Licencia Médica"},
                                {"INA_TIPO", "I"}, {"INA_COD_MOTIVO", "01"}, {"INA_FECDES", QDate(2004, 4, 5)}});
    // The previous month's folder sits beside April's under the period, as Mes03.
    const QString marzo = c.Periodo + "/Mes03";
    QDir().mkpath(marzo);
    db::creaTabla(marzo, "personal", ColumnasTabla("personal"));
    // March's `personal` gives the same worker 400,000, the pay the insurance base must take.
    inserta(marzo, "personal", {{"PER_NUMRUT", "01234567-8"}, {"PER_APEPAT", "PEREZ"}, {"PER_SUELDO", 400000},
                                {"PER_FECING", "2000-01-01"}, {"AFP_CODIGO", "01"}, {"ISA_CODIGO", "00"}});
    // An empty absence table for March, so the March month can be read.
    db::creaTabla(marzo, "INASISTE", ColumnasTabla("INASISTE"));
    PreparaCCAF1(c, estado::Periodo);
    // Worked values: 20 worked days of 300,000 give 200,000, and the insurance base is March's
    // 400,000.
    QCOMPARE(unaFila(c.Mes, "select dias_trab, imponible, imponible_seg_cesa from ccaf1"), QString("20|200000|400000"));
}

void TestPlanillasElectronicas::unaLecturaParaLasTresPlanillas()
{
    // The INP and both CCAF builds of an unchanged month read it once; a
    // change to its tables or to a configuration file is read again.
    EntornoPrueba en;
    const nomina::CarpetasMes c = prueba::creaMesPrevired(en);
    db::Consulta(c.Mes, "update personal set AFP_CODIGO = '01'").ejecuta();
    // The month's tables exist, as a month is created with them.
    for (const char *t : {"INP", "CCAF1", "CCAFLA"})
        db::creaTabla(c.Mes, t, ColumnasTabla(t));
    estado::ComunaElegida = "13101";
    // CargasDelMes counts full reads of a month; the checks measure steps from this baseline.
    const int antes = CargasDelMes();
    QVERIFY(PreparaINP(c, estado::Periodo, "76123456-7", "", {}));
    PreparaCCAF1(c, estado::Periodo);
    PreparaCCAFLA(c, estado::Periodo);
    // Three builds of an unchanged month add a single read.
    QCOMPARE(CargasDelMes(), antes + 1);
    QCOMPARE(unaFila(c.Mes, "select remu_impo from inp"), QString("300000"));

    // A change to `personal` forces a new read, and the new 350,000 reaches CCAF1.
    db::Consulta(c.Mes, "update personal set PER_SUELDO = 350000").ejecuta();
    PreparaCCAF1(c, estado::Periodo);
    QCOMPARE(CargasDelMes(), antes + 2);
    QCOMPARE(unaFila(c.Mes, "select imponible from ccaf1"), QString("350000"));

    // Writing a configuration file in the month folder also forces a new read.
    QFile semana(QDir(c.Mes).filePath("Semana.cfg"));
    QVERIFY(semana.open(QIODevice::WriteOnly));
    semana.write("[Semana]\r\n");
    semana.close();
    PreparaCCAFLA(c, estado::Periodo);
    QCOMPARE(CargasDelMes(), antes + 3);
    QCOMPARE(unaFila(c.Mes, "select caj_impo from ccafla"), QString("350000"));
    // The commune is global, so it is cleared for later tests.
    estado::ComunaElegida.clear();
}

void TestPlanillasElectronicas::totalesParaLaCaja()
{
    EntornoPrueba en;
    const auto c = prueba::creaMesPrevired(en);
    // Fund and Isapre names live in the data folder and name the total rows.
    db::creaTabla(c.Datos, "afp", ColumnasTabla("afp"));
    db::creaTabla(c.Datos, "isapre", ColumnasTabla("isapre"));
    inserta(c.Datos, "afp", {{"AFP_CODIGO", "05"}, {"AFP_NOMBRE", "HABITAT"}});
    inserta(c.Datos, "afp", {{"AFP_CODIGO", "33"}, {"AFP_NOMBRE", "CAPITAL"}});
    inserta(c.Datos, "isapre", {{"ISA_CODIGO", "04"}, {"ISA_NOMBRE", "COLMENA"}});
    db::creaTabla(c.Mes, "CCAF1", ColumnasTabla("CCAF1"));
    db::creaTabla(c.Mes, "CCAFLA", ColumnasTabla("CCAFLA"));
    // Two lines of fund 05 and one of 33; health 7 is never shown; an APV
    // institution whose lines add up to 0 has no row.
    inserta(c.Mes, "ccaf1", {{"nom_afp", "05"}, {"cotiza_afp", 1000}, {"aporte_trab", 300}, {"cod_inst_salud", "04"},
                             {"total_isapre", 2000}, {"presta_ccaf", 500}, {"cod_inst_apv", "005"}, {"cotiza_apv", 700}});
    inserta(c.Mes, "ccaf1", {{"nom_afp", "05"}, {"cotiza_afp", 2000}, {"cod_inst_salud", "7"}, {"total_isapre", 9},
                             {"desc_leas_ccaf", 250}, {"cod_inst_apv", "033"}, {"cotiza_apv", 0}});
    inserta(c.Mes, "ccaf1", {{"nom_afp", "33"}, {"cotiza_afp", 4000}, {"ahorro_vol_afp", 100}});
    QStringList r;
    // The last argument pairs an APV code with a label, giving row names such as "A.P.V. Habitat".
    for (const previred::FilaTotal &f : TotalesCCAF1(c.Mes, c.Datos, "LA ARAUCANA", {"005 Habitat", "033 Capital"}))
        r << f.nombre + "=" + QString::number(f.monto, 'f', 0);
    // Worked values: HABITAT = 1,000 + 300 + 2,000 = 3,300 and CAPITAL = 4,000 + 100 = 4,100.
    // COLMENA is 2,000, and the caja row is 500 + 250 = 750 under the given caja name. APV 005
    // gives 700, and 033, which adds to 0, has no row.
    QCOMPARE(r, QStringList({"HABITAT=3300", "CAPITAL=4100", "COLMENA=2000", "LA ARAUCANA=750",
                             "A.P.V. Habitat=700"}));

    // One Los Andes line: pension 4,000 plus employer insurance 1,200, health 2,100 plus voluntary
    // extra 900, and a caja credit of 10,000.
    inserta(c.Mes, "ccafla", {{"caj_afp", "33"}, {"caj_cotafp", 4000}, {"caj_aporemplseg", 1200}, {"caj_isapre", "04"},
                              {"caj_cotisapre", 2100}, {"caj_cotadivol", 900}, {"caj_credccaf", 10000}});
    r.clear();
    for (const previred::FilaTotal &f : TotalesCCAFLA(c.Mes, c.Datos, ""))
        r << f.nombre + "=" + QString::number(f.monto, 'f', 0);
    // CAPITAL = 4,000 + 1,200 = 5,200 and COLMENA = 2,100 + 900 = 3,000. With an empty caja name,
    // the 10,000 credit has no row.
    QCOMPARE(r, QStringList({"CAPITAL=5200", "COLMENA=3000"}));
}

// Builds main to run every private slot without a GUI. The slot defined below is declared in the
// class, so it runs as well.
QTEST_GUILESS_MAIN(TestPlanillasElectronicas)
// A worker keyed in during August with a hire date of 1 September has no
// pay in August, so no line in any of the month's files, where his day
// count would have been written "-1". The paid worker's line is untouched.
void TestPlanillasElectronicas::ingresoDelMesSiguienteNoSeDeclara()
{
    EntornoPrueba en;
    const QString mes = en.subcarpeta("mes");
    // All four tables the month's files are written from are created in an empty folder.
    for (const char *t : {"previred", "INP", "CCAF1", "CCAFLA"})
        db::creaTabla(mes, t, ColumnasTabla(t));
    Caso c;
    // The month is August 2004, so the new worker's hire date falls in the next month.
    c.datos.Periodo = RPeriodo::de(2004, 8);
    nomina::Empleado nuevo = prueba::empleadoBase();
    nuevo.PER_NUMRUT = "07654321-6";
    nuevo.PER_APEPAT = "GOMEZ";
    nuevo.PER_FECING = QDate(2004, 9, 1);
    // Codes the checks before a build would ask for, were he declared.
    nuevo.AFP_CODIGO = "X";
    nuevo.ISA_CODIGO = "05";
    c.extra.CodigosIsapre.insert("05", "");
    c.datos.Empleados.push_back(nuevo);
    QCOMPARE(previred::CodigosFaltantes(c.datos, c.extra, c.p).size(), 0);
    QCOMPARE(RevisaINP(c.datos, empresa), QStringList());
    // Each builder's lines are stored, then each file is written from its table.
    previred::InsertaFilas(mes, previred::ConstruyeLineas(c.datos, nullptr, c.extra, c.p));
    InsertaFilas(mes, "INP", ConstruyeINP(c.datos, nullptr, c.extra, c.p, empresa));
    InsertaFilas(mes, "CCAF1", ConstruyeCCAF1(c.datos, nullptr, c.extra, c.p));
    InsertaFilas(mes, "CCAFLA", ConstruyeCCAFLA(c.datos, nullptr, c.extra, c.p));

    struct Archivo {
        const char *nombre;
        QByteArray contenido;
        // Each file's first bytes must be the paid worker's line. The INP line starts with the
        // company's RUT, commune, days and activity before his RUT.
        QByteArray inicio;   // the paid worker's line, up to his RUT
        // Offset of a fixed-width day count. Los Andes is separated by ';', so -1 skips this
        // check, and the field is checked by position at the end.
        int dias;            // offset of the two-digit days field
    };
    const Archivo archivos[] = {
        {"previred", previred::ContenidoArchivo(mes), "00001234567" "8", 122},
        {"inp", ContenidoINP(mes), "0076123456" "13101" "30" "522010" "0001234567", 15},
        {"ccaf1", ContenidoCCAF1(mes), "08" "0012345678", 111},
        {"ccafla", ContenidoCCAFLA(mes), "8;01234567-8;", -1},
    };
    for (const Archivo &a : archivos) {
        // Exactly one CRLF means the file has the paid worker's line only.
        QVERIFY2(a.contenido.count("\r\n") == 1, qPrintable(QString(a.nombre) + ": " + QString::fromLatin1(a.contenido)));
        QVERIFY2(a.contenido.startsWith(a.inicio), a.nombre);
        // The new worker's RUT digits appear nowhere in any file.
        QVERIFY2(!a.contenido.contains("7654321"), a.nombre);
        if (a.dias >= 0)
            QCOMPARE(a.contenido.mid(a.dias, 2), QByteArray("30"));
    }
    // In the Los Andes line, the field after the 15th ';' is the day count, 30.
    QCOMPARE(archivos[3].contenido.split(';').at(15), QByteArray("30"));
}

#include "test_planillas_electronicas.moc"
