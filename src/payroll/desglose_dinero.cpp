/*
 * Reads, edits and writes the denomination list kept in `Programa.cfg`, splits each net pay into
 * those denominations, and builds the cash-breakdown report. `LeeDenominaciones` supplies the
 * values in stored order. `DesgloceNuevo` takes the nets of one group from `CalculaLiquidos` and
 * sorts them by surname. Each net goes through `DesglosaLiquido` into columns placed at
 * `ColumnasDetalle`, and the report adds up column totals and what no column covers, then lists
 * negative nets apart. `EditorDenominaciones` changes only its own list until the caller hands it
 * to `GuardaDenominaciones`.
 */
#include "payroll/desglose_dinero.h"

#include "core/textos.h"
#include "core/correo_documento.h"
#include "payroll/pago_liquidos.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/numero_regional.h"

#include <QDir>
#include <algorithm>
#include <cmath>

using namespace reporte;

namespace pagos {

namespace {

// Shared by the reader and the writer so both address the same section.
const QString SeccionDesglose = QStringLiteral("Desglose de Dinero");

// A fresh handle on the data folder's `Programa.cfg` for each call; reads and the one-pass rewrite
// both go through it.
ini::ArchivoIni programa(const QString &carpetaDatos)
{
    return ini::ArchivoIni(QDir(carpetaDatos).filePath(QStringLiteral("Programa.cfg")));
}

// A stored or typed entry as a whole number: "," and blanks ignored.
std::optional<long long> valorDe(const QString &texto)
{
    // Every comma and blank is removed, not just the outer ones: "1,000 " and "1 000" both become
    // 1000. Text that is not an integer, such as "10.000", or a value `MontoEnRango` refuses gives
    // nothing.
    QString t = texto;
    t.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    return ok && MontoEnRango(double(v)) ? std::optional<long long>(v) : std::nullopt;
}

// Uses the same ",0" pattern that the report's `cifra` calls pass, so printed text and figure
// agree.
QString monto(double valor) { return FormatoNumero().formatea(valor, QStringLiteral(",0")); }

// Left edges in report pixels; index c is detail column c+1, column 1 leftmost.
// `ColumnaDenominacion` expects c from 0 to 13.
constexpr double ColumnasDetalle[MaximoDenominaciones] = {391, 454, 516, 578, 640, 702, 764,
                                                          826, 888, 950, 1016, 1080, 1141, 1203};

} // namespace

// ------------------------------------------------------------ the list

QStringList LeeListaDenominaciones(const QString &carpetaDatos)
{
    const ini::ContenidoIni c = programa(carpetaDatos).lee();
    // Keys are read by number from "1" to the key count, not by name. With keys "1", "2" and "5",
    // the count is 3: "3" reads empty and is skipped, and "5" is never read.
    const int n = int(c.claves(SeccionDesglose).size());
    QStringList r;
    for (int k = 1; k <= n; ++k) {
        const QString v = c.valor(SeccionDesglose, QString::number(k), {}).trimmed();
        if (!v.isEmpty())
            r << v;
    }
    return r;
}

QList<long long> LeeDenominaciones(const QString &carpetaDatos)
{
    QList<long long> r;
    for (const QString &e : LeeListaDenominaciones(carpetaDatos)) {
        const std::optional<long long> v = valorDe(e);
        // Zero, negative and unreadable entries are dropped, so `DesglosaLiquido` never divides by
        // zero; the order of the others is kept.
        if (v && *v > 0)
            r << *v;
    }
    return r;
}

void GuardaDenominaciones(const QString &carpetaDatos, const QStringList &entradas)
{
    programa(carpetaDatos).modifica([&](ini::ContenidoIni &c) {
        // The section is cleared first so keys beyond the new count do not survive. An empty list
        // leaves no entries.
        c.borraSeccion(SeccionDesglose);
        for (int k = 0; k < entradas.size(); ++k)
            c.fija(SeccionDesglose, QString::number(k + 1), entradas.at(k));
    });
}

QString TextoDenominacion(long long valor)
{
    // For example, 20000 prints as "20,000" with four leading blanks, making ten characters, so
    // the screen's entries line up.
    return AntepondeRelleno(FormatoNumero().formatea(double(valor), QStringLiteral("###,###,###")), QStringLiteral(" "), 10);
}

EditorDenominaciones::EditorDenominaciones(const QStringList &entradas)
{
    // Entries are only trimmed and padded, not re-parsed, so an unreadable stored entry stays in
    // the list.
    for (const QString &e : entradas)
        m_entradas << AntepondeRelleno(e.trimmed(), QStringLiteral(" "), 10);
}

// Compares parsed values, so "1,000" and "1000" count as the same value. `salvo` lets `modifica`
// skip the entry being replaced, and an unreadable entry never matches.
int EditorDenominaciones::indiceDe(long long valor, int salvo) const
{
    for (int i = 0; i < m_entradas.size(); ++i)
        if (i != salvo && valorDe(m_entradas.at(i)) == valor)
            return i;
    return -1;
}

EditorDenominaciones::Resultado EditorDenominaciones::agrega(const QString &digitos)
{
    // The count is checked first, so a full list reports `Maximo` even for a 0 or a repeat.
    if (m_entradas.size() >= MaximoDenominaciones)
        return Resultado::Maximo;
    const std::optional<long long> v = valorDe(digitos);
    if (!v || *v <= 0)
        return Resultado::Cero;
    if (indiceDe(*v) >= 0)
        return Resultado::Repetida;
    // The new value is stored formatted, then the whole list is re-sorted by value, greatest
    // first. Unreadable entries rank as -1 and go last; the stable sort keeps their relative
    // order.
    m_entradas << TextoDenominacion(*v);
    // Entries changed in place may not be numbers: they go last.
    std::stable_sort(m_entradas.begin(), m_entradas.end(), [](const QString &a, const QString &b) {
        return valorDe(a).value_or(-1) > valorDe(b).value_or(-1);
    });
    return Resultado::Hecho;
}

EditorDenominaciones::Resultado EditorDenominaciones::modifica(int indice, const QString &digitos)
{
    // An index outside the list changes nothing, yet still reports `Hecho`.
    if (indice < 0 || indice >= m_entradas.size())
        return Resultado::Hecho;
    const std::optional<long long> v = valorDe(digitos);
    if (!v || *v <= 0)
        return Resultado::Cero;
    if (indiceDe(*v, indice) >= 0)
        return Resultado::Repetida;
    // Kept trimmed as typed, neither formatted nor moved: typing "500" over the second entry
    // leaves "500" second until the next `agrega` sorts.
    m_entradas[indice] = digitos.trimmed();
    return Resultado::Hecho;
}

void EditorDenominaciones::elimina(int indice)
{
    // An index outside the list is ignored.
    if (indice >= 0 && indice < m_entradas.size())
        m_entradas.removeAt(indice);
}

QString EditorDenominaciones::mensaje(Resultado r)
{
    // `Cero` and `Hecho` both give an empty text, so the screen shows no message for them.
    switch (r) {
    case Resultado::Repetida: return QStringLiteral("Las cantidades No pueden repetirse");
    case Resultado::Maximo: return QStringLiteral("El máximo permitido es ") + QString::number(MaximoDenominaciones);
    default: return {};
    }
}

// ------------------------------------------------------------ the breakdown

std::array<std::optional<long long>, MaximoDenominaciones> DesglosaLiquido(long long liquido,
                                                                           const QList<long long> &d)
{
    std::array<std::optional<long long>, MaximoDenominaciones> columnas{};
    // A greedy pass in stored order. With d = [20000, 10000, 5000, 1000] and a net of 57300, 20000
    // takes 40000 into column 4, 10000 takes 10000, 5000 takes 5000 and 1000 takes 2000 into
    // column 1. The leftover 300 is not returned; the caller derives it. Stored smallest first,
    // the first value would take nearly everything.
    long long resto = liquido;
    const int m = int(d.size());
    for (int j = 0; j < m; ++j) {
        if (d.at(j) <= 0)
            continue;
        // The column comes from the full count m, zero entries included, so a skipped zero leaves
        // its column empty.
        const int c = m - j;   // 1-based, the last stored value leftmost
        const long long cantidad = (resto / d.at(j)) * d.at(j);
        // With more than 14 values, the first stored ones still reduce `resto`, but their amount
        // lands in no column.
        if (c <= MaximoDenominaciones)
            columnas[size_t(c - 1)] = cantidad;
        resto -= cantidad;
    }
    return columnas;
}

QList<EncabezadoDenominacion> EncabezadosDenominaciones(const QList<long long> &denominaciones)
{
    QList<long long> orden = denominaciones;
    // Sorted greatest first, then walked from the end so the smallest sits leftmost at 392. The
    // headings match the detail columns only when the stored list is greatest first, as `agrega`
    // keeps it.
    std::stable_sort(orden.begin(), orden.end(), std::greater<long long>());
    QList<EncabezadoDenominacion> r;
    double x = 392;
    for (int i = int(orden.size()) - 1; i >= 0 && r.size() < MaximoDenominaciones; --i) {
        r << EncabezadoDenominacion{x, Rellena(monto(double(orden.at(i))), QStringLiteral(" "), QStringLiteral("L"), 8),
                                    double(orden.at(i))};
        // The step after the entry at i == 1, the second largest, is 66. With four values the left
        // edges are 392, 454, 516 and 582.
        x += i == 1 ? 66 : 62;
    }
    return r;
}

double ColumnaDenominacion(int c) { return ColumnasDetalle[c]; }

Margenes LeeMargenesDesglose(const QString &carpetaDatos)
{
    const ini::ContenidoIni c = ini::ArchivoIni(QDir(carpetaDatos).filePath(QStringLiteral("Avanzadas.cfg"))).lee();
    // A missing or non-integer margin falls back to 10.
    const auto lee = [&](const char *clave) {
        bool ok = false;
        const int v = c.valor(QStringLiteral("Pag_Desglo"), QString::fromLatin1(clave), {}).trimmed().toInt(&ok);
        return ok ? double(v) : 10.0;
    };
    Margenes m;
    m.superior = lee("MargenSup");
    m.izquierdo = lee("MargenIzq");
    m.inferior = lee("MargenInf");
    m.derecho = lee("MargenDer");
    return m;
}

QDate FechaDesglose(const RPeriodo &periodo)
{
    // Every month other than February gets the 30th, including 31-day months. February gets the
    // 29th in a leap year, such as 2024, and the 28th otherwise.
    const int dia = periodo.MesNum != 2 ? 30 : (QDate::isLeapYear(periodo.AnoNum) ? 29 : 28);
    return QDate(periodo.AnoNum, periodo.MesNum, dia);
}

std::optional<DocumentoPreparado> DesgloceNuevo(const nomina::DatosMes &datos, const QDate &fecha,
                                                const OpcionesDesglose &o, QStringList *sinCalculo)
{
    // Cleared before any early return, so the caller never sees names from an earlier run.
    if (sinCalculo)
        sinCalculo->clear();
    if (datos.Empleados.empty())
        return std::nullopt;
    // Only the employees whose bank-account state matches the requested group are computed; the
    // others are not in `Filas` or in `SinCalculo`.
    LiquidosMes liquidos = CalculaLiquidos(datos, fecha, [&](const nomina::Empleado &e) {
        return TieneCuentaBancaria(e) == o.ConCuentaBancaria;
    });
    if (sinCalculo)
        *sinCalculo = liquidos.SinCalculo;
    // "order by per_apepat, per_apemat, per_nombre", in the Spanish order of
    // every other list (accents and case ignored, Ñ after N).
    struct Orden {
        QString claves[3], textos[3];
    };
    // Sort keys are built once per RUT instead of once per comparison. Each row's RUT is expected
    // to be found by `Busca`, since `e` is dereferenced without a check.
    QHash<QString, Orden> orden;
    for (const LiquidoEmpleado &f : liquidos.Filas) {
        const nomina::Empleado *e = datos.Busca(f.Rut);
        Orden o;
        const QString *campos[3] = {&e->PER_APEPAT, &e->PER_APEMAT, &e->PER_NOMBRE};
        for (int i = 0; i < 3; ++i) {
            o.textos[i] = *campos[i];
            o.claves[i] = db::claveOrdenEspanol(*campos[i]);
        }
        orden.insert(f.Rut, o);
    }
    std::stable_sort(liquidos.Filas.begin(), liquidos.Filas.end(), [&](const LiquidoEmpleado &a, const LiquidoEmpleado &b) {
        const Orden &x = orden[a.Rut], &y = orden[b.Rut];
        for (int i = 0; i < 3; ++i) {
            // The accent- and case-free key decides first; the raw text breaks ties between names
            // equal under it. The stable sort keeps the calculation's order for identical names.
            if (const int c = QString::compare(x.claves[i], y.claves[i]); c != 0)
                return c < 0;
            if (const int c = QString::compare(x.textos[i], y.textos[i]); c != 0)
                return c < 0;
        }
        return false;
    });

    Reporte rep;
    rep.titulo = QStringLiteral("Desglose de dinero...");
    rep.pagina = ConfiguracionPagina::legal(Orientacion::Horizontal);
    rep.pagina.margenes = o.Margenes;
    // The printable width after the margins; centred titles and rules span it.
    const double ancho = rep.pagina.areaImpresion().width();
    const DatosEmpresaActiva &emp = o.Empresa;

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 36);
    const struct {
        const char *etiqueta;
        QString valor;
    } datosEmpresa[] = {{"Razón Social :", emp.NombreEmpresa},
                        {"R.U.T.:", RutConGuion(emp.RutEmpresa)},
                        {"Giro :", emp.Actividad},
                        {"Dirección :", emp.Direccion},
                        {"Ciudad :", emp.Comuna}};
    double y = 0;
    for (const auto &d : datosEmpresa) {
        enc.etiqueta(0, y, 24, 4, QString::fromUtf8(d.etiqueta)).negrita();
        enc.etiqueta(24, y, 90, 4, d.valor);
        y += 4.5;
    }
    enc.etiqueta(ancho - 40, 0, 18, 4, QStringLiteral("Página:")).negrita();
    enc.pagina(ancho - 22, 0, 22, 4);
    enc.etiqueta(0, 1, ancho, 5.5, QStringLiteral("DESGLOSE DE DINERO")).tamano(12).negrita().centrado();
    enc.etiqueta(0, 7, ancho, 5.5, QStringLiteral("PARA")).tamano(12).negrita().centrado();
    enc.etiqueta(0, 13, ancho, 5.5, QStringLiteral("EL PAGO DE REMUNERACIONES")).tamano(12).negrita().centrado();
    enc.etiqueta(0, 20, ancho, 4.5,
                 QStringLiteral("MES DE ") + NombreMes(QString::number(fecha.month())) + QStringLiteral(" DEL ") + datos.Periodo.Ano)
        .tamano(9)
        .centrado();
    enc.etiqueta(0, 26, ancho, 4,
                 o.ConCuentaBancaria ? QStringLiteral("* Trabajadores con Cuenta Bancaria *")
                                     : QStringLiteral("* Trabajadores sin Cuenta Bancaria *"))
        .subrayada()
        .centrado()
        .nombra(QStringLiteral("QrLb_Cuenta"));
    enc.linea(0, 33, ancho, 33);

    const double xRut = px(205), xLiquido = px(300), wLiquido = px(80);
    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, px(24 + 17) + 2);
    col.etiqueta(0, 0, 80, 4, QStringLiteral("Expresado en Pesos Chilenos.-")).tamano(7).cursiva();
    col.etiqueta(0, px(24), px(200), px(17), QStringLiteral("Nombre Trabajador")).tamano(7).negrita();
    col.etiqueta(xRut, px(24), px(90), px(17), QStringLiteral("R.U.T.")).tamano(7).negrita();
    col.etiqueta(xLiquido, px(24), wLiquido, px(17), QStringLiteral("Líquido$")).tamano(7).negrita().derecha();
    for (const EncabezadoDenominacion &h : EncabezadosDenominaciones(o.Denominaciones))
        col.etiqueta(px(h.Izquierda), px(24), px(60), px(17), h.Texto)
            .cifra(h.Valor, QStringLiteral(",0"))
            .tamano(7)
            .negrita()
            .derecha();
    col.linea(0, px(24 + 17) + 1, ancho, px(24 + 17) + 1);

    // A single detail band is refilled and printed for each row rather than added to the report.
    Banda det(TipoBanda::Detalle, 4);
    det.campo(QStringLiteral("nombre"), 0, 0, px(200), 4).tamano(7);
    det.campo(QStringLiteral("rut"), xRut, 0, px(90), 4).tamano(7);
    det.campo(QStringLiteral("QrlLiquido"), xLiquido, 0, wLiquido, 4).tamano(7).derecha();
    // A vertical rule separating the net from the denomination columns.
    det.linea(px(386), 0, px(386), 4);
    for (int c = 0; c < MaximoDenominaciones; ++c)
        det.campo(QStringLiteral("QrLb_%1").arg(c + 1), px(ColumnasDetalle[c]), 0, px(60), 4).tamano(7).derecha();

    std::array<long long, MaximoDenominaciones> totales{};
    std::array<bool, MaximoDenominaciones> usadas{};
    double totalGeneral = 0;
    // What no denomination covers of the nets (below the smallest value, or
    // taken by a value beyond the last column): the envelopes lack it, and
    // the clerk must see it to make the page add up to the nets.
    long long resto = 0;
    // A negative net is owed by the employee: no money goes in an envelope
    // for it, so it is listed apart, after the money to hand out.
    std::vector<const LiquidoEmpleado *> negativos;
    GeneradorReporte gen(rep);
    for (const LiquidoEmpleado &f : liquidos.Filas) {
        // Rounded to whole pesos first; an amount out of range stops the report with an
        // `ErrorCalculoPago` that names the employee.
        const long long liquido = nomina::PesosEnteros(std::round(f.Liquido), QStringLiteral("El líquido de ") + f.Nombre);
        if (liquido < 0) {
            // Pointers into `liquidos.Filas`, which is not changed after the sort, so they stay
            // valid for the second list.
            negativos.push_back(&f);
            continue;
        }
        det[QStringLiteral("nombre")] = f.Nombre;
        det[QStringLiteral("rut")] = f.Rut;
        (det[QStringLiteral("QrlLiquido")] = monto(double(liquido))).cifra(double(liquido), QStringLiteral(",0"));
        const auto columnas = DesglosaLiquido(liquido, o.Denominaciones);
        long long enColumnas = 0;
        bool desglosado = false;
        for (int c = 0; c < MaximoDenominaciones; ++c) {
            Elemento &e = det[QStringLiteral("QrLb_%1").arg(c + 1)];
            // The band is reused, so an empty column must be hidden or it would show the previous
            // row's amount.
            e.muestra(columnas[size_t(c)].has_value());
            if (columnas[size_t(c)]) {
                usadas[size_t(c)] = true;
                totales[size_t(c)] += *columnas[size_t(c)];
                enColumnas += *columnas[size_t(c)];
                // A column holding 0 still counts. With any denomination in a column, every
                // non-negative row is marked broken down, including a 300 net when the smallest
                // value is 1000.
                desglosado = true;
                (e = Rellena(monto(double(*columnas[size_t(c)])), QStringLiteral(" "), QStringLiteral("L"), 9))
                    .cifra(double(*columnas[size_t(c)]), QStringLiteral(",0"));
            }
        }
        if (desglosado)
            resto += liquido - enColumnas;
        // A provisional sum of the nets; it is kept only when no column was ever used.
        totalGeneral += double(liquido);
        gen.imprime(det);
    }

    // The money to hand out: what the columns hold (a net's part below the
    // smallest value goes in no envelope); with no values to break the nets
    // into, the nets themselves.
    if (std::find(usadas.begin(), usadas.end(), true) != usadas.end()) {
        // Once any column holds money, the total becomes the sum of the column totals, which is
        // the money the envelopes actually hold.
        totalGeneral = 0;
        for (int c = 0; c < MaximoDenominaciones; ++c)
            totalGeneral += double(totales[size_t(c)]);
    }
    Banda total(TipoBanda::PieGrupo, 8);
    total.linea(0, 1, ancho, 1);
    total.etiqueta(0, 2, px(200), 4.5, QStringLiteral("Total General")).tamano(8).negrita();
    total.etiqueta(xLiquido, 2, wLiquido, 4.5, monto(totalGeneral)).cifra(totalGeneral, QStringLiteral(",0")).tamano(7).negrita().derecha().nombra(QStringLiteral("total"));
    for (int c = 0; c < MaximoDenominaciones; ++c)
        if (usadas[size_t(c)])
            total.etiqueta(px(ColumnasDetalle[c]), 2, px(60), 4.5, monto(double(totales[size_t(c)]))).cifra(double(totales[size_t(c)]), QStringLiteral(",0"))
                .tamano(7)
                .negrita()
                .derecha()
                .nombra(QStringLiteral("QrLb_%1T").arg(c + 1));
    gen.imprime(total);
    // Printed only when something was left over. "Total Líquidos" is the column money plus the
    // leftover, which is the sum of the non-negative nets.
    if (resto != 0) {
        Banda saldo(TipoBanda::PieGrupo, 10);
        saldo.etiqueta(0, 1, px(300), 4.5, QStringLiteral("Saldo no cubierto por las denominaciones")).tamano(8).negrita();
        saldo.etiqueta(xLiquido, 1, wLiquido, 4.5, monto(double(resto))).cifra(double(resto), QStringLiteral(",0")).tamano(7).negrita().derecha().nombra(QStringLiteral("resto"));
        saldo.etiqueta(0, 5.5, px(300), 4.5, QStringLiteral("Total Líquidos")).tamano(8).negrita();
        saldo.etiqueta(xLiquido, 5.5, wLiquido, 4.5, monto(totalGeneral + double(resto))).cifra(totalGeneral + double(resto), QStringLiteral(",0"))
            .tamano(7)
            .negrita()
            .derecha()
            .nombra(QStringLiteral("totalLiquidos"));
        gen.imprime(saldo);
    }

    // Negative nets come after the totals and are not part of `totalGeneral`; they have their own
    // subtotal.
    if (!negativos.empty()) {
        Banda titulo(TipoBanda::EncabezadoGrupo, 9);
        titulo.etiqueta(0, 4, px(600), 4.5, QStringLiteral("Trabajadores con líquido negativo: no se les entrega dinero"))
            .tamano(8)
            .negrita();
        gen.imprime(titulo);
        Banda neg(TipoBanda::Detalle, 4);
        neg.campo(QStringLiteral("nombre"), 0, 0, px(200), 4).tamano(7);
        neg.campo(QStringLiteral("rut"), xRut, 0, px(90), 4).tamano(7);
        neg.campo(QStringLiteral("QrlLiquido"), xLiquido, 0, wLiquido, 4).tamano(7).derecha();
        double totalNegativos = 0;
        for (const LiquidoEmpleado *f : negativos) {
            // Converted the same way as in the main loop, so the listed amount matches what sent
            // the row here.
            const long long liquido = nomina::PesosEnteros(std::round(f->Liquido), QStringLiteral("El líquido de ") + f->Nombre);
            neg[QStringLiteral("nombre")] = f->Nombre;
            neg[QStringLiteral("rut")] = f->Rut;
            (neg[QStringLiteral("QrlLiquido")] = monto(double(liquido))).cifra(double(liquido), QStringLiteral(",0"));
            totalNegativos += double(liquido);
            gen.imprime(neg);
        }
        Banda pie(TipoBanda::PieGrupo, 7);
        pie.linea(xLiquido, 1, xLiquido + wLiquido, 1);
        pie.etiqueta(0, 2, px(200), 4.5, QStringLiteral("Total líquidos negativos")).tamano(8).negrita();
        pie.etiqueta(xLiquido, 2, wLiquido, 4.5, monto(totalNegativos)).cifra(totalNegativos, QStringLiteral(",0")).tamano(7).negrita().derecha();
        gen.imprime(pie);
    }
    DocumentoPreparado doc = gen.termina();
    // The preview captions itself "Visualización Previa - " + the title.
    if (!o.Titulo.isEmpty())
        doc.titulo = o.Titulo;
    return doc;
}

bool EnviaDesglose(const DocumentoPreparado &documento)
{
    // Reports the mailing helper's result.
    return EnviaDocumentoPorCorreo(documento, QStringLiteral("Desglose"), QStringLiteral("Desglose de Dinero"), true);
}

} // namespace pagos
