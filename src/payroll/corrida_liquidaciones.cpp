/*
 * Builds the month's pay slips for a list of RUTs. RutsLiquidacion picks and orders those RUTs
 * from the personal table, leeVisibles reads the display fields, and calculaFicha computes one
 * slip. PreparaLiquidaciones computes every slip in one pass. CorridaPorTramos computes them a
 * chunk at a time, records the net pays through its registro in batches, and remembers where each
 * chunk began so an earlier one can be shown again. Chunks must be asked for in order, since
 * asking past the next one gives nothing.
 */
#include "payroll/corrida_liquidaciones.h"

#include "platform/db/consulta.h"
#include "platform/os/numero_regional.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace liquidaciones {

std::vector<LiquidoTrabajador> CorridaLiquidaciones::Liquidos() const
{
    std::vector<LiquidoTrabajador> r;
    r.reserve(Fichas.size());
    for (const FichaLiquidacion &f : Fichas)
        if (f.Encontrado)
            r.push_back({f.Rut, f.Nombre, f.ApePat, f.ApeMat, f.Lineas.Liquido});
    return r;
}

QStringList RutsLiquidacion(const QString &carpetaMes, int seccion, const QString &rut)
{
    QStringList r;
    // A month without a personal table gives an empty list rather than an error.
    if (!db::existeTabla(carpetaMes, QStringLiteral("personal")))
        return r;
    db::Consulta q(carpetaMes);
    // "1 = 1" lets each optional filter be appended with "and". A section of 0 or less means all
    // sections, and the cast makes "02" match 2.
    q.agrega(QStringLiteral("select PER_NUMRUT, PER_APEPAT, rowid as fila from personal where 1 = 1"));
    if (seccion > 0) {
        q.agrega(QStringLiteral("and cast(PER_SECCION as integer) = :v_sec"));
        q.param(QStringLiteral(":v_sec"), seccion);
    }
    if (!rut.isEmpty()) {
        q.agrega(QStringLiteral("and PER_NUMRUT = :v_rut"));
        q.param(QStringLiteral(":v_rut"), rut);
    }
    // "order by PER_APEPAT collate ESPANOL, rowid", each surname's sort key
    // made once: the collation made two keys per comparison, and a large
    // company's sort spent more on them than on reading the table.
    struct Fila {
        bool nulo;
        QString clave, apellido, rut;
        long long fila;
    };
    std::vector<Fila> filas;
    for (q.abre(); !q.eof(); q.siguiente()) {
        const QVariant apellido = q.campo(QStringLiteral("PER_APEPAT"));
        const QString texto = q.texto(QStringLiteral("PER_APEPAT"));
        filas.push_back({apellido.isNull(), db::claveOrdenEspanol(texto), texto, q.texto(QStringLiteral("PER_NUMRUT")),
                         q.entero(QStringLiteral("fila"))});
    }
    // The rowid tiebreak makes the order total, so equal surnames come out in table order.
    std::sort(filas.begin(), filas.end(), [](const Fila &a, const Fila &b) {
        // SQLite puts NULL first; then the collation: the key, then the text as written.
        if (a.nulo != b.nulo)
            return a.nulo;
        if (const int c = QString::compare(a.clave, b.clave); c != 0)
            return c < 0;
        if (const int c = QString::compare(a.apellido, b.apellido); c != 0)
            return c < 0;
        return a.fila < b.fila;
    });
    // A set for the repeated RUTs: searching the list grew with the square of the staff.
    QSet<QString> vistos;
    r.reserve(qsizetype(filas.size()));
    // The first RUT in sorted order is kept and later repeats are dropped, so a RUT repeated under
    // two surnames sits at its earlier one.
    for (const Fila &f : filas)
        if (!vistos.contains(f.rut)) {
            vistos.insert(f.rut);
            r << f.rut;
        }
    return r;
}

namespace {

using Visible = VisibleLiquidacion;

// The display fields the pay data does not carry, read once for the run.
QHash<QString, Visible> leeVisibles(const QString &carpetaMes, const QString &carpetaEmpresa)
{
    QHash<QString, Visible> r;
    // Without a personal table every slip gets empty display fields.
    if (!db::existeTabla(carpetaMes, QStringLiteral("personal")))
        return r;
    QHash<int, QString> secciones;
    if (db::existeTabla(carpetaEmpresa, QStringLiteral("seccion"))) {
        db::Consulta s(carpetaEmpresa, QStringLiteral("select SEC_CODIGO, SEC_NOMBRE from seccion"));
        s.abre();
        for (; !s.eof(); s.siguiente()) {
            const int c = int(s.entero(QStringLiteral("SEC_CODIGO")));
            // When a section code repeats, the first name read is the one used.
            if (!secciones.contains(c))
                secciones.insert(c, s.texto(QStringLiteral("SEC_NOMBRE")));
        }
    }
    db::Consulta q(carpetaMes, QStringLiteral("select * from personal"));
    q.abre();
    // Positions looked up once: the table may lack the display columns.
    const int iRut = q.indiceCampo(QStringLiteral("PER_NUMRUT"));
    const int iCargo = q.indiceCampo(QStringLiteral("PER_CARGO"));
    const int iBienios = q.indiceCampo(QStringLiteral("PER_BIENIOS"));
    const int iSeccion = q.indiceCampo(QStringLiteral("PER_SECCION"));
    auto texto = [&](int i) {
        const QVariant v = i < 0 ? QVariant() : q.valor(i);
        // A whole-number double is written without a decimal part so that it matches the RUT keys,
        // and MontoEnRango keeps the qint64 conversion in range. A missing column gives an empty
        // text.
        if (v.typeId() == QMetaType::Double && MontoEnRango(v.toDouble()) && v.toDouble() == std::trunc(v.toDouble()))
            return QString::number(qint64(v.toDouble()));
        return v.isNull() ? QString() : v.toString();
    };
    for (; !q.eof(); q.siguiente()) {
        const QString rut = texto(iRut);
        // The first row of each RUT supplies its fields.
        if (r.contains(rut))
            continue;
        Visible v;
        v.cargo = texto(iCargo);
        v.bienios = texto(iBienios);
        bool ok = false;
        // A section that is not an integer leaves the name empty, and an unknown code also gives
        // an empty name through value().
        const int c = texto(iSeccion).trimmed().toInt(&ok);
        if (ok)
            v.seccion = secciones.value(c);
        r.insert(rut, v);
    }
    return r;
}

} // namespace

namespace {

// NoPaga: a worker the month does not pay (hired after it) has no slip,
// as he has no pay line and no declaration line.
enum class Resultado { Encontrado, SinFila, Rechazado, NoPaga };

// The slip of one RUT into `f`; a refusal is named in `sinCalculo`.
Resultado calculaFicha(const nomina::DatosMes &datos, const QString &rut, const QDate &fechaPeriodo,
                       const QHash<QString, Visible> &visibles, bool lineasGraficas, FichaLiquidacion &f,
                       QStringList *sinCalculo)
{
    // The RUT is set before any return, so a slip for a RUT with no pay row still carries it.
    // Encontrado is set only after a successful calculation.
    f.Rut = rut;
    const nomina::Empleado *e = datos.Busca(rut);
    if (!e)
        return Resultado::SinFila;
    if (!nomina::PagaEnElMes(*e, fechaPeriodo)) {
        // Named with the refused ones, so that a slip asked for him is not
        // left out without a word.
        if (sinCalculo)
            *sinCalculo << e->Identificacion()
                    + (e->PER_FECING > fechaPeriodo
                           ? QStringLiteral(": ingresa el ") + e->PER_FECING.toString(QStringLiteral("dd/MM/yyyy"))
                                 + QStringLiteral(", después de la fecha de la liquidación; el mes no le paga.")
                           : QStringLiteral(": se retiró el ") + e->PER_FECRET.toString(QStringLiteral("dd/MM/yyyy"))
                                 + QStringLiteral(", antes del mes de la liquidación; el mes no le paga."));
        return Resultado::NoPaga;
    }
    try {
        f.Pago = nomina::CalculaPago(datos, *e, fechaPeriodo);
    } catch (const nomina::ErrorCalculoPago &error) {
        if (sinCalculo)
            *sinCalculo << e->Identificacion() + QStringLiteral(": ") + error.texto;
        return Resultado::Rechazado;
    }
    f.Encontrado = true;
    f.Nombre = e->PER_NOMBRE;
    f.ApePat = e->PER_APEPAT;
    f.ApeMat = e->PER_APEMAT;
    f.FechaIngreso = e->PER_FECING;
    f.Sueldo = e->PER_SUELDO;
    f.SueldoUF = e->SUELDO_UF;
    f.ValorHora = e->PER_VALHOR;
    f.HorasSemana = e->PER_HORSEM;
    f.IsaPesos = e->ISA_PESOS;
    f.IsaValUF = e->ISA_VALUF;
    f.IsaLey18 = e->ISA_LEY18;
    // A RUT missing from the display map gets a default Visible.
    const Visible v = visibles.value(rut);
    f.Cargo = v.cargo;
    f.Bienios = v.bienios;
    f.NombreSeccion = v.seccion;
    if (lineasGraficas) {
        f.Lineas = ArmaLineas(datos, *e, f.Pago, fechaPeriodo);
    } else {
        // Without graphic lines only the totals and the unemployment-insurance beneficiary are
        // filled in.
        f.Lineas.TotalHaberes = f.Pago.TotalImponible;
        f.Lineas.TotalNoImponibles = f.Pago.TotalNoImponible;
        f.Lineas.TotalDescuentos = f.Pago.TotalDescuentos;
        f.Lineas.Liquido = f.Pago.Liquido;
        f.Lineas.BeneficiarioSeguroCesantia = f.Pago.Descuentos.BeneficiarioSeguroCesantia;
    }
    return Resultado::Encontrado;
}

} // namespace

CorridaLiquidaciones PreparaLiquidaciones(const nomina::DatosMes &datos, const QStringList &ruts,
                                          const QDate &fechaPeriodo, const QString &carpetaMes,
                                          const QString &carpetaEmpresa, bool lineasGraficas)
{
    CorridaLiquidaciones r;
    const QHash<QString, Visible> visibles = leeVisibles(carpetaMes, carpetaEmpresa);
    r.Fichas.reserve(size_t(ruts.size()));
    for (const QString &rut : ruts) {
        FichaLiquidacion f;
        const Resultado resultado = calculaFicha(datos, rut, fechaPeriodo, visibles, lineasGraficas, f, &r.SinCalculo);
        // A RUT with no pay data keeps an empty slip bearing its RUT. Refused and unpaid workers
        // get no slip and are named only in SinCalculo.
        if (resultado == Resultado::Encontrado || resultado == Resultado::SinFila)
            r.Fichas.push_back(std::move(f));
    }
    return r;
}

CorridaPorTramos::CorridaPorTramos(std::shared_ptr<const nomina::DatosMes> datos, QStringList ruts,
                                   const QDate &fechaPeriodo, QString carpetaMes, QString carpetaEmpresa, int porTramo,
                                   int porRegistro, AlcanceLiquidos alcance)
    : m_datos(std::move(datos)), m_ruts(std::move(ruts)), m_fecha(fechaPeriodo), m_carpetaMes(std::move(carpetaMes)),
      m_carpetaEmpresa(std::move(carpetaEmpresa)), m_porTramo(qMax(1, porTramo)), m_porRegistro(size_t(qMax(1, porRegistro))),
      m_visibles(leeVisibles(m_carpetaMes, m_carpetaEmpresa)),
      m_registro(m_carpetaMes, m_carpetaEmpresa, m_datos->Periodo, std::move(alcance), m_datos->MesCerradoAlCargar)
{
}

qsizetype CorridaPorTramos::calcula(qsizetype desde, std::vector<FichaLiquidacion> &fichas, QStringList *sinCalculo) const
{
    qsizetype i = desde;
    // The loop stops once `fichas` holds porTramo slips, counting any already in it, or when the
    // RUTs run out. Only computed slips are kept, so a chunk can span more than porTramo RUTs. The
    // return value is the index after the last RUT examined.
    for (; i < m_ruts.size() && fichas.size() < size_t(m_porTramo); ++i) {
        FichaLiquidacion f;
        if (calculaFicha(*m_datos, m_ruts[i], m_fecha, m_visibles, true, f, sinCalculo) == Resultado::Encontrado)
            fichas.push_back(std::move(f));
    }
    return i;
}

std::vector<FichaLiquidacion> CorridaPorTramos::tramo(int k)
{
    std::vector<FichaLiquidacion> fichas;
    if (k < 0)
        return fichas;
    if (size_t(k) < m_inicios.size()) {
        // Shown again: computed afresh from the same month, already recorded.
        calcula(m_inicios[size_t(k)], fichas, nullptr);
        return fichas;
    }
    // Asking beyond the next new chunk, or after the end, gives nothing.
    if (size_t(k) > m_inicios.size() || terminada())
        return fichas;
    QStringList rechazados;
    const qsizetype fin = calcula(m_fin, fichas, &rechazados);
    // If recording throws, the pending list goes back to its size before this chunk, and m_inicios
    // and m_fin stay put. Asking for the same k again then retries the chunk.
    const size_t antes = m_pendientes.size();
    for (const FichaLiquidacion &f : fichas)
        m_pendientes.push_back({f.Rut, f.Nombre, f.ApePat, f.ApeMat, f.Lineas.Liquido});
    // Every write waits on the disk: writing a thousand net pays at once
    // costs little more than writing fifty.
    if (m_pendientes.size() >= m_porRegistro || fin >= m_ruts.size()) {
        try {
            // The second argument marks the final batch, which is written however small it is.
            m_registro.registra(m_pendientes, fin >= m_ruts.size());
        } catch (...) {
            m_pendientes.resize(antes);
            throw;
        }
        m_pendientes.clear();
    }
    // The position moves on only after any recording has succeeded.
    m_inicios.push_back(m_fin);
    m_fin = fin;
    m_sinCalculo << rechazados;
    return fichas;
}

void CorridaPorTramos::completa()
{
    // Each pass asks for the next new chunk, so the net pays are recorded in the same batches as
    // when the chunks are viewed one by one.
    while (!terminada())
        tramo(int(m_inicios.size()));
}

} // namespace liquidaciones
