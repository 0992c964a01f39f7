/*
 * Runs the monthly closing screen for the active company, and for every company in
 * TFrmCierreGeneral. Pressing Accept runs a chain of checks: another workstation in the company,
 * the computer's date against the period, lost databases, an empty tax table, and the month's UF
 * and UTM. The network check is then repeated, and the closing runs with progress callbacks that
 * repaint the bar and status bar. muestraTerminado turns the screen into its result view, where
 * only Close remains. While a closing runs, m_corriendo is set, and closeEvent refuses to close
 * the window.
 */
#include "closing/ui/cierre_mes_ventana.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "core/ventana_principal.h"
#include "masterdata/parametros_mes.h"
#include "masterdata/ui/tabla_parametros.h"
#include "payroll/datos_mes.h"
#include "platform/db/consulta.h"
#include "platform/os/equipo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

// Replaces Label2's success text when the closing did not finish.
const QString kNoCerrado = QStringLiteral("      Este mes no fue cerrado     ");

// The end of a closing of every company that stopped at `detenida`: which
// companies the run closed and which it did not (the one that stopped it,
// those after it and those left out from the start), so the clerk knows
// where each one stands.
QString textoCierreDetenido(const QString &detenida, const QStringList &cerradas, const QStringList &noCerradas)
{
    // Example: with companies 01 A, 02 B and 03 C where 02 failed, this reads "stopped at 02 B",
    // closed "01 A", not closed "02 B, 03 C". An empty closed list reads "ninguna", and the
    // stopping company also appears among those not closed.
    return QStringLiteral("El cierre se detuvo en la empresa ") + detenida + QStringLiteral(".\n")
        + QStringLiteral("Empresas cerradas: ") + (cerradas.isEmpty() ? QStringLiteral("ninguna") : cerradas.join(QStringLiteral(", ")))
        + QStringLiteral(".\nEmpresas no cerradas: ") + noCerradas.join(QStringLiteral(", ")) + QStringLiteral(".");
}

// Builds a label that is already parented, with the object name and style sheet set, so the
// constructors stay one call per label.
QLabel *rotulo(QWidget *padre, const QString &nombre, const QString &texto, const QString &estilo)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setStyleSheet(estilo);
    return l;
}

} // namespace

TFrmCierre::TFrmCierre(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCierre"));
    setWindowTitle(QStringLiteral("Cierre de Mes"));
    // Only the title bar and system menu hints are set on a customized frame, so the other default
    // frame buttons are left off.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    resize(472, 339);
    // The default opens the parameter table. PideValoresUFUTM calls it with page 1 when the month
    // lacks UF or UTM.
    abreParametros = [](QWidget *padre, int pagina) { return MuestraTablaParametros(padre, pagina); };

    auto *v = new QVBoxLayout(this);
    Label1 = rotulo(this, QStringLiteral("Label1"),
                    QStringLiteral("Esta  operación  cerrará  los  archivos del  mes actual\r\ny traspasará al mes siguiente la "
                                   "información necesaria.\r\n\r\nSe recomienda hacer este proceso una vez que se hayan\r\n"
                                   "cancelado las imposiciones, ya que luego del cierre no\r\nse podrán hacer cambios."),
                    QStringLiteral("color: navy; font-family: Arial; font-size: 15px;"));
    Label2 = rotulo(this, QStringLiteral("Label2"), QStringLiteral("Mes Cerrado en forma satisfactoria"),
                    QStringLiteral("color: blue; font-family: Arial; font-size: 16px;"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->hide();
    v->addWidget(Label1);
    v->addWidget(Label2);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    auto *aviso = new QVBoxLayout(Bevel1);
    Lb_Importante = rotulo(Bevel1, QStringLiteral("Lb_Importante"), QStringLiteral("IMPORTANTE !!!"),
                           QStringLiteral("color: maroon; font-weight: bold;"));
    Lb_Mensaje = rotulo(Bevel1, QStringLiteral("Lb_Mensaje"),
                        QStringLiteral("Tenga presente lo siguiente:\r\n\r\n 1) No deben haber usuarios trabajando en la misma "
                                       "empresa en la que se va \r\n    a realizar el cierre.\r\n 2) Los usuarios que ingresen "
                                       "al sistema a través de otras máquinas no deben\r\n    seleccionar la empresa en la que "
                                       "se encuentra efectuando cierre."),
                        QStringLiteral("color: red;"));
    aviso->addWidget(Lb_Importante);
    aviso->addWidget(Lb_Mensaje);
    v->addWidget(Bevel1);
    // Blinks the "IMPORTANTE" label by toggling its visibility every 600 ms. The timer starts only
    // in network mode in showEvent and stops in ocultaAviso.
    m_parpadeo = new QTimer(this);
    m_parpadeo->setInterval(600);
    connect(m_parpadeo, &QTimer::timeout, this, [this] { Lb_Importante->setVisible(!Lb_Importante->isVisible()); });

    auto *botones = new QHBoxLayout;
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    BtnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    BtnCerrar->hide();
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    botones->addWidget(BtnCerrar);
    v->addLayout(botones);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmCierre::btnaceptarClick);
    // Cancel rejects before a run. Close appears only in the result view and accepts.
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::accept);

    GgProgreso = new QProgressBar(this);
    GgProgreso->setObjectName(QStringLiteral("GgProgreso"));
    GgProgreso->hide();
    v->addWidget(GgProgreso);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    v->addWidget(StatusBar);

    // The month's UF and UTM as they stand when the screen opens; the
    // closing itself loads the month again after the clerk's answer.
    try {
        // If loading fails, both values become 0. PideValoresUFUTM treats a zero as missing and
        // asks the clerk for it.
        const nomina::ParametrosMes p = nomina::CargaParametrosMes(CarpetaMes(), CarpetaEmpresa(), estado::Periodo);
        m_valorUF = p.ValorUF;
        m_valorUTM = p.ValorUTM;
    } catch (const std::exception &) {
        m_valorUF = m_valorUTM = 0;
    }
}

void TFrmCierre::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first show sets the warning up. Later shows do not restart the blinking or hide the
    // frame again.
    if (m_activada)
        return;
    m_activada = true;
    if (estado::TrabajaEnRed) {
        Bevel1->show();
        m_parpadeo->start();
    } else {
        ocultaAviso();
    }
}

void TFrmCierre::ocultaAviso()
{
    m_parpadeo->stop();
    Bevel1->hide();
    // The dialog shrinks to the widgets still visible once the frame is hidden.
    adjustSize();
}

void TFrmCierre::closeEvent(QCloseEvent *e)
{
    // The closing keeps the event loop running through processEvents, so a close request could
    // arrive mid-run; it is ignored until the run ends.
    if (m_corriendo) {
        e->ignore();
        return;
    }
    estado::SeccionElegida.clear();
    QDialog::closeEvent(e);
}

bool TFrmCierre::hayOtroEquipo()
{
    // Outside network mode this never blocks. In network mode it blocks only when another
    // workstation is registered in the active company.
    if (!estado::TrabajaEnRed || !cierre::OtroEquipoEnEmpresa(estado::CodEmpresa))
        return false;
    MensajeConTitulo(QStringLiteral("ATENCION !!!"),
                     QStringLiteral("Sr. Usuario:\rExiste a lo menos un usuario conectado al sistema\rque se encuentra "
                                    "trabajando en la misma empresa\ren la que ud. desea hacer el proceso de 'Cierre de "
                                    "Mes'.\r\rEste proceso requiere uso exclusivo de los archivos\rcorrespondientes a la "
                                    "empresa donde se efectuará el cierre.\r\rAsegurese de que él o los usuarios que se "
                                    "encuentran trabajando\rcon dicha empresa abandonen el sistema y vuelva a intentarlo..."),
                     TipoMensaje::Informacion);
    return true;
}

void TFrmCierre::btnaceptarClick()
{
    if (hayOtroEquipo())
        return;
    const QDate d = hoy();
    const RPeriodo &p = estado::Periodo;
    // Refuses a period later than today's month. A period one month ahead of today in the same
    // year is refused, the same month is allowed, and any earlier year is allowed.
    if (p.AnoNum > d.year() || (p.AnoNum == d.year() && p.MesNum > d.month())) {
        MensajeConTitulo(QStringLiteral("Atención !"),
                         QStringLiteral("Para cerrar mes la fecha del computador debe ser mayor\ra la del periodo actual del "
                                        "sistema..."),
                         TipoMensaje::Aviso);
        return;
    }
    // A database the closing needs that was lost is said before the clerk
    // types anything for a closing that would be refused (the closing itself
    // refuses it again before its first write).
    try {
        if (const QString perdidas = cierre::BasesPerdidasDelCierre(estado::CodEmpresa, p); !perdidas.isEmpty()) {
            MensajeError(perdidas);
            return;
        }
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // Asked before anything is typed or closed: the clerk may stop here and
    // load the tax table first.
    if (!CierraConTablaImpuestoVacia())
        return;

    // The buttons are disabled before the UF and UTM question, so a second click cannot start
    // another closing while the parameter screen is open.
    BtnAceptar->setEnabled(false);
    BtnCancelar->setEnabled(false);
    GgProgreso->setValue(0);
    GgProgreso->show();

    // Stays false when the clerk declines the UF and UTM question. The screen then ends as "not
    // closed", without the retry the network refusal below allows.
    bool cerrado = false;
    if (PideValoresUFUTM()) {
        // The questions above may have waited for the clerk while someone
        // selected the company on another workstation: the network check is
        // made again just before the closing starts. A refusal leaves the
        // screen as it was, ready to try again.
        if (hayOtroEquipo()) {
            BtnAceptar->setEnabled(true);
            BtnCancelar->setEnabled(true);
            GgProgreso->hide();
            return;
        }
        // Each of the three exception kinds becomes an error message. cerrado becomes true only
        // when EjecutaCierreMes returns without throwing.
        m_corriendo = true;
        try {
            cierre::EjecutaCierreMes(estado::CodEmpresa, estado::Periodo, opcionesProgreso());
            cerrado = true;
        } catch (const cierre::ErrorCierre &e) {
            MensajeError(e.texto);
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        } catch (const std::exception &e) {
            MensajeError(QString::fromUtf8(e.what()));
        }
        m_corriendo = false;
        // Removes the last step's text that the progress callback left.
        StatusBar->clearMessage();
    }
    muestraTerminado(cerrado);
}

cierre::OpcionesCierre TFrmCierre::opcionesProgreso()
{
    // The timer is shared so that every copy of the progress callback measures from one clock. A
    // new timer is made for each run.
    auto reloj = std::make_shared<QElapsedTimer>();
    reloj->start();
    cierre::OpcionesCierre op;
    op.aviso = [](const QString &texto) { Mensaje(texto); };
    op.progreso = [this, reloj](const QString &texto, int valor, int maximo) {
        // The window repaints about ten times a second, not once per employee.
        if (reloj->elapsed() < 100 && valor != 0 && valor != maximo)
            return;
        reloj->restart();
        // A maximum of 0 is raised to 1, and the value is clamped to the maximum. With maximo 0
        // and valor 0, the bar gets a range of 0 to 1 and a value of 0.
        GgProgreso->setMaximum(qMax(1, maximo));
        GgProgreso->setValue(qMin(valor, qMax(1, maximo)));
        StatusBar->showMessage(texto);
        // Repaints happen while the closing runs, but user input events are excluded, so clicks
        // and keys are not handled mid-closing.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    return op;
}

void TFrmCierre::muestraTerminado(bool cerrado)
{
    // As the backup's bar: full once the closing finished, empty when it did
    // not, whatever step last reported (closing a reopened month again
    // reports none past its start; a closing stopped at its last write had
    // reported every step).
    GgProgreso->setValue(cerrado ? GgProgreso->maximum() : GgProgreso->minimum());
    // Label2 keeps its success text from the constructor unless the closing failed.
    if (!cerrado)
        Label2->setText(kNoCerrado);
    Label1->hide();
    BtnAceptar->hide();
    BtnCancelar->hide();
    BtnCerrar->show();
    // With both buttons hidden nothing else answers Enter: the clerk who
    // waited for the result closes the screen from the keyboard.
    BtnCerrar->setDefault(true);
    BtnCerrar->setFocus();
    Label2->show();
    // Outside network mode the warning frame was already hidden by showEvent.
    if (estado::TrabajaEnRed)
        ocultaAviso();
}

bool TFrmCierre::PideValoresUFUTM()
{
    // Both values must be nonzero to go on without asking; either one at zero triggers the
    // question.
    if (m_valorUF != 0 && m_valorUTM != 0)
        return true;
    // Names the following month: month 12 gives 1, and month 5 gives 6.
    const QString mes = QString::number(estado::Periodo.MesNum % 12 + 1);
    if (Confirma(QStringLiteral(" Señor usuario, por favor ingrese valores de U.F. y U.T.M. del mes de ") + NombreMes(mes)
                 + QStringLiteral(" !!!"))
        != IdOk)
        return false;
    // False when no parameter opener is set. Otherwise the outcome of the parameter screen
    // decides.
    return abreParametros && abreParametros(this, 1);
}

// ------------------------------------------------------------ every company

TFrmCierreGeneral::TFrmCierreGeneral(QWidget *parent) : TFrmCierre(parent)
{
    // Reuses the single-company layout and only changes its texts and Accept's handler.
    setObjectName(QStringLiteral("FrmCierreGeneral"));
    Label1->setText(QStringLiteral("Esta  operación  cerrará  los  archivos del  mes actual\r\nde todas las Empresas del Sistema y "
                                   "traspasará al mes \r\nsiguiente la información necesaria.\r\nSe recomienda hacer este proceso "
                                   "una vez que se hayan\r\ncancelado las imposiciones de todas las Empresas, \r\nya que luego del "
                                   "cierre no se podrán hacer cambios."));
    Lb_Mensaje->setText(QStringLiteral("Tenga presente lo siguiente:\r\n  No deben haber usuarios trabajando en el Sistema a traves "
                                       "de la Red al \r\n  momento de realizar el cierre.\r\n "));
    Label3 = new QLabel(QStringLiteral("Cerrando Empresa: "), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->hide();
    // The base layout holds Label1, Label2, the warning frame, the buttons, the bar and the status
    // bar, in that order. Inserting at 2 and 3 puts the company labels after Label2 and before the
    // frame.
    auto *v = static_cast<QVBoxLayout *>(layout());
    v->insertWidget(2, Label3);
    v->insertWidget(3, Label4);
    // Without this disconnect, Accept would run both the single-company closing and the
    // all-company loop.
    disconnect(BtnAceptar, &QPushButton::clicked, this, &TFrmCierre::btnaceptarClick);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmCierreGeneral::btnaceptarGeneralClick);
}

void TFrmCierreGeneral::btnaceptarGeneralClick()
{
    std::vector<cierre::EmpresaACerrar> empresas;
    try {
        // Each entry comes back with an empty motivo when it can be closed, or with the reason it
        // cannot.
        empresas = cierre::RevisaEmpresasCierre(hoy());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    QStringList rechazadas;
    int aCerrar = 0;
    for (const cierre::EmpresaACerrar &e : empresas) {
        if (e.motivo.isEmpty())
            ++aCerrar;
        else
            rechazadas << e.codigo + QStringLiteral(" ") + e.nombre + QStringLiteral(": ") + e.motivo;
    }
    // With nothing closable, the reasons are shown and nothing is asked or closed.
    if (aCerrar == 0) {
        Mensaje(QStringLiteral("Ninguna empresa puede cerrarse."), rechazadas.join(QLatin1Char('\r')));
        return;
    }
    // When some companies are refused, the clerk confirms before the others are closed.
    if (!rechazadas.isEmpty()
        && Confirma(QStringLiteral("Estas empresas no serán cerradas:\r") + rechazadas.join(QLatin1Char('\r')),
                    QStringLiteral("¿ Desea cerrar las demás ?"))
               != IdOk)
        return;
    // A company whose month has no tax table would be closed without income
    // tax: the clerk may stop and load it first.
    QStringList sinImpuesto;
    // Only closable companies are checked, each in the folder of its own period.
    for (const cierre::EmpresaACerrar &e : empresas)
        if (e.motivo.isEmpty() && TablaImpuestoVacia(carpetaMesDe(e.codigo, e.periodo.AnoNum, e.periodo.MesNum)))
            sinImpuesto << e.codigo + QStringLiteral(" ") + e.nombre;
    if (!sinImpuesto.isEmpty()
        && Confirma(QStringLiteral("La tabla de Impuesto Único del mes está vacía en estas empresas; sus meses quedarán "
                                   "cerrados sin impuesto único:\r")
                        + sinImpuesto.join(QLatin1Char('\r')),
                    QStringLiteral("¿ Desea cerrarlas de todas formas ?"))
               != IdOk)
        return;

    BtnAceptar->setEnabled(false);
    BtnCancelar->setEnabled(false);
    GgProgreso->setValue(0);
    GgProgreso->show();
    Label3->show();
    Label4->show();
    m_corriendo = true;
    bool todo = true;
    QString detenida;
    QStringList cerradas, noCerradas;
    for (const cierre::EmpresaACerrar &e : empresas) {
        const QString nombre = e.codigo + QStringLiteral(" ") + e.nombre;
        if (!e.motivo.isEmpty() || !todo) {
            noCerradas << nombre;
            continue;
        }
        Label4->setText(e.nombre);
        try {
            // Checked when the list was made, and again now: the question
            // about the companies left out may have waited for the clerk.
            if (estado::TrabajaEnRed && cierre::OtroEquipoEnEmpresa(e.codigo))
                throw cierre::ErrorCierre(QStringLiteral("Otro usuario trabaja en ella; no fue cerrada."));
            cierre::EjecutaCierreMes(e.codigo, e.periodo, opcionesProgreso());
            cerradas << nombre;
            // Skips the bookkeeping below, which only a failure reaches.
            continue;
        } catch (const cierre::ErrorCierre &err) {
            MensajeError(QStringLiteral("Empresa ") + e.codigo + QStringLiteral(" ") + e.nombre + QStringLiteral(":\r") + err.texto);
        } catch (const db::ErrorBaseDatos &err) {
            MensajeError(QStringLiteral("Empresa ") + e.codigo + QStringLiteral(" ") + e.nombre + QStringLiteral(":\r") + err.texto);
        } catch (const std::exception &err) {
            MensajeError(QStringLiteral("Empresa ") + e.codigo + QStringLiteral(" ") + e.nombre + QStringLiteral(":\r")
                         + QString::fromUtf8(err.what()));
        }
        // Any failure stops the run at this company.
        todo = false;
        detenida = nombre;
        noCerradas << nombre;
    }
    m_corriendo = false;
    StatusBar->clearMessage();
    Label3->hide();
    Label4->hide();
    // The active company's period may have moved: it is read again.
    if (VentanaPrincipal *v = ventanaPrincipal())
        v->CargaEmpresaActiva();
    // A stopped run shows "not closed" first, and that text is then replaced by the wrapped list
    // of closed and not closed companies. A run where only refusals were skipped still shows the
    // success text.
    muestraTerminado(todo);
    if (!todo) {
        Label2->setWordWrap(true);
        Label2->setText(textoCierreDetenido(detenida, cerradas, noCerradas));
    }
}
