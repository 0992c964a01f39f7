// The INP and CCAF declaration screens, the commune entry and the
// labour-directorate certificate screen, driven headless by object name
// with recorded messages.
#include "app/despachador.h"
#include "app/pantallas_electronicas.h"
#include "core/configuracion.h"
#include "declarations/certificado_dt.h"
#include "declarations/ui/certificado_dt_ventana.h"
#include "declarations/ui/comuna_inp_ventana.h"
#include "declarations/ui/planilla_electronica_ventana.h"
#include "platform/ini/archivo_ini.h"
#include "../mes_previred.h"
#include "../linea_previred_mano.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

QStringList columna(ModeloDatos *m, const QString &campo)
{
    QStringList r;
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->valor(i, campo).toString();
    return r;
}

QByteArray lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void comunas(const QStringList &claves)
{
    ini::ArchivoIni(estado::CarpetaDatos + "/PreviRed.cfg").modifica([&](ini::ContenidoIni &c) {
        for (int i = 0; i < claves.size(); ++i)
            c.fija("Comuna INP", claves[i], QString::number(i));
    });
}

nomina::CarpetasMes mes(EntornoPrueba &e)
{
    const nomina::CarpetasMes c = prueba::creaMesPrevired(e);
    db::Consulta(c.Mes, "update personal set AFP_CODIGO = '01'").ejecuta();
    estado::Empresa.RutEmpresa = "76123456-7";
    return c;
}

} // namespace

class TestVentanasElectronicas : public QObject {
    Q_OBJECT
private slots:
    void inpPreguntaYPideComuna();
    void inpRechazoNoEscribe();
    void eliminarQuitaLasLineasDelRut();
    void recalcularCanceladoNoCambiaNada();
    void crearArchivoConCopia();
    void comunaDesdeLaLista();
    void certificadoCargaYGuarda();
    void certificadoSinPreviRed();
    void pantallasRegistradas();
};

void TestVentanasElectronicas::inpPreguntaYPideComuna()
{
    EntornoPrueba e;
    mes(e);
    int pedidas = 0;
    QString respuesta;
    e.mensajes().responde(IdNo);
    TFrmINPElectro f(nullptr, {}, [&] { ++pedidas; return respuesta; });
    f.FormCreate();
    QCOMPARE(e.mensajes().ultimo(), QString("Este proceso puede tardar varios minutos\r¿Desea continuar?"));
    QCOMPARE(f.qryPreviRed->rowCount(), 0);
    QVERIFY(f.SpeedButton5->isHidden());
    QCOMPARE(f.SpeedButton3->text(), QString("&INP"));

    // "&Recalcular" builds it; a cancelled commune entry builds nothing.
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    QCOMPARE(pedidas, 1);
    QCOMPARE(f.qryPreviRed->rowCount(), 0);
    respuesta = "13031";
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    QCOMPARE(columna(f.qryPreviRed, "per_numrut"), QStringList{"1234567"});
    QCOMPARE(columna(f.qryPreviRed, "cod_comuna"), QStringList{"13031"});
}

void TestVentanasElectronicas::inpRechazoNoEscribe()
{
    EntornoPrueba e;
    const auto c = mes(e);
    db::Consulta(c.Mes, "update personal set ISA_CODIGO = 'X'").ejecuta();
    e.mensajes().responde(IdYes);
    TFrmINPElectro f(nullptr, {}, [] { return QString("13031"); });
    f.FormCreate();
    QVERIFY2(e.mensajes().ultimo().contains("PEREZ") && e.mensajes().ultimo().contains("Isapre (X)"),
             qPrintable(e.mensajes().ultimo()));
    QCOMPARE(f.qryPreviRed->rowCount(), 0);
}

void TestVentanasElectronicas::eliminarQuitaLasLineasDelRut()
{
    EntornoPrueba e;
    const auto c = mes(e);
    db::creaTabla(c.Mes, "CCAFLA", ColumnasTabla("CCAFLA"));
    for (const char *rut : {"05-1", "07-1", "05-1"})
        prueba::insertaFila(c.Mes, "ccafla", {{"caj_rut", rut}});
    TFrmCCAFLosAndes f;
    f.FormCreate();
    QVERIFY(e.mensajes().mostrados.isEmpty());
    QCOMPARE(columna(f.qryPreviRed, "caj_rut"), QStringList({"05-1", "05-1", "07-1"}));
    f.DBGrid1->selectRow(1);
    e.mensajes().responde(IdCancel);
    f.Eliminar1Click();
    QCOMPARE(f.qryPreviRed->rowCount(), 3);
    e.mensajes().responde(IdOk);
    f.Eliminar1Click();
    QCOMPARE(e.mensajes().ultimo(), QString("¿ Elimina este empleado ?"));
    QCOMPARE(columna(f.qryPreviRed, "caj_rut"), QStringList{"07-1"});
}

void TestVentanasElectronicas::recalcularCanceladoNoCambiaNada()
{
    EntornoPrueba e;
    const auto c = mes(e);
    db::creaTabla(c.Mes, "CCAF1", ColumnasTabla("CCAF1"));
    prueba::insertaFila(c.Mes, "ccaf1", {{"per_numrut", "99"}});
    TFrmCCAFAraucana f;
    f.FormCreate();
    QVERIFY(f.SpeedButton5->isVisibleTo(&f));
    e.mensajes().responde(IdCancel);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    QVERIFY(e.mensajes().ultimo().startsWith("Señor Usuario, este proceso hará que se\reliminen"));
    QCOMPARE(columna(f.qryPreviRed, "per_numrut"), QStringList{"99"});
    e.mensajes().responde(IdOk);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    QCOMPARE(columna(f.qryPreviRed, "per_numrut"), QStringList{"012345678"});
}

void TestVentanasElectronicas::crearArchivoConCopia()
{
    EntornoPrueba e;
    const auto c = mes(e);
    e.mensajes().responde(IdYes);
    TFrmCCAFAraucana f;
    f.FormCreate();
    QString sugerido;
    const QString destino = e.subcarpeta("docs") + "/ccaf.r01";
    f.eligeDestino = [&](const QString &s) { sugerido = s; return QString(); };
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    QCOMPARE(sugerido, QString("ccaf001042004.r01"));
    QVERIFY(!QFile::exists(QDir(c.Mes).filePath("Ccaf1.r01")));
    f.eligeDestino = [&](const QString &) { return destino; };
    const int antes = e.mensajes().mostrados.size();
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    QCOMPARE(e.mensajes().mostrados.size(), antes);   // success is silent
    QCOMPARE(lee(destino).size(), 657 + 2);
    QCOMPARE(lee(QDir(c.Mes).filePath("Ccaf1.r01")), lee(destino));
}

void TestVentanasElectronicas::comunaDesdeLaLista()
{
    EntornoPrueba e;
    comunas({"13101 SANTIAGO"});
    int ediciones = 0;
    TFrmIngComuna f(nullptr, [&] {
        ++ediciones;
        comunas({"13101 SANTIAGO", "13031 BUIN"});
    });
    QCOMPARE(f.ComboBox1->count(), 1);
    f.SpeedButton1Click();
    QCOMPARE(ediciones, 1);
    QCOMPARE(f.ComboBox1->count(), 2);   // the list is read again after the editor
    f.ComboBox1->setCurrentIndex(f.ComboBox1->findText("13031 BUIN"));
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QCOMPARE(estado::ComunaElegida, QString("13031"));
    QCOMPARE(f.result(), int(QDialog::Accepted));

    ini::ArchivoIni(estado::CarpetaDatos + "/PreviRed.cfg").modifica([](ini::ContenidoIni &c) { c.borraSeccion("Comuna INP"); });
    TFrmIngComuna vacia;
    QTest::mouseClick(vacia.BitBtn1, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("Debe ingresar la comuna"));
}

void TestVentanasElectronicas::certificadoCargaYGuarda()
{
    EntornoPrueba e;
    const auto c = mes(e);
    QByteArray perez = une(camposFila1());
    perez.replace(0, 12, "000012345678");   // 1234567-8, PEREZ of the month
    QByteArray malo = perez;
    malo[103] = ' ';
    QByteArray otra = une(camposFila1());
    otra.replace(841, 3, "002");
    QFile p(QDir(c.Mes).filePath("PreviRed.txt"));
    QVERIFY(p.open(QIODevice::WriteOnly));
    p.write(perez + malo + otra + une(camposFila1()));
    p.close();

    TFrmCertificadoDT f;
    f.FormCreate();
    QCOMPARE(f.RxMem->rowCount(), 3);
    QVERIFY2(e.mensajes().ultimo().endsWith(": 2"), qPrintable(e.mensajes().ultimo()));
    QVERIFY(!(f.RxMem->flags(f.RxMem->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(f.RxMem->flags(f.RxMem->index(0, 106)) & Qt::ItemIsEditable);

    // Typed totals are numbers; "Agrega Haber" overwrites them.
    QVERIFY(!f.RxMem->setData(f.RxMem->index(1, 106), "ABC", Qt::EditRole));
    QVERIFY(e.mensajes().ultimo().contains("número"));
    QVERIFY(f.RxMem->setData(f.RxMem->index(1, 106), "1234", Qt::EditRole));
    QTest::mouseClick(f.SpeedButton5, Qt::LeftButton);
    QCOMPARE(f.RxMem->data(f.RxMem->index(0, 106), Qt::DisplayRole).toString(), QString("300000"));
    QCOMPARE(f.RxMem->data(f.RxMem->index(1, 106), Qt::DisplayRole).toString(), QString("0"));

    // Deleting the second line renumbers the rest.
    f.DBGrid1->selectRow(1);
    e.mensajes().responde(IdOk);
    f.Eliminar1Click();
    QCOMPARE(e.mensajes().ultimo(), QString("¿Seguro de Eliminar esta línea?"));
    QCOMPARE(f.RxMem->rowCount(), 2);
    QCOMPARE(f.RxMem->data(f.RxMem->index(1, 0), Qt::DisplayRole).toInt(), 2);

    const QString destino = e.subcarpeta("docs") + "/PreviRed.txt";
    f.eligeDestino = [&](const QString &s) {
        return s == "PreviRed" ? destino : QString();
    };
    f.Guardarenformato106camposporposicin1Click();
    const QByteArray archivo = lee(destino);
    QCOMPARE(archivo.size(), 2 * (872 + 2));
    QCOMPARE(archivo.left(861), perez.left(861));
    QCOMPARE(archivo.mid(861, 11), QByteArray("00000300000"));
    f.Guardarenformato106campoconseparador1Click();
    QCOMPARE(lee(destino).count(';'), 2 * 105);
}

void TestVentanasElectronicas::certificadoSinPreviRed()
{
    EntornoPrueba e;
    mes(e);
    TFrmCertificadoDT f;
    f.FormCreate();
    QVERIFY(e.mensajes().ultimo().startsWith("No existe el archivo PreviRed.txt"));
    QCOMPARE(f.RxMem->rowCount(), 0);
    f.SpeedButton5Click();   // nothing to add
}

void TestVentanasElectronicas::pantallasRegistradas()
{
    RegistraPantallasElectronicas();
    for (const char *n : {"TFrmINPElectro", "TFrmCCAFAraucana", "TFrmCCAFLosAndes", "TFrmCertificadoDT", "TFrmIngComuna"})
        QVERIFY2(registroPantallas().registrada(n), n);
}

QTEST_MAIN(TestVentanasElectronicas)
#include "test_ventanas_electronicas.moc"
