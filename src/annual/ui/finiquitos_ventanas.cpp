/*
 * Builds the three windows of the settlements: the entry dialog for one settlement, the list of
 * the month's settlements and the editor of the settlement template. The list opens the entry
 * dialog in "MODIFICA" while the working month is open and in "CONSULTA" once it is closed; it
 * reloads itself after every dialog closes. In the entry dialog a settlement is either read whole
 * with `LeeFiniquito` or built by choosing a worker and a retirement date. The screen is then
 * gathered by `finiquitoDePantalla` for the total, the save and the unsaved-change check.
 * `m_liquidoCalculado` and `m_motivoLiquido` are shared by loading, total and save: they hold the
 * final pay the month computes, or why it could not be computed. Printing, e-mail and the Word
 * export all go through `documento`, which saves first and then prints the stored row.
 */
#include "annual/ui/finiquitos_ventanas.h"


#include "annual/documento_finiquito.h"
#include "annual/plantilla_finiquito.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/schema.h"
#include "core/textos.h"
#include "core/ui/campos_numericos.h"
#include "core/ui/ayuda.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/fecha_retiro.h"
#include "masterdata/articulos.h"
#include "core/correo_documento.h"
#include "masterdata/lista_personal.h"
#include "masterdata/ui/articulos_ventana.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/ui/rango_fechas.h"
#include "payroll/datos_mes.h"
#include "platform/db/consulta.h"
#include "platform/report/exportaciones.h"
#include "platform/widgets/edit_monto.h"
#include "platform/widgets/enter_como_tab.h"
#include "platform/widgets/modelo_datos.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

using namespace finiquitos;

namespace {

// Text of a date label with no date, and the answer of the retirement-date prompt that means no
// date was entered.
const QString SinFecha = QStringLiteral("//");
// Tooltip of the final pay field; `LblNota` shows the same words while that field has focus.
const QString Hint = QStringLiteral("Ingrese este valor solamente si \r\nno desea que el sistema lo \r\ncalcule automáticamente al \r\nimprimir el finiquito...");

// An invalid date gives `SinFecha`; a valid one is written as two-digit day, two-digit month and
// four-digit year, separated by slashes.
QString textoFecha(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : SinFecha;
}

// Whether the working period in `estado::Periodo` is closed; the list uses it to choose between
// view-only and edit mode.
bool mesCerrado()
{
    return MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum);
}

// Builds an upper-case text field that holds at most `largo` characters.
QLineEdit *texto(QWidget *padre, const QString &nombre, int largo)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(nombre);
    e->setMaxLength(largo);
    // Wide enough for the whole text its column keeps (upper case), so that
    // a loan's gloss or a discount's text is read whole, not its tail.
    QStyleOptionFrame opcion;
    opcion.initFrom(e);
    opcion.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, e);
    // The width of `largo` capital X's, 30 for every text of the amount pairs, turned into a field
    // width through the style.
    const QSize texto(e->fontMetrics().horizontalAdvance(QString(largo, QLatin1Char('X'))), e->fontMetrics().height());
    e->setMinimumWidth(e->style()->sizeFromContents(QStyle::CT_LineEdit, &opcion, texto, e).width());
    // `textEdited` fires only on the clerk's typing, not on `setText`, so this handler does not
    // call itself. Text shown by `muestraTexto` keeps its stored case until it is edited. The
    // cursor is put back because `setText` moves it to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const int cursor = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(cursor);
    });
    return e;
}

// Rounds the field's value to a whole number before `EnteroMonto` gets it with the field's form
// name; for example, 1234.6 becomes 1235.
long long monto(const EditMonto *e)
{
    return EnteroMonto(std::round(e->valor()), e->forma().nombre);
}

// A stored or proposed text shown from its start, the part a clerk reads.
void muestraTexto(QLineEdit *e, const QString &t)
{
    e->setText(t);
    e->setCursorPosition(0);
}

} // namespace

// ---------------------------------------------------------------- entry

TFrmFiniquito::TFrmFiniquito(bool nuevo, const QString &modo, const QString &rut, const QDate &fecha, QWidget *parent)
    : QDialog(parent), m_nuevo(nuevo), m_modo(modo)
{
    // The dialog is built in this order: the entry grid, the total row, the buttons and the
    // callables, then the causes. After that comes either the worker list (new) or the stored
    // settlement. The snapshot of the screen is taken last, so that `reject` compares against what
    // the dialog opened with.
    setObjectName(QStringLiteral("FrmFiniquito"));
    setWindowTitle(QStringLiteral("Finiquito de Trabajo"));
    auto *raiz = new QVBoxLayout(this);
    PanelEntrada = new QWidget(this);
    PanelEntrada->setObjectName(QStringLiteral("PanelEntrada"));
    auto *g = new QGridLayout(PanelEntrada);
    raiz->addWidget(PanelEntrada);
    int fila = 0;
    // Captures `fila` by reference: each label goes on the row being filled, and callers advance
    // `fila` after the row's last widget.
    auto etiqueta = [&](const QString &t, int col = 0) { g->addWidget(new QLabel(t, PanelEntrada), fila, col); };
    // Named as its caption, so that a refused amount names its field.
    auto monto = [&](const QString &nombre, const QString &rotulo) {
        // Inside the constructor this lambda hides the file's `monto` helper. Every amount field
        // recalculates the total on each text change, including text set by code.
        auto *m = new EditMonto(PanelEntrada);
        m->setObjectName(nombre);
        m->setAccessibleName(rotulo);
        connect(m, &QLineEdit::textChanged, this, &TFrmFiniquito::recalculaTotal);
        return m;
    };

    CBoxPersonal = new QComboBox(PanelEntrada);
    CBoxPersonal->setObjectName(QStringLiteral("CBoxPersonal"));
    etiqueta(QStringLiteral("Nombre del Empleado"));
    g->addWidget(CBoxPersonal, fila++, 1, 1, 3);
    LblFechaCon = new QLabel(SinFecha, PanelEntrada);
    LblFechaCon->setObjectName(QStringLiteral("LblFechaCon"));
    LblFechaFin = new QLabel(SinFecha, PanelEntrada);
    LblFechaFin->setObjectName(QStringLiteral("LblFechaFin"));
    for (QLabel *l : {LblFechaCon, LblFechaFin}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    // The contract date starts blank rather than "//"; `finiquitoDePantalla` parses either as an
    // invalid date.
    LblFechaCon->clear();
    etiqueta(QStringLiteral("Fecha de Contrato"));
    g->addWidget(LblFechaCon, fila, 1);
    etiqueta(QStringLiteral("Fecha del Finiquito"), 2);
    g->addWidget(LblFechaFin, fila++, 3);
    CBoxCausal = new QComboBox(PanelEntrada);
    CBoxCausal->setObjectName(QStringLiteral("CBoxCausal"));
    BtnCausales = new QPushButton(QStringLiteral("..."), PanelEntrada);
    BtnCausales->setObjectName(QStringLiteral("BtnCausales"));
    BtnCausales->setToolTip(QStringLiteral("Artículos de Ley: agregar o corregir causales de término"));
    // Not made the dialog's default button when it takes focus, so Enter in a field does not open
    // the causes list.
    BtnCausales->setAutoDefault(false);
    MarcaBotonDeCampo(BtnCausales);
    connect(BtnCausales, &QPushButton::clicked, this, &TFrmFiniquito::BtnCausalesClick);
    etiqueta(QStringLiteral("Causal de término"));
    auto *causal = new QHBoxLayout;
    causal->addWidget(CBoxCausal, 1);
    causal->addWidget(BtnCausales);
    g->addLayout(causal, fila++, 1, 1, 3);
    // A new installation has no causes yet: the clerk adds them from here,
    // without closing the settlement and losing what was typed.
    LblSinCausales = new QLabel(QStringLiteral("No hay causales de término: agréguelas con el botón \"...\" "
                                               "(Artículos de Ley)."),
                                PanelEntrada);
    LblSinCausales->setObjectName(QStringLiteral("LblSinCausales"));
    LblSinCausales->setStyleSheet(QStringLiteral("color: maroon"));
    g->addWidget(LblSinCausales, fila++, 1, 1, 3);
    // Hidden holder of the chosen cause's legal article, kept in step with `CBoxCausal` through
    // `m_articulos` and saved as `f.articulo`.
    Edtextocausal = new QLineEdit(PanelEntrada);
    Edtextocausal->setObjectName(QStringLiteral("Edtextocausal"));
    Edtextocausal->hide();
    Ed_Liq_Sueldo = monto(QStringLiteral("Ed_Liq_Sueldo"), QStringLiteral("Liquidación de Sueldo"));
    // The final pay is negative when the month's deductions (a loan's
    // instalments) exceed the days worked: the screen takes the figure it
    // computes.
    Ed_Liq_Sueldo->fijaForma(FormaNumero{QStringLiteral("Liquidación de Sueldo"), 0, true, true});
    // The nine digits `LIQ_SUELDO` keeps, refused by the number reader
    // quoting what was typed: a character limit would cut it into another
    // number.
    Ed_Liq_Sueldo->fijaCifras(CifrasColumna(QStringLiteral("finiqui"), QStringLiteral("LIQ_SUELDO")));
    Ed_Liq_Sueldo->setToolTip(Hint);
    // `eventFilter` shows `LblNota` while this field has focus and hides it on leaving.
    Ed_Liq_Sueldo->installEventFilter(this);
    etiqueta(QStringLiteral("Liquidación de Sueldo"));
    g->addWidget(Ed_Liq_Sueldo, fila, 1);
    LblNota = new QLabel(QStringLiteral("Ingrese este valor solamente si\nno desea que el sistema lo\ncalcule automáticamente al\nimprimir el finiquito..."),
                         PanelEntrada);
    LblNota->setObjectName(QStringLiteral("LblNota"));
    LblNota->setStyleSheet(QStringLiteral("background-color: cyan"));
    LblNota->hide();
    // The note spans two rows beside the final pay and vacation fields, so showing it does not
    // move the grid.
    g->addWidget(LblNota, fila++, 2, 2, 2);
    EdVacaciones = monto(QStringLiteral("EdVacaciones"), QStringLiteral("Vacaciones proporcionales"));
    EnterVaA(Ed_Liq_Sueldo, EdVacaciones);
    etiqueta(QStringLiteral("Vacaciones proporcionales"));
    g->addWidget(EdVacaciones, fila++, 1);
    Edindemnizacion = monto(QStringLiteral("Edindemnizacion"), QStringLiteral("Indemnización por año de Servicio"));
    etiqueta(QStringLiteral("Indemnización por año de Servicio"));
    g->addWidget(Edindemnizacion, fila++, 1);
    // Takes the member pointers by reference and assigns them. The amount's accessible name
    // repeats the row caption, for example "Monto $ (Texto para Descuento 1)", so a refused amount
    // says which pair it is.
    auto par = [&](QLineEdit *&t, EditMonto *&m, const QString &nt, const QString &nm, const QString &rotulo) {
        t = texto(PanelEntrada, nt, 30);
        m = monto(nm, QStringLiteral("Monto $ (") + rotulo + QLatin1Char(')'));
        etiqueta(rotulo);
        g->addWidget(t, fila, 1);
        etiqueta(QStringLiteral("Monto $"), 2);
        g->addWidget(m, fila++, 3);
    };
    par(EdTextoRegalias, EdRegalias, QStringLiteral("EdTextoRegalias"), QStringLiteral("EdRegalias"), QStringLiteral("Texto para otras regalías 1"));
    par(EdTextoRegalias2, EdRegalias2, QStringLiteral("EdTextoRegalias2"), QStringLiteral("EdRegalias2"), QStringLiteral("Texto para otras regalías 2"));
    par(EdTextoDesc1, EdmontoDesc1, QStringLiteral("EdTextoDesc1"), QStringLiteral("EdmontoDesc1"), QStringLiteral("Texto para Descuento 1"));
    par(EdTextoDesc2, EdMontoDesc2, QStringLiteral("EdTextoDesc2"), QStringLiteral("EdMontoDesc2"), QStringLiteral("Texto para Descuento 2"));
    par(edtprestamo, edtmontopresoprestamo, QStringLiteral("edtprestamo"), QStringLiteral("edtmontopresoprestamo"),
        QStringLiteral("Saldo Prestamo Personal"));
    // A settlement can owe the employer: the total may be negative.
    CrrncdtTotal = new EditMonto(FormaNumero{QStringLiteral("Total"), 0, true, true}, this);
    CrrncdtTotal->setObjectName(QStringLiteral("CrrncdtTotal"));
    CrrncdtTotal->setReadOnly(true);
    CrrncdtTotal->setStyleSheet(QStringLiteral("font-weight: bold; color: navy"));
    // Takes the total's place with the reason there is no total: a refused amount or a final pay
    // that could not be computed.
    LblMotivoTotal = new QLabel(this);
    LblMotivoTotal->setObjectName(QStringLiteral("LblMotivoTotal"));
    LblMotivoTotal->setStyleSheet(QStringLiteral("color: maroon"));
    LblMotivoTotal->setWordWrap(true);
    LblMotivoTotal->hide();
    auto *total = new QHBoxLayout;
    total->addWidget(LblMotivoTotal, 1);
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Monto Total"), this));
    total->addWidget(CrrncdtTotal);
    raiz->addLayout(total);

    auto *botones = new QHBoxLayout;
    auto boton = [&](const QString &nombre, const QString &t) {
        auto *b = new QPushButton(t, this);
        b->setObjectName(nombre);
        b->setAutoDefault(false);
        botones->addWidget(b);
        return b;
    };
    connect(boton(QStringLiteral("btnimprimir"), QStringLiteral("&Imprimir")), &QPushButton::clicked, this, &TFrmFiniquito::btnimprimirClick);
    connect(boton(QStringLiteral("BitBtn1"), QStringLiteral("&Aceptar")), &QPushButton::clicked, this, &TFrmFiniquito::BitBtn1Click);
    QPushButton *word = boton(QStringLiteral("SpeedButton2"), QStringLiteral("&Word"));
    word->setToolTip(QStringLiteral("Genera finiquito en Word"));
    connect(word, &QPushButton::clicked, this, &TFrmFiniquito::SpeedButton2Click);
    QPushButton *mail = boton(QStringLiteral("SpeedButton1"), QStringLiteral("&Email"));
    mail->setToolTip(QStringLiteral("Genera Email con el finiquito"));
    connect(mail, &QPushButton::clicked, this, &TFrmFiniquito::SpeedButton1Click);
    connect(boton(QStringLiteral("BtnAyuda"), QStringLiteral("A&yuda")), &QPushButton::clicked, this, [this] { MuestraAyuda(this, 200); });
    // "&Cerrar" goes through the overridden `reject`, as Escape does, so unsaved changes are asked
    // about either way.
    connect(boton(QStringLiteral("btncerrar"), QStringLiteral("&Cerrar")), &QPushButton::clicked, this, &TFrmFiniquito::reject);
    raiz->addLayout(botones);

    // The date prompt, the file chooser and the file opener are called through these members,
    // never directly, so that other callables can take their place.
    pideFecha = [](QWidget *padre, const QDate &propuesta) { return PideFechaRetiro(padre, propuesta); };
    eligeArchivo = [](QWidget *padre) {
        // Overwrite is not confirmed here because `SpeedButton2Click` asks about it itself, after
        // it may have added the ".rtf" suffix.
        return QFileDialog::getSaveFileName(padre, QStringLiteral("Exportar Archivo"), QStringLiteral("Finiquito"),
                                            QStringLiteral("Archivos Word (*.rtf)"), nullptr, QFileDialog::DontConfirmOverwrite);
    };
    abreArchivo = [](const QString &ruta) { QDesktopServices::openUrl(QUrl::fromLocalFile(ruta)); };

    cargaCausales();
    // Connected after the first fill, so the causes' later `setCurrentIndex` in `cargaExistente`
    // runs `CBoxCausalChange`.
    connect(CBoxCausal, &QComboBox::currentIndexChanged, this, &TFrmFiniquito::CBoxCausalChange);

    if (m_nuevo) {
        // The workers of the month's `personal`, ordered by surnames and name with the `ESPANOL`
        // collation, with `rowid` breaking ties. `m_ruts` is filled in the same order, so a combo
        // index is also an index into `m_ruts`.
        db::Consulta q(CarpetaMes(), QStringLiteral("select PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE from personal "
                                                    "order by PER_APEPAT collate ESPANOL, PER_APEMAT collate ESPANOL, "
                                                    "PER_NOMBRE collate ESPANOL, rowid"));
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            CBoxPersonal->addItem(q.texto(QStringLiteral("PER_APEPAT")).trimmed() + QLatin1Char(' ')
                                  + q.texto(QStringLiteral("PER_APEMAT")).trimmed() + QLatin1Char(' ')
                                  + q.texto(QStringLiteral("PER_NOMBRE")).trimmed());
            m_ruts << q.texto(QStringLiteral("PER_NUMRUT")).trimmed();
        }
        // No worker is chosen at the start. `activated` fires only on the clerk's choice, so
        // filling the combo does not start the retirement-date prompt.
        CBoxPersonal->setCurrentIndex(-1);
        connect(CBoxPersonal, &QComboBox::activated, this, &TFrmFiniquito::CBoxPersonalClick);
    } else {
        cargaExistente(rut, fecha);
    }
    // Only "MODIFICA" enables the entry; any other mode (the list passes "CONSULTA") shows the
    // settlement read-only.
    PanelEntrada->setEnabled(m_modo == QLatin1String("MODIFICA"));
    recalculaTotal();
    m_guardado = valoresPantalla();
}

void TFrmFiniquito::cargaExistente(const QString &rut, const QDate &fecha)
{
    // If the settlement is not found, the dialog opens with empty fields and an empty `m_rut`.
    const auto f = LeeFiniquito(rut, fecha);
    if (!f)
        return;
    m_rut = f->rut;
    m_fecha = f->fecha;
    m_leida = f->leida;
    m_cuotas = f->cuotas;
    // The combo holds only this worker, at index 0 with his RUT at `m_ruts[0]`, and is disabled,
    // so a stored settlement cannot change worker.
    CBoxPersonal->addItem(f->nombre);
    m_ruts << f->rut;
    CBoxPersonal->setCurrentIndex(0);
    CBoxPersonal->setEnabled(false);
    LblFechaFin->setText(textoFecha(f->fecha));
    LblFechaCon->setText(f->fechaContrato.isValid() ? textoFecha(f->fechaContrato) : QString());
    // A cause taken off the list since keeps its place in this settlement,
    // with its article, so that it shows and is saved as it was.
    int causa = CBoxCausal->findText(f->causa.trimmed());
    if (causa < 0 && !f->causa.trimmed().isEmpty()) {
        // `m_articulos` can be shorter than the combo. It is padded first, so the appended article
        // lands at the new item's index: with three causes and two articles it is padded to three
        // and the article goes to index 3.
        while (m_articulos.size() < CBoxCausal->count())
            m_articulos << QString();
        CBoxCausal->addItem(f->causa.trimmed());
        m_articulos << f->articulo;
        causa = CBoxCausal->count() - 1;
    }
    // This runs `CBoxCausalChange`, which fills the article from the list; the next call but one
    // then puts the stored article back over it. No stored cause gives index -1 and no selection.
    CBoxCausal->setCurrentIndex(causa);
    LblSinCausales->setVisible(CBoxCausal->count() == 0);
    Edtextocausal->setText(f->articulo);
    // One to be saved again shows the final pay its month gives now, the
    // figure its save stores, never the stale one nor 0. When it cannot be
    // computed here the field stays empty and the total says why.
    if (f->porGuardar) {
        try {
            if (const std::optional<long long> ahora = LiquidoDeLaLista(*f)) {
                fijaLiquidoCalculado(*ahora);
                Ed_Liq_Sueldo->fijaValor(double(*ahora));
            } else {
                Ed_Liq_Sueldo->clear();
                m_motivoLiquido = QStringLiteral("el finiquito debe guardarse otra vez en su mes, con el trabajador en él.");
            }
        } catch (const db::ErrorBaseDatos &e) {
            Ed_Liq_Sueldo->clear();
            m_motivoLiquido = e.texto;
        }
    } else {
        // Here `m_liquidoCalculado` stays unset, so a stored 0 makes `recalculaTotal` compute the
        // month's figure the first time it runs.
        Ed_Liq_Sueldo->fijaValor(double(f->liquidoSueldo));
    }
    EdVacaciones->fijaValor(double(f->vacaciones));
    Edindemnizacion->fijaValor(double(f->indemnizacion));
    muestraTexto(EdTextoRegalias, f->textoRegalias1);
    EdRegalias->fijaValor(double(f->regalias1));
    muestraTexto(EdTextoRegalias2, f->textoRegalias2);
    EdRegalias2->fijaValor(double(f->regalias2));
    muestraTexto(EdTextoDesc1, f->textoDescuento1);
    EdmontoDesc1->fijaValor(double(f->descuento1));
    muestraTexto(EdTextoDesc2, f->textoDescuento2);
    EdMontoDesc2->fijaValor(double(f->descuento2));
    muestraTexto(edtprestamo, f->textoPrestamo);
    edtmontopresoprestamo->fijaValor(double(f->prestamo));
}

void TFrmFiniquito::CBoxCausalChange(int indice)
{
    // `value` gives an empty article for index -1 or for a cause beyond the article list.
    Edtextocausal->setText(m_articulos.value(indice));
}

void TFrmFiniquito::cargaCausales()
{
    // The chosen cause and its article are kept before the reload, because `clear` discards them.
    const QString elegida = CBoxCausal->currentIndex() >= 0 ? CBoxCausal->currentText() : QString();
    const QString articulo = Edtextocausal->text();
    ListaArticulos articulos;
    articulos.carga();
    // Blocks `CBoxCausalChange` while the combo is emptied and refilled, so the kept article is
    // not overwritten along the way.
    const QSignalBlocker bloqueo(CBoxCausal);
    CBoxCausal->clear();
    m_articulos = articulos.articulos();
    CBoxCausal->addItems(articulos.explicaciones());
    // An empty choice stays unselected (-1); a chosen cause still on the list takes the list's
    // article for it.
    int indice = elegida.isEmpty() ? -1 : CBoxCausal->findText(elegida);
    if (indice >= 0) {
        Edtextocausal->setText(m_articulos.value(indice));
    } else if (!elegida.isEmpty()) {
        // A cause taken off the list meanwhile stays chosen, with its article.
        while (m_articulos.size() < CBoxCausal->count())
            m_articulos << QString();
        CBoxCausal->addItem(elegida);
        m_articulos << articulo;
        indice = CBoxCausal->count() - 1;
    }
    CBoxCausal->setCurrentIndex(indice);
    // The causes live in the data folder: a settlement restored into
    // another one shows its own cause, and there is one to see.
    LblSinCausales->setVisible(CBoxCausal->count() == 0);
}

void TFrmFiniquito::BtnCausalesClick()
{
    {
        // The articles dialog is destroyed at the closing brace, before the causes are read again.
        TFormaArticulos articulos(this);
        ejecutaModal(articulos);
    }
    cargaCausales();
    CBoxCausal->setFocus();
}

void TFrmFiniquito::CBoxPersonalClick(int indice)
{
    // `value` gives an empty RUT for an index outside `m_ruts`, and nothing happens then.
    const QString rut = m_ruts.value(indice);
    if (rut.isEmpty())
        return;
    Aviso(QStringLiteral("A continuación deberá ingresar la fecha de retiro..."));
    // The recorded date is the one the settlement will take: offered first,
    // not replaced after the clerk typed another.
    QDate registrada;
    try {
        // A failed read leaves `registrada` invalid, so the prompt offers no date.
        registrada = FechaRetiroRegistrada(rut);
    } catch (const db::ErrorBaseDatos &) {
        // Read again, and said, by the choice below.
    }
    const QString dada = pideFecha(this, registrada);
    // An answer of only "//" means no date was entered: the whole dialog closes, since a
    // settlement needs one.
    if (dada.trimmed() == SinFecha) {
        Aviso(QStringLiteral("Debe ingresar la fecha de retiro para elaborar el finiquito..."));
        QDialog::reject();
        return;
    }
    // A date that does not parse is left invalid and handed to `EligeEmpleado` as it is.
    const QDate ingresada = QDate::fromString(dada.trimmed(), QStringLiteral("dd/MM/yyyy"));
    try {
        const EleccionEmpleado e = EligeEmpleado(rut, ingresada);
        if (e.resultado == EleccionEmpleado::SinEmpleado)
            return;
        // The date is shown before the duplicate check, so a duplicate still shows the date it was
        // tried for.
        LblFechaFin->setText(textoFecha(e.fecha));
        if (e.fechaDeFicha)
            Aviso(e.avisoFecha);
        // A duplicate keeps the dialog and the worker as they are; only the message is shown.
        if (e.resultado == EleccionEmpleado::Duplicado) {
            Aviso(e.mensaje);
            return;
        }
        // A date in another month closes the dialog. Another employment of the worker clears the
        // choice and the date but keeps the dialog open for another worker.
        if (e.resultado == EleccionEmpleado::OtroMes) {
            MensajeConTitulo(QStringLiteral("Mes no Corresponde"), e.mensaje, TipoMensaje::Aviso);
            CBoxPersonal->setCurrentIndex(-1);
            QDialog::reject();
            return;
        }
        if (e.resultado == EleccionEmpleado::OtroEmpleo) {
            MensajeConTitulo(QStringLiteral("Atención !"), e.mensaje, TipoMensaje::Aviso);
            CBoxPersonal->setCurrentIndex(-1);
            LblFechaFin->setText(SinFecha);
            return;
        }
        m_rut = rut;
        m_fecha = e.fecha;
        // The previous worker's computed pay and reason are dropped before this worker's figure is
        // computed.
        m_liquidoCalculado.reset();
        m_motivoLiquido.clear();
        Ed_Liq_Sueldo->setPlaceholderText(QString());
        // A new settlement: saved only where none is meanwhile.
        m_leida = FilaLeida::ninguna();
        LblFechaCon->setText(e.fechaIngreso.isValid() ? textoFecha(e.fechaIngreso) : QString());
        muestraTexto(edtprestamo, e.prestamo.glosa);
        edtmontopresoprestamo->fijaValor(double(e.prestamo.saldo));
        m_cuotas = e.prestamo.cuotas;
        // If the computation throws, `m_liquidoCalculado` stays unset and the catch below shows
        // the error; `recalculaTotal` then tries once more.
        fijaLiquidoCalculado(LiquidoFinalFiniquito(rut, e.fecha));
        Ed_Liq_Sueldo->fijaValor(double(*m_liquidoCalculado));
    } catch (const db::ErrorBaseDatos &ex) {
        MensajeError(ex.texto);
    } catch (const nomina::ErrorCalculoPago &ex) {
        MensajeError(QString::fromStdString(ex.what()));
    }
    // Reached after a successful choice or a caught error, but not after the early returns above.
    recalculaTotal();
}

Finiquito TFrmFiniquito::finiquitoDePantalla() const
{
    Finiquito f;
    f.rut = m_rut;
    f.nombre = CBoxPersonal->currentText();
    f.fecha = m_fecha;
    // A blank or "//" contract label parses to an invalid date.
    f.fechaContrato = QDate::fromString(LblFechaCon->text(), QStringLiteral("dd/MM/yyyy"));
    f.causa = CBoxCausal->currentText();
    f.articulo = Edtextocausal->text();
    f.vacaciones = monto(EdVacaciones);
    f.indemnizacion = monto(Edindemnizacion);
    f.textoRegalias1 = EdTextoRegalias->text();
    f.regalias1 = monto(EdRegalias);
    f.textoRegalias2 = EdTextoRegalias2->text();
    f.regalias2 = monto(EdRegalias2);
    f.textoDescuento1 = EdTextoDesc1->text();
    f.descuento1 = monto(EdmontoDesc1);
    f.textoDescuento2 = EdTextoDesc2->text();
    f.descuento2 = monto(EdMontoDesc2);
    f.textoPrestamo = edtprestamo->text();
    f.prestamo = monto(edtmontopresoprestamo);
    f.liquidoSueldo = monto(Ed_Liq_Sueldo);
    f.cuotas = m_cuotas;
    return f;
}

void TFrmFiniquito::recalculaTotal()
{
    // Typing in the amount fields fires this before the total's widgets exist, while the
    // constructor is still building them.
    if (!CrrncdtTotal || !LblMotivoTotal)
        return;
    // A refused value would count as 0: the total says which field to mend.
    for (EditMonto *c : {Ed_Liq_Sueldo, EdVacaciones, Edindemnizacion, EdRegalias, EdRegalias2, EdmontoDesc1, EdMontoDesc2,
                         edtmontopresoprestamo}) {
        // A field not built yet stops the calculation instead of counting as 0.
        if (!c)
            return;
        const NumeroLeido l = c->lectura();
        if (l.estado == NumeroLeido::Invalido) {
            CrrncdtTotal->clear();
            LblMotivoTotal->setText(l.motivo);
            LblMotivoTotal->show();
            return;
        }
    }
    // The final pay left empty (or 0) is the computed one, as the save
    // stores it and the document and the list print it.
    Finiquito f = finiquitoDePantalla();
    // With a final pay of 0 and a worker chosen, the figure the month computes is used: an empty
    // field with a computed 350000 gives a total that includes 350000.
    if (f.liquidoSueldo == 0 && !m_rut.isEmpty()) {
        // The computation is tried only once per worker: a figure or a reason, once stored, stops
        // further tries.
        if (!m_liquidoCalculado && m_motivoLiquido.isEmpty()) {
            try {
                fijaLiquidoCalculado(LiquidoFinalFiniquito(m_rut, m_fecha));
            } catch (const nomina::ErrorCalculoPago &e) {
                m_motivoLiquido = e.texto;
            } catch (const db::ErrorBaseDatos &e) {
                m_motivoLiquido = e.texto;
            }
        }
        if (!m_liquidoCalculado) {
            CrrncdtTotal->clear();
            LblMotivoTotal->setText(QStringLiteral("No se pudo calcular la Liquidación de Sueldo: ") + m_motivoLiquido);
            LblMotivoTotal->show();
            return;
        }
        // Only the copy used for the total takes the computed figure; the field itself stays
        // empty.
        f.liquidoSueldo = *m_liquidoCalculado;
    }
    LblMotivoTotal->hide();
    LblMotivoTotal->clear();
    CrrncdtTotal->fijaValor(double(TotalFiniquito(f)));
}

void TFrmFiniquito::fijaLiquidoCalculado(long long liquido)
{
    // Setting a figure also clears any earlier reason for not having one.
    m_liquidoCalculado = liquido;
    m_motivoLiquido.clear();
    // What an empty field stands for, shown in it.
    Ed_Liq_Sueldo->setPlaceholderText(TextoNumeroCampo(double(liquido), Ed_Liq_Sueldo->forma()));
}

namespace {

// After a save or a deletion: the settlements whose final pay it changed,
// named, so that the clerk saves them again before printing them.
void AvisaFiniquitosPorGuardar()
{
    // Each settlement name goes on its own line of the message, separated by "\r".
    const QStringList nombres = finiquitos::FiniquitosPorGuardar();
    if (!nombres.isEmpty())
        Mensaje(QStringLiteral("El líquido del mes de estos finiquitos cambió; deben guardarse otra vez:\r")
                + nombres.join(QStringLiteral("\r")));
}

} // namespace

bool TFrmFiniquito::GuardaFiniquito()
{
    // A closed month is only looked at: its settlement is printed as stored,
    // whatever has become of the list of causes since.
    if (m_modo != QLatin1String("MODIFICA"))
        return true;
    // An amount the reader refuses is said by its field's name; it is never
    // saved as 0.
    if (!CompruebaCamposNumericos({Ed_Liq_Sueldo, EdVacaciones, Edindemnizacion, EdRegalias, EdRegalias2,
                                   EdmontoDesc1, EdMontoDesc2, edtmontopresoprestamo}))
        return false;
    Finiquito f = finiquitoDePantalla();
    // The row as last read goes with the save, so that a stored row changed meanwhile raises
    // `ErrorFilaCambiada` instead of being overwritten unseen.
    f.leida = m_leida;
    // Kept before it may be set to 0, to tell afterwards whether the stored figure differs from
    // the one shown.
    const long long mostrado = f.liquidoSueldo;
    // The figure the pay computed, as shown, is left to the system: the save
    // stores the one its month computes then.
    if (m_liquidoCalculado && f.liquidoSueldo == *m_liquidoCalculado)
        f.liquidoSueldo = 0;
    if (const auto error = ValidaFiniquito(f)) {
        Mensaje(error->mensaje);
        // Controls are found by object name, which is why every entry widget gets one.
        if (QWidget *w = findChild<QWidget *>(error->control))
            w->setFocus();
        return false;
    }
    try {
        m_leida = finiquitos::GuardaFiniquito(f);
    } catch (const ErrorFilaCambiada &e) {
        // What was typed stays; told, the clerk may save it over the stored row.
        m_leida = e.releida;
        MensajeError(e.texto);
        return false;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeFallaGuardado(e);
        return false;
    }
    AvisaFiniquitosPorGuardar();
    // A final pay left to the system shows what was stored for it; one its
    // month no longer computes was replaced by the month's, and said.
    const long long guardado = m_leida.valor(QStringLiteral("LIQ_SUELDO")).toLongLong();
    // Example: 350000 was shown and the month now computes 360000. The row stores 360000, this
    // flag is set, the field shows 360000 and the message below gives both figures.
    m_liquidoCambiado = mostrado != 0 && mostrado != guardado;
    if (monto(Ed_Liq_Sueldo) == 0 || m_liquidoCambiado) {
        Ed_Liq_Sueldo->fijaValor(double(guardado));
        // Taking the stored figure as the computed one means a later save of the unchanged field
        // sends 0 again.
        fijaLiquidoCalculado(guardado);
    }
    if (m_liquidoCambiado)
        Mensaje(QStringLiteral("El líquido del mes de este finiquito cambió de $ %1 a $ %2: se guardó con el que su mes "
                               "calcula ahora.")
                    .arg(TextoNumeroCampo(double(mostrado), Ed_Liq_Sueldo->forma()),
                         TextoNumeroCampo(double(guardado), Ed_Liq_Sueldo->forma())));
    recalculaTotal();
    // The new snapshot means a close right after a successful save does not ask.
    m_guardado = valoresPantalla();
    return true;
}

QString TFrmFiniquito::valoresPantalla() const
{
    const Finiquito f = finiquitoDePantalla();
    // The name, contract date and instalments are left out. Fields are joined with the control
    // character 0x1f, so that no two different sets of fields make the same text.
    return QStringList{f.rut, f.fecha.toString(Qt::ISODate), f.causa, f.articulo, QString::number(f.liquidoSueldo),
                       QString::number(f.vacaciones), QString::number(f.indemnizacion), f.textoRegalias1,
                       QString::number(f.regalias1), f.textoRegalias2, QString::number(f.regalias2), f.textoDescuento1,
                       QString::number(f.descuento1), f.textoDescuento2, QString::number(f.descuento2), f.textoPrestamo,
                       QString::number(f.prestamo)}
        .join(QChar(0x1f));
}

void TFrmFiniquito::reject()
{
    // Only an editable settlement whose fields differ from the snapshot asks; any answer but yes
    // keeps the dialog open.
    if (m_modo == QLatin1String("MODIFICA") && valoresPantalla() != m_guardado
        && Pregunta(QStringLiteral("¡Atención!"), QStringLiteral("El finiquito tiene cambios sin guardar."),
                    QStringLiteral("¿Desea cerrar sin guardarlos?"))
               != IdYes)
        return;
    QDialog::reject();
}

void TFrmFiniquito::BitBtn1Click()
{
    // In "CONSULTA" the save returns true without writing, so this only closes the dialog.
    if (GuardaFiniquito())
        accept();
}

std::optional<reporte::DocumentoPreparado> TFrmFiniquito::documento()
{
    // A failed or refused save prints nothing.
    if (!GuardaFiniquito())
        return std::nullopt;
    // The clerk sees the figure the save took before a document prints it.
    if (m_liquidoCambiado)
        return std::nullopt;
    try {
        const auto f = LeeFiniquito(m_rut, m_fecha);
        if (!f)
            return std::nullopt;
        // Never a figure its month no longer pays.
        if (f->porGuardar) {
            MensajeError(MsjImprimePorGuardar);
            return std::nullopt;
        }
        // The final pay as stored, the figure the list prints too.
        return DocumentoFiniquito(*f, f->liquidoSueldo, QDate::currentDate());
    } catch (const ErrorPlantillaFiniquito &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(QString::fromStdString(e.what()));
    }
    return std::nullopt;
}

void TFrmFiniquito::btnimprimirClick()
{
    const auto doc = documento();
    if (!doc)
        return;
    muestraReporte(*doc, this);
    // Marked as printed after the report is shown, the same as after a successful e-mail or
    // export.
    MarcaImpreso(m_rut, m_fecha);
}

void TFrmFiniquito::SpeedButton1Click()
{
    const auto doc = documento();
    // Marked only when the mail function returns true.
    if (doc && EnviaDocumentoPorCorreo(*doc, QStringLiteral("Finiquito"), QStringLiteral("Finiquito de Trabajo")))
        MarcaImpreso(m_rut, m_fecha);
}

void TFrmFiniquito::SpeedButton2Click()
{
    const auto doc = documento();
    if (!doc)
        return;
    QString ruta = eligeArchivo(this);
    if (ruta.isEmpty())
        return;
    // A name without a suffix gets ".rtf": "Finiquito" becomes "Finiquito.rtf", and that name is
    // the one checked for an existing file.
    if (QFileInfo(ruta).suffix().isEmpty())
        ruta += QStringLiteral(".rtf");
    if (QFileInfo::exists(ruta)
        && Pregunta(QStringLiteral("¡Atención!"), QStringLiteral("¡Este archivo ya Existe! ¿Desea continuar?")) != IdYes)
        return;
    try {
        reporte::exportaRtf(*doc, ruta);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // Marked and opened only after the export did not raise an error.
    MarcaImpreso(m_rut, m_fecha);
    abreArchivo(ruta);
}

bool TFrmFiniquito::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == Ed_Liq_Sueldo) {
        if (evento->type() == QEvent::FocusIn)
            LblNota->show();
        else if (evento->type() == QEvent::FocusOut)
            LblNota->hide();
    }
    // Every event is passed on, so the final pay field keeps its usual focus handling.
    return QDialog::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------- list

Tfrmfiniquitos::Tfrmfiniquitos(QWidget *parent) : VentanaLista(parent)
{
    // The list adds a "&Finiquito Tipo" button after the modify button, styled like the add
    // button, together with a notice of settlements to save again. Its columns give both the
    // grid's captions and the fields the list may be ordered by.
    setObjectName(QStringLiteral("frmfiniquitos"));
    setWindowTitle(QStringLiteral("FINIQUITOS"));
    resize(900, 460);
    botonAgregar()->setText(QStringLiteral("&Nuevo finiquito"));
    auto *fila = qobject_cast<QHBoxLayout *>(barra()->layout());
    SpeedButton1 = new QToolButton(barra());
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&Finiquito Tipo"));
    SpeedButton1->setAutoRaise(botonAgregar()->autoRaise());
    SpeedButton1->setToolButtonStyle(botonAgregar()->toolButtonStyle());
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    // The button is inserted only when the bar's layout is a horizontal box.
    if (fila)
        fila->insertWidget(fila->indexOf(botonModificar()) + 1, SpeedButton1);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrmfiniquitos::FiniquitoTipo);

    // The settlements whose month computes another final pay than the one
    // stored (or a later write marked), named under the grid.
    LblPorGuardar = new QLabel(this);
    LblPorGuardar->setObjectName(QStringLiteral("LblPorGuardar"));
    LblPorGuardar->setStyleSheet(QStringLiteral("color: red"));
    LblPorGuardar->setWordWrap(true);
    LblPorGuardar->hide();
    disposicion()->addWidget(LblPorGuardar);

    m_modelo = new ModeloDatos(this);
    const QList<ColumnaGrilla> columnas = {{QStringLiteral("Rut"), QStringLiteral("FIN_NUMRUT")},
                                           {QStringLiteral("Nombre"), QStringLiteral("FIN_NOMBRE")},
                                           {QStringLiteral("Finiquito"), QStringLiteral("FIN_FECFIN"), FormatoColumna::Fecha},
                                           {QStringLiteral("Contrato"), QStringLiteral("FIN_FECCON"), FormatoColumna::Fecha},
                                           {QStringLiteral("Causa"), QStringLiteral("FIN_CAUSA")},
                                           {QStringLiteral("Art. Ley"), QStringLiteral("FIN_TERMIN")}};
    m_modelo->fijaColumnas(columnas);
    grilla()->setModel(m_modelo);
    QStringList campos;
    for (const ColumnaGrilla &c : columnas)
        campos << c.campo;
    fijaCamposOrden(campos);
    // By RUT ascending until the clerk picks another column.
    fijaOrden(QStringLiteral("FIN_NUMRUT"), QStringLiteral("ASC"));
    const bool cerrado = mesCerrado();
    // In a closed month the list only views; in an open one the modify button says it both views
    // and modifies.
    aplicaMesCerrado(cerrado, QStringLiteral("&Ver"));
    if (!cerrado)
        botonModificar()->setText(QStringLiteral("&Ver / Modificar"));
    CargaFiniquitos();
}

void Tfrmfiniquitos::CargaFiniquitos()
{
    // A sort column that is not one of the known ones falls back to the RUT.
    const ColumnaOrden orden = ColumnaDeCampo(columnaOrden()).value_or(ColumnaOrden::Rut);
    const Direccion dir = direccionOrden() == QLatin1String("DESC") ? Direccion::Desc : Direccion::Asc;
    try {
        db::Consulta q(CarpetaEmpresa());
        AbreFiniquitosDelMes(q, orden, dir);
        // The settlements still to save again are read on each reload, so the notice follows every
        // save and deletion.
        m_modelo->carga(q);
        const QStringList porGuardar = FiniquitosPorGuardar();
        LblPorGuardar->setText(porGuardar.isEmpty() ? QString()
                                                    : QStringLiteral("El líquido del mes de estos finiquitos cambió; deben "
                                                                     "guardarse otra vez antes de imprimirlos: ")
                                                          + porGuardar.join(QStringLiteral(", ")));
        LblPorGuardar->setVisible(!porGuardar.isEmpty());
    } catch (const db::ErrorBaseDatos &e) {
        // On a read error the grid is emptied and the notice hidden, so no stale rows are left to
        // open.
        m_modelo->limpia();
        LblPorGuardar->hide();
        MensajeError(e.texto);
    }
    // The first row is selected after each reload, so the buttons act on a row straight away.
    if (m_modelo->rowCount() > 0)
        grilla()->setCurrentIndex(m_modelo->index(0, 0));
}

void Tfrmfiniquitos::agregar()
{
    TFrmFiniquito forma(true, QStringLiteral("MODIFICA"), {}, {}, this);
    ejecutaModal(forma);
    CargaFiniquitos();
}

void Tfrmfiniquitos::modificar()
{
    if (!hayFilaActual())
        return;
    const int f = filaActual();
    const QString rut = m_modelo->valor(f, QStringLiteral("FIN_NUMRUT")).toString().trimmed();
    // The first ten characters of the stored date text are read as an ISO date.
    const QDate fecha = QDate::fromString(m_modelo->valor(f, QStringLiteral("FIN_FECFIN")).toString().left(10), Qt::ISODate);
    // The list may be older than the table: a settlement deleted since (by
    // another workstation or window) is said, never opened empty.
    try {
        if (!ExisteFiniquito(rut, fecha)) {
            MensajeConTitulo(QStringLiteral("Atención !"),
                             QStringLiteral("El finiquito de %1 del %2 ya no existe: fue eliminado mientras la lista estaba "
                                            "abierta. La lista se actualizó.")
                                 .arg(m_modelo->valor(f, QStringLiteral("FIN_NOMBRE")).toString().trimmed(),
                                      fecha.toString(QStringLiteral("dd/MM/yyyy"))));
            CargaFiniquitos();
            return;
        }
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // The mode is decided when the dialog is opened, from whether the month is closed at that
    // moment.
    TFrmFiniquito forma(false, mesCerrado() ? QStringLiteral("CONSULTA") : QStringLiteral("MODIFICA"), rut, fecha, this);
    ejecutaModal(forma);
    CargaFiniquitos();
}

void Tfrmfiniquitos::eliminar()
{
    // A closed month's settlements are never deleted.
    if (!hayFilaActual() || mesCerrado())
        return;
    const int f = filaActual();
    // Said before the question: a later employment of the worker keeps it.
    try {
        const QString rechazo =
            EliminacionRechazada(m_modelo->valor(f, QStringLiteral("FIN_NUMRUT")).toString().trimmed(),
                                 QDate::fromString(m_modelo->valor(f, QStringLiteral("FIN_FECFIN")).toString().left(10), Qt::ISODate));
        if (!rechazo.isEmpty()) {
            MensajeError(rechazo);
            grilla()->setFocus();
            return;
        }
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // A refusal reloads the list as well, since it may be older than the table.
    if (Confirma(QStringLiteral("Señor Usuario"), QStringLiteral("Esta seguro de eliminar este finiquito?")) != IdOk) {
        CargaFiniquitos();
        return;
    }
    try {
        EliminaFiniquito(m_modelo->valor(f, QStringLiteral("FIN_NUMRUT")).toString().trimmed(),
                         QDate::fromString(m_modelo->valor(f, QStringLiteral("FIN_FECFIN")).toString().left(10), Qt::ISODate));
        // A deletion can also change other settlements' final pay, so they are named here.
        AvisaFiniquitosPorGuardar();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeFallaGuardado(e);
    }
    CargaFiniquitos();
    grilla()->setFocus();
}

void Tfrmfiniquitos::imprimir()
{
    TFrmRango_Fechas rango(this);
    if (ejecutaModal(rango) != QDialog::Accepted)
        return;
    try {
        const personal::RangoFechas r = personal::LeeRango(rango.desde(), rango.hasta());
        const ColumnaOrden orden = ColumnaDeCampo(columnaOrden()).value_or(ColumnaOrden::Rut);
        const Direccion dir = direccionOrden() == QLatin1String("DESC") ? Direccion::Desc : Direccion::Asc;
        // A range with no bounds lists every settlement.
        const auto lista = r.todas() ? FiniquitosParaInforme(std::nullopt, std::nullopt, orden, dir)
                                     : FiniquitosParaInforme(r.desde, r.hasta, orden, dir);
        // When no report is returned, nothing is shown.
        if (const auto doc = ReporteFiniquitos(lista, QDate::currentDate()))
            muestraReporte(*doc, this);
    } catch (const ErrorConversion &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void Tfrmfiniquitos::ayuda()
{
    MuestraAyuda(this, 200);
}

void Tfrmfiniquitos::FiniquitoTipo()
{
    // The template's "%s" marks are filled with data when the settlement is printed, so the clerk
    // is warned not to delete them.
    Mensaje(QStringLiteral("En la siguiente ventana Ud. podrá modificar el Finiquito Tipo\rel cual está dividido en Encabezado y 6 "
                           "parrafos de contenido.\rUd. podrá agregar, modificar y eliminar palabras dentro de cada recuadro,\rpero "
                           "NO DEBE en ningún caso eliminar los signos \"%s\" que allí aparecen\rya que estos son reemplazados "
                           "internamente por información extraida\rde la base de datos del sistema."));
    TFrmFiniquitoTipo forma(this);
    ejecutaModal(forma);
}

// ---------------------------------------------------------------- template

TFrmFiniquitoTipo::TFrmFiniquitoTipo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFiniquitoTipo"));
    setWindowTitle(QStringLiteral("Finiquito Tipo"));
    auto *raiz = new QVBoxLayout(this);
    const QStringList titulos = {QStringLiteral("Encabezado"), QStringLiteral("PRIMERO"), QStringLiteral("SEGUNDO"),
                                 QStringLiteral("TERCERO"),    QStringLiteral("CUARTO"),  QStringLiteral("QUINTO"),
                                 QStringLiteral("SEXTO")};
    // The default texts stay if the company's template cannot be read, and the error is shown.
    QStringList textos = TextosPorDefecto();
    try {
        textos = LeePlantilla(CarpetaEmpresa());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    for (int i = 0; i < titulos.size(); ++i) {
        auto *caja = new QGroupBox(titulos[i], this);
        auto *l = new QVBoxLayout(caja);
        // Boxes and memos follow the titles' order (header, then six clauses), which is the order
        // the texts are read and saved in.
        auto *m = new QPlainTextEdit(textos.value(i), caja);
        m->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
        // Only the fifth clause's memo (index 5) has no vertical scroll bar.
        m->setVerticalScrollBarPolicy(i == 5 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
        l->addWidget(m);
        raiz->addWidget(caja);
        memos << m;
    }
    auto *grupo = new QGroupBox(QStringLiteral("Grabar para..."), this);
    auto *gl = new QHBoxLayout(grupo);
    EstaEmpresa = new QRadioButton(QStringLiteral("Esta Empresa"), grupo);
    EstaEmpresa->setObjectName(QStringLiteral("EstaEmpresa"));
    EstaEmpresa->setChecked(true);
    TodasLasEmpresas = new QRadioButton(QStringLiteral("Todas las Empresas"), grupo);
    TodasLasEmpresas->setObjectName(QStringLiteral("TodasLasEmpresas"));
    gl->addWidget(EstaEmpresa);
    gl->addWidget(TodasLasEmpresas);
    raiz->addWidget(grupo);
    auto *botones = new QHBoxLayout;
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BitBtn1"));
    auto *cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("BitBtn2"));
    aceptar->setAutoDefault(false);
    cerrar->setAutoDefault(false);
    aceptar->setDefault(true);
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cerrar);
    raiz->addLayout(botones);
    connect(aceptar, &QPushButton::clicked, this, &TFrmFiniquitoTipo::BitBtn1Click);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    // Follows changes to the texts, so that closing can ask before discarding them.
    m_cambios = new CambiosPendientes(this);
    // Where to save is chosen with "&Aceptar", not a change of the text.
    disconnect(EstaEmpresa, nullptr, m_cambios, nullptr);
    disconnect(TodasLasEmpresas, nullptr, m_cambios, nullptr);
}

void TFrmFiniquitoTipo::reject()
{
    // `puedeDescartar` decides whether pending text changes may be dropped; a no keeps the dialog
    // open.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmFiniquitoTipo::BitBtn1Click()
{
    QStringList textos;
    for (QPlainTextEdit *m : memos)
        textos << m->toPlainText();
    try {
        // With "Todas las Empresas" checked the texts are saved for every company; the ones that
        // failed are returned by name.
        const QStringList fallidas = GuardaPlantilla(textos, TodasLasEmpresas->isChecked());
        // Any failed company keeps the dialog open with its changes still pending.
        if (!fallidas.isEmpty()) {
            MensajeError(QStringLiteral("No se pudo grabar el Finiquito Tipo de las empresas: ") + fallidas.join(QStringLiteral(", ")));
            return;
        }
    } catch (const std::invalid_argument &e) {
        MensajeError(QString::fromStdString(e.what()));
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // Pending changes are forgotten before `accept`, once every save has gone through.
    m_cambios->olvida();
    accept();
}
