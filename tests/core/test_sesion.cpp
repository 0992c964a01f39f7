/*
 * Tests RegistraUsuarioRed, which records each workstation in a "Reg_Users" section and under its
 * own "Empresa" key in REGUSERS.REG, inside the folder that EntornoPrueba provides. It also
 * replaces the given list with "NAME=NAME" entries and returns how many workstations are
 * registered. Each test asks for the workstation name through a probe installed with
 * equipo::fijaSondaNombre. The probe reads a thread_local, so each thread can act as a different
 * machine. cleanup removes the probe after every test.
 */
#include "core/sesion.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/equipo.h"
#include "support/entorno_prueba.h"

#include <QtTest>
#include <thread>

namespace {

// Thread-local so that every worker thread in equiposSimultaneosNoPierdenLineas reports its own
// name through the one shared probe.
thread_local QString equipoDelHilo;

void usaEquipo(const QString &nombre)
{
    equipoDelHilo = nombre;
    // The lambda captures nothing and reads equipoDelHilo each time it is called, so assigning a
    // new name later takes effect without reinstalling the probe.
    equipo::fijaSondaNombre([] { return std::optional<QString>(equipoDelHilo); });
}

void activaEmpresa(const QString &codigo, const QString &nombre)
{
    // Global state that RegistraUsuarioRed writes as code, hyphen, name, for example
    // "001-Comercial Sur".
    estado::CodEmpresa = codigo;
    estado::Empresa.NombreEmpresa = nombre;
}

} // namespace

class TestSesion : public QObject {
    Q_OBJECT
private slots:
    // An empty function uninstalls the probe, so no test inherits a name left by an earlier one.
    void cleanup() { equipo::fijaSondaNombre({}); }
    void nombreSesion();
    void primerRegistroCreaLaSeccion();
    void dosEquiposSeVenUnoAlOtro();
    void cambioDeEmpresaSoloReescribeSuEmpresa();
    void equiposSimultaneosNoPierdenLineas();
};

void TestSesion::nombreSesion()
{
    EntornoPrueba e;
    QCOMPARE(NombreSesion(), QString());
    estado::TrabajaEnRed = true;
    QCOMPARE(NombreSesion(), QString("Sesion_Remunera"));
}

void TestSesion::primerRegistroCreaLaSeccion()
{
    EntornoPrueba e;
    usaEquipo("caja-1");
    activaEmpresa("001", "Comercial Sur");
    QStringList lista = {"viejo"};
    // The list is replaced, not appended to: "viejo" is gone, and the lowercase name comes back in
    // uppercase.
    QCOMPARE(RegistraUsuarioRed(lista), 1);
    QCOMPARE(lista, QStringList{"CAJA-1=CAJA-1"});
    ini::ArchivoIni reg(e.carpeta() + "REGUSERS.REG");
    QCOMPARE(reg.leeTexto("CAJA-1", "Empresa"), QString("001-Comercial Sur"));

    // Without an active company the value is just the hyphen.
    activaEmpresa("", "");
    QCOMPARE(RegistraUsuarioRed(lista), 1);
    QCOMPARE(reg.leeTexto("CAJA-1", "Empresa"), QString("-"));
}

void TestSesion::dosEquiposSeVenUnoAlOtro()
{
    EntornoPrueba e;
    activaEmpresa("001", "Comercial Sur");
    QStringList lista;
    usaEquipo("CAJA-1");
    QCOMPARE(RegistraUsuarioRed(lista), 1);
    usaEquipo("CAJA-2");
    QCOMPARE(RegistraUsuarioRed(lista), 2);
    usaEquipo("CAJA-1");
    // Registering a workstation that is already listed adds no entry, so the count stays at 2.
    QCOMPARE(RegistraUsuarioRed(lista), 2);
    QCOMPARE(lista, QStringList({"CAJA-1=CAJA-1", "CAJA-2=CAJA-2"}));
}

void TestSesion::cambioDeEmpresaSoloReescribeSuEmpresa()
{
    EntornoPrueba e;
    QStringList lista;
    activaEmpresa("001", "Comercial Sur");
    usaEquipo("CAJA-1");
    RegistraUsuarioRed(lista);
    usaEquipo("CAJA-2");
    RegistraUsuarioRed(lista);
    ini::ArchivoIni reg(e.carpeta() + "REGUSERS.REG");
    const QString antes = reg.lee().comoTexto();

    activaEmpresa("002", "Agricola Norte");
    QCOMPARE(RegistraUsuarioRed(lista), 2);
    QString esperado = antes;
    // Only the last occurrence changes, the one in CAJA-2's section, which was written after
    // CAJA-1's; the rest of the file must stay byte-for-byte the same.
    esperado.replace(esperado.lastIndexOf("001-Comercial Sur"), int(qstrlen("001-Comercial Sur")), "002-Agricola Norte");
    QCOMPARE(reg.lee().comoTexto(), esperado);
    QCOMPARE(reg.leeTexto("CAJA-1", "Empresa"), QString("001-Comercial Sur"));
    QCOMPARE(reg.leeTexto("CAJA-2", "Empresa"), QString("002-Agricola Norte"));
}

void TestSesion::equiposSimultaneosNoPierdenLineas()
{
    // Several workstations registering at the same moment: each one's
    // read-modify-write happens whole, so no line is lost.
    EntornoPrueba e;
    activaEmpresa("001", "Comercial Sur");
    // This only installs the probe; each thread then sets its own name, from A0 to C14.
    usaEquipo("X");
    constexpr int porHilo = 15;
    std::vector<std::thread> hilos;
    for (const char *prefijo : {"A", "B", "C"})
        hilos.emplace_back([prefijo] {
            for (int i = 0; i < porHilo; ++i) {
                equipoDelHilo = QStringLiteral("%1%2").arg(QLatin1String(prefijo)).arg(i);
                QStringList l;
                RegistraUsuarioRed(l);
            }
        });
    for (auto &h : hilos)
        h.join();
    ini::ArchivoIni reg(e.carpeta() + "REGUSERS.REG");
    // 3 threads × 15 distinct names gives 45 lines, one for each workstation.
    QCOMPARE(reg.lineas("Reg_Users").size(), 3 * porHilo);
    QCOMPARE(reg.leeTexto("B7", "Empresa"), QString("001-Comercial Sur"));
}

QTEST_GUILESS_MAIN(TestSesion)
#include "test_sesion.moc"
