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
    // The whole day chosen (as Tab and the focus choose it) or more than
    // one part: what is typed is a date from its day.
    const QLineEdit *texto = lineEdit();
    const QString elegido = texto->selectedText();
    return (texto->selectionStart() == 0 && elegido.size() >= 2) || elegido.contains(QLatin1Char('/'));
}

void EditFecha::keyPressEvent(QKeyEvent *evento)
{
    const QString t = evento->text();
    const bool cifra = t.size() == 1 && t.at(0).isDigit();
    const bool barra = t == QLatin1String("/");
    const bool conControl = evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!m_tecleando && cifra && !conControl && variasPartesElegidas()) {
        m_tecleando = true;
        m_tecleado.clear();
        m_antes = date();
    }
    if (m_tecleando) {
        if ((cifra || barra) && !conControl) {
            m_tecleado += t;
            static const QRegularExpression entera(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4}$|^\\d{8}$"));
            if (entera.match(m_tecleado).hasMatch()) {
                terminaTecleo();
            } else {
                // The date follows each digit as far as it is a date; the
                // text shows what was typed.
                aplicaTecleado(m_tecleado);
                const QSignalBlocker bloqueo(lineEdit());
                lineEdit()->setText(m_tecleado);
                lineEdit()->setCursorPosition(int(m_tecleado.size()));
            }
            evento->accept();
            return;
        }
        if (evento->key() == Qt::Key_Backspace) {
            m_tecleado.chop(1);
            aplicaTecleado(m_tecleado);
            const QSignalBlocker bloqueo(lineEdit());
            lineEdit()->setText(m_tecleado);
            evento->accept();
            return;
        }
        if (evento->key() == Qt::Key_Escape) {
            // The date shown before the typing comes back.
            m_tecleando = false;
            m_tecleado.clear();
            if (m_antes.isValid() && m_antes != date())
                setDate(m_antes);
            const QSignalBlocker bloqueo(lineEdit());
            lineEdit()->setText(textFromDateTime(dateTime()));
            setSelectedSection(DaySection);
            evento->accept();
            return;
        }
        // Enter, Tab, an arrow: what was typed is read first.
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

bool EditFecha::focusNextPrevChild(bool siguiente)
{
    // Tab (and Enter, as Tab) goes on from the last part typed, as it does
    // after a part typed on its own.
    if (m_tecleando)
        terminaTecleo();
    return QDateEdit::focusNextPrevChild(siguiente);
}

void EditFecha::terminaTecleo()
{
    m_tecleando = false;
    aplicaTecleado(m_tecleado);
    const int partes = int(m_tecleado.split(QLatin1Char('/')).size());
    const int cifras = int(m_tecleado.size());
    const bool conBarras = m_tecleado.contains(QLatin1Char('/'));
    m_tecleado.clear();
    const QSignalBlocker bloqueo(lineEdit());
    lineEdit()->setText(textFromDateTime(dateTime()));
    const bool ano = conBarras ? partes >= 3 : cifras > 4;
    const bool mes = conBarras ? partes == 2 : cifras > 2;
    setSelectedSection(ano ? YearSection : mes ? MonthSection : DaySection);
}

void EditFecha::aplicaTecleado(const QString &tecleado)
{
    // Day, month and year as typed, with bars ("5/1/2027", "30/11") or
    // without ("30112026", "3011"); a part not typed stays as it was.
    QString dia, mes, ano;
    if (tecleado.contains(QLatin1Char('/'))) {
        const QStringList partes = tecleado.split(QLatin1Char('/'));
        dia = partes.value(0);
        mes = partes.value(1);
        ano = partes.value(2);
    } else {
        dia = tecleado.left(2);
        mes = tecleado.mid(2, 2);
        ano = tecleado.mid(4, 4);
    }
    const QDate actual = m_antes.isValid() ? m_antes : date();
    const auto parte = [](const QString &texto, int siFalta, int cifras) {
        bool ok = false;
        const int n = texto.toInt(&ok);
        return texto.isEmpty() ? siFalta : ok && texto.size() <= cifras ? n : -1;
    };
    const int d = parte(dia, actual.day(), 2), m = parte(mes, actual.month(), 2);
    const int a = ano.size() == 4 ? parte(ano, actual.year(), 4) : ano.isEmpty() ? actual.year() : -1;
    const QDate nueva = d > 0 && m > 0 && a > 0 ? QDate(a, m, d) : QDate();
    // A date that is none (31/11, a year of two digits) leaves the one
    // shown, as the field refuses it typed part by part.
    if (nueva.isValid() && nueva >= minimumDate() && nueva <= maximumDate() && nueva != date())
        setDate(nueva);
}
