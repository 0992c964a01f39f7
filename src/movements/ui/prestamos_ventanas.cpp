/*
 * Gives the working period's employee loans their screens: a list with add, modify, delete,
 * instalment detail, print and spreadsheet export; an editor for one loan; a dialog of its
 * instalments with a small dialog to change one; and a choice of which loans to print. The list
 * reads its loans again after every editor or dialog closes. Before a change or a deletion, it
 * asks whether a later year changed the loan since the month was reopened, and stops with a
 * message if so. The editor and the instalment dialog pass the values they read (leida, m_leido)
 * on to the save. After a loan is saved or deleted, finiquitos::DiceFiniquitosPorGuardar is called
 * for that employee.
 */
#include "movements/ui/prestamos_ventanas.h"
#include "annual/finiquitos.h"

#include "core/ui/ayuda.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/campos_numericos.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "masterdata/ui/dialogo_modal.h"
#include "movements/reportes_prestamos.h"
#include "platform/db/consulta.h"
#include "platform/sheet/ui/entrega_planilla.h"
#include "platform/widgets/edit_fecha.h"
#include "platform/widgets/edit_mascara.h"
#include "platform/widgets/edit_monto.h"
#include "core/schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The field name of the derived column, filled from m_otrosAnos rather than read from the loans
// table.
const QString CampoAnoSiguiente = QStringLiteral("ANO_SIGUIENTE");

// These columns are shared by the model, the sort fields and the column hiding. CampoAnoSiguiente
// must stay last, because CargaPrestamos hides the column at size() - 1.
const QList<ColumnaGrilla> &ColumnasPrestamos()
{
    static const QList<ColumnaGrilla> columnas = {
        {QStringLiteral("Rut"), QStringLiteral("PER_NUMRUT")},
        {QStringLiteral("Nombre"), QStringLiteral("PER_NOMBRE")},
        {QStringLiteral("Nº Prestamo"), QStringLiteral("PRE_NUMERO")},
        {QStringLiteral("Monto"), QStringLiteral("PRE_MONTO"), FormatoColumna::Monto},
        {QStringLiteral("Nº Cuotas"), QStringLiteral("PRE_CUOTAS")},
        {QStringLiteral("Fecha Prestamo"), QStringLiteral("PRE_FECHA"), FormatoColumna::Fecha},
        {QStringLiteral("Primer Vcto."), QStringLiteral("PRE_DESDE")},
        {QStringLiteral("Cuotas Pagadas"), QStringLiteral("PRE_PAGADO")},
        {QStringLiteral("Motivo del Prestamo"), QStringLiteral("PRE_GLOSA")},
        {QStringLiteral("Proxima Cuota"), QStringLiteral("PRE_APAGAR")},
        {QStringLiteral("PRE_NOMBRE"), QStringLiteral("PRE_NOMBRE")},
        {QStringLiteral("PRE_CAJA"), QStringLiteral("PRE_CAJA")},
        {QStringLiteral("PRE_LEASSING"), QStringLiteral("PRE_LEASSING")},
        // Shown only in a month reopened for changes whose next year changed a loan.
        {QStringLiteral("Año Siguiente"), CampoAnoSiguiente},
    };
    return columnas;
}

// Paid-off loans are painted in the tooltip yellow.
class ModeloPrestamos : public ModeloDatos {
public:
    using ModeloDatos::ModeloDatos;

    // A loan counts as paid off when its instalment count equals the paid count, with a null
    // PRE_PAGADO taken as 0. Example: PRE_CUOTAS 12 with PRE_PAGADO 12 is paid off; 12 with null
    // is not; 0 with null is.
    bool cancelado(int fila) const
    {
        const QVariant pagado = valor(fila, QStringLiteral("PRE_PAGADO"));
        return valor(fila, QStringLiteral("PRE_CUOTAS")).toInt() == (pagado.isNull() ? 0 : pagado.toInt());
    }

    QVariant data(const QModelIndex &indice, int rol) const override
    {
        if (indice.isValid() && cancelado(indice.row())) {
            // The background uses the palette's tooltip base colour, with black text so it stays
            // readable on it.
            if (rol == Qt::BackgroundRole)
                return QPalette().color(QPalette::ToolTipBase);
            if (rol == Qt::ForegroundRole)
                return QColor(Qt::black);
            // A paid-off loan has no instalment left to pay; the closings
            // leave its last one in `PRE_APAGAR`, which is no next one.
            if (rol == Qt::DisplayRole
                && columnas().value(indice.column()).campo.compare(QLatin1String("PRE_APAGAR"), Qt::CaseInsensitive) == 0)
                return QString();
        }
        // Rows that are not paid off, and other roles, keep the base model's data.
        return ModeloDatos::data(indice, rol);
    }
};

// The selected row of a paid-off loan keeps the highlight with yellow text.
class DelegadoPrestamos : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the text colour of a selected paid-off row changes. The static_cast relies on the
    // grid's model being the ModeloPrestamos set in the list's constructor.
    void initStyleOption(QStyleOptionViewItem *opcion, const QModelIndex &indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcion, indice);
        const auto *m = static_cast<const ModeloPrestamos *>(indice.model());
        if ((opcion->state & QStyle::State_Selected) && m->cancelado(indice.row()))
            opcion->palette.setColor(QPalette::HighlightedText, Qt::yellow);
    }
};

bool mesCerrado()
{
    // When no company is chosen, the month counts as open.
    return !estado::CodEmpresa.isEmpty() && MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum);
}

QDate finMesTrabajo()
{
    // Gives the last day of the working month; for example, a February in a leap year gives day
    // 29.
    const QDate inicio(estado::Periodo.AnoNum, estado::Periodo.MesNum, 1);
    return QDate(inicio.year(), inicio.month(), inicio.daysInMonth());
}

void mayusculas(QLineEdit *e)
{
    // textEdited fires only on the clerk's own edits, so the setText here does not start the
    // handler again. The cursor position is restored, so typing in the middle of the text does not
    // jump to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        if (t != t.toUpper()) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
}

QLineEdit *soloDigitos(QWidget *padre, const char *nombre, int largo, bool conMiles = false)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setMaxLength(largo);
    // The validator accepts only digits (and commas when conMiles is set); the * also allows an
    // empty field.
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(conMiles ? QStringLiteral("[0-9,]*") : QStringLiteral("[0-9]*")), e));
    return e;
}

QPushButton *boton(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    // With autoDefault off, Enter on a focused button does not press it as the dialog's default.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---------------------------------------------------------------- list

TFormaPrestamos::TFormaPrestamos(QWidget *parent) : VentanaLista(parent)
{
    setObjectName(QStringLiteral("FormaPrestamos"));
    setWindowTitle(QStringLiteral("Prestamos"));
    resize(900, 460);

    auto *fila = qobject_cast<QHBoxLayout *>(barra()->layout());
    BtnVerDetalle = creaBoton(QStringLiteral("btnVerDetalle"), QStringLiteral("&Ver Detalle"));
    BtnExcel = creaBoton(QStringLiteral("btnExcel"), QStringLiteral("E&xcel"));
    BtnExcel->setToolTip(QStringLiteral("Exportar datos a Excel"));
    // Ver Detalle goes just after Eliminar, and Excel just after Imprimir, in the bar's row.
    fila->insertWidget(fila->indexOf(botonEliminar()) + 1, BtnVerDetalle);
    fila->insertWidget(fila->indexOf(botonImprimir()) + 1, BtnExcel);
    connect(BtnVerDetalle, &QToolButton::clicked, this, &TFormaPrestamos::VerDetalle);
    connect(BtnExcel, &QToolButton::clicked, this, &TFormaPrestamos::Excel);

    auto *nota = new QLabel(QStringLiteral("Los Préstamos en Amarillo, están Cancelados."), this);
    nota->setObjectName(QStringLiteral("LblCancelados"));
    disposicion()->addWidget(nota);
    // The column of what the next year did sits at the grid's far right.
    m_notaOtrosAnos = new QLabel(QStringLiteral("Hay préstamos que el año siguiente cambió desde que se reabrió este mes: "
                                                "vea la columna \"Año Siguiente\" y modifíquelos en el mes actual."),
                                 this);
    m_notaOtrosAnos->setObjectName(QStringLiteral("LblAnoSiguiente"));
    m_notaOtrosAnos->setStyleSheet(QStringLiteral("color: red"));
    m_notaOtrosAnos->hide();
    disposicion()->addWidget(m_notaOtrosAnos);

    m_modelo = new ModeloPrestamos(this);
    m_modelo->fijaColumnas(ColumnasPrestamos());
    grilla()->setModel(m_modelo);
    grilla()->setItemDelegate(new DelegadoPrestamos(grilla()));
    // For each loaded row, the later-year state is added under CampoAnoSiguiente when m_otrosAnos
    // holds the loan's key. This is why CargaPrestamos reads m_otrosAnos before the model loads.
    m_modelo->fijaCalculados([this](QVariantHash &fila) {
        const QString clave = PrestamoClave(fila.value(QStringLiteral("PER_NUMRUT")).toString(),
                                            fila.value(QStringLiteral("PRE_NUMERO")).toInt());
        if (m_otrosAnos.contains(clave))
            fila.insert(CampoAnoSiguiente, m_otrosAnos.value(clave).estado);
    });
    QStringList campos;
    // The derived column is not one of the table's: no sort by it.
    for (const ColumnaGrilla &c : ColumnasPrestamos())
        campos.append(c.campo == CampoAnoSiguiente ? QString() : c.campo);
    fijaCamposOrden(campos);
    fijaOrden(QStringLiteral("PER_NUMRUT"), QStringLiteral("ASC"));

    // In a closed month, the list can only be viewed, printed and exported.
    if (mesCerrado()) {
        botonAgregar()->setEnabled(false);
        botonModificar()->setEnabled(false);
        botonEliminar()->setEnabled(false);
    }
    CargaPrestamos();
}

// Reads the later-year changes first, so the calculated column can use them, then lists the loans
// as of the month's last day in the grid's current sort order. If any read fails, the grid is
// emptied.
void TFormaPrestamos::CargaPrestamos()
{
    try {
        m_otrosAnos = PrestamosCambiadosEnOtroAno(CarpetaPeriodo());
        db::Consulta q(CarpetaPeriodo());
        AbreListaPrestamos(q, finMesTrabajo(), clausulaOrden());
        m_modelo->carga(q);
    } catch (const db::ErrorBaseDatos &e) {
        m_modelo->limpia();
        MensajeError(e.texto);
    }
    // The "Año Siguiente" column and the red note appear only when some loan changed in a later
    // year.
    grilla()->setColumnHidden(int(ColumnasPrestamos().size()) - 1, m_otrosAnos.isEmpty());
    m_notaOtrosAnos->setVisible(!m_otrosAnos.isEmpty());
    if (m_modelo->rowCount() > 0)
        grilla()->setCurrentIndex(m_modelo->index(0, 0));
}

// Returns an empty Prestamo with *hay false when no row is current or the row has no loan number;
// hay must point to a bool.
Prestamo TFormaPrestamos::prestamoActual(bool *hay) const
{
    *hay = false;
    const int f = filaActual();
    if (f < 0 || m_modelo->valor(f, QStringLiteral("PRE_NUMERO")).isNull())
        return {};
    Prestamo p;
    p.PER_NUMRUT = m_modelo->valor(f, QStringLiteral("PER_NUMRUT")).toString().trimmed();
    p.PER_NOMBRE = m_modelo->valor(f, QStringLiteral("PER_NOMBRE")).toString().trimmed();
    p.PRE_NUMERO = m_modelo->valor(f, QStringLiteral("PRE_NUMERO")).toInt();
    // The stored amount is rounded to whole units, and the label passed with it names this loan
    // for any message from EnteroMonto.
    p.PRE_MONTO = EnteroMonto(std::round(m_modelo->valor(f, QStringLiteral("PRE_MONTO")).toDouble()),
                              QStringLiteral("Monto del préstamo de ") + p.PER_NOMBRE);
    p.PRE_GLOSA = m_modelo->valor(f, QStringLiteral("PRE_GLOSA")).toString().trimmed();
    *hay = true;
    return p;
}

void TFormaPrestamos::agregar()
{
    // An empty RUT with number 0 opens the editor for a new loan; the list is reloaded however the
    // editor closes.
    TFormaEdPrestamos editor(QString(), 0, this);
    ejecutaModal(editor);
    CargaPrestamos();
}

namespace {

// Said before the clerk types a change the save would refuse: a later
// year changed or paid from this loan since the month was reopened.
bool avisaCambiadoEnOtroAno(const Prestamo &p)
{
    QString texto;
    try {
        texto = PrestamoCambiadoEnOtroAno(CarpetaPeriodo(), p.PER_NUMRUT, p.PRE_NUMERO);
    } catch (const db::ErrorBaseDatos &) {
        // Unreadable now: the save itself looks again and says why.
    }
    // An empty text means either that no later year changed the loan or that the check could not
    // be read.
    if (texto.isEmpty())
        return false;
    MensajeError(texto);
    return true;
}

} // namespace

void TFormaPrestamos::modificar()
{
    bool hay = false;
    const Prestamo p = prestamoActual(&hay);
    if (!hay)
        return;
    if (avisaCambiadoEnOtroAno(p))
        return;
    // The editor reads the loan again by RUT and number, rather than taking the list's values.
    TFormaEdPrestamos editor(p.PER_NUMRUT, p.PRE_NUMERO, this);
    ejecutaModal(editor);
    CargaPrestamos();
}

void TFormaPrestamos::eliminar()
{
    bool hay = false;
    const Prestamo p = prestamoActual(&hay);
    if (!hay)
        return;
    if (avisaCambiadoEnOtroAno(p))
        return;
    // A stored settlement took its instalments or deducted them: said
    // before the question (the deletion refuses it on its own).
    QString deFiniquito;
    try {
        deFiniquito = PrestamoDeUnFiniquito(CarpetaPeriodo(), p.PER_NUMRUT, p.PRE_NUMERO);
    } catch (const db::ErrorBaseDatos &) {
        // Unreadable now: the deletion itself says why.
    }
    // A loan that a settlement uses stops here, before any question is asked.
    if (!deFiniquito.isEmpty()) {
        MensajeError(deFiniquito);
        return;
    }
    // What closed pays already deducted goes from the ledger with the loan:
    // the clerk reads it before answering.
    QString pagadas;
    try {
        pagadas = CuotasPagadasPrestamo(CarpetaPeriodo(), p.PER_NUMRUT, p.PRE_NUMERO);
    } catch (const db::ErrorBaseDatos &) {
        // Unreadable now: the deletion itself says why.
    }
    // With no paid instalments, the question carries no extra text.
    const QString aviso = pagadas.isEmpty()
                              ? QString()
                              : QStringLiteral("Ya tiene ") + pagadas
                                    + QStringLiteral(": al eliminarlo, lo pagado sale del registro de préstamos con él.");
    // Any answer but IdYes, including closing the box, keeps the loan.
    if (Pregunta(QStringLiteral("Eliminar Préstamo"),
                 QStringLiteral("¿ Está seguro de eliminar Prestamo N° ") + QString::number(p.PRE_NUMERO) + QStringLiteral(" ?"),
                 aviso)
        != IdYes)
        return;
    try {
        EliminaPrestamo(CarpetaPeriodo(), p.PER_NUMRUT, p.PRE_NUMERO);
        // Its instalment of the working month goes with it.
        finiquitos::DiceFiniquitosPorGuardar(p.PER_NUMRUT);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeFallaGuardado(e);
    }
    // The list is reloaded whether or not the deletion succeeded.
    CargaPrestamos();
}

void TFormaPrestamos::VerDetalle()
{
    bool hay = false;
    const Prestamo p = prestamoActual(&hay);
    if (!hay)
        return;
    Tfrmdetallepretamos detalle(p, this);
    ejecutaModal(detalle);
    // A move there changes the loan's next instalment: the list shows it
    // at once, still standing on the same loan.
    CargaPrestamos();
    // Finds the same loan by RUT and number in the new list; if it is gone, the first row set by
    // CargaPrestamos stays current.
    for (int f = 0; f < m_modelo->rowCount(); ++f)
        if (m_modelo->valor(f, QStringLiteral("PER_NUMRUT")).toString().trimmed() == p.PER_NUMRUT
            && m_modelo->valor(f, QStringLiteral("PRE_NUMERO")).toInt() == p.PRE_NUMERO) {
            grilla()->setCurrentIndex(m_modelo->index(f, 0));
            break;
        }
}

void TFormaPrestamos::imprimir()
{
    TFrmTipoPrest tipo(this);
    if (ejecutaModal(tipo) != QDialog::Accepted)
        return;
    // m_eleccion keeps the last choice; on a cancel it is left unchanged.
    m_eleccion = tipo.eleccion();
    QList<Prestamo> prestamos;
    try {
        prestamos = PrestamosParaImprimir(CarpetaPeriodo(), m_eleccion);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    if (prestamos.isEmpty()) {
        if (m_eleccion == EleccionPrestamos::Empresa)
            Mensaje(QStringLiteral("No existen Prestamos de la Empresa"));
        else if (m_eleccion == EleccionPrestamos::Caja)
            Mensaje(QStringLiteral("No existen Prestamos de la Caja"));
        return;
    }
    imprimeReporte(ReportePrestamos(prestamos), this);
}

void TFormaPrestamos::Excel()
{
    // Exports only when the grid has rows, reading the loans again as Prestamo values in the
    // grid's sort order. A failed read shows its error and saves no file.
    if (m_modelo->rowCount() > 0) {
        QList<Prestamo> listados;
        try {
            listados = LeeListaPrestamos(CarpetaPeriodo(), finMesTrabajo(), clausulaOrden());
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
        if (!listados.isEmpty())
            hoja::GuardaPlanilla(
                this, QStringLiteral("Prestamos.xlsx"),
                [&](const QString &ruta) { EscribeTablaHoja(ruta, HojaPrestamos(listados)); },
                eligeArchivoExcel ? hoja::EligeArchivoPlanilla([this](QWidget *padre, const QString &) { return eligeArchivoExcel(padre); })
                                  : hoja::EligeArchivoPlanilla());
    }
    // The list is reloaded after the export either way.
    CargaPrestamos();
}

void TFormaPrestamos::ayuda()
{
    MuestraAyuda(this, 130);
}

// ---------------------------------------------------------------- editor

TFormaEdPrestamos::TFormaEdPrestamos(const QString &rut, int numero, QWidget *parent)
    : QDialog(parent), m_rut(rut), m_numero(numero)
{
    setObjectName(QStringLiteral("FormaEdPrestamos"));
    // A number above 0 means an existing loan is being modified.
    setWindowTitle(numero > 0 ? QStringLiteral("Modificar Préstamo") : QStringLiteral("Agregar Préstamo"));

    CmbEmpleado = new QComboBox(this);
    CmbEmpleado->setObjectName(QStringLiteral("CmbEmpleado"));
    EdFecha = new EditFecha(this);
    EdFecha->setObjectName(QStringLiteral("EdFecha"));
    EdGlosa = new QLineEdit(this);
    EdGlosa->setObjectName(QStringLiteral("EdGlosa"));
    // The gloss is limited to the width of the PRESTAMO table's PRE_GLOSA column, and the short
    // name (below) to PRE_NOMBRE.
    EdGlosa->setMaxLength(AnchoColumna(QStringLiteral("PRESTAMO"), QStringLiteral("PRE_GLOSA")));
    mayusculas(EdGlosa);
    // The amount lent is at most what its column keeps, as the texts beside it.
    EdMonto = new EditMonto(FormaNumero{QStringLiteral("Monto"), 0, true, false,
                                        CifrasColumna(QStringLiteral("PRESTAMO"), QStringLiteral("PRE_MONTO"))},
                            this);
    EdMonto->setObjectName(QStringLiteral("EdMonto"));
    // The count and the first month take up to 2 digits, the year up to 4.
    EdCuotas = soloDigitos(this, "EdCuotas", 2);
    EdMes = soloDigitos(this, "EdMes", 2);
    EdAno = soloDigitos(this, "EdAno", 4);
    EdNombreCorto = new QLineEdit(this);
    EdNombreCorto->setObjectName(QStringLiteral("EdNombreCorto"));
    EdNombreCorto->setMaxLength(AnchoColumna(QStringLiteral("PRESTAMO"), QStringLiteral("PRE_NOMBRE")));
    mayusculas(EdNombreCorto);
    ChkCaja = new QCheckBox(QStringLiteral("Préstamo Caja"), this);
    ChkCaja->setObjectName(QStringLiteral("ChkCaja"));
    ChkLeassing = new QCheckBox(QStringLiteral("Leassing Caja"), this);
    ChkLeassing->setObjectName(QStringLiteral("ChkLeassing"));
    BtnAceptar = boton(this, "BtnAceptar", QStringLiteral("&Grabar"));
    BtnAceptar->setDefault(true);
    BtnCancelar = boton(this, "BtnCancelar", QStringLiteral("&Cancelar"));

    auto *forma = new QFormLayout;
    forma->addRow(QStringLiteral("Empleado"), CmbEmpleado);
    forma->addRow(QStringLiteral("Fecha"), EdFecha);
    forma->addRow(QStringLiteral("Glosa"), EdGlosa);
    forma->addRow(QStringLiteral("Monto"), EdMonto);
    forma->addRow(QStringLiteral("Cuotas"), EdCuotas);
    auto *primera = new QGroupBox(QStringLiteral("Primera Cuota"), this);
    auto *filaPrimera = new QHBoxLayout(primera);
    filaPrimera->addWidget(new QLabel(QStringLiteral("Mes"), primera));
    filaPrimera->addWidget(EdMes);
    filaPrimera->addWidget(new QLabel(QStringLiteral("Año"), primera));
    filaPrimera->addWidget(EdAno);
    forma->addRow(primera);
    forma->addRow(QStringLiteral("Nombre corto para Liquidación"), EdNombreCorto);
    forma->addRow(ChkCaja);
    forma->addRow(ChkLeassing);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(forma);
    todo->addLayout(botones);

    // Enter walks the form top to bottom: date, gloss, amount, count, month,
    // year, the short name the slip prints, the two boxes, then "Grabar".
    setTabOrder(EdFecha, EdGlosa);
    setTabOrder(EdGlosa, EdMonto);
    setTabOrder(EdMonto, EdCuotas);
    setTabOrder(EdCuotas, EdMes);
    setTabOrder(EdMes, EdAno);
    setTabOrder(EdAno, EdNombreCorto);
    setTabOrder(EdNombreCorto, ChkCaja);
    setTabOrder(ChkCaja, ChkLeassing);
    setTabOrder(ChkLeassing, BtnAceptar);
    setTabOrder(BtnAceptar, BtnCancelar);

    try {
        // The month's employees are sorted by paternal surname with the ESPANOL collation, with
        // rowid breaking ties; each item's data is the RUT.
        db::Consulta q(CarpetaMes(), QStringLiteral("SELECT * FROM Personal order by per_apepat collate ESPANOL, rowid"));
        for (q.abre(); !q.eof(); q.siguiente())
            CmbEmpleado->addItem(q.texto(QStringLiteral("PER_APEPAT")).trimmed() + QLatin1Char(' ')
                                     + q.texto(QStringLiteral("PER_APEMAT")).trimmed() + QLatin1Char(' ')
                                     + q.texto(QStringLiteral("PER_NOMBRE")).trimmed(),
                                 q.texto(QStringLiteral("PER_NUMRUT")));
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }

    if (numero > 0) {
        bool hay = false;
        Prestamo p;
        try {
            // If the read fails, hay stays false, the fields stay empty and Grabar waits for a
            // count to be typed.
            p = LeePrestamo(CarpetaPeriodo(), rut, numero, &hay);
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
        if (hay) {
            m_leida = p.leida;
            EdFecha->setDate(p.PRE_FECHA);
            // PRE_DESDE is read as "MM/AAAA": characters 0-1 are the month and characters 3-6 the
            // year.
            EdMes->setText(p.PRE_DESDE.mid(0, 2));
            EdAno->setText(p.PRE_DESDE.mid(3, 4));
            EdMonto->fijaValor(double(p.PRE_MONTO));
            EdCuotas->setText(QString::number(p.PRE_CUOTAS));
            EdGlosa->setText(p.PRE_GLOSA);
            EdNombreCorto->setText(p.PRE_NOMBRE);
            ChkCaja->setChecked(p.PRE_CAJA == QLatin1String("S"));
            // Leassing is checked only when Caja is not, because the two boxes exclude each other.
            ChkLeassing->setChecked(!ChkCaja->isChecked() && p.PRE_LEASSING == QLatin1String("S"));
            // A loan read whole may be saved as it is: a change of its gloss
            // alone needs no count typed again.
            DatosPrestamo leido;
            leido.rut = rut;
            leido.fecha = p.PRE_FECHA;
            leido.monto = p.PRE_MONTO;
            leido.cuotas = p.PRE_CUOTAS;
            // Grabar starts enabled only when the stored first-instalment period parses and the
            // whole loan passes ValidaPrestamo.
            m_cuotasTecleadas = LeePeriodoPrestamo(p.PRE_DESDE, leido.mesDesde, leido.anoDesde)
                                && ValidaPrestamo(leido).isEmpty();
        }
        // The loan belongs to its employee: moving it would write over
        // another employee's loan of the same number. An employee who is no
        // longer in the month is shown by the name the loan keeps, never as
        // the first employee of the list.
        int i = CmbEmpleado->findData(rut);
        if (i < 0) {
            // The added item keeps the RUT as its data, so the save still uses the loan's own
            // employee.
            CmbEmpleado->addItem(hay && !p.PER_NOMBRE.trimmed().isEmpty() ? p.PER_NOMBRE.trimmed() : rut, rut);
            i = CmbEmpleado->count() - 1;
        }
        CmbEmpleado->setCurrentIndex(i);
        CmbEmpleado->setEnabled(false);
    } else {
        CmbEmpleado->setCurrentIndex(-1);
        const QDate hoy = QDate::currentDate();
        // When today falls in the working month, today's date and month are preset; otherwise the
        // first day of the working month is used, with the period's own month and year texts.
        if (hoy.year() == estado::Periodo.AnoNum && hoy.month() == estado::Periodo.MesNum) {
            EdMes->setText(QStringLiteral("%1").arg(hoy.month(), 2, 10, QLatin1Char('0')));
            EdAno->setText(QString::number(hoy.year()));
            EdFecha->setDate(hoy);
        } else {
            EdMes->setText(estado::Periodo.Mes);
            EdAno->setText(estado::Periodo.Ano);
            EdFecha->setDate(QDate(estado::Periodo.AnoNum, estado::Periodo.MesNum, 1));
        }
    }
    // The enabled states match the loaded boxes; from here on, the toggled handlers keep exactly
    // one of them usable while it is checked.
    ChkLeassing->setEnabled(!ChkCaja->isChecked());
    ChkCaja->setEnabled(!ChkLeassing->isChecked());
    connect(ChkCaja, &QCheckBox::toggled, this, [this](bool si) {
        if (si)
            ChkLeassing->setChecked(false);
        ChkLeassing->setEnabled(!si);
    });
    connect(ChkLeassing, &QCheckBox::toggled, this, [this](bool si) {
        if (si)
            ChkCaja->setChecked(false);
        ChkCaja->setEnabled(!si);
    });

    // "Grabar" waits until the count is typed (or confirmed with Enter) in
    // this editor, or a valid loan is loaded; once it is, choosing the
    // employee, coming back to the window or a message box in between no
    // longer takes it away: the clerk would have to type the count again for
    // nothing.
    BtnAceptar->setEnabled(m_cuotasTecleadas);
    // Any edit of the count, even one that clears it, enables Grabar; saleCuotas and
    // ValidaPrestamo still check the value.
    connect(EdCuotas, &QLineEdit::textEdited, this, [this] {
        m_cuotasTecleadas = true;
        BtnAceptar->setEnabled(true);
    });
    // These checks run when a field loses focus or Enter is pressed in it.
    connect(EdMonto, &QLineEdit::editingFinished, this, &TFormaEdPrestamos::saleMonto);
    connect(EdCuotas, &QLineEdit::editingFinished, this, &TFormaEdPrestamos::saleCuotas);
    connect(EdAno, &QLineEdit::editingFinished, this, &TFormaEdPrestamos::saleAno);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFormaEdPrestamos::Btn_AceptarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_cambios = new CambiosPendientes(this);
}

void TFormaEdPrestamos::reject()
{
    // Escape and Cancelar close the dialog only when CambiosPendientes allows discarding.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

bool TFormaEdPrestamos::event(QEvent *e)
{
    // Activation brings Grabar back to m_cuotasTecleadas, whatever another window or message box
    // did to it in between.
    if (e->type() == QEvent::WindowActivate)
        BtnAceptar->setEnabled(m_cuotasTecleadas);
    return QDialog::event(e);
}

void TFormaEdPrestamos::saleMonto()
{
    // m_revisando stops re-entry: the message box takes the focus, and the field's loss of focus
    // would fire editingFinished again while the box is open.
    if (m_revisando)
        return;
    const NumeroLeido l = EdMonto->lectura();
    if (l.estado == NumeroLeido::Invalido) {
        m_revisando = true;
        MensajeError(l.motivo);
        m_revisando = false;
        EdMonto->setFocus();
        return;
    }
    const double monto = l.valor;
    if (monto <= 0) {
        m_revisando = true;
        Aviso(MsjSinMonto);
        m_revisando = false;
        EdMonto->setFocus();
        return;
    }
    // A valid amount above zero is written back in the field's own format.
    EdMonto->fijaValor(monto);
}

void TFormaEdPrestamos::saleCuotas()
{
    if (m_revisando)
        return;
    // An empty or non-numeric count gives 0 from toInt and is refused like 0.
    if (EdCuotas->text().toInt() <= 0) {
        m_revisando = true;
        Aviso(MsjSinCuotas);
        m_revisando = false;
        EdCuotas->setFocus();
        return;
    }
    // Enter in the count: the loan may be saved.
    m_cuotasTecleadas = true;
    BtnAceptar->setEnabled(true);
}

void TFormaEdPrestamos::saleAno()
{
    // Any length other than 4, including an empty year, is refused and the focus goes back to the
    // year.
    if (m_revisando || EdAno->text().size() == 4)
        return;
    m_revisando = true;
    MensajeConTitulo(QStringLiteral("Atención !"), MsjAnoCuatroDigitos, TipoMensaje::Error);
    m_revisando = false;
    EdAno->setFocus();
}

void TFormaEdPrestamos::Btn_AceptarClick()
{
    if (CmbEmpleado->currentIndex() < 0) {
        Aviso(MsjSinEmpleado);
        CmbEmpleado->setFocus();
        return;
    }
    // The amount field's own check must pass before anything is read from it.
    if (!CompruebaCampoNumerico(EdMonto))
        return;
    DatosPrestamo d;
    // A modified loan is saved under its own RUT, whatever the list shows.
    d.rut = m_numero > 0 ? m_rut : CmbEmpleado->currentData().toString();
    d.nombre = CmbEmpleado->currentText();
    d.numero = m_numero;
    d.fecha = EdFecha->date();
    d.glosa = EdGlosa->text();
    d.nombreCorto = EdNombreCorto->text();
    d.monto = EnteroMonto(EdMonto->valor(), QStringLiteral("Monto"));
    d.cuotas = EdCuotas->text().toInt();
    d.mesDesde = EdMes->text().toInt();
    // A year that is not 4 digits long is sent as 0.
    d.anoDesde = EdAno->text().size() == 4 ? EdAno->text().toInt() : 0;
    d.caja = ChkCaja->isChecked();
    d.leassing = ChkLeassing->isChecked();
    d.leida = m_leida;

    const QString error = ValidaPrestamo(d);
    if (!error.isEmpty()) {
        // Each known error sends the focus to its own field; any other error goes to the count.
        if (error == MsjAnoCuatroDigitos) {
            MensajeConTitulo(QStringLiteral("Atención !"), error, TipoMensaje::Error);
            EdAno->setFocus();
        } else {
            Aviso(error);
            if (error == MsjSinMonto)
                EdMonto->setFocus();
            else if (error == MsjMesInvalido)
                EdMes->setFocus();
            else if (error == MsjSinFecha)
                EdFecha->setFocus();
            else
                EdCuotas->setFocus();
        }
        return;
    }
    try {
        // A changed stored loan, a refused first instalment and other database errors each keep
        // the dialog open.
        GuardaPrestamo(CarpetaPeriodo(), d);
    } catch (const ErrorFilaCambiada &e) {
        // What was typed stays; told, the clerk may save it over the stored loan.
        m_leida = e.releida;
        MensajeError(e.texto);
        return;
    } catch (const ErrorPrimeraCuota &e) {
        MensajeError(e.texto);
        EdMes->setFocus();
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeFallaGuardado(e);
        return;
    }
    // The working month's pay deducts its instalment.
    finiquitos::DiceFiniquitosPorGuardar(d.rut);
    accept();
}

// ---------------------------------------------------------------- instalments

Tfrmdetallepretamos::Tfrmdetallepretamos(const Prestamo &prestamo, QWidget *parent)
    : QDialog(parent), m_prestamo(prestamo)
{
    setObjectName(QStringLiteral("frmdetallepretamos"));
    // The gloss is the window title when the loan has one.
    setWindowTitle(prestamo.PRE_GLOSA.isEmpty() ? QStringLiteral("Detalle de Prestamos") : prestamo.PRE_GLOSA);
    resize(520, 420);

    auto *cabecera = new QFormLayout;
    auto *numero = new QLabel(QString::number(prestamo.PRE_NUMERO), this);
    numero->setObjectName(QStringLiteral("LblNumero"));
    auto *trabajador = new QLabel(prestamo.PER_NOMBRE, this);
    trabajador->setObjectName(QStringLiteral("LblTrabajador"));
    auto *monto = new QLabel(textoMonto(double(prestamo.PRE_MONTO)), this);
    monto->setObjectName(QStringLiteral("LblMonto"));
    cabecera->addRow(QStringLiteral("N° Prestamo :"), numero);
    cabecera->addRow(QStringLiteral("Trabajador :"), trabajador);
    cabecera->addRow(QStringLiteral("Monto Credito :"), monto);

    grddetalle = new QTableWidget(0, 4, this);
    grddetalle->setObjectName(QStringLiteral("grddetalle"));
    grddetalle->setHorizontalHeaderLabels({QStringLiteral("Número Cuota"), QStringLiteral("Período Pago"),
                                           QStringLiteral("Monto Cuota"), QStringLiteral("Cuota Pagada")});
    grddetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grddetalle->setSelectionBehavior(QAbstractItemView::SelectRows);
    grddetalle->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(grddetalle, &QTableWidget::cellDoubleClicked, this, [this] { grddetalleDblClick(); });
    // Enter on an instalment opens it, as the double click does.
    grddetalle->installEventFilter(this);

    LblPagado = new QLabel(this);
    LblPagado->setObjectName(QStringLiteral("LblPagado"));
    LblSaldo = new QLabel(this);
    LblSaldo->setObjectName(QStringLiteral("LblSaldo"));
    auto *totales = new QHBoxLayout;
    totales->addWidget(new QLabel(QStringLiteral("Total Pagado.:"), this));
    totales->addWidget(LblPagado);
    totales->addStretch();
    totales->addWidget(new QLabel(QStringLiteral("Saldo.:"), this));
    totales->addWidget(LblSaldo);
    LblAnoSiguiente = new QLabel(this);
    LblAnoSiguiente->setObjectName(QStringLiteral("LblAnoSiguiente"));
    LblAnoSiguiente->setWordWrap(true);
    LblAnoSiguiente->setStyleSheet(QStringLiteral("color: red"));
    LblAnoSiguiente->hide();

    BtnImprimir = boton(this, "BtnImprimir", QStringLiteral("&Imprimir"));
    BtnCerrar = boton(this, "BtnCerrar", QStringLiteral("&Cerrar"));
    connect(BtnImprimir, &QPushButton::clicked, this, &Tfrmdetallepretamos::BtnImprimirClick);
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnImprimir);
    botones->addWidget(BtnCerrar);

    auto *todo = new QVBoxLayout(this);
    todo->addLayout(cabecera);
    todo->addWidget(grddetalle, 1);
    todo->addLayout(totales);
    todo->addWidget(LblAnoSiguiente);
    todo->addLayout(botones);
    carga();
}

void Tfrmdetallepretamos::carga()
{
    QList<CuotaPrestamo> cuotas;
    // The loan with its instalments, read together: a move saves only while
    // both are still as shown.
    m_leido = {};
    try {
        m_leido = LeePrestamo(CarpetaPeriodo(), m_prestamo.PER_NUMRUT, m_prestamo.PRE_NUMERO);
        cuotas = LeeCuotasPrestamo(CarpetaPeriodo(), m_prestamo.PER_NUMRUT, m_prestamo.PRE_NUMERO);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    // m_cuotas follows the grid rows one to one; grddetalleDblClick picks an instalment by its row
    // index.
    m_cuotas = cuotas;
    grddetalle->setRowCount(int(cuotas.size()));
    double pagado = 0;
    double saldo = 0;
    for (int f = 0; f < cuotas.size(); ++f) {
        const CuotaPrestamo &c = cuotas.at(f);
        const QStringList valores = {c.DET_CUOTA, c.DET_FECHA, QString::number(c.DET_MONTO), c.DET_PAGADO};
        for (int col = 0; col < valores.size(); ++col)
            grddetalle->setItem(f, col, new QTableWidgetItem(valores.at(col)));
        // The instalment's amount as stored, not read back from its text.
        grddetalle->item(f, 2)->setData(Qt::UserRole, c.DET_MONTO);
        (c.DET_PAGADO == QLatin1String("SI") ? pagado : saldo) += double(c.DET_MONTO);
    }
    LblPagado->setText(textoMonto(pagado));
    LblSaldo->setText(textoMonto(saldo));
    // The year reopened shows its own copy of the loan; the present one is
    // the later year's, which is told beside it.
    QString otroAno;
    try {
        const QHash<QString, PrestamoEnOtroAno> cambios = PrestamosCambiadosEnOtroAno(CarpetaPeriodo());
        const QString clave = PrestamoClave(m_prestamo.PER_NUMRUT, m_prestamo.PRE_NUMERO);
        if (cambios.contains(clave)) {
            const PrestamoEnOtroAno &c = cambios.value(clave);
            // A deleted loan shows only the year it no longer exists in; otherwise that year's
            // paid and unpaid totals are shown.
            otroAno = c.estado
                    + (c.eliminado ? QStringLiteral(": ya no existe en %1.").arg(c.ano)
                                   : QStringLiteral(". En %1, Total Pagado.: %2  Saldo.: %3.")
                                         .arg(c.ano)
                                         .arg(textoMonto(c.totales.pagado), textoMonto(c.totales.impago)));
        }
    } catch (const db::ErrorBaseDatos &) {
        // Unreadable now: the instalments above are still this year's.
    }
    LblAnoSiguiente->setText(otroAno);
    LblAnoSiguiente->setVisible(!otroAno.isEmpty());
}

bool Tfrmdetallepretamos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == grddetalle && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // Unlike the type list, Enter here opens the instalment with any modifier.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            grddetalleDblClick();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmdetallepretamos::grddetalleDblClick()
{
    const int f = grddetalle->currentRow();
    if (f < 0 || !grddetalle->item(f, 0))
        return;
    // Guards a grid whose rows and m_cuotas no longer match.
    if (f >= m_cuotas.size())
        return;
    // The loan and the instalment as read go to the save, which compares them with what is stored.
    const CuotaComoLeida leida{m_leido, m_cuotas.at(f)};
    const QString cuota = leida.cuota.DET_CUOTA;
    TFrmDetPrest dialogo(leida.cuota.DET_FECHA, leida.cuota.DET_MONTO, this);
    // In a closed month, the instalment can be viewed but not saved.
    if (mesCerrado())
        dialogo.soloLectura();
    // The callback receives the period and amount typed. A false result, meaning the instalment no
    // longer exists, becomes an ErrorPrestamo thrown back into the dialog.
    dialogo.graba = [this, cuota, leida](const QString &periodo, long long monto) {
        if (!ModificaCuotaPrestamo(CarpetaPeriodo(), m_prestamo.PER_NUMRUT, m_prestamo.PRE_NUMERO, cuota, periodo, monto, &leida))
            throw ErrorPrestamo(QStringLiteral("La cuota %1 ya no existe en este préstamo: no se grabó nada. Cierre esta ventana "
                                               "y vuelva a abrir el detalle del préstamo para verlo como quedó.").arg(cuota));
    };
    ejecutaModal(dialogo);
    // The detail is read again however the dialog closed, so the totals follow any change.
    carga();
}

void Tfrmdetallepretamos::BtnImprimirClick()
{
    try {
        if (const auto documento = ReporteDetallePrestamo(CarpetaPeriodo(), m_prestamo))
            imprimeReporte(*documento, this);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

TFrmDetPrest::TFrmDetPrest(const QString &periodo, long long monto, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDetPrest"));
    setWindowTitle(QStringLiteral("Modifica Cuota Préstamo"));
    // The mask holds two digits, a slash and four digits.
    EdPeriodo = new EditMascara(QStringLiteral("00/0000"), this);
    EdPeriodo->setObjectName(QStringLiteral("EdPeriodo"));
    EdPeriodo->setText(periodo);
    EdMonto = new EditMonto(FormaNumero{QStringLiteral("Monto Cuota"), 0, true, false,
                                        CifrasColumna(QStringLiteral("DETPREST"), QStringLiteral("DET_MONTO"))},
                            this);
    EdMonto->setObjectName(QStringLiteral("EdMonto"));
    EdMonto->fijaValor(double(monto));
    BtnAceptar = boton(this, "BtnAceptar", QStringLiteral("&Aceptar"));
    BtnAceptar->setDefault(true);
    BtnCancelar = boton(this, "BtnCancelar", QStringLiteral("&Cancelar"));
    auto *forma = new QFormLayout;
    forma->addRow(QStringLiteral("Período de Pago"), EdPeriodo);
    forma->addRow(QStringLiteral("Monto Cuota"), EdMonto);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(forma);
    todo->addLayout(botones);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmDetPrest::BtnAceptarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_cambios = new CambiosPendientes(this);
}

// Cancelar becomes the default button, so Enter closes the dialog instead of trying to save.
void TFrmDetPrest::soloLectura()
{
    EdPeriodo->setReadOnly(true);
    EdMonto->setReadOnly(true);
    BtnAceptar->setEnabled(false);
    BtnAceptar->setDefault(false);
    BtnCancelar->setDefault(true);
}

void TFrmDetPrest::reject()
{
    // The dialog closes only when CambiosPendientes allows the typed changes to be discarded.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmDetPrest::BtnAceptarClick()
{
    int mes = 0;
    int ano = 0;
    // The pay calculation finds an instalment by its "MM/YYYY": anything else would never be deducted.
    if (!LeePeriodoPrestamo(EdPeriodo->text(), mes, ano)) {
        Aviso(QStringLiteral("El período de pago debe ser mes y año: MM/AAAA."));
        EdPeriodo->setFocus();
        return;
    }
    if (!CompruebaCampoNumerico(EdMonto))
        return;
    const long long monto = EnteroMonto(EdMonto->valor(), QStringLiteral("Monto Cuota"));
    // Without graba, the values are only kept in m_periodo and m_monto for the caller.
    if (graba) {
        try {
            // PeriodoPrestamo rebuilds the text from the parsed month and year, so the stored
            // period always has the "MM/YYYY" form.
            graba(PeriodoPrestamo(mes, ano), monto);
        } catch (const ErrorMesCerrado &e) {
            // What was typed stays in view; nothing can be saved any more.
            soloLectura();
            AvisaMesCerrado(e);
            return;
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
            return;
        }
    }
    m_periodo = PeriodoPrestamo(mes, ano);
    m_monto = monto;
    m_cambios->olvida();
    accept();
}

TFrmTipoPrest::TFrmTipoPrest(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTipoPrest"));
    setWindowTitle(QStringLiteral("Imprimir Prestamo..."));
    RbEmpresa = new QRadioButton(QStringLiteral("Empresa"), this);
    RbEmpresa->setObjectName(QStringLiteral("RbEmpresa"));
    RbCaja = new QRadioButton(QStringLiteral("Caja"), this);
    RbCaja->setObjectName(QStringLiteral("RbCaja"));
    RbTodos = new QRadioButton(QStringLiteral("Todos"), this);
    RbTodos->setObjectName(QStringLiteral("RbTodos"));
    RbTodos->setChecked(true);
    BtnAceptar = boton(this, "BtnAceptar", QStringLiteral("&Aceptar"));
    BtnAceptar->setDefault(true);
    BtnCancelar = boton(this, "BtnCancelar", QStringLiteral("&Cancelar"));
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(RbEmpresa);
    todo->addWidget(RbCaja);
    todo->addWidget(RbTodos);
    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    todo->addLayout(botones);
    connect(BtnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

EleccionPrestamos TFrmTipoPrest::eleccion() const
{
    if (RbEmpresa->isChecked())
        return EleccionPrestamos::Empresa;
    if (RbCaja->isChecked())
        return EleccionPrestamos::Caja;
    return EleccionPrestamos::Todos;
}
