/*
 * Writes the remuneration book as a spreadsheet: the company's title cells, a header row from
 * EncabezadosPlanilla, then one row per book row. Each row's cells are written in the order the
 * headers list them, so the two functions must change together. Movement columns are keyed by type
 * name, and MontoColumna adds a row's movements of every type with that name. EnviaLibroPorCorreo
 * writes the file into a temporary folder before handing it to the mail layer. A write failure
 * there becomes a message and false.
 */
#include "book/planilla_libro.h"

#include "core/correo_documento.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "platform/mail/correo.h"
#include "platform/os/carpeta_temporal.h"
#include "platform/os/escritura_archivo.h"
#include "platform/sheet/libro_hoja.h"

#include <QDir>

namespace libro {

// Bijective base 26 counted from n = column + 1: each step takes (n−1)%26 as the letter and
// (n−1)/26 as what remains. Column 26 gives n=27, letter 'A', remainder 1, letter 'A': "AA". A
// negative column gives an empty string.
QString LetraColumna(int columna)
{
    QString letras;
    for (int n = columna + 1; n > 0; n = (n - 1) / 26)
        letras.prepend(QChar(u'A' + (n - 1) % 26));
    return letras;
}

namespace {

// One constant serves the column list and the amount lookup, so the name always matches exactly.
const QString kSemanaCorrida = QStringLiteral("SEMANA CORRIDA");

QStringList nombres(const std::vector<nomina::TipoMovimiento> &tipos)
{
    // A repeated name keeps the position of its first type, so types that share a name share one
    // column.
    QStringList r;
    for (const nomina::TipoMovimiento &t : tipos)
        if (!r.contains(t.MOV_NOMBRE.trimmed()))
            r << t.MOV_NOMBRE.trimmed();
    return r;
}

} // namespace

QStringList ColumnasImponibles(const Libro &libro)
{
    QStringList r = nombres(libro.TiposImponibles);
    // Appended last, unless a taxable type already has this name; that type's column then also
    // carries the weekly-rest pay.
    if (!r.contains(kSemanaCorrida))
        r << kSemanaCorrida;
    return r;
}

QStringList ColumnasNoImponibles(const Libro &libro) { return nombres(libro.TiposNoImponibles); }

double MontoColumna(const Libro &libro, const FilaLibro &fila, const QString &nombre, bool imponible)
{
    // Weekly rest goes only into the taxable column of that name. A row with 20000 of weekly rest
    // and 5000 on a taxable type named "SEMANA CORRIDA" shows 25000. A code with no movement in
    // the row adds 0.
    double monto = imponible && nombre == kSemanaCorrida ? fila.SemanaCorrida : 0;
    for (const nomina::TipoMovimiento &t : imponible ? libro.TiposImponibles : libro.TiposNoImponibles)
        if (t.MOV_NOMBRE.trimmed() == nombre)
            monto += fila.Movimientos.value(t.MOV_CODIGO.trimmed());
    return monto;
}

QStringList EncabezadosPlanilla(const Libro &libro)
{
    // The fixed headers here and below must stay in the order EscribePlanillaLibro writes the
    // cells.
    QStringList h{QStringLiteral("Nombre Trabajador"), QStringLiteral("Rut"), QStringLiteral("Sueldo Base"),
                  QStringLiteral("Dias Trabajados"), QStringLiteral("Sueldo"), QStringLiteral("Inasist. y Atraso"),
                  QStringLiteral("Gratif.")};
    h << ColumnasImponibles(libro);
    h << QStringLiteral("Horas Extras") << QStringLiteral("Total Imponibles")
      << QStringLiteral("Asigna. Familiar") << QStringLiteral("Colación") << QStringLiteral("Movilización");
    h << ColumnasNoImponibles(libro);
    h << QStringLiteral("Total Haberes") << QStringLiteral("Cotiza. A.F.P.") << QStringLiteral("Voluntaria, Ahorro y/o APV")
      << QStringLiteral("Cotiza. Salud") << QStringLiteral("Imp. a la Renta") << QStringLiteral("Otros Dctos.")
      << QStringLiteral("Anticipos") << QStringLiteral("Seg. Desempleo") << QStringLiteral("Total Dctos")
      << QStringLiteral("Alcance Líquido") << QStringLiteral("Cód.");
    return h;
}

void EscribePlanillaLibro(const Libro &libro, const DatosEmpresaActiva &empresa, const QString &ruta)
{
    hoja::LibroHoja wb(ruta);
    const int s = wb.agregaHoja(QStringLiteral("Remuneraciones"));
    // Rows and columns are zero-based. The title cells take rows 0 to 2, so header row 4 is the
    // sheet's fifth row.
    wb.escribeTexto(s, 0, 0, QStringLiteral("Razón Social: ") + empresa.NombreEmpresa.trimmed());
    wb.escribeTexto(s, 0, 3, QStringLiteral("LIBRO DE REMUNERACIONES"));
    wb.escribeTexto(s, 1, 0, QStringLiteral("R.U.T.: ") + RutConGuion(empresa.RutEmpresa));
    // An out-of-range month index gives an empty month name from `value`.
    wb.escribeTexto(s, 1, 3, NombresMeses().value(libro.Periodo.MesNum - 1) + QStringLiteral(" de ") + libro.Periodo.Ano);
    wb.escribeTexto(s, 2, 0, QStringLiteral("Dirección: ") + empresa.Direccion.trimmed());

    const QStringList encabezados = EncabezadosPlanilla(libro);
    for (int c = 0; c < encabezados.size(); ++c) {
        wb.escribeTexto(s, 4, c, encabezados[c]);
        // Each column is at least 10 wide, or its header's length plus 2 when longer.
        wb.anchoColumna(s, c, std::max<qsizetype>(10, encabezados[c].size() + 2));
    }

    const QStringList imponibles = ColumnasImponibles(libro);
    const QStringList noImponibles = ColumnasNoImponibles(libro);
    int fila = 5;
    for (const FilaLibro &f : libro.Filas) {
        const MontosLibro &m = f.Montos;
        int c = 0;
        // Each call writes at the current column and moves right. `c` and `fila` are captured by
        // reference, so the cells follow the header order.
        const auto numero = [&](double v) { wb.escribeNumero(s, fila, c++, v); };
        wb.escribeTexto(s, fila, c++, f.ApePat + QLatin1Char(' ') + f.ApeMat + QLatin1Char(' ') + f.Nombre);
        wb.escribeTexto(s, fila, c++, f.Rut);
        // The salary as stored (a UF salary is not converted here), as a
        // number the spreadsheet can add; empty when there is none.
        if (f.SueldoAlmacenado)
            wb.escribeNumero(s, fila, c, *f.SueldoAlmacenado);
        // The column advances even when no salary was written, keeping the later cells under their
        // headers.
        ++c;
        numero(f.DiasTrabajados);
        // "Sueldo" holds the zone bonus, as the printed book's column does:
        // the workbook has no column of its own for it, so leaving it out
        // would drop an amount of the slip from the sheet, whose row would
        // no longer add up to "Total Imponibles" nor match the printed book.
        numero(m.Sueldo);
        numero(m.Inasistencias);
        numero(m.Gratificacion);
        // The same name lists as the headers, so each amount lands under its own name.
        for (const QString &nombre : imponibles)
            numero(MontoColumna(libro, f, nombre, true));
        numero(m.HorasExtras);
        numero(m.TotalImponible);
        numero(m.AsignacionFamiliar);
        numero(f.Colacion);
        numero(f.Movilizacion);
        for (const QString &nombre : noImponibles)
            numero(MontoColumna(libro, f, nombre, false));
        for (double v : {m.TotalHaberes, m.CotizacionAfp, m.Voluntaria, m.Salud, m.Impuesto, m.OtrosDescuentos,
                         m.Anticipos, m.SeguroDesempleo, m.TotalDescuentos, m.Liquido})
            numero(v);
        ++fila;
    }
    wb.cierra();
}

namespace {

// The workbook written, or the clerk told in plain words why it was not.
bool escribeMostrando(const Libro &libro, const DatosEmpresaActiva &empresa, const QString &ruta, const Espera &espera)
{
    // Only write errors are caught here; any other exception reaches the caller.
    try {
        const auto escribe = [&] { EscribePlanillaLibro(libro, empresa, ruta); };
        if (espera)
            espera(escribe);
        else
            escribe();
        return true;
    } catch (const archivo::ErrorEscritura &e) {
        MensajeError(e.texto);
        return false;
    }
}

} // namespace

bool EnviaLibroPorCorreo(const Libro &libro, const DatosEmpresaActiva &empresa, const Espera &espera)
{
    // The mail layer copies the attachment to a folder of its own, so this
    // one goes when the hand-off is done.
    const os::CarpetaTemporal carpeta;
    // A folder that could not be made stops before any writing, and its reason is shown.
    if (!carpeta.valida()) {
        MensajeError(carpeta.motivo());
        return false;
    }
    const QString ruta = carpeta.archivo(QStringLiteral("Libro.xlsx"));
    if (!escribeMostrando(libro, empresa, ruta, espera))
        return false;
    // The mail layer's result is returned as it is. The folder goes when `carpeta` leaves scope
    // after this call.
    return EntregaCorreo({QStringLiteral("Libro de Remuneraciones"), QString(), {ruta}});
}

} // namespace libro
