/*
 * Keeps the fund (AFP) and insurer (Isapre) tables of the data folder and answers the questions
 * asked about them. New codes are proposed from the lowest unbroken run of numeric codes. Rows are
 * read with a snapshot and saved under the data folder's transaction, which checks a changed row
 * against that snapshot. A deletion is refused while any worker of any company's stored month
 * names the code; that check walks every Empresa, Periodo and Mes folder. Also builds the month's
 * worker lists, pushes a fund's rates to them, prints their report, totals each fund's
 * contributions for a chart and gives fixed Previred help texts.
 */
#include "masterdata/afp_isapre.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mes_abierto.h"
#include "core/puntos_control.h"
#include "core/textos.h"
#include "movements/movimientos_mes.h"
#include "platform/db/consulta.h"
#include "payroll/calculo_pago.h"
#include "platform/report/reporte.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <cmath>

namespace estado {
bool ModoAfp = true;
bool ModificandoInstitucion = false;
bool ListaAfp = true;
} // namespace estado

namespace {

// Pads to at least two digits and never cuts: 7 gives "07", 123 gives "123".
QString dosDigitos(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Runs the query on the data folder and collects the named column's text from each row, in the
// query's order.
QStringList codigosDe(const QString &sql, const QString &campo)
{
    db::Consulta q(estado::CarpetaDatos, sql);
    q.abre();
    QStringList codigos;
    for (; !q.eof(); q.siguiente())
        codigos.append(q.texto(campo));
    return codigos;
}

// Trims the Previred code and stores "0" for a blank one: " 05 " becomes "05", "   " becomes "0".
QString codigoPreviredGuardado(const QString &codigo)
{
    const QString c = codigo.trimmed();
    return c.isEmpty() ? QStringLiteral("0") : c;
}

} // namespace

// Codes that do not parse as integers are ignored; with none left the answer is "01". After
// sorting, the walk starts at the smallest number and follows consecutive values, returning the
// one after the first run. Example: {"01","02","04"} gives n 1, then 2, then 4 > 3 stops it,
// result "03". The walk starts at the smallest code, not at 1: {"03","04"} gives "05". Duplicates
// do not break the run: {"01","01","02"} gives "03".
QString NuevoCodigo(const QStringList &codigos)
{
    QList<int> numeros;
    for (const QString &c : codigos) {
        bool ok = false;
        const int n = c.trimmed().toInt(&ok);
        if (ok)
            numeros.append(n);
    }
    if (numeros.isEmpty())
        return dosDigitos(1);
    std::sort(numeros.begin(), numeros.end());
    int n = numeros.first();
    for (int i = 1; i < numeros.size(); ++i) {
        if (numeros[i] > n + 1)
            break;
        n = numeros[i];
    }
    return dosDigitos(n + 1);
}

QString NuevoCodigoAfp()
{
    return NuevoCodigo(codigosDe(QStringLiteral("select afp_codigo from afp order by afp_codigo"), QStringLiteral("afp_codigo")));
}

QString NuevoCodigoIsapre()
{
    return NuevoCodigo(codigosDe(QStringLiteral("select isa_codigo from isapre order by isa_codigo"), QStringLiteral("isa_codigo")));
}

// Each row carries a FilaLeida snapshot; GuardaAfp hands it to the check that refuses overwriting
// a row changed since it was read.
QList<FilaAfp> LeeAfps()
{
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("select * from afp order by afp_codigo"));
    q.abre();
    QList<FilaAfp> lista;
    for (; !q.eof(); q.siguiente())
        lista.append({q.texto("AFP_CODIGO"), q.texto("AFP_NOMBRE"), q.numero("AFP_COTIZA"),
                      q.texto("COD_PREVIRED"), q.numero("AFP_SIS"), FilaLeida::de(q)});
    return lista;
}

QList<FilaIsapre> LeeIsapres()
{
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("select * from isapre order by isa_codigo"));
    q.abre();
    QList<FilaIsapre> lista;
    for (; !q.eof(); q.siguiente())
        lista.append({q.texto("ISA_CODIGO"), q.texto("ISA_NOMBRE"), q.texto("COD_PREVIRED"), FilaLeida::de(q)});
    return lista;
}

namespace {

// Insert or update is decided under the data folder's write lock, so that a
// new institution never lands on a code another workstation has just used,
// and a change never goes over one another window saved since its editor
// read the row.
bool guardaInstitucion(const QString &tabla, const QString &campoCodigo, const QString &codigo, bool nueva,
                       const FilaLeida &leida, const QStringList &escritas, const QueSeEdita &que,
                       const QString &sqlActualiza, const QString &sqlInserta, const std::function<void(db::Consulta &)> &liga)
{
    // The transaction opens before the row is read, so the existence test, the snapshot check and
    // the write happen under the same lock.
    db::Transaccion t(estado::CarpetaDatos);
    const FilaLeida actual = FilaLeida::lee(estado::CarpetaDatos, tabla, campoCodigo, codigo);
    const bool existe = actual.hayFila();
    // A new institution whose code is already taken returns false; no statement is executed and
    // the transaction is left unconfirmed.
    if (nueva && existe)
        return false;
    // An edit compares the row as the editor read it with the row now stored, over the columns in
    // `escritas`, before anything is written.
    if (!nueva)
        ExigeFilaComoLeida(leida, actual, escritas, que);
    // The choice follows what is stored, not `nueva`: an edit whose row is no longer there reaches
    // the insert statement unless the check above stops it.
    db::Consulta q(estado::CarpetaDatos, existe ? sqlActualiza : sqlInserta);
    q.param(":v_codigo", codigo);
    // Both statements share the parameter names, so one binder serves the insert and the update.
    liga(q);
    q.ejecuta();
    t.confirma();
    return true;
}

} // namespace

// The name is stored in upper case and a blank Previred code as "0"; the four written columns are
// the ones compared against the row as read. Returns false only when a new code already exists.
bool GuardaAfp(const FilaAfp &afp, bool nueva)
{
    return guardaInstitucion(
        QStringLiteral("afp"), QStringLiteral("afp_codigo"), afp.codigo, nueva, afp.leida,
        {QStringLiteral("AFP_NOMBRE"), QStringLiteral("AFP_COTIZA"), QStringLiteral("COD_PREVIRED"), QStringLiteral("AFP_SIS")},
        {QStringLiteral("los datos de esta A.F.P."), QStringLiteral("esta A.F.P."), {}},
        QStringLiteral("update afp set AFP_NOMBRE = :v_nombre, AFP_COTIZA = :v_cotiza, "
                       "COD_PREVIRED = :v_previred, AFP_SIS = :v_sis where afp_codigo = :v_codigo"),
        QStringLiteral("insert into afp (AFP_CODIGO, AFP_NOMBRE, AFP_COTIZA, COD_PREVIRED, AFP_SIS) "
                       "values (:v_codigo, :v_nombre, :v_cotiza, :v_previred, :v_sis)"),
        [&](db::Consulta &q) {
            q.param(":v_nombre", afp.nombre.toUpper())
                .param(":v_cotiza", afp.cotiza)
                .param(":v_previred", codigoPreviredGuardado(afp.codPrevired))
                .param(":v_sis", afp.sis);
        });
}

// Same rules as GuardaAfp over the two Isapre columns: upper-case name, blank Previred code stored
// as "0".
bool GuardaIsapre(const FilaIsapre &isapre, bool nueva)
{
    return guardaInstitucion(
        QStringLiteral("isapre"), QStringLiteral("isa_codigo"), isapre.codigo, nueva, isapre.leida,
        {QStringLiteral("ISA_NOMBRE"), QStringLiteral("COD_PREVIRED")},
        {QStringLiteral("los datos de esta Isapre"), QStringLiteral("esta Isapre"), {}},
        QStringLiteral("update isapre set ISA_NOMBRE = :v_nombre, COD_PREVIRED = :v_previred "
                       "where isa_codigo = :v_codigo"),
        QStringLiteral("insert into isapre (ISA_CODIGO, ISA_NOMBRE, COD_PREVIRED) "
                       "values (:v_codigo, :v_nombre, :v_previred)"),
        [&](db::Consulta &q) {
            q.param(":v_nombre", isapre.nombre.toUpper()).param(":v_previred", codigoPreviredGuardado(isapre.codPrevired));
        });
}

namespace {

// "A, B y C".
QString TextoConY(const QStringList &partes)
{
    // An empty list gives an empty text and one part gives itself; ["A","B","C"] gives "A, B y C".
    if (partes.size() <= 1)
        return partes.value(0);
    return partes.mid(0, partes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + partes.last();
}

// The workers a fund or insurer is named by, "APELLIDOS NOMBRE (RUT)": those
// of each company's working month, whom the clerk can still move to
// another, and those of every other month a company stored (closed ones
// too), each with the months that name it: their slips, forms and a
// closing again read it there.
struct UsosInstitucion {
    // Names from working months, one entry per matching row, already in the form shown to the
    // clerk.
    QStringList delMes;
    // Names from other stored months, one entry per company and worker, each followed by the
    // months that name it.
    QStringList guardados;
};

// First pass lists every month folder and marks the companies' working months; second pass queries
// each month that has a database with a personal table. `columna` is spliced into the SQL text;
// callers in this file pass fixed column names.
UsosInstitucion usosDeInstitucion(const QString &columna, const QString &institucion, const QString &codigo)
{
    // Folder names are matched case-insensitively: Empresa plus three digits, Periodo plus four,
    // Mes plus two.
    static const QRegularExpression reEmpresa(QStringLiteral("^Empresa(\\d{3})$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rePeriodo(QStringLiteral("^Periodo(\\d{4})$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reMes(QStringLiteral("^Mes(\\d{2})$"), QRegularExpression::CaseInsensitiveOption);
    // Paths are compared after cleanPath and without case, so the same folder written with
    // different separators or case still matches.
    const auto mismaCarpeta = [](const QString &a, const QString &b) {
        return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
    };
    struct Mes {
        QString empresa;
        QString carpeta;
        int ano = 0, mes = 0;
        bool trabajo = false;
    };
    QList<Mes> meses;
    const QDir datos(estado::CarpetaDatos);
    for (const QString &n : datos.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QRegularExpressionMatch e = reEmpresa.match(n);
        if (!e.hasMatch())
            continue;
        const QString empresa = e.captured(1);
        // The active company's working month as the program works it; every
        // other company's as its Empresa.cfg records it.
        QString trabajo;
        // The active company's working month comes from the running program, which may differ from
        // what its settings file holds.
        if (empresa == estado::CodEmpresa) {
            trabajo = CarpetaMes();
        } else {
            QString ano, mes;
            try {
                // When the period cannot be read, or the read throws, `trabajo` stays empty and
                // none of that company's months is marked as working.
                if (LeePeriodoEmpresa(empresa, ano, mes))
                    trabajo = carpetaMesDe(empresa, ano.toInt(), mes.toInt());
            } catch (const db::ErrorBaseDatos &) {
                // A company whose settings cannot be read has no working month;
                // its stored months are still looked at.
            }
        }
        const QDir carpetaEmpresa(datos.filePath(n));
        for (const QString &a : carpetaEmpresa.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QRegularExpressionMatch pa = rePeriodo.match(a);
            if (!pa.hasMatch())
                continue;
            const QDir anio(carpetaEmpresa.filePath(a));
            for (const QString &m : anio.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
                const QRegularExpressionMatch pm = reMes.match(m);
                // Mes00 or Mes13 match the pattern but are skipped: only months 1 to 12 count.
                if (!pm.hasMatch() || pm.captured(1).toInt() < 1 || pm.captured(1).toInt() > 12)
                    continue;
                const QString carpeta = anio.filePath(m);
                meses.append({empresa, carpeta, pa.captured(1).toInt(), pm.captured(1).toInt(),
                              !trabajo.isEmpty() && mismaCarpeta(carpeta, trabajo)});
            }
        }
    }
    // `conMes` counts the working months actually read; with more than one, the names say which
    // company they belong to. `empresas` does the same job for stored months.
    int conMes = 0;
    QSet<QString> empresas;
    struct Afiliado {
        QString empresa;
        QString nombre;
        QMap<int, QList<int>> meses;   // by year
    };
    QList<QPair<QString, QStringList>> delMes;
    QMap<QString, Afiliado> guardados;   // by company and name, in that order
    for (const Mes &m : std::as_const(meses)) {
        try {
            // A month without a database file or without a personal table is skipped and counted
            // nowhere.
            if (!QFile::exists(db::archivoBase(m.carpeta)) || !db::existeTabla(m.carpeta, QStringLiteral("personal")))
                continue;
            if (m.trabajo)
                ++conMes;
            empresas.insert(m.empresa);
            db::Consulta q(m.carpeta, QStringLiteral("select PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE from personal "
                                                     "where trim(%1) = :c order by PER_APEPAT collate ESPANOL, rowid")
                                          .arg(columna));
            q.param(QStringLiteral("c"), codigo.trimmed());
            QStringList nombres;
            for (q.abre(); !q.eof(); q.siguiente()) {
                const QString nombre = QStringLiteral("%1 %2 %3 (%4)")
                                           .arg(q.texto(QStringLiteral("PER_APEPAT")).trimmed(),
                                                q.texto(QStringLiteral("PER_APEMAT")).trimmed(),
                                                q.texto(QStringLiteral("PER_NOMBRE")).trimmed(),
                                                q.texto(QStringLiteral("PER_NUMRUT")).trimmed())
                                           .simplified();
                if (m.trabajo) {
                    nombres << nombre;
                } else {
                    // The key joins company and the Spanish sort key of the name, so one worker
                    // seen in several months becomes one entry, and the map's order is company
                    // first, then name. Example: the same worker in March and April 2024 ends with
                    // meses[2024] = {3, 4}.
                    Afiliado &a = guardados[m.empresa + QLatin1Char('|') + db::claveOrdenEspanol(nombre)];
                    a.empresa = m.empresa;
                    a.nombre = nombre;
                    a.meses[m.ano].append(m.mes);
                }
            }
            // Only working months add to `delMes`; stored months were gathered in `guardados`
            // above.
            if (!nombres.isEmpty())
                delMes.append({m.empresa, nombres});
        } catch (const db::ErrorBaseDatos &e) {
            // A month that cannot be read may name the fund: the deletion
            // stops there, naming the month, rather than count it unused.
            throw db::ErrorBaseDatos(QStringLiteral("No se puede eliminar %1 %2: no se pudieron leer los trabajadores de %3 para saber "
                                                    "si alguno la tiene. No se eliminó nada; intente de nuevo cuando ese mes se "
                                                    "pueda leer.\r")
                                             .arg(institucion, codigo.trimmed(), db::describeCarpeta(m.carpeta))
                                         + e.texto,
                                     e.detalle, e.causa);
        }
    }
    UsosInstitucion r;
    for (const auto &[empresa, nombres] : std::as_const(delMes))
        for (const QString &n : nombres)
            r.delMes << (conMes > 1 ? n + QStringLiteral(" de la empresa ") + empresa : n);
    for (const Afiliado &a : std::as_const(guardados)) {
        QStringList anos;
        for (auto it = a.meses.cbegin(); it != a.meses.cend(); ++it)
            anos << TextoMesesDelAno(it.key(), it.value());
        // "en diciembre de 2025", "de octubre a diciembre de 2025": a run of
        // months reads from its first to its last.
        r.guardados << a.nombre + (empresas.size() > 1 ? QStringLiteral(" de la empresa ") + a.empresa : QString())
                           + QLatin1Char(' ') + EnMeses(TextoConY(anos));
    }
    return r;
}

// Refuses the deletion of fund or insurer `codigo` while a worker of any
// stored month names it: gone, that month's slips would print a rate without
// a name, its forms no fund, and a closing again would write neither.
// `institucion` is "la A.F.P." or "la Isapre".
void exigeSinUsos(const QString &columna, const QString &institucion, const QString &codigo)
{
    // Returns silently when no month names the code; otherwise always throws.
    const UsosInstitucion usos = usosDeInstitucion(columna, institucion, codigo);
    if (usos.delMes.isEmpty() && usos.guardados.isEmpty())
        return;
    // A long list would hide the remedy: the first twenty, then how many
    // more, as form 1887's refusal counts them.
    const auto quienes = [](const QStringList &l, const QString &uno, const QString &varios) {
        // Example: 25 names show the first 20 and "5 trabajadores más"; 21 show 20 and "1
        // trabajador más"; 20 or fewer show all.
        constexpr int Tope = 20;
        QStringList nombrados = l.mid(0, Tope);
        if (const qsizetype mas = l.size() - Tope; mas > 0)
            nombrados << (mas == 1 ? QStringLiteral("1 trabajador más") : QStringLiteral("%1 trabajadores más").arg(mas));
        // The singular wording is chosen only when the list holds exactly one name.
        return (l.size() == 1 ? uno : varios) + QLatin1Char(' ') + TextoConY(nombrados);
    };
    QStringList partes;
    if (!usos.delMes.isEmpty())
        partes << quienes(usos.delMes, QStringLiteral("la tiene el trabajador"), QStringLiteral("la tienen los trabajadores"))
                      + QStringLiteral(" del mes de trabajo");
    if (!usos.guardados.isEmpty())
        partes << quienes(usos.guardados, QStringLiteral("la tiene en meses guardados el trabajador"),
                          QStringLiteral("la tienen en meses guardados los trabajadores"));
    QString texto = QStringLiteral("No se puede eliminar %1 %2: ").arg(institucion, codigo.trimmed()) + partes.join(QStringLiteral("; "))
                    + QStringLiteral(". ");
    // When only working months name it, the clerk is told to change those workers first,
    // "Cámbiele" becoming "Cámbieles" for more than one. Any stored-month use instead says the
    // institution stays while such a month holds it.
    if (usos.guardados.isEmpty())
        texto += QStringLiteral("Cámbiele%1 %2 antes de eliminarla.")
                     .arg(usos.delMes.size() == 1 ? QString() : QStringLiteral("s"), institucion);
    else
        texto += QStringLiteral("Las liquidaciones, los formularios y el cierre de esos meses la leen: %1 queda en la lista "
                                "mientras un mes guardado la tenga.")
                     .arg(institucion);
    throw db::ErrorBaseDatos(texto);
}

} // namespace

namespace {

// The look for workers and the deletion are one step under the data
// folder's write lock: a worker's save that names the fund takes that lock
// too (GrabaPersonal), so it either ends before the look, which then finds
// him, or waits until the row is gone and is refused.
// `columnas`: the worker's columns that name one of the table's codes.
void eliminaInstitucion(const QString &tabla, const QString &columna, const QStringList &columnas, const QString &institucion,
                        const QString &codigo)
{
    // The transaction is taken before the look for workers, so the check and the delete run as one
    // step under the lock.
    db::Transaccion t(estado::CarpetaDatos);
    // Each column is checked in turn; the first one with a worker throws and the delete below is
    // never reached.
    for (const QString &c : columnas)
        exigeSinUsos(c, institucion, codigo);
    PuntoControl("institución: revisada");
    // Table and column names are spliced into the statement; the two callers below pass fixed
    // names.
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("delete from %1 where %2 = :v_codigo").arg(tabla, columna));
    q.param(":v_codigo", codigo);
    q.ejecuta();
    t.confirma();
}

} // namespace

// Checks both the compulsory and the voluntary fund column, as EliminaAfp does, without deleting
// anything.
void ExigeAfpSinUsos(const QString &codigo)
{
    for (const QString &c : {QStringLiteral("AFP_CODIGO"), QStringLiteral("COD_AFP_VOL")})
        exigeSinUsos(c, QStringLiteral("la A.F.P."), codigo);
}

void ExigeIsapreSinUsos(const QString &codigo)
{
    exigeSinUsos(QStringLiteral("ISA_CODIGO"), QStringLiteral("la Isapre"), codigo);
}

// Both fund columns are checked, so a fund held only as a voluntary affiliate's still blocks the
// deletion.
void EliminaAfp(const QString &codigo)
{
    // A voluntary affiliate's fund is declared and deducted as his.
    eliminaInstitucion(QStringLiteral("afp"), QStringLiteral("AFP_CODIGO"),
                       {QStringLiteral("AFP_CODIGO"), QStringLiteral("COD_AFP_VOL")}, QStringLiteral("la A.F.P."), codigo);
}

void EliminaIsapre(const QString &codigo)
{
    eliminaInstitucion(QStringLiteral("isapre"), QStringLiteral("ISA_CODIGO"), {QStringLiteral("ISA_CODIGO")},
                       QStringLiteral("la Isapre"), codigo);
}

QStringList LineasPreviredAfp()
{
    return PreviRedCfg().lista(PreviRedCfg::NombreAfp);
}

QStringList LineasPreviredIsapre()
{
    QStringList lineas;
    // A line is dropped when its text after the first three characters is "Fonasa" in any case:
    // "07 Fonasa" goes, "01 Banmédica" stays.
    for (const QString &l : PreviRedCfg().lista(PreviRedCfg::Isapres))
        if (l.mid(3).trimmed().compare(QLatin1String("Fonasa"), Qt::CaseInsensitive) != 0)
            lineas.append(l);
    return lineas;
}

namespace {

// Starts with a line of two spaces, then writes each entry indented by two spaces; lines end in
// carriage returns.
QString textoAyuda(const QStringList &lineas)
{
    QString texto = QStringLiteral("  \r");
    for (const QString &l : lineas)
        texto += QStringLiteral("  ") + l + QLatin1Char('\r');
    return texto;
}

} // namespace

// A fixed list, not read from the configuration that LineasPreviredAfp reads.
QString AyudaPreviredAfp()
{
    return textoAyuda({QStringLiteral("00 No está en AFP"), QStringLiteral("03 Cuprum"), QStringLiteral("05 Habitat"),
                       QStringLiteral("08 Provida"), QStringLiteral("10 Santa María"), QStringLiteral("29 Planvital"),
                       QStringLiteral("31 SummaBansander"), QStringLiteral("33 ING Capital")});
}

QString AyudaPreviredIsapre()
{
    return textoAyuda({QStringLiteral("01 Banmédica"), QStringLiteral("02 Consalud"), QStringLiteral("03 VidaTres"),
                       QStringLiteral("04 Colmena"), QStringLiteral("05 ING Salud S.A."), QStringLiteral("07 Fonasa"),
                       QStringLiteral("08 Istel"), QStringLiteral("09 Chuquicamata"), QStringLiteral("10 Ferrosalud"),
                       QStringLiteral("11 Fundación El Teniente"), QStringLiteral("12 Isapre Bco. Estado"),
                       QStringLiteral("17 Más Vida"), QStringLiteral("18 Normédica"), QStringLiteral("19 Promepart"),
                       QStringLiteral("20 Río Blanco"), QStringLiteral("21 San Lorenzo"), QStringLiteral("22 Sfera"),
                       QStringLiteral("24 Vida Plena"), QStringLiteral("25 Cruz del Norte")});
}

QStringList CodigosMovimientoPersonalAfp()
{
    return {
        QStringLiteral("1  Inicio de servicios de trabajadores contratados a plazo indefinido."),
        QStringLiteral("2  Término de servicios."),
        QStringLiteral("3  Trabajadores acogidos a subsidio por incapacidad laboral."),
        QStringLiteral("4  Trabajadores con permiso sin goce de remuneraciones."),
        QStringLiteral("5  Incorporación en el lugar de trabajo."),
        QStringLiteral("6  Inicio de servicios de trabajadores contratados a plazo fijo, por obra, trabajo o servicio."),
        QStringLiteral("7  Cambio de contrato de plazo fijo a plazo indefinido."),
    };
}

// Fixed text shown beside the movement codes listed above.
QString NotaCodigosMovimientoPersonalAfp()
{
    return QStringLiteral("La planilla de cotizaciones llena por sí sola sólo los códigos 1, 2, 4 y 6, con las "
                          "fechas de inicio y término cuando corresponden, con la prioridad 1, 6, 2, 4.");
}

// ---------------------------------------------------------------- workers

const QStringList &CamposOrdenTrabajadores()
{
    // The only fields the worker list may be ordered by; LeeTrabajadoresInstitucion checks the
    // request against it.
    static const QStringList campos = {
        QStringLiteral("per_numrut"), QStringLiteral("per_apepat"), QStringLiteral("per_apemat"),
        QStringLiteral("per_nombre"), QStringLiteral("afp_cotiza"), QStringLiteral("afp_sis"),
        QStringLiteral("afp_ahorro"), QStringLiteral("afp_adicio"), QStringLiteral("isa_valuf"),
        QStringLiteral("isa_pesos"), QStringLiteral("isa_7"),
    };
    return campos;
}

QList<TrabajadorInstitucion> LeeTrabajadoresInstitucion(const QString &carpetaMes, bool esAfp,
                                                         const QString &codigo, const QString &campoOrden,
                                                         const QString &direccion)
{
    // A requested field is matched without case against the allowed list; anything else orders by
    // paternal surname, so only listed names reach the SQL text.
    QString orden = QStringLiteral("per_apepat");
    for (const QString &c : CamposOrdenTrabajadores())
        if (c.compare(campoOrden, Qt::CaseInsensitive) == 0)
            orden = c;
    // Only "DESC", in any case, gives descending order; every other value, empty included, gives
    // ascending.
    const QString sentido = direccion.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("DESC") : QStringLiteral("ASC");
    // The "only 7 %" mark is computed in SQL so the list can be ordered by it.
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("Select per_numrut,per_nombre,per_apepat,per_apemat,afp_codigo,afp_sis,"));
    q.agrega(QStringLiteral("afp_cotiza,afp_adicio,afp_ahorro, isa_codigo, isa_valuf, isa_pesos, isa_ley18,"));
    // "P" marks a worker whose UF and peso plan amounts are both zero or null.
    q.agrega(QStringLiteral("case when coalesce(isa_valuf,0) = 0 and coalesce(isa_pesos,0) = 0 then 'P' else '' end as isa_7"));
    q.agrega(QStringLiteral("from Personal"));
    // `esAfp` picks which code column is filtered; the code itself is bound, not spliced.
    q.agrega(esAfp ? QStringLiteral("where afp_codigo =:v_cod") : QStringLiteral("where isa_codigo =:v_cod"));
    q.agrega(QStringLiteral("order by ") + orden + QStringLiteral(" collate ESPANOL ") + sentido);
    q.param(":v_cod", codigo);
    q.abre();
    QList<TrabajadorInstitucion> lista;
    for (; !q.eof(); q.siguiente()) {
        TrabajadorInstitucion t;
        t.rut = q.texto("per_numrut");
        t.nombre = q.texto("per_nombre");
        t.apePat = q.texto("per_apepat");
        t.apeMat = q.texto("per_apemat");
        t.afpCodigo = q.texto("afp_codigo");
        t.afpCotiza = q.numero("afp_cotiza");
        t.afpSis = q.numero("afp_sis");
        t.afpAdicio = q.numero("afp_adicio");
        t.afpAhorro = q.numero("afp_ahorro");
        t.isaCodigo = q.texto("isa_codigo");
        t.isaValUf = q.numero("isa_valuf");
        t.isaPesos = q.numero("isa_pesos");
        t.isaLey18 = q.numero("isa_ley18");
        t.isa7 = q.texto("isa_7");
        lista.append(t);
    }
    return lista;
}

// Returns -1 when the fund is not in the data folder's table, otherwise the number of the month's
// workers updated, which may be 0.
int ActualizaPorcentajesAfp(const QString &carpetaMes, const QString &codigoAfp)
{
    db::Consulta fondo(estado::CarpetaDatos, QStringLiteral("select * from afp where afp_codigo = :v_codigo"));
    fondo.param(":v_codigo", codigoAfp);
    fondo.abre();
    if (fondo.eof())
        return -1;
    const double cotiza = fondo.numero("AFP_COTIZA");
    const double sis = fondo.numero("AFP_SIS");
    // The fund's query is closed before the month's transaction opens; both rates are already held
    // in locals.
    fondo.cierra();

    // The employees' rates are the month's: a month closed meanwhile keeps
    // the rates its closing computed with.
    TransaccionMesAbierto t(carpetaMes);
    db::Consulta q(carpetaMes, QStringLiteral("update personal set afp_cotiza = :v_cotiza, afp_sis = :v_sis "
                                              "where afp_codigo = :v_cod"));
    q.param(":v_cotiza", cotiza).param(":v_sis", sis).param(":v_cod", codigoAfp);
    q.ejecuta();
    // The affected-row count is taken from the update before the commit and returned as is.
    const int n = q.filasAfectadas();
    t.confirma();
    return n;
}

// ---------------------------------------------------------------- report

reporte::DocumentoPreparado ReporteTrabajadoresInstitucion(const QList<TrabajadorInstitucion> &trabajadores, bool esAfp,
                                                           const QString &nombreInstitucion,
                                                           const std::function<void(int)> &avance)
{
    using namespace reporte;
    // A letter-size vertical report: a page header with the company and institution, a column
    // header, one detail line per worker and a closing total.
    Reporte rep;
    rep.titulo = esAfp ? QStringLiteral("Trabajadores en AFP") : QStringLiteral("Trabajadores en Isapre");
    rep.pagina = ConfiguracionPagina::carta(Orientacion::Vertical);

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 24);
    enc.etiqueta(0, 0, 120, 5, estado::Empresa.NombreEmpresa).tamano(10).negrita();
    enc.etiqueta(0, 5, 120, 4, RutConGuion(estado::Empresa.RutEmpresa));
    enc.etiqueta(0, 9, 120, 4, estado::Empresa.Direccion);
    // The page number is filled into the placeholder as each page is printed.
    enc.pagina(160, 0, 35, 4, QStringLiteral("Pág.: {pagina}")).derecha();
    enc.etiqueta(0, 14, 195, 5, esAfp ? QStringLiteral("TRABAJADORES EN AFP") : QStringLiteral("TRABAJADORES EN ISAPRE"))
        .centrado().tamano(11).negrita();
    enc.etiqueta(0, 19, 195, 4, nombreInstitucion).centrado().negrita();

    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 6);
    col.etiqueta(0, 1, 22, 4, QStringLiteral("RUT")).negrita();
    col.etiqueta(24, 1, 30, 4, QStringLiteral("Ap. Paterno")).negrita();
    col.etiqueta(56, 1, 30, 4, QStringLiteral("Ap. Materno")).negrita();
    col.etiqueta(88, 1, 38, 4, QStringLiteral("Nombre")).negrita();
    // The two amount columns change meaning: fund rate and additional for AFP, UF and peso plan
    // for Isapre; the savings column exists only for AFP.
    col.etiqueta(128, 1, 20, 4, esAfp ? QStringLiteral("% AFP") : QStringLiteral("Plan UF")).derecha().negrita();
    col.etiqueta(150, 1, 22, 4, esAfp ? QStringLiteral("Adicional") : QStringLiteral("Plan Pesos")).derecha().negrita();
    if (esAfp)
        col.etiqueta(174, 1, 21, 4, QStringLiteral("Ahorro")).derecha().negrita();
    col.linea(0, 5.5, 195, 5.5);

    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("rut"), 0, 0, 22, 4);
    det.campo(QStringLiteral("paterno"), 24, 0, 30, 4);
    det.campo(QStringLiteral("materno"), 56, 0, 30, 4);
    det.campo(QStringLiteral("nombre"), 88, 0, 38, 4);
    det.campo(QStringLiteral("tasa1"), 128, 0, 20, 4).derecha().mascara(esAfp ? QStringLiteral("#0.00") : QStringLiteral("#0.00"));
    det.campo(QStringLiteral("tasa2"), 150, 0, 22, 4).derecha().mascara(esAfp ? QStringLiteral("#,##0") : QStringLiteral("#,##0"));
    if (esAfp)
        det.campo(QStringLiteral("ahorro"), 174, 0, 21, 4).derecha().mascara(QStringLiteral("#,##0"));

    Banda &res = rep.banda(TipoBanda::Resumen, 8);
    res.linea(0, 1, 195, 1);
    res.campo(QStringLiteral("total"), 0, 2, 100, 5).negrita();

    GeneradorReporte gen(rep);
    for (qsizetype i = 0; i < trabajadores.size(); ++i) {
        const TrabajadorInstitucion &t = trabajadores.at(i);
        // Progress is a percent of workers printed before this one: with 4 workers it reports 0,
        // 25, 50 and 75, never 100 here.
        if (avance)
            avance(int(i * 100 / trabajadores.size()));
        det[QStringLiteral("rut")] = t.rut;
        det[QStringLiteral("paterno")] = t.apePat;
        det[QStringLiteral("materno")] = t.apeMat;
        det[QStringLiteral("nombre")] = t.nombre;
        // The detail band's values are overwritten for each worker before it is printed, so the
        // band carries one row at a time.
        det[QStringLiteral("tasa1")] = esAfp ? t.afpCotiza : t.isaValUf;
        det[QStringLiteral("tasa2")] = esAfp ? t.afpAdicio : t.isaPesos;
        if (esAfp)
            det[QStringLiteral("ahorro")] = t.afpAhorro;
        gen.imprime(det);
    }
    // The total is the count of workers passed in, not a sum of amounts.
    res[QStringLiteral("total")] = QStringLiteral("Total Trabajadores: ") + QString::number(trabajadores.size());
    return gen.termina();
}

// ---------------------------------------------------------------- fund chart

QDate FechaPeriodoGraficoAfp(const RPeriodo &periodo)
{
    return nomina::FechaTerminoPeriodo(30, periodo);
}

// Keeps only funds with at least one employee whose trimmed code matches, orders them by Spanish
// name with the code as tie-break, then recomputes each matched employee's taxable pay and
// deductions for the given date. Each fund's bar is the sum of its employees' AFP contribution
// lines.
QList<ImposicionAfp> ImposicionesPorAfp(const nomina::DatosMes &datos, const QDate &fechaPeriodo,
                                        const std::function<void(int)> &avance)
{
    const auto afiliado = [](const nomina::Empleado &e, const nomina::Afp &fondo) {
        return e.AFP_CODIGO.trimmed() == fondo.AFP_CODIGO.trimmed();
    };
    // The funds with at least one employee, by name: the progress counts them alone.
    QList<nomina::Afp> fondos;
    for (const nomina::Afp &a : datos.Afps)
        if (std::any_of(datos.Empleados.begin(), datos.Empleados.end(),
                        [&](const nomina::Empleado &e) { return afiliado(e, a); }))
            fondos.append(a);
    // Funds with equal names are ordered by code, so the bar order does not depend on the table's
    // order.
    std::sort(fondos.begin(), fondos.end(), [](const nomina::Afp &a, const nomina::Afp &b) {
        const int c = db::comparaEspanol(a.AFP_NOMBRE, b.AFP_NOMBRE);
        return c == 0 ? a.AFP_CODIGO < b.AFP_CODIGO : c < 0;
    });
    QList<ImposicionAfp> barras;
    for (qsizetype i = 0; i < fondos.size(); ++i) {
        const nomina::Afp &fondo = fondos.at(i);
        // Progress counts only funds kept above, so funds with no employee do not slow it.
        if (avance)
            avance(int(i * 100 / fondos.size()));
        double total = 0;
        for (const nomina::Empleado &e : datos.Empleados) {
            if (!afiliado(e, fondo))
                continue;
            const nomina::HaberesImponibles imponibles = nomina::CalculaHaberesImponibles(datos, datos.Parametros, e, fechaPeriodo);
            const nomina::DescuentosPago descuentos = nomina::CalculaDescuentos(datos, e, fechaPeriodo, imponibles.TotalImponible);
            for (const nomina::LineaPago &l : descuentos.Lineas)
                if (l.Tipo == nomina::TipoLinea::CotizacionAfp)
                    total += std::nearbyint(l.Monto);
        }
        barras.append({fondo.AFP_CODIGO, fondo.AFP_NOMBRE, total});
    }
    return barras;
}
