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
