#include "platform/widgets/edit_fecha.h"

EditFecha::EditFecha(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setDate(QDate::currentDate());
}
