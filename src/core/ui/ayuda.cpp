#include "core/ui/ayuda.h"

#include "core/mensajes.h"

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
        // Once per key press: the event is not passed on to the parents.
        auto *w = qobject_cast<QWidget *>(objeto);
        MuestraAyuda(w ? w->window() : nullptr);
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
