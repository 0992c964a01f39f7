// The closing records each employee's month from the one pay calculation
// (nomina::CalculaPago) of the month being closed, as the payouts do: it
// keeps no copy of the pay rules of its own, so the taxable pay, the
// deductions that lowered the tax base, the tax and the exempt pay of the
// annual record are the ones the slip, the book and the month's tax were
// computed on, to the peso. Where an older copy of the rules rounded or
// capped differently (the family allowance, the gratificación cap, the
// pension cap at the limit), the pay calculation's figure holds.

#include "closing/cierre_mes.h"
#include "annual/certificados.h"
#include "annual/finiquitos.h"
#include "core/libro_reabierto.h"

#include "core/aritmetica_pago.h"
#include "core/bases_escritas.h"
#include "core/carpetas.h"
#include "core/cerrojo_empresa.h"
#include "core/configuracion.h"
#include "core/cuotas_cierre.h"
#include "core/escrituras_pendientes.h"
#include "core/mes_abierto.h"
#include "core/periodo_trabajo.h"
#include "core/puntos_control.h"
#include "core/schema.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "movements/prestamos.h"
#include "payroll/calculo_pago.h"
#include "payroll/lineas_liquidacion.h"
#include "payroll/produccion_liquidaciones.h"
#include "platform/db/consulta.h"
#include "platform/db/sentencia.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/equipo.h"
#include "platform/os/escritura_archivo.h"
#include "platform/os/numero_regional.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace cierre {

namespace {

QString carpetaPeriodoDe(const QString &codigo, int ano)
{
    return carpetaEmpresaDe(codigo) + QStringLiteral("/Periodo") + QString::number(ano);
}

QString dosDigitos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Column names read from a database are used in SQL text only when they are
// plain identifiers.
bool esIdentificador(const QString &nombre)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(nombre).hasMatch();
}

QStringList comunes(const QStringList &de, const QStringList &a)
{
    QStringList r;
    for (const QString &c : de)
        if (esIdentificador(c) && a.contains(c, Qt::CaseInsensitive))
            r << c;
    return r;
}

// The columns both tables have, in the source's order.
QStringList columnasComunes(const QString &origen, const QString &destino, const QString &tabla)
{
    return comunes(db::columnasTabla(origen, tabla), db::columnasTabla(destino, tabla));
}

// The columns of `tabla` in schema `esquema` of `q`'s connection, in their
// declared order, read through `q`: inside a write transaction a second
// connection would wait on the run's own lock (a transaction whose pages no
// longer fit in memory holds its file exclusively) and give up as if
// another workstation held it. Leaves `q` closed.
QStringList columnasEn(db::Consulta &q, const QString &esquema, const QString &tabla)
{
    q.sql(QStringLiteral("select name from pragma_table_info(:t, :e) order by cid"));
    q.param(QStringLiteral("t"), tabla).param(QStringLiteral("e"), esquema);
    QStringList r;
    for (q.abre(); !q.eof(); q.siguiente())
        r << q.texto(QStringLiteral("name"));
    q.cierra();
    return r;
}

// columnasComunes of two schemas of `q`'s connection, read through it.
QStringList columnasComunesEn(db::Consulta &q, const QString &origen, const QString &destino, const QString &tabla)
{
    return comunes(columnasEn(q, origen, tabla), columnasEn(q, destino, tabla));
}

// An employee stays in the month when retired in it or earlier.
bool seTraspasa(const QVariant &fechaRetiro, const RPeriodo &p)
{
    const QString texto = fechaRetiro.toString().trimmed();
    if (texto.isEmpty())
        return true;
    const QDate d = QDate::fromString(texto.left(10), Qt::ISODate);
    if (!d.isValid())
        return true;
    return d.year() > p.AnoNum || (d.year() == p.AnoNum && d.month() > p.MesNum);
}

// The rowid of the row standing, selected "as id": always an integer, so it
// is taken as one and not read back through text as a stored number is.
qlonglong filaDe(const db::Consulta &q) { return q.campo(QStringLiteral("id")).toLongLong(); }

QString numeroCorto(double v) { return QString::number(v, 'g', 15); }

// A null text is bound as NULL, as the general query binds it.
QVariant textoSql(const QString &texto) { return texto.isNull() ? QVariant() : QVariant(texto); }

void detach(const QString &carpeta, const QStringList &alias)
{
    for (const QString &a : alias) {
        try {
            db::Consulta d(carpeta, QStringLiteral("DETACH DATABASE %1").arg(a));
            d.ejecuta();
        } catch (const db::ErrorBaseDatos &) {
        }
    }
}

// Copies a month's configuration file into the next month, replacing it
// whole (or not at all): the file names match without regard to case.
void copiaCfg(const QString &hacia, const ArchivoConfiguracion &origen, const ArchivoConfiguracion &destino)
{
    if (!origen.existe())
        return;
    const QString ruta = destino.existe() ? destino.ruta() : QDir(hacia).filePath(QFileInfo(origen.ruta()).fileName());
    // Under the file's lock, as every write of a settings file: a parameter
    // save of the next month on another workstation is not overwritten
    // halfway, and no start takes the copy being written for a leftover.
    ini::UnidadIni cerrojo({ruta});
    archivo::CopiaArchivo(origen.ruta(), ruta);
    cerrojo.confirma();
}

// What follows the commit of a closing's tables: the month's configuration
// files into the next month, then [Cierres] and [Periodo] in one write.
// These files cannot join the tables' transaction, so the committed marker is
// what says the month is closed; this step is run again, from the marker,
// by the next start or the next closing when the program stopped before it
// ended, so that a month whose tables are closed never stays open for
// editing. Every part of it may be repeated with the same result.
void terminaCierre(const QString &codigo, const RPeriodo &p)
{
    // The files copied are whole: a save of them that a stop cut short
    // (found by the start's or a closing's second pass) is finished first.
    // Every caller holds the company.
    pendientes::CompletaEmpresa(codigo);
    const RPeriodo sig = MesSiguiente(p);
    const QString mes = carpetaMesDe(codigo, p.AnoNum, p.MesNum);
    const QString mesSig = carpetaMesDe(codigo, sig.AnoNum, sig.MesNum);
    // 6. The month's configuration files, after the tables.
    copiaCfg(mesSig, ZonaCfg(mes), ZonaCfg(mesSig));
    copiaCfg(mesSig, SemanaCfg(mes), SemanaCfg(mesSig));
    // 12 to 14: the month closed, then the period.
    CierraMesYAvanza(codigo, p.AnoNum, p.MesNum, sig.AnoNum, sig.MesNum);
}

const QString kYaCerrado = QStringLiteral("Este Mes ya está Cerrado.");
const QString kSeCompletara = QStringLiteral("El cierre no terminó: las tablas del mes quedaron cerradas y no admiten "
                                             "cambios, y el cierre se completará la próxima vez que se inicie el programa.");

// The closing that finds the month closed by another one did not close it:
// it says so, after finishing what the other left pending (the same files
// the other would write, so doing it twice changes nothing).
ErrorCierre yaCerrado(const QString &codigo)
{
    try {
        CompletaCierrePendiente(codigo);
    } catch (const db::ErrorBaseDatos &e) {
        return ErrorCierre(kYaCerrado + QLatin1Char('\r') + e.texto);
    }
    return ErrorCierre(kYaCerrado);
}

// The files after the closing's tables committed. One that cannot be written
// (a full disk) leaves the month's tables closed and Empresa.cfg as it was;
// the clerk is told, never that the month closed, and the next start
// finishes it from the tables.
void terminaDespuesDeConfirmar(const QString &codigo, const RPeriodo &p)
{
    try {
        terminaCierre(codigo, p);
    } catch (const db::ErrorBaseDatos &e) {
        throw ErrorCierre(e.texto + QLatin1Char('\r') + kSeCompletara);
    }
}

// The years after `p`'s up to the working month `trabajo` whose folders hold
// the loan tables: each holds a copy of the ledger made by a December
// closing. Attached under "anio" + the year.
TransaccionMesAbierto::Adjuntas aniosConLibro(const QString &codigo, const RPeriodo &p, const RPeriodo &trabajo)
{
    TransaccionMesAbierto::Adjuntas r;
    for (int ano = p.AnoNum + 1; ano <= trabajo.AnoNum; ++ano) {
        const QString c = carpetaPeriodoDe(codigo, ano);
        if (db::existeTabla(c, QStringLiteral("PRESTAMO")) && db::existeTabla(c, QStringLiteral("DETPREST")))
            r.append({QStringLiteral("anio%1").arg(ano), c});
    }
    return r;
}

// SQLite attaches at most ten databases to a connection. A month closed
// again reaches back as far as the first month the company closed, so the
// copies of its ledger may lie in more years than that: one transaction
// attaches at most this many, keeping room for a check that attaches its own.
constexpr int kAdjuntasPorPaso = 8;

// The list of what a month closed again still writes into the later years'
// copies of its ledger after its own commit (in the company's database):
// the month, and the rest as text (EstadoCopias).
const QString kTablaCopiasPendientes = QStringLiteral("CIERRE_COPIAS_PENDIENTES");

// What a month closed again attaches to its first commit: its year as
// "anio", and the later years holding a copy of its ledger, up to the month
// the company goes back to, as many as fit beside it. The years that do not
// fit (`resto`) are written after that commit, a few at a time, from a list
// the commit writes into the company's database (attached as "emp"), which
// the next start finishes should the run stop before they are all written.
// When the month gives workers back (quienesVuelven), the working month
// too, as "trab", with the columns of `personal` both have: his record goes
// there in the same commit.
struct AdjuntasRehechas {
    RPeriodo trabajo;
    TransaccionMesAbierto::Adjuntas anios, resto, adjuntas;
    QStringList alias;
    bool conTrabajo = false;
    // With the working month, the company's database as "emp": its settlements decide whom the month gives back.
    bool conEmpresa = false;
    QStringList colPersonal;
};

QSet<QString> quienesVuelven(db::Consulta &q, const QString &esquema, const RPeriodo &p, db::Consulta &empresa,
                             const QString &esquemaEmpresa);

AdjuntasRehechas adjuntasRehechas(const QString &codigo, const RPeriodo &p)
{
    AdjuntasRehechas r;
    r.trabajo = PrimerMesAbiertoTras(codigo, p);
    const QString mes = carpetaMesDe(codigo, p.AnoNum, p.MesNum);
    const QString trabajo = carpetaMesDe(codigo, r.trabajo.AnoNum, r.trabajo.MesNum);
    // Looked at before the transaction to know what to attach; the
    // transaction reads it again through its own connection.
    if (QFileInfo::exists(db::archivoBase(trabajo)) && db::existeTabla(trabajo, QStringLiteral("personal"))
        && db::existeTabla(mes, QStringLiteral("personal"))) {
        db::Consulta q(mes);
        const QString empresa = carpetaEmpresaDe(codigo);
        const bool hayEmpresa = QFileInfo::exists(db::archivoBase(empresa));
        std::optional<db::Consulta> e;
        if (hayEmpresa)
            e.emplace(empresa);
        r.conTrabajo = !quienesVuelven(q, QStringLiteral("main"), p, e ? *e : q,
                                       hayEmpresa ? QStringLiteral("main") : QString())
                            .isEmpty();
        if (r.conTrabajo)
            r.colPersonal = columnasComunes(mes, trabajo, QStringLiteral("personal"));
        // Whom it gives back is read again in the transaction, the
        // settlements through the company's database attached there.
        r.conEmpresa = r.conTrabajo && hayEmpresa;
    }
    const int cupo = kAdjuntasPorPaso - (r.conTrabajo ? 1 : 0) - (r.conEmpresa ? 1 : 0);
    const TransaccionMesAbierto::Adjuntas todos = aniosConLibro(codigo, p, r.trabajo);
    r.adjuntas = {{QStringLiteral("anio"), carpetaPeriodoDe(codigo, p.AnoNum)}};
    if (todos.size() + 1 > cupo) {
        r.anios = todos.mid(0, cupo - 2);
        r.resto = todos.mid(cupo - 2);
        r.adjuntas.append({QStringLiteral("emp"), carpetaEmpresaDe(codigo)});
    } else {
        r.anios = todos;
        if (r.conEmpresa)
            r.adjuntas.append({QStringLiteral("emp"), carpetaEmpresaDe(codigo)});
    }
    r.adjuntas += r.anios;
    if (r.conTrabajo)
        r.adjuntas.append({QStringLiteral("trab"), trabajo});
    for (const auto &a : std::as_const(r.adjuntas))
        r.alias << a.first;
    return r;
}

QString rehaceCierre(db::Consulta &q, const QString &codigo, const RPeriodo &p, const AdjuntasRehechas &rehechas);

// Read holding the month's write lock: a month whose settlement was saved
// with a final pay the month no longer computes (its record, movements,
// masters or parameters changed since) is not closed, the settlement named.
void exigeFiniquitosAlDia(const QString &codigo, const RPeriodo &p)
{
    const QStringList porGuardar = finiquitos::FiniquitosPorGuardarDelMes(codigo, p);
    if (!porGuardar.isEmpty())
        throw ErrorCierre(QStringLiteral("El líquido del mes de estos finiquitos cambió desde que se guardaron: %1. "
                                         "Guárdelos otra vez en Finiquitos y vuelva a cerrar.\rEl mes no fue cerrado.")
                              .arg(porGuardar.join(QStringLiteral(", "))));
}

// A month reopened for changes and closed again: its closing mark back, the
// month closed and the period moved on, as the first closing left them.
// What the first closing wrote from the month's pay is written again from
// the pay as it stands now (rehaceCierre); the next month keeps its own files.
RPeriodo cierraOtraVez(const QString &codigo, const RPeriodo &p, const OpcionesCierre &op)
{
    const RPeriodo sig = MesSiguiente(p);
    const QString mes = carpetaMesDe(codigo, p.AnoNum, p.MesNum);
    // The record its slips left follows its pay first, while it is open.
    liquidaciones::RegistraLiquidosOtraVez(estado::CarpetaDatos, codigo, p);
    // The closing mark joins the reopening one: from here the month takes no
    // save, and a stop before Empresa.cfg is written leaves both marks, which
    // the next start finishes without copying any file into the next month.
    // The annual rows and the loans are rewritten with the same commit.
    // A list an earlier run left is finished first: its years are read below.
    CompletaCopiasPendientes(codigo);
    const AdjuntasRehechas rehechas = adjuntasRehechas(codigo, p);
    const QStringList &alias = rehechas.alias;
    QString aviso;
    try {
        TransaccionMesAbierto t(mes, rehechas.adjuntas);
        CerrojoEmpresa::CompruebaTenencia(codigo);
        exigeFiniquitosAlDia(codigo, p);
        db::Consulta q(mes);
        aviso = rehaceCierre(q, codigo, p, rehechas);
        AnotaMarcaCierre(q, QStringLiteral("main"), p, false);
        t.confirma();
    } catch (const ErrorMesCerrado &) {
        detach(mes, alias);
        throw yaCerrado(codigo);
    } catch (...) {
        detach(mes, alias);
        throw;
    }
    detach(mes, alias);
    PuntoControl("cierre otra vez: marca");
    QPair<int, int> trabajoFinal{sig.AnoNum, sig.MesNum};
    try {
        // The later years that did not fit beside the month's commit.
        CompletaCopiasPendientes(codigo);
        QuitaMarcaTrasCfg(mes, p, true, [&](const MarcasMes &) {
            // The next month may itself have been closed before this one
            // was reopened: the company goes on to the first one open.
            trabajoFinal = CierraMesYVuelve(codigo, p.AnoNum, p.MesNum, sig.AnoNum, sig.MesNum);
            return true;
        });
    } catch (const db::ErrorBaseDatos &e) {
        throw ErrorCierre(e.texto + QLatin1Char('\r') + kSeCompletara);
    }
    // The note of the month closed again goes with its reopening mark; one
    // left behind is dropped by the next start.
    PuntoControl("cierre otra vez: reapertura quitada");
    try {
        OlvidaMarcaPendiente(codigo, p.AnoNum, p.MesNum);
    } catch (const db::ErrorBaseDatos &) {
    }
    const RPeriodo r = RPeriodo::de(trabajoFinal.first, trabajoFinal.second);
    if (codigo == estado::CodEmpresa)
        estado::Periodo = r;
    if (op.aviso && !aviso.isEmpty())
        op.aviso(aviso);
    return r;
}

struct MontosAnuales {
    QString rut;
    QString nombre;
    double sueldo = 0, descuento = 0, impuesto = 0, exenta = 0;
    double licencia = 0, inasistencia = 0;
    int horas = 0, minutos = 0;
};

// The social-security deductions of the annual record: those the month's
// tax base was lowered by, as the pay calculation took them (health only up
// to its cap, voluntary savings only when tax-deductible), rounded once.
double DescuentosPrevisionales(const nomina::PagoEmpleado &p)
{
    return static_cast<double>(Redondea(p.Descuentos.RebajaPrevisional));
}

// The rowids of a table's rows by a key, read in one scan: the closing
// finds each employee's row here instead of searching the table once per
// employee (the tables carry no index on these columns).
using Filas = QHash<QString, QList<qlonglong>>;
Filas filasPorClave(db::Consulta &q, const QString &sql, const QString &campo, const QList<QPair<QString, QVariant>> &params = {})
{
    Filas r;
    q.sql(sql);
    for (const auto &p : params)
        q.param(p.first, p.second);
    q.abre();
    const int id = q.indiceCampo(QStringLiteral("id"));
    const int clave = q.indiceCampo(campo);
    while (!q.eof()) {
        r[q.valor(clave).toString()].append(q.valor(id).toLongLong());
        q.siguiente();
    }
    q.cierra();
    return r;
}

// Each worker's certificate number in the year's annual records (the
// highest his rows carry; a worker without one is absent), as the lookup
// `max(RES_CERTI) ... where PER_NUMRUT = ?` gives it, in one read.
QHash<QString, QVariant> certificadosDelAno(db::Consulta &q)
{
    QHash<QString, QVariant> r;
    q.sql(QStringLiteral("select PER_NUMRUT, max(RES_CERTI) as n from anio.RESANUAL where PER_NUMRUT is not null "
                         "group by PER_NUMRUT"));
    q.abre();
    const int rut = q.indiceCampo(QStringLiteral("PER_NUMRUT"));
    const int n = q.indiceCampo(QStringLiteral("n"));
    while (!q.eof()) {
        r.insert(q.valor(rut).toString(), q.valor(n));
        q.siguiente();
    }
    q.cierra();
    return r;
}

// The pay of every worker of month `p`, computed once: the annual record's
// amounts, in the list's order, and what the pay did with the month's loan
// instalments. `trabajo` is the first month a pay will run after `p`.
struct PagoDelMes {
    std::vector<MontosAnuales> montos;
    PagoCuotasMes cuotas;
    // Where an instalment the month did not deduct is owed: the worker's
    // month ("MM/YYYY", empty: where it is), `comun` for any other.
    QHash<QString, QString> destinos;
    QString comun;
};

std::function<QString(const QString &)> siguientePagoDe(const QHash<QString, QString> &destinos, const QString &comun)
{
    return [destinos, comun](const QString &rut) { return destinos.value(rut, comun); };
}

// Called holding the transaction on the month folder that attaches its
// year as "anio": the year's tables are read through that connection.
PagoDelMes calculaMes(const QString &codigo, const RPeriodo &p, const RPeriodo &trabajo, bool conMontos = true,
                      bool otraVez = false)
{
    const QString empresa = carpetaEmpresaDe(codigo);
    const QString anio = carpetaPeriodoDe(codigo, p.AnoNum);
    const QString mes = carpetaMesDe(codigo, p.AnoNum, p.MesNum);
    const QDate fin = nomina::FechaTerminoPeriodo(30, p);
    PagoDelMes r;
    try {
        // The pay is computed for the annual record alone: a year of loan
        // instalments is left unread, only the month's (which the pay
        // checks) are loaded.
        const nomina::DatosMes datos =
            nomina::CargaDatosMes({estado::CarpetaDatos, empresa, anio, mes, QStringLiteral("anio")}, p, conMontos, true);
        std::vector<const nomina::Empleado *> lista;
        for (const nomina::Empleado &e : datos.Empleados)
            if (datos.Busca(e.PER_NUMRUT) == &e)
                lista.push_back(&e);
        if (conMontos) {
            // Each name's collation key made once, not at every comparison.
            struct Clave { QString orden, texto; const nomina::Empleado *e; };
            std::vector<Clave> claves;
            claves.reserve(lista.size());
            for (const nomina::Empleado *e : lista) {
                const QString nombre = e->PER_APEPAT + QChar(1) + e->PER_APEMAT + QChar(1) + e->PER_NOMBRE;
                claves.push_back({db::claveOrdenEspanol(nombre), nombre, e});
            }
            std::stable_sort(claves.begin(), claves.end(), [](const Clave &a, const Clave &b) {
                const int c = QString::compare(a.orden, b.orden, Qt::CaseSensitive);
                return c != 0 ? c < 0 : QString::compare(a.texto, b.texto, Qt::CaseSensitive) < 0;
            });
            for (size_t i = 0; i < claves.size(); ++i)
                lista[i] = claves[i].e;
        }
        r.montos.reserve(lista.size());
        // A worker the month does not pay owes his instalments from his
        // next month a pay runs: the first open one, or a later one that
        // his hire date waits for (the pay's own rule).
        const QString comun = QStringLiteral("%1/%2").arg(trabajo.MesNum, 2, 10, QLatin1Char('0')).arg(trabajo.AnoNum, 4, 10, QLatin1Char('0'));
        QHash<QString, QString> destinos;
        QMap<QString, QStringList> sinAfp;   // code -> the workers of the month using it
        for (const nomina::Empleado *e : lista) {
            const bool paga = nomina::PagaEnElMes(*e, fin);
            if (paga) {
                r.cuotas.pagados.insert(e->PER_NUMRUT);
            } else if (e->PER_FECRET.isValid() && e->PER_FECRET < fin) {
                // Retired: no later pay runs for him, his instalments stay
                // where they are, for his settlement.
                destinos.insert(e->PER_NUMRUT, QString());
            } else {
                // Hired after the month: his first pay is his hire's month
                // (or the next month a pay runs, when that is later). A
                // record no month pays (retired before his own hire) keeps
                // them where they are, for the settlement that ends it.
                RPeriodo paga = RPeriodo::de(e->PER_FECING.year(), e->PER_FECING.month());
                if (std::make_pair(paga.AnoNum, paga.MesNum) < std::make_pair(trabajo.AnoNum, trabajo.MesNum))
                    paga = trabajo;
                destinos.insert(e->PER_NUMRUT, nomina::PagaEnElMes(*e, nomina::FechaTerminoPeriodo(30, paga))
                                                   ? QStringLiteral("%1/%2").arg(paga.MesNum, 2, 10, QLatin1Char('0'))
                                                         .arg(paga.AnoNum, 4, 10, QLatin1Char('0'))
                                                   : QString());
            }
            // A month that does not pay him gives him no annual row: no
            // certificate or form lists a month he did not work.
            if (!conMontos || !paga)
                continue;
            if (!e->AFP_COTIZA && !datos.Afps.contains(e->AFP_CODIGO)) {
                sinAfp[e->AFP_CODIGO].append(e->Identificacion());
                continue;
            }
            const nomina::PagoEmpleado pago = nomina::CalculaPago(datos, *e, fin);
            MontosAnuales m;
            m.rut = e->PER_NUMRUT;
            m.nombre = (e->PER_APEPAT + QLatin1Char(' ') + e->PER_APEMAT + QLatin1Char(' ') + e->PER_NOMBRE).left(40);
            const RegistroAnual ra = MontosRegistroAnual(pago);
            m.sueldo = ra.sueldo;
            m.descuento = ra.descuento;
            m.impuesto = ra.impuesto;
            m.exenta = ra.exenta;
            m.licencia = pago.Imponibles.DiasLicencia;
            m.inasistencia = pago.Imponibles.DiasInasistencia;
            m.horas = pago.Imponibles.HorasAtraso;
            m.minutos = pago.Imponibles.MinutosAtraso;
            r.montos.push_back(m);
        }
        // Every worker whose fund is gone is named, each code once, so the
        // clerk mends them all before trying again.
        if (!sinAfp.isEmpty()) {
            QStringList lineas;
            for (auto it = sinAfp.cbegin(); it != sinAfp.cend(); ++it) {
                const QStringList &quienes = it.value();
                const QString nombres = quienes.size() == 1
                    ? QStringLiteral("del trabajador ") + quienes.first()
                    : QStringLiteral("de los trabajadores ") + quienes.mid(0, quienes.size() - 1).join(QStringLiteral(", "))
                        + QStringLiteral(" y ") + quienes.last();
                lineas << QStringLiteral("El código %1 de AFP %2 no ha sido encontrado en la tabla de AFP.").arg(it.key(), nombres);
            }
            throw ErrorCierre(lineas.join(QStringLiteral("\r")) + QStringLiteral("\rEl mes no fue cerrado."));
        }
        r.destinos = destinos;
        r.comun = comun;
        r.cuotas.siguientePago = siguientePagoDe(destinos, comun);
        // Closed again: an instalment its earlier closing took and its pay
        // no longer deducts is owed again; one a settlement took stays the
        // settlement's (its mark says whose it is).
        if (otraVez)
            r.cuotas.devuelvePagada = [](const QString &, int, const QString &, const QDate &) { return true; };
    } catch (const nomina::ErrorCalculoPago &e) {
        throw ErrorCierre(e.texto + QStringLiteral("\rEl mes no fue cerrado."));
    }
    return r;
}

// The four updated columns of the row `q` stands on: all four, or nothing
// (never updated, or updated in part).
std::optional<certificados::MontosActualizados> actualizadosDe(const db::Consulta &q)
{
    const QVariant sa = q.campo(QStringLiteral("RES_SA")), ia = q.campo(QStringLiteral("RES_IA")),
                   io = q.campo(QStringLiteral("RES_IMPOACT")), ex = q.campo(QStringLiteral("EXENTAACT"));
    if (sa.isNull() || ia.isNull() || io.isNull() || ex.isNull())
        return std::nullopt;
    return certificados::MontosActualizados{std::llround(sa.toDouble()), std::llround(ia.toDouble()), std::llround(io.toDouble()),
                                            std::llround(ex.toDouble())};
}

FactoresDelAno factoresDelAno(db::Consulta &q, const QString &fijos, const QString &anual)
{
    FactoresDelAno r;
    // The factors the certificates recorded are those their updates were
    // made with, whatever the working month's parameters say since; the
    // working month's, checked against every stored update, only for a year
    // certified before they were recorded.
    const QString esquema = anual.contains(QLatin1Char('.')) ? anual.section(QLatin1Char('.'), 0, 0) : QStringLiteral("main");
    const std::optional<std::array<double, 12>> registrados = certificados::FactoresRegistrados(q, esquema);
    std::optional<std::array<double, 12>> f;
    if (registrados) {
        q.sql(QStringLiteral("select 1 from %1 where RES_SA is not null or RES_IA is not null "
                             "or RES_IMPOACT is not null or EXENTAACT is not null limit 1").arg(anual));
        q.abre();
        r.hayActualizadas = !q.eof();
        q.cierra();
        r.factores = registrados;
        return r;
    }
    if (!fijos.isEmpty()) {
        f = std::array<double, 12>{};
        q.sql(QStringLiteral("select * from %1").arg(fijos));
        q.abre();
        if (q.eof())
            f.reset();
        for (int m = 1; f && m <= 12; ++m) {
            const QString columna = QStringLiteral("F") + QString::number(m);
            const std::optional<double> x = q.tieneCampo(columna) ? certificados::LeeFactor(q.texto(columna).trimmed()) : std::nullopt;
            if (x)
                (*f)[m - 1] = *x;
            else
                f.reset();
        }
        q.cierra();
    }
    q.sql(QStringLiteral("select RES_NUMMES, RES_SUELDO, RES_DESCTO, RES_IMPUES, RES_EXENTA, RES_SA, RES_IA, RES_IMPOACT, "
                         "EXENTAACT from %1 where RES_SA is not null or RES_IA is not null "
                         "or RES_IMPOACT is not null or EXENTAACT is not null").arg(anual));
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        r.hayActualizadas = true;
        if (!f)
            continue;
        const std::optional<certificados::MontosActualizados> guardados = actualizadosDe(q);
        const int mes = q.texto(QStringLiteral("RES_NUMMES")).trimmed().toInt();
        try {
            if (!guardados || mes < 1 || mes > 12
                || !(certificados::ActualizaMontos(q.numero(QStringLiteral("RES_SUELDO")), q.numero(QStringLiteral("RES_DESCTO")),
                                                   q.numero(QStringLiteral("RES_IMPUES")), q.numero(QStringLiteral("RES_EXENTA")),
                                                   (*f)[mes - 1])
                     == *guardados))
                f.reset();
        } catch (const ErrorMontoFueraDeRango &) {
            f.reset();
        }
    }
    q.cierra();
    r.factores = f;
    return r;
}

// 3. The annual record rows of month `p` (`RESANUAL` under "anio") from the
// month's pay: the row of each worker is rewritten (its certificate columns
// kept), or added when it has none, and a row an earlier closing of the
// month wrote for a worker the pay no longer has (deleted, or not paid by
// the month) goes: the month's rows are those of its pay as it stands. A
// row written from a pay carries the month's indicator (`MES_COMPLETO`),
// which no row the annual screens add has, and keeps it when the
// certificates mark every row of their workers "A"; one from before the
// indicator was kept is known by its "V" alone. Rows the clerk typed in the
// annual screens ("A" or none, without an indicator) stay. With
// `notas`, the month note goes into each worker's memo (the first closing
// only: the note is carried into the next month with him).
void escribeRegistroAnual(db::Consulta &q, const QString &mes, const RPeriodo &p, const std::vector<MontosAnuales> &montos,
                          bool notas, const std::function<void(const QString &, int, int)> &avisa)
{
    const auto sentencia = [&](const QString &sql) { return std::make_unique<db::Sentencia>(mes, sql); };
    const Filas personalMes = notas ? filasPorClave(q, QStringLiteral("select rowid as id, PER_NUMRUT from main.personal"),
                                                    QStringLiteral("PER_NUMRUT"))
                                    : Filas();
    const Filas registroMes = filasPorClave(
        q, QStringLiteral("select rowid as id, PER_NUMRUT from anio.RESANUAL where RES_NUMMES = :m order by rowid"),
        QStringLiteral("PER_NUMRUT"), {{QStringLiteral("m"), p.Mes}});
    const auto nota = sentencia(QStringLiteral("update main.personal set PER_MEMO = coalesce(PER_MEMO, '') || ? "
                                               "where rowid = ?"));
    const auto cambia = sentencia(QStringLiteral("update anio.RESANUAL set RES_NOMBRE = ?, RES_SUELDO = ?, "
                                                 "RES_DESCTO = ?, RES_IMPUES = ?, RES_EXENTA = ?, RES_VIGE = 'V', "
                                                 "MES_COMPLETO = ? where rowid = ?"));
    // A row added carries the certificate number the worker's other rows
    // carry (none before the certificates): form 1887 lists him once. The
    // numbers are read once, with the year's rows: a lookup per added row
    // would read the whole year again for each worker. The loop never
    // changes them (an added row carries the number itself).
    const QHash<QString, QVariant> numeros = certificadosDelAno(q);
    const auto agrega = sentencia(QStringLiteral("insert into anio.RESANUAL (RES_NOMBRE, RES_SUELDO, RES_DESCTO, "
                                                 "RES_IMPUES, RES_EXENTA, RES_VIGE, MES_COMPLETO, PER_NUMRUT, "
                                                 "RES_NUMMES, RES_CERTI, RES_SA, RES_IA, RES_IMPOACT, EXENTAACT) "
                                                 "values (?, ?, ?, ?, ?, 'V', ?, ?, ?, ?, ?, ?, ?, ?)"));
    // A row rewritten after the certificates carries its updated amounts
    // (form 1887 and its file print them): by the certificates' factors
    // when they are on hand, else none, and the form then refuses until
    // the certificates are produced again. The factors are looked for once,
    // before any row is written, when some row can need them.
    struct Antes {
        std::array<double, 4> registrados;
        std::optional<certificados::MontosActualizados> actualizados;
    };
    QHash<qlonglong, Antes> antes;
    q.sql(QStringLiteral("select rowid as id, RES_SUELDO, RES_DESCTO, RES_IMPUES, RES_EXENTA, RES_SA, RES_IA, RES_IMPOACT, "
                         "EXENTAACT from anio.RESANUAL where RES_NUMMES = :m"));
    q.param(QStringLiteral("m"), p.Mes);
    q.abre();
    for (; !q.eof(); q.siguiente())
        antes.insert(q.entero(QStringLiteral("id")),
                     {{q.numero(QStringLiteral("RES_SUELDO")), q.numero(QStringLiteral("RES_DESCTO")), q.numero(QStringLiteral("RES_IMPUES")),
                       q.numero(QStringLiteral("RES_EXENTA"))},
                      actualizadosDe(q)});
    q.cierra();
    FactoresDelAno delAno;
    const bool conNumero = std::any_of(numeros.cbegin(), numeros.cend(), [](const QVariant &n) { return !n.isNull() && n.toLongLong() != 0; });
    if (conNumero || std::any_of(antes.cbegin(), antes.cend(), [](const Antes &a) { return a.actualizados.has_value(); }))
        delAno = factoresDelAno(q, QStringLiteral("main.fijos"), QStringLiteral("anio.RESANUAL"));
    // Whether the year's certificates were produced is what the year
    // records: a year whose updates a recomputation emptied is certified all
    // the same, and a new month of a certified worker carries its update.
    const bool anoCertificado = certificados::AnoCertificado(q, QStringLiteral("anio"));
    // A year certified by a version that kept no record reads as certified
    // by its updates alone: recorded now, before any is emptied below (a
    // rewritten row without factors on hand, a row of a worker the pay no
    // longer has), or the last of them gone would make it read as never
    // certified, and form 1887 would declare 0 updated.
    if (anoCertificado)
        certificados::AnotaAnoCertificado(q, QStringLiteral("anio"));
    const auto actualiza = sentencia(QStringLiteral("update anio.RESANUAL set RES_SA = ?, RES_IA = ?, RES_IMPOACT = ?, "
                                                    "EXENTAACT = ? where rowid = ?"));
    const auto enlazaActualizados = [](db::Sentencia &s, int desde, const std::optional<certificados::MontosActualizados> &a) {
        s.enlaza(desde, a ? QVariant(a->sa) : QVariant());
        s.enlaza(desde + 1, a ? QVariant(a->ia) : QVariant());
        s.enlaza(desde + 2, a ? QVariant(a->impoact) : QVariant());
        s.enlaza(desde + 3, a ? QVariant(a->exentaact) : QVariant());
    };
    const int total = static_cast<int>(montos.size());
    int n = 0;
    for (const MontosAnuales &m : montos) {
        if (notas && (m.licencia > 0 || m.inasistencia > 0 || m.horas > 0 || m.minutos > 0)) {
            for (const qlonglong id : personalMes.value(m.rut)) {
                nota->enlaza(0, NotaMesMemo(p.Mes, m.licencia, m.inasistencia, m.horas, m.minutos));
                nota->enlaza(1, id);
                nota->ejecuta();
            }
        }
        ++n;
        if (avisa)
            avisa(QStringLiteral("Procesando ") + m.nombre, n, total);
        const QString completo = m.licencia > 0 || m.inasistencia > 0 ? QStringLiteral("P") : QStringLiteral("C");
        const QList<qlonglong> registros = registroMes.value(m.rut);
        db::Sentencia &s = registros.isEmpty() ? *agrega : *cambia;
        s.enlaza(0, textoSql(m.nombre));
        s.enlaza(1, m.sueldo);
        s.enlaza(2, m.descuento);
        s.enlaza(3, m.impuesto);
        s.enlaza(4, m.exenta);
        s.enlaza(5, completo);
        const std::array<double, 4> registrados{m.sueldo, m.descuento, m.impuesto, m.exenta};
        if (registros.isEmpty()) {
            const QVariant numero = m.rut.isNull() ? QVariant() : numeros.value(m.rut);
            s.enlaza(6, textoSql(m.rut));
            s.enlaza(7, p.Mes);
            s.enlaza(8, numero);
            // A worker with a certificate, once the year is updated: his
            // new month is as if it had held zeros when they were produced.
            std::optional<certificados::MontosActualizados> nuevos;
            if (!numero.isNull() && numero.toLongLong() != 0 && anoCertificado)
                nuevos = certificados::ArrastraActualizados({}, registrados, certificados::MontosActualizados{}, p.MesNum,
                                                            delAno.factores)
                             .montos;
            enlazaActualizados(s, 9, nuevos);
            s.ejecuta();
        }
        for (const qlonglong id : registros) {
            s.enlaza(6, id);
            s.ejecuta();
            const Antes a = antes.value(id);
            if (!a.actualizados || a.registrados == registrados)
                continue;
            const certificados::Arrastre arrastre =
                certificados::ArrastraActualizados(a.registrados, registrados, a.actualizados, p.MesNum, delAno.factores);
            if (!arrastre.escribe)
                continue;
            enlazaActualizados(*actualiza, 0, arrastre.montos);
            actualiza->enlaza(4, id);
            actualiza->ejecuta();
        }
    }
    QSet<QString> delMes;
    for (const MontosAnuales &m : montos)
        delMes.insert(m.rut);
    const Filas escritasAntes = filasPorClave(
        q, QStringLiteral("select rowid as id, PER_NUMRUT from anio.RESANUAL where RES_NUMMES = :m and (RES_VIGE = 'V' "
                          "or trim(coalesce(MES_COMPLETO, '')) in ('C', 'P'))"),
        QStringLiteral("PER_NUMRUT"), {{QStringLiteral("m"), p.Mes}});
    const auto quita = sentencia(QStringLiteral("delete from anio.RESANUAL where rowid = ?"));
    for (auto it = escritasAntes.cbegin(); it != escritasAntes.cend(); ++it) {
        if (delMes.contains(it.key()))
            continue;
        for (const qlonglong id : it.value()) {
            quita->enlaza(0, id);
            quita->ejecuta();
        }
    }
}

QString textoPeriodo(const RPeriodo &p)
{
    return QStringLiteral("%1/%2").arg(p.MesNum, 2, 10, QLatin1Char('0')).arg(p.AnoNum, 4, 10, QLatin1Char('0'));
}

int anoDePeriodo(const QString &periodo)
{
    bool ok = false;
    const int ano = periodo.trimmed().mid(3, 4).toInt(&ok);
    return ok ? ano : 0;
}

// Each loan a run may have changed in a year's ledger, as it stood before
// the run (none: the loan was not there); what it is now is read from the
// ledger itself.
using LibroAntes = QHash<QString, std::optional<libro_reabierto::Prestamo>>;

// The copy of the ledger a December closing made in year `ano` (under
// `destino`) learns what the run did to its source, the year before (under
// `origen`): each loan of `antes` that the run changed there (created,
// changed, moved, paid or deleted) is written into the copy as it now stands
// in the source, when the copy still holds it as it was before the run (a
// loan the later year has changed or paid from since is that year's own from
// then on: only what the run did to its instalments - paid, owed again,
// moved on - is done there too, each found by number, month, amount and
// paid mark). A loan the run did not touch stays exactly as the later year
// holds it. A copy that holds a loan as the source held it before this
// closing again (`previos`, when given) holds what the run's own writes
// already wrote into every year (a loan change, deletion or moved
// instalment in the reopened month): it is no later year's change, and
// takes the loan as it now stands too. Gives the loans written, as the copy
// held them before, for the year after `ano`.
LibroAntes copiaLibroAlAnoSiguiente(db::Consulta &q, const QString &mes, const QString &origen, const QString &destino,
                                    int ano, const QStringList &colPrestamo, const QStringList &colDetalle,
                                    const LibroAntes &antes, bool sinRegistro, const libro_reabierto::Libro *previos = nullptr)
{
    const libro_reabierto::Libro ahora = libro_reabierto::LeeLibroDelAno(q, origen);
    const libro_reabierto::Libro copia = libro_reabierto::LeeLibroDelAno(q, destino);
    const auto de = [](const libro_reabierto::Libro &l, const QString &k) {
        return l.contains(k) ? std::optional<libro_reabierto::Prestamo>(l.value(k)) : std::nullopt;
    };
    db::Sentencia borraPrestamo(mes, QStringLiteral("delete from %1.PRESTAMO where trim(PER_NUMRUT) = ? and PRE_NUMERO = ?")
                                         .arg(destino));
    db::Sentencia borraCuotas(mes, QStringLiteral("delete from %1.DETPREST where trim(DET_NUMRUT) = ? and DET_NUMERO = ?")
                                       .arg(destino));
    const auto insercion = [&](const QString &tabla, const QStringList &cols, const QString &rut, const QString &numero) {
        const QString lista = cols.join(QStringLiteral(", "));
        return QStringLiteral("insert into %1.%2 (%3) select %3 from %4.%2 where trim(%5) = ? and %6 = ? order by rowid")
            .arg(destino, tabla, lista, origen, rut, numero);
    };
    std::optional<db::Sentencia> copiaPrestamo, copiaCuotas;
    if (!colPrestamo.isEmpty())
        copiaPrestamo.emplace(mes, insercion(QStringLiteral("PRESTAMO"), colPrestamo, QStringLiteral("PER_NUMRUT"),
                                             QStringLiteral("PRE_NUMERO")));
    if (!colDetalle.isEmpty())
        copiaCuotas.emplace(mes, insercion(QStringLiteral("DETPREST"), colDetalle, QStringLiteral("DET_NUMRUT"),
                                           QStringLiteral("DET_NUMERO")));
    // One instalment, found as it stood before the run changed it (number,
    // month, amount and paid mark), given its month and paid mark now. Its
    // paid mark may already be the one the run gave it: a settlement deleted
    // in the reopened month gave its instalments back in every year's
    // ledger in its own step, and the copy must still learn where the run
    // moved them. One a pay or settlement had taken is also found by whose
    // mark it bears instead of its number: a change of the loan in the
    // later year numbers its instalments anew, the taken ones too.
    db::Consulta cambiaCuota(mes, QStringLiteral("update %1.DETPREST set DET_FECHA = :fa, DET_PAGADO = :pa, DET_TOMA = :ta "
                                                 "where rowid = "
                                                 "(select rowid from %1.DETPREST where trim(DET_NUMRUT) = :rut and "
                                                 "DET_NUMERO = :n and (trim(DET_CUOTA) = :c or (:tb <> '' and "
                                                 "trim(coalesce(DET_TOMA, '')) = :tb2)) and trim(DET_FECHA) = :f and "
                                                 "DET_MONTO = :m and (coalesce(trim(DET_PAGADO), '') = 'SI') in (:p, :pn) "
                                                 "order by trim(DET_CUOTA) = :c2 desc, rowid limit 1)")
                                      .arg(destino));
    // Without a record (a month reopened before it was kept) the copy of an
    // earlier year's loan follows its source, keeping the instalments the
    // year's own closed months or settlements paid.
    db::Sentencia pagaMes(mes, QStringLiteral("update %1.DETPREST set DET_PAGADO = 'SI', DET_TOMA = ? where trim(DET_NUMRUT) = ? and "
                                              "DET_NUMERO = ? and trim(DET_FECHA) = ? and coalesce(trim(DET_PAGADO), '') <> 'SI'")
                                   .arg(destino));
    LibroAntes escritos;
    bool cambiado = false;
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        const std::optional<libro_reabierto::Prestamo> &previo = it.value();
        const std::optional<libro_reabierto::Prestamo> actual = de(ahora, it.key());
        if (libro_reabierto::Iguales(previo, actual))
            continue;
        const std::optional<libro_reabierto::Prestamo> enCopia = de(copia, it.key());
        const libro_reabierto::Prestamo &cual = actual ? *actual : *previo;
        if (libro_reabierto::Iguales(enCopia, previo) || (previos && libro_reabierto::Iguales(enCopia, de(*previos, it.key())))) {
            escritos.insert(it.key(), enCopia);
            borraPrestamo.enlaza(0, cual.rut);
            borraPrestamo.enlaza(1, cual.numero);
            borraPrestamo.ejecuta();
            borraCuotas.enlaza(0, cual.rut);
            borraCuotas.enlaza(1, cual.numero);
            borraCuotas.ejecuta();
            if (actual) {
                for (auto *s : {copiaPrestamo ? &*copiaPrestamo : nullptr, copiaCuotas ? &*copiaCuotas : nullptr}) {
                    if (!s)
                        continue;
                    s->enlaza(0, cual.rut);
                    s->enlaza(1, cual.numero);
                    s->ejecuta();
                }
            }
            if (sinRegistro && enCopia && actual) {
                for (const auto &c : enCopia->cuotas) {
                    const QString fecha = c.value(QStringLiteral("DET_FECHA"));
                    if (c.value(QStringLiteral("DET_PAGADO")) != QLatin1String("SI") || anoDePeriodo(fecha) < ano)
                        continue;
                    // Whoever took it there keeps it.
                    const QString toma = c.value(QStringLiteral("DET_TOMA"));
                    pagaMes.enlaza(0, toma.isEmpty() ? TomaDelMes(fecha) : toma);
                    pagaMes.enlaza(1, cual.rut);
                    pagaMes.enlaza(2, cual.numero);
                    pagaMes.enlaza(3, fecha);
                    pagaMes.ejecuta();
                }
            }
            cambiado = true;
        } else if (previo && actual && enCopia) {
            // The later year's own loan now: only what the run did to the
            // instalments themselves (paid, owed again, moved on) reaches
            // it, each found as the run found it; and the year after learns
            // it from this one.
            bool tocado = false;
            for (const libro_reabierto::CuotaCambiada &c : libro_reabierto::CuotasCambiadasDesde(*previo, *actual)) {
                cambiaCuota.param(QStringLiteral("fa"), c.fechaAhora)
                    .param(QStringLiteral("pa"), c.pagadaAhora ? QStringLiteral("SI") : QStringLiteral("NO"))
                    .param(QStringLiteral("ta"), c.tomaAhora.isEmpty() ? QVariant() : QVariant(c.tomaAhora))
                    .param(QStringLiteral("rut"), cual.rut)
                    .param(QStringLiteral("n"), cual.numero)
                    .param(QStringLiteral("c"), c.cuota)
                    .param(QStringLiteral("c2"), c.cuota)
                    .param(QStringLiteral("tb"), c.pagadaAntes ? c.tomaAntes.trimmed() : QString())
                    .param(QStringLiteral("tb2"), c.pagadaAntes ? c.tomaAntes.trimmed() : QString())
                    .param(QStringLiteral("f"), c.fechaAntes)
                    .param(QStringLiteral("m"), c.monto.toDouble())
                    .param(QStringLiteral("p"), c.pagadaAntes ? 1 : 0)
                    .param(QStringLiteral("pn"), c.pagadaAhora ? 1 : 0);
                cambiaCuota.ejecuta();
                tocado = tocado || cambiaCuota.filasAfectadas() > 0;
            }
            if (tocado) {
                escritos.insert(it.key(), enCopia);
                cambiado = true;
            }
        }
    }
    if (cambiado)
        CuentaCuotasPagadas(q, mes, destino);
    return escritos;
}

// What the run did to the year's ledger (under `anio`): each loan of the
// ledger recorded at the reopening (in the month, `main`) or of the ledger
// now, as recorded. Without a record, the first later year's copy (under
// `copia`, year `ano`) stands for it: its copies of loans the year still has
// or of earlier years' loans.
LibroAntes antesDelMes(db::Consulta &q, const QString &copia, int ano, bool &sinRegistro)
{
    LibroAntes r;
    const libro_reabierto::Libro ahora = libro_reabierto::LeeLibroDelAno(q, QStringLiteral("anio"));
    const std::optional<libro_reabierto::Libro> registro = libro_reabierto::LeeRegistro(q, QStringLiteral("main"));
    sinRegistro = !registro;
    if (registro) {
        for (auto it = registro->cbegin(); it != registro->cend(); ++it)
            r.insert(it.key(), it.value());
    } else {
        const libro_reabierto::Libro deCopia = libro_reabierto::LeeLibroDelAno(q, copia);
        for (auto it = deCopia.cbegin(); it != deCopia.cend(); ++it) {
            const int desde = anoDePeriodo(it->fila.value(QStringLiteral("PRE_DESDE")));
            if (ahora.contains(it.key()) || (desde > 0 && desde < ano))
                r.insert(it.key(), it.value());
        }
    }
    for (auto it = ahora.cbegin(); it != ahora.cend(); ++it)
        if (!r.contains(it.key()))
            r.insert(it.key(), std::nullopt);
    return r;
}

// Whom closed month `m` of company `codigo` pays as it stands: read off its
// own record (its `personal`, which a retirement typed in a reopened month
// before it reaches) and its annual rows (`RESANUAL` under `alias` of `q`'s
// connection), which a closing writes for each worker it paid and a
// retirement takes away. Each worker it pays, with his hire date there, and
// those retired before it.
struct EmpleoDelMes {
    QHash<QString, QDate> pagados;   // by the RUT trimmed
    QSet<QString> retirados;
};

EmpleoDelMes empleoDelMes(db::Consulta &q, const QString &alias, const QString &codigo, const RPeriodo &m)
{
    EmpleoDelMes r;
    const QString carpeta = carpetaMesDe(codigo, m.AnoNum, m.MesNum);
    if (!db::existeTabla(carpeta, QStringLiteral("personal")))
        return r;
    QSet<QString> conRegistro;
    if (db::existeTablaEn(q, alias, QStringLiteral("RESANUAL"))) {
        q.sql(QStringLiteral("select PER_NUMRUT from %1.RESANUAL where RES_NUMMES = :m and (RES_VIGE = 'V' or "
                             "trim(coalesce(MES_COMPLETO, '')) in ('C', 'P'))").arg(alias));
        q.param(QStringLiteral("m"), m.Mes);
        for (q.abre(); !q.eof(); q.siguiente())
            conRegistro.insert(q.texto(QStringLiteral("PER_NUMRUT")).trimmed());
        q.cierra();
    }
    const QDate fin = nomina::FechaTerminoPeriodo(30, m);
    db::Consulta p(carpeta, QStringLiteral("select PER_NUMRUT, PER_FECING, PER_FECRET from personal"));
    for (p.abre(); !p.eof(); p.siguiente()) {
        nomina::Empleado e;
        e.PER_FECING = p.fecha(QStringLiteral("PER_FECING"));
        e.PER_FECRET = p.fecha(QStringLiteral("PER_FECRET"));
        const QString rut = p.texto(QStringLiteral("PER_NUMRUT")).trimmed();
        if (e.PER_FECRET.isValid() && e.PER_FECRET < QDate(m.AnoNum, m.MesNum, 1))
            r.retirados.insert(rut);
        else if (conRegistro.contains(rut) && nomina::PagaEnElMes(e, fin))
            r.pagados.insert(rut, e.PER_FECING);
    }
    return r;
}

// The loan instalments of the closed months after `p` and before
// `trabajo` (under the alias of each month's year), as each month pays its
// workers now. A worker a retirement typed in the reopened month took out
// of a later month: what that month's closing set paid is owed again
// (unless a settlement took it) and stays there, for his settlement, as no
// later pay runs for him. A worker the month pays again in the loan's own
// employment (the retirement cleared, his annual row back): what was given
// back so is paid again, as its closing took it. Any other instalment still
// owed there moves to its worker's next month a pay runs.
void mueveCuotasDeMesesCerrados(db::Consulta &q, const QString &mes, const QString &codigo, const RPeriodo &p,
                                const RPeriodo &trabajo, int ano, const QString &alias, const PagoCuotasMes &pago)
{
    for (RPeriodo m = MesSiguiente(p); m.AnoNum * 12 + m.MesNum < trabajo.AnoNum * 12 + trabajo.MesNum; m = MesSiguiente(m)) {
        if (m.AnoNum != ano)
            continue;
        const EmpleoDelMes empleo = empleoDelMes(q, alias, codigo, m);
        const auto siguiente = pago.siguientePago;
        PagoCuotasMes delMes;
        delMes.siguientePago = [empleo, siguiente](const QString &rut) {
            return empleo.retirados.contains(rut.trimmed()) ? QString() : siguiente ? siguiente(rut) : QString();
        };
        delMes.devuelvePagada = [empleo](const QString &rut, int, const QString &, const QDate &) {
            return empleo.retirados.contains(rut.trimmed());
        };
        // The loan's own record of its employment, not its «Fecha»: a loan
        // dated the 1st of the month of a worker hired on the 15th is his.
        delMes.pagaPrestamo = [empleo](const QString &rut, const QDate &empleoPrestamo) {
            const auto hay = empleo.pagados.constFind(rut.trimmed());
            return hay != empleo.pagados.cend() && empleoPrestamo.isValid() && PrestamoDelEmpleo(empleoPrestamo, *hay, {});
        };
        delMes.movida = pago.movida;
        PagaCuotasDelMes(q, mes, alias, m, delMes);
    }
}

// Where the copies of the ledger of a month closed again stand between two
// of its steps: what the next later year's copy learns from the year before
// it, and where an instalment owed in a closed month moves.
struct EstadoCopias {
    RPeriodo p, trabajo;
    QHash<QString, QString> destinos;
    QString comun;
    bool sinRegistro = false;
    LibroAntes antes;
    int origen = 0;     // the year the next copy learns from
    QList<int> anios;   // the later years still to write, in order
};

QString periodoJson(const RPeriodo &p) { return QStringLiteral("%1-%2").arg(p.Ano, p.Mes); }

std::optional<RPeriodo> periodoDeJson(const QString &t)
{
    static const QRegularExpression forma(QStringLiteral("^([0-9]{4})-([0-9]{2})$"));
    const QRegularExpressionMatch m = forma.match(t);
    const int ano = m.hasMatch() ? m.captured(1).toInt() : 0, mes = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (ano < 1900 || mes < 1 || mes > 12)
        return std::nullopt;
    return RPeriodo::de(ano, mes);
}

QString aTexto(const EstadoCopias &e)
{
    QJsonObject destinos, antes;
    for (auto it = e.destinos.cbegin(); it != e.destinos.cend(); ++it)
        destinos.insert(it.key(), it.value());
    for (auto it = e.antes.cbegin(); it != e.antes.cend(); ++it)
        antes.insert(it.key(), libro_reabierto::ComoJson(it.value()));
    QJsonArray anios;
    for (const int a : e.anios)
        anios.append(a);
    const QJsonObject o{{QStringLiteral("mes"), periodoJson(e.p)}, {QStringLiteral("trabajo"), periodoJson(e.trabajo)},
                        {QStringLiteral("destinos"), destinos}, {QStringLiteral("comun"), e.comun},
                        {QStringLiteral("sinRegistro"), e.sinRegistro}, {QStringLiteral("antes"), antes},
                        {QStringLiteral("origen"), e.origen}, {QStringLiteral("anios"), anios}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The list as a run of this program wrote it: the months and years in
// order, the years after the month and up to the one the company went back
// to; anything else is no list of the program's.
std::optional<EstadoCopias> deTexto(const QString &texto)
{
    const QJsonDocument d = QJsonDocument::fromJson(texto.toUtf8());
    if (!d.isObject())
        return std::nullopt;
    const QJsonObject o = d.object();
    const std::optional<RPeriodo> p = periodoDeJson(o.value(QStringLiteral("mes")).toString());
    const std::optional<RPeriodo> trabajo = periodoDeJson(o.value(QStringLiteral("trabajo")).toString());
    if (!p || !trabajo || trabajo->AnoNum <= p->AnoNum)
        return std::nullopt;
    EstadoCopias e;
    e.p = *p;
    e.trabajo = *trabajo;
    const QJsonObject destinos = o.value(QStringLiteral("destinos")).toObject();
    for (auto it = destinos.constBegin(); it != destinos.constEnd(); ++it)
        e.destinos.insert(it.key(), it.value().toString());
    e.comun = o.value(QStringLiteral("comun")).toString();
    e.sinRegistro = o.value(QStringLiteral("sinRegistro")).toBool();
    const QJsonObject antes = o.value(QStringLiteral("antes")).toObject();
    for (auto it = antes.constBegin(); it != antes.constEnd(); ++it)
        e.antes.insert(it.key(), libro_reabierto::DeJson(it.value()));
    e.origen = o.value(QStringLiteral("origen")).toInt();
    int anterior = e.origen;
    for (const QJsonValue &a : o.value(QStringLiteral("anios")).toArray()) {
        const int ano = a.toInt();
        if (ano <= anterior || ano > e.trabajo.AnoNum)
            return std::nullopt;
        e.anios << ano;
        anterior = ano;
    }
    if (e.origen < e.p.AnoNum || e.anios.isEmpty())
        return std::nullopt;
    return e;
}

struct CuotaMovida {
    QString rut;
    int numero = 0;
    QString cuota;
    qlonglong monto = 0;
    QString de, a;
};

// An owed instalment that a closed month of a later year moved on in this
// run, moved the same in the copy of an earlier year it wrote (under
// `alias` of `q`'s connection, on folder `carpeta`: the reopened month's
// year or one between), where it stands as that year held it (found as the
// copies find an instalment: number, month, amount, still open): the run's
// own move, which that copy would otherwise read as the later year's
// change of the loan. The loan's next instalment follows.
void reflejaMovidas(db::Consulta &q, const QString &carpeta, const QString &alias, const QList<CuotaMovida> &movidas)
{
    if (movidas.isEmpty())
        return;
    // The copy's open instalments and loans read once, written by rowid: the
    // tables have no index, and a run may move many.
    const auto clave = [](const QString &rut, int numero) { return rut.trimmed() + QChar(1) + QString::number(numero); };
    struct Abierta { qlonglong id; QString cuota, fecha; qlonglong monto; };
    QHash<QString, QList<Abierta>> abiertas;
    q.sql(QStringLiteral("select rowid as id, DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA, DET_MONTO from %1.DETPREST "
                         "where coalesce(trim(DET_PAGADO), '') <> 'SI'").arg(alias));
    for (q.abre(); !q.eof(); q.siguiente())
        abiertas[clave(q.texto(QStringLiteral("DET_NUMRUT")), int(q.entero(QStringLiteral("DET_NUMERO"))))].append(
            {q.campo(QStringLiteral("id")).toLongLong(), q.texto(QStringLiteral("DET_CUOTA")).trimmed(),
             q.texto(QStringLiteral("DET_FECHA")).trimmed(), q.entero(QStringLiteral("DET_MONTO"))});
    q.cierra();
    QSet<QString> tocados;
    db::Sentencia movida(carpeta, QStringLiteral("update %1.DETPREST set DET_FECHA = ? where rowid = ?").arg(alias));
    for (const CuotaMovida &m : movidas) {
        const auto hay = abiertas.find(clave(m.rut, m.numero));
        if (hay == abiertas.end())
            continue;
        for (Abierta &c : *hay)
            if (c.cuota == m.cuota.trimmed() && c.fecha == m.de.trimmed() && c.monto == m.monto) {
                movida.enlaza(0, m.a);
                movida.enlaza(1, c.id);
                movida.ejecuta();
                c.fecha = m.a;
                tocados.insert(hay.key());
                break;
            }
    }
    if (tocados.isEmpty())
        return;
    const auto orden = [](const QString &f) { return f.mid(3, 4) + f.left(2); };
    QList<std::pair<qlonglong, QString>> proximas;
    q.sql(QStringLiteral("select rowid as id, PER_NUMRUT, PRE_NUMERO from %1.PRESTAMO").arg(alias));
    for (q.abre(); !q.eof(); q.siguiente()) {
        const QString k = clave(q.texto(QStringLiteral("PER_NUMRUT")), int(q.entero(QStringLiteral("PRE_NUMERO"))));
        if (!tocados.contains(k))
            continue;
        QString proxima;
        for (const Abierta &c : std::as_const(abiertas[k]))
            if (proxima.isEmpty() || orden(c.fecha) < orden(proxima))
                proxima = c.fecha;
        proximas.append({q.campo(QStringLiteral("id")).toLongLong(), proxima});
    }
    q.cierra();
    db::Sentencia apagar(carpeta, QStringLiteral("update %1.PRESTAMO set PRE_APAGAR = ? where rowid = ?").arg(alias));
    for (const auto &[id, proxima] : proximas) {
        apagar.enlaza(0, proxima);
        apagar.enlaza(1, id);
        apagar.ejecuta();
    }
}

// The copies of the later years `anios` (attached to `q`'s connection, on
// folder `carpeta`, under their aliases), in order, each learning from the
// year before it (the first from `origen`, under `aliasOrigen`) what the
// run did to its ledger; then, in each, the instalments owed in its closed
// months move on. `e` is left as the next year after them will need it.
void copiaEnAnios(db::Consulta &q, const QString &carpeta, const QString &codigo, EstadoCopias &e, const QString &aliasOrigen,
                  const TransaccionMesAbierto::Adjuntas &anios,
                  const libro_reabierto::Libro *previos = nullptr)
{
    PagoCuotasMes pago;
    pago.siguientePago = siguientePagoDe(e.destinos, e.comun);
    QList<CuotaMovida> movidas;
    pago.movida = [&movidas](const QString &rut, int numero, const QString &cuota, qlonglong monto, const QString &de,
                             const QString &a) { movidas.append({rut, numero, cuota, monto, de, a}); };
    QString origen = aliasOrigen;
    QStringList anteriores{aliasOrigen};
    for (const auto &a : anios) {
        const int ano = a.first.mid(4).toInt();
        e.antes = copiaLibroAlAnoSiguiente(q, carpeta, origen, a.first, ano,
                                           columnasComunesEn(q, origen, a.first, QStringLiteral("PRESTAMO")),
                                           columnasComunesEn(q, origen, a.first, QStringLiteral("DETPREST")), e.antes, e.sinRegistro,
                                           origen == aliasOrigen ? previos : nullptr);
        movidas.clear();
        // What this year's own closed months do to a loan the copy did not
        // write (an instalment owed again, as a retirement typed in the
        // reopened month took him out of them, or moved on) is the run's
        // too: the year after, whose copy a December closing made from this
        // one, learns it as well. The working month's year has no year
        // after it to learn anything: its ledger is not read twice.
        const bool otroAnoDespues = ano < e.trabajo.AnoNum;
        const libro_reabierto::Libro antesDeSusMeses =
            otroAnoDespues ? libro_reabierto::LeeLibroDelAno(q, a.first) : libro_reabierto::Libro();
        mueveCuotasDeMesesCerrados(q, carpeta, codigo, e.p, e.trabajo, ano, a.first, pago);
        const libro_reabierto::Libro trasSusMeses =
            otroAnoDespues ? libro_reabierto::LeeLibroDelAno(q, a.first) : libro_reabierto::Libro();
        for (auto it = antesDeSusMeses.cbegin(); it != antesDeSusMeses.cend(); ++it)
            if (!e.antes.contains(it.key())
                && !libro_reabierto::Iguales(it.value(), trasSusMeses.contains(it.key())
                                                              ? std::optional<libro_reabierto::Prestamo>(trasSusMeses.value(it.key()))
                                                              : std::nullopt))
                e.antes.insert(it.key(), it.value());
        for (const QString &anterior : std::as_const(anteriores))
            reflejaMovidas(q, carpeta, anterior, movidas);
        anteriores << a.first;
        origen = a.first;
        e.origen = ano;
    }
}

QList<db::Columna> columnasCopiasPendientes()
{
    return {{QStringLiteral("ANO"), QStringLiteral("Numeric(4,0)")},
            {QStringLiteral("MES"), QStringLiteral("Char(2)")},
            {QStringLiteral("DATOS"), QStringLiteral("Blob")}};
}

// The list's table in the company's database (attached to `q` as
// `esquema`), made in the commit that writes its first list: a run stopped
// before that commit leaves the database as it was, with no empty table.
void creaTablaCopias(db::Consulta &q, const QString &esquema, const QString &tabla)
{
    if (db::existeTablaEn(q, esquema, tabla))
        return;
    QStringList columnas;
    for (const db::Columna &c : columnasCopiasPendientes())
        columnas << c.nombre + QLatin1Char(' ') + c.tipo;
    q.sql(QStringLiteral("create table %1.%2 (%3)").arg(esquema, tabla, columnas.join(QStringLiteral(", "))));
    q.ejecuta();
}

// Where a list of the company folder `carpetaEmpresa` that no closing of it
// could have written (`falla` says why) is kept.
const QString kTablaCopiasApartadas = QStringLiteral("CIERRE_COPIAS_APARTADAS");

// The list `datos` read and checked against the company folder
// `carpetaEmpresa`: one a closing again of that company wrote names its
// years in order, each a year of the company's tree with its database.
// `falla` says why any other is none.
std::optional<EstadoCopias> copiasDeLista(const QString &carpetaEmpresa, const QString &datos, QString &falla)
{
    std::optional<EstadoCopias> e = deTexto(datos);
    if (!e) {
        falla = QStringLiteral("no es una lista de pasos que este programa escriba (está dañada o la escribió una versión más "
                               "nueva)");
        return std::nullopt;
    }
    QList<int> anos{e->origen};
    anos += e->anios;
    for (const int a : std::as_const(anos))
        if (!QFileInfo::exists(db::archivoBase(QDir(carpetaEmpresa).filePath(QStringLiteral("Periodo%1").arg(a))))) {
            falla = QStringLiteral("nombra el año %1, que la empresa no tiene").arg(a);
            return std::nullopt;
        }
    falla.clear();
    return e;
}

// 5. The employees of month `p` (main.personal) carried into a month after
// it (`destino`.personal, attached to `q`'s connection on folder `mes`),
// every column both have (`columnas`): those not retired in it or before. A
// worker the month there holds takes the carried values, one it lacks is
// added, and an empty health rate is 7. With `solo` (RUTs trimmed), those
// workers alone, and only where the month there does not hold them: a
// record a month already has is its own. `avisa`: the gauge, by name.
void traspasaPersonal(db::Consulta &q, const QString &mes, const RPeriodo &p, const QString &destino,
                      const QStringList &columnas, const QSet<QString> *solo,
                      const std::function<void(const QString &, int, int)> &avisa)
{
    const auto sentencia = [&](const QString &sql) { return std::make_unique<db::Sentencia>(mes, sql); };
    struct Fila { qlonglong id; QString rut; QString nombre; };
    std::vector<Fila> filas;
    q.sql(QStringLiteral("select rowid as id, PER_NUMRUT, PER_NOMBRE, PER_APEPAT, PER_APEMAT, PER_FECRET "
                         "from main.personal order by PER_APEPAT collate ESPANOL, PER_APEMAT collate ESPANOL, "
                         "PER_NOMBRE collate ESPANOL"));
    q.abre();
    while (!q.eof()) {
        if (seTraspasa(q.campo(QStringLiteral("PER_FECRET")), p)
            && (!solo || solo->contains(q.texto(QStringLiteral("PER_NUMRUT")).trimmed())))
            filas.push_back({filaDe(q), q.texto(QStringLiteral("PER_NUMRUT")),
                             // The name is only shown, so it is made only when there is a gauge.
                             avisa ? q.texto(QStringLiteral("PER_NOMBRE")).trimmed() + QLatin1Char(' ')
                                         + q.texto(QStringLiteral("PER_APEPAT")).trimmed() + QLatin1Char(' ')
                                         + q.texto(QStringLiteral("PER_APEMAT")).trimmed()
                                   : QString()});
        q.siguiente();
    }
    q.cierra();
    const QString lista = columnas.join(QStringLiteral(", "));
    Filas siguiente = filasPorClave(q, QStringLiteral("select rowid as id, PER_NUMRUT from %1.personal").arg(destino),
                                    QStringLiteral("PER_NUMRUT"));
    const bool cotizaSalud = columnas.contains(QStringLiteral("PER_COTIZASALUD"), Qt::CaseInsensitive);
    const auto cambia = sentencia(QStringLiteral("update %2.personal set (%1) = (select %1 from main.personal "
                                                 "where rowid = ?) where rowid = ?").arg(lista, destino));
    const auto agrega = sentencia(QStringLiteral("insert into %2.personal (%1) select %1 from main.personal "
                                                 "where rowid = ?").arg(lista, destino));
    const auto salud = cotizaSalud ? sentencia(QStringLiteral("update %1.personal set PER_COTIZASALUD = 7 "
                                                              "where rowid = ? and (PER_COTIZASALUD is null "
                                                              "or trim(PER_COTIZASALUD) = '')").arg(destino))
                                   : nullptr;
    const int cuantos = static_cast<int>(filas.size());
    int k = 0;
    for (const Fila &f : filas) {
        ++k;
        if (avisa)
            avisa(QStringLiteral("Procesando ") + f.nombre, k, cuantos);
        QList<qlonglong> &destinoFilas = siguiente[f.rut];
        if (solo && !destinoFilas.isEmpty())
            continue;
        for (const qlonglong id : std::as_const(destinoFilas)) {
            cambia->enlaza(0, f.id);
            cambia->enlaza(1, id);
            cambia->ejecuta();
        }
        if (destinoFilas.isEmpty()) {
            agrega->enlaza(0, f.id);
            agrega->ejecuta();
            destinoFilas.append(agrega->ultimoId());
        }
        if (salud) {
            for (const qlonglong id : std::as_const(destinoFilas)) {
                salud->enlaza(0, id);
                salud->ejecuta();
            }
        }
    }
}

// 10. The fixed and teachers'-law movements of the month (main.movimien, of
// the codes its types mark so) into a month after it (`destino`.movimien),
// dated `fecha`. Each carried row keeps its identity (MOV_ORIGEN): a row
// with one pairs with the row of that identity there, rows without one in
// order, and the rest are added (two rows of 100,000 and 25,000 carry
// 125,000, never one of them); a removal of the row takes its copies and no
// other row of the code. With `solo` (RUTs trimmed), those workers' rows
// alone. The amounts go from row to row inside SQLite, each value as stored.
void traspasaFijos(db::Consulta &q, const QString &mes, const QString &destino, const QDate &fecha, const QSet<QString> *solo,
                   const std::function<void(const QString &, int, int)> &avisa)
{
    const auto sentencia = [&](const QString &sql) { return std::make_unique<db::Sentencia>(mes, sql); };
    QStringList codigos;
    q.sql(QStringLiteral("select MOV_CODIGO from main.tiposmov where MOV_IMPO = 'L' or FIJO = 'S' order by rowid"));
    q.abre();
    while (!q.eof()) {
        codigos << q.texto("MOV_CODIGO").trimmed();
        q.siguiente();
    }
    q.cierra();
    const QString dia = fecha.toString(Qt::ISODate);
    const auto cambia = sentencia(QStringLiteral("update %1.movimien set (MOV_MONTO, MOV_PORCEN, MOV_HRSEXTRAS, "
                                                 "MOV_ORIGEN) = (select MOV_MONTO, MOV_PORCEN, MOV_HRSEXTRAS, "
                                                 "MOV_ORIGEN from main.movimien where rowid = ?), MOV_FECHA = ? "
                                                 "where rowid = ?").arg(destino));
    const auto agrega = sentencia(QStringLiteral("insert into %1.movimien (PER_NUMRUT, MOV_CODIGO, MOV_MONTO, "
                                                 "MOV_PORCEN, MOV_HRSEXTRAS, MOV_ORIGEN, MOV_FECHA) select "
                                                 "PER_NUMRUT, ?, MOV_MONTO, MOV_PORCEN, MOV_HRSEXTRAS, MOV_ORIGEN, ? "
                                                 "from main.movimien where rowid = ?").arg(destino));
    int k = 0;
    for (const QString &codigo : codigos) {
        if (avisa)
            avisa(QStringLiteral("Procesando Ley de Profesores"), ++k, static_cast<int>(codigos.size()));
        struct Mov { qlonglong id; QString rut; };
        std::vector<Mov> movs;
        q.sql(QStringLiteral("select rowid as id, PER_NUMRUT, PER_NUMRUT || '|' || coalesce(MOV_ORIGEN, '') as CLAVE "
                             "from main.movimien where trim(MOV_CODIGO) = :c order by rowid"));
        q.param("c", codigo);
        q.abre();
        while (!q.eof()) {
            if (!solo || solo->contains(q.texto(QStringLiteral("PER_NUMRUT")).trimmed()))
                movs.push_back({filaDe(q), q.campo(QStringLiteral("CLAVE")).toString()});
            q.siguiente();
        }
        q.cierra();
        if (movs.empty())
            continue;
        Filas siguiente = filasPorClave(
            q, QStringLiteral("select rowid as id, PER_NUMRUT || '|' || coalesce(MOV_ORIGEN, '') as CLAVE "
                              "from %1.movimien where trim(MOV_CODIGO) = :c order by rowid").arg(destino),
            QStringLiteral("CLAVE"), {{QStringLiteral("c"), codigo}});
        QHash<QString, qsizetype> tomadas;
        for (const Mov &m : movs) {
            QList<qlonglong> &destinoFilas = siguiente[m.rut];
            qsizetype &n = tomadas[m.rut];
            if (n < destinoFilas.size()) {
                cambia->enlaza(0, m.id);
                cambia->enlaza(1, dia);
                cambia->enlaza(2, destinoFilas.at(n));
                cambia->ejecuta();
            } else {
                agrega->enlaza(0, textoSql(codigo));
                agrega->enlaza(1, dia);
                agrega->enlaza(2, m.id);
                agrega->ejecuta();
                destinoFilas.append(agrega->ultimoId());
            }
            ++n;
        }
    }
}

// The workers month `p` (its `personal` under `esquema` of `q`'s connection)
// gives back: carried on now (not retired in it or before) and not when it
// was reopened (retired then, or not in it: a settlement deleted, a
// retirement cleared, a re-hire typed), as the month's record of its
// reopening says. A worker a later month dropped while the reopened month
// carried him is no one's to bring back; without a record (a month reopened
// before it was kept), no one is. Nor is one whose employment, as the month
// records it, a settlement dated after the month ended (the first of his
// from that hire date on; settlements of the company's database, table
// "finiqui" under `esquemaEmpresa` of `empresa`'s connection, none when
// empty): a re-hire typed in the reopened month while a later month holds a
// later employment of his, settled since. Brought back, the working month
// would pay an employment that settlement closed, and a loan typed there
// would be granted in it, owed with no pay or settlement to take it.
// RUTs trimmed.
QSet<QString> quienesVuelven(db::Consulta &q, const QString &esquema, const RPeriodo &p, db::Consulta &empresa,
                             const QString &esquemaEmpresa)
{
    QSet<QString> r;
    const std::optional<QHash<QString, QString>> registro = libro_reabierto::LeePersonalRegistrado(q, esquema);
    if (!registro || !db::existeTablaEn(q, esquema, QStringLiteral("personal")))
        return r;
    QHash<QString, QList<QDate>> finiquitos;
    if (!esquemaEmpresa.isEmpty() && db::existeTablaEn(empresa, esquemaEmpresa, QStringLiteral("finiqui"))) {
        empresa.sql(QStringLiteral("select FIN_NUMRUT, FIN_FECFIN from %1.finiqui where FIN_FECFIN >= :desde order by FIN_FECFIN")
                        .arg(esquemaEmpresa));
        empresa.param(QStringLiteral("desde"), QDate(p.AnoNum, p.MesNum, 1).addMonths(1));
        for (empresa.abre(); !empresa.eof(); empresa.siguiente())
            if (const QDate f = empresa.fecha(QStringLiteral("FIN_FECFIN")); f.isValid())
                finiquitos[empresa.texto(QStringLiteral("FIN_NUMRUT")).trimmed()] << f;
        empresa.cierra();
    }
    q.sql(QStringLiteral("select PER_NUMRUT, PER_FECRET, PER_FECING from %1.personal").arg(esquema));
    for (q.abre(); !q.eof(); q.siguiente()) {
        const QString rut = q.texto(QStringLiteral("PER_NUMRUT")).trimmed();
        if (rut.isEmpty() || !seTraspasa(q.campo(QStringLiteral("PER_FECRET")), p))
            continue;
        const auto antes = registro->constFind(rut);
        if (antes != registro->cend() && seTraspasa(QVariant(*antes), p))
            continue;
        const QDate ingreso = q.fecha(QStringLiteral("PER_FECING"));
        const QList<QDate> suyos = finiquitos.value(rut);
        if (std::any_of(suyos.cbegin(), suyos.cend(), [&](const QDate &f) { return !ingreso.isValid() || f >= ingreso; }))
            continue;
        r.insert(rut);
    }
    q.cierra();
    return r;
}

// "A, B y C".
QString enumera(const QStringList &l)
{
    return l.size() <= 1 ? l.value(0) : l.mid(0, l.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + l.last();
}

// The settlements of the company (table "finiqui" under `esquema` of
// `empresa`'s connection; none when `esquema` is empty), their dates by
// RUT (trimmed).
QHash<QString, QList<QDate>> fechasDeFiniquitos(db::Consulta &empresa, const QString &esquema)
{
    QHash<QString, QList<QDate>> r;
    if (esquema.isEmpty() || !db::existeTablaEn(empresa, esquema, QStringLiteral("finiqui")))
        return r;
    empresa.sql(QStringLiteral("select FIN_NUMRUT, FIN_FECFIN from %1.finiqui").arg(esquema));
    for (empresa.abre(); !empresa.eof(); empresa.siguiente())
        if (const QDate f = empresa.fecha(QStringLiteral("FIN_FECFIN")); f.isValid())
            r[empresa.texto(QStringLiteral("FIN_NUMRUT")).trimmed()] << f;
    empresa.cierra();
    return r;
}

// A worker's record in a month: the employment it holds.
struct Empleo {
    QDate ingreso, retiro;
    QString nombre;
};

// The records of `personal` under `esquema` of `q`'s connection, by RUT (trimmed).
QHash<QString, Empleo> empleosDe(db::Consulta &q, const QString &esquema)
{
    QHash<QString, Empleo> r;
    if (!db::existeTablaEn(q, esquema, QStringLiteral("personal")))
        return r;
    q.sql(QStringLiteral("select PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE, PER_FECING, PER_FECRET from %1.personal")
              .arg(esquema));
    for (q.abre(); !q.eof(); q.siguiente()) {
        const QString rut = q.texto(QStringLiteral("PER_NUMRUT")).trimmed();
        if (rut.isEmpty())
            continue;
        const QString nombre = (q.texto(QStringLiteral("PER_APEPAT")).trimmed() + QLatin1Char(' ')
                                + q.texto(QStringLiteral("PER_APEMAT")).trimmed() + QLatin1Char(' ')
                                + q.texto(QStringLiteral("PER_NOMBRE")).trimmed())
                                   .simplified();
        r.insert(rut, {q.fecha(QStringLiteral("PER_FECING")), q.fecha(QStringLiteral("PER_FECRET")),
                       nombre + QStringLiteral(" (R.U.T. ") + rut + QLatin1Char(')')});
    }
    q.cierra();
    return r;
}

// Read when a reopened month `p` closes again, after its pay took its
// instalments: an employment the month carries on (its records under "main"
// of `q`'s connection), of a worker the working month (`mesTrabajo`, its
// records `trabajo`) no longer pays (not there, or there retired before
// it), that no settlement or retirement ended, leaves what its loans owe
// from the working month on to no pay and no settlement, for good: a
// later month took him out under another hire date (retired there, its
// settlement is that employment's). The month is not closed; the clerk is told which loan, what it owes
// and the ways through. The loans are read as the working month's pays read
// them: in its year's ledger (`libro`, a schema of `l`'s connection). A
// settlement of his dated from the month's hire date on (before the working
// month) took them; a record of the employment retired in a closed month
// after `p` (`retiradosDespues`: those records by RUT, read only when a
// loan is in question) waits for its settlement, which takes them.
// A worker retired in `p` itself waits for his the same way.
void exigeCuotasConQuienLasTome(db::Consulta &q, db::Consulta &l, const QString &libro, const RPeriodo &p,
                                const QHash<QString, QList<QDate>> &finiquitos, const QHash<QString, Empleo> &trabajo,
                                const RPeriodo &mesTrabajo,
                                const std::function<QMultiHash<QString, Empleo>()> &retiradosDespues)
{
    if (!db::existeTablaEn(l, libro, QStringLiteral("PRESTAMO")) || !db::existeTablaEn(l, libro, QStringLiteral("DETPREST")))
        return;
    const QDate inicioTrabajo(mesTrabajo.AnoNum, mesTrabajo.MesNum, 1);
    const int desde = mesTrabajo.AnoNum * 12 + mesTrabajo.MesNum - 1;
    const QHash<QString, Empleo> delMes = empleosDe(q, QStringLiteral("main"));
    struct Prestamo {
        QString rut;
        int numero = 0;
        QDate ingreso;
    };
    QList<Prestamo> prestamos;
    l.sql(QStringLiteral("select PER_NUMRUT, PRE_NUMERO, PRE_INGRESO from %1.PRESTAMO order by rowid").arg(libro));
    for (l.abre(); !l.eof(); l.siguiente())
        prestamos.append({l.texto(QStringLiteral("PER_NUMRUT")).trimmed(), l.campo(QStringLiteral("PRE_NUMERO")).toInt(),
                          l.fecha(QStringLiteral("PRE_INGRESO"))});
    l.cierra();
    // The loans whose worker the working month no longer pays and no
    // settlement ended; the rest is read, once, only for them.
    std::vector<std::pair<const Prestamo *, QHash<QString, Empleo>::const_iterator>> sinPago;
    for (const Prestamo &pr : prestamos) {
        const auto e = delMes.constFind(pr.rut);
        if (e == delMes.cend() || e->retiro.isValid())
            continue;
        // The working month's pays deduct every instalment of his in their
        // month, whatever employment it records (his settlement there takes
        // only its own: GuardaFiniquito looks at the rest), unless its
        // record was retired before it.
        const auto w = trabajo.constFind(pr.rut);
        if (w != trabajo.cend() && (!w->retiro.isValid() || w->retiro >= inicioTrabajo))
            continue;
        const QList<QDate> suyos = finiquitos.value(pr.rut);
        if (std::any_of(suyos.cbegin(), suyos.cend(), [&](const QDate &f) {
                return (!e->ingreso.isValid() || f >= e->ingreso) && f < inicioTrabajo;
            }))
            continue;
        sinPago.emplace_back(&pr, e);
    }
    if (sinPago.empty())
        return;
    const QMultiHash<QString, Empleo> retirados = retiradosDespues();
    struct Debe {
        QStringList cuotas;
        long long monto = 0;
    };
    QHash<QString, Debe> deben;
    const auto clave = [](const QString &rut, int numero) { return rut + QLatin1Char('#') + QString::number(numero); };
    for (const auto &[pr, e] : sinPago)
        deben.insert(clave(pr->rut, pr->numero), {});
    l.sql(QStringLiteral("select DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA, DET_MONTO from %1.DETPREST "
                         "where coalesce(trim(DET_PAGADO), '') <> 'SI' order by rowid")
              .arg(libro));
    for (l.abre(); !l.eof(); l.siguiente()) {
        const auto d = deben.find(clave(l.texto(QStringLiteral("DET_NUMRUT")).trimmed(), l.campo(QStringLiteral("DET_NUMERO")).toInt()));
        const QString periodo = l.texto(QStringLiteral("DET_FECHA")).trimmed();
        if (d == deben.end() || OrdenPeriodoPrestamo(periodo) < desde)
            continue;
        d->cuotas << QStringLiteral("%1 (%2)").arg(l.texto(QStringLiteral("DET_CUOTA")).trimmed(), periodo);
        d->monto += l.campo(QStringLiteral("DET_MONTO")).toLongLong();
    }
    l.cierra();
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QString actual = MesDeAno(mesTrabajo.AnoNum, mesTrabajo.MesNum);
    QStringList lineas;
    for (const auto &[pr, e] : sinPago) {
        const Debe debe = deben.value(clave(pr->rut, pr->numero));
        if (debe.cuotas.isEmpty())
            continue;
        // A record of that employment retired in a closed month in between
        // waits for its settlement, which takes them.
        const QList<Empleo> suyos = retirados.values(pr->rut);
        if (std::any_of(suyos.cbegin(), suyos.cend(),
                        [&](const Empleo &r) { return PrestamoDelEmpleo(pr->ingreso, r.ingreso, r.retiro); }))
            continue;
        const auto w = trabajo.constFind(pr->rut);
        const QString alli = w == trabajo.cend()
                                 ? QStringLiteral("no está en Personal de %1, el mes actual").arg(actual)
                                 : QStringLiteral("en Personal de %1, el mes actual, está retirado desde el %2")
                                       .arg(actual, w->retiro.toString(formato));
        lineas << QStringLiteral("%1 sigue contratado al cerrar %2 (ingreso el %3) y %4: el préstamo %5 aún debe $ %6 en %7 "
                                 "%8, que ningún pago ni finiquito descontará.")
                      .arg(e->nombre, MesDeAno(p.AnoNum, p.MesNum), e->ingreso.toString(formato), alli)
                      .arg(pr->numero)
                      .arg(liquidaciones::MilesEnteros(double(debe.monto), false),
                           debe.cuotas.size() == 1 ? QStringLiteral("la cuota") : QStringLiteral("las cuotas"),
                           enumera(debe.cuotas));
    }
    if (lineas.isEmpty())
        return;
    // At most twenty named, as the other refusals that list workers.
    if (const qsizetype mas = lineas.size() - 20; mas > 0) {
        lineas = lineas.mid(0, 20);
        lineas << (mas == 1 ? QStringLiteral("Y 1 préstamo más en el mismo caso.")
                            : QStringLiteral("Y %1 préstamos más en el mismo caso.").arg(mas));
    }
    throw ErrorCierre(lineas.join(QLatin1Char('\r'))
                      + QStringLiteral("\rEn este mes, registre su retiro y grabe en Finiquitos el finiquito que termina ese "
                                       "empleo, que toma las cuotas que queden; o modifique el préstamo para que sus cuotas "
                                       "caigan hasta %1/%2.\rEl mes no fue cerrado.")
                            .arg(p.MesNum, 2, 10, QLatin1Char('0'))
                            .arg(p.AnoNum));
}

// The workers month `p` gives back (quienesVuelven) into the working month
// (`rehechas.trabajo`, attached as "trab"), as its closing carries a worker:
// his record and his fixed movements; one the working month already holds
// (typed there again) keeps the record it has, and gets nothing, unless
// that record is of an earlier employment, retired before the hire date
// the month gives him back with (a re-hire typed in the reopened month
// after a settlement there reached the later months): it pays him nothing,
// and the re-hire's record takes its place. What the clerk is told: who
// went there, the closed months in between (they did not pay him, and stay
// as their closings left them), who was there already.
QString traeQuienesVuelven(db::Consulta &q, const QString &mes, const RPeriodo &p, const AdjuntasRehechas &rehechas)
{
    const QSet<QString> vuelven =
        quienesVuelven(q, QStringLiteral("main"), p, q, rehechas.conEmpresa ? QStringLiteral("emp") : QString());
    if (vuelven.isEmpty())
        return {};
    QHash<QString, QDate> yaEstan;   // their retirement date there
    q.sql(QStringLiteral("select PER_NUMRUT, PER_FECRET from trab.personal"));
    for (q.abre(); !q.eof(); q.siguiente())
        yaEstan.insert(q.texto(QStringLiteral("PER_NUMRUT")).trimmed(), q.fecha(QStringLiteral("PER_FECRET")));
    q.cierra();
    QSet<QString> traer, reemplazados;
    q.sql(QStringLiteral("select PER_NUMRUT, PER_FECING from main.personal"));
    for (q.abre(); !q.eof(); q.siguiente()) {
        const QString rut = q.texto(QStringLiteral("PER_NUMRUT")).trimmed();
        if (!vuelven.contains(rut))
            continue;
        const auto alli = yaEstan.constFind(rut);
        const QDate ingreso = q.fecha(QStringLiteral("PER_FECING"));
        if (alli == yaEstan.cend())
            traer.insert(rut);
        else if (alli->isValid() && ingreso.isValid() && *alli < ingreso)
            reemplazados.insert(rut);
    }
    q.cierra();
    for (const QString &rut : std::as_const(reemplazados)) {
        q.sql(QStringLiteral("delete from trab.personal where trim(PER_NUMRUT) = :rut"));
        q.param(QStringLiteral("rut"), rut).ejecuta();
    }
    traer += reemplazados;
    if (!traer.isEmpty()) {
        traspasaPersonal(q, mes, p, QStringLiteral("trab"), rehechas.colPersonal, &traer, {});
        if (db::existeTablaEn(q, QStringLiteral("main"), QStringLiteral("tiposmov"))
            && db::existeTablaEn(q, QStringLiteral("main"), QStringLiteral("movimien"))
            && db::existeTablaEn(q, QStringLiteral("trab"), QStringLiteral("movimien")))
            traspasaFijos(q, mes, QStringLiteral("trab"), QDate(rehechas.trabajo.AnoNum, rehechas.trabajo.MesNum, 28), &traer, {});
    }
    // Named in the list's order, each once.
    QStringList traidos, estaban, antiguos;
    q.sql(QStringLiteral("select PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE from main.personal order by PER_APEPAT "
                         "collate ESPANOL, PER_APEMAT collate ESPANOL, PER_NOMBRE collate ESPANOL"));
    for (q.abre(); !q.eof(); q.siguiente()) {
        const QString rut = q.texto(QStringLiteral("PER_NUMRUT")).trimmed();
        if (!vuelven.contains(rut))
            continue;
        const QString nombre = (q.texto(QStringLiteral("PER_APEPAT")).trimmed() + QLatin1Char(' ')
                                + q.texto(QStringLiteral("PER_APEMAT")).trimmed() + QLatin1Char(' ')
                                + q.texto(QStringLiteral("PER_NOMBRE")).trimmed())
                                   .simplified()
                             + QStringLiteral(" (R.U.T. ") + rut + QLatin1Char(')');
        QStringList &lista = traer.contains(rut) ? traidos : estaban;
        if (!lista.contains(nombre))
            lista << nombre;
        if (reemplazados.contains(rut))
            antiguos << QStringLiteral(" El registro de %1 que %2 tenía, de su empleo anterior, retirado el %3, quedó "
                                       "reemplazado por el de %4.")
                            .arg(nombre, MesDeAno(rehechas.trabajo.AnoNum, rehechas.trabajo.MesNum),
                                 yaEstan.value(rut).toString(QStringLiteral("dd/MM/yyyy")), MesDeAno(p.AnoNum, p.MesNum));
    }
    q.cierra();
    const QString elMes = QStringLiteral("el mes de ") + MesDeAno(p.AnoNum, p.MesNum);
    const QString actual = MesDeAno(rehechas.trabajo.AnoNum, rehechas.trabajo.MesNum);
    QStringList textos;
    if (!traidos.isEmpty()) {
        const bool uno = traidos.size() == 1;
        QString t = QStringLiteral("Al cerrar otra vez %1, que volvió a tener como %2 a %3, %4 a Personal de %5, el mes "
                                   "actual, con su registro y sus movimientos fijos de ese mes.")
                        .arg(elMes, uno ? QStringLiteral("trabajador") : QStringLiteral("trabajadores"), enumera(traidos),
                             uno ? QStringLiteral("pasó") : QStringLiteral("pasaron"), actual);
        QStringList cerrados;
        const int hasta = rehechas.trabajo.AnoNum * 12 + rehechas.trabajo.MesNum;
        for (RPeriodo m = MesSiguiente(p); m.AnoNum * 12 + m.MesNum < hasta; m = MesSiguiente(m))
            cerrados << MesDeAno(m.AnoNum, m.MesNum);
        const QString le = uno ? QStringLiteral("le") : QStringLiteral("les");
        if (cerrados.size() == 1)
            t += QStringLiteral(" El mes de %1, cerrado, no %2 pagó y queda como su cierre lo dejó, sin esa liquidación, ni "
                                "en el libro ni en Previred: lo que corresponda pagar%2 por ese mes se paga en el mes actual.")
                     .arg(cerrados.first(), le);
        else if (!cerrados.isEmpty())
            t += QStringLiteral(" Los meses de %1, cerrados, no %2 pagaron y quedan como sus cierres los dejaron, sin esas "
                                "liquidaciones, ni en el libro ni en Previred: lo que corresponda pagar%2 por esos meses se "
                                "paga en el mes actual.")
                     .arg(enumera(cerrados), le);
        t += antiguos.join(QString());
        textos << t;
    }
    if (!estaban.isEmpty())
        textos << QStringLiteral("%1 ya %2 en Personal de %3: queda el registro de ese mes, y no se trajo el de %4.")
                      .arg(enumera(estaban), estaban.size() == 1 ? QStringLiteral("está") : QStringLiteral("están"), actual,
                           MesDeAno(p.AnoNum, p.MesNum));
    return textos.join(QLatin1Char('\r'));
}

// What a month's first closing wrote from its pay, written again from its
// pay as it stands (the month reopened for changes and closed again): its
// annual record rows, its loan instalments and, when a December closing
// copied the ledger into the years after it (`rehechas.anios`, attached
// under their aliases), those copies; the years that did not fit are named
// in the list this commit leaves in the company's database ("emp"). `q`
// holds the transaction on the month folder with its year attached as
// "anio".
QString rehaceCierre(db::Consulta &q, const QString &codigo, const RPeriodo &p, const AdjuntasRehechas &rehechas)
{
    const QString mes = carpetaMesDe(codigo, p.AnoNum, p.MesNum);
    // Whom the month gives back reaches the working month first: a pay
    // that cannot be computed below writes nothing of it either.
    const QString aviso = rehechas.conTrabajo ? traeQuienesVuelven(q, mes, p, rehechas) : QString();
    // A month whose parameter row is gone has no pay to compute the annual
    // rows from (nothing is computed from zeros): they stay as its first
    // closing wrote them, and its loans follow whom the month pays.
    // Every read of this run goes through `q`, whose transaction holds the
    // month and its year: another connection would wait on this run's own
    // lock once its writes no longer fit in memory (the annual rows of a
    // large company after its certificates), and give up as if another
    // workstation held the data.
    bool parametros = db::existeTablaEn(q, QStringLiteral("main"), QStringLiteral("fijos"));
    if (parametros) {
        q.sql(QStringLiteral("select count(*) as n from main.fijos"));
        q.abre();
        parametros = q.entero(QStringLiteral("n")) > 0;
        q.cierra();
    }
    // The year's ledger is read up to five times below (before and after
    // this run's writes, as recorded at the reopening, each later year's
    // copy), nearly alike: its rows are held once.
    const libro_reabierto::FilasCompartidas compartidas;
    PagoDelMes pago = calculaMes(codigo, p, rehechas.trabajo, parametros, true);
    if (parametros)
        escribeRegistroAnual(q, mes, p, pago.montos, false, {});
    // Written: the rest of the run needs whom the month pays, not how much.
    std::vector<MontosAnuales>().swap(pago.montos);
    const QString anio = carpetaPeriodoDe(codigo, p.AnoNum);
    if (!db::existeTablaEn(q, QStringLiteral("anio"), QStringLiteral("PRESTAMO"))
        || !db::existeTablaEn(q, QStringLiteral("anio"), QStringLiteral("DETPREST")))
        return aviso;
    // The ledger as the run's own writes left it, which they wrote into
    // every later year's copy too.
    const libro_reabierto::Libro previos =
        rehechas.anios.isEmpty() ? libro_reabierto::Libro() : libro_reabierto::LeeLibroDelAno(q, QStringLiteral("anio"));
    PagaCuotasDelMes(q, mes, QStringLiteral("anio"), p, pago.cuotas);
    mueveCuotasDeMesesCerrados(q, mes, codigo, p, rehechas.trabajo, p.AnoNum, QStringLiteral("anio"), pago.cuotas);
    {
        // The company's database and the working month are read through
        // this connection where it attached them (it may have written them);
        // otherwise no part of this transaction, on their own.
        const QString empresa = carpetaEmpresaDe(codigo);
        QHash<QString, QList<QDate>> finiquitos;
        if (rehechas.alias.contains(QStringLiteral("emp"))) {
            finiquitos = fechasDeFiniquitos(q, QStringLiteral("emp"));
        } else if (QFileInfo::exists(db::archivoBase(empresa))) {
            db::Consulta e(empresa);
            finiquitos = fechasDeFiniquitos(e, QStringLiteral("main"));
        }
        const QString trabajo = carpetaMesDe(codigo, rehechas.trabajo.AnoNum, rehechas.trabajo.MesNum);
        std::optional<QHash<QString, Empleo>> enTrabajo;
        if (rehechas.conTrabajo) {
            enTrabajo = empleosDe(q, QStringLiteral("trab"));
        } else if (QFileInfo::exists(db::archivoBase(trabajo)) && db::existeTabla(trabajo, QStringLiteral("personal"))) {
            db::Consulta w(trabajo);
            enTrabajo = empleosDe(w, QStringLiteral("main"));
        }
        // Without the working month's records there is nothing to compare with.
        if (enTrabajo) {
            // Read only when a loan is in question, each closed month once:
            // those months are no part of this transaction.
            const auto retiradosDespues = [&] {
                QMultiHash<QString, Empleo> r;
                for (RPeriodo m = MesSiguiente(p);
                     m.AnoNum * 12 + m.MesNum < rehechas.trabajo.AnoNum * 12 + rehechas.trabajo.MesNum; m = MesSiguiente(m)) {
                    const QString cerrado = carpetaMesDe(codigo, m.AnoNum, m.MesNum);
                    if (!QFileInfo::exists(db::archivoBase(cerrado)) || !db::existeTabla(cerrado, QStringLiteral("personal")))
                        continue;
                    db::Consulta c(cerrado, QStringLiteral("select PER_NUMRUT, PER_FECING, PER_FECRET from personal "
                                                           "where coalesce(trim(PER_FECRET), '') <> ''"));
                    for (c.abre(); !c.eof(); c.siguiente())
                        if (const QDate retiro = c.fecha(QStringLiteral("PER_FECRET")); retiro.isValid())
                            r.insert(c.texto(QStringLiteral("PER_NUMRUT")).trimmed(),
                                     {c.fecha(QStringLiteral("PER_FECING")), retiro, {}});
                }
                return r;
            };
            // The working year's ledger: this year's, another attached
            // here, or one no part of this transaction.
            const QString anoTrabajo = carpetaPeriodoDe(codigo, rehechas.trabajo.AnoNum);
            QString libro;
            if (rehechas.trabajo.AnoNum == p.AnoNum)
                libro = QStringLiteral("anio");
            for (const auto &a : rehechas.adjuntas)
                if (libro.isEmpty() && a.first != QStringLiteral("anio") && a.second == anoTrabajo)
                    libro = a.first;
            if (!libro.isEmpty()) {
                exigeCuotasConQuienLasTome(q, q, libro, p, finiquitos, *enTrabajo, rehechas.trabajo, retiradosDespues);
            } else if (QFileInfo::exists(db::archivoBase(anoTrabajo))) {
                db::Consulta l(anoTrabajo);
                exigeCuotasConQuienLasTome(q, l, QStringLiteral("main"), p, finiquitos, *enTrabajo, rehechas.trabajo,
                                           retiradosDespues);
            }
        }
    }
    if (rehechas.anios.isEmpty())
        return aviso;
    EstadoCopias e;
    e.p = p;
    e.trabajo = rehechas.trabajo;
    e.destinos = pago.destinos;
    e.comun = pago.comun;
    e.origen = p.AnoNum;
    e.antes = antesDelMes(q, rehechas.anios.first().first, rehechas.anios.first().first.mid(4).toInt(), e.sinRegistro);
    copiaEnAnios(q, mes, codigo, e, QStringLiteral("anio"), rehechas.anios, &previos);
    if (rehechas.resto.isEmpty())
        return aviso;
    for (const auto &a : rehechas.resto)
        e.anios << a.first.mid(4).toInt();
    creaTablaCopias(q, QStringLiteral("emp"), kTablaCopiasPendientes);
    q.sql(QStringLiteral("insert into emp.%1 (ANO, MES, DATOS) values (:a, :m, :d)").arg(kTablaCopiasPendientes));
    q.param(QStringLiteral("a"), p.AnoNum).param(QStringLiteral("m"), p.Mes).param(QStringLiteral("d"), aTexto(e));
    q.ejecuta();
    return aviso;
}

} // namespace

FactoresDelAno FactoresCertificados(db::Consulta &q, const QString &fijos, const QString &anual)
{
    return factoresDelAno(q, fijos, anual);
}

RPeriodo PrimerMesAbiertoTras(const QString &codigo, const RPeriodo &p)
{
    // Empresa.cfg read once: a month reopened years back passes every month
    // closed since, and a read of the file for each took seconds. A month is
    // closed when its key holds a whole number other than 0, as
    // EmpresaCfg::cierresMes reads it.
    const ini::ContenidoIni c = ini::ArchivoIni(archivoEmpresaCfg(codigo)).lee();
    const auto cerrado = [&](const RPeriodo &m) {
        bool ok = false;
        const int v = c.valor(QStringLiteral("Cierres"), claveCierre(m.AnoNum, m.MesNum), {}).trimmed().toInt(&ok);
        return ok && v != 0;
    };
    RPeriodo m = MesSiguiente(p);
    for (int n = 0; n < 1200 && cerrado(m); ++n)
        m = MesSiguiente(m);
    return m;
}

QString RehaceMesCerradoOtraVez(const QString &codigo, const RPeriodo &p, bool anotaCierre)
{
    const QString mes = carpetaMesDe(codigo, p.AnoNum, p.MesNum);
    const QString anio = carpetaPeriodoDe(codigo, p.AnoNum);
    const bool rehace = db::existeTabla(anio, QStringLiteral("RESANUAL"));
    if (!rehace && !anotaCierre)
        return {};
    // A list an earlier run left is finished first: its years are read below.
    if (rehace)
        CompletaCopiasPendientes(codigo);
    const AdjuntasRehechas rehechas = rehace ? adjuntasRehechas(codigo, p) : AdjuntasRehechas();
    QString aviso;
    const auto escribe = [&](db::Consulta &q) {
        if (rehace)
            aviso = rehaceCierre(q, codigo, p, rehechas);
        if (anotaCierre)
            AnotaMarcaCierre(q, QStringLiteral("main"), p, false);
    };
    if (anotaCierre)
        CreaTablasMarcaMes(mes);
    try {
        if (anotaCierre) {
            // The month is still open for changes: the rows and its closing
            // mark commit together, after every save that came before, and a
            // pay that cannot be computed leaves the month as it was.
            TransaccionMesAbierto t(mes, rehechas.adjuntas);
            CerrojoEmpresa::CompruebaTenencia(codigo);
            // Closed again only as the closing closes it: not while a
            // settlement of the month keeps a final pay it no longer computes.
            exigeFiniquitosAlDia(codigo, p);
            db::Consulta q(mes);
            escribe(q);
            t.confirma();
        } else {
            // A plain transaction: the month carries its closing mark again
            // by now, which a month-open check would refuse.
            db::Transaccion t(mes, rehechas.adjuntas);
            db::Consulta q(mes);
            escribe(q);
            t.confirma();
        }
    } catch (...) {
        detach(mes, rehechas.alias);
        throw;
    }
    detach(mes, rehechas.alias);
    // The later years that did not fit beside the month's commit.
    CompletaCopiasPendientes(codigo);
    return aviso;
}

bool HayCopiasPendientes(const QString &codigo)
{
    const QString empresa = carpetaEmpresaDe(codigo);
    try {
        if (!QFileInfo::exists(db::archivoBase(empresa)) || !db::existeTabla(empresa, kTablaCopiasPendientes))
            return false;
        db::Consulta q(empresa, QStringLiteral("select count(*) as n from %1").arg(kTablaCopiasPendientes));
        q.abre();
        return q.entero(QStringLiteral("n")) > 0;
    } catch (const db::ErrorBaseDatos &) {
        return true;
    }
}

bool CompletaCopiasPendientes(const QString &codigo)
{
    const QString empresa = carpetaEmpresaDe(codigo);
    try {
        if (!QFileInfo::exists(db::archivoBase(empresa)) || !db::existeTabla(empresa, kTablaCopiasPendientes))
            return false;
    } catch (const db::ErrorBaseDatos &e) {
        // A company database SQLite cannot read holds no list anyone can
        // finish: the closing's and the backup's own reads name the damage
        // in their words, and the restore that mends it replaces the
        // company whole.
        if (e.causa == db::ErrorBaseDatos::Causa::Danada)
            return false;
        throw;
    }
    struct Lista { qlonglong id; QString datos; };
    std::vector<Lista> listas;
    {
        db::Consulta q(empresa, QStringLiteral("select rowid as id, DATOS from %1 order by rowid").arg(kTablaCopiasPendientes));
        q.abre();
        for (; !q.eof(); q.siguiente())
            listas.push_back({filaDe(q), q.texto(QStringLiteral("DATOS"))});
    }
    if (listas.empty())
        return false;
    // Held until the last list is gone, as every write in steps holds it
    // (the run that wrote the list already does). The steps are plain
    // transactions, not month-open ones: the years they write are copies of
    // a closed December's ledger, in years whose months are mostly closed
    // by design, and no closing of any month runs while the company is held
    // (a closing finishes this list first). What a later year changed of a
    // loan since is kept by copiaLibroAlAnoSiguiente itself.
    const pendientes::EscrituraEnPasos enPasos(codigo);
    const auto quita = [&](db::Consulta &q, qlonglong id) {
        q.sql(QStringLiteral("delete from main.%1 where rowid = :id").arg(kTablaCopiasPendientes));
        q.param(QStringLiteral("id"), id);
        q.ejecuta();
    };
    QStringList apartadas;
    for (const Lista &l : listas) {
        // The ledgers each step reads hold their rows once (rehaceCierre).
        const libro_reabierto::FilasCompartidas compartidas;
        QString falla;
        std::optional<EstadoCopias> e = copiasDeLista(empresa, l.datos, falla);
        // One no closing of this company could have written is never
        // followed nor lost: it moves, whole, to a table of its own, in one
        // commit, and is named.
        if (!e) {
            db::Transaccion t(empresa);
            db::creaTabla(empresa, kTablaCopiasApartadas, columnasCopiasPendientes());
            db::Consulta q(empresa, QStringLiteral("insert into %1 (ANO, MES, DATOS) select ANO, MES, DATOS from %2 where rowid = :id")
                                        .arg(kTablaCopiasApartadas, kTablaCopiasPendientes));
            q.param(QStringLiteral("id"), l.id).ejecuta();
            quita(q, l.id);
            t.confirma();
            apartadas << falla;
            continue;
        }
        // A list is written with the month's closing mark, in one commit: a
        // month without it names nothing to finish, and goes.
        if (!HayMarcaCierre(carpetaMesDe(codigo, e->p.AnoNum, e->p.MesNum), e->p)) {
            db::Transaccion t(empresa);
            db::Consulta q(empresa);
            quita(q, l.id);
            t.confirma();
            continue;
        }
        while (!e->anios.isEmpty()) {
            // The year the next copy learns from and as many after it as
            // one transaction attaches; the list says what is left, in the
            // same commit.
            const QList<int> paso = e->anios.mid(0, kAdjuntasPorPaso - 1);
            const QString carpetaOrigen = carpetaPeriodoDe(codigo, e->origen);
            TransaccionMesAbierto::Adjuntas anios;
            for (const int ano : paso)
                anios.append({QStringLiteral("anio%1").arg(ano), carpetaPeriodoDe(codigo, ano)});
            TransaccionMesAbierto::Adjuntas adjuntas{{QStringLiteral("anio%1").arg(e->origen), carpetaOrigen}};
            adjuntas += anios;
            QStringList alias;
            for (const auto &a : std::as_const(adjuntas)) {
                ExigeBaseEscritaSana(a.second);
                alias << a.first;
            }
            try {
                db::Transaccion t(empresa, adjuntas);
                db::Consulta q(empresa);
                copiaEnAnios(q, empresa, codigo, *e, adjuntas.first().first, anios);
                e->anios = e->anios.mid(paso.size());
                if (e->anios.isEmpty()) {
                    quita(q, l.id);
                } else {
                    q.sql(QStringLiteral("update main.%1 set DATOS = :d where rowid = :id").arg(kTablaCopiasPendientes));
                    q.param(QStringLiteral("d"), aTexto(*e)).param(QStringLiteral("id"), l.id);
                    q.ejecuta();
                }
                t.confirma();
            } catch (...) {
                detach(empresa, alias);
                throw;
            }
            detach(empresa, alias);
            PuntoControl("cierre otra vez: años copiados");
        }
    }
    if (!apartadas.isEmpty())
        throw pendientes::ErrorListaApartada(
            QStringLiteral("Una lista de las copias del libro de préstamos que un cierre otra vez de la empresa %1 dejó "
                           "por escribir (tabla %2 de su base de datos) %3: no se completó lo que anotaba, y quedó apartada, "
                           "sin borrarse, en la tabla %4.")
                .arg(codigo, kTablaCopiasPendientes, apartadas.first(), kTablaCopiasApartadas));
    return true;
}

QString RevisaCopiasPendientes(const QString &carpetaEmpresa)
{
    QString falla;
    try {
        if (QFileInfo::exists(db::archivoBase(carpetaEmpresa)) && db::existeTabla(carpetaEmpresa, kTablaCopiasPendientes)) {
            db::Consulta q(carpetaEmpresa, QStringLiteral("select DATOS from %1 order by rowid").arg(kTablaCopiasPendientes));
            for (q.abre(); !q.eof() && falla.isEmpty(); q.siguiente())
                copiasDeLista(carpetaEmpresa, q.texto(QStringLiteral("DATOS")), falla);
        }
    } catch (const db::ErrorBaseDatos &) {
        // Not this check's: a database that cannot be read is refused by
        // the check of the databases themselves.
    }
    db::cierraConexionesBajo(carpetaEmpresa);
    if (falla.isEmpty())
        return {};
    return QStringLiteral("la tabla %1 de la base de datos de la empresa ").arg(kTablaCopiasPendientes) + falla;
}

QString BasesPerdidasDelCierre(const QString &codigo, const RPeriodo &periodo)
{
    const RPeriodo sig = MesSiguiente(periodo);
    QStringList carpetas{estado::CarpetaDatos, carpetaEmpresaDe(codigo), carpetaPeriodoDe(codigo, periodo.AnoNum),
                         carpetaMesDe(codigo, periodo.AnoNum, periodo.MesNum)};
    if (sig.AnoNum != periodo.AnoNum)
        carpetas << carpetaPeriodoDe(codigo, sig.AnoNum);
    carpetas << carpetaMesDe(codigo, sig.AnoNum, sig.MesNum);
    QStringList textos;
    for (const QString &c : std::as_const(carpetas))
        if (const QString t = BaseEscritaDanada(c); !t.isEmpty())
            textos << t;
    if (textos.isEmpty())
        return {};
    return textos.join(QStringLiteral("\r\r"));
}

std::vector<EmpresaACerrar> RevisaEmpresasCierre(const QDate &hoy)
{
    static const QRegularExpression codigoValido(QStringLiteral("^[0-9]{3}$"));
    std::vector<EmpresaACerrar> r;
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("select emp_codigo, emp_nombre from empresas order by emp_codigo"));
    q.abre();
    while (!q.eof()) {
        EmpresaACerrar e;
        e.codigo = q.texto(QStringLiteral("emp_codigo")).trimmed();
        e.nombre = q.texto(QStringLiteral("emp_nombre")).trimmed();
        q.siguiente();
        if (!codigoValido.match(e.codigo).hasMatch())
            continue;
        // A company whose data cannot be read now (another workstation holds
        // its database past the wait) is left out with its own reason: the
        // others are still reviewed.
        try {
            QString ano, mes;
            bool okAno = false, okMes = false;
            const bool hay = LeePeriodoEmpresa(e.codigo, ano, mes);
            const int a = ano.toInt(&okAno), m = mes.toInt(&okMes);
            if (!hay || !okAno || !okMes || a < 1900 || a > 9998 || m < 1 || m > 12) {
                e.motivo = QStringLiteral("no tiene un período de trabajo válido");
                r.push_back(e);
                continue;
            }
            e.periodo = RPeriodo::de(a, m);
            if (EmpresaCfg(carpetaEmpresaDe(e.codigo)).cierresMes(a, m))
                e.motivo = QStringLiteral("su mes ya está cerrado");
            else if (a > hoy.year() || (a == hoy.year() && m >= hoy.month()))
                e.motivo = QStringLiteral("está en el mes actual");
            else if (const QString perdidas = BasesPerdidasDelCierre(e.codigo, e.periodo); !perdidas.isEmpty())
                e.motivo = QStringLiteral("sus datos se perdieron:\r") + perdidas;
            else {
                try {
                    const QString c = carpetaMesDe(e.codigo, a, m);
                    const nomina::ParametrosMes p = nomina::CargaParametrosMes(c, carpetaEmpresaDe(e.codigo), e.periodo);
                    if (p.ValorUF == 0 || p.ValorUTM == 0)
                        e.motivo = QStringLiteral("no tiene U.F. o U.T.M.");
                } catch (const db::ErrorBaseDatos &) {
                    throw;
                } catch (const std::exception &) {
                    e.motivo = QStringLiteral("no tiene U.F. o U.T.M.");
                }
            }
            if (e.motivo.isEmpty() && estado::TrabajaEnRed && OtroEquipoEnEmpresa(e.codigo))
                e.motivo = QStringLiteral("otro usuario trabaja en ella");
        } catch (const db::ErrorBaseDatos &x) {
            e.motivo = QStringLiteral("sus datos no se pudieron leer:\r") + x.texto;
        }
        r.push_back(e);
    }
    return r;
}

bool OtroEquipoEnEmpresa(const QString &codigo)
{
    QStringList lista;
    if (RegistraUsuarioRed(lista) <= 1)
        return false;
    const QString propio = NombreEquipo();
    const RegUsersReg registro;
    for (const QString &linea : lista) {
        if (linea == QLatin1String("*"))
            continue;
        const QString nombre = linea.section(QLatin1Char('='), 0, 0);
        if (nombre.toUpper() == propio)
            continue;
        const QString empresa = registro.empresaDeEquipo(nombre);
        if (empresa != QLatin1String("*") && empresa.left(3) == codigo)
            return true;
    }
    return false;
}

RegistroAnual MontosRegistroAnual(const nomina::PagoEmpleado &pago)
{
    RegistroAnual r;
    r.sueldo = static_cast<double>(Redondea(pago.TotalImponible));
    r.descuento = DescuentosPrevisionales(pago);
    r.impuesto = static_cast<double>(Redondea(pago.Descuentos.Impuesto));
    r.exenta = static_cast<double>(Redondea(pago.TotalNoImponible));
    r.completo = pago.Imponibles.DiasLicencia > 0 || pago.Imponibles.DiasInasistencia > 0 ? QStringLiteral("P")
                                                                                       : QStringLiteral("C");
    return r;
}

RPeriodo MesSiguiente(const RPeriodo &periodo)
{
    return periodo.MesNum >= 12 ? RPeriodo::de(periodo.AnoNum + 1, 1) : RPeriodo::de(periodo.AnoNum, periodo.MesNum + 1);
}

QString ColumnaHistorial(const char *prefijo, int mes)
{
    if (mes < 1 || mes > 12)
        throw ErrorCierre(QStringLiteral("El mes %1 no es válido.").arg(mes));
    return QString::fromLatin1(prefijo) + QString::number(mes);
}

QString NotaMesMemo(const QString &mes, double licencia, double inasistencia, int horas, int minutos)
{
    const QChar cr('\r');
    QString nota = cr + QStringLiteral("Mes de ") + NombreMes(mes) + cr;
    if (licencia > 0)
        nota += QStringLiteral("        Días de Licencia: ") + numeroCorto(licencia) + cr;
    if (inasistencia > 0)
        nota += QStringLiteral("        Días de Inasistencia: ") + numeroCorto(inasistencia) + cr;
    if (horas > 0 || minutos > 0)
        nota += QStringLiteral("        Atrasos: ") + QString::number(horas) + QLatin1Char('.') + QString::number(minutos);
    return nota;
}

RPeriodo EjecutaCierreMes(const QString &codigo, const RPeriodo &periodo, const OpcionesCierre &op)
{
    static const QRegularExpression codigoValido(QStringLiteral("^[0-9]{3}$"));
    if (!codigoValido.match(codigo).hasMatch())
        throw ErrorCierre(QStringLiteral("El código de empresa \"%1\" no es válido.").arg(codigo));
    if (periodo.MesNum < 1 || periodo.MesNum > 12 || periodo.AnoNum < 1900 || periodo.AnoNum > 9998)
        throw ErrorCierre(QStringLiteral("El período %1/%2 no es válido.").arg(periodo.Mes, periodo.Ano));
    const RPeriodo p = RPeriodo::de(periodo.AnoNum, periodo.MesNum);
    const RPeriodo sig = MesSiguiente(p);
    const bool diciembre = p.MesNum == 12;

    const auto avisa = [&](const QString &texto, int valor, int maximo) {
        if (op.progreso)
            op.progreso(texto, valor, maximo);
    };
    const auto paso = [&](PasoCierre n) {
        PuntoControl("cierre: paso");
        if (op.trasPaso)
            op.trasPaso(n);
    };

    // From the first read of Empresa.cfg to its last write no restore,
    // reopening, deletion or other closing of the company runs, nor a save
    // of its parameters or slips, nor a write in steps; what a stopped one
    // left is finished before the first read.
    const CerrojoEmpresa cerrojo(codigo, TrabajoEmpresa::Cierre);
    pendientes::CompletaEmpresa(codigo);
    const QString empresa = carpetaEmpresaDe(codigo);
    EmpresaCfg cfg(empresa);
    if (cfg.cierresMes(p.AnoNum, p.MesNum))
        throw ErrorCierre(kYaCerrado);
    // Another month of the company open for changes (this window's period may
    // be one another window has since left): no month closes under it.
    if (const QString rechazo = CierreRechazadoPorReapertura(codigo, p); !rechazo.isEmpty())
        throw ErrorCierre(rechazo);
    const QString anio = carpetaPeriodoDe(codigo, p.AnoNum);
    const QString mes = carpetaMesDe(codigo, p.AnoNum, p.MesNum);
    const QString anioSig = carpetaPeriodoDe(codigo, sig.AnoNum);
    const QString mesSig = carpetaMesDe(codigo, sig.AnoNum, sig.MesNum);
    // Before its first write: a database it reads or writes that the company
    // wrote and lost (emptied, without tables, gone) would be given fresh
    // tables holding this month alone, and the next backup would archive
    // them over the last good one.
    if (const QString perdidas = BasesPerdidasDelCierre(codigo, p); !perdidas.isEmpty())
        throw ErrorCierre(perdidas);
    if (!QFileInfo::exists(db::archivoBase(mes)) || !db::existeTabla(mes, QStringLiteral("personal")))
        throw ErrorCierre(QStringLiteral("No existen los datos del mes %1/%2 de la empresa %3.").arg(p.Mes, p.Ano, codigo));

    const QDate fin = nomina::FechaTerminoPeriodo(30, p);
    if (codigo == estado::CodEmpresa)
        estado::FechaPeriodo = fin;
    avisa(QStringLiteral("Cerrando ") + NombresMeses().value(p.MesNum - 1) + QStringLiteral(" de ") + p.Ano, 0, 5);

    // A closing that committed (another workstation's, or this one's before a
    // stop) is never run again: what it left pending is finished, and the
    // clerk is told that the month was already closed.
    if (HayMarcaCierre(mes, p))
        throw yaCerrado(codigo);
    // A month reopened for changes had its tables closed once: closing it
    // again counts nothing a second time.
    if (HayMarcaReapertura(mes, p))
        return cierraOtraVez(codigo, p, op);

    {
        avisa(QStringLiteral("Preparando"), 0, 5);

        // Folders and empty tables are made before the transaction (a
        // failed closing may leave them): an empty next month is what a new
        // month looks like anyway.
        // Every folder and table is checked each time (only the missing are
        // made), so that a closing cut short while making them completes them
        // when run again.
        // A new folder's tables are made in one transaction: one write to
        // disk per folder instead of one per table (twelve months of them
        // in December).
        const auto creaEn = [](const QString &carpeta, const std::function<void(const QString &)> &crea) {
            // Only a month or year the company never wrote is made here.
            ExigeBaseEscritaSana(carpeta);
            // No folder is made through a link: the next year's months
            // would be made in the folder it names.
            archivo::RevisaRuta(carpeta);
            QDir().mkpath(carpeta);
            db::Transaccion t(carpeta);
            crea(carpeta);
            t.confirma();
        };
        const auto periodo = [](const QString &c) { CreaTablasPeriodo(c); };
        const auto mensuales = [](const QString &c) { CreaTablasMensuales(c); };
        CreaTablasPeriodo(anio);
        if (diciembre) {
            creaEn(anioSig, periodo);
            for (int m = 1; m <= 12; ++m) {
                creaEn(carpetaMesDe(codigo, sig.AnoNum, m), mensuales);
                if (m == 1)
                    PuntoControl("cierre: primer mes del año siguiente");
            }
        } else {
            creaEn(mesSig, mensuales);
        }
        CreaTablasMarcaMes(mes);
        paso(PasoCierre::CarpetaSiguiente);

        // Column lists are read before the transaction takes its locks.
        const QStringList colPersonal = columnasComunes(mes, mesSig, QStringLiteral("personal"));
        const QStringList colFijos = db::existeTabla(mes, QStringLiteral("fijos"))
                                         ? columnasComunes(mes, mesSig, QStringLiteral("fijos")) : QStringList();
        const QStringList colTipos = db::existeTabla(mes, QStringLiteral("tiposmov"))
                                         ? columnasComunes(mes, mesSig, QStringLiteral("tiposmov")) : QStringList();
        const QStringList colPrestamo = diciembre ? columnasComunes(anio, anioSig, QStringLiteral("PRESTAMO")) : QStringList();
        const QStringList colDetalle = diciembre ? columnasComunes(anio, anioSig, QStringLiteral("DETPREST")) : QStringList();
        const bool hayMovimien = db::existeTabla(mes, QStringLiteral("movimien"));
        const bool hayTipos = !colTipos.isEmpty();

        QList<QPair<QString, QString>> adjuntas{{QStringLiteral("anio"), anio}, {QStringLiteral("sig"), mesSig}};
        if (diciembre)
            adjuntas.append({QStringLiteral("aniosig"), anioSig});
        QStringList alias;
        for (const auto &a : adjuntas)
            alias << a.first;
        bool cerradoPorOtro = false;
        try {
            // Another workstation may have closed the month since the checks
            // above: the shared check, made holding the write lock, has the
            // final word, and the closing that comes second changes nothing.
            TransaccionMesAbierto t(mes, adjuntas);
            db::Consulta q(mes);

            // The pay is computed holding the lock: whatever was saved before
            // it is in the annual record and in the carried month, and nothing
            // is saved into the month while it runs. Every employee is
            // computed and every fund checked before anything is written.
            const PagoDelMes pago = calculaMes(codigo, p, sig);
            exigeFiniquitosAlDia(codigo, p);
            paso(PasoCierre::Preparacion);

            // 3. Annual record and month note.
            escribeRegistroAnual(q, mes, p, pago.montos, true, [&](const QString &texto, int n, int total) {
                if (op.progreso)
                    avisa(texto, n, total);
            });
            paso(PasoCierre::RegistroAnual);

            // 5. Employees carried into the next month, every column.
            traspasaPersonal(q, mes, p, QStringLiteral("sig"), colPersonal, nullptr,
                             op.progreso ? std::function<void(const QString &, int, int)>(avisa) : nullptr);
            paso(PasoCierre::Personal);

            // 7. Loan instalments of the month.
            PagaCuotasDelMes(q, mes, QStringLiteral("anio"), p, pago.cuotas, [&](int valor, int maximo) {
                avisa(QStringLiteral("Procesando Prestamos"), valor, maximo);
            });
            paso(PasoCierre::Prestamos);

            // 8. December: every loan, paid off or not, into the new year.
            if (diciembre) {
                const auto copia = [&](const QString &tabla, const QStringList &cols) {
                    if (cols.isEmpty())
                        return;
                    const QString lista = cols.join(QStringLiteral(", "));
                    // The new year's ledger is this copy alone: rows a write
                    // put into the empty tables a refused closing made would
                    // stand twice beside it.
                    q.sql(QStringLiteral("delete from aniosig.%1").arg(tabla));
                    q.ejecuta();
                    q.sql(QStringLiteral("insert into aniosig.%1 (%2) select %2 from anio.%1 order by rowid").arg(tabla, lista));
                    q.ejecuta();
                };
                copia(QStringLiteral("PRESTAMO"), colPrestamo);
                copia(QStringLiteral("DETPREST"), colDetalle);
                paso(PasoCierre::PrestamosAnoSiguiente);
            }

            // 9. The month's indicators into their history columns.
            if (!colFijos.isEmpty()) {
                q.sql(QStringLiteral("select rowid as id, UF, UTM, SUL_MINIMO from main.fijos order by rowid limit 1"));
                q.abre();
                if (!q.eof()) {
                    const qlonglong id = filaDe(q);
                    const QString uf = q.texto("UF").remove(QLatin1Char(','));
                    const QString utm = q.texto("UTM").remove(QLatin1Char(','));
                    const QString sueldo = q.texto("SUL_MINIMO").remove(QLatin1Char(','));
                    q.sql(QStringLiteral("update main.fijos set %1 = :uf, %2 = :utm, %3 = :s where rowid = :id")
                              .arg(ColumnaHistorial("UF", p.MesNum), ColumnaHistorial("UTM", p.MesNum),
                                   ColumnaHistorial("SUELM", p.MesNum)));
                    q.param("uf", uf).param("utm", utm).param("s", sueldo).param("id", id);
                    q.ejecuta();
                } else {
                    q.cierra();
                }
            }
            paso(PasoCierre::HistorialParametros);

            // 10. Fixed and teachers'-law movements, dated the 28th of the next month.
            if (hayTipos && hayMovimien)
                traspasaFijos(q, mes, QStringLiteral("sig"), QDate(sig.AnoNum, sig.MesNum, 28), nullptr, avisa);
            paso(PasoCierre::MovimientosFijos);

            // 11. The month's parameters and movement types become the next month's.
            const auto reemplaza = [&](const QString &tabla, const QStringList &cols) {
                if (cols.isEmpty())
                    return;
                const QString lista = cols.join(QStringLiteral(", "));
                q.sql(QStringLiteral("delete from sig.%1").arg(tabla));
                q.ejecuta();
                q.sql(QStringLiteral("insert into sig.%1 (%2) select %2 from main.%1 order by rowid").arg(tabla, lista));
                q.ejecuta();
            };
            reemplaza(QStringLiteral("fijos"), colFijos);
            if (diciembre && !colFijos.isEmpty()) {
                q.sql(QStringLiteral("update sig.fijos set ANO = :a where rowid = (select min(rowid) from sig.fijos)"));
                q.param("a", sig.AnoNum);
                q.ejecuta();
            }
            reemplaza(QStringLiteral("tiposmov"), colTipos);
            // The next month now holds its own types, recorded with them:
            // what reads a month's types (an entry's later months, a type
            // added in every company) reads this record, never an empty table.
            if (hayTipos)
                AnotaTiposPropios(q, QStringLiteral("sig"), QStringLiteral("cierre"));
            paso(PasoCierre::TablasMes);

            // A company taken meanwhile by another run (its lock removed by
            // hand) gets none of this: the transaction is let go unwritten.
            CerrojoEmpresa::CompruebaTenencia(codigo);
            AnotaMarcaCierre(q, QStringLiteral("main"), p);
            t.confirma();
        } catch (const ErrorMesCerrado &) {
            cerradoPorOtro = true;
        } catch (...) {
            detach(mes, alias);
            throw;
        }
        detach(mes, alias);
        if (cerradoPorOtro)
            throw yaCerrado(codigo);
    }
    paso(PasoCierre::Confirmado);

    terminaDespuesDeConfirmar(codigo, p);
    paso(PasoCierre::MesCerrado);
    if (codigo == estado::CodEmpresa)
        estado::Periodo = sig;
    paso(PasoCierre::Periodo);
    return sig;
}

namespace {

// The working period Empresa.cfg records, when it records one (a file that
// lost its [Periodo] gives none: the installation month a reader would
// default to is no month to finish a closing of).
// Of the file as read once (`c`).
std::optional<RPeriodo> periodoRegistrado(const QString &codigo, const ini::ContenidoIni &c)
{
    if (!c.existeClave(QStringLiteral("Periodo"), QStringLiteral("Anual"))
        || !c.existeClave(QStringLiteral("Periodo"), QStringLiteral("Mensual")))
        return std::nullopt;
    QString ano, mes;
    LeePeriodoDe(c, archivoEmpresaCfg(codigo), ano, mes);
    bool okAno = false, okMes = false;
    const int a = ano.toInt(&okAno), m = mes.toInt(&okMes);
    if (!okAno || !okMes || a < 1900 || a > 9998 || m < 1 || m > 12)
        return std::nullopt;
    return RPeriodo::de(a, m);
}

std::optional<RPeriodo> periodoRegistrado(const QString &codigo)
{
    return periodoRegistrado(codigo, ini::ArchivoIni(archivoEmpresaCfg(codigo)).lee());
}

bool codigoDeEmpresa(const QString &codigo)
{
    static const QRegularExpression codigoValido(QStringLiteral("^[0-9]{3}$"));
    return codigoValido.match(codigo).hasMatch();
}

// The month the company records reopened ([Reapertura]) when a way back or a
// closing again of it stopped after its closing mark committed and before
// Empresa.cfg was written: [Cierres] still shows it open and it holds both
// marks. Read whatever [Periodo] says: a screen of an older workstation may
// have moved the period off the reopened month, and the way back must still
// be finished.
std::optional<RPeriodo> vueltaCortada(const QString &codigo, const ini::ContenidoIni &c)
{
    const std::optional<RPeriodo> r = MesDeReaperturaDe(c);
    if (!r || MesCerradoDe(c, r->AnoNum, r->MesNum))
        return std::nullopt;
    const QString carpeta = carpetaMesDe(codigo, r->AnoNum, r->MesNum);
    const bool ambas = HayMarcaCierre(carpeta, *r) && HayMarcaReapertura(carpeta, *r);
    db::cierraConexionesBajo(carpeta);
    return ambas ? r : std::nullopt;
}

std::optional<RPeriodo> vueltaCortada(const QString &codigo)
{
    return vueltaCortada(codigo, ini::ArchivoIni(archivoEmpresaCfg(codigo)).lee());
}

} // namespace

bool CompletaCierrePendiente(const QString &codigo)
{
    if (!codigoDeEmpresa(codigo))
        return false;
    const std::optional<RPeriodo> p = periodoRegistrado(codigo);
    if (const std::optional<RPeriodo> r = vueltaCortada(codigo); r && !(p && *p == *r))
        return TerminaMesConAmbasMarcas(codigo, *r);
    if (!p || EmpresaCfg(carpetaEmpresaDe(codigo)).cierresMes(p->AnoNum, p->MesNum)
        || !HayMarcaCierre(carpetaMesDe(codigo, p->AnoNum, p->MesNum), *p))
        return false;
    // A month reopened for changes whose closing again (or the way back, or
    // the reopening itself) stopped: its tables were closed and carried long
    // ago, so no file goes into the next month again. Never its first
    // closing's end either when, looked at holding the month, it turns out
    // a reopening on another workstation that has just ended.
    const QString carpetaMes = carpetaMesDe(codigo, p->AnoNum, p->MesNum);
    if (HayMarcaReapertura(carpetaMes, *p))
        return TerminaMesConAmbasMarcas(codigo, *p);
    terminaCierre(codigo, *p);
    return true;
}

namespace {

int orden(const RPeriodo &x) { return x.AnoNum * 12 + x.MesNum; }

// The months a closing's end is looked for in: only those Empresa.cfg (`c`)
// does not show closed, and none after the working month `trabajo` (no
// closing has reached those): with a whole file that is the working month
// alone.
std::function<bool(const RPeriodo &)> mesesAMirar(const ini::ContenidoIni &c, const std::optional<RPeriodo> &trabajo)
{
    return [&c, trabajo](const RPeriodo &m) {
        if (trabajo && orden(m) > orden(*trabajo))
            return false;
        bool ok = false;
        const int v = c.valor(QStringLiteral("Cierres"), claveCierre(m.AnoNum, m.MesNum), {}).trimmed().toInt(&ok);
        return !ok || v == 0;
    };
}

} // namespace

bool HayCierrePendiente(const QString &codigo)
{
    if (!codigoDeEmpresa(codigo) || !QFileInfo(carpetaEmpresaDe(codigo)).isDir())
        return false;
    try {
        if (HayCopiasPendientes(codigo))
            return true;
        // Read once for every question below.
        const ini::ContenidoIni c = ini::ArchivoIni(archivoEmpresaCfg(codigo)).lee();
        const std::optional<RPeriodo> trabajo = periodoRegistrado(codigo, c);
        // A file that lost its working month is put right by the pass.
        // Otherwise: a month it does not show closed that holds its closing
        // mark (ReconstruyeCierres, CompletaCierrePendiente), and a month
        // whose reopening mark a stop left (TerminaMarcaPendiente).
        const bool hay = !trabajo || !MesesConMarcaCierre(codigo, mesesAMirar(c, trabajo)).isEmpty()
                         || MesConMarcaPendienteDe(c).has_value() || vueltaCortada(codigo, c).has_value();
        db::cierraConexionesBajo(carpetaEmpresaDe(codigo));
        return hay;
    } catch (const db::ErrorBaseDatos &) {
        db::cierraConexionesBajo(carpetaEmpresaDe(codigo));
        return true;
    } catch (const ErrorCierre &) {
        db::cierraConexionesBajo(carpetaEmpresaDe(codigo));
        return true;
    }
}

bool ReconstruyeCierres(const QString &codigo)
{
    if (!codigoDeEmpresa(codigo) || !QFileInfo(carpetaEmpresaDe(codigo)).isDir())
        return false;
    const ini::ContenidoIni c = ini::ArchivoIni(archivoEmpresaCfg(codigo)).lee();
    const std::optional<RPeriodo> trabajo = periodoRegistrado(codigo);
    const auto mirar = mesesAMirar(c, trabajo);
    QList<RPeriodo> marcados = MesesConMarcaCierre(codigo, mirar);
    if (!trabajo) {
        // The file lost which month is open for changes. The reopened state
        // lives only as long as the run that made it: a month reopened
        // before the last one closed is closed again; a reopened month after
        // every closed one is the month to work in, open.
        const QList<RPeriodo> reabiertos = MesesReabiertos(codigo, mirar);
        const auto ultimo = [&](const QList<RPeriodo> &l) { return l.isEmpty() ? 0 : orden(l.last()); };
        const int tope = std::max(ultimo(marcados), ultimo(reabiertos));
        for (const RPeriodo &r : reabiertos) {
            if (orden(r) == tope)
                continue;
            MarcaMesCerradoOtraVez(carpetaMesDe(codigo, r.AnoNum, r.MesNum), r);
            marcados.append(r);
        }
        std::sort(marcados.begin(), marcados.end(), [&](const RPeriodo &a, const RPeriodo &b) { return orden(a) < orden(b); });
        if (!reabiertos.isEmpty() && orden(reabiertos.last()) == tope) {
            QList<QPair<int, int>> cerrar;
            for (const RPeriodo &m : std::as_const(marcados))
                cerrar.append({m.AnoNum, m.MesNum});
            RestauraCierres(codigo, cerrar, reabiertos.last().AnoNum, reabiertos.last().MesNum);
            return true;
        }
    }
    QList<QPair<int, int>> cerrar;
    for (const RPeriodo &m : std::as_const(marcados))
        // The working month's own closing is finished whole, files included,
        // by CompletaCierrePendiente.
        if (!trabajo || !(m == *trabajo))
            cerrar.append({m.AnoNum, m.MesNum});
    const bool sinPeriodo = !trabajo && !marcados.isEmpty();
    if (cerrar.isEmpty() && !sinPeriodo)
        return false;
    const RPeriodo siguiente = sinPeriodo ? MesSiguiente(marcados.last()) : RPeriodo();
    RestauraCierres(codigo, cerrar, siguiente.AnoNum, siguiente.MesNum);
    return true;
}

void CompletaCierresPendientes()
{
    // A company whose data another workstation holds now is finished by a
    // later start or by its next closing; the wait for it stays short.
    const db::EsperaBreve breve(1000);
    const QDir datos(estado::CarpetaDatos);
    // Every company folder, and the lock of a company a stopped run left
    // (a deletion killed once the tree was gone): taken over and let go, it
    // goes.
    QStringList codigos;
    for (const QString &carpeta : datos.entryList({QStringLiteral("Empresa[0-9][0-9][0-9]")}, QDir::Dirs))
        codigos << carpeta.mid(7);
    for (const QString &cerrojo : datos.entryList({QStringLiteral("Empresa[0-9][0-9][0-9].lock")}, QDir::Files | QDir::Hidden))
        if (!codigos.contains(cerrojo.mid(7, 3)))
            codigos << cerrojo.mid(7, 3);
    for (const QString &codigo : std::as_const(codigos)) {
        // A company whose files cannot be read now is left as it is: its
        // next closing finishes the same way, and loading it reports the fault.
        // So is one that a closing, restore or reopening holds now: what it
        // finds there is that run's, not a stop's.
        try {
            // Found by reading: a company with nothing left to finish is
            // not taken, its lock file not written (a round trip on a
            // network folder); one with something is looked at again
            // under its lock, where another run may have finished it.
            const bool tieneCarpeta = QFileInfo(carpetaEmpresaDe(codigo)).isDir();
            if (tieneCarpeta && !HayCierrePendiente(codigo))
                continue;
            const auto cerrojo = CerrojoEmpresa::siEstaLibre(codigo, TrabajoEmpresa::Inicio);
            if (!cerrojo || !QFileInfo(carpetaEmpresaDe(codigo)).isDir())
                continue;
            CompletaCopiasPendientes(codigo);
            ReconstruyeCierres(codigo);
            CompletaCierrePendiente(codigo);
            // A month closed again whose reopening mark a stop left beside
            // its closing mark.
            TerminaMarcaPendiente(codigo);
        } catch (const db::ErrorBaseDatos &) {
        } catch (const ErrorCierre &) {
        }
    }
}

} // namespace cierre
