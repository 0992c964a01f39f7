/*
 * Builds the INP contribution list for AFP workers of the chosen section as a letter-size
 * landscape report, along with rate helpers shared with the other INP sheets. TasaV parses each V
 * rate. TasasInpDe raises V1 by the CCAF and Mutual shares when the company names no such
 * institution. CasoAfiliacion reduces the rates to a case from 0 to 4, which selects the rates,
 * columns, headings and institution names PlanillaInp uses. Each worker's slip comes from the pay
 * calculation; the form's own amounts are computed on its capped base, and the summary band adds
 * the declared totals and the balance against the family allowance.
 */
#include "contribution_forms/formato_planillas.h"
#include "contribution_forms/planillas.h"

#include "core/aritmetica_pago.h"
#include "core/exacto.h"
#include "core/textos.h"
#include "payroll/consultas_pago.h"

namespace planillas {

// Reads V`n` (1 to 7) from the parameters' text list. Commas are dropped and blanks trimmed, and
// an empty text is 0. Any other text that does not parse stops the print with an error naming V`n`
// and the trimmed text.
double TasaV(const nomina::ParametrosMes &p, int n)
{
    QString t = p.TasasV[static_cast<size_t>(n - 1)];
    t.remove(QLatin1Char(','));
    t = t.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw nomina::ErrorCalculoPago(
            QStringLiteral("El valor V%1 de la tabla de parámetros no es un número: \"%2\".").arg(n).arg(t));
    return v;
}

// Classifies the rates into case 1 to 4 by which of V2, V3, V5 and V6 are zero. The array is
// indexed as V1 to V7 with element 0 unused. V1 must be positive, and V4 and V7 are not examined.
// Any other pattern, including a non-positive V1, gives case 0.
int CasoAfiliacion(const std::array<double, 8> &v)
{
    if (!(v[1] > 0))
        return 0;
    // Case 1 has V2 and V3 set, case 2 has V3 and V5, case 3 has V2 and V6, and case 4 has V5 and
    // V6. In each case the two remaining rates must be exactly zero.
    if (v[2] > 0 && v[3] > 0 && v[5] == 0 && v[6] == 0)
        return 1;
    if (v[2] == 0 && v[3] > 0 && v[5] > 0 && v[6] == 0)
        return 2;
    if (v[2] > 0 && v[3] == 0 && v[5] == 0 && v[6] > 0)
        return 3;
    if (v[2] == 0 && v[3] == 0 && v[5] > 0 && v[6] > 0)
        return 4;
    return 0;
}

TasasInp TasasInpDe(const nomina::ParametrosMes &p)
{
    TasasInp t;
    // Element 0 is never filled and stays 0, so V`n` sits at index n throughout.
    for (int n = 1; n <= 7; ++n)
        t.V[static_cast<size_t>(n)] = TasaV(p, n);
    // Without a CCAF or a Mutual the INP collects their shares: the rates
    // add as the decimals they are (11.27 + 1.88 is 13.15, not the binary
    // 13.149999...).
    Exacto v1 = Exacto::deDouble(t.V[1]);
    if (p.Caja.trimmed().isEmpty())
        v1 += Exacto::deDouble(t.V[5]);
    if (p.Mutual.trimmed().isEmpty())
        v1 += Exacto::deDouble(t.V[6]);
    t.V[1] = v1.aDouble();
    // The case is chosen after V1 is raised, so an empty CCAF or Mutual name changes only V1,
    // never the zero tests on V2, V3, V5 and V6.
    t.Caso = CasoAfiliacion(t.V);
    return t;
}

namespace {

// Gives the INP movement code: entry in the period gives 1, or 6 when the contract flag is not
// "N", and retirement gives 2. Otherwise every absence row is read.
QString codigoInp(const nomina::Empleado &e, const RPeriodo &periodo)
{
    auto enMes = [&periodo](const QDate &d) {
        return d.isValid() && d.year() == periodo.AnoNum && d.month() == periodo.MesNum;
    };
    if (enMes(e.PER_FECING))
        return e.CONTRATO_FIJO == QLatin1String("N") ? QStringLiteral("1") : QStringLiteral("6");
    if (enMes(e.PER_FECRET))
        return QStringLiteral("2");
    // Unlike the CCAF form, a licence (L) anywhere among the type "I" rows gives 3 whatever its
    // position. Without one, the last F or P row gives 4, and a worker with neither gets an empty
    // code.
    QString codigo;
    bool licencia = false;
    for (const nomina::Inasistencia &i : e.Inasistencias) {
        if (i.INA_TIPO.trimmed() != QLatin1String("I"))
            continue;
        const QString m = i.INA_MOTIVO.trimmed();
        if (m.startsWith(QLatin1Char('L'))) {
            licencia = true;
            codigo = QStringLiteral("3");
        } else if (m.startsWith(QLatin1Char('F')) || m.startsWith(QLatin1Char('P'))) {
            codigo = QStringLiteral("4");
        }
    }
    return licencia ? QStringLiteral("3") : codigo;
}

} // namespace

// Prints the INP list. A V rate that is not a number stops it before any page is laid out.
reporte::DocumentoPreparado PlanillaInp(const MesPlanillas &mes)
{
    using namespace reporte;
    const nomina::DatosMes &datos = *mes.datos;
    const nomina::ParametrosMes &p = datos.Parametros;
    const auto trabajadores = TrabajadoresDeLaSeccion(mes);
    const TasasInp tasas = TasasInpDe(p);
    const auto &V = tasas.V;
    const int caso = tasas.Caso;
    // Cases 1 and 3 are the ones with V2 set, and only they fill and head the allowance columns.
    const bool conAsignacion = caso == 1 || caso == 3;

    Reporte rep;
    rep.titulo = QStringLiteral("Planilla de INP");
    rep.pagina = ConfiguracionPagina::carta(Orientacion::Horizontal);
    const double ancho = rep.pagina.areaImpresion().width();
    const EmpresaPlanilla emp(mes.empresa);

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 11);
    enc.etiqueta(0, 0, 60, 4, QStringLiteral("Periodo : ") + NombreMes(datos.Periodo.Mes) + QStringLiteral(" de ")
                                  + datos.Periodo.Ano);
    enc.etiqueta(0, 0, ancho, 4, QStringLiteral("INSTITUTO DE NORMALIZACION PREVISIONAL")).centrado().negrita();
    enc.etiqueta(0, 5, ancho, 4, QStringLiteral("(ANEXO TRABAJADORES A.F.P.)")).centrado();

    Banda &tit = rep.banda(TipoBanda::Titulo, 40);
    DibujoPlanilla d{tit};
    d.seccion(0, 0, ancho, QStringLiteral("IDENTIFICACION DEL EMPLEADOR"));
    d.texto(0, 6, 30, QStringLiteral("(3) RUT EMPLEADOR"));
    d.texto(32, 6, 30, QStringLiteral("(4) APELLIDO PATERNO"));
    d.texto(62, 6, 30, QStringLiteral("APELLIDO MATERNO"));
    d.texto(92, 6, 40, QStringLiteral("NOMBRES O RAZON SOCIAL"));
    if (!mes.nombreSeccion.isEmpty()) {
        d.texto(170, 6, 40, QStringLiteral("SECCION"));
        tit.etiqueta(170, 10, 50, 4, mes.nombreSeccion);
    }
    d.texto(225, 6, 34, QStringLiteral("(13) COD. ACT. ECO"));
    tit.etiqueta(0, 10, 30, 4, emp.rut);
    tit.etiqueta(32, 10, 135, 4, emp.nombre);
    tit.etiqueta(225, 10, 34, 4, emp.codActividad);
    tit.linea(0, 14.5, ancho, 14.5);
    d.texto(0, 15, 60, QStringLiteral("(7) DIRECCION/CALLE"));
    d.texto(90, 15, 10, QStringLiteral("Nº"));
    d.texto(105, 15, 15, QStringLiteral("DPTO."));
    d.texto(125, 15, 40, QStringLiteral("(10) COMUNA"));
    d.texto(170, 15, 40, QStringLiteral("(9) CIUDAD O PUEBLO"));
    d.texto(225, 15, 34, QStringLiteral("(5) TELEFONO"));
    tit.etiqueta(0, 19, 90, 4, emp.direccion);
    tit.etiqueta(125, 19, 45, 4, emp.comuna);
    tit.etiqueta(170, 19, 55, 4, emp.ciudad);
    tit.etiqueta(225, 19, 34, 4, emp.telefono);
    tit.linea(0, 23.5, ancho, 23.5);
    d.texto(0, 24, 40, QStringLiteral("(16) R.U.T. REP. LEGAL"));
    d.texto(40, 24, 90, QStringLiteral("(17) APELLIDO PATERNO, MATERNO y NOMBRE REP. LEGAL"));
    d.texto(150, 24, 50, QStringLiteral("(14) C.C.A.F."));
    d.texto(205, 24, 50, QStringLiteral("(15) MUTUAL"));
    tit.etiqueta(0, 28, 40, 4, emp.rutRepLegal);
    tit.etiqueta(40, 28, 110, 4, emp.repLegal);
    // In case 0 the institution boxes show the words CCAF and MUTUAL. Otherwise the CCAF name
    // prints only in cases 2 and 4 and the Mutual name only in cases 3 and 4; elsewhere the box is
    // blank.
    const QString caja = caso == 0 ? QStringLiteral("CCAF") : (caso == 2 || caso == 4 ? p.Caja.trimmed() : QString());
    const QString mutual = caso == 0 ? QStringLiteral("MUTUAL") : (caso == 3 || caso == 4 ? p.Mutual.trimmed() : QString());
    tit.etiqueta(150, 28, 55, 4, caja);
    tit.etiqueta(205, 28, 54, 4, mutual);
    d.seccion(0, 33, ancho, QStringLiteral("SECCION II DETALLE DE COTIZACIONES Y DEPOSITO VOLUNTARIO"));

    struct Columna {
        const char *nombre;
        const char *cabeza;
        double x, ancho;
    };
    const Columna columnas[] = {
        {"rut", "RUT", 0, 19},          {"nombre", "NOMBRE TRABAJADOR", 20, 50}, {"sexo", "SEXO", 70, 7},
        {"fonasa", "T.IMPON.", 77, 18}, {"salud", "SALUD", 95, 15},              {"accidente", "ACC. TRAB.", 110, 14},
        {"isapre", "T.IMPON.", 124, 18}, {"cotiza", "COTIZA.", 142, 15},         {"inp", "COT. INP", 157, 15},
        {"adicional", "", 172, 14},     {"carga", "CARGA", 186, 10},             {"monto", "MONTO", 196, 15},
        {"dias", "D.TRAB.", 211, 11},   {"cod", "Cód.", 222, 8},
    };
    // Rates add as exact decimals, as in TasasInpDe, so a heading summing 7.00 and 0.95 prints
    // 7.95.
    const auto suma = [](double a, double b) { return (Exacto::deDouble(a) + Exacto::deDouble(b)).aDouble(); };
    // Gives the rate shown over the non-ISAPRE columns: FONASA's percentage in cases 1 and 3 or V1
    // in cases 2 and 4, plus V3 in cases 1 and 2, where V3 is set. Case 0 shows 0.
    auto tasaFonasa = [&] {
        switch (caso) {
        case 1: return suma(p.PorcFonasa, V[3]);
        case 2: return suma(V[1], V[3]);
        case 3: return p.PorcFonasa;
        case 4: return V[1];
        default: return 0.0;
        }
    };
    FormatoNumero fmt;
    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 13);
    col.etiqueta(77, 0, 47, 3.5, QStringLiteral("TRABAJADORES EN FONASA")).centrado().tamano(6);
    col.etiqueta(124, 0, 33, 3.5, QStringLiteral("TRABAJADORES EN ISAPRE")).centrado().tamano(6);
    col.etiqueta(77, 3.5, 47, 3.5, QStringLiteral("INP ") + fmt.formatea(tasaFonasa(), QStringLiteral("#.00")) + '%')
        .centrado().tamano(6);
    // The ISAPRE heading shows V3 only in cases 1 and 2; otherwise it shows 0.00.
    col.etiqueta(124, 3.5, 33, 3.5,
                 QStringLiteral("INP ") + fmt.formatea(caso == 1 || caso == 2 ? V[3] : 0.0, QStringLiteral("0.00")) + '%')
        .centrado().tamano(6);
    col.etiqueta(172, 3.5, 14, 3.5, QStringLiteral("ADIC.")).centrado().tamano(6);
    Banda &det = rep.banda(TipoBanda::Detalle, 4);
    for (const Columna &c : columnas) {
        QString cabeza = QString::fromUtf8(c.cabeza);
        const QString n = QString::fromUtf8(c.nombre);
        if (n == "adicional")
            cabeza = fmt.formatea(V[4], QStringLiteral("0.00")) + QStringLiteral(" %");
        // Without allowance the dependants and amount headings are blanked, and their fields stay
        // empty on every row.
        if ((n == "carga" || n == "monto") && !conAsignacion)
            cabeza.clear();
        col.etiqueta(c.x, 7.5, c.ancho, 4, cabeza).tamano(6).centrado().subrayada();
        Elemento &e = det.campo(n, c.x, 0, c.ancho, 4).tamano(7);
        // The RUT is a text: left-aligned, a blank before the name.
        if (n != "rut" && n != "nombre" && n != "sexo" && n != "cod")
            e.derecha().mascara(QStringLiteral("#,###,###"));
        if (n == "sexo" || n == "cod")
            e.centrado();
    }
    // These two masks replace the amount mask set in the loop for the allowance amount and the
    // days fields.
    det["monto"].mascara(QStringLiteral(",0"));
    det["dias"].mascara(QStringLiteral("0,0"));
    NombreEntero(det["nombre"]);

    double totFonasa = 0, totIsapre = 0, salud = 0, cotiza = 0, accidente = 0, adicional = 0, inp = 0, asignacion = 0;
    int cargas = 0, mujeres = 0, hombres = 0;
    std::array<int, 4> tramos{};
    GeneradorReporte gen(rep);
    for (const nomina::Empleado *e : trabajadores) {
        const nomina::PagoEmpleado pago = PagoTrabajador(mes, *e);
        // The rates are charged on the base as the pay capped it; the base
        // columns print it as declared, in whole pesos, and their totals add
        // those lines.
        const double b = pago.Descuentos.BaseCotizacion;
        const double impreso = ImponibleDeclarado(datos, pago);
        // Only a worker with Previred AFP code "00" has AFP pension lines moved to the INP column;
        // every other worker prints 0 there.
        const bool fueraAfp = pago.Descuentos.CodPreviredAfp == QLatin1String("00");
        const double j = fueraAfp ? SumaLineas(pago, nomina::TipoLinea::CotizacionAfp) : 0;
        const bool empresarial = e->PER_EMPRESARIAL;
        (e->PER_SEXO == QLatin1String("F") ? mujeres : hombres) += 1;
        // Dependants are counted for every worker, paid or not, by allowance income against the
        // month's limits, lowest bracket first. With limits of 400,000 and 600,000, a worker at
        // 500,000 with 2 dependants adds 2 to bracket 2. Index 0 is unused.
        if (e->PER_MTOCAR <= p.Sueldo1)
            tramos[1] += e->PER_CARGAS;
        else if (e->PER_MTOCAR <= p.Sueldo2)
            tramos[2] += e->PER_CARGAS;
        // Bracket 3 stops at `Sueldo3`: above it no allowance is paid, so those
        // dependants are not declared as drawing one.
        else if (e->PER_MTOCAR <= p.Sueldo3)
            tramos[3] += e->PER_CARGAS;

        // The detail fields keep the previous worker's values, so the amounts that may stay blank
        // are cleared before each row.
        for (const char *n : {"fonasa", "salud", "accidente", "isapre", "cotiza", "adicional", "carga", "monto"})
            det[QString::fromUtf8(n)] = QString();
        det["rut"] = e->PER_NUMRUT;
        det["nombre"] = e->PER_NOMBRE.trimmed() + ' ' + e->PER_APEPAT.trimmed() + ' ' + e->PER_APEMAT.trimmed();
        det["sexo"] = e->PER_SEXO;
        det["inp"] = j;
        inp += j;
        // Allowance prints only in cases 1 and 3, and only when some was paid. Current and
        // retroactive lines and dependants add as on the CCAF form, rounded with RedondeaPar
        // before summing.
        if (conAsignacion) {
            const double a = SumaLineas(pago, nomina::TipoLinea::AsignacionFamiliar)
                + SumaLineas(pago, nomina::TipoLinea::CargasRetroactivas);
            if (a > 0) {
                const int n = e->PER_CARGAS + pago.NoImponibles.CantidadCargasRetroactivas;
                const double r = RedondeaPar(a);
                (det["carga"] = QString::number(n)).cifra(n, QStringLiteral("0"));
                det["monto"] = r;
                cargas += n;
                asignacion += r;
            }
        }
        // Days worked are the slip's days less licence days and absence days.
        det["dias"] = pago.Imponibles.Dias - pago.Imponibles.DiasLicencia - pago.Imponibles.DiasInasistencia;

        const bool esIsapre = datos.Isapres.contains(e->ISA_CODIGO);
        if (!esIsapre) {
            double h = 0, c = 0, x = 0;
            // For a non-ISAPRE worker, health is the slip's legal health. In cases 2 and 4 the
            // CCAF share at V5 on the capped base is taken out of it, and in case 0 it is 0.
            if (caso == 1 || caso == 3)
                h = SumaLineas(pago, nomina::TipoLinea::SaludLegal);
            else if (caso == 2 || caso == 4)
                h = SumaLineas(pago, nomina::TipoLinea::SaludLegal) - nomina::ParteCajaSalud(*e, V[5], b);
            // Accident (V3) and additional (V4) amounts apply only in cases 1 and 2, and never to
            // a worker flagged as empresarial.
            if ((caso == 1 || caso == 2) && !empresarial) {
                c = PorcentajeExacto(V[3], b);
                x = PorcentajeExacto(V[4], b);
            }
            det["fonasa"] = impreso;
            det["salud"] = h;
            det["accidente"] = c;
            det["adicional"] = x;
            totFonasa += impreso;
            salud += h;
            accidente += c;
            adicional += x;
        } else {
            double k = 0, x = 0;
            // For an ISAPRE worker the amount depends on the case: V3 and V4 on the capped base in
            // cases 1 and 2, the slip's legal health in case 3, and V1 on the base in case 4. It
            // is 0 in case 0 or when the worker is flagged as empresarial.
            if (!empresarial) {
                if (caso == 1 || caso == 2) {
                    k = PorcentajeExactoPar(V[3], b);
                    x = PorcentajeExactoPar(V[4], b);
                } else if (caso == 3) {
                    k = SumaLineas(pago, nomina::TipoLinea::SaludLegal);
                } else if (caso == 4) {
                    k = PorcentajeExactoPar(V[1], b);
                }
            }
            det["isapre"] = impreso;
            // With V3 at 0 the ISAPRE contribution cell stays blank rather than showing 0, and its
            // summary total does the same.
            if (V[3] > 0)
                det["cotiza"] = k;
            det["adicional"] = x;
            totIsapre += impreso;
            cotiza += k;
            adicional += x;
        }
        det["cod"] = codigoInp(*e, datos.Periodo);
        gen.imprime(det);
    }

    const QString m = QStringLiteral("#,###,###");
    Banda &res = rep.banda(TipoBanda::Resumen, 80);
    res.linea(0, 0.5, ancho, 0.5);
    res.etiqueta(18, 1, 55, 4, QStringLiteral("TOTALES GENERALES:")).negrita();
    res.campo("fonasa", 77, 1, 18, 4).derecha().tamano(7).mascara(m) = totFonasa;
    res.campo("salud", 95, 1, 15, 4).derecha().tamano(7).mascara(m) = salud;
    res.campo("accidente", 110, 1, 14, 4).derecha().tamano(7).mascara(QStringLiteral(",0")) = accidente;
    res.campo("isapre", 124, 1, 18, 4).derecha().tamano(7).mascara(m) = totIsapre;
    Elemento &k = res.campo("cotiza", 142, 1, 15, 4).derecha().tamano(7).mascara(m);
    if (V[3] > 0)
        k = cotiza;
    else
        k = QString();
    res.campo("inp", 157, 1, 15, 4).derecha().tamano(7).mascara(m) = inp;
    res.campo("adicional", 172, 1, 14, 4).derecha().tamano(7).mascara(m) = adicional;
    res.campo("carga", 186, 1, 10, 4).derecha().tamano(7).mascara(QStringLiteral("###,###")) = cargas;
    res.campo("monto", 196, 1, 15, 4).derecha().tamano(7).mascara(m) = asignacion;

    double y = 8;
    // The left and right entries of a summary row share `y`, which the lambda reads by reference,
    // so both print at the same height before `y` moves on by 5.
    auto linea = [&](double x, const QString &texto, const QString &nombre, double valor, const QString &mascara) {
        res.etiqueta(x, y, 60, 4, texto);
        res.campo(nombre, x + 60, y, 25, 4).derecha().mascara(mascara) = valor;
    };
    linea(0, QStringLiteral("TOTAL MUJERES :"), "mujeres", mujeres, QStringLiteral("#,###"));
    // When V3 is set, the ISAPRE contributions count as accident insurance and go into the total.
    // Without it, only health and the INP pensions make up the total.
    const double accidentes = V[3] > 0 ? adicional + accidente + cotiza : adicional + accidente;
    const double t = V[3] > 0 ? salud + cotiza + adicional + accidente + inp : salud + inp;
    // The balance is total contributions less allowance. At 0 or more it is owed to the INP. A
    // negative balance goes to the employer and is passed with its sign, unlike the CCAF form's
    // absolute value: 100,000 against 120,000 gives -20,000.
    const double saldo = t - asignacion;
    linea(130, QStringLiteral("TOTAL REMUNERACIONES (26):"), "remuneraciones", totFonasa + totIsapre, m);
    y += 5;
    linea(0, QStringLiteral("TOTAL HOMBRES :"), "hombres", hombres, QStringLiteral("#,###"));
    linea(130, QStringLiteral("PENSIONES INP (24):"), "pensiones", inp, m);
    y += 5;
    linea(0, QStringLiteral("TOTAL TRABAJADORES:"), "trabajadores", mujeres + hombres, QStringLiteral("##,###"));
    linea(130, QStringLiteral("TOTAL SALUD (25):"), "totalSalud", salud, m);
    y += 5;
    linea(0, QStringLiteral("Nº CARGAS FAMILIARES TRAMO 1:"), "tramo1", tramos[1], QStringLiteral("0"));
    linea(130, QStringLiteral("ACCIDENTES DEL TRABAJO (26):"), "accidentes", accidentes, QStringLiteral("##,###,###"));
    y += 5;
    linea(0, QStringLiteral("TRAMO 2:"), "tramo2", tramos[2], QStringLiteral("0"));
    linea(130, QStringLiteral("TOTAL COTIZACIONES (28):"), "cotizaciones", t, m);
    y += 5;
    linea(0, QStringLiteral("TRAMO 3:"), "tramo3", tramos[3], QStringLiteral("0"));
    linea(130, QStringLiteral("ASIGNACION FAMILIAR (32):"), "asignacion", asignacion, m);
    y += 5;
    linea(130, saldo >= 0 ? QStringLiteral("A FAVOR DEL INP (35):") : QStringLiteral("A FAVOR DEL EMPLEADOR (36):"),
          "saldo", saldo, m);
    // The signature line sits 14 units below the balance line.
    y += 14;
    res.linea(130, y, ancho, y);
    res.etiqueta(130, y + 1, ancho - 130, 4, QStringLiteral("FIRMA EMPLEADOR O REPRESENTANTE LEGAL")).centrado();
    res.etiqueta(130, y + 6, 30, 4, QStringLiteral("RUT REP. LEGAL:"));
    res.etiqueta(160, y + 6, 50, 4, emp.rutRepLegal);
    return gen.termina();
}

} // namespace planillas
