#include "core/bases_escritas.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/grabacion_archivos.h"
#include "core/inicio.h"
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/sistema.h"
#include "support/entorno_prueba.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class TestInicio : public QObject {
    Q_OBJECT
private slots:
    void modoRedWindows_data();
    void modoRedWindows();
    void modoRedPorSistemaDeArchivos();
    void fechaInstalacionSeEscribeUnaVez();
    void avisoMesesSinCerrar_data();
    void avisoMesesSinCerrar();
    void textoMes();
    void sinEmpresaElPeriodoEsElMesActual();
    void empresaConPeriodoCreaSusTablas();
    void baseIlegibleSeNombraUnaVez_data();
    void baseIlegibleSeNombraUnaVez();
    void restoDeEmpresaEliminada_data();
    void restoDeEmpresaEliminada();
    void baseEscritaSinTablas_data();
    void baseEscritaSinTablas();
    void valorAlmacenadoNoValido_data();
    void valorAlmacenadoNoValido();
    void indicadores();
    void carpetaDeEmpresaQueFalta_data();
    void carpetaDeEmpresaQueFalta();
    void hayPersonal();
    void registroDeSesiones();
    void diarioAjenoNoSeJuega_data();
    void diarioAjenoNoSeJuega();
    void diarioConDemasiadosArchivosSeAparta_data();
    void diarioConDemasiadosArchivosSeAparta();
    void diarioSobreArchivoCambiadoSeNombra_data();
    void diarioSobreArchivoCambiadoSeNombra();
};

void TestInicio::modoRedWindows_data()
{
    QTest::addColumn<QString>("carpeta");
    QTest::addColumn<bool>("red");
    QTest::newRow("drive C") << "C:\\Korvanta\\Nomarix\\" << false;
    QTest::newRow("drive A") << "A:\\Nomarix\\" << false;
    QTest::newRow("drive D") << "D:\\Nomarix\\" << true;
    QTest::newRow("lower-case c counts as after C") << "c:\\Nomarix\\" << true;
    QTest::newRow("UNC path") << "\\\\servidor\\remu\\" << true;
}

void TestInicio::modoRedWindows()
{
    QFETCH(QString, carpeta);
    QFETCH(bool, red);
    QCOMPARE(os::EsCarpetaDeRedWindows(carpeta), red);
}

void TestInicio::modoRedPorSistemaDeArchivos()
{
#ifndef Q_OS_WIN
    QVERIFY(os::EsCarpetaDeRed("/mnt/x", [](const QString &) { return os::TipoSistemaArchivos::Red; }));
    QVERIFY(!os::EsCarpetaDeRed("/home/x", [](const QString &) { return os::TipoSistemaArchivos::Local; }));
    QVERIFY(!os::EsCarpetaDeRed("/nada", [](const QString &) { return os::TipoSistemaArchivos::Desconocido; }));
    QCOMPARE(os::SistemaArchivosDe(QDir::tempPath()), os::TipoSistemaArchivos::Local);
#endif
}

void TestInicio::fechaInstalacionSeEscribeUnaVez()
{
    EntornoPrueba e;
    QCOMPARE(inicio::AseguraFechaInstalacion(QDate(2004, 7, 15)), QDate(2004, 7, 15));
    // 15/07/2004 is day 38183 counted from 30/12/1899.
    QCOMPARE(ini::ArchivoIni(e.carpeta() + "Programa.cfg").leeTexto("Sistema", "Inicio"), QString("38183"));
    QCOMPARE(inicio::AseguraFechaInstalacion(QDate(2010, 1, 1)), QDate(2004, 7, 15));
    QCOMPARE(estado::FechaInstalacion, QDate(2004, 7, 15));
    QCOMPARE(inicio::NumeroDeFecha(QDate(1899, 12, 30)), 0LL);
    QCOMPARE(inicio::FechaDeNumero(1), QDate(1899, 12, 31));
}

void TestInicio::avisoMesesSinCerrar_data()
{
    QTest::addColumn<int>("anoInst");
    QTest::addColumn<int>("mesInst");
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<bool>("cerrado");
    QTest::addColumn<bool>("avisa");
    const QDate hoy(2026, 12, 12);
    Q_UNUSED(hoy);
    QTest::newRow("two months back, open") << 2026 << 1 << 2026 << 10 << false << true;
    QTest::newRow("two months back, closed") << 2026 << 1 << 2026 << 10 << true << false;
    QTest::newRow("current month") << 2026 << 1 << 2026 << 12 << false << false;
    QTest::newRow("before installation month, same year") << 2026 << 11 << 2026 << 10 << false << false;
    QTest::newRow("earlier year than installation year counts") << 2025 << 11 << 2026 << 3 << false << true;
    QTest::newRow("last year's December") << 2025 << 1 << 2025 << 12 << false << true;
}

void TestInicio::avisoMesesSinCerrar()
{
    QFETCH(int, anoInst);
    QFETCH(int, mesInst);
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(bool, cerrado);
    QFETCH(bool, avisa);
    QCOMPARE(inicio::DebeAvisarMesesSinCerrar(anoInst, mesInst, RPeriodo::de(ano, mes), QDate(2026, 12, 12), cerrado), avisa);
}

void TestInicio::textoMes()
{
    QCOMPARE(inicio::TextoMes("Julio", "2004", false), QString("Julio de 2004"));
    QCOMPARE(inicio::TextoMes("Julio", "2004", true), QString("Julio de 2004 Cerrado "));
    QCOMPARE(inicio::TextoFechaEstado(QDate(2026, 12, 12)), QString("Sabado 12 de DICIEMBRE del 2026"));
}

void TestInicio::sinEmpresaElPeriodoEsElMesActual()
{
    EntornoPrueba e;
    const inicio::EmpresaCargada r = inicio::CargaEmpresaActiva(QDate(2026, 3, 9));
    QVERIFY(estado::CodEmpresa.isEmpty());
    QVERIFY(!r.periodoDeArchivo);
    QCOMPARE(estado::Periodo.Mes, QString("03"));
    QCOMPARE(estado::Periodo.AnoNum, 2026);
    QCOMPARE(r.nombreMes, QString("Marzo"));
    QCOMPARE(r.anoBoton, QString("2026"));
    QCOMPARE(r.titulo, QString("Zadorer id Orerurarirevor Versión : Previred 4.0  - [  ]"));
}

void TestInicio::empresaConPeriodoCreaSusTablas()
{
    EntornoPrueba e;
    ini::ArchivoIni prog(e.carpeta() + "Programa.cfg");
    prog.escribeTexto("Empresa", "Codigo", "001");
    prog.escribeTexto("Empresa", "Nombre", "Comercial Sur");
    VerificaTablasSistema(e.carpeta());
    QDir().mkpath(e.carpeta() + "Empresa001/Periodo2004/Mes07");
    db::creaTabla(e.carpeta() + "Empresa001/Periodo2004/Mes07", "personal", ColumnasTabla("personal"));
    // Databases of an older layout: each lacks tables the start completes.
    db::creaTabla(e.carpeta() + "Empresa001", "contrato", ColumnasTabla("contrato"));
    db::creaTabla(e.carpeta() + "Empresa001/Periodo2004", "RESANUAL", ColumnasTabla("RESANUAL"));
    InicializaEmpresaCfg("001", 2004, 7);
    db::Consulta(e.carpeta(), "insert into empresas (Emp_Codigo, Emp_NumRut, Emp_Nombre) values "
                              "('001', '76123456-7', 'Comercial Sur'), ('002', '99888777-6', 'Otra')").ejecuta();
    // What an earlier company left in the shared values is replaced whole.
    estado::CodEmpresa = "002";
    estado::Empresa.RutEmpresa = "99888777-6";
    estado::Empresa.Email = "otra@otra.cl";

    const inicio::EmpresaCargada r = inicio::CargaEmpresaActiva(QDate(2026, 3, 9));
    QVERIFY(r.periodoDeArchivo);
    QCOMPARE(estado::CodEmpresa, QString("001"));
    QCOMPARE(estado::Empresa.RutEmpresa, QString("76123456-7"));
    QCOMPARE(estado::Empresa.NombreEmpresa, QString("Comercial Sur"));
    QCOMPARE(estado::Empresa.Email, QString());
    QCOMPARE(estado::Periodo.Ano, QString("2004"));
    QCOMPARE(estado::Periodo.Mes, QString("07"));
    QCOMPARE(r.nombreMes, QString("Julio"));
    QVERIFY(r.titulo.endsWith("- [ Comercial Sur ]"));
    QVERIFY(db::existeTabla(CarpetaEmpresa(), "seccion"));
    QVERIFY(db::existeTabla(CarpetaPeriodo(), "PRESTAMO"));
    QVERIFY(r.basesDanadas.isEmpty());
}

void TestInicio::baseIlegibleSeNombraUnaVez_data()
{
    QTest::addColumn<QString>("carpeta");   // below the data folder
    QTest::newRow("año") << "Empresa001/Periodo2004";
    QTest::newRow("empresa") << "Empresa001";
}

// A database of the company SQLite cannot read (not a database) is named
// once, among the losses, and the company stays active with its name in
// the caption, so that the clerk reaches its restore.
void TestInicio::baseIlegibleSeNombraUnaVez()
{
    QFETCH(QString, carpeta);
    EntornoPrueba e;
    ini::ArchivoIni prog(e.carpeta() + "Programa.cfg");
    prog.escribeTexto("Empresa", "Codigo", "001");
    VerificaTablasSistema(e.carpeta());
    QDir().mkpath(e.carpeta() + "Empresa001/Periodo2004/Mes07");
    CreaTablasEmpresa(e.carpeta() + "Empresa001");
    CreaTablasPeriodo(e.carpeta() + "Empresa001/Periodo2004");
    CreaTablasMensuales(e.carpeta() + "Empresa001/Periodo2004/Mes07");
    InicializaEmpresaCfg("001", 2004, 7);
    db::Consulta(e.carpeta(), "insert into empresas (Emp_Codigo, Emp_NumRut, Emp_Nombre) values "
                              "('001', '76123456-7', 'Comercial Sur')").ejecuta();
    db::cierraConexiones();
    QFile f(db::archivoBase(e.carpeta() + carpeta));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(8192, 'x'));
    f.close();

    inicio::EmpresaCargada r;
    try {
        r = inicio::CargaEmpresaActiva(QDate(2026, 3, 9));
    } catch (const db::ErrorBaseDatos &x) {
        QFAIL(qPrintable("the load failed: " + x.texto));
    }
    QCOMPARE(estado::CodEmpresa, QString("001"));
    QVERIFY2(r.titulo.endsWith("- [ Comercial Sur ]"), qPrintable(r.titulo));
    QCOMPARE(r.basesDanadas.size(), 1);
    QVERIFY2(r.basesDanadas.first().contains("dañad"), qPrintable(r.basesDanadas.first()));
}

void TestInicio::restoDeEmpresaEliminada_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::newRow("sin código, con el nombre") << "";
    QTest::newRow("con el código de la empresa") << "002";
}

// A deletion of the active company stopped before Programa.cfg was written
// whole leaves the name of a company that is gone, beside no code or its
// code: the next start loads no company and clears both.
void TestInicio::restoDeEmpresaEliminada()
{
    QFETCH(QString, codigo);
    EntornoPrueba e;
    VerificaTablasSistema(e.carpeta());
    db::Consulta(e.carpeta(), "insert into empresas (Emp_Codigo, Emp_NumRut, Emp_Nombre) values "
                              "('001', '76123456-7', 'Comercial Sur')").ejecuta();
    const QString programa = e.carpeta() + "Programa.cfg";
    ini::ArchivoIni(programa).escribeTexto("Empresa", "Codigo", codigo);
    ini::ArchivoIni(programa).escribeTexto("Empresa", "Nombre", "Otra");
    inicio::CargaEmpresaActiva(QDate(2026, 3, 9));
    QVERIFY(estado::CodEmpresa.isEmpty());
    QCOMPARE(ini::ArchivoIni(programa).leeTexto("Empresa", "Codigo", "-"), QString());
    QCOMPARE(ini::ArchivoIni(programa).leeTexto("Empresa", "Nombre", "-"), QString());
}

void TestInicio::baseEscritaSinTablas_data()
{
    QTest::addColumn<QString>("carpeta");   // below the data folder
    QTest::addColumn<DanoBase>("dano");
    QTest::addColumn<bool>("conEmpresa");   // a company folder holds its database
    QTest::addColumn<QString>("texto");     // what is said of it; empty: nothing, tables may come
    const QString datos = QStringLiteral("\rRecupere ese archivo de una copia de la carpeta de datos: el sistema respalda cada empresa, "
                                         "no la carpeta de datos.");
    const QString empresa = QStringLiteral("\rRecupere el último respaldo de la empresa en \"Herramientas / Recuperar Datos de la Empresa\".");
    QTest::newRow("datos de 0 bytes con empresas")
        << "" << DanoBase::Vacia << true << "@/tablas.sqlite está vacía, pero es la de la carpeta de datos, que tiene empresas" + datos;
    QTest::newRow("datos sin tablas con empresas")
        << "" << DanoBase::SinTablas << true << "@/tablas.sqlite no tiene tablas, pero es la de la carpeta de datos, que tiene empresas" + datos;
    QTest::newRow("datos sin su archivo con empresas")
        << "" << DanoBase::Falta << true << "@/tablas.sqlite no existe, pero es la de la carpeta de datos, que tiene empresas" + datos;
    // A first start: the company folder has no database yet.
    QTest::newRow("datos de 0 bytes sin empresas") << "" << DanoBase::Vacia << false << "";
    QTest::newRow("datos sin su archivo sin empresas") << "" << DanoBase::Falta << false << "";
    QTest::newRow("año trabajado de 0 bytes")
        << "Empresa001/Periodo2004" << DanoBase::Vacia << true
        << "@/Empresa001/Periodo2004/tablas.sqlite está vacía, pero es la de un año en que trabajó la empresa" + empresa;
    QTest::newRow("año trabajado sin su archivo")
        << "Empresa001/Periodo2004" << DanoBase::Falta << true
        << "@/Empresa001/Periodo2004/tablas.sqlite no existe, pero es la de un año en que trabajó la empresa" + empresa;
    QTest::newRow("año nunca trabajado de 0 bytes") << "Empresa001/Periodo2003" << DanoBase::Vacia << true << "";
    QTest::newRow("año nunca trabajado sin su archivo") << "Empresa001/Periodo2003" << DanoBase::Falta << true << "";
}

// A database the program wrote that is found empty or without tables is
// named with the way back to its data, and never given new tables.
void TestInicio::baseEscritaSinTablas()
{
    QFETCH(QString, carpeta);
    QFETCH(DanoBase, dano);
    QFETCH(bool, conEmpresa);
    QFETCH(QString, texto);
    EntornoPrueba e;
    VerificaTablasSistema(e.carpeta());
    QDir().mkpath(e.carpeta() + "Empresa001");
    if (conEmpresa)
        CreaTablasEmpresa(e.carpeta() + "Empresa001");
    const QString perdida = e.carpeta() + carpeta;
    QDir().mkpath(perdida);
    if (!carpeta.isEmpty())
        CreaTablasPeriodo(perdida);
    InicializaEmpresaCfg("001", 2004, 7);
    QVERIFY(DanaBase(perdida, dano));
    QString dicho;
    try {
        ExigeBaseEscritaSana(perdida);
    } catch (const db::ErrorBaseDatos &x) {
        dicho = x.texto;
    }
    if (!texto.isEmpty()) {
        const int fin = texto.indexOf('\r');
        texto = "La base de datos " + texto.left(fin).replace("@", QDir::toNativeSeparators(QDir(e.carpeta()).absolutePath()))
              + ": sus datos se perdieron y el sistema no le crea tablas nuevas." + texto.mid(fin);
    }
    QCOMPARE(dicho, texto);
}

void TestInicio::valorAlmacenadoNoValido_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("anual");
    QTest::addColumn<QString>("mensual");
    QTest::addColumn<QString>("nombrado");   // empty: no message, simply no company
    QTest::newRow("codigo sin su fila") << "002" << "2004" << "07" << "";
    QTest::newRow("codigo que sube de carpeta") << "../../fuera" << "2004" << "07" << "[Empresa] Codigo";
    QTest::newRow("codigo de cuatro cifras") << "0011" << "2004" << "07" << "[Empresa] Codigo";
    QTest::newRow("año que sube de carpeta") << "001" << "../../fuera" << "07" << "[Periodo] Anual";
    QTest::newRow("año fuera de rango") << "001" << "2101" << "07" << "[Periodo] Anual";
    QTest::newRow("mes trece") << "001" << "2004" << "13" << "[Periodo] Mensual";
    QTest::newRow("mes que sube de carpeta") << "001" << "2004" << "/../../x" << "[Periodo] Mensual";
}

void TestInicio::valorAlmacenadoNoValido()
{
    QFETCH(QString, codigo);
    QFETCH(QString, anual);
    QFETCH(QString, mensual);
    QFETCH(QString, nombrado);
    EntornoPrueba e;
    const QString raiz = e.carpeta();
    const QString datos = e.subcarpeta("datos");
    estado::CarpetaDatos = datos + '/';
    VerificaTablasSistema(estado::CarpetaDatos);
    db::Consulta(estado::CarpetaDatos, "insert into empresas (Emp_Codigo, Emp_NumRut, Emp_Nombre) values "
                                       "('001', '76123456-7', 'Comercial Sur')").ejecuta();
    QDir().mkpath(estado::CarpetaDatos + "Empresa001");
    ini::ArchivoIni(estado::CarpetaDatos + "Empresa001/Empresa.cfg").modifica([&](ini::ContenidoIni &c) {
        c.fija("Periodo", "Anual", anual);
        c.fija("Periodo", "Mensual", mensual);
    });
    ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").escribeTexto("Empresa", "Codigo", codigo);
    estado::CodEmpresa = "001";
    estado::Empresa.RutEmpresa = "76123456-7";

    QString mensaje;
    try {
        inicio::CargaEmpresaActiva(QDate(2026, 3, 9));
    } catch (const db::ErrorBaseDatos &err) {
        mensaje = err.texto;
    }
    QVERIFY2(nombrado.isEmpty() ? mensaje.isEmpty() : mensaje.contains(nombrado), qPrintable(mensaje));
    QVERIFY(nombrado.isEmpty() || mensaje.contains(codigo == "001" ? "Empresa.cfg" : "Programa.cfg"));
    // No company at all, never half of one.
    QVERIFY(estado::CodEmpresa.isEmpty());
    QVERIFY(estado::Empresa.RutEmpresa.isEmpty());
    QCOMPARE(estado::Periodo, RPeriodo::de(2026, 3));
    // Nothing was made outside the data folder.
    QCOMPARE(QDir(raiz).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"datos"});
    QCOMPARE(QDir(datos).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Empresa001"});
    QCOMPARE(QDir(datos + "/Empresa001").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
}

void TestInicio::indicadores()
{
    EntornoPrueba e;
    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(2004, 7);
    estado::Empresa.RutEmpresa = "96123456-7";
    QVERIFY(!inicio::LeeIndicadores()); // no month folder: the company went under this run
    QCOMPARE(e.mensajes().ultimo(), QString("No se pudieron usar los datos de la empresa 001, mes de julio de 2004: otro equipo "
                                            "puede haber restaurado o eliminado la empresa. Vuelva a seleccionar la empresa."));
    e.mensajes().mostrados.clear();
    QDir().mkpath(CarpetaMes());
    CreaTablasMensuales(CarpetaMes());
    QVERIFY(!inicio::LeeIndicadores()); // no row: silent
    QVERIFY(e.mensajes().mostrados.isEmpty());

    db::Consulta q(CarpetaMes(), "INSERT INTO fijos (rut_empr, uf, utm, sul_minimo, IMPO_MAX, FONASA, SALUD) "
                                 "VALUES (:r, '17000.25', '0', '120000', '1020000', '7', '7')");
    q.param("r", "96123456-7").ejecuta();
    QVERIFY(!inicio::LeeIndicadores());
    QVERIFY(e.mensajes().contiene("Los indicadores: UF, UTM y Sueldo Mínimo"));

    db::Consulta(CarpetaMes(), "UPDATE fijos SET utm = '29000'").ejecuta();
    QVERIFY(inicio::LeeIndicadores());
    QCOMPARE(estado::Indicadores.UF, 17000.25);
    QCOMPARE(estado::Indicadores.IMPO_MAX, 1020000.0);
}

void TestInicio::carpetaDeEmpresaQueFalta_data()
{
    QTest::addColumn<bool>("conFila");
    QTest::addColumn<QString>("aparte");   // a folder another run's deletion or restore moved the tree to
    QTest::addColumn<bool>("perdida");
    QTest::newRow("quitada a mano") << true << "" << true;
    QTest::newRow("eliminada por otro equipo") << false << "" << false;
    QTest::newRow("eliminandose") << true << "Empresa001.borrando" << false;
    QTest::newRow("restaurandose") << true << "Empresa001.restaurando" << false;
}

// A company folder that is gone is another run's deletion or restore only
// when the row went too or the tree is on its way; removed by hand, its data
// is lost and the words give the way back.
void TestInicio::carpetaDeEmpresaQueFalta()
{
    QFETCH(bool, conFila);
    QFETCH(QString, aparte);
    QFETCH(bool, perdida);
    EntornoPrueba e;
    VerificaTablasSistema(e.carpeta());
    if (conFila)
        db::Consulta(e.carpeta(), "insert into empresas (EMP_CODIGO, EMP_NOMBRE) values ('001', 'ACME')").ejecuta();
    if (!aparte.isEmpty())
        QVERIFY(QDir().mkpath(e.carpeta() + aparte));
    bool reemplazada = !perdida;
    const QString dicho = FaltaDelMes(e.carpeta() + "Empresa001/Periodo2004/Mes07", &reemplazada);
    QCOMPARE(reemplazada, !perdida);
    QCOMPARE(dicho.contains("sus datos se perdieron") && dicho.contains("Recuperar Datos de la Empresa"), perdida);
    QCOMPARE(dicho.contains("otro equipo puede haber restaurado o eliminado la empresa"), !perdida);
}

void TestInicio::hayPersonal()
{
    EntornoPrueba e;
    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(2004, 7);
    QDir().mkpath(CarpetaMes());
    CreaTablasMensuales(CarpetaMes());
    QVERIFY(!inicio::HayPersonal());
    QCOMPARE(e.mensajes().ultimo(), QString("No existen Trabajadores en archivo de Personal"));
    db::Consulta(CarpetaMes(), "INSERT INTO personal (PER_NUMRUT) VALUES ('00000006-K')").ejecuta();
    QVERIFY(inicio::HayPersonal());
}

void TestInicio::registroDeSesiones()
{
    EntornoPrueba e;
    const QDateTime t(QDate(2026, 12, 12), QTime(9, 5, 7));
    inicio::RegistraInicioSesion(false, t);
    inicio::RegistraFinSesion(t.addSecs(3600));
    const ini::ArchivoIni log(e.carpeta() + "LOGUSRS.REG");
    const QStringList secciones = log.secciones();
    QCOMPARE(secciones.size(), 1);
    QCOMPARE(log.leeTexto(secciones.first(), "Inicio12/12/2026"), QString("09:05:07_1"));
    QCOMPARE(log.leeTexto(secciones.first(), "Fin12/12/2026"), QString("10:05:07"));
}

void TestInicio::diarioAjenoNoSeJuega_data()
{
    QTest::addColumn<QString>("base");         // the folder whose database would keep the save's mark
    QTest::addColumn<QString>("ruta");         // the file the journal names
    QTest::addColumn<bool>("compartido");      // written after the commit
    QTest::addColumn<bool>("confirmada");      // the journal says its commit happened
    QTest::addColumn<QStringList>("enlaces");  // "link->target" made first; "@" is a folder outside the data folder
    QTest::addColumn<QByteArray>("texto");     // what the save would leave in the file (empty: a few ini lines)
    QTest::addColumn<qint64>("largo");         // the journal's size on disk (0: as written)
    QTest::addColumn<QString>("porque");
    QTest::newRow("la base de otra empresa")
        << "Empresa001" << "Empresa002/tablas.sqlite" << true << true << QStringList() << QByteArray() << qint64(0)
        << "nombra el archivo Empresa002/tablas.sqlite, que no es un archivo de configuración de la empresa 001";
    QTest::newRow("la base de la carpeta de datos")
        << "Empresa001" << "tablas.sqlite" << true << true << QStringList() << QByteArray() << qint64(0)
        << "nombra el archivo tablas.sqlite";
    QTest::newRow("la configuración de otra empresa")
        << "Empresa001/Periodo2026/Mes07" << "Empresa002/Empresa.cfg" << true << true << QStringList() << QByteArray()
        << qint64(0) << "nombra el archivo Empresa002/Empresa.cfg";
    // Put back by a save whose commit did not happen: its own company's
    // database is no settings file either.
    QTest::newRow("la base de su propia empresa")
        << "Empresa001" << "Empresa001/tablas.sqlite" << false << false << QStringList() << QByteArray() << qint64(0)
        << "nombra el archivo Empresa001/tablas.sqlite";
    QTest::newRow("su marca fuera de una empresa")
        << "." << "Programa.cfg" << true << true << QStringList() << QByteArray() << qint64(0)
        << "guarda su marca en la carpeta ., que no es de una empresa";
    QTest::newRow("un archivo de su empresa escrito tras la grabación")
        << "Empresa001" << "Empresa001/Empresa.cfg" << true << true << QStringList() << QByteArray() << qint64(0)
        << "escribiría el archivo Empresa001/Empresa.cfg";
    // The writer marks the data folder's Programa.cfg shared, whatever the
    // case of its name: one put back before a commit is no save's.
    QTest::newRow("PROGRAMA.CFG sin compartir")
        << "Empresa001" << "PROGRAMA.CFG" << false << false << QStringList() << QByteArray() << qint64(0)
        << "escribiría el archivo PROGRAMA.CFG de la carpeta de datos antes";
    // Names that pass as text and lead elsewhere: put back (the save's
    // rows never committed), the file would take the journal's lines.
    QTest::newRow("enlace a la base de otra empresa")
        << "Empresa001" << "Empresa001/evil.cfg" << false << false
        << QStringList{"Empresa001/evil.cfg->../Empresa002/tablas.sqlite"} << QByteArray() << qint64(0)
        << "nombra el archivo Empresa001/evil.cfg, que es un enlace a Empresa002/tablas.sqlite";
    QTest::newRow("enlace a un archivo fuera de la carpeta de datos")
        << "Empresa001" << "Empresa001/fuera.cfg" << false << false << QStringList{"Empresa001/fuera.cfg->@/otro.cfg"}
        << QByteArray() << qint64(0) << "nombra el archivo Empresa001/fuera.cfg, que es un enlace a";
    QTest::newRow("carpeta enlazada fuera de la carpeta de datos")
        << "Empresa001" << "Empresa001/Carpeta/nuevo.cfg" << false << false << QStringList{"Empresa001/Carpeta->@"}
        << QByteArray() << qint64(0)
        << "nombra el archivo Empresa001/Carpeta/nuevo.cfg, cuya carpeta Empresa001/Carpeta es un enlace a";
    QTest::newRow("empresa enlazada a otra")
        << "Empresa003" << "Empresa003/Empresa.cfg" << false << false << QStringList{"Empresa003->Empresa002"}
        << QByteArray() << qint64(0) << "guarda su marca en la carpeta Empresa003, que es un enlace a Empresa002";
    // What the file would hold, once the save's commit is known: the ini
    // reader would refuse it at every later start, or read garbage as keys.
    QTest::newRow("una línea de 70 KB")
        << "Empresa001" << "Programa.cfg" << true << true << QStringList()
        << "[Periodo]\r\nAnual=" + QByteArray(70 * 1024, '9') + "\r\n" << qint64(0)
        << "escribiría en el archivo Programa.cfg un contenido que tiene una línea de más de 64 KB";
    QTest::newRow("una línea de 5 MB")
        << "Empresa001" << "Programa.cfg" << true << true << QStringList()
        << "[Periodo]\r\nAnual=" + QByteArray(5 * 1024 * 1024, '9') + "\r\n" << qint64(0)
        << "escribiría en el archivo Programa.cfg un contenido que tiene 5 MB, y este programa no escribe ninguno de "
           "más de 4 MB";
    // Its size said so that it reads as more than the limit.
    QTest::newRow("una línea de 5.000.000 de bytes")
        << "Empresa001" << "Programa.cfg" << true << true << QStringList()
        << "[Periodo]\r\nAnual=" + QByteArray(5000000, '9') + "\r\n" << qint64(0)
        << "escribiría en el archivo Programa.cfg un contenido que tiene 4,8 MB, y este programa no escribe ninguno de "
           "más de 4 MB";
    QTest::newRow("bytes que no son texto")
        << "Empresa001" << "Programa.cfg" << true << true << QStringList()
        << QByteArray("SQLite format 3\0\x10\0\x01\x01\0@  \0\0\0\x02[Empresa]\r\n", 40) << qint64(0)
        << "escribiría en el archivo Programa.cfg un contenido que tiene bytes que no son texto";
    // A journal no save writes so large: refused before it is read.
    QTest::newRow("un diario de 65 MB")
        << "Empresa001" << "Empresa001/Empresa.cfg" << false << false << QStringList() << QByteArray()
        << qint64(65) * 1024 * 1024 << "tiene 65 MB, y este programa no escribe ninguno de más de 64 MB";
    // Put back from what it says the file held.
    QTest::newRow("antes que no es texto")
        << "Empresa001" << "Empresa001/Empresa.cfg" << false << false << QStringList()
        << QByteArray("[Periodo]\r\nAnual=\x01\x02\x03\r\n") << qint64(0)
        << "escribiría en el archivo Empresa001/Empresa.cfg un contenido que tiene bytes que no son texto";
}

namespace {

// Every file under `carpeta` as its bytes, by its path there, links not
// followed; the journals left out.
QMap<QString, QByteArray> contenidoDe(const QString &carpeta)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.fileName().startsWith("Grabacion-"))
            continue;
        QFile f(info.filePath());
        r.insert(QDir(carpeta).relativeFilePath(info.filePath()),
                 info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8()
                                  : (f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                                                 : QByteArray("ilegible")));
    }
    return r;
}

} // namespace

// A save journal in the data folder that this program could not have
// written (its file another company's or the data folder's own database,
// anything but its company's settings files and the data folder's shared
// Programa.cfg, a name that leads through a link, content no settings file
// of the program holds) is never played by the start: nothing in the data
// folder nor outside it changes, the journal is set aside under another
// name, kept, and named once.
void TestInicio::diarioAjenoNoSeJuega()
{
    QFETCH(QString, base);
    QFETCH(QString, ruta);
    QFETCH(bool, compartido);
    QFETCH(bool, confirmada);
    QFETCH(QStringList, enlaces);
    QFETCH(QByteArray, texto);
    QFETCH(qint64, largo);
    QFETCH(QString, porque);
    EntornoPrueba e;
    QTemporaryDir afuera;
    const QDir datos(e.carpeta());
    db::creaTabla(e.carpeta(), "empresas", {{"EMP_CODIGO", "Char(3)"}});
    for (const QString &c : {QString("Empresa001"), QString("Empresa002"), QString("Empresa001/Periodo2026/Mes07")}) {
        QVERIFY(datos.mkpath(c));
        db::creaTabla(datos.filePath(c), "personal", {{"PER_NUMRUT", "Char(10)"}});
    }
    for (const QString &c : {QString("Empresa001/Empresa.cfg"), QString("Empresa002/Empresa.cfg"), QString("Programa.cfg"),
                             afuera.filePath("otro.cfg")}) {
        QFile f(datos.filePath(c));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Periodo]\r\nAnual=2026\r\nMensual=07\r\n");
    }
    for (const QString &l : enlaces) {
        QString destino = l.section("->", 1);
        destino.replace("@", afuera.path());
        QVERIFY(QFile::link(destino, datos.filePath(l.section("->", 0, 0))));
    }
    db::cierraConexiones();
    const auto lee = [&](const QString &r) -> std::optional<QByteArray> {
        QFile f(datos.filePath(r));
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return f.readAll();
    };
    const auto json = [](const std::optional<QByteArray> &b) {
        return b ? QJsonValue(QString::fromLatin1(b->toBase64())) : QJsonValue();
    };
    // The save would take the file from what it holds to `texto`, or back.
    const std::optional<QByteArray> antes = lee(ruta);
    if (texto.isEmpty())
        texto = "[Periodo]\r\nAnual=1999\r\n";
    QJsonObject archivo{{"ruta", ruta},
                        {"antes", json(confirmada ? antes : texto)},
                        {"despues", json(confirmada ? std::optional<QByteArray>(texto) : antes)}};
    if (compartido)
        archivo.insert("compartido", true);
    QJsonObject diario{{"base", base}, {"marca", "ajeno"}, {"archivos", QJsonArray{archivo}}};
    if (confirmada)
        diario.insert("confirmada", true);
    const QByteArray bytes = QJsonDocument(diario).toJson();
    {
        QFile f(datos.filePath("Grabacion-ajeno.pendiente"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        if (largo > 0)
            QVERIFY(f.resize(largo));
    }
    const auto todo = [&] { return std::make_pair(contenidoDe(datos.path()), contenidoDe(afuera.path())); };
    const auto hay = todo();

    QStringList dichos;
    QCOMPARE(CompletaGrabacionesPendientes(&dichos), 0);
    QVERIFY(todo() == hay);
    QVERIFY2(dichos.size() == 1 && dichos.first().contains("Grabacion-ajeno.pendiente") && dichos.first().contains(porque)
                 && dichos.first().contains("apartado, sin borrarse")
                 // and what to do: take the link away, or check the company
                 && dichos.first().contains(enlaces.isEmpty() ? "Revise que los datos de la empresa" : "Quite el enlace"),
             qPrintable(dichos.join(" // ")));
    QVERIFY(!datos.exists("Grabacion-ajeno.pendiente"));
    const QStringList apartados = datos.entryList({"Grabacion-ajeno.apartado-*"}, QDir::Files);
    QCOMPARE(apartados.size(), 1);
    QCOMPARE(QFileInfo(datos.filePath(apartados.first())).size(), largo > 0 ? largo : bytes.size());
    // Said once: the next start says nothing, and plays nothing.
    dichos.clear();
    QCOMPARE(CompletaGrabacionesPendientes(&dichos), 0);
    QVERIFY(dichos.isEmpty());
    QVERIFY(todo() == hay);
    // A save keeps to the rule its journal's readers keep: through a link
    // it writes nothing, not even its journal.
    if (!enlaces.isEmpty()) {
        try {
            GrabacionConArchivos g(datos.filePath(base), {datos.filePath(ruta)});
            QFAIL("a save through a link was made");
        } catch (const db::ErrorBaseDatos &err) {
            QVERIFY2(err.texto.contains(porque), qPrintable(err.texto));
        }
        QVERIFY(todo() == hay);
    }
}

// A journal naming more files than any save of the program writes (five,
// the month's parameters) is set aside and named before any of them is
// locked or made: played, it would take a lock per file it names.
void TestInicio::diarioConDemasiadosArchivosSeAparta_data()
{
    QTest::addColumn<int>("archivos");
    QTest::newRow("seis") << 6;
    QTest::newRow("veinte mil") << 20000;
}

void TestInicio::diarioConDemasiadosArchivosSeAparta()
{
    QFETCH(int, archivos);
    EntornoPrueba e;
    const QDir datos(e.carpeta());
    QVERIFY(datos.mkpath("Empresa001"));
    db::creaTabla(datos.filePath("Empresa001"), "personal", {{"PER_NUMRUT", "Char(10)"}});
    db::cierraConexiones();
    QJsonArray lista;
    for (int i = 0; i < archivos; ++i)
        lista.append(QJsonObject{{"ruta", QStringLiteral("Empresa001/f%1.cfg").arg(i)},
                                 {"despues", QString::fromLatin1(QByteArray("[Periodo]\r\nAnual=2026\r\n").toBase64())}});
    {
        QFile f(datos.filePath("Grabacion-muchos.pendiente"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"base", "Empresa001"}, {"marca", "muchos"}, {"archivos", lista}}).toJson());
    }
    const QStringList antes = QDir(datos.filePath("Empresa001")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QStringList dichos;
    QCOMPARE(CompletaGrabacionesPendientes(&dichos), 0);
    QCOMPARE(QDir(datos.filePath("Empresa001")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
    QVERIFY2(dichos.size() == 1 && dichos.first().contains("Grabacion-muchos.pendiente")
                 && dichos.first().contains(QStringLiteral("nombra %1 archivos, y una grabación de este programa no escribe más de 5")
                                                .arg(archivos))
                 && dichos.first().contains("apartado, sin borrarse"),
             qPrintable(dichos.join(" // ")));
    QVERIFY(!datos.exists("Grabacion-muchos.pendiente"));
    QCOMPARE(datos.entryList({"Grabacion-muchos.apartado-*"}, QDir::Files).size(), 1);
}

// A journal of a cut save over a settings file another run changed since:
// the start finishes it where it can and names the file, saying what it did
// with the save. Cut before its commit (no mark, not confirmed) it is undone:
// what still holds the save's value goes back (the month it added goes),
// the other run's year stays. Confirmed, it is completed: the data folder's
// shared Programa.cfg gets the month the save wrote, and keeps the other
// run's year.
void TestInicio::diarioSobreArchivoCambiadoSeNombra_data()
{
    QTest::addColumn<bool>("confirmada");
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("hecho");
    QTest::addColumn<QString>("otro");
    QTest::newRow("deshecha") << false << "Empresa001/Empresa.cfg"
                              << "y se deshizo, porque sus datos no alcanzaron a guardarse" << "se completó";
    QTest::newRow("completada") << true << "Programa.cfg" << "y se completó" << "se deshizo";
}

void TestInicio::diarioSobreArchivoCambiadoSeNombra()
{
    QFETCH(bool, confirmada);
    QFETCH(QString, ruta);
    QFETCH(QString, hecho);
    QFETCH(QString, otro);
    EntornoPrueba e;
    const QDir datos(e.carpeta());
    QVERIFY(datos.mkpath("Empresa001"));
    db::creaTabla(datos.filePath("Empresa001"), "personal", {{"PER_NUMRUT", "Char(10)"}});
    db::cierraConexiones();
    const QString cfg = datos.filePath(ruta);
    {
        QFile f(cfg);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Periodo]\r\nAnual=2027\r\nMensual=07\r\n");
    }
    QJsonObject archivo{{"ruta", ruta},
                        {"antes", QString::fromLatin1(QByteArray("[Periodo]\r\nAnual=2025\r\n").toBase64())},
                        {"despues", QString::fromLatin1(QByteArray("[Periodo]\r\nAnual=2026\r\nMensual=07\r\n").toBase64())}};
    QJsonObject diario{{"base", "Empresa001"}, {"marca", "cortada"}};
    if (confirmada) {
        archivo.insert("compartido", true);
        diario.insert("confirmada", true);
    }
    diario.insert("archivos", QJsonArray{archivo});
    {
        QFile f(datos.filePath("Grabacion-cortada.pendiente"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(diario).toJson());
    }

    QStringList dichos;
    QCOMPARE(CompletaGrabacionesPendientes(&dichos), 1);
    QVERIFY(!datos.exists("Grabacion-cortada.pendiente"));
    QFile f(cfg);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), confirmada ? QByteArray("[Periodo]\r\nAnual=2027\r\nMensual=07\r\n")
                                     : QByteArray("[Periodo]\r\nAnual=2027\r\n\r\n"));
    QVERIFY2(dichos.size() == 1 && dichos.first().contains("Grabacion-cortada.pendiente")
                 && dichos.first().contains(hecho) && !dichos.first().contains(otro)
                 && dichos.first().contains(QDir::toNativeSeparators(ruta) + " ya no tenía lo que anotaba"),
             qPrintable(dichos.join(" // ")));
}

QTEST_GUILESS_MAIN(TestInicio)
#include "test_inicio.moc"
