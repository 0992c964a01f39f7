#include "platform/widgets/edit_fecha.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

EditFecha::EditFecha(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setDate(QDate::currentDate());
    lineEdit()->installEventFilter(this);
}

bool EditFecha::eventFilter(QObject *objeto, QEvent *evento)
{
    // A click leaves only a cursor inside a part that is already full, where
    // a typed digit has no room and is dropped: the part is chosen whole, as
    // Tab chooses it. A drag that chose text keeps what it chose.
    if (objeto == lineEdit() && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText()
        && currentSection() != NoSection)
        setSelectedSection(currentSection());
    return QDateEdit::eventFilter(objeto, evento);
}

void EditFecha::focusInEvent(QFocusEvent *evento)
{
    QDateEdit::focusInEvent(evento);
    // Qt leaves a bare cursor when the focus comes back with the window (a
    // message closed, the clerk back from another window): the digits typed
    // then were dropped. The day is chosen, as Tab chooses it; a click is
    // seen to on its release.
    if (evento->reason() != Qt::MouseFocusReason && !lineEdit()->hasSelectedText())
        setSelectedSection(sectionAt(0));
}
