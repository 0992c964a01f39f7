/*
 * Builds the "Tabla de Parámetros" report from the active company's `fijos` row in the working
 * month, and can mail it. ReporteTablaParametros opens that row, then lays out one tall detail
 * band by hand in two halves. Each half is walked down by a running y that grows by Fila per line,
 * with small gaps between sections. Each printed number passes through a Cifra, so the workbook
 * gets the value and mask beside the text. Dibujo fixes label sizes and alignment, and
 * EnviaTablaParametrosPorCorreo mails the same document.
 */
#include "masterdata/reporte_parametros.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/correo_documento.h"
#include "core/estado.h"
#include "core/inicio.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/os/numero_regional.h"
#include "platform/report/reporte.h"

#include <QDir>

using namespace reporte;
using parametros::OpcionGratificacion;

namespace {

const QString TituloAtencion = QStringLiteral("Atención !");

// A printed number: its text and, for the workbook, its value and the form
// it printed in (a mask of the report engine). A text that is not a number
// carries no value.
struct Cifra {
    QString texto;
    // Empty when the text did not parse; then only the text prints and no number reaches the
    // workbook.
    std::optional<double> valor;
    QString mascara;
};

Cifra dosDecimales(double valor)
{
    // The value is fixed to six decimals before FormateaNumero applies "%.2n", and the mask
    // ",0.00" matches the two decimals shown.
    return {FormateaNumero(QString::number(valor, 'f', 6), QStringLiteral("%.2n")), valor, QStringLiteral(",0.00")};
}

// An amount printed as its field shows it ("37.850,25", "460.000"); a
// stored text that is not a number prints as it is.
Cifra monto(const QString &texto, int decimales = 0)
{
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    // An unparsed text is returned untrimmed, exactly as passed in.
    if (!ok)
        return {texto, std::nullopt, {}};
    // The mask follows the decimals: 2 gives ",0.00" and 0 gives ",0".
    return {TextoNumeroCampo(valor, {QString(), decimales, true}), valor,
            decimales > 0 ? QStringLiteral(",0.") + QString(decimales, QLatin1Char('0')) : QStringLiteral(",0")};
}

// A rate, factor or cap printed as stored ("7", "0.95", "81.6"): the same
// text, with the decimals it has.
Cifra comoEsta(const QString &texto)
{
    bool ok = false;
    const double valor = texto.toDouble(&ok);
    if (!ok)
        return {texto, std::nullopt, {}};
    // Decimals are counted from the text itself. "81.6" has one and gets mask "0.0", while "7"
    // gets "0". The mask has no thousands group, unlike monto's.
    const qsizetype punto = texto.indexOf(QLatin1Char('.'));
    const qsizetype decimales = punto < 0 ? 0 : texto.size() - punto - 1;
    return {texto, valor, decimales > 0 ? QStringLiteral("0.") + QString(decimales, QLatin1Char('0')) : QStringLiteral("0")};
}

// Column positions of the two halves of the page, mm.
constexpr double Izq = 0;
// The right half starts 100 mm across, leaving the left half its 0 to about 96 mm.
constexpr double Der = 100;
// Line pitch, a little more than the 4 mm height of every Dibujo label.
constexpr double Fila = 4.6;

// Holds no state but the band; every method draws at the position the caller passes.
struct Dibujo {
    Banda &b;

    void titulo(double x, double y, const QString &texto, double ancho = 90)
    {
        // A 4.5 mm bold caption, then a 0.2 rule at y + 4.6 across its width. Callers then move y
        // by 6 to clear the rule.
        b.etiqueta(x, y, ancho, 4.5, texto).negrita().tamano(9);
        b.linea(x, y + 4.6, x + ancho, y + 4.6).grosor(0.2);
    }
    void texto(double x, double y, double ancho, const QString &t) { b.etiqueta(x, y, ancho, 4, t); }
    void valor(double x, double y, double ancho, const QString &t) { b.etiqueta(x, y, ancho, 4, t).derecha(); }
    // A small table's column heading, over the values under it.
    void cabeza(double x, double y, double ancho, const QString &t) { b.etiqueta(x, y, ancho, 4, t).derecha().cabecera(); }
    void valor(double x, double y, double ancho, const Cifra &c)
    {
        Elemento &e = b.etiqueta(x, y, ancho, 4, c.texto).derecha();
        // The value and mask are attached only when the text parsed.
        if (c.valor)
            e.cifra(*c.valor, c.mascara);
    }
};

} // namespace

std::optional<DocumentoPreparado> ReporteTablaParametros(const OpcionesReporteParametros &opciones)
{
    const QString carpeta = CarpetaMes();
    // Built on the folder but opened only when the table exists, so hayFila stays false for a
    // missing folder or table.
    db::Consulta qry(carpeta);
    bool hayFila = false;
    if (QDir(carpeta).exists() && db::existeTabla(carpeta, QStringLiteral("fijos"))) {
        qry.agrega(QStringLiteral("select * from fijos"));
        // Filtered by the company's rut; the first matching row is the one printed.
        qry.agrega(QStringLiteral("where rut_empr = :v_rut"));
        qry.param(QStringLiteral("v_rut"), estado::Empresa.RutEmpresa);
        qry.abre();
        hayFila = !qry.eof();
    }
    // An absent folder, table or row all give the same error and no document.
    if (!hayFila) {
        MensajeConTitulo(TituloAtencion, QStringLiteral("No existen registros en la tabla de parámetros..."),
                         TipoMensaje::Error);
        return std::nullopt;
    }
    // t trims every column, and num hands that trimmed text to comoEsta, so rates print with their
    // stored decimals.
    auto t = [&](const QString &c) { return qry.texto(c).trimmed(); };
    auto num = [&](const QString &c) { return comoEsta(t(c)); };

    Reporte rep;
    rep.titulo = QStringLiteral("Tabla de Parámetros");
    rep.pagina = ConfiguracionPagina::carta();

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 18);
    enc.etiqueta(0, 0, 120, 5, estado::Empresa.NombreEmpresa).negrita().tamano(10);
    enc.etiqueta(136, 0, 60, 5, QStringLiteral("Versión ") + inicio::VersionPrevired + QStringLiteral(" ")).derecha();
    enc.etiqueta(0, 8, 196, 7, QStringLiteral("TABLA DE PARAMETROS")).centrado().negrita().tamano(12);

    // One detail band 236 high holds the whole page, and everything below draws into it.
    Banda &b = rep.banda(TipoBanda::Detalle, 236);
    Dibujo d{b};
    // A checked option prints an X inside its brackets; an unchecked one leaves the box blank.
    const auto cruz = [](bool si) { return si ? QStringLiteral("X") : QString(); };

    // Left half: gratificación, allowances, indicators, caps, family brackets, tax.
    double y = 0;
    d.titulo(Izq, y, QStringLiteral("Valores Iniciales"));
    // The three gratificación rows are each compared to opciones.gratificacion. The overtime row
    // takes its mark from its own flag.
    const struct {
        QString texto;
        bool marcada;
    } opcionesGrat[] = {
        {QStringLiteral("Opción % Utilidad Fija [ "), opciones.gratificacion == OpcionGratificacion::Fija},
        {QStringLiteral("Opción sin gratificación ["), opciones.gratificacion == OpcionGratificacion::Sin},
        {QStringLiteral("Opción % Utilidad Empresa ["), opciones.gratificacion == OpcionGratificacion::Empresa},
        {QStringLiteral("Incluye H.E.  ["), opciones.incluyeHorasExtras},
    };
    y += 6;
    for (const auto &o : opcionesGrat) {
        d.texto(Izq, y, 48, o.texto);
        // Each box is drawn as the label's "[", a 4 mm centred mark, then a separate "]".
        b.etiqueta(Izq + 48, y, 4, 4, cruz(o.marcada)).centrado().negrita();
        d.texto(Izq + 52, y, 3, QStringLiteral("]"));
        y += Fila;
    }
    // FAC_MINIMO, POR_TOPE and POR_UTILI print as stored; MONTO_REP prints as a whole amount.
    const QPair<QString, Cifra> grat[] = {
        {QStringLiteral("Factor Ingreso Minimo"), num("FAC_MINIMO")},
        {QStringLiteral("Tope Legal"), num("POR_TOPE")},
        {QStringLiteral("Utilidad Liquida"), num("POR_UTILI")},
        {QStringLiteral("Monto Utilidad a Repartir"), monto(t("MONTO_REP"))},
    };
    for (const auto &g : grat) {
        d.texto(Izq, y, 55, g.first);
        d.valor(Izq + 55, y, 30, g.second);
        y += Fila;
    }

    y += 2;
    d.titulo(Izq, y, QStringLiteral("Colación y Movilización"));
    y += 6;
    d.texto(Izq, y, 55, QStringLiteral("Colación"));
    d.valor(Izq + 55, y, 30, monto(t("COLACION")));
    y += Fila;
    d.texto(Izq, y, 55, QStringLiteral("Movilización"));
    d.valor(Izq + 55, y, 30, monto(t("MOVILIZA")));
    y += Fila + 2;

    d.titulo(Izq, y, QStringLiteral("Factores"));
    b.etiqueta(Izq + 55, y, 30, 4, QStringLiteral("Indicadores ")).cabecera();
    y += 6;
    // The UF prints with 2 decimals; the minimum wage and the UTM print as whole amounts.
    const QPair<QString, Cifra> ind[] = {
        {QStringLiteral("U.F."), monto(t("UF"), 2)},
        {QStringLiteral("Sueldo Minimo"), monto(t("SUL_MINIMO"))},
        {QStringLiteral("U.T.M."), monto(t("UTM"))},
    };
    for (const auto &i : ind) {
        d.texto(Izq, y, 55, i.first);
        d.valor(Izq + 55, y, 30, i.second);
        y += Fila;
    }

    y += 2;
    d.titulo(Izq, y, QStringLiteral("Tope para Impuestos "));
    y += 6;
    d.texto(Izq, y, 55, QStringLiteral("Imposiciones"));
    d.valor(Izq + 55, y, 30, num("IMPO_MAX"));
    y += Fila;
    d.texto(Izq, y, 55, QStringLiteral("Salud"));
    d.valor(Izq + 55, y, 30, num("SALUD"));
    y += Fila;
    d.texto(Izq, y, 55, QStringLiteral("Tope para APV"));
    d.valor(Izq + 55, y, 30, num("TOPE_APV_HASTA"));
    y += Fila + 2;

    d.titulo(Izq, y, QStringLiteral("Asignación Familiar"));
    y += 6;
    d.texto(Izq, y, 30, QStringLiteral("Enero - Junio"));
    d.cabeza(Izq + 30, y, 27, QStringLiteral("Sueldo"));
    d.cabeza(Izq + 60, y, 25, QStringLiteral("Pago"));
    y += Fila;
    // Three brackets, from SUELDO1/PAGO1 to SUELDO3/PAGO3, the same columns CargaParametrosMes
    // loads.
    for (int n = 1; n <= 3; ++n) {
        d.texto(Izq, y, 30, QStringLiteral("Tramo %1").arg(n));
        d.valor(Izq + 30, y, 27, monto(t(QStringLiteral("SUELDO%1").arg(n))));
        d.valor(Izq + 60, y, 25, monto(t(QStringLiteral("PAGO%1").arg(n))));
        y += Fila;
    }

    y += 2;
    d.titulo(Izq, y, QStringLiteral("Impuesto Unico"), 95);
    y += 6;
    d.cabeza(Izq, y, 22, QStringLiteral("U.T.M. Desde"));
    d.cabeza(Izq + 24, y, 22, QStringLiteral("U.T.M. Hasta"));
    d.cabeza(Izq + 48, y, 20, QStringLiteral("Factor"));
    d.cabeza(Izq + 70, y, 22, QStringLiteral("Rebaja"));
    y += Fila;
    // The same 32 UTMD, UTMH, FAC and REB columns TablaImpuestoVacia tests, printed as stored.
    for (int n = 1; n <= 8; ++n) {
        d.valor(Izq, y, 22, num(QStringLiteral("UTMD%1").arg(n)));
        d.valor(Izq + 24, y, 22, num(QStringLiteral("UTMH%1").arg(n)));
        d.valor(Izq + 48, y, 20, num(QStringLiteral("FAC%1").arg(n)));
        d.valor(Izq + 70, y, 22, num(QStringLiteral("REB%1").arg(n)));
        y += Fila;
    }

    // Right half: social laws, CCAF and Mutual, unemployment insurance, readjustment.
    y = 0;
    // y was reset to 0, so the right half starts level with the left.
    d.titulo(Der, y, QStringLiteral("Leyes Sociales"), 96);
    y += 6;
    d.texto(Der, y, 50, QStringLiteral("Porcentajes"));
    d.cabeza(Der + 52, y, 14, QStringLiteral("I.N.P."));
    d.cabeza(Der + 67, y, 14, QStringLiteral("C.C.A.F."));
    d.cabeza(Der + 82, y, 14, QStringLiteral("Mutual "));
    y += Fila;
    // Every row fills the I.N.P. column from its own cell. The CCAF and Mutual cells print only
    // where the optional is set, so V5 sits on the CCAF row and V6 and V7 on the two employer
    // rows.
    const struct {
        QString texto;
        Cifra inp;
        std::optional<Cifra> ccaf, mutual;
    } leyes[] = {
        {QStringLiteral("Porcentaje de Salud para el I.N.P."), num("V1"), {}, {}},
        {QStringLiteral("Porcentaje de Salud para la C.C.A.F."), num("V2"), num("V5"), {}},
        {QStringLiteral("(Cargo Empleador) Mutual de Seguridad"), num("V3"), {}, num("V6")},
        {QStringLiteral("(Cargo Empleador) Tasa Adicional"), num("V4"), {}, num("V7")},
        {QStringLiteral("Porcentaje Isapre"), num("FONASA"), {}, {}},
    };
    for (const auto &l : leyes) {
        d.texto(Der, y, 52, l.texto);
        d.valor(Der + 52, y, 14, l.inp);
        if (l.ccaf)
            d.valor(Der + 67, y, 14, *l.ccaf);
        if (l.mutual)
            d.valor(Der + 82, y, 14, *l.mutual);
        y += Fila;
    }
    y += 1;
    d.cabeza(Der + 70, y, 26, QStringLiteral("Cód. PR"));
    y += Fila;
    d.texto(Der, y, 14, QStringLiteral("Caja"));
    // The names print as plain text. The codes are right-aligned through the text overload of
    // valor, so they carry no number to the workbook.
    d.texto(Der + 14, y, 60, t("CAJA"));
    d.valor(Der + 76, y, 20, t("CAJA_COD_PREVI"));
    y += Fila;
    d.texto(Der, y, 14, QStringLiteral("Mutual"));
    d.texto(Der + 14, y, 60, t("MUTUAL"));
    d.valor(Der + 76, y, 20, t("MUTUAL_COD_PREVI"));
    y += Fila + 2;

    // The employer rates come from the company's program configuration; only the worker's rate is
    // read from the row.
    const ProgramaEmpresaCfg empresa(CarpetaEmpresa());
    d.titulo(Der, y, QStringLiteral("Seguro Desempleo"), 96);
    y += 6;
    d.texto(Der, y, 40, QStringLiteral("Trabajador"));
    // Read as a number, not as text, and always printed with two decimals.
    d.valor(Der + 70, y, 26, dosDecimales(qry.numero(QStringLiteral("SEG_DESEMPLEO"))));
    y += Fila;
    d.texto(Der, y, 30, QStringLiteral("Empleador"));
    d.texto(Der + 30, y, 30, QStringLiteral("Indefinido"));
    d.valor(Der + 70, y, 26, dosDecimales(empresa.sistemaAporteSeguroEmpleador()));
    y += Fila;
    d.texto(Der, y, 30, QStringLiteral("Empleador"));
    d.texto(Der + 30, y, 30, QStringLiteral("Fijo"));
    d.valor(Der + 70, y, 26, dosDecimales(empresa.sistemaAporteSeguroIndefinido()));
    y += Fila + 2;

    d.titulo(Der, y, QStringLiteral("Impuesto a la Renta"), 96);
    y += 6;
    d.texto(Der, y, 30, QStringLiteral("Meses"));
    d.cabeza(Der + 30, y, 18, QStringLiteral("Factor"));
    d.cabeza(Der + 50, y, 20, QStringLiteral("U.T.M."));
    d.cabeza(Der + 72, y, 24, QStringLiteral("U.F."));
    y += Fila;
    // Months 1 to 12 read F<m>, UTM<m> and UF<m>, the per-month columns a closed month loads from.
    // The month name is taken at index m - 1 of NombresMeses.
    for (int m = 1; m <= 12; ++m) {
        d.texto(Der, y, 30, NombresMeses().at(m - 1));
        d.valor(Der + 30, y, 18, num(QStringLiteral("F%1").arg(m)));
        d.valor(Der + 50, y, 20, monto(t(QStringLiteral("UTM%1").arg(m))));
        d.valor(Der + 72, y, 24, monto(t(QStringLiteral("UF%1").arg(m)), 2));
        y += Fila;
    }
    // Closed once every column has been read into the band.
    qry.cierra();

    GeneradorReporte gen(rep);
    // The single band is printed once, as the page's only detail.
    gen.imprime(b);
    return gen.termina();
}

bool EnviaTablaParametrosPorCorreo(const OpcionesReporteParametros &opciones)
{
    // A missing row has already shown its message inside ReporteTablaParametros, so this only
    // returns false.
    const auto documento = ReporteTablaParametros(opciones);
    if (!documento)
        return false;

    // The pages and the RTF go through a private folder, as every mailed
    // report does; the first page keeps the file name the recipients know.
    return EnviaDocumentoPorCorreo(*documento, QStringLiteral("Parametros"), QStringLiteral("Tabla de Parámetros"));
}
