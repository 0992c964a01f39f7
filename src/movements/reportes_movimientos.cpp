/*
 * Builds the month's movement reports from a month folder's `Movimien` table, plus one movement
 * type's totals across every company. Each month report runs its query first and, when it finds
 * nothing, shows a notice and returns no document; otherwise it lays out bands on a `Reporte` and
 * then feeds rows to a `GeneradorReporte`. Feeding means setting band fields, calling `imprime`
 * per band, and finally `termina`. The two totals reports share `leeTotales` and
 * `encabezadoTotales`. For the cross-company path, `ReuneTotalesEmpresas` collects rows that
 * `ReporteTotalesEmpresas` prints or `HojaTotalesEmpresas` turns into cells for
 * `EscribeHojaCeldas`.
 */
#include "movements/reportes_movimientos.h"

#include "core/carpetas.h"
#include "core/empresas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/report/reporte.h"
#include "platform/sheet/libro_hoja.h"

#include <QDir>
#include <QHash>

using namespace reporte;

namespace {

// The company lines every month report prints under its titles.
void empresaEnEncabezado(Banda &enc, double y, const QString &etiquetaRut)
{
    enc.etiqueta(0, y, 24, 4.5, QStringLiteral("Razón Social:")).negrita();
    enc.etiqueta(24, y, 120, 4.5, estado::Empresa.NombreEmpresa);
    enc.etiqueta(0, y + 5, 24, 4.5, etiquetaRut).negrita();
    enc.etiqueta(24, y + 5, 60, 4.5, RutConGuion(estado::Empresa.RutEmpresa));
}

// RUT, name and total of the totals reports: one line per employee.
struct TotalEmpleado {
    // Trimmed movement code; `ReporteTotalesTodos` compares it between neighbouring rows to find
    // group breaks.
    QString codigo;
    QString rut;
    QString nombre;  // "***" when not in `personal`
    // Sum of `Mov_Monto` for the RUT and code; the query's `having` clause keeps it from ever
    // being zero.
    double total = 0;
};

// A null `Codigo` selects every code; any other value, even an empty one, filters on that code
// after trimming.
QList<TotalEmpleado> leeTotales(const QString &carpetaMes, const QString &Codigo)
{
    // `isNull`, not `isEmpty`: a non-null empty string still takes the single-code branch.
    const bool todos = Codigo.isNull();
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("select t.Mov_Codigo, t.Per_Numrut, t.Total, p.PER_NOMBRE, p.PER_APEPAT, p.PER_APEMAT from"));
    q.agrega(QStringLiteral("(select Mov_Codigo, Per_Numrut, sum(Mov_Monto) as Total from Movimien"));
    // In the all-codes branch, zero amounts are dropped before grouping; in the single-code
    // branch, only the `having` below drops sums that net to zero.
    q.agrega(todos ? QStringLiteral("where Mov_Monto <> 0") : QStringLiteral("where Mov_Codigo = :Codigo"));
    q.agrega(QStringLiteral("group by Per_Numrut, Mov_Codigo having sum(Mov_Monto) <> 0) t"));
    // `personal` is collapsed to one row per RUT with `min` on each column, so a RUT listed twice
    // cannot duplicate a total through the join. The name parts may then come from different rows.
    q.agrega(QStringLiteral("left join (select PER_NUMRUT, min(PER_NOMBRE) as PER_NOMBRE, min(PER_APEPAT) as PER_APEPAT,"));
    q.agrega(QStringLiteral("min(PER_APEMAT) as PER_APEMAT from personal group by PER_NUMRUT) p on p.PER_NUMRUT = t.Per_Numrut"));
    // Sorted by code and then RUT, which the group breaks in `ReporteTotalesTodos` rely on.
    q.agrega(QStringLiteral("order by t.Mov_Codigo, t.Per_Numrut"));
    if (!todos)
        q.param(QStringLiteral("Codigo"), Codigo.trimmed());
    QList<TotalEmpleado> r;
    for (q.abre(); !q.eof(); q.siguiente()) {
        TotalEmpleado t;
        t.codigo = q.texto(QStringLiteral("Mov_Codigo")).trimmed();
        t.rut = q.texto(QStringLiteral("Per_Numrut"));
        t.total = q.numero(QStringLiteral("Total"));
        // After the left join, `PER_APEPAT` is null when no `personal` row matched the RUT, and
        // also when that surname column itself is null. Otherwise the name reads first name, then
        // both surnames, separated by two spaces.
        t.nombre = q.campo(QStringLiteral("PER_APEPAT")).isNull()
                       ? QStringLiteral("***")
                       : q.texto(QStringLiteral("PER_NOMBRE")).trimmed() + QStringLiteral("  ")
                             + q.texto(QStringLiteral("PER_APEPAT")).trimmed() + QStringLiteral("  ")
                             + q.texto(QStringLiteral("PER_APEMAT")).trimmed();
        r.append(t);
    }
    return r;
}

// Page header of the totals reports: date, page, an optional centred type
// line and the company.
void encabezadoTotales(Reporte &rep, const QString &linea)
{
    // The date and page pairs sit against the right edge: a label at `ancho - 50`, 16 wide, is
    // followed by a value at `ancho - 34`, 34 wide. With `ancho` = 190 the label spans 140–156 and
    // the value spans 156–190.
    const double ancho = rep.pagina.areaImpresion().width();
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 24);
    enc.etiqueta(ancho - 50, 0, 16, 4.5, QStringLiteral("Fecha.:"));
    enc.fecha(ancho - 34, 0, 34, 4.5);
    enc.etiqueta(ancho - 50, 5, 16, 4.5, QStringLiteral("Pagina.:"));
    enc.pagina(ancho - 34, 5, 34, 4.5);
    // An empty `linea` prints no centred line; `ReporteTotalesTodos` passes a null string for this
    // reason.
    if (!linea.isEmpty())
        enc.etiqueta(0, 4, ancho, 6, linea).centrado().negrita().tamano(11);
    // The company lines land at y 12 and 17, inside the 24-high band.
    empresaEnEncabezado(enc, 12, QStringLiteral("R.U.T.:"));
}

} // namespace

// Returns empty when the folder has no `personal` table or the RUT is not in it;
// `ReuneTotalesEmpresas` relies on that empty result to drop the row. The name order here is
// surnames first, with single spaces.
QString NombreTrabajadorEmpresa(const QString &Rut, const QString &carpetaMes)
{
    if (!db::existeTabla(carpetaMes, QStringLiteral("personal")))
        return {};
    db::Consulta q(carpetaMes, QStringLiteral(
        "Select per_numrut, per_apepat, per_apemat, per_nombre from personal where per_numrut =:v_rut"));
    q.param(QStringLiteral("v_rut"), Rut);
    q.abre();
    if (q.eof())
        return {};
    return q.texto(QStringLiteral("per_apepat")).trimmed() + QLatin1Char(' ') + q.texto(QStringLiteral("per_apemat")).trimmed()
           + QLatin1Char(' ') + q.texto(QStringLiteral("per_nombre")).trimmed();
}

std::optional<DocumentoPreparado> ReporteDetalleMovimiento(const QString &carpetaMes, const QString &Rut,
                                                           const QString &Codigo, bool EsPorcentaje,
                                                           const QString &Titulo1, const QString &Titulo2)
{
    // The movement query is opened before any layout, so an empty result ends with the notice and
    // no report is built.
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("SELECT * FROM Movimien"));
    q.agrega(QStringLiteral("where per_numrut = :v_rut and mov_codigo = :v_codigo"));
    q.agrega(QStringLiteral("order by mov_fecha"));
    q.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_codigo"), Codigo.trimmed());
    q.abre();
    if (q.eof()) {
        Aviso(MsjSinDatosInforme);
        return std::nullopt;
    }

    // The header line always starts with the RUT and two spaces; the name is appended only when
    // `personal` has that RUT.
    QString empleado = Rut + QStringLiteral("  ");
    {
        db::Consulta p(carpetaMes, QStringLiteral("select per_nombre, per_apepat, per_apemat from personal where per_numrut = :v_rut"));
        p.param(QStringLiteral("v_rut"), Rut);
        p.abre();
        if (!p.eof())
            empleado += p.texto(QStringLiteral("per_nombre")).trimmed() + QLatin1Char(' ')
                        + p.texto(QStringLiteral("per_apepat")).trimmed() + QLatin1Char(' ')
                        + p.texto(QStringLiteral("per_apemat")).trimmed();
    }

    Reporte rep;
    rep.titulo = Titulo2;
    rep.pagina = ConfiguracionPagina::carta();
    const double ancho = rep.pagina.areaImpresion().width();
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 34);
    enc.etiqueta(ancho - 50, 0, 16, 4.5, QStringLiteral("Fecha "));
    enc.fecha(ancho - 34, 0, 34, 4.5);
    enc.etiqueta(ancho - 50, 5, 16, 4.5, QStringLiteral("Pagina "));
    enc.pagina(ancho - 34, 5, 34, 4.5);
    enc.etiqueta(0, 3, ancho, 6, Titulo1).centrado().negrita().tamano(11);
    enc.etiqueta(0, 9, ancho, 6, Titulo2).centrado().negrita().tamano(11);
    enc.etiqueta(0, 15, ancho, 5, empleado).centrado();
    // The company lines go at y 22 and 27, below the two titles and the employee line, within the
    // 34-high band.
    empresaEnEncabezado(enc, 22, QStringLiteral("R.T.U.:"));

    Banda &cols = rep.banda(TipoBanda::EncabezadoColumnas, 6);
    cols.etiqueta(20, 0, 25, 5, QStringLiteral("Fecha")).negrita();
    cols.etiqueta(50, 0, 30, 5, QStringLiteral("Monto")).negrita().derecha();
    if (EsPorcentaje)
        cols.etiqueta(85, 0, 15, 5, QStringLiteral("%")).negrita().derecha();
    // The rule runs from 20 to 105, under the date, amount and percentage columns, whether or not
    // the percentage column is shown.
    cols.linea(20, 5.5, 105, 5.5);

    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("fecha"), 20, 0, 25, 4);
    det.campo(QStringLiteral("monto"), 50, 0, 30, 4).derecha().mascara(QStringLiteral(",0"));
    if (EsPorcentaje)
        det.campo(QStringLiteral("porcen"), 85, 0, 15, 4).derecha().mascara(QStringLiteral(",0"));

    Banda &res = rep.banda(TipoBanda::Resumen, 7);
    res.linea(50, 0.5, 80, 0.5);
    res.etiqueta(20, 1.5, 25, 4.5, QStringLiteral("Total")).negrita();
    res.campo(QStringLiteral("total"), 50, 1.5, 30, 4.5).derecha().negrita().mascara(QStringLiteral(",0"));

    // The generator is created only after every band is declared; rows are then printed by setting
    // the detail fields and calling `imprime`.
    GeneradorReporte gen(rep);
    double total = 0;
    for (; !q.eof(); q.siguiente()) {
        det[QStringLiteral("fecha")] = q.fecha(QStringLiteral("MOV_FECHA"));
        const double monto = q.numero(QStringLiteral("MOV_MONTO"));
        det[QStringLiteral("monto")] = monto;
        if (EsPorcentaje) {
            // A null percentage prints as an empty cell rather than as 0.
            const QVariant porcen = q.campo(QStringLiteral("MOV_PORCEN"));
            if (porcen.isNull())
                det[QStringLiteral("porcen")] = QString();
            else
                det[QStringLiteral("porcen")] = porcen.toDouble();
        }
        total += monto;
        gen.imprime(det);
    }
    // The summary field is set after the loop and before `termina`, so the summary shows the final
    // sum of every `MOV_MONTO`.
    res[QStringLiteral("total")] = total;
    return gen.termina();
}

std::optional<DocumentoPreparado> ReporteTotalesTipo(const QString &carpetaMes, const QString &Codigo,
                                                     const QString &NombreTipo)
{
    // A null `Codigo` becomes a non-null empty string, so this report always filters on one code
    // and never takes the all-codes branch of `leeTotales`.
    const QList<TotalEmpleado> totales = leeTotales(carpetaMes, Codigo.isNull() ? QStringLiteral("") : Codigo);
    if (totales.isEmpty()) {
        Aviso(MsjSinDatosInforme);
        return std::nullopt;
    }
    Reporte rep;
    rep.titulo = NombreTipo;
    rep.pagina = ConfiguracionPagina::carta();
    // The type name is both the document title and the centred header line.
    encabezadoTotales(rep, NombreTipo);

    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("rut"), 0, 0, 25, 4);
    det.campo(QStringLiteral("nombre"), 27, 0, 110, 4);
    det.campo(QStringLiteral("total"), 140, 0, 35, 4).derecha().mascara(QStringLiteral(",0"));
    Banda &res = rep.banda(TipoBanda::Resumen, 7);
    res.linea(140, 0.5, 175, 0.5);
    res.etiqueta(110, 1.5, 28, 4.5, QStringLiteral("Total.:")).negrita();
    // The grand total uses a different mask from the detail lines.
    res.campo(QStringLiteral("total"), 140, 1.5, 35, 4.5).derecha().negrita().mascara(QStringLiteral("###,###,###"));

    GeneradorReporte gen(rep);
    double total = 0;
    for (const TotalEmpleado &t : totales) {
        det[QStringLiteral("rut")] = t.rut;
        det[QStringLiteral("nombre")] = t.nombre;
        det[QStringLiteral("total")] = t.total;
        total += t.total;
        gen.imprime(det);
    }
    res[QStringLiteral("total")] = total;
    return gen.termina();
}

std::optional<DocumentoPreparado> ReporteTotalesTodos(const QString &carpetaMes)
{
    const QList<TotalEmpleado> totales = leeTotales(carpetaMes, QString());
    if (totales.isEmpty()) {
        Aviso(MsjSinDatosInforme);
        return std::nullopt;
    }
    // Maps each trimmed code to its name. Without a `tiposmov` table the map stays empty and every
    // group header prints blank, because `value` returns an empty string for a missing key.
    QHash<QString, QString> nombresTipo;
    if (db::existeTabla(carpetaMes, QStringLiteral("tiposmov"))) {
        db::Consulta t(carpetaMes, QStringLiteral("Select mov_codigo, mov_nombre from tiposmov"));
        for (t.abre(); !t.eof(); t.siguiente())
            nombresTipo.insert(t.texto(QStringLiteral("mov_codigo")).trimmed(), t.texto(QStringLiteral("mov_nombre")).trimmed());
    }

    Reporte rep;
    rep.titulo = QStringLiteral("Haberes y Descuentos");
    rep.pagina = ConfiguracionPagina::carta();
    encabezadoTotales(rep, QString());

    Banda &grupo = rep.banda(TipoBanda::EncabezadoGrupo, 7);
    grupo.campo(QStringLiteral("tipo"), 0, 1.5, 120, 4.5).negrita();
    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("rut"), 0, 0, 25, 4);
    det.campo(QStringLiteral("nombre"), 27, 0, 110, 4);
    det.campo(QStringLiteral("total"), 140, 0, 35, 4).derecha().mascara(QStringLiteral(",0"));
    Banda &pie = rep.banda(TipoBanda::PieGrupo, 7);
    pie.linea(140, 0.5, 175, 0.5);
    pie.etiqueta(110, 1.5, 28, 4.5, QStringLiteral("SubTotal"));
    pie.campo(QStringLiteral("subtotal"), 140, 1.5, 35, 4.5).derecha().mascara(QStringLiteral("##,###,###,###"));
    Banda &res = rep.banda(TipoBanda::Resumen, 8);
    res.linea(140, 0.5, 175, 0.5);
    res.etiqueta(110, 2, 28, 4.5, QStringLiteral("Total.:")).negrita();
    res.campo(QStringLiteral("total"), 140, 2, 35, 4.5).derecha().negrita().mascara(QStringLiteral("###,###,###"));

    GeneradorReporte gen(rep);
    double total = 0;
    double subtotal = 0;
    for (int i = 0; i < totales.size(); ++i) {
        const TotalEmpleado &t = totales.at(i);
        // A group header opens on the first row and whenever the code differs from the previous
        // row. For codes A, A, B, headers print before rows 0 and 2. This needs the rows sorted by
        // code, which `leeTotales` does.
        if (i == 0 || totales.at(i - 1).codigo != t.codigo) {
            grupo[QStringLiteral("tipo")] = nombresTipo.value(t.codigo);
            gen.imprime(grupo);
            // The subtotal restarts for each code group.
            subtotal = 0;
        }
        det[QStringLiteral("rut")] = t.rut;
        det[QStringLiteral("nombre")] = t.nombre;
        det[QStringLiteral("total")] = t.total;
        gen.imprime(det);
        subtotal += t.total;
        total += t.total;
        // The footer prints after the last row of each code. For A, A, B, it prints after rows 1
        // and 2, with subtotals A and B.
        if (i + 1 == totales.size() || totales.at(i + 1).codigo != t.codigo) {
            pie[QStringLiteral("subtotal")] = subtotal;
            gen.imprime(pie);
        }
    }
    res[QStringLiteral("total")] = total;
    return gen.termina();
}

// Visits the companies in `emp_codigo` order and finishes each company's query before moving on,
// so the rows come out grouped by company as the group breaks downstream require.
QList<FilaTotalEmpresa> ReuneTotalesEmpresas(const QString &Codigo, int Ano, int Mes)
{
    QList<FilaTotalEmpresa> filas;
    db::Consulta e(estado::CarpetaDatos, QStringLiteral("Select emp_codigo, emp_nombre from Empresas order by emp_codigo"));
    for (e.abre(); !e.eof(); e.siguiente()) {
        const QString codigo = e.texto(QStringLiteral("emp_codigo")).trimmed();
        // A code names a folder: anything but a company code is skipped.
        if (!EsCodigoEmpresa(codigo))
            continue;
        const QString carpeta = carpetaMesDe(codigo, Ano, Mes);
        // A company with no folder for that month, or no `movimien` table in it, adds no rows.
        if (!QDir(carpeta).exists() || !db::existeTabla(carpeta, QStringLiteral("movimien")))
            continue;
        db::Consulta q(carpeta);
        q.agrega(QStringLiteral("select sum(mov_monto)as tot_monto, per_numrut, mov_codigo from movimien"));
        // There is no `having` clause here; zero and negative sums are filtered out below instead.
        q.agrega(QStringLiteral("where mov_codigo =:v_cod group by per_numrut, mov_codigo order by per_numrut"));
        q.param(QStringLiteral("v_cod"), Codigo.trimmed());
        for (q.abre(); !q.eof(); q.siguiente()) {
            FilaTotalEmpresa f;
            f.codempresa = codigo;
            // The company name comes from the outer query, still on the current company, and is
            // cut to 40 characters.
            f.nomempresa = e.texto(QStringLiteral("emp_nombre")).trimmed().left(40);
            f.rut = q.texto(QStringLiteral("per_numrut"));
            f.monto = q.numero(QStringLiteral("tot_monto"));
            // Runs one `personal` lookup per employee row; the name is cut to 60 characters.
            f.nombre = NombreTrabajadorEmpresa(f.rut, carpeta).left(60);
            // A row is kept only if it has a name and a positive total. A RUT missing from
            // `personal`, or a folder without `personal`, yields an empty name and drops the row.
            if (!f.nombre.isEmpty() && f.monto > 0)
                filas.append(f);
        }
    }
    return filas;
}

// Returns a document even for an empty list; it then shows only headers and a zero total.
DocumentoPreparado ReporteTotalesEmpresas(const QList<FilaTotalEmpresa> &filas, const QString &NombreTipo)
{
    Reporte rep;
    rep.titulo = QStringLiteral("HABERES / DESCUENTOS POR EMPRESA");
    rep.pagina = ConfiguracionPagina::conMedida(210, 297);
    const double ancho = rep.pagina.areaImpresion().width();

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 14);
    enc.etiqueta(0, 0, 14, 4.5, QStringLiteral("Fecha:"));
    enc.fecha(14, 0, 30, 4.5);
    enc.etiqueta(ancho - 40, 0, 14, 4.5, QStringLiteral("Pág.:"));
    enc.pagina(ancho - 26, 0, 26, 4.5);
    enc.etiqueta(0, 6, ancho, 6, QStringLiteral("HABERES / DESCUENTOS POR EMPRESA")).centrado().negrita().tamano(11);
    Banda &cols = rep.banda(TipoBanda::EncabezadoColumnas, 7);
    cols.etiqueta(0, 0, 25, 5, QStringLiteral("RUT")).negrita();
    cols.etiqueta(27, 0, 100, 5, QStringLiteral("NOMBRE")).negrita();
    cols.etiqueta(130, 0, 30, 5, QStringLiteral("MONTO")).negrita().derecha();
    // The type name fills the column header from 162 to the right edge.
    cols.etiqueta(162, 0, ancho - 162, 5, NombreTipo).negrita();
    cols.linea(0, 6, ancho, 6);

    Banda &grupo = rep.banda(TipoBanda::EncabezadoGrupo, 7);
    grupo.campo(QStringLiteral("empresa"), 0, 1.5, 150, 4.5).negrita();
    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("rut"), 0, 0, 25, 4);
    det.campo(QStringLiteral("nombre"), 27, 0, 100, 4);
    det.campo(QStringLiteral("monto"), 130, 0, 30, 4).derecha().mascara(QStringLiteral(",0"));
    Banda &pie = rep.banda(TipoBanda::PieGrupo, 7);
    pie.linea(130, 0.5, 160, 0.5);
    pie.etiqueta(100, 1.5, 28, 4.5, QStringLiteral("SubTotal:"));
    pie.campo(QStringLiteral("subtotal"), 130, 1.5, 30, 4.5).derecha().mascara(QStringLiteral(",0"));
    Banda &res = rep.banda(TipoBanda::Resumen, 8);
    res.linea(130, 0.5, 160, 0.5);
    res.etiqueta(100, 2, 28, 4.5, QStringLiteral("Total:")).negrita();
    res.campo(QStringLiteral("total"), 130, 2, 30, 4.5).derecha().negrita().mascara(QStringLiteral(",0"));

    GeneradorReporte gen(rep);
    double total = 0;
    double subtotal = 0;
    for (int i = 0; i < filas.size(); ++i) {
        const FilaTotalEmpresa &f = filas.at(i);
        // The group break is keyed on `codempresa`, so rows must arrive grouped by company, as
        // `ReuneTotalesEmpresas` returns them.
        if (i == 0 || filas.at(i - 1).codempresa != f.codempresa) {
            grupo[QStringLiteral("empresa")] = f.nomempresa;
            gen.imprime(grupo);
            subtotal = 0;
        }
        det[QStringLiteral("rut")] = f.rut;
        det[QStringLiteral("nombre")] = f.nombre;
        det[QStringLiteral("monto")] = f.monto;
        gen.imprime(det);
        subtotal += f.monto;
        total += f.monto;
        if (i + 1 == filas.size() || filas.at(i + 1).codempresa != f.codempresa) {
            pie[QStringLiteral("subtotal")] = subtotal;
            gen.imprime(pie);
        }
    }
    res[QStringLiteral("total")] = total;
    return gen.termina();
}

HojaCeldas HojaTotalesEmpresas(const QList<FilaTotalEmpresa> &filas, const QString &NombreTipo)
{
    HojaCeldas h;
    h.hoja = QStringLiteral("Montos Generales");
    // Each call appends one cell; the cell is neither bold nor centred unless the caller says so.
    auto celda = [&h](int fila, int columna, const QVariant &valor, bool negrita = false, bool centrada = false) {
        h.celdas.append({fila, columna, valor, negrita, centrada});
    };
    celda(0, 0, QStringLiteral("Empresa:"));
    celda(0, 1, estado::Empresa.NombreEmpresa);
    celda(1, 0, QStringLiteral("Rut:"));
    celda(1, 1, RutConGuion(estado::Empresa.RutEmpresa));
    celda(2, 0, QStringLiteral("Giro:"));
    celda(2, 1, estado::Empresa.Actividad);
    celda(3, 0, QStringLiteral("Comuna:"));
    celda(3, 1, estado::Empresa.Comuna);
    celda(4, 2, QStringLiteral("MONTOS GENERALES POR EMPRESA"), true, true);
    celda(5, 2, NombreTipo, true, true);
    celda(7, 1, QStringLiteral("RUT"));
    celda(7, 2, QStringLiteral("NOMBRE"));
    celda(7, 3, QStringLiteral("MONTO"));
    // Only column 2 (the names) gets a width, 60 characters.
    h.anchos.append({2, 60});

    // Data starts at row 8, just below the column titles in row 7.
    int fila = 8;
    for (int i = 0; i < filas.size(); ++i) {
        const FilaTotalEmpresa &f = filas.at(i);
        // Each company gets its own row with the name in column 0, and its employees follow in
        // columns 1–3. For two companies with 2 and 1 employees: company 1 at row 8, employees at
        // 9 and 10, row 11 blank, company 2 at 12, its employee at 13.
        if (i == 0 || filas.at(i - 1).codempresa != f.codempresa) {
            if (i > 0)
                ++fila;  // an empty row before the next company
            celda(fila++, 0, f.nomempresa);
        }
        celda(fila, 1, f.rut);
        celda(fila, 2, f.nombre);
        celda(fila, 3, f.monto);
        ++fila;
    }
    return h;
}

void EscribeHojaCeldas(const QString &ruta, const HojaCeldas &hoja)
{
    hoja::LibroHoja libro(ruta);
    // The sheet is added first; its index is used for every width and cell that follows.
    const int h = libro.agregaHoja(hoja.hoja);
    // Column widths are applied before any cells are written.
    for (const auto &a : hoja.anchos)
        libro.anchoColumna(h, a.first, a.second);
    for (const CeldaHoja &c : hoja.celdas) {
        const hoja::Alineacion a = c.centrada ? hoja::Alineacion::Centro : hoja::Alineacion::General;
        if (c.valor.typeId() == QMetaType::QString)
            libro.escribeTexto(h, c.fila, c.columna, c.valor.toString(), c.negrita, a);
        else
            libro.escribeNumero(h, c.fila, c.columna, c.valor.toDouble(), QStringLiteral("#,##0"), c.negrita, a);
    }
    // Closing comes after every cell has been written.
    libro.cierra();
}
