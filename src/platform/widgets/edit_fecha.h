#pragma once
// Dates are typed and shown day first, as "dd/MM/yyyy", with a calendar to
// pick from. A click in the text chooses the part under it (day, month or
// year) as Tab does, so the digits typed next replace it; the focus given
// back to the field (after a message, on returning to the window) chooses
// the day, unless the clerk had chosen text. A date typed over the whole
// text chosen (Ctrl+A, a drag) is read whole, as typed, when it is complete:
// typed part by part over another month, its day was cut to that month's
// days or dropped.

#include <QDateEdit>

class EditFecha : public QDateEdit {
    Q_OBJECT
public:
    explicit EditFecha(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    // Whether more than one part of the text is chosen.
    bool variasPartesElegidas() const;
    // The date typed over the whole text so far; null when not typing so.
    QString m_tecleado;
    bool m_tecleando = false;
    void terminaTecleo();
};
