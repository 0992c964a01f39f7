/*
 * Edits this workstation's network parameters: the shared installation location, the folder for
 * temporary files and the refresh interval in seconds. The constructor reads the stored set under
 * this workstation's name and shows it, or shows the Preset location instead. The browse, detect
 * and folder buttons rewrite the fields and mark the pending-changes tracker, which reject
 * consults before closing. BtnAceptarClick checks the fields and saves the set under the same
 * name. It warns that the change applies at the next start when either location differs from what
 * was read.
 */
#include "core/ui/tfrm_generales.h"

#include "core/estado.h"
#include "core/mensajes.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/tfrm_ayuda_ins_red.h"
#include "core/ui/tfrm_nomarix_disponibles.h"
#include "core/usuarios_red.h"
#include "platform/db/consulta.h"
#include "platform/os/equipo.h"
#include "platform/os/numero_regional.h"
#include "platform/widgets/enter_como_tab.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Buttons made here are never auto-default, so Enter reaches only the explicit default "&Aceptar".
QPushButton *boton(const QString &texto, const QString &nombre, QWidget *padre)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}

// The workstation name is the key for reading and saving. When it cannot be read, the error is
// shown and "*" is used instead, so the parameters are read and saved under "*".
QString equipoActual()
{
    try {
        return NombreEquipo();
    } catch (const equipo::ErrorEquipo &e) {
        MensajeError(e.texto);
        return QStringLiteral("*");
    }
}

} // namespace

TFrmGenerales::TFrmGenerales(QWidget *parent, const QString &Preset, std::function<void(int)> AjustaRefresco)
    : QDialog(parent), m_preset(Preset)
{
    setObjectName(QStringLiteral("FrmGenerales"));
    setWindowTitle(QStringLiteral("Parámetros del sistema en Red..."));

    auto *pestanas = new QTabWidget(this);
    auto *red = new QWidget(pestanas);
    red->setToolTip(QStringLiteral("Parámetros para uso en red del sistema..."));
    pestanas->addTab(red, QStringLiteral("&Red"));

    // Paths on this system are case-sensitive and may be long: they are
    // kept as typed.
    m_servidor = new QLineEdit(red);
    m_servidor->setObjectName(QStringLiteral("EdServidor"));
    m_servidor->setMaxLength(255);
    m_examinar = boton(QStringLiteral("Examinar equipos..."), QStringLiteral("BtnExaminar"), red);
    auto *detectar = boton(QStringLiteral("Detectar instalaciones disponibles..."), QStringLiteral("BtnDetectar"), red);
    m_paso = new QLineEdit(red);
    m_paso->setObjectName(QStringLiteral("EdPaso"));
    m_paso->setMaxLength(255);
    auto *carpeta = boton(QStringLiteral("..."), QStringLiteral("BtnCarpeta"), red);
    for (QPushButton *b : {m_examinar, detectar, carpeta})
        MarcaBotonDeCampo(b);
    m_intervalo = new QLineEdit(red);
    m_intervalo->setObjectName(QStringLiteral("EdIntervalo"));
    m_intervalo->setMaxLength(3);
    // The validator limits typing to 0–999. The field can still be left empty, and BtnAceptarClick
    // handles that case.
    m_intervalo->setValidator(new QIntValidator(0, 999, m_intervalo));
    m_intervalo->setToolTip(QStringLiteral("Intervalo en segundos para refrescar usuarios conectados..."));

    auto *g = new QGridLayout(red);
    g->addWidget(new QLabel(QStringLiteral("Ubicación Zadorer id Orerurarirevor:"), red), 0, 0);
    g->addWidget(m_servidor, 0, 1, 1, 2);
    g->addWidget(m_examinar, 1, 1);
    g->addWidget(detectar, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Archivos de paso:"), red), 2, 0);
    g->addWidget(m_paso, 2, 1);
    g->addWidget(carpeta, 2, 2, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Control de acceso usuarios cada"), red), 3, 0);
    auto *h = new QHBoxLayout;
    h->addWidget(m_intervalo);
    h->addWidget(new QLabel(QStringLiteral("segundos."), red));
    h->addStretch();
    g->addLayout(h, 3, 1, 1, 2);

    m_aceptar = boton(QStringLiteral("&Aceptar"), QStringLiteral("BtnAceptar"), this);
    auto *cancelar = boton(QStringLiteral("&Cancelar"), QStringLiteral("BtnCancelar"), this);
    auto *ayuda = boton(QStringLiteral("A&yuda"), QStringLiteral("BtnAyuda"), this);
    m_aceptar->setDefault(true);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(m_aceptar);
    botones->addWidget(cancelar);
    botones->addWidget(ayuda);
    auto *v = new QVBoxLayout(this);
    v->addWidget(pestanas);
    v->addLayout(botones);

    connect(m_aceptar, &QPushButton::clicked, this, &TFrmGenerales::BtnAceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ayuda, &QPushButton::clicked, this, &TFrmGenerales::BtnAyudaClick);
    connect(detectar, &QPushButton::clicked, this, &TFrmGenerales::BtnDetectarClick);
    connect(m_examinar, &QPushButton::clicked, this, &TFrmGenerales::BtnExaminarClick);
    connect(carpeta, &QPushButton::clicked, this, &TFrmGenerales::BtnCarpetaClick);
    // Enter in the location goes on to "Aceptar", past the other fields.
    EnterVaA(m_servidor, m_aceptar);

    // Opening.
    int guardado = -1;
    // If reading fails, the error is shown and p keeps its default values, which then fill the
    // fields.
    red::ParametrosRed p;
    try {
        p = red::LeeParametrosRed(equipoActual(), &guardado);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    // The originals are the stored values, not the Preset. A Preset on its own therefore counts as
    // a location change when the dialog is accepted.
    m_servidorOriginal = p.servidor;
    m_pasoOriginal = p.paso;
    m_servidor->setText(m_preset != QLatin1String("*") ? m_preset : p.servidor);
    m_paso->setText(p.paso);
    m_intervalo->setText(QString::number(p.intervalo));
    // In network mode the caller gets the stored interval, and any value not above zero, including
    // the initial -1, is passed as 0. Outside network mode the location is emptied and locked
    // along with its browse button, while detect stays enabled.
    if (estado::TrabajaEnRed) {
        if (AjustaRefresco)
            AjustaRefresco(guardado > 0 ? guardado : 0);
    } else {
        m_servidor->clear();
        m_servidor->setEnabled(false);
        m_examinar->setEnabled(false);
        m_servidor->setToolTip({});
        m_examinar->setToolTip({});
    }
    // reject asks this tracker through puedeDescartar, and each button handler that changes a
    // field calls marca.
    m_cambios = new CambiosPendientes(this);
}

void TFrmGenerales::reject()
{
    // While the tracker refuses to discard, the dialog stays open. Cancel and Escape both come
    // through here.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmGenerales::BtnExaminarClick()
{
    // An empty result means the chooser was cancelled, and the field is left as it was. A chosen
    // path is stored with native separators.
    const QString c = QFileDialog::getExistingDirectory(this, QStringLiteral("Seleccione un computador..."), QDir::rootPath());
    if (c.isEmpty())
        return;
    m_servidor->setText(QDir::toNativeSeparators(c));
    m_cambios->marca();
}

void TFrmGenerales::BtnCarpetaClick()
{
    const QString c = QFileDialog::getExistingDirectory(this, QStringLiteral("Archivos de paso"), QDir::rootPath());
    if (c.isEmpty())
        return;
    m_paso->setText(QDir::toNativeSeparators(c));
    m_cambios->marca();
}

void TFrmGenerales::BtnDetectarClick()
{
    // A non-"*" Preset is written back into the location first, so a cancelled search leaves the
    // Preset showing.
    if (m_preset != QLatin1String("*"))
        m_servidor->setText(m_preset);
    // Any injected search function is passed on to the finder, and an injected runner replaces
    // exec.
    TFrmNomarix_Disponibles f(this, m_buscador);
    if (m_ejecutorBusqueda)
        m_ejecutorBusqueda(f);
    else
        f.exec();
    if (f.result() != QDialog::Accepted || f.elegida().isEmpty())
        return;
    m_servidor->setText(f.elegida());
    m_cambios->marca();
    // Only a choice made from the list proposes a temporary folder: PreparaCarpetaPaso gets the
    // path with '/' separators and this workstation's name, and its result is shown natively. The
    // fixed fallback keeps the current folder.
    if (f.elegidaDeLista())
        m_paso->setText(QDir::toNativeSeparators(red::PreparaCarpetaPaso(QDir::fromNativeSeparators(f.elegida()), equipoActual())));
}

void TFrmGenerales::BtnAyudaClick()
{
    TFrmAyuda_Ins_Red ayuda(this);
    ayuda.exec();
}

void TFrmGenerales::BtnAceptarClick()
{
    // A "*" in either location field stops the save with a reminder. Any other text, an empty
    // field included, passes.
    if (m_servidor->text() == QLatin1String("*")) {
        MensajeConTitulo(QStringLiteral("Alto !"), QStringLiteral("Recuerde ingresar la ubicación para el Servidor de Remuneraciones..."));
        return;
    }
    if (m_paso->text() == QLatin1String("*")) {
        MensajeConTitulo(QStringLiteral("Alto !"), QStringLiteral("Recuerde ingresar la ubicación para los archivos de paso..."));
        return;
    }
    red::ParametrosRed p;
    p.servidor = m_servidor->text();
    p.paso = m_paso->text();
    const FormaNumero forma{QStringLiteral("Control de acceso usuarios"), 0, false};
    // The interval is read by LeeNumeroTecleado under the label "Control de acceso usuarios". An
    // invalid entry shows its reason and returns focus to the field.
    const NumeroLeido intervalo = LeeNumeroTecleado(m_intervalo->text(), forma);
    if (intervalo.estado == NumeroLeido::Invalido) {
        MensajeError(intervalo.motivo);
        m_intervalo->setFocus();
        return;
    }
    // An empty interval stops the refresh, as 0 does.
    p.intervalo = int(intervalo.valor);
    // If the save fails, the error is shown and the dialog stays open.
    try {
        red::GrabaParametrosRed(equipoActual(), p);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // Only the two locations are compared with their opening values. Changing just the interval
    // saves without this notice.
    if (p.servidor != m_servidorOriginal || p.paso != m_pasoOriginal)
        MensajeConTitulo(QStringLiteral("IMPORTANTE !!!"),
                         QStringLiteral("La ubicación del Zadorer id Orerurarirevor o la ruta para Archivos de Paso han cambiado:\r"
                                        "los cambios se aplicarán la próxima vez que inicie el programa."),
                         TipoMensaje::Informacion);
    accept();
}
