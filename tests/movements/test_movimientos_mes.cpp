#include "masterdata/tipos_movimiento.h"
#include "movements/empresa_movimientos.h"
#include "movements/entrada_movimiento_logica.h"
#include "movements/movimientos_mes.h"
#include "movements/reportes_movimientos.h"
#include "core/puntos_control.h"
#include "core/textos.h"
#include "support/cifras_prueba.h"
#include "support/filas_prueba.h"
#include "support/planilla_prueba.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

struct FilaGrabada {
    QString rut;
    QString codigo;
    QDate fecha;
    double monto;
    QVariant porcen;
    QString hrs;
};

QList<FilaGrabada> filas(const QString &carpeta)
{
    QList<FilaGrabada> r;
    if (!db::existeTabla(carpeta, "MOVIMIEN"))
        return r;
    db::Consulta q(carpeta, "select * from MOVIMIEN order by rowid");
    for (q.abre(); !q.eof(); q.siguiente())
        r.append({q.texto("PER_NUMRUT"), q.texto("MOV_CODIGO"), q.fecha("MOV_FECHA"), q.numero("MOV_MONTO"),
                  q.campo("MOV_PORCEN"), q.texto("MOV_HRSEXTRAS")});
    return r;
}

IngresoMovimiento entrada(const QStringList &ruts, const QString &codigo, double cifra, int hasta = 0,
                          bool porcentaje = false)
{
    IngresoMovimiento e;
    e.ruts = ruts;
    e.codigo = codigo;
    e.cifra = cifra;
    e.porcentaje = porcentaje;
    e.fecha = QDate(2004, 4, 12);
    e.hastaMes = hasta;
    return e;
}

} // namespace

class TestMovimientosMes : public QObject {
    Q_OBJECT
private slots:
    void montos_data();
    void montos();
    void mesesEnPalabras_data();
    void mesesEnPalabras();
    void fechaDeCopias_data();
    void fechaDeCopias();
    void unoConCeroNoGrabaVariosSi();
    void dosIngresosDosFilasSumadas();
    void porcentajeSobreElSueldoDeCadaUno();
    void montoSobreSuColumna_data();
    void montoSobreSuColumna();
    void fechaTopeEnElMesDeTrabajo();
    void fechaTopeEnMesesPosteriores();
    void fechaTopeHastaDiciembre_data();
    void fechaTopeHastaDiciembre();
    void mesHastaRechazado();
    void fallaNoDejaNadaEscrito();
    void mesPosteriorQueFallaSeCompletaDespues_data();
    void mesPosteriorQueFallaSeCompletaDespues();
    void fechaTopeEnMesReabierto_data();
    void fechaTopeEnMesReabierto();
    void tipoEliminadoEnMesPosteriorEntretanto();
    void quienElMesNoPaga_data();
    void quienElMesNoPaga();
    void tipoCambiadoEnOtraVentana_data();
    void tipoCambiadoEnOtraVentana();
    void movimientosIngresadosEnOtraVentana_data();
    void movimientosIngresadosEnOtraVentana();
    void eliminaUnaFila();
    void eliminaFijoEnMesesPosteriores_data();
    void eliminaFijoEnMesesPosteriores();
    void eliminaFijoCopiadoPorElCierreEnFebreroBisiesto();
    void eliminaFijoSoloLaFilaElegida_data();
    void eliminaFijoSoloLaFilaElegida();
    void fijoEnMesReabiertoLlegaALosMesesAbiertos();
    void listaDeEliminarDeLaVersionAnterior();
    void fijoEnMesReabiertoDesdeElAnoSiguiente_data();
    void fijoEnMesReabiertoDesdeElAnoSiguiente();
    void eliminaFijoQueFallaNoDiceLoDeLosMesesCerrados();
    void inicioNombraLosMesesSinElTipo();
    void listaConTotales();
    void reporteDetalle();
    void reportesDeTotales();
    void totalesDeTodasLasEmpresas();
};

void TestMovimientosMes::montos_data()
{
    QTest::addColumn<double>("cifra");
    QTest::addColumn<bool>("porcentaje");
    QTest::addColumn<double>("sueldo");
    QTest::addColumn<qlonglong>("monto");
    QTest::addColumn<QVariant>("porcen");

    // 12,502.5 goes to the even peso.
    QTest::newRow("5 % de 250.050") << 5.0 << true << 250050.0 << 12502LL << QVariant(5);
    // 12,507.5 goes up to the even peso.
    QTest::newRow("medio hacia arriba") << 5.0 << true << 250150.0 << 12508LL << QVariant(5);
    QTest::newRow("exacto") << 10.0 << true << 300000.0 << 30000LL << QVariant(10);
    QTest::newRow("monto con decimales") << 1500.75 << false << 300000.0 << 1500LL << QVariant();
    QTest::newRow("monto exacto") << 20000.0 << false << 0.0 << 20000LL << QVariant();
}

void TestMovimientosMes::montos()
{
    QFETCH(double, cifra);
    QFETCH(bool, porcentaje);
    QFETCH(double, sueldo);
    QFETCH(qlonglong, monto);
    QFETCH(QVariant, porcen);
    const MontoMovimiento m = CalculaMontoMovimiento(cifra, porcentaje, sueldo);
    QCOMPARE(m.MOV_MONTO, monto);
    QCOMPARE(m.MOV_PORCEN.isNull(), porcen.isNull());
    if (!porcen.isNull())
        QCOMPARE(m.MOV_PORCEN.toInt(), porcen.toInt());
}

void TestMovimientosMes::fechaDeCopias_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QDate>("fecha");
    QTest::newRow("febrero bisiesto") << 2004 << 2 << QDate(2004, 2, 29);
    QTest::newRow("febrero comun") << 2005 << 2 << QDate(2005, 2, 28);
    QTest::newRow("marzo") << 2004 << 3 << QDate(2004, 3, 28);
    QTest::newRow("diciembre") << 2004 << 12 << QDate(2004, 12, 28);
}

void TestMovimientosMes::fechaDeCopias()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(QDate, fecha);
    QCOMPARE(FechaCopiaMovimiento(ano, mes), fecha);
}

void TestMovimientosMes::unoConCeroNoGrabaVariosSi()
{
    EmpresaMovimientos e;
    e.tipo("05", "BONO", "IMPONIBLE");
    QCOMPARE(GrabaMovimientos(entrada({"01111111-1"}, "05", 0)), 0);
    QVERIFY(filas(e.mes).isEmpty());
    QCOMPARE(GrabaMovimientos(entrada({"01111111-1", "02222222-2"}, "05", 0)), 2);
    const QList<FilaGrabada> f = filas(e.mes);
    QCOMPARE(f.size(), 2);
    QCOMPARE(f.at(0).monto, 0.0);
    QCOMPARE(f.at(1).rut, QStringLiteral("02222222-2"));
    QCOMPARE(f.at(1).fecha, QDate(2004, 4, 12));
}

void TestMovimientosMes::dosIngresosDosFilasSumadas()
{
    EmpresaMovimientos e;
    e.tipo("05", "BONO", "IMPONIBLE", false, false, "S");
    GrabaMovimientos(entrada({"01111111-1"}, "05", 15000));
    GrabaMovimientos(entrada({"01111111-1"}, "05", 15000));
    const QList<FilaGrabada> f = filas(e.mes);
    QCOMPARE(f.size(), 2);
    QCOMPARE(f.at(0).codigo, QStringLiteral("05"));
    QCOMPARE(f.at(0).hrs, QStringLiteral("S"));
    QVERIFY(f.at(0).porcen.isNull());
    double total = 0;
    const QHash<QString, double> t = TotalesMovimiento(e.mes, "05", &total);
    QCOMPARE(t.value("01111111-1"), 30000.0);
    QCOMPARE(total, 30000.0);
}

void TestMovimientosMes::porcentajeSobreElSueldoDeCadaUno()
{
    EmpresaMovimientos e;
    e.tipo("07", "COMISION", "IMPONIBLE", true, false, "");
    e.trabajador("01111111-1", "ARAYA", 250050);
    e.trabajador("02222222-2", "BRAVO", 400000);
    GrabaMovimientos(entrada({"01111111-1", "02222222-2"}, "07", 5, 0, true));
    const QList<FilaGrabada> f = filas(e.mes);
    QCOMPARE(f.size(), 2);
    QCOMPARE(f.at(0).monto, 12502.0);
    QCOMPARE(f.at(0).porcen.toInt(), 5);
    QCOMPARE(f.at(1).monto, 20000.0);
    // A type without the overtime flag's value stores it empty.
    QVERIFY(f.at(0).hrs.isEmpty());
}

// A movement keeps what `MOV_MONTO` keeps (Numeric(6,0)): a percentage of
// a large salary that gives more is refused naming the amount, and the whole
// entry writes nothing; a figure beyond any amount is refused the same way,
// never wrapped by a conversion to a whole number.
void TestMovimientosMes::montoSobreSuColumna_data()
{
    QTest::addColumn<double>("cifra");
    QTest::addColumn<bool>("porcentaje");
    QTest::addColumn<QString>("exceso");   // empty: it fits
    const QString pre = QStringLiteral("el monto del movimiento (");
    const QString post = QStringLiteral(") supera el máximo que se puede guardar (999.999); no se grabó.");
    // 30 % of 3,333,330 is 999,999; 31 % is 1,033,332.
    QTest::newRow("porcentaje hasta el máximo") << 30.0 << true << QString();
    QTest::newRow("porcentaje sobre el máximo") << 31.0 << true << pre + "1.033.332" + post;
    QTest::newRow("porcentaje de 19 cifras") << 1e18 << true << pre + "más de 15 cifras" + post;
    QTest::newRow("monto hasta el máximo") << 999999.0 << false << QString();
    QTest::newRow("monto de 7 cifras") << 1000000.0 << false << pre + "1.000.000" + post;
    QTest::newRow("monto de 20 cifras") << 1e19 << false << pre + "más de 15 cifras" + post;
}

void TestMovimientosMes::montoSobreSuColumna()
{
    QFETCH(double, cifra);
    QFETCH(bool, porcentaje);
    QFETCH(QString, exceso);
    EmpresaMovimientos e;
    e.tipo("07", "COMISION", "IMPONIBLE", porcentaje, false, "");
    e.trabajador("01111111-1", "ARAYA", 100000);
    e.trabajador("02222222-2", "BRAVO", 3333330);
    const IngresoMovimiento ingreso = entrada({"01111111-1", "02222222-2"}, "07", cifra, 0, porcentaje);
    QCOMPARE(MovimientoMaximo(), 999999.0);
    QCOMPARE(ExcesoMovimiento(ingreso, 3333330), exceso);
    if (exceso.isEmpty()) {
        QCOMPARE(GrabaMovimientos(ingreso), 2);
        QCOMPARE(filas(e.mes).at(1).monto, 999999.0);
    } else {
        QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, GrabaMovimientos(ingreso));
        QVERIFY(filas(e.mes).isEmpty());
    }
}

void TestMovimientosMes::fechaTopeEnElMesDeTrabajo()
{
    EmpresaMovimientos e;
    e.tipo("05", "BONO", "IMPONIBLE");
    QCOMPARE(GrabaMovimientos(entrada({"01111111-1"}, "05", 9000, 4)), 1);
    const QList<FilaGrabada> f = filas(e.mes);
    QCOMPARE(f.size(), 1);
    QCOMPARE(f.at(0).fecha, QDate(2004, 4, 28));
    QCOMPARE(f.at(0).monto, 9000.0);
}

void TestMovimientosMes::fechaTopeEnMesesPosteriores()
{
    EmpresaMovimientos e(2004, 1);
    e.tipo("07", "COMISION", "IMPONIBLE", true, false, "N");
    e.trabajador("01111111-1", "ARAYA", 250050);
    // February's folder exists without the table; March's does not exist at all.
    const QString febrero = carpetaMesDe("001", 2004, 2);
    QDir().mkpath(febrero);
    db::Consulta(febrero, "create table otra (x integer)").ejecuta();
    const QString marzo = carpetaMesDe("001", 2004, 3);

    QCOMPARE(GrabaMovimientos(entrada({"01111111-1"}, "07", 5, 3, true)), 3);
    const QList<QPair<QString, QDate>> esperado = {
        {e.mes, QDate(2004, 1, 28)}, {febrero, QDate(2004, 2, 29)}, {marzo, QDate(2004, 3, 28)}};
    for (const auto &m : esperado) {
        const QList<FilaGrabada> f = filas(m.first);
        QCOMPARE(f.size(), 1);
        QCOMPARE(f.at(0).fecha, m.second);
        QCOMPARE(f.at(0).monto, 12502.0);
        QCOMPARE(f.at(0).porcen.toInt(), 5);
        QCOMPARE(f.at(0).hrs, QStringLiteral("N"));
    }
    QVERIFY(filas(carpetaMesDe("001", 2004, 4)).isEmpty());
    QCOMPARE(db::columnasTabla(marzo, "MOVIMIEN").size(), 7);
}

void TestMovimientosMes::fechaTopeHastaDiciembre_data()
{
    QTest::addColumn<int>("mes");
    // From January eleven later months, from February ten: more databases
    // than SQLite attaches at once (ten), and as many.
    QTest::newRow("desde enero") << 1;
    QTest::newRow("desde febrero") << 2;
    QTest::newRow("desde noviembre") << 11;
}

// A per diem of 10,000 for two workers from the working month to December
// of 2027: one row a month each, dated the 28th (February 2027 is no leap
// year); the removal of its copies takes every one back.
void TestMovimientosMes::fechaTopeHastaDiciembre()
{
    QFETCH(int, mes);
    EmpresaMovimientos e(2027, mes);
    e.tipo("70", "VIATICO", "NO IMPONIBLE");
    e.trabajador("09876543-3", "ROJAS", 1000000, "LUIS");
    e.trabajador("01111111-1", "ARAYA", 300000);
    IngresoMovimiento i = entrada({"09876543-3", "01111111-1"}, "70", 10000, 12);
    i.fecha = QDate(2027, mes, 5);
    // Two workers, 13 - mes months each.
    QCOMPARE(GrabaMovimientos(i), 2 * (13 - mes));
    for (int m = mes; m <= 12; ++m) {
        const QList<FilaGrabada> f = filas(carpetaMesDe("001", 2027, m));
        QCOMPARE(f.size(), 2);
        for (const FilaGrabada &x : f) {
            QCOMPARE(x.fecha, QDate(2027, m, 28));
            QCOMPARE(x.monto, 10000.0);
            QCOMPARE(x.codigo, QStringLiteral("70"));
        }
    }
    QVERIFY(!QFile::exists(CarpetaEmpresa() + "/MovimientoPendiente.json"));

    // One worker's: 13 - mes rows, the other's stay.
    const qlonglong fila = FilaMovimientoPrueba(e.mes, "09876543-3", "70", QDate(2027, mes, 28).toString(Qt::ISODate));
    QCOMPARE(EliminaMovimientoMeses("09876543-3", "70", fila), 13 - mes);
    for (int m = mes; m <= 12; ++m) {
        const QList<FilaGrabada> f = filas(carpetaMesDe("001", 2027, m));
        QCOMPARE(f.size(), 1);
        QCOMPARE(f.at(0).rut, QStringLiteral("01111111-1"));
    }
    QVERIFY(!QFile::exists(CarpetaEmpresa() + "/MovimientoPendiente.json"));
}

void TestMovimientosMes::mesHastaRechazado()
{
    EmpresaMovimientos e;
    QVERIFY(!MesHastaValido(3));
    QVERIFY(!MesHastaValido(0));
    QVERIFY(MesHastaValido(4));
    QVERIFY(MesHastaValido(12));
    QVERIFY(!MesHastaValido(13));
}

// The working month refuses the second employee's row: nothing is written,
// in it or in any later month, and no list is left behind.
void TestMovimientosMes::fallaNoDejaNadaEscrito()
{
    EmpresaMovimientos e;
    e.tipo("05", "BONO", "IMPONIBLE");
    db::Consulta(e.mes, "create trigger rechaza before insert on MOVIMIEN when new.PER_NUMRUT = '02222222-2' "
                        "begin select raise(abort, 'rechazado'); end").ejecuta();
    for (int hasta : {0, 6}) {
        QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos,
                                 GrabaMovimientos(entrada({"01111111-1", "02222222-2", "03333333-3"}, "05", 1000, hasta)));
        for (int m = 4; m <= 6; ++m)
            QVERIFY(filas(carpetaMesDe("001", 2004, m)).isEmpty());
        QVERIFY(!QFile::exists(CarpetaEmpresa() + "/MovimientoPendiente.json"));
    }
}

void TestMovimientosMes::mesPosteriorQueFallaSeCompletaDespues_data()
{
    QTest::addColumn<bool>("mayoCerrado");
    QTest::newRow("mayo abierto") << false;
    // Closed before the start completed the list: its closing counted May
    // without the row, which is not added to a closed pay now.
    QTest::newRow("mayo cerrado entretanto") << true;
}

// The later months are written after the working month's commit: May
// refusing a row leaves April written, May and June to do, and the clerk
// told so; once May takes rows again, the next start writes them, each once.
void TestMovimientosMes::mesPosteriorQueFallaSeCompletaDespues()
{
    QFETCH(bool, mayoCerrado);
    EmpresaMovimientos e;
    e.tipo("05", "BONO", "IMPONIBLE");
    const QString mayo = carpetaMesDe("001", 2004, 5);
    const QString junio = carpetaMesDe("001", 2004, 6);
    QDir().mkpath(mayo);
    CreaTablasMensuales(mayo);
    db::Consulta(mayo, "create trigger rechaza before insert on MOVIMIEN when new.PER_NUMRUT = '02222222-2' "
                       "begin select raise(abort, 'rechazado'); end").ejecuta();
    QString dicho;
    try {
        GrabaMovimientos(entrada({"01111111-1", "02222222-2", "03333333-3"}, "05", 1000, 6));
    } catch (const db::ErrorBaseDatos &x) {
        dicho = x.texto;
    }
    QVERIFY2(dicho.startsWith("El movimiento quedó grabado en abril de 2004, pero no llegó a todos los meses siguientes: "),
             qPrintable(dicho));
    QVERIFY2(dicho.endsWith(" Se completará al iniciar el programa otra vez."), qPrintable(dicho));
    QCOMPARE(filas(e.mes).size(), 3);
    QVERIFY(filas(mayo).isEmpty());
    QVERIFY(filas(junio).isEmpty());
    QVERIFY(QFile::exists(CarpetaEmpresa() + "/MovimientoPendiente.json"));

    db::Consulta(mayo, "drop trigger rechaza").ejecuta();
    if (mayoCerrado)
        QVERIFY(CierraMes(2004, 5));
    QVERIFY(CompletaMovimientoPendiente("001"));
    QVERIFY(!CompletaMovimientoPendiente("001"));
    for (const QString &c : {e.mes, mayo, junio}) {
        const QList<FilaGrabada> f = filas(c);
        if (mayoCerrado && c == mayo) {
            QVERIFY(f.isEmpty());
            continue;
        }
        QCOMPARE(f.size(), 3);
        QCOMPARE(f.at(1).rut, QStringLiteral("02222222-2"));
    }
}

void TestMovimientosMes::fechaTopeEnMesReabierto_data()
{
    QTest::addColumn<QString>("mayo");   // May's types: "copia" (April's), "cerrado" (April's, closed), "otro"
    QTest::addColumn<QString>("junio");  // (without 70), "descuento", "imponible" (70 as such), "vacio" (none yet),
                                         // "borrados" (reached, every type deleted since)
    QTest::addColumn<QList<int>>("meses");   // the months that get his row
    QTest::addColumn<QString>("dicho");
    const QString cerrado = "70 VIATICO no se grabó en mayo de 2004, mes cerrado: queda como lo pagó su cierre.";
    const QString sinTipo = "70 VIATICO no se grabó en junio y julio de 2004: esos meses no tienen el tipo de movimiento "
                            "como haber, y no lo pagarían.";
    // This row used to give closed May the row, which its closing never paid.
    QTest::newRow("mayo cerrado") << "cerrado" << "copia" << QList<int>{4, 6, 7} << cerrado;
    // July has no types of its own yet: June's closing gives it June's.
    QTest::newRow("junio sin el tipo") << "copia" << "otro" << QList<int>{4, 5} << sinTipo;
    QTest::newRow("junio con el tipo como descuento") << "copia" << "descuento" << QList<int>{4, 5} << sinTipo;
    QTest::newRow("mayo cerrado, junio sin el tipo") << "cerrado" << "otro" << QList<int>{4} << cerrado + "\n" + sinTipo;
    QTest::newRow("junio con el tipo imponible") << "copia" << "imponible" << QList<int>{4, 5, 6, 7} << QString();
    QTest::newRow("meses sin tipos aún") << "vacio" << "vacio" << QList<int>{4, 5, 6, 7} << QString();
    // June was reached (its closing gave it April's types) and every type
    // was deleted there: it holds none of its own, so neither it nor July,
    // which June's closing gives June's, would pay the row. It used to be
    // taken as never reached, and June and July got rows no pay reads.
    QTest::newRow("junio alcanzado, sin tipos") << "copia" << "borrados" << QList<int>{4, 5} << sinTipo;
}

// April reopened for changes (May closed after it) or not, the per diem
// 4,000 of April entered up to July: a month closed keeps what its closing
// paid, and a month whose types do not hold it as an haber would never pay
// it; each is left out and named, the others get the row.
void TestMovimientosMes::fechaTopeEnMesReabierto()
{
    QFETCH(QString, mayo);
    QFETCH(QString, junio);
    QFETCH(QList<int>, meses);
    QFETCH(QString, dicho);
    EmpresaMovimientos e;
    e.tipo("70", "VIATICO", "NO IMPONIBLE");
    e.tipo("05", "BONO", "IMPONIBLE");
    e.trabajador("01111111-1", "ARAYA", 300000);
    const QList<QPair<int, QString>> tipos{{5, mayo}, {6, junio}};
    for (const auto &[m, como] : tipos) {
        const QString c = carpetaMesDe("001", 2004, m);
        QDir().mkpath(c);
        CreaTablasMensuales(c);
        if (como == "vacio")
            continue;
        if (como == "borrados") {
            EmpresaMovimientos::tiposPropios(c);
            continue;
        }
        e.tipo("05", "BONO", "IMPONIBLE", false, false, "N", c);
        if (como == "copia" || como == "cerrado")
            e.tipo("70", "VIATICO", "NO IMPONIBLE", false, false, "N", c);
        else if (como == "descuento")
            e.tipo("70", "VIATICO", "DESCUENTO", false, false, "N", c);
        else if (como == "imponible")
            e.tipo("70", "VIATICO", "IMPONIBLE", false, false, "N", c);
    }
    if (mayo == "cerrado")
        QVERIFY(CierraMes(2004, 5));
    QStringList notas;
    QCOMPARE(GrabaMovimientos(entrada({"01111111-1"}, "70", 4000, 7), &notas), int(meses.size()));
    QCOMPARE(notas.join('\n'), dicho);
    for (int m = 4; m <= 7; ++m)
        QCOMPARE(filas(carpetaMesDe("001", 2004, m)).size(), meses.contains(m) ? 1 : 0);
    QVERIFY(!QFile::exists(CarpetaEmpresa() + "/MovimientoPendiente.json"));
}

// Another workstation working in June deletes VIATICO there (June's own
// types, no later month held) after April's commit and before June is
// written: June, and July that June's closing would give June's types,
// get no row; May does.
void TestMovimientosMes::tipoEliminadoEnMesPosteriorEntretanto()
{
    EmpresaMovimientos e;
    e.tipo("70", "VIATICO", "NO IMPONIBLE");
    e.tipo("05", "BONO", "IMPONIBLE");
    e.trabajador("01111111-1", "ARAYA", 300000);
    const QString junio = carpetaMesDe("001", 2004, 6);
    for (int m : {5, 6}) {
        const QString c = carpetaMesDe("001", 2004, m);
        QDir().mkpath(c);
        CreaTablasMensuales(c);
        e.tipo("05", "BONO", "IMPONIBLE", false, false, "N", c);
        e.tipo("70", "VIATICO", "NO IMPONIBLE", false, false, "N", c);
    }
    fijaGanchoPuntoControl([&](const char *paso) {
        if (qstrcmp(paso, "movimientos: confirmado") == 0)
            db::Consulta(junio, "delete from tiposmov where MOV_CODIGO = '70'").ejecuta();
    });
    QStringList notas;
    GrabaMovimientos(entrada({"01111111-1"}, "70", 4000, 7), &notas);
    fijaGanchoPuntoControl({});
    QCOMPARE(notas.join('\n'), "70 VIATICO no se grabó en junio y julio de 2004: esos meses no tienen el tipo de "
                                "movimiento como haber, y no lo pagarían.");
    for (int m = 4; m <= 7; ++m)
        QCOMPARE(filas(carpetaMesDe("001", 2004, m)).size(), m <= 5 ? 1 : 0);
}

void TestMovimientosMes::quienElMesNoPaga_data()
{
    QTest::addColumn<QString>("fechas");  // the worker's hire and retirement dates
    QTest::addColumn<bool>("fijo");
    QTest::addColumn<int>("hasta");
    QTest::addColumn<QList<int>>("meses");  // the months that get his row
    QTest::addColumn<QString>("dicho");
    const QString quien = "ROJAS SOTO ANA (05555555-5): ingresa el 01/05/2004, después del mes de abril de 2004; el mes no "
                          "le paga: ";
    const QString ingresa = "PER_FECING = '2004-05-01'";
    // April's pay skips him and the closing carries only the fixed types:
    // a one-off would never be paid there, but May and June pay him.
    QTest::newRow("ocasional") << ingresa << false << 0 << QList<int>() << quien + "no se grabó 70 VIATICO.";
    QTest::newRow("ocasional con fecha tope")
        << ingresa << false << 6 << QList<int>{5, 6}
        << quien + "70 VIATICO se grabó desde su primer mes, mayo de 2004, hasta junio de 2004.";
    QTest::newRow("ocasional con fecha tope antes de su ingreso")
        << "PER_FECING = '2004-07-01'" << false << 6 << QList<int>()
        << "ROJAS SOTO ANA (05555555-5): ingresa el 01/07/2004, después del mes de abril de 2004; el mes no le paga: no se "
           "grabó 70 VIATICO.";
    QTest::newRow("fijo") << ingresa << true << 0 << QList<int>{4}
                          << quien + "10 BONO se grabó y se paga desde su primer mes, mayo de 2004.";
    // Retired before April: no month of his is to come, a fixed type too
    // would never be paid.
    const QString retirada = "ROJAS SOTO ANA (05555555-5): se retiró el 31/03/2004, antes del mes de abril de 2004; el mes no "
                             "le paga: ";
    const QString retiro = "PER_FECING = '2003-01-01', PER_FECRET = '2004-03-31'";
    QTest::newRow("ocasional, retirada") << retiro << false << 0 << QList<int>() << retirada + "no se grabó 70 VIATICO.";
    QTest::newRow("ocasional con fecha tope, retirada")
        << retiro << false << 6 << QList<int>() << retirada + "no se grabó 70 VIATICO.";
    QTest::newRow("fijo, retirada") << retiro << true << 0 << QList<int>() << retirada + "no se grabó 10 BONO.";
    // Retiring in May: June and July would never pay it.
    QTest::newRow("ocasional con fecha tope, se retira después")
        << "PER_FECING = '2003-01-01', PER_FECRET = '2004-05-15'" << false << 7 << QList<int>{4, 5}
        << "ROJAS SOTO ANA (05555555-5): 70 VIATICO se grabó hasta mayo de 2004, el mes en que se retira (15/05/2004).";
}

// A worker hired on 01/05/2004 (or retired) in the working month April
// 2004, with a worker April pays entered in the same Enter.
void TestMovimientosMes::quienElMesNoPaga()
{
    QFETCH(QString, fechas);
    QFETCH(bool, fijo);
    QFETCH(int, hasta);
    QFETCH(QList<int>, meses);
    QFETCH(QString, dicho);
    EmpresaMovimientos e;
    e.tipo("10", "BONO", "IMPONIBLE", false, true);
    e.tipo("70", "VIATICO", "NO IMPONIBLE");
    e.trabajador("01111111-1", "PEREZ", 300000);
    e.trabajador("05555555-5", "ROJAS", 300000);
    db::Consulta(e.mes, "update personal set " + fechas + " where PER_NUMRUT = '05555555-5'").ejecuta();
    const IngresoMovimiento ingreso = entrada({"05555555-5"}, fijo ? "10" : "70", 50000, hasta);
    QString texto;
    QStringList notas;
    try {
        QCOMPARE(GrabaMovimientos(ingreso, &notas), int(meses.size()));
        texto = notas.join('\n');
    } catch (const movimientos::ErrorNoPagaMes &x) {
        texto = x.texto;
    }
    QCOMPARE(texto, dicho);
    for (int m = 4; m <= qMax(hasta, 4); ++m) {
        const QList<FilaGrabada> f = filas(carpetaMesDe("001", 2004, m));
        QCOMPARE(f.size(), meses.contains(m) ? 1 : 0);
        if (hasta > 0 && !f.isEmpty())
            QCOMPARE(f.at(0).fecha, QDate(2004, m, 28));
    }
    // A worker the month pays is entered as ever, with no note.
    QCOMPARE(GrabaMovimientos(entrada({"01111111-1"}, fijo ? "10" : "70", 50000), &notas), 1);
    QVERIFY(notas.isEmpty());
}

void TestMovimientosMes::tipoCambiadoEnOtraVentana_data()
{
    QTest::addColumn<QString>("clase");       // the type when the screen opened
    QTest::addColumn<QString>("otraVentana"); // what the other window does: "elimina", or the kind it saves
    QTest::addColumn<QString>("dicho");       // empty: saved
    const QString otra = "Otra ventana del programa, en este equipo o en otro, ";
    QTest::newRow("eliminado") << "IMPONIBLE" << "elimina"
                               << otra + "eliminó el tipo de movimiento 03 BONO DE ASISTENCIA de abril de 2004: no se grabó el "
                                         "movimiento, que no se pagaría. Cierre esta ventana.";
    QTest::newRow("de haber a descuento")
        << "IMPONIBLE" << "DESCUENTO"
        << otra + "cambió el tipo de movimiento 03 BONO DE ASISTENCIA de haber a descuento mientras esta ventana estaba "
                  "abierta: no se grabó el movimiento. Cierre esta ventana y ábrala otra vez para ingresarlo como descuento.";
    QTest::newRow("de descuento a haber")
        << "DESCUENTO_NO_TRIBUTA" << "NO IMPONIBLE"
        << otra + "cambió el tipo de movimiento 03 BONO DE ASISTENCIA de descuento a haber mientras esta ventana estaba "
                  "abierta: no se grabó el movimiento. Cierre esta ventana y ábrala otra vez para ingresarlo como haber.";
    // Still an haber: paid on the side the clerk saw.
    QTest::newRow("de imponible a no imponible") << "IMPONIBLE" << "NO IMPONIBLE" << QString();
}

// Two windows: this one read type 03 as it opened its entry screen, the
// other (a process of its own) deletes the type or changes its kind, then
// LUIS's 50,000 is entered here. The write reads the type itself: a type
// gone, or on the other side, takes nothing; a movement without its type
// would be shown saved and never paid.
void TestMovimientosMes::tipoCambiadoEnOtraVentana()
{
    QFETCH(QString, clase);
    QFETCH(QString, otraVentana);
    QFETCH(QString, dicho);
    EmpresaMovimientos e;
    e.tipo("03", "BONO DE ASISTENCIA", clase);
    e.trabajador("09876543-3", "ROJAS", 1000000, "LUIS");
    const std::optional<TipoMovimiento> visto = LeeTipoMovimiento(e.mes, "03");
    QVERIFY(visto.has_value());
    IngresoMovimiento i = entrada({"09876543-3"}, "03", 50000);
    i.clase = visto->tipo;
    i.nombreTipo = visto->nombre;

    QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(),
                               {"--hijo", QDir(estado::CarpetaDatos).absolutePath(), otraVentana}),
             0);
    QString texto;
    try {
        QCOMPARE(GrabaMovimientos(i), 1);
    } catch (const ErrorTipoMovimiento &x) {
        texto = x.texto;
    }
    QCOMPARE(texto, dicho);
    QCOMPARE(filas(e.mes).size(), dicho.isEmpty() ? 1 : 0);
}

void TestMovimientosMes::movimientosIngresadosEnOtraVentana_data()
{
    QTest::addColumn<QString>("clase");     // what this window saves type 03 as; empty: deletes it
    QTest::addColumn<QString>("noHecho");
    QTest::newRow("eliminar el tipo") << "" << "El Movimiento no se eliminó.";
    QTest::newRow("pasarlo a descuento") << "DESCUENTO" << "El Movimiento no se modificó.";
}

// Two windows: this one asks the clerk about deleting BONO DE ASISTENCIA,
// or moving it to the descuentos, with LUIS's 50,000 entered in April up
// to June (3 movements); before the clerk answers, the other (a process of
// its own) enters ANA's 20,000 up to June, which reaches May and June only
// (she is hired in May). The write counts the later months again: the
// clerk confirmed 3, there are 5, and nothing is written.
void TestMovimientosMes::movimientosIngresadosEnOtraVentana()
{
    QFETCH(QString, clase);
    QFETCH(QString, noHecho);
    EmpresaMovimientos e;
    e.tipo("03", "BONO DE ASISTENCIA", "IMPONIBLE");
    e.trabajador("09876543-3", "ROJAS", 1000000, "LUIS");
    e.trabajador("05555555-5", "ROJAS", 300000, "ANA");
    db::Consulta(e.mes, "update personal set PER_FECING = '2004-05-01' where PER_NUMRUT = '05555555-5'").ejecuta();
    QCOMPARE(GrabaMovimientos(entrada({"09876543-3"}, "03", 50000, 6)), 3);
    const TipoMovimiento leido = *LeeTipoMovimiento(e.mes, "03");
    TipoMovimiento cambiado = leido;
    cambiado.tipo = clase;
    const MovimientosDelTipoEnMeses pregunta =
        clase.isEmpty() ? MovimientosQueSeEliminan(e.mes, "03") : MovimientosQueCambianDeLado(e.mes, leido, cambiado);
    QCOMPARE(pregunta.total(), 3);
    QCOMPARE(pregunta.meses(), QStringLiteral("abril a junio de 2004"));

    QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(),
                               {"--hijo", QDir(estado::CarpetaDatos).absolutePath(), "tope"}),
             0);
    QString texto;
    try {
        if (clase.isEmpty())
            EliminaTipoMovimiento(e.mes, "03", pregunta.total());
        else
            ModificaTipoMovimiento(e.mes, cambiado, leido, pregunta.total());
    } catch (const ErrorMovimientosDelTipo &x) {
        texto = x.texto;
    }
    QCOMPARE(texto, "Otra ventana del programa, en este equipo o en otro, ingresó o eliminó movimientos de BONO DE "
                    "ASISTENCIA mientras se confirmaba: abril a junio de 2004 tienen ahora 5 movimientos, no 3. " + noHecho);
    QCOMPARE(LeeTipoMovimiento(e.mes, "03")->tipo, QStringLiteral("IMPONIBLE"));
    QCOMPARE(filas(e.mes).size(), 1);
    for (int m : {5, 6})
        QCOMPARE(filas(carpetaMesDe("001", 2004, m)).size(), 2);
}

void TestMovimientosMes::eliminaUnaFila()
{
    EmpresaMovimientos e;
    e.tipo("05", "BONO", "IMPONIBLE");
    e.tipo("06", "COMISION", "IMPONIBLE");
    GrabaMovimientos(entrada({"01111111-1"}, "05", 1000));
    GrabaMovimientos(entrada({"01111111-1"}, "05", 2000));
    GrabaMovimientos(entrada({"01111111-1"}, "06", 3000));
    QList<FilaMovimiento> m = LeeMovimientosEmpleado(e.mes, "01111111-1", "05");
    QCOMPARE(m.size(), 2);
    QCOMPARE(m.at(1).MOV_MONTO, 2000.0);
    EliminaMovimiento(e.mes, m.at(0).fila);
    m = LeeMovimientosEmpleado(e.mes, "01111111-1", "05");
    QCOMPARE(m.size(), 1);
    QCOMPARE(m.at(0).MOV_MONTO, 2000.0);
    QCOMPARE(filas(e.mes).size(), 2);
}

void TestMovimientosMes::eliminaFijoEnMesesPosteriores_data()
{
    QTest::addColumn<bool>("mayoCerrado");
    QTest::newRow("mayo abierto") << false;
    // April reopened for changes: closed May keeps the copy its closing paid.
    QTest::newRow("mayo cerrado") << true;
}

void TestMovimientosMes::eliminaFijoEnMesesPosteriores()
{
    QFETCH(bool, mayoCerrado);
    EmpresaMovimientos e;
    e.tipo("05", "BONO", "IMPONIBLE", false, true);
    const QDate elegida(2004, 4, 12);
    e.movimiento("01111111-1", "05", 1000, elegida);
    e.movimiento("01111111-1", "05", 500, QDate(2004, 4, 20));     // another date: stays
    e.movimiento("02222222-2", "05", 1000, elegida);               // another employee: stays
    const QString mayo = carpetaMesDe("001", 2004, 5);
    const QString junio = carpetaMesDe("001", 2004, 6);
    for (const QString &c : {mayo, junio}) {
        QDir().mkpath(c);
        CreaTablasMensuales(c);
    }
    e.movimiento("01111111-1", "05", 1000, QDate(2004, 5, 28), mayo);
    e.movimiento("01111111-1", "05", 700, QDate(2004, 5, 3), mayo);     // typed in May: stays
    e.movimiento("01111111-1", "06", 1000, QDate(2004, 5, 28), mayo);   // another type: stays
    e.movimiento("01111111-1", "05", 1000, QDate(2004, 6, 28), junio);
    // August has no folder; the removal goes past it.
    if (mayoCerrado)
        QVERIFY(CierraMes(2004, 5));

    QString nota;
    const qlonglong fila = FilaMovimientoPrueba(e.mes, "01111111-1", "05", elegida.toString(Qt::ISODate));
    QCOMPARE(EliminaMovimientoMeses("01111111-1", "05", fila, &nota), mayoCerrado ? 2 : 3);
    // With May closed, April is reopened for changes: the open month the
    // removal reached is named with the closed one it left.
    QCOMPARE(nota, mayoCerrado ? "05 BONO se eliminó también de junio de 2004, mes abierto.\n"
                                 "05 BONO no se eliminó de mayo de 2004, mes cerrado: queda como lo pagó su cierre."
                               : "");
    QCOMPARE(filas(e.mes).size(), 2);
    QCOMPARE(filas(e.mes).at(0).fecha, QDate(2004, 4, 20));
    QCOMPARE(filas(mayo).size(), mayoCerrado ? 3 : 2);
    QCOMPARE(filas(mayo).at(0).monto, mayoCerrado ? 1000.0 : 700.0);
    QVERIFY(filas(junio).isEmpty());
}

// January 2004 reopened, February the working month: January's closing
// carried the bonus into February dated the 28th (the closing's date, in a
// leap year too). Its removal from January takes February's copy as well.
void TestMovimientosMes::eliminaFijoCopiadoPorElCierreEnFebreroBisiesto()
{
    EmpresaMovimientos e(2004, 1);
    e.tipo("05", "BONO", "IMPONIBLE", false, true);
    e.movimiento("01111111-1", "05", 1000, QDate(2004, 1, 12));
    const QString febrero = carpetaMesDe("001", 2004, 2);
    QDir().mkpath(febrero);
    CreaTablasMensuales(febrero);
    e.movimiento("01111111-1", "05", 1000, QDate(2004, 2, 28), febrero);
    QCOMPARE(EliminaMovimientoMeses("01111111-1", "05", FilaMovimientoPrueba(e.mes, "01111111-1", "05", "2004-01-12")), 2);
    QVERIFY(filas(febrero).isEmpty());
}

void TestMovimientosMes::eliminaFijoSoloLaFilaElegida_data()
{
    QTest::addColumn<bool>("conIdentidad");
    // Both rows entered up to June: each copy carries its row's identity.
    QTest::newRow("filas ingresadas") << true;
    // Rows written before rows had an identity, as a closing carried them.
    QTest::newRow("filas de antes") << false;
}

// PEREZ keeps a fixed BONO of 100,000 and one of 25,000, in April, May and
// June, every row dated the 28th. The 25,000 removed in April with «Fijo
// para el periodo»: its three rows go (25,000 x 3 = 75,000), the 100,000
// stays in each month (300,000 in all). It used to take all six rows, the
// 100,000 with them, since they share the date.
void TestMovimientosMes::eliminaFijoSoloLaFilaElegida()
{
    QFETCH(bool, conIdentidad);
    EmpresaMovimientos e;
    e.tipo("05", "BONO", "IMPONIBLE", false, true);
    e.trabajador("05555555-5", "PEREZ", 400000, "JUAN");
    QList<QString> meses;
    for (int m = 4; m <= 6; ++m) {
        const QString c = carpetaMesDe("001", 2004, m);
        QDir().mkpath(c);
        CreaTablasMensuales(c);
        if (m > 4)
            e.tipo("05", "BONO", "IMPONIBLE", false, true, "N", c);
        meses << c;
    }
    if (conIdentidad) {
        QCOMPARE(GrabaMovimientos(entrada({"05555555-5"}, "05", 100000, 6)), 3);
        QCOMPARE(GrabaMovimientos(entrada({"05555555-5"}, "05", 25000, 6)), 3);
    } else {
        for (int m = 4; m <= 6; ++m)
            for (double monto : {100000.0, 25000.0})
                e.movimiento("05555555-5", "05", monto, QDate(2004, m, 28), meses.at(m - 4));
    }
    const auto montos = [&] {
        QStringList r;
        double total = 0;
        for (const QString &c : meses) {
            QStringList mes;
            for (const FilaGrabada &f : filas(c)) {
                mes << QString::number(qint64(f.monto)) + "@" + QString::number(f.fecha.day());
                total += f.monto;
            }
            r << mes.join(' ');
        }
        return r.join(" | ") + " = " + QString::number(qint64(total));
    };
    QCOMPARE(montos(), QString("100000@28 25000@28 | 100000@28 25000@28 | 100000@28 25000@28 = 375000"));

    const QList<FilaMovimiento> abril = LeeMovimientosEmpleado(e.mes, "05555555-5", "05");
    QCOMPARE(abril.size(), 2);
    QCOMPARE(abril.at(1).MOV_MONTO, 25000.0);
    QString nota;
    QCOMPARE(EliminaMovimientoMeses("05555555-5", "05", abril.at(1).fila, &nota), 3);
    QCOMPARE(nota, QString());
    QCOMPARE(montos(), QString("100000@28 | 100000@28 | 100000@28 = 300000"));
}

// PEREZ's fixed BONO of 25,000 in April, May and June, rows of the version
// before rows had an identity, each dated the 28th. Its «Eliminar» with
// «Fijo para el periodo» was cut short right after April's commit, and the
// list it left is the earlier version's: no row identity, no amount. The
// start finishes it by that version's rule (the code's rows dated the
// month's copy date): May and June lose their 25,000 rows, 0 paid in all.
// It used to look for a row of amount 0 by the new identity, find none and
// delete the list: May and June kept 25,000 each.
void TestMovimientosMes::listaDeEliminarDeLaVersionAnterior()
{
    EmpresaMovimientos e;
    e.tipo("05", "BONO", "IMPONIBLE", false, true);
    e.trabajador("05555555-5", "PEREZ", 400000, "JUAN");
    QList<QString> meses;
    for (int m = 4; m <= 6; ++m) {
        const QString c = carpetaMesDe("001", 2004, m);
        QDir().mkpath(c);
        CreaTablasMensuales(c);
        if (m > 4)
            e.tipo("05", "BONO", "IMPONIBLE", false, true, "N", c);
        e.movimiento("05555555-5", "05", 25000, QDate(2004, m, 28), c);
        meses << c;
    }
    fijaGanchoPuntoControl([](const char *paso) {
        if (qstrcmp(paso, "movimientos: confirmado") == 0)
            throw db::ErrorBaseDatos(QStringLiteral("detenido"));
    });
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos,
                             EliminaMovimientoMeses("05555555-5", "05", FilaMovimientoPrueba(e.mes, "05555555-5", "05", "2004-04-28")));
    fijaGanchoPuntoControl({});
    const QString ruta = CarpetaEmpresa() + "/MovimientoPendiente.json";
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QJsonObject lista = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    QCOMPARE(lista.value("operacion").toString(), QString("elimina"));
    // As the earlier version wrote it: the keys of the row's identity are
    // what this version added.
    lista.remove("filaOrigen");
    lista.remove("montoFila");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(lista).toJson(QJsonDocument::Compact));
    f.close();
    QVERIFY(filas(meses.at(0)).isEmpty());
    QCOMPARE(filas(meses.at(1)).size(), 1);

    QVERIFY(CompletaMovimientoPendiente("001"));
    for (const QString &c : meses)
        QVERIFY2(filas(c).isEmpty(), qPrintable(c));
    QVERIFY(!QFile::exists(ruta));
}

// BONO PRODUCCION, a fixed haber, 80,000 for PEREZ typed in October 2026
// reopened for changes from December, without an until-month: no closing
// carries it on again, so it goes to open December as "Con fecha tope"
// December would, and closed November, which keeps what its closing paid,
// is named, as December, which the clerk did not choose. It used to stay in
// October alone, without a word.
void TestMovimientosMes::fijoEnMesReabiertoLlegaALosMesesAbiertos()
{
    EmpresaMovimientos e(2026, 10);
    e.tipo("20", "BONO PRODUCCION", "IMPONIBLE", false, true);
    e.trabajador("05555555-5", "PEREZ", 400000, "JUAN");
    for (int m : {11, 12}) {
        const QString c = carpetaMesDe("001", 2026, m);
        QDir().mkpath(c);
        CreaTablasMensuales(c);
        e.tipo("20", "BONO PRODUCCION", "IMPONIBLE", false, true, "N", c);
        e.trabajador("05555555-5", "PEREZ", 400000, "JUAN", c);
    }
    ReabreMesDePrueba("001", RPeriodo::de(2026, 10), RPeriodo::de(2026, 12));
    QVERIFY(CierraMes(2026, 11));
    QCOMPARE(MesHastaDelIngreso("20", 0), 12);
    QCOMPARE(MesHastaDelIngreso("20", 10), 10);

    IngresoMovimiento i = entrada({"05555555-5"}, "20", 80000);
    i.fecha = QDate(2026, 10, 15);
    QStringList notas;
    QCOMPARE(GrabaMovimientos(i, &notas), 2);
    QCOMPARE(notas.join('\n'), "20 BONO PRODUCCION se grabó también en diciembre de 2026, mes abierto.\n"
                                "20 BONO PRODUCCION no se grabó en noviembre de 2026, mes cerrado: queda como lo pagó su cierre.");
    const QList<int> porMes{1, 0, 1};
    for (int m = 10; m <= 12; ++m) {
        const QList<FilaGrabada> f = filas(carpetaMesDe("001", 2026, m));
        QCOMPARE(f.size(), porMes.at(m - 10));
        if (!f.isEmpty())
            QCOMPARE(f.at(0).monto, 80000.0);
    }
}

void TestMovimientosMes::fijoEnMesReabiertoDesdeElAnoSiguiente_data()
{
    QTest::addColumn<int>("anoReabierto");
    QTest::addColumn<int>("reabierto");      // the month of that year reopened
    QTest::addColumn<int>("retorno");        // the month of 2027 it goes back to
    QTest::addColumn<QList<int>>("conFila"); // months (13 = January of the next year) that get his row
    QTest::addColumn<QString>("dicho");
    QTest::newRow("noviembre desde enero") << 2026 << 11 << 1 << QList<int>{11, 13}
                                           << "20 BONO PRODUCCION se grabó también en enero de 2027, mes abierto.\n"
                                              "20 BONO PRODUCCION no se grabó en diciembre de 2026, mes cerrado: queda como "
                                              "lo pagó su cierre.";
    QTest::newRow("diciembre desde enero") << 2026 << 12 << 1 << QList<int>{12, 13}
                                           << "20 BONO PRODUCCION se grabó también en enero de 2027, mes abierto.";
    QTest::newRow("noviembre desde febrero") << 2026 << 11 << 2 << QList<int>{11, 14}
                                             << "20 BONO PRODUCCION se grabó también en febrero de 2027, mes abierto.\n"
                                                "20 BONO PRODUCCION no se grabó en diciembre de 2026 y enero de 2027, "
                                                "meses cerrados: quedan como los pagaron sus cierres.";
    QTest::newRow("noviembre de 2025 desde enero de 2027")
        << 2025 << 11 << 1 << QList<int>{11, 25}
        << "20 BONO PRODUCCION se grabó también en enero de 2027, mes abierto.\n"
           "20 BONO PRODUCCION no se grabó en diciembre de 2025 y enero a diciembre de 2026, meses cerrados: quedan como "
           "los pagaron sus cierres.";
}

// BONO PRODUCCION, a fixed haber, 80,000 for PEREZ typed in a month
// reopened for changes from 2027, one or two years back: had the months
// after it been open, each closing would have carried it on to the month
// gone back to. So that month gets it, 80,000 dated the 28th, and it and
// every closed month left are named. The month after it (its database
// made by an entry typed ahead) gets nothing: the closing of the month gone
// back to carries it there, as any row of it. It used to stay in the
// reopened month two years back, January 2027 80,000 short, unnamed; from
// the year before it reached every later month with a database, unnamed.
// The removal of the row takes its copies too, and names the open month.
void TestMovimientosMes::fijoEnMesReabiertoDesdeElAnoSiguiente()
{
    QFETCH(int, anoReabierto);
    QFETCH(int, reabierto);
    QFETCH(int, retorno);
    QFETCH(QList<int>, conFila);
    QFETCH(QString, dicho);
    EmpresaMovimientos e(anoReabierto, reabierto);
    e.tipo("20", "BONO PRODUCCION", "IMPONIBLE", false, true);
    e.trabajador("05555555-5", "PEREZ", 400000, "JUAN");
    for (int a = anoReabierto + 1; a <= 2027; ++a) {
        QDir().mkpath(carpetaEmpresaDe("001") + QStringLiteral("/Periodo%1").arg(a));
        CreaTablasPeriodo(carpetaEmpresaDe("001") + QStringLiteral("/Periodo%1").arg(a));
    }
    const auto anoDe = [&](int k) { return anoReabierto + (k - 1) / 12; };
    const auto mesDe = [](int k) { return (k - 1) % 12 + 1; };
    const int vuelta = (2027 - anoReabierto) * 12 + retorno;
    for (int k = reabierto + 1; k <= vuelta + 1; ++k) {
        const QString c = carpetaMesDe("001", anoDe(k), mesDe(k));
        QDir().mkpath(c);
        CreaTablasMensuales(c);
        e.tipo("20", "BONO PRODUCCION", "IMPONIBLE", false, true, "N", c);
        e.trabajador("05555555-5", "PEREZ", 400000, "JUAN", c);
    }
    for (int k = reabierto + 1; k < vuelta; ++k)
        QVERIFY(CierraMes(anoDe(k), mesDe(k)));
    ReabreMesDePrueba("001", RPeriodo::de(anoReabierto, reabierto), RPeriodo::de(2027, retorno));
    QCOMPARE(MesHastaDelIngreso("20", 0), vuelta);

    IngresoMovimiento i = entrada({"05555555-5"}, "20", 80000);
    i.fecha = QDate(anoReabierto, reabierto, 15);
    QStringList notas;
    QCOMPARE(GrabaMovimientos(i, &notas), int(conFila.size()));
    QCOMPARE(notas.join('\n'), dicho);
    for (int k = reabierto; k <= vuelta + 1; ++k) {
        const QList<FilaGrabada> f = filas(carpetaMesDe("001", anoDe(k), mesDe(k)));
        QVERIFY2(f.size() == (conFila.contains(k) ? 1 : 0), qPrintable(MesDeAno(anoDe(k), mesDe(k))));
        if (!f.isEmpty()) {
            QCOMPARE(f.at(0).monto, 80000.0);
            QCOMPARE(f.at(0).fecha, QDate(anoDe(k), mesDe(k), 28));
        }
    }
    QVERIFY(!QFile::exists(CarpetaEmpresa() + "/MovimientoPendiente.json"));

    QString nota;
    QCOMPARE(EliminaMovimientoMeses("05555555-5", "20", FilaMovimientoPrueba(e.mes, "05555555-5", "20",
                                                                            QDate(anoReabierto, reabierto, 28).toString(Qt::ISODate)),
                                    &nota),
             int(conFila.size()));
    // The open month it took a copy from is named, as the entry named it:
    // it used to say nothing.
    QCOMPARE(nota, dicho.section('\n', 0, 0).replace("se grabó también en", "se eliminó también de"));
    for (int k = reabierto; k <= vuelta + 1; ++k)
        QCOMPARE(filas(carpetaMesDe("001", anoDe(k), mesDe(k))).size(), 0);
}

// The removal of a fixed row with closed May holding its copy, refused by
// the working month: the words about May (that it keeps its copy) are not
// said, since nothing was removed. They used to be given all the same.
void TestMovimientosMes::eliminaFijoQueFallaNoDiceLoDeLosMesesCerrados()
{
    EmpresaMovimientos e;
    e.tipo("05", "BONO", "IMPONIBLE", false, true);
    e.movimiento("01111111-1", "05", 1000, QDate(2004, 4, 28));
    const QString mayo = carpetaMesDe("001", 2004, 5);
    QDir().mkpath(mayo);
    CreaTablasMensuales(mayo);
    e.movimiento("01111111-1", "05", 1000, QDate(2004, 5, 28), mayo);
    QVERIFY(CierraMes(2004, 5));
    db::Consulta(e.mes, "create trigger rechaza before delete on MOVIMIEN begin select raise(abort, 'rechazado'); end").ejecuta();
    QString nota = "sin tocar";
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, EliminaMovimientoMeses("01111111-1", "05",
                                                                       FilaMovimientoPrueba(e.mes, "01111111-1", "05", "2004-04-28"),
                                                                       &nota));
    QCOMPARE(nota, QString("sin tocar"));
    QCOMPARE(filas(e.mes).size(), 1);

    db::Consulta(e.mes, "drop trigger rechaza").ejecuta();
    QCOMPARE(EliminaMovimientoMeses("01111111-1", "05", FilaMovimientoPrueba(e.mes, "01111111-1", "05", "2004-04-28"), &nota), 1);
    QCOMPARE(nota, QString("05 BONO no se eliminó de mayo de 2004, mes cerrado: queda como lo pagó su cierre."));
}

// An entry of VIATICO up to June stopped right after April's commit; June's
// VIATICO deleted before the start finishes it. The start writes May's row,
// leaves June out, and names it once, through the messages the start shows.
void TestMovimientosMes::inicioNombraLosMesesSinElTipo()
{
    EmpresaMovimientos e;
    e.tipo("70", "VIATICO", "NO IMPONIBLE");
    e.trabajador("01111111-1", "ARAYA", 300000);
    const QString junio = carpetaMesDe("001", 2004, 6);
    for (int m : {5, 6}) {
        const QString c = carpetaMesDe("001", 2004, m);
        QDir().mkpath(c);
        CreaTablasMensuales(c);
        e.tipo("70", "VIATICO", "NO IMPONIBLE", false, false, "N", c);
    }
    fijaGanchoPuntoControl([&](const char *paso) {
        if (qstrcmp(paso, "movimientos: confirmado") == 0)
            throw db::ErrorBaseDatos(QStringLiteral("detenido"));
    });
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, GrabaMovimientos(entrada({"01111111-1"}, "70", 4000, 6)));
    fijaGanchoPuntoControl({});
    QVERIFY(QFile::exists(CarpetaEmpresa() + "/MovimientoPendiente.json"));
    db::Consulta(junio, "delete from tiposmov where MOV_CODIGO = '70'").ejecuta();

    const int antes = e.entorno.mensajes().mostrados.size();
    QVERIFY(CompletaMovimientoPendiente("001"));
    QCOMPARE(e.entorno.mensajes().mostrados.size(), antes + 1);
    QCOMPARE(e.entorno.mensajes().ultimo(),
             "Empresa 001: un movimiento de abril de 2004 que quedó a medias se completó en los meses siguientes. "
             "70 VIATICO no se grabó en junio de 2004: ese mes no tiene el tipo de movimiento como haber, y no lo pagaría.");
    for (int m = 4; m <= 6; ++m)
        QCOMPARE(filas(carpetaMesDe("001", 2004, m)).size(), m <= 5 ? 1 : 0);
    QVERIFY(!CompletaMovimientoPendiente("001"));
    QCOMPARE(e.entorno.mensajes().mostrados.size(), antes + 1);
}

void TestMovimientosMes::listaConTotales()
{
    EmpresaMovimientos e;
    e.trabajador("02222222-2", "BRAVO", 400000, "LUIS");
    e.trabajador("01111111-1", "ARAYA", 250050);
    e.movimiento("01111111-1", "05", 1000, QDate(2004, 4, 1));
    e.movimiento("01111111-1", "05", 2500, QDate(2004, 4, 2));
    e.movimiento("02222222-2", "06", 9000, QDate(2004, 4, 2));
    e.movimiento("09999999-9", "05", 400, QDate(2004, 4, 2));   // no longer employed: counts in the month
    const ListaEntrada l = LeeListaEntrada(e.mes, "05");
    QCOMPARE(l.empleados.size(), 2);
    QCOMPARE(l.empleados.at(0).nombreCompleto, QStringLiteral("ARAYA SOTO ANA"));
    QCOMPARE(l.empleados.at(0).total, 3500.0);
    QCOMPARE(l.empleados.at(1).apePat, QStringLiteral("BRAVO"));
    QCOMPARE(l.empleados.at(1).total, 0.0);
    QCOMPARE(l.empleados.at(1).sueldo, 400000.0);
    QCOMPARE(l.totalGeneral, 3900.0);
}

// The text that follows `etiqueta` on the same page (texts run left to right).
QString trasDe(const QStringList &textos, const QString &etiqueta, int vez = 1)
{
    int desde = -1;
    for (int n = 0; n < vez; ++n)
        desde = textos.indexOf(etiqueta, desde + 1);
    return desde >= 0 && desde + 1 < textos.size() ? textos.at(desde + 1) : QStringLiteral("<nada>");
}

void TestMovimientosMes::reporteDetalle()
{
    EmpresaMovimientos e;
    e.trabajador("01111111-1", "ARAYA", 250050, "ANA");
    e.tipo("07", "COMISION", "IMPONIBLE", true);
    e.tipo("05", "BONO", "IMPONIBLE");
    GrabaMovimientos(entrada({"01111111-1"}, "07", 5, 0, true));
    GrabaMovimientos(entrada({"01111111-1"}, "07", 10, 0, true));
    e.movimiento("01111111-1", "05", 1500, QDate(2004, 4, 3));

    const auto doc = ReporteDetalleMovimiento(e.mes, "01111111-1", "07", true, "INGRESO IMPONIBLES", "COMISION");
    QVERIFY(doc.has_value());
    QCOMPARE(CifrasSinValor(*doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(*doc).join(QStringLiteral(" | ")), QString());
    const QStringList t = doc->textos(1);
    QVERIFY(t.contains("INGRESO IMPONIBLES"));
    QVERIFY(t.contains("01111111-1  ANA ARAYA SOTO"));
    QVERIFY(t.contains("R.T.U.:"));
    QVERIFY(t.contains("%"));
    QCOMPARE(trasDe(t, "12,502"), QStringLiteral("5"));
    QCOMPARE(trasDe(t, "25,005"), QStringLiteral("10"));
    QCOMPARE(trasDe(t, "Total"), QStringLiteral("37,507"));

    const auto bono = ReporteDetalleMovimiento(e.mes, "01111111-1", "05", false, "INGRESO IMPONIBLES", "BONO");
    QVERIFY(bono.has_value());
    QVERIFY(!bono->textos(1).contains("%"));
    QCOMPARE(trasDe(bono->textos(1), "Total"), QStringLiteral("1,500"));

    QVERIFY(!ReporteDetalleMovimiento(e.mes, "02222222-2", "05", false, "X", "Y").has_value());
    QCOMPARE(e.entorno.mensajes().ultimo(), MsjSinDatosInforme);
}

void TestMovimientosMes::reportesDeTotales()
{
    EmpresaMovimientos e;
    e.trabajador("01111111-1", "ARAYA", 250050, "ANA");
    e.trabajador("02222222-2", "BRAVO", 400000, "LUIS");
    e.tipo("05", "BONO", "IMPONIBLE");
    e.tipo("20", "PRESTAMO EMPRESA", "DESCUENTO");
    const QDate d(2004, 4, 3);
    e.movimiento("01111111-1", "05", 1000, d);
    e.movimiento("01111111-1", "05", 2000, d);
    e.movimiento("02222222-2", "05", 5000, d);
    e.movimiento("02222222-2", "05", -5000, d);   // adds up to zero: left out
    e.movimiento("09999999-9", "05", 700, d);     // not in the month's personal
    e.movimiento("02222222-2", "20", 4000, d);
    e.movimiento("02222222-2", "20", 0, d);

    const auto uno = ReporteTotalesTipo(e.mes, "05", "BONO");
    QVERIFY(uno.has_value());
    QCOMPARE(CifrasSinValor(*uno).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(*uno).join(QStringLiteral(" | ")), QString());
    QStringList t = uno->textos(1);
    QCOMPARE(trasDe(t, "01111111-1"), QStringLiteral("ANA  ARAYA  SOTO"));
    QCOMPARE(trasDe(t, "ANA  ARAYA  SOTO"), QStringLiteral("3,000"));
    QVERIFY(!t.contains("02222222-2"));
    QCOMPARE(trasDe(t, "09999999-9"), QStringLiteral("***"));
    QCOMPARE(trasDe(t, "Total.:"), QStringLiteral("3,700"));
    QVERIFY(t.contains("BONO"));

    const auto todos = ReporteTotalesTodos(e.mes);
    QVERIFY(todos.has_value());
    QCOMPARE(CifrasSinValor(*todos).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(*todos).join(QStringLiteral(" | ")), QString());
    t = todos->textos(1);
    QVERIFY(t.indexOf("BONO") < t.indexOf("PRESTAMO EMPRESA"));
    QCOMPARE(trasDe(t, "SubTotal", 1), QStringLiteral("3,700"));
    QCOMPARE(trasDe(t, "SubTotal", 2), QStringLiteral("4,000"));
    QCOMPARE(trasDe(t, "Total.:"), QStringLiteral("7,700"));
    QCOMPARE(t.count("02222222-2"), 1);

    EmpresaMovimientos vacia;
    QVERIFY(!ReporteTotalesTipo(vacia.mes, "05", "BONO").has_value());
    QVERIFY(!ReporteTotalesTodos(vacia.mes).has_value());
    QCOMPARE(vacia.entorno.mensajes().ultimo(), MsjSinDatosInforme);
}

void TestMovimientosMes::totalesDeTodasLasEmpresas()
{
    EmpresaMovimientos e;
    estado::Empresa.Actividad = QStringLiteral("COMERCIO");
    estado::Empresa.Comuna = QStringLiteral("TEMUCO");
    e.trabajador("01111111-1", "ARAYA", 250050, "ANA");
    e.trabajador("02222222-2", "BRAVO", 400000, "LUIS");
    const QDate d(2004, 4, 3);
    e.movimiento("01111111-1", "05", 1000, d);
    e.movimiento("01111111-1", "05", 500, d);
    e.movimiento("02222222-2", "05", 2000, d);
    e.movimiento("02222222-2", "06", 9000, d);    // another type
    // Company 002 has no folder for April 2004.
    db::Consulta(estado::CarpetaDatos, "insert into empresas (Emp_Codigo, Emp_Nombre) values ('002', 'SIN MES')").ejecuta();
    // Company 003: one employee with a negative total, one not in its personal.
    db::Consulta(estado::CarpetaDatos, "insert into empresas (Emp_Codigo, Emp_Nombre) values ('003', 'TERCERA')").ejecuta();
    // A code that is not a company code never names a folder.
    db::Consulta(estado::CarpetaDatos, "insert into empresas (Emp_Codigo, Emp_Nombre) values ('../x', 'MALA')").ejecuta();
    const QString tercera = carpetaMesDe("003", 2004, 4);
    QDir().mkpath(tercera);
    CreaTablasMensuales(tercera);
    e.trabajador("04444444-4", "DIAZ", 300000, "EVA", tercera);
    e.trabajador("05555555-5", "ERAZO", 300000, "JOSE", tercera);
    e.movimiento("04444444-4", "05", 3000, d, tercera);
    e.movimiento("05555555-5", "05", -100, d, tercera);
    e.movimiento("06666666-6", "05", 800, d, tercera);

    const QList<FilaTotalEmpresa> filas = ReuneTotalesEmpresas("05", 2004, 4);
    QCOMPARE(filas.size(), 3);
    QCOMPARE(filas.at(0).codempresa, QStringLiteral("001"));
    QCOMPARE(filas.at(0).nombre, QStringLiteral("ARAYA SOTO ANA"));
    QCOMPARE(filas.at(0).monto, 1500.0);
    QCOMPARE(filas.at(1).monto, 2000.0);
    QCOMPARE(filas.at(2).nomempresa, QStringLiteral("TERCERA"));
    QCOMPARE(filas.at(2).rut, QStringLiteral("04444444-4"));
    QCOMPARE(NombreTrabajadorEmpresa("06666666-6", tercera), QString());

    const reporte::DocumentoPreparado doc = ReporteTotalesEmpresas(filas, "BONO");
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(doc.paginas.first().tamano, QSizeF(210, 297));
    const QStringList t = doc.textos(1);
    QVERIFY(t.contains("HABERES / DESCUENTOS POR EMPRESA"));
    QVERIFY(t.contains("BONO"));
    QCOMPARE(trasDe(t, "SubTotal:", 1), QStringLiteral("3,500"));
    QCOMPARE(trasDe(t, "SubTotal:", 2), QStringLiteral("3,000"));
    QCOMPARE(trasDe(t, "Total:"), QStringLiteral("6,500"));
    QVERIFY(!t.contains("SIN MES"));

    // Nothing of the type anywhere: headers and a zero total.
    const reporte::DocumentoPreparado vacio = ReporteTotalesEmpresas(ReuneTotalesEmpresas("77", 2004, 4), "NADA");
    QCOMPARE(vacio.cantidadPaginas(), 1);
    QCOMPARE(trasDe(vacio.textos(1), "Total:"), QStringLiteral("0"));

    const HojaCeldas h = HojaTotalesEmpresas(filas, "BONO");
    QCOMPARE(h.hoja, QStringLiteral("Montos Generales"));
    QHash<QString, QVariant> celdas;
    QSet<QString> negritas;
    for (const CeldaHoja &c : h.celdas) {
        const QString nombre = QChar('A' + c.columna) + QString::number(c.fila + 1);
        celdas.insert(nombre, c.valor);
        if (c.negrita)
            negritas.insert(nombre);
    }
    const QList<QPair<QString, QVariant>> esperadas = {
        {"A1", "Empresa:"}, {"B1", "COMERCIAL SUR"}, {"A2", "Rut:"}, {"B2", "76086428-5"},
        {"A3", "Giro:"}, {"B3", "COMERCIO"}, {"A4", "Comuna:"}, {"B4", "TEMUCO"},
        {"C5", "MONTOS GENERALES POR EMPRESA"}, {"C6", "BONO"}, {"B8", "RUT"}, {"C8", "NOMBRE"}, {"D8", "MONTO"},
        {"A9", "COMERCIAL SUR"}, {"B10", "01111111-1"}, {"C10", "ARAYA SOTO ANA"}, {"D10", 1500.0},
        {"B11", "02222222-2"}, {"D11", 2000.0}, {"A13", "TERCERA"}, {"B14", "04444444-4"}, {"D14", 3000.0},
    };
    for (const auto &x : esperadas)
        QCOMPARE(celdas.value(x.first), x.second);
    QCOMPARE(celdas.size(), esperadas.size() + 2);   // C11 and C14: the other two names
    QVERIFY(!celdas.contains("A12"));
    QCOMPARE(negritas, (QSet<QString>{"C5", "C6"}));
    QCOMPARE(h.anchos, (QList<QPair<int, double>>{{2, 60.0}}));

    QTemporaryDir dir;
    EscribeHojaCeldas(dir.filePath("m.xlsx"), h);
    if (!HayLectorPlanillas())
        QSKIP("unzip is not installed");
    // As the spreadsheet shows them: the two headings bold and centred, the
    // amounts numbers, the rest as the spreadsheet aligns it.
    const QMap<QString, CeldaLeida> leidas = LeePlanilla(dir.filePath("m.xlsx"));
    for (const char *ref : {"C5", "C6"}) {
        QVERIFY2(leidas.value(ref).negrita, ref);
        QCOMPARE(leidas.value(ref).alineacion, QStringLiteral("center"));
    }
    QCOMPARE(leidas.value("C5").valor, QStringLiteral("MONTOS GENERALES POR EMPRESA"));
    QCOMPARE(leidas.value("C6").valor, QStringLiteral("BONO"));
    for (const char *ref : {"A1", "B1", "C8", "D10"}) {
        QVERIFY2(!leidas.value(ref).negrita, ref);
        QCOMPARE(leidas.value(ref).alineacion, QString());
    }
    QVERIFY(leidas.value("D10").numero);
    QCOMPARE(leidas.value("D10").valor, QStringLiteral("1500"));
}

// The other window: "--hijo <data folder> elimina" deletes type 03 of
// April 2004 (it has no movements); "--hijo <data folder> tope" enters
// ANA's (05555555-5) 20,000 of type 03 up to June; "--hijo <data folder>
// <kind>" saves the type with that kind.
int otraVentana(const QStringList &args)
{
    estado::CarpetaDatos = args.value(2) + QLatin1Char('/');
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = RPeriodo::de(2004, 4);
    try {
        const QString mes = CarpetaMes();
        if (args.value(3) == QLatin1String("tope")) {
            IngresoMovimiento i = entrada({QStringLiteral("05555555-5")}, QStringLiteral("03"), 20000, 6);
            return GrabaMovimientos(i) == 2 ? 0 : 4;
        }
        if (args.value(3) == QLatin1String("elimina")) {
            EliminaTipoMovimiento(mes, QStringLiteral("03"), MovimientosDelTipo(mes, QStringLiteral("03")));
            return 0;
        }
        const std::optional<TipoMovimiento> leido = LeeTipoMovimiento(mes, QStringLiteral("03"));
        if (!leido)
            return 3;
        TipoMovimiento cambiado = *leido;
        cambiado.tipo = args.value(3);
        ModificaTipoMovimiento(mes, cambiado, *leido, MovimientosQueCambianDeLado(mes, *leido, cambiado).total());
        return 0;
    } catch (const std::exception &x) {
        qWarning("%s", x.what());
        return 2;
    }
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--hijo") == 0) {
        QCoreApplication app(argc, argv);
        return otraVentana(app.arguments());
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMovimientosMes t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
// The months a note names, after "in": a run reads from its first month.
void TestMovimientosMes::mesesEnPalabras_data()
{
    QTest::addColumn<QList<int>>("meses");
    QTest::addColumn<QString>("texto");
    QTest::newRow("uno") << QList<int>{7} << "en julio de 2026";
    QTest::newRow("dos") << QList<int>{6, 7} << "en junio y julio de 2026";
    QTest::newRow("tramo") << QList<int>{10, 11, 12} << "de octubre a diciembre de 2026";
    QTest::newRow("suelto y tramo") << QList<int>{1, 4, 5, 6} << "en enero y abril a junio de 2026";
}

void TestMovimientosMes::mesesEnPalabras()
{
    QFETCH(QList<int>, meses);
    QFETCH(QString, texto);
    QCOMPARE(EnMeses(TextoMesesDelAno(2026, meses)), texto);
}

#include "test_movimientos_mes.moc"
