/*
 * Dialogs that edit the pay-slip settings and pick the workers for a run. The advanced-options,
 * texts and page set-up dialogs fill their fields from the Avanzadas.cfg and Programa.cfg ini
 * files in the data folder. They write back only from their accept handler, with one modifica call
 * per file. Each of these three keeps a CambiosPendientes object: reject stays open when
 * puedeDescartar refuses, and accept calls olvida before closing. The selection dialog lists the
 * workers, limited to one section's run when a section is given, and on accept collects the RUTs
 * of the ticked rows.
 */
#include "payroll/ui/opciones_liquidacion_ventanas.h"

#include "core/configuracion.h"
#include "core/consultas_datos.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/ui/ayuda.h"
#include "core/ui/cambios_pendientes.h"
#include "core/carpetas.h"
#include "payroll/corrida_liquidaciones.h"
#include "payroll/liquidacion_grafica.h"

#include "platform/ini/archivo_ini.h"
#include "platform/os/numero_regional.h"
#include "platform/widgets/edit_fecha.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// Each object name doubles as the key under [Liquidaciones] that loads and saves the box. The
// table's order is the order of the boxes on screen.
const struct {
    const char *clave;
    const char *texto;
} ControlesAvanzado[] = {
    {"ChkBoxImpr", "&Ver en pantalla antes de Imprimir"},
    {"ChkBx_Fecha_Pago", "Mostrar &fecha de pago"}, // Alt+M is "'&Montos'"'s
    {"ChkBx_palabra_sueldo", "&Palabra sueldo"},
    {"ChkBx_Montos_y_palabra", "'&Montos' y palabra 'diarios'"},
    {"CBxValorUF", "Mostrar Valor UF"},
    {"ChkLogo", "Imprimir Logo"},
    {"ChkCargo", "Mostrar Cargo"},
    {"ChkSueldoBase", "Mostrar Sueldo Base"},
    {"ChkHrsExtras", "Mostrar Detalle Hrs. Extras"},
    {"ChkSeccion", "Mostrar Sección"},
    {"ChkFirma", "Mostrar Firma Empleador"},
    {"ChBxFechaIng", "Mostrar Fecha de Ingreso"},
    {"ChBxPacIsapre", "Mostrar Pactado Isapre"},
    {"ChBxPropietario", "Mostrar datos Propietario"},
};

// Each call opens the named file in the data folder anew; nothing is kept between calls here.
ini::ArchivoIni avanzadas() { return ini::ArchivoIni(QDir(estado::CarpetaDatos).filePath(QStringLiteral("Avanzadas.cfg"))); }
ini::ArchivoIni programa() { return ini::ArchivoIni(QDir(estado::CarpetaDatos).filePath(QStringLiteral("Programa.cfg"))); }

// Aceptar is the default button, so Enter triggers it. It runs the given handler rather than
// accept, so the handler can validate and stay open. Cancelar goes through the virtual reject,
// which the dialogs below override to consult their pending changes.
QDialogButtonBox *botones(QDialog *d, const std::function<void()> &acepta)
{
    auto *b = new QDialogButtonBox(d);
    QPushButton *ok = b->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnAceptar"));
    ok->setDefault(true);
    QPushButton *no = b->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    no->setObjectName(QStringLiteral("BtnCancelar"));
    QObject::connect(ok, &QPushButton::clicked, d, acepta);
    QObject::connect(no, &QPushButton::clicked, d, &QDialog::reject);
    return b;
}

// With mayusculas, user edits are turned to upper case. textEdited does not fire for setText, so
// the handler does not call itself again. The cursor is put back because setText moves it to the
// end: typing "x" at position 2 of "AB|C" leaves "ABX|C".
QLineEdit *edit(QWidget *padre, const QString &nombre, bool mayusculas)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(nombre);
    if (mayusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        });
    return e;
}

} // namespace

// ------------------------------------------------------------ advanced options

TFrmLiq_Avanzado::TFrmLiq_Avanzado(QWidget *parent) : QDialog(parent)
{
    // A tool window; every option box comes from the table, and only the payment-date box gets the
    // extra label and date field.
    setObjectName(QStringLiteral("TFrmLiq_Avanzado"));
    setWindowFlag(Qt::Tool);
    auto *l = new QVBoxLayout(this);
    for (const auto &c : ControlesAvanzado) {
        auto *ch = new QCheckBox(QString::fromUtf8(c.texto), this);
        ch->setObjectName(QString::fromLatin1(c.clave));
        m_opciones << ch;
        l->addWidget(ch);
        if (QLatin1String(c.clave) == QLatin1String("ChkBx_Fecha_Pago")) {
            m_fechaPago = ch;
            m_lblFecha = new QLabel(QStringLiteral("Ingrese fecha:"), this);
            // The program's date field: a click in a part chooses it for the digits typed.
            m_fecha = new EditFecha(this);
            m_fecha->setObjectName(QStringLiteral("EdFechaPago"));
            l->addWidget(m_lblFecha);
            l->addWidget(m_fecha);
            // Hidden until the box is ticked; cargaOpciones sets the visibility again on each
            // show.
            m_lblFecha->hide();
            m_fecha->hide();
            // clicked fires only on user clicks, not on setChecked. Loading the saved state
            // therefore never resets the date to today.
            connect(ch, &QCheckBox::clicked, this, [this](bool on) {
                m_lblFecha->setVisible(on);
                m_fecha->setVisible(on);
                if (on) {
                    m_fecha->setDate(QDate::currentDate());
                    m_fecha->setFocus();
                }
            });
        }
    }
    auto *g = new QGroupBox(QStringLiteral("Alinear logo a la..."), this);
    auto *gl = new QHBoxLayout(g);
    m_izq = new QRadioButton(QStringLiteral("Izq."), g);
    m_cent = new QRadioButton(QStringLiteral("Cent."), g);
    m_der = new QRadioButton(QStringLiteral("Der."), g);
    m_izq->setObjectName(QStringLiteral("RbIzq"));
    m_cent->setObjectName(QStringLiteral("RbCent"));
    m_der->setObjectName(QStringLiteral("RbDer"));
    // Izq is the fallback alignment when the saved value is none of the three.
    m_izq->setChecked(true);
    gl->addWidget(m_izq);
    gl->addWidget(m_cent);
    gl->addWidget(m_der);
    l->addWidget(g);
    l->addWidget(botones(this, [this] { AceptarClick(); }));
    m_cambios = new CambiosPendientes(this);
}

// Options are reloaded on every show, so values left unsaved by an earlier reject are replaced.
// olvida then keeps the loaded values from counting as pending changes.
void TFrmLiq_Avanzado::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    cargaOpciones();
    m_cambios->olvida();
}

void TFrmLiq_Avanzado::reject()
{
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmLiq_Avanzado::cargaOpciones()
{
    // Each box's object name is the key passed to liquidacionesOpcion.
    const AvanzadasCfg cfg;
    for (QCheckBox *c : m_opciones)
        c->setChecked(cfg.liquidacionesOpcion(c->objectName()));
    // Needed here because the clicked handler does not run for programmatic checks.
    m_lblFecha->setVisible(m_fechaPago->isChecked());
    m_fecha->setVisible(m_fechaPago->isChecked());
    const QString a = avanzadas().leeTexto(QStringLiteral("Liquidaciones"), QStringLiteral("Alineamiento"));
    // An empty or unknown value leaves whichever radio button was already checked.
    if (a == QLatin1String("Izq"))
        m_izq->setChecked(true);
    else if (a == QLatin1String("Cent"))
        m_cent->setChecked(true);
    else if (a == QLatin1String("Der"))
        m_der->setChecked(true);
}

// The payment date is not written to the ini; callers read it through these two accessors.
bool TFrmLiq_Avanzado::MuestraFechaPago() const { return m_fechaPago->isChecked(); }
QDate TFrmLiq_Avanzado::FechaPago() const { return m_fecha->date(); }

void TFrmLiq_Avanzado::AceptarClick()
{
    // Same fallback as loading: anything but Cent or Der is saved as Izq.
    const QString alineamiento = m_cent->isChecked() ? QStringLiteral("Cent")
        : m_der->isChecked()                          ? QStringLiteral("Der")
                                                      : QStringLiteral("Izq");
    // Every box is written as "1" or "0", together with the alignment, in one modifica call on
    // Avanzadas.cfg.
    avanzadas().modifica([&](ini::ContenidoIni &c) {
        for (QCheckBox *ch : m_opciones)
            c.fija(QStringLiteral("Liquidaciones"), ch->objectName(), ch->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        c.fija(QStringLiteral("Liquidaciones"), QStringLiteral("Alineamiento"), alineamiento);
    });
    m_cambios->olvida();
    accept();
}

// ------------------------------------------------------------ texts

TFrmConfTextos::TFrmConfTextos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmConfTextos"));
    setWindowTitle(QStringLiteral("Configurar Textos"));
    auto *f = new QFormLayout(this);
    // The three gratification captions are forced to upper case; the owner's fields below are not.
    m_25 = edit(this, QStringLiteral("Ed25"), true);
    m_con = edit(this, QStringLiteral("EdConTope"), true);
    m_sin = edit(this, QStringLiteral("EdSinTope"), true);
    m_pie = new QPlainTextEdit(this);
    m_pie->setObjectName(QStringLiteral("MemoPie"));
    m_nombre = edit(this, QStringLiteral("EdNombre"), false);
    m_direccion = edit(this, QStringLiteral("EdDireccion"), false);
    m_fono = edit(this, QStringLiteral("EdFono"), false);
    m_ciudad = edit(this, QStringLiteral("EdCiudad"), false);
    f->addRow(QStringLiteral("Gratificación 25 %"), m_25);
    f->addRow(QStringLiteral("Gratificación con tope legal:"), m_con);
    f->addRow(QStringLiteral("Gratificación sin tope legal:"), m_sin);
    f->addRow(QStringLiteral("Pie de Liquidación"), m_pie);
    f->addRow(QStringLiteral("Propietario:"), m_nombre);
    f->addRow(QStringLiteral("Dirección:"), m_direccion);
    f->addRow(QStringLiteral("Fono:"), m_fono);
    f->addRow(QStringLiteral("Ciudad:"), m_ciudad);
    f->addRow(botones(this, [this] { AceptarClick(); }));

    const ini::ArchivoIni a = avanzadas();
    const QString s = QStringLiteral("Liquidaciones");
    // The defaults apply only when the key is missing from [Liquidaciones].
    m_25->setText(a.leeTexto(s, QStringLiteral("25%"), QStringLiteral("GRATIFICACION 25% DE REMUNERACIONES")));
    m_con->setText(a.leeTexto(s, QStringLiteral("Con Tope"), QStringLiteral("GRATIFICACION 25% CON TOPE LEGAL")));
    m_sin->setText(a.leeTexto(s, QStringLiteral("Sin Tope"), QStringLiteral("GRATIFICACION 25% SIN TOPE LEGAL")));
    m_pie->setPlainText(a.leeTexto(s, QStringLiteral("Pie"), liquidaciones::PieLiquidacionDefecto()));
    const ini::ArchivoIni p = programa();
    const QString o = QStringLiteral("Propietario");
    m_nombre->setText(p.leeTexto(o, QStringLiteral("Nombre")));
    m_direccion->setText(p.leeTexto(o, QStringLiteral("Direccion")));
    m_fono->setText(p.leeTexto(o, QStringLiteral("Fono")));
    m_ciudad->setText(p.leeTexto(o, QStringLiteral("Ciudad")));
    m_cambios = new CambiosPendientes(this);
}

void TFrmConfTextos::reject()
{
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmConfTextos::AceptarClick()
{
    // The ini value is one line: typed line breaks are kept as blanks.
    QString pie = m_pie->toPlainText();
    // "\r\n" is replaced first so a CR-LF break becomes one blank, not two: "a\r\nb" gives "a b",
    // not "a  b".
    pie.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The captions and footer go to Avanzadas.cfg and the owner data to Programa.cfg, as two
    // separate writes.
    avanzadas().modifica([&](ini::ContenidoIni &c) {
        const QString s = QStringLiteral("Liquidaciones");
        c.fija(s, QStringLiteral("25%"), m_25->text());
        c.fija(s, QStringLiteral("Con Tope"), m_con->text());
        c.fija(s, QStringLiteral("Sin Tope"), m_sin->text());
        c.fija(s, QStringLiteral("Pie"), pie);
    });
    programa().modifica([&](ini::ContenidoIni &c) {
        const QString s = QStringLiteral("Propietario");
        auto linea = [](QString t) { return t.replace(QLatin1Char('\n'), QLatin1Char(' ')); };
        c.fija(s, QStringLiteral("Nombre"), linea(m_nombre->text()));
        c.fija(s, QStringLiteral("Direccion"), linea(m_direccion->text()));
        c.fija(s, QStringLiteral("Fono"), linea(m_fono->text()));
        c.fija(s, QStringLiteral("Ciudad"), linea(m_ciudad->text()));
    });
    m_cambios->olvida();
    accept();
}

// ------------------------------------------------------------ page set-up

TFrmConfigPagina::TFrmConfigPagina(Modo modo, QWidget *parent) : QDialog(parent), m_modo(modo)
{
    setObjectName(QStringLiteral("TFrmConfigPagina"));
    setWindowTitle(QStringLiteral("Configuración de Página"));
    auto *f = new QFormLayout(this);
    // The mode picks both file and section. Liquidacion uses Programa.cfg [Pagina] with a default
    // bottom margin of 40. Any other mode uses Avanzadas.cfg [Pag_Desglo] with 10 for every
    // margin.
    const bool liq = modo == Modo::Liquidacion;
    const ini::ArchivoIni archivo = liq ? programa() : avanzadas();
    const QString seccion = liq ? QStringLiteral("Pagina") : QStringLiteral("Pag_Desglo");
    const struct {
        const char *nombre, *texto, *clave;
        int defecto;
    } campos[] = {{"EdSuperior", "&Superior", "MargenSup", 10},
                  {"EdInferior", "&Inferior", "MargenInf", liq ? 40 : 10},
                  {"EdIzquierdo", "I&zquierdo", "MargenIzq", 10},
                  {"EdDerecho", "&Derecho", "MargenDer", 10}};
    for (const auto &c : campos) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(c.nombre));
        // The three-digit limit matches the validator's range of 0 to 999.
        e->setMaxLength(3);
        e->setValidator(new QIntValidator(0, 999, e));
        e->setText(QString::number(archivo.leeEntero(seccion, QString::fromLatin1(c.clave), c.defecto)));
        // The ini key rides on the field itself, so AceptarClick can write each margin without the
        // table.
        e->setProperty("clave", QString::fromLatin1(c.clave));
        // Named as its caption, so that whatever reads it names the margin.
        e->setAccessibleName(QStringLiteral("Margen ") + QString::fromUtf8(c.texto).remove(QLatin1Char('&')));
        auto *fila = new QHBoxLayout;
        fila->addWidget(e);
        // The up-down buttons move by 10 between 0 and 100; typing allows up to 999.
        auto *flechas = new QVBoxLayout;
        flechas->setSpacing(0);
        // Strips the "Ed" prefix: "EdSuperior" gives buttons named "UpDownSuperiorSube" and
        // "UpDownSuperiorBaja".
        const QString base = QString::fromLatin1(c.nombre).mid(2);
        for (const bool sube : {true, false}) {
            auto *b = new QToolButton(this);
            b->setObjectName(QStringLiteral("UpDown") + base + (sube ? QStringLiteral("Sube") : QStringLiteral("Baja")));
            b->setArrowType(sube ? Qt::UpArrow : Qt::DownArrow);
            b->setAutoRepeat(true);
            b->setFixedSize(18, 11);
            // NoFocus keeps the keyboard focus in the margin field while the arrows are clicked.
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QToolButton::clicked, e, [this, e, sube] {
                // The typed text is parsed, stepped and clamped. From 95, up gives 100, not 105.
                // From a typed 250, down gives 240, which the clamp turns into 100. Arrow clicks
                // mark the dialog changed explicitly.
                const NumeroLeido l = LeeNumeroTecleado(e->text(), FormaNumero{e->accessibleName(), 0, false});
                e->setText(QString::number(std::clamp(int(l.valor) + (sube ? 10 : -10), 0, 100)));
                m_cambios->marca();
            });
            flechas->addWidget(b);
        }
        fila->addLayout(flechas);
        fila->addWidget(new QLabel(QStringLiteral("mm."), this));
        // A label with its field as buddy: "&Superior" shows underlined, Alt+S reaches the field.
        auto *rotulo = new QLabel(QString::fromUtf8(c.texto), this);
        rotulo->setBuddy(e);
        f->addRow(rotulo, fila);
        m_margenes << e;
    }
    m_corte = new QCheckBox(QStringLiteral("Imprimir línea de corte"), this);
    m_corte->setObjectName(QStringLiteral("ChkLineaCorte"));
    // The cut line defaults to on; it is shown and saved only in Liquidacion mode.
    m_corte->setChecked(archivo.leeLogico(seccion, QStringLiteral("LineaCorte"), true));
    m_corte->setVisible(liq);
    f->addRow(m_corte);
    QDialogButtonBox *caja = botones(this, [this] { AceptarClick(); });
    QPushButton *ayuda = caja->addButton(QStringLiteral("A&yuda"), QDialogButtonBox::HelpRole);
    ayuda->setObjectName(QStringLiteral("BtnAyuda"));
    connect(ayuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 155); });
    f->addRow(caja);
    m_cambios = new CambiosPendientes(this);
}

void TFrmConfigPagina::reject()
{
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmConfigPagina::AceptarClick()
{
    // Every margin is checked before any is written.
    QList<int> margenes;
    // The first field that does not parse stops the loop with a message and the focus on that
    // field. The method then returns before any file is opened, so a half-valid set is never
    // saved.
    for (QLineEdit *e : m_margenes) {
        const NumeroLeido l = LeeNumeroTecleado(e->text(), FormaNumero{e->accessibleName(), 0, false});
        margenes << int(l.valor);
        if (!l.valido()) {
            MensajeError(QStringLiteral("Debe ingresar los cuatro márgenes en milímetros."));
            e->setFocus();
            return;
        }
    }
    const bool liq = m_modo == Modo::Liquidacion;
    ini::ArchivoIni archivo = liq ? programa() : avanzadas();
    const QString seccion = liq ? QStringLiteral("Pagina") : QStringLiteral("Pag_Desglo");
    archivo.modifica([&](ini::ContenidoIni &c) {
        for (int i = 0; i < m_margenes.size(); ++i)
            c.fija(seccion, m_margenes[i]->property("clave").toString(), QString::number(margenes[i]));
        if (liq)
            c.fija(seccion, QStringLiteral("LineaCorte"), m_corte->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });
    m_cambios->olvida();
    accept();
}

// ------------------------------------------------------------ employee selection

TFrm_Seleccion_Trabajadores::TFrm_Seleccion_Trabajadores(int seccion, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Seleccion_Trabajadores"));
    setWindowTitle(QStringLiteral("Selección de trabajadores..."));
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Lista de trabajadores..."), this));
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("OvcCheckList1"));
    m_lista->setToolTip(QStringLiteral("Seleccione uno o varios trabajadores..."));
    l->addWidget(m_lista);
    auto *marca = new QPushButton(QStringLiteral("&Marcar/Desmarcar todos"), this);
    marca->setObjectName(QStringLiteral("Btn_Marca_Desmarca"));
    connect(marca, &QPushButton::clicked, this, &TFrm_Seleccion_Trabajadores::MarcaDesmarcaClick);
    l->addWidget(marca);
    l->addWidget(botones(this, [this] { AceptarClick(); }));
    // The slips are for the chosen section: the others are not offered.
    std::optional<QSet<QString>> deLaSeccion;
    // A section above zero limits the list to the RUTs of that section's run in the month's
    // folder. Zero or less lists every worker.
    if (seccion > 0) {
        const QStringList ruts = liquidaciones::RutsLiquidacion(CarpetaMes(), seccion);
        deLaSeccion = QSet<QString>(ruts.begin(), ruts.end());
    }
    // Every row starts ticked. m_ruts grows in step with the rows, so row i's RUT is m_ruts[i].
    for (const LineaTrabajador &t : LeeTrabajadoresCheckList()) {
        if (deLaSeccion && !deLaSeccion->contains(t.rut))
            continue;
        auto *item = new QListWidgetItem(t.linea, m_lista);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        m_ruts << t.rut;
    }
}

// Alternates on each click: while m_desmarca is set it unticks every row, otherwise it ticks every
// row, then flips the flag.
void TFrm_Seleccion_Trabajadores::MarcaDesmarcaClick()
{
    for (int i = 0; i < m_lista->count(); ++i)
        m_lista->item(i)->setCheckState(m_desmarca ? Qt::Unchecked : Qt::Checked);
    m_desmarca = !m_desmarca;
}

void TFrm_Seleccion_Trabajadores::AceptarClick()
{
    // Cleared first so a second accept does not append to the previous choice. The RUTs are kept
    // in list order; value returns an empty string for an index past the end.
    m_elegidos.clear();
    for (int i = 0; i < m_lista->count(); ++i)
        if (m_lista->item(i)->checkState() == Qt::Checked)
            m_elegidos << m_ruts.value(i);
    accept();
}
