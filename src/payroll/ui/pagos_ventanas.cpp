/*
 * Builds the payment dialogs: the bank deposit list, the cash breakdown, the denomination editor,
 * cheque printing, the cheque layout and overdraft removal. Each screen with output sends it
 * through its `salidas` member, whose three replaceable callables preview, print or ask for a save
 * file. A typical run goes through a `prepara` method. It loads the month with `cargaMes`, builds
 * a document with a `pagos` function, lists the workers whose pay could not be calculated, and
 * then shows, prints, exports or mails the document. The screens read the shared `estado` values
 * (period, company, data folder), and some of them write `estado::FechaPeriodo` or
 * `estado::FechaCheque` before building, so later readers of those globals see the date chosen
 * here.
 */
#include "payroll/ui/pagos_ventanas.h"
#include "annual/finiquitos.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "core/ui/ayuda.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/campos_numericos.h"
#include "payroll/desglose_dinero.h"
#include "payroll/pago_liquidos.h"
#include "payroll/produccion_liquidaciones.h"
#include "payroll/sobregiro.h"
#include "payroll/ui/opciones_liquidacion_ventanas.h"
#include "platform/db/consulta.h"
#include "platform/report/exportaciones.h"
#include "platform/report/formato_numero.h"
#include "platform/report/ui/impresion.h"
#include "platform/report/ui/print_preview.h"
#include "platform/sheet/ui/entrega_planilla.h"
#include "platform/widgets/edit_fecha.h"
#include "platform/widgets/enter_como_tab.h"
#include "platform/widgets/spin_numero.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// Creates a named push button, adding a tooltip only when the help text is not empty; every button
// on these screens comes from here.
QPushButton *boton(QWidget *padre, const char *nombre, const QString &texto, const QString &ayuda = {})
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    if (!ayuda.isEmpty())
        b->setToolTip(ayuda);
    // With auto-default off, a button that merely has focus does not take over Enter, so Enter
    // reaches the button marked with setDefault (or the field's own handling).
    b->setAutoDefault(false);
    return b;
}

// The month of the active company, loaded once for the run; nothing after
// the message when it cannot be read or has no parameters.
std::optional<nomina::DatosMes> cargaMes()
{
    // Only these two error types are turned into a message and an empty result; any other
    // exception passes to the caller.
    try {
        return liquidaciones::CargaMesActivo();
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    return std::nullopt;
}

// Shows one message listing the rejected names one per line; an empty list shows nothing, so
// callers can call it after every run without checking first.
void nombraRechazados(const QStringList &sinCalculo)
{
    if (!sinCalculo.isEmpty())
        Mensaje(QStringLiteral("No se pudo calcular el líquido de:"), sinCalculo.join(QLatin1Char('\n')));
}

// The save dialog's answer with its extension, after the overwrite question;
// empty when the clerk stops.
QString archivoDestino(const SalidasReporte &s, QWidget *padre, const QString &filtro, const QString &propuesto,
                       const QString &extension)
{
    // The dialog opens with DontConfirmOverwrite (see the constructor below), so the existence
    // check further down is the only overwrite question, and it checks the final name.
    QString archivo = s.eligeArchivo(padre, filtro, propuesto);
    if (archivo.isEmpty())
        return {};
    // The extension is added only when the name has no suffix at all: "lista" becomes "lista.doc",
    // while "lista.txt" is kept as typed.
    if (QFileInfo(archivo).suffix().isEmpty())
        archivo += extension;
    // A "no" answer returns an empty name, which the caller treats the same as a cancelled dialog.
    if (QFileInfo::exists(archivo)
        && Pregunta(QStringLiteral("¡Atención!"), QStringLiteral("¡Este archivo ya Existe! ¿Desea continuar?")) != IdYes)
        return {};
    return archivo;
}

// The screen's own save dialog (tests replace it) as the workbook flow asks.
hoja::EligeArchivoPlanilla eligePlanilla(const SalidasReporte &s)
{
    // Captures `s` by reference, so the callable is usable only while that SalidasReporte lives;
    // the callers pass their own member and use the callable during the same call.
    return [&s](QWidget *padre, const QString &propuesto) {
        return s.eligeArchivo(padre, QStringLiteral("Archivos Excel (*.xlsx)"), propuesto);
    };
}

// Writes an export at `ruta` and says where it went; a file that could not
// be written is told in plain words.
void escribeExportacion(const QString &ruta, const std::function<void()> &escribe)
{
    // Only a database error is caught; when it happens, its text is shown and the "saved in"
    // message is skipped.
    try {
        escribe();
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    Mensaje(QStringLiteral("El archivo se grabó en ") + QDir::toNativeSeparators(ruta));
}

// Formats an amount with the `,0` pattern; the cheque grid's Sueldo column uses it.
QString monto(double valor) { return reporte::FormatoNumero().formatea(valor, QStringLiteral(",0")); }

} // namespace

// Installs the default output routes; each callable is a plain member, so it can be reassigned
// after construction.
SalidasReporte::SalidasReporte()
{
    // The screens are modal: the preview holds them until it closes.
    muestraVista = [](const reporte::DocumentoPreparado &d) { TFrmPrintPreview::muestraModal(d, QApplication::activeWindow()); };
    // Returns whether the document was printed; a failure with an empty reason shows no message.
    imprime = [](const reporte::DocumentoPreparado &d) {
        const reporte::ResultadoImpresion r = reporte::imprimeDirecto(d);
        if (!r.impreso && !r.motivo.isEmpty())
            MensajeError(r.motivo);
        return r.impreso;
    };
    // Overwrite confirmation is turned off here because archivoDestino asks its own question after
    // it has added the extension.
    eligeArchivo = [](QWidget *padre, const QString &filtro, const QString &propuesto) {
        return QFileDialog::getSaveFileName(padre, QStringLiteral("Guardar como"), propuesto, filtro, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
}

// ------------------------------------------------------------ bank deposit list

TFrmElegirDeposito::TFrmElegirDeposito(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmElegirDeposito"));
    setWindowTitle(QStringLiteral("Sueldos a Depositar"));
    auto *l = new QVBoxLayout(this);
    m_pantalla = new QCheckBox(QStringLiteral("Desplegar en Pantalla"), this);
    m_pantalla->setObjectName(QStringLiteral("CheckBox1"));
    m_pantalla->setChecked(true);
    l->addWidget(m_pantalla);
    auto *grupo = new QGroupBox(this);
    grupo->setObjectName(QStringLiteral("RadioGroup1"));
    auto *g = new QHBoxLayout(grupo);
    m_todos = new QRadioButton(QStringLiteral("Todos los Bancos"), grupo);
    m_todos->setObjectName(QStringLiteral("RadioGroup1_0"));
    m_porHoja = new QRadioButton(QStringLiteral("Un Banco por hoja"), grupo);
    m_porHoja->setObjectName(QStringLiteral("RadioGroup1_1"));
    m_todos->setChecked(true);
    g->addWidget(m_todos);
    g->addWidget(m_porHoja);
    l->addWidget(grupo);
    auto *b = new QHBoxLayout;
    QPushButton *aceptar = boton(this, "BitBtn1", QStringLiteral("&Aceptar"));
    aceptar->setDefault(true);
    QPushButton *excel = boton(this, "BitBtn3", QStringLiteral("E&xcel"), QStringLiteral("Enviar a Excel"));
    QPushButton *word = boton(this, "BitBtn4", QStringLiteral("&Word"), QStringLiteral("Enviar a Word"));
    QPushButton *email = boton(this, "BitBtn5", QStringLiteral("E-&mail"), QStringLiteral("Enviar por E-mail"));
    QPushButton *cancelar = boton(this, "BitBtn2", QStringLiteral("&Cancelar"));
    for (QPushButton *x : {aceptar, excel, word, email, cancelar})
        b->addWidget(x);
    l->addLayout(b);
    // Nothing here is typed: the window opens on "Aceptar", so that Enter
    // accepts it as the options stand.
    aceptar->setFocus();
    connect(aceptar, &QPushButton::clicked, this, &TFrmElegirDeposito::BitBtn1Click);
    connect(excel, &QPushButton::clicked, this, &TFrmElegirDeposito::BitBtn3Click);
    connect(word, &QPushButton::clicked, this, &TFrmElegirDeposito::BitBtn4Click);
    connect(email, &QPushButton::clicked, this, &TFrmElegirDeposito::BitBtn5Click);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<reporte::DocumentoPreparado> TFrmElegirDeposito::prepara()
{
    // With no month loaded, cargaMes has already shown the error, so nothing else is reported.
    const std::optional<nomina::DatosMes> datos = cargaMes();
    if (!datos)
        return std::nullopt;
    // The wait cursor covers only the list build; it is restored before any message is shown, so
    // the messages do not appear under a busy cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList sinCalculo;
    // The deposit date comes from the current period, and the radio choice decides between one
    // listing of all banks and one bank per page.
    std::optional<reporte::DocumentoPreparado> doc = pagos::ListaBancos(
        *datos, pagos::FechaDeposito(estado::Periodo), m_todos->isChecked(), estado::Empresa, &sinCalculo);
    QApplication::restoreOverrideCursor();
    nombraRechazados(sinCalculo);
    // "No hay trabajadores con cuenta bancaria" is shown only when nothing was built and nobody
    // was rejected; when some workers were rejected, the rejection list already explains the empty
    // result.
    if (!doc && sinCalculo.isEmpty())
        Mensaje(QStringLiteral("No hay trabajadores con cuenta bancaria"));
    return doc;
}

void TFrmElegirDeposito::BitBtn1Click()
{
    // Every output button rebuilds the document, so each press reflects the current options and
    // data.
    const auto doc = prepara();
    if (!doc)
        return;
    // The "Desplegar en Pantalla" tick chooses between the preview and direct printing.
    if (m_pantalla->isChecked())
        salidas.muestraVista(*doc);
    else
        salidas.imprime(*doc);
}

void TFrmElegirDeposito::exporta(bool planilla)
{
    // For a workbook, the document is built first and GuardaPlanilla then asks for the file and
    // calls the writer; the lambda uses `doc` by reference, so it is valid only during that call.
    if (planilla) {
        // The workbook goes the way every "Excel" button's does.
        if (const auto doc = prepara())
            hoja::GuardaPlanilla(this, QStringLiteral("Lista de Bancos.xlsx"),
                                 [&](const QString &ruta) { reporte::exportaHoja(*doc, ruta); },
                                 eligePlanilla(salidas));
        return;
    }
    // For the .doc file the order is reversed: the file is asked for first, so a cancelled dialog
    // or a refused overwrite costs no calculation.
    const QString archivo = archivoDestino(salidas, this, QStringLiteral("Archivos Word (*.doc)"),
                                           QStringLiteral("Lista de Bancos.doc"), QStringLiteral(".doc"));
    if (archivo.isEmpty())
        return;
    const auto doc = prepara();
    if (!doc)
        return;
    // The file gets the output of exportaRtf under the chosen name; a database error is reported
    // by escribeExportacion and the success message is skipped.
    escribeExportacion(archivo, [&] { reporte::exportaRtf(*doc, archivo); });
}

void TFrmElegirDeposito::BitBtn3Click() { exporta(true); }
void TFrmElegirDeposito::BitBtn4Click() { exporta(false); }

// Mails the prepared list; when prepara returns nothing, its messages have already been shown and
// nothing is sent.
void TFrmElegirDeposito::BitBtn5Click()
{
    if (const auto doc = prepara())
        pagos::EnviaListaBancos(*doc);
}

// ------------------------------------------------------------ cash breakdown

TFrmdesgloseMonedas::TFrmdesgloseMonedas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmdesgloseMonedas"));
    setWindowTitle(QStringLiteral("Desglose de Remuneración..."));
    setMinimumWidth(560);
    auto *l = new QVBoxLayout(this);
    m_efectivo = new QRadioButton(QStringLiteral("Pago con &Billetes y Monedas (sin cuenta bancaria)"), this);
    m_efectivo->setObjectName(QStringLiteral("RadioButton1"));
    m_cheque = new QRadioButton(QStringLiteral("Pago con &Cheque (con cuenta bancaria)"), this);
    m_cheque->setObjectName(QStringLiteral("RadioButton2"));
    // Cash payment is the starting choice; showEvent sets it again each time the window appears.
    m_efectivo->setChecked(true);
    l->addWidget(m_efectivo);
    l->addWidget(m_cheque);
    auto *grupo = new QGroupBox(QStringLiteral("Ingrese Fecha"), this);
    auto *gl = new QHBoxLayout(grupo);
    m_fecha = new EditFecha(grupo);
    m_fecha->setObjectName(QStringLiteral("DateEdit1"));
    gl->addWidget(m_fecha);
    l->addWidget(grupo);
    auto *nota = new QPlainTextEdit(this);
    nota->setObjectName(QStringLiteral("Memo1"));
    nota->setReadOnly(true);
    // A note to read, not a field: Enter after the date goes on to "Imprimir".
    nota->setFocusPolicy(Qt::NoFocus);
    nota->setPlainText(QStringLiteral("   El Programa asume que es cheque cuando en la ficha de  ingreso \n"
                                      "   del empleado se ha colocado el Banco y la Cuenta Bancaria."));
    nota->setMaximumHeight(52);
    l->addWidget(nota);
    // Without denominations the report shows only the net pays: say so and where to set them.
    m_sinDenominaciones = new QLabel(QStringLiteral("No hay billetes ni monedas configurados: el informe muestra sólo el "
                                                    "Líquido$.\nIngréselos en el menú Opciones, \"Configuración de "
                                                    "Billetes y Monedas\"."),
                                     this);
    m_sinDenominaciones->setObjectName(QStringLiteral("LblSinDenominaciones"));
    m_sinDenominaciones->setWordWrap(true);
    l->addWidget(m_sinDenominaciones);
    auto *b = new QHBoxLayout;
    QPushButton *imprimir = boton(this, "BitBtn2", QStringLiteral("&Imprimir"));
    imprimir->setDefault(true);
    QPushButton *excel = boton(this, "SpeedButton1", QStringLiteral("E&xcel"), QStringLiteral("Traspasa a Excel"));
    QPushButton *email = boton(this, "SBtEmail", QStringLiteral("E-&mail"), QStringLiteral("Enviar datos por Email"));
    QPushButton *pagina = boton(this, "SpeedButton2", QStringLiteral("&Página"), QStringLiteral("Configurar página"));
    QPushButton *salir = boton(this, "BitBtn1", QStringLiteral("&Salir"));
    for (QPushButton *x : {imprimir, excel, email, pagina, salir})
        b->addWidget(x);
    l->addLayout(b);
    m_estado = new QStatusBar(this);
    m_estado->setObjectName(QStringLiteral("StatusBar1"));
    m_estado->setSizeGripEnabled(false);
    l->addWidget(m_estado);
    connect(imprimir, &QPushButton::clicked, this, &TFrmdesgloseMonedas::BitBtn2Click);
    connect(excel, &QPushButton::clicked, this, &TFrmdesgloseMonedas::SpeedButton1Click);
    connect(email, &QPushButton::clicked, this, &TFrmdesgloseMonedas::SBtEmailClick);
    connect(pagina, &QPushButton::clicked, this, &TFrmdesgloseMonedas::SpeedButton2Click);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    // The date is set here and again in showEvent, so a dialog reused across periods does not keep
    // an old date.
    m_fecha->setDate(pagos::FechaDesglose(estado::Periodo));
}

// Reset on every show: cash is chosen again, the date follows the current period, and the notice
// about missing denominations is re-read from the data folder, so edits made meanwhile in the
// denomination screen are taken into account.
void TFrmdesgloseMonedas::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_efectivo->setChecked(true);
    m_fecha->setDate(pagos::FechaDesglose(estado::Periodo));
    m_sinDenominaciones->setVisible(pagos::LeeDenominaciones(estado::CarpetaDatos).isEmpty());
}

std::optional<reporte::DocumentoPreparado> TFrmdesgloseMonedas::prepara(bool conCuenta, bool conMargenes)
{
    // The paying date is the period date of the calculation and names the month.
    estado::FechaPeriodo = m_fecha->date();
    const std::optional<nomina::DatosMes> datos = cargaMes();
    if (!datos)
        return std::nullopt;
    // The options are filled from the files on every call, so denominations or margins saved in
    // between take effect on the next output.
    pagos::OpcionesDesglose o;
    o.ConCuentaBancaria = conCuenta;
    o.Denominaciones = pagos::LeeDenominaciones(estado::CarpetaDatos);
    // Margins are applied only when asked for: printing and the workbook ask for them, while the
    // e-mail path does not.
    if (conMargenes)
        o.Margenes = pagos::LeeMargenesDesglose(estado::CarpetaDatos);
    o.Empresa = estado::Empresa;
    // The status-bar text and the wait cursor cover only the breakdown itself and are cleared
    // before any message is shown.
    m_estado->showMessage(QStringLiteral("Procesando Información, por favor espere..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList sinCalculo;
    // The same date is passed explicitly as the paying date of the breakdown.
    auto doc = pagos::DesgloceNuevo(*datos, m_fecha->date(), o, &sinCalculo);
    QApplication::restoreOverrideCursor();
    m_estado->clearMessage();
    nombraRechazados(sinCalculo);
    // Unlike the bank list, this message appears whenever no document came back, even when some
    // workers were rejected.
    if (!doc)
        Mensaje(QStringLiteral("No hay trabajadores en el mes"));
    return doc;
}

// The cheque option includes the workers who have bank accounts; the result always goes to the
// preview here, never straight to the printer.
void TFrmdesgloseMonedas::BitBtn2Click()
{
    if (const auto doc = prepara(m_cheque->isChecked(), true))
        salidas.muestraVista(*doc);
}

void TFrmdesgloseMonedas::SpeedButton1Click()
{
    // The date is stored even when the export then stops at the payment-type check.
    estado::FechaPeriodo = m_fecha->date();
    // Only the cash envelopes go to a workbook.
    if (!m_efectivo->isChecked())
        return;
    // Built as cash only, with margins; `doc` is used by reference inside the writer while
    // GuardaPlanilla runs.
    if (const auto doc = prepara(false, true))
        hoja::GuardaPlanilla(this, QStringLiteral("Desglose de Billetes.xlsx"),
                             [&](const QString &ruta) { reporte::exportaHoja(*doc, ruta); }, eligePlanilla(salidas));
}

// The mailed breakdown respects the payment choice but carries no page margins.
void TFrmdesgloseMonedas::SBtEmailClick()
{
    if (const auto doc = prepara(m_cheque->isChecked(), false))
        pagos::EnviaDesglose(*doc);
}

// Opens page set-up in breakdown mode; its result is not read here because prepara reads the
// margins fresh each time.
void TFrmdesgloseMonedas::SpeedButton2Click()
{
    TFrmConfigPagina v(TFrmConfigPagina::Modo::Desglose, this);
    v.exec();
}

// ------------------------------------------------------------ denominations

TFrmConfDinero::TFrmConfDinero(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmConfDinero"));
    setWindowTitle(QStringLiteral("Desglose de Dinero"));
    auto *l = new QGridLayout(this);
    auto *etiqueta = new QLabel(QStringLiteral("M&onto"), this);
    m_valor = new QLineEdit(this);
    m_valor->setObjectName(QStringLiteral("EdValor"));
    // Accepts at most nine digits, with no sign or separator; an empty field is also accepted, and
    // actualizaBotones then disables Agregar.
    m_valor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_valor));
    etiqueta->setBuddy(m_valor);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("LstBoxDesglose"));
    // The list uses a fixed-width font, so entry texts line up character by character.
    m_lista->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_agregar = boton(this, "BtnAgregar", QStringLiteral("A&gregar"));
    m_modificar = boton(this, "BtnModificar", QStringLiteral("&Modificar"));
    m_eliminar = boton(this, "BtnEliminar", QStringLiteral("&Eliminar"));
    QPushButton *aceptar = boton(this, "BtnAceptar", QStringLiteral("&Aceptar"));
    QPushButton *cancelar = boton(this, "BtnCancelar", QStringLiteral("&Cancelar"));
    QPushButton *ayuda = boton(this, "BtnAyuda", QStringLiteral("A&yuda"));
    aceptar->setDefault(true);
    l->addWidget(etiqueta, 0, 0);
    l->addWidget(m_valor, 0, 1);
    // The list spans rows 1 to 6 under the amount field, and the six buttons fill rows 0 to 5 of
    // column 2.
    l->addWidget(m_lista, 1, 0, 6, 2);
    int fila = 0;
    for (QPushButton *x : {m_agregar, m_modificar, m_eliminar, aceptar, cancelar, ayuda})
        l->addWidget(x, fila++, 2);
    connect(m_agregar, &QPushButton::clicked, this, &TFrmConfDinero::AgregarClick);
    connect(m_modificar, &QPushButton::clicked, this, &TFrmConfDinero::ModificarClick);
    connect(m_eliminar, &QPushButton::clicked, this, &TFrmConfDinero::EliminarClick);
    connect(aceptar, &QPushButton::clicked, this, &TFrmConfDinero::AceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ayuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 325); });
    connect(m_valor, &QLineEdit::textChanged, this, &TFrmConfDinero::actualizaBotones);
    // Enter in the amount adds it, as "A&gregar" does: a list is typed value after value.
    m_valor->setProperty(PropiedadEnterPropio, true);
    m_valor->installEventFilter(this);
    // Picking a row copies its text into the field without commas or spaces, so "20,000" becomes
    // "20000", ready to edit; a row of -1 leaves the field as it is.
    connect(m_lista, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (fila >= 0)
            m_valor->setText(EliminaCaracter(EliminaCaracter(m_lista->item(fila)->text(), QStringLiteral(",")),
                                             QStringLiteral(" ")));
        actualizaBotones();
    });
    // The stored list passes through EditorDenominaciones, so the screen starts from the entries
    // as the editor holds them.
    m_entradas = pagos::EditorDenominaciones(pagos::LeeListaDenominaciones(estado::CarpetaDatos)).entradas();
    muestra();
    // Changes are marked by each successful edit (marca) and cleared on saving (olvida); reject
    // asks puedeDescartar before closing.
    m_cambios = new CambiosPendientes(this);
}

// Cancelar, Esc and the close box all come here through QDialog, so each of them asks before
// unsaved edits are dropped.
void TFrmConfDinero::reject()
{
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

bool TFrmConfDinero::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter is consumed even when Agregar is disabled. An empty amount therefore does nothing,
    // instead of reaching the default Aceptar button and saving.
    if (objeto == m_valor && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (m_agregar->isEnabled())
                AgregarClick();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmConfDinero::muestra(int seleccion)
{
    // Signals are blocked so that clearing and reselecting rows does not fire currentRowChanged,
    // which would overwrite the amount being typed.
    const QSignalBlocker bloqueo(m_lista);
    m_lista->clear();
    m_lista->addItems(m_entradas);
    // A row outside the list, including -1, leaves nothing selected.
    if (seleccion >= 0 && seleccion < m_lista->count())
        m_lista->setCurrentRow(seleccion);
    // Called explicitly because the blocked signals did not update the buttons.
    actualizaBotones();
}

// Agregar needs an amount, Eliminar needs a selected row, and Modificar needs both.
void TFrmConfDinero::actualizaBotones()
{
    const bool hayValor = !m_valor->text().isEmpty();
    const bool hayElegida = m_lista->currentRow() >= 0;
    m_agregar->setEnabled(hayValor);
    m_modificar->setEnabled(hayValor && hayElegida);
    m_eliminar->setEnabled(hayElegida);
}

void TFrmConfDinero::AgregarClick()
{
    pagos::EditorDenominaciones editor(m_entradas);
    // The editor works on a copy of the entries; the screen keeps the result only when the editor
    // reports Hecho, and otherwise shows the editor's message if it has one.
    const auto r = editor.agrega(m_valor->text());
    if (r != pagos::EditorDenominaciones::Resultado::Hecho) {
        const QString m = pagos::EditorDenominaciones::mensaje(r);
        if (!m.isEmpty())
            Mensaje(m);
        return;
    }
    m_entradas = editor.entradas();
    m_cambios->marca();
    // The field is cleared and focused again so the next value can be typed at once; the refreshed
    // list has no selection.
    m_valor->clear();
    m_valor->setFocus();
    muestra();
}

void TFrmConfDinero::ModificarClick()
{
    const int fila = m_lista->currentRow();
    pagos::EditorDenominaciones editor(m_entradas);
    const auto r = editor.modifica(fila, m_valor->text());
    if (r != pagos::EditorDenominaciones::Resultado::Hecho) {
        const QString m = pagos::EditorDenominaciones::mensaje(r);
        if (!m.isEmpty())
            Mensaje(m);
        return;
    }
    m_entradas = editor.entradas();
    m_cambios->marca();
    // The edited entry stays selected at the same row.
    muestra(fila);
}

void TFrmConfDinero::EliminarClick()
{
    const int fila = m_lista->currentRow();
    if (fila < 0)
        return;
    m_entradas.removeAt(fila);
    m_cambios->marca();
    // Selection moves to the same index, or to the new last one: deleting row 4 of 5 selects row 3
    // (min of 4 and 3), and deleting the only entry gives min(0, -1) = -1, so nothing is selected.
    muestra(qMin(fila, int(m_entradas.size()) - 1));
    // Clearing the field fires textChanged, which updates the buttons after the blocked refresh.
    m_valor->clear();
}

void TFrmConfDinero::AceptarClick()
{
    // Saves the entries as they stand, then clears the pending mark before closing.
    pagos::GuardaDenominaciones(estado::CarpetaDatos, m_entradas);
    m_cambios->olvida();
    accept();
}

// ------------------------------------------------------------ cheques

TFrmImpCheques::TFrmImpCheques(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmImpCheques"));
    setWindowTitle(QStringLiteral("Imprimir cheques"));
    resize(560, 420);
    auto *l = new QVBoxLayout(this);
    m_grilla = new QTableWidget(0, 3, this);
    m_grilla->setObjectName(QStringLiteral("DBGrid1"));
    m_grilla->setHorizontalHeaderLabels({QStringLiteral("Rut"), QStringLiteral("Nombre"), QStringLiteral("Sueldo")});
    // Whole rows are selected; a row's selection is what ImprimirCheques reads as "print this
    // cheque".
    m_grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click chooses one row, Ctrl+click adds or drops one, Shift a range (and
    // the same with the arrow keys): a plain click that only added a row left
    // others chosen that the clerk no longer meant.
    m_grilla->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid is read-only; it only shows the month's cheques for choosing.
    m_grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grilla->verticalHeader()->hide();
    m_grilla->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    l->addWidget(m_grilla);
    m_todos = new QCheckBox(QStringLiteral("Marcar Todos"), this);
    m_todos->setObjectName(QStringLiteral("CheckBox1"));
    m_pantalla = new QCheckBox(QStringLiteral("Ver en Pantalla"), this);
    m_pantalla->setObjectName(QStringLiteral("CheckBox4"));
    m_pantalla->setChecked(true);
    auto *fila = new QHBoxLayout;
    fila->addWidget(m_todos);
    fila->addWidget(m_pantalla);
    fila->addStretch(1);
    fila->addWidget(new QLabel(QStringLiteral("Cheques al día: "), this));
    m_fecha = new EditFecha(this);
    m_fecha->setObjectName(QStringLiteral("EdtFecha"));
    fila->addWidget(m_fecha);
    l->addLayout(fila);
    m_orden = new QCheckBox(QStringLiteral("Tachar \"a la Orden de\""), this);
    m_orden->setObjectName(QStringLiteral("CheckBox2"));
    m_portador = new QCheckBox(QStringLiteral("Tachar \"al Portador\""), this);
    m_portador->setObjectName(QStringLiteral("CheckBox3"));
    m_orden->setChecked(true);
    m_portador->setChecked(true);
    auto *tachas = new QHBoxLayout;
    tachas->addWidget(m_orden);
    tachas->addWidget(m_portador);
    tachas->addStretch(1);
    l->addLayout(tachas);
    auto *b = new QHBoxLayout;
    QPushButton *imprimir = boton(this, "BitBtn1", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir Cheques"));
    QPushButton *config = boton(this, "BitBtn2", QStringLiteral("Con&figurar"), QStringLiteral("Configurar impresión de cheques"));
    QPushButton *cerrar = boton(this, "BitBtn3", QStringLiteral("&Cerrar"));
    QPushButton *ayuda = boton(this, "SpeedButton1", QStringLiteral("?"));
    for (QPushButton *x : {imprimir, config, cerrar, ayuda})
        b->addWidget(x);
    l->addLayout(b);
    // `clicked` fires only for the clerk's own click, not when the box is set in code.
    connect(m_todos, &QCheckBox::clicked, this, &TFrmImpCheques::CheckBox1Click);
    connect(imprimir, &QPushButton::clicked, this, &TFrmImpCheques::ImprimirCheques);
    // Calls `configura` at click time, so assigning it on the next lines, or replacing it later,
    // is taken into account.
    connect(config, &QPushButton::clicked, this, [this] { configura(this); });
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ayuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 340); });
    configura = [](QWidget *padre) {
        TFrmConfigCheque c(padre);
        c.exec();
    };

    // When reading fails, the message is shown and the grid is filled from `m_filas` as it stands.
    try {
        m_filas = cheques::LeeCheques(CarpetaMes());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    // Grid row i always matches `m_filas[i]`: sorting is never turned on, and CheckBox1Click and
    // ImprimirCheques both rely on that match.
    m_grilla->setRowCount(int(m_filas.size()));
    for (int i = 0; i < m_filas.size(); ++i) {
        const cheques::ChequeMes &c = m_filas.at(i);
        m_grilla->setItem(i, 0, new QTableWidgetItem(c.Rut));
        m_grilla->setItem(i, 1, new QTableWidgetItem(c.Nombre));
        auto *s = new QTableWidgetItem(monto(c.Sueldo));
        s->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grilla->setItem(i, 2, s);
    }
    m_grilla->setColumnWidth(0, 100);
    // The date follows the current period here and again on every show.
    m_fecha->setDate(pagos::FechaDesglose(estado::Periodo));
}

void TFrmImpCheques::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_fecha->setDate(pagos::FechaDesglose(estado::Periodo));
}

void TFrmImpCheques::CheckBox1Click()
{
    // Unticking clears every selection, and ticking first clears the rows the clerk picked by
    // hand.
    m_grilla->clearSelection();
    if (!m_todos->isChecked())
        return;
    // A net of 0 or less is paid by no cheque.
    QItemSelection seleccion;
    // For example, with nets of 500000, 0 and -1200, only the first row is selected.
    for (int i = 0; i < m_filas.size(); ++i)
        if (m_filas.at(i).Sueldo > 0)
            seleccion.select(m_grilla->model()->index(i, 0), m_grilla->model()->index(i, 2));
    m_grilla->selectionModel()->select(seleccion, QItemSelectionModel::Select);
}

void TFrmImpCheques::ImprimirCheques()
{
    // The selection is read by row index against `m_filas`, so the order follows the grid and not
    // the order of clicking.
    QList<cheques::ChequeMes> elegidos;
    for (int i = 0; i < m_filas.size(); ++i)
        if (m_grilla->selectionModel()->isRowSelected(i, {}))
            elegidos.append(m_filas.at(i));
    if (elegidos.isEmpty()) {
        Mensaje(QStringLiteral("Seleccione por lo menos un trabajador"));
        return;
    }
    QStringList omitidos;
    // ChequesAPagar filters again and names whatever it drops, so rows with a net of 0 or less
    // that were picked by hand are reported and skipped.
    const QList<cheques::ChequeMes> pagar = cheques::ChequesAPagar(elegidos, &omitidos);
    if (!omitidos.isEmpty())
        Mensaje(QStringLiteral("No se imprime cheque para un líquido de 0 o menos:"), omitidos.join(QLatin1Char('\n')));
    if (pagar.isEmpty())
        return;
    // The date is stored in the global before the report is built, and it is also passed to
    // prepara.
    estado::FechaCheque = m_fecha->date();
    cheques::TFrmFormatoCheques reporte;
    // Loads the saved layout into the report before the sizes are checked.
    cheques::AplicaFormatoCheque(reporte);
    // A layout stored before sizes were checked may still hold a 0.
    if (const QString falta = cheques::MedidasChequeInvalidas(reporte.formato.largo, reporte.formato.ancho);
        !falta.isEmpty()) {
        Mensaje(falta, QStringLiteral("Corrija las medidas en \"Configuración de Cheque\"."));
        return;
    }
    // One cheque is added per remaining worker, in grid order.
    for (const cheques::ChequeMes &c : pagar)
        reporte.agrega(c.Nombre, c.Sueldo);
    reporte.tachaOrden = m_orden->isChecked();
    reporte.tachaPortador = m_portador->isChecked();
    const reporte::DocumentoPreparado doc = reporte.prepara(estado::FechaCheque);
    if (m_pantalla->isChecked())
        salidas.muestraVista(doc);
    else
        salidas.imprime(doc);
}

// ------------------------------------------------------------ cheque layout

namespace {
// The file keys, in the same order as the field names in the layout dialog; each one also names
// that field's two spin boxes.
constexpr const char *ClavesCheque[] = {"Monto", "Dia", "Mes", "Ano", "Orden", "Portador", "Nombre", "Mon_Pal", "Mon_Pal2"};
} // namespace

TFrmConfigCheque::TFrmConfigCheque(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmConfigCheque"));
    setWindowTitle(QStringLiteral("Configuración de Cheque"));
    setMinimumWidth(440);
    auto *l = new QVBoxLayout(this);
    auto *medidas = new QGroupBox(QStringLiteral("Medidas del Cheque en cms"), this);
    auto *ml = new QFormLayout(medidas);
    // Size fields go from 0 to 100 cm with two decimals and a 0.1 step.
    const auto cm = [&](const char *nombre) {
        auto *s = new SpinDecimal(medidas);
        s->setObjectName(QString::fromLatin1(nombre));
        s->setDecimals(2);
        s->setRange(0, 100);
        s->setSingleStep(0.1);
        return s;
    };
    m_largo = cm("EdLargo");
    m_ancho = cm("EdAncho");
    ml->addRow(QStringLiteral("Largo"), m_largo);
    ml->addRow(QStringLiteral("Ancho"), m_ancho);
    l->addWidget(medidas);
    auto *posiciones = new QGroupBox(QStringLiteral("Posiciones de los campos"), this);
    auto *pl = new QGridLayout(posiciones);
    pl->addWidget(new QLabel(QStringLiteral("Fila"), posiciones), 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("Columna"), posiciones), 0, 2);
    // In the order of ItemCheque, as the file's keys.
    const QString nombres[] = {QStringLiteral("Monto"),
                               QStringLiteral("Día"),
                               QStringLiteral("Mes"),
                               QStringLiteral("Año"),
                               QStringLiteral("Tachado a la Orden de"),
                               QStringLiteral("Tachado al Portador"),
                               QStringLiteral("Nombre"),
                               QStringLiteral("Monto en Palabras"),
                               QStringLiteral("Monto en Palabras 2° Línea")};
    // Nine fields, one for each key and name above; rows go from 0 to 100 and columns from 0 to
    // 200 in the on-screen unit.
    for (int i = 0; i < 9; ++i) {
        auto *f = new SpinEntero(posiciones);
        f->setObjectName(QStringLiteral("SpnFila_") + QLatin1String(ClavesCheque[i]));
        f->setAccessibleName(QStringLiteral("Fila de ") + nombres[i]);
        f->setRange(0, 100);
        auto *c = new SpinEntero(posiciones);
        c->setObjectName(QStringLiteral("SpnColumna_") + QLatin1String(ClavesCheque[i]));
        c->setAccessibleName(QStringLiteral("Columna de ") + nombres[i]);
        c->setRange(0, 200);
        pl->addWidget(new QLabel(nombres[i], posiciones), i + 1, 0);
        pl->addWidget(f, i + 1, 1);
        pl->addWidget(c, i + 1, 2);
        m_filas << f;
        m_columnas << c;
    }
    l->addWidget(posiciones);
    auto *b = new QDialogButtonBox(this);
    QPushButton *ok = b->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnAceptar"));
    ok->setDefault(true);
    QPushButton *no = b->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    no->setObjectName(QStringLiteral("BtnCancelar"));
    QPushButton *ayuda = b->addButton(QStringLiteral("A&yuda"), QDialogButtonBox::HelpRole);
    ayuda->setObjectName(QStringLiteral("BtnAyuda"));
    connect(ok, &QPushButton::clicked, this, &TFrmConfigCheque::AceptarClick);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    connect(ayuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 345); });
    l->addWidget(b);
    // The saved layout is loaded before the change tracker exists; showEvent loads it again and
    // clears the tracker.
    carga();
    m_cambios = new CambiosPendientes(this);
}

void TFrmConfigCheque::showEvent(QShowEvent *e)
{
    // Reloading on each show drops edits left by an earlier cancelled opening.
    QDialog::showEvent(e);
    carga();
    // The stored layout just shown is no change of the clerk's.
    m_cambios->olvida();
}

void TFrmConfigCheque::reject()
{
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmConfigCheque::carga()
{
    // Positions show as a quarter of the layout's pixels, sizes in centimetres.
    const FormatoCheque f = EmpresaCfg(CarpetaEmpresa()).cheques(400);
    // Sizes are divided by 10 and positions by 4 here, and AceptarClick multiplies by the same
    // factors, so a row of 12 shown is stored as 48.
    m_largo->setValue(f.largo / 10);
    m_ancho->setValue(f.ancho / 10);
    for (int i = 0; i < 9; ++i) {
        m_filas[i]->setValue(f.posiciones[size_t(i)].fila / 4);
        m_columnas[i]->setValue(f.posiciones[size_t(i)].columna / 4);
    }
}

void TFrmConfigCheque::AceptarClick()
{
    // Stops here when the dialog's spin fields fail CompruebaCamposGiratorios.
    if (!CompruebaCamposGiratorios(this))
        return;
    FormatoCheque f;
    f.largo = m_largo->value() * 10;
    f.ancho = m_ancho->value() * 10;
    // Sizes are checked before anything is written, so a bad size saves nothing.
    if (const QString falta = cheques::MedidasChequeInvalidas(f.largo, f.ancho); !falta.isEmpty()) {
        Mensaje(falta);
        (f.largo > 0 ? m_ancho : m_largo)->setFocus();
        return;
    }
    for (int i = 0; i < 9; ++i)
        f.posiciones[size_t(i)] = {m_filas[i]->value() * 4, m_columnas[i]->value() * 4};
    // The layout is written to the company configuration, and the pending mark is cleared before
    // closing.
    EmpresaCfg(CarpetaEmpresa()).fijaCheques(f);
    m_cambios->olvida();
    accept();
}

// ------------------------------------------------------------ overdraft removal

TFrmElimSobreGiro::TFrmElimSobreGiro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmElimSobreGiro"));
    setWindowTitle(QStringLiteral("Eliminar Sobregiro mes de...."));
    setMinimumWidth(380);
    auto *l = new QVBoxLayout(this);
    // The title names the month before the current period, the month whose overdraft is removed.
    auto *titulo = new QLabel(pagos::NombreMesAnterior(estado::Periodo), this);
    titulo->setObjectName(QStringLiteral("LblMes"));
    QFont fuente = titulo->font();
    fuente.setBold(true);
    fuente.setPointSizeF(fuente.pointSizeF() * 1.4);
    titulo->setFont(fuente);
    titulo->setAlignment(Qt::AlignCenter);
    l->addWidget(titulo);
    auto *f = new QFormLayout;
    m_rut = new QComboBox(this);
    m_rut->setObjectName(QStringLiteral("CBxRut"));
    // The clerk may type a RUT that is not in the list; NoInsert keeps typed text out of the list.
    m_rut->setEditable(true);
    m_rut->setInsertPolicy(QComboBox::NoInsert);
    // The workers who carry an overdraft: sections named by a RUT, as the
    // run writes them; the file's records of removals, or any other
    // section, name none.
    for (const QString &seccion : SobregiroCfg(CarpetaEmpresa()).trabajadores())
        if (pagos::EsSeccionTrabajador(seccion))
            m_rut->addItem(seccion);
    // Starts empty, so pressing Aceptar without choosing anything meets the empty check.
    m_rut->setCurrentIndex(-1);
    f->addRow(QStringLiteral("Rut Trabajador"), m_rut);
    l->addLayout(f);
    auto *b = new QDialogButtonBox(this);
    QPushButton *ok = b->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnAceptar"));
    QPushButton *no = b->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    no->setObjectName(QStringLiteral("BtnCancelar"));
    connect(ok, &QPushButton::clicked, this, &TFrmElimSobreGiro::AceptarClick);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    l->addWidget(b);
}

void TFrmElimSobreGiro::AceptarClick()
{
    // No worker chosen or typed: there is nothing to delete, so nothing to
    // confirm.
    if (m_rut->currentText().trimmed().isEmpty()) {
        Mensaje(QStringLiteral("El R.U.T. es incorrecto"));
        m_rut->setFocus();
        return;
    }
    // The clerk has just asked for it: Enter goes on. A removal is not undone
    // (the month's slips printed again keep it), so Esc and the close box
    // cancel.
    if (PreguntaConBotones(QStringLiteral("¡Eliminar!"), QStringLiteral("¿Seguro de Eliminar Sobregiro?"),
                           QStringLiteral("&Aceptar"), QStringLiteral("&Cancelar"), IdNo)
        != IdYes)
        return;
    // EliminaSobregiro checks the RUT itself, so text typed by hand is validated there.
    switch (pagos::EliminaSobregiro(CarpetaEmpresa(), estado::Periodo, m_rut->currentText())) {
    // The only outcome that keeps the dialog open, with focus back on the RUT for correction.
    case pagos::ResultadoSobregiro::RutInvalido:
        Mensaje(QStringLiteral("El R.U.T. es incorrecto"));
        m_rut->setFocus();
        return;
    case pagos::ResultadoSobregiro::Eliminado:
        Mensaje(QStringLiteral("Sobregiro correctamente eliminado"));
        // The working month's pay no longer deducts it.
        finiquitos::DiceFiniquitosPorGuardar(m_rut->currentText());
        break;
    case pagos::ResultadoSobregiro::SinSobregiro:
        Mensaje(QStringLiteral("Este trabajador no tiene sobregiro este mes"));
        break;
    case pagos::ResultadoSobregiro::MesCerrado:
        // Fills in the current month's name in lower case, the period's year, and the previous
        // month's name.
        Mensaje(QStringLiteral("El mes de %1 de %2 está cerrado: su remuneración ya descontó el sobregiro de %3, que no se "
                               "eliminó.")
                    .arg(NombreMes(estado::Periodo.Mes).toLower(), estado::Periodo.Ano,
                         pagos::NombreMesAnterior(estado::Periodo).toLower()));
        break;
    }
    // Every other outcome closes the dialog after its message.
    accept();
}
