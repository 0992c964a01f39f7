/*
 * Builds the printed loan list, one loan's instalment report and the loan list's spreadsheet
 * table, and writes such a table to a workbook. Each report is a Reporte laid out in millimetres
 * as bands: page header, column header, detail and, for the instalment report, a summary. For
 * every row the detail band's fields are reassigned and passed to GeneradorReporte::imprime, and
 * termina returns the finished document. The sheet table holds rows of QVariants that
 * EscribeTablaHoja turns into text or number cells.
 */
#include "movements/reportes_prestamos.h"

#include "core/estado.h"
#include "core/textos.h"
#include "platform/report/reporte.h"
#include "platform/sheet/libro_hoja.h"

using namespace reporte;

namespace {

// One column of the loan list: the heading, the detail field that fills it, its width and whether
// heading and value are right-aligned.
struct ColumnaInforme {
    const char *titulo;
    const char *campo;
    double ancho;  // mm
    bool derecha;
};

// Columns from left to right. The heading and the field of each column are placed at the running
// sum of the widths before it, so the two always line up. The widths add up to 256 mm.
const ColumnaInforme ColumnasPrestamos[] = {
    {"R.U.T.", "rut", 20, false},          {"NOMBRE", "nombre", 60, false},
    {"N° Prestamo", "numero", 16, true},   {"Monto", "monto", 20, true},
    {"N° Cuotas", "cuotas", 14, true},     {"Fecha Prestamo", "fecha", 20, false},
    {"Primer Vcto.", "desde", 18, false},  {"Cuotas Pagadas", "pagado", 16, true},
    {"Motivo del Prestamo", "glosa", 62, false}, {"Caja", "caja", 10, false},
};

} // namespace

DocumentoPreparado ReportePrestamos(const QList<Prestamo> &prestamos)
{
    Reporte rep;
    rep.titulo = QStringLiteral("PRESTAMOS");
    rep.pagina = ConfiguracionPagina::carta(Orientacion::Horizontal);
    // The date and page number are placed from this width, so they stay at the right edge in
    // either orientation.
    const double ancho = rep.pagina.areaImpresion().width();

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 24);
    enc.etiqueta(0, 0, 24, 4.5, QStringLiteral("Razón Social:")).negrita();
    enc.etiqueta(24, 0, 120, 4.5, estado::Empresa.NombreEmpresa);
    enc.etiqueta(0, 5, 24, 4.5, QStringLiteral("R.U.T.:")).negrita();
    enc.etiqueta(24, 5, 60, 4.5, RutConGuion(estado::Empresa.RutEmpresa));
    enc.etiqueta(0, 10, 24, 4.5, QStringLiteral("Dirección:")).negrita();
    enc.etiqueta(24, 10, 120, 4.5, estado::Empresa.Direccion);
    // The date and page sit 50 mm from the right edge: a 16 mm label, then a 34 mm value that ends
    // at the edge.
    enc.etiqueta(ancho - 50, 0, 16, 4.5, QStringLiteral("Fecha.:"));
    enc.fecha(ancho - 34, 0, 34, 4.5);
    enc.etiqueta(ancho - 50, 5, 16, 4.5, QStringLiteral("Página: "));
    enc.pagina(ancho - 34, 5, 34, 4.5);
    enc.etiqueta(0, 16, ancho, 6, QStringLiteral("PRESTAMOS")).centrado().negrita().tamano(12);

    // Headings such as "Cuotas Pagadas" take two lines in their column: the
    // band holds both.
    Banda &cols = rep.banda(TipoBanda::EncabezadoColumnas, 9);
    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    double x = 0;
    for (const ColumnaInforme &c : ColumnasPrestamos) {
        // Each element is 1 mm narrower than its column, which leaves a gap between columns. For
        // example, NOMBRE starts at x = 20 and is 59 mm wide.
        Elemento &t = cols.etiqueta(x, 0, c.ancho - 1, 8, QString::fromUtf8(c.titulo)).negrita().ajusta();
        Elemento &d = det.campo(QString::fromLatin1(c.campo), x, 0, c.ancho - 1, 4);
        if (c.derecha) {
            t.derecha();
            d.derecha();
        }
        x += c.ancho;
    }
    cols.linea(0, 8.6, ancho, 8.6);
    // Looked up by field name, so it must come after the loop that created the field.
    det[QStringLiteral("monto")].mascara(QStringLiteral(",0"));
    // A name longer than its column takes two lines; the row grows to hold them.
    det[QStringLiteral("nombre")].entero(6).crece();

    GeneradorReporte gen(rep);
    // All ten fields are assigned again for every loan before imprime, so no row shows a value
    // left from the row before.
    for (const Prestamo &p : prestamos) {
        det[QStringLiteral("rut")] = p.PER_NUMRUT;
        det[QStringLiteral("nombre")] = p.PER_NOMBRE;
        det[QStringLiteral("numero")] = QString::number(p.PRE_NUMERO);
        det[QStringLiteral("monto")] = double(p.PRE_MONTO);
        det[QStringLiteral("cuotas")] = double(p.PRE_CUOTAS);
        det[QStringLiteral("fecha")] = p.PRE_FECHA;
        det[QStringLiteral("desde")] = p.PRE_DESDE;
        det[QStringLiteral("pagado")] = double(p.PRE_PAGADO);
        det[QStringLiteral("glosa")] = p.PRE_GLOSA;
        det[QStringLiteral("caja")] = p.PRE_CAJA;
        gen.imprime(det);
    }
    return gen.termina();
}

std::optional<DocumentoPreparado> ReporteDetallePrestamo(const QString &carpetaPeriodo, const Prestamo &prestamo)
{
    // The instalments are read before any layout. An empty list returns nullopt, and then no
    // report is built.
    const QList<CuotaPrestamo> cuotas = LeeCuotasPrestamo(carpetaPeriodo, prestamo.PER_NUMRUT, prestamo.PRE_NUMERO);
    if (cuotas.isEmpty())
        return std::nullopt;
    // The totals are looked up by the employee's RUT only, not by loan number.
    const TotalesCuotas totales = TotalesCuotasEmpleado(carpetaPeriodo, prestamo.PER_NUMRUT);

    Reporte rep;
    rep.titulo = QStringLiteral("DETALLE PRESTAMO");
    rep.pagina = ConfiguracionPagina::carta();
    const double ancho = rep.pagina.areaImpresion().width();

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 22);
    enc.etiqueta(0, 0, ancho, 6, QStringLiteral("DETALLE PRESTAMO")).centrado().negrita().tamano(12);
    enc.etiqueta(ancho - 50, 0, 16, 4.5, QStringLiteral("Fecha.:"));
    enc.fecha(ancho - 34, 0, 34, 4.5);
    enc.etiqueta(ancho - 50, 5, 16, 4.5, QStringLiteral("Pagina.:"));
    enc.pagina(ancho - 34, 5, 34, 4.5);
    enc.etiqueta(0, 10, 24, 4.5, QStringLiteral("Razón Social:")).negrita();
    enc.etiqueta(24, 10, 120, 4.5, estado::Empresa.NombreEmpresa);
    enc.etiqueta(0, 15, 24, 4.5, QStringLiteral("R.U.T.:")).negrita();
    enc.etiqueta(24, 15, 60, 4.5, RutConGuion(estado::Empresa.RutEmpresa));

    Banda &cols = rep.banda(TipoBanda::EncabezadoColumnas, 18);
    cols.etiqueta(0, 0, 120, 4.5, prestamo.PER_NOMBRE).negrita();
    cols.etiqueta(0, 5, 24, 4.5, QStringLiteral("N° Prestamo"));
    cols.etiqueta(24, 5, 20, 4.5, QString::number(prestamo.PRE_NUMERO));
    cols.etiqueta(60, 5, 30, 4.5, QStringLiteral("Monto Prestamo.:"));
    cols.campo(QStringLiteral("monto"), 90, 5, 30, 4.5).derecha().mascara(QStringLiteral(",0"));
    // The loan amount is the same on every page, so it is set once on the column header band and
    // not per row.
    cols[QStringLiteral("monto")] = double(prestamo.PRE_MONTO);
    cols.etiqueta(0, 11, 25, 4.5, QStringLiteral("N° Cuota"));
    cols.etiqueta(30, 11, 30, 4.5, QStringLiteral("Periodo Pago"));
    cols.etiqueta(65, 11, 30, 4.5, QStringLiteral("Monto Cuota")).derecha();
    cols.etiqueta(105, 11, 20, 4.5, QStringLiteral("Pagada"));
    // The rule is 130 mm long, just past the last column, which ends at 105 + 20 = 125 mm.
    cols.linea(0, 16.5, 130, 16.5);

    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("cuota"), 0, 0, 25, 4);
    det.campo(QStringLiteral("periodo"), 30, 0, 30, 4);
    det.campo(QStringLiteral("monto"), 65, 0, 30, 4).derecha().mascara(QStringLiteral(",0"));
    det.campo(QStringLiteral("pagada"), 105, 0, 20, 4);

    Banda &res = rep.banda(TipoBanda::Resumen, 12);
    res.linea(0, 0.5, 130, 0.5);
    res.etiqueta(30, 2, 30, 4.5, QStringLiteral("Total Pagado.:"));
    res.campo(QStringLiteral("pagado"), 65, 2, 30, 4.5).derecha().mascara(QStringLiteral(",0"));
    res.etiqueta(30, 7, 30, 4.5, QStringLiteral("Total Impago.:"));
    res.campo(QStringLiteral("impago"), 65, 7, 30, 4.5).derecha().mascara(QStringLiteral(",0"));
    // The summary values are fixed before generation; the loop below changes only the detail band.
    res[QStringLiteral("pagado")] = totales.pagado;
    res[QStringLiteral("impago")] = totales.impago;

    GeneradorReporte gen(rep);
    for (const CuotaPrestamo &c : cuotas) {
        det[QStringLiteral("cuota")] = c.DET_CUOTA;
        det[QStringLiteral("periodo")] = c.DET_FECHA;
        det[QStringLiteral("monto")] = double(c.DET_MONTO);
        det[QStringLiteral("pagada")] = c.DET_PAGADO;
        gen.imprime(det);
    }
    return gen.termina();
}

// The row values must follow the order of the titles. Texts are cut with left() to 10, 45, 10, 40
// and 1 characters. The loan date becomes dd/MM/yyyy text, and the amount is a double.
TablaHoja HojaPrestamos(const QList<Prestamo> &prestamos)
{
    TablaHoja t;
    t.hoja = QStringLiteral("Prestamos");
    t.titulos = {QStringLiteral("Rut"),           QStringLiteral("Nombre"),       QStringLiteral("N° Prestamo"),
                 QStringLiteral("Monto"),         QStringLiteral("N° Cuotas"),    QStringLiteral("Fecha Prestamo"),
                 QStringLiteral("Primer Vcto."),  QStringLiteral("Cuotas Pagadas"), QStringLiteral("Glosa"),
                 QStringLiteral("Caja")};
    for (const Prestamo &p : prestamos)
        t.filas.append({p.PER_NUMRUT.left(10), p.PER_NOMBRE.left(45), p.PRE_NUMERO, double(p.PRE_MONTO),
                        p.PRE_CUOTAS, p.PRE_FECHA.toString(QStringLiteral("dd/MM/yyyy")), p.PRE_DESDE.left(10),
                        p.PRE_PAGADO, p.PRE_GLOSA.left(40), p.PRE_CAJA.left(1)});
    return t;
}

void EscribeTablaHoja(const QString &ruta, const TablaHoja &tabla)
{
    hoja::LibroHoja libro(ruta);
    const int h = libro.agregaHoja(tabla.hoja);
    // The titles fill row 0 in bold. Each column is at least 12 wide, or the title length plus 2
    // if longer: "Cuotas Pagadas" (14 characters) gives 16, and "Rut" gives 12.
    for (int c = 0; c < tabla.titulos.size(); ++c) {
        libro.escribeTexto(h, 0, c, tabla.titulos.at(c), true);
        libro.anchoColumna(h, c, qMax<qsizetype>(12, tabla.titulos.at(c).size() + 2));
    }
    // Data rows start at 1, under the titles, in the table's order.
    int f = 1;
    for (const QVariantList &fila : tabla.filas) {
        for (int c = 0; c < fila.size(); ++c) {
            const QVariant &v = fila.at(c);
            if (v.typeId() == QMetaType::QString)
                libro.escribeTexto(h, f, c, v.toString());
            else
                libro.escribeNumero(h, f, c, v.toDouble());
        }
        ++f;
    }
    // Called after every cell has been written.
    libro.cierra();
}
