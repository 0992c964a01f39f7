#include "declarations/planillas_electronicas.h"
#include "core/bases_escritas.h"

#include "core/aritmetica_pago.h"
#include "core/estado.h"
#include "core/exacto.h"
#include "core/linea_fija.h"
#include "core/schema.h"
#include "payroll/aportes_empleador.h"
#include "platform/db/consulta.h"
#include "platform/db/sentencia.h"

#include <QDateTime>

#include <QDir>
#include <QFile>
#include <QMap>

#include <algorithm>
#include <memory>
#include <cmath>

namespace electronica {

using nomina::Empleado;
using nomina::PagoEmpleado;
using nomina::TipoLinea;
using previred::ParametrosDeclaracion;

namespace {

QString rutDigitos(const QString &rut) { return rut.left(std::max<qsizetype>(0, rut.size() - 2)); }

std::optional<double> numero(const QString &t)
{
    bool ok = false;
    const double d = t.trimmed().toDouble(&ok);
    if (!ok || t.trimmed().isEmpty())
        return std::nullopt;
    return d;
}

double suma(const std::vector<nomina::LineaPago> &lineas, TipoLinea tipo)
{
    double s = 0;
    for (const nomina::LineaPago &l : lineas)
        if (l.Tipo == tipo)
            s += l.Monto;
    return s;
}

double redondea(double x) { return static_cast<double>(Redondea(x)); }

// Values in UF (a cap, an agreed plan) in pesos, and sums of rates or of UF
// values, as the decimals they are; each line rounds once after.
Exacto ufEnPesos(double uf, double valorUF) { return Exacto::deDouble(uf) * Exacto::deDouble(valorUF); }
Exacto sumaExacta(double a, double b) { return Exacto::deDouble(a) + Exacto::deDouble(b); }

// What every builder reads of one worker's pay.
struct Trabajador {
    const Empleado *e = nullptr;
    PagoEmpleado pago;
    double S = 0;        // taxable total
    double C = 0;        // the worker's cap in pesos
    double imponible = 0;  // min(Redondea(S), Redondea(C))
    double minS = 0;     // min(S, C)
    double D = 0, L = 0, I = 0, DE = 0;
    MovimientoMes mov;
};

// The workers of the month once each, in RUT order, with their pay.
std::vector<Trabajador> trabajadores(const nomina::DatosMes &datos, const previred::DatosDeclaracion &extra,
                                     const QDate &fp)
{
    const nomina::ParametrosMes &m = datos.Parametros;
    std::vector<const Empleado *> orden;
    QSet<QString> vistos;
    for (const Empleado &e : datos.Empleados)
        if (!vistos.contains(e.PER_NUMRUT.trimmed())) {
            vistos.insert(e.PER_NUMRUT.trimmed());
            orden.push_back(&e);
        }
    std::stable_sort(orden.begin(), orden.end(), [](const Empleado *a, const Empleado *b) {
        return a->PER_NUMRUT.trimmed() < b->PER_NUMRUT.trimmed();
    });
    std::vector<Trabajador> r;
    r.reserve(orden.size());
    for (const Empleado *pe : orden) {
        // The pay calculation's rule: a worker the month does not pay is not declared.
        if (!nomina::PagaEnElMes(*pe, fp))
            continue;
        Trabajador w;
        w.e = pe;
        w.pago = nomina::CalculaPago(datos, *pe, fp);
        w.S = w.pago.TotalImponible;
        const Exacto C = nomina::TopeImponibleDelPago(datos, w.pago);
        w.C = C.aDouble();
        w.imponible = std::min(redondea(w.S), double(C.redondea()));
        w.minS = std::min(Exacto::deDouble(w.S), C).aDouble();
        w.D = CalculaDiasTrabajados(fp, pe->PER_FECING, pe->PER_FECRET);
        w.L = w.pago.Imponibles.DiasLicencia;
        w.I = w.pago.Imponibles.DiasInasistencia;
        w.DE = w.D - (w.L + w.I);
        const auto aus = extra.Ausencias.constFind(pe->PER_NUMRUT.trimmed());
        w.mov = CodMovimiento(*pe, aus != extra.Ausencias.constEnd() ? &*aus : nullptr, datos.Periodo);
        r.push_back(std::move(w));
    }
    return r;
}

QString tramoLetra(const Empleado &e, const nomina::ParametrosMes &m)
{
    return e.PER_MTOCAR <= m.Sueldo1 ? QStringLiteral("A")
           : e.PER_MTOCAR <= m.Sueldo2 ? QStringLiteral("B")
           : e.PER_MTOCAR <= m.Sueldo3 ? QStringLiteral("C") : QStringLiteral("D");
}

// An agreed plan: pesos rounded to the peso, UF kept with its decimals.
double planEnPesos(const Empleado &e, double UF)
{
    if (e.ISA_PESOS != 0)
        return double((Exacto::deDouble(e.ISA_PESOS) + ufEnPesos(e.ISA_LEY18, UF)).redondea());
    if (e.ISA_VALUF != 0)
        return double((sumaExacta(e.ISA_VALUF, e.ISA_LEY18) * Exacto::deDouble(UF)).redondea());
    return 0;
}

bool esFonasa(const Empleado &e) { return e.ISA_CODIGO.trimmed() == QLatin1String("00"); }

// The legal health La Araucana's declaration reports: an ISAPRE worker's
// whole legal contribution; a FONASA worker's less the CCAF's share, as
// Previred splits it. Los Andes takes the whole legal health of everyone.
double saludLegalAraucana(const Trabajador &w, const ParametrosDeclaracion &p)
{
    const double legal = w.pago.Descuentos.CotizacionSaludLegal;
    if (!esFonasa(*w.e))
        return legal;
    return legal - previred::ParteCajaSaludFonasa(p, *w.e, !p.Caja.isEmpty(), w.minS);
}

struct SeguroCesantia {
    double base = 0, trabajador = 0, empleador = 0;
};

SeguroCesantia seguro(const nomina::DatosMes &datos, const nomina::DatosMes *anterior, const Trabajador &w,
                      const QDate &fp)
{
    SeguroCesantia s;
    if (w.e->TIENE_SEGURO.trimmed() != QLatin1String("S"))
        return s;
    s.base = nomina::BaseSeguroCesantia(datos, anterior, *w.e, w.pago, w.DE, fp);
    s.trabajador = w.pago.Descuentos.SeguroCesantia;
    s.empleador = nomina::AporteSeguroEmpleador(datos, anterior, *w.e, w.S, fp);
    return s;
}

QString nombreTrabajador(const Empleado &e) { return e.Identificacion(); }

} // namespace

ColumnasFila::ColumnasFila(const QString &tabla) : m_tabla(tabla), m_columnas(ColumnasTabla(tabla))
{
    if (m_columnas.isEmpty())
        throw db::ErrorBaseDatos(QStringLiteral("Tabla desconocida: ") + tabla);
    m_nombres.reserve(size_t(m_columnas.size()));
    for (const db::Columna &c : std::as_const(m_columnas))
        m_nombres.push_back(c.nombre.toLower().toStdString());
    // The views are taken once every name is in place, so none moves after.
    for (size_t i = 0; i < m_nombres.size(); ++i)
        m_indices.emplace(m_nombres[i], int(i));
}

int ColumnasFila::indice(std::string_view nombre) const
{
    const auto it = m_indices.find(nombre);
    return it == m_indices.end() ? -1 : it->second;
}

Fila::Fila(std::shared_ptr<const ColumnasFila> columnas)
    : m_columnas(std::move(columnas)), m_valores(size_t(m_columnas->columnas().size()))
{
}

QVariant &Fila::operator[](std::string_view nombre)
{
    const int i = m_columnas->indice(nombre);
    if (i < 0)
        throw db::ErrorBaseDatos(QStringLiteral("Campo no encontrado: ") + m_columnas->tabla() + '.' +
                                 QString::fromUtf8(nombre.data(), qsizetype(nombre.size())));
    return m_valores[size_t(i)];
}

QVariant Fila::value(const QString &nombre) const
{
    const int i = m_columnas->indice(nombre.toLower().toStdString());
    return i < 0 ? QVariant() : m_valores[size_t(i)];
}

MovimientoMes CodMovimiento(const Empleado &e, const std::vector<previred::AusenciaFechada> *ausencias,
                            const RPeriodo &periodo)
{
    MovimientoMes m;
    auto enMes = [&](const QDate &d) { return d.isValid() && d.year() == periodo.AnoNum && d.month() == periodo.MesNum; };
    auto texto = [](const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    if (enMes(e.PER_FECING)) {
        m.codigo = e.CONTRATO_FIJO.trimmed() == QLatin1String("N") ? QStringLiteral("1") : QStringLiteral("7");
        m.desde = m.hasta = texto(e.PER_FECING);
    } else if (enMes(e.PER_FECRET)) {
        m.codigo = QStringLiteral("2");
        m.desde = m.hasta = texto(e.PER_FECRET);
    } else if (ausencias) {
        for (const previred::AusenciaFechada &a : *ausencias) {
            const QString motivo = a.INA_MOTIVO.trimmed().toUpper();
            if (motivo.startsWith('L'))
                m.codigo = QStringLiteral("3");
            else if (motivo.startsWith('F') || motivo.startsWith('P'))
                m.codigo = QStringLiteral("4");
            else
                continue;
            if (a.INA_FECDES.isValid()) {
                m.desde = texto(a.INA_FECDES);
                m.hasta = texto(a.INA_FECDES.addDays(static_cast<qint64>(a.INA_CANDIA) - 1));
            }
            break;
        }
    }
    return m;
}

QStringList RevisaINP(const nomina::DatosMes &datos, const EmpresaInp &empresa)
{
    QStringList r;
    if (!numero(rutDigitos(empresa.Rut.trimmed())))
        r << QStringLiteral("El RUT de la empresa (") + empresa.Rut.trimmed() + QStringLiteral(") no es un número.");
    if (!empresa.Actividad.trimmed().isEmpty() && !numero(empresa.Actividad))
        r << QStringLiteral("El código de actividad económica de la empresa (") + empresa.Actividad.trimmed() +
                 QStringLiteral(") no es un número.");
    if (!numero(empresa.Comuna))
        r << QStringLiteral("El código de comuna (") + empresa.Comuna.trimmed() + QStringLiteral(") no es un número.");
    QSet<QString> vistos;
    const QDate fp = nomina::FechaTerminoPeriodo(30, datos.Periodo);
    for (const Empleado &e : datos.Empleados) {
        const QString rut = e.PER_NUMRUT.trimmed();
        // A worker the month does not pay has no line to check.
        if (vistos.contains(rut) || !nomina::PagaEnElMes(e, fp))
            continue;
        vistos.insert(rut);
        QStringList faltas;
        if (!numero(rutDigitos(rut)))
            faltas << QStringLiteral("su RUT");
        if (!numero(e.AFP_CODIGO))
            faltas << QStringLiteral("el código de AFP (") + e.AFP_CODIGO.trimmed() + ')';
        if (!e.ISA_CODIGO.trimmed().isEmpty() && !numero(e.ISA_CODIGO))
            faltas << QStringLiteral("el código de Isapre (") + e.ISA_CODIGO.trimmed() + ')';
        if (!faltas.isEmpty())
            r << nombreTrabajador(e) + QStringLiteral(": ") + faltas.join(QStringLiteral(", ")) +
                     QStringLiteral(" no es un número.");
    }
    return r;
}

namespace {

// ConstruyeINP over the workers already computed (`calculados`), or computing
// them when it is null.
std::vector<Fila> construyeINP(const std::vector<Trabajador> *calculados, const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                               const previred::DatosDeclaracion &extra, const ParametrosDeclaracion &p,
                               const EmpresaInp &empresa)
{
    const QStringList faltas = RevisaINP(datos, empresa);
    if (!faltas.isEmpty())
        throw nomina::ErrorCalculoPago(QStringLiteral("No se puede preparar la declaración para el INP:\r") +
                                       faltas.join('\r'));
    // The table finds a worker by the digits of the RUT.
    QHash<double, const Empleado *> porDigitos;
    for (const Empleado &e : datos.Empleados) {
        const double dig = *numero(rutDigitos(e.PER_NUMRUT.trimmed()));
        const auto it = porDigitos.constFind(dig);
        if (it != porDigitos.constEnd() && (*it)->PER_NUMRUT.trimmed() != e.PER_NUMRUT.trimmed())
            throw nomina::ErrorCalculoPago(
                QStringLiteral("Los trabajadores %1 y %2 tienen el mismo RUT sin dígito verificador; corrija uno de "
                               "ellos antes de preparar la declaración.")
                    .arg((*it)->Identificacion(), e.Identificacion()));
        porDigitos.insert(dig, &e);
    }

    const nomina::ParametrosMes &m = datos.Parametros;
    const QDate fp = nomina::FechaTerminoPeriodo(30, datos.Periodo);
    const double rutEmpresa = *numero(rutDigitos(empresa.Rut.trimmed()));
    const double comuna = *numero(empresa.Comuna);
    const double actividad = numero(empresa.Actividad).value_or(0);
    const auto columnas = std::make_shared<const ColumnasFila>(QStringLiteral("INP"));
    std::vector<Fila> filas;
    std::vector<Trabajador> propios;
    if (!calculados)
        propios = trabajadores(datos, extra, fp);
    filas.reserve(calculados ? calculados->size() : propios.size());
    for (const Trabajador &w : calculados ? *calculados : propios) {
        const Empleado &e = *w.e;
        const nomina::DescuentosPago &d = w.pago.Descuentos;
        const QString rut = e.PER_NUMRUT.trimmed();
        Fila f(columnas);
        f["rut_emple"] = rutEmpresa;
        f["cod_comuna"] = comuna;
        f["dias_trab"] = std::trunc(w.DE);
        f["acti_econo"] = actividad;
        f["per_numrut"] = *numero(rutDigitos(rut));
        f["per_digver"] = rut.right(1);
        f["per_nombres"] = (e.PER_APEPAT.trimmed() + ' ' + e.PER_APEMAT.trimmed() + ' ' + e.PER_NOMBRE.trimmed()).left(40);
        f["per_sexo"] = e.PER_SEXO;
        f["remu_impo"] = w.imponible;
        f["tipo_impo"] = 0.0;
        f["inp_afp"] = 1.0;
        f["cod_ex_caja"] = 0.0;
        f["cod_regimen"] = 0.0;
        f["cod_afp"] = *numero(e.AFP_CODIGO);
        f["ahorro_vol"] = suma(d.Lineas, TipoLinea::AhorroAfp);
        f["depos_conv"] = 0.0;
        f["cot_adi_apv"] = suma(d.Lineas, TipoLinea::CotizacionVoluntariaAfp);
        f["salud"] = esFonasa(e) ? 0.0 : 1.0;
        f["cod_isapre"] = e.ISA_CODIGO.trimmed().isEmpty() ? QVariant() : QVariant(*numero(e.ISA_CODIGO));
        f["cot_ley18566"] = 0.0;
        f["tipo_moneda"] = e.ISA_PESOS != 0 ? 1.0 : e.ISA_VALUF != 0 ? 2.0 : 1.0;
        // A plan in pesos is declared in whole pesos, as the slip charges it (the
        // UF part leaves cents); a plan in UF keeps its decimals.
        f["valor_plan"] = e.ISA_PESOS != 0 ? double((Exacto::deDouble(e.ISA_PESOS) + ufEnPesos(e.ISA_LEY18, m.ValorUF)).redondea())
                          : e.ISA_VALUF != 0 ? sumaExacta(e.ISA_VALUF, e.ISA_LEY18).aDouble()
                                             : 0.0;
        f["caja_inp"] = p.Caja.isEmpty() ? 0.0 : 1.0;
        f["num_car_mat"] = 0.0;
        f["num_car_inv"] = 0.0;
        f["num_car_sim"] = double(e.PER_CARGAS);
        f["tramo_car"] = e.PER_MTOCAR <= m.Sueldo1 ? 3.0 : e.PER_MTOCAR <= m.Sueldo2 ? 2.0
                         : e.PER_MTOCAR <= m.Sueldo3 ? 1.0 : 0.0;
        f["conv_dent_ccaf"] = 0.0;
        f["leasing_ccaf"] = extra.CuotasLeasing.value(rut) + previred::DescuentosCaja(datos, w.pago);
        f["seguros_ccaf"] = 0.0;
        f["prestamos_ccaf"] = std::max(0.0, extra.CuotasCaja.value(rut));
        f["otros_cargos_ccaf"] = 0.0;
        f["cargas_retro"] = w.pago.NoImponibles.CargasRetroactivas;
        f["mutual_inp"] = p.Mutual.isEmpty() ? 0.0 : 1.0;
        f["por_cot_mutual"] = p.V3 > 0 ? sumaExacta(p.V3, p.V4).aDouble() : 0.0;
        for (const char *c : {"cot_desahu", "impo_desahu", "cod_excaja_desahu", "cod_reg_desahu", "bonificacion",
                              "corre_trab", "tasa_rebajada", "tasa_trab_pesado"})
            f[c] = 0.0;
        f["glosa_trab_pesado"] = QString();
        f["seg_desempleo"] = e.TIENE_SEGURO.trimmed() == QLatin1String("S") ? 1.0 : 0.0;
        f["afp_seg_desem"] = *numero(e.AFP_CODIGO);
        f["impo_seg_desem"] = seguro(datos, anterior, w, fp).base;
        f["ini_per_no_trab"] = w.mov.desde;
        f["ter_per_no_trab"] = w.mov.hasta;
        f["causal_per_no_trab"] = *numero(w.mov.codigo);
        filas.push_back(std::move(f));
    }
    return filas;
}

} // namespace

std::vector<Fila> ConstruyeINP(const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                               const previred::DatosDeclaracion &extra, const ParametrosDeclaracion &p,
                               const EmpresaInp &empresa)
{
    return construyeINP(nullptr, datos, anterior, extra, p, empresa);
}

namespace {

// ConstruyeCCAF1 over the workers already computed (`calculados`), or computing
// them when it is null.
std::vector<Fila> construyeCCAF1(const std::vector<Trabajador> *calculados, const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                                 const previred::DatosDeclaracion &extra, const ParametrosDeclaracion &p)
{
    const nomina::ParametrosMes &m = datos.Parametros;
    const QDate fp = nomina::FechaTerminoPeriodo(30, datos.Periodo);
    const auto columnas = std::make_shared<const ColumnasFila>(QStringLiteral("CCAF1"));
    std::vector<Fila> filas;
    std::vector<Trabajador> propios;
    if (!calculados)
        propios = trabajadores(datos, extra, fp);
    filas.reserve(calculados ? calculados->size() : propios.size());
    for (const Trabajador &w : calculados ? *calculados : propios) {
        const Empleado &e = *w.e;
        const nomina::DescuentosPago &d = w.pago.Descuentos;
        const QString rut = e.PER_NUMRUT.trimmed();
        Fila f(columnas);
        f["per_mes"] = double(datos.Periodo.MesNum);
        f["per_numrut"] = QString(rut).remove('-');
        f["per_nombres"] = e.PER_NOMBRE.trimmed();
        f["per_apepat"] = e.PER_APEPAT.trimmed() + ' ' + e.PER_APEMAT.trimmed();
        f["per_sexo"] = e.PER_SEXO;
        f["cod_sucur"] = QStringLiteral("CASMAT");
        f["nom_afp"] = e.AFP_CODIGO.trimmed();
        f["cod_inst_salud"] = e.ISA_CODIGO.trimmed();
        f["numero_fun"] = QString();
        f["codigo_ex_caja"] = QStringLiteral("0000");
        f["cod_reg_imposit"] = QStringLiteral("0");
        f["tramo_fam"] = e.PER_CARGAS > 0 ? tramoLetra(e, m) : QStringLiteral("D");
        f["num_car_sim"] = double(e.PER_CARGAS);
        f["num_car_inv"] = 0.0;
        f["num_car_mat"] = 0.0;
        f["dias_trab"] = std::trunc(w.DE);
        f["cod_movi"] = w.mov.codigo;
        f["fec_desde"] = w.mov.desde;
        f["fec_hasta"] = w.mov.hasta;
        f["rut_pag_subsi"] = QString();
        f["hab_tribut"] = 0.0;
        f["imponible"] = w.imponible;
        f["asig_fam"] = w.pago.NoImponibles.AsignacionFamiliar;
        f["asig_fam_retro"] = w.pago.NoImponibles.CargasRetroactivas;
        f["rein_car_fam"] = 0.0;
        const double salud = saludLegalAraucana(w, p);
        f["cotiza_isapre"] = salud;
        f["por_ley18566"] = QString();
        f["ley_18566"] = 0.0;
        f["cotiza_pactada"] = planEnPesos(e, m.ValorUF);
        // A FONASA worker has no additional health: the column stays empty.
        const double adicional = esFonasa(e) ? 0.0 : std::max(0.0, d.AdicionalIsapre);
        if (!esFonasa(e))
            f["cotiza_adicio"] = adicional;
        f["total_isapre"] = salud + adicional;
        const double ahorro = suma(d.Lineas, TipoLinea::AhorroAfp);
        const SeguroCesantia sc = seguro(datos, anterior, w, fp);
        f["cotiza_afp"] = d.CotizacionAfp;
        f["cot_voluntaria"] = suma(d.Lineas, TipoLinea::CotizacionVoluntariaAfp);
        f["ahorro_vol_afp"] = ahorro;
        // The line's pension total adds the employer's unemployment share the
        // line declares (`aporte_emple`, as Previred declares it): one
        // figure for that share, not a second one taken on
        // `imponible_seg_cesa`, which for a worker on licence is the
        // previous month's pay and, with motive "01", would charge the
        // licence days twice.
        f["tot_prevision"] = ahorro + d.CotizacionAfp + sc.trabajador + sc.empleador;
        for (const char *c : {"afec_impu", "imp_unico", "boni_15386", "impo_desahu", "otros_aportes_inp",
                              "desc_dent_ccaf", "desc_seg_ccaf", "otros_desc_ccaf", "cotiza_apv2", "cotiza_apv3",
                              "cotiza_apv4", "cotiza_apv5", "cot_trab_pesado", "monto_mutual", "monto_inp", "monto_caja"})
            f[c] = 0.0;
        f["presta_ccaf"] = std::max(0.0, extra.CuotasCaja.value(rut));
        f["desc_leas_ccaf"] = extra.CuotasLeasing.value(rut) + previred::DescuentosCaja(datos, w.pago);
        f["cod_inst_apv"] = e.COD_APV.trimmed().isEmpty() ? QStringLiteral("000") : e.COD_APV.trimmed();
        f["cotiza_apv"] = suma(d.Lineas, TipoLinea::Apv);
        f["imponible_seg_cesa"] = sc.base;
        f["aporte_trab"] = sc.trabajador;
        f["aporte_emple"] = sc.empleador;
        for (const char *c : {"cod_inst_apv2", "cod_inst_apv3", "cod_inst_apv4", "cod_inst_apv5"})
            f[c] = QStringLiteral("000");
        for (const char *c : {"por_trab_pesado", "trab_pesado", "cod_cesan_inp", "afp_afil_vol", "rut_trab_ind",
                              "trab_dep", "ape_trab_dep"})
            f[c] = QString();
        f["cod_apvc"] = p.CodApvc;
        f["monto_emp_apvc"] = e.COT_EMP_APVC;
        f["monto_trab_apvc"] = suma(d.Lineas, TipoLinea::Apvc);
        f["contrato_apvc"] = p.ContratoApvc;
        // La Araucana declares the SIS of every worker, whoever pays it.
        f["monto_sis"] = nomina::AporteSis(datos, anterior, e, w.pago, fp);
        filas.push_back(std::move(f));
    }
    return filas;
}

} // namespace

std::vector<Fila> ConstruyeCCAF1(const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                                 const previred::DatosDeclaracion &extra, const ParametrosDeclaracion &p)
{
    return construyeCCAF1(nullptr, datos, anterior, extra, p);
}

namespace {

// ConstruyeCCAFLA over the workers already computed (`calculados`), or computing
// them when it is null.
std::vector<Fila> construyeCCAFLA(const std::vector<Trabajador> *calculados, const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                                  const previred::DatosDeclaracion &extra, const ParametrosDeclaracion &p)
{
    const nomina::ParametrosMes &m = datos.Parametros;
    const QDate fp = nomina::FechaTerminoPeriodo(30, datos.Periodo);
    const double Ks = double(ufEnPesos(m.TopeImponible, m.ValorUF).redondea());
    const auto columnas = std::make_shared<const ColumnasFila>(QStringLiteral("CCAFLA"));
    std::vector<Fila> filas;
    std::vector<Trabajador> propios;
    if (!calculados)
        propios = trabajadores(datos, extra, fp);
    filas.reserve(calculados ? calculados->size() : propios.size());
    for (const Trabajador &w : calculados ? *calculados : propios) {
        const Empleado &e = *w.e;
        const nomina::DescuentosPago &d = w.pago.Descuentos;
        const QString rut = e.PER_NUMRUT.trimmed();
        Fila f(columnas);
        f["caj_mes"] = double(datos.Periodo.MesNum);
        f["caj_rut"] = rut;
        f["caj_nombres"] = e.PER_NOMBRE.trimmed();
        f["caj_apellido"] = e.PER_APEPAT.trimmed() + ' ' + e.PER_APEMAT.trimmed();
        f["caj_sexo"] = e.PER_SEXO;
        f["caj_sucur"] = e.PER_SECCION.trimmed().isEmpty() ? QStringLiteral("CASMAT") : e.PER_SECCION.trimmed();
        f["caj_afp"] = e.AFP_CODIGO.trimmed();
        f["caj_isapre"] = e.ISA_CODIGO.trimmed();
        f["caj_fun"] = 0.0;
        f["caj_codexcaja"] = 0.0;
        f["caj_regpre"] = 0.0;
        f["caj_tramofam"] = e.PER_CARGAS > 0 ? tramoLetra(e, m) : QStringLiteral("0");
        f["caj_carsim"] = double(e.PER_CARGAS);
        f["caj_carinv"] = 0.0;
        f["caj_carmat"] = 0.0;
        f["caj_diastrab"] = std::trunc(w.DE);
        f["caj_movper"] = w.mov.codigo == QLatin1String("0") ? QString() : w.mov.codigo;
        f["caj_fechaini"] = w.mov.desde;
        f["caj_fechater"] = w.mov.hasta;
        f["caj_rutpagsubsi"] = QString();
        f["caj_habtribu"] = 0.0;
        f["caj_impo"] = w.imponible;
        f["caj_famsim"] = w.pago.NoImponibles.AsignacionFamiliar;
        f["caj_famretro"] = w.pago.NoImponibles.CargasRetroactivas;
        f["caj_reinfam"] = 0.0;
        f["caj_cotisapre"] = d.CotizacionSaludLegal;
        f["caj_porley"] = 0.0;
        f["caj_ley18566"] = 0.0;
        f["caj_cotpact_isa"] = planEnPesos(e, m.ValorUF);
        if (!esFonasa(e))
            f["caj_cotadivol"] = std::max(0.0, d.AdicionalIsapre);
        f["caj_cotafp"] = d.CotizacionAfp;
        f["caj_cotvolafp"] = suma(d.Lineas, TipoLinea::CotizacionVoluntariaAfp);
        f["caj_ahorroafp"] = suma(d.Lineas, TipoLinea::AhorroAfp);
        for (const char *c : {"caj_afecimpu", "caj_impunico", "caj_bonifi", "caj_desahu", "caj_otrosinp",
                              "caj_convdentccaf", "caj_seguroccaf", "caj_serleg", "caj_impodesahu", "caj_faminvalida",
                              "caj_fammater", "caj_famsimretro", "caj_faminvaretro"})
            f[c] = 0.0;
        f["caj_credccaf"] = std::max(0.0, extra.CuotasCaja.value(rut));
        f["caj_leassingccaf"] = extra.CuotasLeasing.value(rut) + previred::DescuentosCaja(datos, w.pago);
        f["caj_codusuario"] = QString();
        const SeguroCesantia sc = seguro(datos, anterior, w, fp);
        f["caj_imposegcesan"] = sc.base;
        f["caj_aportrabseg"] = sc.trabajador;
        f["caj_aporemplseg"] = sc.empleador;
        f["caj_tramoretro"] = QStringLiteral("0");
        f["caj_codadmcesan"] = QString();
        f["caj_nacion"] = e.PER_NACION.trimmed().toUpper() == QLatin1String("CHILENA") ? QStringLiteral("S")
                                                                                        : QStringLiteral("N");
        // Los Andes declares the SIS only when the employer pays it.
        double imposis = 0, sis = 0;
        if (e.AFP_SIS != 0 && m.PagaSis) {
            if (w.L > 0) {
                const double P = nomina::ImponibleMesAnterior(datos, anterior, rut, fp);
                imposis = Ks > P ? P : Ks;
            } else {
                imposis = Ks >= w.S ? w.S : Ks;
            }
            sis = nomina::AporteSis(datos, anterior, e, w.pago, fp);
        }
        f["caj_imposis"] = imposis;
        f["caj_sis"] = sis;
        filas.push_back(std::move(f));
    }
    return filas;
}

} // namespace

std::vector<Fila> ConstruyeCCAFLA(const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                                  const previred::DatosDeclaracion &extra, const ParametrosDeclaracion &p)
{
    return construyeCCAFLA(nullptr, datos, anterior, extra, p);
}

namespace {

// How each column of a table is stored, read once for a write.
std::vector<linea_fija::TipoColumna> tiposDe(const ColumnasFila &columnas)
{
    std::vector<linea_fija::TipoColumna> r;
    r.reserve(size_t(columnas.columnas().size()));
    for (const db::Columna &c : columnas.columnas())
        r.push_back(linea_fija::LeeTipoColumna(c.tipo));
    return r;
}

// Binds the row's values from position 0, each as its column stores it.
void enlazaFila(db::Sentencia &q, const std::vector<linea_fija::TipoColumna> &tipos, const Fila &f)
{
    for (size_t i = 0; i < tipos.size(); ++i)
        q.enlaza(int(i), linea_fija::ValorColumna(tipos[i], f.valor(int(i))));
}

QString sentenciaInsercion(const ColumnasFila &columnas)
{
    QStringList nombres, marcas;
    for (const db::Columna &c : columnas.columnas()) {
        nombres << c.nombre;
        marcas << QStringLiteral("?");
    }
    return QStringLiteral("insert into ") + columnas.tabla() + QStringLiteral(" (") + nombres.join(',') +
           QStringLiteral(") values (") + marcas.join(',') + ')';
}

void revisaTabla(const QString &tabla, const Fila &f)
{
    if (f.columnas().tabla().compare(tabla, Qt::CaseInsensitive) != 0)
        throw db::ErrorBaseDatos(QStringLiteral("Líneas de la tabla %1 escritas en %2").arg(f.columnas().tabla(), tabla));
}

} // namespace

void InsertaFilas(const QString &carpetaMes, const QString &tabla, const std::vector<Fila> &filas)
{
    const ColumnasFila columnas(tabla);
    for (const Fila &f : filas)
        revisaTabla(tabla, f);
    if (filas.empty())
        return;
    const std::vector<linea_fija::TipoColumna> tipos = tiposDe(columnas);
    db::Sentencia q(carpetaMes, sentenciaInsercion(columnas));
    for (const Fila &f : filas) {
        enlazaFila(q, tipos, f);
        q.ejecuta();
    }
}

QString ComunaDeLaConstruccion(const QString &carpetaMes, const PideComuna &pideComuna)
{
    if (!estado::ComunaElegida.trimmed().isEmpty())
        return estado::ComunaElegida.trimmed();
    if (db::existeTabla(carpetaMes, QStringLiteral("INP"))) {
        db::Consulta q(carpetaMes, QStringLiteral("select cod_comuna from inp order by per_numrut limit 1"));
        q.abre();
        if (!q.eof()) {
            const QVariant v = q.campo(QStringLiteral("cod_comuna"));
            if (!v.isNull() && !linea_fija::TextoValor(v).trimmed().isEmpty())
                return linea_fija::TextoValor(v).trimmed();
        }
    }
    return pideComuna ? pideComuna().trimmed() : QString();
}

namespace {

// What the three builds read of a month, computed once: the month, the
// month before, the declaration's own data and parameters, and every
// worker's pay. The builds run one after another on the same month (INP,
// then each CCAF), so the month is kept while its sources stay as they were.
struct MesCalculado {
    nomina::DatosMes datos;
    std::optional<nomina::DatosMes> anterior;
    previred::DatosDeclaracion extra;
    ParametrosDeclaracion p;
    std::vector<Trabajador> trabajadores;   // point into `datos`: the object is never moved
    const nomina::DatosMes *ant() const { return anterior ? &*anterior : nullptr; }
};

// The state of what a load reads: the data version of each folder's
// database (any commit, of this program or of another workstation, changes
// it) and the bytes of the folders' configuration files.
struct Huella {
    QMap<QString, qint64> partes;
    bool operator==(const Huella &o) const { return partes == o.partes; }
};

// A folder's database: its data version, and what tells one file or
// connection from another (a restored file starts its versions again).
void anadeBase(Huella &h, const QString &carpeta, qint64 version)
{
    const QString archivo = QDir(carpeta).filePath(QStringLiteral("tablas.sqlite"));
    const QFileInfo f(archivo);
    h.partes.insert(archivo, version);
    h.partes.insert(archivo + QStringLiteral("#conexion"),
                    static_cast<qint64>(reinterpret_cast<quintptr>(db::manejador(db::conexion(carpeta)))));
    h.partes.insert(archivo + QStringLiteral("#tamano"), f.size());
    h.partes.insert(archivo + QStringLiteral("#fecha"), f.lastModified().toMSecsSinceEpoch());
}
void anadeBase(Huella &h, const QString &carpeta) { anadeBase(h, carpeta, db::versionDatos(carpeta)); }

Huella huellaDe(const QStringList &carpetas)
{
    Huella h;
    for (const QString &c : carpetas) {
        const QDir d(c);
        if (c.isEmpty() || !d.exists()) {
            h.partes.insert(c, -1);
            continue;
        }
        if (QFileInfo::exists(d.filePath(QStringLiteral("tablas.sqlite"))))
            anadeBase(h, c);
        for (const QFileInfo &f : d.entryInfoList({QStringLiteral("*.cfg"), QStringLiteral("*.ini")}, QDir::Files)) {
            QFile archivo(f.filePath());
            const QByteArray bytes = archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
            h.partes.insert(f.filePath(), static_cast<qint64>(qHash(bytes)) ^ (bytes.size() << 1));
        }
    }
    return h;
}

struct Compartido {
    QString clave;     // the folders and period
    Huella huella;
    std::shared_ptr<const MesCalculado> mes;
};
Compartido &compartido()
{
    static Compartido c;
    return c;
}
int cargas = 0;

QStringList carpetasLeidas(const nomina::CarpetasMes &c, const previred::MesAnterior &previo)
{
    return {c.Datos, c.Empresa, c.Periodo, c.Mes, previo.carpetas.Periodo, previo.carpetas.Mes};
}

std::shared_ptr<const MesCalculado> cargaMes(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo)
{
    // The month before, for the pay before a licence (not the working month again).
    const previred::MesAnterior previo = previred::CarpetasMesAnterior(carpetas, periodo);
    const QStringList leidas = carpetasLeidas(carpetas, previo);
    const QString clave = leidas.join('|') + '|' + periodo.Ano + periodo.Mes;
    // Taken before reading: a change while reading shows at the next build.
    const Huella h = huellaDe(leidas);
    Compartido &c = compartido();
    if (c.mes && c.clave == clave && c.huella == h)
        return c.mes;
    c = {};
    auto m = std::make_shared<MesCalculado>();
    m->datos = nomina::CargaDatosMes(carpetas, periodo);
    m->extra = previred::CargaDatosDeclaracion(carpetas, periodo);
    m->p = previred::CargaParametrosDeclaracion(carpetas.Mes);
    m->anterior = nomina::CargaDatosMesAnterior(previo.carpetas, previo.periodo);
    m->trabajadores = trabajadores(m->datos, m->extra, nomina::FechaTerminoPeriodo(30, m->datos.Periodo));
    ++cargas;
    c = {clave, h, m};
    return m;
}

// A build's own rewrite of its table is no change to what the builds read:
// when the month's database was as loaded just before the rewrite, the
// kept month stays valid with the version the rewrite left. Anything else
// that changed it in between makes the next build read the month again.
struct EscrituraPropia {
    QString archivo;
    qint64 antes = -2;
    explicit EscrituraPropia(const QString &carpetaMes)
        : archivo(QDir(carpetaMes).filePath(QStringLiteral("tablas.sqlite"))), antes(db::versionDatos(carpetaMes))
    {
    }
    void confirmada(const QString &carpetaMes)
    {
        Compartido &c = compartido();
        const auto it = c.huella.partes.constFind(archivo);
        if (!c.mes || it == c.huella.partes.constEnd())
            return;
        if (*it == antes)
            anadeBase(c.huella, carpetaMes, db::versionDatosSinLeer(carpetaMes));
        else
            c = {};
    }
};

// A RUT by its digits, whatever form a line stored it in ("1.234.567-k",
// "01234567-K", "012345678"): the number before the check digit without
// leading zeros, a hyphen and the check digit in upper case. Empty when the
// text holds no RUT.
QString rutPorDigitos(const QString &texto)
{
    QString limpio;
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            limpio += c;
        else if (c == QLatin1Char('k') || c == QLatin1Char('K'))
            limpio += QLatin1Char('K');
    }
    if (limpio.size() < 2 || limpio.left(limpio.size() - 1).contains(QLatin1Char('K')))
        return {};
    qsizetype desde = 0;
    while (desde < limpio.size() - 1 && limpio.at(desde) == QLatin1Char('0'))
        ++desde;
    if (desde == limpio.size() - 1)
        return {};
    return limpio.mid(desde, limpio.size() - 1 - desde) + QLatin1Char('-') + limpio.back();
}

// A rebuild over the existing table, in one transaction: the first line of
// every built worker is rewritten in place (or appended), further lines of
// those workers (the clerk's own additions) stay, and the lines of workers
// no longer in `personal` go, since the file would otherwise declare pay the
// month no longer holds. Returns who those were, once each, for the clerk.
// With `claveEsRut` the key holds a RUT with its check digit: a line an
// earlier version stored with the RUT in another form is the worker's line
// when its digits are those of exactly one built worker, so it is neither
// dropped as a departed worker nor duplicated.
QStringList recalcula(const QString &carpetaMes, const QString &tabla, const QString &clave,
                      const QStringList &identidad, const std::vector<Fila> &filas, bool claveEsRut)
{
    const ColumnasFila columnas(tabla);
    for (const Fila &f : filas)
        revisaTabla(tabla, f);
    ExigeBaseEscritaSana(carpetaMes);
    db::creaTabla(carpetaMes, tabla, columnas.columnas());
    const std::vector<linea_fija::TipoColumna> tipos = tiposDe(columnas);
    QStringList asignaciones;
    for (const db::Columna &c : columnas.columnas())
        asignaciones << c.nombre + QStringLiteral(" = ?");
    const int iClave = columnas.indice(clave.toLower().toStdString());
    if (iClave < 0)
        throw db::ErrorBaseDatos(QStringLiteral("Campo no encontrado: ") + clave);
    // Keys compared as the table holds them ("01234567-8" cut to its width,
    // a RUT's digits as a number).
    auto claveGuardada = [&](const QVariant &v) {
        return linea_fija::TextoValor(linea_fija::ValorColumna(tipos[size_t(iClave)], v)).trimmed();
    };
    QStringList clavesFilas;
    clavesFilas.reserve(qsizetype(filas.size()));
    QSet<QString> construidas;
    // Built keys by their RUT's digits; empty for digits two built keys
    // share, which then match no other form.
    QHash<QString, QString> porDigitos;
    for (const Fila &f : filas) {
        clavesFilas << claveGuardada(f.valor(iClave));
        construidas.insert(clavesFilas.constLast());
        if (!claveEsRut)
            continue;
        const QString d = rutPorDigitos(clavesFilas.constLast());
        if (d.isEmpty())
            continue;
        const auto it = porDigitos.constFind(d);
        porDigitos.insert(d, it == porDigitos.constEnd() || *it == clavesFilas.constLast() ? clavesFilas.constLast() : QString());
    }

    db::Transaccion t(carpetaMes);
    EscrituraPropia propia(carpetaMes);
    QHash<QString, qlonglong> primera;
    QList<qlonglong> sobran;
    QStringList quitados;
    {
        db::Sentencia q(carpetaMes, QStringLiteral("select rowid, ") + clave + ',' + identidad.join(',') +
                                        QStringLiteral(" from ") + tabla + QStringLiteral(" order by rowid"));
        while (q.siguiente()) {
            const qlonglong fila = q.valor(0).toLongLong();
            QString k = claveGuardada(q.valor(1));
            if (!construidas.contains(k) && claveEsRut) {
                const QString suya = porDigitos.value(rutPorDigitos(linea_fija::TextoValor(q.valor(1))));
                if (!suya.isEmpty())
                    k = suya;
            }
            if (construidas.contains(k)) {
                if (!primera.contains(k))
                    primera.insert(k, fila);
                continue;
            }
            sobran << fila;
            QStringList partes;
            for (int i = 2; i < q.columnas(); ++i) {
                const QString p = linea_fija::TextoValor(q.valor(i)).trimmed();
                if (!p.isEmpty())
                    partes << p;
            }
            const QString quien = partes.isEmpty() ? QStringLiteral("(línea sin RUT)") : partes.join(' ');
            if (!quitados.contains(quien))
                quitados << quien;
        }
    }
    if (!sobran.isEmpty()) {
        db::Sentencia borra(carpetaMes, QStringLiteral("delete from ") + tabla + QStringLiteral(" where rowid = ?"));
        for (qlonglong fila : sobran) {
            borra.enlaza(0, fila);
            borra.ejecuta();
        }
    }
    std::vector<size_t> nuevas;
    {
        db::Sentencia cambia(carpetaMes, QStringLiteral("update ") + tabla + QStringLiteral(" set ") +
                                             asignaciones.join(',') + QStringLiteral(" where rowid = ?"));
        const int iRowid = int(tipos.size());
        for (size_t n = 0; n < filas.size(); ++n) {
            const auto it = primera.constFind(clavesFilas[qsizetype(n)]);
            if (it == primera.constEnd()) {
                nuevas.push_back(n);
                continue;
            }
            enlazaFila(cambia, tipos, filas[n]);
            cambia.enlaza(iRowid, *it);
            cambia.ejecuta();
        }
    }
    if (!nuevas.empty()) {
        db::Sentencia inserta(carpetaMes, sentenciaInsercion(columnas));
        for (size_t n : nuevas) {
            enlazaFila(inserta, tipos, filas[n]);
            inserta.ejecuta();
        }
    }
    t.confirma();
    propia.confirmada(carpetaMes);
    return quitados;
}

} // namespace

bool PreparaINP(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo, const QString &rutEmpresa,
                const QString &actividad, const PideComuna &pideComuna, QStringList *quitados)
{
    const std::shared_ptr<const MesCalculado> m = cargaMes(carpetas, periodo);
    // The company's and workers' codes are checked before the clerk is asked
    // for a commune that would not save the build.
    EmpresaInp empresa{rutEmpresa, actividad, QStringLiteral("0")};
    QStringList faltas = RevisaINP(m->datos, empresa);
    if (!faltas.isEmpty())
        throw nomina::ErrorCalculoPago(QStringLiteral("No se puede preparar la declaración para el INP:\r") +
                                       faltas.join('\r'));
    empresa.Comuna = ComunaDeLaConstruccion(carpetas.Mes, pideComuna);
    if (empresa.Comuna.isEmpty())
        return false;
    const QStringList q = recalcula(carpetas.Mes, QStringLiteral("INP"), QStringLiteral("per_numrut"),
                                    {QStringLiteral("per_numrut"), QStringLiteral("per_digver"),
                                     QStringLiteral("per_nombres")},
                                    construyeINP(&m->trabajadores, m->datos, m->ant(), m->extra, m->p, empresa),
                                    false);
    if (quitados)
        *quitados = q;
    return true;
}

QStringList PreparaCCAF1(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo)
{
    const std::shared_ptr<const MesCalculado> m = cargaMes(carpetas, periodo);
    return recalcula(carpetas.Mes, QStringLiteral("CCAF1"), QStringLiteral("per_numrut"),
                     {QStringLiteral("per_numrut"), QStringLiteral("per_apepat"), QStringLiteral("per_nombres")},
                     construyeCCAF1(&m->trabajadores, m->datos, m->ant(), m->extra, m->p), true);
}

QStringList PreparaCCAFLA(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo)
{
    const std::shared_ptr<const MesCalculado> m = cargaMes(carpetas, periodo);
    return recalcula(carpetas.Mes, QStringLiteral("CCAFLA"), QStringLiteral("caj_rut"),
                     {QStringLiteral("caj_rut"), QStringLiteral("caj_apellido"), QStringLiteral("caj_nombres")},
                     construyeCCAFLA(&m->trabajadores, m->datos, m->ant(), m->extra, m->p), true);
}

int CargasDelMes() { return cargas; }

QString MensajeQuitados(const QStringList &quitados)
{
    if (quitados.isEmpty())
        return {};
    return QStringLiteral("Se quitaron las líneas de estos trabajadores, que ya no están en el personal del mes:\r") +
           quitados.join('\r');
}

} // namespace electronica
