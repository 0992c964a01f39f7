/*
 * Builds and runs the employee editing dialog: four tab pages of named fields, filled from a
 * stored personnel row or, for a new worker, from the month's fixed parameters, and saved through
 * personal::GrabaPersonal. Every field is found again by its object name (hijo, findChild), so the
 * names given at construction tie building, loading, the field rules and valores() together.
 * fijaRut must run before carga(), which reads the RUT to tell a new worker from a stored one.
 * FormActivate re-enables controls on each activation while m_activando silences the exit
 * handlers, and a snapshot taken after loading lets reject() warn about unsaved changes.
 */
#include "masterdata/ui/editor_personal.h"

#include "core/ui/ayuda.h"
#include "core/aritmetica_pago.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/fotos.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/textos.h"
#include "core/ui/ayuda.h"
#include "masterdata/afp_isapre.h"
#include "masterdata/secciones.h"
#include "masterdata/ui/afp_isapre_ventanas.h"
#include "masterdata/ui/ayuda_colacion.h"
#include "masterdata/ui/calcula_sueldo_bruto.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/ui/hoja_vida_ventana.h"
#include "masterdata/ui/secciones_ventanas.h"
#include "payroll/rut_empleado.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/widgets/edit_mascara.h"
#include "platform/widgets/edit_monto.h"
#include "platform/widgets/enter_como_tab.h"
#include "platform/widgets/ventanas.h"

#include <QButtonGroup>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The note beside a RUT whose check digit does not match. It keeps its room
// hidden, so that no field moves when it shows.
QLabel *avisoRutIncorrecto(const QString &nombre, QWidget *padre)
{
    auto *l = new QLabel(QStringLiteral("El R.U.T. es incorrecto"), padre);
    l->setObjectName(nombre);
    l->setStyleSheet(QStringLiteral("color: red"));
    QSizePolicy sitio = l->sizePolicy();
    // Without retained size the hidden label gives up its grid cells, and showing it would push
    // the RUT row's neighbours aside.
    sitio.setRetainSizeWhenHidden(true);
    l->setSizePolicy(sitio);
    l->hide();
    return l;
}

template <class T = QLineEdit>
T *hijo(const QObject *ventana, const char *nombre)
{
    // Searches every descendant, not just direct children, so a field nested in a group box on any
    // page is found by name alone; the default type fits the many line edits.
    return ventana->findChild<T *>(QString::fromLatin1(nombre));
}

// A stored number as the field shows it; a column left empty shows 0.
QString textoGuardado(const char *control, const QVariant &v)
{
    // The control's name selects that field's own display form; a null column such as an empty
    // PER_SUELDO shows as the field's text for 0 rather than as a blank field.
    return personal::TextoCampo(QString::fromLatin1(control), v.isNull() ? 0.0 : v.toDouble());
}

QString fechaTexto(const QVariant &v)
{
    // Only the first ten characters are read, so a stored value that carries a time after its date
    // still parses as an ISO date; an unparsable value gives an empty field, not an invalid date.
    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate fechaCampo(const QLineEdit *e)
{
    // Read in the day/month/year order the mask shows; a mask not fully typed, or holding only its
    // literals, gives a null QDate, which every caller treats as no date.
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// A number of the month's parameters (stored with a decimal point) as the
// field shows it; a text that is not a number is shown as stored.
QString textoDelMes(const char *control, const QString &guardado)
{
    bool ok = false;
    const double v = guardado.trimmed().toDouble(&ok);
    return ok ? personal::TextoCampo(QString::fromLatin1(control), v) : guardado;
}

// What a number field holds, read as the save reads it; 0 when it cannot
// be read (the save then refuses it by name).
double numeroCampo(const QLineEdit *e)
{
    // Uses the same reading and form as the save, so a number this rule accepts is the number that
    // will be stored.
    const NumeroLeido l = LeeNumeroTecleado(e->text(), personal::FormaCampo(e->objectName()));
    return l.valido() ? l.valor : 0.0;
}

} // namespace

// One hook shared by every editor, reached by reference; it starts empty and SpeedButton5Click
// calls it only when something has set it.
std::function<void(QWidget *, const QString &, int, const QString &)> &TFormaEdPersonal::abreCodigosPreviRed = *new std::function<
    void(QWidget *, const QString &, int, const QString &)>();

// ------------------------------------------------------------ construction

QLineEdit *TFormaEdPersonal::texto(const QString &nombre, int largo, bool mayusculas)
{
    // Builds a named line edit; largo 0 keeps Qt's default length limit.
    auto *e = new QLineEdit(this);
    e->setObjectName(nombre);
    if (largo > 0)
        e->setMaxLength(largo);
    if (mayusculas)
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            if (t != t.toUpper()) {
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            }
        });
    return e;
}

QLineEdit *TFormaEdPersonal::monto(const QString &nombre, int largo)
{
    // Typed, read and shown in the field's one form: the save reads it with
    // the same form, so what the field shows is what is stored.
    auto *e = new EditMonto(personal::FormaCampo(nombre), this);
    e->setObjectName(nombre);
    if (largo > 0)
        e->setMaxLength(largo);
    // Starting at zero means an untouched amount field already reads as a valid 0 at save time.
    e->fijaValor(0);
    return e;
}

EditMascara *TFormaEdPersonal::fecha(const QString &nombre)
{
    // The mask keeps its literals in the text, so an empty date field still holds slashes; dates
    // are therefore always read through fechaCampo.
    auto *e = new EditMascara(QStringLiteral("!99/99/0000;1;_"), this);
    e->setObjectName(nombre);
    return e;
}

QCheckBox *TFormaEdPersonal::casilla(const QString &nombre, const QString &t)
{
    auto *c = new QCheckBox(t, this);
    c->setObjectName(nombre);
    return c;
}

TFormaEdPersonal::TFormaEdPersonal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormaEdPersonal"));
    setWindowTitle(QStringLiteral("Edición de Personal"));
    auto *v = new QVBoxLayout(this);
    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("PControl1"));
    // Each page is one Alt letter away; the letters are none of the pages'
    // own controls'.
    const QStringList titulos = {QStringLiteral("Datos &Personales"), QStringLiteral("Datos &Laborales"),
                                 QStringLiteral("Previsión y &Salud"), QStringLiteral("&APVI - APVC")};
    // The four pages are created empty and named TabSheet1 to TabSheet4 before being filled, so
    // page indices 0 to 3 are what PControl1Change, the help button and a refused save's page
    // number refer to.
    for (int i = 0; i < 4; ++i) {
        auto *p = new QWidget(m_paginas);
        p->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        m_paginas->addTab(p, titulos.at(i));
    }
    construyePagina1(m_paginas->widget(0));
    construyePagina2(m_paginas->widget(1));
    construyePagina3(m_paginas->widget(2));
    construyePagina4(m_paginas->widget(3));
    v->addWidget(m_paginas, 1);

    auto *pie = new QHBoxLayout;
    m_grabar = new QPushButton(QStringLiteral("&Grabar"), this);
    m_grabar->setObjectName(QStringLiteral("BtnAceptar"));
    auto *ayuda = new QPushButton(QStringLiteral("A&yuda"), this);
    ayuda->setObjectName(QStringLiteral("BtnAyuda"));
    auto *cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("btncerrar"));
    m_codigosAfp = new QPushButton(QStringLiteral("Có&digos planilla AFP"), this);
    m_codigosAfp->setObjectName(QStringLiteral("Btn_Nuevos_Codigos"));
    m_codigosAfp->setToolTip(QStringLiteral("Nuevos códigos Sección III, reg. movs. personal..."));
    // Hidden at start: PControl1Change shows it only on the third page and the life-sheet button
    // only on the first.
    m_codigosAfp->hide();
    m_hojaVida = new QPushButton(QStringLiteral("&Hoja de Vida"), this);
    m_hojaVida->setObjectName(QStringLiteral("SBtHojaVida"));
    for (QPushButton *b : {m_grabar, ayuda, cerrar, m_codigosAfp, m_hojaVida})
        pie->addWidget(b);
    pie->addStretch();
    v->addLayout(pie);

    connect(m_grabar, &QPushButton::clicked, this, &TFormaEdPersonal::BtnAceptarClick);
    // Cerrar goes through the overridden reject(), so it meets the same unsaved-changes question
    // as Escape or the title bar.
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ayuda, &QPushButton::clicked, this, [this] {
        // One help topic per page by index; on the fourth page the help button does nothing.
        static const int topicos[] = {45, 50, 55};
        const int p = m_paginas->currentIndex();
        if (p >= 0 && p < 3)
            MuestraAyuda(this, topicos[p]);
    });
    connect(m_codigosAfp, &QPushButton::clicked, this, [this] {
        // Run through ejecutaModal so an installed runner can drive it; nothing on this form is
        // reloaded after it closes.
        TFrmNuevosCodAfp d(this);
        ejecutaModal(d);
    });
    connect(m_hojaVida, &QPushButton::clicked, this, &TFormaEdPersonal::SBtHojaVidaClick);
    connect(m_paginas, &QTabWidget::currentChanged, this, &TFormaEdPersonal::PControl1Change);

    // Kept as a replaceable function member; SpeedButton6Click treats an empty result as a
    // cancelled choice.
    eligeFoto = [](QWidget *padre) {
        return QFileDialog::getOpenFileName(padre, QStringLiteral("Foto del Trabajador"), QString(),
                                            QStringLiteral("Imágenes (*.jpg *.JPG *.bmp *.BMP)"));
    };

    // Leaving a name field (the employee's or the affiliate's) checks the
    // employee's own: the save repeats these checks.
    const struct { const char *campos[2]; const char *propio; const char *mensaje; bool informa; } nombres[] = {
        {{"EdNombres", "EdNombreVol"}, "EdNombres", "Recuerde ingresar el nombre del trabajador...", true},
        {{"EdtPaterno", "EdApePatVol"}, "EdtPaterno", "Debe ingresar el apellido paterno de la persona...", false},
        {{"EdMaterno", "EdApeMatVol"}, "EdMaterno", "Debe ingresar el apellido materno de la persona...", false},
    };
    for (const auto &n : nombres)
        for (const char *campo : n.campos) {
            // The texts are copied into the lambda because the table is a local array that ends
            // with the constructor; both fields of a pair check the same employee field, so
            // leaving the affiliate's surname empty-handed still warns about the employee's.
            const QString propio = QString::fromLatin1(n.propio);
            const QString mensaje = QString::fromUtf8(n.mensaje);
            const bool informa = n.informa;
            connect(hijo(this, campo), &QLineEdit::editingFinished, this, [this, propio, mensaje, informa] {
                // Quiet while FormActivate toggles controls or before the window is shown, since
                // focus moves then also end editing; only an empty employee field warns.
                if (m_activando || !isVisible() || !findChild<QLineEdit *>(propio)->text().trimmed().isEmpty())
                    return;
                // The first name gets an informational note; the surnames use the message's
                // default kind under a warning title.
                if (informa)
                    MensajeConTitulo(QStringLiteral("Sr. Usuario:"), mensaje, TipoMensaje::Informacion);
                else
                    MensajeConTitulo(QStringLiteral("Atención !"), mensaje);
            });
        }

    // Must follow the four page builders, since it finds its fields by name and would find none
    // earlier.
    instalaTeclas();

    // `FormCreate`
    cargaSecciones();
    // Both APV lists are filled here; SpeedButton5Click later refills only the first.
    cargaListaApv(true);
    // No new photo yet; valores() passes this empty unless SpeedButton6Click loads one
    // successfully.
    m_archivoFoto.clear();
    resize(760, 560);
}

void TFormaEdPersonal::construyePagina1(QWidget *p)
{
    auto *g = new QGridLayout(p);
    int f = 0;
    // Each pair puts its label in column col*2 and its control in col*2+1 of the current row f:
    // col 1 places a second pair in columns 2 and 3, beside the first.
    auto fila = [&](const QString &rotulo, QWidget *w, int col = 0, int span = 1) {
        g->addWidget(new QLabel(rotulo, p), f, col * 2);
        g->addWidget(w, f, col * 2 + 1, 1, span);
    };
    auto *rut = texto(QStringLiteral("EdRut"), 10, true);
    // Digits, k or K and the hyphen only, so a K check digit can be typed; the upper-casing then
    // turns a typed k into K.
    rut->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9kK-]*")), rut));
    connect(rut, &QLineEdit::editingFinished, this, &TFormaEdPersonal::EdRutExit);
    fila(QStringLiteral("R.U.T."), rut);
    m_avisoRut = avisoRutIncorrecto(QStringLiteral("LblRutIncorrecto"), p);
    g->addWidget(m_avisoRut, f, 2, 1, 2);
    m_foto = new QLabel(p);
    m_foto->setObjectName(QStringLiteral("Image3"));
    m_foto->setFixedSize(110, 130);
    m_foto->setFrameShape(QFrame::Box);
    m_foto->setAlignment(Qt::AlignCenter);
    // Spans rows 0 to 3 in column 4 beside the first fields; its fixed size is also the size the
    // photo loaders scale to.
    g->addWidget(m_foto, 0, 4, 4, 1);
    auto *cargar = new QPushButton(QStringLiteral("Ca&rgar Foto"), p);
    cargar->setObjectName(QStringLiteral("SpeedButton6"));
    MarcaBotonDeCampo(cargar);
    connect(cargar, &QPushButton::clicked, this, &TFormaEdPersonal::SpeedButton6Click);
    g->addWidget(cargar, 4, 4);
    ++f;
    // The names take what is typed whole: one longer than its column is
    // refused by the save in words naming the field (GrabaPersonal), never
    // cut unseen while typed or pasted.
    fila(QStringLiteral("Nombres"), texto(QStringLiteral("EdNombres"), 0, true));
    ++f;
    fila(QStringLiteral("A. Paterno"), texto(QStringLiteral("EdtPaterno"), 0, true));
    fila(QStringLiteral("A. Materno"), texto(QStringLiteral("EdMaterno"), 0, true), 1);
    ++f;
    // col 0 with span 3 stretches the address over columns 1 to 3, across both pairs of the rows
    // around it.
    fila(QStringLiteral("Dirección"), texto(QStringLiteral("EdDireccion"), 50, true), 0, 3);
    ++f;
    fila(QStringLiteral("Comuna"), texto(QStringLiteral("EdComuna"), 20, true));
    fila(QStringLiteral("Ciudad"), texto(QStringLiteral("EdCiudad"), 20, true), 1);
    ++f;
    auto *fono = texto(QStringLiteral("EdTelefono"), 10);
    fono->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), fono));
    fila(QStringLiteral("Teléfono"), fono);
    auto *celular = texto(QStringLiteral("EdtCelular"), 9);
    celular->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), celular));
    fila(QStringLiteral("Celular"), celular, 1);
    ++f;
    auto *fax = texto(QStringLiteral("EdtFax"), 9);
    fax->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), fax));
    fila(QStringLiteral("Fax"), fax);
    auto *email = texto(QStringLiteral("edtemail"), 40);
    // Lower-cased only on user edits, like the upper-case fields, so an address set while loading
    // a row is shown as stored.
    connect(email, &QLineEdit::textEdited, email, [email](const QString &t) {
        if (t != t.toLower())
            email->setText(t.toLower());
    });
    fila(QStringLiteral("E-Mail"), email, 1);
    // The label repeats the address as a link that opens the desktop's mail
    // program on it.
    m_lblEmail = new QLabel(p);
    m_lblEmail->setObjectName(QStringLiteral("LblEmail"));
    m_lblEmail->setOpenExternalLinks(true);
    // textChanged, unlike textEdited, also fires when cargaFila sets the address, so the link
    // follows loading as well as typing.
    connect(email, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_lblEmail->setText(TextoEnlace(QStringLiteral("mailto:") + t, t)); });
    ++f;
    g->addWidget(m_lblEmail, f, 3);
    ++f;
    auto *sexo = new QGroupBox(QStringLiteral("Sexo"), p);
    auto *hs = new QHBoxLayout(sexo);
    auto *masc = new QRadioButton(QStringLiteral("&Masculino"), sexo);
    masc->setObjectName(QStringLiteral("rbtmasculino"));
    // The default for a new worker; cargaFila chooses feminine only for a stored "F".
    masc->setChecked(true);
    auto *fem = new QRadioButton(QStringLiteral("&Femenino"), sexo);
    fem->setObjectName(QStringLiteral("rbtfemenino"));
    hs->addWidget(masc);
    hs->addWidget(fem);
    g->addWidget(sexo, f, 0, 1, 2);
    auto *estado = new QGroupBox(QStringLiteral("Estado Cívil"), p);
    auto *he = new QHBoxLayout(estado);
    m_estado = new QComboBox(estado);
    m_estado->setObjectName(QStringLiteral("cbxestado"));
    m_estado->addItems({QStringLiteral("CASADO (A)"), QStringLiteral("SOLTERO (A)"), QStringLiteral("SEPARADO (A)"),
                        QStringLiteral("VIUDO (A)")});
    // No civil status chosen until loading; cargaFila maps C, S, O and V to indices 0 to 3 in this
    // order, so the items must keep it, and valores() passes -1 when none is chosen.
    m_estado->setCurrentIndex(-1);
    he->addWidget(m_estado);
    g->addWidget(estado, f, 2, 1, 2);
    ++f;
    auto *nacion = new QGroupBox(QStringLiteral("Nacionalidad"), p);
    auto *hn = new QHBoxLayout(nacion);
    auto *nac = texto(QStringLiteral("edtnacionalidad"), 20, true);
    // Default for a new worker only; cargaFila overwrites it with the stored nationality, even a
    // blank one.
    nac->setText(QStringLiteral("CHILENA"));
    hn->addWidget(nac);
    g->addWidget(nacion, f, 0, 1, 2);
    auto *nacim = new QGroupBox(QStringLiteral("Fecha Nacimiento"), p);
    auto *hf = new QHBoxLayout(nacim);
    auto *fn = fecha(QStringLiteral("EdtFechaNacimiento"));
    connect(fn, &QLineEdit::editingFinished, this, &TFormaEdPersonal::EdtFechaNacimientoExit);
    hf->addWidget(fn);
    m_menorEdad = new QLabel(QStringLiteral("Menor de edad"), nacim);
    m_menorEdad->setObjectName(QStringLiteral("LblMenorEdad"));
    m_menorEdad->hide();
    hf->addWidget(m_menorEdad);
    // Shown with the label for a minor: the help on the page. Enter goes on
    // from the birth date to the next field; F1 reaches the same help.
    m_ayudaMenor = new QPushButton(QStringLiteral("?"), nacim);
    m_ayudaMenor->setObjectName(QStringLiteral("BtnMenorEdad"));
    m_ayudaMenor->setFocusPolicy(Qt::NoFocus);
    // Sized to its single character so it fits beside the minor's label inside the birth-date
    // group.
    m_ayudaMenor->setFixedWidth(m_ayudaMenor->fontMetrics().horizontalAdvance(QStringLiteral("?")) + 14);
    m_ayudaMenor->hide();
    connect(m_ayudaMenor, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 45); });
    hf->addWidget(m_ayudaMenor);
    g->addWidget(nacim, f, 2, 1, 2);
    ++f;
    fila(QStringLiteral("Cargo"), texto(QStringLiteral("EdCargo"), 30, true));
    fila(QStringLiteral("Título"), texto(QStringLiteral("edttitulo"), 20, true), 1);
    ++f;
    m_seccion = new QComboBox(p);
    m_seccion->setObjectName(QStringLiteral("DBSeccion"));
    fila(QStringLiteral("Sección"), m_seccion);
    auto *nuevaSeccion = new QPushButton(QStringLiteral("..."), p);
    nuevaSeccion->setObjectName(QStringLiteral("SpeedButton4"));
    nuevaSeccion->setToolTip(QStringLiteral("Crea Secciones para centro de costos"));
    MarcaBotonDeCampo(nuevaSeccion);
    connect(nuevaSeccion, &QPushButton::clicked, this, &TFormaEdPersonal::SpeedButton4Click);
    // The "..." opens the section list modally; cargaSecciones then refills the combo keeping the
    // current choice.
    g->addWidget(nuevaSeccion, f, 2);
    ++f;
    auto *banco = new QGroupBox(QStringLiteral("Banco"), p);
    banco->setObjectName(QStringLiteral("GBoxCuenta"));
    auto *hb = new QHBoxLayout(banco);
    hb->addWidget(new QLabel(QStringLiteral("Nombre"), banco));
    hb->addWidget(texto(QStringLiteral("EdNomBanco"), 15, true));
    hb->addWidget(new QLabel(QStringLiteral("Cuenta"), banco));
    hb->addWidget(texto(QStringLiteral("EdCtaBanco"), 15));
    g->addWidget(banco, f, 0, 1, 3);
    auto *subs = new QGroupBox(QStringLiteral("Subs. Trab. Joven"), p);
    auto *hj = new QHBoxLayout(subs);
    auto *toma = casilla(QStringLiteral("CheckBox4"), QStringLiteral("Toma Subsidio"));
    // Enabled only by EdtFechaNacimientoExit when the age rule allows the subsidy, or by cargaFila
    // for a stored worker who has it.
    toma->setEnabled(false);
    hj->addWidget(toma);
    g->addWidget(subs, f, 3, 1, 2);
    // The photo's button stands beside the RUT but is not typed through: a
    // clerk's Enter goes from the RUT to the names, the button comes last.
    QWidget::setTabOrder(toma, cargar);
}

void TFormaEdPersonal::construyePagina2(QWidget *p)
{
    auto *g = new QGridLayout(p);
    auto *fechas = new QGroupBox(QStringLiteral("Fechas"), p);
    auto *gf = new QGridLayout(fechas);
    gf->addWidget(new QLabel(QStringLiteral("Ingreso"), fechas), 0, 0);
    auto *ingreso = fecha(QStringLiteral("MedFecIng"));
    gf->addWidget(ingreso, 0, 1);
    gf->addWidget(new QLabel(QStringLiteral("Renovación"), fechas), 1, 0);
    gf->addWidget(fecha(QStringLiteral("DtdtRenovacion")), 1, 1);
    gf->addWidget(new QLabel(QStringLiteral("Retiro"), fechas), 2, 0);
    gf->addWidget(fecha(QStringLiteral("MEdRetiro")), 2, 1);
    auto *termino = fecha(QStringLiteral("DtdtTermino"));
    // Hidden but still filled from PER_FECRE1 and passed to the save, so the stored date survives
    // an edit unchanged.
    termino->hide();
    gf->addWidget(termino, 3, 1);
    // Clerks used to two-digit years: while a contract date has the focus
    // the window reminds them the year takes four.
    m_avisoFechas = new QLabel(QStringLiteral("Las fechas deben ser ingresadas\ncon cuatro digitos para el año..."), fechas);
    m_avisoFechas->setObjectName(QStringLiteral("Memo1"));
    m_avisoFechas->setStyleSheet(QStringLiteral("color: red"));
    // Its room is kept while hidden: the dates must not move as the focus
    // enters or leaves one, or a click aimed at "Retiro" lands in "Ingreso".
    QSizePolicy sitio = m_avisoFechas->sizePolicy();
    sitio.setRetainSizeWhenHidden(true);
    m_avisoFechas->setSizePolicy(sitio);
    m_avisoFechas->hide();
    gf->addWidget(m_avisoFechas, 4, 0, 1, 2);
    connect(ingreso, &QLineEdit::editingFinished, this, [this, ingreso] {
        // An empty hire date warns and takes the focus back; m_activando and the visibility check
        // keep this quiet while FormActivate toggles controls.
        if (!m_activando && isVisible() && fechaCampo(ingreso).isNull() && ingreso->isEnabled()) {
            MensajeConTitulo(QStringLiteral("Atención !"), QStringLiteral("Debe ingresar la fecha de incorporación de la persona..."));
            ingreso->setFocus();
            return;
        }
        // Said as the date is typed: the save refuses it on its own.
        if (m_activando || !isVisible() || !ingreso->isEnabled())
            return;
        const QDate fecha = fechaCampo(ingreso);
        // Warns once per new valid date: m_ingresoAvisado holds the last date checked, seeded by
        // cargaFila with the stored one, so leaving an unchanged field says nothing.
        if (!fecha.isValid() || fecha == m_ingresoAvisado)
            return;
        m_ingresoAvisado = fecha;
        // Upper-cased before normalizing so a typed k and K check digit look alike to the lookup.
        const QString rut = nomina::NormalizaRut(hijo<QLineEdit>(this, "EdRut")->text().trimmed().toUpper());
        QString aviso;
        try {
            aviso = personal::ReingresoEnMesDeFiniquito(CarpetaEmpresa(), QStringLiteral("main"), rut, fecha,
                                                        fechaCampo(hijo<QLineEdit>(this, "MEdRetiro")));
        } catch (const db::ErrorBaseDatos &) {
            // The save reads it again and says why.
        }
        // An empty answer, or one lost to a read error, shows nothing.
        if (!aviso.isEmpty())
            MensajeConTitulo(QStringLiteral("Atención !"), aviso, TipoMensaje::Aviso);
    });
    g->addWidget(fechas, 0, 0);

    auto *rem = new QGroupBox(QStringLiteral("Remuneración"), p);
    auto *gr = new QGridLayout(rem);
    auto *sueldo = monto(QStringLiteral("EdSueldo"));
    sueldo->setToolTip(QStringLiteral("Sueldo base mensual..."));
    gr->addWidget(new QLabel(QStringLiteral("S. Base Mensual"), rem), 0, 0);
    gr->addWidget(sueldo, 0, 1);
    auto *calc = new QPushButton(QStringLiteral("$"), rem);
    calc->setObjectName(QStringLiteral("SpeedButton3"));
    calc->setToolTip(QStringLiteral("Calcular Sueldo Bruto"));
    // Enter after the salary goes on to the weekly hours; the calculator
    // opens only when asked for.
    MarcaBotonDeCampo(calc);
    connect(calc, &QPushButton::clicked, this, &TFormaEdPersonal::SpeedButton3Click);
    gr->addWidget(calc, 0, 2);
    auto *horas = monto(QStringLiteral("CEdHorSemana"), 5);
    // The default weekly hours of a new worker, written in the field's own form; cargaFila
    // replaces it with the stored hours.
    horas->setText(personal::TextoCampo(QStringLiteral("CEdHorSemana"), 45));
    gr->addWidget(new QLabel(QStringLiteral("Hrs.Semanales"), rem), 1, 0);
    gr->addWidget(horas, 1, 1);
    auto *dias = texto(QStringLiteral("CuEdDiaSem"), 1);
    // One digit from 0 to 7 with 5 as the default; cargaFila also shows 5 when the stored days are
    // zero or less.
    dias->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-7]")), dias));
    dias->setText(QStringLiteral("5"));
    gr->addWidget(new QLabel(QStringLiteral("Dias Semanales"), rem), 2, 0);
    gr->addWidget(dias, 2, 1);
    auto *enUF = casilla(QStringLiteral("CBxSueldoUF"), QStringLiteral("Sueldo en UF"));
    // clicked fires only on a user's click, so cargaFila checks the box and calls CBxSueldoUFClick
    // itself.
    connect(enUF, &QCheckBox::clicked, this, &TFormaEdPersonal::CBxSueldoUFClick);
    gr->addWidget(enUF, 3, 0);
    auto *uf = monto(QStringLiteral("CuEdSueldoUF"), 9);
    // Disabled until the UF box is ticked; CBxSueldoUFClick toggles it and the peso salary in
    // opposition.
    uf->setEnabled(false);
    connect(uf, &QLineEdit::editingFinished, this, &TFormaEdPersonal::CuEdSueldoUFExit);
    gr->addWidget(uf, 3, 1);
    m_valorUF = new QLabel(rem);
    m_valorUF->setObjectName(QStringLiteral("LbValorUF"));
    gr->addWidget(m_valorUF, 3, 2);
    // Every change to the base salary, typed or loaded, is copied into the six-month average.
    // cargaFila sets EdSueldo before EdPromedio, so on loading the stored average wins.
    connect(sueldo, &QLineEdit::textChanged, this, [this](const QString &t) { hijo(this, "EdPromedio")->setText(t); });
    g->addWidget(rem, 0, 1);

    m_grupoGratificacion = new QGroupBox(QStringLiteral("Gratificación..."), p);
    m_grupoGratificacion->setObjectName(QStringLiteral("GBoxGratificacion"));
    auto *hg = new QHBoxLayout(m_grupoGratificacion);
    auto *con = new QRadioButton(QStringLiteral("Con Gratificación"), m_grupoGratificacion);
    con->setObjectName(QStringLiteral("rbtcon"));
    auto *sin = new QRadioButton(QStringLiteral("Sin Gratificación"), m_grupoGratificacion);
    sin->setObjectName(QStringLiteral("rbtsin"));
    hg->addWidget(con);
    hg->addWidget(sin);
    auto *porc = texto(QStringLiteral("EdPorcenGrat"), 5);
    porc->setText(QStringLiteral("0"));
    // Hidden but carried: carga and aplicaFijosNuevo write the month's cap percentage into it and
    // valores() sends it to the save.
    porc->hide();
    hg->addWidget(porc);
    // The cap buttons are hidden: they only carry the choice.
    auto *topes = new QWidget(m_grupoGratificacion);
    topes->hide();
    auto *ht = new QHBoxLayout(topes);
    auto *conTope = new QRadioButton(QStringLiteral("Con tope"), topes);
    conTope->setObjectName(QStringLiteral("rbtcontope"));
    auto *sinTope = new QRadioButton(QStringLiteral("Sin tope"), topes);
    sinTope->setObjectName(QStringLiteral("rbtsintope"));
    ht->addWidget(conTope);
    ht->addWidget(sinTope);
    hg->addWidget(topes);
    g->addWidget(m_grupoGratificacion, 1, 0);

    auto *cargas = new QGroupBox(QStringLiteral("Cargas Familiares"), p);
    auto *gc = new QGridLayout(cargas);
    auto *nc = texto(QStringLiteral("EdCargas"), 2);
    nc->setText(QStringLiteral("0"));
    gc->addWidget(new QLabel(QStringLiteral("Nº de Cargas:"), cargas), 0, 0);
    gc->addWidget(nc, 0, 1);
    auto *prom = monto(QStringLiteral("EdPromedio"));
    gc->addWidget(new QLabel(QStringLiteral("Sueldo prom. 6 meses:"), cargas), 1, 0);
    gc->addWidget(prom, 1, 1);
    g->addWidget(cargas, 1, 1);

    auto *prof = new QGroupBox(p);
    auto *gp = new QGridLayout(prof);
    auto *chkHoras = casilla(QStringLiteral("ChkBoxHoras"), QStringLiteral("Valor Hora Atraso Profesores"));
    connect(chkHoras, &QCheckBox::clicked, this, &TFormaEdPersonal::ChkBoxHorasClick);
    gp->addWidget(chkHoras, 0, 0, 1, 2);
    auto *valorHora = monto(QStringLiteral("EdValorHora"));
    gp->addWidget(new QLabel(QStringLiteral("Valor Hora:"), prof), 1, 0);
    gp->addWidget(valorHora, 1, 1);
    auto *cuarto = monto(QStringLiteral("edthoraatraso"));
    cuarto->setReadOnly(true);
    gp->addWidget(new QLabel(QStringLiteral("1/4 Hora para atrasos:"), prof), 2, 0);
    gp->addWidget(cuarto, 2, 1);
    auto *bienios = texto(QStringLiteral("CuEdBienios"), 2);
    // Accepts 0 to 15, either one digit or 10 to 15; a lone "1" is also accepted, so a clerk can
    // go on to type 10 to 15.
    bienios->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([0-9]|1[0-5])")), bienios));
    gp->addWidget(new QLabel(QStringLiteral("N° Bienios:"), prof), 3, 0);
    gp->addWidget(bienios, 3, 1);
    connect(valorHora, &QLineEdit::textChanged, this, [cuarto](const QString &t) {
        // Recomputed on each change of the hour value; when CuartoHora gives 0 or less the
        // previous text stays, which is why ChkBoxHorasClick zeroes both fields itself.
        const long long q = personal::CuartoHora(t);
        if (q > 0)
            cuarto->setText(personal::TextoCampo(QStringLiteral("edthoraatraso"), double(q)));
    });
    g->addWidget(prof, 2, 0);

    auto *zona = new QGroupBox(p);
    auto *gz = new QGridLayout(zona);
    auto *chkZona = casilla(QStringLiteral("chkrebaja"), QStringLiteral("Gratificación Zona"));
    connect(chkZona, &QCheckBox::clicked, this, &TFormaEdPersonal::chkrebajaClick);
    gz->addWidget(chkZona, 0, 0);
    auto *pz = monto(QStringLiteral("EdZona"), 7);
    pz->setText(QStringLiteral("0"));
    // Disabled until "Gratificación Zona" is ticked; chkrebajaClick then fills it with the month's
    // factor.
    pz->setEnabled(false);
    gz->addWidget(new QLabel(QStringLiteral("% Reajuste de Zona"), zona), 1, 0);
    gz->addWidget(pz, 1, 1);
    auto *extremas = casilla(QStringLiteral("CheckBox3"), QStringLiteral("Bonificación Zonas Extremas"));
    // Kept so carga can show or hide it from the month's zona.cfg.
    m_zonasExtremas = extremas;
    gz->addWidget(extremas, 2, 0, 1, 2);
    gz->addWidget(casilla(QStringLiteral("CheckBox11"), QStringLiteral("Empleado(a) casa particular")), 3, 0, 1, 2);
    gz->addWidget(casilla(QStringLiteral("CheckBox12"), QStringLiteral("Sueldo Empresarial")), 4, 0, 1, 2);
    g->addWidget(zona, 2, 1);

    auto *asig = new QGroupBox(QStringLiteral("Modificar una o ambas asignaciones , sólo para este Empleado"), p);
    asig->setObjectName(QStringLiteral("GroupBox2"));
    auto *ga = new QGridLayout(asig);
    ga->addWidget(new QLabel(QStringLiteral("Valor Asignado\nen Parámetros"), asig), 0, 1);
    ga->addWidget(new QLabel(QStringLiteral("Asignación Especial\npara este Empleado"), asig), 0, 2);
    ga->addWidget(new QLabel(QStringLiteral("Sin\nAsignación"), asig), 0, 3);
    m_lblColacion = new QLabel(asig);
    m_lblColacion->setObjectName(QStringLiteral("Label40"));
    m_lblMovilizacion = new QLabel(asig);
    m_lblMovilizacion->setObjectName(QStringLiteral("Label43"));
    // Row 0 is colación and row 1 movilización; the index is what asignacionExit,
    // sinAsignacionClick and montoMes receive.
    const char *nombres[2][2] = {{"EdtColacion", "CheckBox1"}, {"EdtMovilizacion", "CheckBox2"}};
    for (int i = 0; i < 2; ++i) {
        ga->addWidget(new QLabel(i == 0 ? QStringLiteral("Colación") : QStringLiteral("Movilización"), asig), i + 1, 0);
        ga->addWidget(i == 0 ? m_lblColacion : m_lblMovilizacion, i + 1, 1);
        auto *especial = monto(QString::fromLatin1(nombres[i][0]));
        connect(especial, &QLineEdit::editingFinished, this, [this, i] { asignacionExit(i); });
        ga->addWidget(especial, i + 1, 2);
        auto *sinAsig = casilla(QString::fromLatin1(nombres[i][1]), QString());
        connect(sinAsig, &QCheckBox::clicked, this, [this, i] { sinAsignacionClick(i); });
        ga->addWidget(sinAsig, i + 1, 3);
    }
    // Alt+Y is the window's own "A&yuda".
    auto *ayudaAsig = new QPushButton(QStringLiteral("Ay&uda"), asig);
    ayudaAsig->setObjectName(QStringLiteral("SpeedButton1"));
    MarcaBotonDeCampo(ayudaAsig);
    connect(ayudaAsig, &QPushButton::clicked, this, [this] {
        TFrmAyudaColMov ayuda(this);
        // Scrolling starts before the modal run and stops after it returns, so it only runs while
        // the help is open.
        ayuda.iniciaDesplazamiento();
        ejecutaModal(ayuda);
        ayuda.detieneDesplazamiento();
    });
    ga->addWidget(ayudaAsig, 3, 3);
    g->addWidget(asig, 3, 0, 1, 2);
}

void TFormaEdPersonal::construyePagina3(QWidget *p)
{
    auto *g = new QGridLayout(p);
    auto *prev = new QGroupBox(QStringLiteral("Previsión"), p);
    auto *gp = new QGridLayout(prev);
    m_afp = new QComboBox(prev);
    m_afp->setObjectName(QStringLiteral("CBoxAfp"));
    // activated fires only on a user's choice, not on setCurrentIndex, so loading a row keeps its
    // stored rates; cargaFila calls CBoxAfpClick itself when the row has none.
    connect(m_afp, &QComboBox::activated, this, &TFormaEdPersonal::CBoxAfpClick);
    gp->addWidget(new QLabel(QStringLiteral("A.F.P."), prev), 0, 0);
    gp->addWidget(m_afp, 0, 1);
    auto *img1 = new QPushButton(QStringLiteral("+"), prev);
    img1->setObjectName(QStringLiteral("Image1"));
    img1->setToolTip(QStringLiteral("Creación de A.F.P."));
    MarcaBotonDeCampo(img1);
    gp->addWidget(img1, 0, 2);
    gp->addWidget(new QLabel(QStringLiteral("Cotización obligatoria"), prev), 1, 0);
    gp->addWidget(monto(QStringLiteral("EdCotObliga"), 8), 1, 1);
    gp->addWidget(new QLabel(QStringLiteral("%"), prev), 1, 2);
    gp->addWidget(new QLabel(QStringLiteral("S.I.S."), prev), 2, 0);
    gp->addWidget(monto(QStringLiteral("CuEdSis"), 8), 2, 1);
    gp->addWidget(new QLabel(QStringLiteral("%"), prev), 2, 2);
    auto *ahorro = monto(QStringLiteral("EdAhorro"));
    gp->addWidget(new QLabel(QStringLiteral("Ahorro voluntario"), prev), 3, 0);
    gp->addWidget(ahorro, 3, 1);
    auto *adic = monto(QStringLiteral("EdCotAdicio"));
    // Hidden but loaded from AFP_ADICIO and passed to the save, so the stored additional
    // contribution is kept.
    adic->hide();
    gp->addWidget(adic, 4, 1);
    g->addWidget(prev, 0, 0);

    auto *salud = new QGroupBox(QStringLiteral("Salud"), p);
    auto *gs = new QGridLayout(salud);
    auto *fonasa = casilla(QStringLiteral("ChkBoxFonasa"), QStringLiteral("Afiliado a FONASA"));
    connect(fonasa, &QCheckBox::clicked, this, &TFormaEdPersonal::ChkBoxFonasaClick);
    gs->addWidget(fonasa, 0, 0, 1, 2);
    m_isapre = new QComboBox(salud);
    m_isapre->setObjectName(QStringLiteral("CBoxIsapre"));
    gs->addWidget(new QLabel(QStringLiteral("ISAPRE"), salud), 1, 0);
    gs->addWidget(m_isapre, 1, 1);
    auto *img2 = new QPushButton(QStringLiteral("+"), salud);
    img2->setObjectName(QStringLiteral("Image2"));
    img2->setToolTip(QStringLiteral("Creación de ISAPRE"));
    MarcaBotonDeCampo(img2);
    gs->addWidget(img2, 1, 2);
    // The plans and the AUGE additional take digits and the decimal
    // separator as typed, nothing else.
    const QRegularExpression soloCifras(QStringLiteral("[0-9.,]*"));
    auto *planUF = monto(QStringLiteral("EdPlanUF"), 9);
    planUF->setValidator(new QRegularExpressionValidator(soloCifras, planUF));
    planUF->setText(QStringLiteral("0"));
    connect(planUF, &QLineEdit::editingFinished, this, &TFormaEdPersonal::EdPlanUFExit);
    gs->addWidget(new QLabel(QStringLiteral("Valor del plan en U.F."), salud), 2, 0);
    gs->addWidget(planUF, 2, 1);
    auto *planPesos = monto(QStringLiteral("EdPlanPesos"));
    planPesos->setValidator(new QRegularExpressionValidator(soloCifras, planPesos));
    connect(planPesos, &QLineEdit::editingFinished, this, &TFormaEdPersonal::EdPlanPesosExit);
    gs->addWidget(new QLabel(QStringLiteral("Valor del plan en Pesos"), salud), 3, 0);
    gs->addWidget(planPesos, 3, 1);
    auto *auge = monto(QStringLiteral("EdAuge"), 9);
    auge->setValidator(new QRegularExpressionValidator(soloCifras, auge));
    auge->setText(QStringLiteral("0"));
    gs->addWidget(new QLabel(QStringLiteral("Adicional Ley 19.966\n(Plan AUGE) en UF"), salud), 4, 0);
    gs->addWidget(auge, 4, 1);
    auto *cot = monto(QStringLiteral("CuEdCotiSalud"), 6);
    // Starts disabled with the default rate in the field's form; only the "..." button beside it
    // unlocks it for typing.
    cot->setText(personal::TextoCampo(QStringLiteral("CuEdCotiSalud"), 7));
    cot->setEnabled(false);
    gs->addWidget(new QLabel(QStringLiteral("% Cotiz."), salud), 5, 0);
    gs->addWidget(cot, 5, 1);
    auto *habilita = new QPushButton(QStringLiteral("..."), salud);
    habilita->setObjectName(QStringLiteral("SpeedButton8"));
    MarcaBotonDeCampo(habilita);
    connect(habilita, &QPushButton::clicked, cot, [cot] { cot->setEnabled(true); });
    gs->addWidget(habilita, 5, 2);
    g->addWidget(salud, 0, 1);
    // An emptied savings field reads back as "0", so the save never receives a blank amount.
    connect(ahorro, &QLineEdit::editingFinished, ahorro, [ahorro] {
        if (ahorro->text().trimmed().isEmpty())
            ahorro->setText(QStringLiteral("0"));
    });
    connect(img1, &QPushButton::clicked, this, [this] {
        // The shared estado::ModoAfp flag is set before the master is built: true for the AFP
        // button, false for ISAPRE. After it closes the lists are refilled, keeping each current
        // choice.
        estado::ModoAfp = true;
        Tfrmingafpisapre v(this);
        v.setWindowTitle(QStringLiteral("AFP"));
        ejecutaModal(v);
        llenaInstituciones();
    });
    connect(img2, &QPushButton::clicked, this, [this] {
        estado::ModoAfp = false;
        Tfrmingafpisapre v(this);
        v.setWindowTitle(QStringLiteral("ISAPRE"));
        ejecutaModal(v);
        llenaInstituciones();
    });

    auto *seguro = new QGroupBox(QStringLiteral("Seguro de Desempleo"), p);
    auto *gd = new QGridLayout(seguro);
    auto *tasa = monto(QStringLiteral("Ed_Seguro_Desempleo"), 6);
    // Empty, read-only and disabled: carga fills it with the month's unemployment insurance rate,
    // and entraPagina3 reads that rate to decide whether the insurance boxes may be used.
    tasa->clear();
    tasa->setReadOnly(true);
    tasa->setEnabled(false);
    gd->addWidget(tasa, 0, 0);
    gd->addWidget(new QLabel(QStringLiteral("%"), seguro), 0, 1);
    auto *toma = casilla(QStringLiteral("Chk_Tomar_Seguro"), QStringLiteral("&Tomar seguro de desempleo"));
    toma->setToolTip(QStringLiteral("Trabajadores contrato indefinido..."));
    toma->setChecked(true);
    connect(toma, &QCheckBox::clicked, this, &TFormaEdPersonal::Chk_Tomar_SeguroClick);
    gd->addWidget(toma, 1, 0, 1, 2);
    auto *fijo = casilla(QStringLiteral("Chk_Fijo"), QStringLiteral("Contrato plazo fijo, obra o faena."));
    fijo->setToolTip(QStringLiteral("Trabajadores contrato plazo fijo,\npor obra o faena..."));
    gd->addWidget(fijo, 2, 0, 1, 2);
    gd->addWidget(new QLabel(QStringLiteral("Consultas AFC: 600 910 12 00"), seguro), 3, 0, 1, 2);
    auto *web = new QLabel(QStringLiteral("<a href=\"https://www.afc.cl\">www.afc.cl</a>"), seguro);
    web->setOpenExternalLinks(true);
    gd->addWidget(web, 4, 0, 1, 2);
    g->addWidget(seguro, 1, 0);

    auto *vol = new QGroupBox(QStringLiteral("Afiliado Voluntario"), p);
    vol->setObjectName(QStringLiteral("GroupBox14"));
    auto *gv = new QGridLayout(vol);
    auto *rutVol = texto(QStringLiteral("EdRutVol"), 10, true);
    rutVol->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9kK-]*")), rutVol));
    // The affiliate's RUT shares the employee's exit handler; EdRutExit tells them apart by sender
    // and avisoRut picks the matching note.
    connect(rutVol, &QLineEdit::editingFinished, this, &TFormaEdPersonal::EdRutExit);
    gv->addWidget(new QLabel(QStringLiteral("R.U.T."), vol), 0, 0);
    gv->addWidget(rutVol, 0, 1);
    m_avisoRutVol = avisoRutIncorrecto(QStringLiteral("LblRutVolIncorrecto"), vol);
    gv->addWidget(m_avisoRutVol, 0, 2);
    gv->addWidget(new QLabel(QStringLiteral("Nombres"), vol), 1, 0);
    gv->addWidget(texto(QStringLiteral("EdNombreVol"), 30, true), 1, 1);
    gv->addWidget(new QLabel(QStringLiteral("A. Paterno"), vol), 2, 0);
    gv->addWidget(texto(QStringLiteral("EdApePatVol"), 30, true), 2, 1);
    gv->addWidget(new QLabel(QStringLiteral("A. Materno"), vol), 3, 0);
    gv->addWidget(texto(QStringLiteral("EdApeMatVol"), 30, true), 3, 1);
    m_afpVol = new QComboBox(vol);
    m_afpVol->setObjectName(QStringLiteral("CBxAfpVol"));
    gv->addWidget(new QLabel(QStringLiteral("A.F.P."), vol), 4, 0);
    gv->addWidget(m_afpVol, 4, 1);
    auto *ahorroVol = monto(QStringLiteral("EdAhorroVol"));
    auto *cotVol = monto(QStringLiteral("EdCotVol"));
    gv->addWidget(new QLabel(QStringLiteral("Ahorro voluntario"), vol), 5, 0);
    gv->addWidget(ahorroVol, 5, 1);
    gv->addWidget(new QLabel(QStringLiteral("Cotización voluntaria"), vol), 6, 0);
    gv->addWidget(cotVol, 6, 1);
    auto *perVol = texto(QStringLiteral("EdPerVol"), 4);
    perVol->setText(QStringLiteral("0"));
    perVol->hide();
    gv->addWidget(perVol, 7, 1);
    gv->addWidget(casilla(QStringLiteral("CheckBox5"), QStringLiteral("Cesa Cotización")), 8, 0, 1, 2);
    for (QLineEdit *e : {ahorroVol, cotVol})
        connect(e, &QLineEdit::editingFinished, e, [e] {
            // An emptied affiliate amount reads back as "0", as the employee's savings field does.
            if (e->text().trimmed().isEmpty())
                e->setText(QStringLiteral("0"));
        });
    g->addWidget(vol, 1, 1);

    // Runs at the end of page 3 because it needs all three fund combos to exist; with nothing
    // chosen yet, each starts on its empty first entry.
    llenaInstituciones();
}

void TFormaEdPersonal::llenaInstituciones()
{
    // The fund lists, each code once. They are filled again after the
    // masters opened from "+", so that a fund just created can be chosen;
    // what was chosen stays chosen.
    const QString afp = m_afp->currentData().toString();
    const QString afpVol = m_afpVol->currentData().toString();
    const QString isapre = m_isapre->currentData().toString();
    // Signals stay blocked while the lists are cleared and refilled, so no index change reaches a
    // handler with a half-filled list.
    const QSignalBlocker b1(m_afp), b2(m_afpVol), b3(m_isapre);
    m_afp->clear();
    m_afpVol->clear();
    m_isapre->clear();
    try {
        // The first entry is empty with empty data: it stands for no fund, and valores() passes
        // that empty code.
        m_afp->addItem(QString(), QString());
        m_afpVol->addItem(QString(), QString());
        for (const FilaAfp &a : LeeAfps()) {
            m_afp->addItem(a.nombre.trimmed(), a.codigo.trimmed());
            m_afpVol->addItem(a.nombre.trimmed(), a.codigo.trimmed());
        }
        m_isapre->addItem(QString(), QString());
        for (const FilaIsapre &i : LeeIsapres())
            if (i.codigo.trimmed() != QLatin1String("00"))
                m_isapre->addItem(i.nombre.trimmed(), i.codigo.trimmed());
    } catch (const db::ErrorBaseDatos &) {
        // After a read error the lists hold whatever was added before it failed.
        MensajeConTitulo(QStringLiteral("Error-4"), QStringLiteral("No se a podido encontrar la ruta a la tabla de AFP..."));
    }
    // qMax turns a code no longer listed (findData gives -1) into the empty entry rather than no
    // selection.
    m_afp->setCurrentIndex(qMax(0, m_afp->findData(afp)));
    m_afpVol->setCurrentIndex(qMax(0, m_afpVol->findData(afpVol)));
    m_isapre->setCurrentIndex(qMax(0, m_isapre->findData(isapre)));
}

void TFormaEdPersonal::construyePagina4(QWidget *p)
{
    auto *v = new QVBoxLayout(p);
    auto *grupo = new QGroupBox(QStringLiteral("Ahorro Previsional Voluntario Individual"), p);
    grupo->setObjectName(QStringLiteral("GroupBox12"));
    auto *g = new QGridLayout(grupo);
    const QStringList titulos = {QStringLiteral("Institución"), QString(), QStringLiteral("Ahorro en Pesos"),
                                 QStringLiteral("Ahorro en UF"), QStringLiteral("N° Contrato"),
                                 QStringLiteral("Dep. Convenidos"), QStringLiteral("Tributable")};
    for (int c = 0; c < titulos.size(); ++c)
        g->addWidget(new QLabel(titulos.at(c), grupo), 0, c);
    const char *nombres[2][6] = {{"CBxAPV", "CuEdMontoAPV", "CuEdAPVUF", "EdContrato", "CuEdDepConveni", "CheckBox7"},
                                 {"CBxAPV2", "CuEdMontoAPV2", "CuEdAPVUF2", "EdContrato2", "CuEdDepConveni2", "CheckBox9"}};
    for (int i = 0; i < 2; ++i) {
        m_apv[i] = new QComboBox(grupo);
        m_apv[i]->setObjectName(QString::fromLatin1(nombres[i][0]));
        // currentIndexChanged also fires on programmatic changes, so refilling the lists in
        // cargaListaApv or choosing a stored code in cargaFila runs apvCambia for that row.
        connect(m_apv[i], &QComboBox::currentIndexChanged, this, [this, i] { apvCambia(i); });
        g->addWidget(m_apv[i], i + 1, 0);
        auto *b = new QPushButton(QStringLiteral("..."), grupo);
        b->setObjectName(QStringLiteral("SpeedButton5_%1").arg(i + 1));
        b->setToolTip(QStringLiteral("Ingresa al archivo de instituciones de APV"));
        MarcaBotonDeCampo(b);
        // Both rows' buttons call the same handler, which refills only the first list.
        connect(b, &QPushButton::clicked, this, &TFormaEdPersonal::SpeedButton5Click);
        g->addWidget(b, i + 1, 1);
        m_montoApv[i] = monto(QString::fromLatin1(nombres[i][1]));
        // Disabled until a coded institution is chosen; apvCambia enables both the peso and the UF
        // amount for the row.
        m_montoApv[i]->setEnabled(false);
        connect(m_montoApv[i], &QLineEdit::editingFinished, this, [this, i] { apvMontoExit(i); });
        g->addWidget(m_montoApv[i], i + 1, 2);
        m_ufApv[i] = monto(QString::fromLatin1(nombres[i][2]), 9);
        m_ufApv[i]->setEnabled(false);
        connect(m_ufApv[i], &QLineEdit::editingFinished, this, [this, i] { apvUFExit(i); });
        g->addWidget(m_ufApv[i], i + 1, 3);
        g->addWidget(texto(QString::fromLatin1(nombres[i][3]), 20, true), i + 1, 4);
        auto *dep = monto(QString::fromLatin1(nombres[i][4]));
        // Leaving the agreed deposits runs the same check as leaving the row's peso amount.
        connect(dep, &QLineEdit::editingFinished, this, [this, i] { apvMontoExit(i); });
        g->addWidget(dep, i + 1, 5);
        auto *trib = casilla(QString::fromLatin1(nombres[i][5]), QString());
        // Tributable by default; cargaFila sets it from the stored flag for each row.
        trib->setChecked(true);
        g->addWidget(trib, i + 1, 6);
    }
    v->addWidget(grupo);
    m_grupoApvc = new QGroupBox(p);
    m_grupoApvc->setObjectName(QStringLiteral("GroupBox15"));
    auto *gc = new QGridLayout(m_grupoApvc);
    auto *acoge = casilla(QStringLiteral("CheckBox6"), QStringLiteral("Acoge al Ahorro Previsional Voluntario Colectivo"));
    connect(acoge, &QCheckBox::clicked, this, &TFormaEdPersonal::CheckBox6Click);
    gc->addWidget(acoge, 0, 0, 1, 4);
    auto *trab = monto(QStringLiteral("CuEdCot_Trab_apvc"));
    auto *emp = monto(QStringLiteral("CuEdCot_emp_apvc"));
    auto *trib = casilla(QStringLiteral("CheckBox8"), QStringLiteral("Tributable"));
    trib->setChecked(true);
    for (QWidget *w : {static_cast<QWidget *>(trab), static_cast<QWidget *>(emp), static_cast<QWidget *>(trib)})
        w->setEnabled(false);
    gc->addWidget(new QLabel(QStringLiteral("Cot. Trabajador"), m_grupoApvc), 1, 0);
    gc->addWidget(trab, 1, 1);
    gc->addWidget(new QLabel(QStringLiteral("Cot. Empleador"), m_grupoApvc), 1, 2);
    gc->addWidget(emp, 1, 3);
    gc->addWidget(trib, 2, 0);
    v->addWidget(m_grupoApvc);
    v->addStretch();
}

void TFormaEdPersonal::cargaSecciones()
{
    // The current choice is kept by its code and chosen again after the refill.
    const QVariant antes = m_seccion->currentData();
    m_seccion->clear();
    // An empty first entry with null data: valores() skips index 0, so no section is sent.
    m_seccion->addItem(QString(), QVariant());
    try {
        for (const secciones::FilaSeccion &s : secciones::LeeSecciones(true))
            m_seccion->addItem(s.nombre, s.codigo);
    } catch (const db::ErrorBaseDatos &) {
    }
    // A section that disappeared (findData -1) falls back to the empty entry.
    m_seccion->setCurrentIndex(qMax(0, m_seccion->findData(antes)));
    // A read error or an empty table leaves only the empty entry, and the combo is then disabled;
    // HabilitaControles keeps that rule.
    m_seccion->setEnabled(m_seccion->count() > 1);
}

void TFormaEdPersonal::cargaListaApv(bool ambas)
{
    // m_listaApv is also what cargaFila searches for stored codes, so with ambas false the second
    // combo may hold an older list than the one searched.
    m_listaApv = personal::LeeListaApv(estado::CarpetaDatos);
    for (int i = 0; i < (ambas ? 2 : 1); ++i) {
        m_apv[i]->clear();
        m_apv[i]->addItems(m_listaApv);
        // Choosing entry 0, or -1 for an empty list, fires currentIndexChanged and so apvCambia
        // for the row.
        m_apv[i]->setCurrentIndex(m_listaApv.isEmpty() ? -1 : 0);
    }
}

void TFormaEdPersonal::fijaRut(const QString &rut)
{
    // Must come before carga(), which takes an empty RUT field to mean a new worker.
    hijo(this, "EdRut")->setText(rut);
}

// ------------------------------------------------------------ loading

void TFormaEdPersonal::carga()
{
    // Saving is open only in MODIFICA mode and when no earlier save found the month closed at
    // another workstation.
    m_grabar->setEnabled(Modo == QLatin1String("MODIFICA") && !m_cerradoEnOtroEquipo);
    m_rut = hijo(this, "EdRut")->text().trimmed();
    m_empleadoNuevo = m_rut.isEmpty();
    // The original RUT is kept to find the row again after a conflict and to recognize the
    // worker's own RUT in EdRutExit and eliminadoEnLista.
    m_rutOriginal = m_rut;
    m_fijos = personal::LeeFijosEditor(CarpetaMes());
    // Reads the logical Acoge key of section Zona from the month folder's zona.cfg, false when
    // missing.
    m_zonasExtremas->setVisible(ini::ArchivoIni(QDir(CarpetaMes()).filePath(QStringLiteral("zona.cfg"))).leeLogico(
        QStringLiteral("Zona"), QStringLiteral("Acoge"), false));
    auto *con = hijo<QRadioButton>(this, "rbtcon");
    auto *sin = hijo<QRadioButton>(this, "rbtsin");
    if (m_empleadoNuevo) {
        setWindowTitle(QStringLiteral("Agregar datos de un Nuevo Empleado"));
        hijo<QCheckBox>(this, "ChkBoxHoras")->setChecked(false);
        // Setting a box by code emits no clicked, so each handler is called by hand to set its
        // fields.
        ChkBoxHorasClick();
        hijo<QCheckBox>(this, "ChkBoxFonasa")->setChecked(true);
        ChkBoxFonasaClick();
        if (m_fijos.hayFila)
            aplicaFijosNuevo();
    } else {
        if (m_fijos.hayFila) {
            hijo(this, "Ed_Seguro_Desempleo")->setText(textoDelMes("Ed_Seguro_Desempleo", m_fijos.segDesempleo));
            if (!personal::GratificacionVisible(m_fijos)) {
                for (QRadioButton *b : {con, sin}) {
                    // Qt will not uncheck an auto-exclusive radio button directly, so exclusivity
                    // is lifted for the moment; both end unchecked, and valores() then reports
                    // neither choice.
                    b->setAutoExclusive(false);
                    b->setChecked(false);
                    b->setAutoExclusive(true);
                }
                m_grupoGratificacion->hide();
            }
            hijo(this, "EdPorcenGrat")->setText(m_fijos.porTope);
            m_grupoApvc->setEnabled(personal::ApvcHabilitado(m_fijos));
        }
        try {
            m_fila = personal::LeeFilaPersonal(CarpetaMes(), m_rut);
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
        // After a failed read m_fila stays empty and the fields keep their blank defaults.
        if (m_fila)
            cargaFila(*m_fila);
    }
    m_paginas->setCurrentIndex(0);
    // Taken after every loading step so reject() compares against what was loaded, not against the
    // blank form.
    m_instantanea = instantanea();
}

QStringList TFormaEdPersonal::instantanea() const
{
    // Each named line edit, checkable button and combo under the pages gives one "name=value"
    // string, such as "EdCargas=2" or "CheckBox6=1", plus the chosen photo file; two snapshots
    // differ exactly when one of these values does.
    QStringList valores;
    for (const QLineEdit *e : m_paginas->findChildren<QLineEdit *>())
        if (!e->objectName().isEmpty())
            valores.append(e->objectName() + QLatin1Char('=') + e->text());
    for (const QAbstractButton *b : m_paginas->findChildren<QAbstractButton *>())
        if (b->isCheckable())
            valores.append(b->objectName() + QLatin1Char('=') + (b->isChecked() ? QLatin1Char('1') : QLatin1Char('0')));
    for (const QComboBox *c : m_paginas->findChildren<QComboBox *>())
        valores.append(c->objectName() + QLatin1Char('=') + c->currentText());
    valores.append(QStringLiteral("foto=") + m_archivoFoto);
    // Showing a page raises it among its siblings, which reorders what
    // findChildren returns: the values are compared by name, not by the
    // order the pages were last looked at.
    valores.sort();
    return valores;
}

void TFormaEdPersonal::reject()
{
    // Only MODIFICA mode asks; in any other mode nothing could be saved and the window closes at
    // once. Any answer but yes keeps it open.
    if (Modo == QLatin1String("MODIFICA") && instantanea() != m_instantanea
        && Pregunta(QStringLiteral("Atención"), QStringLiteral("Los datos ingresados no se han grabado."),
                    QStringLiteral("¿Desea cerrar sin grabarlos?")) != IdYes)
        return;
    QDialog::reject();
}

void TFormaEdPersonal::cierraSinPreguntar()
{
    // Skips the unsaved-changes question; FormActivate posts it when the month has no UF value.
    QDialog::reject();
}

void TFormaEdPersonal::aplicaFijosNuevo()
{
    hijo(this, "Ed_Seguro_Desempleo")->setText(textoDelMes("Ed_Seguro_Desempleo", m_fijos.segDesempleo));
    if (!personal::GratificacionVisible(m_fijos))
        m_grupoGratificacion->hide();
    // The percentage is 0 unless the month fixes the utility ("S"): then "with" is chosen and the
    // cap percentage and cap choice are copied. A company utility ("S") alone chooses "with" but
    // leaves the percentage at 0.
    hijo(this, "EdPorcenGrat")->setText(QStringLiteral("0"));
    if (m_fijos.utiFija == QLatin1String("S")) {
        hijo<QRadioButton>(this, "rbtcon")->setChecked(true);
        hijo(this, "EdPorcenGrat")->setText(m_fijos.porTope);
        hijo<QRadioButton>(this, m_fijos.tieneTope == QLatin1String("S") ? "rbtcontope" : "rbtsintope")->setChecked(true);
    }
    if (m_fijos.utiEmpr == QLatin1String("S"))
        hijo<QRadioButton>(this, "rbtcon")->setChecked(true);
    m_grupoApvc->setEnabled(personal::ApvcHabilitado(m_fijos));
    // New workers have no special allowance, so both labels show the month's amounts.
    m_lblColacion->setText(montoMes(0));
    m_lblMovilizacion->setText(montoMes(1));
}

QString TFormaEdPersonal::montoMes(int fila) const
{
    try {
        // Row 0 asks for "C" and row 1 for "M" from the month's values; both are formatted with
        // EdtColacion's form, and any exception shows 0 instead.
        return personal::TextoCampo(QStringLiteral("EdtColacion"),
                                    double(ValorColacionMovilizacion(fila == 0 ? QStringLiteral("C") : QStringLiteral("M"),
                                                                     m_fijos.colacion, m_fijos.moviliza)));
    } catch (const std::exception &) {
        return personal::TextoCampo(QStringLiteral("EdtColacion"), 0);
    }
}

void TFormaEdPersonal::cargaFila(const QVariantHash &f)
{
    // t trims every text; num reads a missing or null column as 0, so flags below are false when
    // absent.
    auto t = [&f](const char *c) { return f.value(QString::fromLatin1(c)).toString().trimmed(); };
    auto num = [&f](const char *c) { return f.value(QString::fromLatin1(c)).toDouble(); };
    auto pon = [this](const char *control, const QString &valor) { hijo(this, control)->setText(valor); };
    setWindowTitle(QStringLiteral("Modificar datos de: ") + t("PER_NOMBRE") + QLatin1Char(' ') + t("PER_APEPAT")
                   + QLatin1Char(' ') + t("PER_APEMAT"));
    pon("EdRut", t("PER_NUMRUT"));
    pon("EdNombres", t("PER_NOMBRE"));
    pon("EdtPaterno", t("PER_APEPAT"));
    pon("EdMaterno", t("PER_APEMAT"));
    pon("EdDireccion", t("PER_DIRECC"));
    pon("EdComuna", t("PER_COMUNA"));
    pon("EdCiudad", t("PER_CIUDAD"));
    pon("EdTelefono", t("PER_NUMTEL"));
    // A zero or unreadable stored number shows empty: "0" gives "", "123" gives "123".
    auto numeroONada = [](const QString &s) {
        bool ok = false;
        const long long v = s.toLongLong(&ok);
        return ok && v != 0 ? QString::number(v) : QString();
    };
    pon("EdtFax", numeroONada(t("PER_FAX")));
    pon("EdtCelular", numeroONada(t("PER_CELU")));
    pon("edtemail", t("PER_EMAIL"));
    pon("EdtColacion", textoGuardado("EdtColacion", f.value("PER_COLACI")));
    pon("EdtMovilizacion", textoGuardado("EdtMovilizacion", f.value("PER_MOVILI")));
    hijo<QRadioButton>(this, t("PER_SEXO") == QLatin1String("F") ? "rbtfemenino" : "rbtmasculino")->setChecked(true);
    hijo<QCheckBox>(this, "CheckBox1")->setChecked(num("PER_SINCOLA") != 0);
    hijo<QCheckBox>(this, "CheckBox2")->setChecked(num("PER_SINMOVI") != 0);
    pon("MedFecIng", fechaTexto(f.value("PER_FECING")));
    // The stored hire date is not one typed: the save looks at it only
    // when it changes, and so does the word said on leaving the field.
    m_ingresoAvisado = f.value("PER_FECING").toDate();
    pon("DtdtTermino", fechaTexto(f.value("PER_FECRE1")));
    pon("DtdtRenovacion", fechaTexto(f.value("PER_FECRE2")));
    pon("MEdRetiro", fechaTexto(f.value("PER_FECRET")));
    // Loaded only when the group is shown; when carga hid it for the month both buttons stay off.
    if (!m_grupoGratificacion->isHidden()) {
        hijo<QRadioButton>(this, t("PER_TIEGRA") == QLatin1String("S") ? "rbtcon" : "rbtsin")->setChecked(true);
        pon("EdPorcenGrat", t("PER_GRATIF"));
    }
    // Only "S" or "N" chooses a cap button; any other value leaves them as they were.
    if (t("PER_TOPLEG") == QLatin1String("S"))
        hijo<QRadioButton>(this, "rbtcontope")->setChecked(true);
    else if (t("PER_TOPLEG") == QLatin1String("N"))
        hijo<QRadioButton>(this, "rbtsintope")->setChecked(true);
    // 4. The salary in UF.
    if (num("SUELDO_UF") > 0) {
        hijo<QCheckBox>(this, "CBxSueldoUF")->setChecked(true);
        // Called before the UF amount is set: with the box ticked it enables the UF field,
        // disables the peso salary and shows the month's UF.
        CBxSueldoUFClick();
        pon("CuEdSueldoUF", textoGuardado("CuEdSueldoUF", f.value("SUELDO_UF")));
    }
    pon("EdSueldo", textoGuardado("EdSueldo", f.value("PER_SUELDO")));
    // 5.
    const bool profesor = num("PER_VALHOR") > 0;
    hijo<QCheckBox>(this, "ChkBoxHoras")->setChecked(profesor);
    for (const char *c : {"EdValorHora", "edthoraatraso", "CuEdBienios"})
        hijo(this, c)->setEnabled(profesor);
    pon("CuEdBienios", t("PER_BIENIOS"));
    pon("EdCargas", t("PER_CARGAS").isEmpty() ? QStringLiteral("0") : t("PER_CARGAS"));
    pon("EdPromedio", textoGuardado("EdPromedio", f.value("PER_MTOCAR")));
    pon("CEdHorSemana", textoGuardado("CEdHorSemana", f.value("PER_HORSEM")));
    pon("CuEdDiaSem", num("PER_DIASEM") <= 0 ? QStringLiteral("5") : QString::number(int(num("PER_DIASEM"))));
    pon("EdValorHora", textoGuardado("EdValorHora", f.value("PER_VALHOR")));
    // 6. Section and the two boxes.
    const QString seccion = t("PER_SECCION");
    // Sections are stored as text and matched by integer code; a blank or unknown section gives
    // the empty entry.
    m_seccion->setCurrentIndex(seccion.isEmpty() ? 0 : qMax(0, m_seccion->findData(seccion.toInt())));
    hijo<QCheckBox>(this, "CheckBox11")->setChecked(num("PER_CASAPART") != 0);
    hijo<QCheckBox>(this, "CheckBox12")->setChecked(num("PER_EMPRESARIAL") != 0);
    // 7. Pension fund.
    m_afp->setCurrentIndex(qMax(0, m_afp->findData(t("AFP_CODIGO"))));
    // Stored rates are shown when present; a null or blank AFP_COTIZA takes the chosen fund's
    // current rates instead, and nothing at all when no fund matched.
    if (!f.value("AFP_COTIZA").isNull() && !t("AFP_COTIZA").isEmpty()) {
        pon("EdCotObliga", textoGuardado("EdCotObliga", f.value("AFP_COTIZA")));
        pon("CuEdSis", textoGuardado("CuEdSis", f.value("AFP_SIS")));
    } else {
        CBoxAfpClick();
    }
    pon("EdCotAdicio", textoGuardado("EdCotAdicio", f.value("AFP_ADICIO")));
    pon("EdAhorro", textoGuardado("EdAhorro", f.value("AFP_AHORRO")));
    // 8. Health.
    pon("EdPlanUF", textoGuardado("EdPlanUF", f.value("ISA_VALUF")));
    pon("EdPlanPesos", textoGuardado("EdPlanPesos", f.value("ISA_PESOS")));
    // Only one plan can be used: a nonzero UF plan locks the peso field and a nonzero peso plan
    // locks the UF field; both zero leaves both open.
    hijo(this, "EdPlanPesos")->setEnabled(num("ISA_VALUF") == 0);
    hijo(this, "EdPlanUF")->setEnabled(num("ISA_PESOS") == 0);
    pon("EdAuge", textoGuardado("EdAuge", f.value("ISA_LEY18")));
    const int isapre = m_isapre->findData(t("ISA_CODIGO"));
    m_isapre->setCurrentIndex(qMax(0, isapre));
    // The empty entry (0) or an unknown code (-1) means FONASA, which also locks both plans and
    // the AUGE field.
    const bool fonasa = isapre <= 0;
    hijo<QCheckBox>(this, "ChkBoxFonasa")->setChecked(fonasa);
    m_isapre->setEnabled(!fonasa);
    if (fonasa)
        for (const char *c : {"EdPlanUF", "EdPlanPesos", "EdAuge"})
            hijo(this, c)->setEnabled(false);
    // A blank stored rate shows the same default rate a new worker gets.
    pon("CuEdCotiSalud", t("PER_COTIZASALUD").isEmpty() ? personal::TextoCampo(QStringLiteral("CuEdCotiSalud"), 7) : textoGuardado("CuEdCotiSalud", f.value("PER_COTIZASALUD")));
    // 9. Voluntary affiliate.
    pon("EdRutVol", t("RUT_VOL"));
    // The RUTs saved are not asked about again.
    m_rutsExtranjeros = {t("PER_NUMRUT").toUpper(), t("RUT_VOL").toUpper()};
    m_avisoRut->hide();
    m_avisoRutVol->hide();
    pon("EdNombreVol", t("NOMBRE_VOL"));
    pon("EdApePatVol", t("APEPAT_VOL"));
    pon("EdApeMatVol", t("APEMAT_VOL"));
    m_afpVol->setCurrentIndex(qMax(0, m_afpVol->findData(t("COD_AFP_VOL"))));
    pon("EdCotVol", textoGuardado("EdCotVol", f.value("COTIZA_VOL")));
    pon("EdAhorroVol", textoGuardado("EdAhorroVol", f.value("AHORRO_VOL")));
    pon("EdPerVol", QString::number(int(num("PER_COT_VOL"))));
    hijo<QCheckBox>(this, "CheckBox5")->setChecked(t("CESE_COT_VOL") == QLatin1String("S"));
    // 10. APV.
    const char *sufijos[2] = {"", "2"};
    const char *contratos[2] = {"EdContrato", "EdContrato2"};
    const char *depositos[2] = {"CuEdDepConveni", "CuEdDepConveni2"};
    const char *tributa[2] = {"CheckBox7", "CheckBox9"};
    for (int i = 0; i < 2; ++i) {
        const QString s = QString::fromLatin1(sufijos[i]);
        // A stored code not in the list (-1) leaves the combo on whatever cargaListaApv chose.
        const int indice = personal::IndiceApv(m_listaApv, f.value("COD_APV" + s).toString().trimmed());
        if (indice >= 0)
            m_apv[i]->setCurrentIndex(indice);
        m_montoApv[i]->setText(textoGuardado(i == 0 ? "CuEdMontoAPV" : "CuEdMontoAPV2", f.value("MONTO_APV" + s)));
        m_ufApv[i]->setText(textoGuardado(i == 0 ? "CuEdAPVUF" : "CuEdAPVUF2", f.value("UF_APV" + s)));
        hijo(this, contratos[i])->setText(f.value("CONTRATO_APV" + s).toString().trimmed());
        hijo(this, depositos[i])->setText(textoGuardado(depositos[i], f.value("DEP_CONV_APV" + s)));
        hijo<QCheckBox>(this, tributa[i])->setChecked(f.value("TRIBUTA_APV" + s).toString() == QLatin1String("S"));
    }
    const bool apvc = num("COT_TRAB_APVC") != 0;
    hijo<QCheckBox>(this, "CheckBox6")->setChecked(apvc);
    // Run before the APVC amounts are written: unticked it zeroes them, so they are loaded only
    // when the box is ticked.
    CheckBox6Click();
    if (apvc) {
        pon("CuEdCot_Trab_apvc", textoGuardado("CuEdCot_Trab_apvc", f.value("COT_TRAB_APVC")));
        pon("CuEdCot_emp_apvc", textoGuardado("CuEdCot_emp_apvc", f.value("COT_EMP_APVC")));
        hijo<QCheckBox>(this, "CheckBox8")->setChecked(t("TRIBUTA_APVC") == QLatin1String("S"));
    }
    // 11. Civil status, birth date, subsidy.
    static const QStringList estados = {"C", "S", "O", "V"};
    // An unknown stored code gives -1, leaving no civil status chosen.
    m_estado->setCurrentIndex(estados.indexOf(t("PER_ESTADO")));
    pon("EdtFechaNacimiento", fechaTexto(f.value("PER_FECHAN")));
    // Applies the age rule to the stored birth date first; the stored subsidy flag then overrides
    // the box's enabled and checked state.
    EdtFechaNacimientoExit();
    auto *subsidio = hijo<QCheckBox>(this, "CheckBox4");
    subsidio->setEnabled(t("SUB_TRAB_JOV") == QLatin1String("S"));
    subsidio->setChecked(t("SUB_TRAB_JOV") == QLatin1String("S"));
    // 12.
    pon("edtnacionalidad", t("PER_NACION"));
    pon("edttitulo", t("PER_TITULO"));
    pon("EdCargo", t("PER_CARGO"));
    pon("EdNomBanco", t("PER_NOMBAN"));
    pon("EdCtaBanco", t("PER_CTABAN"));
    const bool zona = num("PER_ZONA") != 0;
    hijo<QCheckBox>(this, "chkrebaja")->setChecked(zona);
    hijo(this, "EdZona")->setEnabled(zona);
    pon("EdZona", textoGuardado("EdZona", f.value("PER_ZONA")));
    hijo<QCheckBox>(this, "CheckBox3")->setChecked(t("BONI_ZONA") == QLatin1String("1"));
    const bool seguro = t("TIENE_SEGURO") == QLatin1String("S");
    hijo<QCheckBox>(this, "Chk_Tomar_Seguro")->setChecked(seguro);
    // The fixed-term contract counts only with the insurance taken.
    hijo<QCheckBox>(this, "Chk_Fijo")->setChecked(seguro && t("CONTRATO_FIJO") == QLatin1String("S"));
    // Allowance labels as page 2 shows them for a stored employee.
    m_lblColacion->setText(num("PER_SINCOLA") != 0 || num("PER_COLACI") != 0 ? QString() : montoMes(0));
    m_lblMovilizacion->setText(num("PER_SINMOVI") != 0 || num("PER_MOVILI") != 0 ? QString() : montoMes(1));
    // 13. Photo.
    muestraFoto(personal::BuscaFoto(CarpetaEmpresa(), t("PER_NUMRUT")));
}

void TFormaEdPersonal::muestraFoto(const QString &archivo)
{
    // An empty name just clears the picture; a failed load also leaves it blank, without a
    // message.
    m_foto->clear();
    if (archivo.isEmpty())
        return;
    try {
        // A jpg extension in any case goes to the JPG loader, anything else to the BMP loader,
        // both scaled to the label's fixed size.
        const QString ext = QFileInfo(archivo).suffix().toLower();
        const QImage img = ext == QLatin1String("jpg") ? CargaFotoJPG(archivo, m_foto->size()) : CargaFotoBMP(archivo, m_foto->size());
        m_foto->setPixmap(QPixmap::fromImage(img));
    } catch (const std::exception &) {
        m_foto->clear();
    }
}

// ------------------------------------------------------------ keyboard

void TFormaEdPersonal::instalaTeclas()
{
    // These fields keep Enter from the application's Enter-as-Tab: their
    // next field is not the next one in the layout.
    for (const char *n : {"EdRut", "EdRutVol", "MedFecIng", "MEdRetiro", "DtdtRenovacion", "EdPlanUF", "EdPlanPesos"}) {
        QWidget *c = hijo(this, n);
        // The property and the filter go together: the property withdraws the field from the
        // application's Enter handling, and eventFilter supplies the field's own route.
        c->setProperty(PropiedadEnterPropio, true);
        c->installEventFilter(this);
    }
    // These get the filter for the Up key and the sex buttons' key rule only; their Enter follows
    // the application's rule.
    for (const char *n : {"EdNombres", "EdtPaterno", "rbtmasculino", "rbtfemenino"})
        findChild<QWidget *>(QString::fromLatin1(n))->installEventFilter(this);
}

void TFormaEdPersonal::enfoca(const char *nombre)
{
    QWidget *c = findChild<QWidget *>(QString::fromLatin1(nombre));
    // An unknown name does nothing.
    if (!c)
        return;
    // A field of another page brings its page forward first.
    for (int i = 0; i < m_paginas->count(); ++i)
        if (m_paginas->widget(i)->isAncestorOf(c) && m_paginas->currentIndex() != i)
            m_paginas->setCurrentIndex(i);
    // As Tab would: a line edit reached this way has its text selected.
    c->setFocus(Qt::TabFocusReason);
}

bool TFormaEdPersonal::eventFilter(QObject *objeto, QEvent *evento)
{
    const QString n = objeto->objectName();
    const bool esFecha = n == QLatin1String("MedFecIng") || n == QLatin1String("MEdRetiro")
        || n == QLatin1String("DtdtRenovacion");
    // Focus events arrive only for the fields instalaTeclas filtered, so the note shows just while
    // one of the three contract dates has the focus.
    if (esFecha && evento->type() == QEvent::FocusIn)
        m_avisoFechas->show();
    else if (esFecha && evento->type() == QEvent::FocusOut)
        m_avisoFechas->hide();
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (n == QLatin1String("rbtmasculino") || n == QLatin1String("rbtfemenino")) {
        // Any key on the sex buttons goes on to the civil status; the arrows
        // still switch between the two buttons.
        if (tecla == Qt::Key_Left || tecla == Qt::Key_Right || tecla == Qt::Key_Up || tecla == Qt::Key_Down
            || tecla == Qt::Key_Space || tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab)
            return false;
        enfoca("cbxestado");
        return true;
    }
    // Up moves back one field: from the names to the RUT, from the paternal surname to the names.
    if (tecla == Qt::Key_Up && n == QLatin1String("EdNombres")) {
        enfoca("EdRut");
        return true;
    }
    if (tecla == Qt::Key_Up && n == QLatin1String("EdtPaterno")) {
        enfoca("EdNombres");
        return true;
    }
    if (!enter)
        return QDialog::eventFilter(objeto, evento);
    // Enter on either RUT jumps to the salary on page 2 when a hire date is already typed, and to
    // the next field otherwise.
    if (n == QLatin1String("EdRut") || n == QLatin1String("EdRutVol")) {
        if (!fechaCampo(hijo(this, "MedFecIng")).isNull())
            enfoca("EdSueldo");
        else
            focusNextChild();
        return true;
    }
    // Enter in one plan zeroes the other, then the plan rule runs as on
    // leaving the field.
    if (n == QLatin1String("EdPlanUF") || n == QLatin1String("EdPlanPesos")) {
        const bool enUF = n == QLatin1String("EdPlanUF");
        auto *campo = qobject_cast<EditMonto *>(objeto);
        auto *otro = hijo(this, enUF ? "EdPlanPesos" : "EdPlanUF");
        // Emitting editingFinished first runs the field's own exit rule through its connection;
        // the other plan is then zeroed and the rule runs again, so e.g. Enter in a UF plan of 2.5
        // leaves the peso plan at 0 and locked.
        if (campo)
            emit campo->editingFinished();
        otro->setText(QStringLiteral("0"));
        if (enUF)
            EdPlanUFExit();
        else
            EdPlanPesosExit();
        focusNextChild();
        return true;
    }
    // The contract dates chain by Enter from hire to retirement to renewal, then on to the weekly
    // hours.
    if (n == QLatin1String("MedFecIng"))
        enfoca("MEdRetiro");
    else if (n == QLatin1String("MEdRetiro"))
        enfoca("DtdtRenovacion");
    else if (n == QLatin1String("DtdtRenovacion"))
        enfoca("CEdHorSemana");
    else
        return QDialog::eventFilter(objeto, evento);
    return true;
}

// ------------------------------------------------------------ activation

bool TFormaEdPersonal::event(QEvent *e)
{
    // Runs on every activation, including the return from each modal window this form opens, so
    // enabling and the UF check are redone each time.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TFormaEdPersonal::HabilitaControles()
{
    const bool habilita = Modo == QLatin1String("MODIFICA");
    // A month closed here is consulted: nothing to save, and no save to be
    // refused as if another workstation had closed it.
    m_grabar->setEnabled(habilita && !m_cerradoEnOtroEquipo);
    // Only direct children of each page are toggled; group contents follow their group, while a
    // control disabled on its own stays disabled, as Qt keeps explicit disables.
    for (int i = 0; i < m_paginas->count(); ++i)
        for (QWidget *w : m_paginas->widget(i)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->setEnabled(habilita && (w != m_seccion || m_seccion->count() > 1));
    auto *rut = hijo(this, "EdRut");
    if (rut->isEnabled() && m_paginas->currentIndex() == 0)
        rut->setFocus();
}

void TFormaEdPersonal::FormActivate()
{
    // Set for the whole enabling pass so the exit handlers stay quiet while focus moves.
    m_activando = true;
    HabilitaControles();
    // Enabling every control must not open the collective APV of a month
    // that names no institution for it: the pay would deduct it.
    if (m_fijos.hayFila && !personal::ApvcHabilitado(m_fijos))
        m_grupoApvc->setEnabled(false);
    // The month's rate text read as a C-locale number; 0 or unreadable disables the insurance box.
    const double tasa = m_fijos.segDesempleo.toDouble();
    auto *toma = hijo<QCheckBox>(this, "Chk_Tomar_Seguro");
    auto *fijo = hijo<QCheckBox>(this, "Chk_Fijo");
    if (Modo == QLatin1String("MODIFICA")) {
        toma->setEnabled(tasa > 0);
        fijo->setEnabled(tasa > 0 && toma->isChecked());
    }
    m_activando = false;
    // Without a UF value the window cannot work out UF amounts: the close is posted with a
    // zero-delay timer so it happens after activation finishes, and without asking about unsaved
    // data.
    if (!m_fijos.uf) {
        Mensaje(QStringLiteral("Recuerde ingresar el valor de la UF y UTM en la tabla de parámetros"));
        QTimer::singleShot(0, this, &TFormaEdPersonal::cierraSinPreguntar);
        return;
    }
    m_topeApv = personal::TopeApv(m_fijos);
    const QString email = hijo(this, "edtemail")->text();
    m_lblEmail->setText(TextoEnlace(QStringLiteral("mailto:") + email, email));
    // The fixed-term box ends every activation disabled; entraPagina3 enables it again when page 3
    // is entered with the insurance taken.
    fijo->setEnabled(false);
}

// ------------------------------------------------------------ field rules

void TFormaEdPersonal::EdRutExit()
{
    auto *origen = qobject_cast<QLineEdit *>(sender());
    // Serves both RUT fields; with no line-edit sender it does nothing.
    if (!origen || m_activando || !isVisible() || !origen->isEnabled())
        return;
    auto *rut = hijo(this, "EdRut");
    // An empty employee RUT is refused whichever RUT field was left.
    if (rut->text().trimmed().isEmpty()) {
        MensajeConTitulo(QStringLiteral("Atención !"), QStringLiteral("Debe ingresar el RUT de la persona..."));
        // Back on the RUT's own page, so that the tab and the page shown
        // agree; after the page change that moved the focus has finished,
        // since a page change started inside another leaves the old page
        // shown under the new tab.
        QTimer::singleShot(0, this, [this] { enfoca("EdRut"); });
        return;
    }
    QLabel *aviso = avisoRut(origen);
    // Reached with an empty affiliate RUT: its note is hidden and nothing more is checked.
    if (origen->text().trimmed().isEmpty()) {
        aviso->hide();
        return;
    }
    // A wrong check digit is said beside the field, not in a box: a box
    // would take the names the clerk types on after Enter, and they would
    // be lost. Whether it is a foreign RUT is asked at "&Grabar".
    if (!ValidaRut(origen->text().trimmed())) {
        // The note shows unless this RUT was already accepted as foreign.
        aviso->setVisible(!m_rutsExtranjeros.contains(origen->text().trimmed().toUpper()));
        return;
    }
    aviso->hide();
    // The duplicate warning: the clerk still decides; the save refuses.
    try {
        const QString buscado = personal::RutComparable(origen->text());
        // Counts stored rows whose upper-cased RUT equals the comparable form of the typed one.
        db::Consulta q(CarpetaMes(), QStringLiteral("select count(*) as n from personal where upper(PER_NUMRUT) = :v_rut"));
        q.param(QStringLiteral(":v_rut"), buscado.toUpper()).abre();
        const bool existe = q.entero(QStringLiteral("n")) > 0;
        const bool propio = Accion == QLatin1String("EDIT") && buscado.compare(personal::RutComparable(m_rutOriginal), Qt::CaseInsensitive) == 0;
        // The worker's own original RUT while editing is not a duplicate; only the employee's
        // field warns, an affiliate's duplicate says nothing.
        if (existe && !propio && origen == rut) {
            MensajeConTitulo(QStringLiteral("Atención !"), QStringLiteral("El Rut ingresado ya existe..."));
            rut->setFocus();
        }
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void TFormaEdPersonal::CBxSueldoUFClick()
{
    const bool enUF = hijo<QCheckBox>(this, "CBxSueldoUF")->isChecked();
    auto *uf = hijo(this, "CuEdSueldoUF");
    uf->setEnabled(enUF);
    hijo(this, "EdSueldo")->setEnabled(!enUF);
    if (enUF) {
        // The month's UF shows as 0 when it has none.
        m_valorUF->setText(QStringLiteral("Valor UF: ") + personal::TextoCampo(QStringLiteral("CuEdSueldoUF"), m_fijos.uf.value_or(0)));
    } else {
        // Unticking zeroes the UF amount but keeps the peso salary it produced.
        uf->setText(personal::TextoCampo(QStringLiteral("CuEdSueldoUF"), 0));
        m_valorUF->clear();
    }
}

void TFormaEdPersonal::CuEdSueldoUFExit()
{
    const double uf = numeroCampo(hijo(this, "CuEdSueldoUF"));
    // A zero or unreadable UF amount changes nothing.
    if (uf <= 0)
        return;
    const QString pesos = personal::TextoCampo(QStringLiteral("EdSueldo"),
                                               double(personal::SueldoDesdeUF(uf, m_fijos.uf.value_or(0))));
    hijo(this, "EdSueldo")->setText(pesos);
    // The average is set too, as typing a salary does through its textChanged copy.
    hijo(this, "EdPromedio")->setText(pesos);
}

void TFormaEdPersonal::ChkBoxHorasClick()
{
    const bool si = hijo<QCheckBox>(this, "ChkBoxHoras")->isChecked();
    for (const char *c : {"EdValorHora", "edthoraatraso", "CuEdBienios"})
        hijo(this, c)->setEnabled(si);
    if (!si) {
        // Only the hour values are cleared; the biennia keep their number while disabled.
        hijo(this, "EdValorHora")->setText(QStringLiteral("0"));
        hijo(this, "edthoraatraso")->setText(QStringLiteral("0"));
    }
}

void TFormaEdPersonal::chkrebajaClick()
{
    const bool si = hijo<QCheckBox>(this, "chkrebaja")->isChecked();
    auto *zona = hijo(this, "EdZona");
    // Ticked takes the month's reduction factor in the field's form; unticked writes "0".
    zona->setText(si ? textoDelMes("EdZona", m_fijos.facReb) : QStringLiteral("0"));
    zona->setEnabled(si);
}

void TFormaEdPersonal::ChkBoxFonasaClick()
{
    const bool fonasa = hijo<QCheckBox>(this, "ChkBoxFonasa")->isChecked();
    m_isapre->setEnabled(!fonasa);
    for (const char *c : {"EdPlanUF", "EdPlanPesos", "EdAuge"})
        hijo(this, c)->setEnabled(!fonasa);
    if (fonasa) {
        // FONASA zeroes both plans but leaves the AUGE text as it was.
        hijo(this, "EdPlanUF")->setText(QStringLiteral("0"));
        hijo(this, "EdPlanPesos")->setText(QStringLiteral("0"));
    } else if (m_paginas->currentIndex() == 2) {
        m_isapre->setFocus();
    }
}

void TFormaEdPersonal::Chk_Tomar_SeguroClick()
{
    auto *fijo = hijo<QCheckBox>(this, "Chk_Fijo");
    const bool si = hijo<QCheckBox>(this, "Chk_Tomar_Seguro")->isChecked();
    // Without the insurance the fixed-term box is cleared as well as disabled.
    if (!si)
        fijo->setChecked(false);
    fijo->setEnabled(si);
}

void TFormaEdPersonal::CBoxAfpClick()
{
    const QString codigo = m_afp->currentData().toString();
    // The empty entry has no rates to take.
    if (codigo.isEmpty())
        return;
    try {
        for (const FilaAfp &a : LeeAfps())
            if (a.codigo.trimmed() == codigo) {
                hijo(this, "EdCotObliga")->setText(personal::TextoCampo(QStringLiteral("EdCotObliga"), a.cotiza));
                hijo(this, "CuEdSis")->setText(personal::TextoCampo(QStringLiteral("CuEdSis"), a.sis));
                return;
            }
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void TFormaEdPersonal::EdPlanUFExit()
{
    auto *uf = hijo(this, "EdPlanUF");
    auto *pesos = hijo(this, "EdPlanPesos");
    // The peso plan opens only when the UF plan reads 0; e.g. a UF plan of 2.5 locks the peso plan
    // and sets it to 0.
    pesos->setEnabled(numeroCampo(uf) == 0);
    if (!pesos->isEnabled())
        pesos->setText(QStringLiteral("0"));
}

void TFormaEdPersonal::EdPlanPesosExit()
{
    auto *uf = hijo(this, "EdPlanUF");
    auto *pesos = hijo(this, "EdPlanPesos");
    // An emptied peso plan is set to "0" first so numeroCampo reads it as zero and the UF plan
    // reopens.
    if (pesos->text().trimmed().isEmpty())
        pesos->setText(QStringLiteral("0"));
    if (numeroCampo(pesos) != 0) {
        uf->setText(QStringLiteral("0"));
        uf->setEnabled(false);
    } else {
        uf->setEnabled(true);
    }
}

void TFormaEdPersonal::EdtFechaNacimientoExit()
{
    // A null date from an empty field is passed on as well.
    const personal::ReglaEdad r = personal::EvaluaEdad(fechaCampo(hijo(this, "EdtFechaNacimiento")));
    m_menorEdad->setVisible(r.menorDeEdad);
    m_ayudaMenor->setVisible(r.menorDeEdad);
    auto *subsidio = hijo<QCheckBox>(this, "CheckBox4");
    subsidio->setEnabled(r.habilitaSubsidio);
    if (!r.habilitaSubsidio)
        subsidio->setChecked(false);
}

void TFormaEdPersonal::apvCambia(int fila)
{
    // A text starting with "000", or no entry, counts as no institution; both amounts are then
    // disabled and the peso amount zeroed.
    const bool conCodigo = m_apv[fila]->currentText().left(3) != QLatin1String("000") && !m_apv[fila]->currentText().isEmpty();
    m_montoApv[fila]->setEnabled(conCodigo);
    m_ufApv[fila]->setEnabled(conCodigo);
    // The focus moves only while the window is shown, so loading and refilling leave it alone.
    if (conCodigo && isVisible())
        m_montoApv[fila]->setFocus();
    if (!conCodigo)
        m_montoApv[fila]->setText(QStringLiteral("0"));
}

void TFormaEdPersonal::apvMontoExit(int fila)
{
    const bool conCodigo = m_apv[fila]->currentText().left(3) != QLatin1String("000");
    // A coded row whose peso amount is 0 switches entry to the UF amount.
    if (conCodigo && numeroCampo(m_montoApv[fila]) == 0) {
        m_ufApv[fila]->setEnabled(true);
        m_montoApv[fila]->setEnabled(false);
        m_ufApv[fila]->setFocus();
    }
    // The cap check gets the peso amount and 0 for UF; a warning sends the focus back to the peso
    // amount.
    const QString aviso = personal::MensajeTopeApv(numeroCampo(m_montoApv[fila]), 0, m_topeApv, m_fijos.uf.value_or(0));
    if (!aviso.isEmpty()) {
        Mensaje(aviso);
        m_montoApv[fila]->setFocus();
    }
}

void TFormaEdPersonal::apvUFExit(int fila)
{
    const bool conCodigo = m_apv[fila]->currentText().left(3) != QLatin1String("000");
    // The mirror of apvMontoExit: a coded row with UF 0 switches entry back to the peso amount.
    if (conCodigo && numeroCampo(m_ufApv[fila]) == 0) {
        m_montoApv[fila]->setEnabled(true);
        m_montoApv[fila]->setFocus();
        m_ufApv[fila]->setEnabled(false);
    }
    const QString aviso = personal::MensajeTopeApv(0, numeroCampo(m_ufApv[fila]), m_topeApv, m_fijos.uf.value_or(0));
    if (!aviso.isEmpty()) {
        Mensaje(aviso);
        m_ufApv[fila]->setEnabled(true);
        m_ufApv[fila]->setFocus();
    }
}

void TFormaEdPersonal::CheckBox6Click()
{
    const bool si = hijo<QCheckBox>(this, "CheckBox6")->isChecked();
    for (const char *c : {"CuEdCot_Trab_apvc", "CuEdCot_emp_apvc"}) {
        hijo(this, c)->setEnabled(si);
        // Unticking zeroes both contributions so the save sends none.
        if (!si)
            hijo(this, c)->setText(QStringLiteral("0"));
    }
    hijo<QCheckBox>(this, "CheckBox8")->setEnabled(si);
}

void TFormaEdPersonal::SpeedButton5Click()
{
    if (abreCodigosPreviRed)
        abreCodigosPreviRed(this, QStringLiteral("APV"), 3, QStringLiteral("Modifica APV"));
    // Only the first list is refilled; the second keeps its entries.
    cargaListaApv(false);
}

void TFormaEdPersonal::asignacionExit(int fila)
{
    auto *especial = hijo(this, fila == 0 ? "EdtColacion" : "EdtMovilizacion");
    auto *sin = hijo<QCheckBox>(this, fila == 0 ? "CheckBox1" : "CheckBox2");
    QLabel *etiqueta = fila == 0 ? m_lblColacion : m_lblMovilizacion;
    // A nonzero special amount replaces the month's amount and clears "no allowance"; a zero
    // amount with the box unticked shows the month's amount again.
    if (numeroCampo(especial) != 0) {
        etiqueta->clear();
        sin->setChecked(false);
    } else if (!sin->isChecked()) {
        etiqueta->setText(montoMes(fila));
    }
}

void TFormaEdPersonal::sinAsignacionClick(int fila)
{
    auto *especial = hijo(this, fila == 0 ? "EdtColacion" : "EdtMovilizacion");
    auto *sin = hijo<QCheckBox>(this, fila == 0 ? "CheckBox1" : "CheckBox2");
    QLabel *etiqueta = fila == 0 ? m_lblColacion : m_lblMovilizacion;
    // Ticking clears both the label and the special amount; unticking with no special amount shows
    // the month's amount.
    if (sin->isChecked()) {
        etiqueta->clear();
        especial->setText(QStringLiteral("0"));
    } else if (numeroCampo(especial) == 0) {
        etiqueta->setText(montoMes(fila));
    }
}

void TFormaEdPersonal::PControl1Change(int pagina)
{
    // The life-sheet button belongs to the first page and the AFP codes button to the third.
    m_hojaVida->setVisible(pagina == 0);
    m_codigosAfp->setVisible(pagina == 2);
    if (pagina == 0) {
        auto *rut = hijo(this, "EdRut");
        if (rut->isEnabled())
            rut->setFocus();
        else if (m_afp->isEnabled())
            m_afp->setFocus();
    } else if (pagina == 1) {
        auto *ingreso = hijo(this, "MedFecIng");
        if (ingreso->isEnabled())
            ingreso->setFocus();
    } else if (pagina == 2) {
        entraPagina3();
    }
}

void TFormaEdPersonal::entraPagina3()
{
    auto *toma = hijo<QCheckBox>(this, "Chk_Tomar_Seguro");
    auto *fijo = hijo<QCheckBox>(this, "Chk_Fijo");
    const bool hayTasa = numeroCampo(hijo(this, "Ed_Seguro_Desempleo")) > 0;
    const bool modifica = Modo == QLatin1String("MODIFICA");
    toma->setEnabled(modifica && hayTasa);
    fijo->setEnabled(modifica && hayTasa && toma->isChecked());
    // The boxes are set again from m_fila on every entry to the page: a stored "S" ticks the
    // insurance and copies the fixed-term flag, a new worker gets the insurance ticked, anyone
    // else gets both cleared.
    if (m_fila && m_fila->value("TIENE_SEGURO").toString() == QLatin1String("S")) {
        toma->setChecked(true);
        fijo->setChecked(m_fila->value("CONTRATO_FIJO").toString() == QLatin1String("S"));
    } else if (m_empleadoNuevo) {
        toma->setChecked(true);
    } else {
        toma->setChecked(false);
        fijo->setChecked(false);
    }
    if (m_afp->isEnabled())
        m_afp->setFocus();
}

void TFormaEdPersonal::SpeedButton6Click()
{
    // Any answer but OK ends the choice before the file dialog opens.
    if (MensajeConTitulo(QStringLiteral("¡Atención!"),
                         QStringLiteral("Señor Usuario:\nIndique la ruta donde se encuentra el archivo\ncon la foto del Trabajador"),
                         TipoMensaje::Confirma) != IdOk)
        return;
    const QString archivo = eligeFoto ? eligeFoto(this) : QString();
    if (archivo.isEmpty())
        return;
    const QString ext = QFileInfo(archivo).suffix().toLower();
    // The extension check ignores case, so ".JPG" and ".BMP" pass too.
    if (ext != QLatin1String("jpg") && ext != QLatin1String("bmp")) {
        Mensaje(QStringLiteral("El archivo a cargar debe tener"), QStringLiteral("extensión jpg o bmp"));
        return;
    }
    try {
        const QImage img = ext == QLatin1String("jpg") ? CargaFotoJPG(archivo, m_foto->size()) : CargaFotoBMP(archivo, m_foto->size());
        m_foto->setPixmap(QPixmap::fromImage(img));
    } catch (const std::exception &e) {
        MensajeError(QString::fromStdString(e.what()));
        return;
    }
    // Set only after a successful load, so a file that failed to load is never sent to the save.
    m_archivoFoto = archivo;
}

personal::DatosHojaVida TFormaEdPersonal::datosHojaVida() const
{
    personal::DatosHojaVida d;
    d.rut = hijo(this, "EdRut")->text();
    d.direccion = hijo(this, "EdDireccion")->text();
    // The sheet's name is the first names and paternal surname only.
    d.nombre = hijo(this, "EdNombres")->text() + QLatin1Char(' ') + hijo(this, "EdtPaterno")->text();
    d.telefono = hijo(this, "EdTelefono")->text();
    // An empty date field holds only its mask's slashes: nothing is printed.
    auto fechaImpresa = [this](const char *campo) {
        const QDate f = fechaCampo(hijo(this, campo));
        return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    d.nacimiento = fechaImpresa("EdtFechaNacimiento");
    d.estadoCivil = m_estado->currentText();
    d.nacionalidad = hijo(this, "edtnacionalidad")->text();
    d.ingreso = fechaImpresa("MedFecIng");
    // The sheet prints amounts as the program's reports do ("800,000").
    const QLineEdit *sueldo = hijo(this, "EdSueldo");
    const NumeroLeido leido = LeeNumeroTecleado(sueldo->text(), personal::FormaCampo(sueldo->objectName()));
    // An unreadable salary is printed as typed and leaves sueldoValor unset.
    d.sueldo = leido.valido() ? textoMonto(leido.valor) : sueldo->text();
    if (leido.valido())
        d.sueldoValor = std::round(leido.valor);
    return d;
}

void TFormaEdPersonal::SBtHojaVidaClick()
{
    const QString rut = hijo(this, "EdRut")->text().trimmed();
    if (rut.isEmpty())
        return;
    // The sheet gets a function rather than the data, so it reads the form's current fields when
    // it needs them.
    TFrmHojaVida hoja(nomina::NormalizaRut(rut), [this] { return datosHojaVida(); }, this);
    hoja.setWindowTitle(QStringLiteral("Hoja de Vida de: ") + hijo(this, "EdNombres")->text() + QLatin1Char(' ')
                        + hijo(this, "EdtPaterno")->text());
    ejecutaModal(hoja);
}

void TFormaEdPersonal::SpeedButton3Click()
{
    TFrmCalSueldoBruto calc(hijo(this, "Ed_Seguro_Desempleo")->text(), this);
    // The transferred gross salary goes to EdSueldo; its textChanged copy also updates the
    // six-month average.
    calc.traspasa = [this](long long sueldo) {
        hijo(this, "EdSueldo")->setText(personal::TextoCampo(QStringLiteral("EdSueldo"), double(sueldo)));
    };
    ejecutaModal(calc);
}

void TFormaEdPersonal::SpeedButton4Click()
{
    TFrmListaSeccion lista(this);
    // The section list is refilled after the list closes, so a new section can be chosen at once.
    ejecutaModal(lista);
    cargaSecciones();
}

// ------------------------------------------------------------ save

personal::ValoresEditor TFormaEdPersonal::valores() const
{
    // Texts are passed as typed; the save reads each number with its field's form.
    personal::ValoresEditor v;
    auto t = [this](const char *c) { return hijo(this, c)->text(); };
    auto m = [this](const char *c) { return hijo<QCheckBox>(this, c)->isChecked(); };
    v.rut = t("EdRut");
    v.nombres = t("EdNombres");
    v.paterno = t("EdtPaterno");
    v.materno = t("EdMaterno");
    v.direccion = t("EdDireccion");
    v.comuna = t("EdComuna");
    v.ciudad = t("EdCiudad");
    v.telefono = t("EdTelefono");
    v.fax = t("EdtFax");
    v.celular = t("EdtCelular");
    v.email = t("edtemail");
    v.femenino = hijo<QRadioButton>(this, "rbtfemenino")->isChecked();
    // -1 when no civil status is chosen.
    v.estadoCivil = m_estado->currentIndex();
    v.nacionalidad = t("edtnacionalidad");
    v.fechaNacimiento = t("EdtFechaNacimiento");
    v.cargo = t("EdCargo");
    v.titulo = t("edttitulo");
    // Index 0 is the empty entry: no section is sent.
    if (m_seccion->currentIndex() > 0) {
        v.seccion = m_seccion->currentData().toInt();
        v.nombreSeccion = m_seccion->currentText();
    }
    v.nombreBanco = t("EdNomBanco");
    v.cuentaBanco = t("EdCtaBanco");
    v.subsidio = m("CheckBox4");
    v.fechaIngreso = t("MedFecIng");
    v.fechaRenovacion = t("DtdtRenovacion");
    v.fechaRetiro = t("MEdRetiro");
    v.fechaTermino = t("DtdtTermino");
    v.sueldo = t("EdSueldo");
    v.horasSemana = t("CEdHorSemana");
    v.diasSemana = t("CuEdDiaSem");
    v.sueldoEnUF = m("CBxSueldoUF");
    v.sueldoUF = t("CuEdSueldoUF");
    v.grupoGratificacion = !m_grupoGratificacion->isHidden();
    v.sinGratificacion = hijo<QRadioButton>(this, "rbtsin")->isChecked();
    v.porcentajeGratificacion = t("EdPorcenGrat");
    v.conTope = hijo<QRadioButton>(this, "rbtcontope")->isChecked();
    v.cargas = t("EdCargas");
    v.promedio = t("EdPromedio");
    v.valorHora = t("EdValorHora");
    v.bienios = t("CuEdBienios");
    v.zona = m("chkrebaja");
    v.porcentajeZona = t("EdZona");
    v.colacion = t("EdtColacion");
    v.movilizacion = t("EdtMovilizacion");
    v.sinColacion = m("CheckBox1");
    v.sinMovilizacion = m("CheckBox2");
    v.bonificacionZona = m("CheckBox3");
    v.casaParticular = m("CheckBox11");
    v.empresarial = m("CheckBox12");
    v.afp = m_afp->currentData().toString();
    v.cotizaAfp = t("EdCotObliga");
    v.sis = t("CuEdSis");
    v.ahorro = t("EdAhorro");
    v.cotAdicional = t("EdCotAdicio");
    v.fonasa = m("ChkBoxFonasa");
    v.isapre = m_isapre->currentData().toString();
    v.planUF = t("EdPlanUF");
    v.planPesos = t("EdPlanPesos");
    v.auge = t("EdAuge");
    v.cotizaSalud = t("CuEdCotiSalud");
    v.tasaSeguro = t("Ed_Seguro_Desempleo");
    v.tomaSeguro = m("Chk_Tomar_Seguro");
    v.contratoFijo = m("Chk_Fijo");
    v.rutVol = t("EdRutVol");
    v.nombreVol = t("EdNombreVol");
    v.paternoVol = t("EdApePatVol");
    v.maternoVol = t("EdApeMatVol");
    v.afpVol = m_afpVol->currentData().toString();
    v.ahorroVol = t("EdAhorroVol");
    v.cotizaVol = t("EdCotVol");
    v.periodosVol = t("EdPerVol");
    v.ceseVol = m("CheckBox5");
    const char *contratos[2] = {"EdContrato", "EdContrato2"};
    const char *depositos[2] = {"CuEdDepConveni", "CuEdDepConveni2"};
    const char *tributa[2] = {"CheckBox7", "CheckBox9"};
    for (int i = 0; i < 2; ++i) {
        personal::ValoresApv &a = v.apv[size_t(i)];
        a.institucion = m_apv[i]->currentText();
        a.monto = m_montoApv[i]->text();
        a.uf = m_ufApv[i]->text();
        a.contrato = t(contratos[i]);
        a.depositos = t(depositos[i]);
        a.tributa = m(tributa[i]);
    }
    v.apvc = m("CheckBox6");
    v.cotTrabApvc = t("CuEdCot_Trab_apvc");
    v.cotEmpApvc = t("CuEdCot_emp_apvc");
    v.tributaApvc = m("CheckBox8");
    v.archivoFoto = m_archivoFoto;
    return v;
}

void TFormaEdPersonal::eliminadoEnLista(const QString &rut)
{
    // Marks the window only when it edits this same worker, comparing comparable forms without
    // regard to case.
    if (Accion == QLatin1String("EDIT") && !m_rutOriginal.trimmed().isEmpty()
        && personal::RutComparable(rut).compare(personal::RutComparable(m_rutOriginal), Qt::CaseInsensitive) == 0)
        m_eliminadoEnLista = true;
}

QLabel *TFormaEdPersonal::avisoRut(QLineEdit *campo) const
{
    return campo->objectName() == QLatin1String("EdRutVol") ? m_avisoRutVol : m_avisoRut;
}

bool TFormaEdPersonal::confirmaRutsIncorrectos()
{
    for (const char *nombre : {"EdRut", "EdRutVol"}) {
        auto *campo = hijo(this, nombre);
        const QString rut = campo->text().trimmed().toUpper();
        // Empty RUTs, valid ones and those already accepted as foreign pass without a question.
        if (rut.isEmpty() || ValidaRut(rut) || m_rutsExtranjeros.contains(rut))
            continue;
        avisoRut(campo)->show();
        Aviso(QStringLiteral("El R.U.T. es incorrecto"));
        if (Pregunta(QStringLiteral("Atención"), QStringLiteral("¿El Rut es extranjero?")) != IdYes) {
            enfoca(nombre);
            return false;
        }
        // Accepted as foreign for the rest of this window, so neither the note nor the question
        // comes back for it.
        m_rutsExtranjeros.insert(rut);
        avisoRut(campo)->hide();
    }
    return true;
}

void TFormaEdPersonal::BtnAceptarClick()
{
    if (!confirmaRutsIncorrectos())
        return;
    personal::ContextoGrabacion c;
    c.carpetaMes = CarpetaMes();
    c.carpetaEmpresa = CarpetaEmpresa();
    c.carpetaPeriodo = CarpetaPeriodo();
    // An EDIT saves over the stored row; any other action adds a worker.
    c.nuevo = Accion != QLatin1String("EDIT");
    if (m_eliminadoMientras) {
        // The worker is gone: saving again would add him anew, which the
        // clerk decides, knowing it.
        if (Pregunta(QStringLiteral("Atención !"),
                     QStringLiteral("Este trabajador ya no está en la lista de Personal: fue eliminado mientras usted lo "
                                    "editaba."),
                     QStringLiteral("¿Desea ingresarlo de nuevo con los datos de esta ventana?"))
            != IdYes)
            return;
        c.nuevo = true;
    }
    c.rutOriginal = m_rutOriginal;
    // The row as read goes only with an update, so the save can tell whether another workstation
    // changed it meanwhile.
    if (!c.nuevo)
        c.filaLeida = m_fila;
    c.eliminadoEnEsteEquipo = m_eliminadoEnLista;
    c.fijos = m_fijos;
    const personal::ResultadoGrabacion r = personal::GrabaPersonal(valores(), c);
    // After a conflict the stored row is loaded again over what was typed and the snapshot
    // retaken, so closing then asks nothing.
    if (r.cambiadoPorOtro) {
        m_eliminadoMientras = r.eliminado;
        MensajeConTitulo(QStringLiteral("Atención !"), r.mensaje);
        // The clerk sees what the other workstation saved and decides again.
        try {
            m_fila = personal::LeeFilaPersonal(CarpetaMes(), m_rutOriginal);
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
        if (m_fila)
            cargaFila(*m_fila);
        m_instantanea = instantanea();
        return;
    }
    if (r.mesCerrado) {
        // What was typed stays on screen; there is nothing left to save.
        m_cerradoEnOtroEquipo = true;
        m_grabar->setEnabled(false);
        AvisaMesCerrado(ErrorMesCerrado(r.mensaje));
        return;
    }
    // A refused save shows the page and focuses the field it names, when that field can take the
    // focus.
    if (!r.grabado) {
        if (r.pagina >= 0)
            m_paginas->setCurrentIndex(r.pagina);
        MensajeConTitulo(QStringLiteral("Atención !"), r.mensaje);
        if (!r.foco.isEmpty())
            if (QWidget *w = findChild<QWidget *>(r.foco); w && w->isEnabled())
                w->setFocus();
        return;
    }
    // The worker is saved even when the photo is not; this is said apart from the other warnings.
    if ((!m_archivoFoto.isEmpty() && !r.fotoGrabada) || !r.falloFoto.isEmpty())
        Mensaje(QStringLiteral("El trabajador fue grabado, pero no se pudo guardar su foto."), r.falloFoto);
    if (!r.falloPosteriores.isEmpty())
        MensajeConTitulo(QStringLiteral("Atención !"), r.falloPosteriores);
    if (!r.avisoFiniquito.isEmpty())
        MensajeConTitulo(QStringLiteral("Atención !"), r.avisoFiniquito);
    // Emitted before the window closes, with the RUT the save returned.
    emit grabado(r.rut);
    accept();
}
