/*
 * Drives the user form Tfrmusuarios through its public widgets and slots, then reads back what was
 * stored through the usuarios functions and the program ini file. init gives each test a fresh
 * EntornoPrueba, and cleanup drops it before the next test starts. The tests read from it the
 * messages the form showed, and queue in it the answers to the form's questions. In kMenus each
 * unindented entry is a menu, and each entry indented by six spaces is an item of the menu above
 * it. The tests rely on that layout: ticking an item ticks its menu, and a save is refused while
 * an item is ticked without its menu.
 */
#include "core/configuracion.h"
#include "core/ui/tfrmusuarios.h"
#include "core/usuarios.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// The indent that marks an entry as an item. Stored rights keep it, so every expected list writes
// items with it.
const QString b6 = "      ";
const QStringList kMenus{"Archivos", b6 + "Personal", "Movimientos", b6 + "Anticipos", "Opciones", b6 + "Contraseña"};

// Clicks the named push button, so the form's own click handler runs just as it does for a mouse
// click.
void click(Tfrmusuarios &f, const char *boton) { f.findChild<QPushButton *>(boton)->click(); }

// Returns the grid row whose first column shows the name, or -1 when no row does.
// SeleccionaUsuario takes that row index.
int filaDe(Tfrmusuarios &f, const QString &nombre)
{
    for (int i = 0; i < f.grilla()->rowCount(); ++i)
        if (f.grilla()->item(i, 0)->text() == nombre)
            return i;
    return -1;
}
} // namespace

class TestTfrmusuarios : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_e.reset(); }
    void primerAdministradorYUsuarioConPermisos();
    void faltaInformacion();
    void eliminarAdministrador();
    void permisoSinSuMenu();

private:
    // Recreated for each test function, so messages shown and answers queued in one test never
    // reach the next.
    std::unique_ptr<EntornoPrueba> m_e;
};

void TestTfrmusuarios::init()
{
    m_e = std::make_unique<EntornoPrueba>();
}

void TestTfrmusuarios::primerAdministradorYUsuarioConPermisos()
{
    Tfrmusuarios f(nullptr, kMenus);
    // With no user stored yet, showing the form warns that the first user must be the
    // administrator. It also ticks the administrator box, disables the access list and ticks every
    // menu.
    f.FormShow();
    QVERIFY(m_e->mensajes().contiene("El Primer Usuario a ingresar debe ser el Administrador del Sistema"));
    QVERIFY(f.administrador()->isChecked());
    QVERIFY(!f.acceso()->isEnabled());
    QCOMPARE(f.marcados(), kMenus);

    f.nombre()->setText("JEFE");
    f.clave()->setText("SECRETA");
    click(f, "BtnGrabar");
    // Nivel 1 marks the administrator and 0 a clerk, as the second save shows. The first save also
    // writes 1 under Claves/sino in the program ini, and that value falls back to 0 once no user
    // is left.
    QCOMPARE(usuarios::BuscaUsuario("JEFE")->nivel, 1);
    QCOMPARE(usuarios::PermisosDeUsuario("JEFE"), kMenus);
    QCOMPARE(ini::ArchivoIni(ProgramaIni().ruta()).leeTexto("Claves", "sino"), QString("1"));
    QCOMPARE(f.grilla()->rowCount(), 1);
    // After a save the name field is emptied, ready for the next user.
    QVERIFY(f.nombre()->text().isEmpty());

    // A clerk with two rights.
    f.nombre()->setText("ANA");
    f.clave()->setText("A1");
    // Ticking the item already ticks its menu, so ticking Movimientos again changes nothing.
    f.marca(b6 + "Anticipos", true);
    f.marca("Movimientos", true);
    click(f, "BtnGrabar");
    QCOMPARE(usuarios::BuscaUsuario("ANA")->nivel, 0);
    // Rights come back in kMenus order, not in the order they were ticked.
    QCOMPARE(usuarios::PermisosDeUsuario("ANA"), QStringList({"Movimientos", b6 + "Anticipos"}));
    // The name and password were typed in upper case, yet login accepts them in lower case.
    QVERIFY(usuarios::ValidaAcceso("ana", "a1"));

    // Selecting her shows her rights but never a password.
    f.SeleccionaUsuario(filaDe(f, "ANA"));
    QCOMPARE(f.nombre()->text(), QString("ANA"));
    QVERIFY(f.clave()->text().isEmpty());
    QVERIFY(!f.administrador()->isChecked());
    QVERIFY(f.acceso()->isEnabled());
    QCOMPARE(f.marcados(), QStringList({"Movimientos", b6 + "Anticipos"}));
    // Saving her again without a password keeps it. "Personal" brings its
    // menu "Archivos" with it: alone it could never be used.
    f.marca(b6 + "Personal", true);
    // The password field was left empty, and the stored password is kept rather than cleared.
    click(f, "BtnGrabar");
    QVERIFY(usuarios::ValidaAcceso("ana", "a1"));
    QCOMPARE(usuarios::PermisosDeUsuario("ANA"), QStringList({"Archivos", b6 + "Personal", "Movimientos", b6 + "Anticipos"}));
    // Saving a name that exists updates its row instead of adding one.
    QCOMPARE(f.grilla()->rowCount(), 2);
}

void TestTfrmusuarios::faltaInformacion()
{
    Tfrmusuarios f(nullptr, kMenus);
    f.FormShow();
    f.nombre()->setText("SOLO");
    // A name without a password is refused, and nothing is written.
    click(f, "BtnGrabar");
    QCOMPARE(m_e->mensajes().ultimo(), QString("Señor Usuario falta información"));
    QVERIFY(!usuarios::HayUsuarios());
    click(f, "BtnEliminar");
    // Eliminar with no row selected only warns. The trailing space is part of the expected text.
    QCOMPARE(m_e->mensajes().ultimo(), QString("No ha seleccionado usuario "));
}

void TestTfrmusuarios::eliminarAdministrador()
{
    // The users are stored through usuarios::GrabaUsuario rather than the form, so the form opens
    // with both already in its grid.
    QCOMPARE(usuarios::GrabaUsuario({}, "JEFE", "J", true, {}), usuarios::ResultadoGrabar::Grabado);
    QCOMPARE(usuarios::GrabaUsuario({}, "ANA", "A", false, {"Archivos"}), usuarios::ResultadoGrabar::Grabado);
    Tfrmusuarios f(nullptr, kMenus);
    f.FormShow();
    f.SeleccionaUsuario(filaDe(f, "JEFE"));
    click(f, "BtnEliminar");
    // While a clerk exists, the administrator cannot be deleted.
    QCOMPARE(m_e->mensajes().ultimo(), QString("No puede eliminar este usuario"));
    QVERIFY(usuarios::BuscaUsuario("JEFE"));

    // The clerk goes after one question; a No keeps her.
    f.SeleccionaUsuario(filaDe(f, "ANA"));
    // The queued No answers the single confirmation, so she stays.
    m_e->mensajes().responde(IdNo);
    click(f, "BtnEliminar");
    QVERIFY(usuarios::BuscaUsuario("ANA"));
    // Selected again, and with no answer queued this time the delete goes ahead.
    f.SeleccionaUsuario(filaDe(f, "ANA"));
    click(f, "BtnEliminar");
    QVERIFY(!usuarios::BuscaUsuario("ANA"));
    // Her stored rights are removed along with her.
    QVERIFY(usuarios::PermisosDeUsuario("ANA").isEmpty());

    // The administrator alone: asked twice, then gone, and no login any more.
    m_e->mensajes().mostrados.clear();
    f.SeleccionaUsuario(filaDe(f, "JEFE"));
    click(f, "BtnEliminar");
    QCOMPARE(m_e->mensajes().mostrados.size(), 2);
    QVERIFY(m_e->mensajes().mostrados[0].texto.contains("\"Administrador General\""));
    QVERIFY(!usuarios::HayUsuarios());
    // With no user left, the ini flag goes back to 0.
    QCOMPARE(ini::ArchivoIni(ProgramaIni().ruta()).leeTexto("Claves", "sino"), QString("0"));
}

// The menu bar enables an item only below its menu: ticking an item ticks
// its menu, clearing a menu clears its items, and a user stored with an
// item's right without its menu's (saved before) is not saved again so
// until the clerk says which: the save names the item and its menu.
void TestTfrmusuarios::permisoSinSuMenu()
{
    QCOMPARE(usuarios::GrabaUsuario({}, "JEFE", "J", true, {}), usuarios::ResultadoGrabar::Grabado);
    QCOMPARE(usuarios::GrabaUsuario({}, "ANA", "A", false, {b6 + "Personal", "Opciones", b6 + "Contraseña"}),
             usuarios::ResultadoGrabar::Grabado);
    Tfrmusuarios f(nullptr, kMenus);
    f.FormShow();

    f.marca(b6 + "Anticipos", true);
    QCOMPARE(f.marcados(), QStringList({"Movimientos", b6 + "Anticipos"}));
    f.marca("Movimientos", false);
    // Clearing the menu also cleared the item that had ticked it, leaving nothing ticked.
    QVERIFY(f.marcados().isEmpty());

    // As stored: "Personal" without "Archivos".
    f.SeleccionaUsuario(filaDe(f, "ANA"));
    // Loading her shows the stored rights exactly as they are, without adding the missing menu.
    QCOMPARE(f.marcados(), QStringList({b6 + "Personal", "Opciones", b6 + "Contraseña"}));
    m_e->mensajes().mostrados.clear();
    click(f, "BtnGrabar");
    // The refusal names each item without its menu, with the indent trimmed, followed by its menu.
    // The \r and \n separators are part of the expected text.
    QCOMPARE(m_e->mensajes().ultimo(),
             QString("No se grabó el usuario: estas opciones están marcadas sin su menú, y el usuario no podría usarlas:\r"
                     "\"Personal\" (menú \"Archivos\")\n\rMarque también el menú de cada una, o desmárquelas."));
    // After the refused save the form keeps her name and the stored rights are untouched.
    QCOMPARE(f.nombre()->text(), QString("ANA"));
    QCOMPARE(usuarios::PermisosDeUsuario("ANA"), QStringList({b6 + "Personal", "Opciones", b6 + "Contraseña"}));

    // Once the menu is ticked, the same save goes through with the rights in menu order.
    f.marca("Archivos", true);
    click(f, "BtnGrabar");
    QCOMPARE(usuarios::PermisosDeUsuario("ANA"),
             QStringList({"Archivos", b6 + "Personal", "Opciones", b6 + "Contraseña"}));
}

// Supplies main for this class. The .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
PRUEBA_PANTALLAS_MAIN(TestTfrmusuarios)
#include "test_tfrmusuarios.moc"
