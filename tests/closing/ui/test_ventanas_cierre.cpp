// The month-closing screen: the workstation and date checks, the request for
// the month's UF and UTM, and the outcome shown.

#include "app/despachador.h"
#include "app/pantallas_cierre.h"
#include "closing/ui/cierre_mes_ventana.h"
#include "closing/preparacion_respaldo.h"
#include "closing/ui/respaldo_ventanas.h"
#include "core/configuracion.h"
#include "core/periodo_trabajo.h"
#include "core/ui/ayuda.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/os/equipo.h"
#include "platform/os/escritura_archivo.h"

#include "closing/empresa_cierre.h"
#include "support/aplicacion_prueba.h"
#include "support/casa_prueba.h"
#include "support/disco_lleno.h"

#include <QApplication>
#include <QFrame>
#include <QRegularExpression>
#include <QTimer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace prueba_cierre;

namespace {
// What the closing's bar shows, in percent.
int porcentaje(const QProgressBar *barra)
{
    return int(100 * qint64(barra->value() - barra->minimum()) / qMax(1, barra->maximum() - barra->minimum()));
}
} // namespace

class TestVentanasCierre : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { equipo::fijaSondaNombre({}); }
    void fueraDeRedSinAviso();
    void otroEquipoEnLaEmpresa_data();
    void otroEquipoEnLaEmpresa();
    void otroEquipoEntraMientrasSePreguntaUfUtm();
    void discoLlenoEnEmpresaCfg();
    void barraLlenaAlCerrar_data();
    void barraLlenaAlCerrar();
    void fechaDelComputador_data();
    void fechaDelComputador();
    void pideUfYUtm_data();
    void pideUfYUtm();
    void basePerdidaAntesDeTeclear();
    void respaldaYRecuperaDesdeLasPantallas();
    void recuperacionNoConfirmada();
    void recuperacionDeRespaldoCortado();
    void respaldoGeneral_data();
    void respaldoGeneral();
    void respaldoEnDiscoLleno_data();
    void respaldoEnDiscoLleno();
    void respaldoRechazadoEnUnMensaje_data();
    void respaldoRechazadoEnUnMensaje();
    void respaldoEnCarpetaQueNoExiste_data();
    void respaldoEnCarpetaQueNoExiste();
    void explicacionSeDesplaza();
    void cierreGeneral();
    void cierreConTablaImpuestoVacia_data();
    void cierreConTablaImpuestoVacia();
    void cierreGeneralOtroEquipoEntraMientrasPregunta();
    void cierreGeneralSeDetiene();
    void respaldoEnDiscoExtraible_data();
    void respaldoEnDiscoExtraible();
    void respaldoAfpIsapreEnDocumentos();
    void pantallasRegistradas();
    void enterEnCarpetaVaAlCampoSiguiente();
};

void TestVentanasCierre::fueraDeRedSinAviso()
{
    EntornoPrueba e;
    creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    TFrmCierre v;
    v.show();
    QVERIFY(!v.Bevel1->isVisible());
    QVERIFY(v.BtnAceptar->isVisible());
    QVERIFY(!v.BtnCerrar->isVisible());
    QCOMPARE(v.windowTitle(), QString("Cierre de Mes"));
}

void TestVentanasCierre::otroEquipoEnLaEmpresa_data()
{
    QTest::addColumn<QString>("empresaOtro");
    QTest::addColumn<bool>("cierra");
    QTest::newRow("misma empresa") << "Empresa=001-COMERCIAL" << false;
    QTest::newRow("otra empresa") << "Empresa=002-OTRA" << true;
    QTest::newRow("sin empresa") << "Empresa=*" << true;
    QTest::newRow("sin clave") << "" << true;
}

void TestVentanasCierre::otroEquipoEnLaEmpresa()
{
    QFETCH(QString, empresaOtro);
    QFETCH(bool, cierra);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    estado::TrabajaEnRed = true;
    equipo::fijaSondaNombre([] { return std::optional<QString>("caja1"); });
    escribe(e.carpeta() + "REGUSERS.REG",
            ("[Reg_Users]\nCAJA2=CAJA2\n[CAJA2]\n" + empresaOtro + "\n").toUtf8());
    TFrmCierre v;
    v.hoy = [] { return QDate(2004, 5, 2); };
    v.show();
    QVERIFY(v.Bevel1->isVisible());
    v.BtnAceptar->click();
    QCOMPARE(e.mensajes().contiene("Existe a lo menos un usuario conectado"), !cierra);
    QCOMPARE(EmpresaCfg(emp.carpeta).cierresMes(2004, 4), cierra);
    QCOMPARE(v.BtnAceptar->isVisible(), !cierra);
    if (cierra) {
        QVERIFY(!v.Bevel1->isVisible());
        QCOMPARE(v.Label2->text(), QString("Mes Cerrado en forma satisfactoria"));
    }
    // This workstation registered itself all the same.
    QCOMPARE(RegUsersReg().empresaDeEquipo("CAJA1").left(3), QString("001"));
}

// The parameter screen may wait for the clerk while another workstation
// selects the company: the check is made again just before the closing, and
// the screen stays ready to try again.
void TestVentanasCierre::otroEquipoEntraMientrasSePreguntaUfUtm()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 12, {empleado("01234567-8", "PEREZ", "JUAN")});
    db::Consulta(emp.mes, "update fijos set UTM = '0'").ejecuta();
    estado::TrabajaEnRed = true;
    equipo::fijaSondaNombre([] { return std::optional<QString>("caja1"); });
    TFrmCierre v;
    v.hoy = [] { return QDate(2005, 1, 3); };
    v.abreParametros = [&](QWidget *, int) {
        escribe(e.carpeta() + "REGUSERS.REG", "[Reg_Users]\nCAJA1=CAJA1\nCAJA2=CAJA2\n[CAJA1]\nEmpresa=001\n"
                                              "[CAJA2]\nEmpresa=001-COMERCIAL\n");
        db::Consulta(emp.mes, "update fijos set UTM = '30,500'").ejecuta();
        return true;
    };
    e.mensajes().responde(IdOk);
    v.show();
    v.BtnAceptar->click();
    QVERIFY(e.mensajes().contiene("Existe a lo menos un usuario conectado"));
    QVERIFY(!EmpresaCfg(emp.carpeta).cierresMes(2004, 12));
    QVERIFY(v.BtnAceptar->isVisible() && v.BtnAceptar->isEnabled());
    QVERIFY(v.BtnCancelar->isEnabled());
    QVERIFY(!v.BtnCerrar->isVisible());
}

// Empresa.cfg cannot be written after the tables committed: the screen
// shows why and that the month was not closed, never that it was.
void TestVentanasCierre::discoLlenoEnEmpresaCfg()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString cfg = QFileInfo(emp.carpeta + "/Empresa.cfg").absoluteFilePath();
    archivo::PruebaEscritura = [cfg](const QString &ruta, qint64, qint64) { return QFileInfo(ruta).absoluteFilePath() != cfg; };
    TFrmCierre v;
    v.hoy = [] { return QDate(2004, 5, 2); };
    v.show();
    v.BtnAceptar->click();
    archivo::PruebaEscritura = {};
    QVERIFY(e.mensajes().ultimo().startsWith("No se pudo guardar el archivo " + QDir::toNativeSeparators(cfg)
                                             + ": el disco está lleno."));
    QVERIFY(e.mensajes().ultimo().contains("El cierre no terminó"));
    QCOMPARE(v.Label2->text(), QString("      Este mes no fue cerrado     "));
    // Every step but the last was done: the bar must not say it all was.
    QVERIFY(v.GgProgreso->isVisible());
    QCOMPARE(porcentaje(v.GgProgreso), 0);
    QCOMPARE(estado::Periodo, emp.periodo);
    QVERIFY(!EmpresaCfg(emp.carpeta).cierresMes(2004, 4));
}

// A closing that succeeded shows its bar full, however few steps reported
// their progress (a month reopened for changes, closed again by the closing
// itself, reports none past its start).
void TestVentanasCierre::barraLlenaAlCerrar_data()
{
    QTest::addColumn<int>("empleados");
    QTest::addColumn<bool>("reabierto");
    QTest::newRow("con empleados") << 2 << false;
    QTest::newRow("sin empleados") << 0 << false;
    QTest::newRow("mes reabierto y cerrado otra vez") << 2 << true;
}

void TestVentanasCierre::barraLlenaAlCerrar()
{
    QFETCH(int, empleados);
    QFETCH(bool, reabierto);
    EntornoPrueba e;
    QList<QVariantMap> personal;
    if (empleados > 0)
        personal = {empleado("01234567-8", "PEREZ", "JUAN"), empleado("02345678-9", "SOTO", "ANA")};
    const Empresa emp = creaEmpresa(e, 2004, 4, personal);
    if (reabierto) {
        cierre::EjecutaCierreMes("001", emp.periodo, {});
        QCOMPARE(ReabreMes(2004, 4), ResultadoReapertura::Reabierto);
        QCOMPARE(EmpresaCfg(emp.carpeta).periodoMensual(), QString("04"));
        estado::Periodo = emp.periodo;   // as the main window reads it back
    }
    TFrmCierre v;
    v.hoy = [] { return QDate(2004, 5, 2); };
    v.show();
    v.BtnAceptar->click();
    QVERIFY(EmpresaCfg(emp.carpeta).cierresMes(2004, 4));
    QCOMPARE(estado::Periodo.MesNum, 5);
    QCOMPARE(v.Label2->text(), QString("Mes Cerrado en forma satisfactoria"));
    QVERIFY(v.GgProgreso->isVisible());
    QCOMPARE(porcentaje(v.GgProgreso), 100);
}

void TestVentanasCierre::fechaDelComputador_data()
{
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<bool>("cierra");
    QTest::newRow("enero siguiente") << QDate(2005, 1, 3) << true;
    QTest::newRow("el mismo mes") << QDate(2004, 12, 31) << true;
    QTest::newRow("noviembre") << QDate(2004, 11, 30) << false;
    QTest::newRow("año anterior") << QDate(2003, 12, 31) << false;
}

void TestVentanasCierre::fechaDelComputador()
{
    QFETCH(QDate, hoy);
    QFETCH(bool, cierra);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 12, {empleado("01234567-8", "PEREZ", "JUAN")});
    TFrmCierre v;
    v.hoy = [hoy] { return hoy; };
    v.show();
    v.BtnAceptar->click();
    QCOMPARE(e.mensajes().contiene("Para cerrar mes la fecha del computador debe ser mayor"), !cierra);
    QCOMPARE(EmpresaCfg(emp.carpeta).cierresMes(2004, 12), cierra);
    QCOMPARE(estado::Periodo.AnoNum, cierra ? 2005 : 2004);
}

void TestVentanasCierre::pideUfYUtm_data()
{
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("guarda");
    QTest::addColumn<bool>("cierra");
    QTest::newRow("cancela la pregunta") << IdCancel << false << false;
    QTest::newRow("no guarda los parámetros") << IdOk << false << false;
    QTest::newRow("guarda los parámetros") << IdOk << true << true;
}

void TestVentanasCierre::pideUfYUtm()
{
    QFETCH(int, respuesta);
    QFETCH(bool, guarda);
    QFETCH(bool, cierra);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 12, {empleado("01234567-8", "PEREZ", "JUAN")});
    db::Consulta(emp.mes, "update fijos set UTM = '0'").ejecuta();
    TFrmCierre v;
    v.hoy = [] { return QDate(2005, 1, 3); };
    int pagina = -1;
    v.abreParametros = [&](QWidget *, int p) {
        pagina = p;
        if (guarda) {
            db::Consulta(emp.mes, "update fijos set UTM = '30,500'").ejecuta();
        }
        return guarda;
    };
    e.mensajes().responde(respuesta);
    v.show();
    v.BtnAceptar->click();
    QCOMPARE(e.mensajes().mostrados.first().texto,
             QString(" Señor usuario, por favor ingrese valores de U.F. y U.T.M. del mes de ENERO !!!"));
    QCOMPARE(pagina, respuesta == IdOk ? 1 : -1);
    QCOMPARE(EmpresaCfg(emp.carpeta).cierresMes(2004, 12), cierra);
    QCOMPARE(v.Label2->text(), cierra ? QString("Mes Cerrado en forma satisfactoria") : QString("      Este mes no fue cerrado     "));
    QCOMPARE(porcentaje(v.GgProgreso), cierra ? 100 : 0);
    QVERIFY(v.BtnCerrar->isVisible());
    if (cierra)
        QCOMPARE(valor(emp.mes, "select UTM12 from fijos").toString(), QString("30500"));
    // Enter on the finished screen closes it.
    QTest::keyClick(&v, Qt::Key_Return);
    QVERIFY(!v.isVisible());
    QCOMPARE(v.result(), int(QDialog::Accepted));
}

// A lost year is said before the clerk types the month's U.F. and U.T.M.
// for a closing that would be refused anyway.
void TestVentanasCierre::basePerdidaAntesDeTeclear()
{
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 12, {empleado("01234567-8", "PEREZ", "JUAN")});
    db::Consulta(emp.mes, "update fijos set UTM = '0'").ejecuta();
    const QString anio = emp.carpeta + "/Periodo2004";
    QVERIFY(DanaBase(anio, DanoBase::Vacia));
    TFrmCierre v;
    v.hoy = [] { return QDate(2005, 1, 3); };
    bool abierta = false;
    v.abreParametros = [&](QWidget *, int) { return abierta = true; };
    v.show();
    v.BtnAceptar->click();
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QVERIFY2(e.mensajes().mostrados.first().texto.contains("Periodo2004"), qPrintable(e.mensajes().mostrados.first().texto));
    QVERIFY(!abierta);
    QVERIFY(!EmpresaCfg(emp.carpeta).cierresMes(2004, 12));
    QCOMPARE(QFileInfo(db::archivoBase(anio)).size(), 0);
}

void TestVentanasCierre::respaldaYRecuperaDesdeLasPantallas()
{
    CasaPrueba casa;
    QVERIFY(QDir().mkpath(casa.documentos()));
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    estado::Empresa.NombreEmpresa = "COMERCIAL";
    estado::Empresa.RutEmpresa = "1-9";
    const QString destino = e.subcarpeta("Usb");
    {
        TFrmBackUp v;
        QCOMPARE(v.windowTitle(), QString("Respaldar Información"));
        // Proposed outside the data folder: the user's documents.
        QCOMPARE(v.EdCarpeta->text(), QDir::toNativeSeparators(casa.documentos()));
        v.EdCarpeta->setText(destino);
        QVERIFY(!v.ChkVolumenes->isEnabled());   // not removable media
        QTest::keyClicks(v.EdDescripcion, "ma@rzo\\");
        QCOMPARE(v.EdDescripcion->text(), QString("MARZO"));
        v.BtnIniciar->click();
        // It names the folder the archive went into: "Respaldo" in the one chosen.
        QCOMPARE(e.mensajes().ultimo(), "Respaldo terminado exitosamente.\rEl respaldo RE_001.BCK quedó en la carpeta "
                                            + QDir::toNativeSeparators(QDir(destino).absolutePath() + "/Respaldo") + ".");
        QCOMPARE(e.mensajes().mostrados.last().tipo, TipoMensaje::Informacion);
        QCOMPARE(v.Progreso->value(), 100);
        QVERIFY(v.EdDescripcion->text().isEmpty());
        // Help says what every screen says.
        v.BtnAyuda->click();
        QCOMPARE(e.mensajes().ultimo(), TextoAyudaNoInstalada);
    }
    QVERIFY(QFile::exists(destino + "/Respaldo/RE_001.BCK"));

    db::Consulta(emp.mes, "delete from personal").ejecuta();
    TFrmRestore r;
    QCOMPARE(r.windowTitle(), QString("Recuperar Información"));
    // Opening lists the folder the last backup went into, and makes no folder.
    QCOMPARE(r.EdCarpeta->text(), QDir::toNativeSeparators(QDir(destino).absolutePath() + "/Respaldo"));
    QVERIFY(!QDir(e.carpeta() + "Respaldo").exists());
    QVERIFY(!QDir(casa.documentos() + "/Respaldo").exists());
    // The folder is typed in; Enter goes on to the list of its archives.
    r.show();
    QApplication::setActiveWindow(&r);
    QVERIFY(QTest::qWaitForWindowActive(&r));
    QVERIFY(!r.BtnIniciar->isEnabled());
    r.EdCarpeta->setFocus();
    r.EdCarpeta->clear();
    QTest::keyClicks(r.EdCarpeta, destino + "/Respaldo");
    QTest::keyClick(r.EdCarpeta, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(r.LstArchivos));
    QCOMPARE(r.EdEmpresaActiva->text(), QString("1-9 COMERCIAL"));
    QCOMPARE(r.LstArchivos->count(), 1);
    r.LstArchivos->setCurrentRow(0);
    QVERIFY(r.BtnIniciar->isEnabled());
    QCOMPARE(r.EdDescripcion->text(), QString("MARZO"));
    // The date and time as the program shows them: day first, 24 hours.
    QVERIFY2(QRegularExpression("^COMERCIAL \\[1-9\\], [0-3][0-9]/[01][0-9]/20[0-9][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$")
                 .match(r.MemoEmpresa->toPlainText())
                 .hasMatch(),
             qPrintable(r.MemoEmpresa->toPlainText()));
    r.BtnIniciar->click();
    // Before the question the clerk reads what will happen: the month the
    // company will work in, and the folder its present data goes to.
    const auto aviso = std::find_if(e.mensajes().mostrados.begin(), e.mensajes().mostrados.end(), [](const SolicitudMensaje &m) {
        return m.texto.startsWith("Se va a recuperar el respaldo:\r\rCOMERCIAL [1-9], ");
    });
    QVERIFY(aviso != e.mensajes().mostrados.end());
    const QString datos = QDir::toNativeSeparators(QDir(e.carpeta()).absolutePath());
    const QRegularExpressionMatch queSucede =
        QRegularExpression("\r\ren la empresa:\r\r1-9 COMERCIAL\r\rLa empresa quedará tal como está en el respaldo, trabajando en "
                           "el mes de abril de 2004\\.\rLos datos que tiene ahora la empresa no se borrarán: se apartarán en la "
                           "carpeta (" + QRegularExpression::escape(datos + QDir::separator())
                           + "Empresa001\\.apartado-[0-9]{8}-[0-9]{6})\\.$")
            .match(aviso->texto);
    QVERIFY2(queSucede.hasMatch(), qPrintable(aviso->texto));
    const QString apartado = queSucede.captured(1);
    const auto exito = std::find_if(e.mensajes().mostrados.begin(), e.mensajes().mostrados.end(),
                                    [](const SolicitudMensaje &m) { return m.texto.startsWith("Recuperación terminada exitosamente."); });
    QVERIFY(exito != e.mensajes().mostrados.end());
    QCOMPARE(exito->texto, "Recuperación terminada exitosamente.\rLos datos que tenía la empresa antes de recuperar el respaldo no "
                           "se borraron: quedaron apartados en la carpeta " + apartado + ".");
    QCOMPARE(exito->tipo, TipoMensaje::Informacion);
    QCOMPARE(valor(QDir::fromNativeSeparators(apartado) + "/Periodo2004/Mes04", "select count(*) from personal").toInt(), 0);
    QCOMPARE(r.BtnCancelar->text(), QString("&Salir"));
    QCOMPARE(r.Progreso->value(), 100);
    QCOMPARE(valor(emp.mes, "select PER_NOMBRE from personal").toString(), QString("JUAN"));

    // A restore from another folder: the screen opens there next time.
    const QString otra = e.subcarpeta("Copias");
    QVERIFY(QFile::copy(destino + "/Respaldo/RE_001.BCK", otra + "/RE_001.BCK"));
    {
        TFrmRestore r2;
        r2.fijaCarpeta(otra);
        r2.show();
        r2.LstArchivos->setCurrentRow(0);
        r2.BtnIniciar->click();
        QCOMPARE(r2.BtnCancelar->text(), QString("&Salir"));
    }
    TFrmRestore r3;
    QCOMPARE(r3.EdCarpeta->text(), QDir::toNativeSeparators(QDir(otra).absolutePath()));
    QCOMPARE(r3.LstArchivos->count(), 1);
}

void TestVentanasCierre::recuperacionNoConfirmada()
{
    CasaPrueba casa;   // no documents folder: archives of earlier versions are found
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    QVERIFY(respaldo::RespaldaEmpresa("001", e.subcarpeta("Respaldo") + "/RE_001.BCK", "D@\\T", respaldo::NivelCompresion::clMax, 0, {}).ok());
    db::Consulta(emp.mes, "delete from personal").ejecuta();
    TFrmRestore r;
    r.show();
    r.LstArchivos->setCurrentRow(0);
    e.mensajes().responde(IdOk);
    e.mensajes().responde(IdNo);
    r.BtnIniciar->click();
    QCOMPARE(r.result(), int(QDialog::Rejected));
    QCOMPARE(valor(emp.mes, "select count(*) from personal").toInt(), 0);
    // The question says what it confirms, in its caption too.
    QCOMPARE(e.mensajes().mostrados.last().texto, QString("¿ Confirma la operación... ?"));
    QCOMPARE(e.mensajes().mostrados.last().titulo, QString("Recuperar Respaldo"));
}

// An archive cut in half (a copy that did not finish): the clerk reads
// which archive is damaged, where it breaks and that the company was not
// changed, with the bar empty, not full.
void TestVentanasCierre::recuperacionDeRespaldoCortado()
{
    CasaPrueba casa;
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(respaldo::RespaldaEmpresa("001", archivo, "D@\\T", respaldo::NivelCompresion::clMax, 0, {}).ok());
    const QByteArray entero = lee(archivo);
    escribe(archivo, entero.left(entero.size() / 2));
    db::Consulta(emp.mes, "delete from personal").ejecuta();

    // The bar as each message shows.
    struct ConBarra : RegistroMensajes {
        QProgressBar *barra = nullptr;
        QList<int> valores;
        int muestra(const SolicitudMensaje &s) override
        {
            valores << (barra ? barra->value() : -1);
            return RegistroMensajes::muestra(s);
        }
    };
    const auto registro = std::make_shared<ConBarra>();
    instalaServicioMensajes(registro);
    TFrmRestore r;
    registro->barra = r.Progreso;
    r.fijaCarpeta(e.carpeta() + "Respaldo");
    r.show();
    r.LstArchivos->setCurrentRow(0);
    registro->responde(IdOk);
    registro->responde(IdYes);
    r.BtnIniciar->click();
    QStringList textos;
    for (const SolicitudMensaje &m : registro->mostrados)
        textos << m.texto;
    // The warning, the question, and why it failed: once, not followed by
    // the general outcome.
    QCOMPARE(textos.size(), 3);
    QCOMPARE(textos[2], "El respaldo " + QDir::toNativeSeparators(QFileInfo(archivo).absoluteFilePath())
                            + " está dañado o incompleto: termina antes de tiempo, en el archivo "
                            + QDir::toNativeSeparators("Periodo2004/Mes04/tablas.sqlite")
                            + ".\rNo se recuperó nada: la empresa quedó como estaba.");
    QCOMPARE(registro->valores.mid(2), QList<int>({0}));
    QCOMPARE(r.Progreso->value(), 0);
    QCOMPARE(valor(emp.mes, "select count(*) from personal").toInt(), 0);
    instalaServicioMensajes(nullptr);
}

void TestVentanasCierre::respaldoGeneral_data()
{
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<QString>("eliminada");   // a company another workstation deleted after the list was read
    QTest::addColumn<QStringList>("mostrados");   // "@datos": the data folder
    const QString exito = "Respaldo terminado exitosamente.\rLos respaldos quedaron en la carpeta @datos/Disco/Respaldo.";
    QTest::newRow("tres empresas") << QStringList{"001", "002", "003"} << QString() << QStringList{exito};
    QTest::newRow("una con código inválido")
        << QStringList{"001", "002", "003", "12"} << QString()
        << QStringList{"No se respaldó la siguiente empresa: su código no es de tres dígitos.\rCódigo \"12\": EMPRESA 12", exito};
    QTest::newRow("una eliminada por otro equipo")
        << QStringList{"001", "002", "003"} << "002"
        << QStringList{"No se respaldaron las siguientes empresas:\rCódigo \"002\" (EMPRESA 002): No se encontraron los datos "
                       "de la empresa 002 en @datos/Empresa002: otro equipo pudo haberla eliminado o estar recuperándola. "
                       "No se hizo el respaldo y el respaldo anterior quedó como estaba."};
}

void TestVentanasCierre::respaldoGeneral()
{
    QFETCH(QStringList, codigos);
    QFETCH(QString, eliminada);
    QFETCH(QStringList, mostrados);
    EntornoPrueba e;
    for (const QString &c : codigos) {
        if (c.size() == 3)
            creaEmpresa(e, 2004, 3, {empleado("01234567-8", "PEREZ", "JUAN")}, c);
        inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", c}, {"EMP_NOMBRE", QString("EMPRESA ") + c}, {"EMP_NUMRUT", "1-9"}});
    }
    const QString destino = e.subcarpeta("Disco");
    // The last archive of each company, which a refused backup keeps.
    QDir().mkpath(destino + "/Respaldo");
    for (const char *c : {"001", "002", "003"})
        escribe(destino + "/Respaldo/RE_" + c + ".BCK", "ANTERIOR");
    TFrmAyudaRespaldo ayuda;
    QCOMPARE(ayuda.windowTitle(), QString("Ayuda Respaldo General"));
    int progreso = -1;
    ejecutorModal() = [&](QDialog &d) {
        auto *g = qobject_cast<TFrmBackUpGeneral *>(&d);
        if (!g)
            return 0;
        g->EdCarpeta->setText(destino);
        if (!eliminada.isEmpty()) {
            db::cierraConexiones();
            QDir(e.carpeta() + "Empresa" + eliminada).removeRecursively();
        }
        g->BtnIniciar->click();
        progreso = g->Progreso->value();
        return 1;
    };
    ayuda.BtnAceptar->click();
    ejecutorModal() = nullptr;
    QVERIFY(eliminada.isEmpty() || !QFileInfo::exists(e.carpeta() + "Empresa" + eliminada));
    for (const char *c : {"001", "002", "003"})
        QCOMPARE(lee(destino + "/Respaldo/RE_" + c + ".BCK") == "ANTERIOR", c == eliminada);
    QCOMPARE(QDir(destino + "/Respaldo").entryList(QDir::Files).size(), 3);
    QStringList textos;
    for (const SolicitudMensaje &m : e.mensajes().mostrados)
        textos << m.texto;
    mostrados.replaceInStrings("@datos", QDir::toNativeSeparators(QDir(e.carpeta()).absolutePath()));
    QCOMPARE(textos, mostrados);
    if (mostrados.size() > 1)
        QCOMPARE(e.mensajes().mostrados.first().tipo, TipoMensaje::Aviso);
    QCOMPARE(e.mensajes().mostrados.last().tipo, eliminada.isEmpty() ? TipoMensaje::Informacion : TipoMensaje::Aviso);
    QCOMPARE(progreso, eliminada.isEmpty() ? 100 : 0);
    if (!eliminada.isEmpty())
        return;
    const respaldo::ResultadoLectura info = respaldo::InformacionArchivo(destino + "/Respaldo/RE_002.BCK");
    QVERIFY(QString::fromStdString(info.cabecera.titulo).startsWith("@\\EMPRESA 002 [1-9], "));
}

void TestVentanasCierre::respaldoEnDiscoLleno_data()
{
    QTest::addColumn<QString>("pantalla");
    QTest::addColumn<QString>("archivo");   // the one the disk fills on, below the chosen folder
    QTest::addColumn<QString>("resultado");
    QTest::newRow("empresa") << "empresa" << "Respaldo/RE_001.BCK" << "Ocurrió un error durante el Respaldo";
    QTest::newRow("todas las empresas") << "general" << "Respaldo/RE_002.BCK"
                                        << "Ocurrió un error durante el Respaldo de la Empresa 002";
    QTest::newRow("AFP e Isapres") << "afp" << "AFP_Isapre.bck" << "";
}

// A backup the disk cannot hold is never told as done: the clerk reads that
// the disk is full and which file, and the archive already there keeps its
// bytes.
void TestVentanasCierre::respaldoEnDiscoLleno()
{
    QFETCH(QString, pantalla);
    QFETCH(QString, archivo);
    QFETCH(QString, resultado);
    EntornoPrueba e;
    for (const char *c : {"001", "002"}) {
        creaEmpresa(e, 2004, 3, {empleado("01234567-8", "PEREZ", "JUAN")}, c);
        inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", c}, {"EMP_NOMBRE", QString("EMPRESA ") + c}, {"EMP_NUMRUT", "1-9"}});
    }
    estado::CodEmpresa = "001";
    const QString destino = e.subcarpeta("Disco");
    const auto respalda = [&] {
        const qsizetype antes = e.mensajes().mostrados.size();
        if (pantalla == "afp") {
            // From the menu, as the clerk does it: a success says nothing.
            RegistraPantallasCierre();
            Despachador d;
            d.archivoRespaldo = [&] { return destino + '/' + archivo; };
            d.ejecuta("RespaldarAFPeIsapres1");
            return e.mensajes().mostrados.size() == antes;
        }
        if (pantalla == "empresa") {
            TFrmBackUp v;
            v.EdCarpeta->setText(destino);
            v.BtnIniciar->click();
        } else {
            TFrmBackUpGeneral v;
            v.EdCarpeta->setText(destino);
            v.BtnIniciar->click();
        }
        return e.mensajes().mostrados.size() == antes + 1 && e.mensajes().ultimo().startsWith("Respaldo terminado exitosamente.\r");
    };
    QVERIFY(respalda());
    const QByteArray bueno = lee(destino + '/' + archivo);
    QVERIFY(!bueno.isEmpty());

    db::Consulta(e.carpeta(), "update afp set AFP_COTIZA = 12").ejecuta();
    db::Consulta(e.carpeta() + "Empresa002/Periodo2004/Mes03", "delete from personal").ejecuta();
    e.mensajes().mostrados.clear();
    {
        DiscoLleno lleno(archivo, 100);
        QVERIFY(!respalda());
    }
    QStringList textos;
    for (const SolicitudMensaje &m : e.mensajes().mostrados)
        textos << m.texto;
    QVERIFY2(textos.filter("Respaldo terminado exitosamente.").isEmpty(), qPrintable(textos.join(" | ")));
    const auto error = std::find_if(e.mensajes().mostrados.begin(), e.mensajes().mostrados.end(),
                                    [](const SolicitudMensaje &m) { return m.tipo == TipoMensaje::Error; });
    QVERIFY2(error != e.mensajes().mostrados.end(), qPrintable(textos.join(" | ")));
    QVERIFY2(error->texto.contains(QFileInfo(archivo).fileName()) && error->texto.contains("el disco está lleno"),
             qPrintable(error->texto));
    // One message: that it was not made, and why.
    QCOMPARE(textos.size(), 1);
    if (!resultado.isEmpty())
        QVERIFY2(textos.first().startsWith(resultado + ":\rNo se pudo guardar el archivo "), qPrintable(textos.first()));
    if (pantalla == "afp")
        QVERIFY2(textos.first().startsWith("No se pudo crear el respaldo de AFP e Isapres.\n\r"), qPrintable(textos.first()));
    QCOMPARE(lee(destino + '/' + archivo), bueno);
}

void TestVentanasCierre::respaldoEnCarpetaQueNoExiste_data()
{
    QTest::addColumn<QString>("pantalla");
    QTest::addColumn<int>("respuesta");
    QTest::newRow("empresa, la crea") << "empresa" << IdYes;
    QTest::newRow("empresa, no la crea") << "empresa" << IdNo;
    QTest::newRow("todas las empresas, la crea") << "general" << IdYes;
    QTest::newRow("todas las empresas, no la crea") << "general" << IdNo;
}

// A folder typed that does not exist is named as such, not as a drive not
// ready, and the clerk is asked whether to make it: yes makes it and backs
// up there; no (Esc and the close box give it) makes nothing.
void TestVentanasCierre::respaldoEnCarpetaQueNoExiste()
{
    QFETCH(QString, pantalla);
    QFETCH(int, respuesta);
    EntornoPrueba e;
    creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NOMBRE", "EMPRESA 001"}, {"EMP_NUMRUT", "1-9"}});
    const QString destino = QDir(e.carpeta()).absolutePath() + "/Nueva/Copias";
    std::unique_ptr<VentanaRespaldoBase> v;
    if (pantalla == "empresa")
        v = std::make_unique<TFrmBackUp>();
    else
        v = std::make_unique<TFrmBackUpGeneral>();
    v->EdCarpeta->setText(QDir::toNativeSeparators(destino));
    e.mensajes().responde(respuesta);
    v->BtnIniciar->click();
    QVERIFY(!e.mensajes().mostrados.isEmpty());
    const SolicitudMensaje pregunta = e.mensajes().mostrados.first();
    QCOMPARE(pregunta.texto, uneTextos("La carpeta " + QDir::toNativeSeparators(destino) + " no existe.", "¿ Desea crearla ?"));
    QCOMPARE(pregunta.tipo, TipoMensaje::Pregunta);
    QCOMPARE(RespuestaSegura(pregunta), IdNo);
    QVERIFY(!e.mensajes().contiene("No está preparada"));
    if (respuesta == IdYes) {
        QVERIFY(QFile::exists(destino + "/Respaldo/RE_001.BCK"));
        QVERIFY2(e.mensajes().ultimo().startsWith("Respaldo terminado exitosamente.\r"), qPrintable(e.mensajes().ultimo()));
    } else {
        QCOMPARE(e.mensajes().mostrados.size(), 1);
        QVERIFY(!QFileInfo::exists(QDir(e.carpeta()).absolutePath() + "/Nueva"));
    }
}

void TestVentanasCierre::respaldoRechazadoEnUnMensaje_data()
{
    QTest::addColumn<QString>("pantalla");
    QTest::addColumn<QString>("mensaje");   // "@anio": the year's database
    QTest::addColumn<int>("tipo");
    const QString porque = "La base de datos @anio está vacía, pero es la de un año en que trabajó la empresa.\r"
                           "No se hizo el respaldo y el respaldo anterior quedó como estaba.";
    QTest::newRow("empresa") << "empresa" << porque << int(TipoMensaje::Error);
    // The list of all companies gives each one line: the reason's break is a space there.
    QTest::newRow("todas las empresas") << "general"
                                        << "No se respaldaron las siguientes empresas:\rCódigo \"001\" (EMPRESA 001): "
            + QString(porque).replace('\r', ' ')
                                        << int(TipoMensaje::Aviso);
}

// A backup refused before anything was written is told once, in its own
// words, which say the last archive stays: no general error follows it.
void TestVentanasCierre::respaldoRechazadoEnUnMensaje()
{
    QFETCH(QString, pantalla);
    QFETCH(QString, mensaje);
    QFETCH(int, tipo);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NOMBRE", "EMPRESA 001"}, {"EMP_NUMRUT", "1-9"}});
    const QString destino = e.subcarpeta("Disco");
    const QString archivo = destino + "/Respaldo/RE_001.BCK";
    int barra = -1;
    const auto respalda = [&](const QString &carpeta) {
        std::unique_ptr<VentanaRespaldoBase> v;
        if (pantalla == "empresa")
            v = std::make_unique<TFrmBackUp>();
        else
            v = std::make_unique<TFrmBackUpGeneral>();
        v->EdCarpeta->setText(carpeta);
        v->BtnIniciar->click();
        barra = v->Progreso->value();
    };
    respalda(destino);
    const QByteArray bueno = lee(archivo);
    QVERIFY(bueno.size() > 100);
    db::cierraConexiones();
    QVERIFY(QFile::resize(db::archivoBase(emp.anio), 0));
    e.mensajes().mostrados.clear();
    respalda(destino);
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    mensaje.replace("@anio", QDir::toNativeSeparators(QFileInfo(db::archivoBase(emp.anio)).absoluteFilePath()));
    QCOMPARE(e.mensajes().ultimo(), mensaje);
    QCOMPARE(int(e.mensajes().mostrados.last().tipo), tipo);
    QCOMPARE(barra, 0);
    QCOMPARE(lee(archivo), bueno);
    // Refused in a folder of its own: no "Respaldo" folder is made there.
    const QString otro = e.subcarpeta("Otro");
    respalda(otro);
    QCOMPARE(e.mensajes().ultimo(), mensaje);
    QCOMPARE(QDir(otro).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Volumes on a removable disk: the question names the earlier archives of
// this program, the only files the backup removes; a disk without any is
// not asked about.
void TestVentanasCierre::respaldoEnDiscoExtraible_data()
{
    QTest::addColumn<QStringList>("previos");
    QTest::addColumn<QString>("pregunta");   // empty: no question
    QTest::newRow("con respaldos anteriores")
        << QStringList{"RE_001.BCK", "RE_002.001"}
        << QString("El disco en la unidad %1 tiene respaldos anteriores de este Sistema: RE_001.BCK, RE_002.001\n\r"
                   "Este proceso los borrará; los demás archivos del disco no se tocan. ¿ Continua ?");
    QTest::newRow("sin respaldos anteriores") << QStringList{} << QString();
}

void TestVentanasCierre::respaldoEnDiscoExtraible()
{
    QFETCH(QStringList, previos);
    QFETCH(QString, pregunta);
    EntornoPrueba e;
    creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString disco = e.subcarpeta("Pendrive");
    for (const QString &f : previos)
        escribe(disco + '/' + f, "viejo");
    escribe(disco + "/notas.txt", "del cliente");
    TFrmBackUp v;
    v.EdCarpeta->setText(QDir::toNativeSeparators(disco));
    v.ChkVolumenes->setEnabled(true);   // the test folder stands for the removable disk
    v.ChkVolumenes->setChecked(true);
    e.mensajes().responde(IdYes);
    v.BtnIniciar->click();
    QStringList textos;
    for (const SolicitudMensaje &m : e.mensajes().mostrados)
        textos << m.texto;
    QStringList esperados;
    if (!pregunta.isEmpty())
        esperados << pregunta.arg(QDir::toNativeSeparators(disco));
    // The archive went into the disk itself, not a "Respaldo" folder in it.
    esperados << "Respaldo terminado exitosamente.\rEl respaldo RE_001.BCK quedó en la carpeta "
                     + QDir::toNativeSeparators(QDir(disco).absolutePath()) + ".";
    QCOMPARE(textos, esperados);
    QCOMPARE(lee(disco + "/notas.txt"), QByteArray("del cliente"));
    QVERIFY(!QFile::exists(disco + "/RE_002.001"));
    QVERIFY(respaldo::InformacionArchivo(disco + "/RE_001.BCK").error == 0);
}

// The funds' and insurers' archive is proposed where the company backup is:
// in the documents folder, outside the data folder.
void TestVentanasCierre::respaldoAfpIsapreEnDocumentos()
{
    CasaPrueba casa;
    QVERIFY(QDir().mkpath(casa.documentos()));
    EntornoPrueba e;
    QCOMPARE(ArchivoAfpIsaprePropuesto(), casa.documentos() + "/AFP_Isapre.bck");
    QCOMPARE(QFileInfo(ArchivoAfpIsaprePropuesto()).path(), respaldo::CarpetaRespaldoPropuesta(estado::CarpetaDatos));
}

void TestVentanasCierre::explicacionSeDesplaza()
{
    TFrmAyudaRespaldo ayuda;
    QVERIFY(ayuda.LbTexto->text().startsWith("    Esta opción permite respaldar todas las Empresas del Sistema de una\n"
                                             "         sola vez,"));
    // Still until the dialog is activated, then a step every 60 ms.
    QVERIFY(!ayuda.TmrDesplaza->isActive());
    QEvent activa(QEvent::WindowActivate);
    QApplication::sendEvent(&ayuda, &activa);
    QVERIFY(ayuda.TmrDesplaza->isActive());
    QCOMPARE(ayuda.TmrDesplaza->interval(), 60);
    // It enters from below the window, one pixel a step, and comes again
    // from below once its last line has gone out at the top.
    const int alto = ayuda.PnlTexto->height(), largo = ayuda.LbTexto->height();
    QVERIFY(largo > alto);   // the text does not fit: it must scroll
    QCOMPARE(ayuda.LbTexto->y(), alto);
    ayuda.desplaza();
    QCOMPARE(ayuda.LbTexto->y(), alto - 1);
    for (int i = 1; i < alto + largo; ++i)
        ayuda.desplaza();
    QCOMPARE(ayuda.LbTexto->y(), -largo);
    ayuda.desplaza();
    QCOMPARE(ayuda.LbTexto->y(), alto);
}

void TestVentanasCierre::cierreGeneral()
{
    EntornoPrueba e;
    const int meses[] = {3, 4, 3, 5, 4, 4};
    const char *codigos[] = {"001", "002", "003", "004", "005", "006"};
    for (int i = 0; i < 6; ++i) {
        creaEmpresa(e, 2004, meses[i], {empleado("01234567-8", "PEREZ", "JUAN")}, codigos[i]);
        inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", codigos[i]}, {"EMP_NOMBRE", QString("EMPRESA ") + codigos[i]}});
    }
    // 004 works in the computer's month; 005 has no UTM; 006 lost its year's
    // database, which its closing would have made again.
    db::Consulta(e.carpeta() + "Empresa005/Periodo2004/Mes04", "update fijos set UTM = ''").ejecuta();
    const QString anio006 = e.carpeta() + "Empresa006/Periodo2004";
    QVERIFY(DanaBase(anio006, DanoBase::Vacia));
    estado::CodEmpresa = "002";
    estado::Periodo = RPeriodo::de(2004, 4);
    TFrmCierreGeneral v;
    QCOMPARE(v.windowTitle(), QString("Cierre de Mes"));
    v.hoy = [] { return QDate(2004, 5, 10); };
    v.show();
    v.BtnAceptar->click();
    const QString lista = e.mensajes().mostrados.first().texto;
    QVERIFY2(lista.contains("004 EMPRESA 004: está en el mes actual"), qPrintable(lista));
    QVERIFY(lista.contains("005 EMPRESA 005: no tiene U.F. o U.T.M."));
    QVERIFY2(lista.contains("006 EMPRESA 006: sus datos se perdieron:\rLa base de datos "
                            + QDir::toNativeSeparators(QDir(anio006).absolutePath() + "/tablas.sqlite")
                            + " está vacía, pero es la de un año en que trabajó la empresa"),
             qPrintable(lista));
    QVERIFY(!lista.contains("001"));
    db::cierraConexiones();
    QCOMPARE(QFileInfo(db::archivoBase(anio006)).size(), 0);
    QString ano, mes;
    const QStringList esperado{"200404", "200405", "200404", "200405", "200404", "200404"};
    for (int i = 0; i < 6; ++i) {
        QVERIFY(LeePeriodoEmpresa(codigos[i], ano, mes));
        QCOMPARE(ano + mes, esperado[i]);
    }
    QCOMPARE(v.Label2->text(), QString("Mes Cerrado en forma satisfactoria"));
    QCOMPARE(porcentaje(v.GgProgreso), 100);
    QCOMPARE(estado::Periodo.Mes, QString("05"));   // the active company followed its closing
}

// A month whose tax table is empty would close without income tax: both
// closings ask first, and the clerk may stop there.
void TestVentanasCierre::cierreConTablaImpuestoVacia_data()
{
    QTest::addColumn<bool>("general");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("cierra");
    QTest::newRow("vuelve") << false << IdYes << false;
    QTest::newRow("cierra igual") << false << IdNo << true;
    QTest::newRow("todas, vuelve") << true << IdCancel << false;
    QTest::newRow("todas, cierra igual") << true << IdOk << true;
}

void TestVentanasCierre::cierreConTablaImpuestoVacia()
{
    QFETCH(bool, general);
    QFETCH(int, respuesta);
    QFETCH(bool, cierra);
    EntornoPrueba e;
    const Empresa emp = empresaSinTablaImpuesto(e);
    e.mensajes().responde(respuesta);
    const auto corre = [](auto &v) {
        v.hoy = [] { return QDate(2004, 5, 2); };
        v.show();
        v.BtnAceptar->click();
    };
    if (general) {
        TFrmCierreGeneral v;
        corre(v);
    } else {
        TFrmCierre v;
        corre(v);
        QCOMPARE(v.BtnAceptar->isVisible() && v.BtnAceptar->isEnabled(), !cierra);
    }
    QVERIFY2(e.mensajes().mostrados.first().texto.contains("Impuesto Único"), qPrintable(e.mensajes().mostrados.first().texto));
    QCOMPARE(EmpresaCfg(emp.carpeta).cierresMes(2004, 4), cierra);
}

// The closing of every company asks about the companies left out; another
// workstation selects a company meanwhile: that one is not closed.
void TestVentanasCierre::cierreGeneralOtroEquipoEntraMientrasPregunta()
{
    EntornoPrueba e;
    creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")}, "001");
    creaEmpresa(e, 2004, 5, {empleado("01234567-8", "PEREZ", "JUAN")}, "002");
    for (const char *c : {"001", "002"})
        inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", c}, {"EMP_NOMBRE", QString("EMPRESA ") + c}});
    estado::TrabajaEnRed = true;
    equipo::fijaSondaNombre([] { return std::optional<QString>("caja1"); });
    // The recorder that also plays the other workstation, which comes in
    // while the question waits.
    struct Registro : RegistroMensajes {
        QString datos;
        int muestra(const SolicitudMensaje &s) override
        {
            if (s.texto.startsWith("Estas empresas no serán cerradas:"))
                escribe(datos + "REGUSERS.REG", "[Reg_Users]\nCAJA1=CAJA1\nCAJA2=CAJA2\n[CAJA1]\nEmpresa=*\n"
                                                 "[CAJA2]\nEmpresa=001-EMPRESA 001\n");
            return RegistroMensajes::muestra(s);
        }
    };
    auto registro = std::make_shared<Registro>();
    registro->datos = e.carpeta();
    instalaServicioMensajes(registro);
    TFrmCierreGeneral v;
    v.hoy = [] { return QDate(2004, 5, 10); };
    v.show();
    v.BtnAceptar->click();
    QVERIFY(registro->contiene("002 EMPRESA 002: está en el mes actual"));
    QVERIFY(registro->contiene("Empresa 001 EMPRESA 001:\rOtro usuario trabaja en ella; no fue cerrada."));
    QVERIFY(!EmpresaCfg(e.carpeta() + "Empresa001").cierresMes(2004, 4));
    QCOMPARE(v.Label2->text(), QString("El cierre se detuvo en la empresa 001 EMPRESA 001.\n"
                                       "Empresas cerradas: ninguna.\n"
                                       "Empresas no cerradas: 001 EMPRESA 001, 002 EMPRESA 002."));
}

// A closing of every company that stops midway says which companies were
// closed and which were not: the one that stopped it, those after it and
// those left out from the start.
void TestVentanasCierre::cierreGeneralSeDetiene()
{
    EntornoPrueba e;
    const int meses[] = {4, 4, 4, 5};
    const char *codigos[] = {"001", "002", "003", "004"};
    for (int i = 0; i < 4; ++i) {
        creaEmpresa(e, 2004, meses[i], {empleado("01234567-8", "PEREZ", "JUAN")}, codigos[i]);
        inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", codigos[i]}, {"EMP_NOMBRE", QString("EMPRESA ") + codigos[i]}});
    }
    // 002 cannot be closed: its month has lost its employee table.
    db::borraTabla(e.carpeta() + "Empresa002/Periodo2004/Mes04", "personal");
    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(2004, 4);
    TFrmCierreGeneral v;
    v.hoy = [] { return QDate(2004, 5, 10); };
    v.show();
    v.BtnAceptar->click();
    QVERIFY(e.mensajes().contiene("Empresa 002 EMPRESA 002:\r"));
    QCOMPARE(v.Label2->text(), QString("El cierre se detuvo en la empresa 002 EMPRESA 002.\n"
                                       "Empresas cerradas: 001 EMPRESA 001.\n"
                                       "Empresas no cerradas: 002 EMPRESA 002, 003 EMPRESA 003, 004 EMPRESA 004."));
    QCOMPARE(porcentaje(v.GgProgreso), 0);
    QString ano, mes;
    const QStringList esperado{"200405", "200404", "200404", "200405"};
    for (int i = 0; i < 4; ++i) {
        QVERIFY(LeePeriodoEmpresa(codigos[i], ano, mes));
        QCOMPARE(ano + mes, esperado[i]);
    }
    QVERIFY(v.BtnCerrar->isVisible());
}

void TestVentanasCierre::pantallasRegistradas()
{
    RegistraPantallasCierre();
    for (const char *n : {"TFrmCierre", "TFrmCierreGeneral", "TFrmBackUp", "TFrmRestore", "TFrmAyudaRespaldo",
                          "TFrmBackUpGeneral", "RespaldoAFPeIsapres", "RecuperacionAFPeIsapres"})
        QVERIFY2(registroPantallas().registrada(n), n);
}

// Enter in "Carpeta" goes on to the next field, past the "..." button; the
// next key typed is the description's, it does not open the folder picker.
void TestVentanasCierre::enterEnCarpetaVaAlCampoSiguiente()
{
    EntornoPrueba e;
    creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    TFrmBackUp v;
    int picker = 0;
    v.eligeCarpeta = [&](QWidget *, const QString &) {
        ++picker;
        return QString();
    };
    v.show();
    QApplication::setActiveWindow(&v);
    QVERIFY(QTest::qWaitForWindowActive(&v));
    v.EdCarpeta->setFocus();
    QTest::keyClick(v.EdCarpeta, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), v.EdDescripcion);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(picker, 0);
    // Tab still stops on the picker.
    QTest::keyClick(v.EdDescripcion, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), v.BtnCarpeta);
}

PRUEBA_PANTALLAS_MAIN(TestVentanasCierre)
#include "test_ventanas_cierre.moc"
