/*
 * Shows the help text for meal and transport allowances inside a framed box. While its timer runs,
 * the text scrolls upwards one pixel per tick and starts again from below once it has left the
 * top. The text is a label placed without a layout inside the frame, so paso can move it freely.
 * The timer is created stopped and is started only through iniciaDesplazamiento.
 */
#include "masterdata/ui/ayuda_colacion.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

const QStringList &TFrmAyudaColMov::Lineas()
{
    // Built once, on the first call, and shared by every later call. The empty strings give the
    // blank lines.
    static const QStringList lineas = {
        QStringLiteral("          COLACION Y MOVILIZACION"),
        QString(),
        QStringLiteral("Algunas empresas otorgan a sus Empleados una ayuda voluntaria en "),
        QStringLiteral("Movilización y Colación."),
        QString(),
        QStringLiteral("Para otorgar este beneficio, se ha diseñado esta pantalla."),
        QString(),
        QStringLiteral("La Colación y Movilización, se otorga generalmente a todos los empleados por"),
        QStringLiteral("igual, salvo ciertos casos especiales.  Para cubrir todas las posibilidades, se ha "),
        QStringLiteral("diseñado esta pantalla que tiene las siguientes opciones :"),
        QString(),
        QStringLiteral("1.- La colación y la movilización se ingresan en la opción de los Prámetros y es"),
        QStringLiteral("igual para todos, los valores se ven al lado izquierdo de esta pantalla."),
        QString(),
        QStringLiteral("2.- Si hay casos especiales por mayor lejanía o cercanía del trabajador, se"),
        QStringLiteral("puede solamente a él, darle un valor distinto y eso se coloca al medio de esta"),
        QStringLiteral("pantalla, cuando eso ocurre automáticamente se borran los montos del lado "),
        QStringLiteral("izquierdo y rigen los colocados en el medio, pero sólo para ese Empleado."),
        QString(),
        QStringLiteral("3.- Si se desea eliminar uno o ambos valores a un determinado trabajador, se"),
        QStringLiteral("coloca un ticket al lado derecho de esta planilla y automáticamente este "),
        QStringLiteral("trabajador quedará excluido de este beneficio, pero no el resto de ellos."),
    };
    return lineas;
}

TFrmAyudaColMov::TFrmAyudaColMov(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAyudaColMov"));
    setWindowTitle(QStringLiteral("Ayuda para Colación y Movilización"));
    auto *v = new QVBoxLayout(this);
    auto *marco = new QFrame(this);
    marco->setObjectName(QStringLiteral("RxScrollPanel"));
    marco->setFrameShape(QFrame::Box);
    marco->setMinimumSize(560, 220);
    m_marco = marco;
    // The label is a child of the frame rather than of a layout, and adjustSize fits it to the
    // joined text so that paso knows its height.
    m_texto = new QLabel(Lineas().join(QLatin1Char('\n')), marco);
    m_texto->setObjectName(QStringLiteral("TextoAyuda"));
    m_texto->adjustSize();
    v->addWidget(marco, 1);
    auto *cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    v->addWidget(cerrar, 0, Qt::AlignRight);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    m_timer = new QTimer(this);
    m_timer->setInterval(85);
    connect(m_timer, &QTimer::timeout, this, &TFrmAyudaColMov::paso);
}

void TFrmAyudaColMov::iniciaDesplazamiento() { m_timer->start(); }
void TFrmAyudaColMov::detieneDesplazamiento() { m_timer->stop(); }
bool TFrmAyudaColMov::desplazando() const { return m_timer->isActive(); }

void TFrmAyudaColMov::paso()
{
    // Upwards one pixel a step; past its end the text starts again below.
    ++m_desplazamiento;
    const int alto = m_marco->height();
    // Example: in a frame 220 high with a text 300 high, the offset runs from 1 to 520, moving the
    // text's top from 219 down to -300, just clear of the top. At 521 it goes back to 0, and the
    // text sits again just below the bottom edge.
    if (m_desplazamiento > alto + m_texto->height())
        m_desplazamiento = 0;
    m_texto->move(4, alto - m_desplazamiento);
}
