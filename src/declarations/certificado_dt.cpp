/*
 * Reads the month's PreviRed.txt fixed-width lines into records of texts, adds each worker's total
 * earnings from the payroll, and writes the records out again as fixed-width lines or as
 * ';'-separated ones. The table from Campos drives both directions: each row gives a field's
 * 1-based start, its width, how its text is read and how it is padded on writing, and a Registro
 * holds one text per row in table order. LeeLineas (through CargaPreviRedMes) fills the records,
 * AgregaHaberes then sets the total column, and Posicional or Separado builds the bytes.
 * Posicional and Separado throw ErrorCertificado naming the worker and the line at the first value
 * that cannot be written.
 */
#include "declarations/certificado_dt.h"

#include "core/aritmetica_pago.h"
#include "core/carpetas.h"
#include "core/linea_fija.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace certificado_dt {

const QList<Campo> &Campos()
{
    using L = Lectura;
    using E = Escritura;
    // The one-letter aliases keep each row short; a row reads: name, caption, 1-based start,
    // width, reading kind, writing kind.
    constexpr L T = L::Texto, W = L::Entero, W0 = L::Entero00, N = L::Numero, NC = L::NumeroComa;
    constexpr E Z = E::Ceros, BI = E::BlancosIzq, BD = E::BlancosDer, S = E::TalCual;
    // Built once on the first call and shared afterwards. The row order is each value's index in a
    // Registro, so Fecha_Desde and Fecha_Hasta sit at 15 and 16, as Separado expects. Starts
    // follow on without gaps: rut takes 1 to 11, dv 12, ape_pat 13 to 42. total_haberes has start
    // 0, so it is not read from the line; AgregaHaberes fills it.
    static const QList<Campo> campos{
        {"rut", "[1] Rut", 1, 11, N, Z},
        {"dv", "[2] DV", 12, 1, T, S},
        {"ape_pat", "[3] Apellido Paterno", 13, 30, T, BD},
        {"ape_mat", "[4] Apellido Materno", 43, 30, T, BD},
        {"nombres", "[5] Nombre", 73, 30, T, BD},
        {"sexo", "[6] Sexo", 103, 1, T, S},
        {"nacion", "[7] Nación", 104, 1, L::Digito, S},
        {"tipo_pago", "[8] Tipo Pago", 105, 2, W0, Z},
        {"remu_desde", "[9] Periodo Desde", 107, 6, T, Z},
        {"remu_hasta", "[10] Periodo Hasta", 113, 6, T, Z},
        {"reg_previ", "[11] Régimen", 119, 3, T, S},
        {"tipo_trab", "[12] Tipo Trabajador", 122, 1, W, S},
        {"dias_trab", "[13] Días Trabajados", 123, 2, W0, Z},
        {"tipo_linea", "[14] Tipo línea", 125, 2, T, Z},
        {"cod_mov", "[15] Cod. Movi.", 127, 2, W0, Z},
        {"Fecha_Desde", "[16] Fecha Desde", 129, 10, T, E::Fecha},
        {"Fecha_Hasta", "[17] Fecha Hasta", 139, 10, T, E::Fecha},
        {"Tramo_Fam", "[18] Tramo Fam.", 149, 1, T, S},
        {"num_car_sim", "[19] Cargas Simples", 150, 2, W, Z},
        {"num_car_mat", "[20] Cargas Mat.", 152, 1, W, S},
        {"num_car_inv", "[21] Cargas Inv.", 153, 1, W, S},
        {"asig_fam", "[22] Asig. Familiar", 154, 6, W, Z},
        {"asig_fam_ret", "[23] Asig. RetroAct.", 160, 6, W, Z},
        {"reint_cargas", "[24] Reint. Cargas", 166, 6, W, Z},
        {"sub_trab_jov", "[25] Sub. trab. jov.", 172, 1, T, S},
        {"nom_AFP", "[26] AFP", 173, 2, W, Z},
        {"impo_afp", "[27] Impo. afp", 175, 8, W, Z},
        {"cot_obli_afp", "[28] Cot. AFP", 183, 8, N, Z},
        {"aporte_sis", "[29] Aporte SIS", 191, 8, N, Z},
        {"ahorro_afp", "[30] Ahorro AFP", 199, 8, N, Z},
        {"sust_afp", "[31] Sust. AFP", 207, 8, N, Z},
        {"tasa_pac_afp", "[32] Tasa pac. AFP", 215, 5, NC, Z},
        {"aporte_indem", "[33] Aporte indem.", 220, 9, N, Z},
        {"num_per_sust", "[34] Num. per. sust.", 229, 2, W, Z},
        {"per_desde_sust", "[35] Per. desde sust.", 231, 10, T, BI},
        {"per_hasta_sust", "[36] Per. hasta sust.", 241, 10, T, BI},
        {"trab_pesado", "[37] Trab. pesado", 251, 40, T, BD},
        {"porc_trab_pesado", "[38] % trab. pesado", 291, 5, N, Z},
        {"cot_trab_pesado", "[39] Cot. trab. pesado", 296, 6, N, Z},
        {"inst_apvi", "[40] Inst. APVI", 302, 3, W, Z},
        {"num_contra_apvi", "[41] Num. contra. APVI", 305, 20, T, BD},
        {"forma_pago_apvi", "[42] Forma pago APVI", 325, 1, W, S},
        {"cotiza_apvi", "[43] Cotiza APVI", 326, 8, N, Z},
        {"cot_dep_conv", "[44] Cot. dep. conv.", 334, 8, N, Z},
        {"inst_apvc", "[45] Inst. APVC", 342, 3, W, Z},
        {"num_contra_apvc", "[46] Num. contra. APVC", 345, 20, T, BD},
        {"forma_pago_apvc", "[47] Forma pago APVC", 365, 1, W, S},
        {"cotiza_apvc", "[48] Cotiza APVC", 366, 8, N, Z},
        {"cot_emp_apvc", "[49] Cot. emp. APVC", 374, 8, N, Z},
        {"rut_afi_volun", "[50] Rut afi. volun.", 382, 11, N, Z},
        {"dv_afi_volun", "[51] Dv. afi. volun.", 393, 1, T, BD},
        {"ape_pat_volun", "[52] Ape. pat. volun.", 394, 30, T, BD},
        {"ape_mat_volun", "[53] Ape. mat. volun.", 424, 30, T, BD},
        {"nombre_volun", "[54] Nombre volun.", 454, 30, T, BD},
        {"cod_mov_per_volun", "[55] Cod. mov. per. volun.", 484, 2, T, Z},
        {"fec_desde_volun", "[56] Fec. desde volun.", 486, 10, T, E::FechaVoluntario},
        {"fec_hasta_volun", "[57] Fec. hasta volun.", 496, 10, T, E::FechaVoluntario},
        {"cod_afp_volun", "[58] Cod. afp volun.", 506, 2, N, Z},
        {"monto_cap_volun", "[59] Monto cap. volun.", 508, 8, N, Z},
        {"monto_aho_vol", "[60] Monto aho. vol.", 516, 8, N, Z},
        {"num_per_cotiza", "[61] Num. per. cotiza.", 524, 2, N, Z},
        {"cod_ex_caja", "[62] Cod. ex caja", 526, 4, W, Z},
        {"tasa_ex_caja", "[63] Tasa ex caja", 530, 5, NC, Z},
        {"renta_imp_fonasa", "[64] Renta imp. fonasa", 535, 8, N, Z},
        {"cot_INP", "[65] Cot. INP", 543, 8, N, Z},
        {"Renta_imp_des", "[66] Renta desahu.", 551, 8, N, Z},
        {"cod_ex_caja_des", "[67] Cod. ex caja des.", 559, 4, W, Z},
        {"tasa_ex_caja_des", "[68] Tasa ex caja des.", 563, 5, NC, Z},
        {"cot_desahucio", "[69] Cot. desahucio", 568, 8, N, Z},
        {"cotiza_fonasa", "[70] Cotiza Fonasa", 576, 8, N, Z},
        {"cot_acc_trab_inp", "[71] Cot. acc.trab.INP", 584, 8, N, Z},
        {"boni_ley", "[72] Boni. Ley", 592, 8, N, Z},
        {"desc_cargas_fam_inp", "[73] Cargas.fam.INP", 600, 8, N, Z},
        {"bonos_gob", "[74] Bonos gob.", 608, 8, N, Z},
        {"cod_inst_salud", "[75] Cod.Inst.Salud", 616, 2, W, Z},
        {"num_FUN", "[76] Num.FUN", 618, 16, T, BD},
        {"impo_isapre", "[77] Impo. Isapre", 634, 8, N, Z},
        {"moneda_plan", "[78] Moneda Plan", 642, 1, W, Z},
        {"cot_pactada", "[79] Cot. pactada", 643, 8, NC, Z},
        {"cot_obli_isa", "[80] Cot. Obli. Isapre", 651, 8, N, Z},
        {"cot_ad_vol", "[81] Cot. ad. vol.", 659, 8, N, Z},
        {"monto_ges", "[82] Monto Ges", 667, 8, N, Z},
        {"cod_CCAF", "[83] Cod. CCAF", 675, 2, W, Z},
        {"impo_ccaf", "[84] Impo. CCAF", 677, 8, N, Z},
        {"Cred_per_CCAF", "[85] Cred. per.CCAF", 685, 8, N, Z},
        {"Desc_Dental", "[86] Desc. Dental", 693, 8, N, Z},
        {"desc_leassing", "[87] Desc. leassing", 701, 8, N, Z},
        {"desc_seg_vida", "[88] Desc.seg.vida", 709, 8, N, Z},
        {"otros_desc_ccaf", "[89] Otros desc.CCAF", 717, 8, N, Z},
        {"cot_CCAF", "[90] Cot. CCAF", 725, 8, N, Z},
        {"Desc_Car_fam", "[91] Car. fam. CCAF", 733, 8, N, Z},
        {"otros_desc_ccaf1", "[92] Otros desc. CCAF1", 741, 8, N, Z},
        {"otros_desc_ccaf2", "[93] Otros desc. CCAF2", 749, 8, N, Z},
        {"bono_gob_ccaf", "[94] Bono gob. CCAF", 757, 8, N, Z},
        {"cod_sucur_ccaf", "[95] Cod. sucur. CCAF", 765, 20, T, BD},
        {"cod_mutual", "[96] Cod. Mutual", 785, 2, W, Z},
        {"impo_mutual", "[97] Impo. mutual", 787, 8, N, Z},
        {"cotiza_mutual", "[98] Cotiza. Mutual", 795, 8, N, Z},
        {"sucur_mutual", "[99] Sucur. Mutual", 803, 3, W, Z},
        {"Renta_impo_SC", "[100] Renta impo.SC", 806, 8, N, Z},
        {"Aporte_trab_SC", "[101] Aporte trab.SC", 814, 8, N, Z},
        {"aporte_emp_SC", "[102] Aporte empleador", 822, 8, N, Z},
        {"rut_pag_subs", "[103] Rut. pag. subs.", 830, 11, N, Z},
        {"dv_pag_subs", "[104] dv", 841, 1, T, BI},
        {"centro_costo", "[105] Centro costo", 842, 20, T, BD},
        {"total_haberes", "[106] Total Haberes", 0, 11, T, Z},
    };
    return campos;
}

namespace {

// A number as the Previred file writes it: zeros on the left, and a negative
// amount with its sign after the zeros ("0000-500").
std::optional<double> leeNumero(QString t, bool coma)
{
    // Trimming lets a field padded with blanks read as its number.
    t = t.trimmed();
    if (coma)
        t.replace(',', '.');
    // For "0000-500" the match is "0000-", five characters long, so the text becomes "-500" and
    // reads as -500; "00150" has no minus and reads as 150 unchanged.
    static const QRegularExpression negativo(QStringLiteral("^0*-"));
    const auto m = negativo.match(t);
    if (m.hasMatch())
        t = '-' + t.mid(m.capturedLength());
    bool ok = false;
    const double d = t.toDouble(&ok);
    // A blank field counts as no number, so callers give it their default.
    if (!ok || t.isEmpty())
        return std::nullopt;
    return d;
}

QString lee(const QString &linea, const Campo &c)
{
    // inicio is 1-based, so the field starts at inicio - 1; on a line shorter than the field the
    // text comes out shorter or empty.
    const QString t = linea.mid(c.inicio - 1, c.largo);
    switch (c.lectura) {
    case Lectura::Texto:
    case Lectura::Digito:
        return t;
    case Lectura::Entero:
    // Only a whole number is kept; a blank, unreadable or fractional text becomes "00" for
    // Entero00 (tipo_pago, dias_trab, cod_mov) and "0" for Entero.
    case Lectura::Entero00: {
        const auto n = leeNumero(t, false);
        if (n && *n == std::trunc(*n))
            return linea_fija::TextoDecimal(*n);
        return c.lectura == Lectura::Entero00 ? QStringLiteral("00") : QStringLiteral("0");
    }
    case Lectura::Numero:
    case Lectura::NumeroComa: {
        // NumeroComa fields (the rates and cot_pactada) may use a comma as the decimal point; any
        // text that does not read becomes "0".
        const auto n = leeNumero(t, c.lectura == Lectura::NumeroComa);
        return n ? linea_fija::TextoDecimal(*n) : QStringLiteral("0");
    }
    }
    return t;
}

QString sinBlancos(QString s) { return s.remove(' '); }

} // namespace

Lista LeeLineas(const QByteArray &contenido, const QString &seccion)
{
    Lista r;
    // The section is compared with blanks removed on both sides; an empty section loads every
    // line.
    const QString filtro = sinBlancos(seccion);
    const QList<QByteArray> lineas = contenido.split('\n');
    const QList<Campo> &campos = Campos();
    for (int n = 0; n < lineas.size(); ++n) {
        QByteArray b = lineas[n];
        if (b.endsWith('\r'))
            b.chop(1);
        // A file ending in a newline leaves an empty last piece, which is dropped rather than
        // reported as omitted.
        if (b.isEmpty() && n == lineas.size() - 1)
            break;
        const QString linea = linea_fija::DesdeWindows1252(b);
        // mid(841, 20) is the centro_costo field (position 842, width 20). Lines of other sections
        // are skipped before the nationality test, so they never appear among the omitted.
        if (!filtro.isEmpty() && sinBlancos(linea.mid(841, 20)) != filtro)
            continue;
        // Index 103 is position 104, the nationality field. isDigit also accepts non-ASCII digits,
        // and the bound keeps only '0' to '9'. Any shorter line, an empty one in the middle
        // included, is omitted.
        if (linea.size() < 104 || !linea.at(103).isDigit() || linea.at(103).unicode() > '9') {
            // Omitted lines are counted 1-based, as a user would number them in the file.
            r.omitidas << n + 1;
            continue;
        }
        Registro reg;
        reg.reserve(NumeroCampos);
        for (const Campo &c : campos)
            reg << (c.inicio > 0 ? lee(linea, c) : QString());
        r.registros.push_back(std::move(reg));
    }
    return r;
}

Lista CargaPreviRedMes(const QString &carpetaMes, const QString &seccion)
{
    // A missing file and an unreadable one raise different messages; '\r' is the line break the
    // messages use.
    const QString ruta = archivoEnCarpeta(carpetaMes, QStringLiteral("PreviRed.txt"));
    QFile f(ruta);
    if (!f.exists())
        throw ErrorCertificado(QStringLiteral("No existe el archivo PreviRed.txt de este mes.\rCree primero el archivo "
                                              "para PreviRed de este mes y vuelva a esta opción."));
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorCertificado(QStringLiteral("No se pudo leer el archivo ") + QDir::toNativeSeparators(ruta) +
                               QStringLiteral(":\r") + f.errorString());
    return LeeLineas(f.readAll(), seccion);
}

QString MensajeOmitidas(const QList<int> &omitidas)
{
    // An empty result means there is nothing to tell the user.
    if (omitidas.isEmpty())
        return {};
    QStringList n;
    for (int i : omitidas)
        n << QString::number(i);
    return QStringLiteral("Estas líneas de PreviRed.txt no tienen la nacionalidad en la posición 104 y no se "
                          "cargaron: ") + n.join(QStringLiteral(", "));
}

double SumaHaberes(const nomina::DatosMes &datos, const QString &rut, const QDate &fechaPeriodo)
{
    // Blanks are removed and the key is left-padded with zeros to ten characters: " 1234567-8"
    // becomes "1234567-8" and then "01234567-8"; a longer text stays as it is.
    QString r = sinBlancos(rut);
    if (r.size() < 10)
        r = QString(10 - r.size(), QLatin1Char('0')) + r;
    const nomina::Empleado *e = datos.Busca(r);
    // A worker not in the payroll adds nothing.
    if (!e)
        return 0;
    const nomina::PagoEmpleado pago = nomina::CalculaPago(datos, *e, fechaPeriodo);
    return pago.TotalImponible + pago.TotalNoImponible;
}

void AgregaHaberes(std::vector<Registro> &registros, const nomina::DatosMes &datos, const QDate &fechaPeriodo,
                   const std::function<void(int)> &avance)
{
    const size_t n = registros.size();
    for (size_t i = 0; i < n; ++i) {
        // The percentage is reported before each row: with 4 rows it reports 0, 25, 50 and 75,
        // never 100. With no rows the loop does not run, so n is never a divisor.
        if (avance)
            avance(int(i * 100 / n));
        Registro &r = registros[i];
        double total = 0;
        // Only lines of type "00" get the payroll total, looked up by rut and dv joined with '-';
        // every other line gets 0.
        if (r[CampoTipoLinea] == QLatin1String("00"))
            total = static_cast<double>(Redondea(SumaHaberes(datos, r[0] + '-' + r[1], fechaPeriodo)));
        // The column is always overwritten, so running this again replaces earlier totals instead
        // of adding to them.
        r[CampoTotalHaberes] = linea_fija::TextoDecimal(total);
    }
}

QString Trabajador(const Registro &r)
{
    // The result is rut-dv, paternal surname and names; value() gives empty texts for missing
    // indexes, so a short record still prints.
    return (r.value(0) + '-' + r.value(1) + ' ' + r.value(2).trimmed() + ' ' + r.value(4).trimmed()).trimmed();
}

namespace {

// The kind of number a field holds, Texto for a text. The total is a
// number although it is not read from the line.
linea_fija::Valor numero(const Campo &c)
{
    switch (c.lectura) {
    case Lectura::Entero:
    case Lectura::Entero00:
        return linea_fija::Valor::Entero;
    case Lectura::Numero:
    case Lectura::NumeroComa:
        return linea_fija::Valor::Decimal;
    default:
        // total_haberes is read as text (it is never read from the line) but written as a decimal
        // number.
        return qstrcmp(c.nombre, "total_haberes") == 0 ? linea_fija::Valor::Decimal : linea_fija::Valor::Texto;
    }
}

QString escribe(QString valor, const Campo &c)
{
    using linea_fija::Forma;
    const QString nombre = QString::fromUtf8(c.titulo);
    // A negative amount read from an older file ("0000-500") is refused
    // here as in the Previred file itself.
    if (const linea_fija::Valor tipo = numero(c); tipo != linea_fija::Valor::Texto)
        valor = linea_fija::NumeroArchivo(valor, tipo, nombre);
    switch (c.escritura) {
    case Escritura::Ceros:
        return linea_fija::Formatea(valor, c.largo, Forma::CerosIzquierda, nombre);
    case Escritura::BlancosIzq:
        return linea_fija::Formatea(valor, c.largo, Forma::BlancosIzquierda, nombre);
    case Escritura::BlancosDer:
    // TalCual is padded the same way as BlancosDer.
    case Escritura::TalCual:
        return linea_fija::Formatea(valor, c.largo, Forma::BlancosDerecha, nombre);
    case Escritura::Fecha:
    case Escritura::FechaVoluntario: {
        const QString t = valor.trimmed();
        // A Fecha field that is empty or "0" becomes blanks of its full width; FechaVoluntario is
        // blank only when empty, and a "0" there is padded like text.
        if (t.isEmpty() || (c.escritura == Escritura::Fecha && t == QLatin1String("0")))
            return QString(c.largo, QLatin1Char(' '));
        return linea_fija::Formatea(valor, c.largo, Forma::BlancosDerecha, nombre);
    }
    }
    return valor;
}

QString error(const Registro &r, int linea, const QString &detalle)
{
    return QStringLiteral("No se puede crear el archivo para el certificado.\rTrabajador ") + Trabajador(r) +
           QStringLiteral(", línea ") + QString::number(linea) + QStringLiteral(":\r") + detalle;
}

} // namespace

QByteArray Posicional(const std::vector<Registro> &registros)
{
    const QList<Campo> &campos = Campos();
    QByteArray r;
    int n = 0;
    for (const Registro &reg : registros) {
        ++n;
        QString linea;
        try {
            // Fields are appended in table order, so the total comes after centro_costo, the last
            // field read from the line.
            for (int i = 0; i < campos.size(); ++i)
                linea += escribe(reg.value(i), campos[i]);
            r += linea_fija::Windows1252(linea);
        } catch (const linea_fija::ErrorLinea &e) {
            throw ErrorCertificado(error(reg, n, e.texto));
        }
        // FinLinea follows every line, the last one included.
        r += linea_fija::FinLinea;
    }
    return r;
}

QByteArray Separado(const std::vector<Registro> &registros)
{
    QByteArray r;
    QStringList conSeparador;
    int n = 0;
    for (const Registro &reg : registros) {
        ++n;
        QString linea;
        bool separador = false;
        // reg.value(i) gives an empty text for an index beyond the record's size.
        for (int i = 0; i < NumeroCampos; ++i) {
            QString t = reg.value(i);
            const Campo &c = Campos()[i];
            // The call only checks that the number can be written: its result is not kept, so the
            // text goes out as the record holds it. Empty numeric fields are not checked.
            if (const linea_fija::Valor tipo = numero(c); tipo != linea_fija::Valor::Texto && !t.trimmed().isEmpty()) {
                try {
                    linea_fija::NumeroArchivo(t, tipo, QString::fromUtf8(c.titulo));
                } catch (const linea_fija::ErrorLinea &e) {
                    throw ErrorCertificado(error(reg, n, e.texto));
                }
            }
            // Index 15 is Fecha_Desde and 16 is Fecha_Hasta; an empty date is written as one blank
            // rather than left empty between separators.
            if ((i == 15 || i == 16) && t.trimmed().isEmpty())
                t = QStringLiteral(" ");
            // A ';' inside a value would shift every later field; the line is still built so that
            // its worker can be listed.
            if (t.contains(';'))
                separador = true;
            // Control characters (below 0x20, and DEL) stop the file at once, before any ';'
            // report is made.
            for (QChar ch : t)
                if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
                    throw ErrorCertificado(error(reg, n, QStringLiteral("Hay un carácter de control en el campo ") +
                                                             QLatin1String(Campos()[i].nombre)));
            linea += t;
            if (i + 1 < NumeroCampos)
                linea += ';';
        }
        // The line is left out, and the loop goes on to gather every worker affected.
        if (separador) {
            conSeparador << Trabajador(reg);
            continue;
        }
        try {
            r += linea_fija::Windows1252(linea);
        } catch (const linea_fija::ErrorLinea &e) {
            throw ErrorCertificado(error(reg, n, e.texto));
        }
        r += linea_fija::FinLinea;
    }
    // Any ';' in any line makes the whole file fail, with one worker per line in the message, but
    // only after every other line has passed its checks.
    if (!conSeparador.isEmpty())
        throw ErrorCertificado(QStringLiteral("No se puede crear el archivo con separador: un texto de estos "
                                              "trabajadores contiene \";\", que separa los campos:\r") +
                               conSeparador.join('\r'));
    return r;
}

} // namespace certificado_dt
