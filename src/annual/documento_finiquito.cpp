/*
 * Builds the settlement document of one worker and the landscape list of settlements.
 * ArmaTextosFiniquito loads the active company into the shared `estado::Empresa`, reads the
 * worker's row in the working month's `personal` table, and works out the final pay, the total,
 * the sum paid and what the worker owes. It then fills each paragraph of the company's template
 * with its values and splits the result into printed lines. DocumentoFiniquito lays those lines
 * out on a letter page and adds the signatures and notes; ReporteFiniquitos prints one row per
 * settlement with the same paid and owed split.
 */
#include "annual/documento_finiquito.h"

#include "annual/plantilla_finiquito.h"
#include "core/carpetas.h"
#include "core/consultas_datos.h"
#include "core/estado.h"
#include "core/monto_palabras.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/report/formato_numero.h"
#include "platform/report/reporte.h"

#include <algorithm>

using namespace reporte;

namespace finiquitos {

// The three parts are trimmed and joined by single spaces, so an empty part still leaves its
// space: "José", "Peña", "" gives "JOSE PEÑA " with a trailing blank. Only lowercase accented
// vowels lose their accent here; the rest is left to `toUpper`.
QString NombreFiniquito(const QString &nombres, const QString &paterno, const QString &materno)
{
    QString t = nombres.trimmed() + QLatin1Char(' ') + paterno.trimmed() + QLatin1Char(' ') + materno.trimmed();
    const QPair<QString, QString> cambios[] = {{QStringLiteral("ñ"), QStringLiteral("Ñ")}, {QStringLiteral("á"), QStringLiteral("a")},
                                               {QStringLiteral("é"), QStringLiteral("e")}, {QStringLiteral("í"), QStringLiteral("i")},
                                               {QStringLiteral("ó"), QStringLiteral("o")}, {QStringLiteral("ú"), QStringLiteral("u")}};
    for (const auto &c : cambios)
        t = ReemplazaCaracter(t, c.first, c.second);
    return t.toUpper();
}

// Grouped by `FormatoChileno` and padded on the left with spaces to 12 characters, so the amounts
// of the item lines end in the same column.
QString Monto12(long long monto)
{
    return RellenaIzquierda(FormatoChileno().formatea(double(monto), QStringLiteral("###,###,###")), QStringLiteral(" "), 12);
}

// Zero or negative amounts give an empty line; a negative final pay reaches here already negated,
// with " $-" as its sign. The label is padded with dots to 70 characters, then comes the
// 3-character sign and the 12-character amount.
QString LineaItem(const QString &etiqueta, const QString &signo, long long monto)
{
    if (monto <= 0)
        return {};
    return RellenaDerecha(etiqueta, QStringLiteral("."), 70) + signo + Monto12(monto);
}

// The sum paid is never negative after ArmaTextosFiniquito clamps it, so only 0 falls to "cero".
QString PalabrasPagoFiniquito(long long pagado)
{
    return pagado > 0 ? MontoEnPalabrasEscritas(double(pagado)) : QStringLiteral("cero");
}

QString LineaDeudaFiniquito(const QString &nombre, long long adeuda)
{
    // The amount is trimmed because Monto12's padding would leave blanks inside the sentence.
    return QStringLiteral("Don(a) ") + nombre + QStringLiteral(" adeuda al empleador la suma de $ ") + Monto12(adeuda).trimmed()
        + QStringLiteral(" (") + MontoEnPalabrasEscritas(double(adeuda))
        + QStringLiteral("), saldo en su contra de la liquidación señalada en el numerando SEGUNDO.");
}

TextosFiniquito ArmaTextosFiniquito(const Finiquito &f, long long liquidoTipeado, const QDate &hoy)
{
    // Must run before the next line, which reads the company's data by reference from the shared
    // state this call fills.
    CargaDatosEmpresa(estado::CodEmpresa);
    const DatosEmpresaActiva &emp = estado::Empresa;
    db::Consulta p(CarpetaMes(), QStringLiteral("select * from personal where PER_NUMRUT = :rut"));
    p.param(QStringLiteral("rut"), f.rut).abre();
    const QString nombre = NombreFiniquito(p.texto(QStringLiteral("PER_NOMBRE")), p.texto(QStringLiteral("PER_APEPAT")),
                                           p.texto(QStringLiteral("PER_APEMAT")));
    // When no `personal` row matches, the settlement's own RUT is printed.
    const QString rut = p.eof() ? f.rut : p.texto(QStringLiteral("PER_NUMRUT")).trimmed();
    const QString direccion = p.texto(QStringLiteral("PER_DIRECC")).trimmed();
    const QString comuna = p.texto(QStringLiteral("PER_COMUNA")).trimmed();

    TextosFiniquito t;
    // A final pay typed or stored as negative (the deductions exceed the
    // days worked) is the clerk's figure as well; only 0 asks for it.
    t.liquido = liquidoTipeado != 0 ? liquidoTipeado : LiquidoFinalFiniquito(f.rut, f.fecha);
    // A copy is taken so that the total uses the chosen final pay, not the one stored in `f`.
    Finiquito conLiquido = f;
    conLiquido.liquidoSueldo = t.liquido;
    t.total = TotalFiniquito(conLiquido);
    // The employer never pays a negative sum: he pays 0, and what the lines
    // leave against the worker is printed as his debt.
    t.pagado = std::max(0LL, t.total);
    // For example, a total of -15000 gives 0 paid and 15000 owed; a total of 20000 gives 20000
    // paid and nothing owed.
    t.adeuda = t.total < 0 ? -t.total : 0;

    auto mes = [](const QDate &d) { return NombreMes(QString::number(d.month())); };
    // The order of these eight lines is the order of their slots in the second paragraph.
    QStringList items = {
        t.liquido < 0 ? LineaItem(QStringLiteral("-. LIQUIDACIÓN DE SUELDO"), QStringLiteral(" $-"), -t.liquido)
                      : LineaItem(QStringLiteral("-. LIQUIDACIÓN DE SUELDO"), QStringLiteral(" $ "), t.liquido),
        LineaItem(QStringLiteral("-. VACACIONES PROPORCIONALES"), QStringLiteral(" $ "), f.vacaciones),
        LineaItem(QStringLiteral("-. INDEMNIZACIÓN POR AÑOS DE SERVICIOS"), QStringLiteral(" $ "), f.indemnizacion),
        LineaItem(QStringLiteral("-. ") + f.textoRegalias1.toUpper(), QStringLiteral(" $ "), f.regalias1),
        LineaItem(QStringLiteral("-. ") + f.textoRegalias2.toUpper(), QStringLiteral(" $ "), f.regalias2),
        LineaItem(QStringLiteral("-. ") + f.textoDescuento1.toUpper(), QStringLiteral(" $-"), f.descuento1),
        LineaItem(QStringLiteral("-. ") + f.textoDescuento2.toUpper(), QStringLiteral(" $-"), f.descuento2),
        LineaItem(QStringLiteral("-. ") + f.textoPrestamo.toUpper(), QStringLiteral(" $-"), f.prestamo),
    };
    // The lines then add up to the sum received: the debt brings them to 0.
    if (t.adeuda > 0) {
        const QString deuda = LineaItem(QStringLiteral("-. SALDO QUE ADEUDA EL TRABAJADOR"), QStringLiteral(" $ "), t.adeuda);
        // The debt joins the last slot after a line break, so the paragraph still gets the same
        // number of values.
        items.last() = items.last().isEmpty() ? deuda : items.last() + QLatin1Char('\n') + deuda;
    }
    // Monto12 leaves 0 blank.
    const QString pagado = t.pagado > 0 ? Monto12(t.pagado) : RellenaIzquierda(QStringLiteral("0"), QStringLiteral(" "), 12);
    // The second paragraph's values are the name, the company, the sum paid, the eight item lines
    // and the name again: twelve in all.
    QList<ValorRanura> segundo = {nombre, emp.NombreEmpresa, pagado};
    for (const QString &i : items)
        segundo << i;
    segundo << nombre;
    // Row i fills paragraph i, so there must be a row, and a template paragraph, for each name in
    // `NombresParrafos()`.
    const QList<QList<ValorRanura>> valores = {
        {emp.Ciudad, (long long)hoy.day(), mes(hoy), (long long)hoy.year(), emp.NombreEmpresa, RutConGuion(emp.RutEmpresa), emp.RepLegal,
         emp.RutRepLegal, emp.Direccion, emp.Comuna, emp.Ciudad, nombre, rut, direccion, comuna},
        {(long long)f.fechaContrato.day(), mes(f.fechaContrato), (long long)f.fechaContrato.year(), (long long)f.fecha.day(),
         mes(f.fecha), (long long)f.fecha.year(), f.causa, f.articulo},
        segundo,
        {nombre, pagado + QStringLiteral(" (") + PalabrasPagoFiniquito(t.pagado) + QLatin1Char(')')},
        {nombre, emp.NombreEmpresa, nombre, emp.NombreEmpresa},
        {nombre, emp.NombreEmpresa},
        {nombre},
    };
    const QStringList plantilla = LeePlantilla(CarpetaEmpresa());
    // Each paragraph is checked before it is filled. The first one that fails throws, and no texts
    // are returned.
    for (int i = 0; i < NombresParrafos().size(); ++i) {
        const QString error = ValidaParrafo(i, plantilla[i]);
        if (!error.isEmpty())
            throw ErrorPlantillaFiniquito(error + QStringLiteral(" Corríjalo en el Finiquito Tipo."));
        QString texto = LlenaParrafo(plantilla[i], valores[i]);
        // Beside the payment of 0, what the worker owes.
        if (i == 3 && t.adeuda > 0)
            texto += QLatin1Char('\n') + LineaDeudaFiniquito(nombre, t.adeuda);
        // Paragraphs are separated by a blank line. The first one prints without its name.
        if (i > 0)
            t.bloque << QString();
        t.bloque << (i > 0 ? NombresParrafos()[i] + QStringLiteral(": ") : QString()) + texto;
    }
    // One printed line per line break of the filled paragraphs.
    t.bloque = t.bloque.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
    t.firmaTrabajador = {QStringLiteral("Firma Trabajador "), nombre, rut};
    // The company name is cut to 35 characters to fit its 80 mm signature label.
    t.firmaEmpleador = {QStringLiteral("Firma Empleador "), emp.NombreEmpresa.left(35), RutConGuion(emp.RutEmpresa)};
    return t;
}

DocumentoPreparado DocumentoFiniquito(const Finiquito &f, long long liquidoTipeado, const QDate &hoy)
{
    const TextosFiniquito t = ArmaTextosFiniquito(f, liquidoTipeado, hoy);
    QString actividad;
    // `actividad` is filled by this call and printed after "Cód.Actividad #".
    ActividadEconomica(estado::CodEmpresa, actividad);
    Reporte rep;
    rep.titulo = QStringLiteral("Finiquito de Trabajo");
    rep.pagina = ConfiguracionPagina::carta();
    rep.formato = FormatoChileno();
    rep.pagina.margenes = {10, 10, 10, 10};
    const double ancho = rep.pagina.areaImpresion().width();

    Banda &cab = rep.banda(TipoBanda::Titulo, 12);
    cab.etiqueta(0, 0, ancho, 7, QStringLiteral("FINIQUITO DE TRABAJO")).centrado().negrita().subrayada().tamano(12);
    cab.etiqueta(ancho - 60, 0, 60, 5, QStringLiteral("Cód.Actividad #") + actividad).derecha().tamano(8);
    Banda &linea = rep.banda(TipoBanda::Detalle, 4.5);
    // Paragraph lines wrap and grow in height, so a long line takes several printed lines.
    linea.campo(QStringLiteral("linea"), 0, 0, ancho, 4.5).ajusta().crece().tamano(10);
    // The item lines line up their dots and amounts in a fixed-width font.
    Banda &item = rep.banda(TipoBanda::Hija, 4.5);
    item.campo(QStringLiteral("linea"), 0, 0, ancho, 4.5).familia(QStringLiteral("Courier New")).tamano(8.5);

    Banda &resumen = rep.banda(TipoBanda::Resumen, 95);
    resumen.linea(5, 22, 85, 22);
    resumen.linea(ancho - 85, 22, ancho - 5, 22);
    // Three label rows at 23, 27.5 and 32 mm under each signature line: caption, name and RUT.
    // `value(i)` gives an empty label when a list is shorter.
    for (int i = 0; i < 3; ++i) {
        resumen.etiqueta(5, 23 + i * 4.5, 80, 4.5, t.firmaTrabajador.value(i)).centrado().tamano(9);
        resumen.etiqueta(ancho - 85, 23 + i * 4.5, 80, 4.5, t.firmaEmpleador.value(i)).centrado().tamano(9);
    }
    resumen.linea(ancho / 2 - 40, 50, ancho / 2 + 40, 50);
    resumen.etiqueta(0, 51, ancho, 4.5, QStringLiteral("Ministro de Fe")).centrado().tamano(9);
    resumen.etiqueta(ancho / 2 - 40, 56, 20, 4.5, QStringLiteral("R.U.T.:")).tamano(9);
    resumen.linea(ancho / 2 - 20, 60, ancho / 2 + 20, 60);
    resumen.etiqueta(0, 66, ancho, 5, QStringLiteral("NOTA:")).negrita().tamano(9);
    resumen.etiqueta(0, 71, ancho, 9, NotaFiniquito1).ajusta().crece().negrita().tamano(9);
    resumen.etiqueta(0, 81, ancho, 9, NotaFiniquito2).ajusta().crece().negrita().tamano(9);

    GeneradorReporte gen(rep);
    // Lines starting with "-. " (the items and the debt) use the fixed-width item band. All others
    // use the wrapping detail band.
    for (const QString &l : t.bloque) {
        Banda &b = l.startsWith(QStringLiteral("-. ")) ? item : linea;
        b[QStringLiteral("linea")] = l;
        gen.imprime(b);
    }
    DocumentoPreparado doc = gen.termina();
    doc.titulo = rep.titulo;
    return doc;
}

std::optional<DocumentoPreparado> ReporteFiniquitos(const QList<Finiquito> &lista, const QDate &hoy)
{
    // An empty list gives no document instead of a report with only its header.
    if (lista.isEmpty())
        return std::nullopt;
    Reporte rep;
    rep.titulo = QStringLiteral("FINIQUITOS");
    rep.pagina = ConfiguracionPagina::carta(Orientacion::Horizontal);
    rep.formato = FormatoChileno();
    rep.pagina.margenes = {10, 10, 10, 10};
    const double ancho = rep.pagina.areaImpresion().width();
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 18);
    enc.etiqueta(0, 0, ancho, 6, QStringLiteral("FINIQUITOS")).centrado().negrita().tamano(12);
    enc.etiqueta(ancho - 60, 0, 60, 4, QStringLiteral("Fecha ") + hoy.toString(QStringLiteral("dd/MM/yyyy"))).derecha();
    enc.pagina(ancho - 60, 4, 60, 4, QStringLiteral("Pagina {pagina}")).derecha();
    // The landscape page is 259.4 mm wide inside its margins. Names, causes
    // and articles wrap onto more lines rather than run into the next column
    // ("ART. 161 CODIGO DEL TRABAJO" is wider than its column at 8 pt).
    const struct { const char *titulo; double x, w; bool cifra; } cols[] = {
        {"Nombre Trabajador", 0, 58, false}, {"Rut", 59, 20, false},   {"Finiquito", 80, 18, false},
        {"Contrato", 99, 18, false},         {"Causa", 118, 60, false}, {"Ley", 179, 30, false},
        {"Líquido", 210, 24, true},          {"Adeuda", 235, 24, true}};
    for (const auto &c : cols) {
        Elemento &e = enc.etiqueta(c.x, 12, c.w, 5, QString::fromUtf8(c.titulo)).negrita();
        if (c.cifra)
            e.derecha();
    }
    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    const char *campos[] = {"nombre", "rut", "fin", "con", "causa", "ley", "liquido", "adeuda"};
    // `campos[i]` and `cols[i]` describe the same column. Indexes 0, 4 and 5 are the name, the
    // cause and the article, the columns that wrap.
    for (int i = 0; i < 8; ++i) {
        Elemento &e = det.campo(QString::fromLatin1(campos[i]), cols[i].x, 0, cols[i].w, 4.5);
        if (cols[i].cifra)
            e.derecha();
        else if (i == 0 || i == 4 || i == 5)
            e.ajusta().crece();
    }
    GeneradorReporte gen(rep);
    for (const Finiquito &f : lista) {
        det[QStringLiteral("nombre")] = f.nombre;
        det[QStringLiteral("rut")] = f.rut;
        det[QStringLiteral("fin")] = f.fecha.toString(QStringLiteral("dd/MM/yyyy"));
        det[QStringLiteral("con")] = f.fechaContrato.toString(QStringLiteral("dd/MM/yyyy"));
        det[QStringLiteral("causa")] = f.causa;
        det[QStringLiteral("ley")] = f.articulo;
        // The final pay as the document reads it; one that cannot be
        // computed here is said so, not left out of a figure.
        const std::optional<long long> liquido = LiquidoDeLaLista(f);
        // The row is still printed, with the text in place of the figure and the debt column
        // blank.
        if (!liquido) {
            det[QStringLiteral("liquido")] = QStringLiteral("No calculable");
            det[QStringLiteral("adeuda")] = QString();
            gen.imprime(det);
            continue;
        }
        // The final pay from LiquidoDeLaLista replaces the stored one, as ArmaTextosFiniquito does
        // with its own.
        Finiquito conLiquido = f;
        conLiquido.liquidoSueldo = *liquido;
        // As the document: the employer pays 0 and the worker owes the rest.
        const long long total = TotalFiniquito(conLiquido);
        const double pagado = double(std::max(0LL, total));
        (det[QStringLiteral("liquido")] = FormatoChileno().formatea(pagado, QStringLiteral(",0"))).cifra(pagado, QStringLiteral(",0"));
        // A negative total puts the amount owed in the "Adeuda" column, while "Líquido" shows 0.
        // The debt cell is cleared otherwise so that a previous row's value does not carry over.
        if (total < 0)
            (det[QStringLiteral("adeuda")] = FormatoChileno().formatea(double(-total), QStringLiteral(",0")))
                .cifra(double(-total), QStringLiteral(",0"));
        else
            det[QStringLiteral("adeuda")] = QString();
        gen.imprime(det);
    }
    DocumentoPreparado doc = gen.termina();
    doc.titulo = rep.titulo;
    return doc;
}

} // namespace finiquitos
