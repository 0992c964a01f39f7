/*
 * Builds the month's management reports: the legal amounts per employee, the remuneration expense
 * sheet and the per-section totals behind the cost-centre chart. CalculaMontosLegales walks the
 * section's employees in Spanish surname order, each RUT once, and sums the chosen movement codes.
 * From that same base it derives the legal bonus and then the legal deductions; the report and the
 * sheet only lay those rows out. The expense sheet reads a computed Corrida: FilaGastos picks one
 * employee's slip lines by kind and the employer contributions from CalculaAportes, and HojaGastos
 * orders and places the rows.
 */
#include "accounting/informes_gestion.h"

#include "core/aritmetica_pago.h"
#include "core/exacto.h"
#include "core/linea_fija.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/report/reporte.h"

#include <QSet>
#include <algorithm>

namespace contab {

using nomina::Empleado;
using nomina::LineaPago;
using nomina::TipoLinea;

// Keeps the types whose trimmed MOV_TIPO is "IMPONIBLE", as trimmed (code, name) pairs. The sort
// compares codes as strings, so "10" comes before "2".
QList<QPair<QString, QString>> HaberesImponiblesMes(const nomina::DatosMes &datos)
{
    QList<QPair<QString, QString>> r;
    for (auto it = datos.TiposMovimiento.cbegin(); it != datos.TiposMovimiento.cend(); ++it)
        if (it->MOV_TIPO.trimmed() == QLatin1String("IMPONIBLE"))
            r.append({it->MOV_CODIGO.trimmed(), it->MOV_NOMBRE.trimmed()});
    std::sort(r.begin(), r.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return r;
}

// The cap is minimum wage × factor / 12, e.g. 500000 × 4.75 / 12 = 197916.67, rounded to 197917.
// The share is what PorcentajeDe gives for PER_GRATIF on salary plus `otros`. Whichever is smaller
// is returned, rounded; on a tie the share is used.
double GratificacionLegal(const Empleado &e, const nomina::ParametrosMes &p, double otros)
{
    if (p.UtiFija.trimmed() != QLatin1String("S"))
        return 0;
    // The share and the cap are compared and rounded on their exact values.
    const Exacto base = Exacto::deDouble(e.PER_SUELDO.value_or(0)) + Exacto::deDouble(otros);
    const Exacto tope = Exacto::deDouble(p.SueldoMinimo) * Exacto::deDouble(p.FactorMinimo) / Exacto(12);
    const Exacto parte = PorcentajeDe(Exacto::deDouble(e.PER_GRATIF), base);
    return static_cast<double>(tope >= parte ? parte.redondea() : tope.redondea());
}

namespace {

// Surnames and names in the Spanish order every list of the program keeps
// ("Álvarez" before "Zúñiga", "Ñuñez" after "Núñez").
bool antesEnEspanol(const Empleado *a, const Empleado *b)
{
    // Compares paternal surname, then maternal surname, then name, and the first that differs
    // decides. When all three are equal it returns false, so it stays a strict ordering and the
    // stable sorts keep table order for namesakes.
    for (const auto &[x, y] : {std::pair(&a->PER_APEPAT, &b->PER_APEPAT), std::pair(&a->PER_APEMAT, &b->PER_APEMAT),
                               std::pair(&a->PER_NOMBRE, &b->PER_NOMBRE)})
        if (const int c = db::comparaEspanol(*x, *y); c != 0)
            return c < 0;
    return false;
}

double tasaAfp(const Empleado &e, const nomina::DatosMes &datos)
{
    // An empty own rate means the fund's.
    if (e.AFP_COTIZA)
        return *e.AFP_COTIZA;
    // A fund code missing from Afps yields the rate of a default-constructed entry.
    return datos.Afps.value(e.AFP_CODIGO).AFP_COTIZA;
}

} // namespace

// Base = salary + chosen earnings + bonus. Health is the lesser of PorcFonasa on the base and
// PorcSalud UF. Pension applies the employee's rate to the base capped at TopeImponible UF; e.g.
// with UF 36000 and a 80 UF cap, a base of 4,000,000 is charged on 2,880,000. Tax is taken from
// the brackets on what remains after health and pension.
double DescuentosLegales(const Empleado &e, const nomina::DatosMes &datos, double otros, double gratificacion)
{
    const nomina::ParametrosMes &p = datos.Parametros;
    // Every product exact (the amounts are carried unrounded to the report,
    // which rounds them once), so a bracket's edge and the rates are the
    // decimals the month states.
    const auto x = [](double v) { return Exacto::deDouble(v); };
    const Exacto base = x(e.PER_SUELDO.value_or(0)) + x(otros) + x(gratificacion);
    const Exacto UF = x(p.ValorUF);
    const Exacto salud = std::min(PorcentajeDe(x(p.PorcFonasa), base), x(p.PorcSalud) * UF);
    const Exacto tope = x(p.TopeImponible) * UF;
    const Exacto pension = PorcentajeDe(x(tasaAfp(e, datos)), base <= tope ? base : tope);
    const Exacto imponible = base - (salud + pension);
    const Exacto impuesto = nomina::ImpuestoDeTramos(p, imponible);
    // Left unrounded here; HojaMontosLegales rounds it when it writes the cell.
    return (salud + pension + impuesto).aDouble();
}

namespace {

// Trimmed parts joined by single spaces; an empty maternal surname leaves two spaces between the
// others.
QString nombreCompleto(const Empleado &e)
{
    return e.PER_APEPAT.trimmed() + QLatin1Char(' ') + e.PER_APEMAT.trimmed() + QLatin1Char(' ') + e.PER_NOMBRE.trimmed();
}

// A RUT is only marked seen once an in-section row has been kept. So for a duplicated RUT, the
// first row that lies in the section wins, even if an earlier row outside it shares the RUT.
std::vector<const Empleado *> porApellido(const nomina::DatosMes &datos, const QString &seccion)
{
    std::vector<const Empleado *> r;
    QSet<QString> vistos;
    for (const Empleado &e : datos.Empleados) {
        const QString rut = e.PER_NUMRUT.trimmed();
        if (vistos.contains(rut) || !EnSeccion(e, seccion))
            continue;
        vistos.insert(rut);
        r.push_back(&e);
    }
    std::stable_sort(r.begin(), r.end(), antesEnEspanol);
    return r;
}

} // namespace

// Each code adds the trimmed-code matches among the employee's movements, with missing amounts
// counting as 0. porCodigo therefore always has one entry per code, which keeps HojaMontosLegales'
// columns aligned. A code listed twice is added to `otros` twice.
std::vector<MontoLegal> CalculaMontosLegales(const nomina::DatosMes &datos, const QString &seccion,
                                             const QStringList &codigos)
{
    std::vector<MontoLegal> r;
    for (const Empleado *pe : porApellido(datos, seccion)) {
        const Empleado &e = *pe;
        MontoLegal m;
        m.rut = e.PER_NUMRUT.trimmed();
        m.nombre = nombreCompleto(e);
        m.sueldo = e.PER_SUELDO.value_or(0);
        m.colacionMovilizacion = e.PER_COLACI + e.PER_MOVILI;
        for (const QString &codigo : codigos) {
            double s = 0;
            for (const nomina::Movimiento &mv : e.Movimientos)
                if (mv.MOV_CODIGO.trimmed() == codigo.trimmed())
                    s += mv.MOV_MONTO.value_or(0);
            m.porCodigo.push_back(s);
            m.otros += s;
        }
        // Order matters: the bonus depends on `otros`, and the deductions depend on both `otros`
        // and the bonus.
        m.gratificacion = GratificacionLegal(e, datos.Parametros, m.otros);
        m.descuentos = DescuentosLegales(e, datos, m.otros, m.gratificacion);
        // Meal and transport allowances reach the net pay but not the bonus or deduction base.
        m.liquido = m.sueldo + m.colacionMovilizacion + m.otros + m.gratificacion - m.descuentos;
        r.push_back(std::move(m));
    }
    return r;
}

reporte::DocumentoPreparado ReporteMontosLegales(const std::vector<MontoLegal> &filas, const Encabezado &e)
{
    using namespace reporte;
    Reporte rep;
    rep.titulo = QStringLiteral("Montos Legales");
    rep.fecha = e.fecha;
    rep.pagina = ConfiguracionPagina::a4();
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 32);
    const QString etiquetas[] = {QStringLiteral("Razón Social:"), QStringLiteral("R.U.T.:"), QStringLiteral("Dirección:"),
                                 QStringLiteral("Comuna:"), QStringLiteral("Teléfono:")};
    const QString valores[] = {e.empresa.NombreEmpresa, RutConGuion(e.empresa.RutEmpresa), e.empresa.Direccion, e.empresa.Comuna,
                               e.empresa.Telefono};
    for (int i = 0; i < 5; ++i) {
        enc.etiqueta(0, i * 4.2, 24, 4, etiquetas[i]).negrita();
        enc.etiqueta(25, i * 4.2, 100, 4, valores[i]);
    }
    enc.etiqueta(150, 0, 12, 4, QStringLiteral("Fecha:")).negrita();
    enc.fecha(162, 0, 28, 4).derecha();
    enc.etiqueta(150, 4.2, 12, 4, QStringLiteral("Pág.:")).negrita();
    enc.pagina(162, 4.2, 28, 4).derecha();
    enc.etiqueta(0, 24, 190, 6, QStringLiteral("Montos Legales")).centrado().negrita().tamano(12);
    // Each column ends where the next starts (0+20=20, 20+54=74, …, 171+19=190), filling the 190
    // mm used by the title and the rule.
    const double xs[] = {0, 20, 74, 93, 112, 131, 150, 171};
    const double an[] = {20, 54, 19, 19, 19, 19, 21, 19};
    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 6);
    const QString titulos[] = {QStringLiteral("Rut"), QStringLiteral("Nombre"), QStringLiteral("S.Base"),
                               QStringLiteral("Gratif."), QStringLiteral("Col./Mov."), QStringLiteral("Otros Hab."),
                               QStringLiteral("Desc. Legal"), QStringLiteral("Líq. Legal")};
    for (int i = 0; i < 8; ++i) {
        Elemento &t = col.etiqueta(xs[i], 0, an[i], 5, titulos[i]).negrita();
        if (i >= 2)
            t.derecha();
    }
    Banda &det = rep.banda(TipoBanda::Detalle, 4.2);
    const char *campos[] = {"rut", "nombre", "sueldo", "gratif", "colmov", "otros", "desc", "liq"};
    for (int i = 0; i < 8; ++i) {
        Elemento &c = det.campo(QString::fromLatin1(campos[i]), xs[i], 0, an[i], 4).tamano(7);
        if (i >= 2)
            c.derecha().mascara(QStringLiteral(",0"));
    }
    Banda &res = rep.banda(TipoBanda::Resumen, 7);
    res.linea(0, 0.5, 190, 0.5);
    res.etiqueta(20, 1.5, 40, 4.5, QStringLiteral("Totales")).negrita();
    for (int i = 2; i < 8; ++i)
        res.campo(QString::fromLatin1(campos[i]), xs[i], 1.5, an[i], 4).derecha().negrita().tamano(7).mascara(QStringLiteral(",0"));
    // Totals add the unrounded row values, so the totals band rounds only the sums. Slots 0 and 1
    // stay unused.
    double t[8] = {};
    GeneradorReporte gen(rep);
    for (const MontoLegal &m : filas) {
        const double v[8] = {0, 0, m.sueldo, m.gratificacion, m.colacionMovilizacion, m.otros, m.descuentos, m.liquido};
        det[QStringLiteral("rut")] = m.rut;
        det[QStringLiteral("nombre")] = m.nombre;
        for (int i = 2; i < 8; ++i) {
            det[QString::fromLatin1(campos[i])] = v[i];
            t[i] += v[i];
        }
        gen.imprime(det);
    }
    for (int i = 2; i < 8; ++i)
        res[QString::fromLatin1(campos[i])] = t[i];
    return gen.termina();
}

// Layout: company labels in A1:B4, the title in D5, headers in row 7 and employees from row 8.
// `nombresCodigos` must list the same codes in the same order as CalculaMontosLegales received, or
// headers and amounts drift apart. Bonus, deductions and net pay are rounded one by one, so a
// row's rounded cells need not add up.
HojaCeldas HojaMontosLegales(const std::vector<MontoLegal> &filas, const QStringList &nombresCodigos,
                             const DatosEmpresaActiva &empresa)
{
    HojaCeldas h;
    h.hoja = QStringLiteral("Montos Legales");
    const QString etiquetas[] = {QStringLiteral("Empresa:"), QStringLiteral("Rut:"), QStringLiteral("Giro:"),
                                 QStringLiteral("Comuna:")};
    const QString valores[] = {empresa.NombreEmpresa, RutConGuion(empresa.RutEmpresa), empresa.Actividad, empresa.Comuna};
    for (int i = 0; i < 4; ++i) {
        h.celdas.append({i, 0, etiquetas[i]});
        h.celdas.append({i, 1, valores[i]});
    }
    h.celdas.append({4, 3, QStringLiteral("MONTOS  LEGALES")});
    QStringList titulos{QStringLiteral("Rut"), QStringLiteral("Nombre"), QStringLiteral("S.Base"), QStringLiteral("Col/Mov")};
    titulos += nombresCodigos;
    titulos << QStringLiteral("Gratificacion") << QStringLiteral("Descuentos") << QStringLiteral("Líq. Legal");
    for (int c = 0; c < titulos.size(); ++c)
        h.celdas.append({6, c, titulos[c]});
    int fila = 7;
    for (const MontoLegal &m : filas) {
        int c = 0;
        h.celdas.append({fila, c++, m.rut});
        h.celdas.append({fila, c++, m.nombre});
        h.celdas.append({fila, c++, m.sueldo});
        h.celdas.append({fila, c++, m.colacionMovilizacion});
        for (double v : m.porCodigo)
            h.celdas.append({fila, c++, v});
        h.celdas.append({fila, c++, double(Redondea(m.gratificacion))});
        h.celdas.append({fila, c++, double(Redondea(m.descuentos))});
        h.celdas.append({fila, c++, double(Redondea(m.liquido))});
        ++fila;
    }
    return h;
}

// Built once. Its 22 entries must match the 22 values FilaGastos emits, column for column.
const QStringList &EncabezadosGastos()
{
    static const QStringList t{
        QStringLiteral("Nombre Trabajador"), QStringLiteral("Rut"), QStringLiteral("Sueldo Base"),
        QStringLiteral("Dias Trabajados"), QStringLiteral("Sueldo"), QStringLiteral("Total Imponibles"),
        QStringLiteral("Asigna. Familiar"), QStringLiteral("Colación"), QStringLiteral("Movilización"),
        QStringLiteral("Cotiza. A.F.P."), QStringLiteral("Voluntaria, Ahorro y/o APV"), QStringLiteral("Cotiza. Salud"),
        QStringLiteral("Imp. a la Renta"), QStringLiteral("Otros Dctos."), QStringLiteral("Seg. Desempleo"),
        QStringLiteral("Total Dctos"), QStringLiteral("Alcance Líquido"), QStringLiteral("B.Impon.Imp.Único"),
        QStringLiteral("Apor.Emp.S.Cesantía"), QStringLiteral("Apor.Emp.F.Indemnización"), QStringLiteral("S.I.S."),
        QStringLiteral("Apor.Emp.Acc.Trabajo")};
    return t;
}

namespace {

// Adds the amounts of the lines whose kind is in `tipos`; 0 when none match.
double suma(const std::vector<LineaPago> &lineas, std::initializer_list<TipoLinea> tipos)
{
    double s = 0;
    for (const LineaPago &l : lineas)
        if (std::find(tipos.begin(), tipos.end(), l.Tipo) != tipos.end())
            s += l.Monto;
    return s;
}

} // namespace

// Column D is the days from CalculaDiasTrabajados less leave and absence days, e.g. 30 − 2 − 1 =
// 27. Column C is PER_SUELDO, while E sums the slip's base-salary lines. A RUT missing from the
// declaration data yields a default PersonalDeclaracion, so only the employee's own flag counts
// then.
QList<QVariant> FilaGastos(const Corrida &c, size_t indice)
{
    const Empleado &e = *c.empleados[indice];
    const nomina::PagoEmpleado &p = c.pagos[indice];
    const auto &hi = p.Imponibles.Lineas;
    const auto &hn = p.NoImponibles.Lineas;
    const auto &d = p.Descuentos.Lineas;
    const int dias = CalculaDiasTrabajados(c.fechaPeriodo, e.PER_FECING, e.PER_FECRET);
    const AportesTrabajador a = CalculaAportes(c, indice);
    const previred::PersonalDeclaracion x = c.extra.Personal.value(e.PER_NUMRUT.trimmed());
    const bool empresarial = x.PER_EMPRESARIAL || e.PER_EMPRESARIAL;
    QList<QVariant> f;
    f << nombreCompleto(e) << e.PER_NUMRUT.trimmed()
      << (e.PER_SUELDO ? QVariant(*e.PER_SUELDO) : QVariant())   // a number the spreadsheet can add
      << dias - p.Imponibles.DiasLicencia - p.Imponibles.DiasInasistencia
      << suma(hi, {TipoLinea::SueldoBase}) << p.TotalImponible
      << suma(hn, {TipoLinea::AsignacionFamiliar, TipoLinea::CargasRetroactivas}) << suma(hn, {TipoLinea::Colacion})
      << suma(hn, {TipoLinea::Movilizacion}) << suma(d, {TipoLinea::CotizacionAfp})
      << suma(d, {TipoLinea::AhorroAfp, TipoLinea::CotizacionVoluntariaAfp, TipoLinea::Apv, TipoLinea::Apv2,
                  TipoLinea::Apvc})
      << suma(d, {TipoLinea::SaludLegal, TipoLinea::AdicionalSalud}) << suma(d, {TipoLinea::ImpuestoUnico})
      << suma(d, {TipoLinea::MovimientoDescuento, TipoLinea::CotizacionAfiliadoVoluntario,
                  TipoLinea::AhorroAfiliadoVoluntario, TipoLinea::Sobregiro, TipoLinea::CuotaPrestamo})
      << suma(d, {TipoLinea::SeguroCesantia}) << p.TotalDescuentos << p.Liquido
      << double(Redondea(p.Descuentos.BaseImpuesto)) << a.Cesantia << a.Indemnizacion << a.Sis;
    // Column V is written for an empresarial worker (either source) or when the month has an
    // accident rate. Otherwise it stays invalid, and HojaGastos leaves the cell empty.
    if (empresarial || a.HayTasaAccidente)
        f << a.Mutual;
    else
        f << QVariant();
    return f;
}

// The section cell has three cases: a chosen section not found gives the bare label, no section
// chosen gives no cell, and otherwise the label and the name. The month name comes from
// NombresMeses at MesNum − 1; an index out of range gives an empty name.
HojaCeldas HojaGastos(const Corrida &c, const DatosEmpresaActiva &empresa, const QString &nombreSeccion, bool haySeccion)
{
    HojaCeldas h;
    h.hoja = QStringLiteral("Remuneraciones");
    h.celdas.append({0, 0, QStringLiteral("Razón Social: ") + empresa.NombreEmpresa});
    h.celdas.append({0, 3, QStringLiteral("REPORTE DE REMUNERACIONES")});
    h.celdas.append({1, 0, QStringLiteral("R.U.T.: ") + RutConGuion(empresa.RutEmpresa)});
    h.celdas.append({1, 3, NombresMeses().value(c.datos.Periodo.MesNum - 1) + QStringLiteral(" de ") + c.datos.Periodo.Ano});
    h.celdas.append({2, 0, QStringLiteral("Dirección: ") + empresa.Direccion});
    // A chosen section missing from the sections leaves A4 empty.
    if (!haySeccion)
        h.celdas.append({3, 0, QStringLiteral("Sección: ")});
    else if (!nombreSeccion.isEmpty())
        h.celdas.append({3, 0, QStringLiteral("Sección: ") + nombreSeccion});
    const QStringList &t = EncabezadosGastos();
    for (int i = 0; i < t.size(); ++i)
        h.celdas.append({5, i, t[i]});
    // Sorts indices rather than pointers so each row still reads `pagos` at the same position as
    // `empleados`.
    std::vector<size_t> orden(c.empleados.size());
    for (size_t i = 0; i < orden.size(); ++i)
        orden[i] = i;
    std::stable_sort(orden.begin(), orden.end(),
                     [&](size_t i, size_t j) { return antesEnEspanol(c.empleados[i], c.empleados[j]); });
    int fila = 6;
    for (size_t i : orden) {
        const QList<QVariant> f = FilaGastos(c, i);
        // Invalid values such as a missing salary or the empty V are skipped, leaving blank cells
        // instead of zeros.
        for (int col = 0; col < f.size(); ++col)
            if (f[col].isValid())
                h.celdas.append({fila, col, f[col]});
        ++fila;
    }
    return h;
}

// A section with no employees still gets a zero row, in the given order. An employee's trimmed
// PER_SECCION must parse as an integer equal to the code, e.g. "007" matches 7. Every section
// rescans all pays.
std::vector<TotalSeccion> TotalesPorSeccion(const Corrida &c, const QList<secciones::FilaSeccion> &secciones)
{
    std::vector<TotalSeccion> r;
    for (const secciones::FilaSeccion &s : secciones) {
        TotalSeccion t;
        t.nombre = s.nombre;
        t.codigo = QString::number(s.codigo);
        for (size_t i = 0; i < c.pagos.size(); ++i) {
            const QString sec = c.empleados[i]->PER_SECCION.trimmed();
            bool ok = false;
            // toInt returns 0 on failure; without the `ok` test, an unparseable section would be
            // counted in section 0.
            if (sec.toInt(&ok) != s.codigo || !ok)
                continue;
            t.imponible += c.pagos[i].TotalImponible;
            t.noImponible += c.pagos[i].TotalNoImponible;
            t.descuentos += c.pagos[i].TotalDescuentos;
        }
        r.push_back(t);
    }
    return r;
}

// Any value outside the listed kinds, GTotalBruto included, gives the gross total.
double ValorGrafico(const TotalSeccion &t, int tipo)
{
    switch (tipo) {
    case GImponibles: return t.imponible;
    case GNoImponibles: return t.noImponible;
    case GDescuentos: return t.descuentos;
    case GLiquido: return t.bruto() - t.descuentos;
    default: return t.bruto();
    }
}

// Spreads bars from −100 in integer steps of 200 / n. For n = 3 the step is 66, giving −100, −34
// and 32; n ≤ 0 gives −100.
int DesfaseBarra(int k, int n) { return n <= 0 ? -100 : -100 + k * (200 / n); }

} // namespace contab
