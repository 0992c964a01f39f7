/*
 * Builds the users dialog: a grid of user names, fields for name, password and administrator, and
 * a checkable list of rights. Clicking a grid row loads that user through the usuarios module.
 * Grabar hands the fields and the ticked rights keys to usuarios::GrabaUsuario, and Eliminar
 * removes the user named in the name field. A completed save, and any delete attempt, end in
 * BtnLimpiarClick, which reloads the grid and resets the form. Ticks in the list carry between a
 * menu and its items unless m_llenando is set, and CambiosPendientes forgets each load the screen
 * makes itself, so only the clerk's edits ask before closing.
 */
#include "core/ui/tfrmusuarios.h"

#include "core/mensajes.h"
#include "core/permisos.h"
#include "core/ui/cambios_pendientes.h"
#include "core/usuarios.h"
#include "platform/db/consulta.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Uppercases the text as it is typed, then puts the cursor back, because setText moves it to the
// end; setText does not emit textEdited, so the handler does not run again.
void mayusculas(QLineEdit *e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

// autoDefault is off, so a focused button does not take Enter; only the default button (Grabar)
// answers it.
QPushButton *boton(const QString &texto, const QString &nombre, QWidget *padre)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}

// A radio button of an exclusive-free pair can be cleared by the code.
void limpiaRadio(QRadioButton *r)
{
    // A checked auto-exclusive button ignores setChecked(false); with exclusivity off for a moment
    // the uncheck goes through, and both buttons of the pair can end clear.
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
}

} // namespace

// The order of the rights names matters: propagaMarca and sinSuMenu treat each indented name as
// belonging to the nearest unindented name above it.
Tfrmusuarios::Tfrmusuarios(QWidget *parent, const QStringList &ListaMenus)
    : QDialog(parent), m_listaMenus(ListaMenus.isEmpty() ? permisos::ListaMenus() : ListaMenus)
{
    setObjectName(QStringLiteral("frmusuarios"));
    setWindowTitle(QStringLiteral("Mantención de Usuarios"));

    auto *ingreso = new QGroupBox(QStringLiteral("Ingreso de Usuarios"), this);
    m_nombre = new QLineEdit(ingreso);
    m_nombre->setObjectName(QStringLiteral("EdNombre"));
    m_nombre->setMaxLength(usuarios::LargoNombre);
    mayusculas(m_nombre);
    m_clave = new QLineEdit(ingreso);
    m_clave->setObjectName(QStringLiteral("EdClave"));
    m_clave->setMaxLength(usuarios::LargoClave);
    m_clave->setEchoMode(QLineEdit::Password);
    // The password is uppercased as it is typed too, so it reaches GrabaUsuario in capitals.
    mayusculas(m_clave);
    m_admin = new QCheckBox(QStringLiteral("Administrador General"), ingreso);
    m_admin->setObjectName(QStringLiteral("ChkAdministrador"));
    m_marcarTodos = new QRadioButton(QStringLiteral("Marcar Todos"), ingreso);
    m_marcarTodos->setObjectName(QStringLiteral("RbMarcarTodos"));
    m_desmarcarTodos = new QRadioButton(QStringLiteral("Desmarcar Todos"), ingreso);
    m_desmarcarTodos->setObjectName(QStringLiteral("RbDesmarcarTodos"));
    auto *grabar = boton(QStringLiteral("&Grabar"), QStringLiteral("BtnGrabar"), ingreso);
    auto *eliminar = boton(QStringLiteral("&Eliminar"), QStringLiteral("BtnEliminar"), ingreso);
    auto *limpiar = boton(QStringLiteral("&Limpiar"), QStringLiteral("BtnLimpiar"), ingreso);
    auto *salir = boton(QStringLiteral("&Salir"), QStringLiteral("BtnSalir"), ingreso);
    // Grabar is the default button, so Enter in the name or password field saves.
    grabar->setDefault(true);
    m_grilla = new QTableWidget(0, 1, ingreso);
    m_grilla->setObjectName(QStringLiteral("GrdUsuarios"));
    m_grilla->setHorizontalHeaderLabels({QStringLiteral("Nombre Usuario")});
    m_grilla->horizontalHeader()->setStretchLastSection(true);
    m_grilla->verticalHeader()->hide();
    // The grid's rows are read-only and can only be picked one at a time: picking a row only
    // chooses which user to load.
    m_grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grilla->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *g = new QGridLayout(ingreso);
    g->addWidget(new QLabel(QStringLiteral("Nombre.:"), ingreso), 0, 0);
    g->addWidget(m_nombre, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Clave.:"), ingreso), 1, 0);
    g->addWidget(m_clave, 1, 1);
    g->addWidget(m_admin, 2, 0, 1, 2);
    g->addWidget(m_marcarTodos, 3, 0, 1, 2);
    g->addWidget(m_desmarcarTodos, 3, 2, 1, 2);
    auto *botones = new QHBoxLayout;
    for (auto *b : {grabar, eliminar, limpiar, salir})
        botones->addWidget(b);
    g->addLayout(botones, 4, 0, 1, 4);
    g->addWidget(m_grilla, 5, 0, 1, 4);

    auto *accesoGrupo = new QGroupBox(QStringLiteral("Acceso"), this);
    m_acceso = new QListWidget(accesoGrupo);
    m_acceso->setObjectName(QStringLiteral("LstAcceso"));
    (new QVBoxLayout(accesoGrupo))->addWidget(m_acceso);

    auto *h = new QHBoxLayout(this);
    h->addWidget(ingreso, 1);
    h->addWidget(accesoGrupo, 1);
    resize(760, 480);

    connect(grabar, &QPushButton::clicked, this, &Tfrmusuarios::BtnGrabarClick);
    connect(eliminar, &QPushButton::clicked, this, &Tfrmusuarios::BtnEliminarClick);
    connect(limpiar, &QPushButton::clicked, this, &Tfrmusuarios::BtnLimpiarClick);
    connect(salir, &QPushButton::clicked, this, &QDialog::close);
    connect(m_admin, &QCheckBox::clicked, this, &Tfrmusuarios::AdministradorClick);
    connect(m_marcarTodos, &QRadioButton::clicked, this, [this] { marcaTodos(true); });
    connect(m_desmarcarTodos, &QRadioButton::clicked, this, [this] { marcaTodos(false); });
    // A double click repeats the load that its first click already made.
    connect(m_grilla, &QTableWidget::cellClicked, this, [this](int fila, int) { SeleccionaUsuario(fila); });
    connect(m_grilla, &QTableWidget::cellDoubleClicked, this, [this](int fila, int) { SeleccionaUsuario(fila); });
    m_cambios = new CambiosPendientes(this);
    // A right ticked or cleared in the list is a change too; the lists the
    // screen fills itself are forgotten after each filling.
    connect(m_acceso, &QListWidget::itemChanged, m_cambios, &CambiosPendientes::marca);
    // This is connected after the marker, so a clerk's tick is counted as a change first and then
    // carried to its menu or items; each cascaded setCheckState emits itemChanged again and comes
    // back to this slot.
    connect(m_acceso, &QListWidget::itemChanged, this, &Tfrmusuarios::propagaMarca);
}

namespace {

// A menu's rights name has no indentation; its items' are indented and
// follow it (deeper items go with their parent item's menu).
bool esMenu(const QListWidgetItem *item) { return !item->data(Qt::UserRole).toString().startsWith(QLatin1Char(' ')); }

} // namespace

// Example: ticking an indented item at row 5 walks up from row 4 to the first unindented row and
// ticks it. Clearing an unindented row 2 clears rows 3, 4 and on, up to the next unindented row.
// The cascaded changes that come back here stop at once, because a ticked menu and a cleared item
// match neither branch.
void Tfrmusuarios::propagaMarca(QListWidgetItem *item)
{
    if (m_llenando || !item)
        return;
    const int fila = m_acceso->row(item);
    if (!esMenu(item) && item->checkState() == Qt::Checked) {
        for (int i = fila - 1; i >= 0; --i)
            if (esMenu(m_acceso->item(i))) {
                m_acceso->item(i)->setCheckState(Qt::Checked);
                break;
            }
    } else if (esMenu(item) && item->checkState() == Qt::Unchecked) {
        for (int i = fila + 1; i < m_acceso->count() && !esMenu(m_acceso->item(i)); ++i)
            m_acceso->item(i)->setCheckState(Qt::Unchecked);
    }
}

// Walks the list once and remembers the last unindented item as the current menu. A ticked
// indented item is listed when that menu is not ticked, or when no menu comes before it; in that
// case the menu name in the message is empty.
QStringList Tfrmusuarios::sinSuMenu() const
{
    QStringList lista;
    const QListWidgetItem *menu = nullptr;
    for (int i = 0; i < m_acceso->count(); ++i) {
        const QListWidgetItem *item = m_acceso->item(i);
        if (esMenu(item)) {
            menu = item;
            continue;
        }
        if (item->checkState() == Qt::Checked && (!menu || menu->checkState() != Qt::Checked))
            lista << QStringLiteral("\"") + item->text().trimmed() + QStringLiteral("\" (menú \"")
                         + (menu ? menu->text().trimmed() : QString()) + QStringLiteral("\")");
    }
    return lista;
}

void Tfrmusuarios::reject()
{
    // Closing stops when CambiosPendientes refuses to discard; Salir reaches this through
    // QDialog::close.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void Tfrmusuarios::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // FormShow runs on the first show only, so a dialog shown again keeps what the clerk left.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void Tfrmusuarios::FormShow()
{
    // It is set here too, because FormShow is a public slot and may be called before any show; the
    // flag then keeps showEvent from resetting the form a second time.
    m_mostrado = true;
    BtnLimpiarClick();
    // With no users stored, the first user must be an administrator. The box is ticked, all rights
    // are marked and the list is locked, and then the marker forgets, so this preset alone is not
    // an unsaved change.
    if (!usuarios::HayUsuarios()) {
        Mensaje(QStringLiteral("El Primer Usuario a ingresar debe ser el Administrador del Sistema"));
        m_admin->setChecked(true);
        AdministradorClick(true);
        m_cambios->olvida();
    }
}

// On a database error the grid keeps its earlier rows, because setRowCount is never reached.
void Tfrmusuarios::leeGrilla()
{
    try {
        const QList<usuarios::Usuario> lista = usuarios::ListaUsuarios();
        m_grilla->setRowCount(int(lista.size()));
        for (int i = 0; i < lista.size(); ++i)
            m_grilla->setItem(i, 0, new QTableWidgetItem(lista[i].nombre));
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void Tfrmusuarios::llenaAcceso()
{
    // The rollback puts m_llenando back when the function returns, even on an exception, so
    // rebuilding the items propagates nothing.
    const QScopedValueRollback<bool> llenando(m_llenando, true);
    m_acceso->clear();
    for (const QString &permiso : m_listaMenus) {
        // The rights name stays the item's key; the clerk reads the caption.
        auto *item = new QListWidgetItem(permisos::TextoPermiso(permiso), m_acceso);
        item->setData(Qt::UserRole, permiso);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Each setCheckState emits itemChanged, so outside a fill every row counts as a change.
// Propagation adds nothing, since every row ends in the same state. The other radio button is
// cleared before this one is checked, so the pair shows the last action applied.
void Tfrmusuarios::marcaTodos(bool marcado)
{
    for (int i = 0; i < m_acceso->count(); ++i)
        m_acceso->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    limpiaRadio(marcado ? m_desmarcarTodos : m_marcarTodos);
    (marcado ? m_marcarTodos : m_desmarcarTodos)->setChecked(true);
}

// An administrator gets every right and a locked list. Unticking clears every right and both radio
// buttons and leaves the list open for choosing.
void Tfrmusuarios::AdministradorClick(bool marcado)
{
    if (marcado) {
        marcaTodos(true);
    } else {
        marcaTodos(false);
        limpiaRadio(m_marcarTodos);
        limpiaRadio(m_desmarcarTodos);
    }
    m_acceso->setEnabled(!marcado);
}

// Returns the rights keys (the UserRole data), not the captions, in list order; this is what
// GrabaUsuario receives.
QStringList Tfrmusuarios::marcados() const
{
    QStringList lista;
    for (int i = 0; i < m_acceso->count(); ++i)
        if (m_acceso->item(i)->checkState() == Qt::Checked)
            lista.append(m_acceso->item(i)->data(Qt::UserRole).toString());
    return lista;
}

// Matches the key exactly: a stored key that is no longer among the offered names ticks nothing,
// and a key that appears twice ticks both copies.
void Tfrmusuarios::marca(const QString &permiso, bool marcado)
{
    for (int i = 0; i < m_acceso->count(); ++i)
        if (m_acceso->item(i)->data(Qt::UserRole).toString() == permiso)
            m_acceso->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

void Tfrmusuarios::SeleccionaUsuario(int fila)
{
    // Rows out of range or without an item are ignored; a name no longer found in the database
    // leaves the form as it is.
    if (fila < 0 || fila >= m_grilla->rowCount() || !m_grilla->item(fila, 0))
        return;
    try {
        const auto u = usuarios::BuscaUsuario(m_grilla->item(fila, 0)->text());
        if (!u)
            return;
        // GrabaUsuario later receives both this name, as loaded, and the name field as edited;
        // after Limpiar this one is empty.
        m_seleccionado = u->nombre;
        m_nombre->setText(u->nombre);
        // The stored password cannot be shown; a typed one replaces it.
        m_clave->clear();
        m_admin->setChecked(u->nivel == usuarios::NivelAdministrador);
        limpiaRadio(m_marcarTodos);
        limpiaRadio(m_desmarcarTodos);
        llenaAcceso();
        {
            // What is stored, as stored: a right saved without its menu's
            // is named when the user is saved.
            const QScopedValueRollback<bool> llenando(m_llenando, true);
            for (const QString &permiso : usuarios::PermisosDeUsuario(u->nombre))
                marca(permiso, true);
        }
        // An administrator's list is shown locked, with whatever rights are stored for that user.
        m_acceso->setEnabled(u->nivel != usuarios::NivelAdministrador);
        m_cambios->olvida();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void Tfrmusuarios::BtnGrabarClick()
{
    // Refused before anything is written: the menu bar enables an item only
    // below its menu, so such a right would look granted and never be.
    if (const QStringList sueltos = m_admin->isChecked() ? QStringList{} : sinSuMenu(); !sueltos.isEmpty()) {
        Mensaje(QStringLiteral("No se grabó el usuario: estas opciones están marcadas sin su menú, y el usuario no podría "
                               "usarlas:\r")
                    + sueltos.join(QLatin1Char('\r')),
                QStringLiteral("Marque también el menú de cada una, o desmárquelas."));
        m_acceso->setFocus();
        return;
    }
    // A refusal from GrabaUsuario leaves the form filled and puts the focus on the field to
    // correct; only a save that returns none of these results clears the form.
    try {
        const usuarios::ResultadoGrabar r =
            usuarios::GrabaUsuario(m_seleccionado, m_nombre->text(), m_clave->text(), m_admin->isChecked(), marcados());
        if (r == usuarios::ResultadoGrabar::FaltaInformacion) {
            Mensaje(QStringLiteral("Señor Usuario falta información"));
            m_nombre->setFocus();
            return;
        }
        if (r == usuarios::ResultadoGrabar::UltimoAdministrador) {
            Mensaje(QStringLiteral("Debe existir al menos un Administrador General"));
            m_admin->setFocus();
            return;
        }
        if (r == usuarios::ResultadoGrabar::NombreEnUso) {
            Mensaje(QStringLiteral("Ya existe otro usuario con ese nombre"));
            m_nombre->setFocus();
            return;
        }
    } catch (const db::ErrorBaseDatos &e) {
        // A database error also keeps the form filled, so nothing typed is lost.
        MensajeError(e.texto);
        return;
    }
    BtnLimpiarClick();
}

// Acts on the user named in the name field, looked up again, not on the grid's selected row; an
// empty field counts as no user selected.
void Tfrmusuarios::BtnEliminarClick()
{
    const QString nombre = m_nombre->text().trimmed();
    std::optional<usuarios::Usuario> u;
    try {
        if (!nombre.isEmpty())
            u = usuarios::BuscaUsuario(nombre);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    if (!u) {
        Mensaje(QStringLiteral("No ha seleccionado usuario "));
        return;
    }
    // An administrator is deleted only when usuarios::PuedeEliminar allows it, and only after two
    // confirmations; any other user needs one.
    if (u->nivel == usuarios::NivelAdministrador) {
        if (!usuarios::PuedeEliminar(u->nombre)) {
            Mensaje(QStringLiteral("No puede eliminar este usuario"));
            return;
        }
        if (Pregunta(QStringLiteral("¿Eliminar?"),
                     QStringLiteral("Este usuario es \"Administrador General\" ¿seguro de eliminarlo?")) != IdYes)
            return;
    }
    if (Pregunta(QStringLiteral("¿Eliminar?"), QStringLiteral("¿ Seguro de eliminar este Usuario... ?")) != IdYes)
        return;
    try {
        usuarios::EliminaUsuario(u->nombre);
    } catch (const db::ErrorBaseDatos &) {
        Mensaje(QStringLiteral("Error al borrar información"));
    }
    BtnLimpiarClick();
}

// Resets the form for a new user. EscribeLoginRequerido runs here, so each completed save and each
// delete, which both end here, write the login setting again.
void Tfrmusuarios::BtnLimpiarClick()
{
    m_seleccionado.clear();
    m_nombre->clear();
    m_clave->clear();
    m_admin->setChecked(false);
    limpiaRadio(m_marcarTodos);
    limpiaRadio(m_desmarcarTodos);
    leeGrilla();
    try {
        usuarios::EscribeLoginRequerido();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    llenaAcceso();
    m_acceso->setEnabled(true);
    // The marker forgets last, after every widget change above, so a fresh form never asks before
    // closing.
    m_cambios->olvida();
    m_nombre->setFocus();
}
