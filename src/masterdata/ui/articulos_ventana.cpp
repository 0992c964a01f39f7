/*
 * Edits the list of labour-law articles that end a contract, each paired with its explanation,
 * shown as two side-by-side lists whose rows match by position. Both lists are filled from one
 * ListaArticulos and written back to it. A row picked in either list goes through seleccionaLinea,
 * which puts both lists on that row and copies its two texts into the edit fields. Agregar and
 * Modificar set the INSERT or EDIT mode and open the fields, Aceptar applies that mode to the
 * list, and closing writes the list again. When a company is chosen and its working month is
 * closed, only Cerrar and Ayuda stay usable.
 */
#include "masterdata/ui/articulos_ventana.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/ayuda.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/db/consulta.h"
#include "platform/widgets/enter_como_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

TFormaArticulos::TFormaArticulos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormaArticulos"));
    setWindowTitle(QStringLiteral("Artículos de la Ley del Trabajo"));

    LstBoxParrafo = new QListWidget(this);
    LstBoxParrafo->setObjectName(QStringLiteral("LstBoxParrafo"));
    LstBoxExplica = new QListWidget(this);
    LstBoxExplica->setObjectName(QStringLiteral("LstBoxExplica"));
    EdParrafo = new QLineEdit(this);
    EdParrafo->setObjectName(QStringLiteral("EdParrafo"));
    EdExplica = new QLineEdit(this);
    EdExplica->setObjectName(QStringLiteral("EdExplica"));

    // Buttons are built without auto-default, so Enter in a field presses only Aceptar, the one
    // default button set below.
    auto boton = [this](const QString &nombre, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        b->setAutoDefault(false);
        return b;
    };
    BtnAgregar = boton(QStringLiteral("BtnAgregar"), QStringLiteral("A&gregar"));
    BtnModificar = boton(QStringLiteral("BtnModificar"), QStringLiteral("&Modificar"));
    BtnEliminar = boton(QStringLiteral("BtnEliminar"), QStringLiteral("&Eliminar"));
    BtnAceptar = boton(QStringLiteral("BtnAceptar"), QStringLiteral("&Aceptar"));
    BtnAceptar->setDefault(true);
    BtnCancelar = boton(QStringLiteral("BtnCancelar"), QStringLiteral("&Cerrar"));
    BtnAyuda = boton(QStringLiteral("BtnAyuda"), QStringLiteral("A&yuda"));
    BitBtn1 = boton(QStringLiteral("BitBtn1"), QStringLiteral("&Imprimir"));

    auto *listas = new QGridLayout;
    listas->addWidget(new QLabel(QStringLiteral("Ley y Articulo del trabajo"), this), 0, 0);
    listas->addWidget(new QLabel(QStringLiteral("Causal del finiquito"), this), 0, 1);
    listas->addWidget(LstBoxParrafo, 1, 0);
    listas->addWidget(LstBoxExplica, 1, 1);
    listas->addWidget(EdParrafo, 2, 0);
    listas->addWidget(EdExplica, 2, 1);
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {BtnAgregar, BtnModificar, BtnEliminar, BtnAceptar, BitBtn1, BtnAyuda, BtnCancelar})
        botones->addWidget(b);
    auto *aviso = new QLabel(QStringLiteral("Atención.: Debe verificar que los Artículos de Ley estén actualizados"), this);
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(listas);
    principal->addWidget(aviso);
    principal->addLayout(botones);

    connect(BtnAgregar, &QPushButton::clicked, this, &TFormaArticulos::BtnAgregarClick);
    connect(BtnModificar, &QPushButton::clicked, this, &TFormaArticulos::BtnModificarClick);
    connect(BtnEliminar, &QPushButton::clicked, this, &TFormaArticulos::BtnEliminarClick);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFormaArticulos::BtnAceptarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFormaArticulos::BtnCancelarClick);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { muestraReporte(ReporteArticulos(), this); });
    connect(BtnAyuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this); });
    // Either list changing its current row selects that row in both. seleccionaLinea blocks the
    // lists' signals while it does so, which keeps these two connections from calling each other.
    connect(LstBoxParrafo, &QListWidget::currentRowChanged, this, &TFormaArticulos::seleccionaLinea);
    connect(LstBoxExplica, &QListWidget::currentRowChanged, this, &TFormaArticulos::seleccionaLinea);
    for (QListWidget *l : {LstBoxParrafo, LstBoxExplica}) {
        // A double-click only sets the change mode, and moves to the article field when that field
        // is already open. It does not open the fields itself.
        connect(l, &QListWidget::itemDoubleClicked, this, [this] {
            m_modo = QStringLiteral("EDIT");
            if (EdParrafo->isEnabled())
                EdParrafo->setFocus();
        });
        // The filter below catches Enter on both lists.
        l->installEventFilter(this);
    }
    // Enter in the article goes on to its explanation.
    EnterVaA(EdParrafo, EdExplica);

    // The pending-changes tracker has to exist before FormActivate, because seleccionaLinea calls
    // its olvida when it shows the first row.
    m_cambios = new CambiosPendientes(this);
    m_lista.carga();
    muestraListas();
    FormActivate();
}

void TFormaArticulos::muestraListas()
{
    // Signals are blocked while clearing, so the change of row to -1 does not reach
    // seleccionaLinea halfway through the rebuild.
    for (QListWidget *l : {LstBoxParrafo, LstBoxExplica}) {
        const QSignalBlocker b(l);
        l->clear();
    }
    LstBoxParrafo->addItems(m_lista.articulos());
    LstBoxExplica->addItems(m_lista.explicaciones());
}

void TFormaArticulos::FormActivate()
{
    // With a company chosen and its working month closed, every child widget is disabled and then
    // Cerrar and Ayuda are turned back on, so the window can only be read, helped and closed. With
    // no company chosen, the month is not checked.
    if (!estado::CodEmpresa.isEmpty() && MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum)) {
        for (QWidget *w : findChildren<QWidget *>())
            w->setEnabled(false);
        BtnCancelar->setEnabled(true);
        BtnAyuda->setEnabled(true);
        return;
    }
    // Otherwise the fields start shut, and the first row is shown if there is one.
    habilitaEdiciones(false);
    if (m_lista.cantidad() > 0)
        seleccionaLinea(0);
    LstBoxParrafo->setFocus();
}

void TFormaArticulos::habilitaEdiciones(bool habilitadas)
{
    for (QLineEdit *e : {EdParrafo, EdExplica}) {
        e->setEnabled(habilitadas);
        QPalette p = e->palette();
        // A shut field takes the window's button colour as its background so it looks read-only.
        // An open field takes the normal base colour.
        p.setColor(QPalette::Base, palette().color(habilitadas ? QPalette::Base : QPalette::Button));
        e->setPalette(p);
    }
}

void TFormaArticulos::seleccionaLinea(int posicion)
{
    // Out-of-range positions, such as the -1 sent when a list is cleared, change nothing.
    if (posicion < 0 || posicion >= m_lista.cantidad())
        return;
    // Signals are blocked so that setting the row on one list does not re-enter this method
    // through the other list's connection.
    for (QListWidget *l : {LstBoxParrafo, LstBoxExplica}) {
        const QSignalBlocker b(l);
        l->setCurrentRow(posicion);
    }
    EdParrafo->setText(m_lista.articulos().at(posicion));
    EdExplica->setText(m_lista.explicaciones().at(posicion));
    // Showing a row shuts the fields and forgets pending changes, since the fields now match the
    // list.
    habilitaEdiciones(false);
    m_cambios->olvida();
}

void TFormaArticulos::BtnModificarClick()
{
    // With no article listed there is none to change: the fields stay shut
    // rather than take a text that "Aceptar" would then refuse.
    if (LstBoxParrafo->currentRow() < 0)
        return;
    m_modo = QStringLiteral("EDIT");
    habilitaEdiciones(true);
    EdParrafo->setFocus();
}

void TFormaArticulos::BtnAgregarClick()
{
    // When both fields are already open, a second Agregar first adds what they hold and reports
    // any error text the list returns. Either way, the fields are then emptied and reopened for a
    // new article.
    m_modo = QStringLiteral("INSERT");
    if (EdParrafo->isEnabled() && EdExplica->isEnabled()) {
        const QString error = m_lista.agrega(EdParrafo->text(), EdExplica->text());
        if (error == MsjArticuloVacio) {
            Mensaje(error);
        } else if (!error.isEmpty()) {
            Mensaje(error);
        } else {
            muestraListas();
        }
    }
    habilitaEdiciones(true);
    EdParrafo->clear();
    EdExplica->clear();
    m_cambios->olvida();
    EdParrafo->setFocus();
}

void TFormaArticulos::BtnEliminarClick()
{
    // The paragraph list's row stands for both lists, since they are kept on the same row.
    const int actual = LstBoxParrafo->currentRow();
    if (actual < 0)
        return;
    // elimina gives the row to show next. A negative value is taken as nothing left to show, and
    // the fields are then emptied and shut.
    const int siguiente = m_lista.elimina(actual);
    muestraListas();
    if (siguiente >= 0) {
        seleccionaLinea(siguiente);
    } else {
        EdParrafo->clear();
        EdExplica->clear();
        habilitaEdiciones(false);
    }
}

void TFormaArticulos::BtnAceptarClick()
{
    // The fields are shut first, whatever the outcome. In INSERT mode the typed pair is added, and
    // the fields are emptied only when agrega returns no error text. In EDIT mode the current row
    // is replaced. With no mode set, neither branch runs.
    habilitaEdiciones(false);
    QString error;
    if (m_modo == QLatin1String("INSERT")) {
        error = m_lista.agrega(EdParrafo->text(), EdExplica->text());
        if (error.isEmpty()) {
            EdParrafo->clear();
            EdExplica->clear();
        }
    } else if (m_modo == QLatin1String("EDIT")) {
        error = m_lista.reemplaza(LstBoxParrafo->currentRow(), EdParrafo->text(), EdExplica->text());
    }
    // The row is read before the rebuild, which leaves the lists with no current row. It is then
    // set back with signals blocked, so the fields keep their texts instead of being reloaded by
    // seleccionaLinea. Example: after replacing row 2 of 5, row 2 is selected again.
    const int actual = LstBoxParrafo->currentRow();
    muestraListas();
    if (actual >= 0 && actual < m_lista.cantidad()) {
        for (QListWidget *l : {LstBoxParrafo, LstBoxExplica}) {
            const QSignalBlocker b(l);
            l->setCurrentRow(actual);
        }
    }
    // Pending changes are forgotten only on success, so after an error the question on closing
    // still comes up.
    if (!error.isEmpty())
        Mensaje(error);
    else
        m_cambios->olvida();
    // The list is written after every Aceptar, whether it succeeded or not.
    m_lista.guarda();
}

void TFormaArticulos::BtnCancelarClick()
{
    reject();
}

void TFormaArticulos::reject()
{
    // An article typed and not yet accepted is lost on closing: ask first.
    if (!m_cambios->puedeDescartar())
        return;
    // Closing, by the button or by Esc, writes both lists as they stand. A
    // write that fails is told and the window closes all the same: a window
    // that cannot be closed would keep failing.
    try {
        m_lista.guarda();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QStringLiteral("No se guardaron los cambios de la lista de artículos."), e.texto);
    }
    QDialog::reject();
}

bool TFormaArticulos::eventFilter(QObject *o, QEvent *e)
{
    // Enter on either list switches to EDIT mode and moves to the article field if it is open.
    // Returning true keeps the key from reaching the dialog, where it would press the default
    // Aceptar button.
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        if (enter && (o == LstBoxParrafo || o == LstBoxExplica)) {
            m_modo = QStringLiteral("EDIT");
            if (EdParrafo->isEnabled())
                EdParrafo->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
