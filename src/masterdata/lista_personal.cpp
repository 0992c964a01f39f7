/*
 * Produces the personnel listing in several forms: an open query for the screen, spreadsheet rows
 * and a workbook, an HTML page sent by e-mail and a printed landscape sheet. It also holds a few
 * writes on the month's personnel table. Every listing query is built by abre, which adds an
 * optional section filter and an ordering limited to known column names and ASC or DESC.
 * FilasExcel and FilasCorreo turn rows into plain values, which ExportaExcel and PaginaCorreo then
 * write out. ReporteListaPersonal loads AFP and health-insurer names once and fills one reused
 * detail band per employee. Each write runs in a TransaccionMesAbierto and commits at confirma.
 */
#include "masterdata/lista_personal.h"

#include "core/aritmetica_pago.h"
#include "core/mes_abierto.h"
#include "core/textos.h"
#include "masterdata/afp_isapre.h"
#include "platform/db/consulta.h"
#include "platform/mail/correo.h"
#include "platform/os/carpeta_temporal.h"
#include "platform/os/escritura_archivo.h"
#include "platform/os/numero_regional.h"
#include "platform/report/fuentes.h"
#include "platform/report/reporte.h"
#include "platform/sheet/libro_hoja.h"

#include <QHash>

namespace personal {

namespace {

QString campoSeguro(const QString &campo)
{
    // The match ignores case and returns the list's own spelling: "per_apepat" becomes
    // "PER_APEPAT". Any unknown name sorts by PER_NUMRUT.
    for (const ColumnaLista &c : ColumnasLista())
        if (c.campo.compare(campo, Qt::CaseInsensitive) == 0)
            return c.campo;
    return QStringLiteral("PER_NUMRUT");
}

QString direccionSegura(const QString &direccion)
{
    // Only the exact text "DESC" sorts descending; "desc" or anything else sorts ascending.
    return direccion == QLatin1String("DESC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
}

// "select <campos> from personal [where section] order by ..."; only fixed
// names reach the text.
void abre(db::Consulta &q, const QString &campos, std::optional<int> seccion, const QString &campo,
          const QString &direccion, const QString &filtroExtra = {})
{
    // campos is pasted into the SQL as is, so it must be one of the fixed column lists the callers
    // pass.
    QString sql = QStringLiteral("select ") + campos + QStringLiteral(" from personal");
    QStringList condiciones;
    // The stored section is trimmed, so padding does not defeat the equality. The section is bound
    // as its decimal text.
    if (seccion)
        condiciones << QStringLiteral("trim(per_seccion) = :v_sec");
    if (!filtroExtra.isEmpty())
        condiciones << filtroExtra;
    if (!condiciones.isEmpty())
        sql += QStringLiteral(" where ") + condiciones.join(QStringLiteral(" and "));
    // The ordering uses the collation named ESPANOL, which the database must provide.
    sql += QStringLiteral(" order by ") + campoSeguro(campo) + QStringLiteral(" collate ESPANOL ") + direccionSegura(direccion);
    q.sql(sql);
    // The parameter is bound only after the SQL text is set on the query.
    if (seccion)
        q.param(QStringLiteral(":v_sec"), QString::number(*seccion));
}

// A fax or mobile number stored as the empty entry's text reads as empty.
QString sinCeroVacio(const QString &texto, const QString &vacio)
{
    // The comparison is exact, and callers pass each column's empty form: eight spaces then "0"
    // for fax, seven spaces then "0" for mobile.
    return texto == vacio ? QString() : texto;
}

QString fechaCorta(const QVariant &v)
{
    if (v.isNull())
        return {};
    // Only the first ten characters are parsed as an ISO date, so a stored date followed by a time
    // still reads. Anything else prints empty.
    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// An amount, rate or quantity with its decimals; empty stays empty.
QVariant numero(const QVariant &v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    // A null or non-numeric value becomes a null QVariant, which ExportaExcel leaves as an empty
    // numeric cell.
    return v.isNull() || !ok ? QVariant() : QVariant(d);
}

long long comoEntero(const QVariant &v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    // A stored number beyond any amount (a damaged row) reads as none, as
    // one that is no number does, instead of wrapping to another.
    return ok && MontoEnRango(d) ? static_cast<long long>(d) : 0;
}

} // namespace

const QList<ColumnaLista> &ColumnasLista()
{
    // This list defines both the allowed sort fields and the columns AbreLista selects, in this
    // order.
    static const QList<ColumnaLista> columnas = {
        {QStringLiteral("R.U.T."), QStringLiteral("PER_NUMRUT")},
        {QStringLiteral("Ape.Paterno"), QStringLiteral("PER_APEPAT")},
        {QStringLiteral("Ape. Materno"), QStringLiteral("PER_APEMAT")},
        {QStringLiteral("Nombres"), QStringLiteral("PER_NOMBRE")},
        {QStringLiteral("Dirección"), QStringLiteral("PER_DIRECC")},
        {QStringLiteral("Ciudad"), QStringLiteral("PER_CIUDAD")},
        {QStringLiteral("Teléfono"), QStringLiteral("PER_NUMTEL")},
        {QStringLiteral("Fax"), QStringLiteral("PER_FAX")},
        {QStringLiteral("Celular"), QStringLiteral("PER_CELU")},
        {QStringLiteral("Email"), QStringLiteral("PER_EMAIL")},
    };
    return columnas;
}

QStringList CamposOrdenLista()
{
    QStringList campos;
    for (const ColumnaLista &c : ColumnasLista())
        campos << c.campo;
    return campos;
}

void AbreLista(db::Consulta &q, const QString &carpetaMes, std::optional<int> seccion, const QString &campo,
               const QString &direccion)
{
    Q_UNUSED(carpetaMes);
    // The retirement date is selected along with the listed columns.
    abre(q, CamposOrdenLista().join(QStringLiteral(", ")) + QStringLiteral(", PER_FECRET"), seccion, campo, direccion);
    q.abre();
}

bool RetiroEnMes(const QDate &retiro, const RPeriodo &periodo)
{
    // The month alone: a retirement dated in this month of another year is
    // marked too, so a date typed with the wrong year is seen.
    return retiro.isValid() && retiro.month() == periodo.MesNum;
}

void EliminaTrabajador(const QString &carpetaMes, const QString &rut)
{
    TransaccionMesAbierto t(carpetaMes);
    // sentencias and tablas are paired by index. A table missing from the month is skipped and the
    // remaining deletes still run.
    const QStringList sentencias = {
        QStringLiteral("Delete from anticipo Where PER_NUMRUT=:cRut"),
        QStringLiteral("delete from personal where per_numrut = :cRut"),
        QStringLiteral("Delete from HorasExt Where PER_NUMRUT=:cRut"),
        QStringLiteral("Delete from Inasiste Where PER_NUMRUT=:cRut"),
        QStringLiteral("Delete from Movimien Where PER_NUMRUT=:cRut"),
    };
    const QStringList tablas = {QStringLiteral("anticipo"), QStringLiteral("personal"), QStringLiteral("HorasExt"),
                                QStringLiteral("Inasiste"), QStringLiteral("Movimien")};
    for (int i = 0; i < sentencias.size(); ++i) {
        if (!db::existeTabla(carpetaMes, tablas.at(i)))
            continue;
        db::Consulta q(carpetaMes, sentencias.at(i));
        q.param(QStringLiteral(":cRut"), rut).ejecuta();
    }
    t.confirma();
}

bool BorraFilaEnBlanco(const QString &carpetaMes)
{
    TransaccionMesAbierto t(carpetaMes);
    // At most one row is removed: the lowest rowid among rows whose RUT is null or blank. Calling
    // again removes the next one, and the result is false once none are left.
    db::Consulta q(carpetaMes, QStringLiteral("delete from personal where rowid = (select rowid from personal where "
                                              "trim(coalesce(PER_NUMRUT, '')) = '' order by rowid limit 1)"));
    q.ejecuta();
    const bool borrada = q.filasAfectadas() > 0;
    t.confirma();
    return borrada;
}

void ReasignaSalud7(const QString &carpetaMes)
{
    TransaccionMesAbierto t(carpetaMes);
    // There is no where clause, so every employee of the month is set to 7.
    db::Consulta(carpetaMes, QStringLiteral("update personal set per_cotizasalud = 7")).ejecuta();
    t.confirma();
}

// ------------------------------------------------------------ spreadsheet

const QList<ColumnaExcel> &ColumnasExcel()
{
    // This order must match the 50 values FilasExcel appends per row. The flag marks the columns
    // written as numbers.
    static const QList<ColumnaExcel> columnas = {
        {"Rut", false}, {"Ap_Paterno", false}, {"Ap_Materno", false}, {"Nombre", false}, {"Direccion", false},
        {"Comuna", false}, {"Ciudad", false}, {"Telefono", false}, {"Fax", false}, {"Celular", false},
        {"Email", false}, {"Cargas", true}, {"monto_carga", true}, {"Sexo", false}, {"fec_ingreso", false},
        {"fec_ret1", false}, {"fec_ret2", false}, {"fec_ret", false}, {"fec_contrato", false}, {"Sueldo", true},
        {"val_hora", true}, {"hora_semanal", true}, {"tiene_grat", false}, {"Gratificacion", true},
        {"tope_legal", false}, {"nom_banco", false}, {"cta_banco", false}, {"Colacion", true},
        {"Movilizacion", true}, {"Codigo_AFP", false}, {"Cotizacion_AFP", true}, {"Adicional_AFP", true},
        {"Ahorro_AFP", true}, {"Codigo_Isapre", false}, {"Ley_Auge", true}, {"Adicional_Pesos", true},
        {"Adicional_UF", true}, {"Estado_Civil", false}, {"Fecha_Nacim", false}, {"Nacionalidad", false},
        {"Titulo", false}, {"Zona", true}, {"Tiene_Colacion", false}, {"Tiene_Moviliza", false},
        {"Aporte_Seguro", true}, {"Tiene_Seguro", false}, {"Cont_Fijo", false}, {"Sueldo_UF", true},
        {"Seccion", false}, {"Cargo", false},
    };
    return columnas;
}

QList<QVariantList> FilasExcel(const QString &carpetaMes, std::optional<int> seccion, const QString &campo,
                               const QString &direccion)
{
    long long colacionMes = 0, movilizacionMes = 0;
    // The month's meal and transport amounts come from the first row of fijos and are used for
    // employees whose own amount is zero.
    if (db::existeTabla(carpetaMes, QStringLiteral("fijos"))) {
        db::Consulta f(carpetaMes, QStringLiteral("select * FROM fijos "));
        f.abre();
        if (!f.eof()) {
            try {
                // If only the second call raises, the meal amount read by the first call is kept.
                colacionMes = ValorColacionMovilizacion(QStringLiteral("C"), f);
                movilizacionMes = ValorColacionMovilizacion(QStringLiteral("M"), f);
            } catch (const std::invalid_argument &) {
                // An unreadable amount of the month leaves the default at 0.
            }
        }
    }
    db::Consulta q(carpetaMes);
    // select * lets every column below be read by name.
    abre(q, QStringLiteral("*"), seccion, campo, direccion);
    q.abre();
    QList<QVariantList> filas;
    for (; !q.eof(); q.siguiente()) {
        auto v = [&q](const char *c) { return q.campo(QString::fromLatin1(c)); };
        auto t = [&](const char *c) { return texto(v(c)); };
        auto n = [&](const char *c) { return numero(v(c)); };
        // An empty or zero own amount falls back to the month's amount, and so does an
        // out-of-range one, since comoEntero gives 0.
        const long long colacion = comoEntero(v("PER_COLACI"));
        const long long movilizacion = comoEntero(v("PER_MOVILI"));
        filas.append(QVariantList{
            t("PER_NUMRUT"), t("PER_APEPAT"), t("PER_APEMAT"), t("PER_NOMBRE"), t("PER_DIRECC"), t("PER_COMUNA"),
            t("PER_CIUDAD"), t("PER_NUMTEL"), sinCeroVacio(t("PER_FAX"), QStringLiteral("        0")),
            sinCeroVacio(t("PER_CELU"), QStringLiteral("       0")), t("PER_EMAIL"), comoEntero(v("PER_CARGAS")),
            comoEntero(v("PER_MTOCAR")), t("PER_SEXO"), fechaCorta(v("PER_FECING")), fechaCorta(v("PER_FECRE1")),
            fechaCorta(v("PER_FECRE2")), fechaCorta(v("PER_FECRET")), fechaCorta(v("PER_CONTRA")),
            comoEntero(v("PER_SUELDO")), n("PER_VALHOR"), n("PER_HORSEM"), t("PER_TIEGRA"), comoEntero(v("PER_GRATIF")),
            t("PER_TOPLEG"), t("PER_NOMBAN"), t("PER_CTABAN"), colacion != 0 ? colacion : colacionMes,
            movilizacion != 0 ? movilizacion : movilizacionMes, t("AFP_CODIGO"), n("AFP_COTIZA"), n("AFP_ADICIO"),
            n("AFP_AHORRO"), t("ISA_CODIGO"), n("ISA_LEY18"), comoEntero(v("ISA_PESOS")), n("ISA_VALUF"),
            t("PER_ESTADO"), fechaCorta(v("PER_FECHAN")), t("PER_NACION"), t("PER_TITULO"), n("PER_ZONA"),
            QString::number(comoEntero(v("PER_SINCOLA"))), QString::number(comoEntero(v("PER_SINMOVI"))),
            n("APORTE_SEG_DESEMPLEO"), t("TIENE_SEGURO"), t("CONTRATO_FIJO"), n("SUELDO_UF"), t("PER_SECCION"),
            t("PER_CARGO")});
    }
    return filas;
}

void ExportaExcel(const QString &ruta, const QList<QVariantList> &filas)
{
    hoja::LibroHoja libro(ruta);
    const int h = libro.agregaHoja(QStringLiteral("Personal"));
    const QList<ColumnaExcel> &columnas = ColumnasExcel();
    for (int c = 0; c < columnas.size(); ++c)
        libro.escribeTexto(h, 0, c, columnas.at(c).nombre);
    // Data rows start at sheet row 1, under the headers in row 0. Cells past the end of a short
    // row are left empty.
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < columnas.size() && c < filas.at(f).size(); ++c) {
            const QVariant &valor = filas.at(f).at(c);
            if (columnas.at(c).numero) {
                // A null number leaves its cell empty instead of writing 0.
                if (!valor.isNull())
                    libro.escribeNumero(h, f + 1, c, valor.toDouble());
            } else
                libro.escribeTexto(h, f + 1, c, valor.toString());
        }
    libro.cierra();
}

// ------------------------------------------------------------ e-mail

QList<QStringList> FilasCorreo(const QString &carpetaMes, std::optional<int> seccion, const QString &campo,
                               const QString &direccion)
{
    // The first row is the headers, so the result has at least one row even when the month has no
    // employees.
    QList<QStringList> filas{{QStringLiteral("R.U.T."), QStringLiteral("Ap. Paterno"), QStringLiteral("Ap. Materno"),
                              QStringLiteral("Nombre"), QStringLiteral("Direccion"), QStringLiteral("Ciudad"),
                              QStringLiteral("Telefono"), QStringLiteral("Fax"), QStringLiteral("Celular"),
                              QStringLiteral("Email")}};
    db::Consulta q(carpetaMes);
    abre(q, QStringLiteral("PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE, PER_DIRECC, PER_CIUDAD, PER_NUMTEL, "
                           "PER_FAX, PER_CELU, PER_EMAIL"),
         seccion, campo, direccion);
    q.abre();
    for (; !q.eof(); q.siguiente())
        filas.append({q.texto(QStringLiteral("PER_NUMRUT")), q.texto(QStringLiteral("PER_APEPAT")),
                      q.texto(QStringLiteral("PER_APEMAT")), q.texto(QStringLiteral("PER_NOMBRE")),
                      q.texto(QStringLiteral("PER_DIRECC")), q.texto(QStringLiteral("PER_CIUDAD")),
                      q.texto(QStringLiteral("PER_NUMTEL")),
                      sinCeroVacio(q.texto(QStringLiteral("PER_FAX")), QStringLiteral("        0")),
                      sinCeroVacio(q.texto(QStringLiteral("PER_CELU")), QStringLiteral("       0")),
                      q.texto(QStringLiteral("PER_EMAIL"))});
    return filas;
}

QString PaginaCorreo(const QList<QStringList> &filas)
{
    // Characters not in this table, accented letters included, pass through unchanged under the
    // UTF-8 charset the page declares.
    static const QList<QPair<QChar, QString>> entidades = {
        {QChar(u'&'), QStringLiteral("&amp;")},   {QChar(u'"'), QStringLiteral("&quot;")},
        {QChar(u'<'), QStringLiteral("&lt;")},    {QChar(u'>'), QStringLiteral("&gt;")},
        {QChar(0xA1), QStringLiteral("&iexcl;")}, {QChar(0xA2), QStringLiteral("&cent;")},
        {QChar(0xA3), QStringLiteral("&pound;")}, {QChar(0xA9), QStringLiteral("&copy;")},
        {QChar(0xAE), QStringLiteral("&reg;")},   {QChar(0xB1), QStringLiteral("&plusmn;")},
        {QChar(0xBC), QStringLiteral("&frac14;")}, {QChar(0xBD), QStringLiteral("&frac12;")},
        {QChar(0xBE), QStringLiteral("&frac34;")}, {QChar(0xF7), QStringLiteral("&divide;")},
    };
    // Escaping runs after quoting and joining, so the added quotes become entities too: the field
    // a&b turns into &quot;a&amp;b&quot;.
    auto escapa = [](const QString &linea) {
        QString r;
        r.reserve(linea.size() + 16);
        for (const QChar ch : linea) {
            bool reemplazado = false;
            for (const auto &e : entidades)
                if (e.first == ch) {
                    r += e.second;
                    reemplazado = true;
                    break;
                }
            if (!reemplazado)
                r += ch;
        }
        return r;
    };
    // Lines end in CRLF, the rows sit inside TT, and each row ends with <BR>.
    QString html = QStringLiteral("<HTML>\r\n<HEAD>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
                                  "<TITLE>Personal</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<TT>\r\n");
    for (const QStringList &fila : filas) {
        QStringList campos;
        for (const QString &c : fila)
            campos << QLatin1Char('"') + c.trimmed() + QLatin1Char('"');
        html += escapa(campos.join(QLatin1Char(','))) + QStringLiteral("<BR>\r\n");
    }
    html += QStringLiteral("</TT>\r\n</BODY>\r\n</HTML>\r\n");
    return html;
}

bool EnviaPorCorreo(const QList<QStringList> &filas)
{
    const os::CarpetaTemporal dir;
    // A temporary folder that could not be created raises ErrorEscritura with its reason.
    if (!dir.valida())
        throw archivo::ErrorEscritura(dir.motivo());
    const QString ruta = dir.archivo(QStringLiteral("Personal.htm"));
    // The file is written as UTF-8, matching the charset the page declares.
    archivo::EscribeArchivo(ruta, PaginaCorreo(filas).toUtf8());
    correo::Correo c;
    c.asunto = QStringLiteral("Archivo de Personal");
    c.adjuntos = {ruta};
    QString falla;
    const bool enviado = correo::EnviaCorreo(c, &falla);
    // Any failure text raises; otherwise the send result is returned as is.
    if (!falla.isEmpty())
        throw archivo::ErrorEscritura(falla);
    return enviado;
}

// ------------------------------------------------------------ printed list

RangoFechas LeeRango(const QString &desde, const QString &hasta)
{
    // Underscores are removed, and text made only of spaces and slashes after that gives a null
    // date, so "__/__/____" counts as empty. Any other text must parse as dd/MM/yyyy once trimmed,
    // or it raises with the text as typed.
    auto lee = [](const QString &t) -> QDate {
        QString limpio = t;
        limpio.remove(QLatin1Char('_'));
        if (QString(limpio).remove(QLatin1Char(' ')).remove(QLatin1Char('/')).isEmpty())
            return {};
        const QDate d = QDate::fromString(limpio.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            throw ErrorConversion(QStringLiteral("\"%1\" no es una fecha válida.").arg(t.trimmed()));
        return d;
    };
    RangoFechas r{lee(desde), lee(hasta)};
    // Both dates empty means no date filter, and both given is a range. Exactly one empty raises.
    if (r.desde.isNull() != r.hasta.isNull())
        throw ErrorConversion(QStringLiteral("Debe ingresar ambas fechas, o marcar todas las fechas."));
    return r;
}

QPair<QDate, QDate> FechasDelMes(const RPeriodo &periodo)
{
    const QDate inicio(periodo.AnoNum, periodo.MesNum, 1);
    // The last day is day 1 plus daysInMonth - 1: a 30-day month adds 29, and a leap February adds
    // 28.
    return {inicio, inicio.addDays(inicio.daysInMonth() - 1)};
}

namespace {

// A fund's or insurer's name printed whole in its column, not its first
// eight letters ("BANMEDIC"); a name wider than the column at the
// list's 7 points takes a smaller type, down to 5 points, which holds the
// fifteen letters the tables keep.
void nombreEnColumna(reporte::Elemento &e, const QString &nombre)
{
    e = nombre.trimmed();
    reporte::Fuente f = e.fuente;
    // The size starts at 7 and drops by 0.25 while the text is wider than its box, stopping at 5
    // even if the text is still too wide. That is at most 8 steps.
    for (f.puntos = 7; f.puntos > 5 && reporte::mideTexto(e.texto, f).width() > e.caja.width(); f.puntos -= 0.25) {
    }
    e.tamano(f.puntos);
}

} // namespace

std::optional<reporte::DocumentoPreparado> ReporteListaPersonal(const QString &carpetaMes, const QString &carpetaDatos,
                                                                const RangoFechas &rango, std::optional<int> seccion,
                                                                const QString &campo, const QString &direccion)
{
    using namespace reporte;
    db::Consulta q(carpetaMes);
    abre(q, QStringLiteral("*"), seccion, campo, direccion,
         rango.todas() ? QString() : QStringLiteral("(PER_FECING BetWeen :dFec_Desde and :dFec_hasta)"));
    if (!rango.todas())
        q.param(QStringLiteral(":dFec_Desde"), rango.desde).param(QStringLiteral(":dFec_hasta"), rango.hasta);
    q.abre();
    // When no row matches, nothing is laid out and the result is empty.
    if (q.eof())
        return std::nullopt;

    // The institutions once for the whole list.
    QHash<QString, QPair<QString, double>> afps;
    QHash<QString, QString> isapres;
    // A missing table leaves its map empty: every employee then prints a blank AFP and FONASA as
    // health.
    if (db::existeTabla(carpetaDatos, QStringLiteral("afp"))) {
        db::Consulta a(carpetaDatos, QStringLiteral("select AFP_CODIGO, AFP_NOMBRE, AFP_COTIZA from afp order by AFP_CODIGO"));
        a.abre();
        // The tables are read in code order, and only the first row of each code is kept.
        for (; !a.eof(); a.siguiente())
            if (!afps.contains(a.texto(QStringLiteral("AFP_CODIGO"))))
                afps.insert(a.texto(QStringLiteral("AFP_CODIGO")),
                            {a.texto(QStringLiteral("AFP_NOMBRE")), a.numero(QStringLiteral("AFP_COTIZA"))});
    }
    if (db::existeTabla(carpetaDatos, QStringLiteral("isapre"))) {
        db::Consulta i(carpetaDatos, QStringLiteral("select ISA_CODIGO, ISA_NOMBRE from isapre order by ISA_CODIGO"));
        i.abre();
        for (; !i.eof(); i.siguiente())
            if (!isapres.contains(i.texto(QStringLiteral("ISA_CODIGO"))))
                isapres.insert(i.texto(QStringLiteral("ISA_CODIGO")), i.texto(QStringLiteral("ISA_NOMBRE")));
    }

    Reporte rep;
    rep.titulo = QStringLiteral("PLANILLA DE PERSONAL");
    rep.pagina = ConfiguracionPagina::carta(Orientacion::Horizontal);
    const DatosEmpresaActiva &emp = estado::Empresa;
    struct Col { const char *titulo; const char *nombre; double x, ancho; bool derecha; const char *mascara; };
    // x and width are in millimetres. The last column ends at 245 + 14 = 259, the width of the
    // header title and rule.
    static const Col cols[] = {
        {"R.U.T.", "rut", 0, 18, false, ""},          {"Ape. Paterno", "pat", 18, 22, false, ""},
        {"Ape. Materno", "mat", 40, 22, false, ""},   {"Nombres", "nom", 62, 26, false, ""},
        {"Ingreso", "ing", 88, 17, false, ""},        {"Sueldo Base", "sue", 105, 18, true, "##,###,###"},
        {"Horas", "hor", 123, 9, true, "##"},         {"A.F.P.", "afp", 134, 22, false, ""},
        {"% Cot.", "cot", 156, 11, true, ",0.00"},    {"Cot. Vol", "vol", 167, 14, true, ",0"},
        {"Aho. Vol.", "aho", 181, 14, true, ",0"},    {"Sist. Salud", "sal", 197, 20, false, ""},
        {"Plan U.F.", "puf", 217, 13, true, ",0.00"}, {"Plan $", "ppe", 230, 15, true, ",0"},
        {"Ley", "ley", 245, 14, true, ",0.00"},
    };
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 32);
    enc.etiqueta(0, 0, 25, 4, QStringLiteral("Razón Social:"));
    enc.etiqueta(25, 0, 120, 4, emp.NombreEmpresa);
    enc.etiqueta(0, 4.5, 25, 4, QStringLiteral("R.U.T.:"));
    enc.etiqueta(25, 4.5, 60, 4, RutConGuion(emp.RutEmpresa));
    enc.etiqueta(0, 9, 25, 4, QStringLiteral("Dirección:"));
    enc.etiqueta(25, 9, 120, 4, emp.Direccion);
    enc.etiqueta(210, 0, 15, 4, QStringLiteral("Fecha.:"));
    enc.fecha(225, 0, 30, 4);
    enc.etiqueta(210, 4.5, 15, 4, QStringLiteral("Página: "));
    enc.pagina(225, 4.5, 30, 4);
    enc.etiqueta(0, 16, 259, 5, QStringLiteral("PLANILLA DE PERSONAL")).centrado().negrita().tamano(10);
    Banda &det = rep.banda(TipoBanda::Detalle, 4);
    for (const Col &c : cols) {
        Elemento &titulo = enc.etiqueta(c.x, 25, c.ancho, 4, QString::fromUtf8(c.titulo)).negrita().tamano(7);
        Elemento &campo = det.campo(QString::fromLatin1(c.nombre), c.x, 0, c.ancho, 4).tamano(7);
        if (c.derecha) {
            titulo.derecha();
            campo.derecha();
        }
        // An empty mask string leaves the field without a mask.
        if (*c.mascara)
            campo.mascara(QString::fromLatin1(c.mascara));
    }
    enc.linea(0, 30, 259, 30);
    Banda &res = rep.banda(TipoBanda::Resumen, 8);
    res.etiqueta(0, 2, 40, 4, QStringLiteral("Total de Trabajadores.:")).negrita();
    res.campo(QStringLiteral("total"), 40, 2, 20, 4).negrita();

    GeneradorReporte gen(rep);
    int cuenta = 0;
    for (; !q.eof(); q.siguiente()) {
        auto num = [&q](const char *c) { return q.numero(QString::fromLatin1(c)); };
        det[QStringLiteral("rut")] = q.texto(QStringLiteral("PER_NUMRUT"));
        det[QStringLiteral("pat")] = q.texto(QStringLiteral("PER_APEPAT"));
        det[QStringLiteral("mat")] = q.texto(QStringLiteral("PER_APEMAT"));
        det[QStringLiteral("nom")] = q.texto(QStringLiteral("PER_NOMBRE"));
        det[QStringLiteral("ing")] = q.fecha(QStringLiteral("PER_FECING"));
        det[QStringLiteral("sue")] = num("PER_SUELDO");
        det[QStringLiteral("hor")] = num("PER_HORSEM");
        // The band is reused for every employee, so an unknown AFP code clears both the name and
        // the rate; otherwise the previous employee's values would stay.
        const auto afp = afps.constFind(q.texto(QStringLiteral("AFP_CODIGO")));
        if (afp != afps.constEnd()) {
            nombreEnColumna(det[QStringLiteral("afp")], afp->first);
            det[QStringLiteral("cot")] = afp->second;
        } else {
            det[QStringLiteral("afp")] = QString();
            det[QStringLiteral("cot")] = QString();
        }
        det[QStringLiteral("vol")] = num("AFP_ADICIO");
        det[QStringLiteral("aho")] = num("AFP_AHORRO");
        const auto isa = isapres.constFind(q.texto(QStringLiteral("ISA_CODIGO")));
        // A code not found among the insurers prints FONASA.
        nombreEnColumna(det[QStringLiteral("sal")], isa != isapres.constEnd() ? *isa : QStringLiteral("FONASA"));
        det[QStringLiteral("puf")] = num("ISA_VALUF");
        det[QStringLiteral("ppe")] = num("ISA_PESOS");
        det[QStringLiteral("ley")] = num("ISA_LEY18");
        gen.imprime(det);
        ++cuenta;
    }
    // The count covers only the rows the loop printed, after the section and date filters.
    res[QStringLiteral("total")] = double(cuenta);
    return gen.termina();
}

} // namespace personal
