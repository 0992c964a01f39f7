#include "core/actualiza_tablas.h"
#include "core/listas_previred.h"

#include "annual/reingresos_guardados.h"

#include "core/bases_escritas.h"
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/cuotas_cierre.h"
#include "core/encripta.h"
#include "core/estado.h"
#include "core/inicio.h"
#include "core/mes_abierto.h"
#include "core/mensajes.h"
#include "core/schema.h"
#include "core/usuarios.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/escritura_archivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <QRegularExpression>
#include <QTime>

namespace actualiza {

namespace {

using db::Columna;

const QString kTablaVersion = QStringLiteral("version_esquema");
// In the data folder: the version the whole tree was last brought to.
const QString kTablaArbol = QStringLiteral("version_arbol");
// In the data folder: each folder a start found current, by its path below
// the data folder, with what its database file was then.
const QString kTablaVistas = QStringLiteral("carpetas_al_dia");
// In the data folder: the lowest program version that may write the tree.
const QString kTablaPrograma = QStringLiteral("version_programa");

// One change a folder may need. Table and column names come only from the
// lists below.
struct Cambio {
    enum Tipo { Agrega, Borra, Crea } tipo;
    QString tabla;
    QString columna;                 // Agrega, Borra
    QString definicion;              // Agrega
    QList<Columna> columnas = {};    // Crea
};

Cambio agrega(const QString &t, const QString &c, const QString &d) { return {Cambio::Agrega, t, c, d}; }
Cambio borra(const QString &t, const QString &c) { return {Cambio::Borra, t, c, {}}; }
Cambio crea(const QString &t, const QList<Columna> &cols) { return {Cambio::Crea, t, {}, {}, cols}; }

void agregaVarias(QList<Cambio> &lista, const QString &tabla, const QList<QPair<QString, QString>> &columnas)
{
    for (const auto &c : columnas)
        lista.append(agrega(tabla, c.first, c.second));
}

const QList<Cambio> &cambiosDatos()
{
    static const QList<Cambio> lista = [] {
        QList<Cambio> l;
        l.append(crea(QStringLiteral("memcontra"), {{"Con_memo", "Blob"}}));
        l.append(crea(QStringLiteral("users"), {{"nombre", "Char(30)"}, {"clave", "char(10)"}, {"nivel", "numeric(1)"}}));
        l.append(crea(QStringLiteral("prms"), {{"clave", "char(10)"}, {"campo", "char(50)"}}));
        l.append(agrega(QStringLiteral("afp"), QStringLiteral("cod_previred"), QStringLiteral("Char(2)")));
        l.append(agrega(QStringLiteral("afp"), QStringLiteral("AFP_SIS"), QStringLiteral("Numeric")));
        l.append(agrega(QStringLiteral("isapre"), QStringLiteral("cod_previred"), QStringLiteral("Char(2)")));
        agregaVarias(l, QStringLiteral("empresas"),
                     {{"Emp_Email", "Char(70)"}, {"Emp_Web", "Char(70)"}, {"Emp_RutCont", "Char(10)"}, {"Emp_NomCont", "Char(30)"}});
        return l;
    }();
    return lista;
}

const QList<Cambio> &cambiosEmpresa()
{
    static const QList<Cambio> lista = [] {
        QList<Cambio> l;
        l.append(agrega(QStringLiteral("CONTRATO"), QStringLiteral("CON_MEMO"), QStringLiteral("Blob")));
        l.append(crea(QStringLiteral("seccion"), {{"SEC_CODIGO", "Numeric(2)"}, {"SEC_NOMBRE", "char(15)"}}));
        l.append(crea(QStringLiteral("reajuste"), {{"fecha", "Date"}, {"usuario", "Char(30)"}, {"tipo", "Char(15)"},
                                                   {"cant_trab", "Numeric(3)"}, {"tot_reajuste", "Numeric(9)"}}));
        l.append(crea(QStringLiteral("cuentas"), {{"mov_cuenta", "Char(10)"}, {"nom_cuenta", "Char(30)"}, {"tipo_cuenta", "char(1)"}}));
        l.append(agrega(QStringLiteral("cuentas"), QStringLiteral("CTA_DH"), QStringLiteral("Char(1)")));
        l.append(crea(QStringLiteral("FiniquitoTipo"), {{"parrafo", "char(30)"}, {"texto", "Blob"}}));
        return l;
    }();
    return lista;
}

const QList<Cambio> &cambiosPeriodo()
{
    static const QList<Cambio> lista = [] {
        QList<Cambio> l;
        agregaVarias(l, QStringLiteral("ResAnual"),
                     {{"RES_IMPOACT", "Numeric(10)"}, {"RES_EXENTA", "Numeric(10)"}, {"EXENTAACT", "Numeric(10)"},
                      {"MES_COMPLETO", "Char(1)"}});
        agregaVarias(l, QStringLiteral("Prestamo"),
                     {{"PRE_NOMBRE", "Char(10)"}, {"PRE_CAJA", "Char(10)"}, {"PRE_LEASSING", "Char(1)"}});
        agregaVarias(l, QStringLiteral("detprest"), {{"PRE_CAJA", "Char(1)"}, {"PRE_LEASSING", "Char(1)"}});
        l.append(agrega(QStringLiteral("tiposmov"), QStringLiteral("MOV_CUENTA"), QStringLiteral("Char(10)")));
        return l;
    }();
    return lista;
}

const QList<Cambio> &cambiosMes()
{
    static const QList<Cambio> lista = [] {
        QList<Cambio> l;
        agregaVarias(l, QStringLiteral("FIJOS"),
                     {{"SEG_DESEMPLEO", "NUMERIC(10,2)"}, {"INCLU_HRS_EXTRAS", "Char(1)"}, {"CAJA_COD_PREVI", "Char(2)"},
                      {"MUTUAL_COD_PREVI", "Char(2)"}, {"tope_apv_hasta", "Char(6)"}, {"COD_APVC", "Char(3)"},
                      {"CONTRATO_APVC", "Char(20)"}, {"PAGA_SIS", "boolean"}, {"TOPE_SEGCES", "Numeric"},
                      {"COT_CASAPART", "Numeric"}});
        l.append(borra(QStringLiteral("FIJOS"), QStringLiteral("TIENE_SEGURO")));
        agregaVarias(l, QStringLiteral("PERSONAL"),
                     {{"APORTE_SEG_DESEMPLEO", "NUMERIC(9)"}, {"TIENE_SEGURO", "CHAR(1)"}, {"CONTRATO_FIJO", "CHAR(1)"},
                      {"PER_MEMO", "BLOB"}, {"COD_APV", "Char(3)"}, {"MONTO_APV", "Numeric(9)"}, {"PER_CARGO", "Char(30)"},
                      {"SUELDO_UF", "numeric(6,2)"}, {"PER_SECCION", "char(2)"}, {"PER_BIENIOS", "char(2)"},
                      {"UF_APV", "Numeric(4,2)"}, {"COT_TRAB_APVC", "Numeric"}, {"COT_EMP_APVC", "Numeric"},
                      {"CONTRATO_APV", "Char(20)"}, {"DEP_CONV_APV", "Numeric"}, {"TRIBUTA_APV", "Char(1)"},
                      {"INST_APVC", "Char(3)"}, {"NUM_CONTRA_APVC", "Char(20)"}, {"TRIBUTA_APVC", "Char(1)"},
                      {"COD_APV2", "Char(3)"}, {"MONTO_APV2", "Numeric"}, {"CONTRATO_APV2", "Char(20)"},
                      {"DEP_CONV_APV2", "Numeric"}, {"TRIBUTA_APV2", "Char(1)"}, {"UF_APV2", "Numeric"},
                      {"RUT_VOL", "Char(10)"}, {"NOMBRE_VOL", "Char(30)"}, {"APEPAT_VOL", "Char(30)"},
                      {"APEMAT_VOL", "Char(30)"}, {"COD_AFP_VOL", "Char(2)"}, {"COTIZA_VOL", "Numeric"},
                      {"AHORRO_VOL", "Numeric"}, {"PER_COT_VOL", "Integer"}, {"CESE_COT_VOL", "Char(1)"},
                      {"SUB_TRAB_JOV", "Char(1)"}, {"AFP_SIS", "Numeric"}, {"BONI_ZONA", "Char(1)"},
                      {"DIAS_SEMANA", "Integer"}, {"PER_CASAPART", "Boolean"}, {"PER_EMPRESARIAL", "boolean"},
                      {"PER_COTIZASALUD", "Numeric"}});
        l.append(borra(QStringLiteral("PERSONAL"), QStringLiteral("EMP_CLAVE")));
        agregaVarias(l, QStringLiteral("TIPOSMOV"),
                     {{"FIJO", "CHAR(1)"}, {"MOV_PROPORCIONAL", "Char(1)"}, {"MOV_PORCENTAJE", "Char(1)"},
                      {"MOV_CUENTA", "Char(10)"}, {"MOV_CAJA", "Char(1)"}, {"MOV_HRSEXTRAS", "Char(1)"},
                      {"MOV_SEMCORR", "Char(1)"}});
        agregaVarias(l, QStringLiteral("MOVIMIEN"), {{"MOV_PORCEN", "Numeric(2)"}, {"MOV_HRSEXTRAS", "Char(1)"}});
        l.append(crea(QStringLiteral("cheques"), {{"CHQ_RUT", "Char(10)"}, {"CHQ_NOMBRE", "Char(50)"}, {"CHQ_SUELDO", "Numeric(10)"}}));
        l.append(crea(QStringLiteral("TIPOSPROPIOS"), {{"ORIGEN", "Char(10)"}}));
        agregaVarias(l, QStringLiteral("PREVIRED"),
                     {{"NACION", "Char(1)"}, {"TIPO_LINEA", "Char(2)"}, {"SUB_TRAB_JOV", "Char(1)"}, {"IMPO_AFP", "Numeric"},
                      {"APORTE_SIS", "Numeric"}, {"INST_APVI", "Char(3)"}, {"NUM_CONTRA_APVI", "char(20)"},
                      {"FORMA_PAGO_APVI", "char(1)"}, {"COTIZA_APVI", "Numeric"}, {"COT_DEP_CONV", "Numeric"},
                      {"INST_APVC", "char(3)"}, {"NUM_CONTRA_APVC", "char(20)"}, {"FORMA_PAGO_APVC", "char(1)"},
                      {"COTIZA_APVC", "Numeric"}, {"COT_EMP_APVC", "Numeric"}, {"RUT_AFI_VOLUN", "Char(11)"},
                      {"DV_AFI_VOLUN", "char(1)"}, {"APE_PAT_VOLUN", "char(30)"}, {"APE_MAT_VOLUN", "char(30)"},
                      {"NOMBRE_VOLUN", "char(30)"}, {"COD_MOV_PER_VOLUN", "char(2)"}, {"FEC_DESDE_VOLUN", "char(10)"},
                      {"FEC_HASTA_VOLUN", "char(10)"}, {"COD_AFP_VOLUN", "Char(2)"}, {"MONTO_CAP_VOLUN", "Numeric"},
                      {"MONTO_AHO_VOL", "Numeric"}, {"NUM_PER_COTIZA", "char(2)"}, {"RENTA_IMP_FONASA", "Numeric"},
                      {"BONOS_GOB", "Numeric"}, {"IMPO_ISAPRE", "Numeric"}, {"MONTO_GES", "Numeric"},
                      {"IMPO_CCAF", "Numeric"}, {"OTROS_DESC_CCAF1", "Numeric"}, {"OTROS_DESC_CCAF2", "Numeric"},
                      {"BONO_GOB_CCAF", "Numeric"}, {"COD_SUCUR_CCAF", "Numeric"}, {"IMPO_MUTUAL", "Numeric"},
                      {"NUMLINEA", "Integer"}});
        agregaVarias(l, QStringLiteral("CCAF1"),
                     {{"monto_mutual", "Numeric"}, {"monto_inp", "Numeric"}, {"monto_caja", "Numeric"},
                      {"cod_apvc", "Char(10)"}, {"monto_emp_apvc", "Numeric"}, {"monto_trab_apvc", "Numeric"},
                      {"contrato_apvc", "Char(10)"}, {"afp_afil_vol", "char(4)"}, {"rut_trab_ind", "char(10)"},
                      {"trab_dep", "char(30)"}, {"ape_trab_dep", "char(30)"}, {"monto_sis", "Numeric"}});
        agregaVarias(l, QStringLiteral("CCAFLA"), {{"caj_nacion", "char(1)"}, {"caj_imposis", "Numeric"}, {"caj_sis", "Numeric(8)"}});
        // The eighth income-tax bracket.
        agregaVarias(l, QStringLiteral("FIJOS"),
                     {{"UTMH8", "Char(10)"}, {"UTMD8", "Char(10)"}, {"FAC8", "Char(10)"}, {"REB8", "Char(10)"}, {"V8", "Char(8)"}});
        return l;
    }();
    return lista;
}

const QList<Cambio> &cambiosDe(Nivel nivel)
{
    switch (nivel) {
    case Nivel::Datos: return cambiosDatos();
    case Nivel::Empresa: return cambiosEmpresa();
    case Nivel::Periodo: return cambiosPeriodo();
    case Nivel::Mes: break;
    }
    return cambiosMes();
}

// The tables the current program creates at a level.
const QList<TablaEsquema> &tablasDe(Nivel nivel)
{
    switch (nivel) {
    case Nivel::Datos: return TablasSistema();
    case Nivel::Empresa: return TablasEmpresa();
    case Nivel::Periodo: return TablasPeriodo();
    case Nivel::Mes: break;
    }
    return TablasMensuales();
}

void creaTablasDe(const QString &carpeta, Nivel nivel)
{
    switch (nivel) {
    case Nivel::Datos: VerificaTablasSistema(carpeta); break;
    case Nivel::Empresa: CreaTablasEmpresa(carpeta); break;
    case Nivel::Periodo: CreaTablasPeriodo(carpeta); break;
    case Nivel::Mes: CreaTablasMensuales(carpeta); break;
    }
}

bool tieneColumna(const QStringList &columnas, const QString &columna)
{
    return columnas.contains(columna, Qt::CaseInsensitive);
}

// Column lists of the folder's tables, read once per check.
class Estructura {
public:
    explicit Estructura(const QString &carpeta) : m_carpeta(carpeta) {}
    QString nombreReal(const QString &tabla)
    {
        const QString clave = tabla.toLower();
        if (!m_nombres.contains(clave))
            m_nombres.insert(clave, db::nombreRealTabla(m_carpeta, tabla));
        return m_nombres.value(clave);
    }
    QStringList columnas(const QString &tabla)
    {
        const QString clave = tabla.toLower();
        if (!m_columnas.contains(clave))
            m_columnas.insert(clave, db::columnasTabla(m_carpeta, tabla));
        return m_columnas.value(clave);
    }
    void olvida(const QString &tabla)
    {
        m_nombres.remove(tabla.toLower());
        m_columnas.remove(tabla.toLower());
    }

private:
    QString m_carpeta;
    QHash<QString, QString> m_nombres;
    QHash<QString, QStringList> m_columnas;
};

// What the current structure adds to the fixed upgrade lists above: its
// missing tables and the columns its tables have and the folder's lack.
QList<Cambio> cambiosDelEsquema(Nivel nivel, Estructura &e)
{
    QList<Cambio> l;
    for (const TablaEsquema &t : tablasDe(nivel)) {
        if (e.nombreReal(t.nombre).isEmpty()) {
            l.append(crea(t.nombre, t.columnas));
            continue;
        }
        const QStringList actuales = e.columnas(t.nombre);
        for (const db::Columna &c : t.columnas)
            if (!tieneColumna(actuales, c.nombre))
                l.append(agrega(t.nombre, c.nombre, c.tipo));
    }
    return l;
}

bool pendiente(const Cambio &c, Estructura &e)
{
    const QString real = e.nombreReal(c.tabla);
    switch (c.tipo) {
    case Cambio::Crea: return real.isEmpty();
    case Cambio::Agrega: return !real.isEmpty() && !tieneColumna(e.columnas(c.tabla), c.columna);
    case Cambio::Borra: return !real.isEmpty() && tieneColumna(e.columnas(c.tabla), c.columna);
    }
    return false;
}

QString describe(const Cambio &c)
{
    switch (c.tipo) {
    case Cambio::Crea: return c.tabla + QStringLiteral(": crea");
    case Cambio::Agrega: return c.tabla + QStringLiteral(": agrega ") + c.columna;
    case Cambio::Borra: return c.tabla + QStringLiteral(": quita ") + c.columna;
    }
    return {};
}

// Data rows older installations lack: the INP form layout rows of `formato`.
bool faltaFormato(const QString &carpeta)
{
    if (db::nombreRealTabla(carpeta, QStringLiteral("formato")).isEmpty())
        return false;
    db::Consulta q(carpeta, QStringLiteral("Select count(*) as n from Formato where for_tipo = '1' and for_codigo = 24"));
    q.abre();
    return q.entero(QStringLiteral("n")) == 0;
}

// Code 24 of the summary sheet goes to its design position, line 99 and
// column 58 (top 396, left 232 pixels): line 104 is code 25's, and a month
// with workers outside the AFPs would print the pension total over the
// health total.
const QString kLineaCodigo24 = QStringLiteral("99");

void agregaFormato(const QString &carpeta)
{
    db::Consulta q(carpeta, QStringLiteral("insert into Formato (FOR_CODIGO, FOR_LINEA, FOR_COLUMNA, FOR_TIPO) "
                                           "values (:v_cod, :v_lin, :v_col, :v_tipo)"));
    q.param(QStringLiteral("v_cod"), 24).param(QStringLiteral("v_lin"), kLineaCodigo24)
        .param(QStringLiteral("v_col"), QStringLiteral("58")).param(QStringLiteral("v_tipo"), QStringLiteral("1")).ejecuta();
    q.param(QStringLiteral("v_cod"), 12).param(QStringLiteral("v_lin"), QString(""))
        .param(QStringLiteral("v_col"), QStringLiteral("148")).param(QStringLiteral("v_tipo"), QStringLiteral("2")).ejecuta();
}

// Earlier versions seeded code 24 at line 104, column 58, on code 25's
// boxes. That row alone is moved, once (the upgrade to version 3), and only
// while both codes still hold that seeded position: a row the clerk placed
// anywhere else stays where it is.
bool corrigeFormatoCodigo24(const QString &carpeta)
{
    if (db::nombreRealTabla(carpeta, QStringLiteral("formato")).isEmpty())
        return false;
    db::Consulta q(carpeta, QStringLiteral(
        "update Formato set FOR_LINEA = :v_lin where FOR_TIPO = '1' and FOR_CODIGO = 24 "
        "and trim(FOR_LINEA) = '104' and trim(FOR_COLUMNA) = '58' "
        "and exists (select 1 from Formato where FOR_TIPO = '1' and FOR_CODIGO = 25 "
        "and trim(FOR_LINEA) = '104' and trim(FOR_COLUMNA) = '58')"));
    q.param(QStringLiteral("v_lin"), kLineaCodigo24).ejecuta();
    return q.filasAfectadas() > 0;
}

// Users saved by older versions hold their password scrambled; they get a
// hash of it, and their rights are moved from the scrambled password to
// their name.
int usuariosSinHash(const QString &carpeta)
{
    if (db::nombreRealTabla(carpeta, QStringLiteral("users")).isEmpty())
        return 0;
    db::Consulta q(carpeta, QStringLiteral("select clave from users"));
    int n = 0;
    for (q.abre(); !q.eof(); q.siguiente())
        if (!usuarios::EsHash(QString::fromLatin1(q.campo(QStringLiteral("clave")).toByteArray())))
            ++n;
    return n;
}

void convierteUsuarios(const QString &carpeta)
{
    struct Antiguo {
        qlonglong fila;
        QString nombre;
        QByteArray clave;
    };
    QList<Antiguo> antiguos;
    QSet<QString> nombres;
    {
        db::Consulta q(carpeta, QStringLiteral("select rowid as fila, nombre, clave from users order by rowid"));
        for (q.abre(); !q.eof(); q.siguiente()) {
            const QByteArray clave = q.campo(QStringLiteral("clave")).toByteArray();
            const QString nombre = q.texto(QStringLiteral("nombre")).trimmed().toUpper();
            if (usuarios::EsHash(QString::fromLatin1(clave)))
                nombres.insert(nombre);
            else
                antiguos.append({q.entero(QStringLiteral("fila")), nombre, clave});
        }
    }
    const bool hayPrms = !db::nombreRealTabla(carpeta, QStringLiteral("prms")).isEmpty();
    for (const Antiguo &a : antiguos) {
        // Names were not unique before; a repeated one gets a number.
        QString nombre = a.nombre.isEmpty() ? QStringLiteral("USUARIO") : a.nombre;
        for (int i = 2; nombres.contains(nombre); ++i)
            nombre = a.nombre.left(usuarios::LargoNombre - 4) + '-' + QString::number(i);
        nombres.insert(nombre);
        // Older versions scrambled the upper-case password with the same
        // key as the login log, which is a setting now.
        const QString clave = QString::fromLatin1(Desencripta(a.clave, usuarios::LlaveRegistroLogin())).trimmed().toUpper();
        db::Consulta u(carpeta, QStringLiteral("update users set nombre = :v_nombre, clave = :v_clave where rowid = :v_fila"));
        u.param(QStringLiteral("v_nombre"), nombre).param(QStringLiteral("v_clave"), usuarios::HashClave(clave))
            .param(QStringLiteral("v_fila"), a.fila).ejecuta();
        if (hayPrms) {
            db::Consulta p(carpeta, QStringLiteral("update prms set clave = :v_nombre where clave = :v_clave"));
            p.param(QStringLiteral("v_nombre"), nombre).param(QStringLiteral("v_clave"), a.clave).ejecuta();
        }
    }
}

void escribeListasPreviRed(const QString &carpeta)
{
    // Key by key, as the old pass wrote them: entries added by the clerk stay.
    ini::ArchivoIni(carpeta + QStringLiteral("PreviRed.cfg")).modifica([](ini::ContenidoIni &c) {
        for (const auto &p : CodigosCajaCCAF1())
            c.fija(QLatin1String(PreviRedCfg::CodigoCajaCcaf1), p.first, p.second);
        for (const auto &p : ComunasINP())
            c.fija(QLatin1String(PreviRedCfg::ComunaInp), p.first, p.second);
    });
    CompletaListasPreviRed(carpeta);
}

bool esCarpetaDatos(const QString &carpeta)
{
    return QDir::cleanPath(carpeta) == QDir::cleanPath(estado::CarpetaDatos);
}

void aplica(const QString &carpeta, const Cambio &c, Estructura &e)
{
    const QString real = e.nombreReal(c.tabla);
    switch (c.tipo) {
    case Cambio::Crea:
        db::creaTabla(carpeta, c.tabla, c.columnas);
        break;
    case Cambio::Agrega:
        db::Consulta(carpeta, QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3").arg(real, c.columna, c.definicion)).ejecuta();
        break;
    case Cambio::Borra: {
        QString columna = c.columna;
        for (const QString &x : e.columnas(c.tabla))
            if (x.compare(c.columna, Qt::CaseInsensitive) == 0)
                columna = x;
        db::Consulta(carpeta, QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(real, columna)).ejecuta();
        break;
    }
    }
    e.olvida(c.tabla);
}

void llenaTramoOcho(const QString &carpeta)
{
    db::Consulta(carpeta, QStringLiteral("Update FIJOS Set V8='0',UTMH8='9999.99',UTMD8='150',FAC8='0.43',REB8='32.075'")).ejecuta();
}

bool tieneBase(const QString &carpeta) { return QFile::exists(db::archivoBase(carpeta)); }

} // namespace

QStringList TablasDeSiempre(Nivel nivel)
{
    QStringList tardias;
    for (const Cambio &c : cambiosDe(nivel))
        if (c.tipo == Cambio::Crea)
            tardias << c.tabla;
    QStringList r;
    for (const TablaEsquema &t : tablasDe(nivel))
        if (!tardias.contains(t.nombre, Qt::CaseInsensitive))
            r << t.nombre;
    return r;
}

QList<CarpetaDelArbol> CarpetasDelArbol()
{
    QList<CarpetaDelArbol> lista;
    const QString datos = estado::CarpetaDatos;
    if (tieneBase(datos))
        lista.append({datos, Nivel::Datos});
    const QRegularExpression reEmpresa(QStringLiteral("^Empresa\\d{3}$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression rePeriodo(QStringLiteral("^Periodo\\d{4}$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression reMes(QStringLiteral("^Mes\\d{2}$"), QRegularExpression::CaseInsensitiveOption);
    const auto hijas = [](const QString &carpeta, const QRegularExpression &re) {
        QStringList r;
        for (const QString &n : QDir(carpeta).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (re.match(n).hasMatch())
                r.append(QDir(carpeta).filePath(n));
        return r;
    };
    for (const QString &empresa : hijas(datos, reEmpresa)) {
        if (tieneBase(empresa))
            lista.append({empresa, Nivel::Empresa});
        for (const QString &periodo : hijas(empresa, rePeriodo)) {
            if (tieneBase(periodo))
                lista.append({periodo, Nivel::Periodo});
            for (const QString &mes : hijas(periodo, reMes))
                if (tieneBase(mes))
                    lista.append({mes, Nivel::Mes});
        }
    }
    return lista;
}

int AsignaEmpleoPrestamos(const QString &carpetaPeriodo)
{
    if (!db::existeTabla(carpetaPeriodo, QStringLiteral("PRESTAMO")) || !db::existeTabla(carpetaPeriodo, QStringLiteral("DETPREST")))
        return 0;
    // The rule the instalments' marks are given by (MarcaTomasAnteriores):
    // one employment per loan for both.
    const QHash<qlonglong, QDate> empleos =
        EmpleosDePrestamosAnteriores(carpetaPeriodo, QFileInfo(QDir::cleanPath(carpetaPeriodo)).path());
    db::Consulta u(carpetaPeriodo, QStringLiteral("update PRESTAMO set PRE_INGRESO = :i where rowid = :id"));
    for (auto it = empleos.cbegin(); it != empleos.cend(); ++it) {
        u.param(QStringLiteral("i"), it.value().toString(Qt::ISODate)).param(QStringLiteral("id"), it.key());
        u.ejecuta();
    }
    return int(empleos.size());
}

int VersionCarpeta(const QString &carpeta)
{
    if (!db::existeTabla(carpeta, kTablaVersion))
        return 0;
    db::Consulta q(carpeta, QStringLiteral("select max(version) as v from version_esquema"));
    q.abre();
    return q.eof() ? 0 : int(q.entero(QStringLiteral("v")));
}

void RegistraVersion(const QString &carpeta, int version)
{
    ExigeBaseEscritaSana(carpeta);
    db::creaTabla(carpeta, kTablaVersion, {{"version", "Integer"}});
    db::Consulta(carpeta, QStringLiteral("delete from version_esquema")).ejecuta();
    db::Consulta q(carpeta, QStringLiteral("insert into version_esquema (version) values (:v)"));
    q.param(QStringLiteral("v"), version).ejecuta();
}

bool BaseSinTablas(const QString &carpeta) { return !tieneBase(carpeta) || db::tablas(carpeta).isEmpty(); }

namespace {

// Version 5 records whether a month holds its own movement types
// (TIPOSPROPIOS), which earlier versions read from a non-empty `tiposmov`.
// Each month below that version is given the record once, by what the
// company's own state says of it: a month whose `tiposmov` has rows held
// its own (the earlier reading, kept where it said so); so does every month
// up to the company's working month (Empresa.cfg [Periodo]: it was worked
// in, or is before the first month worked, and no closing will give it
// types again), and every month whose month before is closed (its closing
// gave it its types: the month to go back to from a reopened month). A
// later month with an empty table is left without: its closing will give
// it its types.
void anotaTiposPropiosDeAntes(const QString &carpetaMes)
{
    if (MesTieneTiposPropios(carpetaMes))
        return;
    const std::optional<RPeriodo> p = PeriodoDeCarpetaMes(carpetaMes);
    bool propios = false;
    if (db::existeTabla(carpetaMes, QStringLiteral("tiposmov"))) {
        db::Consulta q(carpetaMes, QStringLiteral("select count(*) as n from tiposmov"));
        q.abre();
        propios = q.entero(QStringLiteral("n")) > 0;
    }
    if (!propios && p) {
        const QString empresa = QFileInfo(QFileInfo(QDir::cleanPath(carpetaMes)).path()).path();
        const EmpresaCfg cfg(empresa);
        bool anoOk = false, mesOk = false;
        const int ano = cfg.periodoAnual().trimmed().toInt(&anoOk);
        const int mes = cfg.periodoMensual().trimmed().toInt(&mesOk);
        if (anoOk && mesOk && p->AnoNum * 12 + p->MesNum <= ano * 12 + mes)
            propios = true;
        const RPeriodo antes = p->MesNum == 1 ? RPeriodo::de(p->AnoNum - 1, 12) : RPeriodo::de(p->AnoNum, p->MesNum - 1);
        const QString carpetaAntes = QDir(empresa).filePath(QStringLiteral("Periodo%1/Mes%2")
                                                                .arg(antes.AnoNum)
                                                                .arg(antes.MesNum, 2, 10, QLatin1Char('0')));
        if (!propios && QFileInfo::exists(db::archivoBase(carpetaAntes))
            && (HayMarcaCierre(carpetaAntes, antes) || cfg.cierresMes(antes.AnoNum, antes.MesNum)))
            propios = true;
    }
    if (!propios)
        return;
    db::Consulta q(carpetaMes);
    AnotaTiposPropios(q, QStringLiteral("main"), QStringLiteral("version 5"));
}

// Version 5: the ledger records who took each instalment (`DET_TOMA`).
// The instalments paid before get, once, the mark the earlier rules gave
// them, read off the settlements of the company the year folder belongs to.
bool marcaTomasDeCuotas(const QString &carpetaPeriodo)
{
    if (VersionCarpeta(carpetaPeriodo) >= 5 || !db::existeTabla(carpetaPeriodo, QStringLiteral("DETPREST"))
        || !db::existeTabla(carpetaPeriodo, QStringLiteral("PRESTAMO")))
        return false;
    QDir empresa(carpetaPeriodo);
    if (!empresa.cdUp())
        return false;
    return MarcaTomasAnteriores(carpetaPeriodo, empresa.path()) > 0;
}

// Missing tables alone are created without asking, as activation does;
// changes to existing tables and rows are what the clerk is asked about.
QStringList pendientes(const QString &carpeta, Nivel nivel, bool conCreaciones)
{
    QStringList r;
    Estructura e(carpeta);
    QList<Cambio> todos = cambiosDe(nivel);
    todos += cambiosDelEsquema(nivel, e);
    QSet<QString> vistos;
    for (const Cambio &c : todos) {
        if ((c.tipo == Cambio::Crea && !conCreaciones) || !pendiente(c, e))
            continue;
        const QString d = describe(c);
        if (!vistos.contains(d.toLower())) {
            vistos.insert(d.toLower());
            r.append(d);
        }
    }
    if (nivel == Nivel::Datos) {
        if (faltaFormato(carpeta))
            r.append(QStringLiteral("formato: filas del formulario INP"));
        if (const int n = usuariosSinHash(carpeta))
            r.append(QStringLiteral("users: %1 claves por proteger").arg(n));
    }
    return r;
}

} // namespace

QStringList CambiosPendientes(const QString &carpeta, Nivel nivel) { return pendientes(carpeta, nivel, true); }
QStringList CambiosEnTablas(const QString &carpeta, Nivel nivel) { return pendientes(carpeta, nivel, false); }

int ActualizaCarpeta(const QString &carpeta, Nivel nivel)
{
    // Missing tables are created only beside tables: a database the company
    // wrote that lost them is refused by name.
    ExigeBaseEscritaSana(carpeta);
    int hechos = 0;
    db::Transaccion t(carpeta);
    // Missing tables come at their current structure; then the older
    // tables get what the upgrade lists and what the current structure has.
    creaTablasDe(carpeta, nivel);
    Estructura e(carpeta);
    bool tramoOcho = false;
    for (const Cambio &c : cambiosDe(nivel)) {
        if (!pendiente(c, e))
            continue;
        if (c.tipo == Cambio::Agrega && c.columna == QLatin1String("UTMH8"))
            tramoOcho = true;
        aplica(carpeta, c, e);
        ++hechos;
    }
    for (const Cambio &c : cambiosDelEsquema(nivel, e)) {
        aplica(carpeta, c, e);
        ++hechos;
    }
    if (tramoOcho)
        llenaTramoOcho(carpeta);
    if (nivel == Nivel::Periodo && marcaTomasDeCuotas(carpeta))
        ++hechos;
    if (nivel == Nivel::Datos) {
        if (faltaFormato(carpeta)) {
            agregaFormato(carpeta);
            ++hechos;
        }
        if (VersionCarpeta(carpeta) < 3 && corrigeFormatoCodigo24(carpeta))
            ++hechos;
        if (usuariosSinHash(carpeta) > 0) {
            convierteUsuarios(carpeta);
            ++hechos;
        }
    }
    if (nivel == Nivel::Periodo && VersionCarpeta(carpeta) < 5 && AsignaEmpleoPrestamos(carpeta) > 0)
        ++hechos;
    if (nivel == Nivel::Mes && VersionCarpeta(carpeta) < 5)
        anotaTiposPropiosDeAntes(carpeta);
    RegistraVersion(carpeta);
    t.confirma();
    if (nivel == Nivel::Datos && esCarpetaDatos(carpeta))
        escribeListasPreviRed(carpeta);
    return hechos;
}

namespace {

// The data folder's mark as its writer keeps it: one row, the version a
// whole number. `legible` false for anything else, `vista` says what was found.
struct MarcaPrograma {
    bool hay = false;
    bool legible = true;
    int minima = 0;
    QString vista;
};

MarcaPrograma leeMarcaPrograma(const QString &datos = estado::CarpetaDatos)
{
    MarcaPrograma m;
    if (!tieneBase(datos) || !db::existeTabla(datos, kTablaPrograma))
        return m;
    m.hay = true;
    if (!db::columnasTabla(datos, kTablaPrograma).contains(QStringLiteral("minima"), Qt::CaseInsensitive)) {
        m.legible = false;
        m.vista = QStringLiteral("la tabla no tiene la columna minima");
        return m;
    }
    db::Consulta q(datos, QStringLiteral("select typeof(minima) as tipo, minima from version_programa"));
    q.abre();
    int filas = 0;
    QString tipo;
    for (; !q.eof(); q.siguiente()) {
        ++filas;
        tipo = q.texto(QStringLiteral("tipo"));
        m.vista = q.texto(QStringLiteral("minima"));
        if (tipo == QLatin1String("integer"))
            m.minima = int(std::clamp<qint64>(q.entero(QStringLiteral("minima")), -1, 1000000));
    }
    if (filas != 1) {
        m.legible = false;
        m.vista = QStringLiteral("%1 filas").arg(filas);
    } else if (tipo != QLatin1String("integer") || m.minima < 1 || m.minima >= 1000000) {
        m.legible = false;
        m.vista = QStringLiteral("\"") + m.vista + QStringLiteral("\"");
    }
    return m;
}

QString textoRechazo(const MarcaPrograma &m)
{
    const QString carpeta = QDir::toNativeSeparators(QDir(estado::CarpetaDatos).absolutePath());
    const QString nada = QStringLiteral("\rNo se modificó nada en la carpeta.");
    if (!m.legible)
        return QStringLiteral("La carpeta de datos ") + carpeta
             + QStringLiteral(" registra qué versión del programa puede trabajar en ella de una forma que esta versión (")
             + QString::number(VersionPrograma) + QStringLiteral(") no reconoce (tabla version_programa de tablas.sqlite: ")
             + m.vista
             + QStringLiteral(").\rPuede haberla registrado una versión posterior: instale en este equipo la versión más "
                              "reciente del programa, la misma que usan los demás equipos que comparten esta carpeta.")
             + nada;
    return QStringLiteral("La carpeta de datos ") + carpeta + QStringLiteral(" fue actualizada por la versión ")
         + QString::number(m.minima) + QStringLiteral(" del programa, y este equipo tiene la versión ")
         + QString::number(VersionPrograma)
         + QStringLiteral(": una versión anterior no trabaja en ella, porque grabaría sin las reglas de la nueva.\r"
                          "Instale en este equipo la versión ")
         + QString::number(m.minima)
         + QStringLiteral(" del programa (o una posterior), la misma que usan los demás equipos que comparten esta carpeta.")
         + nada;
}

bool rechaza(const MarcaPrograma &m) { return m.hay && (!m.legible || m.minima > VersionPrograma); }

} // namespace

QString VersionDeBaseRechazada(const QString &carpeta)
{
    if (!tieneBase(carpeta))
        return {};
    if (db::existeTabla(carpeta, kTablaVersion)) {
        // As RegistraVersion keeps it: whole numbers, the highest the
        // version. Anything else is no version this program wrote.
        if (!db::columnasTabla(carpeta, kTablaVersion).contains(QStringLiteral("version"), Qt::CaseInsensitive))
            return QStringLiteral("registra la versión de sus tablas de una forma que esta versión del programa no reconoce "
                                  "(la tabla version_esquema no tiene la columna version)");
        db::Consulta q(carpeta, QStringLiteral("select typeof(version) as tipo, version from version_esquema"));
        qint64 mayor = 0;
        for (q.abre(); !q.eof(); q.siguiente()) {
            const QString tipo = q.texto(QStringLiteral("tipo"));
            if (tipo == QLatin1String("null"))
                continue;
            if (tipo != QLatin1String("integer"))
                return QStringLiteral("registra la versión de sus tablas como \"%1\", que esta versión del programa no reconoce")
                    .arg(q.texto(QStringLiteral("version")));
            mayor = std::max(mayor, q.entero(QStringLiteral("version")));
        }
        if (mayor > VersionEsquema)
            return QStringLiteral("registra la versión %1 de sus tablas, posterior a la %2, la última que esta versión del "
                                  "programa conoce")
                .arg(QString::number(mayor), QString::number(VersionEsquema));
    }
    const MarcaPrograma m = leeMarcaPrograma(carpeta);
    if (m.hay && !m.legible)
        return QStringLiteral("registra la versión del programa que la escribió de una forma que esta versión no reconoce "
                              "(tabla version_programa: %1)")
            .arg(m.vista);
    if (m.hay && m.minima > VersionPrograma)
        return QStringLiteral("fue escrita por la versión %1 del programa, posterior a esta (%2)")
            .arg(QString::number(m.minima), QString::number(VersionPrograma));
    return {};
}

QString VersionRechazada()
{
    const MarcaPrograma m = leeMarcaPrograma();
    return rechaza(m) ? textoRechazo(m) : QString();
}

void MarcaVersionPrograma()
{
    const QString datos = estado::CarpetaDatos;
    if (const MarcaPrograma m = leeMarcaPrograma(); m.hay && m.legible && m.minima == VersionPrograma)
        return;
    ExigeBaseEscritaSana(datos);
    db::Transaccion t(datos);
    // Read again holding the write lock: a later version may have marked
    // the folder since this start looked.
    const MarcaPrograma m = leeMarcaPrograma();
    if (rechaza(m))
        throw db::ErrorBaseDatos(textoRechazo(m));
    if (m.hay && m.minima == VersionPrograma)
        return;
    db::creaTabla(datos, kTablaPrograma, {{"minima", "Integer"}});
    db::Consulta(datos, QStringLiteral("delete from version_programa")).ejecuta();
    db::Consulta q(datos, QStringLiteral("insert into version_programa (minima) values (:v)"));
    q.param(QStringLiteral("v"), VersionPrograma).ejecuta();
    t.confirma();
}

int VersionArbol()
{
    const QString datos = estado::CarpetaDatos;
    if (!tieneBase(datos) || !db::existeTabla(datos, kTablaArbol))
        return 0;
    db::Consulta q(datos, QStringLiteral("select max(version) as v from version_arbol"));
    q.abre();
    return q.eof() ? 0 : int(q.entero(QStringLiteral("v")));
}

void MarcaArbolPorRevisar()
{
    if (tieneBase(estado::CarpetaDatos)) {
        db::borraTabla(estado::CarpetaDatos, kTablaArbol);
        db::Consulta(estado::CarpetaDatos, QStringLiteral("drop table if exists carpetas_al_dia")).ejecuta();
    }
}

namespace {

void registraVersionArbol()
{
    const QString datos = estado::CarpetaDatos;
    ExigeBaseEscritaSana(datos);
    db::creaTabla(datos, kTablaArbol, {{"version", "Integer"}});
    db::Consulta(datos, QStringLiteral("delete from version_arbol")).ejecuta();
    db::Consulta q(datos, QStringLiteral("insert into version_arbol (version) values (:v)"));
    q.param(QStringLiteral("v"), VersionEsquema).ejecuta();
}

// The folders whose database has tables. One without any is no older
// layout to bring up to date: never written, it gets its tables when its
// folder is first worked; written, it lost its data, and tables given to it
// would hide that (the start names it for the clerk to restore).
QList<CarpetaDelArbol> conTablas(const QList<CarpetaDelArbol> &carpetas)
{
    QList<CarpetaDelArbol> r;
    for (const CarpetaDelArbol &c : carpetas)
        if (DanoDeBase(c.ruta).isEmpty())
            r.append(c);
    return r;
}

// Each company's connections are released once its folders were looked at:
// a large tree must not keep thousands of databases open.
void liberaConexiones(const QList<CarpetaDelArbol> &carpetas)
{
    for (const CarpetaDelArbol &c : carpetas)
        if (c.nivel == Nivel::Empresa)
            db::cierraConexionesBajo(c.ruta);
}

// What a folder's database file was when a start last found it current:
// its size and last write (ms). A file no one wrote since is not opened
// again; any write (an earlier workstation adding a table, a restore, the
// clerk's work) changes the write time, and the folder is looked at again.
struct Huella {
    qint64 tamano = -1;
    qint64 escrito = -1;
    bool operator==(const Huella &o) const { return tamano == o.tamano && escrito == o.escrito; }
};

Huella huellaDe(const QString &carpeta)
{
    const QFileInfo f(db::archivoBase(carpeta));
    if (!f.isFile())
        return {};
    return {f.size(), f.lastModified().toMSecsSinceEpoch()};
}

QHash<QString, Huella> leeHuellas()
{
    QHash<QString, Huella> r;
    const QString datos = estado::CarpetaDatos;
    try {
        if (!tieneBase(datos) || !db::existeTabla(datos, kTablaVistas))
            return r;
        db::Consulta q(datos, QStringLiteral("select ruta, tamano, escrito from carpetas_al_dia"));
        q.abre();
        for (; !q.eof(); q.siguiente())
            r.insert(q.texto(QStringLiteral("ruta")), {q.entero(QStringLiteral("tamano")), q.entero(QStringLiteral("escrito"))});
    } catch (const db::ErrorBaseDatos &) {
        // Without them every folder is looked at, as before they were kept.
        r.clear();
    }
    return r;
}

void guardaHuellas(const QHash<QString, Huella> &huellas)
{
    const QString datos = estado::CarpetaDatos;
    try {
        ExigeBaseEscritaSana(datos);
        db::Transaccion t(datos);
        db::creaTabla(datos, kTablaVistas, {{"ruta", "Text"}, {"tamano", "Integer"}, {"escrito", "Integer"}});
        db::Consulta(datos, QStringLiteral("delete from carpetas_al_dia")).ejecuta();
        db::Consulta q(datos, QStringLiteral("insert into carpetas_al_dia (ruta, tamano, escrito) values (:r, :t, :e)"));
        for (auto it = huellas.cbegin(); it != huellas.cend(); ++it)
            q.param(QStringLiteral("r"), it.key()).param(QStringLiteral("t"), it.value().tamano)
                .param(QStringLiteral("e"), it.value().escrito).ejecuta();
        t.confirma();
    } catch (const db::ErrorBaseDatos &) {
        // Looked at again by the next start.
    }
}

// A workstation still running an earlier version in a shared data folder
// makes folders at its own structure after the tree was brought up to
// date (a company it creates, the month it closes into). Each company's own
// database and those of the year and month it works in are looked at, a
// few tables each: false when one lacks a column of this version. A folder
// that cannot be read now is left to the start, which names it. A folder
// whose file did not change since a start found it current is not opened.
bool empresasAlDia()
{
    const QString datos = estado::CarpetaDatos;
    // Recorded only when no folder needs the update: otherwise the clerk is
    // asked, and declining must leave every folder as it was.
    QList<CarpetaDelArbol> porRegistrar;
    const QHash<QString, Huella> vistas = leeHuellas();
    QHash<QString, Huella> alDiaAhora;
    const QDir dirDatos(datos);
    static const QRegularExpression reEmpresa(QStringLiteral("^Empresa(\\d{3})$"));
    for (const QString &n : QDir(datos).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QRegularExpressionMatch m = reEmpresa.match(n);
        if (!m.hasMatch())
            continue;
        const QString empresa = QDir(datos).filePath(n);
        QList<CarpetaDelArbol> suyas{{empresa, Nivel::Empresa}};
        try {
            QString ano, mes;
            if (LeePeriodoEmpresa(m.captured(1), ano, mes)) {
                const QString carpetaMes = carpetaMesDe(m.captured(1), ano.toInt(), mes.toInt());
                suyas.append({QFileInfo(carpetaMes).path(), Nivel::Periodo});
                suyas.append({carpetaMes, Nivel::Mes});
            }
        } catch (const db::ErrorBaseDatos &) {
        }
        bool alDia = true;
        for (const CarpetaDelArbol &c : std::as_const(suyas)) {
            const QString clave = dirDatos.relativeFilePath(c.ruta);
            const Huella huella = huellaDe(c.ruta);
            if (huella.tamano >= 0 && vistas.contains(clave) && vistas.value(clave) == huella) {
                alDiaAhora.insert(clave, huella);
                continue;
            }
            try {
                // As the update itself: a folder that recorded this version
                // is done; one at this structure without it (made by an
                // earlier workstation, or before its maker recorded it) gets
                // the version now, so the next start reads only that.
                if (tieneBase(c.ruta) && DanoDeBase(c.ruta).isEmpty()) {
                    if (VersionCarpeta(c.ruta) >= VersionEsquema)
                        alDiaAhora.insert(clave, huella);
                    else if (pendientes(c.ruta, c.nivel, false).isEmpty())
                        porRegistrar.append(c);
                    else
                        alDia = false;
                }
            } catch (const db::ErrorBaseDatos &) {
            }
            if (!alDia)
                break;
        }
        db::cierraConexionesBajo(empresa);
        if (!alDia)
            return false;
    }
    for (const CarpetaDelArbol &c : std::as_const(porRegistrar)) {
        try {
            ActualizaCarpeta(c.ruta, c.nivel);
            db::cierraConexionesBajo(c.ruta);
            alDiaAhora.insert(dirDatos.relativeFilePath(c.ruta), huellaDe(c.ruta));
        } catch (const db::ErrorBaseDatos &) {
            // Looked at again by the next start.
            db::cierraConexionesBajo(c.ruta);
        }
    }
    // Written only when they changed: a start with nothing new writes nothing.
    if (alDiaAhora != vistas)
        guardaHuellas(alDiaAhora);
    return true;
}

// The settlements and re-hires of one worker in one month the companies
// updated now hold (an earlier version took them), named once: the
// company's version is recorded with its update.
QStringList empresasPorActualizar(const QList<CarpetaDelArbol> &arbol)
{
    QStringList r;
    for (const CarpetaDelArbol &c : arbol)
        if (c.nivel == Nivel::Empresa && VersionCarpeta(c.ruta) < VersionEsquema)
            r.append(c.ruta);
    return r;
}

void nombraReingresos(const QStringList &empresas)
{
    QStringList lineas;
    for (const QString &e : empresas) {
        try {
            if (VersionCarpeta(e) >= VersionEsquema)
                lineas += finiquitos::LineasReingresosGuardados(estado::CarpetaDatos, e);
        } catch (const db::ErrorBaseDatos &) {
            // A company that cannot be read is named by the start on its own.
        }
    }
    if (!lineas.isEmpty())
        MensajeConTitulo(QStringLiteral("Atención !"), finiquitos::AvisoReingresosGuardados(lineas), TipoMensaje::Informacion);
}

} // namespace

bool ActualizaTablas(const AvanceActualizacion &avance)
{
    // New folders are created at the current structure, so once the whole
    // tree was brought up to date only what an older workstation may have
    // made since is looked at.
    if (VersionArbol() >= VersionEsquema && empresasAlDia())
        return false;
    const QList<CarpetaDelArbol> arbol = conTablas(CarpetasDelArbol());
    QList<CarpetaDelArbol> debidas;
    QList<CarpetaDelArbol> alDia;
    for (const CarpetaDelArbol &c : arbol) {
        if (VersionCarpeta(c.ruta) >= VersionEsquema)
            continue;
        if (pendientes(c.ruta, c.nivel, false).isEmpty())
            alDia.append(c);
        else
            debidas.append(c);
    }
    // When nothing lacks structure, folders already at the current one only
    // get their version (and the data folder its code lists), without
    // asking. Otherwise they get it with the update the clerk is asked
    // about: declined, it leaves every folder as it was, as its words say.
    if (debidas.isEmpty()) {
        const QStringList empresas = empresasPorActualizar(alDia);
        for (const CarpetaDelArbol &c : alDia)
            ActualizaCarpeta(c.ruta, c.nivel);
        nombraReingresos(empresas);
        liberaConexiones(arbol);
        registraVersionArbol();
        return false;
    }
    liberaConexiones(arbol);

    // The update is what this start is for: Enter goes on with it. Esc and
    // the close box change nothing, and the program says it ends so.
    SolicitudMensaje pregunta{TipoMensaje::Confirma, QStringLiteral("Atención"),
                              uneTextos(QStringLiteral("Señor usuario, el Sistema procederá a actualizar\rlas tablas de la base de "
                                                       "datos, esto puede tardar\rvarios minutos dependiendo de la cantidad de "
                                                       "empresas\ry de la velocidad de su computador."),
                                        QStringLiteral("Cierre todas la aplicaciones que tenga abiertas\ry si su Sistema tiene "
                                                       "Módulo de Red, asegurese que\rno esté siendo ejecutado desde otro "
                                                       "terminal.\r¿Desea continuar con la actualización ahora?"))};
    pregunta.aceptaPorDefecto = true;
    pregunta.segura = IdCancel;
    if (servicioMensajes().muestra(pregunta) != IdOk) {
        MensajeConTitulo(QStringLiteral("Atención !"),
                         QStringLiteral("No se actualizaron las tablas y no se cambió nada. El programa se cerrará: la "
                                        "actualización se preguntará de nuevo la próxima vez que lo ejecute."),
                         TipoMensaje::Informacion);
        return true;
    }

    const QList<CarpetaDelArbol> todas = conTablas(CarpetasDelArbol());
    const QStringList empresas = empresasPorActualizar(todas);
    bool fallidas = false;
    int i = 0;
    for (const CarpetaDelArbol &c : todas) {
        ++i;
        if (VersionCarpeta(c.ruta) >= VersionEsquema)
            continue;
        if (avance)
            avance(i * 100 / int(todas.size()), QDir::toNativeSeparators(c.ruta));
        try {
            ActualizaCarpeta(c.ruta, c.nivel);
        } catch (const db::ErrorBaseDatos &e) {
            // That folder stays as it was and is tried again at the next start.
            MensajeError(QDir::toNativeSeparators(c.ruta), e.texto);
            fallidas = true;
        }
    }
    if (avance)
        avance(100, {});
    nombraReingresos(empresas);
    liberaConexiones(todas);
    if (!fallidas)
        registraVersionArbol();
    // The old markers too, so that an older copy of the program finds its
    // passes done.
    // Written by this version's rules now: no earlier one writes it again.
    MarcaVersionPrograma();
    ProgramaCfg programa;
    programa.fijaSistemaSeguroActualizado(true);
    programa.fijaSistemaCargoActualizado(true);
    programa.fijaVersionVer(inicio::VersionPrevired);
    MensajeConTitulo(QStringLiteral("Atención !"),
                     QStringLiteral("La actualización de los archivos del sistema ha concluido.\rA continuación el programa se cerrará,\r"
                                    "vuelva a ejecutarlo y trabaje de manera normal..."),
                     TipoMensaje::Informacion);
    return true;
}

int UltimaEmpresa()
{
    if (!db::existeTabla(estado::CarpetaDatos, QStringLiteral("empresas")))
        return 0;
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("Select max(cast(EMP_CODIGO as integer)) as n from EMPRESAS"));
    q.abre();
    return q.eof() ? 0 : int(q.entero(QStringLiteral("n")));
}

void ActualizaTablaFijos(const QString &carpetaMes)
{
    const QString carpeta = !carpetaMes.isEmpty() ? carpetaMes : CarpetaMes();
    if (!tieneBase(carpeta) || !db::existeTabla(carpeta, QStringLiteral("fijos")))
        return;
    const QStringList columnas = db::columnasTabla(carpeta, QStringLiteral("fijos"));
    if (columnas.size() >= 124)
        return;
    QList<Cambio> tramo;
    for (const Cambio &c : cambiosMes())
        if (c.tabla == QLatin1String("FIJOS") && QStringList({"UTMH8", "UTMD8", "FAC8", "REB8", "V8"}).contains(c.columna))
            tramo.append(c);
    Estructura e(carpeta);
    bool falta = false;
    for (const Cambio &c : tramo)
        falta = falta || pendiente(c, e);
    if (!falta)
        return;

    // A copy of the month's tables is kept beside them before the change.
    const QTime t = QTime::currentTime();
    const QString copia = QDir(carpeta).filePath(QStringLiteral("TM%1%2%3%4.TMP")
                                                     .arg(t.hour()).arg(t.minute()).arg(t.second()).arg(t.msec()));
    db::cierraConexionesBajo(carpeta);
    const auto noActualiza = [](const QString &causa) {
        MensajeConTitulo(QStringLiteral("Error 2 !"),
                         uneTextos(QStringLiteral("No ha sido posible la actualización de la tabla de parámetros..."), causa));
    };
    if (QFile::exists(copia)) {
        noActualiza({});
        return;
    }
    try {
        // Checked to the last byte: a copy cut short by a full disk is no copy.
        archivo::CopiaArchivo(db::archivoBase(carpeta), copia);
    } catch (const archivo::ErrorEscritura &e) {
        noActualiza(e.texto);
        return;
    }
    db::Transaccion tr(carpeta);
    for (const Cambio &c : tramo)
        if (pendiente(c, e))
            aplica(carpeta, c, e);
    llenaTramoOcho(carpeta);
    tr.confirma();
}

QList<QPair<QString, QString>> CodigosCajaCCAF1()
{
    static const QStringList claves{
        "01 EMPART", "02 CBP", "05 CAPREBECH", "06 CAPREMER", "07 TRIOMAR", "08 CAPREHINA", "09 SSS", "10 CAPREMOS, EE",
        "11 CAPREMOS, OO", "12 CAJAFERRO", "13 CANAEMPU, PUBLICO", "14 CANAEMPU, PERIODISTA", "15 CAPREMUSA", "16 CAMUVAL",
        "17 CAPREMUR", "18 CAPRESOMU", "19 DIOMP", "20 CAJASALITRE", "21 CCU", "22 GILDEMEISTER", "23 HOCHSCHILD", "24 SEPREGAS"};
    QList<QPair<QString, QString>> r;
    for (const QString &k : claves)
        r.append({k, QString::number(k.left(2).toInt())});
    return r;
}

QList<QPair<QString, QString>> ComunasINP()
{
    static const QStringList claves{
        "13031 BUIN", "13030 CALERA DE TANGO", "13055 CERRILLOS", "13057 CERRO NAVIA", "13012 COLINA", "13002 CONCHALI",
        "13051 EL BOSQUE", "13028 EL MONTE", "13054 ESTACION CENTRAL", "13041 INDEPENDENCIA", "13025 ISLA DE MAIPO",
        "13019 LA CISTERNA", "13016 LA FLORIDA", "13018 LA GRANJA", "13049 LA PINTANA", "13005 LA REINA", "13006 LAS CONDES",
        "13045 LO BARNECHEA", "13053 LO ESPEJO", "13056 LO PRADO", "13046 MACUL", "13007 MAIPU", "13026 MELIPILLA",
        "13004 ÑUÑOA", "13214 PADRE HURTADO", "13032 PAINE", "13024 PEÑAFLOR", "13047 PEÑALOLEN", "13022 PIRQUE",
        "13003 PROVIDENCIA", "13014 PUDAHUEL", "13020 PUENTE ALTO", "13010 QUILICURA", "13008 QUINTA NORMAL",
        "13043 RECOLETA", "13009 RENCA", "13029 SAN BERNARDO", "13048 SAN JOAQUIN", "13021 SAN JOSE DE MAIPO",
        "13017 SAN MIGUEL", "13050 SAN RAMON", "13001 SANTIAGO", "13023 TALAGANTE", "13011 TILTIL", "13044 VITACURA"};
    QList<QPair<QString, QString>> r;
    for (const QString &k : claves)
        r.append({k, k.left(5)});
    return r;
}

} // namespace actualiza
