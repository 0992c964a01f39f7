/*
 * Builds the Previred declaration file from the month's work table `previred` and writes it to two
 * places. CamposArchivo holds the fixed layout, built once and marked with the schema's column
 * types through TiposTabla. ContenidoArchivo selects only the layout columns the table really has,
 * formats each row with linea_fija::AnadeLinea and ends it with FinLinea. EscribeArchivoPreviRed
 * builds the whole content before writing it, first at the destination and then as a copy in the
 * month folder. A row that cannot be formatted, or a failed write, surfaces as ErrorArchivo
 * carrying the clerk's message.
 */
#include "declarations/archivo_previred.h"

#include "core/schema.h"
#include "platform/db/consulta.h"
#include "platform/db/sentencia.h"
#include "platform/os/escritura_archivo.h"

#include <QDir>
#include <QFile>

namespace previred {

using linea_fija::Campo;
using linea_fija::Forma;

const QList<Campo> &CamposArchivo()
{
    // Short aliases for the linea_fija::Forma values, so that each row of the table below fits on
    // one line.
    constexpr Forma Z = Forma::CerosIzquierda, L = Forma::BlancosDerecha, R = Forma::BlancosIzquierda,
                    S = Forma::TalCual, D = Forma::Fecha;
    // The list is a function-local static, so it is built on the first call only, with the column
    // types the schema gives at that moment. Entries are in line order and each has a fixed width,
    // so changing one width moves every field after it. cotiza_pactada is passed to MarcaNumeros
    // as its third argument.
    static const QList<Campo> campos = linea_fija::MarcaNumeros({
        {"per_numrut", 11, Z},
        {"per_digver", 1, S},
        {"per_apepat", 30, L},
        {"per_apemat", 30, L},
        {"per_nombres", 30, L},
        {"per_sexo", 1, S},
        {"nacion", 1, S},
        {"per_tipopago", 2, Z},
        {"peridesde", 6, S},
        {"perihasta", 6, Z},
        {"reg_previ", 3, S},
        {"tipo_trab", 1, S},
        {"dias_trab", 2, Z},
        {"tipo_linea", 2, Z},
        {"cod_movi", 2, Z},
        {"fec_desde", 10, D},
        {"fec_hasta", 10, D},
        {"tramo_fam", 1, S},
        {"num_car_sim", 2, Z},
        {"num_car_mat", 1, S},
        {"num_car_inv", 1, S},
        {"asig_fam", 6, Z},
        {"asig_fam_retro", 6, Z},
        {"rein_car_fam", 6, Z},
        {"sub_trab_jov", 1, R},
        {"nom_afp", 2, Z},
        {"impo_afp", 8, Z},
        {"cotiza_afp", 8, Z},
        {"aporte_sis", 8, Z},
        {"ahorro_vol_afp", 8, Z},
        {"renta_sust_afp", 8, Z},
        {"tasa_pac_sust", 5, Z},
        {"aporte_indem_sust", 9, Z},
        {"num_peri_sust", 2, Z},
        {"peri_desde_sust", 10, R},
        {"peri_hasta_sust", 10, R},
        {"trab_pesado", 40, R},
        {"por_trab_pesado", 5, Z},
        {"cot_trab_pesado", 6, Z},
        {"inst_apvi", 3, Z},
        {"num_contra_apvi", 20, L},
        {"forma_pago_apvi", 1, S},
        {"cotiza_apvi", 8, Z},
        {"cot_dep_conv", 8, Z},
        {"inst_apvc", 3, Z},
        {"num_contra_apvc", 20, L},
        {"forma_pago_apvc", 1, S},
        {"cotiza_apvc", 8, Z},
        {"cot_emp_apvc", 8, Z},
        {"rut_afi_volun", 11, Z},
        {"dv_afi_volun", 1, L},
        {"ape_pat_volun", 30, L},
        {"ape_mat_volun", 30, L},
        {"nombre_volun", 30, L},
        {"cod_mov_per_volun", 2, Z},
        {"fec_desde_volun", 10, D},
        {"fec_hasta_volun", 10, D},
        {"cod_afp_volun", 2, Z},
        {"monto_cap_volun", 8, Z},
        {"monto_aho_vol", 8, Z},
        {"num_per_cotiza", 2, Z},
        {"codigo_ex_caja", 4, Z},
        {"tasa_ex_caja", 5, Z},
        {"renta_imp_fonasa", 8, Z},
        {"cotiza_inp", 8, Z},
        {"impo_desahu", 8, Z},
        {"cod_excaja_desahu", 4, Z},
        {"tasa_desahu", 5, Z},
        {"cotiza_desahu", 8, Z},
        {"cotiza_fonasa", 8, Z},
        {"cotiza_acc_trab", 8, Z},
        {"ley_15386", 8, Z},
        {"desc_cargas_inp", 8, Z},
        {"bonos_gob", 8, Z},
        {"cod_inst_salud", 2, Z},
        {"numero_fun", 16, L},
        {"impo_isapre", 8, Z},
        {"moneda_plan", 1, Z},
        {"cotiza_pactada", 8, Z},
        {"cotiza_isapre", 8, Z},
        {"cotiza_adicio", 8, Z},
        {"monto_ges", 8, Z},
        {"codigo_ccaf", 2, Z},
        {"impo_ccaf", 8, Z},
        {"presta_ccaf", 8, Z},
        {"desc_dent_ccaf", 8, Z},
        {"desc_leas_ccaf", 8, Z},
        {"desc_seg_ccaf", 8, Z},
        {"otros_desc_ccaf", 8, Z},
        {"cot_ccaf_no_isap", 8, Z},
        {"desc_cargas_ccaf", 8, Z},
        {"otros_desc_ccaf1", 8, Z},
        {"otros_desc_ccaf2", 8, Z},
        {"bono_gob_ccaf", 8, Z},
        {"cod_sucur_ccaf", 20, L},
        {"cod_mutual", 2, Z},
        {"impo_mutual", 8, Z},
        {"cotiza_mutual", 8, Z},
        {"sucur_pago_mut", 3, Z},
        {"imponible_seg_cesa", 8, Z},
        {"aporte_trab", 8, Z},
        {"aporte_emple", 8, Z},
        {"rut_pag_subsi", 11, Z},
        {"dv_pag_subsi", 1, R},
        {"centro_costo", 20, L},
    }, TiposTabla(QStringLiteral("previred")), {QStringLiteral("cotiza_pactada")});
    return campos;
}

// Copies the schema's columns into a hash keyed by lower-case name, so the returned function
// answers for a column written in any case. A column the table lacks gives an empty QString, which
// is QHash::value's default.
std::function<QString(const QString &)> TiposTabla(const QString &tabla)
{
    QHash<QString, QString> tipos;
    for (const db::Columna &c : ColumnasTabla(tabla))
        tipos.insert(c.nombre.toLower(), c.tipo);
    // The hash is captured by value because the function is used after this call has returned.
    return [tipos](const QString &columna) { return tipos.value(columna.toLower()); };
}

QByteArray ContenidoArchivo(const QString &carpetaMes)
{
    const QList<Campo> &campos = CamposArchivo();
    // Only the columns the file holds: reading the others cost time and
    // wrote nothing. (The names are the layout's own, never the clerk's.)
    // A table of an older layout may lack one: it is written empty.
    QStringList existen = db::columnasTabla(carpetaMes, QStringLiteral("previred"));
    // Lower-cases the table's real column names so they compare equal to the layout's names, which
    // are all lower-case.
    for (QString &c : existen)
        c = c.toLower();
    QStringList columnas;
    // Each existing column is selected once, in layout order; a layout field whose column is
    // missing is left out of the query.
    for (const Campo &c : campos)
        if (!columnas.contains(QLatin1String(c.columna)) && existen.contains(QLatin1String(c.columna)))
            columnas << QString::fromLatin1(c.columna);
    // Ordering by RUT and line kind keeps each worker's lines together; rowid breaks ties, so the
    // order is the same on every run.
    db::Sentencia q(carpetaMes, QStringLiteral("Select ") + columnas.join(QLatin1Char(',')) +
                                    QStringLiteral(" from previred order by per_numrut, tipo_linea, rowid"));
    // indices[k] is the result position of layout field k; a negative value means the column was
    // not selected.
    QList<int> indices;
    for (const Campo &c : campos)
        indices << q.indiceColumna(QString::fromLatin1(c.columna));
    // Reads a column of the current row as text for the refusal message; a column absent from the
    // result gives an empty string.
    const auto texto = [&](const char *columna) {
        const int i = q.indiceColumna(QString::fromLatin1(columna));
        return i < 0 ? QString() : linea_fija::TextoValor(q.valor(i));
    };
    QByteArray r;
    int numero = 0;
    // One slot per field, reused for every row. Slots of absent columns are never assigned, so
    // they stay null QVariants for every row.
    QList<QVariant> valores(campos.size());
    while (q.siguiente()) {
        // Counts rows from 1, so the number given in a refusal is the line's position in the file.
        ++numero;
        for (qsizetype k = 0; k < indices.size(); ++k)
            if (indices[k] >= 0)
                valores[k] = q.valor(indices[k]);
        try {
            // If this throws, the exception leaves the function, so the partly built `r` is never
            // returned.
            linea_fija::AnadeLinea(r, campos, valores);
        } catch (const linea_fija::ErrorLinea &e) {
            // The worker is named as RUT-check digit, paternal surname and names, for example
            // "12345678-9 PEREZ JUAN". The "\r" in the message separates its lines.
            const QString trabajador = texto("per_numrut") + '-' + texto("per_digver") + ' ' +
                                       texto("per_apepat").trimmed() + ' ' + texto("per_nombres").trimmed();
            throw ErrorArchivo(QStringLiteral("No se puede crear el archivo para PreviRed.\r") +
                               QStringLiteral("Trabajador ") + trabajador + QStringLiteral(", línea ") +
                               QString::number(numero) + QStringLiteral(":\r") + e.texto);
        }
        // FinLinea is appended after every line, including the last.
        r += linea_fija::FinLinea;
    }
    return r;
}

// A plain concatenation with no separators or padding, so Mes and Ano appear exactly as the period
// stores them.
QString NombreArchivoPorDefecto(const QString &codEmpresa, const RPeriodo &periodo)
{
    return QStringLiteral("PreviRed") + codEmpresa + periodo.Mes + periodo.Ano + QStringLiteral(".txt");
}

// Lets callers catch a single exception type; the writer's message passes through unchanged.
void EscribeArchivo(const QString &ruta, const QByteArray &contenido)
{
    try {
        archivo::EscribeArchivo(ruta, contenido);
    } catch (const archivo::ErrorEscritura &e) {
        throw ErrorArchivo(e.texto);
    }
}

void EscribeArchivoPreviRed(const QString &carpetaMes, const QString &destino)
{
    // Every line is checked before the first byte reaches either file.
    const QByteArray contenido = ContenidoArchivo(carpetaMes);
    // The destination is written first. If that write fails, the copy is not attempted; if the
    // copy fails, the destination already holds the full file.
    EscribeArchivo(destino, contenido);
    // The copy always has the fixed name "PreviRed.txt" inside the month folder.
    EscribeArchivo(QDir(carpetaMes).filePath(QStringLiteral("PreviRed.txt")), contenido);
}

} // namespace previred
