// Seeded random histories of a clerk's steps over two years of a company of
// four workers (November 2025 to early 2027, after nine years closed for
// some seeds): loans typed, changed, deleted, instalments moved and their
// amounts changed, settlements saved, saved again and deleted, workers
// retired without a settlement, hired again on their record or typed anew as
// a new record, a record's hire date, salary, AFP or health plan changed,
// haberes, descuentos and advances typed, months closed, any closed month
// reopened and the way back, and two windows: a loan or an instalment read
// by one, changed by another step, then saved as the first one read it. Each
// step calls the logic the screens call; a refusal in words is an outcome
// like any other. After every step the laws that keep money whole are read
// off what the program stores and computes:
//   - for every loan, what the closed months' pays deduct + what the stored
//     settlements took + what is still owed = the loan, give or take the
//     instalment amounts the clerk changed since its plan was last saved;
//   - each instalment taken once, by a pay or a settlement of the
//     employment the loan was granted in, and nothing left owed after the
//     month of the settlement that ended that employment;
//   - every year's copy of the ledger agrees with the next year's, but for
//     what that year itself wrote, and a reopened month's loan list names a
//     later year as having changed a loan only when it did;
//   - every stored settlement of a closed month stores the final pay its
//     month computes; one of an open month is named to be saved again (by
//     the program's list of the month) exactly when it stores another;
//   - a settled record keeps its hire date, and a loan is never recorded for
//     an employment a standing settlement had ended.
// A broken law fails with the seed and the history up to that step.
//
// The seeds ending in 9 (9, 19, 29...) give the company a long past: it
// starts in November 2016 and every month up to October 2025 is closed, with
// a few loans typed along the way, before the first step (the laws are read
// then too; the history's line 0 tells it). A month reopened in its first
// years has eight, nine or ten later years, whose copies of the ledger one
// loan write reaches in one transaction up to eight of them and is refused
// in words beyond, and which the way back and a hire date corrected there
// write in steps; the reopening
// draws such a month half the time. Such a history takes some 20 seconds.
//
// CI runs two histories of 40 steps (seeds 1 and 2). Outside it:
//   NOMARIX_HISTORIAS=500   runs 500 histories (seeds 1..500)
//   NOMARIX_SEMILLA=37      replays the history of seed 37 alone
//   NOMARIX_PASOS=120       steps per history (40 unless told; 40 mostly
//                           reach the middle of 2026, 120 reach 2027)
//   NOMARIX_VER=1           prints every history, those that hold too

#include "annual/finiquitos.h"
#include "closing/empresa_cierre.h"
#include "core/mes_abierto.h"
#include "core/periodo_trabajo.h"
#include "movements/anticipos.h"
#include "movements/entrada_movimiento_logica.h"
#include "movements/movimientos_mes.h"
#include "payroll/calculo_pago.h"
#include "payroll/datos_mes.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

const QString Codigo = QStringLiteral("001");
// The month every history's steps start in.
const RPeriodo Inicio = RPeriodo::de(2025, 11);
// The first month of a company with a long past: nine years closed before
// the steps start, so a month reopened in its first years has eight or nine
// later years (ten once 2026 is reached) whose copies of the ledger a loan
// write must reach.
const RPeriodo InicioLargo = RPeriodo::de(2016, 11);
// The seeds whose company has a long past; decided by the seed alone, so
// that every other seed draws the steps it always drew.
bool conPasadoLargo(quint32 semilla) { return semilla % 10 == 9; }
// The last month the histories close: the working month goes no further than March 2027.
const RPeriodo UltimoCierre = RPeriodo::de(2027, 2);

struct Trabajador {
    QString rut, paterno, nombre;
};
const QList<Trabajador> Trabajadores{{QStringLiteral("01234567-8"), QStringLiteral("PEREZ"), QStringLiteral("JUAN")},
                                     {QStringLiteral("12345678-5"), QStringLiteral("ROJAS"), QStringLiteral("ANA")},
                                     {QStringLiteral("11111111-1"), QStringLiteral("VERA"), QStringLiteral("LUIS")},
                                     {QStringLiteral("22222222-2"), QStringLiteral("MORA"), QStringLiteral("EVA")}};

int orden(const RPeriodo &p) { return p.AnoNum * 12 + p.MesNum - 1; }
RPeriodo deOrden(int n) { return RPeriodo::de(n / 12, n % 12 + 1); }
QString textoMes(const RPeriodo &p) { return QStringLiteral("%1/%2").arg(p.MesNum, 2, 10, QLatin1Char('0')).arg(p.AnoNum); }
QString textoFecha(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString carpetaAno(int ano) { return carpetaEmpresaDe(Codigo) + QStringLiteral("/Periodo%1").arg(ano); }
QString clave(const QString &rut, int numero) { return rut.trimmed() + QLatin1Char('#') + QString::number(numero); }

// One instalment as a year's ledger holds it.
struct Cuota {
    QString cuota, fecha, pagado, toma;
    long long monto = 0;
};
struct PrestamoLeido {
    QString rut;
    int numero = 0;
    long long monto = 0;
    int cuotas = 0;
    QDate ingreso;
    QList<Cuota> detalle;
};
using Libro = QMap<QString, PrestamoLeido>;

Libro leeLibro(int ano)
{
    Libro r;
    const QString carpeta = carpetaAno(ano);
    if (!QFileInfo::exists(carpeta) || !db::existeTabla(carpeta, QStringLiteral("DETPREST")))
        return r;
    db::Consulta p(carpeta, QStringLiteral("select PER_NUMRUT, PRE_NUMERO, PRE_MONTO, PRE_CUOTAS, PRE_INGRESO from PRESTAMO"));
    for (p.abre(); !p.eof(); p.siguiente()) {
        PrestamoLeido l;
        l.rut = p.texto(QStringLiteral("PER_NUMRUT")).trimmed();
        l.numero = p.campo(QStringLiteral("PRE_NUMERO")).toInt();
        l.monto = p.campo(QStringLiteral("PRE_MONTO")).toLongLong();
        l.cuotas = p.campo(QStringLiteral("PRE_CUOTAS")).toInt();
        l.ingreso = QDate::fromString(p.texto(QStringLiteral("PRE_INGRESO")).left(10), Qt::ISODate);
        r.insert(clave(l.rut, l.numero), l);
    }
    db::Consulta d(carpeta, QStringLiteral("select DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA, DET_MONTO, DET_PAGADO, DET_TOMA "
                                           "from DETPREST order by rowid"));
    for (d.abre(); !d.eof(); d.siguiente()) {
        const QString k = clave(d.texto(QStringLiteral("DET_NUMRUT")), d.campo(QStringLiteral("DET_NUMERO")).toInt());
        Cuota c{d.texto(QStringLiteral("DET_CUOTA")).trimmed(), d.texto(QStringLiteral("DET_FECHA")).trimmed(),
                d.texto(QStringLiteral("DET_PAGADO")).trimmed(), d.texto(QStringLiteral("DET_TOMA")).trimmed(),
                d.campo(QStringLiteral("DET_MONTO")).toLongLong()};
        if (!r.contains(k))
            r[k].rut = QStringLiteral("<sin préstamo> ") + k;
        r[k].detalle << c;
    }
    return r;
}

// What the loan is, leaving out who took its instalments.
QString plan(const PrestamoLeido &p)
{
    QStringList r{QString::number(p.monto), QString::number(p.cuotas), p.ingreso.toString(Qt::ISODate)};
    for (const Cuota &c : p.detalle)
        r << c.cuota + QLatin1Char(' ') + c.fecha + QLatin1Char(' ') + QString::number(c.monto);
    return r.join(QLatin1Char('|'));
}

// One deduction of a pay or a settlement: the loan, the amount, who took it.
struct Toma {
    QString prestamo;
    long long monto = 0;
    QString quien;   // "M:MM/YYYY" or "F:YYYY-MM-DD"
    RPeriodo mes;
};

class Historia {
public:
    explicit Historia(quint32 semilla)
        : m_semilla(semilla), m_azar(semilla), m_inicio(conPasadoLargo(semilla) ? InicioLargo : Inicio)
    {
    }

    // The company's first month.
    RPeriodo inicio() const { return m_inicio; }

    // A company with a long past: every month from its first to the one
    // before Inicio closed as a clerk closes them, with a few loans typed
    // along the way (one paid across a year's end, one owed only from
    // Inicio on, one owed after the last month the histories reach, one
    // paid within a year, one owed from December 2025), so that every
    // year's ledger holds loans, some a reopened early month may still
    // change. Nothing drawn: the steps start after it. Told as the
    // history's first line.
    void pasado();

    // Draws one step that the state allows and takes it as the screens do.
    void paso()
    {
        const QString mes = textoMes(estado::Periodo) + (reabierto() ? QStringLiteral(" reabierto") : QString());
        const int ano = estado::Periodo.AnoNum;
        const RPeriodo desde = estado::Periodo;
        const Libro antes = leeLibro(ano);
        const auto anota = [&] { anotaEscritos(ano, desde, antes); };
        for (int intento = 0; intento < 50; ++intento) {
            const int n = int(m_azar.bounded(125));
            QString texto;
            if (n < 14)
                texto = prestamoNuevo();
            else if (n < 22)
                texto = cambiaPrestamo();
            else if (n < 27)
                texto = eliminaPrestamo();
            else if (n < 33)
                texto = mueveCuota();
            else if (n < 47)
                texto = finiquito();
            else if (n < 53)
                texto = borraFiniquito();
            else if (n < 60)
                texto = reingreso();
            else if (n < 78)
                texto = cierra();
            else if (n < 85)
                texto = reabre();
            else if (n < 93)
                texto = vuelve();
            else if (n < 100)
                texto = ficha();
            else if (n < 104)
                texto = montoCuota();
            else if (n < 109)
                texto = condiciones();
            else if (n < 115)
                texto = movimiento();
            else if (n < 118)
                texto = retiro();
            else if (n < 121)
                texto = fichaNueva();
            else
                texto = dosVentanas();
            if (!texto.isEmpty()) {
                anota();
                m_pasos << QStringLiteral("%1. [%2] %3").arg(m_pasos.size() + 1).arg(mes, texto);
                return;
            }
        }
        m_pasos << QStringLiteral("%1. (ningún paso posible)").arg(m_pasos.size() + 1);
    }

    QString historia() const
    {
        return QStringLiteral("semilla %1 (NOMARIX_SEMILLA=%1 la repite):\n").arg(m_semilla)
            + (m_pasado.isEmpty() ? QString() : m_pasado + QLatin1Char('\n')) + m_pasos.join(QLatin1Char('\n'));
    }

    // The laws, read off what the program stores and computes now; each
    // broken one in words, empty when all hold.
    QStringList revisa();

private:
    quint32 m_semilla;
    QRandomGenerator m_azar;
    RPeriodo m_inicio;
    QStringList m_pasos;
    // What pasado() did, in one line.
    QString m_pasado;
    // Loans whose plan a step taken in a year's month changed in that
    // year's ledger (a loan typed, changed, moved or deleted, an
    // instalment a closing moved on, the employment a hire date's
    // correction carried): (key, year). Marks alone are not a change.
    QSet<QPair<QString, int>> m_escritoEn;
    // The month a loan number was last typed in: a number freed by a
    // deletion is given again, and what an earlier year's months deduct
    // under it from that year's copy of the ledger, which the deletion left
    // as it was, is the deleted loan's (a settlement never holds a deleted
    // loan's: that deletion is refused). A month of the year it was typed in
    // reads the ledger that holds it: an instalment moved into a reopened
    // month before the one it was typed in is its own, deducted there.
    QHash<QString, int> m_tecleado;
    // The hire date of the record a standing settlement ended, as its save found it.
    QHash<QString, QDate> m_ingresoFiniquitado;
    // Laws a step broke as it was taken.
    QStringList m_fallasDelPaso;
    // What the clerk's changes of single instalments' amounts added to a
    // loan's instalments since its plan was last saved (which spreads the
    // loan's amount again): the instalments then add up to the loan plus it.
    QHash<QString, long long> m_ajuste;
    // The loan the step of another window works on, when one is open: its
    // steps pick that loan when they can.
    QString m_enVentana;

    // What a step taken in month `desde` of year `ano` changed in that
    // year's ledger, which read `antes` before it (m_escritoEn, m_tecleado).
    void anotaEscritos(int ano, const RPeriodo &desde, const Libro &antes)
    {
        const Libro despues = leeLibro(ano);
        QSet<QString> claves;
        for (auto it = antes.begin(); it != antes.end(); ++it)
            claves.insert(it.key());
        for (auto it = despues.begin(); it != despues.end(); ++it)
            claves.insert(it.key());
        for (const QString &k : claves)
            if (!antes.contains(k) || !despues.contains(k) || plan(antes[k]) != plan(despues[k])) {
                m_escritoEn.insert({k, ano});
                if (!antes.contains(k))
                    m_tecleado.insert(k, orden(desde));
            }
    }

    int elige(qsizetype n) { return int(m_azar.bounded(quint32(n))); }
    // A worker; the one of the loan another window holds, when one does.
    const Trabajador &trabajador()
    {
        const Trabajador &t = Trabajadores[elige(Trabajadores.size())];
        for (const Trabajador &w : Trabajadores)
            if (!m_enVentana.isEmpty() && m_enVentana.section(QLatin1Char('#'), 0, 0) == w.rut)
                return w;
        return t;
    }
    bool reabierto() const { return HayMesReabierto(); }
    RPeriodo presente() const
    {
        return reabierto() ? RPeriodo::de(estado::AnoRetorno, estado::MesRetorno) : estado::Periodo;
    }
    QDate diaDelMes()
    {
        const QDate primero(estado::Periodo.AnoNum, estado::Periodo.MesNum, 1);
        switch (elige(4)) {
        case 0: return primero.addDays(primero.daysInMonth() - 1);
        case 1: return primero.addDays(14);
        case 2: return primero;
        default: return primero.addDays(elige(primero.daysInMonth()));
        }
    }

    static QString resultado(const std::function<void()> &f)
    {
        try {
            f();
            return QStringLiteral("hecho");
        } catch (const db::ErrorBaseDatos &e) {
            return QStringLiteral("rechazado: ") + e.texto.simplified();
        } catch (const std::invalid_argument &e) {
            return QStringLiteral("rechazado: ") + QString::fromUtf8(e.what());
        } catch (const cierre::ErrorCierre &e) {
            return QStringLiteral("rechazado: ") + e.texto.simplified();
        } catch (const nomina::ErrorCalculoPago &e) {
            return QStringLiteral("rechazado: ") + e.texto.simplified();
        }
    }

    // His record in the working month: hire and retirement dates; false when not there.
    static bool registro(const QString &rut, QDate &ingreso, QDate &retiro)
    {
        db::Consulta q(CarpetaMes(), QStringLiteral("select PER_FECING, PER_FECRET from personal where PER_NUMRUT = :r"));
        q.param(QStringLiteral("r"), rut).abre();
        if (q.eof())
            return false;
        ingreso = QDate::fromString(q.texto(QStringLiteral("PER_FECING")).left(10), Qt::ISODate);
        retiro = QDate::fromString(q.texto(QStringLiteral("PER_FECRET")).left(10), Qt::ISODate);
        return true;
    }

    QList<PrestamoLeido> prestamosDelAno() const
    {
        const Libro l = leeLibro(estado::Periodo.AnoNum);
        QList<PrestamoLeido> r;
        for (const PrestamoLeido &p : l)
            if (p.numero > 0)
                r << p;
        if (!m_enVentana.isEmpty())
            for (const PrestamoLeido &p : std::as_const(r))
                if (clave(p.rut, p.numero) == m_enVentana)
                    return {p};
        return r;
    }

    // The open instalments of the working year's loans.
    QList<QPair<PrestamoLeido, Cuota>> cuotasAbiertas() const
    {
        QList<QPair<PrestamoLeido, Cuota>> r;
        for (const PrestamoLeido &p : prestamosDelAno())
            for (const Cuota &c : p.detalle)
                if (c.pagado != QLatin1String("SI"))
                    r << qMakePair(p, c);
        return r;
    }

    // Every settlement stored, by RUT and date.
    static QList<finiquitos::Finiquito> finiquitos()
    {
        QList<finiquitos::Finiquito> r;
        if (!db::existeTabla(CarpetaEmpresa(), QStringLiteral("finiqui")))
            return r;
        db::Consulta q(CarpetaEmpresa(), QStringLiteral("select FIN_NUMRUT, FIN_FECFIN from finiqui order by FIN_FECFIN"));
        QList<QPair<QString, QDate>> claves;
        for (q.abre(); !q.eof(); q.siguiente())
            claves << qMakePair(q.texto(QStringLiteral("FIN_NUMRUT")).trimmed(),
                                QDate::fromString(q.texto(QStringLiteral("FIN_FECFIN")).left(10), Qt::ISODate));
        for (const auto &c : claves)
            if (const auto f = finiquitos::LeeFiniquito(c.first, c.second))
                r << *f;
        return r;
    }

    QString prestamoNuevo()
    {
        const Trabajador &t = trabajador();
        const long long montos[] = {30000, 60000, 90000, 120000};
        DatosPrestamo d = prueba_cierre::prestamoDesde(t.rut, montos[elige(4)], 1 + elige(4), 1, 2000);
        d.nombre = t.paterno + QStringLiteral(" SOTO ") + t.nombre;
        const RPeriodo desde = deOrden(orden(estado::Periodo) + elige(3));
        d.mesDesde = desde.MesNum;
        d.anoDesde = desde.AnoNum;
        d.fecha = diaDelMes();
        const QList<finiquitos::Finiquito> antes = finiquitos();
        int numero = 0;
        const QString r = resultado([&] { numero = GuardaPrestamo(CarpetaPeriodo(), d); });
        if (numero > 0) {
            m_ajuste.remove(clave(t.rut, numero));
            // The employment it is recorded in must not be one a standing settlement ended.
            const Prestamo p = LeePrestamo(CarpetaPeriodo(), t.rut, numero);
            for (const finiquitos::Finiquito &f : antes)
                if (f.rut == t.rut && p.PRE_INGRESO.isValid() && f.fecha >= p.PRE_INGRESO)
                    m_fallasDelPaso << QStringLiteral("el préstamo %1 de %2, escrito tras su finiquito del %3, quedó del empleo "
                                                      "que ese finiquito terminó (ingreso %4)")
                                           .arg(numero).arg(t.rut, textoFecha(f.fecha), textoFecha(p.PRE_INGRESO));
        }
        return QStringLiteral("préstamo de %1: %2 en %3 desde %4, fecha %5 -> %6 %7")
            .arg(t.paterno).arg(d.monto).arg(d.cuotas).arg(textoMes(desde), textoFecha(d.fecha), r,
                                                           numero > 0 ? QStringLiteral("(nº %1)").arg(numero) : QString());
    }

    QString cambiaPrestamo()
    {
        const QList<PrestamoLeido> l = prestamosDelAno();
        if (l.isEmpty())
            return {};
        const PrestamoLeido &x = l[elige(l.size())];
        return guardaCambio(x, LeePrestamo(CarpetaPeriodo(), x.rut, x.numero));
    }

    // «Modificar» of loan `x` as its editor read it (`p`): a new amount and count.
    QString guardaCambio(const PrestamoLeido &x, const Prestamo &p)
    {
        int mes = 0, ano = 0;
        if (!LeePeriodoPrestamo(p.PRE_DESDE, mes, ano))
            return {};
        DatosPrestamo d = prueba_cierre::prestamoDesde(x.rut, p.PRE_MONTO + 30000 * (elige(5) - 2), 1 + elige(4), mes, ano);
        if (d.monto <= 0)
            d.monto = 30000;
        d.numero = x.numero;
        // «Modificar» shows the worker's name as the loan holds it.
        d.nombre = p.PER_NOMBRE.trimmed();
        d.fecha = p.PRE_FECHA;
        d.glosa = p.PRE_GLOSA;
        d.nombreCorto = p.PRE_NOMBRE;
        d.leida = p.leida;
        const auto cuotas = [&] {
            QStringList r;
            for (const Cuota &c : leeLibro(estado::Periodo.AnoNum).value(clave(x.rut, x.numero)).detalle)
                r << c.cuota + QLatin1Char(' ') + c.fecha + QLatin1Char(' ') + QString::number(c.monto);
            return r;
        };
        const QStringList antes = cuotas();
        const QString r = resultado([&] { GuardaPrestamo(CarpetaPeriodo(), d); });
        // A save that spreads the loan again drops the amounts typed for
        // single instalments; one that keeps the plan keeps them.
        if (r == QLatin1String("hecho") && cuotas() != antes)
            m_ajuste.remove(clave(x.rut, x.numero));
        return QStringLiteral("modifica el préstamo %1 de %2: %3 en %4 -> %5").arg(x.numero).arg(x.rut).arg(d.monto).arg(d.cuotas).arg(r);
    }

    QString eliminaPrestamo()
    {
        const QList<PrestamoLeido> l = prestamosDelAno();
        if (l.isEmpty())
            return {};
        const PrestamoLeido &x = l[elige(l.size())];
        const QString r = resultado([&] { EliminaPrestamo(CarpetaPeriodo(), x.rut, x.numero); });
        if (r == QLatin1String("hecho"))
            m_ajuste.remove(clave(x.rut, x.numero));
        return QStringLiteral("elimina el préstamo %1 de %2 -> %3").arg(x.numero).arg(x.rut, r);
    }

    QString mueveCuota()
    {
        const QList<QPair<PrestamoLeido, Cuota>> abiertas = cuotasAbiertas();
        if (abiertas.isEmpty())
            return {};
        const qsizetype elegida = elige(int(abiertas.size()));
        const PrestamoLeido p = abiertas[elegida].first;
        const Cuota c = abiertas[elegida].second;
        const QString a = textoMes(deOrden(orden(estado::Periodo) + elige(4)));
        bool encontrada = true;
        const QString r = resultado([&] { encontrada = ModificaCuotaPrestamo(CarpetaPeriodo(), p.rut, p.numero, c.cuota, a, c.monto); });
        return QStringLiteral("mueve la cuota %1 del préstamo %2 de %3 a %4 -> %5")
            .arg(c.cuota).arg(p.numero).arg(p.rut, a, encontrada ? r : QStringLiteral("no está"));
    }

    // «Finiquitos → Agregar»: the worker and his retirement date, the date
    // the record holds replacing the one typed; a settlement already there
    // is saved again as the list's «Modificar» does.
    QString finiquito()
    {
        const Trabajador &t = trabajador();
        QDate ingreso, retiro;
        if (!registro(t.rut, ingreso, retiro))
            return {};
        const QDate tecleada = retiro.isValid() ? retiro : diaDelMes();
        QString r;
        QDate fecha = tecleada;
        if (const auto leido = finiquitos::LeeFiniquito(t.rut, tecleada)) {
            finiquitos::Finiquito f = *leido;
            r = QStringLiteral("guardado otra vez -> ") + resultado([&] { finiquitos::GuardaFiniquito(f); });
        } else {
            const finiquitos::EleccionEmpleado e = finiquitos::EligeEmpleado(t.rut, tecleada);
            fecha = e.fecha;
            if (e.resultado != finiquitos::EleccionEmpleado::Elegido) {
                r = QStringLiteral("rechazado: ") + (e.mensaje.isEmpty() ? QStringLiteral("sin empleado") : e.mensaje.simplified());
            } else {
                finiquitos::Finiquito f;
                f.rut = t.rut;
                f.nombre = t.paterno + QStringLiteral(" SOTO ") + t.nombre;
                f.fecha = e.fecha;
                f.fechaContrato = e.fechaIngreso;
                f.causa = QStringLiteral("RENUNCIA");
                f.articulo = QStringLiteral("159");
                f.prestamo = e.prestamo.saldo;
                f.cuotas = e.prestamo.cuotas;
                f.leida = FilaLeida::ninguna();
                if (const auto error = finiquitos::ValidaFiniquito(f))
                    r = QStringLiteral("rechazado: ") + error->mensaje;
                else
                    r = resultado([&] { finiquitos::GuardaFiniquito(f); });
                if (r == QLatin1String("hecho"))
                    m_ingresoFiniquitado.insert(t.rut + QLatin1Char('@') + textoFecha(e.fecha), e.fechaIngreso);
            }
        }
        return QStringLiteral("finiquito de %1 al %2 -> %3").arg(t.paterno, textoFecha(fecha), r);
    }

    QString borraFiniquito()
    {
        const QList<finiquitos::Finiquito> l =
            finiquitos::FiniquitosDelMes(finiquitos::ColumnaOrden::Finiquito, finiquitos::Direccion::Asc);
        if (l.isEmpty())
            return {};
        const finiquitos::Finiquito &f = l[elige(l.size())];
        const QString r = resultado([&] { finiquitos::EliminaFiniquito(f.rut, f.fecha); });
        if (r == QLatin1String("hecho"))
            m_ingresoFiniquitado.remove(f.rut.trimmed() + QLatin1Char('@') + textoFecha(f.fecha));
        return QStringLiteral("elimina el finiquito de %1 del %2 -> %3").arg(f.rut.trimmed(), textoFecha(f.fecha), r);
    }

    // The editor's values of a worker typed anew: 300,000 a month, AFP "01", FONASA.
    static personal::ValoresEditor valoresNuevos(const Trabajador &t)
    {
        personal::ValoresEditor v;
        v.rut = t.rut;
        v.nombres = t.nombre;
        v.paterno = t.paterno;
        v.materno = QStringLiteral("SOTO");
        v.sueldo = personal::TextoCampo(QStringLiteral("EdSueldo"), 300000);
        v.afp = QStringLiteral("01");
        v.cotizaAfp = personal::TextoCampo(QStringLiteral("EdCotObliga"), 10);
        v.sis = personal::TextoCampo(QStringLiteral("CuEdSis"), 1.44);
        v.tasaSeguro = QStringLiteral("0.6");
        v.apv[0].institucion = QStringLiteral("000 NINGUNA");
        v.apv[1].institucion = QStringLiteral("000 NINGUNA");
        return v;
    }

    // The editor's values as «Personal → Modificar» loads his record of the
    // working month (the fields the histories change); nothing when the
    // month does not hold him.
    static std::optional<personal::ValoresEditor> valoresDeFicha(const Trabajador &t)
    {
        const std::optional<QVariantHash> fila = personal::LeeFilaPersonal(CarpetaMes(), t.rut);
        if (!fila)
            return std::nullopt;
        const auto texto = [&](const char *columna) { return fila->value(QString::fromLatin1(columna)).toString().trimmed(); };
        const auto numero = [&](const char *columna) { return fila->value(QString::fromLatin1(columna)).toDouble(); };
        const auto fecha = [&](const char *columna) {
            const QDate d = QDate::fromString(texto(columna).left(10), Qt::ISODate);
            return d.isValid() ? textoFecha(d) : QString();
        };
        personal::ValoresEditor v = valoresNuevos(t);
        v.fechaIngreso = fecha("PER_FECING");
        v.fechaRetiro = fecha("PER_FECRET");
        v.sueldo = personal::TextoCampo(QStringLiteral("EdSueldo"), numero("PER_SUELDO"));
        v.afp = texto("AFP_CODIGO");
        v.cotizaAfp = personal::TextoCampo(QStringLiteral("EdCotObliga"), numero("AFP_COTIZA"));
        v.sis = personal::TextoCampo(QStringLiteral("CuEdSis"), numero("AFP_SIS"));
        const QString isapre = texto("ISA_CODIGO");
        v.fonasa = isapre.isEmpty() || isapre == QLatin1String("00");
        if (!v.fonasa) {
            v.isapre = isapre;
            v.planUF = personal::TextoCampo(QStringLiteral("EdPlanUF"), numero("ISA_VALUF"));
        }
        return v;
    }

    static QString grabaValores(const personal::ValoresEditor &v, bool nuevo)
    {
        personal::ContextoGrabacion c;
        c.carpetaMes = CarpetaMes();
        c.carpetaEmpresa = CarpetaEmpresa();
        c.carpetaPeriodo = CarpetaPeriodo();
        c.nuevo = nuevo;
        c.rutOriginal = nuevo ? QString() : v.rut;
        c.fijos = personal::LeeFijosEditor(c.carpetaMes);
        const personal::ResultadoGrabacion g = personal::GrabaPersonal(v, c);
        if (!g.grabado)
            return QStringLiteral("rechazado: ") + g.mensaje.simplified();
        return g.falloPosteriores.isEmpty() ? QStringLiteral("hecho") : QStringLiteral("hecho; ") + g.falloPosteriores.simplified();
    }

    // His record saved with these dates, the rest as it stands.
    QString grabaFicha(const Trabajador &t, const QDate &ingreso, const QDate &retiro)
    {
        personal::ValoresEditor v = valoresDeFicha(t).value_or(valoresNuevos(t));
        v.fechaIngreso = textoFecha(ingreso);
        v.fechaRetiro = retiro.isValid() ? textoFecha(retiro) : QString();
        return grabaValores(v, false);
    }

    // «Personal → Modificar» of a retired worker: hired again, his retirement cleared.
    QString reingreso()
    {
        const Trabajador &t = trabajador();
        QDate ingreso, retiro;
        if (!registro(t.rut, ingreso, retiro) || !retiro.isValid())
            return {};
        const QDate primero(estado::Periodo.AnoNum, estado::Periodo.MesNum, 1);
        const QDate ultimo = primero.addDays(primero.daysInMonth() - 1);
        QDate nuevo = retiro < primero ? primero.addDays(elige(primero.daysInMonth())) : retiro.addDays(elige(3));
        if (nuevo > ultimo)
            nuevo = ultimo;
        return QStringLiteral("reingreso de %1 el %2 -> %3").arg(t.paterno, textoFecha(nuevo), grabaFicha(t, nuevo, QDate()));
    }

    // «Personal → Modificar»: the hire date typed again, the retirement date as it is.
    QString ficha()
    {
        const Trabajador &t = trabajador();
        QDate ingreso, retiro;
        if (!registro(t.rut, ingreso, retiro))
            return {};
        QDate nuevo;
        switch (elige(3)) {
        case 0: nuevo = QDate(2000, 1, 1); break;
        case 1: nuevo = diaDelMes(); break;
        default: nuevo = retiro.isValid() ? retiro : diaDelMes(); break;
        }
        return QStringLiteral("ficha de %1: ingreso %2 -> %3").arg(t.paterno, textoFecha(nuevo), grabaFicha(t, nuevo, retiro));
    }

    // «Personal → Modificar»: the salary, the AFP or the health plan typed
    // anew, the dates as they are.
    QString condiciones()
    {
        const Trabajador &t = trabajador();
        std::optional<personal::ValoresEditor> v = valoresDeFicha(t);
        if (!v)
            return {};
        QString cambio;
        switch (elige(3)) {
        case 0: {
            const double sueldos[] = {300000, 330000, 2800000};
            const double sueldo = sueldos[elige(3)];
            v->sueldo = personal::TextoCampo(QStringLiteral("EdSueldo"), sueldo);
            cambio = QStringLiteral("sueldo %1").arg(qint64(sueldo));
            break;
        }
        case 1: {
            const bool otra = elige(2) == 0;
            v->afp = otra ? QStringLiteral("02") : QStringLiteral("01");
            v->cotizaAfp = personal::TextoCampo(QStringLiteral("EdCotObliga"), otra ? 11.27 : 10);
            v->sis = personal::TextoCampo(QStringLiteral("CuEdSis"), otra ? 1.49 : 1.44);
            cambio = QStringLiteral("AFP ") + v->afp;
            break;
        }
        default:
            v->fonasa = elige(2) == 0;
            v->isapre = v->fonasa ? QString() : QStringLiteral("05");
            v->planUF = personal::TextoCampo(QStringLiteral("EdPlanUF"), v->fonasa ? 0 : 3);
            cambio = v->fonasa ? QStringLiteral("FONASA") : QStringLiteral("ISAPRE 05, plan de 3 UF");
            break;
        }
        return QStringLiteral("ficha de %1: %2 -> %3").arg(t.paterno, cambio, grabaValores(*v, false));
    }

    // «Personal → Modificar»: a retirement date typed, no settlement saved for it.
    QString retiro()
    {
        const Trabajador &t = trabajador();
        std::optional<personal::ValoresEditor> v = valoresDeFicha(t);
        if (!v || !v->fechaRetiro.isEmpty())
            return {};
        const QDate fecha = diaDelMes();
        v->fechaRetiro = textoFecha(fecha);
        return QStringLiteral("retiro de %1 el %2, sin finiquito -> %3").arg(t.paterno, textoFecha(fecha), grabaValores(*v, false));
    }

    // «Personal → Agregar»: a worker the working month no longer holds (a
    // settlement or a retirement of an earlier month ended his employment)
    // typed anew, hired again this month.
    QString fichaNueva()
    {
        const Trabajador &t = trabajador();
        if (personal::LeeFilaPersonal(CarpetaMes(), t.rut))
            return {};
        const QDate primero(estado::Periodo.AnoNum, estado::Periodo.MesNum, 1);
        const QDate ingreso = primero.addDays(elige(primero.daysInMonth()));
        personal::ValoresEditor v = valoresNuevos(t);
        v.fechaIngreso = textoFecha(ingreso);
        return QStringLiteral("agrega de nuevo a %1, ingreso %2 -> %3").arg(t.paterno, textoFecha(ingreso), grabaValores(v, true));
    }

    // «Haberes y Descuentos» or «Anticipos» of the working month: a haber
    // (one-off or fixed), a descuento or an advance typed for a worker,
    // mostly one a settlement of this month ended.
    QString movimiento()
    {
        QStringList finiquitados;
        for (const finiquitos::Finiquito &f : finiquitos())
            if (f.fecha.year() == estado::Periodo.AnoNum && f.fecha.month() == estado::Periodo.MesNum)
                finiquitados << f.rut.trimmed();
        const QString rut = !finiquitados.isEmpty() && elige(3) > 0 ? finiquitados[elige(finiquitados.size())] : trabajador().rut;
        const QDate dia = diaDelMes();
        const int clase = elige(4);
        if (clase == 3) {
            const QString r = resultado([&] {
                movimientos::GrabaEnTransaccion(CarpetaMes(), {rut}, [&](const QString &x) {
                    movimientos::GrabaAnticipo(CarpetaMes(), x, dia, 20000);
                    return true;
                });
            });
            return QStringLiteral("anticipo de 20000 a %1 el %2 -> %3").arg(rut, textoFecha(dia), r);
        }
        IngresoMovimiento e;
        e.ruts = {rut};
        e.codigo = clase == 0 ? QStringLiteral("70") : clase == 1 ? QStringLiteral("10") : QStringLiteral("80");
        e.cifra = clase == 2 ? 10000 : 50000;
        e.fecha = dia;
        const QString r = resultado([&] { GrabaMovimientos(e); });
        return QStringLiteral("movimiento %1 de %2 a %3 el %4 -> %5").arg(e.codigo).arg(qint64(e.cifra)).arg(rut, textoFecha(dia), r);
    }

    // «Ver Detalle → Modifica Cuota Préstamo»: an open instalment's amount
    // typed anew, its month as it is.
    QString montoCuota()
    {
        const QList<QPair<PrestamoLeido, Cuota>> abiertas = cuotasAbiertas();
        if (abiertas.isEmpty())
            return {};
        const qsizetype elegida = elige(int(abiertas.size()));
        const PrestamoLeido p = abiertas[elegida].first;
        const Cuota c = abiertas[elegida].second;
        long long monto = c.monto + 5000 * (elige(5) - 2);
        if (monto <= 0 || monto == c.monto)
            monto = c.monto + 5000;
        bool encontrada = true;
        const QString r = resultado([&] { encontrada = ModificaCuotaPrestamo(CarpetaPeriodo(), p.rut, p.numero, c.cuota, c.fecha, monto); });
        if (r == QLatin1String("hecho") && encontrada)
            m_ajuste[clave(p.rut, p.numero)] += monto - c.monto;
        return QStringLiteral("cambia la cuota %1 del préstamo %2 de %3 de %4 a %5 -> %6")
            .arg(c.cuota).arg(p.numero).arg(p.rut).arg(c.monto).arg(monto).arg(encontrada ? r : QStringLiteral("no está"));
    }

    // Two windows: one reads a loan («Modificar») or an instalment («Ver
    // Detalle → Modifica Cuota Préstamo»), another takes a step on the same
    // loan meanwhile, then the first saves what it read: refused, or no harm.
    QString dosVentanas()
    {
        if (elige(2) == 0) {
            const QList<PrestamoLeido> l = prestamosDelAno();
            if (l.isEmpty())
                return {};
            const PrestamoLeido x = l[elige(l.size())];
            const Prestamo leido = LeePrestamo(CarpetaPeriodo(), x.rut, x.numero);
            const QString otra = otraVentana(clave(x.rut, x.numero));
            return QStringLiteral("dos ventanas: una abre el préstamo %1 de %2; otra: %3; la primera graba: %4")
                .arg(x.numero).arg(x.rut, otra, guardaCambio(x, leido));
        }
        const QList<QPair<PrestamoLeido, Cuota>> abiertas = cuotasAbiertas();
        if (abiertas.isEmpty())
            return {};
        const qsizetype elegida = elige(int(abiertas.size()));
        const PrestamoLeido p = abiertas[elegida].first;
        const Cuota c = abiertas[elegida].second;
        // What «Ver Detalle» read: the loan and its instalments together, as the screen gives them to the move.
        std::optional<CuotaComoLeida> leida;
        for (const CuotaPrestamo &x : LeeCuotasPrestamo(CarpetaPeriodo(), p.rut, p.numero))
            if (x.DET_CUOTA.trimmed() == c.cuota)
                leida = CuotaComoLeida{LeePrestamo(CarpetaPeriodo(), p.rut, p.numero), x};
        if (!leida)
            return {};
        const QString otra = otraVentana(clave(p.rut, p.numero));
        const QString a = textoMes(deOrden(orden(estado::Periodo) + elige(4)));
        bool encontrada = true;
        const QString r = resultado([&] {
            encontrada = ModificaCuotaPrestamo(CarpetaPeriodo(), p.rut, p.numero, c.cuota, a, c.monto, &*leida);
        });
        return QStringLiteral("dos ventanas: una abre la cuota %1 (%2, %3) del préstamo %4 de %5; otra: %6; la primera la mueve a %7 -> %8")
            .arg(c.cuota, c.fecha).arg(c.monto).arg(p.numero).arg(p.rut, otra, a, encontrada ? r : QStringLiteral("no está"));
    }

    // The step of the other window, on loan `k` or its worker.
    QString otraVentana(const QString &k)
    {
        m_enVentana = k;
        QString r;
        for (int intento = 0; intento < 20 && r.isEmpty(); ++intento) {
            switch (elige(6)) {
            case 0: r = cambiaPrestamo(); break;
            case 1: r = eliminaPrestamo(); break;
            case 2: r = mueveCuota(); break;
            case 3: r = montoCuota(); break;
            case 4: r = finiquito(); break;
            default: r = borraFiniquito(); break;
            }
        }
        m_enVentana.clear();
        return r.isEmpty() ? QStringLiteral("nada") : r;
    }

    QString cierra()
    {
        if (reabierto() || orden(estado::Periodo) > orden(UltimoCierre))
            return {};
        const RPeriodo mes = estado::Periodo;
        const QString r = resultado([&] { estado::Periodo = cierre::EjecutaCierreMes(Codigo, estado::Periodo); });
        return QStringLiteral("cierra %1 -> %2").arg(textoMes(mes), r);
    }

    // «Modificar Meses Anteriores»: any closed month, two years back as well
    // (the program says whether it may be reopened). With a long past, half
    // the time one of a year with eight or more later years, the year drawn
    // first: as often one with eight as one with nine or more.
    QString reabre()
    {
        if (reabierto())
            return {};
        QList<RPeriodo> cerrados;
        for (int n = orden(m_inicio); n < orden(estado::Periodo); ++n)
            if (MesCerrado(deOrden(n).AnoNum, deOrden(n).MesNum))
                cerrados << deOrden(n);
        if (cerrados.isEmpty())
            return {};
        RPeriodo m = cerrados[elige(cerrados.size())];
        if (m_inicio != Inicio && elige(2) == 0) {
            QMap<int, QList<RPeriodo>> lejanos;   // year -> its closed months
            for (const RPeriodo &c : std::as_const(cerrados))
                if (estado::Periodo.AnoNum - c.AnoNum >= 8)
                    lejanos[c.AnoNum] << c;
            if (!lejanos.isEmpty()) {
                const QList<RPeriodo> &delAno = std::next(lejanos.cbegin(), elige(lejanos.size())).value();
                m = delAno[elige(delAno.size())];
            }
        }
        GuardaMesRetorno();
        ResultadoReapertura r = ResultadoReapertura::Rechazado;
        const QString texto = resultado([&] { r = ReabreMes(m.AnoNum, m.MesNum); });
        if (r == ResultadoReapertura::Reabierto) {
            estado::Periodo = m;
        } else {
            OlvidaMesRetorno();
        }
        return QStringLiteral("reabre %1 -> %2").arg(textoMes(m), r == ResultadoReapertura::Reabierto ? texto : QStringLiteral("no reabierto; ") + texto);
    }

    // «Volver al Mes Actual».
    QString vuelve()
    {
        if (!reabierto())
            return {};
        const QString r = resultado([] { VuelveAlMesActual(); });
        return QStringLiteral("vuelve al mes actual -> %1").arg(r);
    }
};

void Historia::pasado()
{
    if (m_inicio == Inicio)
        return;
    struct Tecleo {
        RPeriodo mes;
        int trabajador = 0;
        long long monto = 0;
        int cuotas = 0;
        RPeriodo desde;
    };
    const QList<Tecleo> prestamos{{m_inicio, 0, 60000, 2, deOrden(orden(m_inicio) + 1)},
                                  {deOrden(orden(m_inicio) + 3), 1, 90000, 3, Inicio},
                                  {deOrden(orden(m_inicio) + 6), 3, 60000, 2, RPeriodo::de(UltimoCierre.AnoNum, 6)},
                                  {RPeriodo::de(m_inicio.AnoNum + 2, 6), 2, 120000, 4, RPeriodo::de(m_inicio.AnoNum + 2, 7)},
                                  {RPeriodo::de(Inicio.AnoNum - 1, 3), 3, 30000, 1, deOrden(orden(Inicio) + 1)}};
    QStringList dicho;
    while (orden(estado::Periodo) < orden(Inicio) && m_fallasDelPaso.isEmpty()) {
        const RPeriodo mes = estado::Periodo;
        for (const Tecleo &t : prestamos) {
            if (!(t.mes == mes))
                continue;
            const Trabajador &w = Trabajadores[t.trabajador];
            DatosPrestamo d = prueba_cierre::prestamoDesde(w.rut, t.monto, t.cuotas, t.desde.MesNum, t.desde.AnoNum);
            d.nombre = w.paterno + QStringLiteral(" SOTO ") + w.nombre;
            d.fecha = QDate(mes.AnoNum, mes.MesNum, 1);
            const Libro antes = leeLibro(mes.AnoNum);
            int numero = 0;
            const QString r = resultado([&] { numero = GuardaPrestamo(CarpetaPeriodo(), d); });
            anotaEscritos(mes.AnoNum, mes, antes);
            dicho << QStringLiteral("en %1 préstamo de %2: %3 en %4 desde %5 -> %6 %7")
                         .arg(textoMes(mes), w.paterno)
                         .arg(t.monto)
                         .arg(t.cuotas)
                         .arg(textoMes(t.desde), r, numero > 0 ? QStringLiteral("(nº %1)").arg(numero) : QString());
            if (r != QLatin1String("hecho"))
                m_fallasDelPaso << QStringLiteral("el pasado no se pudo escribir: ") + dicho.last();
        }
        // A closing that moves an instalment on changes its year's ledger.
        const Libro antes = leeLibro(mes.AnoNum);
        const QString r = resultado([&] { estado::Periodo = cierre::EjecutaCierreMes(Codigo, mes); });
        anotaEscritos(mes.AnoNum, mes, antes);
        if (r != QLatin1String("hecho"))
            m_fallasDelPaso << QStringLiteral("el pasado no se pudo escribir: cierra %1 -> %2").arg(textoMes(mes), r);
    }
    m_pasado = QStringLiteral("0. [%1 a %2] pasado: %3; cada mes cerrado")
                   .arg(textoMes(m_inicio), textoMes(deOrden(orden(Inicio) - 1)), dicho.join(QStringLiteral("; ")));
}

// The final pay the settlement's month computes for it now, as the
// settlement's save computes it with that month as the working one; nothing
// when that month's folder is not there or its pay cannot be computed.
std::optional<long long> liquidoDelMes(const finiquitos::Finiquito &f)
{
    const RPeriodo trabajo = estado::Periodo;
    estado::Periodo = RPeriodo::de(f.fecha.year(), f.fecha.month());
    std::optional<long long> r;
    if (QFileInfo::exists(CarpetaMes())) {
        try {
            r = finiquitos::LiquidoFinalFiniquito(f.rut, f.fecha);
        } catch (const nomina::ErrorCalculoPago &) {
        } catch (const db::ErrorBaseDatos &) {
        }
    }
    estado::Periodo = trabajo;
    return r;
}

// The loan instalments each month's pay deducts now, read off the pay the
// closing computes: (rut, numero, monto) per month.
QList<Toma> descuentosDelMes(const RPeriodo &p)
{
    QList<Toma> r;
    const QDate fin = nomina::FechaTerminoPeriodo(30, p);
    const nomina::DatosMes datos = nomina::CargaDatosMes(
        {estado::CarpetaDatos, carpetaEmpresaDe(Codigo), carpetaAno(p.AnoNum), carpetaMesDe(Codigo, p.AnoNum, p.MesNum)}, p, true, true);
    const QString mes = textoMes(p);
    for (const nomina::Empleado &e : datos.Empleados) {
        if (datos.Busca(e.PER_NUMRUT) != &e || !nomina::PagaEnElMes(e, fin))
            continue;
        const nomina::PagoEmpleado pago = nomina::CalculaPago(datos, e, fin);
        // The pay's instalment lines follow the month's instalments in order.
        QList<const nomina::CuotaPrestamo *> delMes;
        for (const nomina::CuotaPrestamo &c : e.Cuotas)
            if (c.DET_FECHA == mes)
                delMes << &c;
        int i = 0;
        for (const nomina::LineaPago &l : pago.Descuentos.Lineas) {
            if (l.Tipo != nomina::TipoLinea::CuotaPrestamo)
                continue;
            const nomina::CuotaPrestamo *c = delMes.value(i++);
            r << Toma{c ? clave(e.PER_NUMRUT, c->DET_NUMERO) : QStringLiteral("?"), qRound64(l.Monto), QStringLiteral("M:") + mes, p};
        }
    }
    return r;
}

QStringList Historia::revisa()
{
    QStringList fallas = m_fallasDelPaso;
    m_fallasDelPaso.clear();
    const RPeriodo hoy = presente();
    const std::optional<RPeriodo> abierto = reabierto() ? std::optional<RPeriodo>(estado::Periodo) : std::nullopt;
    const Libro libro = leeLibro(hoy.AnoNum);

    // What each month closed before the reopened one deducts now; those
    // from it on are closed again by the way back, their marks stand till then.
    QList<Toma> pagos;
    QSet<QString> mesesCalculados;
    for (int n = orden(m_inicio); n < orden(hoy); ++n) {
        const RPeriodo p = deOrden(n);
        if (abierto && n >= orden(*abierto))
            break;
        mesesCalculados.insert(textoMes(p));
        pagos << descuentosDelMes(p);
    }
    QList<Toma> deFiniquitos;
    const QList<finiquitos::Finiquito> fs = finiquitos();
    for (const finiquitos::Finiquito &f : fs)
        for (const finiquitos::CuotaSaldada &c : f.cuotas)
            deFiniquitos << Toma{clave(f.rut, c.numero), c.monto, QStringLiteral("F:") + f.fecha.toString(Qt::ISODate), {}};

    // The settlement that ends the employment a loan was granted in: the
    // first dated from its hire date on whose record was hired on or before
    // it (a later employment's settlement, after a retirement without one,
    // is not its end).
    const auto fin = [&fs, this](const PrestamoLeido &p) -> const finiquitos::Finiquito * {
        for (const finiquitos::Finiquito &f : fs) {
            if (f.rut.trimmed() != p.rut || !p.ingreso.isValid() || f.fecha < p.ingreso)
                continue;
            const auto guardado = m_ingresoFiniquitado.constFind(f.rut.trimmed() + QLatin1Char('@') + textoFecha(f.fecha));
            if (guardado == m_ingresoFiniquitado.cend() || !guardado->isValid() || *guardado <= p.ingreso)
                return &f;
        }
        return nullptr;
    };
    // With no month reopened, an instalment owed by an employment no
    // settlement ended has someone to take it: the working month's pays of
    // the worker (they deduct every instalment of his in their month,
    // whichever employment it records) while he is not retired, or up to
    // his retirement's month; the settlement of the working month's record
    // of that employment; or the settlement of a month's record of it
    // retired, saved in that month.
    const auto conQuienLaTome = [&hoy](const PrestamoLeido &p, const Cuota &c) {
        const auto delEmpleo = [&p](const QDate &ingreso, const QDate &retiro) {
            return !p.ingreso.isValid() || !ingreso.isValid()
                   || (p.ingreso >= ingreso && (!retiro.isValid() || p.ingreso <= retiro));
        };
        QDate ingreso, retiro;
        if (registro(p.rut, ingreso, retiro)
            && (!retiro.isValid() || OrdenPeriodoPrestamo(c.fecha) <= orden(RPeriodo::de(retiro.year(), retiro.month()))
                || delEmpleo(ingreso, retiro)))
            return true;
        for (int n = orden(Inicio); n <= orden(hoy); ++n) {
            const QString mes = carpetaMesDe(Codigo, deOrden(n).AnoNum, deOrden(n).MesNum);
            if (!QFileInfo::exists(db::archivoBase(mes)) || !db::existeTabla(mes, QStringLiteral("personal")))
                continue;
            db::Consulta q(mes, QStringLiteral("select PER_FECING, PER_FECRET from personal where PER_NUMRUT = :r"));
            q.param(QStringLiteral("r"), p.rut).abre();
            if (q.eof())
                continue;
            const QDate i = QDate::fromString(q.texto(QStringLiteral("PER_FECING")).left(10), Qt::ISODate);
            const QDate r = QDate::fromString(q.texto(QStringLiteral("PER_FECRET")).left(10), Qt::ISODate);
            if (r.isValid() && delEmpleo(i, r))
                return true;
        }
        return false;
    };

    for (const PrestamoLeido &p : libro) {
        const QString k = clave(p.rut, p.numero);
        if (p.numero == 0) {
            fallas << QStringLiteral("%1: cuotas sin préstamo en %2").arg(p.rut).arg(hoy.AnoNum);
            continue;
        }
        long long deMeses = 0, deFiniq = 0, debe = 0;
        QList<Toma> pagosDe, finiqDe;
        const int tecleado = m_tecleado.value(k, orden(m_inicio));
        for (const Toma &t : pagos)
            if (t.prestamo == k && (orden(t.mes) >= tecleado || t.mes.AnoNum >= deOrden(tecleado).AnoNum)) {
                pagosDe << t;
                deMeses += t.monto;
            }
        for (const Toma &t : deFiniquitos)
            if (t.prestamo == k) {
                finiqDe << t;
                deFiniq += t.monto;
            }
        const finiquitos::Finiquito *termino = fin(p);
        for (const Toma &t : pagosDe)
            if (termino && QDate(t.mes.AnoNum, t.mes.MesNum, 1) > termino->fecha)
                fallas << QStringLiteral("préstamo %1: la paga de %2 (otro empleo) descuenta %3; su empleo terminó con el finiquito del %4")
                              .arg(k, textoMes(t.mes)).arg(t.monto).arg(textoFecha(termino->fecha));
        for (const Toma &t : finiqDe)
            if (!termino || t.quien != QStringLiteral("F:") + termino->fecha.toString(Qt::ISODate))
                fallas << QStringLiteral("préstamo %1: %2 toma %3, y no es el finiquito que termina su empleo (ingreso %4)")
                              .arg(k, t.quien).arg(t.monto).arg(textoFecha(p.ingreso));
        // Each instalment taken once, by whom its mark names.
        for (const Cuota &c : p.detalle) {
            const QString quien = c.toma.section(QLatin1Char(':'), 0, 1);
            if (quien.isEmpty()) {
                if (c.pagado == QLatin1String("SI"))
                    fallas << QStringLiteral("préstamo %1: la cuota %2 está pagada sin decir quién la tomó").arg(k, c.cuota);
                debe += c.monto;
                if (!termino && !abierto && !conQuienLaTome(p, c))
                    fallas << QStringLiteral("préstamo %1: ningún finiquito ni retiro termina su empleo (ingreso %2) y el mes "
                                             "de trabajo no lo tiene: la cuota %3 (%4, %5) no la tomará nadie")
                                  .arg(k, textoFecha(p.ingreso), c.cuota, c.fecha).arg(c.monto);
                if (termino && OrdenPeriodoPrestamo(c.fecha) > orden(RPeriodo::de(termino->fecha.year(), termino->fecha.month())))
                    fallas << QStringLiteral("préstamo %1: su empleo terminó con el finiquito del %2 y aún debe la cuota %3 (%4, %5), que nadie tomará")
                                  .arg(k, textoFecha(termino->fecha), c.cuota, c.fecha).arg(c.monto);
                continue;
            }
            QList<Toma> &lista = quien.startsWith(QLatin1Char('M')) ? pagosDe : finiqDe;
            const bool calculado = quien.startsWith(QLatin1Char('F')) || mesesCalculados.contains(quien.mid(2));
            if (!calculado) {
                if (abierto && OrdenPeriodoPrestamo(quien.mid(2)) >= orden(*abierto))
                    deMeses += c.monto;   // closed again by the way back
                else
                    fallas << QStringLiteral("préstamo %1: la cuota %2 la tomó %3, un mes que no se ha cerrado").arg(k, c.cuota, quien);
                continue;
            }
            bool hallada = false;
            for (qsizetype i = 0; i < lista.size(); ++i)
                if (lista[i].quien == quien && lista[i].monto == c.monto) {
                    lista.removeAt(i);
                    hallada = true;
                    break;
                }
            if (!hallada)
                fallas << QStringLiteral("préstamo %1: la cuota %2 (%3) dice que la tomó %4, que no la descuenta")
                              .arg(k, c.cuota).arg(c.monto).arg(quien);
        }
        for (const Toma &t : pagosDe + finiqDe)
            fallas << QStringLiteral("préstamo %1: %2 descuenta %3 que el libro no le da").arg(k, t.quien).arg(t.monto);
        if (const long long ajuste = m_ajuste.value(k); deMeses + deFiniq + debe != p.monto + ajuste)
            fallas << QStringLiteral("préstamo %1: pagas %2 + finiquitos %3 + debe %4 = %5, y el préstamo es %6%7")
                          .arg(k).arg(deMeses).arg(deFiniq).arg(debe).arg(deMeses + deFiniq + debe).arg(p.monto)
                          .arg(ajuste ? QStringLiteral(" %1 %2 de cuotas cambiadas").arg(ajuste < 0 ? QStringLiteral("-") : QStringLiteral("+")).arg(qAbs(ajuste))
                                      : QString());
        if (p.detalle.size() != p.cuotas)
            fallas << QStringLiteral("préstamo %1: %2 cuotas de %3").arg(k).arg(p.detalle.size()).arg(p.cuotas);
    }

    // Every year's copy agrees with the next, but for what the next year wrote itself.
    for (int ano = m_inicio.AnoNum; ano < hoy.AnoNum; ++ano) {
        const Libro a = leeLibro(ano), b = leeLibro(ano + 1);
        if (b.isEmpty() && !QFileInfo::exists(carpetaAno(ano + 1)))
            continue;
        QSet<QString> claves;
        for (auto it = a.begin(); it != a.end(); ++it)
            claves.insert(it.key());
        for (auto it = b.begin(); it != b.end(); ++it)
            claves.insert(it.key());
        for (const QString &k : claves) {
            if (m_escritoEn.contains({k, ano + 1}))
                continue;
            if (!a.contains(k) || !b.contains(k)) {
                fallas << QStringLiteral("préstamo %1: está en %2 y no en %3").arg(k).arg(a.contains(k) ? ano : ano + 1).arg(a.contains(k) ? ano + 1 : ano);
                continue;
            }
            const PrestamoLeido &x = a[k], &y = b[k];
            bool igual = x.monto == y.monto && x.cuotas == y.cuotas && x.detalle.size() == y.detalle.size();
            for (qsizetype i = 0; igual && i < x.detalle.size(); ++i) {
                const Cuota &c = x.detalle[i], &d = y.detalle[i];
                const QString tc = c.toma.section(QLatin1Char(':'), 0, 1), td = d.toma.section(QLatin1Char(':'), 0, 1);
                // What the next year's months or settlements took there.
                const bool delSiguiente = tc.isEmpty()
                    && ((td.startsWith(QLatin1String("M:")) && td.endsWith(QString::number(ano + 1)))
                        || (td.startsWith(QLatin1String("F:")) && td.mid(2, 4) == QString::number(ano + 1)));
                igual = c.cuota == d.cuota && c.fecha == d.fecha && c.monto == d.monto && (tc == td || delSiguiente);
            }
            if (!igual) {
                const auto texto = [](const PrestamoLeido &p) {
                    QStringList r{QStringLiteral("%1 en %2:").arg(p.monto).arg(p.cuotas)};
                    for (const Cuota &c : p.detalle)
                        r << QStringLiteral("%1 %2 %3 %4").arg(c.cuota, c.fecha).arg(c.monto).arg(c.toma.isEmpty() ? QStringLiteral("-") : c.toma);
                    return r.join(QLatin1Char(' '));
                };
                fallas << QStringLiteral("préstamo %1: %2 dice %3; %4 dice %5").arg(k).arg(ano).arg(texto(x)).arg(ano + 1).arg(texto(y));
            }
        }
    }

    // During a reopening, the later year named as having changed a loan only when it did.
    if (abierto && abierto->AnoNum < hoy.AnoNum) {
        QHash<QString, QString> claves;   // PrestamoClave -> ours
        for (int a = abierto->AnoNum; a <= hoy.AnoNum; ++a)
            for (const PrestamoLeido &p : leeLibro(a))
                claves.insert(PrestamoClave(p.rut, p.numero), clave(p.rut, p.numero));
        const QHash<QString, PrestamoEnOtroAno> otros = PrestamosCambiadosEnOtroAno(CarpetaPeriodo());
        for (auto it = otros.begin(); it != otros.end(); ++it) {
            bool escrito = false;
            for (int a = abierto->AnoNum + 1; a <= hoy.AnoNum; ++a)
                escrito = escrito || m_escritoEn.contains({claves.value(it.key()), a});
            if (!escrito && !it->estado.startsWith(QLatin1String("Con cuotas pagadas")))
                fallas << QStringLiteral("la lista dice «%1» del préstamo %2, que ese año no tocó").arg(it->estado, claves.value(it.key(), it.key()));
        }
    }

    // Every settlement of a closed month stores the final pay its month
    // computes; one of an open month (the working or the reopened one) is
    // named to be saved again, by the program's own list of the month,
    // exactly when it stores another (or a later write marked it).
    QHash<int, QStringList> porGuardar;   // month order -> the names the program gives
    for (const finiquitos::Finiquito &f : fs) {
        const RPeriodo m = RPeriodo::de(f.fecha.year(), f.fecha.month());
        if (orden(m) > orden(hoy))
            continue;   // a month not yet made
        const std::optional<long long> calculado = liquidoDelMes(f);
        const bool difiere = calculado && *calculado != f.liquidoSueldo;
        const QString cual = QStringLiteral("el finiquito de %1 del %2").arg(f.rut.trimmed(), textoFecha(f.fecha));
        if (m != hoy && !(abierto && m == *abierto)) {
            if (difiere)
                fallas << QStringLiteral("%1, de %2 (mes cerrado), guarda un líquido de %3; su mes le calcula %4")
                              .arg(cual, textoMes(m)).arg(f.liquidoSueldo).arg(*calculado);
            continue;
        }
        if (!porGuardar.contains(orden(m)))
            porGuardar.insert(orden(m), finiquitos::FiniquitosPorGuardarDelMes(Codigo, m));
        const bool nombrado = porGuardar.value(orden(m)).contains(QStringLiteral("%1 (%2)").arg(f.nombre.trimmed(), textoFecha(f.fecha)));
        db::Consulta q(CarpetaEmpresa(), QStringLiteral("select FIN_REGUARDAR from finiqui where FIN_NUMRUT = :rut and FIN_FECFIN = :f"));
        q.param(QStringLiteral("rut"), f.rut).param(QStringLiteral("f"), f.fecha).abre();
        const bool marcado = !q.eof() && q.texto(QStringLiteral("FIN_REGUARDAR")).trimmed() == QLatin1String("S");
        q.cierra();
        if (difiere && !nombrado)
            fallas << QStringLiteral("%1 guarda un líquido de %2; su mes le calcula %3, y no se pide guardarlo otra vez")
                          .arg(cual).arg(f.liquidoSueldo).arg(*calculado);
        else if (nombrado && !difiere && !marcado)
            fallas << QStringLiteral("%1 guarda el líquido que su mes le calcula (%2), y se pide guardarlo otra vez")
                          .arg(cual).arg(f.liquidoSueldo);
        // The reader with that month as the working one says the same.
        if (m == estado::Periodo && f.porGuardar != nombrado)
            fallas << QStringLiteral("%1: la lista del mes %2 guardarlo otra vez y el finiquito leído %3")
                          .arg(cual, nombrado ? QStringLiteral("pide") : QStringLiteral("no pide"),
                               f.porGuardar ? QStringLiteral("sí") : QStringLiteral("no"));
    }
    for (const finiquitos::Finiquito &f : fs) {
        if (f.fecha.year() != estado::Periodo.AnoNum || f.fecha.month() != estado::Periodo.MesNum || f.porGuardar)
            continue;
        // The record it ended keeps its hire date (a hire after it is another employment).
        QDate ingreso, retiro;
        const auto guardado = m_ingresoFiniquitado.constFind(f.rut.trimmed() + QLatin1Char('@') + textoFecha(f.fecha));
        if (guardado != m_ingresoFiniquitado.cend() && registro(f.rut.trimmed(), ingreso, retiro) && ingreso != *guardado
            && ingreso <= f.fecha)
            fallas << QStringLiteral("la ficha de %1, terminada por el finiquito del %2, pasó de ingreso %3 a %4")
                          .arg(f.rut.trimmed(), textoFecha(f.fecha), textoFecha(*guardado), textoFecha(ingreso));
    }
    return fallas;
}

} // namespace

class TestHistoriasPrestamos : public QObject {
    Q_OBJECT

private slots:
    void historias();
};

// Each history starts from a fresh company in November 2025 (one with a
// long past in November 2016, closed up to October 2025 before the steps):
// four workers of 300,000 a month hired on 01/01/2000, a second AFP and a
// descuento type to choose, nothing else.
void TestHistoriasPrestamos::historias()
{
    bool sola = false;
    const quint32 semillaSola = qEnvironmentVariable("NOMARIX_SEMILLA").toUInt(&sola);
    const int total = sola ? 1 : qEnvironmentVariableIsSet("NOMARIX_HISTORIAS") ? qMax(1, qEnvironmentVariableIntValue("NOMARIX_HISTORIAS")) : 2;
    const int pasos = qEnvironmentVariableIsSet("NOMARIX_PASOS") ? qMax(1, qEnvironmentVariableIntValue("NOMARIX_PASOS")) : 40;
    const bool ver = qEnvironmentVariableIntValue("NOMARIX_VER") > 0;
    // Every history runs to its first broken law; all that broke one are told.
    QStringList rotas;
    for (int i = 0; i < total; ++i) {
        const quint32 semilla = sola ? semillaSola : quint32(i + 1);
        EntornoPrueba e;
        QList<QVariantMap> personal;
        for (const Trabajador &t : Trabajadores)
            personal << prueba_cierre::empleado(t.rut, t.paterno, t.nombre);
        Historia h(semilla);
        const prueba_cierre::Empresa emp = prueba_cierre::creaEmpresa(e, h.inicio().AnoNum, h.inicio().MesNum, personal);
        // The company registered (a fixed haber typed in a reopened month
        // holds it), a second AFP and a descuento for the record and movement steps.
        inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", Codigo}, {"EMP_NOMBRE", "EMPRESA 001"}});
        inserta(e.carpeta(), "afp", {{"AFP_CODIGO", "02"}, {"AFP_NOMBRE", "MODELO"}, {"AFP_COTIZA", 11.27},
                                     {"COD_PREVIRED", "34"}, {"AFP_SIS", 1.49}});
        inserta(emp.mes, "tiposmov", {{"MOV_CODIGO", "80"}, {"MOV_NOMBRE", "DESCUENTO"}, {"MOV_TIPO", "DESCUENTO"},
                                      {"FIJO", "N"}});
        estado::AnoRetorno = 0;
        estado::MesRetorno = 0;
        h.pasado();
        for (int n = conPasadoLargo(semilla) ? -1 : 0; n < pasos; ++n) {
            // A long past is looked at before the first step.
            if (n >= 0)
                h.paso();
            const QStringList fallas = h.revisa();
            if (!fallas.isEmpty()) {
                rotas << fallas.join(QLatin1Char('\n')) + QLatin1Char('\n') + h.historia();
                qWarning("%s\n", qPrintable(rotas.last()));
                break;
            }
        }
        if (ver && (rotas.isEmpty() || !rotas.last().endsWith(h.historia())))
            qInfo("%s\n", qPrintable(h.historia()));
        estado::AnoRetorno = 0;
        estado::MesRetorno = 0;
        db::cierraConexiones();
    }
    if (!rotas.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1 de %2 historias rompen una ley:\n\n").arg(rotas.size()).arg(total)
                         + rotas.join(QStringLiteral("\n\n"))));
}

QTEST_GUILESS_MAIN(TestHistoriasPrestamos)
#include "test_historias_prestamos.moc"
