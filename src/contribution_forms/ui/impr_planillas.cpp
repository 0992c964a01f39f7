/*
 * A dialog lists the pension funds (AFP, when Tag is 1) or the health insurers (ISAPRE, any other
 * Tag) and produces the chosen institution's contribution form. FormShow fills the single-column
 * grid with names and keeps each institution's code under Qt::UserRole. BtnAceptarClick reads that
 * code, loads the month once into m_mes and reuses it for every later form, and keeps only the
 * workers whose code matches. It then builds the form with the three options and opens it in the
 * preview as a child of the dialog. Closing the dialog by any route goes through done, which
 * clears the chosen section.
 */
#include "contribution_forms/ui/impr_planillas.h"

#include "core/mensajes.h"
#include "core/ventana_principal.h"
#include "platform/db/consulta.h"
#include "platform/report/ui/print_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Tag is set in the initializer list before the body runs, because FormShow, called at the end,
// reads it through esAfp to pick the caption, the query and the messages.
TFrmImprPlanillas::TFrmImprPlanillas(int tag, QWidget *parent) : QDialog(parent), Tag(tag)
{
    setObjectName(QStringLiteral("FrmImprPlanillas"));
    setWindowTitle(QStringLiteral("Planillas"));
    Label29 = new QLabel(this);
    Label29->setObjectName(QStringLiteral("Label29"));
    Label29->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label29->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon;"));
    ChBxNoPago = new QCheckBox(QStringLiteral("No Pago"), this);
    ChBxNoPago->setObjectName(QStringLiteral("ChBxNoPago"));
    ChBxMosTrar = new QCheckBox(QStringLiteral("Mostrar Totales Sec. III"), this);
    ChBxMosTrar->setObjectName(QStringLiteral("ChBxMosTrar"));
    ChBxMosTrar->setChecked(true);
    RadioGroup1 = new QGroupBox(QStringLiteral("Fecha a Pagar"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_mesActual = new QRadioButton(QStringLiteral("Mes Actual"), RadioGroup1);
    m_mesActual->setObjectName(QStringLiteral("rbMesActual"));
    m_mesSiguiente = new QRadioButton(QStringLiteral("Mes Siguiente"), RadioGroup1);
    m_mesSiguiente->setObjectName(QStringLiteral("rbMesSiguiente"));
    m_mesSiguiente->setChecked(true);
    auto *radios = new QVBoxLayout(RadioGroup1);
    radios->addWidget(m_mesActual);
    radios->addWidget(m_mesSiguiente);
    DBGrid2 = new QTableWidget(0, 1, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("NOMBRE")});
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    DBGrid2->verticalHeader()->hide();
    BtnAceptar = new QPushButton(QStringLiteral("&Ver Planillas"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    btncancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));

    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnAceptar);
    botones->addWidget(btncancelar);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(Label29);
    principal->addWidget(ChBxNoPago);
    principal->addWidget(ChBxMosTrar);
    principal->addWidget(RadioGroup1);
    principal->addWidget(DBGrid2);
    principal->addLayout(botones);
    resize(349, 380);

    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmImprPlanillas::BtnAceptarClick);
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { BtnAceptarClick(); });
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
}

TFrmImprPlanillas::~TFrmImprPlanillas() = default;

// The AFP query has no ORDER BY, so funds appear in whatever order the database returns them.
// Insurers are sorted by name with the ESPANOL collation. If the query fails, a message is shown
// and the grid keeps any rows already inserted.
void TFrmImprPlanillas::FormShow()
{
    Label29->setText(esAfp() ? QStringLiteral("Listado de AFP") : QStringLiteral("Listado de ISAPRE"));
    try {
        db::Consulta q(estado::CarpetaDatos);
        q.agrega(esAfp() ? QStringLiteral("select AFP_CODIGO as codigo, AFP_NOMBRE as nombre from afp")
                         : QStringLiteral("select ISA_CODIGO as codigo, ISA_NOMBRE as nombre from isapre order by ISA_NOMBRE collate ESPANOL"));
        for (q.abre(); !q.eof(); q.siguiente()) {
            const int fila = DBGrid2->rowCount();
            DBGrid2->insertRow(fila);
            // Only the displayed name is trimmed. The code is stored exactly as read, because
            // BtnAceptarClick compares it with the employees' AFP_CODIGO or ISA_CODIGO as is.
            auto *item = new QTableWidgetItem(q.texto(QStringLiteral("nombre")).trimmed());
            item->setData(Qt::UserRole, q.texto(QStringLiteral("codigo")));
            DBGrid2->setItem(fila, 0, item);
        }
    } catch (const std::exception &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    // The first row is preselected so that the default button works without a click in the grid.
    // An empty list leaves nothing selected.
    if (DBGrid2->rowCount() > 0)
        DBGrid2->selectRow(0);
    DBGrid2->setFocus();
}

void TFrmImprPlanillas::BtnAceptarClick()
{
    // The double-click connection calls this slot directly, not through the button. So the
    // button's disabled state is what marks a form already being prepared.
    if (!BtnAceptar->isEnabled())
        return;
    const int fila = DBGrid2->currentRow();
    // currentRow is -1 when no row is current, which happens with an empty list.
    if (fila < 0 || !DBGrid2->item(fila, 0)) {
        Mensaje(esAfp() ? QStringLiteral("Debe seleccionar una AFP") : QStringLiteral("Debe seleccionar una ISAPRE"));
        return;
    }
    const QString codigo = DBGrid2->item(fila, 0)->data(Qt::UserRole).toString();
    const QString nombre = DBGrid2->item(fila, 0)->text();

    // No input while a form is prepared.
    BtnAceptar->setEnabled(false);
    DBGrid2->setEnabled(false);
    // Reactiva's destructor re-enables the button and the grid on every way out: the
    // missing-selection path returns before it exists, but the no-affiliates return and both catch
    // blocks are all covered.
    struct Reactiva {
        TFrmImprPlanillas *f;
        ~Reactiva()
        {
            f->BtnAceptar->setEnabled(true);
            f->DBGrid2->setEnabled(true);
            f->DBGrid2->setFocus();
        }
    } reactiva{this};
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Cursor is declared outside the try, so the wait cursor is popped only after a catch block
    // has shown its message.
    struct Cursor {
        ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
    } cursor;

    try {
        // The month is loaded on the first form only and kept for the life of the dialog. Every
        // institution chosen afterwards uses the same loaded data.
        if (!m_mes)
            m_mes = std::make_unique<planillas::MesCargado>(planillas::CargaMesPlanillas());
        const planillas::MesPlanillas mes = m_mes->vista();
        // For an AFP the workers are matched on AFP_CODIGO, for an ISAPRE on ISA_CODIGO. Each is
        // compared against the code taken from the grid.
        const auto trabajadores = planillas::Trabajadores(mes, [&](const nomina::Empleado &e) {
            return (esAfp() ? e.AFP_CODIGO : e.ISA_CODIGO) == codigo;
        });
        if (trabajadores.empty()) {
            Mensaje(esAfp() ? QStringLiteral("Esta AFP no tiene Afiliados") : QStringLiteral("Esta ISAPRE no tiene Afiliados"));
            return;
        }
        // The main window's status bar says what is being prepared until the
        // form is in its preview; then it shows what it showed before.
        struct Estado {
            QString antes;
            // processEvents without user input lets the status bar repaint before the long build
            // while clicks stay queued. Estado is built only after the no-affiliates check, so
            // that case never changes the status text.
            Estado()
            {
                if (VentanaPrincipal *v = ventanaPrincipal()) {
                    antes = v->TextoEstado();
                    v->MuestraEstado(QStringLiteral("Preparando Planilla..."));
                }
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            // The destructor runs when abre returns or when an exception leaves the try block, and
            // puts back the text saved in antes. If there is no main window, nothing is saved or
            // restored.
            ~Estado()
            {
                if (VentanaPrincipal *v = ventanaPrincipal())
                    v->MuestraEstado(antes);
            }
        } estadoPreparando;
        planillas::OpcionesPlanilla op;
        op.NoPago = ChBxNoPago->isChecked();
        op.MostrarTotales = ChBxMosTrar->isChecked();
        // Only the "Mes Siguiente" button is read; it is checked by default, so MesSiguiente is
        // true unless "Mes Actual" was picked.
        op.MesSiguiente = m_mesSiguiente->isChecked();
        // The ISAPRE form also receives the displayed name, while the AFP form is built from the
        // code alone.
        reporte::DocumentoPreparado doc = esAfp() ? planillas::PlanillaAfp(mes, codigo, op)
                                                  : planillas::PlanillaIsapre(mes, codigo, nombre, op);
        doc.titulo = (esAfp() ? QStringLiteral("Planilla de AFP ( ") : QStringLiteral("Planilla de ISAPRE ( ")) + nombre
            + QStringLiteral(" )");
        // The preview is opened as a child of this dialog, which stays open for the next
        // institution.
        TFrmPrintPreview::abre(doc, this);
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(e.texto);
    } catch (const std::exception &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
}

// done runs for both accept and reject, so the section is cleared whichever way the dialog closes.
void TFrmImprPlanillas::done(int r)
{
    // The next report starts with every section.
    estado::SeccionElegida.clear();
    QDialog::done(r);
}
