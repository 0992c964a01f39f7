// Login at the main window's activation and the rights applied to a menu
// bar shaped like the main menu.
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/permisos.h"
#include "core/ui/permisos_menu.h"
#include "core/ui/tacceso_form.h"
#include "core/usuarios.h"
#include "core/ventana_principal.h"
#include "platform/db/consulta.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

namespace {

// Test double for the main window: it owns a real QMainWindow whose menu bar mirrors the program's
// main menu, implements the VentanaPrincipal callbacks, and registers itself with
// fijaVentanaPrincipal for as long as it lives.
struct VentanaDePrueba : VentanaPrincipal {
    QMainWindow ventana;
    // Actions by key. agrega builds keys as caption plus '@' plus menu title, such as
    // "&Personal@&Archivos". Menu actions and tool buttons are stored by hand under "Movimientos",
    // "Informes", "Opciones", "&Planillas@&Informes", "bPersonal" and "bHaberes".
    QHash<QString, QAction *> a;
    // Last text passed to MuestraEstado. It stays empty until the code under test shows a status,
    // which sinUsuariosTodoHabilitado relies on.
    QString estado0;
    void CargaEmpresaActiva() override {}
    void MuestraMes(const QString &, const QString &) override {}
    void MuestraEstado(const QString &texto) override { estado0 = texto; }
    // Clearing the registration keeps the code under test from reaching this window after it is
    // destroyed and a later test builds another.
    ~VentanaDePrueba() override { fijaVentanaPrincipal(nullptr); }

    // Items start disabled unless told otherwise, the way a locked menu is built. The key carries
    // the menu title, so "&Haberes y Descuentos" in two menus gets two separate entries.
    QAction *agrega(QMenu *menu, const QString &texto, bool habilitada = false)
    {
        QAction *x = menu->addAction(texto);
        x->setEnabled(habilitada);
        // For example, "&Salir" added to "&Archivos" is stored as "&Salir@&Archivos", keeping the
        // '&' marks exactly as written.
        a[texto + '@' + menu->title()] = x;
        return x;
    }

    VentanaDePrueba()
    {
        QMenuBar *b = ventana.menuBar();
        QMenu *archivos = b->addMenu("&Archivos");
        agrega(archivos, "S&ección");
        agrega(archivos, "&Personal");
        agrega(archivos, "&Haberes y Descuentos");
        // A hidden item: the expected listing in listaMenusDesdeCaptions leaves it out, and it
        // leaves out the separator below as well.
        agrega(archivos, "&Oculto")->setVisible(false);
        archivos->addSeparator();
        agrega(archivos, "&Salir", true);
        QMenu *movimientos = b->addMenu("&Movimientos");
        // Movimientos, Informes, Planillas and Opciones start with their menu action disabled, so
        // the tests can see which of them AplicaPermisos turns on.
        movimientos->menuAction()->setEnabled(false);
        agrega(movimientos, "&Anticipos");
        agrega(movimientos, "&Haberes y Descuentos");
        QMenu *informes = b->addMenu("&Informes");
        informes->menuAction()->setEnabled(false);
        QMenu *planillas = informes->addMenu("&Planillas");
        planillas->menuAction()->setEnabled(false);
        // A submenu's action is not created through agrega, so it has to be stored by hand to be
        // checked like an item.
        a["&Planillas@&Informes"] = planillas->menuAction();
        agrega(planillas, "Planilla &INP", true);
        QMenu *opciones = b->addMenu("&Opciones");
        opciones->menuAction()->setEnabled(false);
        agrega(opciones, "&Contraseña");
        QMenu *ayuda = b->addMenu("A&yuda");
        agrega(ayuda, "&Buscar ayuda sobre...", true);
        agrega(ayuda, "Configuración Regional", true);
        agrega(ayuda, "&Acerca de...", true);
        a["Movimientos"] = movimientos->menuAction();
        a["Informes"] = informes->menuAction();
        a["Opciones"] = opciones->menuAction();

        // Tool bar buttons paired with menu items. In loginYPermisosDeUsuario, bPersonal follows
        // the grant on Personal and bHaberes stays off. The trailing space in the second tooltip
        // is part of the expected text.
        auto *barra = ventana.addToolBar("x");
        barra->setObjectName("ToolBar");
        a["bPersonal"] = barra->addAction("P");
        a["bPersonal"]->setToolTip("Ingreso de Personal");
        a["bHaberes"] = barra->addAction("H");
        a["bHaberes"]->setToolTip("Ingreso Haberes y Descuentos ");
        // Registration comes last, so anything that looks up the main window sees the whole menu
        // already built.
        fijaVentanaPrincipal(this);
    }
    QMenuBar *barra() { return ventana.menuBar(); }
    // Asks the dispatcher whether the action may run. The question is put separately from
    // isEnabled. An unknown key passes a null action, because QHash::value returns a
    // default-constructed value.
    bool permitida(const QString &clave) { return permisos::AccionPermitida(barra(), a.value(clave)); }
};

// Answers the login form: each pair is typed and "&Aceptar" pressed until
// the form is accepted; with no pair left it is cancelled.
void respondeLogin(QList<QPair<QString, QString>> intentos)
{
    // The list is captured by value and the lambda is mutable, so each takeFirst consumes this
    // executor's own copy of the attempts.
    permisos::fijaEjecutorLogin([intentos](QDialog &d) mutable {
        auto &f = static_cast<TAccesoForm &>(d);
        // A rejected pair leaves the result unaccepted, so the next pair is typed into the same
        // form.
        while (!intentos.isEmpty() && d.result() != QDialog::Accepted) {
            const auto par = intentos.takeFirst();
            f.usuario()->setText(par.first);
            f.clave()->setText(par.second);
            f.findChild<QPushButton *>("BtnAceptar")->click();
        }
        // With every pair used up and no success, Cancelar is pressed so the login ends the way a
        // clerk giving up would end it.
        if (d.result() != QDialog::Accepted)
            f.findChild<QPushButton *>("BtnCancelar")->click();
    });
}

} // namespace

class TestUsuariosMenu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listaMenusDesdeCaptions();
    void sinUsuariosTodoHabilitado();
    void loginYPermisosDeUsuario();
    void cancelarElLoginTerminaElPrograma();
    void tablaIlegibleNoAbreElPrograma_data();
    void tablaIlegibleNoAbreElPrograma();
    void administradorConContrasena();

private:
    // A fresh environment for each test, created in init and dropped in cleanup.
    std::unique_ptr<EntornoPrueba> m_e;
};

void TestUsuariosMenu::init()
{
    m_e = std::make_unique<EntornoPrueba>();
    // Reset because several tests leave access denied, and the next test must not inherit that.
    estado::AccesoPermitido = true;
}

void TestUsuariosMenu::cleanup()
{
    permisos::fijaEjecutorLogin({});
    // The executor and the login state are undone before the environment goes, so no test starts
    // already logged in or with answers left queued.
    permisos::FijaSinLogin();
    m_e.reset();
}

// Captions become permission texts: each '&' turns into a space and submenus and items are
// indented six spaces. "Planilla &INP" therefore becomes "Planilla  INP" with two spaces, and the
// list has 15 entries.
void TestUsuariosMenu::listaMenusDesdeCaptions()
{
    VentanaDePrueba v;
    const QString b6 = "      ";
    QCOMPARE(permisos::ListaMenus(v.barra()),
             QStringList({"Archivos", b6 + "S ección", b6 + "Personal", b6 + "Haberes y Descuentos", b6 + "Salir",
                          "Movimientos", b6 + "Anticipos", b6 + "Haberes y Descuentos", "Informes", b6 + "Planillas",
                          b6 + "Planilla  INP", "Opciones", b6 + "Contraseña", "A yuda", b6 + "Buscar ayuda sobre..."}));
    // The users form shows the captions as they read in the menu.
    QCOMPARE(permisos::TextoPermiso(b6 + "S ección"), b6 + "Sección");
    // TextoPermiso only removes that space, keeping the indent. A text that matches no caption,
    // such as "No visto", comes back unchanged.
    QCOMPARE(permisos::TextoPermiso("A yuda"), QString("Ayuda"));
    QCOMPARE(permisos::TextoPermiso("No visto"), QString("No visto"));
}

// With no users stored, no login is shown and every menu, item and button is enabled, including
// those built disabled.
void TestUsuariosMenu::sinUsuariosTodoHabilitado()
{
    VentanaDePrueba v;
    permisos::AplicaPermisos(&v.ventana);
    QVERIFY(estado::AccesoPermitido);
    for (const QString &k : {"Movimientos", "Informes", "&Anticipos@&Movimientos", "&Planillas@&Informes",
                             "&Contraseña@&Opciones", "S&ección@&Archivos", "bPersonal", "bHaberes"}) {
        QVERIFY2(v.a[k]->isEnabled(), qPrintable(k));
        // Tool buttons are checked only for being enabled; the dispatcher is asked about menu keys
        // alone.
        QVERIFY2(v.permitida(k) || k.startsWith('b'), qPrintable(k));
    }
    // Called with no bar, ListaMenus gives the same 15 entries as the listing taken from this
    // window's bar.
    QCOMPARE(permisos::ListaMenus().size(), 15);
    QVERIFY(v.estado0.isEmpty());
}

void TestUsuariosMenu::loginYPermisosDeUsuario()
{
    QCOMPARE(usuarios::GrabaUsuario({}, "admin", "a1", true, {}), usuarios::ResultadoGrabar::Grabado);
    // The grants name menu captions in their indented form. Pedro gets Personal, Anticipos, the
    // password right, the Informes menu and its Planillas submenu, but not Movimientos.
    QCOMPARE(usuarios::GrabaUsuario({}, "pedro", "clave", false,
                                    {"      Personal", "      Anticipos", permisos::PermisoContrasena, "Informes",
                                     "      Planillas"}),
             usuarios::ResultadoGrabar::Grabado);
    VentanaDePrueba v;
    // The first pair fails and is answered with the message "Usuario inexistente"; the second logs
    // in.
    respondeLogin({{"PEDRO", "otra"}, {"pedro", "clave"}});
    permisos::AplicaPermisos(&v.ventana);

    QVERIFY(m_e->mensajes().contiene("Usuario inexistente"));
    QCOMPARE(m_e->mensajes().mostrados.size(), 1);
    QVERIFY(estado::AccesoPermitido);
    // The name is kept in upper case even though "pedro" was typed. Level 0 is the
    // non-administrator level, and the first login takes session number 1.
    QCOMPARE(estado::NombreUsuario, QString("PEDRO"));
    QCOMPARE(estado::NivelUsuario, 0);
    QCOMPARE(estado::NumeroSesion, 1);
    QCOMPARE(usuarios::UltimoNum(), 1);
    QCOMPARE(v.estado0, QString("USUARIO.: PEDRO"));

    // Granted items and their tool bar button are enabled ...
    QVERIFY(v.a["&Personal@&Archivos"]->isEnabled());
    QVERIFY(v.a["bPersonal"]->isEnabled());
    QVERIFY(v.permitida("&Personal@&Archivos"));
    QVERIFY(v.a["Informes"]->isEnabled());
    // Planilla INP was not granted by name, yet it runs: it was built enabled, and both menus
    // above it were granted.
    QVERIFY(v.permitida("Planilla &INP@&Planillas"));
    // ... what was enabled when the menu was built stays so ...
    QVERIFY(v.a["&Salir@&Archivos"]->isEnabled());
    QVERIFY(v.permitida("&Salir@&Archivos"));
    // ... and nothing else: not in the menu, not at the dispatcher.
    QVERIFY(!v.a["S&ección@&Archivos"]->isEnabled());
    QVERIFY(!v.permitida("S&ección@&Archivos"));
    QVERIFY(!v.a["bHaberes"]->isEnabled());
    QVERIFY(!v.a["Movimientos"]->isEnabled());
    // Anticipos itself was granted and is enabled, but the dispatcher still refuses it because its
    // Movimientos menu was not granted.
    QVERIFY(v.a["&Anticipos@&Movimientos"]->isEnabled());
    QVERIFY(!v.permitida("&Anticipos@&Movimientos"));   // its menu is not granted
    // The password right was granted, yet level 0 never receives it; administradorConContrasena
    // shows level 1 with the same grant.
    QVERIFY(!v.a["&Contraseña@&Opciones"]->isEnabled()); // never for level 0
    QVERIFY(!v.permitida("&Contraseña@&Opciones"));
    // An item that someone enables by hand still does not run.
    v.a["S&ección@&Archivos"]->setEnabled(true);
    QVERIFY(!v.permitida("S&ección@&Archivos"));

    // Later activations re-apply the rights without a new login.
    permisos::fijaEjecutorLogin([](QDialog &) { QFAIL("login shown twice"); });
    permisos::AplicaPermisos(&v.ventana);
    QVERIFY(!v.a["S&ección@&Archivos"]->isEnabled());
    QCOMPARE(usuarios::UltimoNum(), 1);
}

// One wrong pair followed by Cancel denies access, leaves no password in state and takes no
// session number.
void TestUsuariosMenu::cancelarElLoginTerminaElPrograma()
{
    QCOMPARE(usuarios::GrabaUsuario({}, "admin", "a1", true, {}), usuarios::ResultadoGrabar::Grabado);
    VentanaDePrueba v;
    respondeLogin({{"ADMIN", "mala"}});
    permisos::AplicaPermisos(&v.ventana);
    QVERIFY(!estado::AccesoPermitido);
    QVERIFY(estado::ClaveUsuario.isEmpty());
    QCOMPARE(usuarios::UltimoNum(), 0);
}

void TestUsuariosMenu::tablaIlegibleNoAbreElPrograma_data()
{
    QTest::addColumn<QString>("dano");
    QTest::addColumn<bool>("conEmpresa");
    // "basura" writes junk over the file, "vacio" truncates it, "ausente" deletes it, "sin tabla"
    // drops the users table, and "permiso" makes the file unreadable. conEmpresa adds a company
    // folder beside the damaged file.
    QTest::newRow("archivo dañado") << "basura" << false;
    QTest::newRow("archivo de cero bytes con empresas") << "vacio" << true;
    QTest::newRow("archivo ausente con empresas") << "ausente" << true;
    QTest::newRow("tabla ausente con empresas") << "sin tabla" << true;
    QTest::newRow("sin permiso de lectura") << "permiso" << false;
}

void TestUsuariosMenu::tablaIlegibleNoAbreElPrograma()
{
    QFETCH(QString, dano);
    QFETCH(bool, conEmpresa);
    QCOMPARE(usuarios::GrabaUsuario({}, "admin", "a1", true, {}), usuarios::ResultadoGrabar::Grabado);
    // The admin is stored first so that a real users table exists. Connections are then closed so
    // the file can be changed underneath them.
    db::cierraConexiones();
    const QString base = db::archivoBase(m_e->carpeta());
    if (conEmpresa)
        m_e->subcarpeta("Empresa001");
    if (dano == "sin tabla") {
        db::Consulta(m_e->carpeta(), "drop table users").ejecuta();
        db::cierraConexiones();
    } else if (dano == "permiso") {
        QFile::setPermissions(base, QFileDevice::WriteOwner);
        // The file can still be opened when running with rights that read any file, so that case
        // is skipped.
        if (QFile(base).open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
    } else {
        QFile f(base);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(0));
        if (dano == "basura")
            f.write(QByteArray("SQLite format 3") + QByteArray(4096, '\x5a'));
        f.close();
        if (dano == "ausente")
            QVERIFY(QFile::remove(base));
    }
    VentanaDePrueba v;
    permisos::fijaEjecutorLogin([](QDialog &) { QFAIL("login shown over an unreadable users table"); });
    permisos::AplicaPermisos(&v.ventana);
    // Read rights come back before the checks, so a failing QVERIFY, which returns early, does not
    // leave an undeletable file for the environment's cleanup.
    QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!estado::AccesoPermitido);
    QVERIFY(!v.a["Movimientos"]->isEnabled());
    // Exactly one message, naming the users table. No login form is shown, and Movimientos stays
    // locked.
    QCOMPARE(m_e->mensajes().mostrados.size(), 1);
    QVERIFY2(m_e->mensajes().ultimo().contains("tabla de usuarios"), qPrintable(m_e->mensajes().ultimo()));
}

void TestUsuariosMenu::administradorConContrasena()
{
    // An administrator is still limited to its grants: with Opciones and the password right it
    // gets Contraseña, yet Personal, which was not granted, is refused.
    QCOMPARE(usuarios::GrabaUsuario({}, "admin", "a1", true, {"Opciones", permisos::PermisoContrasena}),
             usuarios::ResultadoGrabar::Grabado);
    VentanaDePrueba v;
    respondeLogin({{"admin", "a1"}});
    permisos::AplicaPermisos(&v.ventana);
    QVERIFY(v.a["&Contraseña@&Opciones"]->isEnabled());
    QVERIFY(v.permitida("&Contraseña@&Opciones"));
    QVERIFY(!v.permitida("&Personal@&Archivos"));
}

PRUEBA_PANTALLAS_MAIN(TestUsuariosMenu)
#include "test_usuarios_menu.moc"
