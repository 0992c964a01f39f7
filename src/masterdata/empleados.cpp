#include "masterdata/empleados.h"

#include "annual/finiquitos.h"
#include "core/aritmetica_pago.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/empresa_presente.h"
#include "core/mes_abierto.h"
#include "core/puntos_control.h"
#include "core/schema.h"
#include "core/textos.h"
#include "masterdata/contratos.h"
#include "movements/prestamos.h"
#include "payroll/rut_empleado.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/escritura_archivo.h"
#include "platform/os/numero_regional.h"

#include <QDir>
#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace personal {

namespace {

QString trimmedUpper(const QString &s) { return s.trimmed().toUpper(); }

std::optional<double> numeroOpcional(const QString &texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

ErrorConversion errorCampo(const QString &campo, const QString &texto)
{
    return ErrorConversion(QStringLiteral("El valor \"%1\" ingresado en %2 no es un número válido.")
                               .arg(texto.trimmed(), campo));
}

struct CampoNumero {
    const char *control;
    const char *nombre;
    int decimales;
    bool miles;
    // The `personal` column whose whole digits bound the field; none: only
    // the program's ceiling.
    const char *columna = nullptr;
};

// Every number field of the editor. Pesos are whole; UF amounts keep the
// decimals the old screen showed (two, three for the health plan and the
// AUGE additional); rates keep two. Counts are plain whole numbers.
const CampoNumero CamposNumero[] = {
    {"EdSueldo", "S. Base Mensual", 0, true, "PER_SUELDO"},
    {"EdPromedio", "Sueldo prom. 6 meses", 0, true},
    {"EdValorHora", "Valor Hora", 0, true, "PER_VALHOR"},
    {"edthoraatraso", "1/4 Hora para atrasos", 0, true},
    {"EdtColacion", "Colación", 0, true},
    {"EdtMovilizacion", "Movilización", 0, true},
    {"EdAhorro", "Ahorro voluntario", 0, true},
    {"EdCotAdicio", "Cotización voluntaria", 0, true},
    {"EdPlanPesos", "Valor del plan en Pesos", 0, true},
    {"EdAhorroVol", "Ahorro voluntario del afiliado", 0, true},
    {"EdCotVol", "Cotización voluntaria del afiliado", 0, true},
    {"CuEdMontoAPV", "Ahorro en Pesos (APV 1)", 0, true},
    {"CuEdMontoAPV2", "Ahorro en Pesos (APV 2)", 0, true},
    {"CuEdDepConveni", "Dep. Convenidos (APV 1)", 0, true},
    {"CuEdDepConveni2", "Dep. Convenidos (APV 2)", 0, true},
    {"CuEdCot_Trab_apvc", "Cot. Trabajador", 0, true},
    {"CuEdCot_emp_apvc", "Cot. Empleador", 0, true},
    {"CuEdSueldoUF", "Sueldo en UF", 2, true},
    {"EdPlanUF", "Valor del plan en U.F.", 3, true},
    {"EdAuge", "Adicional Ley 19.966", 3, true},
    {"CuEdAPVUF", "Ahorro en UF (APV 1)", 2, true},
    {"CuEdAPVUF2", "Ahorro en UF (APV 2)", 2, true},
    {"EdCotObliga", "Cotización obligatoria", 2, true},
    {"CuEdSis", "S.I.S.", 2, true},
    {"CuEdCotiSalud", "% Cotiz.", 2, true},
    {"Ed_Seguro_Desempleo", "Seguro de Desempleo", 2, true},
    {"EdZona", "% Reajuste de Zona", 3, true},
    {"EdPorcenGrat", "Gratificación", -1, true},
    {"CEdHorSemana", "Hrs.Semanales", 1, true},
    {"EdCargas", "Nº de Cargas", 0, false},
    {"CuEdDiaSem", "Dias Semanales", 0, false},
    {"EdPerVol", "N° Per. Cotización", 0, false},
};

// A number typed in a field, read by the one number reader with the field's
// form: "4,5" is four and a half, "1.234.567" a million and more; what it
// refuses is refused here, naming the field. Blank is 0 unless the field
// requires a value.
double numero(const QString &texto, const char *control, bool vacioEsCero = true)
{
    const FormaNumero forma = FormaCampo(QString::fromLatin1(control));
    const NumeroLeido leido = LeeNumeroTecleado(texto, forma);
    if (leido.estado == NumeroLeido::Vacio) {
        if (vacioEsCero)
            return 0;
        throw errorCampo(forma.nombre, texto);
    }
    if (!leido.valido())
        throw ErrorConversion(leido.motivo);
    return leido.valor;
}

long long entero(const QString &texto, const char *control, bool vacioEsCero = true)
{
    const double v = numero(texto, control, vacioEsCero);
    if (v != std::floor(v) || !MontoEnRango(v))
        throw errorCampo(FormaCampo(QString::fromLatin1(control)).nombre, texto);
    return EnteroMonto(v, FormaCampo(QString::fromLatin1(control)).nombre);
}

// A date field: blanks, "_" and the two slashes alone mean no date.
QVariant fecha(const QString &texto, const QString &campo)
{
    QString t = texto;
    t.remove(QLatin1Char('_'));
    if (QString(t).remove(QLatin1Char(' ')).remove(QLatin1Char('/')).isEmpty())
        return QVariant(QMetaType(QMetaType::QDate));
    const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw ErrorConversion(QStringLiteral("La fecha \"%1\" ingresada en %2 no es válida.").arg(texto.trimmed(), campo));
    return d;
}

bool fechaVacia(const QString &texto)
{
    QString t = texto;
    t.remove(QLatin1Char('_'));
    return QString(t).remove(QLatin1Char(' ')).remove(QLatin1Char('/')).isEmpty();
}

QVariant textoONulo(const QString &t)
{
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

const QStringList &ColumnasEscritas()
{
    // Every column the editor writes; only these names reach the SQL text.
    static const QStringList columnas = {
        "TIENE_SEGURO", "APORTE_SEG_DESEMPLEO", "CONTRATO_FIJO", "PER_NUMRUT", "PER_NOMBRE", "PER_APEPAT",
        "PER_APEMAT", "PER_DIRECC", "PER_COMUNA", "PER_CIUDAD", "PER_NUMTEL", "PER_FAX", "PER_CELU", "PER_EMAIL",
        "PER_COLACI", "PER_MOVILI", "PER_SEXO", "PER_FECING", "PER_FECRE1", "PER_FECRE2", "PER_FECRET", "SUELDO_UF",
        "PER_SUELDO", "PER_VALHOR", "PER_CARGO", "PER_SECCION", "PER_SINCOLA", "PER_SINMOVI", "PER_TIEGRA",
        "PER_GRATIF", "PER_TOPLEG", "PER_CARGAS", "PER_MTOCAR", "PER_HORSEM", "PER_DIASEM", "PER_CASAPART",
        "PER_EMPRESARIAL", "AFP_CODIGO", "AFP_COTIZA", "AFP_ADICIO", "AFP_AHORRO", "AFP_SIS", "PER_COTIZASALUD",
        "ISA_CODIGO", "ISA_PESOS", "ISA_VALUF", "ISA_LEY18", "RUT_VOL", "NOMBRE_VOL", "APEPAT_VOL", "APEMAT_VOL",
        "COD_AFP_VOL", "COTIZA_VOL", "AHORRO_VOL", "PER_COT_VOL", "CESE_COT_VOL", "COD_APV", "CONTRATO_APV",
        "MONTO_APV", "UF_APV", "DEP_CONV_APV", "TRIBUTA_APV", "COD_APV2", "CONTRATO_APV2", "MONTO_APV2", "UF_APV2",
        "DEP_CONV_APV2", "TRIBUTA_APV2", "COT_TRAB_APVC", "COT_EMP_APVC", "TRIBUTA_APVC", "PER_NOMBAN", "PER_CTABAN",
        "PER_ESTADO", "PER_FECHAN", "SUB_TRAB_JOV", "PER_NACION", "PER_TITULO", "PER_ZONA", "BONI_ZONA",
        "PER_BIENIOS",
    };
    return columnas;
}

ResultadoGrabacion falla(const QString &mensaje, int pagina, const QString &foco)
{
    ResultadoGrabacion r;
    r.mensaje = mensaje;
    r.pagina = pagina;
    r.foco = foco;
    return r;
}

// The columns the editor writes hold the same values in both rows. Other
// columns (the record sheet's memo) are not the editor's and do not count.
bool mismasColumnasEscritas(const QVariantHash &a, const QVariantHash &b)
{
    for (const QString &col : ColumnasEscritas())
        if (a.value(col) != b.value(col))
            return false;
    return true;
}

bool existeRut(const QString &carpetaMes, const QString &rut)
{
    db::Consulta q(carpetaMes, QStringLiteral("select count(*) as n from personal where PER_NUMRUT = :v_rut"));
    q.param(QStringLiteral(":v_rut"), rut).abre();
    return q.entero(QStringLiteral("n")) > 0;
}

} // namespace

// ------------------------------------------------------------ month values

FijosEditor LeeFijosEditor(const QString &carpetaMes)
{
    FijosEditor f;
    if (!db::existeTabla(carpetaMes, QStringLiteral("fijos")))
        return f;
    db::Consulta q(carpetaMes, QStringLiteral("select * FROM fijos "));
    q.abre();
    if (q.eof())
        return f;
    f.hayFila = true;
    auto t = [&q](const char *c) {
        const QString n = QString::fromLatin1(c);
        return q.tieneCampo(n) ? q.texto(n).trimmed() : QString();
    };
    f.segDesempleo = t("SEG_DESEMPLEO");
    f.facReb = t("FAC_REB");
    f.utiFija = t("UTIFIJA");
    f.utiEmpr = t("UTIEMPR");
    f.porTope = t("POR_TOPE");
    f.tieneTope = t("TIENE_TOPE");
    f.codApvc = t("COD_APVC");
    f.uf = numeroOpcional(t("UF"));
    f.topeApvHasta = t("TOPE_APV_HASTA");
    f.colacion = t("COLACION");
    f.moviliza = t("MOVILIZA");
    return f;
}

double TopeApv(const FijosEditor &f)
{
    const std::optional<double> v = numeroOpcional(f.topeApvHasta);
    return v ? *v : 50;
}

bool GratificacionVisible(const FijosEditor &f)
{
    return !(f.utiFija == QLatin1String("N") && f.utiEmpr == QLatin1String("N"));
}

bool ApvcHabilitado(const FijosEditor &f)
{
    return !f.codApvc.isEmpty() && f.codApvc != QLatin1String("000");
}

QStringList LeeListaApv(const QString &carpetaDatos)
{
    return ini::ArchivoIni(QDir(carpetaDatos).filePath(QStringLiteral("PreviRed.cfg"))).claves(QStringLiteral("APV"));
}

int IndiceApv(const QStringList &lista, const QString &codigo)
{
    if (codigo == QLatin1String("000"))
        return lista.isEmpty() ? -1 : 0;
    int indice = -1;
    for (int i = 0; i < lista.size(); ++i)
        if (!codigo.isEmpty() && lista.at(i).left(3) == codigo)
            indice = i;
    return indice;
}

// ------------------------------------------------------------ field rules

long long SueldoDesdeUF(double sueldoUF, double valorUF)
{
    return ProductoExacto(sueldoUF, valorUF).redondeaPar();
}

long long CuartoHora(const QString &valorHora)
{
    const NumeroLeido leido = LeeNumeroTecleado(valorHora, FormaCampo(QStringLiteral("EdValorHora")));
    if (!leido.valido() || leido.valor <= 0 || !MontoEnRango(leido.valor))
        return 0;
    return EnteroMonto(leido.valor, QStringLiteral("Valor Hora")) / 4;
}

QString MensajeTopeApv(double montoPesos, double montoUF, double topeApv, double valorUF)
{
    // The cap in pesos is an exact product: 50 UF at 37,000.02 is 1,850,001
    // pesos, which a binary product puts a fraction above 1,850,001 and
    // would then refuse an amount exactly at the cap.
    const Exacto tope = Exacto::deDouble(topeApv);
    if (Exacto::deDouble(montoPesos) > ProductoExacto(topeApv, valorUF) || Exacto::deDouble(montoUF) > tope)
        return QStringLiteral("El Monto del APV no debe ser mayor a ") + QString::number(topeApv, 'g', 15)
               + QStringLiteral(" UF");
    return {};
}

ReglaEdad EvaluaEdad(const QDate &nacimiento, const QDate &hoy)
{
    ReglaEdad r;
    if (!nacimiento.isValid())
        return r;
    const qint64 dias = nacimiento.daysTo(hoy);
    r.menorDeEdad = dias < 6575;
    r.habilitaSubsidio = dias >= 6575 && dias <= 12784;
    return r;
}

QString RutComparable(const QString &rut)
{
    return Rellena(rut.trimmed(), QStringLiteral("0"), QStringLiteral("L"), 10);
}

// ------------------------------------------------------------ number fields

FormaNumero FormaCampo(const QString &control)
{
    FormaNumero forma;
    forma.nombre = control;
    forma.decimales = -1;
    forma.miles = false;
    for (const CampoNumero &c : CamposNumero)
        if (control == QLatin1String(c.control)) {
            forma.nombre = QString::fromUtf8(c.nombre);
            forma.decimales = c.decimales;
            forma.miles = c.miles;
            if (c.columna)
                forma.cifras = CifrasColumna(QStringLiteral("personal"), QString::fromLatin1(c.columna));
            break;
        }
    return forma;
}

QString TextoCampo(const QString &control, double valor)
{
    return TextoNumeroCampo(valor, FormaCampo(control));
}

// ------------------------------------------------------------ the row

std::optional<QVariantHash> LeeFilaPersonal(const QString &carpetaMes, const QString &rut)
{
    db::Consulta q(carpetaMes, QStringLiteral("select * from personal where Per_NumRut = :v_rut "));
    q.param(QStringLiteral(":v_rut"), rut).abre();
    if (q.eof())
        return std::nullopt;
    QVariantHash fila;
    for (const QString &c : q.campos())
        fila.insert(c.toUpper(), q.campo(c));
    return fila;
}

QVariantHash ColumnasPersonal(const ValoresEditor &v, const FijosEditor &fijos)
{
    QVariantHash c;
    const QVariant nulo = QVariant(QMetaType(QMetaType::QString));
    if (v.tomaSeguro) {
        c["TIENE_SEGURO"] = "S";
        c["APORTE_SEG_DESEMPLEO"] = numero(v.tasaSeguro, "Ed_Seguro_Desempleo");
        c["CONTRATO_FIJO"] = v.contratoFijo ? "S" : "N";
    } else {
        c["TIENE_SEGURO"] = "N";
        c["APORTE_SEG_DESEMPLEO"] = 0;
        c["CONTRATO_FIJO"] = "N";
    }
    c["PER_NUMRUT"] = nomina::NormalizaRut(v.rut.trimmed().toUpper());
    c["PER_NOMBRE"] = trimmedUpper(v.nombres);
    c["PER_APEPAT"] = trimmedUpper(v.paterno);
    c["PER_APEMAT"] = trimmedUpper(v.materno);
    c["PER_DIRECC"] = trimmedUpper(v.direccion);
    c["PER_COMUNA"] = trimmedUpper(v.comuna);
    c["PER_CIUDAD"] = trimmedUpper(v.ciudad);
    c["PER_NUMTEL"] = v.telefono.trimmed();
    // An empty numeric entry is stored as that entry's text for zero, which
    // the list's exports read back as empty.
    c["PER_FAX"] = v.fax.trimmed().isEmpty() ? QStringLiteral("        0") : v.fax.trimmed();
    c["PER_CELU"] = v.celular.trimmed().isEmpty() ? QStringLiteral("       0") : v.celular.trimmed();
    c["PER_EMAIL"] = v.email.trimmed().toLower();
    c["PER_COLACI"] = entero(v.colacion, "EdtColacion");
    c["PER_MOVILI"] = entero(v.movilizacion, "EdtMovilizacion");
    c["PER_SEXO"] = v.femenino ? "F" : "M";
    c["PER_FECING"] = fecha(v.fechaIngreso, QStringLiteral("Ingreso"));
    c["PER_FECRE1"] = fecha(v.fechaTermino, QStringLiteral("Término"));
    c["PER_FECRE2"] = fecha(v.fechaRenovacion, QStringLiteral("Renovación"));
    c["PER_FECRET"] = fecha(v.fechaRetiro, QStringLiteral("Retiro"));
    c["SUELDO_UF"] = v.sueldoEnUF ? numero(v.sueldoUF, "CuEdSueldoUF") : 0.0;
    c["PER_SUELDO"] = entero(v.sueldo, "EdSueldo");
    c["PER_VALHOR"] = entero(v.valorHora, "EdValorHora");
    c["PER_CARGO"] = trimmedUpper(v.cargo);
    c["PER_SECCION"] = v.seccion ? QVariant(QString::number(*v.seccion)) : nulo;
    c["PER_SINCOLA"] = v.sinColacion ? 1 : 0;
    c["PER_SINMOVI"] = v.sinMovilizacion ? 1 : 0;
    if (!v.grupoGratificacion) {
        c["PER_TIEGRA"] = nulo;
        c["PER_GRATIF"] = QVariant(QMetaType(QMetaType::Double));
    } else if (v.sinGratificacion) {
        c["PER_TIEGRA"] = "N";
        c["PER_GRATIF"] = 0;
    } else {
        // The month's percentage holds whenever the month has parameters.
        const QString porcentaje = fijos.hayFila ? fijos.porTope : v.porcentajeGratificacion;
        c["PER_TIEGRA"] = "S";
        c["PER_GRATIF"] = numero(porcentaje, "EdPorcenGrat");
        c["PER_TOPLEG"] = v.conTope ? "S" : "N";
    }
    c["PER_CARGAS"] = entero(v.cargas, "EdCargas");
    c["PER_MTOCAR"] = entero(v.promedio, "EdPromedio");
    c["PER_HORSEM"] = numero(v.horasSemana, "CEdHorSemana", false);
    c["PER_DIASEM"] = entero(v.diasSemana, "CuEdDiaSem");
    c["PER_CASAPART"] = v.casaParticular ? 1 : 0;
    c["PER_EMPRESARIAL"] = v.empresarial ? 1 : 0;
    c["AFP_CODIGO"] = v.afp;
    c["AFP_COTIZA"] = numero(v.cotizaAfp, "EdCotObliga");
    c["AFP_ADICIO"] = numero(v.cotAdicional, "EdCotAdicio");
    c["AFP_AHORRO"] = numero(v.ahorro, "EdAhorro");
    c["AFP_SIS"] = numero(v.sis, "CuEdSis");
    c["PER_COTIZASALUD"] = numero(v.cotizaSalud, "CuEdCotiSalud");
    if (v.fonasa) {
        c["ISA_CODIGO"] = "00";
        c["ISA_PESOS"] = 0;
        c["ISA_VALUF"] = 0;
        c["ISA_LEY18"] = 0;
    } else {
        c["ISA_CODIGO"] = textoONulo(v.isapre);
        c["ISA_PESOS"] = numero(v.planPesos, "EdPlanPesos");
        c["ISA_VALUF"] = numero(v.planUF, "EdPlanUF");
        c["ISA_LEY18"] = numero(v.auge, "EdAuge");
    }
    c["RUT_VOL"] = v.rutVol.trimmed().toUpper();
    c["NOMBRE_VOL"] = trimmedUpper(v.nombreVol);
    c["APEPAT_VOL"] = trimmedUpper(v.paternoVol);
    c["APEMAT_VOL"] = trimmedUpper(v.maternoVol);
    c["COD_AFP_VOL"] = textoONulo(v.afpVol);
    c["COTIZA_VOL"] = numero(v.cotizaVol, "EdCotVol");
    c["AHORRO_VOL"] = numero(v.ahorroVol, "EdAhorroVol");
    c["PER_COT_VOL"] = entero(v.periodosVol, "EdPerVol");
    c["CESE_COT_VOL"] = v.ceseVol ? "S" : "N";
    for (int i = 0; i < 2; ++i) {
        const ValoresApv &a = v.apv[size_t(i)];
        const QString sufijo = i == 0 ? QString() : QStringLiteral("2");
        const std::string fila = i == 0 ? "" : "2";
        c["COD_APV" + sufijo] = a.institucion.isEmpty() ? nulo : QVariant(a.institucion.left(3));
        c["CONTRATO_APV" + sufijo] = trimmedUpper(a.contrato);
        c["MONTO_APV" + sufijo] = numero(a.monto, ("CuEdMontoAPV" + fila).c_str());
        c["UF_APV" + sufijo] = numero(a.uf, ("CuEdAPVUF" + fila).c_str());
        c["DEP_CONV_APV" + sufijo] = numero(a.depositos, ("CuEdDepConveni" + fila).c_str());
        c["TRIBUTA_APV" + sufijo] = a.tributa ? "S" : "N";
    }
    if (v.apvc) {
        c["COT_TRAB_APVC"] = numero(v.cotTrabApvc, "CuEdCot_Trab_apvc");
        c["COT_EMP_APVC"] = numero(v.cotEmpApvc, "CuEdCot_emp_apvc");
        c["TRIBUTA_APVC"] = v.tributaApvc ? "S" : "N";
    } else {
        c["COT_TRAB_APVC"] = 0;
        c["COT_EMP_APVC"] = 0;
        c["TRIBUTA_APVC"] = nulo;
    }
    c["PER_NOMBAN"] = trimmedUpper(v.nombreBanco);
    c["PER_CTABAN"] = v.cuentaBanco.trimmed();
    static const QStringList estados = {"C", "S", "O", "V"};
    c["PER_ESTADO"] = v.estadoCivil >= 0 && v.estadoCivil < 4 ? QVariant(estados.at(v.estadoCivil)) : nulo;
    c["PER_FECHAN"] = fecha(v.fechaNacimiento, QStringLiteral("Fecha Nacimiento"));
    c["SUB_TRAB_JOV"] = v.subsidio ? "S" : "N";
    c["PER_NACION"] = trimmedUpper(v.nacionalidad);
    c["PER_TITULO"] = trimmedUpper(v.titulo);
    c["PER_ZONA"] = v.zona ? numero(v.porcentajeZona, "EdZona", false) : 0.0;
    c["BONI_ZONA"] = v.bonificacionZona ? "1" : "0";
    c["PER_BIENIOS"] = v.bienios.trimmed();
    return c;
}

// The APV cap, as the pay deducts it: an institution set and not "000",
// the peso amount when there is one, else the UF amount at the month's UF.
// The month's cap and UF are read where the save reads everything it
// depends on, so a save that comes by any way (the mouse on "&Grabar" right
// after the field's own warning, a stale editor) cannot store more.
static ResultadoGrabacion revisaTopeApv(const QVariantHash &columnas, const FijosEditor &fijos)
{
    for (int i = 0; i < 2; ++i) {
        const QString sufijo = i == 0 ? QString() : QStringLiteral("2");
        const QString codigo = columnas.value(QStringLiteral("COD_APV") + sufijo).toString();
        if (codigo.isEmpty() || codigo == QLatin1String("000"))
            continue;
        const double pesos = columnas.value(QStringLiteral("MONTO_APV") + sufijo).toDouble();
        const double uf = columnas.value(QStringLiteral("UF_APV") + sufijo).toDouble();
        const QString controlPesos = QStringLiteral("CuEdMontoAPV") + sufijo;
        const QString controlUF = QStringLiteral("CuEdAPVUF") + sufijo;
        if (pesos != 0 && !fijos.uf)
            return falla(QStringLiteral("Recuerde ingresar el valor de la UF y UTM en la tabla de parámetros"), Apv, controlPesos);
        // Only the amount the pay deducts counts: a UF amount beside a peso
        // amount is not used.
        const bool enPesos = pesos != 0;
        const QString aviso = MensajeTopeApv(enPesos ? pesos : 0, enPesos ? 0 : uf, TopeApv(fijos), fijos.uf.value_or(0));
        if (!aviso.isEmpty()) {
            const QString control = enPesos ? controlPesos : controlUF;
            return falla(aviso + QStringLiteral(" (\"%1\").").arg(FormaCampo(control).nombre), Apv, control);
        }
    }
    return {};
}

QString ReingresoEnMesDeFiniquito(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &ingreso,
                                  const QDate &retiro)
{
    if (!ingreso.isValid() || rut.trimmed().isEmpty())
        return {};
    db::Consulta q(carpeta);
    if (!db::existeTablaEn(q, esquema, QStringLiteral("finiqui")))
        return {};
    // A settlement on the hire date itself ends a one-day employment only
    // when the record ends on it too; without that retirement date the
    // record is a hire again on the settlement's day.
    const QDate inicioMes(ingreso.year(), ingreso.month(), 1);
    q.sql(QStringLiteral("select max(FIN_FECFIN) as f from %1.finiqui where FIN_NUMRUT = :rut and FIN_FECFIN >= :ini and "
                         "(FIN_FECFIN < :ing or (FIN_FECFIN = :ing and (:ret is null or FIN_FECFIN <> :ret)))")
              .arg(esquema));
    q.param(QStringLiteral("rut"), rut)
        .param(QStringLiteral("ini"), inicioMes)
        .param(QStringLiteral("ing"), ingreso)
        .param(QStringLiteral("ret"), retiro.isValid() ? QVariant(retiro) : QVariant(QMetaType(QMetaType::QDate)))
        .abre();
    const QDate finiquito = q.fecha(QStringLiteral("f"));
    if (!finiquito.isValid())
        return {};
    const QString formato = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("El trabajador tiene un finiquito con fecha %1: un mes guarda un solo registro por trabajador, "
                          "así que no puede ingresar de nuevo el %2, en el mismo mes. La primera fecha de ingreso que se "
                          "puede registrar es el %3.")
        .arg(finiquito.toString(formato), ingreso.toString(formato), inicioMes.addMonths(1).toString(formato));
}

// Whether a standing settlement of `rut` on `retiroGuardado` ended the
// employment of the stored record (hired `ingresoGuardado`): one hired
// after it is another's.
static bool finiquitoTerminaElRegistro(const QString &carpeta, const QString &esquema, const QString &rut,
                                       const QDate &ingresoGuardado, const QDate &retiroGuardado)
{
    if (!retiroGuardado.isValid() || rut.trimmed().isEmpty())
        return false;
    if (ingresoGuardado.isValid() && ingresoGuardado > retiroGuardado)
        return false;
    db::Consulta q(carpeta);
    if (!db::existeTablaEn(q, esquema, QStringLiteral("finiqui")))
        return false;
    q.sql(QStringLiteral("select count(*) as n from %1.finiqui where FIN_NUMRUT = :rut and FIN_FECFIN = :ret").arg(esquema));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("ret"), retiroGuardado).abre();
    return q.entero(QStringLiteral("n")) > 0;
}

// The date of the standing settlement that ends the employment of the
// stored record of month `mes` (invalid: none). A record retired on a
// settlement's day is ended by it; one without a retirement date, in a
// month before the settlement's (a month reopened for changes), by the
// first settlement of the RUT from its hire date and that month on.
static QDate finiquitoDelRegistro(const QString &carpeta, const QString &esquema, const QString &rut,
                                  const QDate &ingresoGuardado, const QDate &retiroGuardado, const RPeriodo &mes)
{
    if (retiroGuardado.isValid())
        return finiquitoTerminaElRegistro(carpeta, esquema, rut, ingresoGuardado, retiroGuardado) ? retiroGuardado : QDate();
    if (!ingresoGuardado.isValid() || rut.trimmed().isEmpty())
        return {};
    db::Consulta q(carpeta);
    if (!db::existeTablaEn(q, esquema, QStringLiteral("finiqui")))
        return {};
    q.sql(QStringLiteral("select min(FIN_FECFIN) as f from %1.finiqui where FIN_NUMRUT = :rut and FIN_FECFIN >= :ing and "
                         "FIN_FECFIN >= :ini")
              .arg(esquema));
    q.param(QStringLiteral("rut"), rut)
        .param(QStringLiteral("ing"), ingresoGuardado)
        .param(QStringLiteral("ini"), QDate(mes.AnoNum, mes.MesNum, 1))
        .abre();
    return q.fecha(QStringLiteral("f"));
}

// The first hire date of the employment after the one a settlement of
// `finiquito` ended: a month holds one record per worker, so it is the 1st
// of the next month.
static QDate primerReingreso(const QDate &finiquito)
{
    return QDate(finiquito.year(), finiquito.month(), 1).addMonths(1);
}

// Why a re-hire on `ingreso` cannot keep the retirement date `retiro`:
// the settlement of `finiquito` ended the employment before it, and a
// retirement before the new hire ends the new one before it begins (no
// month would pay him).
static QString retiroAntesDelReingreso(const QDate &finiquito, const QDate &ingreso, const QDate &retiro)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("El trabajador tiene un finiquito con fecha %1, que termina su empleo anterior: el ingreso del "
                          "%2 empieza un nuevo empleo, y la fecha de retiro, %3, es anterior a ese ingreso. Deje vacía "
                          "la fecha de retiro, o ingrese una desde el %2.")
        .arg(finiquito.toString(formato), ingreso.toString(formato), retiro.toString(formato));
}

QString RetiroAntesDelIngreso(const QDate &retiro, const QDate &ingreso)
{
    if (!retiro.isValid() || !ingreso.isValid() || retiro >= ingreso)
        return {};
    const QString formato = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("La fecha de retiro, %1, es anterior a la fecha de ingreso, %2: ningún mes pagaría ese empleo, ni "
                          "un finiquito podría terminarlo. Deje vacía la fecha de retiro, o ingrese una desde el %2.")
        .arg(retiro.toString(formato), ingreso.toString(formato));
}

QString RetiroDeFiniquito(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &ingresoGuardado,
                          const QDate &retiroGuardado, const QDate &retiro, const QDate &ingreso)
{
    if (!finiquitoTerminaElRegistro(carpeta, esquema, rut, ingresoGuardado, retiroGuardado))
        return {};
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QDate siguiente = primerReingreso(retiroGuardado);
    // Hired again: the record now holds the next employment, whose end is
    // its own; the settled one's date left in it would end it before it
    // began, and the month would pay him nothing.
    if (ingreso.isValid() && ingreso >= siguiente) {
        if (!retiro.isValid() || retiro >= ingreso)
            return {};
        return retiroAntesDelReingreso(retiroGuardado, ingreso, retiro);
    }
    if (retiro == retiroGuardado)
        return {};
    // Hired again after it: the settlement is never deleted while that
    // employment stands, so no way through its deletion is offered.
    if (const std::optional<EmpleoPosterior> posterior = EmpleoPosteriorAlFiniquito(rut, retiroGuardado))
        return QStringLiteral("El trabajador tiene un finiquito con fecha %1, que termina el empleo de este registro: su fecha "
                              "de retiro, %1, no se puede borrar ni cambiar mientras ese finiquito exista, y el trabajador "
                              "ingresó de nuevo %2, un empleo posterior al que el finiquito terminó: mientras ese empleo "
                              "exista el finiquito no se puede eliminar. Este registro guarda el empleo que terminó; el "
                              "trabajador sigue en la empresa con el nuevo ingreso, que se modifica en Personal de %3.")
            .arg(retiroGuardado.toString(formato), DescribeEmpleoPosterior(*posterior),
                 MesDeAno(posterior->ano, posterior->mes));
    return QStringLiteral("El trabajador tiene un finiquito con fecha %1, que termina el empleo de este registro: su fecha "
                          "de retiro, %1, no se puede borrar ni cambiar mientras ese finiquito exista. Si el trabajador "
                          "sigue en la empresa, elimine primero el finiquito; un nuevo empleo se registra con una fecha de "
                          "ingreso desde el %2.")
        .arg(retiroGuardado.toString(formato), siguiente.toString(formato));
}

namespace {

// The latest settlement of the worker (under `rut`, or `original` before a
// corrected RUT; table "emp" of the connection of `carpeta`) dated from
// `desde` on and before `hasta` (invalid: none).
QDate ultimoFiniquitoEntre(const QString &carpeta, const QString &rut, const QString &original, const QDate &desde,
                           const QDate &hasta)
{
    db::Consulta q(carpeta, QStringLiteral("select max(FIN_FECFIN) as f from emp.finiqui where trim(FIN_NUMRUT) in (:rut, :orig) "
                                           "and FIN_FECFIN >= :desde and FIN_FECFIN < :hasta"));
    q.param(QStringLiteral("rut"), rut.trimmed())
        .param(QStringLiteral("orig"), original.trimmed())
        .param(QStringLiteral("desde"), desde)
        .param(QStringLiteral("hasta"), hasta)
        .abre();
    return q.fecha(QStringLiteral("f"));
}

// Whether one of them ends the employment hired on `ingreso` before `hasta`.
bool finiquitoEntre(const QString &carpeta, const QString &rut, const QString &original, const QDate &ingreso,
                    const QDate &hasta)
{
    return ultimoFiniquitoEntre(carpeta, rut, original, ingreso, hasta).isValid();
}

// Why a record of a later employment (hired `ingresoGuardado`) cannot
// take the hire date `ingreso`: a standing settlement of the worker dated
// from that day on and before the stored one ended an earlier employment,
// and the record moved over it would be that employment's (its loans
// carried with it, the pays after the settlement deducting what the
// settlement closed). Empty when none stands between them.
QString ingresoAntesDeFiniquito(const QString &carpeta, const QString &rut, const QString &original,
                                const QDate &ingresoGuardado, const QDate &ingreso)
{
    if (!ingresoGuardado.isValid() || !ingreso.isValid() || ingreso >= ingresoGuardado)
        return {};
    const QDate finiquito = ultimoFiniquitoEntre(carpeta, rut, original, ingreso, ingresoGuardado);
    if (!finiquito.isValid())
        return {};
    const QString formato = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("El trabajador tiene un finiquito con fecha %1, que terminó un empleo anterior al de este registro, "
                          "ingresado el %2: con fecha de ingreso %3, este empleo empezaría antes de ese finiquito y sus "
                          "pagos y préstamos quedarían en el empleo que el finiquito terminó. La primera fecha de ingreso "
                          "que se puede registrar es el %4; si el finiquito no corresponde, elimínelo primero.")
        .arg(finiquito.toString(formato), ingresoGuardado.toString(formato), ingreso.toString(formato),
             QDate(finiquito.year(), finiquito.month(), 1).addMonths(1).toString(formato));
}

} // namespace

QString IngresoDeFiniquito(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &ingresoGuardado,
                           const QDate &retiroGuardado, const QDate &ingreso, const RPeriodo &mes)
{
    if (ingreso == ingresoGuardado)
        return {};
    const QDate finiquito = finiquitoDelRegistro(carpeta, esquema, rut, ingresoGuardado, retiroGuardado, mes);
    if (!finiquito.isValid())
        return {};
    const QDate siguiente = primerReingreso(finiquito);
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // A hire from the month after the settlement on is the worker's next
    // employment, recorded over the settled one as the month change does,
    // in a month that holds it: an earlier month's record keeps the
    // settled employment, which its pay, the settlement and the months
    // between are computed with.
    if (ingreso.isValid() && ingreso >= siguiente) {
        if (QDate(ingreso.year(), ingreso.month(), 1) <= QDate(mes.AnoNum, mes.MesNum, 1))
            return {};
        return QStringLiteral("El trabajador tiene un finiquito con fecha %1, que termina el empleo de este registro: el "
                              "registro de %2 guarda ese empleo. Un nuevo ingreso el %3 se registra en Personal de %4, el "
                              "mes en que empieza, o de un mes posterior.")
            .arg(finiquito.toString(formato), MesDeAno(mes.AnoNum, mes.MesNum), ingreso.toString(formato),
                 MesDeAno(ingreso.year(), ingreso.month()));
    }
    const QString guardado = ingresoGuardado.isValid() ? ingresoGuardado.toString(formato) : QStringLiteral("vacía");
    // Hired again after it: the settlement is never deleted while that
    // employment stands, so the way through its deletion is not offered.
    if (const std::optional<EmpleoPosterior> posterior = EmpleoPosteriorAlFiniquito(rut, finiquito))
        return QStringLiteral("El trabajador tiene un finiquito con fecha %1, que termina el empleo de este registro: su fecha "
                              "de ingreso, %2, no se puede cambiar mientras ese finiquito exista, que se calculó con ella, y "
                              "el trabajador ingresó de nuevo %3, un empleo posterior al que el finiquito terminó: mientras "
                              "ese empleo exista el finiquito no se puede eliminar. La fecha de ingreso de este empleo queda "
                              "como está; la del nuevo empleo se corrige en Personal de %4.")
            .arg(finiquito.toString(formato), guardado, DescribeEmpleoPosterior(*posterior),
                 MesDeAno(posterior->ano, posterior->mes));
    return QStringLiteral("El trabajador tiene un finiquito con fecha %1, que termina el empleo de este registro: su fecha "
                          "de ingreso, %2, no se puede cambiar mientras ese finiquito exista, que se calculó con ella. Para "
                          "corregirla, elimine primero el finiquito, corrija la fecha y vuelva a grabar el finiquito; un "
                          "nuevo empleo se registra con una fecha de ingreso desde el %3.")
        .arg(finiquito.toString(formato), guardado, siguiente.toString(formato));
}

namespace {

// The funds the record names must still be in the data folder's lists: a
// worker saved with one deleted meanwhile (another window, another
// workstation) would have his slip deduct for a fund that is gone and the
// forms declare him to none. Read through the save's own connection, where
// the data folder is attached as "datos": its write lock, held until the
// commit, is the one a fund's deletion takes for its look and its delete.
ResultadoGrabacion revisaFondos(const QString &carpetaMes, const QVariantHash &columnas)
{
    struct Fondo {
        const char *columna;
        const char *tabla;
        const char *codigoTabla;
        const char *institucion;
        const char *campo;
        const char *control;
    };
    static const Fondo fondos[] = {
        {"AFP_CODIGO", "afp", "AFP_CODIGO", "La A.F.P.", "A.F.P.", "CBoxAfp"},
        {"ISA_CODIGO", "isapre", "ISA_CODIGO", "La Isapre", "ISAPRE", "CBoxIsapre"},
        {"COD_AFP_VOL", "afp", "AFP_CODIGO", "La A.F.P.", "A.F.P. del Afiliado Voluntario", "CBxAfpVol"},
    };
    for (const Fondo &f : fondos) {
        const QString codigo = columnas.value(QString::fromLatin1(f.columna)).toString().trimmed();
        // "00" is FONASA for health and "none" for the voluntary affiliate:
        // neither is a row of the lists.
        if (codigo.isEmpty() || codigo == QLatin1String("00"))
            continue;
        db::Consulta q(carpetaMes, QStringLiteral("select count(*) as n from datos.%1 where trim(%2) = :c")
                                       .arg(QString::fromLatin1(f.tabla), QString::fromLatin1(f.codigoTabla)));
        q.param(QStringLiteral("c"), codigo).abre();
        if (q.entero(QStringLiteral("n")) > 0)
            continue;
        return falla(QStringLiteral("%1 %2 elegida en \"%3\" ya no existe: se eliminó de la lista en otra ventana del "
                                    "programa, en este equipo o en otro. No se grabó ningún cambio; elija otra en \"%3\" "
                                    "y grabe de nuevo.")
                         .arg(QString::fromLatin1(f.institucion), codigo, QString::fromUtf8(f.campo)),
                     PrevisionSalud, QString::fromLatin1(f.control));
    }
    return {};
}

// How many later years' copies of the year's ledger a hire date corrected
// in a month of company folder `carpetaEmpresa` reaches in the save's own
// transaction, beside what else it attaches: the company's database (when
// it holds contracts or settlements), the year's, with `conVuelta` the
// working month a reopened month goes back to, and the fund lists. The
// later ones take it in steps after the commit.
int CopiasQueAlcanzaCorreccionDeIngreso(const QString &carpetaEmpresa, bool conVuelta)
{
    const bool empresa = db::existeTabla(carpetaEmpresa, QStringLiteral("contrato"))
                         || db::existeTabla(carpetaEmpresa, QStringLiteral("finiqui"));
    // Beside the company's database: the year's ledger, the working month, the fund lists.
    return kMaxBasesAdjuntas - (empresa ? 1 : 0) - 1 - (conVuelta ? 1 : 0) - 1;
}

} // namespace

ResultadoGrabacion GrabaPersonal(const ValoresEditor &v, const ContextoGrabacion &c)
{
    // The ten checks, in the order the clerk meets their messages.
    const NumeroLeido horas = LeeNumeroTecleado(v.horasSemana, FormaCampo(QStringLiteral("CEdHorSemana")));
    if (!horas.valido())
        return falla(QStringLiteral("El valor ingresado en Horas Semanales no es correcto..."), SinCambio, QStringLiteral("CEdHorSemana"));
    if (horas.valor <= 0)
        return falla(QStringLiteral("El valor ingresado en Horas Semanales debe ser mayor a cero..."), SinCambio,
                     QStringLiteral("CEdHorSemana"));
    if (v.rut.trimmed().isEmpty())
        return falla(QStringLiteral("Debe ingresar el Rut de la persona..."), DatosPersonales, QStringLiteral("EdRut"));
    if (v.nombres.trimmed().isEmpty())
        return falla(QStringLiteral("Debe ingresar los nombres de la persona..."), DatosPersonales, QStringLiteral("EdNombres"));
    if (v.paterno.trimmed().isEmpty())
        return falla(QStringLiteral("Debe ingresar el apellido paterno de la persona..."), DatosPersonales,
                     QStringLiteral("EdtPaterno"));
    if (v.materno.trimmed().isEmpty())
        return falla(QStringLiteral("Debe ingresar el apellido materno de la persona..."), DatosPersonales,
                     QStringLiteral("EdMaterno"));
    // A name is never cut to fit its column: the book, the slips and the
    // files print what is stored, and a cut surname is another person's.
    struct NombreTecleado {
        const QString &valor;
        const char *columna;
        const char *campo;
        const char *titulo;
    };
    for (const NombreTecleado &n : {NombreTecleado{v.nombres, "PER_NOMBRE", "EdNombres", "Nombres"},
                                    NombreTecleado{v.paterno, "PER_APEPAT", "EdtPaterno", "A. Paterno"},
                                    NombreTecleado{v.materno, "PER_APEMAT", "EdMaterno", "A. Materno"}}) {
        const int ancho = AnchoColumna(QStringLiteral("personal"), QString::fromLatin1(n.columna));
        const QString texto = n.valor.trimmed();
        if (ancho > 0 && texto.size() > ancho)
            return falla(QStringLiteral("El valor ingresado en \"%1\" (%2) es demasiado largo: admite hasta %3 letras.")
                             .arg(QString::fromLatin1(n.titulo), texto.toUpper(), QString::number(ancho)),
                         DatosPersonales, QString::fromLatin1(n.campo));
    }
    const QString focoSueldo = v.sueldoEnUF ? QStringLiteral("CuEdSueldoUF") : QStringLiteral("EdSueldo");
    {
        const NumeroLeido sueldo = LeeNumeroTecleado(v.sueldo, FormaCampo(QStringLiteral("EdSueldo")));
        if (sueldo.estado == NumeroLeido::Invalido)
            return falla(sueldo.motivo, DatosLaborales, focoSueldo);
        if (sueldo.valor < 1)
            return falla(QStringLiteral("Debe ingresar el sueldo base de la persona..."), DatosLaborales, focoSueldo);
    }
    if (fechaVacia(v.fechaIngreso))
        return falla(QStringLiteral("Debe ingresar la fecha de ingreso de la persona..."), DatosLaborales,
                     QStringLiteral("MedFecIng"));
    if (v.afp.isEmpty())
        return falla(QStringLiteral("Debe ingresar la AFP en la que se encuentra la persona..."), PrevisionSalud,
                     QStringLiteral("CBoxAfp"));
    if (!v.fonasa && v.isapre.isEmpty())
        return falla(QStringLiteral("Debe ingresar Isapre o Fonasa para la persona..."), PrevisionSalud,
                     QStringLiteral("CBoxIsapre"));

    QVariantHash columnas;
    try {
        columnas = ColumnasPersonal(v, c.fijos);
    } catch (const ErrorConversion &e) {
        return falla(e.texto, SinCambio, QString());
    }

    const QString rut = nomina::NormalizaRut(v.rut.trimmed().toUpper());
    const QString original = c.rutOriginal.trimmed();
    const bool cambiaRut = !c.nuevo && rut != original;
    ResultadoGrabacion r;
    // The working month of the active company: a retirement date changed
    // there while it is reopened reaches the later months.
    const bool mesActivo = !estado::CodEmpresa.isEmpty()
        && QDir::cleanPath(c.carpetaMes) == QDir::cleanPath(CarpetaMes());
    try {
        // A list of later folders still pending is finished first: the
        // save may write its own, holding the company from before it reads
        // the later months until that list is gone.
        std::optional<finiquitos::ReservaMesesPosteriores> reserva;
        if (mesActivo)
            reserva.emplace(estado::CodEmpresa);
        const bool hayContratos = db::existeTabla(c.carpetaEmpresa, QStringLiteral("contrato"));
        // The year's loans follow a new RUT, and a corrected hire date: each
        // loan records the employment it was granted in by that date.
        bool cambiaIngreso = false;
        if (mesActivo && !c.nuevo) {
            db::Consulta ing(c.carpetaMes, QStringLiteral("select PER_FECING from personal where PER_NUMRUT = :v_rut"));
            ing.param(QStringLiteral(":v_rut"), original).abre();
            cambiaIngreso = !ing.eof() && ing.fecha(QStringLiteral("PER_FECING")) != columnas.value("PER_FECING").toDate();
        }
        const bool hayAnio = (cambiaRut || cambiaIngreso) && !c.carpetaPeriodo.isEmpty()
                             && db::existeTabla(c.carpetaPeriodo, QStringLiteral("prestamo"));
        const bool hayFiniquitos = db::existeTabla(c.carpetaEmpresa, QStringLiteral("finiqui"));
        QList<QPair<QString, QString>> adjuntas;
        if (hayContratos || hayFiniquitos)
            adjuntas.append({QStringLiteral("emp"), c.carpetaEmpresa});
        // The loans' own employment goes with the date into every year's
        // ledger that holds them: a reopened month of an earlier year
        // corrects its later years' copies in the same transaction, or the
        // way back would find them other loans than this year's and leave
        // them owing what the month closed again takes.
        QStringList libros;
        QList<QPair<int, QString>> copias;
        if (hayAnio) {
            adjuntas.append({QStringLiteral("anio"), c.carpetaPeriodo});
            libros << QStringLiteral("anio");
            if (cambiaIngreso)
                copias = AniosConCopiaDelLibro(c.carpetaPeriodo);
        }
        // A reopened month: the open working month the company goes back to
        // takes a corrected hire date in the same transaction (the months
        // closed between keep the one their closing paid with).
        QString carpetaVuelta;
        int anoVuelta = 0, mesVuelta = 0;
        if (mesActivo && !c.nuevo) {
            if (RetornoDeReapertura(estado::CodEmpresa, estado::Periodo.AnoNum, estado::Periodo.MesNum, anoVuelta, mesVuelta)
                && db::existeTabla(carpetaMesDe(estado::CodEmpresa, anoVuelta, mesVuelta), QStringLiteral("personal")))
                carpetaVuelta = carpetaMesDe(estado::CodEmpresa, anoVuelta, mesVuelta);
        }
        if (!carpetaVuelta.isEmpty())
            adjuntas.append({QStringLiteral("vuelta"), carpetaVuelta});
        // The years' copies are attached beside the rest (and the fund lists
        // after them), as many as SQLite attaches; the later ones take the
        // date after the commit, each in a step of the list the start
        // finishes (finiquitos::ConfirmaConRetiro), so no number of later
        // years keeps a clerk from correcting the date here.
        QList<int> copiasEnPasos;
        const int caben = CopiasQueAlcanzaCorreccionDeIngreso(c.carpetaEmpresa, !carpetaVuelta.isEmpty());
        while (copias.size() > caben)
            copiasEnPasos.prepend(copias.takeLast().first);
        for (const auto &a : std::as_const(copias)) {
            adjuntas.append({QStringLiteral("copia%1").arg(a.first), a.second});
            libros << adjuntas.last().first;
        }
        // The fund lists, last: their lock is taken after the month's, and a
        // fund's deletion, which holds it, only reads the months.
        adjuntas.append({QStringLiteral("datos"), estado::CarpetaDatos});
        // Two workstations share the month: the write lock is taken before
        // anything that the write depends on is read, so a second save waits
        // here and then sees what the first one wrote.
        TransaccionMesAbierto t(c.carpetaMes, adjuntas);

        if (ResultadoGrabacion fondo = revisaFondos(c.carpetaMes, columnas); !fondo.mensaje.isEmpty())
            return fondo;
        if (ResultadoGrabacion tope = revisaTopeApv(columnas, LeeFijosEditor(c.carpetaMes)); !tope.mensaje.isEmpty())
            return tope;

        // Another employee's RUT is never taken over.
        if ((c.nuevo || cambiaRut) && existeRut(c.carpetaMes, rut))
            return falla(QStringLiteral("El Rut ingresado ya existe..."), DatosPersonales, QStringLiteral("EdRut"));

        // The retirement date the save replaces (a new worker has none
        // elsewhere to replace).
        const QDate retiroNuevo = columnas.value("PER_FECRET").toDate();
        QDate retiroAnterior = retiroNuevo;
        QVariant ingresoAnterior = columnas.value("PER_FECING");
        // The name the month's record had before the save (a new worker has none elsewhere).
        QVariantHash nombreAnterior;
        // The row is written only as the clerk saw it: a change saved by
        // another workstation meanwhile is never overwritten unseen.
        // A row gone is never written again as a change: adding the worker
        // anew is the clerk's decision (ContextoGrabacion::nuevo).
        if (!c.nuevo) {
            const std::optional<QVariantHash> actual = LeeFilaPersonal(c.carpetaMes, original);
            if (actual) {
                db::Consulta ret(c.carpetaMes, QStringLiteral("select PER_FECRET, PER_FECING from personal where PER_NUMRUT = :v_rut"));
                ret.param(QStringLiteral(":v_rut"), original).abre();
                retiroAnterior = ret.fecha(QStringLiteral("PER_FECRET"));
                ingresoAnterior = ret.campo(QStringLiteral("PER_FECING"));
                for (const char *col : {"PER_APEPAT", "PER_APEMAT", "PER_NOMBRE"})
                    nombreAnterior.insert(QLatin1String(col), actual->value(QLatin1String(col)));
            }
            if (!actual || (c.filaLeida && !mismasColumnasEscritas(*actual, *c.filaLeida))) {
                QString mensaje;
                if (actual)
                    mensaje = ini::QuienCambioDatos(true)
                              + QStringLiteral(", modificó los datos de este trabajador mientras usted los editaba. Sus "
                                               "cambios no se grabaron; la ventana muestra ahora los datos grabados.");
                else if (c.eliminadoEnEsteEquipo)
                    mensaje = QStringLiteral("Este trabajador fue eliminado en la lista de Personal de este equipo mientras usted "
                                             "lo editaba. Sus cambios no se grabaron.");
                else
                    mensaje = ini::QuienCambioDatos(true)
                              + QStringLiteral(", eliminó a este trabajador mientras usted lo editaba. Sus cambios no se "
                                               "grabaron.");
                ResultadoGrabacion otro = falla(mensaje, SinCambio, QString());
                otro.cambiadoPorOtro = true;
                otro.eliminado = !actual;
                return otro;
            }
        }

        // A corrected RUT would leave the month's movements, the loans and
        // the contracts under the old one, unpaid and undeducted: the
        // correction waits until nothing is recorded under it.
        if (cambiaRut) {
            const QStringList datos = DatosBajoRut(c.carpetaMes, original, hayContratos, hayAnio);
            if (!datos.isEmpty())
                return falla(QStringLiteral("No se puede cambiar el R.U.T. %1 por %2: el trabajador tiene %3 registrados con el "
                                            "R.U.T. anterior. Elimine primero esos datos, o ingréselos de nuevo después del cambio.")
                                 .arg(original, rut, datos.join(QStringLiteral(", "))),
                             DatosPersonales, QStringLiteral("EdRut"));
        }
        // The stored record hired again after the settlement that ended it.
        bool esReingreso = false;
        // A month holds one record per worker: a hire after a settlement
        // in the same month would leave the settled days or the new ones
        // in no pay, book, form or certificate.
        // Looked at when the hire date is typed or changed: a record stored
        // before the check (an earlier version took a re-hire in the
        // settlement's month) still saves its other fields.
        if (hayFiniquitos) {
            const QDate ingresoNuevo = columnas.value("PER_FECING").toDate();
            if (c.nuevo || ingresoNuevo != ingresoAnterior.toDate()) {
                const QString reingreso =
                    ReingresoEnMesDeFiniquito(c.carpetaMes, QStringLiteral("emp"), rut, ingresoNuevo, retiroNuevo);
                if (!reingreso.isEmpty())
                    return falla(reingreso, DatosLaborales, QStringLiteral("MedFecIng"));
                if (!c.nuevo) {
                    const QString anterior =
                        ingresoAntesDeFiniquito(c.carpetaMes, rut, original, ingresoAnterior.toDate(), ingresoNuevo);
                    if (!anterior.isEmpty())
                        return falla(anterior, DatosLaborales, QStringLiteral("MedFecIng"));
                }
            }
            if (!c.nuevo) {
                // The record a standing settlement ended keeps its hire
                // date: moved, the month would pay him other days than the
                // settlement's final pay (a hire on the settlement's day
                // pays one), and his seniority would no longer be the one
                // the settlement was computed with. A hire after it is the
                // next employment, in a month that holds it.
                const QString ingreso = IngresoDeFiniquito(c.carpetaMes, QStringLiteral("emp"), rut, ingresoAnterior.toDate(),
                                                           retiroAnterior, ingresoNuevo, estado::Periodo);
                if (!ingreso.isEmpty())
                    return falla(ingreso, DatosLaborales, QStringLiteral("MedFecIng"));
                // Its retirement date too: cleared or moved, the month would
                // pay him again the days the settlement paid, or leave some
                // in no pay; hired again, it is the new employment's.
                const QString retiro = RetiroDeFiniquito(c.carpetaMes, QStringLiteral("emp"), rut, ingresoAnterior.toDate(),
                                                         retiroAnterior, retiroNuevo, ingresoNuevo);
                if (!retiro.isEmpty())
                    return falla(retiro, DatosLaborales, QStringLiteral("MEdRetiro"));
                esReingreso = ingresoNuevo != ingresoAnterior.toDate()
                            && finiquitoTerminaElRegistro(c.carpetaMes, QStringLiteral("emp"), rut, ingresoAnterior.toDate(),
                                                          retiroAnterior)
                            && ingresoNuevo >= primerReingreso(retiroAnterior);
            }
            // Any record, a new one too (the closing leaves out a worker
            // retired before the next month, so a re-hire there is typed
            // anew): after a settlement before the hire, a retirement date
            // before the hire ends the new employment before it begins.
            if (retiroNuevo.isValid() && ingresoNuevo.isValid() && retiroNuevo < ingresoNuevo
                && (c.nuevo || ingresoNuevo != ingresoAnterior.toDate() || retiroNuevo != retiroAnterior)) {
                const QDate anterior = ultimoFiniquitoEntre(c.carpetaMes, rut, original, QDate(1900, 1, 1), ingresoNuevo);
                if (anterior.isValid())
                    return falla(retiroAntesDelReingreso(anterior, ingresoNuevo, retiroNuevo), DatosLaborales,
                                 QStringLiteral("MEdRetiro"));
            }
        }
        // Without a settlement as well: no month would pay that employment,
        // no settlement could end it (its date would come before the hire),
        // and what its loans owe would stay owed. A record stored so before
        // still saves its other fields.
        if (const QDate ingresoNuevo = columnas.value("PER_FECING").toDate();
            c.nuevo || ingresoNuevo != ingresoAnterior.toDate() || retiroNuevo != retiroAnterior) {
            if (const QString antes = RetiroAntesDelIngreso(retiroNuevo, ingresoNuevo); !antes.isEmpty())
                return falla(antes, DatosLaborales, QStringLiteral("MEdRetiro"));
        }
        PuntoControl("personal: revisado");

        if (hayContratos) {
            QString sql = QStringLiteral("update emp.contrato set CON_FECREN = :ren, CON_FECDUR = :dur, CON_CARGO = :cargo, "
                                         "CON_SEXO = :sexo");
            if (v.seccion)
                sql += QStringLiteral(", CON_SECCION = :sec");
            sql += QStringLiteral(" where rowid = :contrato");
            // The contract of the employment the month holds: a worker hired
            // again under his RUT keeps the earlier one as it was.
            const QDate inicioMes(estado::Periodo.AnoNum, estado::Periodo.MesNum, 1);
            const QDate finMes = mesActivo ? inicioMes.addDays(inicioMes.daysInMonth() - 1) : QDate();
            const qlonglong contrato = contratos::ContratoDelEmpleo(c.carpetaMes, QStringLiteral("emp"), rut, finMes,
                                                                   columnas.value("PER_FECING").toDate());
            db::Consulta q(c.carpetaMes, sql);
            q.param(QStringLiteral(":contrato"), contrato)
                .param(QStringLiteral(":ren"), columnas.value("PER_FECRE2"))
                .param(QStringLiteral(":dur"), columnas.value("PER_FECRE1"))
                .param(QStringLiteral(":cargo"), columnas.value("PER_CARGO").toString().left(20))
                .param(QStringLiteral(":sexo"), columnas.value("PER_SEXO"));
            if (v.seccion)
                q.param(QStringLiteral(":sec"), v.nombreSeccion);
            q.ejecuta();
        }

        const bool reescribe = !c.nuevo && existeRut(c.carpetaMes, original);
        QStringList nombres;
        for (const QString &col : ColumnasEscritas())
            if (columnas.contains(col))
                nombres.append(col);
        QString sql;
        if (reescribe) {
            QStringList asignaciones;
            for (const QString &col : nombres)
                asignaciones.append(col + QStringLiteral(" = :") + col);
            sql = QStringLiteral("update personal set ") + asignaciones.join(QStringLiteral(", "))
                  + QStringLiteral(" where PER_NUMRUT = :v_original");
        } else {
            QStringList marcas;
            for (const QString &col : nombres)
                marcas.append(QLatin1Char(':') + col);
            sql = QStringLiteral("insert into personal (") + nombres.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                  + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        db::Consulta q(c.carpetaMes, sql);
        for (const QString &col : nombres)
            q.param(QLatin1Char(':') + col, columnas.value(col));
        if (reescribe)
            q.param(QStringLiteral(":v_original"), original);
        q.ejecuta();
        // The open working month holds the same employment while its
        // record has the date corrected here; a later hire is another.
        // Hired again, it takes the new employment whole while it still
        // holds the settled one: a hire after a retirement date would be a
        // month that pays him nothing.
        const QDate ingresoAntes = ingresoAnterior.toDate(), ingresoNuevo = columnas.value("PER_FECING").toDate();
        if (reescribe && !carpetaVuelta.isEmpty() && ingresoAntes != ingresoNuevo) {
            db::Consulta u(c.carpetaMes, esReingreso ? QStringLiteral("update vuelta.personal set PER_FECING = :nuevo, PER_FECRET = "
                                                                    ":retiro where PER_NUMRUT = :v_rut and PER_FECING = :antes "
                                                                    "and PER_FECRET = :finiquito")
                                                   : QStringLiteral("update vuelta.personal set PER_FECING = :nuevo where "
                                                                    "PER_NUMRUT = :v_rut and (PER_FECING = :antes or (:antes "
                                                                    "is null and PER_FECING is null))"));
            u.param(QStringLiteral(":nuevo"), columnas.value("PER_FECING"))
                .param(QStringLiteral(":v_rut"), original)
                .param(QStringLiteral(":antes"), ingresoAntes.isValid() ? QVariant(ingresoAntes) : QVariant());
            if (esReingreso)
                u.param(QStringLiteral(":retiro"), columnas.value("PER_FECRET")).param(QStringLiteral(":finiquito"), retiroAnterior);
            u.ejecuta();
        }
        // A name corrected in a reopened month reaches that open month too,
        // by the hire date's rule: the months closed between keep the name
        // their closing paid under, and the open month takes the correction
        // where it still holds the name this month had (one it corrected
        // itself since stays its own). Without it the year's last months
        // would certify the new name and the next year go on with the old.
        if (reescribe && !carpetaVuelta.isEmpty()) {
            for (const char *col : {"PER_APEPAT", "PER_APEMAT", "PER_NOMBRE"}) {
                const QString columna = QLatin1String(col);
                const QString antes = nombreAnterior.value(columna).toString().trimmed();
                if (!nombreAnterior.contains(columna) || antes == columnas.value(columna).toString().trimmed())
                    continue;
                // Only these three fixed names reach the SQL text.
                db::Consulta u(c.carpetaMes, QStringLiteral("update vuelta.personal set %1 = :nuevo where PER_NUMRUT = :v_rut "
                                                            "and trim(coalesce(%1, '')) = :antes").arg(columna));
                u.param(QStringLiteral(":nuevo"), columnas.value(columna))
                    .param(QStringLiteral(":v_rut"), original)
                    .param(QStringLiteral(":antes"), antes)
                    .ejecuta();
            }
        }
        // Only a corrected date carries them: a hire after a settlement
        // that ended the employment hired on the old date is another
        // employment, and that settlement's loans stay its own.
        finiquitos::IngresoEnCopias ingresoEnPasos;
        if (reescribe && hayAnio && ingresoAntes.isValid() && ingresoNuevo.isValid() && ingresoAntes != ingresoNuevo
            && !(hayFiniquitos && finiquitoEntre(c.carpetaMes, rut, original, ingresoAntes, ingresoNuevo))) {
            ingresoEnPasos = {rut.trimmed(), ingresoAntes, ingresoNuevo, copiasEnPasos};
            for (const QString &libro : std::as_const(libros)) {
                db::Consulta u(c.carpetaMes, QStringLiteral("update %1.PRESTAMO set PRE_INGRESO = :nuevo where trim(PER_NUMRUT) = "
                                                            ":v_rut and PRE_INGRESO = :antes").arg(libro));
                u.param(QStringLiteral(":nuevo"), ingresoNuevo.toString(Qt::ISODate))
                    .param(QStringLiteral(":v_rut"), rut.trimmed())
                    .param(QStringLiteral(":antes"), ingresoAntes.toString(Qt::ISODate))
                    .ejecuta();
            }
        }
        // A re-hire ends nothing in the later months: the months closed
        // between keep the settled employment their closings paid, and the
        // open working month took the new one above.
        if (mesActivo && reescribe)
            r.falloPosteriores = finiquitos::ConfirmaConRetiro(t, rut, original, esReingreso ? retiroNuevo : retiroAnterior,
                                                               retiroNuevo, ingresoEnPasos);
        else
            t.confirma();
    } catch (const finiquitos::ErrorRetiroPosterior &e) {
        return falla(e.texto, DatosLaborales, QStringLiteral("MEdRetiro"));
    } catch (const ErrorMesCerrado &e) {
        ResultadoGrabacion cerrado = falla(e.texto, SinCambio, QString());
        cerrado.mesCerrado = true;
        return cerrado;
    } catch (const db::ErrorBaseDatos &e) {
        return falla(e.texto, SinCambio, QString());
    }

    r.grabado = true;
    r.rut = rut;
    if (mesActivo)
        r.avisoFiniquito = finiquitos::AvisoFiniquitosPorGuardar(rut);
    try {
        if (!v.archivoFoto.isEmpty()) {
            r.fotoGrabada = GuardaFoto(c.carpetaEmpresa, rut, v.archivoFoto);
        } else if (cambiaRut) {
            // The photo follows the corrected RUT.
            const QString anterior = BuscaFoto(c.carpetaEmpresa, original);
            if (!anterior.isEmpty() && GuardaFoto(c.carpetaEmpresa, rut, anterior))
                QFile::remove(anterior);
        }
    } catch (const archivo::ErrorEscritura &e) {
        r.falloFoto = e.texto;
    }
    return r;
}

QStringList DatosBajoRut(const QString &carpetaMes, const QString &rut, bool conEmpresa, bool conAnio)
{
    struct Tabla {
        const char *esquema, *tabla, *columna, *nombre;
    };
    static const Tabla tablas[] = {
        {"main", "movimien", "PER_NUMRUT", "movimientos del mes"},
        {"main", "anticipo", "PER_NUMRUT", "anticipos"},
        {"main", "inasiste", "PER_NUMRUT", "inasistencias"},
        {"main", "horasext", "PER_NUMRUT", "horas extraordinarias"},
        {"main", "cargasre", "PER_NUMRUT", "cargas retroactivas"},
        {"anio", "prestamo", "PER_NUMRUT", "préstamos"},
        {"emp", "contrato", "CON_NUMRUT", "contratos"},
    };
    QStringList datos;
    for (const Tabla &t : tablas) {
        const QString esquema = QString::fromLatin1(t.esquema);
        if ((esquema == QLatin1String("emp") && !conEmpresa) || (esquema == QLatin1String("anio") && !conAnio))
            continue;
        if (esquema == QLatin1String("main") && !db::existeTabla(carpetaMes, QString::fromLatin1(t.tabla)))
            continue;
        // Names from the fixed list above only.
        db::Consulta q(carpetaMes, QStringLiteral("select count(*) as n from %1.%2 where %3 = :v_rut")
                                       .arg(esquema, QString::fromLatin1(t.tabla), QString::fromLatin1(t.columna)));
        q.param(QStringLiteral(":v_rut"), rut).abre();
        if (q.entero(QStringLiteral("n")) > 0)
            datos.append(QString::fromUtf8(t.nombre));
    }
    const ini::ArchivoIni cotizacion(QDir(carpetaMes).filePath(QStringLiteral("COT_EMPLEADOR.INI")));
    if (cotizacion.existeClave(QStringLiteral("TRABAJADORES"), rut))
        datos.append(QStringLiteral("un aporte fijo del empleador al seguro de desempleo"));
    return datos;
}

// ------------------------------------------------------------ photos

bool RutNombraFoto(const QString &rut)
{
    static const QRegularExpression patron(QStringLiteral("^\\d{8}-[0-9K]$"));
    return patron.match(rut).hasMatch();
}

namespace {

// The employee's photo files: the RUT and a picture's extension, in any
// letter case, nothing more in the name; any other file is not the program's.
QStringList fotosDe(const QDir &fotos, const QString &rut)
{
    return fotos.entryList({rut + QStringLiteral(".jpg"), rut + QStringLiteral(".bmp")}, QDir::Files, QDir::Name);
}

} // namespace

QString BuscaFoto(const QString &carpetaEmpresa, const QString &rut)
{
    if (!RutNombraFoto(rut))
        return {};
    const QDir fotos(QDir(carpetaEmpresa).filePath(QStringLiteral("Fotos")));
    const QStringList archivos = fotosDe(fotos, rut);
    return archivos.isEmpty() ? QString() : fotos.filePath(archivos.first());
}

bool GuardaFoto(const QString &carpetaEmpresa, const QString &rut, const QString &archivo)
{
    if (!RutNombraFoto(rut))
        return false;
    const QString extension = QFileInfo(archivo).suffix().toLower();
    if (extension != QLatin1String("jpg") && extension != QLatin1String("bmp"))
        return false;
    const QString carpeta = QDir(carpetaEmpresa).filePath(QStringLiteral("Fotos"));
    // The photos' folder is made only inside a company that is still there:
    // one deleted or restored meanwhile by another workstation is named, and
    // its folder is not brought back.
    try {
        ExigeEmpresaPresenteEn(carpetaEmpresa);
    } catch (const db::ErrorBaseDatos &e) {
        throw archivo::ErrorEscritura(e.texto);
    }
    archivo::RevisaRuta(carpeta);
    if (!QDir().mkpath(carpeta))
        return false;
    const QDir fotos(carpeta);
    const QString destino = fotos.filePath(rut + QLatin1Char('.') + extension);
    if (QFileInfo(archivo).absoluteFilePath() == QFileInfo(destino).absoluteFilePath())
        return true;
    // Whole or not at all: a copy that fails keeps the old photo.
    archivo::CopiaArchivo(archivo, destino);
    for (const QString &otro : fotosDe(fotos, rut))
        if (fotos.filePath(otro) != destino)
            QFile::remove(fotos.filePath(otro));
    return true;
}

} // namespace personal
