#pragma once
// How every "Excel" and "Planilla" button hands its workbook to the clerk.
//
// The workbook is written in a private temporary folder, kept until the
// program ends (the spreadsheet program reads it after the call and the
// clerk may keep it open), and opened with the desktop's spreadsheet
// program. On a computer with none, the clerk is not left with nothing:
// the save dialog proposes the workbook in the documents folder and, once
// saved, the clerk reads "Este equipo no contiene Sistema Excel" and where
// the workbook went.
//
//     hoja::EntregaPlanilla(this, QStringLiteral("Cuadratura.xlsx"),
//                           [&](const QString &ruta) { EscribeHojaCeldas(ruta, celdas); });

#include <QString>
#include <functional>

class QWidget;

namespace hoja {

// Writes the whole workbook at `ruta`; raises archivo::ErrorEscritura when
// it could not.
using EscritorPlanilla = std::function<void(const QString &ruta)>;

// True when the workbook was opened or saved where the clerk chose. False,
// after the plain words of why, when no temporary folder could be made or
// the workbook could not be written; false with no word when the clerk
// cancelled the save dialog or kept an existing file.
bool EntregaPlanilla(QWidget *padre, const QString &nombreArchivo, const EscritorPlanilla &escribe);

// Where a screen asks for the file (its own picker, which tests replace);
// empty when the clerk cancels. `propuesto` is a path in the documents folder.
using EligeArchivoPlanilla = std::function<QString(QWidget *padre, const QString &propuesto)>;

// The save-where-you-choose half, for the buttons that always save: asks
// where (the save dialog on `nombreArchivo` in the documents folder, or
// `elige`), adds ".xlsx" to a name that lacks it, asks before replacing a
// file ("¡Este archivo ya Existe! ¿Desea continuar?"), writes the workbook
// there and tells the clerk where it went. Same answers as EntregaPlanilla.
bool GuardaPlanilla(QWidget *padre, const QString &nombreArchivo, const EscritorPlanilla &escribe,
                    const EligeArchivoPlanilla &elige = {});

// How a written workbook is opened: the desktop's spreadsheet program by
// default (false when it has none); tests put a stand-in. Null restores
// the default.
void fijaAbridorPlanilla(std::function<bool(const QString &ruta)> abridor);

} // namespace hoja
