#pragma once
// The check every screen runs on its number fields before it uses them: a
// text the number reader refuses is shown to the clerk by the field's name,
// the field's page is brought forward and the focus goes back to it.

#include <QList>

class EditMonto;
class QWidget;

// Brings the page holding the control forward (in every tab widget above
// it) and gives it the focus.
void EnfocaCampo(QWidget *campo);

// False, after the message and with the focus on the field, at the first
// field whose text cannot be read; an empty field passes unless
// `vacioRequerido`, where it is refused as "Debe ingresar un valor para ...".
bool CompruebaCampoNumerico(EditMonto *campo, bool vacioRequerido = false);
bool CompruebaCamposNumericos(const QList<EditMonto *> &campos);
