#include "contribution_forms/formato_planillas.h"
#include "contribution_forms/planillas.h"
#include "platform/report/fuentes.h"

namespace planillas {

// Every figure comes from the worker's already computed pay or declared base. No rate is applied
// here.
ValoresIsapre CalculaValoresIsapre(const nomina::DatosMes &datos, const nomina::PagoEmpleado &pago)
{
    ValoresIsapre v;
    // Each figure as the annex prints it, so that its totals and Section III
    // add the printed lines: the base as declared (`impo_isapre`), a plan in
    // UF in the pesos it prints.
    v.Imponible = ImponibleDeclarado(datos, pago);
    v.Legal = PesoImpreso(SumaLineas(pago, nomina::TipoLinea::SaludLegal));
    v.Adicional = PesoImpreso(SumaLineas(pago, nomina::TipoLinea::AdicionalSalud));
    // Legal and Adicional are rounded to printed pesos before they are added. APagar is therefore
    // the sum of the two printed figures, not a rounding of the raw sum.
    v.APagar = v.Legal + v.Adicional;
    v.Pactada = PesoImpreso(pago.Descuentos.CotizacionPactada);
    return v;
}

namespace {

const QString Mascara = QStringLiteral("#,###,###");

// For annex pages the leading P of PLANILLA is dropped and the rest is lowercased behind "ANEXO
// P". This gives "ANEXO Planilla de declaracion y pago de cotizaciones de salud a isapres".
QString tituloIsapre(bool noPago, bool anexo)
{
    const QString t = noPago ? QStringLiteral("PLANILLA DE DECLARACION Y NO PAGO DE COTIZACIONES DE SALUD A ISAPRES")
                             : QStringLiteral("PLANILLA DE DECLARACION Y PAGO DE COTIZACIONES DE SALUD A ISAPRES");
    return anexo ? QStringLiteral("ANEXO P") + t.mid(1).toLower() : t;
}

// One annex row, kept in the order Trabajadores returns the workers. e points at a worker held by
// the month data, which must outlive the rows.
struct FilaIsapre {
    const nomina::Empleado *e;
    ValoresIsapre v;
    MovimientoPersonal mov;
};

} // namespace

reporte::DocumentoPreparado PlanillaIsapre(const MesPlanillas &mes, const QString &codigoIsapre,
                                           const QString &nombreIsapre, const OpcionesPlanilla &op)
{
    using namespace reporte;
    const nomina::DatosMes &datos = *mes.datos;

    // Totals are gathered in the same pass that collects the rows. The declaration page, which
    // prints before any row, already needs them.
    std::vector<FilaIsapre> filas;
    double imponible = 0, legal = 0, adicional = 0, aPagar = 0, pactada = 0;
    for (const nomina::Empleado *e :
         Trabajadores(mes, [&](const nomina::Empleado &x) { return x.ISA_CODIGO == codigoIsapre; })) {
        const nomina::PagoEmpleado pago = PagoTrabajador(mes, *e);
        // The personnel movement code uses the ISAPRE form of the movement for the month's period.
        FilaIsapre f{e, CalculaValoresIsapre(datos, pago), CodMovimiento(*e, datos.Periodo, FormaMovimiento::Isapre)};
        imponible += f.v.Imponible;
        legal += f.v.Legal;
        adicional += f.v.Adicional;
        aPagar += f.v.APagar;
        pactada += f.v.Pactada;
        filas.push_back(f);
    }

    Reporte rep;
    rep.titulo = QStringLiteral("Planilla de ISAPRE ( ") + nombreIsapre.trimmed() + QStringLiteral(" )");
    rep.pagina = ConfiguracionPagina::carta(Orientacion::Horizontal);
    const double ancho = rep.pagina.areaImpresion().width();
    const EmpresaPlanilla emp(mes.empresa);

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 16);
    enc.etiqueta(0, 0, 90, 4, QStringLiteral("Periodo : ") + NombreMesPeriodo(datos.Periodo));
    enc.pagina(ancho - 50, 0, 50, 5, QStringLiteral("Hoja Nº: {pagina}")).desfase(-1).derecha().nombra("hoja");
    enc.campo("titulo", 20, 5, ancho - 40, 5).centrado().negrita().tamano(9);
    enc.etiqueta(0, 11, 16, 4, QStringLiteral("ISAPRE:")).negrita();
    enc.etiqueta(16, 11, 120, 4, nombreIsapre.trimmed()).negrita().nombra("QRLabel80");
    // Counts header prints, one per page. Page 1 holds the declaration, and each later page is an
    // annex sheet that gets the annex title and a visible sheet number. The lambda captures locals
    // by reference, so it may only run while this function runs, as the generator below does.
    int paginaEncabezado = 0;
    enc.antesDeImprimir = [&paginaEncabezado, &op](Banda &b) {
        ++paginaEncabezado;
        b["titulo"] = tituloIsapre(op.NoPago, paginaEncabezado > 1);
        b["hoja"].muestra(paginaEncabezado > 1);
    };

    // The declaration page is a detail band printed once. Its starting height of 170 is replaced
    // at the end by the height actually laid out.
    Banda &res = rep.banda(TipoBanda::Detalle, 170);
    DibujoPlanilla d{res};
    double y = 0;
    d.seccion(0, y, ancho, QStringLiteral("SECCION I IDENTIFICACION DEL EMPLEADOR"));
    y += 6;
    d.texto(0, y, ancho, QStringLiteral("EMPLEADOR_____  ENTIDAD ENCARGADA P/PENSIONES_____  T.INDEP._____  VOL. _____  FOLIO _____"));
    y += 5;
    d.par(0, y, 40, 110, QStringLiteral("(1) RAZON SOCIAL O NOMBRE:"), emp.nombre);
    d.par(150, y, 15, 35, QStringLiteral("(2) RUT:"), emp.rut);
    d.par(200, y, 28, 30, QStringLiteral("COD. ACTIV. ECON:"), emp.codActividad);
    y += 5;
    // An optional section name adds one line, and every later element of the page moves down by 5.
    if (!mes.nombreSeccion.isEmpty()) {
        d.par(0, y, 20, 100, QStringLiteral("SECCION"), mes.nombreSeccion);
        y += 5;
    }
    d.par(0, y, 22, 80, QStringLiteral("(3) DIRECCION"), emp.direccion);
    d.par(105, y, 15, 40, QStringLiteral("COMUNA"), emp.comuna);
    d.par(160, y, 15, 35, QStringLiteral("CIUDAD"), emp.ciudad);
    d.par(212, y, 14, 33, QStringLiteral("REGION"), emp.region);
    y += 5;
    d.par(0, y, 22, 40, QStringLiteral("(4) TELEFONO"), emp.telefono);
    d.par(65, y, 50, 80, QStringLiteral("(5) NOMBRE REPRESENTANTE LEGAL"), emp.repLegal);
    d.par(195, y, 28, 36, QStringLiteral("(6) RUT REP. LEGAL"), emp.rutRepLegal);
    y += 5;
    d.texto(0, y, 60, QStringLiteral("(7) CAMBIO REP. LEGAL"));
    d.texto(70, y, 60, QStringLiteral("CAMBIO DIREC. EMP."));
    d.texto(140, y, 60, QStringLiteral("CAMBIO RUT. EMP."));
    y += 7;
    d.seccion(0, y, ancho, QStringLiteral("SECCION II DETALLE DE COTIZACIONES"));
    res.etiqueta(140, y, 100, 5, QStringLiteral("VER DETALLE EN HOJA(S) ANEXA(S)")).negrita();
    y += 7;
    d.seccion(0, y, ancho, QStringLiteral("SECCION III ANTECEDENTES DE LA COTIZACION"));
    y += 6;
    res.rectangulo(0, y, 125, 44);
    res.etiqueta(1, y + 0.5, 120, 4, QStringLiteral("1 DETALLE DE LA COTIZACION Y OTROS")).negrita().tamano(7);
    res.etiqueta(1, y + 5, 60, 4, QStringLiteral("CONCEPTO")).tamano(7).cabecera();
    res.etiqueta(70, y + 5, 10, 4, QStringLiteral("COD.")).tamano(7).cabecera();
    res.etiqueta(85, y + 5, 38, 4, QStringLiteral("VALORES")).tamano(7).derecha().cabecera();
    // One line of box 1. An empty valor prints a blank cell rather than 0.
    struct Linea {
        QString texto;
        QString codigo;
        std::optional<double> valor;
        bool negrita = false;
    };
    const QList<Linea> lineas = {
        {QStringLiteral("COTIZACION LEGAL"), "01", legal},
        {QStringLiteral("COTIZ. ART. LEY 18566"), "02", 0.0},
        {QStringLiteral("COTIZ. ADICIONAL VOL."), "03", adicional},
        {QStringLiteral("TOT. COTIZACION A PAGAR"), "04", op.MostrarTotales ? std::optional<double>(aPagar) : std::nullopt, true},
        {QStringLiteral("REAJUSTES"), "05", {}},
        {QStringLiteral("INTERESES"), "06", {}},
        {QStringLiteral("SUB-TOTAL"), "07", {}},
        {QStringLiteral("TOTAL A PAGAR"), "08", aPagar, true},
    };
    double yl = y + 10;
    for (const Linea &l : lineas) {
        res.etiqueta(1, yl, 68, 4, l.texto).tamano(7).negrita(l.negrita);
        res.etiqueta(70, yl, 10, 4, l.codigo).tamano(7);
        // Each value field is named "cod" plus its code, e.g. cod04, so it can be addressed later.
        Elemento &v = res.campo(QStringLiteral("cod") + l.codigo, 85, yl, 38, 4).derecha().tamano(7).negrita(l.negrita).mascara(Mascara);
        if (l.valor)
            v = *l.valor;
        else
            v = QString();
        yl += 4.2;
    }
    // Box 2 runs from x 130 to the right edge, at the same 44 height as box 1.
    res.rectangulo(130, y, ancho - 130, 44);
    res.etiqueta(131, y + 0.5, 120, 4, QStringLiteral("2 ANTECEDENTES SOBRE EL PAGO")).negrita().tamano(7);
    const QStringList pago = {QStringLiteral("EFECTIVO: _____"), QStringLiteral("CHEQUE: _____"),
                              QStringLiteral("CHEQUE Nº :_________________"),
                              QStringLiteral("BANCO:_____________________________"),
                              QStringLiteral("PLAZA: _____________________________")};
    for (int i = 0; i < pago.size(); ++i)
        d.texto(132, y + 8 + i * 6, 120, pago[i]);
    // Moves past the 44-high boxes of Section III plus a gap of 2.
    y += 46;
    d.seccion(0, y, ancho, QStringLiteral("SECCION IV ANTECEDENTES GENERALES"));
    y += 6;
    d.texto(0, y, 60, QStringLiteral("TIPO DE INGRESO"));
    d.texto(200, y, 40, QStringLiteral("DIA MES AÑO"));
    y += 5;
    d.texto(0, y, 195, QStringLiteral("[1] NORMAL _______        [2] ATRASADA ______        [3] ADELANTADA ______        [4] FECHA DE PAGO"));
    res.etiqueta(200, y, 50, 4, FechaPago(datos.Periodo, op.MesSiguiente)).nombra("fechaPago");
    y += 5;
    d.texto(0, y, 40, QStringLiteral("[5] Nº AFILIADOS"));
    // The affiliate count is the number of annex rows, i.e. the workers with this insurer.
    res.campo("afiliados", 40, y, 20, 4) = double(filas.size());
    d.texto(70, y, 40, QStringLiteral("[6] PERIODO DE PAGO"));
    res.etiqueta(110, y, 25, 4, QStringLiteral("%1/%2").arg(datos.Periodo.MesNum).arg(datos.Periodo.Ano)).nombra("mesano");
    y += 5;
    d.texto(0, y, 25, QStringLiteral("GRATIF DESDE"));
    d.texto(70, y, 25, QStringLiteral("HASTA"));
    d.texto(140, y, 40, QStringLiteral("[7] Nº HOJAS ANEXAS:"));
    // Leaves room for the annex sheet count. The document goes to ResuelveHojasAnexas once it is
    // complete.
    d.hojasAnexas(180, y, 20);
    y += 4;
    d.texto(25, y, 20, QStringLiteral("MES AÑO"));
    d.texto(45, y, 25, QStringLiteral("DIA MES AÑO"));
    d.texto(95, y, 25, QStringLiteral("DIA MES AÑO"));
    y += 8;
    res.etiqueta(0, y, ancho, 4, QStringLiteral("DECLARO QUE LOS DATOS CONSIGNADOS SON EXPRESION FIEL DE LA REALIDAD."))
        .centrado().tamano(7);
    y += 10;
    const QStringList firmas = {QStringLiteral("  FIRMA DEL EMPLEADOR O REPRESENTANTE LEGAL"),
                                QStringLiteral("  V° B° RECEPCION Y CALCULO  "),
                                QStringLiteral("  V° B° Y TIMBRE CAJERO  ")};
    // Three signature blocks each take a third of the width, with the rule inset by 5 on both
    // sides. For example, with a width of 240 the second block starts at 80 and its rule runs from
    // 85 to 155.
    for (int c = 0; c < firmas.size(); ++c) {
        const double x = c * ancho / 3;
        res.linea(x + 5, y, x + ancho / 3 - 5, y);
        res.etiqueta(x, y + 0.5, ancho / 3, 4, firmas[c]).centrado().tamano(7);
    }
    // The band's height becomes the laid-out content plus a margin of 6.
    res.alto = y + 6;

    // The annex header is a detail band printed once after the page break, so it appears only on
    // the first annex page.
    Banda &cab = rep.banda(TipoBanda::Detalle, 26);
    EmpleadorDelAnexo(cab, emp, ancho);
    if (!mes.nombreSeccion.isEmpty()) {
        cab.etiqueta(0, 6, 20, 4, QStringLiteral("SECCION"));
        cab.etiqueta(20, 6, 100, 4, mes.nombreSeccion);
    }
    cab.etiqueta(0, 11, 150, 4, QStringLiteral("SECCION II DETALLE DE COTIZACIONES")).negrita();
    cab.etiqueta(0, 15, 110, 3, QStringLiteral("IDENTIFICACION DEL AFILIADO")).centrado().tamano(6).cabecera();
    cab.etiqueta(215, 15, 44, 3, QStringLiteral("MOV. DEL PERSONAL")).centrado().tamano(6).cabecera();
    struct Columna {
        QString cabeza;
        double x, ancho;
    };
    // The x positions and widths line up with the fields of det and pie below. The % and LEY
    // 18.566 columns have no per-row field, and LEY 18.566 gets only a 0 in the totals.
    const QList<Columna> columnas = {
        {QStringLiteral("SEC. ( 1 )"), 0, 9},
        {QStringLiteral("RUT o C.I. ( 2 )"), 9, 18},
        {QStringLiteral("PATERNO MATERNO ( 4 )"), 27, 50},
        {QStringLiteral("NOMBRES"), 77, 33},
        {QStringLiteral("REMUNER IMPONIBLE ( 5 )"), 110, 20},
        {QStringLiteral("COTIZ ( 6 )"), 130, 17},
        {QStringLiteral("%"), 147, 8},
        {QStringLiteral("LEY 18.566 ( 7 )"), 155, 14},
        {QStringLiteral("COT. ADIC.VOL. ( 8 )"), 169, 15},
        {QStringLiteral("COTIZ. A PAGAR ( 9 )"), 184, 16},
        {QStringLiteral("COTIZ. PACTADA ( 10)"), 200, 15},
        {QStringLiteral("COD."), 215, 6},
        {QStringLiteral("FECHA INICIO"), 221, 19},
        {QStringLiteral("FECHA TERMINO"), 240, 19},
    };
    for (const Columna &c : columnas)
        cab.etiqueta(c.x, 18, c.ancho, 7, c.cabeza).tamano(6).centrado().ajusta().cabecera();
    cab.linea(0, 25.5, ancho, 25.5);

    // One row band is reused for every worker. Every field is set again before each print.
    Banda &det = rep.banda(TipoBanda::Detalle, 4);
    det.campo("sec", 0, 0, 8, 4).derecha();
    det.campo("rut", 9, 0, 18, 4);
    NombreEntero(det.campo("paterno", 27, 0, 25, 4));
    NombreEntero(det.campo("materno", 52, 0, 25, 4));
    NombreEntero(det.campo("nombres", 77, 0, 33, 4));
    det.campo("imponible", 110, 0, 20, 4).derecha().mascara(Mascara);
    det.campo("legal", 130, 0, 17, 4).derecha().mascara(Mascara);
    det.campo("adicional", 169, 0, 15, 4).derecha().mascara(Mascara);
    det.campo("aPagar", 184, 0, 16, 4).derecha().mascara(Mascara);
    det.campo("pactada", 200, 0, 15, 4).derecha().mascara(Mascara);
    det.campo("cod", 215, 0, 6, 4).centrado();
    det.campo("inicio", 221, 0, 19, 4);
    det.campo("termino", 240, 0, 19, 4);

    // Printed at the end with the totals of all rows, gathered in the first loop.
    Banda &pie = rep.banda(TipoBanda::Resumen, 6);
    pie.linea(0, 0.5, ancho, 0.5);
    pie.etiqueta(70, 1, 38, 4, QStringLiteral("TOTAL PAGINA:")).negrita();
    pie.campo("imponible", 110, 1, 20, 4).derecha().mascara(Mascara) = imponible;
    pie.campo("legal", 130, 1, 17, 4).derecha().mascara(Mascara) = legal;
    pie.campo("ley18566", 155, 1, 14, 4).derecha().mascara(Mascara) = 0.0;
    pie.campo("adicional", 169, 1, 15, 4).derecha().mascara(Mascara) = adicional;
    pie.campo("aPagar", 184, 1, 16, 4).derecha().mascara(Mascara) = aPagar;
    pie.campo("pactada", 200, 1, 15, 4).derecha().mascara(Mascara) = pactada;

    // Order matters: the declaration fills page 1, and the page break moves the annex header and
    // rows to page 2 onward.
    GeneradorReporte gen(rep);
    gen.imprime(res);
    gen.saltaPagina();
    gen.imprime(cab);
    int numero = 0;
    for (const FilaIsapre &f : filas) {
        // Row numbers start at 1 for each form and follow the row order.
        det["sec"] = QString::number(++numero);
        det["rut"] = f.e->PER_NUMRUT;
        det["paterno"] = f.e->PER_APEPAT;
        det["materno"] = f.e->PER_APEMAT;
        det["nombres"] = f.e->PER_NOMBRE;
        det["imponible"] = f.v.Imponible;
        det["legal"] = f.v.Legal;
        det["adicional"] = f.v.Adicional;
        det["aPagar"] = f.v.APagar;
        det["pactada"] = f.v.Pactada;
        det["cod"] = f.mov.Codigo;
        det["inicio"] = f.mov.Inicio;
        det["termino"] = f.mov.Termino;
        gen.imprime(det);
    }
    DocumentoPreparado doc = gen.termina();
    // Runs on the finished document, after every page exists.
    ResuelveHojasAnexas(doc);
    return doc;
}

} // namespace planillas
