/*
 * Builds a month's Previred declaration as rows of the `previred` table and writes them to the
 * month folder. PreparandoPrevi drives the work in order: it loads the month's payroll data, the
 * per-worker extras from `personal`, `inasiste`, `isapre` and `detprest`, and the company
 * parameters from `fijos`. It then asks through the callback for each missing institution code,
 * reloading everything after each answer, until none is missing or the callback declines. With the
 * previous month's data loaded, ConstruyeLineas turns each paid worker into one main row plus
 * optional movement, second-APV and voluntary-affiliate rows. Each row is a FilaPrevired, a window
 * of QVariants inside a shared block, laid out in the schema's column order so InsertaFilas can
 * bind it by position. UltimaLineaTrabajador and RenumeraLineas work on the stored table
 * afterwards.
 */
#include "declarations/planilla_previred.h"
#include "core/bases_escritas.h"

#include "core/aritmetica_pago.h"
#include "core/cuotas_cierre.h"
#include "core/exacto.h"
#include "core/linea_fija.h"
#include "core/schema.h"
#include "payroll/aportes_empleador.h"
#include "platform/db/consulta.h"
#include "platform/db/sentencia.h"
#include "platform/os/numero_regional.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace previred {

using nomina::Empleado;
using nomina::PagoEmpleado;
using nomina::TipoLinea;

namespace {

double numeroTexto(const QString &t)
{
    bool ok = false;
    const double d = t.trimmed().toDouble(&ok);
    return ok ? d : 0;
}

// Drops the last two characters, so "12345678-9" gives "12345678"; a text of one character or none
// gives an empty string instead of a negative length.
QString rutDigitos(const QString &rut) { return rut.left(std::max<qsizetype>(0, rut.size() - 2)); }

// Adds the Monto of every line of the given type; with no such line the result is 0.
double suma(const std::vector<nomina::LineaPago> &lineas, TipoLinea tipo)
{
    double s = 0;
    for (const nomina::LineaPago &l : lineas)
        if (l.Tipo == tipo)
            s += l.Monto;
    return s;
}

// Values in UF (a cap, an agreed plan) turned into pesos, and rates added,
// as the decimals they are: the one rounding comes after, by each line's rule.
Exacto ufEnPesos(double uf, double valorUF) { return Exacto::deDouble(uf) * Exacto::deDouble(valorUF); }
// Used for pairs of rates (V3+V4, V6+V7, the worker's rate plus 7) so their sum carries no binary
// rounding error before a percentage is taken.
Exacto sumaExacta(double a, double b) { return Exacto::deDouble(a) + Exacto::deDouble(b); }

// The cap of the unemployment insurance in pesos (90 UF when the month has none).
Exacto topeSeguroCesantia(const nomina::ParametrosMes &m)
{
    // For example, 90 UF at a UF value of 36,000 gives exactly 3,240,000 pesos; callers round it
    // afterwards.
    return ufEnPesos(m.TopeSegCesantia == 0 ? 90 : m.TopeSegCesantia, m.ValorUF);
}

// Both checks run on the trimmed text, so " 000 " and a blank code are invalid, while "001" is
// valid.
bool codigoApvValido(const QString &c) { return !c.trimmed().isEmpty() && c.trimmed() != QLatin1String("000"); }

// A stored value read by position as db::Consulta reads it by name: reading
// by name looks the column up among all of the row's columns every time,
// which for `personal` cost more than the whole calculation.
QString texto(const QVariant &v)
{
    // A null value reads as an empty string, as a missing column would.
    if (v.isNull())
        return {};
    // A whole double within MontoEnRango is printed as an integer, so 12345678.0 becomes
    // "12345678" with no decimal part and matches a RUT stored as text. Fractional or out-of-range
    // doubles fall through to toString.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (MontoEnRango(d) && d == std::trunc(d))
            return QString::number(static_cast<long long>(d));
    }
    return v.toString();
}

double numero(const QVariant &v)
{
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : v.toDouble();
}

// Case-insensitive after trimming: "1", "true " and "t" are true; "S", "0", an empty text and null
// are false.
bool logico(const QVariant &v)
{
    const QString t = v.toString().trimmed().toUpper();
    return t == QLatin1String("1") || t == QLatin1String("TRUE") || t == QLatin1String("T");
}

} // namespace

// Returns a default-built ParametrosDeclaracion when `fijos` is absent or has no rows. Only the
// first row is read. A column the table lacks gives 0 for the V values and an empty text for the
// codes, and V values whose text does not parse also give 0.
ParametrosDeclaracion CargaParametrosDeclaracion(const QString &carpetaMes)
{
    ParametrosDeclaracion p;
    if (!db::existeTabla(carpetaMes, QStringLiteral("fijos")))
        return p;
    db::Consulta q(carpetaMes, QStringLiteral("select * from fijos"));
    q.abre();
    if (q.eof())
        return p;
    auto v = [&](const char *c) { return q.tieneCampo(c) ? numeroTexto(q.texto(c)) : 0.0; };
    auto t = [&](const char *c) { return q.tieneCampo(c) ? q.texto(c).trimmed() : QString(); };
    p.V1 = v("V1"); p.V2 = v("V2"); p.V3 = v("V3"); p.V4 = v("V4");
    p.V5 = v("V5"); p.V6 = v("V6"); p.V7 = v("V7");
    p.Caja = t("CAJA");
    p.Mutual = t("MUTUAL");
    p.CajaCodPrevi = t("CAJA_COD_PREVI");
    p.MutualCodPrevi = t("MUTUAL_COD_PREVI");
    p.CodApvc = t("COD_APVC");
    p.ContratoApvc = t("CONTRATO_APVC");
    return p;
}

// Reads four optional tables; each one that is absent is skipped and leaves its maps empty.
// Workers are keyed by their trimmed RUT text, as ConstruyeLineas looks them up.
DatosDeclaracion CargaDatosDeclaracion(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo)
{
    DatosDeclaracion d;
    if (db::existeTabla(carpetas.Mes, QStringLiteral("personal"))) {
        db::Consulta q(carpetas.Mes, QStringLiteral("select * from personal"));
        q.abre();
        // Columns by position, looked up once: older tables may lack some.
        auto i = [&](const char *c) { return q.indiceCampo(QString::fromLatin1(c)); };
        const int rut = i("PER_NUMRUT"), sexo = i("PER_SEXO"), nacion = i("PER_NACION"), joven = i("SUB_TRAB_JOV"),
                  apv = i("CONTRATO_APV"), apv2 = i("CONTRATO_APV2"), conv = i("DEP_CONV_APV"), rutVol = i("RUT_VOL"),
                  paternoVol = i("APEPAT_VOL"), maternoVol = i("APEMAT_VOL"), nombreVol = i("NOMBRE_VOL"),
                  ceseVol = i("CESE_COT_VOL"), casa = i("PER_CASAPART"), empresarial = i("PER_EMPRESARIAL");
        // PER_NUMRUT is the only column whose absence stops the load; every other column is looked
        // up the same way and read through q.valor with whatever index it got.
        if (rut < 0)
            throw db::ErrorBaseDatos(QStringLiteral("Campo PER_NUMRUT no encontrado"));
        auto t = [&](int c) { return texto(q.valor(c)).trimmed(); };
        for (; !q.eof(); q.siguiente()) {
            const QString r = t(rut);
            // For a RUT that appears on several rows, only the first row read is kept.
            if (d.Personal.contains(r))
                continue;
            PersonalDeclaracion p;
            p.PER_SEXO = t(sexo);
            p.PER_NACION = t(nacion);
            p.SUB_TRAB_JOV = t(joven);
            p.CONTRATO_APV = t(apv);
            p.CONTRATO_APV2 = t(apv2);
            p.DEP_CONV_APV = numero(q.valor(conv));
            p.RUT_VOL = t(rutVol);
            p.APEPAT_VOL = t(paternoVol);
            p.APEMAT_VOL = t(maternoVol);
            p.NOMBRE_VOL = t(nombreVol);
            p.CESE_COT_VOL = t(ceseVol);
            p.PER_CASAPART = logico(q.valor(casa));
            p.PER_EMPRESARIAL = logico(q.valor(empresarial));
            d.Personal.insert(r, p);
        }
    }
    // Only rows with INA_TIPO 'I' are read. Each is appended to its RUT's list in query order,
    // with no filtering by month here.
    if (db::existeTabla(carpetas.Mes, QStringLiteral("inasiste"))) {
        db::Consulta q(carpetas.Mes, QStringLiteral("select PER_NUMRUT, INA_FECDES, INA_CANDIA, INA_MOTIVO "
                                                    "from inasiste where INA_TIPO = 'I'"));
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            // The columns in the order selected.
            const QVariant desde = q.valor(1);
            // A date column read as text is cut to its first ten characters, so a value like
            // "yyyy-MM-dd hh:mm" still parses. A text that is not ISO gives an invalid QDate.
            const QDate fecha = desde.typeId() == QMetaType::QDate ? desde.toDate()
                                                                   : QDate::fromString(desde.toString().left(10), Qt::ISODate);
            d.Ausencias[texto(q.valor(0)).trimmed()].push_back({fecha, numero(q.valor(2)), texto(q.valor(3))});
        }
    }
    // Read from the shared Datos folder, not the month. The first row for an ISA_CODIGO wins, and
    // its Previred code and name are stored under the same trimmed key.
    if (db::existeTabla(carpetas.Datos, QStringLiteral("isapre"))) {
        db::Consulta q(carpetas.Datos, QStringLiteral("select ISA_CODIGO, ISA_NOMBRE, COD_PREVIRED from isapre"));
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            const QString c = q.texto(QStringLiteral("ISA_CODIGO")).trimmed();
            if (d.CodigosIsapre.contains(c))
                continue;
            d.CodigosIsapre.insert(c, q.texto(QStringLiteral("COD_PREVIRED")).trimmed());
            d.NombresIsapre.insert(c, q.texto(QStringLiteral("ISA_NOMBRE")).trimmed());
        }
    }
    if (db::existeTabla(carpetas.Periodo, QStringLiteral("detprest"))) {
        // An instalment a settlement took (its mark says so) is no pay's of
        // the month (a worker hired again under his RUT): the slip does not
        // deduct it and the fund is not told of it.
        const QString mesAno = periodo.Mes + '/' + periodo.Ano;
        // Computed once before the loop and passed to every TomaLeida call.
        const QHash<qlonglong, QString> sinMarca = TomasSinMarca(carpetas.Periodo, QStringLiteral("main"));
        db::Consulta q(carpetas.Periodo, QStringLiteral("select DET_NUMRUT, DET_MONTO, PRE_CAJA, PRE_LEASSING, DET_NUMERO, "
                                                        "DET_CUOTA, DET_TOMA, DET_PAGADO, rowid from detprest where DET_FECHA = :v_fec"));
        q.param(QStringLiteral(":v_fec"), mesAno);
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            // The columns in the order selected.
            const QString rut = texto(q.valor(0)).trimmed();
            if (TomadaPorFiniquito(TomaLeida(texto(q.valor(6)), texto(q.valor(7)).trimmed() == QLatin1String("SI"),
                                             q.valor(8).toLongLong(), sinMarca)))
                continue;
            // Whole pesos, as the slip deducts each instalment.
            const double monto = std::trunc(numero(q.valor(1)));
            // The two flags are independent: a row marked "S" in both columns adds its amount to
            // both the CCAF and the leasing totals. Totals accumulate per RUT across instalments.
            if (texto(q.valor(2)).trimmed() == QLatin1String("S"))
                d.CuotasCaja[rut] += monto;
            if (texto(q.valor(3)).trimmed() == QLatin1String("S"))
                d.CuotasLeasing[rut] += monto;
        }
    }
    return d;
}

// Lists each missing code once: AFP and insurer codes in the order employees appear, then the
// CCAF, then the mutual. An AFP code absent from datos.Afps, or an insurer code absent from the
// isapre table, is not reported.
QList<CodigoFaltante> CodigosFaltantes(const nomina::DatosMes &datos, const DatosDeclaracion &extra,
                                       const ParametrosDeclaracion &p)
{
    QList<CodigoFaltante> r;
    // Keys carry an "A" or "I" prefix, so an AFP and an insurer that share the same code text are
    // tracked separately.
    QSet<QString> vistos;
    // The master stores "0" for a code left empty. A fund's "00" is a code
    // (the worker is outside the pension funds); an insurer's is not.
    auto sinCodigoAfp = [](const QString &c) { return c.trimmed().isEmpty() || c.trimmed() == QLatin1String("0"); };
    auto sinCodigoIsapre = [](const QString &c) {
        return c.trimmed().isEmpty() || c.trimmed() == QLatin1String("0") || c.trimmed() == QLatin1String("00");
    };
    // Only the workers the file will hold: one the month does not pay is not asked about.
    const QDate fp = nomina::FechaTerminoPeriodo(30, datos.Periodo);
    for (const Empleado &e : datos.Empleados) {
        if (!nomina::PagaEnElMes(e, fp))
            continue;
        const auto a = datos.Afps.constFind(e.AFP_CODIGO);
        if (a != datos.Afps.constEnd() && sinCodigoAfp(a->COD_PREVIRED) && !vistos.contains("A" + e.AFP_CODIGO)) {
            vistos.insert("A" + e.AFP_CODIGO);
            r.append({CodigoFaltante::Afp, e.AFP_CODIGO, a->AFP_NOMBRE.trimmed()});
        }
        const auto i = extra.CodigosIsapre.constFind(e.ISA_CODIGO.trimmed());
        if (i != extra.CodigosIsapre.constEnd() && sinCodigoIsapre(*i) && !vistos.contains("I" + e.ISA_CODIGO)) {
            vistos.insert("I" + e.ISA_CODIGO);
            r.append({CodigoFaltante::Isapre, e.ISA_CODIGO, extra.NombresIsapre.value(e.ISA_CODIGO.trimmed())});
        }
    }
    // The CCAF and mutual checks need only a non-empty employee list; they do not look at whether
    // anyone is paid this month.
    if (!datos.Empleados.empty() && !p.Caja.isEmpty() && p.CajaCodPrevi.isEmpty())
        r.append({CodigoFaltante::Caja, {}, p.Caja});
    if (!datos.Empleados.empty() && !p.Mutual.isEmpty() && p.MutualCodPrevi.isEmpty())
        r.append({CodigoFaltante::Mutual, {}, p.Mutual});
    return r;
}

// "\r" splits the message into two lines for display. A kind outside the four cases gives an empty
// text.
QString MensajeCodigoFaltante(const CodigoFaltante &c)
{
    switch (c.tipo) {
    case CodigoFaltante::Afp:
        return QStringLiteral("Señor usuario, debe ingresar el código de Previred para esta AFP: ") + c.nombre +
               QStringLiteral("\rantes de continuar con esta operación");
    case CodigoFaltante::Isapre:
        return QStringLiteral("Señor usuario, debe ingresar el código de Previred para esta Isapre: ") + c.nombre +
               QStringLiteral("\rantes de continuar con esta operación");
    case CodigoFaltante::Caja:
        return QStringLiteral("Señor usuario debe ingresar el código de PreviRed para la CCAF");
    case CodigoFaltante::Mutual:
        return QStringLiteral("Señor usuario debe ingresar el código de PreviRed para la Mutual de Seguridad");
    }
    return {};
}

// Month 1 of year N maps to month 12 of year N−1; any other month maps to the month before in the
// same year. The Datos and Empresa folders are shared with the current month.
MesAnterior CarpetasMesAnterior(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo)
{
    MesAnterior r;
    r.periodo = periodo.MesNum <= 1 ? RPeriodo::de(periodo.AnoNum - 1, 12) : RPeriodo::de(periodo.AnoNum, periodo.MesNum - 1);
    r.carpetas.Datos = carpetas.Datos;
    r.carpetas.Empresa = carpetas.Empresa;
    // The company's year and month folders, as every month is kept.
    r.carpetas.Periodo = carpetas.Empresa + QStringLiteral("/Periodo") + r.periodo.Ano;
    r.carpetas.Mes = r.carpetas.Periodo + QStringLiteral("/Mes") + r.periodo.Mes;
    return r;
}

// Gives a non-zero share only when the company has a CCAF, the worker's health code is exactly
// "00", and V2 is 0. In every other case the FONASA line keeps the whole legal health deduction.
double ParteCajaSaludFonasa(const ParametrosDeclaracion &p, const Empleado &e, bool hayCaja, double imponibleTopado)
{
    if (!hayCaja || e.ISA_CODIGO.trimmed() != QLatin1String("00") || p.V2 != 0)
        return 0;
    return nomina::ParteCajaSalud(e, p.V5, imponibleTopado);
}

// Counts only movement-discount lines whose movement type starts with 'D' and is flagged for the
// CCAF with "S". A code that datos.Tipo does not know gives null and is skipped.
double DescuentosCaja(const nomina::DatosMes &datos, const PagoEmpleado &pago)
{
    double r = 0;
    for (const nomina::LineaPago &l : pago.Descuentos.Lineas) {
        if (l.Tipo != TipoLinea::MovimientoDescuento)
            continue;
        const nomina::TipoMovimiento *t = datos.Tipo(l.CodigoMovimiento);
        if (t && t->MOV_TIPO.trimmed().startsWith('D') && t->MOV_CAJA.trimmed() == QLatin1String("S"))
            r += l.Monto;
    }
    return r;
}

// Accident and mutual contributions are taken over min(imponible, cap) as an exact value; with an
// imponible of 1,000,000 and a cap of 2,500,000 the base is 1,000,000. An empresarial worker gets
// neither contribution, and any contribution whose condition fails keeps the AportesEmpleador
// default.
AportesEmpleador CalculaAportesEmpleador(const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                                         const Empleado &e, const PagoEmpleado &pago,
                                         const ParametrosDeclaracion &p, bool empresarial, const QDate &fechaPeriodo)
{
    const nomina::ParametrosMes &m = datos.Parametros;
    AportesEmpleador a;
    const double S = pago.TotalImponible;
    const Exacto T = nomina::TopeImponibleDelPago(datos, pago);
    const Exacto minST = std::min(Exacto::deDouble(S), T);
    a.Sis = nomina::SisEmpleador(datos, anterior, e, pago, fechaPeriodo);
    // The work-accident contribution also requires V3 to be non-zero; V4 alone never produces it.
    if (p.V3 != 0 && !empresarial)
        a.AccidenteTrabajo = static_cast<double>(PorcentajeDe(sumaExacta(p.V3, p.V4), minST).redondea());
    if (!empresarial)
        a.Mutual = static_cast<double>(PorcentajeDe(sumaExacta(p.V6, p.V7), minST).redondea());
    if (e.TIENE_SEGURO == QLatin1String("S"))
        a.SeguroCesantia = nomina::AporteSeguroEmpleador(datos, anterior, e, S, fechaPeriodo);
    return a;
}

// Picks the base in three cases. With licence days in the month, it uses the previous month's
// imponible P, capped by the rounded insurance cap. Otherwise it uses the rounded imponible,
// capped the same way. When the base and the cap are equal, the cap branch is taken.
IndemnizacionSustitutiva CalculaIndemnizacionSustitutiva(const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                                                         const Empleado &e, const PagoEmpleado &pago,
                                                         const QDate &fechaPeriodo)
{
    const nomina::ParametrosMes &m = datos.Parametros;
    const Exacto TSC = topeSeguroCesantia(m);
    const double RTSC = static_cast<double>(TSC.redondea());
    const double S = pago.TotalImponible;
    const double RS = static_cast<double>(Redondea(S));
    IndemnizacionSustitutiva r;
    if (pago.Imponibles.DiasLicencia > 0) {
        const double P = nomina::ImponibleMesAnterior(datos, anterior, e.PER_NUMRUT, fechaPeriodo);
        // With the cap rounding to 3,240,000 and P at 800,000, the rent is P rounded and the
        // contribution is taken on P. With P at 3,500,000, both use the cap instead.
        if (RTSC > P) {
            r.Renta = static_cast<double>(Redondea(P));
            r.Aporte = static_cast<double>(PorcentajeExacto(m.CotCasaPart, P));
        } else {
            r.Renta = RTSC;
            r.Aporte = static_cast<double>(PorcentajeDe(Exacto::deDouble(m.CotCasaPart), TSC).redondea());
        }
    } else if (RS < RTSC) {
        r.Renta = RS;
        r.Aporte = static_cast<double>(PorcentajeExacto(m.CotCasaPart, S));
    } else {
        r.Renta = RTSC;
        r.Aporte = static_cast<double>(PorcentajeDe(Exacto::deDouble(m.CotCasaPart), TSC).redondea());
    }
    return r;
}

namespace {

// A movement code with its first and last day. Hiring and leaving use the same day for both.
struct Movimiento {
    QString codigo;
    QDate desde, hasta;
};

QString textoFecha(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// `CodMovimiento`: the list of the month's movements and the code the main
// line and the allowance proration take.
QString codMovimiento(const Empleado &e, const std::vector<AusenciaFechada> *ausencias, const RPeriodo &periodo,
                      std::vector<Movimiento> &lista)
{
    // Codes by case: a hire in the month gives "01" when CONTRATO_FIJO is "N", otherwise "07". A
    // leave gives "02". Absences whose motive starts with L, F or P give "03", "11" and "04", and
    // other motives are ignored. Entries are listed as hire, leave, then absences in their stored
    // order.
    lista.clear();
    QString codigo = QStringLiteral("0");
    auto enMes = [&](const QDate &d) { return d.isValid() && d.year() == periodo.AnoNum && d.month() == periodo.MesNum; };
    if (enMes(e.PER_FECING)) {
        codigo = e.CONTRATO_FIJO == QLatin1String("N") ? QStringLiteral("01") : QStringLiteral("07");
        lista.push_back({codigo, e.PER_FECING, e.PER_FECING});
    }
    if (enMes(e.PER_FECRET)) {
        codigo = QStringLiteral("02");
        lista.push_back({codigo, e.PER_FECRET, e.PER_FECRET});
    }
    bool licencia = false;
    if (ausencias) {
        for (const AusenciaFechada &a : *ausencias) {
            const QString m = a.INA_MOTIVO.trimmed().toUpper();
            QString c;
            if (m.startsWith('L')) {
                c = QStringLiteral("03");
                // Any licence makes "03" the returned code, even when a later entry was pushed.
                // Without one, the last pushed code is returned, or "0" when nothing was pushed.
                licencia = true;
            } else if (m.startsWith('F')) {
                c = QStringLiteral("11");
            } else if (m.startsWith('P')) {
                c = QStringLiteral("04");
            } else {
                continue;
            }
            codigo = c;
            // An absence of INA_CANDIA days starting on day 10 ends on day 10 + n − 1; for
            // example, 5 days span days 10 to 14. A fractional day count is truncated by the cast.
            lista.push_back({c, a.INA_FECDES, a.INA_FECDES.addDays(static_cast<qint64>(a.INA_CANDIA) - 1)});
        }
    }
    return licencia ? QStringLiteral("03") : codigo;
}

// Per-worker values shared by the main row and its additional rows in ConstruyeLineas.
struct Trabajador {
    const Empleado *e = nullptr;
    const PersonalDeclaracion *x = nullptr;
    PagoEmpleado pago;
    // S is the imponible and T its cap, each with a rounded counterpart (RS, RT). minRS is the
    // smaller of the rounded pair; minS is the exact minimum of S and T.
    double S = 0, RS = 0, T = 0, RT = 0, minRS = 0, minS = 0;
    // Worked days, licence days, absence days, and DE = DT − DL − DI; for example, 30 − 5 − 2
    // gives 23.
    double DT = 0, DL = 0, DI = 0, DE = 0;
    // PA is the fund's Previred code as a number, with 0 meaning no fund. PI is the insurer's
    // code, 7 when the insurer is not found. H is the worker's health rate, 7 when unset.
    double PA = 0, PI = 7, H = 7;
    double afpCotiza = 0;     // the worker's own rate, 0 when empty
    bool sinCotizacion = false;
    QString tramo;
    QString regimen;
    int tipoTrab = 0;
};

// Fills the columns that the main row and every additional row share: identity, period, family
// bracket, cost centre and collective APV, plus a fixed set of columns always zero or empty.
// Callers then overwrite what differs.
void identidad(FilaPrevired &f, const Trabajador &w, const RPeriodo &periodo, const ParametrosDeclaracion &p)
{
    const Empleado &e = *w.e;
    const QString rut = e.PER_NUMRUT.trimmed();
    // Stored as a number built from the RUT minus its last two characters. The last character
    // alone goes to per_digver.
    f[QStringLiteral("per_numrut")] = numeroTexto(rutDigitos(rut));
    f[QStringLiteral("per_digver")] = rut.right(1);
    f[QStringLiteral("per_apepat")] = e.PER_APEPAT.trimmed();
    f[QStringLiteral("per_apemat")] = e.PER_APEMAT.trimmed();
    f[QStringLiteral("per_nombres")] = e.PER_NOMBRE.trimmed();
    f[QStringLiteral("per_sexo")] = w.x->PER_SEXO;
    f[QStringLiteral("per_tipopago")] = 1.0;
    // Mes and Ano are concatenated as text, so their zero padding comes from RPeriodo.
    f[QStringLiteral("peridesde")] = periodo.Mes + periodo.Ano;
    f[QStringLiteral("perihasta")] = periodo.Mes + periodo.Ano;
    f[QStringLiteral("tipo_trab")] = double(w.tipoTrab);
    f[QStringLiteral("tramo_fam")] = w.tramo;
    f[QStringLiteral("centro_costo")] = e.PER_SECCION.trimmed();
    const bool apvc = e.COT_TRAB_APVC > 0;
    // Without a worker APVC amount, the institution is written as "000" and the contract is left
    // empty.
    f[QStringLiteral("inst_apvc")] = apvc ? p.CodApvc : QStringLiteral("000");
    f[QStringLiteral("num_contra_apvc")] = apvc ? p.ContratoApvc : QString();
    // Only the exact uppercase text "CHILENA" gives "0"; any other nationality, including an empty
    // one, gives "1".
    f[QStringLiteral("nacion")] = w.x->PER_NACION.toUpper() == QLatin1String("CHILENA") ? QStringLiteral("0") : QStringLiteral("1");
    f[QStringLiteral("forma_pago_apvi")] = QStringLiteral("1");
    f[QStringLiteral("forma_pago_apvc")] = QStringLiteral("1");
    for (const QString &c : {QStringLiteral("num_car_mat"), QStringLiteral("num_car_inv"),
                              QStringLiteral("rein_car_fam"), QStringLiteral("num_peri_sust"),
                              QStringLiteral("por_trab_pesado"), QStringLiteral("cot_trab_pesado"),
                              QStringLiteral("impo_desahu"), QStringLiteral("cod_excaja_desahu"),
                              QStringLiteral("tasa_desahu"), QStringLiteral("cotiza_desahu"),
                              QStringLiteral("ley_15386"), QStringLiteral("numero_fun"),
                              QStringLiteral("desc_dent_ccaf"), QStringLiteral("desc_seg_ccaf"),
                              QStringLiteral("otros_desc_ccaf"), QStringLiteral("sucur_pago_mut"),
                              QStringLiteral("bonos_gob"), QStringLiteral("otros_desc_ccaf1"),
                              QStringLiteral("otros_desc_ccaf2"), QStringLiteral("bono_gob_ccaf")})
        f[c] = 0.0;
    f[QStringLiteral("rut_pag_subsi")] = QStringLiteral("0");
    f[QStringLiteral("peri_desde_sust")] = QString();
    f[QStringLiteral("peri_hasta_sust")] = QString();
    f[QStringLiteral("trab_pesado")] = QString();
    f[QStringLiteral("dv_pag_subsi")] = QString();
}

// One shared empty record for workers with no `personal` row, so w.x is never null.
PersonalDeclaracion sinDatos;

} // namespace

// Produces the rows in RUT text order. Each paid worker gets a main row numbered by contador,
// followed by its movement, second-APV and voluntary rows. Every amount is taken from
// nomina::CalculaPago for that worker, so the declaration matches the pay slip.
std::vector<FilaPrevired> ConstruyeLineas(const nomina::DatosMes &datos, const nomina::DatosMes *anterior,
                                          const DatosDeclaracion &extra, const ParametrosDeclaracion &p)
{
    const nomina::ParametrosMes &m = datos.Parametros;
    const RPeriodo &periodo = datos.Periodo;
    const QDate fp = nomina::FechaTerminoPeriodo(30, periodo);
    const double UF = m.ValorUF;
    const bool hayCaja = !p.Caja.isEmpty();
    const bool hayMutual = !p.Mutual.isEmpty();
    const double codCaja = numeroTexto(p.CajaCodPrevi);
    const double codMutual = numeroTexto(p.MutualCodPrevi);

    // The table is keyed by the RUT's digits: two employees sharing them
    // would overwrite each other's lines.
    QHash<QString, const Empleado *> porDigitos;
    for (const Empleado &e : datos.Empleados) {
        const QString rut = e.PER_NUMRUT.trimmed();
        // "12345678-9" becomes the number 12345678, then "12345678" with fixed format and no
        // exponent. Two RUTs differing only in their last characters therefore collide.
        const QString dig = QString::number(numeroTexto(rutDigitos(rut)), 'f', 0);
        const auto it = porDigitos.constFind(dig);
        // The same full RUT appearing twice is allowed here; only a different full RUT with the
        // same digits stops the build.
        if (it != porDigitos.constEnd() && (*it)->PER_NUMRUT.trimmed() != rut)
            throw nomina::ErrorCalculoPago(
                QStringLiteral("Los trabajadores %1 y %2 tienen el mismo RUT sin dígito verificador; corrija uno de "
                               "ellos antes de preparar la declaración.")
                    .arg((*it)->Identificacion(), e.Identificacion()));
        porDigitos.insert(dig, &e);
    }

    // Worker query order: by RUT text.
    std::vector<const Empleado *> orden;
    QSet<QString> vistos;
    // Keeps one entry per trimmed RUT, the first in datos.Empleados.
    for (const Empleado &e : datos.Empleados)
        if (!vistos.contains(e.PER_NUMRUT.trimmed())) {
            vistos.insert(e.PER_NUMRUT.trimmed());
            orden.push_back(&e);
        }
    // The sort is on text, not number, so "9876543-2" sorts after "12345678-9". stable_sort keeps
    // equal RUTs in their prior order.
    std::stable_sort(orden.begin(), orden.end(),
                     [](const Empleado *a, const Empleado *b) { return a->PER_NUMRUT.trimmed() < b->PER_NUMRUT.trimmed(); });

    std::vector<FilaPrevired> filas;
    // Room for one and a half rows per worker, to cover additional rows without regrowth.
    filas.reserve(orden.size() + orden.size() / 2);
    // Rows are handed out of blocks of 32 (some 120 KB, below the size
    // malloc maps afresh each time), a few allocations instead of one a row.
    const qsizetype columnas = FilaPrevired::Columnas().size();
    std::shared_ptr<QVariant[]> bloque;
    qsizetype usadas = 0;
    // Each row views columnas values at offset columnas × usadas inside the current block and
    // holds a share of it. A block is freed only once every row pointing into it is gone, and a
    // fresh block starts after 32 rows.
    auto nuevaFila = [&]() {
        constexpr qsizetype Filas = 32;
        if (!bloque || usadas == Filas) {
            bloque = std::make_shared<QVariant[]>(size_t(Filas * columnas));
            usadas = 0;
        }
        return FilaPrevired(bloque, columnas * usadas++);
    };
    std::vector<Movimiento> lista;
    int contador = 0;
    for (const Empleado *pe : orden) {
        const Empleado &e = *pe;
        // The pay calculation's rule: a worker the month does not pay is not declared.
        if (!nomina::PagaEnElMes(e, fp))
            continue;
        const QString rut = e.PER_NUMRUT.trimmed();
        Trabajador w;
        w.e = &e;
        const auto px = extra.Personal.constFind(rut);
        // Falls back to sinDatos, so every w.x field read below exists and is empty or false.
        w.x = px != extra.Personal.constEnd() ? &*px : &sinDatos;
        w.pago = nomina::CalculaPago(datos, e, fp);
        const PagoEmpleado &pago = w.pago;
        const nomina::DescuentosPago &d = pago.Descuentos;
        w.S = pago.TotalImponible;
        w.RS = static_cast<double>(Redondea(w.S));
        const Exacto T = nomina::TopeImponibleDelPago(datos, pago);
        w.T = T.aDouble();
        w.RT = static_cast<double>(T.redondea());
        w.minRS = std::min(w.RS, w.RT);
        w.minS = std::min(Exacto::deDouble(w.S), T).aDouble();
        w.DT = CalculaDiasTrabajados(fp, e.PER_FECING, e.PER_FECRET);
        w.DL = pago.Imponibles.DiasLicencia;
        w.DI = pago.Imponibles.DiasInasistencia;
        // Drives dias_trab (truncated) and the base of the unemployment insurance.
        w.DE = w.DT - w.DL - w.DI;
        const auto afp = datos.Afps.constFind(e.AFP_CODIGO);
        w.PA = afp != datos.Afps.constEnd() ? numeroTexto(afp->COD_PREVIRED) : 0;
        const QString isa = e.ISA_CODIGO.trimmed();
        const auto pi = extra.CodigosIsapre.constFind(isa);
        // 7 is both the default code and the value the isapre columns test to decide that there is
        // no insurer base.
        w.PI = pi != extra.CodigosIsapre.constEnd() ? numeroTexto(*pi) : 7;
        w.H = e.PER_COTIZASALUD ? *e.PER_COTIZASALUD : 7;
        // An empty own rate means the fund's rate; only an explicit 0 marks
        // a worker who does not contribute.
        w.sinCotizacion = e.AFP_COTIZA && *e.AFP_COTIZA == 0;
        w.afpCotiza = e.AFP_COTIZA ? *e.AFP_COTIZA : 0;
        w.regimen = w.PA == 0 ? QStringLiteral("INP") : QStringLiteral("AFP");
        // tipo_trab is 2 for an explicit 0 rate. It is 0 when the rate is empty, when there is no
        // fund, or when the rate equals the fund's rate. Any other own rate gives 1.
        if (w.sinCotizacion)
            w.tipoTrab = 2;
        else if (!e.AFP_COTIZA || w.PA == 0 || (afp != datos.Afps.constEnd() && *e.AFP_COTIZA == afp->AFP_COTIZA))
            w.tipoTrab = 0;
        else
            w.tipoTrab = 1;
        // With cargas, PER_MTOCAR at or below Sueldo1 gives A, at or below Sueldo2 gives B, at or
        // below Sueldo3 gives C, and anything higher gives D. Without cargas the bracket is D.
        if (e.PER_CARGAS > 0)
            w.tramo = e.PER_MTOCAR <= m.Sueldo1 ? QStringLiteral("A")
                      : e.PER_MTOCAR <= m.Sueldo2 ? QStringLiteral("B")
                      : e.PER_MTOCAR <= m.Sueldo3 ? QStringLiteral("C") : QStringLiteral("D");
        else
            w.tramo = QStringLiteral("D");

        const auto aus = extra.Ausencias.constFind(rut);
        // lista is refilled for each worker and then read by both the main row and the movement
        // rows below.
        const QString codigo = codMovimiento(e, aus != extra.Ausencias.constEnd() ? &*aus : nullptr, periodo, lista);
        Q_UNUSED(codigo);
        ++contador;

        FilaPrevired f = nuevaFila();
        identidad(f, w, periodo, p);
        f[QStringLiteral("numlinea")] = contador;
        f[QStringLiteral("reg_previ")] = w.sinCotizacion ? QStringLiteral("SIP") : w.regimen;
        f[QStringLiteral("dias_trab")] = std::trunc(w.DE);
        f[QStringLiteral("tipo_linea")] = QStringLiteral("00");
        f[QStringLiteral("linea")] = QStringLiteral("1");
        // With fewer than two movements, the main row takes the returned code and the only
        // movement's dates, or empty dates. With two or more, it takes the first movement, and
        // each later one becomes its own additional row.
        if (lista.size() < 2) {
            f[QStringLiteral("cod_movi")] = numeroTexto(codigo);
            f[QStringLiteral("fec_desde")] = lista.empty() ? QString() : textoFecha(lista.back().desde);
            f[QStringLiteral("fec_hasta")] = lista.empty() ? QString() : textoFecha(lista.back().hasta);
        } else {
            f[QStringLiteral("cod_movi")] = numeroTexto(lista.front().codigo);
            f[QStringLiteral("fec_desde")] = textoFecha(lista.front().desde);
            f[QStringLiteral("fec_hasta")] = textoFecha(lista.front().hasta);
        }
        f[QStringLiteral("num_car_sim")] = double(e.PER_CARGAS);
        const double asigFam = pago.NoImponibles.AsignacionFamiliar;
        const double retro = pago.NoImponibles.CargasRetroactivas;
        f[QStringLiteral("asig_fam")] = asigFam;
        f[QStringLiteral("asig_fam_retro")] = hayCaja ? retro : 0.0;
        f[QStringLiteral("sub_trab_jov")] = w.x->SUB_TRAB_JOV.isEmpty() ? QStringLiteral("N") : w.x->SUB_TRAB_JOV;
        f[QStringLiteral("ahorro_vol_afp")] = suma(d.Lineas, TipoLinea::AhorroAfp);
        // Starts as the fund code, or 0 for a worker with a 0 rate. It becomes 8 further down for
        // an INP worker with unemployment insurance.
        double nomAfp = w.sinCotizacion ? 0 : w.PA;

        // 8. Pension: the slip's deduction.
        f[QStringLiteral("impo_afp")] = (w.PA == 0 || w.sinCotizacion) ? 0.0 : w.minRS;
        f[QStringLiteral("cotiza_afp")] = w.PA == 0 ? 0.0 : d.CotizacionAfp;
        // 9, 14, 17, 18: the employer's part.
        const AportesEmpleador ap = CalculaAportesEmpleador(datos, anterior, e, pago, p, w.x->PER_EMPRESARIAL, fp);
        f[QStringLiteral("aporte_sis")] = ap.Sis;
        // 10. Household worker.
        if (w.x->PER_CASAPART) {
            const IndemnizacionSustitutiva is = CalculaIndemnizacionSustitutiva(datos, anterior, e, pago, fp);
            f[QStringLiteral("renta_sust_afp")] = is.Renta;
            f[QStringLiteral("tasa_pac_sust")] = m.CotCasaPart;
            f[QStringLiteral("aporte_indem_sust")] = is.Aporte;
        } else {
            f[QStringLiteral("renta_sust_afp")] = 0.0;
            f[QStringLiteral("tasa_pac_sust")] = 0.0;
            f[QStringLiteral("aporte_indem_sust")] = 0.0;
        }
        // 11. APV: the slip's deductions.
        f[QStringLiteral("inst_apvi")] = e.COD_APV.trimmed();
        f[QStringLiteral("num_contra_apvi")] = w.x->CONTRATO_APV;
        f[QStringLiteral("cotiza_apvi")] = suma(d.Lineas, TipoLinea::Apv);
        f[QStringLiteral("cot_dep_conv")] = w.x->DEP_CONV_APV;
        f[QStringLiteral("cotiza_apvc")] = suma(d.Lineas, TipoLinea::Apvc);
        f[QStringLiteral("cot_emp_apvc")] = e.COT_EMP_APVC;
        // 12. Old regime.
        double rentaFonasa = 0;
        // Regime INP (PA 0) puts the pension deduction under the old regime. The ex-caja code
        // depends on whether the worker's rate is below 20, and for FONASA "00" the rate written
        // is the worker's rate plus 7.
        if (w.PA == 0) {
            rentaFonasa = w.minRS;
            f[QStringLiteral("cotiza_inp")] = d.CotizacionAfp;
            f[QStringLiteral("codigo_ex_caja")] = w.afpCotiza < 20 ? 901.0 : 101.0;
            f[QStringLiteral("tasa_ex_caja")] = isa == QLatin1String("00") ? sumaExacta(w.afpCotiza, 7).aDouble() : w.afpCotiza;
        } else {
            f[QStringLiteral("cotiza_inp")] = 0.0;
            f[QStringLiteral("codigo_ex_caja")] = 0.0;
            f[QStringLiteral("tasa_ex_caja")] = 0.0;
        }
        // 13. FONASA; the CCAF's share of the legal health comes off it, so
        // that both add up to the slip's deduction.
        const double salud = d.CotizacionSaludLegal;
        const double parteCaja = ParteCajaSaludFonasa(p, e, hayCaja, w.minS);
        // Family allowance plus retroactive cargas, never below 0. It goes to desc_cargas_inp only
        // when V2 is non-zero.
        const double cargasInp = std::max(0.0, retro + asigFam);
        if (isa == QLatin1String("00")) {
            rentaFonasa = w.minRS;
            f[QStringLiteral("cotiza_fonasa")] = salud - parteCaja;
            f[QStringLiteral("desc_cargas_inp")] = p.V2 != 0 ? cargasInp : 0.0;
        } else {
            f[QStringLiteral("cotiza_fonasa")] = 0.0;
            f[QStringLiteral("desc_cargas_inp")] = p.V2 != 0 ? cargasInp : 0.0;
            if (p.V2 != 0 && cargasInp > 0)
                rentaFonasa = w.minRS;
        }
        // 14. Work accident to the INP.
        f[QStringLiteral("cotiza_acc_trab")] = ap.AccidenteTrabajo;
        // A non-zero V3 always sets the FONASA rent to minRS, whatever the health institution.
        if (p.V3 != 0)
            rentaFonasa = w.minRS;
        f[QStringLiteral("renta_imp_fonasa")] = rentaFonasa;
        // 15. Health institution.
        f[QStringLiteral("cod_inst_salud")] = w.PI;
        // With an insurer found, its base is minRS; when PI is 7 the base is 0.
        f[QStringLiteral("impo_isapre")] = w.PI == 7 ? 0.0 : w.minRS;
        // 1 for a plan in pesos, 2 for a plan only in UF, and 1 when neither is set.
        f[QStringLiteral("moneda_plan")] = e.ISA_PESOS != 0 ? 1.0 : e.ISA_VALUF != 0 ? 2.0 : 1.0;
        // A peso plan converts ISA_LEY18 UF to pesos and adds ISA_PESOS before rounding: 0.5 UF at
        // 36,000 plus 50,000 gives 68,000. A UF plan is written in UF, unrounded.
        f[QStringLiteral("cotiza_pactada")] =
            e.ISA_PESOS != 0   ? static_cast<double>((ufEnPesos(e.ISA_LEY18, UF) + Exacto::deDouble(e.ISA_PESOS)).redondea())
            : e.ISA_VALUF != 0 ? sumaExacta(e.ISA_VALUF, e.ISA_LEY18).aDouble()
                               : 0.0;
        // For an insurer other than FONASA, the additional amount counts as the agreed extra when
        // a plan is set. Without a plan, the same amount goes to monto_ges instead.
        if (!isa.isEmpty() && isa != QLatin1String("00")) {
            f[QStringLiteral("cotiza_isapre")] = salud;
            if (e.ISA_PESOS > 0 || e.ISA_VALUF > 0) {
                f[QStringLiteral("cotiza_adicio")] = d.AdicionalIsapre;
                f[QStringLiteral("monto_ges")] = 0.0;
            } else {
                f[QStringLiteral("cotiza_adicio")] = 0.0;
                f[QStringLiteral("monto_ges")] = d.AdicionalIsapre;
            }
        } else {
            f[QStringLiteral("cotiza_isapre")] = 0.0;
            f[QStringLiteral("cotiza_adicio")] = 0.0;
            f[QStringLiteral("monto_ges")] = 0.0;
        }
        // 16. CCAF.
        if (hayCaja) {
            const double cajaMovimientos = DescuentosCaja(datos, pago);
            f[QStringLiteral("codigo_ccaf")] = codCaja;
            f[QStringLiteral("impo_ccaf")] = w.minRS;
            // Negative CCAF instalment totals are written as 0. A RUT with no instalment reads as
            // 0 from QHash::value.
            f[QStringLiteral("presta_ccaf")] = std::max(0.0, extra.CuotasCaja.value(rut));
            // Leasing instalments and the CCAF-flagged discount movements of DescuentosCaja are
            // declared together in one column.
            f[QStringLiteral("desc_leas_ccaf")] = extra.CuotasLeasing.value(rut) + cajaMovimientos;
            f[QStringLiteral("cot_ccaf_no_isap")] = parteCaja;
            f[QStringLiteral("desc_cargas_ccaf")] = asigFam + (hayCaja ? retro : 0.0);
        } else {
            for (const QString &c : {QStringLiteral("codigo_ccaf"), QStringLiteral("presta_ccaf"),
                                      QStringLiteral("desc_leas_ccaf"), QStringLiteral("cot_ccaf_no_isap"),
                                      QStringLiteral("desc_cargas_ccaf")})
                f[c] = 0.0;
        }
        // Always a null value; InsertaFilas converts it through ValorColumna by the column's type.
        f[QStringLiteral("cod_sucur_ccaf")] = QVariant();
        // 17. Mutual.
        f[QStringLiteral("cod_mutual")] = hayMutual ? codMutual : 0.0;
        // Without a mutual, impo_mutual is not written and keeps the block's default, a null
        // QVariant.
        if (hayMutual)
            f[QStringLiteral("impo_mutual")] = w.minRS;
        f[QStringLiteral("cotiza_mutual")] = ap.Mutual;
        // 18. Unemployment insurance.
        if (e.TIENE_SEGURO == QLatin1String("S")) {
            f[QStringLiteral("imponible_seg_cesa")] = nomina::BaseSeguroCesantia(datos, anterior, e, pago, w.DE, fp);
            f[QStringLiteral("aporte_trab")] = d.SeguroCesantia;
            f[QStringLiteral("aporte_emple")] = ap.SeguroCesantia;
            if (w.PA == 0)
                nomAfp = 8;
        } else {
            f[QStringLiteral("imponible_seg_cesa")] = 0.0;
            f[QStringLiteral("aporte_trab")] = 0.0;
            f[QStringLiteral("aporte_emple")] = 0.0;
        }
        f[QStringLiteral("nom_afp")] = nomAfp;
        // 19. Voluntary affiliate.
        const QString rutVol = w.x->RUT_VOL;
        // An empty RUT_VOL gives empty digits and an empty check character.
        f[QStringLiteral("rut_afi_volun")] = rutDigitos(rutVol);
        f[QStringLiteral("dv_afi_volun")] = rutVol.right(1);
        f[QStringLiteral("ape_pat_volun")] = w.x->APEPAT_VOL;
        f[QStringLiteral("ape_mat_volun")] = w.x->APEMAT_VOL;
        f[QStringLiteral("nombre_volun")] = w.x->NOMBRE_VOL;
        f[QStringLiteral("cod_mov_per_volun")] = QString();
        f[QStringLiteral("fec_desde_volun")] = QString();
        f[QStringLiteral("fec_hasta_volun")] = QString();
        const auto afpVol = datos.Afps.constFind(e.COD_AFP_VOL);
        // Falls back to 0 when COD_AFP_VOL is not in datos.Afps.
        f[QStringLiteral("cod_afp_volun")] = linea_fija::TextoDecimal(afpVol != datos.Afps.constEnd() ? numeroTexto(afpVol->COD_PREVIRED) : 0);
        f[QStringLiteral("monto_cap_volun")] = suma(d.Lineas, TipoLinea::CotizacionAfiliadoVoluntario);
        f[QStringLiteral("monto_aho_vol")] = suma(d.Lineas, TipoLinea::AhorroAfiliadoVoluntario);
        f[QStringLiteral("num_per_cotiza")] = rutVol.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
        filas.push_back(std::move(f));

        // 20. Additional lines.
        int linea = 1;
        // clase selects the row kind. "MOV" carries a movement with the institution codes and
        // bases, "APV" the second APV contract, and "VOL" the voluntary affiliate with tipo_linea
        // "03". Amount columns start at 0 for every kind.
        auto adicional = [&](const QString &clase, const Movimiento *mov) {
            FilaPrevired a = nuevaFila();
            identidad(a, w, periodo, p);
            const bool esMov = clase == QLatin1String("MOV");
            const bool esVol = clase == QLatin1String("VOL");
            a[QStringLiteral("reg_previ")] = w.regimen;
            a[QStringLiteral("dias_trab")] = 0.0;
            a[QStringLiteral("cod_movi")] = esMov ? numeroTexto(mov->codigo) : 0.0;
            a[QStringLiteral("fec_desde")] = esMov ? textoFecha(mov->desde) : QString();
            a[QStringLiteral("fec_hasta")] = esMov ? textoFecha(mov->hasta) : QString();
            for (const QString &c : {QStringLiteral("num_car_sim"), QStringLiteral("asig_fam"),
                                      QStringLiteral("asig_fam_retro"), QStringLiteral("cotiza_afp"),
                                      QStringLiteral("ahorro_vol_afp"), QStringLiteral("renta_sust_afp"),
                                      QStringLiteral("tasa_pac_sust"), QStringLiteral("aporte_indem_sust"),
                                      QStringLiteral("cotiza_inp"), QStringLiteral("cotiza_fonasa"),
                                      QStringLiteral("cotiza_acc_trab"), QStringLiteral("desc_cargas_inp"),
                                      QStringLiteral("moneda_plan"), QStringLiteral("cotiza_isapre"),
                                      QStringLiteral("cotiza_adicio"), QStringLiteral("cotiza_pactada"),
                                      QStringLiteral("presta_ccaf"), QStringLiteral("desc_leas_ccaf"),
                                      QStringLiteral("cot_ccaf_no_isap"), QStringLiteral("desc_cargas_ccaf"),
                                      QStringLiteral("cotiza_mutual"), QStringLiteral("imponible_seg_cesa"),
                                      QStringLiteral("aporte_trab"), QStringLiteral("aporte_emple"),
                                      QStringLiteral("impo_afp"), QStringLiteral("aporte_sis"),
                                      QStringLiteral("cot_dep_conv"), QStringLiteral("cotiza_apvc"),
                                      QStringLiteral("cot_emp_apvc"), QStringLiteral("monto_cap_volun"),
                                      QStringLiteral("monto_aho_vol"), QStringLiteral("monto_ges")})
                a[c] = 0.0;
            a[QStringLiteral("nom_afp")] = esMov ? w.PA : 0.0;
            const bool exCaja = esMov && w.PA == 0;
            // Only movement rows of an INP worker get an ex-caja code; here the threshold of 20 is
            // tested on the rate plus 7.
            a[QStringLiteral("codigo_ex_caja")] = exCaja ? (w.afpCotiza + 7 < 20 ? 901.0 : 101.0) : 0.0;
            a[QStringLiteral("tasa_ex_caja")] = 0.0;
            // Institution codes and bases appear only on movement rows, and only when the worker
            // has that institution.
            a[QStringLiteral("cod_inst_salud")] = esMov && w.PI != 7 ? w.PI : 0.0;
            a[QStringLiteral("codigo_ccaf")] = esMov && hayCaja ? codCaja : 0.0;
            a[QStringLiteral("cod_mutual")] = esMov && hayMutual ? codMutual : 0.0;
            // Rounded as every base of the main line: a movement with
            // decimals would not fit the file's whole-peso field.
            a[QStringLiteral("renta_imp_fonasa")] = exCaja ? w.RS : 0.0;
            a[QStringLiteral("impo_isapre")] = esMov && w.PI != 7 ? w.minRS : 0.0;
            a[QStringLiteral("impo_ccaf")] = esMov && hayCaja ? w.minRS : 0.0;
            a[QStringLiteral("impo_mutual")] = esMov && hayMutual ? w.minRS : 0.0;
            a[QStringLiteral("linea")] = QString::number(++linea);
            a[QStringLiteral("tipo_linea")] = esVol ? QStringLiteral("03") : QStringLiteral("01");
            a[QStringLiteral("sub_trab_jov")] = QString();
            // Rows other than MOV take the second APV code, contract and Apv2 sum.
            a[QStringLiteral("inst_apvi")] = esMov ? e.COD_APV.trimmed() : e.COD_APV2.trimmed();
            a[QStringLiteral("num_contra_apvi")] = esMov ? w.x->CONTRATO_APV : w.x->CONTRATO_APV2;
            a[QStringLiteral("cotiza_apvi")] = esMov ? 0.0 : suma(d.Lineas, TipoLinea::Apv2);
            a[QStringLiteral("rut_afi_volun")] = esVol ? rutDigitos(rutVol) : QString();
            a[QStringLiteral("dv_afi_volun")] = esVol ? rutVol.right(1) : QString();
            a[QStringLiteral("ape_pat_volun")] = esVol ? w.x->APEPAT_VOL : QString();
            a[QStringLiteral("ape_mat_volun")] = esVol ? w.x->APEMAT_VOL : QString();
            a[QStringLiteral("nombre_volun")] = esVol ? w.x->NOMBRE_VOL : QString();
            a[QStringLiteral("cod_mov_per_volun")] = esVol ? QStringLiteral("10") : QString();
            a[QStringLiteral("fec_desde_volun")] = QString();
            // The period's end as every date of the declaration counts it
            // (day 30, or February's last day): 29 in a leap February. A
            // fixed "28-" would end the voluntary affiliate's period a day
            // before the month the line declares ends, on a date the rest of
            // the line does not use.
            a[QStringLiteral("fec_hasta_volun")] = esVol ? fp.toString(QStringLiteral("dd-MM-yyyy")) : QString();
            // VOL rows write "0" and the other kinds write "00"; the main row writes the fund's
            // code through TextoDecimal instead.
            a[QStringLiteral("cod_afp_volun")] = esVol ? QStringLiteral("0") : QStringLiteral("00");
            a[QStringLiteral("num_per_cotiza")] = esVol ? QStringLiteral("1") : QStringLiteral("0");
            a[QStringLiteral("cod_sucur_ccaf")] = QVariant();
            filas.push_back(std::move(a));
        };
        // Additional rows follow the main row in a fixed order: movements after the first, then
        // the second APV, then the voluntary affiliate.
        if (lista.size() >= 2)
            for (size_t i = 1; i < lista.size(); ++i)
                adicional(QStringLiteral("MOV"), &lista[i]);
        // A second APV row needs a non-zero amount or UF and a code that codigoApvValido accepts.
        if ((e.MONTO_APV2 != 0 || e.UF_APV2 != 0) && codigoApvValido(e.COD_APV2))
            adicional(QStringLiteral("APV"), nullptr);
        // Only the exact text "S" adds the voluntary row; it is trimmed when loaded.
        if (w.x->CESE_COT_VOL == QLatin1String("S"))
            adicional(QStringLiteral("VOL"), nullptr);
    }
    return filas;
}

namespace {

// Column names from the `previred` schema, lowercased, with each name's position. That position is
// where its value sits inside every FilaPrevired.
struct ColumnasPrevired {
    QStringList nombres;
    QHash<QString, int> indices;
    ColumnasPrevired()
    {
        for (const db::Columna &c : ColumnasTabla(QStringLiteral("previred"))) {
            indices.insert(c.nombre.toLower(), int(nombres.size()));
            nombres << c.nombre.toLower();
        }
    }
};

const ColumnasPrevired &columnasPrevired()
{
    // Built once on first use. A function-local static is initialised under the language's own
    // guard, and every row and lookup after that reuses it.
    static const ColumnasPrevired c;
    return c;
}

} // namespace

// A standalone row owns a block sized to exactly one row's columns.
FilaPrevired::FilaPrevired()
    : m_bloque(std::make_shared<QVariant[]>(size_t(columnasPrevired().nombres.size()))), m_valores(m_bloque.get())
{
}

// A view into a shared block starting at inicio. The block must hold at least inicio plus the
// column count values.
FilaPrevired::FilaPrevired(std::shared_ptr<QVariant[]> bloque, qsizetype inicio)
    : m_bloque(std::move(bloque)), m_valores(m_bloque.get() + inicio)
{
}

// Starts from a private block and copies every value, so changing the copy never changes the row
// it came from.
FilaPrevired::FilaPrevired(const FilaPrevired &otra) : FilaPrevired()
{
    std::copy_n(otra.m_valores, columnasPrevired().nombres.size(), m_valores);
}

// Builds a private copy first and moves it in, so this row drops its share of its old block and
// never shares the other row's block.
FilaPrevired &FilaPrevired::operator=(const FilaPrevired &otra)
{
    if (this != &otra) {
        // A copy never shares the other row's values.
        FilaPrevired propia(otra);
        *this = std::move(propia);
    }
    return *this;
}

const QStringList &FilaPrevired::Columnas() { return columnasPrevired().nombres; }

// Names are stored lowercased and looked up as given, so "PER_NUMRUT" finds nothing and gives −1.
int FilaPrevired::Indice(const QString &columna) { return columnasPrevired().indices.value(columna, -1); }

QVariant &FilaPrevired::operator[](const QString &columna)
{
    const int i = Indice(columna);
    // Writing to a name not in the schema throws; reading one through value gives a null QVariant
    // instead.
    if (i < 0)
        throw std::logic_error("previred has no column " + columna.toStdString());
    return m_valores[size_t(i)];
}

QVariant FilaPrevired::value(const QString &columna) const
{
    const int i = Indice(columna);
    return i < 0 ? QVariant() : m_valores[size_t(i)];
}

// Prepares one insert for all rows and binds each column by position. This works because rows and
// the statement both follow ColumnasTabla's order. Each value is converted by the column's
// declared type. No transaction is opened here; the caller's covers the inserts.
void InsertaFilas(const QString &carpetaMes, const std::vector<FilaPrevired> &filas)
{
    const QList<db::Columna> columnas = ColumnasTabla(QStringLiteral("previred"));
    QStringList nombres, marcas;
    for (const db::Columna &c : columnas) {
        nombres << c.nombre;
        marcas << QStringLiteral("?");
    }
    db::Sentencia q(carpetaMes, QStringLiteral("insert into previred (") + nombres.join(',') +
                                    QStringLiteral(") values (") + marcas.join(',') + ')');
    QList<linea_fija::TipoColumna> tipos;
    for (const db::Columna &c : columnas)
        tipos << linea_fija::LeeTipoColumna(c.tipo);
    // A row holds the columns in this same order.
    for (const FilaPrevired &f : filas) {
        for (int i = 0; i < columnas.size(); ++i)
            q.enlaza(i, linea_fija::ValorColumna(tipos[i], f.en(i)));
        q.ejecuta();
    }
}

// Returns false when no callback is given or the callback refuses the first missing code. Only one
// code is asked per round, and the masters and parameters are read again before the next check.
bool PreparandoPrevi(const nomina::CarpetasMes &carpetas, const RPeriodo &periodo, const PideCodigo &pideCodigo)
{
    nomina::DatosMes datos = nomina::CargaDatosMes(carpetas, periodo);
    DatosDeclaracion extra = CargaDatosDeclaracion(carpetas, periodo);
    ParametrosDeclaracion p = CargaParametrosDeclaracion(carpetas.Mes);
    for (QList<CodigoFaltante> faltan = CodigosFaltantes(datos, extra, p); !faltan.isEmpty();
         faltan = CodigosFaltantes(datos, extra, p)) {
        if (!pideCodigo || !pideCodigo(faltan.front()))
            return false;
        // The clerk entered it in a master or the parameters: read them again.
        datos = nomina::CargaDatosMes(carpetas, periodo);
        extra = CargaDatosDeclaracion(carpetas, periodo);
        p = CargaParametrosDeclaracion(carpetas.Mes);
    }
    // A month with no previous data passes null, and the builder then works from the current month
    // only.
    const MesAnterior previo = CarpetasMesAnterior(carpetas, periodo);
    const std::optional<nomina::DatosMes> anterior = nomina::CargaDatosMesAnterior(previo.carpetas, previo.periodo);
    const std::vector<FilaPrevired> filas = ConstruyeLineas(datos, anterior ? &*anterior : nullptr, extra, p);
    // Checked before the table is created or emptied, so a failed check leaves the stored
    // declaration as it was.
    ExigeBaseEscritaSana(carpetas.Mes);
    db::creaTabla(carpetas.Mes, QStringLiteral("previred"), ColumnasTabla(QStringLiteral("previred")));
    db::Transaccion t(carpetas.Mes);
    // The old rows are deleted and the new rows inserted inside the same transaction, and both
    // take effect together at confirma.
    db::Consulta(carpetas.Mes, QStringLiteral("delete from previred")).ejecuta();
    InsertaFilas(carpetas.Mes, filas);
    t.confirma();
    return true;
}

// Gives the largest `linea` among the worker's rows, read as an integer; a text that does not
// parse counts as 0. With no rows the result is 0.
int UltimaLineaTrabajador(const QString &carpetaMes, double rut)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select linea from previred where per_numrut = :v_rut"));
    q.param(QStringLiteral(":v_rut"), rut);
    q.abre();
    int r = 0;
    for (; !q.eof(); q.siguiente())
        r = std::max(r, q.texto(QStringLiteral("linea")).trimmed().toInt());
    return r;
}

// Numbers every row from 1 in the order RUT, line type, then insertion order, so a worker's main
// row ("00") comes before the additional rows ("01", "03").
void RenumeraLineas(const QString &carpetaMes)
{
    db::Transaccion t(carpetaMes);
    db::Consulta q(carpetaMes, QStringLiteral("select rowid as id from previred order by per_numrut, tipo_linea, rowid"));
    q.abre();
    QList<qlonglong> ids;
    for (; !q.eof(); q.siguiente())
        ids << q.entero(QStringLiteral("id"));
    // All ids are read and the query is closed before any update, so the updates never change rows
    // the cursor is still reading.
    q.cierra();
    // One statement prepared once for the whole table, not once per line.
    db::Sentencia u(carpetaMes, QStringLiteral("update previred set numlinea = ? where rowid = ?"));
    for (int i = 0; i < ids.size(); ++i) {
        u.enlaza(0, i + 1);
        u.enlaza(1, ids[i]);
        u.ejecuta();
    }
    t.confirma();
}

} // namespace previred
