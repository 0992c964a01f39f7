// A company's backup and restore through the data folder: entry names, the
// mapping of hostile names, restores of the same and of another company, and
// broken archives that must leave the live company as it was.

#include "closing/respaldo_empresa.h"

#include "empresa_cierre.h"

#include <QDirIterator>
#include <QtTest>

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

QStringList restos(const QString &datos)
{
    return QDir(datos).entryList({".recupera-*", "*.restaurando"}, QDir::Dirs | QDir::Hidden);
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
    void archivoHostilNoTocaLaEmpresa_data();
    void archivoHostilNoTocaLaEmpresa();
    void tablasAfpIsapre();
    void parteTitulo();
};

void TestRespaldoEmpresa::nombresDeEntrada()
{
    QCOMPARE(NombreEntrada("Empresa001/Periodo2004/Mes04/tablas.sqlite"),
             QString("c:\\korvanta\\nomarix\\empresa001\\periodo2004\\mes04\\tablas.sqlite"));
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
    QTest::newRow("otra carpeta") << "c:\\k\\empresa001\\fotos\\x.jpg" << "";
    QTest::newRow("mes 13") << "c:\\k\\empresa001\\periodo2004\\mes13\\tablas.sqlite" << "";
    QTest::newRow("diario") << "c:\\k\\empresa001\\tablas.sqlite-journal" << "";
    QTest::newRow("sin empresa") << "c:\\korvanta\\nomarix\\afp.db" << "";
    QTest::newRow("solo la carpeta") << "c:\\k\\empresa001" << "";
    QTest::newRow("barras unix") << "/etc/empresa001/../../passwd" << "";
    QTest::newRow("demasiado hondo") << "c:\\k\\empresa001\\periodo2004\\mes04\\x\\tablas.sqlite" << "";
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
    const auto antes = contenido(emp.carpeta, true);

    // The clerk loses an employee and the zone setting, then restores.
    db::Consulta(emp.mes, "delete from personal").ejecuta();
    QFile::remove(emp.mes + "/zona.cfg");
    escribe(emp.carpeta + "/sobrante.txt", "x");
    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.codigoArchivo, QString("001"));
    QCOMPARE(valor(emp.mes, "select PER_NOMBRE from personal").toString(), QString("JUAN"));
    QCOMPARE(contenido(emp.carpeta, true), antes);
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
    QVERIFY(!QDir(activa.anio).exists());   // the whole tree was replaced
    QCOMPARE(valor(otra.mes, "select PER_NOMBRE from personal").toString(), QString("LUIS"));
}

void TestRespaldoEmpresa::volumenesEnArchivos()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    QByteArray azar(120000, '\0');
    quint32 x = 99;
    for (char &c : azar) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    escribe(emp.carpeta + "/Programa.cfg", azar);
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
    QVERIFY(lee(emp.carpeta + "/Programa.cfg") == azar);
    QVERIFY(pedidos.isEmpty());   // every volume was there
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
    QTest::newRow("base dañada") << L{{raiz + "empresa001\\tablas.sqlite", "no es una base"}} << 0 << "base de datos dañada";
    QTest::newRow("dos empresas") << L{{raiz + "empresa001\\Empresa.cfg", "a"}, {raiz + "empresa002\\Empresa.cfg", "b"}} << 0
                                  << "una sola empresa";
    QTest::newRow("archivo de Windows") << L{{raiz + "empresa001\\personal.db", "paradox"}} << 0 << "Windows";
    QTest::newRow("cortado") << L{{raiz + "empresa001\\Empresa.cfg", QByteArray(40000, 'a')}} << 30 << "";
    QTest::newRow("vacío") << L{} << 0 << "incompleto";
}

void TestRespaldoEmpresa::archivoHostilNoTocaLaEmpresa()
{
    QFETCH(Entradas, entradas);
    QFETCH(int, cortar);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    escribeArchivo(archivo, entradas);
    if (cortar) {
        QByteArray b = lee(archivo);
        escribe(archivo, b.left(cortar));
    }
    db::cierraConexiones();
    const auto antes = contenido(e.carpeta());
    const ResultadoRestauracion r = RestauraEmpresa(archivo, "001", {});
    QVERIFY(!r.ok);
    if (mensaje.isEmpty())
        QCOMPARE(r.error, int(ErrorTipoArchivo));
    else
        QVERIFY2(r.mensaje.contains(mensaje), qPrintable(r.mensaje));
    db::cierraConexiones();
    QCOMPARE(contenido(e.carpeta()), antes);
    QVERIFY(restos(e.carpeta()).isEmpty());
    QVERIFY(!QFile::exists(QDir(e.carpeta()).absoluteFilePath("../fuera.txt")));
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
}

void TestRespaldoEmpresa::parteTitulo()
{
    QCOMPARE(ParteTitulo("MARZO@\\COMERCIAL [1-9]", "@\\", 1), QString("MARZO"));
    QCOMPARE(ParteTitulo("MARZO@\\COMERCIAL [1-9]", "@\\", 2), QString("COMERCIAL [1-9]"));
    QCOMPARE(ParteTitulo("SIN SEPARADOR", "@\\", 1), QString("SIN SEPARADOR"));
    QCOMPARE(ParteTitulo("SIN SEPARADOR", "@\\", 2), QString());
}

QTEST_GUILESS_MAIN(TestRespaldoEmpresa)
#include "test_respaldo_empresa.moc"
