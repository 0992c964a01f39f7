#pragma once
// Qt's own folder and save dialogs in Spanish. Qt's Spanish catalogue leaves some of
// the dialog's texts in English (the "Folder" of the type column among
// them), so the dialog gets its labels and its file types from here.

#include <QString>

class QCoreApplication;
class QFileDialog;
class QObject;
class QWidget;

// Sets the labels and the type texts of `dialogo` in Spanish.
void TraduceDialogoArchivos(QFileDialog &dialogo);

// Every file dialog of Qt's own that the program opens (save as, open, a
// folder) shows its date column as the program writes dates and its types in
// Spanish, whatever the desktop's language: Qt writes that column in the
// desktop's own form ("13 Dec 2026"). Its labels stay Qt's, already in
// Spanish ("&Guardar", "&Abrir"). Installed once on the application; returns
// the filter.
QObject *InstalaDialogosArchivoEnCastellano(QCoreApplication *aplicacion);

// A folder chosen by the clerk from `desde`; empty when cancelled.
QString EligeCarpetaEspanol(QWidget *padre, const QString &titulo, const QString &desde);

// A file to write, chosen by the clerk in Qt's own save dialog: it opens in
// the folder of `propuesto` with its name, lists the files of `filtro`
// ("Archivo de Texto (*.txt)"), and a name typed without an extension gets
// `extension` ("txt"), so that "marzo" is written as "marzo.txt"; replacing
// an existing file is asked first. The folder is made when missing. Empty
// when cancelled.
QString EligeArchivoParaGrabar(QWidget *padre, const QString &titulo, const QString &propuesto, const QString &filtro,
                               const QString &extension);
