/*
 * Two dialogs over employee rows. The vacation window loads every employee of the working month
 * into a grid sorted by surname. The clerk picks rows and fills in the contract period, the
 * vacation period and the day counts. "&Imprimir" then builds the vouchers for the chosen RUTs,
 * writes the vacation period into each employee's notes unless the month is closed, and previews
 * the document. rutFila and seleccionaRuts let callers work with the grid by RUT. The APV window
 * loads its rows once into m_filas, shows them in a sortable grid and prints from that same list.
 */
#include "masterdata/ui/feriados_apv_ventanas.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/textos.h"
#include "core/ui/ayuda.h"
#include "core/ui/campos_numericos.h"
#include "core/ui/ventana_status.h"
#include "masterdata/feriados.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/db/consulta.h"
#include "platform/widgets/edit_fecha.h"
#include "platform/widgets/edit_monto.h"
#include "platform/widgets/modelo_datos.h"
#include "platform/widgets/spin_numero.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

// ---------------------------------------------------------------- vouchers

TFrmFeriados::TFrmFeriados(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFeriados"));
    setWindowTitle(QStringLiteral("Lista para Feriados"));
    resize(720, 460);

    RxDBGrid1 = new QTableView(this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click chooses one row, Ctrl+click adds or drops one, Shift a range (and
    // the same with the arrow keys): a plain click that only added a row left
    // others chosen that the clerk no longer meant.
    RxDBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_modelo = new ModeloDatos(this);
    // Each column title is bound to a row field. nombrecompleto is not in the query; the
    // calculated hook below fills it for every row.
    m_modelo->fijaColumnas({{QStringLiteral("R.U.T."), QStringLiteral("PER_NUMRUT")},
                            {QStringLiteral("Nombre"), QStringLiteral("nombrecompleto")}});
    // The trimmed paternal surname, maternal surname and name are joined with single spaces and
    // cut to 50 characters, so padded fields such as "AB  " and "CD" become "AB CD" before the
    // name is added.
    m_modelo->fijaCalculados([](QVariantHash &f) {
        f.insert(QStringLiteral("nombrecompleto"), (f.value(QStringLiteral("PER_APEPAT")).toString().trimmed() + ' '
                                                    + f.value(QStringLiteral("PER_APEMAT")).toString().trimmed() + ' '
                                                    + f.value(QStringLiteral("PER_NOMBRE")).toString().trimmed())
                                                       .left(50));
    });
    RxDBGrid1->setModel(m_modelo);
    // When the query fails, the message is shown and the grid stays empty, so a print then stops
    // at the no-selection message.
    try {
        db::Consulta q(CarpetaMes(), QStringLiteral("Select per_numrut, per_apepat, per_apemat, per_nombre from personal "
                                                     "order by per_apepat collate ESPANOL, per_apemat collate ESPANOL, per_nombre collate ESPANOL"));
        q.abre();
        m_modelo->carga(q);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }

    CheckBox1 = new QCheckBox(QStringLiteral("Marcar todos"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Toggling selects or clears every row at once. Choosing rows by hand afterwards does not move
    // the box, so it can stay checked while only some rows are chosen.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool si) {
        if (si)
            RxDBGrid1->selectAll();
        else
            RxDBGrid1->clearSelection();
    });

    auto fechaEn = [this](const QString &nombre) {
        auto *f = new EditFecha(this);
        f->setObjectName(nombre);
        return f;
    };
    DateEdit1 = fechaEn(QStringLiteral("DateEdit1"));
    DateEdit2 = fechaEn(QStringLiteral("DateEdit2"));
    DateEdit3 = fechaEn(QStringLiteral("DateEdit3"));
    DateEdit4 = fechaEn(QStringLiteral("DateEdit4"));
    // The contract period defaults to the whole calendar year of the working period. The two
    // vacation dates keep whatever EditFecha starts with.
    const int ano = estado::Periodo.AnoNum;
    DateEdit1->setDate(QDate(ano, 1, 1));
    DateEdit2->setDate(QDate(ano, 12, 31));
    // This check runs only when the Hasta field is left. It warns but does not stop a print with
    // the dates reversed.
    connect(DateEdit4, &QDateEdit::editingFinished, this, &TFrmFeriados::DateEdit4Change);

    auto *contractual = new QGroupBox(QStringLiteral("Período Contractual"), this);
    auto *lc = new QGridLayout(contractual);
    lc->addWidget(new QLabel(QStringLiteral("Del:"), this), 0, 0);
    lc->addWidget(DateEdit1, 0, 1);
    lc->addWidget(new QLabel(QStringLiteral("Al:"), this), 1, 0);
    lc->addWidget(DateEdit2, 1, 1);
    auto *feriado = new QGroupBox(QStringLiteral("Período de Feriado"), this);
    auto *lf = new QGridLayout(feriado);
    lf->addWidget(new QLabel(QStringLiteral("Desde:"), this), 0, 0);
    lf->addWidget(DateEdit3, 0, 1);
    lf->addWidget(new QLabel(QStringLiteral("Hasta:"), this), 1, 0);
    lf->addWidget(DateEdit4, 1, 1);
    auto *anual = new QGroupBox(QStringLiteral("Feriado Anual"), this);
    RbTotal = new QRadioButton(QStringLiteral("Total"), anual);
    RbTotal->setObjectName(QStringLiteral("RbTotal"));
    RbParcial = new QRadioButton(QStringLiteral("Parcial"), anual);
    RbParcial->setObjectName(QStringLiteral("RbParcial"));
    RbTotal->setChecked(true);
    auto *la = new QHBoxLayout(anual);
    la->addWidget(RbTotal);
    la->addWidget(RbParcial);
    auto *detalle = new QGroupBox(QStringLiteral("Detalle del Feriado"), this);
    auto *ld = new QGridLayout(detalle);
    const char *nombres[] = {"EdDiasHabiles", "EdVacProgresivas", "EdDomingos", "EdFraccionado", "EdSaldo"};
    const char *textos[] = {"Días Hábiles", "Vac. Progresivas", "Dom. e Inhábiles", "Feriado Fraccionado", "Saldo Pendiente"};
    for (int i = 0; i < 5; ++i) {
        Dias[i] = new SpinEntero(this);
        Dias[i]->setObjectName(QString::fromLatin1(nombres[i]));
        Dias[i]->setAccessibleName(QString::fromUtf8(textos[i]));
        // Whole days from 0 to 999, with no arrows. BitBtn1Click copies them in this same order
        // into dias[0] to dias[4].
        Dias[i]->setRange(0, 999);
        Dias[i]->setButtonSymbols(QAbstractSpinBox::NoButtons);
        ld->addWidget(new QLabel(QString::fromUtf8(textos[i]), this), i, 0);
        ld->addWidget(Dias[i], i, 1);
    }

    BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Cerrar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *ayuda = new QPushButton(QStringLiteral("A&yuda"), this);
    ayuda->setObjectName(QStringLiteral("SpeedButton1"));
    // With no auto-default button, Enter pressed in a date or day field neither prints nor closes.
    for (QPushButton *b : {BitBtn1, BitBtn2, ayuda})
        b->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmFeriados::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ayuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 335); });

    auto *derecha = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{contractual, feriado, anual, detalle})
        derecha->addWidget(w);
    derecha->addStretch();
    auto *botones = new QHBoxLayout;
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    botones->addWidget(ayuda);
    derecha->addLayout(botones);
    auto *izquierda = new QVBoxLayout;
    izquierda->addWidget(RxDBGrid1, 1);
    izquierda->addWidget(CheckBox1);
    auto *principal = new QHBoxLayout(this);
    principal->addLayout(izquierda, 1);
    principal->addLayout(derecha);
    // A closed month still gives its vouchers (a clerk may need one again);
    // only the memo note, a save into the month, is left out.
    m_mesCerrado = MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum);
}

int TFrmFeriados::cantidadFilas() const
{
    return m_modelo->rowCount();
}

QString TFrmFeriados::rutFila(int fila) const
{
    // Gives the PER_NUMRUT value of a model row. Both the print and seleccionaRuts match employees
    // by this value.
    return m_modelo->valor(fila, QStringLiteral("PER_NUMRUT")).toString();
}

void TFrmFeriados::seleccionaRuts(const QStringList &ruts)
{
    // Each row is added to the choice; selectRow() would choose it alone.
    QItemSelection eleccion;
    // Every RUT is checked against every row. A RUT that is not in the grid adds nothing, and a
    // repeated RUT picks the same row again.
    for (const QString &rut : ruts)
        for (int f = 0; f < cantidadFilas(); ++f)
            if (rutFila(f) == rut)
                eleccion.select(m_modelo->index(f, 0), m_modelo->index(f, 0));
    // ClearAndSelect drops the previous choice first, so an empty list leaves the grid with
    // nothing chosen.
    RxDBGrid1->selectionModel()->select(eleccion, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFrmFeriados::DateEdit4Change()
{
    // A Hasta equal to Desde is accepted, giving a one-day period.
    if (DateEdit4->date() < DateEdit3->date()) {
        Mensaje(QStringLiteral("La fecha Hasta no debe ser menor a la fecha Desde"));
        DateEdit4->setFocus();
    }
}

void TFrmFeriados::BitBtn1Click()
{
    // selectedRows returns each fully chosen row once. Its row number is all that is needed to
    // read the RUT.
    const QModelIndexList filas = RxDBGrid1->selectionModel()->selectedRows();
    if (filas.isEmpty()) {
        Mensaje(QStringLiteral("Debe seleccionar por lo menos un trabajador"));
        return;
    }
    // A false return stops here, before any voucher is built or any note is written.
    if (!CompruebaCamposGiratorios(this))
        return;
    QStringList ruts;
    for (const QModelIndex &i : filas)
        ruts.append(rutFila(i.row()));
    // Everything the voucher needs is copied from the fields at this moment. The Total/Parcial
    // choice travels only as the parcial flag.
    feriados::DatosFeriado d;
    d.del = DateEdit1->date();
    d.al = DateEdit2->date();
    d.desde = DateEdit3->date();
    d.hasta = DateEdit4->date();
    d.parcial = RbParcial->isChecked();
    for (int i = 0; i < 5; ++i)
        d.dias[size_t(i)] = Dias[i]->value();
    try {
        // From here on, the employees this lookup returns, not the raw RUT list, decide who gets a
        // voucher and who gets a note.
        const auto empleados = feriados::EmpleadosFeriado(ruts);
        // The optional keeps the document alive past the block whose end closes the wait window. A
        // database error while building it skips both the note and the preview.
        std::optional<reporte::DocumentoPreparado> hecho;
        {
            // The wait window flashes while the vouchers are laid out.
            EsperaReporte espera(this);
            espera.muestra();
            hecho = feriados::ComprobantesFeriado(empleados, d);
        }
        const reporte::DocumentoPreparado &doc = *hecho;
        const QString sinNota = QStringLiteral("El comprobante se imprime, pero el período de vacaciones no se anotó "
                                               "en la Hoja de Vida de los trabajadores.");
        if (m_mesCerrado) {
            // The month name comes from NombresMeses at MesNum - 1; for example, MesNum 3 reads
            // entry 2.
            Mensaje(QStringLiteral("El mes de ") + NombresMeses().value(estado::Periodo.MesNum - 1).toLower()
                    + QStringLiteral(" de ") + estado::Periodo.Ano + QStringLiteral(" está cerrado.\r") + sinNota);
        } else {
            // The note goes once per run, whatever the preview does afterwards.
            QStringList anotados;
            for (const auto &e : empleados)
                anotados.append(e.rut);
            try {
                // Only the RUTs of the employees found are noted, with Desde and Hasta as the
                // vacation period.
                feriados::AnotaFeriados(anotados, d.desde, d.hasta);
            } catch (const ErrorMesCerrado &e) {
                // Closed on another workstation since the window opened: the
                // voucher still prints, without its note, now and after.
                m_mesCerrado = true;
                AvisaMesCerrado(ErrorMesCerrado(e.texto + QStringLiteral("\r") + sinNota));
            }
        }
        // Both branches reach this line, so the voucher is shown whether or not the note was
        // written.
        muestraReporte(doc, this);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

// ---------------------------------------------------------------- APV

TFrmEmpconAPV::TFrmEmpconAPV(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEmpconAPV"));
    setWindowTitle(QStringLiteral("Empleados con APV"));
    resize(760, 420);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model has five fixed columns, and each appended row fills all of them.
    m_modelo = new QStandardItemModel(0, 5, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("R.U.T."), QStringLiteral("Nombre"),
                                         QStringLiteral("Institución de A.P.V."), QStringLiteral("Pesos"),
                                         QStringLiteral("UF")});
    // Titles sort the visible rows: texts by their Spanish sort key (accents
    // ignored, Ñ after N), numbers by their value.
    m_modelo->setSortRole(Qt::UserRole);
    DBGrid1->setModel(m_modelo);
    DBGrid1->setSortingEnabled(true);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 shows no arrow and keeps the rows in load order until the clerk clicks a title.
    DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

    try {
        // A failure leaves m_filas empty, so the grid shows no rows and printing works from that
        // empty list.
        m_filas = listas::FilasApv();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    for (const listas::FilaApv &f : m_filas) {
        auto texto = [](const QString &t) {
            auto *i = new QStandardItem(t);
            i->setData(db::claveOrdenEspanol(t), Qt::UserRole);
            return i;
        };
        // Amounts show their formatted text but sort by their double value, so a larger amount
        // sorts above a smaller one whatever its text looks like.
        auto numero = [](const QString &t, double v) {
            auto *i = new QStandardItem(t);
            i->setData(v, Qt::UserRole);
            i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return i;
        };
        // UF is shown with up to 15 significant digits; for example, 1.5 stays "1.5" and 2 shows
        // as "2".
        m_modelo->appendRow({texto(f.rut), texto(f.nombre), texto(f.institucion), numero(textoMonto(f.pesos), f.pesos),
                             numero(QString::number(f.uf, 'g', 15), f.uf)});
    }

    auto *imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("BitBtn1"));
    auto *cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton *b : {imprimir, cerrar})
        b->setAutoDefault(false);
    connect(imprimir, &QPushButton::clicked, this, &TFrmEmpconAPV::BitBtn1Click);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(imprimir);
    botones->addWidget(cerrar);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(DBGrid1, 1);
    principal->addLayout(botones);
}

void TFrmEmpconAPV::BitBtn1Click()
{
    try {
        std::optional<reporte::DocumentoPreparado> doc;
        {
            EsperaReporte espera(this);
            espera.muestra();
            // The report is built from m_filas in load order, so a sort chosen in the grid does
            // not change the printed order. The wait window's meter is passed in to show progress.
            doc = listas::InformeEmpleadosApv(m_filas, espera.avance());
        }
        muestraReporte(*doc, this);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}
