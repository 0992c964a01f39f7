/*
 * Three dialogs handle the pre-printed INP form. TFrmImpPlanINP chooses the summary sheet or the
 * detail sheet, builds it from the loaded month and the stored layout, and either previews it or
 * prints it directly. TFrmFormato shows the stored position of every code on each sheet and edits
 * the left margins and the header margin. Double-clicking a row opens TFrmIngFormato, which writes
 * that one position. Layout rows are read and written under type "1" for the summary and "2" for
 * the detail or annex sheet. The direct-print function and the section-window opener are
 * function-local statics that fijaImpresora and fijaAbreSeccion replace.
 */
#include "contribution_forms/ui/planilla_inp_preimpresa.h"

#include "contribution_forms/carga_planillas.h"
#include "contribution_forms/inp_preimpreso.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/precondiciones.h"
#include "core/ui/ayuda.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/campos_numericos.h"
#include "core/ui/ventana_centro_costo.h"
#include "platform/report/ui/print_preview.h"
#include "platform/widgets/spin_numero.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// By default a sheet goes straight to reporte::imprimeDirecto with no print dialog.
TFrmImpPlanINP::Impresora &impresora()
{
    static TFrmImpPlanINP::Impresora i = [](const reporte::DocumentoPreparado &d) { return reporte::imprimeDirecto(d); };
    return i;
}

TFrmImpPlanINP::AbreSeccion &abreSeccion()
{
    // The default callback opens the cost-centre window modally. It is the callback that
    // BtnAceptarClick hands to precondiciones::PasoSeccion.
    static TFrmImpPlanINP::AbreSeccion a = [](QWidget *padre) {
        TFrmVenCentroCosto f(padre);
        f.exec();
    };
    return a;
}

QPushButton *boton(QWidget *padre, const QString &texto, const QString &nombre)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    return b;
}

} // namespace

// ------------------------------------------------------------ print dialog

void TFrmImpPlanINP::fijaImpresora(Impresora i) { impresora() = std::move(i); }
void TFrmImpPlanINP::fijaAbreSeccion(AbreSeccion a) { abreSeccion() = std::move(a); }

TFrmImpPlanINP::TFrmImpPlanINP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmImpPlanINP"));
    setWindowTitle(QStringLiteral("Imprimir Planilla INP"));
    // The custom hint with only a title and a close button leaves the window without minimize or
    // maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *grupo = new QGroupBox(QStringLiteral("Imprimir"), this);
    grupo->setObjectName(QStringLiteral("RadioGroup1"));
    RBResumen = new QRadioButton(QStringLiteral("Hoja Resumen"), grupo);
    RBResumen->setObjectName(QStringLiteral("RBResumen"));
    RBDetalle = new QRadioButton(QStringLiteral("Hoja Detalles"), grupo);
    RBDetalle->setObjectName(QStringLiteral("RBDetalle"));
    RBResumen->setChecked(true);
    auto *radios = new QGridLayout(grupo);
    radios->addWidget(RBResumen, 0, 0);
    radios->addWidget(RBDetalle, 0, 1);

    ChBxVista = new QCheckBox(QStringLiteral("Vista preliminar"), this);
    ChBxVista->setObjectName(QStringLiteral("ChBxVista"));
    ChBxVista->setChecked(true);
    ChBxTotales = new QCheckBox(QStringLiteral("Imprimir totales en Hoja resumen"), this);
    ChBxTotales->setObjectName(QStringLiteral("ChBxTotales"));
    ChBxTotales->setChecked(true);
    LblSerie = new QLabel(QStringLiteral("Número de Serie Resumen"), this);
    LblSerie->setObjectName(QStringLiteral("LblSerie"));
    EdSerie = new QLineEdit(this);
    EdSerie->setObjectName(QStringLiteral("EdSerie"));
    EdSerie->setMaxLength(9);
    // The validator accepts up to nine digits and nothing else. An empty field is also accepted,
    // so the series number may be left blank.
    EdSerie->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), EdSerie));
    LblSerie->setBuddy(EdSerie);

    BtnFormato = boton(this, QStringLiteral("Formato"), QStringLiteral("BtnFormato"));
    BtnAceptar = boton(this, QStringLiteral("&Aceptar"), QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    BtnCancelar = boton(this, QStringLiteral("&Cancelar"), QStringLiteral("BtnCancelar"));

    auto *serie = new QHBoxLayout;
    serie->addWidget(LblSerie);
    serie->addWidget(EdSerie);
    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnFormato);
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(grupo);
    principal->addWidget(ChBxVista);
    principal->addWidget(ChBxTotales);
    principal->addLayout(serie);
    principal->addLayout(botones);
    // The window is kept at least 259 by 214 pixels even when its size hint is smaller.
    resize(sizeHint().expandedTo(QSize(259, 214)));

    // Only RBResumen's toggled signal is connected. Both radio buttons share one exclusive group,
    // so picking either one changes RBResumen and fires it.
    connect(RBResumen, &QRadioButton::toggled, this, &TFrmImpPlanINP::RadioGroup1Click);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmImpPlanINP::BtnAceptarClick);
    connect(BtnFormato, &QPushButton::clicked, this, &TFrmImpPlanINP::BtnFormatoClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // It is called once by hand because toggled fires only on a change. Without this call, the
    // initial summary choice would leave the series field enabled.
    RadioGroup1Click();
}

// The summary sheet uses the totals option and the detail sheet uses the series number. Each
// control is disabled while the other sheet is chosen.
void TFrmImpPlanINP::RadioGroup1Click()
{
    const bool resumen = RBResumen->isChecked();
    ChBxTotales->setEnabled(resumen);
    EdSerie->setEnabled(!resumen);
    LblSerie->setEnabled(!resumen);
    // Shown in the menu colour while it cannot be typed in.
    EdSerie->setStyleSheet(resumen ? QStringLiteral("QLineEdit { background: palette(button); }")
                                   : QStringLiteral("QLineEdit { background: white; }"));
}

void TFrmImpPlanINP::BtnFormatoClick()
{
    TFrmFormato f(this);
    f.exec();
}

void TFrmImpPlanINP::BtnAceptarClick()
{
    // When PasoSeccion does not let the report go ahead, nothing is built and the button is left
    // as it was.
    if (!precondiciones::PasoSeccion(false, [this] { abreSeccion()(this); }))
        return;
    BtnAceptar->setEnabled(false);
    // Restaura pops the wait cursor pushed below and re-enables Aceptar on every way out,
    // including the early return for an empty detail sheet and both catch blocks.
    struct Restaura {
        QPushButton *b;
        ~Restaura()
        {
            QGuiApplication::restoreOverrideCursor();
            b->setEnabled(true);
        }
    } restaura{BtnAceptar};
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const planillas::MesCargado mes = planillas::CargaMesPlanillas(true);
        const planillas::MesPlanillas vista = mes.vista();
        // The "1" or "2" type here picks the same layout rows that TFrmFormato shows on its
        // summary and annex tabs.
        const QString tipo = RBResumen->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
        const auto filas = planillas::inp::LeeFormato(estado::CarpetaDatos, tipo);
        const planillas::inp::MargenesInp margenes = planillas::inp::LeeMargenes(estado::CarpetaDatos);
        reporte::DocumentoPreparado doc;
        if (RBResumen->isChecked()) {
            doc = planillas::inp::HojaResumenInp(vista, filas, margenes, ChBxTotales->isChecked());
        } else {
            const auto lineas = planillas::inp::CalculaLineasInp(vista);
            // The detail sheet is built only when the month yields at least one INP line.
            // Otherwise an arrow-cursor message is shown instead of a blank document.
            if (lineas.empty()) {
                QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
                Mensaje(QStringLiteral("No hay datos para esta planilla"));
                QGuiApplication::restoreOverrideCursor();
                return;
            }
            doc = planillas::inp::HojaDetalleInp(vista, lineas, filas, margenes, EdSerie->text());
        }
        // An arrow cursor is pushed for the preview or the print feedback. Cursor pops it when the
        // try block ends, even if abre or the print throws, so each catch block pushes and pops
        // its own arrow.
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        struct Cursor {
            ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
        } cursor;
        if (ChBxVista->isChecked()) {
            TFrmPrintPreview::abre(doc, this);
        } else {
            // When printing fails, the print result's reason is shown, or a generic sentence if
            // that reason is empty.
            const reporte::ResultadoImpresion r = impresora()(doc);
            if (!r.impreso)
                Mensaje(r.motivo.isEmpty() ? QStringLiteral("No se pudo imprimir la planilla INP.") : r.motivo);
        }
    } catch (const nomina::ErrorCalculoPago &e) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        Mensaje(e.texto);
        QGuiApplication::restoreOverrideCursor();
    } catch (const std::exception &e) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        MensajeError(QString::fromUtf8(e.what()));
        QGuiApplication::restoreOverrideCursor();
    }
}

// Cancel, the close button and accept all reach done, so the section is cleared whichever way the
// dialog ends.
void TFrmImpPlanINP::done(int r)
{
    // The next report starts with every section.
    estado::SeccionElegida.clear();
    QDialog::done(r);
}

// ------------------------------------------------------------ layout editor

TFrmFormato::TFrmFormato(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFormato"));
    setWindowTitle(QStringLiteral("Configurar Formato"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const QString paginas[2] = {QStringLiteral("Planilla Resumen"), QStringLiteral("Planilla Anexo")};
    QWidget *hojas[2];
    // Tab 0 holds the summary layout (type "1") and tab 1 the annex (type "2"). Capturing h makes
    // a double-click edit the row on its own tab.
    for (int h = 0; h < 2; ++h) {
        hojas[h] = new QWidget(PageControl1);
        auto *g = new QTableWidget(0, 3, hojas[h]);
        g->setObjectName(h == 0 ? QStringLiteral("DBGrid1") : QStringLiteral("DBGrid2"));
        g->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Línea"), QStringLiteral("Columna")});
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setStretchLastSection(true);
        for (int c = 0; c < 3; ++c)
            g->setColumnWidth(c, 70);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_grillas[h] = g;
        auto *l = new QVBoxLayout(hojas[h]);
        l->addWidget(g);
        connect(g, &QTableWidget::cellDoubleClicked, this, [this, h](int fila, int) { EditaFila(h, fila); });
    }

    const planillas::inp::MargenesInp m = planillas::inp::LeeMargenes(estado::CarpetaDatos);
    // The margins as read when the window opened are kept in m_leidos and passed to GuardaMargenes
    // together with the new ones on closing.
    m_leidos = m;
    auto *grupo = new QGroupBox(QStringLiteral("Márgen izquierdo en milímetros"), this);
    SpEdResumen = new SpinEntero(grupo);
    SpEdResumen->setObjectName(QStringLiteral("SpEdResumen"));
    SpEdResumen->setRange(-100000, 100000);
    SpEdResumen->setValue(m.Inp1);
    SpEdAnexo = new SpinEntero(grupo);
    SpEdAnexo->setObjectName(QStringLiteral("SpEdAnexo"));
    SpEdAnexo->setRange(-100000, 100000);
    SpEdAnexo->setValue(m.Inp2);
    auto *margenes = new QFormLayout(grupo);
    margenes->addRow(QStringLiteral("Pág. Resumen"), SpEdResumen);
    margenes->addRow(QStringLiteral("Pág. Anexo"), SpEdAnexo);

    // The header margin exists only on the annex tab. Its upper limit is 100 while the lower one
    // is -100000, and it moves in steps of 0.25.
    SpEdEncabezado = new SpinDecimal(hojas[1]);
    SpEdEncabezado->setObjectName(QStringLiteral("SpEdEncabezado"));
    SpEdEncabezado->setDecimals(2);
    SpEdEncabezado->setSingleStep(0.25);
    SpEdEncabezado->setRange(-100000, 100);
    SpEdEncabezado->setValue(m.Encabezado);
    auto *encabezado = new QFormLayout;
    encabezado->addRow(QStringLiteral("Margen encabezado"), SpEdEncabezado);
    // hojas[1]'s layout is the QVBoxLayout built in the loop above, so the cast holds.
    static_cast<QVBoxLayout *>(hojas[1]->layout())->addLayout(encabezado);

    PageControl1->addTab(hojas[0], paginas[0]);
    PageControl1->addTab(hojas[1], paginas[1]);
    // The window opens on the annex tab.
    PageControl1->setCurrentIndex(1);

    BtnCerrar = boton(this, QStringLiteral("&Cerrar"), QStringLiteral("BtnCerrar"));
    BtnAyuda = boton(this, QStringLiteral("A&yuda"), QStringLiteral("BtnAyuda"));
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnCerrar);
    botones->addWidget(BtnAyuda);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(PageControl1);
    principal->addWidget(grupo);
    principal->addLayout(botones);
    resize(std::max(288, sizeHint().width()), 460);

    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAyuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 292); });
    // Both grids are filled only after all widgets exist, since cargaGrilla writes into m_grillas.
    cargaGrilla(0);
    cargaGrilla(1);
}

// The grid is cleared before reloading, so a call after an edit shows only what is stored. If
// reading fails, a message is shown and the grid keeps the rows inserted before the failure.
void TFrmFormato::cargaGrilla(int hoja)
{
    QTableWidget *g = m_grillas[hoja];
    g->setRowCount(0);
    try {
        const auto filas = planillas::inp::LeeFormato(estado::CarpetaDatos, hoja == 0 ? QStringLiteral("1") : QStringLiteral("2"), true);
        for (const planillas::inp::FilaFormato &f : filas) {
            const int r = g->rowCount();
            g->insertRow(r);
            // The code is shown as a number, while line and column are shown as the stored text.
            const QString valores[3] = {QString::number(f.codigo), f.linea, f.columna};
            for (int c = 0; c < 3; ++c) {
                auto *item = new QTableWidgetItem(valores[c]);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                g->setItem(r, c, item);
            }
        }
    } catch (const std::exception &e) {
        MensajeError(QString::fromUtf8(e.what()));
    }
    if (g->rowCount() > 0)
        g->selectRow(0);
}

// Rows outside the grid are ignored. Every cell is filled by cargaGrilla, so item(fila, 0 to 2)
// exist for valid rows.
void TFrmFormato::EditaFila(int hoja, int fila)
{
    QTableWidget *g = m_grillas[hoja];
    if (fila < 0 || fila >= g->rowCount())
        return;
    const QString tipo = hoja == 0 ? QStringLiteral("1") : QStringLiteral("2");
    TFrmIngFormato f(tipo, g->item(fila, 0)->text().toInt(), g->item(fila, 1)->text(), g->item(fila, 2)->text(), this);
    f.exec();
    // The grid is reloaded whether the row editor was accepted or cancelled. The same row is then
    // reselected, clamped to the last row: for example, row 7 with 5 rows left selects row 4.
    cargaGrilla(hoja);
    g->selectRow(std::min(fila, g->rowCount() - 1));
}

void TFrmFormato::done(int r)
{
    // The margins are written as the window closes; one typed so that it
    // cannot be read closes it all the same, with every margin as stored.
    const NumeroLeido resumen = SpEdResumen->lectura(), anexo = SpEdAnexo->lectura(),
                      encabezado = SpEdEncabezado->lectura();
    // The first unreadable field stops the save with its reason. No margin is written, and the
    // window still closes.
    for (const NumeroLeido *l : {&resumen, &anexo, &encabezado})
        if (!l->valido()) {
            MensajeError(QStringLiteral("No se guardaron los márgenes."), l->motivo);
            QDialog::done(r);
            return;
        }
    try {
        planillas::inp::MargenesInp m;
        // The two left margins are stored as whole millimetres; the int conversion drops any
        // fraction of the read value.
        m.Inp1 = int(resumen.valor);
        m.Inp2 = int(anexo.valor);
        m.Encabezado = encabezado.valor;
        planillas::inp::GuardaMargenes(estado::CarpetaDatos, m, m_leidos);
    } catch (const std::exception &e) {
        // A failed write is only reported. The window still closes with the new values unsaved.
        MensajeError(QString::fromUtf8(e.what()));
    }
    QDialog::done(r);
}

// ------------------------------------------------------------ row editor

TFrmIngFormato::TFrmIngFormato(const QString &tipo, int codigo, const QString &linea, const QString &columna,
                               QWidget *parent)
    : QDialog(parent), m_tipo(tipo), m_codigo(codigo)
{
    setObjectName(QStringLiteral("FrmIngFormato"));
    // The window is frameless, so it has no title bar and no close button of its own.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    EdCodigo = new QLineEdit(QString::number(codigo), this);
    EdCodigo->setObjectName(QStringLiteral("EdCodigo"));
    // The code identifies the row being edited and cannot be changed here.
    EdCodigo->setReadOnly(true);
    // A position typed past a limit becomes that limit when the box is
    // left: the clerk who typed 400 gets 300, not a refusal nor 40.
    SpEdLinea = new SpinEntero(this);
    SpEdLinea->setObjectName(QStringLiteral("SpEdLinea"));
    SpEdLinea->setRange(-50, 300);
    SpEdLinea->fijaAcotado(true);
    SpEdColumna = new SpinEntero(this);
    SpEdColumna->setObjectName(QStringLiteral("SpEdColumna"));
    SpEdColumna->setRange(-100000, 100000);
    SpEdColumna->fijaAcotado(true);
    // For a code whose line is fixed, the line shows 0 and is disabled, so only the column can
    // change.
    const bool fija = planillas::inp::LineaFija(tipo, codigo);
    // The stored texts are trimmed and converted to integers; text that is not a number gives 0.
    SpEdLinea->setValue(fija ? 0 : linea.trimmed().toInt());
    SpEdLinea->setEnabled(!fija);
    SpEdColumna->setValue(columna.trimmed().toInt());

    BtnAceptar = boton(this, QStringLiteral("&Aceptar"), QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    BtnCancelar = boton(this, QStringLiteral("&Cancelar"), QStringLiteral("BtnCancelar"));
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Código"), EdCodigo);
    campos->addRow(QStringLiteral("Línea"), SpEdLinea);
    campos->addRow(QStringLiteral("Columna"), SpEdColumna);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(campos);
    principal->addLayout(botones);
    resize(sizeHint().expandedTo(QSize(238, 124)));

    // The clerk comes to change a position, not the code.
    (fija ? SpEdColumna : SpEdLinea)->setFocus();
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmIngFormato::BtnAceptarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_cambios = new CambiosPendientes(this);
}

// Cancelar, Esc and closing all come through reject. When puedeDescartar refuses, the editor stays
// open with its values.
void TFrmIngFormato::reject()
{
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmIngFormato::BtnAceptarClick()
{
    // "Aceptar" reached by its Alt letter leaves the focus in the box: what
    // was typed there is taken, brought within its limits, as on leaving it.
    if (!CompruebaCamposGiratorios(this))
        return;
    try {
        // The row is written with the spin boxes' current values under the type and code given at
        // construction. On failure the message is shown and the editor stays open with its changes
        // still pending.
        planillas::inp::GuardaFilaFormato(estado::CarpetaDatos, m_tipo, m_codigo, SpEdLinea->value(), SpEdColumna->value());
    } catch (const std::exception &e) {
        MensajeError(QString::fromUtf8(e.what()));
        return;
    }
    // The pending changes are forgotten only after a successful write, just before the dialog
    // closes as accepted.
    m_cambios->olvida();
    accept();
}
