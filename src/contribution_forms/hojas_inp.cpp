// The values and the documents of the pre-printed INP form's two sheets.

#include "contribution_forms/inp_preimpreso.h"
#include "core/textos.h"

#include "core/aritmetica_pago.h"
#include "core/exacto.h"
#include "platform/report/reporte.h"

#include <cmath>

namespace planillas::inp {

namespace {

// A worker counts as FONASA when the trimmed health code is "00".
bool esFonasa(const nomina::Empleado &e) { return e.ISA_CODIGO.trimmed() == QLatin1String("00"); }

// What both sheets take of one worker's pay. The base and the health are the
// slip's, as the plain INP form and the Previred file declare them: sheets
// that capped and charged at rates of their own put on paper the AFPs' cap
// for a worker of the INP fund, a peso apart from the file where the CCAF's
// share was rounded on its own, and on a licence an annex disagreeing with
// its own summary.
struct BaseTrabajador {
    double base = 0;       // the pay the pension and health were charged on
    double declarado = 0;  // that pay as the line prints and declares it, in whole pesos
    int D = 0;             // days worked
    double L = 0, I = 0;   // licence and other absence days
    double P = 0;          // the INP pension: the slip's line outside the AFPs
    double S = 0;          // FONASA health the INP collects
    double F = 0;          // family allowance, regular and retroactive
};

BaseTrabajador baseDe(const TasasHojas &r, const nomina::DatosMes &datos, const nomina::Empleado &e,
                      const nomina::PagoEmpleado &pago)
{
    // Each amount comes from the worker's slip lines, so both sheets agree with what the payroll
    // charged.
    BaseTrabajador b;
    b.base = pago.Descuentos.BaseCotizacion;
    b.declarado = ImponibleDeclarado(datos, pago);
    b.D = pago.Imponibles.Dias;
    b.L = pago.Imponibles.DiasLicencia;
    b.I = pago.Imponibles.DiasInasistencia;
    // The pension is counted only for a worker whose Previred AFP code is "00", which this code
    // treats as the INP; an AFP member's P stays 0.
    if (pago.Descuentos.CodPreviredAfp.trimmed() == QLatin1String("00"))
        b.P = SumaLineas(pago, nomina::TipoLinea::CotizacionAfp);
    if (esFonasa(e)) {
        b.S = SumaLineas(pago, nomina::TipoLinea::SaludLegal);
        // The CCAF collects its share of the legal health itself, unless the
        // month charges the CCAF's rate in the INP column.
        if (!r.Caja.isEmpty() && r.V[2] == 0)
            b.S -= nomina::ParteCajaSalud(e, r.V[5], b.base);
    }
    // Regular and retroactive allowances are added together; whether they reach the form depends
    // on the month having no CCAF.
    b.F = SumaLineas(pago, nomina::TipoLinea::AsignacionFamiliar) + SumaLineas(pago, nomina::TipoLinea::CargasRetroactivas);
    return b;
}

// The work-accident contribution: the basic and the additional rate added as
// the decimals they are, then taken of the base and rounded once.
long long accidentesDe(const TasasHojas &r, double base)
{
    // The two rates are added as exact decimals before PorcentajeDe applies them to the base, so
    // their sum carries no binary error; the product is rounded once.
    return PorcentajeDe(Exacto::deDouble(r.V[3]) + Exacto::deDouble(r.V[4]), Exacto::deDouble(base)).redondea();
}

QString digitos(long long n) { return QString::number(n); }

// An amount's digits must fit its boxes.
void cabe(const QString &texto, int casillas, const QString &campo, const nomina::Empleado *e = nullptr)
{
    // Text fits when it has no more characters than boxes, and an empty string always fits.
    if (texto.size() <= casillas)
        return;
    QString m = QStringLiteral("El monto %1 de %2").arg(texto, campo);
    if (e)
        m += QStringLiteral(" del trabajador %1 %2 %3 (%4)")
                 .arg(e->PER_NOMBRE.trimmed(), e->PER_APEPAT.trimmed(), e->PER_APEMAT.trimmed(), e->PER_NUMRUT.trimmed());
    m += QStringLiteral(" no cabe en sus %1 casillas de la planilla INP; no se imprime.").arg(casillas);
    // Throwing stops the whole sheet, so the form is never printed with an amount cut to its
    // boxes.
    throw nomina::ErrorCalculoPago(m);
}

// An index past the end gives an empty string, which leaves the box blank instead of failing.
QString caracter(const QString &texto, int i) { return i < texto.size() ? QString(texto.at(i)) : QString(); }

// Each box of a group shows one character of `texto`, in order.
void llena(Casillas &c, const QString &prefijo, int cuantas, const QString &texto)
{
    // Boxes are named prefix1 to prefixN. Characters past N are dropped, and boxes past the text's
    // end are blanked.
    for (int k = 1; k <= cuantas; ++k)
        c[prefijo + QString::number(k)].texto = caracter(texto, k - 1);
}

// The number right-aligned in `places` digit boxes.
void llenaDigitos(Casillas &c, const QString &prefijo, int cuantas, const QString &texto)
{
    // For example, "123" in five boxes leaves boxes 1 and 2 blank and puts 1, 2, 3 in boxes 3 to
    // 5.
    for (int k = 1; k <= cuantas; ++k)
        c[prefijo + QString::number(k)].texto = DigitoDerecha(texto, k, cuantas);
}

void llenaRut(Casillas &c, const QString &prefijo, const QString &rut)
{
    // The RUT is padded to ten characters, and boxes 1 to 9 are filled by CaracterRut.
    const QString t = TextoRut(rut);
    for (int k = 1; k <= 9; ++k)
        c[prefijo + QString::number(k)].texto = CaracterRut(t, k);
}

reporte::Alineacion alineacion(AlineaCasilla a)
{
    switch (a) {
    case AlineaCasilla::Izquierda: return reporte::Alineacion::Izquierda;
    case AlineaCasilla::Derecha: return reporte::Alineacion::Derecha;
    // Centro, and any value not listed, falls through to centred text.
    case AlineaCasilla::Centro: break;
    }
    return reporte::Alineacion::Centro;
}

// An element of the band for the box, Arial 10, blank boxes not drawn.
reporte::Elemento &elemento(reporte::Banda &b, const Casilla &c, double dx = 0)
{
    using reporte::px;
    // Box coordinates are in pixels and converted with px. The dx offset moves a box right; the
    // detail sheet uses it for boxes marked desdeMargen.
    reporte::Elemento &e = b.campo(c.nombre, dx + px(c.izquierda), px(c.arriba), px(c.ancho), px(c.alto));
    e.familia(QStringLiteral("Arial")).tamano(10);
    e.alineacion = alineacion(c.alineacion);
    return e;
}

void fijaTexto(reporte::Banda &b, const QString &nombre, const QString &texto, bool visible = true)
{
    reporte::Elemento &e = b[nombre];
    e = texto;
    // A blank text hides the element even when visible is true, so empty boxes draw nothing.
    e.visible = visible && !texto.trimmed().isEmpty();
}

QString dosDigitos(int n)
{
    const QString t = QString::number(n);
    // One digit gets a leading zero: 5 becomes "05". Longer numbers keep their first two
    // characters.
    return t.size() == 1 ? QStringLiteral("0") + t : t.left(2);
}

} // namespace

// ------------------------------------------------------------ shared

QString TextoRut(const QString &rut)
{
    const QString t = rut.trimmed();
    // Short RUTs are padded with zeros on the left to ten characters; longer ones are left as they
    // are.
    return t.size() < 10 ? t.rightJustified(10, QLatin1Char('0')) : t;
}

QString CaracterRut(const QString &textoRut, int casilla)
{
    // Boxes 1 to 8 take characters 0 to 7, and box 9 takes character 9, skipping character 8. For
    // "12345678-9", box 9 gets "9".
    return caracter(textoRut, casilla <= 8 ? casilla - 1 : 9);
}

QString CodigoRegion(const QString &region)
{
    static const QStringList nombres{
        QStringLiteral("TARAPACA"),   QStringLiteral("ANTOFAGASTA"), QStringLiteral("ATACAMA"),
        QStringLiteral("COQUIMBO"),   QStringLiteral("VALPARAISO"),  QStringLiteral("LIB. B. O\"HIGGINS"),
        QStringLiteral("MAULE"),      QStringLiteral("BIO BIO"),     QStringLiteral("ARAUCANIA"),
        QStringLiteral("LOS LAGOS"),  QStringLiteral("AYSEN"),       QStringLiteral("MAGALLANES"),
        QStringLiteral("METROPOLITANA")};
    // The match is exact and case-sensitive, so the region must be stored exactly as listed.
    const int i = int(nombres.indexOf(region));
    // The code is the list position plus one in two digits: TARAPACA gives "01" and METROPOLITANA
    // gives "13". An unknown region gives an empty string.
    return i < 0 ? QString() : dosDigitos(i + 1);
}

QString DigitoDerecha(const QString &texto, int k, int casillas)
{
    const int n = int(texto.size());
    // Leading boxes stay blank until the text's first character lines up with its place from the
    // right.
    if (n < casillas + 1 - k)
        return {};
    // Text longer than the boxes loses its leftmost characters; cabe rejects such amounts before
    // this is reached.
    return caracter(texto, n - casillas + k - 1);
}

TasasHojas TasasDe(const nomina::ParametrosMes &p)
{
    TasasHojas t;
    // Only the rate vector is kept from TasasInpDe. The trimmed CCAF and mutual names decide which
    // contributions this form collects.
    t.V = TasasInpDe(p).V;
    t.Caja = p.Caja.trimmed();
    t.Mutual = p.Mutual.trimmed();
    return t;
}

std::vector<const nomina::Empleado *> TrabajadoresInp(const MesPlanillas &mes, const TasasHojas &r)
{
    return Trabajadores(mes, [&r](const nomina::Empleado &e) {
        // With no mutual, the INP collects work-accident insurance for everyone, so every worker
        // is listed.
        if (r.Mutual.isEmpty())
            return true;
        // With a mutual but no CCAF, a worker is listed for FONASA health or for family allowance,
        // shown by having dependants.
        if (r.Caja.isEmpty())
            return esFonasa(e) || e.PER_CARGAS > 0;
        // With both a mutual and a CCAF, only FONASA health remains for the INP.
        return esFonasa(e);
    });
}

// ------------------------------------------------------------ summary

ResumenInp CalculaResumenInp(const MesPlanillas &mes)
{
    const nomina::ParametrosMes &p = mes.datos->Parametros;
    const TasasHojas r = TasasDe(p);
    // Pension, health and allowance are summed unrounded and rounded once at the end; accidents
    // are already rounded per worker by accidentesDe.
    double pension = 0, salud = 0, accidentes = 0, asignacion = 0;
    ResumenInp res;
    for (const nomina::Empleado *e : TrabajadoresInp(mes, r)) {
        const BaseTrabajador b = baseDe(r, *mes.datos, *e, PagoTrabajador(mes, *e));
        ++res.Trabajadores;
        pension += b.P;
        if (r.Mutual.isEmpty())
            accidentes += double(accidentesDe(r, b.base));
        if (r.Caja.isEmpty())
            asignacion += b.F;
        salud += b.S;
    }
    res.Pension = Redondea(pension);
    res.Salud = Redondea(salud);
    res.Accidentes = Redondea(accidentes);
    res.Asignacion = Redondea(asignacion);
    // The total leaves out the family allowance, which the employer deducts: Saldo = Total −
    // Asignacion.
    res.Total = res.Salud + res.Accidentes + res.Pension;
    res.Saldo = res.Total - res.Asignacion;
    return res;
}

Casillas CasillasResumen(const MesPlanillas &mes, const ResumenInp &r, const std::vector<FilaFormato> &filas,
                         bool conTotales)
{
    Casillas c = DisenoResumen();
    ColocaResumen(c, filas);
    const DatosEmpresaActiva &emp = mes.empresa;
    const TasasHojas tasas = TasasDe(mes.datos->Parametros);
    const RPeriodo &periodo = mes.datos->Periodo;

    // The two annex boxes always print "0" and "1".
    c[QStringLiteral("QRLAnexo1")].texto = QStringLiteral("0");
    c[QStringLiteral("QRLAnexo2")].texto = QStringLiteral("1");
    llenaRut(c, QStringLiteral("QRLRutEmp"), RutConGuion(emp.RutEmpresa));
    llena(c, QStringLiteral("QRLNomEmp"), 36, emp.NombreEmpresa);
    llena(c, QStringLiteral("QRLTelEmp"), 7, emp.Telefono);
    llena(c, QStringLiteral("QRLFaxEmp"), 7, emp.Fax);
    llena(c, QStringLiteral("QRLDomi"), 45, emp.Direccion);
    c[QStringLiteral("QRLMail")].texto = emp.Email.trimmed();
    llena(c, QStringLiteral("QRLCiudad"), 22, emp.Ciudad);
    llena(c, QStringLiteral("QRLComuna"), 23, emp.Comuna);
    llena(c, QStringLiteral("QRLRegion"), 2, CodigoRegion(emp.Region));
    llena(c, QStringLiteral("QRLCodAct"), 6, emp.CodActividad);
    llena(c, QStringLiteral("QRLCaja"), 30, tasas.Caja);
    llena(c, QStringLiteral("QRLMutual"), 31, tasas.Mutual);
    llenaRut(c, QStringLiteral("QRLRutRep"), emp.RutRepLegal);
    llena(c, QStringLiteral("QRLNomRep"), 44, emp.RepLegal);
    llena(c, QStringLiteral("QRLMes"), 2, periodo.Mes);
    llena(c, QStringLiteral("QRLAno"), 4, periodo.Ano);
    // Payment falls in the month after the period. A December period rolls into January of the
    // next year: 12/2005 gives "012006", and 3/2005 gives "042005".
    const bool diciembre = periodo.MesNum == 12;
    const QString fecha = dosDigitos(diciembre ? 1 : periodo.MesNum + 1) + QString::number(periodo.AnoNum + (diciembre ? 1 : 0));
    llena(c, QStringLiteral("QRLFecPag"), 6, fecha);

    auto campo = [&](int codigo, long long valor, bool imprime) {
        // A zero amount, or one that is not printed, leaves all nine boxes blank.
        const QString texto = imprime && valor != 0 ? digitos(valor) : QString();
        cabe(texto, 9, QStringLiteral("el campo %1").arg(codigo));
        llenaDigitos(c, QStringLiteral("QRL%1_").arg(codigo), 9, texto);
    };
    campo(24, r.Pension, true);
    campo(25, r.Salud, true);
    campo(26, r.Accidentes, true);
    campo(32, r.Asignacion, true);
    // Without conTotales, only the four contribution fields 24, 25, 26 and 32 are filled.
    campo(28, r.Total, conTotales);
    campo(34, r.Asignacion, conTotales);
    // The balance goes to field 35 when positive and to field 36 when negative; a zero balance
    // fills neither.
    campo(35, r.Saldo, conTotales && r.Saldo > 0);
    campo(36, r.Saldo, conTotales && r.Saldo < 0);
    return c;
}

reporte::DocumentoPreparado HojaResumenInp(const MesPlanillas &mes, const std::vector<FilaFormato> &filas,
                                           const MargenesInp &margenes, bool conTotales)
{
    // The summary is recomputed from the month on each call, not taken from the detail lines.
    return DocumentoResumen(CasillasResumen(mes, CalculaResumenInp(mes), filas, conTotales), margenes);
}

reporte::DocumentoPreparado DocumentoResumen(const Casillas &c, const MargenesInp &margenes)
{
    using namespace reporte;
    Reporte rep;
    rep.titulo = QStringLiteral("Planilla INP - Hoja Resumen");
    rep.pagina = ConfiguracionPagina::legal(Orientacion::Horizontal);
    // Only the left margin changes with the printer setting Inp1; the top margin is 0 and the
    // other two are 3.
    rep.pagina.margenes = Margenes{double(margenes.Inp1), 0, 3, 3};
    // The whole sheet is one title band 795 px high, and each non-blank box becomes a positioned
    // element in it.
    Banda &b = rep.banda(TipoBanda::Titulo, px(795));
    for (const Casilla &k : c.lista())
        if (!k.texto.trimmed().isEmpty())
            elemento(b, k) = k.texto;
    GeneradorReporte gen(rep);
    return gen.termina();
}

// ------------------------------------------------------------ detail

void TotalesInp::suma(const LineaInp &l)
{
    Imponible += l.Imponible;
    Pension += l.Pension;
    Salud += l.Salud;
    Accidentes += l.Accidentes;
    Asignacion += l.Asignacion;
}

// True when the taxable pay exceeds eight digits or health or accidents exceed five. The totals
// then print as whole formatted numbers instead of in digit boxes.
bool TotalesInp::montoCompleto() const { return Imponible > 99999999 || Accidentes > 99999 || Salud > 99999; }

// Rounds up: one extra line beyond a full sheet needs one more sheet. Zero lines give zero sheets.
int HojasDetalle(int lineas) { return lineas / LineasPorHoja + (lineas % LineasPorHoja ? 1 : 0); }

int AltoEncabezadoDetalle(double encabezado) { return int(std::lround(encabezado * 4)); }

// The footer shrinks as the header grows, keeping header plus footer at about 423 px. For example,
// 50 gives a 200 header and a 223 footer, and 60 gives 240 and 183.
int AltoPieDetalle(double encabezado)
{
    if (encabezado > 54.25)
        return 206 - int(std::lround((encabezado - 54.25) * 4));
    return 206 + int(std::lround((54.25 - encabezado) * 4));
}

std::vector<LineaInp> CalculaLineasInp(const MesPlanillas &mes)
{
    const nomina::ParametrosMes &p = mes.datos->Parametros;
    const TasasHojas r = TasasDe(p);
    std::vector<LineaInp> lineas;
    for (const nomina::Empleado *e : TrabajadoresInp(mes, r)) {
        const nomina::PagoEmpleado pago = PagoTrabajador(mes, *e);
        const BaseTrabajador b = baseDe(r, *mes.datos, *e, pago);
        LineaInp l;
        l.empleado = e;
        // The declared pay is already whole pesos, so truncating it loses nothing.
        l.Imponible = static_cast<long long>(b.declarado);
        l.Pension = Redondea(b.P);
        if (r.Mutual.isEmpty())
            l.Accidentes = accidentesDe(r, b.base);
        // Worked days exclude licence and absence days, rounded to a whole day.
        l.Dias = int(std::lround(b.D - b.L - b.I));
        if (r.Caja.isEmpty())
            l.Asignacion = Redondea(b.F);
        l.Salud = Redondea(b.S);
        // Bracket and dependants are filled only for a line paying allowance, which can happen
        // only when the month has no CCAF.
        if (l.Asignacion != 0) {
            // Brackets are found by comparing the worker's PER_MTOCAR with the month's Sueldo1 to
            // Sueldo3 in order. Above Sueldo3, no bracket is printed but dependants still are.
            if (e->PER_MTOCAR <= p.Sueldo1)
                l.Tramo = QStringLiteral("1");
            else if (e->PER_MTOCAR <= p.Sueldo2)
                l.Tramo = QStringLiteral("2");
            else if (e->PER_MTOCAR <= p.Sueldo3)
                l.Tramo = QStringLiteral("3");
            // Dependants include this month's retroactive ones.
            l.Cargas = QString::number(e->PER_CARGAS + pago.NoImponibles.CantidadCargasRetroactivas);
        }
        lineas.push_back(l);
    }
    return lineas;
}

reporte::DocumentoPreparado HojaDetalleInp(const MesPlanillas &mes, const std::vector<LineaInp> &lineas,
                                           const std::vector<FilaFormato> &filas, const MargenesInp &margenes,
                                           const QString &serie)
{
    using namespace reporte;
    Casillas c = DisenoDetalle();
    ColocaDetalle(c, filas);
    // The number of sheets decides the page count printed in the header and which page shows the
    // form's overall totals.
    const int hojas = HojasDetalle(int(lineas.size()));

    // Every amount is checked before anything is laid out.
    std::vector<TotalesInp> porHoja(size_t(std::max(hojas, 1)));
    // Each line is added to its sheet's totals at index i / LineasPorHoja, matching where the
    // print loop breaks pages.
    TotalesInp general;
    for (size_t i = 0; i < lineas.size(); ++i) {
        const LineaInp &l = lineas[i];
        cabe(digitos(l.Imponible), 8, QStringLiteral("la remuneración imponible"), l.empleado);
        cabe(digitos(l.Pension), 6, QStringLiteral("la cotización INP"), l.empleado);
        cabe(digitos(l.Salud), 5, QStringLiteral("la cotización de salud"), l.empleado);
        cabe(digitos(l.Accidentes), 5, QStringLiteral("la cotización de accidentes del trabajo"), l.empleado);
        porHoja[i / LineasPorHoja].suma(l);
        general.suma(l);
    }
    auto cabenTotales = [](const TotalesInp &t, const QString &cuales) {
        // Pension is checked only when the totals go into boxes; in whole-number mode its six
        // boxes are not used.
        if (!t.montoCompleto())
            cabe(digitos(t.Pension), 6, QStringLiteral("la cotización INP de los ") + cuales);
    };
    // Each sheet is checked before printing, so a total that does not fit raises an error naming
    // its sheet, starting from 1.
    for (size_t h = 0; h < porHoja.size(); ++h)
        cabenTotales(porHoja[h], QStringLiteral("totales de la hoja %1").arg(h + 1));
    cabenTotales(general, QStringLiteral("totales generales"));

    Reporte rep;
    rep.titulo = QStringLiteral("Planilla INP - Hoja Detalles");
    rep.pagina = ConfiguracionPagina::legal(Orientacion::Horizontal);
    const double margen = margenes.Inp2;
    rep.pagina.margenes = Margenes{margen, 0, 3, 3};
    // The header height follows the Encabezado setting, and AltoPieDetalle shrinks the footer to
    // match.
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, px(AltoEncabezadoDetalle(margenes.Encabezado)));
    Banda &det = rep.banda(TipoBanda::Detalle, px(24));
    rep.banda(TipoBanda::Resumen, px(21));
    rep.banda(TipoBanda::PiePagina, px(AltoPieDetalle(margenes.Encabezado)));
    // The totals sit in an overlay band of zero height, laid over the page and not taking row
    // space.
    Banda &tot = rep.banda(TipoBanda::Superposicion, 0);
    for (const Casilla &k : c.lista()) {
        // Boxes are routed by code: 25 and 26 are totals, 8 to 19 are one worker's row, and
        // everything else belongs to the page header.
        if (k.codigo == 25 || k.codigo == 26)
            elemento(tot, k, k.desdeMargen ? margen : 0);
        else if (k.codigo >= 8 && k.codigo <= 19)
            elemento(det, k);
        else
            elemento(enc, k);
    }

    GeneradorReporte gen(rep);
    const DatosEmpresaActiva &emp = mes.empresa;
    const RPeriodo &periodo = mes.datos->Periodo;
    // The header is filled again before every page from the shared Casillas c, so the page number
    // in its boxes follows gen.pagina().
    enc.antesDeImprimir = [&](Banda &b) {
        Casillas &k = c;
        llena(k, QStringLiteral("QRLMes"), 2, periodo.Mes);
        llena(k, QStringLiteral("QRLAno"), 4, periodo.Ano);
        llena(k, QStringLiteral("QRLSerie"), 9, serie.trimmed());
        llena(k, QStringLiteral("QRLPaginas"), 2, dosDigitos(gen.pagina()));
        llena(k, QStringLiteral("QRLCantPag"), 2, dosDigitos(hojas));
        llenaRut(k, QStringLiteral("QRLRutEmp"), RutConGuion(emp.RutEmpresa));
        llena(k, QStringLiteral("QRLNomEmp"), 49, emp.NombreEmpresa);
        // Only codes 1 to 7 are copied to the header band; the detail loop uses codes 8 to 19 of
        // the same Casillas.
        for (const Casilla &x : k.lista())
            if (x.codigo >= 1 && x.codigo <= 7)
                fijaTexto(b, x.nombre, x.texto);
    };
    FormatoNumero miles;
    auto fijaTotales = [&](Banda &b, int codigo, const TotalesInp &t, bool imprime) {
        const NombresTotales n = NombresTotalesDe(codigo);
        const bool completo = t.montoCompleto();
        auto grupo = [&](const QString &prefijo, int cuantas, const QString &entero, long long valor) {
            for (int k = 1; k <= cuantas; ++k)
                fijaTexto(b, prefijo + QString::number(k), DigitoDerecha(digitos(valor), k, cuantas), imprime && !completo);
            // An amount prints either in its digit boxes or as one whole number with thousands
            // separators, never both, depending on montoCompleto.
            fijaTexto(b, entero, miles.formatea(double(valor), QStringLiteral(",0")), imprime && completo);
            // The numeric value is set alongside the text, so the element carries the number as
            // well as its formatted string.
            b[entero].cifra(double(valor), QStringLiteral(",0"));
        };
        grupo(n.imp, 8, n.impTotal, t.Imponible);
        grupo(n.inp, 6, n.inpTotal, t.Pension);
        grupo(n.fonasa, 5, n.fonasaTotal, t.Salud);
        grupo(n.mutual, 5, n.mutualTotal, t.Accidentes);
        // The family allowance has no digit boxes, only a formatted figure, blank when zero.
        fijaTexto(b, n.familiar, t.Asignacion != 0 ? miles.formatea(double(t.Asignacion), QStringLiteral(",0")) : QString(),
                  imprime);
        b[n.familiar].cifra(double(t.Asignacion), QStringLiteral(",0"));
    };
    // The totals stand on the page, drawn at its end: this page's, and on
    // the last page the whole form's.
    tot.antesDeImprimir = [&](Banda &b) {
        // The page index is clamped to at least 1, and then to the number of sheets, so an empty
        // form still reads porHoja[0].
        const int hoja = std::max(gen.pagina(), 1);
        fijaTotales(b, 25, porHoja[size_t(std::min(hoja, int(porHoja.size())) - 1)], true);
        // The form's overall totals print only from the last sheet onward. With no lines, hojas is
        // 0 and they print on the single page.
        fijaTotales(b, 26, general, hoja >= hojas);
    };
    for (size_t i = 0; i < lineas.size(); ++i) {
        const LineaInp &l = lineas[i];
        const nomina::Empleado &e = *l.empleado;
        llenaRut(c, QStringLiteral("QRLRut"), e.PER_NUMRUT);
        // The name prints as paternal surname, maternal surname, then given names, each trimmed.
        c[QStringLiteral("QRLNombre")].texto =
            e.PER_APEPAT.trimmed() + QLatin1Char(' ') + e.PER_APEMAT.trimmed() + QLatin1Char(' ') + e.PER_NOMBRE.trimmed();
        // Days are zero-padded to two digits: 7 prints as "07".
        c[QStringLiteral("QRLDias")].texto = QStringLiteral("%1").arg(l.Dias, 2, 10, QLatin1Char('0'));
        llenaDigitos(c, QStringLiteral("QRLRemunera"), 8, digitos(l.Imponible));
        llenaDigitos(c, QStringLiteral("QRLCotINP"), 6, digitos(l.Pension));
        llenaDigitos(c, QStringLiteral("QRLFonasa"), 5, digitos(l.Salud));
        llenaDigitos(c, QStringLiteral("QRLMutual"), 5, digitos(l.Accidentes));
        c[QStringLiteral("QRLTramo")].texto = l.Tramo;
        c[QStringLiteral("QRLCargas")].texto = l.Cargas;
        c[QStringLiteral("QRLMontoCargas")].texto = l.Asignacion != 0 ? miles.formatea(double(l.Asignacion), QStringLiteral(",0")) : QString();
        for (const Casilla &x : c.lista())
            if (x.codigo >= 8 && x.codigo <= 19)
                fijaTexto(det, x.nombre, x.texto);
        if (l.Asignacion != 0)
            det[QStringLiteral("QRLMontoCargas")].cifra(double(l.Asignacion), QStringLiteral(",0"));
        // The page breaks before printing the first line of each later sheet, so every sheet holds
        // exactly LineasPorHoja rows, the same grouping used for porHoja.
        if (i > 0 && i % LineasPorHoja == 0)
            gen.saltaPagina();
        gen.imprime(det);
    }
    return gen.termina();
}

} // namespace planillas::inp
