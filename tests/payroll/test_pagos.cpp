// Paying the month out, on the in-memory month of mes_prueba.h (April 2004,
// salary 300,000, AFP CAPITAL 11.44 %, FONASA 7 %: net 244,680): the bank
// deposit list, the cash breakdown and its denominations, the cheque lines
// and the overdraft removal.

#include "core/configuracion.h"
#include "mes_prueba.h"
#include "payroll/cheques.h"
#include "payroll/desglose_dinero.h"
#include "payroll/pago_liquidos.h"
#include "payroll/sobregiro.h"
#include "platform/ini/archivo_ini.h"
#include "platform/report/exportaciones.h"
#include "platform/report/reporte.h"
#include "support/cifras_prueba.h"
#include "support/entorno_prueba.h"
#include "support/planilla_prueba.h"

#include <QtTest>

using namespace pagos;
using namespace prueba;

Q_DECLARE_METATYPE(QList<long long>)

namespace {

const QDate fin(2004, 4, 30);

// The base employee under another RUT and name, with a bank and account.
nomina::Empleado empleado(const QString &rut, const QString &apepat, const QString &banco, const QString &cuenta)
{
    nomina::Empleado e = empleadoBase();
    e.PER_NUMRUT = rut;
    e.PER_APEPAT = apepat;
    e.PER_NOMBAN = banco;
    e.PER_CTABAN = cuenta;
    return e;
}

nomina::DatosMes mes(std::vector<nomina::Empleado> empleados)
{
    nomina::DatosMes d = mesBase();
    d.Empleados = std::move(empleados);
    d.IndicePorRut.clear();
    for (int i = 0; i < int(d.Empleados.size()); ++i)
        if (!d.IndicePorRut.contains(d.Empleados[size_t(i)].PER_NUMRUT))
            d.IndicePorRut.insert(d.Empleados[size_t(i)].PER_NUMRUT, i);
    return d;
}

DatosEmpresaActiva empresa()
{
    DatosEmpresaActiva e;
    e.NombreEmpresa = "COMERCIAL SUR";
    e.RutEmpresa = "961234567";   // typed without its hyphen
    e.Direccion = "CALLE 12";
    e.Actividad = "COMERCIO";
    e.Comuna = "TALCA";
    return e;
}

QStringList recortados(const QStringList &l)
{
    QStringList r;
    for (const QString &t : l)
        r << t.trimmed();
    return r;
}

// The texts that follow `etiqueta` on a page, up to `n` of them.
QStringList tras(const QStringList &textos, const QString &etiqueta, int n)
{
    const int i = textos.indexOf(etiqueta);
    return i < 0 ? QStringList() : recortados(textos.mid(i + 1, n));
}

void escribe(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestPagos : public QObject {
    Q_OBJECT
private slots:
    void listaBancos();
    void ordenBancos();
    void listaBancosSinBancos();
    void listaBancosLiquidoNoPositivo();
    void desglosaLiquido_data();
    void desglosaLiquido();
    void encabezados();
    void desglose();
    void desgloseVacio();
    void desgloseEnPlanilla();
    void desgloseResto_data();
    void desgloseResto();
    void editorDenominaciones_data();
    void editorDenominaciones();
    void listaGuardada();
    void lineasCheque_data();
    void lineasCheque();
    void chequesAPagar();
    void mesDelChequeEntero();
    void sobregiro_data();
    void sobregiro();
};

// ------------------------------------------------------------ bank list

// Two banks, an employee with a bank but no account and one without a bank.
void TestPagos::listaBancos()
{
    const nomina::DatosMes d = mes({empleado("1-9", "SOTO", "BANCO ESTADO", "111"), empleado("2-7", "ARAYA", "", ""),
                                    empleado("3-5", "BRAVO", "BANCO CHILE", "333"),
                                    empleado("4-3", "CASTRO", "BANCO ESTADO", "")});
    QStringList sin;
    const auto todos = ListaBancos(d, fin, true, empresa(), &sin);
    QVERIFY(todos);
    QVERIFY(sin.isEmpty());
    QCOMPARE(todos->cantidadPaginas(), 1);
    const QStringList t = todos->textos(1);
    QVERIFY(t.contains("COMERCIAL SUR"));
    // The company RUT typed without its hyphen prints with it.
    QVERIFY(t.contains("96123456-7"));
    QVERIFY(t.contains("Sueldos a Depositar"));
    QVERIFY(!t.contains("2-7"));
    // Banks in name order, each bank's employees by name (CASTRO typed after
    // SOTO comes first), the empty account left empty.
    const int chile = t.indexOf("BANCO CHILE"), estado = t.indexOf("BANCO ESTADO");
    QVERIFY(chile >= 0 && chile < estado);
    QCOMPARE(t.mid(chile + 1, 4), QStringList({"3-5", "BRAVO SOTO JUAN", "333", "244,680"}));
    QCOMPARE(tras(t, "Total Banco:", 1), QStringList{"244,680"});
    QCOMPARE(t.mid(estado + 1, 4), QStringList({"4-3", "CASTRO SOTO JUAN", "", "244,680"}));
    QCOMPARE(t.mid(estado + 5, 4), QStringList({"1-9", "SOTO SOTO JUAN", "111", "244,680"}));
    QCOMPARE(t.count("Total Banco:"), 2);
    QCOMPARE(t.at(t.lastIndexOf("Total Banco:") + 1), QString("489,360"));
    QCOMPARE(tras(t, "Total Depositos:", 1), QStringList{"734,040"});

    const auto porHoja = ListaBancos(d, fin, false, empresa());
    QCOMPARE(porHoja->cantidadPaginas(), 2);
    QVERIFY(porHoja->textos(1).contains("BANCO CHILE"));
    QVERIFY(!porHoja->textos(1).contains("BANCO ESTADO"));
    QVERIFY(porHoja->textos(2).contains("BANCO ESTADO"));
    QVERIFY(porHoja->textos(2).contains("Sueldos a Depositar"));
    QCOMPARE(tras(porHoja->textos(2), "Total Depositos:", 1), QStringList{"734,040"});
}

// Banks in Spanish order: case and accents ignored, Ñ between N and O. One
// bank typed "banco estado" and "Banco  Estado" for two of its four workers
// (BANCO ESTADO for the other two) is one group of 4 x 1,000 = 4,000 under
// BANCO ESTADO, the first of the spellings most have; it used to be three
// groups side by side.
void TestPagos::ordenBancos()
{
    std::vector<LiquidoEmpleado> filas;
    for (const char *banco : {"BANCO SANTANDER", "Banco de Chile", "BANCO OSORNO", "BANCO ÑANDU", "BANCO NACION",
                              "Banco Édwards", "BANCO NACION", "banco estado", "BANCO ESTADO", "Banco  Estado",
                              "BANCO ESTADO"})
        filas.push_back({"1-9", "SOTO", QString::fromUtf8(banco), "1", 1000});
    QStringList bancos;
    for (const GrupoBanco &g : AgrupaPorBanco(filas))
        bancos << g.Banco + " " + QString::number(g.Total) + " " + QString::number(g.Filas.size());
    QCOMPARE(bancos, (QStringList{"Banco de Chile 1000 1", "Banco Édwards 1000 1", "BANCO ESTADO 4000 4",
                                  "BANCO NACION 2000 2", "BANCO ÑANDU 1000 1", "BANCO OSORNO 1000 1",
                                  "BANCO SANTANDER 1000 1"}));
}

void TestPagos::listaBancosSinBancos()
{
    QStringList sin;
    QVERIFY(!ListaBancos(mes({empleado("1-9", "SOTO", " ", "1")}), fin, true, empresa(), &sin));
    QVERIFY(sin.isEmpty());
    // One the calculation refuses is named, not listed with a made-up net.
    nomina::Empleado malo = empleado("2-7", "ARAYA", "BANCO CHILE", "1");
    malo.PER_HORSEM.reset();
    malo.HorasExtras.push_back({2, 0});
    QVERIFY(!ListaBancos(mes({malo}), fin, true, empresa(), &sin));
    QCOMPARE(sin.size(), 1);
    QVERIFY(sin.first().startsWith("ARAYA SOTO JUAN"));
    QCOMPARE(FechaDeposito(RPeriodo::de(2008, 2)), QDate(2008, 2, 29));
    QCOMPARE(FechaDeposito(RPeriodo::de(2009, 2)), QDate(2009, 2, 28));
    QCOMPARE(FechaDeposito(RPeriodo::de(2009, 7)), QDate(2009, 7, 30));
}

// Nets of 0 or less are deposited nowhere: listed apart after the total,
// named, and counted in no total. Each net is 244,680 before advances.
void TestPagos::listaBancosLiquidoNoPositivo()
{
    nomina::Empleado debe = empleado("5-1", "ABARCA", "BANCO BICE", "555");
    debe.TotalAnticipos = 300000;   // 244,680 - 300,000 = -55,320
    nomina::Empleado cero = empleado("7-8", "CERDA", "BANCO CHILE", "777");
    cero.TotalAnticipos = 244680;   // 0
    const nomina::DatosMes d = mes({empleado("1-9", "SOTO", "BANCO ESTADO", "111"), debe,
                                    empleado("3-5", "BRAVO", "BANCO CHILE", "333"), cero});
    const auto lista = ListaBancos(d, fin, true, empresa());
    QVERIFY(lista);
    QCOMPARE(lista->cantidadPaginas(), 1);
    const QStringList t = lista->textos(1);
    // A bank whose only employee is owed nothing opens no group.
    QVERIFY(!t.contains("BANCO BICE"));
    QCOMPARE(t.count("Total Banco:"), 2);
    const int chile = t.indexOf("BANCO CHILE");
    QCOMPARE(t.mid(chile + 1, 4), QStringList({"3-5", "BRAVO SOTO JUAN", "333", "244,680"}));
    QCOMPARE(tras(t, "Total Banco:", 1), QStringList{"244,680"});
    QCOMPARE(t.at(t.lastIndexOf("Total Banco:") + 1), QString("244,680"));
    // 244,680 + 244,680: neither -55,320 nor 0 is subtracted or counted.
    QCOMPARE(tras(t, "Total Depositos:", 1), QStringList{"489,360"});
    const int aparte = t.indexOf("Trabajadores con líquido 0 o negativo: no se les deposita");
    QVERIFY(aparte > t.indexOf("Total Depositos:"));
    QCOMPARE(t.mid(aparte + 1, 8),
             QStringList({"5-1", "ABARCA SOTO JUAN", "555", "-55,320", "7-8", "CERDA SOTO JUAN", "777", "0"}));
    QCOMPARE(tras(t, "Total líquidos 0 o negativos:", 1), QStringList{"-55,320"});
    QCOMPARE(t.count("ABARCA SOTO JUAN"), 1);
    QCOMPARE(t.count("CERDA SOTO JUAN"), 1);

    // Nobody to deposit: the list still names them, with nothing to transfer.
    const auto nadie = ListaBancos(mes({debe}), fin, false, empresa());
    QVERIFY(nadie);
    QCOMPARE(tras(nadie->textos(1), "Total Depositos:", 1), QStringList{"0"});
    QVERIFY(nadie->textos(1).contains("ABARCA SOTO JUAN"));
}

// ------------------------------------------------------------ breakdown

void TestPagos::desglosaLiquido_data()
{
    QTest::addColumn<long long>("liquido");
    QTest::addColumn<QList<long long>>("denominaciones");   // stored order
    QTest::addColumn<QString>("columnas");                  // column 1 first, "-" unused
    const QList<long long> nueve{20000, 10000, 5000, 2000, 1000, 500, 100, 50, 10};
    QTest::newRow("187,350") << 187350LL << nueve << "0 50 300 0 0 2000 5000 0 180000 - - - - -";
    QTest::newRow("remainder below 10 left out") << 12345LL << QList<long long>{10000, 1000, 100, 10}
                                                 << "40 300 2000 10000 - - - - - - - - - -";
    QTest::newRow("zero") << 0LL << QList<long long>{1000, 100} << "0 0 - - - - - - - - - - - -";
    QTest::newRow("one value") << 2500LL << QList<long long>{1000} << "2000 - - - - - - - - - - - - -";
    QTest::newRow("unsorted list in stored order") << 7350LL << QList<long long>{1000, 5000, 100}
                                                   << "300 0 7000 - - - - - - - - - - -";
    QTest::newRow("16 values: the first two still taken")
        << 350000LL << QList<long long>{200000, 100000, 50000, 20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5, 1}
        << "0 0 0 0 0 0 0 0 0 0 0 0 0 50000";
    QTest::newRow("negative truncates toward zero") << -15500LL << QList<long long>{20000, 10000, 5000, 1000, 500}
                                                    << "-500 0 -5000 -10000 0 - - - - - - - - -";
}

void TestPagos::desglosaLiquido()
{
    QFETCH(long long, liquido);
    QFETCH(QList<long long>, denominaciones);
    QFETCH(QString, columnas);
    QStringList r;
    for (const auto &c : DesglosaLiquido(liquido, denominaciones))
        r << (c ? QString::number(*c) : QString("-"));
    QCOMPARE(r.join(' '), columnas);
}

void TestPagos::encabezados()
{
    // Sorted greatest first whatever the stored order; smallest leftmost.
    const auto h = EncabezadosDenominaciones({500, 20000, 10, 10000, 5000, 2000, 1000, 100, 50});
    QStringList textos;
    QList<double> x;
    for (const auto &e : h) {
        textos << e.Texto;
        x << e.Izquierda;
    }
    QCOMPARE(textos, QStringList({"      10", "      50", "     100", "     500", "   1,000", "   2,000", "   5,000",
                                  "  10,000", "  20,000"}));
    QCOMPARE(x, QList<double>({392, 454, 516, 578, 640, 702, 764, 826, 892}));
    QCOMPARE(EncabezadosDenominaciones({1000}).first().Izquierda, 392.0);
    QCOMPARE(EncabezadosDenominaciones(QList<long long>(20, 1)).size(), MaximoDenominaciones);
}

// Cash employees (one with a bank but no account, one with an accented
// surname), a cheque employee and a negative net: the groups never share an
// employee; the cash rows follow the Spanish order of the other lists; the
// negative net takes no bills and is listed apart under its own total;
// "Total General" is the money of the columns.
void TestPagos::desglose()
{
    nomina::Empleado debe = empleado("5-1", "ABARCA", "", "");
    debe.TotalAnticipos = 300000;   // net 244,680 - 300,000
    const nomina::DatosMes d = mes({empleado("1-9", "SOTO", "", ""), empleado("3-5", "BRAVO", "BANCO CHILE", "333"),
                                    empleado("4-3", "CASTRO", "BANCO ESTADO", ""), debe,
                                    empleado("6-K", "ÁVILA", "", "")});
    OpcionesDesglose o;
    o.Denominaciones = {20000, 5000, 1000, 100, 10};
    o.Empresa = empresa();
    const auto efectivo = DesgloceNuevo(d, fin, o);
    QVERIFY(efectivo);
    QCOMPARE(efectivo->paginas[0].tamano, QSizeF(355.6, 215.9));
    QCOMPARE(efectivo->titulo, QString("Desglose de Dinero"));
    const QStringList t = efectivo->textos(1);
    QVERIFY(t.contains("MES DE ABRIL DEL 2004"));
    QVERIFY(t.contains("96123456-7"));
    QVERIFY(t.contains("* Trabajadores sin Cuenta Bancaria *"));
    QVERIFY(t.contains("TALCA"));
    QVERIFY(!t.contains("3-5"));
    // 244,680 = 240,000 + 4,000 + 600 + 80, columns from the smallest value.
    QCOMPARE(recortados(t.mid(t.indexOf("CASTRO SOTO JUAN"), 8)),
             QStringList({"CASTRO SOTO JUAN", "4-3", "244,680", "80", "600", "4,000", "0", "240,000"}));
    // Spanish order: ÁVILA before CASTRO (code units would put it after SOTO).
    const int avila = t.indexOf("ÁVILA SOTO JUAN"), castro = t.indexOf("CASTRO SOTO JUAN"), soto = t.indexOf("SOTO SOTO JUAN");
    QVERIFY(avila >= 0 && avila < castro && castro < soto);
    // Three envelopes of 244,680: "Total General" 734,040 is the money of the
    // columns 240 + 1,800 + 12,000 + 0 + 720,000.
    QCOMPARE(tras(t, "Total General", 6), QStringList({"734,040", "240", "1,800", "12,000", "0", "720,000"}));
    // The negative net, after the totals and apart: named, no bills.
    const int aparte = t.indexOf("Trabajadores con líquido negativo: no se les entrega dinero");
    QVERIFY(aparte > t.indexOf("Total General"));
    QCOMPARE(recortados(t.mid(aparte + 1, 3)), QStringList({"ABARCA SOTO JUAN", "5-1", "-55,320"}));
    QCOMPARE(tras(t, "Total líquidos negativos", 1), QStringList{"-55,320"});
    QCOMPARE(t.count("ABARCA SOTO JUAN"), 1);

    o.ConCuentaBancaria = true;
    const QStringList c = DesgloceNuevo(d, fin, o)->textos(1);
    QVERIFY(c.contains("* Trabajadores con Cuenta Bancaria *"));
    QVERIFY(c.contains("BRAVO SOTO JUAN"));
    for (const char *otro : {"SOTO SOTO JUAN", "CASTRO SOTO JUAN", "ABARCA SOTO JUAN", "ÁVILA SOTO JUAN"})
        QVERIFY2(!c.contains(QString::fromUtf8(otro)), otro);
    QCOMPARE(tras(c, "Total General", 1), QStringList{"244,680"});
    QVERIFY(!c.contains("Total líquidos negativos"));

    // 100 the smallest value: 244,680 puts 240,000 + 4,000 + 600 in the
    // envelope and 80 in none, so the cash is 3 x 244,600 = 733,800.
    o.ConCuentaBancaria = false;
    o.Denominaciones = {20000, 5000, 1000, 100};
    QCOMPARE(tras(DesgloceNuevo(d, fin, o)->textos(1), "Total General", 5),
             QStringList({"733,800", "1,800", "12,000", "0", "720,000"}));
}

// The breakdown as a workbook: every title and label in a cell of its own,
// each denomination's heading above its amounts (the 20,000 heading stands
// 4 px right of its column on the page), the amounts numbers.
void TestPagos::desgloseEnPlanilla()
{
    if (!HayLectorPlanillas())
        QSKIP("unzip is not installed");
    OpcionesDesglose o;
    o.Denominaciones = {20000, 10000, 5000, 2000, 1000, 500, 100, 50, 10};
    o.Empresa = empresa();
    const auto doc = DesgloceNuevo(mes({empleado("1-9", "SOTO", "", "")}), fin, o);
    QVERIFY(doc);
    QTemporaryDir dir;
    const QString ruta = dir.filePath("desglose.xlsx");
    reporte::exportaHoja(*doc, ruta);
    const QMap<QString, CeldaLeida> celdas = LeePlanilla(ruta);
    auto donde = [&](const QString &valor) {
        QStringList r;
        for (auto it = celdas.constBegin(); it != celdas.constEnd(); ++it)
            if (it->valor.trimmed() == valor)
                r << it.key();
        return r;
    };
    auto columna = [](const QString &ref) { return ref.left(ref.indexOf(QRegularExpression("[0-9]"))); };
    auto fila = [](const QString &ref) { return ref.mid(ref.indexOf(QRegularExpression("[0-9]"))).toInt(); };
    for (const char *texto : {"Razón Social :", "DESGLOSE DE DINERO", "PARA", "EL PAGO DE REMUNERACIONES", "COMERCIAL SUR",
                              "Dirección :", "Nombre Trabajador"})
        QVERIFY2(donde(QString::fromUtf8(texto)).size() == 1, texto);
    QCOMPARE(columna(donde("Razón Social :").first()), QString("A"));
    QCOMPARE(columna(donde("DESGLOSE DE DINERO").first()), QString("A"));
    QVERIFY(fila(donde("DESGLOSE DE DINERO").first()) > fila(donde("Razón Social :").first()));
    // Each label keeps its value beside it, a title between them or not.
    for (const auto &[etiqueta, valor] : {std::pair{"Razón Social :", "COMERCIAL SUR"}, std::pair{"Dirección :", "CALLE 12"}}) {
        const QString e = donde(QString::fromUtf8(etiqueta)).first(), v = donde(QString::fromUtf8(valor)).first();
        QCOMPARE(fila(v), fila(e));
        QCOMPARE(columna(v), QString("B"));
    }

    // 244,680: twelve bills of 20,000 and 4,680 in the smaller ones; its
    // line and "Total General" both hold 240,000.
    const QStringList veinte = donde("20000"), monto = donde("240000");
    QCOMPARE(veinte.size(), 1);
    QCOMPARE(monto.size(), 2);
    for (const QString &ref : monto) {
        QCOMPARE(columna(ref), columna(veinte.first()));
        QVERIFY(celdas.value(ref).numero);
        QVERIFY(fila(ref) > fila(veinte.first()));
    }
    const QString liquido = donde("244680").value(0);
    QVERIFY(celdas.value(liquido).numero);
    QCOMPARE(columna(liquido), columna(donde("Líquido$").value(0)));
}

void TestPagos::desgloseVacio()
{
    OpcionesDesglose o;
    o.ConCuentaBancaria = true;
    QVERIFY(!DesgloceNuevo(mes({}), fin, o));
    // Nobody in the group: the headers and a total of 0, no column totals.
    const auto d = DesgloceNuevo(mes({empleado("1-9", "SOTO", "", "")}), fin, o);
    QVERIFY(d);
    QCOMPARE(tras(d->textos(1), "Total General", 2), QStringList{"0"});
    // No denominations: the nets and the total still print.
    o.ConCuentaBancaria = false;
    QCOMPARE(tras(DesgloceNuevo(mes({empleado("1-9", "SOTO", "", "")}), fin, o)->textos(1), "Total General", 1),
             QStringList{"244,680"});
}

void TestPagos::desgloseResto_data()
{
    QTest::addColumn<double>("anticipo");
    QTest::addColumn<QList<long long>>("denominaciones");
    QTest::addColumn<QStringList>("esperado");   // Total General, the remainder, the nets
    // 244,680 - 232,335 = 12,345: 10,000 + 2,000 + 300 + 40 in the columns,
    // 5 below the smallest value.
    QTest::newRow("12,345 con 10") << 232335.0 << QList<long long>{20000, 5000, 1000, 100, 10}
                                   << QStringList{"12,340", "5", "12,345"};
    // Two envelopes of 244,680 with 100 the smallest: 80 each in none.
    QTest::newRow("dos con 100") << 0.0 << QList<long long>{20000, 5000, 1000, 100}
                                 << QStringList{"489,200", "160", "489,360"};
    // Nothing left over: no remainder line.
    QTest::newRow("sin resto") << 0.0 << QList<long long>{20000, 5000, 1000, 100, 10}
                               << QStringList{"489,360", "", ""};
}

void TestPagos::desgloseResto()
{
    QFETCH(double, anticipo);
    QFETCH(QList<long long>, denominaciones);
    QFETCH(QStringList, esperado);
    nomina::Empleado uno = empleado("1-9", "SOTO", "", "");
    uno.TotalAnticipos = anticipo;
    std::vector<nomina::Empleado> empleados{uno};
    if (anticipo == 0)
        empleados.push_back(empleado("4-3", "CASTRO", "", ""));
    OpcionesDesglose o;
    o.Denominaciones = denominaciones;
    const QStringList t = DesgloceNuevo(mes(empleados), fin, o)->textos(1);
    const QStringList obtenido = tras(t, "Total General", 1) + tras(t, "Saldo no cubierto por las denominaciones", 1)
        + tras(t, "Total Líquidos", 1);
    QCOMPARE(obtenido, QStringList(esperado.mid(0, esperado[1].isEmpty() ? 1 : 3)));
}

// ------------------------------------------------------------ denominations

void TestPagos::editorDenominaciones_data()
{
    QTest::addColumn<QStringList>("inicial");
    QTest::addColumn<QStringList>("acciones");   // "a digits", "m index digits", "e index"
    QTest::addColumn<QStringList>("lista");      // trimmed entries after
    QTest::addColumn<QString>("mensaje");        // of the last refusal
    QTest::newRow("adds sorted") << QStringList{} << QStringList{"a 5000", "a 20000", "a 1000"}
                                 << QStringList{"20,000", "5,000", "1,000"} << "";
    QTest::newRow("repeat") << QStringList{"20,000"} << QStringList{"a 20000"} << QStringList{"20,000"}
                            << "Las cantidades No pueden repetirse";
    QTest::newRow("zero adds nothing") << QStringList{"500"} << QStringList{"a 0", "a 000"} << QStringList{"500"} << "";
    QStringList catorce;
    for (int i = 1; i <= 14; ++i)
        catorce << QString::number(i * 10);
    QTest::newRow("fifteenth") << catorce << QStringList{"a 7"} << catorce
                               << "El máximo permitido es 14";
    QTest::newRow("modify keeps order and digits, next add sorts")
        << QStringList{"20,000", "5,000", "1,000"} << QStringList{"m 2 30000", "a 2000"}
        << QStringList{"30000", "20,000", "5,000", "2,000"} << "";
    QTest::newRow("modify as typed, unsorted") << QStringList{"20,000", "5,000"} << QStringList{"m 1 30000"}
                                               << QStringList{"20,000", "30000"} << "";
    QTest::newRow("modify refuses 0 and a repeat") << QStringList{"20,000", "5,000"} << QStringList{"m 1 0", "m 1 20000"}
                                                   << QStringList{"20,000", "5,000"} << "Las cantidades No pueden repetirse";
    QTest::newRow("modify to itself") << QStringList{"20,000", "5,000"} << QStringList{"m 1 5000"}
                                      << QStringList{"20,000", "5000"} << "";
    QTest::newRow("delete") << QStringList{"20,000", "5,000", "1,000"} << QStringList{"e 1"}
                            << QStringList{"20,000", "1,000"} << "";
}

void TestPagos::editorDenominaciones()
{
    QFETCH(QStringList, inicial);
    QFETCH(QStringList, acciones);
    QFETCH(QStringList, lista);
    QFETCH(QString, mensaje);
    EditorDenominaciones ed(inicial);
    QString ultimo;
    for (const QString &a : acciones) {
        const QStringList p = a.split(' ');
        EditorDenominaciones::Resultado r = EditorDenominaciones::Resultado::Hecho;
        if (p[0] == "a")
            r = ed.agrega(p[1]);
        else if (p[0] == "m")
            r = ed.modifica(p[1].toInt(), p[2]);
        else
            ed.elimina(p[1].toInt());
        if (!EditorDenominaciones::mensaje(r).isEmpty())
            ultimo = EditorDenominaciones::mensaje(r);
    }
    QCOMPARE(recortados(ed.entradas()), lista);
    QCOMPARE(ultimo, mensaje);
    for (const QString &e : ed.entradas())
        QVERIFY2(e.size() >= 10 || !e.contains(','), qPrintable(e));
}

void TestPagos::listaGuardada()
{
    EntornoPrueba e;
    escribe(e.carpeta() + "Programa.cfg", "[Desglose de Dinero]\r\n1=9\r\n2=8\r\n3=7\r\n4=6\r\n[Otra]\r\nx=1\r\n");
    EditorDenominaciones ed;
    for (const char *v : {"5000", "20000", "1000"})
        ed.agrega(v);
    GuardaDenominaciones(e.carpeta(), ed.entradas());
    const ini::ArchivoIni p(e.carpeta() + "Programa.cfg");
    QCOMPARE(p.claves("Desglose de Dinero"), QStringList({"1", "2", "3"}));
    QCOMPARE(p.leeTexto("Desglose de Dinero", "1").trimmed(), QString("20,000"));
    QCOMPARE(p.leeTexto("Desglose de Dinero", "3").trimmed(), QString("1,000"));
    QCOMPARE(p.leeTexto("Otra", "x"), QString("1"));
    QCOMPARE(LeeDenominaciones(e.carpeta()), QList<long long>({20000, 5000, 1000}));
    // A stored 0 or a text that is no number is skipped, not divided by.
    escribe(e.carpeta() + "Programa.cfg", "[Desglose de Dinero]\r\n1=   10,000\r\n2=0\r\n3=abc\r\n4=\r\n5=500\r\n");
    QCOMPARE(LeeDenominaciones(e.carpeta()), QList<long long>({10000, 500}));
    QCOMPARE(LeeListaDenominaciones(e.carpeta()), QStringList({"10,000", "0", "abc", "500"}));
    escribe(e.carpeta() + "Avanzadas.cfg", "[Pag_Desglo]\r\nMargenSup=15\r\nMargenDer=7\r\n");
    const reporte::Margenes m = LeeMargenesDesglose(e.carpeta());
    QCOMPARE(QList<double>({m.superior, m.izquierdo, m.inferior, m.derecho}), QList<double>({15, 10, 10, 7}));
}

// ------------------------------------------------------------ cheques

void TestPagos::lineasCheque_data()
{
    QTest::addColumn<double>("monto");
    QTest::addColumn<QString>("linea1");
    QTest::addColumn<QString>("linea2");
    const QString w1 = " ciento ochenta y siete mil trescientos cincuenta";
    QTest::newRow("187,350") << 187350.0 << w1 + QString(61 - w1.size(), '*') << QString(60, '*');
    // 75 characters: cut at the last blank at or before position 60.
    QTest::newRow("75 characters") << 7777777.0
                                   << " siete millones setecientos setenta y siete mil setecientos *"
                                   << "setenta y siete" + QString(61 - 15, '*');
    QTest::newRow("zero") << 0.0 << QString(61, '*') << QString(60, '*');
    QTest::newRow("negative") << -5.0 << QString(61, '*') << QString(60, '*');
}

void TestPagos::lineasCheque()
{
    QFETCH(double, monto);
    QFETCH(QString, linea1);
    QFETCH(QString, linea2);
    const cheques::LineasPalabras l = cheques::DivideMontoPalabras(monto);
    QCOMPARE(l.linea1, linea1);
    QCOMPARE(l.linea2, linea2);
    QCOMPARE(cheques::MontoEnCifras(187350), QString("*****187,350.-"));
    // Payees of 50 and 40 characters.
    QCOMPARE(cheques::RellenaAsteriscos(QString(50, 'N')), QString(50, 'N') + QString(11, '*'));
    QCOMPARE(cheques::RellenaAsteriscos(QString(40, 'N')), QString(40, 'N') + QString(21, '*'));
}

void TestPagos::chequesAPagar()
{
    QStringList omitidos;
    const QList<cheques::ChequeMes> r = cheques::ChequesAPagar(
        {{"1-9", "ANA SOTO", 1000}, {"2-7", "LUIS ARAYA", 0}, {"3-5", "EVA BRAVO", -15000}, {"4-3", "JUAN CASTRO", 1}},
        &omitidos);
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].Rut, QString("1-9"));
    QCOMPARE(r[1].Rut, QString("4-3"));
    QCOMPARE(omitidos, QStringList({"LUIS ARAYA (2-7)", "EVA BRAVO (3-5)"}));
}

// The month's name widens its field rather than being cut on the form.
void TestPagos::mesDelChequeEntero()
{
    cheques::TFrmFormatoCheques r;
    r.agrega("ANA SOTO", 1000);
    const reporte::DocumentoPreparado d = r.prepara(QDate(2004, 9, 30));
    QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString());
    for (const reporte::ElementoPagina &e : d.paginas[0].elementos)
        if (e.texto == "SEPTIEMBRE") {
            QVERIFY(e.caja.width() > reporte::px(45));
            QCOMPARE(e.caja.left(), reporte::px(328));
            return;
        }
    QFAIL("no month");
}

// ------------------------------------------------------------ overdraft

void TestPagos::sobregiro_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("rut");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("mesAnterior");
    QTest::addColumn<QString>("queda");   // the file's section of 1-9 after
    QTest::addColumn<QString>("secciones");   // the file's sections after
    QTest::addColumn<bool>("cerrado");        // the working month is closed
    // The removal recorded beside it, "section: key=value", that a later run
    // of that month's slips reads.
    QTest::addColumn<QString>("registro");
    QTest::newRow("April 2008") << 2008 << 4 << "1-9" << int(ResultadoSobregiro::Eliminado) << "Marzo" << "200811,200812" << "1-9,2-7,Eliminados 200803" << false << "Eliminados 200803: 1-9=5000";
    QTest::newRow("January 2009") << 2009 << 1 << "1-9" << int(ResultadoSobregiro::Eliminado) << "Diciembre"
                                  << "200803,200811" << "1-9,2-7,Eliminados 200812" << false << "Eliminados 200812: 1-9=200";
    QTest::newRow("no key that month") << 2008 << 6 << "1-9" << int(ResultadoSobregiro::SinSobregiro) << "Mayo"
                                       << "200803,200811,200812" << "1-9,2-7" << false << "";
    QTest::newRow("no section") << 2008 << 4 << "3-5" << int(ResultadoSobregiro::SinSobregiro) << "Marzo"
                                << "200803,200811,200812" << "1-9,2-7" << false << "";
    QTest::newRow("not a RUT") << 2008 << 4 << "1-9]\r\n[x" << int(ResultadoSobregiro::RutInvalido) << "Marzo"
                               << "200803,200811,200812" << "1-9,2-7" << false << "";
    QTest::newRow("lower-case k is a RUT") << 2008 << 4 << "6-k" << int(ResultadoSobregiro::SinSobregiro) << "Marzo"
                                           << "200803,200811,200812" << "1-9,2-7" << false << "";
    QTest::newRow("wrong check digit") << 2008 << 4 << "1-8" << int(ResultadoSobregiro::RutInvalido) << "Marzo"
                                       << "200803,200811,200812" << "1-9,2-7" << false << "";
    // The last overdraft of a worker goes with his section: the pay and
    // this screen's list read a section as an overdraft carried.
    QTest::newRow("last key of its section") << 2008 << 4 << "2-7" << int(ResultadoSobregiro::Eliminado) << "Marzo"
                                             << "200803,200811,200812" << "1-9,Eliminados 200803" << false << "Eliminados 200803: 2-7=9";
    // April's pay, closed, deducted March's overdraft: the key stays.
    QTest::newRow("working month closed") << 2008 << 4 << "1-9" << int(ResultadoSobregiro::MesCerrado) << "Marzo"
                                          << "200803,200811,200812" << "1-9,2-7" << true << "";
    // Nothing was deducted from a worker without one: he is told so, not
    // that the closed month deducted it.
    QTest::newRow("working month closed, no overdraft for him")
        << 2008 << 4 << "3-5" << int(ResultadoSobregiro::SinSobregiro) << "Marzo" << "200803,200811,200812" << "1-9,2-7"
        << true << "";
    QTest::newRow("working month closed, none that month")
        << 2008 << 6 << "1-9" << int(ResultadoSobregiro::SinSobregiro) << "Mayo" << "200803,200811,200812" << "1-9,2-7"
        << true << "";
}

void TestPagos::sobregiro()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(QString, rut);
    QFETCH(int, resultado);
    QFETCH(QString, mesAnterior);
    QFETCH(QString, queda);
    QFETCH(QString, secciones);
    QFETCH(bool, cerrado);
    QFETCH(QString, registro);
    EntornoPrueba e;
    const QString empresa = e.subcarpeta("Empresa001");
    if (cerrado)
        EmpresaCfg(empresa).fijaCierresMes(ano, mes, true);
    escribe(empresa + "/Sobregiro.cfg", "[1-9]\r\n200803=5000\r\n200811=100\r\n200812=200\r\n[2-7]\r\n200803=9\r\n");
    QCOMPARE(NombreMesAnterior(RPeriodo::de(ano, mes)), mesAnterior);
    QCOMPARE(int(EliminaSobregiro(empresa, RPeriodo::de(ano, mes), rut)), resultado);
    const ini::ArchivoIni s(empresa + "/Sobregiro.cfg");
    QCOMPARE(s.claves("1-9").join(','), queda);
    QCOMPARE(s.secciones().join(','), secciones);
    if (secciones.contains("2-7"))
        QCOMPARE(s.claves("2-7"), QStringList{"200803"});
    QStringList registros;
    for (const QString &seccion : s.secciones())
        if (EsSeccionEliminados(seccion))
            registros << seccion + ": " + s.lineas(seccion).join(", ");
    QCOMPARE(registros.join(" / "), registro);
}

QTEST_MAIN(TestPagos)
#include "test_pagos.moc"
