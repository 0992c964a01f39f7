#pragma once
// Dates are typed and shown day first, as "dd/MM/yyyy", with a calendar to
// pick from. A click in the text chooses the part under it (day, month or
// year) as Tab does, so the digits typed next replace it; the focus given
// back to the field (after a message, on returning to the window) chooses
// the day, unless the clerk had chosen text. What is typed over the day or
// over more (Ctrl+A, a drag) is read as a date from its day, bars or not:
// typed part by part over another month, a day that month lacks was cut or
// dropped, and a bar after a full day skipped the month.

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
    bool focusNextPrevChild(bool siguiente) override;

private:
    // Whether more than one part of the text is chosen.
    bool variasPartesElegidas() const;
    // What was typed over the day or more since it was chosen.
    QString m_tecleado;
    QDate m_antes;   // the date shown when the typing began: the parts not typed
    bool m_tecleando = false;
    void terminaTecleo();
    // The date as far as `tecleado` gives it (day, month, year; the parts
    // not typed as they are); one that is no date changes nothing.
    void aplicaTecleado(const QString &tecleado);
};
