#include "annual/finiquitos.h"

#include "closing/cierre_mes.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/cuotas_cierre.h"
#include "core/mes_abierto.h"
#include "core/cerrojo_empresa.h"
#include "core/puntos_control.h"
#include "core/textos.h"
#include "movements/prestamos.h"
#include "payroll/calculo_pago.h"
#include "platform/db/consulta.h"
#include "platform/os/escritura_archivo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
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
    return l.join(QLatin1Char(';'));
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

// The open instalments of every loan of the employee, in table order, read
// from the loan tables of `q`'s connection under `esquema` ("main" or the
// attached year): those not paid, except the ones of the settlement's month,
// which the final month's pay deducts. A paid instalment was deducted by a
// closed pay and is never charged again, unless it is dated in one of
// `mesesPosteriores` ("MM/YYYY"): the months closed after the reopened month
// the settlement retires the worker in, whose pays no longer run for him.
// `numero`: that loan alone (0: every loan).
void cuotasAbiertas(db::Consulta &q, const QString &esquema, const QString &rut, const QDate &fecha, SaldoPrestamos &s,
                    const QStringList &mesesPosteriores = {}, int numero = 0)
{
    const QString mesFiniquito = PeriodoPrestamo(fecha.month(), fecha.year());
    q.sql(QStringLiteral("select d.DET_NUMERO, d.DET_CUOTA, d.DET_FECHA, d.DET_MONTO, d.DET_PAGADO from %1.DETPREST d "
                         "where d.DET_NUMRUT = :rut and d.DET_NUMERO in (select PRE_NUMERO from %1.PRESTAMO where PER_NUMRUT = :rut) "
                         "%2order by d.rowid")
              .arg(esquema, numero > 0 ? QStringLiteral("and d.DET_NUMERO = :n ") : QString()));
    q.param(QStringLiteral("rut"), rut);
    if (numero > 0)
        q.param(QStringLiteral("n"), numero);
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        const QString mesCuota = q.texto(QStringLiteral("DET_FECHA")).trimmed();
        const bool pagada = q.texto(QStringLiteral("DET_PAGADO")).trimmed() == QLatin1String("SI");
        if ((pagada && !mesesPosteriores.contains(mesCuota)) || mesCuota == mesFiniquito)
            continue;
        s.saldo += q.entero(QStringLiteral("DET_MONTO"));
        s.cuotas.append({int(q.entero(QStringLiteral("DET_NUMERO"))), q.texto(QStringLiteral("DET_CUOTA")), mesCuota,
                         q.entero(QStringLiteral("DET_MONTO")), pagada});
    }
    q.cierra();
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

// The later months that hold worker `rut`, as (year, month). A month that
// holds a retirement date of its own for him, neither `anterior` (the one
// the reopened month's change replaces) nor `nuevo`, was changed there
// since: it is not overwritten from the reopened month, and the change is
// refused naming the working month where to make it.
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
            const QString nombre = (q.texto(QStringLiteral("PER_APEPAT")).trimmed() + QLatin1Char(' ')
                                    + q.texto(QStringLiteral("PER_APEMAT")).trimmed() + QLatin1Char(' ')
                                    + q.texto(QStringLiteral("PER_NOMBRE")).trimmed()).simplified();
            throw ErrorRetiroPosterior(QStringLiteral("El trabajador %1 ya tiene otra fecha de retiro en %2: modifíquela en el "
                                                      "mes actual, %3.")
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

// What the settlement takes of the worker's loans (cuotasAbiertas over the
// working year's ledger, under `esquema` of `q`), except a loan a later year
// changed, paid from or deleted since the month was reopened: that loan is
// changed in the present alone, so its instalments are read from the
// latest year's copy, and nothing of it when that year deleted it. The old
// year's version of it would settle an amount the present no longer owes.
SaldoPrestamos cuotasDelPresente(db::Consulta &q, const QString &esquema, const QString &carpetaPeriodo, const QString &rut,
                                 const QDate &fecha, const MesesPosteriores &posteriores)
{
    SaldoPrestamos s;
    const QStringList meses = textoMeses(posteriores);
    cuotasAbiertas(q, esquema, rut, fecha, s, meses);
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
        cuotasAbiertas(copia, QStringLiteral("main"), rut, fecha, s, meses, n);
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

// Sets the instalments a settlement took paid ("SI") or open again ("NO")
// in the ledger under `esquema`. Those dated in `cerrados` ("MM/YYYY", the
// later months closed whose closing set them paid in this ledger) stay as
// they are: paid before the settlement, paid after it. Each other one is
// found as it was taken (number, month, amount); giving one back, a loan
// changed since may have given it another number, so a paid one of the
// same loan, month and amount is taken when its number is gone.
void marcaCuotas(const QString &carpeta, const QString &esquema, const QString &rut, const QList<CuotaSaldada> &cuotas,
                 bool pagadas, const QStringList &cerrados)
{
    for (const CuotaSaldada &c : cuotas) {
        if (cerrados.contains(c.fecha))
            continue;
        QString sql = QStringLiteral("select rowid as id, DET_CUOTA from %1.DETPREST where DET_NUMRUT = :rut and DET_NUMERO = :n "
                                     "and coalesce(trim(DET_PAGADO), '') %2 'SI'")
                          .arg(esquema, pagadas ? QStringLiteral("<>") : QStringLiteral("="));
        if (!c.fecha.isEmpty())
            sql += QStringLiteral(" and trim(DET_FECHA) = :f and DET_MONTO = :m");
        db::Consulta q(carpeta, sql + QStringLiteral(" order by rowid"));
        q.param(QStringLiteral("rut"), rut).param(QStringLiteral("n"), c.numero);
        if (!c.fecha.isEmpty())
            q.param(QStringLiteral("f"), c.fecha).param(QStringLiteral("m"), c.monto);
        q.abre();
        qlonglong elegida = -1;
        for (; !q.eof(); q.siguiente()) {
            const qlonglong id = q.campo(QStringLiteral("id")).toLongLong();
            if (q.texto(QStringLiteral("DET_CUOTA")) == c.cuota) {
                elegida = id;
                break;
            }
            if (elegida < 0 && !c.fecha.isEmpty())
                elegida = id;
        }
        q.cierra();
        if (elegida < 0)
            continue;
        db::Consulta u(carpeta, QStringLiteral("update %1.DETPREST set DET_PAGADO = :p where rowid = :id").arg(esquema));
        u.param(QStringLiteral("p"), pagadas ? QStringLiteral("SI") : QStringLiteral("NO")).param(QStringLiteral("id"), elegida).ejecuta();
    }
}

QString carpetaAnoDe(const QString &codigo, int ano)
{
    return carpetaEmpresaDe(codigo) + QStringLiteral("/Periodo") + QString::number(ano);
}

// His annual rows (`RESANUAL` under `esquema` of the connection of
// `carpeta`) of the closed months `meses` of one year, as each month's
// closing writes them: none while a settlement retires him before them
// (`retirado`); with it deleted, the row his pay there gives with his
// retirement date back to `retiro`, when the month pays him. A month whose
// parameter row is gone keeps its row, as its closing again does.
void escribeRegistrosAnuales(const QString &carpeta, const QString &esquema, const QString &codigo, const QString &rut,
                             const QList<RPeriodo> &meses, bool retirado, const QDate &retiro)
{
    for (const RPeriodo &m : meses) {
        const QString carpetaMes = carpetaMesDe(codigo, m.AnoNum, m.MesNum);
        if (!db::existeTabla(carpetaMes, QStringLiteral("fijos")))
            continue;
        db::Consulta n(carpetaMes, QStringLiteral("select count(*) as n from fijos"));
        n.abre();
        const bool parametros = n.entero(QStringLiteral("n")) > 0;
        n.cierra();
        if (!parametros)
            continue;
        std::optional<cierre::RegistroAnual> ra;
        QString nombre;
        if (!retirado) {
            const nomina::DatosMes datos = nomina::CargaDatosMes(
                {estado::CarpetaDatos, carpetaEmpresaDe(codigo), carpetaAnoDe(codigo, m.AnoNum), carpetaMes}, m, true, true);
            if (const nomina::Empleado *e = datos.Busca(rut)) {
                nomina::Empleado x = *e;
                x.PER_FECRET = retiro;
                const QDate fin = nomina::FechaTerminoPeriodo(30, m);
                if (nomina::PagaEnElMes(x, fin)) {
                    try {
                        ra = cierre::MontosRegistroAnual(nomina::CalculaPago(datos, x, fin));
                    } catch (const nomina::ErrorCalculoPago &e) {
                        // Told as a failed write: nothing of it is kept.
                        throw db::ErrorBaseDatos(QStringLiteral("No se pudo calcular la remuneración de %1 para su "
                                                                "registro anual: %2")
                                                     .arg(MesDeAno(m.AnoNum, m.MesNum), e.texto));
                    }
                    nombre = (x.PER_APEPAT + QLatin1Char(' ') + x.PER_APEMAT + QLatin1Char(' ') + x.PER_NOMBRE).left(40);
                }
            }
        }
        db::Consulta b(carpeta, QStringLiteral("delete from %1.RESANUAL where PER_NUMRUT = :rut and RES_NUMMES = :m").arg(esquema));
        b.param(QStringLiteral("rut"), rut).param(QStringLiteral("m"), m.Mes).ejecuta();
        if (!ra)
            continue;
        db::Consulta a(carpeta, QStringLiteral("insert into %1.RESANUAL (RES_NOMBRE, RES_SUELDO, RES_DESCTO, RES_IMPUES, "
                                               "RES_EXENTA, RES_VIGE, MES_COMPLETO, PER_NUMRUT, RES_NUMMES) values (:n, :s, "
                                               ":d, :i, :e, 'V', :c, :rut, :m)").arg(esquema));
        a.param(QStringLiteral("n"), nombre).param(QStringLiteral("s"), ra->sueldo).param(QStringLiteral("d"), ra->descuento)
            .param(QStringLiteral("i"), ra->impuesto).param(QStringLiteral("e"), ra->exenta).param(QStringLiteral("c"), ra->completo)
            .param(QStringLiteral("rut"), rut).param(QStringLiteral("m"), m.Mes).ejecuta();
    }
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
// commit: the retirement date `retiro` of `rut` in each later month, then,
// in each later year, the instalments `cuotas` set paid (or open again) in
// its ledger and his annual rows of its closed months. A retirement date
// changed in the employee's row of a reopened month ("retiro") writes the
// same, with no instalments: `origen` is that month, `rutMes` his RUT there.
// `hechos` counts the folders already written, in that order.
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

    bool guarda() const { return operacion == QLatin1String("guarda"); }
    bool retiroDeFicha() const { return operacion == QLatin1String("retiro"); }
    int total() const { return int(meses.size() + anos.size()); }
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
    QJsonArray meses, anos;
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
                        {QStringLiteral("rutMes"), p.rutMes}};
    archivo::EscribeArchivo(archivoPendiente(codigo), QJsonDocument(o).toJson());
}

std::optional<Pendiente> leePendiente(const QString &codigo)
{
    QFile f(archivoPendiente(codigo));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    Pendiente p;
    p.operacion = o.value(QStringLiteral("operacion")).toString();
    p.rut = o.value(QStringLiteral("rut")).toString();
    p.fecha = QDate::fromString(o.value(QStringLiteral("fecha")).toString(), Qt::ISODate);
    p.retiro = QDate::fromString(o.value(QStringLiteral("retiro")).toString(), Qt::ISODate);
    p.cuotas = o.value(QStringLiteral("cuotas")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("meses")).toArray())
        p.meses.append({v.toArray().at(0).toInt(), v.toArray().at(1).toInt()});
    for (const QJsonValue &v : o.value(QStringLiteral("anos")).toArray())
        p.anos.append(v.toInt());
    p.hechos = o.value(QStringLiteral("hechos")).toInt();
    const QJsonArray vuelta = o.value(QStringLiteral("vuelta")).toArray();
    p.vuelta = {vuelta.at(0).toInt(), vuelta.at(1).toInt()};
    const QJsonArray origen = o.value(QStringLiteral("origen")).toArray();
    p.origen = {origen.at(0).toInt(), origen.at(1).toInt()};
    p.rutMes = o.value(QStringLiteral("rutMes")).toString();
    return p;
}

// Folder `k` of the list, in a transaction of its own: the same values
// written twice are the same values. A plain transaction, not a month-open
// one: the later months are closed by design (the settlement, committed in
// its reopened month, reaches what their closings carried), and the list is
// finished whatever happened to them since.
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
    const int ano = p.anos[k - p.meses.size()];
    const QString carpeta = carpetaAnoDe(codigo, ano);
    db::Transaccion t(carpeta);
    if (!p.retiroDeFicha() && hayTablasPrestamo(carpeta)) {
        marcaCuotas(carpeta, QStringLiteral("main"), p.rut, textoACuotas(p.cuotas), p.guarda(),
                    cerradosDelLibro(p.meses, p.vuelta, ano));
        db::Consulta q(carpeta);
        CuentaCuotasPagadas(q, carpeta, QStringLiteral("main"));
    }
    if (db::existeTabla(carpeta, QStringLiteral("RESANUAL")))
        escribeRegistrosAnuales(carpeta, QStringLiteral("main"), codigo, p.rut, cerradosDelAno(p.meses, p.vuelta, ano),
                                p.guarda(), p.retiro);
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
        const QString inicio = p.retiroDeFicha()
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

SaldoPrestamos SaldoPrestamoFiniquito(const QString &carpetaPeriodo, const QString &rut, const QDate &fecha)
{
    SaldoPrestamos s;
    if (!hayTablasPrestamo(carpetaPeriodo))
        return s;
    db::Consulta p(carpetaPeriodo, QStringLiteral("select PRE_GLOSA from PRESTAMO where PER_NUMRUT = :rut order by rowid"));
    p.param(QStringLiteral("rut"), rut).abre();
    if (p.eof())
        return s;
    s.glosa = p.texto(QStringLiteral("PRE_GLOSA")).left(30);
    p.cierra();
    const SaldoPrestamos abiertas = cuotasDelPresente(p, QStringLiteral("main"), carpetaPeriodo, rut, fecha, mesesPosteriores());
    s.saldo = abiertas.saldo;
    s.cuotas = abiertas.cuotas;
    return s;
}

long long LiquidoFinalFiniquito(const QString &rut, const QDate &fecha)
{
    const nomina::DatosMes datos =
        nomina::CargaDatosMes({estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()}, estado::Periodo);
    const nomina::Empleado *e = datos.Busca(rut);
    if (!e)
        return 0;
    return nomina::PesosEnteros(std::trunc(nomina::CalculaPago(datos, *e, fecha).Liquido),
                                QStringLiteral("El líquido de ") + e->Identificacion());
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
    return deConsulta(q);
}

QDate FechaRetiroRegistrada(const QString &rut)
{
    db::Consulta p(CarpetaMes(), QStringLiteral("select PER_FECRET from personal where PER_NUMRUT = :rut"));
    p.param(QStringLiteral("rut"), rut).abre();
    return p.eof() ? QDate() : p.fecha(QStringLiteral("PER_FECRET"));
}

EleccionEmpleado EligeEmpleado(const QString &rut, const QDate &fechaIngresada)
{
    EleccionEmpleado r;
    db::Consulta p(CarpetaMes(), QStringLiteral("select PER_FECING, PER_FECRET from personal where PER_NUMRUT = :rut"));
    p.param(QStringLiteral("rut"), rut).abre();
    if (p.eof())
        return r;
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

FilaLeida GuardaFiniquito(const Finiquito &f)
{
    static const QStringList escritas = {
        QStringLiteral("FIN_NOMBRE"), QStringLiteral("FIN_FECCON"), QStringLiteral("FIN_CAUSA"), QStringLiteral("FIN_TERMIN"),
        QStringLiteral("FIN_VACA"), QStringLiteral("FIN_INDE"), QStringLiteral("FIN_REG1"), QStringLiteral("FIN_MONR1"),
        QStringLiteral("FIN_REG2"), QStringLiteral("FIN_MONR2"), QStringLiteral("FIN_DES1"), QStringLiteral("FIN_MOND1"),
        QStringLiteral("FIN_DES2"), QStringLiteral("FIN_MOND2"), QStringLiteral("FIN_PRES"), QStringLiteral("FIN_MONP"),
        QStringLiteral("FIN_FECANO"), QStringLiteral("LIQ_SUELDO"), QStringLiteral("FIN_CUOTAS")};
    const QString empresa = CarpetaEmpresa();
    const QString codigo = estado::CodEmpresa;
    CompletaFiniquitoPendiente(codigo);
    const bool prestamos = hayTablasPrestamo(CarpetaPeriodo());
    // A settlement in a month reopened for changes reaches the months closed
    // after it, and the copies of the ledger in the years after it.
    const MesesPosteriores posteriores = mesesPosteriores();
    TransaccionMesAbierto t(empresa, adjuntas(), CarpetaMes());
    const FilaLeida actual = leeFilaFiniquito(f.rut, f.fecha);
    ExigeFilaComoLeida(f.leida, actual, escritas,
                       {QStringLiteral("los datos de este finiquito"), QStringLiteral("este finiquito"), {}});
    const bool existe = actual.hayFila();
    db::Consulta w(empresa);
    if (!existe && prestamos) {
        // The instalments settled are the ones open now, each with its
        // amount and month: a closing, a loan change or a moved instalment
        // since the balance was shown would otherwise leave an instalment
        // to be deducted again by a pay, settle one a pay already took, or
        // settle another amount than the balance saved.
        const SaldoPrestamos ahora = cuotasDelPresente(w, Ano, CarpetaPeriodo(), f.rut, f.fecha, posteriores);
        if (!(ahora.cuotas == f.cuotas))
            throw db::ErrorBaseDatos(QStringLiteral("Las cuotas de préstamo del trabajador cambiaron desde que se calculó su "
                                                    "saldo: el saldo ahora es $ %1. Elija otra vez al empleado.")
                                         .arg(QLocale(QLocale::English).toString(ahora.saldo)));
    }
    if (existe) {
        w.sql(QStringLiteral(
            "update finiqui set FIN_NOMBRE=:nombre, FIN_FECCON=:feccon, FIN_CAUSA=:causa, FIN_TERMIN=:termin, "
            "FIN_VACA=:vaca, FIN_INDE=:inde, FIN_REG1=:reg1, FIN_MONR1=:monr1, FIN_REG2=:reg2, FIN_MONR2=:monr2, "
            "FIN_DES1=:des1, FIN_MOND1=:mond1, FIN_DES2=:des2, FIN_MOND2=:mond2, FIN_PRES=:pres, FIN_MONP=:monp, "
            "FIN_FECANO=:fecano, LIQ_SUELDO=:liq, FIN_CUOTAS=:cuotas where FIN_NUMRUT=:rut and FIN_FECFIN=:fecfin"));
    } else {
        // What the save replaces, so that deleting the settlement puts it back.
        db::Consulta ret(empresa, QStringLiteral("select PER_FECRET from mes.personal where PER_NUMRUT = :rut"));
        ret.param(QStringLiteral("rut"), f.rut).abre();
        mesesConElTrabajador(posteriores, f.rut, ret.eof() ? QDate() : ret.fecha(QStringLiteral("PER_FECRET")), f.fecha);
        db::Consulta con(empresa, QStringLiteral("select CON_FECFIN from contrato where CON_NUMRUT = :rut order by rowid limit 1"));
        con.param(QStringLiteral("rut"), f.rut).abre();
        w.sql(QStringLiteral(
            "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN, FIN_FECCON, FIN_CAUSA, FIN_TERMIN, FIN_VACA, "
            "FIN_INDE, FIN_REG1, FIN_MONR1, FIN_REG2, FIN_MONR2, FIN_DES1, FIN_MOND1, FIN_DES2, FIN_MOND2, FIN_PRES, "
            "FIN_MONP, FIN_FECANO, FIN_IMPRESO, LIQ_SUELDO, FIN_CUOTAS, FIN_RETANT, FIN_CONANT) values (:rut, :nombre, "
            ":fecfin, :feccon, :causa, :termin, :vaca, :inde, :reg1, :monr1, :reg2, :monr2, :des1, :mond1, :des2, "
            ":mond2, :pres, :monp, :fecano, 0, :liq, :cuotas, :retant, :conant)"));
        w.param(QStringLiteral("retant"), ret.eof() ? fechaONula({}) : fechaONula(ret.fecha(QStringLiteral("PER_FECRET"))))
            .param(QStringLiteral("conant"), con.eof() ? fechaONula({}) : fechaONula(con.fecha(QStringLiteral("CON_FECFIN"))));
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
        .param(QStringLiteral("fecano"), estado::Periodo.AnoNum)
        .param(QStringLiteral("liq"), f.liquidoSueldo)
        .param(QStringLiteral("cuotas"), cuotasATexto(f.cuotas));
    w.ejecuta();

    const Pendiente pendiente = pendienteDe(QStringLiteral("guarda"), f.rut, f.fecha, f.fecha, cuotasATexto(f.cuotas), posteriores);
    db::Consulta per(empresa, QStringLiteral("update mes.personal set PER_FECRET = :f where PER_NUMRUT = :rut"));
    per.param(QStringLiteral("f"), f.fecha).param(QStringLiteral("rut"), f.rut).ejecuta();
    db::Consulta con(empresa, QStringLiteral("update contrato set CON_FECFIN = :f where rowid = "
                                             "(select min(rowid) from contrato where CON_NUMRUT = :rut)"));
    con.param(QStringLiteral("f"), f.fecha).param(QStringLiteral("rut"), f.rut).ejecuta();
    if (prestamos) {
        marcaCuotas(empresa, Ano, f.rut, f.cuotas, true, cerradosDelLibro(pendiente.meses, pendiente.vuelta, estado::Periodo.AnoNum));
        CuentaCuotasPagadas(w, empresa, Ano);
    }
    FilaLeida escrita = leeFilaFiniquito(f.rut, f.fecha);
    if (db::existeTabla(CarpetaPeriodo(), QStringLiteral("RESANUAL")))
        escribeRegistrosAnuales(empresa, Ano, codigo, f.rut, cerradosDelAno(pendiente.meses, pendiente.vuelta, estado::Periodo.AnoNum),
                                true, {});
    confirmaConLista(t, codigo, pendiente);
    terminaTrasConfirmar(codigo, pendiente);
    return escrita;
}

void EliminaFiniquito(const QString &rut, const QDate &fecha)
{
    const QString empresa = CarpetaEmpresa();
    const QString codigo = estado::CodEmpresa;
    CompletaFiniquitoPendiente(codigo);
    const MesesPosteriores posteriores = mesesPosteriores();
    TransaccionMesAbierto t(empresa, adjuntas(), CarpetaMes());
    db::Consulta q(empresa, QStringLiteral("select FIN_CUOTAS, FIN_RETANT, FIN_CONANT from finiqui "
                                           "where FIN_NUMRUT = :rut and FIN_FECFIN = :f"));
    q.param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), fecha).abre();
    if (q.eof())
        return;
    const QString textoCuotas = q.texto(QStringLiteral("FIN_CUOTAS"));
    const QList<CuotaSaldada> cuotas = textoACuotas(textoCuotas);
    const QDate fechaRetiro = q.fecha(QStringLiteral("FIN_RETANT"));
    const QVariant retiro = fechaONula(fechaRetiro);
    const QVariant finContrato = fechaONula(q.fecha(QStringLiteral("FIN_CONANT")));
    q.cierra();
    // The date it gives back replaces its own in every later month.
    mesesConElTrabajador(posteriores, rut, fecha, fechaRetiro);
    // Exactly the instalments it took go back, in every copy of the ledger.
    const Pendiente pendiente = pendienteDe(QStringLiteral("elimina"), rut, fecha, fechaRetiro, textoCuotas, posteriores);
    const bool prestamos = hayTablasPrestamo(CarpetaPeriodo());
    if (prestamos) {
        marcaCuotas(empresa, Ano, rut, cuotas, false, cerradosDelLibro(pendiente.meses, pendiente.vuelta, estado::Periodo.AnoNum));
        CuentaCuotasPagadas(q, empresa, Ano);
    }
    db::Consulta per(empresa, QStringLiteral("update mes.personal set PER_FECRET = :f where PER_NUMRUT = :rut"));
    per.param(QStringLiteral("f"), retiro).param(QStringLiteral("rut"), rut).ejecuta();
    db::Consulta con(empresa, QStringLiteral("update contrato set CON_FECFIN = :f where rowid = "
                                             "(select min(rowid) from contrato where CON_NUMRUT = :rut)"));
    con.param(QStringLiteral("f"), finContrato).param(QStringLiteral("rut"), rut).ejecuta();
    db::Consulta b(empresa, QStringLiteral("delete from finiqui where FIN_NUMRUT = :rut and FIN_FECFIN = :f"));
    b.param(QStringLiteral("rut"), rut).param(QStringLiteral("f"), fecha).ejecuta();
    if (db::existeTabla(CarpetaPeriodo(), QStringLiteral("RESANUAL")))
        escribeRegistrosAnuales(empresa, Ano, codigo, rut, cerradosDelAno(pendiente.meses, pendiente.vuelta, estado::Periodo.AnoNum),
                                false, fechaRetiro);
    confirmaConLista(t, codigo, pendiente);
    terminaTrasConfirmar(codigo, pendiente);
}

bool CompletaFiniquitoPendiente(const QString &codigo)
{
    const std::optional<Pendiente> p = leePendiente(codigo);
    if (!p)
        return false;
    if (p->retiroDeFicha()) {
        // Whether the employee's save committed: the reopened month holds
        // the new date (the list is written only for a date that changes).
        const QString mes = carpetaMesDe(codigo, p->origen.first, p->origen.second);
        bool confirmado = false;
        if (db::existeTabla(mes, QStringLiteral("personal"))) {
            db::Consulta q(mes, QStringLiteral("select PER_FECRET from personal where PER_NUMRUT = :rut"));
            q.param(QStringLiteral("rut"), p->rutMes).abre();
            confirmado = !q.eof() && q.fecha(QStringLiteral("PER_FECRET")) == p->retiro;
        }
        if (confirmado)
            terminaPendiente(codigo, *p);
        else
            QFile::remove(archivoPendiente(codigo));
        return true;
    }
    // Whether the settlement's own transaction committed: the row saved is
    // there with the instalments it took, the row deleted is gone.
    db::Consulta q(carpetaEmpresaDe(codigo), QStringLiteral("select FIN_CUOTAS from finiqui where FIN_NUMRUT = :rut and FIN_FECFIN = :f"));
    q.param(QStringLiteral("rut"), p->rut).param(QStringLiteral("f"), p->fecha).abre();
    const bool confirmado = p->guarda() ? !q.eof() && q.texto(QStringLiteral("FIN_CUOTAS")) == p->cuotas : q.eof();
    q.cierra();
    if (confirmado && p->fecha.isValid())
        terminaPendiente(codigo, *p);
    else
        QFile::remove(archivoPendiente(codigo));
    return true;
}

void CompletaFiniquitosPendientes()
{
    const QDir datos(estado::CarpetaDatos);
    for (const QString &carpeta : datos.entryList({QStringLiteral("Empresa[0-9][0-9][0-9]")}, QDir::Dirs)) {
        const QString codigo = carpeta.mid(7);
        if (!QFile::exists(archivoPendiente(codigo)))
            continue;
        // One another workstation holds now is finished by its next save or
        // deletion, or by a later start; one whose files cannot be read now
        // is left as it is.
        try {
            const auto cerrojo = CerrojoEmpresa::siEstaLibre(codigo, TrabajoEmpresa::Inicio);
            if (cerrojo)
                CompletaFiniquitoPendiente(codigo);
        } catch (const db::ErrorBaseDatos &) {
        }
        db::cierraConexionesBajo(carpetaEmpresaDe(codigo));
    }
}

QString ConfirmaConRetiro(TransaccionMesAbierto &t, const QString &rutMes, const QString &rutPosterior, const QDate &anterior,
                          const QDate &nuevo)
{
    const MesesPosteriores posteriores = anterior == nuevo ? MesesPosteriores{} : mesesPosteriores();
    const QString codigo = estado::CodEmpresa;
    Pendiente p;
    p.operacion = QStringLiteral("retiro");
    p.rut = rutPosterior;
    p.rutMes = rutMes;
    p.retiro = nuevo;
    p.vuelta = {posteriores.vuelta.AnoNum, posteriores.vuelta.MesNum};
    p.origen = {estado::Periodo.AnoNum, estado::Periodo.MesNum};
    p.meses = mesesConElTrabajador(posteriores, rutPosterior, anterior, nuevo);
    if (p.meses.isEmpty()) {
        t.confirma();
        return {};
    }
    // His annual rows of the later months closed, in each year that has one.
    for (int a = p.origen.first; a <= p.vuelta.first; ++a)
        if (!cerradosDelAno(p.meses, p.vuelta, a).isEmpty() && db::existeTabla(carpetaAnoDe(codigo, a), QStringLiteral("RESANUAL")))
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
    return lista(q);
}

} // namespace finiquitos
