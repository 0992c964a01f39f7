#include "movements/movimientos_mes.h"

#include "core/aritmetica_pago.h"
#include "core/bases_escritas.h"
#include "core/carpetas.h"
#include "core/empresa_presente.h"
#include "core/estado.h"
#include "core/configuracion.h"
#include "core/escrituras_pendientes.h"
#include "core/exacto.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/puntos_control.h"
#include "core/textos.h"
#include "core/schema.h"
#include "masterdata/tipos_movimiento.h"
#include "movements/entrada_movimiento_logica.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/escritura_archivo.h"
#include "platform/os/numero_regional.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <optional>

MontoMovimiento CalculaMontoMovimiento(double Cifra, bool EsPorcentaje, double Sueldo)
{
    MontoMovimiento m;
    if (EsPorcentaje) {
        const long long porcentaje = EnteroMonto(std::trunc(Cifra), QStringLiteral("Porcentaje del movimiento"));
        const Exacto monto = PorcentajeDe(Exacto(porcentaje), Exacto::deDouble(std::trunc(Sueldo)));
        m.MOV_MONTO = EnteroMonto(MontoEnRango(monto.aDouble()) ? double(monto.redondeaPar()) : monto.aDouble(),
                                  QStringLiteral("Monto del movimiento"));
        m.MOV_PORCEN = porcentaje;
    } else {
        m.MOV_MONTO = EnteroMonto(std::trunc(Cifra), QStringLiteral("Monto del movimiento"));
    }
    return m;
}

double MovimientoMaximo()
{
    return std::pow(10.0, CifrasColumna(QStringLiteral("MOVIMIEN"), QStringLiteral("MOV_MONTO"))) - 1;
}

QString ExcesoMovimiento(const IngresoMovimiento &ingreso, double Sueldo)
{
    const FormaNumero pesos;
    const auto mensaje = [&](const QString &monto) {
        return QStringLiteral("el monto del movimiento (%1) supera el máximo que se puede guardar (%2); no se grabó.")
            .arg(monto, TextoNumeroCampo(MovimientoMaximo(), pesos));
    };
    try {
        const MontoMovimiento m = CalculaMontoMovimiento(ingreso.cifra, ingreso.porcentaje, Sueldo);
        if (std::fabs(double(m.MOV_MONTO)) > MovimientoMaximo())
            return mensaje(TextoNumeroCampo(double(m.MOV_MONTO), pesos));
    } catch (const ErrorMontoFueraDeRango &) {
        return mensaje(QStringLiteral("más de %1 cifras").arg(CifrasMaximas));
    }
    return {};
}

QDate FechaCopiaMovimiento(int Ano, int Mes)
{
    return QDate(Ano, Mes, Mes == 2 && QDate::isLeapYear(Ano) ? 29 : 28);
}

QString HorasExtrasMovimiento(const QString &carpetaMes, const QString &Codigo)
{
    if (!db::existeTabla(carpetaMes, QStringLiteral("tiposmov")))
        return {};
    db::Consulta q(carpetaMes, QStringLiteral("Select * from tiposmov where mov_codigo =:v_cod"));
    q.param(QStringLiteral("v_cod"), Codigo.trimmed());
    q.abre();
    return q.eof() ? QString() : q.texto(QStringLiteral("MOV_HRSEXTRAS")).trimmed();
}

bool MesHastaValido(int Mes)
{
    return Mes >= estado::Periodo.MesNum && Mes >= 1 && Mes <= 12;
}

namespace {

// ------------------------------------------------ the later months' list

// A month of a list counted from January of the list's year: 13 is January
// of the next year, 25 January of the one after. A fixed movement typed in
// a month reopened from a later year reaches that year's months, as the
// closings since would have carried it there.
int anoDeIndice(int ano, int k) { return ano + (k - 1) / 12; }
int mesDeIndice(int k) { return (k - 1) % 12 + 1; }
QString carpetaDeIndice(const QString &codigo, int ano, int k)
{
    return carpetaMesDe(codigo, anoDeIndice(ano, k), mesDeIndice(k));
}
// The months a list may name: those of its year and of the years after, as
// far as a company's years go.
constexpr int UltimoIndice = 12 * 200;
bool mesDeLista(int k) { return k >= 1 && k <= UltimoIndice; }
int indiceDe(int ano, int anoMes, int mes) { return (anoMes - ano) * 12 + mes; }

// The last month (of the list's counting) a fixed movement typed in month
// `mes` of year `ano`, reopened for changes, reaches: the month the company
// goes back to, which the closings since carried every fixed row into.
// Later months get it from that month's own closing, as any row of it; none
// when the company records no way back for the month.
int ultimoMesDelReabierto(const QString &codigo, int ano, int mes)
{
    int anoRetorno = 0, mesRetorno = 0;
    if (!RetornoDeReapertura(codigo, ano, mes, anoRetorno, mesRetorno))
        return 0;
    const int ultimo = indiceDe(ano, anoRetorno, mesRetorno);
    return mesDeLista(ultimo) ? ultimo : 0;
}

// The last month (of the list's counting) after `mes` of year `ano` that
// holds its database, in a row: where a removal looks for the row's copies,
// those an earlier version wrote past the month gone back to included.
int ultimoMesConBase(const QString &codigo, int ano, int mes)
{
    int ultimo = mes;
    while (mesDeLista(ultimo + 1) && QFileInfo::exists(db::archivoBase(carpetaDeIndice(codigo, ano, ultimo + 1))))
        ++ultimo;
    return ultimo;
}

// What an entry ("graba"), a fixed type's removal ("elimina"), a type's
// deletion ("elimina-tipo") or its change between haber and descuento
// ("cambia-tipo") still writes after the working month's commit: each
// month of `meses`, in order. `id` names the write: the working month's
// commit holds it in the mark table, and so does each later month's, with
// its rows. The list is the write's own plan. No write touches a closed
// month (after a month reopened for changes, those before the month to go
// back to): its closing counted the month's movements under the month's
// own type, and both stay. `cerrados` names the months closed when the
// write began, which its plan left out.
struct Pendiente {
    QString operacion;
    QString id;
    int ano = 0;
    int origen = 0;
    QList<int> meses;
    QList<int> cerrados;
    QList<MesesCopia::Fila> filas;   // "graba"
    QString rut;                     // "elimina"
    QString filaOrigen;              // "elimina": the row's identity; empty for one without
    long long monto = 0;             // "elimina": the row's amount, for one without
    // "elimina" written before rows had an identity (no "filaOrigen" nor
    // "montoFila"): it removes by that version's rule, every row of his of
    // the code dated the month's copy date or the closing's 28th.
    bool sinIdentidad = false;
    QString codigo;
    QString nombre;                  // the type's, for the clerk's words
    ClaseTipoMovimiento clase;       // "cambia-tipo"

    bool graba() const { return operacion == QLatin1String("graba"); }
    bool eliminaTipo() const { return operacion == QLatin1String("elimina-tipo"); }
    bool cambiaTipo() const { return operacion == QLatin1String("cambia-tipo"); }
    bool delTipo() const { return eliminaTipo() || cambiaTipo(); }
};

// Descuentos are the kinds that begin with "D", as the pay tells them.
bool esDescuento(const QString &clase) { return clase.trimmed().startsWith(QLatin1Char('D'), Qt::CaseInsensitive); }

const QString NombrePendiente = QStringLiteral("MovimientoPendiente.json");
// One row per month: the write in steps whose rows the month's last such
// commit holds. Each commit replaces it, so only the current write's is
// ever looked for.
const QString TablaPaso = QStringLiteral("MOVIMIEN_PASO");

QString archivoPendiente(const QString &codigo) { return QDir(carpetaEmpresaDe(codigo)).filePath(NombrePendiente); }

void creaTablaPaso(const QString &carpeta)
{
    db::creaTabla(carpeta, TablaPaso, {{QStringLiteral("ID"), QStringLiteral("Char(38)")}});
}

void creaTablaMovimien(const QString &carpeta)
{
    db::creaTabla(carpeta, QStringLiteral("MOVIMIEN"), ColumnasTabla(QStringLiteral("MOVIMIEN")));
}

// Inside the transaction open on `carpeta`: whether its mark is this write's.
bool hayPaso(const QString &carpeta, const QString &id)
{
    if (!db::existeTabla(carpeta, TablaPaso))
        return false;
    db::Consulta q(carpeta, QStringLiteral("select count(*) as n from %1 where ID = :id").arg(TablaPaso));
    q.param(QStringLiteral("id"), id).abre();
    return q.entero(QStringLiteral("n")) > 0;
}

void anotaPaso(const QString &carpeta, const QString &id)
{
    db::Consulta q(carpeta, QStringLiteral("delete from %1").arg(TablaPaso));
    q.ejecuta();
    q.sql(QStringLiteral("insert into %1 (ID) values (:id)").arg(TablaPaso));
    q.param(QStringLiteral("id"), id).ejecuta();
}

QJsonArray enteros(const QList<int> &l)
{
    QJsonArray a;
    for (int v : l)
        a.append(v);
    return a;
}

void escribePendiente(const QString &codigo, const Pendiente &p)
{
    QJsonArray filas;
    for (const MesesCopia::Fila &f : p.filas)
        filas.append(QJsonObject{{QStringLiteral("rut"), f.rut},
                                 {QStringLiteral("codigo"), f.codigo},
                                 {QStringLiteral("monto"), QString::number(f.monto)},
                                 {QStringLiteral("porcen"), f.porcen.isNull() ? QJsonValue() : QJsonValue(f.porcen.toInt())},
                                 {QStringLiteral("hrs"), f.horasExtras.isNull() ? QJsonValue() : QJsonValue(f.horasExtras.toString())},
                                 {QStringLiteral("desde"), f.desde},
                                 {QStringLiteral("hasta"), f.hasta},
                                 {QStringLiteral("origen"), f.origen}});
    QJsonObject o{{QStringLiteral("operacion"), p.operacion},
                  {QStringLiteral("id"), p.id},
                  {QStringLiteral("ano"), p.ano},
                  {QStringLiteral("origen"), p.origen},
                  {QStringLiteral("meses"), enteros(p.meses)},
                  {QStringLiteral("cerrados"), enteros(p.cerrados)},
                  {QStringLiteral("filas"), filas},
                  {QStringLiteral("rut"), p.rut},
                  {QStringLiteral("filaOrigen"), p.filaOrigen},
                  {QStringLiteral("montoFila"), QString::number(p.monto)},
                  {QStringLiteral("codigo"), p.codigo}};
    if (p.delTipo())
        o.insert(QStringLiteral("nombre"), p.nombre);
    if (p.cambiaTipo())
        o.insert(QStringLiteral("clase"), QJsonObject{{QStringLiteral("tipo"), p.clase.tipo},
                                                      {QStringLiteral("impo"), p.clase.impo},
                                                      {QStringLiteral("caja"), p.clase.caja}});
    pendientes::EscribeLista(archivoPendiente(codigo), o);
}

bool mesValido(int m) { return m >= 1 && m <= 12; }

// A row's identity as the program writes it: none, or a UUID.
bool origenValido(const QString &origen) { return origen.isEmpty() || !QUuid::fromString(origen).isNull(); }

QString nuevoOrigen() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The rows of month `carpeta` (inside its transaction) that are copies of
// the removed row: those of its identity, or for a row without one, the
// first row of his of the type without one dated the month's copy date and
// of its amount.
const QString CopiasDeLaFila = QStringLiteral(
    "PER_NUMRUT = :cRut and MOV_CODIGO = :cCodigo and ((:cConOrigen = 1 and MOV_ORIGEN = :cOrigen) or "
    "(:cSinOrigen = 1 and rowid = (select min(rowid) from MOVIMIEN where PER_NUMRUT = :cRut2 and MOV_CODIGO = :cCodigo2 "
    "and coalesce(MOV_ORIGEN, '') = '' and MOV_FECHA in (:cFecha, :cCierre) and MOV_MONTO = :cMonto)))");

void ligaCopias(db::Consulta &q, const QString &rut, const QString &codigo, const QString &origen, long long monto, int ano,
                int mes)
{
    q.param(QStringLiteral("cRut"), rut).param(QStringLiteral("cCodigo"), codigo).param(QStringLiteral("cOrigen"), origen)
        .param(QStringLiteral("cConOrigen"), origen.isEmpty() ? 0 : 1).param(QStringLiteral("cSinOrigen"), origen.isEmpty() ? 1 : 0)
        .param(QStringLiteral("cRut2"), rut).param(QStringLiteral("cCodigo2"), codigo)
        .param(QStringLiteral("cFecha"), FechaCopiaMovimiento(ano, mes)).param(QStringLiteral("cCierre"), QDate(ano, mes, 28))
        .param(QStringLiteral("cMonto"), monto);
}

// The kind of type `tipo` that month `mes` of the year counts a movement
// under: its own types' (the month records that it holds them:
// MesTieneTiposPropios), or, for a later month no closing has reached yet,
// those of the month before it whose closing will give it its types, back
// to the month `origen` the write began in. None when that month has no
// such type: its pay would read no row of it.
std::optional<QString> claseEnMes(const QString &codigo, int ano, int origen, int mes, const QString &tipo)
{
    for (int m = mes; m >= origen && m >= 1; --m) {
        const QString carpeta = carpetaDeIndice(codigo, ano, m);
        // The month the write began in holds the types the entry was read
        // under, whatever it records.
        if (!QFileInfo::exists(db::archivoBase(carpeta)) || (m != origen && !MesTieneTiposPropios(carpeta)))
            continue;
        if (!db::existeTabla(carpeta, QStringLiteral("tiposmov")))
            return std::nullopt;
        db::Consulta q(carpeta, QStringLiteral("select coalesce(MOV_TIPO, '') as clase from tiposmov where trim(MOV_CODIGO) = :c"));
        q.param(QStringLiteral("c"), tipo.trimmed()).abre();
        if (q.eof())
            return std::nullopt;
        return q.texto(QStringLiteral("clase")).trimmed();
    }
    return std::nullopt;
}

// Whether month `mes` holds the type of the entry's month `origen` on the
// same side, as the pay there would count a row of it.
bool mesTieneElTipo(const QString &codigo, int ano, int origen, int mes, const QString &tipo, const QString &clase)
{
    const std::optional<QString> suya = claseEnMes(codigo, ano, origen, mes, tipo);
    return suya && esDescuento(*suya) == esDescuento(clase);
}

// "diciembre de 2026 y enero de 2027": months of a list, by year.
QString textoMesesDeLista(int ano, QList<int> meses)
{
    std::sort(meses.begin(), meses.end());
    QStringList partes;
    for (qsizetype i = 0; i < meses.size();) {
        const int esteAno = anoDeIndice(ano, meses.at(i));
        QList<int> delAno;
        for (; i < meses.size() && anoDeIndice(ano, meses.at(i)) == esteAno; ++i)
            delAno.append(mesDeIndice(meses.at(i)));
        partes << TextoMesesDelAno(esteAno, delAno);
    }
    if (partes.size() <= 2)
        return partes.join(QStringLiteral(" y "));
    return partes.mid(0, partes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + partes.last();
}

// "70 VIATICO no se grabó en febrero de 2004, mes cerrado: queda como lo
// pagó su cierre." (`hecho` "no se grabó en", "no se eliminó de"; "en"
// reads "de" before a run of months: "no se grabó de octubre a diciembre").
QString textoCerradosDejados(const QString &nombre, const QString &hecho, int ano, const QList<int> &meses)
{
    if (meses.isEmpty())
        return {};
    const bool uno = meses.size() == 1;
    const QString lista = textoMesesDeLista(ano, meses);
    const QString donde = hecho.endsWith(QLatin1String(" en")) ? hecho.chopped(3) + QLatin1Char(' ') + EnMeses(lista)
                                                               : hecho + QLatin1Char(' ') + lista;
    return QStringLiteral("%1 %2, %3").arg(nombre.trimmed(), donde,
                                              uno ? QStringLiteral("mes cerrado: queda como lo pagó su cierre.")
                                                  : QStringLiteral("meses cerrados: quedan como los pagaron sus cierres."));
}

// "70 VIATICO no se grabó en junio y julio de 2004: esos meses no tienen el
// tipo de movimiento como haber, y no lo pagarían." (`lado` "haber" or
// "descuento"; empty when the type is gone from the entry's month too).
QString textoSinTipo(const QString &nombre, const QString &lado, int ano, const QList<int> &meses)
{
    if (meses.isEmpty())
        return {};
    const bool uno = meses.size() == 1;
    return QStringLiteral("%1 no se grabó %2: %3 el tipo de movimiento%4, y no %5.")
        .arg(nombre.trimmed(), EnMeses(textoMesesDeLista(ano, meses)),
             uno ? QStringLiteral("ese mes no tiene") : QStringLiteral("esos meses no tienen"),
             lado.isEmpty() ? QString() : QStringLiteral(" como ") + lado,
             uno ? QStringLiteral("lo pagaría") : QStringLiteral("lo pagarían"));
}

// A kind the type editor writes: anything else in a list is no list of ours.
bool claseValida(const ClaseTipoMovimiento &c)
{
    const QStringList tipos{TipoImponible, TipoImponibleNoTributa, TipoNoImponible, TipoDescuento, TipoDescuentoNoTributa};
    const QStringList impos{QString(), QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("N")};
    // A type stored without "Caja" (written before the column) has none.
    const QStringList cajas{QString(), QStringLiteral("S"), QStringLiteral("N")};
    return tipos.contains(c.tipo.trimmed()) && impos.contains(c.impo.trimmed()) && cajas.contains(c.caja.trimmed());
}

// The list in the company folder `carpetaEmpresa` (the company's place, or
// a restore's staged copy) as a stopped run left it, when it is one this
// program wrote for that company: a year the company has and months of it,
// the later months after the one it began in. `falla` says, in words that
// follow the file's name, why any other is none (empty: no file).
std::optional<Pendiente> leePendienteEn(const QString &carpetaEmpresa, QString &falla)
{
    falla.clear();
    const std::optional<QJsonObject> lista = pendientes::LeeLista(QDir(carpetaEmpresa).filePath(NombrePendiente));
    if (!lista)
        return std::nullopt;
    const QJsonObject &o = *lista;
    Pendiente p;
    p.operacion = o.value(QStringLiteral("operacion")).toString();
    p.id = o.value(QStringLiteral("id")).toString();
    p.ano = o.value(QStringLiteral("ano")).toInt();
    p.origen = o.value(QStringLiteral("origen")).toInt();
    p.rut = o.value(QStringLiteral("rut")).toString();
    p.filaOrigen = o.value(QStringLiteral("filaOrigen")).toString();
    bool montoValido = true;
    p.sinIdentidad = p.operacion == QLatin1String("elimina") && !o.contains(QStringLiteral("filaOrigen"))
                     && !o.contains(QStringLiteral("montoFila"));
    if (o.contains(QStringLiteral("montoFila")))
        p.monto = o.value(QStringLiteral("montoFila")).toString().toLongLong(&montoValido);
    p.codigo = o.value(QStringLiteral("codigo")).toString();
    p.nombre = o.value(QStringLiteral("nombre")).toString();
    const QJsonObject clase = o.value(QStringLiteral("clase")).toObject();
    p.clase = {clase.value(QStringLiteral("tipo")).toString(), clase.value(QStringLiteral("impo")).toString(),
               clase.value(QStringLiteral("caja")).toString()};
    bool valida = (p.graba() || p.operacion == QLatin1String("elimina") || p.delTipo()) && !p.id.isEmpty()
                  && p.ano >= 1000 && p.ano <= 9999 && mesValido(p.origen)
                  && (!p.delTipo() || !p.codigo.trimmed().isEmpty())
                  && (!p.cambiaTipo() || claseValida(p.clase)) && montoValido && origenValido(p.filaOrigen);
    for (const QJsonValue &v : o.value(QStringLiteral("meses")).toArray()) {
        p.meses.append(v.toInt());
        valida = valida && v.toInt() > p.origen && mesDeLista(v.toInt());
    }
    for (const QJsonValue &v : o.value(QStringLiteral("cerrados")).toArray())
        p.cerrados.append(v.toInt());
    for (const QJsonValue &v : o.value(QStringLiteral("filas")).toArray()) {
        const QJsonObject x = v.toObject();
        MesesCopia::Fila fila;
        fila.rut = x.value(QStringLiteral("rut")).toString();
        fila.codigo = x.value(QStringLiteral("codigo")).toString();
        bool numero = false;
        fila.monto = x.value(QStringLiteral("monto")).toString().toLongLong(&numero);
        if (x.value(QStringLiteral("porcen")).isDouble())
            fila.porcen = x.value(QStringLiteral("porcen")).toInt();
        if (x.value(QStringLiteral("hrs")).isString())
            fila.horasExtras = x.value(QStringLiteral("hrs")).toString();
        fila.desde = x.value(QStringLiteral("desde")).toInt();
        fila.hasta = x.value(QStringLiteral("hasta")).toInt();
        fila.origen = x.value(QStringLiteral("origen")).toString();
        valida = valida && numero && mesDeLista(fila.desde) && mesDeLista(fila.hasta) && origenValido(fila.origen);
        p.filas.append(fila);
    }
    if (!valida) {
        falla = QStringLiteral("no es una lista de pasos que este programa escriba (está dañado o lo escribió una versión "
                               "más nueva)");
        return std::nullopt;
    }
    if (!QFileInfo::exists(db::archivoBase(QDir(carpetaEmpresa).filePath(QStringLiteral("Periodo%1").arg(p.ano))))) {
        falla = QStringLiteral("nombra el año %1, que la empresa no tiene").arg(p.ano);
        return std::nullopt;
    }
    return p;
}

// Month `mes` of the list, in a transaction of its own that also holds the
// list's mark: a month whose mark is there was written before a stop, and
// is not written twice. Gives the rows written or removed; an entry's
// month that no longer counts its type goes to `sinTipo`.
int escribeMesPosterior(const QString &codigo, const Pendiente &p, int mes, QList<int> *sinTipo = nullptr)
{
    const QString carpeta = carpetaDeIndice(codigo, p.ano, mes);
    // A written month lost meanwhile is named, never made again.
    ExigeBaseEscritaSana(carpeta);
    const bool hayMovimien = db::existeTabla(carpeta, QStringLiteral("MOVIMIEN"));
    const bool hayTipos = db::existeTabla(carpeta, QStringLiteral("tiposmov"));
    if (p.graba())
        CreaSubcarpetaDeEmpresa(codigo, carpeta);
    else if (!hayMovimien && !(p.delTipo() && hayTipos))
        return 0;
    TransaccionMesAbierto t(carpeta, TransaccionMesAbierto::AdmiteCerrado{});
    // A closed month keeps what its closing paid: rows are neither added to
    // nor taken from it (one closed after the write began included).
    if (t.mesCerrado() || hayPaso(carpeta, p.id))
        return 0;
    if (p.graba())
        creaTablaMovimien(carpeta);
    creaTablaPaso(carpeta);
    anotaPaso(carpeta, p.id);
    db::Consulta q(carpeta);
    const QDate fecha = FechaCopiaMovimiento(anoDeIndice(p.ano, mes), mesDeIndice(mes));
    int filas = 0;
    if (p.graba()) {
        q.sql(QStringLiteral("insert into MOVIMIEN (PER_NUMRUT, MOV_CODIGO, MOV_FECHA, MOV_MONTO, MOV_PORCEN, MOV_HRSEXTRAS, "
                             "MOV_ORIGEN) values (:v_rut, :v_cod, :v_fec, :v_mon, :v_por, :v_hrs, :v_ori)"));
        // Read again here: a row goes only where the month counts its type
        // on the side the entry's month does.
        QHash<QString, bool> tieneTipo;
        const auto llega = [&](const QString &tipo) {
            if (!tieneTipo.contains(tipo)) {
                const std::optional<QString> clase = claseEnMes(codigo, p.ano, p.origen, p.origen, tipo);
                tieneTipo.insert(tipo, clase && mesTieneElTipo(codigo, p.ano, p.origen, mes, tipo, *clase));
            }
            return tieneTipo.value(tipo);
        };
        for (const MesesCopia::Fila &f : p.filas) {
            if (mes < f.desde || mes > f.hasta)
                continue;
            if (!llega(f.codigo)) {
                if (sinTipo && !sinTipo->contains(mes))
                    sinTipo->append(mes);
                continue;
            }
            q.param(QStringLiteral("v_rut"), f.rut).param(QStringLiteral("v_cod"), f.codigo)
                .param(QStringLiteral("v_fec"), fecha).param(QStringLiteral("v_mon"), f.monto)
                .param(QStringLiteral("v_por"), f.porcen).param(QStringLiteral("v_hrs"), f.horasExtras)
                .param(QStringLiteral("v_ori"), f.origen.isEmpty() ? QVariant() : QVariant(f.origen));
            q.ejecuta();
            ++filas;
        }
    } else if (p.eliminaTipo()) {
        // The month's movements go with its copy of the type: none is left
        // without the type the pay needs to count it.
        if (hayMovimien) {
            q.sql(QStringLiteral("delete from MOVIMIEN where MOV_CODIGO = :v_cod"));
            q.param(QStringLiteral("v_cod"), p.codigo).ejecuta();
            filas = q.filasAfectadas();
        }
        if (hayTipos) {
            q.sql(QStringLiteral("delete from tiposmov where MOV_CODIGO = :v_cod"));
            q.param(QStringLiteral("v_cod"), p.codigo).ejecuta();
        }
    } else if (p.cambiaTipo()) {
        // Only a copy on the other side: one already on the new side keeps
        // its own kind, as its movements keep theirs.
        if (hayTipos) {
            q.sql(QStringLiteral("update tiposmov set MOV_TIPO = :tipo, MOV_IMPO = :impo, MOV_CAJA = :caja "
                                 "where MOV_CODIGO = :v_cod and (upper(substr(trim(coalesce(MOV_TIPO, '')), 1, 1)) = 'D') <> :descuento"));
            q.param(QStringLiteral("tipo"), p.clase.tipo).param(QStringLiteral("impo"), p.clase.impo)
                .param(QStringLiteral("caja"), p.clase.caja).param(QStringLiteral("v_cod"), p.codigo)
                .param(QStringLiteral("descuento"), esDescuento(p.clase.tipo) ? 1 : 0);
            q.ejecuta();
            filas = q.filasAfectadas();
        }
    } else if (p.sinIdentidad) {
        // A list of the version before rows had an identity is finished as
        // that version planned it (its rows have none to be found by).
        q.sql(QStringLiteral("delete from MOVIMIEN where PER_NUMRUT = :cRut and MOV_CODIGO = :cCodigo and "
                             "MOV_FECHA in (:cFecha, :cCierre)"));
        q.param(QStringLiteral("cRut"), p.rut).param(QStringLiteral("cCodigo"), p.codigo).param(QStringLiteral("cFecha"), fecha)
            .param(QStringLiteral("cCierre"), QDate(p.ano, mes, 28));
        q.ejecuta();
        filas = q.filasAfectadas();
    } else {
        // The removed row's own copies only: another row of his of the
        // type stays.
        q.sql(QStringLiteral("delete from MOVIMIEN where ") + CopiasDeLaFila);
        ligaCopias(q, p.rut, p.codigo, p.filaOrigen, p.monto, anoDeIndice(p.ano, mes), mesDeIndice(mes));
        q.ejecuta();
        filas = q.filasAfectadas();
    }
    t.confirma();
    return filas;
}

// The months of the list, each in its own transaction; then the list goes.
// `conFilas` gets the months where rows were written or removed.
int terminaPendiente(const QString &codigo, const Pendiente &p, QList<int> *sinTipo = nullptr, QList<int> *conFilas = nullptr)
{
    int filas = 0;
    for (int mes : p.meses) {
        const int delMes = escribeMesPosterior(codigo, p, mes, sinTipo);
        filas += delMes;
        if (conFilas && delMes > 0)
            conFilas->append(mes);
        PuntoControl("movimientos: mes posterior");
    }
    QFile::remove(archivoPendiente(codigo));
    return filas;
}

// The working month's transaction `t` committed with its mark, the list
// written just before the commit; a commit that fails takes the list with
// it. Then the later months: what the clerk is told when one cannot be
// written now, empty when all were. `filas` adds the rows they wrote.
QString confirmaConLista(TransaccionMesAbierto &t, const QString &codigo, const Pendiente &p, int *filas = nullptr,
                         QList<int> *sinTipo = nullptr, QList<int> *conFilas = nullptr)
{
    const QString origen = carpetaMesDe(codigo, p.ano, p.origen);
    creaTablaPaso(origen);
    anotaPaso(origen, p.id);
    escribePendiente(codigo, p);
    PuntoControl("movimientos: lista");
    try {
        t.confirma();
    } catch (...) {
        QFile::remove(archivoPendiente(codigo));
        throw;
    }
    PuntoControl("movimientos: confirmado");
    try {
        const int escritas = terminaPendiente(codigo, p, sinTipo, conFilas);
        if (filas)
            *filas += escritas;
    } catch (const db::ErrorBaseDatos &e) {
        const QString mes = MesDeAno(p.ano, p.origen);
        QString hecho;
        if (p.graba())
            hecho = QStringLiteral("El movimiento quedó grabado en %1, pero no llegó a todos los meses siguientes: ").arg(mes);
        else if (p.eliminaTipo())
            hecho = QStringLiteral("El Movimiento %1 quedó eliminado en %2, pero no en todos los meses siguientes: ")
                        .arg(p.nombre.trimmed(), mes);
        else if (p.cambiaTipo())
            hecho = QStringLiteral("El cambio del Movimiento %1 quedó grabado en %2, pero no en todos los meses siguientes: ")
                        .arg(p.nombre.trimmed(), mes);
        else
            hecho = QStringLiteral("El movimiento quedó eliminado en %1, pero no en todos los meses siguientes: ").arg(mes);
        return hecho + e.texto + QStringLiteral(" Se completará al iniciar el programa otra vez.");
    }
    return {};
}

// The later months of the working year (after `primero`) closed now: with a
// month reopened for changes, those between it and the month to go back to.
QList<int> mesesCerrados(const QString &codigo, int ano, int primero, int ultimo)
{
    QList<int> r;
    for (int m = primero + 1; m <= ultimo; ++m)
        if (HayMarcaCierre(carpetaDeIndice(codigo, ano, m), RPeriodo::de(anoDeIndice(ano, m), mesDeIndice(m)))
            || EmpresaCfg(carpetaEmpresaDe(codigo)).cierresMes(anoDeIndice(ano, m), mesDeIndice(m)))
            r.append(m);
    return r;
}

} // namespace

struct MesesCopia::Datos {
    QString codigo;
    std::optional<pendientes::EscrituraEnPasos> escritura;
    Pendiente pendiente;
    // Each later month asked, by type: whether it takes the rows; and the
    // months left out, closed or without the type, for the clerk's words.
    QHash<QString, QMap<int, bool>> llega;
    QString nombreTipo;
    QString lado;
    QList<int> cerradosDejados;
    QList<int> sinTipo;
    // The open months the entry reached when they were not the clerk's
    // choice (a fixed type in a month reopened for changes): named.
    bool nombraAlcanzados = false;
    QList<int> alcanzados;
};

MesesCopia::MesesCopia(int hastaMes, bool nombraAlcanzados) : d(std::make_unique<Datos>())
{
    const int ano = estado::Periodo.AnoNum;
    const int primero = estado::Periodo.MesNum;
    // Up to December, or into the next year for a month reopened from it
    // (MesHastaDelIngreso).
    m_hastaMes = hastaMes > 0 ? qMin(qMax(hastaMes, primero), UltimoIndice) : 0;
    if (m_hastaMes <= primero)
        return;
    d->codigo = estado::CodEmpresa;
    // A later month missing from the year is made only inside a company
    // that is still there: one deleted or restored by another workstation
    // meanwhile is named, and its tree is not brought back.
    ExigeCarpetaDeEmpresa(d->codigo, CarpetaPeriodo());
    // The company is held from before the list is written until it is
    // gone: no closing, backup or restore reads it half-written.
    d->escritura.emplace(d->codigo);
    CompletaMovimientoPendiente(d->codigo);
    for (int m = primero + 1; m <= m_hastaMes; ++m) {
        const QString otra = carpetaDeIndice(d->codigo, ano, m);
        // A later month the company wrote and lost is not made again here,
        // nor a folder of a company deleted meanwhile.
        ExigeBaseEscritaSana(otra);
        CreaSubcarpetaDeEmpresa(d->codigo, otra);
        creaTablaMovimien(otra);
    }
    Pendiente &p = d->pendiente;
    p.operacion = QStringLiteral("graba");
    p.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    p.ano = ano;
    p.origen = primero;
    p.cerrados = mesesCerrados(d->codigo, ano, primero, m_hastaMes);
    d->nombraAlcanzados = nombraAlcanzados;
}

MesesCopia::~MesesCopia() = default;

int MesesCopia::agrega(const Fila &fila, const QString &clase, const QString &nombreTipo)
{
    Pendiente &p = d->pendiente;
    d->nombreTipo = nombreTipo;
    d->lado = esDescuento(clase) ? QStringLiteral("descuento") : QStringLiteral("haber");
    QMap<int, bool> &llega = d->llega[fila.codigo.trimmed() + QLatin1Char('|') + d->lado];
    // The months that take the row, as runs of months in a row: a closed
    // month, or one without the type on this side, splits them.
    int escritas = 0;
    Fila tramo = fila;
    tramo.desde = 0;
    for (int m = fila.desde; m <= fila.hasta; ++m) {
        if (!llega.contains(m)) {
            const bool cerrado = p.cerrados.contains(m);
            const bool tiene = !cerrado && mesTieneElTipo(d->codigo, p.ano, p.origen, m, fila.codigo, clase);
            llega.insert(m, tiene);
            if (cerrado && !d->cerradosDejados.contains(m))
                d->cerradosDejados.append(m);
            else if (!cerrado && !tiene && !d->sinTipo.contains(m))
                d->sinTipo.append(m);
        }
        if (llega.value(m)) {
            if (tramo.desde == 0)
                tramo.desde = m;
            tramo.hasta = m;
            ++escritas;
            if (!p.meses.contains(m))
                p.meses.append(m);
            if (!d->alcanzados.contains(m))
                d->alcanzados.append(m);
        } else if (tramo.desde != 0) {
            p.filas.append(tramo);
            tramo.desde = 0;
        }
    }
    if (tramo.desde != 0)
        p.filas.append(tramo);
    std::sort(p.meses.begin(), p.meses.end());
    return escritas;
}

QString MesesCopia::nota() const
{
    QStringList partes;
    if (d->nombraAlcanzados && !d->alcanzados.isEmpty())
        partes << QStringLiteral("%1 se grabó también %2, %3.")
                      .arg(d->nombreTipo.trimmed(), EnMeses(textoMesesDeLista(d->pendiente.ano, d->alcanzados)),
                           d->alcanzados.size() == 1 ? QStringLiteral("mes abierto") : QStringLiteral("meses abiertos"));
    if (const QString cerrados = textoCerradosDejados(d->nombreTipo, QStringLiteral("no se grabó en"), d->pendiente.ano,
                                                      d->cerradosDejados);
        !cerrados.isEmpty())
        partes << cerrados;
    if (!d->sinTipo.isEmpty())
        partes << textoSinTipo(d->nombreTipo, d->lado, d->pendiente.ano, d->sinTipo);
    return partes.join(QLatin1Char('\n'));
}

QString MesesCopia::confirma(TransaccionMesAbierto &t)
{
    if (d->pendiente.meses.isEmpty()) {
        t.confirma();
        return {};
    }
    // A later month whose type another workstation deleted or moved since
    // the plan is left out there and named with the others.
    return confirmaConLista(t, d->codigo, d->pendiente, nullptr, &d->sinTipo);
}

// ------------------------------------------------ a type deleted, or moved between sides

int MovimientosDelTipoEnMeses::total() const
{
    int n = 0;
    for (int v : porMes)
        n += v;
    return n;
}

int MovimientosDelTipoEnMeses::totalCerrados() const
{
    int n = 0;
    for (int v : cerrados)
        n += v;
    return n;
}

QString MovimientosDelTipoEnMeses::meses() const
{
    return TextoMesesDelAno(ano, porMes.isEmpty() ? QList<int>{mes} : porMes.keys());
}

QString EnMeses(const QString &meses)
{
    const bool tramo = meses.section(QLatin1Char(' '), 1, 1) == QLatin1String("a");
    return (tramo ? QStringLiteral("de ") : QStringLiteral("en ")) + meses;
}

QString TextoMesesDelAno(int ano, QList<int> meses)
{
    std::sort(meses.begin(), meses.end());
    meses.erase(std::unique(meses.begin(), meses.end()), meses.end());
    const auto nombre = [](int m) { return NombresMeses().value(m - 1).toLower(); };
    QStringList partes;
    for (qsizetype i = 0; i < meses.size();) {
        qsizetype j = i;
        while (j + 1 < meses.size() && meses.at(j + 1) == meses.at(j) + 1)
            ++j;
        // Three months or more in a row read as a run; two as two months.
        if (j - i >= 2) {
            partes << nombre(meses.at(i)) + QStringLiteral(" a ") + nombre(meses.at(j));
        } else {
            for (qsizetype k = i; k <= j; ++k)
                partes << nombre(meses.at(k));
        }
        i = j + 1;
    }
    QString texto = partes.value(0);
    if (partes.size() > 1)
        texto = partes.mid(0, partes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + partes.last();
    return texto + QStringLiteral(" de ") + QString::number(ano);
}

namespace {

// A month as a type's deletion or change finds it.
struct MesDelTipo {
    int movimientos = 0;              // its rows of the type
    std::optional<QString> copia;     // its own copy of the type: the kind
};

MesDelTipo leeMesDelTipo(const QString &carpeta, const QString &codigo)
{
    MesDelTipo m;
    if (!QFileInfo::exists(db::archivoBase(carpeta)))
        return m;
    if (db::existeTabla(carpeta, QStringLiteral("MOVIMIEN"))) {
        db::Consulta q(carpeta, QStringLiteral("select count(*) as n from MOVIMIEN where MOV_CODIGO = :v_cod"));
        q.param(QStringLiteral("v_cod"), codigo).abre();
        m.movimientos = int(q.entero(QStringLiteral("n")));
    }
    if (db::existeTabla(carpeta, QStringLiteral("tiposmov"))) {
        db::Consulta q(carpeta, QStringLiteral("select MOV_TIPO from tiposmov where MOV_CODIGO = :v_cod"));
        q.param(QStringLiteral("v_cod"), codigo).abre();
        if (!q.eof())
            m.copia = q.texto(QStringLiteral("MOV_TIPO"));
    }
    return m;
}

// The later months of `r`'s month to December: the movements the write
// reaches in each open one, those a closed one keeps, and (`aEscribir`) the
// open months it writes: for a deletion, any with movements or a copy of the
// type; for a change, any whose copy is on the other side. A month whose
// copy is already on the new side keeps its movements where they are.
void leePosteriores(const QString &empresa, const QString &codigo, const std::optional<ClaseTipoMovimiento> &cambio,
                    MovimientosDelTipoEnMeses &r, QList<int> *aEscribir)
{
    for (int m = r.mes + 1; m <= 12; ++m) {
        const QString carpeta = carpetaMesDe(empresa, r.ano, m);
        if (!QFileInfo::exists(db::archivoBase(carpeta)))
            continue;
        const MesDelTipo leido = leeMesDelTipo(carpeta, codigo);
        if (HayMarcaCierre(carpeta, RPeriodo::de(r.ano, m)) || EmpresaCfg(carpetaEmpresaDe(empresa)).cierresMes(r.ano, m)) {
            if (leido.movimientos > 0)
                r.cerrados.insert(m, leido.movimientos);
            continue;
        }
        const bool copiaAlOtroLado = cambio && leido.copia && esDescuento(*leido.copia) != esDescuento(cambio->tipo);
        const bool mueve = !cambio || !leido.copia || copiaAlOtroLado;
        if (mueve && leido.movimientos > 0)
            r.porMes.insert(m, leido.movimientos);
        const bool escribe = cambio ? copiaAlOtroLado : leido.movimientos > 0 || leido.copia.has_value();
        if (aEscribir && escribe)
            aEscribir->append(m);
    }
}

} // namespace

MovimientosDelTipoEnMeses CuentaMovimientosDelTipo(const QString &empresa, int ano, int mes, const QString &codigo,
                                                   const std::optional<ClaseTipoMovimiento> &cambio)
{
    MovimientosDelTipoEnMeses r;
    r.ano = ano;
    r.mes = mes;
    if (const int n = leeMesDelTipo(carpetaMesDe(empresa, ano, mes), codigo.trimmed()).movimientos; n > 0)
        r.porMes.insert(mes, n);
    leePosteriores(empresa, codigo.trimmed(), cambio, r, nullptr);
    return r;
}

struct MesesDelTipo::Datos {
    QString empresa;
    std::optional<pendientes::EscrituraEnPasos> escritura;
    Pendiente pendiente;
    MovimientosDelTipoEnMeses posteriores;
};

MesesDelTipo::MesesDelTipo(const QString &empresa, int ano, int mes, const QString &codigo, const QString &nombre,
                           const std::optional<ClaseTipoMovimiento> &cambio)
    : d(std::make_unique<Datos>())
{
    d->empresa = empresa;
    d->posteriores.ano = ano;
    d->posteriores.mes = mes;
    bool hayPosteriores = false;
    for (int m = mes + 1; m <= 12 && !hayPosteriores; ++m)
        hayPosteriores = QFileInfo::exists(db::archivoBase(carpetaMesDe(empresa, ano, m)));
    if (!hayPosteriores)
        return;
    // Held from before the later months are read until the list is gone:
    // what the clerk confirmed is what each later month still holds when
    // it is written, and no closing, backup or restore reads it half-done.
    d->escritura.emplace(empresa);
    CompletaMovimientoPendiente(empresa);
    Pendiente &p = d->pendiente;
    p.operacion = cambio ? QStringLiteral("cambia-tipo") : QStringLiteral("elimina-tipo");
    p.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    p.ano = ano;
    p.origen = mes;
    p.codigo = codigo.trimmed();
    p.nombre = nombre.trimmed();
    if (cambio)
        p.clase = *cambio;
    leePosteriores(empresa, p.codigo, cambio, d->posteriores, &p.meses);
}

MesesDelTipo::~MesesDelTipo() = default;

const MovimientosDelTipoEnMeses &MesesDelTipo::posteriores() const { return d->posteriores; }

QString MesesDelTipo::confirma(TransaccionMesAbierto &t)
{
    if (d->pendiente.meses.isEmpty()) {
        t.confirma();
        return {};
    }
    return confirmaConLista(t, d->empresa, d->pendiente);
}

namespace {

// What the clerk is told of the later months a finished entry of company
// `codigo` left out: its type, read in the month it began in, and the months.
QString notaSinTipoAlCompletar(const QString &codigo, const Pendiente &p, QList<int> meses)
{
    std::sort(meses.begin(), meses.end());
    QString nombre = p.filas.isEmpty() ? QString() : p.filas.first().codigo.trimmed();
    QString lado;
    const QString origen = carpetaMesDe(codigo, p.ano, p.origen);
    if (!nombre.isEmpty() && db::existeTabla(origen, QStringLiteral("tiposmov"))) {
        db::Consulta q(origen, QStringLiteral("select MOV_NOMBRE, MOV_TIPO from tiposmov where trim(MOV_CODIGO) = :c"));
        q.param(QStringLiteral("c"), nombre).abre();
        if (!q.eof()) {
            lado = esDescuento(q.texto(QStringLiteral("MOV_TIPO"))) ? QStringLiteral("descuento") : QStringLiteral("haber");
            nombre += QLatin1Char(' ') + q.texto(QStringLiteral("MOV_NOMBRE")).trimmed();
        }
    }
    return QStringLiteral("Empresa %1: un movimiento de %2 que quedó a medias se completó en los meses siguientes. ")
               .arg(codigo, MesDeAno(p.ano, p.origen))
        + textoSinTipo(nombre, lado, p.ano, meses);
}

} // namespace

bool HayMovimientoPendiente(const QString &codigo) { return QFileInfo::exists(archivoPendiente(codigo)); }

bool CompletaMovimientoPendiente(const QString &codigo)
{
    if (!QFile::exists(archivoPendiente(codigo)))
        return false;
    QString falla;
    const std::optional<Pendiente> p = leePendienteEn(carpetaEmpresaDe(codigo), falla);
    // One this program could not have written for this company (damaged,
    // of a newer version, of a year the company lacks) is kept and named,
    // never dropped unseen nor followed.
    if (!p && falla.isEmpty())
        throw db::ErrorBaseDatos(QStringLiteral("No se puede leer el archivo ")
                                 + QDir::toNativeSeparators(archivoPendiente(codigo)));
    if (!p)
        pendientes::ApartaLista(archivoPendiente(codigo), falla);
    try {
        // Whether its first commit happened: the month it began in holds its mark.
        const QString origen = carpetaMesDe(codigo, p->ano, p->origen);
        if (QFileInfo::exists(db::archivoBase(origen)) && hayPaso(origen, p->id)) {
            QList<int> sinTipo;
            terminaPendiente(codigo, *p, &sinTipo);
            // A later month whose type went since the entry was cut short
            // gets no row: the clerk is told once, as the entry would have.
            if (!sinTipo.isEmpty())
                Mensaje(notaSinTipoAlCompletar(codigo, *p, sinTipo));
        } else {
            QFile::remove(archivoPendiente(codigo));
        }
    } catch (const db::ErrorBaseDatos &e) {
        throw db::ErrorBaseDatos(QStringLiteral("Un movimiento de la empresa %1 que quedó a medias (anotado en el archivo %2 de la "
                                                "carpeta de la empresa) no llegó todavía a todos los meses siguientes de %3: ")
                                         .arg(codigo, NombrePendiente, QString::number(p->ano))
                                     + e.texto,
                                 e.detalle, e.causa);
    }
    return true;
}

QString RevisaMovimientoPendiente(const QString &carpetaEmpresa)
{
    QString falla;
    if (!QFile::exists(QDir(carpetaEmpresa).filePath(NombrePendiente)) || leePendienteEn(carpetaEmpresa, falla))
        return {};
    return NombrePendiente + QLatin1Char(' ') + falla;
}

namespace {

// The movement type `Codigo` of the month as the clerk reads it ("70
// VIATICO"), its kind, and whether the closing carries it into the next
// month (a fixed type, or one of the teachers' law). None when the month
// has no such type.
struct TipoDelMes {
    QString nombre;
    QString clase;
    bool seTraspasa = false;
};

std::optional<TipoDelMes> tipoDelMes(const QString &carpetaMes, const QString &Codigo)
{
    if (!db::existeTabla(carpetaMes, QStringLiteral("tiposmov")))
        return std::nullopt;
    db::Consulta q(carpetaMes, QStringLiteral("select MOV_NOMBRE, MOV_TIPO, FIJO, MOV_IMPO from tiposmov "
                                              "where trim(MOV_CODIGO) = :c"));
    q.param(QStringLiteral("c"), Codigo.trimmed()).abre();
    if (q.eof())
        return std::nullopt;
    TipoDelMes t;
    t.nombre = (Codigo.trimmed() + QLatin1Char(' ') + q.texto(QStringLiteral("MOV_NOMBRE")).trimmed()).trimmed();
    t.clase = q.texto(QStringLiteral("MOV_TIPO")).trimmed();
    t.seTraspasa = q.texto(QStringLiteral("FIJO")).trimmed() == QLatin1String("S")
                || q.texto(QStringLiteral("MOV_IMPO")).trimmed() == QLatin1String("L");
    return t;
}

QString lado(const QString &clase) { return esDescuento(clase) ? QStringLiteral("descuento") : QStringLiteral("haber"); }

// The type the movement is written under, read inside the write's own
// transaction: the pay drops a movement whose type is gone, and counts one
// on the side its type now says.
TipoDelMes exigeTipo(const QString &carpetaMes, const IngresoMovimiento &e)
{
    const std::optional<TipoDelMes> tipo = tipoDelMes(carpetaMes, e.codigo);
    const QString mes = MesDeAno(estado::Periodo.AnoNum, estado::Periodo.MesNum);
    if (!tipo) {
        const QString nombre = e.nombreTipo.trimmed().isEmpty()
                                   ? e.codigo.trimmed()
                                   : e.codigo.trimmed() + QLatin1Char(' ') + e.nombreTipo.trimmed();
        throw ErrorTipoMovimiento(ini::QuienCambioDatos(true) + QStringLiteral(", eliminó el tipo de movimiento ") + nombre
                                  + QStringLiteral(" de ") + mes
                                  + QStringLiteral(": no se grabó el movimiento, que no se pagaría. Cierre esta ventana."));
    }
    if (!e.clase.isEmpty() && esDescuento(e.clase) != esDescuento(tipo->clase))
        throw ErrorTipoMovimiento(ini::QuienCambioDatos(true) + QStringLiteral(", cambió el tipo de movimiento ") + tipo->nombre
                                  + QStringLiteral(" de %1 a %2 mientras esta ventana estaba abierta: no se grabó el "
                                                   "movimiento. Cierre esta ventana y ábrala otra vez para ingresarlo como %2.")
                                        .arg(lado(e.clase), lado(tipo->clase)));
    return *tipo;
}

} // namespace

int GrabaMovimientoEmpleado(const IngresoMovimiento &e, const QString &Rut, double Sueldo, const QString &HorasExtras,
                            QString *Nota)
{
    const QString carpeta = CarpetaMes();
    const int primero = estado::Periodo.MesNum;
    // A fixed movement of a month reopened from the next year goes on into
    // that year (MesHastaDelIngreso); any other, within the year.
    const int ultimo = e.hastaMes > 0 ? qMin(qMax(e.hastaMes, primero), UltimoIndice) : primero;
    if (ultimo > primero && !e.meses)
        throw db::ErrorBaseDatos(QStringLiteral("Los meses siguientes del movimiento no están preparados: no se grabó."));
    if (const QString exceso = ExcesoMovimiento(e, Sueldo); !exceso.isEmpty())
        throw db::ErrorBaseDatos(QStringLiteral("RUT %1: %2").arg(Rut.trimmed(), exceso));
    const TipoDelMes tipo = exigeTipo(carpeta, e);
    // A one-off movement goes to the months that pay him: the closing
    // carries only the fixed ones, which his first month then pays. With no
    // such month it would never be paid.
    int desde = primero;
    int hasta = tipo.seTraspasa ? ultimo : qMin(ultimo, 12);
    if (!tipo.seTraspasa) {
        const std::optional<std::pair<int, int>> paga = movimientos::MesesQueLePagan(carpeta, Rut, hasta);
        if (!paga)
            movimientos::ExigeQueElMesLePague(carpeta, Rut, tipo.nombre);
        if (paga) {
            desde = paga->first;
            hasta = paga->second;
        }
        if (Nota)
            *Nota = movimientos::NotaMesesQueLePagan(carpeta, Rut, tipo.nombre, desde, hasta, qMin(ultimo, 12));
    } else if (Nota) {
        *Nota = movimientos::NotaPrimerMesQueLePaga(carpeta, Rut, tipo.nombre);
    }
    const MontoMovimiento monto = CalculaMontoMovimiento(e.cifra, e.porcentaje, Sueldo);
    const QVariant horas = HorasExtras.isEmpty() ? QVariant() : QVariant(HorasExtras);
    // One identity for the row and every copy of it, later months included:
    // a removal takes them and no other row of the code.
    const QString origen = nuevoOrigen();
    int filas = 0;
    if (desde == primero) {
        db::Consulta q(carpeta, QStringLiteral("insert into MOVIMIEN (PER_NUMRUT, MOV_CODIGO, MOV_FECHA, MOV_MONTO, MOV_PORCEN, "
                                               "MOV_HRSEXTRAS, MOV_ORIGEN) values (:v_rut, :v_cod, :v_fec, :v_mon, :v_por, "
                                               ":v_hrs, :v_ori)"));
        q.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_cod"), e.codigo.trimmed())
            .param(QStringLiteral("v_fec"), e.hastaMes > 0 ? FechaCopiaMovimiento(estado::Periodo.AnoNum, primero) : e.fecha)
            .param(QStringLiteral("v_mon"), monto.MOV_MONTO).param(QStringLiteral("v_por"), monto.MOV_PORCEN)
            .param(QStringLiteral("v_hrs"), horas).param(QStringLiteral("v_ori"), origen);
        q.ejecuta();
        ++filas;
    }
    if (hasta > primero) {
        const int despues = qMax(desde, primero + 1);
        filas += e.meses->agrega({Rut, e.codigo.trimmed(), monto.MOV_MONTO, monto.MOV_PORCEN, horas, despues, hasta, origen},
                                 tipo.clase, tipo.nombre);
    }
    return filas;
}

int MesHastaDelIngreso(const QString &codigo, int hastaMes)
{
    if (hastaMes > 0)
        return hastaMes;
    const QString carpeta = CarpetaMes();
    const std::optional<TipoDelMes> tipo = tipoDelMes(carpeta, codigo);
    if (!tipo || !tipo->seTraspasa || !HayMarcaReapertura(carpeta, estado::Periodo))
        return 0;
    // To the month the company goes back to, whatever its year, as the
    // closings since would have carried it there.
    const int ultimo = ultimoMesDelReabierto(estado::CodEmpresa, estado::Periodo.AnoNum, estado::Periodo.MesNum);
    return ultimo > estado::Periodo.MesNum ? ultimo : 0;
}

int GrabaMovimientos(const IngresoMovimiento &entradaOriginal, QStringList *Notas)
{
    IngresoMovimiento e = entradaOriginal;
    if (e.ruts.isEmpty() || (e.ruts.size() == 1 && e.cifra <= 0))
        return 0;
    e.hastaMes = MesHastaDelIngreso(e.codigo, e.hastaMes);
    const bool alcanceDelReabierto = entradaOriginal.hastaMes <= 0 && e.hastaMes > 0;
    const QString carpeta = CarpetaMes();
    const QString hrsExtras = HorasExtrasMovimiento(carpeta, e.codigo);
    QHash<QString, double> sueldos;
    if (e.porcentaje) {
        db::Consulta s(carpeta, QStringLiteral("select PER_NUMRUT, PER_SUELDO from personal"));
        for (s.abre(); !s.eof(); s.siguiente())
            sueldos.insert(s.texto(QStringLiteral("PER_NUMRUT")), s.numero(QStringLiteral("PER_SUELDO")));
    }
    MesesCopia meses(e.hastaMes, alcanceDelReabierto);
    IngresoMovimiento ingreso = e;
    ingreso.meses = &meses;
    TransaccionMesAbierto t(carpeta);
    int filas = 0;
    QStringList notas;
    for (const QString &rut : e.ruts) {
        QString nota;
        filas += GrabaMovimientoEmpleado(ingreso, rut, sueldos.value(rut), hrsExtras, &nota);
        if (!nota.isEmpty())
            notas << nota;
    }
    const QString aviso = meses.confirma(t);
    if (const QString dejados = meses.nota(); !dejados.isEmpty())
        notas << dejados;
    if (Notas)
        *Notas = notas;
    if (!aviso.isEmpty())
        throw db::ErrorBaseDatos(notas.isEmpty() ? aviso : aviso + QLatin1Char('\n') + notas.join(QLatin1Char('\n')));
    return filas;
}

QList<FilaMovimiento> LeeMovimientosEmpleado(const QString &carpetaMes, const QString &Rut, const QString &Codigo)
{
    QList<FilaMovimiento> r;
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("SELECT rowid as fila_mov, * FROM Movimien Where Per_NumRut=:Per_NumRut "));
    q.agrega(QStringLiteral("and Mov_Codigo=:v_cod order by rowid"));
    q.param(QStringLiteral("Per_NumRut"), Rut).param(QStringLiteral("v_cod"), Codigo.trimmed());
    for (q.abre(); !q.eof(); q.siguiente()) {
        FilaMovimiento f;
        f.fila = q.entero(QStringLiteral("fila_mov"));
        f.MOV_FECHA = q.fecha(QStringLiteral("MOV_FECHA"));
        f.MOV_MONTO = q.numero(QStringLiteral("MOV_MONTO"));
        f.MOV_PORCEN = q.campo(QStringLiteral("MOV_PORCEN"));
        r.append(f);
    }
    return r;
}

void EliminaMovimiento(const QString &carpetaMes, qlonglong fila)
{
    TransaccionMesAbierto t(carpetaMes);
    db::Consulta q(carpetaMes, QStringLiteral("delete from MOVIMIEN where rowid = :v_fila"));
    q.param(QStringLiteral("v_fila"), fila);
    q.ejecuta();
    t.confirma();
}

int EliminaMovimientoMeses(const QString &Rut, const QString &Codigo, qlonglong fila, QString *Nota)
{
    const QString carpeta = CarpetaMes();
    const QString codigo = estado::CodEmpresa;
    const int ano = estado::Periodo.AnoNum;
    const int primero = estado::Periodo.MesNum;
    Pendiente p;
    p.operacion = QStringLiteral("elimina");
    p.ano = ano;
    p.origen = primero;
    p.rut = Rut;
    p.codigo = Codigo.trimmed();
    // The row chosen, as it stands: its identity follows its copies.
    {
        db::Consulta f(carpeta, QStringLiteral("select coalesce(MOV_ORIGEN, '') as origen, MOV_MONTO from MOVIMIEN "
                                               "where rowid = :f and PER_NUMRUT = :r and trim(MOV_CODIGO) = :c"));
        f.param(QStringLiteral("f"), fila).param(QStringLiteral("r"), Rut).param(QStringLiteral("c"), p.codigo).abre();
        if (f.eof())
            return 0;
        p.filaOrigen = f.texto(QStringLiteral("origen")).trimmed();
        p.monto = f.entero(QStringLiteral("MOV_MONTO"));
    }
    if (!origenValido(p.filaOrigen))
        p.filaOrigen.clear();
    // A month reopened from a later year: its copies there too, as the
    // entry put them (MesHastaDelIngreso), and those an earlier version put
    // in the months after the one gone back to.
    const int ultimo = HayMarcaReapertura(carpeta, estado::Periodo)
                           ? qMax(qMax(ultimoMesDelReabierto(codigo, ano, primero), ultimoMesConBase(codigo, ano, primero)), 12)
                           : 12;
    QList<int> conTabla;
    for (int m = primero + 1; m <= ultimo; ++m)
        if (db::existeTabla(carpetaDeIndice(codigo, ano, m), QStringLiteral("MOVIMIEN")))
            conTabla.append(m);
    // Held from before the list is written until it is gone, as an entry's.
    std::optional<pendientes::EscrituraEnPasos> escritura;
    QList<int> dejados;
    if (!conTabla.isEmpty()) {
        escritura.emplace(codigo);
        CompletaMovimientoPendiente(codigo);
        p.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        p.cerrados = mesesCerrados(codigo, ano, primero, ultimo);
        // A closed month keeps the copies its closing paid: the clerk is
        // told which of them hold one.
        for (int m : std::as_const(conTabla)) {
            if (!p.cerrados.contains(m)) {
                p.meses.append(m);
                continue;
            }
            db::Consulta c(carpetaDeIndice(codigo, ano, m), QStringLiteral("select count(*) as n from MOVIMIEN where ") + CopiasDeLaFila);
            ligaCopias(c, Rut, p.codigo, p.filaOrigen, p.monto, anoDeIndice(ano, m), mesDeIndice(m));
            c.abre();
            if (c.entero(QStringLiteral("n")) > 0)
                dejados.append(m);
        }
    }
    QString nota;
    QString nombreTipo = p.codigo;
    {
        const std::optional<TipoDelMes> tipo = tipoDelMes(carpeta, Codigo);
        if (tipo)
            nombreTipo = tipo->nombre;
        nota = textoCerradosDejados(nombreTipo, QStringLiteral("no se eliminó de"), ano, dejados);
    }
    // In a month reopened for changes the later months the removal reaches
    // were not the clerk's choice: the open ones it took copies from are
    // named with the closed ones it left, as the entry names those it reached.
    const bool reabierto = HayMarcaReapertura(carpeta, estado::Periodo) || !p.cerrados.isEmpty();

    TransaccionMesAbierto t(carpeta);
    // Still the row read: one another window removed or changed meanwhile
    // is left, and nothing else is removed.
    db::Consulta q(carpeta, QStringLiteral("delete from MOVIMIEN where rowid = :f and PER_NUMRUT = :r and trim(MOV_CODIGO) = :c "
                                           "and coalesce(MOV_ORIGEN, '') = :o and MOV_MONTO = :m"));
    q.param(QStringLiteral("f"), fila).param(QStringLiteral("r"), Rut).param(QStringLiteral("c"), p.codigo)
        .param(QStringLiteral("o"), p.filaOrigen).param(QStringLiteral("m"), p.monto);
    q.ejecuta();
    int filas = q.filasAfectadas();
    if (filas == 0)
        return 0;
    QList<int> quitados;
    if (p.meses.isEmpty()) {
        t.confirma();
    } else if (const QString aviso = confirmaConLista(t, codigo, p, &filas, nullptr, &quitados); !aviso.isEmpty()) {
        throw db::ErrorBaseDatos(nota.isEmpty() ? aviso : aviso + QLatin1Char('\n') + nota);
    }
    if (reabierto && !quitados.isEmpty()) {
        const QString abiertos = QStringLiteral("%1 se eliminó también de %2, %3.")
                                     .arg(nombreTipo.trimmed(), textoMesesDeLista(ano, quitados),
                                          quitados.size() == 1 ? QStringLiteral("mes abierto") : QStringLiteral("meses abiertos"));
        nota = nota.isEmpty() ? abiertos : abiertos + QLatin1Char('\n') + nota;
    }
    // The months' words only once the removal is done.
    if (Nota)
        *Nota = nota;
    return filas;
}

QHash<QString, double> TotalesMovimiento(const QString &carpetaMes, const QString &Codigo, double *totalGeneral)
{
    QHash<QString, double> r;
    double total = 0;
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("Select Per_NumRut, Sum(Mov_Monto) MontoTotal From Movimien"));
    q.agrega(QStringLiteral("Where Mov_Codigo=:Movimiento Group By Per_NumRut"));
    q.param(QStringLiteral("Movimiento"), Codigo.trimmed());
    for (q.abre(); !q.eof(); q.siguiente()) {
        const double monto = q.numero(QStringLiteral("MontoTotal"));
        r.insert(q.texto(QStringLiteral("Per_NumRut")), monto);
        total += monto;
    }
    if (totalGeneral)
        *totalGeneral = total;
    return r;
}

ListaEntrada LeeListaEntrada(const QString &carpetaMes, const QString &Codigo)
{
    ListaEntrada l;
    const QHash<QString, double> totales = TotalesMovimiento(carpetaMes, Codigo, &l.totalGeneral);
    db::Consulta q(carpetaMes, QStringLiteral(
        "SELECT PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE, PER_SUELDO FROM Personal order by Per_ApePat collate ESPANOL, rowid"));
    for (q.abre(); !q.eof(); q.siguiente()) {
        EmpleadoEntrada e;
        e.rut = q.texto(QStringLiteral("PER_NUMRUT"));
        e.apePat = q.texto(QStringLiteral("PER_APEPAT")).trimmed();
        e.nombreCompleto = q.texto(QStringLiteral("PER_APEPAT")) + QLatin1Char(' ') + q.texto(QStringLiteral("PER_APEMAT"))
                           + QLatin1Char(' ') + q.texto(QStringLiteral("PER_NOMBRE"));
        e.sueldo = q.numero(QStringLiteral("PER_SUELDO"));
        e.total = totales.value(e.rut);
        l.empleados.append(e);
    }
    return l;
}
