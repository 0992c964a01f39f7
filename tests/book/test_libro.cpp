// The remuneration book: its rows against hand-worked pay, the prepared
// layouts, the folio pages, the workbook read back and the mail hand-off.

#include "book/libro.h"
#include "book/planilla_libro.h"
#include "book/reportes_libro.h"
#include "platform/report/exportaciones.h"
#include "platform/report/fuentes.h"
#include "payroll/mes_prueba.h"
#include "platform/mail/correo.h"
#include "support/planilla_prueba.h"
#include "support/correo_falso.h"
#include "support/entorno_prueba.h"

#include <QProcess>
#include <array>
#include <tuple>
#include <cmath>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace prueba;

namespace {

// The date every book here is computed on, the last day of April 2004. The hired-after and
// retired-before cases are derived from it: kFecha + 1 is 1 May, and the first of its month less a
// day is 31 March.
const QDate kFecha(2004, 4, 30);

// An empty section builds the book of every worker. A section code keeps only the workers in it:
// with the data of totalesSonSumaDePagos, "" gives 3 rows and "2" gives 2.
libro::Libro libroDe(const nomina::DatosMes &d, const QString &seccion = {})
{
    return libro::CalculaLibro(d, kFecha, seccion);
}

// Starts from empleadoBase() so that salary, pension and health fields match the base worker. Only
// the RUT and the three name parts change, which is enough for the sorting and counting tests.
nomina::Empleado otro(const QString &rut, const QString &apepat, const QString &apemat, const QString &nombre)
{
    nomina::Empleado e = empleadoBase();
    e.PER_NUMRUT = rut;
    e.PER_APEPAT = apepat;
    e.PER_APEMAT = apemat;
    e.PER_NOMBRE = nombre;
    return e;
}

// Keeps IndicePorRut in step with Empleados by storing the new worker's position. d.Busca(f.Rut)
// in totalesSonSumaDePagos looks workers up through that index, so pushing onto Empleados alone
// would leave the new worker out of it.
void agrega(nomina::DatosMes &d, const nomina::Empleado &e)
{
    d.Empleados.push_back(e);
    d.IndicePorRut.insert(e.PER_NUMRUT, int(d.Empleados.size() - 1));
}


// The texts of the cells of a written workbook, by reference ("H5").
QHash<QString, QString> celdas(const QString &ruta)
{
    // Reads the shared-strings table first, because a cell marked t="s" holds only an index into
    // it. A cell with t="s" and <v>3</v> reads back as compartidos[3].
    QStringList compartidos;
    const QString ss = QString::fromUtf8(EntradaZip(ruta, QStringLiteral("xl/sharedStrings.xml")));
    // Each <si> item is matched lazily, and only the first <t> inside it is kept. &amp; is the one
    // entity turned back into its character.
    QRegularExpression si(QStringLiteral("<si>(.*?)</si>"));
    QRegularExpression t(QStringLiteral("<t[^>]*>([^<]*)</t>"));
    for (auto m = si.globalMatch(ss); m.hasNext();) {
        const QString dentro = m.next().captured(1);
        const auto mt = t.match(dentro);
        compartidos << (mt.hasMatch() ? mt.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")) : QString());
    }
    QHash<QString, QString> r;
    const QString hoja = QString::fromUtf8(EntradaZip(ruta, QStringLiteral("xl/worksheets/sheet1.xml")));
    // The value may follow a formula. A cell with no <v> is not matched and never enters the hash,
    // so c.contains("A6") is false when row 6 has no valued cell in column A.
    QRegularExpression c(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v></c>"));
    for (auto m = c.globalMatch(hoja); m.hasNext();) {
        const auto x = m.next();
        // Cells other than shared strings keep their raw <v> text, so numbers come back as
        // written, such as "300000" or "350000.5".
        r.insert(x.captured(1), x.captured(2).contains(QStringLiteral("t=\"s\"")) ? compartidos.value(x.captured(3).toInt())
                                                                                  : x.captured(3));
    }
    return r;
}

// Counts only dotted rules. The comparison is a bool added as 0 or 1.
int lineasPunteadas(const reporte::PaginaPreparada &p)
{
    int n = 0;
    for (const reporte::ElementoPagina &e : p.elementos)
        n += e.tipo == reporte::ElementoPagina::Tipo::Linea && e.estilo == reporte::EstiloLinea::Punteada;
    return n;
}

} // namespace

// Each slot checks one part of the remuneration book. The rows are checked against hand-worked pay
// and slips, then the printed layouts, folios, workbook export and mail hand-off.
class TestLibro : public QObject {
    Q_OBJECT
private slots:
    void fila_data();
    void fila();
    void totalesSonSumaDePagos();
    void sinFilaAntesDeIngresar_data();
    void sinFilaAntesDeIngresar();
    void avisoLiquidoNegativo();
    void seccionYOrden();
    void codigoAfpFaltante();
    void codMovimiento_data();
    void codMovimiento();
    void fechaLibro_data();
    void fechaLibro();
    void libroOficio();
    void libroOficioSoloDetalle();
    void libroCartaSeparadores();
    void libroCabeEnSuMarco_data();
    void libroCabeEnSuMarco();
    void libroDosHojas();
    void libroEnPlanilla_data();
    void libroEnPlanilla();
    void folios();
    void letraColumna_data();
    void letraColumna();
    void planillaSinMovimientos();
    void planillaMuchosTipos();
    void planillaFilas();
    void planillaColumnasPorNombre_data();
    void planillaColumnasPorNombre();
    void planillaSumaComoLibro_data();
    void planillaSumaComoLibro();
    void correoLibro();
    void correoSinCliente();
};

// Hand-worked rows of the base month (April 2004, UF 20,000, UTM 30,000):
// salary 300,000 (10,000 a day), AFP 11.44 %, FONASA 7 %, no tax below
// 13.5 UTM.
void TestLibro::fila_data()
{
    // The day count is compared as text through QString::number, so 30.0 must print as "30" and
    // 27.5 as "27.5".
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QString>("dias");
    QTest::addColumn<double>("sueldoBase");
    QTest::addColumn<double>("sueldo");
    QTest::addColumn<double>("inasistencias");
    QTest::addColumn<double>("horasExtras");
    QTest::addColumn<double>("imponible");
    QTest::addColumn<double>("afp");
    QTest::addColumn<double>("salud");
    QTest::addColumn<double>("otros");
    QTest::addColumn<double>("anticipos");
    QTest::addColumn<double>("liquido");
    QTest::addColumn<QString>("codigo");

    // The full month: 300,000 × 11.44 % = 34,320 to the pension fund and 300,000 × 7 % = 21,000 to
    // health. The net is 300,000 − 55,320 = 244,680, with no movement code.
    const Ajuste nada = [](nomina::DatosMes &, nomina::Empleado &, QDate &) {};
    QTest::newRow("mes completo") << nada << "30" << 300000.0 << 300000.0 << 0.0 << 0.0 << 300000.0 << 34320.0
                                  << 21000.0 << 0.0 << 0.0 << 244680.0 << "";
    // 21 days from the 10th: 210,000; AFP 24,024; health 14,700.
    QTest::newRow("ingreso el 10") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.PER_FECING = QDate(2004, 4, 10);
    }) << "21" << 300000.0 << 210000.0 << 0.0 << 0.0 << 210000.0 << 24024.0 << 14700.0 << 0.0 << 0.0 << 171276.0 << "1";
    // Retired on the 15th: 15 days.
    QTest::newRow("retiro el 15") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.PER_FECRET = QDate(2004, 4, 15);
    }) << "15" << 300000.0 << 150000.0 << 0.0 << 0.0 << 150000.0 << 17160.0 << 10500.0 << 0.0 << 0.0 << 122340.0 << "2";
    // 10 UF at 20,000: base 200,000.
    QTest::newRow("sueldo en UF") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.SUELDO_UF = 10;
    }) << "30" << 200000.0 << 200000.0 << 0.0 << 0.0 << 200000.0 << 22880.0 << 14000.0 << 0.0 << 0.0 << 163120.0 << "";
    // Zone 10 %: 330,000 in the salary column.
    QTest::newRow("zona") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) { e.PER_ZONA = 10; })
                          << "30" << 300000.0 << 330000.0 << 0.0 << 0.0 << 330000.0 << 37752.0 << 23100.0 << 0.0 << 0.0
                          << 269148.0 << "";
    // 5 licence days: 50,000 off, 250,000 taxable.
    QTest::newRow("licencia 5") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.Inasistencias.push_back(licencia(5));
    }) << "25" << 300000.0 << 300000.0 << 50000.0 << 0.0 << 250000.0 << 28600.0 << 17500.0 << 0.0 << 0.0 << 203900.0 << "3";
    // 3 absence days, a permit: code 4.
    QTest::newRow("inasistencia 3") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.Inasistencias.push_back({3, 0, "Permiso sin goce", "I", "03"});
    }) << "27" << 300000.0 << 300000.0 << 30000.0 << 0.0 << 270000.0 << 30888.0 << 18900.0 << 0.0 << 0.0 << 220212.0 << "4";
    // 1.30 of delay at PER_VALHOR 24,000: 6,000 an hour, 90 minutes = 9,000.
    QTest::newRow("atraso 1.30") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.PER_VALHOR = 24000;
        e.Inasistencias.push_back(atraso(1.30));
    }) << "30" << 300000.0 << 300000.0 << 9000.0 << 0.0 << 291000.0 << 33290.0 << 20370.0 << 0.0 << 0.0 << 237340.0 << "";
    // Above the cap: 60 UF = 1,200,000; AFP 137,280; health 84,000 on the cap.
    QTest::newRow("sobre el tope") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.PER_SUELDO = 1500000;
    }) << "30" << 1500000.0 << 1500000.0 << 0.0 << 0.0 << 1500000.0 << 137280.0 << 84000.0 << 0.0 << 0.0 << -1.0 << "";
    // 2 h 05 at 50 %: 300,000 x 0.2333333 / 45 x 1.5 = 2,333 an hour (rounded
    // as the slip shows it), x 2.0833 h = 4,860; AFP 34,876; health 21,340.
    QTest::newRow("horas extras 2.05") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.HorasExtras.push_back({2.05, 0});
    }) << "30" << 300000.0 << 300000.0 << 0.0 << 4860.0 << 304860.0 << 34876.0 << 21340.0 << 0.0 << 0.0 << 248644.0 << "";
    // The advance goes only into Anticipos: 244,680 − 50,000 = 194,680.
    QTest::newRow("anticipo") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.TotalAnticipos = 50000;
    }) << "30" << 300000.0 << 300000.0 << 0.0 << 0.0 << 300000.0 << 34320.0 << 21000.0 << 0.0 << 50000.0 << 194680.0 << "";
    // An advance larger than the net leaves it below zero, 244,680 − 300,000 = −55,320. The row is
    // still listed with that figure.
    QTest::newRow("liquido negativo") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.TotalAnticipos = 300000;
    }) << "30" << 300000.0 << 300000.0 << 0.0 << 0.0 << 300000.0 << 34320.0 << 21000.0 << 0.0 << 300000.0 << -55320.0 << "";
    // Overdraft of the previous month and an instalment go to other deductions.
    QTest::newRow("sobregiro y cuota") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.TieneSeccionSobregiro = true;
        e.SobregiroMesAnterior = 12000;
        e.Cuotas.push_back({1, "01/03", "04/2004", 8000});
    }) << "30" << 300000.0 << 300000.0 << 0.0 << 0.0 << 300000.0 << 34320.0 << 21000.0 << 20000.0 << 0.0 << 224680.0 << "";
}

// Applies one row's adjustment to the base month's first worker and builds an unsectioned book. It
// checks the row field by field, then against CalculaPago and against the book's own column
// identities.
void TestLibro::fila()
{
    QFETCH(Ajuste, ajuste);
    nomina::DatosMes d = mesBase();
    QDate fecha = kFecha;
    // The date goes by reference, so an adjustment may move it. The book and the slip below are
    // both computed on the adjusted date.
    ajuste(d, d.Empleados[0], fecha);
    const libro::Libro l = libro::CalculaLibro(d, fecha, {});
    QCOMPARE(int(l.Filas.size()), 1);
    const libro::FilaLibro &f = l.Filas[0];
    const libro::MontosLibro &m = f.Montos;
    QTEST(QString::number(f.DiasTrabajados), "dias");
    QTEST(m.SueldoBase, "sueldoBase");
    QTEST(m.Sueldo, "sueldo");
    QTEST(m.Inasistencias, "inasistencias");
    QTEST(m.HorasExtras, "horasExtras");
    QTEST(m.TotalImponible, "imponible");
    QTEST(m.CotizacionAfp, "afp");
    QTEST(m.Salud, "salud");
    QTEST(m.OtrosDescuentos, "otros");
    QTEST(m.Anticipos, "anticipos");
    // A −1 in the table means the net was not worked by hand, so only the slip comparison and the
    // identities check it.
    QFETCH(double, liquido);
    if (liquido != -1)
        QCOMPARE(m.Liquido, liquido);
    QTEST(f.Codigo, "codigo");

    // The row is the slip, and the book's own sums hold.
    const nomina::PagoEmpleado pago = nomina::CalculaPago(d, d.Empleados[0], fecha);
    QCOMPARE(m.TotalImponible, pago.TotalImponible);
    QCOMPARE(m.TotalDescuentos, pago.TotalDescuentos);
    QCOMPARE(m.Liquido, pago.Liquido);
    // Each total column must be the sum of its parts. A field left out of one sum would show here
    // even when the slip still matches.
    QCOMPARE(m.Sueldo - m.Inasistencias + m.Gratificacion + m.Imponibles + m.HorasExtras, m.TotalImponible);
    QCOMPARE(m.CotizacionAfp + m.Voluntaria + m.Salud + m.Impuesto + m.OtrosDescuentos + m.Anticipos + m.SeguroDesempleo,
             m.TotalDescuentos);
    QCOMPARE(m.TotalImponible + m.AsignacionFamiliar + m.NoImponibles, m.TotalHaberes);
    QCOMPARE(m.TotalHaberes - m.TotalDescuentos, m.Liquido);
}

// Three workers, two of them in section 2. In the whole book and in section 2 alone, the totals
// must equal the sum of each row's slip and the sum of the rows' own fields.
void TestLibro::totalesSonSumaDePagos()
{
    nomina::DatosMes d = mesBase();
    // Movement "10" lands in the row's Movimientos map under its code. "70" goes to NoImponibles
    // and "80" to OtrosDescuentos, as asserted at the end.
    d.Empleados[0].Movimientos.push_back(movimiento("10", 25000));
    d.Empleados[0].Movimientos.push_back(movimiento("70", 4000));
    d.Empleados[0].Movimientos.push_back(movimiento("80", 3000));
    nomina::Empleado b = otro("2-7", "ARAYA", "DIAZ", "ANA");
    b.PER_SUELDO = 450000;
    b.PER_SECCION = "2";
    b.PER_CARGAS = 2;
    b.TIENE_SEGURO = "S";
    b.Inasistencias.push_back(licencia(4));
    agrega(d, b);
    nomina::Empleado c = otro("3-5", "ZAPATA", "ROJAS", "LUIS");
    c.PER_SUELDO = 2000000;
    c.PER_SECCION = "2";
    c.COD_APV = "001";
    c.MONTO_APV = 30000;
    c.HorasExtras.push_back({2.05, 0});
    agrega(d, c);

    // An empty section means every worker (3 rows). "2" keeps the two workers given that section,
    // 2-7 and 3-5.
    for (const QString &seccion : {QString(), QStringLiteral("2")}) {
        const libro::Libro l = libroDe(d, seccion);
        // suma accumulates each row's fields, so l.Totales can be checked field by field against
        // an independent sum.
        libro::MontosLibro suma;
        double imponible = 0, descuentos = 0, liquido = 0;
        for (const libro::FilaLibro &f : l.Filas) {
            suma.suma(f.Montos);
            // The slip is found by the row's RUT, not by position, so the book's sorting does not
            // matter here.
            const nomina::PagoEmpleado p = nomina::CalculaPago(d, *d.Busca(f.Rut), kFecha);
            imponible += p.TotalImponible;
            descuentos += p.TotalDescuentos;
            liquido += p.Liquido;
        }
        QCOMPARE(int(l.Filas.size()), seccion.isEmpty() ? 3 : 2);
        QCOMPARE(l.Totales.TotalImponible, imponible);
        QCOMPARE(l.Totales.TotalDescuentos, descuentos);
        QCOMPARE(l.Totales.Liquido, liquido);
        // A pointer to member walks the listed columns, comparing each total with the sum of the
        // rows.
        for (double libro::MontosLibro::*campo :
             {&libro::MontosLibro::Sueldo, &libro::MontosLibro::Imponibles, &libro::MontosLibro::NoImponibles,
              &libro::MontosLibro::HorasExtras, &libro::MontosLibro::Voluntaria, &libro::MontosLibro::Impuesto,
              &libro::MontosLibro::SeguroDesempleo, &libro::MontosLibro::AsignacionFamiliar,
              &libro::MontosLibro::OtrosDescuentos})
            QCOMPARE(l.Totales.*campo, suma.*campo);
    }
    // The typed movements land in their columns.
    const libro::Libro l = libroDe(d);
    // Rows come sorted by paternal surname, ARAYA < PEREZ < ZAPATA, so the base worker is the
    // second row.
    const libro::FilaLibro &perez = l.Filas[1];
    QCOMPARE(perez.Rut, QStringLiteral("01234567-8"));
    QCOMPARE(perez.Movimientos.value("10"), 25000.0);
    QCOMPARE(perez.Montos.NoImponibles, 4000.0);
    QCOMPARE(perez.Montos.OtrosDescuentos, 3000.0);
    // Worker 3-5 has an APV of 30,000 and 2.05 hours of overtime, so his row must carry at least
    // that voluntary amount and some overtime.
    QVERIFY(l.Filas[2].Montos.Voluntaria >= 30000);
    QVERIFY(l.Filas[2].Montos.HorasExtras > 0);
}

// A worker hired after the month is no row of its book and adds nothing to
// its totals, nor a column for his movements, as the pay leaves him out.
void TestLibro::sinFilaAntesDeIngresar_data()
{
    QTest::addColumn<bool>("retirado");
    QTest::newRow("ingresa después del mes") << false;
    QTest::newRow("retirado antes del mes") << true;
}

// A worker the month does not pay, hired after it or retired before it (a
// date typed in the employee editor), has no row and is in no total.
void TestLibro::sinFilaAntesDeIngresar()
{
    // Retired on 31 March or hired on 1 May, the worker falls just outside April. His 800,000
    // salary would show in any total he reached.
    QFETCH(bool, retirado);
    nomina::DatosMes d = mesBase();
    nomina::Empleado nuevo = otro("2-7", "ARAYA", "DIAZ", "ANA");
    nuevo.PER_SUELDO = 800000;
    if (retirado)
        nuevo.PER_FECRET = QDate(kFecha.year(), kFecha.month(), 1).addDays(-1);
    else
        nuevo.PER_FECING = kFecha.addDays(1);
    // The excluded worker's movement type must not open a column: TiposImponibles staying empty
    // proves it.
    nuevo.Movimientos.push_back(movimiento("10", 25000));
    agrega(d, nuevo);
    const libro::Libro l = libroDe(d);
    QCOMPARE(int(l.Filas.size()), 1);
    QCOMPARE(l.Filas[0].Rut, QStringLiteral("01234567-8"));
    // The totals are the base worker's alone, 300,000.
    QCOMPARE(l.Totales.SueldoBase, 300000.0);
    QCOMPARE(l.Totales.TotalImponible, 300000.0);
    QVERIFY(l.TiposImponibles.empty());
    // Hired on the month's last day he is paid that day, and listed; so is
    // one retired on its first day.
    if (retirado)
        d.Empleados[1].PER_FECRET = QDate(kFecha.year(), kFecha.month(), 1);
    else
        d.Empleados[1].PER_FECING = kFecha;
    QCOMPARE(int(libroDe(d).Filas.size()), 2);
}

// The book names, once, each worker whose net is negative.
void TestLibro::avisoLiquidoNegativo()
{
    // With no negative net the warning is empty, so callers can show it only when it has text.
    nomina::DatosMes d = mesBase();
    QVERIFY(libro::AvisoLiquidosNegativos(libroDe(d)).isEmpty());
    // Net 244,680 less a union fee of 1,031,947: 787,267 below zero.
    d.Empleados[0].Movimientos.push_back(movimiento("80", 1031947));
    agrega(d, otro("2-7", "ARAYA", "DIAZ", "ANA"));
    const libro::Libro l = libroDe(d);
    QCOMPARE(libro::AvisoLiquidosNegativos(l),
             QString("Estos trabajadores tienen líquido negativo (sus descuentos superan a sus haberes); "
                     "su liquidación no les paga nada:\r\r01234567-8 PEREZ SOTO JUAN: $ -787.267"));
}

// Sorts by paternal surname, ignoring case and placing Ñ between N and O. The accent decides
// before the maternal surname: 4-3 "Alvarez … B" comes ahead of 5-1 "ÁLVAREZ … A".
void TestLibro::seccionYOrden()
{
    nomina::DatosMes d = mesBase();
    agrega(d, otro("2-7", "ÑUÑEZ", "A", "B"));
    agrega(d, otro("3-5", "NUÑEZ", "A", "B"));
    agrega(d, otro("4-3", "Alvarez", "B", "C"));
    agrega(d, otro("5-1", "ÁLVAREZ", "A", "C"));
    agrega(d, otro("6-K", "OSORIO", "A", "B"));
    QStringList ruts;
    for (const libro::FilaLibro &f : libroDe(d).Filas)
        ruts << f.Rut;
    // Ñ sorts after N and before O; case does not count; between two names
    // that differ only by an accent the plain one goes first.
    QCOMPARE(ruts, QStringList({"4-3", "5-1", "3-5", "2-7", "6-K", "01234567-8"}));

    // Empleados[2] is worker 3-5, added second after the base. Section "3" keeps only him, and a
    // section nobody belongs to gives no rows.
    d.Empleados[2].PER_SECCION = "3";
    const libro::Libro s = libroDe(d, "3");
    QCOMPARE(int(s.Filas.size()), 1);
    QCOMPARE(s.Filas[0].Rut, QStringLiteral("3-5"));
    QVERIFY(libroDe(d, "9").Filas.empty());
}

// A pension-fund code missing from the table stops the whole book with ErrorCalculoPago. Its text
// names the code and the worker's RUT.
void TestLibro::codigoAfpFaltante()
{
    nomina::DatosMes d = mesBase();
    d.Empleados[0].AFP_CODIGO = "77";
    try {
        libroDe(d);
        QFAIL("the book was computed");
    } catch (const nomina::ErrorCalculoPago &e) {
        QVERIFY(e.texto.startsWith("El código 77 no ha sido encontrado en la tabla de AFP"));
        QVERIFY(e.texto.contains("01234567-8"));
    }
    // A rate of the employee's own needs no table row.
    d.Empleados[0].AFP_COTIZA = 10;
    QCOMPARE(int(libroDe(d).Filas.size()), 1);
    // No weekly hours: the calculation's own error, naming the employee.
    d = mesBase();
    d.Empleados[0].PER_HORSEM.reset();
    d.Empleados[0].HorasExtras.push_back({2, 0});
    QVERIFY_THROWS_EXCEPTION(nomina::ErrorCalculoPago, libroDe(d));
}

// Codes by case: hire in the month gives "1", or "6" on a fixed-term or blank contract; retirement
// gives "2"; licence gives "3" even beside a permit; a permit or a "Falta" gives "4". A hire in
// another month or any other reason gives nothing, and hire or retirement wins over a licence.
void TestLibro::codMovimiento_data()
{
    QTest::addColumn<QDate>("ingreso");
    QTest::addColumn<QDate>("retiro");
    QTest::addColumn<QString>("fijo");
    QTest::addColumn<QStringList>("motivos");
    QTest::addColumn<QString>("codigo");
    const QDate antes(2000, 1, 1);
    QTest::newRow("nada") << antes << QDate() << "N" << QStringList() << "";
    QTest::newRow("ingreso indefinido") << QDate(2004, 4, 3) << QDate() << "N" << QStringList({"Licencia"}) << "1";
    QTest::newRow("ingreso plazo fijo") << QDate(2004, 4, 3) << QDate() << "S" << QStringList() << "6";
    QTest::newRow("ingreso contrato en blanco") << QDate(2004, 4, 3) << QDate() << "" << QStringList() << "6";
    QTest::newRow("ingreso otro mes") << QDate(2003, 4, 3) << QDate() << "N" << QStringList() << "";
    QTest::newRow("retiro") << antes << QDate(2004, 4, 20) << "N" << QStringList({"Licencia"}) << "2";
    QTest::newRow("licencia y permiso") << antes << QDate() << "N" << QStringList({"Permiso", "Licencia"}) << "3";
    QTest::newRow("permiso") << antes << QDate() << "N" << QStringList({"Permiso"}) << "4";
    QTest::newRow("falta") << antes << QDate() << "N" << QStringList({"Falta"}) << "4";
    QTest::newRow("otro motivo") << antes << QDate() << "N" << QStringList({"Otro"}) << "";
}

void TestLibro::codMovimiento()
{
    QFETCH(QDate, ingreso);
    QFETCH(QDate, retiro);
    QFETCH(QString, fijo);
    QFETCH(QStringList, motivos);
    nomina::Empleado e = empleadoBase();
    e.PER_FECING = ingreso;
    e.PER_FECRET = retiro;
    e.CONTRATO_FIJO = fijo;
    for (const QString &m : motivos)
        e.Inasistencias.push_back({1, 0, m, "I", ""});
    // A row with hours and zero days, reason "Licencia", is appended to every case. The "nada" row
    // still expects no code from it.
    e.Inasistencias.push_back({0, 1.0, "Licencia", "A", ""});  // a delay row never counts
    QTEST(libro::CodMovimiento(e, RPeriodo::de(2004, 4)), "codigo");
}

// The book's date is the month's last day but never past the 30th: 29 February in a leap year, 28
// February otherwise, and 30 January for a 31-day month.
void TestLibro::fechaLibro_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QDate>("fecha");
    QTest::newRow("febrero bisiesto") << 2024 << 2 << QDate(2024, 2, 29);
    QTest::newRow("febrero") << 2023 << 2 << QDate(2023, 2, 28);
    QTest::newRow("31 dias") << 2024 << 1 << QDate(2024, 1, 30);
    QTest::newRow("30 dias") << 2024 << 4 << QDate(2024, 4, 30);
}

void TestLibro::fechaLibro()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QTEST(libro::FechaLibro(RPeriodo::de(ano, mes)), "fecha");
}

namespace {

// The book's amounts in their column order (3, 5 .. 22).
constexpr std::array<double libro::MontosLibro::*, 19> kCampos = {
    &libro::MontosLibro::SueldoBase,      &libro::MontosLibro::Sueldo,         &libro::MontosLibro::Inasistencias,
    &libro::MontosLibro::Gratificacion,   &libro::MontosLibro::Imponibles,     &libro::MontosLibro::HorasExtras,
    &libro::MontosLibro::TotalImponible,  &libro::MontosLibro::AsignacionFamiliar, &libro::MontosLibro::NoImponibles,
    &libro::MontosLibro::TotalHaberes,    &libro::MontosLibro::CotizacionAfp,  &libro::MontosLibro::Voluntaria,
    &libro::MontosLibro::Salud,           &libro::MontosLibro::Impuesto,       &libro::MontosLibro::OtrosDescuentos,
    &libro::MontosLibro::Anticipos,       &libro::MontosLibro::SeguroDesempleo, &libro::MontosLibro::TotalDescuentos,
    &libro::MontosLibro::Liquido};

// Builds a book by hand with identical rows, bypassing the pay calculation. Totals are summed as
// rows are added, so with 2 rows SueldoBase totals 2,469,134 and Liquido −5,000, and 27.5 days
// exercises a fractional day count.
libro::Libro libroFijo(int filas)
{
    libro::Libro l;
    l.Periodo = RPeriodo::de(2024, 4);
    l.Fecha = QDate(2024, 4, 30);
    for (int i = 0; i < filas; ++i) {
        libro::FilaLibro f;
        f.ApePat = QStringLiteral("APELLIDO%1").arg(i);
        f.Rut = QStringLiteral("%1-1").arg(i + 1);
        f.DiasTrabajados = 27.5;
        f.Montos.SueldoBase = 1234567;
        f.Montos.Liquido = -2500;
        f.Codigo = "3";
        l.Filas.push_back(f);
        l.Totales.suma(f.Montos);
    }
    return l;
}

// Left margin 15 mm. The RUT is printed with its hyphen added, as 76543210-3 in the header checks.
libro::OpcionesImpresion opciones(bool conEncabezado)
{
    libro::OpcionesImpresion o;
    o.conEncabezado = conEncabezado;
    o.margenIzquierdo = 15;
    o.empresa.NombreEmpresa = "COMERCIAL LOS ANDES LTDA";
    o.empresa.RutEmpresa = "765432103";   // typed without its hyphen
    o.empresa.RepLegal = "PEDRO SOTO";
    return o;
}

} // namespace

// Legal landscape is 355.6 × 215.9 mm with dot thousands separators. Each row's 1,234,567 prints
// once per row, hence a count of exactly two, and the total 2,469,134 separately.
void TestLibro::libroOficio()
{
    libro::Libro l = libroFijo(2);
    l.Seccion = "2";
    l.NombreSeccion = "VENTAS";
    const reporte::DocumentoPreparado doc = libro::ReporteLibroOficio(l, opciones(true));
    QCOMPARE(doc.cantidadPaginas(), 1);
    QCOMPARE(doc.paginas[0].tamano, QSizeF(355.6, 215.9));
    const QStringList t = doc.textos(1);
    for (const char *texto : {"MES DE ABRIL DEL 2024", "LIBRO DE REMUNERACIONES", "Razón Social.:", "COMERCIAL LOS ANDES LTDA",
                              "Página: 1", "SECCION:", "VENTAS", "1.234.567", "2.469.134", "27.5", "-2.500", "-5.000",
                              "Total General", "3"})
        QVERIFY2(t.contains(QString::fromUtf8(texto)), texto);
    QCOMPARE(t.count("1.234.567"), 2);
    // The one-word captions that blanks pushed down sit on the second line, whole.
    for (const char *texto : {"\nGratific.", "\nImponibles", "\nAnticipos"})
        QVERIFY2(t.contains(QString::fromUtf8(texto)), texto);
    // The left margin moves the rows.
    double izquierda = 1000;
    // The first row's surname starts 0.8 mm to the right of the 15 mm margin.
    for (const reporte::ElementoPagina &e : doc.paginas[0].elementos)
        if (e.texto == "APELLIDO0")
            izquierda = e.caja.left();
    QCOMPARE(izquierda, 15.8);
    // The header's month line is centred at 160.1 mm and the city field is 49.7 mm wide at 26.7.
    libro::OpcionesImpresion conCiudad = opciones(true);
    conCiudad.empresa.Ciudad = "OSORNO";
    QRectF mes, ciudad;
    const reporte::DocumentoPreparado conCiudadDoc = libro::ReporteLibroOficio(l, conCiudad);
    for (const reporte::ElementoPagina &e : conCiudadDoc.paginas[0].elementos) {
        if (e.texto == "MES DE ABRIL DEL 2024")
            mes = e.caja;
        if (e.texto == "OSORNO")
            ciudad = e.caja;
    }
    // Header positions are the layout's offsets added to the left margin.
    QCOMPARE(mes.center().x(), 15 + 160.1);
    QCOMPARE(ciudad.left(), 15 + 26.7);
    QCOMPARE(ciudad.width(), 49.7);

    // No section found: no section line. No rows: no page.
    l.NombreSeccion.clear();
    QVERIFY(!libro::ReporteLibroOficio(l, opciones(true)).textos(1).contains("SECCION:"));
    // A book with no rows prints no page in any of the three layouts.
    QCOMPARE(libro::ReporteLibroOficio(libroFijo(0), opciones(true)).cantidadPaginas(), 0);
    QCOMPARE(libro::ReporteLibroCarta(libroFijo(0), opciones(true)).cantidadPaginas(), 0);
    QCOMPARE(libro::ReporteLibroDosHojas(libroFijo(0), opciones(true)).cantidadPaginas(), 0);

    // Forty rows break onto a second page that repeats the header.
    const reporte::DocumentoPreparado largo = libro::ReporteLibroOficio(libroFijo(40), opciones(true));
    QCOMPARE(largo.cantidadPaginas(), 2);
    QVERIFY(largo.textos(2).contains("Página: 2"));
    QVERIFY(largo.textos(2).contains("Total General"));
    QVERIFY(!largo.textos(1).contains("Total General"));
}

// Without the header the company block and page number are gone, but the title, month, rows and
// totals stay.
void TestLibro::libroOficioSoloDetalle()
{
    const QStringList t = libro::ReporteLibroOficio(libroFijo(1), opciones(false)).textos(1);
    for (const char *texto : {"Razón Social.:", "R.U.T.:", "Giro.:", "Dirección.:", "Ciudad:", "COMERCIAL LOS ANDES LTDA",
                              "76543210-3", "Página: 1"})
        QVERIFY2(!t.contains(QString::fromUtf8(texto)), texto);
    for (const char *texto : {"LIBRO DE REMUNERACIONES", "MES DE ABRIL DEL 2024", "APELLIDO0", "1.234.567", "Total General"})
        QVERIFY2(t.contains(QString::fromUtf8(texto)), texto);
}

// Letter portrait is 215.9 × 279.4 mm with comma separators: three rows of 1,234,567 total
// 3,703,701. A dotted rule separates rows, so 3 rows give 2 rules and 1 row gives none.
void TestLibro::libroCartaSeparadores()
{
    const reporte::DocumentoPreparado doc = libro::ReporteLibroCarta(libroFijo(3), opciones(true));
    QCOMPARE(doc.cantidadPaginas(), 1);
    QCOMPARE(doc.paginas[0].tamano, QSizeF(215.9, 279.4));
    QCOMPARE(lineasPunteadas(doc.paginas[0]), 2);  // under the first two of three
    const QStringList t = doc.textos(1);
    QVERIFY(t.contains("1,234,567"));
    QVERIFY(t.contains("3,703,701"));
    QVERIFY(t.contains("Pagina.: 1"));
    QVERIFY(!t.contains("1.234.567"));
    // The page line belongs to the header, so it goes with conEncabezado = false.
    QVERIFY(!libro::ReporteLibroCarta(libroFijo(1), opciones(false)).textos(1).contains("Pagina.: 1"));
    QCOMPARE(lineasPunteadas(libro::ReporteLibroCarta(libroFijo(1), opciones(true)).paginas[0]), 0);
}

// The book in each layout at the left margins a clerk sets, with the widest
// figure each column holds (9,999,999 in a row, 99,999,999 in the totals) and
// the longest names the employee table holds: every caption and value is
// printed whole in its box (no figure cut, no word cut, no wrapped line lost,
// a long name on two lines) and stands inside the frame its rules draw, and
// the frame inside the layout's right margin, the strip at the paper's edge a
// printer cannot print. A margin wider than that leaves is refused by the
// screen and prints at the widest that fits: legal landscape 355.6 mm less
// its right margin of 3 and its 326.0 mm of columns leaves 26 mm; letter
// portrait 215.9 - 10 - 195.9 = 10 mm; two sheets, letter landscape,
// 279.4 - 5 - 264.4 = 10 mm.
void TestLibro::libroCabeEnSuMarco_data()
{
    // Margins 0, 10, 15, the maximum, one past it and 100 for each layout. Past the maximum,
    // RechazoMargenLibro must object and the printout must still fit.
    QTest::addColumn<int>("formato");
    QTest::addColumn<int>("margen");
    QTest::addColumn<double>("derecho");   // the layout's right margin
    QTest::addColumn<int>("maximo");
    const std::tuple<const char *, libro::TamanoFolio, double, int> formatos[] = {
        {"oficio", libro::TamanoFolio::Oficio, 3, 26}, {"carta", libro::TamanoFolio::Carta, 10, 10},
        {"dos hojas", libro::TamanoFolio::DosHojas, 5, 10}};
    for (const auto &[nombre, t, derecho, maximo] : formatos)
        for (int margen : {0, 10, 15, maximo, maximo + 1, 100})
            QTest::addRow("%s a %d mm", nombre, margen) << int(t) << margen << derecho << maximo;
}

void TestLibro::libroCabeEnSuMarco()
{
    QFETCH(int, formato);
    QFETCH(int, margen);
    QFETCH(double, derecho);
    QFETCH(int, maximo);
    const auto tamano = libro::TamanoFolio(formato);
    // The default margin fits every layout.
    QCOMPARE(libro::MargenMaximoLibro(tamano), double(maximo));
    // An empty refusal means the margin is accepted, exactly when it does not exceed the maximum.
    QCOMPARE(libro::RechazoMargenLibro(tamano, margen).isEmpty(), margen <= maximo);
    libro::Libro l = libroFijo(2);
    l.NombreSeccion = "ADMINISTRACION";
    // The longest names the table holds: 15, 15 and 20 characters.
    l.Filas[0].ApePat = "DE LA MAZA MONT";
    l.Filas[0].ApeMat = "VILLAVICENCIOSS";
    l.Filas[0].Nombre = "MARIA DE LOS ANGELES";
    // Every amount is set to its widest value, absences negative for the extra minus sign.
    // 9,999,999 in each row and 99,999,999 in the totals.
    for (libro::FilaLibro &f : l.Filas) {
        for (double libro::MontosLibro::*c : kCampos)
            f.Montos.*c = 9999999;
        f.Montos.Inasistencias = -9999999;
        f.DiasTrabajados = 30;
    }
    for (double libro::MontosLibro::*c : kCampos)
        l.Totales.*c = 99999999;
    l.Totales.Inasistencias = -99999999;
    libro::OpcionesImpresion o = opciones(true);
    o.margenIzquierdo = margen;
    // Each layout has its own report function. The two-sheet layout yields two pages, the others
    // one.
    const reporte::DocumentoPreparado doc = tamano == libro::TamanoFolio::Oficio ? libro::ReporteLibroOficio(l, o)
                                            : tamano == libro::TamanoFolio::Carta ? libro::ReporteLibroCarta(l, o)
                                                                                  : libro::ReporteLibroDosHojas(l, o);
    QCOMPARE(doc.cantidadPaginas(), tamano == libro::TamanoFolio::DosHojas ? 2 : 1);
    QStringList fuera;
    const auto medida = [](double mm) { return QString::number(mm, 'f', 1); };
    for (const reporte::PaginaPreparada &p : doc.paginas) {
        // The frame is the horizontal extent of all the rules on the page. Texts are measured
        // against it.
        double izquierda = p.tamano.width(), derecha = 0;
        for (const reporte::ElementoPagina &e : p.elementos)
            if (e.tipo == reporte::ElementoPagina::Tipo::Linea) {
                izquierda = std::min({izquierda, e.linea.x1(), e.linea.x2()});
                derecha = std::max({derecha, e.linea.x1(), e.linea.x2()});
            }
        // The printable width is the paper less the layout's right margin, for legal 355.6 − 3 =
        // 352.6 mm. The 0.05 mm tolerance absorbs rounding.
        const double imprimible = p.tamano.width() - derecho;
        if (izquierda < 0 || derecha > imprimible + 0.05)
            fuera << "marco " + medida(izquierda) + " a " + medida(derecha) + " mm fuera del área imprimible";
        int cifras = 0;
        for (const reporte::ElementoPagina &e : p.elementos) {
            if (e.tipo != reporte::ElementoPagina::Tipo::Texto || e.texto.trimmed().isEmpty())
                continue;
            const QString texto = e.texto.simplified();
            cifras += texto.contains("9.999.999") || texto.contains("9,999,999");
            // Where the ink lies, by the text's alignment in its box.
            const double tinta = std::min(reporte::mideTexto(texto, e.fuente).width(), e.ajuste ? e.caja.width() : 1e9);
            // Where the ink starts depends on alignment. A centred text of 10 mm in a box from 20
            // to 40 mm inks 25 to 35.
            const double desde = e.alineacion == reporte::Alineacion::Izquierda ? e.caja.left()
                                 : e.alineacion == reporte::Alineacion::Derecha ? e.caja.right() - tinta
                                                                                : e.caja.center().x() - tinta / 2;
            if (desde < izquierda - 0.05 || desde + tinta > derecha + 0.05)
                fuera << texto + " fuera del marco (" + medida(desde) + " a " + medida(desde + tinta) + " mm, marco "
                             + medida(izquierda) + " a " + medida(derecha) + ")";
            if (desde + tinta > imprimible + 0.05)
                fuera << texto + " a " + medida(p.tamano.width() - desde - tinta) + " mm del borde del papel";
            // When a text wraps, each word must fit the box alone, since a word wider than the box
            // would be cut rather than moved to the next line.
            const QStringList partes = e.ajuste ? texto.split(' ') : QStringList{texto};
            for (const QString &parte : partes) {
                const double ancho = reporte::mideTexto(parte, e.fuente).width();
                if (ancho > e.caja.width() + 0.05)
                    fuera << parte + " (" + medida(ancho) + " mm en " + medida(e.caja.width()) + ")";
            }
            // The height is measured at the box width for wrapping texts, a width of 0 for the
            // others. It must fit the box, so no wrapped line is lost.
            const double alto = reporte::mideTexto(e.texto, e.fuente, e.ajuste ? e.caja.width() : 0).height();
            if (alto > e.caja.height() + 0.05)
                fuera << texto + " (alto " + medida(alto) + " mm en " + medida(e.caja.height()) + ")";
        }
        // Every amount column of the page printed its figures (two rows and the total).
        QVERIFY2(cifras >= 3 * 9, qPrintable(QString::number(cifras)));
        // Every letter of the long names printed; the second row starts
        // below the first one's last line.
        QString impreso;
        // finPrimera is the bottom of the long-name texts' last line, and inicioSegunda the top of
        // the second row's surname.
        double finPrimera = 0, inicioSegunda = 1e9;
        for (const reporte::ElementoPagina &e : p.elementos) {
            if (e.tipo != reporte::ElementoPagina::Tipo::Texto)
                continue;
            impreso += e.texto;
            if (e.texto.contains("ANGELES") || e.texto.contains("VILLAVICEN") || e.texto.contains("MAZA"))
                finPrimera = std::max(finPrimera, e.caja.top() + reporte::mideTexto(e.texto, e.fuente, e.caja.width()).height());
            if (e.texto == "APELLIDO1")
                inicioSegunda = e.caja.top();
        }
        // Whitespace is removed so a name broken over lines or boxes still reads whole, as "DE LA
        // MAZA MONT" becomes "DELAMAZAMONT".
        impreso.remove(QRegularExpression("\\s"));
        for (const char *parte : {"DELAMAZAMONT", "VILLAVICENCIOSS", "MARIADELOSANGELES"})
            QVERIFY2(impreso.contains(QString::fromLatin1(parte)), parte);
        QVERIFY2(finPrimera <= inicioSegunda + 0.05, qPrintable(medida(finPrimera) + " > " + medida(inicioSegunda)));
    }
    QVERIFY2(fuera.isEmpty(), qPrintable(fuera.join("; ")));
}

// Sheet one carries earnings up to Total Haberes and sheet two the deductions and net. Both sheets
// repeat the names and use letter landscape, 279.4 × 215.9 mm.
void TestLibro::libroDosHojas()
{
    const reporte::DocumentoPreparado doc = libro::ReporteLibroDosHojas(libroFijo(2), opciones(true));
    QCOMPARE(doc.cantidadPaginas(), 2);
    QCOMPARE(doc.paginas[1].tamano, QSizeF(279.4, 215.9));
    const QStringList h1 = doc.textos(1), h2 = doc.textos(2);
    QVERIFY(h1.contains("LIBRO DE REMUNERACIONES HOJA 1"));
    QVERIFY(h1.contains("Total Haberes"));
    QVERIFY(!h1.contains("Alcance Liquido"));
    QVERIFY(h2.contains("LIBRO DE REMUNERACIONES HOJA 2"));
    QVERIFY(h2.contains("Alcance Liquido"));
    QVERIFY(h2.contains("-5,000"));
    QVERIFY(h1.contains("2,469,134"));
    QVERIFY(h1.contains("APELLIDO1") && h2.contains("APELLIDO1"));
    QVERIFY(!libro::ReporteLibroDosHojas(libroFijo(2), opciones(false)).textos(1).contains("Razón Social.:"));
}

namespace {

// The test's own layout choice, passed through the data table as an int.
enum class Formato { Oficio, Carta, DosHojas };

// Each page's column headings and the amount (index into kCampos; -1 the
// days) printed under each, as the layout places them.
QList<QList<std::pair<QString, int>>> encabezadosLibro(Formato f)
{
    // Legal prints all 19 amounts and the days in one heading row.
    const QList<std::pair<QString, int>> oficio = {
        {"Sueldo Base", 0}, {"Dias Trab.", -1}, {"Sueldo", 1}, {"Inasist. y Atraso", 2}, {"Gratific.", 3},
        {"Imponibles", 4}, {"Horas Extras", 5}, {"Total Imponibles", 6}, {"Asigna. Familiar", 7},
        {"Haberes No Imp.", 8}, {"Total Haberes", 9}, {"Cotización A.F.P.", 10}, {"Voluntaria, Ahorro y/o APV", 11},
        {"Cotización Salud", 12}, {"Imp. a la Renta", 13}, {"Otros Dctos.", 14}, {"Anticipos", 15},
        {"Seguro Desempleo", 16}, {"Total Dctos.", 17}, {"Alcance Liquido", 18}};
    // The earnings half. The family allowance is placed by each layout separately below, under its
    // own caption.
    const QList<std::pair<QString, int>> hoja1 = {
        {"Sueldo Base", 0}, {"Dias Trab.", -1}, {"Sueldo", 1}, {"Inasist. y Atraso", 2}, {"Gratific.", 3},
        {"Imponibles", 4}, {"Horas Extras", 5}, {"Total Imponibles", 6}, {"Haberes No Imp.", 8}, {"Total Haberes", 9}};
    const QList<std::pair<QString, int>> hoja2 = {
        {"Cotización A.F.P.", 10}, {"Voluntaria y/o Ahorro", 11}, {"Cotización Salud", 12}, {"Imp. a la Renta", 13},
        {"Otros Dctos.", 14}, {"Anticipos", 15}, {"Seguro Desempleo", 16}, {"Total Dctos", 17}, {"Alcance Liquido", 18}};
    switch (f) {
    case Formato::Oficio: return {oficio};
    case Formato::Carta: {
        // Letter stacks both halves and adds the family allowance last, all on one page, so a
        // column letter may carry two headings.
        QList<std::pair<QString, int>> carta = hoja1 + hoja2;
        carta << std::pair<QString, int>{"Asigna. Familiar", 7};
        return {carta};
    }
    // Two sheets put the family allowance on sheet one, captioned "Asig. Familiar".
    case Formato::DosHojas: return {hoja1 + QList<std::pair<QString, int>>{{"Asig. Familiar", 7}}, hoja2};
    }
    // A value outside the three layouts gives no pages.
    return {};
}

// The number a ",0" column prints: whole, halves away from zero.
double impreso(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// Splits a cell reference at its first digit: "AB12" gives column "AB" and row 12.
QString columnaDe(const QString &ref) { return ref.left(ref.indexOf(QRegularExpression("[0-9]"))); }
int filaDe(const QString &ref) { return ref.mid(ref.indexOf(QRegularExpression("[0-9]"))).toInt(); }

} // namespace

void TestLibro::libroEnPlanilla_data()
{
    QTest::addColumn<int>("formato");
    QTest::addColumn<QList<double>>("montos");   // the 19 amounts, in column order
    QTest::addColumn<double>("dias");
    // serie fills the 19 columns by index k. "7 digits" runs from 1,234,567 to 1,234,567 + 18 ×
    // 100,003 = 3,034,621, and "decimals" puts halves such as 137,280.5 and −2.5 on the rounding
    // edge.
    const auto serie = [](auto f) {
        QList<double> r;
        for (int k = 0; k < 19; ++k)
            r << f(k);
        return r;
    };
    const QList<std::pair<const char *, QList<double>>> casos = {
        {"1 digit", serie([](int k) { return double(k % 9 + 1); })},
        {"3 digits", serie([](int k) { return 100.0 + 37 * k; })},
        {"4 digits", serie([](int k) { return 1000.0 + 311 * k; })},
        {"6 digits", serie([](int k) { return 300000.0 + 1111 * k; })},
        {"7 digits", serie([](int k) { return 1234567.0 + 100003 * k; })},
        {"negative", serie([](int k) { return k % 2 ? -7.0 - k : -1234567.0 - k; })},
        {"decimals", serie([](int k) { return k % 2 ? 137279.5 + k : -(2.5 + k); })},
    };
    // Seven amount cases in each of three layouts. Cases whose first amount is negative also use
    // 27.5 days, so a fractional day count is exported.
    for (const auto &[nombre, formato] : {std::pair{"legal", Formato::Oficio}, std::pair{"letter", Formato::Carta},
                                          std::pair{"two sheets", Formato::DosHojas}})
        for (const auto &[caso, montos] : casos)
            QTest::addRow("%s, %s", nombre, caso) << int(formato) << montos << (montos.first() < 0 ? 27.5 : 30.0);
}

// The book from the preview's "Excel": every amount printed, a row's and
// the total's, is a number cell of the value printed, in the column of its
// heading; the days too. Nothing printed as an amount is left as text.
void TestLibro::libroEnPlanilla()
{
    // Exports one row's book through the preview's workbook writer. Each page is read back as its
    // sheet, and every number cell is matched against the amounts printed under each heading.
    QFETCH(int, formato);
    QFETCH(QList<double>, montos);
    QFETCH(double, dias);
    if (!HayLectorPlanillas())
        QSKIP("unzip is not installed");
    // libroFijo(0) supplies period and date with no rows. The one row added makes the totals equal
    // it.
    libro::Libro l = libroFijo(0);
    libro::FilaLibro f;
    f.ApePat = "PEREZ";
    f.ApeMat = "SOTO";
    f.Nombre = "JUAN";
    f.Rut = "12345678-5";
    f.DiasTrabajados = dias;
    f.Codigo = "1";
    for (int k = 0; k < 19; ++k)
        f.Montos.*kCampos[size_t(k)] = montos[k];
    l.Filas.push_back(f);
    l.Totales.suma(f.Montos);
    const Formato cual = Formato(formato);
    const reporte::DocumentoPreparado doc = cual == Formato::Oficio  ? libro::ReporteLibroOficio(l, opciones(true))
                                            : cual == Formato::Carta ? libro::ReporteLibroCarta(l, opciones(true))
                                                                     : libro::ReporteLibroDosHojas(l, opciones(true));
    const auto hojas = encabezadosLibro(cual);
    QCOMPARE(doc.cantidadPaginas(), int(hojas.size()));
    QTemporaryDir dir;
    const QString ruta = dir.filePath("libro.xlsx");
    reporte::exportaHoja(doc, ruta);
    // A copy to open by hand.
    if (qEnvironmentVariableIsSet("NOMARIX_XLSX"))
        QFile::copy(ruta, qEnvironmentVariable("NOMARIX_XLSX") + QLatin1Char('/') + QTest::currentDataTag() + ".xlsx");
    for (int h = 0; h < hojas.size(); ++h) {
        const QMap<QString, CeldaLeida> celdas = LeePlanilla(ruta, h + 1);
        QMap<QString, QList<double>> esperados;   // column -> the numbers under its headings
        QMap<QString, int> filaEncabezado;
        // A heading is found as a text cell whose simplified value matches. The column's heading
        // row is the lowest heading found in it, since letter can stack two headings in one
        // column.
        for (const auto &[texto, campo] : hojas[h]) {
            QString ref;
            for (auto it = celdas.constBegin(); it != celdas.constEnd(); ++it)
                if (!it->numero && it->valor.simplified() == texto)
                    ref = it.key();
            QVERIFY2(!ref.isEmpty(), qPrintable(texto));
            const QString col = columnaDe(ref);
            filaEncabezado[col] = qMax(filaEncabezado.value(col), filaDe(ref));
            if (campo < 0) {
                // The days have no total, so that column expects a single value.
                esperados[col] << dias;
            } else {
                // The row's amount and the total's (one row: the same).
                esperados[col] << impreso(montos[campo]) << impreso(montos[campo]);
            }
        }
        QMap<QString, QList<double>> hallados;
        int numeros = 0;
        for (auto it = celdas.constBegin(); it != celdas.constEnd(); ++it) {
            const QString col = columnaDe(it.key());
            // A number cell must lie below its column's headings. Only a column expecting just the
            // days, one value, has no number format; amount columns use "#,##0".
            if (it->numero) {
                ++numeros;
                hallados[col] << it->valor.toDouble();
                QVERIFY2(filaDe(it.key()) > filaEncabezado.value(col), qPrintable(it.key()));
                QCOMPARE(it->formato, esperados.value(col).size() == 1 ? QString() : QStringLiteral("#,##0"));
            } else {
                // No text below a heading: an amount left as text would be there.
                QVERIFY2(!esperados.contains(col) || filaDe(it.key()) <= filaEncabezado.value(col),
                         qPrintable(it.key() + ": " + it->valor));
            }
        }
        // "Total General" heads the row of the totals it names (the
        // letter-size book's first line of totals).
        QString filaTotal;
        // Finds the row of the totals by its caption. The letter layout's first total line holds
        // at least nine numbers.
        for (auto it = celdas.constBegin(); it != celdas.constEnd(); ++it)
            if (!it->numero && it->valor.simplified() == "Total General")
                filaTotal = QString::number(filaDe(it.key()));
        QVERIFY(!filaTotal.isEmpty());
        int totalesEnSuFila = 0;
        for (auto it = celdas.constBegin(); it != celdas.constEnd(); ++it)
            totalesEnSuFila += it->numero && QString::number(filaDe(it.key())) == filaTotal;
        QVERIFY2(totalesEnSuFila >= 9, qPrintable(QStringLiteral("fila %1: %2").arg(filaTotal).arg(totalesEnSuFila)));
        int total = 0;
        // Values are sorted per column because a column may hold a row value, a total and a second
        // heading's values in any order.
        for (auto it = esperados.begin(); it != esperados.end(); ++it) {
            QList<double> a = hallados.value(it.key()), b = it.value();
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            QVERIFY2(a == b, qPrintable(QStringLiteral("column %1 of sheet %2").arg(it.key()).arg(h + 1)));
            total += int(b.size());
        }
        // Equal counts mean no number cell appears outside the expected columns.
        QCOMPARE(numeros, total);
    }
}

// Folios 1 to 3 give three legal pages, each printing its own number. The first of the four
// margins sets the leftmost element at 12.5 mm.
void TestLibro::folios()
{
    DatosEmpresaActiva e;
    e.NombreEmpresa = "COMERCIAL LOS ANDES LTDA";
    e.RepLegal = "PEDRO SOTO";
    const reporte::DocumentoPreparado oficio =
        libro::ReporteFolios(libro::TamanoFolio::Oficio, 1, 3, {12.5, 1, 1, 1}, e);
    QCOMPARE(oficio.cantidadPaginas(), 3);
    for (int p = 1; p <= 3; ++p) {
        QCOMPARE(oficio.paginas[p - 1].tamano, QSizeF(355.6, 215.9));
        QVERIFY(oficio.textos(p).contains(QString::number(p)));
        QVERIFY(oficio.textos(p).contains("Folio N°:"));
        QVERIFY(oficio.textos(p).contains("PEDRO SOTO"));
    }
    double izquierda = 1000;
    for (const reporte::ElementoPagina &x : oficio.paginas[0].elementos)
        izquierda = std::min(izquierda, x.caja.left());
    QCOMPARE(izquierda, 12.5);
    // A range of one folio gives one page, and the letter label differs from the legal one.
    const reporte::DocumentoPreparado carta = libro::ReporteFolios(libro::TamanoFolio::Carta, 15, 15, {}, e);
    QCOMPARE(carta.cantidadPaginas(), 1);
    QVERIFY(carta.textos(1).contains("Folio N°.:"));
    QVERIFY(carta.textos(1).contains("15"));
    // Two-sheet folios print in letter landscape; the page for folio 8 is checked.
    QCOMPARE(libro::ReporteFolios(libro::TamanoFolio::DosHojas, 7, 8, {}, e).paginas[1].tamano, QSizeF(279.4, 215.9));
}

void TestLibro::letraColumna_data()
{
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("letras");
    QTest::newRow("A") << 0 << "A";
    QTest::newRow("Z") << 25 << "Z";
    QTest::newRow("AA") << 26 << "AA";
    QTest::newRow("AZ") << 51 << "AZ";
    QTest::newRow("BA") << 52 << "BA";
    QTest::newRow("CZ") << 103 << "CZ";
    QTest::newRow("DA") << 104 << "DA";
}

// Zero-based: 0 is A and 25 is Z, then two letters. 103 − 26 = 77 = 2 × 26 + 25 gives CZ, and 104
// gives DA.
void TestLibro::letraColumna()
{
    QFETCH(int, columna);
    QTEST(libro::LetraColumna(columna), "letras");
}

// With no workers the workbook has the title block and the headings of row 5 and nothing below.
// March 2024 is titled "Marzo de 2024", and the sheet is named Remuneraciones.
void TestLibro::planillaSinMovimientos()
{
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        QSKIP("unzip is not installed");
    QTemporaryDir dir;
    const QString ruta = dir.filePath("l.xlsx");
    DatosEmpresaActiva e;
    e.NombreEmpresa = "COMERCIAL LOS ANDES LTDA";
    e.RutEmpresa = "765432103";   // typed without its hyphen
    e.Direccion = "ALAMEDA 100";
    nomina::DatosMes d = mesBase();
    d.Periodo = RPeriodo::de(2024, 3);
    d.Empleados.clear();
    libro::EscribePlanillaLibro(libro::CalculaLibro(d, QDate(2024, 3, 30), {}), e, ruta);
    const QHash<QString, QString> c = celdas(ruta);
    QCOMPARE(c.value("A1"), QStringLiteral("Razón Social: COMERCIAL LOS ANDES LTDA"));
    QCOMPARE(c.value("D1"), QStringLiteral("LIBRO DE REMUNERACIONES"));
    QCOMPARE(c.value("A2"), QStringLiteral("R.U.T.: 76543210-3"));
    QCOMPARE(c.value("D2"), QStringLiteral("Marzo de 2024"));
    QCOMPARE(c.value("A3"), QStringLiteral("Dirección: ALAMEDA 100"));
    QCOMPARE(c.value("G5"), QStringLiteral("Gratif."));
    QCOMPARE(c.value("H5"), QStringLiteral("SEMANA CORRIDA"));
    QCOMPARE(c.value("I5"), QStringLiteral("Horas Extras"));
    QCOMPARE(c.value("M5"), QStringLiteral("Movilización"));
    QCOMPARE(c.value("W5"), QStringLiteral("Alcance Líquido"));
    QCOMPARE(c.value("X5"), QStringLiteral("Cód."));
    QVERIFY(!c.contains("A6"));  // title and headers only
    const QString libroXml = QString::fromUtf8(EntradaZip(ruta, "xl/workbook.xml"));
    QVERIFY(libroXml.contains("name=\"Remuneraciones\""));
}

// 18 taxable types with movements take columns H to Y in code order, 10 to 27, with SEMANA CORRIDA
// after them. Type "90" has no movements and opens no column, so Horas Extras falls at AA and
// Total Imponibles at AB.
void TestLibro::planillaMuchosTipos()
{
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        QSKIP("unzip is not installed");
    nomina::DatosMes d = mesBase();
    d.TiposMovimiento.clear();
    // 18 taxable types with movements (plus SEMANA CORRIDA: 19 entries), and
    // two non-taxable types of one name.
    for (int i = 0; i < 18; ++i) {
        const QString codigo = QStringLiteral("%1").arg(10 + i);
        d.TiposMovimiento.insert(codigo, tipo(codigo, "BONO " + codigo, "IMPONIBLE"));
        d.Empleados[0].Movimientos.push_back(movimiento(codigo, 1000 + i));
    }
    d.TiposMovimiento.insert("90", tipo("90", "SIN MOVIMIENTOS", "IMPONIBLE"));
    d.TiposMovimiento.insert("70", tipo("70", "VIATICO", "NO IMPONIBLE"));
    d.TiposMovimiento.insert("71", tipo("71", "VIATICO", "NO IMPONIBLE"));
    d.Empleados[0].Movimientos.push_back(movimiento("70", 5000));
    d.Empleados[0].Movimientos.push_back(movimiento("71", 7000));
    d.Empleados[0].Movimientos.push_back(movimiento("71", 1000));
    QTemporaryDir dir;
    const QString ruta = dir.filePath("l.xlsx");
    // Empty company data still writes the sheet; only the cells of row 5 and 6 are checked.
    libro::EscribePlanillaLibro(libroDe(d), {}, ruta);
    const QHash<QString, QString> c = celdas(ruta);
    QCOMPARE(c.value("H5"), QStringLiteral("BONO 10"));
    QCOMPARE(c.value("Y5"), QStringLiteral("BONO 27"));
    QCOMPARE(c.value("Z5"), QStringLiteral("SEMANA CORRIDA"));
    QCOMPARE(c.value("AA5"), QStringLiteral("Horas Extras"));
    QCOMPARE(c.value("AB5"), QStringLiteral("Total Imponibles"));
    // The two types named VIATICO add into one column: 5,000 + 7,000 + 1,000.
    QCOMPARE(c.value("AF5"), QStringLiteral("VIATICO"));
    QCOMPARE(c.value("AG5"), QStringLiteral("Total Haberes"));
    QCOMPARE(c.value("H6"), QStringLiteral("1000"));
    QCOMPARE(c.value("Y6"), QStringLiteral("1017"));
    QCOMPARE(c.value("AF6"), QStringLiteral("13000"));
}

// Movement columns by name, worked by hand on a book built in place: types
// of one name add up, a taxable type named SEMANA CORRIDA is the weekly-rest
// column (weekly rest pay plus its movements), and "Sueldo Base" is the
// salary as stored.
void TestLibro::planillaColumnasPorNombre_data()
{
    // First row: BONO is 1,000 + 2,500 = 3,500 and TURNO 600, and with no type of that name SEMANA
    // CORRIDA is the weekly rest alone, 7,000. Code 05's 4,000 has no type there and lands in no
    // column. Second row: type 05 named SEMANA CORRIDA is 7,000 + 4,000 = 11,000, in its type's
    // place.
    QTest::addColumn<QStringList>("tipos");          // "code name", taxable
    QTest::addColumn<QStringList>("columnas");
    QTest::addColumn<QList<double>>("montos");
    QTest::newRow("weekly rest last") << QStringList{"10 BONO", "11 BONO", "12 TURNO"}
                                      << QStringList{"BONO", "TURNO", "SEMANA CORRIDA"}
                                      << QList<double>{3500, 600, 7000};
    QTest::newRow("a type named SEMANA CORRIDA") << QStringList{"05 SEMANA CORRIDA", "10 BONO", "11 BONO"}
                                                 << QStringList{"SEMANA CORRIDA", "BONO"}
                                                 << QList<double>{11000, 3500};
}

void TestLibro::planillaColumnasPorNombre()
{
    QFETCH(QStringList, tipos);
    QFETCH(QStringList, columnas);
    QFETCH(QList<double>, montos);
    libro::Libro l;
    l.Periodo = RPeriodo::de(2024, 3);
    // The code is the first word and the name the rest, so "05 SEMANA CORRIDA" keeps its two-word
    // name.
    for (const QString &t : tipos)
        l.TiposImponibles.push_back(tipo(t.section(' ', 0, 0), t.section(' ', 1), "IMPONIBLE"));
    l.TiposNoImponibles = {tipo("70", "VIATICO", "NO IMPONIBLE"), tipo("71", "VIATICO", "NO IMPONIBLE")};
    libro::FilaLibro f;
    f.ApePat = "PEREZ";
    f.Rut = "1-9";
    // The workbook's Sueldo Base column shows this stored 350,000.5, not the converted SueldoBase.
    f.SueldoAlmacenado = 350000.5;
    f.Montos.SueldoBase = 9000000;   // the book's converted salary: not the workbook's
    f.SemanaCorrida = 7000;
    f.Movimientos = {{"05", 4000}, {"10", 1000}, {"11", 2500}, {"12", 600}, {"70", 100}, {"71", 50}};
    l.Filas.push_back(f);
    QCOMPARE(libro::ColumnasImponibles(l), columnas);
    QCOMPARE(libro::ColumnasNoImponibles(l), QStringList{"VIATICO"});
    // The last argument picks taxable columns (true) or non-taxable ones (false).
    for (int i = 0; i < columnas.size(); ++i)
        QCOMPARE(libro::MontoColumna(l, f, columnas[i], true), montos[i]);
    // Both VIATICO types add into one column: 100 + 50.
    QCOMPARE(libro::MontoColumna(l, f, "VIATICO", false), 150.0);

    if (QStandardPaths::findExecutable("unzip").isEmpty())
        QSKIP("unzip is not installed");
    QTemporaryDir dir;
    const QString ruta = dir.filePath("l.xlsx");
    libro::EscribePlanillaLibro(l, {}, ruta);
    const QHash<QString, QString> c = celdas(ruta);
    QCOMPARE(c.value("C6"), QStringLiteral("350000.5"));
    for (int i = 0; i < columnas.size(); ++i) {
        // Movement columns start at index 7, column H, after the fixed columns A to G.
        const QString letra = libro::LetraColumna(7 + i);
        QCOMPARE(c.value(letra + "5"), columnas[i]);
        QCOMPARE(c.value(letra + "6").toDouble(), montos[i]);
    }
    // Horas Extras follows the n movement columns at 7 + n and Total Imponibles at 8 + n. The
    // first non-taxable column is 12 + n, which is AF when n is 19.
    QCOMPARE(c.value(libro::LetraColumna(7 + int(columnas.size())) + "5"), QStringLiteral("Horas Extras"));
    const QString viatico = libro::LetraColumna(12 + int(columnas.size()));
    QCOMPARE(c.value(viatico + "5"), QStringLiteral("VIATICO"));
    QCOMPARE(c.value(viatico + "6"), QStringLiteral("150"));
}

// Every taxable movement the book prints is in a column of the workbook, so
// that its row adds up as the printed row does. Base month: salary 300,000,
// no gratificación; BONO (IMPONIBLE) 25,000 and PREMIO (IMPONIBLE_NO_TRIBUTA)
// 40,000: the book's taxable movements 65,000, its taxable total 365,000.
void TestLibro::planillaSumaComoLibro_data()
{
    // The premium is named PREMIO for its own column, or BONO to share the bonus column. The
    // taxable movement columns must still add up to 65,000.
    QTest::addColumn<QString>("nombrePremio");
    QTest::addColumn<QStringList>("columnas");
    QTest::addColumn<QList<double>>("montos");
    QTest::newRow("premio en su columna") << "PREMIO" << QStringList{"BONO", "PREMIO", "SEMANA CORRIDA"}
                                          << QList<double>{25000, 40000, 0};
    // Named as the taxable bonus: one column of 25,000 + 40,000.
    QTest::newRow("premio con el nombre del bono") << "BONO" << QStringList{"BONO", "SEMANA CORRIDA"}
                                                   << QList<double>{65000, 0};
}

void TestLibro::planillaSumaComoLibro()
{
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        QSKIP("unzip is not installed");
    QFETCH(QString, nombrePremio);
    QFETCH(QStringList, columnas);
    QFETCH(QList<double>, montos);
    nomina::DatosMes d = mesBase();
    // Only the name of type 61 changes; its kind stays as the base month defines it.
    d.TiposMovimiento["61"].MOV_NOMBRE = nombrePremio;
    d.Empleados[0].Movimientos.push_back(movimiento("10", 25000));
    d.Empleados[0].Movimientos.push_back(movimiento("61", 40000));
    const libro::Libro l = libroDe(d);
    // The book counts both movements as taxable, so the workbook's columns must carry both.
    QCOMPARE(l.Filas[0].Montos.Imponibles, 65000.0);
    QCOMPARE(l.Filas[0].Montos.TotalImponible, 365000.0);
    QTemporaryDir dir;
    const QString ruta = dir.filePath("l.xlsx");
    libro::EscribePlanillaLibro(l, {}, ruta);
    const QHash<QString, QString> c = celdas(ruta);
    double suma = 0;
    for (int i = 0; i < columnas.size(); ++i) {
        const QString letra = libro::LetraColumna(7 + i);
        QCOMPARE(c.value(letra + "5"), columnas[i]);
        QCOMPARE(c.value(letra + "6").toDouble(), montos[i]);
        suma += c.value(letra + "6").toDouble();
    }
    // Nothing taxable is dropped from the workbook: its movement columns sum to the book's 65,000.
    QCOMPARE(suma, 65000.0);
    const QString horas = libro::LetraColumna(7 + int(columnas.size()));
    const QString total = libro::LetraColumna(8 + int(columnas.size()));
    QCOMPARE(c.value(horas + "5"), QStringLiteral("Horas Extras"));
    QCOMPARE(c.value(total + "5"), QStringLiteral("Total Imponibles"));
    // Sueldo − Inasist. + Gratif. + the movement columns + Horas Extras.
    QCOMPARE(c.value("E6").toDouble() - c.value("F6").toDouble() + c.value("G6").toDouble() + suma
                 + c.value(horas + "6").toDouble(),
             c.value(total + "6").toDouble());
}

// Zone 10 % and an advance of 300,000 in the base month. C keeps the stored 300,000 while the
// salary column E carries 330,000.
void TestLibro::planillaFilas()
{
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        QSKIP("unzip is not installed");
    nomina::DatosMes d = mesBase();
    d.Empleados[0].PER_ZONA = 10;
    d.Empleados[0].TotalAnticipos = 300000;
    QTemporaryDir dir;
    const QString ruta = dir.filePath("l.xlsx");
    libro::EscribePlanillaLibro(libroDe(d), {}, ruta);
    const QHash<QString, QString> c = celdas(ruta);
    QCOMPARE(c.value("A6"), QStringLiteral("PEREZ SOTO JUAN"));
    QCOMPARE(c.value("B6"), QStringLiteral("01234567-8"));
    QCOMPARE(c.value("C6"), QStringLiteral("300000"));
    QCOMPARE(c.value("D6"), QStringLiteral("30"));
    QCOMPARE(c.value("E6"), QStringLiteral("330000"));  // the zone is in the salary
    // With only SEMANA CORRIDA among the movement columns, J is Total Imponibles.
    QCOMPARE(c.value("J6"), QStringLiteral("330000"));
    QCOMPARE(c.value("V6"), QStringLiteral("360852"));  // 37,752 + 23,100 + the advance
    QCOMPARE(c.value("W6"), QStringLiteral("-30852"));  // 269,148 less the advance
    // The row has no movement code, so the code cell has no value.
    QVERIFY(!c.contains("X6"));
}

// TMPDIR points at a folder of the test's own, and the fake mail program records its arguments and
// exits 0. Both are restored before any check, so a failing check leaves neither set for later
// tests.
void TestLibro::correoLibro()
{
    EntornoPrueba entorno;
    QTemporaryDir dir;
    // A temporary folder of the test's own, so that other programs' files do
    // not count as left behind.
    QTemporaryDir temporal;
    const QByteArray tmpAnterior = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporal.path()));
    correo::fijaProgramaCorreo(programaCorreoFalso(dir.path(), 0));
    const bool enviado = libro::EnviaLibroPorCorreo(libroDe(mesBase()), {});
    correo::fijaProgramaCorreo("xdg-email");
    qputenv("TMPDIR", tmpAnterior);
    QVERIFY(enviado);
    QFile f(dir.filePath("argumentos.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList a = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // The fake program writes one argument per line: the flags, the subject and the attachment's
    // path, with no recipient or body.
    QCOMPARE(a.mid(0, 4), QStringList({"--utf8", "--subject", "Libro de Remuneraciones", "--attach"}));
    QCOMPARE(a.size(), 5);  // no body, no recipient
    QCOMPARE(QFileInfo(a[4]).fileName(), QStringLiteral("Libro.xlsx"));
    // The attachment still exists after the call returns, in the mail layer's own folder.
    QVERIFY(QFileInfo::exists(a[4]));  // the mail layer's own copy
    // Our work folder is gone: only the mail layer's folder is left, and
    // nothing went to the data folder.
    const QStringList quedan = QDir(temporal.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QDir(QFileInfo(a[4]).absolutePath()).removeRecursively();
    QCOMPARE(quedan, QStringList{QFileInfo(QFileInfo(a[4]).absolutePath()).fileName()});
    QVERIFY(!QFileInfo::exists(entorno.carpeta() + "Libro.xlsx"));
    QVERIFY(entorno.mensajes().mostrados.isEmpty());
}

// A mail program exiting with 3 makes the send fail. The clerk sees exactly one message about the
// mail setup.
void TestLibro::correoSinCliente()
{
    EntornoPrueba entorno;
    QTemporaryDir dir;
    correo::fijaProgramaCorreo(programaCorreoFalso(dir.path(), 3));
    QVERIFY(!libro::EnviaLibroPorCorreo(libroDe(mesBase()), {}));
    correo::fijaProgramaCorreo("xdg-email");
    QCOMPARE(entorno.mensajes().mostrados.size(), 1);
    QCOMPARE(entorno.mensajes().mostrados[0].texto, QStringLiteral("Su Computador no está configurado para el envio de emails"));
}

QTEST_MAIN(TestLibro)
#include "test_libro.moc"
