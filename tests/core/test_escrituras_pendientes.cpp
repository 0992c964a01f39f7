#include "closing/cierre_mes.h"
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/escrituras_pendientes.h"
#include "core/estado.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "support/entorno_prueba.h"

#include <QFile>
#include <QtTest>
#include <sys/stat.h>
#include <utime.h>

class TestEscriturasPendientes : public QObject {
    Q_OBJECT
private slots:
    void init() { m_e = std::make_unique<EntornoPrueba>(); }
    void cleanup() { m_e.reset(); }
    void inicioTomaSoloLoPendiente_data();
    void inicioTomaSoloLoPendiente();

private:
    std::unique_ptr<EntornoPrueba> m_e;
};

namespace {

// The data folder's last change, to the nanosecond: a company's lock file
// made and removed in it changes it.
timespec cambioDeCarpeta(const QString &carpeta)
{
    struct stat st {};
    if (::stat(QFile::encodeName(carpeta).constData(), &st) != 0)
        return {};
    return st.st_mtim;
}

} // namespace

void TestEscriturasPendientes::inicioTomaSoloLoPendiente_data()
{
    QTest::addColumn<QString>("pendiente");
    QTest::newRow("nada pendiente") << "";
    // A movement entry of 002 stopped before its first commit: dropped.
    QTest::newRow("movimiento sin su primer paso") << "movimiento";
    // A month closed again whose reopening mark a stop left named: forgotten.
    QTest::newRow("marca de reapertura anotada") << "marca";
}

// The start's two passes over every company: where nothing is pending they
// take no company (no lock file is made in the data folder, which stays
// untouched); what is pending in one company is still finished.
void TestEscriturasPendientes::inicioTomaSoloLoPendiente()
{
    QFETCH(QString, pendiente);
    const QString datos = estado::CarpetaDatos;
    for (const QString codigo : {QStringLiteral("001"), QStringLiteral("002")}) {
        CreaBasesDelMes(codigo, 2026, 6);
        InicializaEmpresaCfg(codigo, 2026, 6);
    }
    const QString lista = carpetaEmpresaDe(QStringLiteral("002")) + QStringLiteral("/MovimientoPendiente.json");
    if (pendiente == QLatin1String("movimiento")) {
        QFile f(lista);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"operacion":"graba","id":"{6b1c1d2e-0f3a-4a5b-9c8d-7e6f5a4b3c2d}","ano":2026,"origen":6,)"
                R"("meses":[7],"cerrados":[],"filas":[],"rut":"","filaOrigen":"","montoFila":"0","codigo":"01"})");
    }
    if (pendiente == QLatin1String("marca"))
        ini::ArchivoIni(archivoEmpresaCfg(QStringLiteral("002"))).escribeTexto(QStringLiteral("MarcaPendiente"),
                                                                              QStringLiteral("Mes"), QStringLiteral("202605"));
    db::cierraConexiones();
    // An old time, so that any change made now shows whatever the clock's grain.
    const utimbuf antiguo{1577880000, 1577880000};
    QCOMPARE(::utime(QFile::encodeName(datos).constData(), &antiguo), 0);
    const timespec antes = cambioDeCarpeta(datos);

    QCOMPARE(pendientes::CompletaEmpresas(), QStringList());
    cierre::CompletaCierresPendientes();
    db::cierraConexiones();

    const timespec despues = cambioDeCarpeta(datos);
    if (pendiente.isEmpty()) {
        QCOMPARE(despues.tv_sec, antes.tv_sec);
        QCOMPARE(despues.tv_nsec, antes.tv_nsec);
    }
    QVERIFY(!QFileInfo::exists(lista));
    QVERIFY(!ini::ArchivoIni(archivoEmpresaCfg(QStringLiteral("002"))).existeSeccion(QStringLiteral("MarcaPendiente")));
    // No lock of either company is left behind.
    QVERIFY(!QFileInfo::exists(datos + QStringLiteral("Empresa001.lock")));
    QVERIFY(!QFileInfo::exists(datos + QStringLiteral("Empresa002.lock")));
}

QTEST_GUILESS_MAIN(TestEscriturasPendientes)
#include "test_escrituras_pendientes.moc"
