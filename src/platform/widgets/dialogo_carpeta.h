#pragma once
// Qt's own folder dialog in Spanish. Qt's Spanish catalogue leaves some of
// the dialog's texts in English (the "Folder" of the type column among
// them), so the dialog gets its labels and its file types from here.

#include <QString>

class QFileDialog;
class QWidget;

// Sets the labels and the type texts of `dialogo` in Spanish.
void TraduceDialogoArchivos(QFileDialog &dialogo);

// A folder chosen by the clerk from `desde`; empty when cancelled.
QString EligeCarpetaEspanol(QWidget *padre, const QString &titulo, const QString &desde);
