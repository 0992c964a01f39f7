// The year's income records, their recomputation, the income certificates,
// form 1887 (worksheet and file) and the annual bonus.

#include "annual/certificados.h"
#include "annual/formulario_1887.h"
#include "annual/gratificacion_anual.h"
#include "annual/renta_anual.h"
#include "closing/cierre_mes.h"
#include "closing/empresa_cierre.h"
#include "core/carpetas.h"
#include "payroll/calculo_pago.h"
#include "payroll/datos_mes.h"
#include "platform/db/consulta.h"
#include "platform/os/escritura_archivo.h"

#include "support/cifras_prueba.h"
#include <QtTest>

using namespace prueba_cierre;

namespace {

const QString RutA = QStringLiteral("00000001-9");
const QString RutB = QStringLiteral("00000002-7");
const QString RutC = QStringLiteral("00000003-5");

// A RESANUAL row; empty values stay null.
void fila(const QString &rut, const QString &nombre, const QString &mes, const QVariantMap &extra = {})
{
    QVariantMap f{{"PER_NUMRUT", rut}, {"RES_NOMBRE", nombre}, {"RES_NUMMES", mes}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        f.insert(it.key(), it.value());
    inserta(CarpetaPeriodo(), "RESANUAL", f);
}

QString texto(const QString &sql) { return valor(CarpetaPeriodo(), sql).toString(); }

// The month as the closing would record it now.
cierre::RegistroAnual esperado(int mes, const QString &rut)
{
    const RPeriodo p = RPeriodo::de(2004, mes);
    const nomina::DatosMes d = nomina::CargaDatosMes({estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(),
                                                      carpetaMesDe("001", 2004, mes)}, p);
    return cierre::MontosRegistroAnual(nomina::CalculaPago(d, *d.Busca(rut), nomina::FechaTerminoPeriodo(30, p)));
}

QString registro(const QString &rut, const QString &mes)
{
    db::Consulta q(CarpetaPeriodo(), "select RES_SUELDO, RES_DESCTO, RES_IMPUES, RES_EXENTA, MES_COMPLETO from resanual "
                                     "where per_numrut = :r and res_nummes = :m");
    q.param("r", rut).param("m", mes);
    q.abre();
    return QStringLiteral("%1|%2|%3|%4|%5").arg(q.numero("RES_SUELDO")).arg(q.numero("RES_DESCTO")).arg(q.numero("RES_IMPUES"))
        .arg(q.numero("RES_EXENTA")).arg(q.texto("MES_COMPLETO"));
}

QString comoTexto(const cierre::RegistroAnual &r)
{
    return QStringLiteral("%1|%2|%3|%4|%5").arg(r.sueldo).arg(r.descuento).arg(r.impuesto).arg(r.exenta).arg(r.completo);
}

// Company 001 with March and April 2004 closed and May the working month;
// one employee of 1,500,000 (above the pension cap, so the month's UF shows)
// with an absence in April, whose April history UF differs from today's.
struct AnoConCierres {
    EntornoPrueba e;
    AnoConCierres()
    {
        QVariantMap emp = empleado(RutA, "PEREZ", "ANA");
        emp["PER_SUELDO"] = 1500000;
        creaEmpresa(e, 2004, 3, {emp});
        const Empresa abril = creaEmpresa(e, 2004, 4, {emp});
        db::Consulta u(abril.mes, "update fijos set UF4 = '17,000'");
        u.ejecuta();
        inserta(abril.mes, "inasiste", {{"PER_NUMRUT", RutA}, {"INA_MOTIVO", "PERMISO"}, {"INA_CANDIA", 2},
                                        {"INA_FECDES", "2004-04-05"}, {"INA_TIPO", "I"}});
        creaEmpresa(e, 2004, 5, {emp});
        for (int m = 3; m <= 5; ++m)
            for (int n = 1; n <= 12; ++n) {
                db::Consulta h(carpetaMesDe("001", 2004, m), QStringLiteral("update fijos set UTM%1 = '30,000', SUELM%1 = '135,000'").arg(n));
                h.ejecuta();
            }
        InicializaEmpresaCfg("001", 2004, 5);
        CierraMes(2004, 3);
        CierraMes(2004, 4);
        for (const char *m : {"03", "04", "05"})
            fila(RutA, "PEREZ SOTO ANA", m, {{"RES_SUELDO", 1}, {"RES_DESCTO", 1}, {"RES_IMPUES", 1}, {"RES_EXENTA", 1},
                                              {"RES_VIGE", "V"}, {"MES_COMPLETO", "X"}});
    }
};

// The working year with its tables and the company's data for the headers.
struct AnoSimple {
    EntornoPrueba e;
    Empresa emp;
    AnoSimple()
    {
        emp = creaEmpresa(e, 2004, 12, {});
        estado::Empresa.NombreEmpresa = "COMERCIAL SUR";
        estado::Empresa.RutEmpresa = "76086428-5";
    }
};

} // namespace

class TestRentaAnual : public QObject {
    Q_OBJECT
private slots:
    void recalculoMesesCerrados();
    void descuentosDeLaBaseDelImpuesto();
    void recalculoFallidoNoEscribe();
    void completaYElimina();
    void revisaRut_data();
    void revisaRut();
    void guardaTrabajadorYMes();
    void mesTecleadoTrasCertificados_data();
    void mesTecleadoTrasCertificados();
    void detalleMeses();
    void montosActualizados_data();
    void montosActualizados();
    void certificadoDeUnTrabajador();
    void factorConMedioPeso();
    void certificadoImpresoOtraVez_data();
    void certificadoImpresoOtraVez();
    void anoCertificadoSinRegistro_data();
    void anoCertificadoSinRegistro();
    void numerosDeCertificado();
    void todosLosCertificados();
    void certificadosPorTramos();
    void buscaTrabajadores();
    void reporte1887();
    void archivo1887();
    void archivo1887Rechazado();
    void gratificacion_data();
    void gratificacion();
    void gratificacionSinNumero();
    void gratificacionMedioPeso();
    void exentosTrasCertificados_data();
    void exentosTrasCertificados();
    void trabajadorRenombrado_data();
    void trabajadorRenombrado();
};

void TestRentaAnual::recalculoMesesCerrados()
{
    AnoConCierres a;
    const cierre::RegistroAnual marzo = esperado(3, RutA);
    const cierre::RegistroAnual abril = esperado(4, RutA);
    renta_anual::RecalcularMesesAnteriores();

    QCOMPARE(registro(RutA, "03"), comoTexto(marzo));
    QCOMPARE(registro(RutA, "04"), comoTexto(abril));
    QCOMPARE(marzo.completo, QString("C"));
    QCOMPARE(abril.completo, QString("P"));
    QCOMPARE(marzo.sueldo, 1500000.0);
    // Each month capped at its own history UF: 60 x 19,000 and 60 x 17,000.
    QVERIFY(marzo.descuento > abril.descuento);
    QCOMPARE(registro(RutA, "05"), QString("1|1|1|1|X"));
    // The twelve months of every listed worker are there afterwards.
    QCOMPARE(texto("select count(*) from resanual"), QString("12"));
    QCOMPARE(estado::Periodo, RPeriodo::de(2004, 5));
}

// Two workers whose deductions are not all deductible from the tax base,
// through the closing, the recomputation, the certificate and the form 1887.
// UF 20,000, UTM 30,000, health cap 4.2 UF = 84,000, AFP 11.44 %,
// insurance 0.6 %, tax 5 % less 0.675 UTM = 20,250 between 13.5 and 30 UTM.
//   A: 1,000,000 with an ISAPRE plan of 5 UF = 100,000 (legal 70,000 and
//      additional 30,000): AFP 114,400 + health capped 84,000 + insurance
//      6,000 = 204,400; base 795,600, tax 39,780 - 20,250 = 19,530.
//   B: 800,000 on FONASA with an APV of 20,000 not deductible and one of
//      10,000 deductible: AFP 91,520 + health 56,000 + insurance 4,800 + APV
//      10,000 = 162,320; base 637,680, tax 31,884 - 20,250 = 11,634.
void TestRentaAnual::descuentosDeLaBaseDelImpuesto()
{
    EntornoPrueba e;
    QVariantMap a = empleado(RutA, "PEREZ", "ANA");
    a["PER_SUELDO"] = 1000000;
    a["ISA_CODIGO"] = "05";
    a["ISA_VALUF"] = 5;
    QVariantMap b = empleado(RutB, "ARAYA", "BETO");
    b["PER_SUELDO"] = 800000;
    b["COD_APV"] = "005";
    b["MONTO_APV"] = 20000;
    b["TRIBUTA_APV"] = "N";
    b["COD_APV2"] = "006";
    b["MONTO_APV2"] = 10000;
    b["TRIBUTA_APV2"] = "S";
    const Empresa marzo = creaEmpresa(e, 2004, 3, {a, b});
    // The closed month is recomputed with its own history values: the same as today's.
    db::Consulta h(marzo.mes, "update fijos set UF3 = '20,000', UTM3 = '30,000', SUELM3 = '135,000'");
    h.ejecuta();

    const auto anual = [](const QString &rut) {
        return texto("select res_sueldo || '|' || res_descto || '|' || res_impues from resanual "
                     "where per_numrut = '" + rut + "' and res_nummes = '03'");
    };
    cierre::EjecutaCierreMes("001", marzo.periodo);
    QCOMPARE(anual(RutA), QString("1000000|204400|19530"));
    QCOMPARE(anual(RutB), QString("800000|162320|11634"));

    db::Consulta borra(CarpetaPeriodo(), "update resanual set res_descto = 1, res_impues = 1");
    borra.ejecuta();
    renta_anual::RecalcularMesesAnteriores();
    QCOMPARE(anual(RutA), QString("1000000|204400|19530"));
    QCOMPARE(anual(RutB), QString("800000|162320|11634"));

    std::array<double, 12> uno;
    uno.fill(1.0);
    QVERIFY(certificados::AsignarNumeroCertificado(RutA, 1));
    QVERIFY(certificados::AsignarNumeroCertificado(RutB, 2));
    const QStringList t = certificados::CertificadoTrabajador(RutA, uno).textos(1);
    QVERIFY(t.contains("204.400"));
    QVERIFY(t.contains("795.600"));
    certificados::CertificadoTrabajador(RutB, uno);
    const QByteArray archivo = f1887::ArchivoF1887();
    QCOMPARE(f1887::CamposLinea(archivo.mid(0, 88)).mid(0, 3), QStringList({"000000019", "000000795600", "000000019530"}));
    QCOMPARE(f1887::CamposLinea(archivo.mid(90, 88)).mid(0, 3), QStringList({"000000027", "000000637680", "000000011634"}));
    // The form's worksheet groups its amounts as the certificates and the
    // legal book do.
    const QStringList f = f1887::ReporteFormulario1887().textos(1);
    QVERIFY2(f.contains("795.600") && f.contains("637.680"), qPrintable(f.join(" | ")));
}

void TestRentaAnual::recalculoFallidoNoEscribe()
{
    AnoConCierres a;
    db::Consulta b(carpetaMesDe("001", 2004, 4), "delete from fijos");
    b.ejecuta();
    QVERIFY_THROWS_EXCEPTION(renta_anual::ErrorRentaAnual, renta_anual::RecalcularMesesAnteriores());
    QCOMPARE(registro(RutA, "03"), QString("1|1|1|1|X"));
    QCOMPARE(texto("select count(*) from resanual"), QString("3"));
    QCOMPARE(estado::Periodo, RPeriodo::de(2004, 5));
}

void TestRentaAnual::completaYElimina()
{
    AnoSimple a;
    fila(RutA, "ANA", "03", {{"RES_SUELDO", 500}, {"RES_VIGE", "V"}});
    fila(RutA, "ANA MARIA", "04", {{"RES_SUELDO", 700}});
    fila(RutB, "BETO", "01");
    inserta(CarpetaPeriodo(), "RESANUAL", {{"RES_NOMBRE", "SIN RUT"}});

    const auto lista = renta_anual::Trabajadores(renta_anual::OrdenTrabajadores::Nombre, renta_anual::Direccion::Descendente);
    QStringList nombres;
    for (const auto &t : lista)
        nombres << t.nombre;
    // One entry per RUT, under his latest month's name; the row without a RUT is gone.
    QCOMPARE(nombres, QStringList({"BETO", "ANA MARIA"}));
    QCOMPARE(texto("select count(*) from resanual where per_numrut is null"), QString("0"));

    renta_anual::CompletarMesesTrabajador(RutA, "ANA");
    const auto meses = renta_anual::MesesTrabajador(RutA);
    QCOMPARE(int(meses.size()), 12);
    QCOMPARE(meses[2].sueldo.toDouble(), 500.0);
    QCOMPARE(texto("select count(*) from resanual where per_numrut = '00000001-9' and res_vige = 'A' and res_sueldo = 0 "
                   "and res_exenta = 0"), QString("10"));

    renta_anual::EliminaMes(RutA, "03");
    QCOMPARE(int(renta_anual::MesesTrabajador(RutA).size()), 11);
    renta_anual::CompletarMesesTrabajador(RutA, "ANA");
    QCOMPARE(renta_anual::MesesTrabajador(RutA)[2].sueldo.toDouble(), 0.0);

    renta_anual::EliminaTrabajador(RutA);
    QCOMPARE(texto("select count(*) from resanual"), QString("1"));
}

void TestRentaAnual::revisaRut_data()
{
    QTest::addColumn<QString>("rut");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("nuevo con ceros") << "01234567-4" << true << "";
    QTest::newRow("sin cero inicial") << "1234567-4" << true << "Debe rellenar con ceros el RUT ingresado...";
    QTest::newRow("digito malo") << "01234567-5" << true << "El RUT ingresado no es correcto...";
    QTest::newRow("digito malo y corto") << "1234567-5" << true << "Debe rellenar con ceros el RUT ingresado...";
    QTest::newRow("ya existe") << "00000001-9" << true << "El RUT ingresado ya existe...";
    QTest::newRow("modifica existente") << "00000001-9" << false << "";
    QTest::newRow("modifica inexistente") << "01234567-4" << false << "El RUT ingresado no existe";
    QTest::newRow("vacio") << "        -" << true << "";
}

void TestRentaAnual::revisaRut()
{
    QFETCH(QString, rut);
    QFETCH(bool, insert);
    QFETCH(QString, mensaje);
    AnoSimple a;
    fila(RutA, "ANA", "01");
    const auto r = renta_anual::RevisaRut(rut, insert ? renta_anual::ModoTrabajador::Insert : renta_anual::ModoTrabajador::Edit);
    QCOMPARE(r ? r->texto : QString(), mensaje);
}

void TestRentaAnual::guardaTrabajadorYMes()
{
    AnoSimple a;
    using renta_anual::ModoTrabajador;
    QVERIFY(renta_anual::GuardaTrabajador(ModoTrabajador::Insert, "01234567-4", "  LUIS ROJAS "));
    QCOMPARE(texto("select count(*) || '|' || sum(res_sueldo) || '|' || min(res_vige) || max(res_vige) || '|' || min(res_nombre) "
                   "|| '|' || count(distinct res_nummes) from resanual"),
             QString("12|0|AA|LUIS ROJAS|12"));
    // The save checks the RUT again: nothing is added twice, nothing unchecked goes in.
    QVERIFY(!renta_anual::GuardaTrabajador(ModoTrabajador::Insert, "01234567-4", "OTRO"));
    QCOMPARE(a.e.mensajes().ultimo(), QString("El RUT del trabajador ya existe..."));
    QVERIFY(!renta_anual::GuardaTrabajador(ModoTrabajador::Insert, "01234567-5", "OTRO"));
    QCOMPARE(a.e.mensajes().ultimo(), QString("El RUT ingresado no es correcto..."));
    QVERIFY(!renta_anual::GuardaTrabajador(ModoTrabajador::Insert, "01234567-4", "  "));
    QCOMPARE(a.e.mensajes().ultimo(), QString("Debe ingresar el nombre del trabajador..."));
    QVERIFY(!renta_anual::GuardaTrabajador(ModoTrabajador::Edit, RutB, "NADIE"));
    QCOMPARE(a.e.mensajes().ultimo(), QString("El RUT del trabajador no existe..."));
    QCOMPARE(texto("select count(*) from resanual"), QString("12"));

    // Renaming reaches the closing's rows too.
    fila("01234567-4", "LUIS ROJAS", "05", {{"RES_VIGE", "V"}});
    QVERIFY(renta_anual::GuardaTrabajador(ModoTrabajador::Edit, "01234567-4", "LUIS ROJAS PINO"));
    QCOMPARE(texto("select count(*) from resanual where res_nombre = 'LUIS ROJAS PINO'"), QString("13"));

    renta_anual::GuardaMes(RutB, "BETO", "02", 100, 20, 15, 7);
    renta_anual::GuardaMes("01234567-4", "X", "02", 300, 30, 3, 1);
    QCOMPARE(texto("select res_nombre || '|' || res_sueldo || '|' || res_descto || '|' || res_impues || '|' || res_exenta || '|' "
                   "|| coalesce(res_vige, 'null') from resanual where per_numrut = '00000002-7'"),
             QString("BETO|100|20|15|7|null"));
    QCOMPARE(texto("select count(*) || '|' || sum(res_sueldo) from resanual where per_numrut = '01234567-4'"), QString("13|300"));
}

// ROJAS typed by hand: March 500,000 / 90,000 / tax 1,000, every other
// month 0; certificates with F3 = 1.03 and F5 = 1.041 (the rest 1): March
// updated net (500,000 - 90,000) x 1.03 = 422,300, tax 1,030, taxable
// 515,000. A month saved after them carries its update by the same factors:
//   corrected March 520,000: net 430,000 x 1.03 = 442,900, taxable 535,600;
//   May typed 500,000 / 80,000 / 1,000: net 420,000 x 1.041 = 437,220, tax
//     1,041, taxable 520,500; the year 859,520 / 2,071 / 1,035,500;
//   July without its row, typed 100,000 / 10,000: net 90,000 x 1 added,
//     512,300 / 1,030 / 615,000.
// March corrected once the working month's F3 changed goes by the factor
// the certificates recorded. A worker typed after the certificates, and,
// in a year certified before the factors were recorded, a month saved once
// March's factor no longer gives what the certificates stored, have no update:
// the worksheet and the file refuse, naming him, the month and the
// certificates to produce again.
void TestRentaAnual::mesTecleadoTrasCertificados_data()
{
    QTest::addColumn<QString>("paso");
    QTest::addColumn<QString>("actualizado");   // net|tax|taxable of the year, or the refusal's words
    QTest::addColumn<QByteArray>("linea");
    const auto linea = [](const char *neto, const char *impuesto) {
        return QByteArray("012345674") + neto + impuesto + "000000000000" "000000000000" "000000000000" "            " "0000001" "\r\n";
    };
    QTest::newRow("marzo corregido") << "marzo" << "442900|1030|535600" << linea("000000442900", "000000001030");
    QTest::newRow("mayo tecleado") << "mayo" << "859520|2071|1035500" << linea("000000859520", "000000002071");
    QTest::newRow("julio sin fila") << "julio" << "512300|1030|615000" << linea("000000512300", "000000001030");
    QTest::newRow("trabajador sin certificado") << "nuevo" << "00000002-7 ARAYA BETO (Abril)" << QByteArray();
    // F3 changed to 1.05 after the certificates: March goes by the 1.03 they recorded.
    QTest::newRow("factor cambiado") << "factor" << "442900|1030|535600" << linea("000000442900", "000000001030");
    QTest::newRow("factor cambiado, año sin registro") << "factor sin registro" << "01234567-4 ROJAS LUIS (Marzo)" << QByteArray();
}

void TestRentaAnual::mesTecleadoTrasCertificados()
{
    QFETCH(QString, paso);
    QFETCH(QString, actualizado);
    QFETCH(QByteArray, linea);
    AnoSimple a;
    const QString rojas = "01234567-4";
    db::Consulta u(a.emp.mes, "update fijos set F1 = '1', F2 = '1', F3 = '1.03', F4 = '1', F5 = '1.041', F6 = '1', F7 = '1', "
                              "F8 = '1', F9 = '1', F10 = '1', F11 = '1', F12 = '1'");
    u.ejecuta();
    QVERIFY(renta_anual::GuardaTrabajador(renta_anual::ModoTrabajador::Insert, rojas, "ROJAS LUIS"));
    renta_anual::GuardaMes(rojas, "ROJAS LUIS", "03", 500000, 90000, 1000, 0);
    certificados::TodosLosCertificados({{rojas, "ROJAS LUIS"}}, certificados::LeeFactores());
    const auto delAno = [] {
        return texto("select sum(res_sa) || '|' || sum(res_ia) || '|' || sum(res_impoact) from resanual "
                     "where per_numrut = '01234567-4'");
    };
    QCOMPARE(delAno(), QString("422300|1030|515000"));

    if (paso == "marzo") {
        renta_anual::GuardaMes(rojas, "ROJAS LUIS", "03", 520000, 90000, 1000, 0);
    } else if (paso == "mayo") {
        renta_anual::GuardaMes(rojas, "ROJAS LUIS", "05", 500000, 80000, 1000, 0);
    } else if (paso == "julio") {
        renta_anual::EliminaMes(rojas, "07");
        renta_anual::GuardaMes(rojas, "ROJAS LUIS", "07", 100000, 10000, 0, 0);
    } else if (paso == "nuevo") {
        QVERIFY(renta_anual::GuardaTrabajador(renta_anual::ModoTrabajador::Insert, RutB, "ARAYA BETO"));
        renta_anual::GuardaMes(RutB, "ARAYA BETO", "04", 300000, 50000, 0, 0);
    } else {
        if (paso == "factor sin registro")
            db::Consulta(CarpetaPeriodo(), "drop table CERTIFICADOS_RENTA").ejecuta();
        db::Consulta f(a.emp.mes, "update fijos set F3 = '1.05'");
        f.ejecuta();
        renta_anual::GuardaMes(rojas, "ROJAS LUIS", "03", 520000, 90000, 1000, 0);
    }

    if (linea.isEmpty()) {
        for (int salida = 0; salida < 2; ++salida) {
            try {
                salida == 0 ? (void)f1887::ReporteFormulario1887() : (void)f1887::ArchivoF1887();
                QFAIL("a month without its update was declared");
            } catch (const f1887::ActualizacionVencida &e) {
                QVERIFY2(e.texto.contains(actualizado) && e.texto.contains("«Certificado de Renta Trabajadores»"), qPrintable(e.texto));
            }
        }
        return;
    }
    QCOMPARE(delAno(), actualizado);
    QCOMPARE(f1887::ArchivoF1887(), linea);
    const QStringList t = f1887::ReporteFormulario1887().textos(1);
    const QStringList cifras = actualizado.split('|');
    const auto miles = [](const QString &n) { return QLocale(QLocale::Spanish, QLocale::Chile).toString(n.toLongLong()); };
    QVERIFY2(t.contains(miles(cifras[0])) && t.contains(miles(cifras[1])), qPrintable(t.join(" | ")));
    QCOMPARE(t.value(t.indexOf("TOTAL REMUNERACION IMPONIBLE ACTUALIZADO") + 1), miles(cifras[2]));
}

void TestRentaAnual::detalleMeses()
{
    AnoSimple a;
    fila(RutA, "ANA", "02", {{"RES_SUELDO", 1234567}, {"RES_DESCTO", 2000}, {"RES_IMPUES", 0}, {"RES_EXENTA", 15000}});
    const auto doc = renta_anual::ReporteDetalleMeses(RutA, "ANA");
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    const QStringList t = doc.textos(1);
    for (const char *s : {"DETALLE MESES ANTERIORES", "Trabajador: ANA   Rut: 00000001-9", "FEBRERO", "1.234.567", "2.000", "15000",
                          "COMERCIAL SUR"})
        QVERIFY2(t.contains(QString::fromUtf8(s)), s);
}

void TestRentaAnual::montosActualizados_data()
{
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("i");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("f");
    QTest::addColumn<QString>("esperado");  // sa|ia|impoact|exentaact
    QTest::newRow("ejemplo") << 100.0 << 20.0 << 15.0 << 0.0 << 1.02 << "82|15|102|0";
    // 2.5 everywhere: half to even gives 2, Redondea 3.
    QTest::newRow("mitades") << 5.0 << 0.0 << 5.0 << 5.0 << 0.5 << "2|2|3|3";
    QTest::newRow("neto negativo") << 100.0 << 300.0 << 0.0 << 0.0 << 1.0 << "-200|0|100|0";
    // 300 x 1.005 is 301.5 exactly (in binary a hair less): even 302, Redondea 302; 100.5 Redondea 101.
    QTest::newRow("factor 1.005") << 300.0 << 0.0 << 300.0 << 100.0 << 1.005 << "302|302|302|101";
    QTest::newRow("mitad negativa") << 100.0 << 400.0 << 0.0 << 0.0 << 1.005 << "-302|0|101|0";
    // x 1.023, each a half the binary product puts below: 1,000,500 ->
    // 1,023,511.5 (even 1,023,512, Redondea the same); 1,002,500 ->
    // 1,025,557.5 (even 1,025,558); 1,001,500 -> 1,024,534.5 (Redondea 1,024,535).
    QTest::newRow("factor 1.023") << 1000500.0 << 0.0 << 1002500.0 << 1001500.0 << 1.023
                                  << "1023512|1025558|1023512|1024535";
}

void TestRentaAnual::montosActualizados()
{
    QFETCH(double, s);
    QFETCH(double, d);
    QFETCH(double, i);
    QFETCH(double, e);
    QFETCH(double, f);
    QFETCH(QString, esperado);
    const auto m = certificados::ActualizaMontos(s, d, i, e, f);
    QCOMPARE(QStringLiteral("%1|%2|%3|%4").arg(m.sa).arg(m.ia).arg(m.impoact).arg(m.exentaact), esperado);
}

void TestRentaAnual::certificadoDeUnTrabajador()
{
    AnoSimple a;
    db::Consulta u(a.emp.mes, "update fijos set F1 = '1', F2 = '1', F3 = ' 1.02 ', F4 = '1', F5 = '1', F6 = '1', F7 = '1', "
                              "F8 = '1', F9 = '1', F10 = '1', F11 = '1', F12 = '1.5'");
    u.ejecuta();
    const auto f = certificados::LeeFactores();
    QCOMPARE(f[2], 1.02);
    fila(RutA, "ANA", "03", {{"RES_SUELDO", 100}, {"RES_DESCTO", 20}, {"RES_IMPUES", 15}, {"RES_EXENTA", 0}});
    // December written under his corrected name (a month closed again writes its own).
    fila(RutA, "ANA MARÍA", "12", {{"RES_SUELDO", 5}, {"RES_DESCTO", 0}, {"RES_IMPUES", 5}, {"RES_EXENTA", 5}});
    QVERIFY(certificados::AsignarNumeroCertificado(RutA, 4));
    const auto doc = certificados::CertificadoTrabajador(RutA, f);
    QCOMPARE(texto("select res_sa || '|' || res_ia || '|' || res_impoact || '|' || exentaact || '|' || res_certi from resanual "
                   "where res_nummes = '03'"), QString("82|15|102|0|4"));
    // 7.5 to even is 8, I x f the same; E x f Redondea 8.
    QCOMPARE(texto("select res_sa || '|' || res_ia || '|' || res_impoact || '|' || exentaact from resanual where res_nummes = '12'"),
             QString("8|8|8|8"));
    QCOMPARE(doc.cantidadPaginas(), 1);
    const QStringList t = doc.textos(1);
    QVERIFY(t.contains("CERTIFICADO N° 4"));
    QVERIFY(t.contains("Marzo"));
    QVERIFY(t.contains("Diciembre"));
    // The factor with the decimal comma of the certificate's Chilean figures.
    QVERIFY(t.contains("1,020"));
    QVERIFY(t.contains("80"));
    QVERIFY(t.contains("82"));
    // Totals are the stored lines' sums: 82 + 8, 15 + 8.
    QVERIFY(t.contains("90"));
    QVERIFY(t.contains("23"));
    // Under his latest name.
    QVERIFY(t.join(' ').contains("CERTIFICA QUE: ANA MARÍA RUT: 00000001-9 DURANTE EL AÑO: 2004 RECIBIO"));

    db::Consulta malo(a.emp.mes, "update fijos set F7 = 'uno'");
    malo.ejecuta();
    try {
        certificados::LeeFactores();
        QFAIL("a factor that is no number was read");
    } catch (const renta_anual::ErrorRentaAnual &e) {
        QVERIFY(e.texto.contains("F7"));
    }
}

// F = 1.005 all year. March: S 1,300, D 1,000, I 300, E 100; December: S,
// I and E 100. Updated: March net 301.5 (302 to even), tax 301.5 (302),
// exempt 100.5 (101, half up); December 100.5 each (net and tax 100 to even,
// exempt 101). Each line prints what is stored, and the totals are the sums
// of the printed lines: net 302 + 100 = 402, tax 402, exempt 202, as form
// 1887 (worksheet and file) sums the stored amounts.
void TestRentaAnual::factorConMedioPeso()
{
    AnoSimple a;
    QString factores;
    for (int m = 1; m <= 12; ++m)
        factores += QStringLiteral("%1F%2 = '1.005'").arg(m > 1 ? ", " : "").arg(m);
    db::Consulta u(a.emp.mes, "update fijos set " + factores);
    u.ejecuta();
    fila(RutA, "ANA", "03", {{"RES_SUELDO", 1300}, {"RES_DESCTO", 1000}, {"RES_IMPUES", 300}, {"RES_EXENTA", 100},
                             {"MES_COMPLETO", "C"}});
    fila(RutA, "ANA", "12", {{"RES_SUELDO", 100}, {"RES_DESCTO", 0}, {"RES_IMPUES", 100}, {"RES_EXENTA", 100},
                             {"MES_COMPLETO", "P"}});
    QVERIFY(certificados::AsignarNumeroCertificado(RutA, 3));
    const QStringList t = certificados::CertificadoTrabajador(RutA, certificados::LeeFactores()).textos(1);
    QCOMPARE(texto("select group_concat(res_sa || '|' || res_ia || '|' || res_impoact || '|' || exentaact, ',') "
                   "from (select * from resanual order by res_nummes)"),
             QString("302|302|1307|101,100|100|101|101"));
    // Month, S, D, S - D, I, E, factor, then the updated net, tax and exempt.
    const auto tras = [&t](const QString &rotulo, int n) { return t.mid(t.indexOf(rotulo) + 1, n); };
    QCOMPARE(tras("Marzo", 9), QStringList({"1.300", "1.000", "300", "300", "100", "1,005", "302", "302", "101"}));
    QCOMPARE(tras("Diciembre", 9), QStringList({"100", "0", "100", "100", "100", "1,005", "100", "100", "101"}));
    QCOMPARE(tras("TOTAL", 8), QStringList({"1.400", "1.000", "400", "400", "200", "402", "402", "202"}));
    const QStringList f = f1887::ReporteFormulario1887().textos(1);
    QCOMPARE(f.mid(f.indexOf("TOTAL ANUAL") + 1, 5), QStringList({"400", "400", "402", "402", "202"}));
    QCOMPARE(f1887::ArchivoF1887(),
             QByteArray("000000019" "000000000402" "000000000402" "000000000000" "000000000202" "000000000000"
                        "  C        P" "0000003" "\r\n"));

    // A factor written otherwise than as a decimal with "." is refused, naming it.
    for (const char *malo : {"1,005", "1e3", "1.0050000001", ""}) {
        db::Consulta m(a.emp.mes, "update fijos set F4 = :f");
        m.param("f", QString::fromLatin1(malo));
        m.ejecuta();
        try {
            certificados::LeeFactores();
            QFAIL(malo);
        } catch (const renta_anual::ErrorRentaAnual &e) {
            QVERIFY(e.texto.contains("F4"));
        }
    }
}

void TestRentaAnual::certificadoImpresoOtraVez_data()
{
    QTest::addColumn<bool>("sinRegistro");   // certified by a version that did not record its factors
    QTest::addColumn<QStringList>("marzo");  // S, D, S - D, I, E, factor, updated net, tax and exempt
    QTest::addColumn<QStringList>("abril");
    QTest::addColumn<QString>("guardados");  // RES_SA|RES_IA|RES_IMPOACT|EXENTAACT, March then April
    // March certified with F3 = 1.02: (500,000 - 90,000) x 1.02 = 418,200,
    // 1,000 x 1.02 = 1,020, 500,000 x 1.02 = 510,000, 10,000 x 1.02 =
    // 10,200. F3 then 1.05 and F4 1.1 in the working month; April (200,000
    // - 30,000, no tax) typed since, without an update. Printed again, March
    // shows what was certified, not 430,500 (410,000 x 1.05). April takes
    // the factor the year recorded, 1 (170,000)...
    QTest::newRow("factores registrados")
        << false << QStringList{"500.000", "90.000", "410.000", "1.000", "10.000", "1,020", "418.200", "1.020", "10.200"}
        << QStringList{"200.000", "30.000", "170.000", "0", "0", "1,000", "170.000", "0", "0"}
        << "418200|1020|510000|10200,170000|0|200000|0";
    // ...or, in a year whose factors were not recorded, the working
    // month's, 1.1 (187,000; 220,000), and March keeps its stored update,
    // with no factor beside it (the month's 1.05 does not give it).
    QTest::newRow("año sin registro")
        << true << QStringList{"500.000", "90.000", "410.000", "1.000", "10.000", "", "418.200", "1.020", "10.200"}
        << QStringList{"200.000", "30.000", "170.000", "0", "0", "1,100", "187.000", "0", "0"}
        << "418200|1020|510000|10200,187000|0|220000|0";
}

// A certificate printed again in a certified year shows what was certified:
// the factors the year recorded, not the working month's changed since.
void TestRentaAnual::certificadoImpresoOtraVez()
{
    QFETCH(bool, sinRegistro);
    QFETCH(QStringList, marzo);
    QFETCH(QStringList, abril);
    QFETCH(QString, guardados);
    AnoSimple a;
    db::Consulta(a.emp.mes, "update fijos set F1 = '1', F2 = '1', F3 = '1.02', F4 = '1', F5 = '1', F6 = '1', F7 = '1', "
                            "F8 = '1', F9 = '1', F10 = '1', F11 = '1', F12 = '1'").ejecuta();
    fila(RutA, "ANA", "03", {{"RES_SUELDO", 500000}, {"RES_DESCTO", 90000}, {"RES_IMPUES", 1000}, {"RES_EXENTA", 10000}});
    QVERIFY(certificados::EmiteCertificado(RutA, 1, certificados::LeeFactores()));
    if (sinRegistro)
        db::Consulta(CarpetaPeriodo(), "drop table CERTIFICADOS_RENTA").ejecuta();
    db::Consulta(a.emp.mes, "update fijos set F3 = '1.05', F4 = '1.1'").ejecuta();
    fila(RutA, "ANA", "04", {{"RES_SUELDO", 200000}, {"RES_DESCTO", 30000}, {"RES_IMPUES", 0}, {"RES_EXENTA", 0}, {"RES_CERTI", 1}});

    const std::optional<reporte::DocumentoPreparado> doc = certificados::EmiteCertificado(RutA, 1, certificados::LeeFactores());
    QVERIFY(doc);
    const QStringList t = doc->textos(1);
    const auto tras = [&t](const QString &rotulo, int n) { return t.mid(t.indexOf(rotulo) + 1, n); };
    QCOMPARE(tras("Marzo", 9), marzo);
    QCOMPARE(tras("Abril", 9), abril);
    QCOMPARE(texto("select group_concat(res_sa || '|' || res_ia || '|' || res_impoact || '|' || exentaact, ',') "
                   "from (select * from resanual order by res_nummes)"),
             guardados);
    // The year still names the factors its updates are the work of.
    db::Consulta c(CarpetaPeriodo());
    QVERIFY(certificados::AnoCertificado(c));
    const std::optional<std::array<double, 12>> registrados = certificados::FactoresRegistrados(c);
    QCOMPARE(registrados.has_value(), !sinRegistro);
    if (registrados) {
        QCOMPARE((*registrados)[2], 1.02);
        QCOMPARE((*registrados)[3], 1.0);
    }
}

void TestRentaAnual::anoCertificadoSinRegistro_data()
{
    QTest::addColumn<QString>("paso");
    QTest::newRow("mes eliminado") << "elimina";
    QTest::newRow("trabajador eliminado") << "elimina trabajador";
    QTest::newRow("mes cambiado sin factores") << "cambia";
}

// A year certified by a version that kept no record reads as certified by
// its updates: ANA's March, the only one, certified with F3 = 1.02. BETO's
// April, typed since, holds none. Her March deleted, or changed when the
// working month's factor (1.05) no longer gives its update, leaves no row
// updated: the year is still a certified one, and form 1887 refuses BETO's
// month instead of declaring it as nothing updated.
void TestRentaAnual::anoCertificadoSinRegistro()
{
    QFETCH(QString, paso);
    AnoSimple a;
    db::Consulta(a.emp.mes, "update fijos set F1 = '1', F2 = '1', F3 = '1.05', F4 = '1', F5 = '1', F6 = '1', F7 = '1', "
                            "F8 = '1', F9 = '1', F10 = '1', F11 = '1', F12 = '1'").ejecuta();
    fila(RutA, "PEREZ ANA", "03", {{"RES_SUELDO", 500000}, {"RES_DESCTO", 90000}, {"RES_IMPUES", 1000}, {"RES_EXENTA", 0},
                                   {"RES_CERTI", 1}, {"RES_SA", 418200}, {"RES_IA", 1020}, {"RES_IMPOACT", 510000},
                                   {"EXENTAACT", 0}});
    fila(RutB, "ARAYA BETO", "04", {{"RES_SUELDO", 300000}, {"RES_DESCTO", 50000}, {"RES_IMPUES", 0}, {"RES_EXENTA", 0}});
    if (paso == "elimina")
        renta_anual::EliminaMes(RutA, "03");
    else if (paso == "elimina trabajador")
        renta_anual::EliminaTrabajador(RutA);
    else
        renta_anual::GuardaMes(RutA, "PEREZ ANA", "03", 520000, 90000, 1000, 0);
    QCOMPARE(texto("select count(*) from resanual where res_sa is not null"), QString("0"));
    try {
        f1887::ArchivoF1887();
        QFAIL("a month without its update was declared");
    } catch (const f1887::ActualizacionVencida &e) {
        QVERIFY2(e.texto.contains("00000002-7 ARAYA BETO (Abril)"), qPrintable(e.texto));
    }
}

void TestRentaAnual::numerosDeCertificado()
{
    AnoSimple a;
    fila(RutA, "ANA", "01");
    fila(RutB, "BETO", "01", {{"RES_CERTI", 5}});
    fila(RutB, "BETO", "02", {{"RES_CERTI", 5}});
    QCOMPARE(certificados::NumeroCertificado(RutA), 0);
    QCOMPARE(certificados::NumeroCertificado(RutB), 5);
    QCOMPARE(certificados::SiguienteNumeroCertificado(), 6);
    QVERIFY(!certificados::AsignarNumeroCertificado(RutA, 5));
    QVERIFY(a.e.mensajes().ultimo().contains("00000002-7"));
    QCOMPARE(certificados::NumeroCertificado(RutA), 0);
    QVERIFY(certificados::AsignarNumeroCertificado(RutB, 9));
    QCOMPARE(texto("select group_concat(res_certi) from resanual where per_numrut = '00000002-7'"), QString("9,9"));
}

void TestRentaAnual::todosLosCertificados()
{
    AnoSimple a;
    fila(RutB, "BETO", "01", {{"RES_CERTI", 5}, {"RES_SUELDO", 100}, {"RES_DESCTO", 10}, {"RES_VIGE", "V"}});
    fila(RutA, "ANA", "02", {{"RES_SUELDO", 200}, {"RES_DESCTO", 0}});
    std::array<double, 12> f;
    f.fill(1.0);
    const auto doc = certificados::TodosLosCertificados({{RutC, "CARLA"}, {RutA, "ANA"}, {RutB, "BETO"}}, f);
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(texto("select group_concat(per_numrut || ':' || res_certi, ',') from (select distinct per_numrut, res_certi "
                   "from resanual order by per_numrut)"),
             QString("00000001-9:7,00000002-7:5,00000003-5:6"));
    QCOMPARE(texto("select count(*) || '|' || min(res_vige) || max(res_vige) from resanual"), QString("36|AA"));
    QCOMPARE(texto("select sum(res_sa) from resanual"), QString("290"));
    // One certificate per number, in number order, each on its own page.
    QCOMPARE(doc.cantidadPaginas(), 3);
    QVERIFY(doc.textos(1).contains("CERTIFICADO N° 5"));
    QVERIFY(doc.textos(2).contains("CERTIFICADO N° 6"));
    QVERIFY(doc.textos(3).contains("CERTIFICADO N° 7"));
}

// The year's certificates of a large company are laid out a stretch at a
// time: asking for the first page lays out the first hundred, not the year,
// and a page past them shows its own worker and figures. 250 workers with
// January only, numbered 1 to 250; worker n earns 1,000 x n less 100 x n of
// deductions, factor 1.1: number 180 earns 180,000, nets 162,000, updated
// 178,200.
void TestRentaAnual::certificadosPorTramos()
{
    AnoSimple a;
    db::Consulta(a.emp.mes, "update fijos set F1 = '1.1', F2 = '1', F3 = '1', F4 = '1', F5 = '1', F6 = '1', F7 = '1', F8 = '1', "
                            "F9 = '1', F10 = '1', F11 = '1', F12 = '1'").ejecuta();
    {
        db::Transaccion t(CarpetaPeriodo());
        for (int n = 1; n <= 250; ++n)
            fila(QStringLiteral("%1-0").arg(10000000 + n), QStringLiteral("TRABAJADOR %1").arg(n), "01",
                 {{"RES_CERTI", n}, {"RES_SUELDO", 1000 * n}, {"RES_DESCTO", 100 * n}, {"RES_IMPUES", 0}, {"RES_EXENTA", 0}});
        t.confirma();
    }
    const std::shared_ptr<reporte::FuentePaginas> p = certificados::PaginasCertificados(certificados::LeeFactores());
    QVERIFY(p->pagina(1));
    QVERIFY(p->pagina(1)->contiene("CERTIFICADO N° 1"));
    QCOMPARE(p->paginasConocidas(), 100);
    QVERIFY(!p->completa());
    const reporte::PaginaPreparada *pagina = p->pagina(180);
    QVERIFY(pagina);
    const QStringList textos = pagina->textos();
    QVERIFY(textos.contains("CERTIFICADO N° 180"));
    QVERIFY(textos.join(' ').contains("TRABAJADOR 180 RUT: 10000180-0"));
    QVERIFY(textos.contains("180.000"));
    QVERIFY(textos.contains("162.000"));
    QVERIFY(textos.contains("178.200"));
    QCOMPARE(p->cantidadPaginas(), 250);
    QVERIFY(p->pagina(250)->contiene("CERTIFICADO N° 250"));
}

void TestRentaAnual::buscaTrabajadores()
{
    EntornoPrueba e;
    creaEmpresa(e, 2004, 3, {empleado(RutA, "PEREZ", "ANA")});
    // April adds Zúñiga and Álvarez, in that table order, and corrects Ana's surname.
    creaEmpresa(e, 2004, 4, {empleado(RutA, "PÉREZ", "ANA"), empleado("00000006-K", "ZÚÑIGA", "EVA"),
                             empleado("00000005-1", "ÁLVAREZ", "LUIS"), empleado(RutB, "ARAYA", "BETO")});
    fila(RutC, "CARLA MANUAL", "01", {{"RES_VIGE", "A"}});
    fila("00000004-3", "DANIEL CIERRE", "01", {{"RES_VIGE", "V"}});
    fila(RutA, "PEREZ SOTO ANA", "03", {{"RES_VIGE", "V"}});
    // June's database is no database: its employees cannot be read.
    const QString junio = carpetaMesDe("001", 2004, 6);
    QVERIFY(QDir().mkpath(junio));
    QFile basura(db::archivoBase(junio));
    QVERIFY(basura.open(QIODevice::WriteOnly));
    basura.write(QByteArray(4096, 'x'));
    basura.close();
    const auto b = certificados::BuscarTrabajadores();
    // Each worker under his latest month's name.
    QCOMPARE(b.items, QStringList({"00000001-9    PÉREZ SOTO ANA", "00000002-7    ARAYA SOTO BETO",
                                   "00000003-5    CARLA MANUAL", "00000004-3    DANIEL CIERRE",
                                   "00000005-1    ÁLVAREZ SOTO LUIS", "00000006-K    ZÚÑIGA SOTO EVA"}));
    QStringList todos;
    for (const auto &t : b.todos)
        todos << t.rut;
    // March first, then April's new ones in Spanish order: Álvarez before Araya and Zúñiga.
    QCOMPARE(todos, QStringList({RutA, "00000005-1", RutB, "00000006-K", RutC}));
    QCOMPARE(b.todos.front().nombre, QString("PÉREZ SOTO ANA"));
    QCOMPARE(b.mesesIlegibles, QStringList{"Junio de 2004"});
}

void TestRentaAnual::reporte1887()
{
    AnoSimple a;
    fila(RutA, "ANA", "01", {{"RES_SUELDO", 1000}, {"RES_DESCTO", 100}, {"RES_IMPUES", 10}, {"RES_EXENTA", 0}, {"MES_COMPLETO", "C"},
                             {"RES_CERTI", 1234}});
    fila(RutA, "ANA", "02", {{"RES_SUELDO", 0}, {"RES_DESCTO", 0}, {"RES_IMPUES", 0}, {"RES_EXENTA", 0}, {"MES_COMPLETO", "C"},
                             {"RES_CERTI", 1234}});
    fila(RutA, "ANA", "03", {{"RES_SUELDO", 0}, {"RES_EXENTA", 50}, {"MES_COMPLETO", "P"}, {"RES_CERTI", 1234}});
    fila(RutA, "ANA MARIA", "04", {{"RES_SUELDO", 2000}, {"RES_DESCTO", 300}, {"RES_IMPUES", 20}, {"RES_EXENTA", 5},
                                   {"MES_COMPLETO", "C"}});
    fila(RutB, "BETO", "01", {{"RES_SUELDO", -5}, {"MES_COMPLETO", "C"}});
    const auto doc = f1887::ReporteFormulario1887();
    QCOMPARE(doc.cantidadPaginas(), 1);
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc, {"TOTAL REMUNERACION IMPONIBLE ACTUALIZADO", "TOTAL RENTA EXENTA SIN ACTUALIZAR"})
                 .join(QStringLiteral(" | ")),
             QString());
    const QStringList t = doc.textos(1);
    // The certificate's number is a folio: printed as it is, a text in a workbook.
    QVERIFY(t.contains("1234"));
    for (const reporte::ElementoPagina &e : doc.paginas[0].elementos)
        QVERIFY2(!e.valor || *e.valor != 1234, qPrintable(e.texto));
    // Two names, one line (900 + 1,700 net, tax 10 + 20), and the total
    // the same; the negative-pay worker takes no part.
    QCOMPARE(t.count(RutA), 1);
    QVERIFY(!t.contains(RutB));
    QCOMPARE(t.count("2.600"), 2);
    QCOMPARE(t.count("30"), 2);
    QVERIFY(t.contains("55"));      // exempt not updated
    QVERIFY(t.contains("TOTAL REMUNERACION IMPONIBLE ACTUALIZADO"));
    // Nothing updated yet: zeros.
    QVERIFY(t.contains("0"));
    const auto grupos = f1887::Grupos();
    QCOMPARE(grupos.size(), size_t(1));
    QCOMPARE(grupos[0].meses, QString("C PC        "));
    // The name of his latest month, the number his rows carry.
    QCOMPARE(grupos[0].nombre, QString("ANA MARIA"));
    QCOMPARE(grupos[0].certificado, 1234LL);
    QCOMPARE(f1887::MarcaMesF1887(RutA, 2), QChar(' '));

    AnoSimple vacio;
    QCOMPARE(f1887::ReporteFormulario1887().cantidadPaginas(), 0);
}

void TestRentaAnual::archivo1887()
{
    AnoSimple a;
    // Ana's May under her corrected name and without her number (a month
    // closed again): one line, 95,000 + 51,000 = 146,000, number 37.
    fila("1234567-4", "ANA", "03", {{"RES_SUELDO", 100000}, {"RES_SA", 95000}, {"RES_IA", 0}, {"RES_IMPOACT", 100000},
                                    {"EXENTAACT", 5100}, {"RES_EXENTA", 5000}, {"RES_CERTI", 37}, {"MES_COMPLETO", "C"}});
    fila("1234567-4", "ANA", "04", {{"RES_SUELDO", 0}, {"RES_EXENTA", 0}, {"RES_CERTI", 37}, {"MES_COMPLETO", "C"}});
    fila("1234567-4", "ANA MARIA", "05", {{"RES_SUELDO", 50000}, {"RES_DESCTO", 0}, {"RES_SA", 51000}, {"RES_IA", 0},
                                          {"RES_IMPOACT", 51000}, {"EXENTAACT", 0}, {"RES_EXENTA", 0}, {"MES_COMPLETO", "P"}});
    // Beto's January typed by hand (no indicator): 190,000 + 280,000.
    fila("12345678-K", "BETO", "01", {{"RES_SUELDO", 200000}, {"RES_SA", 190000}, {"RES_IA", 0}, {"RES_IMPOACT", 200000},
                                      {"EXENTAACT", 0}});
    fila("12345678-K", "BETO", "02", {{"RES_SUELDO", 300000}, {"RES_SA", 280000}, {"RES_IA", 1234}, {"RES_IMPOACT", 300000},
                                      {"EXENTAACT", 0}, {"MES_COMPLETO", "P"}});
    const QByteArray esperado =
        "012345674" "000000146000" "000000000000" "000000000000" "000000005100" "000000000000" "  C P       " "0000037" "\r\n"
        "12345678K" "000000470000" "000000001234" "000000000000" "000000000000" "000000000000" " P          " "0000000" "\r\n";
    const QByteArray archivo = f1887::ArchivoF1887();
    QCOMPARE(archivo, esperado);
    const QStringList campos = f1887::CamposLinea(archivo.left(88));
    QCOMPARE(campos.size(), 19);
    QCOMPARE(campos.first(), QString("012345674"));
    QCOMPARE(campos.at(8), QString("C"));
    QCOMPARE(campos.last(), QString("0000037"));

    QTemporaryDir dir;
    const QString ruta = dir.filePath("Form1887.txt");
    f1887::GuardaArchivo(archivo, ruta);
    QCOMPARE(lee(ruta), esperado);
    QVERIFY_THROWS_EXCEPTION(archivo::ErrorEscritura, f1887::GuardaArchivo(archivo, dir.filePath("no/existe/Form1887.txt")));
}

void TestRentaAnual::archivo1887Rechazado()
{
    AnoSimple a;
    fila("123456789-0", "LARGO PEREZ", "01", {{"RES_SUELDO", 10}});
    try {
        f1887::ArchivoF1887();
        QFAIL("a RUT of ten characters was written");
    } catch (const renta_anual::ErrorRentaAnual &e) {
        QVERIFY(e.texto.contains("LARGO PEREZ"));
    }
    db::Consulta u(CarpetaPeriodo(), "update resanual set per_numrut = '1-9', res_sa = 1234567890123, res_ia = 0, "
                                     "res_impoact = 10, exentaact = 0");
    u.ejecuta();
    QVERIFY_THROWS_EXCEPTION(renta_anual::ErrorRentaAnual, f1887::ArchivoF1887());
    // An updated net below zero would be written "0000000-5000".
    db::Consulta n(CarpetaPeriodo(), "update resanual set res_sa = -5000");
    n.ejecuta();
    try {
        f1887::ArchivoF1887();
        QFAIL("a negative amount was written");
    } catch (const renta_anual::ErrorRentaAnual &e) {
        QVERIFY2(e.texto.contains("LARGO PEREZ") &&
                     e.texto.contains("\"-5000\" es negativo en el campo Total Impon. Afecto"),
                 qPrintable(e.texto));
    }
}

void TestRentaAnual::gratificacion_data()
{
    QTest::addColumn<QString>("utilidad");  // MONTO_REP as typed
    QTest::addColumn<QString>("tiegraB");
    QTest::addColumn<QString>("esperado");  // rows then totals
    QTest::newRow("ambos") << "10.000.000" << "S" << "75:750000,25:250000|4000000|100|1000000";
    QTest::newRow("segundo sin gratificacion, utilidad sin puntos") << "10000000" << "N" << "75:750000,25:Sin|4000000|100|750000";
}

void TestRentaAnual::gratificacion()
{
    QFETCH(QString, utilidad);
    QFETCH(QString, tiegraB);
    QFETCH(QString, esperado);
    AnoSimple a;
    db::Consulta u(a.emp.mes, "update fijos set MONTO_REP = :u, POR_UTILI = '10'");
    u.param("u", utilidad);
    u.ejecuta();
    QVariantMap pa = empleado(RutA, "PEREZ", "ANA");
    pa["PER_TIEGRA"] = "S";
    QVariantMap pb = empleado(RutB, "ARAYA", "BETO");
    pb["PER_TIEGRA"] = tiegraB;
    inserta(a.emp.mes, "personal", pa);
    inserta(a.emp.mes, "personal", pb);
    fila(RutA, "ANA", "01", {{"RES_SUELDO", 2000000}});
    fila(RutA, "ANA", "02", {{"RES_SUELDO", 1000000}});
    fila(RutA, "ANA", "03", {{"RES_SUELDO", -50000}});
    fila(RutA, "ANA", "04", {{"RES_SUELDO", 0}});
    fila(RutB, "BETO", "01", {{"RES_SUELDO", 1000000}});
    const auto r = gratificacion::CalcularGratificacion();
    QVERIFY(r);
    QCOMPARE(r->aRepartir, 1000000.0);
    QStringList filas;
    for (const auto &f : r->filas)
        filas << f.textoPorcentaje + ':' + (f.recibe ? QString::number(f.bono) : QString("Sin"));
    QCOMPARE(QStringLiteral("%1|%2|%3|%4").arg(filas.join(',')).arg(r->totalSueldo, 0, 'f', 0).arg(r->textoTotalPorcentaje)
                 .arg(r->totalBonos, 0, 'f', 0), esperado);
    const auto doc = gratificacion::ReporteGratificacion(*r);
    const QStringList t = doc.textos(1);
    QVERIFY(t.contains("GRATIFICACION ANUAL"));
    // Every amount grouped as the legal book groups it, the profit too
    // however it was typed.
    for (const char *monto : {"10.000.000", "1.000.000", "750.000", "4.000.000"})
        QVERIFY2(t.contains(monto), qPrintable(QString::fromLatin1(monto) + " | " + t.join(" | ")));
    QCOMPARE(t.contains("Sin Gratificación"), tiegraB == "N");
}

void TestRentaAnual::gratificacionSinNumero()
{
    AnoSimple a;
    // A share shows in five characters, its last digit rounded, never cut.
    const QList<QPair<double, QString>> partes{{100.0 / 3, "33.33"}, {200.0 / 3, "66.67"}, {100.0, "100"},
                                               {7.5978, "7.598"}, {12.34, "12.34"}, {99.9996, "100"},
                                               {9.99996, "10"}, {0.00004, "0"}};
    for (const auto &[parte, texto] : partes)
        QCOMPARE(gratificacion::CincoCaracteres(parte), texto);
    db::Consulta u(a.emp.mes, "update fijos set MONTO_REP = '3.000', POR_UTILI = '10'");
    u.ejecuta();
    // Three equal shares: the total is the sum of the shares.
    for (const QString &r : {RutA, RutB, RutC})
        fila(r, r, "01", {{"RES_SUELDO", 1000}});
    auto r = gratificacion::CalcularGratificacion();
    QVERIFY(r);
    QCOMPARE(r->filas[0].textoPorcentaje, QString("33.33"));
    QCOMPARE(r->textoTotalPorcentaje, QString("100"));
    QCOMPARE(r->filas[0].bono, 100LL);

    db::Consulta m(a.emp.mes, "update fijos set MONTO_REP = 'mucho'");
    m.ejecuta();
    QVERIFY(!gratificacion::CalcularGratificacion());
    QVERIFY(a.e.mensajes().ultimo().contains("MONTO_REP"));
    db::Consulta p(a.emp.mes, "update fijos set MONTO_REP = '1', POR_UTILI = ''");
    p.ejecuta();
    QVERIFY(!gratificacion::CalcularGratificacion());
    QVERIFY(a.e.mensajes().ultimo().contains("POR_UTILI"));
    db::Consulta b(CarpetaPeriodo(), "delete from resanual");
    b.ejecuta();
    db::Consulta p2(a.emp.mes, "update fijos set POR_UTILI = '5'");
    p2.ejecuta();
    r = gratificacion::CalcularGratificacion();
    QVERIFY(r && !r->hayRegistros && r->filas.empty());
    QCOMPARE(gratificacion::ReporteGratificacion(*r).cantidadPaginas(), 0);
}

// 9.7 % of 44,757,000 is 4,341,429 (4,341,428.999... in binary), shared by
// 385,000 and 973,000 of 1,358,000: 1,230,817.5 and 3,110,611.5, each half
// to the even peso, 1,230,818 and 3,110,612, where the binary shares fall
// below the halves.
void TestRentaAnual::gratificacionMedioPeso()
{
    AnoSimple a;
    db::Consulta u(a.emp.mes, "update fijos set MONTO_REP = '44.757.000', POR_UTILI = '9.7'");
    u.ejecuta();
    fila(RutA, "ANA", "01", {{"RES_SUELDO", 385000}});
    fila(RutB, "BETO", "01", {{"RES_SUELDO", 973000}});
    const auto r = gratificacion::CalcularGratificacion();
    QVERIFY(r);
    QVERIFY(r->aRepartir == 4341429.0);
    QCOMPARE(int(r->filas.size()), 2);
    QCOMPARE(r->filas[0].rut, RutA);
    QCOMPARE(r->filas[0].bono, 1230818LL);
    QCOMPARE(r->filas[1].bono, 3110612LL);
    QCOMPARE(r->totalBonos, 4341430.0);
}

// PEREZ SOTO JUAN (01234567-8) on 300,000 a month all 2026, every month
// closed: AFP 10 % + S.I.S. 1.44 % = 34,320, FONASA 21,000, insurance 1,800:
// 57,120 of deductions, net 242,880, no tax. Certificates with F1..F12 =
// 1.001..1.012: each month's net 242,880 + 242.88 x m to the even peso
// (243, 486, 729, 972, 1,214, 1,457, 1,700, 1,943, 2,186, 2,429, 2,672,
// 2,915: 18,946), an updated net of 2,914,560 + 18,946 = 2,933,506. A fund's
// rate then changes and «Calcular exentos» runs over the year: every month's
// amounts change, and each update is written again by the same factors.
//   AFP 10.5 %: 35,820 + 21,000 + 1,800 = 58,620, net 241,380; 241.38 x m
//     to the even peso (241, 483, 724, 966, 1,207, 1,448, 1,690, 1,931,
//     2,172, 2,414, 2,655, 2,897: 18,828): 2,896,560 + 18,828 = 2,915,388.
//   S.I.S. 1.49 %: 34,470 + 21,000 + 1,800 = 57,270, net 242,730; 242.73 x m
//     (243, 485, 728, 971, 1,214, 1,456, 1,699, 1,942, 2,185, 2,427, 2,670,
//     2,913: 18,933): 2,912,760 + 18,933 = 2,931,693.
//   The working month's F3 changed to 1.05 since the certificates: those
//     are no longer their factors, the months are left without an update
//     and form 1887 refuses them in words, never declaring 0.
// It used to empty every update, and form 1887 and its file declared an
// updated net of 0 without a word.
void TestRentaAnual::exentosTrasCertificados_data()
{
    QTest::addColumn<QString>("cambio");     // SQL on the AFP master
    QTest::addColumn<bool>("otroFactor");    // F3 of the working month changed after the certificates
    QTest::addColumn<bool>("sinRegistro");   // certified by a version that did not record its factors
    QTest::addColumn<QString>("descuento");  // each month's RES_DESCTO afterwards
    QTest::addColumn<QByteArray>("linea");   // the file's line; empty: refused
    const auto linea = [](const char *neto) {
        return QByteArray("012345678") + neto + "000000000000" "000000000000" "000000000000" "000000000000"
               "CCCCCCCCCCCC" "0000001" "\r\n";
    };
    // (300,000 - 58,620) x 1.0mm, half to even, over the twelve months:
    // 241,380 x 12 + 241 + 483 + 724 + 966 + 1,207 + 1,448 + 1,690 + 1,931
    // + 2,172 + 2,414 + 2,655 + 2,897 = 2,896,560 + 18,828 = 2,915,388; by the
    // working month's F3 = 1.05, March alone would be 253,449, not 242,104.
    QTest::newRow("tasa de la AFP") << "update afp set AFP_COTIZA = 10.5" << false << false << "58620" << linea("000002915388");
    QTest::newRow("S.I.S.") << "update afp set AFP_SIS = 1.49" << false << false << "57270" << linea("000002931693");
    QTest::newRow("factores de otro mes") << "update afp set AFP_COTIZA = 10.5" << true << false << "58620" << linea("000002915388");
    QTest::newRow("factores de otro mes, año sin registro")
        << "update afp set AFP_COTIZA = 10.5" << true << true << "58620" << QByteArray();
    QTest::newRow("año sin registro") << "update afp set AFP_COTIZA = 10.5" << false << true << "58620" << linea("000002915388");
}

void TestRentaAnual::exentosTrasCertificados()
{
    QFETCH(QString, cambio);
    QFETCH(bool, otroFactor);
    QFETCH(bool, sinRegistro);
    QFETCH(QString, descuento);
    QFETCH(QByteArray, linea);
    EntornoPrueba e;
    const QString perez = "01234567-8";
    const Empresa enero = creaEmpresa(e, 2026, 1, {empleado(perez, "PEREZ", "JUAN")});
    for (int m = 1; m <= 12; ++m)
        estado::Periodo = cierre::EjecutaCierreMes("001", estado::Periodo);
    // Each closed month computed again with its own history values: today's.
    for (int m = 1; m <= 12; ++m)
        for (int n = 1; n <= 12; ++n)
            db::Consulta(carpetaMesDe("001", 2026, m), QStringLiteral("update fijos set UTM%1 = '30,000', SUELM%1 = '135,000'").arg(n))
                .ejecuta();
    // The certificates of 2026 are produced from its December.
    estado::Periodo = RPeriodo::de(2026, 12);
    const QString diciembre = carpetaMesDe("001", 2026, 12);
    QStringList factores;
    for (int m = 1; m <= 12; ++m)
        factores << QStringLiteral("F%1 = '1.%2'").arg(m).arg(m, 3, 10, QLatin1Char('0'));
    db::Consulta(diciembre, "update fijos set " + factores.join(", ")).ejecuta();
    QCOMPARE(texto("select group_concat(RES_DESCTO) from (select RES_DESCTO from resanual order by RES_NUMMES)"),
             QStringList(12, "57120").join(','));
    certificados::TodosLosCertificados(certificados::BuscarTrabajadores().todos, certificados::LeeFactores());
    const QByteArray antes = QByteArray("012345678" "000002933506" "000000000000" "000000000000" "000000000000"
                                        "000000000000" "CCCCCCCCCCCC" "0000001" "\r\n");
    QCOMPARE(f1887::ArchivoF1887(), antes);

    if (sinRegistro)
        db::Consulta(CarpetaPeriodo(), "drop table CERTIFICADOS_RENTA").ejecuta();
    db::Consulta(e.carpeta(), cambio).ejecuta();
    if (otroFactor)
        db::Consulta(diciembre, "update fijos set F3 = '1.05'").ejecuta();
    const renta_anual::ResultadoRecalculo r = renta_anual::RecalcularMesesAnteriores();
    QVERIFY(r.certificado);
    QCOMPARE(r.cambiadas, 12);
    QCOMPARE(r.sinActualizar, otroFactor && sinRegistro ? 12 : 0);
    QCOMPARE(texto("select group_concat(RES_DESCTO) from (select RES_DESCTO from resanual order by RES_NUMMES)"),
             QStringList(12, descuento).join(','));
    if (linea.isEmpty()) {
        for (int salida = 0; salida < 2; ++salida) {
            try {
                salida == 0 ? (void)f1887::ReporteFormulario1887() : (void)f1887::ArchivoF1887();
                QFAIL("a month without its update was declared");
            } catch (const f1887::ActualizacionVencida &x) {
                QVERIFY2(x.texto.contains("01234567-8 PEREZ SOTO JUAN (Enero)") && x.texto.contains("«Certificado de Renta Trabajadores»"),
                         qPrintable(x.texto));
            }
        }
        return;
    }
    QCOMPARE(f1887::ArchivoF1887(), linea);
    // The worksheet declares the same; a certificate printed again too.
    const QStringList t = f1887::ReporteFormulario1887().textos(1);
    const QString neto = QLocale(QLocale::Spanish, QLocale::Chile).toString(linea.mid(9, 12).toLongLong());
    QVERIFY2(t.contains(neto), qPrintable(neto + " | " + t.join(" | ")));
    // (by the factors it was made with: the working month's F3 changed since)
    db::Consulta registro(CarpetaPeriodo());
    const std::array<double, 12> f = otroFactor ? *certificados::FactoresRegistrados(registro) : certificados::LeeFactores();
    const QStringList c = certificados::ReporteCertificado(perez, f).textos(1);
    QVERIFY2(c.contains(neto), qPrintable(neto + " | " + c.join(" | ")));
}

void TestRentaAnual::trabajadorRenombrado_data()
{
    QTest::addColumn<QString>("lista");
    QTest::newRow("F/ 1887 Meses Anteriores") << "pantalla";
    QTest::newRow("ordenada por nombre") << "pantalla por nombre";
    QTest::newRow("Gratificación Anual") << "gratificacion";
    QTest::newRow("Certificado de Renta Trabajadores") << "certificados";
    QTest::newRow("formulario 1887") << "1887";
}

// PEREZ's maternal surname corrected in July: January to June carry the old
// name, July to December the new one (a month closed again after the
// certificates writes its own). Each annual list shows him once, under
// July's name; the bonus (10 % of 10,000,000 shared by 200,000 of his and
// 100,000 of ROJAS) is worked once on his year: 666,667 and 333,333. It used
// to list him twice, each share rounded apart (333,333 + 333,333), and
// «Eliminar» on either entry took both.
void TestRentaAnual::trabajadorRenombrado()
{
    QFETCH(QString, lista);
    AnoSimple a;
    db::Consulta(a.emp.mes, "update fijos set MONTO_REP = '10.000.000', POR_UTILI = '10'").ejecuta();
    for (int m = 1; m <= 12; ++m)
        fila(RutA, m <= 6 ? "PEREZ SOTO ANA" : "PEREZ SOTTO ANA", QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')),
             {{"RES_SUELDO", m == 1 || m == 7 ? 100000 : 0}, {"RES_DESCTO", 0}, {"RES_IMPUES", 0}, {"RES_EXENTA", 0},
              {"RES_VIGE", "A"}, {"MES_COMPLETO", "C"}});
    fila(RutB, "ROJAS DIAZ LUIS", "01", {{"RES_SUELDO", 100000}, {"RES_DESCTO", 0}, {"RES_IMPUES", 0}, {"RES_EXENTA", 0},
                                         {"RES_VIGE", "A"}});
    QStringList entradas;
    if (lista.startsWith("pantalla")) {
        const auto orden = lista.endsWith("nombre") ? renta_anual::OrdenTrabajadores::Nombre : renta_anual::OrdenTrabajadores::Rut;
        for (const renta_anual::Trabajador &t : renta_anual::Trabajadores(orden))
            entradas << t.rut + ' ' + t.nombre;
    } else if (lista == "gratificacion") {
        const auto r = gratificacion::CalcularGratificacion();
        QVERIFY(r);
        for (const gratificacion::Fila &f : r->filas)
            entradas << f.rut + ' ' + f.nombre + ' ' + QString::number(f.bono);
        QCOMPARE(r->totalBonos, 1000000.0);
    } else if (lista == "certificados") {
        for (const renta_anual::Trabajador &t : certificados::BuscarTrabajadores().todos)
            entradas << t.rut + ' ' + t.nombre;
    } else {
        for (const f1887::Grupo &g : f1887::Grupos())
            entradas << g.rut + ' ' + g.nombre;
    }
    const bool bono = lista == "gratificacion";
    QCOMPARE(entradas, QStringList({RutA + " PEREZ SOTTO ANA" + (bono ? " 666667" : ""),
                                    RutB + " ROJAS DIAZ LUIS" + (bono ? " 333333" : "")}));
    // The entry is the RUT: its deletion takes what it shows, his year, and
    // nobody else's.
    if (lista.startsWith("pantalla")) {
        renta_anual::EliminaTrabajador(RutA);
        QCOMPARE(texto("select group_concat(distinct per_numrut) from resanual"), RutB);
    }
}

QTEST_MAIN(TestRentaAnual)
#include "test_renta_anual.moc"
