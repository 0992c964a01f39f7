/*
 * Shows one month's electronic declaration listing for INP, CCAF La Araucana or CCAF Los Andes,
 * and lets the clerk rebuild it, edit, add or delete lines, compare totals and write the upload
 * file. VentanaPlanillaElectronica holds all the common behaviour and is driven by its Miembro
 * record: table, grid columns, sort order, rut key, button texts, web address, file filter, file
 * name, writer and an optional renumbering step. Each subclass shown passes its Miembro and
 * supplies Prepara, which fills the table and lists removed workers in Quitados, and the CCAF
 * screens supply Compara. FormCreate loads the parameters and the grid and offers a build when the
 * grid is empty. construye records whether the last build failed, and SpeedButton1Click refuses to
 * write a file from an empty table or after a failed build.
 */
#include "declarations/ui/planilla_electronica_ventana.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/ui/ayuda.h"
#include "declarations/archivo_previred.h"
#include "declarations/archivos_electronicos.h"
#include "declarations/planillas_electronicas.h"
#include "declarations/totales_electronicos.h"
#include "platform/db/consulta.h"
#include "platform/os/sistema.h"
#include "platform/report/ui/print_preview.h"
#include "platform/widgets/cursor_espera.h"
#include "platform/widgets/dialogo_carpeta.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

// Web address of each screen's web button, passed in that screen's Miembro.
const char *TFrmINPElectro::Direccion = "https://www.ips.gob.cl";
const char *TFrmCCAFAraucana::Direccion = "https://www.laaraucana.cl";
const char *TFrmCCAFLosAndes::Direccion = "https://www.cajalosandes.cl";

namespace {

// The data, company, period and month folders of the current session, bundled for the preparation
// functions.
nomina::CarpetasMes carpetasDelMes()
{
    return {estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()};
}

// In the documents folder; a name typed without an extension gets the one
// of the default name (".txt", ".r01").
QString eligeConDialogo(QWidget *padre, const QString &sugerido, const QString &filtro)
{
    return EligeArchivoParaGrabar(padre, QStringLiteral("Guardar"), QDir(os::CarpetaDocumentos()).filePath(sugerido), filtro,
                                  QFileInfo(sugerido).suffix());
}

} // namespace

// eligeDestino is a replaceable member: by default it opens the save dialog with the member's
// filter, and SpeedButton1Click writes nothing when it returns empty text.
VentanaPlanillaElectronica::VentanaPlanillaElectronica(const Miembro &miembro, QWidget *parent, AbreEditor abreEditor)
    : QDialog(parent), m_miembro(miembro), m_abreEditor(std::move(abreEditor))
{
    setObjectName(m_miembro.clase);
    setWindowTitle(m_miembro.titulo);
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    eligeDestino = [this](const QString &s) { return eligeConDialogo(this, s, m_miembro.filtroArchivo); };

    auto *v = new QVBoxLayout(this);
    auto *panel = new QHBoxLayout;
    // Each button is added to the top panel in creation order, and none becomes the Enter button
    // just by having the focus.
    auto boton = [&](QPushButton *&b, const char *nombre, const QString &texto, const QString &ayuda) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(ayuda);
        b->setAutoDefault(false);
        panel->addWidget(b);
    };
    const QString hintWeb = QStringLiteral("Entra a la Página de PreviRed");
    boton(SpeedButton1, "SpeedButton1", QStringLiteral("Crear &Arch."), QStringLiteral("Crear archivo de texto para PreviRed"));
    boton(SpeedButton3, "SpeedButton3", m_miembro.botonWeb, hintWeb);
    boton(SpeedButton5, "SpeedButton5", QStringLiteral("C&omparar"), QStringLiteral("Totaliza para comparar con PreviRed"));
    boton(BtnModificar, "BtnModificar", QStringLiteral("&Modificar"), QStringLiteral("Modificar datos de un empleado"));
    boton(BtnEliminar, "BtnEliminar", QStringLiteral("&Eliminar"), {});
    boton(SpeedButton2, "SpeedButton2", QStringLiteral("&Recalcular"), QStringLiteral("Recalcula todos los movimientos"));
    boton(SpeedButton8, "SpeedButton8", QStringLiteral("A&yuda"), {});
    boton(SpeedButton4, "SpeedButton4", QStringLiteral("&Cerrar"), QStringLiteral("Cerrar esta pantalla"));
    // Hidden when the member's comparar flag is off.
    SpeedButton5->setVisible(m_miembro.comparar);
    panel->addStretch(1);
    v->addLayout(panel);

    // The grid model shows the member's columns; each row also carries fila_id, the rowid that
    // editing and single-line deletion use.
    qryPreviRed = new ModeloDatos(this);
    qryPreviRed->fijaColumnas(m_miembro.columnas);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(qryPreviRed);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Read-only grid: lines are changed through the line editor, opened by double click, the
    // Modificar button or the context menu.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("Modificar"), this, &VentanaPlanillaElectronica::Modificar1Click)
        ->setObjectName(QStringLiteral("Modificar1"));
    PopupMenu1->addAction(QStringLiteral("Eliminar"), this, &VentanaPlanillaElectronica::Eliminar1Click)
        ->setObjectName(QStringLiteral("Eliminar1"));
    PopupMenu1->addAction(QStringLiteral("Agregar"), this, &VentanaPlanillaElectronica::Agregar1Click)
        ->setObjectName(QStringLiteral("Agregar1"));
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &VentanaPlanillaElectronica::Modificar1Click);

    connect(SpeedButton1, &QPushButton::clicked, this, &VentanaPlanillaElectronica::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &VentanaPlanillaElectronica::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &VentanaPlanillaElectronica::SpeedButton3Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &VentanaPlanillaElectronica::SpeedButton5Click);
    connect(BtnModificar, &QPushButton::clicked, this, &VentanaPlanillaElectronica::Modificar1Click);
    connect(BtnEliminar, &QPushButton::clicked, this, &VentanaPlanillaElectronica::Eliminar1Click);
    // Cerrar accepts; the lines are already in the table, so there is nothing to save on leaving.
    connect(SpeedButton4, &QPushButton::clicked, this, &QDialog::accept);
    connect(SpeedButton8, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 355); });
}

// Reloads the grid from the month folder; a missing table shows an empty grid with no message.
// Rows sort by the member's order and then by rowid, so rows with equal keys keep the order they
// were written in.
void VentanaPlanillaElectronica::RefrescaGrilla()
{
    const QString mes = CarpetaMes();
    // A table that cannot be read is said, and the screen stays open.
    try {
        if (!db::existeTabla(mes, m_miembro.tabla)) {
            qryPreviRed->limpia();
            return;
        }
        // Table and order come from the member, never from typed text.
        db::Consulta q(mes, QStringLiteral("Select rowid as fila_id, * from ") + m_miembro.tabla +
                                QStringLiteral(" order by ") + m_miembro.orden + QStringLiteral(", rowid"));
        q.abre();
        qryPreviRed->carga(q);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
        return;
    }
    // Titles and values in full; only the rows in view are measured.
    DBGrid1->resizeColumnsToContents();
    // Selects the first row when none is current, so Modificar and Eliminar have a target without
    // a click.
    if (qryPreviRed->rowCount() > 0 && DBGrid1->currentIndex().row() < 0)
        DBGrid1->selectRow(0);
}

// Quitados is cleared first, so only the workers removed by this build are reported. Only a
// Prepara that returns true counts as done; an exception or false leaves m_construccionFallida
// set, which SpeedButton1Click checks. The grid is reloaded in every case.
bool VentanaPlanillaElectronica::construye()
{
    bool hecho = false;
    Quitados.clear();
    try {
        // Every worker's pay of the month is computed before the screen
        // answers again; a failure's message comes with the arrow back.
        const CursorEspera espera;
        hecho = Prepara();
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    m_construccionFallida = !hecho;
    RefrescaGrilla();
    if (hecho && !Quitados.isEmpty())
        Mensaje(electronica::MensajeQuitados(Quitados));
    return hecho;
}

// Loads the caja and mutual names that Compara uses and shows the table. If the parameters cannot
// be read the grid is not loaded, so it counts as empty and the build is offered.
void VentanaPlanillaElectronica::FormCreate()
{
    try {
        const previred::ParametrosDeclaracion p = previred::CargaParametrosDeclaracion(CarpetaMes());
        NombreCaja = p.Caja;
        NombreMutual = p.Mutual;
        RefrescaGrilla();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    if (qryPreviRed->rowCount() > 0)
        return;
    // The build may take minutes, so it runs only when the clerk answers yes.
    if (Pregunta(QStringLiteral("¡Atención!"), QStringLiteral("Este proceso puede tardar varios minutos\r¿Desea continuar?")) != IdYes)
        return;
    construye();
}

void VentanaPlanillaElectronica::SpeedButton2Click()
{
    // Asks with the member's own warning before rebuilding.
    if (Confirma(m_miembro.avisoRecalcular, QStringLiteral("¿Continúa con la operación?")) != IdOk)
        return;
    // The build rewrites the table in one transaction: each worker's line is
    // rebuilt, lines the clerk added for a worker of the month stay, lines of
    // workers no longer in the month go (the clerk is told whose); a failure
    // leaves the lines as they were.
    construye();
}

// Counts the lines of the member's table in the month folder; a missing table counts as no lines.
// Database errors reach the caller, which shows them.
bool VentanaPlanillaElectronica::HayLineas() const
{
    const QString mes = CarpetaMes();
    if (!db::existeTabla(mes, m_miembro.tabla))
        return false;
    // The table's name comes from the member, never from typed text.
    db::Consulta q(mes, QStringLiteral("Select count(*) as lineas from ") + m_miembro.tabla);
    q.abre();
    return !q.eof() && q.entero(QStringLiteral("lineas")) > 0;
}

void VentanaPlanillaElectronica::SpeedButton1Click()
{
    // Only a build that succeeded leaves lines: a failed or cancelled one
    // leaves the table as it was, empty the first time, and an empty file
    // would replace a good one without a word. After an earlier build the
    // table keeps that build's lines, which no longer answer for the month
    // the clerk asked to build again.
    try {
        if (!HayLineas()) {
            MensajeError(QStringLiteral("No se creó el archivo: el listado de este mes no tiene líneas. "
                                        "Prepárelo con \"Recalcular\" y vuelva a crear el archivo."));
            return;
        }
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
        return;
    }
    if (m_construccionFallida) {
        MensajeError(QStringLiteral("No se creó el archivo: el último \"Recalcular\" no terminó, y las líneas del listado "
                                    "son las de una preparación anterior. Vuelva a \"Recalcular\" y cree el archivo cuando "
                                    "termine."));
        return;
    }
    // Suggests the member's file name; a cancelled dialog gives an empty path and nothing is
    // written.
    const QString destino = eligeDestino ? eligeDestino(m_miembro.nombreArchivo()) : QString();
    if (destino.isEmpty())
        return;
    try {
        // The member's writer reads the month folder's table and writes the chosen file; a file or
        // database error is shown and the success message is skipped.
        m_miembro.escribe(CarpetaMes(), destino);
    } catch (const previred::ErrorArchivo &e) {
        MensajeError(e.texto);
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
        return;
    }
    // Where the file went: the clerk uploads it from there.
    Mensaje(QStringLiteral("El archivo se grabó en ") + QDir::toNativeSeparators(destino));
}

void VentanaPlanillaElectronica::SpeedButton3Click()
{
    // Opens the member's web address in the system browser.
    QDesktopServices::openUrl(QUrl(m_miembro.direccion));
}

void VentanaPlanillaElectronica::SpeedButton5Click()
{
    // Database errors from Compara are shown here and do not leave this method.
    try {
        Compara();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
}

// Acts on the current grid row after confirmation. Members with a renumbering step delete that one
// row by rowid and then renumber; the others delete by the rut key. The grid is reloaded even
// after an error.
void VentanaPlanillaElectronica::Eliminar1Click()
{
    const int fila = DBGrid1->currentIndex().row();
    if (qryPreviRed->rowCount() == 0 || fila < 0)
        return;
    if (Confirma(QStringLiteral("¿ Elimina este empleado ?")) != IdOk)
        return;
    try {
        if (m_miembro.renumera) {
            // Only the line shown goes, even where two lines share RUT and number.
            db::Consulta q(CarpetaMes(), QStringLiteral("Delete from ") + m_miembro.tabla +
                                             QStringLiteral(" Where rowid = :v_fila"));
            q.param(QStringLiteral(":v_fila"), qryPreviRed->valor(fila, QStringLiteral("fila_id")));
            q.ejecuta();
            m_miembro.renumera(CarpetaMes());
        } else {
            // Every line of the worker goes.
            db::Consulta q(CarpetaMes(), QStringLiteral("Delete from ") + m_miembro.tabla + QStringLiteral(" Where ") +
                                             m_miembro.claveRut + QStringLiteral(" = :cRut"));
            q.param(QStringLiteral(":cRut"), qryPreviRed->valor(fila, m_miembro.claveRut));
            q.ejecuta();
        }
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    RefrescaGrilla();
}

void VentanaPlanillaElectronica::Modificar1Click()
{
    // Needs a current row and an editor callback; the row's rowid is passed to the editor, and the
    // grid is reloaded when it returns.
    const int fila = DBGrid1->currentIndex().row();
    if (fila < 0 || !m_abreEditor)
        return;
    m_abreEditor(qryPreviRed->valor(fila, QStringLiteral("fila_id")).toLongLong());
    RefrescaGrilla();
}

void VentanaPlanillaElectronica::Agregar1Click()
{
    if (!m_abreEditor)
        return;
    // -1 opens the editor in add mode; after it returns, members that have a renumbering step
    // renumber, and the grid is reloaded.
    m_abreEditor(-1);
    if (m_miembro.renumera) {
        try {
            m_miembro.renumera(CarpetaMes());
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(QString::fromUtf8(e.what()));
        }
    }
    RefrescaGrilla();
}

// ------------------------------------------------------------------ members

namespace {

using F = FormatoColumna;

// A grid column: the title is read as UTF-8 so accents survive, the field name as Latin-1; the
// format defaults to plain text.
ColumnaGrilla col(const char *titulo, const char *campo, F formato = F::Texto)
{
    return {QString::fromUtf8(titulo), QString::fromLatin1(campo), formato};
}

// Warning shown before Recalcular by all three screens; each \r starts a new line of the message.
const QString AvisoRecalcular = QStringLiteral("Señor Usuario, este proceso hará que se\reliminen todas las "
                                               "modificaciones que haya\rrealizado hasta el momento");

} // namespace

// INP screen: table INP, sorted and keyed by per_numrut, .txt files named from the company code
// and period; pideComuna is kept for Prepara.
TFrmINPElectro::TFrmINPElectro(QWidget *parent, AbreEditor abreEditor, PideComuna pideComuna)
    : VentanaPlanillaElectronica(
          {QStringLiteral("TFrmINPElectro"), QStringLiteral("Listado para INP"), QStringLiteral("INP"),
           QStringLiteral("per_numrut"), QStringLiteral("per_numrut"), {},
           {col("Rut", "per_numrut"), col("D.V.", "per_digver"), col("Nombre", "per_nombres"), col("Sexo", "per_sexo"),
            col("Imponible", "remu_impo", F::Monto), col("Cod. AFP", "cod_afp"), col("Cod. Salud", "cod_isapre"),
            col("Ex Caja", "cod_ex_caja"), col("Reg. Impos.", "cod_regimen")},
           QStringLiteral("&INP"), QString::fromLatin1(Direccion), false, QStringLiteral("Archivo de Texto (*.txt)"),
           AvisoRecalcular,
           [] { return electronica::NombreArchivoINP(estado::CodEmpresa, estado::Periodo); },
           electronica::EscribeArchivoINP},
          parent, std::move(abreEditor)),
      m_pideComuna(std::move(pideComuna))
{
}

bool TFrmINPElectro::Prepara()
{
    // Asks for the comuna with the normal arrow, though construye holds the wait cursor; with no
    // callback the answer is the empty text.
    const electronica::PideComuna pide = [this] {
        const CursorNormal flecha;
        return m_pideComuna ? m_pideComuna() : QString();
    };
    return electronica::PreparaINP(carpetasDelMes(), estado::Periodo, estado::Empresa.RutEmpresa,
                                   estado::Empresa.CodActividad, pide, &Quitados);
}

TFrmCCAFAraucana::TFrmCCAFAraucana(QWidget *parent, AbreEditor abreEditor)
    : VentanaPlanillaElectronica(
          {QStringLiteral("TFrmCCAFAraucana"), QStringLiteral("Listado para CCAF La Araucana"), QStringLiteral("CCAF1"),
           QStringLiteral("per_numrut"), QStringLiteral("per_numrut"), {},
           {col("Rut", "per_numrut"), col("Apellidos", "per_apepat"), col("Nombre", "per_nombres"),
            col("Sexo", "per_sexo"), col("Sucursal", "cod_sucur"), col("Cod. AFP", "nom_afp"),
            col("Cod. Salud", "cod_inst_salud"), col("Num. FUN", "numero_fun"), col("Ex Caja", "codigo_ex_caja"),
            col("Reg. Impos.", "cod_reg_imposit")},
           // "&Araucana" would share Alt+A with "Crear &Arch." of the same
           // bar, and the key would reach only one of them: the web button
           // takes the "u", which no other button of the screen uses.
           QStringLiteral("Ara&ucana"), QString::fromLatin1(Direccion), true, QStringLiteral("Archivo de Texto (*.r01)"),
           AvisoRecalcular,
           [] { return electronica::NombreArchivoCCAF1(estado::CodEmpresa, estado::Periodo); },
           electronica::EscribeArchivoCCAF1},
          parent, std::move(abreEditor))
{
}

// Always reports success; the removed workers come back from the preparation, and failures arrive
// as exceptions that construye catches.
bool TFrmCCAFAraucana::Prepara()
{
    Quitados = electronica::PreparaCCAF1(carpetasDelMes(), estado::Periodo);
    return true;
}

void TFrmCCAFAraucana::Compara()
{
    // Totals of the CCAF1 table for the caja name loaded in FormCreate, using the APV code list
    // from the PreviRed configuration, shown in a print preview.
    const QList<previred::FilaTotal> filas = electronica::TotalesCCAF1(
        CarpetaMes(), estado::CarpetaDatos, NombreCaja, PreviRedCfg().lista(QLatin1String(PreviRedCfg::Apv)));
    TFrmPrintPreview::abre(previred::ReporteTotalesPreviRed(filas, QStringLiteral("Totales para la Caja")), this);
}

// Los Andes uses its own caj_ columns, sorted and keyed by caj_rut, and writes .txt files.
TFrmCCAFLosAndes::TFrmCCAFLosAndes(QWidget *parent, AbreEditor abreEditor)
    : VentanaPlanillaElectronica(
          {QStringLiteral("TFrmCCAFLosAndes"), QStringLiteral("Listado para CCAF Los Andes"), QStringLiteral("CCAFLA"),
           QStringLiteral("caj_rut"), QStringLiteral("caj_rut"), {},
           {col("Rut", "caj_rut"), col("Apellidos", "caj_apellido"), col("Nombre", "caj_nombres"),
            col("Sexo", "caj_sexo"), col("Sucursal", "caj_sucur"), col("Cod. AFP", "caj_afp"),
            col("Cod. Salud", "caj_isapre"), col("Num. FUN", "caj_fun"), col("Ex Caja", "caj_codexcaja"),
            col("Reg. Impos.", "caj_regpre")},
           QStringLiteral("Los Andes"), QString::fromLatin1(Direccion), true, QStringLiteral("Archivo de Texto (*.txt)"),
           AvisoRecalcular,
           [] { return electronica::NombreArchivoCCAFLA(estado::CodEmpresa, estado::Periodo); },
           electronica::EscribeArchivoCCAFLA},
          parent, std::move(abreEditor))
{
}

bool TFrmCCAFLosAndes::Prepara()
{
    // Always reports success, as La Araucana's does; failures arrive as exceptions that construye
    // catches.
    Quitados = electronica::PreparaCCAFLA(carpetasDelMes(), estado::Periodo);
    return true;
}

void TFrmCCAFLosAndes::Compara()
{
    // Like La Araucana's comparison, but the totals take no APV code list.
    const QList<previred::FilaTotal> filas = electronica::TotalesCCAFLA(CarpetaMes(), estado::CarpetaDatos, NombreCaja);
    TFrmPrintPreview::abre(previred::ReporteTotalesPreviRed(filas, QStringLiteral("Totales para la Caja")), this);
}
