/*
 * Builds the company list twice: as a landscape letter report and as a spreadsheet.
 * InformeEmpresas reads every company, trims each value into a row ordered like ColumnasInforme,
 * and gets column widths from anchosColumnas for the printable width. It then lays out a page
 * header, a title band and a detail band whose fields c0, c1 and so on are filled and printed once
 * per row. ExportaEmpresas uses the separate ColumnasHoja table: bold titles go on row 0, then one
 * row per company from row 1. valoresInforme and valoresHoja must list their values in the same
 * order as their column tables.
 */
#include "core/informe_empresas.h"

#include "platform/report/fuentes.h"
#include "platform/report/reporte.h"
#include "platform/sheet/libro_hoja.h"

#include <iterator>

namespace {

struct ColumnaInforme {
    const char *titulo;
    bool cede;  // a long text column that gives up width when the page is short
};

// Column header and detail share the widths, left to right.
const ColumnaInforme ColumnasInforme[] = {
    {"Código", false}, {"Rut", false},  {"Nombre", true}, {"Dirección", true},        {"Comúna", true},
    {"Ciudad", true},  {"Fono", false}, {"Fax", false},   {"Giro", true},             {"Código Actividad", false},
    {"Representante Legal", true},      {"Rutrepresentante", false},
};
// Twelve entries; it also bounds the loops over the detail fields and over each row's values.
constexpr int CantidadColumnas = int(std::size(ColumnasInforme));
constexpr double Separacion = 1.5;  // mm between columns
constexpr double PuntosTexto = 7;

// The widths that fit the page: every title shows whole (on two lines at
// most, never cut inside a word), short columns as wide as their longest
// value, and the long text columns share what is left of the page.
QList<double> anchosColumnas(const QList<QStringList> &filas, double anchoPagina)
{
    reporte::Fuente titulo;
    titulo.puntos = PuntosTexto;
    titulo.negrita = true;
    reporte::Fuente texto;
    texto.puntos = PuntosTexto;
    QList<double> minimo, deseado;
    for (int c = 0; c < CantidadColumnas; ++c) {
        // The widest single word of the title is the least width, so a title can wrap at its
        // spaces without a word being cut.
        double palabra = 0;
        for (const QString &p : QString::fromUtf8(ColumnasInforme[c].titulo).split(QLatin1Char(' ')))
            palabra = qMax(palabra, reporte::mideTexto(p, titulo).width());
        double contenido = 0;
        for (const QStringList &f : filas)
            contenido = qMax(contenido, reporte::mideTexto(f.value(c), texto).width());
        // Both widths include Separacion, so the sums below are compared with the page as is.
        minimo << palabra + Separacion;
        deseado << qMax(palabra, contenido) + Separacion;
    }
    double total = 0;
    for (double d : deseado)
        total += d;
    if (total <= anchoPagina) {
        // The spare width goes to the long columns, so the page is filled.
        QList<double> anchos = deseado;
        int cedentes = 0;
        for (const ColumnaInforme &c : ColumnasInforme)
            cedentes += c.cede ? 1 : 0;
        for (int c = 0; c < CantidadColumnas; ++c)
            if (ColumnasInforme[c].cede)
                anchos[c] += (anchoPagina - total) / cedentes;
        return anchos;
    }
    // Too wide: the long columns shrink, in proportion to what they would
    // give up, but never below their titles.
    double fijo = 0, cedible = 0;
    // fijo is the non-yielding columns at their full width plus the yielding ones at their title
    // minimum; cedible is all the width the yielding columns could give up.
    for (int c = 0; c < CantidadColumnas; ++c) {
        if (ColumnasInforme[c].cede) {
            fijo += minimo[c];
            cedible += deseado[c] - minimo[c];
        } else {
            fijo += deseado[c];
        }
    }
    // Example: with sobra 40 and cedible 80, each yielding column keeps its minimum plus half of
    // its own slack. When cedible is 0, every desired width already equals its minimum.
    const double sobra = qMax(0.0, anchoPagina - fijo);
    QList<double> anchos;
    for (int c = 0; c < CantidadColumnas; ++c)
        anchos << (ColumnasInforme[c].cede && cedible > 0 ? minimo[c] + (deseado[c] - minimo[c]) * sobra / cedible
                                                           : deseado[c]);
    // Even the titles do not fit: everything in proportion.
    double suma = 0;
    for (double a : anchos)
        suma += a;
    // Reached when fijo alone exceeds the page and sobra was clamped to 0. Example: suma 300 on a
    // 250 mm page scales every column by 250/300, so titles may then be cut.
    if (suma > anchoPagina)
        for (double &a : anchos)
            a *= anchoPagina / suma;
    return anchos;
}

struct ColumnaHoja {
    const char *titulo;
    int ancho;  // characters
};

// Widths count characters; the export also cuts each value to its column's width.
const ColumnaHoja ColumnasHoja[] = {
    {"Codigo", 3},      {"R.U.T.", 10},    {"Razon_Social", 45}, {"Direccion", 60},         {"Comuna", 20},
    {"Ciudad", 20},     {"Region", 15},    {"Telefono", 15},     {"Fax", 15},               {"Actividad", 40},
    {"Cod_Actividad", 10}, {"Rut_Representante", 10}, {"Nombre_Repre", 30},
};

QStringList valoresHoja(const FilaEmpresa &f)
{
    return {f.Codigo, f.NumRut, f.Nombre, f.Direcc, f.Comuna, f.Ciudad, f.Region,
            f.NumTel, f.NumFax, f.Activi, f.ActEco, f.RutRep, f.NomRep};
}

QStringList valoresInforme(const FilaEmpresa &f)
{
    return {f.Codigo, f.NumRut, f.Nombre, f.Direcc, f.Comuna, f.Ciudad,
            f.NumTel, f.NumFax, f.Activi, f.ActEco, f.NomRep, f.RutRep};
}

} // namespace

reporte::DocumentoPreparado InformeEmpresas(const QDate &fecha)
{
    using namespace reporte;
    Reporte rep;
    rep.titulo = QStringLiteral("EMPRESAS");
    rep.pagina = ConfiguracionPagina::carta(Orientacion::Horizontal);
    rep.fecha = fecha;
    const double ancho = rep.pagina.areaImpresion().width();

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 12);
    enc.etiqueta(0, 0, ancho, 7, QStringLiteral("EMPRESAS")).tamano(12).negrita().centrado();
    enc.etiqueta(ancho - 45, 0, 12, 5, QStringLiteral("Fecha ")).tamano(8);
    enc.fecha(ancho - 33, 0, 33, 5).tamano(8);
    enc.etiqueta(ancho - 45, 5, 12, 5, QStringLiteral("Pagina ")).tamano(8);
    enc.pagina(ancho - 33, 5, 33, 5).tamano(8);

    QList<QStringList> filas;
    for (const FilaEmpresa &f : LeeEmpresas(QStringLiteral("EMP_CODIGO"), QStringLiteral("ASC"))) {
        QStringList valores = valoresInforme(f);
        for (QString &v : valores)
            v = v.trimmed();
        filas << valores;
    }
    const QList<double> anchos = anchosColumnas(filas, ancho);

    // Two lines of titles: "Código Actividad" and "Representante Legal" wrap.
    Banda &cols = rep.banda(TipoBanda::EncabezadoColumnas, 8.5);
    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    double x = 0;
    for (int c = 0; c < CantidadColumnas; ++c) {
        // The separation is left as a blank gap on the right of each column.
        const double w = anchos.at(c) - Separacion;
        cols.etiqueta(x, 0, w, 8, QString::fromUtf8(ColumnasInforme[c].titulo)).tamano(PuntosTexto).negrita().ajusta();
        // These field names must match the ones filled for each row below.
        det.campo(QStringLiteral("c%1").arg(c), x, 0, w, 4).tamano(PuntosTexto);
        x += anchos.at(c);
    }
    cols.linea(0, 8.3, ancho, 8.3);

    GeneradorReporte gen(rep);
    for (const QStringList &valores : filas) {
        for (int c = 0; c < valores.size(); ++c)
            det[QStringLiteral("c%1").arg(c)] = valores.at(c);
        gen.imprime(det);
    }
    return gen.termina();
}

void ExportaEmpresas(const QString &ruta, const QList<FilaEmpresa> &filas)
{
    hoja::LibroHoja libro(ruta);
    const int h = libro.agregaHoja(QStringLiteral("Empresas"));
    int c = 0;
    for (const ColumnaHoja &col : ColumnasHoja) {
        const QString titulo = QString::fromUtf8(col.titulo);
        libro.escribeTexto(h, 0, c, titulo, true);
        // A column is at least as wide as its title, plus one character.
        libro.anchoColumna(h, c, qMax(col.ancho, int(titulo.size())) + 1);
        ++c;
    }
    int fila = 1;
    for (const FilaEmpresa &f : filas) {
        const QStringList valores = valoresHoja(f);
        for (int v = 0; v < valores.size(); ++v)
            libro.escribeTexto(h, fila, v, valores.at(v).trimmed().left(ColumnasHoja[v].ancho));
        ++fila;
    }
    libro.cierra();
}
