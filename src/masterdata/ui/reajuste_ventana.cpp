/*
 * Raises or lowers the base salary of the chosen employees by a peso amount or by a percentage.
 * The grid lists personal rows with a computed full name, greys those with a UF salary and
 * re-sorts on a title click through a fixed list of fields; m_orden keeps the last ORDER BY so the
 * grid reopens in it after a run. Reajustar checks the selection and the enabled field, asks for
 * confirmation, builds a PedidoReajuste and passes it to EjecutaReajuste; anyone who would fall
 * below zero or above the storable maximum cancels the whole run. After a run the grid reloads and
 * the fields, box and selection reset.
 */
#include "masterdata/ui/reajuste_ventana.h"
#include "annual/finiquitos.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/schema.h"
#include "masterdata/reajuste.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/db/consulta.h"
#include "platform/widgets/edit_monto.h"
#include "platform/widgets/modelo_datos.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Rows of salaries in UF are drawn in the greyed colour: they are never changed.
class ModeloReajuste : public ModeloDatos {
public:
    using ModeloDatos::ModeloDatos;
    QVariant data(const QModelIndex &indice, int rol) const override
    {
        // A zero, empty or non-numeric SUELDO_UF reads as 0.0 and the row is drawn normally.
        if (rol == Qt::ForegroundRole && indice.isValid()
            && valor(indice.row(), QStringLiteral("SUELDO_UF")).toDouble() > 0)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        if (rol == Qt::BackgroundRole && indice.isValid()
            && valor(indice.row(), QStringLiteral("SUELDO_UF")).toDouble() > 0)
            return QApplication::palette().color(QPalette::Button);
        return ModeloDatos::data(indice, rol);
    }
};

// Fields each column title sorts by; only these reach the ORDER BY.
const QStringList CamposOrden = {QStringLiteral("per_numrut"), QStringLiteral("per_apepat"),
                                 QStringLiteral("per_sueldo")};

} // namespace

TFrmReajuste::TFrmReajuste(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmReajuste"));
    setWindowTitle(QStringLiteral("Reajuste de Sueldo Base"));
    resize(640, 480);

    RxDBGrid1 = new QTableView(this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click chooses one row, Ctrl+click adds or drops one, Shift a range (and
    // the same with the arrow keys): a plain click that only added a row left
    // others chosen that the clerk no longer meant.
    RxDBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_modelo = new ModeloReajuste(this);
    // The column order matches CamposOrden: a click on Rut sorts by per_numrut, on Nombre by
    // per_apepat, on Sueldo Base by per_sueldo.
    m_modelo->fijaColumnas({{QStringLiteral("Rut"), QStringLiteral("PER_NUMRUT")},
                            {QStringLiteral("Nombre"), QStringLiteral("nombrecompleto")},
                            {QStringLiteral("Sueldo Base"), QStringLiteral("PER_SUELDO"), FormatoColumna::Monto}});
    // The name is given name, paternal and maternal surname, each trimmed, joined by blanks and
    // cut to 50 characters; "Ana", "Soto" and an empty third part give "Ana Soto " with a trailing
    // blank.
    m_modelo->fijaCalculados([](QVariantHash &f) {
        f.insert(QStringLiteral("nombrecompleto"),
                 (f.value(QStringLiteral("PER_NOMBRE")).toString().trimmed() + ' '
                  + f.value(QStringLiteral("PER_APEPAT")).toString().trimmed() + ' '
                  + f.value(QStringLiteral("PER_APEMAT")).toString().trimmed())
                     .left(50));
    });
    RxDBGrid1->setModel(m_modelo);
    connect(RxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmReajuste::RxDBGrid1TitleClick);

    CheckBox1 = new QCheckBox(QStringLiteral("Marcar Todos"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Checking selects every row, those with a UF salary too; unchecking clears the whole choice.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool si) {
        if (si)
            RxDBGrid1->selectAll();
        else
            RxDBGrid1->clearSelection();
    });

    auto *grupo1 = new QGroupBox(this);
    grupo1->setObjectName(QStringLiteral("RadioGroup1"));
    RbAumentar = new QRadioButton(QStringLiteral("Aumentar"), grupo1);
    RbAumentar->setObjectName(QStringLiteral("RbAumentar"));
    RbDisminuir = new QRadioButton(QStringLiteral("Disminuir"), grupo1);
    RbDisminuir->setObjectName(QStringLiteral("RbDisminuir"));
    RbAumentar->setChecked(true);
    auto *l1 = new QVBoxLayout(grupo1);
    l1->addWidget(RbAumentar);
    l1->addWidget(RbDisminuir);

    auto *grupo2 = new QGroupBox(QStringLiteral("Reajustar en..."), this);
    grupo2->setObjectName(QStringLiteral("RadioGroup2"));
    RbPesos = new QRadioButton(QStringLiteral("Pesos"), grupo2);
    RbPesos->setObjectName(QStringLiteral("RbPesos"));
    RbPorcentaje = new QRadioButton(QStringLiteral("Porcentaje"), grupo2);
    RbPorcentaje->setObjectName(QStringLiteral("RbPorcentaje"));
    RbPesos->setChecked(true);
    // The amount added to or taken from a salary is at most what the salary
    // column keeps; a longer one is refused by the field's name.
    FormaNumero pesos;
    pesos.nombre = QStringLiteral("Pesos");
    pesos.cifras = CifrasColumna(QStringLiteral("personal"), QStringLiteral("PER_SUELDO"));
    CuedPesos = new EditMonto(pesos, grupo2);
    CuedPesos->setObjectName(QStringLiteral("CuedPesos"));
    // Both fields start at zero, so whichever is not used contributes nothing.
    CuedPesos->fijaValor(0);
    // The rate is read by the one number reader: "3,5" is three and a half
    // per cent, as the clerk typed it.
    FormaNumero porcentaje;
    porcentaje.nombre = QStringLiteral("Porcentaje");
    porcentaje.decimales = 2;
    porcentaje.miles = false;
    CuEdPorcen = new EditMonto(porcentaje, grupo2);
    CuEdPorcen->setObjectName(QStringLiteral("CuEdPorcen"));
    CuEdPorcen->fijaValor(0);
    auto *l2 = new QGridLayout(grupo2);
    l2->addWidget(RbPesos, 0, 0);
    l2->addWidget(new QLabel(QStringLiteral("$ "), grupo2), 0, 1);
    l2->addWidget(CuedPesos, 0, 2);
    l2->addWidget(RbPorcentaje, 1, 0);
    l2->addWidget(CuEdPorcen, 1, 2);
    // Only RbPesos is watched: in the same group it toggles on either change, so one connection
    // covers both buttons.
    connect(RbPesos, &QRadioButton::toggled, this, [this] { RadioGroup2Click(); });

    BitBtn1 = new QPushButton(QStringLiteral("&Reajustar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Cerrar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    SpeedButton1 = new QPushButton(QStringLiteral("Histórico"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Despliega histórico de reajustes"));
    for (QPushButton *b : {BitBtn1, BitBtn2, SpeedButton1})
        b->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmReajuste::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmReajuste::SpeedButton1Click);

    auto *derecha = new QVBoxLayout;
    derecha->addWidget(CheckBox1);
    derecha->addWidget(grupo1);
    derecha->addWidget(grupo2);
    derecha->addStretch();
    derecha->addWidget(BitBtn1);
    derecha->addWidget(SpeedButton1);
    derecha->addWidget(BitBtn2);
    auto *principal = new QHBoxLayout(this);
    principal->addWidget(RxDBGrid1, 1);
    principal->addLayout(derecha);

    // Sets the initial state: the peso field enabled and the percentage at zero and disabled.
    RadioGroup2Click();
    abre(QStringLiteral("order by per_numrut"));
    // A closed month is only looked at, as in every other editor.
    BitBtn1->setEnabled(!MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum));
}

void TFrmReajuste::abre(const QString &orden)
{
    // The order is kept before the query, so a failed open still leaves the next reload in the
    // clerk's order.
    m_orden = orden;
    try {
        // The appended order only ever comes from the constructor or from a CamposOrden field with
        // a direction.
        db::Consulta q(CarpetaMes(), QStringLiteral("select per_numrut, per_nombre, per_apepat, per_apemat, per_sueldo, "
                                                     "sueldo_uf from personal ")
                                         + orden);
        q.abre();
        m_modelo->carga(q);
    } catch (const db::ErrorBaseDatos &e) {
        m_modelo->limpia();
        MensajeError(e.texto);
    }
}

void TFrmReajuste::RadioGroup2Click()
{
    const bool pesos = RbPesos->isChecked();
    CuedPesos->setEnabled(pesos);
    CuEdPorcen->setEnabled(!pesos);
    // The field not in use is set back to zero, so a value typed earlier never reaches the
    // request.
    if (pesos)
        CuEdPorcen->fijaValor(0);
    else
        CuedPesos->fijaValor(0);
}

int TFrmReajuste::cantidadFilas() const
{
    return m_modelo->rowCount();
}

QString TFrmReajuste::rutFila(int fila) const
{
    return m_modelo->valor(fila, QStringLiteral("PER_NUMRUT")).toString();
}

double TFrmReajuste::sueldoFila(int fila) const
{
    return m_modelo->valor(fila, QStringLiteral("PER_SUELDO")).toDouble();
}

void TFrmReajuste::seleccionaRuts(const QStringList &ruts)
{
    // Each row is added to the choice; selectRow() would choose it alone.
    QItemSelection eleccion;
    // Rows whose RUT is not in the list are left out; RUTs without a row are ignored.
    for (int f = 0; f < cantidadFilas(); ++f)
        if (ruts.contains(rutFila(f)))
            eleccion.select(m_modelo->index(f, 0), m_modelo->index(f, 0));
    // ClearAndSelect replaces the previous choice, and Rows widens each first-column index to its
    // whole row.
    RxDBGrid1->selectionModel()->select(eleccion, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFrmReajuste::BitBtn1Click()
{
    // Only fully selected rows count, which row selection ensures for every click.
    QModelIndexList filas = RxDBGrid1->selectionModel()->selectedRows();
    if (filas.isEmpty()) {
        Mensaje(QStringLiteral("Debe seleccionar uno o mas trabajadores"));
        return;
    }
    // A value that cannot be read is refused before anything is asked.
    for (EditMonto *campo : {CuedPesos, CuEdPorcen}) {
        // An unreadable value in the disabled field is ignored, since it is not used.
        const NumeroLeido leido = campo->lectura();
        if (campo->isEnabled() && leido.estado == NumeroLeido::Invalido) {
            Mensaje(leido.motivo);
            campo->setFocus();
            return;
        }
    }
    if (Pregunta(QStringLiteral("Reajuste de Sueldos"), QStringLiteral("¿ Está seguro de Reajustar el Sueldo Base del o los trabajadores?"))
        != IdYes)
        return;
    reajuste::PedidoReajuste pedido;
    pedido.aumentar = RbAumentar->isChecked();
    // Exactly one of the two modes is on, so a false porcentaje means pesos.
    pedido.porcentaje = RbPorcentaje->isChecked();
    // Whole pesos within the salary column's digits: the reader saw to both.
    pedido.pesos = EnteroMonto(CuedPesos->valor(), QStringLiteral("Pesos"));
    // The rate is passed even in peso mode, where RadioGroup2Click has left it at zero.
    pedido.tasa = CuEdPorcen->valor();
    // The RUTs go in the order the rows were chosen, not the grid's order.
    for (const QModelIndex &i : filas)
        pedido.ruts.append(rutFila(i.row()));

    reajuste::ResultadoReajuste r;
    try {
        r = reajuste::EjecutaReajuste(pedido, estado::NombreUsuario);
    } catch (const ErrorMesCerrado &e) {
        // The chosen rows and the amount stay as they were typed.
        BitBtn1->setEnabled(false);
        AvisaMesCerrado(e);
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // EjecutaReajuste reports by name everyone who would go below zero; the second text tells the
    // clerk nobody was changed.
    if (!r.bajoCero.isEmpty()) {
        MensajeError(QStringLiteral("El reajuste dejaría bajo cero el sueldo base de: ") + r.bajoCero.join(QStringLiteral(", ")),
                     QStringLiteral("No se reajustó ningún trabajador."));
        return;
    }
    if (!r.sobreMaximo.isEmpty()) {
        // The maximum is shown in the default number format so the clerk sees the limit that was
        // exceeded.
        MensajeError(QStringLiteral("El reajuste dejaría el sueldo base sobre el máximo que se puede guardar (%1) a: ")
                             .arg(TextoNumeroCampo(reajuste::SueldoMaximo(), FormaNumero{}))
                         + r.sobreMaximo.join(QStringLiteral(", ")),
                     QStringLiteral("No se reajustó ningún trabajador."));
        return;
    }
    // The grid reopens in the order the clerk chose.
    abre(m_orden);
    // With no salary changed there is no summary and no severance reminder.
    if (r.cantidad > 0) {
        Mensaje(reajuste::MensajeReajuste(pedido, r));
        finiquitos::DiceFiniquitosPorGuardar();
    }
    // Unchecking the box clears the choice through its toggled handler, but toggled is not emitted
    // when the box was already unchecked, so the choice is also cleared explicitly.
    CheckBox1->setChecked(false);
    RxDBGrid1->clearSelection();
    CuedPesos->fijaValor(0);
    CuEdPorcen->fijaValor(0);
}

void TFrmReajuste::RxDBGrid1TitleClick(int columna)
{
    // Clicks on titles beyond the three sortable fields are ignored.
    if (columna < 0 || columna >= CamposOrden.size())
        return;
    const QString campo = CamposOrden[columna];
    // The same column flips the direction; a new column keeps the current one. Clicking Rut twice
    // goes from ASC to DESC, and then Sueldo Base sorts by per_sueldo DESC.
    if (campo.compare(m_columna, Qt::CaseInsensitive) == 0)
        m_direccion = m_direccion == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    else
        m_columna = campo;
    // The ESPANOL collation orders the text columns as the clerk expects accented names to sort.
    abre(QStringLiteral("order by ") + m_columna + QStringLiteral(" collate ESPANOL ") + m_direccion);
}

void TFrmReajuste::SpeedButton1Click()
{
    try {
        // A failure reading the history shows the database's text and opens no report.
        muestraReporte(reajuste::InformeHistoricoReajustes(), this);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}
