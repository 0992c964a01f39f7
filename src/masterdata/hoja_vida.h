#pragma once
// The employee's record sheet: the free notes `PER_MEMO` of the working
// month's row, and its printed page "HOJA DE VIDA TRABAJADOR".

#include "core/fila_leida.h"
#include "platform/report/documento_preparado.h"

#include <QImage>
#include <QString>
#include <optional>

namespace personal {

// The notes of the employee; nothing when the month has no row for the RUT.
// `leida`, when given, receives the notes as read, for the save.
std::optional<QString> LeeHojaVida(const QString &carpetaMes, const QString &rut, FilaLeida *leida = nullptr);
// Writes the notes; false when the month has no row for the RUT. A month
// closed raises ErrorMesCerrado, writing nothing. With `leida` (the notes
// as the window read them) the notes are written only while they are still
// those (the closing and the holidays add lines to them), else
// ErrorFilaCambiada and nothing is written; after a save `leida` holds the
// notes as written.
bool GrabaHojaVida(const QString &carpetaMes, const QString &rut, const QString &memo, FilaLeida *leida = nullptr);

// The nine texts the editor shows, printed as they are (saved or not).
struct DatosHojaVida {
    QString rut, direccion, nombre, telefono, nacimiento, estadoCivil, nacionalidad, ingreso, sueldo;
    // The base salary the `sueldo` text shows in whole pesos, when it reads as
    // a number: the sheet's workbook takes it as a number.
    std::optional<double> sueldoValor;
};

// The page; the nationality line only for a foreign employee ("CHILENA" is
// not printed); the photo only when given (not null).
reporte::DocumentoPreparado ReporteHojaVida(const DatosHojaVida &d, const QString &memo, const QImage &foto);

// The photo box of the printed sheet, in millimetres.
inline constexpr double AnchoFotoHoja = 30;
inline constexpr double AltoFotoHoja = 35;

// The picture the printed sheet shows: when asked for and the pay slips'
// logo option is on, the employee's photo file (an extension of exactly
// ".jpg" read as JPEG, anything else as a bitmap) fitted to the box.
QImage FotoHojaVida(const QString &carpetaEmpresa, const QString &rut, bool imprimirFoto, bool opcionLogo);

} // namespace personal
