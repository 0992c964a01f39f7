#include "platform/widgets/edit_fecha.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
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

bool EditFecha::variasPartesElegidas() const
{
    const QString elegido = lineEdit()->selectedText();
    return elegido.size() > 4 || elegido.contains(QLatin1Char('/'));
}

void EditFecha::keyPressEvent(QKeyEvent *evento)
{
    const QString t = evento->text();
    const bool cifraOBarra = t.size() == 1 && (t.at(0).isDigit() || t.at(0) == QLatin1Char('/'));
    if (!m_tecleando && cifraOBarra && evento->modifiers().testFlag(Qt::ControlModifier) == false
        && variasPartesElegidas()) {
        m_tecleando = true;
        m_tecleado.clear();
    }
    if (m_tecleando) {
        if (cifraOBarra) {
            m_tecleado += t;
            // Shown as typed; the spin box's own parser sees nothing until
            // the date is whole.
            const QSignalBlocker bloqueo(lineEdit());
            lineEdit()->setText(m_tecleado);
            lineEdit()->setCursorPosition(int(m_tecleado.size()));
            // Eight digits make a whole date, with its bars or without.
            static const QRegularExpression entera(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$|^(\\d{2})(\\d{2})(\\d{4})$"));
            if (entera.match(m_tecleado).hasMatch())
                terminaTecleo();
            evento->accept();
            return;
        }
        if (evento->key() == Qt::Key_Backspace) {
            m_tecleado.chop(1);
            const QSignalBlocker bloqueo(lineEdit());
            lineEdit()->setText(m_tecleado);
            evento->accept();
            return;
        }
        if (evento->key() == Qt::Key_Escape) {
            m_tecleando = false;
            m_tecleado.clear();
            lineEdit()->setText(textFromDateTime(dateTime()));
            evento->accept();
            return;
        }
        // Enter, Tab or an arrow: what was typed is read first.
        terminaTecleo();
    }
    QDateEdit::keyPressEvent(evento);
}

void EditFecha::focusOutEvent(QFocusEvent *evento)
{
    if (m_tecleando)
        terminaTecleo();
    QDateEdit::focusOutEvent(evento);
}

void EditFecha::terminaTecleo()
{
    m_tecleando = false;
    const QString tecleado = m_tecleado;
    m_tecleado.clear();
    static const QRegularExpression conBarras(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression sinBarras(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    QRegularExpressionMatch m = conBarras.match(tecleado);
    if (!m.hasMatch())
        m = sinBarras.match(tecleado);
    const QDate d = m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    // A date that is none (31/11, an unfinished one) leaves the one shown,
    // as the field refuses it typed part by part.
    if (d.isValid() && d >= minimumDate() && d <= maximumDate())
        setDate(d);
    const QSignalBlocker bloqueo(lineEdit());
    lineEdit()->setText(textFromDateTime(dateTime()));
    setSelectedSection(DaySection);
}
