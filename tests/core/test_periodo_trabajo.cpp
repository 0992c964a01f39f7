#include "core/calendario.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mes_abierto.h"
#include "core/periodo_trabajo.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "support/entorno_prueba.h"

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
    void reabreMesEncontradoAbierto_data();
    void reabreMesEncontradoAbierto();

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
        << "debido a que aún no se a trabajado en él..." << "2024-01";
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

QTEST_GUILESS_MAIN(TestPeriodoTrabajo)
#include "test_periodo_trabajo.moc"
