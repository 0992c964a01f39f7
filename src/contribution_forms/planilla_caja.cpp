/*
 * Builds the CCAF contribution list for the chosen section as a letter-size landscape report.
 * PlanillaCaja reads the month's V5 rate once. For each worker it gets the slip from the pay
 * calculation (PagoTrabajador), turns it into CCAF amounts through CalculaValoresCaja and into a
 * movement code through movimientoCaja, then prints one detail row while adding to running totals.
 * The detail band is one reused set of fields, so every field a worker may leave blank is cleared
 * or overwritten before each row prints. The summary band puts the totals under their columns and
 * ends with the balance between the CCAF's charges and the family allowance paid.
 */
#include "contribution_forms/formato_planillas.h"
#include "contribution_forms/planillas.h"

#include "core/aritmetica_pago.h"
#include "core/textos.h"
#include "payroll/consultas_pago.h"

namespace planillas {

// Gathers one worker's CCAF amounts from a slip the caller already computed. `tasaCaja` is the V5
// rate as a number. Nothing here recalculates pay.
ValoresCaja CalculaValoresCaja(const MesPlanillas &mes, const nomina::Empleado &e, const nomina::PagoEmpleado &pago,
                               double tasaCaja)
{
    const nomina::DatosMes &datos = *mes.datos;
    ValoresCaja v;
    // The pay calculation's cap: a worker outside the AFPs contributes on at
    // most 60 UF of the previous month, the old regime's cap, to the CCAF too,
    // as the Previred file declares it.
    // The base prints as declared (`impo_ccaf`), in whole pesos, so that
    // the columns add up to their totals; the CCAF's share is charged on the
    // base before rounding, as the declaration charges it.
    v.Base = ImponibleDeclarado(datos, pago);
    // A worker counts as ISAPRE when the month's ISAPRE list holds their code. That choice decides
    // which column the base prints in and whether a CCAF health share exists at all.
    v.Isapre = datos.Isapres.contains(e.ISA_CODIGO);
    if (!v.Isapre)
        v.Caja = PesoImpreso(nomina::ParteCajaSalud(e, tasaCaja, pago.Descuentos.BaseCotizacion));
    // Current and retroactive family allowance lines add into one amount, and the retroactive
    // dependants add to the current count on the next line: 2 dependants and 1 retroactive show as
    // 3.
    v.Asignacion = SumaLineas(pago, nomina::TipoLinea::AsignacionFamiliar)
        + SumaLineas(pago, nomina::TipoLinea::CargasRetroactivas);
    v.Cargas = e.PER_CARGAS + pago.NoImponibles.CantidadCargasRetroactivas;
    // Instalments are matched to the month by comparing their text date with the "Mes/Ano" text
    // built from the period, so only rows whose DET_FECHA equals that text exactly are counted.
    const QString mesAno = QStringLiteral("%1/%2").arg(datos.Periodo.Mes, datos.Periodo.Ano);
    for (const nomina::CuotaPrestamo &c : e.Cuotas) {
        if (c.DET_FECHA != mesAno)
            continue;
        // The CCAF and leasing flags are tested separately, so an instalment marked with both adds
        // its amount to both the loan and the leasing totals.
        if (c.PRE_CAJA == QLatin1String("S"))
            v.Prestamo += nomina::PesosEnteros(c.DET_MONTO, QStringLiteral("La cuota de préstamo de ") + e.Identificacion());
        if (c.PRE_LEASSING == QLatin1String("S"))
            v.Leasing += nomina::PesosEnteros(c.DET_MONTO, QStringLiteral("La cuota de leasing de ") + e.Identificacion());
    }
    v.Ahorro = nomina::DescuentosCaja(datos, e);
    return v;
}

namespace {

// The CCAF form's movement code: the first licence, permit or absence row decides.
MovimientoPersonal movimientoCaja(const nomina::Empleado &e, const RPeriodo &periodo)
{
    MovimientoPersonal m;
    auto enMes = [&periodo](const QDate &d) {
        return d.isValid() && d.year() == periodo.AnoNum && d.month() == periodo.MesNum;
    };
    // Entry in the period wins over retirement, and either wins over any absence row. A worker
    // with no matching row keeps the empty code and dates.
    if (enMes(e.PER_FECING)) {
        m.Codigo = e.CONTRATO_FIJO == QLatin1String("N") ? QStringLiteral("1") : QStringLiteral("6");
        m.Inicio = e.PER_FECING;
    } else if (enMes(e.PER_FECRET)) {
        m.Codigo = QStringLiteral("2");
        m.Termino = e.PER_FECRET;
    } else {
        for (const nomina::Inasistencia &i : e.Inasistencias) {
            if (i.INA_TIPO.trimmed() != QLatin1String("I"))
                continue;
            const QString motivo = i.INA_MOTIVO.trimmed();
            // Only type "I" rows whose reason starts with L (code 3) or with F or P (code 4)
            // count. Other reasons are skipped without touching the dates, and the first row that
            // counts ends the loop.
            if (motivo.startsWith(QLatin1Char('L')))
                m.Codigo = QStringLiteral("3");
            else if (motivo.startsWith(QLatin1Char('F')) || motivo.startsWith(QLatin1Char('P')))
                m.Codigo = QStringLiteral("4");
            else
                continue;
            m.Inicio = i.INA_FECDES;
            // The end date is the absence's last day: a 3-day absence from the 10th ends on the
            // 12th.
            m.Termino = i.INA_FECDES.addDays(static_cast<int>(i.INA_CANDIA) - 1);
            break;
        }
    }
    return m;
}

} // namespace

reporte::DocumentoPreparado PlanillaCaja(const MesPlanillas &mes)
{
    using namespace reporte;
    const nomina::DatosMes &datos = *mes.datos;
    const nomina::ParametrosMes &p = datos.Parametros;
    const auto trabajadores = TrabajadoresDeLaSeccion(mes);
    QString textoV5 = p.TasasV[4];
    textoV5.remove(QLatin1Char(','));
    // An empty or blank V5 reads as 0 with `ok` set, so only a non-empty text that does not parse
    // throws. Commas are dropped first, so "1,000.5" parses as 1000.5.
    bool ok = textoV5.trimmed().isEmpty();
    const double v5 = ok ? 0 : textoV5.trimmed().toDouble(&ok);
    if (!ok)
        throw nomina::ErrorCalculoPago(QStringLiteral("El valor V5 de la tabla de parámetros no es un número: \"%1\".")
                                           .arg(p.TasasV[4]));

    Reporte rep;
    rep.titulo = QStringLiteral("Caja de Compensación");
    rep.pagina = ConfiguracionPagina::carta(Orientacion::Horizontal);
    const double ancho = rep.pagina.areaImpresion().width();
    const EmpresaPlanilla emp(mes.empresa);

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 12);
    enc.etiqueta(0, 0, 60, 4, QStringLiteral("Periodo : ") + NombreMes(datos.Periodo.Mes) + QStringLiteral(" de ")
                                  + datos.Periodo.Ano);
    enc.etiqueta(0, 0, ancho, 4, QStringLiteral("CAJA COMPENSACION: ") + p.Caja).centrado().negrita();
    enc.etiqueta(0, 5, ancho, 4, QStringLiteral("Nº ASOCIADO: ") + p.CajaN).centrado();

    Banda &tit = rep.banda(TipoBanda::Titulo, 32);
    DibujoPlanilla d{tit};
    d.seccion(0, 0, ancho, QStringLiteral("IDENTIFICACION DEL ASOCIADO"));
    d.texto(0, 6, 30, QStringLiteral("RUT"));
    d.texto(35, 6, 60, QStringLiteral("NOMBRE"));
    if (!mes.nombreSeccion.isEmpty()) {
        d.texto(130, 6, 40, QStringLiteral("SECCION"));
        tit.etiqueta(130, 10, 60, 4, mes.nombreSeccion);
    }
    d.texto(200, 6, 40, QStringLiteral("COD. ACTIV. ECON."));
    tit.etiqueta(0, 10, 35, 4, emp.rut);
    tit.etiqueta(35, 10, 95, 4, emp.nombre);
    tit.etiqueta(200, 10, 40, 4, emp.codActividad).centrado();
    d.texto(0, 15, 60, QStringLiteral("DIRECCION"));
    d.texto(95, 15, 40, QStringLiteral("COMUNA"));
    d.texto(150, 15, 40, QStringLiteral("CIUDAD"));
    d.texto(200, 15, 40, QStringLiteral("MES DE"));
    tit.etiqueta(0, 19, 95, 4, emp.direccion);
    tit.etiqueta(95, 19, 55, 4, emp.comuna);
    tit.etiqueta(150, 19, 50, 4, emp.ciudad);
    tit.etiqueta(200, 19, 40, 4, NombresMeses().value(datos.Periodo.MesNum - 1).toUpper());
    d.seccion(0, 25, ancho, QStringLiteral("IDENTIFICACION DEL TRABAJADOR"));

    struct Columna {
        const char *nombre;
        const char *cabeza;
        double x, ancho;
    };
    // The last heading, one long word, needs some 17 mm in its small type.
    const Columna columnas[] = {
        {"nombre", "NOMBRE DEL TRABAJADOR", 0, 53}, {"sexo", "SEXO", 53, 8},
        {"rut", "RUT", 61, 18},                     {"fonasa", "AFP SIN ISAPRE", 79, 18},
        {"isapre", "AFP CON ISAPRE", 97, 18},       {"caja", "0.6%", 115, 15},
        {"cargas", "Nº CAR.", 130, 10},              {"valor", "VALOR", 140, 15},
        {"prestamo", "PRESTAMO", 155, 16},          {"leasing", "LEASSING", 171, 16},
        {"ahorro", "AHORRO", 187, 15},              {"cod", "COD", 202, 8},
        {"inicio", "FECHA INICIO", 210, 16},        {"termino", "FECHA TERMINO", 226, 16},
        {"nacion", "NACIONALIDAD", 242, 17},
    };
    // Looks up a column by name for the summary band. A name missing from the table throws a logic
    // error, so a renamed entry must be renamed at every call below.
    const auto columna = [&](const char *nombre) -> const Columna & {
        for (const Columna &c : columnas)
            if (qstrcmp(c.nombre, nombre) == 0)
                return c;
        throw std::logic_error(nombre);
    };
    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 8);
    Banda &det = rep.banda(TipoBanda::Detalle, 4);
    // Each column gets a heading in the column band and a detail field with the same name and
    // position. Amounts and the RUT are right-aligned; sex and movement code are centred.
    for (const Columna &c : columnas) {
        col.etiqueta(c.x, 0, c.ancho, 7, QString::fromUtf8(c.cabeza)).tamano(6).centrado().ajusta();
        Elemento &e = det.campo(QString::fromUtf8(c.nombre), c.x, 0, c.ancho, 4).tamano(7);
        const QString n = QString::fromUtf8(c.nombre);
        if (n == "rut" || n == "fonasa" || n == "isapre" || n == "caja" || n == "cargas" || n == "valor"
            || n == "prestamo" || n == "leasing" || n == "ahorro")
            e.derecha();
        if (n == "sexo" || n == "cod")
            e.centrado();
    }
    col.linea(0, 7.5, ancho, 7.5);
    NombreEntero(det["nombre"]);

    double totFonasa = 0, totIsapre = 0, totCaja = 0, descuentos = 0, asignacion = 0, prestamos = 0, leasing = 0,
           ahorros = 0;
    int cargas = 0;
    const QString m = QStringLiteral("#,###,###");
    const QString m2 = QStringLiteral("##,###,###");
    GeneradorReporte gen(rep);
    for (const nomina::Empleado *e : trabajadores) {
        const nomina::PagoEmpleado pago = PagoTrabajador(mes, *e);
        const ValoresCaja v = CalculaValoresCaja(mes, *e, pago, v5);
        const MovimientoPersonal mov = movimientoCaja(*e, datos.Periodo);
        det["nombre"] = e->PER_NOMBRE.trimmed() + ' ' + e->PER_APEPAT.trimmed() + ' ' + e->PER_APEMAT.trimmed();
        det["sexo"] = e->PER_SEXO;
        det["rut"] = e->PER_NUMRUT;
        // The three health columns get their masks and are cleared for every worker, since
        // otherwise the detail fields would carry the previous row's values. Only the column that
        // applies is then filled.
        det["fonasa"].mascara(m) = QString();
        det["isapre"].mascara(m) = QString();
        det["caja"].mascara(m2) = QString();
        // The base goes under either the ISAPRE or the non-ISAPRE column and into that column's
        // total, never both.
        if (v.Isapre) {
            det["isapre"] = v.Base;
            totIsapre += v.Base;
        } else {
            det["fonasa"] = v.Base;
            totFonasa += v.Base;
            // A worker whose health rate is recorded as 0 prints a CCAF share of "0" and adds
            // nothing to the totals. A missing rate counts as 7 and is charged.
            if (e->PER_COTIZASALUD.value_or(7) == 0) {
                det["caja"] = QStringLiteral("0");
            } else {
                det["caja"] = *v.Caja;
                totCaja += *v.Caja;
                descuentos += *v.Caja;
            }
        }
        // Dependants and allowance print only when some allowance was paid. The amount is rounded
        // with RedondeaPar before it is printed and summed, so the total equals the sum of the
        // printed rows.
        if (v.Asignacion > 0) {
            const double a = RedondeaPar(v.Asignacion);
            det["cargas"] = double(v.Cargas);
            det["valor"].mascara(QStringLiteral(",0")) = a;
            cargas += v.Cargas;
            asignacion += a;
        } else {
            det["cargas"] = QString();
            det["valor"] = QString();
        }
        // Loan, leasing and savings print on every row, zeros included, and always add to their
        // totals.
        det["prestamo"].mascara(m2) = v.Prestamo;
        det["leasing"].mascara(m2) = v.Leasing;
        det["ahorro"].mascara(m2) = v.Ahorro;
        prestamos += v.Prestamo;
        leasing += v.Leasing;
        ahorros += v.Ahorro;
        det["cod"] = mov.Codigo;
        det["inicio"] = mov.Inicio;
        det["termino"] = mov.Termino;
        det["nacion"] = e->PER_NACION;
        gen.imprime(det);
    }

    Banda &res = rep.banda(TipoBanda::Resumen, 60);
    res.linea(0, 0.5, ancho, 0.5);
    res.etiqueta(0, 1, 60, 4, QStringLiteral("TOTALES GENERALES:")).negrita();
    // Totals under their columns.
    const auto total = [&](const char *nombre, const QString &mascara, double valor) {
        const Columna &c = columna(nombre);
        res.campo(QString::fromLatin1(nombre), c.x, 1, c.ancho, 4).derecha().tamano(7).mascara(mascara) = valor;
    };
    total("fonasa", m, totFonasa);
    total("isapre", m, totIsapre);
    total("caja", m2, totCaja);
    total("cargas", m, cargas);
    total("valor", m, asignacion);
    total("prestamo", m2, prestamos);
    total("leasing", m2, leasing);
    total("ahorro", m2, ahorros);
    res.etiqueta(0, 6, 60, 4, QStringLiteral("TASAS DE DESCUENTO %:"));
    // The rate row shows V5 under the non-ISAPRE column and a fixed 0.00 under the ISAPRE column,
    // whose workers are charged no CCAF share.
    res.campo("tasa", columna("fonasa").x, 6, columna("fonasa").ancho, 4).derecha().mascara(QStringLiteral("0.00")) = v5;
    res.campo("tasaIsapre", columna("isapre").x, 6, columna("isapre").ancho, 4).derecha().mascara(QStringLiteral("0.00")) =
        0.0;
    struct Linea {
        const char *texto;
        double valor;
        QString mascara;
        const char *signo;
    };
    const Linea lineas[] = {
        {"TOTAL DESCUENTOS:", descuentos, m, "(-)"}, {"PRESTAMOS:", prestamos, m2, "(-)"},
        {"LEASSING", leasing, m2, "(-)"},             {"AHORROS", ahorros, m2, "(-)"},
        {"ASIGNACION FAMILIAR:", asignacion, m, "(+)"},
    };
    // The five charge and credit lines start 13 units into the band, 5 apart, so the rule under
    // them lands at 38.
    double y = 13;
    for (const Linea &l : lineas) {
        res.etiqueta(60, y, 50, 4, QString::fromUtf8(l.texto));
        res.campo(QString::fromUtf8(l.texto), 110, y, 30, 4).derecha().mascara(l.mascara) = l.valor;
        res.etiqueta(141, y, 8, 4, QString::fromUtf8(l.signo));
        y += 5;
    }
    // The balance subtracts the allowance paid from the CCAF share and the instalments. Shares of
    // 10,000, loans of 5,000 and savings of 2,000 against 20,000 of allowance give -3,000, printed
    // as 3,000 in the company's favour.
    const double saldo = descuentos + prestamos + leasing + ahorros - asignacion;
    res.linea(60, y, 150, y);
    // A balance of exactly 0 is labelled in the company's favour, since only a positive one is the
    // CCAF's.
    res.etiqueta(60, y + 1, 50, 4, saldo > 0 ? QStringLiteral("A FAVOR DE C.C.A.F.:") : QStringLiteral("A FAVOR EMPRESA:"))
        .negrita();
    res.campo("saldo", 110, y + 1, 30, 4).derecha().negrita().mascara(m) = std::abs(saldo);
    res.linea(170, y + 8, ancho, y + 8);
    res.etiqueta(170, y + 9, ancho - 170, 4, QStringLiteral("FIRMA Y TIMBRE DEL REPRESENTANTE LEGAL")).centrado();
    res.etiqueta(170, y + 14, 30, 4, QStringLiteral("RUT REP. LEGAL:"));
    res.etiqueta(200, y + 14, 50, 4, emp.rutRepLegal);
    return gen.termina();
}

} // namespace planillas
