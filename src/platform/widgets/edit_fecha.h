#pragma once
// Dates are typed and shown day first, as "dd/MM/yyyy", with a calendar to
// pick from. A click in the text chooses the part under it (day, month or
// year) as Tab does, so the digits typed next replace it; the focus given
// back to the field (after a message, on returning to the window) chooses
// the day, unless the clerk had chosen text.

#include <QDateEdit>

class EditFecha : public QDateEdit {
    Q_OBJECT
public:
    explicit EditFecha(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
};
