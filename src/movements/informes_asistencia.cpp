/*
 * Turns a DefinicionInforme into a letter-size document. InformeLista builds the header,
 * column-title, detail and summary bands, then prints the detail band once per row through a
 * GeneradorReporte. The helper functions make TextoInforme values that carry, beside the printed
 * text, the number and the mask or spreadsheet format a workbook copy of the report uses.
 */
#include "movements/informes_asistencia.h"

#include "core/estado.h"
#include "core/textos.h"
#include "movements/atrasos.h"
#include "movements/entrada_movimiento_logica.h"
#include "platform/report/reporte.h"

using namespace reporte;

namespace movimientos {

TextoInforme conMascara(double valor, const QString &mascara)
{
    // The text and the stored value come from the same number and mask.
    return {FormatoNumero().formatea(valor, mascara), valor, mascara};
}

// The mask "0.######" keeps up to six decimals for the workbook.
TextoInforme decimalCorto(double valor) { return {FormaDecimalCorta(valor), valor, QStringLiteral("0.######")}; }

TextoInforme textoHorasMinutos(double valor)
{
    const QString mascara = QStringLiteral(",0.00");
    const FormatoNumero formato;
    // The time of what is printed, to the minute.
    const long long minutos = TotalMinutos({formato.valorImpreso(valor, mascara)});
    // The printed value is the one converted, not the raw one. A value printed as "1.30" is 90
    // minutes, stored as 90/1440 of a day. The mask stays empty, so InformeLista takes the
    // cifraHoja path.
    TextoInforme t(formato.formatea(valor, mascara), double(minutos) / (24 * 60), QString());
    t.formatoHoja = QStringLiteral("[h]:mm");
    return t;
}

DocumentoPreparado InformeLista(const DefinicionInforme &d)
{
    Reporte rep;
    rep.titulo = d.nombreDocumento;
    rep.pagina = ConfiguracionPagina::carta();
    const double ancho = rep.pagina.areaImpresion().width();

    // Height is 24 mm, 30 with a subtitle, plus 5 with an address: a detail report with an address
    // is 35. The subtitle takes 6 mm from y=14, and each company line takes 5.
    const double altoEncabezado = (d.subtitulo.isEmpty() ? 24 : 30) + (d.conDireccion ? 5 : 0);
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, altoEncabezado);
    enc.etiqueta(0, 0, 20, 4, d.etiquetaFecha);
    enc.fecha(20, 0, 30, 4);
    enc.etiqueta(ancho - 40, 0, 20, 4, d.etiquetaPagina).derecha();
    enc.pagina(ancho - 20, 0, 20, 4);
    enc.etiqueta(0, 6, ancho, 7, d.titulo).centrado().negrita().tamano(12);
    double y = 14;
    if (!d.subtitulo.isEmpty()) {
        enc.etiqueta(0, y, ancho, 5, d.subtitulo).centrado().negrita();
        y += 6;
    }
    enc.etiqueta(0, y, 28, 4, QStringLiteral("Razón Social:"));
    enc.etiqueta(28, y, 120, 4, estado::Empresa.NombreEmpresa);
    y += 5;
    enc.etiqueta(0, y, 28, 4, QStringLiteral("R.U.T.:"));
    enc.etiqueta(28, y, 60, 4, RutConGuion(estado::Empresa.RutEmpresa));
    if (d.conDireccion) {
        y += 5;
        enc.etiqueta(0, y, 28, 4, QStringLiteral("Dirección:"));
        enc.etiqueta(28, y, 120, 4, estado::Empresa.Direccion);
    }

    Banda &cols = rep.banda(TipoBanda::EncabezadoColumnas, 7);
    for (const ColumnaInforme &c : d.columnas) {
        Elemento &e = cols.etiqueta(c.x, 1, c.ancho, 4, c.titulo).negrita();
        if (c.derecha)
            e.derecha();
    }
    cols.linea(0, 6, ancho, 6);

    // Rows are 5 mm, or 8 mm with a signature line. In that case the fields drop to y=3, and a
    // line under the last column sits at y=7.
    Banda &det = rep.banda(TipoBanda::Detalle, d.lineaFirma ? 8 : 5);
    for (int i = 0; i < d.columnas.size(); ++i) {
        const ColumnaInforme &c = d.columnas[i];
        // Fields are named c0, c1, … by column index; the row loop fills them by the same names.
        Elemento &e = det.campo(QStringLiteral("c%1").arg(i), c.x, d.lineaFirma ? 3 : 0.5, c.ancho, 4);
        if (c.derecha)
            e.derecha();
    }
    if (d.lineaFirma && !d.columnas.isEmpty()) {
        const ColumnaInforme &u = d.columnas.last();
        det.linea(u.x, 7, u.x + u.ancho, 7);
    }

    Banda &res = rep.banda(TipoBanda::Resumen, 8);
    res.linea(0, 0.5, ancho, 0.5);
    if (!d.columnas.isEmpty())
        res.etiqueta(d.columnas[0].x, 2, d.columnas[0].ancho, 4, d.etiquetaResumen).negrita();
    // Summary text i goes under column i+1 because column 0 holds the caption. Texts beyond the
    // last column are dropped.
    for (int i = 0; i < d.resumen.size() && i + 1 < d.columnas.size(); ++i) {
        const ColumnaInforme &c = d.columnas[i + 1];
        Elemento &e = res.etiqueta(c.x, 2, c.ancho, 4, d.resumen[i].texto).negrita();
        // A spreadsheet format takes precedence over the mask when a value has both.
        if (d.resumen[i].valor && !d.resumen[i].formatoHoja.isEmpty())
            e.cifraHoja(*d.resumen[i].valor, d.resumen[i].formatoHoja);
        else if (d.resumen[i].valor)
            e.cifra(*d.resumen[i].valor, d.resumen[i].mascara);
        if (c.derecha)
            e.derecha();
    }

    GeneradorReporte gen(rep);
    for (const FilaInforme &fila : d.filas) {
        for (int i = 0; i < d.columnas.size(); ++i) {
            // value(i) gives an empty TextoInforme for a row shorter than the columns, so a
            // missing cell prints blank.
            const TextoInforme t = fila.value(i);
            Elemento &e = det[QStringLiteral("c%1").arg(i)] = t.texto;
            if (t.valor && !t.formatoHoja.isEmpty())
                e.cifraHoja(*t.valor, t.formatoHoja);
            else if (t.valor)
                e.cifra(*t.valor, t.mascara);
        }
        // Each row rewrites the same detail band's fields and prints it; termina closes the
        // document after the last row.
        gen.imprime(det);
    }
    return gen.termina();
}

} // namespace movimientos
