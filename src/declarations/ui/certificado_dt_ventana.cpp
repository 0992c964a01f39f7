/*
 * Shows the month's Previred lines for the Dirección del Trabajo certificate, lets the clerk
 * compute or type each worker's Total haberes and delete lines, and saves them as a text file in a
 * positional or a separated format. ModeloCertificado holds the records and shows them after a
 * leading "N°" column of positions; only the Total haberes column is editable, through a delegate
 * that upper-cases what is typed. FormCreate fills the model from CargaPreviRedMes,
 * SpeedButton5Click computes the earnings of every record from the month's pay data, and guarda
 * writes the records through Posicional or Separado. A second, one-column view laid over the grid
 * keeps "N°" in sight.
 */
#include "declarations/ui/certificado_dt_ventana.h"

#include "platform/os/numero_regional.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/linea_fija.h"
#include "core/mensajes.h"
#include "core/ui/ventana_status.h"
#include "declarations/archivo_previred.h"
#include "payroll/datos_mes.h"
#include "platform/db/consulta.h"
#include "platform/os/sistema.h"
#include "platform/widgets/dialogo_carpeta.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

using namespace certificado_dt;

// The page the "&Dir.Trabajo" button opens in the system browser.
const char *TFrmCertificadoDT::Direccion = "https://www.dt.gob.cl";

// ------------------------------------------------------------------- model

void ModeloCertificado::fija(std::vector<Registro> registros)
{
    // A reset makes every view reread rows and columns; its modelReset signal also realigns the
    // fixed "N°" view.
    beginResetModel();
    m_registros = std::move(registros);
    endResetModel();
}

void ModeloCertificado::cambiado()
{
    // Marks every cell changed so the views repaint after the records change in place; with no
    // records there is no valid range and nothing is emitted.
    if (!m_registros.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ModeloCertificado::elimina(int fila)
{
    // An index outside the rows, such as -1 for no current row, is ignored.
    if (fila < 0 || fila >= rowCount())
        return;
    beginRemoveRows({}, fila, fila);
    m_registros.erase(m_registros.begin() + fila);
    endRemoveRows();
    // "N°" is the position: the lines after it are renumbered.
    cambiado();
}

int ModeloCertificado::rowCount(const QModelIndex &padre) const
{
    // A flat table: only the invisible root has children.
    return padre.isValid() ? 0 : static_cast<int>(m_registros.size());
}

// One column more than the record fields, for "N°".
int ModeloCertificado::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : NumeroCampos + 1; }

QVariant ModeloCertificado::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || (rol != Qt::DisplayRole && rol != Qt::EditRole))
        return {};
    // Column 0 is computed, not stored: row 0 shows 1. Other columns shift by one to the record's
    // field index.
    if (indice.column() == 0)
        return indice.row() + 1;
    return m_registros[size_t(indice.row())].value(indice.column() - 1);
}

QVariant ModeloCertificado::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole)
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    if (seccion == 0)
        return QStringLiteral("N°");
    return QString::fromUtf8(Campos().value(seccion - 1).titulo);
}

Qt::ItemFlags ModeloCertificado::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    // Only Total haberes, at its field index plus one, can be edited; setData checks the same
    // column.
    if (indice.column() == CampoTotalHaberes + 1)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloCertificado::setData(const QModelIndex &indice, const QVariant &valor, int rol)
{
    if (rol != Qt::EditRole || indice.column() != CampoTotalHaberes + 1)
        return false;
    const QString t = valor.toString().trimmed();
    // An invalid reading shows its reason and returns false, so the record and the view keep the
    // old value.
    const NumeroLeido n = LeeNumeroTecleado(t, FormaNumero{QStringLiteral("Total haberes"), 0, true, false});
    if (n.estado == NumeroLeido::Invalido) {
        MensajeError(n.motivo);
        return false;
    }
    // A valid number is stored as the record's decimal text; any other accepted reading stores an
    // empty text.
    m_registros[size_t(indice.row())][CampoTotalHaberes] = n.valido() ? linea_fija::TextoDecimal(n.valor) : QString();
    emit dataChanged(indice, indice);
    return true;
}

namespace {

// The typed total: lower-case letters come out upper case, as typed.
class DelegadoMayusculas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        // Upper-casing runs on textEdited, which setText does not emit, so the rewrite does not
        // call itself again; the cursor goes back where it was.
        QWidget *w = QStyledItemDelegate::createEditor(padre, o, i);
        if (auto *l = qobject_cast<QLineEdit *>(w))
            QObject::connect(l, &QLineEdit::textEdited, l, [l](const QString &t) {
                if (t != t.toUpper()) {
                    const int p = l->cursorPosition();
                    l->setText(t.toUpper());
                    l->setCursorPosition(p);
                }
            });
        return w;
    }
};

} // namespace

// ------------------------------------------------------------------ window

TFrmCertificadoDT::TFrmCertificadoDT(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmCertificadoDT"));
    setWindowTitle(QStringLiteral("Listado para PreviRed"));
    // A plain window with only a close button.
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    // The extension is added before the dialog's overwrite question, so
    // "marzo" does not replace an existing "marzo.txt" unasked.
    eligeDestino = [this](const QString &sugerido) {
        // The suggested name goes in the user's documents folder; guarda calls this member and
        // does nothing when it is unset or returns an empty path.
        return EligeArchivoParaGrabar(this, QStringLiteral("Guardar"), QDir(os::CarpetaDocumentos()).filePath(sugerido),
                                      QStringLiteral("Archivo de Texto (*.txt)"), QStringLiteral("txt"));
    };

    auto *v = new QVBoxLayout(this);
    auto *panel = new QHBoxLayout;
    auto boton = [&](QPushButton *&b, const char *nombre, const QString &texto, const QString &ayuda) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(ayuda);
        // No button becomes the dialog's default, so Enter in the grid does not press one.
        b->setAutoDefault(false);
        panel->addWidget(b);
    };
    boton(SpeedButton1, "SpeedButton1", QStringLiteral("Crear &Arch."), QStringLiteral("Crear archivo de texto"));
    boton(SpeedButton5, "SpeedButton5", QStringLiteral("Agrega Haber"), QStringLiteral("Agregar Haberes solicitados por DT"));
    boton(SpeedButton3, "SpeedButton3", QStringLiteral("&Dir.Trabajo"), QStringLiteral("Entra a la Página de la Dirección del Trabajo"));
    boton(SpeedButton4, "SpeedButton4", QStringLiteral("&Cerrar"), QStringLiteral("Cerrar esta pantalla"));
    panel->addStretch(1);
    v->addLayout(panel);

    RxMem = new ModeloCertificado(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(RxMem);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing any key on a cell starts editing it, which only Total haberes allows.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    DBGrid1->setItemDelegate(new DelegadoMayusculas(DBGrid1));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(DBGrid1, 1);

    // "N°" stays in view when the grid scrolls sideways: a second view over
    // the same model shows it on top of the grid's first column.
    GrillaFija = new QTableView(DBGrid1);
    GrillaFija->setObjectName(QStringLiteral("GrillaFija"));
    GrillaFija->setModel(RxMem);
    GrillaFija->setSelectionModel(DBGrid1->selectionModel());
    GrillaFija->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrillaFija->setFocusPolicy(Qt::NoFocus);
    GrillaFija->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrillaFija->verticalHeader()->hide();
    GrillaFija->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GrillaFija->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GrillaFija->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GrillaFija->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // Hides every column but 0, copies the grid's column-0 width and places the view just right of
    // the grid's row header and inside its frame, tall enough to cover the header and the rows.
    auto ajustaFija = [this] {
        for (int c = 1; c < RxMem->columnCount(); ++c)
            GrillaFija->setColumnHidden(c, true);
        GrillaFija->setColumnWidth(0, DBGrid1->columnWidth(0));
        GrillaFija->setGeometry(DBGrid1->verticalHeader()->width() + DBGrid1->frameWidth(), DBGrid1->frameWidth(),
                                DBGrid1->columnWidth(0),
                                DBGrid1->viewport()->height() + DBGrid1->horizontalHeader()->height());
    };
    // Realigned after each reset and after each resize of a grid column, including the
    // resizeColumnsToContents of FormCreate.
    connect(RxMem, &QAbstractItemModel::modelReset, GrillaFija, ajustaFija);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, GrillaFija, ajustaFija);
    // Vertical scrolling is mirrored both ways; setValue with an unchanged value emits nothing, so
    // the pair does not loop.
    connect(DBGrid1->verticalScrollBar(), &QAbstractSlider::valueChanged, GrillaFija->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(GrillaFija->verticalScrollBar(), &QAbstractSlider::valueChanged, DBGrid1->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // The shared selection would scroll the fixed view sideways to the
    // current cell: it stays on its one column.
    GrillaFija->setAutoScroll(false);
    // Any horizontal scroll of the fixed view is pushed back to 0.
    connect(GrillaFija->horizontalScrollBar(), &QAbstractSlider::valueChanged, GrillaFija,
            [this](int v) { if (v != 0) GrillaFija->horizontalScrollBar()->setValue(0); });
    ajustaFija();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // These three entries are shown but disabled; only Eliminar acts.
    for (const char *t : {"Modificar", "Agregar", "Buscar"})
        PopupMenu1->addAction(QString::fromLatin1(t))->setEnabled(false);
    PopupMenu1->addAction(QStringLiteral("Eliminar"), this, &TFrmCertificadoDT::Eliminar1Click)
        ->setObjectName(QStringLiteral("Eliminar1"));
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    MenuFormato = new QMenu(this);
    MenuFormato->setObjectName(QStringLiteral("PopupMenu2"));
    MenuFormato->addAction(QStringLiteral("Guardar en formato 106 campos por posición"), this,
                           &TFrmCertificadoDT::Guardarenformato106camposporposicin1Click)
        ->setObjectName(QStringLiteral("Guardarenformato106camposporposicin1"));
    MenuFormato->addAction(QStringLiteral("Guardar en formato 106 campo con separador"), this,
                           &TFrmCertificadoDT::Guardarenformato106campoconseparador1Click)
        ->setObjectName(QStringLiteral("Guardarenformato106campoconseparador1"));
    // "Crear Arch." only opens the format menu below the button; the file is written from the
    // menu's entries.
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { MenuFormato->popup(SpeedButton1->mapToGlobal(QPoint(0, SpeedButton1->height()))); });
    connect(SpeedButton5, &QPushButton::clicked, this, &TFrmCertificadoDT::SpeedButton5Click);
    connect(SpeedButton3, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(Direccion))); });
    // "Cerrar" accepts the dialog.
    connect(SpeedButton4, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmCertificadoDT::FormCreate()
{
    try {
        // Lines the load leaves out are reported after the grid is filled; on ErrorCertificado the
        // model keeps what it had.
        Lista l = CargaPreviRedMes(CarpetaMes(), estado::SeccionElegida);
        RxMem->fija(std::move(l.registros));
        DBGrid1->resizeColumnsToContents();
        if (!l.omitidas.isEmpty())
            Mensaje(MensajeOmitidas(l.omitidas));
    } catch (const ErrorCertificado &e) {
        MensajeError(e.texto);
    }
}

void TFrmCertificadoDT::SpeedButton5Click()
{
    // An empty list has nothing to compute.
    if (RxMem->rowCount() == 0)
        return;
    try {
        // Each worker's pay is computed: the wait window's meter follows the
        // lines, and closes before any message.
        EsperaReporte espera(this);
        espera.muestra();
        const nomina::DatosMes datos = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), estado::Periodo);
        // The period's end date is also stored in estado::FechaPeriodo, shared program state,
        // before the earnings are added.
        const QDate fp = nomina::FechaTerminoPeriodo(30, estado::Periodo);
        estado::FechaPeriodo = fp;
        AgregaHaberes(RxMem->registros(), datos, fp, espera.avance());
        // The records change in place, so the views are told that every cell changed.
        RxMem->cambiado();
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        // The month cannot be read: the screen stays, with what was typed.
        MensajeError(QString::fromUtf8(e.what()));
    }
}

void TFrmCertificadoDT::Eliminar1Click()
{
    // The current row, -1 when none; anything but OK at the confirmation keeps the line.
    const int fila = DBGrid1->currentIndex().row();
    if (RxMem->rowCount() == 0 || fila < 0)
        return;
    if (Confirma(QStringLiteral("¿Seguro de Eliminar esta línea?")) != IdOk)
        return;
    RxMem->elimina(fila);
}

void TFrmCertificadoDT::guarda(bool posicional)
{
    // Suggests "PreviRed"; with no chooser, or when the chooser is cancelled, nothing is written.
    const QString destino = eligeDestino ? eligeDestino(QStringLiteral("PreviRed")) : QString();
    if (destino.isEmpty())
        return;
    try {
        // Building the text and writing it raise their own errors, each shown to the clerk; the
        // grid stays unchanged either way.
        const QByteArray c = posicional ? Posicional(RxMem->registros()) : Separado(RxMem->registros());
        previred::EscribeArchivo(destino, c);
    } catch (const ErrorCertificado &e) {
        MensajeError(e.texto);
    } catch (const previred::ErrorArchivo &e) {
        MensajeError(e.texto);
    }
}

// The two format entries differ only in the flag they pass to guarda.
void TFrmCertificadoDT::Guardarenformato106camposporposicin1Click() { guarda(true); }

void TFrmCertificadoDT::Guardarenformato106campoconseparador1Click() { guarda(false); }
