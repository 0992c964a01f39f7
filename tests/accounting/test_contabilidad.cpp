// The accounting and management reports on a month worked by hand: April
// 2004 (UF 20,000, UTM 30,000), AFP CAPITAL 10 % + 1.44 % SIS, FONASA 7 %.
//   PEREZ  section 1: salary 300,000 + BONO 50,000; unemployment insurance
//          (0.6 % = 2,100); CUOTA SINDICAL 5,000. AFP 40,040, FONASA 24,500.
//          Deductions 71,640, net 278,360.
//   SOTO   section 2: salary 200,000 + VIATICO 15,000 (non-taxable); ISAPRE
//          plan 30,000 (legal 14,000, additional 16,000); APV 10,000; loan
//          instalment 20,000. AFP 22,880. Deductions 82,880, net 132,120.
//   ROJAS  section 2, household worker: salary 150,000; CUOTA SINDICAL
//          200,000. AFP 17,160, FONASA 10,500. Deductions 227,660, net -77,660.
//   DIAZ   section 1: salary 300,000 + BONO 20,000 + BONO PRODUCCION
//          30,000; a discount named BONO 1,000. AFP 40,040, FONASA 24,500.
//          Deductions 65,540, net 284,460.
#include "accounting/corrida_contable.h"
#include "accounting/informes_gestion.h"
#include "accounting/reportes_contables.h"
#include "core/linea_fija.h"
#include "masterdata/cuentas.h"
#include "declarations/mes_previred.h"
#include "payroll/mes_prueba.h"
#include "support/filas_prueba.h"

#include <QtTest>

using namespace contab;

namespace {

// Builds an employee from prueba::empleadoBase() and overwrites only the RUT, surname, section and
// salary. Every other field comes from the base, so a case that needs an AFP, a health plan or
// dates sets them on the result afterwards.
nomina::Empleado empleado(const QString &rut, const QString &apellido, const QString &seccion, double sueldo)
{
    nomina::Empleado e = prueba::empleadoBase();
    e.PER_NUMRUT = rut;
    e.PER_APEPAT = apellido;
    e.PER_SECCION = seccion;
    e.PER_SUELDO = sueldo;
    return e;
}

// Replaces the run's month data with the four workers described at the top. Empleados and
// IndicePorRut are both cleared and then rebuilt together, because the index maps each RUT to a
// position in Empleados. Type "82" is a DESCUENTO named BONO, so a deduction shares its name with
// the earning type "10".
void llenaMes(Corrida &c)
{
    nomina::DatosMes &d = c.datos;
    d = prueba::mesBase();
    // The household-worker severance rate. ROJAS is the only household worker, so the severance is
    // 4.11 % of 150,000, which is 6,165.
    d.Parametros.CotCasaPart = 4.11;
    d.TiposMovimiento.insert("11", prueba::tipo("11", "BONO PRODUCCION", "IMPONIBLE"));
    d.TiposMovimiento.insert("82", prueba::tipo("82", "BONO", "DESCUENTO"));
    d.Empleados.clear();
    d.IndicePorRut.clear();

    nomina::Empleado perez = empleado("01111111-1", "PEREZ", "1", 300000);
    perez.TIENE_SEGURO = "S";
    perez.Movimientos = {prueba::movimiento("10", 50000), prueba::movimiento("80", 5000)};

    nomina::Empleado soto = empleado("02222222-2", "SOTO", "2", 200000);
    soto.ISA_CODIGO = "05";
    soto.ISA_PESOS = 30000;
    soto.COD_APV = "001";
    soto.MONTO_APV = 10000;
    soto.Movimientos = {prueba::movimiento("70", 15000)};
    // One loan instalment of 20,000 falling in 04/2004, the fixture's month. It appears as the
    // PRESTAMO deduction of 20,000.
    soto.Cuotas = {{1, "01/10", "04/2004", 20000, "N", "N"}};

    nomina::Empleado rojas = empleado("03333333-3", "ROJAS", "2", 150000);
    rojas.Movimientos = {prueba::movimiento("80", 200000)};
    // The household-worker flag sits in the run's extra personal data, keyed by RUT, not on the
    // Empleado itself.
    c.extra.Personal["03333333-3"].PER_CASAPART = true;

    nomina::Empleado diaz = empleado("04444444-4", "DIAZ", "1", 300000);
    diaz.Movimientos = {prueba::movimiento("10", 20000), prueba::movimiento("11", 30000), prueba::movimiento("82", 1000)};

    // Each RUT is indexed at the size of Empleados before its push_back, so the stored index
    // equals the vector position. The order PEREZ, SOTO, ROJAS, DIAZ is the order of c.pagos that
    // cuadraturaDelMes checks.
    for (nomina::Empleado *e : {&perez, &soto, &rojas, &diaz}) {
        d.IndicePorRut.insert(e->PER_NUMRUT, int(d.Empleados.size()));
        d.Empleados.push_back(*e);
    }
    // The Mutual rate: 0.95 % of PEREZ's capped taxable pay of 350,000 is 3,325. The costos rows
    // show that a nonzero V3 takes precedence over it.
    c.declaracion.V6 = 0.95;
    // Type "82" books to "110", the same account as the bonus "10", so account 110 appears on both
    // the earnings and the deductions side. Type "11" books to account "11", whose plan name
    // PRODUCCION becomes the centralisation's gloss.
    c.cuentaTipo = {{"10", "110"}, {"11", "11"}, {"70", "120"}, {"80", "210"}, {"82", "110"}};
    c.nombreTipo = {{"10", "BONO"}, {"11", "BONO PRODUCCION"}, {"70", "VIATICO"}, {"80", "CUOTA SINDICAL"}, {"82", "BONO"}};
}

// The company's accounts for these tests. System keys are stored upper-cased. SALUD and ADICIONAL
// ISAPRE share 220, so that account collects 73,500 + 16,000 = 89,500. The plan gives each account
// a name and a side (D or H). Account 300 BANCO is the payment account used by the export's
// closing line.
CuentasEmpresa cuentasPrueba()
{
    CuentasEmpresa k;
    const QList<QPair<QString, QString>> sistema = {
        {"SUELDO", "100"}, {"A.F.P.", "200"}, {"SALUD", "220"}, {"ADICIONAL ISAPRE", "220"}, {"A.P.V.", "230"},
        {"PRESTAMO", "240"}, {"SEG.CESANTIA(Aporte empleado) 0.60%", "250"}, {"IMPUESTO UNICO", "260"},
        {"MUTUAL", "410"}, {"MUTUAL2", "420"}, {"CESANTIA", "430"}, {"CESANTIA2", "440"}};
    for (const auto &p : sistema)
        k.sistema.insert(p.first.toUpper(), p.second);
    const QList<QStringList> plan = {{"100", "SUELDOS", "D"}, {"110", "BONOS", "D"}, {"11", "PRODUCCION", "D"},
                                     {"120", "VIATICOS", "D"}, {"200", "AFP POR PAGAR", "H"}, {"210", "SINDICATO", "H"},
                                     {"220", "SALUD POR PAGAR", "H"}, {"230", "APV POR PAGAR", "H"},
                                     {"240", "PRESTAMOS", "H"}, {"250", "CESANTIA TRAB.", "H"},
                                     {"410", "GASTO MUTUAL", "D"}, {"420", "MUTUAL POR PAGAR", "H"},
                                     {"430", "GASTO CESANTIA", "D"}, {"440", "CESANTIA POR PAGAR", "H"},
                                     {"300", "BANCO", "H"}};
    for (const QStringList &c : plan) {
        k.nombres.insert(c[0], c[1]);
        k.lados.insert(c[0], c[2]);
        k.nombresEnOrden << c[1];
    }
    return k;
}

// Maps account to amount for the rows of one type. A second row with the same account would
// silently overwrite the first, so a "repetida <account>" key is added instead, and any exact
// comparison of the hash then fails.
QHash<QString, double> comoMapa(const Centralizacion &c, const QString &tipo)
{
    QHash<QString, double> r;
    for (const FilaCuenta &f : c.filas)
        if (f.TipoTot == tipo) {
            if (r.contains(f.Cuenta))
                r.insert("repetida " + f.Cuenta, 1);
            r.insert(f.Cuenta, f.MontoTot);
        }
    return r;
}

// Builds one expected export line: account (5), gloss (30), debit (11), credit (11), the side
// letter, 13 spaces, 12 zeros and CRLF. That is 5+30+11+11+1+13+12 = 83 characters before the LF,
// so the debit starts at offset 35, the credit at 46 and the side at 57.
QString linea(const QString &cuenta, const QString &glosa, const QString &debe, const QString &haber, char lado)
{
    return cuenta + glosa + debe + haber + QChar(lado) + QString(13, ' ') + "0000000" + "00" + "000" + "\r\n";
}

} // namespace

// QTest runs each private slot as one case. A slot ending in _data supplies the rows for the slot
// of the same name, which reads them with QFETCH.
class TestContabilidad : public QObject {
    Q_OBJECT
private slots:
    void cuadraturaDelMes();
    void itemsPorTipoYNombre();
    void costos_data();
    void costos();
    void totalesCosto();
    void hojaCuadraConCostoImpreso_data();
    void hojaCuadraConCostoImpreso();
    void centralizacion();
    void tiposSinCuenta();
    void itemLegalSinClave();
    void todaLineaTieneClaveEnPantalla();
    void archivoExportacion();
    void exportacionTodoCuadraConLiquidos();
    void exportacionRechazos_data();
    void exportacionRechazos();
    void hojas();
    void montosLegales_data();
    void montosLegales();
    void gratificacionLegalConMedioPeso();
    void hojaMontosLegales();
    void montosLegalesEnOrdenEspanol();
    void hojaGastos();
    void graficoSecciones();
    void mesAnteriorDeSusCarpetas();
};

void TestContabilidad::cuadraturaDelMes()
{
    Corrida c;
    llenaMes(c);
    // The slips exist only after CalculaCorrida, and c.pagos follows the order of Empleados.
    CalculaCorrida(c);
    QCOMPARE(int(c.pagos.size()), 4);
    // The slips worked by hand.
    QCOMPARE(c.pagos[0].Liquido, 278360.0);
    QCOMPARE(c.pagos[1].Liquido, 132120.0);
    QCOMPARE(c.pagos[2].Liquido, -77660.0);
    QCOMPARE(c.pagos[3].Liquido, 284460.0);

    const Cuadratura q = CalculaCuadratura(c);
    // Earnings 1,065,000 are the taxable 350,000 + 200,000 + 150,000 + 350,000 plus the 15,000
    // non-taxable VIATICO. Deductions are 71,640 + 82,880 + 227,660 + 65,540 = 447,720.
    QCOMPARE(q.TotalHaberes(), 1065000.0);
    QCOMPARE(q.SumaImponibles, 1050000.0);
    QCOMPARE(q.SumaDescuentos, 447720.0);
    // ROJAS's negative net becomes the overdraft. The amount to pay sums only the three positive
    // nets: 278,360 + 132,120 + 284,460 = 694,940.
    QCOMPARE(q.SobregiroMes, 77660.0);
    QCOMPARE(q.LiquidoPagar(), 278360.0 + 132120.0 + 284460.0);
    QCOMPARE(q.TotalTipo(kHaberes), q.TotalHaberes());
    QCOMPARE(q.TotalTipo(kDescuentos), q.SumaDescuentos);

    // The printed lists.
    const Encabezado e{{"9876543-2", "EMPRESA UNO"}, {}, QDate(2004, 4, 30)};
    // The month-summary list prints only the totals, with no item column.
    const QStringList mes = ReporteCuadratura(q, LCuadraturaMes, e).textos(1);
    for (const char *t : {"Total Haberes", "1,065,000", "Total descuentos", "447,720", "Sobregiro del mes", "77,660",
                          "Líquido a Pagar", "694,940"})
        QVERIFY2(mes.contains(t), t);
    QVERIFY(!mes.contains("Item"));
    const QStringList haberes = ReporteCuadratura(q, LHaberes, e).textos(1);
    QVERIFY(haberes.contains("SUELDO"));
    QVERIFY(haberes.contains("1,065,000"));
    QVERIFY(!haberes.contains("Descuentos"));
    QVERIFY(!haberes.contains("Líquido a Pagar"));
    const QStringList todos = ReporteCuadratura(q, LTodos, e).textos(1);
    QVERIFY(todos.contains("Haberes") && todos.contains("Descuentos") && todos.contains("Líquido a Pagar"));
    QVERIFY(todos.indexOf("Haberes") < todos.indexOf("Descuentos"));
}

// Sums the items by name separately for each type. BONO therefore gives 50,000 + 20,000 = 70,000
// among the earnings and 1,000 among the deductions. SUELDO is 300,000 + 200,000 + 150,000 +
// 300,000. A.F.P. is 40,040 + 22,880 + 17,160 + 40,040 = 120,120.
void TestContabilidad::itemsPorTipoYNombre()
{
    Corrida c;
    llenaMes(c);
    CalculaCorrida(c);
    QHash<QString, double> h, d;
    for (const ItemCuadratura &i : CalculaCuadratura(c).items)
        (i.Tipo == kHaberes ? h : d).insert(i.Item, (i.Tipo == kHaberes ? h : d).value(i.Item) + i.Monto);
    QCOMPARE(h.value("SUELDO"), 950000.0);
    QCOMPARE(h.value("BONO"), 70000.0);
    QCOMPARE(h.value("BONO PRODUCCION"), 30000.0);
    QCOMPARE(h.value("VIATICO"), 15000.0);
    QCOMPARE(h.size(), 4);
    // The discount named like an earning keeps a row of its own.
    QCOMPARE(d.value("BONO"), 1000.0);
    QCOMPARE(d.value("A.F.P."), 120120.0);
    QCOMPARE(d.value("SALUD"), 73500.0);
    QCOMPARE(d.value("ADICIONAL ISAPRE"), 16000.0);
    QCOMPARE(d.value("A.P.V."), 10000.0);
    QCOMPARE(d.value("PRESTAMO"), 20000.0);
    QCOMPARE(d.value("CUOTA SINDICAL"), 205000.0);
    QCOMPARE(d.value("SEG.CESANTIA(Aporte empleado) 0.60%"), 2100.0);
    // The cost reports call the additional health otherwise.
    bool adicional = false;
    // The cost variant names the same health-plan surplus "ADICIONAL SALUD", not "ADICIONAL
    // ISAPRE".
    for (const ItemCuadratura &i : CalculaCuadratura(c, Variante::Costo).items)
        adicional |= i.Item == "ADICIONAL SALUD";
    QVERIFY(adicional);
}

// Mutual row: 0.95 % of the capped pays gives 3,325 + 1,900 + 1,425 + 3,325 = 9,975 and a cost of
// 1,065,000 + 9,975 + 8,400 = 1,083,375. INP row: 2 % gives 21,000 and a cost of 1,094,400.
void TestContabilidad::costos_data()
{
    QTest::addColumn<double>("v3");
    QTest::addColumn<double>("v6");
    QTest::addColumn<double>("mutual");
    QTest::addColumn<QString>("totalCosto");   // haberes + mutual + 8,400 (the severance's 6,165 left out)
    // Rates on min(taxable, cap) of each employee: 350,000, 200,000, 150,000, 350,000.
    QTest::newRow("Mutual 0.95 %") << 0.0 << 0.95 << 3325.0 + 1900 + 1425 + 3325 << "1,083,375";
    QTest::newRow("INP 2 % (the Mutual's rate ignored)") << 2.0 << 0.95 << 7000.0 + 4000 + 3000 + 7000 << "1,094,400";
}

void TestContabilidad::costos()
{
    QFETCH(double, v3);
    QFETCH(double, v6);
    QFETCH(double, mutual);
    QFETCH(QString, totalCosto);
    Corrida c;
    llenaMes(c);
    // V3 and V6 are set before CalculaCorrida so that the run and the costs use this row's rates.
    c.declaracion.V3 = v3;
    c.declaracion.V6 = v6;
    CalculaCorrida(c);
    const Costos k = CalculaCostos(c);
    QCOMPARE(k.TotalHaberes(), 1065000.0);
    QCOMPARE(k.AporteMutual, mutual);
    // PEREZ: 2.4 % of 350,000 for an open-ended contract.
    QCOMPARE(k.AporteCesantia, 8400.0);
    QCOMPARE(k.AporteSIS, 0.0);
    // ROJAS: 4.11 % of 150,000.
    QCOMPARE(k.AporteIndemnizacion, 6165.0);
    // The total cost leaves out both the severance of 6,165 and the SIS, which is zero here.
    QCOMPARE(k.TotalCosto(), 1065000.0 + mutual + 8400);

    // Each employee's contributions are the declaration's.
    double sis = 0;
    // A second run with the company paying the SIS at 1.44 %, so that the per-worker comparison
    // sees a nonzero SIS. k still holds the first run's costs, which the reports below print.
    c.datos.Parametros.PagaSis = true;
    for (nomina::Empleado &e : c.datos.Empleados)
        e.AFP_SIS = 1.44;
    CalculaCorrida(c);
    for (size_t i = 0; i < c.pagos.size(); ++i) {
        const previred::AportesEmpleador ap = previred::CalculaAportesEmpleador(
            c.datos, nullptr, *c.empleados[i], c.pagos[i], c.declaracion, false, c.fechaPeriodo);
        const AportesTrabajador a = CalculaAportes(c, i);
        QCOMPARE(a.Sis, ap.Sis);
        QCOMPARE(a.Cesantia, ap.SeguroCesantia);
        // With an INP rate (V3 nonzero) the worker's Mutual equals the declaration's work-accident
        // contribution; otherwise it equals the declaration's Mutual.
        QCOMPARE(a.Mutual, v3 != 0 ? ap.AccidenteTrabajo : ap.Mutual);
        sis += ap.Sis;
    }
    QCOMPARE(CalculaCostos(c).AporteSIS, sis);
    QVERIFY(sis > 0);

    const Encabezado e{{"9876543-2", "EMPRESA UNO"}, {}, QDate(2004, 4, 30)};
    const QStringList t = ReporteCostos(k, e).textos(1);
    QVERIFY(t.contains("Cuadratura de Costos"));
    QVERIFY(t.contains("Aporte Indemnización Sustitutiva"));
    QVERIFY(t.contains("6,165"));
    QVERIFY(t.contains(totalCosto));
    const CuentasEmpresa cu = cuentasPrueba();
    const QStringList t2 = ReporteCostos(k, e, &cu).textos(1);
    // With accounts given, each cost line prints its "debit - credit" keys. Mutual uses 410/420
    // and unemployment insurance uses 430/440. The SIS has no key in cuentasPrueba, so it prints a
    // bare " - ".
    QVERIFY(t2.contains("410 - 420"));
    QVERIFY(t2.contains("430 - 440"));
    QVERIFY(t2.contains(" - "));   // S.I.S. without keys
    QVERIFY(t2.contains("Aporte S.I.S."));
}

// Hand figures with a SIS and a severance: the printed cost adds the SIS,
// prints the severance without adding it; the workbooks show the SIS and
// total as the printed cost, and the import file books both.
void TestContabilidad::totalesCosto()
{
    Costos k;
    // The 0.4 peso checks that the printed report and every workbook round the total to 1,098,375
    // rather than carrying the fraction.
    k.SumaImponibles = 1000000.4;
    k.SumaNoImponibles = 65000;
    k.AporteMutual = 9975;
    k.AporteCesantia = 8400;
    k.AporteSIS = 15000;
    k.AporteIndemnizacion = 6165;
    const Encabezado e{{"9876543-2", "EMPRESA UNO"}, {}, QDate(2004, 4, 30)};
    const QStringList t = ReporteCostos(k, e).textos(1);
    QCOMPARE(t.mid(t.indexOf("Total Costo") + 1, 1), QStringList{"1,098,375"});   // 1,065,000.4 + 9,975 + 8,400 + 15,000
    QCOMPARE(t.mid(t.indexOf("Aporte Indemnización Sustitutiva") + 1, 1), QStringList{"6,165"});
    QCOMPARE(t.mid(t.indexOf("Seguro de Invalidez y Sobrevivencia") + 1, 1), QStringList{"15,000"});

    const DatosEmpresaActiva emp{"9876543-2", "EMPRESA UNO"};
    Cuadratura q;
    q.SumaImponibles = 1000000.4;
    q.SumaNoImponibles = 65000;
    CuentasEmpresa cu = cuentasPrueba();
    // Both keys are given accounts. Only the centralisation sheet may show 450, no sheet may show
    // 460 or the severance, and the export books both.
    cu.sistema.insert("S.I.S.", "450");
    cu.sistema.insert("INDEMNIZACION SUSTITUTIVA", "460");
    const QList<HojaCeldas> hojas = {HojaCuadratura(LCuadraturaCosto, nullptr, &k, emp),
                                     HojaCuadratura(LTodos, &q, &k, emp),
                                     HojaCentralizacion(CTodo, Centralizacion(), &k, cu, emp)};
    for (const HojaCeldas &h : hojas) {
        QStringList textos;
        QVariant total;
        for (const CeldaHoja &x : h.celdas) {
            textos << x.valor.toString();
            if (x.valor == QVariant("Total Costo"))
                for (const CeldaHoja &y : h.celdas)
                    if (y.fila == x.fila && y.columna > x.columna)
                        total = y.valor;
        }
        // 1,065,000 + 9,975 + 8,400 + 15,000, the printed total
        QCOMPARE(total.typeId(), int(QMetaType::Double));
        QCOMPARE(total.toDouble(), 1098375.0);
        QVERIFY(textos.contains("Aporte Empleador S.I.S."));
        // Compares addresses within the list, which is true only for the last sheet, the
        // centralisation.
        QCOMPARE(textos.contains("450"), &h == &hojas.last());
        for (const QString &fuera : textos)
            QVERIFY2(!fuera.contains("Sustitutiva") && fuera != "460", qPrintable(fuera));
    }
    QStringList faltan;
    QStringList asientos;
    for (const MovimientoContable &m : MovimientosExportacion(Centralizacion(), &k, cu, &faltan))
        asientos << m.cuenta + " " + QString::number(m.monto);
    QVERIFY(faltan.isEmpty());
    // With an empty centralisation only the cost rows remain. Mutual and unemployment insurance
    // are each booked on both of their accounts, while the SIS and the severance each take a
    // single line.
    QCOMPARE(asientos, (QStringList{"410 9975", "420 9975", "430 8400", "440 8400", "450 15000", "460 6165"}));
}

void TestContabilidad::hojaCuadraConCostoImpreso_data()
{
    // The row's number selects the workbook in the chained conditional below: 0 cost summary, 1
    // full summary, 2 centralisation.
    QTest::addColumn<int>("hoja");
    QTest::newRow("Cuadratura Costo") << 0;
    QTest::newRow("Cuadratura Todos") << 1;
    QTest::newRow("Centralización Todo") << 2;
}

// The month of the fixture with the company paying the disability insurance
// (1.44 % of each taxable pay): 350,000 + 200,000 + 150,000 + 350,000 =
// 1,050,000 at 1.44 % is 5,040 + 2,880 + 2,160 + 5,040 = 15,120. The printed
// cost is 1,065,000 + 9,975 + 8,400 + 15,120 = 1,098,495; every workbook
// shows the SIS line and that total.
void TestContabilidad::hojaCuadraConCostoImpreso()
{
    QFETCH(int, hoja);
    Corrida c;
    llenaMes(c);
    c.datos.Parametros.PagaSis = true;
    for (nomina::Empleado &e : c.datos.Empleados)
        e.AFP_SIS = 1.44;
    CalculaCorrida(c);
    const Costos k = CalculaCostos(c);
    QCOMPARE(k.AporteSIS, 15120.0);
    const Encabezado enc{{"9876543-2", "EMPRESA UNO"}, {}, QDate(2004, 4, 30)};
    CuentasEmpresa cu = cuentasPrueba();
    cu.sistema.insert("S.I.S.", "450");
    // Accounts are passed to the printed report only for the centralisation row, and the printed
    // total must be 1,098,495 either way.
    const QStringList impreso = ReporteCostos(k, enc, hoja == 2 ? &cu : nullptr).textos(1);
    QCOMPARE(impreso.mid(impreso.indexOf("Total Costo") + 1, 1), QStringList{"1,098,495"});

    const DatosEmpresaActiva emp{"9876543-2", "EMPRESA UNO"};
    const Cuadratura q = CalculaCuadratura(c);
    const HojaCeldas h = hoja == 0   ? HojaCuadratura(LCuadraturaCosto, nullptr, &k, emp)
                         : hoja == 1 ? HojaCuadratura(LTodos, &q, &k, emp)
                                     : HojaCentralizacion(CTodo, CalculaCentralizacion(c, cu, true, true), &k, cu, emp);
    // The amount of the row whose label is `texto`, and that row's account.
    auto fila = [&](const QString &texto) {
        // Finds every cell whose value is the label. It keeps a cell to the right in the same row
        // as the amount and, on the centralisation sheet, a cell to the left as the account. When
        // several match, the last one in cell order wins.
        QPair<QVariant, QVariant> r;
        for (const CeldaHoja &x : h.celdas)
            if (x.valor == QVariant(texto))
                for (const CeldaHoja &y : h.celdas) {
                    if (y.fila == x.fila && y.columna > x.columna)
                        r.first = y.valor;
                    if (y.fila == x.fila && y.columna < x.columna && hoja == 2)
                        r.second = y.valor;
                }
        return r;
    };
    QCOMPARE(fila("Aporte Empleador S.I.S.").first.toDouble(), 15120.0);
    if (hoja == 2)
        QCOMPARE(fila("Aporte Empleador S.I.S.").second.toString(), QString("450"));
    QCOMPARE(fila("Total Costo").first.toDouble(), 1098495.0);
}

void TestContabilidad::centralizacion()
{
    Corrida c;
    llenaMes(c);
    // Hired after the month: the pay pays him nothing, so nothing is booked.
    nomina::Empleado nuevo = empleado("05555555-5", "NUEVO", "1", 800000);
    // The start date falls after the period, so the run yields four slips, not five.
    nuevo.PER_FECING = QDate(2004, 5, 1);
    c.datos.IndicePorRut.insert(nuevo.PER_NUMRUT, int(c.datos.Empleados.size()));
    c.datos.Empleados.push_back(nuevo);
    CalculaCorrida(c);
    QCOMPARE(c.pagos.size(), size_t(4));
    const Centralizacion cen = CalculaCentralizacion(c, cuentasPrueba(), true, true);
    QVERIFY(cen.itemsSinCuenta.isEmpty());
    const QHash<QString, double> h = comoMapa(cen, kHaberes);
    const QHash<QString, double> d = comoMapa(cen, kDescuentos);
    // Earnings per account: 100 is the four salaries, 110 the two BONO movements, 11 the
    // production bonus and 120 the travel allowance.
    QCOMPARE(h, (QHash<QString, double>{{"100", 950000}, {"110", 70000}, {"11", 30000}, {"120", 15000}}));
    // Deductions add up to 2,100 + 120,120 + 89,500 + 10,000 + 20,000 + 205,000 + 1,000 = 447,720,
    // the month's deductions. Account 110 holds only the 1,000 of type "82".
    QCOMPARE(d, (QHash<QString, double>{{"250", 2100}, {"200", 120120}, {"220", 89500}, {"230", 10000},
                                        {"240", 20000}, {"210", 205000}, {"110", 1000}}));
    QCOMPARE(cen.TotalTipo(kHaberes), cen.TotalHaberes());
    QCOMPARE(cen.TotalTipo(kDescuentos), cen.SumaDescuentos);
    QCOMPARE(cen.filas.front().TipoTot, kHaberes);
    for (const FilaCuenta &f : cen.filas)
        if (f.Cuenta == "11")
            QCOMPARE(f.Glosa, QString("PRODUCCION"));

    // With the fourth argument false, no deduction row is produced and the deductions total is
    // zero.
    const Centralizacion solo = CalculaCentralizacion(c, cuentasPrueba(), true, false);
    QVERIFY(comoMapa(solo, kDescuentos).isEmpty());
    QCOMPARE(solo.SumaDescuentos, 0.0);

    const Encabezado e{{"9876543-2", "EMPRESA UNO"}, "CASA MATRIZ", QDate(2004, 4, 30)};
    const QStringList t = ReporteCentralizacion(cen, e).textos(1);
    for (const char *s : {"Centralización de Remuneraciones", "Sección:", "CASA MATRIZ", "SUELDOS", "950,000",
                          "1,065,000", "447,720", "PRODUCCION"})
        QVERIFY2(t.contains(s), s);
}

void TestContabilidad::tiposSinCuenta()
{
    Corrida c;
    llenaMes(c);
    // An empty account string counts as a type without an account.
    c.cuentaTipo.insert("80", "");
    c.cuentaTipo.insert("70", "");
    CalculaCorrida(c);
    const QStringList tipos = TiposSinCuenta(c);
    QCOMPARE(tipos, (QStringList{"80 CUOTA SINDICAL", "70 VIATICO"}));
    // Only the types the chosen list books need their account.
    QCOMPARE(TiposSinCuenta(c, true, false), QStringList{"70 VIATICO"});
    QCOMPARE(TiposSinCuenta(c, false, true), QStringList{"80 CUOTA SINDICAL"});
    QCOMPARE(MensajeTiposSinCuenta(tipos),
             QString("Hay Movimientos sin número de Cuenta\rPor favor ingrese la cuenta desde el \r"
                     "menú Archivos opción Haberes y Descuentos\r\r80 CUOTA SINDICAL\r70 VIATICO"));
    c.cuentaTipo.insert("80", "210");
    c.cuentaTipo.insert("70", "120");
    QVERIFY(TiposSinCuenta(c).isEmpty());
    QVERIFY(MensajeTiposSinCuenta({}).isEmpty());
}

void TestContabilidad::itemLegalSinClave()
{
    Corrida c;
    llenaMes(c);
    CalculaCorrida(c);
    CuentasEmpresa k = cuentasPrueba();
    // Without an A.P.V. key, its 10,000 is booked on a row with an empty account, and the item is
    // listed as missing.
    k.sistema.remove("A.P.V.");
    const Centralizacion cen = CalculaCentralizacion(c, k, true, true);
    QCOMPARE(cen.itemsSinCuenta, QStringList{"A.P.V."});
    QCOMPARE(comoMapa(cen, kDescuentos).value(""), 10000.0);
    // Each item without account on its own marked row, printed as such.
    k.sistema.remove("PRESTAMO");
    const Centralizacion dos = CalculaCentralizacion(c, k, true, true);
    QCOMPARE(dos.itemsSinCuenta, (QStringList{"A.P.V.", "PRESTAMO"}));
    QStringList glosas;
    for (const FilaCuenta &f : dos.filas)
        if (f.Cuenta.isEmpty())
            glosas << f.Glosa + " " + QString::number(f.MontoTot);
    QCOMPARE(glosas, (QStringList{"SIN CUENTA: A.P.V. 10000", "SIN CUENTA: PRESTAMO 20000"}));
    const QStringList t = ReporteCentralizacion(dos, {{"9876543-2", "EMPRESA UNO"}, {}, QDate(2004, 4, 30)}).textos(1);
    QVERIFY(t.contains("SIN CUENTA: A.P.V."));
    QVERIFY(t.contains("SIN CUENTA: PRESTAMO"));
    const QString aviso = MensajeItemsSinCuenta(dos.itemsSinCuenta);
    QVERIFY(aviso.contains("A.P.V.\rPRESTAMO"));
    QVERIFY(aviso.contains("Ctas. del Sistema"));
    QVERIFY(MensajeItemsSinCuenta({}).isEmpty());
    QStringList faltan;
    // The export checks the accounts again and reports the missing item through faltan, here for
    // the first centralisation, which lacks only A.P.V.
    MovimientosExportacion(cen, nullptr, k, &faltan);
    QCOMPARE(faltan, QStringList{"A.P.V."});
}

void TestContabilidad::todaLineaTieneClaveEnPantalla()
{
    // A worker with a voluntary affiliate and a voluntary AFP contribution:
    // the lines whose items had no line in "Cuentas del Sistema".
    Corrida c;
    llenaMes(c);
    nomina::Empleado &soto = c.datos.Empleados[c.datos.IndicePorRut.value("02222222-2")];
    soto.AFP_ADICIO = 7000;
    soto.AFP_AHORRO = 3000;
    soto.COD_AFP_VOL = "01";
    soto.COTIZA_VOL = 8000;
    soto.AHORRO_VOL = 4000;
    c.datos.Parametros.TasaSeguroDesempleo = 0.6;
    CalculaCorrida(c);
    const double tasa = c.datos.Parametros.TasaSeguroDesempleo;
    // The screen's keys depend on the unemployment rate, since one key includes it as text, for
    // example "SEG.CESANTIA(Aporte empleado) 0.60%".
    const QStringList claves = ClavesCuentasSistema(tasa);
    auto ofrece = [&](const QString &item) {
        for (const QString &k : claves)
            if (k.compare(item, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // The text the pay engine writes for each kind of line of this month.
    QHash<int, QString> escrito;
    // Records the concept the engine wrote for each line kind. A later line of the same kind
    // replaces an earlier one.
    for (const nomina::PagoEmpleado &p : c.pagos)
        for (const auto *grupo : {&p.Imponibles.Lineas, &p.NoImponibles.Lineas, &p.Descuentos.Lineas})
            for (const nomina::LineaPago &l : *grupo)
                escrito.insert(int(l.Tipo), l.Concepto);
    for (nomina::TipoLinea t : {nomina::TipoLinea::CotizacionVoluntariaAfp, nomina::TipoLinea::CotizacionAfiliadoVoluntario,
                                nomina::TipoLinea::AhorroAfiliadoVoluntario})
        QVERIFY2(escrito.contains(int(t)), "the fixture writes the voluntary lines");
    // Every kind of line the engine has, from the first to the tax: a legal
    // line books to a key of the screen (a movement books to its type's
    // account).
    for (int k = int(nomina::TipoLinea::SueldoBase); k <= int(nomina::TipoLinea::ImpuestoUnico); ++k) {
        nomina::LineaPago l;
        l.Tipo = nomina::TipoLinea(k);
        l.Concepto = escrito.value(k, QStringLiteral("LINEA %1").arg(k));
        l.Monto = 1;
        if (EsMovimiento(l))
            continue;
        const QString item = NombreItem(l, Variante::Centralizacion, tasa);
        QVERIFY2(ofrece(item), qPrintable(QStringLiteral("kind %1 books to \"%2\", a key the screen lacks").arg(k).arg(item)));
        QVERIFY2(!EtiquetaCuentaSistema(item).isEmpty(), qPrintable(item));
    }

    // With every key of the screen given an account, nothing is left out
    // and the export has no refusal.
    CuentasEmpresa k = cuentasPrueba();
    // Gives account 900 to every screen key the test plan lacks, so that no item is left without
    // an account.
    for (const QString &clave : claves)
        if (!k.sistema.contains(clave.toUpper()))
            k.sistema.insert(clave.toUpper(), "900");
    const Centralizacion cen = CalculaCentralizacion(c, k, true, true);
    QCOMPARE(cen.itemsSinCuenta, QStringList());
    // The 900 deduction row totals the four voluntary amounts set above: 7,000 + 3,000 + 8,000 +
    // 4,000 = 22,000.
    QCOMPARE(comoMapa(cen, kDescuentos).value("900"), 7000.0 + 3000 + 8000 + 4000);
    QStringList faltan;
    Costos costos = CalculaCostos(c);
    MovimientosExportacion(cen, &costos, k, &faltan);
    QCOMPARE(faltan, QStringList());

    // Without them, the refusal names the items and the line that takes each.
    const Centralizacion sin = CalculaCentralizacion(c, cuentasPrueba(), true, true);
    QCOMPARE(sin.itemsSinCuenta, (QStringList{"AHORRO VOLUNTARIO AFP", "COTIZACION VOLUNTARIA", "COT.AFI.VOL.", "AHO.AFI.VOL."}));
    // Some keys carry, in parentheses, the name of the screen line where they are entered.
    // ADICIONAL ISAPRE, for instance, goes on the "ADICIONAL SALUD" line.
    const QString aviso = MensajeItemsSinCuenta({"COT.AFI.VOL.", "ADICIONAL ISAPRE", "CESANTIA2", "SEG.CESANTIA(Aporte empleado) 3.00%"});
    QVERIFY2(aviso.contains("COT.AFI.VOL.\rADICIONAL ISAPRE (línea \"ADICIONAL SALUD\")\r"
                            "CESANTIA2 (línea \"SEG. CESANTIA(Empleador), segunda cuenta\")\r"
                            "SEG.CESANTIA(Aporte empleado) 3.00% (línea \"SEG.CESANTIA(Aporte Empleado)\")"),
             qPrintable(aviso));
}

void TestContabilidad::archivoExportacion()
{
    CuentasEmpresa k = cuentasPrueba();
    const std::vector<MovimientoContable> m = {
        {"100", "SUELDOS", 950000}, {"110", "BONOS", -5000}, {"200", "AFP POR PAGAR", 120120}};
    // The negative bonus on a debit account becomes a credit of 5,000. Debits of 950,000 less
    // credits of 5,000 + 120,120 leave 824,880, which the closing line on account 300 credits.
    const QByteArray archivo = ArchivoCentralizacion("9876543-2", "EMPRESA UNO", m, k, "300", "BANCO");
    // Debits 950,000; credits 5,000 (the negative bonus moved over) + 120,120:
    // the closing line credits 824,880.
    const QByteArray esperado =
        QByteArray("\xc2\xa1\x81\xf4\xcb\x59\xcd\x1f\xd7\xff\x2e\xd4\r\n", 14) + "09876543-2EMPRESA UNO\r\n"
        + linea("00100", "SUELDOS                       ", "00000950000", "00000000000", 'D').toLatin1()
        + linea("00110", "BONOS                         ", "00000000000", "00000005000", 'H').toLatin1()
        + linea("00200", "AFP POR PAGAR                 ", "00000000000", "00000120120", 'H').toLatin1()
        + linea("00300", "BANCO                         ", "00000000000", "00000824880", 'H').toLatin1();
    QCOMPARE(archivo, esperado);
    // Splitting on LF leaves the CR on each piece, and piece 2 is the first movement line.
    QCOMPARE(archivo.split('\n').at(2).size(), 84);   // 83 + CR

    // Credits larger: the closing line goes to the debit side, whatever the
    // payment account's own side.
    const QByteArray inverso = ArchivoCentralizacion("9876543-2", "EMPRESA UNO", {{"200", "AFP", 7000}}, k, "300", "BANCO");
    QVERIFY(inverso.endsWith(linea("00300", "BANCO                         ", "00000007000", "00000000000", 'D').toLatin1()));
    // The name is "RemuEmp", then the code, the two-digit month, the year and ".txt".
    QCOMPARE(NombreArchivoCentralizacion("001", RPeriodo::de(2004, 4)), QString("RemuEmp001042004.txt"));
}

void TestContabilidad::exportacionTodoCuadraConLiquidos()
{
    Corrida c;
    llenaMes(c);
    // Every deduction on a credit account.
    c.cuentaTipo.insert("82", "210");
    CalculaCorrida(c);
    const CuentasEmpresa k = cuentasPrueba();
    const Centralizacion cen = CalculaCentralizacion(c, k, true, true);
    const Costos costos = CalculaCostos(c);
    QStringList faltan;
    const std::vector<MovimientoContable> m = MovimientosExportacion(cen, &costos, k, &faltan);
    // Mutual and unemployment insurance on their pairs; SIS 0 and the
    // substitute severance without keys.
    QCOMPARE(faltan, QStringList{"INDEMNIZACION SUSTITUTIVA"});
    // The four extra movements are the two Mutual lines and the two unemployment-insurance lines.
    QCOMPARE(int(m.size()), int(cen.filas.size()) + 4);
    const QByteArray archivo = ArchivoCentralizacion("9876543-2", "EMPRESA UNO", m, k, "300", "BANCO");
    const QList<QByteArray> lineas = archivo.split('\n');
    double debe = 0, haber = 0;
    // Starts after the two header lines and stops before the empty piece that follows the final
    // LF, so the closing line is included in the sums.
    for (int i = 2; i < lineas.size() - 1; ++i) {
        const QByteArray &l = lineas[i];
        QCOMPARE(l.size(), 84);
        debe += l.mid(35, 11).toDouble();
        haber += l.mid(46, 11).toDouble();
    }
    QCOMPARE(debe, haber);
    // The closing line: the sum of the net pays, negative one included.
    const QByteArray cierre = lineas[lineas.size() - 2];
    QCOMPARE(cierre.mid(0, 5), QByteArray("00300"));
    // The closing credit equals the sum of all four nets: 278,360 + 132,120 − 77,660 + 284,460 =
    // 617,280.
    QCOMPARE(cierre.mid(46, 11).toDouble(), 278360.0 + 132120 - 77660 + 284460);
    QCOMPARE(cierre.at(57), 'H');
}

void TestContabilidad::exportacionRechazos_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("glosa");
    QTest::addColumn<double>("monto");
    QTest::addColumn<QString>("pago");
    // Each row overflows one fixed field or leaves one out: a 6-digit account for a 5-column
    // field, a 31-character gloss for 30 columns, a 12-digit amount for 11 columns, or an empty
    // payment account.
    QTest::newRow("cuenta de 6") << "100000" << "SUELDOS" << 1.0 << "300";
    QTest::newRow("glosa de 31") << "100" << QString(31, 'X') << 1.0 << "300";
    QTest::newRow("monto de 12 cifras") << "100" << "SUELDOS" << 100000000000.0 << "300";
    QTest::newRow("sin cuenta de pago") << "100" << "SUELDOS" << 1.0 << "";
}

void TestContabilidad::exportacionRechazos()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, glosa);
    QFETCH(double, monto);
    QFETCH(QString, pago);
    bool rechazado = false;
    try {
        // Only linea_fija::ErrorLinea counts as a refusal. Any other exception fails the case.
        ArchivoCentralizacion("9876543-2", "EMPRESA UNO", {{cuenta, glosa, monto}}, cuentasPrueba(), pago, "BANCO");
    } catch (const linea_fija::ErrorLinea &) {
        rechazado = true;
    }
    QVERIFY(rechazado);
}

void TestContabilidad::hojas()
{
    Corrida c;
    llenaMes(c);
    CalculaCorrida(c);
    const Cuadratura q = CalculaCuadratura(c);
    const Costos k = CalculaCostos(c);
    const DatosEmpresaActiva emp{"9876543-2", "EMPRESA UNO"};
    // Returns an invalid QVariant when no cell sits at that row and column, which the emptiness
    // checks rely on.
    auto valor = [](const HojaCeldas &h, int fila, int col) {
        for (const CeldaHoja &x : h.celdas)
            if (x.fila == fila && x.columna == col)
                return x.valor;
        return QVariant();
    };
    // "Descuentos": one group, its total the deductions.
    const HojaCeldas d = HojaCuadratura(LDescuentos, &q, nullptr, emp);
    QCOMPARE(d.hoja, QString("Cuadratura Mensual"));
    QCOMPARE(valor(d, 0, 1).toString(), QString("EMPRESA UNO"));
    // Rows are zero-based, so row 7 is spreadsheet row 8. The group label is in column A, and the
    // TOTAL amount is in column C.
    QCOMPARE(valor(d, 7, 0).toString(), kDescuentos);
    int total = -1;
    for (const CeldaHoja &x : d.celdas)
        if (x.valor == QVariant("TOTAL"))
            total = x.fila;
    QVERIFY(total > 8);
    QCOMPARE(valor(d, total, 2).toDouble(), 447720.0);
    QVERIFY(!valor(d, total - 1, 1).isValid());

    // Cost list from A8, a line every other row: earnings, accident,
    // unemployment and disability insurance (none: the company does not pay
    // it), total (9,975 Mutual, 8,400 unemployment).
    const HojaCeldas costo = HojaCuadratura(LCuadraturaCosto, nullptr, &k, emp);
    const QStringList etiquetas = {"Total Haberes", "Aporte Empleador Mutual", "Aporte Empleador Fondo de Censantía",
                                   "Aporte Empleador S.I.S.", "Total Costo"};
    const QList<double> montos = {1065000, 9975, 8400, 0, 1083375};
    for (int i = 0; i < etiquetas.size(); ++i) {
        // Labels go in rows 7, 9, 11, 13 and 15 with their amounts two columns to the right, and
        // row 17 must be empty.
        QCOMPARE(valor(costo, 7 + 2 * i, 0).toString(), etiquetas[i]);
        QCOMPARE(valor(costo, 7 + 2 * i, 2).toDouble(), montos[i]);
    }
    QVERIFY(!valor(costo, 17, 0).isValid());

    // The centralisation's amounts are numbers the spreadsheet can add.
    const CuentasEmpresa cu = cuentasPrueba();
    const Centralizacion cen = CalculaCentralizacion(c, cu, true, true);
    const HojaCeldas ce = HojaCentralizacion(CTodo, cen, &k, cu, emp);
    QCOMPARE(valor(ce, 7, 0).toString(), kHaberes);
    // On the centralisation sheet, each account row holds the key in column B, the name in C and a
    // numeric amount in D.
    QCOMPARE(valor(ce, 8, 1).toString(), QString("100"));
    QCOMPARE(valor(ce, 8, 2).toString(), QString("SUELDOS"));
    QCOMPARE(valor(ce, 8, 3).typeId(), int(QMetaType::Double));
    QCOMPARE(valor(ce, 8, 3).toDouble(), 950000.0);
    bool mutual = false, costoTotal = false;
    for (const CeldaHoja &x : ce.celdas) {
        if (x.valor == QVariant("Aporte Empleador Mutual")) {
            mutual = true;
            QCOMPARE(valor(ce, x.fila, 1).toString(), QString("410"));
        }
        if (x.valor == QVariant("Total Costo")) {
            costoTotal = true;
            QCOMPARE(valor(ce, x.fila, 3).toDouble(), 1083375.0);
        }
    }
    QVERIFY(mutual && costoTotal);
}

void TestContabilidad::montosLegales_data()
{
    QTest::addColumn<QString>("utiFija");
    QTest::addColumn<double>("sueldo");
    QTest::addColumn<double>("gratificacion");
    QTest::addColumn<double>("descuentos");
    // Cap of the bonus: 135,000 x 4.75 / 12 = 53,437.5 -> 53,438.
    // 300,000 + BONO 50,000, 25 %: 87,500 over the cap, so 53,438; base
    // 403,438: health 28,240.66, pension 40,343.8, taxable 334,853.54 in the
    // exempt bracket.
    QTest::newRow("con gratificación") << "S" << 300000.0 << 53438.0 << 28240.66 + 40343.8;
    // Without the bonus: base 350,000: health 24,500, pension 35,000.
    QTest::newRow("sin gratificación") << "N" << 300000.0 << 0.0 << 59500.0;
    // 2,000,000 + 50,000: health capped at 4.2 UF (84,000), pension at 60 UF
    // (120,000); taxable 1,846,000 is 61.53 UTM: 1,846,000 x 0.15 - 4.675 UTM.
    QTest::newRow("sobre los topes") << "N" << 2000000.0 << 0.0 << 84000.0 + 120000 + (1846000 * 0.15 - 30000 * 4.675);
    // Above the 99,999 UTM the top bracket names: taxable 4,999,846,000
    // still pays 40 % less 28.475 UTM, 1,999,084,150.
    QTest::newRow("sobre el último tramo") << "N" << 5000000000.0 << 0.0 << 84000.0 + 120000 + 1999084150.0;
}

void TestContabilidad::montosLegales()
{
    QFETCH(QString, utiFija);
    QFETCH(double, sueldo);
    QFETCH(double, gratificacion);
    QFETCH(double, descuentos);
    // One employee from prueba::mesBase(). Meal allowance 5,000 and transport 3,000 add 8,000 to
    // the legal net. Only movement "10" is among the chosen codes, so it alone fills otros.
    nomina::DatosMes d = prueba::mesBase();
    d.Parametros.UtiFija = utiFija;
    d.Parametros.PorcFonasa = 7;
    nomina::Empleado &e = d.Empleados[0];
    e.PER_SUELDO = sueldo;
    e.PER_GRATIF = 25;
    e.AFP_COTIZA = 10;
    e.PER_COLACI = 5000;
    e.PER_MOVILI = 3000;
    e.Movimientos = {prueba::movimiento("10", 50000), prueba::movimiento("20", 7000)};
    const std::vector<MontoLegal> r = CalculaMontosLegales(d, {}, {"10"});
    QCOMPARE(int(r.size()), 1);
    QCOMPARE(r[0].otros, 50000.0);
    QCOMPARE(r[0].gratificacion, gratificacion);
    // The tolerance allows for the cents in health and pension, such as 28,240.66.
    QVERIFY2(qAbs(r[0].descuentos - descuentos) < 0.005, qPrintable(QString::number(r[0].descuentos, 'f', 4)));
    QVERIFY(qAbs(r[0].liquido - (sueldo + 8000 + 50000 + gratificacion - descuentos)) < 0.005);
    // An empty code list puts nothing into otros.
    QVERIFY(CalculaMontosLegales(d, {}, {})[0].otros == 0);
    // With "7" as the second argument, no row is returned for this month.
    QVERIFY(CalculaMontosLegales(d, "7", {"10"}).empty());
}

// The bonus cap 400,200 x 4.85 / 12 = 161,747.5 is half a peso exactly:
// up to 161,748, where the binary product falls below the half. Under the
// cap, 25 % of 600,002 = 150,000.5, up to 150,001.
void TestContabilidad::gratificacionLegalConMedioPeso()
{
    nomina::DatosMes d = prueba::mesBase();
    d.Parametros.UtiFija = "S";
    d.Parametros.SueldoMinimo = 400200;
    d.Parametros.FactorMinimo = 4.85;
    nomina::Empleado &e = d.Empleados[0];
    e.PER_GRATIF = 25;
    e.PER_SUELDO = 1000000;
    // 25 % of 1,000,000 is 250,000, above the cap, so the capped 161,748 is paid.
    QCOMPARE(GratificacionLegal(e, d.Parametros, 0), 161748.0);
    e.PER_SUELDO = 600002;
    QCOMPARE(GratificacionLegal(e, d.Parametros, 0), 150001.0);
}

void TestContabilidad::hojaMontosLegales()
{
    nomina::DatosMes d = prueba::mesBase();
    QStringList codigos, nombres;
    // Twenty-five taxable types, coded 30 to 54, each with one movement of 100 to 124, to test the
    // sheet's width.
    for (int i = 0; i < 25; ++i) {
        const QString c = QString::number(30 + i);
        d.TiposMovimiento.insert(c, prueba::tipo(c, "HABER " + c, "IMPONIBLE"));
        d.Empleados[0].Movimientos.push_back(prueba::movimiento(c, 100 + i));
        codigos << c;
        nombres << "HABER " + c;
    }
    const std::vector<MontoLegal> r = CalculaMontosLegales(d, {}, codigos);
    const HojaCeldas h = HojaMontosLegales(r, nombres, {"9876543-2", "EMPRESA UNO"});
    QCOMPARE(h.hoja, QString("Montos Legales"));
    QHash<QPair<int, int>, QVariant> v;
    for (const CeldaHoja &x : h.celdas)
        v.insert({x.fila, x.columna}, x.valor);
    // Each type takes its own column from column 4 (HABER 30) to column 28 (HABER 54).
    // Gratificacion follows in column 29 and Líq. Legal in column 31. Row 7 is the employee, whose
    // last movement is 124.
    QCOMPARE(v.value({4, 3}).toString(), QString("MONTOS  LEGALES"));
    QCOMPARE(v.value({6, 4}).toString(), QString("HABER 30"));
    QCOMPARE(v.value({6, 28}).toString(), QString("HABER 54"));
    QCOMPARE(v.value({6, 29}).toString(), QString("Gratificacion"));
    QCOMPARE(v.value({6, 31}).toString(), QString("Líq. Legal"));
    QCOMPARE(v.value({7, 28}).toDouble(), 124.0);
    QCOMPARE(v.value({7, 31}).toDouble(), double(qRound64(r[0].liquido)));
    // The report lists the same figures.
    const QStringList t = ReporteMontosLegales(r, {{"9876543-2", "EMPRESA UNO"}}).textos(1);
    QVERIFY(t.contains("Montos Legales"));
    QVERIFY(t.contains("Totales"));
    QVERIFY(t.contains("300,000"));
}

void TestContabilidad::montosLegalesEnOrdenEspanol()
{
    // Accents do not count and Ñ follows every N; code units would put
    // ÁLVAREZ and ÑANDÚ after ZAPATA.
    nomina::DatosMes d = prueba::mesBase();
    d.Empleados.clear();
    d.IndicePorRut.clear();
    for (const auto &[rut, apellido] : {std::pair("1-9", "ZAPATA"), std::pair("2-7", "ÑANDÚ"), std::pair("3-5", "ÁLVAREZ"),
                                        std::pair("4-3", "NÚÑEZ"), std::pair("5-1", "ALVEAR"), std::pair("6-K", "NUÑEZ")}) {
        d.IndicePorRut.insert(rut, int(d.Empleados.size()));
        d.Empleados.push_back(empleado(rut, QString::fromUtf8(apellido), "1", 300000));
    }
    // The two NUÑEZ differ in the accent only: the table's own text decides.
    QStringList ruts;
    for (const MontoLegal &m : CalculaMontosLegales(d, {}, {}))
        ruts << m.rut;
    // ÁLVAREZ comes before ALVEAR because its accent is ignored and A sorts before E. NUÑEZ
    // precedes NÚÑEZ on the accent alone, and ÑANDÚ comes after both.
    QCOMPARE(ruts, QStringList({"3-5", "5-1", "6-K", "4-3", "2-7", "1-9"}));
}

void TestContabilidad::hojaGastos()
{
    Corrida c;
    llenaMes(c);
    // With no accident-insurance rate, the sheet leaves column V empty for every row.
    c.declaracion.V6 = 0;
    CalculaCorrida(c);
    const HojaCeldas h = HojaGastos(c, {"9876543-2", "EMPRESA UNO", "CALLE 1"}, {}, false);
    QHash<QPair<int, int>, QVariant> v;
    for (const CeldaHoja &x : h.celdas)
        v.insert({x.fila, x.columna}, x.valor);
    QCOMPARE(v.value({0, 0}).toString(), QString("Razón Social: EMPRESA UNO"));
    QCOMPARE(v.value({0, 3}).toString(), QString("REPORTE DE REMUNERACIONES"));
    QCOMPARE(v.value({1, 3}).toString(), QString("Abril de 2004"));
    QCOMPARE(v.value({3, 0}).toString(), QString("Sección: "));
    QCOMPARE(v.value({5, 0}).toString(), QString("Nombre Trabajador"));
    QCOMPARE(v.value({5, 21}).toString(), QString("Apor.Emp.Acc.Trabajo"));
    // Rows by surname: DIAZ, PEREZ, ROJAS, SOTO. PEREZ's row equals his slip.
    QCOMPARE(v.value({6, 1}).toString(), QString("04444444-4"));
    const QList<QVariant> perez = {"PEREZ SOTO JUAN", "01111111-1", 300000.0, 30.0, 300000.0, 350000.0, 0.0, 0.0,
                                   0.0, 40040.0, 0.0, 24500.0, 0.0, 5000.0, 2100.0, 71640.0, 278360.0, 283360.0, 8400.0, 0.0,
                                   0.0};
    for (int col = 0; col < perez.size(); ++col) {
        QCOMPARE(v.value({7, col}).toString(), perez[col].toString());
        // Comparing type ids makes amounts numeric cells and the name and RUT text.
        QCOMPARE(v.value({7, col}).typeId(), perez[col].typeId());   // amounts are numbers
    }
    // Without an accident-insurance rate V is left empty.
    QVERIFY(!v.contains({7, 21}));
    // SOTO: APV in K, both health lines in L, the loan in N.
    QCOMPARE(v.value({9, 10}).toDouble(), 10000.0);
    // SOTO's column L holds the whole ISAPRE plan: legal 14,000 + additional 16,000 = 30,000.
    QCOMPARE(v.value({9, 11}).toDouble(), 30000.0);
    QCOMPARE(v.value({9, 13}).toDouble(), 20000.0);
    QCOMPARE(v.value({9, 8}).toDouble(), 0.0);
    // ROJAS's substitute severance in T.
    QCOMPARE(v.value({8, 19}).toDouble(), 6165.0);
}

void TestContabilidad::graficoSecciones()
{
    QCOMPARE(DesfaseBarra(0, 1), -100);
    // Offsets for one bar out of one, and for three bars out of three.
    QCOMPARE((QList<int>{DesfaseBarra(0, 3), DesfaseBarra(1, 3), DesfaseBarra(2, 3)}), (QList<int>{-100, -34, 32}));
    Corrida c;
    llenaMes(c);
    // An employee with an empty section, appended without an IndicePorRut entry. His 500,000 shows
    // in none of the requested sections' totals.
    nomina::Empleado sinSeccion = empleado("05555555-5", "NUNEZ", "", 500000);
    c.datos.Empleados.push_back(sinSeccion);
    CalculaCorrida(c);
    const std::vector<TotalSeccion> t =
        TotalesPorSeccion(c, {{1, "CASA MATRIZ"}, {2, "SUCURSAL"}, {3, "BODEGA"}});
    QCOMPARE(int(t.size()), 3);
    // Section 1: PEREZ and DIAZ; section 2: SOTO and ROJAS; BODEGA empty.
    QCOMPARE(ValorGrafico(t[0], GImponibles), 700000.0);
    QCOMPARE(ValorGrafico(t[0], GNoImponibles), 0.0);
    QCOMPARE(ValorGrafico(t[0], GTotalBruto), 700000.0);
    QCOMPARE(ValorGrafico(t[0], GDescuentos), 71640.0 + 65540);
    QCOMPARE(ValorGrafico(t[0], GLiquido), 278360.0 + 284460);
    // Section 2 holds SOTO and ROJAS: 200,000 + 15,000 + 150,000 = 365,000 gross, and its net
    // includes ROJAS's −77,660.
    QCOMPARE(ValorGrafico(t[1], GTotalBruto), 365000.0);
    QCOMPARE(ValorGrafico(t[1], GNoImponibles), 15000.0);
    QCOMPARE(ValorGrafico(t[1], GLiquido), 132120.0 - 77660);
    // All five chart measures, passed as plain ints, read zero for the empty section.
    for (int k = 0; k < 5; ++k)
        QCOMPARE(ValorGrafico(t[2], k), 0.0);
}

// Runs the cases without a GUI application. The moc include is required because TestContabilidad,
// a Q_OBJECT class, is declared in this .cpp.
QTEST_GUILESS_MAIN(TestContabilidad)
#include "test_contabilidad.moc"

// The pay before a licence (SIS and severance of the accounting run) is
// read from the month before's own folders, not from the working month.
void TestContabilidad::mesAnteriorDeSusCarpetas()
{
    EntornoPrueba en;
    // A March folder with its own personal table is created inside the period, holding a single
    // employee with salary 400,000.
    const nomina::CarpetasMes c = prueba::creaMesPrevired(en);
    const QString marzo = c.Periodo + "/Mes03";
    QDir().mkpath(marzo);
    db::creaTabla(marzo, "personal", ColumnasTabla("personal"));
    inserta(marzo, "personal", {{"PER_NUMRUT", "01234567-8"}, {"PER_APEPAT", "PEREZ"}, {"PER_SUELDO", 400000},
                                {"PER_FECING", "2000-01-01"}, {"AFP_CODIGO", ""}, {"ISA_CODIGO", "00"}});
    // CargaCorrida must find March as the previous month and read PEREZ's pay from that folder.
    const Corrida corrida = CargaCorrida(c, estado::Periodo, QString());
    QVERIFY(corrida.anterior.has_value());
    QCOMPARE(corrida.anterior->Periodo.MesNum, 3);
    const nomina::Empleado *marzoPerez = corrida.anterior->Busca("01234567-8");
    QVERIFY(marzoPerez);
    // PER_SUELDO is optional here, so value_or(0) turns a missing salary into a failed comparison
    // rather than an error.
    QCOMPARE(marzoPerez->PER_SUELDO.value_or(0), 400000.0);
}
