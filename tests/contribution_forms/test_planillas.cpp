// The pension-fund and health-insurer forms: per-worker values worked by hand
// and checked against the slip's deductions, the prepared documents (titles,
// pages, Section III codes, totals, movement codes) and the picker screen.

#include "contribution_forms/planillas.h"
#include "app/despachador.h"
#include "app/pantallas_planillas.h"
#include "contribution_forms/ui/formularios_planillas.h"
#include "contribution_forms/ui/impr_planillas.h"
#include "core/carpetas.h"
#include "core/linea_fija.h"
#include "core/schema.h"
#include "core/ventana_principal.h"
#include "declarations/planilla_previred.h"
#include "payroll/mes_prueba.h"
#include "platform/db/consulta.h"
#include "platform/report/fuentes.h"
#include "platform/report/ui/print_preview.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/filas_prueba.h"
#include "support/entorno_prueba.h"
#include "support/textos_caben.h"

#include <QCheckBox>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace planillas;
using nomina::DatosMes;
using nomina::Empleado;

namespace {

MesPlanillas vista(const DatosMes &d)
{
    MesPlanillas m;
    m.datos = &d;
    m.empresa.NombreEmpresa = QStringLiteral("Comercial Andes");
    m.empresa.RutEmpresa = QStringLiteral("761234567");   // typed without its hyphen
    return m;
}

// The base month with its employee changed by `ajuste`.
DatosMes mesCon(const std::function<void(DatosMes &, Empleado &)> &ajuste)
{
    DatosMes d = prueba::mesBase();
    ajuste(d, d.Empleados[0]);
    return d;
}

void agrega(DatosMes &d, Empleado e)
{
    d.IndicePorRut.insert(e.PER_NUMRUT, int(d.Empleados.size()));
    d.Empleados.push_back(std::move(e));
}

int cuenta(const QStringList &textos, const QString &t) { return int(textos.count(t)); }

using AjusteMes = std::function<void(DatosMes &, Empleado &)>;
using Planilla = std::function<reporte::DocumentoPreparado(const MesPlanillas &)>;

// The texts of every page, in order.
QStringList todosLosTextos(const reporte::DocumentoPreparado &doc)
{
    QStringList r;
    for (int p = 1; p <= doc.cantidadPaginas(); ++p)
        r << doc.textos(p);
    return r;
}

// The first text printed after `rotulo` that is not blank.
QString siguienteImpreso(const QStringList &textos, const QString &rotulo)
{
    for (qsizetype i = textos.indexOf(rotulo) + 1; i > 0 && i < textos.size(); ++i)
        if (!textos.at(i).trimmed().isEmpty())
            return textos.at(i);
    return QStringLiteral("<sin %1>").arg(rotulo);
}

// UF 39,512.44: the cap of 60 UF is 2,370,746.40 pesos. Two workers above it
// (3,000,000) and one of 1,746,284 below it, all of fund 01 and ISAPRE 05,
// the two above it on a plan of 5.5 UF (217,318.42 pesos).
DatosMes mesSobreElTope()
{
    DatosMes d = mesCon([](DatosMes &d, Empleado &e) {
        d.Parametros.ValorUF = 39512.44;
        d.Parametros.TasasV[5] = "0.95";
        d.Parametros.Mutual = "ACHS";
        e.PER_SUELDO = 3000000;
        e.ISA_CODIGO = "05";
        e.ISA_VALUF = 5.5;
    });
    Empleado b = d.Empleados[0];
    b.PER_NUMRUT = "07654321-K";
    b.PER_APEPAT = "ARAYA";
    agrega(d, b);
    Empleado c = d.Empleados[0];
    c.PER_NUMRUT = "05555555-5";
    c.PER_APEPAT = "BRAVO";
    c.PER_SUELDO = 1746284;
    c.ISA_VALUF = 0;
    agrega(d, c);
    return d;
}

} // namespace

Q_DECLARE_METATYPE(AjusteMes)
Q_DECLARE_METATYPE(Planilla)

class TestPlanillas : public QObject {
    Q_OBJECT
private slots:
    void valoresAfp_data();
    void valoresAfp();
    void sisIgualAlArchivoPrevired_data();
    void sisIgualAlArchivoPrevired();
    void valoresIsapre_data();
    void valoresIsapre();
    void codigoMovimiento_data();
    void codigoMovimiento();
    void fechaPago();
    void planillaAfpUnTrabajador();
    void planillaAfpTextosCabenEnSusCasillas();
    void planillaAfpCodigosYTotales_data();
    void planillaAfpCodigosYTotales();
    void planillaAfpOrdenYSeccion();
    void planillaAfpErrorDeCalculo();
    void planillaIsapre();
    void selectorAbrePlanillas();
    void planillaMutual();
    void mensualCfg();
    void planillaCaja();
    void planillaCajaSaldoCero();
    void pantallasRegistradas();
    void casoAfiliacion_data();
    void casoAfiliacion();
    void planillaInpCeldas_data();
    void planillaInpCeldas();
    void planillaInpAsignacion_data();
    void planillaInpAsignacion();
    void planillaInpRedondeoYSaldoCero();
    void planillaInpSaludConCaja_data();
    void planillaInpSaludConCaja();
    void totalesSonSumaDeLineas_data();
    void totalesSonSumaDeLineas();
    void nombresLargosEnteros_data();
    void nombresLargosEnteros();
};

// Columns: imponible, cotización, S.I.S., base seguro, seguro trabajador, seguro empleador.
void TestPlanillas::valoresAfp_data()
{
    QTest::addColumn<AjusteMes>("ajuste");
    QTest::addColumn<QList<double>>("esperado");
    // 300,000 at 10 % + 1.44 % S.I.S. paid by the worker.
    QTest::newRow("bajo el tope") << AjusteMes([](DatosMes &, Empleado &) {})
                                  << QList<double>{300000, 34320, 0, 0, 0, 0};
    // 60 UF of 20,000 = 1,200,000 x 11.44 %.
    QTest::newRow("sobre el tope") << AjusteMes([](DatosMes &, Empleado &e) { e.PER_SUELDO = 1500000; })
                                   << QList<double>{1200000, 137280, 0, 0, 0, 0};
    // 60 UF of 39,512.44 = 2,370,746.40: the form prints and declares
    // 2,370,746; 11.44 % of 2,370,746.40 = 271,213.388 -> 271,213.
    QTest::newRow("tope con decimales") << AjusteMes([](DatosMes &d, Empleado &e) {
        d.Parametros.ValorUF = 39512.44;
        e.PER_SUELDO = 3000000;
    }) << QList<double>{2370746, 271213, 0, 0, 0, 0};
    // Outside the funds: 60 UF of the previous month (19,000) x 18.84 %.
    QTest::newRow("previred 00") << AjusteMes([](DatosMes &, Empleado &e) {
        e.PER_SUELDO = 1500000;
        e.AFP_CODIGO = "09";
    }) << QList<double>{1140000, 214776, 0, 0, 0, 0};
    // The employer pays the S.I.S.: the worker's rate is 10 %; S.I.S. 1.44 % of 300,000.
    QTest::newRow("paga sis") << AjusteMes([](DatosMes &d, Empleado &e) {
        d.Parametros.PagaSis = true;
        e.AFP_SIS = 1.44;
    }) << QList<double>{300000, 30000, 4320, 0, 0, 0};
    // PagaSis off: no employer S.I.S. even with the worker's rate set.
    QTest::newRow("sis sin paga sis") << AjusteMes([](DatosMes &, Empleado &e) { e.AFP_SIS = 1.44; })
                                      << QList<double>{300000, 34320, 0, 0, 0, 0};
    // 10 licence days (motive 01): 200,000 taxable; the licence's S.I.S. on
    // the previous month's 300,000: 1.44 % x 300,000 / 30 x 10 = 1,440, plus
    // 1.44 % x 200,000 = 2,880. The pension cap is prorated to 40 UF.
    QTest::newRow("licencia motivo 01") << AjusteMes([](DatosMes &d, Empleado &e) {
        d.Parametros.PagaSis = true;
        e.AFP_SIS = 1.44;
        e.Inasistencias.push_back(prueba::licencia(10));
    }) << QList<double>{200000, 20000, 4320, 0, 0, 0};
    // Insured, open-ended: 0.6 % of 300,000 and the employer's 2.4 %.
    QTest::newRow("asegurado") << AjusteMes([](DatosMes &, Empleado &e) { e.TIENE_SEGURO = "S"; })
                               << QList<double>{300000, 34320, 0, 300000, 1800, 7200};
    // Fixed-term: no worker's part; the employer's 3 % on the shown pay.
    QTest::newRow("plazo fijo") << AjusteMes([](DatosMes &, Empleado &e) {
        e.TIENE_SEGURO = "S";
        e.CONTRATO_FIJO = "S";
    }) << QList<double>{300000, 34320, 0, 300000, 0, 9000};
    // Insurance capped at 90 UF = 1,800,000: 0.6 % = 10,800, employer 43,200.
    QTest::newRow("asegurado sobre tope") << AjusteMes([](DatosMes &, Empleado &e) {
        e.TIENE_SEGURO = "S";
        e.PER_SUELDO = 2000000;
    }) << QList<double>{1200000, 137280, 0, 1800000, 10800, 43200};
    // Insured with 10 licence days (motive 01) over the prorated cap: pay
    // 1,000,000, pension on 40 UF = 800,000; the insurance base is the
    // previous month's 1,500,000; worker 0.6 % of 1,000,000; employer 2.4 %
    // of 1,000,000 (24,000) plus the licence's 10 x 1,500,000 / 30 at 2.4 %
    // (12,000), as the Previred line declares it.
    QTest::newRow("asegurado con licencia 01") << AjusteMes([](DatosMes &, Empleado &e) {
        e.TIENE_SEGURO = "S";
        e.PER_SUELDO = 1500000;
        e.Inasistencias.push_back(prueba::licencia(10));
    }) << QList<double>{800000, 91520, 0, 1500000, 6000, 36000};
    // A licence of another motive: the base is still the previous month's
    // 600,000; the employer's 2.4 % only on the pay of 400,000.
    QTest::newRow("asegurado con licencia 03") << AjusteMes([](DatosMes &, Empleado &e) {
        e.TIENE_SEGURO = "S";
        e.PER_SUELDO = 600000;
        e.Inasistencias.push_back({10, 0, "Licencia Médica", "I", "03"});
    }) << QList<double>{400000, 45760, 0, 600000, 2400, 9600};
    // A fixed employer amount from COT_EMPLEADOR.INI.
    QTest::newRow("aporte fijo") << AjusteMes([](DatosMes &, Empleado &e) {
        e.TIENE_SEGURO = "S";
        e.AporteFijoSeguroEmpleador = 5000;
    }) << QList<double>{300000, 34320, 0, 300000, 1800, 5000};
}

void TestPlanillas::valoresAfp()
{
    QFETCH(AjusteMes, ajuste);
    QFETCH(QList<double>, esperado);
    const DatosMes d = mesCon(ajuste);
    const MesPlanillas m = vista(d);
    const Empleado &e = d.Empleados[0];
    const nomina::PagoEmpleado pago = PagoTrabajador(m, e);
    const ValoresAfp v = CalculaValoresAfp(m, e, pago);
    QCOMPARE(QList<double>({v.Imponible, v.Cotizacion, v.Sis, v.BaseSeguro, v.SeguroTrabajador, v.SeguroEmpleador}),
             esperado);
    // The form's contributions are the slip's deductions, and what it
    // declares for the employer is the worker's Previred line.
    QCOMPARE(v.Cotizacion, pago.Descuentos.CotizacionAfp);
    QCOMPARE(v.SeguroTrabajador, pago.Descuentos.SeguroCesantia);
    const previred::FilaPrevired linea = previred::ConstruyeLineas(d, nullptr, {}, {}).at(0);
    const auto columna = [&linea](const char *c) { return linea_fija::TextoValor(linea.value(c)).toDouble(); };
    // The base: the fund's line, or FONASA's for a worker outside the funds.
    const char *base = d.Afps.value(e.AFP_CODIGO).COD_PREVIRED.trimmed() == "00" ? "renta_imp_fonasa" : "impo_afp";
    QCOMPARE(QList<double>({v.Imponible, v.Sis, v.BaseSeguro, v.SeguroEmpleador}),
             QList<double>({columna(base), columna("aporte_sis"), columna("imponible_seg_cesa"), columna("aporte_emple")}));
}

// The employer's S.I.S. of a worker on the AFP form and on his Previred line
// (`aporte_sis`), the employer paying it. Month: UF 20,000, cap 60 UF =
// 1,200,000; with 10 licence days the pension cap is prorated to 40 UF =
// 800,000. The licence days are charged on the previous month's pay (the
// salary: 1,500,000 or 600,000), up to the cap, whatever the licence's
// motive; the days worked on the taxable pay up to the prorated cap.
void TestPlanillas::sisIgualAlArchivoPrevired_data()
{
    QTest::addColumn<double>("sueldo");
    QTest::addColumn<double>("diasLicencia");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<double>("tasa");
    QTest::addColumn<double>("sis");
    // Pay 1,000,000 over the prorated cap: 1.44 % of 800,000 (11,520);
    // licence 10 x 1,200,000 / 30 = 400,000 at 1.44 % (5,760).
    QTest::newRow("motivo 01 sobre el tope") << 1500000.0 << 10.0 << "01" << 1.44 << 17280.0;
    QTest::newRow("motivo 03 sobre el tope") << 1500000.0 << 10.0 << "03" << 1.44 << 17280.0;
    // Pay 400,000 under it: 5,760; licence 600,000 / 30 x 10 = 200,000 (2,880).
    QTest::newRow("motivo 01 bajo el tope") << 600000.0 << 10.0 << "01" << 1.44 << 8640.0;
    QTest::newRow("motivo 03 bajo el tope") << 600000.0 << 10.0 << "03" << 1.44 << 8640.0;
    // 661,250 x 1.88 % = 12,431.5, half a peso up.
    QTest::newRow("medio peso") << 661250.0 << 0.0 << "" << 1.88 << 12432.0;
    // Without licence over the cap: 1.44 % of 1,200,000.
    QTest::newRow("sobre el tope sin licencia") << 1500000.0 << 0.0 << "" << 1.44 << 17280.0;
}

void TestPlanillas::sisIgualAlArchivoPrevired()
{
    QFETCH(double, sueldo);
    QFETCH(double, diasLicencia);
    QFETCH(QString, motivo);
    QFETCH(double, tasa);
    QFETCH(double, sis);
    const DatosMes d = mesCon([&](DatosMes &m, Empleado &e) {
        m.Parametros.PagaSis = true;
        e.PER_SUELDO = sueldo;
        e.AFP_SIS = tasa;
        if (diasLicencia > 0)
            e.Inasistencias.push_back({diasLicencia, 0, "Licencia Médica", "I", motivo});
    });
    const MesPlanillas m = vista(d);
    const Empleado &e = d.Empleados[0];
    QCOMPARE(CalculaValoresAfp(m, e, PagoTrabajador(m, e)).Sis, sis);
    const std::vector<previred::FilaPrevired> lineas = previred::ConstruyeLineas(d, nullptr, {}, {});
    QCOMPARE(linea_fija::TextoValor(lineas.at(0).value("aporte_sis")), QString::number(sis, 'f', 0));
    // The form's total is the workers' amounts.
    const QStringList t = PlanillaAfp(m, "01", {}).textos(1);
    QVERIFY2(t.contains(QLocale(QLocale::English).toString(qlonglong(sis))), qPrintable(t.join('|')));
}

// Columns: imponible, legal, adicional, a pagar, pactada.
void TestPlanillas::valoresIsapre_data()
{
    QTest::addColumn<AjusteMes>("ajuste");
    QTest::addColumn<QList<double>>("esperado");
    auto isapre = [](const std::function<void(Empleado &)> &f) {
        return AjusteMes([f](DatosMes &, Empleado &e) {
            e.ISA_CODIGO = "05";
            f(e);
        });
    };
    // Plan of 30,000 pesos over the legal 7 % of 300,000 (21,000).
    QTest::newRow("plan en pesos") << isapre([](Empleado &e) { e.ISA_PESOS = 30000; })
                                   << QList<double>{300000, 21000, 9000, 30000, 30000};
    // 2 UF of 20,000 wins over the pesos.
    QTest::newRow("plan en uf") << isapre([](Empleado &e) {
        e.ISA_PESOS = 30000;
        e.ISA_VALUF = 2;
    }) << QList<double>{300000, 21000, 19000, 40000, 40000};
    // Legal above a plan of 10,000: the plan becomes 21,000 + 0.5 UF.
    QTest::newRow("ley 18") << isapre([](Empleado &e) {
        e.ISA_PESOS = 10000;
        e.ISA_LEY18 = 0.5;
    }) << QList<double>{300000, 21000, 10000, 31000, 31000};
    // Own rate of 8 %, no plan.
    QTest::newRow("tasa propia") << isapre([](Empleado &e) { e.PER_COTIZASALUD = 8; })
                                 << QList<double>{300000, 24000, 0, 24000, 24000};
    // Over the cap: 7 % of 1,200,000.
    QTest::newRow("sobre el tope") << isapre([](Empleado &e) { e.PER_SUELDO = 1500000; })
                                   << QList<double>{1200000, 84000, 0, 84000, 84000};
    // UF 39,512.44: the cap 2,370,746.40 prints 2,370,746; legal 7 % =
    // 165,952.248 -> 165,952; a plan of 5.5 UF = 217,318.42 prints 217,318;
    // additional 217,318.42 - 165,952 = 51,366.42 -> 51,366.
    QTest::newRow("tope y plan con decimales") << AjusteMes([](DatosMes &d, Empleado &e) {
        d.Parametros.ValorUF = 39512.44;
        e.ISA_CODIGO = "05";
        e.PER_SUELDO = 3000000;
        e.ISA_VALUF = 5.5;
    }) << QList<double>{2370746, 165952, 51366, 217318, 217318};
}

void TestPlanillas::valoresIsapre()
{
    QFETCH(AjusteMes, ajuste);
    QFETCH(QList<double>, esperado);
    const DatosMes d = mesCon(ajuste);
    const nomina::PagoEmpleado pago = PagoTrabajador(vista(d), d.Empleados[0]);
    const ValoresIsapre v = CalculaValoresIsapre(d, pago);
    QCOMPARE(QList<double>({v.Imponible, v.Legal, v.Adicional, v.APagar, v.Pactada}), esperado);
    QCOMPARE(v.Legal, pago.Descuentos.CotizacionSaludLegal);
    QCOMPARE(v.Adicional, pago.Descuentos.AdicionalIsapre);
}

void TestPlanillas::codigoMovimiento_data()
{
    QTest::addColumn<AjusteMes>("ajuste");
    QTest::addColumn<QString>("afp");      // code|start|end on the pension form
    QTest::addColumn<QString>("isapre");   // the same on the health form
    auto ina = [](const QString &motivo, QDate desde, double dias) {
        nomina::Inasistencia i{dias, 0, motivo, "I", ""};
        i.INA_FECDES = desde;
        return i;
    };
    QTest::newRow("sin movimiento") << AjusteMes([](DatosMes &, Empleado &) {}) << "||" << "||";
    QTest::newRow("ingreso indefinido") << AjusteMes([](DatosMes &, Empleado &e) { e.PER_FECING = QDate(2004, 4, 5); })
                                        << "1|05/04/2004|" << "1|05/04/2004|";
    QTest::newRow("ingreso plazo fijo") << AjusteMes([](DatosMes &, Empleado &e) {
        e.PER_FECING = QDate(2004, 4, 5);
        e.CONTRATO_FIJO = "S";
    }) << "6|05/04/2004|" << "6|05/04/2004|";
    QTest::newRow("ingreso sin contrato") << AjusteMes([](DatosMes &, Empleado &e) {
        e.PER_FECING = QDate(2004, 4, 5);
        e.CONTRATO_FIJO = "";
    }) << "6|05/04/2004|" << "6|05/04/2004|";
    QTest::newRow("ingreso y retiro") << AjusteMes([](DatosMes &, Empleado &e) {
        e.PER_FECING = QDate(2004, 4, 5);
        e.PER_FECRET = QDate(2004, 4, 20);
    }) << "1|05/04/2004|20/04/2004" << "1|05/04/2004|20/04/2004";
    QTest::newRow("retiro") << AjusteMes([](DatosMes &, Empleado &e) { e.PER_FECRET = QDate(2004, 4, 20); })
                            << "2||20/04/2004" << "2||20/04/2004";
    QTest::newRow("permiso") << AjusteMes([=](DatosMes &, Empleado &e) {
        e.Inasistencias.push_back(ina("Permiso sin goce", QDate(2004, 4, 12), 3));
    }) << "4|12/04/2004|14/04/2004" << "5|12/04/2004|14/04/2004";
    // A licence, then a permit: the pension form keeps code 3 with the
    // permit's dates; the health form takes the last row.
    QTest::newRow("licencia y permiso") << AjusteMes([=](DatosMes &, Empleado &e) {
        e.Inasistencias.push_back(ina("Licencia Médica", QDate(2004, 4, 2), 5));
        e.Inasistencias.push_back(ina("Permiso sin goce", QDate(2004, 4, 20), 2));
    }) << "3|20/04/2004|21/04/2004" << "5|20/04/2004|21/04/2004";
    QTest::newRow("permiso de cero dias") << AjusteMes([=](DatosMes &, Empleado &e) {
        e.Inasistencias.push_back(ina("Permiso sin goce", QDate(2004, 4, 12), 0));
    }) << "4|12/04/2004|12/04/2004" << "5|12/04/2004|11/04/2004";
}

void TestPlanillas::codigoMovimiento()
{
    QFETCH(AjusteMes, ajuste);
    QFETCH(QString, afp);
    QFETCH(QString, isapre);
    const DatosMes d = mesCon(ajuste);
    auto texto = [](const MovimientoPersonal &m) {
        return m.Codigo + '|' + m.Inicio.toString("dd/MM/yyyy") + '|' + m.Termino.toString("dd/MM/yyyy");
    };
    QCOMPARE(texto(CodMovimiento(d.Empleados[0], d.Periodo, FormaMovimiento::Afp)), afp);
    QCOMPARE(texto(CodMovimiento(d.Empleados[0], d.Periodo, FormaMovimiento::Isapre)), isapre);
}

void TestPlanillas::fechaPago()
{
    QCOMPARE(FechaPago(RPeriodo::de(2004, 4), false), QStringLiteral("    / 4 / 2004"));
    QCOMPARE(FechaPago(RPeriodo::de(2004, 4), true), QStringLiteral("    / 5 / 2004"));
    QCOMPARE(FechaPago(RPeriodo::de(2004, 12), true), QStringLiteral("    / 1 / 2005"));
    QCOMPARE(FechaPago(RPeriodo::de(2004, 12), false), QStringLiteral("    / 12 / 2004"));
}

void TestPlanillas::planillaAfpUnTrabajador()
{
    const DatosMes d = prueba::mesBase();
    OpcionesPlanilla op;
    const reporte::DocumentoPreparado doc = PlanillaAfp(vista(d), "01", op);
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(doc.cantidadPaginas(), 2);
    const QStringList p1 = doc.textos(1), p2 = doc.textos(2);
    const QString titulo = QStringLiteral("PLANILLA DE PAGO DE COTIZACIONES PREVISIONALES Y DEPÓSITOS DE AHORRO "
                                          "VOLUNTARIO FONDOS DE PENSIONES Y SEGURO DE CESANTIA");
    QVERIFY(p1.contains(titulo));
    // The company RUT typed without its hyphen prints with it, on the form
    // and on its annex.
    QVERIFY2(p1.filter("76123456-7").size() == 1, qPrintable(p1.join('|')));
    QVERIFY2(p2.filter("76123456-7").size() == 1, qPrintable(p2.join('|')));
    QVERIFY(p2.contains("ANEXO " + titulo));
    QVERIFY(p2.contains("Hoja Nº: 1"));
    QVERIFY(!p1.filter("Hoja Nº").size());
    // "Nº HOJAS ANEXAS:" then the annex page count.
    QCOMPARE(p1.at(p1.indexOf("Nº HOJAS ANEXAS:") + 1), QStringLiteral("1"));
    QVERIFY(p1.contains("Periodo : ABRIL de 2004"));
    QVERIFY(p1.contains("4/2004"));
    QVERIFY(p1.contains("    / 5 / 2004"));
    QVERIFY(p1.contains("COMERCIAL ANDES"));
    // The annex row: number, RUT, names, amounts, not insured "0" x 3.
    for (const QString &t : {"1", "01234567-8", "PEREZ", "SOTO", "JUAN", "300,000", "34,320"})
        QVERIFY2(p2.contains(t), qPrintable(t));
    QCOMPARE(cuenta(p2, "0"), 5);   // S.I.S., saving and the three insurance columns

    op.NoPago = true;
    const reporte::DocumentoPreparado np = PlanillaAfp(vista(d), "01", op);
    const QString declaracion = QStringLiteral("PLANILLA DE DECLARACION Y NO PAGO DE COTIZACIONES PREVISIONALES "
                                               "FONDOS DE PENSIONES Y SEGURO DE CESANTIA");
    QVERIFY(np.textos(1).contains(declaracion));
    QVERIFY(np.textos(2).contains("ANEXO " + declaracion));
}

// Each text of the summary page fits the box it is laid out in: one that
// runs over is printed into its neighbour ("+REAJUSTE FONDO DE CESA14").
void TestPlanillas::planillaAfpTextosCabenEnSusCasillas()
{
    OpcionesPlanilla op;
    op.MostrarTotales = true;
    const reporte::DocumentoPreparado doc = PlanillaAfp(vista(prueba::mesBase()), "01", op);
    QStringList desbordan;
    int revisados = 0;
    for (const reporte::ElementoPagina &e : doc.paginas.at(0).elementos) {
        if (e.tipo != reporte::ElementoPagina::Tipo::Texto || e.ajuste || e.texto.trimmed().isEmpty())
            continue;
        ++revisados;
        const double ancho = reporte::mideTexto(e.texto, e.fuente).width();
        if (ancho > e.caja.width() + 0.05)
            desbordan << QStringLiteral("%1 (%2 mm en %3 mm)").arg(e.texto).arg(ancho, 0, 'f', 1).arg(e.caja.width(), 0, 'f', 1);
    }
    QVERIFY(revisados > 50);
    QVERIFY2(desbordan.isEmpty(), qPrintable(desbordan.join(QStringLiteral("; "))));
    // The annex too: its captions ("NOMBRE EMPLEADOR :") and its wrapped
    // column headings ("RUT ENT. PAGADORA") print whole.
    QVERIFY(doc.cantidadPaginas() >= 2);
    QCOMPARE(TextosQueNoCaben(doc.paginas.at(1)).join(QStringLiteral(" | ")), QString());
}

void TestPlanillas::planillaAfpCodigosYTotales_data()
{
    QTest::addColumn<bool>("mostrar");
    QTest::newRow("mostrar") << true;
    QTest::newRow("sin mostrar") << false;
}

void TestPlanillas::planillaAfpCodigosYTotales()
{
    QFETCH(bool, mostrar);
    // Two insured workers: 300,000 and 500,000.
    DatosMes d = mesCon([](DatosMes &, Empleado &e) { e.TIENE_SEGURO = "S"; });
    Empleado b = d.Empleados[0];
    b.PER_NUMRUT = "07654321-K";
    b.PER_APEPAT = "ARAYA";
    b.PER_SUELDO = 500000;
    agrega(d, b);
    OpcionesPlanilla op;
    op.MostrarTotales = mostrar;
    op.MesSiguiente = false;
    const reporte::DocumentoPreparado doc = PlanillaAfp(vista(d), "01", op);
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    const QStringList p1 = doc.textos(1);
    const QStringList anexo = doc.textos(doc.cantidadPaginas());
    // Pension 34,320 + 57,200 = 91,520 (codes 01, 04 and, shown, 10).
    QCOMPARE(cuenta(p1, "91,520"), mostrar ? 3 : 2);
    // Insurance: workers 1,800 + 3,000 = 4,800; employer 7,200 + 12,000 =
    // 19,200; 13 and 20 = 24,000.
    QCOMPARE(cuenta(p1, "4,800"), 1);
    QCOMPARE(cuenta(p1, "19,200"), 1);
    QCOMPARE(cuenta(p1, "24,000"), mostrar ? 2 : 1);
    // Section IV: total pay, insured base, workers and insured counts (and
    // the "ATRASADA" box's number).
    QCOMPARE(cuenta(p1, "800,000"), 2);
    QCOMPARE(cuenta(p1, "2"), 3);
    // Zero totals (S.I.S., savings) print nothing on the summary page.
    QVERIFY(!p1.contains("0"));
    QVERIFY(p1.contains("    / 4 / 2004"));
    // The annex footer repeats the summary's totals.
    for (const QString &t : {"800,000", "91,520", "4,800", "19,200"})
        QVERIFY2(anexo.contains(t), qPrintable(t));
    QCOMPARE(anexo.at(anexo.indexOf("TOTAL PAGINA:") + 1), QStringLiteral("800,000"));
}

void TestPlanillas::planillaAfpOrdenYSeccion()
{
    DatosMes d = prueba::mesBase();
    const char *apellidos[] = {"ÑUÑEZ", "NAVARRO", "ÁLVAREZ", "OSORIO"};
    d.Empleados[0].PER_SECCION = "2";
    for (int i = 0; i < 4; ++i) {
        Empleado e = d.Empleados[0];
        e.PER_NUMRUT = QString::number(i + 2) + "-1";
        e.PER_APEPAT = apellidos[i];
        e.PER_SECCION = i == 3 ? "2" : "1";
        agrega(d, e);
    }
    // Another fund's worker never shows.
    Empleado otro = d.Empleados[0];
    otro.PER_NUMRUT = "9-9";
    otro.AFP_CODIGO = "09";
    agrega(d, otro);
    // Nor one hired after the month, whom the month does not pay.
    Empleado nuevo = d.Empleados[0];
    nuevo.PER_NUMRUT = "8-8";
    nuevo.PER_APEPAT = "BRAVO";
    nuevo.PER_SECCION = "1";
    nuevo.PER_FECING = QDate(2004, 5, 1);
    agrega(d, nuevo);
    // Nor one retired before it (a date typed in the employee editor).
    Empleado retirado = d.Empleados[0];
    retirado.PER_NUMRUT = "7-7";
    retirado.PER_APEPAT = "CASTRO";
    retirado.PER_SECCION = "1";
    retirado.PER_FECRET = QDate(2004, 3, 31);
    agrega(d, retirado);

    MesPlanillas m = vista(d);
    auto orden = [](const std::vector<const Empleado *> &v) {
        QStringList r;
        for (const Empleado *e : v)
            r << e->PER_APEPAT;
        return r;
    };
    auto deAfp = [](const Empleado &e) { return e.AFP_CODIGO == "01"; };
    QCOMPARE(orden(Trabajadores(m, deAfp)), QStringList({"ÁLVAREZ", "NAVARRO", "ÑUÑEZ", "OSORIO", "PEREZ"}));
    m.seccion = "1";
    m.nombreSeccion = "VENTAS";
    QCOMPARE(orden(Trabajadores(m, deAfp)), QStringList({"ÁLVAREZ", "NAVARRO", "ÑUÑEZ"}));
    const reporte::DocumentoPreparado doc = PlanillaAfp(m, "01", {});
    QVERIFY(doc.textos(1).contains("VENTAS"));
    QVERIFY(!doc.textos(2).contains("PEREZ"));
    QCOMPARE(doc.textos(1).at(doc.textos(1).indexOf("Nº AFIL. INFORMADOS:") + 1), QStringLiteral("3"));
}

void TestPlanillas::planillaAfpErrorDeCalculo()
{
    // No weekly hours with overtime: the form is abandoned naming the worker.
    const DatosMes d = mesCon([](DatosMes &, Empleado &e) {
        e.PER_HORSEM.reset();
        e.HorasExtras.push_back({2, 0});
    });
    try {
        PlanillaAfp(vista(d), "01", {});
        QFAIL("no error");
    } catch (const nomina::ErrorCalculoPago &e) {
        QVERIFY2(e.texto.contains("01234567-8"), qPrintable(e.texto));
    }
    // A fund missing from `afp`.
    const DatosMes sin = mesCon([](DatosMes &, Empleado &e) { e.AFP_CODIGO = "77"; });
    try {
        PlanillaAfp(vista(sin), "77", {});
        QFAIL("no error");
    } catch (const nomina::ErrorCalculoPago &e) {
        QVERIFY2(e.texto.contains("El código 77 no ha sido encontrado en la tabla de AFP"), qPrintable(e.texto));
        QVERIFY(e.texto.contains("01234567-8"));
    }
}

void TestPlanillas::planillaIsapre()
{
    DatosMes d = mesCon([](DatosMes &, Empleado &e) {
        e.ISA_CODIGO = "05";
        e.ISA_PESOS = 30000;
    });
    Empleado b = d.Empleados[0];
    b.PER_NUMRUT = "07654321-K";
    b.ISA_PESOS = 0;
    b.PER_SUELDO = 500000;   // 35,000 legal, no plan
    agrega(d, b);
    OpcionesPlanilla op;
    op.MostrarTotales = false;
    const reporte::DocumentoPreparado doc = PlanillaIsapre(vista(d), "05", "BANMEDICA", op);
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc, {"[5] Nº AFILIADOS"}).join(QStringLiteral(" | ")), QString());
    QCOMPARE(doc.cantidadPaginas(), 2);
    const QStringList p1 = doc.textos(1), p2 = doc.textos(2);
    QVERIFY(p1.contains("PLANILLA DE DECLARACION Y PAGO DE COTIZACIONES DE SALUD A ISAPRES"));
    QVERIFY(p2.contains("ANEXO Planilla de declaracion y pago de cotizaciones de salud a isapres"));
    QVERIFY(p2.contains("Hoja Nº: 1"));
    QVERIFY(p1.contains("BANMEDICA"));
    // 01: 21,000 + 35,000; 03: 9,000; 04 hidden; 08: 65,000.
    QCOMPARE(cuenta(p1, "56,000"), 1);
    QCOMPARE(cuenta(p1, "9,000"), 1);
    QCOMPARE(cuenta(p1, "65,000"), 1);
    QCOMPARE(p1.at(p1.indexOf("[7] Nº HOJAS ANEXAS:") + 1), QStringLiteral("1"));
    QCOMPARE(p1.at(p1.indexOf("[5] Nº AFILIADOS") + 1), QStringLiteral("2"));
    // Annex totals: pay 800,000, legal 56,000, additional 9,000, to pay and plans 65,000.
    QCOMPARE(p2.at(p2.indexOf("TOTAL PAGINA:") + 1), QStringLiteral("800,000"));
    QCOMPARE(cuenta(p2, "65,000"), 2);
    // A zero additional prints nothing.
    QVERIFY(!p2.contains("0"));
    // The annex's captions print whole, none under the company's name.
    QCOMPARE(TextosQueNoCaben(doc.paginas.at(1)).join(QStringLiteral(" | ")), QString());

    op.NoPago = true;
    op.MostrarTotales = true;
    const reporte::DocumentoPreparado np = PlanillaIsapre(vista(d), "05", "BANMEDICA", op);
    QVERIFY(np.textos(1).contains("PLANILLA DE DECLARACION Y NO PAGO DE COTIZACIONES DE SALUD A ISAPRES"));
    QVERIFY(np.textos(2).contains("ANEXO Planilla de declaracion y no pago de cotizaciones de salud a isapres"));
    QCOMPARE(cuenta(np.textos(1), "65,000"), 2);
}

namespace {

// Company 001 in April 2004 with two funds, a section and two workers of
// fund 01 in sections 1 and 2, in real folders.
void creaMesEnCarpetas(EntornoPrueba &entorno)
{
    const QString empresa = entorno.subcarpeta("Empresa001");
    const QString mes = entorno.subcarpeta("Empresa001/Periodo2004/Mes04");
    entorno.subcarpeta("Empresa001/Periodo2004");
    VerificaTablasSistema(entorno.carpeta());
    CreaTablasEmpresa(empresa);
    CreaTablasPeriodo(entorno.subcarpeta("Empresa001/Periodo2004"));
    CreaTablasMensuales(mes);
    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(2004, 4);
    estado::Empresa.NombreEmpresa = "Comercial Andes";
    inserta(entorno.carpeta(), "afp", {{"AFP_CODIGO", "01"}, {"AFP_NOMBRE", "CAPITAL"}, {"AFP_COTIZA", 10},
                                       {"COD_PREVIRED", "03"}, {"AFP_SIS", 1.44}});
    inserta(entorno.carpeta(), "afp", {{"AFP_CODIGO", "02"}, {"AFP_NOMBRE", "CUPRUM"}, {"AFP_COTIZA", 10},
                                       {"COD_PREVIRED", "04"}});
    inserta(empresa, "seccion", {{"SEC_CODIGO", 1}, {"SEC_NOMBRE", "VENTAS"}});
    QVariantMap fijos{{"UF", "20000"}, {"UTM", "30000"}, {"SUL_MINIMO", "135000"}, {"FAC_MINIMO", "4.75"},
                      {"SUELDO1", "150000"}, {"SUELDO2", "250000"}, {"SUELDO3", "400000"}, {"PAGO1", "4000"},
                      {"PAGO2", "3000"}, {"PAGO3", "1000"}, {"IMPO_MAX", "60"}, {"SALUD", "4.2"},
                      {"SEG_DESEMPLEO", 0.6}};
    for (int n = 1; n <= 8; ++n)
        for (const char *c : {"UTMD", "UTMH", "FAC", "REB"})
            fijos.insert(c + QString::number(n), "0");
    inserta(mes, "fijos", fijos);
    auto trabajador = [&](const QString &rut, const QString &apellido, int seccion) {
        inserta(mes, "personal", {{"PER_NUMRUT", rut}, {"PER_NOMBRE", "JUAN"}, {"PER_APEPAT", apellido},
                                  {"PER_SUELDO", 300000}, {"PER_HORSEM", 45}, {"PER_FECING", QDate(2000, 1, 1)},
                                  {"PER_FECHAN", QDate(1970, 1, 1)}, {"AFP_CODIGO", "01"}, {"ISA_CODIGO", "00"},
                                  {"TIENE_SEGURO", "N"}, {"CONTRATO_FIJO", "N"}, {"PER_SECCION", seccion}});
    };
    trabajador("1-9", "PEREZ", 1);
    trabajador("2-7", "SOTO", 2);
}

} // namespace

void TestPlanillas::selectorAbrePlanillas()
{
    EntornoPrueba entorno;
    creaMesEnCarpetas(entorno);

    auto documento = [] {
        TFrmPrintPreview *p = TFrmPrintPreview::actual();
        return p ? p->documento() : reporte::DocumentoPreparado{};
    };
    // Every text the main window's status bar is given.
    struct Principal : VentanaPrincipal {
        QStringList estados;
        void CargaEmpresaActiva() override {}
        void MuestraMes(const QString &, const QString &) override {}
        void MuestraEstado(const QString &t) override { estados << t; }
        QString TextoEstado() const override { return QStringLiteral("USUARIO.: ANA"); }
        ~Principal() override { fijaVentanaPrincipal(nullptr); }
    } principal;
    fijaVentanaPrincipal(&principal);
    {
        estado::SeccionElegida = "1";
        TFrmImprPlanillas forma(1);
        auto *grilla = forma.findChild<QTableWidget *>("DBGrid2");
        QCOMPARE(grilla->rowCount(), 2);
        QCOMPARE(grilla->item(0, 0)->text(), QStringLiteral("CAPITAL"));
        QVERIFY(forma.findChild<QCheckBox *>("ChBxMosTrar")->isChecked());
        forma.findChild<QPushButton *>("BtnAceptar")->click();
        QVERIFY2(entorno.mensajes().mostrados.isEmpty(), qPrintable(entorno.mensajes().ultimo()));
        const reporte::DocumentoPreparado doc = documento();
        QCOMPARE(doc.titulo, QStringLiteral("Planilla de AFP ( CAPITAL )"));
        QCOMPARE(TFrmPrintPreview::actual()->Tag, 2);
        // The form is prepared under "Preparando Planilla..."; then the bar shows what it showed.
        QCOMPARE(principal.estados, QStringList({"Preparando Planilla...", "USUARIO.: ANA"}));
        QVERIFY(doc.textos(2).contains("PEREZ"));
        QVERIFY(!doc.textos(2).contains("SOTO"));
        QVERIFY(doc.textos(1).contains("VENTAS"));
        // A fund without workers: its message, the picker stays.
        grilla->setCurrentCell(1, 0);
        forma.findChild<QPushButton *>("BtnAceptar")->click();
        QVERIFY(entorno.mensajes().contiene("Esta AFP no tiene Afiliados"));
        QCOMPARE(principal.estados.size(), 2);   // nothing prepared, nothing said
        forma.reject();
        QVERIFY(estado::SeccionElegida.isEmpty());
    }
    {
        // Without a section, every worker of the fund.
        TFrmImprPlanillas forma(1);
        forma.findChild<QPushButton *>("BtnAceptar")->click();
        QVERIFY(documento().textos(2).contains("SOTO"));
        QVERIFY(documento().textos(2).contains("PEREZ"));
        TFrmPrintPreview::actual()->close();
    }
}

void TestPlanillas::planillaMutual()
{
    // Three workers of 100,060 at 0.95 %: 951 each (not 2,852 from the sum),
    // and an owner's salary that is counted but adds nothing.
    DatosMes d = mesCon([](DatosMes &d, Empleado &e) {
        e.PER_SUELDO = 100060;
        d.Parametros.TasasV[5] = "0.95";
        d.Parametros.Mutual = "ACHS";
        d.Parametros.MutualN = "12345";
    });
    for (int i = 0; i < 3; ++i) {
        Empleado e = d.Empleados[0];
        e.PER_NUMRUT = QString::number(i + 2) + "-1";
        e.PER_EMPRESARIAL = i == 2;
        agrega(d, e);
    }
    const reporte::DocumentoPreparado doc = PlanillaMutual(vista(d), TasasMutualDe(d.Parametros));
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    const QStringList t = doc.textos(doc.cantidadPaginas());
    QVERIFY(doc.textos(1).contains("NOMBRE DE MUTUAL: ACHS"));
    QVERIFY(doc.textos(1).contains("Nº ASOCIADO: 12345"));
    QVERIFY(t.contains("S.Empresarial"));
    QCOMPARE(cuenta(t, "300,180"), 1);
    QCOMPARE(cuenta(t, "2,853"), 2);   // the basic total and the sum of both
    QCOMPARE(cuenta(t, "0.95%"), 2);   // R1 and R1 + R2: R2 = 0 prints nothing
    QCOMPARE(t.at(t.indexOf("Nº AFILIADOS INFORMADOS:") + 1), QStringLiteral("4"));
    QVERIFY(!t.contains("0.00%"));

    d.Parametros.TasasV[6] = "x";
    QVERIFY_THROWS_EXCEPTION(nomina::ErrorCalculoPago, TasasMutualDe(d.Parametros));
}

void TestPlanillas::mensualCfg()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("Mensual.cfg"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Tasas Legales]\r\nValorUF=17,000.5\r\n[Mutual]\r\nPorcentaje=0.95\r\nNombre=ACHS\r\nEmpresa=77\r\n");
    f.close();
    nomina::ParametrosMes p;
    const TasasMutual t = LeeMensualCfg(dir.path(), p);
    QCOMPARE(p.ValorUF, 17000.5);
    QCOMPARE(p.TopeImponible, 60.0);
    QCOMPARE(p.PorcSalud, 4.2);
    QCOMPARE(t.Basica, 0.95);
    QCOMPARE(t.Adicional, 0.0);
    QCOMPARE(t.Nombre, QStringLiteral("ACHS"));
    QCOMPARE(t.Numero, QStringLiteral("77"));

    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Mutual]\r\nPorcentaje=abc\r\n");
    f.close();
    try {
        LeeMensualCfg(dir.path(), p);
        QFAIL("no error");
    } catch (const nomina::ErrorCalculoPago &e) {
        QVERIFY2(e.texto.contains("[Mutual] Porcentaje"), qPrintable(e.texto));
    }
}

void TestPlanillas::planillaCaja()
{
    DatosMes d = mesCon([](DatosMes &d, Empleado &e) {
        d.Parametros.TasasV[4] = "0.6";
        d.Parametros.Caja = "LOS ANDES";
        // Two dependants in bracket 2: 2 x 3,000.
        e.PER_CARGAS = 2;
        e.PER_MTOCAR = 200000;
        e.PER_NACION = "CHILENA";
        e.PER_SEXO = "M";
        nomina::CuotaPrestamo prestamo{1, "03/12", "04/2004", 10000};
        prestamo.PRE_CAJA = "S";
        nomina::CuotaPrestamo otroMes{1, "02/12", "03/2004", 10000};
        otroMes.PRE_CAJA = "S";
        nomina::CuotaPrestamo leasing{2, "01/06", "04/2004", 5000};
        leasing.PRE_LEASSING = "S";
        e.Cuotas = {prestamo, otroMes, leasing};
        d.TiposMovimiento.insert("90", {"90", "AHORRO CAJA", "DESCUENTO", "", "N", "N", "S"});
        e.Movimientos.push_back(prueba::movimiento("90", 2000));
    });
    Empleado isapre = prueba::empleadoBase();
    isapre.PER_NUMRUT = "2-7";
    isapre.PER_APEPAT = "ZAPATA";
    isapre.ISA_CODIGO = "05";
    isapre.PER_SUELDO = 500000;
    // A permit and then a licence: the first row gives the code.
    nomina::Inasistencia permiso{2, 0, "Permiso sin goce", "I", ""};
    permiso.INA_FECDES = QDate(2004, 4, 12);
    nomina::Inasistencia licencia = prueba::licencia(3);
    licencia.INA_FECDES = QDate(2004, 4, 20);
    isapre.Inasistencias = {permiso, licencia};
    agrega(d, isapre);
    Empleado sinSalud = prueba::empleadoBase();
    sinSalud.PER_NUMRUT = "3-5";
    sinSalud.PER_APEPAT = "SOTO";
    sinSalud.PER_SUELDO = 100000;
    sinSalud.PER_COTIZASALUD = 0;
    agrega(d, sinSalud);

    const MesPlanillas m = vista(d);
    const nomina::PagoEmpleado pago = PagoTrabajador(m, d.Empleados[0]);
    const ValoresCaja v = CalculaValoresCaja(m, d.Empleados[0], pago, 0.6);
    QCOMPARE(v.Caja.value_or(-1), 1800.0);
    QCOMPARE(v.Asignacion, 6000.0);
    QCOMPARE(v.Asignacion, pago.NoImponibles.AsignacionFamiliar);
    QCOMPARE(v.Cargas, 2);
    QCOMPARE(v.Prestamo, 10000.0);
    QCOMPARE(v.Leasing, 5000.0);
    QCOMPARE(v.Ahorro, 2000.0);
    QVERIFY(!CalculaValoresCaja(m, d.Empleados[1], PagoTrabajador(m, d.Empleados[1]), 0.6).Caja);

    const reporte::DocumentoPreparado doc = PlanillaCaja(m);
    // "0.6%" heads the fund's column: a caption, not an amount.
    QCOMPARE(CifrasSinValor(doc, {"0.6%"}).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc, {"LEASSING", "AHORROS"}).join(QStringLiteral(" | ")), QString());
    const QStringList t = doc.textos(1);
    QVERIFY(t.contains("CAJA COMPENSACION: LOS ANDES"));
    // The FONASA column: 300,000 + 100,000; the worker without health rate prints "0".
    QCOMPARE(cuenta(t, "400,000"), 1);
    QVERIFY(t.contains("0"));
    // The permit's code and dates.
    QVERIFY(t.contains("4"));
    QVERIFY(t.contains("12/04/2004"));
    QVERIFY(t.contains("13/04/2004"));
    QVERIFY(t.contains("CHILENA"));
    // N = 1,800 + 10,000 + 5,000 + 2,000 - 6,000 = 12,800.
    QCOMPARE(t.at(t.indexOf("A FAVOR DE C.C.A.F.:") + 1), QStringLiteral("12,800"));
    QCOMPARE(cuenta(t, "1,800"), 3);   // the cell, the column total and TOTAL DESCUENTOS
    QVERIFY(t.contains("0.60"));
}

void TestPlanillas::planillaCajaSaldoCero()
{
    const DatosMes d = mesCon([](DatosMes &d, Empleado &e) {
        d.Parametros.TasasV[4] = "0.6";
        e.ISA_CODIGO = "05";
    });
    const QStringList t = PlanillaCaja(vista(d)).textos(1);
    QVERIFY(t.contains("A FAVOR EMPRESA:"));
    QVERIFY(!t.contains("A FAVOR DE C.C.A.F.:"));
    QCOMPARE(cuenta(t, "300,000"), 2);   // the ISAPRE column and its total
}

namespace {

// V1..V7 and the CCAF and Mutual names of one affiliation case.
void fijaCaso(nomina::ParametrosMes &p, int caso)
{
    const bool ccaf = caso == 2 || caso == 4, mutual = caso == 3 || caso == 4;
    p.TasasV = {caso == 0 ? "" : "6.4", ccaf ? "0" : "0.6", mutual ? "0" : "0.95", "0.5",
                ccaf ? "0.6" : "0", mutual ? "0.95" : "0", "0"};
    p.Caja = ccaf ? "LOS ANDES" : "";
    p.Mutual = mutual ? "ACHS" : "";
    p.PorcFonasa = 7;
}

} // namespace

void TestPlanillas::casoAfiliacion_data()
{
    QTest::addColumn<int>("caso");
    for (int c = 0; c <= 4; ++c)
        QTest::addRow("caso %d", c) << c;
}

void TestPlanillas::casoAfiliacion()
{
    QFETCH(int, caso);
    nomina::ParametrosMes p;
    fijaCaso(p, caso);
    QCOMPARE(TasasInpDe(p).Caso, caso);
    // Without a CCAF its share and without a Mutual its rate go to the INP.
    p.TasasV[4] = "0.6";
    p.TasasV[5] = "0.95";
    p.Caja.clear();
    p.Mutual.clear();
    QCOMPARE(TasasInpDe(p).V[1], caso == 0 ? 1.55 : 7.95);
    // The shares add as decimals: 11.27 + 1.88 is 13.15 exactly as typed,
    // not the binary 13.149999999999999 a later percentage would inherit.
    p.TasasV[0] = "11.27";
    p.TasasV[4] = "1.88";
    p.TasasV[5] = "0";
    QVERIFY(TasasInpDe(p).V[1] == 13.15);
}

void TestPlanillas::planillaInpCeldas_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<bool>("empresarial");
    // FONASA salud, ACC. TRAB., ADIC.; ISAPRE COTIZA., ADIC.; (26) accidents; (28) total.
    QTest::addColumn<QStringList>("esperado");
    // 300,000 each: 7 % = 21,000; V3 0.95 % = 2,850; V4 0.5 % = 1,500.
    QTest::newRow("caso 1") << 1 << false << QStringList{"21,000", "2,850", "1,500", "2,850", "1,500", "8,700", "29,700"};
    QTest::newRow("caso 1 empresarial") << 1 << true << QStringList{"21,000", "", "", "", "", "", "21,000"};
    // CCAF: health (7 - 0.6) % = 19,200.
    QTest::newRow("caso 2") << 2 << false << QStringList{"19,200", "2,850", "1,500", "2,850", "1,500", "8,700", "27,900"};
    QTest::newRow("caso 3") << 3 << false << QStringList{"21,000", "", "", "", "", "", "21,000"};
    QTest::newRow("caso 4") << 4 << false << QStringList{"19,200", "", "", "", "", "", "19,200"};
    QTest::newRow("sin caso") << 0 << false << QStringList{"", "", "", "", "", "", ""};
}

void TestPlanillas::planillaInpCeldas()
{
    QFETCH(int, caso);
    QFETCH(bool, empresarial);
    QFETCH(QStringList, esperado);
    DatosMes d = mesCon([&](DatosMes &d, Empleado &e) {
        fijaCaso(d.Parametros, caso);
        e.PER_EMPRESARIAL = empresarial;
        e.PER_SEXO = "F";
    });
    Empleado isapre = d.Empleados[0];
    isapre.PER_NUMRUT = "2-7";
    isapre.PER_APEPAT = "ZAPATA";
    isapre.ISA_CODIGO = "05";
    agrega(d, isapre);
    const reporte::DocumentoPreparado doc = PlanillaInp(vista(d));
    // "0.50 %" (the month's rate V5) heads the fund's column: a caption, not an amount.
    QCOMPARE(CifrasSinValor(doc, {"0.50 %"}).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    const reporte::PaginaPreparada &pagina = doc.paginas.last();
    // The text of the cell whose box starts at x (mm from the margin) on the line of `y`.
    auto celda = [&](double x, double y) {
        for (const reporte::ElementoPagina &e : pagina.elementos)
            if (e.tipo == reporte::ElementoPagina::Tipo::Texto && qAbs(e.caja.left() - 10 - x) < 0.01
                && qAbs(e.caja.top() - y) < 0.01)
                return e.texto;
        return QStringLiteral("<ninguna>");
    };
    auto fila = [&](const QString &nombre) {
        for (const reporte::ElementoPagina &e : pagina.elementos)
            if (e.texto.startsWith(nombre))
                return e.caja.top();
        return -1.0;
    };
    // Left summary column values at 60 mm, right ones at 190 mm.
    auto valor = [&](const QString &rotulo, double x = 190) {
        for (const reporte::ElementoPagina &e : pagina.elementos)
            if (e.texto == rotulo)
                return celda(x, e.caja.top());
        return QStringLiteral("<sin rótulo>");
    };
    const double yFonasa = fila("JUAN PEREZ"), yIsapre = fila("JUAN ZAPATA");
    const QStringList obtenido = {celda(95, yFonasa), celda(110, yFonasa), celda(172, yFonasa),
                                  celda(142, yIsapre), celda(172, yIsapre),
                                  valor("ACCIDENTES DEL TRABAJO (26):"), valor("TOTAL COTIZACIONES (28):")};
    QCOMPARE(obtenido, esperado);
    QCOMPARE(celda(77, yFonasa), QStringLiteral("300,000"));
    QCOMPARE(celda(124, yIsapre), QStringLiteral("300,000"));
    QCOMPARE(valor("TOTAL MUJERES :", 60), QStringLiteral("2"));
    QCOMPARE(valor("TOTAL HOMBRES :", 60), QString());
    const QStringList p1 = doc.textos(1);
    QCOMPARE(p1.contains("CARGA"), caso == 1 || caso == 3);
    QCOMPARE(p1.contains("LOS ANDES"), caso == 2 || caso == 4);
    QCOMPARE(p1.contains("CCAF"), caso == 0);
}

void TestPlanillas::planillaInpAsignacion_data()
{
    QTest::addColumn<int>("ingreso");   // day of April hired (1: before the month)
    QTest::addColumn<double>("faltas");
    QTest::addColumn<QString>("monto");
    // One dependant of bracket 1: 4,000.
    QTest::newRow("28 dias 4 faltas") << 3 << 4.0 << "3,200";
    QTest::newRow("30 dias 5 faltas") << 1 << 5.0 << "4,000";
    QTest::newRow("30 dias 6 faltas") << 1 << 6.0 << "3,200";
}

void TestPlanillas::planillaInpAsignacion()
{
    QFETCH(int, ingreso);
    QFETCH(double, faltas);
    QFETCH(QString, monto);
    const DatosMes d = mesCon([&](DatosMes &d, Empleado &e) {
        fijaCaso(d.Parametros, 1);
        e.PER_CARGAS = 1;
        e.PER_MTOCAR = 100000;
        if (ingreso > 1)
            e.PER_FECING = QDate(2004, 4, ingreso);
        e.Inasistencias.push_back(prueba::falta(faltas));
    });
    const QStringList t = PlanillaInp(vista(d)).textos(1);
    QVERIFY2(t.contains(monto), qPrintable(t.join('|')));
    QCOMPARE(t.at(t.indexOf("ASIGNACION FAMILIAR (32):") + 1), monto);
    QCOMPARE(t.at(t.indexOf("Nº CARGAS FAMILIARES TRAMO 1:") + 1), QStringLiteral("1"));
}

void TestPlanillas::planillaInpRedondeoYSaldoCero()
{
    // 300,500 x 0.5 % = 1,502.5: the ISAPRE column rounds half to even, the
    // FONASA accident column half up.
    DatosMes d = mesCon([](DatosMes &d, Empleado &e) {
        fijaCaso(d.Parametros, 1);
        d.Parametros.TasasV[2] = "0.5";
        e.PER_SUELDO = 300500;
        e.ISA_CODIGO = "05";
    });
    QStringList t = PlanillaInp(vista(d)).textos(1);
    QVERIFY(t.contains("1,502"));
    QVERIFY(!t.contains("1,503"));
    d.Empleados[0].ISA_CODIGO = "00";
    t = PlanillaInp(vista(d)).textos(1);
    QVERIFY(t.contains("1,503"));

    // Nothing owed and nothing paid: the balance of 0 is the INP's.
    DatosMes cero = mesCon([](DatosMes &d, Empleado &e) {
        fijaCaso(d.Parametros, 4);
        e.ISA_CODIGO = "05";
    });
    t = PlanillaInp(vista(cero)).textos(1);
    QVERIFY(t.contains("A FAVOR DEL INP (35):"));
    QVERIFY(!t.contains("A FAVOR DEL EMPLEADOR (36):"));
}

void TestPlanillas::planillaInpSaludConCaja_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("tasa");   // PER_COTIZASALUD
    QTest::addColumn<QString>("salud");  // the SALUD cell and (25)
    QTest::addColumn<double>("caja");    // the CCAF's share
    // 1,127,380 at 7 % = 78,916.6 -> 78,917 on the slip; the CCAF's 0.6 % =
    // 6,764.28 -> 6,764; FONASA 78,917 - 6,764 = 72,153, where 6.4 % alone
    // gives 72,152.32 -> 72,152 and the two would miss the slip by a peso.
    QTest::newRow("caso 2") << 2 << "" << "72,153" << 6764.0;
    QTest::newRow("caso 4") << 4 << "" << "72,153" << 6764.0;
    // A worker who pays no health owes the CCAF no share either.
    QTest::newRow("sin salud") << 2 << "0" << "" << 0.0;
}

void TestPlanillas::planillaInpSaludConCaja()
{
    QFETCH(int, caso);
    QFETCH(QString, tasa);
    QFETCH(QString, salud);
    QFETCH(double, caja);
    const DatosMes d = mesCon([&](DatosMes &d, Empleado &e) {
        fijaCaso(d.Parametros, caso);
        e.PER_SUELDO = 1127380;
        if (!tasa.isEmpty())
            e.PER_COTIZASALUD = tasa.toDouble();
    });
    const QStringList t = PlanillaInp(vista(d)).textos(1);
    QCOMPARE(t.at(t.indexOf("TOTAL SALUD (25):") + 1), salud);
    QVERIFY(!t.contains("72,152"));
    // The INP form, the CCAF form and the Previred file split one deduction.
    const Empleado &e = d.Empleados[0];
    const nomina::PagoEmpleado pago = PagoTrabajador(vista(d), e);
    QCOMPARE(CalculaValoresCaja(vista(d), e, pago, 0.6).Caja, caja);
    previred::ParametrosDeclaracion p;
    p.V5 = 0.6;
    p.Caja = "LOS ANDES";
    QCOMPARE(previred::ParteCajaSaludFonasa(p, e, true, pago.Descuentos.BaseCotizacion), caja);
    if (!salud.isEmpty())
        QCOMPARE(pago.Descuentos.CotizacionSaludLegal - caja, 72153.0);
}

void TestPlanillas::pantallasRegistradas()
{
    RegistraPantallasPlanillas();
    for (const char *n : {"TFrmImprPlanillas", "TFrmImprimeINP", "TFrmImprimeMutual", "TFrmImprimeCaja"})
        QVERIFY2(registroPantallas().registrada(n), n);

    EntornoPrueba entorno;
    creaMesEnCarpetas(entorno);
    db::Consulta(CarpetaMes(), "update fijos set V5 = '0.6', V6 = '0.95', CAJA = 'LOS ANDES', MUTUAL = 'ACHS'").ejecuta();

    // The Mutual: previewed, no page count handed over, the section cleared.
    estado::SeccionElegida = "1";
    QCOMPARE(MuestraPlanillaMutual(nullptr, "Mutual de Seguridad"), 1);
    QVERIFY(estado::SeccionElegida.isEmpty());
    QCOMPARE(TFrmPrintPreview::actual()->documento().titulo, QStringLiteral("Mutual de Seguridad"));
    QCOMPARE(TFrmPrintPreview::actual()->Tag, 0);
    QVERIFY(TFrmPrintPreview::actual()->documento().textos(1).contains("NOMBRE DE MUTUAL: ACHS"));
    QVERIFY(TFrmPrintPreview::actual()->documento().textos(1).filter("SOTO").isEmpty());
    QVERIFY(!TFrmPrintPreview::actual()->documento().textos(1).filter("PEREZ").isEmpty());

    // The INP form hands its page count to the preview.
    QCOMPARE(MuestraPlanillaInp(nullptr, "Planilla de INP"), 1);
    QCOMPARE(TFrmPrintPreview::actual()->Tag, TFrmPrintPreview::actual()->documento().cantidadPaginas());
    QVERIFY(!TFrmPrintPreview::actual()->documento().textos(1).filter("SOTO").isEmpty());

    // The CCAF printed with the copies and the printer of the print dialog.
    int copias = 0;
    const QPrinter *recibida = nullptr;
    reporte::DocumentoPreparado impreso;
    FijaImpresoraPlanillas([&](const reporte::DocumentoPreparado &d, const QPrinter *c, int n) {
        impreso = d;
        recibida = c;
        copias = n;
        return reporte::ResultadoImpresion{true, {}, {}};
    });
    QPrinter oficina;
    QCOMPARE(MuestraPlanillaCaja(nullptr, "Caja de Compensación", "IMPRESION", 2, &oficina), 1);
    QCOMPARE(copias, 2);
    QVERIFY(recibida == &oficina);
    QVERIFY(impreso.textos(1).contains("CAJA COMPENSACION: LOS ANDES"));
    QVERIFY(entorno.mensajes().mostrados.isEmpty());

    // The real print, asked through the registry as the dispatcher asks it,
    // goes where the dialog said: here a file, with every page twice.
    FijaImpresoraPlanillas({});
    QTemporaryDir salida;
    auto archivo = std::make_shared<QPrinter>(QPrinter::HighResolution);
    archivo->setOutputFormat(QPrinter::PdfFormat);
    archivo->setOutputFileName(salida.filePath("caja.pdf"));
    PeticionPantalla pedido;
    pedido.nombre = "TFrmImprimeCaja";
    pedido.titulo = "Caja de Compensación";
    pedido.texto = "IMPRESION";
    pedido.copias = 2;
    pedido.impresora = archivo;
    QCOMPARE(registroPantallas().abre(nullptr, pedido), std::optional<int>(1));
    QFile pdf(salida.filePath("caja.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytesPdf = pdf.readAll();
    QVERIFY(bytesPdf.startsWith("%PDF"));
    QCOMPARE(bytesPdf.count("/Type /Page\n") + bytesPdf.count("/Type /Page\r"), 2 * impreso.cantidadPaginas());
    QVERIFY(entorno.mensajes().contiene(QDir::toNativeSeparators(salida.filePath("caja.pdf"))));
    entorno.mensajes().mostrados.clear();

    // A section without workers: its message and no form.
    estado::SeccionElegida = "3";
    QCOMPARE(MuestraPlanillaCaja(nullptr, "Caja de Compensación", "PRELIMINAR", 1), 0);
    QVERIFY(entorno.mensajes().contiene("No Existe información para esta Sección"));

    // A month without its parameter row: a message and no form.
    db::Consulta(CarpetaMes(), "delete from fijos").ejecuta();
    QCOMPARE(MuestraPlanillaInp(nullptr, "Planilla de INP"), 0);
    QVERIFY(entorno.mensajes().contiene("No existen parámetros"));
    TFrmPrintPreview::actual()->close();
}

// Every form's totals add the figures printed above them, and each worker's
// base is the one the declarations give: UF 39,512.44 makes the cap
// 2,370,746.40 pesos. Two workers above it print 2,370,746 each, as their
// Previred lines declare; with the third worker's 1,746,284 the lines add to
// 2,370,746 x 2 + 1,746,284 = 6,487,776 (not the 6,487,776.80 of the bases
// before rounding, printed 6,487,777).
void TestPlanillas::totalesSonSumaDeLineas_data()
{
    QTest::addColumn<Planilla>("planilla");
    QTest::addColumn<QStringList>("rotulos");   // captions the total 6,487,776 is printed after
    QTest::addColumn<int>("totales");           // how many times it prints
    QTest::addColumn<QStringList>("otros");     // other totals of printed lines
    QTest::addColumn<QStringList>("nunca");     // totals of the amounts before rounding
    const QStringList base{"6,487,777"};
    QTest::newRow("AFP") << Planilla([](const MesPlanillas &m) { return PlanillaAfp(m, "01", {}); })
                         << QStringList{"TOTAL PAGINA:", "TOTAL REMUNERACIONES:"} << 2 << QStringList() << base;
    // Plans: 217,318.42 prints 217,318 twice; the third worker's plan is his
    // legal 7 % of 1,746,284 = 122,239.88 -> 122,240; 217,318 x 2 + 122,240
    // = 556,876 (556,876.84 before rounding).
    QTest::newRow("ISAPRE") << Planilla([](const MesPlanillas &m) { return PlanillaIsapre(m, "05", "BANMEDICA", {}); })
                            << QStringList{"TOTAL PAGINA:"} << 1 << QStringList{"556,876"}
                            << QStringList{"6,487,777", "556,877"};
    // All in ISAPRE: the ISAPRE base column's total and (26).
    QTest::newRow("INP") << Planilla([](const MesPlanillas &m) { return PlanillaInp(m); })
                         << QStringList{"TOTAL REMUNERACIONES (26):"} << 2 << QStringList() << base;
    QTest::newRow("Mutual") << Planilla([](const MesPlanillas &m) {
        return PlanillaMutual(m, TasasMutualDe(m.datos->Parametros));
    }) << QStringList{"TOTALES:"} << 1 << QStringList() << base;
    QTest::newRow("CCAF") << Planilla([](const MesPlanillas &m) { return PlanillaCaja(m); })
                          << QStringList{"TOTALES GENERALES:"} << 1 << QStringList() << base;
}

void TestPlanillas::totalesSonSumaDeLineas()
{
    QFETCH(Planilla, planilla);
    QFETCH(QStringList, rotulos);
    QFETCH(int, totales);
    QFETCH(QStringList, otros);
    QFETCH(QStringList, nunca);
    const DatosMes d = mesSobreElTope();
    const reporte::DocumentoPreparado doc = planilla(vista(d));
    const QStringList t = todosLosTextos(doc);
    QCOMPARE(cuenta(t, "2,370,746"), 2);
    QCOMPARE(cuenta(t, "1,746,284"), 1);
    QCOMPARE(cuenta(t, "6,487,776"), totales);
    for (const QString &r : rotulos)
        QCOMPARE(siguienteImpreso(t, r), QStringLiteral("6,487,776"));
    for (const QString &o : otros)
        QVERIFY2(t.contains(o), qPrintable(o));
    for (const QString &n : nunca)
        QVERIFY2(!t.contains(n), qPrintable(n));
    QCOMPARE(CifrasSinValor(doc, {"0.00 %", "0.6%"}).join(QStringLiteral(" | ")), QString());

    // The bases are the declarations' figures.
    const std::vector<previred::FilaPrevired> lineas = previred::ConstruyeLineas(d, nullptr, {}, {});
    QCOMPARE(int(lineas.size()), 3);
    double declarado = 0;
    for (const previred::FilaPrevired &l : lineas)
        declarado += linea_fija::TextoValor(l.value("impo_afp")).toDouble();
    QCOMPARE(declarado, 6487776.0);
}

// Names longer than their column print whole on two lines, the row growing
// to hold them; a word wider than the column prints smaller or is broken,
// never over its neighbour.
void TestPlanillas::nombresLargosEnteros_data()
{
    QTest::addColumn<Planilla>("planilla");
    QTest::newRow("AFP") << Planilla([](const MesPlanillas &m) { return PlanillaAfp(m, "01", {}); });
    QTest::newRow("ISAPRE") << Planilla([](const MesPlanillas &m) { return PlanillaIsapre(m, "05", "BANMEDICA", {}); });
    QTest::newRow("INP") << Planilla([](const MesPlanillas &m) { return PlanillaInp(m); });
    QTest::newRow("Mutual") << Planilla([](const MesPlanillas &m) {
        return PlanillaMutual(m, TasasMutualDe(m.datos->Parametros));
    });
    QTest::newRow("CCAF") << Planilla([](const MesPlanillas &m) { return PlanillaCaja(m); });
}

void TestPlanillas::nombresLargosEnteros()
{
    QFETCH(Planilla, planilla);
    // The longest the employee table holds: 15, 15 and 20 characters.
    DatosMes d = mesCon([](DatosMes &d, Empleado &e) {
        d.Parametros.Mutual = "ACHS";
        e.ISA_CODIGO = "05";
        e.PER_APEPAT = "DE LA MAZA MONT";
        e.PER_APEMAT = "VILLAVICENCIOSS";
        e.PER_NOMBRE = "MARIA DE LOS ANGELES";
    });
    Empleado corto = prueba::empleadoBase();
    corto.PER_NUMRUT = "07654321-K";
    corto.PER_APEPAT = "ZAPATA";
    corto.ISA_CODIGO = "05";
    agrega(d, corto);
    const reporte::DocumentoPreparado doc = planilla(vista(d));
    QCOMPARE(TextosQueNoCaben(doc).join(QStringLiteral(" | ")), QString());
    // Every letter of the name is printed, none lost to a cut.
    QString impreso;
    for (const QString &t : todosLosTextos(doc))
        impreso += t;
    impreso.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char *parte : {"DELAMAZAMONT", "VILLAVICENCIOSS", "MARIADELOSANGELES"})
        QVERIFY2(impreso.contains(QString::fromLatin1(parte)), parte);
    // The row below the long name starts below its last line.
    const reporte::PaginaPreparada &pagina = doc.paginas.last();
    double finNombre = 0, inicioSiguiente = 1e9;
    for (const reporte::ElementoPagina &e : pagina.elementos) {
        if (e.tipo != reporte::ElementoPagina::Tipo::Texto)
            continue;
        if (e.texto.contains(QStringLiteral("ANGELES")) || e.texto.contains(QStringLiteral("VILLAVICENC")))
            finNombre = std::max(finNombre, e.caja.top() + reporte::mideTexto(e.texto, e.fuente, e.caja.width()).height());
        if (e.texto.contains(QStringLiteral("ZAPATA")))
            inicioSiguiente = e.caja.top();
    }
    QVERIFY(finNombre > 0);
    QVERIFY2(finNombre <= inicioSiguiente + 0.05, qPrintable(QStringLiteral("%1 > %2").arg(finNombre).arg(inicioSiguiente)));
}

PRUEBA_PANTALLAS_MAIN(TestPlanillas)
#include "test_planillas.moc"
