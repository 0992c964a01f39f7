/*
 * Reads the monthly settings that feed payroll and the mutual insurer's accident rates, and prints
 * the mutual form. numero and entero turn settings text into checked numbers; on bad input they
 * throw ErrorCalculoPago naming the value. Rates come either from the parameter table
 * (TasasMutualDe) or from Mensual.cfg (LeeMensualCfg), which also fills the month's pay
 * parameters. PlanillaMutual lists each worker of the section with the declared base and charges
 * both rates per worker on the unrounded base. It closes with a summary of totals, rates and the
 * count of listed workers.
 */
#include "contribution_forms/formato_planillas.h"
#include "contribution_forms/planillas.h"

#include "core/aritmetica_pago.h"
#include "core/exacto.h"
#include "core/textos.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <cmath>
#include <limits>

namespace planillas {

namespace {

double numero(QString texto, const QString &nombre, bool quitaComas = true)
{
    if (quitaComas)
        texto.remove(QLatin1Char(','));
    texto = texto.trimmed();
    if (texto.isEmpty())
        return 0;
    bool ok = false;
    const double v = texto.toDouble(&ok);
    if (!ok)
        throw nomina::ErrorCalculoPago(QStringLiteral("El valor %1 no es un número: \"%2\".").arg(nombre, texto));
    return v;
}

// A whole value of the settings file: one no int holds (a damaged file)
// stops the form naming it, where a cast would give another number.
int entero(double v, const QString &nombre)
{
    // The test is a negated <=, so a NaN, which fails every comparison, also throws. Within range
    // the cast truncates toward zero, e.g. 12.9 gives 12.
    if (!(std::fabs(v) <= std::numeric_limits<int>::max()))
        throw nomina::ErrorCalculoPago(QStringLiteral("El valor %1 es demasiado grande.").arg(nombre));
    return static_cast<int>(v);
}

} // namespace

// Indexes 5 and 6 of TasasV are the table's V6 and V7, as the error messages name them. Both are
// parsed with commas removed, and a blank entry gives a rate of 0.
TasasMutual TasasMutualDe(const nomina::ParametrosMes &p)
{
    TasasMutual t;
    t.Basica = numero(p.TasasV[5], QStringLiteral("V6 de la tabla de parámetros"));
    t.Adicional = numero(p.TasasV[6], QStringLiteral("V7 de la tabla de parámetros"));
    t.Nombre = p.Mutual;
    t.Numero = p.MutualN;
    return t;
}

// A missing key falls back to its default text, which goes through the same parsing; e.g. a
// missing FONASA reads "7" and gives 7. A bad value throws partway, leaving p partly filled and
// before HayFila is set.
TasasMutual LeeMensualCfg(const QString &carpetaMes, nomina::ParametrosMes &p)
{
    const ini::ContenidoIni c = ini::ArchivoIni(QDir(carpetaMes).filePath(QStringLiteral("Mensual.cfg"))).lee();
    auto valor = [&c](const char *seccion, const char *clave, const char *defecto, bool quitaComas = true) {
        const QString s = QString::fromUtf8(seccion), k = QString::fromUtf8(clave);
        return numero(c.valor(s, k, QString::fromUtf8(defecto)), QStringLiteral("[%1] %2 de Mensual.cfg").arg(s, k),
                      quitaComas);
    };
    // Whole-valued keys are parsed as doubles, then range-checked and truncated by entero under
    // the same name.
    auto valorEntero = [&valor](const char *seccion, const char *clave, const char *defecto) {
        return entero(valor(seccion, clave, defecto),
                      QStringLiteral("[%1] %2 de Mensual.cfg").arg(QString::fromUtf8(seccion), QString::fromUtf8(clave)));
    };
    const char *tasas = "Tasas Legales";
    const char *asig = "Asignación Familiar";
    p.ValorUF = valor(tasas, "ValorUF", "0");
    p.ValorUTM = valorEntero(tasas, "ValorUTM", "0");
    p.SueldoMinimo = valorEntero(tasas, "SueldoMinimo", "0");
    p.FactorMinimo = valor("Gratificacion", "TopeLegal", "0");
    p.PorcFonasa = valor(tasas, "FONASA", "7");
    p.Sueldo1 = valorEntero(asig, "Sueldo1", "0");
    p.Pago1 = valorEntero(asig, "Pago1", "0");
    p.Sueldo2 = valorEntero(asig, "Sueldo2", "0");
    p.Pago2 = valorEntero(asig, "Pago2", "0");
    p.Sueldo3 = valorEntero(asig, "Sueldo3", "0");
    p.Pago3 = valorEntero(asig, "Pago3", "0");
    p.TopeImponible = valorEntero(tasas, "Imposiciones", "60");
    p.PorcSalud = valor(tasas, "Salud", "4.2");
    // The pay can now be computed from these values.
    p.HayFila = true;
    TasasMutual t;
    // The mutual rates keep their commas, so a decimal comma throws instead of being read as a far
    // larger rate.
    t.Basica = valor("Mutual", "Porcentaje", "0", false);
    t.Adicional = valor("Mutual", "Adicional", "0", false);
    // The name and member number are taken as raw text, empty when absent.
    t.Nombre = c.valor(QStringLiteral("Mutual"), QStringLiteral("Nombre"), {});
    t.Numero = c.valor(QStringLiteral("Mutual"), QStringLiteral("Empresa"), {});
    return t;
}

reporte::DocumentoPreparado PlanillaMutual(const MesPlanillas &mes, const TasasMutual &tasas)
{
    using namespace reporte;
    const nomina::DatosMes &datos = *mes.datos;
    const auto trabajadores = TrabajadoresDeLaSeccion(mes);

    Reporte rep;
    rep.titulo = QStringLiteral("Mutual de Seguridad");
    rep.pagina = ConfiguracionPagina::carta();
    const double ancho = rep.pagina.areaImpresion().width();
    const EmpresaPlanilla emp(mes.empresa);
    // MesNum is 1-based; e.g. 3 reads entry 2 of the month names, which is then upper-cased.
    const QString mesNombre = NombresMeses().value(datos.Periodo.MesNum - 1).toUpper();

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 12);
    enc.etiqueta(0, 0, 60, 4, QStringLiteral("Periodo : ") + NombreMes(datos.Periodo.Mes) + QStringLiteral(" de ")
                                  + datos.Periodo.Ano);
    enc.etiqueta(0, 0, ancho, 4, QStringLiteral("NOMBRE DE MUTUAL: ") + tasas.Nombre).centrado().negrita();
    enc.etiqueta(0, 5, ancho, 4, QStringLiteral("Nº ASOCIADO: ") + tasas.Numero).centrado();

    Banda &tit = rep.banda(TipoBanda::Titulo, 36);
    DibujoPlanilla d{tit};
    d.seccion(0, 0, ancho, QStringLiteral("IDENTIFICACION DEL ASOCIADO"));
    const bool conSeccion = !mes.nombreSeccion.isEmpty();
    d.texto(0, 6, 30, QStringLiteral("RUT EMPRESA"));
    d.texto(30, 6, 60, QStringLiteral("NOMBRE"));
    if (conSeccion)
        d.texto(95, 6, 40, QStringLiteral("SECCION"));
    d.texto(135, 6, 30, QStringLiteral("COD. ACTIV. ECON."));
    d.texto(170, 6, 25, QStringLiteral("MES DE"));
    tit.etiqueta(0, 10, 30, 4, emp.rut);
    tit.etiqueta(30, 10, 65, 4, emp.nombre);
    if (conSeccion)
        tit.etiqueta(95, 10, 40, 4, mes.nombreSeccion);
    tit.etiqueta(135, 10, 30, 4, emp.codActividad).centrado();
    tit.etiqueta(170, 10, 25, 4, mesNombre);
    tit.linea(0, 15, ancho, 15);
    d.texto(0, 16, 60, QStringLiteral("DIRECCION"));
    d.texto(65, 16, 35, QStringLiteral("COMUNA"));
    d.texto(100, 16, 35, QStringLiteral("CIUDAD O PUEBLO"));
    d.texto(135, 16, 30, QStringLiteral("TELEFONO"));
    d.texto(170, 16, 25, QStringLiteral("COTIZACION %"));
    tit.etiqueta(0, 20, 65, 4, emp.direccion);
    tit.etiqueta(65, 20, 35, 4, emp.comuna);
    tit.etiqueta(100, 20, 35, 4, emp.ciudad);
    tit.etiqueta(135, 20, 35, 4, emp.telefono);
    tit.campo("tasa", 170, 20, 25, 4).mascara(QStringLiteral("0.00")) = tasas.Basica;
    tit.linea(0, 25, ancho, 25);
    d.seccion(0, 27, ancho, QStringLiteral("DETALLE TRABAJADORES"));

    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 5);
    col.etiqueta(0, 0, 25, 4, QStringLiteral("RUT")).subrayada().derecha();
    col.etiqueta(30, 0, 100, 4, QStringLiteral("NOMBRE")).subrayada();
    col.etiqueta(130, 0, 15, 4, QStringLiteral("SEXO")).subrayada().centrado();
    col.etiqueta(150, 0, 40, 4, QStringLiteral("T.IMPONIBLES")).subrayada().derecha();

    Banda &det = rep.banda(TipoBanda::Detalle, 4);
    det.campo("rut", 0, 0, 25, 4).derecha();
    NombreEntero(det.campo("nombre", 30, 0, 100, 4));
    det.campo("sexo", 130, 0, 15, 4).centrado();
    det.campo("imponible", 150, 0, 40, 4).derecha().mascara(QStringLiteral("#,###,###"));

    // Per worker: each rate's amount is rounded, then summed.
    double total = 0, basica = 0, adicional = 0;
    // Counts every printed row, including S.Empresarial workers whose base is not added.
    int declarados = 0;
    GeneradorReporte gen(rep);
    for (const nomina::Empleado *e : trabajadores) {
        const nomina::PagoEmpleado pago = PagoTrabajador(mes, *e);
        det["rut"] = e->PER_NUMRUT;
        det["nombre"] = e->PER_NOMBRE.trimmed() + ' ' + e->PER_APEPAT.trimmed() + ' ' + e->PER_APEMAT.trimmed();
        det["sexo"] = e->PER_SEXO;
        // Workers marked PER_EMPRESARIAL show a text instead of a base and add nothing to the
        // total or to either rate's amount.
        if (e->PER_EMPRESARIAL) {
            det["imponible"] = QStringLiteral("S.Empresarial");
        } else {
            // The pay calculation's cap: a worker outside the AFPs contributes
            // on at most 60 UF of the previous month, the old regime's cap, for
            // the accident insurance too, as the Previred file declares it.
            // The column prints the base as declared (`impo_mutual`) and its
            // total adds those lines; the rates are charged on it unrounded,
            // as the declaration charges them.
            const double b = pago.Descuentos.BaseCotizacion;
            const double impreso = ImponibleDeclarado(datos, pago);
            det["imponible"] = impreso;
            total += impreso;
            // Because each worker's amount is rounded before summing, the summary can differ from
            // the rate applied to the total. For example, two amounts of 10.4 add to 20 rather
            // than 20.8 rounded once.
            basica += PorcentajeExacto(tasas.Basica, b);
            adicional += PorcentajeExacto(tasas.Adicional, b);
        }
        ++declarados;
        // The same row band is reused, and all four fields are set before each print.
        gen.imprime(det);
    }

    const QString m = QStringLiteral("#,###,###");
    Banda &res = rep.banda(TipoBanda::Resumen, 52);
    res.linea(0, 0.5, ancho, 0.5);
    res.etiqueta(100, 1, 45, 4, QStringLiteral("TOTALES:")).negrita();
    res.campo("total", 150, 1, 40, 4).derecha().mascara(m) = total;
    res.etiqueta(60, 7, 45, 4, QStringLiteral("TASA:"));
    res.campo("r1", 105, 7, 25, 4).derecha().mascara(QStringLiteral("0.00%")) = tasas.Basica;
    res.campo("basica", 150, 7, 40, 4).derecha().mascara(m) = basica;
    res.etiqueta(60, 12, 45, 4, QStringLiteral("TASA ADICIONAL:"));
    Elemento &r2 = res.campo("r2", 105, 12, 25, 4).derecha().mascara(QStringLiteral("0.00%"));
    // A zero additional rate prints blank instead of 0.00%, while its amount line still prints.
    if (tasas.Adicional != 0)
        r2 = tasas.Adicional;
    else
        r2 = QString();
    res.campo("adicional", 150, 12, 40, 4).derecha().mascara(m) = adicional;
    res.linea(100, 17, ancho, 17);
    res.etiqueta(60, 18, 45, 4, QStringLiteral("TASAS")).negrita();
    // The two rates are added as exact decimals and converted once, so the printed sum matches the
    // two printed rates.
    res.campo("r", 105, 18, 25, 4).derecha().mascara(QStringLiteral("0.00%")) =
        (Exacto::deDouble(tasas.Basica) + Exacto::deDouble(tasas.Adicional)).aDouble();
    // Sum of the per-worker rounded amounts, not the combined rate applied to the total.
    res.campo("suma", 150, 18, 40, 4).derecha().negrita().mascara(m) = basica + adicional;
    res.etiqueta(60, 25, 60, 4, QStringLiteral("Nº AFILIADOS INFORMADOS:"));
    res.campo("afiliados", 150, 25, 40, 4).derecha().mascara(m) = declarados;
    res.linea(110, 44, ancho, 44);
    res.etiqueta(110, 45, ancho - 110, 4, QStringLiteral("FIRMA Y TIMBRE DEL REPRESENTANTE LEGAL")).centrado();
    return gen.termina();
}

} // namespace planillas
