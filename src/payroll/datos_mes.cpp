/*
 * Loads one pay month into a DatosMes: the parameter row of `fijos`, the settings files, the
 * lookup tables (movement types, AFPs, isapres, loan names) and then each `personal` row with the
 * rows other tables hold for it. LectorTabla wraps one db::Consulta and converts each field to
 * text, number or date, finding a field's column position once per reader. Employees are indexed
 * by RUT before any per-employee table is read, and a row whose RUT has no employee is dropped.
 * Missing parameters raise ErrorCalculoPago only when the caller requires them; otherwise the
 * month loads with empty parameters.
 */
#include "payroll/datos_mes.h"

#include "core/bases_escritas.h"
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/cuotas_cierre.h"
#include "core/grabacion_archivos.h"
#include "core/opciones_liquidacion.h"
#include "core/textos.h"
#include "movements/prestamos.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/numero_regional.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace nomina {

namespace {

QString ruta(const QString &carpeta, const QString &archivo)
{
    // Joins with QDir::filePath, so `archivo` is placed inside `carpeta` with the platform's
    // separator.
    return QDir(carpeta).filePath(archivo);
}

// Reads the rows of one table by field name, looking each position up once.
class LectorTabla {
public:
    // The query is only built here; nothing is read until abre().
    LectorTabla(const QString &carpeta, const QString &sql) : m_q(carpeta, sql) {}

    void abre() { m_q.abre(); }
    bool eof() const { return m_q.eof(); }
    void siguiente() { m_q.siguiente(); }
    db::Consulta &consulta() { return m_q; }

    QVariant valor(const char *campo)
    {
        // Looked up without copying the name; stored as a copy, since the
        // caller's text may be a temporary.
        const QByteArray nombre = QByteArray::fromRawData(campo, static_cast<qsizetype>(qstrlen(campo)));
        // The first call for a field costs one indiceCampo lookup; every later row reuses the
        // stored position.
        auto it = m_indices.constFind(nombre);
        if (it == m_indices.constEnd())
            it = m_indices.insert(QByteArray(campo), m_q.indiceCampo(QString::fromLatin1(campo)));
        return m_q.valor(*it);
    }
    // A whole number held as a numeric type comes back as plain digits, so 12345.0 gives "12345";
    // a fraction, or a value outside MontoEnRango (which guards the cast to long long), falls back
    // to QVariant::toString.
    QString texto(const char *campo)
    {
        const QVariant v = valor(campo);
        if (v.isNull())
            return {};
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            const double d = v.toDouble();
            if (MontoEnRango(d) && d == std::trunc(d))
                return QString::number(static_cast<long long>(d));
        }
        return v.toString();
    }
    std::optional<double> numeroOpcional(const char *campo)
    {
        const QVariant v = valor(campo);
        if (v.isNull())
            return std::nullopt;
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return v.toDouble();
        bool ok = false;
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return std::nullopt;
        const double d = t.toDouble(&ok);
        return ok ? d : v.toDouble();
    }
    // Missing or blank reads as 0 here, so callers of numero cannot tell absent from zero. entero
    // truncates toward zero: 7.9 gives 7.
    double numero(const char *campo) { return numeroOpcional(campo).value_or(0.0); }
    int entero(const char *campo) { return static_cast<int>(numero(campo)); }
    // A date column may also come back as text with a time after the date; only its first ten
    // characters are parsed as ISO. Any other text gives an invalid QDate.
    QDate fecha(const char *campo)
    {
        const QVariant v = valor(campo);
        if (v.isNull())
            return {};
        if (v.typeId() == QMetaType::QDate)
            return v.toDate();
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    }

private:
    db::Consulta m_q;
    // Field name to column position, filled lazily by valor().
    QHash<QByteArray, int> m_indices;
};

bool hayTabla(const QString &carpeta, const QString &tabla)
{
    // An empty folder counts as no table, without querying any database.
    return !carpeta.isEmpty() && db::existeTabla(carpeta, tabla);
}

// The connection the year's tables are read through (CarpetasMes::PeriodoAdjunto),
// and a table of the year as that connection names it.
QString carpetaAnio(const CarpetasMes &c) { return c.PeriodoAdjunto.isEmpty() ? c.Periodo : c.Mes; }
// With no attached period the year's tables live in the period folder under "main"; otherwise they
// are reached from the month's connection under the attached schema's name, so tablaAnio gives
// "main.prestamo" in the first case.
QString esquemaAnio(const CarpetasMes &c) { return c.PeriodoAdjunto.isEmpty() ? QStringLiteral("main") : c.PeriodoAdjunto; }
QString tablaAnio(const CarpetasMes &c, const QString &tabla) { return esquemaAnio(c) + QLatin1Char('.') + tabla; }

// The check must use the same connection the table will later be read through, hence the month's
// query for an attached schema.
bool hayTablaAnio(const CarpetasMes &c, const QString &tabla)
{
    if (c.PeriodoAdjunto.isEmpty())
        return hayTabla(c.Periodo, tabla);
    db::Consulta q(c.Mes);
    return db::existeTablaEn(q, c.PeriodoAdjunto, tabla);
}

// A `fijos` value stored as text, "," removed. Empty gives `vacio` when it
// is allowed, else the value must be a number.
double numeroFijos(LectorTabla &f, const char *columna, std::optional<double> vacio = std::nullopt)
{
    const QVariant v = f.valor(columna);
    // Null and empty text are treated alike, and "," is removed before parsing, so "1,000" reads
    // as 1000.
    QString t = v.isNull() ? QString() : v.toString();
    t.remove(QLatin1Char(','));
    t = t.trimmed();
    if (t.isEmpty()) {
        // Only the optional columns pass `vacio`; for every other column a blank value stops the
        // load with an error naming the column.
        if (vacio)
            return *vacio;
        throw ErrorCalculoPago(QStringLiteral("La tabla de parámetros del mes no tiene el valor %1.")
                                   .arg(QString::fromLatin1(columna)));
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Text left after removing commas that still is no number (letters, two decimal marks) is
    // refused with the text shown in the message.
    if (!ok)
        throw ErrorCalculoPago(QStringLiteral("El valor %1 de la tabla de parámetros del mes no es un número: \"%2\".")
                                   .arg(QString::fromLatin1(columna), t));
    return d;
}

// Any missing or unreadable value becomes 0 instead of an error, for values that must be available
// even when the rest of the row is unusable.
double numeroFijosOCero(LectorTabla &f, const char *columna)
{
    try {
        return numeroFijos(f, columna);
    } catch (const ErrorCalculoPago &) {
        return 0;
    }
}

// The company's code, from its folder "EmpresaNNN", to name it in a message.
QString codigoEmpresa(const QString &carpetaEmpresa)
{
    const QString nombre = QFileInfo(carpetaEmpresa).fileName();
    // Strips the seven letters of "Empresa", so a folder "Empresa012" gives "012"; any other
    // folder name is shown whole.
    return nombre.startsWith(QLatin1String("Empresa")) ? nombre.mid(7) : nombre;
}

bool mesCerrado(const QString &carpetaEmpresa, const RPeriodo &periodo)
{
    // No company folder means no closing record to read, so the month counts as open.
    if (carpetaEmpresa.isEmpty())
        return false;
    const ini::ArchivoIni cfg(ruta(carpetaEmpresa, QStringLiteral("Empresa.cfg")));
    // The key is "Mes" followed by the period's year text and month text; a missing key reads as
    // not closed.
    return cfg.leeLogico(QStringLiteral("Cierres"),
                         QStringLiteral("Mes%1%2").arg(periodo.Ano, periodo.Mes), false);
}

// Gathers the month's and company's settings files into one ConfiguracionPago; any value not read
// keeps the struct's own default.
ConfiguracionPago cargaConfiguracion(const CarpetasMes &c)
{
    ConfiguracionPago cfg;
    const ini::ArchivoIni zona(ruta(c.Mes, QStringLiteral("zona.cfg")));
    cfg.AcogeZona = zona.leeLogico(QStringLiteral("Zona"), QStringLiteral("Acoge"), false);
    // The zone percentage and salary are read only when the zone applies; otherwise they keep
    // their defaults even if the file holds values.
    if (cfg.AcogeZona) {
        cfg.PorcentajeZona = zona.leeReal(QStringLiteral("Zona"), QStringLiteral("Porcentaje"), 0);
        cfg.SueldoZona = zona.leeReal(QStringLiteral("Zona"), QStringLiteral("Sueldo"), 0);
    }
    const ini::ArchivoIni semana(ruta(c.Mes, QStringLiteral("Semana.cfg")));
    cfg.AcogeSemanaCorrida = semana.leeLogico(QStringLiteral("S_Corrida"), QStringLiteral("Acoge"), false);
    if (cfg.AcogeSemanaCorrida)
        cfg.DiasSemanaCorrida = semana.leeEntero(QStringLiteral("S_Corrida"), QStringLiteral("Dias"), 0);

    const ini::ContenidoIni avanzadas =
        ini::ArchivoIni(ruta(c.Datos, QStringLiteral("Avanzadas.cfg"))).lee();
    const QString liq = QStringLiteral("Liquidaciones");
    // The options follow the one rule of the slip printing (each key's own
    // default for a missing, empty or unreadable value), so the slip and the
    // lines it prints never read one setting two ways.
    cfg.PalabraSueldo = OpcionLiquidacion(QStringLiteral("ChkBx_palabra_sueldo"));
    cfg.MontosYPalabra = OpcionLiquidacion(QStringLiteral("ChkBx_Montos_y_palabra"));
    cfg.DetalleHorasExtras = OpcionLiquidacion(QStringLiteral("ChkHrsExtras"));
    // Tells a key absent from [Liquidaciones] (nullopt) from one present but empty (an empty
    // text), so a blank text can still override the slip's default wording.
    auto texto = [&](const QString &clave) -> std::optional<QString> {
        bool existe = false;
        const QString v = avanzadas.valor(liq, clave, QString(), &existe);
        return existe ? std::optional<QString>(v) : std::nullopt;
    };
    cfg.TextoGratificacion25 = texto(QStringLiteral("25%"));
    cfg.TextoGratificacionConTope = texto(QStringLiteral("Con Tope"));
    cfg.TextoGratificacionSinTope = texto(QStringLiteral("Sin Tope"));

    // Without a company folder the employer insurance percentages keep ConfiguracionPago's
    // defaults; with one, a missing key gives 2.4 and 3.0.
    if (!c.Empresa.isEmpty()) {
        const ini::ArchivoIni programa(ruta(c.Empresa, QStringLiteral("Programa.cfg")));
        cfg.PorcAporteSeguroEmpleador = programa.leeReal(QStringLiteral("Sistema"), QStringLiteral("Aporte_Seguro_Empleador"), 2.4);
        cfg.PorcAporteSeguroIndefinido = programa.leeReal(QStringLiteral("Sistema"), QStringLiteral("Aporte_Seguro_Indefinido"), 3.0);
    }
    // Only the key names of [APV] are kept, not their values.
    cfg.InstitucionesApv = ini::ArchivoIni(ruta(c.Datos, QStringLiteral("PreviRed.cfg"))).claves(QStringLiteral("APV"));
    return cfg;
}

} // namespace

// Rethrows a range error with the same text as ErrorCalculoPago, so callers of the pay calculation
// catch one error type.
long long PesosEnteros(double monto, const QString &que)
{
    try {
        return EnteroMonto(monto, que);
    } catch (const ErrorMontoFueraDeRango &e) {
        throw ErrorCalculoPago(e.texto);
    }
}

QString Empleado::Identificacion() const
{
    // Surnames first, then the given name, each trimmed and skipped when blank; the RUT follows in
    // parentheses, or stands alone when every name is blank.
    QStringList partes;
    for (const QString &p : {PER_APEPAT, PER_APEMAT, PER_NOMBRE})
        if (!p.trimmed().isEmpty())
            partes << p.trimmed();
    const QString nombre = partes.join(QLatin1Char(' '));
    return nombre.isEmpty() ? PER_NUMRUT : QStringLiteral("%1 (%2)").arg(nombre, PER_NUMRUT);
}

const Empleado *DatosMes::Busca(const QString &rut) const
{
    const auto it = IndicePorRut.constFind(rut);
    // The pointer is into Empleados; for a RUT present twice it is the first row loaded.
    return it == IndicePorRut.constEnd() ? nullptr : &Empleados[static_cast<size_t>(*it)];
}

const TipoMovimiento *DatosMes::Tipo(const QString &codigo) const
{
    // Codes are trimmed here as they were when the table was loaded, so padded codes from movement
    // rows still match.
    const auto it = TiposMovimiento.constFind(codigo.trimmed());
    return it == TiposMovimiento.constEnd() ? nullptr : &*it;
}

QString DatosMes::NombrePrestamo(const QString &rut, int numero) const
{
    // The key "rut|number" is the one built when the loan table is loaded; an unknown loan gives
    // an empty name.
    return NombresPrestamo.value(rut + QLatin1Char('|') + QString::number(numero));
}

QString ClaveSobregiroMesAnterior(const RPeriodo &periodo)
{
    // January's previous month is December of the year before, so month 1 gives the previous year
    // followed by "12"; any other month gives the year text and the previous month in two digits,
    // so month 3 gives the year followed by "02".
    if (periodo.MesNum <= 1)
        return QStringLiteral("%1").arg(periodo.AnoNum - 1) + QStringLiteral("12");
    return periodo.Ano + QStringLiteral("%1").arg(periodo.MesNum - 1, 2, 10, QLatin1Char('0'));
}

// A missing table or an empty one returns the default ParametrosMes with HayFila false, leaving
// the caller to decide whether that is an error. Required columns that are blank or not numbers
// throw ErrorCalculoPago.
ParametrosMes CargaParametrosMes(const QString &carpetaMes, const QString &carpetaEmpresa,
                                 const RPeriodo &periodo)
{
    ParametrosMes p;
    if (!hayTabla(carpetaMes, QStringLiteral("fijos")))
        return p;
    LectorTabla f(carpetaMes, QStringLiteral("select * from fijos"));
    f.abre();
    if (f.eof())
        return p;
    p.HayFila = true;
    // These two are read tolerantly and first, so they are set before any required column can
    // throw.
    p.SulMinimoFijos = numeroFijosOCero(f, "SUL_MINIMO");
    p.FacMinimoFijos = numeroFijosOCero(f, "FAC_MINIMO");
    p.MesCerrado = mesCerrado(carpetaEmpresa, periodo);
    const int m = periodo.MesNum;
    // An open month takes the current UF, UTM and minimum wage; a closed one takes the columns
    // suffixed with the month number, so month 4 reads UF4, UTM4 and SUELM4. A closed month
    // outside 1 to 12 leaves all three at their defaults.
    if (!p.MesCerrado) {
        p.ValorUF = numeroFijos(f, "UF");
        p.ValorUTM = numeroFijos(f, "UTM");
        // The cast truncates any fraction of the stored minimum wage.
        p.SueldoMinimo = static_cast<int>(numeroFijos(f, "SUL_MINIMO"));
    } else if (m >= 1 && m <= 12) {
        const QByteArray uf = "UF" + QByteArray::number(m);
        const QByteArray utm = "UTM" + QByteArray::number(m);
        const QByteArray suelm = "SUELM" + QByteArray::number(m);
        p.ValorUF = numeroFijos(f, uf.constData());
        p.ValorUTM = numeroFijos(f, utm.constData());
        p.SueldoMinimo = static_cast<int>(numeroFijos(f, suelm.constData()));
    }
    // Blank means 0 for these optional columns, but text that is not a number still throws.
    p.FactorMinimo = numeroFijos(f, "FAC_MINIMO", 0.0);
    // FONASA goes through numero, so a blank value gives 0 without any error.
    p.PorcFonasa = f.numero("FONASA");
    p.Sueldo1 = static_cast<int>(numeroFijos(f, "SUELDO1"));
    p.Sueldo2 = static_cast<int>(numeroFijos(f, "SUELDO2"));
    p.Sueldo3 = static_cast<int>(numeroFijos(f, "SUELDO3"));
    p.Pago1 = static_cast<int>(numeroFijos(f, "PAGO1"));
    p.Pago2 = static_cast<int>(numeroFijos(f, "PAGO2"));
    p.Pago3 = static_cast<int>(numeroFijos(f, "PAGO3"));
    p.Colacion = static_cast<int>(numeroFijos(f, "COLACION", 0.0));
    p.Movilizacion = static_cast<int>(numeroFijos(f, "MOVILIZA", 0.0));
    p.UtiEmpr = f.texto("UTIEMPR");
    p.UtiFija = f.texto("UTIFIJA");
    p.InclHrsExtras = f.texto("INCLU_HRS_EXTRAS");
    p.CodApvc = f.texto("COD_APVC");
    p.TieneTope = f.texto("TIENE_TOPE").trimmed();
    {
        // True only for "1", "TRUE" or "T" after trimming, in any letter case; null and every
        // other text give false.
        const QVariant v = f.valor("PAGA_SIS");
        const QString t = v.toString().trimmed().toUpper();
        p.PagaSis = !v.isNull() && (t == QLatin1String("1") || t == QLatin1String("TRUE") || t == QLatin1String("T"));
    }
    p.CotCasaPart = f.numero("COT_CASAPART");
    p.TopeImponible = numeroFijos(f, "IMPO_MAX");
    p.PorcSalud = numeroFijos(f, "SALUD");
    p.TopeSegCesantia = f.numero("TOPE_SEGCES");
    // A stored 0 or blank value falls back to 90.
    if (p.TopeSegCesantia == 0)
        p.TopeSegCesantia = 90;
    p.TasaSeguroDesempleo = f.numero("SEG_DESEMPLEO");
    // January takes December's UF: the previous month is the twelfth.
    const int anterior = m <= 1 ? 12 : m - 1;
    const QByteArray ufAnterior = "UF" + QByteArray::number(anterior);
    p.ValorUF2 = numeroFijos(f, ufAnterior.constData(), 0.0);
    // Eight tax brackets from columns UTMD1..UTMD8, UTMH, FAC and REB with the same suffix; each
    // of the 32 is required.
    for (int n = 1; n <= 8; ++n) {
        const QByteArray k = QByteArray::number(n);
        TramoImpuesto &t = p.Tramos[static_cast<size_t>(n - 1)];
        t.Desde = numeroFijos(f, ("UTMD" + k).constData());
        t.Hasta = numeroFijos(f, ("UTMH" + k).constData());
        t.Factor = numeroFijos(f, ("FAC" + k).constData());
        t.Rebaja = numeroFijos(f, ("REB" + k).constData());
    }
    // The seven V columns are kept as trimmed text, not parsed.
    for (int n = 1; n <= 7; ++n) {
        const QByteArray k = "V" + QByteArray::number(n);
        p.TasasV[static_cast<size_t>(n - 1)] = f.texto(k.constData()).trimmed();
    }
    p.Caja = f.texto("CAJA").trimmed();
    p.CajaN = f.texto("CAJAN").trimmed();
    p.Mutual = f.texto("MUTUAL").trimmed();
    p.MutualN = f.texto("MUTUALN").trimmed();
    return p;
}

CarpetasMes CarpetasMesActivo()
{
    // The folders of the current session, in the field order of CarpetasMes: data, company,
    // period, month.
    return {estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()};
}

std::optional<DatosMes> CargaDatosMesAnterior(const CarpetasMes &carpetas, const RPeriodo &periodo)
{
    // No month folder gives no data rather than an error; parameters are not required for the
    // previous month, though other read errors can still throw.
    if (carpetas.Mes.isEmpty() || !QFileInfo(carpetas.Mes).isDir())
        return std::nullopt;
    return CargaDatosMes(carpetas, periodo, false);
}

DatosMes CargaDatosMes(const CarpetasMes &c, const RPeriodo &periodo, bool parametrosObligatorios,
                       bool soloCuotasDelMes)
{
    // The parameter row with the month's settings files, and the overdrafts,
    // as a save wrote them whole: none is between its files and its commit
    // while they are read, and one a stop cut short is finished first.
    QStringList archivos;
    // Only the settings files of folders that are given are listed.
    if (!c.Mes.isEmpty())
        archivos << ZonaCfg(c.Mes).ruta() << SemanaCfg(c.Mes).ruta();
    if (!c.Empresa.isEmpty())
        archivos << ProgramaEmpresaCfg(c.Empresa).ruta() << SobregiroCfg(c.Empresa).ruta();
    // Lives until the function returns, so it covers every read below, the overdraft file
    // included.
    const LecturaConArchivos lectura(archivos);
    DatosMes d;
    d.Periodo = periodo;
    try {
        d.Parametros = CargaParametrosMes(c.Mes, c.Empresa, periodo);
    } catch (const ErrorCalculoPago &) {
        if (parametrosObligatorios)
            throw;
        d.Parametros = ParametrosMes{};
        LectorTabla f(c.Mes, QStringLiteral("select * from fijos"));
        f.abre();
        if (!f.eof()) {
            d.Parametros.SulMinimoFijos = numeroFijosOCero(f, "SUL_MINIMO");
            d.Parametros.FacMinimoFijos = numeroFijosOCero(f, "FAC_MINIMO");
        }
    }
    // A month whose folder is gone was not left without parameters: the
    // company was deleted (or its tree replaced) under this run, and what
    // the clerk needs is to select it again, not to enter parameters. Nor
    // was a month whose database was lost: that is restored, and a row
    // entered there would be refused.
    if (parametrosObligatorios && !d.Parametros.HayFila && !c.Mes.isEmpty()) {
        bool reemplazada = false;
        // FaltaDelMes gives a non-empty text when the month's folder or database is missing;
        // `reemplazada` picks which of the two errors is thrown.
        if (const QString falta = FaltaDelMes(c.Mes, &reemplazada); !falta.isEmpty())
            throw reemplazada ? db::errorReemplazada(c.Mes) : db::ErrorBaseDatos(falta);
    }
    // The message names the month through NombresMeses by MesNum minus one; an index out of range
    // gives an empty name.
    if (parametrosObligatorios && !d.Parametros.HayFila)
        throw ErrorCalculoPago(QStringLiteral("No existen parámetros para el mes de %1 de %2 en la empresa %3. "
                                              "Ingréselos en los parámetros del mes antes de calcular.")
                                   .arg(NombresMeses().value(periodo.MesNum - 1), periodo.Ano, codigoEmpresa(c.Empresa)));
    d.Configuracion = cargaConfiguracion(c);

    // Codes are trimmed before the check, so two rows differing only by padding count as one, and
    // the first row of a code wins.
    if (hayTabla(c.Mes, QStringLiteral("tiposmov"))) {
        LectorTabla t(c.Mes, QStringLiteral("select MOV_CODIGO, MOV_NOMBRE, MOV_TIPO, MOV_IMPO, MOV_PROPORCIONAL, "
                                             "MOV_SEMCORR, MOV_CAJA from tiposmov"));
        for (t.abre(); !t.eof(); t.siguiente()) {
            TipoMovimiento tm;
            tm.MOV_CODIGO = t.texto("MOV_CODIGO").trimmed();
            tm.MOV_NOMBRE = t.texto("MOV_NOMBRE");
            tm.MOV_TIPO = t.texto("MOV_TIPO").trimmed();
            tm.MOV_IMPO = t.texto("MOV_IMPO");
            tm.MOV_PROPORCIONAL = t.texto("MOV_PROPORCIONAL");
            tm.MOV_SEMCORR = t.texto("MOV_SEMCORR");
            tm.MOV_CAJA = t.texto("MOV_CAJA");
            if (!d.TiposMovimiento.contains(tm.MOV_CODIGO))
                d.TiposMovimiento.insert(tm.MOV_CODIGO, tm);
        }
    }
    // AFP codes are not trimmed; the first row of each code wins.
    if (hayTabla(c.Datos, QStringLiteral("afp"))) {
        LectorTabla t(c.Datos, QStringLiteral("select AFP_CODIGO, AFP_NOMBRE, AFP_COTIZA, AFP_SIS, COD_PREVIRED from afp"));
        for (t.abre(); !t.eof(); t.siguiente()) {
            Afp a;
            a.AFP_CODIGO = t.texto("AFP_CODIGO");
            a.AFP_NOMBRE = t.texto("AFP_NOMBRE");
            a.AFP_COTIZA = t.numero("AFP_COTIZA");
            a.AFP_SIS = t.numero("AFP_SIS");
            a.COD_PREVIRED = t.texto("COD_PREVIRED");
            if (!d.Afps.contains(a.AFP_CODIGO))
                d.Afps.insert(a.AFP_CODIGO, a);
        }
    }
    if (hayTabla(c.Datos, QStringLiteral("isapre"))) {
        LectorTabla t(c.Datos, QStringLiteral("select ISA_CODIGO, ISA_NOMBRE from isapre"));
        for (t.abre(); !t.eof(); t.siguiente()) {
            const QString codigo = t.texto("ISA_CODIGO");
            if (!d.Isapres.contains(codigo))
                d.Isapres.insert(codigo, t.texto("ISA_NOMBRE"));
        }
    }
    // Loan names are read through the year's connection and keyed as NombrePrestamo looks them up.
    if (hayTablaAnio(c, QStringLiteral("prestamo"))) {
        LectorTabla t(carpetaAnio(c), QStringLiteral("select PER_NUMRUT, PRE_NUMERO, PRE_NOMBRE, PRE_FECHA from %1")
                                          .arg(tablaAnio(c, QStringLiteral("prestamo"))));
        for (t.abre(); !t.eof(); t.siguiente()) {
            const QString clave = t.texto("PER_NUMRUT") + QLatin1Char('|') + QString::number(t.entero("PRE_NUMERO"));
            if (!d.NombresPrestamo.contains(clave))
                d.NombresPrestamo.insert(clave, t.texto("PRE_NOMBRE"));
        }
    }

    // Without `personal` the month returns with its lookup tables but no employees, and no
    // per-employee table is read.
    if (!hayTabla(c.Mes, QStringLiteral("personal")))
        return d;
    {
        // Room for every row at once: growing a list this large step by step
        // touches fresh memory several times over.
        db::Consulta cuenta(c.Mes, QStringLiteral("select count(*) as n from personal"));
        cuenta.abre();
        const auto filas = static_cast<size_t>(cuenta.entero(QStringLiteral("n")));
        d.Empleados.reserve(filas);
        d.IndicePorRut.reserve(static_cast<qsizetype>(filas));
    }
    {
        // Only the columns read: every column of a fetched row is converted.
        LectorTabla t(c.Mes, QStringLiteral(
            "select PER_NUMRUT, PER_NOMBRE, PER_APEPAT, PER_APEMAT, PER_SUELDO, SUELDO_UF, PER_VALHOR, "
            "PER_HORSEM, PER_DIASEM, PER_FECING, PER_FECRET, PER_FECHAN, PER_ZONA, BONI_ZONA, PER_GRATIF, "
            "PER_TOPLEG, PER_MTOCAR, PER_CARGAS, PER_SINCOLA, PER_COLACI, PER_SINMOVI, PER_MOVILI, AFP_CODIGO, "
            "AFP_COTIZA, AFP_SIS, AFP_AHORRO, AFP_ADICIO, ISA_CODIGO, ISA_PESOS, ISA_VALUF, ISA_LEY18, "
            "PER_COTIZASALUD, COD_APV, MONTO_APV, UF_APV, TRIBUTA_APV, COD_APV2, MONTO_APV2, UF_APV2, "
            "TRIBUTA_APV2, COT_TRAB_APVC, COT_EMP_APVC, TRIBUTA_APVC, COD_AFP_VOL, COTIZA_VOL, AHORRO_VOL, "
            "TIENE_SEGURO, CONTRATO_FIJO, PER_SECCION, PER_NOMBAN, PER_CTABAN, PER_SEXO, PER_NACION, "
            "PER_EMPRESARIAL from personal"));
        for (t.abre(); !t.eof(); t.siguiente()) {
            Empleado e;
            e.PER_NUMRUT = t.texto("PER_NUMRUT");
            e.PER_NOMBRE = t.texto("PER_NOMBRE");
            e.PER_APEPAT = t.texto("PER_APEPAT");
            e.PER_APEMAT = t.texto("PER_APEMAT");
            e.PER_SUELDO = t.numeroOpcional("PER_SUELDO");
            e.SUELDO_UF = t.numero("SUELDO_UF");
            e.PER_VALHOR = t.numero("PER_VALHOR");
            e.PER_HORSEM = t.numeroOpcional("PER_HORSEM");
            e.PER_DIASEM = t.entero("PER_DIASEM");
            e.PER_FECING = t.fecha("PER_FECING");
            e.PER_FECRET = t.fecha("PER_FECRET");
            e.PER_FECHAN = t.fecha("PER_FECHAN");
            e.PER_ZONA = t.numero("PER_ZONA");
            e.BONI_ZONA = t.texto("BONI_ZONA").trimmed();
            e.PER_GRATIF = t.entero("PER_GRATIF");
            e.PER_TOPLEG = t.texto("PER_TOPLEG").trimmed();
            e.PER_MTOCAR = t.entero("PER_MTOCAR");
            e.PER_CARGAS = t.entero("PER_CARGAS");
            e.PER_SINCOLA = t.entero("PER_SINCOLA");
            e.PER_COLACI = t.entero("PER_COLACI");
            e.PER_SINMOVI = t.entero("PER_SINMOVI");
            e.PER_MOVILI = t.entero("PER_MOVILI");
            e.AFP_CODIGO = t.texto("AFP_CODIGO");
            e.AFP_COTIZA = t.numeroOpcional("AFP_COTIZA");
            e.AFP_SIS = t.numero("AFP_SIS");
            e.AFP_AHORRO = t.numero("AFP_AHORRO");
            e.AFP_ADICIO = t.numero("AFP_ADICIO");
            e.ISA_CODIGO = t.texto("ISA_CODIGO");
            e.ISA_PESOS = t.numero("ISA_PESOS");
            e.ISA_VALUF = t.numero("ISA_VALUF");
            e.ISA_LEY18 = t.numero("ISA_LEY18");
            e.PER_COTIZASALUD = t.numeroOpcional("PER_COTIZASALUD");
            e.COD_APV = t.texto("COD_APV").trimmed();
            e.MONTO_APV = t.numero("MONTO_APV");
            e.UF_APV = t.numero("UF_APV");
            e.TRIBUTA_APV = t.texto("TRIBUTA_APV").trimmed();
            e.COD_APV2 = t.texto("COD_APV2").trimmed();
            e.MONTO_APV2 = t.numero("MONTO_APV2");
            e.UF_APV2 = t.numero("UF_APV2");
            e.TRIBUTA_APV2 = t.texto("TRIBUTA_APV2").trimmed();
            e.COT_TRAB_APVC = t.numero("COT_TRAB_APVC");
            e.COT_EMP_APVC = t.numero("COT_EMP_APVC");
            e.TRIBUTA_APVC = t.texto("TRIBUTA_APVC").trimmed();
            e.COD_AFP_VOL = t.texto("COD_AFP_VOL").trimmed();
            e.COTIZA_VOL = t.numero("COTIZA_VOL");
            e.AHORRO_VOL = t.numero("AHORRO_VOL");
            e.TIENE_SEGURO = t.texto("TIENE_SEGURO").trimmed();
            e.CONTRATO_FIJO = t.texto("CONTRATO_FIJO").trimmed();
            e.PER_SECCION = t.texto("PER_SECCION").trimmed();
            e.PER_NOMBAN = t.texto("PER_NOMBAN");
            e.PER_CTABAN = t.texto("PER_CTABAN");
            e.PER_SEXO = t.texto("PER_SEXO").trimmed();
            e.PER_NACION = t.texto("PER_NACION").trimmed();
            e.PER_EMPRESARIAL = t.numero("PER_EMPRESARIAL") != 0;
            // A repeated RUT keeps every row in Empleados, but the index points at the first, so
            // rows of the tables below attach only to that one.
            if (!d.IndicePorRut.contains(e.PER_NUMRUT))
                d.IndicePorRut.insert(e.PER_NUMRUT, static_cast<int>(d.Empleados.size()));
            d.Empleados.push_back(std::move(e));
        }
    }
    // These pointers stay valid because Empleados does not grow after this point.
    auto empleado = [&d](const QString &rut) -> Empleado * {
        const auto it = d.IndicePorRut.constFind(rut);
        return it == d.IndicePorRut.constEnd() ? nullptr : &d.Empleados[static_cast<size_t>(*it)];
    };

    if (hayTabla(c.Mes, QStringLiteral("inasiste"))) {
        // Set whenever the table exists, even with no rows, so readers can tell an empty table
        // from one that is missing.
        d.TablaInasistenciasLeida = true;
        LectorTabla t(c.Mes, QStringLiteral("select PER_NUMRUT, INA_CANDIA, INA_MINUTO, INA_MOTIVO, INA_TIPO, "
                                             "INA_COD_MOTIVO, INA_FECDES from inasiste"));
        for (t.abre(); !t.eof(); t.siguiente())
            if (Empleado *e = empleado(t.texto("PER_NUMRUT"))) {
                Inasistencia i;
                i.INA_CANDIA = t.numero("INA_CANDIA");
                i.INA_MINUTO = t.numero("INA_MINUTO");
                i.INA_MOTIVO = t.texto("INA_MOTIVO");
                i.INA_TIPO = t.texto("INA_TIPO");
                i.INA_COD_MOTIVO = t.texto("INA_COD_MOTIVO");
                i.INA_FECDES = t.fecha("INA_FECDES");
                e->Inasistencias.push_back(std::move(i));
            }
    }
    if (hayTabla(c.Mes, QStringLiteral("horasext"))) {
        LectorTabla t(c.Mes, QStringLiteral("select PER_NUMRUT, HOR_CANTI, HOR_CAN100 from horasext"));
        for (t.abre(); !t.eof(); t.siguiente())
            if (Empleado *e = empleado(t.texto("PER_NUMRUT")))
                e->HorasExtras.push_back({t.numero("HOR_CANTI"), t.numero("HOR_CAN100")});
    }
    if (hayTabla(c.Mes, QStringLiteral("movimien"))) {
        LectorTabla t(c.Mes, QStringLiteral("select PER_NUMRUT, MOV_CODIGO, MOV_MONTO, MOV_HRSEXTRAS from movimien"));
        for (t.abre(); !t.eof(); t.siguiente())
            if (Empleado *e = empleado(t.texto("PER_NUMRUT")))
                e->Movimientos.push_back({t.texto("MOV_CODIGO").trimmed(), t.numeroOpcional("MOV_MONTO"),
                                          t.texto("MOV_HRSEXTRAS")});
    }
    if (hayTabla(c.Mes, QStringLiteral("anticipo"))) {
        LectorTabla t(c.Mes, QStringLiteral("select PER_NUMRUT, ANT_MONTO from anticipo"));
        for (t.abre(); !t.eof(); t.siguiente())
            if (Empleado *e = empleado(t.texto("PER_NUMRUT")))
                e->TotalAnticipos += t.numero("ANT_MONTO");
    }
    if (hayTabla(c.Mes, QStringLiteral("cargasre"))) {
        LectorTabla t(c.Mes, QStringLiteral("select PER_NUMRUT, CAR_CANTID, CAR_VALOR from cargasre"));
        for (t.abre(); !t.eof(); t.siguiente())
            if (Empleado *e = empleado(t.texto("PER_NUMRUT")); e && !e->TieneCargasRetroactivas) {
                e->TieneCargasRetroactivas = true;
                e->CAR_VALOR = t.numero("CAR_VALOR");
                e->CAR_CANTID = t.entero("CAR_CANTID");
            }
    }
    if (hayTablaAnio(c, QStringLiteral("detprest"))) {
        // The month's instalments: SQLite passes every row holding the
        // month's text, and the month is then compared as the pay compares it.
        const QString mesAno = QStringLiteral("%1/%2").arg(periodo.MesNum, 2, 10, QLatin1Char('0')).arg(periodo.AnoNum, 4, 10, QLatin1Char('0'));
        // A paid one without a mark (an earlier version's write) by the taker it paid by.
        const QHash<qlonglong, QString> sinMarca = TomasSinMarca(carpetaAnio(c), esquemaAnio(c));
        LectorTabla t(carpetaAnio(c), QStringLiteral("select rowid as id, DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA, DET_MONTO, "
                                                  "DET_PAGADO, DET_TOMA, PRE_CAJA, PRE_LEASSING from %1")
                                              .arg(tablaAnio(c, QStringLiteral("detprest")))
                                          + (soloCuotasDelMes ? QStringLiteral(" where DET_FECHA like :f") : QString()));
        // Without soloCuotasDelMes no filter is bound and every instalment of the year table is
        // loaded.
        if (soloCuotasDelMes)
            t.consulta().param(QStringLiteral("f"), QStringLiteral("%") + mesAno + QStringLiteral("%"));
        for (t.abre(); !t.eof(); t.siguiente()) {
            QString fecha = t.texto("DET_FECHA").trimmed();
            if (soloCuotasDelMes && fecha != mesAno)
                continue;
            const QString rut = t.texto("DET_NUMRUT");
            // One a settlement took (its mark says so) is the settlement's:
            // no pay deducts it again, in the worker's next employment as in
            // his own.
            if (TomadaPorFiniquito(TomaLeida(t.texto("DET_TOMA"), t.texto("DET_PAGADO").trimmed() == QLatin1String("SI"),
                                             t.valor("id").toLongLong(), sinMarca)))
                continue;
            if (Empleado *e = empleado(rut))
                e->Cuotas.push_back({t.entero("DET_NUMERO"), t.texto("DET_CUOTA"), std::move(fecha),
                                     t.numero("DET_MONTO"), t.texto("PRE_CAJA").trimmed(),
                                     t.texto("PRE_LEASSING").trimmed()});
        }
    }
    if (!c.Empresa.isEmpty()) {
        const ini::ContenidoIni sobregiro =
            ini::ArchivoIni(ruta(c.Empresa, QStringLiteral("Sobregiro.cfg"))).lee();
        const QString clave = ClaveSobregiroMesAnterior(periodo);
        for (const QString &seccion : sobregiro.secciones())
            if (Empleado *e = empleado(seccion); e && !e->TieneSeccionSobregiro) {
                e->TieneSeccionSobregiro = true;
                e->SobregiroMesAnterior = sobregiro.valor(seccion, clave, QStringLiteral("0")).trimmed().toDouble();
            }
    }
    {
        const ini::ContenidoIni aportes = ini::ArchivoIni(ruta(c.Mes, QStringLiteral("COT_EMPLEADOR.INI"))).lee();
        const QString seccion = QStringLiteral("TRABAJADORES");
        // Keys of [TRABAJADORES] are RUTs; a key with no employee is ignored.
        for (const QString &rut : aportes.claves(seccion))
            if (Empleado *e = empleado(rut))
            {
                // A value no whole number of pesos holds reads as none, as a
                // text that is no number already does.
                bool ok = false;
                const long long valor = aportes.valor(seccion, rut, QStringLiteral("0")).trimmed().toLongLong(&ok);
                // A decimal text such as "1500.5" fails toLongLong and becomes 0, as does a whole
                // number outside MontoEnRango; "1500" gives 1500.
                e->AporteFijoSeguroEmpleador = ok && MontoEnRango(double(valor)) ? valor : 0;
            }
    }
    return d;
}

} // namespace nomina
