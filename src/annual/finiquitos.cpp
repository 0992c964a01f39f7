#include "annual/finiquitos.h"

#include "closing/cierre_mes.h"
#include "core/escrituras_pendientes.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/cuotas_cierre.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/cerrojo_empresa.h"
#include "core/puntos_control.h"
#include "core/textos.h"
#include "masterdata/contratos.h"
#include "movements/prestamos.h"
#include "payroll/calculo_pago.h"
#include "platform/db/consulta.h"
#include "platform/os/escritura_archivo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QtMath>
#include <cmath>

namespace finiquitos {

namespace {

const QString Mes = QStringLiteral("mes");
const QString Ano = QStringLiteral("ano");

QVariant fechaONula(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// "numero:cuota:fecha:monto" for each instalment, ":P" added for one a
// later closing had set paid; a settlement saved before the month and
// amount were kept reads as "numero:cuota".
QString cuotasATexto(const QList<CuotaSaldada> &cuotas)
{
    QStringList l;
    for (const CuotaSaldada &c : cuotas)
        l << QString::number(c.numero) + QLatin1Char(':') + c.cuota + QLatin1Char(':') + c.fecha + QLatin1Char(':')
                 + QString::number(c.monto) + (c.pagadaAntes ? QStringLiteral(":P") : QString());
    // A settlement that took nothing stores an empty list, never NULL: NULL
    // is one saved before the list was kept.
    return l.isEmpty() ? QStringLiteral("") : l.join(QLatin1Char(';'));
}

QList<CuotaSaldada> textoACuotas(const QString &texto)
{
    QList<CuotaSaldada> r;
    for (const QString &p : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList partes = p.split(QLatin1Char(':'));
        if (partes.size() < 2 || partes[0].isEmpty())
            continue;
        CuotaSaldada c{partes[0].toInt(), partes[1], {}, 0};
        if (partes.size() >= 4) {
            c.fecha = partes[2];
            c.monto = partes[3].toLongLong();
        }
        c.pagadaAntes = partes.size() >= 5 && partes[4] == QLatin1String("P");
        r.append(c);
    }
    return r;
}

Finiquito deConsulta(const db::Consulta &q)
{
    Finiquito f;
    f.rut = q.texto(QStringLiteral("FIN_NUMRUT")).trimmed();
    f.nombre = q.texto(QStringLiteral("FIN_NOMBRE"));
    f.fecha = q.fecha(QStringLiteral("FIN_FECFIN"));
    f.fechaContrato = q.fecha(QStringLiteral("FIN_FECCON"));
    f.causa = q.texto(QStringLiteral("FIN_CAUSA"));
    f.articulo = q.texto(QStringLiteral("FIN_TERMIN"));
    f.vacaciones = q.entero(QStringLiteral("FIN_VACA"));
    f.indemnizacion = q.entero(QStringLiteral("FIN_INDE"));
    f.textoRegalias1 = q.texto(QStringLiteral("FIN_REG1"));
    f.regalias1 = q.entero(QStringLiteral("FIN_MONR1"));
    f.textoRegalias2 = q.texto(QStringLiteral("FIN_REG2"));
    f.regalias2 = q.entero(QStringLiteral("FIN_MONR2"));
    f.textoDescuento1 = q.texto(QStringLiteral("FIN_DES1"));
    f.descuento1 = q.entero(QStringLiteral("FIN_MOND1"));
    f.textoDescuento2 = q.texto(QStringLiteral("FIN_DES2"));
    f.descuento2 = q.entero(QStringLiteral("FIN_MOND2"));
    f.textoPrestamo = q.texto(QStringLiteral("FIN_PRES"));
    f.prestamo = q.entero(QStringLiteral("FIN_MONP"));
    f.liquidoSueldo = q.entero(QStringLiteral("LIQ_SUELDO"));
    f.liquidoSinCalcular = f.liquidoSueldo == 0 && q.campo(QStringLiteral("FIN_DEVUELVE")).isNull();
    f.porGuardar = q.texto(QStringLiteral("FIN_REGUARDAR")).trimmed() == QLatin1String("S");
    if (const QVariant v = q.campo(QStringLiteral("FIN_LIQMES")); !v.isNull())
        f.liquidoGuardadoDelMes = v.toLongLong();
    f.impreso = q.logico(QStringLiteral("FIN_IMPRESO"));
    f.cuotas = textoACuotas(q.texto(QStringLiteral("FIN_CUOTAS")));
    f.leida = FilaLeida::de(q);
    return f;
}

QList<Finiquito> lista(db::Consulta &q)
{
    q.abre();
    QList<Finiquito> r;
    for (; !q.eof(); q.siguiente())
        r.append(deConsulta(q));
    return r;
}

QString clausulaOrden(ColumnaOrden orden, Direccion dir)
{
    // Texts in Spanish order ("Álvarez" before "Zúñiga"); codes and dates as stored.
    const bool texto = orden == ColumnaOrden::Nombre || orden == ColumnaOrden::Causa;
    return QStringLiteral("order by ") + CampoOrden(orden) + (texto ? QStringLiteral(" collate ESPANOL") : QString())
        + (dir == Direccion::Desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

} // namespace

namespace {

// The worker's name as the lists write it, from a row of `personal`.
QString nombreDeFila(const db::Consulta &q)
{
    return (q.texto(QStringLiteral("PER_APEPAT")).trimmed() + QLatin1Char(' ') + q.texto(QStringLiteral("PER_APEMAT")).trimmed()
            + QLatin1Char(' ') + q.texto(QStringLiteral("PER_NOMBRE")).trimmed())
        .simplified();
}

// The numbers of the loans, in the ledger under `esquema` of `q`, of the
// employment hired `ingreso` that the settlement of `fecha` ends.
QSet<int> prestamosDelEmpleo(db::Consulta &q, const QString &esquema, const QString &rut, const QDate &ingreso,
                             const QDate &fecha)
{
    QSet<int> r;
    q.sql(QStringLiteral("select PRE_NUMERO, PRE_INGRESO from %1.PRESTAMO where PER_NUMRUT = :rut").arg(esquema));
    q.param(QStringLiteral("rut"), rut).abre();
    for (; !q.eof(); q.siguiente())
        if (PrestamoDelEmpleo(q.fecha(QStringLiteral("PRE_INGRESO")), ingreso, fecha))
            r.insert(int(q.entero(QStringLiteral("PRE_NUMERO"))));
    q.cierra();
    return r;
}

// The open instalments of the loans of the employment the settlement ends
// (recorded as granted in the employment hired on `ingreso`, which its date
// `fecha` ends, PrestamoDelEmpleo: a worker hired again under his RUT has
// another employment, whose loans its own pays take), in table order, read from the loan tables of
// `q`'s connection under `esquema` ("main" or the attached year): those not
// paid, except the ones of the settlement's month, which the final month's
// pay deducts. A paid instalment was deducted by a closed pay and is never
// charged again, unless it is dated in one of `mesesPosteriores`
// ("MM/YYYY"): the months closed after the reopened month the settlement
// retires the worker in, whose pays no longer run for him. `numero`: that
// loan alone (0: every loan).
void cuotasAbiertas(db::Consulta &q, const QString &esquema, const QString &rut, const QDate &ingreso, const QDate &fecha,
                    SaldoPrestamos &s, const QStringList &mesesPosteriores = {}, int numero = 0)
{
    const QSet<int> delEmpleo = prestamosDelEmpleo(q, esquema, rut, ingreso, fecha);
    const QString mesFiniquito = PeriodoPrestamo(fecha.month(), fecha.year());
    // A paid one without a mark (an earlier version's write) by the taker it paid by.
    const QHash<qlonglong, QString> sinMarca = TomasSinMarca(q.carpeta(), esquema);
    q.sql(QStringLiteral("select d.rowid as id, d.DET_NUMERO, d.DET_CUOTA, d.DET_FECHA, d.DET_MONTO, d.DET_PAGADO, d.DET_TOMA from %1.DETPREST d "
                         "where d.DET_NUMRUT = :rut %2order by d.rowid")
              .arg(esquema, numero > 0 ? QStringLiteral("and d.DET_NUMERO = :n ") : QString()));
    q.param(QStringLiteral("rut"), rut);
    if (numero > 0)
        q.param(QStringLiteral("n"), numero);
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        if (!delEmpleo.contains(int(q.entero(QStringLiteral("DET_NUMERO")))))
            continue;
        const QString mesCuota = q.texto(QStringLiteral("DET_FECHA")).trimmed();
        // Who took it, as its mark records: a settlement's is never taken
        // again; a month's pay's only when that month's pay no longer runs
        // for him.
        const QString toma = TomaLeida(q.texto(QStringLiteral("DET_TOMA")),
                                       q.texto(QStringLiteral("DET_PAGADO")).trimmed() == QLatin1String("SI"),
                                       q.campo(QStringLiteral("id")).toLongLong(), sinMarca);
        const bool pagada = !toma.isEmpty();
        const bool deMesPosterior = toma.startsWith(QLatin1String("M:")) && mesesPosteriores.contains(toma.mid(2));
        if ((pagada && !deMesPosterior) || mesCuota == mesFiniquito)
            continue;
        s.saldo += q.entero(QStringLiteral("DET_MONTO"));
        s.cuotas.append({int(q.entero(QStringLiteral("DET_NUMERO"))), q.texto(QStringLiteral("DET_CUOTA")), mesCuota,
                         q.entero(QStringLiteral("DET_MONTO")), pagada});
    }
    q.cierra();
}

// "A", "A y B", "A, B y C".
QString enumeraTextos(const QStringList &l)
{
    return l.size() <= 1 ? l.value(0) : l.mid(0, l.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + l.last();
}

// The instalments of the loans of the employment the settlement of `fecha`
// ends (hired `ingreso`, PrestamoDelEmpleo), in the ledger under `esquema`
// of `q`, that the pay of a month after the settlement's deducted, that
// month not one of `mesesPosteriores` ("MM/YYYY": the same employment's
// months closed after the reopened one, whose instalments the settlement
// takes again): a pay of a later employment, typed anew after a retirement
// without a settlement, which deducted the loan while no settlement ended
// its employment. As "la cuota 03/4 del préstamo 1 (mayo de 2026)".
QStringList descontadasEnOtroEmpleo(db::Consulta &q, const QString &esquema, const QString &rut, const QDate &ingreso,
                                    const QDate &fecha, const QStringList &mesesPosteriores)
{
    const QSet<int> delEmpleo = prestamosDelEmpleo(q, esquema, rut, ingreso, fecha);
    QStringList r;
    if (delEmpleo.isEmpty())
        return r;
    const int mesFiniquito = OrdenPeriodoPrestamo(PeriodoPrestamo(fecha.month(), fecha.year()));
    const QHash<qlonglong, QString> sinMarca = TomasSinMarca(q.carpeta(), esquema);
    q.sql(QStringLiteral("select rowid as id, DET_NUMERO, DET_CUOTA, DET_PAGADO, DET_TOMA from %1.DETPREST where DET_NUMRUT = :rut "
                         "order by rowid").arg(esquema));
    q.param(QStringLiteral("rut"), rut).abre();
    for (; !q.eof(); q.siguiente()) {
        const int numero = int(q.entero(QStringLiteral("DET_NUMERO")));
        if (!delEmpleo.contains(numero))
            continue;
        const QString toma = TomaLeida(q.texto(QStringLiteral("DET_TOMA")),
                                       q.texto(QStringLiteral("DET_PAGADO")).trimmed() == QLatin1String("SI"),
                                       q.campo(QStringLiteral("id")).toLongLong(), sinMarca);
        int mes = 0, ano = 0;
        if (!toma.startsWith(QLatin1String("M:")) || !LeePeriodoPrestamo(toma.mid(2), mes, ano)
            || OrdenPeriodoPrestamo(toma.mid(2)) <= mesFiniquito || mesesPosteriores.contains(toma.mid(2)))
            continue;
        r << QStringLiteral("la cuota %1 del préstamo %2 (%3)")
                 .arg(q.texto(QStringLiteral("DET_CUOTA")).trimmed())
                 .arg(numero)
                 .arg(MesDeAno(ano, mes));
    }
    q.cierra();
    return r;
}

// The hire date of `rut` in the month's `personal` under `esquema` of the
// connection of `carpeta`: where the employment the settlement ends began.
QDate ingresoDelEmpleo(const QString &carpeta, const QString &esquema, const QString &rut)
{
    db::Consulta q(carpeta, QStringLiteral("select PER_FECING from %1.personal where PER_NUMRUT = :rut").arg(esquema));
    q.param(QStringLiteral("rut"), rut).abre();
    return q.eof() ? QDate() : q.fecha(QStringLiteral("PER_FECING"));
}

bool hayTablasPrestamo(const QString &carpetaPeriodo)
{
    return db::existeTabla(carpetaPeriodo, QStringLiteral("PRESTAMO")) && db::existeTabla(carpetaPeriodo, QStringLiteral("DETPREST"));
}

// The months after the working month up to the one the company goes back
// to, when the working month is one reopened for changes (none otherwise):
// each was closed with the employees the working month carried, and a
// settlement saved now reaches them.
struct MesesPosteriores {
    QList<RPeriodo> meses;
    QStringList carpetasMes;
    QList<int> anos;          // the later years: a copy of the ledger, their annual rows
    QStringList carpetasAno;
    RPeriodo vuelta;          // the working month the company goes back to (open)
};

MesesPosteriores mesesPosteriores()
{
    MesesPosteriores r;
    int anoVuelta = 0, mesVuelta = 0;
    const RPeriodo &p = estado::Periodo;
    if (estado::CodEmpresa.isEmpty() || !RetornoDeReapertura(estado::CodEmpresa, p.AnoNum, p.MesNum, anoVuelta, mesVuelta))
        return r;
    r.vuelta = RPeriodo::de(anoVuelta, mesVuelta);
    int ano = p.AnoNum, mes = p.MesNum;
    for (int n = 0; n < 1200; ++n) {
        if (++mes > 12) {
            mes = 1;
            ++ano;
        }
        if (ano * 12 + mes > anoVuelta * 12 + mesVuelta)
            break;
        const QString c = carpetaMesDe(estado::CodEmpresa, ano, mes);
        if (db::existeTabla(c, QStringLiteral("personal"))) {
            r.meses.append(RPeriodo::de(ano, mes));
            r.carpetasMes.append(c);
        }
    }
    for (int a = p.AnoNum + 1; a <= anoVuelta; ++a) {
        const QString c = carpetaEmpresaDe(estado::CodEmpresa) + QStringLiteral("/Periodo") + QString::number(a);
        if (hayTablasPrestamo(c) || db::existeTabla(c, QStringLiteral("RESANUAL"))) {
            r.anos.append(a);
            r.carpetasAno.append(c);
        }
    }
    return r;
}

// The later months of `m` that hold worker `rut` in the employment that
// ends on `fin` (its later years as they are). A month whose hire date is
// after `fin` holds another employment: a worker hired again under his RUT,
// as seasonal staff are. Its retirement date, its annual rows and what its
// pay deducted are that employment's, never touched from this one.
MesesPosteriores delMismoEmpleo(const MesesPosteriores &m, const QString &rut, const QDate &fin)
{
    MesesPosteriores r = m;
    r.meses.clear();
    r.carpetasMes.clear();
    for (qsizetype i = 0; i < m.meses.size(); ++i) {
        db::Consulta q(m.carpetasMes[i], QStringLiteral("select PER_FECING from personal where PER_NUMRUT = :rut"));
        q.param(QStringLiteral("rut"), rut).abre();
        if (q.eof())
            continue;
        const QDate ingreso = q.fecha(QStringLiteral("PER_FECING"));
        if (fin.isValid() && ingreso.isValid() && ingreso > fin)
            continue;
        r.meses.append(m.meses[i]);
        r.carpetasMes.append(m.carpetasMes[i]);
    }
    return r;
}

// The retirement date month folder `carpetaMes` holds for `rut` (invalid: none).
QDate fechaRetiroEnMes(const QString &carpetaMes, const QString &rut)
{
    db::Consulta q(carpetaMes, QStringLiteral("select PER_FECRET from personal where PER_NUMRUT = :rut"));
    q.param(QStringLiteral("rut"), rut).abre();
    return q.eof() ? QDate() : q.fecha(QStringLiteral("PER_FECRET"));
}

// The later months that hold worker `rut`, as (year, month), of those of
// `posteriores` (one employment's, delMismoEmpleo). A month that holds a
// retirement date of its own for him, neither `anterior` (the one the
// reopened month's change replaces) nor `nuevo`, was changed there since:
// it is not overwritten from the reopened month, and the change is refused
// naming the month where to make it: the working month, or the closed month
// to reopen.
QList<QPair<int, int>> mesesConElTrabajador(const MesesPosteriores &posteriores, const QString &rut, const QDate &anterior,
                                            const QDate &nuevo)
{
    QList<QPair<int, int>> r;
    for (qsizetype i = 0; i < posteriores.meses.size(); ++i) {
        const RPeriodo &m = posteriores.meses[i];
        db::Consulta q(posteriores.carpetasMes[i], QStringLiteral("select PER_FECRET, PER_APEPAT, PER_APEMAT, PER_NOMBRE "
                                                                  "from personal where PER_NUMRUT = :rut"));
        q.param(QStringLiteral("rut"), rut).abre();
        if (q.eof())
            continue;
        const QDate suya = q.fecha(QStringLiteral("PER_FECRET"));
        if (suya != anterior && suya != nuevo) {
            const auto nombreMes = [](const RPeriodo &x) { return MesDeAno(x.AnoNum, x.MesNum); };
            const QString nombre = nombreDeFila(q);
            // A closed month is changed by reopening it; the working month
            // the company goes back to is open.
            const bool actual = m.AnoNum == posteriores.vuelta.AnoNum && m.MesNum == posteriores.vuelta.MesNum;
            throw ErrorRetiroPosterior(
                actual ? QStringLiteral("El trabajador %1 ya tiene otra fecha de retiro en %2: modifíquela en el mes actual, %2.")
                             .arg(nombre, nombreMes(m))
                       : QStringLiteral("El trabajador %1 ya tiene otra fecha de retiro en %2, mes cerrado: modifíquela "
                                        "reabriendo %2 desde el mes actual, %3.")
                             .arg(nombre, nombreMes(m), nombreMes(posteriores.vuelta)));
        }
        r.append({m.AnoNum, m.MesNum});
    }
    return r;
}

// The later months as "MM/YYYY": none of them pays a worker the reopened
// month retires.
QStringList textoMeses(const MesesPosteriores &m)
{
    QStringList r;
    for (const RPeriodo &mes : m.meses)
        r << PeriodoPrestamo(mes.MesNum, mes.AnoNum);
    return r;
}

// The loans of `rut` in the ledger of year folder `copia` whose numbers are
// not among `numeros` (those of the working year's ledger), in table order.
QList<int> prestamosSoloPosteriores(const QString &copia, const QList<int> &numeros, const QString &rut)
{
    QList<int> r;
    db::Consulta q(copia, QStringLiteral("select PRE_NUMERO from PRESTAMO where PER_NUMRUT = :rut order by rowid"));
    q.param(QStringLiteral("rut"), rut).abre();
    for (; !q.eof(); q.siguiente())
        if (const int n = int(q.entero(QStringLiteral("PRE_NUMERO"))); !numeros.contains(n) && !r.contains(n))
            r << n;
    return r;
}

// What the settlement takes of the worker's loans (cuotasAbiertas over the
// working year's ledger, under `esquema` of `q`), except a loan a later year
// changed, paid from or deleted since the month was reopened: that loan is
// changed in the present alone, so its instalments are read from the
// latest year's copy, and nothing of it when that year deleted it. The old
// year's version of it would settle an amount the present no longer owes.
// A loan a later year typed is in the later years' ledgers alone: granted
// in the employment the settlement ends, it is taken from the latest copy
// too, or no pay nor settlement would ever take its instalments.
SaldoPrestamos cuotasDelPresente(db::Consulta &q, const QString &esquema, const QString &carpetaPeriodo, const QString &rut,
                                 const QDate &ingreso, const QDate &fecha, const MesesPosteriores &posteriores)
{
    SaldoPrestamos s;
    const QStringList meses = textoMeses(posteriores);
    cuotasAbiertas(q, esquema, rut, ingreso, fecha, s, meses);
    QString ultimo;
    for (const QString &c : posteriores.carpetasAno)
        if (hayTablasPrestamo(c))
            ultimo = c;
    if (ultimo.isEmpty())
        return s;
    QList<int> numeros;
    q.sql(QStringLiteral("select PRE_NUMERO from %1.PRESTAMO where PER_NUMRUT = :rut order by rowid").arg(esquema));
    q.param(QStringLiteral("rut"), rut).abre();
    for (; !q.eof(); q.siguiente())
        numeros << int(q.entero(QStringLiteral("PRE_NUMERO")));
    q.cierra();
    for (const int n : std::as_const(numeros)) {
        if (PrestamoCambiadoEnOtroAno(carpetaPeriodo, rut, n).isEmpty())
            continue;
        for (qsizetype i = s.cuotas.size() - 1; i >= 0; --i)
            if (s.cuotas[i].numero == n) {
                s.saldo -= s.cuotas[i].monto;
                s.cuotas.removeAt(i);
            }
        db::Consulta copia(ultimo);
        cuotasAbiertas(copia, QStringLiteral("main"), rut, ingreso, fecha, s, meses, n);
    }
    for (const int n : prestamosSoloPosteriores(ultimo, numeros, rut)) {
        db::Consulta copia(ultimo);
        cuotasAbiertas(copia, QStringLiteral("main"), rut, ingreso, fecha, s, meses, n);
    }
    return s;
}

// The later months closed (not the open working month `vuelta`) up to
// year `ano`, as "MM/YYYY": those whose closing set instalments paid in the
// ledger of year `ano` (its own, or the one a December closing copied).
QStringList cerradosDelLibro(const QList<QPair<int, int>> &meses, const std::pair<int, int> &vuelta, int ano)
{
    QStringList r;
    for (const auto &x : meses)
        if (x.first <= ano && !(x.first == vuelta.first && x.second == vuelta.second))
            r << PeriodoPrestamo(x.second, x.first);
    return r;
}

TransaccionMesAbierto::Adjuntas adjuntas() { return {{Mes, CarpetaMes()}, {Ano, CarpetaPeriodo()}}; }

// Sets the instalments settlement `fecha` took paid in the ledger under
// `esquema`, each marked as taken by it (the deletion gives back exactly the
// ones so marked). Each is found as it was taken (number, month, amount)
// among those no one took, or, dated in `cerrados` ("MM/YYYY", the later
// months closed, whose pays no longer run for him), among those that
// month's pay had taken: the mark then says so (":M"), for the deletion to
// give it back to that month's pay. Returns those found owed in `cerrados`.
QString marcaCuotas(const QString &carpeta, const QString &esquema, const QString &rut, const QList<CuotaSaldada> &cuotas,
                    const QDate &fecha, const QStringList &cerrados)
{
    // Rows an earlier version set paid are someone's: never taken again as owed.
    MarcaTomasSinMarca(carpeta, esquema);
    QList<CuotaSaldada> deCerrados;
    for (const CuotaSaldada &c : cuotas) {
        const bool enCerrado = cerrados.contains(c.fecha);
        QString sql = QStringLiteral("select rowid as id, DET_CUOTA, DET_TOMA from %1.DETPREST where DET_NUMRUT = :rut "
                                     "and DET_NUMERO = :n and (coalesce(trim(DET_TOMA), '') = ''%2)")
                          .arg(esquema, enCerrado ? QStringLiteral(" or trim(DET_TOMA) = :mes") : QString());
        if (!c.fecha.isEmpty())
            sql += QStringLiteral(" and trim(DET_FECHA) = :f and DET_MONTO = :m");
        db::Consulta q(carpeta, sql + QStringLiteral(" order by rowid"));
        q.param(QStringLiteral("rut"), rut).param(QStringLiteral("n"), c.numero);
        if (enCerrado)
            q.param(QStringLiteral("mes"), TomaDelMes(c.fecha));
        if (!c.fecha.isEmpty())
            q.param(QStringLiteral("f"), c.fecha).param(QStringLiteral("m"), c.monto);
        q.abre();
        qlonglong elegida = -1;
        bool delMes = false;
        for (; !q.eof(); q.siguiente()) {
            const qlonglong id = q.campo(QStringLiteral("id")).toLongLong();
            const bool suya = q.texto(QStringLiteral("DET_CUOTA")) == c.cuota;
            if (suya || (elegida < 0 && !c.fecha.isEmpty())) {
                elegida = id;
                delMes = !q.texto(QStringLiteral("DET_TOMA")).trimmed().isEmpty();
            }
            if (suya)
                break;
        }
        q.cierra();
        if (elegida < 0)
            continue;
        db::Consulta u(carpeta, QStringLiteral("update %1.DETPREST set DET_PAGADO = 'SI', DET_TOMA = :t where rowid = :id").arg(esquema));
        u.param(QStringLiteral("t"), TomaDelFiniquito(fecha) + (delMes ? QStringLiteral(":M") : QString()))
            .param(QStringLiteral("id"), elegida).ejecuta();
        if (enCerrado && !delMes)
            deCerrados.append(c);
    }
    return cuotasATexto(deCerrados);
}

// The instalments settlement `fecha` of `rut` took in the ledger under
// `esquema`, each as "row|MM/YYYY": what a save changed is told apart from
// what it found taken.
QStringList cuotasTomadas(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &fecha)
{
    db::Consulta q(carpeta, QStringLiteral("select rowid as id, trim(DET_FECHA) as mes from %1.DETPREST "
                                           "where DET_NUMRUT = :rut and trim(DET_TOMA) in (:t, :tm)")
                                .arg(esquema));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("t"), TomaDelFiniquito(fecha))
        .param(QStringLiteral("tm"), TomaDelFiniquito(fecha) + QStringLiteral(":M")).abre();
    QStringList r;
    for (; !q.eof(); q.siguiente())
        r << q.campo(QStringLiteral("id")).toString() + QLatin1Char('|') + q.texto(QStringLiteral("mes"));
    return r;
}

// The months ("MM/YYYY") of the instalments settlement `fecha` of `rut`
// took in the ledger under `esquema`, as their marks name them.
QStringList mesesTomados(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &fecha)
{
    QStringList r;
    for (const QString &c : cuotasTomadas(carpeta, esquema, rut, fecha))
        if (const QString mes = c.section(QLatin1Char('|'), 1); !r.contains(mes))
            r << mes;
    return r;
}

// The months of the instalments in one of the lists (cuotasTomadas) and
// not in the other: those whose pay now deducts another sum.
QStringList mesesCambiados(const QStringList &antes, const QStringList &despues)
{
    QStringList r;
    const auto agrega = [&r](const QStringList &en, const QStringList &sin) {
        for (const QString &c : en) {
            const QString mes = c.section(QLatin1Char('|'), 1);
            if (!sin.contains(c) && !r.contains(mes))
                r << mes;
        }
    };
    agrega(antes, despues);
    agrega(despues, antes);
    return r;
}

// Settlement `fecha` of `rut` took or gave back the instalments dated in
// `meses`: another settlement of his dated in one of those months stored
// the final pay of a month that deducted them, or did not; that figure is
// no longer the month's, so it is set to be saved again (and named to the
// clerk), never shown as it stands.
void marcaOtrosPorGuardar(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &fecha,
                          const QStringList &meses)
{
    if (meses.isEmpty())
        return;
    db::Consulta q(carpeta, QStringLiteral("select FIN_FECFIN from %1.finiqui where FIN_NUMRUT = :rut and FIN_FECFIN <> :f")
                                .arg(esquema));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), fecha).abre();
    QList<QDate> otros;
    for (; !q.eof(); q.siguiente()) {
        const QDate d = q.fecha(QStringLiteral("FIN_FECFIN"));
        if (d.isValid() && meses.contains(PeriodoPrestamo(d.month(), d.year())))
            otros << d;
    }
    q.cierra();
    for (const QDate &d : std::as_const(otros)) {
        db::Consulta u(carpeta, QStringLiteral("update %1.finiqui set FIN_REGUARDAR = 'S' where FIN_NUMRUT = :rut and FIN_FECFIN = :f")
                                    .arg(esquema));
        u.param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), d).ejecuta();
    }
}

// Gives back, in the ledger under `esquema`, exactly the instalments that
// settlement `fecha` of `rut` took: those its mark names, whatever number,
// month or amount a loan change gave them since. Owed again; one its mark
// says a closed month's pay had taken goes back to that pay.
void devuelveCuotas(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &fecha)
{
    // One a workstation on the earlier version set paid for it carries no
    // mark yet: it gets the one that version took it by, and goes back too.
    MarcaTomasSinMarca(carpeta, esquema);
    db::Consulta u(carpeta, QStringLiteral("update %1.DETPREST set DET_PAGADO = 'NO', DET_TOMA = null "
                                           "where DET_NUMRUT = :rut and trim(DET_TOMA) = :t")
                                .arg(esquema));
    u.param(QStringLiteral("rut"), rut).param(QStringLiteral("t"), TomaDelFiniquito(fecha)).ejecuta();
    db::Consulta m(carpeta, QStringLiteral("update %1.DETPREST set DET_PAGADO = 'SI', DET_TOMA = 'M:' || trim(DET_FECHA) "
                                           "where DET_NUMRUT = :rut and trim(DET_TOMA) = :t")
                                .arg(esquema));
    m.param(QStringLiteral("rut"), rut).param(QStringLiteral("t"), TomaDelFiniquito(fecha) + QStringLiteral(":M")).ejecuta();
}

// The later year whose copy of the ledger is the latest (0: none): a loan
// a later year changed is settled as that copy holds it.
int anoDelPresente(const MesesPosteriores &p)
{
    int r = 0;
    for (qsizetype i = 0; i < p.anos.size(); ++i)
        if (hayTablasPrestamo(p.carpetasAno[i]))
            r = p.anos[i];
    return r;
}

// The loans of `cuotas` a later year changed, paid from, deleted or typed
// since the month was reopened: their instalments were taken from the
// latest copy, and the older copies hold the loan otherwise (or not at all).
QList<int> prestamosDelPresente(const QString &carpetaPeriodo, const QString &rut, const QList<CuotaSaldada> &cuotas)
{
    QList<int> r;
    const auto aqui = [&](int numero) {
        db::Consulta q(carpetaPeriodo, QStringLiteral("select 1 from PRESTAMO where PER_NUMRUT = :rut and PRE_NUMERO = :n"));
        q.param(QStringLiteral("rut"), rut).param(QStringLiteral("n"), numero).abre();
        return !q.eof();
    };
    for (const CuotaSaldada &c : cuotas)
        if (!r.contains(c.numero) && (!aqui(c.numero) || !PrestamoCambiadoEnOtroAno(carpetaPeriodo, rut, c.numero).isEmpty()))
            r.append(c.numero);
    return r;
}

// In an older copy of the ledger (under `esquema`) than the one a loan of
// `numeros` was settled from: that copy's own open instalments of the loan
// are what the settlement took as it holds them, and are set paid, so that
// every year's ledger shows the loan settled. Those of the settlement's
// month stay as they are (the final pay deducts them); one of a later month
// closed is open only when that month's pay did not take it. Gives them, as
// the deletion reopens them.
QString marcaCopiaAnterior(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &fecha,
                           const QList<int> &numeros)
{
    const QString mesFiniquito = PeriodoPrestamo(fecha.month(), fecha.year());
    MarcaTomasSinMarca(carpeta, esquema);
    QList<CuotaSaldada> marcadas;
    for (const int n : numeros) {
        db::Consulta q(carpeta, QStringLiteral("select rowid as id, DET_CUOTA, DET_FECHA, DET_MONTO from %1.DETPREST "
                                               "where DET_NUMRUT = :rut and DET_NUMERO = :n and "
                                               "coalesce(trim(DET_TOMA), '') = '' order by rowid")
                                    .arg(esquema));
        q.param(QStringLiteral("rut"), rut).param(QStringLiteral("n"), n).abre();
        QList<qlonglong> filas;
        for (; !q.eof(); q.siguiente()) {
            const QString mes = q.texto(QStringLiteral("DET_FECHA")).trimmed();
            if (mes == mesFiniquito)
                continue;
            filas << q.campo(QStringLiteral("id")).toLongLong();
            marcadas.append({n, q.texto(QStringLiteral("DET_CUOTA")), mes, q.entero(QStringLiteral("DET_MONTO"))});
        }
        q.cierra();
        for (const qlonglong id : std::as_const(filas)) {
            db::Consulta u(carpeta, QStringLiteral("update %1.DETPREST set DET_PAGADO = 'SI', DET_TOMA = :t where rowid = :id")
                                        .arg(esquema));
            u.param(QStringLiteral("t"), TomaDelFiniquito(fecha)).param(QStringLiteral("id"), id).ejecuta();
        }
    }
    return cuotasATexto(marcadas);
}

QString carpetaAnoDe(const QString &codigo, int ano)
{
    return carpetaEmpresaDe(codigo) + QStringLiteral("/Periodo") + QString::number(ano);
}

// A kept row's value under column `columna`, whatever case it was kept in.
QJsonValue columnaGuardada(const QJsonObject &fila, const QString &columna)
{
    for (auto it = fila.begin(); it != fila.end(); ++it)
        if (it.key().compare(columna, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// What a settlement's saves took that its deletion gives back beyond its
// instalments and dates (`FIN_DEVUELVE`, JSON): per year, the annual rows
// they removed, whole, every column as it stood ("anuales"), and the
// instalments set paid in an older copy of a loan a later year changed
// ("cuotas", as FIN_CUOTAS writes them). A settlement saved before this was
// kept ("legado") gets, in a month where nothing was kept, the rows its pay
// there gives him, as before.
class Devolucion {
public:
    Devolucion() = default;
    explicit Devolucion(const QJsonObject &o) : m_o(o) {}
    // The column as stored: null is a settlement saved before it was kept.
    // One that does not read as what the program writes is taken for that
    // too: the deletion then gives back what the pay gives, as it did.
    static Devolucion deColumna(const QVariant &v)
    {
        QJsonParseError error;
        const QJsonDocument d = QJsonDocument::fromJson(v.toString().toUtf8(), &error);
        if (v.isNull() || error.error != QJsonParseError::NoError || !d.isObject())
            return Devolucion(QJsonObject{{QStringLiteral("legado"), true}});
        return Devolucion(d.object());
    }
    bool legado() const { return m_o.value(QStringLiteral("legado")).toBool(); }
    QJsonArray anuales(int ano) const { return m_o.value(QStringLiteral("anuales")).toObject().value(QString::number(ano)).toArray(); }
    QString cuotas(int ano) const { return m_o.value(QStringLiteral("cuotas")).toObject().value(QString::number(ano)).toString(); }
    // The rows removed now from year `ano`: each replaces what was kept of
    // its month (the row a save removes is the one the month held last).
    void guardaAnuales(int ano, const QJsonArray &quitadas)
    {
        if (quitadas.isEmpty())
            return;
        QStringList meses;
        for (const QJsonValue &v : quitadas)
            meses << columnaGuardada(v.toObject(), QStringLiteral("RES_NUMMES")).toString().trimmed();
        QJsonArray r;
        for (const QJsonValue &v : anuales(ano))
            if (!meses.contains(columnaGuardada(v.toObject(), QStringLiteral("RES_NUMMES")).toString().trimmed()))
                r.append(v);
        for (const QJsonValue &v : quitadas)
            r.append(v);
        pon(QStringLiteral("anuales"), ano, r);
    }
    void agregaCuotas(int ano, const QString &texto)
    {
        if (texto.isEmpty())
            return;
        const QString antes = cuotas(ano);
        pon(QStringLiteral("cuotas"), ano, antes.isEmpty() ? texto : antes + QLatin1Char(';') + texto);
    }
    // The later months that already held the settlement's date as their
    // retirement when it was first saved (typed there by the clerk): the
    // save changed nothing in them, and its deletion leaves them so.
    void anotaRetiroPropio(const QList<QPair<int, int>> &meses)
    {
        QJsonArray a;
        for (const auto &m : meses)
            a.append(QJsonArray{m.first, m.second});
        if (!a.isEmpty())
            m_o.insert(QStringLiteral("retiroPropio"), a);
    }
    bool retiroPropio(const QPair<int, int> &mes) const
    {
        for (const QJsonValue &v : m_o.value(QStringLiteral("retiroPropio")).toArray())
            if (v.toArray().at(0).toInt() == mes.first && v.toArray().at(1).toInt() == mes.second)
                return true;
        return false;
    }
    const QJsonObject &objeto() const { return m_o; }
    QString texto() const { return QString::fromUtf8(QJsonDocument(m_o).toJson(QJsonDocument::Compact)); }

private:
    void pon(const QString &clave, int ano, const QJsonValue &v)
    {
        QJsonObject porAno = m_o.value(clave).toObject();
        porAno.insert(QString::number(ano), v);
        m_o.insert(clave, porAno);
    }
    QJsonObject m_o;
};

// FIN_DEVUELVE of the settlement under `esquema` of the connection of `carpeta`.
Devolucion leeDevolucion(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &fecha)
{
    db::Consulta q(carpeta, QStringLiteral("select FIN_DEVUELVE from %1.finiqui where FIN_NUMRUT = :rut and FIN_FECFIN = :f")
                                .arg(esquema));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), fecha).abre();
    return Devolucion::deColumna(q.eof() ? QVariant() : q.campo(QStringLiteral("FIN_DEVUELVE")));
}

void escribeDevolucion(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &fecha,
                       const Devolucion &d)
{
    db::Consulta u(carpeta, QStringLiteral("update %1.finiqui set FIN_DEVUELVE = :d where FIN_NUMRUT = :rut and FIN_FECFIN = :f")
                                .arg(esquema));
    u.param(QStringLiteral("d"), d.texto()).param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), fecha).ejecuta();
}

// The contract a settlement closed, kept in its FIN_DEVUELVE ("contrato":
// its rowid and contract date; null when the RUT had none that the date
// falls in), so that its re-saves and its deletion reach that contract and
// no other of the RUT: a worker hired again has one per employment.
const QString ClaveContrato = QStringLiteral("contrato");

QJsonObject anotaContrato(QJsonObject o, qlonglong id, const QDate &fechaContrato)
{
    o.insert(ClaveContrato, id == 0 ? QJsonValue(QJsonValue::Null)
                                    : QJsonValue(QJsonObject{{QStringLiteral("id"), id},
                                                             {QStringLiteral("fecha"), fechaContrato.isValid()
                                                                  ? QJsonValue(fechaContrato.toString(Qt::ISODate))
                                                                  : QJsonValue(QJsonValue::Null)}}));
    return o;
}

// The contract the settlement of `rut` on `fecha` closed, while it still
// ends on that date (0: none). The one recorded (`devuelve`) is checked to
// be still that contract; a settlement saved before the contract was
// recorded wrote its date into one of them: the one of its employment
// holding the date, else any of the RUT holding it.
qlonglong contratoDelFiniquito(const QString &carpeta, const QJsonObject &devuelve, const QString &rut, const QDate &fecha)
{
    if (!db::existeTabla(carpeta, QStringLiteral("contrato")))
        return 0;
    db::Consulta q(carpeta);
    if (devuelve.contains(ClaveContrato)) {
        const QJsonObject c = devuelve.value(ClaveContrato).toObject();
        if (c.isEmpty())
            return 0;
        const QDate fechaContrato = QDate::fromString(c.value(QStringLiteral("fecha")).toString(), Qt::ISODate);
        q.sql(QStringLiteral("select rowid as id from contrato where rowid = :id and CON_NUMRUT = :rut and CON_FECFIN = :f and "
                             "(CON_FECING = :fc or (:fc is null and (CON_FECING is null or CON_FECING = '')))"));
        q.param(QStringLiteral("id"), c.value(QStringLiteral("id")).toInteger())
            .param(QStringLiteral("rut"), rut)
            .param(QStringLiteral("f"), fecha)
            .param(QStringLiteral("fc"), fechaContrato.isValid() ? QVariant(fechaContrato) : QVariant())
            .abre();
        return q.eof() ? 0 : q.entero(QStringLiteral("id"));
    }
    q.sql(QStringLiteral("select rowid as id from contrato where CON_NUMRUT = :rut and CON_FECFIN = :f order by rowid = :del desc, "
                         "rowid limit 1"));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), fecha)
        .param(QStringLiteral("del"), contratos::ContratoDelEmpleo(carpeta, QStringLiteral("main"), rut, fecha)).abre();
    return q.eof() ? 0 : q.entero(QStringLiteral("id"));
}

QDate fechaContratoDe(const QString &carpeta, qlonglong id, const QString &columna)
{
    db::Consulta q(carpeta, QStringLiteral("select %1 from contrato where rowid = :id").arg(columna));
    q.param(QStringLiteral("id"), id).abre();
    return q.eof() ? QDate() : q.fecha(columna);
}

void fijaFinContrato(const QString &carpeta, qlonglong id, const QVariant &fin)
{
    if (id == 0)
        return;
    db::Consulta q(carpeta, QStringLiteral("update contrato set CON_FECFIN = :f where rowid = :id"));
    q.param(QStringLiteral("f"), fin).param(QStringLiteral("id"), id).ejecuta();
}

// Whether month `m`'s parameter row is there: a month whose row is gone
// keeps its annual rows, as its closing again does (nothing is computed
// from zeros).
bool mesConParametros(const QString &codigo, const RPeriodo &m)
{
    const QString carpetaMes = carpetaMesDe(codigo, m.AnoNum, m.MesNum);
    if (!db::existeTabla(carpetaMes, QStringLiteral("fijos")))
        return false;
    db::Consulta n(carpetaMes, QStringLiteral("select count(*) as n from fijos"));
    n.abre();
    return n.entero(QStringLiteral("n")) > 0;
}

// His annual rows of month `mes` ("01".."12") in `RESANUAL` under `esquema`
// of the connection of `carpeta`, whole, every column.
QJsonArray filasAnuales(const QString &carpeta, const QString &esquema, const QString &rut, const QString &mes)
{
    QJsonArray r;
    db::Consulta q(carpeta, QStringLiteral("select * from %1.RESANUAL where PER_NUMRUT = :rut and RES_NUMMES = :m order by rowid")
                                .arg(esquema));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("m"), mes).abre();
    for (; !q.eof(); q.siguiente()) {
        QJsonObject fila;
        for (const QString &c : q.campos()) {
            // A column never written stays null when it comes back, not
            // an empty text.
            const QVariant v = q.campo(c);
            fila.insert(c, v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue::fromVariant(v));
        }
        r.append(fila);
    }
    return r;
}

void borraFilasAnuales(const QString &carpeta, const QString &esquema, const QString &rut, const QString &mes)
{
    db::Consulta b(carpeta, QStringLiteral("delete from %1.RESANUAL where PER_NUMRUT = :rut and RES_NUMMES = :m").arg(esquema));
    b.param(QStringLiteral("rut"), rut).param(QStringLiteral("m"), mes).ejecuta();
}

// Whether the rows hold nothing of their own: every amount 0 or empty, as
// the certificates and "Calcular exentos" write the months a worker has no
// row in. Such rows give way to the row a month pays him.
bool sinMontos(const QJsonArray &filas)
{
    for (const QJsonValue &v : filas)
        for (const char *c : {"RES_SUELDO", "RES_DESCTO", "RES_IMPUES", "RES_EXENTA"})
            if (columnaGuardada(v.toObject(), QString::fromLatin1(c)).toDouble() != 0)
                return false;
    return true;
}

// Whether the rows carry something the pay does not give again: amounts
// with what the certificates wrote beside them (number, updated amounts).
bool conCertificados(const QJsonArray &filas)
{
    if (sinMontos(filas))
        return false;
    for (const QJsonValue &v : filas)
        for (const char *c : {"RES_CERTI", "RES_SA", "RES_IA", "RES_IMPOACT", "EXENTAACT"}) {
            const QJsonValue x = columnaGuardada(v.toObject(), QString::fromLatin1(c));
            if (!x.isNull() && !x.isUndefined())
                return true;
        }
    return false;
}

// The certificate number his rows of the year carry (RES_CERTI, the same
// on every row of a worker), null when none: a row written back or anew
// carries it too, so that form 1887 and its file list him once.
QVariant numeroCertificado(const QString &carpeta, const QString &esquema, const QString &rut)
{
    db::Consulta q(carpeta, QStringLiteral("select max(RES_CERTI) as n from %1.RESANUAL where PER_NUMRUT = :rut").arg(esquema));
    q.param(QStringLiteral("rut"), rut).abre();
    return q.campo(QStringLiteral("n"));
}

// Writes a kept annual row back into `RESANUAL` under `esquema`, every
// column of it the table still has (`columnas`), with the certificate
// number `certificado` his rows carry now when there is one. The kept rows
// are the program's own, but a column name is checked before it reaches the
// SQL.
void insertaFilaAnual(const QString &carpeta, const QString &esquema, const QStringList &columnas, QJsonObject fila,
                      const QVariant &certificado = {})
{
    if (!certificado.isNull()) {
        for (const QString &k : fila.keys())
            if (k.compare(QLatin1String("RES_CERTI"), Qt::CaseInsensitive) == 0)
                fila.remove(k);
        fila.insert(QStringLiteral("RES_CERTI"), QJsonValue::fromVariant(certificado));
    }
    static const QRegularExpression nombreValido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList nombres, marcas;
    QVariantList valores;
    for (const QString &c : columnas) {
        if (!nombreValido.match(c).hasMatch())
            continue;
        const QJsonValue valor = columnaGuardada(fila, c);
        if (valor.isUndefined())
            continue;
        nombres << c;
        marcas << QStringLiteral(":v%1").arg(valores.size());
        valores << (valor.isNull() ? QVariant() : valor.toVariant());
    }
    db::Consulta a(carpeta, QStringLiteral("insert into %1.RESANUAL (%2) values (%3)")
                                .arg(esquema, nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < valores.size(); ++i)
        a.param(QStringLiteral("v%1").arg(i), valores[i]);
    a.ejecuta();
}

// Whether a row holds what a closing writes from `ra`: the same amounts,
// to the peso, and the same complete-month mark. Such a row is the
// closing's, whatever the certificates added to it since.
bool mismoRegistro(const QJsonObject &fila, const cierre::RegistroAnual &ra)
{
    const auto pesos = [&](const char *columna) {
        return qRound64(columnaGuardada(fila, QString::fromLatin1(columna)).toVariant().toDouble());
    };
    return pesos("RES_SUELDO") == qRound64(ra.sueldo) && pesos("RES_DESCTO") == qRound64(ra.descuento)
        && pesos("RES_IMPUES") == qRound64(ra.impuesto) && pesos("RES_EXENTA") == qRound64(ra.exenta)
        && columnaGuardada(fila, QStringLiteral("MES_COMPLETO")).toString().trimmed() == ra.completo.trimmed();
}

// The annual rows a retirement date typed in a reopened month took from a
// later closed month, kept in the year's own database until a later date
// makes the month pay him again: given back then, whole, as a settlement's
// deletion gives back its own (FIN_DEVUELVE). One text per worker and month.
const QString TablaAnualesQuitadas = QStringLiteral("RESANUAL_QUITADAS");

void guardaAnualesQuitadas(const QString &carpeta, const QString &esquema, const QString &rut, const QString &mes,
                           const QJsonArray &filas)
{
    db::Consulta q(carpeta, QStringLiteral("create table if not exists %1.%2 (PER_NUMRUT Char(10), RES_NUMMES Char(2), FILAS Text)")
                                .arg(esquema, TablaAnualesQuitadas));
    q.ejecuta();
    q.sql(QStringLiteral("delete from %1.%2 where PER_NUMRUT = :rut and RES_NUMMES = :m").arg(esquema, TablaAnualesQuitadas));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("m"), mes).ejecuta();
    q.sql(QStringLiteral("insert into %1.%2 (PER_NUMRUT, RES_NUMMES, FILAS) values (:rut, :m, :f)").arg(esquema, TablaAnualesQuitadas));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("m"), mes)
        .param(QStringLiteral("f"), QString::fromUtf8(QJsonDocument(filas).toJson(QJsonDocument::Compact))).ejecuta();
}

// What was kept of his month `mes`, and no longer kept: the month holds
// his rows again, kept or computed.
QJsonArray tomaAnualesQuitadas(const QString &carpeta, const QString &esquema, const QString &rut, const QString &mes)
{
    db::Consulta q(carpeta);
    if (!db::existeTablaEn(q, esquema, TablaAnualesQuitadas))
        return {};
    q.sql(QStringLiteral("select FILAS from %1.%2 where PER_NUMRUT = :rut and RES_NUMMES = :m").arg(esquema, TablaAnualesQuitadas));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("m"), mes).abre();
    const QJsonArray filas = q.eof() ? QJsonArray() : QJsonDocument::fromJson(q.texto(QStringLiteral("FILAS")).toUtf8()).array();
    q.cierra();
    q.sql(QStringLiteral("delete from %1.%2 where PER_NUMRUT = :rut and RES_NUMMES = :m").arg(esquema, TablaAnualesQuitadas));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("m"), mes).ejecuta();
    // Only his rows of that month go back, as a settlement's are checked.
    QJsonArray suyas;
    for (const QJsonValue &v : filas)
        if (columnaGuardada(v.toObject(), QStringLiteral("RES_NUMMES")).toString().trimmed() == mes
            && columnaGuardada(v.toObject(), QStringLiteral("PER_NUMRUT")).toString().trimmed() == rut.trimmed())
            suyas.append(v);
    return suyas;
}

QStringList columnasAnuales(const QString &carpeta, const QString &esquema)
{
    QStringList r;
    db::Consulta q(carpeta, QStringLiteral("pragma %1.table_info(RESANUAL)").arg(esquema));
    for (q.abre(); !q.eof(); q.siguiente())
        r << q.texto(QStringLiteral("name"));
    return r;
}

// Removes his annual rows (`RESANUAL` under `esquema` of the connection of
// `carpeta`) of the closed months `meses`, which no longer pay him, and
// gives them whole, every column.
QJsonArray quitaRegistrosAnuales(const QString &carpeta, const QString &esquema, const QString &codigo, const QString &rut,
                                 const QList<RPeriodo> &meses)
{
    QJsonArray r;
    for (const RPeriodo &m : meses) {
        if (!mesConParametros(codigo, m))
            continue;
        for (const QJsonValue &fila : filasAnuales(carpeta, esquema, rut, m.Mes))
            r.append(fila);
        borraFilasAnuales(carpeta, esquema, rut, m.Mes);
    }
    return r;
}

// His pay of the month of `datos` as the month computes it with his
// retirement date `retiro` (none when invalid): at the month's own period
// end, so that a settlement's final pay, his annual rows and the month's
// slip count the same days. Nothing when the month pays him nothing.
std::optional<nomina::PagoEmpleado> pagoConRetiro(const nomina::DatosMes &datos, const nomina::Empleado &e, const QDate &retiro)
{
    nomina::Empleado x = e;
    x.PER_FECRET = retiro;
    const QDate fin = nomina::FechaTerminoPeriodo(30, datos.Periodo);
    if (!nomina::PagaEnElMes(x, fin))
        return std::nullopt;
    return nomina::CalculaPago(datos, x, fin);
}

// His annual rows (`RESANUAL` under `esquema` of the connection of
// `carpeta`) of the closed months `meses` of one year, written again from
// his pay there with his retirement date `retiro`: the row the month's
// closing writes when the month pays him, none otherwise. A row already as
// the closing writes it stays as it is; one removed is kept
// (RESANUAL_QUITADAS) and given back whole when a later date makes the
// month pay him the same again. A row written carries the certificate
// number his rows carry. `soloSinFila`: only in a month that holds no row
// of his own now (none, or only empty ones), and only the row his pay gives.
void recalculaRegistrosAnuales(const QString &carpeta, const QString &esquema, const QString &codigo, const QString &rut,
                               const QList<RPeriodo> &meses, const QDate &retiro, bool soloSinFila = false)
{
    for (const RPeriodo &m : meses) {
        if (!mesConParametros(codigo, m))
            continue;
        if (soloSinFila && !sinMontos(filasAnuales(carpeta, esquema, rut, m.Mes)))
            continue;
        std::optional<cierre::RegistroAnual> ra;
        QString nombre;
        const QString carpetaMes = carpetaMesDe(codigo, m.AnoNum, m.MesNum);
        // The month's data too: a parameter it lacks is no pay to compute.
        try {
            const nomina::DatosMes datos = nomina::CargaDatosMes(
                {estado::CarpetaDatos, carpetaEmpresaDe(codigo), carpetaAnoDe(codigo, m.AnoNum), carpetaMes}, m, true, true);
            if (const nomina::Empleado *e = datos.Busca(rut)) {
                if (const auto pago = pagoConRetiro(datos, *e, retiro)) {
                    ra = cierre::MontosRegistroAnual(*pago);
                    nombre = (e->PER_APEPAT + QLatin1Char(' ') + e->PER_APEMAT + QLatin1Char(' ') + e->PER_NOMBRE).left(40);
                }
            }
        } catch (const nomina::ErrorCalculoPago &e) {
            // Told as a failed write: nothing of it is kept.
            throw db::ErrorBaseDatos(QStringLiteral("No se pudo calcular la remuneración de %1 para su "
                                                    "registro anual: %2")
                                         .arg(MesDeAno(m.AnoNum, m.MesNum), e.texto));
        }
        const QJsonArray actuales = filasAnuales(carpeta, esquema, rut, m.Mes);
        // A month that pays him as its closing counted keeps its row, with
        // what the certificates wrote into it.
        if (ra && actuales.size() == 1 && mismoRegistro(actuales.first().toObject(), *ra))
            continue;
        // Only the month with no row of his own gets one here.
        if (soloSinFila && !ra)
            continue;
        const QVariant certificado = numeroCertificado(carpeta, esquema, rut);
        borraFilasAnuales(carpeta, esquema, rut, m.Mes);
        // What it removes is kept whole, for a later date that makes the
        // month pay him the same again: a row with the certificates' columns
        // before one written here without them.
        const QJsonArray quitadas = tomaAnualesQuitadas(carpeta, esquema, rut, m.Mes);
        const bool vuelve = ra && quitadas.size() == 1 && mismoRegistro(quitadas.first().toObject(), *ra);
        const QJsonArray guardar = conCertificados(actuales) || vuelve || quitadas.isEmpty() ? actuales : quitadas;
        if (!guardar.isEmpty() && !(vuelve && !conCertificados(actuales)))
            guardaAnualesQuitadas(carpeta, esquema, rut, m.Mes, guardar);
        if (!ra)
            continue;
        if (vuelve) {
            insertaFilaAnual(carpeta, esquema, columnasAnuales(carpeta, esquema), quitadas.first().toObject(), certificado);
            continue;
        }
        db::Consulta a(carpeta, QStringLiteral("insert into %1.RESANUAL (RES_NOMBRE, RES_SUELDO, RES_DESCTO, RES_IMPUES, "
                                               "RES_EXENTA, RES_VIGE, MES_COMPLETO, PER_NUMRUT, RES_NUMMES, RES_CERTI) values "
                                               "(:n, :s, :d, :i, :e, 'V', :c, :rut, :m, :cert)").arg(esquema));
        a.param(QStringLiteral("n"), nombre).param(QStringLiteral("s"), ra->sueldo).param(QStringLiteral("d"), ra->descuento)
            .param(QStringLiteral("i"), ra->impuesto).param(QStringLiteral("e"), ra->exenta).param(QStringLiteral("c"), ra->completo)
            .param(QStringLiteral("rut"), rut).param(QStringLiteral("m"), m.Mes).param(QStringLiteral("cert"), certificado).ejecuta();
    }
}

// Gives back the annual rows of `rut` a settlement removed from the closed
// months `meses` of year `ano` (`RESANUAL` of folder `carpetaAno`, under
// `esquema` of the connection of `carpeta`), each exactly as it was, every
// column the table still has, with the certificate number his rows carry
// now. A month that holds a row of his own now keeps it (the settlement did
// not take that one); an empty one (every amount 0, as a certificate run or
// "Calcular exentos" adds for a month without his row) gives way. One where
// nothing was kept gets nothing, except in a settlement saved before the
// rows were kept, which gets the row his pay there gives with his
// retirement date back to `retiro`. The kept rows are the program's own,
// but each is checked to be his and of a month given back before it is
// written.
void devuelveRegistrosAnuales(const QString &carpeta, const QString &esquema, const QString &carpetaAno, const QString &codigo,
                              const QString &rut, const QList<RPeriodo> &meses, const Devolucion &d, int ano,
                              const QDate &retiro)
{
    const QStringList columnas = db::columnasTabla(carpetaAno, QStringLiteral("RESANUAL"));
    const QJsonArray guardadas = d.anuales(ano);
    QList<RPeriodo> sinGuardar;
    for (const RPeriodo &m : meses) {
        // A row of his own there stays; empty ones give way.
        if (!sinMontos(filasAnuales(carpeta, esquema, rut, m.Mes)))
            continue;
        QList<QJsonObject> suyas;
        for (const QJsonValue &v : guardadas) {
            const QJsonObject fila = v.toObject();
            if (columnaGuardada(fila, QStringLiteral("RES_NUMMES")).toString().trimmed() == m.Mes
                && columnaGuardada(fila, QStringLiteral("PER_NUMRUT")).toString().trimmed() == rut.trimmed())
                suyas.append(fila);
        }
        if (suyas.isEmpty()) {
            if (d.legado())
                sinGuardar.append(m);
            continue;
        }
        const QVariant certificado = numeroCertificado(carpeta, esquema, rut);
        borraFilasAnuales(carpeta, esquema, rut, m.Mes);
        for (const QJsonObject &fila : std::as_const(suyas))
            insertaFilaAnual(carpeta, esquema, columnas, fila, certificado);
    }
    recalculaRegistrosAnuales(carpeta, esquema, codigo, rut, sinGuardar, retiro, true);
}

// The closed months of `m` in year `ano` (the working month it goes back
// to is open: no closing wrote its rows yet).
QList<RPeriodo> cerradosDelAno(const QList<QPair<int, int>> &meses, const std::pair<int, int> &vuelta, int ano)
{
    QList<RPeriodo> r;
    for (const auto &x : meses)
        if (x.first == ano && !(x.first == vuelta.first && x.second == vuelta.second))
            r.append(RPeriodo::de(x.first, x.second));
    return r;
}

// ------------------------------------------------ the later folders' list

// What a save ("guarda") or a deletion ("elimina") still writes after its
// commit: the retirement date `retiro` of `rut` in each later month of the
// employment it ends, then, in each later year, the instalments `cuotas` set
// paid (or open again) in its ledger and his annual rows of its closed
// months of that employment: a save removes them, keeping them and what it
// set paid in an older copy of a loan of `prestamosPresente` in the
// settlement's row; a deletion gives back what `devuelve` kept. A
// retirement date changed in the employee's row of a reopened month
// ("retiro") writes the same, with no instalments, his annual rows written
// from his pay: `origen` is that month, `rutMes` his RUT there. `hechos`
// counts the folders already written, in that order.
struct Pendiente {
    QString operacion;
    QString rut;
    QDate fecha;
    QDate retiro;
    QString cuotas;
    QList<QPair<int, int>> meses;   // year, month
    QList<int> anos;
    int hechos = 0;
    std::pair<int, int> vuelta;     // the open working month
    std::pair<int, int> origen;     // "retiro": the reopened month written
    QString rutMes;                 // "retiro": his RUT in `origen`
    QList<int> prestamosPresente;   // "guarda": loans settled from the copy of year `anoPresente`
    int anoPresente = 0;
    QJsonObject devuelve;           // "elimina": the settlement's Devolucion
    IngresoEnCopias ingreso;        // "retiro": the hire date the later years' copies take, after the rest

    bool guarda() const { return operacion == QLatin1String("guarda"); }
    bool retiroDeFicha() const { return operacion == QLatin1String("retiro"); }
    int total() const { return int(meses.size() + anos.size() + ingreso.anos.size()); }
};

const QString NombrePendiente = QStringLiteral("FiniquitoPendiente.json");

QString archivoPendiente(const QString &codigo) { return QDir(carpetaEmpresaDe(codigo)).filePath(NombrePendiente); }

Pendiente pendienteDe(const QString &operacion, const QString &rut, const QDate &fecha, const QDate &retiro,
                      const QString &cuotas, const MesesPosteriores &m)
{
    Pendiente p{operacion, rut, fecha, retiro, cuotas, {}, m.anos, 0, {m.vuelta.AnoNum, m.vuelta.MesNum}};
    for (const RPeriodo &mes : m.meses)
        p.meses.append({mes.AnoNum, mes.MesNum});
    return p;
}

void escribePendiente(const QString &codigo, const Pendiente &p)
{
    QJsonArray meses, anos, prestamos;
    for (const int n : p.prestamosPresente)
        prestamos.append(n);
    for (const auto &m : p.meses)
        meses.append(QJsonArray{m.first, m.second});
    for (int a : p.anos)
        anos.append(a);
    const QJsonObject o{{QStringLiteral("operacion"), p.operacion},
                        {QStringLiteral("rut"), p.rut},
                        {QStringLiteral("fecha"), p.fecha.toString(Qt::ISODate)},
                        {QStringLiteral("retiro"), p.retiro.toString(Qt::ISODate)},
                        {QStringLiteral("cuotas"), p.cuotas},
                        {QStringLiteral("meses"), meses},
                        {QStringLiteral("anos"), anos},
                        {QStringLiteral("hechos"), p.hechos},
                        {QStringLiteral("vuelta"), QJsonArray{p.vuelta.first, p.vuelta.second}},
                        {QStringLiteral("origen"), QJsonArray{p.origen.first, p.origen.second}},
                        {QStringLiteral("rutMes"), p.rutMes},
                        {QStringLiteral("prestamosPresente"), prestamos},
                        {QStringLiteral("anoPresente"), p.anoPresente},
                        {QStringLiteral("devuelve"), p.devuelve}};
    QJsonObject lista = o;
    if (!p.ingreso.anos.isEmpty()) {
        QJsonArray anosIngreso;
        for (const int a : p.ingreso.anos)
            anosIngreso.append(a);
        lista.insert(QStringLiteral("ingreso"), QJsonObject{{QStringLiteral("rut"), p.ingreso.rut},
                                                            {QStringLiteral("antes"), p.ingreso.antes.toString(Qt::ISODate)},
                                                            {QStringLiteral("nuevo"), p.ingreso.nuevo.toString(Qt::ISODate)},
                                                            {QStringLiteral("anos"), anosIngreso}});
    }
    pendientes::EscribeLista(archivoPendiente(codigo), lista);
}

// Words that follow a list's name when it is no list this program writes.
const QString kNoEsLista = QStringLiteral("no es una lista de pasos que este programa escriba (está dañado o lo escribió "
                                          "una versión más nueva)");

bool mesDeCalendario(int ano, int mes) { return ano >= 1900 && ano <= 2100 && mes >= 1 && mes <= 12; }

// A whole number of the list, none when the value is not one: a count or a
// year read as anything else would index what it does not name.
std::optional<int> enteroDe(const QJsonValue &v)
{
    if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble()) || std::abs(v.toDouble()) > 1e9)
        return std::nullopt;
    return v.toInt();
}

std::optional<std::pair<int, int>> mesDe(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    const auto ano = enteroDe(a.at(0)), mes = enteroDe(a.at(1));
    if (!v.isArray() || a.size() != 2 || !ano || !mes)
        return std::nullopt;
    return std::pair<int, int>{*ano, *mes};
}

// The list in the company folder `carpetaEmpresa` (the company's place, or
// a restore's staged copy), when there is a file; `falla` says, in words
// that follow the file's name, why it is not one this program wrote for
// that company (then none is given): its kind, dates and RUT as a save or
// deletion writes them, its months real ones up to the month the company
// goes back to, its years folders the company has, in order, and its count
// of folders done within them (the steps are indexed by it).
std::optional<Pendiente> leePendienteEn(const QString &carpetaEmpresa, QString &falla)
{
    falla.clear();
    const std::optional<QJsonObject> lista = pendientes::LeeLista(QDir(carpetaEmpresa).filePath(NombrePendiente));
    if (!lista)
        return std::nullopt;
    const QJsonObject &o = *lista;
    Pendiente p;
    p.operacion = o.value(QStringLiteral("operacion")).toString();
    p.rut = o.value(QStringLiteral("rut")).toString();
    p.fecha = QDate::fromString(o.value(QStringLiteral("fecha")).toString(), Qt::ISODate);
    p.retiro = QDate::fromString(o.value(QStringLiteral("retiro")).toString(), Qt::ISODate);
    p.cuotas = o.value(QStringLiteral("cuotas")).toString();
    bool valida = (p.guarda() || p.retiroDeFicha() || p.operacion == QLatin1String("elimina")) && !p.rut.trimmed().isEmpty();
    const auto vuelta = mesDe(o.value(QStringLiteral("vuelta")));
    valida = valida && vuelta && mesDeCalendario(vuelta->first, vuelta->second);
    if (vuelta)
        p.vuelta = *vuelta;
    const auto origen = mesDe(o.value(QStringLiteral("origen")));
    if (origen)
        p.origen = *origen;
    valida = valida && (p.retiroDeFicha() ? origen && mesDeCalendario(origen->first, origen->second) : p.fecha.isValid());
    std::pair<int, int> anterior{0, 0};
    for (const QJsonValue &v : o.value(QStringLiteral("meses")).toArray()) {
        const auto m = mesDe(v);
        valida = valida && m && mesDeCalendario(m->first, m->second) && *m > anterior && *m <= p.vuelta;
        if (m) {
            p.meses.append(*m);
            anterior = *m;
        }
    }
    int anoAnterior = 0;
    for (const QJsonValue &v : o.value(QStringLiteral("anos")).toArray()) {
        const auto a = enteroDe(v);
        valida = valida && a && *a > anoAnterior && *a <= p.vuelta.first && *a >= 1900;
        if (a) {
            p.anos.append(*a);
            anoAnterior = *a;
        }
    }
    // A hire date corrected in the reopened month, for the years' copies
    // after the rest: written only by the employee's save, with its loans'
    // RUT, both dates and later years in order up to the working month's.
    if (o.contains(QStringLiteral("ingreso"))) {
        const QJsonObject i = o.value(QStringLiteral("ingreso")).toObject();
        p.ingreso.rut = i.value(QStringLiteral("rut")).toString();
        p.ingreso.antes = QDate::fromString(i.value(QStringLiteral("antes")).toString(), Qt::ISODate);
        p.ingreso.nuevo = QDate::fromString(i.value(QStringLiteral("nuevo")).toString(), Qt::ISODate);
        valida = valida && p.retiroDeFicha() && !p.ingreso.rut.trimmed().isEmpty() && p.ingreso.antes.isValid()
                 && p.ingreso.nuevo.isValid() && p.ingreso.antes != p.ingreso.nuevo;
        int anoIngreso = p.origen.first;
        for (const QJsonValue &v : i.value(QStringLiteral("anos")).toArray()) {
            const auto a = enteroDe(v);
            valida = valida && a && *a > anoIngreso && *a <= p.vuelta.first;
            if (a) {
                p.ingreso.anos.append(*a);
                anoIngreso = *a;
            }
        }
        valida = valida && !p.ingreso.anos.isEmpty();
    }
    const auto hechos = enteroDe(o.value(QStringLiteral("hechos")));
    for (const QJsonValue &v : o.value(QStringLiteral("prestamosPresente")).toArray()) {
        const auto n = enteroDe(v);
        valida = valida && n;
        p.prestamosPresente.append(n.value_or(0));
    }
    // Written by later versions only: a list without it took no older copy.
    const auto anoPresente = enteroDe(o.value(QStringLiteral("anoPresente")));
    valida = valida && (anoPresente || !o.contains(QStringLiteral("anoPresente")));
    p.anoPresente = anoPresente.value_or(0);
    p.rutMes = o.value(QStringLiteral("rutMes")).toString();
    if (!valida) {
        falla = kNoEsLista;
        return std::nullopt;
    }
    if (!hechos) {
        falla = kNoEsLista;
        return std::nullopt;
    }
    if (*hechos < 0 || *hechos > p.total()) {
        falla = QStringLiteral("dice que ya se hicieron %1 de sus %2 pasos").arg(*hechos).arg(p.total());
        return std::nullopt;
    }
    p.hechos = *hechos;
    // Every year it names (its own, and its months') is a year the company
    // worked in: a folder of its tree with its database.
    QList<int> anos = p.anos + p.ingreso.anos;
    for (const auto &m : std::as_const(p.meses))
        if (!anos.contains(m.first))
            anos.append(m.first);
    for (const int a : std::as_const(anos))
        if (!QFileInfo::exists(db::archivoBase(QDir(carpetaEmpresa).filePath(QStringLiteral("Periodo%1").arg(a))))) {
            falla = QStringLiteral("nombra el año %1, que la empresa no tiene").arg(a);
            return std::nullopt;
        }
    // A deletion's list written before its rows were kept gives back what
    // the pay gives him, as it did.
    p.devuelve = o.contains(QStringLiteral("devuelve")) ? o.value(QStringLiteral("devuelve")).toObject()
                                                         : QJsonObject{{QStringLiteral("legado"), true}};
    return p;
}

// Folder `k` of the list, in a transaction of its own: the same values
// written twice are the same values. A plain transaction, not a month-open
// one: the later months are closed by design (the settlement, committed in
// its reopened month, reaches what their closings carried), and the list is
// finished whatever happened to them since. Every step runs holding the
// company (ReservaMesesPosteriores, or the finisher's caller), which every
// closing takes and then finishes this list first: no month is closed
// between two steps of it.
void escribeCarpetaPosterior(const QString &codigo, const Pendiente &p, int k)
{
    if (k < p.meses.size()) {
        const QString carpeta = carpetaMesDe(codigo, p.meses[k].first, p.meses[k].second);
        if (!db::existeTabla(carpeta, QStringLiteral("personal")))
            return;
        db::Transaccion t(carpeta);
        db::Consulta u(carpeta, QStringLiteral("update personal set PER_FECRET = :f where PER_NUMRUT = :rut"));
        u.param(QStringLiteral("f"), fechaONula(p.retiro)).param(QStringLiteral("rut"), p.rut).ejecuta();
        t.confirma();
        return;
    }
    if (k >= p.meses.size() + p.anos.size()) {
        // A later year's copy of the ledger the save's own transaction did
        // not attach: its loans of the corrected employment, as the save
        // wrote the others.
        const QString carpeta = carpetaAnoDe(codigo, p.ingreso.anos[k - p.meses.size() - p.anos.size()]);
        if (!hayTablasPrestamo(carpeta))
            return;
        db::Transaccion t(carpeta);
        db::Consulta u(carpeta, QStringLiteral("update PRESTAMO set PRE_INGRESO = :nuevo where trim(PER_NUMRUT) = :rut and "
                                               "PRE_INGRESO = :antes"));
        u.param(QStringLiteral("nuevo"), p.ingreso.nuevo.toString(Qt::ISODate))
            .param(QStringLiteral("rut"), p.ingreso.rut.trimmed())
            .param(QStringLiteral("antes"), p.ingreso.antes.toString(Qt::ISODate))
            .ejecuta();
        t.confirma();
        return;
    }
    const int ano = p.anos[k - p.meses.size()];
    const QString carpeta = carpetaAnoDe(codigo, ano);
    const QString main = QStringLiteral("main");
    const bool anual = db::existeTabla(carpeta, QStringLiteral("RESANUAL"));
    const QList<RPeriodo> cerrados = cerradosDelAno(p.meses, p.vuelta, ano);
    if (p.retiroDeFicha()) {
        db::Transaccion t(carpeta);
        if (anual)
            recalculaRegistrosAnuales(carpeta, main, codigo, p.rut, cerrados, p.retiro);
        t.confirma();
        return;
    }
    const bool libro = hayTablasPrestamo(carpeta);
    const QStringList cerradosLibro = cerradosDelLibro(p.meses, p.vuelta, ano);
    if (!p.guarda()) {
        db::Transaccion t(carpeta);
        const Devolucion d(p.devuelve);
        if (libro) {
            devuelveCuotas(carpeta, main, p.rut, p.fecha);
            db::Consulta q(carpeta);
            CuentaCuotasPagadas(q, carpeta, main);
        }
        if (anual)
            devuelveRegistrosAnuales(carpeta, main, carpeta, codigo, p.rut, cerrados, d, ano, p.retiro);
        t.confirma();
        return;
    }
    // What this folder gives up is kept in the settlement's row in the same
    // transaction: a kill between the folders leaves each one whole, its
    // rows either still in place or kept.
    const QString emp = QStringLiteral("emp");
    db::Transaccion t(carpeta, {{emp, carpetaEmpresaDe(codigo)}});
    Devolucion d = leeDevolucion(carpeta, emp, p.rut, p.fecha);
    if (libro) {
        d.agregaCuotas(ano, marcaCuotas(carpeta, main, p.rut, textoACuotas(p.cuotas), p.fecha, cerradosLibro));
        if (ano < p.anoPresente)
            d.agregaCuotas(ano, marcaCopiaAnterior(carpeta, main, p.rut, p.fecha, p.prestamosPresente));
        db::Consulta q(carpeta);
        CuentaCuotasPagadas(q, carpeta, main);
    }
    if (anual)
        d.guardaAnuales(ano, quitaRegistrosAnuales(carpeta, main, codigo, p.rut, cerrados));
    escribeDevolucion(carpeta, emp, p.rut, p.fecha, d);
    t.confirma();
}

// The folders of the list not yet written, each followed by the list's
// count; then the list goes.
void terminaPendiente(const QString &codigo, Pendiente p)
{
    while (p.hechos < p.total()) {
        escribeCarpetaPosterior(codigo, p, p.hechos);
        PuntoControl("finiquito: carpeta posterior");
        ++p.hechos;
        if (p.hechos < p.total())
            escribePendiente(codigo, p);
    }
    QFile::remove(archivoPendiente(codigo));
}

// After the commit: the folders after it. One that cannot be written now
// is finished by the start; what the clerk is told, or nothing.
QString terminaTrasConfirmarTexto(const QString &codigo, const Pendiente &p)
{
    try {
        terminaPendiente(codigo, p);
    } catch (const db::ErrorBaseDatos &e) {
        const bool soloIngreso = p.retiroDeFicha() && p.meses.isEmpty() && p.anos.isEmpty();
        const QString inicio = soloIngreso
            ? QStringLiteral("La fecha de ingreso quedó grabada, pero no llegó a los préstamos de todos los años posteriores: ")
            : p.retiroDeFicha() && !p.ingreso.anos.isEmpty()
            ? QStringLiteral("Las fechas de ingreso y de retiro quedaron grabadas, pero no llegaron a todos los meses y años "
                             "posteriores: ")
            : p.retiroDeFicha()
            ? QStringLiteral("La fecha de retiro quedó grabada, pero no llegó a todos los meses posteriores: ")
            : p.guarda() ? QStringLiteral("El finiquito quedó grabado, pero su fecha de retiro no llegó a todos los meses "
                                          "posteriores: ")
                         : QStringLiteral("El finiquito quedó eliminado, pero no se deshizo en todos los meses "
                                          "posteriores: ");
        return inicio + e.texto + QStringLiteral(" Se completará al iniciar el programa otra vez.");
    }
    return {};
}

// The settlement's: told as a failed write.
void terminaTrasConfirmar(const QString &codigo, const Pendiente &p)
{
    const QString aviso = terminaTrasConfirmarTexto(codigo, p);
    if (!aviso.isEmpty())
        throw db::ErrorBaseDatos(aviso);
}

// The settlement's own transaction confirmed with the list written just
// before its commit; a commit that fails takes the list with it.
void confirmaConLista(TransaccionMesAbierto &t, const QString &codigo, const Pendiente &p)
{
    if (p.total() == 0) {
        t.confirma();
        return;
    }
    escribePendiente(codigo, p);
    PuntoControl("finiquito: lista");
    try {
        t.confirma();
    } catch (...) {
        QFile::remove(archivoPendiente(codigo));
        throw;
    }
    PuntoControl("finiquito: confirmado");
}

} // namespace

namespace {
// SaldoPrestamoFiniquito of the employment that began on `ingreso`.
SaldoPrestamos saldoDelEmpleo(const QString &carpetaPeriodo, const QString &rut, const QDate &fecha, const QDate &ingreso)
{
    SaldoPrestamos s;
    if (!hayTablasPrestamo(carpetaPeriodo))
        return s;
    const MesesPosteriores posteriores = delMismoEmpleo(mesesPosteriores(), rut, fecha);
    // The gloss of the first loan of the employment it ends: of this year's
    // ledger, or, when only a later year typed one, of the latest copy.
    QStringList libros{carpetaPeriodo};
    if (const int ano = anoDelPresente(posteriores); ano > 0)
        libros << posteriores.carpetasAno[posteriores.anos.indexOf(ano)];
    bool hay = false;
    for (const QString &carpeta : std::as_const(libros)) {
        db::Consulta p(carpeta, QStringLiteral("select PRE_GLOSA, PRE_INGRESO from PRESTAMO where PER_NUMRUT = :rut order by rowid"));
        p.param(QStringLiteral("rut"), rut).abre();
        while (!p.eof() && !PrestamoDelEmpleo(p.fecha(QStringLiteral("PRE_INGRESO")), ingreso, fecha))
            p.siguiente();
        if (!p.eof()) {
            s.glosa = p.texto(QStringLiteral("PRE_GLOSA")).left(30);
            hay = true;
            break;
        }
    }
    if (!hay)
        return s;
    db::Consulta p(carpetaPeriodo);
    const SaldoPrestamos abiertas = cuotasDelPresente(p, QStringLiteral("main"), carpetaPeriodo, rut, ingreso, fecha, posteriores);
    s.saldo = abiertas.saldo;
    s.cuotas = abiertas.cuotas;
    return s;
}
} // namespace

SaldoPrestamos SaldoPrestamoFiniquito(const QString &carpetaPeriodo, const QString &rut, const QDate &fecha)
{
    return saldoDelEmpleo(carpetaPeriodo, rut, fecha, ingresoDelEmpleo(CarpetaMes(), QStringLiteral("main"), rut));
}

namespace {

// The final pay of the settlement of `rut` on `fecha` as the month of
// `datos` computes it: nothing when the month does not hold the employment
// it ends. Raises nomina::ErrorCalculoPago.
std::optional<long long> liquidoDeSuEmpleo(const nomina::DatosMes &datos, const QString &rut, const QDate &fecha)
{
    const nomina::Empleado *e = datos.Busca(rut);
    // A record hired after the settlement is another employment's: the
    // settlement's month pays nothing of it.
    if (!e || e->PER_FECING > fecha)
        return std::nullopt;
    // Computed as the month computes it once the save has written the
    // retirement: counted from the settlement's date as a period end and
    // without its retirement, a settlement on the 31st would pay a day
    // more than the month's slip (hired on the 30th: 3 days against 2).
    const auto pago = pagoConRetiro(datos, *e, fecha);
    return pago ? nomina::PesosEnteros(std::trunc(pago->Liquido), QStringLiteral("El líquido de ") + e->Identificacion()) : 0;
}

bool delMes(const QDate &fecha, const RPeriodo &p) { return fecha.year() == p.AnoNum && fecha.month() == p.MesNum; }

// The readers' one rule: each settlement of `lista` dated in month `p` of
// company `codigo` is compared with the final pay its month computes now,
// the month read once for all of them; one whose month computes another
// figure than the one its save computed is to be saved again. A month that
// cannot be computed here leaves the settlements as stored.
void revisaLiquidos(QList<Finiquito> &lista, const QString &codigo, const RPeriodo &p)
{
    std::optional<nomina::DatosMes> datos;
    for (Finiquito &f : lista) {
        if (!delMes(f.fecha, p))
            continue;
        if (!datos) {
            const QString mes = carpetaMesDe(codigo, p.AnoNum, p.MesNum);
            if (!db::existeTabla(mes, QStringLiteral("personal")))
                return;
            try {
                datos.emplace(nomina::CargaDatosMes({estado::CarpetaDatos, carpetaEmpresaDe(codigo), carpetaAnoDe(codigo, p.AnoNum), mes}, p));
            } catch (const nomina::ErrorCalculoPago &) {
                return;
            }
        }
        f.liquidoDelMes = LiquidoDelMes(*datos, f.rut, f.fecha);
        // A 0 stored before the save computed it is the month's figure
        // whatever it is (LiquidoDeLaLista reads it so).
        if (f.liquidoDelMes && !f.liquidoSinCalcular && *f.liquidoDelMes != f.liquidoGuardadoDelMes.value_or(f.liquidoSueldo))
            f.porGuardar = true;
    }
}

void revisaLiquidos(QList<Finiquito> &lista)
{
    if (!estado::CodEmpresa.isEmpty())
        revisaLiquidos(lista, estado::CodEmpresa, estado::Periodo);
}

QString nombreConFecha(const Finiquito &f)
{
    return QStringLiteral("%1 (%2)").arg(f.nombre.trimmed(), f.fecha.toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace

std::optional<long long> LiquidoDelMes(const nomina::DatosMes &datos, const QString &rut, const QDate &fecha)
{
    if (!delMes(fecha, datos.Periodo))
        return std::nullopt;
    try {
        return liquidoDeSuEmpleo(datos, rut, fecha);
    } catch (const nomina::ErrorCalculoPago &) {
        return std::nullopt;
    }
}

long long LiquidoFinalFiniquito(const QString &rut, const QDate &fecha)
{
    const nomina::DatosMes datos =
        nomina::CargaDatosMes({estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()}, estado::Periodo);
    return liquidoDeSuEmpleo(datos, rut, fecha).value_or(0);
}

std::optional<long long> LiquidoDeLaLista(const Finiquito &f)
{
    if (!f.liquidoSinCalcular && !f.porGuardar)
        return f.liquidoSueldo;
    if (f.liquidoDelMes)
        return f.liquidoDelMes;
    if (f.fecha.year() != estado::Periodo.AnoNum || f.fecha.month() != estado::Periodo.MesNum)
        return std::nullopt;
    db::Consulta p(CarpetaMes(), QStringLiteral("select count(*) as n from personal where PER_NUMRUT = :rut"));
    p.param(QStringLiteral("rut"), f.rut).abre();
    if (p.entero(QStringLiteral("n")) == 0)
        return std::nullopt;
    try {
        return LiquidoFinalFiniquito(f.rut, f.fecha);
    } catch (const nomina::ErrorCalculoPago &) {
        return std::nullopt;
    }
}

long long TotalFiniquito(const Finiquito &f)
{
    return f.liquidoSueldo + f.vacaciones + f.indemnizacion + f.regalias1 + f.regalias2 - f.descuento1 - f.descuento2
        - f.prestamo;
}

std::optional<ErrorFiniquito> ValidaFiniquito(const Finiquito &f)
{
    if (f.rut.trimmed().isEmpty())
        return ErrorFiniquito{QStringLiteral("Debe seleccionar un Empleado"), QStringLiteral("CBoxPersonal")};
    if (f.causa.trimmed().isEmpty())
        return ErrorFiniquito{QStringLiteral("Debe seleccionar una Causal para el Finiquito"), QStringLiteral("CBoxCausal")};
    if (!f.textoDescuento1.trimmed().isEmpty() && f.descuento1 == 0)
        return ErrorFiniquito{QStringLiteral("Debe ingresar el Monto del descuento 1"), QStringLiteral("EdmontoDesc1")};
    if (!f.textoDescuento2.trimmed().isEmpty() && f.descuento2 == 0)
        return ErrorFiniquito{QStringLiteral("Debe ingresar el Monto del descuento 2"), QStringLiteral("EdMontoDesc2")};
    return std::nullopt;
}

QStringList FiniquitosPorGuardar()
{
    QStringList r;
    if (!db::existeTabla(CarpetaEmpresa(), QStringLiteral("finiqui")))
        return r;
    // The marked ones, and every one of the working month, compared.
    const RPeriodo &p = estado::Periodo;
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("select * from finiqui where trim(FIN_REGUARDAR) = 'S' or "
                                                    "FIN_FECFIN between :d and :h order by FIN_FECFIN, FIN_NOMBRE collate ESPANOL"));
    q.param(QStringLiteral("d"), QDate(p.AnoNum, p.MesNum, 1)).param(QStringLiteral("h"), QDate(p.AnoNum, p.MesNum, 1).addMonths(1).addDays(-1));
    QList<Finiquito> l = lista(q);
    revisaLiquidos(l);
    for (const Finiquito &f : std::as_const(l))
        if (f.porGuardar)
            r << nombreConFecha(f);
    return r;
}

QStringList FiniquitosPorGuardarDelMes(const QString &codigo, const RPeriodo &p)
{
    QStringList r;
    const QString empresa = carpetaEmpresaDe(codigo);
    if (!db::existeTabla(empresa, QStringLiteral("finiqui")))
        return r;
    db::Consulta q(empresa, QStringLiteral("select * from finiqui where FIN_FECFIN between :d and :h "
                                           "order by FIN_FECFIN, FIN_NOMBRE collate ESPANOL"));
    q.param(QStringLiteral("d"), QDate(p.AnoNum, p.MesNum, 1)).param(QStringLiteral("h"), QDate(p.AnoNum, p.MesNum, 1).addMonths(1).addDays(-1));
    QList<Finiquito> l = lista(q);
    revisaLiquidos(l, codigo, p);
    for (const Finiquito &f : std::as_const(l))
        if (f.porGuardar)
            r << nombreConFecha(f);
    return r;
}

QString AvisoFiniquitosPorGuardar(const QString &rut)
{
    try {
        if (estado::CodEmpresa.isEmpty() || !db::existeTabla(CarpetaEmpresa(), QStringLiteral("finiqui")))
            return {};
        const RPeriodo &p = estado::Periodo;
        const bool todos = rut.trimmed().isEmpty();
        db::Consulta q(CarpetaEmpresa(), todos ? QStringLiteral("select * from finiqui where FIN_FECFIN between :d and :h "
                                                                "order by FIN_FECFIN, FIN_NOMBRE collate ESPANOL")
                                               : QStringLiteral("select * from finiqui where FIN_NUMRUT = :rut and FIN_FECFIN "
                                                                "between :d and :h order by FIN_FECFIN"));
        if (!todos)
            q.param(QStringLiteral("rut"), rut.trimmed());
        q.param(QStringLiteral("d"), QDate(p.AnoNum, p.MesNum, 1))
            .param(QStringLiteral("h"), QDate(p.AnoNum, p.MesNum, 1).addMonths(1).addDays(-1));
        QList<Finiquito> l = lista(q);
        if (l.isEmpty())
            return {};
        revisaLiquidos(l);
        QStringList nombres;
        for (const Finiquito &f : std::as_const(l))
            if (f.porGuardar)
                nombres << nombreConFecha(f);
        if (nombres.isEmpty())
            return {};
        return QStringLiteral("El líquido del mes del finiquito de %1 cambió: debe guardarse otra vez en Finiquitos antes de "
                              "imprimirlo o cerrar el mes.")
            .arg(nombres.join(QStringLiteral(", ")));
    } catch (const db::ErrorBaseDatos &) {
        return {};
    }
}

void DiceFiniquitosPorGuardar(const QString &rut)
{
    if (const QString a = AvisoFiniquitosPorGuardar(rut); !a.isEmpty())
        MensajeConTitulo(QStringLiteral("Atención !"), a);
}

bool ExisteFiniquito(const QString &rut, const QDate &fecha)
{
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("select count(*) as n from finiqui where FIN_NUMRUT = :rut and FIN_FECFIN = :f"));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), fecha).abre();
    return q.entero(QStringLiteral("n")) > 0;
}

std::optional<Finiquito> LeeFiniquito(const QString &rut, const QDate &fecha)
{
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("select * from finiqui where FIN_NUMRUT = :rut and FIN_FECFIN = :f"));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), fecha).abre();
    if (q.eof())
        return std::nullopt;
    QList<Finiquito> l{deConsulta(q)};
    q.cierra();
    revisaLiquidos(l);
    return l.first();
}

QDate FechaRetiroRegistrada(const QString &rut)
{
    db::Consulta p(CarpetaMes(), QStringLiteral("select PER_FECRET from personal where PER_NUMRUT = :rut"));
    p.param(QStringLiteral("rut"), rut).abre();
    return p.eof() ? QDate() : p.fecha(QStringLiteral("PER_FECRET"));
}

QString MensajeOtroEmpleo(const QDate &ingreso, const QDate &fecha)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QDate siguiente = QDate(fecha.year(), fecha.month(), 1).addMonths(1);
    const QString cuando = ingreso == fecha ? QStringLiteral("del mismo día del finiquito, %2, sin esa fecha de retiro")
                                            : QStringLiteral("posterior a la fecha del finiquito, %2");
    return QStringLiteral("El registro del trabajador en este mes es el de su ingreso del %1, %2: un mes guarda un solo "
                          "registro por trabajador. El finiquito no se grabó y ese registro no cambió. Deje en Personal el "
                          "registro de este mes con el empleo que el finiquito termina, e ingrese el nuevo empleo desde el %3.")
        .arg(ingreso.toString(formato), cuando.arg(fecha.toString(formato)), siguiente.toString(formato));
}

QString MensajeAntesDelIngreso(const QDate &ingreso, const QDate &fecha)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("La fecha del finiquito, %1, es anterior a la fecha de ingreso del trabajador, %2: un finiquito "
                          "termina el empleo que comienza en esa fecha. El finiquito no se grabó. Ingrese una fecha de "
                          "retiro desde el %2, o corrija la fecha de ingreso en Personal.")
        .arg(fecha.toString(formato), ingreso.toString(formato));
}

namespace {

// A month reopened for changes whose record still holds a later hire date
// than the one the working month corrected it to since: a settlement saved
// here would end an employment from the old date, and leave the loans his
// corrected one was granted (dated before it) to no one. Refused: the
// correction is saved here first, and reaches every later year's copy of
// the ledger, in steps past what one transaction attaches. Empty otherwise.
QString mensajeIngresoCorregido(const QString &rut, const QString &nombre, const QDate &ingreso)
{
    const IngresoCorregido c = IngresoCorregidoEnMesActual(CarpetaMes(), CarpetaEmpresa(), rut, ingreso);
    if (!c.fecha.isValid() || c.fecha > ingreso)
        return {};
    return MensajeIngresoCorregido(nombre.trimmed().isEmpty() ? rut.trimmed() : nombre.trimmed(), c, ingreso,
                                   QStringLiteral("el finiquito terminaría un empleo desde esa fecha, y no tomaría los "
                                                  "préstamos de su empleo"));
}

} // namespace

EleccionEmpleado EligeEmpleado(const QString &rut, const QDate &fechaIngresada)
{
    EleccionEmpleado r;
    db::Consulta p(CarpetaMes(), QStringLiteral("select PER_FECING, PER_FECRET, PER_APEPAT, PER_APEMAT, PER_NOMBRE from "
                                                "personal where PER_NUMRUT = :rut"));
    p.param(QStringLiteral("rut"), rut).abre();
    if (p.eof())
        return r;
    const QString nombre = nombreDeFila(p);
    r.fecha = fechaIngresada;
    const QDate ficha = p.fecha(QStringLiteral("PER_FECRET"));
    if (ficha.isValid() && ficha != fechaIngresada) {
        r.fecha = ficha;
        r.fechaDeFicha = true;
        r.avisoFecha = QStringLiteral("El empleado ya tiene registrada la fecha de retiro %1; el finiquito se hará con esa fecha.")
                        .arg(ficha.toString(QStringLiteral("dd/MM/yyyy")));
    }
    r.fechaIngreso = p.fecha(QStringLiteral("PER_FECING"));
    if (ExisteFiniquito(rut, r.fecha)) {
        r.resultado = EleccionEmpleado::Duplicado;
        r.mensaje = MsjDuplicado;
        return r;
    }
    if (r.fecha.year() != estado::Periodo.AnoNum || r.fecha.month() != estado::Periodo.MesNum) {
        r.resultado = EleccionEmpleado::OtroMes;
        // The month and year of the date used, so the clerk knows where to go.
        r.mensaje = QStringLiteral("Este Finiquito no se puede hacer en este mes, vaya al mes de ")
            + NombreMes(QString::number(r.fecha.month())) + QLatin1Char(' ') + QString::number(r.fecha.year());
        return r;
    }
    if (r.fechaIngreso.isValid() && r.fechaIngreso > r.fecha) {
        r.resultado = EleccionEmpleado::OtroEmpleo;
        r.mensaje = MensajeAntesDelIngreso(r.fechaIngreso, r.fecha);
        return r;
    }
    r.mensaje = mensajeIngresoCorregido(rut, nombre, r.fechaIngreso);
    if (!r.mensaje.isEmpty()) {
        r.resultado = EleccionEmpleado::OtroEmpleo;
        return r;
    }
    r.prestamo = SaldoPrestamoFiniquito(CarpetaPeriodo(), rut, r.fecha);
    r.resultado = EleccionEmpleado::Elegido;
    return r;
}

namespace {

// The settlement's row under its RUT and date, as the editor and the save read it.
FilaLeida leeFilaFiniquito(const QString &rut, const QDate &fecha)
{
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("select * from finiqui where FIN_NUMRUT = :rut and FIN_FECFIN = :f"));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), fecha).abre();
    return FilaLeida::de(q);
}

} // namespace

ReservaMesesPosteriores::ReservaMesesPosteriores(const QString &codigo)
{
    if (codigo.isEmpty())
        return;
    int ano = 0, mes = 0;
    const bool reabierto = RetornoDeReapertura(codigo, estado::Periodo.AnoNum, estado::Periodo.MesNum, ano, mes);
    if (!reabierto && !QFile::exists(archivoPendiente(codigo)))
        return;
    m_cerrojo.emplace(codigo);
    CompletaFiniquitoPendiente(codigo);
}

// The loans of his, in the ledger under `esquema` of `q`, of an earlier
// employment than the one the settlement of `fecha` ends (recorded as
// hired before `ingreso`) that still owe instalments after the settlement's
// month, when no settlement of his and no retirement ended that
// employment: the hire date a later month gave his record replaced it
// without ending it, and the pays of the employment the settlement ends
// deducted them. After this settlement no pay runs for him, and no
// settlement takes them: owed for good. As "el préstamo 1, de su empleo con
// ingreso el 17/12/2025, que aún debe $ 75,000 en las cuotas 03/4 (04/2026)
// y 04/4 (05/2026)". The settlements are read in "main" (the company's
// database) of `q`'s connection, the working month `trabajo` as "mes";
// every month from the one the loan's employment began in up to it for a
// record of that employment retired, the closed ones each on its own
// connection (no part of the settlement's transaction).
QStringList sinQuienLasTome(db::Consulta &q, const QString &esquema, const QString &rut,
                            const QDate &ingreso, const QDate &fecha, const RPeriodo &trabajo)
{
    QStringList r;
    if (!ingreso.isValid())
        return r;
    struct Anterior { int numero; QDate empleo; };
    QList<Anterior> anteriores;
    q.sql(QStringLiteral("select PRE_NUMERO, PRE_INGRESO from %1.PRESTAMO where PER_NUMRUT = :rut").arg(esquema));
    q.param(QStringLiteral("rut"), rut).abre();
    for (; !q.eof(); q.siguiente())
        if (const QDate e = q.fecha(QStringLiteral("PRE_INGRESO")); e.isValid() && e < ingreso)
            anteriores.append({int(q.entero(QStringLiteral("PRE_NUMERO"))), e});
    q.cierra();
    if (anteriores.isEmpty())
        return r;
    QList<QDate> finiquitos;
    q.sql(QStringLiteral("select FIN_FECFIN from main.finiqui where FIN_NUMRUT = :rut"));
    q.param(QStringLiteral("rut"), rut).abre();
    for (; !q.eof(); q.siguiente())
        finiquitos << q.fecha(QStringLiteral("FIN_FECFIN"));
    q.cierra();
    const int mesFiniquito = OrdenPeriodoPrestamo(PeriodoPrestamo(fecha.month(), fecha.year()));
    const QString formato = QStringLiteral("dd/MM/yyyy");
    for (const Anterior &a : anteriores) {
        if (std::any_of(finiquitos.cbegin(), finiquitos.cend(),
                        [&](const QDate &f) { return f.isValid() && f >= a.empleo && f < ingreso; }))
            continue;
        q.sql(QStringLiteral("select DET_CUOTA, DET_FECHA, DET_MONTO from %1.DETPREST where DET_NUMRUT = :rut and "
                             "DET_NUMERO = :n and coalesce(trim(DET_PAGADO), '') <> 'SI' order by rowid")
                  .arg(esquema));
        q.param(QStringLiteral("rut"), rut).param(QStringLiteral("n"), a.numero).abre();
        QStringList cuotas;
        long long debe = 0;
        for (; !q.eof(); q.siguiente()) {
            const QString mes = q.texto(QStringLiteral("DET_FECHA")).trimmed();
            if (OrdenPeriodoPrestamo(mes) <= mesFiniquito)
                continue;
            cuotas << QStringLiteral("%1 (%2)").arg(q.texto(QStringLiteral("DET_CUOTA")).trimmed(), mes);
            debe += q.entero(QStringLiteral("DET_MONTO"));
        }
        q.cierra();
        if (cuotas.isEmpty())
            continue;
        // A record of that employment retired waits for its own settlement:
        // every month from the one it began in, the working month (attached
        // as "mes") through this connection, the closed ones on their own.
        bool retirado = false;
        for (RPeriodo m = RPeriodo::de(a.empleo.year(), a.empleo.month());
             !retirado && m.AnoNum * 12 + m.MesNum <= trabajo.AnoNum * 12 + trabajo.MesNum;
             m = RPeriodo::de(m.MesNum == 12 ? m.AnoNum + 1 : m.AnoNum, m.MesNum % 12 + 1)) {
            const bool actual = m == trabajo;
            const QString carpeta = carpetaMesDe(estado::CodEmpresa, m.AnoNum, m.MesNum);
            if (!actual && (!QFileInfo::exists(db::archivoBase(carpeta)) || !db::existeTabla(carpeta, QStringLiteral("personal"))))
                continue;
            std::optional<db::Consulta> propia;
            if (!actual)
                propia.emplace(carpeta);
            db::Consulta &p = actual ? q : *propia;
            p.sql(QStringLiteral("select PER_FECING, PER_FECRET from %1personal where PER_NUMRUT = :rut")
                      .arg(actual ? QStringLiteral("mes.") : QString()));
            p.param(QStringLiteral("rut"), rut).abre();
            retirado = !p.eof() && p.fecha(QStringLiteral("PER_FECRET")).isValid()
                       && PrestamoDelEmpleo(a.empleo, p.fecha(QStringLiteral("PER_FECING")), p.fecha(QStringLiteral("PER_FECRET")));
            p.cierra();
        }
        if (retirado)
            continue;
        r << QStringLiteral("el préstamo %1, de su empleo con ingreso el %2, que aún debe $ %3 en %4 %5")
                 .arg(a.numero)
                 .arg(a.empleo.toString(formato), QLocale(QLocale::English).toString(debe),
                      cuotas.size() == 1 ? QStringLiteral("la cuota") : QStringLiteral("las cuotas"), enumeraTextos(cuotas));
    }
    return r;
}

FilaLeida GuardaFiniquito(const Finiquito &dado)
{
    static const QStringList escritas = {
        QStringLiteral("FIN_NOMBRE"), QStringLiteral("FIN_FECCON"), QStringLiteral("FIN_CAUSA"), QStringLiteral("FIN_TERMIN"),
        QStringLiteral("FIN_VACA"), QStringLiteral("FIN_INDE"), QStringLiteral("FIN_REG1"), QStringLiteral("FIN_MONR1"),
        QStringLiteral("FIN_REG2"), QStringLiteral("FIN_MONR2"), QStringLiteral("FIN_DES1"), QStringLiteral("FIN_MOND1"),
        QStringLiteral("FIN_DES2"), QStringLiteral("FIN_MOND2"), QStringLiteral("FIN_PRES"), QStringLiteral("FIN_MONP"),
        QStringLiteral("FIN_FECANO"), QStringLiteral("LIQ_SUELDO"), QStringLiteral("FIN_CUOTAS")};
    const QString empresa = CarpetaEmpresa();
    const QString codigo = estado::CodEmpresa;
    // Held from before the later months are read until the list is gone.
    const ReservaMesesPosteriores reserva(codigo);
    Finiquito f = dado;
    // The final pay its month computes now, which the row records beside
    // the one it pays: every reader compares it with the month's figure
    // then, whatever input changed since.
    std::optional<long long> delSuMes;
    // The final pay left to the system is the one stored, as the document
    // and the list read it.
    if (!f.rut.trimmed().isEmpty() && f.fecha.isValid()) {
        try {
            if (delMes(f.fecha, estado::Periodo)) {
                delSuMes = liquidoDeSuEmpleo(nomina::CargaDatosMes(nomina::CarpetasMesActivo(), estado::Periodo), f.rut, f.fecha);
                if (f.liquidoSueldo == 0)
                    f.liquidoSueldo = delSuMes.value_or(0);
            } else if (f.liquidoSueldo == 0) {
                f.liquidoSueldo = LiquidoFinalFiniquito(f.rut, f.fecha);
            }
        } catch (const nomina::ErrorCalculoPago &e) {
            // A figure typed stands without it; none to record.
            if (f.liquidoSueldo == 0)
                throw db::ErrorBaseDatos(QStringLiteral("No se pudo calcular la Liquidación de Sueldo del finiquito: %1 "
                                                        "Ingrésela o corrija el dato.")
                                             .arg(e.texto));
        }
    }
    const int anoTrabajo = estado::Periodo.AnoNum;
    const bool prestamos = hayTablasPrestamo(CarpetaPeriodo());
    // A settlement in a month reopened for changes reaches the months closed
    // after it that hold the employment it ends, and the copies of the
    // ledger in the years after it.
    const MesesPosteriores posteriores = delMismoEmpleo(mesesPosteriores(), f.rut, f.fecha);
    const int anoPresente = anoDelPresente(posteriores);
    const QList<int> presente = anoPresente > 0 ? prestamosDelPresente(CarpetaPeriodo(), f.rut, f.cuotas) : QList<int>{};
    // A later employment of his, read as the later months are: named when
    // its pays deducted a loan of the employment this one ends.
    const std::optional<EmpleoPosterior> posterior = EmpleoPosteriorAlFiniquito(f.rut, f.fecha);
    TransaccionMesAbierto t(empresa, adjuntas(), CarpetaMes());
    const FilaLeida actual = leeFilaFiniquito(f.rut, f.fecha);
    ExigeFilaComoLeida(f.leida, actual, escritas,
                       {QStringLiteral("los datos de este finiquito"), QStringLiteral("este finiquito"), {}});
    const bool existe = actual.hayFila();
    // Saved again with the figure it stored, when that was its month's then
    // (not one the clerk typed over it): the month's figure now is stored,
    // never the one the month no longer computes.
    if (existe && delSuMes && f.liquidoSueldo == actual.valor(QStringLiteral("LIQ_SUELDO")).toLongLong()) {
        const QVariant delMesAntes = actual.valor(QStringLiteral("FIN_LIQMES"));
        if (delMesAntes.isNull() || delMesAntes.toLongLong() == f.liquidoSueldo)
            f.liquidoSueldo = *delSuMes;
    }
    // The month's record is this settlement's employment only when it
    // began on or before the settlement's date: a later hire is another
    // employment, whose record its retirement date would end.
    // A stored settlement whose month's record was then hired on its own
    // day, without its retirement date, is another employment's record too.
    const QDate ingresoMes = ingresoDelEmpleo(empresa, Mes, f.rut);
    if (ingresoMes.isValid() && ingresoMes > f.fecha)
        throw db::ErrorBaseDatos(existe ? MensajeOtroEmpleo(ingresoMes, f.fecha) : MensajeAntesDelIngreso(ingresoMes, f.fecha));
    if (existe && ingresoMes == f.fecha) {
        db::Consulta ret(empresa, QStringLiteral("select PER_FECRET from mes.personal where PER_NUMRUT = :rut"));
        ret.param(QStringLiteral("rut"), f.rut).abre();
        if (!ret.eof() && ret.fecha(QStringLiteral("PER_FECRET")) != f.fecha)
            throw db::ErrorBaseDatos(MensajeOtroEmpleo(ingresoMes, f.fecha));
    }
    db::Consulta w(empresa);
    if (!existe) {
        const QString corregido = mensajeIngresoCorregido(f.rut, f.nombre, ingresoMes);
        if (!corregido.isEmpty())
            throw db::ErrorBaseDatos(corregido);
    }
    if (!existe && prestamos) {
        // What a later employment's pays deducted of the loans of the
        // employment it ends is no longer owed, and no settlement takes it
        // back from them: saved, that employment would keep paying a loan
        // a settlement closed. Refused; the settlement is not saved.
        if (posterior) {
            const QDate ingreso = ingresoDelEmpleo(empresa, Mes, f.rut);
            QStringList ajenas = descontadasEnOtroEmpleo(w, Ano, f.rut, ingreso, f.fecha, textoMeses(posteriores));
            for (const QString &c : posteriores.carpetasAno)
                if (hayTablasPrestamo(c)) {
                    db::Consulta copia(c);
                    for (const QString &x : descontadasEnOtroEmpleo(copia, QStringLiteral("main"), f.rut, ingreso, f.fecha,
                                                                    textoMeses(posteriores)))
                        if (!ajenas.contains(x))
                            ajenas << x;
                }
            if (!ajenas.isEmpty())
                throw db::ErrorBaseDatos(
                    QStringLiteral("No se grabó el finiquito del %1: el trabajador ingresó de nuevo %2, y las Liquidaciones "
                                   "de Sueldo de ese empleo descontaron préstamos del empleo que este finiquito termina: %3. "
                                   "Un finiquito toma lo que su empleo aún debe de sus préstamos, y ningún pago de otro "
                                   "empleo los descuenta: grabado ahora, lo descontado quedaría pagado por el nuevo empleo. "
                                   "Si el nuevo ingreso continúa el mismo empleo, corrija primero su fecha de ingreso en "
                                   "Personal de %4; si no, el empleo anterior queda terminado con su fecha de retiro, sin "
                                   "finiquito. No se grabó nada.")
                        .arg(f.fecha.toString(QStringLiteral("dd/MM/yyyy")), DescribeEmpleoPosterior(*posterior),
                             enumeraTextos(ajenas), MesDeAno(posterior->ano, posterior->mes)));
        }
        // A loan of an earlier employment that nothing ended, which this
        // employment's pays deducted: after this settlement it would stay
        // owed for good. Refused; the clerk moves its instalments into this
        // month, or corrects the record's hire date.
        if (const QStringList huerfanos = sinQuienLasTome(w, Ano, f.rut, ingresoMes, f.fecha, estado::Periodo);
            !huerfanos.isEmpty())
            throw db::ErrorBaseDatos(
                QStringLiteral("No se grabó el finiquito del %1: %2. Ningún finiquito ni retiro terminó ese empleo, y "
                               "después de este finiquito ningún pago descontaría esas cuotas. Modifique el préstamo para "
                               "que sus cuotas caigan hasta %3 (la Liquidación de Sueldo de este mes las descuenta), o, si "
                               "es el mismo empleo, corrija su fecha de ingreso en Personal. No se grabó nada.")
                    .arg(f.fecha.toString(QStringLiteral("dd/MM/yyyy")), enumeraTextos(huerfanos),
                         PeriodoPrestamo(f.fecha.month(), f.fecha.year())));
        // The instalments settled are the ones open now, each with its
        // amount and month: a closing, a loan change or a moved instalment
        // since the balance was shown would otherwise leave an instalment
        // to be deducted again by a pay, settle one a pay already took, or
        // settle another amount than the balance saved.
        const SaldoPrestamos ahora = cuotasDelPresente(w, Ano, CarpetaPeriodo(), f.rut, ingresoMes, f.fecha, posteriores);
        if (!(ahora.cuotas == f.cuotas))
            throw db::ErrorBaseDatos(QStringLiteral("Las cuotas de préstamo del trabajador cambiaron desde que se calculó su "
                                                    "saldo: el saldo ahora es $ %1. Elija otra vez al empleado.")
                                         .arg(QLocale(QLocale::English).toString(ahora.saldo)));
    }
    // The retirement date the later months may hold besides the
    // settlement's: the one it replaced. Any other was given there since,
    // on the first save as on every later one.
    Devolucion devolucion;
    QDate retiroAnterior;
    if (existe) {
        db::Consulta a(empresa, QStringLiteral("select FIN_RETANT, FIN_DEVUELVE from finiqui where FIN_NUMRUT = :rut and "
                                               "FIN_FECFIN = :f"));
        a.param(QStringLiteral("rut"), f.rut).param(QStringLiteral("f"), f.fecha).abre();
        retiroAnterior = a.fecha(QStringLiteral("FIN_RETANT"));
        devolucion = Devolucion::deColumna(a.campo(QStringLiteral("FIN_DEVUELVE")));
    } else {
        db::Consulta ret(empresa, QStringLiteral("select PER_FECRET from mes.personal where PER_NUMRUT = :rut"));
        ret.param(QStringLiteral("rut"), f.rut).abre();
        retiroAnterior = ret.eof() ? QDate() : ret.fecha(QStringLiteral("PER_FECRET"));
    }
    const QList<QPair<int, int>> conElTrabajador = mesesConElTrabajador(posteriores, f.rut, retiroAnterior, f.fecha);
    if (!existe && retiroAnterior != f.fecha) {
        QList<QPair<int, int>> yaRetirado;
        for (const auto &m : conElTrabajador)
            if (fechaRetiroEnMes(carpetaMesDe(codigo, m.first, m.second), f.rut) == f.fecha)
                yaRetirado.append(m);
        devolucion.anotaRetiroPropio(yaRetirado);
    }
    // The contract of the employment it ends: chosen on the first save and
    // kept, so that a contract added since changes nothing.
    qlonglong contrato = 0;
    if (existe)
        contrato = contratoDelFiniquito(empresa, devolucion.objeto(), f.rut, f.fecha);
    else if (db::existeTabla(empresa, QStringLiteral("contrato")))
        contrato = contratos::ContratoDelEmpleo(empresa, QStringLiteral("main"), f.rut, f.fecha, ingresoMes);
    if (!existe || (contrato != 0 && !devolucion.objeto().contains(ClaveContrato)))
        devolucion = Devolucion(anotaContrato(devolucion.objeto(), contrato,
                                              contrato == 0 ? QDate() : fechaContratoDe(empresa, contrato, QStringLiteral("CON_FECING"))));
    if (existe) {
        w.sql(QStringLiteral(
            "update finiqui set FIN_NOMBRE=:nombre, FIN_FECCON=:feccon, FIN_CAUSA=:causa, FIN_TERMIN=:termin, "
            "FIN_VACA=:vaca, FIN_INDE=:inde, FIN_REG1=:reg1, FIN_MONR1=:monr1, FIN_REG2=:reg2, FIN_MONR2=:monr2, "
            "FIN_DES1=:des1, FIN_MOND1=:mond1, FIN_DES2=:des2, FIN_MOND2=:mond2, FIN_PRES=:pres, FIN_MONP=:monp, "
            "FIN_FECANO=:fecano, LIQ_SUELDO=:liq, FIN_CUOTAS=:cuotas, FIN_REGUARDAR=null, FIN_LIQMES=:liqmes "
            "where FIN_NUMRUT=:rut and FIN_FECFIN=:fecfin"));
    } else {
        w.sql(QStringLiteral(
            "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN, FIN_FECCON, FIN_CAUSA, FIN_TERMIN, FIN_VACA, "
            "FIN_INDE, FIN_REG1, FIN_MONR1, FIN_REG2, FIN_MONR2, FIN_DES1, FIN_MOND1, FIN_DES2, FIN_MOND2, FIN_PRES, "
            "FIN_MONP, FIN_FECANO, FIN_IMPRESO, LIQ_SUELDO, FIN_CUOTAS, FIN_RETANT, FIN_CONANT, FIN_LIQMES) values (:rut, "
            ":nombre, :fecfin, :feccon, :causa, :termin, :vaca, :inde, :reg1, :monr1, :reg2, :monr2, :des1, :mond1, :des2, "
            ":mond2, :pres, :monp, :fecano, 0, :liq, :cuotas, :retant, :conant, :liqmes)"));
        // What the save replaces, so that deleting the settlement puts it back.
        w.param(QStringLiteral("retant"), fechaONula(retiroAnterior))
            .param(QStringLiteral("conant"), contrato == 0 ? fechaONula({}) : fechaONula(fechaContratoDe(empresa, contrato, QStringLiteral("CON_FECFIN"))));
    }
    w.param(QStringLiteral("rut"), f.rut.left(10))
        .param(QStringLiteral("nombre"), f.nombre.left(50))
        .param(QStringLiteral("fecfin"), f.fecha)
        .param(QStringLiteral("feccon"), fechaONula(f.fechaContrato))
        .param(QStringLiteral("causa"), f.causa.left(80))
        .param(QStringLiteral("termin"), f.articulo.left(40))
        .param(QStringLiteral("vaca"), f.vacaciones)
        .param(QStringLiteral("inde"), f.indemnizacion)
        .param(QStringLiteral("reg1"), f.textoRegalias1.left(30))
        .param(QStringLiteral("monr1"), f.regalias1)
        .param(QStringLiteral("reg2"), f.textoRegalias2.left(30))
        .param(QStringLiteral("monr2"), f.regalias2)
        .param(QStringLiteral("des1"), f.textoDescuento1.left(30))
        .param(QStringLiteral("mond1"), f.descuento1)
        .param(QStringLiteral("des2"), f.textoDescuento2.left(30))
        .param(QStringLiteral("mond2"), f.descuento2)
        .param(QStringLiteral("pres"), f.textoPrestamo.left(30))
        .param(QStringLiteral("monp"), f.prestamo)
        .param(QStringLiteral("fecano"), anoTrabajo)
        .param(QStringLiteral("liq"), f.liquidoSueldo)
        .param(QStringLiteral("cuotas"), cuotasATexto(f.cuotas))
        .param(QStringLiteral("liqmes"), delSuMes ? QVariant(*delSuMes) : QVariant());
    w.ejecuta();

    Pendiente pendiente = pendienteDe(QStringLiteral("guarda"), f.rut, f.fecha, f.fecha, cuotasATexto(f.cuotas), posteriores);
    pendiente.prestamosPresente = presente;
    pendiente.anoPresente = anoPresente;
    db::Consulta per(empresa, QStringLiteral("update mes.personal set PER_FECRET = :f where PER_NUMRUT = :rut"));
    per.param(QStringLiteral("f"), f.fecha).param(QStringLiteral("rut"), f.rut).ejecuta();
    fijaFinContrato(empresa, contrato, f.fecha);
    if (prestamos) {
        const QStringList cerrados = cerradosDelLibro(pendiente.meses, pendiente.vuelta, anoTrabajo);
        // What it took before is read as its marks say once rows a
        // workstation on the earlier version set paid have theirs: one that
        // version took for this settlement is no instalment this save takes.
        MarcaTomasSinMarca(empresa, Ano);
        const QStringList tomadas = cuotasTomadas(empresa, Ano, f.rut, f.fecha);
        devolucion.agregaCuotas(anoTrabajo, marcaCuotas(empresa, Ano, f.rut, f.cuotas, f.fecha, cerrados));
        if (anoTrabajo < anoPresente)
            devolucion.agregaCuotas(anoTrabajo, marcaCopiaAnterior(empresa, Ano, f.rut, f.fecha, presente));
        // Only a month whose instalments this save took (or no longer
        // takes) pays another sum: a save again that took nothing new
        // leaves the other settlements' figures as they are.
        marcaOtrosPorGuardar(empresa, QStringLiteral("main"), f.rut, f.fecha,
                             mesesCambiados(tomadas, cuotasTomadas(empresa, Ano, f.rut, f.fecha)));
        CuentaCuotasPagadas(w, empresa, Ano);
    }
    // Through the transaction's own connection: the year is attached and
    // written above, and a second connection would wait on this run's lock.
    db::Consulta enTransaccion(empresa);
    if (db::existeTablaEn(enTransaccion, Ano, QStringLiteral("RESANUAL")))
        devolucion.guardaAnuales(anoTrabajo, quitaRegistrosAnuales(empresa, Ano, codigo, f.rut,
                                                                   cerradosDelAno(pendiente.meses, pendiente.vuelta, anoTrabajo)));
    escribeDevolucion(empresa, QStringLiteral("main"), f.rut, f.fecha, devolucion);
    FilaLeida escrita = leeFilaFiniquito(f.rut, f.fecha);
    confirmaConLista(t, codigo, pendiente);
    terminaTrasConfirmar(codigo, pendiente);
    return escrita;
}

namespace {

QString mensajeEmpleoPosterior(const QDate &fecha, const EmpleoPosterior &e)
{
    return QStringLiteral("No se eliminó el finiquito del %1: el trabajador ingresó de nuevo %2, un empleo posterior al que "
                          "ese finiquito terminó. Sin el finiquito, las cuotas de préstamo que tomó volverían a deberse "
                          "donde solo corren los pagos del nuevo empleo, que las descontarían. No se cambió nada. Si el "
                          "finiquito tiene un error, corríjalo con \"Modificar\" y grábelo otra vez; si el nuevo ingreso "
                          "no corresponde, corríjalo primero en Personal de %3.")
        .arg(fecha.toString(QStringLiteral("dd/MM/yyyy")), DescribeEmpleoPosterior(e), MesDeAno(e.ano, e.mes));
}

// The working month's own record of the worker, read through the deletion's
// transaction (its month under "mes"), when it is a later employment than
// the one the settlement of `fecha` ended.
std::optional<EmpleoPosterior> reingresoDelMes(const QString &empresa, const QString &rut, const QDate &fecha)
{
    db::Consulta q(empresa, QStringLiteral("select PER_NUMRUT, PER_FECING, PER_APEPAT, PER_APEMAT, PER_NOMBRE from mes.personal "
                                           "where PER_NUMRUT = :rut"));
    q.param(QStringLiteral("rut"), rut).abre();
    if (q.eof())
        return std::nullopt;
    const QDate ingreso = q.fecha(QStringLiteral("PER_FECING"));
    if (!ingreso.isValid() || ingreso <= fecha)
        return std::nullopt;
    return EmpleoPosterior{ingreso, nombreDeFila(q), q.texto(QStringLiteral("PER_NUMRUT")).trimmed(), estado::Periodo.AnoNum,
                           estado::Periodo.MesNum};
}

} // namespace

QString EliminacionRechazada(const QString &rut, const QDate &fecha)
{
    const std::optional<EmpleoPosterior> e = EmpleoPosteriorAlFiniquito(rut, fecha);
    return e ? mensajeEmpleoPosterior(fecha, *e) : QString();
}

void EliminaFiniquito(const QString &rut, const QDate &fecha)
{
    const QString empresa = CarpetaEmpresa();
    const QString codigo = estado::CodEmpresa;
    const ReservaMesesPosteriores reserva(codigo);
    const int anoTrabajo = estado::Periodo.AnoNum;
    // A later employment of his in any month up to the working one: read,
    // as the later months are, holding the company when the month is
    // reopened; the month's own record is looked at again in the transaction.
    const std::optional<EmpleoPosterior> posterior = EmpleoPosteriorAlFiniquito(rut, fecha);
    const MesesPosteriores posteriores = delMismoEmpleo(mesesPosteriores(), rut, fecha);
    TransaccionMesAbierto t(empresa, adjuntas(), CarpetaMes());
    db::Consulta q(empresa, QStringLiteral("select FIN_CUOTAS, FIN_RETANT, FIN_CONANT, FIN_DEVUELVE from finiqui "
                                           "where FIN_NUMRUT = :rut and FIN_FECFIN = :f"));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), fecha).abre();
    if (q.eof())
        return;
    // Its instalments given back would be owed where only the later
    // employment's pays run, and they would deduct them.
    if (const std::optional<EmpleoPosterior> delMes = reingresoDelMes(empresa, rut, fecha))
        throw db::ErrorBaseDatos(mensajeEmpleoPosterior(fecha, *delMes));
    if (posterior)
        throw db::ErrorBaseDatos(mensajeEmpleoPosterior(fecha, *posterior));
    const QString textoCuotas = q.texto(QStringLiteral("FIN_CUOTAS"));
    const QDate fechaRetiro = q.fecha(QStringLiteral("FIN_RETANT"));
    const QVariant retiro = fechaONula(fechaRetiro);
    const QVariant finContrato = fechaONula(q.fecha(QStringLiteral("FIN_CONANT")));
    const Devolucion devolucion = Devolucion::deColumna(q.campo(QStringLiteral("FIN_DEVUELVE")));
    q.cierra();
    // The date it gives back replaces its own in every later month.
    mesesConElTrabajador(posteriores, rut, fecha, fechaRetiro);
    // Exactly the instalments it took go back, in every copy of the ledger,
    // and the annual rows it removed: the later years' from the list, which
    // carries what the row kept past the row's deletion.
    Pendiente pendiente = pendienteDe(QStringLiteral("elimina"), rut, fecha, fechaRetiro, textoCuotas, posteriores);
    pendiente.devuelve = devolucion.objeto();
    // A month whose retirement the clerk had typed as the settlement's date
    // keeps it: the save did not write it.
    pendiente.meses.removeIf([&](const QPair<int, int> &m) { return devolucion.retiroPropio(m); });
    const bool prestamos = hayTablasPrestamo(CarpetaPeriodo());
    if (prestamos) {
        // One a workstation on the earlier version set paid for it goes
        // back too: its month is named with the others.
        MarcaTomasSinMarca(empresa, Ano);
        marcaOtrosPorGuardar(empresa, QStringLiteral("main"), rut, fecha, mesesTomados(empresa, Ano, rut, fecha));
        devuelveCuotas(empresa, Ano, rut, fecha);
        CuentaCuotasPagadas(q, empresa, Ano);
    }
    // The retirement date goes back only to a record of the employment it
    // ended: a later hire's record keeps its own.
    db::Consulta per(empresa, QStringLiteral("update mes.personal set PER_FECRET = :f where PER_NUMRUT = :rut and "
                                             "(nullif(PER_FECING, '') is null or PER_FECING <= :fin)"));
    per.param(QStringLiteral("f"), retiro).param(QStringLiteral("rut"), rut).param(QStringLiteral("fin"), fecha).ejecuta();
    // The contract it closed, and no other of the RUT, gets its end back.
    fijaFinContrato(empresa, contratoDelFiniquito(empresa, devolucion.objeto(), rut, fecha), finContrato);
    db::Consulta b(empresa, QStringLiteral("delete from finiqui where FIN_NUMRUT = :rut and FIN_FECFIN = :f"));
    b.param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), fecha).ejecuta();
    db::Consulta enTransaccion(empresa);
    if (db::existeTablaEn(enTransaccion, Ano, QStringLiteral("RESANUAL")))
        devuelveRegistrosAnuales(empresa, Ano, CarpetaPeriodo(), codigo, rut,
                                 cerradosDelAno(pendiente.meses, pendiente.vuelta, anoTrabajo), devolucion, anoTrabajo,
                                 fechaRetiro);
    confirmaConLista(t, codigo, pendiente);
    terminaTrasConfirmar(codigo, pendiente);
}

namespace {

// A list read whole and checked: finished when the write it belongs to
// committed, dropped when it did not.
void completaPendiente(const QString &codigo, const Pendiente &p)
{
    if (p.retiroDeFicha()) {
        // Whether the employee's save committed: the reopened month holds
        // the new dates (the list is written only for a date that changes:
        // the retirement date, when it names later months, the hire date,
        // when it names later years' copies).
        const QString mes = carpetaMesDe(codigo, p.origen.first, p.origen.second);
        bool confirmado = false;
        if (db::existeTabla(mes, QStringLiteral("personal"))) {
            db::Consulta q(mes, QStringLiteral("select PER_FECRET, PER_FECING from personal where PER_NUMRUT = :rut"));
            q.param(QStringLiteral("rut"), p.rutMes).abre();
            confirmado = !q.eof() && q.fecha(QStringLiteral("PER_FECRET")) == p.retiro
                         && (p.ingreso.anos.isEmpty() || q.fecha(QStringLiteral("PER_FECING")) == p.ingreso.nuevo);
        }
        if (confirmado)
            terminaPendiente(codigo, p);
        else
            QFile::remove(archivoPendiente(codigo));
        return;
    }
    // Whether the settlement's own transaction committed: the row saved is
    // there with the instalments it took, the row deleted is gone.
    db::Consulta q(carpetaEmpresaDe(codigo), QStringLiteral("select FIN_CUOTAS from finiqui where FIN_NUMRUT = :rut and FIN_FECFIN = :f"));
    q.param(QStringLiteral("rut"), p.rut).param(QStringLiteral("f"), p.fecha).abre();
    const bool confirmado = p.guarda() ? !q.eof() && q.texto(QStringLiteral("FIN_CUOTAS")) == p.cuotas : q.eof();
    q.cierra();
    if (confirmado && p.fecha.isValid())
        terminaPendiente(codigo, p);
    else
        QFile::remove(archivoPendiente(codigo));
}

} // namespace

bool CompletaFiniquitoPendiente(const QString &codigo)
{
    QString falla;
    const std::optional<Pendiente> p = leePendienteEn(carpetaEmpresaDe(codigo), falla);
    // One this program did not write for this company is never followed: a
    // step count or a year of its own would reach what no settlement wrote.
    if (!falla.isEmpty())
        pendientes::ApartaLista(archivoPendiente(codigo), falla);
    if (!p)
        return false;
    try {
        completaPendiente(codigo, *p);
    } catch (const pendientes::ErrorListaApartada &) {
        throw;
    } catch (const db::ErrorBaseDatos &e) {
        throw db::ErrorBaseDatos(
            QStringLiteral("Un finiquito, una fecha de retiro o una fecha de ingreso de la empresa %1 que quedó a medias "
                           "(anotado en el archivo %2 de la carpeta de la empresa) no llegó todavía a todos los meses y años "
                           "posteriores: ")
                    .arg(codigo, NombrePendiente)
                + e.texto,
            e.detalle, e.causa);
    }
    return true;
}

bool HayFiniquitoPendiente(const QString &codigo) { return QFileInfo::exists(archivoPendiente(codigo)); }

QString RevisaFiniquitoPendiente(const QString &carpetaEmpresa)
{
    QString falla;
    leePendienteEn(carpetaEmpresa, falla);
    return falla.isEmpty() ? QString() : NombrePendiente + QLatin1Char(' ') + falla;
}

QString ConfirmaConRetiro(TransaccionMesAbierto &t, const QString &rutMes, const QString &rutPosterior, const QDate &anterior,
                          const QDate &nuevo, const IngresoEnCopias &ingreso)
{
    const QString codigo = estado::CodEmpresa;
    // The caller's ReservaMesesPosteriores holds the company already; taken
    // again here, inside this process, it costs nothing and is never missed.
    std::optional<pendientes::EscrituraEnPasos> enPasos;
    MesesPosteriores posteriores;
    int anoVuelta = 0, mesVuelta = 0;
    const bool reabierto = !codigo.isEmpty()
                           && RetornoDeReapertura(codigo, estado::Periodo.AnoNum, estado::Periodo.MesNum, anoVuelta, mesVuelta);
    if (reabierto && (anterior != nuevo || !ingreso.anos.isEmpty()))
        enPasos.emplace(codigo);
    // The employment the date ends (or ended, when it is cleared).
    if (anterior != nuevo)
        posteriores = delMismoEmpleo(mesesPosteriores(), rutPosterior, nuevo.isValid() ? nuevo : anterior);
    Pendiente p;
    p.operacion = QStringLiteral("retiro");
    p.rut = rutPosterior;
    p.rutMes = rutMes;
    p.retiro = nuevo;
    p.vuelta = {anoVuelta, mesVuelta};
    p.origen = {estado::Periodo.AnoNum, estado::Periodo.MesNum};
    p.meses = mesesConElTrabajador(posteriores, rutPosterior, anterior, nuevo);
    if (reabierto)
        p.ingreso = ingreso;
    if (p.meses.isEmpty() && p.ingreso.anos.isEmpty()) {
        t.confirma();
        return {};
    }
    // His annual rows of the later months closed, in each year that has one.
    if (!p.meses.isEmpty())
        for (int a = p.origen.first; a <= p.vuelta.first; ++a)
            if (!cerradosDelAno(p.meses, p.vuelta, a).isEmpty()
                && db::existeTabla(carpetaAnoDe(codigo, a), QStringLiteral("RESANUAL")))
                p.anos.append(a);
    confirmaConLista(t, codigo, p);
    return terminaTrasConfirmarTexto(codigo, p);
}

void MarcaImpreso(const QString &rut, const QDate &fecha)
{
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("update finiqui set FIN_IMPRESO = 1 where FIN_NUMRUT = :rut and FIN_FECFIN = :f"));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), fecha).ejecuta();
}

QString CampoOrden(ColumnaOrden c)
{
    switch (c) {
    case ColumnaOrden::Rut: return QStringLiteral("FIN_NUMRUT");
    case ColumnaOrden::Nombre: return QStringLiteral("FIN_NOMBRE");
    case ColumnaOrden::Finiquito: return QStringLiteral("FIN_FECFIN");
    case ColumnaOrden::Contrato: return QStringLiteral("FIN_FECCON");
    case ColumnaOrden::Causa: return QStringLiteral("FIN_CAUSA");
    case ColumnaOrden::ArticuloLey: return QStringLiteral("FIN_TERMIN");
    }
    return QStringLiteral("FIN_NUMRUT");
}

std::optional<ColumnaOrden> ColumnaDeCampo(const QString &campo)
{
    for (ColumnaOrden c : {ColumnaOrden::Rut, ColumnaOrden::Nombre, ColumnaOrden::Finiquito, ColumnaOrden::Contrato,
                           ColumnaOrden::Causa, ColumnaOrden::ArticuloLey})
        if (CampoOrden(c).compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

void AbreFiniquitosDelMes(db::Consulta &q, ColumnaOrden orden, Direccion dir)
{
    const QDate inicio(estado::Periodo.AnoNum, estado::Periodo.MesNum, 1);
    q.sql(QStringLiteral("select * from finiqui where FIN_FECFIN >= :ini and FIN_FECFIN <= :fin"));
    q.agrega(clausulaOrden(orden, dir));
    q.param(QStringLiteral("ini"), inicio).param(QStringLiteral("fin"), inicio.addDays(inicio.daysInMonth() - 1));
    q.abre();
}

QList<Finiquito> FiniquitosDelMes(ColumnaOrden orden, Direccion dir)
{
    db::Consulta q(CarpetaEmpresa());
    AbreFiniquitosDelMes(q, orden, dir);
    QList<Finiquito> r;
    for (; !q.eof(); q.siguiente())
        r.append(deConsulta(q));
    q.cierra();
    revisaLiquidos(r);
    return r;
}

QList<Finiquito> FiniquitosParaInforme(const std::optional<QDate> &desde, const std::optional<QDate> &hasta,
                                       ColumnaOrden orden, Direccion dir)
{
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("select * from finiqui"));
    if (desde || hasta) {
        q.agrega(QStringLiteral("where FIN_FECFIN between :d and :h"));
        q.param(QStringLiteral("d"), desde.value_or(QDate(1, 1, 1))).param(QStringLiteral("h"), hasta.value_or(QDate(9999, 12, 31)));
    }
    q.agrega(clausulaOrden(orden, dir));
    QList<Finiquito> r = lista(q);
    revisaLiquidos(r);
    return r;
}

} // namespace finiquitos
