/*
 * Checks number fields before a screen uses them and, on a refusal, brings the refused field into
 * view. EnfocaCampo walks up from the field through every stacked widget above it and switches
 * each one to the page that holds the field, using the tab widget when the stack belongs to one.
 * It then focuses the field and selects its text. The EditMonto and spin box checks read the field
 * through its lectura() and show either the reader's motivo or a required-value message. They stop
 * at the first failure, so the clerk sees only one message.
 */
#include "core/ui/campos_numericos.h"

#include "core/mensajes.h"
#include "platform/widgets/edit_monto.h"
#include "platform/widgets/spin_numero.h"

#include <QAbstractSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

void EnfocaCampo(QWidget *campo)
{
    if (!campo)
        return;
    // hijo is always padre's child on the path up, so each stack is set to the page containing the
    // field. For example, a field on the second tab of a tab widget that sits inside a stacked
    // page switches both the tab and the outer stack.
    for (QWidget *hijo = campo, *padre = campo->parentWidget(); padre; hijo = padre, padre = padre->parentWidget()) {
        auto *pila = qobject_cast<QStackedWidget *>(padre);
        if (!pila)
            continue;
        // A tab widget's pages sit in its stack; its tab bar must follow.
        if (auto *pestanas = qobject_cast<QTabWidget *>(pila->parentWidget()); pestanas && pestanas->indexOf(hijo) >= 0)
            pestanas->setCurrentWidget(hijo);
        else
            pila->setCurrentWidget(hijo);
    }
    campo->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets the clerk retype the refused value at once.
    if (auto *edit = qobject_cast<QLineEdit *>(campo))
        edit->selectAll();
    else if (auto *caja = qobject_cast<QAbstractSpinBox *>(campo))
        caja->selectAll();
}

bool CompruebaCampoNumerico(EditMonto *campo, bool vacioRequerido)
{
    if (!campo)
        return true;
    const NumeroLeido l = campo->lectura();
    if (l.estado == NumeroLeido::Invalido) {
        MensajeError(l.motivo);
        EnfocaCampo(campo);
        return false;
    }
    // A blank field is refused only when the caller asks for a value; otherwise Vacio falls
    // through and passes.
    if (l.estado == NumeroLeido::Vacio && vacioRequerido) {
        Mensaje(QStringLiteral("Debe ingresar un valor para \"") + campo->forma().nombre + QLatin1Char('"'));
        EnfocaCampo(campo);
        return false;
    }
    return true;
}

bool CompruebaCamposNumericos(const QList<EditMonto *> &campos)
{
    // The fields are checked in list order, and the first refusal ends the loop.
    for (EditMonto *c : campos)
        if (!CompruebaCampoNumerico(c))
            return false;
    return true;
}

bool CompruebaCampoNumerico(QAbstractSpinBox *campo)
{
    const auto *numero = dynamic_cast<const SpinNumero *>(campo);
    if (!numero)
        return true;
    const NumeroLeido l = numero->lectura();
    if (!l.valido()) {
        MensajeError(l.motivo);
        EnfocaCampo(campo);
        return false;
    }
    // Makes the box take the typed text as its value now, so a value typed just before a button's
    // Alt shortcut is not lost while the box still has the focus.
    campo->interpretText();
    return true;
}

bool CompruebaCamposGiratorios(QWidget *ventana)
{
    if (!ventana)
        return true;
    // Disabled boxes are skipped. A box that is not a SpinNumero passes through
    // CompruebaCampoNumerico untouched.
    for (QAbstractSpinBox *c : ventana->findChildren<QAbstractSpinBox *>())
        if (c->isEnabled() && !CompruebaCampoNumerico(c))
            return false;
    return true;
}
