/*
 * Builds the INP, CCAF La Araucana and CCAF Los Andes declaration files from their month work
 * tables and writes each with a copy in the month folder. The two fixed-width files share
 * contenidoFijo: it walks the table in RUT order, turns each row into a line with
 * linea_fija::Linea against a static field table, and on failure names the worker through an
 * identification function. Los Andes has its own loop, which joins field texts with ";" and
 * gathers every worker whose text holds a ";" before refusing. Each EscribeArchivo* computes the
 * whole content before writing anything. A missing table yields empty content.
 */
#include "declarations/archivos_electronicos.h"

#include "core/aritmetica_pago.h"
#include "declarations/archivo_previred.h"
#include "platform/db/consulta.h"

#include <QDir>
#include <QRegularExpression>
#include <functional>

namespace electronica {

using linea_fija::Campo;
using linea_fija::Forma;
using previred::ErrorArchivo;

const QList<Campo> &CamposINP()
{
    // Forma aliases for the INP table; its dates use FechaBarras, while Previred's use Fecha.
    constexpr Forma Z = Forma::CerosIzquierda, L = Forma::BlancosDerecha, S = Forma::TalCual, D = Forma::FechaBarras;
    // Built once, like Previred's table. Types come from the schema's "INP" table, and valor_plan
    // is passed as MarcaNumeros' third argument.
    static const QList<Campo> campos = linea_fija::MarcaNumeros({
        {"rut_emple", 10, Z},         {"cod_comuna", 5, Z},         {"dias_trab", 2, Z},
        {"acti_econo", 6, Z},         {"per_numrut", 10, Z},        {"per_digver", 1, S},
        {"per_nombres", 40, L},       {"per_sexo", 1, S},           {"remu_impo", 8, Z},
        {"tipo_impo", 1, S},          {"inp_afp", 1, S},            {"cod_ex_caja", 3, Z},
        {"cod_regimen", 3, Z},        {"cod_afp", 4, Z},            {"ahorro_vol", 8, Z},
        {"depos_conv", 8, Z},         {"cot_adi_apv", 8, Z},        {"salud", 1, S},
        {"cod_isapre", 4, Z},         {"cot_ley18566", 8, Z},       {"tipo_moneda", 1, S},
        {"valor_plan", 6, Z},         {"caja_inp", 1, S},           {"num_car_mat", 4, Z},
        {"num_car_inv", 4, Z},        {"num_car_sim", 4, Z},        {"tramo_car", 1, S},
        {"conv_dent_ccaf", 8, Z},     {"leasing_ccaf", 8, Z},       {"seguros_ccaf", 8, Z},
        {"prestamos_ccaf", 8, Z},     {"otros_cargos_ccaf", 8, Z},  {"cargas_retro", 8, Z},
        {"mutual_inp", 1, S},         {"por_cot_mutual", 5, Z},     {"impo_desahu", 8, Z},
        {"cod_excaja_desahu", 3, Z},  {"cod_reg_desahu", 3, Z},     {"bonificacion", 8, Z},
        {"corre_trab", 5, Z},         {"tasa_rebajada", 1, S},      {"tasa_trab_pesado", 1, S},
        {"glosa_trab_pesado", 40, L}, {"seg_desempleo", 1, S},      {"afp_seg_desem", 4, Z},
        {"impo_seg_desem", 8, Z},     {"ini_per_no_trab", 10, D},   {"ter_per_no_trab", 10, D},
        {"causal_per_no_trab", 1, S},
    }, previred::TiposTabla(QStringLiteral("INP")), {QStringLiteral("valor_plan")});
    return campos;
}

const QList<Campo> &CamposCCAF1()
{
    // The only three Formas that La Araucana's layout uses.
    constexpr Forma Z = Forma::CerosAntepuestos, B = Forma::BlancosAntepuestos, D = Forma::FechaBarras;
    // Types come from the schema's "CCAF1" table, and cotiza_pactada is passed apart as in
    // Previred's layout.
    static const QList<Campo> campos = linea_fija::MarcaNumeros({
        {"per_mes", 2, Z},            {"per_numrut", 10, Z},        {"per_nombres", 30, B},
        {"per_apepat", 30, B},        {"per_sexo", 2, B},           {"cod_sucur", 6, B},
        {"nom_afp", 4, B},            {"cod_inst_salud", 4, B},     {"numero_fun", 9, B},
        {"codigo_ex_caja", 2, B},     {"cod_reg_imposit", 2, B},    {"tramo_fam", 4, B},
        {"num_car_sim", 2, Z},        {"num_car_inv", 2, Z},        {"num_car_mat", 2, Z},
        {"dias_trab", 2, Z},          {"cod_movi", 4, B},           {"fec_desde", 10, D},
        {"fec_hasta", 10, D},         {"rut_pag_subsi", 10, B},     {"hab_tribut", 8, Z},
        {"imponible", 8, Z},          {"asig_fam", 8, Z},           {"asig_fam_retro", 8, Z},
        {"rein_car_fam", 8, Z},       {"cotiza_isapre", 8, Z},      {"por_ley18566", 5, B},
        {"ley_18566", 8, Z},          {"cotiza_pactada", 8, Z},     {"cotiza_adicio", 8, Z},
        {"total_isapre", 8, Z},       {"cotiza_afp", 8, Z},         {"cot_voluntaria", 8, Z},
        {"ahorro_vol_afp", 8, Z},     {"tot_prevision", 8, Z},      {"afec_impu", 8, Z},
        {"imp_unico", 8, Z},          {"boni_15386", 8, Z},         {"impo_desahu", 8, Z},
        {"otros_aportes_inp", 8, Z},  {"presta_ccaf", 8, Z},        {"desc_dent_ccaf", 8, Z},
        {"desc_leas_ccaf", 8, Z},     {"desc_seg_ccaf", 8, Z},      {"otros_desc_ccaf", 8, Z},
        {"cod_inst_apv", 10, B},      {"cotiza_apv", 8, Z},         {"imponible_seg_cesa", 8, Z},
        {"aporte_trab", 8, Z},        {"aporte_emple", 8, Z},       {"cod_inst_apv2", 10, B},
        {"cotiza_apv2", 8, Z},        {"cod_inst_apv3", 10, B},     {"cotiza_apv3", 8, Z},
        {"cod_inst_apv4", 10, B},     {"cotiza_apv4", 8, Z},        {"cod_inst_apv5", 10, B},
        {"cotiza_apv5", 8, Z},        {"por_trab_pesado", 5, B},    {"trab_pesado", 40, B},
        {"cot_trab_pesado", 8, Z},    {"monto_mutual", 8, Z},       {"monto_inp", 8, Z},
        {"monto_caja", 8, Z},         {"cod_cesan_inp", 4, B},      {"cod_apvc", 10, B},
        {"monto_emp_apvc", 8, Z},     {"monto_trab_apvc", 8, Z},    {"contrato_apvc", 10, B},
        {"afp_afil_vol", 4, B},       {"rut_trab_ind", 10, B},      {"trab_dep", 30, B},
        {"ape_trab_dep", 30, B},      {"monto_sis", 8, Z},
    }, previred::TiposTabla(QStringLiteral("CCAF1")), {QStringLiteral("cotiza_pactada")});
    return campos;
}

namespace {

// The worker of the current row, to name in a refusal.
using Identifica = std::function<QString(const db::Consulta &)>;

// Joins with spaces the trimmed text of each listed column that the row has and that is not blank.
// With an empty surname, {"per_numrut", "per_apepat"} gives just the RUT.
QString identificaPorColumnas(const db::Consulta &q, std::initializer_list<const char *> columnas)
{
    QStringList partes;
    for (const char *c : columnas) {
        const QString t = q.tieneCampo(QLatin1String(c)) ? linea_fija::TextoValor(q.campo(QLatin1String(c))).trimmed()
                                                          : QString();
        if (!t.isEmpty())
            partes << t;
    }
    return partes.join(' ');
}

QString error(const QString &institucion, const QString &trabajador, int linea, const QString &detalle)
{
    return QStringLiteral("No se puede crear el archivo para ") + institucion + QStringLiteral(".\rTrabajador ") +
           trabajador + QStringLiteral(", línea ") + QString::number(linea) + QStringLiteral(":\r") + detalle;
}

// Shared by the fixed-width files. A missing table returns empty bytes, so an empty file is
// written instead of raising an error. Field positions are resolved once per query, and a field
// whose column is not in the table gets a null QVariant on every row.
QByteArray contenidoFijo(const QString &carpetaMes, const QString &tabla, const QString &orden,
                         const QList<Campo> &campos, const QString &institucion, const Identifica &identifica)
{
    if (!db::existeTabla(carpetaMes, tabla))
        return {};
    db::Consulta q(carpetaMes, QStringLiteral("Select * from ") + tabla + QStringLiteral(" order by ") + orden);
    q.abre();
    QList<int> indices;
    for (const Campo &c : campos)
        indices << q.indiceCampo(QString::fromLatin1(c.columna));
    QByteArray r;
    int numero = 0;
    // abre leaves the query on its first row, and the loop stops at eof. numero counts lines from
    // 1 for the refusal message.
    for (; !q.eof(); q.siguiente()) {
        ++numero;
        // A fresh list for each row, filled in field order, so valores[k] always belongs to
        // campos[k].
        QList<QVariant> valores;
        valores.reserve(campos.size());
        for (int i : indices)
            valores << (i < 0 ? QVariant() : q.valor(i));
        try {
            // Linea returns a complete line, which is appended only when no field was refused.
            r += linea_fija::Linea(campos, valores);
        } catch (const linea_fija::ErrorLinea &e) {
            throw ErrorArchivo(error(institucion, identifica(q), numero, e.texto));
        }
        r += linea_fija::FinLinea;
    }
    return r;
}

// The destination is written first; if it fails, the copy under the fixed name in carpetaMes is
// never written.
void escribeConCopia(const QString &carpetaMes, const QString &destino, const QString &copia, const QByteArray &c)
{
    previred::EscribeArchivo(destino, c);
    previred::EscribeArchivo(QDir(carpetaMes).filePath(copia), c);
}

} // namespace

// The worker is named as "RUT-" followed by the check digit and the names. With an empty RUT, the
// text starts with "-".
QByteArray ContenidoINP(const QString &carpetaMes)
{
    return contenidoFijo(carpetaMes, QStringLiteral("inp"), QStringLiteral("per_numrut, rowid"), CamposINP(),
                         QStringLiteral("el INP"), [](const db::Consulta &q) {
                             return identificaPorColumnas(q, {"per_numrut"}) + '-' +
                                    identificaPorColumnas(q, {"per_digver", "per_nombres"});
                         });
}

// La Araucana names the worker by RUT, surname and names, without the check digit.
QByteArray ContenidoCCAF1(const QString &carpetaMes)
{
    return contenidoFijo(carpetaMes, QStringLiteral("ccaf1"), QStringLiteral("per_numrut, rowid"), CamposCCAF1(),
                         QStringLiteral("la C.C.A.F. La Araucana"), [](const db::Consulta &q) {
                             return identificaPorColumnas(q, {"per_numrut", "per_apepat", "per_nombres"});
                         });
}

namespace {

// Valor formats by the column's declared kind, Fecha writes a 10-character barred date, and
// Redondeado reads a decimal and rounds it with Redondea.
enum class TipoLA { Valor, Fecha, Redondeado };

// One field of the Los Andes line. When columna is null, constante is written unchanged.
struct CampoLA {
    const char *columna;   // null: a constant
    TipoLA tipo = TipoLA::Valor;
    const char *constante = nullptr;
};

// 72 entries in line order: 54 columns, 14 constants, caj_nacion, one more constant and the two
// rounded amounts. Built once on the first call.
const QList<CampoLA> &camposLA()
{
    static const QList<CampoLA> campos = [] {
        QList<CampoLA> c;
        for (const char *col : {"caj_mes", "caj_rut", "caj_nombres", "caj_apellido", "caj_sexo", "caj_sucur", "caj_afp",
                                "caj_isapre", "caj_fun", "caj_codexcaja", "caj_regpre", "caj_tramofam", "caj_carsim",
                                "caj_carinv", "caj_carmat", "caj_diastrab", "caj_movper"})
            c.append({col});
        c.append({"caj_fechaini", TipoLA::Fecha});
        c.append({"caj_fechater", TipoLA::Fecha});
        for (const char *col : {"caj_rutpagsubsi", "caj_habtribu", "caj_impo", "caj_famsim", "caj_famretro",
                                "caj_reinfam", "caj_cotisapre", "caj_porley", "caj_ley18566", "caj_cotpact_isa",
                                "caj_cotadivol", "caj_cotafp", "caj_cotvolafp", "caj_ahorroafp", "caj_afecimpu",
                                "caj_impunico", "caj_bonifi", "caj_desahu", "caj_otrosinp", "caj_credccaf",
                                "caj_convdentccaf", "caj_leassingccaf", "caj_seguroccaf", "caj_serleg",
                                "caj_codusuario", "caj_imposegcesan", "caj_aportrabseg", "caj_aporemplseg",
                                "caj_impodesahu", "caj_faminvalida", "caj_fammater", "caj_tramoretro",
                                "caj_famsimretro", "caj_faminvaretro", "caj_codadmcesan"})
            c.append({col});
        // Ten blanks, used as a constant field's text.
        const char *diez = "          ";
        // Fourteen fields that are not read from the table; each text is written unchanged between
        // separators.
        for (const char *k : {"0", diez, diez, "0", "0", "    ", "0", "0", "0", diez, diez, "0", "0", "0"})
            c.append({nullptr, TipoLA::Valor, k});
        c.append({"caj_nacion"});
        c.append({nullptr, TipoLA::Valor, "  "});
        c.append({"caj_imposis", TipoLA::Redondeado});
        c.append({"caj_sis", TipoLA::Redondeado});
        return c;
    }();
    return campos;
}

} // namespace

namespace {

// A number of the Los Andes file: a plain number, never negative, whose
// whole part fits the digits its column declares (the file has separators,
// not widths).
QString numeroLA(const QVariant &v, linea_fija::Valor tipo, int ancho, const char *columna)
{
    const QString campo = QLatin1String(columna);
    const QString t = linea_fija::NumeroArchivo(v, tipo, campo);
    // Only the whole part, the text before the first '.', is measured. With ancho 4, "12345.67"
    // has whole part "12345", whose 5 digits exceed 4, so it is refused. An ancho of 0 means the
    // width is unknown and nothing is checked.
    const QString entero = t.section('.', 0, 0);
    if (ancho > 0 && entero.size() > ancho)
        throw linea_fija::ErrorLinea(QStringLiteral("El valor \"") + t + QStringLiteral("\" no cabe en ") +
                                     QString::number(ancho) + QStringLiteral(" cifras en el campo ") + campo);
    return t;
}

} // namespace

QByteArray ContenidoCCAFLA(const QString &carpetaMes)
{
    if (!db::existeTabla(carpetaMes, QStringLiteral("ccafla")))
        return {};
    // Sorted by the worker's RUT, with rowid breaking ties so the order is repeatable.
    db::Consulta q(carpetaMes, QStringLiteral("Select * from ccafla order by caj_rut, rowid"));
    q.abre();
    const QList<CampoLA> &campos = camposLA();
    QList<int> indices;
    // A Numeric column holds a plain number: whole, but for the plan in
    // pesos as agreed and the law-18,566 percentage.
    QList<linea_fija::Valor> valores;
    // Declared types come from the schema's "CCAFLA" table, looked up by lower-case name.
    const auto tipoDe = previred::TiposTabla(QStringLiteral("CCAFLA"));
    QList<int> anchos;
    // Captures the first number after "numeric(": "NUMERIC(10,2)" gives 10. Any other type, or the
    // empty type of a constant, gives 0.
    static const QRegularExpression reAncho(QStringLiteral("^\\s*numeric\\s*\\(\\s*(\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // indices, anchos and valores each get exactly one entry per field, so index i addresses the
    // same field in all four lists.
    for (const CampoLA &c : campos) {
        // Constant fields get -1, so no value is ever read for them.
        indices << (c.columna ? q.indiceCampo(QString::fromLatin1(c.columna)) : -1);
        const QString columna = c.columna ? QString::fromLatin1(c.columna) : QString();
        const auto m = reAncho.match(tipoDe(columna));
        anchos << (m.hasMatch() ? m.captured(1).toInt() : 0);
        valores << (!c.columna || !linea_fija::LeeTipoColumna(tipoDe(columna)).numerica ? linea_fija::Valor::Texto
                    : columna == QLatin1String("caj_cotpact_isa") || columna == QLatin1String("caj_porley")
                        ? linea_fija::Valor::Decimal
                        : linea_fija::Valor::Entero);
    }
    QByteArray r;
    // Workers whose text contains ";" are collected rather than refused at once, so the clerk sees
    // all of them in one message.
    QStringList conSeparador;
    int numero = 0;
    for (; !q.eof(); q.siguiente()) {
        ++numero;
        // Computed before the fields are formatted, so every refusal on this row names the worker.
        const QString trabajador = identificaPorColumnas(q, {"caj_rut", "caj_apellido", "caj_nombres"});
        QString linea;
        bool separador = false;
        for (int i = 0; i < campos.size(); ++i) {
            const CampoLA &c = campos[i];
            const QVariant v = indices[i] < 0 ? QVariant() : q.valor(indices[i]);
            QString t;
            try {
                // A constant is checked first, whatever its tipo says.
                if (!c.columna)
                    t = QString::fromLatin1(c.constante);
                else if (c.tipo == TipoLA::Fecha)
                    t = linea_fija::Formatea(linea_fija::TextoValor(v), 10, Forma::FechaBarras, QLatin1String(c.columna));
                else if (c.tipo == TipoLA::Redondeado)
                    t = QString::number(Redondea(numeroLA(v, linea_fija::Valor::Decimal, anchos[i], c.columna).toDouble()));
                else if (valores[i] != linea_fija::Valor::Texto)
                    t = numeroLA(v, valores[i], anchos[i], c.columna);
                else
                    t = linea_fija::TextoValor(v);
                // A character below 0x20, or DEL, refuses the row; a line break inside a field
                // would split the record.
                for (QChar ch : t)
                    if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
                        throw linea_fija::ErrorLinea(QStringLiteral("Hay un salto de línea o un carácter de control en el campo ") +
                                                     QLatin1String(c.columna));
            } catch (const linea_fija::ErrorLinea &e) {
                throw ErrorArchivo(error(QStringLiteral("la C.C.A.F. Los Andes"), trabajador, numero, e.texto));
            }
            // A ";" inside a field would add a field. The line is finished but never written, and
            // the worker is reported at the end.
            if (t.contains(';'))
                separador = true;
            linea += t;
            // Separators go only between fields: 72 fields give 71 ";".
            if (i + 1 < campos.size())
                linea += ';';
        }
        if (separador) {
            conSeparador << trabajador;
            // Skipping the row is harmless, because any entry in conSeparador ends in the refusal
            // below, so `r` is never returned with a missing line.
            continue;
        }
        try {
            // The conversion is inside the try, so an ErrorLinea it throws is reported for the
            // worker just like a field's.
            r += linea_fija::Windows1252(linea);
        } catch (const linea_fija::ErrorLinea &e) {
            throw ErrorArchivo(error(QStringLiteral("la C.C.A.F. Los Andes"), trabajador, numero, e.texto));
        }
        r += linea_fija::FinLinea;
    }
    // One refusal for the whole file, listing the workers one per line.
    if (!conSeparador.isEmpty())
        throw ErrorArchivo(QStringLiteral("No se puede crear el archivo para la C.C.A.F. Los Andes: un texto de estos "
                                          "trabajadores contiene \";\", que separa los campos del archivo:\r") +
                           conSeparador.join('\r'));
    return r;
}

QString NombreArchivoINP(const QString &codEmpresa, const RPeriodo &periodo)
{
    return QStringLiteral("inp") + codEmpresa + periodo.Mes + periodo.Ano + QStringLiteral(".txt");
}

// La Araucana and Los Andes share the "ccaf" prefix and differ only by extension.
QString NombreArchivoCCAF1(const QString &codEmpresa, const RPeriodo &periodo)
{
    return QStringLiteral("ccaf") + codEmpresa + periodo.Mes + periodo.Ano + QStringLiteral(".r01");
}

QString NombreArchivoCCAFLA(const QString &codEmpresa, const RPeriodo &periodo)
{
    return QStringLiteral("ccaf") + codEmpresa + periodo.Mes + periodo.Ano + QStringLiteral(".txt");
}

void EscribeArchivoINP(const QString &carpetaMes, const QString &destino)
{
    // The content is computed before escribeConCopia runs, so a refused line means nothing is
    // written.
    escribeConCopia(carpetaMes, destino, QStringLiteral("inp.txt"), ContenidoINP(carpetaMes));
}

void EscribeArchivoCCAF1(const QString &carpetaMes, const QString &destino)
{
    // La Araucana's copy is always named "Ccaf1.r01".
    escribeConCopia(carpetaMes, destino, QStringLiteral("Ccaf1.r01"), ContenidoCCAF1(carpetaMes));
}

void EscribeArchivoCCAFLA(const QString &carpetaMes, const QString &destino)
{
    // Los Andes' copy is always named "Ccafla.txt".
    escribeConCopia(carpetaMes, destino, QStringLiteral("Ccafla.txt"), ContenidoCCAFLA(carpetaMes));
}

} // namespace electronica
