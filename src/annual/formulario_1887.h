#pragma once
// Form 1887 of the working year: the worksheet the clerk transcribes and the
// fixed-width file for the tax authority, both from the year's `RESANUAL`
// as the income certificates left it (one line per RUT, under the name of
// his latest month).

#include "annual/renta_anual.h"
#include "platform/report/documento_preparado.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace f1887 {

using renta_anual::ErrorRentaAnual;

// The year's updated amounts no longer answer for what is recorded: a month
// with amounts written after the certificates has none (a closing or a
// save in the annual screens that could not carry them, or a row added
// since). Its words name the workers and months and the certificates to
// produce again; the worksheet and the file refuse rather than print an
// update that is stale.
class ActualizacionVencida : public ErrorRentaAnual {
public:
    using ErrorRentaAnual::ErrorRentaAnual;
};

// One worker's rows whose `RES_SUELDO` is 0 or more: his RUT, the name of
// his latest month, the highest certificate number his rows carry.
struct Grupo {
    QString rut;
    QString nombre;
    long long certificado = 0;
    double sueldo = 0, descuento = 0, impuesto = 0, exenta = 0;  // as recorded
    double sumimpo = 0, sueldoa = 0, impuestoa = 0, exentaa = 0; // updated
    QString meses;  // twelve indicators, January first
};
// In RUT order. Raises ActualizacionVencida once the year's certificates
// were produced (certificados::AnoCertificado) and a row with amounts holds
// no update.
std::vector<Grupo> Grupos();

// `MarcaMesF1887`: the month's `MES_COMPLETO` when the worker had pay or
// exempt pay in it, else a blank.
QChar MarcaMesF1887(const QString &rut, int mes);

// The worksheet "Formulario 1887" (letter, landscape); no pages when empty.
reporte::DocumentoPreparado ReporteFormulario1887();

// `ArchivoF1887`: the 88-character lines with their CR LF. A value that
// would break the layout raises ErrorRentaAnual naming the worker, before
// anything is written.
QByteArray ArchivoF1887();

// The fields of one line for the grid, at their fixed positions: RUT,
// taxable, tax, larger withholding, exempt, zone rebate, the twelve month
// indicators and the certificate.
QStringList CamposLinea(const QByteArray &linea);

// Writes the bytes whole to `ruta` (replacing it atomically); a file that
// could not be written raises archivo::ErrorEscritura and keeps what was
// there.
void GuardaArchivo(const QByteArray &contenido, const QString &ruta);

} // namespace f1887
