/*
 * The windows for the AFP or ISAPRE master list, chosen once from estado::ModoAfp when the list is
 * built, together with the fund and insurer editors and a help list of personnel-movement codes.
 * The list reads the rows into a standard item model and reads them again after every editor, save
 * or deletion, keeping the selected code. Before it opens an editor, the list sets the global
 * estado::ModificandoInstitucion. The editor's Aceptar reads that flag to decide between inserting
 * a new row under a proposed code and rewriting the loaded row. A rewrite goes through only while
 * the row is still as read (m_leida). A closed working month turns the list's add, change and
 * delete buttons off.
 */
#include "masterdata/ui/afp_isapre_ventanas.h"
#include "annual/finiquitos.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/campos_numericos.h"
#include "platform/widgets/edit_monto.h"

#include "core/carpetas.h"
#include "core/dialogos_compartidos.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/precondiciones.h"
#include "core/textos.h"
#include "core/ui/desp_datos.h"
#include "masterdata/ui/ayuda_parametros.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/ui/trabajadores_institucion.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/widgets/enter_como_tab.h"
#include "core/schema.h"

#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

bool mesDeTrabajoCerrado()
{
    // With no active company this is false, so the masters stay editable before any company is
    // opened.
    return !estado::CodEmpresa.isEmpty() && MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum);
}

// Used only for the list's Cotización column, so 7.5 shows as "07.50". The editor fills its fields
// through textoTasa, without the padding, and the SIS column shows QString::number's plain text.
QString tasaDosDecimales(double v)
{
    // "00.00": at least two whole digits.
    return QStringLiteral("%1").arg(v, 5, 'f', 2, QLatin1Char('0'));
}

// A rate: "10,77" or "10.77" as the clerk types it, shown "10.77".
EditMonto *campoTasa(QWidget *padre, const QString &nombre, const QString &caption)
{
    auto *e = new EditMonto({caption, 2, false}, padre);
    e->setObjectName(nombre);
    e->setAccessibleName(caption);
    // Six characters leave room for a rate such as "100.00": three whole digits, the separator and
    // two decimals.
    e->setMaxLength(6);
    return e;
}

// The name takes what `afp`.AFP_NOMBRE and `isapre`.ISA_NOMBRE keep.
QLineEdit *campoNombre(QWidget *padre, const QString &tabla, const QString &columna)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(QStringLiteral("EdNombre"));
    // The limit comes from the column's width, so a typed name never runs past what the table
    // keeps.
    e->setMaxLength(AnchoColumna(tabla, columna));
    // textEdited fires only on the clerk's typing, not on setText, so the upper-casing below does
    // not call this slot again. The cursor is put back because setText moves it to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        if (t != t.toUpper()) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
    return e;
}

// A rate field: blank reads as 0 (an unreadable one is refused before).
double valorTasa(const EditMonto *e)
{
    return e->valor();
}

QString textoTasa(double v)
{
    // Fills the editor's fields, for example 7.5 becomes "7.50" and 10.77 stays "10.77".
    return QString::number(v, 'f', 2);
}

// The Previred picker over a list of code lines; the chosen line, or empty.
QString eligeLineaPrevired(QWidget *padre, const QString &titulo, const QStringList &lineas)
{
    TFrmDespDatos picker(padre);
    picker.setWindowTitle(titulo);
    picker.ListBox1->addItems(lineas);
    // The picker lives on the stack until the modal run ends, so the chosen line is read after it
    // closes.
    ejecutaModal(picker);
    return picker.elegido();
}

// A fund or insurer saved without its Previred code is stored as "0", and
// its members cannot be declared until it has one: the clerk is told and
// may go back to the field. "00" is a fund's code for "not in an AFP".
bool aceptaSinCodigoPrevired(QLineEdit *campo, bool esAfp)
{
    const QString c = campo->text().trimmed();
    // A fund's "00" is a real code and passes. An insurer's "00" counts as missing, as do "" and
    // "0" for both.
    const bool falta = c.isEmpty() || c == QLatin1String("0") || (!esAfp && c == QLatin1String("00"));
    if (!falta)
        return true;
    const QString texto = esAfp ? QStringLiteral("Falta el código PreviRed de esta AFP.")
                                : QStringLiteral("Falta el código PreviRed de esta ISAPRE.");
    // Only Yes saves without the code. Any other answer returns false and puts the focus on the
    // Previred field.
    if (Pregunta(QStringLiteral("Atención"), texto,
                 QStringLiteral("Sin él no se pueden declarar sus afiliados en PreviRed. ¿ Graba de todos modos ?"))
        == IdYes)
        return true;
    campo->setFocus();
    return false;
}

// Runs an editor's save; false, with what was typed kept, when it did not
// save: a database failure, or a new institution whose code another
// workstation took after the editor proposed it (the next free code is then
// proposed and the clerk saves again with it).
bool grabaInstitucion(const std::function<bool()> &guarda, QLineEdit *codigo, QLineEdit *nombre,
                      const QString &institucion, QString (*nuevoCodigo)(), FilaLeida &leida)
{
    try {
        // guarda returns false only when the proposed code was taken, and the database error cases
        // arrive as exceptions.
        if (guarda())
            return true;
        // The taken code is kept before the field is overwritten, so the message can name it.
        const QString tomado = codigo->text();
        // The next free code replaces it, and nothing is saved until the clerk presses Aceptar
        // again.
        codigo->setText(nuevoCodigo());
        Mensaje(ini::QuienCambioDatos(true)
                    + QStringLiteral(", grabó el código %1 mientras se ingresaba %2: no se grabó.").arg(tomado, institucion),
                QStringLiteral("Se propone el código %1; presione Aceptar para grabar con él.").arg(codigo->text()));
    } catch (const ErrorFilaCambiada &e) {
        // What was typed stays; told, the clerk may save it over the stored row.
        leida = e.releida;
        // leida is the editor's own m_leida, so the next Aceptar compares against the row just
        // re-read and may write over it.
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    // Every failure path ends here, so the name field has the focus whichever way the save failed.
    nombre->setFocus();
    return false;
}

// The masters store "0" for a code left empty: the list and the editor
// show it as the empty field it was, never as a code "0".
QString codigoPreviredVisible(const QString &codigo)
{
    // Compares trimmed, so " 0" is hidden too. A "00" is shown as stored.
    return codigo.trimmed() == QLatin1String("0") ? QString() : codigo;
}

} // namespace

// ---------------------------------------------------------------- master

Tfrmingafpisapre::Tfrmingafpisapre(QWidget *parent) : VentanaLista(parent), m_modoAfp(estado::ModoAfp)
{
    // The mode is fixed here, so a later change of estado::ModoAfp does not turn an open list into
    // the other one.
    setObjectName(QStringLiteral("frmingafpisapre"));
    setWindowTitle(m_modoAfp ? QStringLiteral("A.F.P.s") : QStringLiteral("ISAPRES"));
    botonImprimir()->hide();
    botonImprimir()->setEnabled(false);
    // The button's caption tells the clerk that a double click does the same thing: both open the
    // members' list.
    BtnAfiliados = new QPushButton(QStringLiteral("Doble click = Ingresa a lista de afiliados"), this);
    BtnAfiliados->setObjectName(QStringLiteral("BtnAfiliados"));
    BtnPrevired = new QPushButton(QStringLiteral("PreviRed"), this);
    BtnPrevired->setObjectName(QStringLiteral("BtnPrevired"));
    BtnPrevired->setToolTip(QStringLiteral("Códigos PreviRed"));
    auto *pie = new QHBoxLayout;
    pie->addWidget(BtnAfiliados);
    pie->addStretch();
    pie->addWidget(BtnPrevired);
    disposicion()->addLayout(pie);
    connect(BtnAfiliados, &QPushButton::clicked, this, &Tfrmingafpisapre::abreTrabajadores);
    connect(BtnPrevired, &QPushButton::clicked, this, &Tfrmingafpisapre::muestraAyudaPrevired);

    MenuContextual = new QMenu(this);
    MenuContextual->addAction(QStringLiteral("&Agregar"), this, [this] { pulsa(botonAgregar()); });
    MenuContextual->addAction(QStringLiteral("&Modificar"), this, [this] { pulsaSobreFila(botonModificar()); });
    MenuContextual->addAction(QStringLiteral("&Eliminar"), this, [this] { pulsaSobreFila(botonEliminar()); });
    grilla()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request's point is in viewport coordinates, so it is mapped from the viewport, not from
    // the grid.
    connect(grilla(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { MenuContextual->popup(grilla()->viewport()->mapToGlobal(p)); });

    // The model is attached before the first read, so releeGrilla's selection lands in the grid.
    grilla()->setModel(&m_modelo);
    releeGrilla();

    // A closed month keeps the masters as they are; the clerk is told why
    // the buttons are off and where the list is changed.
    const bool cerrado = mesDeTrabajoCerrado();
    botonAgregar()->setEnabled(!cerrado);
    botonModificar()->setEnabled(!cerrado);
    botonEliminar()->setEnabled(!cerrado);
    // The context menu's actions follow the buttons, so the menu cannot add, change or delete in a
    // closed month either.
    for (QAction *a : MenuContextual->actions())
        a->setEnabled(!cerrado);
    if (cerrado) {
        // The text breaks lines with CR, and the label breaks them at LF.
        LblMesCerrado = new QLabel(precondiciones::ListaEnMesCerrado(m_modoAfp).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
        LblMesCerrado->setObjectName(QStringLiteral("LblMesCerrado"));
        LblMesCerrado->setWordWrap(true);
        disposicion()->addWidget(LblMesCerrado);
    }
}

void Tfrmingafpisapre::releeGrilla()
{
    // The selected code is read before clear() empties the model, so the same row can be selected
    // again after the reload.
    const QString actual = codigoActual();
    // clear() also drops the headers, which is why each branch sets its own header row with its
    // own column count.
    m_modelo.clear();
    try {
        if (m_modoAfp) {
            m_modelo.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Cotización"),
                                                QStringLiteral("SIS"), QStringLiteral("Cod. PreviRed")});
            for (const FilaAfp &a : LeeAfps())
                m_modelo.appendRow({new QStandardItem(a.codigo), new QStandardItem(a.nombre),
                                    new QStandardItem(tasaDosDecimales(a.cotiza)), new QStandardItem(QString::number(a.sis)),
                                    new QStandardItem(codigoPreviredVisible(a.codPrevired))});
        } else {
            m_modelo.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Cod. PreviRed")});
            for (const FilaIsapre &i : LeeIsapres())
                m_modelo.appendRow({new QStandardItem(i.codigo), new QStandardItem(i.nombre), new QStandardItem(codigoPreviredVisible(i.codPrevired))});
        }
    } catch (const db::ErrorBaseDatos &) {
        // On a failed read the grid stays empty and nothing is selected.
        MensajeError(m_modoAfp ? QStringLiteral("No se puede abrir tabla: Afp") : QStringLiteral("No se puede abrir tabla: Isapre"));
        return;
    }
    // Falls back to the first row when the code is gone, for example after code "03" is deleted.
    int fila = 0;
    for (int i = 0; i < m_modelo.rowCount(); ++i)
        if (m_modelo.item(i, 0)->text() == actual)
            fila = i;
    // An empty table leaves the grid without a current index.
    if (m_modelo.rowCount() > 0)
        grilla()->setCurrentIndex(m_modelo.index(fila, 0));
}

QString Tfrmingafpisapre::codigoActual() const
{
    const int f = filaActual();
    // With no row selected, filaActual gives a negative value and this gives an empty code.
    return f < 0 ? QString() : m_modelo.item(f, 0)->text();
}

QString Tfrmingafpisapre::nombreActual() const
{
    const int f = filaActual();
    return f < 0 ? QString() : m_modelo.item(f, 1)->text();
}

void Tfrmingafpisapre::agregar()
{
    // False makes the editor's Aceptar insert a new row and stay open for the next one.
    estado::ModificandoInstitucion = false;
    if (m_modoAfp) {
        TFormaEdAFP editor(this);
        // Refreshes the list after each save while the editor stays open for another entry. The
        // reload after the modal run covers a close with no save.
        editor.alGrabar = [this] { releeGrilla(); };
        // The code is proposed before the window shows. showEvent's second call finds the code
        // filled and draws no other.
        editor.preparaAlta();
        ejecutaModal(editor);
    } else {
        TFormaEdIsapre editor(this);
        editor.alGrabar = [this] { releeGrilla(); };
        editor.preparaAlta();
        ejecutaModal(editor);
    }
    releeGrilla();
}

void Tfrmingafpisapre::modificar()
{
    const int f = filaActual();
    if (f < 0)
        return;
    if (m_modoAfp) {
        // The row is looked up by code in a fresh read, so the editor gets the stored values and
        // the read row (leida), not the grid's text.
        for (const FilaAfp &a : LeeAfps())
            if (a.codigo == codigoActual()) {
                // True only while the editor runs, so its Aceptar rewrites the row and closes the
                // window.
                estado::ModificandoInstitucion = true;
                TFormaEdAFP editor(this);
                editor.cargaFila(a);
                ejecutaModal(editor);
            }
    } else {
        // The public fund is not the clerk's to change.
        if (nombreActual().trimmed().compare(NombreFonasa, Qt::CaseInsensitive) == 0)
            return;
        for (const FilaIsapre &i : LeeIsapres())
            if (i.codigo == codigoActual()) {
                estado::ModificandoInstitucion = true;
                TFormaEdIsapre editor(this);
                editor.cargaFila(i);
                ejecutaModal(editor);
            }
    }
    // Put back after the editor so that any reader of the global sees the adding state again.
    estado::ModificandoInstitucion = false;
    releeGrilla();
}

void Tfrmingafpisapre::eliminar()
{
    if (filaActual() < 0)
        return;
    int r;
    if (m_modoAfp)
        r = Confirma(QStringLiteral("Antes de eliminar esta AFP asegúrese que no existan afiliados, "),
                     QStringLiteral("de lo contrario se pueden producir incosistencias de Información.")
                         + QLatin1Char('\n') + QStringLiteral(" ¿ Elimina esta A.F.P. ?"));
    else
        r = Confirma(QStringLiteral("Antes de eliminar esta ISAPRE asegúrese que no existan afiliados,"),
                     QStringLiteral("de lo contrario se pueden producir incosistencias de Información.")
                         + QLatin1Char('\n') + QStringLiteral("¿ Elimina esta ISAPRE ?"));
    // Only OK deletes. A failure is shown, and the list is reloaded in every case.
    if (r == IdOk) {
        try {
            if (m_modoAfp)
                EliminaAfp(codigoActual());
            else
                EliminaIsapre(codigoActual());
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    }
    releeGrilla();
}

void Tfrmingafpisapre::alPulsarEnter()
{
    // In AFP mode Enter opens the members, as a double click does. In ISAPRE mode it opens the
    // editor instead.
    if (m_modoAfp)
        abreTrabajadores();
    else
        pulsaSobreFila(botonModificar());
}

void Tfrmingafpisapre::alDobleClick()
{
    abreTrabajadores();
}

void Tfrmingafpisapre::abreTrabajadores()
{
    if (filaActual() < 0)
        return;
    // Set from this window's mode, not left as some earlier window set it, before the members'
    // window is built.
    estado::ListaAfp = m_modoAfp;
    TFrmDesTrabAfp trabajadores(codigoActual(), this);
    trabajadores.setWindowTitle((m_modoAfp ? QStringLiteral("Trabajadores en AFP: ") : QStringLiteral("Trabajadores en Isapre: "))
                                + nombreActual().trimmed());
    ejecutaModal(trabajadores);
}

void Tfrmingafpisapre::muestraAyudaPrevired()
{
    // The list's lines end in CR; the label breaks lines at LF.
    QString texto = m_modoAfp ? AyudaPreviredAfp() : AyudaPreviredIsapre();
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    TFrmAyudaParametros ayuda(m_modoAfp ? QStringLiteral("Códigos PreviRed para las AFP") : QStringLiteral("Códigos PreviRed para Isapres"),
                              texto, m_modoAfp ? 160 : 300, 225, this);
    ejecutaModal(ayuda);
}

// ---------------------------------------------------------------- fund editor

TFormaEdAFP::TFormaEdAFP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormaEdAFP"));
    // The code is never typed: it is read-only and takes no focus. A new fund's code comes from
    // NuevoCodigoAfp, and a change keeps the stored one.
    EdCodigo = new QLineEdit(this);
    EdCodigo->setObjectName(QStringLiteral("EdCodigo"));
    EdCodigo->setReadOnly(true);
    EdCodigo->setFocusPolicy(Qt::NoFocus);
    EdNombre = campoNombre(this, QStringLiteral("afp"), QStringLiteral("AFP_NOMBRE"));
    EdCotiza = campoTasa(this, QStringLiteral("EdCotiza"), QStringLiteral("Cotización"));
    EdPrevired = new QLineEdit(this);
    EdPrevired->setObjectName(QStringLiteral("EdPrevired"));
    // Two characters, as in "00", the fund code for not being in an AFP.
    EdPrevired->setMaxLength(2);
    BtnPrevired = new QPushButton(QStringLiteral("..."), this);
    BtnPrevired->setObjectName(QStringLiteral("BtnPrevired"));
    EdSis = campoTasa(this, QStringLiteral("EdSis"), QStringLiteral("SIS"));
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    BtnSalir = new QPushButton(QStringLiteral("&Salir"), this);
    BtnSalir->setObjectName(QStringLiteral("BtnSalir"));

    auto *previred = new QHBoxLayout;
    previred->addWidget(EdPrevired);
    previred->addWidget(BtnPrevired);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), EdCodigo);
    form->addRow(QStringLiteral("Nombre"), EdNombre);
    form->addRow(QStringLiteral("Cotiza. Oblig. + Comisión"), EdCotiza);
    form->addRow(QStringLiteral("Cod. PreviRed"), previred);
    form->addRow(QStringLiteral("Seg. Invalidez y Sobrev."), EdSis);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnSalir);
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(form);
    principal->addLayout(botones);

    // Tab goes from the code to its lookup button and on to the next field;
    // Enter passes the button by, so that Enter in the code does not open
    // the list.
    setTabOrder(EdNombre, EdCotiza);
    setTabOrder(EdCotiza, EdPrevired);
    setTabOrder(EdPrevired, BtnPrevired);
    setTabOrder(BtnPrevired, EdSis);
    setTabOrder(EdSis, BtnAceptar);
    setTabOrder(BtnAceptar, BtnSalir);
    MarcaBotonDeCampo(BtnPrevired);

    connect(BtnAceptar, &QPushButton::clicked, this, &TFormaEdAFP::BtnAceptarClick);
    // reject is virtual, so this connection, like the Escape key, reaches the override below and
    // its discard check.
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnPrevired, &QPushButton::clicked, this, &TFormaEdAFP::BtnPreviredClick);
    m_cambios = new CambiosPendientes(this);
}

void TFormaEdAFP::reject()
{
    // Refuses to close while puedeDescartar says the pending changes are not to be dropped.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFormaEdAFP::cargaFila(const FilaAfp &afp)
{
    EdCodigo->setText(afp.codigo);
    EdNombre->setText(afp.nombre);
    EdCotiza->setText(textoTasa(afp.cotiza));
    // A stored "0" comes back as an empty field, so saving it unchanged asks about the missing
    // Previred code again.
    EdPrevired->setText(codigoPreviredVisible(afp.codPrevired));
    EdSis->setText(textoTasa(afp.sis));
    // Kept for the guarded rewrite: the save writes only while the stored row is still as read
    // here.
    m_leida = afp.leida;
}

void TFormaEdAFP::preparaAlta()
{
    // Only an empty code is filled, so a row loaded by cargaFila keeps its own code when showEvent
    // calls this.
    if (EdCodigo->text().isEmpty())
        EdCodigo->setText(NuevoCodigoAfp());
}

void TFormaEdAFP::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    preparaAlta();
    EdNombre->setFocus();
}

void TFormaEdAFP::BtnAceptarClick()
{
    // The checks run in a fixed order, and each stops at its own field: the name, then the two
    // rates' text, then the Previred question.
    if (EdNombre->text().trimmed().isEmpty()) {
        Aviso(QStringLiteral("El Nombre no ha sido ingresado"));
        EdNombre->setFocus();
        return;
    }
    if (!CompruebaCamposNumericos({EdCotiza, EdSis}))
        return;
    if (!aceptaSinCodigoPrevired(EdPrevired, true))
        return;
    FilaAfp a;
    a.codigo = EdCodigo->text();
    a.nombre = EdNombre->text().trimmed();
    a.cotiza = valorTasa(EdCotiza);
    a.codPrevired = EdPrevired->text();
    a.sis = valorTasa(EdSis);
    a.leida = m_leida;
    // GuardaAfp's second argument is true when adding. m_leida goes by reference, so a changed-row
    // refusal refreshes it for the next try.
    if (!grabaInstitucion([&] { return GuardaAfp(a, !estado::ModificandoInstitucion); }, EdCodigo, EdNombre,
                          QStringLiteral("la A.F.P."), NuevoCodigoAfp, m_leida))
        return;
    // Forgotten only after a save, so closing afterwards does not ask about discarding.
    m_cambios->olvida();
    // Every pay of the working month reads the fund's rate.
    if (estado::ModificandoInstitucion)
        finiquitos::DiceFiniquitosPorGuardar();
    if (alGrabar)
        alGrabar();
    if (estado::ModificandoInstitucion) {
        // A change ends the editor. An addition clears the fields below for another fund.
        accept();
        return;
    }
    // Ready for the next fund.
    EdNombre->clear();
    EdCotiza->clear();
    EdPrevired->clear();
    // The new code is drawn after the save, so it comes after the code just written.
    EdCodigo->setText(NuevoCodigoAfp());
    EdNombre->setFocus();
}

void TFormaEdAFP::BtnPreviredClick()
{
    aplicaLineaPrevired(eligeLineaPrevired(this, QStringLiteral("Códigos de AFP"), LineasPreviredAfp()));
}

void TFormaEdAFP::aplicaLineaPrevired(const QString &linea)
{
    // When the picker yields no line, the fields and the pending-change mark stay as they were.
    if (const auto l = dialogos::SeparaDatoElegido(linea)) {
        EdPrevired->setText(l->codigo);
        // The Previred name is upper-cased and cut to its first 15 characters.
        EdNombre->setText(l->nombre.toUpper().left(15));
        // The fields were set in code, not typed, so they are marked as changed here and leaving
        // asks before discarding them.
        m_cambios->marca();
    }
}

// ---------------------------------------------------------------- insurer editor

TFormaEdIsapre::TFormaEdIsapre(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormaEdIsapre"));
    EdCodigo = new QLineEdit(this);
    EdCodigo->setObjectName(QStringLiteral("EdCodigo"));
    EdCodigo->setReadOnly(true);
    EdCodigo->setFocusPolicy(Qt::NoFocus);
    EdNombre = campoNombre(this, QStringLiteral("isapre"), QStringLiteral("ISA_NOMBRE"));
    EdPrevired = new QLineEdit(this);
    EdPrevired->setObjectName(QStringLiteral("EdPrevired"));
    EdPrevired->setMaxLength(2);
    BtnPrevired = new QPushButton(QStringLiteral("..."), this);
    BtnPrevired->setObjectName(QStringLiteral("BtnPrevired"));
    MarcaBotonDeCampo(BtnPrevired);
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    BtnSalir = new QPushButton(QStringLiteral("&Salir"), this);
    BtnSalir->setObjectName(QStringLiteral("BtnSalir"));

    auto *previred = new QHBoxLayout;
    previred->addWidget(EdPrevired);
    previred->addWidget(BtnPrevired);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), EdCodigo);
    form->addRow(QStringLiteral("Nombre"), EdNombre);
    form->addRow(QStringLiteral("Cod. PreviRed"), previred);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnSalir);
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(form);
    principal->addLayout(botones);

    // As in the fund editor: Enter walks from the name through the Previred
    // code (passing its lookup button by) to "Aceptar"; Tab also stops on
    // the button.
    setTabOrder(EdNombre, EdPrevired);
    setTabOrder(EdPrevired, BtnPrevired);
    setTabOrder(BtnPrevired, BtnAceptar);
    setTabOrder(BtnAceptar, BtnSalir);

    connect(BtnAceptar, &QPushButton::clicked, this, &TFormaEdIsapre::BtnAceptarClick);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnPrevired, &QPushButton::clicked, this, &TFormaEdIsapre::BtnPreviredClick);
    m_cambios = new CambiosPendientes(this);
}

void TFormaEdIsapre::reject()
{
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFormaEdIsapre::cargaFila(const FilaIsapre &isapre)
{
    EdCodigo->setText(isapre.codigo);
    EdNombre->setText(isapre.nombre);
    EdPrevired->setText(codigoPreviredVisible(isapre.codPrevired));
    m_leida = isapre.leida;
}

void TFormaEdIsapre::preparaAlta()
{
    if (EdCodigo->text().isEmpty())
        EdCodigo->setText(NuevoCodigoIsapre());
}

void TFormaEdIsapre::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    preparaAlta();
    EdNombre->setFocus();
}

void TFormaEdIsapre::BtnAceptarClick()
{
    if (EdNombre->text().trimmed().isEmpty()) {
        Aviso(QStringLiteral("El Nombre no ha sido ingresado"));
        EdNombre->setFocus();
        return;
    }
    // An insurer has no rates, so only the name and the Previred code are checked before saving.
    if (!aceptaSinCodigoPrevired(EdPrevired, false))
        return;
    // Built in member order: code, trimmed name, Previred code and the row as read.
    const FilaIsapre i{EdCodigo->text(), EdNombre->text().trimmed(), EdPrevired->text(), m_leida};
    if (!grabaInstitucion([&] { return GuardaIsapre(i, !estado::ModificandoInstitucion); }, EdCodigo, EdNombre,
                          QStringLiteral("la Isapre"), NuevoCodigoIsapre, m_leida))
        return;
    m_cambios->olvida();
    if (alGrabar)
        alGrabar();
    // As in the fund editor, a change closes the window and an addition leaves it ready for the
    // next insurer.
    if (estado::ModificandoInstitucion) {
        accept();
        return;
    }
    EdNombre->clear();
    EdPrevired->clear();
    // Drawn after the save, so the proposal follows the code just written.
    EdCodigo->setText(NuevoCodigoIsapre());
    EdNombre->setFocus();
}

void TFormaEdIsapre::BtnPreviredClick()
{
    aplicaLineaPrevired(eligeLineaPrevired(this, QStringLiteral("Códigos de Isapres"), LineasPreviredIsapre()));
}

void TFormaEdIsapre::aplicaLineaPrevired(const QString &linea)
{
    if (const auto l = dialogos::SeparaDatoElegido(linea)) {
        EdPrevired->setText(l->codigo);
        // The name is cut to 15 characters, as in the fund editor, and the mark below makes
        // leaving ask first.
        EdNombre->setText(l->nombre.toUpper().left(15));
        m_cambios->marca();
    }
}

// ---------------------------------------------------------------- help windows

TFrmNuevosCodAfp::TFrmNuevosCodAfp(QWidget *parent) : QDialog(parent)
{
    // A read-only list with a note, and its Aceptar only closes the window, so it returns nothing
    // to the caller.
    setObjectName(QStringLiteral("FrmNuevosCodAfp"));
    setWindowTitle(QStringLiteral("Sección III, movimientos reg. del personal..."));
    move(175, 225);
    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->addItems(CodigosMovimientoPersonalAfp());
    auto *nota = new QLabel(NotaCodigosMovimientoPersonalAfp(), this);
    nota->setWordWrap(true);
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    aceptar->setDefault(true);
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(Lista);
    principal->addWidget(nota);
    principal->addWidget(aceptar, 0, Qt::AlignRight);
}
