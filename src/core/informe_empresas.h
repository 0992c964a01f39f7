#pragma once
// The company list on paper (`Tfrmrptempresas`) and in a spreadsheet.

#include "core/empresas.h"
#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QList>
#include <QString>

// Every company by code, letter paper landscape.
reporte::DocumentoPreparado InformeEmpresas(const QDate &fecha = QDate::currentDate());

// Writes the companies, in the given order, on a sheet "Empresas" with one
// column per field of the list. Raises archivo::ErrorEscritura when the file
// could not be written.
void ExportaEmpresas(const QString &ruta, const QList<FilaEmpresa> &filas);
