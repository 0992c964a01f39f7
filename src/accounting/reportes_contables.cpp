/*
 * Lays out the accounting reports from already computed Cuadratura, Costos and Centralizacion
 * values. Each has a printed document on letter pages through the report generator and a sheet
 * version as cells from A8 under the company block. The printed reports share one page header,
 * print a group header only for a type that has rows, and total each group from the rows printed.
 * `lista` selects which parts appear. Sheet amounts are rounded with Redondea cell by cell, while
 * printed amounts are rounded by the masks.
 */
#include "accounting/reportes_contables.h"

#include "core/aritmetica_pago.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "masterdata/secciones.h"
#include "platform/os/escritura_archivo.h"
#include "platform/report/reporte.h"
#include "platform/sheet/libro_hoja.h"

#include <memory>

namespace contab {

using namespace reporte;

// The code must parse as an integer after trimming; otherwise, or when no section matches, the
// result is empty. The sections are read again on every call, and the first match wins.
QString NombreSeccion(const QString &codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    if (!ok)
        return {};
    for (const secciones::FilaSeccion &s : secciones::LeeSecciones())
        if (s.codigo == n)
            return s.nombre;
    return {};
}

namespace {

// Mask used for group totals and cost lines; the per-row amounts use ",0".
const QString kMiles = QStringLiteral("#,###,###,###");

// Company data, date, page, section and title.
void encabezado(Reporte &rep, const Encabezado &e, const QString &titulo)
{
    rep.titulo = titulo;
    rep.fecha = e.fecha;
    rep.pagina = ConfiguracionPagina::carta();
    Banda &b = rep.banda(TipoBanda::EncabezadoPagina, 36);
    const QString etiquetas[] = {QStringLiteral("Razón Social"), QStringLiteral("R.U.T."), QStringLiteral("Dirección"),
                                 QStringLiteral("Teléfono")};
    const QString valores[] = {e.empresa.NombreEmpresa, RutConGuion(e.empresa.RutEmpresa), e.empresa.Direccion, e.empresa.Telefono};
    for (int i = 0; i < 4; ++i) {
        b.etiqueta(0, i * 4.5, 22, 4, etiquetas[i]).negrita();
        b.etiqueta(22, i * 4.5, 3, 4, QStringLiteral(":")).negrita();
        b.etiqueta(25, i * 4.5, 100, 4, valores[i]);
    }
    b.etiqueta(150, 0, 12, 4, QStringLiteral("Fecha:")).negrita();
    b.fecha(162, 0, 34, 4).derecha();
    b.etiqueta(150, 4.5, 12, 4, QStringLiteral("Pág.:")).negrita();
    b.pagina(162, 4.5, 34, 4).derecha();
    if (!e.nombreSeccion.isEmpty()) {
        b.etiqueta(0, 19, 22, 4, QStringLiteral("Sección:")).negrita();
        b.etiqueta(25, 19, 100, 4, e.nombreSeccion);
    }
    b.etiqueta(0, 27, 196, 6, titulo).centrado().negrita().subrayada().tamano(12);
}

} // namespace

// LCuadraturaMes prints no items, only the summary, so the column titles are left out too. The
// summary band exists only for LCuadraturaMes and LTodos. LHaberes drops the deductions group and
// LDescuentos drops the earnings group.
DocumentoPreparado ReporteCuadratura(const Cuadratura &c, int lista, const Encabezado &e)
{
    Reporte rep;
    encabezado(rep, e, QStringLiteral("Cuadratura de Remuneraciones"));
    const bool grupos = lista != LCuadraturaMes;
    if (grupos) {
        Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 6);
        col.etiqueta(10, 0, 100, 5, QStringLiteral("Item")).negrita();
        col.etiqueta(140, 0, 40, 5, QStringLiteral("Monto")).negrita().derecha();
    }
    Banda &grupo = rep.banda(TipoBanda::EncabezadoGrupo, 7);
    grupo.campo(QStringLiteral("tipo"), 0, 1, 60, 5).negrita().subrayada();
    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("item"), 10, 0, 120, 4);
    det.campo(QStringLiteral("monto"), 140, 0, 40, 4).derecha().mascara(QStringLiteral(",0"));
    Banda &pie = rep.banda(TipoBanda::PieGrupo, 7);
    pie.linea(140, 0.5, 180, 0.5);
    pie.etiqueta(10, 1, 60, 4.5, QStringLiteral("Total")).negrita();
    pie.campo(QStringLiteral("total"), 140, 1, 40, 4.5).derecha().negrita().mascara(kMiles);
    if (lista == LCuadraturaMes || lista == LTodos) {
        Banda &res = rep.banda(TipoBanda::Resumen, 26);
        res.linea(0, 1, 196, 1);
        const std::pair<QString, double> lineas[] = {
            {QStringLiteral("Total Haberes"), c.TotalHaberes()},
            {QStringLiteral("Total descuentos"), c.SumaDescuentos},
            {QStringLiteral("Sobregiro del mes"), c.SobregiroMes},
            {QStringLiteral("Líquido a Pagar"), c.LiquidoPagar()}};
        for (int i = 0; i < 4; ++i) {
            res.etiqueta(10, 3 + i * 5.5, 60, 4.5, lineas[i].first).negrita(i == 3);
            res.etiqueta(140, 3 + i * 5.5, 40, 4.5, rep.formato.formatea(lineas[i].second, QStringLiteral(",0")))
                .cifra(lineas[i].second, QStringLiteral(",0"))
                .derecha()
                .negrita(i == 3);
        }
    }
    GeneradorReporte gen(rep);
    if (grupos) {
        for (const QString &tipo : {kHaberes, kDescuentos}) {
            if ((tipo == kHaberes && lista == LDescuentos) || (tipo == kDescuentos && lista == LHaberes))
                continue;
            bool hay = false;
            double total = 0;
            for (const ItemCuadratura &i : c.items) {
                if (i.Tipo != tipo)
                    continue;
                if (!hay) {
                    grupo[QStringLiteral("tipo")] = tipo;
                    gen.imprime(grupo);
                    hay = true;
                }
                det[QStringLiteral("item")] = i.Item;
                det[QStringLiteral("monto")] = i.Monto;
                gen.imprime(det);
                total += i.Monto;
            }
            if (hay) {
                pie[QStringLiteral("total")] = total;
                gen.imprime(pie);
            }
        }
    }
    return gen.termina();
}

// Every line sits in the title band and nothing is fed to the generator, so the document is just
// the header and these six lines, 7 mm apart. `par` dereferences `cuentas` and runs only when it
// is set. It joins the key's account and the key + "2" account, e.g. "Mutual" and "Mutual2"; with
// neither key stored it yields " - ", which still prints.
DocumentoPreparado ReporteCostos(const Costos &c, const Encabezado &e, const CuentasEmpresa *cuentas)
{
    Reporte rep;
    encabezado(rep, e, QStringLiteral("Cuadratura de Costos"));
    Banda &t = rep.banda(TipoBanda::Titulo, 50);
    auto par = [&](const char *clave) {
        return cuentas->CuentaSistema(QString::fromLatin1(clave)) + QStringLiteral(" - ")
               + cuentas->CuentaSistema(QString::fromLatin1(clave) + QLatin1Char('2'));
    };
    struct Linea {
        QString etiqueta;
        double monto;
        QString cuentas;
    };
    const std::vector<Linea> lineas = {
        {QStringLiteral("Total Haberes"), c.TotalHaberes(), {}},
        {QStringLiteral("Aporte empleador a Mutual"), c.AporteMutual, cuentas ? par("Mutual") : QString()},
        {QStringLiteral("Aporte Empleador Fondo de Cesantía"), c.AporteCesantia, cuentas ? par("Cesantia") : QString()},
        {cuentas ? QStringLiteral("Aporte S.I.S.") : QStringLiteral("Seguro de Invalidez y Sobrevivencia"), c.AporteSIS,
         cuentas ? par("S.I.S.") : QString()},
        {QStringLiteral("Aporte Indemnización Sustitutiva"), c.AporteIndemnizacion,
         cuentas ? par("INDEMNIZACION SUSTITUTIVA") : QString()},
        {QStringLiteral("Total Costo"), c.TotalCosto(), {}}};
    for (size_t i = 0; i < lineas.size(); ++i) {
        const double y = 4 + double(i) * 7;
        if (cuentas && !lineas[i].cuentas.isEmpty())
            t.etiqueta(0, y, 40, 4.5, lineas[i].cuentas).negrita();
        t.etiqueta(45, y, 90, 4.5, lineas[i].etiqueta).negrita();
        t.etiqueta(140, y, 40, 4.5, rep.formato.formatea(lineas[i].monto, kMiles))
            .cifra(lineas[i].monto, kMiles)
            .derecha()
            .negrita();
    }
    GeneradorReporte gen(rep);
    return gen.termina();
}

// Always lists both types, each from its own rows. The footer adds the printed rows rather than
// reading Centralizacion's sums.
DocumentoPreparado ReporteCentralizacion(const Centralizacion &c, const Encabezado &e)
{
    Reporte rep;
    encabezado(rep, e, QStringLiteral("Centralización de Remuneraciones"));
    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 6);
    col.etiqueta(0, 0, 25, 5, QStringLiteral("Cuenta")).negrita();
    col.etiqueta(30, 0, 100, 5, QStringLiteral("Item")).negrita();
    col.etiqueta(140, 0, 40, 5, QStringLiteral("Monto")).negrita().derecha();
    Banda &grupo = rep.banda(TipoBanda::EncabezadoGrupo, 7);
    grupo.campo(QStringLiteral("tipo"), 0, 1, 60, 5).negrita().subrayada();
    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("cuenta"), 0, 0, 25, 4);
    det.campo(QStringLiteral("glosa"), 30, 0, 105, 4);
    det.campo(QStringLiteral("monto"), 140, 0, 40, 4).derecha().mascara(QStringLiteral(",0"));
    Banda &pie = rep.banda(TipoBanda::PieGrupo, 7);
    pie.linea(140, 0.5, 180, 0.5);
    pie.etiqueta(30, 1, 60, 4.5, QStringLiteral("Total")).negrita();
    pie.campo(QStringLiteral("total"), 140, 1, 40, 4.5).derecha().negrita().mascara(kMiles);
    GeneradorReporte gen(rep);
    for (const QString &tipo : {kHaberes, kDescuentos}) {
        bool hay = false;
        double total = 0;
        for (const FilaCuenta &f : c.filas) {
            if (f.TipoTot != tipo)
                continue;
            if (!hay) {
                grupo[QStringLiteral("tipo")] = tipo;
                gen.imprime(grupo);
                hay = true;
            }
            det[QStringLiteral("cuenta")] = f.Cuenta;
            det[QStringLiteral("glosa")] = f.Glosa;
            det[QStringLiteral("monto")] = f.MontoTot;
            gen.imprime(det);
            total += f.MontoTot;
        }
        if (hay) {
            pie[QStringLiteral("total")] = total;
            gen.imprime(pie);
        }
    }
    return gen.termina();
}

namespace {

// Company data in A1:B4 of the sheet.
HojaCeldas hojaEmpresa(const DatosEmpresaActiva &empresa)
{
    HojaCeldas h;
    // Both HojaCuadratura and HojaCentralizacion start from this sheet, so they share its name.
    h.hoja = QStringLiteral("Cuadratura Mensual");
    const QString etiquetas[] = {QStringLiteral("Empresa:"), QStringLiteral("Rut:"), QStringLiteral("Giro:"),
                                 QStringLiteral("Comuna:")};
    const QString valores[] = {empresa.NombreEmpresa, RutConGuion(empresa.RutEmpresa), empresa.Actividad, empresa.Comuna};
    for (int i = 0; i < 4; ++i) {
        h.celdas.append({i, 0, etiquetas[i]});
        h.celdas.append({i, 1, valores[i]});
    }
    return h;
}

constexpr int kFilaBloque = 7;   // A8

const QString kAporteSisHoja = QStringLiteral("Aporte Empleador S.I.S.");

} // namespace

// Each type block takes its own row for the label in A, then one row per item (name in B, rounded
// amount in C), a blank row, TOTAL and two more rows. For example, two earnings items give A8
// "Haberes", rows 9–10 items, row 12 TOTAL, and the next block at row 14.
HojaCeldas HojaCuadratura(int lista, const Cuadratura *c, const Costos *costos, const DatosEmpresaActiva &empresa)
{
    HojaCeldas h = hojaEmpresa(empresa);
    int fila = kFilaBloque;
    auto celda = [&](int col, const QVariant &v) { h.celdas.append({fila, col, v}); };
    if (c && (lista == LHaberes || lista == LDescuentos || lista == LTodos)) {
        for (const QString &tipo : {kHaberes, kDescuentos}) {
            if ((tipo == kHaberes && lista == LDescuentos) || (tipo == kDescuentos && lista == LHaberes))
                continue;
            bool hay = false;
            for (const ItemCuadratura &i : c->items) {
                if (i.Tipo != tipo)
                    continue;
                if (!hay) {
                    celda(0, tipo);
                    ++fila;
                    hay = true;
                }
                celda(1, i.Item);
                celda(2, double(Redondea(i.Monto)));
                ++fila;
            }
            if (!hay)
                continue;
            ++fila;
            celda(1, QStringLiteral("TOTAL"));
            // Earnings are rounded here, but the deductions sum is written as it stands.
            celda(2, tipo == kHaberes ? double(Redondea(c->TotalHaberes())) : c->SumaDescuentos);
            fila += 2;
        }
    }
    // Text in A and amount in C, with one blank row before the next line.
    auto linea = [&](const QString &texto, double monto) {
        celda(0, texto);
        celda(2, monto);
        fila += 2;
    };
    if (c && (lista == LCuadraturaMes || lista == LTodos)) {
        const double E = double(Redondea(c->TotalHaberes()));
        linea(QStringLiteral("Total Haberes"), E);
        linea(QStringLiteral("Total Descuentos"), c->SumaDescuentos);
        linea(QStringLiteral("Sobregiro del Mes"), c->SobregiroMes);
        // Net pay is rebuilt from the rounded earnings, so it can differ from LiquidoPagar by the
        // rounding.
        linea(QStringLiteral("Líquido a Pagar"), E - c->SumaDescuentos + c->SobregiroMes);
    }
    if (costos && (lista == LCuadraturaCosto || lista == LTodos)) {
        const double E = double(Redondea(costos->TotalHaberes()));
        if (lista == LCuadraturaCosto)
            linea(QStringLiteral("Total Haberes"), E);
        // The lines of the printed cost report that make its total: the
        // disability insurance the employer pays is a cost the accountant
        // must see. The substitute severance stays out, as it stays out of
        // the printed total. "Todos" totals the cuadratura's earnings.
        linea(QStringLiteral("Aporte Empleador Mutual"), costos->AporteMutual);
        linea(QStringLiteral("Aporte Empleador Fondo de Censantía"), costos->AporteCesantia);
        linea(kAporteSisHoja, costos->AporteSIS);
        // Falls back to the costs' own earnings when no cuadratura is passed.
        const double e = lista == LTodos && c ? double(Redondea(c->TotalHaberes())) : E;
        linea(QStringLiteral("Total Costo"), e + costos->AporteMutual + costos->AporteCesantia + costos->AporteSIS);
    }
    return h;
}

// The rows carry the account in B, the gloss in C and the rounded amount in D, in the same block
// spacing as HojaCuadratura. `lista` only decides whether the cost block follows, which needs
// CTodo and non-null costs.
HojaCeldas HojaCentralizacion(int lista, const Centralizacion &c, const Costos *costos, const CuentasEmpresa &cuentas,
                              const DatosEmpresaActiva &empresa)
{
    HojaCeldas h = hojaEmpresa(empresa);
    int fila = kFilaBloque;
    auto celda = [&](int col, const QVariant &v) { h.celdas.append({fila, col, v}); };
    for (const QString &tipo : {kHaberes, kDescuentos}) {
        bool hay = false;
        for (const FilaCuenta &f : c.filas) {
            if (f.TipoTot != tipo)
                continue;
            if (!hay) {
                celda(0, tipo);
                ++fila;
                hay = true;
            }
            celda(1, f.Cuenta);
            celda(2, f.Glosa);
            celda(3, double(Redondea(f.MontoTot)));
            ++fila;
        }
        if (!hay)
            continue;
        ++fila;
        celda(2, QStringLiteral("TOTAL"));
        celda(3, double(Redondea(tipo == kHaberes ? c.TotalHaberes() : c.SumaDescuentos)));
        fila += 2;
    }
    if (costos && lista == CTodo) {
        const double E = double(Redondea(costos->TotalHaberes()));
        // An empty account leaves column B blank instead of writing an empty cell.
        auto linea = [&](const QString &cuenta, const QString &texto, double monto) {
            if (!cuenta.isEmpty())
                celda(1, cuenta);
            celda(2, texto);
            celda(3, double(Redondea(monto)));
            fila += 2;
        };
        linea({}, QStringLiteral("Total Haberes"), E);
        linea(cuentas.CuentaSistema(QStringLiteral("Mutual")), QStringLiteral("Aporte Empleador Mutual"), costos->AporteMutual);
        linea(cuentas.CuentaSistema(QStringLiteral("Cesantia")), QStringLiteral("Aporte Empleador Fondo de Censantía"),
              costos->AporteCesantia);
        linea(cuentas.CuentaSistema(QStringLiteral("S.I.S.")), kAporteSisHoja, costos->AporteSIS);
        // The substitute severance stays out, as out of the printed total;
        // the import file books it.
        linea({}, QStringLiteral("Total Costo"), costos->TotalCostoHoja());
    }
    return h;
}

} // namespace contab
