/*
 * Lists the working month's employees in a grid whose model paints yellow the rows retiring within
 * the period and shows a zero fax or mobile as an empty cell. The window adds Excel and e-mail
 * buttons to the base list's bar, a right-click menu, a search, blank-row deletion, the 7%
 * reassignment and a section filter with an undo. Most actions end in recarga(), which reopens the
 * list with the chosen section and sort and puts the cursor back on the same RUT; every activation
 * of the window reloads it too. A closed month, known at construction or reported by a failed
 * write, disables the writing buttons through aplicaCerrado.
 */
#include "masterdata/ui/lista_personal_ventana.h"

#include "core/ui/ayuda.h"
#include "core/carpetas.h"
#include "core/consultas_datos.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/textos.h"
#include "core/ui/ayuda.h"
#include "masterdata/lista_personal.h"
#include "masterdata/secciones.h"
#include "masterdata/ui/buscar.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/ui/editor_personal.h"
#include "masterdata/ui/rango_fechas.h"
#include "platform/db/consulta.h"
#include "platform/db/sentencia.h"
#include "platform/sheet/ui/entrega_planilla.h"
#include "platform/widgets/modelo_datos.h"

#include <QColor>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <utility>

// The grid's rows: the employees retiring in the working month are yellow.
class ModeloPersonal : public ModeloDatos {
public:
    using ModeloDatos::ModeloDatos;
    // Lets the model tell which row is current while painting; while null, no row counts as
    // current.
    QTableView *grilla = nullptr;

    bool amarilla(int fila) const
    {
        // The stored value is cut to its first ten characters and read as yyyy-MM-dd; an empty or
        // unreadable one gives an invalid QDate, which RetiroEnMes receives as is.
        const QDate retiro = QDate::fromString(valor(fila, QStringLiteral("PER_FECRET")).toString().left(10), Qt::ISODate);
        return personal::RetiroEnMes(retiro, estado::Periodo);
    }

    QVariant data(const QModelIndex &indice, int rol) const override
    {
        if (indice.isValid() && (rol == Qt::BackgroundRole || rol == Qt::ForegroundRole) && amarilla(indice.row())) {
            // On the current yellow row the background is left to the default selection colour and
            // the text is drawn yellow, so the row still stands out under the highlight.
            const bool actual = grilla && grilla->currentIndex().row() == indice.row();
            if (rol == Qt::BackgroundRole)
                return actual ? QVariant() : QVariant(QColor(0xFF, 0xFF, 0xAA));
            return actual ? QColor(0xFF, 0xFF, 0x00) : QColor(Qt::black);
        }
        // No fax or mobile is stored as the empty entry's text, blanks and a
        // zero: the clerk sees an empty cell, not "0".
        if (indice.isValid() && rol == Qt::DisplayRole && indice.column() < columnas().size()) {
            const QString campo = columnas().at(indice.column()).campo;
            // Field names are compared without regard to case, so the test holds however the
            // column was declared.
            if ((campo.compare(QLatin1String("PER_FAX"), Qt::CaseInsensitive) == 0
                 || campo.compare(QLatin1String("PER_CELU"), Qt::CaseInsensitive) == 0)
                && valor(indice.row(), campo).toString().trimmed() == QLatin1String("0"))
                return QString();
        }
        return ModeloDatos::data(indice, rol);
    }
};

TFormaMntPersonal::TFormaMntPersonal(QWidget *parent) : VentanaLista(parent)
{
    setObjectName(QStringLiteral("FormaMntPersonal"));
    setWindowTitle(QStringLiteral("Personal"));
    resize(900, 520);

    // The two new buttons go right after Eliminar in the bar: Excel first, then Email.
    auto *fila = qobject_cast<QHBoxLayout *>(barra()->layout());
    m_excel = creaBoton(QStringLiteral("SpeedButton1"), QStringLiteral("E&xcel"));
    // Alt+M stays "&Modificar", as in every list of the program.
    m_email = creaBoton(QStringLiteral("SpeedButton2"), QStringLiteral("Emai&l"));
    fila->insertWidget(fila->indexOf(botonEliminar()) + 1, m_excel);
    fila->insertWidget(fila->indexOf(m_excel) + 1, m_email);
    connect(m_excel, &QToolButton::clicked, this, &TFormaMntPersonal::SpeedButton1Click);
    connect(m_email, &QToolButton::clicked, this, &TFormaMntPersonal::SpeedButton2Click);

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("&Agregar"), this, [this] { pulsa(botonAgregar()); });
    m_menu->addAction(QStringLiteral("&Modificar"), this, [this] { pulsaSobreFila(botonModificar()); });
    m_menu->addAction(QStringLiteral("&Eliminar"), this, [this] { pulsaSobreFila(botonEliminar()); });
    grilla()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grilla(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(grilla()->viewport()->mapToGlobal(p)); });
    grilla()->setObjectName(QStringLiteral("DBGDatos"));

    auto *panel = new QHBoxLayout;
    auto *buscar = new QPushButton(QStringLiteral("B&uscar"), this);
    buscar->setObjectName(QStringLiteral("BitBtn1"));
    auto *borrar = m_borrar = new QPushButton(QStringLiteral("&Borrar"), this);
    borrar->setObjectName(QStringLiteral("BitBtn2"));
    borrar->setToolTip(QStringLiteral("Borra línea en blanco"));
    auto *reasigna = m_reasigna = new QPushButton(QStringLiteral("Reasignar 7%"), this);
    reasigna->setObjectName(QStringLiteral("BitBtn3"));
    reasigna->setToolTip(QStringLiteral("Reasigna el 7% a todos los trabajadores"));
    m_lblSeccion = new QLabel(QStringLiteral("Filtrar por Sección: "), this);
    m_seccion = new QComboBox(this);
    m_seccion->setObjectName(QStringLiteral("RxDBSeccion"));
    m_seccion->setMaxVisibleItems(5);
    m_deshacer = new QPushButton(QStringLiteral("Deshacer"), this);
    m_deshacer->setObjectName(QStringLiteral("SpeedButton3"));
    m_deshacer->setToolTip(QStringLiteral("Deshacer"));
    // Undo starts disabled; choosing a section enables it and undoing disables it again.
    m_deshacer->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(buscar), static_cast<QWidget *>(borrar), static_cast<QWidget *>(reasigna)})
        panel->addWidget(w);
    panel->addStretch();
    panel->addWidget(m_lblSeccion);
    panel->addWidget(m_seccion);
    panel->addWidget(m_deshacer);
    disposicion()->addLayout(panel);
    auto *estadoLista = new QLabel(QStringLiteral("<Botón derecho>=Menú.    El color amarillo indica Trabajadores con Fecha de "
                                                  "Término en el mes"), this);
    estadoLista->setObjectName(QStringLiteral("StatusBar1"));
    disposicion()->addWidget(estadoLista);
    connect(buscar, &QPushButton::clicked, this, &TFormaMntPersonal::BitBtn1Click);
    connect(borrar, &QPushButton::clicked, this, &TFormaMntPersonal::BitBtn2Click);
    connect(reasigna, &QPushButton::clicked, this, &TFormaMntPersonal::BitBtn3Click);
    // activated fires only on the clerk's choice, so the setCurrentIndex(-1) calls in
    // cargaSecciones and SpeedButton3Click do not trigger a reload or enable undo.
    connect(m_seccion, &QComboBox::activated, this, &TFormaMntPersonal::DBCbBxSeccionClick);
    connect(m_deshacer, &QPushButton::clicked, this, &TFormaMntPersonal::SpeedButton3Click);

    m_modelo = new ModeloPersonal(this);
    // The model needs the grid to know the current row when it paints yellow rows.
    m_modelo->grilla = grilla();
    QList<ColumnaGrilla> columnas;
    for (const personal::ColumnaLista &c : personal::ColumnasLista())
        columnas.append({c.titulo, c.campo});
    m_modelo->fijaColumnas(columnas);
    grilla()->setModel(m_modelo);
    fijaCamposOrden(personal::CamposOrdenLista());
    fijaOrden(QStringLiteral("PER_NUMRUT"), QStringLiteral("ASC"));
    // The filter catches Ctrl+Shift+F10 on the grid before it handles the key.
    grilla()->installEventFilter(this);


    // The closed state is read once here; later it only changes through cerradoEnOtroEquipo.
    aplicaCerrado(MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum));
    cargaSecciones();
    // Sections are loaded first with nothing chosen, so the first reload asks for every section.
    recarga();
}

void TFormaMntPersonal::aplicaCerrado(bool cerrado)
{
    // The base window handles its own buttons; Borrar and Reasignar 7% are this window's extra
    // writers.
    aplicaMesCerrado(cerrado);
    m_borrar->setEnabled(!cerrado);
    m_reasigna->setEnabled(!cerrado);
}

void TFormaMntPersonal::cerradoEnOtroEquipo(const ErrorMesCerrado &e)
{
    // A write refused because another workstation closed the month leaves this window treating it
    // as closed from then on.
    aplicaCerrado(true);
    AvisaMesCerrado(e);
}

void TFormaMntPersonal::cargaSecciones()
{
    m_seccion->clear();
    // A read failure leaves the list empty, which hides the filter, its label and the undo button
    // below.
    try {
        for (const secciones::FilaSeccion &s : secciones::LeeSecciones(true))
            m_seccion->addItem(s.nombre, s.codigo);
    } catch (const db::ErrorBaseDatos &) {
    }
    // No entry chosen means no filter: seccionElegida() then returns nothing.
    m_seccion->setCurrentIndex(-1);
    const bool hay = m_seccion->count() > 0;
    m_lblSeccion->setVisible(hay);
    m_seccion->setVisible(hay);
    m_deshacer->setVisible(hay);
}

std::optional<int> TFormaMntPersonal::seccionElegida() const
{
    if (m_seccion->currentIndex() < 0)
        return std::nullopt;
    // The item data holds the section's code, so the filter uses the code, not the position in the
    // list.
    return m_seccion->currentData().toInt();
}

int TFormaMntPersonal::cantidadFilas() const { return m_modelo->rowCount(); }

QString TFormaMntPersonal::rutFila(int fila) const
{
    return m_modelo->valor(fila, QStringLiteral("PER_NUMRUT")).toString().trimmed();
}

bool TFormaMntPersonal::filaAmarilla(int fila) const { return m_modelo->amarilla(fila); }

void TFormaMntPersonal::recarga()
{
    // The RUT is taken before the reload so the cursor can return to the same employee; it is
    // empty when no row is current.
    const QString rut = hayFilaActual() ? rutFila(filaActual()) : QString();
    try {
        db::Consulta q(CarpetaMes());
        personal::AbreLista(q, CarpetaMes(), seccionElegida(), columnaOrden(), direccionOrden());
        m_modelo->carga(q);
    } catch (const db::ErrorBaseDatos &e) {
        // On failure the grid is emptied, so no row is left current and no action acts on stale
        // rows.
        m_modelo->limpia();
        // A company another workstation restored or deleted is told in the
        // words a save is refused with, and once: each activation of the
        // window reloads the list, the closing of the message box too.
        if (!db::baseReemplazada(CarpetaMes()))
            MensajeError(QStringLiteral("No se puede abrir tabla: Personal"));
        else if (!std::exchange(m_reemplazoDicho, true))
            MensajeError(e.texto);
    }
    // An empty list has no row to select.
    if (m_modelo->rowCount() == 0)
        return;
    // Row 0 is the fallback: if the remembered employee was deleted or no RUT was remembered, the
    // cursor lands on the first row.
    int fila = 0;
    // The loop does not run for an empty RUT; a match stops at the first row with that RUT.
    for (int f = 0; f < m_modelo->rowCount() && !rut.isEmpty(); ++f)
        if (rutFila(f) == rut) {
            fila = f;
            break;
        }
    grilla()->setCurrentIndex(m_modelo->index(fila, 0));
}

bool TFormaMntPersonal::event(QEvent *e)
{
    // Activation comes back after any other window or dialog closes, so changes made there show up
    // here.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return VentanaLista::event(e);
}

void TFormaMntPersonal::FormActivate() { recarga(); }

void TFormaMntPersonal::DBCbBxSeccionClick()
{
    m_deshacer->setEnabled(true);
    recarga();
}

void TFormaMntPersonal::SpeedButton3Click()
{
    m_seccion->setCurrentIndex(-1);
    recarga();
    m_deshacer->setEnabled(false);
}

void TFormaMntPersonal::agregar()
{
    if (!ValidaUFyUTM())
        return;
    // The new employee's editor runs modally on the stack: the reload below waits until it closes.
    TFormaEdPersonal editor(this);
    editor.fijaRut(QString());
    // With no RUT yet there is no record sheet to open.
    editor.botonHojaVida()->setEnabled(false);
    // In a closed month the editor opens for consultation only.
    editor.Modo = MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum) ? QStringLiteral("CONSULTA") : QStringLiteral("MODIFICA");
    editor.Accion = QStringLiteral("INSERT");
    editor.carga();
    ejecutaModal(editor);
    recarga();
}

void TFormaMntPersonal::modificar()
{
    if (!ValidaUFyUTM() || !hayFilaActual())
        return;
    // The change editor is modeless and deletes itself on close; m_editor is a QPointer, so it
    // reads null once that happens.
    auto *editor = new TFormaEdPersonal(this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->fijaRut(rutFila(filaActual()));
    editor->Modo = MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum) ? QStringLiteral("CONSULTA") : QStringLiteral("MODIFICA");
    editor->Accion = QStringLiteral("EDIT");
    editor->carga();
    // Each save in the editor reloads the list while the editor stays open.
    connect(editor, &TFormaEdPersonal::grabado, this, [this] { recarga(); });
    m_editor = editor;
    editor->setModal(false);
    editor->show();
    recarga();
}

void TFormaMntPersonal::eliminar()
{
    // A cancelled confirmation or a missing row still reloads the list.
    if (!hayFilaActual() || Confirma(QStringLiteral("¿ Elimina este empleado ?")) != IdOk) {
        recarga();
        return;
    }
    const QString rut = rutFila(filaActual());
    try {
        personal::EliminaTrabajador(CarpetaMes(), rut);
        // An editor of his left open here must not blame another workstation.
        for (TFormaEdPersonal *editor : findChildren<TFormaEdPersonal *>())
            editor->eliminadoEnLista(rut);
    } catch (const ErrorMesCerrado &e) {
        cerradoEnOtroEquipo(e);
    } catch (const db::ErrorBaseDatos &e) {
        // The second text carries the database's own reason under the clerk-facing one.
        MensajeError(QStringLiteral("No se pudo eliminar el empleado: nada fue borrado."), e.texto);
    }
    recarga();
}

void TFormaMntPersonal::imprimir()
{
    TFrmRango_Fechas rango(this);
    // A cancelled range prints nothing and does not reload.
    if (ejecutaModal(rango) != QDialog::Accepted)
        return;
    try {
        // Unreadable typed dates raise ErrorConversion, caught below with its message.
        const personal::RangoFechas r = personal::LeeRango(rango.desde(), rango.hasta());
        const auto doc = personal::ReporteListaPersonal(CarpetaMes(), estado::CarpetaDatos, r, seccionElegida(), columnaOrden(),
                                                        direccionOrden());
        // No document means no rows matched; the message differs by whether every date was asked
        // for.
        if (doc)
            muestraReporte(*doc, this);
        else
            MensajeConTitulo(QStringLiteral("Atención !"),
                             r.todas() ? QStringLiteral("No se encontraron registros...")
                                       : QStringLiteral("No se encontraron registros para el rango de fecha indicado..."),
                             TipoMensaje::Informacion);
    } catch (const ErrorConversion &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    recarga();
}

void TFormaMntPersonal::SpeedButton1Click()
{
    // With an empty grid nothing is exported and the list is not reloaded.
    if (m_modelo->rowCount() == 0)
        return;
    QList<QVariantList> filas;
    try {
        // The exported rows use the same section and sort as the grid; a read failure stops before
        // any file is chosen.
        filas = personal::FilasExcel(CarpetaMes(), seccionElegida(), columnaOrden(), direccionOrden());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // The test hook drops the suggested file name and lets eligeArchivoExcel choose; unset, the
    // default chooser is passed.
    hoja::GuardaPlanilla(
        this, QStringLiteral("Archivo de Personal.xlsx"), [&](const QString &ruta) { personal::ExportaExcel(ruta, filas); },
        eligeArchivoExcel ? hoja::EligeArchivoPlanilla([this](QWidget *padre, const QString &) { return eligeArchivoExcel(padre); })
                          : hoja::EligeArchivoPlanilla());
    recarga();
}

void TFormaMntPersonal::SpeedButton2Click()
{
    if (m_modelo->rowCount() == 0) {
        recarga();
        return;
    }
    try {
        // A false result from EnviaPorCorreo means the machine cannot send mail, not that the rows
        // were missing.
        if (!personal::EnviaPorCorreo(personal::FilasCorreo(CarpetaMes(), seccionElegida(), columnaOrden(), direccionOrden())))
            MensajeError(QStringLiteral("Su Computador no está configurado para el envio de emails"));
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    recarga();
}

void TFormaMntPersonal::BitBtn1Click()
{
    // The search works on the grid by the RUT and paternal surname fields.
    AbreBuscar(grilla(), QStringLiteral("per_numrut"), QStringLiteral("per_apepat"));
}

void TFormaMntPersonal::BitBtn2Click()
{
    // Acts only when the current row has an empty RUT, that is on a blank row; any row with a RUT
    // is left alone.
    if (!hayFilaActual() || !rutFila(filaActual()).isEmpty())
        return;
    try {
        personal::BorraFilaEnBlanco(CarpetaMes());
    } catch (const ErrorMesCerrado &e) {
        cerradoEnOtroEquipo(e);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    recarga();
}

void TFormaMntPersonal::BitBtn3Click()
{
    try {
        // Acts on the whole month's list, not on the filtered rows, and reloads nothing
        // afterwards.
        personal::ReasignaSalud7(CarpetaMes());
    } catch (const ErrorMesCerrado &e) {
        cerradoEnOtroEquipo(e);
        // Either failure returns before the success message.
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    Mensaje(QStringLiteral("Acción realizada"));
}

void TFormaMntPersonal::ayuda()
{
    MuestraAyuda(this, 40);
}

bool TFormaMntPersonal::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == grilla() && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Ctrl+Shift+F10 shows the row count; returning true keeps the grid from handling the key.
        if (k->key() == Qt::Key_F10 && (k->modifiers() & Qt::ControlModifier) && (k->modifiers() & Qt::ShiftModifier)) {
            Mensaje(QStringLiteral("Total: ") + QString::number(m_modelo->rowCount()));
            return true;
        }
    }
    return VentanaLista::eventFilter(objeto, evento);
}
