// Each line of the pay calculation against amounts worked out by hand from
// the pay rules, on a month built in memory (mes_prueba.h): April 2004,
// UF 20,000, UTM 30,000, minimum wage 135,000, salary 300,000.

#include "mes_prueba.h"
#include "core/aritmetica_pago.h"
#include "payroll/aportes_empleador.h"
#include "payroll/calculo_pago.h"
#include "support/entorno_prueba.h"

#include <QtTest>

using namespace nomina;
using namespace prueba;

namespace {

// Same "text|amount" form as comoTexto, so expected and actual lists compare as QStringList.
QString L(const QString &texto, double monto) { return texto + '|' + QString::number(monto, 'g', 15); }

// The full-month line for 300,000: 30 days at 10,000 a day.
const QString base30 = L("SUELDO 30 DIAS A $ 10000.00 DIARIOS", 300000);

// An empty Ajuste leaves the month as built. The index is rebuilt afterwards so it points at the
// only employee under whatever RUT the change left.
void aplica(const Ajuste &ajuste, DatosMes &d, QDate &fecha)
{
    if (ajuste)
        ajuste(d, d.Empleados[0], fecha);
    d.IndicePorRut.clear();
    d.IndicePorRut.insert(d.Empleados[0].PER_NUMRUT, 0);
}

} // namespace

// Each _data slot adds named rows whose columns the slot of the same name fetches; every row
// starts from a fresh mesBase().
class TestCalculoPago : public QObject {
    Q_OBJECT
private slots:
    void haberesImponibles_data();
    void haberesImponibles();
    void haberesNoImponibles_data();
    void haberesNoImponibles();
    void descuentos_data();
    void descuentos();
    void pagoCompletoYLiquido();
    void roles();
    void apvEnUfSeRedondeaAlPeso();
    void fechaTerminoPeriodo_data();
    void fechaTerminoPeriodo();
    void errores_data();
    void errores();
    void imponibleMesAnterior_data();
    void imponibleMesAnterior();
    void pagoMesCalculaCadaRutUnaVez();
    void topeConLicencia_data();
    void topeConLicencia();
    void ingresoPosteriorNoTienePago();
    void tipoDeCadaLinea_data();
    void tipoDeCadaLinea();
    void tasasExactas_data();
    void tasasExactas();
};

// ------------------------------------------------------------ taxable

void TestCalculoPago::haberesImponibles_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QStringList>("lineas");
    QTest::addColumn<double>("total");

    // Adds one named row: the change, the expected lines and the expected taxable total.
    auto fila = [](const char *nombre, Ajuste a, QStringList l, double t) {
        QTest::newRow(nombre) << a << l << t;
    };
    fila("mes completo", {}, {base30}, 300000);
    // April 16 to 30 inclusive is 15 days: 15 x 10,000.
    fila("ingreso el 16", [](DatosMes &, Empleado &e, QDate &) { e.PER_FECING = {2004, 4, 16}; },
         {L("SUELDO 15 DIAS A $ 10000.00 DIARIOS", 150000)}, 150000);
    // Days 1 to 10 of April are paid.
    fila("retiro el 10", [](DatosMes &, Empleado &e, QDate &) { e.PER_FECRET = {2004, 4, 10}; },
         {L("SUELDO 10 DIAS A $ 10000.00 DIARIOS", 100000)}, 100000);
    // A whole February still pays 30 days.
    fila("febrero completo", [](DatosMes &d, Empleado &, QDate &f) { d.Periodo = RPeriodo::de(2005, 2); f = {2005, 2, 28}; },
         {base30}, 300000);
    // Hired on February 15 of a 28-day month, he is paid 16 days, as 30 - 15 + 1 = 16, not 14.
    fila("ingreso en febrero", [](DatosMes &d, Empleado &e, QDate &f) {
        d.Periodo = RPeriodo::de(2005, 2); f = {2005, 2, 28}; e.PER_FECING = {2005, 2, 15}; },
         {L("SUELDO 16 DIAS A $ 10000.00 DIARIOS", 160000)}, 160000);
    // A whole 31-day January also pays 30 days.
    fila("mes de 31 dias", [](DatosMes &d, Empleado &, QDate &f) { d.Periodo = RPeriodo::de(2004, 1); f = {2004, 1, 31}; },
         {base30}, 300000);
    // Only the date's day counts against April, and 31 is taken as the 30th, so the hire on the
    // 16th still gets 15 days.
    fila("dia 31 en mes de 30", [](DatosMes &, Empleado &e, QDate &f) { f = {2004, 5, 31}; e.PER_FECING = {2004, 4, 16}; },
         {L("SUELDO 15 DIAS A $ 10000.00 DIARIOS", 150000)}, 150000);
    // The period date's day, 5, ends the count: 5 x 10,000.
    fila("solo cuenta el dia", [](DatosMes &, Empleado &, QDate &f) { f = {2004, 5, 5}; },
         {L("SUELDO 5 DIAS A $ 10000.00 DIARIOS", 50000)}, 50000);
    // 300,015 / 30 = 10,000.5 a day; one day goes to the even neighbour, 10,000.
    fila("redondeo par del sueldo", [](DatosMes &, Empleado &e, QDate &) { e.PER_SUELDO = 300015; e.PER_FECING = {2004, 4, 30}; },
         {L("SUELDO 1 DIAS A $ 10000.50 DIARIOS", 10000)}, 10000);
    // 20 UF at 18,000 = 360,000 replaces PER_SUELDO; daily 12,000.
    fila("sueldo en UF", [](DatosMes &d, Empleado &e, QDate &) { e.SUELDO_UF = 20; d.Parametros.ValorUF = 18000; },
         {L("SUELDO 30 DIAS A $ 12000.00 DIARIOS", 360000)}, 360000);
    fila("sin palabra sueldo", [](DatosMes &d, Empleado &, QDate &) { d.Configuracion.PalabraSueldo = false; },
         {L("30 DIAS A $ 10000.00 DIARIOS", 300000)}, 300000);
    fila("sin montos", [](DatosMes &d, Empleado &, QDate &) { d.Configuracion.MontosYPalabra = false; },
         {L("SUELDO 30 DIAS", 300000)}, 300000);
    // With an hourly value the text shows weekly hours instead of the daily rate; the amount is
    // unchanged.
    fila("valor hora de profesor", [](DatosMes &, Empleado &e, QDate &) { e.PER_VALHOR = 4000; },
         {L("SUELDO 30 DIAS (45 Hrs.)", 300000)}, 300000);
    // A negative hourly value leaves the text empty but keeps the 300,000.
    fila("valor hora negativo", [](DatosMes &, Empleado &e, QDate &) { e.PER_VALHOR = -1; }, {L("", 300000)}, 300000);
    // 12.5 % of 300,000 = 37,500; the zone text keeps its trailing space.
    fila("zona", [](DatosMes &, Empleado &e, QDate &) { e.PER_ZONA = 12.5; },
         {base30, L("GRATIF. DE ZONA ", 37500)}, 337500);
    // Each licence day takes a day's 10,000 off as a negative line.
    fila("licencia", [](DatosMes &, Empleado &e, QDate &) { e.Inasistencias = {licencia(3)}; },
         {base30, L("3 DíA(S) DE LICENCIA", -30000)}, 270000);
    fila("licencia de medio dia", [](DatosMes &, Empleado &e, QDate &) { e.Inasistencias = {licencia(2.5)}; },
         {base30, L("2.5 DíA(S) DE LICENCIA", -25000)}, 275000);
    fila("inasistencia", [](DatosMes &, Empleado &e, QDate &) { e.Inasistencias = {falta(2)}; },
         {base30, L("2 DIA(S) DE INASISTENCIA", -20000)}, 280000);
    // 1.30 + 0.45 add up as 2 h 15 min; an hour is 300,000 x 0.2333333 / 45 = 1,555.55, and 2.25
    // hours come to 3,500.
    fila("atrasos en horas y minutos", [](DatosMes &, Empleado &e, QDate &) { e.Inasistencias = {atraso(1.30), atraso(0.45)}; },
         {base30, L("2 HORA(S) Y 15 MINUTO(S) DE ATRASOS", -3500)}, 296500);
    // "HORAS(S)" is the engine's own spelling; 2 x 1,555.55 = 3,111.
    fila("atraso en horas", [](DatosMes &, Empleado &e, QDate &) { e.Inasistencias = {atraso(2)}; },
         {base30, L("2 HORAS(S) DE ATRASOS", -3111)}, 296889);
    // A teacher's delay uses the hourly value divided by 4: 4,000 / 4 = 1,000 an hour, so 45
    // minutes are 750.
    fila("atraso de profesor", [](DatosMes &, Empleado &e, QDate &) { e.PER_VALHOR = 4000; e.Inasistencias = {atraso(0.45)}; },
         {L("SUELDO 30 DIAS (45 Hrs.)", 300000), L("45 MINUTO(S) DE ATRASOS", -750)}, 299250);
    // 2.30 is 2 h 30 min: 2.5 hours at the 2,333 fifty-percent rate give 5,833.
    fila("horas extras al 50", [](DatosMes &, Empleado &e, QDate &) { e.HorasExtras = {{2.30, 0}}; },
         {base30, L("2.30 HOR.EXT.AL 50% $ 2,333 Hora", 5833)}, 305833);
    // 1.45 and 0.30 are summed in minutes and shown as 2.15 (2 h 15 min); the 100 % hour is double
    // the plain hour, 3,111.
    fila("horas extras sumadas y al 100", [](DatosMes &, Empleado &e, QDate &) { e.HorasExtras = {{1.45, 0}, {0.30, 0}, {0, 1}}; },
         {base30, L("2.15 HOR.EXT.AL 50% $ 2,333 Hora", 5249), L("1.0 HOR.EXT.AL 100% $ 3,111 Hora", 3111)}, 308360);
    // Without detail the text drops the hourly rate.
    fila("horas extras sin detalle", [](DatosMes &d, Empleado &e, QDate &) {
        d.Configuracion.DetalleHorasExtras = false; e.HorasExtras = {{1, 0}}; },
         {base30, L("1.0 HOR.EXT.AL 50%", 2333)}, 302333);
    // A salary below the minimum uses 135,000 as the overtime base: 135,000 x 0.2333333 / 45 x 1.5
    // = 1,050.
    fila("base de horas extras al sueldo minimo", [](DatosMes &, Empleado &e, QDate &) { e.PER_SUELDO = 100000; e.HorasExtras = {{1, 0}}; },
         {L("SUELDO 30 DIAS A $ 3333.33 DIARIOS", 100000), L("1.0 HOR.EXT.AL 50% $ 1,050 Hora", 1050)}, 101050);
    // Born 6,574 days before April 30, he turns 18 only after the month, so his own 100,000 is the
    // base: 777.8, shown as 778.
    fila("menor de 18 conserva su sueldo", [](DatosMes &, Empleado &e, QDate &) {
        e.PER_SUELDO = 100000; e.HorasExtras = {{1, 0}}; e.PER_FECHAN = QDate(2004, 4, 30).addDays(-6574); },
         {L("SUELDO 30 DIAS A $ 3333.33 DIARIOS", 100000), L("1.0 HOR.EXT.AL 50% $ 778 Hora", 778)}, 100778);
    // 6,575 days puts his 18th birthday on April 30, so the minimum wage applies again: 1,050.
    fila("cumple 18 el ultimo dia del mes", [](DatosMes &, Empleado &e, QDate &) {
        e.PER_SUELDO = 100000; e.HorasExtras = {{1, 0}}; e.PER_FECHAN = QDate(2004, 4, 30).addDays(-6575); },
         {L("SUELDO 30 DIAS A $ 3333.33 DIARIOS", 100000), L("1.0 HOR.EXT.AL 50% $ 1,050 Hora", 1050)}, 101050);
    // A movement flagged "S" joins the hour base: 345,000 x 0.2333333 / 45 x 1.5 = 2,683.
    fila("movimiento en la base de horas extras", [](DatosMes &, Empleado &e, QDate &) {
        e.HorasExtras = {{1, 0}}; e.Movimientos = {movimiento("10", 45000, "S")}; },
         {base30, L("1.0 HOR.EXT.AL 50% $ 2,683 Hora", 2683), L("BONO", 45000)}, 347683);
    // Consecutive movements of one code merge into one line; a repeat after another code starts a
    // new line, so 15,000, 3,000 and then 2,000.
    fila("grupos de movimientos", [](DatosMes &, Empleado &e, QDate &) {
        e.Movimientos = {movimiento("10", 10000), movimiento("10", 5000), movimiento("20", 3000), movimiento("10", 2000)}; },
         {base30, L("BONO", 15000), L("COMISION", 3000), L("BONO", 2000)}, 320000);
    // Type 30 carries "N" in its fourth field, so its 8,000 subtracts.
    fila("movimiento negativo", [](DatosMes &, Empleado &e, QDate &) { e.Movimientos = {movimiento("30", 8000)}; },
         {base30, L("DESC. HABER", -8000)}, 292000);
    // Prorated on days worked: 15 days less 2 absent = 13, 30,000 x 13 / 30 = 13,000.
    fila("movimiento proporcional", [](DatosMes &, Empleado &e, QDate &) {
        e.PER_FECING = {2004, 4, 16}; e.Movimientos = {movimiento("40", 30000)}; e.Inasistencias = {falta(2)}; },
         {L("SUELDO 15 DIAS A $ 10000.00 DIARIOS", 150000), L("2 DIA(S) DE INASISTENCIA", -20000),
          L("BONO ASISTENCIA", 13000)}, 143000);
    // A code with no type is ignored: no line and no amount.
    fila("codigo sin tipo", [](DatosMes &, Empleado &e, QDate &) { e.Movimientos = {movimiento("99", 5000)}; }, {base30}, 300000);
    // Commissions of a semana-corrida type add a SEMANA CORRIDA line on top: 40,000 on 220,000 in
    // this January.
    fila("semana corrida", [](DatosMes &d, Empleado &e, QDate &f) {
        d.Periodo = RPeriodo::de(2004, 1); f = {2004, 1, 30}; e.Movimientos = {movimiento("50", 220000)}; },
         {base30, L("COMISIONES", 220000), L("SEMANA CORRIDA", 40000)}, 560000);
    // The configured extra day raises the same commissions' semana corrida from 40,000 to 52,380.
    fila("semana corrida con dia extra", [](DatosMes &d, Empleado &e, QDate &f) {
        d.Periodo = RPeriodo::de(2004, 1); f = {2004, 1, 30}; e.Movimientos = {movimiento("50", 220000)};
        d.Configuracion.AcogeSemanaCorrida = true; d.Configuracion.DiasSemanaCorrida = 1; },
         {base30, L("COMISIONES", 220000), L("SEMANA CORRIDA", 52380)}, 572380);
    // 25 % of 300,000 = 75,000; no cap because PER_TOPLEG is "N".
    fila("gratificacion sin tope", [](DatosMes &, Empleado &e, QDate &) { e.PER_GRATIF = 25; },
         {base30, L("GRATIFICACION 25 % SIN TOPE LEGAL", 75000)}, 375000);
    // 25 % of 400,000 = 100,000 is above the cap 135,000 x 4.75 / 12 = 53,437.5, Redondea: 53,438.
    fila("gratificacion con tope", [](DatosMes &, Empleado &e, QDate &) { e.PER_GRATIF = 25; e.PER_TOPLEG = "S"; e.PER_SUELDO = 400000; },
         {L("SUELDO 30 DIAS A $ 13333.33 DIARIOS", 400000), L("GRATIFICACION 25 % CON TOPE LEGAL", 53438)}, 453438);
    // Ten licence days prorate the cap: 20 x 53,438 / 30 = 35,625.3, shown as 35,625; total
    // 400,000 - 133,333 + 35,625.
    fila("gratificacion con tope y licencia", [](DatosMes &, Empleado &e, QDate &) {
        e.PER_GRATIF = 25; e.PER_TOPLEG = "S"; e.PER_SUELDO = 400000; e.Inasistencias = {licencia(10)}; },
         {L("SUELDO 30 DIAS A $ 13333.33 DIARIOS", 400000), L("10 DíA(S) DE LICENCIA", -133333),
          L("GRATIFICACION 25 % CON TOPE LEGAL", 35625)}, 302292);
    // Under the cap the plain 25 % (50,000) is paid with a different text.
    fila("gratificacion bajo el tope", [](DatosMes &, Empleado &e, QDate &) { e.PER_GRATIF = 25; e.PER_TOPLEG = "S"; e.PER_SUELDO = 200000; },
         {L("SUELDO 30 DIAS A $ 6666.67 DIARIOS", 200000), L("GRATIF. 25 % DE REMUNERACIONES", 50000)}, 250000);
    // When the employer pays from profits (UtiEmpr "S") there is no gratification line.
    fila("gratificacion pagada de utilidades", [](DatosMes &d, Empleado &e, QDate &) { e.PER_GRATIF = 25; d.Parametros.UtiEmpr = "S"; },
         {base30}, 300000);
    // Overtime stays out of the gratification base: still 75,000.
    fila("gratificacion sin las horas extras", [](DatosMes &, Empleado &e, QDate &) { e.PER_GRATIF = 25; e.HorasExtras = {{2.30, 0}}; },
         {base30, L("2.30 HOR.EXT.AL 50% $ 2,333 Hora", 5833), L("GRATIFICACION 25 % SIN TOPE LEGAL", 75000)}, 380833);
    // With InclHrsExtras the base is 305,833: 25 % = 76,458.25, shown as 76,458.
    fila("gratificacion con las horas extras", [](DatosMes &d, Empleado &e, QDate &) {
        e.PER_GRATIF = 25; e.HorasExtras = {{2.30, 0}}; d.Parametros.InclHrsExtras = "S"; },
         {base30, L("2.30 HOR.EXT.AL 50% $ 2,333 Hora", 5833), L("GRATIFICACION 25 % SIN TOPE LEGAL", 76458)}, 382291);
    // Type 60 is marked out of the base, so 25 % of 300,000 only.
    fila("movimiento sin gratificacion", [](DatosMes &, Empleado &e, QDate &) { e.PER_GRATIF = 25; e.Movimientos = {movimiento("60", 40000)}; },
         {base30, L("AGUINALDO", 40000), L("GRATIFICACION 25 % SIN TOPE LEGAL", 75000)}, 415000);
    // The cap's licence days are those of absence rows ("I") only.
    fila("licencia fuera de las inasistencias no rebaja el tope", [](DatosMes &, Empleado &e, QDate &) {
        e.PER_GRATIF = 25; e.PER_TOPLEG = "S"; e.PER_SUELDO = 400000; e.Inasistencias = {{10, 0, "Licencia Médica", "A", "01"}}; },
         {L("SUELDO 30 DIAS A $ 13333.33 DIARIOS", 400000), L("10 DíA(S) DE LICENCIA", -133333),
          L("GRATIFICACION 25 % CON TOPE LEGAL", 53438)}, 320105);
    // Hired after the period end: no salary of negative days, no line at all.
    fila("ingreso despues del fin del periodo", [](DatosMes &, Empleado &e, QDate &) { e.PER_FECING = {2004, 5, 3}; }, {}, 0);
    // A hire after the period date gets nothing, as a hire after the month does.
    fila("ingreso despues del dia del periodo", [](DatosMes &, Empleado &e, QDate &f) { f = {2004, 4, 15}; e.PER_FECING = {2004, 4, 20}; },
         {}, 0);
    // Hired on the period date itself: one day paid.
    fila("ingreso el ultimo dia del periodo", [](DatosMes &, Empleado &e, QDate &f) { f = {2004, 4, 15}; e.PER_FECING = {2004, 4, 15}; },
         {L("SUELDO 1 DIAS A $ 10000.00 DIARIOS", 10000)}, 10000);
    // A hire on the 31st of a 31-day month, the period ending on the 30th:
    // he worked the month's last day and is paid it, retired that day too.
    fila("ingreso el 31 de un mes de 31 dias", [](DatosMes &d, Empleado &e, QDate &f) {
        d.Periodo = RPeriodo::de(2004, 1); f = {2004, 1, 30}; e.PER_FECING = {2004, 1, 31}; },
         {L("SUELDO 1 DIAS A $ 10000.00 DIARIOS", 10000)}, 10000);
    // Hired and retired on the 31st: still one day.
    fila("ingreso y retiro el 31", [](DatosMes &d, Empleado &e, QDate &f) {
        d.Periodo = RPeriodo::de(2004, 1); f = {2004, 1, 30}; e.PER_FECING = {2004, 1, 31}; e.PER_FECRET = {2004, 1, 31}; },
         {L("SUELDO 1 DIAS A $ 10000.00 DIARIOS", 10000)}, 10000);
    // A configured text replaces each of the three default gratification texts, each in its own
    // case.
    fila("texto de gratificacion configurado", [](DatosMes &d, Empleado &e, QDate &) {
        e.PER_GRATIF = 25; d.Configuracion.TextoGratificacionSinTope = QString("GRATIFICACION LEGAL"); },
         {base30, L("GRATIFICACION LEGAL", 75000)}, 375000);
    fila("texto configurado bajo el tope", [](DatosMes &d, Empleado &e, QDate &) {
        e.PER_GRATIF = 25; e.PER_TOPLEG = "S"; e.PER_SUELDO = 200000;
        d.Configuracion.TextoGratificacion25 = QString("GRATIFICACION MENSUAL"); },
         {L("SUELDO 30 DIAS A $ 6666.67 DIARIOS", 200000), L("GRATIFICACION MENSUAL", 50000)}, 250000);
    fila("texto configurado con tope", [](DatosMes &d, Empleado &e, QDate &) {
        e.PER_GRATIF = 25; e.PER_TOPLEG = "S"; e.PER_SUELDO = 400000;
        d.Configuracion.TextoGratificacionConTope = QString("GRATIFICACION TOPE ART. 50"); },
         {L("SUELDO 30 DIAS A $ 13333.33 DIARIOS", 400000), L("GRATIFICACION TOPE ART. 50", 53438)}, 453438);
    // A non-fixed gratification (UtiFija "N") adds no line.
    fila("gratificacion que no es fija", [](DatosMes &d, Empleado &e, QDate &) { e.PER_GRATIF = 25; d.Parametros.UtiFija = "N"; },
         {base30}, 300000);

    // An exact half at each rounding point: Redondea sends it up, Even to the
    // even neighbour, so a swap of the two fails one of these rows.
    // 25 % of 300,002 = 75,000.5, Redondea: 75,001.
    fila("medio peso de la gratificacion", [](DatosMes &, Empleado &e, QDate &) { e.PER_SUELDO = 300002; e.PER_GRATIF = 25; },
         {L("SUELDO 30 DIAS A $ 10000.07 DIARIOS", 300002), L("GRATIFICACION 25 % SIN TOPE LEGAL", 75001)}, 375003);
    // Cap 135,048 x 4.75 / 12 = 53,456.5, Redondea: 53,457.
    fila("medio peso del tope de gratificacion", [](DatosMes &d, Empleado &e, QDate &) {
        d.Parametros.SueldoMinimo = 135048; e.PER_GRATIF = 25; e.PER_TOPLEG = "S"; e.PER_SUELDO = 400000; },
         {L("SUELDO 30 DIAS A $ 13333.33 DIARIOS", 400000), L("GRATIFICACION 25 % CON TOPE LEGAL", 53457)}, 453457);
    // 15 licence days: (30 - 15) x 53,457 / 30 = 26,728.5, Redondea: 26,729.
    fila("medio peso del tope con licencia", [](DatosMes &d, Empleado &e, QDate &) {
        d.Parametros.SueldoMinimo = 135048; e.PER_GRATIF = 25; e.PER_TOPLEG = "S"; e.PER_SUELDO = 800000;
        e.Inasistencias = {licencia(15)}; },
         {L("SUELDO 30 DIAS A $ 26666.67 DIARIOS", 800000), L("15 DíA(S) DE LICENCIA", -400000),
          L("GRATIFICACION 25 % CON TOPE LEGAL", 26729)}, 426729);
    // 12.5 % of 300,004 = 37,500.5, Even: 37,500.
    fila("medio peso de la zona", [](DatosMes &, Empleado &e, QDate &) { e.PER_SUELDO = 300004; e.PER_ZONA = 12.5; },
         {L("SUELDO 30 DIAS A $ 10000.13 DIARIOS", 300004), L("GRATIF. DE ZONA ", 37500)}, 337504);
    // One day at 10,000.5, Even: 10,000 each.
    fila("medio peso de licencia e inasistencia", [](DatosMes &, Empleado &e, QDate &) {
        e.PER_SUELDO = 300015; e.Inasistencias = {licencia(1), falta(1)}; },
         {L("SUELDO 30 DIAS A $ 10000.50 DIARIOS", 300015), L("1 DíA(S) DE LICENCIA", -10000),
          L("1 DIA(S) DE INASISTENCIA", -10000)}, 280015);
    // Hourly value 4,200 div 4 = 1,050, 17.5 a minute; 3 minutes = 52.5, Even: 52.
    fila("medio peso del atraso", [](DatosMes &, Empleado &e, QDate &) { e.PER_VALHOR = 4200; e.Inasistencias = {atraso(0.03)}; },
         {L("SUELDO 30 DIAS (45 Hrs.)", 300000), L("3 MINUTO(S) DE ATRASOS", -52)}, 299948);
    // 937,500 x 0.2333333 / 28.375 x 2 = 15,418.5 in the machine's arithmetic, Even: 15,418.
    fila("medio peso del valor de la hora extra", [](DatosMes &, Empleado &e, QDate &) {
        e.PER_SUELDO = 937500; e.PER_HORSEM = 28.375; e.HorasExtras = {{0, 1}}; },
         {L("SUELDO 30 DIAS A $ 31250.00 DIARIOS", 937500), L("1.0 HOR.EXT.AL 100% $ 15,418 Hora", 15418)}, 952918);
}

// Runs only the taxable part and checks lines, total and that the run showed no message through
// the test environment.
void TestCalculoPago::haberesImponibles()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(QStringList, lineas);
    QFETCH(double, total);
    EntornoPrueba entorno;
    DatosMes d = mesBase();
    QDate fecha(2004, 4, 30);
    aplica(ajuste, d, fecha);
    // The parameters are passed apart from the month; here they are the month's own.
    const HaberesImponibles h = CalculaHaberesImponibles(d, d.Parametros, d.Empleados[0], fecha);
    QCOMPARE(comoTexto(h.Lineas), lineas);
    QCOMPARE(h.TotalImponible, total);
    QVERIFY(entorno.mensajes().mostrados.isEmpty());
}

// -------------------------------------------------------- non-taxable

void TestCalculoPago::haberesNoImponibles_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QStringList>("lineas");
    QTest::addColumn<int>("tramo");

    auto fila = [](const char *nombre, Ajuste a, QStringList l, int tramo) { QTest::newRow(nombre) << a << l << tramo; };
    // A declared income of 200,000 is bracket 2, paying 3,000 per dependant.
    auto tramo2 = [](Empleado &e) { e.PER_MTOCAR = 200000; e.PER_CARGAS = 2; };
    // 500,000 is above the last limit (400,000): no line and bracket 0.
    fila("sin haberes no imponibles", [](DatosMes &, Empleado &e, QDate &) { e.PER_MTOCAR = 500000; }, {}, 0);
    fila("asignacion del tramo 2", [=](DatosMes &, Empleado &e, QDate &) { tramo2(e); },
         {L("2 CARGA(S) FAMILIAR(ES)", 6000)}, 2);
    // Five absences keep the allowance whole.
    fila("asignacion con 5 faltas", [=](DatosMes &, Empleado &e, QDate &) { tramo2(e); e.Inasistencias = {falta(5)}; },
         {L("2 CARGA(S) FAMILIAR(ES)", 6000)}, 2);
    // A sixth absence prorates it by days: 6,000 x 24 / 30 = 4,800.
    fila("asignacion con 6 faltas", [=](DatosMes &, Empleado &e, QDate &) { tramo2(e); e.Inasistencias = {falta(6)}; },
         {L("2 CARGA(S) FAMILIAR(ES)", 4800)}, 2);
    // Licence days never reduce the allowance.
    fila("licencia no rebaja la asignacion", [=](DatosMes &, Empleado &e, QDate &) { tramo2(e); e.Inasistencias = {licencia(10)}; },
         {L("2 CARGA(S) FAMILIAR(ES)", 6000)}, 2);
    // 300,000 is bracket 3 (1,001); from the 16th, 1,001 x 15 / 30 = 500.5, Redondea: 501.
    fila("asignacion proporcional al peso", [](DatosMes &, Empleado &e, QDate &) {
        e.PER_MTOCAR = 300000; e.PER_CARGAS = 1; e.PER_FECING = {2004, 4, 16}; },
         {L("1 CARGA(S) FAMILIAR(ES)", 501)}, 3);
    // An unset income pays bracket 1's 4,000 but reports bracket 0.
    fila("sueldo sin informar en el tramo 1", [](DatosMes &, Empleado &e, QDate &) { e.PER_CARGAS = 1; },
         {L("1 CARGA(S) FAMILIAR(ES)", 4000)}, 0);
    // Limits are inclusive: exactly 150,000 stays in bracket 1, one peso more goes to bracket 2.
    fila("limite del tramo 1", [](DatosMes &, Empleado &e, QDate &) { e.PER_MTOCAR = 150000; e.PER_CARGAS = 1; },
         {L("1 CARGA(S) FAMILIAR(ES)", 4000)}, 1);
    fila("un peso sobre el tramo 1", [](DatosMes &, Empleado &e, QDate &) { e.PER_MTOCAR = 150001; e.PER_CARGAS = 1; },
         {L("1 CARGA(S) FAMILIAR(ES)", 3000)}, 2);
    // No dependants: no line, yet the bracket is still reported.
    fila("tramo 2 sin cargas", [](DatosMes &, Empleado &e, QDate &) { e.PER_MTOCAR = 200000; }, {}, 2);
    // The company's monthly 1,500 is prorated: hired on the 11th, 20 days, 1,000.
    fila("colacion de la empresa", [](DatosMes &d, Empleado &e, QDate &) { d.Parametros.Colacion = 1500; e.PER_FECING = {2004, 4, 11}; },
         {L("COLACION", 1000)}, 0);
    // PER_SINCOLA cancels both the company's and the worker's own meal allowance.
    fila("sin colacion", [](DatosMes &d, Empleado &e, QDate &) { d.Parametros.Colacion = 1500; e.PER_SINCOLA = 1; e.PER_COLACI = 2000; },
         {}, 0);
    // The worker's own 2,000 loses licence days too: 2,000 x 27 / 30 = 1,800.
    fila("colacion propia con licencia", [](DatosMes &, Empleado &e, QDate &) { e.PER_COLACI = 2000; e.Inasistencias = {licencia(3)}; },
         {L("COLACION", 1800)}, 0);
    // 1,001 x 15 / 30 = 500.5 goes to the even neighbour, 500.
    fila("movilizacion con redondeo par", [](DatosMes &d, Empleado &e, QDate &) { d.Parametros.Movilizacion = 1001; e.PER_FECING = {2004, 4, 16}; },
         {L("MOVILIZACION", 500)}, 0);
    // A negative personal transport amount removes the line the company's 900 would give.
    fila("movilizacion propia negativa", [](DatosMes &d, Empleado &e, QDate &) { d.Parametros.Movilizacion = 900; e.PER_MOVILI = -1; },
         {}, 0);
    fila("cargas retroactivas", [](DatosMes &, Empleado &e, QDate &) {
        e.TieneCargasRetroactivas = true; e.CAR_VALOR = 5000; e.CAR_CANTID = 2; },
         {L("CARGAS RETROACTIVAS (2)", 5000)}, 0);
    // Only non-taxable types count; the taxable bono between them breaks the run into 3,000 and
    // 500.
    fila("movimientos no imponibles", [](DatosMes &, Empleado &e, QDate &) {
        e.Movimientos = {movimiento("70", 1000), movimiento("70", 2000), movimiento("10", 5000), movimiento("70", 500)}; },
         {L("VIATICO", 3000), L("VIATICO", 500)}, 0);
    fila("movimiento no imponible proporcional", [](DatosMes &, Empleado &e, QDate &) {
        e.PER_FECING = {2004, 4, 16}; e.Movimientos = {movimiento("71", 10000)}; },
         {L("ASIG. HERRAMIENTAS", 5000)}, 0);
    // Fixed order: allowance, meals, transport, retroactive, then movements.
    fila("orden de las lineas", [](DatosMes &d, Empleado &e, QDate &) {
        e.PER_MTOCAR = 200000; e.PER_CARGAS = 1; d.Parametros.Colacion = 1500; d.Parametros.Movilizacion = 900;
        e.TieneCargasRetroactivas = true; e.CAR_VALOR = 5000; e.CAR_CANTID = 1; e.Movimientos = {movimiento("70", 1000)}; },
         {L("1 CARGA(S) FAMILIAR(ES)", 3000), L("COLACION", 1500), L("MOVILIZACION", 900),
          L("CARGAS RETROACTIVAS (1)", 5000), L("VIATICO", 1000)}, 2);
}

void TestCalculoPago::haberesNoImponibles()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(QStringList, lineas);
    QFETCH(int, tramo);
    DatosMes d = mesBase();
    QDate fecha(2004, 4, 30);
    aplica(ajuste, d, fecha);
    const HaberesNoImponibles n = CalculaHaberesNoImponibles(d, d.Empleados[0], fecha);
    QCOMPARE(comoTexto(n.Lineas), lineas);
    // The total must equal the sum of its lines.
    double suma = 0;
    for (const LineaPago &l : n.Lineas)
        suma += l.Monto;
    QCOMPARE(n.TotalNoImponible, suma);
    QCOMPARE(n.TramoAsignacion, tramo);
}

// ---------------------------------------------------------- deductions

void TestCalculoPago::descuentos_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<double>("imponible");
    QTest::addColumn<QStringList>("lineas");
    QTest::addColumn<double>("total");

    auto fila = [](const char *nombre, Ajuste a, double ti, QStringList l, double t) {
        QTest::newRow(nombre) << a << ti << l << t;
    };
    // 11.44 % of 600,000 = 68,640; 7 % = 42,000.
    const QString afp = L("A.F.P. CAPITAL 11.44%", 68640);
    const QString fonasa = L("FONASA 7.00%", 42000);
    const auto nada = [](DatosMes &, Empleado &, QDate &) {};

    // Tax base 600,000 - 68,640 - 42,000 = 489,360, bracket 2: x 0.05 - 30,000 x 0.675 = 4,218.
    fila("afp fonasa e impuesto", nada, 600000, {afp, fonasa, L("IMPUESTO UNICO", 4218)}, 114858);
    // Only the 10 % is deducted, so the base is 498,000 and the tax 4,650.
    fila("el empleador paga el sis", [](DatosMes &d, Empleado &, QDate &) { d.Parametros.PagaSis = true; }, 600000,
         {L("A.F.P. CAPITAL 10.00%", 60000), fonasa, L("IMPUESTO UNICO", 4650)}, 106650);
    fila("tasa propia del trabajador", [](DatosMes &, Empleado &e, QDate &) { e.AFP_COTIZA = 10.5; e.AFP_SIS = 1.2; }, 600000,
         {L("A.F.P. CAPITAL 11.70%", 70200), fonasa, L("IMPUESTO UNICO", 4140)}, 116340);
    // The cap 1,200,000 limits both contributions; tax base 1,278,720, bracket 3: x 0.10 - 65,250
    // = 62,622.
    fila("sobre el tope imponible", nada, 1500000,
         {L("A.F.P. CAPITAL 11.44%", 137280), L("FONASA 7.00%", 84000), L("IMPUESTO UNICO", 62622)}, 283902);
    // Ten licence days cut the cap to 800,000.
    fila("tope rebajado por licencia", [](DatosMes &, Empleado &e, QDate &) { e.Inasistencias = {licencia(10)}; }, 1500000,
         {L("A.F.P. CAPITAL 11.44%", 91520), L("FONASA 7.00%", 56000), L("IMPUESTO UNICO", 69998)}, 217518);
    // A whole month on licence leaves one day's cap, 40,000.
    fila("licencia todo el mes", [](DatosMes &, Empleado &e, QDate &) { e.Inasistencias = {licencia(30)}; }, 1500000,
         {L("A.F.P. CAPITAL 11.44%", 4576), L("FONASA 7.00%", 2800), L("IMPUESTO UNICO", 84012)}, 91388);
    // I.N.P. and FONASA on 60 UF of 19,000 = 1,140,000.
    fila("fuera del sistema de afp", [](DatosMes &, Empleado &e, QDate &) { e.AFP_CODIGO = "09"; }, 1500000,
         {L("A.F.P. I.N.P. 18.84%", 214776), L("FONASA 7.00%", 79800), L("IMPUESTO UNICO", 55292)}, 349868);
    // Without a previous UF the current one is used: 1,200,000 x 18.84 % = 226,080.
    fila("fuera del sistema sin uf anterior", [](DatosMes &d, Empleado &e, QDate &) { e.AFP_CODIGO = "09"; d.Parametros.ValorUF2 = 0; },
         1500000, {L("A.F.P. I.N.P. 18.84%", 226080), L("FONASA 7.00%", 84000), L("IMPUESTO UNICO", 53742)}, 363822);
    // 0.6 % = 3,600 comes first and lowers the tax base: 4,218 - 180 = 4,038.
    fila("seguro de cesantia", [](DatosMes &, Empleado &e, QDate &) { e.TIENE_SEGURO = "S"; }, 600000,
         {L("SEG.CESANTIA(Aporte empleado) 0.60%", 3600), afp, fonasa, L("IMPUESTO UNICO", 4038)}, 118278);
    // Insurance stops at 90 UF = 1,800,000: 0.6 % = 10,800.
    fila("seguro de cesantia sobre su tope", [](DatosMes &, Empleado &e, QDate &) { e.TIENE_SEGURO = "S"; }, 2500000,
         {L("SEG.CESANTIA(Aporte empleado) 0.60%", 10800), L("A.F.P. CAPITAL 11.44%", 137280), L("FONASA 7.00%", 84000),
          L("IMPUESTO UNICO", 216730)}, 448810);
    // A fixed-term contract has no worker insurance line.
    fila("contrato a plazo fijo", [](DatosMes &, Empleado &e, QDate &) { e.TIENE_SEGURO = "S"; e.CONTRATO_FIJO = "S"; }, 600000,
         {afp, fonasa, L("IMPUESTO UNICO", 4218)}, 114858);
    // Plan 3 UF = 60,000 less the legal 42,000 = 18,000 additional, which also lowers the tax by
    // 900.
    fila("isapre en uf", [](DatosMes &, Empleado &e, QDate &) { e.ISA_CODIGO = "05"; e.ISA_VALUF = 3; }, 600000,
         {afp, L("Isapre BANMEDICA 7.00%", 42000), L("ADICIONAL ISAPRE BANMEDICA", 18000), L("IMPUESTO UNICO", 3318)}, 131958);
    // The ISA_LEY18 share marks the additional "(Plan AUGE)".
    fila("isapre en pesos con ley 19.966", [](DatosMes &, Empleado &e, QDate &) {
        e.ISA_CODIGO = "05"; e.ISA_PESOS = 30000; e.ISA_LEY18 = 0.5; }, 600000,
         {afp, L("Isapre BANMEDICA 7.00%", 42000), L("ADICIONAL ISAPRE BANMEDICA (Plan AUGE)", 10000),
          L("IMPUESTO UNICO", 3718)}, 124358);
    // Plan 50,000 less 42,000 = 8,000.
    fila("isapre en pesos", [](DatosMes &, Empleado &e, QDate &) { e.ISA_CODIGO = "05"; e.ISA_PESOS = 50000; }, 600000,
         {afp, L("Isapre BANMEDICA 7.00%", 42000), L("ADICIONAL ISAPRE BANMEDICA", 8000), L("IMPUESTO UNICO", 3818)}, 122458);
    // With 10 licence days the 60,000 plan is prorated to 40,000, less 28,000; 400,000 owes no
    // tax.
    fila("isapre con licencia", [](DatosMes &, Empleado &e, QDate &) {
        e.ISA_CODIGO = "05"; e.ISA_VALUF = 3; e.Inasistencias = {licencia(10)}; }, 400000,
         {L("A.F.P. CAPITAL 11.44%", 45760), L("Isapre BANMEDICA 7.00%", 28000), L("ADICIONAL ISAPRE BANMEDICA", 12000)}, 85760);
    // The 116,000 additional does not lower the tax further: same 32,622 as the row without an
    // isapre.
    fila("tope de la rebaja de salud", [](DatosMes &, Empleado &e, QDate &) { e.ISA_CODIGO = "05"; e.ISA_PESOS = 200000; }, 1200000,
         {L("A.F.P. CAPITAL 11.44%", 137280), L("Isapre BANMEDICA 7.00%", 84000), L("ADICIONAL ISAPRE BANMEDICA", 116000),
          L("IMPUESTO UNICO", 32622)}, 369902);
    // A taxable-relief APV lowers the tax by 5 % of 50,000: 1,718.
    fila("apv en pesos que rebaja el impuesto", [](DatosMes &, Empleado &e, QDate &) {
        e.COD_APV = "001"; e.MONTO_APV = 50000; e.TRIBUTA_APV = "S"; }, 600000,
         {afp, L("A.P.V. CUPRUM APV", 50000), fonasa, L("IMPUESTO UNICO", 1718)}, 162358);
    // TRIBUTA_APV "N" leaves the tax at 4,218.
    fila("apv que no rebaja el impuesto", [](DatosMes &, Empleado &e, QDate &) {
        e.COD_APV = "001"; e.MONTO_APV = 50000; e.TRIBUTA_APV = "N"; }, 600000,
         {afp, L("A.P.V. CUPRUM APV", 50000), fonasa, L("IMPUESTO UNICO", 4218)}, 164858);
    // 2 UF = 40,000 on the second APV; the tax falls by 2,000.
    fila("segundo apv en uf", [](DatosMes &, Empleado &e, QDate &) {
        e.COD_APV2 = "002"; e.UF_APV2 = 2; e.TRIBUTA_APV2 = "S"; }, 600000,
         {afp, L("A.P.V. HABITAT", 40000), fonasa, L("IMPUESTO UNICO", 2218)}, 152858);
    // An institution missing from the code list: deducted under its code,
    // never relief on money the worker kept.
    fila("apv de institucion desconocida", [](DatosMes &, Empleado &e, QDate &) {
        e.COD_APV = "003"; e.MONTO_APV = 50000; e.TRIBUTA_APV = "S"; }, 600000,
         {afp, L("A.P.V. 003", 50000), fonasa, L("IMPUESTO UNICO", 1718)}, 162358);
    fila("segundo apv de institucion desconocida", [](DatosMes &, Empleado &e, QDate &) {
        // 1 UF = 20,000 under code "004"; tax 4,218 - 1,000.
        e.COD_APV2 = "004"; e.UF_APV2 = 1; e.TRIBUTA_APV2 = "S"; }, 600000,
         {afp, L("A.P.V. 004", 20000), fonasa, L("IMPUESTO UNICO", 3218)}, 133858);
    fila("apv colectivo de institucion desconocida", [](DatosMes &d, Empleado &e, QDate &) {
        // The collective APV's institution comes from the company code, shown as "009" when
        // unknown.
        e.COT_TRAB_APVC = 10000; e.TRIBUTA_APVC = "S"; d.Parametros.CodApvc = "009"; }, 600000,
         {afp, L("A.P.V.C. 009", 10000), fonasa, L("IMPUESTO UNICO", 3718)}, 124358);
    fila("apv colectivo del trabajador", [](DatosMes &d, Empleado &e, QDate &) {
        // Only the worker's 10,000 is deducted; the employer's 20,000 is not a line.
        e.COT_TRAB_APVC = 10000; e.COT_EMP_APVC = 20000; e.TRIBUTA_APVC = "S"; d.Parametros.CodApvc = "002"; }, 600000,
         {afp, L("A.P.V.C. HABITAT", 10000), fonasa, L("IMPUESTO UNICO", 3718)}, 124358);
    // The voluntary contribution lowers the tax (4,218 - 150); the savings do not.
    fila("ahorro y cotizacion voluntaria", [](DatosMes &, Empleado &e, QDate &) { e.AFP_AHORRO = 5000; e.AFP_ADICIO = 3000; }, 600000,
         {afp, L("AHORRO VOLUNTARIO AFP", 5000), L("COTIZACION VOLUNTARIA", 3000), fonasa, L("IMPUESTO UNICO", 4068)}, 122708);
    fila("sobregiro del mes anterior", [](DatosMes &, Empleado &e, QDate &) {
        // A carried overdraft is deducted without changing the tax.
        e.TieneSeccionSobregiro = true; e.SobregiroMesAnterior = 12345; }, 600000,
         {afp, fonasa, L("SOBREGIRO MES ANTERIOR", 12345), L("IMPUESTO UNICO", 4218)}, 127203);
    // A section without the month's key still prints a zero line.
    fila("sobregiro sin clave del mes", [](DatosMes &, Empleado &e, QDate &) { e.TieneSeccionSobregiro = true; }, 600000,
         {afp, fonasa, L("SOBREGIRO MES ANTERIOR", 0), L("IMPUESTO UNICO", 4218)}, 114858);
    fila("cuota de prestamo del mes", [](DatosMes &d, Empleado &e, QDate &) {
        // Loan names are keyed "RUT|number"; only the quota whose month matches the period is
        // deducted, its text from "03/12".
        d.NombresPrestamo.insert("01234567-8|1", "AUTO");
        e.Cuotas = {{1, "03/12", "04/2004", 25000}, {1, "04/12", "05/2004", 25000}}; }, 600000,
         {afp, fonasa, L("PRESTAMO AUTO CUOTA Nro3 / 12", 25000), L("IMPUESTO UNICO", 4218)}, 139858);
    // A stored name is never a format: its "%1" stays as typed.
    fila("prestamo con %1 en el nombre", [](DatosMes &d, Empleado &e, QDate &) {
        d.NombresPrestamo.insert("01234567-8|1", "AUTO %1 %2");
        e.Cuotas = {{1, "03/12", "04/2004", 25000}}; }, 600000,
         {afp, fonasa, L("PRESTAMO AUTO %1 %2 CUOTA Nro3 / 12", 25000), L("IMPUESTO UNICO", 4218)}, 139858);
    fila("anticipos", [](DatosMes &, Empleado &e, QDate &) { e.TotalAnticipos = 80000; }, 600000,
         {afp, fonasa, L("ANTICIPOS", 80000), L("IMPUESTO UNICO", 4218)}, 194858);
    fila("otros descuentos", [](DatosMes &, Empleado &e, QDate &) {
        // Code 80 merges into 6,000. The tax falls by 100, 5 % of type 81's 2,000, so the union
        // dues do not lower it.
        e.Movimientos = {movimiento("80", 5000), movimiento("80", 1000), movimiento("81", 2000)}; }, 600000,
         {afp, fonasa, L("CUOTA SINDICAL", 6000), L("SEGURO COMPLEMENTARIO", 2000), L("IMPUESTO UNICO", 4118)}, 122758);
    // Contributions use all 620,000; the tax base leaves out the 20,000 premium: 485,672 x 0.05 -
    // 20,250 = 4,034.
    fila("imponible que no tributa", [](DatosMes &, Empleado &e, QDate &) { e.Movimientos = {movimiento("61", 20000)}; }, 620000,
         {L("A.F.P. CAPITAL 11.44%", 70928), L("FONASA 7.00%", 43400), L("IMPUESTO UNICO", 4034)}, 118362);
    // Voluntary-affiliate lines do not change the tax.
    fila("afiliado voluntario", [](DatosMes &, Empleado &e, QDate &) { e.COD_AFP_VOL = "01"; e.COTIZA_VOL = 7000; e.AHORRO_VOL = 3000; },
         600000, {afp, fonasa, L("COT.AFI.VOL.CAPITAL", 7000), L("AHO.AFI.VOL.CAPITAL", 3000), L("IMPUESTO UNICO", 4218)}, 124858);
    // The zone amount, 10 % of the salary 300,000, leaves the tax base: 4,218 - 1,500.
    fila("zona en la base del impuesto", [](DatosMes &, Empleado &e, QDate &) { e.PER_ZONA = 10; }, 600000,
         {afp, fonasa, L("IMPUESTO UNICO", 2718)}, 113358);
    fila("exencion de zona extrema", [](DatosMes &d, Empleado &e, QDate &) {
        // With the extreme-zone exemption the tax is 2,500 lower than the plain base gives.
        e.BONI_ZONA = "1"; d.Configuracion.PorcentajeZona = 10; d.Configuracion.SueldoZona = 50000; }, 1000000,
         {L("A.F.P. CAPITAL 11.44%", 114400), L("FONASA 7.00%", 70000), L("IMPUESTO UNICO", 18030)}, 202430);
    // 400,000 - 73,760 is below 405,000: no tax line at all.
    fila("tramo exento", nada, 400000, {L("A.F.P. CAPITAL 11.44%", 45760), L("FONASA 7.00%", 28000)}, 73760);
    // Base 978,720 = 32.6 UTM: x 0.10 - 65,250 = 32,622.
    fila("tercer tramo", nada, 1200000,
         {L("A.F.P. CAPITAL 11.44%", 137280), L("FONASA 7.00%", 84000), L("IMPUESTO UNICO", 32622)}, 253902);
    // The top bracket has no upper end, whatever its "Hasta" says: base
    // 6,000,000 - 137,280 - 84,000 = 5,778,720; x 0.40 - 30,000 x 28.475.
    fila("sobre el ultimo tramo", [](DatosMes &d, Empleado &, QDate &) { d.Parametros.Tramos[7].Hasta = 150; }, 6000000,
         {L("A.F.P. CAPITAL 11.44%", 137280), L("FONASA 7.00%", 84000), L("IMPUESTO UNICO", 1457238)}, 1678518);
    // Zero rates leave the base equal to the taxable total; the AFP line still prints at 0 %.
    auto sinCotizaciones = [](DatosMes &, Empleado &e, QDate &) { e.AFP_COTIZA = 0; e.PER_COTIZASALUD = 0; };
    // Exactly 13.5 UTM stays in the exempt bracket: no tax line.
    fila("base en el limite del tramo", sinCotizaciones, 405000, {L("A.F.P. CAPITAL 0.00%", 0)}, 0);
    // Without contributions the tax base is the taxable total: one row per bracket.
    const std::pair<double, double> tramos[] = {{600000, 9750},    {1200000, 54750},   {1800000, 129750},
                                                {2400000, 249750}, {3000000, 420750},  {4000000, 760750},
                                                {5000000, 1145750}};
    // Numbering starts at 2; bracket 1 is the exempt row above.
    int n = 2;
    for (const auto &[base, impuesto] : tramos) {
        const QByteArray nombre = "tramo " + QByteArray::number(n++);
        fila(nombre.constData(), sinCotizaciones, base, {L("A.F.P. CAPITAL 0.00%", 0), L("IMPUESTO UNICO", impuesto)}, impuesto);
    }
    // 405,031 x 0.05 - 20,250 = 1.55, shown as 2.
    fila("impuesto redondeado al peso", sinCotizaciones, 405031, {L("A.F.P. CAPITAL 0.00%", 0), L("IMPUESTO UNICO", 2)}, 2);
    // A table whose brackets do not meet: a base on the limit of 30 UTM
    // takes bracket 2 (900,000 x 0.05 - 30,000 x 0.675), one peso more
    // bracket 3 (900,001 x 0.10 - 30,000 x 2).
    auto tramoTresDiscontinuo = [](DatosMes &d, Empleado &e, QDate &) {
        e.AFP_COTIZA = 0; e.PER_COTIZASALUD = 0; d.Parametros.Tramos[2].Rebaja = 2; };
    fila("base en el limite de tramos que no se juntan", tramoTresDiscontinuo, 900000,
         {L("A.F.P. CAPITAL 0.00%", 0), L("IMPUESTO UNICO", 24750)}, 24750);
    fila("un peso sobre el limite", tramoTresDiscontinuo, 900001,
         {L("A.F.P. CAPITAL 0.00%", 0), L("IMPUESTO UNICO", 30000)}, 30000);
    // Beyond 99,999 UTM (2,999,970,000 pesos) the top bracket still holds:
    // 3,000,000,000 x 0.40 - 854,250 and 9,000,000,000 x 0.40 - 854,250.
    fila("base sobre 99999 UTM", sinCotizaciones, 3000000000.0,
         {L("A.F.P. CAPITAL 0.00%", 0), L("IMPUESTO UNICO", 1199145750)}, 1199145750);
    fila("base de nueve mil millones", sinCotizaciones, 9000000000.0,
         {L("A.F.P. CAPITAL 0.00%", 0), L("IMPUESTO UNICO", 3599145750.0)}, 3599145750.0);
    // A gap a clerk left: bracket 3 from 35 UTM. A base of 1,000,000 (33.3
    // UTM) takes bracket 2, the last it reaches: x 0.05 - 20,250 = 29,750;
    // 1,050,000 (exactly 35 UTM) bracket 3: x 0.10 - 65,250 = 39,750.
    auto brecha = [](DatosMes &d, Empleado &e, QDate &) {
        e.AFP_COTIZA = 0; e.PER_COTIZASALUD = 0; d.Parametros.Tramos[2].Desde = 35; };
    fila("base en una brecha entre tramos", brecha, 1000000,
         {L("A.F.P. CAPITAL 0.00%", 0), L("IMPUESTO UNICO", 29750)}, 29750);
    fila("base al comienzo del tramo tras la brecha", brecha, 1050000,
         {L("A.F.P. CAPITAL 0.00%", 0), L("IMPUESTO UNICO", 39750)}, 39750);
    // A table whose last bracket was left all zeros: a base above bracket 7
    // stays in bracket 7 (4,500,000 + 1: x 0.37 - 30,000 x 23.975).
    fila("ultimo tramo en ceros", [](DatosMes &d, Empleado &e, QDate &) {
        e.AFP_COTIZA = 0; e.PER_COTIZASALUD = 0; d.Parametros.Tramos[7] = {}; }, 4500001,
         {L("A.F.P. CAPITAL 0.00%", 0), L("IMPUESTO UNICO", 945750)}, 945750);

    // The company's IMPO_MAX (70 UF here) against the fixed 60 UF of a worker
    // outside the pension funds; a UTM of 1,000,000 leaves the tax out.
    fila("tope imponible de la empresa", [](DatosMes &d, Empleado &, QDate &) {
        // 70 UF x 20,000 = 1,400,000: 11.44 % = 160,160 and 7 % = 98,000.
        d.Parametros.TopeImponible = 70; d.Parametros.ValorUTM = 1000000; }, 1500000,
         {L("A.F.P. CAPITAL 11.44%", 160160), L("FONASA 7.00%", 98000)}, 258160);
    fila("fuera del sistema siempre 60 uf", [](DatosMes &d, Empleado &e, QDate &) {
        // Outside the funds the cap stays 60 UF of 19,000 whatever IMPO_MAX says.
        e.AFP_CODIGO = "09"; d.Parametros.TopeImponible = 70; d.Parametros.ValorUTM = 1000000; }, 1500000,
         {L("A.F.P. I.N.P. 18.84%", 214776), L("FONASA 7.00%", 79800)}, 294576);

    // An exact half at each rounding point, one at a time: a rate of 10 %,
    // no health unless the row sets it, no tax.
    auto aislado = [](DatosMes &d, Empleado &e) {
        // Strips the month down so one rounding point shows per row.
        e.AFP_COTIZA = 10; e.AFP_SIS = 0; e.PER_COTIZASALUD = 0; d.Parametros.ValorUTM = 1000000; };
    // 0.6 % of 250,750 = 1,504.5, Redondea: 1,505.
    fila("medio peso del seguro de cesantia", [=](DatosMes &d, Empleado &e, QDate &) { aislado(d, e); e.TIENE_SEGURO = "S"; },
         250750, {L("SEG.CESANTIA(Aporte empleado) 0.60%", 1505), L("A.F.P. CAPITAL 10.00%", 25075)}, 26580);
    // 10 % of 300,005 = 30,000.5, Redondea: 30,001.
    fila("medio peso de la afp", [=](DatosMes &d, Empleado &e, QDate &) { aislado(d, e); }, 300005,
         {L("A.F.P. CAPITAL 10.00%", 30001)}, 30001);
    // Cap 60 x 20,000.75 = 1,200,045; 10 % = 120,004.5, Redondea: 120,005.
    fila("medio peso de la afp en el tope", [=](DatosMes &d, Empleado &e, QDate &) { aislado(d, e); d.Parametros.ValorUF = 20000.75; },
         1500000, {L("A.F.P. CAPITAL 10.00%", 120005)}, 120005);
    // 7 % of 300,150 = 21,010.5, half up: 21,011.
    fila("medio peso de la salud legal", [=](DatosMes &d, Empleado &e, QDate &) { aislado(d, e); e.PER_COTIZASALUD = 7; }, 300150,
         {L("A.F.P. CAPITAL 10.00%", 30015), L("FONASA 7.00%", 21011)}, 51026);
    // Plan 21,010.5 + 0.5 UF = 31,010.5, Even: 31,010; less the legal 21,011.
    fila("medio peso de la salud pactada", [=](DatosMes &d, Empleado &e, QDate &) {
        aislado(d, e); e.PER_COTIZASALUD = 7; e.ISA_CODIGO = "05"; e.ISA_LEY18 = 0.5; }, 300150,
         {L("A.F.P. CAPITAL 10.00%", 30015), L("Isapre BANMEDICA 7.00%", 21011),
          L("ADICIONAL ISAPRE BANMEDICA (Plan AUGE)", 9999)}, 61025);
    // Plan 3 UF of 20,000.25 = 60,000.75; with 10 licence days
    // 20 x 60,000.75 / 30 - 28,000 = 12,000.5, Redondea: 12,001.
    fila("medio peso del adicional con licencia", [=](DatosMes &d, Empleado &e, QDate &) {
        aislado(d, e); d.Parametros.ValorUF = 20000.25; e.PER_COTIZASALUD = 7; e.ISA_CODIGO = "05"; e.ISA_VALUF = 3;
        e.Inasistencias = {licencia(10)}; }, 400000,
         {L("A.F.P. CAPITAL 10.00%", 40000), L("Isapre BANMEDICA 7.00%", 28000), L("ADICIONAL ISAPRE BANMEDICA", 12001)}, 80001);
}

// The taxable total is fed in directly, not calculated from the employee.
void TestCalculoPago::descuentos()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(double, imponible);
    QFETCH(QStringList, lineas);
    QFETCH(double, total);
    DatosMes d = mesBase();
    QDate fecha(2004, 4, 30);
    aplica(ajuste, d, fecha);
    const DescuentosPago r = CalculaDescuentos(d, d.Empleados[0], fecha, imponible);
    QCOMPARE(comoTexto(r.Lineas), lineas);
    QCOMPARE(r.TotalDescuentos, total);
}

// A month with a bit of everything: the three lists, totals and the net.
void TestCalculoPago::pagoCompletoYLiquido()
{
    // Overtime, allowance, meals, a loan quota and advances in one run of CalculaPago.
    DatosMes d = mesBase();
    Empleado &e = d.Empleados[0];
    e.HorasExtras = {{2.30, 0}};
    e.PER_MTOCAR = 200000;
    e.PER_CARGAS = 2;
    d.Parametros.Colacion = 1500;
    d.NombresPrestamo.insert("01234567-8|1", "AUTO");
    e.Cuotas = {{1, "03/12", "04/2004", 25000}};
    e.TotalAnticipos = 50000;
    const PagoEmpleado p = CalculaPago(d, e, QDate(2004, 4, 30));
    QCOMPARE(p.TotalImponible, 305833.0);
    QCOMPARE(comoTexto(p.NoImponibles.Lineas), QStringList({L("2 CARGA(S) FAMILIAR(ES)", 6000), L("COLACION", 1500)}));
    QCOMPARE(p.TotalNoImponible, 7500.0);
    // AFP 11.44 % of 305,833 = 34,987.3; 7 % = 21,408.3; tax base below 13.5 UTM.
    QCOMPARE(comoTexto(p.Descuentos.Lineas),
             QStringList({L("A.F.P. CAPITAL 11.44%", 34987), L("FONASA 7.00%", 21408),
                          L("PRESTAMO AUTO CUOTA Nro3 / 12", 25000), L("ANTICIPOS", 50000)}));
    // 34,987 + 21,408 + 25,000 + 50,000.
    QCOMPARE(p.TotalDescuentos, 131395.0);
    // 305,833 + 7,500 - 131,395 = 181,938.
    QCOMPARE(p.Liquido, 181938.0);
}

// The values other outputs read besides the lines.
void TestCalculoPago::roles()
{
    DatosMes d = mesBase();
    Empleado &e = d.Empleados[0];
    e.TIENE_SEGURO = "S";
    e.CONTRATO_FIJO = "S";
    e.ISA_CODIGO = "05";
    e.ISA_VALUF = 3;
    e.Inasistencias = {licencia(4), falta(1)};
    e.PER_ZONA = 10;
    const PagoEmpleado p = CalculaPago(d, e, QDate(2004, 4, 30));
    // A full month counts 30 days even with licence and absence days inside.
    QCOMPARE(p.Imponibles.Dias, 30);
    QCOMPARE(p.Imponibles.DiasLicencia, 4.0);
    QCOMPARE(p.Imponibles.DiasInasistencia, 1.0);
    QVERIFY(p.Imponibles.TieneLicencia);
    QCOMPARE(p.Imponibles.MontoZona, 30000.0);
    // 300,000 + 30,000 zone - 40,000 licence - 10,000 absence.
    QCOMPARE(p.TotalImponible, 280000.0);
    // Fixed-term: a beneficiary of the insurance, yet the worker pays 0.
    QVERIFY(p.Descuentos.BeneficiarioSeguroCesantia);
    QCOMPARE(p.Descuentos.SeguroCesantia, 0.0);
    QCOMPARE(p.Descuentos.CodPreviredAfp, QString("03"));
    // 11.44 % of 280,000 = 32,032.
    QCOMPARE(p.Descuentos.CotizacionAfp, 32032.0);
    // The cap follows the 26 days the employer pays: 26 / 30 x 60 UF x 20,000.
    QCOMPARE(p.Descuentos.TopeImponiblePesos, 1040000.0);
    QCOMPARE(p.Descuentos.BaseCotizacion, 280000.0);
    // 7 % of 280,000 = 19,600; the plan of 3 UF is 60,000.
    QCOMPARE(p.Descuentos.CotizacionSaludLegal, 19600.0);
    QCOMPARE(p.Descuentos.CotizacionPactada, 60000.0);
    // With licence: Redondea(26 x 60,000 / 30 - 19,600).
    QCOMPARE(p.Descuentos.AdicionalIsapre, 32400.0);
}

// APV in UF is left with its fraction by the rule; the line is a whole peso.
void TestCalculoPago::apvEnUfSeRedondeaAlPeso()
{
    // 2 UF at 20,000.25 = 40,000.5.
    DatosMes d = mesBase();
    d.Parametros.ValorUF = 20000.25;
    Empleado &e = d.Empleados[0];
    e.COD_APV = "001";
    e.UF_APV = 2;
    const DescuentosPago r = CalculaDescuentos(d, e, QDate(2004, 4, 30), 600000);
    // Index 1: the AFP line comes first.
    QCOMPARE(r.Lineas.at(1).Concepto, QString("A.P.V. CUPRUM APV"));
    // The line is rounded to 40,001 while Apv keeps 40,000.5.
    QCOMPARE(r.Lineas.at(1).Monto, 40001.0);
    QCOMPARE(r.Apv, 40000.5);
}

void TestCalculoPago::fechaTerminoPeriodo_data()
{
    QTest::addColumn<int>("dia");
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QDate>("esperada");
    // A day past the month's end becomes its last day; a day inside it stays.
    QTest::newRow("30 en febrero") << 30 << 2005 << 2 << QDate(2005, 2, 28);
    QTest::newRow("30 en febrero bisiesto") << 30 << 2004 << 2 << QDate(2004, 2, 29);
    QTest::newRow("31 en abril") << 31 << 2004 << 4 << QDate(2004, 4, 30);
    QTest::newRow("5 en abril") << 5 << 2005 << 4 << QDate(2005, 4, 5);
}

void TestCalculoPago::fechaTerminoPeriodo()
{
    QFETCH(int, dia);
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(QDate, esperada);
    QCOMPARE(FechaTerminoPeriodo(dia, RPeriodo::de(ano, mes)), esperada);
    // A day below 1 finds no date by stepping down: an error, not an endless search.
    QVERIFY_THROWS_EXCEPTION(ErrorCalculoPago, FechaTerminoPeriodo(0, RPeriodo::de(ano, mes)));
}

void TestCalculoPago::errores_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QString>("mensaje");
    // Each row expects a substring of the thrown text.
    QTest::newRow("horas extras sin horas semanales")
        << Ajuste([](DatosMes &, Empleado &e, QDate &) { e.PER_HORSEM = 0; e.HorasExtras = {{1, 0}}; })
        << "El trabajador PEREZ SOTO JUAN (01234567-8) no tiene asignada la cantidad de horas semanales";
    // An unset weekly-hours value is refused like a zero one.
    QTest::newRow("atraso sin horas semanales")
        << Ajuste([](DatosMes &, Empleado &e, QDate &) { e.PER_HORSEM.reset(); e.Inasistencias = {atraso(0.30)}; })
        << "PEREZ SOTO JUAN (01234567-8) no tiene asignada la cantidad de horas semanales";
    QTest::newRow("sin fecha de ingreso")
        << Ajuste([](DatosMes &, Empleado &e, QDate &) { e.PER_FECING = {}; })
        << "PEREZ SOTO JUAN (01234567-8) no tiene fecha de ingreso";
    // Overtime in hours.minutes with three decimals (1.305) is refused.
    QTest::newRow("minutos con tres decimales")
        << Ajuste([](DatosMes &, Empleado &e, QDate &) { e.HorasExtras = {{1.305, 0}}; })
        << "tiene más de dos decimales";
    QTest::newRow("sin sueldo base")
        << Ajuste([](DatosMes &, Empleado &e, QDate &) { e.PER_SUELDO.reset(); })
        << "no tiene sueldo base";
    // A default-constructed parameter set is taken as a month without parameters.
    QTest::newRow("mes sin parametros")
        << Ajuste([](DatosMes &d, Empleado &, QDate &) { d.Parametros = ParametrosMes{}; })
        << "No existen parámetros para el mes de Abril de 2004";
    // A quota not written as two digits, slash, two digits ("3/12") is refused, quoting it.
    QTest::newRow("cuota de prestamo ilegible")
        << Ajuste([](DatosMes &, Empleado &e, QDate &) { e.Cuotas = {{1, "3/12", "04/2004", 1000}}; })
        << "La cuota \"3/12\"";
    // A damaged row stops the calculation naming the amount, where the cast
    // to a whole number gave any value at all.
    const QString maximo = QStringLiteral("supera el máximo que el programa puede llevar (999.999.999.999.999 pesos)");
    // Amounts beyond 999,999,999,999,999 pesos stop the run with a message naming the worker.
    QTest::newRow("sueldo de 20 cifras")
        << Ajuste([](DatosMes &, Empleado &e, QDate &) { e.PER_SUELDO = 1e19; })
        << "No se puede calcular el pago de PEREZ SOTO JUAN (01234567-8): un monto " + maximo
               + "; revise su sueldo, sus movimientos y sus préstamos.";
    QTest::newRow("movimiento de 20 cifras")
        << Ajuste([](DatosMes &, Empleado &e, QDate &) { e.Movimientos = {movimiento("10", 1e19)}; })
        << "de PEREZ SOTO JUAN (01234567-8): el monto " + maximo;
    QTest::newRow("cuota de 20 cifras")
        << Ajuste([](DatosMes &, Empleado &e, QDate &) { e.Cuotas = {{1, "01/12", "04/2004", -1e19}}; })
        << "La cuota del préstamo 1 de PEREZ SOTO JUAN (01234567-8): el monto " + maximo;
}

// CalculaPago must throw ErrorCalculoPago; returning fails the row, and a wrong message prints the
// actual text.
void TestCalculoPago::errores()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(QString, mensaje);
    EntornoPrueba entorno;
    DatosMes d = mesBase();
    QDate fecha(2004, 4, 30);
    aplica(ajuste, d, fecha);
    try {
        CalculaPago(d, d.Empleados[0], fecha);
        QFAIL("no error");
    } catch (const ErrorCalculoPago &e) {
        QVERIFY2(e.texto.contains(mensaje), qPrintable(e.texto));
    }
    // The old warning box of the overtime factor is not shown: the error says it all.
    QVERIFY(entorno.mensajes().mostrados.isEmpty());
}

// Case 0 reads March's calculated pay, 1 has a licence in March, 2 has no employee in March and no
// cap, 3 has no March data at all.
void TestCalculoPago::imponibleMesAnterior_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<double>("esperado");
    // 280,000 + 10,000 bonus; 25 % = 72,500 above March's cap Redondea(120,000 x 4.75 / 12) = 47,500.
    QTest::newRow("mes anterior calculado") << 0 << 337500.0;
    // 300,000 + 25 % capped by April's Redondea(135,000 x 4.75 / 12) = 53,438.
    QTest::newRow("licencia medica el mes anterior") << 1 << 353438.0;
    // Not capped: TIENE_TOPE is not "S".
    QTest::newRow("trabajador nuevo") << 2 << 375000.0;
    // Without March data the fallback is April's own pay with April's cap, as in case 1.
    QTest::newRow("sin carpeta del mes anterior") << 3 << 353438.0;
}

void TestCalculoPago::imponibleMesAnterior()
{
    QFETCH(int, caso);
    QFETCH(double, esperado);
    DatosMes actual = mesBase();
    actual.Empleados[0].PER_GRATIF = 25;
    actual.Empleados[0].PER_TOPLEG = "S";
    // Only case 2 turns the cap off.
    actual.Parametros.TieneTope = caso == 2 ? "N" : "S";

    DatosMes anterior = mesBase();
    anterior.Periodo = RPeriodo::de(2004, 3);
    // March's cap uses these: 120,000 x 4.75 / 12 = 47,500.
    anterior.Parametros.SulMinimoFijos = 120000;
    anterior.Parametros.FacMinimoFijos = 4.75;
    Empleado &e = anterior.Empleados[0];
    e.PER_SUELDO = 280000;
    e.PER_GRATIF = 25;
    e.PER_TOPLEG = "S";
    e.Movimientos = {movimiento("10", 10000)};
    if (caso == 1)
        e.Inasistencias = {licencia(5)};
    if (caso == 2) {
        anterior.Empleados.clear();
        anterior.IndicePorRut.clear();
    }
    // A null pointer stands for a month with no data.
    const double r = ImponibleMesAnterior(actual, caso == 3 ? nullptr : &anterior, "01234567-8", QDate(2004, 4, 30));
    QCOMPARE(r, esperado);
}

// A repeated RUT is paid once: the index names the first entry, and the 999,999 duplicate never
// shows.
void TestCalculoPago::pagoMesCalculaCadaRutUnaVez()
{
    DatosMes d = mesBase();
    Empleado otro = empleadoBase();
    otro.PER_NUMRUT = "07654321-K";
    otro.PER_SUELDO = 450000;
    Empleado repetido = empleadoBase();
    repetido.PER_SUELDO = 999999;
    d.Empleados.push_back(otro);
    d.Empleados.push_back(repetido);
    d.IndicePorRut.insert("07654321-K", 1);
    // Payments follow Empleados order, one per distinct RUT.
    const std::vector<PagoEmpleado> pagos = CalculaPagoMes(d, QDate(2004, 4, 30));
    QCOMPARE(pagos.size(), size_t(2));
    QCOMPARE(pagos[0].Rut, QString("01234567-8"));
    QCOMPARE(pagos[0].TotalImponible, 300000.0);
    QCOMPARE(pagos[1].TotalImponible, 450000.0);
}

// ------------------------------------------- the cap during a licence

void TestCalculoPago::topeConLicencia_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<double>("imponible");
    QTest::addColumn<double>("afp");
    QTest::addColumn<double>("salud");
    QTest::addColumn<double>("adicional");
    QTest::addColumn<double>("tope");
    QTest::addColumn<double>("base");

    // 10 licence days of 30: the employer pays 20, so the cap of 60 UF
    // becomes 40 UF. Capital 11.44 %, FONASA 7 %; UF 20,000 (cap 800,000).
    auto licencia10 = [](DatosMes &, Empleado &e, QDate &) { e.Inasistencias = {licencia(10)}; };
    QTest::newRow("bajo el tope prorrateado") << Ajuste(licencia10) << 600000.0 << 68640.0 << 42000.0 << 0.0
                                              << 800000.0 << 600000.0;
    // Between 800,000 and the full 1,200,000: charged on 800,000, not on 1,000,000.
    QTest::newRow("entre el tope prorrateado y el completo") << Ajuste(licencia10) << 1000000.0 << 91520.0 << 56000.0
                                                             << 0.0 << 800000.0 << 800000.0;
    QTest::newRow("sobre el tope completo") << Ajuste(licencia10) << 1500000.0 << 91520.0 << 56000.0 << 0.0
                                            << 800000.0 << 800000.0;
    // Outside the funds: 60 UF at the previous month's 19,000, 40 UF with the
    // licence = 760,000; I.N.P. 18.84 %.
    auto fuera = [](DatosMes &, Empleado &e, QDate &) { e.AFP_CODIGO = "09"; e.Inasistencias = {licencia(10)}; };
    // 18.84 % of 600,000 = 113,040.
    QTest::newRow("fuera del sistema bajo el tope") << Ajuste(fuera) << 600000.0 << 113040.0 << 42000.0 << 0.0
                                                    << 760000.0 << 600000.0;
    // 18.84 % and 7 % of 760,000: 143,184 and 53,200.
    QTest::newRow("fuera del sistema entre los topes") << Ajuste(fuera) << 1000000.0 << 143184.0 << 53200.0 << 0.0
                                                       << 760000.0 << 760000.0;
    QTest::newRow("fuera del sistema sobre el tope") << Ajuste(fuera) << 1500000.0 << 143184.0 << 53200.0 << 0.0
                                                     << 760000.0 << 760000.0;
    // Plan of 5 UF = 100,000 against 7 % of 800,000 = 56,000; the additional
    // keeps its own proration: Redondea(20 x 100,000 / 30 - 56,000) = 10,667.
    QTest::newRow("isapre en uf con licencia")
        << Ajuste([](DatosMes &, Empleado &e, QDate &) {
               e.ISA_CODIGO = "05"; e.ISA_VALUF = 5; e.Inasistencias = {licencia(10)}; })
        << 1000000.0 << 91520.0 << 56000.0 << 10667.0 << 800000.0 << 800000.0;
    // The whole month on licence: one day's cap, 2 UF = 40,000.
    auto mesCompleto = [](DatosMes &, Empleado &e, QDate &) { e.Inasistencias = {licencia(30)}; };
    // 11.44 % and 7 % of 30,000: 3,432 and 2,100.
    QTest::newRow("licencia todo el mes bajo su tope") << Ajuste(mesCompleto) << 30000.0 << 3432.0 << 2100.0 << 0.0
                                                       << 40000.0 << 30000.0;
    QTest::newRow("licencia todo el mes sobre su tope") << Ajuste(mesCompleto) << 100000.0 << 4576.0 << 2800.0 << 0.0
                                                        << 40000.0 << 40000.0;
    // Without a licence nothing is prorated: 1,000,000 is below the full cap.
    QTest::newRow("sin licencia") << Ajuste() << 1000000.0 << 114400.0 << 70000.0 << 0.0 << 1200000.0 << 1000000.0;
}

// The pension and health cap during a licence, and the role values the
// contribution forms and files read, which must agree with the slip.
void TestCalculoPago::topeConLicencia()
{
    // Checks the role values and that the lines of their kinds carry the same amounts.
    QFETCH(Ajuste, ajuste);
    QFETCH(double, imponible);
    QFETCH(double, afp);
    QFETCH(double, salud);
    QFETCH(double, adicional);
    QFETCH(double, tope);
    QFETCH(double, base);
    DatosMes d = mesBase();
    QDate fecha(2004, 4, 30);
    aplica(ajuste, d, fecha);
    const DescuentosPago r = CalculaDescuentos(d, d.Empleados[0], fecha, imponible);
    QCOMPARE(r.CotizacionAfp, afp);
    QCOMPARE(r.CotizacionSaludLegal, salud);
    QCOMPARE(r.AdicionalIsapre, adicional);
    QCOMPARE(r.TopeImponiblePesos, tope);
    QCOMPARE(r.BaseCotizacion, base);
    // The lines are those values.
    for (const LineaPago &l : r.Lineas) {
        if (l.Tipo == TipoLinea::CotizacionAfp)
            QCOMPARE(l.Monto, afp);
        if (l.Tipo == TipoLinea::SaludLegal)
            QCOMPARE(l.Monto, salud);
    }
}

// Hired after the period end: nothing in any list, every total 0, 0 days.
void TestCalculoPago::ingresoPosteriorNoTienePago()
{
    DatosMes d = mesBase();
    Empleado &e = d.Empleados[0];
    e.PER_FECING = QDate(2004, 5, 10);
    e.PER_MTOCAR = 100000;
    e.PER_CARGAS = 2;
    e.COD_APV = "001";
    e.MONTO_APV = 10000;
    e.TIENE_SEGURO = "S";
    d.Parametros.Colacion = 1500;
    // Dependants, meals, APV and insurance are set, yet nothing is paid or deducted.
    const PagoEmpleado p = CalculaPago(d, e, QDate(2004, 4, 30));
    QVERIFY(p.Imponibles.Lineas.empty());
    QVERIFY(p.NoImponibles.Lineas.empty());
    QVERIFY(p.Descuentos.Lineas.empty());
    QCOMPARE(p.Imponibles.Dias, 0);
    QCOMPARE(p.NoImponibles.DiasTrabajados, 0);
    QCOMPARE(p.Descuentos.DiasTrabajados, 0);
    QCOMPARE(p.Liquido, 0.0);
}

// ---------------------------------------------------------- line kinds

namespace {

// An employee with one line of every kind: the three lists one after another.
std::vector<LineaPago> lineasDeTodosLosTipos()
{
    DatosMes d = mesBase();
    // Without detail the overtime texts drop the hourly rate, as the table expects.
    d.Configuracion.DetalleHorasExtras = false;
    d.Parametros.Colacion = 1500;
    d.Parametros.Movilizacion = 900;
    d.Parametros.CodApvc = "002";
    d.NombresPrestamo.insert("01234567-8|1", "AUTO");
    Empleado &e = d.Empleados[0];
    // 1,500,000 gives the daily 50,000 of the table's salary text.
    e.PER_SUELDO = 1500000;
    e.PER_ZONA = 10;
    e.PER_GRATIF = 25;
    e.PER_MTOCAR = 100000;
    e.PER_CARGAS = 1;
    e.Inasistencias = {licencia(2), falta(1), atraso(0.30)};
    // One hour at 50 % and one at 100 % make two lines.
    e.HorasExtras = {{1, 0}, {0, 1}};
    // Type 50 brings the SEMANA CORRIDA line; 70 and 80 give one line each.
    e.Movimientos = {movimiento("50", 100000), movimiento("70", 1000), movimiento("80", 2000)};
    e.TieneCargasRetroactivas = true;
    e.CAR_VALOR = 5000;
    e.CAR_CANTID = 1;
    e.TIENE_SEGURO = "S";
    e.AFP_AHORRO = 5000;
    e.AFP_ADICIO = 3000;
    e.COD_APV = "001";
    e.MONTO_APV = 10000;
    e.COD_APV2 = "002";
    e.UF_APV2 = 1;
    e.COT_TRAB_APVC = 4000;
    e.ISA_CODIGO = "05";
    e.ISA_VALUF = 10;
    e.TieneSeccionSobregiro = true;
    e.SobregiroMesAnterior = 700;
    e.Cuotas = {{1, "03/12", "04/2004", 25000}};
    e.TotalAnticipos = 50000;
    e.COD_AFP_VOL = "01";
    e.COTIZA_VOL = 7000;
    e.AHORRO_VOL = 3000;
    const PagoEmpleado p = CalculaPago(d, e, QDate(2004, 4, 30));
    // Taxable lines first, then non-taxable, then deductions.
    std::vector<LineaPago> r = p.Imponibles.Lineas;
    r.insert(r.end(), p.NoImponibles.Lineas.begin(), p.NoImponibles.Lineas.end());
    r.insert(r.end(), p.Descuentos.Lineas.begin(), p.Descuentos.Lineas.end());
    return r;
}

} // namespace

// Registers the kind so QTest can carry it in a column.
Q_DECLARE_METATYPE(nomina::TipoLinea)

void TestCalculoPago::tipoDeCadaLinea_data()
{
    QTest::addColumn<QString>("concepto");
    QTest::addColumn<TipoLinea>("tipo");
    QTest::addColumn<QString>("codigo");
    const std::tuple<const char *, TipoLinea, const char *> filas[] = {
        {"SUELDO 30 DIAS A $ 50000.00 DIARIOS", TipoLinea::SueldoBase, ""},
        {"GRATIF. DE ZONA ", TipoLinea::BonificacionZona, ""},
        {"2 DíA(S) DE LICENCIA", TipoLinea::Licencia, ""},
        {"1 DIA(S) DE INASISTENCIA", TipoLinea::Inasistencia, ""},
        {"30 MINUTO(S) DE ATRASOS", TipoLinea::Atraso, ""},
        {"1.0 HOR.EXT.AL 50%", TipoLinea::HorasExtras50, ""},
        {"1.0 HOR.EXT.AL 100%", TipoLinea::HorasExtras100, ""},
        {"COMISIONES", TipoLinea::MovimientoImponible, "50"},
        {"SEMANA CORRIDA", TipoLinea::SemanaCorrida, ""},
        {"GRATIFICACION 25 % SIN TOPE LEGAL", TipoLinea::Gratificacion, ""},
        {"1 CARGA(S) FAMILIAR(ES)", TipoLinea::AsignacionFamiliar, ""},
        {"COLACION", TipoLinea::Colacion, ""},
        {"MOVILIZACION", TipoLinea::Movilizacion, ""},
        {"CARGAS RETROACTIVAS (1)", TipoLinea::CargasRetroactivas, ""},
        {"VIATICO", TipoLinea::MovimientoNoImponible, "70"},
        {"SEG.CESANTIA(Aporte empleado) 0.60%", TipoLinea::SeguroCesantia, ""},
        {"A.F.P. CAPITAL 11.44%", TipoLinea::CotizacionAfp, ""},
        {"AHORRO VOLUNTARIO AFP", TipoLinea::AhorroAfp, ""},
        {"COTIZACION VOLUNTARIA", TipoLinea::CotizacionVoluntariaAfp, ""},
        {"A.P.V. CUPRUM APV", TipoLinea::Apv, ""},
        {"A.P.V. HABITAT", TipoLinea::Apv2, ""},
        {"A.P.V.C. HABITAT", TipoLinea::Apvc, ""},
        {"Isapre BANMEDICA 7.00%", TipoLinea::SaludLegal, ""},
        {"ADICIONAL ISAPRE BANMEDICA", TipoLinea::AdicionalSalud, ""},
        {"SOBREGIRO MES ANTERIOR", TipoLinea::Sobregiro, ""},
        {"PRESTAMO AUTO CUOTA Nro3 / 12", TipoLinea::CuotaPrestamo, ""},
        {"ANTICIPOS", TipoLinea::Anticipos, ""},
        {"CUOTA SINDICAL", TipoLinea::MovimientoDescuento, "80"},
        {"COT.AFI.VOL.CAPITAL", TipoLinea::CotizacionAfiliadoVoluntario, ""},
        {"AHO.AFI.VOL.CAPITAL", TipoLinea::AhorroAfiliadoVoluntario, ""},
        {"IMPUESTO UNICO", TipoLinea::ImpuestoUnico, ""},
    };
    // Each row is named by its line text.
    for (const auto &[concepto, tipo, codigo] : filas)
        QTest::newRow(concepto) << QString::fromUtf8(concepto) << tipo << QString(codigo);
}

// Outputs group lines by kind: each line of the fixture carries the kind its
// text stands for, and only movement lines carry a code.
void TestCalculoPago::tipoDeCadaLinea()
{
    QFETCH(QString, concepto);
    QFETCH(TipoLinea, tipo);
    QFETCH(QString, codigo);
    const std::vector<LineaPago> lineas = lineasDeTodosLosTipos();
    // One line per row of the table, in the engine's order.
    QCOMPARE(lineas.size(), size_t(31));
    // The first line with that text.
    const auto l = std::find_if(lineas.begin(), lineas.end(), [&](const LineaPago &x) { return x.Concepto == concepto; });
    QVERIFY2(l != lineas.end(), qPrintable(concepto));
    QCOMPARE(static_cast<int>(l->Tipo), static_cast<int>(tipo));
    QCOMPARE(l->CodigoMovimiento, codigo);
    // Each kind occurs exactly once in the fixture.
    QCOMPARE(std::count_if(lineas.begin(), lineas.end(), [&](const LineaPago &x) { return x.Tipo == tipo; }), 1);
}

// ------------------------------------------------ rates, exact to the peso

namespace {

// The line kinds a rate or factor is applied to, each through the routine
// the pay and its forms call.
enum class Clase {
    Afp,                // the worker's pension, fund rate plus the S.I.S. the worker pays
    AfpEnTope,          // the same on the cap (UF x 100 UF)
    Salud,              // legal health
    // Legal health on the cap, as AfpEnTope.
    SaludEnTope,
    SeguroTrabajador,   // the worker's unemployment insurance
    SeguroEmpleador,    // the employer's unemployment insurance (half to even)
    SisEmpleador,       // the S.I.S. the employer declares
    Mutual,             // a Mutual rate on the taxable pay
    Caja,               // the CCAF's share of FONASA
    Gratificacion,      // 25 % of the salary
    TopeGratificacion,  // 4.75 minimum wages / 12
    Impuesto,           // factor x base - rebate of the bracket
};

// A decimal text as a whole number of 10^-decimales: "11.27", 4 -> 112700.
// Plain integer work, independent of the program's arithmetic.
long long escalado(const QString &texto, int decimales)
{
    // "1.5" with 2 decimals: whole "1", fraction "50", giving 150.
    const qsizetype punto = texto.indexOf('.');
    QString entera = punto < 0 ? texto : texto.left(punto);
    QString fraccion = punto < 0 ? QString() : texto.mid(punto + 1);
    while (fraccion.size() < decimales)
        fraccion += '0';
    bool ok = false;
    const long long n = (entera + fraccion.left(decimales)).toLongLong(&ok);
    // Digits beyond the scale must all be zeros; the text holds no more precision than asked.
    Q_ASSERT(ok && fraccion.mid(decimales).count('0') == fraccion.size() - decimales);
    return n;
}

// n / d rounded to the peso in integers (n >= 0, d > 0).
long long mitadArriba(long long n, long long d) { return (2 * n + d) / (2 * d); }
// Ties go to the even quotient: 5 / 2 gives 2, 7 / 2 gives 4.
long long mitadPar(long long n, long long d)
{
    long long q = n / d;
    const long long r = n % d;
    if (2 * r > d || (2 * r == d && q % 2 != 0))
        ++q;
    return q;
}

// Integer bracket, as escalado produces it from the row text.
struct Tramo {
    long long desde, hasta;     // UTM in hundredths
    long long factor, rebaja;   // in ten-thousandths
};

} // namespace

Q_DECLARE_METATYPE(Clase)

void TestCalculoPago::tasasExactas_data()
{
    QTest::addColumn<Clase>("clase");
    QTest::addColumn<QString>("tasa");     // the rate as typed; the UTM for the tax
    QTest::addColumn<QString>("sis");      // the worker's S.I.S. ("0" none)
    QTest::addColumn<QStringList>("tramos");   // tax brackets "desde hasta factor rebaja"

    auto fila = [](const QString &nombre, Clase c, const QString &tasa, const QString &sis = "0",
                   const QStringList &tramos = {}) {
        QTest::newRow(nombre.toUtf8().constData()) << c << tasa << sis << tramos;
    };
    // Five funds times three S.I.S. values, each plain and on the cap: 30 rows.
    for (const QString fondo : {"10.46", "10.58", "11.27", "11.44", "11.45"})
        for (const QString sis : {"0", "1.49", "1.88"}) {
            const QString n = "AFP " + fondo + " + SIS " + sis;
            fila(n, Clase::Afp, fondo, sis);
            fila(n + " en el tope", Clase::AfpEnTope, fondo, sis);
        }
    fila("salud 7", Clase::Salud, "7");
    fila("salud 7 en el tope", Clase::SaludEnTope, "7");
    for (const QString t : {"0.6", "2.4", "3.0"}) {
        fila("AFC trabajador " + t, Clase::SeguroTrabajador, t);
        fila("AFC empleador " + t, Clase::SeguroEmpleador, t);
    }
    for (const QString t : {"1.49", "1.88"})
        fila("SIS empleador " + t, Clase::SisEmpleador, t);
    for (const QString t : {"0.90", "0.95", "1.70"})
        fila("Mutual " + t, Clase::Mutual, t);
    fila("CCAF 0.6", Clase::Caja, "0.6");
    fila("gratificacion 25", Clase::Gratificacion, "25");
    fila("tope de gratificacion 4.75", Clase::TopeGratificacion, "4.75");
    // The brackets of the test month, and a table with three-decimal factors
    // whose UTM reaches every bracket within the bases swept.
    fila("impuesto UTM 30000", Clase::Impuesto, "30000", "0",
         {"0 13.5 0 0", "13.5 30 0.05 0.675", "30 50 0.10 2.175", "50 70 0.15 4.675", "70 90 0.25 11.675",
          "90 120 0.32 17.975", "120 150 0.37 23.975", "150 99999 0.40 28.475"});
    fila("impuesto UTM 21333", Clase::Impuesto, "21333", "0",
         {"0 13.5 0 0", "13.5 30 0.04 0.54", "30 50 0.08 1.74", "50 70 0.135 4.49", "70 90 0.23 11.14",
          "90 120 0.304 17.8", "120 310 0.35 23.8", "310 99999 0.40 39.3"});
}

// Every line kind taken at a rate, on every base from 400,000 to 3,000,000
// in steps of 250 pesos and on every base in between where the true value is
// an exact half peso, against the same value worked out in whole numbers.
void TestCalculoPago::tasasExactas()
{
    QFETCH(Clase, clase);
    QFETCH(QString, tasa);
    QFETCH(QString, sis);
    QFETCH(QStringList, tramos);

    DatosMes d = mesBase();
    Empleado &e = d.Empleados[0];
    ParametrosMes &p = d.Parametros;
    const QDate fecha(2004, 4, 30);
    // No tax and caps above every base unless the row sets them.
    p.ValorUTM = 10000000;
    p.ValorUF = 40000;
    p.TopeImponible = 100;
    p.TopeSegCesantia = 90;
    e.AFP_COTIZA = 0;
    e.AFP_SIS = 0;
    e.PER_COTIZASALUD = 0;

    long long r = 0;      // rate in hundredths of a point: 13.15 % -> 1315
    // Only the employer's unemployment insurance is checked against half-to-even.
    bool par = false;
    std::vector<Tramo> tabla;
    long long utm = 0;
    switch (clase) {
    case Clase::Afp:
    case Clase::AfpEnTope:
        e.AFP_COTIZA = tasa.toDouble();
        e.AFP_SIS = sis.toDouble();
        // 11.44 with 1.49 gives 1144 + 149 = 1293.
        r = escalado(tasa, 2) + escalado(sis, 2);
        break;
    case Clase::Salud:
    case Clase::SaludEnTope:
        e.PER_COTIZASALUD = tasa.toDouble();
        r = escalado(tasa, 2);
        break;
    case Clase::SeguroTrabajador:
        e.TIENE_SEGURO = "S";
        p.TasaSeguroDesempleo = tasa.toDouble();
        r = escalado(tasa, 2);
        break;
    case Clase::SeguroEmpleador:
        d.Configuracion.PorcAporteSeguroEmpleador = tasa.toDouble();
        r = escalado(tasa, 2);
        par = true;
        break;
    case Clase::SisEmpleador:
        e.AFP_SIS = tasa.toDouble();
        r = escalado(tasa, 2);
        break;
    case Clase::Mutual:
    case Clase::Caja:
        e.PER_COTIZASALUD = 7;
        r = escalado(tasa, 2);
        break;
    case Clase::Gratificacion:
        e.PER_GRATIF = tasa.toInt();
        r = escalado(tasa, 2);
        break;
    case Clase::TopeGratificacion:
        p.FactorMinimo = tasa.toDouble();
        r = escalado(tasa, 2);
        break;
    case Clase::Impuesto:
        // The UTM is a whole number of pesos, so the integer work stays exact.
        utm = tasa.toLongLong();
        p.ValorUTM = utm;
        for (int i = 0; i < tramos.size(); ++i) {
            const QStringList c = tramos[i].split(' ');
            // Integers for the expected value; doubles for the program's own table.
            tabla.push_back({escalado(c[0], 2), escalado(c[1], 2), escalado(c[2], 4), escalado(c[3], 4)});
            p.Tramos[size_t(i)] = {c[0].toDouble(), c[1].toDouble(), c[2].toDouble(), c[3].toDouble()};
        }
        break;
    }

    // The exact value of base b as a numerator over `divisor`: a rate in
    // hundredths of a point over 10,000; the cap of the gratificación,
    // b x 4.75 / 12, as b x 475 / 1,200; the tax in ten-thousandths.
    const long long divisor = clase == Clase::TopeGratificacion ? 1200 : 10000;
    // A rate's numerator is b x r. For the tax, the first bracket with both ends inclusive wins,
    // clamped at 0. Example: b = 600,000 at UTM 30,000 falls in bracket 2; 600,000 x 500 - 30,000
    // x 6,750 = 97,500,000, over 10,000 = 9,750.
    const auto numerador = [&](long long b) -> long long {
        if (clase != Clase::Impuesto)
            return b * r;
        for (const Tramo &t : tabla)
            if (t.desde * utm <= 100 * b && 100 * b <= t.hasta * utm)
                return std::max(0LL, b * t.factor - utm * t.rebaja);
        return 0;
    };
    const auto esperado = [&](long long b) {
        const long long n = numerador(b);
        return par ? mitadPar(n, divisor) : mitadArriba(n, divisor);
    };
    // Each class runs through the routine the pay and its forms call.
    const auto programa = [&](long long b) -> long long {
        const double B = double(b);
        switch (clase) {
        case Clase::Afp:
            return qlonglong(CalculaDescuentos(d, e, fecha, B).CotizacionAfp);
        case Clase::AfpEnTope:
        case Clase::SaludEnTope: {
            // A cap of 100 UF of b / 100 pesos is b, under a taxable pay above it.
            p.ValorUF = B / 100;
            // p is the month's own parameters, so ValorUF is set again on every base.
            const DescuentosPago des = CalculaDescuentos(d, e, fecha, B + 1000000);
            return qlonglong(clase == Clase::AfpEnTope ? des.CotizacionAfp : des.CotizacionSaludLegal);
        }
        case Clase::Salud:
            return qlonglong(CalculaDescuentos(d, e, fecha, B).CotizacionSaludLegal);
        case Clase::SeguroTrabajador:
            return qlonglong(CalculaDescuentos(d, e, fecha, B).SeguroCesantia);
        case Clase::SeguroEmpleador:
            return qlonglong(AporteSeguroEmpleador(d, nullptr, e, B, fecha));
        case Clase::SisEmpleador: {
            PagoEmpleado pago;
            pago.TotalImponible = B;
            return qlonglong(AporteSis(d, nullptr, e, pago, fecha));
        }
        case Clase::Mutual:
            return PorcentajeExacto(tasa.toDouble(), B);
        case Clase::Caja:
            return qlonglong(ParteCajaSalud(e, tasa.toDouble(), B));
        case Clase::Gratificacion:
            // The salary is the base, so the gratification is 25 % of b.
            e.PER_SUELDO = B;
            return qlonglong(CalculaHaberesImponibles(d, p, e, fecha).Gratificacion);
        case Clase::TopeGratificacion:
            // The base is the minimum wage here: b x 4.75 / 12.
            p.SueldoMinimo = int(b);
            return qlonglong(TopeGratificacion(p));
        case Clase::Impuesto:
            return qlonglong(CalculaDescuentos(d, e, fecha, B).Impuesto);
        }
        return -1;
    };

    int probadas = 0, mitades = 0;
    QStringList fallas;
    int nFallas = 0;
    // Multiples of 250 are always tested; other bases only when their exact value ends in half a
    // peso.
    for (long long b = 400000; b <= 3000000; ++b) {
        // A remainder of exactly half the divisor is a tie.
        const bool mitad = 2 * (numerador(b) % divisor) == divisor;
        if (b % 250 != 0 && !mitad)
            continue;
        ++probadas;
        mitades += mitad;
        const long long v = programa(b), x = esperado(b);
        // All failures are counted; only the first five are listed.
        if (v != x && ++nFallas <= 5)
            fallas << QString("%1: %2, exacto %3").arg(b).arg(v).arg(x);
    }
    QVERIFY2(nFallas == 0, qPrintable(QString("%1 bases de %2 (%3 medios) difieren: ").arg(nFallas).arg(probadas).arg(mitades)
                                      + fallas.join("; ")));
    // Multiples of 250 from 400,000 to 3,000,000 inclusive: 2,600,000 / 250 + 1 = 10,401.
    QVERIFY(probadas >= 10401);
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestCalculoPago)
#include "test_calculo_pago.moc"
