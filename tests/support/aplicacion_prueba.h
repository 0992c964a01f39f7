#pragma once
// Screen tests run their windows as the program runs them: under the
// program's application object, with everything main() sets on it
// (PreparaAplicacion: Enter as Tab, F1 for help, captions that fit, Qt's
// dialogs in Spanish, the Chilean locale). Two things differ, on purpose:
// the message boxes are the recorder each test's EntornoPrueba installs, and
// the application keeps the test's own name, so that no test reads or writes
// the settings of the clerk's program.
//
// A key the clerk types reaches the desktop's window first and is handed on
// to the control with the focus; the application's filters see it on both
// steps. QTest::keyClick(ventana->windowHandle(), ...) takes that way;
// QTest::keyClick(control, ...) skips the first step.

#include "app/aplicacion.h"

#include <QtTest>

class QDateEdit;

// What main() does to the application, for a test that writes its own main().
void PreparaAplicacionPrueba(QApplication *aplicacion);

// Clicks the day of a date field and types the digits through its window, as
// the clerk does (the window shown and active).
void TecleaFecha(QDateEdit *fecha, const QString &digitos);

// QTEST_MAIN for a test that builds windows.
#define PRUEBA_PANTALLAS_MAIN(ClasePrueba)                 \
    int main(int argc, char *argv[])                       \
    {                                                      \
        AplicacionNomarix aplicacion(argc, argv);          \
        PreparaAplicacionPrueba(&aplicacion);              \
        ClasePrueba prueba;                                \
        QTEST_SET_MAIN_SOURCE_PATH                         \
        return QTest::qExec(&prueba, argc, argv);          \
    }
