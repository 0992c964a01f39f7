#include "platform/widgets/enter_como_tab.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

FiltroEnterComoTab::FiltroEnterComoTab(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FiltroEnterComoTab"));
}

bool FiltroEnterComoTab::mueveConEnter(const QWidget *control)
{
    if (!control)
        return false;
    // QAbstractSpinBox covers spin, amount and date/time edits.
    const bool esDeEntrada = qobject_cast<const QLineEdit *>(control)
        || qobject_cast<const QComboBox *>(control)
        || qobject_cast<const QCheckBox *>(control)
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
    if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
        return false;
    if (tecla->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    auto *control = static_cast<QWidget *>(objeto);
    if (!mueveConEnter(control))
        return false;
    // Tab is given to the window rather than to the control: a date edit
    // would take Tab to step between day, month and year, while Enter must
    // leave the control as a whole.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(control->window(), &tab);
    return true;
}

void instalaEnterComoTab(QCoreApplication *aplicacion)
{
    if (!aplicacion || aplicacion->findChild<FiltroEnterComoTab *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    aplicacion->installEventFilter(new FiltroEnterComoTab(aplicacion));
}
