/*
 * Builds the drawing pieces the contribution forms share: company values trimmed and in capitals,
 * shaded section titles, caption-value pairs and an annex's employer line. The annexed-sheet count
 * is drawn as a page field whose text starts with a private mark. After layout,
 * ResuelveHojasAnexas finds each field that starts with that mark and writes the page count less
 * one into it. So a form that calls hojasAnexas must pass its prepared document through
 * ResuelveHojasAnexas, or the field keeps the engine's page count.
 */
#include "contribution_forms/formato_planillas.h"

#include "core/textos.h"
#include "platform/report/fuentes.h"

namespace planillas {

namespace {
// The page field's pattern: the engine puts the page count after the mark.
const QString MarcaHojas = QStringLiteral("\x01HOJAS\x01");
}

// The RUT goes through RutConGuion; every other value is trimmed and upper-cased, so the forms
// print it in capitals whatever the stored case.
EmpresaPlanilla::EmpresaPlanilla(const DatosEmpresaActiva &e)
    : nombre(e.NombreEmpresa.trimmed().toUpper()), rut(RutConGuion(e.RutEmpresa)),
      codActividad(e.CodActividad.trimmed().toUpper()), direccion(e.Direccion.trimmed().toUpper()),
      comuna(e.Comuna.trimmed().toUpper()), ciudad(e.Ciudad.trimmed().toUpper()), region(e.Region.trimmed().toUpper()),
      telefono(e.Telefono.trimmed().toUpper()), repLegal(e.RepLegal.trimmed().toUpper()),
      rutRepLegal(e.RutRepLegal.trimmed().toUpper())
{
}

QString NombreMesPeriodo(const RPeriodo &periodo)
{
    return NombreMes(periodo.Mes) + QStringLiteral(" de ") + periodo.Ano;
}

void DibujoPlanilla::seccion(double x, double y, double ancho, const QString &t)
{
    // A grey strip five units high, with the bold title inset one unit from each side and half a
    // unit from the top.
    b.rectangulo(x, y, ancho, 5).relleno(QColor(230, 230, 230));
    b.etiqueta(x + 1, y + 0.5, ancho - 2, 4, t).negrita();
}

reporte::Elemento &DibujoPlanilla::texto(double x, double y, double ancho, const QString &t)
{
    return b.etiqueta(x, y, ancho, 4, t).tamano(7);
}

void DibujoPlanilla::par(double x, double y, double anchoTexto, double anchoValor, const QString &t, const QString &valor)
{
    b.etiqueta(x, y, anchoTexto, 4, t).tamano(7);
    b.etiqueta(x + anchoTexto, y, anchoValor, 4, valor).negrita();
}

void DibujoPlanilla::hojasAnexas(double x, double y, double ancho)
{
    b.pagina(x, y, ancho, 4, MarcaHojas + QStringLiteral("{paginas}")).negrita();
}

void ResuelveHojasAnexas(reporte::DocumentoPreparado &doc)
{
    // The first page is the form itself, so a three-page document reports 2 annexed sheets.
    const int anexas = doc.cantidadPaginas() - 1;
    for (reporte::PaginaPreparada &p : doc.paginas)
        for (reporte::ElementoPagina &e : p.elementos)
            if (e.texto.startsWith(MarcaHojas)) {
                // The count of annexed sheets, not of pages: no renumbering
                // of the document may write the page count over it.
                e.texto = QString::number(anexas);
                // Without this reset, the engine's page field would still be linked to the element
                // and could write the page count back over the number just set.
                e.campoPagina.reset();
            }
}

void EmpleadorDelAnexo(reporte::Banda &cab, const EmpresaPlanilla &emp, double ancho)
{
    const auto rotulo = [&cab](double x, const QString &texto) {
        // The caption's box starts at zero width and is then sized to its measured text plus 0.5,
        // so the value can start right after the colon.
        reporte::Elemento &e = cab.etiqueta(x, 0, 0, 5, texto).negrita().tamano(10);
        e.caja.setWidth(mideTexto(texto, e.fuente).width() + 0.5);
        // The next x is one unit past the caption. For example, a caption measured 30 wide at x =
        // 0 gives a 30.5-unit box, and the value starts at 31.5.
        return x + e.caja.width() + 1;
    };
    const double xNombre = rotulo(0, QStringLiteral("NOMBRE EMPLEADOR :"));
    // The name ends at x = 163, two units before the RUT caption starts at 165, so a long name
    // cannot run under it.
    cab.etiqueta(xNombre, 0, 163 - xNombre, 5, emp.nombre).negrita().tamano(10);
    const double xRut = rotulo(165, QStringLiteral("RUT EMPLEADOR :"));
    cab.etiqueta(xRut, 0, ancho - xRut, 5, emp.rut).negrita().tamano(10);
}

reporte::Elemento &NombreEntero(reporte::Elemento &e)
{
    return e.entero(6).crece();
}

} // namespace planillas
