/*
 * Builds a month's accounting run from the payroll and turns it into reports and an export file.
 * CargaCorrida loads the month, the month before, the declaration data and each movement type's
 * account and name, then CalculaCorrida keeps the workers the run pays and computes their pays.
 * `empleados` and `pagos` are parallel by index, and `empleados` points into `datos.Empleados`.
 * CalculaCuadratura sums lines by item name, CalculaCostos sums employer contributions, and
 * CalculaCentralizacion sums lines by account. MovimientosExportacion turns the centralisation
 * (plus costs) into movements, which ArchivoCentralizacion writes as fixed-width lines closed by a
 * balancing payment line.
 */
#include "accounting/corrida_contable.h"

#include "core/aritmetica_pago.h"
#include "core/configuracion.h"
#include "core/encripta.h"
#include "core/usuarios.h"
#include "core/linea_fija.h"
#include "masterdata/cuentas.h"
#include "platform/db/consulta.h"
#include "platform/os/escritura_archivo.h"
#include "platform/report/exportaciones.h"

#include <QSet>
#include <cmath>

namespace contab {

using nomina::LineaPago;
using nomina::TipoLinea;

// A blank section, after trimming, matches every worker; otherwise the trimmed section must match
// exactly, including case.
bool EnSeccion(const nomina::Empleado &e, const QString &seccion)
{
    const QString s = seccion.trimmed();
    return s.isEmpty() || e.PER_SECCION.trimmed() == s;
}

// Rebuilds both parallel lists from scratch, so a second call does not append. A RUT is marked
// seen only once a row passes every filter. If its first row is in another section, a later row
// with the same RUT in this section is still kept.
void CalculaCorrida(Corrida &c)
{
    c.fechaPeriodo = nomina::FechaTerminoPeriodo(30, c.datos.Periodo);
    c.empleados.clear();
    c.pagos.clear();
    QSet<QString> vistos;
    for (const nomina::Empleado &e : c.datos.Empleados) {
        const QString rut = e.PER_NUMRUT.trimmed();
        // The workers the pay pays: one hired after the month books nothing.
        if (vistos.contains(rut) || !EnSeccion(e, c.seccion) || !nomina::PagaEnElMes(e, c.fechaPeriodo))
            continue;
        vistos.insert(rut);
        // Points into `c.datos.Empleados`. Index i here and `pagos[i]` describe the same worker,
        // which CalculaAportes relies on.
        c.empleados.push_back(&e);
        c.pagos.push_back(nomina::CalculaPago(c.datos, e, c.fechaPeriodo));
    }
}

// The section is trimmed once here. Without a `tiposmov` table both maps stay empty, so every
// movement later counts as having no account.
Corrida CargaCorrida(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo, const QString &seccion)
{
    Corrida c;
    c.seccion = seccion.trimmed();
    c.datos = nomina::CargaDatosMes(carpetas, periodo);
    // The month before, for the pay before a licence (not the working month again).
    const previred::MesAnterior previo = previred::CarpetasMesAnterior(carpetas, periodo);
    c.anterior = nomina::CargaDatosMesAnterior(previo.carpetas, previo.periodo);
    c.extra = previred::CargaDatosDeclaracion(carpetas, periodo);
    c.declaracion = previred::CargaParametrosDeclaracion(carpetas.Mes);
    if (db::existeTabla(carpetas.Mes, QStringLiteral("tiposmov"))) {
        db::Consulta q(carpetas.Mes, QStringLiteral("select * from tiposmov"));
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            const QString codigo = q.texto(QStringLiteral("mov_codigo")).trimmed();
            // For a code that appears twice, the first row's account and name both win.
            if (c.cuentaTipo.contains(codigo))
                continue;
            c.cuentaTipo.insert(codigo, q.texto(QStringLiteral("mov_cuenta")).trimmed());
            c.nombreTipo.insert(codigo, q.texto(QStringLiteral("mov_nombre")).trimmed());
        }
    }
    // Runs last because it reads `datos`, `seccion` and `fechaPeriodo`'s period, all set above.
    CalculaCorrida(c);
    return c;
}

// These three line types take their account from the movement code in `cuentaTipo`; every other
// line uses the system account looked up by item name.
bool EsMovimiento(const LineaPago &l)
{
    return l.Tipo == TipoLinea::MovimientoImponible || l.Tipo == TipoLinea::MovimientoNoImponible
           || l.Tipo == TipoLinea::MovimientoDescuento;
}

// The returned name is the key under which lines are summed, so types sharing a name share a row.
// Both overtime kinds become one "HORAS EXTRAS" row. In the centralisation, a zone bonus joins the
// "GRATIFICACION" row.
QString NombreItem(const LineaPago &l, Variante v, double tasaSeguroTrabajador)
{
    switch (l.Tipo) {
    case TipoLinea::SueldoBase: return QStringLiteral("SUELDO");
    case TipoLinea::BonificacionZona:
        return v == Variante::Centralizacion ? QStringLiteral("GRATIFICACION") : QStringLiteral("GRATIF. DE ZONA");
    case TipoLinea::Licencia: return QStringLiteral("LICENCIA");
    case TipoLinea::Inasistencia: return QStringLiteral("INASISTENCIA");
    case TipoLinea::Atraso: return QStringLiteral("ATRASOS");
    case TipoLinea::HorasExtras50:
    case TipoLinea::HorasExtras100: return QStringLiteral("HORAS EXTRAS");
    case TipoLinea::SemanaCorrida: return QStringLiteral("SEMANA CORRIDA");
    case TipoLinea::Gratificacion: return QStringLiteral("GRATIFICACION");
    case TipoLinea::AsignacionFamiliar:
    case TipoLinea::CargasRetroactivas: return QStringLiteral("CARGAS FAMILIARES");
    case TipoLinea::Colacion: return QStringLiteral("COLACION");
    case TipoLinea::Movilizacion: return QStringLiteral("MOVILIZACION");
    // The worker's unemployment-insurance item name depends on the rate passed in, not on the
    // line.
    case TipoLinea::SeguroCesantia: return ClaveSeguroCesantiaTrabajador(tasaSeguroTrabajador);
    case TipoLinea::CotizacionAfp: return QStringLiteral("A.F.P.");
    case TipoLinea::AhorroAfp: return QStringLiteral("AHORRO VOLUNTARIO AFP");
    case TipoLinea::CotizacionVoluntariaAfp: return QStringLiteral("COTIZACION VOLUNTARIA");
    case TipoLinea::Apv:
    case TipoLinea::Apv2:
    case TipoLinea::Apvc: return QStringLiteral("A.P.V.");
    case TipoLinea::SaludLegal: return QStringLiteral("SALUD");
    case TipoLinea::AdicionalSalud:
        return v == Variante::Costo ? QStringLiteral("ADICIONAL SALUD") : QStringLiteral("ADICIONAL ISAPRE");
    case TipoLinea::Sobregiro: return QStringLiteral("SOBREGIRO MES ANTERIOR");
    case TipoLinea::CuotaPrestamo: return QStringLiteral("PRESTAMO");
    case TipoLinea::Anticipos: return QStringLiteral("ANTICIPOS");
    case TipoLinea::ImpuestoUnico: return QStringLiteral("IMPUESTO UNICO");
    // The centralisation books a voluntary affiliate's lines on one account
    // whatever the fund; the other reports show the fund the line names.
    case TipoLinea::CotizacionAfiliadoVoluntario:
        if (v == Variante::Centralizacion)
            return QStringLiteral("COT.AFI.VOL.");
        // Outside the centralisation, falls through to the line's own concept, as movements do.
        break;
    case TipoLinea::AhorroAfiliadoVoluntario:
        if (v == Variante::Centralizacion)
            return QStringLiteral("AHO.AFI.VOL.");
        break;
    case TipoLinea::MovimientoImponible:
    case TipoLinea::MovimientoNoImponible:
    case TipoLinea::MovimientoDescuento: break;
    }
    // A movement keeps its type's name; a voluntary affiliate's line names its fund.
    return l.Concepto.trimmed();
}

namespace {

// Rows of (type, key) in order of their first amount, the earnings first.
class Acumulador {
public:
    // The key joins type and name with a newline, so one name under earnings and under discounts
    // stays two rows. The index stores a position within its own type's list. Example:
    // (H,"SUELDO",100), (D,"SALUD",7), (H,"SUELDO",50) gives earnings [SUELDO 150] and discounts
    // [SALUD 7].
    void suma(const QString &tipo, const QString &clave, double monto)
    {
        // Any type other than `kHaberes` is stored with the discounts.
        auto &orden = tipo == kHaberes ? m_haberes : m_descuentos;
        const QString k = tipo + QLatin1Char('\n') + clave;
        const auto it = m_indice.constFind(k);
        if (it != m_indice.constEnd()) {
            orden[*it].second += monto;
            return;
        }
        m_indice.insert(k, int(orden.size()));
        orden.push_back({clave, monto});
    }
    // Hands out earnings first, then discounts, each in the order of first appearance.
    template <class F>
    void recorre(F f) const
    {
        for (const auto &p : m_haberes)
            f(kHaberes, p.first, p.second);
        for (const auto &p : m_descuentos)
            f(kDescuentos, p.first, p.second);
    }

private:
    QHash<QString, int> m_indice;
    std::vector<std::pair<QString, double>> m_haberes, m_descuentos;
};

// Opens the accumulator key of an item without account (no account holds it).
const QString kMarcaSinCuenta = QStringLiteral("\x01");

// Taxable, then non-taxable lines go out as earnings, then discounts. This order fixes the order
// of the rows built from them.
template <class F>
void recorreLineas(const nomina::PagoEmpleado &p, F f)
{
    for (const LineaPago &l : p.Imponibles.Lineas)
        f(kHaberes, l);
    for (const LineaPago &l : p.NoImponibles.Lineas)
        f(kHaberes, l);
    for (const LineaPago &l : p.Descuentos.Lineas)
        f(kDescuentos, l);
}

} // namespace

// Sums the unrounded amounts of the items of one type.
double Cuadratura::TotalTipo(const QString &tipo) const
{
    double s = 0;
    for (const ItemCuadratura &i : items)
        if (i.Tipo == tipo)
            s += i.Monto;
    return s;
}

// Items are summed by name without rounding. The three sums come from each pay's own totals, not
// from its lines, so they can differ from `TotalTipo` when a pay's totals do not match its lines.
// Negative net pays add up as positive overdraft: nets of -20 and 30 give 20.
Cuadratura CalculaCuadratura(const Corrida &c, Variante v)
{
    Cuadratura r;
    Acumulador a;
    const double tasa = c.datos.Parametros.TasaSeguroDesempleo;
    for (const nomina::PagoEmpleado &p : c.pagos) {
        recorreLineas(p, [&](const QString &tipo, const LineaPago &l) { a.suma(tipo, NombreItem(l, v, tasa), l.Monto); });
        r.SumaImponibles += p.TotalImponible;
        r.SumaNoImponibles += p.TotalNoImponible;
        r.SumaDescuentos += p.TotalDescuentos;
        if (p.Liquido < 0)
            r.SobregiroMes += -p.Liquido;
    }
    a.recorre([&](const QString &tipo, const QString &item, double monto) { r.items.push_back({item, monto, tipo}); });
    return r;
}

// `indice` must be below `pagos.size()`. A worker missing from the declaration data gets a default
// record. The worker counts as business-type if either source says so. Indemnity stays at its
// default unless PER_CASAPART is set.
AportesTrabajador CalculaAportes(const Corrida &c, size_t indice)
{
    const nomina::Empleado &e = *c.empleados[indice];
    const nomina::PagoEmpleado &p = c.pagos[indice];
    const previred::PersonalDeclaracion x = c.extra.Personal.value(e.PER_NUMRUT.trimmed());
    const bool empresarial = x.PER_EMPRESARIAL || e.PER_EMPRESARIAL;
    const previred::AportesEmpleador ap = previred::CalculaAportesEmpleador(
        c.datos, c.mesAnterior(), e, p, c.declaracion, empresarial, c.fechaPeriodo);
    AportesTrabajador a;
    // The company insures its workers with the INP when it has the INP's
    // rate, else with its Mutual.
    a.Mutual = c.declaracion.V3 != 0 ? ap.AccidenteTrabajo : ap.Mutual;
    // Either rate being positive counts, even though only V3 chooses which amount becomes
    // `Mutual`.
    a.HayTasaAccidente = c.declaracion.V3 > 0 || c.declaracion.V6 > 0;
    a.Cesantia = ap.SeguroCesantia;
    a.Sis = ap.Sis;
    if (x.PER_CASAPART)
        a.Indemnizacion = previred::CalculaIndemnizacionSustitutiva(c.datos, c.mesAnterior(), e, p, c.fechaPeriodo).Aporte;
    return a;
}

// Only the earnings total is rounded; the contributions are added unrounded, and the indemnity is
// left out.
double Costos::TotalCostoHoja() const
{
    return double(Redondea(TotalHaberes())) + AporteMutual + AporteCesantia + AporteSIS;
}

// Calls CalculaAportes once per worker of the run, so it reads the same declaration data for each.
Costos CalculaCostos(const Corrida &c)
{
    Costos r;
    for (size_t i = 0; i < c.pagos.size(); ++i) {
        r.SumaImponibles += c.pagos[i].TotalImponible;
        r.SumaNoImponibles += c.pagos[i].TotalNoImponible;
        const AportesTrabajador a = CalculaAportes(c, i);
        r.AporteMutual += a.Mutual;
        r.AporteCesantia += a.Cesantia;
        r.AporteSIS += a.Sis;
        r.AporteIndemnizacion += a.Indemnizacion;
    }
    return r;
}

// An account unknown to `lados` counts as debit. A known account counts as debit only when its
// side is "D", so a blank side means credit.
bool CuentasEmpresa::EsDebe(const QString &numero) const
{
    const auto it = lados.constFind(numero);
    return it == lados.constEnd() || it->trimmed() == QLatin1String("D");
}

// Linear search by value. It returns the first match in the map's iteration order, or an empty
// string when no account has that name.
QString CuentasEmpresa::CuentaDeNombre(const QString &nombre) const
{
    for (auto it = nombres.cbegin(); it != nombres.cend(); ++it)
        if (it.value() == nombre)
            return it.key();
    return {};
}

// `nombresEnOrden` keeps every row, including repeated numbers; `nombres` and `lados` keep the
// first row per number. Without a `cta_dh` column every side is blank, so EsDebe treats those
// accounts as credit. System keys are stored uppercased, and the first one wins.
CuentasEmpresa LeeCuentasEmpresa(const QString &carpetaEmpresa)
{
    CuentasEmpresa r;
    if (db::existeTabla(carpetaEmpresa, QStringLiteral("cuentas"))) {
        db::Consulta q(carpetaEmpresa, QStringLiteral("Select * from cuentas"));
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            const QString numero = q.texto(QStringLiteral("mov_cuenta")).trimmed();
            const QString nombre = q.texto(QStringLiteral("nom_cuenta")).trimmed();
            r.nombresEnOrden.append(nombre);
            if (r.nombres.contains(numero))
                continue;
            r.nombres.insert(numero, nombre);
            r.lados.insert(numero, q.tieneCampo(QStringLiteral("cta_dh")) ? q.texto(QStringLiteral("cta_dh")).trimmed() : QString());
        }
    }
    for (const auto &p : ProgramaEmpresaCfg(carpetaEmpresa).cuentas())
        if (!r.sistema.contains(p.first.toUpper()))
            r.sistema.insert(p.first.toUpper(), p.second.trimmed());
    return r;
}

// Sums the row totals, which are already rounded per row.
double Centralizacion::TotalTipo(const QString &tipo) const
{
    double s = 0;
    for (const FilaCuenta &f : filas)
        if (f.TipoTot == tipo)
            s += f.MontoTot;
    return s;
}

// Lists movement codes without an account that the chosen sides would book, skipping zero lines.
// Each code appears once, written as code plus name, taking the name from `tiposmov` or else from
// the line. Example: code "12" with no account, named "BONO", gives "12 BONO".
QStringList TiposSinCuenta(const Corrida &c, bool haberes, bool descuentos)
{
    QStringList r;
    for (const nomina::PagoEmpleado &p : c.pagos)
        recorreLineas(p, [&](const QString &tipo, const LineaPago &l) {
            // The same lines the centralisation books: a list that does not
            // book a type needs no account for it.
            if (!EsMovimiento(l) || (tipo == kHaberes && !haberes) || (tipo == kDescuentos && !descuentos) || l.Monto == 0)
                return;
            const QString codigo = l.CodigoMovimiento.trimmed();
            if (!c.cuentaTipo.value(codigo).isEmpty())
                return;
            const QString texto = codigo + QLatin1Char(' ') + c.nombreTipo.value(codigo, l.Concepto.trimmed());
            if (!r.contains(texto))
                r.append(texto);
        });
    return r;
}

// No types gives an empty message. Lines are separated with '\r'.
QString MensajeTiposSinCuenta(const QStringList &tipos)
{
    if (tipos.isEmpty())
        return {};
    return QStringLiteral("Hay Movimientos sin número de Cuenta\rPor favor ingrese la cuenta desde el \r"
                          "menú Archivos opción Haberes y Descuentos\r\r")
           + tipos.join(QLatin1Char('\r'));
}

QString GlosaSinCuenta(const QString &item)
{
    return QStringLiteral("SIN CUENTA: ") + item;
}

// The screen label is added in parentheses only when it exists and differs from the item's name.
QString MensajeItemsSinCuenta(const QStringList &items)
{
    if (items.isEmpty())
        return {};
    // Each item with the line of "Cuentas del Sistema" that holds its
    // account, where the screen's label is not the item's own name.
    QStringList lineas;
    for (const QString &item : items) {
        const QString etiqueta = EtiquetaCuentaSistema(item);
        if (etiqueta.isEmpty() || etiqueta == item)
            lineas.append(item);
        else
            lineas.append(item + QStringLiteral(" (línea \"") + etiqueta + QStringLiteral("\")"));
    }
    return QStringLiteral("Estos ítems no tienen número de cuenta:\r\r") + lineas.join(QLatin1Char('\r'))
           + QStringLiteral("\r\rIngrese sus cuentas desde el menú Archivos opción Haberes y Descuentos, "
                            "botón \"Ctas. del Sistema\".");
}

// Rows are keyed by account, so different items booked to the same account and side merge into one
// row. Each amount is rounded once after summing: 10.4 + 10.4 gives 21, not 20. The sums count
// only the sides that were asked for.
Centralizacion CalculaCentralizacion(const Corrida &c, const CuentasEmpresa &cuentas, bool haberes, bool descuentos)
{
    Centralizacion r;
    Acumulador a;
    const double tasa = c.datos.Parametros.TasaSeguroDesempleo;
    for (const nomina::PagoEmpleado &p : c.pagos) {
        recorreLineas(p, [&](const QString &tipo, const LineaPago &l) {
            // A line of 0 books nothing and needs no account.
            if ((tipo == kHaberes && !haberes) || (tipo == kDescuentos && !descuentos) || l.Monto == 0)
                return;
            const QString item = NombreItem(l, Variante::Centralizacion, tasa);
            // A movement takes the account of its code; any other line takes the system account of
            // its item name.
            const QString cuenta = EsMovimiento(l) ? c.cuentaTipo.value(l.CodigoMovimiento.trimmed())
                                                   : cuentas.CuentaSistema(item);
            if (!cuenta.isEmpty()) {
                a.suma(tipo, cuenta, l.Monto);
                return;
            }
            // Each item without account on a row of its own, so the report
            // can say which one it is.
            if (!r.itemsSinCuenta.contains(item))
                r.itemsSinCuenta.append(item);
            // The marker prefix keeps an item without an account from merging with an account row.
            a.suma(tipo, kMarcaSinCuenta + item, l.Monto);
        });
        if (haberes) {
            r.SumaImponibles += p.TotalImponible;
            r.SumaNoImponibles += p.TotalNoImponible;
        }
        if (descuentos)
            r.SumaDescuentos += p.TotalDescuentos;
    }
    a.recorre([&](const QString &tipo, const QString &clave, double monto) {
        const double total = static_cast<double>(Redondea(monto));
        // `mid(1)` drops the one-character marker. These rows keep an empty account and still
        // reach the export.
        if (clave.startsWith(kMarcaSinCuenta))
            r.filas.push_back({QString(), GlosaSinCuenta(clave.mid(1)), total, tipo});
        else
            r.filas.push_back({clave, cuentas.NombreCuenta(clave), total, tipo});
    });
    return r;
}

// Starts the missing list with the centralisation's items without account. For each cost, a second
// key ending in "2" is tried only when the company has that key, and it posts the same full amount
// again. A key without an account is reported only when its amount is nonzero. `faltantes` is
// written only when non-null.
std::vector<MovimientoContable> MovimientosExportacion(const Centralizacion &cen, const Costos *costos,
                                                       const CuentasEmpresa &cuentas, QStringList *faltantes)
{
    std::vector<MovimientoContable> r;
    QStringList faltan = cen.itemsSinCuenta;
    for (const FilaCuenta &f : cen.filas)
        r.push_back({f.Cuenta, f.Glosa, f.MontoTot});
    if (costos) {
        struct Costo {
            const char *clave;
            const char *glosa;
            double monto;
        };
        const Costo lista[] = {{"Mutual", "MUTUAL", costos->AporteMutual},
                               {"Cesantia", "CESANTIA", costos->AporteCesantia},
                               {"S.I.S.", "S.I.S", costos->AporteSIS},
                               {"INDEMNIZACION SUSTITUTIVA", "INDEMNIZACION SUSTITUTIVA", costos->AporteIndemnizacion}};
        for (const Costo &k : lista) {
            const QString clave = QString::fromLatin1(k.clave);
            for (const QString &c : {clave, clave + QLatin1Char('2')}) {
                const bool segunda = c != clave;
                if (segunda && !cuentas.TieneClave(c))
                    continue;
                const QString cuenta = cuentas.CuentaSistema(c);
                if (cuenta.isEmpty()) {
                    if (k.monto != 0)
                        faltan.append(c);
                    continue;
                }
                r.push_back({cuenta, QString::fromLatin1(k.glosa), k.monto});
            }
        }
    }
    if (faltantes)
        *faltantes = faltan;
    return r;
}

// Any change to the user-key setting changes this line too.
QByteArray LineaFirma()
{
    // The importing accounting program checks this line with the key the
    // program scrambles its user keys with, so it follows that setting.
    return Encripta(QByteArrayLiteral("NOMARIX-CONT"), usuarios::LlaveRegistroLogin());
}

namespace {

using linea_fija::Forma;
using linea_fija::Formatea;

// Rounds, then writes 11 zero-padded digits. The label names the account in a formatting error.
QString textoMonto(double monto, const QString &cuenta)
{
    return linea_fija::FormateaNumero(std::round(monto), 11, Forma::CerosIzquierda, linea_fija::Valor::Entero,
                                      QStringLiteral("monto de la cuenta ") + cuenta);
}

// Fields: account (5, zero-padded), gloss (30, blank-padded), debit (11), credit (11), then "D" or
// "H", 13 blanks and fixed zero fields. The unused amount column is all zeros. Example: account
// "123", 4500 on debit gives "00123", the gloss, "00000004500", "00000000000", "D".
QByteArray lineaCuenta(const QString &cuenta, const QString &glosa, double monto, bool debe)
{
    const QString cero(11, QLatin1Char('0'));
    const QString m = textoMonto(monto, cuenta);
    QString t = Formatea(cuenta, 5, Forma::CerosIzquierda, QStringLiteral("cuenta ") + cuenta)
                + Formatea(glosa, 30, Forma::BlancosDerecha, QStringLiteral("glosa de la cuenta ") + cuenta)
                + (debe ? m : cero) + (debe ? cero : m) + (debe ? QStringLiteral("D") : QStringLiteral("H"))
                + QString(11, QLatin1Char(' ')) + QString(2, QLatin1Char(' ')) + QStringLiteral("0000000")
                + QStringLiteral("00") + QStringLiteral("000");
    return linea_fija::Windows1252(t, QStringLiteral("glosa de la cuenta ") + cuenta) + linea_fija::FinLinea;
}

} // namespace

// A blank payment account throws before anything is built. The header is the signature line, then
// the RUT padded to 10 followed by the untrimmed name. Each movement is rounded before its side is
// chosen and summed.
QByteArray ArchivoCentralizacion(const QString &rutEmpresa, const QString &nombreEmpresa,
                                 const std::vector<MovimientoContable> &movimientos, const CuentasEmpresa &cuentas,
                                 const QString &cuentaPago, const QString &nombrePago)
{
    if (cuentaPago.trimmed().isEmpty())
        throw linea_fija::ErrorLinea(QStringLiteral("Debe indicar la cuenta de pago"));
    QByteArray r = LineaFirma() + linea_fija::FinLinea;
    r += linea_fija::Windows1252(Formatea(rutEmpresa.trimmed(), 10, Forma::CerosIzquierda, QStringLiteral("R.U.T. de la empresa"))
                                     + nombreEmpresa,
                                 QStringLiteral("nombre de la empresa"))
         + linea_fija::FinLinea;
    double debe = 0, haber = 0;
    for (const MovimientoContable &m : movimientos) {
        bool lado = cuentas.EsDebe(m.cuenta);
        const double monto = std::round(m.monto);
        // A negative total books on the other side, so that both columns
        // hold positive amounts and still balance.
        if (monto < 0)
            lado = !lado;
        r += lineaCuenta(m.cuenta, m.glosa, std::abs(monto), lado);
        (lado ? debe : haber) += std::abs(monto);
    }
    // Example: debit 1000, credit 800 gives 200, posted as credit, so both sides end at 1000. With
    // no difference, a zero line goes on the payment account's own side.
    const double diferencia = debe - haber;
    // The closing line goes on the side the entry lacks, not on the payment
    // account's own side: there it would double the difference instead of
    // closing it whenever that side is already the larger.
    const bool ladoPago = diferencia != 0 ? diferencia < 0 : cuentas.EsDebe(cuentaPago);
    r += lineaCuenta(cuentaPago.trimmed(), nombrePago, std::abs(diferencia), ladoPago);
    return r;
}

// The whole text is built before EscribeArchivo is called, so a throw while building means nothing
// is written.
void GrabaArchivoCentralizacion(const QString &ruta, const QString &rutEmpresa, const QString &nombreEmpresa,
                                const std::vector<MovimientoContable> &movimientos, const CuentasEmpresa &cuentas,
                                const QString &cuentaPago, const QString &nombrePago)
{
    archivo::EscribeArchivo(ruta, ArchivoCentralizacion(rutEmpresa, nombreEmpresa, movimientos, cuentas, cuentaPago,
                                                        nombrePago));
}

// Example: code "001" with section "Ventas Norte" gives "RemuEmp001", then month and year, then
// "_Ventas_Norte.txt". A blank section adds no suffix.
QString NombreArchivoCentralizacion(const QString &codEmpresa, const RPeriodo &periodo, const QString &nombreSeccion)
{
    QString nombre = QStringLiteral("RemuEmp") + codEmpresa + periodo.Mes + periodo.Ano;
    // A stored name never chooses the folder: separators and reserved
    // characters go, and blanks become "_" so the name stays one word.
    if (!nombreSeccion.trimmed().isEmpty())
        nombre += QLatin1Char('_') + reporte::nombreArchivoSeguro(nombreSeccion).replace(QLatin1Char(' '), QLatin1Char('_'));
    return nombre + QStringLiteral(".txt");
}

} // namespace contab
