/*
 * Builds a line editor window from its field table and moves one work-table line between the
 * database and the window's controls. construye makes one control per visible field, keeps it in
 * m_controles and its choices in m_listas, and lays the controls out in blocks over tab pages;
 * hidden fields are held as plain text in m_ocultos. abre must run before the window is shown: it
 * empties every field, then either calls valoresIniciales for a new line or reads the line, shows
 * each column through Muestra, and snapshots the shown values in m_mostrados before
 * despuesDeCargar runs. valor and fijaValor are the one text form through which every control is
 * read and set. BitBtn1Click stores only the fields whose text differs from that snapshot, runs
 * the subclass hooks, and writes through guardaLinea.
 */
#include "declarations/ui/editor_lineas.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/campos_numericos.h"
#include "platform/db/consulta.h"
#include "platform/widgets/edit_fecha.h"
#include "platform/widgets/edit_monto.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace editor_lineas;

namespace {

// A date field that may be empty: the lowest date stands for "no date" and
// shows blank; Delete or Backspace over the whole field empties it.
class FechaOpcional : public EditFecha {
public:
    explicit FechaOpcional(QWidget *parent) : EditFecha(parent)
    {
        // The minimum date doubles as "no date": with a special value text set, the date edit
        // shows that text instead of a date whenever it holds its minimum, so the field starts out
        // looking blank.
        setMinimumDate(QDate(1900, 1, 1));
        setSpecialValueText(QStringLiteral(" "));
        setDate(minimumDate());
    }
    // Gives the empty string for the minimum date; any other date gives dd/MM/yyyy text, the same
    // form fijaValor reads back.
    QString valor() const { return date() == minimumDate() ? QString() : date().toString(QStringLiteral("dd/MM/yyyy")); }
    void fijaValor(const QString &t)
    {
        // Blank, malformed or impossible text does not parse, so the field falls back to the
        // minimum and shows empty.
        const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
        setDate(d.isValid() ? d : minimumDate());
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // Clears only when the field is already empty or its whole text is selected; a partial
        // selection or a bare cursor goes to normal editing, so a single day, month or year
        // section can still be changed.
        if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) &&
            (date() == minimumDate() || lineEdit()->selectedText() == lineEdit()->text())) {
            setDate(minimumDate());
            return;
        }
        EditFecha::keyPressEvent(e);
    }
};

// Upper case as it is typed, as the declaration texts are kept.
void mayusculas(QLineEdit *e)
{
    // Only textEdited (typing) triggers this, not setText, so the setText below does not call the
    // lambda again; the cursor is put back because setText leaves it at the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const QString m = t.toUpper();
        if (m != t) {
            const int p = e->cursorPosition();
            e->setText(m);
            e->setCursorPosition(p);
        }
    });
}

// Reads every row of the field's table as a key and a name, ordered by name with the ESPANOL
// collation; keys are appended to claves in the same order as the returned names, so index i
// matches in both. Errors are not caught here; construye catches db::ErrorBaseDatos around the
// call.
QStringList filasBusqueda(const Campo &c, QList<QString> &claves)
{
    QStringList nombres;
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("select ") + c.clave + QStringLiteral(" as clave, ") + c.nombreTabla +
                                             QStringLiteral(" as nombre from ") + c.tabla +
                                             QStringLiteral(" order by ") + c.nombreTabla + QStringLiteral(" collate ESPANOL"));
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        claves << q.texto(QStringLiteral("clave"));
        nombres << q.texto(QStringLiteral("nombre"));
    }
    return nombres;
}

} // namespace

// Stores the table and field table before construye, which reads m_campos; all controls exist once
// the constructor returns, but nothing from a line is shown until abre.
EditorLineas::EditorLineas(const QString &nombreObjeto, const QString &titulo, const QString &tabla, TablaCampos campos,
                           QWidget *parent)
    : QDialog(parent), m_tabla(tabla), m_campos(std::move(campos))
{
    setObjectName(nombreObjeto);
    setWindowTitle(titulo);
    construye();
}

void EditorLineas::construye()
{
    auto *v = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    v->addWidget(PageControl1, 1);

    // The code lists are read afresh each time an editor opens, so a change
    // to PreviRed.cfg shows the next time.
    PreviRedCfg cfg;
    // Cache so a configuration section is read from cfg only once per window, even when several
    // fields use it.
    QHash<QString, QStringList> secciones;
    auto seccion = [&](const QString &s) -> const QStringList & {
        auto it = secciones.find(s);
        if (it == secciones.end())
            it = secciones.insert(s, cfg.lista(s));
        return *it;
    };

    // Fields go in blocks: a group box each, and the fields of no group in
    // runs of a dozen; the blocks of a page fill two columns, each block
    // going to the shorter one, so no page runs far below the window.
    struct Bloque {
        QString grupo;
        QList<QPair<const Campo *, QWidget *>> filas;
    };
    QStringList paginas;
    QHash<QString, QList<Bloque>> bloques;
    QHash<QString, int> sueltos;
    // Returns the block a field goes into, creating the block, and the page on first use, so pages
    // and blocks keep the order of their first field. An ungrouped field's key is a line break
    // plus its page's count of ungrouped fields divided by 12: the 1st to 12th get "\n0", the 13th
    // to 24th "\n1". The layout loop tells these apart from group boxes by that leading line
    // break.
    auto bloque = [&](const Campo &c) -> Bloque & {
        if (!paginas.contains(c.pagina))
            paginas << c.pagina;
        QString clave = c.grupo;
        if (c.grupo.isEmpty())
            clave = QStringLiteral("\n%1").arg(sueltos[c.pagina]++ / 12);
        QList<Bloque> &lista = bloques[c.pagina];
        for (Bloque &b : lista)
            if (b.grupo == clave)
                return b;
        lista.append(Bloque{clave, {}});
        return lista.last();
    };

    // One control per field; a hidden field gets none, only an empty text in m_ocultos, and its
    // continue skips the registration below, so control() returns nullptr for it.
    for (const Campo &c : m_campos) {
        QWidget *w = nullptr;
        QStringList lista;
        switch (c.control) {
        case Control::Oculto:
            m_ocultos.insert(c.nombre, QString());
            continue;
        case Control::Texto:
        case Control::Entero:
        case Control::Rut:
        case Control::Digito: {
            auto *e = new QLineEdit(this);
            if (c.control == Control::Texto) {
                // A length of zero or less leaves the line edit's default maximum.
                if (c.largo > 0)
                    e->setMaxLength(c.largo);
                mayusculas(e);
            } else if (c.control == Control::Entero) {
                // An optional minus and then digits; the empty text and a lone "-" also match, so
                // valor can return either.
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), e));
                if (c.largo > 0)
                    e->setMaxLength(c.largo);
            } else if (c.control == Control::Rut) {
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
                // Digits only, at most 10 characters unless the field table gives a length.
                e->setMaxLength(c.largo > 0 ? c.largo : 10);
            } else {
                // One character, a digit or K; a lowercase k passes the validator and is turned to
                // upper case as it is typed.
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9Kk]?")), e));
                e->setMaxLength(1);
                mayusculas(e);
            }
            w = e;
            break;
        }
        case Control::Periodo: {
            auto *e = new QLineEdit(this);
            // Month/year mask, two digits, a slash, four digits; unfilled positions stay blank,
            // which valor reads as no value.
            e->setInputMask(QStringLiteral("99/9999"));
            w = e;
            break;
        }
        case Control::Monto:
        case Control::Tasa: {
            FormaNumero f;
            f.nombre = c.titulo;
            // Tasa always has two decimals; Monto starts with the table's decimals, which
            // fijaDecimales may change later.
            f.decimales = c.control == Control::Tasa ? 2 : c.decimales;
            f.miles = true;
            f.negativos = true;
            w = new EditMonto(f, this);
            break;
        }
        case Control::Fecha:
            w = new FechaOpcional(this);
            break;
        case Control::Radio: {
            // Each button's id is its position in c.opciones, the number valor returns and
            // fijaValor reads; the group is parented to the box so both find it with findChild.
            auto *caja = new QWidget(this);
            auto *h = new QHBoxLayout(caja);
            h->setContentsMargins(0, 0, 0, 0);
            auto *grupo = new QButtonGroup(caja);
            grupo->setObjectName(c.nombre + QStringLiteral("_grupo"));
            for (int i = 0; i < c.opciones.size(); ++i) {
                auto *r = new QRadioButton(c.opciones[i], caja);
                r->setObjectName(c.nombre + QLatin1Char('_') + QString::number(i));
                grupo->addButton(r, i);
                h->addWidget(r);
            }
            h->addStretch(1);
            lista = c.opciones;
            w = caja;
            break;
        }
        case Control::Codigo: {
            auto *cb = new QComboBox(this);
            // Editable combo holding the field's fixed options followed by the configuration
            // section's entries; NoInsert keeps typed codes out of the list, and a code that is
            // not listed is still kept as the edit text.
            cb->setEditable(true);
            cb->setInsertPolicy(QComboBox::NoInsert);
            lista = c.opciones + seccion(c.seccion);
            cb->addItems(lista);
            mayusculas(cb->lineEdit());
            w = cb;
            break;
        }
        case Control::Posicion: {
            auto *cb = new QComboBox(this);
            // Each entry is shown from position c.desde on, but m_listas keeps the whole entries;
            // the value is the index, not the text.
            lista = seccion(c.seccion);
            for (const QString &l : lista)
                cb->addItem(l.mid(c.desde));
            w = cb;
            break;
        }
        case Control::Lista: {
            auto *cb = new QComboBox(this);
            lista = c.opciones;
            cb->addItems(lista);
            w = cb;
            break;
        }
        // Each item carries its row's key as data, which valor returns. After a database error the
        // message is shown, the combo stays empty and the window still opens.
        case Control::Busqueda: {
            auto *cb = new QComboBox(this);
            QList<QString> claves;
            try {
                const QStringList nombres = filasBusqueda(c, claves);
                for (int i = 0; i < nombres.size(); ++i)
                    cb->addItem(nombres[i], claves[i]);
            } catch (const db::ErrorBaseDatos &e) {
                MensajeError(e.texto);
            }
            lista = claves;
            w = cb;
            break;
        }
        case Control::Casilla:
            w = new QCheckBox(c.titulo, this);
            break;
        }
        // The field's name becomes the widget's object name and its title the accessible name;
        // m_listas gets an entry for every visible field, empty for kinds that have no list.
        w->setObjectName(c.nombre);
        w->setAccessibleName(c.titulo);
        m_controles.insert(c.nombre, w);
        m_listas.insert(c.nombre, lista);
        bloque(c).filas.append({&c, w});
    }

    // One scrolling tab per page, in first-use order. Each block goes to the column with fewer
    // counted rows, ties to the left, and adds its rows plus one. Example: blocks of 12, 5 and 4
    // rows: the first goes left (13), the second right (6), the third right again (11 < 13).
    for (const QString &nombre : paginas) {
        auto *area = new QScrollArea(PageControl1);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        auto *pagina = new QWidget(area);
        area->setWidget(pagina);
        auto *h = new QHBoxLayout(pagina);
        QVBoxLayout *columnas[2] = {new QVBoxLayout, new QVBoxLayout};
        int alto[2] = {0, 0};
        for (const Bloque &b : bloques.value(nombre)) {
            QWidget *caja = b.grupo.startsWith(QLatin1Char('\n')) ? new QWidget(pagina) : new QGroupBox(b.grupo, pagina);
            auto *f = new QFormLayout(caja);
            f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            for (const auto &[c, w] : b.filas) {
                // Check boxes, which carry their own title, and untitled fields take the whole
                // row.
                if (c->control == Control::Casilla || c->titulo.isEmpty())
                    f->addRow(w);
                else
                    f->addRow(c->titulo, w);
            }
            const int i = alto[1] < alto[0] ? 1 : 0;
            columnas[i]->addWidget(caja);
            alto[i] += int(b.filas.size()) + 1;
        }
        // The stretch keeps the blocks at the top of each column; both columns share the width
        // equally.
        for (QVBoxLayout *col : columnas) {
            col->addStretch(1);
            h->addLayout(col, 1);
        }
        PageControl1->addTab(area, nombre);
    }

    // The pages not shown stand out, so the clerk sees there is more to fill.
    auto marca = [this](int actual) {
        for (int i = 0; i < PageControl1->count(); ++i)
            PageControl1->tabBar()->setTabTextColor(i, i == actual ? palette().color(QPalette::WindowText) : QColor(Qt::darkBlue));
    };
    connect(PageControl1, &QTabWidget::currentChanged, this, marca);
    // The first addTab already made index 0 current before the connect, so this emits nothing and
    // marca is called directly.
    PageControl1->setCurrentIndex(0);
    marca(0);

    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("&Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Focus does not make a button the default; Aceptar alone is, so Enter in a field presses it.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    BitBtn1->setDefault(true);
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    v->addLayout(botones);
    connect(BitBtn1, &QPushButton::clicked, this, &EditorLineas::BitBtn1Click);
    // Cancelar goes through reject, which this class overrides; Escape and the window's close
    // button reach it as well.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    resize(1150, 760);
    m_cambios = new CambiosPendientes(this);
}

void EditorLineas::reject()
{
    // When puedeDescartar returns false the window stays open with what was typed.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

QWidget *EditorLineas::control(const QString &nombre) const
{
    return m_controles.value(nombre);
}

QStringList EditorLineas::lista(const QString &nombre) const
{
    return m_listas.value(nombre);
}

// What Muestra and Guarda get for a field: its list, a pointer to the line read (empty when
// adding) and its title.
Contexto EditorLineas::contexto(const Campo &c) const
{
    Contexto ctx;
    ctx.lista = m_listas.value(c.nombre);
    ctx.fila = &m_origen;
    ctx.titulo = c.titulo;
    return ctx;
}

// Hidden fields answer from m_ocultos; unknown names give the empty string. Each kind has a fixed
// text form: Periodo is empty while no digit is typed (the mask alone leaves "  /    "), Radio,
// Posicion and Lista give the index as a number, Busqueda the key, Casilla "1" or "0".
QString EditorLineas::valor(const QString &nombre) const
{
    if (m_ocultos.contains(nombre))
        return m_ocultos.value(nombre);
    const Campo *c = BuscaCampo(m_campos, nombre);
    QWidget *w = control(nombre);
    if (!c || !w)
        return {};
    switch (c->control) {
    case Control::Texto:
    case Control::Entero:
    case Control::Rut:
    case Control::Digito:
        return static_cast<QLineEdit *>(w)->text();
    case Control::Periodo: {
        const QString t = static_cast<QLineEdit *>(w)->text();
        QString sin = t;
        sin.remove(QLatin1Char('/'));
        return sin.trimmed().isEmpty() ? QString() : t.trimmed();
    }
    case Control::Monto:
    case Control::Tasa:
        return static_cast<EditMonto *>(w)->textoGuardado();
    case Control::Fecha:
        return static_cast<FechaOpcional *>(w)->valor();
    case Control::Radio: {
        const auto *g = w->findChild<QButtonGroup *>();
        const int i = g ? g->checkedId() : -1;
        return i >= 0 ? QString::number(i) : QString();
    }
    case Control::Codigo:
        return static_cast<QComboBox *>(w)->currentText();
    case Control::Posicion:
    case Control::Lista: {
        const int i = static_cast<QComboBox *>(w)->currentIndex();
        return i >= 0 ? QString::number(i) : QString();
    }
    case Control::Busqueda:
        return static_cast<QComboBox *>(w)->currentData().toString();
    case Control::Casilla:
        return static_cast<QCheckBox *>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case Control::Oculto:
        break;
    }
    return {};
}

// The inverse of valor for each kind. Text that matches no entry, index or key leaves the control
// with nothing selected, so vacia's empty text clears every kind.
void EditorLineas::fijaValor(const QString &nombre, const QString &v)
{
    if (m_ocultos.contains(nombre)) {
        m_ocultos[nombre] = v;
        return;
    }
    const Campo *c = BuscaCampo(m_campos, nombre);
    QWidget *w = control(nombre);
    if (!c || !w)
        return;
    switch (c->control) {
    case Control::Texto:
    case Control::Entero:
    case Control::Rut:
    case Control::Digito:
    case Control::Periodo:
        static_cast<QLineEdit *>(w)->setText(v);
        break;
    case Control::Monto:
    case Control::Tasa:
        static_cast<EditMonto *>(w)->fijaTextoGuardado(v);
        break;
    case Control::Fecha:
        static_cast<FechaOpcional *>(w)->fijaValor(v);
        break;
    case Control::Radio: {
        auto *g = w->findChild<QButtonGroup *>();
        bool ok = false;
        const int i = v.toInt(&ok);
        // With a valid id, only that button gets checked.
        if (QAbstractButton *b = ok ? g->button(i) : nullptr) {
            b->setChecked(true);
        } else {
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // turned off while every button is cleared and then turned back on.
            g->setExclusive(false);
            for (QAbstractButton *b : g->buttons())
                b->setChecked(false);
            g->setExclusive(true);
        }
        break;
    }
    case Control::Codigo: {
        auto *cb = static_cast<QComboBox *>(w);
        // An empty value selects no entry; a value not in the list also selects none, but
        // setEditText still shows it, since it runs after the index change.
        const int i = v.isEmpty() ? -1 : cb->findText(v, Qt::MatchExactly);
        cb->setCurrentIndex(i);
        cb->setEditText(v);
        break;
    }
    case Control::Posicion:
    case Control::Lista: {
        bool ok = false;
        const int i = v.toInt(&ok);
        auto *cb = static_cast<QComboBox *>(w);
        // Non-numeric text, or an index past the last entry, selects no entry.
        cb->setCurrentIndex(ok && i < cb->count() ? i : -1);
        break;
    }
    case Control::Busqueda: {
        auto *cb = static_cast<QComboBox *>(w);
        // findData gives -1 for a key that is not in the combo, so an unknown key selects nothing.
        cb->setCurrentIndex(v.isEmpty() ? -1 : cb->findData(v));
        break;
    }
    case Control::Casilla:
        static_cast<QCheckBox *>(w)->setChecked(v == QLatin1String("1"));
        break;
    case Control::Oculto:
        break;
    }
}

// Does nothing when the field's control is not a combo; an index past the end selects none, and an
// editable combo then also loses its typed text.
void EditorLineas::fijaEntrada(const QString &nombre, int indice)
{
    auto *cb = qobject_cast<QComboBox *>(control(nombre));
    if (!cb)
        return;
    if (indice >= cb->count())
        indice = -1;
    cb->setCurrentIndex(indice);
    if (indice < 0 && cb->isEditable())
        cb->setEditText(QString());
}

void EditorLineas::enfoca(const QString &nombre)
{
    EnfocaCampo(control(nombre));
}

void EditorLineas::vacia()
{
    // Hidden fields are emptied too, through their m_ocultos entry.
    for (const Campo &c : m_campos)
        fijaValor(c.nombre, QString());
}

void EditorLineas::abre(qlonglong fila)
{
    // Resets the line's state before anything is shown, so a window reused for another line keeps
    // nothing from the last one.
    m_fila = fila;
    m_origen.clear();
    m_mostrados.clear();
    PageControl1->setCurrentIndex(0);
    vacia();
    // The clerk starts typing on the first field.
    for (const Campo &c : m_campos)
        if (QWidget *w = control(c.nombre)) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
    // Add mode: m_origen and m_mostrados stay empty, so Aceptar stores every field that has a
    // column.
    if (fila < 0) {
        valoresIniciales();
        // What the editor put in is not the clerk's change.
        m_cambios->olvida();
        return;
    }
    // On a read error the message is shown and the fields are filled from the empty m_origen.
    try {
        m_origen = LeeLinea(CarpetaMes(), m_tabla, fila);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    // Lets fijaDecimales, if a rule calls it during despuesDeCargar, update the snapshot for its
    // own reformatting.
    m_cargando = true;
    for (const Campo &c : m_campos)
        if (!c.columna.isEmpty())
            fijaValor(c.nombre, Muestra(c, m_origen.value(c.columna), contexto(c)));
    // Taken before the editor's own rules, so that what they change is written.
    for (const Campo &c : m_campos)
        if (!c.columna.isEmpty())
            m_mostrados.insert(c.nombre, valor(c.nombre));
    despuesDeCargar();
    m_cargando = false;
    // Everything done while loading, the editor's rules included, is not counted as an unsaved
    // change.
    m_cambios->olvida();
}

// Does nothing unless the field is an amount. delaLinea is true when the field's text equals the
// line's value in the present form, so it is shown again from the line's own text and not from its
// rounded display; without this, a value shown with no decimals would come back with zeros in its
// new decimals.
void EditorLineas::fijaDecimales(const QString &nombre, int decimales)
{
    auto *monto = qobject_cast<EditMonto *>(control(nombre));
    const Campo *c = BuscaCampo(m_campos, nombre);
    if (!monto || !c)
        return;
    // Whether the field shows the line's value, as its present form shows it.
    bool delaLinea = false;
    QString mostrado;
    if (!agregando() && !c->columna.isEmpty()) {
        mostrado = Muestra(*c, m_origen.value(c->columna), contexto(*c));
        delaLinea = monto->text() == monto->textoMostrado(mostrado);
    }
    // True while the field still holds the value snapshotted when the line was shown, checked
    // before the form changes.
    const bool sinCambio = m_mostrados.contains(nombre) && m_mostrados.value(nombre) == valor(nombre);
    // What the clerk typed is read in the old form, before fijaForma changes it.
    const NumeroLeido tecleado = monto->lectura();
    FormaNumero f = monto->forma();
    f.decimales = decimales;
    monto->fijaForma(f);
    if (delaLinea) {
        monto->fijaTextoGuardado(mostrado);
        // While the line loads this is how it shows; a change the clerk
        // makes later (the plan's currency) is a change, written as shown.
        if (m_cargando && sinCambio)
            m_mostrados.insert(nombre, valor(nombre));
    } else if (tecleado.valido()) {
        // The value the clerk typed, in the new decimals.
        monto->fijaValor(tecleado.valor);
    }
}

// Order: compruebaDatos, then each field with a column is turned into its stored value, then
// completaValores, then the write. Any failure returns with the window open and nothing written.
// In edit mode, fields still showing their snapshot are skipped.
void EditorLineas::BitBtn1Click()
{
    if (!compruebaDatos())
        return;
    QHash<QString, QVariant> valores;
    for (const Campo &c : m_campos) {
        if (c.columna.isEmpty())
            continue;
        const QString v = valor(c.nombre);
        if (const auto m = m_mostrados.constFind(c.nombre); m != m_mostrados.constEnd() && *m == v)
            continue;
        // A text the number reader refuses is refused here too, by the
        // field's name; it stays as typed and nothing is written.
        if (auto *monto = qobject_cast<EditMonto *>(control(c.nombre)); monto && !CompruebaCampoNumerico(monto))
            return;
        try {
            // When Guarda gives nothing, the column is left out of valores and is not written; an
            // ErrorCampo stops the save and puts the focus on that field.
            const Guardado g = Guarda(c, v, contexto(c));
            if (g)
                valores.insert(c.columna, *g);
        } catch (const ErrorCampo &e) {
            MensajeError(e.texto);
            enfoca(c.nombre);
            return;
        }
    }
    if (!completaValores(valores))
        return;
    try {
        // Keeps the written rowid for filaGuardada; a database error keeps the window open.
        m_filaGuardada = guardaLinea(valores);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // The changes are stored, so they are forgotten before the window closes.
    m_cambios->olvida();
    accept();
}

qlonglong EditorLineas::guardaLinea(const QHash<QString, QVariant> &valores)
{
    // Writes to the month folder's table under the rowid opened (negative when adding), with only
    // the columns collected in valores.
    return GuardaLinea(CarpetaMes(), m_tabla, m_fila, valores);
}
