#pragma once
// Every modal window these screens open goes through one call, so that a
// test can drive the window instead of blocking on exec().

#include <QDialog>
#include <functional>

using EjecutorModal = std::function<int(QDialog &)>;

// The installed runner; null runs exec().
EjecutorModal &ejecutorModal();

inline int ejecutaModal(QDialog &dialogo)
{
    if (ejecutorModal())
        return ejecutorModal()(dialogo);
    return dialogo.exec();
}
