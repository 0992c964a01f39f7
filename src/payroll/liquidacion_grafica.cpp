/*
 * Lays out the graphic pay slips, either one per page or as two side-by-side copies per page, from
 * FichaLiquidacion records that already hold their lines, totals and net. Each layout builder
 * creates the bands of a reporte::Reporte once and stores, in an ArmadoLiquidaciones, a function
 * that fills the named fields of those bands for one slip and prints them through a
 * GeneradorReporte. arma runs that function over a run of slips and returns the laid-out pages.
 * The public entry points lay out every slip at once, return a page source that builds fixed-size
 * runs when they are needed, or wrap a CorridaPorTramos whose runs are fetched and laid out as
 * pages are asked for, with only one run's layout kept at a time.
 */
#include "payroll/liquidacion_grafica.h"

#include "core/monto_palabras.h"
#include "core/textos.h"
#include "platform/ini/archivo_ini.h"
#include "platform/report/formato_numero.h"

#include <QDir>
#include <memory>

namespace liquidaciones {

using reporte::Banda;
using reporte::px;
using reporte::TipoBanda;

QString PieLiquidacionDefecto()
{
    return QStringLiteral("Recibí conforme el alcance líquido de la presente Liquidación, no teniendo cargo o cobro "
                          "alguno que hacer por ningún concepto");
}

QString LineaPropietario(const QString &carpetaDatos)
{
    // Reads the "Propietario" section of Programa.cfg in the data folder.
    const ini::ArchivoIni p(QDir(carpetaDatos).filePath(QStringLiteral("Programa.cfg")));
    const QString s = QStringLiteral("Propietario");
    // Joined in a fixed order: "Nombre - Direccion - FONO: Fono - Ciudad".
    return p.leeTexto(s, QStringLiteral("Nombre")) + QStringLiteral(" - ") + p.leeTexto(s, QStringLiteral("Direccion"))
        + QStringLiteral(" - FONO: ") + p.leeTexto(s, QStringLiteral("Fono")) + QStringLiteral(" - ")
        + p.leeTexto(s, QStringLiteral("Ciudad"));
}

QString PalabrasLiquido(double liquido)
{
    const QString palabras = MontoEnPalabrasEscritas(liquido).toUpper();
    // When the words come back empty the text is "CERO", so the slip never shows a bare "
    // PESOS.-".
    return palabras.isEmpty() ? QStringLiteral("CERO") : palabras;
}

QString PalabrasNeto(double liquido)
{
    const QString pesos = PalabrasLiquido(liquido) + QStringLiteral(" PESOS.-");
    // For a negative net the warning is added after the words.
    if (liquido < 0)
        return pesos + QStringLiteral(" (LÍQUIDO NEGATIVO: LOS DESCUENTOS SUPERAN A LOS HABERES)");
    return pesos;
}

QString MontoEnPalabrasLiquidacion(double liquido)
{
    // Used by the one-per-page layout; the two-per-page layout has its own "Son:" label and takes
    // PalabrasNeto directly.
    return QStringLiteral("Son: ") + PalabrasNeto(liquido);
}

QString MontoImponible(const QString &monto)
{
    // "-1,234" becomes "(1,234)", matching the ",0;(,0)" mask the taxable lines give the workbook.
    if (monto.startsWith(QLatin1Char('-')))
        return QLatin1Char('(') + monto.mid(1) + QLatin1Char(')');
    return monto;
}

namespace {

// The company block over each slip prints in the column headers' band, but
// no column stands under it: its captions and values go to a workbook as the
// page prints them, each value beside its caption and the title before the
// month, not as headings over the slip's columns.
void bloqueLibre(Banda &b)
{
    // Every element of the band gets the Libre role, captions and values alike.
    for (reporte::Elemento &e : b.elementos())
        e.rol = reporte::ElementoPagina::Rol::Libre;
}

// MesNum is one-based, so month 1 takes the first entry of NombresMeses; the year text follows "
// de ".
QString textoMes(const RPeriodo &p) { return NombresMeses().value(p.MesNum - 1) + QStringLiteral(" de ") + p.Ano; }

// Every element of that name: the copies of a slip share their field names.
template <class T>
void fija(Banda &b, const QString &nombre, const T &valor)
{
    // Assigns to every element with that name, so both copies on a two-per-page slip receive the
    // same value.
    for (reporte::Elemento &e : b.elementos())
        if (e.nombre == nombre)
            e = valor;
}

// An amount printed as `texto`: the number and its form go to a workbook (a
// zero the slip leaves blank has no text, so no cell).
const QString kMontoLinea = QStringLiteral(",0");
void fijaCifra(Banda &b, const QString &nombre, const QString &texto, double valor, const QString &mascara = kMontoLinea)
{
    // Sets the printed text first and then records the numeric value and mask on the same element.
    for (reporte::Elemento &e : b.elementos())
        if (e.nombre == nombre)
            (e = texto).cifra(valor, mascara);
}

QString textoSueldoBase(const FichaLiquidacion &f, QString *signo)
{
    // The formatter is built once and shared by every call.
    static const reporte::FormatoNumero formato;
    // A positive UF salary takes priority: sign "UF" and two decimals. Otherwise the sign is "$"
    // and the peso salary is shown as whole pesos, with 0 when it is absent.
    if (f.SueldoUF > 0) {
        *signo = QStringLiteral("UF");
        return formato.formatea(f.SueldoUF, QStringLiteral(",0.00"));
    }
    *signo = QStringLiteral("$");
    return formato.formatea(f.Sueldo.value_or(0), QStringLiteral(",0"));
}

QString textoPacIsapre(const FichaLiquidacion &f)
{
    // Pesos come first; otherwise UF shows IsaValUF plus IsaLey18; with neither the field is
    // empty.
    if (f.IsaPesos > 0)
        return QStringLiteral("$ ") + QString::number(f.IsaPesos, 'g', 15);
    if (f.IsaValUF > 0)
        return QStringLiteral("UF ") + QString::number(f.IsaValUF + f.IsaLey18, 'g', 15);
    return {};
}

// The logo band; the picture is drawn at its own size (already reduced to
// fit when loaded), at most `anchoMax` x `altoMax` mm, at the chosen third
// of the page. The one-per-page slip gives it 201 x 105 px in a band a
// pixel taller; the two-per-page slip 42.0 x 17.5 mm in a band of 17.9.
void preparaLogo(reporte::Reporte &rep, const OpcionesLiquidacion &o, double anchoMax = px(201),
                 double altoMax = px(105), double altoBanda = px(105) + 1)
{
    // Without a logo no page header band is created.
    if (o.Logo.isNull())
        return;
    Banda &b = rep.banda(TipoBanda::EncabezadoPagina, altoBanda);
    // Left edges in px for the three alignments, indexed by int(o.Alineamiento).
    static const double izquierda[] = {1, 265, 537};
    // Pixels are taken at 96 per inch and converted to mm, so a 300 px wide image is 79.4 mm, then
    // capped at anchoMax.
    const double ancho = std::min(anchoMax, o.Logo.width() * 25.4 / 96.0);
    const double alto = std::min(altoMax, o.Logo.height() * 25.4 / 96.0);
    b.imagen(px(izquierda[int(o.Alineamiento)]), 0, ancho, alto, o.Logo);
}

void preparaPie(reporte::Reporte &rep, const OpcionesLiquidacion &o, const QList<double> &columnas, double ancho)
{
    if (!o.Propietario)
        return;
    // One footer label is placed per column start, all the same width and all showing the same
    // owner line.
    Banda &b = rep.banda(TipoBanda::PiePagina, 5);
    for (double x : columnas)
        b.etiqueta(x, 0, ancho, 4, o.LineaPropietario).tamano(7);
}

// The bands a slip's three groups of lines print into.
struct BandasLineas {
    Banda &ghImpo, &lineaImpo, &gfImpo;
    Banda &ghNoImpo, &lineaNoImpo, &gfNoImpo, &totalHaberes;
    Banda &ghDesc, &lineaDesc, &gfDesc, &neto;
};

// Each group prints only when the slip has lines of its kind; the net pay
// rides on the discounts' footer, as both layouts place it.
void imprimeLineas(reporte::GeneradorReporte &gen, const BandasLineas &b, const LineasLiquidacion &l,
                   const QString &palabras, const QString &pie, const QString &nota, const QString &fechaPago)
{
    // A group prints only when it has lines: its header, then one print of the line band per line
    // with the fields refilled each time, then its footer.
    if (!l.Imponibles.empty()) {
        gen.imprime(b.ghImpo);
        for (const LineaLiquidacion &x : l.Imponibles) {
            fija(b.lineaImpo, QStringLiteral("texto"), x.Texto);
            // Taxable amounts print in parentheses when negative, and the workbook mask carries
            // the same form.
            fijaCifra(b.lineaImpo, QStringLiteral("monto"), MontoImponible(x.Monto), x.Valor,
                      QStringLiteral(",0;(,0)"));
            gen.imprime(b.lineaImpo);
        }
        fijaCifra(b.gfImpo, QStringLiteral("total"), FormatoMonto(l.TotalHaberes), l.TotalHaberes);
        gen.imprime(b.gfImpo);
    }
    if (!l.NoImponibles.empty()) {
        gen.imprime(b.ghNoImpo);
        for (const LineaLiquidacion &x : l.NoImponibles) {
            fija(b.lineaNoImpo, QStringLiteral("texto"), x.Texto);
            fijaCifra(b.lineaNoImpo, QStringLiteral("monto"), x.Monto, x.Valor);
            gen.imprime(b.lineaNoImpo);
        }
        fijaCifra(b.gfNoImpo, QStringLiteral("total"), FormatoMonto(l.TotalNoImponibles), l.TotalNoImponibles);
        // TOTAL HABERES is filled only in this block, as the taxable plus non-taxable totals; its
        // band is the child of the non-taxable footer in both layouts.
        fijaCifra(b.totalHaberes, QStringLiteral("total"), FormatoMonto(l.TotalHaberes + l.TotalNoImponibles),
                  l.TotalHaberes + l.TotalNoImponibles);
        gen.imprime(b.gfNoImpo);
    }
    if (!l.Descuentos.empty()) {
        gen.imprime(b.ghDesc);
        for (const LineaLiquidacion &x : l.Descuentos) {
            fija(b.lineaDesc, QStringLiteral("texto"), x.Texto);
            fijaCifra(b.lineaDesc, QStringLiteral("monto"), x.Monto, x.Valor);
            gen.imprime(b.lineaDesc);
        }
        fijaCifra(b.gfDesc, QStringLiteral("total"), FormatoMonto(l.TotalDescuentos), l.TotalDescuentos);
        // The net band is the child of the discounts' footer, so its fields are filled before that
        // footer prints; with no discount lines this function fills and prints neither.
        fijaCifra(b.neto, QStringLiteral("neto"), FormatoMonto(l.Liquido), l.Liquido);
        fija(b.neto, QStringLiteral("palabras"), palabras);
        fija(b.neto, QStringLiteral("pie"), pie);
        // The bands are reused from slip to slip, so the note is emptied for non-beneficiaries
        // rather than left holding the previous slip's text.
        fija(b.neto, QStringLiteral("nota"), l.BeneficiarioSeguroCesantia ? nota : QString());
        fija(b.neto, QStringLiteral("fechaPago"), fechaPago);
        gen.imprime(b.gfDesc);
    }
}

} // namespace

namespace {

// The bands of a layout, set up once, and how one slip prints into them.
// Every slip starts a page of its own and no page shows a page number, so
// any run of slips lays out alone into exactly the pages it has in the whole
// document: the pages are laid out a run at a time as they are needed.
struct ArmadoLiquidaciones {
    reporte::Reporte rep;
    std::function<void(reporte::GeneradorReporte &, const FichaLiquidacion &)> imprimeFicha;

    reporte::DocumentoPreparado arma(const FichaLiquidacion *const *fichas, size_t cantidad)
    {
        // An empty run returns a document that carries only the title, without starting a
        // generator.
        if (cantidad == 0) {
            reporte::DocumentoPreparado vacio;
            vacio.titulo = rep.titulo;
            return vacio;
        }
        // A new generator is created on each call; slips print in the order given, and termina
        // returns their pages.
        reporte::GeneradorReporte gen(rep);
        for (size_t i = 0; i < cantidad; ++i)
            imprimeFicha(gen, *fichas[i]);
        return gen.termina();
    }
};

std::shared_ptr<ArmadoLiquidaciones> ArmadoUnaPorPagina(const EncabezadoLiquidacion &enc, const OpcionesLiquidacion &o)
{
    // Shared so that page sources can keep the layout and its print function alive for as long as
    // they build pages.
    auto armado = std::make_shared<ArmadoLiquidaciones>();
    reporte::Reporte &rep = armado->rep;
    rep.titulo = QStringLiteral("Liquidaciones de Sueldo");
    rep.pagina = o.Pagina;

    preparaLogo(rep, o);
    // The company block lives in the column headers' band and is then marked Libre for workbook
    // export.
    Banda &cab = rep.banda(TipoBanda::EncabezadoColumnas, 22);
    cab.etiqueta(px(290), 1, 70, 5, QStringLiteral("LIQUIDACION DE SUELDO")).tamano(10).negrita();
    cab.etiqueta(px(576), 1, 45, 5, textoMes(enc.Periodo)).tamano(10);
    cab.etiqueta(px(6), 8, 22, 4.5, QStringLiteral("Razón Social:")).tamano(10);
    cab.etiqueta(px(94), 8, 150, 4.5, enc.NombreEmpresa).tamano(10);
    cab.etiqueta(px(6), 12.5, 22, 4.5, QStringLiteral("R.U.T.:")).tamano(10);
    cab.etiqueta(px(94), 12.5, 150, 4.5, RutConGuion(enc.RutEmpresa)).tamano(10);
    cab.etiqueta(px(6), 17, 22, 4.5, QStringLiteral("Dirección:")).tamano(10);
    cab.etiqueta(px(94), 17, 150, 4.5, enc.DireccionEmpresa).tamano(10);
    bloqueLibre(cab);

    Banda &det = rep.banda(TipoBanda::Detalle, 20);
    // Each slip's detail band starts a new page.
    det.saltoPaginaAntes = true;
    det.linea(0, 0, px(740), 0);
    det.etiqueta(px(8), 1.5, 15, 4.5, QStringLiteral("Nombre:")).tamano(10);
    det.campo(QStringLiteral("nombre"), px(63), 1.5, px(298), 4.5).tamano(10);
    det.etiqueta(px(8), 6, 15, 4.5, QStringLiteral("R.U.T.:")).tamano(10);
    det.campo(QStringLiteral("rut"), px(63), 6, 25, 4.5).tamano(10);
    det.etiqueta(px(365), 1.5, 12, 4.5, QStringLiteral("Cargo:")).tamano(10).muestra(o.Cargo);
    det.campo(QStringLiteral("cargo"), px(408), 1.5, px(310), 4.5).tamano(10).muestra(o.Cargo);
    det.etiqueta(px(365), 6, 22, 4.5, QStringLiteral("Sueldo Base:")).tamano(10).muestra(o.SueldoBase);
    det.campo(QStringLiteral("signo"), px(448), 6, 5, 4.5).tamano(10).muestra(o.SueldoBase);
    det.campo(QStringLiteral("sueldo"), px(466), 6, 30, 4.5).tamano(10).muestra(o.SueldoBase);
    det.etiqueta(px(592), 6, 16, 4.5, QStringLiteral("Valor UF:")).tamano(10).muestra(o.ValorUF);
    det.campo(QStringLiteral("uf"), px(653), 6, 22, 4.5).tamano(10).muestra(o.ValorUF);
    det.etiqueta(px(8), 10.5, 30, 4.5, QStringLiteral("Fecha de Ingreso:")).tamano(10).muestra(o.FechaIngreso);
    det.campo(QStringLiteral("ingreso"), px(120), 10.5, 25, 4.5).tamano(10).muestra(o.FechaIngreso);
    det.etiqueta(px(365), 10.5, 15, 4.5, QStringLiteral("Sección:")).tamano(10).muestra(o.Seccion);
    det.campo(QStringLiteral("seccion"), px(421), 10.5, px(152), 4.5).tamano(10).muestra(o.Seccion);
    det.etiqueta(px(577), 10.5, 20, 4.5, QStringLiteral("Pac. Isapre:")).tamano(10).muestra(o.PacIsapre);
    det.campo(QStringLiteral("isapre"), px(653), 10.5, 25, 4.5).tamano(10).muestra(o.PacIsapre);

    Banda &haberes = rep.banda(TipoBanda::Hija, 6);
    haberes.linea(0, 0, px(740), 0);
    haberes.etiqueta(px(8), 1, 25, 4.5, QStringLiteral("HABERES")).tamano(10).negrita().subrayada();
    // Named so that each slip can show or hide it.
    haberes.etiqueta(px(609), 1, 12, 4.5, QStringLiteral("Horas:")).tamano(10).nombra(QStringLiteral("lblHoras"));
    haberes.campo(QStringLiteral("horas"), px(653), 1, 20, 4.5).tamano(10);
    det.hija = &haberes;

    Banda &ghImpo = rep.banda(TipoBanda::EncabezadoGrupo, 5);
    ghImpo.etiqueta(px(8), 0.5, 30, 4.5, QStringLiteral("IMPONIBLES")).tamano(10).negrita();
    ghImpo.etiqueta(px(600), 0.5, 14, 4.5, QStringLiteral("Bienios:")).tamano(10).nombra(QStringLiteral("lblBienios"));
    ghImpo.campo(QStringLiteral("bienios"), px(653), 0.5, 20, 4.5).tamano(10);

    // Each call creates a new band holding a text field, a "$" and a right-aligned amount ending
    // at px(452); the three groups each get their own.
    auto banda_linea = [&]() -> Banda & {
        Banda &b = rep.banda(TipoBanda::Detalle, 4.2);
        b.campo(QStringLiteral("texto"), px(32), 0, px(285), 4).tamano(9);
        b.etiqueta(px(320), 0, 3, 4, QStringLiteral("$")).tamano(9);
        b.campo(QStringLiteral("monto"), px(452 - 84), 0, px(84), 4).tamano(9).derecha();
        return b;
    };
    // The title runs from x to px(456), followed by "$" and a right-aligned total ending at
    // px(588).
    auto banda_total = [&](TipoBanda tipo, double x, const QString &titulo) -> Banda & {
        Banda &b = rep.banda(tipo, 4.8);
        b.etiqueta(px(x), 0.3, px(456 - x), 4, titulo).tamano(9);
        b.etiqueta(px(456), 0.3, 3, 4, QStringLiteral("$")).tamano(9);
        b.campo(QStringLiteral("total"), px(470), 0.3, px(588 - 470), 4).tamano(9).derecha();
        return b;
    };
    Banda &lineaImpo = banda_linea();
    Banda &gfImpo = banda_total(TipoBanda::PieGrupo, 320, QStringLiteral("TOTAL IMPONIBLES"));
    Banda &ghNoImpo = rep.banda(TipoBanda::EncabezadoGrupo, 5);
    ghNoImpo.etiqueta(px(8), 0.5, 40, 4.5, QStringLiteral("NO IMPONIBLES")).tamano(10).negrita();
    Banda &lineaNoImpo = banda_linea();
    Banda &gfNoImpo = banda_total(TipoBanda::PieGrupo, 299, QStringLiteral("TOTAL NO IMPONIBLES"));
    gfNoImpo.linea(px(470), 4.6, px(590), 4.6).grosor(0.5);
    Banda &totalHaberes = banda_total(TipoBanda::Hija, 335, QStringLiteral("TOTAL HABERES"));
    // TOTAL HABERES prints as the child of the non-taxable footer.
    gfNoImpo.hija = &totalHaberes;
    Banda &ghDesc = rep.banda(TipoBanda::EncabezadoGrupo, 6);
    ghDesc.linea(0, 0, px(740), 0);
    ghDesc.etiqueta(px(8), 1, 30, 4.5, QStringLiteral("DESCUENTOS")).tamano(10).negrita().subrayada();
    Banda &lineaDesc = banda_linea();
    Banda &gfDesc = banda_total(TipoBanda::PieGrupo, 308, QStringLiteral("TOTAL DESCUENTOS"));

    // The net band holds the total, the words, the foot text, the note, the signature lines and
    // the payment date.
    Banda &neto = rep.banda(TipoBanda::Hija, px(160));
    neto.linea(0, 0, px(740), 0);
    neto.etiqueta(px(328), 1, px(456 - 328), 5, QStringLiteral("TOTAL A PAGAR")).tamano(10).negrita();
    neto.etiqueta(px(456), 1, 3, 5, QStringLiteral("$")).tamano(10);
    neto.campo(QStringLiteral("neto"), px(470), 1, px(588 - 470), 5).tamano(10).negrita().derecha();
    // The words and the foot text share the line below the total in the old
    // layout; here the words keep that line and the foot text sits under them.
    neto.campo(QStringLiteral("palabras"), px(8), px(28), px(720), 4.5).tamano(9);
    neto.campo(QStringLiteral("pie"), px(40), px(28) + 5, px(697), px(38)).tamano(9).ajusta();
    neto.campo(QStringLiteral("nota"), px(40), px(28) + 5 + px(38), px(697), 4.5).tamano(9);
    // The employer's signature line and caption appear only with o.Firma; the worker's are always
    // drawn.
    neto.linea(px(80), px(108), px(80 + 130), px(108)).muestra(o.Firma);
    neto.etiqueta(px(80), px(110), px(130), 4, QStringLiteral("Firma Empleador")).tamano(9).centrado().muestra(o.Firma);
    neto.linea(px(458), px(108), px(458 + 130), px(108));
    neto.etiqueta(px(458), px(110), px(130), 4, QStringLiteral("Firma Trabajador")).tamano(9).centrado();
    neto.etiqueta(px(483), px(125), 30, 3.5, QStringLiteral("Recibí Conforme")).tamano(8).subrayada();
    neto.campo(QStringLiteral("fechaPago"), px(496), px(140), 40, 3.5).tamano(8).muestra(o.FechaPago);
    gfDesc.hija = &neto;

    preparaPie(rep, o, {px(8)}, px(721));

    // Copied by value because the print function is kept in armado and outlives enc and o.
    const QString pie = o.Pie;
    const double valorUF = enc.ValorUF;
    const QString textoFechaPago = o.TextoFechaPago;
    // The bands are captured by reference; they belong to armado->rep, the same object that holds
    // this function.
    armado->imprimeFicha = [&det, &haberes, &ghImpo, &lineaImpo, &gfImpo, &ghNoImpo, &lineaNoImpo, &gfNoImpo,
                            &totalHaberes, &ghDesc, &lineaDesc, &gfDesc, &neto, pie, valorUF,
                            textoFechaPago](reporte::GeneradorReporte &gen, const FichaLiquidacion &ficha) {
        static const reporte::FormatoNumero formato;
        const FichaLiquidacion *f = &ficha;
        const QString nombre = f->ApePat + QLatin1Char(' ') + f->ApeMat + QLatin1Char(' ') + f->Nombre;
        // Names longer than 38 characters are cut to 35; names of 36 to 38 characters print whole.
        fija(det, QStringLiteral("nombre"), nombre.size() > 38 ? nombre.left(35) : nombre);
        fija(det, QStringLiteral("rut"), f->Rut);
        fija(det, QStringLiteral("cargo"), f->Cargo);
        QString signo;
        // The value and mask follow the same UF-or-pesos choice as textoSueldoBase.
        fijaCifra(det, QStringLiteral("sueldo"), textoSueldoBase(*f, &signo),
                  f->SueldoUF > 0 ? f->SueldoUF : f->Sueldo.value_or(0), f->SueldoUF > 0 ? QStringLiteral(",0.00") : QStringLiteral(",0"));
        fija(det, QStringLiteral("signo"), signo);
        fijaCifra(det, QStringLiteral("uf"), formato.formatea(valorUF, QStringLiteral(",0.00")), valorUF,
                  QStringLiteral(",0.00"));
        fija(det, QStringLiteral("ingreso"), f->FechaIngreso);
        fija(det, QStringLiteral("seccion"), f->NombreSeccion);
        fija(det, QStringLiteral("isapre"), textoPacIsapre(*f));
        // Hours and bienios apply only to hourly workers; for everyone else the labels are hidden
        // and the fields emptied so nothing carries over from the previous slip.
        const bool porHora = f->ValorHora > 0;
        haberes[QStringLiteral("lblHoras")].muestra(porHora);
        fija(haberes, QStringLiteral("horas"), porHora ? QString::number(f->HorasSemana.value_or(0), 'g', 15) : QString());
        // The bienios label is also hidden when the bienios text is empty.
        ghImpo[QStringLiteral("lblBienios")].muestra(porHora && !f->Bienios.isEmpty());
        fija(ghImpo, QStringLiteral("bienios"), porHora ? f->Bienios : QString());
        // The detail band prints first, with haberes as its child, and the line groups follow.
        gen.imprime(det);

        imprimeLineas(gen, {ghImpo, lineaImpo, gfImpo, ghNoImpo, lineaNoImpo, gfNoImpo, totalHaberes,
                           ghDesc, lineaDesc, gfDesc, neto},
                      f->Lineas, MontoEnPalabrasLiquidacion(f->Lineas.Liquido),
                      pie, QStringLiteral("* Trabajador beneficiado por el Seguro de Cesantía (contrato plazo fijo, obra o faena)*"), textoFechaPago);
    };
    return armado;
}

std::shared_ptr<ArmadoLiquidaciones> ArmadoDosPorPagina(const EncabezadoLiquidacion &enc, const OpcionesLiquidacion &o)
{
    auto armado = std::make_shared<ArmadoLiquidaciones>();
    reporte::Reporte &rep = armado->rep;
    rep.titulo = QStringLiteral("Liquidaciones de Sueldo");
    rep.pagina = o.Pagina;

    // The right copy repeats the left one 99.8 mm further.
    const QList<double> copias = {0, 99.8};
    // Runs f once for each copy's left edge, 0 and then 99.8.
    auto cada = [&](const std::function<void(double)> &f) {
        for (double x : copias)
            f(x);
    };

    preparaLogo(rep, o, 42.0, 17.5, 17.9);
    Banda &cab = rep.banda(TipoBanda::EncabezadoColumnas, 24.1);
    // Absolute x positions of the month label for each copy, indexed by n, which counts the copies
    // as cada visits them.
    const double mes[] = {63.5, 159.1};
    int n = 0;
    cada([&](double x) {
        cab.etiqueta(x + 1.3, 3.0, 60, 4.5, QStringLiteral("LIQUIDACION DE SUELDO")).tamano(10).negrita();
        cab.etiqueta(mes[n++], 3.0, 32, 4.5, textoMes(enc.Periodo)).tamano(9);
        cab.etiqueta(x + 1.3, 10.6, 93, 4, enc.NombreEmpresa).tamano(9);
        cab.etiqueta(x + 1.3, 14.9, 15, 4, QStringLiteral("R.U.T.:")).tamano(9);
        cab.etiqueta(x + 16.9, 14.9, 70, 4, RutConGuion(enc.RutEmpresa)).tamano(9);
        cab.etiqueta(x + 1.3, 19.2, 15, 4, QStringLiteral("Dirección:")).tamano(9);
        cab.etiqueta(x + 16.9, 19.2, 78, 4, enc.DireccionEmpresa).tamano(9);
    });
    bloqueLibre(cab);

    Banda &det = rep.banda(TipoBanda::Detalle, 16.9);
    // Each slip's detail band starts a new page.
    det.saltoPaginaAntes = true;
    cada([&](double x) {
        det.linea(x, 0, x + 94.5, 0).grosor(0.5);
        det.linea(x, 16.8, x + 94.5, 16.8).grosor(0.5);
        det.etiqueta(x + 1.3, 1.3, 15, 4, QStringLiteral("Nombre:")).tamano(9);
        det.campo(QStringLiteral("nombre"), x + 17.2, 1.3, 78.4, 4.5).tamano(10);
        det.etiqueta(x + 4.3, 6.0, 12, 4, QStringLiteral("R.U.T.:")).tamano(9);
        det.campo(QStringLiteral("rut"), x + 16.9, 6.0, 28, 4).tamano(9);
        det.etiqueta(x + 46.6, 6.0, 21, 4, QStringLiteral("Sueldo Base:")).tamano(9).muestra(o.SueldoBase);
        det.campo(QStringLiteral("signo"), x + 67.8, 6.0, 5, 4).tamano(9).muestra(o.SueldoBase);
        det.campo(QStringLiteral("sueldo"), x + 72.8, 6.0, 22, 4).tamano(9).muestra(o.SueldoBase);
        det.etiqueta(x + 0.7, 10.6, 16, 4, QStringLiteral("Valor UF:")).tamano(9).muestra(o.ValorUF);
        det.campo(QStringLiteral("uf"), x + 16.9, 10.6, 25, 4).tamano(9).muestra(o.ValorUF);
    });
    Banda &haberes = rep.banda(TipoBanda::Hija, 6.3);
    cada([&](double x) {
        haberes.etiqueta(x + 1.3, 0.7, 25, 4.5, QStringLiteral("HABERES")).tamano(9).negrita().subrayada();
    });
    det.hija = &haberes;

    // With regla, a rule is drawn over each copy and the title sits at 1 instead of 0.3 and is
    // underlined; without it the title is plain bold.
    auto encabezado = [&](const QString &titulo, double alto, bool regla) -> Banda & {
        Banda &b = rep.banda(TipoBanda::EncabezadoGrupo, alto);
        cada([&](double x) {
            if (regla)
                b.linea(x, 0, x + 94.5, 0);
            b.etiqueta(x + 1.3, regla ? 1 : 0.3, 40, 4, titulo).tamano(9).negrita().subrayada(regla);
        });
        return b;
    };
    auto banda_linea = [&]() -> Banda & {
        Banda &b = rep.banda(TipoBanda::Detalle, 4.6);
        cada([&](double x) {
            b.campo(QStringLiteral("texto"), x + 2.6, 0.3, 69, 4).tamano(9);
            b.etiqueta(x + 72.4, 0.3, 3, 4, QStringLiteral("$")).tamano(9);
            b.campo(QStringLiteral("monto"), x + 75.4, 0.3, 19.9, 4).tamano(9).derecha();
        });
        return b;
    };
    auto banda_total = [&](TipoBanda tipo, double xTitulo, const QString &titulo, double alto) -> Banda & {
        Banda &b = rep.banda(tipo, alto);
        cada([&](double x) {
            b.etiqueta(x + xTitulo, 0.3, 72.4 - xTitulo, 4, titulo).tamano(9);
            b.etiqueta(x + 72.4, 0.3, 3, 4, QStringLiteral("$")).tamano(9);
            b.campo(QStringLiteral("total"), x + 75.4, 0.3, 19.9, 4).tamano(9).derecha();
        });
        return b;
    };
    Banda &ghImpo = encabezado(QStringLiteral("IMPONIBLES"), 4.6, false);
    Banda &lineaImpo = banda_linea();
    Banda &gfImpo = banda_total(TipoBanda::PieGrupo, 35.7, QStringLiteral("TOTAL IMPONIBLES"), 4.6);
    Banda &ghNoImpo = encabezado(QStringLiteral("NO IMPONIBLES"), 4.6, false);
    Banda &lineaNoImpo = banda_linea();
    Banda &gfNoImpo = banda_total(TipoBanda::PieGrupo, 30.4, QStringLiteral("TOTAL NO IMPONIBLES"), 5.3);
    // A half-width rule under each copy's non-taxable total.
    cada([&](double x) { gfNoImpo.linea(x + 70.4, 5.0, x + 95.8, 5.0).grosor(0.5); });
    Banda &totalHaberes = banda_total(TipoBanda::Hija, 34.4, QStringLiteral("TOTAL HABERES"), 5.3);
    gfNoImpo.hija = &totalHaberes;
    Banda &ghDesc = encabezado(QStringLiteral("DESCUENTOS"), 6.3, true);
    Banda &lineaDesc = banda_linea();
    Banda &gfDesc = banda_total(TipoBanda::PieGrupo, 26.8, QStringLiteral("TOTAL DESCUENTOS"), 4.6);

    Banda &neto = rep.banda(TipoBanda::Hija, 50.6);
    // Reset so that the first copy visited in the net band is the left one.
    n = 0;
    cada([&](double x) {
        const bool izquierda = n++ == 0;
        neto.linea(x, 0, x + 94.5, 0);
        neto.etiqueta(x + 31.8, 1.3, 40, 4.5, QStringLiteral("TOTAL A PAGAR")).tamano(10).negrita();
        neto.etiqueta(x + 72.4, 1.3, 3, 4.5, QStringLiteral("$")).tamano(10);
        neto.campo(QStringLiteral("neto"), x + 75.4, 1.3, 19.9, 4.5).tamano(10).derecha();
        neto.etiqueta(x + 1.3, 7.0, 8, 4, QStringLiteral("Son:")).tamano(9);
        neto.campo(QStringLiteral("palabras"), x + 8.9, 7.0, 86.3, 8.6).tamano(9).ajusta();
        neto.campo(QStringLiteral("pie"), x + 1.3, 15.9, 94.3, 8.6).tamano(8).ajusta();
        neto.campo(QStringLiteral("nota"), x + 1.3, 24.8, 94.3, 4.5).tamano(10);
        // The left copy gets a signature line and "Firma Trabajador"; the right copy gets only the
        // caption "Copia Trabajador".
        if (izquierda) {
            neto.linea(x + 8.6, 34.1, x + 43.0, 34.1);
            neto.etiqueta(x + 8.6, 34.6, 34.4, 4, QStringLiteral("Firma Trabajador")).tamano(9).centrado();
        } else {
            neto.etiqueta(x + 8.6, 34.6, 34.4, 4, QStringLiteral("Copia Trabajador")).tamano(9).centrado();
        }
        neto.etiqueta(x + 12.9, 41.3, 30, 3.5, QStringLiteral("Recibí conforme:")).tamano(8).subrayada();
        neto.campo(QStringLiteral("fechaPago"), x + 16.5, 46.0, 40, 3.5).tamano(8).muestra(o.FechaPago);
    });
    gfDesc.hija = &neto;

    if (o.Propietario) {
        Banda &b = rep.banda(TipoBanda::PiePagina, 10.6);
        // Absolute positions, one owner line under each half of the page.
        b.etiqueta(0, 1, 96.6, 4, o.LineaPropietario).tamano(7);
        b.etiqueta(101.1, 1, 94.3, 4, o.LineaPropietario).tamano(7);
    }
    // The cut line belongs to the page: drawn on every page from the paper's edge.
    Banda &corte = rep.banda(TipoBanda::Superposicion, 0);
    // A dotted vertical line at x 108.5 from 9.9 to 239.4, drawn only when o.LineaCorte is set.
    corte.linea(108.5, 9.9, 108.5, 9.9 + 229.5).punteada().muestra(o.LineaCorte);

    const QString pie = o.Pie;
    const double valorUF = enc.ValorUF;
    const QString textoFechaPago = o.TextoFechaPago;
    armado->imprimeFicha = [&det, &ghImpo, &lineaImpo, &gfImpo, &ghNoImpo, &lineaNoImpo, &gfNoImpo, &totalHaberes,
                            &ghDesc, &lineaDesc, &gfDesc, &neto, pie, valorUF,
                            textoFechaPago](reporte::GeneradorReporte &gen, const FichaLiquidacion &ficha) {
        static const reporte::FormatoNumero formato;
        const FichaLiquidacion *f = &ficha;
        // The three name parts are trimmed before joining, and the result is always cut to 35
        // characters.
        QString nombre = f->ApePat.trimmed() + QLatin1Char(' ') + f->ApeMat.trimmed() + QLatin1Char(' ') + f->Nombre.trimmed();
        fija(det, QStringLiteral("nombre"), nombre.left(35));
        fija(det, QStringLiteral("rut"), f->Rut);
        QString signo;
        fijaCifra(det, QStringLiteral("sueldo"), textoSueldoBase(*f, &signo),
                  f->SueldoUF > 0 ? f->SueldoUF : f->Sueldo.value_or(0), f->SueldoUF > 0 ? QStringLiteral(",0.00") : QStringLiteral(",0"));
        fija(det, QStringLiteral("signo"), signo);
        fijaCifra(det, QStringLiteral("uf"), formato.formatea(valorUF, QStringLiteral(",0.00")), valorUF,
                  QStringLiteral(",0.00"));
        // This layout fills no cargo, date of entry, section, isapre or hours fields.
        gen.imprime(det);

        imprimeLineas(gen, {ghImpo, lineaImpo, gfImpo, ghNoImpo, lineaNoImpo, gfNoImpo, totalHaberes,
                           ghDesc, lineaDesc, gfDesc, neto},
                      f->Lineas, PalabrasNeto(f->Lineas.Liquido),
                      pie, QStringLiteral("*Trabajador beneficiado por el Seguro de Cesantía*"), textoFechaPago);
    };
    return armado;
}

std::vector<const FichaLiquidacion *> fichasConFila(const std::vector<FichaLiquidacion> &fichas)
{
    std::vector<const FichaLiquidacion *> conFila;
    conFila.reserve(fichas.size());
    for (const FichaLiquidacion &f : fichas)
        if (f.Encontrado)
            conFila.push_back(&f);
    return conFila;
}

} // namespace

reporte::DocumentoPreparado LiquidacionUnaPorPagina(const EncabezadoLiquidacion &enc,
                                                    const std::vector<FichaLiquidacion> &fichas,
                                                    const OpcionesLiquidacion &o)
{
    // The pointers point into fichas, which outlives this call.
    const std::vector<const FichaLiquidacion *> conFila = fichasConFila(fichas);
    return ArmadoUnaPorPagina(enc, o)->arma(conFila.data(), conFila.size());
}

reporte::DocumentoPreparado LiquidacionDosPorPagina(const EncabezadoLiquidacion &enc,
                                                    const std::vector<FichaLiquidacion> &fichas,
                                                    const OpcionesLiquidacion &o)
{
    const std::vector<const FichaLiquidacion *> conFila = fichasConFila(fichas);
    return ArmadoDosPorPagina(enc, o)->arma(conFila.data(), conFila.size());
}

std::shared_ptr<reporte::FuentePaginas> PaginasLiquidaciones(const EncabezadoLiquidacion &encabezado,
                                                              std::shared_ptr<const std::vector<FichaLiquidacion>> fichas,
                                                              bool dosPorPagina, const OpcionesLiquidacion &opciones,
                                                              int fichasPorTramo)
{
    // The layout is built once and shared by every run the source lays out.
    const std::shared_ptr<ArmadoLiquidaciones> armado =
        dosPorPagina ? ArmadoDosPorPagina(encabezado, opciones) : ArmadoUnaPorPagina(encabezado, opciones);
    // The shared pointer list points into *fichas, and the lambda also captures fichas so that
    // those slips stay alive with it.
    auto conFila = std::make_shared<const std::vector<const FichaLiquidacion *>>(fichasConFila(*fichas));
    // A run size of zero or less is treated as 1.
    const int porTramo = qMax(1, fichasPorTramo);
    // Rounds up: 25 slips at 10 per run gives 3 runs; no slips gives 0 runs.
    const int tramos = int((conFila->size() + size_t(porTramo) - 1) / size_t(porTramo));
    // The slips stay with the source: it reads them whenever a page is asked for.
    return std::make_shared<reporte::FuenteTramos>(
        armado->rep.titulo, tramos, [armado, fichas, conFila, porTramo](int tramo) {
            // Run 2 of 25 slips at 10 per run starts at index 20 and takes min(10, 5), which is 5
            // slips.
            const size_t desde = size_t(tramo) * size_t(porTramo);
            const size_t cantidad = qMin(size_t(porTramo), conFila->size() - desde);
            return armado->arma(conFila->data() + desde, cantidad);
        });
}

namespace {

// A page source over a run source whose total length is not known in advance. Pages are counted
// run by run as runs are built, and only the last run laid out is kept, so any other run is
// fetched and laid out again when one of its pages is needed.
class FuenteCorrida : public reporte::FuentePaginas {
public:
    FuenteCorrida(std::shared_ptr<ArmadoLiquidaciones> armado, std::shared_ptr<CorridaPorTramos> corrida)
        : m_titulo(armado->rep.titulo), m_armado(std::move(armado)), m_corrida(std::move(corrida))
    {
    }

    QString titulo() const override { return m_titulo; }
    void fijaTitulo(const QString &titulo) override { m_titulo = titulo; }
    // Pages known so far; the count grows as new runs are built.
    int paginasConocidas() const override { return m_conocidas; }
    bool completa() const override { return m_completa; }

    bool avanza() override
    {
        // Builds the next run not yet counted; completion is decided inside tramo, either by an
        // empty run or by the run source reporting that it is finished.
        if (m_completa)
            return false;
        tramo(int(m_paginasTramo.size()));
        return true;
    }

    const reporte::PaginaPreparada *pagina(int numero) override
    {
        if (numero < 1)
            return nullptr;
        // Walks the runs, adding up their page counts. With runs of 3 and 4 pages, page 5 is not
        // in run 0 (pages 1 to 3), so primera becomes 4 and the page is index 1 of run 1.
        int primera = 1;   // first page of stretch k
        for (size_t k = 0;; ++k) {
            // New runs are built only until run k exists or the source is complete.
            while (k == m_paginasTramo.size() && avanza()) {
            }
            if (k >= m_paginasTramo.size())
                return nullptr;
            const int paginas = m_paginasTramo[k];
            if (numero < primera + paginas)
                return &tramo(int(k))->paginas.at(numero - primera);
            primera += paginas;
        }
    }

    bool recorre(const std::function<bool(const reporte::PaginaPreparada &)> &visita) override
    {
        // Visits every page in order, building runs as needed; returns false as soon as visita
        // does, and true after the last run.
        for (size_t k = 0;; ++k) {
            while (k == m_paginasTramo.size() && avanza()) {
            }
            if (k >= m_paginasTramo.size())
                return true;
            for (const reporte::PaginaPreparada &p : std::as_const(tramo(int(k))->paginas))
                if (!visita(p))
                    return false;
        }
    }

private:
    // Stretch k laid out (the one kept, or computed again); null past the last.
    const reporte::DocumentoPreparado *tramo(int k)
    {
        // The kept run is returned without fetching or laying out again.
        if (k == m_guardado)
            return &m_guardado_doc;
        // The old stretch goes first, so that two are never held at once.
        m_guardado_doc = reporte::DocumentoPreparado();
        // Cleared before fetching so that an empty fetch leaves nothing marked as kept.
        m_guardado = -1;
        // The slips are fetched from the run source on every build, including when an earlier run
        // is laid out again.
        const std::vector<FichaLiquidacion> fichas = m_corrida->tramo(k);
        // An empty run marks the source complete and yields null.
        if (fichas.empty()) {
            m_completa = true;
            return nullptr;
        }
        std::vector<const FichaLiquidacion *> conFila;
        conFila.reserve(fichas.size());
        // Every fetched slip is laid out; this path does not filter on Encontrado.
        for (const FichaLiquidacion &f : fichas)
            conFila.push_back(&f);
        m_guardado_doc = m_armado->arma(conFila.data(), conFila.size());
        m_guardado = k;
        // A run's page count is recorded only the first time it is built, so laying it out again
        // does not add its pages twice.
        if (size_t(k) == m_paginasTramo.size()) {
            m_paginasTramo.push_back(m_guardado_doc.cantidadPaginas());
            m_conocidas += m_guardado_doc.cantidadPaginas();
            m_completa = m_corrida->terminada();
        }
        return &m_guardado_doc;
    }

    QString m_titulo;
    std::shared_ptr<ArmadoLiquidaciones> m_armado;
    std::shared_ptr<CorridaPorTramos> m_corrida;
    std::vector<int> m_paginasTramo;   // page count of each stretch computed so far
    // The sum of m_paginasTramo.
    int m_conocidas = 0;
    bool m_completa = false;
    // Index of the run held in m_guardado_doc, or -1 when none is held.
    int m_guardado = -1;
    reporte::DocumentoPreparado m_guardado_doc;
};

} // namespace

std::shared_ptr<reporte::FuentePaginas> PaginasLiquidaciones(const EncabezadoLiquidacion &encabezado,
                                                              std::shared_ptr<CorridaPorTramos> corrida,
                                                              bool dosPorPagina, const OpcionesLiquidacion &opciones)
{
    // The layout is chosen once, and the source takes the shared run source along with it.
    return std::make_shared<FuenteCorrida>(
        dosPorPagina ? ArmadoDosPorPagina(encabezado, opciones) : ArmadoUnaPorPagina(encabezado, opciones),
        std::move(corrida));
}

} // namespace liquidaciones
