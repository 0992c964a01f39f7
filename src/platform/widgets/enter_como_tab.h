#pragma once
// Clerks type a form top to bottom pressing Enter after each field, as the
// Windows program let them: Enter in an entry control moves on like Tab. One
// filter on the application does it for every window.

#include <QObject>

class QAbstractButton;
class QCoreApplication;
class QWidget;

// A control with this property set to true keeps Enter for itself.
inline constexpr const char *PropiedadEnterPropio = "enterPropio";
// A button beside a field that opens a picker ("...") with this property set
// to true is passed over by Enter, which goes on to the next field; Tab still
// stops on it, so the picker stays one key away.
inline constexpr const char *PropiedadSaltaConEnter = "saltaConEnter";

// Enter in `campo` goes to `destino` instead of the next control, where a
// window sends the clerk on from a field ("Enter in the location field moves
// to Aceptar"); Tab still goes on in order. A disabled or hidden `destino`
// leaves Enter moving on as usual.
void EnterVaA(QWidget *campo, QWidget *destino);
// Where Enter goes from `campo` by EnterVaA, when that control can take the
// focus now; null when Enter moves on as usual.
QWidget *DestinoEnter(const QWidget *campo);

// A button that stands beside a field and serves it (a picker "...", the
// calculator "$", a "+" that creates what the field lists, a "?" about the
// field): Enter passes it by (PropiedadSaltaConEnter); a mouse click leaves
// the focus in the field the clerk was typing; and once Enter or Space has
// pressed it from the keyboard and its picker is closed, the focus goes on to
// the next field, so that the next key is typed there instead of opening the
// picker again.
void MarcaBotonDeCampo(QAbstractButton *boton);

class FiltroEnterComoTab : public QObject {
    Q_OBJECT
public:
    explicit FiltroEnterComoTab(QObject *parent = nullptr);

    // Whether Enter typed into this control moves to the next one: line and
    // masked edits, combo boxes, check and radio boxes, date and spin/amount
    // edits (and anything derived from them), but never inside a grid nor
    // inside a window the program did not build. Multi-line text, buttons and
    // grids keep Enter for themselves, and so does a control marked with
    // PropiedadEnterPropio.
    static bool mueveConEnter(const QWidget *control);
    // Whether Enter on this focused control presses it: push and tool
    // buttons of the program's windows, whatever their default setting, as
    // a clerk pressing Enter on a button expects.
    static bool pulsaConEnter(const QWidget *control);
    // Qt's own dialogs (file, print, page set-up, colour, font, input ...)
    // and any window of a Qt class other than the plain ones the program
    // builds on: there Enter confirms as everywhere on the desktop.
    static bool esVentanaAjena(const QWidget *ventana);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};

// Installs the filter on the application once; later calls do nothing.
void instalaEnterComoTab(QCoreApplication *aplicacion);

// Sets the tab order of a form (and so the way Enter walks it) to the
// order of its layout: rows top to bottom, left to right inside a row,
// group boxes and nested layouts where they stand.
void OrdenaTabSegunDisposicion(QWidget *forma);
