/*
 * Sums the CCAF work tables of the month into one total per pension fund, per health insurer, for
 * the CCAF and, for La Araucana, per voluntary-savings institution. porGrupo reads a table of the
 * month folder and sums chosen columns by a code column. agregaGrupos turns each group into a row
 * named from a master table of the data folder, and total collapses every line into one amount.
 * Rows are appended in that order, so funds come first, then insurers, the CCAF and the APV
 * institutions.
 */
#include "declarations/totales_electronicos.h"

#include "core/aritmetica_pago.h"
#include "core/linea_fija.h"
#include "platform/db/consulta.h"

#include <QMap>

namespace electronica {

using previred::FilaTotal;

namespace {

// Sums of `columnas` of the table's lines grouped by `grupo` (codes as text,
// in code order); an empty table gives one empty group.
QMap<QString, double> porGrupo(const QString &carpetaMes, const QString &tabla, const QString &grupo,
                               const QStringList &columnas)
{
    // An absent table gives the same single empty group as a table without lines, so callers
    // always get at least one entry; that empty code is skipped later.
    QMap<QString, double> r;
    if (!db::existeTabla(carpetaMes, tabla)) {
        r.insert(QString(), 0);
        return r;
    }
    // Columns are read by name, so each entry of `columnas` must be a column of the table; `grupo`
    // may also be an expression, as total passes the constant 1.
    db::Consulta q(carpetaMes, QStringLiteral("select ") + grupo + ',' + columnas.join(',') +
                                   QStringLiteral(" from ") + tabla);
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        double s = 0;
        for (const QString &c : columnas)
            s += q.numero(c);
        // Lines of one code add into the same key, and the key is the code's text trimmed, so " 3"
        // and "3" fall together.
        r[linea_fija::TextoValor(q.campo(grupo)).trimmed()] += s;
    }
    if (r.isEmpty())
        r.insert(QString(), 0);
    return r;
}

// Grouping by the constant 1 puts every line in one group; an empty or absent table gives its
// single empty group, so the result is 0.
double total(const QString &carpetaMes, const QString &tabla, const QStringList &columnas)
{
    double s = 0;
    for (double v : porGrupo(carpetaMes, tabla, QStringLiteral("1"), columnas))
        s += v;
    return s;
}

// The name of the master row whose code begins with the group's code.
QMap<QString, QString> nombres(const QString &carpetaDatos, const QString &tabla, const QString &codigo,
                                const QString &nombre)
{
    QMap<QString, QString> r;
    if (!db::existeTabla(carpetaDatos, tabla))
        return r;
    db::Consulta q(carpetaDatos, QStringLiteral("select ") + codigo + ',' + nombre + QStringLiteral(" from ") + tabla +
                                     QStringLiteral(" order by ") + codigo);
    q.abre();
    for (; !q.eof(); q.siguiente())
        r.insert(q.texto(codigo).trimmed(), q.texto(nombre).trimmed());
    return r;
}

void agregaGrupos(QList<FilaTotal> &filas, const QMap<QString, double> &grupos, const QMap<QString, QString> &maestro,
                  bool saltaSiete)
{
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it) {
        QString codigo = it.key();
        // The empty code holds an empty table's zero or lines with a blank code; health code 7 is
        // left out when asked, as LlenaTotales leaves it to the INP row.
        if (codigo.isEmpty() || (saltaSiete && codigo == QLatin1String("7")))
            continue;
        // One-digit codes are matched as two characters: "3" looks for a master code beginning
        // with "03".
        if (codigo.size() == 1)
            codigo.prepend('0');
        QString nombre;
        bool hallado = false;
        // The master is in key order, so the lowest code starting with the group's code gives the
        // name; a group that no master code matches prints no row, and its amount is left out of
        // the totals.
        for (auto m = maestro.cbegin(); m != maestro.cend() && !hallado; ++m)
            if (m.key().startsWith(codigo)) {
                nombre = m.value();
                hallado = true;
            }
        if (hallado)
            filas.append({nombre, static_cast<double>(Redondea(it.value()))});
    }
}

} // namespace

QList<FilaTotal> TotalesCCAF1(const QString &carpetaMes, const QString &carpetaDatos, const QString &nombreCaja,
                              const QStringList &listaApv)
{
    QList<FilaTotal> filas;
    const QString t = QStringLiteral("ccaf1");
    agregaGrupos(filas,
                 porGrupo(carpetaMes, t, QStringLiteral("nom_afp"),
                          {"cotiza_afp", "ahorro_vol_afp", "cot_voluntaria", "cot_trab_pesado", "aporte_emple", "aporte_trab"}),
                 nombres(carpetaDatos, QStringLiteral("afp"), QStringLiteral("afp_codigo"), QStringLiteral("afp_nombre")),
                 false);
    agregaGrupos(filas, porGrupo(carpetaMes, t, QStringLiteral("cod_inst_salud"), {"total_isapre"}),
                 nombres(carpetaDatos, QStringLiteral("isapre"), QStringLiteral("isa_codigo"), QStringLiteral("isa_nombre")),
                 true);
    // The CCAF row is one sum of every line's CCAF deductions, printed only when the month has a
    // CCAF name, whatever the amount.
    if (!nombreCaja.isEmpty())
        filas.append({nombreCaja, static_cast<double>(Redondea(total(
                                      carpetaMes, t, {"presta_ccaf", "desc_dent_ccaf", "desc_leas_ccaf", "desc_seg_ccaf",
                                                      "otros_desc_ccaf"})))});
    const QMap<QString, double> apv = porGrupo(carpetaMes, t, QStringLiteral("cod_inst_apv"), {"cotiza_apv"});
    // Each APV institution with a nonzero sum gets a row named through NombreApv; the empty group
    // of an empty table is zero and so is skipped.
    for (auto it = apv.cbegin(); it != apv.cend(); ++it)
        if (it.value() != 0)
            filas.append({QStringLiteral("A.P.V. ") + previred::NombreApv(listaApv, it.key()),
                          static_cast<double>(Redondea(it.value()))});
    return filas;
}

QList<FilaTotal> TotalesCCAFLA(const QString &carpetaMes, const QString &carpetaDatos, const QString &nombreCaja)
{
    QList<FilaTotal> filas;
    const QString t = QStringLiteral("ccafla");
    agregaGrupos(filas,
                 porGrupo(carpetaMes, t, QStringLiteral("caj_afp"),
                          {"caj_cotafp", "caj_ahorroafp", "caj_cotvolafp", "caj_aporemplseg", "caj_aportrabseg"}),
                 nombres(carpetaDatos, QStringLiteral("afp"), QStringLiteral("afp_codigo"), QStringLiteral("afp_nombre")),
                 false);
    agregaGrupos(filas, porGrupo(carpetaMes, t, QStringLiteral("caj_isapre"), {"caj_cotisapre", "caj_ley18566", "caj_cotadivol"}),
                 nombres(carpetaDatos, QStringLiteral("isapre"), QStringLiteral("isa_codigo"), QStringLiteral("isa_nombre")),
                 true);
    // Los Andes has no APV rows: its totals end with the CCAF.
    if (!nombreCaja.isEmpty())
        filas.append({nombreCaja, static_cast<double>(Redondea(total(
                                      carpetaMes, t, {"caj_credccaf", "caj_convdentccaf", "caj_leassingccaf", "caj_seguroccaf"})))});
    return filas;
}

} // namespace electronica
