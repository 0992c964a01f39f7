#pragma once
// The program's application object. A failure that escapes a window's
// handler (a database that cannot be read, a damaged table) is shown to the
// clerk and the window stays open with what was typed: without this, it
// would leave the event loop and end the whole program.

#include <QApplication>

class AplicacionNomarix : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receptor, QEvent *evento) override;
};

// Everything the program sets on its application before the first window:
// its name in the title bars, Enter as Tab, dialogs as wide as their
// captions, F1 for help, Qt's own dialogs in Spanish and the Chilean locale
// of dates and numbers. The program and its screen tests both call this one
// routine, so a window under test takes its keys as the clerk's does. The
// message boxes are not installed here: the program installs its boxes, a
// test its recorder.
void PreparaAplicacion(QApplication *aplicacion);
