#include "platform/widgets/enter_como_tab.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>

namespace {

bool esBotonDeCampo(const QWidget *w)
{
    return w && w->property(PropiedadSaltaConEnter).toBool();
}

const char *const kDestinoEnter = "destinoEnter";

// Tab from `ventana`'s focus, then on past the field buttons that stand
// between it and the next field; as many steps at most as the window has
// controls, so a window of nothing but such buttons cannot keep it turning.
// The window's own focus is followed, not the application's: a window that
// a picker has just left may not be active again yet.
void avanzaAlCampoSiguiente(QWidget *ventana, const QWidget *desde)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(ventana, &tab);
    for (qsizetype pasos = ventana->findChildren<QWidget *>().size(); pasos > 0; --pasos) {
        const QWidget *foco = ventana->focusWidget();
        if (!foco || foco == desde || !esBotonDeCampo(foco))
            break;
        QKeyEvent otro(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(ventana, &otro);
    }
}

// Presses a field button from the keyboard. Its picker may have given the
// focus back to it: the focus goes on to the next field.
void pulsaBotonDeCampo(QAbstractButton *boton)
{
    QPointer<QAbstractButton> vivo(boton);
    boton->click();
    if (vivo && vivo->isVisible() && vivo->window()->focusWidget() == vivo)
        avanzaAlCampoSiguiente(vivo->window(), vivo);
}

} // namespace

void EnterVaA(QWidget *campo, QWidget *destino)
{
    if (campo)
        campo->setProperty(kDestinoEnter, QVariant::fromValue(QPointer<QWidget>(destino)));
}

QWidget *DestinoEnter(const QWidget *campo)
{
    if (!campo)
        return nullptr;
    // Kept as a guarded pointer: a destination deleted before its field is never reached.
    QWidget *destino = campo->property(kDestinoEnter).value<QPointer<QWidget>>();
    return destino && destino->isEnabled() && destino->isVisible() ? destino : nullptr;
}

void MarcaBotonDeCampo(QAbstractButton *boton)
{
    if (!boton)
        return;
    boton->setProperty(PropiedadSaltaConEnter, true);
    // Tab still reaches it; a click does not take the focus from the field.
    boton->setFocusPolicy(Qt::TabFocus);
    if (auto *b = qobject_cast<QPushButton *>(boton))
        b->setAutoDefault(false);
}

FiltroEnterComoTab::FiltroEnterComoTab(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FiltroEnterComoTab"));
}

bool FiltroEnterComoTab::esVentanaAjena(const QWidget *ventana)
{
    if (!ventana)
        return false;
    // The program's windows are its own classes or the plain Qt ones it
    // fills itself; any other Qt class is one of Qt's dialogs or their parts
    // (the print dialog's properties, the file dialog's ...).
    const QString clase = QString::fromLatin1(ventana->metaObject()->className());
    static const QStringList planas = {QStringLiteral("QWidget"), QStringLiteral("QDialog"),
                                       QStringLiteral("QMainWindow"), QStringLiteral("QFrame")};
    return clase.startsWith(QLatin1Char('Q')) && !planas.contains(clase);
}

bool FiltroEnterComoTab::pulsaConEnter(const QWidget *control)
{
    if (!control || esVentanaAjena(control->window()))
        return false;
    return qobject_cast<const QPushButton *>(control) || qobject_cast<const QToolButton *>(control);
}

bool FiltroEnterComoTab::mueveConEnter(const QWidget *control)
{
    if (!control || esVentanaAjena(control->window()))
        return false;
    // QAbstractSpinBox covers spin, amount and date/time edits.
    const bool esDeEntrada = qobject_cast<const QLineEdit *>(control)
        || qobject_cast<const QComboBox *>(control)
        || qobject_cast<const QCheckBox *>(control)
        || qobject_cast<const QRadioButton *>(control)
        || qobject_cast<const QAbstractSpinBox *>(control);
    if (!esDeEntrada)
        return false;
    // A field whose Enter records what was typed (the movement entry fields)
    // says so and keeps its Enter.
    if (control->property(PropiedadEnterPropio).toBool())
        return false;
    // A cell editor belongs to its grid: Enter there commits the cell.
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w))
            return false;
        if (w->isWindow())
            break;
    }
    return true;
}

bool FiltroEnterComoTab::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType())
        return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    auto *control = static_cast<QWidget *>(objeto);
    const bool sinModificadores =
        !(tecla->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Space on a field button presses it as Enter does, and the focus goes
    // on the same way once its picker is closed.
    if (tecla->key() == Qt::Key_Space && sinModificadores && !tecla->isAutoRepeat() && esBotonDeCampo(control)
        && pulsaConEnter(control)) {
        if (control->isEnabled())
            pulsaBotonDeCampo(static_cast<QAbstractButton *>(control));
        return true;
    }
    if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
        return false;
    if (!sinModificadores)
        return false;
    if (pulsaConEnter(control)) {
        if (control->isEnabled()) {
            if (esBotonDeCampo(control))
                pulsaBotonDeCampo(static_cast<QAbstractButton *>(control));
            else
                static_cast<QAbstractButton *>(control)->click();
        }
        return true;
    }
    if (!mueveConEnter(control))
        return false;
    if (QWidget *destino = DestinoEnter(control)) {
        destino->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Tab is given to the window rather than to the control: a date edit
    // would take Tab to step between day, month and year, while Enter must
    // leave the control as a whole.
    avanzaAlCampoSiguiente(control->window(), control);
    return true;
}

void instalaEnterComoTab(QCoreApplication *aplicacion)
{
    if (!aplicacion || aplicacion->findChild<FiltroEnterComoTab *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    aplicacion->installEventFilter(new FiltroEnterComoTab(aplicacion));
}

namespace {

void recogeEnOrden(QLayout *disposicion, QList<QWidget *> &orden);

void recogeElemento(QLayoutItem *elemento, QList<QWidget *> &orden)
{
    if (QWidget *w = elemento->widget()) {
        if (w->isWindow())
            return;
        if (w->focusPolicy() & Qt::TabFocus)
            orden << w;
        else if (w->layout())
            recogeEnOrden(w->layout(), orden);
    } else if (QLayout *l = elemento->layout()) {
        recogeEnOrden(l, orden);
    }
}

void recogeEnOrden(QLayout *disposicion, QList<QWidget *> &orden)
{
    if (!disposicion)
        return;
    struct Celda {
        int fila, columna, indice;
    };
    QList<Celda> celdas;
    for (int i = 0; i < disposicion->count(); ++i) {
        int fila = 0, columna = i;
        if (auto *grilla = qobject_cast<QGridLayout *>(disposicion)) {
            int filas = 0, columnas = 0;
            grilla->getItemPosition(i, &fila, &columna, &filas, &columnas);
        } else if (auto *formulario = qobject_cast<QFormLayout *>(disposicion)) {
            QFormLayout::ItemRole papel;
            formulario->getItemPosition(i, &fila, &papel);
            columna = int(papel);
        }
        celdas.append({fila, columna, i});
    }
    std::stable_sort(celdas.begin(), celdas.end(), [](const Celda &a, const Celda &b) {
        return a.fila != b.fila ? a.fila < b.fila : a.columna < b.columna;
    });
    for (const Celda &c : celdas)
        recogeElemento(disposicion->itemAt(c.indice), orden);
}

}  // namespace

void OrdenaTabSegunDisposicion(QWidget *forma)
{
    if (!forma)
        return;
    QList<QWidget *> orden;
    recogeEnOrden(forma->layout(), orden);
    for (int i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden.at(i - 1), orden.at(i));
}
