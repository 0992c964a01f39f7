#pragma once
// Opens a window of the given class modally with a caption, frees it and
// answers its result (QDialog::Accepted / Rejected or its own done() code).

#include <QDialog>
#include <QString>

template <class Forma>
int MuestraFormulario(const QString &Titulo, QWidget *Padre = nullptr)
{
    Forma forma(Padre);
    forma.setWindowTitle(Titulo);
    return forma.exec();
}
