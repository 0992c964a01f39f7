#include "core/ui/ayuda.h"

#include "core/mensajes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace {

const QString kNombreFiltro = QStringLiteral("TeclaAyuda");

class TeclaAyuda : public QObject {
public:
    explicit TeclaAyuda(QObject *parent) : QObject(parent) { setObjectName(kNombreFiltro); }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(evento)->key() != Qt::Key_F1)
            return false;
        // A key comes first to the desktop's window, which hands it to the
        // control with the focus: the key is taken there, where the window
        // it belongs to is known.
        auto *w = qobject_cast<QWidget *>(objeto);
        if (!w)
            return false;
        if (w->window()->property(PropiedadTeclaAyudaPropia).toBool()) {
            // The window sees F1 before the control that has the focus, as
            // the screen expects, whatever that control would do with it.
            if (w->isWindow())
                return false;
            QCoreApplication::sendEvent(w->window(), evento);
            return true;
        }
        // Once per key press: the event is not passed on to the parents.
        MuestraAyuda(w->window());
        return true;
    }
};

} // namespace

void MuestraAyuda(QWidget *, int)
{
    Mensaje(TextoAyudaNoInstalada);
}

void instalaTeclaAyuda(QObject *aplicacion)
{
    if (!aplicacion || aplicacion->findChild<QObject *>(kNombreFiltro, Qt::FindDirectChildrenOnly))
        return;
    aplicacion->installEventFilter(new TeclaAyuda(aplicacion));
}
