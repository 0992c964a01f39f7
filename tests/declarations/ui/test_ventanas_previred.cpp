// The Previred screen, the code-list editor and the lists the installation
// supplies, driven headless by object name with recorded messages.
#include "app/despachador.h"
#include "app/pantallas_previred.h"
#include "core/configuracion.h"
#include "core/listas_previred.h"
#include "declarations/codigos_previred.h"
#include "declarations/ui/codigos_previred_ventana.h"
#include "declarations/ui/previred_ventana.h"
#include "platform/ini/archivo_ini.h"
#include "platform/widgets/modelo_datos.h"
#include "../mes_previred.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

QStringList filasGrilla(TFrmPreviRed &f)
{
    QStringList r;
    for (int i = 0; i < f.qryPreviRedGrid->rowCount(); ++i)
        r << f.qryPreviRedGrid->valor(i, "numlinea").toString() + ":" + f.qryPreviRedGrid->valor(i, "per_numrut").toString() +
                 ":" + f.qryPreviRedGrid->valor(i, "tipo_linea").toString();
    return r;
}

QByteArray lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void tresLineas(const QString &mes)
{
    inserta(mes, "previred", {{"numlinea", 2}, {"per_numrut", 7.0}, {"tipo_linea", "01"}, {"linea", "2"}});
    inserta(mes, "previred", {{"numlinea", 1}, {"per_numrut", 7.0}, {"tipo_linea", "00"}, {"linea", "1"}});
    inserta(mes, "previred", {{"numlinea", 3}, {"per_numrut", 5.0}, {"tipo_linea", "00"}, {"linea", "1"}});
}

void escribeSeccion(const QString &seccion, const QStringList &claves)
{
    ini::ArchivoIni(estado::CarpetaDatos + "/PreviRed.cfg").modifica([&](ini::ContenidoIni &c) {
        for (int i = 0; i < claves.size(); ++i)
            c.fija(seccion, claves[i], QString::number(i + 7));
    });
}

} // namespace

class TestVentanasPrevired : public QObject {
    Q_OBJECT
private slots:
    void tablaConLineasSeMuestraSinPreguntar();
    void tablaVaciaPreguntaAntesDeConstruir();
    void recalcularCanceladoNoCambiaNada();
    void codigoFaltanteCanceladoDejaLaTabla();
    void eliminarRenumera();
    void crearArchivo();
    void pantallasRegistradas();

    void editorAgregaYModifica();
    void editorMovimientoPersonal_data();
    void editorMovimientoPersonal();
    void editorEliminar();
    void editorNoReescribeCodigosCcaf1();
    void listasDeInstalacion();
};

void TestVentanasPrevired::tablaConLineasSeMuestraSinPreguntar()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    tresLineas(c.Mes);
    TFrmPreviRed f;
    f.FormCreate();
    QVERIFY(e.mensajes().mostrados.isEmpty());
    QCOMPARE(filasGrilla(f), QStringList({"3:5:00", "1:7:00", "2:7:01"}));
}

void TestVentanasPrevired::tablaVaciaPreguntaAntesDeConstruir()
{
    EntornoPrueba e;
    prueba::creaMesPrevired(e);
    {
        e.mensajes().responde(IdNo);
        TFrmPreviRed f;
        f.FormCreate();
        QCOMPARE(e.mensajes().ultimo(), QString("Este proceso puede tardar varios minutos\r¿Desea continuar?"));
        QCOMPARE(f.qryPreviRedGrid->rowCount(), 0);
    }
    e.mensajes().responde(IdYes);
    TFrmPreviRed f;
    f.FormCreate();
    QCOMPARE(filasGrilla(f), QStringList({"1:1234567:00"}));
    QCOMPARE(f.qryPreviRedGrid->valor(0, "per_apepat").toString(), QString("PEREZ"));
}

void TestVentanasPrevired::recalcularCanceladoNoCambiaNada()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    tresLineas(c.Mes);
    TFrmPreviRed f;
    f.FormCreate();
    e.mensajes().responde(IdCancel);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    QVERIFY(e.mensajes().ultimo().startsWith("Señor Usuario, este proceso hará que se\reliminen"));
    QCOMPARE(filasGrilla(f), QStringList({"3:5:00", "1:7:00", "2:7:01"}));
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    QCOMPARE(filasGrilla(f), QStringList({"1:1234567:00"}));
}

void TestVentanasPrevired::codigoFaltanteCanceladoDejaLaTabla()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e, "LOS ANDES");
    tresLineas(c.Mes);
    int abiertos = 0;
    TFrmPreviRed f(nullptr, [&](const previred::CodigoFaltante &) { ++abiertos; });
    f.FormCreate();
    e.mensajes().responde(IdOk);       // rebuild
    e.mensajes().responde(IdCancel);   // the CCAF code question
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("Señor usuario debe ingresar el código de PreviRed para la CCAF"));
    QCOMPARE(abiertos, 0);
    QCOMPARE(filasGrilla(f), QStringList({"3:5:00", "1:7:00", "2:7:01"}));
}

void TestVentanasPrevired::eliminarRenumera()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    tresLineas(c.Mes);
    TFrmPreviRed f;
    f.FormCreate();
    f.DBGrid1->selectRow(2);
    e.mensajes().responde(IdCancel);
    QTest::mouseClick(f.BtnEliminar, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("¿ Elimina este empleado ?"));
    QCOMPARE(f.qryPreviRedGrid->rowCount(), 3);
    f.DBGrid1->selectRow(2);
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f.BtnEliminar, Qt::LeftButton);
    QCOMPARE(filasGrilla(f), QStringList({"1:5:00", "2:7:00"}));
}

void TestVentanasPrevired::crearArchivo()
{
    EntornoPrueba e;
    const auto c = prueba::creaMesPrevired(e);
    e.mensajes().responde(IdYes);
    TFrmPreviRed f;
    f.FormCreate();
    QString sugerido;
    f.eligeDestino = [&](const QString &s) {
        sugerido = s;
        return QString();
    };
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    QCOMPARE(sugerido, QString("PreviRed001042004.txt"));
    QVERIFY(!QFile::exists(c.Mes + "/PreviRed.txt"));

    const QString destino = e.carpeta() + "/salida.txt";
    f.eligeDestino = [&](const QString &) { return destino; };
    const int antes = e.mensajes().mostrados.size();
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    QCOMPARE(e.mensajes().mostrados.size(), antes);   // success stays silent
    const QByteArray escrito = lee(destino);
    QCOMPARE(escrito.size(), 863);
    QVERIFY(escrito.startsWith("000012345678PEREZ"));
    QCOMPARE(lee(c.Mes + "/PreviRed.txt"), escrito);

    // A value that breaks the layout is reported and nothing is replaced.
    db::Consulta(c.Mes, "update previred set per_apepat = 'UNA LINEA' || char(13) || 'ROTA'").ejecuta();
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    QVERIFY(e.mensajes().ultimo().contains("per_apepat"));
    QCOMPARE(lee(destino), escrito);
}

void TestVentanasPrevired::pantallasRegistradas()
{
    RegistraPantallasPrevired();
    QVERIFY(registroPantallas().registrada("TFrmPreviRed"));
    QVERIFY(registroPantallas().registrada("TFrmModCodPreviRed"));
}

void TestVentanasPrevired::editorAgregaYModifica()
{
    EntornoPrueba e;
    escribeSeccion("CCAF", {"01 LOS ANDES"});
    TFrmModCodPreviRed f("CCAF", 2, "Modifica CCAF");
    QCOMPARE(f.windowTitle(), QString("Modifica CCAF"));
    QVERIFY(!f.EdCodigo->isEnabled());
    for (const auto &[codigo, glosa] : {std::pair{"5", "LOS HEROES"}, std::pair{"2", "LA ARAUCANA"}}) {
        QTest::mouseClick(f.BtnAgregar, Qt::LeftButton);
        f.EdCodigo->setText(codigo);
        emit f.EdCodigo->editingFinished();
        f.EdGlosa->setText(glosa);
        emit f.EdGlosa->editingFinished();
    }
    const QStringList esperado{"01 LOS ANDES", "05 LOS HEROES", "02 LA ARAUCANA"};
    QCOMPARE(PreviRedCfg().lista("CCAF"), esperado);
    QCOMPARE(PreviRedCfg().codigo("CCAF", "01 LOS ANDES"), QString("0"));
    QCOMPARE(PreviRedCfg().codigo("CCAF", "02 LA ARAUCANA"), QString("2"));

    f.ListBox1->setCurrentRow(1);
    QTest::mouseClick(f.BtnModificar, Qt::LeftButton);
    QCOMPARE(f.EdCodigo->text(), QString("05"));
    QCOMPARE(f.EdGlosa->text(), QString("LOS HEROES"));
    f.EdGlosa->setText("LOS HÉROES");
    emit f.EdGlosa->editingFinished();
    QCOMPARE(PreviRedCfg().lista("CCAF"), QStringList({"01 LOS ANDES", "05 LOS HÉROES", "02 LA ARAUCANA"}));

    // An empty description stores nothing.
    QTest::mouseClick(f.BtnAgregar, Qt::LeftButton);
    f.EdCodigo->setText("9");
    f.EdGlosa->setText("");
    emit f.EdGlosa->editingFinished();
    QCOMPARE(PreviRedCfg().lista("CCAF").size(), 3);
}

void TestVentanasPrevired::editorMovimientoPersonal_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("glosa");
    QTest::newRow("once") << "11 Otros movimientos" << "11" << "Otros movimientos";
    QTest::newRow("dos digitos") << "03 Subsidios" << "03" << "Subsidios";
    QTest::newRow("un digito") << "3 Subsidios" << "3" << "Subsidios";
}

void TestVentanasPrevired::editorMovimientoPersonal()
{
    QFETCH(QString, entrada);
    QFETCH(QString, codigo);
    QFETCH(QString, glosa);
    const auto p = previred::DivideEntrada("Movimiento Personal", 2, entrada);
    QCOMPARE(p.first, codigo);
    QCOMPARE(p.second, glosa);
}

void TestVentanasPrevired::editorEliminar()
{
    EntornoPrueba e;
    escribeSeccion("APV", {"003 CUPRUM", "005 HABITAT"});
    TFrmModCodPreviRed f("APV", 3, "Modifica APV");
    QTest::mouseClick(f.BtnEliminar, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("Debe seleccionar un dato"));
    QTest::mouseClick(f.BtnModificar, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("Debe seleccionar un dato"));
    f.ListBox1->setCurrentRow(0);
    e.mensajes().responde(IdCancel);
    QTest::mouseClick(f.BtnEliminar, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("¿Seguro de Eliminar este Registro?"));
    QCOMPARE(PreviRedCfg().codigo("APV", "003 CUPRUM"), QString("7"));
    f.ListBox1->setCurrentRow(0);
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f.BtnEliminar, Qt::LeftButton);
    QCOMPARE(PreviRedCfg().lista("APV"), QStringList({"005 HABITAT"}));
    QCOMPARE(PreviRedCfg().codigo("APV", "005 HABITAT"), QString("0"));
}

void TestVentanasPrevired::editorNoReescribeCodigosCcaf1()
{
    EntornoPrueba e;
    escribeSeccion("Codigo Caja CCAF1", {"01 EMPART"});
    TFrmModCodPreviRed f("Codigo Caja CCAF1", 2, "x");
    QVERIFY(!f.BtnAgregar->isEnabled());
    previred::GuardaLista("Codigo Caja CCAF1", {});
    QCOMPARE(PreviRedCfg().codigo("Codigo Caja CCAF1", "01 EMPART"), QString("7"));
}

void TestVentanasPrevired::listasDeInstalacion()
{
    EntornoPrueba e;
    escribeSeccion("APV", {"099 MI APV"});
    CompletaListasPreviRed(e.carpeta());
    // An existing list stays the clerk's.
    QCOMPARE(PreviRedCfg().lista("APV"), QStringList({"099 MI APV"}));
    // Missing ones arrive, holding every code the builder writes.
    const QStringList tipos = PreviRedCfg().lista("Tipo Linea");
    for (const char *c : {"00", "01", "03"})
        QVERIFY(std::any_of(tipos.begin(), tipos.end(), [&](const QString &k) { return k.startsWith(c); }));
    const QStringList movs = PreviRedCfg().lista("Movimiento Personal");
    for (const char *c : {"00 ", "01 ", "02 ", "03 ", "04 ", "07 ", "11 "})
        QVERIFY2(std::any_of(movs.begin(), movs.end(), [&](const QString &k) { return k.startsWith(c); }), c);
    const QStringList tramos = PreviRedCfg().lista("Tramo Familiar");
    QCOMPARE(tramos.size(), 4);
    QCOMPARE(PreviRedCfg().lista("TipoPago").value(0).left(2), QString("01"));
    QCOMPARE(PreviRedCfg().codigo("CCAF", "01 Los Andes"), QString("1"));
}

QTEST_MAIN(TestVentanasPrevired)
#include "test_ventanas_previred.moc"
