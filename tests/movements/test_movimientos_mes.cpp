#include "movements/empresa_movimientos.h"
#include "movements/movimientos_mes.h"

#include <QtTest>

namespace {

struct FilaLeida {
    QString rut;
    QString codigo;
    QDate fecha;
    double monto;
    QVariant porcen;
    QString hrs;
};

QList<FilaLeida> filas(const QString &carpeta)
{
    QList<FilaLeida> r;
    if (!db::existeTabla(carpeta, "MOVIMIEN"))
        return r;
    db::Consulta q(carpeta, "select * from MOVIMIEN order by rowid");
    for (q.abre(); !q.eof(); q.siguiente())
        r.append({q.texto("PER_NUMRUT"), q.texto("MOV_CODIGO"), q.fecha("MOV_FECHA"), q.numero("MOV_MONTO"),
                  q.campo("MOV_PORCEN"), q.texto("MOV_HRSEXTRAS")});
    return r;
}

EntradaMovimiento entrada(const QStringList &ruts, const QString &codigo, double cifra, int hasta = 0,
                          bool porcentaje = false)
{
    EntradaMovimiento e;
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
    void fechaDeCopias_data();
    void fechaDeCopias();
    void unoConCeroNoGrabaVariosSi();
    void dosIngresosDosFilasSumadas();
    void porcentajeSobreElSueldoDeCadaUno();
    void fechaTopeEnElMesDeTrabajo();
    void fechaTopeEnMesesPosteriores();
    void mesHastaRechazado();
    void fallaNoDejaNadaEscrito();
    void eliminaUnaFila();
    void eliminaFijoEnMesesPosteriores();
    void listaConTotales();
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
    const QList<FilaLeida> f = filas(e.mes);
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
    const QList<FilaLeida> f = filas(e.mes);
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
    const QList<FilaLeida> f = filas(e.mes);
    QCOMPARE(f.size(), 2);
    QCOMPARE(f.at(0).monto, 12502.0);
    QCOMPARE(f.at(0).porcen.toInt(), 5);
    QCOMPARE(f.at(1).monto, 20000.0);
    // A type without the overtime flag's value stores it empty.
    QVERIFY(f.at(0).hrs.isEmpty());
}

void TestMovimientosMes::fechaTopeEnElMesDeTrabajo()
{
    EmpresaMovimientos e;
    e.tipo("05", "BONO", "IMPONIBLE");
    QCOMPARE(GrabaMovimientos(entrada({"01111111-1"}, "05", 9000, 4)), 1);
    const QList<FilaLeida> f = filas(e.mes);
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
        const QList<FilaLeida> f = filas(m.first);
        QCOMPARE(f.size(), 1);
        QCOMPARE(f.at(0).fecha, m.second);
        QCOMPARE(f.at(0).monto, 12502.0);
        QCOMPARE(f.at(0).porcen.toInt(), 5);
        QCOMPARE(f.at(0).hrs, QStringLiteral("N"));
    }
    QVERIFY(filas(carpetaMesDe("001", 2004, 4)).isEmpty());
    QCOMPARE(db::columnasTabla(marzo, "MOVIMIEN").size(), 6);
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

void TestMovimientosMes::fallaNoDejaNadaEscrito()
{
    EmpresaMovimientos e;
    e.tipo("05", "BONO", "IMPONIBLE");
    // May refuses the second employee's copy.
    const QString mayo = carpetaMesDe("001", 2004, 5);
    QDir().mkpath(mayo);
    CreaTablasMensuales(mayo);
    db::Consulta(mayo, "create trigger rechaza before insert on MOVIMIEN when new.PER_NUMRUT = '02222222-2' "
                       "begin select raise(abort, 'rechazado'); end").ejecuta();
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos,
                             GrabaMovimientos(entrada({"01111111-1", "02222222-2", "03333333-3"}, "05", 1000, 6)));
    QVERIFY(filas(e.mes).isEmpty());
    QVERIFY(filas(mayo).isEmpty());
    QVERIFY(filas(carpetaMesDe("001", 2004, 6)).isEmpty());

    // The working month alone, failing on the second employee.
    db::Consulta(e.mes, "create trigger rechaza before insert on MOVIMIEN when new.PER_NUMRUT = '02222222-2' "
                        "begin select raise(abort, 'rechazado'); end").ejecuta();
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, GrabaMovimientos(entrada({"01111111-1", "02222222-2"}, "05", 1000)));
    QVERIFY(filas(e.mes).isEmpty());
}

void TestMovimientosMes::eliminaUnaFila()
{
    EmpresaMovimientos e;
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

void TestMovimientosMes::eliminaFijoEnMesesPosteriores()
{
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

    QCOMPARE(EliminaMovimientoMeses("01111111-1", "05", elegida), 3);
    QCOMPARE(filas(e.mes).size(), 2);
    QCOMPARE(filas(e.mes).at(0).fecha, QDate(2004, 4, 20));
    QCOMPARE(filas(mayo).size(), 2);
    QCOMPARE(filas(mayo).at(0).monto, 700.0);
    QVERIFY(filas(junio).isEmpty());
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

QTEST_MAIN(TestMovimientosMes)
#include "test_movimientos_mes.moc"
