// The month closing against a company in its folders: the annual records
// from the pay calculation, the carry-over, the loans, December, and a
// closing broken at every step leaving tables and files as they were.

#include "annual/certificados.h"
#include "annual/finiquitos.h"
#include "annual/formulario_1887.h"
#include "annual/renta_anual.h"
#include "closing/cierre_mes.h"
#include "masterdata/tipos_movimiento.h"
#include "movements/anticipos.h"
#include "movements/entrada_movimiento_logica.h"
#include "movements/movimientos_mes.h"
#include "movements/prestamos.h"
#include "core/configuracion.h"
#include "core/escrituras_pendientes.h"
#include "platform/ini/archivo_ini.h"
#include "core/mes_abierto.h"
#include "core/periodo_trabajo.h"
#include "core/puntos_control.h"
#include "payroll/calculo_pago.h"
#include "platform/os/escritura_archivo.h"

#include "empresa_cierre.h"

#include <QDirIterator>
#include <QtTest>
#include <sqlite3.h>

using namespace prueba_cierre;
using cierre::PasoCierre;

Q_DECLARE_METATYPE(cierre::PasoCierre)

namespace {

QVariantMap conRetiro(QVariantMap e, const QString &fecha)
{
    e.insert("PER_FECRET", fecha);
    return e;
}

} // namespace

class TestCierreMes : public QObject {
    Q_OBJECT
private slots:
    void registroAnualConLosMontosDelCalculo();
    void revisionSigueTrasEmpresaOcupada();
    void notaDelMes_data();
    void notaDelMes();
    void traspasoDePersonal_data();
    void traspasoDePersonal();
    void prestamos_data();
    void prestamos();
    void historialYMovimientosFijos();
    void diciembreAbreElAnoSiguiente();
    void elCierreLlevaLaIdentidadDeCadaFila();
    void elCierreAnotaLosTiposDelMesSiguiente_data();
    void elCierreAnotaLosTiposDelMesSiguiente();
    void falloEnCadaPasoNoDejaNada_data();
    void falloEnCadaPasoNoDejaNada();
    void errorDeUnTrabajadorNoCierra_data();
    void errorDeUnTrabajadorNoCierra();
    void reintentoTrasConfirmarCuentaUnaVez();
    void archivoQueNoSeEscribeTrasConfirmar_data();
    void archivoQueNoSeEscribeTrasConfirmar();
    void reconstruyeCierres_data();
    void reconstruyeCierres();
    void mesReabiertoSeCierraSinContarDosVeces();
    void reaperturaAnotaElMesDeVuelta_data();
    void reaperturaAnotaElMesDeVuelta();
    void mesCerradoSeRechaza();
    void cuotasDescontadasUnaVez_data();
    void cuotasDescontadasUnaVez();
    void cuotaQueElMesYaNoDescuenta_data();
    void cuotaQueElMesYaNoDescuenta();
    void cierreOtraVezEnMuchosAnos();
    void prestamosSinQuienLosTomeSeNombranHastaVeinte_data();
    void prestamosSinQuienLosTomeSeNombranHastaVeinte();
    void ingresoCorregidoConMuchosAnos_data();
    void ingresoCorregidoConMuchosAnos();
    void ingresoEnPasosQueNoLlegaSeCompletaAlIniciar();
    void retiroConMesPosteriorSinParametros();
    void finiquitoTrasIngresoCorregidoConMuchosAnos_data();
    void finiquitoTrasIngresoCorregidoConMuchosAnos();
    void cambioQueElAnoNuevoYaTocoSeRechaza_data();
    void cambioQueElAnoNuevoYaTocoSeRechaza();
    void cerradoOtraVezReescribeRegistroAnual_data();
    void cerradoOtraVezReescribeRegistroAnual();
    void vueltaNoEsperaSuPropiaEscritura();
    void filaNuevaTraeSuCertificado_data();
    void filaNuevaTraeSuCertificado();
    void filaRehechaLlevaSuActualizacion_data();
    void filaRehechaLlevaSuActualizacion();
    void anoCertificadoSinRegistroSigueCertificado();
    void finiquitoEnMesReabierto_data();
    void finiquitoEnMesReabierto();
    void vueltaSinPagoDejaElMesAbierto_data();
    void vueltaSinPagoDejaElMesAbierto();
    void movimientoEnMesReabierto_data();
    void movimientoEnMesReabierto();
    void fijoEnVariasFilasSeTraspasaEntero();
};

void TestCierreMes::registroAnualConLosMontosDelCalculo()
{
    EntornoPrueba e;
    QVariantMap b = empleado("07654321-K", "ARAYA", "ANA");
    b.insert("PER_SUELDO", 1000000);
    b.insert("AFP_AHORRO", 5000);
    b.insert("AFP_ADICIO", 3000);
    b.insert("ISA_CODIGO", "05");
    b.insert("ISA_VALUF", 5);
    b.insert("PER_GRATIF", 25);
    b.insert("PER_TIEGRA", "S");
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN"), b});
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "70"}, {"MOV_MONTO", 4000}});
    inserta(emp.mes, "inasiste", {{"PER_NUMRUT", "07654321-K"}, {"INA_CANDIA", 2}, {"INA_MOTIVO", "Licencia Médica"},
                                  {"INA_TIPO", "I"}, {"INA_COD_MOTIVO", "01"}});
    // A row of the annual statements already there keeps their columns.
    inserta(emp.anio, "resanual", {{"PER_NUMRUT", "01234567-8"}, {"RES_NUMMES", "04"}, {"RES_SUELDO", 1},
                                   {"RES_CERTI", 17}, {"RES_SA", 99}});

    // The engine's amounts for the second employee, read before the closing.
    const nomina::DatosMes datos = nomina::CargaDatosMes({e.carpeta(), emp.carpeta, emp.anio, emp.mes}, emp.periodo);
    const nomina::PagoEmpleado pago = nomina::CalculaPago(datos, *datos.Busca("07654321-K"), QDate(2004, 4, 30));

    const RPeriodo sig = cierre::EjecutaCierreMes("001", emp.periodo);
    QCOMPARE(sig.AnoNum, 2004);
    QCOMPARE(sig.Mes, QString("05"));
    QCOMPARE(estado::Periodo.Mes, QString("05"));
    QCOMPARE(estado::FechaPeriodo, QDate(2004, 4, 30));

    QCOMPARE(valor(emp.anio, "select count(*) from resanual").toInt(), 2);
    db::Consulta q(emp.anio, "select * from resanual where PER_NUMRUT = '01234567-8'");
    q.abre();
    // 300,000 taxable; 11.44 % AFP 34,320 + 7 % FONASA 21,000 + 0.6 % insurance 1,800; no tax;
    // the per diem is the non-taxable pay.
    QCOMPARE(q.texto("RES_NOMBRE"), QString("PEREZ SOTO JUAN"));
    QCOMPARE(q.numero("RES_SUELDO"), 300000.0);
    QCOMPARE(q.numero("RES_DESCTO"), 57120.0);
    QCOMPARE(q.numero("RES_IMPUES"), 0.0);
    QCOMPARE(q.numero("RES_EXENTA"), 4000.0);
    QCOMPARE(q.texto("RES_VIGE"), QString("V"));
    QCOMPARE(q.texto("MES_COMPLETO"), QString("C"));
    QCOMPARE(q.entero("RES_CERTI"), 17LL);
    QCOMPARE(q.entero("RES_SA"), 99LL);
    q.sql("select * from resanual where PER_NUMRUT = '07654321-K'");
    q.abre();
    QVERIFY(pago.Descuentos.Impuesto > 0);
    QCOMPARE(q.numero("RES_SUELDO"), pago.TotalImponible);
    QCOMPARE(q.numero("RES_IMPUES"), pago.Descuentos.Impuesto);
    QCOMPARE(q.numero("RES_EXENTA"), pago.TotalNoImponible);
    // Pension, voluntary contribution, health and insurance, not the account
    // saving: the plan of 5 UF (28/30 of 100,000 with the licence) counts
    // only up to the health cap of 4.2 UF = 84,000, as in the tax base.
    QVERIFY(pago.Descuentos.CotizacionSaludLegal + pago.Descuentos.AdicionalIsapre > 84000);
    const double previsional = pago.Descuentos.CotizacionAfp + 3000 + 84000 + pago.Descuentos.SeguroCesantia;
    QCOMPARE(q.numero("RES_DESCTO"), previsional);
    QCOMPARE(q.texto("MES_COMPLETO"), QString("P"));
}

// The review of the closing of every company: a company whose month
// another workstation holds past the wait is left out with its own reason,
// and the others are still reviewed.
void TestCierreMes::revisionSigueTrasEmpresaOcupada()
{
    EntornoPrueba e;
    for (const char *codigo : {"001", "002", "003"}) {
        creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")}, codigo);
        inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", codigo}, {"EMP_NOMBRE", QString("EMPRESA ") + codigo}});
    }
    db::cierraConexiones();
    // Another workstation's write in 002's month, at the step where no one
    // else may read it.
    sqlite3 *otro = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(db::archivoBase(e.carpeta() + "Empresa002/Periodo2004/Mes04")).constData(), &otro),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::vector<cierre::EmpresaACerrar> todas;
    QString fallo;
    {
        const db::EsperaBreve breve(50);
        try {
            todas = cierre::RevisaEmpresasCierre(QDate(2004, 6, 1));
        } catch (const db::ErrorBaseDatos &x) {
            fallo = x.texto;
        }
    }
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    db::cierraConexiones();
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    QCOMPARE(todas.size(), size_t(3));
    QCOMPARE(todas[0].codigo + todas[0].motivo, QString("001"));
    QCOMPARE(todas[2].codigo + todas[2].motivo, QString("003"));
    QCOMPARE(todas[1].codigo, QString("002"));
    QVERIFY2(todas[1].motivo.startsWith("sus datos no se pudieron leer:\rOtro equipo está usando "), qPrintable(todas[1].motivo));
    QVERIFY2(todas[1].motivo.contains("la empresa 002, mes de abril de 2004"), qPrintable(todas[1].motivo));
}

void TestCierreMes::notaDelMes_data()
{
    QTest::addColumn<double>("licencia");
    QTest::addColumn<double>("inasistencia");
    QTest::addColumn<int>("horas");
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QString>("nota");
    QTest::newRow("licencia y atraso") << 2.0 << 0.0 << 1 << 30
                                       << "\rMes de JULIO\r        Días de Licencia: 2\r        Atrasos: 1.30";
    QTest::newRow("media jornada") << 0.0 << 2.5 << 0 << 0 << "\rMes de JULIO\r        Días de Inasistencia: 2.5\r";
    QTest::newRow("minutos sin ceros") << 0.0 << 0.0 << 1 << 5 << "\rMes de JULIO\r        Atrasos: 1.5";
}

void TestCierreMes::notaDelMes()
{
    QFETCH(double, licencia);
    QFETCH(double, inasistencia);
    QFETCH(int, horas);
    QFETCH(int, minutos);
    QFETCH(QString, nota);
    QCOMPARE(cierre::NotaMesMemo("07", licencia, inasistencia, horas, minutos), nota);
}

void TestCierreMes::traspasoDePersonal_data()
{
    QTest::addColumn<QString>("retiro");
    QTest::addColumn<bool>("traspasa");
    QTest::newRow("sin retiro") << "" << true;
    QTest::newRow("retirado en el mes") << "2004-04-15" << false;
    QTest::newRow("retirado antes") << "2003-12-31" << false;
    QTest::newRow("retirado el mes siguiente") << "2004-05-01" << true;
    QTest::newRow("retirado otro año") << "2005-01-10" << true;
}

void TestCierreMes::traspasoDePersonal()
{
    QFETCH(QString, retiro);
    QFETCH(bool, traspasa);
    EntornoPrueba e;
    QVariantMap a = conRetiro(empleado("01234567-8", "PEREZ", "JUAN"), retiro);
    a.insert("DIAS_SEMANA", 6);
    a.insert("INST_APVC", "002");
    a.insert("NUM_CONTRA_APVC", "C-77");
    a.insert("PER_COTIZASALUD", QVariant());
    a.insert("PER_MEMO", "Ingreso");
    const Empresa emp = creaEmpresa(e, 2004, 4, {a});
    inserta(emp.mes, "inasiste", {{"PER_NUMRUT", "01234567-8"}, {"INA_CANDIA", 3}, {"INA_MOTIVO", "Falta"},
                                  {"INA_TIPO", "I"}, {"INA_COD_MOTIVO", "02"}});
    cierre::EjecutaCierreMes("001", emp.periodo);

    // The month keeps his record; its note only when it pays him (a worker
    // retired before the month has no day of it, absent or not).
    const bool pagado = retiro.isEmpty() || QDate::fromString(retiro, Qt::ISODate) >= QDate(2004, 4, 1);
    QCOMPARE(valor(emp.mes, "select PER_MEMO from personal").toString(),
             pagado ? QString("Ingreso\rMes de ABRIL\r        Días de Inasistencia: 3\r") : QString("Ingreso"));
    // Nor an annual row of a month that did not pay him.
    QCOMPARE(valor(emp.anio, "select count(*) from RESANUAL where RES_NUMMES = '04'").toInt(), pagado ? 1 : 0);
    const QString sig = emp.anio + "/Mes05";
    QCOMPARE(valor(sig, "select count(*) from personal").toInt(), traspasa ? 1 : 0);
    if (!traspasa)
        return;
    db::Consulta q(sig, "select * from personal");
    q.abre();
    QCOMPARE(q.texto("PER_NOMBRE"), QString("JUAN"));
    QCOMPARE(q.entero("PER_SUELDO"), 300000LL);
    QCOMPARE(q.entero("DIAS_SEMANA"), 6LL);
    QCOMPARE(q.texto("INST_APVC"), QString("002"));
    QCOMPARE(q.texto("NUM_CONTRA_APVC"), QString("C-77"));
    QCOMPARE(q.numero("PER_COTIZASALUD"), 7.0);
    QCOMPARE(q.texto("PER_MEMO"), QString("Ingreso\rMes de ABRIL\r        Días de Inasistencia: 3\r"));
    QCOMPARE(q.fecha("PER_FECING"), QDate(2000, 1, 1));
}

void TestCierreMes::prestamos_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("desde");
    QTest::addColumn<int>("cuotas");
    QTest::addColumn<int>("pagado");            // the first ones paid by earlier closings
    QTest::addColumn<int>("pagadoDespues");
    QTest::addColumn<QString>("apagarDespues");
    QTest::newRow("empieza el mes siguiente") << 4 << "05/2004" << 3 << 0 << 0 << "05/2004";
    QTest::newRow("empieza en el mes") << 4 << "04/2004" << 3 << 0 << 1 << "05/2004";
    QTest::newRow("empezó el año anterior") << 4 << "11/2003" << 12 << 5 << 6 << "05/2004";
    // Paid off: counted no more, and its next instalment stays the last.
    QTest::newRow("pagado") << 4 << "01/2004" << 3 << 3 << 3 << "03/2004";
    QTest::newRow("enero siguiente en diciembre") << 12 << "01/2005" << 3 << 0 << 0 << "01/2005";
    QTest::newRow("diciembre en diciembre") << 12 << "12/2004" << 3 << 0 << 1 << "01/2005";
}

void TestCierreMes::prestamos()
{
    QFETCH(int, mes);
    QFETCH(QString, desde);
    QFETCH(int, cuotas);
    QFETCH(int, pagado);
    QFETCH(int, pagadoDespues);
    QFETCH(QString, apagarDespues);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, mes, {empleado("01234567-8", "PEREZ", "JUAN")});
    // The loan's whole schedule, 30,000 a month from `desde`.
    int m = desde.left(2).toInt();
    int a = desde.mid(3).toInt();
    QString apagar;
    for (int k = 1; k <= cuotas; ++k) {
        const QString fecha = QStringLiteral("%1/%2").arg(m, 2, 10, QLatin1Char('0')).arg(a);
        if (k == pagado + 1 || (k == cuotas && pagado == cuotas))
            apagar = fecha;
        inserta(emp.anio, "detprest", {{"DET_NUMRUT", "01234567-8"}, {"DET_NUMERO", 1}, {"DET_FECHA", fecha},
                                       {"DET_CUOTA", QStringLiteral("%1/%2").arg(k, 2, 10, QLatin1Char('0')).arg(cuotas)},
                                       {"DET_MONTO", 30000}, {"DET_PAGADO", k <= pagado ? "SI" : "NO"}});
        if (++m > 12) {
            m = 1;
            ++a;
        }
    }
    inserta(emp.anio, "prestamo", {{"PER_NUMRUT", "01234567-8"}, {"PRE_NUMERO", 1}, {"PRE_CUOTAS", cuotas},
                                   {"PRE_PAGADO", pagado}, {"PRE_DESDE", desde}, {"PRE_APAGAR", apagar},
                                   {"PRE_MONTO", 30000 * cuotas}});
    cierre::EjecutaCierreMes("001", emp.periodo);

    const QString actual = QStringLiteral("%1/2004").arg(mes, 2, 10, QLatin1Char('0'));
    QCOMPARE(valor(emp.anio, "select PRE_PAGADO from prestamo").toInt(), pagadoDespues);
    QCOMPARE(valor(emp.anio, "select PRE_APAGAR from prestamo").toString(), apagarDespues);
    // Paid: exactly the instalments up to the closed month.
    QCOMPARE(valor(emp.anio, "select count(*) from detprest where DET_PAGADO = 'SI'").toInt(), pagadoDespues);
    QCOMPARE(valor(emp.anio, "select count(*) from detprest where DET_PAGADO = 'SI' and substr(DET_FECHA, 4) || "
                             "substr(DET_FECHA, 1, 2) > '" + actual.mid(3) + actual.left(2) + "'").toInt(), 0);
    if (mes == 12) {
        // Every loan goes into the new year as it stands after the closing.
        const QString nuevo = emp.carpeta + "/Periodo2005";
        const char *prestamo = "select PRE_PAGADO || '|' || PRE_APAGAR || '|' || PRE_MONTO from prestamo";
        const char *detalle = "select group_concat(DET_FECHA || ':' || DET_PAGADO, ',') from detprest";
        QCOMPARE(valor(nuevo, prestamo).toString(), QStringLiteral("%1|%2|90000").arg(pagadoDespues).arg(apagarDespues));
        QCOMPARE(valor(nuevo, detalle).toString(), valor(emp.anio, detalle).toString());
    }
}

void TestCierreMes::historialYMovimientosFijos()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 6, {empleado("01234567-8", "PEREZ", "JUAN")});
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 1000},
                                  {"MOV_FECHA", "2004-06-03"}});
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 2500},
                                  {"MOV_FECHA", "2004-06-04"}, {"MOV_PORCEN", 3}});
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "70"}, {"MOV_MONTO", 700}});
    // A retired employee's fixed movement goes on all the same.
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", "09999999-9"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 50}});
    escribe(emp.mes + "/zona.cfg", "[Zona]\nAcoge=1\nPorcentaje=10\n");
    cierre::EjecutaCierreMes("001", emp.periodo);

    QCOMPARE(valor(emp.mes, "select UF6 || '|' || UTM6 || '|' || SUELM6 || '|' || coalesce(UF5, '') from fijos").toString(),
             QString("20000|30000|135000|19,000"));
    const QString sig = emp.anio + "/Mes07";
    QCOMPARE(valor(sig, "select UF6 || '|' || UF || '|' || ANO from fijos").toString(), QString("20000|20,000|2004"));
    QCOMPARE(valor(sig, "select count(*) from tiposmov").toInt(), 2);
    QCOMPARE(valor(sig, "select group_concat(PER_NUMRUT || ':' || MOV_MONTO || ':' || coalesce(MOV_PORCEN, '') || ':' || MOV_FECHA, ',') "
                        "from movimien").toString(),
             QString("01234567-8:1000::2004-07-28,01234567-8:2500:3:2004-07-28,09999999-9:50::2004-07-28"));
    QCOMPARE(lee(sig + "/zona.cfg"), QByteArray("[Zona]\nAcoge=1\nPorcentaje=10\n"));
    QVERIFY(!QFile::exists(sig + "/Semana.cfg"));
    EmpresaCfg cfg(emp.carpeta);
    QVERIFY(cfg.cierresMes(2004, 6));
    QCOMPARE(cfg.periodoMensual(), QString("07"));
}

// PEREZ's fixed BONO (code 10) in June: 100,000 (identity A) and 25,000
// (identity B); July already holds B's copy, written there by "Con fecha
// tope". The closing gives July each row once, with its identity: A's
// 100,000 added, B's 25,000 updated in place (125,000 in July), so that a
// later removal of either takes its own copies only. It used to pair the
// rows by their order, which gave B's July row A's amount under B's
// identity.
void TestCierreMes::elCierreLlevaLaIdentidadDeCadaFila()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 6, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString a = "11111111-1111-4111-8111-111111111111";
    const QString b = "22222222-2222-4222-8222-222222222222";
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 100000},
                                  {"MOV_FECHA", "2004-06-28"}, {"MOV_ORIGEN", a}});
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 25000},
                                  {"MOV_FECHA", "2004-06-28"}, {"MOV_ORIGEN", b}});
    const QString julio = emp.anio + "/Mes07";
    QDir().mkpath(julio);
    CreaTablasMensuales(julio);
    inserta(julio, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 25000},
                                {"MOV_FECHA", "2004-07-28"}, {"MOV_ORIGEN", b}});
    cierre::EjecutaCierreMes("001", emp.periodo);
    QCOMPARE(valor(julio, "select group_concat(MOV_ORIGEN || ':' || MOV_MONTO || ':' || MOV_FECHA, ',') from "
                          "(select * from movimien order by MOV_ORIGEN)").toString(),
             a + ":100000:2004-07-28," + b + ":25000:2004-07-28");
    QCOMPARE(valor(julio, "select sum(MOV_MONTO) from movimien").toInt(), 125000);
}

void TestCierreMes::elCierreAnotaLosTiposDelMesSiguiente_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("propios");   // the months of the next twelve that hold their own types
    QTest::newRow("junio") << 6 << "2004-07";
    // The new year's twelve months are made with an empty `tiposmov`:
    // January alone holds December's, the others wait for their closings.
    QTest::newRow("diciembre") << 12 << "2005-01";
}

// The month after: its `tiposmov` is empty until the closing, as a creation
// or a December closing leaves it. The closing gives it the month's types,
// «BONO NUEVO» added in the month (by «Todas las Empresas» in each
// company's own working month) among them, and records that it holds its
// own; no later month is recorded.
void TestCierreMes::elCierreAnotaLosTiposDelMesSiguiente()
{
    QFETCH(int, mes);
    QFETCH(QString, propios);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, mes, {empleado("01234567-8", "PEREZ", "JUAN")});
    inserta(emp.mes, "tiposmov", {{"MOV_CODIGO", "71"}, {"MOV_NOMBRE", "BONO NUEVO"}, {"MOV_TIPO", "IMPONIBLE"},
                                  {"FIJO", "N"}});
    const RPeriodo sig = cierre::MesSiguiente(emp.periodo);
    const QString carpetaSig = carpetaMesDe("001", sig.AnoNum, sig.MesNum);
    QVERIFY(!MesTieneTiposPropios(carpetaSig));
    cierre::EjecutaCierreMes("001", emp.periodo);
    QCOMPARE(valor(carpetaSig, "select group_concat(MOV_CODIGO || ' ' || MOV_NOMBRE, ', ') from tiposmov").toString(),
             QStringLiteral("10 BONO, 70 VIATICO, 71 BONO NUEVO"));
    QStringList marcados;
    RPeriodo m = sig;
    for (int k = 0; k < 12; ++k, m = cierre::MesSiguiente(m)) {
        const QString c = carpetaMesDe("001", m.AnoNum, m.MesNum);
        if (QFileInfo::exists(db::archivoBase(c)) && MesTieneTiposPropios(c))
            marcados << QStringLiteral("%1-%2").arg(m.AnoNum).arg(m.MesNum, 2, 10, QLatin1Char('0'));
    }
    QCOMPARE(marcados.join(' '), propios);
    QCOMPARE(valor(carpetaSig, "select ORIGEN from TIPOSPROPIOS").toString().trimmed(), QStringLiteral("cierre"));
}

void TestCierreMes::diciembreAbreElAnoSiguiente()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 12, {empleado("01234567-8", "PEREZ", "JUAN")});
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 1000}});
    const RPeriodo sig = cierre::EjecutaCierreMes("001", emp.periodo);
    QCOMPARE(sig.AnoNum, 2005);
    QCOMPARE(sig.MesNum, 1);
    const QString nuevo = emp.carpeta + "/Periodo2005";
    for (int m = 1; m <= 12; ++m)
        QVERIFY(db::existeTabla(nuevo + QStringLiteral("/Mes%1").arg(m, 2, 10, QLatin1Char('0')), "personal"));
    QVERIFY(db::existeTabla(nuevo, "resanual"));
    QCOMPARE(valor(nuevo + "/Mes01", "select ANO || '|' || UF12 from fijos").toString(), QString("2005|20000"));
    QCOMPARE(valor(nuevo + "/Mes02", "select count(*) from fijos").toInt(), 0);
    QCOMPARE(valor(nuevo + "/Mes01", "select MOV_FECHA from movimien").toString(), QString("2005-01-28"));
    QCOMPARE(valor(nuevo + "/Mes01", "select count(*) from personal").toInt(), 1);
    QCOMPARE(valor(emp.anio, "select RES_NUMMES from resanual").toString(), QString("12"));
    EmpresaCfg cfg(emp.carpeta);
    QVERIFY(cfg.cierresMes(2004, 12));
    QCOMPARE(cfg.periodoAnual(), QString("2005"));
    QCOMPARE(cfg.periodoMensual(), QString("01"));
    QVERIFY(cfg.existeCierresMes(2005, 7));
    QCOMPARE(estado::Periodo.Ano, QString("2005"));
}

void TestCierreMes::falloEnCadaPasoNoDejaNada_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<PasoCierre>("paso");
    QTest::newRow("preparación") << 4 << PasoCierre::Preparacion;
    QTest::newRow("carpeta siguiente") << 4 << PasoCierre::CarpetaSiguiente;
    QTest::newRow("registro anual") << 4 << PasoCierre::RegistroAnual;
    QTest::newRow("personal") << 4 << PasoCierre::Personal;
    QTest::newRow("préstamos") << 4 << PasoCierre::Prestamos;
    QTest::newRow("historial") << 4 << PasoCierre::HistorialParametros;
    QTest::newRow("movimientos fijos") << 4 << PasoCierre::MovimientosFijos;
    QTest::newRow("tablas del mes") << 4 << PasoCierre::TablasMes;
    QTest::newRow("préstamos del año siguiente") << 12 << PasoCierre::PrestamosAnoSiguiente;
    QTest::newRow("tablas de enero") << 12 << PasoCierre::TablasMes;
}

void TestCierreMes::falloEnCadaPasoNoDejaNada()
{
    QFETCH(int, mes);
    QFETCH(PasoCierre, paso);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, mes, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString actual = QStringLiteral("%1/2004").arg(mes, 2, 10, QLatin1Char('0'));
    inserta(emp.anio, "prestamo", {{"PER_NUMRUT", "01234567-8"}, {"PRE_NUMERO", 1}, {"PRE_CUOTAS", 3},
                                   {"PRE_PAGADO", 0}, {"PRE_DESDE", actual}, {"PRE_APAGAR", actual}});
    inserta(emp.anio, "detprest", {{"DET_NUMRUT", "01234567-8"}, {"DET_NUMERO", 1}, {"DET_FECHA", actual}, {"DET_CUOTA", "01/03"}});
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 1000}});
    inserta(emp.mes, "inasiste", {{"PER_NUMRUT", "01234567-8"}, {"INA_CANDIA", 1}, {"INA_TIPO", "I"}});
    escribe(emp.mes + "/Semana.cfg", "[S_Corrida]\nAcoge=1\n");
    const QStringList antes = foto(emp.carpeta);

    cierre::OpcionesCierre op;
    op.trasPaso = [paso](PasoCierre p) {
        if (p == paso)
            throw db::ErrorBaseDatos("disco lleno");
    };
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, cierre::EjecutaCierreMes("001", emp.periodo, op));
    QCOMPARE(foto(emp.carpeta), antes);
    QCOMPARE(estado::Periodo, emp.periodo);

    // Nothing stands in the way of closing it afterwards.
    cierre::EjecutaCierreMes("001", emp.periodo);
    QCOMPARE(valor(emp.anio, "select PRE_PAGADO from prestamo").toInt(), 1);
}

void TestCierreMes::errorDeUnTrabajadorNoCierra_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("AFP desconocida") << "AFP_CODIGO" << QVariant("99")
                                     << "El código 99 de AFP del trabajador ROJAS SOTO LUIS (05555555-5)";
    QTest::newRow("sin fecha de ingreso") << "PER_FECING" << QVariant() << "ROJAS SOTO LUIS (05555555-5)";
}

void TestCierreMes::errorDeUnTrabajadorNoCierra()
{
    QFETCH(QString, campo);
    QFETCH(QVariant, valor);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    QVariantMap malo = empleado("05555555-5", "ROJAS", "LUIS");
    malo.insert(campo, valor);
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN"), malo});
    const QStringList antes = foto(emp.carpeta);
    try {
        cierre::EjecutaCierreMes("001", emp.periodo);
        QFAIL("el cierre debió fallar");
    } catch (const cierre::ErrorCierre &err) {
        QVERIFY2(err.texto.contains(mensaje), qPrintable(err.texto));
    }
    // The pay is computed holding the month's lock, after the next month's
    // empty tables were made: those may stay, nothing else.
    QCOMPARE(foto(emp.carpeta), antes);
    QVERIFY(!HayMarcaCierre(emp.mes, emp.periodo));
    QCOMPARE(estado::Periodo, emp.periodo);
}

void TestCierreMes::reintentoTrasConfirmarCuentaUnaVez()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 12, {empleado("01234567-8", "PEREZ", "JUAN")});
    inserta(emp.anio, "prestamo", {{"PER_NUMRUT", "01234567-8"}, {"PRE_NUMERO", 1}, {"PRE_CUOTAS", 3},
                                   {"PRE_PAGADO", 0}, {"PRE_DESDE", "12/2004"}, {"PRE_APAGAR", "12/2004"}});
    inserta(emp.anio, "detprest", {{"DET_NUMRUT", "01234567-8"}, {"DET_NUMERO", 1}, {"DET_FECHA", "12/2004"},
                                   {"DET_CUOTA", "01/3"}, {"DET_MONTO", 1000}, {"DET_PAGADO", "NO"}});
    escribe(emp.mes + "/zona.cfg", "[Zona]\nAcoge=0\n");
    cierre::OpcionesCierre op;
    op.trasPaso = [](PasoCierre p) {
        if (p == PasoCierre::Confirmado)
            throw std::runtime_error("corte de luz");
    };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, cierre::EjecutaCierreMes("001", emp.periodo, op));
    QVERIFY(!EmpresaCfg(emp.carpeta).cierresMes(2004, 12));

    // The second run did not close the month, the first one did: it finishes
    // what the first left and says so.
    try {
        cierre::EjecutaCierreMes("001", emp.periodo);
        QFAIL("el mes ya estaba cerrado");
    } catch (const cierre::ErrorCierre &err) {
        QCOMPARE(err.texto, QString("Este Mes ya está Cerrado."));
    }
    QCOMPARE(valor(emp.anio, "select PRE_PAGADO from prestamo").toInt(), 1);
    QCOMPARE(valor(emp.carpeta + "/Periodo2005", "select count(*) from prestamo").toInt(), 1);
    QCOMPARE(valor(emp.anio, "select count(*) from resanual").toInt(), 1);
    QCOMPARE(lee(emp.carpeta + "/Periodo2005/Mes01/zona.cfg"), QByteArray("[Zona]\nAcoge=0\n"));
    QVERIFY(EmpresaCfg(emp.carpeta).cierresMes(2004, 12));
    QCOMPARE(EmpresaCfg(emp.carpeta).periodoAnual(), QString("2005"));
}

void TestCierreMes::archivoQueNoSeEscribeTrasConfirmar_data()
{
    QTest::addColumn<QString>("archivo");   // the file the full disk refuses, in the company folder
    QTest::newRow("Empresa.cfg") << "Empresa.cfg";
    QTest::newRow("zona.cfg del mes siguiente") << "Periodo2004/Mes05/zona.cfg";
    QTest::newRow("Semana.cfg del mes siguiente") << "Periodo2004/Mes05/Semana.cfg";
}

// A full disk after the tables committed: the closing does not say it closed
// the month, Empresa.cfg keeps its bytes, no save gets into the month, and
// the next start finishes the closing.
void TestCierreMes::archivoQueNoSeEscribeTrasConfirmar()
{
    QFETCH(QString, archivo);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    escribe(emp.mes + "/zona.cfg", "[Zona]\r\nAcoge=1\r\n");
    escribe(emp.mes + "/Semana.cfg", "[S_Corrida]\r\nAcoge=1\r\nDias=2\r\n");
    const QByteArray cfgAntes = lee(emp.carpeta + "/Empresa.cfg");
    const QString lleno = QFileInfo(emp.carpeta + "/" + archivo).absoluteFilePath();
    archivo::PruebaEscritura = [lleno](const QString &ruta, qint64, qint64) {
        return QFileInfo(ruta).absoluteFilePath() != lleno;
    };
    QString texto;
    try {
        cierre::EjecutaCierreMes("001", emp.periodo);
    } catch (const cierre::ErrorCierre &err) {
        texto = err.texto;
    }
    archivo::PruebaEscritura = {};
    QCOMPARE(texto, "No se pudo guardar el archivo " + QDir::toNativeSeparators(lleno) + ": el disco está lleno."
                        + (QFileInfo::exists(lleno) ? " El archivo que había quedó como estaba." : "")
                        + "\rEl cierre no terminó: las tablas del mes quedaron cerradas y no admiten cambios, y el "
                          "cierre se completará la próxima vez que se inicie el programa.");
    QCOMPARE(lee(emp.carpeta + "/Empresa.cfg"), cfgAntes);
    QCOMPARE(estado::Periodo, emp.periodo);
    QVERIFY(HayMarcaCierre(emp.mes, emp.periodo));
    QVERIFY_THROWS_EXCEPTION(ErrorMesCerrado, TransaccionMesAbierto t(emp.mes));

    // The next start.
    cierre::CompletaCierresPendientes();
    EmpresaCfg cfg(emp.carpeta);
    QVERIFY(cfg.cierresMes(2004, 4));
    QCOMPARE(cfg.periodoMensual(), QString("05"));
    QCOMPARE(lee(emp.anio + "/Mes05/zona.cfg"), QByteArray("[Zona]\r\nAcoge=1\r\n"));
    QCOMPARE(lee(emp.anio + "/Mes05/Semana.cfg"), QByteArray("[S_Corrida]\r\nAcoge=1\r\nDias=2\r\n"));
    QCOMPARE(valor(emp.anio, "select count(*) from resanual").toInt(), 1);
}

void TestCierreMes::reconstruyeCierres_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QList<int>>("cerrados");   // of January to April 2004
    QTest::addColumn<QString>("periodo");
    QTest::newRow("Empresa.cfg vacío") << "vacio" << QList<int>{1, 2, 3} << "200404";
    QTest::newRow("sin Empresa.cfg") << "borrado" << QList<int>{1, 2, 3} << "200404";
    QTest::newRow("claves en cero") << "ceros" << QList<int>{1, 2, 3} << "200404";
    QTest::newRow("marzo reabierto") << "reabierto" << QList<int>{1, 2} << "200403";
    QTest::newRow("marzo reabierto, Empresa.cfg vacío") << "reabierto vacio" << QList<int>{1, 2} << "200403";
    QTest::newRow("febrero reabierto y cerrado otra vez, Empresa.cfg vacío") << "vuelto vacio" << QList<int>{1, 2, 3}
                                                                             << "200404";
    // The reopened state ended with the run that made it: February, before
    // the last month closed, is closed again rather than left open out of reach.
    QTest::newRow("febrero reabierto, Empresa.cfg vacío") << "febrero vacio" << QList<int>{1, 2, 3} << "200404";
}

// Empresa.cfg rebuilt at the next start from the months' own closing marks:
// a lost or rewritten file opens no closed month again, and a month reopened
// for changes stays open.
void TestCierreMes::reconstruyeCierres()
{
    QFETCH(QString, caso);
    QFETCH(QList<int>, cerrados);
    QFETCH(QString, periodo);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 1, {empleado("01234567-8", "PEREZ", "JUAN")});
    for (int m = 1; m <= 3; ++m)
        cierre::EjecutaCierreMes("001", RPeriodo::de(2004, m));
    const QString cfg = emp.carpeta + "/Empresa.cfg";
    if (caso.startsWith("reabierto")) {
        QCOMPARE(ReabreMes(2004, 3), ResultadoReapertura::Reabierto);
    } else if (caso.startsWith("febrero")) {
        QCOMPARE(ReabreMes(2004, 2), ResultadoReapertura::Reabierto);
    } else if (caso.startsWith("vuelto")) {
        GuardaMesRetorno();
        QCOMPARE(ReabreMes(2004, 2), ResultadoReapertura::Reabierto);
        estado::Periodo = RPeriodo::de(2004, 2);
        VuelveAlMesActual();
    }
    if (caso.endsWith("vacio"))
        escribe(cfg, "");
    else if (caso == "borrado")
        QVERIFY(QFile::remove(cfg));
    else if (caso == "ceros")
        escribe(cfg, "[Periodo]\r\nAnual=2004\r\nMensual=04\r\n[Cierres]\r\nMes200401=0\r\nMes200402=0\r\n"
                     "Mes200403=0\r\nMes200404=0\r\n");

    // The next start, twice: the second finds nothing to change.
    cierre::CompletaCierresPendientes();
    QVERIFY(!cierre::ReconstruyeCierres("001"));
    QList<int> ahora;
    for (int m = 1; m <= 4; ++m)
        if (EmpresaCfg(emp.carpeta).cierresMes(2004, m))
            ahora << m;
    QCOMPARE(ahora, cerrados);
    QString ano, mes;
    QVERIFY(LeePeriodoEmpresa("001", ano, mes));
    QCOMPARE(ano + mes, periodo);
    // Its marks say the same.
    for (int m = 1; m <= 3; ++m)
        QCOMPARE(HayMarcaCierre(carpetaMesDe("001", 2004, m), RPeriodo::de(2004, m)), cerrados.contains(m));
}

// A month reopened for changes and closed again is not counted twice: its
// loan instalment, its annual record and the next month stay as the first
// closing left them.
void TestCierreMes::mesReabiertoSeCierraSinContarDosVeces()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    inserta(emp.anio, "prestamo", {{"PER_NUMRUT", "01234567-8"}, {"PRE_NUMERO", 1}, {"PRE_CUOTAS", 3},
                                   {"PRE_PAGADO", 0}, {"PRE_DESDE", "04/2004"}, {"PRE_APAGAR", "04/2004"}});
    inserta(emp.anio, "detprest", {{"DET_NUMRUT", "01234567-8"}, {"DET_NUMERO", 1}, {"DET_FECHA", "04/2004"},
                                   {"DET_CUOTA", "01/3"}, {"DET_MONTO", 1000}, {"DET_PAGADO", "NO"}});
    escribe(emp.mes + "/zona.cfg", "[Zona]\r\nAcoge=1\r\n");
    cierre::EjecutaCierreMes("001", emp.periodo);
    const QString mayo = emp.anio + "/Mes05";
    escribe(mayo + "/zona.cfg", "[Zona]\r\nAcoge=0\r\n");
    db::Consulta(mayo, "update personal set PER_SUELDO = 350000").ejecuta();

    QCOMPARE(ReabreMes(2004, 4), ResultadoReapertura::Reabierto);
    // Open again for changes.
    {
        TransaccionMesAbierto t(emp.mes);
        db::Consulta(emp.mes, "update personal set PER_SUELDO = 310000").ejecuta();
        t.confirma();
    }
    const RPeriodo sig = cierre::EjecutaCierreMes("001", emp.periodo);
    QCOMPARE(sig, RPeriodo::de(2004, 5));
    QCOMPARE(valor(emp.anio, "select PRE_PAGADO from prestamo").toInt(), 1);
    QCOMPARE(valor(emp.anio, "select count(*) from resanual").toInt(), 1);
    QCOMPARE(valor(mayo, "select PER_SUELDO from personal").toInt(), 350000);
    QCOMPARE(lee(mayo + "/zona.cfg"), QByteArray("[Zona]\r\nAcoge=0\r\n"));
    EmpresaCfg cfg(emp.carpeta);
    QVERIFY(cfg.cierresMes(2004, 4));
    QCOMPARE(cfg.periodoMensual(), QString("05"));
    QVERIFY(HayMarcaCierre(emp.mes, emp.periodo));
    QVERIFY(!HayMarcaReapertura(emp.mes, emp.periodo));
    QVERIFY_THROWS_EXCEPTION(ErrorMesCerrado, TransaccionMesAbierto t(emp.mes));
}

void TestCierreMes::mesCerradoSeRechaza()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    cierre::EjecutaCierreMes("001", emp.periodo);
    try {
        cierre::EjecutaCierreMes("001", emp.periodo);
        QFAIL("un mes cerrado no se cierra otra vez");
    } catch (const cierre::ErrorCierre &err) {
        QCOMPARE(err.texto, QString("Este Mes ya está Cerrado."));
    }
    QCOMPARE(valor(emp.anio, "select count(*) from resanual").toInt(), 1);
    QVERIFY_THROWS_EXCEPTION(cierre::ErrorCierre, cierre::EjecutaCierreMes("1/..", emp.periodo));
}

void TestCierreMes::reaperturaAnotaElMesDeVuelta_data()
{
    QTest::addColumn<int>("mesMirado");   // the month shown when the clerk reopens April
    QTest::newRow("desde el mes de trabajo") << 5;
    QTest::newRow("mirando el mes cerrado") << 4;
}

// The month a reopening goes back to is the month the return will reach,
// whichever month the clerk was looking at; a pending return noted at the
// end is then the one Empresa.cfg recorded, and the next start makes it.
void TestCierreMes::reaperturaAnotaElMesDeVuelta()
{
    QFETCH(int, mesMirado);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    cierre::EjecutaCierreMes("001", emp.periodo);
    estado::Periodo = RPeriodo::de(2004, mesMirado);
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2004, 4), ResultadoReapertura::Reabierto);
    QCOMPARE(ini::ArchivoIni(emp.carpeta + "/Empresa.cfg").leeTexto("Reapertura", "Retorno", ""), QString("200405"));
    QCOMPARE(estado::AnoRetorno, 2004);
    QCOMPARE(estado::MesRetorno, 5);
    int ano = 0, mes = 0;
    QVERIFY(RetornoDeReapertura("001", 2004, 4, ano, mes));
    QCOMPARE(mes, 5);
}

void TestCierreMes::cuotasDescontadasUnaVez_data()
{
    // Each history runs from its first month; steps:
    //   presta M N MM/AAAA   a new loan of M in N instalments from that month
    //   mueve kk/n MM/AAAA M  "Ver Detalle": that instalment into that month, amount M
    //   cambia M N           "Modificar": amount M in N instalments, first month as it was
    //   elimina              "Eliminar": the loan and its instalments go
    //   cierra               the working month's pay deducts its instalments, the month closes
    //   nocierra             the working month's closing is refused (his AFP code unknown
    //                        to it, put back after): it has made the next month's folders
    //   sinprestamo AAAA     that year's folder holds no loan
    //   reabre MM/AAAA       that closed month is open again and is the working month
    //   vuelve               the reopened month closes again by the way back to the working month:
    //                        "Volver al Mes Actual"; "vuelve salida": the program's exit;
    //                        "vuelve inicio": the start, after the program stopped
    //   rechaza <paso>       the step is refused by the loan's rules, changing nothing
    //   dice <palabras>      the last refusal says those words; "nodice": it does not
    //   finiquito            the worker leaves on the working month's last day: its pay
    //                        deducts the month's instalments, the settlement the balance
    //   ingreso AAAA-MM-DD   the worker's hire date in the working month
    //   ficha DD/MM/AAAA [DD/MM/AAAA]  his hire (and retirement) date saved by the employee editor
    //   empleo AAAA-MM-DD    loan 1 recorded in the employment hired that day (as an earlier build did)
    //   retiro DD/MM/AAAA    his retirement date, saved by the employee editor (in a
    //                        reopened month it reaches the later months too); "retiro"
    //                        alone clears it
    //   quita                the worker taken out of the working month
    //   muestra              the settlement's screen shows the balance of a retirement on
    //                        the working month's last day (the month's pay deducts its own)
    //   guarda               the settlement is saved with the balance last shown; refused,
    //                        the worker is chosen again and it is saved with the new one
    //   borra                the settlement is deleted
    //   mes                  what the working month's pay deducts (nothing when it does
    //                        not have the worker)
    //   fijo M               his fixed movement (BONO) of M in the working month
    //   movfijo MM/AAAA M    that month holds that movement of his once, of M
    //   esta MM/AAAA [fecha] that month holds his record once (hired that day);
    //                        "noesta MM/AAAA": it does not hold him
    //   aviso <palabras>     a message the clerk was shown says them
    // `descontado` is what each month's last pay deducted; with `saldo` it adds up to `monto`
    // (for a loan deleted, to what the pays took before).
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QString>("descontado");
    QTest::addColumn<long long>("saldo");
    QTest::addColumn<long long>("monto");

    // 300,000 in 3 of 100,000, all three moved into December: December
    // deducts 300,000, January nothing, the settlement 0.
    // 300,000 + 0 + 0 = 300,000.
    QTest::newRow("pago anticipado")
        << 2026 << 12
        << QStringList{"presta 300000 3 12/2026", "mueve 02/3 12/2026 100000", "mueve 03/3 12/2026 100000", "cierra",
                       "finiquito"}
        << "12/2026=300000 01/2027=0" << 0LL << 300000LL;
    // December's closing refused after it made the new year's folders:
    // their empty tables are no copy of the ledger. A loan typed in
    // November reopened (60,000 in 2 from January, 01 moved to February)
    // stays out of them, and December's closing copies it once: the
    // settlement in January takes the 60,000, both in February.
    QTest::newRow("préstamo en mes reabierto tras un cierre de diciembre rechazado")
        << 2026 << 11
        << QStringList{"cierra", "nocierra", "reabre 11/2026", "presta 60000 2 01/2027", "mueve 01/2 02/2027 30000",
                       "sinprestamo 2027", "vuelve", "cierra", "finiquito"}
        << "11/2026=0 12/2026=0 01/2027=0" << 60000LL << 60000LL;
    // The same empty tables do not say that the new year deleted a loan
    // typed before: November reopened changes it to 90,000 in 3 of 30,000
    // from December. December deducts 30,000, January 30,000, the
    // settlement takes February's. 30,000 x 3 = 90,000.
    QTest::newRow("cambio en mes reabierto tras un cierre de diciembre rechazado")
        << 2026 << 11
        << QStringList{"presta 60000 2 12/2026", "cierra", "nocierra", "reabre 11/2026", "cambia 90000 3", "vuelve",
                       "cierra", "finiquito"}
        << "11/2026=0 12/2026=30000 01/2027=30000" << 30000LL << 90000LL;
    // Retired on 15/12/2026 (no settlement yet): no pay after December runs
    // for that employment, so no instalment moves past it. The retirement
    // cleared, 02/3 moves into December: December deducts 60,000, the
    // settlement takes 30,000.
    QTest::newRow("cuota tras el retiro")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "retiro 15/12/2026", "rechaza mueve 01/3 01/2027 30000",
                       "dice La cuota debe caer hasta 12/2026: el préstamo es del empleo que termina con el retiro del 15/12/2026",
                       "mueve 02/3 12/2026 30000", "retiro", "finiquito"}
        << "12/2026=60000" << 30000LL << 90000LL;
    // 90,000 in 3 from November; December's record hired on 01/12/2026, as
    // a hire date a later month holds stays when a re-hire typed in a
    // reopened month does not reach it: the loan is of the employment
    // before, which no settlement or retirement ended. December's pay
    // deducts 02/3 (its pays take his instalments whatever employment);
    // the settlement of 31/12/2026 takes none of it, so it is refused while
    // 03/3 would be owed after it. 03/3 moved into December, it is saved:
    // 30,000 + 60,000 + 0 = 90,000.
    QTest::newRow("préstamo de un empleo que nada terminó")
        << 2026 << 11
        << QStringList{"presta 90000 3 11/2026", "cierra", "ingreso 2026-12-01", "muestra", "rechaza guarda",
                       "dice el préstamo 1, de su empleo con ingreso el 01/01/2000, que aún debe $ 30,000 en la cuota 03/3 (01/2027)",
                       "dice Ningún finiquito ni retiro terminó ese empleo", "mueve 03/3 12/2026 30000", "muestra", "guarda"}
        << "11/2026=30000 12/2026=60000" << 0LL << 90000LL;
    // January corrected his hire date to 01/01/2027 and retired him on
    // 18/01/2027 (no settlement); February does not hold him. A loan typed
    // in December reopened from February is of the employment December
    // records, which no settlement or retirement ended: its pays stop with
    // December, so the way back is refused while 02/3 and 03/3 would be
    // owed from February on. Changed to one instalment, December
    // deducts the 90,000 and closes again.
    QTest::newRow("préstamo de un empleo que el mes actual ya no tiene")
        << 2026 << 12
        << QStringList{"cierra", "ficha 01/01/2027 18/01/2027", "cierra", "reabre 12/2026",
                       "presta 90000 3 12/2026", "mueve 02/3 02/2027 30000", "rechaza vuelve",
                       "dice sigue contratado al cerrar diciembre de 2026 (ingreso el 01/01/2000) y no está en Personal de "
                       "febrero de 2027, el mes actual: el préstamo 1 aún debe $ 60,000",
                       "dice que ningún pago ni finiquito descontará",
                       "cambia 90000 1", "vuelve", "finiquito"}
        << "12/2026=90000 01/2027=0 02/2027=0" << 0LL << 90000LL;
    // Settled on 30/11/2026 in November reopened from January: January's
    // record keeps him, retired on that date. Hired again on 01/12/2026 in
    // December reopened, with a loan from December: the way back replaces
    // January's record of the settled employment by the re-hire's, so
    // January and February pay him and deduct 02/3 and 03/3. January kept
    // the retired record, which paid none of the loan, and the way back
    // was refused until the loan ended in December.
    QTest::newRow("préstamo de un reingreso que el mes actual tiene retirado")
        << 2026 << 11
        << QStringList{"cierra", "cierra", "reabre 11/2026", "muestra", "guarda", "vuelve", "reabre 12/2026",
                       "reingreso 2026-12-01", "presta 90000 3 12/2026", "vuelve", "esta 01/2027 2026-12-01",
                       "aviso pasó a Personal de enero de 2027, el mes actual",
                       "aviso El registro de PEREZ SOTO JUAN (R.U.T. 01234567-8) que enero de 2027 tenía, de su empleo "
                       "anterior, retirado el 30/11/2026, quedó reemplazado por el de diciembre de 2026.",
                       "cierra", "cierra"}
        << "11/2026=0 12/2026=30000 01/2027=30000 02/2027=30000" << 0LL << 90000LL;
    // 90,000 in 3: January deducts 30,000 and closes; in February 4
    // instalments: 01 stays paid, the 60,000 owed goes in 3 of 20,000 from
    // February. February deducts 20,000; the settlement takes March and
    // April, 40,000. 30,000 + 20,000 + 40,000 = 90,000.
    QTest::newRow("cambio tras un cierre")
        << 2027 << 1 << QStringList{"presta 90000 3 01/2027", "cierra", "cambia 90000 4", "finiquito"}
        << "01/2027=30000 02/2027=20000" << 40000LL << 90000LL;
    // 90,000 in 3: January and February deduct 30,000 each and close; in
    // March 100,001 in 5: 100,001 - 60,000 = 40,001 owed in 3 from March;
    // 40,001 / 3 = 13,333.67 rounds to 13,334, the last takes
    // 40,001 - 2 x 13,334 = 13,333. March deducts 13,334; the settlement
    // takes April and May, 13,334 + 13,333 = 26,667.
    // 30,000 + 30,000 + 13,334 + 26,667 = 100,001.
    QTest::newRow("cambio tras dos cierres")
        << 2027 << 1 << QStringList{"presta 90000 3 01/2027", "cierra", "cierra", "cambia 100001 5", "finiquito"}
        << "01/2027=30000 02/2027=30000 03/2027=13334" << 26667LL << 100001LL;
    // 90,000 in 3: January deducts 30,000 and closes; January is reopened,
    // 02 is moved into it and January closes again: its pay now deducts
    // 60,000. February deducts nothing; the settlement takes March, 30,000.
    // 60,000 + 0 + 30,000 = 90,000.
    QTest::newRow("mes reabierto y cerrado otra vez")
        << 2027 << 1
        << QStringList{"presta 90000 3 01/2027", "cierra", "reabre 01/2027", "mueve 02/3 01/2027 30000", "cierra",
                       "finiquito"}
        << "01/2027=60000 02/2027=0" << 30000LL << 90000LL;
    // The same, January closed again by the way back instead of the closing.
    QTest::newRow("mes reabierto y vuelta al mes actual")
        << 2027 << 1
        << QStringList{"presta 90000 3 01/2027", "cierra", "reabre 01/2027", "mueve 02/3 01/2027 30000", "vuelve",
                       "finiquito"}
        << "01/2027=60000 02/2027=0" << 30000LL << 90000LL;
    // Hired on 01/02/2027, with 90,000 in 3 from 01/2027: January's pay
    // does not run for him and deducts nothing, so 01/3 is not paid but
    // moves to February, his first month paid: February deducts 01/3 and
    // 02/3, 60,000; March 03/3, 30,000. 0 + 60,000 + 30,000 + 0 = 90,000.
    QTest::newRow("ingresa después del mes")
        << 2027 << 1 << QStringList{"ingreso 2027-02-01", "presta 90000 3 01/2027", "cierra", "cierra", "finiquito"}
        << "01/2027=0 02/2027=60000 03/2027=30000" << 0LL << 90000LL;
    // Hired on 31/12/2026 and settled that day, with 60,000 in 3 from
    // 12/2026: December pays his one day and deducts 01/3, the settlement
    // takes 02/3 and 03/3. No instalment is left for a month that never
    // pays him. 20,000 + 40,000 = 60,000.
    QTest::newRow("un día de empleo, el 31")
        << 2026 << 12
        << QStringList{"ingreso 2026-12-31", "presta 60000 3 12/2026", "muestra", "guarda", "cierra"}
        << "12/2026=20000" << 40000LL << 60000LL;
    // 90,000 in 3 from 12/2026 (12/2026, 01/2027, 02/2027). December
    // closed, reopened from January, 02/3 moved into it, back: December
    // deducts 60,000, and the new year's copy learns it: January deducts
    // nothing, February 03/3. 60,000 + 0 + 30,000 + 0 = 90,000.
    QTest::newRow("diciembre reabierto: cuota movida")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "cierra", "reabre 12/2026", "mueve 02/3 12/2026 30000", "vuelve",
                       "cierra", "finiquito"}
        << "12/2026=60000 01/2027=0 02/2027=30000" << 0LL << 90000LL;
    // The same loan changed in the reopened December to 60,000 in 2: 01
    // (30,000, December) stays paid, the 30,000 owed is one instalment in
    // 01/2027. December deducts 30,000, January 30,000: 60,000.
    QTest::newRow("diciembre reabierto: préstamo cambiado")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "cierra", "reabre 12/2026", "cambia 60000 2", "vuelve", "finiquito"}
        << "12/2026=30000 01/2027=30000" << 0LL << 60000LL;
    // 40,000 in 2 (20,000 each, 12/2026 and 01/2027) entered in the
    // reopened December: December deducts 20,000, January 20,000: 40,000.
    QTest::newRow("diciembre reabierto: préstamo agregado")
        << 2026 << 12 << QStringList{"cierra", "reabre 12/2026", "presta 40000 2 12/2026", "vuelve", "finiquito"}
        << "12/2026=20000 01/2027=20000" << 0LL << 40000LL;
    // 90,000 in 3 from 12/2026; December deducts 01/3 (30,000) and closes.
    // Reopened from January, the worker's hire date corrected to
    // 01/01/2027: December's pay no longer runs for him, so 01/3 is owed
    // again and moves to January, his first month paid. January deducts
    // 01/3 and 02/3, 60,000; February 03/3, 30,000.
    // 0 + 60,000 + 30,000 + 0 = 90,000.
    QTest::newRow("diciembre reabierto: ingreso corregido")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "cierra", "reabre 12/2026", "ingreso 2027-01-01", "vuelve", "cierra",
                       "finiquito"}
        << "12/2026=0 01/2027=60000 02/2027=30000" << 0LL << 90000LL;
    // The same reopened from February, January closed (02/3 paid in the
    // 2027 ledger): 01/3 moves to February, the first month open. January
    // deducted 30,000; February 01/3 and 03/3, 60,000.
    // 0 + 30,000 + 60,000 + 0 = 90,000.
    QTest::newRow("diciembre reabierto desde febrero: ingreso corregido")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "cierra", "cierra", "reabre 12/2026", "ingreso 2027-01-01", "vuelve",
                       "finiquito"}
        << "12/2026=0 01/2027=30000 02/2027=60000" << 0LL << 90000LL;
    // 90,000 in 3 from 11/2026 (11/2026, 12/2026, 01/2027); November and
    // December closed; November reopened from January, 03/3 moved into it:
    // November deducts 60,000, December 30,000, January nothing.
    // 60,000 + 30,000 + 0 + 0 = 90,000.
    QTest::newRow("noviembre reabierto: cuota movida")
        << 2026 << 11
        << QStringList{"presta 90000 3 11/2026", "cierra", "cierra", "reabre 11/2026", "mueve 03/3 11/2026 30000",
                       "vuelve", "finiquito"}
        << "11/2026=60000 12/2026=30000 01/2027=0" << 0LL << 90000LL;
    // Changed in the reopened November to 60,000 in 2: the two instalments
    // paid (November, December: 60,000) are the whole loan. January
    // deducts nothing: 30,000 + 30,000 = 60,000.
    QTest::newRow("noviembre reabierto: préstamo cambiado")
        << 2026 << 11
        << QStringList{"presta 90000 3 11/2026", "cierra", "cierra", "reabre 11/2026", "cambia 60000 2", "vuelve",
                       "finiquito"}
        << "11/2026=30000 12/2026=30000 01/2027=0" << 0LL << 60000LL;
    // 40,000 in 2 from 01/2027 entered in the reopened November: January
    // deducts 20,000, February 20,000: 40,000.
    QTest::newRow("noviembre reabierto: préstamo agregado")
        << 2026 << 11
        << QStringList{"cierra", "cierra", "reabre 11/2026", "presta 40000 2 01/2027", "vuelve", "cierra", "finiquito"}
        << "11/2026=0 12/2026=0 01/2027=20000 02/2027=20000" << 0LL << 40000LL;
    // 90,000 in 3 from 01/2027; January deducts 30,000. In February the
    // balance shown is 03/3, 30,000; the loan then becomes 120,000 in 3:
    // 01 stays paid, 90,000 owed in 2 of 45,000 (02/3 in February, 03/3 in
    // March). The save with the 30,000 shown is refused; saved again, the
    // settlement takes 45,000. 30,000 + 45,000 + 45,000 = 120,000.
    QTest::newRow("finiquito tras cambio de monto")
        << 2027 << 1 << QStringList{"presta 90000 3 01/2027", "cierra", "muestra", "cambia 120000 3", "guarda"}
        << "01/2027=30000 02/2027=45000" << 45000LL << 120000LL;
    // 90,000 in 3 from 01/2027; January deducts 30,000. A settlement in
    // February: its final pay deducts 02/3, it takes 03/3 (30,000, March).
    // Changing the loan to 90,000 in 4 then is refused: it would move what
    // the settlement took and what its final pay deducted. The settlement
    // deleted first, the change leaves 01/3 paid as 01/4 and the 60,000 owed
    // in 3 of 20,000 from February; February deducts 02/4, the settlement
    // saved again takes 03/4 and 04/4: 40,000.
    // 30,000 + 20,000 + 40,000 = 90,000.
    QTest::newRow("finiquito borrado tras un cambio")
        << 2027 << 1
        << QStringList{"presta 90000 3 01/2027", "cierra", "muestra", "guarda", "rechaza cambia 90000 4", "borra",
                       "cambia 90000 4", "muestra", "guarda"}
        << "01/2027=30000 02/2027=20000" << 40000LL << 90000LL;
    // 90,000 in 3 from 11/2026; November deducts 30,000 and closes;
    // reopened from December, a settlement dated 30/11/2026: the retirement
    // reaches December, whose pay no longer runs for him, so the settlement
    // takes 02/3 and 03/3, 60,000, as if saved in November as the working
    // month; December does not carry him into January.
    // 30,000 + 0 + 0 + 60,000 = 90,000.
    QTest::newRow("finiquito en mes reabierto")
        << 2026 << 11
        << QStringList{"presta 90000 3 11/2026", "cierra", "reabre 11/2026", "muestra", "guarda", "vuelve", "cierra",
                       "mes"}
        << "11/2026=30000 12/2026=0 01/2027=0" << 60000LL << 90000LL;
    // What the new year did to its copy of a loan stays when a month of the
    // old year is reopened and closed again, by any way back, even one that
    // changed nothing (or by its own closing). 90,000 in 3 from 12/2026: December deducts 30,000
    // and closes; in January it becomes 120,000 in 3: 01 stays paid, the
    // 90,000 owed is 45,000 in 01/2027 and 45,000 in 02/2027. December
    // reopened and closed again; January deducts 45,000, February 45,000.
    // 30,000 + 45,000 + 45,000 = 120,000; the ledger's 75,000 paid are
    // December's and January's.
    const QStringList cambiadoEnEnero{"presta 90000 3 12/2026", "cierra", "cambia 120000 3", "reabre 12/2026"};
    for (const QString &vuelta : {QString("vuelve"), QString("vuelve salida"), QString("vuelve inicio"), QString("cierra")})
        QTest::newRow(qPrintable("cambiado en el año nuevo, " + vuelta))
            << 2026 << 12 << cambiadoEnEnero + QStringList{vuelta, "cierra", "finiquito"}
            << "12/2026=30000 01/2027=45000 02/2027=45000" << 0LL << 120000LL;
    // In January 90,000 in 6: 01 paid (30,000), 60,000 in 5 of 12,000 from
    // 01/2027. January and February deduct 12,000 each; December reopened
    // from March and closed again: the ledger keeps 02/6 and 03/6 paid
    // (24,000), not the old 02/3 and 03/3. March deducts 12,000, the
    // settlement takes April and May, 24,000.
    // 30,000 + 12,000 + 12,000 + 12,000 + 24,000 = 90,000; paid 54,000.
    QTest::newRow("cambiado en el año nuevo y dos meses cerrados")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "cierra", "cambia 90000 6", "cierra", "cierra", "reabre 12/2026", "vuelve",
                       "finiquito"}
        << "12/2026=30000 01/2027=12000 02/2027=12000 03/2027=12000" << 24000LL << 90000LL;
    // Deleted in January: it does not come back; January and February
    // deduct nothing. Only December's 30,000 was taken.
    QTest::newRow("eliminado en el año nuevo")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "cierra", "elimina", "reabre 12/2026", "vuelve inicio", "cierra",
                       "finiquito"}
        << "12/2026=30000 01/2027=0 02/2027=0" << 0LL << 30000LL;
    // 02/3 postponed in January to February: it stays there. January
    // deducts nothing, February 02/3 and 03/3: 30,000 + 0 + 60,000 = 90,000.
    QTest::newRow("cuota postergada en el año nuevo")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "cierra", "mueve 02/3 02/2027 30000", "reabre 12/2026", "vuelve salida",
                       "cierra", "finiquito"}
        << "12/2026=30000 01/2027=0 02/2027=60000" << 0LL << 90000LL;
    // December and January closed (January took 02/3); December reopened
    // from February: changing the loan there is refused, since January paid
    // from the copy. Made in February, the working month: 120,000 in 3 with
    // 01 and 02 paid (60,000) leaves 60,000 in 03/3, in February.
    // 30,000 + 30,000 + 60,000 = 120,000.
    QTest::newRow("cambio en diciembre reabierto tras cerrar enero")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "cierra", "cierra", "reabre 12/2026", "rechaza cambia 120000 3", "vuelve",
                       "cambia 120000 3", "finiquito"}
        << "12/2026=30000 01/2027=30000 02/2027=60000" << 0LL << 120000LL;
    // The same to 80,000: refused in December; in February the two paid
    // (60,000) leave 20,000, one instalment more: 80,000 in 3.
    // 30,000 + 30,000 + 20,000 = 80,000.
    // Changed in January to 120,000 in 3, then December reopened and the
    // worker settled there on 31/12/2026: the settlement takes what the
    // present owes, January's 02/3 and 03/3 of 45,000, not the old year's
    // 30,000 each; January and February no longer pay him.
    // 30,000 + 0 + 0 + 90,000 = 120,000.
    QTest::newRow("finiquito en diciembre reabierto tras un cambio en enero")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "cierra", "cambia 120000 3", "reabre 12/2026", "muestra", "guarda", "vuelve",
                       "mes", "cierra", "mes"}
        << "12/2026=30000 01/2027=0 02/2027=0" << 90000LL << 120000LL;
    QTest::newRow("rebaja en diciembre reabierto tras cerrar enero")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "cierra", "cierra", "reabre 12/2026", "rechaza cambia 80000 2", "vuelve",
                       "rechaza cambia 80000 2", "cambia 80000 3", "finiquito"}
        << "12/2026=30000 01/2027=30000 02/2027=20000" << 0LL << 80000LL;
    // A worker of 700,000 hired again under his RUT after his settlement is
    // another employment: its pays never deduct what the settlement took.
    // 1,500,000 in 10 of 150,000 from 12/2026; December deducts 01/10, the
    // settlement on 31/12/2026 takes 02/10 to 10/10, 9 x 150,000 =
    // 1,350,000. Hired again on 01/01/2027, January deducts nothing: net
    // 700,000 - AFP 11.44 % 80,080 - FONASA 7 % 49,000 - insurance 0.6 %
    // 4,200 - tax 8,086 (this company's brackets) = 558,634, not 408,634;
    // February nothing either.
    // 150,000 + 1,350,000 + 0 owed = 1,500,000.
    QTest::newRow("otro empleo tras el finiquito")
        << 2026 << 12
        << QStringList{"sueldo 700000", "presta 1500000 10 12/2026", "muestra", "guarda", "cierra", "reingreso 2027-01-01",
                       "liquido 558634", "mes", "cierra", "mes"}
        << "12/2026=150000 01/2027=0 02/2027=0" << 1350000LL << 1500000LL;
    // 90,000 in 3 from 10/2026: October and November deduct 30,000 each;
    // the settlement on 30/11/2026 takes 03/3 of 12/2026, 30,000. Hired
    // again on 01/12/2026: December deducts nothing (net 300,000 - 34,320
    // - 21,000 - 1,800 = 242,880), January nothing.
    // 30,000 + 30,000 + 30,000 + 0 = 90,000.
    const QStringList otroEmpleo{"presta 90000 3 10/2026", "cierra", "muestra", "guarda", "cierra", "reingreso 2026-12-01"};
    QTest::newRow("otro empleo en el mes siguiente al finiquito")
        << 2026 << 10 << otroEmpleo + QStringList{"liquido 242880", "mes", "cierra", "mes"}
        << "10/2026=30000 11/2026=30000 12/2026=0 01/2027=0" << 30000LL << 90000LL;
    // The same with 60,000 in 2 granted on 01/12/2026 in the new
    // employment (12/2026 and 01/2027). November reopened from January: the
    // settlement of 30/11/2026 is not deleted while the employment from
    // 01/12/2026 stands, and keeps 03/3 of its own loan, 30,000; the new
    // loan's 02/2 is January's. Loan 1: 30,000 + 30,000 + 30,000
    // (settlement) = 90,000; loan 2: 30,000 + 30,000 = 60,000.
    QTest::newRow("finiquito otra vez: el préstamo del otro empleo no es suyo")
        << 2026 << 10
        << otroEmpleo + QStringList{"otro 60000 2 12/2026", "mes", "cierra", "reabre 11/2026", "rechaza borra",
                                    "dice ingresó de nuevo el 01/12/2026 (PEREZ SOTO JUAN, R.U.T. 01234567-8, en Personal de "
                                    "diciembre de 2026)",
                                    "vuelve", "mes"}
        << "10/2026=30000 11/2026=30000 12/2026=30000 01/2027=30000" << 30000LL << 150000LL;
    // Deleting the settlement in November reopened from January would give
    // 03/3 back where only the other employment's pays run: January would
    // deduct it from the new employment's pay. Refused, nothing changed:
    // January deducts nothing (242,880).
    // 30,000 + 30,000 + 0 + 0 + settlement 30,000 = 90,000.
    QTest::newRow("finiquito de otro empleo: no se elimina")
        << 2026 << 10
        << otroEmpleo + QStringList{"mes", "cierra", "reabre 11/2026", "rechaza borra", "vuelve", "liquido 242880", "mes"}
        << "10/2026=30000 11/2026=30000 12/2026=0 01/2027=0" << 30000LL << 90000LL;
    // 90,000 in 3 from 11/2026; November deducts 01/3; the settlement of
    // 31/12/2026 has its final pay deduct 02/3 and takes 03/3 (01/2027);
    // hired again on 01/01/2027. From January a change of the loan is
    // refused without sending the clerk to delete the settlement, which
    // December reopened refuses too, naming the re-hire: January's pay, the
    // new employment's, never deducts 03/3 (242,880, not 212,880).
    // 30,000 + 30,000 + settlement 30,000 = 90,000.
    QTest::newRow("finiquito con otro empleo después: ni se elimina ni cobra al nuevo empleo")
        << 2026 << 11
        << QStringList{"presta 90000 3 11/2026", "cierra", "muestra", "guarda", "cierra", "reingreso 2027-01-01",
                       "rechaza cambia 120000 3", "nodice elimine", "dice ya no se puede: el trabajador ingresó de nuevo el 01/01/2027",
                       "reabre 12/2026", "rechaza borra", "dice No se eliminó el finiquito del 31/12/2026",
                       "dice ingresó de nuevo el 01/01/2027 (PEREZ SOTO JUAN, R.U.T. 01234567-8, en Personal de enero de 2027)",
                       "vuelve", "liquido 242880", "mes"}
        << "11/2026=30000 12/2026=30000 01/2027=0" << 30000LL << 90000LL;
    // Settled on 31/01/2027 without loans (the settlement took nothing);
    // then, in January still, a loan of 60,000 in 2 from 02/2027 typed for
    // him: refused, the employment it would be granted in has ended. As an
    // earlier build recorded it (the settled employment's), it stands once
    // he is hired again on 01/02/2027. February deducts 01/2: 242,880 -
    // 30,000 = 212,880, and its closing takes it. February reopened from
    // March computes the same 212,880 (old code read the settlement's empty
    // list, stored NULL, as "took every paid instalment after its month":
    // 242,880, 30,000 more than was paid). Pays 30,000 + 30,000 +
    // settlement 0 + owed 0 = 60,000.
    QTest::newRow("finiquito que no tomó nada, mes reabierto")
        << 2027 << 1
        << QStringList{"guarda", "rechaza presta 60000 2 02/2027", "cierra", "reingreso 2027-02-01", "presta 60000 2 02/2027",
                       "empleo 2000-01-01", "liquido 212880", "cierra", "reabre 02/2027", "liquido 212880", "vuelve", "mes"}
        << "01/2027=0 02/2027=30000 03/2027=30000" << 0LL << 60000LL;
    // 90,000 in 3 from 01/2027; settled on 31/01/2027 (02/3 and 03/3 taken,
    // 60,000); hired again on 01/02/2027. Changing the loan to 120,000 in 4
    // is refused: it is the settled employment's, and its rest would fall
    // after the retirement, where only the next employment's pays run.
    // February, March and April net 242,880: the next employment's pays
    // deduct nothing of it. Pays 30,000 + settlement 60,000 + owed 0 = 90,000.
    QTest::newRow("préstamo cambiado tras el finiquito")
        << 2027 << 1
        << QStringList{"presta 90000 3 01/2027", "muestra", "guarda", "cierra", "reingreso 2027-02-01",
                       "rechaza cambia 120000 4", "liquido 242880", "cierra", "liquido 242880", "cierra", "liquido 242880",
                       "mes"}
        << "01/2027=30000 02/2027=0 03/2027=0 04/2027=0" << 60000LL << 90000LL;
    // 120,000 in 4 from 12/2026 (30,000 a month to 03/2027); settled on
    // 31/12/2026 (02/4-04/4, 90,000); hired again on 01/01/2027 with
    // 60,000 in 2 from 01/2027. From February the first settlement is not
    // deleted in December reopened: its 02/4-04/4 stay its own, and
    // February, the new employment's, deducts 02/2 alone: 242,880 - 30,000
    // = 212,880 (deleted, 02/4 and 03/4 would have fallen on it too,
    // 152,880). Loan 1: December 30,000 + settlement 90,000 = 120,000; loan
    // 2: January 30,000 + February 30,000 = 60,000.
    QTest::newRow("finiquito con otro empleo y su préstamo: no se elimina")
        << 2026 << 12
        << QStringList{"presta 120000 4 12/2026", "muestra", "guarda", "cierra", "reingreso 2027-01-01",
                       "otro 60000 2 01/2027", "cierra", "reabre 12/2026", "rechaza borra", "vuelve", "liquido 212880", "mes"}
        << "12/2026=30000 01/2027=30000 02/2027=30000" << 90000LL << 180000LL;
    // Three employments: 120,000 in 4 from 12/2026, settled on 31/12/2026
    // (December deducts 01/4, the settlement takes 02/4-04/4, 90,000);
    // hired again on 01/01/2027 with 75,000 in 3 from 01/2027 (25,000 a
    // month), settled on 28/02/2027 (January deducts 01/3, February's final
    // pay 02/3, the settlement takes 03/3, 25,000); hired again on
    // 01/03/2027. Neither settlement is deleted in its month reopened while
    // a later employment stands, and January closed again deducts loan 2
    // alone: March and April, the third employment's, deduct nothing
    // (242,880). Loan 1: 30,000 + 90,000 = 120,000; loan 2: 25,000 +
    // 25,000 + 25,000 = 75,000.
    QTest::newRow("tres empleos: ningún pago descuenta el préstamo de otro empleo")
        << 2026 << 12
        << QStringList{"presta 120000 4 12/2026", "muestra", "guarda", "cierra", "reingreso 2027-01-01",
                       "otro 75000 3 01/2027", "cierra", "muestra", "guarda", "cierra", "reingreso 2027-03-01", "cierra",
                       "reabre 12/2026", "rechaza borra 31/12/2026", "vuelve", "reabre 02/2027", "rechaza borra 28/02/2027",
                       "vuelve", "reabre 01/2027", "mes", "vuelve", "liquido 242880", "mes"}
        << "12/2026=30000 01/2027=25000 02/2027=25000 03/2027=0 04/2027=0" << 25000LL << 195000LL;
    // 90,000 in 3 from 12/2026 and a fixed BONO of 20,000; settled on
    // 31/12/2026 (its final pay deducts 01/3, it takes 02/3 and 03/3):
    // January and February no longer hold him. December reopened from
    // February, the settlement deleted there (no later employment): the way
    // back brings his record and his BONO into February, once, and says
    // that January, closed, did not pay him. 02/3, owed in closed January,
    // moves to February with 03/3: 320,000 - AFP 36,608 - health 22,400 -
    // insurance 1,920 - 60,000 = 199,072. 30,000 + 0 + 60,000 = 90,000.
    QTest::newRow("finiquito eliminado en diciembre reabierto desde febrero: vuelve al mes actual")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "fijo 20000", "muestra", "guarda", "cierra", "noesta 01/2027", "cierra",
                       "noesta 02/2027", "reabre 12/2026", "borra", "vuelve", "esta 02/2027", "movfijo 02/2027 20000",
                       "aviso pasó a Personal de febrero de 2027, el mes actual",
                       "aviso El mes de enero de 2027, cerrado, no le pagó", "liquido 199072", "finiquito"}
        << "12/2026=30000 01/2027=0 02/2027=60000" << 0LL << 90000LL;
    // Settled on 30/11/2026, November and December closed: January does not
    // hold him. A re-hire typed in December reopened from January reaches
    // January, by every way back and by the closing (242,880, no loan).
    for (const QString &vuelta : {QString("vuelve"), QString("vuelve salida"), QString("vuelve inicio"), QString("cierra")})
        QTest::newRow(qPrintable("reingreso en diciembre reabierto, " + vuelta))
            << 2026 << 11
            << QStringList{"muestra", "guarda", "cierra", "noesta 12/2026", "cierra", "reabre 12/2026", "reingreso 2026-12-01",
                           vuelta, "esta 01/2027 2026-12-01", "liquido 242880", "mes"}
            << "11/2026=0 12/2026=0 01/2027=0" << 0LL << 0LL;
    // Settled on 30/11/2026; typed anew in January, hired on 05/01/2027,
    // and settled again on 31/01/2027: February does not hold him. A re-hire
    // typed in December reopened from February, hired on 01/12/2026, is an
    // employment the settlement of 31/01/2027 ended: the old code brought
    // it into February by the way back, and a loan typed there was granted
    // in it, owed with no pay or settlement to take it. Not brought: the
    // loan is refused, February does not hold him.
    QTest::newRow("reingreso en diciembre reabierto, terminado por un finiquito posterior")
        << 2026 << 11
        << QStringList{"muestra", "guarda", "cierra", "noesta 12/2026", "cierra", "reingreso 2027-01-05", "muestra", "guarda",
                       "cierra", "noesta 02/2027", "reabre 12/2026", "reingreso 2026-12-01", "vuelve", "noesta 02/2027",
                       "rechaza presta 60000 2 02/2027", "dice no está en el mes de trabajo", "mes"}
        << "11/2026=0 12/2026=0 01/2027=0 02/2027=0" << 0LL << 0LL;
    // Typed again in January first: January's record holds, nothing is
    // brought, and the clerk is told so.
    QTest::newRow("reingreso en diciembre reabierto, ya en enero")
        << 2026 << 11
        << QStringList{"muestra", "guarda", "cierra", "cierra", "reingreso 2027-01-01", "reabre 12/2026", "reingreso 2026-12-01",
                       "vuelve", "esta 01/2027 2027-01-01", "aviso ya está en Personal de enero de 2027", "mes"}
        << "11/2026=0 12/2026=0 01/2027=0" << 0LL << 0LL;
}

namespace {

// A loan's history run step by step as the clerk makes it (the steps of
// cuotasDescontadasUnaVez_data), keeping what each month's last pay deducted.
struct HistoriaPrestamo {
    const QString rut = QStringLiteral("01234567-8");
    QMap<QString, long long> porMes;
    long long saldoFiniquito = -1;
    bool guardado = false;   // the settlement's balance is set paid in the ledger
    long long otrosFiniquitos = 0;   // what the saved settlements of his earlier employments took
    finiquitos::SaldoPrestamos mostrado;
    QDate fechaFiniquito;
    QString rechazo;         // the words of the last step refused
    long long sueldo = 300000;

    static QDate ultimoDia()
    {
        const QDate inicio(estado::Periodo.AnoNum, estado::Periodo.MesNum, 1);
        return inicio.addMonths(1).addDays(-1);
    }

    void descuentoDelMes()
    {
        const RPeriodo p = estado::Periodo;
        const nomina::DatosMes datos = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), p);
        const nomina::Empleado *emp = datos.Busca(rut);
        long long suma = 0;
        if (emp)
            for (const nomina::LineaPago &l :
                 nomina::CalculaPago(datos, *emp, nomina::FechaTerminoPeriodo(30, p)).Descuentos.Lineas)
                if (l.Tipo == nomina::TipoLinea::CuotaPrestamo)
                    suma += static_cast<long long>(l.Monto);
        porMes[PeriodoPrestamo(p.MesNum, p.AnoNum)] = suma;
    }

    DatosPrestamo datosPrestamo(long long m, int n, const QString &desde) const
    {
        DatosPrestamo d;
        d.rut = rut;
        d.nombre = QStringLiteral("PEREZ SOTO JUAN");
        d.fecha = QDate(estado::Periodo.AnoNum, estado::Periodo.MesNum, 1);
        d.glosa = QStringLiteral("PRESTAMO");
        d.nombreCorto = QStringLiteral("PREST");
        d.monto = m;
        d.cuotas = n;
        LeePeriodoPrestamo(desde, d.mesDesde, d.anoDesde);
        return d;
    }

    // One step; "rechaza <step>": the step must be refused by the loan's rules.
    void paso(const QString &texto)
    {
        QStringList w = texto.split(' ');
        // "dice <words>", "nodice <words>": the last refusal says them, or not.
        if (w[0] == "dice" || w[0] == "nodice") {
            const QString palabras = texto.section(' ', 1);
            QVERIFY2(rechazo.contains(palabras) == (w[0] == "dice"), qPrintable(texto + ": " + rechazo));
            return;
        }
        const bool debeRechazarse = w[0] == "rechaza";
        if (debeRechazarse)
            w.removeFirst();
        rechazo.clear();
        try {
            ejecuta(w);
        } catch (const db::ErrorBaseDatos &e) {
            if (!debeRechazarse)
                throw;
            rechazo = e.texto;
        }
        if (debeRechazarse)
            QVERIFY2(!rechazo.isEmpty(), qPrintable(texto + ": debía rechazarse"));
    }

    void ejecuta(const QStringList &w)
    {
        if (w[0] == "presta") {
            QCOMPARE(GuardaPrestamo(CarpetaPeriodo(), datosPrestamo(w[1].toLongLong(), w[2].toInt(), w[3])), 1);
        } else if (w[0] == "otro") {
            QCOMPARE(GuardaPrestamo(CarpetaPeriodo(), datosPrestamo(w[1].toLongLong(), w[2].toInt(), w[3])), 2);
        } else if (w[0] == "empleo") {
            // Loan 1 recorded in the employment hired on that day, as an
            // earlier build recorded a loan typed after a settlement.
            db::Consulta(CarpetaPeriodo(), "update PRESTAMO set PRE_INGRESO = '" + w[1] + "' where PRE_NUMERO = 1").ejecuta();
        } else if (w[0] == "reingreso") {
            // Hired again on that date under his RUT: his row comes back to
            // the working month (or, when the month still holds it, takes
            // the new hire date and loses the retirement).
            QVariantMap fila = empleado(rut, "PEREZ", "JUAN");
            fila["PER_SUELDO"] = sueldo;
            fila["PER_FECING"] = w[1];
            db::Consulta(CarpetaMes(), "delete from personal where PER_NUMRUT = '" + rut + "'").ejecuta();
            inserta(CarpetaMes(), "personal", fila);
        } else if (w[0] == "sueldo") {
            sueldo = w[1].toLongLong();
            db::Consulta(CarpetaMes(), "update personal set PER_SUELDO = " + w[1]).ejecuta();
        } else if (w[0] == "liquido") {
            // The working month's net pay for him.
            const nomina::DatosMes datos = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), estado::Periodo);
            const nomina::Empleado *emp = datos.Busca(rut);
            QVERIFY(emp);
            QCOMPARE(nomina::CalculaPago(datos, *emp, nomina::FechaTerminoPeriodo(30, estado::Periodo)).Liquido,
                     w[1].toDouble());
        } else if (w[0] == "anterior") {
            // "anterior AAAA-MM-DD": the settlement of an earlier employment
            // of his, on file, that took no loan.
            inserta(CarpetaEmpresa(), "finiqui", {{"FIN_NUMRUT", rut}, {"FIN_NOMBRE", "PEREZ SOTO JUAN"},
                                                  {"FIN_FECFIN", w[1]}, {"FIN_CAUSA", "RENUNCIA"}, {"FIN_CUOTAS", ""}});
        } else if (w[0] == "mueve") {
            QVERIFY(ModificaCuotaPrestamo(CarpetaPeriodo(), rut, 1, w[1], w[2], w[3].toLongLong()));
        } else if (w[0] == "cambia") {
            const Prestamo antes = LeePrestamo(CarpetaPeriodo(), rut, 1);
            DatosPrestamo d = datosPrestamo(w[1].toLongLong(), w[2].toInt(), antes.PRE_DESDE);
            d.numero = 1;
            // The editor shows the loan's own date, kept by the change.
            d.fecha = antes.PRE_FECHA;
            GuardaPrestamo(CarpetaPeriodo(), d);
        } else if (w[0] == "elimina") {
            EliminaPrestamo(CarpetaPeriodo(), rut, 1);
        } else if (w[0] == "cierra") {
            // "cierra [N]": the working month closed, N months in a row.
            for (int n = w.size() > 1 ? w[1].toInt() : 1; n > 0; --n) {
                descuentoDelMes();
                estado::Periodo = cierre::EjecutaCierreMes("001", estado::Periodo);
            }
        } else if (w[0] == "nocierra") {
            db::Consulta(CarpetaMes(), "update personal set AFP_CODIGO = '99' where PER_NUMRUT = '" + rut + "'").ejecuta();
            try {
                cierre::EjecutaCierreMes("001", estado::Periodo);
                QFAIL("el cierre debió rechazarse");
            } catch (const cierre::ErrorCierre &) {
            }
            db::Consulta(CarpetaMes(), "update personal set AFP_CODIGO = '01' where PER_NUMRUT = '" + rut + "'").ejecuta();
        } else if (w[0] == "sinprestamo") {
            const QString carpeta = carpetaEmpresaDe("001") + "/Periodo" + w[1];
            QVERIFY(db::existeTabla(carpeta, "DETPREST"));
            QCOMPARE(valor(carpeta, "select (select count(*) from PRESTAMO) + (select count(*) from DETPREST)").toInt(), 0);
        } else if (w[0] == "reabre") {
            int m = 0, a = 0;
            QVERIFY(LeePeriodoPrestamo(w[1], m, a));
            GuardaMesRetorno();
            QCOMPARE(ReabreMes(a, m), ResultadoReapertura::Reabierto);
            estado::Periodo = RPeriodo::de(a, m);
        } else if (w[0] == "vuelve") {
            descuentoDelMes();
            const QString como = w.value(1);
            if (como.isEmpty()) {
                VuelveAlMesActual();
            } else if (como == "salida") {
                QVERIFY(VuelveAlMesActualAlSalir());
            } else {
                // The program stopped in the reopened month; the next start
                // makes the way back it noted.
                const RPeriodo reabierto = estado::Periodo;
                const int anoRetorno = estado::AnoRetorno, mesRetorno = estado::MesRetorno;
                ini::ArchivoIni(ArchivoVueltaPendiente("001")).modifica([&](ini::ContenidoIni &c) {
                    c.fija("Vuelta", "Ano", reabierto.Ano);
                    c.fija("Vuelta", "Mes", reabierto.Mes);
                    c.fija("Vuelta", "AnoRetorno", QString::number(anoRetorno));
                    c.fija("Vuelta", "MesRetorno", QString::number(mesRetorno));
                });
                OlvidaMesRetorno();
                QCOMPARE(TerminaVueltaPendiente("001"), ResultadoVueltaPendiente::Terminada);
                QString ano, mes;
                QVERIFY(LeePeriodoEmpresa("001", ano, mes));
                estado::Periodo = RPeriodo::de(ano.toInt(), mes.toInt());
            }
        } else if (w[0] == "finiquito") {
            descuentoDelMes();
            saldoFiniquito = finiquitos::SaldoPrestamoFiniquito(CarpetaPeriodo(), rut, ultimoDia()).saldo;
        } else if (w[0] == "ingreso") {
            db::Consulta(CarpetaMes(), "update personal set PER_FECING = '" + w[1] + "'").ejecuta();
        } else if (w[0] == "ficha") {
            // "ficha DD/MM/AAAA [DD/MM/AAAA]": his hire date corrected in the
            // employee editor, and his retirement date (none when absent).
            const personal::ResultadoGrabacion r = perezEnEditor(w[1], w.value(2), QStringLiteral("300.000"));
            QVERIFY2(r.grabado && r.falloPosteriores.isEmpty(), qPrintable(r.mensaje + r.falloPosteriores));
        } else if (w[0] == "noficha") {
            // "noficha DD/MM/AAAA [DD/MM/AAAA]": hire date and retirement (none
            // when absent) refused in the employee editor; "dice" reads its words.
            const personal::ResultadoGrabacion r = perezEnEditor(w[1], w.value(2), QStringLiteral("300.000"));
            QVERIFY2(!r.grabado, qPrintable(w.join(' ')));
            rechazo = r.mensaje;
        } else if (w[0] == "otrosanos") {
            // The reopened month's loan list names no later year as having changed a loan.
            const QHash<QString, PrestamoEnOtroAno> otros = PrestamosCambiadosEnOtroAno(CarpetaPeriodo());
            QStringList dichos;
            for (auto it = otros.cbegin(); it != otros.cend(); ++it)
                dichos << it->estado;
            QVERIFY2(otros.isEmpty(), qPrintable(dichos.join(", ")));
        } else if (w[0] == "retiro") {
            QVERIFY(retiroEnEditor(w.value(1)));
        } else if (w[0] == "fecret") {
            // "fecret MM/YYYY yyyy-MM-dd": the retirement date that month holds for him.
            int m = 0, a = 0;
            QVERIFY(LeePeriodoPrestamo(w[1], m, a));
            QCOMPARE(valor(carpetaMesDe("001", a, m), "select PER_FECRET from personal where PER_NUMRUT = '" + rut + "'")
                         .toString(),
                     w[2]);
        } else if (w[0] == "quita") {
            db::Consulta(CarpetaMes(), "delete from personal where PER_NUMRUT = '" + rut + "'").ejecuta();
        } else if (w[0] == "muestra") {
            descuentoDelMes();
            mostrado = finiquitos::SaldoPrestamoFiniquito(CarpetaPeriodo(), rut, ultimoDia());
        } else if (w[0] == "guarda") {
            descuentoDelMes();
            finiquitos::Finiquito f;
            f.rut = rut;
            f.nombre = QStringLiteral("PEREZ SOTO JUAN");
            // A settlement of a later employment: the one saved before stays.
            const long long anterior = guardado && fechaFiniquito.isValid() && fechaFiniquito < ultimoDia() ? saldoFiniquito : 0;
            f.fecha = fechaFiniquito = ultimoDia();
            f.causa = QStringLiteral("RENUNCIA");
            f.articulo = QStringLiteral("159");
            f.prestamo = mostrado.saldo;
            f.cuotas = mostrado.cuotas;
            // "guarda liquido": the final pay left to the system, as the
            // screen stores it.
            if (w.value(1) == "liquido")
                f.liquidoSueldo = finiquitos::LiquidoFinalFiniquito(rut, f.fecha);
            try {
                finiquitos::GuardaFiniquito(f);
            } catch (const db::ErrorBaseDatos &) {
                mostrado = finiquitos::SaldoPrestamoFiniquito(CarpetaPeriodo(), rut, f.fecha);
                f.prestamo = mostrado.saldo;
                f.cuotas = mostrado.cuotas;
                finiquitos::GuardaFiniquito(f);
            }
            saldoFiniquito = f.prestamo;
            otrosFiniquitos += anterior;
            guardado = true;
        } else if (w[0] == "lista") {
            // "lista AAAA-MM-DD monto|nulo": the final pay the settlement
            // list and its document state for his settlement of that date.
            const auto f = finiquitos::LeeFiniquito(rut, QDate::fromString(w[1], Qt::ISODate));
            QVERIFY(f);
            const std::optional<long long> l = finiquitos::LiquidoDeLaLista(*f);
            QCOMPARE(l ? QString::number(*l) : QStringLiteral("nulo"), w[2]);
        } else if (w[0] == "porguardar") {
            // "porguardar nombres": the settlements named to the clerk to save again.
            QCOMPARE(finiquitos::FiniquitosPorGuardar().join(QLatin1Char(',')), w.mid(1).join(QLatin1Char(' ')));
        } else if (w[0] == "borra") {
            // "borra [DD/MM/AAAA]": the last settlement saved, or the one of that date.
            finiquitos::EliminaFiniquito(rut, w.size() > 1 ? QDate::fromString(w[1], "dd/MM/yyyy") : fechaFiniquito);
            saldoFiniquito = -1;
            guardado = false;
        } else if (w[0] == "mes") {
            descuentoDelMes();
        } else if (w[0] == "fijo") {
            // "fijo M": his fixed movement (code 10, BONO) of M in the working month.
            inserta(CarpetaMes(), "movimien", {{"PER_NUMRUT", rut}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", w[1].toLongLong()}});
        } else if (w[0] == "movfijo") {
            // "movfijo MM/AAAA M": that month holds his fixed movement once, of M.
            int m = 0, a = 0;
            QVERIFY(LeePeriodoPrestamo(w[1], m, a));
            const QString carpeta = carpetaMesDe("001", a, m);
            QCOMPARE(valor(carpeta, "select count(*) || ' ' || coalesce(sum(MOV_MONTO), 0) from movimien where PER_NUMRUT = '"
                                        + rut + "' and trim(MOV_CODIGO) = '10'")
                         .toString(),
                     "1 " + w[2]);
        } else if (w[0] == "esta" || w[0] == "noesta") {
            // "esta MM/AAAA [AAAA-MM-DD]": that month holds his record once (with
            // that hire date); "noesta MM/AAAA": it does not hold him.
            int m = 0, a = 0;
            QVERIFY(LeePeriodoPrestamo(w[1], m, a));
            const QString carpeta = carpetaMesDe("001", a, m);
            QCOMPARE(valor(carpeta, "select count(*) from personal where PER_NUMRUT = '" + rut + "'").toInt(),
                     w[0] == "esta" ? 1 : 0);
            if (w.size() > 2)
                QCOMPARE(valor(carpeta, "select PER_FECING from personal where PER_NUMRUT = '" + rut + "'").toString().left(10),
                         w[2]);
        } else if (w[0] == "aviso") {
            // "aviso <palabras>": a message the clerk was shown says them.
            const QString palabras = w.mid(1).join(' ');
            const auto &registro = dynamic_cast<RegistroMensajes &>(servicioMensajes());
            QVERIFY2(registro.contiene(palabras), qPrintable(palabras + " | " + registro.ultimo()));
        } else if (w[0] == "inicio") {
            // The company's first month, as its first year's set-up records it.
            ini::ArchivoIni(CarpetaEmpresa() + "/Empresa.cfg").modifica([&](ini::ContenidoIni &c) {
                c.fija("Instalacion", "Ano", w[1]);
                c.fija("Instalacion", "Mes", w[2]);
            });
        } else {
            QFAIL(qPrintable("paso desconocido: " + w.join(' ')));
        }
    }
};

} // namespace

// Whatever the clerk did to a loan between the closings, the worker gives
// back the loan once: what the pays deducted and the settlement's balance
// add up to it, to the peso, the ledger has paid exactly what the closed
// pays and a saved settlement took, and the loan's paid count and next
// instalment are its instalments'. A loan deleted stays deleted: what was
// deducted before is all it takes.
void TestCierreMes::cuotasDescontadasUnaVez()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(QStringList, pasos);
    QFETCH(QString, descontado);
    QFETCH(long long, saldo);
    QFETCH(long long, monto);
    EntornoPrueba e;
    HistoriaPrestamo h;
    const QString &rut = h.rut;
    creaEmpresa(e, ano, mes, {empleado(rut, "PEREZ", "JUAN")});
    for (const QString &paso : pasos) {
        h.paso(paso);
        if (QTest::currentTestFailed())
            return;
    }

    const auto orden = [](const QString &periodo) { return periodo.mid(3, 4).toInt() * 12 + periodo.left(2).toInt(); };
    const int trabajo = estado::Periodo.AnoNum * 12 + estado::Periodo.MesNum;
    QStringList meses;
    long long total = h.saldoFiniquito + h.otrosFiniquitos;
    long long tomadoAntes = (h.guardado ? h.saldoFiniquito : 0) + h.otrosFiniquitos;
    for (auto it = h.porMes.cbegin(); it != h.porMes.cend(); ++it) {
        meses << it.key() + '=' + QString::number(it.value());
        total += it.value();
        if (orden(it.key()) < trabajo)
            tomadoAntes += it.value();
    }
    // "MM/AAAA" sorts by month within the year only: the rows are in order of time.
    std::sort(meses.begin(), meses.end(), [&](const QString &x, const QString &y) {
        return orden(x.left(7)) < orden(y.left(7));
    });
    QCOMPARE(meses.join(' '), descontado);
    QCOMPARE(h.saldoFiniquito, saldo);
    QCOMPARE(total, monto);
    bool existe = false;
    LeePrestamo(CarpetaPeriodo(), rut, 1, &existe);
    if (!existe) {
        QVERIFY(LeeCuotasPrestamo(CarpetaPeriodo(), rut, 1).isEmpty());
        return;
    }
    // Every loan of his (a second one granted in a later employment too).
    long long prestado = 0;
    long long pagado = 0;
    for (int numero = 1; numero <= 2; ++numero) {
        const Prestamo p = LeePrestamo(CarpetaPeriodo(), rut, numero, &existe);
        if (!existe)
            continue;
        prestado += p.PRE_MONTO;
        const QList<CuotaPrestamo> cuotas = LeeCuotasPrestamo(CarpetaPeriodo(), rut, numero);
        QCOMPARE(cuotas.size(), p.PRE_CUOTAS);
        long long suma = 0;
        int pagadas = 0;
        QString proxima;
        for (const CuotaPrestamo &c : cuotas) {
            suma += c.DET_MONTO;
            if (c.DET_PAGADO == "SI") {
                ++pagadas;
                pagado += c.DET_MONTO;
            } else if (proxima.isEmpty() || orden(c.DET_FECHA) < orden(proxima)) {
                proxima = c.DET_FECHA;
            }
        }
        QCOMPARE(suma, p.PRE_MONTO);
        QCOMPARE(p.PRE_PAGADO, pagadas);
        if (!proxima.isEmpty())
            QCOMPARE(p.PRE_APAGAR, proxima);
    }
    QCOMPARE(prestado, monto);
    // Paid in the ledger: what the closed months' pays and a saved settlement took.
    QCOMPARE(pagado, tomadoAntes);
    // No pay runs again in a month before the working one: nothing is owed there.
    db::Consulta q(CarpetaPeriodo(), "select DET_NUMERO, DET_CUOTA, DET_FECHA from DETPREST "
                                     "where coalesce(trim(DET_PAGADO), '') <> 'SI'");
    q.abre();
    for (; !q.eof(); q.siguiente())
        QVERIFY2(orden(q.texto("DET_FECHA").trimmed()) >= trabajo,
                 qPrintable(q.texto("DET_CUOTA") + " sin pagar en " + q.texto("DET_FECHA")));
    // Nor is any instalment parked years ahead, in any year's ledger: every
    // one lies within the months these histories reach.
    for (int a = ano; a <= estado::Periodo.AnoNum; ++a) {
        const QString carpeta = carpetaEmpresaDe("001") + "/Periodo" + QString::number(a);
        if (!QFileInfo::exists(db::archivoBase(carpeta)) || !db::existeTabla(carpeta, "DETPREST"))
            continue;
        db::Consulta d(carpeta, "select DET_CUOTA, DET_FECHA from DETPREST");
        for (d.abre(); !d.eof(); d.siguiente())
            QVERIFY2(orden(d.texto("DET_FECHA").trimmed()) <= trabajo + 24,
                     qPrintable(QString::number(a) + ": " + d.texto("DET_CUOTA") + " en " + d.texto("DET_FECHA")));
    }
}

void TestCierreMes::cuotaQueElMesYaNoDescuenta_data()
{
    // The steps as in cuotasDescontadasUnaVez_data; `libros`: the ledger of
    // each year from the first to the working one, "year paid-count:" and
    // each instalment "DET_CUOTA DET_FECHA DET_PAGADO".
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QStringList>("libros");
    // 90,000 in 3 from 12/2026, December closed (01/3 paid), reopened from
    // January and the hire date corrected to 01/01/2027: December's pay no
    // longer deducts 01/3; it is owed in January, his first month paid,
    // in both years' ledgers.
    const QStringList ingreso{"presta 90000 3 12/2026", "cierra", "reabre 12/2026", "ingreso 2027-01-01"};
    const QStringList enEnero{"2026 0: 01/3 01/2027 NO, 02/3 01/2027 NO, 03/3 02/2027 NO",
                              "2027 0: 01/3 01/2027 NO, 02/3 01/2027 NO, 03/3 02/2027 NO"};
    QTest::newRow("ingreso corregido, Volver al Mes Actual") << 2026 << 12 << ingreso + QStringList{"vuelve"} << enEnero;
    QTest::newRow("ingreso corregido, cierre del mes") << 2026 << 12 << ingreso + QStringList{"cierra"} << enEnero;
    QTest::newRow("ingreso corregido, inicio") << 2026 << 12 << ingreso + QStringList{"vuelve inicio"} << enEnero;
    // The same with 03/3 first moved to March in the reopened December (in
    // both years' ledgers), then the date corrected in the employee editor:
    // the loan's employment follows it in 2027's copy too, in the same
    // save, so the list names no change of 2027, and the way back moves
    // 01/3 to January in both.
    QTest::newRow("cuota movida, ingreso corregido en la ficha")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "cierra", "reabre 12/2026", "mueve 03/3 03/2027 30000", "ficha 01/01/2027",
                       "otrosanos", "vuelve"}
        << QStringList{"2026 0: 01/3 01/2027 NO, 02/3 01/2027 NO, 03/3 03/2027 NO",
                       "2027 0: 01/3 01/2027 NO, 02/3 01/2027 NO, 03/3 03/2027 NO"};
    // A loan typed in the reopened December (90,000 in 2 of 45,000 from
    // 12/2026, written into 2027's copy too), then his hire date corrected
    // to 01/01/2027 in the editor: December's pay no longer runs for him,
    // so closed again it moves 01/2 to January, his first month paid, and
    // 2027's copy learns it as 2026 holds it.
    QTest::newRow("préstamo del mes reabierto, ingreso corregido en la ficha")
        << 2026 << 12
        << QStringList{"cierra", "reabre 12/2026", "presta 90000 2 12/2026", "ficha 01/01/2027", "otrosanos", "vuelve"}
        << QStringList{"2026 0: 01/2 01/2027 NO, 02/2 01/2027 NO", "2027 0: 01/2 01/2027 NO, 02/2 01/2027 NO"};
    // Corrected to 31/12/2026 instead: December pays the day he worked and,
    // closed again, deducts 01/2 there; 2027's copy learns it.
    QTest::newRow("préstamo del mes reabierto, ingreso corregido al 31 en la ficha")
        << 2026 << 12
        << QStringList{"cierra", "reabre 12/2026", "presta 90000 2 12/2026", "ficha 31/12/2026", "otrosanos", "vuelve"}
        << QStringList{"2026 1: 01/2 12/2026 SI, 02/2 01/2027 NO", "2027 1: 01/2 12/2026 SI, 02/2 01/2027 NO"};
    // Reopened from February, January closed: 2027 paid 02/3 since; 01/3
    // moves to February there, and 02/3 stays paid.
    QTest::newRow("ingreso corregido desde febrero")
        << 2026 << 12
        << QStringList{"presta 90000 3 12/2026", "cierra", "cierra", "reabre 12/2026", "ingreso 2027-01-01", "vuelve"}
        << QStringList{"2026 0: 01/3 02/2027 NO, 02/3 01/2027 NO, 03/3 02/2027 NO",
                       "2027 1: 01/3 02/2027 NO, 02/3 01/2027 SI, 03/3 02/2027 NO"};
    // Settled on 30/11/2026 (all three taken), closed up to February 2027;
    // the settlement deleted in November reopened from there: no closed
    // month since holds him, so each instalment is owed in February. The
    // move January's closing makes in 2027's copy is made in 2026's too:
    // the run's own, not a change of 2027.
    QTest::newRow("finiquito borrado, cuotas de meses cerrados del año nuevo")
        << 2026 << 11
        << QStringList{"presta 90000 3 12/2026", "muestra", "guarda", "cierra", "cierra", "cierra", "reabre 11/2026", "borra",
                       "vuelve"}
        << QStringList{"2026 0: 01/3 02/2027 NO, 02/3 02/2027 NO, 03/3 02/2027 NO",
                       "2027 0: 01/3 02/2027 NO, 02/3 02/2027 NO, 03/3 02/2027 NO"};
    // Taken out of December: January still has him, and owes 01/3.
    QTest::newRow("trabajador quitado del mes")
        << 2026 << 12 << QStringList{"presta 90000 3 12/2026", "cierra", "reabre 12/2026", "quita", "vuelve"} << enEnero;
    // The same with a settlement of an earlier employment of his on file
    // (31/05/2020): it took nothing of a loan granted in 2026. January
    // deducts 01/3 and 02/3: 242,880 - 60,000 = 182,880.
    QTest::newRow("trabajador quitado del mes, finiquito de otro empleo")
        << 2026 << 12
        << QStringList{"anterior 2020-05-31", "presta 90000 3 12/2026", "cierra", "reabre 12/2026", "quita", "vuelve",
                       "liquido 182880"}
        << enEnero;
    // 90,000 in 3 from 11/2026, November and December closed; his
    // retirement on 30/11/2026 typed in November reopened from January:
    // December no longer pays him (its annual row goes), so its 02/3, which
    // its closing set paid, is owed, in its month, for his settlement. The
    // date cleared in November reopened again: December pays him again (its
    // row is back) and 02/3 is paid again.
    const QStringList retiroEnNoviembre{"presta 90000 3 11/2026", "cierra", "cierra", "reabre 11/2026", "retiro 30/11/2026",
                                        "vuelve"};
    QTest::newRow("retiro en noviembre reabierto")
        << 2026 << 11 << retiroEnNoviembre
        << QStringList{"2026 1: 01/3 11/2026 SI, 02/3 12/2026 NO, 03/3 01/2027 NO",
                       "2027 1: 01/3 11/2026 SI, 02/3 12/2026 NO, 03/3 01/2027 NO"};
    // The same with a long past: typed in November 2016 the loan is owed
    // from 11/2025, every month closed up to December 2025; his retirement
    // typed in April 2017 reopened from January 2026 reaches the nine later
    // years (2018 to 2026), which the way back writes in steps: no month
    // after April 2017 pays him, and every year's copy owes the two
    // instalments the closings of 2025 had set paid.
    const QString debeLargo = QStringLiteral("0: 01/3 11/2025 NO, 02/3 12/2025 NO, 03/3 01/2026 NO");
    QStringList largo;
    for (int a = 2016; a <= 2026; ++a)
        largo << QString::number(a) + ' ' + debeLargo;
    QTest::newRow("retiro en un mes de hace nueve años")
        << 2016 << 11 << QStringList{"presta 90000 3 11/2025", "cierra 110", "reabre 04/2017", "retiro 30/04/2017", "vuelve"}
        << largo;
    QStringList corto;
    for (int a = 2022; a <= 2026; ++a)
        corto << QString::number(a) + ' ' + debeLargo;
    QTest::newRow("retiro en un mes de hace tres años")
        << 2022 << 11 << QStringList{"presta 90000 3 11/2025", "cierra 38", "reabre 04/2023", "retiro 30/04/2023", "vuelve"}
        << corto;
    // 30,000 in 1 from 12/2025, paid by December's closing, changed in
    // January 2026 to 90,000 in 4: 2026's copy numbers the paid one 01/4.
    // His retirement typed in April 2025 reopened: December no longer pays
    // him, and 2026's copy owes that instalment too, found by its taker.
    QTest::newRow("retiro tras un cambio del préstamo en el año siguiente")
        << 2024 << 11
        << QStringList{"presta 30000 1 12/2025", "cierra 14", "cambia 90000 4", "reabre 04/2025", "retiro 30/04/2025", "vuelve"}
        << QStringList{"2024 0: 01/1 12/2025 NO", "2025 0: 01/1 12/2025 NO",
                       "2026 0: 01/4 12/2025 NO, 02/4 01/2026 NO, 03/4 02/2026 NO, 04/4 03/2026 NO"};
    QTest::newRow("retiro en noviembre reabierto y quitado")
        << 2026 << 11 << retiroEnNoviembre + QStringList{"reabre 11/2026", "retiro", "vuelve"}
        << QStringList{"2026 2: 01/3 11/2026 SI, 02/3 12/2026 SI, 03/3 01/2027 NO",
                       "2027 2: 01/3 11/2026 SI, 02/3 12/2026 SI, 03/3 01/2027 NO"};
    // Settled on 30/11/2026 (03/3 of 12/2026 taken), hired again on
    // 01/12/2026, December and January closed; in November reopened from
    // January the settlement is not deleted while that employment stands:
    // 03/3 stays the settlement's in both years' ledgers alike, never owed
    // where only the new employment's pays run.
    QTest::newRow("finiquito de otro empleo: no se elimina, Volver al Mes Actual")
        << 2026 << 10
        << QStringList{"presta 90000 3 10/2026", "cierra", "muestra", "guarda", "cierra", "reingreso 2026-12-01", "cierra",
                       "reabre 11/2026", "rechaza borra", "vuelve"}
        << QStringList{"2026 3: 01/3 10/2026 SI, 02/3 11/2026 SI, 03/3 12/2026 SI",
                       "2027 3: 01/3 10/2026 SI, 02/3 11/2026 SI, 03/3 12/2026 SI"};
    // There, his retirement cleared or his hire date changed is refused
    // without sending the clerk to delete the settlement, which is refused:
    // the words name the re-hire and where it is changed.
    QTest::newRow("finiquito de otro empleo: retiro e ingreso rechazados sin eliminarlo")
        << 2026 << 10
        << QStringList{"presta 90000 3 10/2026", "cierra", "muestra", "guarda", "cierra", "reingreso 2026-12-01", "cierra",
                       "reabre 11/2026", "noficha 01/01/2000", "nodice elimine primero el finiquito",
                       "dice ingresó de nuevo el 01/12/2026 (PEREZ SOTO JUAN, R.U.T. 01234567-8, en Personal de diciembre de 2026)",
                       "dice se modifica en Personal de diciembre de 2026", "noficha 01/02/2000 30/11/2026",
                       "nodice elimine primero el finiquito", "dice ingresó de nuevo el 01/12/2026",
                       "dice la del nuevo empleo se corrige en Personal de diciembre de 2026", "vuelve"}
        << QStringList{"2026 3: 01/3 10/2026 SI, 02/3 11/2026 SI, 03/3 12/2026 SI",
                       "2027 3: 01/3 10/2026 SI, 02/3 11/2026 SI, 03/3 12/2026 SI"};
    // Retired on 30/11/2026, typed in December (no settlement): no month
    // from December on pays him. 01/3 is owed, not paid, in its month, for
    // his settlement.
    QTest::newRow("retiro anterior al mes")
        << 2026 << 12 << QStringList{"presta 90000 3 12/2026", "cierra", "reabre 12/2026", "retiro 30/11/2026", "vuelve"}
        << QStringList{"2026 0: 01/3 12/2026 NO, 02/3 01/2027 NO, 03/3 02/2027 NO",
                       "2027 0: 01/3 12/2026 NO, 02/3 01/2027 NO, 03/3 02/2027 NO"};
    // Then settled on 30/11/2026 in November reopened from January: the
    // settlement takes 01/3, owed in closed December, with the rest (30,000
    // x 3 = 90,000) and sets it paid in both ledgers; deleted, it gives
    // back exactly that, and the later months keep the retirement the
    // clerk typed there, which the settlement did not write.
    const QStringList retiroYFiniquito{"presta 90000 3 12/2026", "cierra", "cierra", "reabre 12/2026", "retiro 30/11/2026",
                                       "vuelve", "reabre 11/2026", "muestra", "guarda"};
    QTest::newRow("retiro anterior al mes y finiquito")
        << 2026 << 11 << retiroYFiniquito + QStringList{"vuelve"}
        << QStringList{"2026 3: 01/3 12/2026 SI, 02/3 01/2027 SI, 03/3 02/2027 SI",
                       "2027 3: 01/3 12/2026 SI, 02/3 01/2027 SI, 03/3 02/2027 SI"};
    QTest::newRow("retiro anterior al mes y finiquito eliminado")
        << 2026 << 11 << retiroYFiniquito + QStringList{"borra", "fecret 12/2026 2026-11-30", "fecret 01/2027 2026-11-30"}
        << QStringList{"2026 0: 01/3 12/2026 NO, 02/3 01/2027 NO, 03/3 02/2027 NO",
                       "2027 0: 01/3 12/2026 NO, 02/3 01/2027 NO, 03/3 02/2027 NO"};
    // Settled on 30/11/2026 in November reopened from January: December's
    // pay no longer runs for him, and its 02/3 is the settlement's. December
    // reopened and closed again keeps it paid.
    QTest::newRow("cuota que tomó el finiquito")
        << 2026 << 11
        << QStringList{"presta 90000 3 11/2026", "cierra", "cierra", "reabre 11/2026", "muestra", "guarda", "vuelve",
                       "reabre 12/2026", "vuelve"}
        << QStringList{"2026 3: 01/3 11/2026 SI, 02/3 12/2026 SI, 03/3 01/2027 SI",
                       "2027 3: 01/3 11/2026 SI, 02/3 12/2026 SI, 03/3 01/2027 SI"};
}

// A month closed again marks paid exactly the instalments its pay deducts:
// one an earlier closing of it set paid and its pay no longer deducts is
// owed again, in every year's ledger, and moves to the worker's next month
// paid; one his settlement took stays paid.
void TestCierreMes::cuotaQueElMesYaNoDescuenta()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(QStringList, pasos);
    QFETCH(QStringList, libros);
    EntornoPrueba e;
    HistoriaPrestamo h;
    const Empresa emp = creaEmpresa(e, ano, mes, {empleado(h.rut, "PEREZ", "JUAN")});
    for (const QString &paso : pasos) {
        h.paso(paso);
        if (QTest::currentTestFailed())
            return;
    }
    // Every year whose ledger the row names, also past a reopened working month.
    QCOMPARE(librosDeAnos(emp.carpeta, h.rut, ano, qMax(estado::Periodo.AnoNum, ano + int(libros.size()) - 1)), libros);
}

// A month reopened as far back as the company's first closed month reaches
// the copies of its ledger in every year since, more than SQLite attaches to
// one transaction: closed again, each copy learns what it did. December
// 2016 closed (90,000 in 3 from 12/2016, 01/3 paid), every month up to
// December 2030 closed with nothing paid since, January 2031 the working
// month; December reopened and the hire date corrected to 01/01/2017: its
// 01/3 is owed again, in January 2031, the first month a pay runs, and so
// are 02/3 and 03/3 of January and February 2017, whose pays do not run
// again.
void TestCierreMes::cierreOtraVezEnMuchosAnos()
{
    EntornoPrueba e;
    const QString rut = QStringLiteral("01234567-8");
    const Empresa emp = prestamoDe2016Reabierto(e, 2030);
    db::Consulta(emp.mes, "update personal set PER_FECING = '2017-01-01'").ejecuta();
    VuelveAlMesActual();
    QCOMPARE(estado::Periodo, RPeriodo::de(2031, 1));
    QCOMPARE(librosDeAnos(emp.carpeta, rut, 2016, 2031), librosMuchosAnosCorregidos());
    QCOMPARE(copiasPendientes(emp.carpeta), 0);
}

void TestCierreMes::ingresoCorregidoConMuchosAnos_data()
{
    QTest::addColumn<int>("hasta");   // every month closed up to December of that year
    // One transaction attaches seven copies beside the rest (the fund lists
    // too, held while the save names a fund); the later ones go in steps.
    QTest::newRow("siete años posteriores") << 2022;
    QTest::newRow("ocho años posteriores") << 2023;
    QTest::newRow("catorce años posteriores") << 2029;
}

// A hire date corrected in December 2016 reopened reaches the loans'
// employment in every later year's copy of the ledger: as many as one
// transaction attaches with the save, the rest each in a step of the list
// the start finishes. It used to refuse eight or more later years, and a
// settlement refused until the date was corrected there had no way through.
void TestCierreMes::ingresoCorregidoConMuchosAnos()
{
    QFETCH(int, hasta);
    EntornoPrueba e;
    const Empresa emp = prestamoDe2016Reabierto(e, hasta);
    const auto empleos = [&] { return ingresosDelPrestamo(emp.carpeta, 2016, hasta + 1); };
    const QStringList antes = empleos();
    QCOMPARE(antes, QStringList(hasta + 2 - 2016, QStringLiteral("2000-01-01")));
    const personal::ResultadoGrabacion r = perezEnEditor(QStringLiteral("15/06/2010"), QString(), QStringLiteral("300.000"));
    QVERIFY2(r.grabado && r.falloPosteriores.isEmpty(), qPrintable(r.mensaje + r.falloPosteriores));
    QCOMPARE(valor(emp.mes, "select PER_FECING from personal").toString(), QStringLiteral("2010-06-15"));
    QCOMPARE(empleos(), QStringList(antes.size(), QStringLiteral("2010-06-15")));
    QVERIFY(!QFileInfo::exists(emp.carpeta + QStringLiteral("/FiniquitoPendiente.json")));
}

// The same correction with fourteen later years while another workstation
// writes in 2028, one of the years taken in steps: the save stands and
// says the later years will be finished at the next start; the years up
// to 2027 hold the new date, those from 2028 the old one, and the list
// stays. The start finishes it once 2028 is free.
void TestCierreMes::ingresoEnPasosQueNoLlegaSeCompletaAlIniciar()
{
    EntornoPrueba e;
    const Empresa emp = prestamoDe2016Reabierto(e, 2029);
    const auto empleos = [&] { return ingresosDelPrestamo(emp.carpeta, 2016, 2030); };
    sqlite3 *otro = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(db::archivoBase(emp.carpeta + "/Periodo2028")).constData(), &otro), SQLITE_OK);
    QCOMPARE(sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    personal::ResultadoGrabacion r;
    {
        const db::EsperaBreve breve(50);
        r = perezEnEditor(QStringLiteral("15/06/2010"), QString(), QStringLiteral("300.000"));
    }
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    QVERIFY2(r.grabado, qPrintable(r.mensaje));
    QVERIFY2(r.falloPosteriores.startsWith("La fecha de ingreso quedó grabada, pero no llegó a los préstamos de todos los "
                                           "años posteriores: ")
                 && r.falloPosteriores.endsWith(" Se completará al iniciar el programa otra vez."),
             qPrintable(r.falloPosteriores));
    QCOMPARE(empleos(), QStringList(12, QStringLiteral("2010-06-15")) + QStringList(3, QStringLiteral("2000-01-01")));
    QVERIFY(QFileInfo::exists(emp.carpeta + QStringLiteral("/FiniquitoPendiente.json")));
    estado::CodEmpresa.clear();
    db::cierraConexiones();
    QCOMPARE(pendientes::CompletaEmpresas(), QStringList());
    QCOMPARE(empleos(), QStringList(15, QStringLiteral("2010-06-15")));
    QVERIFY(!QFileInfo::exists(emp.carpeta + QStringLiteral("/FiniquitoPendiente.json")));
}

// A retirement date set in December 2016 reopened writes January 2017's
// annual row from its pay. January, recorded closed without the values its
// closing writes (its UTM), has no pay to compute: the date stands in
// December, the save says what did not reach the later months and that the
// start will finish it, and it does once January has its values. It used
// to leave the save with an error no one caught.
void TestCierreMes::retiroConMesPosteriorSinParametros()
{
    EntornoPrueba e;
    const Empresa emp = prestamoDe2016Reabierto(e, 2017);
    const personal::ResultadoGrabacion r = perezEnEditor(QStringLiteral("01/01/2000"), QStringLiteral("31/12/2016"),
                                                         QStringLiteral("300.000"));
    QVERIFY2(r.grabado, qPrintable(r.mensaje));
    QVERIFY2(r.falloPosteriores.startsWith("La fecha de retiro quedó grabada, pero no llegó a todos los meses posteriores: ")
                 && r.falloPosteriores.contains("No se pudo calcular la remuneración de enero de 2017 para su registro anual")
                 && r.falloPosteriores.endsWith(" Se completará al iniciar el programa otra vez."),
             qPrintable(r.falloPosteriores));
    QCOMPARE(valor(emp.mes, "select PER_FECRET from personal").toString(), QStringLiteral("2016-12-31"));
    QVERIFY(QFileInfo::exists(emp.carpeta + QStringLiteral("/FiniquitoPendiente.json")));
    db::Consulta(emp.carpeta + "/Periodo2017/Mes01", "update fijos set UTM1 = UTM, SUELM1 = SUL_MINIMO").ejecuta();
    estado::CodEmpresa.clear();
    db::cierraConexiones();
    QCOMPARE(pendientes::CompletaEmpresas(), QStringList());
    QVERIFY(!QFileInfo::exists(emp.carpeta + QStringLiteral("/FiniquitoPendiente.json")));
    QCOMPARE(valor(emp.carpeta + "/Periodo2017/Mes01", "select PER_FECRET from personal").toString(), QStringLiteral("2016-12-31"));
}

void TestCierreMes::finiquitoTrasIngresoCorregidoConMuchosAnos_data()
{
    QTest::addColumn<int>("hasta");          // every month closed up to December of that year
    QTest::addColumn<QString>("ingreso");    // his hire date when the loan is typed; empty: 01/01/2000
    QTest::newRow("ocho años posteriores") << 2024 << QString();
    QTest::newRow("nueve años posteriores") << 2025 << QString();
    // Hired in the settlement's own month: the days his final pay counts
    // depend on the date, so only the correction saved there lets it go on.
    QTest::newRow("ingreso en el mes del finiquito") << 2025 << QStringLiteral("10/12/2016");
}

// 90,000 in 3 from 12/2016, December 2016 closed (01/3 paid), every month
// closed up to December `hasta`; in January `hasta` + 1 his hire date is
// corrected to 15/06/1990. December reopened still holds the date he had;
// a settlement of 31/12/2016 there would end an employment from that date
// and leave the loans recorded for 1990 to no one: refused, saying to
// correct the date in December first. That correction reaches every later
// year's copy of the ledger, in steps past what one transaction attaches
// (it used to be refused too, and with a hire in December the settlement
// had no way through). Then the settlement takes 02/3 and 03/3, 60,000,
// and every year's ledger has the loan paid whole: 30,000 + 60,000 = 90,000.
void TestCierreMes::finiquitoTrasIngresoCorregidoConMuchosAnos()
{
    QFETCH(int, hasta);
    QFETCH(QString, ingreso);
    EntornoPrueba e;
    HistoriaPrestamo h;
    const Empresa emp = creaEmpresa(e, 2016, 12, {empleado(h.rut, "PEREZ", "JUAN")});
    if (!ingreso.isEmpty())
        h.paso(QStringLiteral("ficha ") + ingreso);
    h.paso("presta 90000 3 12/2016");
    anosCerradosHasta(emp, hasta);
    // January of `hasta` + 1 holds him as January 2017 does.
    const QString actual = emp.carpeta + QStringLiteral("/Periodo%1/Mes01").arg(hasta + 1);
    db::cierraConexiones();
    QVERIFY(QDir().mkpath(actual));
    QVERIFY(QFile::copy(db::archivoBase(emp.carpeta + "/Periodo2017/Mes01"), db::archivoBase(actual)));
    h.paso(QStringLiteral("ficha 15/06/1990"));
    QCOMPARE(valor(emp.carpeta + QStringLiteral("/Periodo%1").arg(hasta + 1), "select PRE_INGRESO from PRESTAMO").toString(),
             QStringLiteral("1990-06-15"));
    h.paso("reabre 12/2016");
    const finiquitos::EleccionEmpleado antes = finiquitos::EligeEmpleado(h.rut, QDate(2016, 12, 31));
    QVERIFY2(antes.resultado != finiquitos::EleccionEmpleado::Elegido
                 && antes.mensaje.contains("Corrija primero su fecha de ingreso en Personal de este mes"),
             qPrintable(antes.mensaje));
    const personal::ResultadoGrabacion r = perezEnEditor(QStringLiteral("15/06/1990"), QString(), QStringLiteral("300.000"));
    QVERIFY2(r.grabado && r.falloPosteriores.isEmpty(), qPrintable(r.mensaje + r.falloPosteriores));

    const finiquitos::EleccionEmpleado el = finiquitos::EligeEmpleado(h.rut, QDate(2016, 12, 31));
    QVERIFY2(el.resultado == finiquitos::EleccionEmpleado::Elegido, qPrintable(el.mensaje));
    QCOMPARE(el.prestamo.saldo, 60000LL);
    h.paso("muestra");
    h.paso("guarda");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(h.saldoFiniquito, 60000LL);
    h.paso("vuelve");
    QCOMPARE(estado::Periodo, RPeriodo::de(hasta + 1, 1));
    QStringList pagado;
    for (int a = 2016; a <= hasta + 1; ++a)
        pagado << QStringLiteral("%1 3: 01/3 12/2016 SI, 02/3 01/2017 SI, 03/3 02/2017 SI").arg(a);
    QCOMPARE(librosDeAnos(emp.carpeta, h.rut, 2016, hasta + 1), pagado);
    QCOMPARE(copiasPendientes(emp.carpeta), 0);
}

void TestCierreMes::cambioQueElAnoNuevoYaTocoSeRechaza_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QStringList>("pasos");   // as in cuotasDescontadasUnaVez
    QTest::addColumn<QString>("intento");     // the step refused
    QTest::addColumn<QString>("texto");
    const QStringList prestado{"presta 90000 3 12/2026", "cierra"};
    // January closed took 02/3 from the copy: the change goes in February.
    QTest::newRow("cuota pagada en el año nuevo")
        << 2026 << 12 << prestado + QStringList{"cierra", "reabre 12/2026"} << "cambia 120000 3"
        << "El préstamo 1 de PEREZ SOTO JUAN ya tiene cuotas pagadas en 2027: modifíquelo en el mes actual, febrero de 2027.";
    QTest::newRow("cambiado en el año nuevo")
        << 2026 << 12 << prestado + QStringList{"cambia 120000 3", "reabre 12/2026"} << "elimina"
        << "El préstamo 1 de PEREZ SOTO JUAN ya fue modificado en 2027: modifíquelo en el mes actual, enero de 2027.";
    QTest::newRow("eliminado en el año nuevo")
        << 2026 << 12 << prestado + QStringList{"elimina", "reabre 12/2026"} << "mueve 02/3 12/2026 30000"
        << "El préstamo 1 de PEREZ SOTO JUAN ya fue eliminado en 2027: ingrese lo que corresponda en el mes actual, "
           "enero de 2027.";
    // His hire date corrected in January (no settlement between): the
    // reopened December still holds the old one, and a loan typed there
    // would be an employment of its own, which the settlement of his
    // corrected one would not take while his pays deduct it.
    QTest::newRow("préstamo nuevo tras corregir el ingreso en el mes actual")
        << 2026 << 12 << QStringList{"cierra", "ficha 01/06/2010", "reabre 12/2026"} << "presta 90000 3 12/2026"
        << "La fecha de ingreso de PEREZ SOTO JUAN se corrigió en enero de 2027 al 01/06/2010, y este mes, abierto con "
           "\"Modificar Meses Anteriores\", aún guarda el 01/01/2000: el préstamo quedaría de un empleo que el finiquito de su empleo "
           "no tomaría. Corrija primero su fecha de ingreso en Personal de este mes, o ingrese el préstamo en el mes "
           "actual. No se grabó nada.";
    // The mirror: his hire date corrected to an earlier one in December,
    // which carries his loan's employment with it; November reopened still
    // holds the later one, and a settlement saved there would end an
    // employment that loan is not of, leaving its instalments to no one.
    QTest::newRow("finiquito tras corregir el ingreso en el mes actual")
        << 2026 << 11 << QStringList{"presta 90000 3 12/2026", "cierra", "ficha 01/06/1990", "reabre 11/2026", "muestra"}
        << "guarda"
        << "La fecha de ingreso de PEREZ SOTO JUAN se corrigió en diciembre de 2026 al 01/06/1990, y este mes, abierto con "
           "\"Modificar Meses Anteriores\", aún guarda el 01/01/2000: el finiquito terminaría un empleo desde esa fecha, y no "
           "tomaría los préstamos de su empleo. Corrija primero su fecha de ingreso en Personal de este mes. No se grabó nada.";
    // Loan 1 granted in the employment that begins on 01/12/2026: the
    // November pay is another employment's, which must not deduct it.
    QTest::newRow("cuota movida antes del empleo del préstamo")
        << 2026 << 11 << QStringList{"inicio 2026 11", "presta 90000 3 12/2026", "empleo 2026-12-01"}
        << "mueve 02/3 11/2026 30000" << "La cuota debe caer desde 12/2026: el préstamo es del empleo que empieza el 01/12/2026.";
    // The company started in November 2026: October is no month it had,
    // closed or not, and only the months allowed are named.
    QTest::newRow("primera cuota antes del primer mes de la empresa")
        << 2026 << 11 << QStringList{"inicio 2026 11"} << "presta 90000 3 10/2026"
        << "La Primera Cuota debe caer desde 11/2026 en adelante.";
    QTest::newRow("cuota movida antes del primer mes de la empresa")
        << 2026 << 11 << QStringList{"inicio 2026 11", "presta 90000 3 11/2026"} << "mueve 02/3 10/2026 30000"
        << "La cuota debe caer desde 11/2026 en adelante.";
}

// In a month of the old year reopened for changes, a loan the new year has
// changed, paid from or deleted since its copy is not changed, moved or
// deleted: the refusal names the current month where to do it, the screen
// can say it before the clerk types, and no ledger changes.
void TestCierreMes::cambioQueElAnoNuevoYaTocoSeRechaza()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(QStringList, pasos);
    QFETCH(QString, intento);
    QFETCH(QString, texto);
    EntornoPrueba e;
    HistoriaPrestamo h;
    const Empresa emp = creaEmpresa(e, ano, mes, {empleado(h.rut, "PEREZ", "JUAN")});
    for (const QString &paso : pasos) {
        h.paso(paso);
        if (QTest::currentTestFailed())
            return;
    }
    const auto libros = [&] {
        QStringList r;
        for (const QString &anio : {emp.anio, emp.carpeta + "/Periodo2027"}) {
            if (!db::existeTabla(anio, "DETPREST"))
                continue;
            for (const QString &sql : {QString("select * from PRESTAMO order by rowid"), QString("select * from DETPREST order by rowid")}) {
                db::Consulta q(anio, sql);
                for (q.abre(); !q.eof(); q.siguiente()) {
                    QStringList f;
                    for (const QString &c : q.campos())
                        f << q.texto(c);
                    r << f.join('|');
                }
            }
        }
        return r;
    };
    const QStringList antes = libros();
    h.paso("rechaza " + intento);
    QCOMPARE(h.rechazo, texto);
    if (!texto.startsWith("La "))
        QCOMPARE(PrestamoCambiadoEnOtroAno(CarpetaPeriodo(), h.rut, 1), texto);
    QCOMPARE(libros(), antes);
}

void TestCierreMes::cerradoOtraVezReescribeRegistroAnual_data()
{
    QTest::addColumn<QString>("vuelta");
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<bool>("certificados");
    QTest::addColumn<QStringList>("unaVez");
    // By hand: 300,000 taxable; pension 11.44 % = 34,320, health 7 % =
    // 21,000, unemployment insurance 0.6 % = 1,800: 57,120. 310,000: 35,464
    // + 21,700 + 1,860 = 59,024. No tax below the first bracket.
    const QString juan = "01234567-8|PEREZ SOTO JUAN|04|300000|57120|0|0|V|C";
    const QString ana = "07654321-K|ARAYA SOTO ANA|04|300000|57120|0|0|V|C";
    const QList<std::pair<QString, QStringList>> cambios{
        {"sueldo", {"01234567-8|PEREZ SOTO JUAN|04|310000|59024|0|0|V|C", ana}},
        // Her row goes with her.
        {"trabajadora borrada", {juan}},
        // Hired next month: April does not pay her, and gives her no row.
        {"ingresa en mayo", {juan}}};
    const QList<std::pair<QString, QString>> vueltas{{"cierre", "cierre del mes"}, {"volver", "Volver al Mes Actual"},
                                                      {"salida", "salida del programa"},
                                                      {"inicio", "vuelta pendiente al iniciar"}};
    // With every certificate produced before the reopening: the rows the
    // closing wrote, marked "A" by the certificates, are still its own.
    for (const bool certificados : {false, true})
        for (const auto &c : cambios)
            for (const auto &v : vueltas)
                QTest::newRow(qPrintable(c.first + ", " + v.second + (certificados ? ", tras los certificados" : "")))
                    << v.first << c.first << certificados << c.second;
}

// April closed with two workers on 300,000, reopened, corrected (a salary
// of 310,000, a worker deleted, or a worker's hire date moved to May), and
// closed again by each way back: its annual rows are exactly the ones a
// single closing of April as corrected writes. Certificates produced
// before the reopening change nothing of that: a row still paid keeps its
// certificate number, and a worker typed in the annual screens keeps his
// row.
void TestCierreMes::cerradoOtraVezReescribeRegistroAnual()
{
    QFETCH(QString, vuelta);
    QFETCH(QString, cambio);
    QFETCH(bool, certificados);
    QFETCH(QStringList, unaVez);
    // April's rows of the two workers; the typed worker's row apart.
    const QString tecleado = QStringLiteral("11111111-1");
    const QString filas = "select PER_NUMRUT, RES_NOMBRE, RES_NUMMES, RES_SUELDO, RES_DESCTO, RES_IMPUES, RES_EXENTA, "
                          "RES_VIGE, MES_COMPLETO from resanual where RES_NUMMES = '04' and PER_NUMRUT <> '"
                        + tecleado + "' order by PER_NUMRUT, RES_NUMMES";
    const auto lee = [&](const QString &anio) {
        QStringList r;
        db::Consulta q(anio, filas);
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            QStringList f;
            for (const QString &c : q.campos())
                f << q.texto(c);
            r << f.join('|');
        }
        return r;
    };
    const QList<QVariantMap> personal{empleado("01234567-8", "PEREZ", "JUAN"), empleado("07654321-K", "ARAYA", "ANA")};
    const auto corrige = [&](const QString &mes) {
        if (cambio == "sueldo")
            db::Consulta(mes, "update personal set PER_SUELDO = 310000 where PER_NUMRUT = '01234567-8'").ejecuta();
        else if (cambio == "trabajadora borrada")
            db::Consulta(mes, "delete from personal where PER_NUMRUT = '07654321-K'").ejecuta();
        else
            db::Consulta(mes, "update personal set PER_FECING = '2004-05-01' where PER_NUMRUT = '07654321-K'").ejecuta();
    };
    {
        EntornoPrueba e;
        const Empresa emp = creaEmpresa(e, 2004, 4, personal);
        corrige(emp.mes);
        cierre::EjecutaCierreMes("001", emp.periodo);
        QCOMPARE(lee(emp.anio), unaVez);
    }

    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, personal);
    estado::Periodo = cierre::EjecutaCierreMes("001", emp.periodo);
    QCOMPARE(lee(emp.anio), (QStringList{"01234567-8|PEREZ SOTO JUAN|04|300000|57120|0|0|V|C",
                                         "07654321-K|ARAYA SOTO ANA|04|300000|57120|0|0|V|C"}));
    // A worker typed in the annual screens with 250,000 in April; every
    // certificate: every row of the listed workers "A", each his number.
    const QString suyo = "select RES_NOMBRE, RES_SUELDO, RES_VIGE, coalesce(MES_COMPLETO, '') from resanual "
                         "where PER_NUMRUT = '" + tecleado + "' and RES_NUMMES = '04'";
    const QString numero = "select RES_CERTI from resanual where PER_NUMRUT = '01234567-8' and RES_NUMMES = '04'";
    if (certificados) {
        QVERIFY(renta_anual::GuardaTrabajador(renta_anual::ModoTrabajador::Insert, tecleado, "ROJAS DIAZ LUIS"));
        renta_anual::GuardaMes(tecleado, "ROJAS DIAZ LUIS", "04", 250000, 0, 0, 0);
        std::array<double, 12> factores;
        factores.fill(1.0);
        certificados::TodosLosCertificados(renta_anual::Trabajadores(), factores);
        QCOMPARE(valor(emp.anio, "select count(*) from resanual where RES_NUMMES = '04' and RES_VIGE = 'A'").toInt(), 3);
        QVERIFY(valor(emp.anio, numero).toInt() > 0);
    }
    const QVariant numeroAntes = valor(emp.anio, numero);
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2004, 4), ResultadoReapertura::Reabierto);
    estado::Periodo = emp.periodo;
    {
        TransaccionMesAbierto t(emp.mes);
        corrige(emp.mes);
        t.confirma();
    }
    if (vuelta == "cierre") {
        cierre::EjecutaCierreMes("001", emp.periodo);
    } else if (vuelta == "volver") {
        VuelveAlMesActual();
    } else if (vuelta == "salida") {
        QVERIFY(VuelveAlMesActualAlSalir());
    } else {
        ini::ArchivoIni(ArchivoVueltaPendiente("001")).modifica([](ini::ContenidoIni &c) {
            c.fija("Vuelta", "Ano", "2004");
            c.fija("Vuelta", "Mes", "04");
            c.fija("Vuelta", "AnoRetorno", "2004");
            c.fija("Vuelta", "MesRetorno", "5");
        });
        QCOMPARE(TerminaVueltaPendiente("001"), ResultadoVueltaPendiente::Terminada);
    }
    QVERIFY(EmpresaCfg(emp.carpeta).cierresMes(2004, 4));
    QCOMPARE(lee(emp.anio), unaVez);
    QCOMPARE(valor(emp.anio, numero), numeroAntes);
    if (certificados) {
        db::Consulta q(emp.anio, suyo);
        q.abre();
        QStringList f;
        for (int i = 0; i < 4; ++i)
            f << q.valor(i).toString();
        QCOMPARE(f.join('|'), QString("ROJAS DIAZ LUIS|250000|A|"));
    }
}

void TestCierreMes::prestamosSinQuienLosTomeSeNombranHastaVeinte_data()
{
    QTest::addColumn<int>("trabajadores");
    QTest::addColumn<QString>("mas");   // the line after the twentieth loan; empty: none
    QTest::newRow("veinte") << 20 << QString();
    QTest::newRow("veintiuno") << 21 << QStringLiteral("Y 1 préstamo más en el mismo caso.");
    QTest::newRow("veintitrés") << 23 << QStringLiteral("Y 3 préstamos más en el mismo caso.");
}

// December closed; January, the working month, no longer holds any of its
// workers. Each gets a loan of 90,000 in 3 from 12/2026 in December
// reopened: 02/3 and 03/3 fall in months that pay none of them, so the way
// back is refused. The refusal names twenty loans at most, then how many
// more are in the same case, and writes nothing.
void TestCierreMes::prestamosSinQuienLosTomeSeNombranHastaVeinte()
{
    QFETCH(int, trabajadores);
    QFETCH(QString, mas);
    EntornoPrueba e;
    QList<QVariantMap> personal;
    for (int i = 0; i < trabajadores; ++i)
        personal << empleado(QStringLiteral("%1-5").arg(10000000 + i), QStringLiteral("APELLIDO%1").arg(i, 2, 10, QLatin1Char('0')),
                             "NOMBRE");
    const Empresa emp = creaEmpresa(e, 2026, 12, personal);
    estado::Periodo = cierre::EjecutaCierreMes("001", emp.periodo);
    db::Consulta(CarpetaMes(), "delete from personal").ejecuta();
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2026, 12), ResultadoReapertura::Reabierto);
    estado::Periodo = emp.periodo;
    for (int i = 0; i < trabajadores; ++i)
        QCOMPARE(GuardaPrestamo(emp.anio, prestamoDesde(QStringLiteral("%1-5").arg(10000000 + i), 90000, 3, 12, 2026)), 1);
    QString rechazo;
    try {
        VuelveAlMesActual();
    } catch (const db::ErrorBaseDatos &error) {
        rechazo = error.texto;
    }
    QCOMPARE(estado::Periodo, emp.periodo);
    QVERIFY2(rechazo.contains("El mes no fue cerrado."), qPrintable(rechazo));
    const QStringList nombrados = rechazo.split(QRegularExpression("\\(R\\.U\\.T\\. 1000\\d{4}-5\\)")).mid(1);
    QCOMPARE(nombrados.size(), std::min(trabajadores, 20));
    QVERIFY2(rechazo.contains("APELLIDO00") && rechazo.contains("APELLIDO19") && !rechazo.contains("APELLIDO20"),
             qPrintable(rechazo));
    QCOMPARE(rechazo.contains(mas), true);
    QCOMPARE(rechazo.contains("más en el mismo caso"), !mas.isEmpty());
    QVERIFY(!EmpresaCfg(emp.carpeta).cierresMes(2026, 12));
}

// A way back whose writes outgrow the memory SQLite gives them (a company
// of 20,000 workers after the certificates; here a cache of a page or so)
// holds its year's file exclusively from then on: a read of that year
// through another connection of the same run would wait out the busy time
// and blame another workstation, and the company would stay in the
// reopened month.
void TestCierreMes::vueltaNoEsperaSuPropiaEscritura()
{
    EntornoPrueba e;
    QList<QVariantMap> personal;
    for (int i = 0; i < 200; ++i)
        personal << empleado(QStringLiteral("%1-5").arg(10000000 + i), QStringLiteral("APELLIDO%1").arg(i), "NOMBRE");
    const Empresa emp = creaEmpresa(e, 2004, 4, personal);
    estado::Periodo = cierre::EjecutaCierreMes("001", emp.periodo);
    std::array<double, 12> factores;
    factores.fill(1.0);
    certificados::GuardaTodosLosCertificados(renta_anual::Trabajadores(), factores);
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2004, 4), ResultadoReapertura::Reabierto);
    estado::Periodo = emp.periodo;
    {
        TransaccionMesAbierto t(emp.mes);
        db::Consulta(emp.mes, "update personal set PER_SUELDO = 310000 where PER_NUMRUT = '10000000-5'").ejecuta();
        t.confirma();
    }
    // Every transaction on the month gets the smallest cache for each of
    // its databases once it holds them.
    fijaGanchoPuntoControl([&](const char *paso) {
        if (qstrcmp(paso, "mes abierto: revisado") != 0)
            return;
        db::Consulta l(emp.mes, "PRAGMA database_list");
        QStringList esquemas;
        for (l.abre(); !l.eof(); l.siguiente())
            esquemas << l.texto("name");
        l.cierra();
        for (const QString &esquema : std::as_const(esquemas))
            db::Consulta(emp.mes, QStringLiteral("PRAGMA %1.cache_size = 1").arg(esquema)).ejecuta();
    });
    db::EsperaBreve breve(500);
    VuelveAlMesActual();
    fijaGanchoPuntoControl({});
    QVERIFY(EmpresaCfg(emp.carpeta).cierresMes(2004, 4));
    QCOMPARE(estado::Periodo.MesNum, 5);
    QCOMPARE(valor(emp.anio, "select RES_SUELDO from resanual where PER_NUMRUT = '10000000-5' and RES_NUMMES = '04'").toInt(),
             310000);
    QCOMPARE(valor(emp.anio, "select count(*) from resanual where RES_NUMMES = '04'").toInt(), 200);
}

// After the certificates, ANA taken out of reopened April and closed
// again loses her April row; put back and closed again, the row April adds
// carries her certificate number: form 1887 and its file list her once.
// Each worker: 300,000 - 57,120 = 242,880 net in April, updated by the
// certificates (factor 1). The month's parameters hold no such factor, so
// ANA's new row is updated by the factor the certificates recorded; for a
// year certified before the factors were recorded it has no update, and
// the file is refused, naming her month and the certificates, until they
// are produced again (it used to print her with an updated 0 beside
// 242,880 recorded).
void TestCierreMes::filaNuevaTraeSuCertificado_data()
{
    QTest::addColumn<bool>("sinRegistro");
    QTest::newRow("factores registrados") << false;
    QTest::newRow("año sin registro") << true;
}

void TestCierreMes::filaNuevaTraeSuCertificado()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN"), empleado("07654321-K", "ARAYA", "ANA")});
    estado::Periodo = cierre::EjecutaCierreMes("001", emp.periodo);
    std::array<double, 12> factores;
    factores.fill(1.0);
    certificados::TodosLosCertificados(renta_anual::Trabajadores(), factores);
    QFETCH(bool, sinRegistro);
    if (sinRegistro)
        db::Consulta(emp.anio, "drop table CERTIFICADOS_RENTA").ejecuta();
    const QByteArray esperado("012345678" "000000242880" "000000000000" "000000000000" "000000000000" "000000000000"
                              "   C        " "0000001" "\r\n"
                              "07654321K" "000000242880" "000000000000" "000000000000" "000000000000" "000000000000"
                              "   C        " "0000002" "\r\n");
    for (const bool vuelve : {false, true}) {
        GuardaMesRetorno();
        QCOMPARE(ReabreMes(2004, 4), ResultadoReapertura::Reabierto);
        estado::Periodo = emp.periodo;
        {
            TransaccionMesAbierto t(emp.mes);
            if (vuelve)
                inserta(emp.mes, "personal", empleado("07654321-K", "ARAYA", "ANA"));
            else
                db::Consulta(emp.mes, "delete from personal where PER_NUMRUT = '07654321-K'").ejecuta();
            t.confirma();
        }
        VuelveAlMesActual();
    }
    if (!sinRegistro) {
        QCOMPARE(f1887::ArchivoF1887(), esperado);
        return;
    }
    try {
        f1887::ArchivoF1887();
        QFAIL("a stale update was written");
    } catch (const f1887::ActualizacionVencida &e) {
        QVERIFY2(e.texto.contains("07654321-K ARAYA SOTO ANA (Abril)") && !e.texto.contains("01234567-8")
                     && e.texto.contains("«Certificado de Renta Trabajadores»"),
                 qPrintable(e.texto));
    }
    certificados::TodosLosCertificados(renta_anual::Trabajadores(), factores);
    QCOMPARE(f1887::ArchivoF1887(), esperado);
}

void TestCierreMes::filaRehechaLlevaSuActualizacion_data()
{
    QTest::addColumn<bool>("factoresDelMes");   // the certificates used the month's own factors
    QTest::addColumn<bool>("sinRegistro");      // certified by a version that did not record its factors
    QTest::addColumn<QString>("fila");          // April's row afterwards: recorded, discount, RES_SA, RES_IMPOACT
    QTest::addColumn<QByteArray>("archivo");     // form 1887's file after April closed again; empty: refused
    // F4 = 1.023. April closed again with JUAN on 310,000: 310,000 -
    // 59,024 (19.04%) = 250,976 net; 250,976 x 1.023 = 256,748.448, so
    // 256,748 updated (the 248,466 of 242,880 x 1.023 before). No tax.
    QTest::newRow("factores del mes")
        << true << false << "310000|59024|256748|317130"
        << QByteArray("012345678" "000000256748" "000000000000" "000000000000" "000000000000" "000000000000"
                      "   C        " "0000001" "\r\n");
    // The certificates ran with factors the month does not hold (1): the
    // update is carried by the factor they recorded, 250,976 x 1.
    QTest::newRow("otros factores")
        << false << false << "310000|59024|250976|310000"
        << QByteArray("012345678" "000000250976" "000000000000" "000000000000" "000000000000" "000000000000"
                      "   C        " "0000001" "\r\n");
    // A year certified before the factors were recorded: the month's do not
    // give again its updates, none is on hand, and the file is refused.
    QTest::newRow("otros factores, año sin registro") << false << true << "310000|59024|null|null" << QByteArray();
}

// JUAN, 300,000 in April 2004; April closed, the certificates produced,
// April reopened and his salary raised to 310,000, April closed again: his
// April row is rewritten with the update it carries, by the certificates'
// recorded factor, or, for a year certified before the factors were
// recorded and the month's not giving its updates again, with none, and form 1887
// (worksheet and file) is refused naming the certificates to produce again.
// It used to keep the update of 242,880 beside 250,976 recorded.
void TestCierreMes::filaRehechaLlevaSuActualizacion()
{
    QFETCH(bool, factoresDelMes);
    QFETCH(bool, sinRegistro);
    QFETCH(QString, fila);
    QFETCH(QByteArray, archivo);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    QStringList f;
    for (int m = 1; m <= 12; ++m)
        f << QStringLiteral("F%1 = '%2'").arg(m).arg(m == 4 ? "1.023" : "1");
    db::Consulta(emp.mes, "update fijos set " + f.join(", ")).ejecuta();
    estado::Periodo = cierre::EjecutaCierreMes("001", emp.periodo);
    std::array<double, 12> factores;
    factores.fill(1.0);
    if (factoresDelMes)
        factores = certificados::LeeFactores();
    certificados::TodosLosCertificados(renta_anual::Trabajadores(), factores);
    const QString abril = "select RES_SUELDO || '|' || RES_DESCTO || '|' || coalesce(RES_SA, 'null') || '|' || "
                          "coalesce(RES_IMPOACT, 'null') from RESANUAL where RES_NUMMES = '04'";
    QCOMPARE(valor(emp.anio, abril).toString(), factoresDelMes ? QString("300000|57120|248466|306900")
                                                                : QString("300000|57120|242880|300000"));
    if (sinRegistro)
        db::Consulta(emp.anio, "drop table CERTIFICADOS_RENTA").ejecuta();

    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2004, 4), ResultadoReapertura::Reabierto);
    estado::Periodo = emp.periodo;
    {
        TransaccionMesAbierto t(emp.mes);
        db::Consulta(emp.mes, "update personal set PER_SUELDO = 310000").ejecuta();
        t.confirma();
    }
    VuelveAlMesActual();
    QCOMPARE(valor(emp.anio, abril).toString(), fila);
    if (!archivo.isEmpty()) {
        QCOMPARE(f1887::ArchivoF1887(), archivo);
        const QStringList t = f1887::ReporteFormulario1887().textos(1);
        QCOMPARE(t.mid(t.indexOf("TOTAL ANUAL") + 1, 4),
                 QStringList({"250.976", "0", factoresDelMes ? "256.748" : "250.976", "0"}));
        return;
    }
    for (int vez = 0; vez < 2; ++vez) {
        try {
            if (vez == 0)
                f1887::ArchivoF1887();
            else
                f1887::ReporteFormulario1887();
            QFAIL("a stale update was printed");
        } catch (const f1887::ActualizacionVencida &x) {
            QVERIFY2(x.texto.contains("01234567-8 PEREZ SOTO JUAN (Abril)")
                         && x.texto.contains("«Certificado de Renta Trabajadores»"),
                     qPrintable(x.texto));
        }
    }
}

// JUAN's certificate printed alone by a version that recorded neither the
// year's certification nor its factors (his April row, the year's only
// one, updated by 1); April reopened, his salary raised, and closed again:
// the month's F4 (1.023) does not give that update again, so the row is
// left without one. The year stays a certified one: form 1887 refuses his
// April, naming the certificates, instead of declaring nothing updated.
void TestCierreMes::anoCertificadoSinRegistroSigueCertificado()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    QStringList f;
    for (int m = 1; m <= 12; ++m)
        f << QStringLiteral("F%1 = '%2'").arg(m).arg(m == 4 ? "1.023" : "1");
    db::Consulta(emp.mes, "update fijos set " + f.join(", ")).ejecuta();
    estado::Periodo = cierre::EjecutaCierreMes("001", emp.periodo);
    std::array<double, 12> uno;
    uno.fill(1.0);
    certificados::CertificadoTrabajador("01234567-8", uno);
    db::Consulta(emp.anio, "drop table CERTIFICADOS_RENTA").ejecuta();
    QCOMPARE(valor(emp.anio, "select count(*) from RESANUAL").toInt(), 1);
    QCOMPARE(valor(emp.anio, "select RES_SA from RESANUAL").toInt(), 242880);

    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2004, 4), ResultadoReapertura::Reabierto);
    estado::Periodo = emp.periodo;
    {
        TransaccionMesAbierto t(emp.mes);
        db::Consulta(emp.mes, "update personal set PER_SUELDO = 310000").ejecuta();
        t.confirma();
    }
    VuelveAlMesActual();
    QCOMPARE(valor(emp.anio, "select RES_SUELDO || '|' || coalesce(RES_SA, 'null') from RESANUAL").toString(),
             QString("310000|null"));
    db::Consulta c(emp.anio);
    QVERIFY(certificados::AnoCertificado(c));
    try {
        f1887::ArchivoF1887();
        QFAIL("a month without its update was declared");
    } catch (const f1887::ActualizacionVencida &x) {
        QVERIFY2(x.texto.contains("01234567-8 PEREZ SOTO JUAN (Abril)") && x.texto.contains("«Certificado de Renta Trabajadores»"),
                 qPrintable(x.texto));
    }
}

void TestCierreMes::finiquitoEnMesReabierto_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("cierres");     // months closed before the reopening
    QTest::addColumn<long long>("monto");
    QTest::addColumn<int>("cuotas");
    QTest::addColumn<long long>("saldo");  // the settlement's balance
    // 90,000 in 3 from 11/2026 for a worker on 300,000. November deducts
    // 01/3 (30,000) and closes; reopened from December, a settlement dated
    // 30/11/2026 retires him: December pays him nothing and the settlement
    // takes 02/3 and 03/3, 60,000, as saved in November as the working
    // month. 30,000 + 60,000 = 90,000.
    QTest::newRow("noviembre desde diciembre") << 2026 << 11 << 1 << 90000LL << 3 << 60000LL;
    // The same with December closed too: December's closing took 02/3, but
    // its pay no longer runs for him; the settlement takes it with 03/3.
    QTest::newRow("noviembre desde enero") << 2026 << 11 << 2 << 90000LL << 3 << 60000LL;
    // And January closed: its closing too, in the next year.
    QTest::newRow("noviembre desde febrero") << 2026 << 11 << 3 << 90000LL << 3 << 60000LL;
    // Reopened nine months back: January deducts 30,000, the settlement
    // takes February's and March's, 60,000.
    QTest::newRow("enero desde octubre") << 2026 << 1 << 9 << 90000LL << 3 << 60000LL;
    // Eight months back across the year: 120,000 in 12 of 10,000 from
    // 05/2026. May deducts 10,000, the settlement the other eleven:
    // June to December (closed) and January to April 2027, 110,000.
    QTest::newRow("mayo desde enero") << 2026 << 5 << 8 << 120000LL << 12 << 110000LL;
}

// A settlement saved in a month reopened for changes retires the worker in
// every later month: none of them pays him, and its balance is every
// instalment no pay up to the retirement deducts. It can be saved and
// deleted however far back the month is, and deleting it gives back
// exactly what the save changed.
void TestCierreMes::finiquitoEnMesReabierto()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(int, cierres);
    QFETCH(long long, monto);
    QFETCH(int, cuotas);
    QFETCH(long long, saldo);
    const QString rut = QStringLiteral("01234567-8");
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, ano, mes, {empleado(rut, "PEREZ", "JUAN")});
    const DatosPrestamo d = prestamoDesde(rut, monto, cuotas, mes, ano);
    QCOMPARE(GuardaPrestamo(CarpetaPeriodo(), d), 1);
    // The instalments month `p`'s pay deducts from him; 0 when it does not
    // pay him (no day, no net), -1 when he is not in the month.
    const auto descuento = [&](const RPeriodo &p) {
        const RPeriodo antes = estado::Periodo;
        estado::Periodo = p;
        const nomina::DatosMes datos = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), p);
        estado::Periodo = antes;
        const nomina::Empleado *x = datos.Busca(rut);
        if (!x)
            return -1LL;
        const QDate fin = nomina::FechaTerminoPeriodo(30, p);
        const nomina::PagoEmpleado pago = nomina::CalculaPago(datos, *x, fin);
        if (!nomina::PagaEnElMes(*x, fin))
            return pago.Imponibles.Dias == 0 && pago.Liquido == 0 ? 0LL : -2LL;
        long long suma = 0;
        for (const nomina::LineaPago &l : pago.Descuentos.Lineas)
            if (l.Tipo == nomina::TipoLinea::CuotaPrestamo)
                suma += static_cast<long long>(l.Monto);
        return suma;
    };
    const long long primera = descuento(emp.periodo);
    const auto [trabajo, posteriores] = cierraYReabre(emp, cierres);

    // Every month after the reopened one up to the working one, and the
    // ledger of every year, as "DET_CUOTA=DET_PAGADO".
    const auto retiros = [&] {
        QStringList r;
        for (const RPeriodo &m : posteriores)
            r << valor(carpetaMesDe("001", m.AnoNum, m.MesNum), "select PER_FECRET from personal").toString();
        return r;
    };
    const auto libros = [&] {
        QStringList r;
        for (int a = ano; a <= trabajo.AnoNum; ++a) {
            db::Consulta q(emp.carpeta + QStringLiteral("/Periodo%1").arg(a),
                           "select DET_CUOTA, DET_PAGADO from DETPREST order by rowid");
            q.abre();
            for (; !q.eof(); q.siguiente())
                r << QString::number(a) + ':' + q.texto("DET_CUOTA") + '=' + q.texto("DET_PAGADO").trimmed();
        }
        return r;
    };
    // His annual rows of every year, "year:month:amounts".
    const auto anuales = [&] {
        QStringList r;
        for (int a = ano; a <= trabajo.AnoNum; ++a) {
            db::Consulta q(emp.carpeta + QStringLiteral("/Periodo%1").arg(a),
                           "select RES_NUMMES, RES_NOMBRE, RES_SUELDO, RES_DESCTO, RES_IMPUES, RES_EXENTA, RES_VIGE, "
                           "MES_COMPLETO from RESANUAL where PER_NUMRUT = '" + rut + "' order by RES_NUMMES");
            q.abre();
            for (; !q.eof(); q.siguiente()) {
                QStringList f{QString::number(a)};
                for (const QString &c : q.campos())
                    f << q.texto(c);
                r << f.join(':');
            }
        }
        return r;
    };
    const QStringList retirosAntes = retiros();
    const QStringList librosAntes = libros();
    const QStringList anualesAntes = anuales();
    // One row for each month closed.
    QCOMPARE(anualesAntes.size(), cierres);

    const QDate fecha = QDate(ano, mes, 1).addMonths(1).addDays(-1);
    const finiquitos::SaldoPrestamos s = finiquitos::SaldoPrestamoFiniquito(CarpetaPeriodo(), rut, fecha);
    finiquitos::Finiquito f;
    f.rut = rut;
    f.nombre = QStringLiteral("PEREZ SOTO JUAN");
    f.fecha = fecha;
    f.causa = QStringLiteral("RENUNCIA");
    f.articulo = QStringLiteral("159");
    f.prestamo = s.saldo;
    f.cuotas = s.cuotas;
    QString fallo;
    const auto hazlo = [&](const std::function<void()> &paso) {
        try {
            paso();
        } catch (const db::ErrorBaseDatos &x) {
            fallo = x.texto;
        }
    };
    hazlo([&] { finiquitos::GuardaFiniquito(f); });
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    QCOMPARE(s.saldo, saldo);
    QCOMPARE(primera + s.saldo, monto);
    // Retired in every later month, paid in none; the ledgers say every
    // instalment paid: the pays' and the settlement's.
    QCOMPARE(retiros(), QStringList(posteriores.size(), fecha.toString(Qt::ISODate)));
    for (const RPeriodo &m : posteriores)
        QCOMPARE(descuento(m), 0LL);
    for (const QString &c : libros())
        QVERIFY2(c.endsWith("=SI"), qPrintable(c));
    // Only the reopened month's annual row: no later month paid him.
    QCOMPARE(anuales(), anualesAntes.mid(0, 1));
    QVERIFY(!QFile::exists(emp.carpeta + "/FiniquitoPendiente.json"));

    // Deleted, everything is as before; saved again and back to the
    // working month, which does not pay him.
    hazlo([&] { finiquitos::EliminaFiniquito(rut, fecha); });
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    QCOMPARE(retiros(), retirosAntes);
    QCOMPARE(libros(), librosAntes);
    QCOMPARE(anuales(), anualesAntes);

    // The last later month given a retirement date of its own since (the
    // clerk's, there): the reopened month neither overwrites it by a save
    // nor by a deletion; each is refused naming the working month, and
    // nothing changes.
    const auto nombreMes = [](const RPeriodo &m) {
        static const QStringList nombres{"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                                         "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
        return nombres.at(m.MesNum - 1) + " de " + QString::number(m.AnoNum);
    };
    const QString ultimo = carpetaMesDe("001", posteriores.last().AnoNum, posteriores.last().MesNum);
    const QString rechazo = "El trabajador PEREZ SOTO JUAN ya tiene otra fecha de retiro en " + nombreMes(posteriores.last())
                          + ": modifíquela en el mes actual, " + nombreMes(trabajo) + ".";
    const auto suya = [&](const char *fechaSuya) {
        db::Consulta(ultimo, QStringLiteral("update personal set PER_FECRET = %1").arg(fechaSuya)).ejecuta();
        fallo.clear();
    };
    suya("'2030-01-31'");
    const QStringList retirosSuyos = retiros();
    hazlo([&] { finiquitos::GuardaFiniquito(f); });
    QCOMPARE(fallo, rechazo);
    QCOMPARE(retiros(), retirosSuyos);
    QCOMPARE(libros(), librosAntes);
    QCOMPARE(anuales(), anualesAntes);
    QVERIFY(!finiquitos::ExisteFiniquito(rut, fecha));
    suya("null");
    hazlo([&] { finiquitos::GuardaFiniquito(f); });
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    suya("'2030-01-31'");
    hazlo([&] { finiquitos::EliminaFiniquito(rut, fecha); });
    QCOMPARE(fallo, rechazo);
    QVERIFY(finiquitos::ExisteFiniquito(rut, fecha));
    suya(qPrintable("'" + fecha.toString(Qt::ISODate) + "'"));

    VuelveAlMesActual();
    QCOMPARE(estado::Periodo, trabajo);
    QCOMPARE(descuento(trabajo), 0LL);
    QCOMPARE(descuento(emp.periodo), primera);
}


void TestCierreMes::vueltaSinPagoDejaElMesAbierto_data()
{
    QTest::addColumn<QString>("vuelta");
    QTest::addColumn<QString>("causa");   // "afp": its code deleted; "finiquito": to be saved again
    QTest::newRow("Volver al Mes Actual") << "volver" << "afp";
    QTest::newRow("salida del programa") << "salida" << "afp";
    QTest::newRow("vuelta pendiente al iniciar") << "inicio" << "afp";
    // A closing again stopped once its closing mark was in, by an earlier
    // version that wrote it before the pay.
    QTest::newRow("inicio con ambas marcas") << "marcas" << "afp";
    // A settlement saved in the reopened month, then an advance typed for
    // him there: the month computes 20,000 less than it stores. The way
    // back is refused as the closing is, naming it.
    QTest::newRow("finiquito por guardar: Volver al Mes Actual") << "volver" << "finiquito";
    QTest::newRow("finiquito por guardar: salida del programa") << "salida" << "finiquito";
    QTest::newRow("finiquito por guardar: vuelta pendiente al iniciar") << "inicio" << "finiquito";
}

// April closed, the AFP of its three workers deleted from the master, April
// reopened: no way back can compute April's pay. Each writes nothing, says
// which code to correct and names every worker who uses it (not the first
// alone), and leaves April open for changes (its reopening mark alone,
// open in Empresa.cfg, the working month) so the clerk can correct the
// worker; once corrected, the way back closes it.
void TestCierreMes::vueltaSinPagoDejaElMesAbierto()
{
    QFETCH(QString, vuelta);
    QFETCH(QString, causa);
    EntornoPrueba e;
    const QString juan = QStringLiteral("01234567-8");
    const QDate fecha(2004, 4, 20);
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado(juan, "PEREZ", "JUAN"), empleado("05555555-5", "ROJAS", "LUIS"),
                                                 empleado("07777777-7", "ÑANDU", "ANA")});
    estado::Periodo = cierre::EjecutaCierreMes("001", emp.periodo);
    if (causa == "afp")
        db::Consulta(e.carpeta(), "delete from afp where AFP_CODIGO = '01'").ejecuta();
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2004, 4), ResultadoReapertura::Reabierto);
    estado::Periodo = emp.periodo;
    long long guardado = 0;
    if (causa == "finiquito") {
        finiquitos::Finiquito f;
        f.rut = juan;
        f.nombre = QStringLiteral("PEREZ SOTO JUAN");
        f.fecha = fecha;
        f.causa = QStringLiteral("RENUNCIA");
        f.articulo = QStringLiteral("159");
        finiquitos::GuardaFiniquito(f);
        guardado = finiquitos::LeeFiniquito(juan, fecha)->liquidoSueldo;
        QVERIFY(guardado > 20000);
        movimientos::GrabaEnTransaccion(CarpetaMes(), {juan}, [&](const QString &x) {
            movimientos::GrabaAnticipo(CarpetaMes(), x, QDate(2004, 4, 10), 20000);
            return true;
        });
        QCOMPARE(finiquitos::LiquidoFinalFiniquito(juan, fecha), guardado - 20000);
    }
    db::cierraConexiones();
    const QStringList antes = foto(emp.carpeta);

    QString dicho;
    if (vuelta == "volver") {
        try {
            VuelveAlMesActual();
        } catch (const db::ErrorBaseDatos &x) {
            dicho = x.texto;
        }
        QVERIFY(HayMesReabierto());
    } else if (vuelta == "salida") {
        VuelveAlMesActualAlSalir();
        dicho = e.mensajes().ultimo();
    } else if (vuelta == "marcas") {
        AgregaMarcasMes(emp.mes, emp.periodo, false);
        db::cierraConexiones();
        OlvidaMesRetorno();
        cierre::CompletaCierresPendientes();
        dicho = e.mensajes().ultimo();
        QCOMPARE(RetomaVueltaPendiente(), VueltaRetomada::SinMarcaValida);
        QVERIFY(HayMesReabierto());
    } else {
        OlvidaMesRetorno();
        ini::ArchivoIni(ArchivoVueltaPendiente("001")).modifica([](ini::ContenidoIni &c) {
            c.fija("Vuelta", "Ano", "2004");
            c.fija("Vuelta", "Mes", "04");
            c.fija("Vuelta", "AnoRetorno", "2004");
            c.fija("Vuelta", "MesRetorno", "5");
        });
        QCOMPARE(TerminaVueltasPendientes(), QStringList());
        dicho = e.mensajes().ultimo();
        // The run that works the company takes the reopened month over.
        QCOMPARE(RetomaVueltaPendiente(), VueltaRetomada::SinMarcaValida);
        QVERIFY(HayMesReabierto());
    }
    if (causa == "afp")
        QCOMPARE(dicho.section('\r', 0, 0), QString("El código 01 de AFP de los trabajadores ÑANDU SOTO ANA (07777777-7), "
                                                    "PEREZ SOTO JUAN (01234567-8) y ROJAS SOTO LUIS (05555555-5) no ha sido "
                                                    "encontrado en la tabla de AFP."));
    else
        QCOMPARE(dicho.section('\r', 0, 0), QString("El líquido del mes de estos finiquitos cambió desde que se guardaron: "
                                                    "PEREZ SOTO JUAN (20/04/2004). Guárdelos otra vez en Finiquitos y vuelva "
                                                    "a cerrar."));
    QVERIFY2(dicho.contains("El mes no fue cerrado."), qPrintable(dicho));
    db::cierraConexiones();
    QCOMPARE(foto(emp.carpeta), antes);
    QVERIFY(!HayMarcaCierre(emp.mes, emp.periodo));
    QVERIFY(HayMarcaReapertura(emp.mes, emp.periodo));
    EmpresaCfg cfg(emp.carpeta);
    QVERIFY(!cfg.cierresMes(2004, 4));
    QCOMPARE(cfg.periodoAnual() + cfg.periodoMensual(), QString("200404"));
    estado::AnoRetorno = 2004;
    estado::MesRetorno = 5;
    estado::Periodo = emp.periodo;
    if (causa == "afp") {
        // The worker's AFP can be corrected in April.
        {
            TransaccionMesAbierto t(emp.mes);
            db::Consulta(emp.mes, "update personal set AFP_CODIGO = '02'").ejecuta();
            t.confirma();
        }
        inserta(e.carpeta(), "afp", {{"AFP_CODIGO", "02"}, {"AFP_NOMBRE", "CUPRUM"}, {"AFP_COTIZA", 10},
                                     {"COD_PREVIRED", "04"}, {"AFP_SIS", 1.44}});
    } else {
        // Saved again as the list's «Modificar» does: it stores the month's figure.
        finiquitos::GuardaFiniquito(*finiquitos::LeeFiniquito(juan, fecha));
        QCOMPARE(finiquitos::LeeFiniquito(juan, fecha)->liquidoSueldo, guardado - 20000);
    }
    VuelveAlMesActual();
    if (causa == "finiquito") {
        const std::optional<finiquitos::Finiquito> f = finiquitos::LeeFiniquito(juan, fecha);
        QCOMPARE(f->liquidoSueldo, guardado - 20000);
        QVERIFY(!f->porGuardar);
        QVERIFY(finiquitos::FiniquitosPorGuardarDelMes("001", emp.periodo).isEmpty());
    }
    QVERIFY(EmpresaCfg(emp.carpeta).cierresMes(2004, 4));
    QVERIFY(!HayMarcaReapertura(emp.mes, emp.periodo));
    QCOMPARE(estado::Periodo, RPeriodo::de(2004, 5));
}

void TestCierreMes::movimientoEnMesReabierto_data()
{
    QTest::addColumn<QString>("que");        // "viatico", "sin tipo" (deleted from March on first), "quita bono"
    QTest::addColumn<int>("filas");          // rows written or removed
    QTest::addColumn<QString>("dicho");
    QTest::addColumn<QString>("marzo");      // March's nets afterwards, JUAN and LUIS
    const QString febrero = "no se grabó en febrero de 2005, mes cerrado: queda como lo pagó su cierre.";
    // January and March to December.
    QTest::newRow("viatico hasta diciembre") << "viatico" << 11 << "70 VIATICO " + febrero << "501722 307648";
    // March to December have no type 70: only January takes the row.
    QTest::newRow("viatico sin su tipo desde marzo")
        << "sin tipo" << 1
        << "70 VIATICO " + febrero + "\n70 VIATICO no se grabó de marzo a diciembre de 2005: esos meses no tienen el tipo "
                                      "de movimiento como haber, y no lo pagarían."
        << "481722 307648";
    // January's and March's copies; February's stays. Both named.
    QTest::newRow("bono fijo quitado") << "quita bono" << 2
                                       << "10 BONO se eliminó también de marzo de 2005, mes abierto.\n"
                                          "10 BONO no se eliminó de febrero de 2005, mes cerrado: queda como lo pagó su cierre."
                                       << "481722 242880";
}

// January and February closed, March the working month, January reopened
// for changes; JUAN earns 600,000, LUIS 300,000 and a fixed BONO of 80,000.
// A per diem of 20,000 typed for JUAN «con fecha tope» to December, or
// LUIS's bonus removed from every month, leaves closed February as its
// closing paid it: JUAN 600,000 - 68,640 (AFP 11.44 %) - 42,000 (health
// 7 %) - 3,600 (unemployment 0.6 %) - tax 4,038 = 481,722; LUIS 380,000 -
// 43,472 - 26,600 - 2,280 = 307,648 (under the first tax bracket). The
// open months take the change: March pays JUAN 501,722 with the per diem,
// LUIS 242,880 without the bonus (300,000 - 34,320 - 21,000 - 1,800).
void TestCierreMes::movimientoEnMesReabierto()
{
    QFETCH(QString, que);
    QFETCH(int, filas);
    QFETCH(QString, dicho);
    QFETCH(QString, marzo);
    const QString juan = QStringLiteral("01234567-8");
    const QString luis = QStringLiteral("07654321-K");
    EntornoPrueba e;
    QVariantMap j = empleado(juan, "PEREZ", "JUAN");
    j.insert("PER_SUELDO", 600000);
    const Empresa emp = creaEmpresa(e, 2005, 1, {j, empleado(luis, "ROJAS", "LUIS")});
    // The company as the data folder knows it: a later month is made only in one still there.
    inserta(e.carpeta(), "empresas", {{"Emp_Codigo", "001"}, {"Emp_NumRut", "1-9"}, {"Emp_Nombre", "EMPRESA"}});
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", luis}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 80000},
                                  {"MOV_FECHA", "2005-01-05"}});
    const auto liquidos = [&](int mes) {
        const RPeriodo p = RPeriodo::de(2005, mes);
        const RPeriodo antes = estado::Periodo;
        estado::Periodo = p;
        const nomina::DatosMes datos = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), p);
        estado::Periodo = antes;
        QStringList r;
        for (const QString &rut : {juan, luis})
            r << QString::number(qint64(nomina::CalculaPago(datos, *datos.Busca(rut), nomina::FechaTerminoPeriodo(30, p)).Liquido));
        return r.join(' ');
    };
    const QString carpetaFebrero = carpetaMesDe("001", 2005, 2);
    const char *movimientos = "select group_concat(PER_NUMRUT || ':' || MOV_CODIGO || ':' || MOV_MONTO || ':' || MOV_FECHA, ',') "
                              "from MOVIMIEN";
    if (que == "sin tipo") {
        // Deleted in March, the month to go back to, before January is reopened.
        for (int i = 0; i < 2; ++i)
            estado::Periodo = cierre::EjecutaCierreMes("001", estado::Periodo);
        QCOMPARE(EliminaTipoMovimiento(CarpetaMes(), "70", 0), QString());
        GuardaMesRetorno();
        QCOMPARE(ReabreMes(2005, 1), ResultadoReapertura::Reabierto);
        estado::Periodo = emp.periodo;
    } else {
        cierraYReabre(emp, 2);
    }
    QCOMPARE(liquidos(2), QString("481722 307648"));
    const QVariant febreroAntes = valor(carpetaFebrero, movimientos);

    QString texto;
    if (que == "quita bono") {
        QCOMPARE(EliminaMovimientoMeses(luis, "10", FilaMovimientoPrueba(emp.mes, luis, "10", "2005-01-05"), &texto), filas);
    } else {
        IngresoMovimiento i;
        i.ruts = {juan};
        i.codigo = "70";
        i.cifra = 20000;
        i.fecha = QDate(2005, 1, 10);
        i.hastaMes = 12;
        QStringList notas;
        QCOMPARE(GrabaMovimientos(i, &notas), filas);
        texto = notas.join('\n');
    }
    QCOMPARE(texto, dicho);
    QCOMPARE(valor(carpetaFebrero, movimientos), febreroAntes);
    QCOMPARE(liquidos(2), QString("481722 307648"));
    QCOMPARE(liquidos(3), marzo);
    // No month is left a row its types do not count.
    for (int m = 3; m <= 12; ++m) {
        const QString c = carpetaMesDe("001", 2005, m);
        if (db::existeTabla(c, "MOVIMIEN") && que == "sin tipo")
            QCOMPARE(valor(c, "select count(*) from MOVIMIEN where MOV_CODIGO = '70'").toInt(), 0);
    }
}

// JUAN's fixed BONO (code 10) of March in two rows, 100,000 and 25,000:
// March's taxable pay is 500,000 + 125,000 = 625,000, and the closing
// carries both rows, so April pays 625,000 again.
void TestCierreMes::fijoEnVariasFilasSeTraspasaEntero()
{
    const QString juan = QStringLiteral("01234567-8");
    EntornoPrueba e;
    QVariantMap j = empleado(juan, "PEREZ", "JUAN");
    j.insert("PER_SUELDO", 500000);
    const Empresa emp = creaEmpresa(e, 2005, 3, {j});
    for (int monto : {100000, 25000})
        inserta(emp.mes, "movimien", {{"PER_NUMRUT", juan}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", monto},
                                      {"MOV_FECHA", "2005-03-05"}});
    const auto imponible = [&](int mes) {
        const RPeriodo p = RPeriodo::de(2005, mes);
        estado::Periodo = p;
        const nomina::DatosMes datos = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), p);
        return qint64(nomina::CalculaPago(datos, *datos.Busca(juan), nomina::FechaTerminoPeriodo(30, p)).Imponibles.TotalImponible);
    };
    QCOMPARE(imponible(3), 625000);
    estado::Periodo = emp.periodo;
    cierre::EjecutaCierreMes("001", emp.periodo);
    QCOMPARE(valor(carpetaMesDe("001", 2005, 4), "select group_concat(MOV_MONTO || ':' || MOV_FECHA, ',') from movimien "
                                                 "where PER_NUMRUT = '" + juan + "' and MOV_CODIGO = '10'").toString(),
             QString("100000:2005-04-28,25000:2005-04-28"));
    QCOMPARE(imponible(4), 625000);
}

QTEST_GUILESS_MAIN(TestCierreMes)
#include "test_cierre_mes.moc"
