#include "core/carpetas.h"
#include "core/estado.h"
#include "core/schema.h"
#include "masterdata/ui/dialogo_modal.h"
#include "movements/prestamos.h"
#include "movements/ui/prestamos_ventanas.h"
#include "movements/ui/reportes_movimientos_ventanas.h"
#include "platform/db/consulta.h"
#include "platform/widgets/edit_fecha.h"
#include "platform/widgets/edit_mascara.h"
#include "platform/widgets/edit_monto.h"
#include "movements/empresa_movimientos.h"
#include "support/entorno_prueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// The company of the movement tests, with three employees, and the windows'
// modal dialogs and reports caught.
struct EmpresaPrueba : EmpresaMovimientos {
    QList<QPair<reporte::DocumentoPreparado, DestinoReporte>> reportes;
    std::function<void(QDialog &)> alAbrir;

    EmpresaPrueba()
    {
        trabajador("01111111-1", "ARAYA", 250050);
        trabajador("02222222-2", "BRAVO", 400000);
        trabajador("03333333-3", "CORTES", 300000);
        ejecutorModal() = [this](QDialog &d) {
            if (alAbrir)
                alAbrir(d);
            return d.result();
        };
        salidaReporte() = [this](const reporte::DocumentoPreparado &doc, DestinoReporte destino) {
            reportes.append({doc, destino});
        };
    }
    ~EmpresaPrueba()
    {
        ejecutorModal() = nullptr;
        salidaReporte() = nullptr;
    }
};

DatosPrestamo prestamo(const QString &rut, long long monto, int cuotas, const QDate &fecha = QDate(2004, 4, 5))
{
    DatosPrestamo d;
    d.rut = rut;
    d.nombre = QStringLiteral("X");
    d.fecha = fecha;
    d.monto = monto;
    d.cuotas = cuotas;
    d.mesDesde = 4;
    d.anoDesde = 2004;
    return d;
}

template <class T>
T *hijo(QWidget *w, const char *nombre)
{
    T *c = w->findChild<T *>(QString::fromLatin1(nombre));
    if (!c)
        qFatal("missing control %s", nombre);
    return c;
}

int filaDeMonto(const TFormaPrestamos &lista, long long monto)
{
    for (int f = 0; f < lista.modelo()->rowCount(); ++f)
        if (lista.modelo()->valor(f, "PRE_MONTO").toLongLong() == monto)
            return f;
    return -1;
}

} // namespace

class TestMovimientosVentanas : public QObject {
    Q_OBJECT
private slots:
    void listaPrestamos();
    void listaEnMesCerrado();
    void agregaPrestamo();
    void modificaPrestamoConservaEmpleado();
    void eliminaPrestamo();
    void imprimeSegunEleccion();
    void detalleCambiaUnaCuota();
    void exportaHoja();
    void totalesDeTodasLasEmpresas();
};

void TestMovimientosVentanas::listaPrestamos()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 3000, 3));
    GuardaPrestamo(e.ano, prestamo("02222222-2", 90000, 3));
    GuardaPrestamo(e.ano, prestamo("03333333-3", 500, 1, QDate(2004, 5, 1)));  // after the month's end
    db::Consulta(e.ano, "update prestamo set PRE_PAGADO = 3 where PRE_MONTO = 3000").ejecuta();

    TFormaPrestamos lista;
    QCOMPARE(lista.modelo()->rowCount(), 2);
    const int pagado = filaDeMonto(lista, 3000);
    const int debe = filaDeMonto(lista, 90000);
    QVERIFY(pagado >= 0 && debe >= 0);
    QCOMPARE(lista.modelo()->index(pagado, 0).data(Qt::BackgroundRole).value<QColor>(),
             QPalette().color(QPalette::ToolTipBase));
    QVERIFY(!lista.modelo()->index(debe, 0).data(Qt::BackgroundRole).isValid());
    QCOMPARE(lista.modelo()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nº Prestamo"));

    // "Monto" twice: by amount, then the largest first.
    lista.ordenaPorColumna(3);
    QCOMPARE(lista.modelo()->valor(0, "PRE_MONTO").toLongLong(), 3000LL);
    lista.ordenaPorColumna(3);
    QCOMPARE(lista.direccionOrden(), QStringLiteral("DESC"));
    QCOMPARE(lista.modelo()->valor(0, "PRE_MONTO").toLongLong(), 90000LL);
    lista.ordenaPorColumna(0);
    QCOMPARE(lista.modelo()->valor(0, "PER_NUMRUT").toString(), QStringLiteral("02222222-2"));
}

void TestMovimientosVentanas::listaEnMesCerrado()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 3000, 3));
    CierraMes(2004, 4);
    TFormaPrestamos lista;
    QVERIFY(!lista.botonAgregar()->isEnabled());
    QVERIFY(!lista.botonModificar()->isEnabled());
    QVERIFY(!lista.botonEliminar()->isEnabled());
    QVERIFY(lista.BtnVerDetalle->isEnabled());
    bool abierto = false;
    e.alAbrir = [&](QDialog &) { abierto = true; };
    QTest::keyClick(lista.grilla(), Qt::Key_Return);
    QTest::keyClick(lista.grilla(), Qt::Key_Delete);
    QVERIFY(!abierto);
    QCOMPARE(lista.modelo()->rowCount(), 1);
}

void TestMovimientosVentanas::agregaPrestamo()
{
    EmpresaPrueba e;
    TFormaEdPrestamos ed(QString(), 0);
    QCOMPARE(ed.windowTitle(), QStringLiteral("Agregar Préstamo"));
    QCOMPARE(ed.CmbEmpleado->count(), 3);
    QCOMPARE(ed.CmbEmpleado->itemText(1), QStringLiteral("BRAVO SOTO ANA"));
    QCOMPARE(ed.CmbEmpleado->currentIndex(), -1);
    QVERIFY(!ed.BtnAceptar->isEnabled());
    if (QDate::currentDate().month() != 4 || QDate::currentDate().year() != 2004) {
        QCOMPARE(ed.EdMes->text(), QStringLiteral("04"));
        QCOMPARE(ed.EdAno->text(), QStringLiteral("2004"));
        QCOMPARE(ed.EdFecha->date(), QDate(2004, 4, 1));
    }

    ed.EdMonto->setText("100000");
    QTest::keyClicks(ed.EdCuotas, "3");
    QVERIFY(ed.BtnAceptar->isEnabled());
    ed.BtnAceptar->click();
    QCOMPARE(e.entorno.mensajes().ultimo(), MsjSinEmpleado);

    ed.CmbEmpleado->setCurrentIndex(1);
    QTest::keyClicks(ed.EdGlosa, "auto");
    ed.ChkCaja->setChecked(true);
    QVERIFY(!ed.ChkLeassing->isEnabled());
    ed.BtnAceptar->click();
    QCOMPARE(ed.result(), int(QDialog::Accepted));

    const Prestamo p = LeePrestamo(e.ano, "02222222-2", 1);
    QCOMPARE(p.PER_NOMBRE, QStringLiteral("BRAVO SOTO ANA"));
    QCOMPARE(p.PRE_GLOSA, QStringLiteral("AUTO"));
    QCOMPARE(p.PRE_CAJA, QStringLiteral("S"));
    QCOMPARE(LeeCuotasPrestamo(e.ano, "02222222-2", 1).size(), 3);

    // A count above the amount is refused and nothing is written.
    TFormaEdPrestamos otro(QString(), 0);
    otro.CmbEmpleado->setCurrentIndex(0);
    otro.EdMonto->setText("5");
    QTest::keyClicks(otro.EdCuotas, "6");
    otro.BtnAceptar->click();
    QCOMPARE(e.entorno.mensajes().ultimo(), MsjCuotasSobreMonto);
    QCOMPARE(SiguienteNumeroPrestamo(e.ano, "01111111-1"), 1);
}

void TestMovimientosVentanas::modificaPrestamoConservaEmpleado()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("02222222-2", 30000, 3));
    TFormaEdPrestamos ed("02222222-2", 1);
    QCOMPARE(ed.windowTitle(), QStringLiteral("Modificar Préstamo"));
    QCOMPARE(ed.CmbEmpleado->currentData().toString(), QStringLiteral("02222222-2"));
    QVERIFY(!ed.CmbEmpleado->isEnabled());
    QCOMPARE(ed.EdMonto->text(), QStringLiteral("30,000"));
    QCOMPARE(ed.EdMes->text(), QStringLiteral("04"));
    ed.EdMonto->setText("40,000");
    QTest::keyClicks(ed.EdCuotas, "\b4");
    ed.EdCuotas->setText("4");
    ed.BtnAceptar->click();
    QCOMPARE(ed.result(), int(QDialog::Accepted));
    QCOMPARE(LeeCuotasPrestamo(e.ano, "02222222-2", 1).size(), 4);

    // An employee who left the month shows the first of the list.
    GuardaPrestamo(e.ano, prestamo("09999999-9", 1000, 1));
    TFormaEdPrestamos ido("09999999-9", 1);
    QCOMPARE(ido.CmbEmpleado->currentIndex(), 0);
}

void TestMovimientosVentanas::eliminaPrestamo()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 3000, 3));
    TFormaPrestamos lista;
    e.entorno.mensajes().responde(IdNo);
    lista.botonEliminar()->click();
    QCOMPARE(lista.modelo()->rowCount(), 1);
    QCOMPARE(e.entorno.mensajes().ultimo(), QStringLiteral("¿ Está seguro de eliminar Prestamo N° 1 ?"));
    e.entorno.mensajes().responde(IdYes);
    QTest::keyClick(lista.grilla(), Qt::Key_Delete);
    QCOMPARE(lista.modelo()->rowCount(), 0);
    db::Consulta q(e.ano, "select count(*) as n from detprest");
    q.abre();
    QCOMPARE(q.entero("n"), 0);
}

void TestMovimientosVentanas::imprimeSegunEleccion()
{
    EmpresaPrueba e;
    DatosPrestamo caja = prestamo("01111111-1", 3000, 3);
    caja.caja = true;
    GuardaPrestamo(e.ano, caja);
    TFormaPrestamos lista;

    e.alAbrir = [](QDialog &d) {
        auto &t = static_cast<TFrmTipoPrest &>(d);
        QVERIFY(t.RbTodos->isChecked());
        t.RbEmpresa->setChecked(true);
        t.BtnAceptar->click();
    };
    lista.botonImprimir()->click();
    QCOMPARE(lista.eleccion(), EleccionPrestamos::Empresa);
    QCOMPARE(e.entorno.mensajes().ultimo(), QStringLiteral("No existen Prestamos de la Empresa"));
    QVERIFY(e.reportes.isEmpty());

    e.alAbrir = [](QDialog &d) { static_cast<TFrmTipoPrest &>(d).BtnAceptar->click(); };
    lista.botonImprimir()->click();
    QCOMPARE(e.reportes.size(), 1);
    QCOMPARE(e.reportes.first().second, DestinoReporte::Impresora);
    QVERIFY(e.reportes.first().first.textos(1).contains("3,000"));

    e.alAbrir = [](QDialog &d) { static_cast<TFrmTipoPrest &>(d).BtnCancelar->click(); };
    lista.botonImprimir()->click();
    QCOMPARE(e.reportes.size(), 1);
}

void TestMovimientosVentanas::detalleCambiaUnaCuota()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 30000, 3));
    db::Consulta(e.ano, "update detprest set DET_PAGADO = 'SI' where DET_CUOTA = '01/3'").ejecuta();
    TFormaPrestamos lista;
    int filas = -1;
    e.alAbrir = [&](QDialog &d) {
        if (auto *v = qobject_cast<Tfrmdetallepretamos *>(&d))
            filas = v->grddetalle->rowCount();
    };
    lista.BtnVerDetalle->click();
    QCOMPARE(filas, 3);

    Prestamo p = LeePrestamo(e.ano, "01111111-1", 1);
    Tfrmdetallepretamos detalle(p);
    QCOMPARE(detalle.grddetalle->rowCount(), 3);
    QCOMPARE(detalle.grddetalle->item(2, 2)->text(), QStringLiteral("10000"));
    QCOMPARE(detalle.LblPagado->text(), QStringLiteral("10,000"));
    QCOMPARE(detalle.LblSaldo->text(), QStringLiteral("20,000"));

    e.alAbrir = [](QDialog &d) {
        auto &c = static_cast<TFrmDetPrest &>(d);
        QCOMPARE(c.EdPeriodo->text(), QStringLiteral("05/2004"));
        c.EdPeriodo->setText("13/2004");
        c.BtnAceptar->click();
        QCOMPARE(c.result(), int(QDialog::Rejected));
        c.EdPeriodo->setText("08/2004");
        c.EdMonto->setText("12,000");
        c.BtnAceptar->click();
    };
    detalle.grddetalle->setCurrentCell(1, 0);
    detalle.grddetalleDblClick();
    QCOMPARE(detalle.grddetalle->item(1, 1)->text(), QStringLiteral("08/2004"));
    QCOMPARE(detalle.LblSaldo->text(), QStringLiteral("22,000"));

    detalle.BtnImprimir->click();
    QCOMPARE(e.reportes.size(), 1);
    QCOMPARE(e.reportes.first().second, DestinoReporte::Impresora);
}

void TestMovimientosVentanas::exportaHoja()
{
    EmpresaPrueba e;
    GuardaPrestamo(e.ano, prestamo("01111111-1", 3000, 3));
    QTemporaryDir dir;
    TFormaPrestamos lista;
    lista.eligeArchivoExcel = [&](QWidget *) { return dir.filePath("Prestamos"); };
    lista.BtnExcel->click();
    QVERIFY(QFileInfo::exists(dir.filePath("Prestamos.xlsx")));
    e.entorno.mensajes().responde(IdNo);
    lista.BtnExcel->click();
    QCOMPARE(e.entorno.mensajes().ultimo(), QStringLiteral("¡Este archivo ya Existe! ¿Desea continuar?"));
}

void TestMovimientosVentanas::totalesDeTodasLasEmpresas()
{
    EmpresaPrueba e;
    e.tipo("05", "BONO", "IMPONIBLE");
    e.tipo("06", "COLACION", "NO IMPONIBLE");
    e.movimiento("01111111-1", "06", 1234, QDate(2004, 4, 2));
    TFrmSelHabDesc sel;
    QCOMPARE(sel.CmbTipo->count(), 2);
    sel.CmbTipo->setCurrentIndex(1);
    sel.BtnAceptar->click();
    QCOMPARE(e.reportes.size(), 1);
    QCOMPARE(e.reportes.first().second, DestinoReporte::Impresora);
    QVERIFY(e.reportes.first().first.textos(1).contains("COLACION"));
    QVERIFY(e.reportes.first().first.textos(1).contains("1,234"));

    QString abierto;
    const auto anterior = TFrmSelHabDesc::abreLibro();
    TFrmSelHabDesc::abreLibro() = [&](const QString &ruta) {
        abierto = ruta;
        return QFileInfo(ruta).size() > 0;
    };
    sel.BtnExcel->click();
    QVERIFY(abierto.endsWith(".xlsx"));
    QVERIFY(!abierto.startsWith(estado::CarpetaDatos));
    QVERIFY(e.entorno.mensajes().mostrados.isEmpty());
    TFrmSelHabDesc::abreLibro() = [](const QString &) { return false; };
    sel.BtnExcel->click();
    QCOMPARE(e.entorno.mensajes().ultimo(), QStringLiteral("Este equipo no contiene Sistema Excel"));
    TFrmSelHabDesc::abreLibro() = anterior;
}

QTEST_MAIN(TestMovimientosVentanas)
#include "test_movimientos_ventanas.moc"
