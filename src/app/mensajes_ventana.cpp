#include "app/mensajes_ventana.h"

#include "app/splash.h"

#include "core/mensajes.h"
#include "platform/widgets/enter_como_tab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

namespace {

int exec(QMessageBox &b)
{
    // Qt's catalogue names OK and Cancel without an Alt letter; every other
    // button of the program carries its own, and so do these.
    if (QAbstractButton *ok = b.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("&Aceptar"));
    if (QAbstractButton *cancelar = b.button(QMessageBox::Cancel))
        cancelar->setText(QStringLiteral("&Cancelar"));
    AjustaAnchoAlTitulo(b);
    return b.exec();
}

struct Respuesta {
    QAbstractButton *boton;
    int id;
};

// Shows a question whose buttons give `respuestas`. Esc, the close box and
// a box closed any other way give the answer that does nothing: only a
// press of another button gives another answer.
int pregunta(QMessageBox &b, const QList<Respuesta> &respuestas, int segura)
{
    for (const Respuesta &r : respuestas)
        if (r.id == segura)
            b.setEscapeButton(r.boton);
    exec(b);
    for (const Respuesta &r : respuestas)
        if (b.clickedButton() == r.boton)
            return r.id;
    return segura;
}

// The start's banner stays above every other window: a box shown while it
// shows (the table update's question, a damaged database named at the
// start) would have its text and buttons under it. It steps aside while
// the box is up and comes back after.
class BannerApartado {
public:
    BannerApartado() : m_banner(TDlgSplash::actual())
    {
        if (m_banner)
            m_banner->hide();
    }
    ~BannerApartado()
    {
        if (m_banner)
            m_banner->show();
    }
    BannerApartado(const BannerApartado &) = delete;
    BannerApartado &operator=(const BannerApartado &) = delete;

private:
    QPointer<TDlgSplash> m_banner;
};

class MensajesVentana : public ServicioMensajes {
public:
    int muestra(const SolicitudMensaje &s) override
    {
        const BannerApartado banner;
        QWidget *dueno = QApplication::activeWindow();
        QString texto = s.texto;
        // The old boxes broke lines with CR; a lone CR does not break a line here.
        texto.replace(QStringLiteral("\n\r"), QStringLiteral("\n")).replace('\r', '\n');
        const int segura = RespuestaSegura(s);
        switch (s.tipo) {
        case TipoMensaje::Confirma: {
            QMessageBox b(QMessageBox::Question, s.titulo, texto, QMessageBox::Ok | QMessageBox::Cancel, dueno);
            b.setDefaultButton(s.aceptaPorDefecto ? QMessageBox::Ok : QMessageBox::Cancel);
            return pregunta(b, {{b.button(QMessageBox::Ok), IdOk}, {b.button(QMessageBox::Cancel), IdCancel}}, segura);
        }
        case TipoMensaje::Pregunta: {
            if (s.botones.size() == 2) {
                QMessageBox b(QMessageBox::Warning, s.titulo, texto, QMessageBox::NoButton, dueno);
                QPushButton *si = b.addButton(s.botones.at(0), QMessageBox::AcceptRole);
                QPushButton *no = b.addButton(s.botones.at(1), QMessageBox::RejectRole);
                b.setDefaultButton(si);
                return pregunta(b, {{si, IdYes}, {no, IdNo}}, segura);
            }
            QMessageBox b(QMessageBox::Information, s.titulo, texto, QMessageBox::Yes | QMessageBox::No, dueno);
            b.setDefaultButton(QMessageBox::No);
            return pregunta(b, {{b.button(QMessageBox::Yes), IdYes}, {b.button(QMessageBox::No), IdNo}}, segura);
        }
        case TipoMensaje::Error: {
            QMessageBox b(QMessageBox::Critical, s.titulo, texto, QMessageBox::Ok, dueno);
            exec(b);
            return IdOk;
        }
        case TipoMensaje::Aviso: {
            QMessageBox b(QMessageBox::Warning, s.titulo.isEmpty() ? QApplication::applicationDisplayName() : s.titulo,
                          texto, QMessageBox::Ok, dueno);
            exec(b);
            return IdOk;
        }
        case TipoMensaje::Informacion:
        default: {
            QMessageBox b(QMessageBox::Information, s.titulo, texto, QMessageBox::Ok, dueno);
            exec(b);
            return IdOk;
        }
        }
    }
    void beep() override { QApplication::beep(); }
};

} // namespace

QString TituloVisible(const QString &titulo)
{
    const QString sistema = QGuiApplication::applicationDisplayName();
    if (titulo.isEmpty() || titulo.endsWith(sistema))
        return sistema;
    if (sistema.isEmpty())
        return titulo;
    return titulo + QStringLiteral(" \u2014 ") + sistema;
}

int AnchoParaTitulo(const QWidget &ventana)
{
    // The title bar's font is the desktop's, usually bold and somewhat
    // larger than the window's own, and the bar holds the icon and the
    // window's buttons beside the caption.
    QFont letra = ventana.font();
    letra.setBold(true);
    letra.setPointSizeF(letra.pointSizeF() * 1.15);
    const int botonesVentana = 150;
    int ancho = QFontMetrics(letra).horizontalAdvance(TituloVisible(ventana.windowTitle())) + botonesVentana;
    if (const QScreen *pantalla = ventana.screen())
        ancho = qMin(ancho, pantalla->availableGeometry().width() - 40);
    return ancho;
}

void AjustaAnchoAlTitulo(QMessageBox &caja)
{
    // Once per box: the boxes of the message service are widened before
    // they are shown, and the filter below would see them again.
    if (caja.property("nmx_anchoAlTitulo").toBool())
        return;
    caja.setProperty("nmx_anchoAlTitulo", true);
    // A box is as wide as its text; the window manager then cuts a longer
    // caption ("Atención — S... de Nomarix").
    int ancho = AnchoParaTitulo(caja);
    // The texts break their own lines; Qt wraps again any line wider than
    // half the screen or 500 pixels, and the clerk read "...que no han" and
    // "sido cerrados," on lines of their own. The box is made as wide as its
    // longest line, up to Qt's own limit for a box (beyond it Qt wraps).
    if (const QScreen *pantalla = caja.screen()) {
        const int pantallaAncho = pantalla->availableGeometry().width();
        const int limite = pantallaAncho <= 1024 ? pantallaAncho - 40 : qMin(pantallaAncho - 480, 1000);
        const QFontMetrics medida(caja.font());
        int linea = 0;
        for (const QString &l : caja.text().split(QLatin1Char('\n')))
            linea = qMax(linea, medida.horizontalAdvance(l));
        const int icono = caja.iconPixmap().isNull() ? 0 : caja.iconPixmap().deviceIndependentSize().toSize().width() + 30;
        ancho = qMax(ancho, qMin(linea + icono + 40, limite));
    }
    auto *grilla = qobject_cast<QGridLayout *>(caja.layout());
    if (!grilla)
        return;
    grilla->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grilla->rowCount(), 0, 1,
                    grilla->columnCount());
}

namespace {

// The small dialogs are laid out to their controls, and the window manager
// cut their captions: "Ingres... marix", "Cambi... marix". Each dialog of the
// program is widened, when it is first shown, to show its whole caption.
// A dialog of fixed width keeps it, and Qt's own dialogs are left as they are,
// but for the message boxes they raise (the folder picker's warning read
// "Seleccione la carpet...Sistema de Nomarix"): every box is as wide as its
// caption.
class FiltroAnchoTitulo : public QObject {
public:
    explicit FiltroAnchoTitulo(QObject *padre) : QObject(padre)
    {
        setObjectName(QStringLiteral("FiltroAnchoTitulo"));
    }

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::Show || !objeto->isWidgetType())
            return false;
        if (auto *caja = qobject_cast<QMessageBox *>(objeto)) {
            // Before the box's own show, which fixes its size to its layout.
            AjustaAnchoAlTitulo(*caja);
            return false;
        }
        auto *dialogo = qobject_cast<QDialog *>(objeto);
        if (!dialogo || !dialogo->isWindow() || FiltroEnterComoTab::esVentanaAjena(dialogo))
            return false;
        const int ancho = AnchoParaTitulo(*dialogo);
        if (dialogo->width() >= ancho || dialogo->maximumWidth() < ancho)
            return false;
        dialogo->resize(ancho, dialogo->height());
        return false;
    }
};

} // namespace

QObject *instalaAnchoAlTitulo(QCoreApplication *aplicacion)
{
    if (!aplicacion)
        return nullptr;
    // Found by name: the filter class has no meta-object of its own.
    if (auto *hay = aplicacion->findChild<QObject *>(QStringLiteral("FiltroAnchoTitulo"), Qt::FindDirectChildrenOnly))
        return hay;
    auto *filtro = new FiltroAnchoTitulo(aplicacion);
    aplicacion->installEventFilter(filtro);
    return filtro;
}

void instalaMensajesVentana()
{
    instalaServicioMensajes(std::make_shared<MensajesVentana>());
}
