#pragma once
// Masked entry: the edit masks the old screens declared ("!99/99/0000;1;_",
// "99.999.999-a;0;_" ...) applied to a line edit.

#include <QLineEdit>

// Turns an edit mask of the old screens into Qt's input mask: "0" is a
// required digit and "9" an optional one there (the reverse of Qt), "C" any
// required character, "c" any optional one; "!", the literal-saving flag and
// the blank character are translated or dropped; other characters keep their
// meaning ("L", "l", "A", "a", ">", "<", "\" and literals).
QString MascaraQt(const QString &mascaraAntigua);

class EditMascara : public QLineEdit {
    Q_OBJECT
public:
    explicit EditMascara(const QString &mascaraAntigua = {}, QWidget *parent = nullptr);
    void fijaMascara(const QString &mascaraAntigua);
    // The text as typed, with the mask's literals and blanks as shown ("__/__/____" when empty).
    QString textoConMascara() const;
};
