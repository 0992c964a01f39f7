#include "masterdata/parametros.h"
#include "annual/finiquitos.h"
#include "core/bases_escritas.h"

#include "core/aritmetica_pago.h"
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/empresa_presente.h"
#include "core/grabacion_archivos.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/puntos_control.h"
#include "core/schema.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QVariant>
#include <cmath>
#include <limits>

namespace parametros {

namespace {

const QString TituloAtencion = QStringLiteral("Atención !");

AvisoMenusDelMes &avisoMenus()
{
    static AvisoMenusDelMes aviso;
    return aviso;
}

QString sinComas(const QString &texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char(','));
    return t;
}

// Width of a Char(n) column of `fijos`; 0 for the other kinds.
int anchoColumna(const QString &columna)
{
    static const QHash<QString, int> anchos = [] {
        QHash<QString, int> h;
        static const QRegularExpression ch(QStringLiteral("^char\\((\\d+)\\)$"),
                                           QRegularExpression::CaseInsensitiveOption);
        for (const db::Columna &c : ColumnasTabla(QStringLiteral("fijos"))) {
            const auto m = ch.match(c.tipo.trimmed());
            if (m.hasMatch())
                h.insert(c.nombre.toUpper(), m.captured(1).toInt());
        }
        return h;
    }();
    return anchos.value(columna.toUpper(), 0);
}

bool abreFila(db::Consulta &q, const QString &carpeta)
{
    if (!QDir(carpeta).exists() || !db::existeTabla(carpeta, QStringLiteral("fijos")))
        return false;
    q.sql(QStringLiteral("select rowid as fila_fijos, * FROM fijos "));
    q.abre();
    return !q.eof();
}

QString numeroTexto(const QString &edit) { return TextoNumero(NumeroDeTexto(edit)); }

QString siNo(bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); }

} // namespace

// ------------------------------------------------------------ number forms

QString TextoNumero(double valor) { return ini::ArchivoIni::textoReal(valor); }

double NumeroDeTexto(const QString &texto)
{
    const QString t = sinComas(texto);
    if (t.isEmpty())
        return 0.0;
    return ValorNumerico(t);
}

namespace {

// A whole value typed on the parameter screen: one no int holds is refused
// by the field's name before anything is written, where a cast would give
// another number.
int EnteroDeTexto(const QString &texto, const QString &campo)
{
    const double v = NumeroDeTexto(texto);
    if (!(std::fabs(v) <= std::numeric_limits<int>::max()))
        throw ErrorConversion(QStringLiteral("El valor \"%1\" ingresado en %2 es demasiado grande.").arg(texto.trimmed(), campo));
    return static_cast<int>(v);
}

} // namespace

// ------------------------------------------------------------ fields and columns

QString CampoDeColumna(const QString &columna)
{
    static const QHash<QString, QString> campos = [] {
        QHash<QString, QString> h{
            {QStringLiteral("RUT_EMPR"), QStringLiteral("RUT de la empresa")},
            {QStringLiteral("ANO"), QStringLiteral("Año")},
            {QStringLiteral("UTIFIJA"), QStringLiteral("Gratificación")},
            {QStringLiteral("UTIEMPR"), QStringLiteral("Gratificación")},
            {QStringLiteral("INCLU_HRS_EXTRAS"), QStringLiteral("Incluye Horas Extras")},
            {QStringLiteral("TIENE_TOPE"), QStringLiteral("Con tope Legal")},
            {QStringLiteral("COD_APVC"), QStringLiteral("Ahorro Previsional Voluntario Colectivo")},
            {QStringLiteral("PAGA_SIS"), QStringLiteral("Empresa Paga SIS")},
            {QStringLiteral("FAC_MINIMO"), QStringLiteral("Factor Ingreso Mínimo")},
            {QStringLiteral("POR_TOPE"), QStringLiteral("% Gratificación")},
            {QStringLiteral("POR_UTILI"), QStringLiteral("% Utilidad líquida anual")},
            {QStringLiteral("MONTO_REP"), QStringLiteral("Monto Utilidad a Repartir")},
            {QStringLiteral("COLACION"), QStringLiteral("Colación")},
            {QStringLiteral("MOVILIZA"), QStringLiteral("Movilización")},
            {QStringLiteral("CONTRATO_APVC"), QStringLiteral("N° Contrato")},
            {QStringLiteral("UF"), QStringLiteral("U.F. del día 30")},
            {QStringLiteral("SUL_MINIMO"), QStringLiteral("Sueldo Mínimo Vigente")},
            {QStringLiteral("UTM"), QStringLiteral("U.T.M. del mes")},
            {QStringLiteral("FAC_HORAE"), QStringLiteral("Factor Hora Extra")},
            {QStringLiteral("ASIG_FAMI"), QStringLiteral("Monto Asignación Familiar")},
            {QStringLiteral("IMPO_MAX"), QStringLiteral("Tope para Imposiciones")},
            {QStringLiteral("SALUD"), QStringLiteral("Tope para Impuesto Salud")},
            {QStringLiteral("TOPE_SEGCES"), QStringLiteral("Tope para Seguro Cesantía")},
            {QStringLiteral("TOPE_APV_HASTA"), QStringLiteral("Tope APV Hasta")},
            {QStringLiteral("COT_CASAPART"), QStringLiteral("Cotización Casa Particular")},
            {QStringLiteral("V1"), QStringLiteral("Porcentaje Salud para el I.N.P.")},
            {QStringLiteral("V2"), QStringLiteral("Porcentaje Salud para la C.C.A.F. (I.N.P.)")},
            {QStringLiteral("V3"), QStringLiteral("Porcentaje Mutual de Seguridad (I.N.P.)")},
            {QStringLiteral("V4"), QStringLiteral("Porcentaje Tasa Adicional (I.N.P.)")},
            {QStringLiteral("V5"), QStringLiteral("Porcentaje Salud para la C.C.A.F. (C.C.A.F.)")},
            {QStringLiteral("V6"), QStringLiteral("Porcentaje Mutual de Seguridad (MUTUAL)")},
            {QStringLiteral("V7"), QStringLiteral("Porcentaje Tasa Adicional (MUTUAL)")},
            {QStringLiteral("FONASA"), QStringLiteral("Porcentaje a Isapre")},
            {QStringLiteral("CAJA"), QStringLiteral("Nombre de la Caja de Compensación")},
            {QStringLiteral("CAJA_COD_PREVI"), QStringLiteral("Cod. PreviRed de la Caja de Compensación")},
            {QStringLiteral("CAJAN"), QStringLiteral("Nº Asoc.")},
            {QStringLiteral("MUTUAL"), QStringLiteral("Nombre de la Mutual de Seguridad")},
            {QStringLiteral("MUTUAL_COD_PREVI"), QStringLiteral("Cod. PreviRed de la Mutual de Seguridad")},
            {QStringLiteral("MUTUALN"), QStringLiteral("Cód. Emp.")},
            {QStringLiteral("SEG_DESEMPLEO"), QStringLiteral("Trabajador")},
            {QStringLiteral("FAC_REB"), QStringLiteral("% Gratificación de Zona")},
        };
        for (int n = 1; n <= 6; ++n) {
            h.insert(QStringLiteral("SUELDO%1").arg(n), QStringLiteral("Sueldo del Tramo %1").arg(n));
            h.insert(QStringLiteral("PAGO%1").arg(n), QStringLiteral("Pago del Tramo %1").arg(n));
        }
        for (int n = 1; n <= 8; ++n) {
            h.insert(QStringLiteral("UTMD%1").arg(n), QStringLiteral("U.T.M. Desde del Tramo %1").arg(n));
            h.insert(QStringLiteral("UTMH%1").arg(n), QStringLiteral("U.T.M. Hasta del Tramo %1").arg(n));
            h.insert(QStringLiteral("FAC%1").arg(n), QStringLiteral("Factor del Tramo %1").arg(n));
            h.insert(QStringLiteral("REB%1").arg(n), QStringLiteral("Rebaja del Tramo %1").arg(n));
        }
        for (int m = 1; m <= 12; ++m) {
            const QString mes = NombresMeses().at(m - 1);
            h.insert(QStringLiteral("F%1").arg(m), QStringLiteral("Factor de ") + mes);
            h.insert(QStringLiteral("UTM%1").arg(m), QStringLiteral("U.T.M. de ") + mes);
            h.insert(QStringLiteral("UF%1").arg(m), QStringLiteral("U.F. de ") + mes);
            h.insert(QStringLiteral("SUELM%1").arg(m), QStringLiteral("Sueldo Mínimo Vigente"));
        }
        return h;
    }();
    return campos.value(columna.toUpper(), columna.toUpper());
}

int CifrasParametro(const QString &columna, int decimales)
{
    if (const int ancho = anchoColumna(columna); ancho > 0)
        return decimales > 0 ? ancho - decimales - 1 : ancho;
    return CifrasColumna(QStringLiteral("fijos"), columna);
}

QString NoCabeEnColumna(const QString &columna, const QString &texto, const QString &campo)
{
    const int ancho = anchoColumna(columna);
    if (ancho <= 0 || texto.size() <= ancho)
        return {};
    return QStringLiteral("El valor ingresado en \"%1\" (%2) no cabe en la tabla de parámetros: admite hasta %3 caracteres.")
        .arg(campo.isEmpty() ? CampoDeColumna(columna) : campo, texto)
        .arg(ancho);
}

// ------------------------------------------------------------ the values

const std::array<QString, 13> &FactoresMesPorDefecto()
{
    static const std::array<QString, 13> f{{{}, QStringLiteral("1.020"), QStringLiteral("1.024"),
                                            QStringLiteral("1.023"), QStringLiteral("1.017"),
                                            QStringLiteral("1.013"), QStringLiteral("1.012"),
                                            QStringLiteral("1.010"), QStringLiteral("1.009"),
                                            QStringLiteral("1.008"), QStringLiteral("1.005"),
                                            QStringLiteral("1.002"), QStringLiteral("1.000")}};
    return f;
}

ValoresParametros::ValoresParametros()
{
    for (int n = 1; n <= 8; ++n) {
        utmDesde[n] = utmHasta[n] = factor[n] = rebaja[n] = QStringLiteral("0");
    }
    factorMes = FactoresMesPorDefecto();
    for (int m = 1; m <= 12; ++m)
        utmMes[m] = ufMes[m] = QStringLiteral("0");
}

ListasPreviRed CargaListasPreviRed()
{
    PreviRedCfg cfg;
    ListasPreviRed l;
    l.ccaf = cfg.lista(QString::fromLatin1(PreviRedCfg::Ccaf));
    l.mutual = cfg.lista(QString::fromLatin1(PreviRedCfg::Mutual));
    l.apv = cfg.lista(QString::fromLatin1(PreviRedCfg::Apv));
    return l;
}

// ------------------------------------------------------------ the row

QString CarpetaParametros(const PasoEmpresaNueva &nueva, const QDate &hoy)
{
    if (nueva)
        return carpetaMesDe(estado::CodEmpresa, nueva->fecha.year(), nueva->fecha.month());
    const QString mes = CarpetaMes();
    if (!QDir(mes).exists())
        return carpetaMesDe(estado::CodEmpresa, hoy.year(), hoy.month());
    return mes;
}

int MesIndicadores(const PasoEmpresaNueva &nueva, const QDate &)
{
    return nueva ? nueva->fecha.month() : estado::Periodo.MesNum;
}

QString RellenaFactor(const QString &texto, int tramo)
{
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    if (!ok || valor <= 0 || texto.length() >= 5)
        return texto;
    return tramo <= 2 ? RellenaDerecha(texto, QStringLiteral("0"), 5)
                      : AntepondeRelleno(texto, QStringLiteral("0"), 5);
}

QString RellenaRebaja(const QString &texto)
{
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    if (!ok || valor <= 0 || texto.length() >= 5)
        return texto;
    return AntepondeRelleno(texto, QStringLiteral("0"), 5);
}

void CopiaUFDelMes(ValoresParametros &v, int mes)
{
    if (mes >= 1 && mes <= 12)
        v.ufMes[mes] = sinComas(v.uf);
}

void CopiaUTMDelMes(ValoresParametros &v, int mes)
{
    if (mes >= 1 && mes <= 12)
        v.utmMes[mes] = v.utm;
}

namespace {

void cargaZonaYSemana(const QString &carpeta, ValoresParametros &v)
{
    const ArchivosLeidos::DelMes m = LeeArchivosDelMes(carpeta);
    v.acogeZona = m.acogeZona;
    v.porcentajeZona = QString::number(m.porcentajeZona, 'f', 2);
    v.sueldoZona = QString::number(m.sueldoZona);
    v.semanaCorrida = m.semanaCorrida;
    v.diasFestivos = QString::number(m.diasFestivos);
    v.archivosLeidos.mes = m;
}

} // namespace

ArchivosLeidos::DelMes LeeArchivosDelMes(const QString &carpeta)
{
    ArchivosLeidos::DelMes m;
    const ZonaCfg zona(carpeta);
    m.acogeZona = zona.zonaAcoge();
    m.porcentajeZona = zona.zonaPorcentaje();
    m.sueldoZona = zona.zonaSueldo();
    const SemanaCfg semana(carpeta);
    m.semanaCorrida = semana.sCorridaAcoge();
    m.diasFestivos = semana.sCorridaDias();
    return m;
}

ArchivosLeidos::DeEmpresa LeeArchivosDeEmpresa()
{
    ArchivosLeidos::DeEmpresa e;
    const ProgramaEmpresaCfg empresa(carpetaEmpresaDe(estado::CodEmpresa));
    e.aporteEmpleador = empresa.sistemaAporteSeguroEmpleador();
    e.aporteIndefinido = empresa.sistemaAporteSeguroIndefinido();
    e.totalesSubSeccion3 = empresa.sistemaTotalesSubSeccion3();
    e.espLineasEmpresa = empresa.generalesEspLineas1();
    e.espLineasDatos = ProgramaCfg().generalesEspLineas1();
    return e;
}

QStringList CamposArchivosCambiados(const ArchivosLeidos &leidos, const ArchivosLeidos &actuales, bool conArchivosDelMes)
{
    QStringList campos;
    auto compara = [&](bool distinto, const char *campo) {
        const QString c = QString::fromUtf8(campo);
        if (distinto && !campos.contains(c))
            campos << c;
    };
    if (conArchivosDelMes && leidos.mes && actuales.mes) {
        const auto &a = *leidos.mes;
        const auto &b = *actuales.mes;
        compara(a.acogeZona != b.acogeZona, "Acoge bonificación");
        compara(a.porcentajeZona != b.porcentajeZona, "%Bonificación");
        compara(a.sueldoZona != b.sueldoZona, "Sueldo Grado 1A");
        compara(a.semanaCorrida != b.semanaCorrida, "Empresa con Semana Corrida");
        compara(a.diasFestivos != b.diasFestivos, "Días festivos del mes");
    }
    if (leidos.empresa && actuales.empresa) {
        const auto &a = *leidos.empresa;
        const auto &b = *actuales.empresa;
        compara(a.aporteEmpleador != b.aporteEmpleador, "Empleador (contrato indefinido)");
        compara(a.aporteIndefinido != b.aporteIndefinido, "Empleador (plazo fijo)");
        compara(a.totalesSubSeccion3 != b.totalesSubSeccion3, "Mostrar totales en Sub-Sección III de la Planilla de A.F.P.");
        compara(a.espLineasEmpresa != b.espLineasEmpresa || a.espLineasDatos != b.espLineasDatos,
                "Espacio encab. contrato");
    }
    return campos;
}

namespace {

// Every settings file a parameter save writes beside the month's row.
QStringList archivosDeParametros(const QString &carpeta)
{
    QStringList r{ProgramaCfg().ruta()};
    static const QRegularExpression codigo(QStringLiteral("^[0-9]{3}$"));
    if (codigo.match(estado::CodEmpresa).hasMatch())
        r << ProgramaEmpresaCfg(carpetaEmpresaDe(estado::CodEmpresa)).ruta()
          << EmpresaCfg(carpetaEmpresaDe(estado::CodEmpresa)).ruta();
    if (QDir(carpeta).exists())
        r << ZonaCfg(carpeta).ruta() << SemanaCfg(carpeta).ruta();
    return r;
}

} // namespace

bool CargaParametros(const QString &carpeta, const ListasPreviRed &listas, ValoresParametros &v, const QDate &hoy,
                     const PasoEmpresaNueva &nueva)
{
    // Until the load ends these values are not the stored ones: a load
    // refused anywhere leaves them refused by every save.
    v.sinLeer = true;
    // The row with the files saved beside it, as a save wrote them whole:
    // one cut short by a stop is finished first (its files go back, or stay
    // with its committed row), and none is between its files and its commit
    // while they are read.
    const LecturaConArchivos lectura(archivosDeParametros(carpeta));
    v.archivosLeidos = {};
    v.copiasAlCargar.clear();
    if (QDir(carpeta).exists())
        cargaZonaYSemana(carpeta, v);

    db::Consulta q(carpeta);
    if (!abreFila(q, carpeta)) {
        v.filaLeida = FilaLeida::ninguna();
        v.espLineas1 = 15;
        v.sinLeer = false;
        return false;
    }
    v.filaLeida = FilaLeida::de(q);
    auto t = [&](const char *c) { return q.texto(QString::fromLatin1(c)); };
    auto tt = [&](const QString &c) { return q.texto(c); };

    // Gratificación.
    if (t("UTIFIJA").trimmed() == QLatin1String("S"))
        v.gratificacion = OpcionGratificacion::Fija;
    if (t("UTIEMPR").trimmed() == QLatin1String("S"))
        v.gratificacion = OpcionGratificacion::Empresa;
    if (t("UTIFIJA").trimmed() == QLatin1String("N") && t("UTIEMPR").trimmed() == QLatin1String("N"))
        v.gratificacion = OpcionGratificacion::Sin;
    v.incluyeHorasExtras = t("INCLU_HRS_EXTRAS").trimmed() == QLatin1String("S");
    v.facMinimo = t("FAC_MINIMO");
    v.porTope = t("POR_TOPE");
    v.conTopeLegal = t("TIENE_TOPE").trimmed() == QLatin1String("S");
    v.porUtili = t("POR_UTILI");
    v.montoRep = q.campo(QStringLiteral("MONTO_REP")).isNull() ? QStringLiteral("0") : t("MONTO_REP");

    // Meal and transport.
    v.colacion = QString::number(ValorColacionMovilizacion(QStringLiteral("C"), q));
    v.movilizacion = QString::number(ValorColacionMovilizacion(QStringLiteral("M"), q));
    v.facHorae = t("FAC_HORAE");

    // Collective APV.
    const QString codApvc = t("COD_APVC").trimmed();
    if (!codApvc.isEmpty() && codApvc != QLatin1String("000")) {
        v.apvc = true;
        v.institucionApv = -1;
        for (int i = 0; i < listas.apv.size(); ++i)
            if (listas.apv.at(i).left(3) == codApvc)
                v.institucionApv = i;
        v.contratoApvc = t("CONTRATO_APVC");
    } else {
        v.apvc = false;
        v.institucionApv = listas.apv.isEmpty() ? -1 : 0;
        v.contratoApvc.clear();
    }

    v.pagaSis = q.logico(QStringLiteral("PAGA_SIS"));
    const double casaPart = q.numero(QStringLiteral("COT_CASAPART"));
    v.cotCasaPart = casaPart == 0 ? QStringLiteral("4.11") : TextoNumero(casaPart);

    for (int n = 1; n <= 3; ++n) {
        v.sueldo[n] = tt(QStringLiteral("SUELDO%1").arg(n));
        v.pago[n] = tt(QStringLiteral("PAGO%1").arg(n));
    }
    v.asigFami = t("ASIG_FAMI");
    v.impoMax = t("IMPO_MAX");
    v.salud = t("SALUD");
    const double topeSegCes = q.numero(QStringLiteral("TOPE_SEGCES"));
    v.topeSegCes = TextoNumero(topeSegCes == 0 ? 90.0 : topeSegCes);
    v.topeApvHasta = t("TOPE_APV_HASTA").trimmed().isEmpty() ? QStringLiteral("50") : t("TOPE_APV_HASTA");

    for (int i = 1; i <= 7; ++i)
        v.v[i] = tt(QStringLiteral("V%1").arg(i));
    v.caja = t("CAJA");
    v.cajaCodPrevi = t("CAJA_COD_PREVI");
    v.cajaN = t("CAJAN");
    v.mutual = t("MUTUAL");
    v.mutualCodPrevi = t("MUTUAL_COD_PREVI");
    v.mutualN = t("MUTUALN");

    for (int n = 1; n <= 8; ++n) {
        v.utmDesde[n] = tt(QStringLiteral("UTMD%1").arg(n));
        v.utmHasta[n] = tt(QStringLiteral("UTMH%1").arg(n));
        v.factor[n] = RellenaFactor(tt(QStringLiteral("FAC%1").arg(n)), n);
        v.rebaja[n] = RellenaRebaja(tt(QStringLiteral("REB%1").arg(n)));
    }

    for (int m = 1; m <= 12; ++m) {
        v.factorMes[m] = tt(QStringLiteral("F%1").arg(m));
        v.utmMes[m] = tt(QStringLiteral("UTM%1").arg(m));
        v.ufMes[m] = tt(QStringLiteral("UF%1").arg(m));
    }
    v.facReb = t("FAC_REB");
    v.uf = t("UF");
    v.sulMinimo = t("SUL_MINIMO");
    v.utm = t("UTM");

    v.segDesempleo = QString::number(q.numero(QStringLiteral("SEG_DESEMPLEO")), 'f', 2);
    const ArchivosLeidos::DeEmpresa empresa = LeeArchivosDeEmpresa();
    v.aporteEmpleador = QString::number(empresa.aporteEmpleador, 'f', 2);
    v.aporteIndefinido = QString::number(empresa.aporteIndefinido, 'f', 2);
    v.totalesSubSeccion3 = empresa.totalesSubSeccion3;
    v.espLineas1 = empresa.espLineasDatos;
    v.archivosLeidos.empresa = empresa;

    const int mes = MesIndicadores(nueva, hoy);
    CopiaUFDelMes(v, mes);
    CopiaUTMDelMes(v, mes);
    if (mes >= 1 && mes <= 12) {
        v.copiasAlCargar.append({QStringLiteral("UF%1").arg(mes), sinComas(v.ufMes[mes])});
        v.copiasAlCargar.append({QStringLiteral("UTM%1").arg(mes), sinComas(v.utmMes[mes])});
    }
    if (const int trabajo = estado::Periodo.MesNum; trabajo >= 1 && trabajo <= 12)
        v.copiasAlCargar.append({QStringLiteral("SUELM%1").arg(trabajo), sinComas(v.sulMinimo)});
    v.sinLeer = false;
    return true;
}

namespace {

// Column and value pairs of the row, in the order the save writes them.
using Fila = QList<QPair<QString, QVariant>>;

Fila filaDeValores(const ValoresParametros &v, const ListasPreviRed &listas, const PasoEmpresaNueva &nueva)
{
    Fila f;
    // A text the column cannot keep is refused by the field's name before
    // anything is written: cut to the column's width it would be another
    // value stored without a word.
    auto pon = [&](const QString &c, const QVariant &x) {
        if (x.typeId() == QMetaType::QString)
            if (const QString motivo = NoCabeEnColumna(c, x.toString()); !motivo.isEmpty())
                throw ErrorConversion(motivo);
        f.append({c, x});
    };
    auto texto = [&](const QString &c, const QString &x) { pon(c, QVariant(x)); };
    auto numero = [&](const QString &c, const QString &x) { pon(c, QVariant(numeroTexto(x))); };

    texto(QStringLiteral("RUT_EMPR"), nueva ? nueva->rut : estado::Empresa.RutEmpresa);
    pon(QStringLiteral("ANO"), nueva ? nueva->fecha.year() : estado::Periodo.AnoNum);

    texto(QStringLiteral("UTIFIJA"), siNo(v.gratificacion == OpcionGratificacion::Fija));
    texto(QStringLiteral("UTIEMPR"), siNo(v.gratificacion == OpcionGratificacion::Empresa));
    texto(QStringLiteral("INCLU_HRS_EXTRAS"), siNo(v.incluyeHorasExtras));
    numero(QStringLiteral("FAC_MINIMO"), v.facMinimo);
    texto(QStringLiteral("POR_TOPE"), sinComas(v.porTope));
    texto(QStringLiteral("TIENE_TOPE"), siNo(v.conTopeLegal));
    texto(QStringLiteral("POR_UTILI"), sinComas(v.porUtili));
    texto(QStringLiteral("MONTO_REP"), sinComas(v.montoRep));

    numero(QStringLiteral("COLACION"), v.colacion);
    numero(QStringLiteral("MOVILIZA"), v.movilizacion);
    const bool conInstitucion = v.apvc && v.institucionApv >= 0 && v.institucionApv < listas.apv.size();
    texto(QStringLiteral("COD_APVC"), conInstitucion ? listas.apv.at(v.institucionApv).left(3) : QString());
    texto(QStringLiteral("CONTRATO_APVC"), v.apvc ? v.contratoApvc.trimmed().toUpper() : QString());
    pon(QStringLiteral("PAGA_SIS"), v.pagaSis ? 1 : 0);

    numero(QStringLiteral("UF"), v.uf);
    numero(QStringLiteral("SUL_MINIMO"), v.sulMinimo);
    numero(QStringLiteral("UTM"), v.utm);
    texto(QStringLiteral("FAC_HORAE"), sinComas(v.facHorae));
    pon(QStringLiteral("COT_CASAPART"), NumeroDeTexto(v.cotCasaPart));
    for (int n = 1; n <= 3; ++n) {
        numero(QStringLiteral("SUELDO%1").arg(n), v.sueldo[n]);
        numero(QStringLiteral("PAGO%1").arg(n), v.pago[n]);
    }
    for (int n = 4; n <= 6; ++n) {
        texto(QStringLiteral("SUELDO%1").arg(n), QStringLiteral("0"));
        texto(QStringLiteral("PAGO%1").arg(n), QStringLiteral("0"));
    }
    texto(QStringLiteral("ASIG_FAMI"), sinComas(v.asigFami));
    numero(QStringLiteral("IMPO_MAX"), v.impoMax);
    texto(QStringLiteral("SALUD"), sinComas(v.salud));
    texto(QStringLiteral("TOPE_APV_HASTA"), sinComas(v.topeApvHasta));
    pon(QStringLiteral("TOPE_SEGCES"), NumeroDeTexto(v.topeSegCes));

    for (int i = 1; i <= 7; ++i)
        texto(QStringLiteral("V%1").arg(i), sinComas(v.v[i]));
    texto(QStringLiteral("CAJA"), v.caja.trimmed().toUpper());
    texto(QStringLiteral("CAJA_COD_PREVI"), v.cajaCodPrevi.trimmed());
    texto(QStringLiteral("CAJAN"), v.cajaN.trimmed());
    texto(QStringLiteral("MUTUAL"), v.mutual.trimmed().toUpper());
    texto(QStringLiteral("MUTUAL_COD_PREVI"), v.mutualCodPrevi.trimmed());
    texto(QStringLiteral("MUTUALN"), v.mutualN.trimmed());

    for (int n = 1; n <= 8; ++n) {
        numero(QStringLiteral("UTMD%1").arg(n), v.utmDesde[n]);
        numero(QStringLiteral("UTMH%1").arg(n), v.utmHasta[n]);
        numero(QStringLiteral("FAC%1").arg(n), v.factor[n]);
        numero(QStringLiteral("REB%1").arg(n), v.rebaja[n]);
    }
    for (int m = 1; m <= 12; ++m) {
        texto(QStringLiteral("F%1").arg(m), sinComas(v.factorMes[m]));
        texto(QStringLiteral("UTM%1").arg(m), sinComas(v.utmMes[m]));
        texto(QStringLiteral("UF%1").arg(m), sinComas(v.ufMes[m]));
    }

    numero(QStringLiteral("FAC_REB"), v.facReb);
    pon(QStringLiteral("FONASA"), NumeroDeTexto(v.v[1]) + NumeroDeTexto(v.v[2]) + NumeroDeTexto(v.v[5]));
    pon(QStringLiteral("SEG_DESEMPLEO"), NumeroDeTexto(v.segDesempleo));

    // The minimum wage of the working month, without thousands separators
    // so that a closed month reads it back as a number.
    const int mes = estado::Periodo.MesNum;
    if (mes >= 1 && mes <= 12)
        texto(QStringLiteral("SUELM%1").arg(mes), sinComas(v.sulMinimo));
    return f;
}

// A stored value of a column of `fijos` as the screen takes it: the text
// columns trimmed (names upper case, as the save writes them), the S/N
// options as the option they choose, and every number as the number it is
// ("60.00", "60" and 60 are one value; an empty number is what the screen
// shows for it). Two rows that differ only in how a value was written hold
// the same parameters.
QVariant valorDeFijos(const QString &columna, const QVariant &x)
{
    static const QStringList textos{QStringLiteral("RUT_EMPR"), QStringLiteral("CAJA_COD_PREVI"), QStringLiteral("CAJAN"),
                                    QStringLiteral("MUTUAL_COD_PREVI"), QStringLiteral("MUTUALN")};
    static const QStringList mayusculas{QStringLiteral("CAJA"), QStringLiteral("MUTUAL"), QStringLiteral("CONTRATO_APVC")};
    static const QStringList opciones{QStringLiteral("UTIFIJA"), QStringLiteral("UTIEMPR"),
                                      QStringLiteral("INCLU_HRS_EXTRAS"), QStringLiteral("TIENE_TOPE")};
    const QString c = columna.toUpper();
    const QString texto = x.isNull() ? QString() : x.toString().trimmed();
    if (textos.contains(c))
        return texto;
    if (mayusculas.contains(c))
        return texto.toUpper();
    if (opciones.contains(c))
        return texto == QLatin1String("S");
    if (c == QLatin1String("COD_APVC"))
        return texto == QLatin1String("000") ? QString() : texto;
    if (c == QLatin1String("PAGA_SIS"))
        return !x.isNull() && x.toBool();
    QString numero = texto;
    numero.remove(QLatin1Char(','));
    if (numero.isEmpty())
        numero = c == QLatin1String("TOPE_APV_HASTA") ? QStringLiteral("50") : QStringLiteral("0");
    bool ok = false;
    const double d = numero.toDouble(&ok);
    if (!ok)
        return texto;
    if (d == 0 && c == QLatin1String("TOPE_SEGCES"))
        return 90.0;
    if (d == 0 && c == QLatin1String("COT_CASAPART"))
        return 4.11;
    return d;
}

bool mismoValorDeFijos(const QString &columna, const QVariant &a, const QVariant &b)
{
    return a == b || valorDeFijos(columna, a) == valorDeFijos(columna, b);
}

} // namespace

namespace {

// The gratificación option of the month handed to every employee, on the
// caller's transaction.
void aplicaGratificacion(const QString &carpeta, const ValoresParametros &v)
{
    if (!QDir(carpeta).exists() || !db::existeTabla(carpeta, QStringLiteral("personal")))
        return;
    db::Consulta p(carpeta);
    switch (v.gratificacion) {
    case OpcionGratificacion::Sin:
        p.sql(QStringLiteral("update personal set PER_TIEGRA = null, PER_TOPLEG = null"));
        break;
    case OpcionGratificacion::Fija:
        p.sql(QStringLiteral("update personal set PER_TIEGRA = 'S', PER_GRATIF = :porc, PER_TOPLEG = :tope "
                             "where coalesce(trim(PER_TIEGRA), '') <> 'N'"));
        p.param(QStringLiteral("porc"), NumeroDeTexto(v.porTope));
        p.param(QStringLiteral("tope"), siNo(v.conTopeLegal));
        break;
    case OpcionGratificacion::Empresa:
        p.sql(QStringLiteral("update personal set PER_TIEGRA = 'S', PER_GRATIF = 0 "
                             "where coalesce(trim(PER_TIEGRA), '') <> 'S'"));
        break;
    }
    p.ejecuta();
}

// The readjustment page's columns ("Factores actualización"): all a closed
// December still takes, for the income certificates of its year.
bool deFactoresActualizacion(const QString &columna)
{
    static const QRegularExpression forma(QStringLiteral("^((F|UTM|UF)([1-9]|1[0-2])|FAC_REB)$"));
    return forma.match(columna.toUpper()).hasMatch();
}

// The values of the settings files a save writes, as the screen's values
// give them.
ArchivosLeidos archivosDeValores(const ValoresParametros &v)
{
    ArchivosLeidos a;
    ArchivosLeidos::DelMes m;
    m.acogeZona = v.acogeZona;
    m.porcentajeZona = v.acogeZona ? NumeroDeTexto(v.porcentajeZona) : 0.0;
    m.sueldoZona = v.acogeZona ? EnteroDeTexto(v.sueldoZona, QStringLiteral("Sueldo Grado 1A")) : 0;
    m.semanaCorrida = v.semanaCorrida;
    m.diasFestivos = v.semanaCorrida ? EnteroDeTexto(v.diasFestivos, QStringLiteral("Días festivos del mes")) : 0;
    a.mes = m;
    ArchivosLeidos::DeEmpresa e;
    e.aporteEmpleador = NumeroDeTexto(v.aporteEmpleador);
    e.aporteIndefinido = NumeroDeTexto(v.aporteIndefinido);
    e.totalesSubSeccion3 = v.totalesSubSeccion3;
    e.espLineasEmpresa = e.espLineasDatos = v.espLineas1;
    a.empresa = e;
    return a;
}

// What a save may write into a closed month: the columns of `fila` on the
// readjustment page that the clerk changed, and only in December (any other
// closed month is only looked at). What the clerk changed is told apart
// from what the screen loaded by loading the stored row and files now, as
// an untouched screen would show them, and comparing what each would save:
// a value shown in another form, a column the load fills by itself (the
// month's UF and UTM, its minimum wage) or the company's RUT is no change.
// Any other field changed refuses the whole save in words, naming it.
Fila filaDeMesCerrado(const QString &carpeta, const ValoresParametros &v, const Fila &fila, const ListasPreviRed &listas,
                      const QDate &hoy, const OpcionesGuardado &opciones)
{
    ValoresParametros guardados;
    guardados.institucionApv = listas.apv.isEmpty() ? -1 : 0;
    CargaParametros(carpeta, listas, guardados, hoy, opciones.empresaNueva);
    const Fila sinCambios = filaDeValores(guardados, listas, opciones.empresaNueva);
    const std::optional<RPeriodo> periodo = PeriodoDeCarpetaMes(carpeta);
    const bool diciembre = periodo && periodo->MesNum == 12;

    Fila escribe;
    QStringList cambiados;
    for (int i = 0; i < fila.size(); ++i) {
        const QString &columna = fila.at(i).first;
        const QVariant &valor = fila.at(i).second;
        const QVariant antes = i < sinCambios.size() && sinCambios.at(i).first == columna ? sinCambios.at(i).second : QVariant();
        if (mismoValorDeFijos(columna, valor, antes))
            continue;
        if (diciembre && deFactoresActualizacion(columna)) {
            escribe.append(fila.at(i));
            continue;
        }
        const QString campo = CampoDeColumna(columna);
        if (!cambiados.contains(campo))
            cambiados << campo;
    }
    for (const QString &campo :
         CamposArchivosCambiados(archivosDeValores(v), archivosDeValores(guardados), opciones.conArchivosDelMes))
        if (!cambiados.contains(campo))
            cambiados << campo;
    if (!cambiados.isEmpty()) {
        QString texto = MensajeMesCerrado(carpeta);
        texto += diciembre ? QStringLiteral(" En diciembre cerrado solo se pueden modificar los valores de la pestaña "
                                            "'Factores actualización'")
                           : QStringLiteral(" En un mes cerrado la tabla de parámetros solo se puede consultar");
        texto += QStringLiteral("; distintos de lo grabado: ") + cambiados.join(QStringLiteral(", ")) + QLatin1Char('.');
        if (diciembre && !escribe.isEmpty())
            texto += QStringLiteral(" Para grabar solo los factores, cancele y vuelva a abrir la tabla de parámetros.");
        throw ErrorMesCerrado(texto);
    }
    return escribe;
}

} // namespace

QString TasasEnDosColumnas(const ValoresParametros &v)
{
    const struct {
        int inp, mutual;
        const char *fila;
    } pares[] = {{3, 6, "(Cargo Empleador) Mutual de Seguridad"}, {4, 7, "(Cargo Empleador) Tasa Adicional"}};
    for (const auto &p : pares) {
        // A text that is no number is the conversion's to refuse.
        double inp = 0, mutual = 0;
        try {
            inp = NumeroDeTexto(v.v[p.inp]);
            mutual = NumeroDeTexto(v.v[p.mutual]);
        } catch (const ErrorConversion &) {
            continue;
        }
        if (inp != 0 && mutual != 0)
            return QStringLiteral("La tasa \"%1\" tiene valor en la columna I.N.P. (%2) y en la columna Mutual (%3): "
                                  "se paga a uno de los dos. Deje en 0.00 la columna que no corresponde (\"Asigna valor "
                                  "a Mutual\" la pasa a la Mutual, \"Desafilia a Mutual\" al I.N.P.). No se grabaron "
                                  "los parámetros.")
                .arg(QString::fromUtf8(p.fila), QString::number(inp, 'f', 2), QString::number(mutual, 'f', 2));
    }
    return {};
}

void GuardaParametros(const QString &carpeta, const ValoresParametros &v, const ListasPreviRed &listas, const QDate &hoy,
                      const OpcionesGuardado &opciones)
{
    // Values of a load that was refused are no one's: written, they would
    // put empty and zero values (the UF, the UTM) over the stored ones.
    if (v.sinLeer)
        throw db::ErrorBaseDatos(QStringLiteral("Los parámetros del mes no se pudieron leer, y no se guardan valores que no "
                                                "se leyeron: no se guardó nada. Cierre la tabla de parámetros y ábrala de "
                                                "nuevo cuando se puedan leer."));
    // Every conversion happens before anything is written.
    const Fila fila = filaDeValores(v, listas, opciones.empresaNueva);
    const double segDesempleo = NumeroDeTexto(v.segDesempleo);
    const double empleador = NumeroDeTexto(v.aporteEmpleador);
    const double indefinido = NumeroDeTexto(v.aporteIndefinido);
    const double porcentajeZona = v.acogeZona ? NumeroDeTexto(v.porcentajeZona) : 0.0;
    const int sueldoZona = v.acogeZona ? EnteroDeTexto(v.sueldoZona, QStringLiteral("Sueldo Grado 1A")) : 0;
    const int diasFestivos = v.semanaCorrida ? EnteroDeTexto(v.diasFestivos, QStringLiteral("Días festivos del mes")) : 0;
    if (opciones.conGratificacion && v.gratificacion == OpcionGratificacion::Fija)
        NumeroDeTexto(v.porTope);

    // Another workstation may have deleted or restored the company while
    // the screen was open: nothing is made, locked or written for a company
    // that is gone, so its code stays free and its tree as it was found.
    ExigeCarpetaDeEmpresa(estado::CodEmpresa, carpeta);

    // The settings files go with the row as one unit: their locks are held
    // from before the row's transaction until after its commit, so a second
    // save on another workstation waits for the whole of the first one and
    // never leaves the files of one with the row of the other. They are
    // written before the commit, each after a journal that says what it held,
    // and the commit carries the save's mark: a save that fails, or is
    // killed, anywhere before the commit has its files put back (at once, or
    // by the next start or save), one killed after it keeps them.
    const ProgramaEmpresaCfg empresa(carpetaEmpresaDe(estado::CodEmpresa));
    const ProgramaCfg programa;
    const ZonaCfg zona(carpeta);
    const SemanaCfg semana(carpeta);
    const EmpresaCfg cfgEmpresa(carpetaEmpresaDe(estado::CodEmpresa));
    QStringList rutas{empresa.ruta(), programa.ruta()};
    if (opciones.conArchivosDelMes)
        rutas << zona.ruta() << semana.ruta() << cfgEmpresa.ruta();
    GrabacionConArchivos archivos(carpeta, rutas);
    {
        // The row, the insurance reset and the employees' gratificación:
        // all or nothing. Whether the month is closed is read here, holding
        // its lock, whatever the screen believed when it opened or shows
        // now: a closing on another workstation may have ended meanwhile.
        TransaccionMesAbierto tr(carpeta, TransaccionMesAbierto::AdmiteCerrado{});
        const bool cerrado = tr.mesCerrado();
        // A closed month writes no rate (see filaDeMesCerrado).
        if (!cerrado)
            if (const QString doble = TasasEnDosColumnas(v); !doble.isEmpty())
                throw ErrorConversion(doble);
        if (!db::existeTabla(carpeta, QStringLiteral("fijos"))) {
            ExigeBaseEscritaSana(carpeta);
            CreaTablaFijos(carpeta);
        }
        db::Consulta q(carpeta);
        const bool hayFila = abreFila(q, carpeta);
        QStringList columnas;
        for (const auto &c : fila)
            columnas << c.first;
        // Every column, and every value of the files saved with the row, is
        // written from the screen: one that another window saved since this
        // one loaded would be put back unseen. The files are read here,
        // under the locks this save holds until its end, so what is found
        // is what would be overwritten. They are written below after the
        // row and before its commit, the last step that can fail: a failure
        // before it writes no row and puts every file back.
        ArchivosLeidos actuales;
        if (opciones.conArchivosDelMes && v.archivosLeidos.mes)
            actuales.mes = LeeArchivosDelMes(carpeta);
        if (v.archivosLeidos.empresa)
            actuales.empresa = LeeArchivosDeEmpresa();
        const FilaLeida actual = hayFila ? FilaLeida::de(q) : FilaLeida::ninguna();
        // A column the load filled by itself that another window's save
        // wrote with the very value this window's load put there is that
        // save's own copy, not a change a person made: it refuses nothing.
        FilaLeida leida = v.filaLeida;
        if (leida.hayFila() && actual.hayFila())
            for (const auto &[columna, copia] : v.copiasAlCargar)
                if (mismoValorDeFijos(columna, copia, actual.valor(columna)))
                    leida.fijaValor(columna, actual.valor(columna));
        try {
            ExigeFilaComoLeida(leida, actual, columnas,
                               {QStringLiteral("los parámetros del mes"), QStringLiteral("la tabla de parámetros del mes"),
                                CampoDeColumna, mismoValorDeFijos},
                               CamposArchivosCambiados(v.archivosLeidos, actuales, opciones.conArchivosDelMes));
        } catch (const ErrorFilaCambiada &e) {
            throw ErrorParametrosCambiados(e, actuales);
        }
        const QVariant rowid = hayFila ? q.campo(QStringLiteral("fila_fijos")) : QVariant();
        q.cierra();

        // A closed month keeps what its closing paid and recorded: its
        // employees and the settings files stay as they are, and of its row
        // only the readjustment factors of a December change.
        if (cerrado) {
            const Fila cambios = filaDeMesCerrado(carpeta, v, fila, listas, hoy, opciones);
            if (hayFila && !cambios.isEmpty()) {
                QStringList asignaciones;
                for (int i = 0; i < cambios.size(); ++i)
                    asignaciones << cambios.at(i).first + QStringLiteral(" = :p") + QString::number(i);
                db::Consulta w(carpeta, QStringLiteral("update fijos set ") + asignaciones.join(QStringLiteral(", "))
                                            + QStringLiteral(" where rowid = :fila"));
                w.param(QStringLiteral("fila"), rowid);
                for (int i = 0; i < cambios.size(); ++i)
                    w.param(QStringLiteral("p") + QString::number(i), cambios.at(i).second);
                w.ejecuta();
            } else if (!hayFila) {
                // Nothing recorded to keep: the row shown, as a closed month
                // without one has always been given.
                db::Consulta(carpeta, QStringLiteral("Delete from FIJOS")).ejecuta();
                QStringList marcas;
                for (int i = 0; i < columnas.size(); ++i)
                    marcas << QStringLiteral(":p") + QString::number(i);
                db::Consulta w(carpeta, QStringLiteral("insert into fijos (") + columnas.join(QStringLiteral(", "))
                                            + QStringLiteral(") values (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"));
                for (int i = 0; i < fila.size(); ++i)
                    w.param(QStringLiteral("p") + QString::number(i), fila.at(i).second);
                w.ejecuta();
            }
            PuntoControl("parametros: fila escrita");
            tr.confirma();
            archivos.confirma();
            return;
        }

        db::Consulta w(carpeta);
        if (hayFila) {
            QStringList asignaciones;
            for (int i = 0; i < columnas.size(); ++i)
                asignaciones << columnas.at(i) + QStringLiteral(" = :p") + QString::number(i);
            w.sql(QStringLiteral("update fijos set ") + asignaciones.join(QStringLiteral(", "))
                  + QStringLiteral(" where rowid = :fila"));
            w.param(QStringLiteral("fila"), rowid);
        } else {
            db::Consulta(carpeta, QStringLiteral("Delete from FIJOS")).ejecuta();
            QStringList marcas;
            for (int i = 0; i < columnas.size(); ++i)
                marcas << QStringLiteral(":p") + QString::number(i);
            w.sql(QStringLiteral("insert into fijos (") + columnas.join(QStringLiteral(", "))
                  + QStringLiteral(") values (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"));
        }
        for (int i = 0; i < fila.size(); ++i)
            w.param(QStringLiteral("p") + QString::number(i), fila.at(i).second);
        w.ejecuta();
        PuntoControl("parametros: fila escrita");

        // A worker's rate of 0 means nobody of the month is insured.
        if (segDesempleo <= 0 && db::existeTabla(carpeta, QStringLiteral("personal"))) {
            db::Consulta p(carpeta);
            p.agrega(QStringLiteral("Update PERSONAL Set TIENE_SEGURO=:cTiene,CONTRATO_FIJO=:cFijo,"));
            p.agrega(QStringLiteral("APORTE_SEG_DESEMPLEO=:nAporte"));
            p.param(QStringLiteral("cTiene"), QStringLiteral("N"));
            p.param(QStringLiteral("cFijo"), QStringLiteral("N"));
            p.param(QStringLiteral("nAporte"), 0);
            p.ejecuta();
        }
        if (opciones.conGratificacion)
            aplicaGratificacion(carpeta, v);
        PuntoControl("parametros: personal escrito");

        archivos.modifica(empresa.ruta(), [&](ini::ContenidoIni &c) {
            ProgramaEmpresaCfg::fijaParametrosEmpresa(c, empleador, indefinido, v.totalesSubSeccion3, v.espLineas1);
        });
        PuntoControl("parametros: Programa.cfg de la empresa");
        archivos.modifica(programa.ruta(), [&](ini::ContenidoIni &c) { ProgramaCfg::fijaGeneralesEspLineas1(c, v.espLineas1); });
        PuntoControl("parametros: Programa.cfg");
        if (opciones.conArchivosDelMes) {
            archivos.modifica(zona.ruta(), [&](ini::ContenidoIni &c) {
                ZonaCfg::fijaZona(c, v.acogeZona, porcentajeZona, sueldoZona);
            });
            PuntoControl("parametros: zona.cfg");
            if (v.semanaCorrida)
                archivos.modifica(semana.ruta(), [&](ini::ContenidoIni &c) { SemanaCfg::fijaSCorrida(c, diasFestivos); });
            else
                archivos.borra(semana.ruta());
            PuntoControl("parametros: Semana.cfg");
            archivos.modifica(cfgEmpresa.ruta(), [&](ini::ContenidoIni &c) {
                EmpresaCfg::fijaSistemaPrimeraEjecucion(c, false);
            });
            PuntoControl("parametros: Empresa.cfg");
        }
        archivos.anota();
        tr.confirma();
    }
    archivos.confirma();
    PuntoControl("parametros: confirmado");
}

void AplicaGratificacionPersonal(const QString &carpeta, const ValoresParametros &v)
{
    TransaccionMesAbierto tr(carpeta);
    aplicaGratificacion(carpeta, v);
    tr.confirma();
}

void TomaComoLeido(ValoresParametros &v, const ErrorFilaCambiada &e)
{
    v.filaLeida = e.releida;
    if (const auto *p = dynamic_cast<const ErrorParametrosCambiados *>(&e)) {
        // A part the refused save did not look at stays as it was read.
        if (p->archivosReleidos.mes)
            v.archivosLeidos.mes = p->archivosReleidos.mes;
        if (p->archivosReleidos.empresa)
            v.archivosLeidos.empresa = p->archivosReleidos.empresa;
    }
}

// ------------------------------------------------------------ accept

void fijaAvisoMenusDelMes(AvisoMenusDelMes aviso) { avisoMenus() = std::move(aviso); }

inicio::MenusDelMes MenusDeCarpeta(const QString &carpeta)
{
    inicio::MenusDelMes m;
    db::Consulta q(carpeta);
    if (!abreFila(q, carpeta))
        return m;
    auto valor = [&](const char *c) {
        bool ok = false;
        const double d = sinComas(q.texto(QString::fromLatin1(c))).toDouble(&ok);
        return ok ? d : 0.0;
    };
    m.hayFila = true;
    m.mutual = valor("V6") != 0;
    m.caja = valor("V5") != 0;
    m.tituloGratificacion = inicio::TituloGratificacion(q.texto(QStringLiteral("POR_UTILI")));
    m.gratificacionMarcada = q.texto(QStringLiteral("UTIEMPR")).trimmed() != QLatin1String("N");
    return m;
}

ResultadoAceptar AceptaParametros(ValoresParametros &v, const ListasPreviRed &listas, bool paginaLeyesHabilitada,
                                  const QDate &hoy, const PasoEmpresaNueva &nueva)
{
    ResultadoAceptar r;
    auto falla = [&](const QString &mensaje, int pagina, const QString &control) {
        r.falla = {mensaje, pagina, control};
        return r;
    };
    auto valorAfiliacion = [](QString &texto) {
        try {
            return NumeroDeTexto(texto);
        } catch (const ErrorConversion &) {
            texto = QStringLiteral("0");
            return 0.0;
        }
    };

    if (valorAfiliacion(v.v[5]) > 0 && v.caja.trimmed().isEmpty()) {
        const QString m = QStringLiteral("Recuerde ingresar el nombre de la caja de compensación...");
        MensajeConTitulo(TituloAtencion, m, TipoMensaje::Error);
        return falla(m, -1, QStringLiteral("EdNomCaja"));
    }
    if (valorAfiliacion(v.v[6]) > 0 && v.mutual.trimmed().isEmpty()) {
        const QString m = QStringLiteral("Recuerde ingresar el nombre de la mutual...");
        MensajeConTitulo(TituloAtencion, m, TipoMensaje::Error);
        return falla(m, -1, QStringLiteral("EdNomMutual"));
    }

    if (NumeroDeTexto(v.v[1]) == 0) {
        const QString m = QStringLiteral("El Porcentaje para el INP debe ser mayor que Cero");
        Mensaje(m);
        return falla(m, 2, QStringLiteral("EdV1"));
    }
    if (NumeroDeTexto(v.v[1]) + NumeroDeTexto(v.v[2]) + NumeroDeTexto(v.v[5]) == 0) {
        const QString m = QStringLiteral("La Cotización para Salud debe ser mayor que Cero");
        Mensaje(m);
        return falla(m, 2, QStringLiteral("EdIsapre"));
    }

    if (paginaLeyesHabilitada) {
        const struct {
            const QString &texto;
            const char *mensaje;
            const char *control;
        } obligatorios[] = {
            {v.uf, "Debe ingresar un valor para la U.F.", "EdUF"},
            {v.utm, "Debe ingresar un valor para la U.T.M.", "EdUTM"},
            {v.sulMinimo, "Debe ingresar un valor para el Sueldo Mínimo", "EdSueldoMinimo"},
            {v.impoMax, "Debe ingresar un valor para el Tope Legal de Imposiciones", "EdMaxImp"},
            {v.salud, "Debe ingresar un valor para el Tope Legal de la Salud", "EdMaxSalud"},
        };
        for (const auto &o : obligatorios) {
            if (o.texto.trimmed().isEmpty()) {
                const QString m = QString::fromUtf8(o.mensaje);
                Mensaje(m);
                return falla(m, 1, QString::fromLatin1(o.control));
            }
        }
    }

    // Told before the save, which refuses the pair on its own, with the
    // field to mend in front.
    if (paginaLeyesHabilitada)
        if (const QString doble = TasasEnDosColumnas(v); !doble.isEmpty()) {
            MensajeConTitulo(TituloAtencion, doble, TipoMensaje::Error);
            return falla(doble, 2, doble.contains(QStringLiteral("Tasa Adicional")) ? QStringLiteral("EdV7")
                                                                                    : QStringLiteral("EdV6"));
        }

    if (v.apvc) {
        if (v.institucionApv < 0 || v.institucionApv >= listas.apv.size()) {
            const QString m = QStringLiteral("Debe ingresar Institución APV");
            Mensaje(m);
            return falla(m, 0, QStringLiteral("CBxAPV"));
        }
        if (v.contratoApvc.trimmed().isEmpty()) {
            const QString m = QStringLiteral("Debe ingresar número de contrato APVC");
            Mensaje(m);
            return falla(m, 0, QStringLiteral("EdContratoApvc"));
        }
    }

    // Without an active company there is no folder to write into.
    if (estado::CodEmpresa.isEmpty()) {
        const QString m = QStringLiteral("Tiene que seleccionar Empresa");
        Mensaje(m);
        return falla(m, -1, QString());
    }
    const QString carpeta = CarpetaParametros(nueva, hoy);
    // The save reads the month's state itself: what the screen shows
    // enabled limits nothing it writes.
    GuardaParametros(carpeta, v, listas, hoy, OpcionesGuardado{!nueva, true, nueva});

    {
        db::Consulta q(carpeta);
        const bool hayFila = abreFila(q, carpeta);
        if (!hayFila) {
            const QString m = QStringLiteral("Tiene que seleccionar Empresa");
            Mensaje(m);
            return falla(m, -1, QString());
        }
    }
    r.menus = MenusDeCarpeta(carpeta);
    if (avisoMenus())
        avisoMenus()(r.menus);

    r.aceptado = true;
    // Every pay of the working month reads these values (the rates, the
    // indicators, the tax table): a settlement of the month whose final pay
    // they changed is to be saved again, and the clerk is told now.
    if (!nueva && QDir(carpeta) == QDir(CarpetaMes()))
        finiquitos::DiceFiniquitosPorGuardar();
    return r;
}

// ------------------------------------------------------------ tax brackets

std::array<TramoImpuesto, 9> TramosImpuestoPorDefecto(const QString &carpetaInstalacion)
{
    std::array<TramoImpuesto, 9> t;
    const TramosImpuestoIni ini(carpetaInstalacion);
    if (ini.existe()) {
        for (int n = 1; n <= 8; ++n)
            t[n] = {ini.utmDesde(n), ini.utmHasta(n), ini.factor(n), ini.rebaja(n)};
        return t;
    }
    // The monthly table of the law in force; the table of the law it replaced
    // withheld the wrong tax on every base above 13.5 UTM.
    static const TramoImpuesto propia[9] = {
        {},
        {QStringLiteral("0"), QStringLiteral("13.5"), QStringLiteral("0"), QStringLiteral("0")},
        {QStringLiteral("13.5"), QStringLiteral("30"), QStringLiteral("0.040"), QStringLiteral("0.54")},
        {QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("0.080"), QStringLiteral("1.74")},
        {QStringLiteral("50"), QStringLiteral("70"), QStringLiteral("0.135"), QStringLiteral("4.49")},
        {QStringLiteral("70"), QStringLiteral("90"), QStringLiteral("0.230"), QStringLiteral("11.14")},
        {QStringLiteral("90"), QStringLiteral("120"), QStringLiteral("0.304"), QStringLiteral("17.8")},
        {QStringLiteral("120"), QStringLiteral("310"), QStringLiteral("0.350"), QStringLiteral("23.32")},
        {QStringLiteral("310"), QStringLiteral("99999"), QStringLiteral("0.400"), QStringLiteral("38.82")},
    };
    for (int n = 1; n <= 8; ++n)
        t[n] = propia[n];
    return t;
}

// The button's state is written into Empresa.cfg only while the company is
// there: a company deleted or restored meanwhile is named in words, never
// given a new file (nor its folder) by this screen.
bool BotonImpuestoDisponible(const QString &carpetaEmpresa)
{
    EmpresaCfg cfg(carpetaEmpresa);
    const QString estadoBoton = cfg.sistemaBotonImpuesto();
    if (estadoBoton == QLatin1String("NULO")) {
        ExigeEmpresaPresenteEn(carpetaEmpresa);
        cfg.fijaSistemaBotonImpuesto(QStringLiteral("SI"));
        return true;
    }
    return estadoBoton == QLatin1String("SI");
}

void UsaBotonImpuesto(const QString &carpetaEmpresa)
{
    ExigeEmpresaPresenteEn(carpetaEmpresa);
    EmpresaCfg(carpetaEmpresa).fijaSistemaBotonImpuesto(QStringLiteral("NO"));
}

void RehabilitaBotonImpuesto(const QString &carpetaEmpresa)
{
    ExigeEmpresaPresenteEn(carpetaEmpresa);
    EmpresaCfg(carpetaEmpresa).fijaSistemaBotonImpuesto(QStringLiteral("SI"));
}

bool BotonImpuestoApagado(const QString &carpetaEmpresa)
{
    const QString estadoBoton = EmpresaCfg(carpetaEmpresa).sistemaBotonImpuesto();
    return estadoBoton != QLatin1String("NULO") && estadoBoton != QLatin1String("SI");
}

bool PrimeraEjecucion(const QString &carpetaEmpresa)
{
    return EmpresaCfg(carpetaEmpresa).sistemaPrimeraEjecucion();
}

} // namespace parametros
