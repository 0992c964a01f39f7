/*
 * Builds and runs the company editor. The constructor lays out the company group, the
 * representative and accountant groups and the buttons. When editing, it fills the fields from
 * LeeEmpresa and keeps the row read in m_leida. It then shows any stored logo and only afterwards
 * starts the CambiosPendientes watcher, so the loaded data is not counted as a change. RUT fields
 * are checked as the focus leaves them, through eventFilter. BtnAceptarClick checks all three RUTs
 * again, runs ValidaEmpresa, saves with AgregaEmpresa or ModificaEmpresa, copies a chosen logo and
 * accepts. reject asks the watcher before closing.
 */
#include "core/ui/editor_empresa.h"
#include "core/ui/cambios_pendientes.h"

#include "core/empresas.h"
#include "core/estado.h"
#include "core/ganchos_empresa.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "core/ui/ayuda.h"
#include "core/ui/controles_principal.h"
#include "platform/db/consulta.h"
#include "platform/widgets/enter_como_tab.h"
#include "platform/widgets/ventanas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Width of the stored region column; filaEditada cuts the region text to it.
constexpr int AnchoRegion = 15;

const QStringList &Regiones()
{
    // Built once on the first call and shared by every editor.
    static const QStringList lista = {
        QStringLiteral("TARAPACA"),   QStringLiteral("ANTOFAGASTA"), QStringLiteral("ATACAMA"),
        QStringLiteral("COQUIMBO"),   QStringLiteral("VALPARAISO"),  QStringLiteral("LIB. B. O\"HIGGINS"),
        QStringLiteral("MAULE"),      QStringLiteral("BIO BIO"),     QStringLiteral("ARAUCANIA"),
        QStringLiteral("LOS LAGOS"),  QStringLiteral("AYSEN"),       QStringLiteral("MAGALLANES"),
        QStringLiteral("METROPOLITANA"),
    };
    return lista;
}

// Upper case as typed, the cursor where it was.
void mayusculasAlEscribir(QLineEdit *e)
{
    // Only typing emits textEdited; setText from code does not. Filling the fields is therefore
    // left alone, and the setText below does not call this again. For example, typing "a" after
    // "AB" gives "ABa", which is replaced by "ABA" with the cursor at 3.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const QString m = t.toUpper();
        // Text that is already upper case is left as it is, so typing digits or "-" does not reset
        // the text.
        if (m == t)
            return;
        // setText moves the cursor to the end, so the position is saved and restored, letting the
        // clerk type in the middle of the text.
        const int cursor = e->cursorPosition();
        e->setText(m);
        e->setCursorPosition(cursor);
    });
}

} // namespace

TFormaModEmpresa::TFormaModEmpresa(bool Agregando, const QString &CodigoEnEdicion, QWidget *parent)
    : QDialog(parent), m_agregando(Agregando), m_codigo(CodigoEnEdicion)
{
    setObjectName(QStringLiteral("FormaModEmpresa"));
    setWindowTitle(Agregando ? QStringLiteral("Agregar datos a una Nueva Empresa")
                             : QStringLiteral("Modificar datos de una Empresa"));

    auto *v = new QVBoxLayout(this);
    auto *grupoEmpresa = new QGroupBox(QStringLiteral("Empresa"), this);
    auto *g = new QGridLayout(grupoEmpresa);
    int fila = 0;
    // Puts a label and its control in the current row. Pair col uses grid columns col*2 and
    // col*2+1, so col 1 fills columns 2 and 3, and ancho 3 makes a control reach column 3. The
    // label becomes the control's buddy.
    auto agrega = [&](const QString &rotulo, QWidget *w, int col = 0, int ancho = 1) {
        auto *l = new QLabel(rotulo, grupoEmpresa);
        l->setBuddy(w);
        g->addWidget(l, fila, col * 2);
        g->addWidget(w, fila, col * 2 + 1, 1, ancho);
    };

    // The second argument caps how many characters can be typed; the third turns on upper case
    // while typing.
    m_rut = campo(QStringLiteral("EdtRut"), 10, true);
    m_nombre = campo(QStringLiteral("EdtNombre"), 45, true);
    m_direccion = campo(QStringLiteral("EdtDireccion"), 60, true);
    m_comuna = campo(QStringLiteral("EdtComuna"), 20, true);
    m_ciudad = campo(QStringLiteral("EdtCiudad"), 20, true);
    m_telefono = campo(QStringLiteral("EdtTelefono"), 15, false);
    m_fax = campo(QStringLiteral("EdtFax"), 15, false);
    m_actividad = campo(QStringLiteral("EdtActividad"), 40, true);
    m_codActividad = campo(QStringLiteral("EdtCodActividad"), 10, false);
    m_email = campo(QStringLiteral("EdtEmail"), 70, false);
    m_web = campo(QStringLiteral("EdtWeb"), 70, false);
    m_rutRep = campo(QStringLiteral("EdtRutRep"), 10, true);
    m_nomRep = campo(QStringLiteral("EdtNomRep"), 30, true);
    m_rutCont = campo(QStringLiteral("EdtRutCont"), 10, true);
    m_nomCont = campo(QStringLiteral("EdtNomCont"), 30, true);

    m_region = new QComboBox(this);
    m_region->setObjectName(QStringLiteral("CmbRegion"));
    // An editable combo with NoInsert lets the clerk type a region outside the list without adding
    // it to the list. The typed text is upper-cased like the other fields.
    m_region->setEditable(true);
    m_region->setInsertPolicy(QComboBox::NoInsert);
    m_region->addItems(Regiones());
    // Index -1 leaves the region blank for a new company instead of showing the first name in the
    // list.
    m_region->setCurrentIndex(-1);
    mayusculasAlEscribir(m_region->lineEdit());

    // The RUT fields take digits, "-" and K; telephone and fax digits, blanks and "-".
    const QRegularExpression rut(QStringLiteral("[0-9kK-]*"));
    for (QLineEdit *e : {m_rut, m_rutRep, m_rutCont}) {
        e->setValidator(new QRegularExpressionValidator(rut, e));
        // Only the three RUT fields send their events to eventFilter, which checks the RUT as the
        // clerk leaves the field.
        e->installEventFilter(this);
    }
    const QRegularExpression fono(QStringLiteral("[0-9 -]*"));
    for (QLineEdit *e : {m_telefono, m_fax})
        e->setValidator(new QRegularExpressionValidator(fono, e));

    agrega(QStringLiteral("R.U.T."), m_rut);
    ++fila;
    agrega(QStringLiteral("Nombre"), m_nombre, 0, 3);
    ++fila;
    agrega(QStringLiteral("Dirección"), m_direccion, 0, 3);
    ++fila;
    agrega(QStringLiteral("Comuna"), m_comuna);
    agrega(QStringLiteral("Ciudad"), m_ciudad, 1);
    ++fila;
    // The region completes the address.
    agrega(QStringLiteral("Región"), m_region);
    ++fila;
    agrega(QStringLiteral("Teléfono"), m_telefono);
    agrega(QStringLiteral("Fax"), m_fax, 1);
    ++fila;
    agrega(QStringLiteral("Actividad"), m_actividad);
    agrega(QStringLiteral("Código"), m_codActividad, 1);
    ++fila;
    agrega(QStringLiteral("Email"), m_email, 0, 3);
    ++fila;
    agrega(QStringLiteral("Pág. Web"), m_web, 0, 3);
    ++fila;

    m_lblEmail = new QLabel(grupoEmpresa);
    m_lblEmail->setObjectName(QStringLiteral("LblEmail"));
    m_lblEmail->setOpenExternalLinks(true);
    m_lblWeb = new QLabel(grupoEmpresa);
    m_lblWeb->setObjectName(QStringLiteral("LblWeb"));
    m_lblWeb->setOpenExternalLinks(true);
    g->addWidget(m_lblEmail, fila, 1);
    g->addWidget(m_lblWeb, fila, 3);
    connect(m_email, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_lblEmail->setText(TextoEnlace(QStringLiteral("mailto:") + t, t)); });
    connect(m_web, &QLineEdit::textChanged, this, [this](const QString &t) {
        const bool conEsquema = t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                             || t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
        m_lblWeb->setText(TextoEnlace(conEsquema ? t : QStringLiteral("http://") + t, t));
    });

    m_logo = new QLabel(grupoEmpresa);
    m_logo->setObjectName(QStringLiteral("ImgLogo"));
    m_logo->setFixedSize(120, 90);
    m_logo->setFrameShape(QFrame::Box);
    m_logo->setScaledContents(true);
    auto *btnLogo = new QPushButton(QStringLiteral("Logo..."), grupoEmpresa);
    btnLogo->setObjectName(QStringLiteral("BtnLogo"));
    btnLogo->setToolTip(QStringLiteral("Cargar Logo Empresa"));
    MarcaBotonDeCampo(btnLogo);
    // The logo spans grid rows 0 to 3 in column 4, beside the RUT, name, address and comuna rows.
    // Its button sits in row 4, beside the region.
    g->addWidget(m_logo, 0, 4, 4, 1);
    g->addWidget(btnLogo, 4, 4);
    connect(btnLogo, &QPushButton::clicked, this, &TFormaModEmpresa::CargaLogoClick);
    v->addWidget(grupoEmpresa);

    auto *abajo = new QHBoxLayout;
    auto grupoPersona = [this, abajo](const QString &titulo, QLineEdit *rut, QLineEdit *nombre) {
        auto *grupo = new QGroupBox(titulo, this);
        auto *gl = new QGridLayout(grupo);
        auto *lr = new QLabel(QStringLiteral("R.U.T."), grupo);
        lr->setBuddy(rut);
        auto *ln = new QLabel(QStringLiteral("Nombre"), grupo);
        ln->setBuddy(nombre);
        gl->addWidget(lr, 0, 0);
        gl->addWidget(rut, 0, 1);
        gl->addWidget(ln, 1, 0);
        gl->addWidget(nombre, 1, 1);
        abajo->addWidget(grupo);
    };
    grupoPersona(QStringLiteral("Representante Legal"), m_rutRep, m_nomRep);
    grupoPersona(QStringLiteral("Contador"), m_rutCont, m_nomCont);
    v->addLayout(abajo);

    auto *botones = new QHBoxLayout;
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    auto *ayuda = new QPushButton(QStringLiteral("A&yuda"), this);
    ayuda->setObjectName(QStringLiteral("BtnAyuda"));
    // None of the buttons becomes the default just by having the focus; Aceptar alone is the
    // default button.
    for (QPushButton *b : {aceptar, cancelar, ayuda})
        b->setAutoDefault(false);
    aceptar->setDefault(true);
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    botones->addWidget(ayuda);
    v->addLayout(botones);
    OrdenaTabSegunDisposicion(this);
    // The logo button stands beside the address in the picture's column, but
    // a clerk typing the company's data with Enter goes on from the region to
    // the telephone and from the web page to the representative: a button
    // in that path would take the next Enter and the text typed after it.
    // The button is reached by Tab after the dialog's own buttons.
    QWidget::setTabOrder(ayuda, btnLogo);
    connect(aceptar, &QPushButton::clicked, this, &TFormaModEmpresa::BtnAceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ayuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 235); });

    // The default chooser opens in the documents folder and offers .jpg and .bmp files. Code that
    // replaces eligeArchivoLogo must do so before CargaLogoClick runs.
    eligeArchivoLogo = [](QWidget *padre) {
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileDialog::getOpenFileName(padre, QStringLiteral("Logo de la Empresa"), documentos,
                                            QStringLiteral("Imágenes (*.jpg *.bmp)"));
    };

    // A new company has no row to read. A database error while reading shows its text and leaves
    // the fields empty, with the editor still open.
    if (!m_agregando) {
        try {
            // When LeeEmpresa finds no company, the fields stay empty and m_leida keeps its
            // default.
            if (const auto f = LeeEmpresa(m_codigo)) {
                llenaCampos(*f);
                m_leida = f->Leida;
            }
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    }
    // The logo is looked up by m_codigo in both modes; an empty name leaves the frame blank.
    const QString logo = LogoEmpresa(m_codigo);
    if (!logo.isEmpty())
        muestraLogo(logo);
    m_rut->setFocus();
    // The watcher is made last, after every field is filled and the logo is shown.
    m_cambios = new CambiosPendientes(this);
}

void TFormaModEmpresa::reject()
{
    // While the watcher is not yet made, reject closes without asking. A "No" from puedeDescartar
    // returns here and keeps the dialog open.
    if (m_cambios && !m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

QLineEdit *TFormaModEmpresa::campo(const QString &nombre, int largo, bool mayusculas)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(nombre);
    e->setMaxLength(largo);
    if (mayusculas)
        mayusculasAlEscribir(e);
    return e;
}

void TFormaModEmpresa::llenaCampos(const FilaEmpresa &f)
{
    // Values are trimmed here and again in filaEditada, so the fields show no surrounding blanks
    // from the stored text.
    m_rut->setText(f.NumRut.trimmed());
    m_nombre->setText(f.Nombre.trimmed());
    m_direccion->setText(f.Direcc.trimmed());
    m_comuna->setText(f.Comuna.trimmed());
    m_ciudad->setText(f.Ciudad.trimmed());
    m_telefono->setText(f.NumTel.trimmed());
    m_fax->setText(f.NumFax.trimmed());
    m_actividad->setText(f.Activi.trimmed());
    m_codActividad->setText(f.ActEco.trimmed());
    // On an editable combo, setCurrentText puts the stored region into the text even when it is
    // not one of the listed names.
    m_region->setCurrentText(f.Region.trimmed());
    m_email->setText(f.Email.trimmed());
    m_web->setText(f.Web.trimmed());
    m_rutRep->setText(f.RutRep.trimmed());
    m_nomRep->setText(f.NomRep.trimmed());
    m_rutCont->setText(f.RutCont.trimmed());
    m_nomCont->setText(f.NomCont.trimmed());
}

FilaEmpresa TFormaModEmpresa::filaEditada() const
{
    FilaEmpresa f;
    // When adding, m_codigo is whatever the caller passed, until AgregaEmpresa returns the new
    // code.
    f.Codigo = m_codigo;
    f.NumRut = m_rut->text().trimmed();
    f.Nombre = m_nombre->text().trimmed();
    f.Direcc = m_direccion->text().trimmed();
    f.Comuna = m_comuna->text().trimmed();
    f.Ciudad = m_ciudad->text().trimmed();
    // One item of the list is longer than the column: it is kept as the
    // column holds it.
    f.Region = m_region->currentText().trimmed().left(AnchoRegion);
    f.NumTel = m_telefono->text().trimmed();
    f.NumFax = m_fax->text().trimmed();
    f.Activi = m_actividad->text().trimmed();
    f.ActEco = m_codActividad->text().trimmed();
    f.RutRep = m_rutRep->text().trimmed();
    f.NomRep = m_nomRep->text().trimmed();
    f.Email = m_email->text().trimmed();
    f.Web = m_web->text().trimmed();
    f.RutCont = m_rutCont->text().trimmed();
    f.NomCont = m_nomCont->text().trimmed();
    return f;
}

void TFormaModEmpresa::muestraLogo(const QString &archivo)
{
    // The JPEG loader for ".jpg", the bitmap loader for everything else.
    QImageReader lector(archivo, archivo.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ? "jpg" : "bmp");
    const QImage imagen = lector.read();
    // A file that cannot be read leaves the frame empty instead of keeping the previous picture.
    m_logo->setPixmap(imagen.isNull() ? QPixmap() : QPixmap::fromImage(imagen));
}

bool TFormaModEmpresa::validaRutAlSalir(QLineEdit *edit)
{
    const QString rut = edit->text().trimmed();
    if (rut.isEmpty() || ValidaRut(rut))
        return true;
    // The flag stays set while the message box is up and the focus is put back, so the FocusOut
    // events these cause do not start another check and another message.
    m_validandoRut = true;
    Mensaje(QStringLiteral("El R.U.T. es incorrecto"));
    edit->setFocus();
    m_validandoRut = false;
    return false;
}

bool TFormaModEmpresa::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only FocusOut events are acted on; every other event passes straight to the base filter.
    if (evento->type() == QEvent::FocusOut && !m_validandoRut) {
        const auto razon = static_cast<QFocusEvent *>(evento)->reason();
        // Leaving the field, not the window: a box or another window taking
        // the focus is not the clerk moving on.
        // The buttons check for themselves: "&Aceptar" checks every RUT and
        // "&Cancelar" needs none.
        const QWidget *nuevo = QApplication::focusWidget();
        // A move to a push button placed directly on the dialog (Aceptar, Cancelar or Ayuda) skips
        // the check. The logo button sits in the company group and is also excluded by name, so
        // moving to it still checks.
        const bool haciaBoton = nuevo && nuevo->parentWidget() == this && qobject_cast<const QPushButton *>(nuevo)
                             && nuevo->objectName() != QLatin1String("BtnLogo");
        // Reasons left out, such as ActiveWindowFocusReason or PopupFocusReason, let the focus
        // leave without a check.
        if (!haciaBoton
            && (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason || razon == Qt::MouseFocusReason
                || razon == Qt::OtherFocusReason || razon == Qt::ShortcutFocusReason))
            validaRutAlSalir(static_cast<QLineEdit *>(objeto));
    }
    // The event always goes on to the base filter, so the focus leaves even when the RUT is
    // refused; validaRutAlSalir has already put it back.
    return QDialog::eventFilter(objeto, evento);
}

void TFormaModEmpresa::CargaLogoClick()
{
    // The clerk must confirm the notice before the chooser opens. Any answer other than IdOk ends
    // here with nothing changed.
    if (MensajeConTitulo(QStringLiteral("¡Atención!"),
                         QStringLiteral("Señor Usuario:\rIndique la ruta donde se encuentra el archivo\rcon el Logo de la Empresa"),
                         TipoMensaje::Confirma)
        != IdOk)
        return;
    const QString archivo = eligeArchivoLogo ? eligeArchivoLogo(this) : QString();
    // A cancelled chooser, or no chooser at all, gives an empty name and changes nothing.
    if (archivo.isEmpty())
        return;
    // The name is checked whichever chooser returned it.
    if (!EsExtensionLogo(archivo)) {
        Mensaje(QStringLiteral("El archivo a cargar debe tener\rextensión jpg o bmp"));
        return;
    }
    muestraLogo(archivo);
    // Here the picture is only shown and remembered. BtnAceptarClick copies it after the company
    // is saved, and a cancel leaves it uncopied.
    m_archivoLogo = archivo;
    // The logo is not an entry control, so choosing one is marked as a change by hand.
    if (m_cambios)
        m_cambios->marca();
}

void TFormaModEmpresa::BtnAceptarClick()
{
    // All three RUTs are checked again first, because moving from a RUT to Aceptar skipped the
    // focus-out check.
    for (QLineEdit *e : {m_rut, m_rutRep, m_rutCont})
        if (!validaRutAlSalir(e))
            return;

    const FilaEmpresa fila = filaEditada();
    // ValidaEmpresa returns the failure with its message and field; the switch moves the focus to
    // that field before returning.
    if (const auto fallo = ValidaEmpresa(fila)) {
        servicioMensajes().beep();
        Mensaje(fallo->mensaje);
        switch (fallo->campo) {
        case CampoEmpresa::NumRut: m_rut->setFocus(); break;
        case CampoEmpresa::Nombre: m_nombre->setFocus(); break;
        case CampoEmpresa::Direcc: m_direccion->setFocus(); break;
        case CampoEmpresa::Ciudad: m_ciudad->setFocus(); break;
        case CampoEmpresa::NomRep: m_nomRep->setFocus(); break;
        }
        return;
    }

    // When adding, AgregaEmpresa returns no code on failure and the editor stays open. On success,
    // the new code replaces m_codigo before the logo is copied under it, and the main window's
    // caption shows the new company.
    if (m_agregando) {
        const auto codigo = AgregaEmpresa(fila);
        if (!codigo)
            return;
        m_codigo = *codigo;
        principal::FijaTitulo(TituloEmpresaCreada(fila.Nombre));
    } else if (!ModificaEmpresa(fila, &m_leida)) {
        return;
    }

    // A failed logo copy is reported but does not undo the save: the company is already stored and
    // the dialog still accepts.
    try {
        if (!m_archivoLogo.isEmpty() && !CopiaLogoEmpresa(m_codigo, m_archivoLogo))
            MensajeError(QStringLiteral("No se pudo copiar el logo de la empresa"), QDir::toNativeSeparators(m_archivoLogo));
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QStringLiteral("No se pudo copiar el logo de la empresa"), e.texto);
    }

    // The parameters hook runs only for a new company, only when one is set, and gets the
    // company's RUT.
    if (m_agregando && ganchosEmpresa().tablaParametros)
        ganchosEmpresa().tablaParametros(this, fila.NumRut);
    // accept() does not go through the overridden reject, so the pending-changes question is not
    // asked after a save.
    accept();
}
