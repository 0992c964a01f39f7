#pragma once
// Alt letters that two controls of one window share: Qt then only moves the
// focus between them and neither acts, so the clerk cannot reach either from
// the keyboard.

#include <QStringList>

class QMenu;
class QWidget;

// The Alt letter of a caption ("&Modificar" gives "M", "A&&B" none), upper case.
QString LetraAlt(const QString &caption);

// The letters shared within `ventana`: its buttons, labels with a buddy,
// group boxes, tabs and menu bar titles that a clerk can see, then within
// each menu of its menu bar, each menu on its own. One line per letter:
// "M: &Modificar | E&mail"; empty when there are none.
QStringList LetrasAltRepetidas(const QWidget *ventana);
// The same within one menu and its sub-menus (visible items only).
QStringList LetrasAltRepetidas(const QMenu *menu);

// The buttons and tabs a clerk can see in `ventana` whose caption has words
// but no Alt letter, so that the keyboard cannot reach them (a field's
// "..." or "$" has no word to take a letter from). One caption a line.
QStringList SinLetraAlt(const QWidget *ventana);
