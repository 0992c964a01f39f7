#pragma once
// A write into a company's tree first proves that the company is still there:
// its row in the data folder's `empresas` and its Empresa.cfg. Another
// workstation may have deleted or restored the company while a screen of this
// one stayed open; a folder made for the write then would bring back a tree
// without its row, and the next company of that code would be refused.

#include <QString>

// Raises db::ErrorBaseDatos, with the sentence every read of a replaced or
// deleted company says, when the company `codigo` has no row or no
// Empresa.cfg. Nothing is written, created or locked.
void ExigeEmpresaPresente(const QString &codigo);

// The same for the company whose own folder is `carpetaEmpresa` (its
// Empresa.cfg at least, for a folder not named as the tree names them).
void ExigeEmpresaPresenteEn(const QString &carpetaEmpresa);

// The same, then the folder `carpeta` of that company's tree must exist: a
// save never makes a folder of a company's tree (only the company's creation
// and the closing's new month do). Raises db::ErrorBaseDatos naming the
// missing folder.
void ExigeCarpetaDeEmpresa(const QString &codigo, const QString &carpeta);

// A folder below a present company's own folder (its photos), made when
// missing; the company's folder itself is never made here. Raises
// db::ErrorBaseDatos as ExigeEmpresaPresente does, or when it cannot be made.
void CreaSubcarpetaDeEmpresa(const QString &codigo, const QString &carpeta);
