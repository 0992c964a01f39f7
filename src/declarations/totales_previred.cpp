/*
 * Builds the totals report of the month's Previred work table: one amount per pension fund, the
 * INP, each health insurer, the CCAF, the Mutual and each voluntary-savings institution, printed
 * under the active company's heading. LlenaTotales runs agrupa once per institution kind over the
 * `previred` table, names the groups from the `afp` and `isapre` tables of the data folder by
 * their Previred code, and lists the rows in print order. ReporteTotalesPreviRed prints any such
 * rows, the CCAF totals too, and sums what it prints. NombreApv names the voluntary-savings
 * institutions from the clerk's list.
 */
#include "declarations/totales_previred.h"

#include "core/aritmetica_pago.h"
#include "core/estado.h"
#include "core/linea_fija.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/report/reporte.h"

#include <QDate>

namespace previred {

using namespace reporte;

QString NombreApv(const QStringList &listaApv, const QString &codigo)
{
    // A code that is not a whole number after trimming names nothing. Example: the entry "
    // 5-Nombre" reads 5 from its first three characters, so the code " 05" gives "Nombre", the
    // text from the fifth character on.
    bool ok = false;
    const long long buscado = codigo.trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    QString nombre;
    for (const QString &e : listaApv) {
        bool okE = false;
        // A failed reading of an entry gives 0, and okE then refuses it even for the code 0; every
        // match overwrites the name, so the last matching entry wins.
        if (e.left(3).trimmed().toLongLong(&okE) == buscado && okE)
            nombre = e.mid(4);
    }
    return nombre;
}

namespace {

// One code's sum within agrupa's result.
struct Grupo {
    QString codigo;
    double total = 0;
};

// Lines summed by code, in the query's order (which sorts by the code).
QList<Grupo> agrupa(const QString &carpetaMes, const QString &sql, const QString &columna,
                    const QStringList &suman, const QStringList &restan)
{
    // A group closes when the code changes, so equal codes add together only if the query returns
    // them next to each other; that is why each grouped query sorts by its code.
    db::Consulta q(carpetaMes, sql);
    q.abre();
    QList<Grupo> r;
    for (; !q.eof(); q.siguiente()) {
        // With no grouping column every line has the empty code and the result is one group; an
        // empty table gives an empty list, whose total is 0.
        const QString codigo = columna.isEmpty() ? QString() : linea_fija::TextoValor(q.campo(columna)).trimmed();
        double monto = 0;
        for (const QString &c : suman)
            monto += q.numero(c);
        // Columns in `restan` reduce the amount, as the INP row subtracts desc_cargas_inp and
        // bonos_gob.
        for (const QString &c : restan)
            monto -= q.numero(c);
        if (r.isEmpty() || r.last().codigo != codigo)
            r.append({codigo, 0});
        r.last().total += monto;
    }
    return r;
}

double total(const QList<Grupo> &g)
{
    double t = 0;
    for (const Grupo &x : g)
        t += x.total;
    return t;
}

// Pads a one-character code with a leading zero ("3" gives "03"); codes of other lengths, the
// empty code too, pass unchanged.
QString dosCaracteres(const QString &c) { return c.size() == 1 ? QStringLiteral("0") + c : c; }

} // namespace

QList<FilaTotal> LlenaTotales(const QString &carpetaMes, const QString &carpetaDatos, const QString &nombreCaja,
                              const QString &nombreMutual, const QStringList &listaApv)
{
    // Every printed amount is rounded by Redondea group by group, so the report's total is a sum
    // of rounded rows.
    auto entero = [](double x) { return static_cast<double>(Redondea(x)); };
    QList<FilaTotal> filas;
    const QList<Grupo> afps = agrupa(carpetaMes, QStringLiteral("Select * from previred order by nom_afp"), QStringLiteral("nom_afp"),
        {"cotiza_afp", "ahorro_vol_afp", "aporte_indem_sust", "cot_trab_pesado", "aporte_trab", "aporte_emple", "aporte_sis"}, {});
    // The INP, CCAF and Mutual amounts are single sums over all lines, not grouped by code.
    const QList<Grupo> inp = agrupa(carpetaMes, QStringLiteral("Select * from previred"), {},
        {"cotiza_inp", "cotiza_desahu", "cotiza_fonasa", "cotiza_acc_trab", "ley_15386"}, {"desc_cargas_inp", "bonos_gob"});
    const QList<Grupo> salud = agrupa(carpetaMes, QStringLiteral("Select * from previred order by cod_inst_salud"),
        QStringLiteral("cod_inst_salud"), {"cotiza_isapre", "cotiza_adicio", "monto_ges"}, {});
    const QList<Grupo> caja = agrupa(carpetaMes, QStringLiteral("Select * from previred"), {},
        {"presta_ccaf", "desc_dent_ccaf", "desc_leas_ccaf", "desc_seg_ccaf", "otros_desc_ccaf", "cot_ccaf_no_isap"},
        {"desc_cargas_ccaf"});
    const QList<Grupo> mutual = agrupa(carpetaMes, QStringLiteral("Select * from previred"), {}, {"cotiza_mutual"}, {});
    const QList<Grupo> apvi = agrupa(carpetaMes, QStringLiteral("Select * from previred order by inst_apvi"),
        QStringLiteral("inst_apvi"), {"cotiza_apvi", "cot_dep_conv"}, {});
    const QList<Grupo> apvc = agrupa(carpetaMes, QStringLiteral("Select * from previred order by inst_apvc"),
        QStringLiteral("inst_apvc"), {"cotiza_apvc", "cot_emp_apvc"}, {});
    const QList<Grupo> vol = agrupa(carpetaMes, QStringLiteral("Select * from previred order by cod_afp_volun"),
        QStringLiteral("cod_afp_volun"), {"monto_cap_volun", "monto_aho_vol"}, {});

    // Names by Previred code, read once.
    QList<QPair<QString, QString>> nombresAfp, nombresIsapre;
    // Fund names are read in afp_codigo order and insurer names in the query's order; a missing
    // table leaves its list empty, and then no fund or insurer rows print.
    if (db::existeTabla(carpetaDatos, QStringLiteral("afp"))) {
        db::Consulta q(carpetaDatos, QStringLiteral("select * from afp order by afp_codigo"));
        for (q.abre(); !q.eof(); q.siguiente())
            nombresAfp.append({q.texto(QStringLiteral("cod_previred")).trimmed(), q.texto(QStringLiteral("afp_nombre")).trimmed()});
    }
    if (db::existeTabla(carpetaDatos, QStringLiteral("isapre"))) {
        db::Consulta q(carpetaDatos, QStringLiteral("Select * from isapre"));
        for (q.abre(); !q.eof(); q.siguiente())
            nombresIsapre.append({q.texto(QStringLiteral("cod_previred")).trimmed(), q.texto(QStringLiteral("isa_nombre")).trimmed()});
    }
    // The first entry whose Previred code starts with the group's two-character code wins; `hay`
    // tells a match apart from a name that is itself empty.
    auto nombre = [](const QList<QPair<QString, QString>> &l, const QString &codigo, bool *hay) {
        for (const auto &p : l)
            if (p.first.startsWith(codigo)) {
                *hay = true;
                return p.second;
            }
        *hay = false;
        return QString();
    };

    for (const Grupo &g : afps) {
        if (g.codigo.isEmpty())
            continue;
        bool hay = false;
        const QString n = nombre(nombresAfp, dosCaracteres(g.codigo), &hay);
        if (hay)
            filas.append({n, entero(g.total)});
    }
    // The INP row is printed even when its amount is 0.
    filas.append({QStringLiteral("INP"), entero(total(inp))});
    for (const Grupo &g : salud) {
        // FONASA's contribution is in the INP row.
        if (g.codigo.isEmpty() || g.codigo == QLatin1String("7"))
            continue;
        bool hay = false;
        const QString n = nombre(nombresIsapre, dosCaracteres(g.codigo), &hay);
        if (hay)
            filas.append({n, entero(g.total)});
    }
    // The CCAF and Mutual rows depend only on the names passed in, not on their amounts.
    if (!nombreCaja.isEmpty())
        filas.append({nombreCaja, entero(total(caja))});
    if (!nombreMutual.isEmpty())
        filas.append({nombreMutual, entero(total(mutual))});
    // Voluntary-savings rows appear only for nonzero sums, each kind with its own prefix; a code
    // NombreApv cannot name leaves just the prefix.
    for (const Grupo &g : apvi)
        if (g.total != 0)
            filas.append({QStringLiteral("A.P.V. ") + NombreApv(listaApv, g.codigo), entero(g.total)});
    for (const Grupo &g : apvc)
        if (g.total != 0)
            filas.append({QStringLiteral("A.P.V.C. ") + NombreApv(listaApv, g.codigo), entero(g.total)});
    for (const Grupo &g : vol)
        if (g.total != 0)
            filas.append({QStringLiteral("AFI.VOLUN. ") + NombreApv(listaApv, g.codigo), entero(g.total)});
    return filas;
}

DocumentoPreparado ReporteTotalesPreviRed(const QList<FilaTotal> &filas, const QString &titulo)
{
    Reporte rep;
    rep.titulo = titulo;
    rep.pagina = ConfiguracionPagina::carta();
    const DatosEmpresaActiva &emp = estado::Empresa;
    // The page heading band, 40 units tall, carries the active company's name, RUT, address and
    // phone from estado::Empresa, the print date, the heading and the month.
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 40);
    enc.etiqueta(0, 0, 25, 4.5, QStringLiteral("Razón Social:"));
    enc.etiqueta(26, 0, 110, 4.5, emp.NombreEmpresa);
    enc.etiqueta(0, 5, 25, 4.5, QStringLiteral("R.U.T.:"));
    enc.etiqueta(26, 5, 110, 4.5, RutConGuion(emp.RutEmpresa));
    enc.etiqueta(0, 10, 25, 4.5, QStringLiteral("Dirección:"));
    enc.etiqueta(26, 10, 110, 4.5, emp.Direccion);
    enc.etiqueta(0, 15, 25, 4.5, QStringLiteral("Teléfono:"));
    enc.etiqueta(26, 15, 110, 4.5, emp.Telefono);
    enc.etiqueta(140, 0, 15, 4.5, QStringLiteral("Fecha:"));
    enc.fecha(156, 0, 40, 4.5);
    enc.etiqueta(0, 22, 196, 6, QStringLiteral("Totales para PreviRed")).centrado().negrita().tamano(12);
    const int mes = estado::Periodo.MesNum;
    // The month comes from estado::Periodo, not from the rows; a number outside 1 to 12 prints no
    // month name.
    enc.etiqueta(0, 29, 196, 5, QStringLiteral("mes de: ") + (mes >= 1 && mes <= 12 ? NombresMeses().value(mes - 1) : QString()))
        .centrado();
    enc.linea(0, 36, 196, 36);

    // The detail band is printed once per row with its name and amount; the summary band carries
    // the total.
    Banda &det = rep.banda(TipoBanda::Detalle, 5);
    det.campo(QStringLiteral("nombre"), 20, 0, 90, 4.5);
    det.campo(QStringLiteral("monto"), 115, 0, 40, 4.5).derecha().mascara(QStringLiteral(",0"));
    Banda &res = rep.banda(TipoBanda::Resumen, 8);
    res.linea(115, 0.5, 155, 0.5);
    res.etiqueta(90, 2, 22, 4.5, QStringLiteral("Total:")).negrita();
    res.campo(QStringLiteral("total"), 115, 2, 40, 4.5).derecha().negrita().mascara(QStringLiteral(",0"));

    GeneradorReporte gen(rep);
    double suma = 0;
    // The total is the plain sum of the rows' amounts, set on the summary field before termina
    // closes the report.
    for (const FilaTotal &f : filas) {
        det[QStringLiteral("nombre")] = f.nombre;
        det[QStringLiteral("monto")] = f.monto;
        suma += f.monto;
        gen.imprime(det);
    }
    res[QStringLiteral("total")] = suma;
    return gen.termina();
}

} // namespace previred
