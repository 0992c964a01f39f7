/*
 * Converts the old screens' edit masks to Qt input masks and applies them to a line edit.
 * MascaraQt does the conversion; EditMascara only stores the result as its input mask.
 */
#include "platform/widgets/edit_mascara.h"

QString MascaraQt(const QString &mascaraAntigua)
{
    const QStringList partes = mascaraAntigua.split(';');
    const QString mascara = partes.value(0);
    // The second field, the literal-saving flag, is never read. The blank character comes from the
    // first character of the third field, or "_" when that field is missing or empty.
    const QString blanco = partes.size() > 2 && !partes.at(2).isEmpty() ? partes.at(2).left(1) : QStringLiteral("_");
    QString r;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        // An escaped pair is copied as it stands. A backslash in last place falls through to the
        // default branch and is copied alone.
        if (c == QLatin1Char('\\') && i + 1 < mascara.size()) {
            r += c;
            r += mascara.at(++i);
            continue;
        }
        switch (c.unicode()) {
        case '!': break;                       // leading blanks: no Qt counterpart needed
        case '0': r += QLatin1Char('9'); break; // required digit
        case '9': r += QLatin1Char('0'); break; // optional digit
        case '#': r += QLatin1Char('#'); break;
        case 'C': r += QLatin1Char('X'); break;
        case 'c': r += QLatin1Char('x'); break;
        case 'L': case 'l': case 'A': case 'a': case '>': case '<':
            r += c;
            break;
        case '_': r += QLatin1Char(' '); break;  // a blank position in the old masks
        default:
            // Characters that Qt reads as mask letters are escaped to stay literals.
            if (QStringLiteral("XxNnHhBbDd90#").contains(c))
                r += QLatin1Char('\\');
            r += c;
        }
    }
    // Example: "!99/99/0000;1;_" gives "00/00/9999;_", and "99.999.999-a;0;_" gives
    // "00.000.000-a;_".
    return r + ';' + blanco;
}

EditMascara::EditMascara(const QString &mascaraAntigua, QWidget *parent) : QLineEdit(parent)
{
    // An empty mask leaves the field with no input mask.
    if (!mascaraAntigua.isEmpty())
        fijaMascara(mascaraAntigua);
}

void EditMascara::fijaMascara(const QString &mascaraAntigua)
{
    setInputMask(MascaraQt(mascaraAntigua));
}

QString EditMascara::textoConMascara() const
{
    return displayText();
}
