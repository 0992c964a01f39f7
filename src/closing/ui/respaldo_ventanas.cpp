#include "closing/ui/respaldo_ventanas.h"
#include "annual/finiquitos.h"

#include "closing/cierre_mes.h"
#include "closing/preparacion_respaldo.h"
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/empresas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "core/ui/ayuda.h"
#include "core/ventana_principal.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/db/consulta.h"
#include "platform/os/sistema.h"
#include "platform/widgets/dialogo_carpeta.h"
#include "platform/widgets/enter_como_tab.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int64_t kVolumenDiskette = 1400000;

QString textoError(int codigo)
{
    switch (codigo) {
    case 1: return QStringLiteral("No se puede leer archivo");
    case 2: return QStringLiteral("Error al sobreescribir archivo");
    case 3: return QStringLiteral("No se puede leer archivo");
    case 4: return QStringLiteral("No se puede escribir archivo");
    case 5: return QStringLiteral("Tipo de archivo inválido");
    case 6: return QStringLiteral("Error de compresión");
    case 7: return QStringLiteral("No se puede crear archivo temporal");
    default: return {};
    }
}

// A failed run in the clerk's words: why, when the run knows it (a full
// disk, a read-only folder, and which file), else the code's text.
QString textoFalla(const respaldo::ResultadoRun &r)
{
    return r.motivo.empty() ? textoError(r.error) : QString::fromStdString(r.motivo);
}

// A run that failed, in one message: a refusal's reason alone (it says
// that nothing was written and the last archive stays), else the screen's
// outcome and why.
QString textoFallaRun(const respaldo::ResultadoRun &r, const QString &resultado)
{
    if (r.rechazado && !r.motivo.empty())
        return QString::fromStdString(r.motivo);
    const QString porque = textoFalla(r);
    return porque.isEmpty() ? resultado : resultado + QStringLiteral(":\r") + porque;
}

// The folder the restore screen opens on next: where the last backup went
// or the last restore came from. Not remembered when the program's file
// cannot be written: the screen then opens where it proposes.
void recuerdaCarpeta(const QString &carpeta)
{
    try {
        ProgramaIni().fijaRespaldoCarpeta(QDir::toNativeSeparators(QDir(carpeta).absolutePath()));
    } catch (const db::ErrorBaseDatos &) {
    }
}

QString carpetaRecordada()
{
    try {
        return QDir::fromNativeSeparators(ProgramaIni().respaldoCarpeta().trimmed());
    } catch (const db::ErrorBaseDatos &) {
        return {};
    }
}

QPushButton *boton(QWidget *padre, const QString &nombre, const QString &texto)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    return b;
}

QString eligeCarpetaDialogo(QWidget *padre, const QString &desde)
{
    return EligeCarpetaEspanol(padre, QStringLiteral("Seleccione la carpeta"), desde);
}

// The help topics of the backup screens (backup, all companies) and of the restore.
constexpr int TopicoRespaldo = 260;
constexpr int TopicoRecuperacion = 265;

// The success of a run informs; a failure or a cancel warns.
void muestraResultado(bool exito, const QString &texto)
{
    if (exito)
        Mensaje(texto);
    else
        Aviso(texto);
}

// This program's archives on a removable medium: the only files a backup
// there removes.
QStringList RespaldosPrevios(const QString &carpeta)
{
    static const QRegularExpression nuestro(QStringLiteral("^RE_[0-9]{3}\\.(BCK|[0-9]{3})$"), QRegularExpression::CaseInsensitiveOption);
    QStringList r;
    for (const QString &f : QDir(carpeta).entryList(QDir::Files, QDir::Name))
        if (nuestro.match(f).hasMatch())
            r << f;
    return r;
}

bool BorraRespaldosPrevios(const QString &carpeta, const QStringList &archivos)
{
    bool ok = true;
    const QDir d(carpeta);
    for (const QString &f : archivos)
        ok = QFile::remove(d.filePath(f)) && ok;
    return ok;
}

} // namespace

// ------------------------------------------------------------ backup base

VentanaRespaldoBase::VentanaRespaldoBase(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Respaldar Información"));
    eligeCarpeta = eligeCarpetaDialogo;
    auto *g = new QGridLayout(this);
    // Proposed outside the data folder: a backup beside the data is lost
    // with them.
    EdCarpeta = new QLineEdit(QDir::toNativeSeparators(respaldo::CarpetaRespaldoPropuesta(estado::CarpetaDatos)), this);
    EdCarpeta->setObjectName(QStringLiteral("EdCarpeta"));
    BtnCarpeta = boton(this, QStringLiteral("BtnCarpeta"), QStringLiteral("..."));
    // Enter in the folder goes on to the description, not to the picker.
    MarcaBotonDeCampo(BtnCarpeta);
    EdDescripcion = new QLineEdit(this);
    EdDescripcion->setObjectName(QStringLiteral("EdDescripcion"));
    EdDescripcion->setMaxLength(50);
    EdDescripcion->setToolTip(QStringLiteral("Identifica el contenido del Respaldo|Permite agregar una descripción para "
                                             "identificar el contenido del Respaldo"));
    // "@" and "\" separate the title's parts: they are not accepted.
    EdDescripcion->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^@\\\\]*")), EdDescripcion));
    connect(EdDescripcion, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int p = EdDescripcion->cursorPosition();
        EdDescripcion->setText(t.toUpper());
        EdDescripcion->setCursorPosition(p);
    });
    LbProcesando = new QLabel(QStringLiteral("Procesando:"), this);
    LbProcesando->setObjectName(QStringLiteral("LbProcesando"));
    LbProcesando->setStyleSheet(QStringLiteral("color: blue;"));
    Progreso = new QProgressBar(this);
    Progreso->setObjectName(QStringLiteral("Progreso"));
    Progreso->setRange(0, 100);
    Progreso->setValue(0);
    BtnIniciar = boton(this, QStringLiteral("BtnIniciar"), QStringLiteral("&Iniciar"));
    BtnCancelar = boton(this, QStringLiteral("BtnCancelar"), QStringLiteral("&Cancelar"));
    BtnAyuda = boton(this, QStringLiteral("BtnAyuda"), QStringLiteral("Ay&uda"));
    g->addWidget(new QLabel(QStringLiteral("Carpeta"), this), 0, 0);
    g->addWidget(EdCarpeta, 0, 1);
    g->addWidget(BtnCarpeta, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Descripción"), this), 1, 0);
    g->addWidget(EdDescripcion, 1, 1, 1, 2);
    g->addWidget(LbProcesando, 3, 0, 1, 3);
    g->addWidget(Progreso, 4, 0, 1, 3);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(BtnIniciar);
    h->addWidget(BtnCancelar);
    h->addWidget(BtnAyuda);
    g->addLayout(h, 5, 0, 1, 3);
    connect(BtnCarpeta, &QPushButton::clicked, this, [this] {
        const QString c = eligeCarpeta ? eligeCarpeta(this, EdCarpeta->text()) : QString();
        if (!c.isEmpty())
            EdCarpeta->setText(QDir::toNativeSeparators(c));
    });
    connect(BtnCancelar, &QPushButton::clicked, this, &VentanaRespaldoBase::cancelarClick);
    connect(BtnAyuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, TopicoRespaldo); });
}

void VentanaRespaldoBase::cancelarClick()
{
    if (!m_corriendo) {
        reject();
        return;
    }
    if (Pregunta(QStringLiteral("Atención"), QStringLiteral("¿ Desea cancelar el proceso ?")) == IdYes)
        m_cancelado = true;
}

void VentanaRespaldoBase::closeEvent(QCloseEvent *e)
{
    if (m_corriendo) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void VentanaRespaldoBase::bloquea(bool corriendo)
{
    m_corriendo = corriendo;
    EdCarpeta->setEnabled(!corriendo);
    BtnCarpeta->setEnabled(!corriendo);
    EdDescripcion->setEnabled(!corriendo);
    BtnIniciar->setEnabled(!corriendo);
    BtnAyuda->setEnabled(!corriendo);
    if (corriendo) {
        Progreso->setValue(0);
    } else {
        LbProcesando->setText(QStringLiteral("Procesando:"));
        EdDescripcion->clear();
    }
}

void VentanaRespaldoBase::termina(bool exito)
{
    bloquea(false);
    // A finished backup shows its bar full while the clerk reads the
    // outcome; one that failed or was cancelled shows it empty.
    Progreso->setValue(exito ? 100 : 0);
}

respaldo::AvisosRespaldo VentanaRespaldoBase::avisos()
{
    respaldo::AvisosRespaldo a;
    a.progreso = [this](const QString &archivo, int porcentaje) {
        LbProcesando->setText(QStringLiteral("Procesando: ") + archivo.section(QLatin1Char('\\'), -1).toUpper());
        Progreso->setValue(porcentaje);
        QCoreApplication::processEvents();
        return !m_cancelado;
    };
    a.pideVolumen = [this](int n) {
        if (m_cancelado)
            return false;
        return Confirma(QStringLiteral("Inserte el disco Nº ") + QString::number(n),
                        QStringLiteral("en la unidad ") + EdCarpeta->text().toUpper())
            == IdOk;
    };
    return a;
}

bool VentanaRespaldoBase::carpetaLista(const QString &elegida)
{
    const QFileInfo info(elegida);
    if (info.isDir())
        return true;
    if (elegida.isEmpty() || info.exists()) {
        Aviso(QStringLiteral("La unidad ") + EdCarpeta->text() + QStringLiteral(" No está preparada"));
        return false;
    }
    // A folder typed that is not there yet: the clerk chooses whether to
    // make it; Esc and the close box make nothing.
    const QString nativa = QDir::toNativeSeparators(QDir(elegida).absolutePath());
    if (Pregunta(QStringLiteral("Atención"), QStringLiteral("La carpeta %1 no existe.").arg(nativa),
                 QStringLiteral("¿ Desea crearla ?"))
        != IdYes)
        return false;
    if (!QDir().mkpath(elegida)) {
        MensajeError(QStringLiteral("No se pudo crear la carpeta %1:").arg(nativa),
                     QStringLiteral("la unidad no está disponible, o no tiene permiso para escribir en ella."));
        return false;
    }
    return true;
}

QString VentanaRespaldoBase::titulo(const QString &nombre, const QString &rut) const
{
    // The short date the program asks of the regional settings at start-up
    // (day first), not the desktop's locale, which may be English.
    return EdDescripcion->text() + QStringLiteral("@\\")
        + respaldo::TituloAutomatico(nombre, rut, QDateTime::currentDateTime(), os::ConfigRegionalRequerida().sShortDate);
}

// ------------------------------------------------------------ company backup

TFrmBackUp::TFrmBackUp(QWidget *parent) : VentanaRespaldoBase(parent)
{
    setObjectName(QStringLiteral("FrmBackUp"));
    ChkVolumenes = new QCheckBox(QStringLiteral("Disco extraíble (volúmenes de 1.400.000 bytes)"), this);
    ChkVolumenes->setObjectName(QStringLiteral("ChkVolumenes"));
    static_cast<QGridLayout *>(layout())->addWidget(ChkVolumenes, 2, 0, 1, 3);
    const auto revisa = [this] {
        const bool extraible = os::EsMedioExtraible(QDir::fromNativeSeparators(EdCarpeta->text()));
        ChkVolumenes->setEnabled(extraible);
        if (!extraible)
            ChkVolumenes->setChecked(false);
    };
    connect(EdCarpeta, &QLineEdit::textChanged, this, revisa);
    revisa();
    connect(BtnIniciar, &QPushButton::clicked, this, &TFrmBackUp::BtnIniciarClick);
}

void TFrmBackUp::BtnIniciarClick()
{
    const QString elegida = QDir::fromNativeSeparators(EdCarpeta->text().trimmed());
    if (!carpetaLista(elegida))
        return;
    const bool volumenes = ChkVolumenes->isChecked();
    QString carpeta = elegida;
    if (volumenes) {
        // Only the earlier archives of this program are removed, and the
        // clerk is told which; the disk's other files stay.
        const QStringList previos = RespaldosPrevios(carpeta);
        if (!previos.isEmpty()) {
            if (Pregunta(QStringLiteral("Atención"),
                         QStringLiteral("El disco en la unidad ") + EdCarpeta->text()
                             + QStringLiteral(" tiene respaldos anteriores de este Sistema: ") + previos.join(QStringLiteral(", ")),
                         QStringLiteral("Este proceso los borrará; los demás archivos del disco no se tocan. ¿ Continua ?"))
                != IdYes)
                return;
            if (!BorraRespaldosPrevios(carpeta, previos)) {
                MensajeError(QStringLiteral("No se pudieron borrar los respaldos anteriores del disco,"),
                             QStringLiteral("el disco está protegido, defectuoso o falta."));
                return;
            }
        }
    } else {
        // Made by the backup once it is sure to write, never before a refusal.
        carpeta += QStringLiteral("/Respaldo");
    }
    const QString archivo = carpeta + QStringLiteral("/RE_") + estado::CodEmpresa + QStringLiteral(".BCK");
    m_cancelado = false;
    bloquea(true);
    const respaldo::ResultadoRun r = respaldo::RespaldaEmpresa(
        estado::CodEmpresa, archivo, titulo(estado::Empresa.NombreEmpresa, estado::Empresa.RutEmpresa),
        respaldo::NivelCompresion::clMax, volumenes ? kVolumenDiskette : 0, avisos());
    // The bar shows the outcome before the clerk reads why.
    termina(r.ok());
    if (r.ok()) {
        recuerdaCarpeta(carpeta);
        // Where it went: the folder chosen, or the "Respaldo" folder made in it.
        muestraResultado(true, QStringLiteral("Respaldo terminado exitosamente.\rEl respaldo %1 quedó en la carpeta %2.")
                                   .arg(QFileInfo(archivo).fileName(), QDir::toNativeSeparators(QDir(carpeta).absolutePath())));
    } else if (r.error) {
        MensajeError(textoFallaRun(r, QStringLiteral("Ocurrió un error durante el Respaldo")));
    } else {
        muestraResultado(false, QStringLiteral("Respaldo Cancelado."));
    }
}

// ------------------------------------------------------------ every company

TFrmBackUpGeneral::TFrmBackUpGeneral(QWidget *parent) : VentanaRespaldoBase(parent)
{
    setObjectName(QStringLiteral("FrmBackUpGeneral"));
    LbEmpresa = new QLabel(QStringLiteral("Empresa"), this);
    LbEmpresa->setObjectName(QStringLiteral("LbEmpresa"));
    LbEmpresa->setAlignment(Qt::AlignCenter);
    static_cast<QGridLayout *>(layout())->addWidget(LbEmpresa, 2, 0, 1, 3);
    connect(BtnIniciar, &QPushButton::clicked, this, &TFrmBackUpGeneral::BtnIniciarClick);
}

void TFrmBackUpGeneral::BtnIniciarClick()
{
    QString resultado = QStringLiteral("Error");
    const QString elegida = QDir::fromNativeSeparators(EdCarpeta->text().trimmed());
    if (!carpetaLista(elegida))
        return;
    if (os::EsMedioExtraible(elegida)) {
        Aviso(QStringLiteral("El respaldo es demasiado grande para hacerlo en diskette\rSeleccione otra unidad distinta de A:"));
        Aviso(resultado);
        return;
    }
    // Made by the first backup that writes, never before a refusal.
    const QString carpeta = elegida + QStringLiteral("/Respaldo");
    respaldo::EmpresasRespaldo empresas;
    try {
        empresas = respaldo::EmpresasParaRespaldo(estado::CarpetaDatos);
    } catch (const db::ErrorBaseDatos &e) {
        // Why no company could be read is the one message.
        MensajeError(e.texto);
        return;
    }
    m_cancelado = false;
    bloquea(true);
    // A company whose backup is refused before anything is written (another
    // workstation deleted it meanwhile, a database of it is not sound) keeps
    // its last archive and does not stop the others; the clerk learns which
    // and why at the end.
    QString rechazadas, porque;
    bool error = false;   // a company failed while being written: the run stopped
    for (const respaldo::EmpresaRespaldo &e : std::as_const(empresas.validas)) {
        LbEmpresa->setText(e.nombre);
        const respaldo::ResultadoRun r = respaldo::RespaldaEmpresa(
            e.codigo, carpeta + QStringLiteral("/RE_") + e.codigo + QStringLiteral(".BCK"), titulo(e.nombre, e.rut),
            respaldo::NivelCompresion::clMax, 0, avisos());
        if (r.ok()) {
            resultado = QStringLiteral("Respaldo terminado exitosamente.");
            continue;
        }
        if (r.rechazado) {
            // One line a company: the reason's own line breaks become spaces.
            rechazadas += QStringLiteral("\rCódigo \"") + e.codigo + QStringLiteral("\" (") + e.nombre + QStringLiteral("): ")
                + QString::fromStdString(r.motivo).replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified();
            continue;
        }
        Progreso->setValue(0);
        if (r.error) {
            error = true;
            resultado = QStringLiteral("Ocurrió un error durante el Respaldo de la Empresa ") + e.codigo;
            porque = textoFalla(r);
        } else {
            resultado = QStringLiteral("Respaldo Cancelado.");
        }
        break;
    }
    const bool exito = resultado == QLatin1String("Respaldo terminado exitosamente.") && rechazadas.isEmpty();
    // The bar shows the outcome before the clerk reads the companies left out.
    termina(exito);
    // A company whose code cannot name its folder is not backed up: the
    // clerk learns which, before the outcome of the others.
    if (!empresas.invalidas.isEmpty())
        Aviso(respaldo::TextoEmpresasOmitidas(empresas.invalidas));
    if (exito) {
        recuerdaCarpeta(carpeta);
        muestraResultado(true, resultado + QStringLiteral("\rLos respaldos quedaron en la carpeta %1.")
                                               .arg(QDir::toNativeSeparators(QDir(carpeta).absolutePath())));
        return;
    }
    // One message: the failure that stopped the run, and the companies
    // refused before it in their own words (each says its last archive
    // stays); a refusal is not told twice by the general outcome.
    QString texto;
    if (error)
        texto = porque.isEmpty() ? resultado : resultado + QStringLiteral(":\r") + porque;
    else if (resultado == QLatin1String("Respaldo Cancelado."))
        texto = resultado;
    if (!rechazadas.isEmpty())
        texto += (texto.isEmpty() ? QString() : QStringLiteral("\r")) + QStringLiteral("No se respaldaron las siguientes empresas:")
            + rechazadas;
    if (texto.isEmpty())
        texto = resultado;   // no company to back up: "Error"
    if (error)
        MensajeError(texto);
    else
        muestraResultado(false, texto);
}

// ------------------------------------------------------------ explanation

TFrmAyudaRespaldo::TFrmAyudaRespaldo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAyudaRespaldo"));
    setWindowTitle(QStringLiteral("Ayuda Respaldo General"));
    auto *v = new QVBoxLayout(this);
    auto *texto = new QLabel(QStringLiteral(
        "    Esta opción permite respaldar todas las Empresas del Sistema de una\n"
        "         sola vez, por lo tanto debe tener en cuanta lo siguiente:\n\n"
        "    1.- Debe seleccionar una unidad de disco con espacio suficiente para\n"
        "         el respaldo.\n\n"
        "    2.- La recuperación de datos deberá hacerla Empresa por Empresa.\n"
        "         Luego de terminado el respaldo y saliendo del Programa podrá\n"
        "         grabarlo en CD si lo desea.\n\n"
        "    3.- Este proceso puede tardar varios minutos, dependiendo de la\n"
        "         velocidad del equipo y la cantidad de información."), this);
    texto->setObjectName(QStringLiteral("LbTexto"));
    // The text scrolls up through a window of a few lines, one pixel every
    // 60 ms, and comes in again from below after its end.
    PnlTexto = new QWidget(this);
    PnlTexto->setObjectName(QStringLiteral("PnlTexto"));
    texto->setParent(PnlTexto);
    texto->adjustSize();
    LbTexto = texto;
    PnlTexto->setFixedSize(texto->width() + 16, texto->fontMetrics().lineSpacing() * 7);
    texto->move(8, PnlTexto->height());
    v->addWidget(PnlTexto);
    TmrDesplaza = new QTimer(this);
    TmrDesplaza->setObjectName(QStringLiteral("TmrDesplaza"));
    TmrDesplaza->setInterval(60);
    connect(TmrDesplaza, &QTimer::timeout, this, &TFrmAyudaRespaldo::desplaza);
    auto *h = new QHBoxLayout;
    BtnAceptar = boton(this, QStringLiteral("BtnAceptar"), QStringLiteral("&Aceptar"));
    BtnCancelar = boton(this, QStringLiteral("BtnCancelar"), QStringLiteral("&Cancelar"));
    h->addStretch();
    h->addWidget(BtnAceptar);
    h->addWidget(BtnCancelar);
    v->addLayout(h);
    connect(BtnAceptar, &QPushButton::clicked, this, [this] {
        TFrmBackUpGeneral g(this);
        ejecutaModal(g);
        accept();
    });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmAyudaRespaldo::desplaza()
{
    int y = LbTexto->y() - 1;
    if (y + LbTexto->height() < 0)
        y = PnlTexto->height();
    LbTexto->move(LbTexto->x(), y);
}

bool TFrmAyudaRespaldo::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !TmrDesplaza->isActive())
        TmrDesplaza->start();
    return QDialog::event(e);
}

// ------------------------------------------------------------ restore

TFrmRestore::TFrmRestore(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRestore"));
    setWindowTitle(QStringLiteral("Recuperar Información"));
    eligeCarpeta = eligeCarpetaDialogo;
    auto *g = new QGridLayout(this);
    EdCarpeta = new QLineEdit(this);
    EdCarpeta->setObjectName(QStringLiteral("EdCarpeta"));
    // A folder typed in lists its archives once the clerk leaves the field.
    connect(EdCarpeta, &QLineEdit::editingFinished, this, [this] {
        const QString tecleada = QDir::fromNativeSeparators(EdCarpeta->text().trimmed());
        if (tecleada != m_carpetaListada)
            fijaCarpeta(tecleada);
    });
    BtnCarpeta = boton(this, QStringLiteral("BtnCarpeta"), QStringLiteral("..."));
    MarcaBotonDeCampo(BtnCarpeta);
    LstArchivos = new QListWidget(this);
    LstArchivos->setObjectName(QStringLiteral("LstArchivos"));
    EdEmpresaActiva = new QLineEdit(this);
    EdEmpresaActiva->setObjectName(QStringLiteral("EdEmpresaActiva"));
    EdEmpresaActiva->setReadOnly(true);
    MemoEmpresa = new QPlainTextEdit(this);
    MemoEmpresa->setObjectName(QStringLiteral("MemoEmpresa"));
    MemoEmpresa->setReadOnly(true);
    MemoEmpresa->setStyleSheet(QStringLiteral("color: red; background: lightgray;"));
    EdDescripcion = new QLineEdit(this);
    EdDescripcion->setObjectName(QStringLiteral("EdDescripcion"));
    EdDescripcion->setReadOnly(true);
    LbProcesando = new QLabel(QStringLiteral("Procesando:"), this);
    LbProcesando->setObjectName(QStringLiteral("LbProcesando"));
    LbProcesando->setStyleSheet(QStringLiteral("color: blue;"));
    Progreso = new QProgressBar(this);
    Progreso->setObjectName(QStringLiteral("Progreso"));
    Progreso->setRange(0, 100);
    BtnIniciar = boton(this, QStringLiteral("BtnIniciar"), QStringLiteral("&Iniciar"));
    BtnIniciar->setEnabled(false);
    BtnCancelar = boton(this, QStringLiteral("BtnCancelar"), QStringLiteral("&Cancelar"));
    BtnAyuda = boton(this, QStringLiteral("BtnAyuda"), QStringLiteral("Ay&uda"));
    g->addWidget(EdCarpeta, 0, 0);
    g->addWidget(BtnCarpeta, 0, 1);
    g->addWidget(LstArchivos, 1, 0, 4, 2);
    g->addWidget(new QLabel(QStringLiteral("Empresa activa"), this), 0, 2);
    g->addWidget(EdEmpresaActiva, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Empresa a recuperar"), this), 2, 2);
    g->addWidget(MemoEmpresa, 3, 2);
    g->addWidget(new QLabel(QStringLiteral("Descripción"), this), 4, 2);
    g->addWidget(EdDescripcion, 5, 2);
    g->addWidget(LbProcesando, 6, 0, 1, 3);
    g->addWidget(Progreso, 7, 0, 1, 3);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(BtnIniciar);
    h->addWidget(BtnCancelar);
    h->addWidget(BtnAyuda);
    g->addLayout(h, 8, 0, 1, 3);

    connect(BtnCarpeta, &QPushButton::clicked, this, [this] {
        const QString c = eligeCarpeta ? eligeCarpeta(this, EdCarpeta->text()) : QString();
        if (!c.isEmpty())
            fijaCarpeta(c);
    });
    connect(LstArchivos, &QListWidget::currentRowChanged, this, [this] { eligeArchivo(); });
    connect(BtnIniciar, &QPushButton::clicked, this, &TFrmRestore::BtnIniciarClick);
    connect(BtnAyuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, TopicoRecuperacion); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] {
        if (!m_corriendo) {
            reject();
            return;
        }
        if (Pregunta(QStringLiteral("Atención"), QStringLiteral("¿ Desea cancelar el proceso ?")) == IdYes)
            m_cancelado = true;
    });

    // Opening the screen only lists: no folder is made for it.
    fijaCarpeta(respaldo::CarpetaRecuperacionInicial(estado::CarpetaDatos, respaldo::CarpetaRespaldoPropuesta(estado::CarpetaDatos),
                                                     carpetaRecordada()));
}

void TFrmRestore::fijaCarpeta(const QString &carpeta)
{
    m_carpetaListada = carpeta;
    EdCarpeta->setText(QDir::toNativeSeparators(carpeta));
    LstArchivos->clear();
    EdDescripcion->clear();
    MemoEmpresa->clear();
    BtnIniciar->setEnabled(false);
    QDir d(carpeta);
    for (const QString &f : d.entryList(QDir::Files, QDir::Name))
        if (f.endsWith(QLatin1String(".bck"), Qt::CaseInsensitive))
            LstArchivos->addItem(f);
}

void TFrmRestore::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    EdEmpresaActiva->setText(RutConGuion(estado::Empresa.RutEmpresa) + QLatin1Char(' ') + estado::Empresa.NombreEmpresa);
    // The whole name shows, from the RUT on: the clerk compares it with the
    // company of the archive before restoring over it.
    EdEmpresaActiva->setMinimumWidth(EdEmpresaActiva->fontMetrics().horizontalAdvance(EdEmpresaActiva->text()) + 16);
    EdEmpresaActiva->setCursorPosition(0);
    // The window grows for it rather than narrowing the folder and its files.
    resize(qMax(width(), sizeHint().width()), height());
}

void TFrmRestore::closeEvent(QCloseEvent *e)
{
    if (m_corriendo) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TFrmRestore::eligeArchivo()
{
    m_titulo.clear();
    EdDescripcion->clear();
    MemoEmpresa->clear();
    QListWidgetItem *item = LstArchivos->currentItem();
    BtnIniciar->setEnabled(item != nullptr);
    if (!item)
        return;
    const QString archivo = QDir(QDir::fromNativeSeparators(EdCarpeta->text())).filePath(item->text());
    const respaldo::ResultadoLectura info = respaldo::InformacionArchivo(archivo);
    if (info.error) {
        MensajeError(info.error == respaldo::ErrorAbrirArchivo
                         ? QStringLiteral("No se pudo abrir el archivo %1: no existe o no tiene permiso para leerlo.")
                               .arg(QDir::toNativeSeparators(archivo))
                         : QStringLiteral("El archivo %1 no es un respaldo o está dañado.").arg(QDir::toNativeSeparators(archivo)));
        return;
    }
    m_titulo = respaldo::TextoArchivo(info.cabecera.titulo);
    EdDescripcion->setText(respaldo::ParteTitulo(m_titulo, QStringLiteral("@\\"), 1));
    MemoEmpresa->setPlainText(respaldo::ParteTitulo(m_titulo, QStringLiteral("@\\"), 2));
}

void TFrmRestore::BtnIniciarClick()
{
    QListWidgetItem *item = LstArchivos->currentItem();
    if (!item)
        return;
    const QString archivo = QDir(QDir::fromNativeSeparators(EdCarpeta->text())).filePath(item->text());
    if (cierre::OtroEquipoEnEmpresa(estado::CodEmpresa)) {
        MensajeConTitulo(QStringLiteral("Atención !"),
                         QStringLiteral("Existe a lo menos un usuario trabajando en la empresa activa.\r"
                                        "La recuperación requiere uso exclusivo de sus archivos."),
                         TipoMensaje::Aviso);
        return;
    }
    // What will happen, before the question: the month the company will
    // work in, and where what it holds now is kept.
    const std::optional<std::pair<int, int>> periodo = respaldo::PeriodoDeRespaldo(archivo);
    const QString apartado = NombreCarpetaApartada(estado::CodEmpresa, QDateTime::currentDateTime());
    QString queSucede;
    if (periodo)
        queSucede += QStringLiteral("\r\rLa empresa quedará tal como está en el respaldo, trabajando en el mes de %1.")
                         .arg(MesDeAno(periodo->first, periodo->second));
    if (QFileInfo::exists(carpetaEmpresaDe(estado::CodEmpresa)))
        queSucede += QStringLiteral("\rLos datos que tiene ahora la empresa no se borrarán: se apartarán en la carpeta %1.")
                         .arg(QDir::toNativeSeparators(QDir(estado::CarpetaDatos).absoluteFilePath(apartado)));
    MensajeConTitulo(QStringLiteral("Atención !"),
                     QStringLiteral("Se va a recuperar el respaldo:\r\r") + respaldo::ParteTitulo(m_titulo, QStringLiteral("@\\"), 2) + QStringLiteral("\r\ren la empresa:\r\r")
                         + EdEmpresaActiva->text() + queSucede,
                     TipoMensaje::Aviso);
    if (MensajeConTitulo(QStringLiteral("Recuperar Respaldo"), QStringLiteral("¿ Confirma la operación... ?"), TipoMensaje::Pregunta) != IdYes) {
        reject();
        return;
    }
    m_corriendo = true;
    m_cancelado = false;
    Progreso->setValue(0);
    for (QWidget *w : std::initializer_list<QWidget *>{LstArchivos, BtnCarpeta, BtnIniciar, BtnAyuda, EdDescripcion})
        w->setEnabled(false);
    respaldo::AvisosRespaldo a;
    a.progreso = [this](const QString &f, int p) {
        LbProcesando->setText(QStringLiteral("Procesando: ") + f.section(QLatin1Char('\\'), -1).toUpper());
        Progreso->setValue(p);
        QCoreApplication::processEvents();
        return !m_cancelado;
    };
    a.pideVolumen = [this](int n) {
        return !m_cancelado
            && Confirma(QStringLiteral("Inserte el disco Nº ") + QString::number(n),
                        QStringLiteral("en la unidad ") + EdCarpeta->text().toUpper())
                   == IdOk;
    };
    recuerdaCarpeta(QFileInfo(archivo).absolutePath());
    const respaldo::ResultadoRestauracion r = respaldo::RestauraEmpresa(archivo, estado::CodEmpresa, a, apartado);
    m_corriendo = false;
    // A restore that failed does not show a full bar while the clerk reads why.
    if (!r.ok)
        Progreso->setValue(0);
    // One message: why it failed, in its own words (each says the company
    // stayed as it was), or the outcome.
    const QString fallo = QStringLiteral("Ocurrió un error o la Recuperación fue cancelada.");
    if (r.ok)
        muestraResultado(true, QStringLiteral("Recuperación terminada exitosamente.")
                                   + (r.mensaje.isEmpty() ? QString() : QStringLiteral("\r") + r.mensaje));
    else if (!r.mensaje.isEmpty())
        MensajeConTitulo(QStringLiteral("Atención !"), r.mensaje, TipoMensaje::Aviso);
    else if (r.error)
        MensajeError(textoError(r.error) + QStringLiteral("\r") + fallo);
    else
        muestraResultado(false, fallo);
    if (r.ok) {
        BtnCancelar->setText(QStringLiteral("&Salir"));
        MensajeConTitulo(QStringLiteral("Atención !"),
                         QStringLiteral("Recuerde ingresar datos en la tabla de parámetros\rdespues de recuperar información..."),
                         TipoMensaje::Informacion);
        if (VentanaPrincipal *v = ventanaPrincipal())
            v->CargaEmpresaActiva();
    }
    Progreso->setValue(r.ok ? 100 : 0);
    LbProcesando->setText(QStringLiteral("Procesando:"));
    for (QWidget *w : std::initializer_list<QWidget *>{LstArchivos, BtnCarpeta, BtnIniciar, BtnAyuda, EdDescripcion})
        w->setEnabled(true);
}

// ------------------------------------------------------------ funds and insurers

int RespaldoAFPeIsapres(const QString &archivo)
{
    const respaldo::ResultadoRun r = respaldo::RespaldaAfpIsapre(archivo);
    if (r.ok())
        return 1;
    // One message: that the backup was not made, and why.
    MensajeError(QStringLiteral("No se pudo crear el respaldo de AFP e Isapres."), textoFalla(r));
    return 0;
}

QString ArchivoAfpIsaprePropuesto()
{
    return QDir(respaldo::CarpetaRespaldoPropuesta(estado::CarpetaDatos)).filePath(QStringLiteral("AFP_Isapre.bck"));
}

int RecuperacionAFPeIsapres(const QString &archivo)
{
    const respaldo::ResultadoRestauracion r = respaldo::RecuperaAfpIsapre(archivo);
    if (r.ok) {
        // The funds' rates came back as the archive holds them.
        finiquitos::DiceFiniquitosPorGuardar();
        return 1;
    }
    MensajeError(r.mensaje.isEmpty() ? textoError(r.error) : r.mensaje);
    return 0;
}
