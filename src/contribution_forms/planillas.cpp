/*
 * Computes the figures the monthly contribution forms share and builds the pension-fund (AFP) form
 * from them. Each worker's pay comes from `PagoTrabajador`, computed to the date `FechaPlanillas`
 * gives. Its lines are summed by kind and turned into the whole pesos a form prints, so that
 * totals match the printed rows. `PlanillaAfp` first computes every worker's row and the totals,
 * which lets a failing worker throw before any page is drawn. It then lays out a summary band, an
 * annex-heading band and a detail band, and prints them in that order with a page break after the
 * summary. The header band's callback counts its own prints to switch to the annex title.
 */
#include "contribution_forms/planillas.h"

#include "contribution_forms/formato_planillas.h"
#include "core/aritmetica_pago.h"
#include "core/exacto.h"
#include "core/textos.h"
#include "payroll/aportes_empleador.h"
#include "payroll/consultas_pago.h"
#include "platform/db/consulta.h"
#include "platform/report/formato_numero.h"
#include "platform/report/fuentes.h"

#include <algorithm>

namespace planillas {

QDate FechaPlanillas(const RPeriodo &periodo)
{
    // Passes day 30 and the period to `nomina::FechaTerminoPeriodo`; every form and every worker's
    // pay use this one date, so the forms agree with each other.
    return nomina::FechaTerminoPeriodo(30, periodo);
}

std::vector<const nomina::Empleado *> OrdenaTrabajadores(std::vector<const nomina::Empleado *> lista)
{
    // A stable sort, so two workers whose three trimmed name parts compare equal keep the order
    // the month's data lists them in. Each comparison returns only when the previous key is
    // nonzero: paternal surname, then maternal surname, then names.
    std::stable_sort(lista.begin(), lista.end(), [](const nomina::Empleado *a, const nomina::Empleado *b) {
        if (int r = db::comparaEspanol(a->PER_APEPAT.trimmed(), b->PER_APEPAT.trimmed()))
            return r < 0;
        if (int r = db::comparaEspanol(a->PER_APEMAT.trimmed(), b->PER_APEMAT.trimmed()))
            return r < 0;
        return db::comparaEspanol(a->PER_NOMBRE.trimmed(), b->PER_NOMBRE.trimmed()) < 0;
    });
    return lista;
}

nomina::PagoEmpleado PagoTrabajador(const MesPlanillas &mes, const nomina::Empleado &e)
{
    // Computed against the month's data and the forms' date, not the slip's own date argument, so
    // every form prints the same pay for a worker.
    return nomina::CalculaPago(*mes.datos, e, FechaPlanillas(mes.datos->Periodo));
}

double SumaLineas(const nomina::PagoEmpleado &pago, nomina::TipoLinea tipo)
{
    // Adds the amounts of every line of `tipo` found in the taxable, non-taxable and deduction
    // lists alike; a kind that appears in several lists is summed across all of them, and a kind
    // absent everywhere gives 0.
    double s = 0;
    for (const auto *lineas : {&pago.Imponibles.Lineas, &pago.NoImponibles.Lineas, &pago.Descuentos.Lineas})
        for (const nomina::LineaPago &l : *lineas)
            if (l.Tipo == tipo)
                s += l.Monto;
    return s;
}

double ImponibleDeclarado(const nomina::DatosMes &datos, const nomina::PagoEmpleado &pago)
{
    // The cap depends on the pay itself (`TopeImponibleDelPago`), so it is looked up per worker
    // rather than once per month.
    const Exacto tope = nomina::TopeImponibleDelPago(datos, pago);
    // Both sides are rounded before comparing. A pay of 812,345.60 below the cap prints as
    // 812,346, and a pay above the cap prints the rounded cap.
    return static_cast<double>(std::min(Redondea(pago.TotalImponible), tope.redondea()));
}

double PesoImpreso(double monto)
{
    // Uses the report library's own formatting with mask "0", so the value returned is exactly the
    // whole-peso figure a printed cell would show.
    return reporte::FormatoNumero().valorImpreso(monto, QStringLiteral("0"));
}

MovimientoPersonal CodMovimiento(const nomina::Empleado &e, const RPeriodo &periodo, FormaMovimiento forma)
{
    MovimientoPersonal m;
    // A date belongs to the month only if it is valid and has the period's year and month; a null
    // hire or retirement date never matches.
    auto enMes = [&periodo](const QDate &d) {
        return d.isValid() && d.year() == periodo.AnoNum && d.month() == periodo.MesNum;
    };
    // Hiring in the month decides the code before any other case. The code is "1" when
    // `CONTRATO_FIJO` is "N" and "6" otherwise, and a retirement in the same month also fills
    // `Termino`.
    if (enMes(e.PER_FECING)) {
        m.Codigo = e.CONTRATO_FIJO == QLatin1String("N") ? QStringLiteral("1") : QStringLiteral("6");
        m.Inicio = e.PER_FECING;
        if (enMes(e.PER_FECRET))
            m.Termino = e.PER_FECRET;
        return m;
    }
    // Reached only when the hiring was outside the month; a retirement in the month then gives
    // code "2" with only the end date.
    if (enMes(e.PER_FECRET)) {
        m.Codigo = QStringLiteral("2");
        m.Termino = e.PER_FECRET;
        return m;
    }
    bool huboLicencia = false;
    // Only absences of type "I" count. Each matching row overwrites the code and dates of the one
    // before, so with no qualifying row the result keeps an empty code and null dates.
    for (const nomina::Inasistencia &i : e.Inasistencias) {
        if (i.INA_TIPO.trimmed() != QLatin1String("I"))
            continue;
        const QString motivo = i.INA_MOTIVO.trimmed();
        const int dias = static_cast<int>(i.INA_CANDIA);
        if (motivo.startsWith(QLatin1Char('L'))) {
            huboLicencia = true;
            m.Codigo = QStringLiteral("3");
            m.Inicio = i.INA_FECDES;
            // The span covers `INA_CANDIA` days counting the start day: 10 days from the 5th end
            // on the 14th.
            m.Termino = i.INA_FECDES.addDays(dias - 1);
        } else if (motivo.startsWith(QLatin1Char('P'))) {
            m.Inicio = i.INA_FECDES;
            if (forma == FormaMovimiento::Afp) {
                m.Codigo = QStringLiteral("4");
                // On the pension form a day count below 1 ends the permit on its start day instead
                // of the day before it.
                m.Termino = dias >= 1 ? i.INA_FECDES.addDays(dias - 1) : i.INA_FECDES;
            } else {
                m.Codigo = QStringLiteral("5");
                m.Termino = i.INA_FECDES.addDays(dias - 1);
            }
        }
    }
    // On the pension form a licence outranks a permit; on the health form
    // the last row read decides.
    if (forma == FormaMovimiento::Afp && huboLicencia)
        m.Codigo = QStringLiteral("3");
    return m;
}

QString FechaPago(const RPeriodo &periodo, bool mesSiguiente)
{
    int mes = periodo.MesNum;
    int ano = periodo.AnoNum;
    // The month advances only when `mesSiguiente` is true (short-circuit). Month 12 of year N
    // becomes month 1 of year N+1.
    if (mesSiguiente && ++mes > 12) {
        mes = 1;
        ++ano;
    }
    // The leading blanks leave the day empty on the printed form.
    return QStringLiteral("    / %1 / %2").arg(mes).arg(ano);
}

// --------------------------------------------------------------- AFP form

ValoresAfp CalculaValoresAfp(const MesPlanillas &mes, const nomina::Empleado &e, const nomina::PagoEmpleado &pago)
{
    // `mes.datos` must be non-null; every form function here dereferences it without checking.
    const nomina::DatosMes &datos = *mes.datos;
    const nomina::DescuentosPago &d = pago.Descuentos;
    // The same date `PagoTrabajador` used, so the employer figures below are computed to the day
    // the pay was.
    const QDate fecha = FechaPlanillas(datos.Periodo);
    ValoresAfp v;
    // The pay the pension was charged on, as the worker's Previred line
    // declares it (`impo_afp`): two workers above the cap print and add
    // 2,370,746 each, not the 2,370,746.40 the cap is in pesos.
    v.Imponible = ImponibleDeclarado(datos, pago);
    // Both slip lines go through `PesoImpreso`, so the annex rows and the summary totals add the
    // same whole-peso figures.
    v.Cotizacion = PesoImpreso(SumaLineas(pago, nomina::TipoLinea::CotizacionAfp));
    v.Ahorro = PesoImpreso(SumaLineas(pago, nomina::TipoLinea::AhorroAfp));
    v.Motivo01 = nomina::TieneInasistenciaMotivo01(e);

    // S.I.S. and unemployment insurance: the declarations' own figures, so
    // that the paper form and the Previred file of the worker carry one
    // amount each for the fund and for the unemployment fund.
    v.Sis = PesoImpreso(nomina::SisEmpleador(datos, mes.anterior, e, pago, fecha));
    // Uninsured workers leave the base and both insurance amounts at their default 0, and the
    // totals skip them.
    v.Asegurado = nomina::TieneSeguroCesantia(e);
    if (v.Asegurado) {
        // Days worked in the month between hiring and retirement, less licence and absence days:
        // 30 worked with 5 licence and 2 absence gives 23.
        const double diasEfectivos = CalculaDiasTrabajados(fecha, e.PER_FECING, e.PER_FECRET)
            - pago.Imponibles.DiasLicencia - pago.Imponibles.DiasInasistencia;
        v.BaseSeguro = PesoImpreso(nomina::BaseSeguroCesantia(datos, mes.anterior, e, pago, diasEfectivos, fecha));
        v.SeguroTrabajador = PesoImpreso(SumaLineas(pago, nomina::TipoLinea::SeguroCesantia));
        // The employer part is computed from the unrounded `TotalImponible`, not from the declared
        // figure in `Imponible`.
        v.SeguroEmpleador =
            PesoImpreso(nomina::AporteSeguroEmpleador(datos, mes.anterior, e, pago.TotalImponible, fecha));
    }
    return v;
}

namespace {

// Summary and footer totals use `MascaraTotal`; annex rows use `MascaraDetalle`, which differs
// only in its last digit placeholder.
const QString MascaraTotal = QStringLiteral("#,###,###");
const QString MascaraDetalle = QStringLiteral("#,###,##0");

QString tituloAfp(bool noPago, bool anexo)
{
    // `noPago` picks the declaration-without-payment wording; otherwise the payment wording is
    // used.
    const QString t = noPago
        ? QStringLiteral("PLANILLA DE DECLARACION Y NO PAGO DE COTIZACIONES PREVISIONALES FONDOS DE PENSIONES Y SEGURO DE CESANTIA")
        : QStringLiteral("PLANILLA DE PAGO DE COTIZACIONES PREVISIONALES Y DEPÓSITOS DE AHORRO VOLUNTARIO FONDOS DE PENSIONES Y SEGURO DE CESANTIA");
    // Pages after the first carry the same title prefixed with "ANEXO ".
    return anexo ? QStringLiteral("ANEXO ") + t : t;
}

// Accumulates over the whole form: `trabajadores` counts every row, while `asegurados` and the
// three insurance sums count only insured workers.
struct TotalesAfp {
    int trabajadores = 0;
    int asegurados = 0;
    double imponible = 0, cotizacion = 0, sis = 0, ahorro = 0;
    double baseSeguro = 0, seguroTrabajador = 0, seguroEmpleador = 0;
};

struct FilaAfp {
    // Points into `mes.datos->Empleados`, so a row is only valid while that month's data lives.
    const nomina::Empleado *e;
    ValoresAfp v;
    MovimientoPersonal mov;
};

} // namespace

reporte::DocumentoPreparado PlanillaAfp(const MesPlanillas &mes, const QString &codigoAfp, const OpcionesPlanilla &op)
{
    using namespace reporte;
    const nomina::DatosMes &datos = *mes.datos;
    const auto afp = datos.Afps.constFind(codigoAfp);
    // An unknown code leaves the name empty. A fund with no matching workers still builds a form,
    // with an empty name and zero totals.
    const QString nombreAfp = afp != datos.Afps.constEnd() ? afp->AFP_NOMBRE.trimmed() : QString();

    // Every worker first, so the summary page shows the totals of the annex
    // and a worker who cannot be computed stops the form before any page.
    std::vector<FilaAfp> filas;
    TotalesAfp tot;
    for (const nomina::Empleado *e :
         Trabajadores(mes, [&](const nomina::Empleado &x) { return x.AFP_CODIGO == codigoAfp; })) {
        // The filter already guarantees `AFP_CODIGO == codigoAfp`, so an unknown fund code makes
        // the first matching worker throw and no document is produced.
        if (!datos.Afps.contains(e->AFP_CODIGO))
            throw nomina::ErrorCalculoPago(QStringLiteral("El código %1 no ha sido encontrado en la tabla de AFP "
                                                          "(trabajador %2).")
                                               .arg(e->AFP_CODIGO, e->Identificacion()));
        const nomina::PagoEmpleado pago = PagoTrabajador(mes, *e);
        // The pay is computed once and shared by the values and the totals; the movement code uses
        // the pension-form rules.
        FilaAfp f{e, CalculaValoresAfp(mes, *e, pago), CodMovimiento(*e, datos.Periodo, FormaMovimiento::Afp)};
        ++tot.trabajadores;
        tot.imponible += f.v.Imponible;
        tot.cotizacion += f.v.Cotizacion;
        tot.sis += f.v.Sis;
        tot.ahorro += f.v.Ahorro;
        if (f.v.Asegurado) {
            ++tot.asegurados;
            tot.baseSeguro += f.v.BaseSeguro;
            tot.seguroTrabajador += f.v.SeguroTrabajador;
            tot.seguroEmpleador += f.v.SeguroEmpleador;
        }
        filas.push_back(f);
    }

    Reporte rep;
    // The preview title; the printed title is set per page by the header callback below.
    rep.titulo = QStringLiteral("Planilla de AFP ( ") + nombreAfp + QStringLiteral(" )");
    rep.pagina = ConfiguracionPagina::carta(Orientacion::Horizontal);
    const double ancho = rep.pagina.areaImpresion().width();
    const EmpresaPlanilla emp(mes.empresa);

    // Page header.
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 20);
    enc.etiqueta(0, 0, 14, 5, QStringLiteral("A.F.P.:")).negrita().tamano(10);
    enc.etiqueta(14, 0, 90, 5, nombreAfp).negrita().tamano(10);
    enc.pagina(ancho - 50, 0, 50, 5, QStringLiteral("Hoja Nº: {pagina}")).desfase(-1).derecha().nombra("hoja");
    enc.campo("titulo", 20, 5, ancho - 40, 8).centrado().negrita().tamano(9).ajusta();
    enc.etiqueta(0, 14, 90, 4, QStringLiteral("Periodo : ") + NombreMesPeriodo(datos.Periodo));
    enc.etiqueta(90, 14, 80, 4, QStringLiteral("(SOLO PARA TRABAJADORES DEPENDIENTES)")).centrado();
    if (!mes.nombreSeccion.isEmpty()) {
        enc.etiqueta(180, 14, 18, 4, QStringLiteral("SECCION:"));
        enc.etiqueta(198, 14, ancho - 198, 4, mes.nombreSeccion);
    }
    // Counts header prints. It is captured by reference, which works because every print happens
    // inside this function through `gen`. The first print is the summary page: plain title, page
    // number hidden. Later prints show the annex title and "Hoja Nº".
    int paginaEncabezado = 0;
    enc.antesDeImprimir = [&paginaEncabezado, &op](Banda &b) {
        ++paginaEncabezado;
        b["titulo"] = tituloAfp(op.NoPago, paginaEncabezado > 1);
        b["hoja"].muestra(paginaEncabezado > 1);
    };

    // Summary page (Sections I to V): printed as the first body band so
    // that the annex can be sent to page 2.
    Banda &res = rep.banda(TipoBanda::Detalle, 170);
    DibujoPlanilla d{res};
    double y = 0;
    d.seccion(0, y, ancho, QStringLiteral("SECCION I IDENTIFICACION DEL EMPLEADOR"));
    y += 6;
    d.par(0, y, 80, 150, QStringLiteral("RAZON SOC. O APELLIDO PATERNO, MATERNO, NOMBRES:"), emp.nombre);
    d.par(200, y, 10, 49, QStringLiteral("RUT:"), emp.rut);
    y += 5;
    d.par(0, y, 30, 40, QStringLiteral("CODIGO ACTIVIDAD:"), emp.codActividad);
    d.par(75, y, 17, 100, QStringLiteral("Dirección:"), emp.direccion);
    y += 5;
    d.par(0, y, 15, 50, QStringLiteral("Comuna:"), emp.comuna);
    d.par(70, y, 15, 50, QStringLiteral("Ciudad:"), emp.ciudad);
    d.par(140, y, 15, 40, QStringLiteral("Región:"), emp.region);
    d.par(200, y, 17, 42, QStringLiteral("Teléfono:"), emp.telefono);
    y += 5;
    d.par(0, y, 45, 90, QStringLiteral("Nombre Representante Legal:"), emp.repLegal);
    d.par(140, y, 15, 40, QStringLiteral("R.U.T.:"), emp.rutRepLegal);
    d.texto(200, y, 52, QStringLiteral("Cambios en el Representante Legal"));
    res.rectangulo(253, y, 5, 4);
    y += 7;
    d.seccion(0, y, ancho, QStringLiteral("SECCION II DETALLE DE COTIZACIONES Y DEPOSITO VOLUNTARIO"));
    res.etiqueta(140, y, 100, 5, QStringLiteral("VER DETALLE EN HOJA(S) ANEXA(S)")).negrita().cursiva();
    y += 7;
    d.seccion(0, y, ancho, QStringLiteral("SECCION III RESUMEN DE COTIZACIONES Y DEPOSITOS"));
    y += 6;
    // Section III sets four boxes side by side, each a quarter of the printable width.
    const double anchoCaja = ancho / 4;
    struct LineaResumen {
        QString texto;
        QString codigo;
        std::optional<double> valor;
        bool negrita = false;
        QString mascara = MascaraTotal;
    };
    // The subtotals add figures already rounded to printed pesos, so each subtotal equals the sum
    // of the lines printed above it.
    const double subtotalFondo = tot.cotizacion + tot.sis + tot.ahorro;
    const double subtotalCesantia = tot.seguroTrabajador + tot.seguroEmpleador;
    const QString m11 = QStringLiteral("#,###,##0");
    // Lines whose value is `{}` are printed blank for the clerk to fill in. With `MostrarTotales`
    // off, the totals "10" and "20" are blank too, while the subtotals still print.
    const QList<QPair<QString, QList<LineaResumen>>> cajas = {
        {QStringLiteral("SUBSECCION III. 1 FONDO DE PENSIONES"),
         {{QStringLiteral("COTIZACION OBLIGATORIA"), "01", tot.cotizacion},
          {QStringLiteral("SEG. INVALIDEZ Y SOBREV."), "16", tot.sis},
          {QStringLiteral("DEP. EN CTA. DE AHORROS"), "03", tot.ahorro},
          {QStringLiteral("SUBTOTAL A PAGAR FONDO"), "04", subtotalFondo, true},
          {QStringLiteral("+ REAJUSTE FONDO"), "05", {}},
          {QStringLiteral("+ INTERESES FONDO"), "06", {}},
          {QStringLiteral("TOTAL A PAGAR FONDO"), "10",
           op.MostrarTotales ? std::optional<double>(subtotalFondo) : std::nullopt, true}}},
        {QStringLiteral("SUBSECCION III. 2 A.F.P."),
         {{QStringLiteral("+ RECARGO 20% INT."), "56", {}},
          {QStringLiteral("+ COSTAS DE COBRANZA"), "57", {}},
          {QStringLiteral("TOTAL A PAGAR A.F.P."), "60", {}, true}}},
        {QStringLiteral("SUBSECCION III. 3 FONDO DE CESANTIA"),
         {{QStringLiteral("COTIZACION AFILIADO"), "11", tot.seguroTrabajador, false, m11},
          {QStringLiteral("COTIZACION EMPLEADOR"), "12", tot.seguroEmpleador, false, m11},
          {QStringLiteral("SUBTOTAL A PAGAR FONDO"), "13", subtotalCesantia, true, m11},
          {QStringLiteral("+REAJUSTE FONDO DE CESANTIA"), "14", {}},
          {QStringLiteral("+INTERESES FONDO DE CESANTIA"), "15", {}},
          {QStringLiteral("TOTAL A PAGAR FONDO CESANTIA"), "20",
           op.MostrarTotales ? std::optional<double>(subtotalCesantia) : std::nullopt, true, m11}}},
        {QStringLiteral("SUBSECCION III. 4 A.F.C."),
         {{QStringLiteral("COSTAS DE COBRANZA"), "67", {}},
          {QStringLiteral("TOTAL A PAGAR A.F.C."), "70", {}, true}}},
    };
    // Each box is one unit narrower than its quarter to leave a gap. With a quarter of 64 units,
    // the box at x = 64 gets `xValor` = 113.5 and `xCodigo` = 108.5.
    for (int c = 0; c < cajas.size(); ++c) {
        const double x = c * anchoCaja;
        res.rectangulo(x, y, anchoCaja - 1, 44);
        res.etiqueta(x + 1, y + 0.5, anchoCaja - 3, 4, cajas[c].first).negrita().tamano(7);
        // The values keep room for tens of millions and the code for two
        // digits; the detail takes the rest, so that its longest text
        // ("TOTAL A PAGAR FONDO CESANTIA", in bold) ends before the code.
        const double anchoValor = 12.5;
        const double anchoCodigo = 5;
        const double xValor = x + anchoCaja - 2 - anchoValor;
        const double xCodigo = xValor - anchoCodigo;
        res.etiqueta(x + 1, y + 5, xCodigo - x - 1, 4, QStringLiteral("DETALLE")).tamano(7).cabecera();
        res.etiqueta(xCodigo, y + 5, anchoCodigo + 2, 4, QStringLiteral("COD.")).tamano(7).cabecera();
        res.etiqueta(xValor, y + 5, anchoValor, 4, QStringLiteral("VALORES")).tamano(7).derecha().cabecera();
        double yl = y + 10;
        for (const LineaResumen &l : cajas[c].second) {
            res.etiqueta(x + 1, yl, xCodigo - x - 1, 4, l.texto).tamano(7).negrita(l.negrita);
            res.etiqueta(xCodigo, yl, anchoCodigo, 4, l.codigo).tamano(7);
            // Each value field is named "cod" plus its line code, for example "cod04", so every
            // field name on the band is distinct.
            Elemento &val = res.campo(QStringLiteral("cod") + l.codigo, xValor, yl, anchoValor, 4)
                                .derecha().tamano(7).negrita(l.negrita).mascara(l.mascara);
            // A missing value is set to an empty string so the cell stays blank instead of
            // printing 0.
            if (l.valor)
                val = *l.valor;
            else
                val = QString();
            yl += 4.5;
        }
    }
    // Moves past the 44-unit boxes plus a 2-unit gap.
    y += 46;
    d.seccion(0, y, ancho, QStringLiteral("SECCION IV ANTECEDENTES GENERALES"));
    y += 6;
    d.texto(0, y, 40, QStringLiteral("REMUNERACION DEL MES: X"));
    res.rectangulo(45, y - 1, 40, 10);
    d.texto(46, y - 0.5, 30, QStringLiteral("MES/AÑO"));
    d.texto(46, y + 4, 15, QStringLiteral("PERIODO:"));
    res.etiqueta(61, y + 4, 22, 4, QStringLiteral("%1/%2").arg(datos.Periodo.MesNum).arg(datos.Periodo.Ano)).nombra("mesano");
    d.texto(90, y, 40, QStringLiteral("TOTAL REMUNERACIONES:"));
    // The sum of the declared taxable pay of every row, and the count of every row, insured or
    // not.
    res.campo("totalRemuneraciones", 130, y, 30, 4).derecha().mascara(MascaraTotal) = tot.imponible;
    d.texto(90, y + 5, 40, QStringLiteral("Nº AFIL. INFORMADOS:"));
    res.campo("afiliados", 130, y + 5, 30, 4).derecha() = double(tot.trabajadores);
    res.rectangulo(170, y - 1, ancho - 170, 14);
    d.texto(171, y - 0.5, 40, QStringLiteral("GRATIFICACIONES"));
    res.rectangulo(212, y - 0.5, 3, 3);
    d.texto(220, y - 0.5, 30, QStringLiteral("DIA/MES/AÑO"));
    d.texto(171, y + 4, 20, QStringLiteral("PERIODO:"));
    d.texto(191, y + 4, 30, QStringLiteral("    /    /"));
    d.texto(221, y + 4, 30, QStringLiteral("    /    /"));
    d.texto(171, y + 8.5, 45, QStringLiteral("TOTAL GRATIFICACIONES:"));
    y += 15;
    res.rectangulo(0, y, 80, 10);
    // Each box's caption heads the figure in it.
    d.texto(1, y + 0.5, 78, QStringLiteral("TOTAL REMUNERACIONES FONDO DE CESANTIA")).cabecera();
    res.campo("totalCesantia", 1, y + 5, 76, 4).derecha().mascara(MascaraTotal) = tot.baseSeguro;
    res.rectangulo(82, y, 80, 10);
    d.texto(83, y + 0.5, 78, QStringLiteral("N° AFIL. INFORMADOS FONDOS DE CESANTIA")).cabecera();
    res.campo("aseguradosCesantia", 83, y + 5, 76, 4).derecha() = double(tot.asegurados);
    d.texto(165, y, 20, QStringLiteral("NORMAL"));
    d.texto(185, y, 5, QStringLiteral("1"));
    res.rectangulo(190, y, 3, 3);
    d.texto(165, y + 4, 20, QStringLiteral("ATRASADA"));
    d.texto(185, y + 4, 5, QStringLiteral("2"));
    res.rectangulo(190, y + 4, 3, 3);
    d.texto(165, y + 8, 20, QStringLiteral("ADELANTADA"));
    d.texto(185, y + 8, 5, QStringLiteral("3"));
    res.rectangulo(190, y + 8, 3, 3);
    d.texto(200, y, 30, QStringLiteral("DIA/MES/AÑO"));
    d.texto(200, y + 4, 25, QStringLiteral("FECHA DE PAGO:"));
    // The payment date text follows the picker's "Mes Siguiente" choice.
    res.etiqueta(225, y + 4, ancho - 225, 4, FechaPago(datos.Periodo, op.MesSiguiente)).nombra("fechaPago");
    d.texto(200, y + 8, 30, QStringLiteral("Nº HOJAS ANEXAS:"));
    // Only a placeholder here; the annex sheet count is written into the finished document by
    // `ResuelveHojasAnexas`.
    d.hojasAnexas(230, y + 8, 20);
    y += 13;
    d.seccion(0, y, ancho, QStringLiteral("SECCION V ANTECEDENTES SOBRE EL PAGO"));
    y += 6;
    const QStringList bloques = {QStringLiteral("FONDO DE PENSIONES"), QStringLiteral("A.F.P."),
                                 QStringLiteral("FONDOS DE CESANTIA"), QStringLiteral("A.F.C.")};
    for (int c = 0; c < bloques.size(); ++c) {
        const double x = c * anchoCaja;
        res.etiqueta(x, y, anchoCaja - 2, 4, bloques[c]).negrita().tamano(7);
        res.etiqueta(x, y + 4, anchoCaja - 2, 4, QStringLiteral("EFECTIVO:_____   CHEQUE:_____")).tamano(7);
        res.etiqueta(x, y + 8, anchoCaja - 2, 4, QStringLiteral("CH. Nº____________  BANCO_____________")).tamano(7);
        res.etiqueta(x, y + 12, anchoCaja - 2, 4, QStringLiteral("PLAZA___________")).tamano(7);
        res.etiqueta(x, y + 16, anchoCaja - 2, 4, QStringLiteral("CHEQUE NOMINATIVO A NOMBRE DE:")).tamano(7);
        res.linea(x, y + 24, x + anchoCaja - 4, y + 24);
    }
    y += 27;
    res.etiqueta(0, y, ancho, 4,
                 QStringLiteral("DECLARO BAJO JURAMENTO QUE LOS DATOS CONSIGNADOS SON FIEL EXPRESION DE LA REALIDAD"))
        .centrado().tamano(7);
    y += 10;
    const QStringList firmas = {QStringLiteral("  FIRMA DEL EMPLEADOR O DEL REPRESENTANTE LEGAL  "),
                                QStringLiteral("  V° B° RECEPCION Y CALCULO  "),
                                QStringLiteral("  V° B° Y TIMBRE CAJERO  ")};
    // Three signature lines, each a third of the width and inset 5 units on both sides, with their
    // captions centred below.
    for (int c = 0; c < firmas.size(); ++c) {
        const double x = c * ancho / 3;
        res.linea(x + 5, y, x + ancho / 3 - 5, y);
        res.etiqueta(x, y + 0.5, ancho / 3, 4, firmas[c]).centrado().tamano(7);
    }
    // Shrinks the band from the 170 units it was created with to the height actually drawn.
    res.alto = y + 6;

    // The annex: its heads once, on page 2.
    Banda &cab = rep.banda(TipoBanda::Detalle, 24);
    EmpleadorDelAnexo(cab, emp, ancho);
    cab.etiqueta(0, 6, 150, 4, QStringLiteral("SECCION II DETALLE DE COTIZACIONES Y DEPOSITO VOLUNTARIO")).negrita();
    // Each column's place, once for the headings, the rows and the totals.
    // The amounts keep room for 9,999,999 and the dates for dd/mm/yyyy at
    // the rows' 8 points; the paying entity's RUT has room for the longest
    // word of its heading ("PAGADORA") within the page.
    struct Columna {
        const char *clave;
        QString cabeza;
        double x, ancho;
    };
    // Each column starts where the one before it ends. `rutPagadora` takes whatever width remains
    // on the page.
    const QList<Columna> columnas = {
        {"sec", QStringLiteral(" Nº Sec."), 0, 7},
        {"rut", QStringLiteral("RUT o C.I. (1)"), 7, 18},
        {"apellidos", QStringLiteral("PATERNO MATERNO (2)"), 25, 46},
        {"nombres", QStringLiteral("NOMBRES"), 71, 28},
        {"imponible", QStringLiteral("REMUNER IMPONIBLE (3)"), 99, 16},
        {"cotizacion", QStringLiteral("COT. OBL. (4)"), 115, 16},
        {"sis", QStringLiteral("S.I.S. (5)"), 131, 16},
        {"ahorro", QStringLiteral("AHORRO (6)"), 147, 16},
        {"baseSeguro", QStringLiteral("REMUN. IMPONIB."), 163, 16},
        {"seguroTrabajador", QStringLiteral("COTIZ. AFILIADO"), 179, 16},
        {"seguroEmpleador", QStringLiteral("COTIZ. EMPLEAD."), 195, 16},
        {"cod", QStringLiteral("COD."), 211, 6},
        {"inicio", QStringLiteral("FECHA INICIO"), 217, 15},
        {"termino", QStringLiteral("FECHA TERMINO"), 232, 15},
        {"rutPagadora", QStringLiteral("RUT ENT. PAGADORA"), 247, ancho - 247},
    };
    // Looks a column up by key. An unknown key returns a value-initialised `Columna` with null key
    // and zero position and width, so a misspelt key draws at x = 0 with no width.
    const auto col = [&columnas](const char *clave) {
        for (const Columna &c : columnas)
            if (qstrcmp(c.clave, clave) == 0)
                return c;
        return Columna{};
    };
    const auto tramo = [&col](const char *desde, const char *hasta) {
        // Spans from the left edge of `desde` to the right edge of `hasta`: "sec" to "nombres"
        // gives x = 0 and width 71 + 28 = 99.
        return std::pair<double, double>(col(desde).x, col(hasta).x + col(hasta).ancho - col(desde).x);
    };
    const auto [xId, anchoId] = tramo("sec", "nombres");
    const auto [xSeguro, anchoSeguro] = tramo("baseSeguro", "seguroEmpleador");
    const auto [xMov, anchoMov] = tramo("cod", "rutPagadora");
    cab.etiqueta(xId, 11, anchoId, 4, QStringLiteral("IDENTIFICACION DEL EMPLEADO")).centrado().tamano(7).cabecera();
    cab.etiqueta(xSeguro, 11, anchoSeguro, 4, QStringLiteral("SEGURO DE CESANTIA")).centrado().tamano(7).cabecera();
    cab.etiqueta(xMov, 11, anchoMov, 4, QStringLiteral("MOV. EN LOS REGS. DEL PERSONAL")).centrado().tamano(6).cabecera();
    for (const Columna &c : columnas)
        cab.etiqueta(c.x, 15, c.ancho, 8, c.cabeza).tamano(6).centrado().ajusta().cabecera();
    cab.linea(0, 23.5, ancho, 23.5);

    Banda &det = rep.banda(TipoBanda::Detalle, 4);
    det.campo("sec", col("sec").x, 0, col("sec").ancho - 1, 4).derecha();
    det.campo("rut", col("rut").x, 0, col("rut").ancho, 4);
    // The surname column is split into two equal halves, one for each surname.
    NombreEntero(det.campo("paterno", col("apellidos").x, 0, col("apellidos").ancho / 2, 4));
    NombreEntero(det.campo("materno", col("apellidos").x + col("apellidos").ancho / 2, 0, col("apellidos").ancho / 2, 4));
    NombreEntero(det.campo("nombres", col("nombres").x, 0, col("nombres").ancho, 4));
    // `baseSeguro` is not in this list because its mask is chosen per row.
    for (const char *m : {"imponible", "cotizacion", "sis", "ahorro", "seguroTrabajador", "seguroEmpleador"})
        det.campo(QString::fromLatin1(m), col(m).x, 0, col(m).ancho, 4).derecha().mascara(MascaraDetalle);
    det.campo("baseSeguro", col("baseSeguro").x, 0, col("baseSeguro").ancho, 4).derecha();
    det.campo("cod", col("cod").x, 0, col("cod").ancho, 4).centrado();
    det.campo("inicio", col("inicio").x, 0, col("inicio").ancho, 4);
    det.campo("termino", col("termino").x, 0, col("termino").ancho, 4);

    // The footer prints the form-wide totals gathered in the first pass, with the same column
    // geometry as the rows.
    Banda &pie = rep.banda(TipoBanda::Resumen, 6);
    pie.linea(0, 0.5, ancho, 0.5);
    pie.etiqueta(60, 1, col("imponible").x - 60, 4, QStringLiteral("TOTAL PAGINA:")).negrita();
    const auto total = [&pie, &col](const char *m, const QString &mascara, double valor) {
        pie.campo(QString::fromLatin1(m), col(m).x, 1, col(m).ancho, 4).derecha().mascara(mascara) = valor;
    };
    total("imponible", MascaraTotal, tot.imponible);
    total("cotizacion", MascaraTotal, tot.cotizacion);
    total("sis", MascaraTotal, tot.sis);
    total("ahorro", MascaraTotal, tot.ahorro);
    total("baseSeguro", MascaraTotal, tot.baseSeguro);
    total("seguroTrabajador", QStringLiteral("##,###,###"), tot.seguroTrabajador);
    total("seguroEmpleador", QStringLiteral("##,###,###"), tot.seguroEmpleador);

    GeneradorReporte gen(rep);
    // The order matters: summary, page break, annex headings, then one detail per worker. The
    // header callback's count depends on the summary printing first.
    gen.imprime(res);
    gen.saltaPagina();
    gen.imprime(cab);
    int numero = 0;
    for (const FilaAfp &f : filas) {
        // The sequence number restarts at 1 for each form and counts only the rows printed.
        det["sec"] = QString::number(++numero);
        det["rut"] = f.e->PER_NUMRUT;
        det["paterno"] = f.e->PER_APEPAT;
        det["materno"] = f.e->PER_APEMAT;
        det["nombres"] = f.e->PER_NOMBRE;
        det["imponible"] = f.v.Imponible;
        det["cotizacion"] = f.v.Cotizacion;
        det["sis"] = f.v.Sis;
        det["ahorro"] = f.v.Ahorro;
        // The mask depends on whether the worker has an absence of motive "01"; it is set on every
        // row because the field keeps its last mask.
        det["baseSeguro"].mascara(f.v.Motivo01 ? QStringLiteral(",0") : QStringLiteral("##,###,##0")) = f.v.BaseSeguro;
        det["seguroTrabajador"] = f.v.SeguroTrabajador;
        det["seguroEmpleador"] = f.v.SeguroEmpleador;
        // Uninsured workers print the literal "0" in the three insurance columns, overriding
        // whatever the numeric masks would show.
        if (!f.v.Asegurado) {
            det["baseSeguro"] = QStringLiteral("0");
            det["seguroTrabajador"] = QStringLiteral("0");
            det["seguroEmpleador"] = QStringLiteral("0");
        }
        det["cod"] = f.mov.Codigo;
        det["inicio"] = f.mov.Inicio;
        det["termino"] = f.mov.Termino;
        gen.imprime(det);
    }
    DocumentoPreparado doc = gen.termina();
    // Runs on the finished document, since the annex sheet count is known only after every row has
    // been laid out.
    ResuelveHojasAnexas(doc);
    return doc;
}

} // namespace planillas

namespace planillas {

std::vector<const nomina::Empleado *> TrabajadoresDeLaSeccion(const MesPlanillas &mes)
{
    // The filter accepts everyone, so only the section and the month's payroll date decide who is
    // included.
    auto trabajadores = Trabajadores(mes, [](const nomina::Empleado &) { return true; });
    // A section with no paid workers throws instead of returning an empty list, so callers never
    // build an empty form.
    if (trabajadores.empty())
        throw nomina::ErrorCalculoPago(QStringLiteral("No Existe información para esta Sección"));
    return trabajadores;
}

} // namespace planillas
