#pragma once
// The files of the INP and CCAF declarations, one line per row of the
// month's work table, each ended by CR LF, in Windows-1252:
// - INP: 49 fixed-width fields, 310 characters (copy "inp.txt");
// - CCAF La Araucana: 74 fields filled on the left, 657 characters (copy "Ccaf1.r01");
// - CCAF Los Andes: 72 fields separated by ";" (copy "Ccafla.txt").
// Every line is checked before a byte is written: a value that would move
// the fields after it stops everything, naming the worker.

#include "core/estado.h"
#include "core/linea_fija.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace electronica {

const QList<linea_fija::Campo> &CamposINP();
const QList<linea_fija::Campo> &CamposCCAF1();

inline constexpr int LargoLineaINP = 310;
inline constexpr int LargoLineaCCAF1 = 657;

// The file's bytes from the table in `carpetaMes` (an empty or missing
// table gives an empty file). Throws previred::ErrorArchivo.
QByteArray ContenidoINP(const QString &carpetaMes);
QByteArray ContenidoCCAF1(const QString &carpetaMes);
QByteArray ContenidoCCAFLA(const QString &carpetaMes);

// "inp" / "ccaf" + company + month + year, with the file's extension.
QString NombreArchivoINP(const QString &codEmpresa, const RPeriodo &periodo);
QString NombreArchivoCCAF1(const QString &codEmpresa, const RPeriodo &periodo);
QString NombreArchivoCCAFLA(const QString &codEmpresa, const RPeriodo &periodo);

// Write the file at `destino` and its copy in `carpetaMes`, each whole or
// not at all. Throw previred::ErrorArchivo with the clerk's message.
void EscribeArchivoINP(const QString &carpetaMes, const QString &destino);
void EscribeArchivoCCAF1(const QString &carpetaMes, const QString &destino);
void EscribeArchivoCCAFLA(const QString &carpetaMes, const QString &destino);

} // namespace electronica
