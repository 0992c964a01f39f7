/*
 * Records whether a dialog's controls have been changed and asks before such changes are
 * discarded. The constructor connects each child control present at that moment to a lambda that
 * sets m_hay, choosing a signal by the control's type. puedeDescartar returns true at once when
 * nothing has changed, and otherwise only when the clerk agrees to leave without saving. The
 * object is the dialog's child, so it is deleted with it.
 */
#include "core/ui/cambios_pendientes.h"

#include "core/mensajes.h"
#include "platform/widgets/spin_numero.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

CambiosPendientes::CambiosPendientes(QDialog *dialogo) : QObject(dialogo)
{
    // findChildren searches at every depth, so it also reaches controls inside group boxes and the
    // line edits inside combos and spin boxes; vigila decides which of those count.
    for (QWidget *w : dialogo->findChildren<QWidget *>())
        vigila(w);
}

void CambiosPendientes::vigila(QObject *control)
{
    // Only this lambda sets m_hay, and only puedeDescartar clears it.
    const auto cambia = [this] { m_hay = true; };
    // Only what the clerk does: the screens' own filling does not count.
    if (auto *e = qobject_cast<QLineEdit *>(control)) {
        // A combo's line is followed through its combo, a date's through its
        // date; a number box's too, since a text it cannot read yet changes
        // no value and is still the clerk's.
        if (!qobject_cast<QComboBox *>(e->parent())
            && (!qobject_cast<QAbstractSpinBox *>(e->parent()) || dynamic_cast<SpinNumero *>(e->parent())))
            connect(e, &QLineEdit::textEdited, this, cambia);
    } else if (auto *c = qobject_cast<QComboBox *>(control)) {
        // activated comes from a choice made in the list, so filling or selecting items in code
        // does not set m_hay.
        connect(c, &QComboBox::activated, this, cambia);
        // An editable combo's typing is connected here, since the QLineEdit branch skips lines
        // whose parent is a combo.
        if (c->isEditable() && c->lineEdit())
            connect(c->lineEdit(), &QLineEdit::textEdited, this, cambia);
    } else if (qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control)) {
        // clicked, not toggled, so setChecked from code does not count.
        connect(static_cast<QAbstractButton *>(control), &QAbstractButton::clicked, this, cambia);
    } else if (auto *f = qobject_cast<QDateTimeEdit *>(control)) {
        connect(f, &QDateTimeEdit::dateTimeChanged, this, cambia);
    } else if (auto *s = qobject_cast<QSpinBox *>(control)) {
        connect(s, &QSpinBox::valueChanged, this, cambia);
    } else if (auto *d = qobject_cast<QDoubleSpinBox *>(control)) {
        connect(d, &QDoubleSpinBox::valueChanged, this, cambia);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(control)) {
        // A read-only text cannot be edited by the clerk, so it is not watched.
        if (!p->isReadOnly())
            connect(p, &QPlainTextEdit::textChanged, this, cambia);
    } else if (auto *t = qobject_cast<QTextEdit *>(control)) {
        if (!t->isReadOnly())
            connect(t, &QTextEdit::textChanged, this, cambia);
    }
}

bool CambiosPendientes::puedeDescartar()
{
    if (!m_hay)
        return true;
    // Any answer other than IdYes keeps the dialog open with its changes.
    if (Pregunta(QStringLiteral("Atención"), QStringLiteral("Hay cambios sin grabar."),
                 QStringLiteral("¿ Sale sin grabarlos ?"))
        != IdYes)
        return false;
    // Cleared so that a second call, after the clerk has agreed, does not ask again.
    m_hay = false;
    return true;
}
