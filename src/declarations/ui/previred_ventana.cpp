#include "declarations/ui/previred_ventana.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/ui/ayuda.h"
#include "core/configuracion.h"
#include "declarations/archivo_previred.h"
#include "declarations/totales_previred.h"
#include "platform/report/ui/print_preview.h"
#include "platform/db/consulta.h"
#include "platform/widgets/modelo_datos.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

using namespace previred;

const char *TFrmPreviRed::DireccionPreviRed = "https://www.previred.com";

namespace {

nomina::CarpetasMes carpetasDelMes()
{
    return {estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()};
}

QString eligeConDialogo(QWidget *padre, const QString &sugerido)
{
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::homePath();
    // The dialog asks before replacing an existing file.
    return QFileDialog::getSaveFileName(padre, QStringLiteral("Guardar"), QDir(carpeta).filePath(sugerido),
                                        QStringLiteral("Archivo de Texto (*.txt)"));
}

} // namespace

TFrmPreviRed::TFrmPreviRed(QWidget *parent, AbreMaestro abreMaestro, AbreEditor abreEditor)
    : QDialog(parent), m_abreMaestro(std::move(abreMaestro)), m_abreEditor(std::move(abreEditor))
{
    setObjectName(QStringLiteral("TFrmPreviRed"));
    setWindowTitle(QStringLiteral("Listado para PreviRed"));
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    eligeDestino = [this](const QString &s) { return eligeConDialogo(this, s); };

    auto *v = new QVBoxLayout(this);
    auto *panel = new QHBoxLayout;
    auto boton = [&](QPushButton *&b, const char *nombre, const QString &texto, const QString &ayuda) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(ayuda);
        b->setAutoDefault(false);
        panel->addWidget(b);
    };
    boton(SpeedButton1, "SpeedButton1", QStringLiteral("Crear &Arch."), QStringLiteral("Crear archivo de texto para PreviRed"));
    boton(SpeedButton3, "SpeedButton3", QStringLiteral("&PreviRed"), QStringLiteral("Entra a la Página de PreviRed"));
    boton(SpeedButton5, "SpeedButton5", QStringLiteral("C&omparar"), QStringLiteral("Totaliza para comparar con PreviRed"));
    boton(BtnModificar, "BtnModificar", QStringLiteral("&Modificar"), QStringLiteral("Modificar datos de un empleado"));
    boton(BtnEliminar, "BtnEliminar", QStringLiteral("&Eliminar"), {});
    boton(SpeedButton2, "SpeedButton2", QStringLiteral("&Recalcular"), QStringLiteral("Recalcula todos los movimientos"));
    boton(SpeedButton8, "SpeedButton8", QStringLiteral("A&yuda"), {});
    boton(SpeedButton4, "SpeedButton4", QStringLiteral("&Cerrar"), QStringLiteral("Cerrar esta pantalla"));
    panel->addStretch(1);
    v->addLayout(panel);

    qryPreviRedGrid = new ModeloDatos(this);
    using F = FormatoColumna;
    qryPreviRedGrid->fijaColumnas({
        {QStringLiteral("N°"), QStringLiteral("numlinea")}, {QStringLiteral("Rut"), QStringLiteral("per_numrut")},
        {QStringLiteral("DV"), QStringLiteral("per_digver")}, {QStringLiteral("Apellido Paterno"), QStringLiteral("per_apepat")},
        {QStringLiteral("Apellido Materno"), QStringLiteral("per_apemat")}, {QStringLiteral("Nombre"), QStringLiteral("per_nombres")},
        {QStringLiteral("Sexo"), QStringLiteral("per_sexo")}, {QStringLiteral("Tipo Pago"), QStringLiteral("per_tipopago")},
        {QStringLiteral("Periodo Desde"), QStringLiteral("peridesde")}, {QStringLiteral("Periodo Hasta"), QStringLiteral("perihasta")},
        {QStringLiteral("Régimen"), QStringLiteral("reg_previ")}, {QStringLiteral("Tipo Trabajador"), QStringLiteral("tipo_trab")},
        {QStringLiteral("Días Trabajados"), QStringLiteral("dias_trab")}, {QStringLiteral("Cod. Movi."), QStringLiteral("cod_movi")},
        {QStringLiteral("Fecha Desde"), QStringLiteral("fec_desde")}, {QStringLiteral("Fecha Hasta"), QStringLiteral("fec_hasta")},
        {QStringLiteral("Tramo Fam."), QStringLiteral("tramo_fam")}, {QStringLiteral("Cargas Simples"), QStringLiteral("num_car_sim")},
        {QStringLiteral("Cargas Mat."), QStringLiteral("num_car_mat")}, {QStringLiteral("Cargas Inv."), QStringLiteral("num_car_inv")},
        {QStringLiteral("Asig. Familiar"), QStringLiteral("asig_fam"), F::Monto},
        {QStringLiteral("Asig. RetroAct."), QStringLiteral("asig_fam_retro"), F::Monto},
        {QStringLiteral("Reint. Cargas"), QStringLiteral("rein_car_fam"), F::Monto},
    });
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(qryPreviRedGrid);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("Modificar"), this, &TFrmPreviRed::Modificar1Click)->setObjectName(QStringLiteral("Modificar1"));
    PopupMenu1->addAction(QStringLiteral("Eliminar"), this, &TFrmPreviRed::Eliminar1Click)->setObjectName(QStringLiteral("Eliminar1"));
    PopupMenu1->addAction(QStringLiteral("Agregar"), this, &TFrmPreviRed::Agregar1Click)->setObjectName(QStringLiteral("Agregar1"));
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmPreviRed::Modificar1Click);

    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmPreviRed::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrmPreviRed::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFrmPreviRed::SpeedButton3Click);
    connect(BtnModificar, &QPushButton::clicked, this, &TFrmPreviRed::Modificar1Click);
    connect(BtnEliminar, &QPushButton::clicked, this, &TFrmPreviRed::Eliminar1Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &QDialog::accept);
    connect(SpeedButton8, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 355); });
    connect(SpeedButton5, &QPushButton::clicked, this, &TFrmPreviRed::SpeedButton5Click);
}

void TFrmPreviRed::SpeedButton5Click()
{
    try {
        // The month's CCAF and Mutual as they were when the screen opened.
        const QList<FilaTotal> filas = LlenaTotales(CarpetaMes(), estado::CarpetaDatos, NombreCaja, NombreMutual,
                                                    PreviRedCfg().lista(QLatin1String(PreviRedCfg::Apv)));
        TFrmPrintPreview::abre(ReporteTotalesPreviRed(filas, QStringLiteral("Totales para PreviRed")), this);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
}

void TFrmPreviRed::RefrescaGrilla()
{
    const QString mes = CarpetaMes();
    if (!db::existeTabla(mes, QStringLiteral("previred"))) {
        qryPreviRedGrid->limpia();
        return;
    }
    db::Consulta q(mes, QStringLiteral("Select rowid as fila_id, * from previred order by per_numrut, tipo_linea, rowid"));
    q.abre();
    qryPreviRedGrid->carga(q);
    if (qryPreviRedGrid->rowCount() > 0 && DBGrid1->currentIndex().row() < 0)
        DBGrid1->selectRow(0);
}

bool TFrmPreviRed::construye()
{
    try {
        const bool hecho = PreparandoPrevi(carpetasDelMes(), estado::Periodo, [this](const CodigoFaltante &c) {
            if (Confirma(MensajeCodigoFaltante(c)) != IdOk)
                return false;
            if (m_abreMaestro)
                m_abreMaestro(c);
            return true;
        });
        RefrescaGrilla();
        return hecho;
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    RefrescaGrilla();
    return false;
}

void TFrmPreviRed::FormCreate()
{
    try {
        const ParametrosDeclaracion p = CargaParametrosDeclaracion(CarpetaMes());
        NombreCaja = p.Caja;
        NombreMutual = p.Mutual;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    RefrescaGrilla();
    if (qryPreviRedGrid->rowCount() > 0)
        return;
    if (Pregunta(QStringLiteral("¡Atención!"), QStringLiteral("Este proceso puede tardar varios minutos\r¿Desea continuar?")) != IdYes)
        return;
    construye();
}

void TFrmPreviRed::SpeedButton2Click()
{
    if (Confirma(QStringLiteral("Señor Usuario, este proceso hará que se\reliminen todas las modificaciones que haya\r"
                                "realizado hasta el momento en este archivo"),
                 QStringLiteral("¿Continúa con la operación?")) != IdOk)
        return;
    // The build empties the table inside its own transaction: a failure or
    // a cancelled code question leaves the clerk's lines as they were.
    construye();
}

void TFrmPreviRed::SpeedButton1Click()
{
    const QString destino = eligeDestino ? eligeDestino(NombreArchivoPorDefecto(estado::CodEmpresa, estado::Periodo)) : QString();
    if (destino.isEmpty())
        return;
    try {
        EscribeArchivoPreviRed(CarpetaMes(), destino);
    } catch (const ErrorArchivo &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
}

void TFrmPreviRed::SpeedButton3Click()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(DireccionPreviRed)));
}

void TFrmPreviRed::Eliminar1Click()
{
    const int fila = DBGrid1->currentIndex().row();
    if (qryPreviRedGrid->rowCount() == 0 || fila < 0)
        return;
    if (Confirma(QStringLiteral("¿ Elimina este empleado ?")) != IdOk)
        return;
    try {
        // Only the line shown goes, even where two lines share RUT and number.
        db::Consulta q(CarpetaMes(), QStringLiteral("Delete from previred Where rowid = :v_fila"));
        q.param(QStringLiteral(":v_fila"), qryPreviRedGrid->valor(fila, QStringLiteral("fila_id")));
        q.ejecuta();
        RenumeraLineas(CarpetaMes());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    RefrescaGrilla();
}

void TFrmPreviRed::Modificar1Click()
{
    const int fila = DBGrid1->currentIndex().row();
    if (fila < 0 || !m_abreEditor)
        return;
    m_abreEditor(qryPreviRedGrid->valor(fila, QStringLiteral("fila_id")).toLongLong());
    RefrescaGrilla();
}

void TFrmPreviRed::Agregar1Click()
{
    if (!m_abreEditor)
        return;
    m_abreEditor(-1);
    try {
        RenumeraLineas(CarpetaMes());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    RefrescaGrilla();
}
