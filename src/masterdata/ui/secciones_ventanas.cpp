/*
 * Shows the section master list, a dialog to add or rename one section, and a window listing the
 * employees of one section, with sortable columns and a printed report. TFrmListaSeccion reads
 * every section into m_filas and mirrors it row for row into its model, so a grid row number is
 * also an index into m_filas. Adding and modifying open TFrmIngresoSeccion modally; its alGrabar
 * callback reloads the master after each save, and the master reloads once more when the dialog
 * closes. The employees window reads its rows again whenever a header click changes the sort field
 * or direction. Database errors are shown as messages and leave the affected list empty.
 */
#include "masterdata/ui/secciones_ventanas.h"

#include "core/mensajes.h"
#include "core/ui/ayuda.h"
#include "core/ui/cambios_pendientes.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/db/consulta.h"
#include "platform/widgets/edit_monto.h"
#include "core/schema.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- master

TFrmListaSeccion::TFrmListaSeccion(QWidget *parent) : VentanaLista(parent)
{
    setObjectName(QStringLiteral("FrmListaSeccion"));
    setWindowTitle(QStringLiteral("Maestro de Secciones"));
    // The master has no print: the inherited button is both hidden and disabled.
    botonImprimir()->hide();
    botonImprimir()->setEnabled(false);
    grilla()->setModel(&m_modelo);

    m_menu = new QMenu(this);
    // The menu clicks the inherited buttons, so the same handlers run as for the toolbar buttons.
    m_menu->addAction(QStringLiteral("Agregar"), this, [this] { pulsa(botonAgregar()); });
    m_menu->addAction(QStringLiteral("Modificar"), this, [this] { pulsaSobreFila(botonModificar()); });
    m_menu->addAction(QStringLiteral("Eliminar"), this, [this] { pulsaSobreFila(botonEliminar()); });
    grilla()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives a point in viewport coordinates; it is mapped to the screen so the menu
    // opens at the mouse.
    connect(grilla(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(grilla()->viewport()->mapToGlobal(p)); });

    m_trabajadores = new QPushButton(QStringLiteral("Doble click = Despliega lista de trabajadores en sección"), this);
    m_trabajadores->setObjectName(QStringLiteral("BtnTrabajadores"));
    m_trabajadores->setFlat(true);
    disposicion()->addWidget(m_trabajadores);
    // The flat button opens the same employee window as a double click on a row.
    connect(m_trabajadores, &QPushButton::clicked, this, &TFrmListaSeccion::DBGrid1DblClick);
    resize(420, 360);
    recarga();
}

void TFrmListaSeccion::recarga()
{
    // The current row is remembered so the cursor stays in place after the reload. For example,
    // deleting row 4 of 5 leaves 4 rows, and qBound(0, 4, 3) puts the cursor on the new last row;
    // with no current row (-1) the cursor goes to row 0.
    const int antes = filaActual();
    // clear() also drops the header labels, so they are set again on every reload.
    m_modelo.clear();
    m_modelo.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre")});
    try {
        m_filas = secciones::LeeSecciones();
    } catch (const db::ErrorBaseDatos &e) {
        // On failure m_filas is emptied, so the model and m_filas keep the same length and
        // actual() finds no row.
        m_filas.clear();
        MensajeError(e.texto);
    }
    for (const secciones::FilaSeccion &s : std::as_const(m_filas)) {
        auto *codigo = new QStandardItem(QString::number(s.codigo));
        codigo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_modelo.appendRow({codigo, new QStandardItem(s.nombre)});
    }
    if (m_modelo.rowCount() > 0)
        grilla()->setCurrentIndex(m_modelo.index(qBound(0, antes, m_modelo.rowCount() - 1), 0));
}

// Returns a copy of the section under the cursor, or nullopt when there is no current row or the
// lists are empty.
std::optional<secciones::FilaSeccion> TFrmListaSeccion::actual() const
{
    const int f = filaActual();
    if (f < 0 || f >= m_filas.size())
        return std::nullopt;
    return m_filas.at(f);
}

void TFrmListaSeccion::agregar()
{
    // Code 0 opens the dialog for a new section, so it proposes a code itself.
    TFrmIngresoSeccion dialogo(0, QString(), this);
    dialogo.alGrabar = [this] { recarga(); };
    ejecutaModal(dialogo);
    recarga();
}

void TFrmListaSeccion::modificar()
{
    const auto s = actual();
    if (!s)
        return;
    // The row as read goes with the dialog, so the save can tell whether someone else changed the
    // section in the meantime.
    TFrmIngresoSeccion dialogo(s->codigo, s->nombre, this, s->leida);
    dialogo.alGrabar = [this] { recarga(); };
    ejecutaModal(dialogo);
    recarga();
}

void TFrmListaSeccion::eliminar()
{
    const auto s = actual();
    if (!s)
        return;
    // Only an explicit yes deletes.
    if (Pregunta(QStringLiteral("Eliminar"), QStringLiteral("¿Seguro de Eliminar esta sección?")) == IdYes) {
        try {
            // A non-empty text means the deletion was refused; it is shown as a plain message, not
            // as an error.
            const QString error = secciones::EliminaSeccion(s->codigo);
            if (!error.isEmpty())
                Mensaje(error);
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    }
    // The list is reloaded whatever the answer or outcome, so it shows what the database now
    // holds.
    recarga();
}

void TFrmListaSeccion::ayuda()
{
    MuestraAyuda(this, 330);
}

void TFrmListaSeccion::DBGrid1DblClick()
{
    const auto s = actual();
    if (!s)
        return;
    // The name goes along for the window's title and its report.
    TFrmImpTrabSeccion ventana(s->codigo, s->nombre, this);
    ejecutaModal(ventana);
}

// ---------------------------------------------------------------- entry

TFrmIngresoSeccion::TFrmIngresoSeccion(int codigo, const QString &nombre, QWidget *parent, const FilaLeida &leida)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmIngresoSeccion"));
    setWindowTitle(QStringLiteral("Ingresar Sección"));
    auto *v = new QVBoxLayout(this);
    auto *fila1 = new QHBoxLayout;
    fila1->addWidget(new QLabel(QStringLiteral("Código"), this));
    m_codigo = new QLineEdit(this);
    m_codigo->setObjectName(QStringLiteral("EdCodigo"));
    // The code is never typed: it is either proposed or the code of the section being changed.
    m_codigo->setEnabled(false);
    fila1->addWidget(m_codigo);
    v->addLayout(fila1);
    auto *fila2 = new QHBoxLayout;
    fila2->addWidget(new QLabel(QStringLiteral("Nombre"), this));
    m_nombre = new QLineEdit(this);
    m_nombre->setObjectName(QStringLiteral("EdNombre"));
    // What the table keeps: a longer name would be cut when saved.
    m_nombre->setMaxLength(AnchoColumna(QStringLiteral("seccion"), QStringLiteral("SEC_NOMBRE")));
    // textEdited fires only on typing, not on setText, so this uppercasing does not call itself
    // again; the cursor is restored because setText moves it to the end.
    connect(m_nombre, &QLineEdit::textEdited, m_nombre, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int p = m_nombre->cursorPosition();
            m_nombre->setText(t.toUpper());
            m_nombre->setCursorPosition(p);
        }
    });
    fila2->addWidget(m_nombre);
    v->addLayout(fila2);
    auto *botones = new QHBoxLayout;
    auto *grabar = new QPushButton(QStringLiteral("&Grabar"), this);
    grabar->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BitBtn2"));
    // With auto-default off on both buttons and Grabar as the default, Enter in the name field
    // presses Grabar and never Cancelar.
    grabar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    grabar->setDefault(true);
    botones->addStretch();
    botones->addWidget(grabar);
    botones->addWidget(cancelar);
    v->addLayout(botones);
    connect(grabar, &QPushButton::clicked, this, &TFrmIngresoSeccion::BitBtn1Click);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Any positive code opens an existing section for change; zero or below starts a new one.
    if (codigo > 0) {
        m_nueva = false;
        m_leida = leida;
        m_codigo->setText(QString::number(codigo));
        m_nombre->setText(nombre);
    } else {
        proponeCodigo();
    }
    m_cambios = new CambiosPendientes(this);
}

bool TFrmIngresoSeccion::proponeCodigo()
{
    m_nueva = true;
    // A new section has no stored row to compare against.
    m_leida = {};
    // Never left showing a code that is not a fresh proposal: a saved
    // section's code left here would rename that section on the next save.
    m_codigo->clear();
    QStringList ilegibles;
    try {
        m_codigo->setText(QString::number(secciones::BuscaCodigo(&ilegibles)));
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QStringLiteral("No se pudo obtener el código de la nueva sección."), e.texto);
        return false;
    }
    QStringList nuevos;
    // m_mesesAvisados lives as long as the dialog, so a month already named is not named again
    // when later saves propose new codes.
    for (const QString &m : std::as_const(ilegibles))
        if (!m_mesesAvisados.contains(m))
            nuevos << m;
    if (!nuevos.isEmpty()) {
        m_mesesAvisados << nuevos;
        Mensaje(QStringLiteral("No se pudieron leer los trabajadores de estos meses; el código propuesto no considera "
                               "las secciones que ellos tengan:"),
                nuevos.join(QLatin1Char('\n')));
    }
    // A code was proposed even if some months could not be read; those months only go
    // unconsidered.
    return true;
}

void TFrmIngresoSeccion::reject()
{
    // Esc, Cancelar and the window's close button all come here, so each of them asks before a
    // typed name is lost.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmIngresoSeccion::BitBtn1Click()
{
    // No code could be proposed when the dialog opened or after the last
    // save: one more try, and nothing is saved without one.
    if (m_codigo->text().trimmed().isEmpty() && !proponeCodigo()) {
        m_nombre->setFocus();
        return;
    }
    try {
        // m_nueva decides between inserting a new section and changing the existing one; m_leida
        // is the row the change is checked against.
        const QString error = secciones::GrabaSeccion(m_codigo->text().toInt(), m_nombre->text(), m_nueva, m_leida);
        if (!error.isEmpty()) {
            Mensaje(error);
            // The proposed code was taken meanwhile: the next free one is
            // shown and the name typed stays for the clerk to save again.
            if (m_nueva)
                proponeCodigo();
            m_nombre->setFocus();
            return;
        }
    } catch (const ErrorFilaCambiada &e) {
        // The name typed stays; told, the clerk may save it over the stored row.
        m_leida = e.releida;
        MensajeError(e.texto);
        m_nombre->setFocus();
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        m_nombre->setFocus();
        return;
    }
    // alGrabar is optional; unset, nothing outside the dialog is refreshed.
    if (alGrabar)
        alGrabar();
    // The dialog stays for the next section.
    m_cambios->olvida();
    m_nombre->clear();
    proponeCodigo();
    m_nombre->setFocus();
}

// ---------------------------------------------------------------- employees

TFrmImpTrabSeccion::TFrmImpTrabSeccion(int codigo, const QString &nombre, QWidget *parent)
    : QDialog(parent), m_codigo(codigo), m_nombre(nombre)
{
    setObjectName(QStringLiteral("FrmImpTrabSeccion"));
    setWindowTitle(QStringLiteral("Trabajadores en Sección: ") + nombre);
    auto *v = new QVBoxLayout(this);
    auto *botones = new QHBoxLayout;
    auto *imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("BitBtn1"));
    auto *cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("BitBtn2"));
    botones->addWidget(imprimir);
    botones->addWidget(cerrar);
    botones->addStretch();
    v->addLayout(botones);
    auto *grilla = new QTableView(this);
    grilla->setObjectName(QStringLiteral("DBGrid1"));
    grilla->setModel(&m_modelo);
    grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(grilla, 1);
    connect(imprimir, &QPushButton::clicked, this, &TFrmImpTrabSeccion::BitBtn1Click);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    // Clicking a column title sorts by that column; DBGrid1TitleClick reloads the rows.
    connect(grilla->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmImpTrabSeccion::DBGrid1TitleClick);
    resize(600, 400);
    recarga();
}

void TFrmImpTrabSeccion::recarga()
{
    m_modelo.clear();
    m_modelo.setHorizontalHeaderLabels({QStringLiteral("R.U.T."), QStringLiteral("Nombre"), QStringLiteral("Cargo"),
                                        QStringLiteral("Sueldo")});
    try {
        // The sort field and direction go to the query, so the order comes from the database, not
        // from the view.
        m_filas = secciones::TrabajadoresSeccion(m_codigo, m_campo, m_direccion);
    } catch (const db::ErrorBaseDatos &e) {
        m_filas.clear();
        MensajeError(e.texto);
    }
    for (const secciones::TrabajadorSeccion &t : std::as_const(m_filas)) {
        // The salary is shown through textoMonto and aligned right like a number.
        auto *sueldo = new QStandardItem(textoMonto(t.sueldo));
        sueldo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_modelo.appendRow({new QStandardItem(t.rut), new QStandardItem(t.nombreCompleto), new QStandardItem(t.cargo), sueldo});
    }
}

QString TFrmImpTrabSeccion::rutFila(int fila) const
{
    // Out of range, an empty RUT is returned rather than failing.
    return fila >= 0 && fila < m_filas.size() ? m_filas.at(fila).rut : QString();
}

void TFrmImpTrabSeccion::DBGrid1TitleClick(int columna)
{
    // The full name sorts by the paternal surname.
    static const QStringList campos = {QStringLiteral("PER_NUMRUT"), QStringLiteral("PER_APEPAT"),
                                       QStringLiteral("PER_CARGO"), QStringLiteral("PER_SUELDO")};
    // A click outside the four known columns changes nothing.
    if (columna < 0 || columna >= campos.size())
        return;
    // A new column keeps the current direction; the same column flips it. For example, sorted by
    // PER_APEPAT ASC, clicking Nombre gives DESC, and clicking Cargo then sorts PER_CARGO DESC.
    if (campos.at(columna) != m_campo)
        m_campo = campos.at(columna);
    else
        m_direccion = m_direccion == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    recarga();
}

void TFrmImpTrabSeccion::BitBtn1Click()
{
    // The report is built from the rows already loaded, in the order shown, without reading them
    // again.
    muestraReporte(secciones::ReporteTrabajadoresSeccion(QStringLiteral("Trabajadores en Seccion"), m_nombre, m_filas), this);
}
