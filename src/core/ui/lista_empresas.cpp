/*
 * Shows the companies table in a grid and lets the clerk add, change, delete, print, export to a
 * spreadsheet and deactivate the active company, through the inherited buttons, two extra ones and
 * a right-click menu. Rows come from `select * from empresas` plus the base window's sort clause,
 * loaded into a ModeloDatos model. Adding, changing and deleting end in recarga(), which reloads
 * the rows, makes the first row current and re-evaluates whether Agregar is allowed.
 * m_codigoActivo is copied from estado::CodEmpresa at construction and at each window activation,
 * and it blocks changing or deleting that company. ejecutaDialogo and muestraInforme are set here
 * and can be replaced.
 */
#include "core/ui/lista_empresas.h"

#include "core/configuracion.h"
#include "core/empresas.h"
#include "core/estado.h"
#include "core/ganchos_empresa.h"
#include "core/informe_empresas.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "core/ui/ayuda.h"
#include "core/ui/controles_principal.h"
#include "core/ui/editor_empresa.h"
#include "core/ventana_principal.h"
#include "platform/db/consulta.h"
#include "platform/os/equipo.h"
#include "platform/report/ui/print_preview.h"
#include "platform/sheet/ui/entrega_planilla.h"
#include "platform/widgets/modelo_datos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Caption and stored field of each grid column, in shown order; the same fields are the ones the
// sort may use. Built once, on first call.
const QList<ColumnaGrilla> &ColumnasLista()
{
    static const QList<ColumnaGrilla> columnas = {
        {QStringLiteral("Código"), QStringLiteral("EMP_CODIGO")},
        {QStringLiteral("Rut"), QStringLiteral("EMP_NUMRUT")},
        {QStringLiteral("Nombre"), QStringLiteral("EMP_NOMBRE")},
        {QStringLiteral("Dirección"), QStringLiteral("EMP_DIRECC")},
        {QStringLiteral("Comuna"), QStringLiteral("EMP_COMUNA")},
        {QStringLiteral("Ciudad"), QStringLiteral("EMP_CIUDAD")},
        {QStringLiteral("Región"), QStringLiteral("EMP_REGION")},
        {QStringLiteral("Telefono"), QStringLiteral("EMP_NUMTEL")},
        {QStringLiteral("Fax"), QStringLiteral("EMP_NUMFAX")},
        {QStringLiteral("Actividad"), QStringLiteral("EMP_ACTIVI")},
        {QStringLiteral("Cód.Actividad"), QStringLiteral("EMP_ACTECO")},
        {QStringLiteral("Rut rep."), QStringLiteral("EMP_RUTREP")},
        {QStringLiteral("Nombre Representante"), QStringLiteral("EMP_NOMREP")},
        {QStringLiteral("Clave"), QStringLiteral("EMP_CLAVE")},
    };
    return columnas;
}

} // namespace

TFormaEmpresas::TFormaEmpresas(QWidget *parent) : VentanaLista(parent)
{
    setObjectName(QStringLiteral("FormaEmpresas"));
    setWindowTitle(QStringLiteral("INGRESAR EMPRESAS"));
    resize(760, 420);

    // Desactivar goes first in the inherited button row and Excel right after Imprimir, so the
    // row's order depends on botonImprimir() already being in it.
    auto *fila = qobject_cast<QHBoxLayout *>(barra()->layout());
    m_desactivar = creaBoton(QStringLiteral("btnDesactivar"), QStringLiteral("&Desactivar"));
    m_excel = creaBoton(QStringLiteral("btnExcel"), QStringLiteral("E&xcel"));
    m_excel->setToolTip(QStringLiteral("Migra los datos a excel"));
    fila->insertWidget(0, m_desactivar);
    fila->insertWidget(fila->indexOf(botonImprimir()) + 1, m_excel);
    connect(m_desactivar, &QToolButton::clicked, this, &TFormaEmpresas::Desactivar);
    connect(m_excel, &QToolButton::clicked, this, &TFormaEmpresas::Excel);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("MenuEmpresas"));
    m_menu->addAction(QStringLiteral("&Desactivar"), this, [this] { pulsa(m_desactivar); });
    // The Agregar action is kept so evaluaAgregar can disable it together with the Agregar button.
    m_menuAgregar = m_menu->addAction(QStringLiteral("&Agregar"), this, [this] { pulsa(botonAgregar()); });
    m_menu->addAction(QStringLiteral("&Modificar"), this, [this] { pulsaSobreFila(botonModificar()); });
    m_menu->addAction(QStringLiteral("&Eliminar"), this, [this] { pulsaSobreFila(botonEliminar()); });
    m_menu->addAction(QStringLiteral("&Imprimir"), this, [this] { pulsaSobreFila(botonImprimir()); });
    // For a table view the requested point is in viewport coordinates, hence mapping from the
    // viewport and not from the grid itself.
    grilla()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grilla(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(grilla()->viewport()->mapToGlobal(p)); });

    auto *estadoLista = new QLabel(QStringLiteral("<Botón derecho>=Menú."), this);
    estadoLista->setObjectName(QStringLiteral("StatusBar1"));
    disposicion()->addWidget(estadoLista);

    m_modelo = new ModeloDatos(this);
    // The company's and its representative's RUTs show as the clerk writes
    // them, with their hyphen; the row keeps them as stored, and the order
    // still goes by the stored field.
    QList<ColumnaGrilla> columnas = ColumnasLista();
    for (ColumnaGrilla &c : columnas)
        if (c.campo == QLatin1String("EMP_NUMRUT") || c.campo == QLatin1String("EMP_RUTREP"))
            c.campo += QStringLiteral("_GUION");
    m_modelo->fijaColumnas(columnas);
    // Runs per row: each stored RUT gets a companion field named with "_GUION" holding RutConGuion
    // of its text, and the displayed RUT columns read those companions.
    m_modelo->fijaCalculados([](QVariantHash &f) {
        for (const QString &campo : {QStringLiteral("EMP_NUMRUT"), QStringLiteral("EMP_RUTREP")})
            f.insert(campo + QStringLiteral("_GUION"), RutConGuion(f.value(campo).toString()));
    });
    grilla()->setModel(m_modelo);
    // Read from ColumnasLista() again, not from columnas, which now holds the _GUION names;
    // sorting stays on the stored fields.
    QStringList campos;
    for (const ColumnaGrilla &c : ColumnasLista())
        campos.append(c.campo);
    fijaCamposOrden(campos);
    fijaOrden(QStringLiteral("EMP_CODIGO"), QStringLiteral("ASC"));
    connect(grilla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { evaluaAgregar(); });

    // Defaults: the editor runs modally and the list report opens in the modal preview with this
    // window as parent.
    ejecutaDialogo = [](QDialog *d) { return d->exec(); };
    muestraInforme = [this](const reporte::DocumentoPreparado &doc) { TFrmPrintPreview::muestraModal(doc, this); };
    // Loads and records the active company before any activation event arrives, so Agregar and the
    // active-company checks hold from the first show.
    recarga();
    alActivar();
}

int TFormaEmpresas::cantidadFilas() const
{
    return m_modelo->rowCount();
}

QString TFormaEmpresas::codigoFila(int fila) const
{
    return m_modelo->valor(fila, QStringLiteral("EMP_CODIGO")).toString().trimmed();
}

QString TFormaEmpresas::codigoSeleccionado() const
{
    return hayFilaActual() ? codigoFila(filaActual()) : QString();
}

void TFormaEmpresas::recarga()
{
    try {
        // On a database error the model is emptied, so no rows from an earlier load remain, and
        // the clerk is told the table could not be opened.
        db::Consulta q(estado::CarpetaDatos, QStringLiteral("select * from empresas ") + clausulaOrden());
        q.abre();
        m_modelo->carga(q);
    } catch (const db::ErrorBaseDatos &) {
        m_modelo->limpia();
        MensajeError(QStringLiteral("No se puede abrir tabla: Empresas"));
    }
    // Every reload makes the first row current, so after an edit or a delete the selection goes
    // back to the top.
    if (m_modelo->rowCount() > 0)
        grilla()->setCurrentIndex(m_modelo->index(0, 0));
    evaluaAgregar();
}

void TFormaEmpresas::evaluaAgregar()
{
    // With MaximoEmpresas rows or more, Agregar and its menu item are disabled; one row fewer
    // enables both again.
    const bool puede = m_modelo->rowCount() < MaximoEmpresas;
    botonAgregar()->setEnabled(puede);
    m_menuAgregar->setEnabled(puede);
}

bool TFormaEmpresas::event(QEvent *e)
{
    // Refreshes the active company each time the window is activated, e.g. after a company was
    // activated from the main window meanwhile.
    if (e->type() == QEvent::WindowActivate)
        alActivar();
    return VentanaLista::event(e);
}

void TFormaEmpresas::alActivar()
{
    m_codigoActivo = estado::CodEmpresa;
    evaluaAgregar();
}

void TFormaEmpresas::Desactivar()
{
    try {
        // On failure only the message is shown and nothing else changes. On success the remembered
        // active code is cleared, so the former active company can now be changed or deleted, and
        // the main window shows no company with its main menus disabled.
        DesactivaEmpresa();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    m_codigoActivo.clear();
    principal::FijaTitulo(TituloSinEmpresa);
    principal::HabilitaMenusPrincipales(false);
}

void TFormaEmpresas::agregar()
{
    // Guards the menu path too, in case the limit was reached after the menu item was enabled.
    if (m_modelo->rowCount() >= MaximoEmpresas)
        return;
    // The editor works on the new company (its folders, its parameter
    // table) through the active company's state and never activates it:
    // the company active before adding, its period, caption and month menus
    // come back as they were, whether the company was saved or not.
    const QString codigo = estado::CodEmpresa;
    const DatosEmpresaActiva empresa = estado::Empresa;
    const RPeriodo periodo = estado::Periodo;
    // Caption and month display are restored only when the main window is a widget; otherwise only
    // the state values come back.
    auto *ventana = dynamic_cast<QWidget *>(ventanaPrincipal());
    const QString titulo = ventana ? ventana->windowTitle() : QString();
    estado::CodEmpresa.clear();
    m_codigoActivo.clear();
    principal::FijaTitulo(TituloSinEmpresa);
    TFormaModEmpresa editor(true, QString(), this);
    ejecutaDialogo(&editor);
    estado::CodEmpresa = codigo;
    estado::Empresa = empresa;
    estado::Periodo = periodo;
    if (ventana) {
        principal::FijaTitulo(titulo);
        // The month comes from the restored period: MesNum 3 shows NombresMeses().value(2); an
        // index out of range gives an empty name.
        ventanaPrincipal()->MuestraMes(NombresMeses().value(periodo.MesNum - 1), ProgramaCfg().empresaPeriodoAno());
    }
    // Month menus are reapplied only when a company was active before adding, and only when
    // LeeMenusDelMes finds a row, read after the state was restored.
    if (!codigo.isEmpty())
        if (const inicio::MenusDelMes menus = inicio::LeeMenusDelMes(); menus.hayFila)
            principal::AplicaMenusDelMes(menus);
    recarga();
    alActivar();
}

void TFormaEmpresas::modificar()
{
    if (!hayFilaActual())
        return;
    const QString codigo = codigoSeleccionado();
    // Compared with the code remembered at the last activation; codigoFila trims the stored code
    // first.
    if (codigo == m_codigoActivo) {
        MensajeConTitulo(QStringLiteral("Modificación"), QStringLiteral("No Puede Modificar una Empresa que está Activa"),
                         TipoMensaje::Aviso);
        return;
    }
    // false with a code: the editor opens the existing company.
    TFormaModEmpresa editor(false, codigo, this);
    ejecutaDialogo(&editor);
    recarga();
    alActivar();
}

void TFormaEmpresas::eliminar()
{
    // Nothing listed, nothing to delete: no warning and no question.
    if (!hayFilaActual())
        return;
    // On a network install this warning is only informative; the confirmation follows in every
    // case.
    if (estado::TrabajaEnRed)
        MensajeConTitulo(QStringLiteral("Modificación"),
                         QStringLiteral("Asegurese de que otros usuarios no se encuentren\rocupando la empresa antes de eliminarla.."),
                         TipoMensaje::Aviso);
    if (Pregunta(QStringLiteral("ATENCION !"), QStringLiteral("¿ Confirma eliminación... ?")) != IdYes)
        return;
    // The in-use check runs after confirmation; EmpresaEnUso reports through equipo who holds the
    // company. A workstation or database error aborts with its text.
    const QString codigo = codigoSeleccionado();
    try {
        QString equipo;
        if (EmpresaEnUso(codigo, equipo)) {
            MensajeConTitulo(QStringLiteral("Atención !"),
                             QStringLiteral("La empresa que desea eliminar está siendo ocupado por el usuario ") + equipo
                                 + QStringLiteral("..."),
                             TipoMensaje::Error);
            return;
        }
    } catch (const equipo::ErrorEquipo &e) {
        MensajeError(e.texto);
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // Checked after the question and the in-use check, so the clerk confirms before learning the
    // company is active.
    if (codigo == m_codigoActivo) {
        MensajeConTitulo(QStringLiteral("Modificación"), QStringLiteral("No Puede Eliminar una Empresa que está Activa"),
                         TipoMensaje::Aviso);
        return;
    }
    EliminaEmpresa(codigo, columnaOrden(), direccionOrden());
    // Reloads without alActivar: deleting never changes the active company.
    recarga();
}

void TFormaEmpresas::imprimir()
{
    // An empty list prints nothing and says nothing.
    if (m_modelo->rowCount() == 0)
        return;
    try {
        // A database error while building the report is shown and no preview opens.
        muestraInforme(InformeEmpresas());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void TFormaEmpresas::Excel()
{
    if (m_modelo->rowCount() == 0)
        return;
    // Rows are read again from the database in the grid's current sort column and direction, not
    // taken from the model.
    QList<FilaEmpresa> filas;
    try {
        filas = LeeEmpresas(columnaOrden(), direccionOrden());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // GuardaPlanilla calls the writer with the chosen path; filas is captured by reference and
    // lives until it returns. A set eligeArchivoExcel is adapted to the two-argument chooser,
    // ignoring the proposed name.
    hoja::GuardaPlanilla(
        this, QStringLiteral("Lista de Empresas.xlsx"), [&](const QString &ruta) { ExportaEmpresas(ruta, filas); },
        eligeArchivoExcel ? hoja::EligeArchivoPlanilla([this](QWidget *padre, const QString &) { return eligeArchivoExcel(padre); })
                          : hoja::EligeArchivoPlanilla());
}

void TFormaEmpresas::ayuda()
{
    MuestraAyuda(this, 235);
}

void TFormaEmpresas::done(int r)
{
    QCoreApplication::processEvents();
    // Closing with no company active, e.g. after Desactivar, leaves the main menus disabled.
    if (estado::CodEmpresa.isEmpty())
        principal::HabilitaMenusPrincipales(false);
    VentanaLista::done(r);
}
