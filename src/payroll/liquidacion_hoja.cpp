/*
 * Lays out each found employee's slip as cells of a sheet model, then writes that model to a
 * workbook. ArmaHojaLiquidaciones fills Celdas, keyed by 1-based (row, column), and records each
 * block's first row. EscribeHojaLiquidaciones reads only that model and shifts the keys to 0-based
 * workbook positions. Amount cells carry their value and number format beside the shown text, so
 * the workbook gets numbers that display as the model's text.
 */
#include "payroll/liquidacion_hoja.h"

#include "core/aritmetica_pago.h"
#include "core/monto_palabras.h"
#include "core/textos.h"
#include "platform/report/formato_numero.h"
#include "platform/sheet/libro_hoja.h"

#include <QBuffer>

namespace liquidaciones {

namespace {

// Two decimals give "#,##0.00"; any other count, including the default 0, gives whole pesos.
QString formatoMonto(int decimales) { return decimales == 2 ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0"); }

// An amount cell: its text as the sheet shows it and its value.
CeldaLiquidacion monto(double v, int decimales = 0)
{
    // One formatter serves every cell. The same mask is stored in the cell, so the workbook shows
    // the number exactly as the model's text.
    static const reporte::FormatoNumero f;
    return {f.formatea(v, formatoMonto(decimales)), v, formatoMonto(decimales)};
}

// Column letters as 1-based numbers, matching the model's keys: A is 1, F is 6.
enum Columna { A = 1, B, C, D, E, F };

} // namespace

HojaLiquidaciones ArmaHojaLiquidaciones(const EncabezadoLiquidacion &enc, const std::vector<FichaLiquidacion> &fichas,
                                         const OpcionesHoja &o)
{
    HojaLiquidaciones h;
    // The first block's header starts at A5. Each later block's start is set at the end of the
    // loop from where the previous block ended.
    int r = 5;
    // A text cell has no value, so the writer sends it as text. Writing the same cell twice keeps
    // the last write.
    auto pon = [&](int fila, int col, const QString &t) { h.Celdas[{fila, col}] = {t, std::nullopt, QString()}; };
    auto ponMonto = [&](int fila, int col, const CeldaLiquidacion &c) { h.Celdas[{fila, col}] = c; };
    for (const FichaLiquidacion &f : fichas) {
        // A RUT without a personal row gets no block and no entry in Bloques.
        if (!f.Encontrado)
            continue;
        h.Bloques << r;
        pon(r, C, QStringLiteral("LIQUIDACION DE SUELDO"));
        pon(r + 1, A, QStringLiteral("Razón Social:"));
        pon(r + 1, B, enc.NombreEmpresa);
        pon(r + 1, F, NombresMeses().value(enc.Periodo.MesNum - 1) + QStringLiteral(" de ") + enc.Periodo.Ano);
        pon(r + 2, A, QStringLiteral("R.U.T.:"));
        pon(r + 2, B, RutConGuion(enc.RutEmpresa));
        pon(r + 3, A, QStringLiteral("Dirección:"));
        pon(r + 3, B, enc.DireccionEmpresa);
        pon(r + 5, A, QStringLiteral("Nombre:"));
        pon(r + 5, B, f.ApePat + QLatin1Char(' ') + f.ApeMat + QLatin1Char(' ') + f.Nombre);
        if (o.ParaCorreo || o.Cargo) {
            pon(r + 5, C, QStringLiteral("Cargo:"));
            pon(r + 5, D, f.Cargo);
        }
        pon(r + 6, A, QStringLiteral("R.U.T.:"));
        pon(r + 6, B, f.Rut);
        // Only the UF figures take decimals, and only on the printed sheet. Peso amounts always go
        // through monto's default of whole pesos.
        const int decimales = o.ParaCorreo ? 0 : 2;
        if (o.SueldoBase) {
            // A UF salary above zero is shown in UF. Otherwise the peso salary is shown, with a
            // missing one shown as 0.
            if (f.SueldoUF > 0) {
                pon(r + 6, C, QStringLiteral("Sueldo Base: UF"));
                ponMonto(r + 6, D, monto(f.SueldoUF, decimales));
            } else {
                pon(r + 6, C, QStringLiteral("Sueldo Base: $"));
                ponMonto(r + 6, D, monto(f.Sueldo.value_or(0)));
            }
        }
        if (o.ValorUF) {
            pon(r + 6, E, QStringLiteral("Valor UF:"));
            ponMonto(r + 6, F, monto(enc.ValorUF, decimales));
        }
        pon(r + 8, A, QStringLiteral("HABERES"));
        int fila = r + 9;
        // Puts the title on the current row, each line with a concept one row further down, then
        // the total on the row after. Lines with an empty concept take no row. fila is left on the
        // total's row.
        auto seccion = [&](const QString &titulo, const std::vector<nomina::LineaPago> &lineas, const QString &total,
                           double suma) {
            pon(fila, A, titulo);
            for (const nomina::LineaPago &l : lineas) {
                if (l.Concepto.isEmpty())
                    continue;
                ++fila;
                pon(fila, B, l.Concepto);
                pon(fila, C, QStringLiteral("$"));
                ponMonto(fila, D, monto(l.Monto));
            }
            ++fila;
            pon(fila, C, total);
            ponMonto(fila, E, monto(suma));
        };
        const nomina::PagoEmpleado &p = f.Pago;
        seccion(QStringLiteral("IMPONIBLES"), p.Imponibles.Lineas, QStringLiteral("TOTAL IMPONIBLES $"), p.TotalImponible);
        // With no lines, the rows fall as follows: IMPONIBLES at r+9 and its total at r+10; NO
        // IMPONIBLES at r+12 and its total at r+13; TOTAL HABERES at r+14; DESCUENTOS at r+16 and
        // its total at r+17; TOTAL A PAGAR at r+18.
        fila += 2;
        seccion(QStringLiteral("NO IMPONIBLES"), p.NoImponibles.Lineas, QStringLiteral("TOTAL NO IMPONIBLES $"),
                p.TotalNoImponible);
        ++fila;
        pon(fila, C, QStringLiteral("TOTAL HABERES $"));
        ponMonto(fila, E, monto(p.TotalImponible + p.TotalNoImponible));
        fila += 2;
        seccion(QStringLiteral("DESCUENTOS"), p.Descuentos.Lineas, QStringLiteral("TOTAL DESCUENTOS $"), p.TotalDescuentos);
        ++fila;
        pon(fila, C, QStringLiteral("TOTAL A PAGAR $"));
        ponMonto(fila, E, monto(p.Liquido));
        pon(fila + 2, A, QStringLiteral("Son:"));
        // The net goes through Redondea before it is spelled, so the words follow the rounded net
        // rather than any fraction.
        pon(fila + 2, B, PalabrasNeto(double(Redondea(p.Liquido))));
        if (o.ParaCorreo) {
            pon(fila + 3, A, QStringLiteral("Recibí conforme el alcance líquido de la presente Liquidación, no teniendo cargo o cobro "));
            pon(fila + 4, A, QStringLiteral("alguno que hacer por ningún concepto."));
        } else {
            pon(fila + 3, A, QStringLiteral("Recibí conforme el alcance líquido de la presente Liquidación, no teniendo "));
            pon(fila + 4, A, QStringLiteral("cargo o cobro alguno que hacer por ningún concepto."));
        }
        if (p.Descuentos.BeneficiarioSeguroCesantia)
            pon(fila + 5, A, QStringLiteral("Trabajador beneficiado por el Seguro de Cesantía(contrato plazo fijo, obra o faena)"));
        if (o.Firma)
            pon(fila + 7, B, QStringLiteral("Firma Empleador"));
        pon(fila + 7, E, QStringLiteral("Firma Trabajador"));
        pon(fila + 8, E, QStringLiteral("Recibí Conforme"));
        // The block is 31 rows plus its lines: TOTAL A PAGAR sits at r + 18 + K.
        r = fila - 18 + 31;
    }
    return h;
}

bool EscribeHojaLiquidaciones(const HojaLiquidaciones &h, const QString &ruta, const QImage &logo,
                              AlineacionLogo alineamiento)
{
    hoja::LibroHoja libro(ruta);
    const int s = libro.agregaHoja(QStringLiteral("Nomarix"));
    // The index is 0-based, so this widens column B.
    libro.anchoColumna(s, 1, 36);
    for (auto it = h.Celdas.constBegin(); it != h.Celdas.constEnd(); ++it) {
        // Model keys are 1-based; the workbook calls take a 0-based row and column.
        const int fila = it.key().first - 1, columna = it.key().second - 1;
        if (it->numero)
            libro.escribeNumero(s, fila, columna, *it->numero, it->formato);
        else
            libro.escribeTexto(s, fila, columna, it->texto);
    }
    if (!logo.isNull()) {
        // 80 x 50 points at 1, 200 or 350 points from the left; a point is 4/3 pixel.
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        logo.save(&b, "PNG");
        // Indexed by the enum's value: Izquierda 0, Centro 1, Derecha 2.
        static const int izquierda[] = {1, 200, 350};
        const double anchoPx = 80 * 4.0 / 3, altoPx = 50 * 4.0 / 3;
        // The logo is anchored at the first cell, offset by the alignment in pixels, and scaled so
        // that any image size comes out at 80 x 50 points. For example, Centro gives 200 × 4/3 ≈
        // 266 px, and a 240-px-wide logo is scaled by 106.7/240 ≈ 0.44.
        libro.insertaImagen(s, 0, 0, png, int(izquierda[int(alineamiento)] * 4.0 / 3), 1, anchoPx / logo.width(),
                            altoPx / logo.height());
    }
    libro.cierra();
    return true;
}

} // namespace liquidaciones
