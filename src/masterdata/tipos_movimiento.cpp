/*
 * Keeps a month folder's `Tiposmov` table, which lists the haberes and descuentos a movement can
 * be of, together with the screen's boxes for editing one type. CasillasTipoMov keeps the boxes
 * consistent as they are ticked, and CasillasDesdeTipo and TipoDesdeCasillas translate between the
 * boxes and the row's letter columns. Adding, changing and deleting run under a
 * TransaccionMesAbierto on the month. A deletion or a change between haber and descuento also
 * reaches later months through MesesDelTipo: its MesesDelTipo is built before the month lock, and
 * its movement count must still match what the clerk confirmed. The *Empresas functions repeat an
 * add or change in every company's working month, the active company first, collecting notices per
 * company.
 */
#include "masterdata/tipos_movimiento.h"

#include "core/bases_escritas.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mes_abierto.h"
#include "core/schema.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/report/reporte.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

const QString Si = QStringLiteral("S");
const QString No = QStringLiteral("N");

QString sn(bool v) { return v ? Si : No; }
// Trimmed, so "S " counts as yes; any other value, empty included, is no.
bool esSi(const QString &v) { return v.trimmed() == Si; }

// Columns are copied as stored text. `leida` keeps the row as read, for the changed-row checks of
// later writes.
TipoMovimiento leeFila(const db::Consulta &q)
{
    TipoMovimiento t;
    t.codigo = q.texto("MOV_CODIGO");
    t.nombre = q.texto("MOV_NOMBRE");
    t.tipo = q.texto("MOV_TIPO");
    t.porcentaje = q.texto("MOV_PORCENTAJE");
    t.hrsExtras = q.texto("MOV_HRSEXTRAS");
    t.caja = q.texto("MOV_CAJA");
    t.impo = q.texto("MOV_IMPO");
    t.fijo = q.texto("FIJO");
    t.proporcional = q.texto("MOV_PROPORCIONAL");
    t.cuenta = q.texto("MOV_CUENTA");
    t.semCorr = q.texto("MOV_SEMCORR");
    t.leida = FilaLeida::de(q);
    return t;
}

// True when any row holds the code. Used to choose between update and insert, and to move a copied
// type off a code already taken.
bool existeCodigo(const QString &carpetaMes, const QString &codigo)
{
    db::Consulta q(carpetaMes, QStringLiteral("select MOV_CODIGO from Tiposmov where mov_codigo = :v_cod"));
    q.param(":v_cod", codigo);
    q.abre();
    return !q.eof();
}

} // namespace

// ---------------------------------------------------------------- boxes

bool CasillasTipoMov::marcada(CasillaTipoMov c) const
{
    switch (c) {
    case CasillaTipoMov::Imponible: return imponible;
    case CasillaTipoMov::NoImponible: return noImponible;
    case CasillaTipoMov::Descuento: return descuento;
    case CasillaTipoMov::LeyProfesores: return leyProfesores;
    case CasillaTipoMov::SinGratificacion: return sinGratificacion;
    case CasillaTipoMov::Negativo: return negativo;
    case CasillaTipoMov::NoTributable: return noTributable;
    case CasillaTipoMov::Caja: return caja;
    case CasillaTipoMov::Fijo: return fijo;
    case CasillaTipoMov::Proporcional: return proporcional;
    case CasillaTipoMov::Porcentaje: return porcentaje;
    case CasillaTipoMov::HrsExtras: return hrsExtras;
    case CasillaTipoMov::SemanaCorrida: return semanaCorrida;
    }
    // Reached only by a value outside the listed boxes.
    return false;
}

void CasillasTipoMov::marca(CasillaTipoMov c, bool valor)
{
    // A deduction is the only kind that may go to the CCAF; clearing it
    // takes "Caja" with it.
    auto fijaDescuento = [this](bool v) {
        // Caja can be ticked only while Descuento is, so every change of Descuento goes through
        // here to enable, or clear and disable, Caja.
        descuento = v;
        cajaHabilitada = v;
        if (!v)
            caja = false;
    };
    switch (c) {
    case CasillaTipoMov::Imponible:
        imponible = valor;
        // Ticking Imponible clears the other classes, the qualifiers and Descuento (and with it
        // Caja). Unticking it changes nothing else.
        if (valor) {
            noImponible = sinGratificacion = leyProfesores = negativo = false;
            fijaDescuento(false);
        }
        break;
    case CasillaTipoMov::NoImponible:
        noImponible = valor;
        if (valor) {
            imponible = sinGratificacion = leyProfesores = negativo = false;
            fijaDescuento(false);
        }
        break;
    case CasillaTipoMov::Descuento:
        fijaDescuento(valor);
        // Ticking Descuento clears the other classes and the qualifiers. Unticking it clears Caja.
        if (valor)
            imponible = sinGratificacion = noImponible = leyProfesores = negativo = false;
        break;
    case CasillaTipoMov::LeyProfesores:
    case CasillaTipoMov::SinGratificacion:
    case CasillaTipoMov::Negativo:
        if (valor) {
            // A qualifier belongs to a taxable type, and only one applies.
            imponible = true;
            noImponible = false;
            fijaDescuento(false);
            // Example: with Ley Profesores ticked, ticking Negativo leaves Imponible and Negativo
            // ticked and Ley Profesores cleared.
            leyProfesores = c == CasillaTipoMov::LeyProfesores;
            sinGratificacion = c == CasillaTipoMov::SinGratificacion;
            negativo = c == CasillaTipoMov::Negativo;
        } else if (c == CasillaTipoMov::LeyProfesores) {
            leyProfesores = false;
        } else if (c == CasillaTipoMov::SinGratificacion) {
            sinGratificacion = false;
        } else {
            negativo = false;
        }
        break;
    case CasillaTipoMov::NoTributable: noTributable = valor; break;
    case CasillaTipoMov::Caja:
        // Caja can be ticked only while it is enabled; unticking always works.
        if (cajaHabilitada || !valor)
            caja = valor;
        break;
    case CasillaTipoMov::Fijo:
        // Fijo enables Horas Extras, and unticking Fijo clears it.
        fijo = valor;
        hrsExtrasHabilitada = valor;
        if (!valor)
            hrsExtras = false;
        break;
    case CasillaTipoMov::Proporcional: proporcional = valor; break;
    case CasillaTipoMov::Porcentaje: porcentaje = valor; break;
    case CasillaTipoMov::HrsExtras:
        if (hrsExtrasHabilitada || !valor)
            hrsExtras = valor;
        break;
    case CasillaTipoMov::SemanaCorrida: semanaCorrida = valor; break;
    }
}

void CasillasTipoMov::limpia()
{
    // Clears only the class, the qualifiers and Caja; Fijo, Proporcional, Porcentaje, Horas
    // Extras, Semana Corrida and No Tributable keep their state.
    imponible = noImponible = leyProfesores = sinGratificacion = negativo = false;
    descuento = false;
    caja = false;
    cajaHabilitada = false;
}

CasillasTipoMov CasillasDesdeTipo(const TipoMovimiento &tipo)
{
    CasillasTipoMov c;
    const QString t = tipo.tipo.trimmed();
    // The order of the calls matters, since marca enables boxes: the class comes before Caja and
    // Fijo comes before Horas Extras. Example: a descuento with MOV_CAJA "S" shows Caja ticked,
    // while a haber with the same "S" leaves it clear.
    if (t == TipoImponible || t == TipoImponibleNoTributa) {
        c.marca(CasillaTipoMov::Imponible, true);
        c.marca(CasillaTipoMov::NoTributable, t == TipoImponibleNoTributa);
    } else if (t == TipoNoImponible) {
        c.marca(CasillaTipoMov::NoImponible, true);
    } else if (t == TipoDescuento || t == TipoDescuentoNoTributa) {
        c.marca(CasillaTipoMov::Descuento, true);
        c.marca(CasillaTipoMov::NoTributable, t == TipoDescuentoNoTributa);
    }
    const QString impo = tipo.impo.trimmed();
    // The qualifier letter in MOV_IMPO comes after the class, and ticking it forces Imponible: a
    // row of class Descuento with impo "L" shows as Imponible with Ley Profesores.
    if (impo == QLatin1String("L"))
        c.marca(CasillaTipoMov::LeyProfesores, true);
    else if (impo == QLatin1String("S"))
        c.marca(CasillaTipoMov::SinGratificacion, true);
    else if (impo == QLatin1String("N"))
        c.marca(CasillaTipoMov::Negativo, true);
    c.marca(CasillaTipoMov::Fijo, esSi(tipo.fijo));
    c.marca(CasillaTipoMov::Proporcional, esSi(tipo.proporcional));
    c.marca(CasillaTipoMov::Porcentaje, esSi(tipo.porcentaje));
    c.marca(CasillaTipoMov::Caja, esSi(tipo.caja));
    c.marca(CasillaTipoMov::HrsExtras, esSi(tipo.hrsExtras));
    c.marca(CasillaTipoMov::SemanaCorrida, esSi(tipo.semCorr));
    return c;
}

TipoMovimiento TipoDesdeCasillas(const CasillasTipoMov &c, const QString &codigo, const QString &nombre,
                                 const QString &cuenta)
{
    TipoMovimiento t;
    t.codigo = codigo;
    t.nombre = nombre.toUpper();
    t.cuenta = cuenta;
    // Imponible wins over Descuento, and Descuento over No Imponible. With none ticked, `tipo`
    // stays empty.
    if (c.imponible)
        t.tipo = c.noTributable ? TipoImponibleNoTributa : TipoImponible;
    else if (c.descuento)
        t.tipo = c.noTributable ? TipoDescuentoNoTributa : TipoDescuento;
    else if (c.noImponible)
        t.tipo = TipoNoImponible;
    // A qualifier overrides the class above with the plain taxable type, even when No Tributable
    // is ticked, and records its letter in `impo`.
    if (c.leyProfesores || c.sinGratificacion || c.negativo) {
        t.tipo = TipoImponible;
        t.impo = c.leyProfesores ? QStringLiteral("L") : c.sinGratificacion ? QStringLiteral("S") : QStringLiteral("N");
    }
    // MOV_CAJA is "S" only for a deduction.
    t.caja = sn(c.descuento && c.caja);
    t.fijo = sn(c.fijo);
    t.proporcional = sn(c.proporcional);
    t.porcentaje = sn(c.porcentaje);
    t.hrsExtras = sn(c.hrsExtras);
    t.semCorr = sn(c.semanaCorrida);
    return t;
}

QString ValidaTipoMovimiento(const CasillasTipoMov &c, const QString &nombre)
{
    // The name is checked first; an empty result means the boxes may be saved.
    if (nombre.trimmed().isEmpty())
        return MsjNombreVacio;
    if (!c.imponible && !c.noImponible && !c.descuento && !c.sinGratificacion)
        return MsjSinClase;
    return {};
}

// ---------------------------------------------------------------- table

QString SiguienteCodigoMovimiento(const QString &carpetaMes)
{
    // The first row in descending code order gives the highest code. Example: "07" gives "08",
    // "99" gives an empty string (no free code), and an empty table gives "01".
    db::Consulta q(carpetaMes, QStringLiteral("select * from Tiposmov order by mov_codigo desc"));
    q.abre();
    if (q.eof())
        return QStringLiteral("01");
    const int siguiente = q.texto("mov_codigo").trimmed().toInt() + 1;
    if (siguiente > 99)
        return {};
    return QStringLiteral("%1").arg(siguiente, 2, 10, QLatin1Char('0'));
}

QList<TipoMovimiento> LeeTiposMovimiento(const QString &carpetaMes, OrdenTiposMov orden)
{
    // Sorting by type only leaves the order of rows of the same type to the database.
    db::Consulta q(carpetaMes, orden == OrdenTiposMov::PorTipo
                                   ? QStringLiteral("select * from Tiposmov order by mov_tipo")
                                   : QStringLiteral("select * from Tiposmov order by mov_codigo, mov_tipo"));
    q.abre();
    QList<TipoMovimiento> lista;
    for (; !q.eof(); q.siguiente())
        lista.append(leeFila(q));
    return lista;
}

std::optional<TipoMovimiento> LeeTipoMovimiento(const QString &carpetaMes, const QString &codigo)
{
    db::Consulta q(carpetaMes, QStringLiteral("select * from Tiposmov where mov_codigo = :v_cod"));
    q.param(":v_cod", codigo);
    q.abre();
    // A missing code gives no value rather than an empty type, so callers can tell a deleted row
    // apart.
    if (q.eof())
        return std::nullopt;
    return leeFila(q);
}

namespace {

// The row's columns as the editor writes them (never `MOV_GRAT` nor
// `MOV_PROFES`).
void ligaTipo(db::Consulta &q, const TipoMovimiento &t)
{
    // Both the insert and the update bind the same names. The update uses `:codigo` only in its
    // WHERE clause, so a type's code never changes through it.
    q.param(":codigo", t.codigo)
        .param(":nombre", t.nombre)
        .param(":tipo", t.tipo)
        .param(":porcentaje", t.porcentaje)
        .param(":hrs", t.hrsExtras)
        .param(":caja", t.caja)
        .param(":impo", t.impo)
        .param(":fijo", t.fijo)
        .param(":proporcional", t.proporcional)
        .param(":cuenta", t.cuenta)
        .param(":semcorr", t.semCorr);
}

void insertaTipo(const QString &carpetaMes, const TipoMovimiento &t)
{
    db::Consulta q(carpetaMes, QStringLiteral(
        "insert into Tiposmov (MOV_CODIGO, MOV_NOMBRE, MOV_TIPO, MOV_PORCENTAJE, MOV_HRSEXTRAS, MOV_CAJA, "
        "MOV_IMPO, FIJO, MOV_PROPORCIONAL, MOV_CUENTA, MOV_SEMCORR) values (:codigo, :nombre, :tipo, "
        ":porcentaje, :hrs, :caja, :impo, :fijo, :proporcional, :cuenta, :semcorr)"));
    ligaTipo(q, t);
    q.ejecuta();
}

void actualizaTipo(const QString &carpetaMes, const TipoMovimiento &t)
{
    db::Consulta q(carpetaMes, QStringLiteral(
        "update Tiposmov set MOV_NOMBRE = :nombre, MOV_TIPO = :tipo, MOV_PORCENTAJE = :porcentaje, "
        "MOV_HRSEXTRAS = :hrs, MOV_CAJA = :caja, MOV_IMPO = :impo, FIJO = :fijo, "
        "MOV_PROPORCIONAL = :proporcional, MOV_CUENTA = :cuenta, MOV_SEMCORR = :semcorr "
        "where mov_codigo = :codigo"));
    ligaTipo(q, t);
    q.ejecuta();
}

// The columns a change rewrites, and what the refusal calls the row.
const QStringList &columnasCambiadas()
{
    // The same columns the update's SET clause writes, so the changed-row check covers exactly
    // what a change overwrites.
    static const QStringList columnas = {
        QStringLiteral("MOV_NOMBRE"), QStringLiteral("MOV_TIPO"), QStringLiteral("MOV_PORCENTAJE"),
        QStringLiteral("MOV_HRSEXTRAS"), QStringLiteral("MOV_CAJA"), QStringLiteral("MOV_IMPO"), QStringLiteral("FIJO"),
        QStringLiteral("MOV_PROPORCIONAL"), QStringLiteral("MOV_CUENTA"), QStringLiteral("MOV_SEMCORR")};
    return columnas;
}

QueSeEdita queSeEdita()
{
    return {QStringLiteral("los datos de este Movimiento"), QStringLiteral("este Movimiento"), {}};
}

} // namespace

void GuardaTipoMovimiento(const QString &carpetaMes, const TipoMovimiento &t)
{
    // An update when the code exists, otherwise an insert. No transaction is opened here.
    if (existeCodigo(carpetaMes, t.codigo))
        actualizaTipo(carpetaMes, t);
    else
        insertaTipo(carpetaMes, t);
}

QString AgregaTipoMovimiento(const QString &carpetaMes, const TipoMovimiento &tipo)
{
    // The code is read under the write lock, so another workstation's new
    // type is seen here and never written over.
    TransaccionMesAbierto t(carpetaMes);
    TipoMovimiento nuevo = tipo;
    // The next code is chosen under the lock just taken. When every code up to 99 is used, the
    // empty result returns before confirma and nothing is inserted.
    nuevo.codigo = SiguienteCodigoMovimiento(carpetaMes);
    if (nuevo.codigo.isEmpty())
        return {};
    insertaTipo(carpetaMes, nuevo);
    t.confirma();
    return nuevo.codigo;
}

int MovimientosDelTipo(const QString &carpetaMes, const QString &codigo)
{
    // Counts only this month folder's movements of the type.
    db::Consulta q(carpetaMes, QStringLiteral("select count(*) as n from movimien where mov_codigo = :v_cod"));
    q.param(":v_cod", codigo);
    q.abre();
    return int(q.entero(QStringLiteral("n")));
}

namespace {

// The company and the month of a month folder of the tree (whose later
// months a type's deletion or change reaches); none for another folder,
// which is written alone.
struct MesDeEmpresa {
    QString empresa;
    int ano = 0;
    int mes = 0;
};

std::optional<MesDeEmpresa> mesDeEmpresa(const QString &carpetaMes)
{
    // Only a folder that PeriodoDeCarpetaMes recognises as a month gets a company. The company
    // folder is two levels above the month, and its code is that folder's name after its first
    // seven characters.
    const std::optional<RPeriodo> p = PeriodoDeCarpetaMes(carpetaMes);
    if (!p)
        return std::nullopt;
    const QString empresa = QFileInfo(QFileInfo(QDir::cleanPath(carpetaMes)).path()).path();
    return MesDeEmpresa{QFileInfo(empresa).fileName().mid(7), p->AnoNum, p->MesNum};
}

ClaseTipoMovimiento claseDe(const TipoMovimiento &t) { return {t.tipo, t.impo, t.caja}; }

MovimientosDelTipoEnMeses cuentaDesde(const QString &carpetaMes, const QString &codigo,
                                      const std::optional<ClaseTipoMovimiento> &cambio)
{
    // Inside the tree, the count covers the month and its later months. Outside it, only this
    // folder is counted, filed under the active company's period.
    if (const std::optional<MesDeEmpresa> m = mesDeEmpresa(carpetaMes))
        return CuentaMovimientosDelTipo(m->empresa, m->ano, m->mes, codigo, cambio);
    MovimientosDelTipoEnMeses r;
    r.ano = estado::Periodo.AnoNum;
    r.mes = estado::Periodo.MesNum;
    if (const int n = MovimientosDelTipo(carpetaMes, codigo); n > 0)
        r.porMes.insert(r.mes, n);
    return r;
}

// The later months of a type's deletion or change of side in `carpetaMes`,
// held and read before the month's own write lock is taken, as every write
// in steps does; none for a folder outside the tree.
void preparaMeses(std::optional<MesesDelTipo> &meses, const QString &carpetaMes, const QString &codigo,
                  const QString &nombre, const std::optional<ClaseTipoMovimiento> &cambio)
{
    // Left empty outside the tree, so the write then touches only its own folder.
    if (const std::optional<MesDeEmpresa> m = mesDeEmpresa(carpetaMes))
        meses.emplace(m->empresa, m->ano, m->mes, codigo, nombre, cambio);
}

} // namespace

MovimientosDelTipoEnMeses MovimientosQueSeEliminan(const QString &carpetaMes, const QString &codigo)
{
    return cuentaDesde(carpetaMes, codigo, std::nullopt);
}

QString LadoDelTipo(const QString &tipo)
{
    // Any type starting with "D", in either case, is a descuento; everything else, empty included,
    // is a haber.
    return tipo.trimmed().startsWith(QLatin1Char('D'), Qt::CaseInsensitive) ? QStringLiteral("descuento")
                                                                              : QStringLiteral("haber");
}

bool CambiaEntreHaberYDescuento(const QString &antes, const QString &despues)
{
    return LadoDelTipo(antes) != LadoDelTipo(despues);
}

QString TextoMovimientos(int cantidad)
{
    // "1 movimiento", but "0 movimientos" and "3 movimientos".
    return QString::number(cantidad) + (cantidad == 1 ? QStringLiteral(" movimiento") : QStringLiteral(" movimientos"));
}

MovimientosDelTipoEnMeses MovimientosQueCambianDeLado(const QString &carpetaMes, const TipoMovimiento &leido,
                                                      const TipoMovimiento &tipo)
{
    // A change that keeps the side reaches no movements: an empty count carrying the month is
    // returned, so its total is 0 and the caller asks nothing.
    if (CambiaEntreHaberYDescuento(leido.tipo, tipo.tipo))
        return cuentaDesde(carpetaMes, leido.codigo, claseDe(tipo));
    MovimientosDelTipoEnMeses r;
    const std::optional<MesDeEmpresa> m = mesDeEmpresa(carpetaMes);
    r.ano = m ? m->ano : estado::Periodo.AnoNum;
    r.mes = m ? m->mes : estado::Periodo.MesNum;
    return r;
}

namespace {

// Refuses, inside the write's transaction on `carpetaMes`, when the type's
// movements the write reaches (the month's, read here, and the later
// months' that `meses` read holding the company) are no longer as many as
// the clerk confirmed: what was confirmed is what goes.
void exigeMovimientosConfirmados(const QString &carpetaMes, const QString &codigo, const QString &nombre,
                                 int confirmados, const std::optional<MesesDelTipo> &meses, const QString &noHecho)
{
    // The later months come from `meses`, read while holding the company, and the month's own
    // count is read now under its lock. Example: the clerk confirmed 5, three in March and two in
    // April. A movement added in March meanwhile makes the total 6, and the write is refused.
    MovimientosDelTipoEnMeses ahora;
    if (meses) {
        ahora = meses->posteriores();
    } else {
        const std::optional<MesDeEmpresa> m = mesDeEmpresa(carpetaMes);
        ahora.ano = m ? m->ano : estado::Periodo.AnoNum;
        ahora.mes = m ? m->mes : estado::Periodo.MesNum;
    }
    if (const int n = MovimientosDelTipo(carpetaMes, codigo); n > 0)
        ahora.porMes.insert(ahora.mes, n);
    if (ahora.total() == confirmados)
        return;
    throw ErrorMovimientosDelTipo(ini::QuienCambioDatos(true) + QStringLiteral(", ingresó o eliminó movimientos de ")
                                  + nombre.trimmed() + QStringLiteral(" mientras se confirmaba: ") + ahora.meses()
                                  + (ahora.porMes.size() > 1 ? QStringLiteral(" tienen") : QStringLiteral(" tiene"))
                                  + QStringLiteral(" ahora %1, no %2. ").arg(TextoMovimientos(ahora.total())).arg(confirmados)
                                  + noHecho);
}

// A type that moved between haber and descuento after the write looked at
// it, before its lock: its later months were not made ready for the change.
[[noreturn]] void rechazaLadoCambiado(const QString &nombre, const QString &noHecho)
{
    throw ErrorMovimientosDelTipo(ini::QuienCambioDatos(true) + QStringLiteral(", cambió ") + nombre.trimmed()
                                  + QStringLiteral(" entre haber y descuento mientras se grababa. ") + noHecho);
}

const QString NoSeModifico = QStringLiteral("El Movimiento no se modificó.");

} // namespace

QString ModificaTipoMovimiento(const QString &carpetaMes, const TipoMovimiento &tipo, const TipoMovimiento &leido,
                               int movimientosConfirmados)
{
    // Only a change between haber and descuento reaches the later months.
    const std::optional<TipoMovimiento> guardado = LeeTipoMovimiento(carpetaMes, leido.codigo);
    const bool preparado = guardado && CambiaEntreHaberYDescuento(guardado->tipo, tipo.tipo);
    std::optional<MesesDelTipo> meses;
    if (preparado)
        preparaMeses(meses, carpetaMes, leido.codigo, guardado->nombre, claseDe(tipo));
    // The month's lock is taken only after `meses` has been prepared, in the same order as every
    // write in steps.
    TransaccionMesAbierto t(carpetaMes);
    const std::optional<TipoMovimiento> actual = LeeTipoMovimiento(carpetaMes, leido.codigo);
    // Refused when the stored row differs from the one the clerk edited in any column the update
    // rewrites, or is gone.
    ExigeFilaComoLeida(leido.leida, actual ? actual->leida : FilaLeida::ninguna(), columnasCambiadas(), queSeEdita());
    if (!actual)
        RechazaFilaEliminada(leido.leida, queSeEdita());
    // The side change is judged on the row read under the lock. If it appears only now, the later
    // months were never prepared, and the change is refused.
    const bool cambiaLado = CambiaEntreHaberYDescuento(actual->tipo, tipo.tipo);
    if (cambiaLado) {
        if (!preparado)
            rechazaLadoCambiado(actual->nombre, NoSeModifico);
        exigeMovimientosConfirmados(carpetaMes, leido.codigo, actual->nombre, movimientosConfirmados, meses, NoSeModifico);
    }
    TipoMovimiento cambiado = tipo;
    // The code comes from the row as read, so the edit cannot move the type to another code.
    cambiado.codigo = leido.codigo;
    actualizaTipo(carpetaMes, cambiado);
    // With prepared later months, the month's transaction goes to meses->confirma, and its text is
    // returned instead of t.confirma().
    if (cambiaLado && meses)
        return meses->confirma(t);
    t.confirma();
    return {};
}

QString EliminaTipoMovimiento(const QString &carpetaMes, const QString &codigo, int movimientosConfirmados)
{
    std::optional<MesesDelTipo> meses;
    {
        // The name falls back to the code when the row is already gone, so the refusal still names
        // something.
        const std::optional<TipoMovimiento> guardado = LeeTipoMovimiento(carpetaMes, codigo);
        preparaMeses(meses, carpetaMes, codigo, guardado ? guardado->nombre : codigo, std::nullopt);
    }
    TransaccionMesAbierto t(carpetaMes);
    const std::optional<TipoMovimiento> actual = LeeTipoMovimiento(carpetaMes, codigo);
    // The count confirmed by the clerk must still hold under the lock, for this month and the
    // later ones alike.
    exigeMovimientosConfirmados(carpetaMes, codigo, actual ? actual->nombre : codigo, movimientosConfirmados, meses,
                                QStringLiteral("El Movimiento no se eliminó."));
    // The type's movements are deleted before the type itself, both inside the same transaction.
    db::Consulta movimientos(carpetaMes, QStringLiteral("delete from movimien where mov_codigo = :v_cod "));
    movimientos.param(":v_cod", codigo);
    movimientos.ejecuta();
    db::Consulta tipo(carpetaMes, QStringLiteral("delete from Tiposmov where mov_codigo = :v_cod "));
    tipo.param(":v_cod", codigo);
    tipo.ejecuta();
    if (meses)
        return meses->confirma(t);
    t.confirma();
    return {};
}

namespace {

QStringList codigosEmpresas()
{
    QStringList empresas;
    // The company list comes from the data folder's `empresas` table, codes trimmed and in code
    // order.
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("Select emp_codigo from empresas order by emp_codigo"));
    q.abre();
    for (; !q.eof(); q.siguiente())
        empresas.append(q.texto("emp_codigo").trimmed());
    return empresas;
}

bool tieneMesDeTrabajo(const QString &carpeta)
{
    // A month counts as a working month only when its folder exists and holds a `tiposmov` table.
    return QFileInfo(carpeta).isDir() && db::existeTabla(carpeta, QStringLiteral("tiposmov"));
}

// The month a type for every company goes into in company `empresa`: its
// own working month (the active company's `Periodo`, another's Empresa.cfg
// [Periodo]), never the active company's month in a company that has not
// reached it or has passed it. Empty when it records none.
QString mesDeTrabajoDe(const QString &empresa, RPeriodo *periodo = nullptr)
{
    RPeriodo p = estado::Periodo;
    if (empresa != estado::CodEmpresa) {
        QString ano, mes;
        try {
            // A company with no recorded period, or whose record cannot be read, gets an empty
            // folder and is left out by the callers.
            if (!LeePeriodoEmpresa(empresa, ano, mes))
                return {};
        } catch (const db::ErrorBaseDatos &) {
            return {};
        }
        p = RPeriodo::de(ano.toInt(), mes.toInt());
    }
    if (periodo)
        *periodo = p;
    return carpetaMesDe(empresa, p.AnoNum, p.MesNum);
}

// The later months of the working year of a company that already hold
// their own types (the month to go back to from a reopened month): a new
// type reaches them too, since no closing will give it to them. Each in a
// transaction of its own after the working month's commit; a closed one
// keeps its types, one that has a type of that name keeps it. Returns what
// the clerk is told of a month that could not be written.
QStringList agregaEnMesesPosteriores(const QString &empresa, const RPeriodo &p, const TipoMovimiento &tipo)
{
    QStringList avisos;
    // Only the months after the working month, through December of the same year, are visited.
    for (int m = p.MesNum + 1; m <= 12; ++m) {
        const QString carpeta = carpetaMesDe(empresa, p.AnoNum, m);
        try {
            // Skipped when the month has no database, does not yet hold its own types, or lacks
            // the table. A month closed meanwhile throws ErrorMesCerrado from its transaction and
            // is passed over without a notice. Any other database error becomes a notice, and the
            // loop goes on.
            if (!QFileInfo::exists(db::archivoBase(carpeta)) || !MesTieneTiposPropios(carpeta)
                || !db::existeTabla(carpeta, QStringLiteral("tiposmov")))
                continue;
            TransaccionMesAbierto t(carpeta);
            bool yaEsta = false;
            // Names are compared trimmed and case-insensitive, so "Bono Extra" matches "BONO EXTRA
            // ".
            for (const TipoMovimiento &otro : LeeTiposMovimiento(carpeta))
                yaEsta = yaEsta || otro.nombre.trimmed().compare(tipo.nombre.trimmed(), Qt::CaseInsensitive) == 0;
            if (yaEsta)
                continue;
            TipoMovimiento copia = tipo;
            // The type keeps its code when that code is free in this month, otherwise it takes the
            // month's next free one.
            if (existeCodigo(carpeta, copia.codigo))
                copia.codigo = SiguienteCodigoMovimiento(carpeta);
            if (copia.codigo.isEmpty()) {
                avisos.append(QStringLiteral("Empresa %1: %2 no tiene códigos libres; el Movimiento no se agregó allí.")
                                  .arg(empresa, MesDeAno(p.AnoNum, m)));
                continue;
            }
            insertaTipo(carpeta, copia);
            t.confirma();
        } catch (const ErrorMesCerrado &) {
        } catch (const db::ErrorBaseDatos &e) {
            avisos.append(QStringLiteral("Empresa %1: el Movimiento no se agregó en %2: %3")
                              .arg(empresa, MesDeAno(p.AnoNum, m), e.texto));
        }
    }
    return avisos;
}

// The code of the type a change in every company rewrites in `empresa`:
// the one being edited in the active company, the one with the original
// name (case ignored) in any other; empty when it has none.
QString codigoEnEmpresa(const QString &empresa, const QString &carpeta, const QString &codigoActivo,
                        const QString &nombreOriginal)
{
    // Other companies are matched by name because their codes for the same type can differ.
    if (empresa == estado::CodEmpresa)
        return codigoActivo;
    for (const TipoMovimiento &m : LeeTiposMovimiento(carpeta))
        if (m.nombre.trimmed().compare(nombreOriginal.trimmed(), Qt::CaseInsensitive) == 0)
            return m.codigo;
    return {};
}

} // namespace

QMap<QString, MovimientosDelTipoEnMeses> MovimientosQueCambianDeLadoEmpresas(const TipoMovimiento &tipo,
                                                                             const QString &codigoActivo,
                                                                             const QString &nombreOriginal)
{
    QMap<QString, MovimientosDelTipoEnMeses> r;
    for (const QString &empresa : codigosEmpresas()) {
        const QString carpeta = mesDeTrabajoDe(empresa);
        // A company whose month is closed keeps its types and movements
        // (AgregaMovimientoEmpresas leaves it out): the clerk is asked only
        // about what will change.
        if (!tieneMesDeTrabajo(carpeta) || MesCerradoAhora(carpeta))
            continue;
        const QString codigo = codigoEnEmpresa(empresa, carpeta, codigoActivo, nombreOriginal);
        const std::optional<TipoMovimiento> actual = codigo.isEmpty() ? std::nullopt : LeeTipoMovimiento(carpeta, codigo);
        if (!actual)
            continue;
        // Companies with no movements to move are left out of the map. AgregaMovimientoEmpresas
        // then reads their confirmed count as 0 through `value`.
        if (const MovimientosDelTipoEnMeses n = MovimientosQueCambianDeLado(carpeta, *actual, tipo); n.total() > 0)
            r.insert(empresa, n);
    }
    return r;
}

ResultadoCopiaEmpresas AgregaMovimientoEmpresas(const TipoMovimiento &tipo, bool modificando,
                                                const QString &codigoActivo, const QString &nombreOriginal,
                                                const QMap<QString, MovimientosDelTipoEnMeses> &movimientosConfirmados)
{
    ResultadoCopiaEmpresas r;
    QStringList empresas = codigosEmpresas();
    // The type the clerk changed is checked first: when another window
    // changed it meanwhile, no company is written.
    if (modificando && empresas.removeOne(estado::CodEmpresa))
        empresas.prepend(estado::CodEmpresa);
    for (const QString &empresa : std::as_const(empresas)) {
        RPeriodo periodo;
        const QString carpeta = mesDeTrabajoDe(empresa, &periodo);
        // No recorded working month, or one without a `tiposmov` table: the company goes into
        // `sinMes` and nothing is written there.
        if (carpeta.isEmpty() || !tieneMesDeTrabajo(carpeta)) {
            r.sinMes.append(empresa);
            continue;
        }
        // A change between haber and descuento reaches the company's later
        // open months, as in the active company alone (ModificaTipoMovimiento).
        std::optional<MesesDelTipo> meses;
        QString preparado;
        if (modificando) {
            const QString codigo = codigoEnEmpresa(empresa, carpeta, codigoActivo, nombreOriginal);
            const std::optional<TipoMovimiento> guardado = codigo.isEmpty() ? std::nullopt : LeeTipoMovimiento(carpeta, codigo);
            if (guardado && CambiaEntreHaberYDescuento(guardado->tipo, tipo.tipo)) {
                // Preparing the later months may fail on database errors. For the active company
                // that stops every company, and any other company is skipped with a notice.
                try {
                    preparaMeses(meses, carpeta, codigo, guardado->nombre, claseDe(tipo));
                } catch (const db::ErrorBaseDatos &e) {
                    // Held by another run, or a list it left that cannot
                    // be finished now: this company is left as it was.
                    if (empresa == estado::CodEmpresa)
                        throw;
                    r.avisos.append(QStringLiteral("Empresa %1: %2").arg(empresa, e.texto));
                    continue;
                }
                // Records which code was prepared; under the lock, a side change on any other code
                // is refused.
                preparado = codigo;
            }
        }
        // Each company's code is chosen and written in one write
        // transaction of its month: a type another workstation adds there
        // meanwhile keeps its code and its row. A company whose month is
        // closed keeps its types: a changed type would change the meaning
        // of the movements its closing recorded.
        std::optional<TransaccionMesAbierto> abierta;
        try {
            // The transaction is emplaced inside try, so a closed month lands in `mesCerrado`
            // before any read of this company.
            abierta.emplace(carpeta);
        } catch (const ErrorMesCerrado &) {
            r.mesCerrado.append(empresa);
            continue;
        }
        TransaccionMesAbierto &t = *abierta;
        QString codigo;
        if (modificando) {
            codigo = codigoEnEmpresa(empresa, carpeta, codigoActivo, nombreOriginal);
            // Only the active company's row is checked against the row the clerk read. Other
            // companies are matched by name alone.
            if (empresa == estado::CodEmpresa) {
                const std::optional<TipoMovimiento> actual = LeeTipoMovimiento(carpeta, codigo);
                ExigeFilaComoLeida(tipo.leida, actual ? actual->leida : FilaLeida::ninguna(), columnasCambiadas(),
                                   queSeEdita());
            }
        }
        const bool existe = !codigo.isEmpty() && existeCodigo(carpeta, codigo);
        bool cambiaLado = false;
        if (existe) {
            const std::optional<TipoMovimiento> actual = LeeTipoMovimiento(carpeta, codigo);
            cambiaLado = actual && CambiaEntreHaberYDescuento(actual->tipo, tipo.tipo);
            if (cambiaLado) {
                try {
                    // A side change seen only under the lock had no later months prepared, and is
                    // refused for this company.
                    if (preparado != codigo)
                        rechazaLadoCambiado(actual->nombre, NoSeModifico);
                    exigeMovimientosConfirmados(carpeta, codigo, actual->nombre,
                                                movimientosConfirmados.value(empresa).total(), meses, NoSeModifico);
                } catch (const ErrorMovimientosDelTipo &) {
                    // The active company's refusal stops them all, as its
                    // changed row does; another company is left as it was.
                    if (empresa == estado::CodEmpresa)
                        throw;
                    r.movimientosCambiaron.append(empresa);
                    continue;
                }
            }
        }
        // When changing, a company with no type of the original name gets the changed type as a
        // new row, under its next free code.
        if (!existe)
            codigo = SiguienteCodigoMovimiento(carpeta);
        // No free code: the flag and the company's listing tell the caller, and the company's
        // transaction is left unconfirmed.
        if (codigo.isEmpty()) {
            r.sinCodigos = true;
            r.sinCodigo.append(empresa);
            continue;
        }
        TipoMovimiento copia = tipo;
        copia.codigo = codigo;
        if (existe)
            actualizaTipo(carpeta, copia);
        else
            insertaTipo(carpeta, copia);
        QString aviso;
        // As in ModificaTipoMovimiento, confirming through `meses` returns text for the clerk; an
        // empty text adds no notice.
        if (cambiaLado && meses)
            aviso = meses->confirma(t);
        else
            t.confirma();
        if (!aviso.isEmpty())
            r.avisos.append(QStringLiteral("Empresa %1: %2").arg(empresa, aviso));
        // Only a row new to this company is copied into its later open months, after its working
        // month has been confirmed.
        if (!existe)
            r.avisos += agregaEnMesesPosteriores(empresa, periodo, copia);
        r.escritas.append(empresa);
    }
    return r;
}

// ---------------------------------------------------------------- template

const QList<TipoMovimiento> &FilasPlantillaTiposMov()
{
    // Installation data: the usual haberes and descuentos of a Chilean
    // payroll, for the clerk to complete with the company's accounts.
    auto fila = [](const char *codigo, const char *nombre, const QString &tipo, const char *impo = "",
                   bool fijo = false, bool proporcional = false, bool caja = false, bool semCorr = false) {
        // Columns the lambda does not set (percentage, overtime, account) keep the TipoMovimiento
        // defaults.
        TipoMovimiento t;
        t.codigo = QString::fromLatin1(codigo);
        t.nombre = QString::fromUtf8(nombre);
        t.tipo = tipo;
        t.impo = QString::fromLatin1(impo);
        t.fijo = sn(fijo);
        t.proporcional = sn(proporcional);
        t.caja = sn(caja);
        t.semCorr = sn(semCorr);
        return t;
    };
    // Built once, on the first call, and shared by every later one.
    static const QList<TipoMovimiento> filas = {
        fila("01", "BONO DE PRODUCCION", TipoImponible, "", false, false, false, true),
        fila("02", "COMISIONES", TipoImponible, "", false, false, false, true),
        fila("03", "BONO DE ASISTENCIA", TipoImponible),
        fila("04", "BONO DE RESPONSABILIDAD", TipoImponible, "", true, true),
        fila("05", "AGUINALDO", TipoImponible, "S"),
        fila("06", "ASIG. PERFECCIONAMIENTO", TipoImponible, "L", true),
        fila("07", "VIATICO", TipoNoImponible),
        fila("08", "DESGASTE DE HERRAMIENTAS", TipoNoImponible, "", true),
        fila("09", "ASIG. PERDIDA DE CAJA", TipoNoImponible, "", true, true),
        fila("10", "CUOTA SINDICAL", TipoDescuento, "", true),
        fila("11", "CREDITO CAJA COMPENSACION", TipoDescuento, "", false, false, true),
        fila("12", "SEGURO COMPLEMENTARIO", TipoDescuento, "", true),
        fila("13", "DESCUENTO VARIOS", TipoDescuento),
    };
    return filas;
}

bool CreaTiposMovPlantilla(const QString &carpetaDatos)
{
    const QString tabla = QStringLiteral("tiposmov");
    // An existing table is left untouched; true means this call both created the table and filled
    // it.
    if (db::existeTabla(carpetaDatos, tabla))
        return false;
    ExigeBaseEscritaSana(carpetaDatos);
    db::Transaccion t(carpetaDatos);
    // Another workstation starting at the same moment made it first.
    if (!db::creaTabla(carpetaDatos, tabla, ColumnasTabla(tabla)))
        return false;
    // All template rows are inserted under one transaction, so they reach the table only together.
    for (const TipoMovimiento &fila : FilasPlantillaTiposMov())
        insertaTipo(carpetaDatos, fila);
    t.confirma();
    return true;
}

// ---------------------------------------------------------------- printed list

reporte::DocumentoPreparado ReporteTiposMovimiento(const QList<TipoMovimiento> &tipos)
{
    using namespace reporte;
    // An empty list gives an empty document instead of a report with no rows.
    if (tipos.isEmpty())
        return {};
    Reporte rep;
    rep.titulo = QStringLiteral("Haberes y Descuentos");
    rep.pagina = ConfiguracionPagina::carta(Orientacion::Vertical);
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 14);
    // The page number is printed through the "{pagina}" placeholder of the text; the date is
    // right-aligned in its box.
    enc.pagina(0, 0, 40, 4, QStringLiteral("Pagina  {pagina}"));
    enc.etiqueta(150, 0, 15, 4, QStringLiteral("Fecha  "));
    enc.fecha(165, 0, 30, 4).derecha();
    enc.etiqueta(0, 6, 195, 6, QStringLiteral("HABERES Y DESCUENTOS")).centrado().tamano(12).negrita();
    // Column titles have their own band above the detail rows; their x positions (0, 25, 100)
    // match the detail fields below.
    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 6);
    col.etiqueta(0, 1, 20, 4, QStringLiteral("CODIGO")).negrita();
    col.etiqueta(25, 1, 70, 4, QStringLiteral("NOMBRE")).negrita();
    col.etiqueta(100, 1, 60, 4, QStringLiteral("TIPO")).negrita();
    col.linea(0, 5.5, 195, 5.5);
    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("codigo"), 0, 0, 20, 4);
    det.campo(QStringLiteral("nombre"), 25, 0, 70, 4);
    det.campo(QStringLiteral("tipo"), 100, 0, 60, 4);
    GeneradorReporte gen(rep);
    for (const TipoMovimiento &t : tipos) {
        det[QStringLiteral("codigo")] = t.codigo;
        det[QStringLiteral("nombre")] = t.nombre;
        det[QStringLiteral("tipo")] = t.tipo;
        gen.imprime(det);
    }
    return gen.termina();
}
