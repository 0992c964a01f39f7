#include "core/actualiza_tablas.h"
#include "core/carpetas.h"
#include "core/cuotas_cierre.h"
#include "core/estado.h"
#include "core/libro_reabierto.h"
#include "core/mes_abierto.h"
#include "core/schema.h"
#include "movements/prestamos.h"
#include "movements/reportes_prestamos.h"
#include "platform/db/consulta.h"
#include "platform/report/fuentes.h"
#include "support/cifras_prueba.h"
#include "support/entorno_prueba.h"
#include "support/filas_prueba.h"
#include "support/textos_caben.h"

#include <QtTest>

namespace {

// The working month holds the workers the tests lend to: a loan is
// granted in the employment of the month it is typed in. `ingreso`: their
// hire date.
void contrataEnElMes(const QDate &ingreso = QDate(2001, 3, 1))
{
    const QString mes = CarpetaMes();
    QDir().mkpath(mes);
    db::creaTabla(mes, QStringLiteral("personal"), {{"PER_NUMRUT", "Char(10)"}, {"PER_FECING", "Date"}, {"PER_FECRET", "Date"}});
    for (const QString rut : {QStringLiteral("01234567-8"), QStringLiteral("11111111-1")}) {
        db::Consulta q(mes, QStringLiteral("insert into personal (PER_NUMRUT, PER_FECING) select :r, :f where not exists "
                                           "(select 1 from personal where PER_NUMRUT = :r)"));
        q.param(QStringLiteral("r"), rut).param(QStringLiteral("f"), ingreso.toString(Qt::ISODate)).ejecuta();
    }
}

// A year folder of company 001 worked in April 2004.
struct AnoPrueba {
    EntornoPrueba entorno;
    QString carpeta;
    AnoPrueba()
    {
        estado::CodEmpresa = QStringLiteral("001");
        estado::Periodo = RPeriodo::de(2004, 4);
        estado::Empresa.NombreEmpresa = QStringLiteral("COMERCIAL SUR");
        estado::Empresa.RutEmpresa = QStringLiteral("76086428-5");
        carpeta = CarpetaPeriodo();
        QDir().mkpath(carpeta);
        CreaTablasPeriodo(carpeta);
        contrataEnElMes();
    }
};

DatosPrestamo datos(const QString &rut, long long monto, int cuotas, int mes = 4, int ano = 2004)
{
    DatosPrestamo d;
    d.rut = rut;
    d.nombre = QStringLiteral("PEREZ SOTO JUAN");
    d.fecha = QDate(2004, 4, 10);
    d.glosa = QStringLiteral("compra");
    d.nombreCorto = QStringLiteral("prest");
    d.monto = monto;
    d.cuotas = cuotas;
    d.mesDesde = mes;
    d.anoDesde = ano;
    return d;
}

QStringList montos(const QList<CuotaPrestamo> &cuotas)
{
    QStringList r;
    for (const CuotaPrestamo &c : cuotas)
        r << QString::number(c.DET_MONTO);
    return r;
}

QStringList periodos(const QList<CuotaPrestamo> &cuotas)
{
    QStringList r;
    for (const CuotaPrestamo &c : cuotas)
        r << c.DET_FECHA;
    return r;
}

void ejecuta(const QString &carpeta, const QString &sql)
{
    db::Consulta q(carpeta, sql);
    q.ejecuta();
}

// The company works `periodo` ("MM/YYYY"); gives the year folder, made.
QString trabajaEn(const QString &periodo)
{
    int mes = 0, ano = 0;
    if (!LeePeriodoPrestamo(periodo, mes, ano))
        qFatal("bad period %s", qPrintable(periodo));
    estado::Periodo = RPeriodo::de(ano, mes);
    const QString carpeta = CarpetaPeriodo();
    QDir().mkpath(carpeta);
    CreaTablasPeriodo(carpeta);
    contrataEnElMes();
    return carpeta;
}

DatosPrestamo datosDesde(long long monto, int cuotas, const QString &desde)
{
    DatosPrestamo d = datos("01234567-8", monto, cuotas);
    LeePeriodoPrestamo(desde, d.mesDesde, d.anoDesde);
    d.fecha = QDate(d.anoDesde, d.mesDesde, 1);
    return d;
}

// "kk/n MM/AAAA monto pagada" for each instalment of loan 1, in table order.
QStringList filasCuotas(const QString &carpeta)
{
    QStringList r;
    for (const CuotaPrestamo &c : LeeCuotasPrestamo(carpeta, "01234567-8", 1))
        r << QStringLiteral("%1 %2 %3 %4").arg(c.DET_CUOTA, c.DET_FECHA).arg(c.DET_MONTO).arg(c.DET_PAGADO);
    return r;
}

// 90,000 in 3 from November 2026 in year folder `anio`, November's and
// December's instalments paid; December's closing copies the ledger into
// 2027 (whose folder it gives), then December is reopened from January
// 2027, recording the year's ledger as it finds it. The working month is
// December 2026.
// December of `anio` reopened (again): the ledgers recorded as it finds them.
// December of `ano` closed, as a closing leaves it (its mark): the next
// year's folder then holds a copy of its ledger. `reabierto`: opened again
// for changes since (its reopening mark alone).
void diciembreCerrado(int ano, bool reabierto = false)
{
    const QString carpeta = carpetaMesDe(estado::CodEmpresa, ano, 12);
    const RPeriodo diciembre = RPeriodo::de(ano, 12);
    QDir().mkpath(carpeta);
    CreaTablasMarcaMes(carpeta);
    AgregaMarcasMes(carpeta, diciembre, reabierto);
    if (reabierto)
        QuitaMarcaTrasCfg(carpeta, diciembre, false, [](const MarcasMes &) { return true; });
}

void registraReapertura(const QString &anio)
{
    {
        db::Transaccion t(CarpetaMes(), {{"anio", anio}});
        db::Consulta q(CarpetaMes());
        libro_reabierto::Registra(q, "main", "anio");
        t.confirma();
    }
    db::Consulta(CarpetaMes(), "DETACH DATABASE anio").ejecuta();
}

QString diciembreReabierto(const QString &anio)
{
    if (GuardaPrestamo(anio, datosDesde(90000, 3, "11/2026")) != 1)
        qFatal("the loan was not saved as 1");
    ejecuta(anio, "update detprest set DET_PAGADO = 'SI', DET_TOMA = 'M:' || DET_FECHA where DET_CUOTA in ('01/3', '02/3')");
    ejecuta(anio, "update prestamo set PRE_PAGADO = 2");
    const QString siguiente = trabajaEn("01/2027");
    for (const char *tabla : {"PRESTAMO", "DETPREST"})
        db::copiaTabla(anio, siguiente, tabla);
    trabajaEn("12/2026");
    QDir().mkpath(CarpetaMes());
    CreaTablasMensuales(CarpetaMes());
    diciembreCerrado(2026, true);
    registraReapertura(anio);
    return siguiente;
}

} // namespace

class TestPrestamos : public QObject {
    Q_OBJECT
private slots:
    void cuotas_data();
    void cuotas();
    void cuotasRechazadas();
    void numeracion();
    void cuotasSobreMontoRechazadas();
    void modificacionSoloTextosConservaCuotas();
    void modificacionDelMontoRegeneraCuotas();
    void modificacionConservaCuotasPagadas_data();
    void modificacionConservaCuotasPagadas();
    void cuotasSoloEnMesesConPago_data();
    void cuotasSoloEnMesesConPago();
    void eliminaPrestamoYCuotas();
    void cambiadoEnElAnoSiguiente_data();
    void cambiadoEnElAnoSiguiente();
    void cambioAnteriorALaReapertura_data();
    void cambioAnteriorALaReapertura();
    void cambioDelAnoReabiertoEnCadaAno_data();
    void cambioDelAnoReabiertoEnCadaAno();
    void primeraCuotaPagadaNoSeMueve_data();
    void primeraCuotaPagadaNoSeMueve();
    void modificaUnaCuota();
    void cuotaDeDosVentanas_data();
    void cuotaDeDosVentanas();
    void cuotaMovidaSoloAMesConPago_data();
    void cuotaMovidaSoloAMesConPago();
    void listaHastaFinDeMesYEleccionesDeImpresion();
    void hojaDiezColumnas();
    void reportes();
    void listaConNombreLargo();
    void empleoDelMesEnQueSeIngresa();
    void empleoDePrestamosGuardadosAntes_data();
    void empleoDePrestamosGuardadosAntes();
    void marcaDeLaVersionAnterior_data();
    void marcaDeLaVersionAnterior();
    void prestamoDeUnEmpleoTerminado_data();
    void prestamoDeUnEmpleoTerminado();
};

// A loan records the employment of the worker's record in the month it is
// typed in, whatever its «Fecha»; a change keeps it; a worker the month does
// not hold is refused in words, nothing saved.
void TestPrestamos::empleoDelMesEnQueSeIngresa()
{
    AnoPrueba a;
    ejecuta(CarpetaMes(), "update personal set PER_FECING = '2004-04-15' where PER_NUMRUT = '01234567-8'");
    DatosPrestamo d = datos("01234567-8", 9000, 3);
    d.fecha = QDate(2004, 4, 1);   // the screen's default: before the hire date
    QCOMPARE(GuardaPrestamo(a.carpeta, d), 1);
    QCOMPARE(LeePrestamo(a.carpeta, "01234567-8", 1).PRE_INGRESO, QDate(2004, 4, 15));
    QVERIFY(PrestamoDelEmpleo(LeePrestamo(a.carpeta, "01234567-8", 1).PRE_INGRESO, QDate(2004, 4, 15), QDate(2004, 5, 31)));
    // His record corrected afterwards: the loan keeps the employment it was granted in.
    ejecuta(CarpetaMes(), "update personal set PER_FECING = '2004-04-20' where PER_NUMRUT = '01234567-8'");
    d.numero = 1;
    d.monto = 12000;
    d.leida = LeePrestamo(a.carpeta, "01234567-8", 1).leida;
    GuardaPrestamo(a.carpeta, d);
    QCOMPARE(LeePrestamo(a.carpeta, "01234567-8", 1).PRE_INGRESO, QDate(2004, 4, 15));
    // Not in the month: refused, nothing written.
    try {
        GuardaPrestamo(a.carpeta, datos("22222222-2", 9000, 3));
        QFAIL("guardado");
    } catch (const ErrorPrestamo &e) {
        QCOMPARE(e.texto, QStringLiteral("El empleado 22222222-2 no está en el mes de trabajo: el Préstamo se ingresa en un "
                                         "mes que lo tenga contratado."));
    }
    bool hay = true;
    LeePrestamo(a.carpeta, "22222222-2", 1, &hay);
    QVERIFY(!hay);
}

void TestPrestamos::empleoDePrestamosGuardadosAntes_data()
{
    QTest::addColumn<QString>("fecha");    // PRE_FECHA; empty: none
    QTest::addColumn<QString>("desde");    // PRE_DESDE
    QTest::addColumn<QString>("rut");
    QTest::addColumn<QString>("empleo");   // PRE_INGRESO given; empty: none
    // His employments: hired 10/01/2026 (January's record) and again
    // 15/11/2026 (November's). The latest that began in or before the
    // month of the loan's «Fecha», else the first.
    QTest::newRow("fechado el 1 del mes de ingreso") << "2026-11-01" << "11/2026" << "01234567-8" << "2026-11-15";
    QTest::newRow("fechado en la primera relación") << "2026-10-20" << "12/2026" << "01234567-8" << "2026-01-10";
    QTest::newRow("fechado antes de todo ingreso") << "2025-12-01" << "01/2026" << "01234567-8" << "2026-01-10";
    QTest::newRow("sin fecha: el mes de su primera cuota") << "" << "12/2026" << "01234567-8" << "2026-11-15";
    // A worker no month holds: no employment to give.
    QTest::newRow("trabajador en ningún mes") << "2026-11-01" << "11/2026" << "99999999-9" << "";
}

// Loans stored before each recorded its employment get one, once, by the
// table update: never none while a month holds the worker.
void TestPrestamos::empleoDePrestamosGuardadosAntes()
{
    QFETCH(QString, fecha);
    QFETCH(QString, desde);
    QFETCH(QString, rut);
    QFETCH(QString, empleo);
    EntornoPrueba entorno;
    estado::CodEmpresa = QStringLiteral("001");
    const QString anio = trabajaEn("01/2026");
    ejecuta(CarpetaMes(), "update personal set PER_FECING = '2026-01-10'");
    trabajaEn("11/2026");
    ejecuta(CarpetaMes(), "update personal set PER_FECING = '2026-11-15'");
    db::Consulta q(anio, QStringLiteral("insert into PRESTAMO (PER_NUMRUT, PRE_NUMERO, PRE_FECHA, PRE_DESDE, PRE_MONTO, PRE_CUOTAS) "
                                        "values (:r, 1, :f, :d, 1000, 1)"));
    q.param(QStringLiteral("r"), rut).param(QStringLiteral("f"), fecha.isEmpty() ? QVariant() : QVariant(fecha))
        .param(QStringLiteral("d"), desde).ejecuta();
    // The table update of a folder at version 4 gives it.
    actualiza::RegistraVersion(anio, 4);
    actualiza::ActualizaCarpeta(anio, actualiza::Nivel::Periodo);
    QCOMPARE(actualiza::VersionCarpeta(anio), actualiza::VersionEsquema);
    QCOMPARE(LeePrestamo(anio, rut, 1).PRE_INGRESO, QDate::fromString(empleo, Qt::ISODate));
    // Once: a loan that has one keeps it.
    QCOMPARE(actualiza::AsignaEmpleoPrestamos(anio), 0);
    QCOMPARE(LeePrestamo(anio, rut, 1).PRE_INGRESO, QDate::fromString(empleo, Qt::ISODate));
}

void TestPrestamos::cuotas_data()
{
    QTest::addColumn<qlonglong>("monto");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QStringList>("meses");
    QTest::addColumn<QString>("primera");

    QTest::newRow("100.000 en 3") << 100000LL << 3 << 4 << QStringList{"33333", "33333", "33334"}
                                  << QStringList{"04/2004", "05/2004", "06/2004"} << "01/3";
    // 2.5 goes to the even 2; the last takes 4.
    QTest::newRow("10 en 4") << 10LL << 4 << 4 << QStringList{"2", "2", "2", "4"}
                             << QStringList{"04/2004", "05/2004", "06/2004", "07/2004"} << "01/4";
    // 1.5 rounds to 2 and would leave the last at -1: the regular ones are 9 div 6.
    QTest::newRow("9 en 6") << 9LL << 6 << 4 << QStringList{"1", "1", "1", "1", "1", "4"}
                            << QStringList{"04/2004", "05/2004", "06/2004", "07/2004", "08/2004", "09/2004"} << "01/6";
    QTest::newRow("noviembre en 4") << 4000LL << 4 << 11 << QStringList{"1000", "1000", "1000", "1000"}
                                    << QStringList{"11/2004", "12/2004", "01/2005", "02/2005"} << "01/4";
    QTest::newRow("cinco cuotas") << 50001LL << 5 << 4 << QStringList{"10000", "10000", "10000", "10000", "10001"}
                                  << QStringList{"04/2004", "05/2004", "06/2004", "07/2004", "08/2004"} << "01/5";
    QTest::newRow("una cuota") << 777LL << 1 << 12 << QStringList{"777"} << QStringList{"12/2004"} << "01/1";
    // 6 in 4: 1.5 goes to 2, 3 x 2 = 6 leaves 0 for the last.
    QTest::newRow("ultima en cero") << 6LL << 4 << 4 << QStringList{"1", "1", "1", "3"}
                                    << QStringList{"04/2004", "05/2004", "06/2004", "07/2004"} << "01/4";
}

void TestPrestamos::cuotas()
{
    QFETCH(qlonglong, monto);
    QFETCH(int, n);
    QFETCH(int, mes);
    QFETCH(QStringList, esperados);
    QFETCH(QStringList, meses);
    QFETCH(QString, primera);

    AnoPrueba a;
    const int numero = GuardaPrestamo(a.carpeta, datos("01234567-8", monto, n, mes));
    const QList<CuotaPrestamo> guardadas = LeeCuotasPrestamo(a.carpeta, "01234567-8", numero);
    QCOMPARE(montos(guardadas), esperados);
    QCOMPARE(periodos(guardadas), meses);
    QCOMPARE(guardadas.first().DET_CUOTA, primera);
    QCOMPARE(guardadas.last().DET_CUOTA, QStringLiteral("%1/%2").arg(n, 2, 10, QLatin1Char('0')).arg(n));
    for (const CuotaPrestamo &c : guardadas)
        QCOMPARE(c.DET_PAGADO, QStringLiteral("NO"));

    const Prestamo p = LeePrestamo(a.carpeta, "01234567-8", numero);
    QCOMPARE(p.PRE_DESDE, meses.first());
    QCOMPARE(p.PRE_APAGAR, meses.first());
    QCOMPARE(p.PRE_GLOSA, QStringLiteral("COMPRA"));
    QCOMPARE(p.PRE_NOMBRE, QStringLiteral("PREST"));
    QCOMPARE(p.PRE_CAJA, QStringLiteral("N"));
    QCOMPARE(p.PRE_LEASSING, QStringLiteral("N"));
    // A new loan has no paid count yet.
    db::Consulta q(a.carpeta, "select PRE_PAGADO from prestamo");
    q.abre();
    QVERIFY(q.campo("PRE_PAGADO").isNull());
}

void TestPrestamos::cuotasRechazadas()
{
    QVERIFY(CalculaCuotasPrestamo(5, 6, 1, 2004).isEmpty());
    QVERIFY(CalculaCuotasPrestamo(100, 0, 1, 2004).isEmpty());
    QCOMPARE(ValidaPrestamo(datos("1-9", 0, 3)), MsjSinMonto);
    QCOMPARE(ValidaPrestamo(datos("1-9", 100, 0)), MsjSinCuotas);
    QCOMPARE(ValidaPrestamo(datos("", 100, 3)), MsjSinEmpleado);
    QCOMPARE(ValidaPrestamo(datos("1-9", 100, 3, 4, 204)), MsjAnoCuatroDigitos);
    QCOMPARE(ValidaPrestamo(datos("1-9", 100, 3, 13)), MsjMesInvalido);
    QCOMPARE(ValidaPrestamo(datos("1-9", 100, 3)), QString());
    // Without a date the loan would be in no list and no print.
    DatosPrestamo sinFecha = datos("1-9", 100, 3);
    sinFecha.fecha = QDate();
    QCOMPARE(ValidaPrestamo(sinFecha), MsjSinFecha);
}

void TestPrestamos::numeracion()
{
    AnoPrueba a;
    QCOMPARE(SiguienteNumeroPrestamo(a.carpeta, "01234567-8"), 1);
    QCOMPARE(GuardaPrestamo(a.carpeta, datos("01234567-8", 1000, 2)), 1);
    QCOMPARE(GuardaPrestamo(a.carpeta, datos("01234567-8", 2000, 2)), 2);
    // Numbers are per employee.
    QCOMPARE(GuardaPrestamo(a.carpeta, datos("11111111-1", 2000, 2)), 1);
    EliminaPrestamo(a.carpeta, "01234567-8", 2);
    QCOMPARE(GuardaPrestamo(a.carpeta, datos("01234567-8", 3000, 3)), 2);
    QCOMPARE(LeeCuotasPrestamo(a.carpeta, "01234567-8", 2).size(), 3);

    // The next year already numbered loans of its own (the closing copies
    // this year's ledger there by worker and number): a loan entered in a
    // reopened month of this year takes a number neither year gave.
    estado::Periodo = RPeriodo::de(2005, 1);
    const QString siguiente = CarpetaPeriodo();
    QDir().mkpath(siguiente);
    CreaTablasPeriodo(siguiente);
    diciembreCerrado(2004);
    estado::Periodo = RPeriodo::de(2004, 4);
    ejecuta(siguiente, "insert into PRESTAMO (PER_NUMRUT, PRE_NUMERO, PRE_MONTO) values ('01234567-8', 5, 1000)");
    QCOMPARE(SiguienteNumeroPrestamo(a.carpeta, "01234567-8"), 6);
    QCOMPARE(SiguienteNumeroPrestamo(a.carpeta, "11111111-1"), 2);
    // An earlier year's numbers do not matter to a later one.
    QCOMPARE(SiguienteNumeroPrestamo(siguiente, "11111111-1"), 1);
}

void TestPrestamos::cuotasSobreMontoRechazadas()
{
    AnoPrueba a;
    QCOMPARE(ValidaPrestamo(datos("01234567-8", 5, 6)), MsjCuotasSobreMonto);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GuardaPrestamo(a.carpeta, datos("01234567-8", 5, 6)));
    db::Consulta q(a.carpeta, "select count(*) as n from prestamo");
    q.abre();
    QCOMPARE(q.entero("n"), 0);
}

void TestPrestamos::modificacionSoloTextosConservaCuotas()
{
    AnoPrueba a;
    GuardaPrestamo(a.carpeta, datos("01234567-8", 30000, 3));
    // Two closings went by.
    ejecuta(a.carpeta, "update prestamo set PRE_PAGADO = 2, PRE_APAGAR = '06/2004'");
    ejecuta(a.carpeta, "update detprest set DET_PAGADO = 'SI' where DET_FECHA in ('04/2004', '05/2004')");

    DatosPrestamo d = datos("01234567-8", 30000, 3);
    d.numero = 1;
    d.glosa = QStringLiteral("otra glosa");
    d.caja = true;
    GuardaPrestamo(a.carpeta, d);

    const QList<CuotaPrestamo> c = LeeCuotasPrestamo(a.carpeta, "01234567-8", 1);
    QCOMPARE(c.size(), 3);
    QCOMPARE(c.at(0).DET_PAGADO, QStringLiteral("SI"));
    QCOMPARE(c.at(1).DET_PAGADO, QStringLiteral("SI"));
    QCOMPARE(c.at(2).DET_PAGADO, QStringLiteral("NO"));
    const Prestamo p = LeePrestamo(a.carpeta, "01234567-8", 1);
    QCOMPARE(p.PRE_GLOSA, QStringLiteral("OTRA GLOSA"));
    QCOMPARE(p.PRE_PAGADO, 2);
    QCOMPARE(p.PRE_APAGAR, QStringLiteral("06/2004"));
    QCOMPARE(p.PRE_CAJA, QStringLiteral("S"));
    // The flags follow the loan onto its instalments.
    db::Consulta q(a.carpeta, "select count(*) as n from detprest where PRE_CAJA = 'S' and PRE_LEASSING = 'N'");
    q.abre();
    QCOMPARE(q.entero("n"), 3);
}

void TestPrestamos::modificacionDelMontoRegeneraCuotas()
{
    AnoPrueba a;
    GuardaPrestamo(a.carpeta, datos("01234567-8", 30000, 3));
    ejecuta(a.carpeta, "update prestamo set PRE_APAGAR = '05/2004'");

    // Nothing paid yet: the whole schedule is made again from the first month.
    DatosPrestamo d = datos("01234567-8", 40000, 4);
    d.numero = 1;
    // Both boxes ticked: the CCAF loan wins, a loan is never both.
    d.caja = true;
    d.leassing = true;
    GuardaPrestamo(a.carpeta, d);

    const QList<CuotaPrestamo> c = LeeCuotasPrestamo(a.carpeta, "01234567-8", 1);
    QCOMPARE(montos(c), (QStringList{"10000", "10000", "10000", "10000"}));
    for (const CuotaPrestamo &x : c)
        QCOMPARE(x.DET_PAGADO, QStringLiteral("NO"));
    const Prestamo p = LeePrestamo(a.carpeta, "01234567-8", 1);
    QCOMPARE(p.PRE_PAGADO, 0);
    QCOMPARE(p.PRE_APAGAR, QStringLiteral("04/2004"));
    QCOMPARE(p.PRE_MONTO, 40000LL);
    QCOMPARE(p.PRE_CAJA, QStringLiteral("S"));
    QCOMPARE(p.PRE_LEASSING, QStringLiteral("N"));
    db::Consulta q(a.carpeta, "select count(*) as n from prestamo");
    q.abre();
    QCOMPARE(q.entero("n"), 1);
}

void TestPrestamos::modificacionConservaCuotasPagadas_data()
{
    // 30,000 in 3 from February 2004, February and March closed (10,000
    // each paid), worked in April; the change is typed with the loan's own
    // first month.
    QTest::addColumn<qlonglong>("monto");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("cuotas");   // "kk/n MM/AAAA monto pagada"
    QTest::addColumn<QString>("error");

    // 40,000 - 20,000 paid = 20,000 in the 2 left, from April.
    QTest::newRow("más monto y cuotas")
        << 40000LL << 4
        << QStringList{"01/4 02/2004 10000 SI", "02/4 03/2004 10000 SI", "03/4 04/2004 10000 NO", "04/4 05/2004 10000 NO"}
        << QString();
    // 10,001 owed in 3: 3,333.67 rounds to 3,334 and the last takes 3,333.
    QTest::newRow("resto a la última")
        << 30001LL << 5
        << QStringList{"01/5 02/2004 10000 SI", "02/5 03/2004 10000 SI", "03/5 04/2004 3334 NO", "04/5 05/2004 3334 NO",
                       "05/5 06/2004 3333 NO"}
        << QString();
    // Paid off by the change: the amount is what was paid.
    QTest::newRow("queda pagado") << 20000LL << 2 << QStringList{"01/2 02/2004 10000 SI", "02/2 03/2004 10000 SI"} << QString();
    QTest::newRow("monto bajo lo pagado") << 15000LL << 3 << QStringList() << "menor que lo ya pagado en sus cuotas: $ 20,000";
    QTest::newRow("sin cuotas para el saldo") << 40000LL << 2 << QStringList() << "las cuotas deben ser más de 2";
    QTest::newRow("saldo menor que las cuotas") << 20001LL << 4 << QStringList() << "El saldo de $ 1 no alcanza para 2 cuotas";
}

// A change never writes a paid instalment back as owed (the worker would
// pay it twice), nor puts one in a month whose pay is closed.
void TestPrestamos::modificacionConservaCuotasPagadas()
{
    QFETCH(qlonglong, monto);
    QFETCH(int, n);
    QFETCH(QStringList, cuotas);
    QFETCH(QString, error);
    AnoPrueba a;
    // Saved in February, when its first month was the one worked.
    estado::Periodo = RPeriodo::de(2004, 2);
    contrataEnElMes();
    GuardaPrestamo(a.carpeta, datos("01234567-8", 30000, 3, 2));
    estado::Periodo = RPeriodo::de(2004, 4);
    ejecuta(a.carpeta, "update detprest set DET_PAGADO = 'SI' where DET_FECHA in ('02/2004', '03/2004')");
    ejecuta(a.carpeta, "update prestamo set PRE_PAGADO = 2, PRE_APAGAR = '04/2004'");

    const auto filas = [&] {
        QStringList r;
        for (const CuotaPrestamo &c : LeeCuotasPrestamo(a.carpeta, "01234567-8", 1))
            r << QStringLiteral("%1 %2 %3 %4").arg(c.DET_CUOTA, c.DET_FECHA).arg(c.DET_MONTO).arg(c.DET_PAGADO);
        return r;
    };
    const QStringList antes = filas();
    DatosPrestamo d = datos("01234567-8", monto, n, 2);
    d.numero = 1;
    try {
        GuardaPrestamo(a.carpeta, d);
        QVERIFY2(error.isEmpty(), "el cambio debía rechazarse");
    } catch (const ErrorPrestamo &e) {
        QVERIFY2(!error.isEmpty(), qPrintable(e.texto));
        QVERIFY2(e.texto.contains(error), qPrintable(e.texto));
        // Nothing changed.
        QCOMPARE(filas(), antes);
        QCOMPARE(LeePrestamo(a.carpeta, "01234567-8", 1).PRE_MONTO, 30000LL);
        return;
    }
    QCOMPARE(filas(), cuotas);
    const Prestamo p = LeePrestamo(a.carpeta, "01234567-8", 1);
    QCOMPARE(p.PRE_MONTO, monto);
    QCOMPARE(p.PRE_PAGADO, 2);
    QCOMPARE(p.cancelado(), n == 2);
    // April is owed first, or was the last named when the change paid it off.
    QCOMPARE(p.PRE_APAGAR, QStringLiteral("04/2004"));
}

void TestPrestamos::cuotasSoloEnMesesConPago_data()
{
    // A loan already saved ("monto n desde", while its first month was the
    // working one; empty for none) with some instalments deducted by closed
    // pays; then the months closed, the month worked, and the loan typed.
    QTest::addColumn<QString>("previo");
    QTest::addColumn<QStringList>("pagadas");
    QTest::addColumn<QStringList>("cerrados");
    QTest::addColumn<QString>("trabajo");
    QTest::addColumn<qlonglong>("monto");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QStringList>("cuotas");   // "kk/n MM/AAAA monto pagada"
    QTest::addColumn<QString>("error");

    // December worked, November closed: 01/3 would stay owed in November for good.
    QTest::newRow("primera cuota en mes cerrado")
        << QString() << QStringList() << QStringList{"10/2026", "11/2026"} << "12/2026" << 90000LL << 3 << "11/2026"
        << QStringList() << "La Primera Cuota 11/2026 es de un mes cerrado: debe caer desde 12/2026 en adelante.";
    QTest::newRow("primera cuota en el mes de trabajo")
        << QString() << QStringList() << QStringList{"10/2026", "11/2026"} << "12/2026" << 90000LL << 3 << "12/2026"
        << QStringList{"01/3 12/2026 30000 NO", "02/3 01/2027 30000 NO", "03/3 02/2027 30000 NO"} << QString();
    // March worked, January reopened: February is closed and its pay does
    // not run again, so the instalments go around it.
    QTest::newRow("mes reabierto: el reparto salta el mes cerrado")
        << QString() << QStringList() << QStringList{"12/2026", "02/2027"} << "01/2027" << 90000LL << 3 << "01/2027"
        << QStringList{"01/3 01/2027 30000 NO", "02/3 03/2027 30000 NO", "03/3 04/2027 30000 NO"} << QString();
    QTest::newRow("mes reabierto: dos meses cerrados después")
        << QString() << QStringList() << QStringList{"02/2027", "03/2027"} << "01/2027" << 40000LL << 4 << "01/2027"
        << QStringList{"01/4 01/2027 10000 NO", "02/4 04/2027 10000 NO", "03/4 05/2027 10000 NO", "04/4 06/2027 10000 NO"}
        << QString();
    QTest::newRow("mes reabierto: primera cuota en el mes cerrado siguiente")
        << QString() << QStringList() << QStringList{"12/2026", "02/2027"} << "01/2027" << 90000LL << 3 << "02/2027"
        << QStringList() << "La Primera Cuota 02/2027 es de un mes cerrado: debe caer en 01/2027 o desde 03/2027 en adelante.";
    QTest::newRow("mes reabierto: primera cuota en el mes de vuelta")
        << QString() << QStringList() << QStringList{"12/2026", "02/2027"} << "01/2027" << 90000LL << 3 << "03/2027"
        << QStringList{"01/3 03/2027 30000 NO", "02/3 04/2027 30000 NO", "03/3 05/2027 30000 NO"} << QString();
    // A change of 60,000 in 2 to 90,000 in 3 typed in the reopened January.
    QTest::newRow("mes reabierto: préstamo cambiado")
        << "60000 2 01/2027" << QStringList() << QStringList{"02/2027"} << "01/2027" << 90000LL << 3 << "01/2027"
        << QStringList{"01/3 01/2027 30000 NO", "02/3 03/2027 30000 NO", "03/3 04/2027 30000 NO"} << QString();
    // January's first closing deducted 01/3: 120,000 - 30,000 = 90,000 in
    // the 2 left, from March (February is closed).
    QTest::newRow("mes reabierto: cambiado con una cuota pagada")
        << "90000 3 01/2027" << QStringList{"01/3"} << QStringList{"02/2027"} << "01/2027" << 120000LL << 3 << "01/2027"
        << QStringList{"01/3 01/2027 30000 SI", "02/3 03/2027 45000 NO", "03/3 04/2027 45000 NO"} << QString();
    // The loan's own first month, closed since, is kept by a change: what is
    // owed goes from the working month (66,000 - 20,000 = 46,000 in 2).
    QTest::newRow("cambio que conserva su primer mes cerrado")
        << "60000 3 11/2026" << QStringList{"01/3"} << QStringList{"11/2026"} << "12/2026" << 66000LL << 3 << "11/2026"
        << QStringList{"01/3 11/2026 20000 SI", "02/3 12/2026 23000 NO", "03/3 01/2027 23000 NO"} << QString();
    // Nothing deducted in November (no pay took it): the whole loan is owed
    // from December, not written back into the closed month.
    QTest::newRow("cambio sin cuotas pagadas que conserva su primer mes cerrado")
        << "60000 3 11/2026" << QStringList() << QStringList{"11/2026"} << "12/2026" << 90000LL << 3 << "11/2026"
        << QStringList{"01/3 12/2026 30000 NO", "02/3 01/2027 30000 NO", "03/3 02/2027 30000 NO"} << QString();
    QTest::newRow("cambio a un primer mes cerrado")
        << "60000 3 12/2026" << QStringList() << QStringList{"11/2026"} << "12/2026" << 60000LL << 3 << "11/2026"
        << QStringList() << "La Primera Cuota 11/2026 es de un mes cerrado: debe caer desde 12/2026 en adelante.";
}

// No instalment is written into a month whose pay will not run again:
// before the working month, or closed after a month reopened for changes.
void TestPrestamos::cuotasSoloEnMesesConPago()
{
    QFETCH(QString, previo);
    QFETCH(QStringList, pagadas);
    QFETCH(QStringList, cerrados);
    QFETCH(QString, trabajo);
    QFETCH(qlonglong, monto);
    QFETCH(int, n);
    QFETCH(QString, desde);
    QFETCH(QStringList, cuotas);
    QFETCH(QString, error);
    AnoPrueba a;
    // The year folders first: one the company's closings name must exist.
    trabajaEn(trabajo);
    DatosPrestamo d = datosDesde(monto, n, desde);
    if (!previo.isEmpty()) {
        const QStringList w = previo.split(' ');
        const QString carpeta = trabajaEn(w[2]);
        QCOMPARE(GuardaPrestamo(carpeta, datosDesde(w[0].toLongLong(), w[1].toInt(), w[2])), 1);
        for (const QString &c : pagadas)
            ejecuta(carpeta, QStringLiteral("update detprest set DET_PAGADO = 'SI' where DET_CUOTA = '%1'").arg(c));
        ejecuta(carpeta, QStringLiteral("update prestamo set PRE_PAGADO = %1").arg(pagadas.size()));
        d.numero = 1;
    }
    for (const QString &c : cerrados)
        QVERIFY(CierraMes(c.mid(3, 4).toInt(), c.left(2).toInt()));
    const QString carpeta = trabajaEn(trabajo);
    const QStringList antes = filasCuotas(carpeta);
    try {
        QCOMPARE(GuardaPrestamo(carpeta, d), 1);
        QVERIFY2(error.isEmpty(), "el préstamo debía rechazarse");
    } catch (const ErrorPrimeraCuota &e) {
        QCOMPARE(e.texto, error);
        // Nothing written: the loan stays as it was, or is not there.
        QCOMPARE(filasCuotas(carpeta), antes);
        bool hay = false;
        const Prestamo p = LeePrestamo(carpeta, "01234567-8", 1, &hay);
        QCOMPARE(hay, !previo.isEmpty());
        if (hay)
            QCOMPARE(p.PRE_MONTO, previo.section(' ', 0, 0).toLongLong());
        return;
    }
    QCOMPARE(filasCuotas(carpeta), cuotas);
    const Prestamo p = LeePrestamo(carpeta, "01234567-8", 1);
    QCOMPARE(p.PRE_DESDE, desde);
    QCOMPARE(p.PRE_PAGADO, int(pagadas.size()));
    // The list's next instalment is the first one owed.
    for (const QString &c : cuotas)
        if (c.endsWith(" NO")) {
            QCOMPARE(p.PRE_APAGAR, c.section(' ', 1, 1));
            break;
        }
}

void TestPrestamos::eliminaPrestamoYCuotas()
{
    AnoPrueba a;
    GuardaPrestamo(a.carpeta, datos("01234567-8", 1000, 2));
    GuardaPrestamo(a.carpeta, datos("01234567-8", 3000, 3));
    EliminaPrestamo(a.carpeta, "01234567-8", 1);
    db::Consulta q(a.carpeta, "select count(*) as n, min(DET_NUMERO) as num from detprest");
    q.abre();
    QCOMPARE(q.entero("n"), 3);
    QCOMPARE(q.entero("num"), 2);
    bool hay = true;
    LeePrestamo(a.carpeta, "01234567-8", 1, &hay);
    QVERIFY(!hay);
}

void TestPrestamos::cambiadoEnElAnoSiguiente_data()
{
    QTest::addColumn<QString>("cambio");     // what January 2027 did to its copy
    QTest::addColumn<QString>("rechazo");    // why reopened December refuses to touch it
    QTest::addColumn<QString>("estado");     // beside it in the list
    QTest::addColumn<QList<double>>("totales");   // paid and owed in 2027
    const QString quien = "El préstamo 1 de PEREZ SOTO JUAN ";
    // 90,000 in 3 from November 2026, November's and December's paid: 30,000 each.
    QTest::newRow("nada") << QString() << QString() << QString() << QList<double>();
    QTest::newRow("cuota pagada") << "paga"
                                  << quien + "ya tiene cuotas pagadas en 2027: modifíquelo en el mes actual, enero de 2027."
                                  << "Con cuotas pagadas en 2027" << QList<double>{90000, 0};
    // 120,000 in 4: the two paid become 01/4 and 02/4, and 60,000 is owed
    // in two of 30,000 from January. Nothing more was paid in 2027.
    QTest::newRow("cambiado, sus cuotas pagadas renumeradas")
        << "cambia" << quien + "ya fue modificado en 2027: modifíquelo en el mes actual, enero de 2027."
        << "Modificado en 2027" << QList<double>{60000, 60000};
    QTest::newRow("eliminado") << "elimina"
                               << quien + "ya fue eliminado en 2027: ingrese lo que corresponda en el mes actual, enero de 2027."
                               << "Eliminado en 2027" << QList<double>();
    // A settlement of 31/12/2026 saved in the reopened December took 03/3
    // in both years' ledgers alike; 2027's copy still names the next
    // instalment its own January closing had reached, 2026's the one its
    // own closings left: a paid-off loan has none, and 2027 did nothing.
    QTest::newRow("saldado en ambos años, con otra próxima cuota") << "saldado" << QString() << QString() << QList<double>();
}

// December 2026 reopened from January 2027, whose copy of the ledger the
// clerk changed since: the reopened month refuses the loan in words of what
// 2027 did, and tells the list what 2027 holds.
void TestPrestamos::cambiadoEnElAnoSiguiente()
{
    QFETCH(QString, cambio);
    QFETCH(QString, rechazo);
    QFETCH(QString, estado);
    QFETCH(QList<double>, totales);
    AnoPrueba a;
    const QString anio = trabajaEn("11/2026");
    const QString siguiente = diciembreReabierto(anio);

    trabajaEn("01/2027");
    if (cambio == "paga")
        ejecuta(siguiente, "update detprest set DET_PAGADO = 'SI' where DET_CUOTA = '03/3'");
    else if (cambio == "cambia") {
        DatosPrestamo d = datosDesde(120000, 4, "11/2026");
        d.numero = 1;
        QCOMPARE(GuardaPrestamo(siguiente, d), 1);
    }
    else if (cambio == "elimina")
        EliminaPrestamo(siguiente, "01234567-8", 1);
    else if (cambio == "saldado")
        for (const QString &carpeta : {anio, siguiente}) {
            ejecuta(carpeta, "update detprest set DET_PAGADO = 'SI', DET_TOMA = 'F:2026-12-31' where DET_CUOTA = '03/3'");
            ejecuta(carpeta, QStringLiteral("update prestamo set PRE_PAGADO = 3, PRE_APAGAR = '%1'")
                                 .arg(carpeta == anio ? "12/2026" : "01/2027"));
        }
    if (cambio == "cambia")
        QCOMPARE(filasCuotas(siguiente), (QStringList{"01/4 11/2026 30000 SI", "02/4 12/2026 30000 SI",
                                                      "03/4 01/2027 30000 NO", "04/4 02/2027 30000 NO"}));

    trabajaEn("12/2026");
    QCOMPARE(PrestamoCambiadoEnOtroAno(anio, "01234567-8", 1), rechazo);
    const QHash<QString, PrestamoEnOtroAno> otros = PrestamosCambiadosEnOtroAno(anio);
    QCOMPARE(otros.size(), estado.isEmpty() ? 0 : 1);
    const PrestamoEnOtroAno p = otros.value(PrestamoClave("01234567-8", 1));
    QCOMPARE(p.estado, estado);
    if (estado.isEmpty())
        return;
    QCOMPARE(p.ano, 2027);
    QCOMPARE(p.eliminado, totales.isEmpty());
    if (!totales.isEmpty()) {
        QCOMPARE(p.totales.pagado, totales.at(0));
        QCOMPARE(p.totales.impago, totales.at(1));
    }
    QVERIFY_THROWS_EXCEPTION(ErrorPrestamo, EliminaPrestamo(anio, "01234567-8", 1));
}

void TestPrestamos::cambioAnteriorALaReapertura_data()
{
    QTest::addColumn<QString>("cambio");   // what January 2027 did before December was reopened again
    QTest::newRow("cuota pagada") << "paga";
    QTest::newRow("cambiado") << "cambia";
    QTest::newRow("eliminado") << "elimina";
}

// What January 2027 did to its copy before December was reopened is no
// change made since the reopening: the list names no loan for it (the
// change itself is still refused, the loan there being another one).
// Done again after that reopening, it is named.
void TestPrestamos::cambioAnteriorALaReapertura()
{
    QFETCH(QString, cambio);
    AnoPrueba a;
    const QString anio = trabajaEn("11/2026");
    const QString siguiente = diciembreReabierto(anio);
    trabajaEn("01/2027");
    if (cambio == "paga") {
        ejecuta(siguiente, "update detprest set DET_PAGADO = 'SI' where DET_CUOTA = '03/3'");
    } else if (cambio == "cambia") {
        DatosPrestamo d = datosDesde(120000, 4, "11/2026");
        d.numero = 1;
        QCOMPARE(GuardaPrestamo(siguiente, d), 1);
    } else {
        EliminaPrestamo(siguiente, "01234567-8", 1);
    }
    trabajaEn("12/2026");
    registraReapertura(anio);
    QVERIFY(!PrestamoCambiadoEnOtroAno(anio, "01234567-8", 1).isEmpty());
    QVERIFY(PrestamosCambiadosEnOtroAno(anio).isEmpty());
    // After this reopening 2027 changes the loan again: named.
    if (cambio == "elimina")
        return;
    trabajaEn("01/2027");
    if (cambio == "paga")
        ejecuta(siguiente, "update detprest set DET_MONTO = 29000 where DET_CUOTA = '03/3'");
    else
        ejecuta(siguiente, "update detprest set DET_PAGADO = 'SI' where DET_CUOTA = '03/4'");
    trabajaEn("12/2026");
    QCOMPARE(PrestamosCambiadosEnOtroAno(anio).size(), 1);
}

void TestPrestamos::cambioDelAnoReabiertoEnCadaAno_data()
{
    QTest::addColumn<QString>("cambio");        // what reopened December does
    QTest::addColumn<QStringList>("cuotas");    // loan 1's instalments in 2027 after it
    QTest::addColumn<bool>("rechazado");
    // 90,000 in 3 from 11/2026, 01/3 and 02/3 paid: 30,000 each.
    // 120,000 in 4: the paid two become 01/4 and 02/4, the 60,000 left is
    // owed in two of 30,000 from January.
    QTest::newRow("cambiado") << "cambia"
                              << QStringList{"01/4 11/2026 30000 SI", "02/4 12/2026 30000 SI", "03/4 01/2027 30000 NO",
                                             "04/4 02/2027 30000 NO"}
                              << false;
    QTest::newRow("glosa") << "glosa"
                           << QStringList{"01/3 11/2026 30000 SI", "02/3 12/2026 30000 SI", "03/3 01/2027 30000 NO"} << false;
    QTest::newRow("cuota movida") << "cuota"
                                  << QStringList{"01/3 11/2026 30000 SI", "02/3 12/2026 30000 SI", "03/3 02/2027 30000 NO"}
                                  << false;
    QTest::newRow("eliminado") << "elimina" << QStringList() << false;
    QTest::newRow("nuevo") << "nuevo"
                           << QStringList{"01/3 11/2026 30000 SI", "02/3 12/2026 30000 SI", "03/3 01/2027 30000 NO"} << false;
    // January typed loan 2 of its own, which December never held: a
    // deletion of it in December does not reach it.
    QTest::newRow("otro préstamo de 2027") << "elimina 2"
                                           << QStringList{"01/3 11/2026 30000 SI", "02/3 12/2026 30000 SI",
                                                          "03/3 01/2027 30000 NO"}
                                           << true;
    // Nine later years hold copies, more than one transaction attaches:
    // refused whole rather than left half-written.
    QTest::newRow("nueve años siguientes") << "cambia 2035"
                                           << QStringList{"01/3 11/2026 30000 SI", "02/3 12/2026 30000 SI",
                                                          "03/3 01/2027 30000 NO"}
                                           << true;
}

// A write of a loan in a reopened month of an earlier year reaches every
// later year's copy of the ledger in its own transaction: each year then
// holds the loan as the reopened one does, and the list says of no loan
// that a later year changed it. One the later copies cannot take is
// refused, changing nothing.
void TestPrestamos::cambioDelAnoReabiertoEnCadaAno()
{
    QFETCH(QString, cambio);
    QFETCH(QStringList, cuotas);
    QFETCH(bool, rechazado);
    AnoPrueba a;
    const QString anio = trabajaEn("11/2026");
    const QString siguiente = diciembreReabierto(anio);
    if (cambio == "elimina 2")
        ejecuta(siguiente, "insert into PRESTAMO (PER_NUMRUT, PRE_NUMERO, PRE_MONTO, PRE_CUOTAS) values ('01234567-8', 2, 40000, 2)");
    if (cambio == "cambia 2035")
        for (int ano = 2028; ano <= 2035; ++ano) {
            const QString carpeta = carpetaEmpresaDe("001") + QStringLiteral("/Periodo%1").arg(ano);
            QDir().mkpath(carpeta);
            for (const char *tabla : {"PRESTAMO", "DETPREST"})
                db::copiaTabla(siguiente, carpeta, tabla);
            diciembreCerrado(ano - 1);
        }
    const QString antes = LibroPrestamosEntero(anio);
    const QString copiaAntes = LibroPrestamosEntero(siguiente);
    try {
        if (cambio.startsWith("cambia")) {
            DatosPrestamo d = datosDesde(120000, 4, "11/2026");
            d.numero = 1;
            GuardaPrestamo(anio, d);
        } else if (cambio == "glosa") {
            DatosPrestamo d = datosDesde(90000, 3, "11/2026");
            d.numero = 1;
            d.glosa = QStringLiteral("otra glosa");
            GuardaPrestamo(anio, d);
        } else if (cambio == "cuota") {
            QVERIFY(ModificaCuotaPrestamo(anio, "01234567-8", 1, "03/3", "02/2027", 30000));
        } else if (cambio == "elimina") {
            EliminaPrestamo(anio, "01234567-8", 1);
        } else if (cambio == "elimina 2") {
            EliminaPrestamo(anio, "01234567-8", 2);
        } else if (cambio == "nuevo") {
            QCOMPARE(GuardaPrestamo(anio, datosDesde(20000, 2, "12/2026")), 2);
        }
        QVERIFY(!rechazado);
    } catch (const ErrorPrestamo &e) {
        QVERIFY2(rechazado, qPrintable(e.texto));
        QVERIFY2(e.texto.contains("No se grabó nada."), qPrintable(e.texto));
        QCOMPARE(LibroPrestamosEntero(anio), antes);
        QCOMPARE(LibroPrestamosEntero(siguiente), copiaAntes);
    }
    QCOMPARE(filasCuotas(siguiente), cuotas);
    if (!rechazado)
        QCOMPARE(LibroPrestamosEntero(siguiente), LibroPrestamosEntero(anio));
    QVERIFY(PrestamosCambiadosEnOtroAno(anio).isEmpty());
}

void TestPrestamos::primeraCuotaPagadaNoSeMueve_data()
{
    // 30,000 in 3 from February 2004, February's instalment paid by its
    // closed pay, worked in April; «Modificar» typed with this first month.
    QTest::addColumn<QString>("primera");
    QTest::addColumn<QString>("error");
    // The loan's own first month, the paid instalment's: a new plan from it.
    QTest::newRow("la misma") << "02/2004" << QString();
    // Later: the loan would say so while 01/3 stays deducted in February.
    QTest::newRow("posterior") << "05/2004"
                               << "La cuota 01/3 ya está pagada en 02/2004: la Primera Cuota no puede pasar a 05/2004. "
                                  "Deje la Primera Cuota en 02/2004";
    QTest::newRow("el mes de trabajo") << "04/2004" << "La cuota 01/3 ya está pagada en 02/2004";
    // A closed month is refused as such.
    QTest::newRow("un mes cerrado") << "03/2004" << "es de un mes cerrado";
}

// The loan's first due month is always its first instalment's: a change
// asking for another one while that instalment stays where a closed pay
// deducted it is refused in words, nothing saved.
void TestPrestamos::primeraCuotaPagadaNoSeMueve()
{
    QFETCH(QString, primera);
    QFETCH(QString, error);
    AnoPrueba a;
    estado::Periodo = RPeriodo::de(2004, 2);
    contrataEnElMes();
    GuardaPrestamo(a.carpeta, datos("01234567-8", 30000, 3, 2));
    estado::Periodo = RPeriodo::de(2004, 4);
    ejecuta(a.carpeta, "update detprest set DET_PAGADO = 'SI' where DET_FECHA = '02/2004'");
    ejecuta(a.carpeta, "update prestamo set PRE_PAGADO = 1, PRE_APAGAR = '03/2004'");
    const QString antes = LibroPrestamosEntero(a.carpeta);
    int mes = 0, ano = 0;
    QVERIFY(LeePeriodoPrestamo(primera, mes, ano));
    DatosPrestamo d = datos("01234567-8", 30000, 3, mes, ano);
    d.numero = 1;
    try {
        GuardaPrestamo(a.carpeta, d);
        QVERIFY2(error.isEmpty(), "el cambio debía rechazarse");
    } catch (const ErrorPrimeraCuota &e) {
        QVERIFY2(!error.isEmpty(), qPrintable(e.texto));
        QVERIFY2(e.texto.contains(error), qPrintable(e.texto));
        QCOMPARE(LibroPrestamosEntero(a.carpeta), antes);
        return;
    }
    const Prestamo p = LeePrestamo(a.carpeta, "01234567-8", 1);
    const QList<CuotaPrestamo> c = LeeCuotasPrestamo(a.carpeta, "01234567-8", 1);
    QCOMPARE(p.PRE_DESDE, c.first().DET_FECHA);
}

void TestPrestamos::modificaUnaCuota()
{
    AnoPrueba a;
    GuardaPrestamo(a.carpeta, datos("01234567-8", 30000, 3));
    QVERIFY(ModificaCuotaPrestamo(a.carpeta, "01234567-8", 1, "02/3", "09/2004", 12345));
    QVERIFY(!ModificaCuotaPrestamo(a.carpeta, "01234567-8", 1, "04/3", "09/2004", 1));
    const QList<CuotaPrestamo> c = LeeCuotasPrestamo(a.carpeta, "01234567-8", 1);
    QCOMPARE(periodos(c), (QStringList{"04/2004", "09/2004", "06/2004"}));
    QCOMPARE(montos(c), (QStringList{"10000", "12345", "10000"}));
    QCOMPARE(LeePrestamo(a.carpeta, "01234567-8", 1).PRE_MONTO, 30000LL);
    // The next instalment is the earliest month owed, wherever it stands.
    QVERIFY(ModificaCuotaPrestamo(a.carpeta, "01234567-8", 1, "01/3", "08/2004", 10000));
    QCOMPARE(LeePrestamo(a.carpeta, "01234567-8", 1).PRE_APAGAR, QStringLiteral("06/2004"));

    // A paid instalment stays as the closed pay deducted it, and none goes
    // into a month before the working one (April): no pay would take it.
    ejecuta(a.carpeta, "update detprest set DET_PAGADO = 'SI' where DET_CUOTA = '03/3'");
    QVERIFY_THROWS_EXCEPTION(ErrorPrestamo, ModificaCuotaPrestamo(a.carpeta, "01234567-8", 1, "03/3", "07/2004", 10000));
    QVERIFY_THROWS_EXCEPTION(ErrorPrestamo, ModificaCuotaPrestamo(a.carpeta, "01234567-8", 1, "02/3", "03/2004", 12345));
    QCOMPARE(periodos(LeeCuotasPrestamo(a.carpeta, "01234567-8", 1)), (QStringList{"08/2004", "09/2004", "06/2004"}));
    QVERIFY(ModificaCuotaPrestamo(a.carpeta, "01234567-8", 1, "02/3", "04/2004", 12345));

    int mes = 0, ano = 0;
    QVERIFY(LeePeriodoPrestamo("09/2004", mes, ano));
    QCOMPARE(mes, 9);
    QVERIFY(!LeePeriodoPrestamo("13/2004", mes, ano));
    QVERIFY(!LeePeriodoPrestamo("1/2004", mes, ano));
}

void TestPrestamos::cuotaDeDosVentanas_data()
{
    // Window A shows 90,000 in 3 from April 2004 (30,000 each) and opens
    // 03/3; window B saves first; A then moves 03/3 to 09/2004 with the
    // 30,000 it shows.
    QTest::addColumn<QString>("otra");
    QTest::addColumn<QString>("error");   // empty: A's move is saved
    QTest::newRow("otro plan") << "cambia 120000 3"
                               << "modificó este préstamo mientras usted editaba su cuota 03/3: la cuota 03/3 es ahora de "
                                  "$ 40,000 con período de pago 06/2004 (el préstamo es ahora de $ 120,000 en 3 cuotas)";
    QTest::newRow("menos cuotas") << "cambia 90000 2" << "la cuota 03/3 ya no existe (el préstamo es ahora de $ 90,000 en 2 cuotas)";
    QTest::newRow("la misma cuota movida") << "mueve 03/3" << "la cuota 03/3 es ahora de $ 30,000 con período de pago 08/2004";
    QTest::newRow("eliminado") << "elimina" << "eliminó este préstamo mientras usted editaba su cuota 03/3";
    // What does not touch the instalment nor its plan leaves A's move free.
    QTest::newRow("otra cuota movida") << "mueve 02/3" << QString();
    QTest::newRow("otra glosa") << "glosa" << QString();
}

// Two windows: a move saved over an instalment another window changed (or
// over its loan's new plan) would put back an amount of the old plan, and
// the instalments would no longer add up to the loan. Refused in words,
// nothing written, as often as it is tried.
void TestPrestamos::cuotaDeDosVentanas()
{
    QFETCH(QString, otra);
    QFETCH(QString, error);
    AnoPrueba a;
    const QString rut = QStringLiteral("01234567-8");
    GuardaPrestamo(a.carpeta, datos(rut, 90000, 3));
    // Window A reads the loan and its instalments.
    const CuotaComoLeida leida{LeePrestamo(a.carpeta, rut, 1), LeeCuotasPrestamo(a.carpeta, rut, 1).at(2)};
    // Window B saves.
    DatosPrestamo d = datos(rut, 90000, 3);
    d.numero = 1;
    if (otra == "cambia 120000 3") {
        d.monto = 120000;
        GuardaPrestamo(a.carpeta, d);
    } else if (otra == "cambia 90000 2") {
        d.cuotas = 2;
        GuardaPrestamo(a.carpeta, d);
    } else if (otra == "glosa") {
        d.glosa = QStringLiteral("otra glosa");
        GuardaPrestamo(a.carpeta, d);
    } else if (otra == "mueve 03/3") {
        QVERIFY(ModificaCuotaPrestamo(a.carpeta, rut, 1, "03/3", "08/2004", 30000));
    } else if (otra == "mueve 02/3") {
        QVERIFY(ModificaCuotaPrestamo(a.carpeta, rut, 1, "02/3", "07/2004", 30000));
    } else {
        EliminaPrestamo(a.carpeta, rut, 1);
    }
    const QString antes = LibroPrestamosEntero(a.carpeta);
    for (int vez = 0; vez < 2; ++vez) {
        try {
            QVERIFY(ModificaCuotaPrestamo(a.carpeta, rut, 1, "03/3", "09/2004", 30000, &leida));
            QVERIFY2(error.isEmpty(), "la cuota debía rechazarse");
            QCOMPARE(LeeCuotasPrestamo(a.carpeta, rut, 1).at(2).DET_FECHA, QStringLiteral("09/2004"));
            return;
        } catch (const ErrorFilaCambiada &e) {
            QVERIFY2(!error.isEmpty(), qPrintable(e.texto));
            QVERIFY2(e.texto.contains(error), qPrintable(e.texto));
            QVERIFY2(e.texto.contains("No se grabó nada."), qPrintable(e.texto));
            QCOMPARE(LibroPrestamosEntero(a.carpeta), antes);
        }
    }
}

void TestPrestamos::cuotaMovidaSoloAMesConPago_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("error");   // empty: moved
    const QString permitidos = QStringLiteral("la cuota debe caer en 01/2027 o desde 03/2027 en adelante.");
    QTest::newRow("al mes cerrado entre el reabierto y el de vuelta")
        << "02/2027" << "El período de pago 02/2027 es de un mes cerrado: " + permitidos;
    QTest::newRow("antes del mes reabierto") << "12/2026" << "El período de pago 12/2026 es de un mes cerrado: " + permitidos;
    QTest::newRow("al mes reabierto") << "01/2027" << QString();
    QTest::newRow("al mes de vuelta") << "03/2027" << QString();
}

// "Ver Detalle" in January reopened from March: February's pay is closed
// and does not run again, so no instalment may be moved there.
void TestPrestamos::cuotaMovidaSoloAMesConPago()
{
    QFETCH(QString, periodo);
    QFETCH(QString, error);
    AnoPrueba a;
    const QString carpeta = trabajaEn("03/2027");
    GuardaPrestamo(carpeta, datosDesde(90000, 3, "03/2027"));
    QVERIFY(CierraMes(2027, 2));
    trabajaEn("01/2027");
    try {
        QVERIFY(ModificaCuotaPrestamo(carpeta, "01234567-8", 1, "03/3", periodo, 30000));
        QVERIFY2(error.isEmpty(), "el cambio debía rechazarse");
    } catch (const ErrorPrestamo &e) {
        QCOMPARE(e.texto, error);
        QCOMPARE(filasCuotas(carpeta),
                 (QStringList{"01/3 03/2027 30000 NO", "02/3 04/2027 30000 NO", "03/3 05/2027 30000 NO"}));
        return;
    }
    QCOMPARE(filasCuotas(carpeta).last(), "03/3 " + periodo + " 30000 NO");
}

void TestPrestamos::listaHastaFinDeMesYEleccionesDeImpresion()
{
    AnoPrueba a;
    DatosPrestamo d = datos("01234567-8", 1000, 2);
    d.fecha = QDate(2004, 4, 30);
    GuardaPrestamo(a.carpeta, d);
    d.fecha = QDate(2004, 5, 1);   // after the working month
    d.caja = true;
    GuardaPrestamo(a.carpeta, d);
    d.fecha = QDate(2004, 2, 1);
    d.caja = false;
    d.leassing = true;             // a CCAF leasing is the company's in the print choice
    GuardaPrestamo(a.carpeta, d);
    // A loan from before the CCAF column had a value.
    ejecuta(a.carpeta, "insert into prestamo (PER_NUMRUT, PRE_NUMERO, PRE_MONTO, PRE_CUOTAS, PRE_FECHA) "
                       "values ('22222222-2', 1, 500, 1, '2004-01-15')");

    const QList<Prestamo> lista = LeeListaPrestamos(a.carpeta, QDate(2004, 4, 30), "order by PRE_MONTO DESC");
    QCOMPARE(lista.size(), 3);
    QCOMPARE(lista.first().PRE_MONTO, 1000LL);
    QCOMPARE(lista.last().PER_NUMRUT, QStringLiteral("22222222-2"));

    auto numeros = [](const QList<Prestamo> &ps) {
        QStringList r;
        for (const Prestamo &p : ps)
            r << p.PER_NUMRUT.left(2) + '/' + QString::number(p.PRE_NUMERO);
        r.sort();
        return r;
    };
    QCOMPARE(numeros(PrestamosParaImprimir(a.carpeta, EleccionPrestamos::Empresa)), (QStringList{"01/1", "01/3", "22/1"}));
    QCOMPARE(numeros(PrestamosParaImprimir(a.carpeta, EleccionPrestamos::Caja)), (QStringList{"01/2"}));
    QCOMPARE(PrestamosParaImprimir(a.carpeta, EleccionPrestamos::Todos).size(), 4);

    Prestamo pagado;
    pagado.PRE_CUOTAS = 3;
    pagado.PRE_PAGADO = 3;
    QVERIFY(pagado.cancelado());
    pagado.PRE_PAGADO = 2;
    QVERIFY(!pagado.cancelado());
}

void TestPrestamos::hojaDiezColumnas()
{
    AnoPrueba a;
    GuardaPrestamo(a.carpeta, datos("01234567-8", 120000, 12));
    const TablaHoja t = HojaPrestamos(LeeListaPrestamos(a.carpeta, QDate(2004, 4, 30), {}));
    QCOMPARE(t.hoja, QStringLiteral("Prestamos"));
    QCOMPARE(t.titulos, (QStringList{"Rut", "Nombre", "N° Prestamo", "Monto", "N° Cuotas", "Fecha Prestamo",
                                     "Primer Vcto.", "Cuotas Pagadas", "Glosa", "Caja"}));
    QCOMPARE(t.filas.size(), 1);
    const QVariantList f = t.filas.first();
    QCOMPARE(f.size(), 10);
    QCOMPARE(f.at(0).toString(), QStringLiteral("01234567-8"));
    QCOMPARE(f.at(1).toString(), QStringLiteral("PEREZ SOTO JUAN"));
    QCOMPARE(f.at(2).toInt(), 1);
    QCOMPARE(f.at(3).toDouble(), 120000.0);
    QCOMPARE(f.at(4).toInt(), 12);
    QCOMPARE(f.at(5).toString(), QStringLiteral("10/04/2004"));
    QCOMPARE(f.at(6).toString(), QStringLiteral("04/2004"));
    QCOMPARE(f.at(7).toInt(), 0);
    QCOMPARE(f.at(8).toString(), QStringLiteral("COMPRA"));
    QCOMPARE(f.at(9).toString(), QStringLiteral("N"));

    QTemporaryDir dir;
    const QString ruta = dir.filePath("Prestamos.xlsx");
    EscribeTablaHoja(ruta, t);
    QVERIFY(QFileInfo(ruta).size() > 0);
}

void TestPrestamos::reportes()
{
    AnoPrueba a;
    GuardaPrestamo(a.carpeta, datos("01234567-8", 30000, 3));
    GuardaPrestamo(a.carpeta, datos("01234567-8", 1000, 2));
    ejecuta(a.carpeta, "update detprest set DET_PAGADO = 'SI' where DET_NUMERO = 2 and DET_CUOTA = '01/2'");
    GuardaPrestamo(a.carpeta, datos("11111111-1", 9999, 1));

    const Prestamo p = LeePrestamo(a.carpeta, "01234567-8", 1);
    const auto doc = ReporteDetallePrestamo(a.carpeta, p);
    QVERIFY(doc.has_value());
    QCOMPARE(CifrasSinValor(*doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(*doc).join(QStringLiteral(" | ")), QString());
    const QStringList t = doc->textos(1);
    QVERIFY(t.contains("DETALLE PRESTAMO"));
    QVERIFY(t.contains("COMERCIAL SUR"));
    QVERIFY(t.contains("30,000"));
    QCOMPARE(t.count("10,000"), 3);
    QVERIFY(t.contains("03/3"));
    // Over both of the employee's loans: 500 paid; 30,000 + 500 unpaid.
    const int pagado = t.indexOf("Total Pagado.:");
    const int impago = t.indexOf("Total Impago.:");
    QVERIFY(pagado >= 0 && impago >= 0);
    QCOMPARE(t.at(pagado + 1), QStringLiteral("500"));
    QCOMPARE(t.at(impago + 1), QStringLiteral("30,500"));

    Prestamo sinCuotas = p;
    sinCuotas.PRE_NUMERO = 9;
    QVERIFY(!ReporteDetallePrestamo(a.carpeta, sinCuotas).has_value());

    const reporte::DocumentoPreparado lista = ReportePrestamos(PrestamosParaImprimir(a.carpeta, EleccionPrestamos::Todos));
    QCOMPARE(CifrasSinValor(lista).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(lista).join(QStringLiteral(" | ")), QString());
    QCOMPARE(lista.cantidadPaginas(), 1);
    QVERIFY(lista.paginas.first().tamano.width() > lista.paginas.first().tamano.height());
    const QStringList l = lista.textos(1);
    QVERIFY(l.contains("PRESTAMOS"));
    QVERIFY(l.contains("9,999"));
    // Two-line headings ("Cuotas Pagadas") keep their second line.
    QCOMPARE(TextosQueNoCaben(lista).join(" | "), QString());
    QCOMPARE(TextosQueNoCaben(*doc).join(" | "), QString());
    QCOMPARE(l.count("01234567-8"), 2);
}

// A name as long as the loan table holds (45 characters) prints whole on two
// lines of its column, the row growing to hold them.
void TestPrestamos::listaConNombreLargo()
{
    Prestamo largo;
    largo.PER_NUMRUT = "01234567-8";
    largo.PER_NOMBRE = "VILLAVICENCIO SANTIBAÑEZ MARIA DE LOS ANGELES";
    largo.PRE_NUMERO = 1;
    largo.PRE_MONTO = 90000;
    largo.PRE_CUOTAS = 3;
    Prestamo corto = largo;
    corto.PER_NUMRUT = "11111111-1";
    corto.PER_NOMBRE = "SOTO JUAN";
    const reporte::DocumentoPreparado lista = ReportePrestamos({largo, corto});
    QCOMPARE(TextosQueNoCaben(lista).join(" | "), QString());
    double finLargo = 0, inicioCorto = 0;
    for (const reporte::ElementoPagina &e : lista.paginas.first().elementos) {
        if (e.texto.simplified() == largo.PER_NOMBRE)
            finLargo = e.caja.top() + reporte::mideTexto(e.texto, e.fuente, e.caja.width()).height();
        if (e.texto == corto.PER_NOMBRE)
            inicioCorto = e.caja.top();
    }
    QVERIFY(finLargo > 0);
    QVERIFY2(finLargo <= inicioCorto + 0.05, qPrintable(QStringLiteral("%1 > %2").arg(finLargo).arg(inicioCorto)));
}

void TestPrestamos::marcaDeLaVersionAnterior_data()
{
    // The settlement as stored: "lista" its list kept (FIN_CUOTAS) and its
    // balance (FIN_MONP) 30,000; "legado" saved before the list was kept
    // (NULL list, no FIN_DEVUELVE) with a balance of 30,000; "vacia" a NULL
    // list beside FIN_DEVUELVE (the earlier version's save that took
    // nothing); "sin saldo" a NULL list and a balance of 0; "legado 10000"
    // as "legado" with a balance of 10,000.
    QTest::addColumn<QString>("finiquito");
    QTest::addColumn<QString>("rut");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("cuota");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<bool>("pagada");
    QTest::addColumn<QDate>("fechaPrestamo");
    QTest::addColumn<QString>("toma");          // DET_TOMA after the upgrade
    // PEREZ settled on 31/03/2004, taking 02/3 (04/2004) and 03/3 (05/2004)
    // of loan 1 granted on 10/02/2004.
    const QString rut = QStringLiteral("01234567-8");
    const QDate enero(2004, 2, 10);
    const QString suya = QStringLiteral("F:2004-03-31");
    QTest::newRow("tomada") << "lista" << rut << 1 << "02/3" << "04/2004" << true << enero << suya;
    // Given back (the settlement deleted, the loan changed): owed, no one's.
    QTest::newRow("abierta otra vez") << "lista" << rut << 1 << "02/3" << "04/2004" << false << enero << "";
    // Loan 1 deleted and its number given to a loan of his next employment:
    // April's pay took it.
    QTest::newRow("préstamo posterior con su número") << "lista" << rut << 1 << "02/3" << "04/2004" << true << QDate(2004, 4, 1)
                                                     << "M:04/2004";
    QTest::newRow("otra cuota") << "lista" << rut << 1 << "01/2" << "04/2004" << true << enero << "M:04/2004";
    QTest::newRow("otro trabajador") << "lista" << "05555555-5" << 1 << "02/3" << "04/2004" << true << enero << "M:04/2004";
    // Listed as taken from a later closed month whose pay had taken it:
    // its deletion gives it back to that pay.
    QTest::newRow("tomada de un mes cerrado") << "lista P" << rut << 1 << "02/3" << "04/2004" << true << enero << suya + ":M";
    QTest::newRow("sin cuotas guardadas") << "legado" << rut << 1 << "02/3" << "04/2004" << true << enero << suya;
    // Its own month's instalment the final pay deducted.
    QTest::newRow("sin cuotas guardadas: su mes") << "legado" << rut << 1 << "01/3" << "03/2004" << true << enero << "M:03/2004";
    QTest::newRow("sin cuotas guardadas: préstamo posterior") << "legado" << rut << 2 << "01/2" << "04/2004" << true
                                                             << QDate(2004, 4, 1) << "M:04/2004";
    // Its balance of 10,000 held no instalment of 15,000: April's pay took it.
    QTest::newRow("sin cuotas guardadas: más que su saldo") << "legado 10000" << rut << 1 << "02/3" << "04/2004" << true << enero
                                                           << "M:04/2004";
    // A settlement that took nothing took nothing: April's pay deducted it.
    QTest::newRow("lista vacía de la versión anterior") << "vacia" << rut << 1 << "02/3" << "04/2004" << true << enero
                                                        << "M:04/2004";
    QTest::newRow("sin lista y saldo 0") << "sin saldo" << rut << 1 << "02/3" << "04/2004" << true << enero << "M:04/2004";
}

// The upgrade to version 5 records once, on each instalment paid, who took
// it, as the earlier versions paid: those a settlement listed (or, saved
// before the list was kept with a loan balance, every one after its month
// of a loan granted by its date, up to that balance) are that
// settlement's; any other paid one its month's pay's. From then on every
// reader reads that.
void TestPrestamos::marcaDeLaVersionAnterior()
{
    QFETCH(QString, finiquito);
    QFETCH(QString, rut);
    QFETCH(int, numero);
    QFETCH(QString, cuota);
    QFETCH(QString, fecha);
    QFETCH(bool, pagada);
    QFETCH(QDate, fechaPrestamo);
    QFETCH(QString, toma);
    AnoPrueba a;
    const QString empresa = CarpetaEmpresa();
    CreaTablasEmpresa(empresa);
    db::Consulta q(empresa, "insert into finiqui (FIN_NUMRUT, FIN_FECFIN, FIN_CUOTAS, FIN_MONP, FIN_DEVUELVE) "
                            "values (:rut, :f, :c, :m, :d)");
    QVariant lista;
    if (finiquito.startsWith(QLatin1String("lista")))
        lista = finiquito.endsWith(QLatin1String(" P")) ? QVariant("1:02/3:04/2004:15000:P;1:03/3:05/2004:15000")
                                                        : QVariant("1:02/3:04/2004:15000;1:03/3:05/2004:15000");
    q.param("rut", QStringLiteral("01234567-8")).param("f", QDate(2004, 3, 31)).param("c", lista)
        .param("m", finiquito == QLatin1String("sin saldo") || finiquito == QLatin1String("vacia") ? 0
                    : finiquito == QLatin1String("legado 10000")                                  ? 10000
                                                                                                  : 30000)
        .param("d", finiquito.startsWith(QLatin1String("legado")) || finiquito == QLatin1String("sin saldo")
                        ? QVariant()
                        : QVariant("{\"contrato\":0}"));
    q.ejecuta();
    db::Consulta p(a.carpeta, "insert into PRESTAMO (PER_NUMRUT, PRE_NUMERO, PRE_FECHA) values (:rut, :n, :f)");
    p.param("rut", rut).param("n", numero).param("f", fechaPrestamo).ejecuta();
    db::Consulta d(a.carpeta, "insert into DETPREST (DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA, DET_MONTO, DET_PAGADO) "
                              "values (:rut, :n, :c, :f, 15000, :p)");
    d.param("rut", rut).param("n", numero).param("c", cuota).param("f", fecha).param("p", pagada ? "SI" : "NO").ejecuta();
    QCOMPARE(MarcaTomasAnteriores(a.carpeta, empresa), pagada ? 1 : 0);
    db::Consulta l(a.carpeta, "select DET_TOMA from DETPREST");
    l.abre();
    QCOMPARE(l.texto("DET_TOMA").trimmed(), toma);
    // Once: a second run finds every paid one marked.
    QCOMPARE(MarcaTomasAnteriores(a.carpeta, empresa), 0);
}

void TestPrestamos::prestamoDeUnEmpleoTerminado_data()
{
    QTest::addColumn<QString>("desde");      // the loan's first month; empty: no loan before the settlement
    QTest::addColumn<bool>("tomadas");       // the settlement took 02/3 and 03/3
    QTest::addColumn<QString>("accion");     // "nuevo" (3,000 in 3 from 05/2004), "cambia" (to 4,000 in 4), "elimina", "cuota" (03/3 to 08/2004)
    QTest::addColumn<QString>("dice");       // what the refusal says; empty: done
    QTest::addColumn<QDate>("finiquito");    // his settlement's date
    QTest::addColumn<QDate>("ingreso");      // the hire date of his record in the working month, April 2004
    QTest::addColumn<QDate>("retiro");       // its retirement date; invalid: none
    const QDate abril(2004, 4, 30);
    const QDate contratado(2001, 3, 1);
    // PEREZ, hired 01/03/2001, settled on 30/04/2004, the working month.
    const QString como = QStringLiteral("elimine primero el finiquito (Finiquitos, en abril de 2004), ");
    // Typed after the settlement: the employment it would be granted in has
    // ended, and no pay of it runs after April (the old code took it when
    // no instalment fell in April).
    QTest::newRow("nuevo tras el finiquito")
        << "" << false << "nuevo"
        << "PEREZ SOTO JUAN tiene grabado el finiquito del 30/04/2004, que termina el empleo en que se ingresaría este "
           "préstamo: ese finiquito, grabado sin él, no toma sus cuotas, y ningún pago de ese empleo corre después. Si el "
           "préstamo es de un nuevo empleo del trabajador, registre primero su nuevo ingreso en Personal, en el mes en que "
           "empieza, e ingrese el préstamo en ese mes. Si es del empleo que termina, "
               + como + "ingrese el préstamo y vuelva a grabar el finiquito. No se grabó nada."
        << abril << contratado << abril;
    // A loan from 05/2004 the settlement never took (as the old code left
    // one typed after it): its figures do not hold it, so deleting it
    // changes none of them; a change is refused saying it took none.
    QTest::newRow("eliminado sin que el finiquito lo tomara")
        << "05/2004" << false << "elimina" << "" << abril << contratado << abril;
    QTest::newRow("cambiado sin que el finiquito lo tomara")
        << "05/2004" << false << "cambia"
        << "El préstamo 1 de PEREZ SOTO JUAN quedó en el empleo que termina el finiquito del 30/04/2004, que no tomó "
           "ninguna de sus cuotas: se grabó antes que el préstamo, y sus cuotas 01/3, 02/3 y 03/3, de después del retiro, "
           "no las descuenta ningún pago ni finiquito. Si el préstamo es de un nuevo empleo del trabajador, elimínelo, "
           "registre primero su nuevo ingreso en Personal, en el mes en que empieza, e ingrese el préstamo en ese mes. Si "
           "es del empleo que termina, para modificarlo, "
               + como + "modifique el préstamo y vuelva a grabar el finiquito. No se grabó nada."
        << abril << contratado << abril;
    // An instalment the settlement took (the old code said only that it
    // was paid): named with the settlement and the way through.
    QTest::newRow("cuota tomada por el finiquito")
        << "04/2004" << true << "cuota"
        << "El préstamo 1 de PEREZ SOTO JUAN es del empleo que termina el finiquito del 30/04/2004, que descontó su cuota "
           "01/3 en su Liquidación de Sueldo de abril de 2004 y tomó sus cuotas 02/3 y 03/3: cambiado ahora, ese finiquito "
           "quedaría con montos que su mes ya no da. Para cambiar esta cuota, "
               + como + "cambie la cuota y vuelva a grabar el finiquito. No se grabó nada."
        << abril << contratado << abril;
    // Settled in an earlier month, his record of April still the settled
    // one (hire 01/03/2001, retired on the settlement's day): the loan
    // would be that ended employment's, whose pays and settlement are over,
    // and nobody would take its instalments (the old code took it whenever
    // the settlement was dated before the working month).
    const auto enOtroMes = [](const QString &fecha, const QString &mes) {
        return QStringLiteral("PEREZ SOTO JUAN tiene grabado el finiquito del %1, que termina el empleo en que se ingresaría "
                              "este préstamo: ese finiquito, grabado sin él, no toma sus cuotas, y ningún pago de ese empleo "
                              "corre después. Si el préstamo es de un nuevo empleo del trabajador, registre primero su nuevo "
                              "ingreso en Personal, en el mes en que empieza, e ingrese el préstamo en ese mes. Si es del "
                              "empleo que termina, elimine primero el finiquito (Finiquitos, en %2, abierto con \"Modificar "
                              "Meses Anteriores\" del menú Herramientas si está cerrado), ingrese el préstamo y vuelva a "
                              "grabar el finiquito. No se grabó nada.")
            .arg(fecha, mes);
    };
    QTest::newRow("nuevo tras el finiquito de un mes anterior")
        << "" << false << "nuevo" << enOtroMes("31/03/2004", "marzo de 2004") << QDate(2004, 3, 31) << contratado
        << QDate(2004, 3, 31);
    QTest::newRow("nuevo tras el finiquito del año anterior")
        << "" << false << "nuevo" << enOtroMes("31/12/2003", "diciembre de 2003") << QDate(2003, 12, 31) << contratado
        << QDate(2003, 12, 31);
    // Typed in April reopened, before a settlement of 31/05/2004 of the
    // same employment: that settlement was saved without it and takes none
    // of its instalments, those after May owed by nobody.
    QTest::newRow("nuevo en un mes reabierto anterior al finiquito")
        << "" << false << "nuevo" << enOtroMes("31/05/2004", "mayo de 2004") << QDate(2004, 5, 31) << contratado << QDate();
    // Hired again on 01/04/2004, after the settlement: his next
    // employment's, which April pays.
    QTest::newRow("nuevo del empleo siguiente")
        << "" << false << "nuevo" << "" << QDate(2004, 3, 31) << QDate(2004, 4, 1) << QDate();
    // A record the month still pays, whose hire date precedes a settlement
    // of an earlier month (an earlier employment settled before the hire
    // date was kept on re-hiring, as earlier builds let a clerk do): its
    // pays deduct the loan.
    QTest::newRow("nuevo de un registro que el mes paga")
        << "" << false << "nuevo" << "" << QDate(2004, 3, 31) << contratado << QDate();
}

// A loan is never recorded for an employment a stored settlement ended,
// and every refusal of a loan write for a settlement says what that
// settlement did with it: a refused write leaves the ledger as it was.
void TestPrestamos::prestamoDeUnEmpleoTerminado()
{
    QFETCH(QString, desde);
    QFETCH(bool, tomadas);
    QFETCH(QString, accion);
    QFETCH(QString, dice);
    QFETCH(QDate, finiquito);
    QFETCH(QDate, ingreso);
    QFETCH(QDate, retiro);
    AnoPrueba a;
    const QString rut = QStringLiteral("01234567-8");
    if (!desde.isEmpty())
        GuardaPrestamo(a.carpeta, datosDesde(3000, 3, desde));
    db::Consulta r(CarpetaMes(), "update personal set PER_FECING = :i, PER_FECRET = :r where PER_NUMRUT = :rut");
    r.param("i", ingreso).param("r", retiro.isValid() ? QVariant(retiro) : QVariant()).param("rut", rut).ejecuta();
    CreaTablasEmpresa(CarpetaEmpresa());
    db::Consulta f(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN) values ('01234567-8', "
                                     "'PEREZ SOTO JUAN', :f)");
    f.param("f", finiquito).ejecuta();
    if (tomadas)
        ejecuta(a.carpeta, "update DETPREST set DET_PAGADO = 'SI', DET_TOMA = 'F:2004-04-30' where DET_CUOTA <> '01/3'");
    const QStringList antes = filasCuotas(a.carpeta);
    try {
        if (accion == QLatin1String("nuevo")) {
            GuardaPrestamo(a.carpeta, datosDesde(3000, 3, "05/2004"));
        } else if (accion == QLatin1String("cambia")) {
            DatosPrestamo d = datosDesde(4000, 4, desde);
            d.numero = 1;
            d.leida = LeePrestamo(a.carpeta, rut, 1).leida;
            GuardaPrestamo(a.carpeta, d);
        } else if (accion == QLatin1String("elimina")) {
            // The list asks first, by the same rule.
            QCOMPARE(PrestamoDeUnFiniquito(a.carpeta, rut, 1), dice);
            EliminaPrestamo(a.carpeta, rut, 1);
        } else {
            ModificaCuotaPrestamo(a.carpeta, rut, 1, "03/3", "08/2004", 1000);
        }
        QVERIFY2(dice.isEmpty(), "debía rechazarse");
    } catch (const ErrorPrestamo &e) {
        QCOMPARE(e.texto, dice);
        QCOMPARE(filasCuotas(a.carpeta), antes);
        QCOMPARE(SiguienteNumeroPrestamo(a.carpeta, rut), desde.isEmpty() ? 1 : 2);
        return;
    }
    if (accion == QLatin1String("nuevo")) {
        // Recorded in the employment of his record in April.
        QCOMPARE(LeePrestamo(a.carpeta, rut, 1).PRE_INGRESO, ingreso);
        QCOMPARE(LeeCuotasPrestamo(a.carpeta, rut, 1).size(), 3);
        return;
    }
    QCOMPARE(LeeCuotasPrestamo(a.carpeta, rut, 1).size(), 0);
}

QTEST_MAIN(TestPrestamos)
#include "test_prestamos.moc"
