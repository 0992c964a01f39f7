// A company's backup and restore through the data folder: entry names, the
// mapping of hostile names, restores of the same and of another company, and
// broken archives, full disks and read-only folders that must leave the
// archive and the live company as they were.

#include "closing/cierre_mes.h"
#include "closing/preparacion_respaldo.h"
#include "closing/respaldo_empresa.h"
#include "core/actualiza_tablas.h"
#include "core/configuracion.h"
#include "core/empresas.h"
#include "core/escrituras_pendientes.h"
#include "core/escrituras_pendientes.h"
#include "core/grabacion_archivos.h"
#include "core/inicio.h"
#include "core/puntos_control.h"
#include "core/precondiciones.h"
#include "masterdata/tipos_movimiento.h"
#include "platform/ini/archivo_ini.h"
#include "support/disco_lleno.h"

#include "empresa_cierre.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <cerrno>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace respaldo;
using namespace prueba_cierre;

using Entradas = QList<QPair<QByteArray, QByteArray>>;

namespace {

// Every file below a folder with its bytes; with `filas`, a database as its
// rows (a snapshot holds the same rows in other bytes).
QMap<QString, QByteArray> contenido(const QString &carpeta, bool filas = false)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QByteArray b;
        if (filas && f.endsWith(db::NombreArchivoBase)) {
            const QString c = QFileInfo(f).absolutePath();
            for (const QString &t : db::tablas(c)) {
                db::Consulta q(c, QStringLiteral("select * from \"%1\" order by rowid").arg(t));
                q.abre();
                b += t.toUtf8() + ':';
                while (!q.eof()) {
                    for (const QString &campo : q.campos())
                        b += q.campo(campo).toString().toUtf8() + '|';
                    q.siguiente();
                }
            }
        } else {
            b = lee(f);
        }
        r.insert(QDir(carpeta).relativeFilePath(f), b);
    }
    return r;
}

// The files of a company archive as a restore into a plain folder writes
// them, by their path below the company as stored, with their bytes.
QMap<QString, QByteArray> contenidoDelRespaldo(const QString &archivo)
{
    QTemporaryDir fuera;
    OpcionesRestauracion op;
    op.rutaCompleta = true;
    if (!RestauraEnCarpeta(archivo, fuera.path(), op).ok())
        return {};
    return contenido(fuera.path() + "/korvanta/nomarix/Empresa001");
}

QStringList restos(const QString &datos)
{
    return QDir(datos).entryList({".recupera-*", ".respalda-*", "*.restaurando"}, QDir::AllEntries | QDir::Hidden);
}

// Incompressible bytes: stored as they are, so an archive's size does not
// depend on which of them a file holds.
QByteArray azar(int largo, quint32 semilla)
{
    QByteArray b(largo, '\0');
    for (char &c : b) {
        semilla = semilla * 1664525u + 1013904223u;
        c = static_cast<char>(semilla >> 24);
    }
    return b;
}


// An archive written in memory from names and contents, to a file.
void escribeArchivo(const QString &ruta, const QList<QPair<QByteArray, QByteArray>> &entradas)
{
    std::vector<ArchivoARespaldar> lista;
    for (const auto &e : entradas) {
        ArchivoARespaldar a;
        a.nombre = e.first.toStdString();
        a.tamano = e.second.size();
        const std::vector<uint8_t> b(e.second.begin(), e.second.end());
        a.abre = [b] { return std::make_unique<FuenteMemoria>(b); };
        lista.push_back(std::move(a));
    }
    SalidaMemoria s;
    QVERIFY(Respalda(lista, s, {}).ok());
    escribe(ruta, QByteArray(reinterpret_cast<const char *>(s.volumenes[0].data()), static_cast<int>(s.volumenes[0].size())));
}

} // namespace

class TestRespaldoEmpresa : public QObject {
    Q_OBJECT
private slots:
    void nombresDeEntrada();
    void mapeaEntrada_data();
    void mapeaEntrada();
    void respaldaYRecuperaLaMismaEmpresa();
    void recuperaOtraEmpresa();
    void volumenesEnArchivos();
    void nombresComoLosEscribeElPrograma();
    void volumenesEnBucleSeRechazan_data();
    void volumenesEnBucleSeRechazan();
    void archivoHostilNoTocaLaEmpresa_data();
    void archivoHostilNoTocaLaEmpresa();
    void patrones_data();
    void patrones();
    void restauraEnCarpeta_data();
    void restauraEnCarpeta();
    void tablasAfpIsapre();
    void parteTitulo();
    void tamanoDisco_data();
    void tamanoDisco();
    void carpetaPropuesta_data();
    void carpetaPropuesta();
    void carpetaRecuperacionInicial_data();
    void carpetaRecuperacionInicial();
    void empresasParaRespaldo();
    void respaldoEnDiscoLleno_data();
    void respaldoEnDiscoLleno();
    void respaldoIncompletoSeRechaza_data();
    void respaldoIncompletoSeRechaza();
    void recuperacionQueNoTermina_data();
    void recuperacionQueNoTermina();
    void empresaQueNoVuelveASuLugar_data();
    void empresaQueNoVuelveASuLugar();
    void respaldoRechazadoDejaElAnterior_data();
    void respaldoRechazadoDejaElAnterior();
    void basePerdidaNoSeRehaceEnNingunCamino_data();
    void basePerdidaNoSeRehaceEnNingunCamino();
    void mesAdelantadoSeRespaldaYRecupera();
    void archivoDelProgramaSeRecupera_data();
    void archivoDelProgramaSeRecupera();
    void afpIsapreConUnaTablaVacia_data();
    void afpIsapreConUnaTablaVacia();
    void recuperacionApartaLoQueDeshace_data();
    void recuperacionApartaLoQueDeshace();
    void recuperaExactamenteElRespaldo_data();
    void recuperaExactamenteElRespaldo();
    void apartadoEnEsperaSeNombra();
    void respaldoDeVersionAnteriorSeActualiza();
    void respaldoRechazaLoQueLaRecuperacionRechazaria_data();
    void respaldoRechazaLoQueLaRecuperacionRechazaria();
    void nombresEnMinusculasVuelvenComoLosLeeElPrograma();
    void empresaDanadaSeRecupera_data();
    void empresaDanadaSeRecupera();
    void listaAjenaNoSeSigue_data();
    void listaAjenaNoSeSigue();
    void recuperacionCortadaDevuelveSoloSusGrabaciones_data();
    void recuperacionCortadaDevuelveSoloSusGrabaciones();
};

void TestRespaldoEmpresa::nombresDeEntrada()
{
    QCOMPARE(NombreEntrada("Empresa001/Periodo2004/Mes04/tablas.sqlite"),
             QString("c:\\korvanta\\nomarix\\Empresa001\\Periodo2004\\Mes04\\tablas.sqlite"));
    QCOMPARE(NombreEntrada("Empresa001/FiniquitoPendiente.json"), QString("c:\\korvanta\\nomarix\\Empresa001\\FiniquitoPendiente.json"));
    QCOMPARE(ArchivoVolumen("/x/RE_001.BCK", 1), QString("/x/RE_001.BCK"));
    QCOMPARE(ArchivoVolumen("/x/RE_001.BCK", 2), QString("/x/RE_001.002"));
    QCOMPARE(ArchivoVolumen("/x/RE_001.BCK", 1012), QString("/x/RE_001.012"));
    const QDateTime d(QDate(2004, 4, 30), QTime(18, 5, 21));
    QCOMPARE(FechaDos(d), (24 << 25) | (4 << 21) | (30 << 16) | (18 << 11) | (5 << 5) | 10);
    QCOMPARE(DesdeFechaDos(FechaDos(d)), QDateTime(QDate(2004, 4, 30), QTime(18, 5, 20)));
    QCOMPARE(FechaDos(QDateTime(QDate(1979, 12, 31), QTime(0, 0))), -1);
}

void TestRespaldoEmpresa::mapeaEntrada_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("ruta");   // "codigo:relativa", empty when refused
    QTest::newRow("tabla del mes") << "c:\\korvanta\\nomarix\\empresa001\\periodo2004\\mes04\\tablas.sqlite"
                                   << "001:Periodo2004/Mes04/tablas.sqlite";
    QTest::newRow("otra raíz") << "D:\\Programas\\NOMARIX\\EMPRESA002\\Empresa.cfg" << "002:Empresa.cfg";
    QTest::newRow("año") << "c:\\x\\empresa003\\periodo2005\\tablas.sqlite" << "003:Periodo2005/tablas.sqlite";
    QTest::newRow("subir") << "c:\\korvanta\\nomarix\\empresa001\\..\\..\\autoexec.bat" << "";
    QTest::newRow("subir en el nombre") << "c:\\k\\empresa001\\periodo2004\\..cfg" << "";
    QTest::newRow("parte vacía") << "c:\\k\\empresa001\\\\tablas.sqlite" << "";
    QTest::newRow("unidad") << "c:\\k\\empresa001\\c:tablas.sqlite" << "";
    QTest::newRow("control") << QString("c:\\k\\empresa001\\tab\x01las.sqlite") << "";
    QTest::newRow("fotos") << "c:\\k\\empresa001\\fotos\\12345678-k.jpg" << "001:Fotos/12345678-K.jpg";
    QTest::newRow("otra carpeta") << "c:\\k\\empresa001\\contratos\\modelo.doc" << "001:contratos/modelo.doc";
    QTest::newRow("eñe") << QString::fromUtf8("c:\\k\\empresa001\\contratos\\peña.doc")
                         << QString::fromUtf8("001:contratos/peña.doc");
    QTest::newRow("archivos del mes") << "c:\\k\\empresa001\\periodo2004\\mes04\\previred.txt"
                                      << "001:Periodo2004/Mes04/PreviRed.txt";
    QTest::newRow("ccaf") << "c:\\k\\empresa001\\periodo2004\\mes04\\ccaf1.r01" << "001:Periodo2004/Mes04/Ccaf1.r01";
    QTest::newRow("ccaf la araucana") << "c:\\k\\empresa001\\periodo2004\\mes04\\ccafla.txt"
                                      << "001:Periodo2004/Mes04/Ccafla.txt";
    QTest::newRow("mes fuera de un año") << "c:\\k\\empresa001\\mes04\\x.txt" << "001:mes04/x.txt";
    QTest::newRow("subir en una carpeta") << "c:\\k\\empresa001\\fotos\\..\\..\\x.txt" << "";
    QTest::newRow("dispositivo") << "c:\\k\\empresa001\\a|b.txt" << "";
    // The names Windows keeps for its devices, with any extension and in
    // any case; a longer name that begins like one is a name.
    QTest::newRow("dispositivo CON") << "c:\\k\\empresa001\\CON" << "";
    QTest::newRow("dispositivo aux.txt") << "c:\\k\\empresa001\\aux.txt" << "";
    QTest::newRow("dispositivo Com1 en una carpeta") << "c:\\k\\empresa001\\contratos\\Com1.doc" << "";
    QTest::newRow("dispositivo nul como carpeta") << "c:\\k\\empresa001\\nul\\x.txt" << "";
    QTest::newRow("nombre que empieza como un dispositivo") << "c:\\k\\empresa001\\consola.txt" << "001:consola.txt";
    QTest::newRow("com10 no es un dispositivo") << "c:\\k\\empresa001\\com10.txt" << "001:com10.txt";
    QTest::newRow("mes 13, una carpeta más") << "c:\\k\\empresa001\\periodo2004\\mes13\\tablas.sqlite"
                                            << "001:Periodo2004/mes13/tablas.sqlite";
    QTest::newRow("diario") << "c:\\k\\empresa001\\tablas.sqlite-journal" << "";
    QTest::newRow("sin empresa") << "c:\\korvanta\\nomarix\\afp.db" << "";
    QTest::newRow("solo la carpeta") << "c:\\k\\empresa001" << "";
    QTest::newRow("barras unix") << "/etc/empresa001/../../passwd" << "";
    QTest::newRow("carpeta en el mes") << "c:\\k\\empresa001\\periodo2004\\mes04\\x\\tablas.sqlite"
                                       << "001:Periodo2004/Mes04/x/tablas.sqlite";
    QTest::newRow("demasiado hondo") << "c:\\k\\empresa001\\1\\2\\3\\4\\5\\6\\7\\8\\x.txt" << "";
    // Earlier versions kept the settlement's list of later folders in lower
    // case: it gets its name back, so that a start finds it.
    QTest::newRow("lista del finiquito") << "c:\\k\\empresa001\\finiquitopendiente.json" << "001:FiniquitoPendiente.json";
    // An archive that keeps names as the program wrote them (its company
    // folder spelled so): every name stays as stored, whatever it is.
    QTest::newRow("nombres guardados") << "c:\\korvanta\\nomarix\\Empresa001\\Periodo2004\\Mes04\\MovimientoPendiente.json"
                                       << "001:Periodo2004/Mes04/MovimientoPendiente.json";
    QTest::newRow("nombres guardados, carpeta del usuario") << "c:\\korvanta\\nomarix\\Empresa001\\Contratos\\Modelo.DOC"
                                                           << "001:Contratos/Modelo.DOC";
    // The year's folder and a file the program reads get its spelling, or
    // the restored company could not be read.
    QTest::newRow("nombres guardados, en minúsculas") << "c:\\korvanta\\nomarix\\Empresa001\\periodo2004\\zona.cfg"
                                                     << "001:Periodo2004/zona.cfg";
    QTest::newRow("nombres guardados, todo en minúsculas")
        << "c:\\korvanta\\nomarix\\Empresa001\\periodo2004\\mes04\\movimientopendiente.json"
        << "001:Periodo2004/Mes04/MovimientoPendiente.json";
    QTest::newRow("nombres guardados, subir") << "c:\\korvanta\\nomarix\\Empresa001\\Periodo2004\\..\\..\\x.cfg" << "";
    QTest::newRow("nombres guardados, unidad") << "c:\\korvanta\\nomarix\\Empresa001\\C:x.cfg" << "";
    QTest::newRow("nombres guardados, diario") << "c:\\korvanta\\nomarix\\Empresa001\\Periodo2004\\tablas.sqlite-mj0A1B2C3D" << "";
}

void TestRespaldoEmpresa::mapeaEntrada()
{
    QFETCH(QString, nombre);
    QFETCH(QString, ruta);
    const auto r = MapeaEntrada(nombre);
    QCOMPARE(r ? r->codigo + ':' + r->relativa : QString(), ruta);
}

void TestRespaldoEmpresa::respaldaYRecuperaLaMismaEmpresa()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    escribe(emp.mes + "/zona.cfg", "[Zona]\nAcoge=1\n");
    // The super-journal a killed closing left beside the company's database:
    // neither archived nor carried into the restored company.
    const QString superJournal = emp.carpeta + "/tablas.sqlite-mj1A2B3C9F0";
    escribe(superJournal, "x");
    // Nor the save journals an earlier restore left set aside in the
    // company (the program's own work, which a restore refuses).
    QDir().mkpath(emp.carpeta + "/Grabaciones a medias");
    escribe(emp.carpeta + "/Grabaciones a medias/Grabacion-x.pendiente", "{}");
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    QList<int> porcentajes;
    AvisosRespaldo avisos;
    avisos.progreso = [&](const QString &, int p) {
        porcentajes << p;
        return true;
    };
    QVERIFY(RespaldaEmpresa("001", archivo, "MARZO@\\COMERCIAL [1-9], 30-04-2004", NivelCompresion::clMax, 0, avisos).ok());
    QCOMPARE(porcentajes.last(), 100);
    const ResultadoLectura info = InformacionArchivo(archivo);
    QCOMPARE(QString::fromStdString(info.cabecera.titulo), QString("MARZO@\\COMERCIAL [1-9], 30-04-2004"));
    {
        QTemporaryDir fuera;
        OpcionesRestauracion op;
        op.rutaCompleta = true;
        const ResultadoCarpeta todo = RestauraEnCarpeta(archivo, fuera.path(), op);
        QVERIFY(todo.ok());
        QVERIFY(todo.restaurados.size() >= 5);
        QVERIFY2(todo.restaurados.filter("-mj").isEmpty() && todo.restaurados.filter("Grabacion").isEmpty(),
                 qPrintable(todo.restaurados.join(' ')));
    }
    const auto antes = contenido(emp.carpeta, true);

    // The clerk loses an employee and the zone setting, and writes a file
    // the archive does not hold, then restores: the company is the archive,
    // and what it held goes whole to the folder set aside.
    db::Consulta(emp.mes, "delete from personal").ejecuta();
    QFile::remove(emp.mes + "/zona.cfg");
    escribe(emp.carpeta + "/sobrante.txt", "x");
    db::cierraConexiones();
    const auto reemplazado = contenido(emp.carpeta);
    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.codigoArchivo, QString("001"));
    QCOMPARE(valor(emp.mes, "select PER_NOMBRE from personal").toString(), QString("JUAN"));
    auto esperado = antes;
    esperado.remove("tablas.sqlite-mj1A2B3C9F0");
    esperado.remove("Grabaciones a medias/Grabacion-x.pendiente");
    QCOMPARE(contenido(emp.carpeta, true), esperado);
    QCOMPARE(contenido(r.apartado), reemplazado);
    QVERIFY(restos(e.carpeta()).isEmpty());
}

void TestRespaldoEmpresa::recuperaOtraEmpresa()
{
    EntornoPrueba e;
    const Empresa otra = creaEmpresa(e, 2004, 4, {empleado("05555555-5", "ROJAS", "LUIS")}, "002");
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_002.BCK";
    QVERIFY(RespaldaEmpresa("002", archivo, "T", NivelCompresion::clMax, 0, {}).ok());
    const Empresa activa = creaEmpresa(e, 2005, 1, {empleado("01234567-8", "PEREZ", "JUAN")}, "005");
    const ResultadoRestauracion r = RestauraEmpresa(archivo, "005", {});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.codigoArchivo, QString("002"));
    QCOMPARE(valor(e.carpeta() + "Empresa005/Periodo2004/Mes04", "select PER_NOMBRE from personal").toString(), QString("LUIS"));
    // The archive's files went over the active company, which works in the
    // archive's month; its own later year is set aside, never merged into.
    QVERIFY(!QFileInfo::exists(activa.anio));
    QCOMPARE(valor(r.apartado + "/Periodo2005/Mes01", "select PER_NOMBRE from personal").toString(), QString("JUAN"));
    QCOMPARE(valor(otra.mes, "select PER_NOMBRE from personal").toString(), QString("LUIS"));
}

void TestRespaldoEmpresa::volumenesEnArchivos()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QByteArray datos = azar(120000, 99);
    escribe(emp.carpeta + "/Programa.cfg", datos);
    const QString archivo = e.subcarpeta("A") + "/RE_001.BCK";
    QList<int> pedidos;
    AvisosRespaldo avisos;
    avisos.pideVolumen = [&](int n) {
        pedidos << n;
        return true;
    };
    QVERIFY(RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 60000, avisos).ok());
    QVERIFY(pedidos.size() >= 2);
    QVERIFY(QFile::exists(e.carpeta() + "A/RE_001.002"));
    QFile::remove(emp.carpeta + "/Programa.cfg");
    pedidos.clear();
    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", avisos);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QVERIFY(lee(emp.carpeta + "/Programa.cfg") == datos);
    QVERIFY(pedidos.isEmpty());   // every volume was there
}

void TestRespaldoEmpresa::nombresComoLosEscribeElPrograma()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    // The month's declaration files, a photo, a file the program writes
    // that no list of names knows, and a folder of the clerk's own with a
    // name in Spanish.
    escribe(emp.mes + "/PreviRed.txt", "linea previred\r\n");
    escribe(emp.mes + "/Ccaf1.r01", "ccaf\r\n");
    escribe(emp.mes + "/Ccafla.txt", "la araucana\r\n");
    escribe(emp.mes + "/LibroRemuneraciones.PDF", "pdf");
    QDir().mkpath(emp.carpeta + "/Fotos");
    escribe(emp.carpeta + "/Fotos/12345678-K.jpg", "jpg");
    QDir().mkpath(emp.carpeta + QString::fromUtf8("/Contratos/Año 2004"));
    escribe(emp.carpeta + QString::fromUtf8("/Contratos/Año 2004/Muñoz.doc"), "contrato");
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(RespaldaEmpresa("001", archivo, QString::fromUtf8("PEÑA LTDA."), NivelCompresion::clMax, 0, {}).ok());
    // Names are stored as the program wrote them, in Windows-1252.
    const QByteArray bytes = lee(archivo);
    QVERIFY(bytes.contains("c:\\korvanta\\nomarix\\Empresa001\\Periodo2004\\Mes04\\PreviRed.txt"));
    QVERIFY(bytes.contains("\\Mes04\\LibroRemuneraciones.PDF"));
    QVERIFY(bytes.contains("\\Contratos\\A\xF1o 2004\\Mu\xF1oz.doc"));
    QCOMPARE(QByteArray::fromStdString(InformacionArchivo(archivo).cabecera.titulo), QByteArray("PE\xD1" "A LTDA."));
    QCOMPARE(TextoArchivo(InformacionArchivo(archivo).cabecera.titulo), QString::fromUtf8("PEÑA LTDA."));
    const auto antes = contenido(emp.carpeta, true);

    // The company is still listed (a company deleted is not restored).
    inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NOMBRE", QString::fromUtf8("PEÑA LTDA.")}});
    db::cierraConexiones();
    QDir(emp.carpeta).removeRecursively();
    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // Every name as it was written, every byte back.
    QCOMPARE(contenido(emp.carpeta, true), antes);
    QVERIFY(restos(e.carpeta()).isEmpty());
}

void TestRespaldoEmpresa::volumenesEnBucleSeRechazan_data()
{
    QTest::addColumn<QString>("siguiente");
    QTest::newRow("el mismo volumen") << "002";
    QTest::newRow("el primero") << "001";
}

void TestRespaldoEmpresa::volumenesEnBucleSeRechazan()
{
    QFETCH(QString, siguiente);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const auto i32 = [](qint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    const auto txt = [&](const QByteArray &t) { return i32(qint32(t.size())) + t; };
    const QByteArray ec2("EC2\0", 4);
    const QByteArray datos(16384, 'x');
    // A file that goes on in volume 2, which sends the reader to itself or
    // back to the first volume: read for ever, it would fill the disk.
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    escribe(archivo, txt("T") + i32(1 << 24) + i32(1) + txt("c:\\korvanta\\nomarix\\empresa001\\Programa.cfg") + i32(-1)
                         + ec2 + i32(-16384) + datos + i32(0) + txt("NEXT:DISK002"));
    escribe(e.carpeta() + "Respaldo/RE_001.002", ec2 + i32(-16384) + datos + i32(0) + txt("NEXT:DISK" + siguiente.toLatin1()));
    db::cierraConexiones();
    const auto antes = contenido(e.carpeta());
    QList<int> pedidos;
    AvisosRespaldo avisos;
    avisos.pideVolumen = [&](int n) {
        pedidos << n;
        return pedidos.size() < 50;
    };
    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", avisos);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, int(ErrorTipoArchivo));
    QVERIFY2(r.mensaje.contains("fuera de orden"), qPrintable(r.mensaje));
    db::cierraConexiones();
    QCOMPARE(contenido(e.carpeta()), antes);
    QVERIFY(restos(e.carpeta()).isEmpty());
    QVERIFY(!QFileInfo::exists(emp.carpeta + "/Programa.cfg"));
}

void TestRespaldoEmpresa::archivoHostilNoTocaLaEmpresa_data()
{
    QTest::addColumn<Entradas>("entradas");
    QTest::addColumn<int>("cortar");
    QTest::addColumn<QString>("mensaje");
    const QByteArray raiz = "c:\\korvanta\\nomarix\\";
    using L = Entradas;
    QTest::newRow("sube de carpeta") << L{{raiz + "empresa001\\Empresa.cfg", "[Periodo]\n"},
                                          {raiz + "empresa001\\..\\..\\fuera.txt", "x"}} << 0 << "no pertenece a una empresa";
    QTest::newRow("base dañada") << L{{raiz + "empresa001\\tablas.sqlite", "no es una base"}} << 0 << "que está dañada";
    // The company's own databases stand for their bytes ("@empresa",
    // "@anio", "@mes"): an archive whole but for the one file of the row.
    const QByteArray c = raiz + "empresa001\\", a = c + "periodo2004\\", m = a + "mes04\\";
    const auto archivoCon = [&](const QByteArray &empresa, const QByteArray &anio, const QByteArray &mes) {
        return L{{c + "Empresa.cfg", "[Periodo]\r\nAnual=2004\r\nMensual=04\r\n"},
                 {c + "tablas.sqlite", empresa}, {a + "tablas.sqlite", anio}, {m + "tablas.sqlite", mes}};
    };
    QTest::newRow("año de un byte") << archivoCon("@empresa", "x", "@mes") << 0
                                    << "una base de datos que está dañada:\rPeriodo2004/tablas.sqlite\r";
    QTest::newRow("mes de un byte") << archivoCon("@empresa", "@anio", "x") << 0
                                    << "una base de datos que está dañada:\rPeriodo2004/Mes04/tablas.sqlite\r";
    QTest::newRow("mes cortado") << archivoCon("@empresa", "@anio", "@mes-corto") << 0 << "que está dañada:\rPeriodo2004/Mes04/";
    QTest::newRow("el año en el mes") << archivoCon("@empresa", "@anio", "@anio") << 0
                                      << "que no es la de un mes:\rPeriodo2004/Mes04/tablas.sqlite\r";
    QTest::newRow("el mes en el año") << archivoCon("@empresa", "@mes", "@mes") << 0
                                      << "que no es la de un año:\rPeriodo2004/tablas.sqlite\r";
    QTest::newRow("el mes en la empresa") << archivoCon("@mes", "@anio", "@mes") << 0 << "que no es la de una empresa:\rtablas.sqlite\r";
    // A later version's archive: its tables at a structure this version
    // does not know, or recorded in a form no version writes, or the mark
    // of a later program; refused before anything is brought up to date.
    const QString noSe = "El respaldo no se puede recuperar con esta versión del programa (6): la base de datos ";
    QTest::newRow("empresa de tablas posteriores")
        << archivoCon("@empresa-esquema99", "@anio", "@mes") << 0
        << noSe + "tablas.sqlite del respaldo registra la versión 99 de sus tablas, posterior a la 5, la última que esta "
                  "versión del programa conoce. Puede haberlo hecho una versión posterior: instale en este equipo la "
                  "versión más reciente del programa, la misma que usan los demás equipos, y recupérelo con ella.\r";
    QTest::newRow("mes con la versión en texto")
        << archivoCon("@empresa", "@anio", "@mes-esquema-texto") << 0
        << noSe + "Periodo2004/Mes04/tablas.sqlite del respaldo registra la versión de sus tablas como \"cinco\", que esta "
                  "versión del programa no reconoce.";
    QTest::newRow("año de un programa posterior")
        << archivoCon("@empresa", "@anio-programa7", "@mes") << 0
        << noSe + "Periodo2004/tablas.sqlite del respaldo fue escrita por la versión 7 del programa, posterior a esta (6).";
    QTest::newRow("empresa con la marca del programa en texto")
        << archivoCon("@empresa-programa-texto", "@anio", "@mes") << 0
        << noSe + "tablas.sqlite del respaldo registra la versión del programa que la escribió de una forma que esta "
                  "versión no reconoce (tabla version_programa: \"siete\").";
    QTest::newRow("base fuera de lugar") << L{{c + "contratos\\tablas.sqlite", "@mes"}} << 0
                                         << "no está en la carpeta de la empresa, de un año ni de un mes:\rcontratos/tablas.sqlite";
    QTest::newRow("archivo y carpeta de un nombre")
        << L{{c + "periodo2004", "x"}, {a + "tablas.sqlite", "@anio"}} << 0
        << "un archivo y una carpeta con el mismo nombre:\rPeriodo2004/tablas.sqlite";
    QTest::newRow("carpeta y archivo de un nombre")
        << L{{m + "tablas.sqlite", "@mes"}, {c + "PERIODO2004\\MES04", "x"}} << 0
        << "un archivo y una carpeta con el mismo nombre:\rPeriodo2004/MES04";
    QTest::newRow("dos empresas") << L{{raiz + "empresa001\\Empresa.cfg", "a"}, {raiz + "empresa002\\Empresa.cfg", "b"}} << 0
                                  << "una sola empresa";
    // Two spellings of one name: one would take the other's place, or a
    // file would land in the month the company reads, never read there.
    QTest::newRow("Empresa.cfg en dos grafías")
        << L{{c + "Empresa.cfg", "[Periodo]\r\nAnual=2004\r\nMensual=04\r\n"}, {c + "EMPRESA.CFG", "x"}} << 0
        << "El respaldo contiene los archivos Empresa.cfg y EMPRESA.CFG, con el mismo nombre salvo mayúsculas y minúsculas";
    QTest::newRow("mes en dos grafías")
        << L{{c + "Empresa.cfg", "[Periodo]\r\nAnual=2004\r\nMensual=04\r\n"}, {c + "tablas.sqlite", "@empresa"},
             {a + "tablas.sqlite", "@anio"}, {m + "tablas.sqlite", "@mes"}, {c + "Periodo2004\\MES04\\zona.cfg", "[Zona]"}}
        << 0 << "El respaldo contiene las carpetas periodo2004 y Periodo2004, con el mismo nombre salvo mayúsculas y minúsculas";
    QTest::newRow("archivo de Windows") << L{{raiz + "empresa001\\personal.db", "paradox"}} << 0 << "Windows";
    // The program's own working files, in a whole company otherwise: a save
    // journal (set aside with a company a restore replaced, or anywhere),
    // the list a restore follows.
    const QString deTrabajo = "que es del trabajo del propio programa";
    QTest::newRow("diario apartado por una recuperación")
        << archivoCon("@empresa", "@anio", "@mes") + L{{c + "Grabaciones a medias\\Grabacion-x.pendiente", "{}"}} << 0
        << "El respaldo contiene el archivo Grabaciones a medias/Grabacion-x.pendiente, " + deTrabajo;
    QTest::newRow("carpeta de diarios apartados en un mes")
        << archivoCon("@empresa", "@anio", "@mes") + L{{m + "grabaciones a medias\\nota.txt", "x"}} << 0 << deTrabajo;
    QTest::newRow("diario de una grabación")
        << archivoCon("@empresa", "@anio", "@mes") + L{{c + "Grabacion-x.pendiente", "{}"}} << 0
        << "El respaldo contiene el archivo Grabacion-x.pendiente, " + deTrabajo;
    QTest::newRow("lista de una recuperación")
        << archivoCon("@empresa", "@anio", "@mes") + L{{c + "apartar.restauracion", "Empresa002.apartado-20260101-000000\n"}}
        << 0 << "El respaldo contiene el archivo apartar.restauracion, " + deTrabajo;
    // No backup writes "/" in a name: it is refused, not taken for a folder.
    QTest::newRow("barra en un nombre")
        << archivoCon("@empresa", "@anio", "@mes") + L{{c + "contratos/modelo.doc", "x"}} << 0
        << "El respaldo contiene el archivo c:\\korvanta\\nomarix\\empresa001\\contratos/modelo.doc, con una barra (/) en el nombre";
    // A copy cut short: the archive named, where it breaks, nothing changed.
    QTest::newRow("cortado") << L{{raiz + "empresa001\\Empresa.cfg", QByteArray(40000, 'a')}} << 100
                             << "El respaldo @archivo está dañado o incompleto: termina antes de tiempo, en el archivo Empresa.cfg.\r";
    QTest::newRow("empresa cortada a la mitad") << archivoCon("@empresa", "@anio", "@mes") << -2
                                                << "El respaldo @archivo está dañado o incompleto: termina antes de tiempo, "
                                                   "en el archivo Periodo2004/Mes04/tablas.sqlite.\r";
    QTest::newRow("vacío") << L{} << 0 << "El respaldo @archivo está incompleto: no trae ningún archivo.\r";
}

void TestRespaldoEmpresa::archivoHostilNoTocaLaEmpresa()
{
    QFETCH(Entradas, entradas);
    QFETCH(int, cortar);   // bytes of the archive kept; -2: half of it
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    db::cierraConexiones();
    // The bytes of a copy of the database of `carpeta` whose `tabla` holds
    // `valor` alone in `columna`, as another version would record it.
    const auto conVersion = [](const QString &carpeta, const QString &tabla, const QString &columna, const QString &valor) {
        QTemporaryDir t;
        QFile::copy(db::archivoBase(carpeta), db::archivoBase(t.path()));
        db::Consulta(t.path(), QStringLiteral("create table if not exists %1 (%2 Integer)").arg(tabla, columna)).ejecuta();
        db::Consulta(t.path(), QStringLiteral("delete from %1").arg(tabla)).ejecuta();
        db::Consulta(t.path(), QStringLiteral("insert into %1 (%2) values (%3)").arg(tabla, columna, valor)).ejecuta();
        db::cierraConexionesBajo(t.path());
        return lee(db::archivoBase(t.path()));
    };
    const QMap<QByteArray, QByteArray> bases{
        {"@empresa", lee(db::archivoBase(emp.carpeta))},
        {"@anio", lee(db::archivoBase(emp.anio))},
        {"@mes", lee(db::archivoBase(emp.mes))},
        {"@mes-corto", lee(db::archivoBase(emp.mes)).left(4096)},
        {"@empresa-esquema99", conVersion(emp.carpeta, "version_esquema", "version", "99")},
        {"@mes-esquema-texto", conVersion(emp.mes, "version_esquema", "version", "'cinco'")},
        {"@anio-programa7", conVersion(emp.anio, "version_programa", "minima", "7")},
        {"@empresa-programa-texto", conVersion(emp.carpeta, "version_programa", "minima", "'siete'")}};
    for (auto &entrada : entradas)
        entrada.second = bases.value(entrada.second, entrada.second);
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    escribeArchivo(archivo, entradas);
    if (cortar) {
        QByteArray b = lee(archivo);
        escribe(archivo, b.left(cortar > 0 ? cortar : b.size() / 2));
    }
    db::cierraConexiones();
    const auto antes = contenido(e.carpeta());
    QList<int> porcentajes;
    AvisosRespaldo avisos;
    avisos.progreso = [&](const QString &, int p) {
        porcentajes << p;
        return true;
    };
    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", avisos);
    QVERIFY(!r.ok);
    mensaje.replace("@archivo", QDir::toNativeSeparators(QFileInfo(archivo).absoluteFilePath()));
    QVERIFY2(r.mensaje.contains(mensaje), qPrintable(r.mensaje));
    QVERIFY2(r.mensaje.endsWith("\rNo se recuperó nada: la empresa quedó como estaba."), qPrintable(r.mensaje));
    // An archive that could not be read does not show itself read whole.
    if (r.error)
        QVERIFY(!porcentajes.contains(100));
    db::cierraConexiones();
    QCOMPARE(contenido(e.carpeta()), antes);
    QVERIFY(restos(e.carpeta()).isEmpty());
    QVERIFY(!QFile::exists(QDir(e.carpeta()).absoluteFilePath("../fuera.txt")));
}

void TestRespaldoEmpresa::patrones_data()
{
    QTest::addColumn<QStringList>("patrones");
    QTest::addColumn<QStringList>("archivos");
    // The tree: x/a.txt, x/B.DB, x/RE_001.BCK (the archive), x/d.db/e.txt,
    // x/d.db/g.db, x/sub/c.txt, x/sub/f.db.
    QTest::newRow("todo con subcarpetas") << QStringList{"x/*.* /s"}
                                          << QStringList{"a.txt", "B.DB", "d.db/e.txt", "d.db/g.db", "sub/c.txt", "sub/f.db"};
    QTest::newRow("máscara: solo entra en carpetas que calzan") << QStringList{"x/*.db /S"}
                                                                 << QStringList{"B.DB", "d.db/g.db"};
    QTest::newRow("sin /s") << QStringList{"x/*.txt"} << QStringList{"a.txt"};
    QTest::newRow("una vez cada archivo") << QStringList{"x/sub/c.txt", "x/sub/*.*", "x/./sub/c.txt"}
                                          << QStringList{"sub/c.txt", "sub/f.db"};
    QTest::newRow("un archivo") << QStringList{"x/b.db"} << QStringList{"B.DB"};
    QTest::newRow("nada") << QStringList{"x/*.xls /s", "x/falta.txt"} << QStringList{};
}

void TestRespaldoEmpresa::patrones()
{
    QFETCH(QStringList, patrones);
    QFETCH(QStringList, archivos);
    QTemporaryDir t;
    const QString x = t.filePath("x");
    for (const char *c : {"/d.db", "/sub"})
        QDir().mkpath(x + c);
    for (const char *f : {"/a.txt", "/B.DB", "/RE_001.BCK", "/d.db/e.txt", "/d.db/g.db", "/sub/c.txt", "/sub/f.db"})
        escribe(x + f, "x");
    QStringList absolutos;
    for (const QString &p : patrones)
        absolutos << t.filePath(p);
    QStringList relativos;
    for (const QString &a : ExpandeEntradas(absolutos, x + "/RE_001.BCK"))
        relativos << QDir(x).relativeFilePath(a);
    QCOMPARE(relativos, archivos);
}

void TestRespaldoEmpresa::restauraEnCarpeta_data()
{
    QTest::addColumn<bool>("rutaCompleta");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QStringList>("escritos");   // below the folder; "*" marks the file that existed
    // The archive holds c:\a\b\c.db (2004-04-30) and c:\a\d.txt; the folder
    // already has c.db (older) and d.txt (newer) where the row puts them.
    QTest::newRow("ruta completa") << true << int(ModoRestauracion::rmAll) << QStringList{"a/b/c.db", "a/d.txt"};
    QTest::newRow("solo el nombre") << false << int(ModoRestauracion::rmAll) << QStringList{"c.db", "d.txt"};
    QTest::newRow("más nuevos") << true << int(ModoRestauracion::rmNewer) << QStringList{"a/b/c.db"};
    QTest::newRow("sin sobrescribir") << true << int(ModoRestauracion::rmNoOverwrite) << QStringList{};
    QTest::newRow("existentes más nuevos") << false << int(ModoRestauracion::rmExistingNewer) << QStringList{"c.db"};
}

void TestRespaldoEmpresa::restauraEnCarpeta()
{
    QFETCH(bool, rutaCompleta);
    QFETCH(int, modo);
    QFETCH(QStringList, escritos);
    QTemporaryDir t;
    const QString archivo = t.filePath("x.bck");
    const qint32 fecha = (24 << 25) | (4 << 21) | (30 << 16) | (18 << 11) | (5 << 5) | 10;   // 2004-04-30 18:05:20
    std::vector<ArchivoARespaldar> lista;
    for (const char *n : {"c:\\a\\b\\c.db", "c:\\a\\d.txt"}) {
        ArchivoARespaldar a;
        a.nombre = n;
        a.fecha = fecha;
        a.tamano = 5;
        a.abre = [] { return std::make_unique<FuenteMemoria>(std::vector<uint8_t>{'n', 'u', 'e', 'v', 'o'}); };
        lista.push_back(std::move(a));
    }
    SalidaMemoria s;
    QVERIFY(Respalda(lista, s, {}).ok());
    escribe(archivo, QByteArray(reinterpret_cast<const char *>(s.volumenes[0].data()), qsizetype(s.volumenes[0].size())));

    const QString destino = t.filePath("T");
    const QString c = rutaCompleta ? "/a/b/c.db" : "/c.db", d = rutaCompleta ? "/a/d.txt" : "/d.txt";
    QDir().mkpath(QFileInfo(destino + c).absolutePath());
    escribe(destino + c, "viejo");
    escribe(destino + d, "viejo");
    const auto fija = [](const QString &f, const QDateTime &m) {
        QFile x(f);
        QVERIFY(x.open(QIODevice::ReadWrite));
        QVERIFY(x.setFileTime(m, QFileDevice::FileModificationTime));
    };
    fija(destino + c, QDateTime(QDate(2003, 1, 1), QTime(0, 0)));
    fija(destino + d, QDateTime(QDate(2010, 1, 1), QTime(0, 0)));

    OpcionesRestauracion op;
    op.modo = static_cast<ModoRestauracion>(modo);
    op.rutaCompleta = rutaCompleta;
    const ResultadoCarpeta r = RestauraEnCarpeta(archivo, destino, op);
    QVERIFY(r.ok());
    QStringList hechos;
    for (const QString &f : r.restaurados)
        hechos << QDir(destino).relativeFilePath(f);
    QCOMPARE(hechos, escritos);
    for (const QString &f : escritos) {
        QCOMPARE(lee(destino + '/' + f), QByteArray("nuevo"));
        QCOMPARE(QFileInfo(destino + '/' + f).lastModified(), QDateTime(QDate(2004, 4, 30), QTime(18, 5, 20)));
    }

    // The per-file call moves one file, skips the other, and cannot send
    // one out of the folder; a stored name that climbs is refused.
    if (modo == int(ModoRestauracion::rmAll) && rutaCompleta) {
        op.alRestaurar = [](QString &destinoArchivo, int32_t f, bool &restaurar) {
            QCOMPARE(f, (24 << 25) | (4 << 21) | (30 << 16) | (18 << 11) | (5 << 5) | 10);
            if (destinoArchivo.endsWith("c.db"))
                destinoArchivo.replace("c.db", "otro.db");
            else
                restaurar = false;
        };
        const ResultadoCarpeta r2 = RestauraEnCarpeta(archivo, destino, op);
        QVERIFY(r2.ok());
        QCOMPARE(r2.restaurados, QStringList{QDir(destino).absoluteFilePath("a/b/otro.db")});
        op.alRestaurar = [](QString &destinoArchivo, int32_t, bool &) { destinoArchivo += "/../../../../fuera.txt"; };
        const ResultadoCarpeta r3 = RestauraEnCarpeta(archivo, destino, op);
        QCOMPARE(r3.rechazados.size(), 2);
        QVERIFY(!QFile::exists(t.filePath("fuera.txt")));
        ArchivoARespaldar sube;
        sube.nombre = "c:\\a\\..\\..\\..\\fuera.txt";
        sube.abre = [] { return std::make_unique<FuenteMemoria>(std::vector<uint8_t>{}); };
        SalidaMemoria s2;
        std::vector<ArchivoARespaldar> l2;
        l2.push_back(sube);
        QVERIFY(Respalda(l2, s2, {}).ok());
        escribe(archivo, QByteArray(reinterpret_cast<const char *>(s2.volumenes[0].data()), qsizetype(s2.volumenes[0].size())));
        op.alRestaurar = {};
        const ResultadoCarpeta r4 = RestauraEnCarpeta(archivo, destino, op);
        QCOMPARE(r4.rechazados, QStringList{"c:\\a\\..\\..\\..\\fuera.txt"});
        QVERIFY(!QFile::exists(t.filePath("fuera.txt")) && !QFile::exists(QFileInfo(t.path()).absolutePath() + "/fuera.txt"));
    }
}

void TestRespaldoEmpresa::tablasAfpIsapre()
{
    EntornoPrueba e;
    creaEmpresa(e, 2004, 4, {});
    const QString archivo = e.subcarpeta("x") + "/AFP_Isapre.bck";
    QVERIFY(RespaldaAfpIsapre(archivo).ok());
    db::Consulta(e.carpeta(), "update afp set AFP_COTIZA = 99").ejecuta();
    db::Consulta(e.carpeta(), "delete from isapre").ejecuta();
    const ResultadoRestauracion r = RecuperaAfpIsapre(archivo);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(valor(e.carpeta(), "select AFP_COTIZA from afp").toDouble(), 10.0);
    QCOMPARE(valor(e.carpeta(), "select ISA_NOMBRE from isapre").toString(), QString("BANMEDICA"));

    // A company archive is not a fund and insurer archive: nothing changes.
    const QString empresa = e.subcarpeta("y") + "/RE_001.BCK";
    QVERIFY(RespaldaEmpresa("001", empresa, "T", NivelCompresion::clMax, 0, {}).ok());
    db::Consulta(e.carpeta(), "update afp set AFP_COTIZA = 11").ejecuta();
    const ResultadoRestauracion mal = RecuperaAfpIsapre(empresa);
    QVERIFY(!mal.ok);
    QVERIFY(mal.mensaje.contains("AFP e Isapres"));
    QCOMPARE(valor(e.carpeta(), "select AFP_COTIZA from afp").toDouble(), 11.0);

    // A fund added since, which a worker of the month now has: the restore
    // would delete it from under him, and is refused as its deletion is.
    const QString mes = carpetaMesDe("001", 2004, 4);
    inserta(e.carpeta(), "afp", {{"AFP_CODIGO", "02"}, {"AFP_NOMBRE", "CUPRUM"}, {"AFP_COTIZA", 11.44}});
    inserta(mes, "personal", {{"PER_NUMRUT", "01234567-8"}, {"PER_APEPAT", "PEREZ"}, {"PER_APEMAT", "SOTO"},
                              {"PER_NOMBRE", "JUAN"}, {"AFP_CODIGO", "02"}});
    const ResultadoRestauracion usada = RecuperaAfpIsapre(archivo);
    QVERIFY(!usada.ok);
    QCOMPARE(usada.mensaje, QString("El respaldo no trae la A.F.P. 02, que la lista tiene ahora: recuperarlo la eliminaría. "
                                    "No se puede eliminar la A.F.P. 02: la tiene el trabajador PEREZ SOTO JUAN (01234567-8) del "
                                    "mes de trabajo. Cámbiele la A.F.P. antes de eliminarla.\rNo se recuperó nada: las tablas "
                                    "de AFP e Isapres quedaron como estaban."));
    QCOMPARE(valor(e.carpeta(), "select count(*) from afp").toInt(), 2);
    QCOMPARE(valor(e.carpeta(), "select AFP_COTIZA from afp where AFP_CODIGO = '01'").toDouble(), 11.0);
}

void TestRespaldoEmpresa::parteTitulo()
{
    QCOMPARE(ParteTitulo("MARZO@\\COMERCIAL [1-9]", "@\\", 1), QString("MARZO"));
    QCOMPARE(ParteTitulo("MARZO@\\COMERCIAL [1-9]", "@\\", 2), QString("COMERCIAL [1-9]"));
    QCOMPARE(ParteTitulo("SIN SEPARADOR", "@\\", 1), QString("SIN SEPARADOR"));
    QCOMPARE(ParteTitulo("SIN SEPARADOR", "@\\", 2), QString());
    const QDateTime momento(QDate(2027, 1, 5), QTime(9, 1, 34));
    QCOMPARE(TituloAutomatico("COMERCIAL", "1-9", momento, "dd/MM/yyyy"), QString("COMERCIAL [1-9], 05/01/2027 09:01:34"));
    QCOMPARE(TituloAutomatico("COMERCIAL", "1-9", momento, ""), QString("COMERCIAL [1-9], 05/01/2027 09:01:34"));
    QCOMPARE(TituloAutomatico("C", "1-9", momento, "d-MMM-yyyy"), QString("C [1-9], 5-ene-2027 09:01:34"));
}

// The folders below a temporary root: the data folder "datos" with its own
// "Documents", a home "casa" with its documents, "datos2" (a name that only
// begins like the data folder's) and "enlace", a link to the data folder.
void TestRespaldoEmpresa::tamanoDisco_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("haciaArriba");
    QTest::addColumn<QString>("texto");
    const qint64 mb = 1024 * 1024;
    // 17 MB and a byte needed, 17 MB less a byte free: never both "17".
    QTest::newRow("necesario apenas sobre 17 MB") << 17 * mb + 1 << true << "17,1 MB";
    QTest::newRow("libre apenas bajo 17 MB") << 17 * mb - 1 << false << "16,9 MB";
    QTest::newRow("décimo exacto") << 17 * mb + mb / 10 * 3 + 4 << false << "17,3 MB";
    QTest::newRow("10 MB justos") << 10 * mb << true << "10,0 MB";
    // Below 10 MB, whole KB with thousands marked.
    QTest::newRow("bajo 10 MB hacia arriba") << 10 * mb - 1 << true << "10.240 KB";
    QTest::newRow("bajo 10 MB hacia abajo") << 10 * mb - 1 << false << "10.239 KB";
    QTest::newRow("un byte libre") << qint64(1) << false << "0 KB";
    QTest::newRow("un byte necesario") << qint64(1) << true << "1 KB";
    QTest::newRow("miles de MB") << 2048 * mb + mb / 2 << true << "2.048,5 MB";
}

// A no-room refusal shows what is needed rounded up and what is free rounded
// down, to a tenth of a MB, or in KB below 10 MB.
void TestRespaldoEmpresa::tamanoDisco()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, haciaArriba);
    QFETCH(QString, texto);
    QCOMPARE(TamanoDisco(bytes, haciaArriba), texto);
}

void TestRespaldoEmpresa::carpetaPropuesta_data()
{
    QTest::addColumn<QStringList>("candidatas");
    QTest::addColumn<QString>("propuesta");
    QTest::newRow("los documentos") << QStringList{"casa/Documents", "casa"} << "casa/Documents";
    QTest::newRow("sin documentos, la casa") << QStringList{"casa/NoExiste", "casa"} << "casa";
    QTest::newRow("documentos dentro de los datos") << QStringList{"datos/Documents", "casa"} << "casa";
    QTest::newRow("la casa es la carpeta de datos") << QStringList{"datos/Documents", "datos"} << "";
    QTest::newRow("un enlace a los datos") << QStringList{"enlace", "casa"} << "casa";
    QTest::newRow("un nombre que empieza igual") << QStringList{"datos2"} << "datos2";
    QTest::newRow("ninguna") << QStringList{} << "";
}

void TestRespaldoEmpresa::carpetaPropuesta()
{
    QFETCH(QStringList, candidatas);
    QFETCH(QString, propuesta);
    QTemporaryDir raiz;
    const QDir r(raiz.path());
    for (const char *c : {"datos/Documents", "casa/Documents", "datos2"})
        QVERIFY(r.mkpath(c));
    QVERIFY(QFile::link(r.filePath("datos"), r.filePath("enlace")));
    QStringList rutas;
    for (const QString &c : candidatas)
        rutas << r.filePath(c);
    // An empty expectation: the folder that holds the data folder.
    QCOMPARE(CarpetaRespaldoPropuesta(r.filePath("datos") + '/', rutas),
             propuesta.isEmpty() ? QDir::cleanPath(raiz.path()) : r.filePath(propuesta));
}

void TestRespaldoEmpresa::carpetaRecuperacionInicial_data()
{
    QTest::addColumn<QStringList>("existen");
    QTest::addColumn<QString>("ultima");   // the folder last used, as remembered
    QTest::addColumn<QString>("inicial");
    QTest::newRow("donde escribe el respaldo") << QStringList{"casa/Respaldo", "datos/Respaldo"} << "" << "casa/Respaldo";
    QTest::newRow("la de versiones anteriores") << QStringList{"datos/Respaldo"} << "" << "datos/Respaldo";
    QTest::newRow("ninguna: la propuesta") << QStringList{} << "" << "casa";
    QTest::newRow("la última usada") << QStringList{"casa/Respaldo", "pendrive"} << "pendrive" << "pendrive";
    QTest::newRow("la última ya no existe") << QStringList{"casa/Respaldo"} << "pendrive" << "casa/Respaldo";
}

void TestRespaldoEmpresa::carpetaRecuperacionInicial()
{
    QFETCH(QStringList, existen);
    QFETCH(QString, ultima);
    QFETCH(QString, inicial);
    QTemporaryDir raiz;
    const QDir r(raiz.path());
    QVERIFY(r.mkpath("casa") && r.mkpath("datos"));
    for (const QString &c : existen)
        QVERIFY(r.mkpath(c));
    QCOMPARE(CarpetaRecuperacionInicial(r.filePath("datos") + '/', r.filePath("casa"), ultima.isEmpty() ? QString() : r.filePath(ultima)),
             r.filePath(inicial));
    // Only listed: no folder was made for it.
    for (const char *c : {"casa/Respaldo", "datos/Respaldo"})
        QCOMPARE(r.exists(c), existen.contains(c));
}

void TestRespaldoEmpresa::empresasParaRespaldo()
{
    EntornoPrueba e;
    VerificaTablasSistema(e.carpeta());
    for (const char *c : {"002", "A01", "001", "1"})
        inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", c}, {"EMP_NOMBRE", QString("EMPRESA ") + c}, {"EMP_NUMRUT", "1-9"}});
    const EmpresasRespaldo r = EmpresasParaRespaldo(e.carpeta());
    QStringList validas, invalidas;
    for (const EmpresaRespaldo &x : r.validas)
        validas << x.codigo + '=' + x.nombre + '=' + x.rut;
    for (const EmpresaRespaldo &x : r.invalidas)
        invalidas << x.codigo;
    QCOMPARE(validas, QStringList({"001=EMPRESA 001=1-9", "002=EMPRESA 002=1-9"}));
    QCOMPARE(invalidas, QStringList({"1", "A01"}));
    QCOMPARE(TextoEmpresasOmitidas(r.invalidas),
             QString("No se respaldaron las siguientes empresas: su código no es de tres dígitos.\r"
                     "Código \"1\": EMPRESA 1\rCódigo \"A01\": EMPRESA A01"));
    QCOMPARE(TextoEmpresasOmitidas(r.invalidas.mid(1)),
             QString("No se respaldó la siguiente empresa: su código no es de tres dígitos.\rCódigo \"A01\": EMPRESA A01"));
    QCOMPARE(TextoEmpresasOmitidas({}), QString());
}

void TestRespaldoEmpresa::respaldoEnDiscoLleno_data()
{
    QTest::addColumn<bool>("afpIsapre");
    QTest::addColumn<int>("volumen");    // bytes of a volume, 0 for one of any size
    QTest::addColumn<QString>("falla");  // the volume the disk fills on: "BCK" the first, "ult" the last
    QTest::addColumn<int>("limite");     // bytes of it that fit; -1: all but the last one
    QTest::newRow("al empezar") << false << 0 << "BCK" << 0;
    QTest::newRow("a mitad de un bloque") << false << 0 << "BCK" << 30000;
    QTest::newRow("al terminar") << false << 0 << "BCK" << -1;
    QTest::newRow("en el último volumen") << false << 60000 << "ult" << 0;
    QTest::newRow("AFP e Isapres") << true << 0 << "bck" << 100;
}

// A backup onto a disk that fills up says so, in words that name the file and
// the full disk, and the archive it would have replaced keeps every byte.
void TestRespaldoEmpresa::respaldoEnDiscoLleno()
{
    QFETCH(bool, afpIsapre);
    QFETCH(int, volumen);
    QFETCH(QString, falla);
    QFETCH(int, limite);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    escribe(emp.carpeta + "/Programa.cfg", azar(120000, 7));
    const QString carpeta = e.subcarpeta("Respaldo");
    const QString archivo = carpeta + (afpIsapre ? "/AFP_Isapre.bck" : "/RE_001.BCK");
    const auto respalda = [&] {
        return afpIsapre ? RespaldaAfpIsapre(archivo)
                         : RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, volumen, {});
    };
    QVERIFY(respalda().ok());
    QMap<QString, QByteArray> antes;
    for (const QString &f : QDir(carpeta).entryList(QDir::Files))
        antes.insert(f, lee(carpeta + '/' + f));
    QVERIFY(antes.size() == 1 || volumen > 0);
    if (volumen > 0)
        QVERIFY(antes.size() >= 3);
    QStringList volumenes = antes.keys();
    volumenes.removeOne(QFileInfo(archivo).fileName());
    const QString queFalla = falla == "ult" ? volumenes.last() : QFileInfo(archivo).fileName();
    const qint64 tope = limite >= 0 ? limite : antes.value(queFalla).size() - 1;

    // Other data of the same size: the new archive would differ.
    escribe(emp.carpeta + "/Programa.cfg", azar(120000, 8));
    db::Consulta(e.carpeta(), "update afp set AFP_COTIZA = 12").ejecuta();
    ResultadoRun r;
    {
        DiscoLleno lleno(queFalla, tope);
        r = respalda();
    }
    QVERIFY(!r.ok());
    QCOMPARE(r.error, int(ErrorEscribir));
    const QString motivo = QString::fromStdString(r.motivo);
    QVERIFY2(motivo.contains(queFalla) && motivo.contains("el disco está lleno"), qPrintable(motivo));
    QCOMPARE(lee(carpeta + '/' + queFalla), antes.value(queFalla));
    if (volumen == 0) {
        QCOMPARE(QDir(carpeta).entryList(QDir::Files), antes.keys());
        QCOMPARE(lee(archivo), antes.value(QFileInfo(archivo).fileName()));
    } else {
        // The volumes before it went onto their own media; no half volume is left.
        QCOMPARE(QDir(carpeta).entryList(QDir::Files), antes.keys());
    }
}

void TestRespaldoEmpresa::respaldoIncompletoSeRechaza_data()
{
    QTest::addColumn<QString>("falta");     // the entry left out of the archive, or "vacío" for the month's empty
    QTest::addColumn<QString>("mensaje");   // empty: restored
    const QString inicio = "El respaldo no trae toda la empresa: ";
    const QString queda = "\rNo se recuperó nada: la empresa quedó como estaba.";
    QTest::newRow("sin la base de la empresa")
        << "tablas.sqlite" << inicio + "la base de datos tablas.sqlite no está en el respaldo, pero es la de la empresa." + queda;
    QTest::newRow("sin el año")
        << "periodo2004\\tablas.sqlite"
        << inicio + "la base de datos Periodo2004/tablas.sqlite no está en el respaldo, pero es la de un año en que trabajó la empresa."
               + queda;
    QTest::newRow("sin el mes en que trabaja")
        << "periodo2004\\mes04\\tablas.sqlite"
        << inicio + "la base de datos Periodo2004/Mes04/tablas.sqlite no está en el respaldo, pero es la del mes en que trabaja la empresa."
               + queda;
    QTest::newRow("el mes en que trabaja vacío")
        << "vacío"
        << inicio + "la base de datos Periodo2004/Mes04/tablas.sqlite está vacía en el respaldo, pero es la del mes en que trabaja la empresa."
               + queda;
    QTest::newRow("sin Empresa.cfg")
        << "Empresa.cfg" << inicio + "le falta el archivo Empresa.cfg, que dice el mes en que trabaja la empresa." + queda;
    // An earlier version's archive lacks the months after its working month.
    QTest::newRow("sin los meses siguientes") << "periodo2004\\mes05\\tablas.sqlite" << "";
}

// A restore gives back exactly the archive: one that does not hold a whole
// company (a database its own Empresa.cfg says the company wrote, or that
// file itself) is refused in words before anything is replaced.
void TestRespaldoEmpresa::respaldoIncompletoSeRechaza()
{
    QFETCH(QString, falta);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString mayo = e.subcarpeta("Empresa001/Periodo2004/Mes05");
    CreaTablasMensuales(mayo);
    QDir().mkpath(emp.carpeta + "/Contratos");
    escribe(emp.carpeta + "/Contratos/Modelo.doc", "modelo de hoy");
    db::cierraConexiones();
    const QByteArray c = "c:\\korvanta\\nomarix\\empresa001\\";
    Entradas entradas{{c + "Empresa.cfg", lee(emp.carpeta + "/Empresa.cfg")},
                      {c + "contratos\\modelo.doc", "modelo de 2004"},
                      {c + "tablas.sqlite", lee(db::archivoBase(emp.carpeta))},
                      {c + "periodo2004\\tablas.sqlite", lee(db::archivoBase(emp.anio))},
                      {c + "periodo2004\\mes04\\tablas.sqlite", lee(db::archivoBase(emp.mes))},
                      {c + "periodo2004\\mes05\\tablas.sqlite", lee(db::archivoBase(mayo))}};
    for (auto &x : entradas)
        if (falta == "vacío" && x.first.endsWith("mes04\\tablas.sqlite"))
            x.second.clear();
    entradas.removeIf([&](const auto &x) { return x.first == c + falta.toLatin1(); });
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    escribeArchivo(archivo, entradas);
    const auto antes = contenido(e.carpeta());
    const auto empresa = contenido(emp.carpeta);

    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    db::cierraConexiones();
    if (mensaje.isEmpty()) {
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        QCOMPARE(lee(emp.carpeta + "/contratos/modelo.doc"), QByteArray("modelo de 2004"));
        QVERIFY(!QFileInfo::exists(emp.carpeta + "/Contratos"));
        QVERIFY(!QFileInfo::exists(mayo));
        QCOMPARE(contenido(r.apartado), empresa);
    } else {
        QVERIFY(!r.ok);
        QCOMPARE(r.mensaje, mensaje);
        QCOMPARE(contenido(e.carpeta()), antes);
    }
    QVERIFY(restos(e.carpeta()).isEmpty());
}

void TestRespaldoEmpresa::recuperacionQueNoTermina_data()
{
    QTest::addColumn<QString>("falla");    // the file the disk fills on, or "solo lectura"
    QTest::addColumn<int>("limite");       // bytes of it that fit
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("carpeta de solo lectura") << "solo lectura" << 0 << "solo lectura";
    QTest::newRow("disco lleno a mitad del respaldo") << "Programa.cfg" << 20000 << "el disco está lleno";
    QTest::newRow("disco lleno al anotar la carpeta apartada") << "apartar.restauracion" << 0 << "el disco está lleno";
    // The disk cannot hold the archive and the company at once: the numbers
    // on a line of their own.
    QTest::newRow("sin espacio para recuperar")
        << "sin espacio" << 0 << "No hay espacio suficiente en el disco de los datos para recuperar el respaldo:\rSe necesitan ";
    // The staging folder cannot be made: which one and the system's reason.
    QTest::newRow("carpeta de trabajo sin permiso")
        << "etapa" << EACCES << ".recupera-@: la carpeta @datos es de solo lectura o no tiene permiso para escribir en ella.\r";
    QTest::newRow("carpeta de trabajo en disco lleno") << "etapa" << ENOSPC << ".recupera-@: el disco está lleno.\r";
}

// A restore that cannot finish says why and leaves the company as it was,
// with no staging folder and no set-aside company folder behind.
void TestRespaldoEmpresa::recuperacionQueNoTermina()
{
    QFETCH(QString, falla);
    QFETCH(int, limite);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    escribe(emp.carpeta + "/Programa.cfg", azar(120000, 3));
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {}).ok());
    // Written after the backup: the restore would set it aside with the rest.
    escribe(emp.mes + "/zona.cfg", "[Zona]\r\nAcoge=1\r\n");
    db::Consulta(emp.mes, "delete from personal").ejecuta();
    db::cierraConexiones();
    const auto antes = contenido(e.carpeta());

    const bool soloLectura = falla == "solo lectura";
    bool comoRoot = false;
#ifdef Q_OS_UNIX
    comoRoot = geteuid() == 0;
#endif
    const QFileDevice::Permissions permisos = QFileInfo(emp.carpeta).permissions();
    if (soloLectura && comoRoot) {
        // Permissions do not stop root: the move of the live tree aside
        // fails as it does in a folder without write permission.
        PruebaMueveCarpeta = [](const QString &, const QString &hacia) { return !hacia.endsWith(".restaurando"); };
    } else if (soloLectura) {
        QFile::setPermissions(emp.carpeta, permisos & ~(QFileDevice::WriteOwner | QFileDevice::WriteGroup
                                                        | QFileDevice::WriteOther | QFileDevice::WriteUser));
    }
    if (falla == "sin espacio")
        PruebaEspacioLibre = [](const QString &) { return qint64(1024 * 1024); };
    if (falla == "etapa")
        PruebaCreaCarpetaTrabajo = [limite](const QString &) { return std::error_code(limite, std::generic_category()); };
    ResultadoRestauracion r;
    {
        DiscoLleno lleno(soloLectura || falla == "sin espacio" || falla == "etapa" ? QString("/ninguno") : falla, limite);
        r = RestauraEmpresa(archivo, "001", {});
    }
    PruebaMueveCarpeta = nullptr;
    PruebaEspacioLibre = nullptr;
    PruebaCreaCarpetaTrabajo = nullptr;
    QFile::setPermissions(emp.carpeta, permisos);

    QVERIFY(!r.ok);
    if (falla == "etapa") {
        // The folder tried, whatever its random part.
        const QString datos = QDir::toNativeSeparators(QDir(e.carpeta()).absolutePath());
        mensaje.replace("@datos", datos);
        r.mensaje.replace(QRegularExpression("\\.recupera-[0-9a-z]+:"), ".recupera-@:");
        mensaje.prepend(datos + QDir::separator());
        QVERIFY2(r.mensaje.startsWith("El respaldo no ha sido recuperado, intentelo de nuevo...\rNo se pudo crear la carpeta de trabajo "),
                 qPrintable(r.mensaje));
    }
    QVERIFY2(r.mensaje.contains(mensaje) && r.mensaje.contains("la empresa quedó como estaba"), qPrintable(r.mensaje));
    // The archive and the company take a few hundred KB beyond the 16 MB
    // kept free; 1 MB is free.
    if (falla == "sin espacio")
        QVERIFY2(r.mensaje.contains(QRegularExpression("\rSe necesitan 16,[1-9] MB y hay 1\\.024 KB libres\\.")), qPrintable(r.mensaje));
    db::cierraConexiones();
    QCOMPARE(contenido(e.carpeta()), antes);
    QVERIFY(restos(e.carpeta()).isEmpty());
}

void TestRespaldoEmpresa::empresaQueNoVuelveASuLugar_data()
{
    QTest::addColumn<QString>("lleno");   // the file the disk fills on, if any
    // The company set aside, the note of where it goes cannot be written.
    QTest::newRow("sin espacio para anotar la carpeta apartada") << "apartar.restauracion";
    // The company set aside, the restored one cannot be moved in.
    QTest::newRow("la recuperada no entra") << "";
}

// A restore that set the company aside and then cannot go on, nor move the
// company back (the folder in use, no permission): nothing is restored, and
// it says where the company waits and that the next start puts it back,
// which that start does, whole.
void TestRespaldoEmpresa::empresaQueNoVuelveASuLugar()
{
    QFETCH(QString, lleno);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {}).ok());
    escribe(emp.mes + "/zona.cfg", "[Zona]\r\nAcoge=1\r\n");
    db::cierraConexiones();
    const auto antes = contenido(emp.carpeta);
    const QString vivo = QDir(emp.carpeta).absolutePath();
    // Nothing moves into the company's place.
    PruebaMueveCarpeta = [vivo](const QString &, const QString &hacia) { return QDir(hacia).absolutePath() != vivo; };
    ResultadoRestauracion r;
    {
        DiscoLleno disco(lleno.isEmpty() ? QString("/ninguno") : lleno, 0);
        r = RestauraEmpresa(archivo, "001", {});
    }
    PruebaMueveCarpeta = nullptr;
    QVERIFY(!r.ok);
    const QString aparte = QDir(CarpetaApartadaRestauracion("001")).absolutePath();
    QVERIFY2(r.mensaje.endsWith(QStringLiteral("No se recuperó nada, pero la carpeta de la empresa no se pudo devolver a su "
                                               "lugar ahora: quedó entera en la carpeta %1, y la próxima vez que se inicie el "
                                               "programa volverá a %2, como estaba. Hasta entonces la empresa no puede usarse.")
                                    .arg(QDir::toNativeSeparators(aparte), QDir::toNativeSeparators(vivo))),
             qPrintable(r.mensaje));
    QVERIFY(!QFileInfo::exists(vivo));
    // The next start.
    CompletaCambiosEmpresas();
    QCOMPARE(contenido(emp.carpeta), antes);
    QVERIFY(!QFileInfo::exists(aparte));
    QVERIFY(restos(e.carpeta()).isEmpty());
}

void TestRespaldoEmpresa::respaldoRechazadoDejaElAnterior_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("empresa eliminada") << "eliminada" << "No se encontraron los datos de la empresa 001 en ";
    QTest::newRow("sin la base de la empresa") << "sin base" << "@empresa/tablas.sqlite no existe, pero es la de la empresa.\r";
    QTest::newRow("mes sin empleados ni movimientos") << "sin personal" << "Mes04/tablas.sqlite no es la de un mes.\r";
    QTest::newRow("año sin préstamos") << "sin prestamo" << "Periodo2004/tablas.sqlite no es la de un año.\r";
    // A database SQLite would read as empty, or cannot read whole, is named;
    // the month comes first in the archive.
    QTest::newRow("año de un byte") << "anio 1 byte" << "@empresa/Periodo2004/tablas.sqlite está dañada.\r";
    QTest::newRow("año y mes de un byte") << "anio y mes 1 byte" << "@empresa/Periodo2004/Mes04/tablas.sqlite está dañada.\r";
    QTest::newRow("mes cortado en su primera página") << "mes 1 pagina" << "@empresa/Periodo2004/Mes04/tablas.sqlite está dañada.\r";
    QTest::newRow("año con páginas de basura") << "anio basura" << "@empresa/Periodo2004/tablas.sqlite está dañada.\r";
    // A database the company's Empresa.cfg says was written (the year and
    // month worked, a closed month, the month its closing led to) is never
    // taken for one never written: emptied, rebuilt without tables or gone,
    // it is named and the last archive stays. The year holds annual records
    // and a loan, March is closed.
    QTest::newRow("año de 0 bytes")
        << "anio 0 bytes" << "@empresa/Periodo2004/tablas.sqlite está vacía, pero es la de un año en que trabajó la empresa.\r";
    QTest::newRow("mes cerrado de 0 bytes")
        << "cerrado 0 bytes" << "@empresa/Periodo2004/Mes03/tablas.sqlite está vacía, pero es la de un mes cerrado.\r";
    QTest::newRow("año sin tablas")
        << "anio sin tablas" << "@empresa/Periodo2004/tablas.sqlite no tiene tablas, pero es la de un año en que trabajó la empresa.\r";
    QTest::newRow("mes de trabajo de 0 bytes")
        << "trabajo 0 bytes" << "@empresa/Periodo2004/Mes04/tablas.sqlite está vacía, pero es la del mes en que trabaja la empresa.\r";
    QTest::newRow("mes cerrado sin base")
        << "cerrado sin base" << "@empresa/Periodo2004/Mes03/tablas.sqlite no existe, pero es la de un mes cerrado.\r";
    // Reopened March: April, where March's closing led, is neither closed
    // nor worked, and still was written.
    QTest::newRow("mes siguiente a un cierre sin tablas")
        << "siguiente sin tablas"
        << "@empresa/Periodo2004/Mes04/tablas.sqlite no tiene tablas, pero es la del mes al que pasó la empresa al cerrar el anterior.\r";
    QTest::newRow("empresa de 0 bytes") << "empresa 0 bytes" << "@empresa/tablas.sqlite está vacía, pero es la de la empresa.\r";
    QTest::newRow("empresa sin tablas") << "empresa sin tablas" << "@empresa/tablas.sqlite no tiene tablas, pero es la de la empresa.\r";
    // The staging folder of the copies cannot be made: which, and why.
    QTest::newRow("sin carpeta de copias")
        << "sin carpeta" << ": la carpeta @datos es de solo lectura o no tiene permiso para escribir en ella.\r";
    // The copies are taken on the data folder's disk: 16 MB are kept free
    // beyond the company's few kilobytes.
    QTest::newRow("sin espacio para las copias")
        << "sin espacio" << "No hay espacio en el disco de los datos para las copias del respaldo: se necesitan 16,2 MB libres en @datos y hay 1.024 KB.\r";
    QTest::newRow("el disco se llena al copiar")
        << "disco lleno" << "No hay espacio en el disco de los datos para las copias del respaldo: se necesitan 16,2 MB libres en @datos.\r";
    QTest::newRow("AFP e Isapres sin filas") << "afp e isapre vacias" << "Las tablas de AFP e Isapres no tienen datos";
    QTest::newRow("Isapres sin tabla") << "sin isapre" << "No existe la tabla de Isapres";
}

// A backup that would hold nothing of the company (or an archive a restore
// refuses) is refused before anything is written: the last good archive
// keeps every byte, and no copy stays behind.
void TestRespaldoEmpresa::respaldoRechazadoDejaElAnterior()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const bool tablas = caso == QLatin1String("afp e isapre vacias") || caso == QLatin1String("sin isapre");
    const QString carpeta = e.subcarpeta("Respaldo");
    const QString archivo = carpeta + (tablas ? "/AFP_Isapre.bck" : "/RE_001.BCK");
    const auto respalda = [&] {
        return tablas ? RespaldaAfpIsapre(archivo) : RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {});
    };
    const bool cerrado = caso.startsWith(QLatin1String("cerrado")), siguiente = caso.startsWith(QLatin1String("siguiente"));
    if (cerrado || siguiente || caso.startsWith(QLatin1String("anio "))) {
        for (int i = 1; i <= 80; ++i)
            inserta(emp.anio, "resanual", {{"PER_NUMRUT", "01234567-8"}, {"RES_NUMMES", QString::number(i % 12 + 1)}, {"RES_SUELDO", i}});
        inserta(emp.anio, "prestamo", {{"PER_NUMRUT", "01234567-8"}, {"PRE_NUMERO", 1}, {"PRE_MONTO", 90000}});
    }
    // March closed (April worked); or February reopened, March still closed.
    const auto creaMes = [&](const QString &carpeta) {
        QVERIFY(QDir().mkpath(carpeta));
        CreaTablasMensuales(carpeta);
        inserta(carpeta, "personal", empleado("01234567-8", "PEREZ", "JUAN"));
    };
    if (cerrado || siguiente) {
        creaMes(emp.anio + "/Mes03");
        if (siguiente)
            creaMes(emp.anio + "/Mes02");
        escribe(emp.carpeta + "/Empresa.cfg", siguiente ? "[Periodo]\nAnual=2004\nMensual=02\n[Cierres]\nMes200402=0\nMes200403=1\n"
                                                        : "[Periodo]\nAnual=2004\nMensual=04\n[Cierres]\nMes200403=1\n");
    }
    QVERIFY(respalda().ok());
    const QByteArray bueno = lee(archivo);
    QVERIFY(bueno.size() > 100);
    // The database a written one of these cases loses.
    QString perdida;
    if (caso.endsWith(QLatin1String("0 bytes")) || caso.endsWith(QLatin1String("sin tablas")))
        perdida = caso.startsWith(QLatin1String("anio"))  ? emp.anio
                : caso.startsWith(QLatin1String("cerrado")) ? emp.anio + "/Mes03"
                : caso.startsWith(QLatin1String("empresa")) ? emp.carpeta
                                                            : emp.mes;

    if (caso == QLatin1String("eliminada")) {
        db::cierraConexiones();
        QVERIFY(QDir(emp.carpeta).removeRecursively());
    } else if (caso == QLatin1String("sin base")) {
        db::cierraConexiones();
        QVERIFY(QFile::remove(db::archivoBase(emp.carpeta)));
    } else if (caso == QLatin1String("sin personal")) {
        db::Consulta(emp.mes, "drop table personal").ejecuta();
        db::Consulta(emp.mes, "drop table MOVIMIEN").ejecuta();
    } else if (caso == QLatin1String("sin prestamo")) {
        db::Consulta(emp.anio, "drop table PRESTAMO").ejecuta();
    } else if (caso.endsWith(QLatin1String("1 byte")) || caso == QLatin1String("mes 1 pagina") || caso == QLatin1String("anio basura")) {
        db::cierraConexiones();
        const auto corta = [](const QString &carpeta, qint64 largo) { QVERIFY(QFile::resize(db::archivoBase(carpeta), largo)); };
        if (caso.startsWith(QLatin1String("anio")) && caso.endsWith(QLatin1String("1 byte")))
            corta(emp.anio, 1);
        if (caso.endsWith(QLatin1String("mes 1 byte")))
            corta(emp.mes, 1);
        if (caso == QLatin1String("mes 1 pagina"))
            corta(emp.mes, 4096);
        if (caso == QLatin1String("anio basura")) {
            // Every page after the first overwritten: the file keeps its size and header.
            QByteArray b = lee(db::archivoBase(emp.anio));
            QVERIFY(b.size() > 4096);
            for (qsizetype i = 4096; i < b.size(); ++i)
                b[i] = char(0xA5 ^ (i & 0x3F));
            escribe(db::archivoBase(emp.anio), b);
        }
    } else if (!perdida.isEmpty()) {
        // Emptied, or rebuilt without its tables (a whole database of none);
        // then a start, its activation and the table upgrade run over it as
        // they do before any backup the clerk asks for from the menus.
        QVERIFY(DanaBase(perdida, caso.endsWith(QLatin1String("0 bytes"))));
        const qint64 tamano = QFileInfo(db::archivoBase(perdida)).size();
        ini::ArchivoIni(e.carpeta() + "Programa.cfg").escribeTexto("Empresa", "Codigo", "001");
        inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NUMRUT", "76123456-7"}, {"EMP_NOMBRE", "COMERCIAL SUR"}});
        const inicio::EmpresaCargada cargada = inicio::CargaEmpresaActiva();
        inicio::CompletaCarpetaMes();
        QVERIFY(!actualiza::ActualizaTablas());
        // The company stays active, for the clerk to restore it; the start
        // names every database emptied, and the ones it opens without tables.
        QCOMPARE(estado::CodEmpresa, QString("001"));
        const QString nombradas = cargada.basesDanadas.join('\n');
        QString nombre = mensaje.chopped(2);
        nombre.replace("@empresa", QDir::toNativeSeparators(QDir(emp.carpeta).absolutePath()));
        if (caso == QLatin1String("siguiente sin tablas"))
            QVERIFY2(nombradas.isEmpty(), qPrintable(nombradas));
        else
            QVERIFY2(nombradas == "La base de datos " + nombre + ": sus datos se perdieron y el sistema no le crea tablas nuevas.\r"
                                      "Recupere el último respaldo de la empresa en \"Herramientas / Recuperar Datos de la Empresa\".",
                     qPrintable(nombradas));
        db::cierraConexiones();
        QCOMPARE(QFileInfo(db::archivoBase(perdida)).size(), tamano);
        QVERIFY(db::tablas(perdida).isEmpty());
    } else if (caso == QLatin1String("cerrado sin base")) {
        db::cierraConexiones();
        QVERIFY(QFile::remove(db::archivoBase(emp.anio + "/Mes03")));
    } else if (caso == QLatin1String("sin carpeta")) {
        PruebaCreaCarpetaTrabajo = [](const QString &) { return std::make_error_code(std::errc::read_only_file_system); };
    } else if (caso == QLatin1String("sin espacio")) {
        PruebaEspacioLibre = [](const QString &) { return qint64(1024 * 1024); };
    } else if (caso == QLatin1String("afp e isapre vacias")) {
        db::Consulta(e.carpeta(), "delete from afp").ejecuta();
        db::Consulta(e.carpeta(), "delete from isapre").ejecuta();
    } else if (caso == QLatin1String("sin isapre")) {
        db::Consulta(e.carpeta(), "drop table isapre").ejecuta();
    }
    ResultadoRun r;
    {
        // Every file the process writes stops at 8 KB: the copy of the
        // month's database, the first one taken, fails.
        std::optional<DiscoLleno> lleno;
        if (caso == QLatin1String("disco lleno"))
            lleno.emplace(DiscoLleno::Forma::LimiteSistema, 8192);
        r = respalda();
    }
    PruebaEspacioLibre = nullptr;
    PruebaCreaCarpetaTrabajo = nullptr;
    QVERIFY(!r.ok());
    QVERIFY(r.rechazado);
    mensaje.replace("@empresa", QDir::toNativeSeparators(QDir(emp.carpeta).absolutePath()));
    mensaje.replace("@datos", QDir::toNativeSeparators(QDir(e.carpeta()).absolutePath()));
    const QString motivo = QString::fromStdString(r.motivo);
    QVERIFY2(motivo.contains(mensaje), r.motivo.c_str());
    // After the reason, on a line of its own and capitalised, or after it
    // on the same line.
    QVERIFY2(motivo.endsWith("\rNo se hizo el respaldo y el respaldo anterior quedó como estaba.")
                 || (!motivo.contains('\r') && motivo.endsWith(": no se hizo el respaldo y el respaldo anterior quedó como estaba.")),
             r.motivo.c_str());
    if (caso == QLatin1String("sin carpeta"))
        QVERIFY2(motivo.startsWith("No se pudo crear la carpeta de trabajo "
                                   + QDir::toNativeSeparators(QDir(e.carpeta()).absolutePath() + "/.respalda-")),
                 r.motivo.c_str());
    QCOMPARE(lee(archivo), bueno);
    QCOMPARE(QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QFileInfo(archivo).fileName()});
    QVERIFY(restos(e.carpeta()).isEmpty());
}

// A month ahead of the working one holds only the movements entered ahead
// for it, and a month database never written holds nothing: the backup
// keeps the first and leaves out the second, and its restore is accepted.
void TestRespaldoEmpresa::basePerdidaNoSeRehaceEnNingunCamino_data()
{
    QTest::addColumn<QString>("bajo");      // the database's folder below the company's
    QTest::addColumn<DanoBase>("dano");
    QTest::addColumn<QString>("palabras");  // what it is and what is wrong with it
    const struct {
        const char *nombre, *bajo, *que;
    } bases[] = {{"empresa", "", "es la de la empresa"},
                 {"año", "/Periodo2004", "es la de un año en que trabajó la empresa"},
                 {"mes de trabajo", "/Periodo2004/Mes04", "es la del mes en que trabaja la empresa"}};
    const struct {
        const char *nombre;
        DanoBase dano;
        const char *dicho;
    } danos[] = {{"de 0 bytes", DanoBase::Vacia, "está vacía"},
                 {"sin tablas", DanoBase::SinTablas, "no tiene tablas"},
                 {"sin su archivo", DanoBase::Falta, "no existe"}};
    for (const auto &b : bases)
        for (const auto &d : danos)
            QTest::addRow("%s %s", b.nombre, d.nombre)
                << QString(b.bajo) << d.dano << QString::fromUtf8(d.dicho) + ", pero " + QString::fromUtf8(b.que);
}

// A database the company wrote and lost (emptied, left without tables,
// deleted) is never made again nor given tables by any path a clerk takes
// from the menus: the start, the table upgrade, the income certificate's
// return to the working month, the closing, the closing of every company,
// the backup. Each leaves the file as it found it (a missing one missing),
// the clerk is told which database and the way back, and the last archive
// keeps every byte.
void TestRespaldoEmpresa::basePerdidaNoSeRehaceEnNingunCamino()
{
    QFETCH(QString, bajo);
    QFETCH(DanoBase, dano);
    QFETCH(QString, palabras);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    inserta(emp.anio, "resanual", {{"PER_NUMRUT", "01234567-8"}, {"RES_NUMMES", "3"}, {"RES_SUELDO", 300000}});
    inserta(emp.carpeta, "contrato", {{"CON_NUMRUT", "01234567-8"}, {"CON_CARGO", "BODEGUERO"}});
    inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NUMRUT", "76123456-7"}, {"EMP_NOMBRE", "COMERCIAL SUR"}});
    ini::ArchivoIni(e.carpeta() + "Programa.cfg").escribeTexto("Empresa", "Codigo", "001");
    // The template a month without movement types is given, as the start
    // makes it.
    QVERIFY(CreaTiposMovPlantilla(e.carpeta()));
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {}).ok());
    const QByteArray bueno = lee(archivo);

    const QString perdida = emp.carpeta + bajo;
    QVERIFY(DanaBase(perdida, dano));
    const QString base = db::archivoBase(perdida);
    // The file's bytes, or nothing when there is no file.
    const auto bytes = [&]() -> std::optional<QByteArray> {
        db::cierraConexiones();
        return QFileInfo::exists(base) ? std::optional(lee(base)) : std::nullopt;
    };
    const std::optional<QByteArray> antes = bytes();
    const auto comoEstaba = [&] { return bytes() == antes; };
    const QString texto = "La base de datos " + QDir::toNativeSeparators(QFileInfo(base).absoluteFilePath()) + ' ' + palabras
                        + ": sus datos se perdieron y el sistema no le crea tablas nuevas.\r"
                          "Recupere el último respaldo de la empresa en \"Herramientas / Recuperar Datos de la Empresa\".";

    // The start and its activation: the company stays active for its
    // restore, and the loss is said.
    const inicio::EmpresaCargada cargada = inicio::CargaEmpresaActiva(QDate(2004, 6, 1));
    inicio::CompletaCarpetaMes();
    QCOMPARE(estado::CodEmpresa, QString("001"));
    QVERIFY2(cargada.basesDanadas == QStringList{texto}, qPrintable(cargada.basesDanadas.join(" // ")));
    QVERIFY2(comoEstaba(), "el inicio");

    QVERIFY(!actualiza::ActualizaTablas());
    QVERIFY2(comoEstaba(), "la actualización de tablas");

    // The income certificate moves the period for its report, then comes
    // back to the working month.
    precondiciones::RestauraPeriodo(RPeriodo::de(2004, 4), true);
    QVERIFY2(comoEstaba(), "la vuelta del certificado de rentas");

    QString dicho;
    try {
        cierre::EjecutaCierreMes("001", RPeriodo::de(2004, 4), {});
    } catch (const cierre::ErrorCierre &x) {
        dicho = x.texto;
    }
    QVERIFY2(dicho.startsWith(texto), qPrintable(dicho));
    QVERIFY2(comoEstaba(), "el cierre");
    QVERIFY(!EmpresaCfg(emp.carpeta).cierresMes(2004, 4));

    // The closing of every company leaves this one out, saying why.
    const std::vector<cierre::EmpresaACerrar> todas = cierre::RevisaEmpresasCierre(QDate(2004, 6, 1));
    QCOMPARE(todas.size(), size_t(1));
    QVERIFY2(todas.front().motivo.contains(texto), qPrintable(todas.front().motivo));
    QVERIFY2(comoEstaba(), "el cierre de todas las empresas");

    const ResultadoRun r = RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {});
    QVERIFY(!r.ok() && r.rechazado);
    const QString motivo = QString::fromStdString(r.motivo);
    QVERIFY2(motivo.startsWith(texto.left(texto.indexOf(": sus datos")) + ".\r"), r.motivo.c_str());
    QCOMPARE(lee(archivo), bueno);
    QVERIFY2(comoEstaba(), "el respaldo");
}

void TestRespaldoEmpresa::mesAdelantadoSeRespaldaYRecupera()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString mayo = e.subcarpeta("Empresa001/Periodo2004/Mes05");
    const QString junio = e.subcarpeta("Empresa001/Periodo2004/Mes06");
    db::Consulta(mayo, "create table MOVIMIEN (PER_NUMRUT char(10), MOV_CODIGO char(2), MOV_MONTO numeric(10))").ejecuta();
    db::Consulta(mayo, "insert into MOVIMIEN values ('01234567-8', '10', 5000)").ejecuta();
    escribe(db::archivoBase(junio), "");
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    const ResultadoRun r = RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {});
    QVERIFY2(r.ok(), r.motivo.c_str());

    db::Consulta(mayo, "delete from MOVIMIEN").ejecuta();
    db::Consulta(emp.mes, "delete from personal").ejecuta();
    const ResultadoRestauracion rr = RestauraEmpresa(archivo, "001", {});
    QVERIFY2(rr.ok, qPrintable(rr.mensaje));
    QCOMPARE(valor(mayo, "select MOV_MONTO from MOVIMIEN").toInt(), 5000);
    QCOMPARE(valor(emp.mes, "select PER_NOMBRE from personal").toString(), QString("JUAN"));
    // June's database, never written, is not in the archive: the month
    // is set aside as it was, never given tables.
    QVERIFY(!QFileInfo::exists(junio));
    const QString apartada = db::archivoBase(rr.apartado + "/Periodo2004/Mes06");
    QVERIFY(QFileInfo::exists(apartada));
    QCOMPARE(QFileInfo(apartada).size(), 0);
}

void TestRespaldoEmpresa::archivoDelProgramaSeRecupera_data()
{
    QTest::addColumn<QString>("caso");
    // A company that was not activated since `seccion` came: its backup is
    // taken and restored; activation completes the table.
    QTest::newRow("empresa sin seccion") << "sin seccion";
    // Earlier versions archived the empty file of a month folder only opened.
    QTest::newRow("mes de 0 bytes") << "mes vacio";
    // ... and the super-journal of a closing cut short.
    QTest::newRow("super-journal en el respaldo") << "super-journal";
    // ... and, in lower case, the list of the later folders a settlement
    // still had to write (this one of a settlement whose save did not
    // commit): it is found and finished before anything reads the company.
    QTest::newRow("lista de un finiquito a medias") << "lista";
}

// An archive this program wrote, now or in an earlier version, is restored:
// the company's data comes back, a month after its working month that it
// lacks or holds as never written is not made up, and no journal lands in
// the company.
void TestRespaldoEmpresa::archivoDelProgramaSeRecupera()
{
    QFETCH(QString, caso);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString mayo = e.subcarpeta("Empresa001/Periodo2004/Mes05");
    db::Consulta(mayo, "create table MOVIMIEN (PER_NUMRUT char(10), MOV_CODIGO char(2), MOV_MONTO numeric(10))").ejecuta();
    db::Consulta(mayo, "insert into MOVIMIEN values ('01234567-8', '10', 5000)").ejecuta();
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    if (caso == QLatin1String("sin seccion")) {
        db::Consulta(emp.carpeta, "drop table seccion").ejecuta();
        const ResultadoRun r = RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {});
        QVERIFY2(r.ok(), r.motivo.c_str());
    } else {
        db::cierraConexiones();
        const QByteArray c = "c:\\korvanta\\nomarix\\empresa001\\", a = c + "periodo2004\\";
        Entradas entradas{{c + "Empresa.cfg", lee(emp.carpeta + "/Empresa.cfg")},
                          {c + "tablas.sqlite", lee(db::archivoBase(emp.carpeta))},
                          {a + "tablas.sqlite", lee(db::archivoBase(emp.anio))},
                          {a + "mes04\\tablas.sqlite", lee(db::archivoBase(emp.mes))}};
        if (caso == QLatin1String("mes vacio"))
            entradas.append({a + "mes05\\tablas.sqlite", ""});
        else if (caso == QLatin1String("lista"))
            entradas.append({c + "finiquitopendiente.json",
                             R"({"operacion": "guarda", "rut": "01234567-8", "fecha": "2004-04-30", "cuotas": "",
                                 "meses": [[2004, 5]], "anos": [], "hechos": 0, "vuelta": [2004, 5]})"});
        else
            entradas.append({a + "mes04\\tablas.sqlite-mj0A1B2C9D3", "x"});
        escribeArchivo(archivo, entradas);
    }

    db::Consulta(emp.mes, "delete from personal").ejecuta();
    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(valor(emp.mes, "select PER_NOMBRE from personal").toString(), QString("JUAN"));
    // May, ahead of the archive's month: where the archive brings it, it
    // stays; where it lacks it (or brings it never written), the company has
    // none, and the month is in the folder set aside with its movement.
    const bool sinMayo = caso != QLatin1String("sin seccion");
    QVERIFY(QFileInfo(r.apartado).isDir());
    QCOMPARE(QFileInfo::exists(db::archivoBase(mayo)), !sinMayo);
    QCOMPARE(valor(sinMayo ? r.apartado + "/Periodo2004/Mes05" : mayo, "select MOV_MONTO from MOVIMIEN").toInt(), 5000);
    QStringList diarios;
    for (QDirIterator it(emp.carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        if (const QString f = it.next(); f.contains("-mj") || f.endsWith("-journal"))
            diarios << f;
    QCOMPARE(diarios, QStringList());
    QCOMPARE(QDir(emp.carpeta).entryList({"*.json"}, QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(restos(e.carpeta()).isEmpty());
}

void TestRespaldoEmpresa::afpIsapreConUnaTablaVacia_data()
{
    QTest::addColumn<QString>("vacia");      // the table without rows when the backup is made
    QTest::addColumn<bool>("filasAhora");    // whether that table has rows again when restored
    QTest::addColumn<QString>("mensaje");    // empty: restored
    QTest::newRow("sin Isapres, restaurado sin Isapres") << "isapre" << false << "";
    QTest::newRow("sin AFP, restaurado sin AFP") << "afp" << false << "";
    QTest::newRow("sin Isapres, restaurado sobre Isapres")
        << "isapre" << true << "El respaldo tiene la tabla de Isapres sin datos y la actual tiene datos: no se recuperó nada.";
}

// An installation with funds and no insurers yet (or the reverse) backs up
// what it has; the restore refuses only to empty a table that has rows.
void TestRespaldoEmpresa::afpIsapreConUnaTablaVacia()
{
    QFETCH(QString, vacia);
    QFETCH(bool, filasAhora);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    creaEmpresa(e, 2004, 4, {});
    const QString otra = vacia == QLatin1String("afp") ? "isapre" : "afp";
    db::Consulta(e.carpeta(), "delete from " + vacia).ejecuta();
    const QString archivo = e.subcarpeta("x") + "/AFP_Isapre.bck";
    const ResultadoRun b = RespaldaAfpIsapre(archivo);
    QVERIFY2(b.ok(), b.motivo.c_str());

    // The other table changes after the backup; the empty one gets a row or not.
    db::Consulta(e.carpeta(), "delete from " + otra).ejecuta();
    if (filasAhora)
        inserta(e.carpeta(), "isapre", {{"ISA_CODIGO", "07"}, {"ISA_NOMBRE", "CONSALUD"}, {"COD_PREVIRED", "12"}});
    const ResultadoRestauracion r = RecuperaAfpIsapre(archivo);
    const qlonglong filasOtra = valor(e.carpeta(), "select count(*) from " + otra).toLongLong();
    if (mensaje.isEmpty()) {
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        QCOMPARE(filasOtra, 1);
        QCOMPARE(valor(e.carpeta(), "select count(*) from " + vacia).toLongLong(), 0);
    } else {
        QVERIFY(!r.ok);
        QCOMPARE(r.mensaje, mensaje);
        QCOMPARE(filasOtra, 0);
        QCOMPARE(valor(e.carpeta(), "select ISA_NOMBRE from isapre").toString(), QString("CONSALUD"));
    }
}

QTEST_GUILESS_MAIN(TestRespaldoEmpresa)
#include "test_respaldo_empresa.moc"

void TestRespaldoEmpresa::recuperacionApartaLoQueDeshace_data()
{
    QTest::addColumn<bool>("movimientoEnero");   // a bonus entered in January after the backup
    QTest::addColumn<bool>("cierraEnero");       // January closed before the restore, and again after
    QTest::newRow("diciembre cerrado") << false << false;
    QTest::newRow("enero cerrado con un bono") << true << true;
    QTest::newRow("movimiento en enero") << true << false;
}

// The year end's recovery: back up December 2026, close it (and maybe
// January), restore, retire a worker on 15 December, close December again.
// The company must come out as a closing made once with the correction, and
// the company of the undone run be set aside as it was.
void TestRespaldoEmpresa::recuperacionApartaLoQueDeshace()
{
    QFETCH(bool, movimientoEnero);
    QFETCH(bool, cierraEnero);
    const auto preparaDiciembre = [](EntornoPrueba &e) {
        return creaEmpresa(e, 2026, 12, {empleado("01234567-8", "PEREZ", "JUAN"), empleado("10000002-2", "ROJAS", "LUIS")});
    };
    const auto corrige = [](const Empresa &emp) {
        db::Consulta(emp.mes, "update personal set PER_FECRET = '2026-12-15' where PER_NUMRUT = '10000002-2'").ejecuta();
    };
    const auto cierraOtraVez = [&](const Empresa &emp) {
        corrige(emp);
        QCOMPARE(cierre::EjecutaCierreMes("001", RPeriodo::de(2026, 12)).Mes, QString("01"));
        if (cierraEnero)
            QCOMPARE(cierre::EjecutaCierreMes("001", RPeriodo::de(2027, 1)).Mes, QString("02"));
    };
    // A closing's time of day is no part of what it wrote.
    const auto sinHora = [](QStringList l) {
        static const QRegularExpression hora(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
        for (QString &x : l)
            x.replace(hora, QStringLiteral("<hora>"));
        return l;
    };
    const QString enero = "Empresa001/Periodo2027/Mes01";

    // The closing made once, with the correction.
    QStringList esperado;
    {
        EntornoPrueba ref;
        const Empresa emp = preparaDiciembre(ref);
        cierraOtraVez(emp);
        esperado = sinHora(foto(emp.carpeta));
        db::cierraConexiones();
    }

    EntornoPrueba e;
    const Empresa emp = preparaDiciembre(e);
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {}).ok());
    QCOMPARE(cierre::EjecutaCierreMes("001", emp.periodo).Mes, QString("01"));
    if (movimientoEnero)
        inserta(e.subcarpeta(enero), "movimien", {{"PER_NUMRUT", "10000002-2"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 100000},
                                                  {"MOV_FECHA", "2027-01-10"}});
    if (cierraEnero) {
        QCOMPARE(cierre::EjecutaCierreMes("001", RPeriodo::de(2027, 1)).Mes, QString("02"));
        // 300,000 and the bonus of 100,000.
        QCOMPARE(valor(emp.carpeta + "/Periodo2027",
                       "select RES_SUELDO from resanual where PER_NUMRUT = '10000002-2' and RES_NUMMES = '01'").toInt(), 400000);
    }
    db::cierraConexiones();
    const auto deshecho = contenido(emp.carpeta + "/Periodo2027");
    QVERIFY(!deshecho.isEmpty());
    const auto reemplazado = contenido(emp.carpeta);

    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(EmpresaCfg(emp.carpeta).periodoMensual(), QString("12"));
    // The undone run's year, whole and as it was, beside the company, and
    // named to the clerk; nothing of it in the company.
    QVERIFY(!QFileInfo::exists(emp.carpeta + "/Periodo2027"));
    QCOMPARE(QFileInfo(r.apartado).absolutePath(), QDir(e.carpeta()).absolutePath());
    QVERIFY2(QFileInfo(r.apartado).fileName().startsWith("Empresa001.apartado-"), qPrintable(r.apartado));
    QVERIFY2(r.mensaje.contains(QDir::toNativeSeparators(r.apartado)), qPrintable(r.mensaje));
    QCOMPARE(contenido(r.apartado), reemplazado);
    QVERIFY(restos(e.carpeta()).isEmpty());
    // Neither the start nor the list of companies takes it for a company.
    CompletaCambiosEmpresas();
    cierre::CompletaCierresPendientes();
    QVERIFY(QFileInfo(r.apartado).isDir());
    QCOMPARE(contenido(r.apartado + "/Periodo2027"), deshecho);

    cierraOtraVez(emp);
    // January holds the one worker still employed (300,000, net 242,880 for
    // the retired one was the fault), and no bonus of the undone run.
    QCOMPARE(valor(e.subcarpeta(enero), "select count(*) from personal").toInt(), 1);
    QCOMPARE(valor(e.subcarpeta(enero), "select count(*) from personal where PER_NUMRUT = '10000002-2'").toInt(), 0);
    QCOMPARE(valor(e.subcarpeta(enero), "select count(*) from movimien where MOV_MONTO = 100000").toInt(), 0);
    QCOMPARE(valor(emp.carpeta + "/Periodo2027", "select count(*) from resanual where RES_SUELDO = 400000").toInt(), 0);
    QCOMPARE(sinHora(foto(emp.carpeta)), esperado);
    db::cierraConexiones();
    QCOMPARE(contenido(r.apartado + "/Periodo2027"), deshecho);
}

void TestRespaldoEmpresa::recuperaExactamenteElRespaldo_data()
{
    QTest::addColumn<QString>("caso");
    // Weekly rest ticked after the backup of May: its Semana.cfg.
    QTest::newRow("descanso semanal") << "semana";
    // Two advances and the overdraft "Ver liquidación" wrote in December.
    QTest::newRow("sobregiro") << "sobregiro";
    // Backed up in November; November closed, December given an advance
    // and a new worker.
    QTest::newRow("diciembre del mismo año") << "diciembre";
}

// Whatever the clerk did after the backup, a file whose presence is itself
// data included, the restore undoes it: the company afterwards is the
// archive byte for byte, and the company before it is kept whole in the
// folder the message names.
void TestRespaldoEmpresa::recuperaExactamenteElRespaldo()
{
    QFETCH(QString, caso);
    EntornoPrueba e;
    const int mes = caso == "semana" ? 5 : caso == "sobregiro" ? 12 : 11;
    const Empresa emp = creaEmpresa(e, 2026, mes, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString diciembre = e.subcarpeta("Empresa001/Periodo2026/Mes12");
    // Every month of the year is made with the company.
    if (caso == "diciembre")
        CreaTablasMensuales(diciembre);
    db::cierraConexiones();
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    const ResultadoRun b = RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {});
    QVERIFY2(b.ok(), b.motivo.c_str());

    if (caso == "semana") {
        SemanaCfg(emp.mes).fijaSCorrida(2);
    } else if (caso == "sobregiro") {
        inserta(emp.mes, "anticipo", {{"PER_NUMRUT", "01234567-8"}, {"ANT_MONTO", 600000}});
        inserta(emp.mes, "anticipo", {{"PER_NUMRUT", "01234567-8"}, {"ANT_MONTO", 600000}});
        SobregiroCfg(emp.carpeta).fijaMonto("01234567-8", 2026, 12, 15632);
    } else {
        QCOMPARE(cierre::EjecutaCierreMes("001", emp.periodo).Mes, QString("12"));
        inserta(diciembre, "anticipo", {{"PER_NUMRUT", "01234567-8"}, {"ANT_MONTO", 100000}});
        inserta(diciembre, "personal", empleado("10000002-2", "ROJAS", "LUIS"));
    }
    db::cierraConexiones();
    const auto antes = contenido(emp.carpeta);

    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    db::cierraConexiones();
    QCOMPARE(contenido(emp.carpeta), contenidoDelRespaldo(archivo));
    QVERIFY(!QFileInfo::exists(emp.mes + "/Semana.cfg"));
    QVERIFY(!QFileInfo::exists(emp.carpeta + "/Sobregiro.cfg"));
    if (caso == "diciembre") {
        QCOMPARE(EmpresaCfg(emp.carpeta).periodoMensual(), QString("11"));
        QCOMPARE(valor(diciembre, "select count(*) from personal").toInt(), 0);
    }
    QCOMPARE(QFileInfo(r.apartado).absolutePath(), QDir(e.carpeta()).absolutePath());
    QVERIFY2(r.mensaje.contains(QDir::toNativeSeparators(r.apartado)), qPrintable(r.mensaje));
    QCOMPARE(contenido(r.apartado), antes);
    QVERIFY(restos(e.carpeta()).isEmpty());
}

// A restore whose replaced company could not be moved to the folder set
// aside leaves it waiting beside the restored one; while that rename keeps
// failing, the next restore names the waiting folder and where it goes,
// and replaces nothing.
void TestRespaldoEmpresa::apartadoEnEsperaSeNombra()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {}).ok());
    PruebaMueveCarpeta = [](const QString &desde, const QString &) { return !desde.endsWith(".restaurando"); };
    const ResultadoRestauracion primera = RestauraEmpresa(archivo, "001", {});
    PruebaMueveCarpeta = nullptr;
    QVERIFY2(primera.ok, qPrintable(primera.mensaje));
    const QString espera = QDir(e.carpeta()).absoluteFilePath("Empresa001.restaurando");
    QVERIFY(QFileInfo(espera).isDir());
    QVERIFY(!QFileInfo::exists(primera.apartado));
    QVERIFY2(primera.mensaje.contains(QDir::toNativeSeparators(primera.apartado))
                 && primera.mensaje.contains(QDir::toNativeSeparators(espera)),
             qPrintable(primera.mensaje));
    // The rename keeps failing: something else holds the name it goes to.
    escribe(primera.apartado, "ocupado");
    db::Consulta(emp.mes, "delete from personal").ejecuta();
    db::cierraConexiones();
    const auto antes = contenido(e.carpeta());

    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, QString("La carpeta %1, que dejó una recuperación anterior, todavía no se pudo apartar en la carpeta %2: "
                                "es de solo lectura, no tiene permiso para escribir en ella o está en uso. Se apartará, sin "
                                "borrarse, la próxima vez que se inicie el programa.\rNo se recuperó nada: la empresa quedó "
                                "como estaba.")
                            .arg(QDir::toNativeSeparators(espera), QDir::toNativeSeparators(primera.apartado)));
    QCOMPARE(contenido(e.carpeta()), antes);

    // Once the name is free, the next start sets it aside, whole.
    QFile::remove(primera.apartado);
    const auto esperando = contenido(espera);
    CompletaCambiosEmpresas();
    QVERIFY(!QFileInfo::exists(espera));
    auto sinLista = esperando;
    sinLista.remove("apartar.restauracion");
    QCOMPARE(contenido(primera.apartado), sinLista);
    QVERIFY(RestauraEmpresa(archivo, "001", {}).ok);
}

// An archive taken before this version (its settlements without
// FIN_DEVUELVE, its months without a later column), restored into a data
// folder this version already brought up to date: the restore brings its
// tables to today's structure before the company is put in place, says so,
// and keeps every row; the next start has nothing to ask.
void TestRespaldoEmpresa::respaldoDeVersionAnteriorSeActualiza()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    actualiza::ActualizaTablas();
    QCOMPARE(actualiza::VersionArbol(), actualiza::VersionEsquema);
    QVERIFY(!actualiza::ActualizaTablas());
    inserta(emp.carpeta, "finiqui", {{"FIN_NUMRUT", "01234567-8"}, {"FIN_CAUSA", "RENUNCIA"}});
    // A settlement of 10/04 and a re-hire of 20/04 in the month's one record,
    // as the previous version took them: the restore names it once.
    inserta(emp.carpeta, "finiqui", {{"FIN_NUMRUT", "01234567-8"}, {"FIN_NOMBRE", "PEREZ SOTO JUAN"},
                                     {"FIN_FECFIN", "2004-04-10"}, {"FIN_CAUSA", "RENUNCIA"}});
    db::Consulta(emp.mes, "update personal set PER_FECING = '2004-04-20', PER_FECRET = null").ejecuta();
    // The previous version's structure.
    db::Consulta(emp.carpeta, "ALTER TABLE finiqui DROP COLUMN FIN_DEVUELVE").ejecuta();
    db::Consulta(emp.mes, QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN PER_COTIZASALUD").arg(db::nombreRealTabla(emp.mes, "personal")))
        .ejecuta();
    for (const QString &c : {emp.carpeta, emp.anio, emp.mes})
        db::borraTabla(c, "version_esquema");
    db::cierraConexiones();
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {}).ok());
    // The live company is today's.
    actualiza::ActualizaCarpeta(emp.carpeta, actualiza::Nivel::Empresa);
    actualiza::ActualizaCarpeta(emp.mes, actualiza::Nivel::Mes);
    db::Consulta(emp.mes, "delete from personal").ejecuta();
    db::cierraConexiones();

    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QVERIFY2(r.mensaje.endsWith("\rEl respaldo era de una versión anterior del programa: sus tablas se actualizaron a esta versión."
                                "\rUn mes guarda un solo registro por trabajador. La versión anterior guardó un finiquito y un "
                                "nuevo ingreso del mismo trabajador en un mismo mes: el mes guarda el registro del nuevo "
                                "ingreso, y los días del finiquito no están en ningún registro anual, formulario 1887 ni "
                                "certificado.\rPEREZ SOTO JUAN (01234567-8): finiquito del 10/04/2004 y nuevo ingreso del "
                                "20/04/2004, en abril de 2004. Agregue en «F/ 1887 Meses Anteriores», en abril de 2004, la renta "
                                "imponible, las cotizaciones y el impuesto de los días del finiquito, que el programa no puede "
                                "calcular de nuevo: tómelos de la liquidación de ese finiquito."),
             qPrintable(r.mensaje));
    QVERIFY(db::columnasTabla(emp.carpeta, "finiqui").contains("FIN_DEVUELVE", Qt::CaseInsensitive));
    QVERIFY(db::columnasTabla(emp.mes, "personal").contains("PER_COTIZASALUD", Qt::CaseInsensitive));
    QCOMPARE(valor(emp.carpeta, "select FIN_CAUSA || '|' || coalesce(FIN_DEVUELVE, '') from finiqui order by rowid").toString(),
             QString("RENUNCIA|"));
    QCOMPARE(valor(emp.mes, "select PER_NOMBRE from personal").toString(), QString("JUAN"));
    QVERIFY(restos(e.carpeta()).isEmpty());
    db::cierraConexiones();
    e.mensajes().mostrados.clear();
    QVERIFY(!actualiza::ActualizaTablas());
    QVERIFY(e.mensajes().mostrados.isEmpty());
}

void TestRespaldoEmpresa::respaldoRechazaLoQueLaRecuperacionRechazaria_data()
{
    QTest::addColumn<QStringList>("archivos");   // below the company folder
    QTest::addColumn<QString>("mensaje");        // each "@x" is the file x of the company, named
    const QString dos = " tienen el mismo nombre salvo mayúsculas y minúsculas: una recuperación del respaldo no podría "
                        "devolver los dos. Cambie el nombre de uno de ellos y vuelva a respaldar.";
    QTest::newRow("declaración en dos grafías")
        << QStringList{"Periodo2004/Mes04/PreviRed.txt", "Periodo2004/Mes04/previred.txt"}
        << "Los archivos @Periodo2004/Mes04/PreviRed.txt y @Periodo2004/Mes04/previred.txt" + dos;
    QTest::newRow("foto en dos grafías") << QStringList{"Fotos/JUAN.jpg", "Fotos/juan.jpg"}
                                         << "Los archivos @Fotos/JUAN.jpg y @Fotos/juan.jpg" + dos;
    QTest::newRow("archivo y carpeta") << QStringList{"contratos", "Contratos/modelo.doc"}
                                       << "@contratos tiene el nombre de una carpeta, salvo mayúsculas y minúsculas, que "
                                          "tiene el archivo @Contratos/modelo.doc";
    QTest::newRow("mes en dos grafías")
        << QStringList{"periodo2004/MES04/zona.cfg"}
        << "Las carpetas @Periodo2004 y @periodo2004 tienen el mismo nombre salvo mayúsculas y minúsculas: una recuperación "
           "del respaldo no podría devolver las dos. Cambie el nombre de una de ellas y vuelva a respaldar.";
    QTest::newRow("nombre de un dispositivo") << QStringList{"Contratos/aux.txt"}
                                              << "El archivo @Contratos/aux.txt tiene un nombre que una recuperación del "
                                                 "respaldo no aceptaría: cámbielo y vuelva a respaldar.";
    QTest::newRow("nombre que no vuelve") << QStringList{"Contratos/a|b.doc"}
                                          << "El archivo @Contratos/a|b.doc tiene un nombre que una recuperación del respaldo "
                                             "no aceptaría: cámbielo y vuelva a respaldar.";
    // "\\" separates the parts of an archive's names: a restore would give
    // the file back as Contratos/a/b.doc, or refuse it beside that one.
    const QString barra = " tiene en su nombre una barra inversa (\\), que en un respaldo separa las carpetas: una "
                          "recuperación lo devolvería con otro nombre, en otra carpeta. Cámbielo y vuelva a respaldar.";
    QTest::newRow("barra inversa en un nombre") << QStringList{"Contratos/a\\b.doc"} << "El archivo @Contratos/a\\b.doc" + barra;
    QTest::newRow("barra inversa junto a su carpeta") << QStringList{"Contratos/a/b.doc", "Contratos/a\\b.doc"}
                                                      << "El archivo @Contratos/a\\b.doc" + barra;
    // Links ("->" what they point to, outside the data folder): an archive
    // would hold what they point to, and a restore give it back as a plain
    // file, or leave a folder's files out.
    QTest::newRow("enlace a un archivo de fuera") << QStringList{"Contratos/clave.txt->clave.txt"}
                                                  << "El archivo @Contratos/clave.txt es un enlace a ";
    QTest::newRow("enlace a una carpeta de fuera") << QStringList{"Contratos/otra->otra/"}
                                                   << "La carpeta @Contratos/otra es un enlace a ";
    // The year's folder taken out and a link left in its place: named as
    // the link it is, not as a year whose database is missing.
    QTest::newRow("el año, un enlace a su carpeta fuera") << QStringList{"Periodo2004->Periodo2004/"}
                                                          << "La carpeta @Periodo2004 es un enlace a ";
}

// What a backup writes, its restore takes back: a company folder whose
// files its restore would refuse is refused by the backup, naming them,
// and the last archive stays.
void TestRespaldoEmpresa::respaldoRechazaLoQueLaRecuperacionRechazaria()
{
    QFETCH(QStringList, archivos);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    QTemporaryDir fuera;
    for (const QString &a : archivos) {
        const QString ruta = emp.carpeta + "/" + a.section("->", 0, 0);
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        const QString apunta = a.section("->", 1);
        if (apunta.isEmpty()) {
            escribe(ruta, a.toUtf8());
            continue;
        }
        const QString destino = fuera.filePath(apunta.chopped(apunta.endsWith('/') ? 1 : 0));
        if (QFileInfo(ruta).isDir()) {
            QVERIFY(QDir().rename(ruta, destino));
        } else if (apunta.endsWith('/')) {
            QDir().mkpath(destino);
            escribe(destino + "/dentro.txt", "x");
        } else {
            escribe(destino, "clave");
        }
        QVERIFY(QFile::link(destino, ruta));
    }
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    escribe(archivo, "el anterior");
    const ResultadoRun r = RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {});
    QVERIFY(!r.ok());
    const QString motivo = QString::fromStdString(r.motivo);
    const QString carpeta = QDir::toNativeSeparators(QDir(emp.carpeta).absolutePath()) + QDir::separator();
    // Two spellings of one name come in either order.
    const QStringList partes = mensaje.split(" y @");
    const QString dos = mensaje.section(' ', 0, 1) + ' ';   // "Los archivos ", "Las carpetas "
    if ((dos == "Los archivos " || dos == "Las carpetas ") && partes.size() == 2) {
        const QString a = partes[0].mid(dos.size() + 1);
        const QString b = partes[1].section(' ', 0, 0);
        QVERIFY2(motivo.startsWith(dos) && motivo.contains(carpeta + QDir::toNativeSeparators(a))
                     && motivo.contains(carpeta + QDir::toNativeSeparators(b)) && motivo.contains(mensaje.mid(mensaje.indexOf(" tienen"))),
                 qPrintable(motivo));
    } else {
        QString esperado = mensaje;
        esperado.replace("@", carpeta);
        if (!esperado.startsWith("El archivo ") && !esperado.startsWith("La carpeta "))
            esperado = "El archivo " + esperado + ": una recuperación del respaldo no podría devolver los dos. Cambie el nombre "
                                                  "de uno de ellos y vuelva a respaldar.";
        // The folder's separators in the names too.
        esperado = QDir::toNativeSeparators(esperado);
        QVERIFY2(motivo.startsWith(esperado), qPrintable(motivo + "\n" + esperado));
    }
    QVERIFY2(motivo.endsWith("\rNo se hizo el respaldo y el respaldo anterior quedó como estaba."), qPrintable(motivo));
    QCOMPARE(lee(archivo), QByteArray("el anterior"));
    QVERIFY(restos(e.carpeta()).isEmpty());
}

// An archive whose names below "Empresa001\\" are all in lower case (a copy
// made on a system that does not tell case apart) comes back as a company
// the program reads: its settings file, year, month and databases under
// the program's own names; a file of the clerk's keeps its name.
void TestRespaldoEmpresa::nombresEnMinusculasVuelvenComoLosLeeElPrograma()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    escribe(emp.mes + "/PreviRed.txt", "previred\r\n");
    QDir().mkpath(emp.carpeta + "/Contratos");
    escribe(emp.carpeta + "/Contratos/Modelo.doc", "contrato");
    const QString bueno = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(RespaldaEmpresa("001", bueno, "T", NivelCompresion::clMax, 0, {}).ok());
    const QMap<QString, QByteArray> archivos = contenidoDelRespaldo(bueno);
    QVERIFY(archivos.contains("Empresa.cfg"));
    Entradas minusculas;
    for (auto it = archivos.cbegin(); it != archivos.cend(); ++it)
        minusculas << qMakePair(("c:\\korvanta\\nomarix\\Empresa001\\" + QString(it.key()).toLower().replace('/', '\\')).toLatin1(),
                                it.value());
    const QString archivo = e.subcarpeta("Respaldo") + "/MINUSCULAS.BCK";
    escribeArchivo(archivo, minusculas);
    db::Consulta(emp.mes, "delete from personal").ejecuta();
    db::cierraConexiones();

    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    db::cierraConexiones();
    auto esperado = archivos;
    esperado.insert("contratos/modelo.doc", esperado.take("Contratos/Modelo.doc"));
    QCOMPARE(contenido(emp.carpeta), esperado);
    QString ano, mes;
    QVERIFY(LeePeriodoEmpresa("001", ano, mes));
    QCOMPARE(ano + "/" + mes, QString("2004/04"));
    QCOMPARE(valor(emp.mes, "select PER_NOMBRE from personal").toString(), QString("JUAN"));
}

void TestRespaldoEmpresa::empresaDanadaSeRecupera_data()
{
    QTest::addColumn<QString>("danada");      // the folder whose database SQLite cannot read, below the company
    QTest::addColumn<QString>("pendiente");   // what the company left unfinished: nothing, a save, a movement
    QTest::newRow("la base de la empresa dañada") << "" << "";
    QTest::newRow("el mes de trabajo dañado con una grabación a medias") << "Periodo2004/Mes04" << "grabacion";
    QTest::newRow("un mes posterior dañado con un movimiento a medias") << "Periodo2004/Mes05" << "movimiento";
}

// A company whose data are damaged, with or without a write it left
// unfinished there, is restored from its backup: what it left unfinished is
// named at the start and at the backup it holds off, with the way out, and
// goes, untouched, into the folder set aside with the company it replaces
// (a save's journal, which lies in the data folder, too); nothing of it is
// ever played over the restored company.
void TestRespaldoEmpresa::empresaDanadaSeRecupera()
{
    QFETCH(QString, danada);
    QFETCH(QString, pendiente);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString mayo = e.subcarpeta("Empresa001/Periodo2004/Mes05");
    CreaTablasMensuales(mayo);
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    const ResultadoRun respaldo = RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {});
    QVERIFY2(respaldo.ok(), respaldo.motivo.c_str());

    QString diario;
    if (pendiente == QLatin1String("grabacion"))
        diario = grabacionCortada(e.carpeta(), "Empresa001/Periodo2004/Mes04");   // a parameter save
    else if (pendiente == QLatin1String("movimiento"))
        movimientoCortado(emp, 2004, 4, 5, "70", "10000");   // a per diem entered in April until May
    db::cierraConexiones();
    escribe(db::archivoBase(QDir(emp.carpeta).filePath(danada)), "esto no es una base de datos, sino texto");

    // The start and the backup name what waits, and the way out.
    const QStringList dichos = pendientes::CompletaEmpresas();
    db::cierraConexiones();
    if (pendiente.isEmpty()) {
        // Nothing waits: the damage is the load's to say, not a write's.
        QVERIFY2(dichos.isEmpty(), qPrintable(dichos.join(" // ")));
    } else {
        QVERIFY2(dichos.size() == 1 && dichos.first().contains("quedó a medias")
                     && dichos.first().contains(pendiente == "grabacion" ? "Grabacion-cortada.pendiente" : "MovimientoPendiente.json")
                     && dichos.first().contains("Recuperar Datos de la Empresa"),
                 qPrintable(dichos.join(" // ")));
        const ResultadoRun otro = RespaldaEmpresa("001", e.subcarpeta("Respaldo") + "/OTRO.BCK", "T", NivelCompresion::clMax, 0, {});
        QVERIFY(!otro.ok());
        QVERIFY2(QString::fromStdString(otro.motivo).contains("Recuperar Datos de la Empresa"), otro.motivo.c_str());
    }
    db::cierraConexiones();
    QMap<QString, QByteArray> antes = contenido(emp.carpeta);
    if (!diario.isEmpty())
        antes.insert(QStringLiteral("Grabaciones a medias/Grabacion-cortada.pendiente"), lee(diario));

    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(valor(emp.mes, "select PER_NOMBRE from personal").toString(), QString("JUAN"));
    QVERIFY(!QFileInfo::exists(emp.carpeta + "/MovimientoPendiente.json"));
    QVERIFY(!QFileInfo::exists(emp.mes + "/zona.cfg"));
    QCOMPARE(QDir(e.carpeta()).entryList({"Grabacion-*"}, QDir::Files | QDir::Hidden), QStringList());
    db::cierraConexiones();
    QCOMPARE(contenido(r.apartado), antes);
    // Nothing of it is left to hold the restored company off.
    QCOMPARE(pendientes::CompletaEmpresas(), QStringList());
    const ResultadoRun despues = RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {});
    QVERIFY2(despues.ok(), despues.motivo.c_str());
    QVERIFY(restos(e.carpeta()).isEmpty());
}

void TestRespaldoEmpresa::listaAjenaNoSeSigue_data()
{
    QTest::addColumn<QString>("lista");       // its file in the company folder; "copias": a row of the closing's table
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<QString>("falla");       // the words that say what is wrong with it
    const auto finiquito = [](const QByteArray &anos, const QByteArray &hechos, const QByteArray &vuelta) {
        return QByteArray(R"({"operacion": "guarda", "rut": "01234567-8", "fecha": "2004-04-30", "cuotas": "",
                              "meses": [[2004, 5]], "anos": %A, "hechos": %H, "vuelta": %V})")
            .replace("%A", anos)
            .replace("%H", hechos)
            .replace("%V", vuelta);
    };
    const QString noEs = "no es una lista de pasos que este programa escriba";
    const QString ano2031 = "nombra el año 2031, que la empresa no tiene";
    const QString finiquitos = "FiniquitoPendiente.json", movimientos = "MovimientoPendiente.json";
    QTest::newRow("finiquito con -50000000 pasos hechos") << finiquitos << finiquito("[]", "-50000000", "[2004, 5]")
                                                          << "dice que ya se hicieron -50000000 de sus 1 pasos";
    QTest::newRow("finiquito con más pasos hechos que los suyos") << finiquitos << finiquito("[]", "7", "[2004, 5]")
                                                                  << "dice que ya se hicieron 7 de sus 1 pasos";
    QTest::newRow("finiquito con pasos que no son un número") << finiquitos << finiquito("[]", "\"0\"", "[2004, 5]") << noEs;
    QTest::newRow("finiquito de un año que la empresa no tuvo") << finiquitos << finiquito("[2031]", "0", "[2031, 1]") << ano2031;
    QTest::newRow("finiquito de un mes que no existe") << finiquitos
                                                       << finiquito("[]", "0", "[2004, 5]").replace("[[2004, 5]]", "[[2004, 13]]")
                                                       << noEs;
    QTest::newRow("finiquito ilegible") << finiquitos << QByteArray("{\"operacion\": \"gua") << noEs;
    // The hire date's later years, which only the employee's save writes.
    const QByteArray ingreso(R"({"operacion": "retiro", "rut": "01234567-8", "rutMes": "01234567-8", "retiro": "",
                                "origen": [2004, 4], "meses": [], "anos": [], "hechos": 0, "vuelta": [2031, 1],
                                "ingreso": {"rut": "01234567-8", "antes": "2000-01-01", "nuevo": "2001-01-01", "anos": [2031]}})");
    QTest::newRow("fecha de ingreso para un año que la empresa no tuvo") << finiquitos << ingreso << ano2031;
    QTest::newRow("fecha de ingreso sin fecha nueva") << finiquitos << QByteArray(ingreso).replace("2001-01-01", "") << noEs;
    QTest::newRow("fecha de ingreso en la lista de un finiquito")
        << finiquitos
        << finiquito("[]", "0", "[2004, 5]").replace(R"("hechos")", R"("ingreso": {"rut": "01234567-8", "antes": "2000-01-01",
                                                                     "nuevo": "2001-01-01", "anos": [2004]}, "hechos")")
        << noEs;
    QTest::newRow("finiquito de una versión más nueva") << finiquitos
                                                        << finiquito("[]", "0", "[2004, 5]").replace("guarda", "reparte") << noEs;
    const QByteArray movimiento(R"({"operacion": "graba", "id": "x", "ano": 2004, "origen": 4, "meses": [5], "cerrados": [],
                                   "filas": [], "rut": "", "codigo": ""})");
    QTest::newRow("movimiento ilegible") << movimientos << QByteArray("\x01\x02 basura") << noEs;
    QTest::newRow("movimiento de una versión más nueva") << movimientos << QByteArray(movimiento).replace("graba", "reparte") << noEs;
    QTest::newRow("movimiento de un año que la empresa no tuvo") << movimientos << QByteArray(movimiento).replace("2004", "2031")
                                                                 << ano2031;
    // A key twice: the reader would follow its last value.
    QTest::newRow("finiquito con la operación dos veces")
        << finiquitos << finiquito("[]", "0", "[2004, 5]").replace(R"({"operacion": "guarda")", R"({"operacion": "elimina", "operacion": "guarda")")
        << noEs;
    QTest::newRow("movimiento con la operación dos veces, una escrita con escapes")
        << movimientos << QByteArray(movimiento).replace(R"({"operacion": "graba")", R"({"operacion": "elimina", "operaci\u006fn": "graba")")
        << noEs;
    QTest::newRow("cierre otra vez ilegible") << "copias" << QByteArray("[1, 2") << "no es una lista de pasos";
    QTest::newRow("cierre otra vez de un año que la empresa no tuvo")
        << "copias" << QByteArray(R"({"mes": "2004-04", "trabajo": "2031-01", "origen": 2004, "anios": [2031]})") << ano2031;
}

// A list of steps still to write that this program could not have written
// for the company (a count or a month of its own, a year the company never
// had, garbage, a newer version's) is never followed: an archive bringing
// it is refused before anything changes; found in the company, the start
// sets it aside (kept, not deleted), names it, and nothing stays blocked.
void TestRespaldoEmpresa::listaAjenaNoSeSigue()
{
    QFETCH(QString, lista);
    QFETCH(QByteArray, datos);
    QFETCH(QString, falla);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const bool copias = lista == QLatin1String("copias");
    if (copias) {
        db::creaTabla(emp.carpeta, "CIERRE_COPIAS_PENDIENTES", {{"ANO", "Numeric(4,0)"}, {"MES", "Char(2)"}, {"DATOS", "Blob"}});
        db::Consulta q(emp.carpeta, "insert into CIERRE_COPIAS_PENDIENTES (ANO, MES, DATOS) values (2004, '04', :d)");
        q.param("d", QString::fromUtf8(datos)).ejecuta();
    } else {
        escribe(emp.carpeta + "/" + lista, datos);
    }
    db::cierraConexiones();

    // An archive bringing it, as this program's archives name their files.
    const QByteArray c = "c:\\korvanta\\nomarix\\Empresa001\\", a = c + "Periodo2004\\";
    Entradas entradas{{c + "Empresa.cfg", lee(emp.carpeta + "/Empresa.cfg")},
                      {c + "tablas.sqlite", lee(db::archivoBase(emp.carpeta))},
                      {a + "tablas.sqlite", lee(db::archivoBase(emp.anio))},
                      {a + "Mes04\\tablas.sqlite", lee(db::archivoBase(emp.mes))}};
    if (!copias)
        entradas.append({c + lista.toUtf8(), datos});
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    escribeArchivo(archivo, entradas);
    db::Consulta(emp.mes, "update personal set PER_NOMBRE = 'PEDRO'").ejecuta();
    db::cierraConexiones();
    const QMap<QString, QByteArray> vivo = contenido(emp.carpeta);
    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    QVERIFY(!r.ok);
    QVERIFY2(r.mensaje.contains("El respaldo trae una lista de pasos por completar") && r.mensaje.contains(falla)
                 && r.mensaje.contains("No se recuperó nada: la empresa quedó como estaba."),
             qPrintable(r.mensaje));
    db::cierraConexiones();
    QCOMPARE(contenido(emp.carpeta), vivo);
    QVERIFY(restos(e.carpeta()).isEmpty());

    // Found in the company: set aside and named once, by the start.
    const QStringList dichos = pendientes::CompletaEmpresas();
    QVERIFY2(dichos.size() == 1 && dichos.first().contains(falla) && dichos.first().contains("apartad"),
             qPrintable(dichos.join(" // ")));
    if (copias) {
        QCOMPARE(valor(emp.carpeta, "select count(*) from CIERRE_COPIAS_PENDIENTES").toInt(), 0);
        QCOMPARE(valor(emp.carpeta, "select DATOS from CIERRE_COPIAS_APARTADAS").toString(), QString::fromUtf8(datos));
    } else {
        QVERIFY(!QFileInfo::exists(emp.carpeta + "/" + lista));
        const QStringList apartadas = QDir(emp.carpeta).entryList({QFileInfo(lista).completeBaseName() + ".apartado-*.json"});
        QCOMPARE(apartadas.size(), 1);
        QCOMPARE(lee(emp.carpeta + "/" + apartadas.first()), datos);
    }
    // Nothing stays blocked: the next start says nothing, a backup is taken.
    QCOMPARE(pendientes::CompletaEmpresas(), QStringList());
    db::cierraConexiones();
    const ResultadoRun respaldo = RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {});
    QVERIFY2(respaldo.ok(), respaldo.motivo.c_str());
}

void TestRespaldoEmpresa::recuperacionCortadaDevuelveSoloSusGrabaciones_data()
{
    QTest::addColumn<QString>("paso");   // where the restore stops
    QTest::newRow("con la empresa apartada") << "recuperación: empresa apartada";
    QTest::newRow("con la carpeta apartada anotada") << "recuperación: carpeta apartada anotada";
    // Its working month damaged, a save of 001 cut short waits: the restore
    // sets its journal aside with the company, then stops.
    QTest::newRow("con su grabación apartada") << "recuperación: grabación apartada";
}

// A restore of 001 stopped before its swap is undone by the next start:
// it gives back to the data folder the save journals it set aside (those
// its list names), and nothing else the tree held: a journal an archive
// restored by an earlier version brought into 001's folder, whose file is
// company 002's database, stays there, kept, and is never played; 002's
// database keeps every byte.
void TestRespaldoEmpresa::recuperacionCortadaDevuelveSoloSusGrabaciones()
{
    QFETCH(QString, paso);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const Empresa otra = creaEmpresa(e, 2004, 4, {empleado("05555555-5", "ROJAS", "LUIS")}, "002");
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(RespaldaEmpresa("001", archivo, "T", NivelCompresion::clMax, 0, {}).ok());
    db::cierraConexiones();
    const QByteArray base002 = lee(db::archivoBase(otra.carpeta));
    const QByteArray ini("[x]\r\nA=1\r\n");
    const QByteArray ajeno = QJsonDocument(QJsonObject{
        {"base", "Empresa001"}, {"marca", "ajena"}, {"confirmada", true},
        {"archivos", QJsonArray{QJsonObject{{"ruta", "Empresa002/tablas.sqlite"}, {"antes", QString::fromLatin1(base002.toBase64())},
                                            {"despues", QString::fromLatin1(ini.toBase64())}, {"compartido", true}}}}}).toJson();
    QDir().mkpath(emp.carpeta + "/Grabaciones a medias");
    escribe(emp.carpeta + "/Grabaciones a medias/Grabacion-ajena.pendiente", ajeno);
    QString suyo;
    if (paso == QStringLiteral("recuperación: grabación apartada")) {
        suyo = grabacionCortada(e.carpeta(), "Empresa001/Periodo2004/Mes04");
        escribe(db::archivoBase(emp.mes), "esto no es una base de datos, sino texto");
    }
    db::cierraConexiones();
    const auto antes = contenido(emp.carpeta);
    const QByteArray suyoAntes = suyo.isEmpty() ? QByteArray() : lee(suyo);

    struct Corte {};
    fijaGanchoPuntoControl([&](const char *p) {
        if (paso == QString::fromUtf8(p))
            throw Corte{};
    });
    bool cortada = false;
    QString dicho;
    try {
        dicho = RestauraEmpresa(archivo, "001", {}).mensaje;
    } catch (const Corte &) {
        cortada = true;
    }
    fijaGanchoPuntoControl({});
    QVERIFY2(cortada, qPrintable(dicho));
    db::cierraConexiones();

    // The next start.
    const QStringList dichos = CompletaCambiosEmpresas();
    QVERIFY2(dichos.size() == 1 && dichos.first().contains("se deshizo"), qPrintable(dichos.join(" // ")));
    if (!suyo.isEmpty())
        QCOMPARE(lee(suyo), suyoAntes);
    CompletaGrabacionesPendientes();
    db::cierraConexiones();
    QCOMPARE(lee(db::archivoBase(otra.carpeta)), base002);
    QCOMPARE(valor(otra.mes, "select PER_NOMBRE from personal").toString(), QString("LUIS"));
    QCOMPARE(QDir(e.carpeta()).entryList({"Grabacion-ajena*"}, QDir::Files | QDir::Hidden), QStringList());
    // 001 is back as it was, the journal it held kept where it was.
    QCOMPARE(contenido(emp.carpeta), antes);
    QVERIFY(restos(e.carpeta()).isEmpty());
}
