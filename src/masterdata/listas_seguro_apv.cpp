/*
 * Builds two printed lists of the working month's employees: those with insurance, grouped by
 * fixed-term or indefinite contract, and those with voluntary pension savings, one row per saving.
 * Both lists share the company heading drawn by encabezado. The savings list takes three steps:
 * FilasApv reads the rows, SumaApv totals them at the UF value that UFDelMes reads from the
 * month's fijos table, and InformeEmpleadosApv prints the rows and the totals. Both reports can
 * report progress as a percentage through the optional avance callback.
 */
#include "masterdata/listas_seguro_apv.h"

#include "core/carpetas.h"
#include "core/exacto.h"
#include "core/estado.h"
#include "core/textos.h"
#include "payroll/calculo_pago.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/report/reporte.h"

#include <QHash>

using namespace reporte;

namespace listas {

namespace {

// Draws the company's name, RUT and address at the left, plus the phone when conTelefono is set,
// and the date and page number in a block that starts 50 units from the right edge. The centered
// title goes below them: with the phone the band is 30 high and the title starts at 21; without it
// the band is 26 high and the title starts at 16.
void encabezado(Reporte &rep, const QString &titulo, bool conTelefono, double ancho)
{
    const DatosEmpresaActiva &e = estado::Empresa;
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, conTelefono ? 30 : 26);
    enc.etiqueta(0, 0, 25, 5, QStringLiteral("Razón Social:"));
    enc.etiqueta(25, 0, 110, 5, e.NombreEmpresa).negrita();
    enc.etiqueta(0, 5, 25, 5, conTelefono ? QStringLiteral("R.U.T.:") : QStringLiteral("Rut:"));
    enc.etiqueta(25, 5, 60, 5, RutConGuion(e.RutEmpresa));
    enc.etiqueta(0, 10, 25, 5, QStringLiteral("Dirección:"));
    enc.etiqueta(25, 10, 110, 5, e.Direccion);
    double y = 15;
    if (conTelefono) {
        enc.etiqueta(0, 15, 25, 5, QStringLiteral("Teléfono:"));
        enc.etiqueta(25, 15, 60, 5, e.Telefono);
        y = 20;
    }
    enc.etiqueta(ancho - 50, 0, 14, 5, QStringLiteral("Fecha:"));
    enc.fecha(ancho - 36, 0, 36, 5);
    enc.etiqueta(ancho - 50, 5, 14, 5, QStringLiteral("Pág.:"));
    enc.pagina(ancho - 36, 5, 36, 5);
    enc.etiqueta(0, y + 1, ancho, 7, titulo).centrado().negrita().tamano(11);
}

} // namespace

std::optional<DocumentoPreparado> InformeEmpleadosSeguro(const AvanceInforme &avance)
{
    int filas = 0;
    {
        // The count is read first, in its own scope, so that the progress has a denominator, and
        // this query is closed before the main query opens.
        db::Consulta c(CarpetaMes(), QStringLiteral("select count(*) as n from personal where tiene_seguro =:v_seg"));
        c.param(QStringLiteral("v_seg"), QStringLiteral("S")).abre();
        filas = int(c.entero(QStringLiteral("n")));
    }
    // Rows with the same CONTRATO_FIJO come together in this order, so the group heading is
    // printed only when that value changes.
    db::Consulta q(CarpetaMes(), QStringLiteral("Select * from personal where tiene_seguro =:v_seg order by TIENE_SEGURO,"
                                                 "contrato_fijo, afp_codigo, per_apepat collate ESPANOL, per_apemat collate ESPANOL, "
                                                 "per_nombre collate ESPANOL"));
    q.param(QStringLiteral("v_seg"), QStringLiteral("S")).abre();
    // When no employee has insurance there is no document at all.
    if (q.eof())
        return std::nullopt;

    // AFP names by code, read from the data folder. Keys are trimmed so they match the trimmed
    // codes of the employees; an unknown or empty code prints "No tiene AFP".
    QHash<QString, QString> afps;
    {
        db::Consulta a(estado::CarpetaDatos, QStringLiteral("select afp_codigo, afp_nombre from afp"));
        a.abre();
        for (; !a.eof(); a.siguiente())
            afps.insert(a.texto(QStringLiteral("AFP_CODIGO")).trimmed(), a.texto(QStringLiteral("AFP_NOMBRE")).trimmed());
    }

    Reporte rep;
    rep.titulo = QStringLiteral("Empleados con Seguro");
    rep.pagina = ConfiguracionPagina::carta();
    const double ancho = rep.pagina.areaImpresion().width();
    encabezado(rep, QStringLiteral("Empleados con Seguro"), false, ancho);
    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 6);
    col.etiqueta(0, 0, 28, 5, QStringLiteral("R.U.T.")).negrita();
    col.etiqueta(30, 0, 100, 5, QStringLiteral("Nombre")).negrita();
    col.linea(0, 5.5, ancho, 5.5);
    Banda &grupo = rep.banda(TipoBanda::EncabezadoGrupo, 8);
    grupo.campo(QStringLiteral("titulo"), 0, 2, ancho, 5).negrita();
    Banda &det = rep.banda(TipoBanda::Detalle, 5);
    det.campo(QStringLiteral("rut"), 0, 0, 28, 5);
    det.campo(QStringLiteral("nombre"), 30, 0, 100, 5);
    det.campo(QStringLiteral("afp"), 132, 0, ancho - 132, 5);
    Banda &res = rep.banda(TipoBanda::Resumen, 9);
    res.etiqueta(30, 3, 40, 5, QStringLiteral("Total Trabajadores:")).negrita();
    res.campo(QStringLiteral("total"), 70, 3, 20, 5).negrita().mascara(QStringLiteral("0"));

    GeneradorReporte gen(rep);
    QString titulo;
    std::optional<QString> grupoActual;
    int cantidad = 0;
    for (; !q.eof(); q.siguiente()) {
        const QString fijo = q.texto(QStringLiteral("CONTRATO_FIJO")).trimmed();
        // A heading is printed on the first row and on each change of contract value.
        if (!grupoActual || *grupoActual != fijo) {
            grupoActual = fijo;
            // Another value keeps the heading of the group before.
            if (fijo == QLatin1String("N"))
                titulo = QStringLiteral("TRABAJADORES CON CONTRATO INDEFINIDO");
            else if (fijo == QLatin1String("S"))
                titulo = QStringLiteral("TRABAJADORES CON CONTRATO A PLAZO DEFINIDO");
            grupo[QStringLiteral("titulo")] = titulo;
            gen.imprime(grupo);
        }
        det[QStringLiteral("rut")] = q.texto(QStringLiteral("PER_NUMRUT")).trimmed();
        det[QStringLiteral("nombre")] = q.texto(QStringLiteral("PER_NOMBRE")).trimmed() + QLatin1Char(' ')
            + q.texto(QStringLiteral("PER_APEPAT")).trimmed() + QLatin1Char(' ') + q.texto(QStringLiteral("PER_APEMAT")).trimmed();
        det[QStringLiteral("afp")] = afps.value(q.texto(QStringLiteral("AFP_CODIGO")).trimmed(), QStringLiteral("No tiene AFP"));
        // Progress is counted before the row is printed: on the 4th of 10 rows, cantidad is 3, so
        // 30 is reported. The filas > 0 check keeps a zero count from dividing.
        if (avance && filas > 0)
            avance(cantidad * 100 / filas);
        gen.imprime(det);
        ++cantidad;
    }
    // This is set after the last row, so it holds the number of rows printed.
    res[QStringLiteral("total")] = cantidad;
    DocumentoPreparado doc = gen.termina();
    doc.titulo = rep.titulo;
    return doc;
}

// One row per saving, so an employee can have up to three rows: the first APV, the second APV and
// the collective APV. A code that is blank or "000" means no saving. The collective row uses the
// single COD_APVC from fijos for every employee, and its UF is 0. The name is the paternal
// surname, maternal surname and given names, cut to 40 characters; the institution name is cut to
// 30.
QList<FilaApv> FilasApv()
{
    const QString mes = CarpetaMes();
    QString colectivo;
    {
        db::Consulta f(mes, QStringLiteral("select COD_APVC from fijos"));
        f.abre();
        if (!f.eof())
            colectivo = f.texto(QStringLiteral("COD_APVC")).trimmed();
    }
    nomina::ConfiguracionPago cfg;
    // Institution names come from the "APV" section of PreviRed.cfg in the data folder.
    cfg.InstitucionesApv = ini::ArchivoIni(estado::CarpetaDatos + QStringLiteral("PreviRed.cfg")).claves(QStringLiteral("APV"));

    db::Consulta q(mes);
    q.agrega(QStringLiteral("Select per_numrut,per_apepat,per_apemat,per_nombre,cod_apv,monto_apv,uf_apv,"));
    q.agrega(QStringLiteral("cod_apv2,monto_apv2,uf_apv2,inst_apvc,cot_trab_apvc from personal"));
    // The query keeps any employee with one of the three codes other than "000". The loop checks
    // each code again, and adds the collective row from the worker's contribution, not from
    // inst_apvc.
    q.agrega(QStringLiteral("where cod_apv <> :apv or cod_apv2 <> :apv or inst_apvc <> :apv"));
    q.param(QStringLiteral("apv"), QStringLiteral("000")).abre();
    QList<FilaApv> filas;
    for (; !q.eof(); q.siguiente()) {
        FilaApv base;
        base.rut = q.texto(QStringLiteral("PER_NUMRUT")).trimmed();
        base.apellidoPaterno = q.texto(QStringLiteral("PER_APEPAT")).trimmed();
        base.apellidoMaterno = q.texto(QStringLiteral("PER_APEMAT")).trimmed();
        base.nombres = q.texto(QStringLiteral("PER_NOMBRE")).trimmed();
        base.nombre = (base.apellidoPaterno + QLatin1Char(' ') + base.apellidoMaterno + QLatin1Char(' ') + base.nombres).left(40);
        auto agrega = [&](const QString &codigo, double pesos, double uf) {
            FilaApv f = base;
            f.institucion = nomina::NombreInstitucionApv(cfg, codigo).left(30);
            f.pesos = pesos;
            f.uf = uf;
            filas.append(f);
        };
        const QString apv = q.texto(QStringLiteral("COD_APV")).trimmed();
        if (!apv.isEmpty() && apv != QLatin1String("000"))
            agrega(apv, q.numero(QStringLiteral("MONTO_APV")), q.numero(QStringLiteral("UF_APV")));
        const QString apv2 = q.texto(QStringLiteral("COD_APV2")).trimmed();
        if (!apv2.isEmpty() && apv2 != QLatin1String("000"))
            agrega(apv2, q.numero(QStringLiteral("MONTO_APV2")), q.numero(QStringLiteral("UF_APV2")));
        if (q.numero(QStringLiteral("COT_TRAB_APVC")) != 0)
            agrega(colectivo, q.numero(QStringLiteral("COT_TRAB_APVC")), 0);
    }
    return filas;
}

// t.pesos sums the peso amounts, and t.uf sums the UF only of rows without a peso amount. The
// total adds, for every row, its pesos plus its UF times valorUF. Example: rows (10000, 0) and (0,
// 2.5) at a UF of 36000 give pesos 10000, uf 2.5 and a total of 10000 + 90000 = 100000. A row with
// both values counts its UF in the total but not in t.uf.
TotalesApv SumaApv(const QList<FilaApv> &filas, double valorUF)
{
    TotalesApv t;
    // UF at the month's value are exact products, summed exactly, so the
    // printed total does not lose a peso on a binary fraction.
    const Exacto uf = Exacto::deDouble(valorUF);
    Exacto total;
    for (const FilaApv &f : filas) {
        if (f.pesos != 0)
            t.pesos += f.pesos;
        else
            t.uf += f.uf;
        total += Exacto::deDouble(f.pesos) + Exacto::deDouble(f.uf) * uf;
    }
    t.total = total.aDouble();
    return t;
}

// Without a fijos row this returns 0, and then every UF adds nothing to the total.
double UFDelMes()
{
    db::Consulta q(CarpetaMes(), QStringLiteral("Select uf from fijos"));
    q.abre();
    return q.eof() ? 0 : q.numero(QStringLiteral("UF"));
}

DocumentoPreparado InformeEmpleadosApv(const QList<FilaApv> &filas, const AvanceInforme &avance)
{
    // The totals are taken from the whole list before any row is printed. Unlike the insurance
    // list, this always returns a document, even for an empty list.
    const TotalesApv t = SumaApv(filas, UFDelMes());
    Reporte rep;
    rep.titulo = QStringLiteral("Empleados con A.P.V.");
    rep.pagina = ConfiguracionPagina::carta();
    const double ancho = rep.pagina.areaImpresion().width();
    encabezado(rep, QStringLiteral("EMPLEADOS CON AHORRO PREVISIONAL VOLUNTARIO"), true, ancho);
    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 6);
    // The x positions and widths here match the detail and summary fields below. Columns from x
    // 155 on (Pesos, U.F.) are right-aligned like their amounts.
    const struct {
        double x, w;
        const char *t;
    } columnas[] = {{0, 22, "R.U.T."},       {23, 28, "Ap. Paterno"},       {52, 28, "Ap. Materno"}, {81, 32, "Nombre"},
                    {114, 40, "Institución A.P.V."}, {155, 22, "Pesos"}, {178, 18, "U.F."}};
    for (const auto &c : columnas) {
        Elemento &e = col.etiqueta(c.x, 0, c.w, 5, QString::fromUtf8(c.t)).negrita().tamano(8);
        if (c.x >= 155)
            e.derecha();
    }
    col.linea(0, 5.5, ancho, 5.5);
    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("rut"), 0, 0, 22, 4.5).tamano(8);
    det.campo(QStringLiteral("apepat"), 23, 0, 28, 4.5).tamano(8);
    det.campo(QStringLiteral("apemat"), 52, 0, 28, 4.5).tamano(8);
    det.campo(QStringLiteral("nombre"), 81, 0, 32, 4.5).tamano(8);
    det.campo(QStringLiteral("institucion"), 114, 0, 40, 4.5).tamano(8);
    det.campo(QStringLiteral("pesos"), 155, 0, 22, 4.5).tamano(8).derecha().mascara(QStringLiteral("#,##0"));
    det.campo(QStringLiteral("uf"), 178, 0, 18, 4.5).tamano(8).derecha();
    Banda &res = rep.banda(TipoBanda::Resumen, 14);
    res.linea(0, 1, ancho, 1);
    res.etiqueta(114, 2, 40, 5, QStringLiteral("Totales:")).negrita().tamano(8);
    res.campo(QStringLiteral("pesos"), 155, 2, 22, 5).negrita().tamano(8).derecha().mascara(QStringLiteral("#,##0"));
    res.campo(QStringLiteral("uf"), 178, 2, 18, 5).negrita().tamano(8).derecha();
    res.etiqueta(114, 8, 40, 5, QStringLiteral("Total en Pesos:")).negrita().tamano(8);
    res.campo(QStringLiteral("total"), 155, 8, 22, 5).negrita().tamano(8).derecha().mascara(QStringLiteral("#,##0"));

    GeneradorReporte gen(rep);
    for (qsizetype i = 0; i < filas.size(); ++i) {
        const FilaApv &f = filas.at(i);
        // On row i = 2 of 8, the progress is 25. An empty list never enters the loop, so there is
        // no division by zero.
        if (avance)
            avance(int(i * 100 / filas.size()));
        det[QStringLiteral("rut")] = f.rut;
        det[QStringLiteral("apepat")] = f.apellidoPaterno;
        det[QStringLiteral("apemat")] = f.apellidoMaterno;
        det[QStringLiteral("nombre")] = f.nombres;
        det[QStringLiteral("institucion")] = f.institucion;
        det[QStringLiteral("pesos")] = f.pesos;
        (det[QStringLiteral("uf")] = QString::number(f.uf, 'g', 15)).cifra(f.uf, QStringLiteral("0.##########"));
        gen.imprime(det);
    }
    res[QStringLiteral("pesos")] = t.pesos;
    (res[QStringLiteral("uf")] = QString::number(t.uf, 'g', 15)).cifra(t.uf, QStringLiteral("0.##########"));
    res[QStringLiteral("total")] = t.total;
    DocumentoPreparado doc = gen.termina();
    doc.titulo = rep.titulo;
    return doc;
}

} // namespace listas
