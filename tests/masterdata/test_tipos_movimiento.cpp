#include "masterdata/tipos_movimiento.h"
#include "maestros_prueba.h"
#include "movements/movimientos_mes.h"
#include "support/entorno_prueba.h"

#include <QtTest>

Q_DECLARE_METATYPE(CasillaTipoMov)

namespace {

TipoMovimiento tipo(const QString &codigo, const QString &nombre, const QString &clase = TipoImponible)
{
    TipoMovimiento t;
    t.codigo = codigo;
    t.nombre = nombre;
    t.tipo = clase;
    return t;
}

void insertaMovimiento(const QString &carpetaMes, const QString &rut, const QString &codigo, double monto)
{
    db::Consulta q(carpetaMes, QStringLiteral("insert into movimien (PER_NUMRUT, MOV_CODIGO, MOV_FECHA, MOV_MONTO) "
                                              "values (:r, :c, '2026-07-10', :m)"));
    q.param(":r", rut).param(":c", codigo).param(":m", monto);
    q.ejecuta();
}

int cuentaMovimientos(const QString &carpetaMes, const QString &codigo)
{
    db::Consulta q(carpetaMes, QStringLiteral("select count(*) as n from movimien where mov_codigo = :c"));
    q.param(":c", codigo);
    q.abre();
    return int(q.entero("n"));
}

// What the clerk was told would move, `n` movements in July 2026.
MovimientosDelTipoEnMeses enJulio(int n)
{
    MovimientosDelTipoEnMeses m;
    m.ano = 2026;
    m.mes = 7;
    m.porMes.insert(7, n);
    return m;
}

// The kind of a type as one letter: I, N, D, T (DESCUENTO_NO_TRIBUTA); "-"
// for none.
QString letraDeClase(const QString &clase)
{
    if (clase.isEmpty())
        return QStringLiteral("-");
    return clase == TipoDescuentoNoTributa ? QStringLiteral("T") : clase.left(1);
}

QString claseDeLetra(QChar letra)
{
    switch (letra.toLatin1()) {
    case 'I': return TipoImponible;
    case 'N': return TipoNoImponible;
    case 'D': return TipoDescuento;
    case 'T': return TipoDescuentoNoTributa;
    }
    return {};
}

// Each month of 2027 of a company: its movements of type `codigo` and the
// kind of its own copy of the type ("1N 1N 0- ...").
QString estadoDelAno(const QString &empresa, const QString &codigo)
{
    QStringList r;
    for (int m = 1; m <= 12; ++m) {
        const QString carpeta = carpetaMesDe(empresa, 2027, m);
        const std::optional<TipoMovimiento> t = LeeTipoMovimiento(carpeta, codigo);
        r << QString::number(cuentaMovimientos(carpeta, codigo)) + letraDeClase(t ? t->tipo : QString());
    }
    return r.join(' ');
}

// The kind boxes as one text: I N D L S E (checked ones in upper case).
QString clases(const CasillasTipoMov &c)
{
    QString r;
    r += c.imponible ? 'I' : 'i';
    r += c.noImponible ? 'N' : 'n';
    r += c.descuento ? 'D' : 'd';
    r += c.leyProfesores ? 'L' : 'l';
    r += c.sinGratificacion ? 'S' : 's';
    r += c.negativo ? 'E' : 'e';
    return r;
}

} // namespace

class TestTiposMovimiento : public QObject {
    Q_OBJECT
private slots:
    void siguienteCodigo_data();
    void siguienteCodigo();
    void reglasDeClic_data();
    void reglasDeClic();
    void cajaSoloEnDescuento();
    void horasExtrasSoloEnFijo();
    void limpiaSoloLasClases();
    void guardaDesdeCasillas_data();
    void guardaDesdeCasillas();
    void cargaYGuardaIgual();
    void validacion();
    void eliminaConSusMovimientos();
    void escrituraTomaLosMovimientosConfirmados_data();
    void escrituraTomaLosMovimientosConfirmados();
    void llegaALosMesesSiguientes_data();
    void llegaALosMesesSiguientes();
    void copiaATodasLasEmpresas();
    void modificaEnTodasLasEmpresas();
    void todasLasEmpresasCuentaSoloLasAbiertas();
    void todasLasEmpresasEnElMesDeCadaUna();
    void plantilla();
    void listadoImpreso();
};

void TestTiposMovimiento::siguienteCodigo_data()
{
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<QString>("siguiente");
    QTest::newRow("vacia") << QStringList{} << "01";
    QTest::newRow("09 da 10") << QStringList{"01", "09"} << "10";
    QTest::newRow("el mayor, no el hueco") << QStringList{"01", "05"} << "06";
    QTest::newRow("98") << QStringList{"98"} << "99";
    QTest::newRow("99 en uso") << QStringList{"02", "99"} << "";
}

void TestTiposMovimiento::siguienteCodigo()
{
    QFETCH(QStringList, codigos);
    QFETCH(QString, siguiente);
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    for (const QString &c : codigos)
        GuardaTipoMovimiento(mes, tipo(c, "X" + c));
    QCOMPARE(SiguienteCodigoMovimiento(mes), siguiente);
}

void TestTiposMovimiento::reglasDeClic_data()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<CasillaTipoMov>("casilla");
    QTest::addColumn<QString>("despues");
    // Start states are given in the same letters; a box is checked from there.
    QTest::newRow("imponible limpia el resto") << "inDlsE" << CasillaTipoMov::Imponible << "Indlse";
    QTest::newRow("no imponible") << "IndLse" << CasillaTipoMov::NoImponible << "iNdlse";
    QTest::newRow("descuento") << "IndlSe" << CasillaTipoMov::Descuento << "inDlse";
    QTest::newRow("ley profesores marca imponible") << "inDlse" << CasillaTipoMov::LeyProfesores << "IndLse";
    QTest::newRow("sin gratificacion") << "iNdlse" << CasillaTipoMov::SinGratificacion << "IndlSe";
    QTest::newRow("negativo quita otro calificador") << "IndLse" << CasillaTipoMov::Negativo << "IndlsE";
}

void TestTiposMovimiento::reglasDeClic()
{
    QFETCH(QString, antes);
    QFETCH(CasillaTipoMov, casilla);
    QFETCH(QString, despues);
    CasillasTipoMov c;
    c.imponible = antes[0].isUpper();
    c.noImponible = antes[1].isUpper();
    c.descuento = antes[2].isUpper();
    c.leyProfesores = antes[3].isUpper();
    c.sinGratificacion = antes[4].isUpper();
    c.negativo = antes[5].isUpper();
    c.marca(casilla, true);
    QCOMPARE(clases(c), despues);
}

void TestTiposMovimiento::cajaSoloEnDescuento()
{
    CasillasTipoMov c;
    c.marca(CasillaTipoMov::Caja, true);
    QVERIFY(!c.caja);                       // disabled until a deduction
    c.marca(CasillaTipoMov::Descuento, true);
    QVERIFY(c.cajaHabilitada);
    c.marca(CasillaTipoMov::Caja, true);
    QVERIFY(c.caja);
    c.marca(CasillaTipoMov::Imponible, true);   // clears the deduction and with it "Caja"
    QVERIFY(!c.caja);
    QVERIFY(!c.cajaHabilitada);
    c.marca(CasillaTipoMov::Descuento, true);
    c.marca(CasillaTipoMov::Caja, true);
    c.marca(CasillaTipoMov::Descuento, false);
    QVERIFY(!c.caja);
    QVERIFY(!c.cajaHabilitada);
}

void TestTiposMovimiento::horasExtrasSoloEnFijo()
{
    CasillasTipoMov c;
    c.marca(CasillaTipoMov::HrsExtras, true);
    QVERIFY(!c.hrsExtras);
    c.marca(CasillaTipoMov::Fijo, true);
    c.marca(CasillaTipoMov::HrsExtras, true);
    QVERIFY(c.hrsExtras);
    c.marca(CasillaTipoMov::Fijo, false);
    QVERIFY(!c.hrsExtras);
    QVERIFY(!c.hrsExtrasHabilitada);
}

void TestTiposMovimiento::limpiaSoloLasClases()
{
    CasillasTipoMov c;
    c.marca(CasillaTipoMov::Descuento, true);
    c.marca(CasillaTipoMov::Caja, true);
    c.marca(CasillaTipoMov::NoTributable, true);
    c.marca(CasillaTipoMov::Fijo, true);
    c.marca(CasillaTipoMov::Proporcional, true);
    c.limpia();
    QCOMPARE(clases(c), QStringLiteral("indlse"));
    QVERIFY(!c.caja);
    QVERIFY(c.noTributable && c.fijo && c.proporcional);
}

void TestTiposMovimiento::guardaDesdeCasillas_data()
{
    QTest::addColumn<QList<CasillaTipoMov>>("marcadas");
    QTest::addColumn<QString>("movTipo");
    QTest::addColumn<QString>("movImpo");
    QTest::addColumn<QString>("movCaja");
    using C = CasillaTipoMov;
    QTest::newRow("imponible") << QList<C>{C::Imponible} << "IMPONIBLE" << "" << "N";
    QTest::newRow("imponible no tributa") << QList<C>{C::Imponible, C::NoTributable} << "IMPONIBLE_NO_TRIBUTA" << "" << "N";
    QTest::newRow("no imponible") << QList<C>{C::NoImponible, C::NoTributable} << "NO IMPONIBLE" << "" << "N";
    QTest::newRow("descuento con caja") << QList<C>{C::Descuento, C::Caja} << "DESCUENTO" << "" << "S";
    QTest::newRow("descuento no tributa") << QList<C>{C::Descuento, C::NoTributable} << "DESCUENTO_NO_TRIBUTA" << "" << "N";
    QTest::newRow("sin grat. y no tributa") << QList<C>{C::SinGratificacion, C::NoTributable} << "IMPONIBLE" << "S" << "N";
    QTest::newRow("ley profesores") << QList<C>{C::LeyProfesores} << "IMPONIBLE" << "L" << "N";
    QTest::newRow("negativo") << QList<C>{C::Negativo} << "IMPONIBLE" << "N" << "N";
}

void TestTiposMovimiento::guardaDesdeCasillas()
{
    QFETCH(QList<CasillaTipoMov>, marcadas);
    QFETCH(QString, movTipo);
    QFETCH(QString, movImpo);
    QFETCH(QString, movCaja);
    CasillasTipoMov c;
    for (CasillaTipoMov m : marcadas)
        c.marca(m, true);
    const TipoMovimiento t = TipoDesdeCasillas(c, "07", "bono", "1-01");
    QCOMPARE(t.tipo, movTipo);
    QCOMPARE(t.impo, movImpo);
    QCOMPARE(t.caja, movCaja);
    QCOMPARE(t.nombre, QStringLiteral("BONO"));
    QCOMPARE(t.cuenta, QStringLiteral("1-01"));
    QCOMPARE(t.fijo, QStringLiteral("N"));
}

void TestTiposMovimiento::cargaYGuardaIgual()
{
    // A stored type shown in the editor and saved again stays the same.
    for (const TipoMovimiento &t : FilasPlantillaTiposMov()) {
        const TipoMovimiento otra = TipoDesdeCasillas(CasillasDesdeTipo(t), t.codigo, t.nombre, t.cuenta);
        QCOMPARE(otra.tipo, t.tipo);
        QCOMPARE(otra.impo, t.impo);
        QCOMPARE(otra.caja, t.caja);
        QCOMPARE(otra.fijo, t.fijo);
        QCOMPARE(otra.proporcional, t.proporcional);
        QCOMPARE(otra.semCorr, t.semCorr);
    }
    TipoMovimiento fijoConHoras = tipo("05", "BONO");
    fijoConHoras.fijo = "S";
    fijoConHoras.hrsExtras = "S";
    fijoConHoras.tipo = TipoImponibleNoTributa;
    const CasillasTipoMov c = CasillasDesdeTipo(fijoConHoras);
    QVERIFY(c.hrsExtras && c.hrsExtrasHabilitada && c.imponible && c.noTributable);
}

void TestTiposMovimiento::validacion()
{
    CasillasTipoMov c;
    QCOMPARE(ValidaTipoMovimiento(c, "  "), MsjNombreVacio);
    QCOMPARE(ValidaTipoMovimiento(c, "BONO"), MsjSinClase);
    c.marca(CasillaTipoMov::NoTributable, true);
    QCOMPARE(ValidaTipoMovimiento(c, "BONO"), MsjSinClase);
    c.marca(CasillaTipoMov::SinGratificacion, true);
    QCOMPARE(ValidaTipoMovimiento(c, "BONO"), QString());
}

void TestTiposMovimiento::eliminaConSusMovimientos()
{
    EntornoPrueba entorno;
    const QString julio = creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    const QString junio = carpetaMesDe(QStringLiteral("001"), 2026, 6);
    QDir().mkpath(junio);
    CreaTablasMensuales(junio);
    for (const QString &mes : {julio, junio}) {
        GuardaTipoMovimiento(mes, tipo("01", "BONO"));
        GuardaTipoMovimiento(mes, tipo("02", "COMISION"));
        insertaMovimiento(mes, "00000001-9", "01", 1000);
        insertaMovimiento(mes, "00000002-7", "01", 2000);
        insertaMovimiento(mes, "00000001-9", "02", 500);
    }
    EliminaTipoMovimiento(julio, "01", 2);
    QVERIFY(!LeeTipoMovimiento(julio, "01"));
    QCOMPARE(cuentaMovimientos(julio, "01"), 0);
    QCOMPARE(cuentaMovimientos(julio, "02"), 1);
    QVERIFY(LeeTipoMovimiento(junio, "01"));
    QCOMPARE(cuentaMovimientos(junio, "01"), 2);
}

void TestTiposMovimiento::escrituraTomaLosMovimientosConfirmados_data()
{
    QTest::addColumn<QString>("operacion");      // elimina, modifica, todas
    QTest::addColumn<QString>("clase");          // the kind saved
    QTest::addColumn<int>("confirmados");        // told the clerk for 001; -1: none for any company
    QTest::addColumn<QString>("rechazo");        // the refusal's words; empty: written
    QTest::addColumn<QString>("otraEmpresa");    // 002 afterwards: escrita, dejada
    const QString quien = "Otra ventana del programa, en este equipo o en otro, ingresó o eliminó movimientos de BONO "
                          "mientras se confirmaba: julio de 2026 tiene ahora 3 movimientos, ";
    QTest::newRow("elimina los confirmados") << "elimina" << "" << 3 << "" << "";
    QTest::newRow("elimina con uno más que los confirmados") << "elimina" << "" << 2
        << quien + "no 2. El Movimiento no se eliminó." << "";
    QTest::newRow("a descuento, confirmados") << "modifica" << TipoDescuento << 3 << "" << "";
    QTest::newRow("a descuento, sin confirmar") << "modifica" << TipoDescuento << 0
        << quien + "no 0. El Movimiento no se modificó." << "";
    QTest::newRow("de haber a haber, sin confirmar") << "modifica" << TipoNoImponible << 0 << "" << "";
    QTest::newRow("todas, confirmados") << "todas" << TipoDescuento << 3 << "" << "escrita";
    QTest::newRow("todas, la activa sin confirmar") << "todas" << TipoDescuento << -1
        << quien + "no 0. El Movimiento no se modificó." << "dejada";
    QTest::newRow("todas, la otra sin confirmar") << "todas" << TipoDescuentoNoTributa << 3 << "" << "dejada";
}

// What the clerk confirmed is what the write does: the deletion takes the
// month's movements of the type, and a change between haber and descuento
// moves them to the other side, only while they are as many as the clerk
// was told; otherwise nothing is written and the words say how many there
// are now.
void TestTiposMovimiento::escrituraTomaLosMovimientosConfirmados()
{
    QFETCH(QString, operacion);
    QFETCH(QString, clase);
    QFETCH(int, confirmados);
    QFETCH(QString, rechazo);
    QFETCH(QString, otraEmpresa);
    EntornoPrueba entorno;
    const QString a = creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    const QString b = creaEmpresaPrueba(QStringLiteral("002"), 2026, 7);
    activaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    GuardaTipoMovimiento(a, tipo("01", "BONO"));
    GuardaTipoMovimiento(b, tipo("05", "BONO"));
    for (const char *rut : {"00000001-9", "00000002-7", "00000003-5"})
        insertaMovimiento(a, rut, "01", 1000);
    insertaMovimiento(b, "00000001-9", "05", 700);
    const TipoMovimiento leido = *LeeTipoMovimiento(a, "01");
    const TipoMovimiento nuevo = tipo("01", "BONO", clase);
    if (operacion != "elimina") {
        QCOMPARE(MovimientosQueCambianDeLado(a, leido, nuevo).total(), clase == TipoNoImponible ? 0 : 3);
        const QMap<QString, int> cambian = clase == TipoNoImponible ? QMap<QString, int>() : QMap<QString, int>{{"001", 3}, {"002", 1}};
        QMap<QString, int> contados;
        const auto porEmpresa = MovimientosQueCambianDeLadoEmpresas(nuevo, "01", "BONO");
        for (auto it = porEmpresa.cbegin(); it != porEmpresa.cend(); ++it)
            contados.insert(it.key(), it.value().total());
        QCOMPARE(contados, cambian);
    }

    QString dicho;
    ResultadoCopiaEmpresas r;
    try {
        if (operacion == "elimina") {
            EliminaTipoMovimiento(a, "01", confirmados);
        } else if (operacion == "modifica") {
            ModificaTipoMovimiento(a, nuevo, leido, confirmados);
        } else {
            TipoMovimiento todas = nuevo;
            todas.leida = leido.leida;
            QMap<QString, MovimientosDelTipoEnMeses> porEmpresa;
            if (confirmados >= 0)
                porEmpresa.insert("001", enJulio(confirmados));
            if (otraEmpresa == "escrita")
                porEmpresa.insert("002", enJulio(1));
            r = AgregaMovimientoEmpresas(todas, true, "01", "BONO", porEmpresa);
        }
    } catch (const ErrorMovimientosDelTipo &e) {
        dicho = e.texto;
    }
    QCOMPARE(dicho, rechazo);
    const bool escrito = rechazo.isEmpty();
    if (operacion == "elimina") {
        QCOMPARE(bool(LeeTipoMovimiento(a, "01")), !escrito);
        QCOMPARE(cuentaMovimientos(a, "01"), escrito ? 0 : 3);
    } else {
        QCOMPARE(LeeTipoMovimiento(a, "01")->tipo, escrito ? clase : TipoImponible);
        QCOMPARE(cuentaMovimientos(a, "01"), 3);
    }
    if (operacion == "todas") {
        QCOMPARE(LeeTipoMovimiento(b, "05")->tipo, otraEmpresa == "escrita" ? clase : TipoImponible);
        QCOMPARE(r.movimientosCambiaron, escrito && otraEmpresa == "dejada" ? QStringList{"002"} : QStringList{});
    }
    QCOMPARE(cuentaMovimientos(b, "05"), 1);
}

void TestTiposMovimiento::llegaALosMesesSiguientes_data()
{
    QTest::addColumn<QString>("operacion");    // elimina, modifica, todas (modifica in every company)
    QTest::addColumn<QString>("clase");        // the kind saved
    QTest::addColumn<QString>("copias");       // February to December: the kind of each month's copy of the type, "-" none
    QTest::addColumn<QList<int>>("cerrados");  // later months closed (January reopened for changes)
    QTest::addColumn<int>("entretanto");       // the month where another window enters one more after the question; 0 none
    QTest::addColumn<int>("total");            // what the question counts in 001
    QTest::addColumn<QString>("meses");        // and where
    QTest::addColumn<QString>("rechazo");      // the write's refusal; empty: written
    QTest::addColumn<QString>("queda");        // 001 afterwards, January to December (estadoDelAno)
    QTest::addColumn<QString>("queda002");     // 002 afterwards; empty: as it was
    const QString sinCopias = "-----------";
    const QString copias = "NNNNNNNNNNN";
    const QString quien = "Otra ventana del programa, en este equipo o en otro, ingresó o eliminó movimientos de VIATICO "
                          "mientras se confirmaba: enero a diciembre de 2027 tienen ahora 13 movimientos, no 12. ";
    const QString todoFuera = "0- 0- 0- 0- 0- 0- 0- 0- 0- 0- 0- 0-";
    // The December closing made February to December with an empty table of
    // types: their movements take January's types at each closing.
    QTest::newRow("elimina, meses sin copia") << "elimina" << "" << sinCopias << QList<int>{} << 0
        << 12 << "enero a diciembre de 2027" << "" << todoFuera << "";
    // A month the clerk moved to holds a copy of January's types.
    QTest::newRow("elimina, meses con copia") << "elimina" << "" << copias << QList<int>{} << 0
        << 12 << "enero a diciembre de 2027" << "" << todoFuera << "";
    QTest::newRow("elimina, febrero a abril cerrados") << "elimina" << "" << copias << QList<int>{2, 3, 4} << 0
        << 9 << "enero y mayo a diciembre de 2027, cerrados febrero a abril de 2027: 3" << ""
        << "0- 1N 1N 1N 0- 0- 0- 0- 0- 0- 0- 0-" << "";
    QTest::newRow("elimina, otra ventana ingresa en junio") << "elimina" << "" << copias << QList<int>{} << 6
        << 12 << "enero a diciembre de 2027" << quien + "El Movimiento no se eliminó."
        << "1N 1N 1N 1N 1N 2N 1N 1N 1N 1N 1N 1N" << "";
    QTest::newRow("a descuento, meses sin copia") << "modifica" << TipoDescuento << sinCopias << QList<int>{} << 0
        << 12 << "enero a diciembre de 2027" << "" << "1D 1- 1- 1- 1- 1- 1- 1- 1- 1- 1- 1-" << "";
    QTest::newRow("a descuento, meses con copia") << "modifica" << TipoDescuento << copias << QList<int>{} << 0
        << 12 << "enero a diciembre de 2027" << "" << "1D 1D 1D 1D 1D 1D 1D 1D 1D 1D 1D 1D" << "";
    // March's copy is a descuento already: its movement stays where it is,
    // and so does its own kind.
    QTest::newRow("a descuento, marzo ya descuento") << "modifica" << TipoDescuento << "NTNNNNNNNNN" << QList<int>{} << 0
        << 11 << "enero, febrero y abril a diciembre de 2027" << "" << "1D 1D 1T 1D 1D 1D 1D 1D 1D 1D 1D 1D" << "";
    QTest::newRow("a descuento, febrero a abril cerrados") << "modifica" << TipoDescuento << copias << QList<int>{2, 3, 4} << 0
        << 9 << "enero y mayo a diciembre de 2027, cerrados febrero a abril de 2027: 3" << ""
        << "1D 1N 1N 1N 1D 1D 1D 1D 1D 1D 1D 1D" << "";
    QTest::newRow("a descuento, otra ventana ingresa en diciembre") << "modifica" << TipoDescuento << copias << QList<int>{}
        << 12 << 12 << "enero a diciembre de 2027" << quien + "El Movimiento no se modificó."
        << "1N 1N 1N 1N 1N 1N 1N 1N 1N 1N 1N 2N" << "";
    QTest::newRow("sigue siendo haber") << "modifica" << TipoImponible << copias << QList<int>{} << 0
        << 0 << "enero de 2027" << "" << "1I 1N 1N 1N 1N 1N 1N 1N 1N 1N 1N 1N" << "";
    QTest::newRow("a descuento en todas las empresas") << "todas" << TipoDescuento << copias << QList<int>{} << 0
        << 12 << "enero a diciembre de 2027" << "" << "1D 1D 1D 1D 1D 1D 1D 1D 1D 1D 1D 1D"
        << "1D 1D 1D 1D 1D 1D 1D 1D 1D 1D 1D 1D";
}

// LUIS's per diem (70 VIATICO, no imponible) of 10,000 entered in January
// 2027 with "Fecha Tope" December: one row in every month. Company 002
// works in January too, with its own VIATICO (05) alike. Deleting the type
// in January, or moving it to the descuentos, reaches every later month
// that is open: the question counts their movements, the write refuses
// when they changed since, and afterwards no movement is left without its
// type nor paid on the side the clerk did not confirm.
void TestTiposMovimiento::llegaALosMesesSiguientes()
{
    QFETCH(QString, operacion);
    QFETCH(QString, clase);
    QFETCH(QString, copias);
    QFETCH(QList<int>, cerrados);
    QFETCH(int, entretanto);
    QFETCH(int, total);
    QFETCH(QString, meses);
    QFETCH(QString, rechazo);
    QFETCH(QString, queda);
    QFETCH(QString, queda002);
    EntornoPrueba entorno;
    const QString rut = "09876543-3";
    for (const QString &empresa : {QStringLiteral("001"), QStringLiteral("002")}) {
        const QString codigo = empresa == "001" ? "70" : "05";
        creaEmpresaPrueba(empresa, 2027, 1);
        for (int m = 1; m <= 12; ++m) {
            const QString carpeta = carpetaMesDe(empresa, 2027, m);
            QDir().mkpath(carpeta);
            CreaTablasMensuales(carpeta);
            const QString copia = claseDeLetra(m == 1 ? QChar('N') : copias.at(m - 2));
            if (!copia.isEmpty())
                GuardaTipoMovimiento(carpeta, tipo(codigo, "VIATICO", copia));
            insertaMovimiento(carpeta, rut, codigo, 10000);
            insertaMovimiento(carpeta, rut, "10", 5000);   // another type's: stays
        }
    }
    const QString antes002 = estadoDelAno("002", "05");
    const QString enero = activaEmpresaPrueba("001", 2027, 1);
    for (int m : cerrados)
        QVERIFY(CierraMes(2027, m));

    const TipoMovimiento leido = *LeeTipoMovimiento(enero, "70");
    const TipoMovimiento nuevo = tipo("70", "VIATICO", clase);
    const MovimientosDelTipoEnMeses pregunta =
        operacion == "elimina" ? MovimientosQueSeEliminan(enero, "70") : MovimientosQueCambianDeLado(enero, leido, nuevo);
    QString donde = pregunta.meses();
    if (!pregunta.cerrados.isEmpty())
        donde += ", cerrados " + TextoMesesDelAno(2027, pregunta.cerrados.keys()) + ": " + QString::number(pregunta.totalCerrados());
    QCOMPARE(pregunta.total(), total);
    QCOMPARE(donde, meses);
    if (entretanto > 0)
        insertaMovimiento(carpetaMesDe("001", 2027, entretanto), "01111111-1", "70", 2000);

    QString dicho;
    try {
        if (operacion == "elimina") {
            QCOMPARE(EliminaTipoMovimiento(enero, "70", pregunta.total()), QString());
        } else if (operacion == "modifica") {
            QCOMPARE(ModificaTipoMovimiento(enero, nuevo, leido, pregunta.total()), QString());
        } else {
            const QMap<QString, MovimientosDelTipoEnMeses> porEmpresa = MovimientosQueCambianDeLadoEmpresas(nuevo, "70", "VIATICO");
            QCOMPARE(porEmpresa.value("001").total(), total);
            QCOMPARE(porEmpresa.value("002").total(), 12);
            TipoMovimiento todas = nuevo;
            todas.leida = leido.leida;
            const ResultadoCopiaEmpresas r = AgregaMovimientoEmpresas(todas, true, "70", "VIATICO", porEmpresa);
            QCOMPARE(r.escritas, (QStringList{"001", "002"}));
            QCOMPARE(r.avisos, QStringList());
        }
    } catch (const ErrorMovimientosDelTipo &e) {
        dicho = e.texto;
    }
    QCOMPARE(dicho, rechazo);
    QCOMPARE(estadoDelAno("001", "70"), queda);
    QCOMPARE(estadoDelAno("002", "05"), queda002.isEmpty() ? antes002 : queda002);
    int otros = 0;
    for (int m = 1; m <= 12; ++m)
        otros += cuentaMovimientos(carpetaMesDe("001", 2027, m), "10");
    QCOMPARE(otros, 12);
    QVERIFY(!QFile::exists(carpetaEmpresaDe("001") + "/MovimientoPendiente.json"));
}

void TestTiposMovimiento::copiaATodasLasEmpresas()
{
    EntornoPrueba entorno;
    const QString a = creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    const QString b = creaEmpresaPrueba(QStringLiteral("002"), 2026, 7);
    const QString c = creaEmpresaPrueba(QStringLiteral("003"), 2026, 7);
    // Works in January 2025: its own working month gets the type (it used
    // to be left out for lacking the active company's July 2026).
    const QString d = creaEmpresaPrueba(QStringLiteral("004"), 2025, 1);
    // Registered without a folder: no working month to write.
    db::Consulta(estado::CarpetaDatos, "insert into empresas (Emp_Codigo, Emp_Nombre) values ('005', 'SIN CARPETA')").ejecuta();
    GuardaTipoMovimiento(a, tipo("01", "BONO"));
    GuardaTipoMovimiento(b, tipo("07", "BONO"));
    GuardaTipoMovimiento(c, tipo("99", "TOPE"));
    activaEmpresaPrueba(QStringLiteral("001"), 2026, 7);

    TipoMovimiento nuevo = tipo({}, "VIATICO", TipoNoImponible);
    nuevo.cuenta = "5-10";
    const ResultadoCopiaEmpresas r = AgregaMovimientoEmpresas(nuevo, false);
    QCOMPARE(r.escritas, (QStringList{"001", "002", "004"}));
    QCOMPARE(r.sinMes, QStringList{"005"});
    QCOMPARE(r.sinCodigo, QStringList{"003"});
    QCOMPARE(LeeTipoMovimiento(d, "01")->nombre, QStringLiteral("VIATICO"));
    QVERIFY(!QFileInfo::exists(carpetaMesDe("004", 2026, 7)));
    QCOMPARE(LeeTipoMovimiento(a, "02")->nombre, QStringLiteral("VIATICO"));
    const auto enB = LeeTipoMovimiento(b, "08");
    QVERIFY(enB);
    QCOMPARE(enB->tipo, TipoNoImponible);
    QCOMPARE(enB->cuenta, QStringLiteral("5-10"));
    QCOMPARE(LeeTiposMovimiento(c).size(), 1);
}

void TestTiposMovimiento::modificaEnTodasLasEmpresas()
{
    EntornoPrueba entorno;
    const QString a = creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    const QString b = creaEmpresaPrueba(QStringLiteral("002"), 2026, 7);
    const QString c = creaEmpresaPrueba(QStringLiteral("003"), 2026, 7);
    GuardaTipoMovimiento(a, tipo("03", "BONO"));
    GuardaTipoMovimiento(b, tipo("01", "OTRO"));
    GuardaTipoMovimiento(b, tipo("05", "Bono"));
    GuardaTipoMovimiento(c, tipo("04", "OTRO"));
    activaEmpresaPrueba(QStringLiteral("001"), 2026, 7);

    TipoMovimiento cambiado = tipo("03", "BONO PRODUCCION", TipoImponibleNoTributa);
    const ResultadoCopiaEmpresas r = AgregaMovimientoEmpresas(cambiado, true, "03", "BONO");
    QCOMPARE(r.escritas.size(), 3);
    // The active company's row is rewritten, not duplicated.
    QCOMPARE(LeeTiposMovimiento(a).size(), 1);
    QCOMPARE(LeeTipoMovimiento(a, "03")->nombre, QStringLiteral("BONO PRODUCCION"));
    // The matching type elsewhere keeps its own code.
    QCOMPARE(LeeTiposMovimiento(b).size(), 2);
    QCOMPARE(LeeTipoMovimiento(b, "05")->tipo, TipoImponibleNoTributa);
    QCOMPARE(LeeTipoMovimiento(b, "01")->nombre, QStringLiteral("OTRO"));
    // A company without the type receives it under its next code.
    QCOMPARE(LeeTipoMovimiento(c, "05")->nombre, QStringLiteral("BONO PRODUCCION"));
}

// VIATICO moved to the descuentos «Todas las Empresas» with company 002's
// July closed: 002 keeps its type and its movement, so the question counts
// only 001's, and the write names 002 as left out.
void TestTiposMovimiento::todasLasEmpresasCuentaSoloLasAbiertas()
{
    EntornoPrueba entorno;
    const QString a = creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    const QString b = creaEmpresaPrueba(QStringLiteral("002"), 2026, 7);
    for (const QString &c : {a, b}) {
        GuardaTipoMovimiento(c, tipo("70", "VIATICO", TipoNoImponible));
        insertaMovimiento(c, "01111111-1", "70", 10000);
    }
    activaEmpresaPrueba(QStringLiteral("002"), 2026, 7);
    QVERIFY(CierraMes(2026, 7));
    activaEmpresaPrueba(QStringLiteral("001"), 2026, 7);

    TipoMovimiento nuevo = tipo("70", "VIATICO", TipoDescuento);
    nuevo.leida = LeeTipoMovimiento(a, "70")->leida;
    const QMap<QString, MovimientosDelTipoEnMeses> porEmpresa = MovimientosQueCambianDeLadoEmpresas(nuevo, "70", "VIATICO");
    QCOMPARE(porEmpresa.keys(), QStringList{"001"});
    QCOMPARE(porEmpresa.value("001").total(), 1);
    const ResultadoCopiaEmpresas r = AgregaMovimientoEmpresas(nuevo, true, "70", "VIATICO", porEmpresa);
    QCOMPARE(r.escritas, QStringList{"001"});
    QCOMPARE(r.mesCerrado, QStringList{"002"});
    QCOMPARE(LeeTipoMovimiento(b, "70")->tipo, TipoNoImponible);
}

// Company 001 works in April 2004, company 002 in March (its April made,
// with an empty `tiposmov`, as a creation makes every month of the year).
// «BONO NUEVO» added in 001 for every company goes into 002's March, its
// own working month, not into its April, which March's closing gives its
// types. Then in 002 a per diem (70 VIATICO) of 20,000 for LUIS up to
// December: March to December get the row, ten rows, 200,000 in all, and
// no month is named as lacking the type.
void TestTiposMovimiento::todasLasEmpresasEnElMesDeCadaUna()
{
    EntornoPrueba entorno;
    const QString abril001 = creaEmpresaPrueba(QStringLiteral("001"), 2004, 4);
    const QString marzo002 = creaEmpresaPrueba(QStringLiteral("002"), 2004, 3);
    for (int m = 4; m <= 12; ++m) {
        const QString c = carpetaMesDe(QStringLiteral("002"), 2004, m);
        QDir().mkpath(c);
        CreaTablasMensuales(c);
    }
    const QString abril002 = carpetaMesDe(QStringLiteral("002"), 2004, 4);
    // 001's June already holds its own types (the month to go back to from
    // April reopened): it gets the type too, under its own next code; May,
    // which April's closing gives its types, does not.
    const QString mayo001 = carpetaMesDe(QStringLiteral("001"), 2004, 5);
    const QString junio001 = carpetaMesDe(QStringLiteral("001"), 2004, 6);
    for (const QString &c : {mayo001, junio001}) {
        QDir().mkpath(c);
        CreaTablasMensuales(c);
    }
    {
        db::Consulta q(junio001);
        AnotaTiposPropios(q, QStringLiteral("main"), QStringLiteral("cierre"));
    }
    GuardaTipoMovimiento(junio001, tipo("01", "BONO VIEJO"));
    GuardaTipoMovimiento(marzo002, tipo("70", "VIATICO", TipoNoImponible));
    insertaTrabajador(marzo002, "09876543-3", "LUIS", "01", 10, 1.5);
    activaEmpresaPrueba(QStringLiteral("001"), 2004, 4);

    const ResultadoCopiaEmpresas r = AgregaMovimientoEmpresas(tipo({}, "BONO NUEVO"), false);
    QCOMPARE(r.escritas, (QStringList{"001", "002"}));
    QCOMPARE(r.avisos, QStringList());
    const auto nombres = [](const QString &carpeta) {
        QStringList n;
        for (const TipoMovimiento &t : LeeTiposMovimiento(carpeta))
            n << t.codigo + " " + t.nombre;
        return n.join(", ");
    };
    QCOMPARE(nombres(abril001), QStringLiteral("01 BONO NUEVO"));
    QCOMPARE(nombres(mayo001), QString());
    QCOMPARE(nombres(junio001), QStringLiteral("01 BONO VIEJO, 02 BONO NUEVO"));
    QCOMPARE(nombres(marzo002), QStringLiteral("70 VIATICO, 71 BONO NUEVO"));
    QCOMPARE(nombres(abril002), QString());

    activaEmpresaPrueba(QStringLiteral("002"), 2004, 3);
    IngresoMovimiento viatico;
    viatico.ruts = QStringList{"09876543-3"};
    viatico.codigo = "70";
    viatico.cifra = 20000;
    viatico.fecha = QDate(2004, 3, 10);
    viatico.hastaMes = 12;
    QStringList notas;
    QCOMPARE(GrabaMovimientos(viatico, &notas), 10);
    QCOMPARE(notas, QStringList());
    double total = 0;
    for (int m = 3; m <= 12; ++m) {
        db::Consulta q(carpetaMesDe(QStringLiteral("002"), 2004, m),
                       "select count(*) as n, coalesce(sum(MOV_MONTO), 0) as s from movimien where mov_codigo = '70'");
        q.abre();
        QCOMPARE(q.entero("n"), 1LL);
        QCOMPARE(q.numero("s"), 20000.0);
        total += q.numero("s");
    }
    QCOMPARE(total, 200000.0);
    // April still waits for March's closing to give it March's types
    // (BONO NUEVO with them: test_cierre_mes).
    QVERIFY(!MesTieneTiposPropios(abril002));
}

void TestTiposMovimiento::plantilla()
{
    EntornoPrueba entorno;
    QVERIFY(CreaTiposMovPlantilla(estado::CarpetaDatos));
    const QList<TipoMovimiento> filas = LeeTiposMovimiento(estado::CarpetaDatos);
    QCOMPARE(filas.size(), FilasPlantillaTiposMov().size());
    QSet<QString> codigos;
    for (const TipoMovimiento &t : filas) {
        QVERIFY2(t.nombre.size() <= 25, qPrintable(t.nombre));
        QCOMPARE(t.codigo.size(), 2);
        codigos.insert(t.codigo);
        QVERIFY(ValidaTipoMovimiento(CasillasDesdeTipo(t), t.nombre).isEmpty());
    }
    QCOMPARE(codigos.size(), filas.size());
    QCOMPARE(db::columnasTabla(estado::CarpetaDatos, "tiposmov").size(), 13);

    // An existing template is left alone.
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("delete from tiposmov where mov_codigo = '01'"));
    q.ejecuta();
    QVERIFY(!CreaTiposMovPlantilla(estado::CarpetaDatos));
    QCOMPARE(LeeTiposMovimiento(estado::CarpetaDatos).size(), FilasPlantillaTiposMov().size() - 1);

    // A new month folder takes it as its own types.
    const QString mes = carpetaMesDe(QStringLiteral("001"), 2026, 7);
    QDir().mkpath(mes);
    db::copiaTabla(estado::CarpetaDatos, mes, "tiposmov");
    QCOMPARE(SiguienteCodigoMovimiento(mes), QStringLiteral("%1").arg(FilasPlantillaTiposMov().size() + 1, 2, 10, QChar('0')));
}

void TestTiposMovimiento::listadoImpreso()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    QCOMPARE(ReporteTiposMovimiento(LeeTiposMovimiento(mes, OrdenTiposMov::PorTipo)).cantidadPaginas(), 0);
    GuardaTipoMovimiento(mes, tipo("01", "VIATICO", TipoNoImponible));
    GuardaTipoMovimiento(mes, tipo("02", "BONO", TipoImponible));
    GuardaTipoMovimiento(mes, tipo("03", "CUOTA SINDICAL", TipoDescuento));
    const auto doc = ReporteTiposMovimiento(LeeTiposMovimiento(mes, OrdenTiposMov::PorTipo));
    QCOMPARE(doc.cantidadPaginas(), 1);
    const QStringList t = doc.textos(1);
    for (const char *s : {"Pagina  1", "Fecha  ", "HABERES Y DESCUENTOS", "CODIGO", "NOMBRE", "TIPO"})
        QVERIFY2(t.contains(QString::fromUtf8(s)), s);
    // By kind: DESCUENTO, IMPONIBLE, NO IMPONIBLE.
    QVERIFY(t.indexOf("CUOTA SINDICAL") < t.indexOf("BONO"));
    QVERIFY(t.indexOf("BONO") < t.indexOf("VIATICO"));
}

QTEST_MAIN(TestTiposMovimiento)
#include "test_tipos_movimiento.moc"
