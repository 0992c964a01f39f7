#pragma once
// Editors ask before throwing away what the clerk typed. A watcher follows
// the entry controls of a dialog from the moment it is made (after the
// dialog has filled them), and the dialog's reject() (Esc, the close box,
// "Cancelar"/"Salir") asks it first.

#include <QObject>

class QDialog;

class CambiosPendientes : public QObject {
    Q_OBJECT
public:
    explicit CambiosPendientes(QDialog *dialogo);

    bool hay() const { return m_hay; }
    void marca() { m_hay = true; }
    // After a save: what is shown is what is stored.
    void olvida() { m_hay = false; }
    // True when nothing is pending or the clerk agrees to discard it; a
    // "No" leaves the dialog open as it was.
    bool puedeDescartar();

private:
    void vigila(QObject *control);
    bool m_hay = false;
};
