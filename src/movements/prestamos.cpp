#include "movements/prestamos.h"

#include "core/aritmetica_pago.h"
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/cuotas_cierre.h"
#include "core/estado.h"
#include "core/exacto.h"
#include "core/libro_reabierto.h"
#include "core/mes_abierto.h"
#include "core/textos.h"
#include "platform/ini/archivo_ini.h"
#include "platform/db/consulta.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace {

QString sn(bool si)
{
    return si ? QStringLiteral("S") : QStringLiteral("N");
}

void insertaCuotas(const QString &carpeta, const QString &Rut, int Numero, const QList<CuotaPrestamo> &cuotas,
                   const QString &Caja, const QString &Leassing)
{
    db::Consulta q(carpeta, QStringLiteral(
        "insert into DETPREST (DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA, DET_MONTO, DET_PAGADO, PRE_CAJA, "
        "PRE_LEASSING) values (:v_rut, :v_num, :v_cuo, :v_fec, :v_mon, :v_pag, :v_caj, :v_lea)"));
    for (const CuotaPrestamo &c : cuotas) {
        q.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_num"), Numero)
            .param(QStringLiteral("v_cuo"), c.DET_CUOTA).param(QStringLiteral("v_fec"), c.DET_FECHA)
            .param(QStringLiteral("v_mon"), c.DET_MONTO).param(QStringLiteral("v_pag"), c.DET_PAGADO)
            .param(QStringLiteral("v_caj"), Caja).param(QStringLiteral("v_lea"), Leassing);
        q.ejecuta();
    }
}

QString miles(long long monto)
{
    QString cifras = QString::number(monto < 0 ? -monto : monto);
    for (auto i = cifras.size() - 3; i > 0; i -= 3)
        cifras.insert(i, QLatin1Char(','));
    return monto < 0 ? QLatin1Char('-') + cifras : cifras;
}

// One instalment row as stored, with its place in the table.
struct FilaCuota {
    qlonglong id = 0;
    CuotaPrestamo cuota;
    bool pagada() const { return cuota.DET_PAGADO == QLatin1String("SI"); }
};

QList<FilaCuota> filasCuotas(const QString &carpeta, const QString &Rut, int Numero)
{
    db::Consulta q(carpeta, QStringLiteral("select rowid as id, DET_CUOTA, DET_FECHA, DET_MONTO, DET_PAGADO from DETPREST "
                                           "where DET_NUMRUT = :v_rut and DET_NUMERO = :v_num order by rowid"));
    q.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_num"), Numero);
    QList<FilaCuota> r;
    for (q.abre(); !q.eof(); q.siguiente()) {
        FilaCuota f;
        f.id = q.campo(QStringLiteral("id")).toLongLong();
        f.cuota.DET_CUOTA = q.texto(QStringLiteral("DET_CUOTA")).trimmed();
        f.cuota.DET_FECHA = q.texto(QStringLiteral("DET_FECHA")).trimmed();
        f.cuota.DET_MONTO = q.entero(QStringLiteral("DET_MONTO"));
        f.cuota.DET_PAGADO = q.texto(QStringLiteral("DET_PAGADO")).trimmed();
        r.append(f);
    }
    return r;
}

// The months of the folder's working year whose pay still runs: the
// working month and every month from the first one after it that is not
// closed. With an earlier month reopened for changes, the months closed
// between it and the month to go back to are none of them: their pays are
// not computed again, so an instalment dated there would stay owed for good.
// Closings go in order, so no month after the first open one is closed.
struct MesesConPago {
    int trabajo = -1;     // the working month (OrdenPeriodoPrestamo); -1: no limit
    int siguiente = -1;   // the first month after it that is not closed

    bool admite(int orden) const { return trabajo < 0 || orden == trabajo || orden >= siguiente; }
    // The first month from `orden` on whose pay runs.
    int desde(int orden) const
    {
        if (trabajo < 0)
            return orden;
        if (orden <= trabajo)
            return trabajo;
        return std::max(orden, siguiente);
    }
    int inicio = -1;      // the company's first month as Empresa.cfg records it; -1: not recorded
    // Whether a month it refuses is one the company had (closed), not one
    // before its first month that it never closed.
    bool cerrado(int orden) const { return orden >= inicio || MesCerrado(orden / 12, orden % 12 + 1); }
    // "desde 12/2026 en adelante", or "en 01/2027 o desde 03/2027 en adelante".
    QString texto() const
    {
        const auto periodo = [](int orden) { return PeriodoPrestamo(orden % 12 + 1, orden / 12); };
        if (siguiente == trabajo + 1)
            return QStringLiteral("desde %1 en adelante").arg(periodo(trabajo));
        return QStringLiteral("en %1 o desde %2 en adelante").arg(periodo(trabajo), periodo(siguiente));
    }
};

// None when the folder is not the working year's.
MesesConPago mesesConPago(const QString &carpetaPeriodo)
{
    MesesConPago m;
    if (MesDeTrabajoDelAnio(carpetaPeriodo).isEmpty())
        return m;
    m.trabajo = OrdenPeriodoPrestamo(PeriodoPrestamo(estado::Periodo.MesNum, estado::Periodo.AnoNum));
    m.siguiente = m.trabajo + 1;
    const EmpresaCfg cfg(CarpetaEmpresa());
    const int anoInicio = cfg.instalacionAno().trimmed().toInt();
    const int mesInicio = cfg.instalacionMes().trimmed().toInt();
    if (anoInicio > 0 && mesInicio >= 1 && mesInicio <= 12)
        m.inicio = anoInicio * 12 + mesInicio - 1;
    // Bounded by a century, in case the file says every month is closed.
    for (int n = 0; n < 1200 && MesCerrado(m.siguiente / 12, m.siguiente % 12 + 1); ++n)
        ++m.siguiente;
    return m;
}

// Dates the instalments one a month from `inicio`, passing over the months
// whose pay does not run.
void fechaEnMesesConPago(QList<CuotaPrestamo> &cuotas, int inicio, const MesesConPago &meses)
{
    int orden = meses.desde(inicio);
    for (CuotaPrestamo &c : cuotas) {
        c.DET_FECHA = PeriodoPrestamo(orden % 12 + 1, orden / 12);
        orden = meses.desde(orden + 1);
    }
}

// The next instalment to pay: the earliest month among the unpaid ones (the
// first in the table on a tie); empty when every one is paid.
QString proximaCuota(const QList<CuotaPrestamo> &cuotas)
{
    QString r;
    int mejor = 0;
    for (const CuotaPrestamo &c : cuotas) {
        if (c.DET_PAGADO == QLatin1String("SI"))
            continue;
        const int orden = OrdenPeriodoPrestamo(c.DET_FECHA);
        if (r.isNull() || orden < mejor) {
            r = c.DET_FECHA;
            mejor = orden;
        }
    }
    return r;
}

// The later year folders of the company holding a loan ledger (a December
// closing's copy of this year's, and so on), in order of years. A folder a
// refused December closing made holds empty tables, no copy.
QList<QPair<int, QString>> aniosPosteriores(const QString &carpetaPeriodo)
{
    QList<QPair<int, QString>> r;
    const QDir actual(carpetaPeriodo);
    static const QRegularExpression anio(QStringLiteral("^Periodo(\\d{4})$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch propio = anio.match(actual.dirName());
    QDir empresa(actual);
    if (!propio.hasMatch() || !empresa.cdUp())
        return r;
    QStringList anios = empresa.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    anios.sort();
    for (const QString &nombre : std::as_const(anios)) {
        const QRegularExpressionMatch m = anio.match(nombre);
        if (!m.hasMatch() || m.captured(1).toInt() <= propio.captured(1).toInt())
            continue;
        const QString carpeta = empresa.filePath(nombre);
        if (QFileInfo::exists(db::archivoBase(carpeta)) && db::existeTabla(carpeta, QStringLiteral("Prestamo"))
            && AnioConCopiaDelLibro(carpeta))
            r.append({m.captured(1).toInt(), carpeta});
    }
    return r;
}

QString nombreMes(int orden) { return MesDeAno(orden / 12, orden % 12 + 1); }

// Column names read from a database go into SQL text only as plain identifiers.
bool esIdentificador(const QString &nombre)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(nombre).hasMatch();
}

// Whether `despues` has an instalment paid that `antes` has not: one paid
// for another month or amount. A change of the loan renumbers the paid
// instalments within its new count ("01/03" becomes "01/04"): that is no
// payment.
bool pagoDesde(const libro_reabierto::Prestamo &antes, const std::optional<libro_reabierto::Prestamo> &despues)
{
    if (!despues)
        return false;
    const auto pagadas = [](const libro_reabierto::Prestamo &p) {
        QStringList r;
        for (const auto &c : p.cuotas)
            if (c.value(QStringLiteral("DET_PAGADO")).trimmed() == QLatin1String("SI"))
                r << c.value(QStringLiteral("DET_FECHA")).trimmed() + QLatin1Char('|')
                         + QString::number(c.value(QStringLiteral("DET_MONTO")).toDouble(), 'f', 0);
        return r;
    };
    QStringList ya = pagadas(antes);
    for (const QString &c : pagadas(*despues))
        if (!ya.removeOne(c))
            return true;
    return false;
}

// What a later year did to a loan of the ledger recorded when the working
// month was reopened for changes: `ano` is the first later year whose copy
// is neither the loan the reopening found nor the loan as it now stands
// here; `actual` the copy in the last later year, the loan as the present
// holds it (none when deleted there).
struct CambioPosterior {
    enum Que { Eliminado, Pagado, Modificado };
    Que que = Modificado;
    int ano = 0;
    QString nombre;
    int anoActual = 0;
    std::optional<libro_reabierto::Prestamo> actual;
};

// The loans of `carpetaPeriodo` that a later year changed or paid from since
// the working month, of that year, was reopened, by libro_reabierto::Clave;
// only loan `soloClave` when given. None when the month was not reopened (or
// reopened before the record was kept), or no later year has a ledger.
// `desdeLaReapertura`: a later year's copy still as the reopening found it
// (changed or paid there before) is left out, where the reopening recorded
// the copies: no change made since. The writes and the settlement read every
// copy that differs, as its loan is another one all the same.
QHash<QString, CambioPosterior> cambiosPosteriores(const QString &carpetaPeriodo, const QString &soloClave = {},
                                                   bool desdeLaReapertura = false)
{
    QHash<QString, CambioPosterior> r;
    const QString mes = MesDeTrabajoDelAnio(carpetaPeriodo);
    // A month without a database holds no record (and opening one would make it).
    if (mes.isEmpty() || !QFileInfo::exists(db::archivoBase(mes)))
        return r;
    const QList<QPair<int, QString>> anios = aniosPosteriores(carpetaPeriodo);
    if (anios.isEmpty())
        return r;
    // The ledgers below, nearly alike, hold their rows once.
    const libro_reabierto::FilasCompartidas compartidas;
    std::optional<libro_reabierto::Libro> registro;
    std::optional<QHash<int, libro_reabierto::Libro>> copiasAlReabrir;
    {
        db::Consulta q(mes);
        registro = libro_reabierto::LeeRegistro(q, QStringLiteral("main"));
        if (desdeLaReapertura)
            copiasAlReabrir = libro_reabierto::LeeCopiasRegistradas(q, QStringLiteral("main"));
    }
    // No record: not reopened (or reopened before the record was kept); a
    // loan the record lacks was entered in this reopened month.
    if (!registro || (!soloClave.isEmpty() && !registro->contains(soloClave)))
        return r;
    libro_reabierto::Libro ahora;
    {
        db::Consulta q(carpetaPeriodo);
        ahora = libro_reabierto::LeeLibroDelAno(q, QStringLiteral("main"));
    }
    QList<QPair<int, libro_reabierto::Libro>> copias;
    for (const auto &a : anios) {
        db::Consulta q(a.second);
        copias.append({a.first, libro_reabierto::LeeLibroDelAno(q, QStringLiteral("main"))});
    }
    const auto en = [](const libro_reabierto::Libro &l, const QString &clave) {
        return l.contains(clave) ? std::optional<libro_reabierto::Prestamo>(l.value(clave)) : std::nullopt;
    };
    for (auto it = registro->cbegin(); it != registro->cend(); ++it) {
        if (!soloClave.isEmpty() && it.key() != soloClave)
            continue;
        const libro_reabierto::Prestamo &antes = it.value();
        const std::optional<libro_reabierto::Prestamo> aqui = en(ahora, it.key());
        for (const auto &c : std::as_const(copias)) {
            const std::optional<libro_reabierto::Prestamo> copia = en(c.second, it.key());
            if (libro_reabierto::Iguales(copia, antes) || libro_reabierto::Iguales(copia, aqui))
                continue;
            if (copiasAlReabrir && copiasAlReabrir->contains(c.first)
                && libro_reabierto::Iguales(copia, en(copiasAlReabrir->value(c.first), it.key())))
                continue;
            CambioPosterior cambio;
            cambio.ano = c.first;
            cambio.que = !copia ? CambioPosterior::Eliminado
                                : pagoDesde(antes, copia) ? CambioPosterior::Pagado : CambioPosterior::Modificado;
            cambio.nombre = antes.nombre;
            cambio.anoActual = copias.last().first;
            cambio.actual = en(copias.last().second, it.key());
            r.insert(it.key(), cambio);
            break;
        }
    }
    return r;
}

// A loan the working month, reopened for changes, is about to change, move
// or delete: refused when a later year has changed or paid from its copy
// since the reopening (that copy is neither the loan the reopening found
// nor the loan as it now stands here), since the way back would otherwise
// undo the present or forget what it deducted. The change is made there.
void exigeQueNingunAnoPosteriorLoHayaCambiado(const QString &carpetaPeriodo, const QString &Rut, int Numero)
{
    const QString clave = libro_reabierto::Clave(Rut, Numero);
    const QHash<QString, CambioPosterior> cambios = cambiosPosteriores(carpetaPeriodo, clave);
    if (!cambios.contains(clave))
        return;
    const CambioPosterior c = cambios.value(clave);
    const QString quien = QStringLiteral("El préstamo %1 de %2").arg(Numero).arg(c.nombre.isEmpty() ? Rut.trimmed() : c.nombre);
    const QString donde = nombreMes(mesesConPago(carpetaPeriodo).siguiente);
    switch (c.que) {
    case CambioPosterior::Eliminado:
        throw ErrorPrestamo(QStringLiteral("%1 ya fue eliminado en %2: ingrese lo que corresponda en el mes actual, %3.")
                                .arg(quien).arg(c.ano).arg(donde));
    case CambioPosterior::Pagado:
        throw ErrorPrestamo(QStringLiteral("%1 ya tiene cuotas pagadas en %2: modifíquelo en el mes actual, %3.")
                                .arg(quien).arg(c.ano).arg(donde));
    case CambioPosterior::Modificado:
        break;
    }
    throw ErrorPrestamo(QStringLiteral("%1 ya fue modificado en %2: modifíquelo en el mes actual, %3.")
                            .arg(quien).arg(c.ano).arg(donde));
}

// SQLite attaches at most ten databases to a connection: a loan write
// attaches its working month and at most this many later years' copies.
constexpr int kCopiasPorEscritura = 8;

// The copies of this year's ledger that the later years hold (a December
// closing's, and so on), while the working month, of this year, is reopened
// for changes with the ledger recorded at its reopening. A write of a loan
// here is written into each of them in its own transaction: every year
// then holds the loan as this one does, the way back to the working month
// finds nothing of this run's left to carry over, and no copy reads as a
// later year's own change. A loan a later year changed or paid from is
// refused before (exigeQueNingunAnoPosteriorLoHayaCambiado). The copies
// are attached before the transaction begins (SQLite attaches nothing
// inside one) and let go once it is over: declared before it.
class CopiasPosteriores {
public:
    explicit CopiasPosteriores(const QString &carpetaPeriodo) : m_carpeta(carpetaPeriodo)
    {
        const QString mes = MesDeTrabajoDelAnio(carpetaPeriodo);
        // A month without a database holds no record (and opening one would make it).
        if (mes.isEmpty() || !QFileInfo::exists(db::archivoBase(mes))
            || !db::existeTabla(mes, libro_reabierto::kTablaPrestamo))
            return;
        const QList<QPair<int, QString>> anios = aniosPosteriores(carpetaPeriodo);
        ExigeCopiasQueCaben(int(anios.size()), kCopiasPorEscritura, QStringLiteral("un cambio"),
                            QStringLiteral("haga el cambio en el mes actual"));
        m_mes = mes;
        for (const auto &a : anios)
            m_adjuntas.append({QStringLiteral("copia%1").arg(a.first), a.second});
    }
    ~CopiasPosteriores()
    {
        for (const auto &a : std::as_const(m_adjuntas)) {
            try {
                db::Consulta d(m_carpeta, QStringLiteral("DETACH DATABASE %1").arg(a.first));
                d.ejecuta();
            } catch (const db::ErrorBaseDatos &) {
            }
        }
    }
    CopiasPosteriores(const CopiasPosteriores &) = delete;
    CopiasPosteriores &operator=(const CopiasPosteriores &) = delete;

    const TransaccionMesAbierto::Adjuntas &adjuntas() const { return m_adjuntas; }

    // Inside the transaction, before the write: every copy holds loan
    // (Rut, Numero) as this year does or as the reopening found it (none
    // when neither holds it); any other is that year's own loan, and the
    // write is refused. Rows a workstation on the earlier version set paid
    // get their takers in the copies as here, by the same rule.
    void exigeIguales(const QString &Rut, int Numero) const
    {
        if (m_adjuntas.isEmpty())
            return;
        std::optional<libro_reabierto::Prestamo> registrado;
        {
            db::Consulta r(m_mes);
            registrado = libro_reabierto::LeePrestamo(r, QStringLiteral("main"), libro_reabierto::kTablaPrestamo,
                                                      libro_reabierto::kTablaCuotas, Rut, Numero);
        }
        db::Consulta q(m_carpeta);
        const std::optional<libro_reabierto::Prestamo> aqui = libro_reabierto::LeePrestamo(
            q, QStringLiteral("main"), QStringLiteral("PRESTAMO"), QStringLiteral("DETPREST"), Rut, Numero);
        for (const auto &a : m_adjuntas) {
            MarcaTomasSinMarca(m_carpeta, a.first);
            const std::optional<libro_reabierto::Prestamo> copia =
                libro_reabierto::LeePrestamo(q, a.first, QStringLiteral("PRESTAMO"), QStringLiteral("DETPREST"), Rut, Numero);
            if (libro_reabierto::Iguales(copia, aqui) || libro_reabierto::Iguales(copia, registrado))
                continue;
            const QString nombre = copia->nombre.trimmed().isEmpty() ? Rut.trimmed() : copia->nombre.trimmed();
            throw ErrorPrestamo(QStringLiteral("El préstamo %1 de %2 es otro en %3: modifíquelo en el mes actual, %4. "
                                               "No se grabó nada.")
                                    .arg(Numero)
                                    .arg(nombre, a.first.mid(5), nombreMes(mesesConPago(m_carpeta).siguiente)));
        }
    }

    // Inside the transaction, after the write: loan (Rut, Numero) in every
    // copy as it now stands here, row and instalments in this year's order
    // (the columns both hold); gone from them when deleted here.
    void refleja(const QString &Rut, int Numero) const
    {
        for (const auto &a : m_adjuntas) {
            for (const auto &[tabla, rut, numero] : {std::tuple{QStringLiteral("PRESTAMO"), QStringLiteral("PER_NUMRUT"),
                                                                 QStringLiteral("PRE_NUMERO")},
                                                      std::tuple{QStringLiteral("DETPREST"), QStringLiteral("DET_NUMRUT"),
                                                                 QStringLiteral("DET_NUMERO")}}) {
                db::Consulta q(m_carpeta, QStringLiteral("delete from %1.%2 where trim(%3) = :rut and %4 = :n")
                                              .arg(a.first, tabla, rut, numero));
                q.param(QStringLiteral("rut"), Rut.trimmed()).param(QStringLiteral("n"), Numero).ejecuta();
                const QStringList destino = columnasEn(a.first, tabla);
                QStringList columnas;
                for (const QString &c : columnasEn(QStringLiteral("main"), tabla))
                    if (esIdentificador(c) && destino.contains(c, Qt::CaseInsensitive))
                        columnas << c;
                const QString lista = columnas.join(QStringLiteral(", "));
                db::Consulta i(m_carpeta, QStringLiteral("insert into %1.%2 (%3) select %3 from main.%2 where trim(%4) = :rut "
                                                         "and %5 = :n order by rowid")
                                              .arg(a.first, tabla, lista, rut, numero));
                i.param(QStringLiteral("rut"), Rut.trimmed()).param(QStringLiteral("n"), Numero).ejecuta();
            }
        }
    }

private:
    // The columns of `tabla` in the database under `esquema` of the transaction's connection.
    QStringList columnasEn(const QString &esquema, const QString &tabla) const
    {
        db::Consulta q(m_carpeta, QStringLiteral("select name from pragma_table_info(:t, :s) order by cid"));
        q.param(QStringLiteral("t"), tabla).param(QStringLiteral("s"), esquema);
        QStringList r;
        for (q.abre(); !q.eof(); q.siguiente())
            r << q.texto(QStringLiteral("name"));
        return r;
    }

    QString m_carpeta;
    QString m_mes;
    TransaccionMesAbierto::Adjuntas m_adjuntas;
};

// The company folder of a year folder ("…/EmpresaNNN/PeriodoYYYY"), where
// its settlements are, when it holds them; empty otherwise. They are read on
// its own connection: attached to the year's, the year's later write
// transactions would take the company's lock too. Read inside a loan
// write, they are final: a settlement's save holds the year's lock from its
// start to its commit, so one either committed before the write began or
// starts after it ends.
QString carpetaFiniquitos(const QString &carpetaPeriodo)
{
    const QString empresa = QFileInfo(QDir(carpetaPeriodo).absolutePath()).path();
    if (!QFileInfo::exists(db::archivoBase(empresa)) || !db::existeTabla(empresa, QStringLiteral("finiqui")))
        return {};
    return empresa;
}

// `Plan`: a new plan as the ledger now holds it, inside the write that
// made it (the plan it replaced was looked at as `Modifica`).
enum class CambioPrestamo { Modifica, Elimina, Cuota, Nuevo, Plan };

// "01/3", "01/3 y 02/3", "01/3, 02/3 y 03/3".
QString enumera(const QStringList &partes)
{
    if (partes.size() < 2)
        return partes.join(QString());
    return partes.mid(0, partes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + partes.last();
}

QString susCuotas(const QStringList &cuotas)
{
    return (cuotas.size() == 1 ? QStringLiteral("su cuota ") : QStringLiteral("sus cuotas ")) + enumera(cuotas);
}

// A write of loan (Rut, Numero) inside a transaction on `carpetaPeriodo`
// is refused when it reaches a stored settlement of the company folder
// `empresa` (carpetaFiniquitos; none: no settlements): one whose mark an
// instalment carries (it took it), or, for the settlement that ends the
// employment the loan was granted in (the first of his dated on or after
// that hire, PRE_INGRESO; every one when the loan records none), one
// instalment dated in the settlement's month or later, as the ledger stands
// or in `periodos` ("MM/YYYY", where the write puts them): its final pay
// deducted those of its month and it took the rest. Such a write would
// leave the settlement stating a final pay and a loan balance its month no
// longer gives, or leave instalments owed after the retirement that no pay
// or settlement takes. The settlement is deleted first and saved again
// after the change, in its month: then every figure is computed again.
// A deletion is refused only when the settlement took or its final pay
// deducted one of them: one it never took (the loan typed after it was
// saved) leaves its figures as they are, and deleting it is the way out.
// A new loan (`Nuevo`, checked as written) is refused whenever a stored
// settlement ends the employment it would be granted in: that settlement
// was saved without it, and no pay of that employment runs after it. One
// dated in an earlier month ends it too while the record of the month the
// loan is typed in is still the settled one (retired before that month:
// the month does not pay it); only a record the month pays, hired before
// that settlement (an earlier employment settled, the hire date kept when
// he came back, as earlier builds let a clerk do), has pays that deduct
// the loan. A loan for the worker's next employment is typed once his new
// hire is recorded, in a month of that employment, where it is that one's.
// The words say what the settlement did with the loan's instalments.
void exigeSinFiniquitoAlcanzado(const QString &carpetaPeriodo, const QString &empresa, const QString &Rut, int Numero,
                                CambioPrestamo cambio, const QStringList &periodos = {})
{
    if (empresa.isEmpty())
        return;
    struct Finiquito { QDate fecha; QString nombre; };
    QList<Finiquito> finiquitos;
    {
        db::Consulta f(empresa, QStringLiteral("select FIN_FECFIN, FIN_NOMBRE from finiqui where trim(FIN_NUMRUT) = :rut "
                                               "order by FIN_FECFIN"));
        f.param(QStringLiteral("rut"), Rut.trimmed()).abre();
        for (; !f.eof(); f.siguiente())
            if (const QDate d = f.fecha(QStringLiteral("FIN_FECFIN")); d.isValid())
                finiquitos.append({d, f.texto(QStringLiteral("FIN_NOMBRE")).simplified()});
    }
    if (finiquitos.isEmpty())
        return;
    const QDate inicioMes(estado::Periodo.AnoNum, estado::Periodo.MesNum, 1);
    // Whether the month a new loan is typed in pays his record: none
    // retired before its first day.
    bool mesLoPaga = false;
    if (cambio == CambioPrestamo::Nuevo) {
        const QString mes = MesDeTrabajoDelAnio(carpetaPeriodo);
        if (!mes.isEmpty() && db::existeTabla(mes, QStringLiteral("personal"))) {
            db::Consulta r(mes, QStringLiteral("select PER_FECRET from personal where trim(PER_NUMRUT) = :rut"));
            r.param(QStringLiteral("rut"), Rut.trimmed()).abre();
            if (!r.eof()) {
                const QDate retiro = r.fecha(QStringLiteral("PER_FECRET"));
                mesLoPaga = !retiro.isValid() || retiro >= inicioMes;
            }
        }
    }
    db::Consulta q(carpetaPeriodo);
    q.sql(QStringLiteral("select PRE_INGRESO from PRESTAMO where PER_NUMRUT = :rut and PRE_NUMERO = :n"));
    q.param(QStringLiteral("rut"), Rut).param(QStringLiteral("n"), Numero).abre();
    const QDate empleo = q.eof() ? QDate() : q.fecha(QStringLiteral("PRE_INGRESO"));
    q.cierra();
    struct Cuota { QString cuota; QString fecha; QString toma; };
    QList<Cuota> cuotas;
    q.sql(QStringLiteral("select DET_CUOTA, DET_FECHA, DET_TOMA from DETPREST where DET_NUMRUT = :rut and DET_NUMERO = :n "
                         "order by rowid"));
    q.param(QStringLiteral("rut"), Rut).param(QStringLiteral("n"), Numero).abre();
    for (; !q.eof(); q.siguiente())
        cuotas.append({q.texto(QStringLiteral("DET_CUOTA")).trimmed(), q.texto(QStringLiteral("DET_FECHA")).trimmed(),
                       q.texto(QStringLiteral("DET_TOMA")).trimmed()});
    q.cierra();
    bool empleoTerminado = false;
    for (const Finiquito &f : std::as_const(finiquitos)) {
        const bool terminaSuEmpleo = !empleo.isValid() || (empleo <= f.fecha && !empleoTerminado);
        empleoTerminado = empleoTerminado || (empleo.isValid() && empleo <= f.fecha);
        const QString marca = TomaDelFiniquito(f.fecha);
        const int mes = OrdenPeriodoPrestamo(PeriodoPrestamo(f.fecha.month(), f.fecha.year()));
        // What the settlement did with the instalments as they stand: took
        // some, its final pay deducted those of its month, or neither while
        // some lie after its month; and whether the write puts one there.
        // The final pay deducts every instalment of his dated in its month
        // that no settlement took, whichever employment the loan records
        // (one a hire date corrected after that month gave a later one, or
        // an earlier settled one): changed, the figure it stores is no
        // longer its month's. A new plan is looked at for its own
        // employment's settlement alone.
        const bool deduceElMes = terminaSuEmpleo || cambio != CambioPrestamo::Plan;
        QStringList tomadas, descontadas, despues;
        for (const Cuota &c : std::as_const(cuotas)) {
            const int orden = OrdenPeriodoPrestamo(c.fecha);
            if (c.toma == marca || c.toma.startsWith(marca + QLatin1Char(':')))
                tomadas << c.cuota;
            else if (deduceElMes && orden == mes && !TomadaPorFiniquito(c.toma))
                descontadas << c.cuota;
            else if (terminaSuEmpleo && orden > mes)
                despues << c.cuota;
        }
        const bool llevaAlli = terminaSuEmpleo && std::any_of(periodos.cbegin(), periodos.cend(), [&](const QString &p) {
            return OrdenPeriodoPrestamo(p.trimmed()) >= mes;
        });
        const bool hizo = !tomadas.isEmpty() || !descontadas.isEmpty();
        // One dated before the working month leaves a new loan to the
        // month's pays of a record it still pays (his hire date not renewed
        // when he came back); of one the month does not pay, it is the
        // settled employment's, that nobody would take.
        const bool terminaElDelMes = f.fecha >= inicioMes || !mesLoPaga;
        const bool alcanza = cambio == CambioPrestamo::Nuevo     ? terminaSuEmpleo && terminaElDelMes
                             : cambio == CambioPrestamo::Elimina ? hizo
                                                                 : hizo || !despues.isEmpty() || llevaAlli;
        if (!alcanza)
            continue;
        const QString quien = f.nombre.isEmpty() ? Rut.trimmed() : f.nombre;
        const QString fecha = f.fecha.toString(QStringLiteral("dd/MM/yyyy"));
        const QString suMes = MesDeAno(f.fecha.year(), f.fecha.month());
        // A settlement is deleted and saved in its own month: one before the
        // working month is reached by reopening it.
        const bool otroMes = f.fecha.year() != estado::Periodo.AnoNum || f.fecha.month() != estado::Periodo.MesNum;
        const QString donde = suMes
                              + (otroMes ? QStringLiteral(", abierto con \"Modificar Meses Anteriores\" del menú Herramientas si está cerrado")
                                         : QString());
        // Hired again after it: the settlement is never deleted while that
        // employment stands, so no way through it is offered.
        const std::optional<EmpleoPosterior> posterior = EmpleoPosteriorAlFiniquito(Rut, f.fecha);
        const QString mesPosterior = posterior ? MesDeAno(posterior->ano, posterior->mes) : QString();
        const QString nuevoEmpleo =
            posterior ? QStringLiteral("ingréselo en %1 o en un mes posterior, del empleo que empezó el %2")
                            .arg(mesPosterior, posterior->ingreso.toString(QStringLiteral("dd/MM/yyyy")))
                      : QStringLiteral("registre primero su nuevo ingreso en Personal, en el mes en que empieza, "
                                       "e ingrese el préstamo en ese mes");
        const QString sinSalida =
            posterior ? QStringLiteral("el trabajador ingresó de nuevo %1, un empleo posterior al que el finiquito terminó, y "
                                       "mientras ese empleo exista el finiquito no se puede eliminar")
                            .arg(DescribeEmpleoPosterior(*posterior))
                      : QString();
        if (cambio == CambioPrestamo::Nuevo && posterior)
            throw ErrorPrestamo(QStringLiteral("%1 tiene grabado el finiquito del %2, que termina el empleo en que se ingresaría "
                                               "este préstamo: ese finiquito, grabado sin él, no toma sus cuotas, y ningún pago "
                                               "de ese empleo corre después. Si el préstamo es de un nuevo empleo del "
                                               "trabajador, %3. Si es del empleo que termina, ya no se puede ingresar: %4. No se "
                                               "grabó nada.")
                                    .arg(quien, fecha, nuevoEmpleo, sinSalida));
        if (cambio == CambioPrestamo::Nuevo)
            throw ErrorPrestamo(QStringLiteral("%1 tiene grabado el finiquito del %2, que termina el empleo en que se ingresaría "
                                               "este préstamo: ese finiquito, grabado sin él, no toma sus cuotas, y ningún pago "
                                               "de ese empleo corre después. Si el préstamo es de un nuevo empleo del "
                                               "trabajador, %3. Si es del empleo que termina, elimine primero el finiquito "
                                               "(Finiquitos, en %4), ingrese el préstamo y vuelva a grabar el finiquito. No se "
                                               "grabó nada.")
                                    .arg(quien, fecha, nuevoEmpleo, donde));
        const QString que = cambio == CambioPrestamo::Elimina ? QStringLiteral("eliminarlo")
                            : cambio == CambioPrestamo::Cuota ? QStringLiteral("cambiar esta cuota")
                                                              : QStringLiteral("modificarlo");
        const QString hecho = cambio == CambioPrestamo::Elimina ? QStringLiteral("elimine el préstamo")
                              : cambio == CambioPrestamo::Cuota ? QStringLiteral("cambie la cuota")
                                                                : QStringLiteral("modifique el préstamo");
        const QString alFiniquito =
            posterior ? QStringLiteral("habría que eliminar primero el finiquito, y ya no se puede: %1. El préstamo queda como "
                                       "el finiquito lo dejó; uno del nuevo empleo se ingresa como préstamo nuevo, en %2 o en "
                                       "un mes posterior. No se grabó nada.")
                            .arg(sinSalida, mesPosterior)
                      : QStringLiteral("elimine primero el finiquito (Finiquitos, en %1), %2 y vuelva a grabar el "
                                       "finiquito. No se grabó nada.")
                            .arg(donde, hecho);
        const QString prestamo = QStringLiteral("El préstamo %1 de %2").arg(Numero).arg(quien);
        if (cambio != CambioPrestamo::Plan && !terminaSuEmpleo && !descontadas.isEmpty())
            throw ErrorPrestamo(QStringLiteral("%1 no es del empleo que termina el finiquito del %2, pero la Liquidación de "
                                               "Sueldo de %3 de ese finiquito descontó %4: cambiado ahora, ese finiquito "
                                               "quedaría con montos que su mes ya no da. Para %5, %6")
                                    .arg(prestamo, fecha, suMes, susCuotas(descontadas), que, alFiniquito));
        if (cambio != CambioPrestamo::Plan && hizo) {
            QStringList lo;
            if (!descontadas.isEmpty())
                lo << QStringLiteral("descontó %1 en su Liquidación de Sueldo de %2").arg(susCuotas(descontadas), suMes);
            if (!tomadas.isEmpty())
                lo << QStringLiteral("tomó %1").arg(susCuotas(tomadas));
            throw ErrorPrestamo(QStringLiteral("%1 es del empleo que termina el finiquito del %2, que %3: cambiado ahora, ese "
                                               "finiquito quedaría con montos que su mes ya no da. Para %4, %5")
                                    .arg(prestamo, fecha, lo.join(QStringLiteral(" y ")), que, alFiniquito));
        }
        if (cambio != CambioPrestamo::Plan && !despues.isEmpty())
            throw ErrorPrestamo(QStringLiteral("%1 quedó en el empleo que termina el finiquito del %2, que no tomó ninguna de "
                                               "sus cuotas: se grabó antes que el préstamo, y %3, de después del retiro, no "
                                               "%4 ningún pago ni finiquito. Si el préstamo es de un nuevo empleo del "
                                               "trabajador, elimínelo, %5. Si es del empleo que termina, para %6, %7")
                                    .arg(prestamo, fecha, susCuotas(despues),
                                         despues.size() == 1 ? QStringLiteral("la descuenta") : QStringLiteral("las descuenta"),
                                         nuevoEmpleo, que, alFiniquito));
        throw ErrorPrestamo(QStringLiteral("%1 es del empleo que termina el finiquito del %2, que no tomó ni descontó ninguna "
                                           "de sus cuotas: con el cambio tendría cuotas en %3 o después, que ese finiquito, "
                                           "grabado antes, no tiene en su Liquidación de Sueldo ni en su saldo. Para %4, %5")
                                .arg(prestamo, fecha, suMes, que, alFiniquito));
    }
}

} // namespace

QList<QPair<int, QString>> AniosConCopiaDelLibro(const QString &carpetaPeriodo) { return aniosPosteriores(carpetaPeriodo); }

void ExigeCopiasQueCaben(int copias, int caben, const QString &cambio, const QString &enCambio)
{
    if (copias <= caben)
        return;
    throw ErrorPrestamo(QStringLiteral("El libro de préstamos de este año está copiado en %1 años posteriores, más de los %2 "
                                       "que %3 alcanza de una vez: %4. No se grabó nada.")
                            .arg(copias)
                            .arg(caben)
                            .arg(cambio, enCambio));
}

QString PeriodoPrestamo(int Mes, int Ano)
{
    return QStringLiteral("%1/%2").arg(Mes, 2, 10, QLatin1Char('0')).arg(Ano, 4, 10, QLatin1Char('0'));
}

bool LeePeriodoPrestamo(const QString &Periodo, int &Mes, int &Ano)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{2})/(\\d{4})$"));
    const auto m = forma.match(Periodo.trimmed());
    if (!m.hasMatch())
        return false;
    const int mes = m.captured(1).toInt();
    if (mes < 1 || mes > 12)
        return false;
    Mes = mes;
    Ano = m.captured(2).toInt();
    return true;
}

int OrdenPeriodoPrestamo(const QString &Periodo)
{
    int mes = 0;
    int ano = 0;
    if (!LeePeriodoPrestamo(Periodo, mes, ano))
        return std::numeric_limits<int>::max();
    return ano * 12 + mes - 1;
}

QList<CuotaPrestamo> CalculaCuotasPrestamo(long long Monto, int Cuotas, int Mes, int Ano)
{
    QList<CuotaPrestamo> r;
    if (Cuotas < 1 || Cuotas > 99 || Monto < Cuotas)
        return r;
    long long regular = (Exacto(Monto) / Exacto(Cuotas)).redondeaPar();
    // Rounding up on many instalments can eat the whole amount before the
    // last one; then the regular ones round down and the last takes the rest.
    if ((Cuotas - 1) * regular >= Monto)
        regular = Monto / Cuotas;
    int mes = Mes;
    int ano = Ano;
    for (int k = 1; k <= Cuotas; ++k) {
        CuotaPrestamo c;
        c.DET_CUOTA = QStringLiteral("%1/%2").arg(k, 2, 10, QLatin1Char('0')).arg(Cuotas);
        c.DET_FECHA = PeriodoPrestamo(mes, ano);
        c.DET_MONTO = k < Cuotas ? regular : Monto - (Cuotas - 1) * regular;
        r.append(c);
        if (++mes > 12) {
            mes = 1;
            ++ano;
        }
    }
    return r;
}

QString ValidaPrestamo(const DatosPrestamo &d)
{
    if (d.rut.trimmed().isEmpty())
        return MsjSinEmpleado;
    if (d.monto <= 0)
        return MsjSinMonto;
    if (d.cuotas <= 0 || d.cuotas > 99)
        return MsjSinCuotas;
    if (d.mesDesde < 1 || d.mesDesde > 12)
        return MsjMesInvalido;
    if (d.anoDesde < 1000 || d.anoDesde > 9999)
        return MsjAnoCuatroDigitos;
    if (d.cuotas > d.monto)
        return MsjCuotasSobreMonto;
    // The list, its print and the year's copies go by the loan's date: one
    // without it is in no list a clerk sees.
    if (!d.fecha.isValid())
        return MsjSinFecha;
    return {};
}

int SiguienteNumeroPrestamo(const QString &carpetaPeriodo, const QString &Rut)
{
    const auto ultimoEn = [&Rut](const QString &carpeta) {
        db::Consulta q(carpeta);
        q.agrega(QStringLiteral("SELECT max(PRE_NUMERO) as ultimo FROM Prestamo "));
        q.agrega(QStringLiteral("WHERE PER_NUMRUT = :v_rut "));
        q.param(QStringLiteral("v_rut"), Rut);
        q.abre();
        return q.eof() ? 0 : int(q.entero(QStringLiteral("ultimo")));
    };
    int ultimo = ultimoEn(carpetaPeriodo);
    // A loan entered in a reopened month of an earlier year reaches the later
    // years' copies of the ledger when that month is closed again, where it is
    // known by the worker and its number: a number a later year already gave
    // one of its own loans would replace that loan there.
    for (const auto &a : aniosPosteriores(carpetaPeriodo))
        ultimo = std::max(ultimo, ultimoEn(a.second));
    return ultimo + 1;
}

QList<CuotaPrestamo> GeneraCuotasPrestamo(const QString &carpetaPeriodo, const QString &Rut, int Numero, long long Monto,
                                          int Cuotas, int Mes, int Ano, const QString &Caja, const QString &Leassing)
{
    const MesesConPago meses = mesesConPago(carpetaPeriodo);
    const QString desde = PeriodoPrestamo(Mes, Ano);
    const int primera = OrdenPeriodoPrestamo(desde);
    // A first instalment typed into a month whose pay does not run again
    // would stay owed there for good, as "Ver Detalle" refuses to move one
    // there. A change that keeps the loan's own first month is no such
    // typing: what it still owes goes from the first month a pay deducts it.
    if (!meses.admite(primera)) {
        bool existe = false;
        const Prestamo antes = LeePrestamo(carpetaPeriodo, Rut, Numero, &existe);
        if (!existe || antes.PRE_DESDE.trimmed() != desde) {
            // A month the company never had (before its first) is no closed one.
            if (!meses.cerrado(primera))
                throw ErrorPrimeraCuota(QStringLiteral("La Primera Cuota debe caer %1.").arg(meses.texto()));
            throw ErrorPrimeraCuota(QStringLiteral("La Primera Cuota %1 es de un mes cerrado: debe caer %2.")
                                        .arg(desde, meses.texto()));
        }
    }

    const QList<FilaCuota> filas = filasCuotas(carpetaPeriodo, Rut, Numero);
    QList<FilaCuota> pagadas;
    for (const FilaCuota &f : filas)
        if (f.pagada())
            pagadas.append(f);

    if (pagadas.isEmpty()) {
        db::Consulta b(carpetaPeriodo);
        b.agrega(QStringLiteral("delete FROM Detprest "));
        b.agrega(QStringLiteral("WHERE DET_NUMRUT = :v_rut "));
        b.agrega(QStringLiteral("and DET_NUMERO = :v_num "));
        b.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_num"), Numero);
        b.ejecuta();
        QList<CuotaPrestamo> cuotas = CalculaCuotasPrestamo(Monto, Cuotas, Mes, Ano);
        fechaEnMesesConPago(cuotas, primera, meses);
        insertaCuotas(carpetaPeriodo, Rut, Numero, cuotas, Caja, Leassing);
        return cuotas;
    }

    // A paid instalment was deducted by a pay that is closed: writing it
    // again unpaid would have the worker pay it twice. The paid ones stay as
    // they are and only what is still owed is spread, by the same rule as a
    // new schedule, over the instalments left, from the first month a pay
    // can still deduct it and never in a month already paid.
    std::stable_sort(pagadas.begin(), pagadas.end(), [](const FilaCuota &x, const FilaCuota &y) {
        return OrdenPeriodoPrestamo(x.cuota.DET_FECHA) < OrdenPeriodoPrestamo(y.cuota.DET_FECHA);
    });
    long long pagado = 0;
    int ultimaPagada = -1;
    for (const FilaCuota &f : pagadas) {
        pagado += f.cuota.DET_MONTO;
        const int orden = OrdenPeriodoPrestamo(f.cuota.DET_FECHA);
        if (orden != std::numeric_limits<int>::max())
            ultimaPagada = std::max(ultimaPagada, orden);
    }
    const int nPagadas = int(pagadas.size());
    const int quedan = Cuotas - nPagadas;
    const long long saldo = Monto - pagado;
    if (saldo < 0)
        throw ErrorPrestamo(QStringLiteral("El monto del Préstamo no puede ser menor que lo ya pagado en sus cuotas: $ %1.")
                                .arg(miles(pagado)));
    if (quedan < 0 || (quedan == 0 && saldo > 0))
        throw ErrorPrestamo(QStringLiteral("El Préstamo tiene %1 cuotas pagadas por $ %2: las cuotas deben ser más de %1 "
                                           "para el saldo de $ %3.")
                                .arg(nPagadas).arg(miles(pagado), miles(saldo)));
    if (quedan > 0 && saldo < quedan)
        throw ErrorPrestamo(QStringLiteral("El saldo de $ %1 no alcanza para %2 cuotas más: el Préstamo tiene %3 cuotas "
                                           "pagadas por $ %4.")
                                .arg(miles(saldo)).arg(quedan).arg(nPagadas).arg(miles(pagado)));
    // The first instalment is the earliest paid one, which stays where its
    // pay deducted it: a first month typed elsewhere would be written on the
    // loan while its first instalment stays in its month. Refused, naming
    // that instalment; the loan's own first month, kept by a change, is no
    // such typing.
    if (const FilaCuota &primeraPagada = pagadas.first();
        OrdenPeriodoPrestamo(primeraPagada.cuota.DET_FECHA) != primera) {
        bool existe = false;
        const Prestamo antes = LeePrestamo(carpetaPeriodo, Rut, Numero, &existe);
        if (!existe || antes.PRE_DESDE.trimmed() != desde)
            throw ErrorPrimeraCuota(
                QStringLiteral("La cuota %1 ya está pagada en %2: la Primera Cuota no puede pasar a %3. Deje la Primera Cuota "
                               "en %2 y, si quiere cobrar en otros meses las cuotas que faltan, cámbielas con «Ver "
                               "Detalle». No se grabó nada.")
                    .arg(primeraPagada.cuota.DET_CUOTA, primeraPagada.cuota.DET_FECHA, desde));
    }
    const int inicio = std::max(primera, ultimaPagada + 1);
    QList<CuotaPrestamo> nuevas = quedan > 0 ? CalculaCuotasPrestamo(saldo, quedan, inicio % 12 + 1, inicio / 12)
                                             : QList<CuotaPrestamo>();
    fechaEnMesesConPago(nuevas, inicio, meses);

    db::Consulta b(carpetaPeriodo, QStringLiteral("delete from DETPREST where DET_NUMRUT = :v_rut and DET_NUMERO = :v_num "
                                                  "and coalesce(trim(DET_PAGADO), '') <> 'SI'"));
    b.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_num"), Numero);
    b.ejecuta();
    // Every instalment is numbered within the new count, the paid ones first
    // in the order of their months, so that no two share a number.
    QList<CuotaPrestamo> r;
    db::Consulta u(carpetaPeriodo, QStringLiteral("update DETPREST set DET_CUOTA = :v_cuo, PRE_CAJA = :v_caj, "
                                                  "PRE_LEASSING = :v_lea where rowid = :id"));
    int k = 0;
    for (const FilaCuota &f : std::as_const(pagadas)) {
        CuotaPrestamo c = f.cuota;
        c.DET_CUOTA = QStringLiteral("%1/%2").arg(++k, 2, 10, QLatin1Char('0')).arg(Cuotas);
        u.param(QStringLiteral("v_cuo"), c.DET_CUOTA).param(QStringLiteral("v_caj"), Caja)
            .param(QStringLiteral("v_lea"), Leassing).param(QStringLiteral("id"), f.id);
        u.ejecuta();
        r.append(c);
    }
    for (CuotaPrestamo &c : nuevas) {
        c.DET_CUOTA = QStringLiteral("%1/%2").arg(++k, 2, 10, QLatin1Char('0')).arg(Cuotas);
        r.append(c);
    }
    insertaCuotas(carpetaPeriodo, Rut, Numero, nuevas, Caja, Leassing);
    return r;
}

IngresoCorregido IngresoCorregidoEnMesActual(const QString &mes, const QString &finiquitos, const QString &rut,
                                            const QDate &ingreso)
{
    IngresoCorregido r;
    if (mes.isEmpty() || !ingreso.isValid() || estado::CodEmpresa.isEmpty()
        || !RetornoDeReapertura(estado::CodEmpresa, estado::Periodo.AnoNum, estado::Periodo.MesNum, r.ano, r.mes))
        return {};
    const QString actual = carpetaMesDe(estado::CodEmpresa, r.ano, r.mes);
    const QDate corregido = EmpleoDelMesPrestamo(actual, rut);
    if (!corregido.isValid() || corregido == ingreso)
        return {};
    // Retired here before the working month's hire, he was hired again.
    db::Consulta q(mes, QStringLiteral("select PER_FECRET from personal where trim(PER_NUMRUT) = :rut"));
    q.param(QStringLiteral("rut"), rut.trimmed()).abre();
    if (q.eof())
        return {};
    const QDate retiro = q.fecha(QStringLiteral("PER_FECRET"));
    if (retiro.isValid() && retiro < std::max(ingreso, corregido))
        return {};
    q.cierra();
    if (!finiquitos.isEmpty() && db::existeTabla(finiquitos, QStringLiteral("finiqui"))) {
        db::Consulta f(finiquitos, QStringLiteral("select count(*) as n from finiqui where trim(FIN_NUMRUT) = :rut "
                                                  "and FIN_FECFIN >= :desde and FIN_FECFIN < :hasta"));
        f.param(QStringLiteral("rut"), rut.trimmed())
            .param(QStringLiteral("desde"), std::min(ingreso, corregido))
            .param(QStringLiteral("hasta"), std::max(ingreso, corregido))
            .abre();
        if (f.entero(QStringLiteral("n")) > 0)
            return {};
    }
    r.fecha = corregido;
    return r;
}

QString MensajeIngresoCorregido(const QString &nombre, const IngresoCorregido &c, const QDate &ingreso, const QString &efecto,
                                const QString &otraSalida)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("La fecha de ingreso de %1 se corrigió en %2 al %3, y este mes, abierto con \"Modificar Meses "
                          "Anteriores\", aún guarda el %4: %5. Corrija primero su fecha de ingreso en Personal de este "
                          "mes%6. No se grabó nada.")
        .arg(nombre, MesDeAno(c.ano, c.mes), c.fecha.toString(formato), ingreso.toString(formato), efecto, otraSalida);
}

namespace {

// A new loan typed in a month reopened for changes whose record still holds
// the hire date `empleo` that the working month corrected since to a later
// one: recorded with the old date it would be an employment of its own,
// which the settlement of his corrected one does not take, while his pays
// deduct it. Refused, naming both dates and the way through. (Corrected to
// an earlier one, the loan's later date lies within the corrected
// employment, whose settlement takes it.)
void exigeIngresoDelMesActual(const QString &mes, const QString &finiquitos, const DatosPrestamo &d, const QDate &empleo)
{
    const IngresoCorregido c = IngresoCorregidoEnMesActual(mes, finiquitos, d.rut, empleo);
    if (!c.fecha.isValid() || c.fecha < empleo)
        return;
    throw ErrorPrestamo(MensajeIngresoCorregido(d.nombre.trimmed().isEmpty() ? d.rut.trimmed() : d.nombre.trimmed(), c, empleo,
                                                QStringLiteral("el préstamo quedaría de un empleo que el finiquito de su empleo "
                                                               "no tomaría"),
                                                QStringLiteral(", o ingrese el préstamo en el mes actual")));
}

} // namespace

int GuardaPrestamo(const QString &carpetaPeriodo, const DatosPrestamo &d)
{
    const QString error = ValidaPrestamo(d);
    if (!error.isEmpty())
        throw std::invalid_argument(error.toStdString());

    // The working month is attached: a save waits for a closing that runs
    // and is refused once it closed the month (its instalments counted).
    const CopiasPosteriores copias(carpetaPeriodo);
    TransaccionMesAbierto t(carpetaPeriodo, copias.adjuntas(), MesDeTrabajoDelAnio(carpetaPeriodo));
    const QString finiquitos = carpetaFiniquitos(carpetaPeriodo);
    // A row a workstation on the earlier version set paid gets its taker
    // before a change renumbers it: its settlement's list names the old number.
    MarcaTomasSinMarca(carpetaPeriodo, QStringLiteral("main"));
    const int numero = d.numero > 0 ? d.numero : SiguienteNumeroPrestamo(carpetaPeriodo, d.rut);
    const QString desde = PeriodoPrestamo(d.mesDesde, d.anoDesde);
    const QString caja = sn(d.caja);
    const QString leassing = sn(d.leassing && !d.caja);

    bool existe = false;
    const Prestamo antes = LeePrestamo(carpetaPeriodo, d.rut, numero, &existe);
    // The editor's columns; the paid count and the next instalment are the closings'.
    ExigeFilaComoLeida(d.leida, existe ? antes.leida : FilaLeida::ninguna(),
                       {QStringLiteral("PER_NOMBRE"), QStringLiteral("PRE_FECHA"), QStringLiteral("PRE_DESDE"),
                        QStringLiteral("PRE_MONTO"), QStringLiteral("PRE_CUOTAS"), QStringLiteral("PRE_GLOSA"),
                        QStringLiteral("PRE_NOMBRE"), QStringLiteral("PRE_CAJA"), QStringLiteral("PRE_LEASSING")},
                       {QStringLiteral("los datos de este préstamo"), QStringLiteral("este préstamo"), {}});
    if (existe)
        exigeQueNingunAnoPosteriorLoHayaCambiado(carpetaPeriodo, d.rut, numero);
    copias.exigeIguales(d.rut, numero);
    // The employment it is granted in is the worker's in the month it is
    // typed in, whatever date the clerk gives it; a change keeps the one the
    // loan was granted in.
    QDate empleo = existe ? antes.PRE_INGRESO : QDate();
    if (!empleo.isValid()) {
        const QString mes = MesDeTrabajoDelAnio(carpetaPeriodo);
        if (!mes.isEmpty())
            empleo = EmpleoDelMesPrestamo(mes, d.rut);
        if (!empleo.isValid())
            throw ErrorPrestamo(QStringLiteral("El empleado %1 no está en el mes de trabajo: el Préstamo se ingresa en un mes "
                                               "que lo tenga contratado.").arg(d.rut.trimmed()));
        exigeIngresoDelMesActual(mes, finiquitos, d, empleo);
    }
    const bool mismoPlan = existe && antes.PRE_MONTO == d.monto && antes.PRE_CUOTAS == d.cuotas
                           && antes.PRE_DESDE.trimmed() == desde;

    // The schedule first: a change it refuses leaves the loan as it was.
    int pagadas = 0;
    QString proxima = desde;
    if (mismoPlan) {
        db::Consulta f(carpetaPeriodo, QStringLiteral(
            "update DETPREST set PRE_CAJA = :v_caj, PRE_LEASSING = :v_lea where DET_NUMRUT = :v_rut and DET_NUMERO = :v_num"));
        f.param(QStringLiteral("v_caj"), caja).param(QStringLiteral("v_lea"), leassing)
            .param(QStringLiteral("v_rut"), d.rut).param(QStringLiteral("v_num"), numero);
        f.ejecuta();
    } else {
        // A new plan moves instalments: one of them a stored settlement took
        // or its final pay deducted refuses it, as the schedule stands and as
        // it would stand.
        if (existe)
            exigeSinFiniquitoAlcanzado(carpetaPeriodo, finiquitos, d.rut, numero,
                                       CambioPrestamo::Modifica);
        const QList<CuotaPrestamo> cuotas = GeneraCuotasPrestamo(carpetaPeriodo, d.rut, numero, d.monto, d.cuotas,
                                                                 d.mesDesde, d.anoDesde, caja, leassing);
        if (existe) {
            QStringList periodos;
            for (const CuotaPrestamo &c : cuotas)
                periodos << c.DET_FECHA;
            exigeSinFiniquitoAlcanzado(carpetaPeriodo, finiquitos, d.rut,
                                       numero, CambioPrestamo::Plan, periodos);
        }
        for (const CuotaPrestamo &c : cuotas)
            pagadas += c.DET_PAGADO == QLatin1String("SI") ? 1 : 0;
        const QString siguiente = proximaCuota(cuotas);
        // Paid off by the change: the next instalment stays the last one it had.
        proxima = siguiente.isEmpty() && existe ? antes.PRE_APAGAR : siguiente;
    }

    db::Consulta q(carpetaPeriodo);
    if (existe) {
        // With the plan unchanged the paid count and the next instalment
        // stay the closings'; a new plan gives both from its instalments.
        q.sql(QStringLiteral(
            "update PRESTAMO set PER_NOMBRE = :v_nom, PRE_FECHA = :v_fec, PRE_DESDE = :v_des, "
            "PRE_APAGAR = case when :v_mismo = 1 then PRE_APAGAR else :v_apa end, "
            "PRE_PAGADO = case when :v_mismo = 1 then PRE_PAGADO else :v_pag end, PRE_MONTO = :v_mon, "
            "PRE_CUOTAS = :v_cuo, PRE_GLOSA = :v_glo, PRE_NOMBRE = :v_cor, PRE_CAJA = :v_caj, PRE_LEASSING = :v_lea, "
            "PRE_INGRESO = :v_emp where PER_NUMRUT = :v_rut and PRE_NUMERO = :v_num"));
        q.param(QStringLiteral("v_mismo"), mismoPlan ? 1 : 0).param(QStringLiteral("v_apa"), proxima)
            .param(QStringLiteral("v_pag"), pagadas);
    } else {
        q.sql(QStringLiteral(
            "insert into PRESTAMO (PER_NUMRUT, PER_NOMBRE, PRE_NUMERO, PRE_FECHA, PRE_DESDE, PRE_APAGAR, PRE_MONTO, "
            "PRE_CUOTAS, PRE_GLOSA, PRE_NOMBRE, PRE_CAJA, PRE_LEASSING, PRE_INGRESO) values (:v_rut, :v_nom, :v_num, "
            ":v_fec, :v_des, :v_des, :v_mon, :v_cuo, :v_glo, :v_cor, :v_caj, :v_lea, :v_emp)"));
    }
    q.param(QStringLiteral("v_rut"), d.rut).param(QStringLiteral("v_nom"), d.nombre.left(45))
        .param(QStringLiteral("v_num"), numero).param(QStringLiteral("v_fec"), d.fecha.toString(Qt::ISODate))
        .param(QStringLiteral("v_des"), desde).param(QStringLiteral("v_mon"), d.monto)
        .param(QStringLiteral("v_cuo"), d.cuotas).param(QStringLiteral("v_glo"), d.glosa.toUpper().left(40))
        .param(QStringLiteral("v_cor"), d.nombreCorto.toUpper().left(10)).param(QStringLiteral("v_caj"), caja)
        .param(QStringLiteral("v_lea"), leassing).param(QStringLiteral("v_emp"), empleo.toString(Qt::ISODate));
    q.ejecuta();
    if (!existe)
        exigeSinFiniquitoAlcanzado(carpetaPeriodo, finiquitos, d.rut, numero,
                                   CambioPrestamo::Nuevo);
    copias.refleja(d.rut, numero);
    t.confirma();
    return numero;
}

void EliminaPrestamo(const QString &carpetaPeriodo, const QString &Rut, int Numero)
{
    const CopiasPosteriores copias(carpetaPeriodo);
    TransaccionMesAbierto t(carpetaPeriodo, copias.adjuntas(), MesDeTrabajoDelAnio(carpetaPeriodo));
    const QString finiquitos = carpetaFiniquitos(carpetaPeriodo);
    // What a workstation on the earlier version set paid is given its taker
    // first, so that a settlement it took for is seen below.
    MarcaTomasSinMarca(carpetaPeriodo, QStringLiteral("main"));
    exigeQueNingunAnoPosteriorLoHayaCambiado(carpetaPeriodo, Rut, Numero);
    exigeSinFiniquitoAlcanzado(carpetaPeriodo, finiquitos, Rut, Numero,
                               CambioPrestamo::Elimina);
    copias.exigeIguales(Rut, Numero);
    db::Consulta q(carpetaPeriodo);
    q.agrega(QStringLiteral("delete FROM Prestamo"));
    q.agrega(QStringLiteral("where PER_NUMRUT = :v_rut and PRE_NUMERO = :v_num"));
    q.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_num"), Numero);
    q.ejecuta();
    q.limpia();
    q.agrega(QStringLiteral("delete from DETPREST"));
    q.agrega(QStringLiteral("where DET_NUMRUT=:cRut AND DET_NUMERO=:nNumPrestamo"));
    q.param(QStringLiteral("cRut"), Rut).param(QStringLiteral("nNumPrestamo"), Numero);
    q.ejecuta();
    copias.refleja(Rut, Numero);
    t.confirma();
}

namespace {

// Inside the move's transaction: refuses it in words when the loan or the
// instalment is no longer as the window showed them. The amount and month
// it shows were another plan's: saved, they would put back what the other
// window changed, and the instalments would no longer add up to the loan.
void exigeCuotaComoLeida(const QString &carpetaPeriodo, const QString &Rut, int Numero, const QString &Cuota,
                         const QList<FilaCuota> &filas, const CuotaComoLeida &leida)
{
    const QString cuota = Cuota.trimmed();
    bool existe = false;
    const Prestamo ahora = LeePrestamo(carpetaPeriodo, Rut, Numero, &existe);
    const QString quien = ini::QuienCambioDatos(true);
    const QString releer = QStringLiteral(" No se grabó nada. Cierre esta ventana y vuelva a abrir el detalle del préstamo "
                                          "para verlo como quedó.");
    if (!existe)
        throw ErrorFilaCambiada(quien + QStringLiteral(", eliminó este préstamo mientras usted editaba su cuota %1.").arg(cuota)
                                    + releer,
                                leida.prestamo.leida);
    const auto fila = std::find_if(filas.begin(), filas.end(), [&](const FilaCuota &f) { return f.cuota.DET_CUOTA == cuota; });
    const bool mismoPrestamo =
        ahora.leida.diferencias(leida.prestamo.leida, {QStringLiteral("PRE_MONTO"), QStringLiteral("PRE_CUOTAS"),
                                                       QStringLiteral("PRE_DESDE")})
            .isEmpty();
    const bool mismaCuota = fila != filas.end() && fila->cuota.DET_FECHA == leida.cuota.DET_FECHA.trimmed()
                            && fila->cuota.DET_MONTO == leida.cuota.DET_MONTO
                            && fila->cuota.DET_PAGADO == leida.cuota.DET_PAGADO.trimmed();
    if (mismoPrestamo && mismaCuota)
        return;
    const QString plan = QStringLiteral("el préstamo es ahora de $ %1 en %2 cuotas").arg(miles(ahora.PRE_MONTO)).arg(ahora.PRE_CUOTAS);
    const QString como = fila == filas.end()
        ? QStringLiteral("la cuota %1 ya no existe (%2)").arg(cuota, plan)
        : QStringLiteral("la cuota %1 es ahora de $ %2 con período de pago %3%4 (%5)")
              .arg(cuota, miles(fila->cuota.DET_MONTO), fila->cuota.DET_FECHA,
                   fila->pagada() ? QStringLiteral(", pagada") : QString(), plan);
    throw ErrorFilaCambiada(quien + QStringLiteral(", modificó este préstamo mientras usted editaba su cuota %1: %2.").arg(cuota, como)
                                + releer,
                            leida.prestamo.leida);
}

} // namespace

bool ModificaCuotaPrestamo(const QString &carpetaPeriodo, const QString &Rut, int Numero, const QString &Cuota,
                           const QString &Periodo, long long Monto, const CuotaComoLeida *leida)
{
    const CopiasPosteriores copias(carpetaPeriodo);
    TransaccionMesAbierto t(carpetaPeriodo, copias.adjuntas(), MesDeTrabajoDelAnio(carpetaPeriodo));
    const QString finiquitos = carpetaFiniquitos(carpetaPeriodo);
    MarcaTomasSinMarca(carpetaPeriodo, QStringLiteral("main"));
    const QList<FilaCuota> filas = filasCuotas(carpetaPeriodo, Rut, Numero);
    if (leida)
        exigeCuotaComoLeida(carpetaPeriodo, Rut, Numero, Cuota, filas, *leida);
    const auto fila = std::find_if(filas.begin(), filas.end(), [&](const FilaCuota &f) { return f.cuota.DET_CUOTA == Cuota.trimmed(); });
    if (fila == filas.end())
        return false;
    exigeQueNingunAnoPosteriorLoHayaCambiado(carpetaPeriodo, Rut, Numero);
    // A paid instalment was deducted by a closed pay: moved into an open
    // month it would be deducted again. One a settlement took is refused
    // in that settlement's words, which say how to go about it.
    if (fila->pagada()) {
        db::Consulta m(carpetaPeriodo, QStringLiteral("select DET_TOMA from DETPREST where rowid = :id"));
        m.param(QStringLiteral("id"), fila->id).abre();
        if (!m.eof() && TomadaPorFiniquito(m.texto(QStringLiteral("DET_TOMA"))))
            exigeSinFiniquitoAlcanzado(carpetaPeriodo, finiquitos, Rut, Numero, CambioPrestamo::Cuota, {Periodo});
        throw ErrorPrestamo(QStringLiteral("La cuota %1 ya está pagada: no se puede cambiar.").arg(Cuota.trimmed()));
    }
    // No pay of a closed month deducts it any more (nor of one closed after
    // a reopened month): there it would stay unpaid for good.
    const MesesConPago meses = mesesConPago(carpetaPeriodo);
    if (const int orden = OrdenPeriodoPrestamo(Periodo); !meses.admite(orden)) {
        if (!meses.cerrado(orden))
            throw ErrorPrestamo(QStringLiteral("La cuota debe caer %1.").arg(meses.texto()));
        throw ErrorPrestamo(QStringLiteral("El período de pago %1 es de un mes cerrado: la cuota debe caer %2.")
                                .arg(Periodo, meses.texto()));
    }
    // Not before the employment the loan was granted in began: an earlier
    // month pays another employment of his (one a settlement may have
    // ended, its final pay stored), which would deduct it.
    const QDate empleo = LeePrestamo(carpetaPeriodo, Rut, Numero).PRE_INGRESO;
    if (empleo.isValid() && OrdenPeriodoPrestamo(Periodo) < empleo.year() * 12 + empleo.month() - 1)
        throw ErrorPrestamo(QStringLiteral("La cuota debe caer desde %1: el préstamo es del empleo que empieza el %2.")
                                .arg(PeriodoPrestamo(empleo.month(), empleo.year()), empleo.toString(QStringLiteral("dd/MM/yyyy"))));
    // Out of a stored settlement's month, into it, or after it: its final
    // pay or its balance would no longer be the month's.
    exigeSinFiniquitoAlcanzado(carpetaPeriodo, finiquitos, Rut, Numero,
                               CambioPrestamo::Cuota, {Periodo});
    // Nor after the month that employment ends in, retired in the working
    // month (a settlement that ends it refused the move above, in its own
    // words): no later pay of it runs, and there it would stay owed for good.
    if (const QString mes = MesDeTrabajoDelAnio(carpetaPeriodo); !mes.isEmpty() && db::existeTabla(mes, QStringLiteral("personal"))) {
        db::Consulta r(mes, QStringLiteral("select PER_FECING, PER_FECRET from personal where trim(PER_NUMRUT) = :rut"));
        r.param(QStringLiteral("rut"), Rut.trimmed()).abre();
        const QDate retiro = r.eof() ? QDate() : r.fecha(QStringLiteral("PER_FECRET"));
        if (retiro.isValid() && PrestamoDelEmpleo(empleo, r.fecha(QStringLiteral("PER_FECING")), retiro)
            && OrdenPeriodoPrestamo(Periodo) > retiro.year() * 12 + retiro.month() - 1)
            throw ErrorPrestamo(QStringLiteral("La cuota debe caer hasta %1: el préstamo es del empleo que termina con el retiro "
                                               "del %2, y ningún pago después de ese mes la descontaría.")
                                    .arg(PeriodoPrestamo(retiro.month(), retiro.year()),
                                         retiro.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    copias.exigeIguales(Rut, Numero);
    db::Consulta q(carpetaPeriodo);
    q.agrega(QStringLiteral("update Detprest set DET_FECHA = :v_fec, DET_MONTO = :v_mon"));
    q.agrega(QStringLiteral("WHERE DET_NUMRUT = :v_rut "));
    q.agrega(QStringLiteral("and DET_NUMERO = :v_num and DET_CUOTA =:v_cuo"));
    q.param(QStringLiteral("v_fec"), Periodo).param(QStringLiteral("v_mon"), Monto)
        .param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_num"), Numero)
        .param(QStringLiteral("v_cuo"), fila->cuota.DET_CUOTA);
    q.ejecuta();
    const bool cambiada = q.filasAfectadas() > 0;
    // The list's next instalment follows the instalments.
    QList<CuotaPrestamo> cuotas;
    for (const FilaCuota &f : filas) {
        cuotas.append(f.cuota);
        if (f.id == fila->id)
            cuotas.last().DET_FECHA = Periodo;
    }
    const QString proxima = proximaCuota(cuotas);
    if (!proxima.isEmpty()) {
        db::Consulta p(carpetaPeriodo, QStringLiteral("update PRESTAMO set PRE_APAGAR = :v_apa "
                                                      "where PER_NUMRUT = :v_rut and PRE_NUMERO = :v_num"));
        p.param(QStringLiteral("v_apa"), proxima).param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_num"), Numero);
        p.ejecuta();
    }
    copias.refleja(Rut, Numero);
    t.confirma();
    return cambiada;
}

QString PrestamoCambiadoEnOtroAno(const QString &carpetaPeriodo, const QString &Rut, int Numero)
{
    try {
        exigeQueNingunAnoPosteriorLoHayaCambiado(carpetaPeriodo, Rut, Numero);
    } catch (const ErrorPrestamo &e) {
        return e.texto;
    }
    return {};
}

QString PrestamoDeUnFiniquito(const QString &carpetaPeriodo, const QString &Rut, int Numero)
{
    try {
        exigeSinFiniquitoAlcanzado(carpetaPeriodo, carpetaFiniquitos(carpetaPeriodo), Rut, Numero, CambioPrestamo::Elimina);
    } catch (const ErrorPrestamo &e) {
        return e.texto;
    }
    return {};
}

Prestamo PrestamoDeConsulta(const db::Consulta &q)
{
    Prestamo p;
    p.PER_NUMRUT = q.texto(QStringLiteral("PER_NUMRUT")).trimmed();
    p.PER_NOMBRE = q.texto(QStringLiteral("PER_NOMBRE")).trimmed();
    p.PRE_NUMERO = int(q.entero(QStringLiteral("PRE_NUMERO")));
    p.PRE_MONTO = q.entero(QStringLiteral("PRE_MONTO"));
    p.PRE_CUOTAS = int(q.entero(QStringLiteral("PRE_CUOTAS")));
    p.PRE_FECHA = q.fecha(QStringLiteral("PRE_FECHA"));
    p.PRE_DESDE = q.texto(QStringLiteral("PRE_DESDE")).trimmed();
    p.PRE_PAGADO = int(q.entero(QStringLiteral("PRE_PAGADO")));
    p.PRE_GLOSA = q.texto(QStringLiteral("PRE_GLOSA")).trimmed();
    p.PRE_APAGAR = q.texto(QStringLiteral("PRE_APAGAR")).trimmed();
    p.PRE_NOMBRE = q.texto(QStringLiteral("PRE_NOMBRE")).trimmed();
    p.PRE_CAJA = q.texto(QStringLiteral("PRE_CAJA")).trimmed();
    p.PRE_LEASSING = q.texto(QStringLiteral("PRE_LEASSING")).trimmed();
    p.PRE_INGRESO = q.fecha(QStringLiteral("PRE_INGRESO"));
    p.leida = FilaLeida::de(q);
    return p;
}

Prestamo LeePrestamo(const QString &carpetaPeriodo, const QString &Rut, int Numero, bool *encontrado)
{
    db::Consulta q(carpetaPeriodo);
    q.agrega(QStringLiteral("SELECT * FROM prestamo "));
    q.agrega(QStringLiteral("where per_numrut = :v_rut and pre_numero = :v_numero "));
    q.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_numero"), Numero);
    q.abre();
    if (encontrado)
        *encontrado = !q.eof();
    return q.eof() ? Prestamo{} : PrestamoDeConsulta(q);
}

void AbreListaPrestamos(db::Consulta &q, const QDate &hasta, const QString &clausulaOrden)
{
    q.limpia();
    q.agrega(QStringLiteral("SELECT * FROM Prestamo WHERE PRE_FECHA<=:FECHAHASTA"));
    if (!clausulaOrden.isEmpty())
        q.agrega(clausulaOrden);
    q.param(QStringLiteral("FECHAHASTA"), hasta.toString(Qt::ISODate));
    q.abre();
}

QList<Prestamo> LeeListaPrestamos(const QString &carpetaPeriodo, const QDate &hasta, const QString &clausulaOrden)
{
    db::Consulta q(carpetaPeriodo);
    AbreListaPrestamos(q, hasta, clausulaOrden);
    QList<Prestamo> r;
    for (; !q.eof(); q.siguiente())
        r.append(PrestamoDeConsulta(q));
    return r;
}

QList<Prestamo> PrestamosParaImprimir(const QString &carpetaPeriodo, EleccionPrestamos eleccion)
{
    db::Consulta q(carpetaPeriodo);
    switch (eleccion) {
    case EleccionPrestamos::Empresa:
        // Loans from before the CCAF column existed have it empty or missing: they are the company's.
        q.sql(QStringLiteral("SELECT * FROM Prestamo where coalesce(trim(pre_caja), '') in ('N', '')"));
        break;
    case EleccionPrestamos::Caja:
        q.sql(QStringLiteral("SELECT * FROM Prestamo where trim(pre_caja) =:v_caj"));
        q.param(QStringLiteral("v_caj"), QStringLiteral("S"));
        break;
    case EleccionPrestamos::Todos:
        q.sql(QStringLiteral("SELECT * FROM Prestamo"));
        break;
    }
    QList<Prestamo> r;
    for (q.abre(); !q.eof(); q.siguiente())
        r.append(PrestamoDeConsulta(q));
    return r;
}

QList<CuotaPrestamo> LeeCuotasPrestamo(const QString &carpetaPeriodo, const QString &Rut, int Numero)
{
    db::Consulta q(carpetaPeriodo);
    q.agrega(QStringLiteral("SELECT * FROM Detprest "));
    q.agrega(QStringLiteral("WHERE DET_NUMRUT = :v_rut "));
    q.agrega(QStringLiteral("and DET_NUMERO = :v_num "));
    q.agrega(QStringLiteral("order by rowid"));
    q.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_num"), Numero);
    QList<CuotaPrestamo> r;
    for (q.abre(); !q.eof(); q.siguiente()) {
        CuotaPrestamo c;
        c.DET_CUOTA = q.texto(QStringLiteral("DET_CUOTA")).trimmed();
        c.DET_FECHA = q.texto(QStringLiteral("DET_FECHA")).trimmed();
        c.DET_MONTO = q.entero(QStringLiteral("DET_MONTO"));
        c.DET_PAGADO = q.texto(QStringLiteral("DET_PAGADO")).trimmed();
        r.append(c);
    }
    return r;
}

TotalesCuotas TotalesCuotasEmpleado(const QString &carpetaPeriodo, const QString &Rut)
{
    TotalesCuotas t;
    db::Consulta q(carpetaPeriodo);
    q.agrega(QStringLiteral("select det_pagado, sum(det_monto) as monto"));
    q.agrega(QStringLiteral("from detprest"));
    q.agrega(QStringLiteral("where det_numrut = :v_rut"));
    q.agrega(QStringLiteral("and det_pagado in ('SI', 'NO')"));
    q.agrega(QStringLiteral("group by det_pagado"));
    q.param(QStringLiteral("v_rut"), Rut);
    for (q.abre(); !q.eof(); q.siguiente()) {
        if (q.texto(QStringLiteral("det_pagado")).trimmed() == QLatin1String("SI"))
            t.pagado = q.numero(QStringLiteral("monto"));
        else
            t.impago = q.numero(QStringLiteral("monto"));
    }
    return t;
}

QString PrestamoClave(const QString &Rut, int Numero) { return libro_reabierto::Clave(Rut, Numero); }

QHash<QString, PrestamoEnOtroAno> PrestamosCambiadosEnOtroAno(const QString &carpetaPeriodo)
{
    QHash<QString, PrestamoEnOtroAno> r;
    const QHash<QString, CambioPosterior> cambios = cambiosPosteriores(carpetaPeriodo, {}, true);
    for (auto it = cambios.cbegin(); it != cambios.cend(); ++it) {
        const CambioPosterior &c = it.value();
        PrestamoEnOtroAno p;
        p.estado = (c.que == CambioPosterior::Eliminado ? QStringLiteral("Eliminado en %1")
                    : c.que == CambioPosterior::Pagado  ? QStringLiteral("Con cuotas pagadas en %1")
                                                        : QStringLiteral("Modificado en %1"))
                       .arg(c.ano);
        p.ano = c.anoActual;
        p.eliminado = !c.actual;
        if (c.actual)
            for (const auto &cuota : c.actual->cuotas) {
                const QString pagado = cuota.value(QStringLiteral("DET_PAGADO")).trimmed();
                const double monto = cuota.value(QStringLiteral("DET_MONTO")).toDouble();
                // As "Ver Detalle" adds them: what is not paid is owed.
                (pagado == QLatin1String("SI") ? p.totales.pagado : p.totales.impago) += monto;
            }
        r.insert(it.key(), p);
    }
    return r;
}

QString CuotasPagadasPrestamo(const QString &carpetaPeriodo, const QString &Rut, int Numero)
{
    long long pagado = 0;
    QStringList meses;
    for (const FilaCuota &f : filasCuotas(carpetaPeriodo, Rut, Numero))
        if (f.pagada()) {
            pagado += f.cuota.DET_MONTO;
            meses << f.cuota.DET_FECHA;
        }
    if (meses.isEmpty())
        return {};
    return QStringLiteral("%1 %2 por $ %3 (%4)")
        .arg(meses.size())
        .arg(meses.size() == 1 ? QStringLiteral("cuota pagada") : QStringLiteral("cuotas pagadas"))
        .arg(miles(pagado), meses.join(QStringLiteral(", ")));
}

bool PrestamoDelEmpleo(const QDate &empleoPrestamo, const QDate &ingreso, const QDate &fin)
{
    if (!empleoPrestamo.isValid())
        return true;
    if (ingreso.isValid() && empleoPrestamo < ingreso)
        return false;
    return !fin.isValid() || empleoPrestamo <= fin;
}

std::optional<EmpleoPosterior> EmpleoPosteriorAlFiniquito(const QString &rut, const QDate &fin)
{
    const QString codigo = estado::CodEmpresa;
    if (codigo.isEmpty() || !fin.isValid() || rut.trimmed().isEmpty())
        return std::nullopt;
    int ano = estado::Periodo.AnoNum, mes = estado::Periodo.MesNum;
    RetornoDeReapertura(codigo, estado::Periodo.AnoNum, estado::Periodo.MesNum, ano, mes);
    const int hasta = ano * 12 + mes;
    for (int a = fin.year(), m = fin.month(); a * 12 + m <= hasta; ++m) {
        if (m > 12) {
            m = 1;
            ++a;
        }
        // A month the company never wrote holds no one; looking never makes its database.
        const QString carpeta = carpetaMesDe(codigo, a, m);
        if (!QFileInfo::exists(db::archivoBase(carpeta)) || !db::existeTabla(carpeta, QStringLiteral("personal")))
            continue;
        db::Consulta q(carpeta, QStringLiteral("select * from personal where trim(PER_NUMRUT) = :rut"));
        q.param(QStringLiteral("rut"), rut.trimmed()).abre();
        for (; !q.eof(); q.siguiente()) {
            const QDate ingreso = q.fecha(QStringLiteral("PER_FECING"));
            if (!ingreso.isValid() || ingreso <= fin)
                continue;
            EmpleoPosterior e;
            e.ingreso = ingreso;
            // The name as the lists write it, from the columns the month holds.
            for (const char *c : {"PER_APEPAT", "PER_APEMAT", "PER_NOMBRE"})
                if (q.tieneCampo(QString::fromLatin1(c)))
                    e.nombre += QLatin1Char(' ') + q.texto(QString::fromLatin1(c)).trimmed();
            e.nombre = e.nombre.simplified();
            e.rut = q.texto(QStringLiteral("PER_NUMRUT")).trimmed();
            e.ano = a;
            e.mes = m;
            return e;
        }
    }
    return std::nullopt;
}

QString DescribeEmpleoPosterior(const EmpleoPosterior &e)
{
    return QStringLiteral("el %1 (%2, R.U.T. %3, en Personal de %4)")
        .arg(e.ingreso.toString(QStringLiteral("dd/MM/yyyy")), e.nombre.isEmpty() ? e.rut : e.nombre, e.rut,
             MesDeAno(e.ano, e.mes));
}

QDate EmpleoDelMesPrestamo(const QString &carpetaMes, const QString &rut)
{
    if (carpetaMes.isEmpty() || !db::existeTabla(carpetaMes, QStringLiteral("personal")))
        return {};
    db::Consulta q(carpetaMes, QStringLiteral("select PER_FECING from personal where trim(PER_NUMRUT) = :rut"));
    q.param(QStringLiteral("rut"), rut.trimmed()).abre();
    return q.eof() ? QDate() : q.fecha(QStringLiteral("PER_FECING"));
}
