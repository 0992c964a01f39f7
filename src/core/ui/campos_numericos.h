#pragma once
// The check every screen runs on its number fields before it uses them: a
// text the number reader refuses is shown to the clerk by the field's name,
// the field's page is brought forward and the focus goes back to it.

#include <QList>

class EditMonto;
class QAbstractSpinBox;
class QWidget;

// Brings the page holding the control forward (in every tab widget above
// it) and gives it the focus.
void EnfocaCampo(QWidget *campo);

// False, after the message and with the focus on the field, at the first
// field whose text cannot be read; an empty field passes unless
// `vacioRequerido`, where it is refused as "Debe ingresar un valor para ...".
bool CompruebaCampoNumerico(EditMonto *campo, bool vacioRequerido = false);
bool CompruebaCamposNumericos(const QList<EditMonto *> &campos);

// A number spin box (platform/widgets/spin_numero.h): its text refused as
// above, or refused when empty or past the box's limits; a text that reads
// becomes the box's value, also when the clerk reached the button by its Alt
// letter without leaving the box. Any other spin box (a date) passes.
bool CompruebaCampoNumerico(QAbstractSpinBox *campo);
// Every enabled number spin box of the window, in the order they were made.
bool CompruebaCamposGiratorios(QWidget *ventana);
