#pragma once
// Clerks type a form top to bottom pressing Enter after each field, as the
// Windows program let them: Enter in an entry control moves on like Tab. One
// filter on the application does it for every window.

#include <QObject>

class QCoreApplication;
class QWidget;

// A control with this property set to true keeps Enter for itself.
inline constexpr const char *PropiedadEnterPropio = "enterPropio";

class FiltroEnterComoTab : public QObject {
    Q_OBJECT
public:
    explicit FiltroEnterComoTab(QObject *parent = nullptr);

    // Whether Enter typed into this control moves to the next one: line and
    // masked edits, combo boxes, check boxes, date and spin/amount edits (and
    // anything derived from them), but never inside a grid. Multi-line text,
    // buttons and grids keep Enter for themselves, and so does a control
    // marked with PropiedadEnterPropio.
    static bool mueveConEnter(const QWidget *control);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};

// Installs the filter on the application once; later calls do nothing.
void instalaEnterComoTab(QCoreApplication *aplicacion);
