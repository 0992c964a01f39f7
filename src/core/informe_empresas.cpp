#include "core/informe_empresas.h"

#include "platform/report/reporte.h"
#include "platform/sheet/libro_hoja.h"

namespace {

struct ColumnaInforme {
    const char *titulo;
    double ancho;  // mm
};

// Column header and detail share these widths, left to right.
const ColumnaInforme ColumnasInforme[] = {
    {"Código", 9},   {"Rut", 18},  {"Nombre", 38}, {"Dirección", 38},        {"Comúna", 18},           {"Ciudad", 18},
    {"Fono", 16},    {"Fax", 16},  {"Giro", 24},   {"Código Actividad", 14}, {"Representante Legal", 30},
    {"Rutrepresentante", 18},
};

struct ColumnaHoja {
    const char *titulo;
    int ancho;  // characters
};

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

    Banda &cols = rep.banda(TipoBanda::EncabezadoColumnas, 6);
    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    double x = 0;
    int i = 0;
    for (const ColumnaInforme &c : ColumnasInforme) {
        cols.etiqueta(x, 0, c.ancho - 1, 5, QString::fromUtf8(c.titulo)).tamano(7).negrita().ajusta();
        det.campo(QStringLiteral("c%1").arg(i++), x, 0, c.ancho - 1, 4).tamano(7);
        x += c.ancho;
    }
    cols.linea(0, 5.8, ancho, 5.8);

    GeneradorReporte gen(rep);
    for (const FilaEmpresa &f : LeeEmpresas(QStringLiteral("EMP_CODIGO"), QStringLiteral("ASC"))) {
        const QStringList valores = valoresInforme(f);
        for (int c = 0; c < valores.size(); ++c)
            det[QStringLiteral("c%1").arg(c)] = valores.at(c).trimmed();
        gen.imprime(det);
    }
    return gen.termina();
}

bool ExportaEmpresas(const QString &ruta, const QList<FilaEmpresa> &filas)
{
    hoja::LibroHoja libro(ruta);
    const int h = libro.agregaHoja(QStringLiteral("Empresas"));
    int c = 0;
    for (const ColumnaHoja &col : ColumnasHoja) {
        const QString titulo = QString::fromUtf8(col.titulo);
        libro.escribeTexto(h, 0, c, titulo, true);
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
    return libro.cierra();
}
