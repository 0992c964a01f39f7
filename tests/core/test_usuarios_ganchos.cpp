// The hooks in a real main window: the login at activation, and two
// program instances on one data folder that see each other in the
// workstation list until one closes. The second instance is this program started with "--estacion NAME
// FOLDER".
#include "app/forma_principal.h"
#include "app/ganchos_inicio.h"
#include "app/instala_ganchos_usuarios.h"
#include "app/menu_principal.h"
#include "app/splash.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/schema.h"
#include "core/sesion.h"
#include "core/permisos.h"
#include "core/ui/permisos_menu.h"
#include "core/ui/tacceso_form.h"
#include "core/usuarios.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/equipo.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QProgressBar>
#include <QToolBar>
#include <QTextStream>
#include <QtTest>

namespace {

// Appended to the entry of the station that owns the list: each instance sees its own name
// followed by this sign.
const QString kPropio = QString(QChar(0x00A4));

void comoEstacion(const QString &nombre)
{
    // The name probe overrides the machine name, so two instances on one computer can register
    // under different names.
    equipo::fijaSondaNombre([nombre] { return std::optional<QString>(nombre); });
}

QStringList lista(TFormaPrincipal &w)
{
    // The entries of the workstation combo, in its order.
    auto *cmb = w.findChild<QComboBox *>("Cmb_Usuarios");
    QStringList r;
    for (int i = 0; i < cmb->count(); ++i)
        r.append(cmb->itemText(i));
    return r;
}

// Body of the child process: argv[2] is its workstation name and argv[3] the data folder.
int segundaInstancia(int argc, char **argv)
{
    QApplication app(argc, argv);
    instalaServicioMensajes(std::make_shared<RegistroMensajes>());
    estado::reinicia();
    // The child shares the parent's data folder, so both register in the same place.
    estado::CarpetaDatos = QString::fromLocal8Bit(argv[3]);
    estado::AccesoPermitido = true;
    comoEstacion(QString::fromLocal8Bit(argv[2]));
    instalaGanchosUsuarios();
    TFormaPrincipal w;
    QTextStream out(stdout);
    // One line tells the parent what this instance sees; the child then blocks on stdin and stays
    // registered until told to close.
    out << "LISTA " << lista(w).join(',') << Qt::endl;
    QTextStream in(stdin);
    in.readLine();   // "cierra"
    // Closing the window takes this station out of the register before FIN is printed.
    w.close();
    out << "FIN" << Qt::endl;
    return 0;
}

} // namespace

class TestUsuariosGanchos : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_e = std::make_unique<EntornoPrueba>();
        estado::AccesoPermitido = true;
        // The folder's system tables are prepared before any case saves a user or opens the
        // window.
        VerificaTablasSistema(m_e->carpeta());
        comoEstacion("PC1");
        instalaGanchosUsuarios();
    }
    void cleanup()
    {
        // Hooks and the name probe are reset so one case's installations do not reach the next.
        ganchosInicio() = GanchosInicio();
        equipo::fijaSondaNombre({});
        m_e.reset();
    }
    void dosInstanciasSeVen();
    void loginEnLaActivacion();
    void sinUsuariosTodoPermitido();
    void cancelarElLoginCierraLaVentana();
    void integridadDeRedEnElSplash();

private:
    std::unique_ptr<EntornoPrueba> m_e;
};

void TestUsuariosGanchos::dosInstanciasSeVen()
{
    TFormaPrincipal w;
    // Alone on the folder, the list shows only this station, marked as its own.
    QCOMPARE(lista(w), QStringList({"PC1" + kPropio}));

    QProcess otra;
    // The same test binary, started with --estacion, takes the segundaInstancia path in main.
    otra.start(QCoreApplication::applicationFilePath(), {"--estacion", "PC2", m_e->carpeta()});
    QVERIFY(otra.waitForStarted());
    QVERIFY(otra.waitForReadyRead(30000));
    // The child sees PC1 already registered and its own PC2 marked.
    QCOMPARE(QString::fromUtf8(otra.readLine()).trimmed(), "LISTA PC1,PC2" + kPropio);

    QCOMPARE(w.findChild<QPushButton *>("BtnRefrescar")->toolTip(), QString("<Doble click>=Actualizar usuarios..."));
    // The parent's list picks up PC2 only after a refresh.
    w.findChild<QPushButton *>("BtnRefrescar")->click();
    QCOMPARE(lista(w), QStringList({"PC1" + kPropio, "PC2"}));
    QCOMPARE(w.findChild<QLabel *>("Lb_Red2")->text(), QString("Hay 1 Usuario(s) mas conectado(s)."));

    // The child closes, leaves the register and exits with 0; a refresh then shows PC1 alone.
    otra.write("cierra\n");
    QVERIFY(otra.waitForFinished(30000));
    QCOMPARE(otra.exitCode(), 0);
    w.findChild<QPushButton *>("BtnRefrescar")->click();
    QCOMPARE(lista(w), QStringList({"PC1" + kPropio}));
    QCOMPARE(w.findChild<QLabel *>("Lb_Red2")->text(), QString("No hay mas usuarios conectados..."));

    w.close();
    // Closing this window takes PC1 out of Reg_Users.
    QVERIFY(!ini::ArchivoIni(archivoRegistroUsuarios()).existeClave("Reg_Users", "PC1"));
}

void TestUsuariosGanchos::loginEnLaActivacion()
{
    QCOMPARE(usuarios::GrabaUsuario({}, "ANA", "A1", false, {"Archivos", "      Personal"}), usuarios::ResultadoGrabar::Grabado);
    // Replaces the modal run of the login dialog: it fills the form and accepts it, so no dialog
    // blocks the test.
    permisos::fijaEjecutorLogin([](QDialog &d) {
        auto &f = static_cast<TAccesoForm &>(d);
        f.usuario()->setText("ANA");
        f.clave()->setText("A1");
        f.findChild<QPushButton *>("BtnAceptar")->click();
    });
    TFormaPrincipal w;
    // Activation runs the login through the executor set above.
    w.FormActivate();
    permisos::fijaEjecutorLogin({});
    QVERIFY(estado::AccesoPermitido);
    QCOMPARE(estado::NombreUsuario, QString("ANA"));
    QCOMPARE(w.panelEstado(0)->text(), QString("USUARIO.: ANA"));
    // The login opened the first register entry.
    QCOMPARE(estado::NumeroSesion, 1);

    // The rights on the real menu, its tool bar and its dispatcher.
    auto *menu = w.findChild<MenuPrincipal *>();
    QVERIFY(menu);
    // ANA's rights, Archivos and Personal, enable Personal1 and its tool button; Seccin1 has no
    // matching right.
    QVERIFY(menu->itemDeMenu("Personal1")->isEnabled());
    QVERIFY(!menu->itemDeMenu("Seccin1")->isEnabled());
    QVERIFY(menu->accion("TBtnPersonal")->isEnabled());
    QVERIFY(!menu->accion("TBtnSeccion")->isEnabled());
    QVERIFY(menu->despachador().permiso);
    QVERIFY(menu->despachador().permiso("Personal1"));
    QVERIFY(!menu->despachador().permiso("Seccin1"));
    QVERIFY(!menu->despachador().permiso("Contrasea1"));
    // TBtnWeb is allowed while Contrasea1, absent from ANA's rights, is refused.
    QVERIFY(menu->despachador().permiso("TBtnWeb"));
    // ejecuta returns false for a denied action.
    QVERIFY(!menu->despachador().ejecuta("TBtnSeccion"));
    QVERIFY(registroPantallas().registrada("Tfrmusuarios"));
    QVERIFY(registroPantallas().registrada("TAboutBox"));
    w.close();
    // Closing the window filled the end time of session 1.
    db::Consulta q(m_e->carpeta(), "select hora_termino from vevf where numero = 1");
    q.abre();
    QVERIFY(!q.campo("hora_termino").isNull());
}

void TestUsuariosGanchos::sinUsuariosTodoPermitido()
{
    TFormaPrincipal w;
    // With no users saved, activation grants access without a login dialog.
    w.FormActivate();
    QVERIFY(estado::AccesoPermitido);
    auto *menu = w.findChild<MenuPrincipal *>();
    QVERIFY(menu->itemDeMenu("Seccin1")->isEnabled());
    QVERIFY(menu->despachador().permiso("Seccin1"));
    QVERIFY(menu->despachador().permiso("Contrasea1"));
    // Every rights name the users form offers comes from the real menu.
    QVERIFY(permisos::ListaMenus().contains("      Personal"));
    QVERIFY(permisos::ListaMenus().contains("Archivos"));
    // Acerca de... is not offered as a right.
    QVERIFY(!permisos::ListaMenus().contains("      Acerca de..."));
}

void TestUsuariosGanchos::cancelarElLoginCierraLaVentana()
{
    QCOMPARE(usuarios::GrabaUsuario({}, "ANA", "A1", true, {}), usuarios::ResultadoGrabar::Grabado);
    // A rejected dialog stands for the clerk cancelling the login.
    permisos::fijaEjecutorLogin([](QDialog &d) { d.reject(); });
    TFormaPrincipal w;
    // Constructing the window already registered PC1, before activation.
    QVERIFY(ini::ArchivoIni(archivoRegistroUsuarios()).existeClave("Reg_Users", "PC1"));
    w.FormActivate();
    permisos::fijaEjecutorLogin({});
    QVERIFY(!estado::AccesoPermitido);
    // The window went through its close: this workstation left the register.
    QVERIFY(!ini::ArchivoIni(archivoRegistroUsuarios()).existeClave("Reg_Users", "PC1"));
    // No register entry was opened.
    QCOMPARE(usuarios::UltimoNum(), 0);
}

void TestUsuariosGanchos::integridadDeRedEnElSplash()
{
    // At the start of a network session the splash grows by its bar and 5
    // pixels, says what is checked, and the five steps fill a bar of 1,000.
    auto *splash = new TDlgSplash;
    splash->show();
    const int alto = splash->height();
    QList<int> posiciones;
    connect(splash->barra(), &QProgressBar::valueChanged, this, [&](int v) { posiciones << v; });
    // The check runs against the splash shown above, which must be the current one.
    ganchosInicio().verificaIntegridadRed();
    QCOMPARE(TDlgSplash::actual(), splash);
    QCOMPARE(splash->texto()->text(), QString("Analizando integridad de Red, espere un momento..."));
    QVERIFY(splash->barra()->isVisible());
    QCOMPARE(splash->barra()->maximum(), 1000);
    // Six values: 0, then one fifth of 1000 for each of the five steps.
    QCOMPARE(posiciones, QList<int>({0, 200, 400, 600, 800, 1000}));
    QCOMPARE(splash->height(), alto + splash->barra()->sizeHint().height() + 5);
    splash->close();
}

int main(int argc, char **argv)
{
    // Exactly three arguments after the program, led by --estacion, make this process the child of
    // dosInstanciasSeVen.
    if (argc == 4 && QByteArray(argv[1]) == "--estacion")
        return segundaInstancia(argc, argv);
    AplicacionNomarix app(argc, argv);
    PreparaAplicacionPrueba(&app);
    TestUsuariosGanchos t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_usuarios_ganchos.moc"
