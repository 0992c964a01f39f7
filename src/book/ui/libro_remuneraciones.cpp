/*
 * Runs the remuneration book's print dialog and the folio dialog it opens. TFrmImprLibroRem reads
 * the print option, paper size, left margin and book date. Each action loads the book through
 * preparaLibro under the section captured when the dialog was built. The book then goes to a
 * preview (Oficio, Carta or two sheets), to a workbook or to mail. Option 2 opens Tfrmfolea
 * instead, which reads a folio range, margins and a size and sends numbered pages to a replaceable
 * printer function. Each action first copies the date field into estado::FechaPeriodo, and done()
 * saves the margin on every close.
 */
#include "book/ui/libro_remuneraciones.h"

#include "book/planilla_libro.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "core/ui/ayuda.h"
#include "core/ui/campos_numericos.h"
#include "masterdata/parametros_mes.h"
#include "platform/db/consulta.h"
#include "platform/report/ui/impresion.h"
#include "platform/report/ui/print_preview.h"
#include "platform/sheet/ui/entrega_planilla.h"
#include "platform/widgets/cursor_espera.h"
#include "platform/widgets/edit_fecha.h"
#include "platform/widgets/spin_numero.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A function-local static, so the viewer outlives every dialog and fijaVisor can replace it for
// all of them; it starts as the modal preview.
TFrmImprLibroRem::Visor &visor()
{
    static TFrmImprLibroRem::Visor v = [](const reporte::DocumentoPreparado &d, QWidget *padre) {
        TFrmPrintPreview::muestraModal(d, padre);
    };
    return v;
}

// A function-local static shared by every folio dialog; it starts as the printer dialog and
// fijaImpresora replaces it.
Tfrmfolea::Impresora &impresora()
{
    static Tfrmfolea::Impresora i = [](reporte::FuentePaginas &f, QWidget *padre) {
        return reporte::imprimeConDialogo(f, padre);
    };
    return i;
}

// While a book, workbook or mail is prepared the dialog takes no input. Its
// controls are disabled one by one rather than the dialog itself, so that a
// message box raised meanwhile stays usable. The wait cursor is up only
// while the book is computed and laid out: the messages, the save dialog and
// the hand-off to the spreadsheet or mail program come with the arrow.
class Ocupado {
public:
    // Only direct children that are enabled now are disabled and recorded. A control that was
    // already disabled stays disabled on restore, such as the sizes under option 2. Child windows
    // are skipped.
    explicit Ocupado(QWidget *w)
    {
        for (QWidget *hijo : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!hijo->isWindow() && hijo->isEnabled()) {
                hijo->setEnabled(false);
                m_controles.append(hijo);
            }
    }
    ~Ocupado()
    {
        // QPointer turns null if a control was deleted meanwhile, so only the controls that still
        // exist are re-enabled.
        for (QWidget *hijo : m_controles)
            if (hijo)
                hijo->setEnabled(true);
    }
    // A copy would restore the same controls twice, at the wrong moment.
    Ocupado(const Ocupado &) = delete;
    Ocupado &operator=(const Ocupado &) = delete;

private:
    QList<QPointer<QWidget>> m_controles;
};

// A long run of the book (computing the month, writing the mail's
// workbook) under the wait cursor; a failure's message comes after it, with
// the arrow back.
void conEspera(const std::function<void()> &trabajo)
{
    // The cursor lasts as long as `espera`. This wrapper is handed to CargaLibro and
    // EnviaLibroPorCorreo to run their long part.
    const CursorEspera espera;
    trabajo();
}

QRadioButton *radio(QWidget *padre, const QString &nombre, const QString &texto)
{
    auto *r = new QRadioButton(texto, padre);
    r->setObjectName(nombre);
    return r;
}

QPushButton *boton(QWidget *padre, const QString &nombre, const QString &texto)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Without auto-default a focused button does not become the dialog's default, so Enter in a
    // field does not press it.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ------------------------------------------------------------------ dialog

void TFrmImprLibroRem::fijaVisor(Visor v)
{
    // An empty function brings back the default, so visor() never holds an empty std::function,
    // which would throw bad_function_call when called.
    visor() = v ? std::move(v) : [](const reporte::DocumentoPreparado &d, QWidget *padre) {
        TFrmPrintPreview::muestraModal(d, padre);
    };
}

// m_seccion copies the shared section once, so the clear after each preview does not change later
// books from this dialog.
TFrmImprLibroRem::TFrmImprLibroRem(QWidget *parent) : QDialog(parent), m_seccion(estado::SeccionElegida)
{
    setObjectName(QStringLiteral("FrmImprLibroRem"));
    setWindowTitle(QStringLiteral("Libro de Remuneraciones"));

    auto *grupoOpciones = new QGroupBox(QStringLiteral("Opciones de Impresión"), this);
    grupoOpciones->setObjectName(QStringLiteral("rglibro"));
    rglibro = new QButtonGroup(this);
    auto *capaOpciones = new QVBoxLayout(grupoOpciones);
    const QStringList items{QStringLiteral("Imprimir el &Libro Completo "),
                            QStringLiteral("Imprimir solamente &Detalle en Hoja Carta."),
                            QStringLiteral("Imprimir Encabezados para S.I.I.")};
    for (int i = 0; i < items.size(); ++i) {
        QRadioButton *r = radio(grupoOpciones, QStringLiteral("rglibro%1").arg(i), items[i]);
        // Ids 0, 1 and 2 are the values opcion() returns and that rglibroClick and btnhelpClick
        // compare against.
        rglibro->addButton(r, i);
        capaOpciones->addWidget(r);
    }
    rglibro->button(0)->setChecked(true);

    auto *grupoTamano = new QGroupBox(this);
    auto *capaTamano = new QVBoxLayout(grupoTamano);
    rbunapagina = radio(grupoTamano, QStringLiteral("rbunapagina"), QStringLiteral("Tamaño Oficio"));
    RdBttnCarta = radio(grupoTamano, QStringLiteral("RdBttnCarta"), QStringLiteral("Tamaño Carta"));
    rbtrespagina = radio(grupoTamano, QStringLiteral("rbtrespagina"), QStringLiteral("Libro en Dos Hojas"));
    for (QRadioButton *r : {rbunapagina, RdBttnCarta, rbtrespagina})
        capaTamano->addWidget(r);
    rbunapagina->setChecked(true);

    auto *grupoMargen = new QGroupBox(QStringLiteral("Margén Izquierdo"), this);
    RxSpndtMargen = new SpinEntero(grupoMargen);
    RxSpndtMargen->setObjectName(QStringLiteral("RxSpndtMargen"));
    RxSpndtMargen->setAccessibleName(QStringLiteral("Margen Izquierdo"));
    RxSpndtMargen->setRange(0, 100);
    RxSpndtMargen->setToolTip(QStringLiteral("Si la Impresión sale corrida Rectifique \nel margén Izquierdo en esta Ventana"));
    // The margin starts from the stored configuration and is written back in done().
    RxSpndtMargen->setValue(ProgramaCfg().paginaMargenIzqLibro());
    auto *nota = new QLabel(QStringLiteral("Si la Impresión sale corrida, Rectifique el margen \nIzquierdo en esta Ventana"),
                            grupoMargen);
    nota->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
    auto *capaMargen = new QHBoxLayout(grupoMargen);
    capaMargen->addWidget(RxSpndtMargen);
    capaMargen->addWidget(nota, 1);

    EdtFecha = new EditFecha(this);
    EdtFecha->setObjectName(QStringLiteral("EdtFecha"));
    // `FormShow`: the working month's book date.
    EdtFecha->setDate(libro::FechaLibro(estado::Periodo));

    BtnImprimir = boton(this, QStringLiteral("BtnImprimir"), QStringLiteral("&Ver Planilla"));
    BtnAyuda = boton(this, QStringLiteral("BtnAyuda"), QStringLiteral("&Ayuda"));
    btncancel = boton(this, QStringLiteral("btncancel"), QStringLiteral("&Cancelar"));
    BitBtn1 = boton(this, QStringLiteral("BitBtn1"), QString());
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BitBtn1->setToolTip(QStringLiteral("Planilla de cálculo"));
    BitBtn2 = boton(this, QStringLiteral("BitBtn2"), QString());
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    BitBtn2->setToolTip(QStringLiteral("Correo electrónico"));

    auto *fecha = new QHBoxLayout;
    fecha->addWidget(new QLabel(QStringLiteral("Libro de Remuneraciones al.:"), this));
    fecha->addWidget(EdtFecha);
    fecha->addStretch(1);
    fecha->addWidget(BitBtn1);
    fecha->addWidget(BitBtn2);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BtnImprimir);
    botones->addWidget(BtnAyuda);
    botones->addWidget(btncancel);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(grupoOpciones, 1);
    arriba->addWidget(grupoTamano);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(grupoMargen);
    todo->addLayout(fecha);
    todo->addLayout(botones);

    connect(rglibro, &QButtonGroup::idClicked, this, &TFrmImprLibroRem::rglibroClick);
    // The "Ver Planilla" button runs btnhelpClick, which lays out and previews the book.
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmImprLibroRem::btnhelpClick);
    connect(BtnAyuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 190); });
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmImprLibroRem::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmImprLibroRem::BitBtn2Click);
}

int TFrmImprLibroRem::opcion() const { return rglibro->checkedId(); }

void TFrmImprLibroRem::fijaOpcion(int o)
{
    // An id with no button gives null and nothing changes. rglibroClick is called by hand because
    // setChecked does not emit idClicked.
    if (QAbstractButton *b = rglibro->button(o)) {
        b->setChecked(true);
        rglibroClick();
    }
}

void TFrmImprLibroRem::rglibroClick()
{
    // The folio pages (option 2) have no paper size and no export, so all five controls follow the
    // option: fijaOpcion(2) disables them and fijaOpcion(0) enables them again.
    const bool libro = opcion() != 2;
    for (QWidget *w : std::initializer_list<QWidget *>{rbunapagina, RdBttnCarta, rbtrespagina, BitBtn1, BitBtn2})
        w->setEnabled(libro);
}

std::optional<libro::Libro> TFrmImprLibroRem::preparaLibro()
{
    // The shared period date follows the date field before the book is loaded.
    estado::FechaPeriodo = EdtFecha->date();
    AvisaTablaImpuestoVacia();
    // CargaLibro gets the date, the captured section and conEspera for its long part. An empty
    // optional means no book, and every caller then returns without output.
    std::optional<libro::Libro> l = libro::CargaLibro(EdtFecha->date(), m_seccion, conEspera);
    // A negative net prints beside the others: said once, before the book.
    if (l) {
        const QString aviso = libro::AvisoLiquidosNegativos(*l);
        if (!aviso.isEmpty())
            Aviso(aviso);
    }
    return l;
}

void TFrmImprLibroRem::btnhelpClick()
{
    // Nothing happens without an active company.
    if (!HayEmpresaActiva())
        return;
    estado::FechaPeriodo = EdtFecha->date();
    // The folio dialog has its own margins, so the margin check below is skipped for option 2.
    if (opcion() == 2) {
        Tfrmfolea folios(this);
        folios.exec();
        return;
    }
    if (!CompruebaCampoNumerico(RxSpndtMargen))
        return;
    // A margin the paper cannot hold would push the columns off it.
    const libro::TamanoFolio tamano = RdBttnCarta->isChecked()    ? libro::TamanoFolio::Carta
                                      : rbtrespagina->isChecked() ? libro::TamanoFolio::DosHojas
                                                                  : libro::TamanoFolio::Oficio;
    const QString rechazo = libro::RechazoMargenLibro(tamano, RxSpndtMargen->value());
    if (!rechazo.isEmpty()) {
        MensajeError(rechazo);
        RxSpndtMargen->setFocus();
        return;
    }
    // `documento` is declared outside the block so that controls are re-enabled and the wait
    // cursor ends before the preview opens.
    reporte::DocumentoPreparado documento;
    {
        Ocupado ocupado(this);
        const std::optional<libro::Libro> l = preparaLibro();
        if (!l)
            return;
        const CursorEspera espera;
        libro::OpcionesImpresion o;
        // Only option 0 prints the headings; option 1 prints the rows alone.
        o.conEncabezado = opcion() == 0;
        o.margenIzquierdo = RxSpndtMargen->value();
        o.empresa = estado::Empresa;
        if (RdBttnCarta->isChecked())
            documento = libro::ReporteLibroCarta(*l, o);
        else if (rbtrespagina->isChecked())
            documento = libro::ReporteLibroDosHojas(*l, o);
        else
            documento = libro::ReporteLibroOficio(*l, o);
    }
    // A book without rows has no page to show.
    if (documento.cantidadPaginas() > 0)
        visor()(documento, this);
    // Closing a book gives the next report of any kind all sections.
    estado::SeccionElegida.clear();
}

void TFrmImprLibroRem::BitBtn1Click()
{
    // The same date assignment is repeated inside preparaLibro.
    estado::FechaPeriodo = EdtFecha->date();
    {
        Ocupado ocupado(this);
        const std::optional<libro::Libro> l = preparaLibro();
        if (!l)
            return;
        // EntregaPlanilla offers "Libro.xlsx" as the name; the callback writes the loaded book to
        // whatever path it receives.
        hoja::EntregaPlanilla(this, QStringLiteral("Libro.xlsx"), [&](const QString &ruta) {
            libro::EscribePlanillaLibro(*l, estado::Empresa, ruta);
        });
    }
    // The dialog closes only after a book was loaded. If loading fails, the early return leaves it
    // open.
    close();
}

void TFrmImprLibroRem::BitBtn2Click()
{
    {
        Ocupado ocupado(this);
        const std::optional<libro::Libro> l = preparaLibro();
        if (!l)
            return;
        libro::EnviaLibroPorCorreo(*l, estado::Empresa, conEspera);
    }
    // As with the workbook, a failed load returns before this close.
    close();
}

void TFrmImprLibroRem::done(int resultado)
{
    // The dialog closes even when the margin cannot be written (a full disk,
    // a read-only folder, the file held by another workstation) or what was
    // typed cannot be read: the clerk is told, and the next book starts from
    // the margin stored before.
    const NumeroLeido margen = RxSpndtMargen->lectura();
    // A database error while saving is reported the same way as an unreadable number.
    try {
        if (margen.valido())
            ProgramaCfg().fijaPaginaMargenIzqLibro(int(margen.valor));
        else
            MensajeError(QStringLiteral("No se guardó el margen izquierdo del libro."), margen.motivo);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QStringLiteral("No se guardó el margen izquierdo del libro."), e.texto);
    }
    // QDialog::done is always reached, so no margin failure keeps the dialog open.
    QDialog::done(resultado);
}

// ------------------------------------------------------------------ folios

void Tfrmfolea::fijaImpresora(Impresora i)
{
    // An empty function restores the printer dialog, so impresora() is never empty when called.
    impresora() = i ? std::move(i) : [](reporte::FuentePaginas &f, QWidget *padre) {
        return reporte::imprimeConDialogo(f, padre);
    };
}

Tfrmfolea::Tfrmfolea(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frmfolea"));
    setWindowTitle(QStringLiteral("Impresion de Folio para S.I.I."));

    auto *empresa = new QGroupBox(QStringLiteral("Datos de la Empresa"), this);
    auto *capaEmpresa = new QFormLayout(empresa);
    // The company data is read once at construction. RUTs go through RutConGuion and every value
    // is trimmed before it is shown.
    const DatosEmpresaActiva &e = estado::Empresa;
    const QList<QPair<QString, QString>> datos{{QStringLiteral("Nombre"), e.NombreEmpresa},
                                               {QStringLiteral("R.U.T."), RutConGuion(e.RutEmpresa)},
                                               {QStringLiteral("Dirección"), e.Direccion},
                                               {QStringLiteral("Giro"), e.Actividad},
                                               {QStringLiteral("Ciudad"), e.Ciudad},
                                               {QStringLiteral("RUT Rep. Legal"), RutConGuion(e.RutRepLegal)},
                                               {QStringLiteral("Rep. Legal"), e.RepLegal}};
    for (const auto &[rotulo, valor] : datos)
        capaEmpresa->addRow(rotulo + QStringLiteral(" :"), new QLabel(valor.trimmed(), empresa));

    auto *margenes = new QGroupBox(QStringLiteral("Márgenes..."), this);
    auto *capaMargenes = new QFormLayout(margenes);
    // Each margin accepts 0 to 999 with one decimal and starts at 1.0. btnimprimirClick passes
    // them as left, top, right, bottom.
    const auto margen = [&](const QString &nombre, const QString &rotulo) {
        auto *m = new SpinDecimal(margenes);
        m->setObjectName(nombre);
        m->setDecimals(1);
        m->setRange(0, 999);
        m->setValue(1.0);
        m->setAlignment(Qt::AlignRight);
        capaMargenes->addRow(rotulo, m);
        return m;
    };
    EdtArriba = margen(QStringLiteral("EdtArriba"), QStringLiteral("Arriba"));
    EdtAbajo = margen(QStringLiteral("EdtAbajo"), QStringLiteral("Abajo"));
    EdtIzquierda = margen(QStringLiteral("EdtIzquierda"), QStringLiteral("Izquierda"));
    EdtDerecha = margen(QStringLiteral("EdtDerecha"), QStringLiteral("Derecha"));

    auto *tamano = new QGroupBox(QStringLiteral("Foliar Libro Tamaño..."), this);
    tamano->setObjectName(QStringLiteral("RadioGroup1"));
    auto *capaTamano = new QVBoxLayout(tamano);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList tamanos{QStringLiteral("Carta"), QStringLiteral("Oficio"), QStringLiteral("2 Hojas")};
    // Here id 0 is Carta, 1 Oficio and 2 DosHojas, an order that differs from the book dialog's
    // size radios; btnimprimirClick maps the ids back.
    for (int i = 0; i < tamanos.size(); ++i) {
        QRadioButton *r = radio(tamano, QStringLiteral("RadioGroup1_%1").arg(i), tamanos[i]);
        RadioGroup1->addButton(r, i);
        capaTamano->addWidget(r);
    }
    RadioGroup1->button(0)->setChecked(true);

    auto *folios = new QGroupBox(QStringLiteral("Folios"), this);
    auto *capaFolios = new QFormLayout(folios);
    // Digits and "." only; the number is read as the amount fields read it,
    // so "1.000" is folio 1000 and "2.9" is refused.
    auto *validador = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    // Both fields start at "0", which btnimprimirClick treats as nothing to print.
    Edit1 = new QLineEdit(QStringLiteral("0"), folios);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(QStringLiteral("0"), folios);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    for (QLineEdit *l : {Edit1, Edit2})
        l->setValidator(validador);
    capaFolios->addRow(QStringLiteral("Desde:"), Edit1);
    capaFolios->addRow(QStringLiteral("Hasta:"), Edit2);

    btnimprimir = boton(this, QStringLiteral("btnimprimir"), QStringLiteral("&Imprimir"));
    // As the default button, Enter anywhere in the dialog prints.
    btnimprimir->setDefault(true);
    btncerrar = boton(this, QStringLiteral("btncerrar"), QStringLiteral("&Cerrar"));

    auto *rejilla = new QGridLayout(this);
    rejilla->addWidget(empresa, 0, 0, 1, 2);
    rejilla->addWidget(margenes, 1, 0);
    rejilla->addWidget(tamano, 1, 1);
    rejilla->addWidget(folios, 2, 0);
    auto *botones = new QHBoxLayout;
    botones->addWidget(btnimprimir);
    botones->addWidget(btncerrar);
    rejilla->addLayout(botones, 2, 1);

    connect(btnimprimir, &QPushButton::clicked, this, &Tfrmfolea::btnimprimirClick);
    connect(btncerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmfolea::btnimprimirClick()
{
    // The spin fields of this dialog are checked before the folio fields are read.
    if (!CompruebaCamposGiratorios(this))
        return;
    // A folio field left empty or at 0 prints nothing, without a word.
    const auto folio = [](QLineEdit *campo, const QString &nombre, int &numero) {
        // Reads the field with no decimals and refuses anything above 999999999, which keeps the
        // later int cast in range. An error shows its reason and focuses the field.
        constexpr double mayor = 999999999;
        const NumeroLeido l = LeeNumeroTecleado(campo->text(), FormaNumero{nombre, 0, false, false});
        QString motivo = l.motivo;
        if (l.valido() && l.valor > mayor)
            motivo = QStringLiteral("El folio \"%1\" no puede ser mayor que %2.").arg(nombre, TextoNumeroCampo(mayor, {}));
        if (!motivo.isEmpty()) {
            MensajeError(motivo);
            EnfocaCampo(campo);
            return false;
        }
        // A reading that is neither valid nor has a reason gives folio 0.
        numero = l.valido() ? int(l.valor) : 0;
        return true;
    };
    int desde = 0, hasta = 0;
    // Thanks to ||, an error in Desde stops before Hasta is read.
    if (!folio(Edit1, QStringLiteral("Desde"), desde) || !folio(Edit2, QStringLiteral("Hasta"), hasta))
        return;
    if (desde == 0 || hasta == 0)
        return;
    if (hasta < desde) {
        Mensaje(QStringLiteral("Señor Usuario Folio Desde no puede ser mayor que Folio Hasta"));
        return;
    }
    // A mistyped "Hasta" must not send a ream of sheets to the printer: a
    // long range is confirmed, and one no book needs at once is refused.
    const qint64 cantidad = qint64(hasta) - desde + 1;
    if (cantidad > FoliosMaximo) {
        Mensaje(QStringLiteral("Señor Usuario no se pueden imprimir más de %1 folios de una vez")
                    .arg(FoliosMaximo),
                QStringLiteral("Revise los folios Desde y Hasta."));
        Edit2->setFocus();
        return;
    }
    if (cantidad > FoliosSinPreguntar
        && Confirma(QStringLiteral("Se imprimirán %1 folios (del %2 al %3).").arg(cantidad).arg(desde).arg(hasta),
                    QStringLiteral("¿Desea continuar?")) != IdOk) {
        Edit2->setFocus();
        return;
    }
    Mensaje(QStringLiteral("Señor Usuario por favor prepare la impresora"));
    // Id 0, or no checked button (-1), gives Carta.
    const auto tamano = RadioGroup1->checkedId() == 1   ? libro::TamanoFolio::Oficio
                        : RadioGroup1->checkedId() == 2 ? libro::TamanoFolio::DosHojas
                                                        : libro::TamanoFolio::Carta;
    const reporte::Margenes m{EdtIzquierda->value(), EdtArriba->value(), EdtDerecha->value(), EdtAbajo->value()};
    // PaginasFolios returns a shared page source that the printer function receives by reference.
    // Whether anything printed is not checked here.
    const std::shared_ptr<reporte::FuentePaginas> paginas =
        libro::PaginasFolios(tamano, desde, hasta, m, estado::Empresa);
    impresora()(*paginas, this);
}
