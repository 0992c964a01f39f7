#pragma once
// The wait cursor over every window of the program while a long run works
// in the window thread (a declaration build computes the whole month before
// its screen answers again), so that the clerk sees the program busy rather
// than stopped. A question the run asks on its way shows the normal arrow
// while the clerk answers, and the wait cursor comes back after it.

#include <QCursor>
#include <QGuiApplication>

class CursorEspera {
public:
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;
};

// Inside a CursorEspera: the arrow for as long as it lives.
class CursorNormal {
public:
    CursorNormal() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~CursorNormal() { QGuiApplication::restoreOverrideCursor(); }
    CursorNormal(const CursorNormal &) = delete;
    CursorNormal &operator=(const CursorNormal &) = delete;
};
