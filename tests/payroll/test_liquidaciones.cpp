// The pay slips' record, lines and graphic layouts, against amounts worked
// out by hand on the in-memory month of mes_prueba.h (April 2004, salary
// 300,000, AFP CAPITAL 11.44 %, FONASA 7 %: net 244,680).

#include "abril_cerrable.h"
#include "mes_prueba.h"
#include "payroll/corrida_liquidaciones.h"
#include "payroll/liquidacion_grafica.h"
#include "payroll/liquidacion_hoja.h"
#include "payroll/liquidacion_texto.h"
#include "payroll/pago_liquidos.h"
#include "payroll/produccion_liquidaciones.h"
#include "core/mes_abierto.h"
#include "payroll/registro_liquido.h"
#include "payroll/sobregiro.h"
#include "core/carpetas.h"
#include "core/periodo_trabajo.h"
#include "core/escrituras_pendientes.h"
#include "core/puntos_control.h"
#include "platform/rawprint/impresion_cruda.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/escritura_archivo.h"
#include "support/cifras_prueba.h"
#include "support/entorno_prueba.h"
#include "support/filas_prueba.h"
#include "support/otro_equipo.h"
#include "support/planilla_prueba.h"
#include "platform/report/exportaciones.h"

#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <QtTest>

using namespace liquidaciones;
using namespace prueba;

namespace {

void aplica(const Ajuste &ajuste, nomina::DatosMes &d, QDate &fecha)
{
    if (ajuste)
        ajuste(d, d.Empleados[0], fecha);
    d.IndicePorRut.clear();
    for (int i = 0; i < int(d.Empleados.size()); ++i)
        if (!d.IndicePorRut.contains(d.Empleados[size_t(i)].PER_NUMRUT))
            d.IndicePorRut.insert(d.Empleados[size_t(i)].PER_NUMRUT, i);
}

QStringList comoTexto(const std::vector<LineaLiquidacion> &l)
{
    QStringList r;
    for (const LineaLiquidacion &x : l)
        r << x.Texto + '|' + x.Monto;
    return r;
}

// A slip computed for the base month as the run computes it.
FichaLiquidacion ficha(const nomina::DatosMes &d, const nomina::Empleado &e, const QDate &fecha)
{
    FichaLiquidacion f;
    f.Rut = e.PER_NUMRUT;
    f.Encontrado = true;
    f.Nombre = e.PER_NOMBRE;
    f.ApePat = e.PER_APEPAT;
    f.ApeMat = e.PER_APEMAT;
    f.Sueldo = e.PER_SUELDO;
    f.SueldoUF = e.SUELDO_UF;
    f.ValorHora = e.PER_VALHOR;
    f.HorasSemana = e.PER_HORSEM;
    f.FechaIngreso = e.PER_FECING;
    f.IsaPesos = e.ISA_PESOS;
    f.IsaValUF = e.ISA_VALUF;
    f.IsaLey18 = e.ISA_LEY18;
    f.Pago = nomina::CalculaPago(d, e, fecha);
    f.Lineas = ArmaLineas(d, e, f.Pago, fecha);
    return f;
}

EncabezadoLiquidacion encabezado()
{
    // The company RUT as the clerk typed it, without its hyphen: every slip
    // prints it with it ("76543210-3"), as employees' RUTs print.
    return {"EMPRESA DE PRUEBA", "765432103", "CALLE UNO 123", RPeriodo::de(2004, 4), 17000.5};
}

const QDate fin(2004, 4, 30);

// The folder of this source: __FILE__ is relative to the build folder, the
// parent of the test executables' folder (or absolute).
QString carpetaFuente()
{
    const QString fuente = QDir(QCoreApplication::applicationDirPath() + "/..").filePath(QStringLiteral(__FILE__));
    return QFileInfo(fuente).absolutePath();
}

} // namespace

class TestLiquidaciones : public QObject {
    Q_OBJECT
private slots:
    void registro_data();
    void registro();
    void registroSinNegativosNoCreaArchivo();
    void sobregiroQueNoSeEscribeDejaLosCheques_data();
    void sobregiroQueNoSeEscribeDejaLosCheques();
    void registroPorTramos();
    void registroSigueAQuienPaga_data();
    void registroSigueAQuienPaga();
    void corridaEnMesCerrado_data();
    void corridaEnMesCerrado();
    void corridaCerradaPorOtroEquipo_data();
    void corridaCerradaPorOtroEquipo();
    void corridaEnMesReabiertoConElSiguienteCerrado();
    void reimpresionNoDevuelveSobregiroEliminado_data();
    void reimpresionNoDevuelveSobregiroEliminado();
    void sobregiroCrecidoLlevaLoNoEliminado();
    void sobregiroCrecidoEnMesReabiertoSeLlevaAlVolver_data();
    void sobregiroCrecidoEnMesReabiertoSeLlevaAlVolver();
    void registroEliminadoQueNoSeEscribio_data();
    void registroEliminadoQueNoSeEscribio();
    void eliminaSobregiroTomaLoMismoPrimero();
    void rutsLiquidacion_data();
    void rutsLiquidacion();
    void lineas_data();
    void lineas();
    void lineasSumanLoDelMotor();
    void afpConSisDelTrabajador_data();
    void afpConSisDelTrabajador();
    void unaPorPagina();
    void unaPorPaginaOpciones_data();
    void unaPorPaginaOpciones();
    void unaPorPaginaCasos();
    void dosPorPagina();
    void encabezadoEnPlanilla_data();
    void encabezadoEnPlanilla();
    void palabrasDeNetoNoPositivo_data();
    void palabrasDeNetoNoPositivo();
    void palabrasIgualesEnCadaLiquidacion_data();
    void palabrasIgualesEnCadaLiquidacion();
    void paginasPorTramos_data();
    void paginasPorTramos();
    void corridaMarcaFaltantesYRechazados();
    void sinLiquidacionAntesDeIngresar_data();
    void sinLiquidacionAntesDeIngresar();
    void texto_data();
    void texto();
    void textoCabeEnOchentaColumnas_data();
    void textoCabeEnOchentaColumnas();
    void textoCopiasYSaltos_data();
    void textoCopiasYSaltos();
    void textoParaImpresora_data();
    void textoParaImpresora();
    void imprimeCrudoPorLp();
    void hoja();
    void hojaSueldoUF_data();
    void hojaSueldoUF();
    void fechaLiquidacionDefecto_data();
    void fechaLiquidacionDefecto();
    void logo();
};

// ------------------------------------------------------------ record

void TestLiquidaciones::registro_data()
{
    QTest::addColumn<QStringList>("previas");     // rows of cheques before: rut|name|amount
    QTest::addColumn<QString>("iniAntes");        // Sobregiro.cfg before ("" none)
    QTest::addColumn<int>("mes");
    QTest::addColumn<double>("liquido");
    QTest::addColumn<QStringList>("filas");       // rows of cheques after
    QTest::addColumn<QString>("clave");           // month key looked at
    QTest::addColumn<QString>("valor");           // its value after ("" missing)

    const QString nombre = "JUAN PEREZ SOTO";
    QTest::newRow("append") << QStringList{} << "" << 4 << 244680.0
                            << QStringList{"01234567-8|" + nombre + "|244680"} << "200404" << "";
    QTest::newRow("update, no new row") << QStringList{"01234567-8|X|1"} << "" << 4 << 1000.0
                                        << QStringList{"01234567-8|" + nombre + "|1000"} << "200404" << "";
    QTest::newRow("first of two rows")
        << QStringList{"01234567-8|A|1", "01234567-8|B|2", "9-9|C|3"} << "" << 4 << 500.0
        << QStringList{"01234567-8|" + nombre + "|500", "01234567-8|B|2", "9-9|C|3"} << "200404" << "";
    QTest::newRow("0 removes the key") << QStringList{} << "[01234567-8]\n200404=700\n200403=5\n" << 4 << 0.0
                                       << QStringList{"01234567-8|" + nombre + "|0"} << "200404" << "";
    QTest::newRow("0 keeps other months") << QStringList{} << "[01234567-8]\n200404=700\n200403=5\n" << 4 << 0.0
                                          << QStringList{"01234567-8|" + nombre + "|0"} << "200403" << "5";
    QTest::newRow("negative") << QStringList{} << "" << 4 << -15000.0
                              << QStringList{"01234567-8|" + nombre + "|-15000"} << "200404" << "15000";
    QTest::newRow("positive removes") << QStringList{} << "[01234567-8]\n200404=15000\n" << 4 << 10.0
                                      << QStringList{"01234567-8|" + nombre + "|10"} << "200404" << "";
    QTest::newRow("January key") << QStringList{} << "" << 1 << -1.0
                                 << QStringList{"01234567-8|" + nombre + "|-1"} << "200401" << "1";
    QTest::newRow("December key") << QStringList{} << "" << 12 << -2.0
                                  << QStringList{"01234567-8|" + nombre + "|-2"} << "200412" << "2";
}

void TestLiquidaciones::registro()
{
    QFETCH(QStringList, previas);
    QFETCH(QString, iniAntes);
    QFETCH(int, mes);
    QFETCH(double, liquido);
    QFETCH(QStringList, filas);
    QFETCH(QString, clave);
    QFETCH(QString, valor);

    EntornoPrueba entorno;
    const QString carpetaMes = entorno.subcarpeta("Empresa001/Periodo2004/Mes04");
    const QString carpetaEmpresa = entorno.subcarpeta("Empresa001");
    db::creaTabla(carpetaMes, "cheques", {{"CHQ_RUT", "Char(10)"}, {"CHQ_NOMBRE", "Char(50)"}, {"CHQ_SUELDO", "Numeric(10)"}});
    for (const QString &f : previas) {
        const QStringList p = f.split('|');
        db::Consulta q(carpetaMes, "insert into cheques values (:a, :b, :c)");
        q.param(":a", p[0]).param(":b", p[1]).param(":c", p[2].toDouble());
        q.ejecuta();
    }
    if (!iniAntes.isEmpty()) {
        QFile f(carpetaEmpresa + "/Sobregiro.cfg");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(iniAntes.toUtf8());
    }

    SobregiroCheque(carpetaMes, carpetaEmpresa, RPeriodo::de(2004, mes),
                    {{"01234567-8", "JUAN", "PEREZ", "SOTO", liquido}});

    QStringList leidas;
    db::Consulta q(carpetaMes, "select * from cheques order by rowid");
    for (q.abre(); !q.eof(); q.siguiente())
        leidas << q.texto("CHQ_RUT") + '|' + q.texto("CHQ_NOMBRE") + '|'
                + QString::number(q.numero("CHQ_SUELDO"), 'g', 15);
    QCOMPARE(leidas, filas);
    const ini::ArchivoIni ini(carpetaEmpresa + "/Sobregiro.cfg");
    QCOMPARE(ini.existeClave("01234567-8", clave), !valor.isEmpty());
    QCOMPARE(ini.leeTexto("01234567-8", clave), valor);
    // A section holds a key: one left empty would read as an overdraft carried.
    QCOMPARE(ini.existeSeccion("01234567-8"), !ini.claves("01234567-8").isEmpty());
}

void TestLiquidaciones::registroSinNegativosNoCreaArchivo()
{
    EntornoPrueba entorno;
    const QString carpetaMes = entorno.subcarpeta("Empresa001/Periodo2004/Mes04");
    const QString carpetaEmpresa = entorno.subcarpeta("Empresa001");
    db::creaTabla(carpetaMes, "cheques", {{"CHQ_RUT", "Char(10)"}, {"CHQ_NOMBRE", "Char(50)"}, {"CHQ_SUELDO", "Numeric(10)"}});
    // 20 + 1 + 15 + 1 + 15 = 52 characters: the column keeps 50.
    SobregiroCheque(carpetaMes, carpetaEmpresa, RPeriodo::de(2004, 4),
                    {{"1-9", "ABCDEFGHIJKLMNOPQRST", "APELLIDOPATERNO", "APELLIDOMATERNO", 5}});
    QVERIFY(!QFile::exists(carpetaEmpresa + "/Sobregiro.cfg"));
    db::Consulta q(carpetaMes, "select CHQ_NOMBRE from cheques");
    q.abre();
    QCOMPARE(q.texto("CHQ_NOMBRE"), QString("ABCDEFGHIJKLMNOPQRST APELLIDOPATERNO APELLIDOMATER"));

    // A run that fails leaves the month as it was: no table, nothing written.
    const QString otroMes = entorno.subcarpeta("Empresa001/Periodo2004/Mes05");
    db::creaTabla(otroMes, "otra", {{"X", "Char(1)"}});
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos,
                             SobregiroCheque(otroMes, carpetaEmpresa, RPeriodo::de(2004, 4), {{"1-9", "A", "B", "C", -5}}));
    QVERIFY(!QFile::exists(carpetaEmpresa + "/Sobregiro.cfg"));
}

// The cheques rows and Sobregiro.cfg are one record: a file that cannot be
// written (a full disk) leaves the rows as they were, and the file too.
void TestLiquidaciones::sobregiroQueNoSeEscribeDejaLosCheques_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("Sobregiro.cfg que no se escribe") << "archivo";
    // Another workstation closed the month after the run started.
    QTest::newRow("mes cerrado mientras tanto") << "cerrado durante";
    // A month closed before its slips carries its overdrafts to the open
    // next month as an open one does: the same one record.
    QTest::newRow("mes cerrado antes, Sobregiro.cfg que no se escribe") << "cerrado antes";
}

void TestLiquidaciones::sobregiroQueNoSeEscribeDejaLosCheques()
{
    QFETCH(QString, caso);
    EntornoPrueba entorno;
    const QString carpetaMes = entorno.subcarpeta("Empresa001/Periodo2004/Mes04");
    const QString carpetaEmpresa = entorno.subcarpeta("Empresa001");
    db::creaTabla(carpetaMes, "cheques", {{"CHQ_RUT", "Char(10)"}, {"CHQ_NOMBRE", "Char(50)"}, {"CHQ_SUELDO", "Numeric(10)"}});
    db::Consulta(carpetaMes, "insert into cheques values ('1-9', 'ANTES', 100)").ejecuta();
    const QString ruta = carpetaEmpresa + "/Sobregiro.cfg";
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[2-7]\r\n200404=300\r\n");
    }
    if (caso == "cerrado antes")
        AgregaMarcasMes(carpetaMes, RPeriodo::de(2004, 4), false);
    // The run starts in the month as it is now.
    RegistroLiquidos corrida(carpetaMes, carpetaEmpresa, RPeriodo::de(2004, 4));
    if (caso == "cerrado durante")
        AgregaMarcasMes(carpetaMes, RPeriodo::de(2004, 4), false);
    else
        archivo::PruebaEscritura = [ruta](const QString &r, qint64, qint64) {
            return QFileInfo(r).absoluteFilePath() != QFileInfo(ruta).absoluteFilePath();
        };
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos,
                             corrida.registra({{"1-9", "ANA", "PEREZ", "SOTO", -15632}, {"2-7", "LUIS", "ROJAS", "DIAZ", 5}},
                                              true));
    archivo::PruebaEscritura = {};
    QStringList filas;
    db::Consulta q(carpetaMes, "select * from cheques order by rowid");
    for (q.abre(); !q.eof(); q.siguiente())
        filas << q.texto("CHQ_RUT") + '|' + q.texto("CHQ_NOMBRE") + '|' + QString::number(q.numero("CHQ_SUELDO"));
    QCOMPARE(filas, QStringList{"1-9|ANTES|100"});
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[2-7]\r\n200404=300\r\n"));
}

// One run recorded a stretch at a time: each stretch finds the row it
// updates among those read before and those added since, by the run itself
// or by another workstation; Sobregiro.cfg is written only by a stretch that
// sets or removes a key of the month.
void TestLiquidaciones::registroPorTramos()
{
    EntornoPrueba entorno;
    const QString carpetaMes = entorno.subcarpeta("Empresa001/Periodo2004/Mes04");
    const QString carpetaEmpresa = entorno.subcarpeta("Empresa001");
    db::creaTabla(carpetaMes, "cheques", {{"CHQ_RUT", "Char(10)"}, {"CHQ_NOMBRE", "Char(50)"}, {"CHQ_SUELDO", "Numeric(10)"}});
    auto agrega = [&](const char *rut, const char *nombre, double monto) {
        db::Consulta q(carpetaMes, "insert into cheques values (:a, :b, :c)");
        q.param(":a", rut).param(":b", nombre).param(":c", monto);
        q.ejecuta();
    };
    agrega("2-7", "VIEJO", 1);
    agrega("2-7", "OTRO", 2);
    // Written with bare line feeds: a rewrite would end its lines with CR LF.
    const QString sobregiro = carpetaEmpresa + "/Sobregiro.cfg";
    const QByteArray antes = "[1-9]\n200404=5000\n200403=7\n";
    {
        QFile f(sobregiro);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(antes);
    }
    auto archivo = [&] {
        QFile f(sobregiro);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    RegistroLiquidos r(carpetaMes, carpetaEmpresa, RPeriodo::de(2004, 4));
    r.registra({{"2-7", "ANA", "ROJAS", "SOTO", 1000}});
    QCOMPARE(archivo(), antes);   // no key to set or remove
    agrega("4-3", "DE OTRO EQUIPO", 9);
    r.registra({{"4-3", "LUIS", "PAZ", "DIAZ", 2000}, {"1-9", "EVA", "RUIZ", "MORA", 3000}});
    r.registra({{"5-1", "JOSE", "VERA", "LARA", -700}, {"2-7", "ANA", "ROJAS", "SOTO", 1500}});

    QStringList filas;
    db::Consulta q(carpetaMes, "select * from cheques order by rowid");
    for (q.abre(); !q.eof(); q.siguiente())
        filas << q.texto("CHQ_RUT") + '|' + q.texto("CHQ_NOMBRE") + '|' + QString::number(q.numero("CHQ_SUELDO"), 'g', 15);
    QCOMPARE(filas, QStringList({"2-7|ANA ROJAS SOTO|1500", "2-7|OTRO|2", "4-3|LUIS PAZ DIAZ|2000",
                                 "1-9|EVA RUIZ MORA|3000", "5-1|JOSE VERA LARA|-700"}));
    QCOMPARE(archivo(), QByteArray("[1-9]\r\n200403=7\r\n\r\n[5-1]\r\n200404=700\r\n\r\n"));
}

void TestLiquidaciones::registroSigueAQuienPaga_data()
{
    QTest::addColumn<QStringList>("ruts");      // whom the run is asked for
    QTest::addColumn<bool>("todoElMes");        // the slips of every worker
    QTest::addColumn<QStringList>("filas");     // cheques after the run
    QTest::addColumn<QStringList>("claves");    // Sobregiro.cfg's April keys after the run
    QTest::addColumn<QStringList>("quitados");
    // Before the run: JUAN was paid 242,880 (his Ingreso since corrected to
    // May), ANA 1 peso (now 244,680: 300,000 - 34,320 AFP - 21,000 FONASA),
    // 9-9 no longer in the month owes 1,000, and 3-5 owes 500 without a row.
    const QString ana = "2-7|ANA ROJAS DIAZ|244680";
    const QString juan = "01234567-8|JUAN PEREZ SOTO|242880";
    const QString borrado = "9-9|LUIS BORRADO|-1000";
    const QString quitaJuan = "JUAN PEREZ SOTO (01234567-8): $242,880";
    QTest::newRow("one worker, hired next month") << QStringList{"01234567-8"} << false
                                                  << QStringList{"2-7|ANA ROJAS DIAZ|1", borrado}
                                                  << QStringList{"9-9=1000", "3-5=500"} << QStringList{quitaJuan};
    QTest::newRow("both workers of a section") << QStringList{"01234567-8", "2-7"} << false << QStringList{ana, borrado}
                                               << QStringList{"9-9=1000", "3-5=500"} << QStringList{quitaJuan};
    QTest::newRow("the worker still paid") << QStringList{"2-7"} << false << QStringList{ana, juan, borrado}
                                           << QStringList{"9-9=1000", "3-5=500"} << QStringList{};
    QTest::newRow("the whole month") << QStringList{"01234567-8", "2-7"} << true << QStringList{ana} << QStringList{}
                                     << QStringList{quitaJuan, "LUIS BORRADO (9-9): $-1,000", "9-9: sobregiro de $1,000",
                                                    "3-5: sobregiro de $500"};
}

// The cheque list offers what the last run computed: a worker the run
// covers and no longer pays loses his row and his overdraft of the month,
// said in words, whether the run is recorded at once (plain text) or a
// stretch at a time (graphic slips); a worker it does not cover keeps his.
void TestLiquidaciones::registroSigueAQuienPaga()
{
    QFETCH(QStringList, ruts);
    QFETCH(bool, todoElMes);
    QFETCH(QStringList, filas);
    QFETCH(QStringList, claves);
    QFETCH(QStringList, quitados);
    nomina::DatosMes d = mesBase();
    nomina::Empleado ana = empleadoBase();
    ana.PER_NUMRUT = "2-7";
    ana.PER_NOMBRE = "ANA";
    ana.PER_APEPAT = "ROJAS";
    ana.PER_APEMAT = "DIAZ";
    d.Empleados.push_back(ana);
    d.Empleados[0].PER_FECING = fin.addDays(1);
    QDate fecha = fin;
    aplica({}, d, fecha);
    const auto datos = std::make_shared<const nomina::DatosMes>(d);
    const AlcanceLiquidos alcance = todoElMes ? AlcanceLiquidos::todoElMes() : AlcanceLiquidos::de(ruts);

    for (const int porTramo : {0, 1, 50}) {
        const QString caso = QStringLiteral("por tramo %1").arg(porTramo);
        EntornoPrueba entorno;
        const QString carpetaMes = entorno.subcarpeta("Empresa001/Periodo2004/Mes04");
        const QString carpetaEmpresa = entorno.subcarpeta("Empresa001");
        db::creaTabla(carpetaMes, "cheques", {{"CHQ_RUT", "Char(10)"}, {"CHQ_NOMBRE", "Char(50)"}, {"CHQ_SUELDO", "Numeric(10)"}});
        for (const QString &f : {QString("2-7|ANA ROJAS DIAZ|1"), QString("01234567-8|JUAN PEREZ SOTO|242880"),
                                 QString("9-9|LUIS BORRADO|-1000")}) {
            const QStringList p = f.split('|');
            db::Consulta q(carpetaMes, "insert into cheques values (:a, :b, :c)");
            q.param(":a", p[0]).param(":b", p[1]).param(":c", p[2].toDouble());
            q.ejecuta();
        }
        {
            QFile f(carpetaEmpresa + "/Sobregiro.cfg");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[9-9]\r\n200404=1000\r\n200403=7\r\n[3-5]\r\n200404=500\r\n");
        }

        QStringList dichos;
        if (porTramo == 0) {
            dichos = SobregiroCheque(carpetaMes, carpetaEmpresa, d.Periodo,
                                     PreparaLiquidaciones(d, ruts, fecha, carpetaMes, carpetaEmpresa).Liquidos(), alcance);
        } else {
            CorridaPorTramos corrida(datos, ruts, fecha, carpetaMes, carpetaEmpresa, porTramo, 1000, alcance);
            corrida.completa();
            dichos = corrida.quitados();
        }

        QStringList leidas;
        db::Consulta q(carpetaMes, "select * from cheques order by CHQ_NOMBRE");
        for (q.abre(); !q.eof(); q.siguiente())
            leidas << q.texto("CHQ_RUT") + '|' + q.texto("CHQ_NOMBRE") + '|' + QString::number(q.numero("CHQ_SUELDO"), 'g', 15);
        QStringList esperadas = filas;
        std::sort(esperadas.begin(), esperadas.end(), [](const QString &a, const QString &b) {
            return a.section('|', 1) < b.section('|', 1);
        });
        QVERIFY2(leidas == esperadas, qPrintable(caso + ": " + leidas.join(", ")));
        const ini::ArchivoIni ini(carpetaEmpresa + "/Sobregiro.cfg");
        QStringList abril;
        for (const QString &s : ini.secciones())
            if (ini.existeClave(s, "200404"))
                abril << s + '=' + ini.leeTexto(s, "200404");
        QVERIFY2(abril == claves, qPrintable(caso + ": " + abril.join(", ")));
        // Other months' overdrafts are never touched.
        QCOMPARE(ini.leeTexto("9-9", "200403"), QString("7"));
        QVERIFY2(dichos == quitados, qPrintable(caso + ": " + dichos.join(" / ")));
    }
}

void TestLiquidaciones::corridaEnMesCerrado_data()
{
    QTest::addColumn<QString>("corrida");
    QTest::addColumn<bool>("mayoCerrado");
    for (const bool mayo : {false, true}) {
        const char *que = mayo ? "mayo cerrado" : "mayo abierto";
        // The preview and the printer lay the slips out a stretch at a time.
        QTest::addRow("por tramos, %s", que) << "tramos" << mayo;
        QTest::addRow("de una vez, %s", que) << "entera" << mayo;
        QTest::addRow("texto, %s", que) << "texto" << mayo;
        // The record on its own, reading the month's state when it starts.
        QTest::addRow("solo el registro, %s", que) << "registro" << mayo;
    }
}

// April closed by this very process and worked in again ("Cambio de Mes"
// back to it): every run of its slips lays them out as in an open month and
// refuses nothing. Its cheques take the nets its closing computed (see
// abril_cerrable.h). Open May's pay reads Sobregiro.cfg at every run, so the
// run carries LUIS's overdraft there as it did before the closing: May pays
// him 242,880 - 57,120 = 185,760. A closed May deducted what the file held
// when it was closed: the file stays byte for byte and the run names what
// it did not carry.
void TestLiquidaciones::corridaEnMesCerrado()
{
    using namespace prueba_liquidos;
    QFETCH(QString, corrida);
    QFETCH(bool, mayoCerrado);
    EntornoPrueba entorno;
    const prueba_cierre::Empresa emp = creaAbril2026(entorno);
    cierraYVuelve(emp);
    const RPeriodo mayo = RPeriodo::de(2026, 5);
    if (mayoCerrado) {
        estado::Periodo = mayo;
        cierre::EjecutaCierreMes(estado::CodEmpresa, mayo);
        estado::Periodo = emp.periodo;
    }
    const QByteArray sobregiroAntes = prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg");
    const QStringList ruts{Ana, Luis};
    const QDate fecha(2026, 4, 30);
    int liquidaciones = 0;
    QStringList noLlevados;
    try {
        const nomina::DatosMes datos = CargaMesActivo();
        if (corrida == "tramos") {
            const ProduccionPorTramos p = ProduceLiquidacionesPorTramos(std::make_shared<const nomina::DatosMes>(datos),
                                                                        ruts, fecha, false, {}, true);
            liquidaciones = p.Paginas->cantidadPaginas();
            QVERIFY(p.Corrida->terminada());
            noLlevados = p.Corrida->noLlevados();
        } else if (corrida == "entera") {
            const ProduccionLiquidaciones p = ProduceLiquidaciones(datos, ruts, fecha, false, {}, true);
            liquidaciones = p.Paginas->cantidadPaginas();
            noLlevados = p.NoLlevados;
        } else if (corrida == "texto") {
            QStringList sinCalculo;
            const QByteArray texto =
                ProduceLiquidacionesTexto(datos, ruts, fecha, 1, 2, "//", &sinCalculo, {}, true, nullptr, &noLlevados);
            liquidaciones = int(texto.count("RUT   : "));
        } else {
            const CorridaLiquidaciones c = PreparaLiquidaciones(datos, ruts, fecha, emp.mes, emp.carpeta);
            liquidaciones = int(c.Fichas.size());
            SobregiroCheque(emp.mes, emp.carpeta, emp.periodo, c.Liquidos(), AlcanceLiquidos::todoElMes(), std::nullopt,
                            &noLlevados);
        }
    } catch (const db::ErrorBaseDatos &e) {
        QFAIL(qPrintable(e.texto));
    }
    QCOMPARE(liquidaciones, 2);
    QCOMPARE(cheques(emp.mes), ChequesDeAmbos);
    QVERIFY2(entorno.mensajes().mostrados.isEmpty(), qPrintable(entorno.mensajes().ultimo()));
    if (mayoCerrado) {
        QCOMPARE(prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg"), sobregiroAntes);
        QCOMPARE(noLlevados, QStringList({"LUIS ROJAS SOTO (11111111-1): sobregiro de $57,120",
                                          "9-9: no se le paga; queda el de $500"}));
        QCOMPARE(TituloSobregirosNoLlevados(emp.periodo),
                 QString("El mes de mayo de 2026 está cerrado: su remuneración ya descontó los sobregiros de abril que "
                         "había al cerrarlo. Los de esta corrida no se llevaron a mayo:"));
        return;
    }
    // As an open April's run of every worker: LUIS's overdraft set, that of
    // 9-9, no longer in the month, removed.
    QCOMPARE(prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg"), QByteArray("[11111111-1]\r\n202604=57120\r\n\r\n"));
    QCOMPARE(noLlevados, QStringList());
    estado::Periodo = mayo;
    const nomina::DatosMes datosMayo = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), mayo);
    const QDate finMayo(2026, 5, 31);
    const nomina::PagoEmpleado luis = nomina::CalculaPago(datosMayo, *datosMayo.Busca(Luis), finMayo);
    QCOMPARE(luis.Descuentos.Sobregiro, 57120.0);
    QCOMPARE(luis.Liquido, 185760.0);
    const LineasLiquidacion lineas = ArmaLineas(datosMayo, *datosMayo.Busca(Luis), luis, finMayo);
    QVERIFY(comoTexto(lineas.Descuentos).contains("SOBREGIRO MES ANTERIOR|57,120"));
    QCOMPARE(nomina::CalculaPago(datosMayo, *datosMayo.Busca(Ana), finMayo).Liquido, 242880.0);
}

// April and May closed, April reopened ("Modificar Meses Anteriores"): the
// slips of April are an open month's run, but closed May deducted what the
// file held when it was closed. The file stays, and the run names LUIS's
// 57,120 and the 500 of 9-9 it leaves there.
void TestLiquidaciones::corridaEnMesReabiertoConElSiguienteCerrado()
{
    using namespace prueba_liquidos;
    EntornoPrueba entorno;
    const prueba_cierre::Empresa emp = creaAbril2026(entorno);
    prueba_cierre::cierraYReabre(emp, 2);
    QVERIFY(!MesCerradoAhora(emp.mes));
    QVERIFY(MesCerradoAhora(carpetaMesDe("001", 2026, 5)));
    const QByteArray antes = prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg");
    QStringList noLlevados;
    try {
        ProduceLiquidacionesTexto(CargaMesActivo(), {Ana, Luis}, QDate(2026, 4, 30), 1, 2, "//", nullptr, {}, true, nullptr,
                                  &noLlevados);
    } catch (const db::ErrorBaseDatos &e) {
        QFAIL(qPrintable(e.texto));
    }
    QCOMPARE(cheques(emp.mes), ChequesDeAmbos);
    QCOMPARE(prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg"), antes);
    QCOMPARE(noLlevados, QStringList({"LUIS ROJAS SOTO (11111111-1): sobregiro de $57,120",
                                      "9-9: no se le paga; queda el de $500"}));
}

void TestLiquidaciones::reimpresionNoDevuelveSobregiroEliminado_data()
{
    QTest::addColumn<QString>("corrida");
    QTest::addColumn<QByteArray>("archivo");    // Sobregiro.cfg after the reprint
    QTest::addColumn<QStringList>("eliminados");
    QTest::addColumn<double>("luisMayo");        // LUIS's net in May after it
    const QByteArray soloRegistro = "[Eliminados 202604]\r\n11111111-1=57120\r\n\r\n";
    const QStringList luis{"LUIS ROJAS SOTO (11111111-1): sobregiro de $57,120"};
    // Every way the clerk prints the slips again: the removal stands and is
    // said, May still nets 242,880.
    for (const char *c : {"tramos", "entera", "texto"})
        QTest::newRow(c) << c << soloRegistro << luis << 242880.0;
    // The record alone with other nets (April reopened and its pay changed):
    // LUIS's new 60,000 holds the 57,120 the clerk removed; the 2,880 he
    // did not remove is carried to May and said with the one removed (May
    // nets 242,880 - 2,880 = 240,000); ANA's 1,000, never carried nor
    // removed, is carried to May.
    QTest::newRow("registro, otros liquidos")
        << "registro" << soloRegistro + "[12345678-5]\r\n202604=1000\r\n\r\n[11111111-1]\r\n202604=2880\r\n\r\n"
        << QStringList{"LUIS ROJAS SOTO (11111111-1): sobregiro de $60,000; se eliminó el de $57,120; se llevó a mayo lo "
                       "no eliminado, $2,880"}
        << 240000.0;
}

// LUIS nets -57,120 in April (242,880 - 300,000 advance); April's run, open,
// records 202604=57120; April is closed. In May «Eliminar Sobregiro» removes
// it: May nets 242,880 instead of 242,880 - 57,120 = 185,760. «Cambio de
// Mes» back to closed April and every slip printed again: the removal, kept
// beside the key it removed, is read by the run, which leaves the key out
// and names it. May still nets 242,880.
void TestLiquidaciones::reimpresionNoDevuelveSobregiroEliminado()
{
    using namespace prueba_liquidos;
    QFETCH(QString, corrida);
    QFETCH(QByteArray, archivo);
    QFETCH(QStringList, eliminados);
    QFETCH(double, luisMayo);
    EntornoPrueba entorno;
    const prueba_cierre::Empresa emp = creaAbril2026(entorno);
    const QDate fecha(2026, 4, 30);
    const RPeriodo mayo = RPeriodo::de(2026, 5);
    const QString sobregiro = emp.carpeta + "/Sobregiro.cfg";
    const auto netoMayo = [&] {
        estado::Periodo = mayo;
        const nomina::DatosMes d = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), mayo);
        return nomina::CalculaPago(d, *d.Busca(Luis), QDate(2026, 5, 31)).Liquido;
    };
    try {
        ProduceLiquidacionesTexto(CargaMesActivo(), {Ana, Luis}, fecha, 1, 2, "//", nullptr, {}, true);
        QCOMPARE(prueba_cierre::lee(sobregiro), QByteArray("[11111111-1]\r\n202604=57120\r\n\r\n"));
        cierre::EjecutaCierreMes(estado::CodEmpresa, emp.periodo);
        QCOMPARE(netoMayo(), 185760.0);
        QCOMPARE(int(pagos::EliminaSobregiro(emp.carpeta, mayo, Luis)), int(pagos::ResultadoSobregiro::Eliminado));
        QCOMPARE(netoMayo(), 242880.0);

        // Back to closed April: every slip again.
        estado::Periodo = emp.periodo;
        QVERIFY(MesCerradoAhora(emp.mes));
        QVERIFY(SobregirosPorNombrar(emp.carpeta, emp.periodo));
        QStringList dichos;
        const nomina::DatosMes datos = CargaMesActivo();
        if (corrida == "tramos") {
            const ProduccionPorTramos p = ProduceLiquidacionesPorTramos(std::make_shared<const nomina::DatosMes>(datos),
                                                                        {Ana, Luis}, fecha, false, {}, true);
            QCOMPARE(p.Paginas->cantidadPaginas(), 2);
            dichos = p.Corrida->eliminados();
            QCOMPARE(p.Corrida->noLlevados(), QStringList());
        } else if (corrida == "entera") {
            const ProduccionLiquidaciones p = ProduceLiquidaciones(datos, {Ana, Luis}, fecha, false, {}, true);
            dichos = p.Eliminados;
            QCOMPARE(p.NoLlevados, QStringList());
        } else if (corrida == "texto") {
            QStringList noLlevados;
            ProduceLiquidacionesTexto(datos, {Ana, Luis}, fecha, 1, 2, "//", nullptr, {}, true, nullptr, &noLlevados,
                                      &dichos);
            QCOMPARE(noLlevados, QStringList());
        } else {
            SobregiroCheque(emp.mes, emp.carpeta, emp.periodo,
                            {{Ana, "ANA", "PEREZ", "SOTO", -1000}, {Luis, "LUIS", "ROJAS", "SOTO", -60000}},
                            AlcanceLiquidos::todoElMes(), std::nullopt, nullptr, &dichos);
        }
        QCOMPARE(prueba_cierre::lee(sobregiro), archivo);
        QCOMPARE(dichos, eliminados);
        QCOMPARE(TituloSobregirosEliminados(emp.periodo),
                 QString("Estos sobregiros de abril de 2026 se eliminaron en mayo con «Eliminar Sobregiro»: esta corrida "
                         "no los llevó de nuevo a mayo:"));
        QCOMPARE(netoMayo(), luisMayo);
    } catch (const db::ErrorBaseDatos &e) {
        QFAIL(qPrintable(e.texto));
    }
}

// April's overdraft of LUIS (57,120) carried, April closed, removed in May.
// April's pay then corrected so that he nets -77,120: the run names the new
// amount with the one removed and carries what the clerk did not remove,
// 77,120 - 57,120 = 20,000 (May nets 242,880 - 20,000 = 222,880). The clerk
// removes that too: the record then holds both removals, 77,120, and the
// same run again carries nothing (May nets 242,880). It used to carry
// nothing the first time: the 20,000 was only charged by a typed discount.
void TestLiquidaciones::sobregiroCrecidoLlevaLoNoEliminado()
{
    using namespace prueba_liquidos;
    EntornoPrueba entorno;
    const prueba_cierre::Empresa emp = creaAbril2026(entorno);
    const RPeriodo mayo = RPeriodo::de(2026, 5);
    const QString sobregiro = emp.carpeta + "/Sobregiro.cfg";
    const auto netoMayo = [&] {
        estado::Periodo = mayo;
        const nomina::DatosMes d = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), mayo);
        return nomina::CalculaPago(d, *d.Busca(Luis), QDate(2026, 5, 31)).Liquido;
    };
    QStringList noLeidos;
    const auto reimprime = [&] {
        estado::Periodo = emp.periodo;
        QStringList eliminados;
        SobregiroCheque(emp.mes, emp.carpeta, emp.periodo, {{Luis, "LUIS", "ROJAS", "SOTO", -77120}},
                        AlcanceLiquidos::todoElMes(), std::nullopt, nullptr, &eliminados, &noLeidos);
        return eliminados;
    };
    try {
        ProduceLiquidacionesTexto(CargaMesActivo(), {Ana, Luis}, QDate(2026, 4, 30), 1, 2, "//", nullptr, {}, true);
        cierre::EjecutaCierreMes(estado::CodEmpresa, emp.periodo);
        QCOMPARE(int(pagos::EliminaSobregiro(emp.carpeta, mayo, Luis)), int(pagos::ResultadoSobregiro::Eliminado));

        QCOMPARE(reimprime(), QStringList{"LUIS ROJAS SOTO (11111111-1): sobregiro de $77,120; se eliminó el de $57,120; "
                                          "se llevó a mayo lo no eliminado, $20,000"});
        QCOMPARE(prueba_cierre::lee(sobregiro),
                 QByteArray("[Eliminados 202604]\r\n11111111-1=57120\r\n\r\n[11111111-1]\r\n202604=20000\r\n\r\n"));
        QCOMPARE(netoMayo(), 222880.0);

        QCOMPARE(int(pagos::EliminaSobregiro(emp.carpeta, mayo, Luis)), int(pagos::ResultadoSobregiro::Eliminado));
        QCOMPARE(prueba_cierre::lee(sobregiro), QByteArray("[Eliminados 202604]\r\n11111111-1=77120\r\n\r\n"));
        QCOMPARE(reimprime(), QStringList{"LUIS ROJAS SOTO (11111111-1): sobregiro de $77,120"});
        QCOMPARE(prueba_cierre::lee(sobregiro), QByteArray("[Eliminados 202604]\r\n11111111-1=77120\r\n\r\n"));
        QCOMPARE(netoMayo(), 242880.0);
        QCOMPARE(noLeidos, QStringList());
    } catch (const db::ErrorBaseDatos &e) {
        QFAIL(qPrintable(e.texto));
    }
}

void TestLiquidaciones::sobregiroCrecidoEnMesReabiertoSeLlevaAlVolver_data()
{
    QTest::addColumn<bool>("mayoCerrado");
    QTest::addColumn<QByteArray>("archivo");   // Sobregiro.cfg once April is closed again
    QTest::addColumn<QString>("dicho");
    QTest::newRow("mayo abierto") << false << QByteArray("[11111111-1]\r\n202604=77120\r\n\r\n") << QString();
    QTest::newRow("mayo cerrado")
        << true << QByteArray("[11111111-1]\r\n202604=57120\r\n\r\n")
        << QStringLiteral("El mes de mayo de 2026 está cerrado: su remuneración ya descontó los sobregiros de abril que había "
                          "al cerrarlo. Los de esta corrida no se llevaron a mayo:\r"
                          "LUIS ROJAS SOTO (11111111-1): sobregiro de $77,120; queda el de $57,120");
}

// April's slips printed (LUIS's overdraft 57,120 recorded) and April closed;
// April reopened and LUIS's advance raised to 320,000: he nets 242,880 -
// 320,000 = -77,120. «Volver al Mes Actual» without printing April again:
// the way back records April's nets as its slips would, and May deducts
// 77,120 (242,880 - 77,120 = 165,760). With May closed, it deducted 57,120
// already: the file stays, and the 77,120 not carried is said. It used to
// carry nothing and say nothing: May went on deducting 57,120.
void TestLiquidaciones::sobregiroCrecidoEnMesReabiertoSeLlevaAlVolver()
{
    using namespace prueba_liquidos;
    QFETCH(bool, mayoCerrado);
    QFETCH(QByteArray, archivo);
    QFETCH(QString, dicho);
    EntornoPrueba entorno;
    const prueba_cierre::Empresa emp = creaAbril2026(entorno);
    const RPeriodo mayo = RPeriodo::de(2026, 5);
    try {
        ProduceLiquidacionesTexto(CargaMesActivo(), {Ana, Luis}, QDate(2026, 4, 30), 1, 2, "//", nullptr, {}, true);
        QCOMPARE(prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg"), QByteArray("[11111111-1]\r\n202604=57120\r\n\r\n"));
        estado::Periodo = cierre::EjecutaCierreMes(estado::CodEmpresa, emp.periodo);
        if (mayoCerrado)
            estado::Periodo = cierre::EjecutaCierreMes(estado::CodEmpresa, mayo);
        GuardaMesRetorno();
        QCOMPARE(ReabreMes(2026, 4), ResultadoReapertura::Reabierto);
        estado::Periodo = emp.periodo;
        db::Consulta(emp.mes, "update anticipo set ANT_MONTO = 320000").ejecuta();
        entorno.mensajes().mostrados.clear();
        VuelveAlMesActual();
        QCOMPARE(estado::Periodo, mayoCerrado ? RPeriodo::de(2026, 6) : mayo);
        QVERIFY(MesCerradoAhora(emp.mes));
        QCOMPARE(prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg"), archivo);
        QStringList dichos;
        for (const SolicitudMensaje &m : std::as_const(entorno.mensajes().mostrados))
            dichos << m.texto;
        QCOMPARE(dichos.join('\n'), dicho);
        QCOMPARE(cheques(emp.mes), QStringList({Ana + "|242880", Luis + "|-77120"}));
        if (!mayoCerrado) {
            const nomina::DatosMes d = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), mayo);
            QCOMPARE(nomina::CalculaPago(d, *d.Busca(Luis), QDate(2026, 5, 31)).Liquido, 165760.0);
        }
    } catch (const db::ErrorBaseDatos &e) {
        QFAIL(qPrintable(e.texto));
    }
}

void TestLiquidaciones::registroEliminadoQueNoSeEscribio_data()
{
    QTest::addColumn<QByteArray>("archivo");      // Sobregiro.cfg before the run
    QTest::addColumn<bool>("abrilCerrado");
    QTest::addColumn<QStringList>("noLeidos");
    const QString llevado = "; se llevó a mayo el sobregiro de $57,120";
    // April open, May not begun: no «Eliminar Sobregiro» of April's
    // overdraft can have run yet.
    QTest::newRow("mayo sin comenzar") << QByteArray("[Eliminados 202604]\r\n11111111-1=57120\r\n\r\n") << false
                                       << QStringList{"LUIS ROJAS SOTO (11111111-1): [Eliminados 202604] 11111111-1=57120 "
                                                      "solo se registra en mayo, que no ha comenzado" + llevado};
    // A value that is no amount: it used to leave the overdraft out with
    // «se eliminó el de $0».
    QTest::newRow("no es un monto") << QByteArray("[Eliminados 202604]\r\n11111111-1=abc\r\n\r\n") << true
                                    << QStringList{"LUIS ROJAS SOTO (11111111-1): [Eliminados 202604] 11111111-1=abc "
                                                   "no es un monto" + llevado};
    QTest::newRow("cero") << QByteArray("[Eliminados 202604]\r\n11111111-1=0\r\n\r\n") << true
                          << QStringList{"LUIS ROJAS SOTO (11111111-1): [Eliminados 202604] 11111111-1=0 no es un monto"
                                         + llevado};
    // Sections of removals holding the month's key are no workers: they
    // used to be listed as workers the run no longer pays, their keys
    // deleted.
    QTest::newRow("secciones de eliminados")
        << QByteArray("[Eliminados]\r\n202604=500\r\n\r\n[Eliminados 202603]\r\n202604=700\r\n\r\n") << false << QStringList();
}

// LUIS nets -57,120 in April. A record of removals «Eliminar Sobregiro»
// could not have written is not obeyed: the overdraft is carried to May
// (May nets 242,880 - 57,120 = 185,760) and the record named; the file's
// other sections stay as they were.
void TestLiquidaciones::registroEliminadoQueNoSeEscribio()
{
    using namespace prueba_liquidos;
    QFETCH(QByteArray, archivo);
    QFETCH(bool, abrilCerrado);
    QFETCH(QStringList, noLeidos);
    EntornoPrueba entorno;
    const prueba_cierre::Empresa emp = creaAbril2026(entorno);
    const QString sobregiro = emp.carpeta + "/Sobregiro.cfg";
    prueba_cierre::escribe(sobregiro, archivo);
    try {
        if (abrilCerrado) {
            cierre::EjecutaCierreMes(estado::CodEmpresa, emp.periodo);
            estado::Periodo = emp.periodo;
        }
        QVERIFY(SobregirosPorNombrar(emp.carpeta, emp.periodo) || noLeidos.isEmpty());
        QStringList quitados, eliminados, dichos;
        quitados = SobregiroCheque(emp.mes, emp.carpeta, emp.periodo,
                                   {{Ana, "ANA", "PEREZ", "SOTO", 242880}, {Luis, "LUIS", "ROJAS", "SOTO", -57120}},
                                   AlcanceLiquidos::todoElMes(), std::nullopt, nullptr, &eliminados, &dichos);
        QCOMPARE(quitados, QStringList());
        QCOMPARE(eliminados, QStringList());
        QCOMPARE(dichos, noLeidos);
        QCOMPARE(prueba_cierre::lee(sobregiro), archivo + "[11111111-1]\r\n202604=57120\r\n\r\n");
        const RPeriodo mayo = RPeriodo::de(2026, 5);
        if (abrilCerrado) {
            estado::Periodo = mayo;
            const nomina::DatosMes d = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), mayo);
            QCOMPARE(nomina::CalculaPago(d, *d.Busca(Luis), QDate(2026, 5, 31)).Liquido, 185760.0);
        }
    } catch (const db::ErrorBaseDatos &e) {
        QFAIL(qPrintable(e.texto));
    }
}

void TestLiquidaciones::corridaCerradaPorOtroEquipo_data()
{
    QTest::addColumn<bool>("porTramos");
    // Closed between the stretch that recorded ANA and the one of LUIS.
    QTest::newRow("entre dos tramos") << true;
    // Closed after the month was loaded, before the text run records.
    QTest::newRow("texto") << false;
}

// Another workstation (a child process) closes April while a run that
// started in the open month goes on: what the run recorded before stays,
// the rest is refused in words that say the month was closed during the
// run, and Sobregiro.cfg is left as it was; the run produced again
// completes both.
void TestLiquidaciones::corridaCerradaPorOtroEquipo()
{
    using namespace prueba_liquidos;
    QFETCH(bool, porTramos);
    EntornoPrueba entorno;
    const prueba_cierre::Empresa emp = creaAbril2026(entorno);
    const QDate fecha(2026, 4, 30);
    const auto datos = std::make_shared<const nomina::DatosMes>(CargaMesActivo());
    std::optional<CorridaPorTramos> corrida;
    if (porTramos) {
        corrida.emplace(datos, QStringList{Ana, Luis}, fecha, emp.mes, emp.carpeta, 1, 1, AlcanceLiquidos::todoElMes());
        QCOMPARE(corrida->tramo(0).size(), size_t(1));
        QCOMPARE(cheques(emp.mes), QStringList{ChequesDeAmbos.first()});
    }

    db::cierraConexiones();
    QProcess otro;
    otro.start(QCoreApplication::applicationFilePath(),
               {"--hijo", QDir(entorno.carpeta()).absolutePath(), "cierra", "2026", "4"});
    QVERIFY(otro.waitForFinished(120000));
    QVERIFY2(otro.exitCode() == 0, otro.readAllStandardOutput().constData());

    QString rechazo;
    try {
        if (porTramos)
            corrida->tramo(1);
        else
            ProduceLiquidacionesTexto(*datos, {Ana, Luis}, fecha, 1, 2, "//", nullptr, {}, true);
    } catch (const ErrorMesCerrado &e) {
        rechazo = e.texto;
    }
    QCOMPARE(rechazo, QString("El mes de abril de 2026 de la empresa 001 fue cerrado en otra ventana del programa, en este "
                              "equipo o en otro, mientras se generaban las liquidaciones: los líquidos que faltaban no se "
                              "registraron para los cheques ni como sobregiros. Genere de nuevo las liquidaciones del mes "
                              "cerrado para completar sus cheques y sobregiros."));
    QCOMPARE(cheques(emp.mes), porTramos ? QStringList{ChequesDeAmbos.first()} : QStringList{});
    QCOMPARE(prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg"), SobregiroAntes);

    // The clerk produces them again, from the dialog left open: the month
    // loads closed, its cheques are completed and LUIS's overdraft reaches
    // open May.
    try {
        QStringList noLlevados;
        ProduceLiquidacionesTexto(CargaMesActivo(), {Ana, Luis}, fecha, 1, 2, "//", nullptr, {}, true, nullptr, &noLlevados);
        QCOMPARE(noLlevados, QStringList());
    } catch (const db::ErrorBaseDatos &e) {
        QFAIL(qPrintable(e.texto));
    }
    QCOMPARE(cheques(emp.mes), ChequesDeAmbos);
    QCOMPARE(prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg"), QByteArray("[11111111-1]\r\n202604=57120\r\n\r\n"));
}

// "Eliminar Sobregiro" on another workstation (a child process), held once
// it has the month's lock, already holds what the slips' record takes
// before that lock: the company and Sobregiro.cfg. So the record waits at
// its first lock, holding nothing the other needs, and both end: the
// overdraft removed, then the record written. Taken the other way round
// (the month first), each held what the other waited for.
void TestLiquidaciones::eliminaSobregiroTomaLoMismoPrimero()
{
    using namespace prueba_liquidos;
    EntornoPrueba entorno;
    const prueba_cierre::Empresa emp = creaAbril2026(entorno);
    cierraYVuelve(emp);
    const QString sobregiro = emp.carpeta + "/Sobregiro.cfg";
    prueba_cierre::escribe(sobregiro, "[11111111-1]\r\n202604=57120\r\n");
    const QString senales = entorno.subcarpeta("senales");
    db::cierraConexiones();
    QProcess otro;
    otro.start(QCoreApplication::applicationFilePath(),
               {"--elimina-sobregiro", QDir(entorno.carpeta()).absolutePath(), senales});
    QDeadlineTimer plazo(120000);
    while (!QFile::exists(senales + "/pausado") && !plazo.hasExpired() && otro.state() != QProcess::NotRunning)
        QThread::msleep(20);
    QVERIFY2(QFile::exists(senales + "/pausado"), otro.readAllStandardOutput().constData());
    {
        const int esperaArchivo = std::exchange(ini::EsperaCerrojoMs, 300);
        const int esperaEmpresa = std::exchange(EsperaCerrojoEmpresaMs, 300);
        bool archivoTomado = true, empresaTomada = true;
        try {
            ini::UnidadIni unidad({sobregiro});
        } catch (const db::ErrorBaseDatos &) {
            archivoTomado = false;
        }
        try {
            pendientes::EscrituraEnPasos enPasos("001");
        } catch (const db::ErrorBaseDatos &) {
            empresaTomada = false;
        }
        ini::EsperaCerrojoMs = esperaArchivo;
        EsperaCerrojoEmpresaMs = esperaEmpresa;
        QVERIFY2(!archivoTomado, "Sobregiro.cfg libre mientras se tiene el mes");
        QVERIFY2(!empresaTomada, "la empresa libre mientras se tiene el mes");
    }
    QFile(senales + "/sigue").open(QIODevice::WriteOnly);
    QVERIFY(otro.waitForFinished(120000));
    QVERIFY2(otro.exitCode() == 0, otro.readAllStandardOutput().constData());
    // The key gone, its removal recorded beside it.
    QCOMPARE(prueba_cierre::lee(sobregiro), QByteArray("[Eliminados 202604]\r\n11111111-1=57120\r\n\r\n"));
    // The record comes after it, whole.
    estado::Periodo = RPeriodo::de(2026, 5);
    SobregiroCheque(carpetaMesDe("001", 2026, 5), emp.carpeta, estado::Periodo, {{Luis, "LUIS", "ROJAS", "SOTO", -1000}});
    QCOMPARE(prueba_cierre::lee(sobregiro),
             QByteArray("[Eliminados 202604]\r\n11111111-1=57120\r\n\r\n[11111111-1]\r\n202605=1000\r\n\r\n"));
}

namespace {

// The child of eliminaSobregiroTomaLoMismoPrimero: May 2026's "Eliminar
// Sobregiro" for LUIS, held where it has the month's lock until told to go
// on. 0 when the overdraft was removed.
int EliminaComoOtroEquipo(const QStringList &args)
{
    if (args.size() < 4)
        return 2;
    estado::CarpetaDatos = args[2] + '/';
    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(2026, 5);
    const QString senales = args[3];
    fijaGanchoPuntoControl([&](const char *paso) {
        if (qstrcmp(paso, "mes abierto: revisado") != 0)
            return;
        QFile(senales + "/pausado").open(QIODevice::WriteOnly);
        QDeadlineTimer plazo(120000);
        while (!QFile::exists(senales + "/sigue") && !plazo.hasExpired())
            QThread::msleep(20);
    });
    try {
        const pagos::ResultadoSobregiro r =
            pagos::EliminaSobregiro(carpetaEmpresaDe("001"), estado::Periodo, prueba_liquidos::Luis);
        return r == pagos::ResultadoSobregiro::Eliminado ? 0 : 3;
    } catch (const db::ErrorBaseDatos &e) {
        QTextStream(stdout) << e.texto;
        return 4;
    }
}

} // namespace

void TestLiquidaciones::rutsLiquidacion_data()
{
    QTest::addColumn<int>("seccion");
    QTest::addColumn<QString>("rut");
    QTest::addColumn<QStringList>("ruts");
    // No surname first; accents and case ignored, then the text as written
    // ("avila" before "ÁVILA"); Ñ after N; equal surnames in table order; a
    // RUT stored twice where it first comes (1-9 as ARAYA).
    QTest::newRow("all") << 0 << "" << QStringList({"3-5", "1-9", "4-3", "2-7", "7-8", "6-K", "5-1"});
    QTest::newRow("section 1") << 1 << "" << QStringList({"3-5", "1-9", "2-7", "7-8", "6-K", "5-1"});
    QTest::newRow("section 2") << 2 << "" << QStringList({"4-3"});
    QTest::newRow("one of section 1") << 1 << "5-1" << QStringList({"5-1"});
    QTest::newRow("one of another section") << 2 << "5-1" << QStringList();
}

void TestLiquidaciones::rutsLiquidacion()
{
    QFETCH(int, seccion);
    QFETCH(QString, rut);
    QFETCH(QStringList, ruts);
    EntornoPrueba entorno;
    const QString carpetaMes = entorno.subcarpeta("Empresa001/Periodo2004/Mes04");
    db::creaTabla(carpetaMes, "personal", {{"PER_NUMRUT", "Char(10)"}, {"PER_APEPAT", "Char(20)"}, {"PER_SECCION", "Char(3)"}});
    const struct {
        const char *rut;
        QVariant apellido;
        const char *seccion;
    } filas[] = {{"1-9", "SOTO", "1"},   {"2-7", QString("ÁVILA"), "1"}, {"3-5", QVariant(), "1"},
                 {"4-3", "avila", "2"},  {"5-1", "SOTO", "1"},           {"6-K", QString("ÑUÑEZ"), "1"},
                 {"7-8", "NUNEZ", "1"},  {"1-9", "ARAYA", "1"}};
    for (const auto &f : filas)
        inserta(carpetaMes, "personal", {{"PER_NUMRUT", f.rut}, {"PER_APEPAT", f.apellido}, {"PER_SECCION", f.seccion}});
    QCOMPARE(RutsLiquidacion(carpetaMes, seccion, rut), ruts);
}

// ------------------------------------------------------------ lines

void TestLiquidaciones::lineas_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<int>("lista");        // 1 taxable, 2 non-taxable, 3 deductions
    QTest::addColumn<QStringList>("esperadas");
    QTest::addColumn<QStringList>("ausentes");

    QTest::newRow("salary, words and amounts") << Ajuste{} << 1
        << QStringList{"SUELDO DE 30 DIAS A $ 10000.00 DIARIOS|300,000"} << QStringList{};
    QTest::newRow("salary without the options")
        << Ajuste([](nomina::DatosMes &d, nomina::Empleado &, QDate &) {
               d.Configuracion.PalabraSueldo = false;
               d.Configuracion.MontosYPalabra = false;
           })
        << 1 << QStringList{"30 DIAS|300,000"} << QStringList{};
    QTest::newRow("hourly worker") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) { e.PER_VALHOR = 4000; })
                                   << 1 << QStringList{"SUELDO DE  (45 Hrs.)|300,000"} << QStringList{};
    QTest::newRow("absence with its accent")
        << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) { e.Inasistencias.push_back(falta(2)); })
        << 1 << QStringList{"2 DíA(S) DE INASISTENCIA|-20,000"} << QStringList{};
    QTest::newRow("zone") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) { e.PER_ZONA = 10; })
                          << 1 << QStringList{"GRATIFICACION DE ZONA |30,000"} << QStringList{};
    // 2.30 hours at 300,000 x 0.2333333 / 45 x 1.5 = 2,333 an hour: 2.5 x 2,333 = 5,832.5.
    QTest::newRow("overtime") << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) { e.HorasExtras.push_back({2.30, 0}); })
                              << 1 << QStringList{"2.30 HORA(S) EXTRAS AL 50% $ 2,333 Hora|5,833"} << QStringList{};
    // 25 % of 150,000 = 37,500 is below the cap 135,000 x 4.75 / 12 = 53,438.
    QTest::newRow("gratificación under the cap")
        << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
               e.PER_SUELDO = 150000;
               e.PER_GRATIF = 25;
               e.PER_TOPLEG = "S";
           })
        << 1 << QStringList{"GRATIFICACION 25 % DE REMUNERACIONES|37,500"} << QStringList{};
    QTest::newRow("gratificación capped")
        << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
               e.PER_GRATIF = 25;
               e.PER_TOPLEG = "S";
           })
        << 1 << QStringList{"GRATIFICACION 25 % CON TOPE LEGAL|53,438"} << QStringList{};
    QTest::newRow("FONASA, two blanks") << Ajuste{} << 3
        << QStringList{"A.F.P. CAPITAL 11.44%|34,320", "FONASA  7.00%|21,000"} << QStringList{"IMPUESTO|"};
    QTest::newRow("ISAPRE and its additional")
        << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
               e.ISA_CODIGO = "05";
               e.ISA_PESOS = 30000;
           })
        << 3 << QStringList{"Isapre BANMEDICA  7.00%|21,000", "ADICIONAL BANMEDICA |9,000"} << QStringList{};
    QTest::newRow("unemployment insurance")
        << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) { e.TIENE_SEGURO = "S"; })
        << 3 << QStringList{"SEGURO CESANTIA (Aporte trabajador) 0.60%|1,800"} << QStringList{};
    QTest::newRow("APV listed and unlisted")
        << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
               e.COD_APV = "001";
               e.MONTO_APV = 10000;
               e.COD_APV2 = "007";
               e.MONTO_APV2 = 2000;
           })
        << 3 << QStringList{"A.P.V. CUPRUM APV|10,000", "A.P.V. |2,000"} << QStringList{};
    QTest::newRow("overdraft of 0: no line")
        << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) { e.TieneSeccionSobregiro = true; })
        << 3 << QStringList{} << QStringList{"SOBREGIRO MES ANTERIOR|"};
    QTest::newRow("overdraft")
        << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
               e.TieneSeccionSobregiro = true;
               e.SobregiroMesAnterior = 15000;
           })
        << 3 << QStringList{"SOBREGIRO MES ANTERIOR|15,000"} << QStringList{};
    QTest::newRow("loan instalment")
        << Ajuste([](nomina::DatosMes &d, nomina::Empleado &e, QDate &) {
               e.Cuotas.push_back({1, "01/10", "03/2004", 25000});
               e.Cuotas.push_back({1, "02/10", "04/2004", 25000});
               d.NombresPrestamo.insert(e.PER_NUMRUT + "|1", "AUTO");
           })
        << 3 << QStringList{"PRESTAMO AUTO CUOTA  N° 2 / 10|25,000"} << QStringList{};
    // 1,000,000 - 114,400 - 70,000 = 815,600; x 0.05 - 0.675 UTM = 20,530.
    QTest::newRow("income tax")
        << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) { e.PER_SUELDO = 1000000; })
        << 3 << QStringList{"IMPUESTO|20,530"} << QStringList{};
    QTest::newRow("non-taxable as the engine")
        << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) { e.PER_COLACI = 20000; })
        << 2 << QStringList{"COLACION|20,000"} << QStringList{};
}

void TestLiquidaciones::lineas()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(int, lista);
    QFETCH(QStringList, esperadas);
    QFETCH(QStringList, ausentes);
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica(ajuste, d, fecha);
    const FichaLiquidacion f = ficha(d, d.Empleados[0], fecha);
    const QStringList l = comoTexto(lista == 1 ? f.Lineas.Imponibles
                                    : lista == 2 ? f.Lineas.NoImponibles : f.Lineas.Descuentos);
    for (const QString &x : esperadas)
        QVERIFY2(l.contains(x), qPrintable(x + " not in " + l.join(" / ")));
    for (const QString &x : ausentes)
        for (const QString &y : l)
            QVERIFY2(!y.startsWith(x), qPrintable(y));
}

void TestLiquidaciones::lineasSumanLoDelMotor()
{
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.PER_SUELDO = 1000000;
        e.PER_VALHOR = -1;   // an empty salary text: no row, but the total keeps it
        e.PER_COLACI = 20000;
        e.Inasistencias.push_back(falta(1));
    }, d, fecha);
    const FichaLiquidacion f = ficha(d, d.Empleados[0], fecha);
    double imponible = 0, descuentos = 0;
    for (const auto &x : f.Lineas.Imponibles)
        imponible += x.Valor;
    for (const auto &x : f.Lineas.Descuentos)
        descuentos += x.Valor;
    QCOMPARE(f.Lineas.Imponibles.size(), size_t(1));   // only the absence
    QCOMPARE(imponible, -33333.0);
    QCOMPARE(f.Lineas.TotalHaberes, f.Pago.TotalImponible);
    QCOMPARE(f.Lineas.TotalHaberes, 966667.0);
    QCOMPARE(descuentos, f.Pago.TotalDescuentos);
    QCOMPARE(f.Lineas.Liquido, f.Pago.Liquido);
}

// A fund of 11.27 % whose S.I.S. of 1.88 % the worker pays: 13.15 %, added
// as typed. On the cap of 60 UF of 39,750 = 2,385,000 that is 313,627.50 and
// on the minimum wage of 529,000 it is 69,563.50; each rounds half up, where
// a rate summed in binary (13.1499...) lost the peso.
void TestLiquidaciones::afpConSisDelTrabajador_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("afp");
    QTest::addColumn<QString>("linea");

    const auto sisDelTrabajador = [](nomina::Empleado &e) {
        e.AFP_COTIZA = 11.27;
        e.AFP_SIS = 1.88;
    };
    QTest::newRow("on the cap") << Ajuste([=](nomina::DatosMes &d, nomina::Empleado &e, QDate &) {
        sisDelTrabajador(e);
        d.Parametros.ValorUF = 39750;
        e.PER_SUELDO = 3000000;
    }) << 2385000.0 << 313628.0 << "A.F.P. CAPITAL 13.15%|313,628";
    QTest::newRow("a salary of the cap") << Ajuste([=](nomina::DatosMes &d, nomina::Empleado &e, QDate &) {
        sisDelTrabajador(e);
        d.Parametros.ValorUF = 40000;
        e.PER_SUELDO = 2385000;
    }) << 2385000.0 << 313628.0 << "A.F.P. CAPITAL 13.15%|313,628";
    QTest::newRow("the minimum wage") << Ajuste([=](nomina::DatosMes &d, nomina::Empleado &e, QDate &) {
        sisDelTrabajador(e);
        d.Parametros.SueldoMinimo = 529000;
        e.PER_SUELDO = 529000;
    }) << 529000.0 << 69564.0 << "A.F.P. CAPITAL 13.15%|69,564";
    // The fund's own rates, from its table row.
    QTest::newRow("rates of the fund's row") << Ajuste([](nomina::DatosMes &d, nomina::Empleado &e, QDate &) {
        d.Afps["01"].AFP_COTIZA = 11.27;
        d.Afps["01"].AFP_SIS = 1.88;
        d.Parametros.ValorUF = 39750;
        e.PER_SUELDO = 3000000;
    }) << 2385000.0 << 313628.0 << "A.F.P. CAPITAL 13.15%|313,628";
}

void TestLiquidaciones::afpConSisDelTrabajador()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(double, base);
    QFETCH(double, afp);
    QFETCH(QString, linea);
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica(ajuste, d, fecha);
    const FichaLiquidacion f = ficha(d, d.Empleados[0], fecha);
    QCOMPARE(f.Pago.Descuentos.BaseCotizacion, base);
    QCOMPARE(f.Pago.Descuentos.CotizacionAfp, afp);
    // The slip prints the stored pay's line: its text and its value.
    const auto l = std::find_if(f.Lineas.Descuentos.begin(), f.Lineas.Descuentos.end(),
                                [](const LineaLiquidacion &x) { return x.Tipo == nomina::TipoLinea::CotizacionAfp; });
    QVERIFY(l != f.Lineas.Descuentos.end());
    QCOMPARE(l->Texto + '|' + l->Monto, linea);
    QCOMPARE(l->Valor, afp);
    // The plain-text slip too.
    const QByteArray texto = GeneraLiquidacionTexto(encabezado(), {f}, 1, 2, "05/05/2004");
    QVERIFY2(texto.contains(linea.section('|', 1).toLatin1()), texto.constData());
}

// ------------------------------------------------------------ one per page

void TestLiquidaciones::unaPorPagina()
{
    nomina::DatosMes d = mesBase();
    nomina::Empleado otro = empleadoBase();
    otro.PER_NUMRUT = "2-7";
    otro.PER_APEPAT = "GONZALEZ";
    otro.PER_COLACI = 20000;
    otro.Inasistencias.push_back(falta(1));
    d.Empleados.push_back(otro);
    QDate fecha = fin;
    aplica({}, d, fecha);
    OpcionesLiquidacion o;
    o.Pie = PieLiquidacionDefecto();
    const std::vector<FichaLiquidacion> fichas{ficha(d, d.Empleados[0], fecha), ficha(d, d.Empleados[1], fecha)};
    const reporte::DocumentoPreparado doc = LiquidacionUnaPorPagina(encabezado(), fichas, o);
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(doc.cantidadPaginas(), 2);

    const QStringList p1 = doc.textos(1);
    for (const QString t : {"LIQUIDACION DE SUELDO", "Abril de 2004", "EMPRESA DE PRUEBA", "PEREZ SOTO JUAN",
                             "SUELDO DE 30 DIAS A $ 10000.00 DIARIOS", "300,000", "TOTAL IMPONIBLES", "34,320",
                             "FONASA  7.00%", "55,320", "TOTAL A PAGAR", "244,680",
                             "Son: DOSCIENTOS CUARENTA Y CUATRO MIL SEISCIENTOS OCHENTA PESOS.-",
                             "Firma Empleador", "Firma Trabajador"})
        QVERIFY2(p1.contains(t), qPrintable(t));
    // No non-taxable line: neither its header nor its totals.
    QVERIFY(!p1.contains("NO IMPONIBLES"));
    QVERIFY(!p1.contains("TOTAL HABERES"));
    QCOMPARE(p1.count(PieLiquidacionDefecto()), 1);

    // 1 absence day of 10,000: the taxable total 290,000; colación 20,000 x 29 / 30.
    const QStringList p2 = doc.textos(2);
    for (const QString t : {"GONZALEZ SOTO JUAN", "(10,000)", "290,000", "NO IMPONIBLES", "COLACION", "19,333",
                             "TOTAL HABERES", "309,333"})
        QVERIFY2(p2.contains(t), qPrintable(t));
    QCOMPARE(p2.count(PieLiquidacionDefecto()), 1);

    // An empty list prints nothing.
    QCOMPARE(LiquidacionUnaPorPagina(encabezado(), {}, o).cantidadPaginas(), 0);
}

void TestLiquidaciones::unaPorPaginaOpciones_data()
{
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("porDefecto");
    QTest::newRow("ChkCargo") << "Cargo" << "Cargo:" << true;
    QTest::newRow("ChkSueldoBase") << "SueldoBase" << "Sueldo Base:" << true;
    QTest::newRow("ChkSeccion") << "Seccion" << "Sección:" << false;
    QTest::newRow("ChkFirma") << "Firma" << "Firma Empleador" << true;
    QTest::newRow("ChkBx_Fecha_Pago") << "FechaPago" << "05/05/2004" << false;
    QTest::newRow("CBxValorUF") << "ValorUF" << "17,000.50" << false;
    QTest::newRow("ChBxFechaIng") << "FechaIngreso" << "01/01/2000" << false;
    QTest::newRow("ChBxPacIsapre") << "PacIsapre" << "$ 30000" << false;
    QTest::newRow("ChBxPropietario") << "Propietario" << "DUEÑO - CALLE - FONO: 1 - STGO" << false;
}

void TestLiquidaciones::unaPorPaginaOpciones()
{
    QFETCH(QString, opcion);
    QFETCH(QString, texto);
    QFETCH(bool, porDefecto);
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.ISA_CODIGO = "05";
        e.ISA_PESOS = 30000;
    }, d, fecha);
    FichaLiquidacion f = ficha(d, d.Empleados[0], fecha);
    f.Cargo = "CONTADOR";
    f.NombreSeccion = "VENTAS";
    for (bool activa : {false, true}) {
        OpcionesLiquidacion o;
        o.TextoFechaPago = "05/05/2004";
        o.LineaPropietario = "DUEÑO - CALLE - FONO: 1 - STGO";
        bool *campo = opcion == "Cargo" ? &o.Cargo : opcion == "SueldoBase" ? &o.SueldoBase
            : opcion == "Seccion" ? &o.Seccion : opcion == "Firma" ? &o.Firma : opcion == "FechaPago" ? &o.FechaPago
            : opcion == "ValorUF" ? &o.ValorUF : opcion == "FechaIngreso" ? &o.FechaIngreso
            : opcion == "PacIsapre" ? &o.PacIsapre : &o.Propietario;
        QCOMPARE(*campo, porDefecto);
        *campo = activa;
        const QStringList t = LiquidacionUnaPorPagina(encabezado(), {f}, o).textos(1);
        QVERIFY2(t.contains(texto) == activa, qPrintable(opcion + (activa ? " on" : " off")));
    }
}

void TestLiquidaciones::unaPorPaginaCasos()
{
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica({}, d, fecha);
    OpcionesLiquidacion o;
    FichaLiquidacion f = ficha(d, d.Empleados[0], fecha);

    // 38 characters print whole; 40 are cut to 35.
    f.ApePat = "ABCDEFGHIJKLMNO";   // 15 + 1 + 4 + 1 + 17 = 38
    f.ApeMat = "SOTO";
    f.Nombre = "JUAN PEDRO ANDRES";
    QVERIFY(LiquidacionUnaPorPagina(encabezado(), {f}, o).textos(1).contains("ABCDEFGHIJKLMNO SOTO JUAN PEDRO ANDRES"));
    f.Nombre = "JUAN PEDRO ANDRES XY";   // 41
    QVERIFY(LiquidacionUnaPorPagina(encabezado(), {f}, o).textos(1).contains("ABCDEFGHIJKLMNO SOTO JUAN PEDRO AND"));

    // UF salary; net 0 prints an empty total; the insurance note.
    f.SueldoUF = 12.5;
    f.Lineas.Liquido = 0;
    f.Lineas.BeneficiarioSeguroCesantia = true;
    const QStringList t = LiquidacionUnaPorPagina(encabezado(), {f}, o).textos(1);
    QVERIFY(t.contains("UF"));
    QVERIFY(t.contains("12.50"));
    QVERIFY(t.contains("Son: CERO PESOS.-"));
    QVERIFY(!t.contains("0"));
    QVERIFY(t.contains("* Trabajador beneficiado por el Seguro de Cesantía (contrato plazo fijo, obra o faena)*"));

    // A deduction of -1,234 prints as it stands.
    f.Lineas.Descuentos.push_back({"AJUSTE", FormatoMonto(-1234), -1234, nomina::TipoLinea::MovimientoDescuento});
    f.Lineas.Imponibles.push_back({"DESCUENTO HABER", FormatoMonto(-1234), -1234, nomina::TipoLinea::MovimientoImponible});
    const QStringList t2 = LiquidacionUnaPorPagina(encabezado(), {f}, o).textos(1);
    QVERIFY(t2.contains("-1,234"));
    QVERIFY(t2.contains("(1,234)"));
}

// ------------------------------------------------------------ two per page

void TestLiquidaciones::dosPorPagina()
{
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica({}, d, fecha);
    FichaLiquidacion f = ficha(d, d.Empleados[0], fecha);
    f.ApePat = "ABCDEFGHIJKLMNO";
    f.ApeMat = "SOTO";
    f.Nombre = "JUAN PEDRO ANDRES";   // 38: cut to 35 here
    f.Cargo = "CONTADOR";
    f.Lineas.BeneficiarioSeguroCesantia = true;
    OpcionesLiquidacion o;
    o.Pie = "PIE";
    o.Cargo = o.Seccion = o.FechaIngreso = o.PacIsapre = o.Firma = true;
    const reporte::DocumentoPreparado doc = LiquidacionDosPorPagina(encabezado(), {f, f}, o);
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(doc.cantidadPaginas(), 2);
    const QStringList t = doc.textos(1);
    QCOMPARE(t.count("ABCDEFGHIJKLMNO SOTO JUAN PEDRO AND"), 2);
    QCOMPARE(t.count("244,680"), 2);
    QCOMPARE(t.count("34,320"), 2);
    QCOMPARE(t.count("PIE"), 2);
    QCOMPARE(t.count("*Trabajador beneficiado por el Seguro de Cesantía*"), 2);
    QCOMPARE(t.count("Firma Trabajador"), 1);
    QCOMPARE(t.count("Copia Trabajador"), 1);
    for (const QString &ausente : {"Cargo:", "CONTADOR", "Firma Empleador", "Sección:", "Fecha de Ingreso:"})
        QVERIFY2(!t.contains(ausente), qPrintable(ausente));

    auto tieneCorte = [](const reporte::PaginaPreparada &p) {
        for (const reporte::ElementoPagina &e : p.elementos)
            if (e.tipo == reporte::ElementoPagina::Tipo::Linea && qAbs(e.linea.x1() - 108.5) < 0.01
                && qAbs(e.linea.x2() - 108.5) < 0.01)
                return true;
        return false;
    };
    QVERIFY(tieneCorte(doc.paginas[0]));
    QVERIFY(tieneCorte(doc.paginas[1]));
    o.LineaCorte = false;
    QVERIFY(!tieneCorte(LiquidacionDosPorPagina(encabezado(), {f}, o).paginas[0]));

    // The logo: at most 42.0 x 17.5 mm in a band of 17.9 above the headings.
    auto titulo = [](const reporte::PaginaPreparada &p) {
        for (const reporte::ElementoPagina &e : p.elementos)
            if (e.texto == "LIQUIDACION DE SUELDO")
                return e.caja.top();
        return -1.0;
    };
    const double sinLogo = titulo(LiquidacionDosPorPagina(encabezado(), {f}, o).paginas[0]);
    o.Logo = QImage(400, 200, QImage::Format_RGB32);   // 105.8 x 52.9 mm
    const reporte::PaginaPreparada conLogo = LiquidacionDosPorPagina(encabezado(), {f}, o).paginas[0];
    QSizeF logo;
    for (const reporte::ElementoPagina &e : conLogo.elementos)
        if (e.tipo == reporte::ElementoPagina::Tipo::Imagen)
            logo = e.caja.size();
    QCOMPARE(logo, QSizeF(42.0, 17.5));
    QCOMPARE(titulo(conLogo) - sinLogo, 17.9);
}

void TestLiquidaciones::encabezadoEnPlanilla_data()
{
    QTest::addColumn<bool>("dos");
    QTest::newRow("una por pagina") << false;
    QTest::newRow("dos por pagina") << true;
}

// The slips' preview saved as a workbook: the header's captions stand on the
// row of their values, each value right of its caption, and the title before
// the month, as the page prints them.
void TestLiquidaciones::encabezadoEnPlanilla()
{
    QFETCH(bool, dos);
    if (!HayLectorPlanillas())
        QSKIP("no unzip tool to read the workbook");
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica({}, d, fecha);
    OpcionesLiquidacion o;
    o.Pie = PieLiquidacionDefecto();
    const std::vector<FichaLiquidacion> fichas{ficha(d, d.Empleados[0], fecha)};
    const reporte::DocumentoPreparado doc = dos ? LiquidacionDosPorPagina(encabezado(), fichas, o)
                                                : LiquidacionUnaPorPagina(encabezado(), fichas, o);
    QTemporaryDir carpeta;
    QVERIFY(carpeta.isValid());
    const QString ruta = carpeta.filePath("liquidaciones.xlsx");
    reporte::exportaHoja(doc, ruta);
    const QMap<QString, CeldaLeida> celdas = LeePlanilla(ruta);
    QVERIFY(!celdas.isEmpty());
    // Where a text stands: (row, column), the first time it appears.
    const auto donde = [&](const QString &texto) {
        for (auto c = celdas.cbegin(); c != celdas.cend(); ++c)
            if (c.value().valor == texto) {
                const qsizetype i = c.key().indexOf(QRegularExpression("[0-9]"));
                int columna = 0;
                for (QChar ch : c.key().left(i))
                    columna = columna * 26 + (ch.unicode() - 'A' + 1);
                return std::pair<int, int>{c.key().mid(i).toInt(), columna};
            }
        return std::pair<int, int>{-1, -1};
    };
    QList<std::pair<QString, QString>> pares = {{"R.U.T.:", "76543210-3"}, {"Dirección:", "CALLE UNO 123"},
                                                {"LIQUIDACION DE SUELDO", "Abril de 2004"}};
    if (!dos)
        pares.prepend({"Razón Social:", "EMPRESA DE PRUEBA"});
    for (const auto &[rotulo, valor] : pares) {
        const auto r = donde(rotulo), v = donde(valor);
        QVERIFY2(r.first > 0 && v.first > 0, qPrintable(rotulo));
        QVERIFY2(r.first == v.first && r.second < v.second,
                 qPrintable(QStringLiteral("%1 at %2,%3; %4 at %5,%6").arg(rotulo).arg(r.first).arg(r.second).arg(valor).arg(v.first).arg(v.second)));
    }
    // The header above the worker's name, in print order.
    QVERIFY(donde("LIQUIDACION DE SUELDO").first < donde("R.U.T.:").first);
    QVERIFY(donde("R.U.T.:").first < donde("Nombre:").first);
}

void TestLiquidaciones::palabrasDeNetoNoPositivo_data()
{
    QTest::addColumn<double>("descuento");
    QTest::addColumn<QString>("total");   // the plain-text TOTAL A PAGAR line
    QTest::addColumn<QString>("texto");   // the plain-text words under it
    QTest::addColumn<QString>("palabras"); // the graphic slips' and the workbook's words
    // Net 244,680 less a deduction of 595,640: the worker owes 350,960, and
    // the words say the net is negative.
    QTest::newRow("negativo") << 595640.0
                              << "******************************************************TOTAL A PAGAR $ (350,960)"
                              << "Son: CERO PESOS.- (LÍQUIDO NEGATIVO: LOS DESCUENTOS SUPERAN A LOS HABERES)"
                              << "CERO PESOS.- (LÍQUIDO NEGATIVO: LOS DESCUENTOS SUPERAN A LOS HABERES)";
    QTest::newRow("cero") << 244680.0
                          << "******************************************************TOTAL A PAGAR $         0"
                          << "Son: CERO PESOS.-" << "CERO PESOS.-";
}

void TestLiquidaciones::palabrasDeNetoNoPositivo()
{
    QFETCH(double, descuento);
    QFETCH(QString, total);
    QFETCH(QString, texto);
    QFETCH(QString, palabras);
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica([&](nomina::DatosMes &, nomina::Empleado &e, QDate &) { e.Movimientos.push_back(movimiento("80", descuento)); },
           d, fecha);
    const FichaLiquidacion f = ficha(d, d.Empleados[0], fecha);
    // Every slip says zero in the same words, and none puts the amount owed
    // into words.
    const QStringList lineas = QString::fromLatin1(GeneraLiquidacionTexto(encabezado(), {f}, 1, 2, "//")).split("\r\n");
    QVERIFY(lineas.contains(total));
    QCOMPARE(lineas.at(lineas.indexOf(total) + 1), texto);
    QVERIFY(total.size() <= 80);
    QVERIFY(texto.size() <= 80);
    const QStringList una = LiquidacionUnaPorPagina(encabezado(), {f}, OpcionesLiquidacion{}).textos(1);
    QVERIFY2(una.contains("Son: " + palabras), qPrintable(una.join('|')));
    const QStringList dos = LiquidacionDosPorPagina(encabezado(), {f}, OpcionesLiquidacion{}).textos(1);
    QCOMPARE(dos.count(palabras), 2);
    for (const QStringList &t : {lineas, una, dos})
        for (const QString &linea : t)
            QVERIFY2(!linea.contains("TRESCIENTOS", Qt::CaseInsensitive) && !linea.contains("cincuenta", Qt::CaseInsensitive),
                     qPrintable(linea));
    const HojaLiquidaciones h = ArmaHojaLiquidaciones(encabezado(), {f}, OpcionesHoja{});
    QStringList enHoja;
    for (auto c = h.Celdas.cbegin(); c != h.Celdas.cend(); ++c)
        if (c.value().texto == "Son:")
            enHoja << h.texto(c.key().first, 2);
    QCOMPARE(enHoja, QStringList{palabras});
}

void TestLiquidaciones::palabrasIgualesEnCadaLiquidacion_data()
{
    QTest::addColumn<QString>("codigo");   // a non-taxable allowance (70) or a deduction (80)
    QTest::addColumn<double>("monto");
    QTest::addColumn<QString>("palabras");
    // The base net is 244,680 (300,000 - 34,320 AFP - 21,000 FONASA).
    QTest::newRow("2,001,000: un mil") << "70" << 1756320.0 << "DOS MILLONES UN MIL PESOS.-";
    QTest::newRow("21,000: veintiún") << "80" << 223680.0 << "VEINTIÚN MIL PESOS.-";
    QTest::newRow("1,016,022: millón, dieciséis, veintidós") << "70" << 771342.0
                                                             << "UN MILLÓN DIECISÉIS MIL VEINTIDÓS PESOS.-";
    QTest::newRow("244,680: one blank before PESOS") << "70" << 0.0
                                                     << "DOSCIENTOS CUARENTA Y CUATRO MIL SEISCIENTOS OCHENTA PESOS.-";
}

// The plain-text slip and the graphic slips of one worker say his net in
// the same words, letter for letter, accents included (the text file is
// Windows-1252, which holds them).
void TestLiquidaciones::palabrasIgualesEnCadaLiquidacion()
{
    QFETCH(QString, codigo);
    QFETCH(double, monto);
    QFETCH(QString, palabras);
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica([&](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        if (monto > 0)
            e.Movimientos.push_back(movimiento(codigo, monto));
    }, d, fecha);
    const FichaLiquidacion f = ficha(d, d.Empleados[0], fecha);
    const QByteArray archivo = GeneraLiquidacionTexto(encabezado(), {f}, 1, 2, "//");
    const QStringList lineas = QString::fromLatin1(archivo).split("\r\n");
    QVERIFY2(lineas.contains("Son: " + palabras), qPrintable(lineas.filter("Son:").join('|')));
    QStringEncoder ansi("windows-1252");
    const QByteArray enBytes = ansi.encode("Son: " + palabras + "\r\n");
    QVERIFY(archivo.contains(enBytes));
    QVERIFY(LiquidacionUnaPorPagina(encabezado(), {f}, OpcionesLiquidacion{}).textos(1).contains("Son: " + palabras));
    QCOMPARE(LiquidacionDosPorPagina(encabezado(), {f}, OpcionesLiquidacion{}).textos(1).count(palabras), 2);
}

void TestLiquidaciones::paginasPorTramos_data()
{
    QTest::addColumn<bool>("dos");
    QTest::addColumn<int>("porTramo");
    QTest::addColumn<QStringList>("nombres");  // the employee whose slip begins on each page; "" a continuation
    const QStringList una{"PEREZ SOTO JUAN", "LARGO SOTO JUAN", "", "ULTIMO SOTO JUAN"};
    for (int porTramo : {1, 2, 5})
        QTest::newRow(qPrintable(QStringLiteral("una por pagina, %1 por tramo").arg(porTramo))) << false << porTramo << una;
    QTest::newRow("dos por pagina, 2 por tramo") << true << 2 << QStringList{"PEREZ SOTO JUAN", "LARGO SOTO JUAN", "", "ULTIMO SOTO JUAN"};
}

// The slips laid out a few at a time as the preview and the printer ask for
// them are the very pages of the whole run laid out at once, element by
// element, also where a long slip runs onto a second page and a RUT has no
// slip.
void TestLiquidaciones::paginasPorTramos()
{
    QFETCH(bool, dos);
    QFETCH(int, porTramo);
    QFETCH(QStringList, nombres);
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica({}, d, fecha);
    auto fichas = std::make_shared<std::vector<FichaLiquidacion>>();
    fichas->push_back(ficha(d, d.Empleados[0], fecha));
    FichaLiquidacion larga = fichas->front();
    larga.ApePat = "LARGO";
    for (int i = 1; i <= 70; ++i)
        larga.Lineas.Descuentos.push_back({QStringLiteral("CUOTA %1").arg(i), "1,000", 1000, nomina::TipoLinea::MovimientoDescuento});
    fichas->push_back(larga);
    FichaLiquidacion faltante;
    faltante.Rut = "9-9";
    fichas->push_back(faltante);
    FichaLiquidacion ultima = fichas->front();
    ultima.ApePat = "ULTIMO";
    fichas->push_back(ultima);
    OpcionesLiquidacion o;
    o.Pie = PieLiquidacionDefecto();

    const reporte::DocumentoPreparado todo = dos ? LiquidacionDosPorPagina(encabezado(), *fichas, o)
                                                 : LiquidacionUnaPorPagina(encabezado(), *fichas, o);
    const std::shared_ptr<reporte::FuentePaginas> fuente = PaginasLiquidaciones(encabezado(), fichas, dos, o, porTramo);
    QCOMPARE(fuente->titulo(), QStringLiteral("Liquidaciones de Sueldo"));
    QCOMPARE(fuente->cantidadPaginas(), int(nombres.size()));
    QCOMPARE(todo.cantidadPaginas(), int(nombres.size()));
    auto describe = [](const reporte::PaginaPreparada &p) {
        QStringList r{QStringLiteral("%1x%2").arg(p.tamano.width()).arg(p.tamano.height())};
        for (const reporte::ElementoPagina &e : p.elementos)
            r << QStringLiteral("%1 %2,%3,%4,%5 %6,%7-%8,%9 [%10] %11 %12 %13%14%15 %16 %17 %18")
                     .arg(int(e.tipo)).arg(e.caja.x()).arg(e.caja.y()).arg(e.caja.width()).arg(e.caja.height())
                     .arg(e.linea.x1()).arg(e.linea.y1()).arg(e.linea.x2()).arg(e.linea.y2()).arg(e.texto)
                     .arg(e.fuente.familia).arg(e.fuente.puntos).arg(int(e.fuente.negrita)).arg(int(e.fuente.cursiva))
                     .arg(int(e.fuente.subrayada)).arg(int(e.alineacion)).arg(e.grosor).arg(int(e.estilo));
        return r;
    };
    int n = 0;
    QVERIFY(fuente->recorre([&](const reporte::PaginaPreparada &p) {
        ++n;
        if (describe(p) != describe(todo.paginas.at(n - 1)))
            return false;
        return true;
    }));
    QCOMPARE(n, int(nombres.size()));
    const QStringList todos{"PEREZ SOTO JUAN", "LARGO SOTO JUAN", "ULTIMO SOTO JUAN"};
    for (int pagina = 1; pagina <= nombres.size(); ++pagina) {
        const QStringList t = fuente->pagina(pagina)->textos();
        for (const QString &nombre : todos)
            QVERIFY2(t.contains(nombre) == (nombre == nombres[pagina - 1]), qPrintable(QStringLiteral("%1 %2").arg(pagina).arg(nombre)));
    }
    QVERIFY(!fuente->pagina(int(nombres.size()) + 1));
    QCOMPARE(PaginasLiquidaciones(encabezado(), std::make_shared<std::vector<FichaLiquidacion>>(), dos, o)->cantidadPaginas(), 0);
}

void TestLiquidaciones::corridaMarcaFaltantesYRechazados()
{
    EntornoPrueba entorno;
    nomina::DatosMes d = mesBase();
    nomina::Empleado sinHoras = empleadoBase();
    sinHoras.PER_NUMRUT = "2-7";
    sinHoras.PER_HORSEM.reset();
    sinHoras.HorasExtras.push_back({1, 0});
    d.Empleados.push_back(sinHoras);
    QDate fecha = fin;
    aplica({}, d, fecha);
    const CorridaLiquidaciones c = PreparaLiquidaciones(d, {"01234567-8", "2-7", "3-5"}, fecha,
                                                        entorno.subcarpeta("m"), entorno.subcarpeta("e"));
    QCOMPARE(c.Fichas.size(), size_t(2));
    QVERIFY(c.Fichas[0].Encontrado);
    QCOMPARE(c.Fichas[1].Rut, QString("3-5"));
    QVERIFY(!c.Fichas[1].Encontrado);
    QCOMPARE(c.SinCalculo.size(), 1);
    QVERIFY(c.SinCalculo[0].contains("2-7"));
    const auto liquidos = c.Liquidos();
    QCOMPARE(liquidos.size(), size_t(1));
    QCOMPARE(liquidos[0].Liquido, 244680.0);
}

void TestLiquidaciones::sinLiquidacionAntesDeIngresar_data()
{
    QTest::addColumn<QDate>("ingreso");
    QTest::addColumn<QDate>("retiro");
    QTest::addColumn<QString>("motivo");   // what the run says of him
    QTest::newRow("ingresa después del mes") << fin.addDays(1) << QDate() << "ingresa el 01/05/2004";
    // A retirement date typed in the employee editor, or a settlement
    // saved in a reopened month, before the month.
    QTest::newRow("retirado antes del mes") << QDate(2001, 3, 1) << QDate(2004, 3, 31) << "se retiró el 31/03/2004";
}

// A worker hired after the month, or retired before it: the pay pays him
// nothing, so no slip of any form names him, and no deposit, breakdown or
// cheque row is made for him, whoever else the run covers.
void TestLiquidaciones::sinLiquidacionAntesDeIngresar()
{
    QFETCH(QDate, ingreso);
    QFETCH(QDate, retiro);
    QFETCH(QString, motivo);
    EntornoPrueba entorno;
    nomina::DatosMes d = mesBase();
    nomina::Empleado nuevo = empleadoBase();
    nuevo.PER_NUMRUT = "2-7";
    nuevo.PER_APEPAT = "NUEVO";
    nuevo.PER_SUELDO = 800000;
    nuevo.PER_FECING = ingreso;
    nuevo.PER_FECRET = retiro;
    nuevo.PER_NOMBAN = "BANCO UNO";
    nuevo.PER_CTABAN = "123";
    d.Empleados.push_back(nuevo);
    d.Empleados[0].PER_NOMBAN = "BANCO UNO";
    d.Empleados[0].PER_CTABAN = "456";
    QDate fecha = fin;
    aplica({}, d, fecha);
    for (bool graficas : {true, false}) {
        const CorridaLiquidaciones c = PreparaLiquidaciones(d, {"01234567-8", "2-7"}, fecha, entorno.subcarpeta("m"),
                                                            entorno.subcarpeta("e"), graficas);
        QCOMPARE(c.Fichas.size(), size_t(1));
        QCOMPARE(c.Fichas[0].Rut, QString("01234567-8"));
        // The run names him, as it names a slip it could not compute.
        QCOMPARE(c.SinCalculo.size(), 1);
        QVERIFY2(c.SinCalculo[0].contains("2-7") && c.SinCalculo[0].contains(motivo),
                 qPrintable(c.SinCalculo[0]));
        QCOMPARE(c.Liquidos().size(), size_t(1));
        const QString texto = QString::fromLatin1(GeneraLiquidacionTexto(encabezado(), c.Fichas, 1, 2, "//"));
        QVERIFY(!texto.contains("2-7") && !texto.contains("NUEVO"));
        QCOMPARE(texto.count("LIQUIDACION DE SUELDO"), 1);
        if (graficas) {
            QCOMPARE(LiquidacionUnaPorPagina(encabezado(), c.Fichas, OpcionesLiquidacion{}).cantidadPaginas(), 1);
            QCOMPARE(ArmaHojaLiquidaciones(encabezado(), c.Fichas, OpcionesHoja{}).Bloques.size(), 1);
        }
    }
    // Alone in the run: no slip at all.
    QVERIFY(PreparaLiquidaciones(d, {"2-7"}, fecha, entorno.subcarpeta("m"), entorno.subcarpeta("e")).Fichas.empty());
    // The bank list and the cash breakdown read the same nets.
    const pagos::LiquidosMes liquidos = pagos::CalculaLiquidos(d, fecha, pagos::TieneBanco);
    QCOMPARE(liquidos.Filas.size(), size_t(1));
    QCOMPARE(liquidos.Filas[0].Rut, QString("01234567-8"));
    QCOMPARE(liquidos.Filas[0].Liquido, 244680.0);
}

// ------------------------------------------------------------ plain text

void TestLiquidaciones::texto_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<bool>("encontrado");
    QTest::addColumn<QString>("cargo");
    QTest::addColumn<QString>("fechaPago");
    QTest::addColumn<QString>("archivo");
    QTest::newRow("base, pay date, job cut to 11") << Ajuste{} << true << "CONTADOR GENERAL" << "05/05/2004" << "base.txt";
    QTest::newRow("long surname, long line, negative net, fixed-term insured")
        << Ajuste([](nomina::DatosMes &d, nomina::Empleado &e, QDate &) {
               d.TiposMovimiento["80"].MOV_NOMBRE = "DESCUENTO POR PRESTAMO DE LA CAJA DE COM";
               e.PER_APEPAT = "ABCDEFGHIJKLMNOPQRST";
               e.Movimientos.push_back(movimiento("80", 400000));
               e.TIENE_SEGURO = "S";
               e.CONTRATO_FIJO = "S";
           })
        << true << "" << "//" << "borde.txt";
    QTest::newRow("missing RUT") << Ajuste{} << false << "" << "//" << "falta.txt";
    // A text longer than its cell takes a row of its own, whole: the
    // worker's unemployment insurance keeps its ")" and its rate.
    QTest::newRow("unemployment insurance line whole")
        << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) { e.TIENE_SEGURO = "S"; }) << true
        << "CONTADOR GENERAL" << "05/05/2004" << "cesantia.txt";
    // 244,680 + a per diem of 1,609,804 (not taxable: no pension, health
    // or tax on it) = 1,854,484, 88 columns in words: cut between words,
    // the rest under the words.
    QTest::newRow("net in words on two rows")
        << Ajuste([](nomina::DatosMes &, nomina::Empleado &e, QDate &) { e.Movimientos.push_back(movimiento("70", 1609804)); })
        << true << "CONTADOR GENERAL" << "05/05/2004" << "son.txt";
}

void TestLiquidaciones::texto()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(bool, encontrado);
    QFETCH(QString, cargo);
    QFETCH(QString, fechaPago);
    QFETCH(QString, archivo);
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica(ajuste, d, fecha);
    FichaLiquidacion f;
    if (encontrado) {
        f = ficha(d, d.Empleados[0], fecha);
        f.Cargo = cargo;
    } else {
        f.Rut = "3-5";
    }
    QFile golden(carpetaFuente() + "/liquidacion_texto/" + archivo);
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray esperado = golden.readAll();
    const QByteArray escrito = GeneraLiquidacionTexto(encabezado(), {f}, 1, 2, fechaPago);
    // One slip alone is followed by a closing page break. Row by row first,
    // to name the row that differs, then byte for byte.
    const QList<QByteArray> filas = escrito.split('\n'), filasEsperadas = (esperado + "#\r\n").split('\n');
    for (int i = 0; i < qMin(filas.size(), filasEsperadas.size()); ++i)
        QCOMPARE(filas[i], filasEsperadas[i]);
    QCOMPARE(escrito, esperado + "#\r\n");
}

void TestLiquidaciones::textoCabeEnOchentaColumnas_data()
{
    QTest::addColumn<QString>("archivo");
    // The one line the layout lets grow: a value longer than its field (a
    // name is padded, never cut). Empty: none. A surname of 20 letters still
    // fits, the job on a row of its own.
    QTest::addColumn<QString>("larga");
    QTest::newRow("base.txt") << "base.txt" << "";
    QTest::newRow("borde.txt") << "borde.txt" << "";
    QTest::newRow("cesantia.txt") << "cesantia.txt" << "";
    QTest::newRow("falta.txt") << "falta.txt" << "";
    QTest::newRow("son.txt") << "son.txt" << "";
}

// The slip is printed on 80 columns: every line of the golden slips fits
// them, and each total's amount ends in column 79, under the amounts of the
// lines above it (the digit in column 81 was wrapped or cut by the printer).
void TestLiquidaciones::textoCabeEnOchentaColumnas()
{
    QFETCH(QString, archivo);
    QFETCH(QString, larga);
    QFile golden(carpetaFuente() + "/liquidacion_texto/" + archivo);
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QStringList filas = QString::fromLatin1(golden.readAll()).split("\r\n");
    QCOMPARE(filas.takeLast(), QString());
    int largas = 0, totales = 0;
    for (const QString &f : std::as_const(filas)) {
        if (!larga.isEmpty() && f.startsWith(larga)) {
            ++largas;
            continue;
        }
        QVERIFY2(f.size() <= 80, qPrintable(QString::number(f.size()) + ": " + f));
        if (f.contains(QRegularExpression("^\\*+TOTAL [A-Z ]+ \\$ "))) {
            ++totales;
            QVERIFY2(f.size() == 79, qPrintable(f));
        }
    }
    QCOMPARE(largas, larga.isEmpty() ? 0 : 1);
    QCOMPARE(totales, 5);
}

void TestLiquidaciones::textoCopiasYSaltos_data()
{
    QTest::addColumn<int>("empleados");
    QTest::addColumn<int>("copias");
    QTest::addColumn<int>("salto");
    QTest::addColumn<QString>("orden");
    QTest::newRow("2 copies, 2 a page") << 3 << 2 << 2 << "A A # B B # C C #";
    QTest::newRow("1 copy, 2 a page") << 3 << 1 << 2 << "A B # C #";
    QTest::newRow("1 copy, 3 a page") << 2 << 1 << 3 << "A B";
    QTest::newRow("0: a break after each") << 2 << 1 << 0 << "A # B #";
}

void TestLiquidaciones::textoCopiasYSaltos()
{
    QFETCH(int, empleados);
    QFETCH(int, copias);
    QFETCH(int, salto);
    QFETCH(QString, orden);
    std::vector<FichaLiquidacion> fichas;
    for (int i = 0; i < empleados; ++i) {
        FichaLiquidacion f;
        f.Rut = QString(QChar('A' + i));
        fichas.push_back(f);
    }
    const QString texto = QString::fromLatin1(GeneraLiquidacionTexto(encabezado(), fichas, copias, salto, "//"));
    QStringList visto;
    for (const QString &l : texto.split("\r\n"))
        if (l == "#")
            visto << "#";
        else if (l.startsWith("RUT "))
            visto << l.mid(4, 1);
    QCOMPARE(visto.join(' '), orden);
}

void TestLiquidaciones::textoParaImpresora_data()
{
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<QByteArray>("impreso");
    QTest::newRow("hard blanks") << QByteArray("**A*B\r\n") << QByteArray("  A B\r\n");
    QTest::newRow("leading blanks and empty lines dropped") << QByteArray("  A\r\n\r\n\r\n\tB  \r\n")
                                                             << QByteArray("A\r\nB  \r\n");
    QTest::newRow("page break") << QByteArray("A\r\n#\r\nB\r\n") << QByteArray("A\r\n\f\r\nB\r\n");
    QTest::newRow("# inside a text prints as written") << QByteArray("Direccion   : CALLE #12\r\n")
                                                       << QByteArray("Direccion   : CALLE #12\r\n");
    QTest::newRow("#* is not a page break") << QByteArray("#*\r\n") << QByteArray("# \r\n");
    QTest::newRow("last line without its end") << QByteArray("A\r\nB") << QByteArray("A\r\nB\r\n");
    QTest::newRow("only blanks") << QByteArray(" \r\n\t\r\n") << QByteArray();
    QTest::newRow("Windows-1252 bytes kept") << QByteArray("Cesant\xed" "a\r\n") << QByteArray("Cesant\xed" "a\r\n");
}

void TestLiquidaciones::textoParaImpresora()
{
    QFETCH(QByteArray, archivo);
    QFETCH(QByteArray, impreso);
    QCOMPARE(TextoParaImpresora(archivo), impreso);
}

void TestLiquidaciones::imprimeCrudoPorLp()
{
    QTemporaryDir dir;
    const QString guion = dir.filePath("lp");
    const QString salida = dir.filePath("salida");
    {
        QFile f(guion);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\necho \"$@\" > '" + salida + ".args'\ncat > '" + salida + "'\n"
                 "[ \"$2\" = malo ] && exit 1\nexit 0\n").toUtf8());
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    impresion::fijaProgramaImpresion(guion);
    const QByteArray bytes("A\r\n\f\r\n; rm -rf x\r\n");
    QString error;
    QVERIFY(impresion::ImprimeCrudo("matriz; echo x", bytes, &error));
    QFile s(salida);
    QVERIFY(s.open(QIODevice::ReadOnly));
    QCOMPARE(s.readAll(), bytes);
    QFile a(salida + ".args");
    QVERIFY(a.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), QByteArray("-d matriz; echo x -o raw\n"));
    QVERIFY(!impresion::ImprimeCrudo("malo", bytes, &error));
    QVERIFY(!impresion::ImprimeCrudo("", bytes, &error));
    impresion::fijaProgramaImpresion(dir.filePath("no-existe"));
    QVERIFY(!impresion::ImprimeCrudo("matriz", bytes, &error));
    QVERIFY(!error.isEmpty());
    impresion::fijaProgramaImpresion("lp");
}

// ------------------------------------------------------------ workbook

void TestLiquidaciones::hoja()
{
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica([](nomina::DatosMes &, nomina::Empleado &e, QDate &) {
        e.TIENE_SEGURO = "S";
        e.CONTRATO_FIJO = "S";
    }, d, fecha);
    FichaLiquidacion f = ficha(d, d.Empleados[0], fecha);
    f.Cargo = "CONTADOR";
    // 1 taxable line and 2 deductions: K = 3; ten lines would move the next block by 10.
    const HojaLiquidaciones h = ArmaHojaLiquidaciones(encabezado(), {f, f}, OpcionesHoja{});
    QCOMPARE(h.Bloques, QList<int>({5, 39}));
    QCOMPARE(h.texto(5, 3), QString("LIQUIDACION DE SUELDO"));
    QCOMPARE(h.texto(6, 6), QString("Abril de 2004"));
    QCOMPARE(h.texto(10, 2), QString("PEREZ SOTO JUAN"));
    QCOMPARE(h.texto(10, 4), QString("CONTADOR"));
    QCOMPARE(h.texto(11, 3), QString("Sueldo Base: $"));
    QCOMPARE(h.texto(11, 4), QString("300,000"));
    QCOMPARE(h.texto(14, 1), QString("IMPONIBLES"));
    QCOMPARE(h.texto(15, 2), QString("SUELDO 30 DIAS A $ 10000.00 DIARIOS"));
    QCOMPARE(h.texto(15, 4), QString("300,000"));
    QCOMPARE(h.texto(16, 3), QString("TOTAL IMPONIBLES $"));
    QCOMPARE(h.texto(16, 5), QString("300,000"));
    QCOMPARE(h.texto(18, 1), QString("NO IMPONIBLES"));
    QCOMPARE(h.texto(19, 3), QString("TOTAL NO IMPONIBLES $"));
    QCOMPARE(h.texto(19, 5), QString("0"));
    QCOMPARE(h.texto(20, 5), QString("300,000"));
    QCOMPARE(h.texto(22, 1), QString("DESCUENTOS"));
    QCOMPARE(h.texto(23, 2), QString("A.F.P. CAPITAL 11.44%"));
    QCOMPARE(h.texto(25, 3), QString("TOTAL DESCUENTOS $"));
    QCOMPARE(h.texto(25, 5), QString("55,320"));
    QCOMPARE(h.texto(26, 3), QString("TOTAL A PAGAR $"));
    QCOMPARE(h.texto(26, 5), QString("244,680"));
    // Amounts are numbers for the spreadsheet to add: 300,000 - 55,320.
    QCOMPARE(h.numero(15, 4), std::optional<double>(300000));
    QCOMPARE(h.numero(25, 5), std::optional<double>(55320));
    QCOMPARE(h.numero(26, 5), std::optional<double>(244680));
    QCOMPARE(h.numero(26, 3), std::nullopt);
    QCOMPARE(h.texto(28, 2), QString("DOSCIENTOS CUARENTA Y CUATRO MIL SEISCIENTOS OCHENTA PESOS.-"));
    QCOMPARE(h.texto(31, 1), QString("Trabajador beneficiado por el Seguro de Cesantía(contrato plazo fijo, obra o faena)"));
    QCOMPARE(h.texto(33, 2), QString("Firma Empleador"));
    QCOMPARE(h.texto(34, 5), QString("Recibí Conforme"));
    QCOMPARE(h.texto(39, 3), QString("LIQUIDACION DE SUELDO"));

    // Ten lines in each block: the second starts at 5 + 31 + 10.
    FichaLiquidacion diez = f;
    diez.Pago.Imponibles.Lineas.clear();
    for (int i = 0; i < 8; ++i)
        diez.Pago.Imponibles.Lineas.push_back({"BONO", 1000, nomina::TipoLinea::MovimientoImponible, "10"});
    QCOMPARE(ArmaHojaLiquidaciones(encabezado(), {diez, diez}, OpcionesHoja{}).Bloques, QList<int>({5, 46}));

    // Written as a workbook (the cells go one by one).
    QTemporaryDir dir;
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(EscribeHojaLiquidaciones(h, dir.filePath("Sueldo.xlsx"), logo, AlineacionLogo::Centro));
    QVERIFY(QFileInfo(dir.filePath("Sueldo.xlsx")).size() > 0);
}

void TestLiquidaciones::hojaSueldoUF_data()
{
    QTest::addColumn<bool>("correo");
    QTest::addColumn<QString>("sueldo");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("pie");
    QTest::newRow("mail") << true << "13" << "17,001"
                          << "Recibí conforme el alcance líquido de la presente Liquidación, no teniendo cargo o cobro ";
    QTest::newRow("spreadsheet") << false << "12.50" << "17,000.50"
                                 << "Recibí conforme el alcance líquido de la presente Liquidación, no teniendo ";
}

void TestLiquidaciones::hojaSueldoUF()
{
    QFETCH(bool, correo);
    QFETCH(QString, sueldo);
    QFETCH(QString, uf);
    QFETCH(QString, pie);
    nomina::DatosMes d = mesBase();
    QDate fecha = fin;
    aplica({}, d, fecha);
    FichaLiquidacion f = ficha(d, d.Empleados[0], fecha);
    f.SueldoUF = 12.5;
    OpcionesHoja o;
    o.ParaCorreo = correo;
    o.ValorUF = true;
    o.Cargo = false;
    o.Firma = false;
    const HojaLiquidaciones h = ArmaHojaLiquidaciones(encabezado(), {f}, o);
    QCOMPARE(h.texto(11, 3), QString("Sueldo Base: UF"));
    QCOMPARE(h.texto(11, 4), sueldo);
    QCOMPARE(h.texto(11, 6), uf);
    QCOMPARE(h.texto(10, 3), correo ? QString("Cargo:") : QString());
    QCOMPARE(h.texto(29, 1), pie);
    QCOMPARE(h.texto(33, 2), QString());
}

void TestLiquidaciones::fechaLiquidacionDefecto_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QDate>("fecha");
    QTest::newRow("leap February") << 2024 << 2 << QDate(2024, 2, 29);
    QTest::newRow("February") << 2023 << 2 << QDate(2023, 2, 28);
    QTest::newRow("31 days") << 2024 << 1 << QDate(2024, 1, 30);
    QTest::newRow("30 days") << 2024 << 4 << QDate(2024, 4, 30);
}

void TestLiquidaciones::fechaLiquidacionDefecto()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(QDate, fecha);
    QCOMPARE(FechaLiquidacionDefecto(RPeriodo::de(ano, mes)), fecha);
}

void TestLiquidaciones::logo()
{
    EntornoPrueba entorno;
    const QString carpeta = entorno.subcarpeta("Empresa001");
    // A picture named .JPG that holds a PNG is read by its content.
    QImage grande(400, 100, QImage::Format_RGB32);
    grande.fill(Qt::blue);
    QVERIFY(grande.save(carpeta + "/001.JPG", "PNG"));
    QString error;
    QImage l = CargaLogo(entorno.carpeta(), "001", QSize(201, 105), &error);
    QCOMPARE(l.size(), QSize(201, 50));   // reduced by 201 / 400
    l = CargaLogo(entorno.carpeta(), "001", QSize(800, 800), &error);
    QCOMPARE(l.size(), QSize(400, 100));  // never enlarged
    QVERIFY(CargaLogo(entorno.carpeta(), "../x", QSize(10, 10), &error).isNull());
    QVERIFY(!error.isEmpty());
    QFile basura(carpeta + "/001.JPG");
    QVERIFY(basura.open(QIODevice::WriteOnly | QIODevice::Truncate));
    basura.write("no es una imagen");
    basura.close();
    error.clear();
    QVERIFY(CargaLogo(entorno.carpeta(), "001", QSize(10, 10), &error).isNull());
    QVERIFY(error.contains("001.JPG"));
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--hijo") == 0) {
        QCoreApplication app(argc, argv);
        return CierraComoOtroEquipo(app.arguments());
    }
    if (argc > 1 && qstrcmp(argv[1], "--elimina-sobregiro") == 0) {
        QCoreApplication app(argc, argv);
        return EliminaComoOtroEquipo(app.arguments());
    }
    QTEST_MAIN_SETUP()
    TestLiquidaciones t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "test_liquidaciones.moc"
