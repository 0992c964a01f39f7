#include "closing/empresa_cierre.h"
#include "core/calendario.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mes_abierto.h"
#include "core/periodo_trabajo.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "support/entorno_prueba.h"
#include "support/otro_equipo.h"

#include <QProcess>
#include <QTextStream>
#include <QtTest>

namespace {

// "2024-03" -> (2024, 3)
QPair<int, int> mes(const QString &t)
{
    return {t.left(4).toInt(), t.mid(5, 2).toInt()};
}

// Company "001" installed in January 2024 (system installed then too),
// working in `actual`, with month folders and closed months as given.
void preparaEmpresa(const QString &actual, const QStringList &carpetas, const QStringList &cerrados,
                    const QString &instalacion = QStringLiteral("2024-01"))
{
    estado::CodEmpresa = QStringLiteral("001");
    const auto [ia, im] = mes(instalacion);
    estado::FechaInstalacion = QDate(ia, im, 1);
    const auto [a, m] = mes(actual);
    estado::Periodo = RPeriodo::de(a, m);
    ini::ArchivoIni cfg(archivoEmpresaCfg(QStringLiteral("001")));
    QDir().mkpath(carpetaEmpresaDe(QStringLiteral("001")));
    // Each month folder with its database, made before Empresa.cfg says
    // the company wrote it.
    for (const QString &c : carpetas + QStringList{actual}) {
        const auto [ca, cm] = mes(c);
        QDir().mkpath(carpetaMesDe(QStringLiteral("001"), ca, cm));
        CreaTablasMarcaMes(carpetaMesDe(QStringLiteral("001"), ca, cm));
    }
    cfg.escribeTexto("Periodo", "Anual", QString::number(a));
    cfg.escribeTexto("Periodo", "Mensual", estado::Periodo.Mes);
    cfg.escribeTexto("Instalacion", "Ano", QString::number(ia));
    cfg.escribeTexto("Instalacion", "Mes", QStringLiteral("%1").arg(im, 2, 10, QLatin1Char('0')));
    for (const QString &c : cerrados) {
        const auto [ca, cm] = mes(c);
        cfg.escribeTexto("Cierres", claveCierre(ca, cm), "1");
    }
}

QString periodoGrabado()
{
    const ini::ArchivoIni cfg(archivoEmpresaCfg(QStringLiteral("001")));
    return cfg.leeTexto("Periodo", "Anual") + '-' + cfg.leeTexto("Periodo", "Mensual");
}

} // namespace

class TestPeriodoTrabajo : public QObject {
    Q_OBJECT
private slots:
    void init() { m_entorno = std::make_unique<EntornoPrueba>(); }
    void cleanup() { m_entorno.reset(); }

    void mesDelCambioDeAno_data();
    void mesDelCambioDeAno();
    void fechaPropuesta_data();
    void fechaPropuesta();
    void aceptaCambioMes_data();
    void aceptaCambioMes();
    void copiaTiposMov();
    void mesesCerrados();
    void anosDeReapertura_data();
    void anosDeReapertura();
    void reabreDiciembreDesdeEnero();
    void reabreYVuelve();
    void vueltaConElPeriodoMovido();
    void reabreMesEncontradoAbierto_data();
    void reabreMesEncontradoAbierto();
    void unMesReabiertoPorEmpresa_data();
    void unMesReabiertoPorEmpresa();
    void comisionEnSeptiembreReabierto();

private:
    std::unique_ptr<EntornoPrueba> m_entorno;
};

void TestPeriodoTrabajo::mesDelCambioDeAno_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("esperado");
    QTest::newRow("año siguiente: enero") << 2025 << 1;
    QTest::newRow("año anterior: diciembre") << 2023 << 12;
    QTest::newRow("mismo año: el mes de trabajo") << 2024 << 7;
}

void TestPeriodoTrabajo::mesDelCambioDeAno()
{
    QFETCH(int, ano);
    QFETCH(int, esperado);
    QCOMPARE(MesDelCambioDeAno(ano, 7, 2024), esperado);
}

void TestPeriodoTrabajo::fechaPropuesta_data()
{
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<QDate>("esperada");
    // The working month is January 2027 (a February of 2024 for the leap day).
    QTest::newRow("enero trabajado en febrero: su último día") << QDate(2027, 2, 2) << QDate(2027, 1, 31);
    QTest::newRow("dentro del mes: hoy") << QDate(2027, 1, 15) << QDate(2027, 1, 15);
    QTest::newRow("mes trabajado por adelantado: su primer día") << QDate(2026, 12, 20) << QDate(2027, 1, 1);
    QTest::newRow("febrero bisiesto trabajado en marzo") << QDate(2024, 3, 5) << QDate(2024, 2, 29);
}

void TestPeriodoTrabajo::fechaPropuesta()
{
    QFETCH(QDate, hoy);
    QFETCH(QDate, esperada);
    estado::Periodo = esperada.year() == 2024 ? RPeriodo::de(2024, 2) : RPeriodo::de(2027, 1);
    QCOMPARE(FechaPropuestaPeriodo(hoy), esperada);
}

void TestPeriodoTrabajo::aceptaCambioMes_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("elegido");
    QTest::addColumn<bool>("soloAno");
    QTest::addColumn<QStringList>("carpetas");
    QTest::addColumn<QStringList>("cerrados");
    QTest::addColumn<QString>("grabado");    // empty: refused
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("instalacion");

    QTest::newRow("mes siguiente con el actual cerrado")
        << "2024-03" << "2024-04" << false << QStringList{"2024-04"} << QStringList{"2024-02", "2024-03"} << "2024-04"
        << "" << "2024-01";
    QTest::newRow("mes siguiente con el actual abierto")
        << "2024-03" << "2024-04" << false << QStringList{"2024-04"} << QStringList{"2024-02"} << ""
        << "Antes de seleccionar un periodo nuevo," << "2024-01";
    QTest::newRow("enero tras diciembre cerrado")
        << "2024-12" << "2025-01" << false << QStringList{"2025-01"} << QStringList{"2024-12"} << "2025-01" << "" << "2024-01";
    QTest::newRow("carpeta faltante antes de la instalación")
        << "2024-03" << "2023-06" << false << QStringList{} << QStringList{} << ""
        << "No puede seleccionar un período anterior" << "2024-01";
    QTest::newRow("carpeta faltante después de la instalación")
        << "2024-03" << "2024-09" << false << QStringList{} << QStringList{} << "" << "El periodo seleccionado No existe" << "2024-01";
    QTest::newRow("mes anterior abierto")
        << "2024-03" << "2024-02" << false << QStringList{"2024-02"} << QStringList{} << ""
        << "debido a que nunca se ha trabajado en él..." << "2024-01";
    QTest::newRow("mes anterior cerrado")
        << "2024-03" << "2024-02" << false << QStringList{"2024-02"} << QStringList{"2024-02"} << "2024-02" << "" << "2024-01";
    QTest::newRow("mes posterior sin el anterior cerrado")
        << "2024-03" << "2024-05" << false << QStringList{"2024-05"} << QStringList{"2024-03"} << ""
        << "debido a que aún no se ha trabajado en él..." << "2024-01";
    QTest::newRow("mes posterior ya cerrado")
        << "2024-03" << "2024-05" << false << QStringList{"2024-05"} << QStringList{"2024-03", "2024-05"} << "2024-05"
        << "" << "2024-01";
    QTest::newRow("solo año: siguiente propone enero")
        << "2024-12" << "2025-07" << true << QStringList{"2025-01"} << QStringList{"2024-12"} << "2025-01" << "" << "2024-01";
    QTest::newRow("solo año: anterior propone diciembre")
        << "2024-03" << "2023-07" << true << QStringList{"2023-12"} << QStringList{"2023-12"} << "2023-12" << "" << "2023-01";
    QTest::newRow("año anterior cerrado")
        << "2024-03" << "2023-11" << false << QStringList{"2023-11"} << QStringList{"2023-11"} << "2023-11" << "" << "2023-01";
}

void TestPeriodoTrabajo::aceptaCambioMes()
{
    QFETCH(QString, actual);
    QFETCH(QString, elegido);
    QFETCH(bool, soloAno);
    QFETCH(QStringList, carpetas);
    QFETCH(QStringList, cerrados);
    QFETCH(QString, grabado);
    QFETCH(QString, mensaje);
    QFETCH(QString, instalacion);
    preparaEmpresa(actual, carpetas, cerrados, instalacion);

    const auto [a, m] = mes(elegido);
    // A screen that only looks at the month (the annual records' year
    // switch) gets it by the same rules, and Empresa.cfg is not written.
    RPeriodo visto;
    QCOMPARE(AceptaCambioMes(a, m, soloAno, &visto), !grabado.isEmpty());
    QCOMPARE(periodoGrabado(), actual);
    if (!grabado.isEmpty())
        QCOMPARE(visto.Ano + '-' + visto.Mes, grabado);
    QCOMPARE(AceptaCambioMes(a, m, soloAno), !grabado.isEmpty());
    QCOMPARE(periodoGrabado(), grabado.isEmpty() ? actual : grabado);
    if (mensaje.isEmpty())
        QVERIFY(m_entorno->mensajes().mostrados.isEmpty());
    else
        QVERIFY2(m_entorno->mensajes().contiene(mensaje), qPrintable(m_entorno->mensajes().ultimo()));
    // The dialog only records the period: the caller reloads it.
    QCOMPARE(estado::Periodo.Ano + '-' + estado::Periodo.Mes, actual);
}

void TestPeriodoTrabajo::copiaTiposMov()
{
    preparaEmpresa("2024-03", {"2024-04", "2024-05"}, {"2024-03"});
    db::creaTabla(CarpetaMes(), "tiposmov", {{"TIP_CODIGO", "Char(10)"}});
    db::Consulta(CarpetaMes(), "insert into tiposmov (TIP_CODIGO) values ('DEL MES')").ejecuta();
    db::creaTabla(estado::CarpetaDatos, "tiposmov", {{"TIP_CODIGO", "Char(10)"}});
    db::Consulta(estado::CarpetaDatos, "insert into tiposmov (TIP_CODIGO) values ('PLANTILLA')").ejecuta();

    // The working month's types go with the month, also when it is refused.
    QVERIFY(!AceptaCambioMes(2024, 5, false));
    db::Consulta q(carpetaMesDe("001", 2024, 5), "select TIP_CODIGO from tiposmov");
    q.abre();
    QCOMPARE(q.texto("TIP_CODIGO"), QStringLiteral("DEL MES"));
    q.cierra();

    QVERIFY(AceptaCambioMes(2024, 4, false));
    db::Consulta r(carpetaMesDe("001", 2024, 4), "select TIP_CODIGO from tiposmov");
    r.abre();
    QCOMPARE(r.texto("TIP_CODIGO"), QStringLiteral("DEL MES"));
}

void TestPeriodoTrabajo::mesesCerrados()
{
    preparaEmpresa("2024-05", {}, {"2024-01", "2024-03"});
    ini::ArchivoIni(archivoEmpresaCfg("001")).escribeTexto("Cierres", claveCierre(2024, 4), "0");
    QCOMPARE(MesesCerradosDelAno(2024), (QList<int>{1, 3}));
    QCOMPARE(MesesCerradosDelAno(2023), QList<int>{});
}

void TestPeriodoTrabajo::anosDeReapertura_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("instalacion");
    QTest::addColumn<QStringList>("cerrados");
    QTest::addColumn<QList<int>>("anos");   // from, to, the one it opens on
    QTest::newRow("enero tras cerrar diciembre")
        << "2027-01" << "2027-01" << QStringList{"2026-11", "2026-12"} << QList<int>{2026, 2027, 2026};
    QTest::newRow("los años cerrados antes de la instalación anotada")
        << "2024-05" << "2024-01" << QStringList{"2022-12", "2024-01"} << QList<int>{2022, 2024, 2024};
    QTest::newRow("sin meses cerrados") << "2024-05" << "2023-03" << QStringList{} << QList<int>{2024, 2024, 2024};
    QTest::newRow("mes de un año posterior cerrado")
        << "2024-12" << "2024-01" << QStringList{"2024-12", "2025-01"} << QList<int>{2024, 2025, 2024};
}

// The years "Modificar Meses Anteriores" offers come from the closed months
// themselves, whatever [Instalacion] says.
void TestPeriodoTrabajo::anosDeReapertura()
{
    QFETCH(QString, actual);
    QFETCH(QString, instalacion);
    QFETCH(QStringList, cerrados);
    QFETCH(QList<int>, anos);
    preparaEmpresa(actual, {}, cerrados, instalacion);
    // Keys of months that are open again, or not months, count for nothing.
    ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
    cfg.escribeTexto("Cierres", claveCierre(2019, 6), "0");
    cfg.escribeTexto("Cierres", "Mes000012", "1");
    const AnosReapertura r = AnosDeReapertura();
    QCOMPARE((QList<int>{r.desde, r.hasta, r.inicial}), anos);
}

// After December's closing the company works in January and [Instalacion]
// names January of the new year: December is still reopened, and the way
// back returns to January.
void TestPeriodoTrabajo::reabreDiciembreDesdeEnero()
{
    preparaEmpresa("2026-11", {"2026-12", "2027-01"}, {});
    InicializaEmpresaCfg("001", 2026, 11);
    CierraMesYAvanza("001", 2026, 11, 2026, 12);
    CierraMesYAvanza("001", 2026, 12, 2027, 1);
    const ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
    QCOMPARE(cfg.leeTexto("Instalacion", "Ano") + '-' + cfg.leeTexto("Instalacion", "Mes"), QString("2027-01"));
    estado::Periodo = RPeriodo::de(2027, 1);

    const AnosReapertura anos = AnosDeReapertura();
    QCOMPARE(anos.desde, 2026);
    QCOMPARE(anos.inicial, 2026);
    QCOMPARE(MesesCerradosDelAno(2026), (QList<int>{11, 12}));
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2026, 12), ResultadoReapertura::Reabierto);
    QCOMPARE(periodoGrabado(), QString("2026-12"));
    QVERIFY(!MesCerrado(2026, 12));

    estado::Periodo = RPeriodo::de(2026, 12);
    VuelveAlMesActual();
    QVERIFY(MesCerrado(2026, 12));
    QCOMPARE(estado::Periodo, RPeriodo::de(2027, 1));
    QCOMPARE(periodoGrabado(), QString("2027-01"));
}

void TestPeriodoTrabajo::reabreYVuelve()
{
    preparaEmpresa("2024-05", {"2024-02"}, {"2024-01", "2024-02", "2024-03", "2024-04"});
    GuardaMesRetorno();
    QVERIFY(HayMesReabierto());
    QCOMPARE(ReabreMes(2024, 2), ResultadoReapertura::Reabierto);
    QCOMPARE(periodoGrabado(), QStringLiteral("2024-02"));
    QVERIFY(!MesCerrado(2024, 2));

    // The main window reloads the reopened month; then the clerk goes back.
    estado::Periodo = RPeriodo::de(2024, 2);
    VuelveAlMesActual();
    QVERIFY(MesCerrado(2024, 2));
    QVERIFY(!MesCerrado(2024, 5));
    QCOMPARE(estado::Periodo, RPeriodo::de(2024, 5));
    QCOMPARE(estado::Periodo.Mes, QStringLiteral("05"));
    QCOMPARE(periodoGrabado(), QStringLiteral("2024-05"));
    QVERIFY(!HayMesReabierto());

    // Nothing open: going back changes nothing.
    VuelveAlMesActual();
    QVERIFY(!MesCerrado(2024, 5));
}

// April 2024 the working month, February reopened from it; a screen moved
// [Periodo] to January for a while and the run was killed, and a run loaded
// that January. The way back still closes February, the month the company
// records open, and brings the company to April. It used to do nothing,
// leaving the company with no way out.
void TestPeriodoTrabajo::vueltaConElPeriodoMovido()
{
    preparaEmpresa("2024-04", {"2024-01", "2024-02", "2024-03"}, {"2024-01", "2024-03"});
    const RPeriodo febrero = RPeriodo::de(2024, 2);
    ReabreMesDePrueba("001", febrero, RPeriodo::de(2024, 4));
    QVERIFY(InicializaEmpresaCfg("001", 2024, 1));
    estado::Periodo = RPeriodo::de(2024, 1);
    QVERIFY(!HayMesReabierto());

    VuelveAlMesActual();
    QVERIFY(MesCerrado(2024, 2));
    const QString carpeta = carpetaMesDe("001", 2024, 2);
    QVERIFY(HayMarcaCierre(carpeta, febrero));
    QVERIFY(!HayMarcaReapertura(carpeta, febrero));
    QCOMPARE(estado::Periodo, RPeriodo::de(2024, 4));
    QCOMPARE(periodoGrabado(), QString("2024-04"));
    QVERIFY(!ReaperturaVigente("001"));
    QVERIFY(!HayMesReabierto());
}

void TestPeriodoTrabajo::reabreMesEncontradoAbierto_data()
{
    QTest::addColumn<QString>("elegido");
    QTest::addColumn<QStringList>("cerrados");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("grabado");
    QTest::newRow("anterior del año, abierto") << "2024-02" << QStringList{"2024-01"} << int(ResultadoReapertura::Rechazado)
                                               << "2024-05";
    QTest::newRow("posterior con el previo cerrado")
        << "2024-06" << QStringList{"2024-05"} << int(ResultadoReapertura::Cambiado) << "2024-06";
    QTest::newRow("posterior con el previo abierto")
        << "2024-07" << QStringList{"2024-05"} << int(ResultadoReapertura::Rechazado) << "2024-05";
}

void TestPeriodoTrabajo::unMesReabiertoPorEmpresa_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<int>("mes");         // of 2026
    QTest::addColumn<int>("salida");      // the other window's exit code
    QTest::addColumn<QString>("dicho");   // the start of its words
    const QString reabierto =
        "la empresa 001 tiene abierto para modificaciones el mes de septiembre de 2026 (en esta u otra ventana del programa, "
        "o en otro equipo), y solo un mes puede estar abierto a la vez. \"Volver al Mes Actual\" (menú Herramientas) lo "
        "cierra otra vez y vuelve al mes de diciembre de 2026.";
    QTest::newRow("reabre octubre") << "reabre" << 10 << int(ResultadoReapertura::Rechazado)
                                    << "No se reabrió el mes de octubre de 2026:\n\r" + reabierto;
    QTest::newRow("reabre septiembre otra vez") << "reabre" << 9 << int(ResultadoReapertura::Rechazado)
                                                << "No se reabrió el mes de septiembre de 2026:\n\r" + reabierto;
    QTest::newRow("cambio de mes a diciembre") << "cambia" << 12 << 0 << "No se cambió de mes:\n\r" + reabierto;
    QTest::newRow("cierre de diciembre") << "cierra" << 12 << 2 << "No se cerró el mes de diciembre de 2026: " + reabierto;
}

// Window A reopens September 2026 from December; window B, another process
// started on the same company, is refused whatever would open, change or
// close another month, in words that name September and the way back, and
// A's way back then closes September and goes back to December as its
// reopening recorded it.
void TestPeriodoTrabajo::unMesReabiertoPorEmpresa()
{
    QFETCH(QString, operacion);
    QFETCH(int, mes);
    QFETCH(int, salida);
    QFETCH(QString, dicho);
    preparaEmpresa("2026-12", {"2026-08", "2026-09", "2026-10", "2026-11"},
                   {"2026-07", "2026-08", "2026-09", "2026-10", "2026-11"}, "2026-01");
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2026, 9), ResultadoReapertura::Reabierto);
    estado::Periodo = RPeriodo::de(2026, 9);   // the main window's reload
    db::cierraConexiones();

    QProcess b;
    b.start(QCoreApplication::applicationFilePath(),
            {"--hijo", QDir(m_entorno->carpeta()).absolutePath(), operacion, "2026", QString::number(mes)});
    QVERIFY(b.waitForFinished(120000));
    const QString dichoEnB = QString::fromUtf8(b.readAllStandardOutput());
    QCOMPARE(b.exitCode(), salida);
    QVERIFY2(dichoEnB.startsWith(dicho), qPrintable(dichoEnB));
    const ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
    QCOMPARE(cfg.leeTexto("Reapertura", "Mes"), QString("202609"));
    QCOMPARE(periodoGrabado(), QString("2026-09"));
    QVERIFY(MesCerrado(2026, 10));
    QVERIFY(!MesCerrado(2026, 12));

    VuelveAlMesActual();
    QVERIFY(MesCerrado(2026, 9));
    QCOMPARE(estado::Periodo, RPeriodo::de(2026, 12));
    QCOMPARE(periodoGrabado(), QString("2026-12"));
    QVERIFY(!ReaperturaVigente("001"));
    for (const SolicitudMensaje &m : m_entorno->mensajes().mostrados)
        QVERIFY2(!m.texto.startsWith("No se volvió"), qPrintable(m.texto));

    // Back in the working month, the company has no month open: one may be
    // reopened again, from either window.
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2026, 10), ResultadoReapertura::Reabierto);
    QCOMPARE(ReaperturaVigente("001")->reabierto, RPeriodo::de(2026, 10));
    estado::Periodo = RPeriodo::de(2026, 10);
    VuelveAlMesActual();
    QVERIFY(MesCerrado(2026, 10));
}

// SILVA earns 300,000 (AFP 11.44 %, health 7 %, unemployment insurance
// 0.6 %): 34,320 + 21,000 + 1,800 = 57,120 deducted each month. September
// 2026, reopened from December, gets a COMISION of 50,000: 350,000
// taxable, 40,040 + 24,500 + 2,100 = 66,640 deducted. Another window's
// reopening of October meanwhile is refused, so the way back closes
// September again and its annual row says what its pay now says.
void TestPeriodoTrabajo::comisionEnSeptiembreReabierto()
{
    using namespace prueba_cierre;
    const QString silva = "12345678-5";
    const Empresa emp = creaEmpresa(*m_entorno, 2026, 9, {empleado(silva, "SILVA", "ANA")});
    inserta(emp.mes, "tiposmov", {{"MOV_CODIGO", "20"}, {"MOV_NOMBRE", "COMISION"}, {"MOV_TIPO", "IMPONIBLE"},
                                  {"MOV_IMPO", ""}, {"FIJO", "N"}, {"MOV_PROPORCIONAL", "N"}, {"MOV_SEMCORR", "N"}});
    const Reabierta r = cierraYReabre(emp, 3);
    QCOMPARE(r.trabajo, RPeriodo::de(2026, 12));
    // September's annual row: taxable pay and deductions.
    const auto fila = [&] {
        db::Consulta q(emp.anio, "select RES_SUELDO, RES_DESCTO from resanual where PER_NUMRUT = :r and RES_NUMMES = '09'");
        q.param("r", silva);
        q.abre();
        return q.eof() ? QList<double>{} : QList<double>{q.numero("RES_SUELDO"), q.numero("RES_DESCTO")};
    };
    QCOMPARE(fila(), (QList<double>{300000, 57120}));
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", silva}, {"MOV_CODIGO", "20"}, {"MOV_MONTO", 50000}});
    db::cierraConexiones();

    QProcess b;
    b.start(QCoreApplication::applicationFilePath(),
            {"--hijo", QDir(m_entorno->carpeta()).absolutePath(), "reabre", "2026", "10"});
    QVERIFY(b.waitForFinished(120000));
    QCOMPARE(b.exitCode(), int(ResultadoReapertura::Rechazado));

    VuelveAlMesActual();
    QCOMPARE(estado::Periodo, RPeriodo::de(2026, 12));
    QVERIFY(MesCerrado(2026, 9));
    QCOMPARE(fila(), (QList<double>{350000, 66640}));
}

void TestPeriodoTrabajo::reabreMesEncontradoAbierto()
{
    QFETCH(QString, elegido);
    QFETCH(QStringList, cerrados);
    QFETCH(int, resultado);
    QFETCH(QString, grabado);
    preparaEmpresa("2024-05", {"2024-02", "2024-06", "2024-07"}, cerrados);
    const auto [a, m] = mes(elegido);
    QCOMPARE(int(ReabreMes(a, m)), resultado);
    QCOMPARE(periodoGrabado(), grabado);
    QVERIFY(!MesCerrado(a, m));
    QCOMPARE(resultado == int(ResultadoReapertura::Rechazado), !m_entorno->mensajes().mostrados.isEmpty());
}

// Another window of the program started on company 001 of the data folder
// (a second process): it reads the company's working period as a start
// does, and then "reabre", "cambia" (the month change) or "cierra" (the
// month closing) the month given, printing what it was told.
// "reabre": the exit code is the ResultadoReapertura; "cambia": 1 when
// the month changed, 0 when refused.
int otraVentana(const QStringList &args)
{
    const QString operacion = args.value(3);
    if (operacion == QLatin1String("cierra"))
        return CierraComoOtroEquipo(args);
    estado::reinicia();
    estado::CarpetaDatos = args.value(2) + QLatin1Char('/');
    auto mensajes = std::make_shared<RegistroMensajes>();
    instalaServicioMensajes(mensajes);
    estado::CodEmpresa = QStringLiteral("001");
    estado::FechaInstalacion = QDate(2026, 1, 1);
    QString ano, mes;
    if (!LeePeriodoEmpresa(estado::CodEmpresa, ano, mes))
        return 3;
    estado::Periodo = RPeriodo::de(ano.toInt(), mes.toInt());
    const int a = args.value(4).toInt(), m = args.value(5).toInt();
    int r = 3;
    if (operacion == QLatin1String("reabre"))
        r = int(ReabreMes(a, m));
    else if (operacion == QLatin1String("cambia"))
        r = AceptaCambioMes(a, m) ? 1 : 0;
    QTextStream salida(stdout);
    for (const SolicitudMensaje &s : mensajes->mostrados)
        salida << s.texto << '\n';
    return r;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--hijo"))
        return otraVentana(app.arguments());
    TestPeriodoTrabajo prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}
#include "test_periodo_trabajo.moc"
